// A FIFO whose reader stops reading: what is written into it fills its small
// pipe and then waits, as it does for a reader that pauses.
#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace tavrilon::test {

class PausedFifo {
 public:
  // Makes `path` a FIFO and opens its reading end.  The reader reads nothing
  // until it is let go (Release), or until `bound` has passed, so that a test
  // whose writer holds the window thread ends (and fails) rather than hangs.
  PausedFifo(const QString& path, std::chrono::seconds bound) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkfifo(name.constData(), 0600) != 0) return;
    reader_ = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (reader_ < 0) return;
    // A small pipe, filled long before a document's end.
    capacity_ = ::fcntl(reader_, F_SETPIPE_SZ, 4096);
    if (capacity_ <= 0) return;
    reading_ = std::thread([this, bound] {
      {
        std::unique_lock<std::mutex> lock(m_);
        cv_.wait_for(lock, bound, [&] { return released_; });
      }
      ::fcntl(reader_, F_SETFL, 0);
      char buffer[65536];
      for (ssize_t n; (n = ::read(reader_, buffer, sizeof buffer)) > 0;) got_.append(buffer, static_cast<int>(n));
    });
  }
  ~PausedFifo() { Finish(); }
  PausedFifo(const PausedFifo&) = delete;
  PausedFifo& operator=(const PausedFifo&) = delete;

  bool Ok() const { return reading_.joinable(); }
  // The pipe holds all it can: the writer waits for the reader.
  bool Full() const {
    int queued = 0;
    return ::ioctl(reader_, FIONREAD, &queued) == 0 && queued >= capacity_;
  }
  // Whether the reader was let go before its bound.
  bool Released() {
    const std::lock_guard<std::mutex> lock(m_);
    return released_;
  }
  // Lets the reader go on: it reads all there is until the writer closes.
  void Release() {
    const std::lock_guard<std::mutex> lock(m_);
    released_ = true;
    cv_.notify_all();
  }
  // Lets the reader go, waits until the writer closed, and answers what it got.
  const QByteArray& Finish() {
    Release();
    if (reading_.joinable()) reading_.join();
    if (reader_ >= 0) ::close(reader_);
    reader_ = -1;
    return got_;
  }

 private:
  int reader_ = -1;
  int capacity_ = 0;
  std::mutex m_;
  std::condition_variable cv_;
  bool released_ = false;
  QByteArray got_;
  std::thread reading_;
};

}  // namespace tavrilon::test
