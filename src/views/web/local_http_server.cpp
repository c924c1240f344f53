#include "views/web/local_http_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

namespace tavrilon {

namespace {

using Clock = std::chrono::steady_clock;

// The library hands every accepted connection to its task queue; ours takes
// it at once on the listening thread (the gate decides what becomes of it).
class TInlineQueue final : public httplib::TaskQueue {
 public:
  void enqueue(std::function<void()> fn) override { fn(); }
  void shutdown() override {}
};

int MillisecondsUntil(Clock::time_point t) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now()).count();
  return left <= 0 ? 0 : int(std::min<int64_t>(left, 1000000));
}

// poll() for `events`, at most `ms`; false on time-out or error.
bool PollFor(int fd, short events, int ms) {
  pollfd p{fd, events, 0};
  for (;;) {
    const int r = ::poll(&p, 1, ms);
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) return false;
    if (events == POLLOUT && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    return (p.revents & (events | POLLHUP | POLLERR)) != 0;
  }
}

std::string AddressText(const sockaddr_storage& a, int* port) {
  char text[INET6_ADDRSTRLEN] = "";
  if (a.ss_family == AF_INET) {
    const auto& in = reinterpret_cast<const sockaddr_in&>(a);
    inet_ntop(AF_INET, &in.sin_addr, text, sizeof text);
    if (port) *port = ntohs(in.sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto& in6 = reinterpret_cast<const sockaddr_in6&>(a);
    inet_ntop(AF_INET6, &in6.sin6_addr, text, sizeof text);
    if (port) *port = ntohs(in6.sin6_port);
  }
  return text;
}

std::string PeerAddress(int fd, int* port = nullptr) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (getpeername(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return {};
  return AddressText(a, port);
}

std::string LocalAddress(int fd, int* port) {
  sockaddr_storage a{};
  socklen_t len = sizeof a;
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) != 0) return {};
  return AddressText(a, port);
}

// Where the gate stops reading a request head, or npos while it has not come
// whole.  The HTTP library reads lines ended by CR LF and a head ended by a
// blank one; it passes over a line ended by a bare LF and reads on.  So the
// head ends after the first CR LF blank line, or after the first line ended
// by a bare LF, which the library would read otherwise than the gate: such a
// head is refused.
size_t HeadEnd(std::string_view buffer) {
  for (size_t at = buffer.find('\n'); at != std::string_view::npos; at = buffer.find('\n', at + 1)) {
    if (at == 0 || buffer[at - 1] != '\r') return at + 1;  // a bare LF
    if (at == 1 || buffer[at - 2] == '\n') return at + 1;  // a blank line
  }
  return std::string_view::npos;
}

bool HasBareLineFeed(std::string_view head) {
  for (size_t at = head.find('\n'); at != std::string_view::npos; at = head.find('\n', at + 1))
    if (at == 0 || head[at - 1] != '\r') return true;
  return false;
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// What a request head asks that the server refuses before reading further:
// a line ended by a bare LF, a body (its length above 0 or not readable, or
// a transfer coding), a method other than GET and HEAD (the library would
// read a body of unknown length till the connection ends), or more than one
// range.  0: nothing.
int RefusalOf(std::string_view head) {
  if (HasBareLineFeed(head)) return 400;
  int refusal = 0;
  const std::string_view method = head.substr(0, head.find(' '));
  if (method != "GET" && method != "HEAD") refusal = 405;
  size_t at = head.find('\n');
  while (at != std::string_view::npos && at + 1 < head.size()) {
    const size_t next = head.find('\n', at + 1);
    const std::string_view line = head.substr(at + 1, next == std::string_view::npos ? head.npos : next - at - 1);
    at = next;
    const size_t colon = line.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view name = Trim(line.substr(0, colon));
    const std::string_view value = Trim(line.substr(colon + 1));
    if (EqualNoCase(name, "Content-Length")) {
      if (value.empty() || value.find_first_not_of('0') != std::string_view::npos) return 413;
    } else if (EqualNoCase(name, "Transfer-Encoding")) {
      return 413;
    } else if (EqualNoCase(name, "Range")) {
      if (value.find(',') != std::string_view::npos && refusal == 0) refusal = 416;
    }
  }
  return refusal;
}

// A connection's socket as the library's request processing sees it: first
// the bytes the gate already received, then the socket; writes never raise
// SIGPIPE and give up after the write time-out or the answer's deadline.
// While a write waits for the client to read, `stall` is told (true, then
// false when the wait ends).
class TGateStream final : public httplib::Stream {
 public:
  TGateStream(int fd, std::string buffer, const TConnectionLimits& limits, std::function<void(bool)> stall)
      : fd_(fd),
        buffer_(std::move(buffer)),
        limits_(limits),
        stall_(std::move(stall)),
        answerDeadline_(Clock::now() + limits.answerTimeout) {}

  bool is_readable() const override {
    return pos_ < buffer_.size() || PollFor(fd_, POLLIN, int(limits_.requestTimeout.count()));
  }
  bool is_writable() const override {
    const int ms = std::min(int(limits_.writeTimeout.count()), MillisecondsUntil(answerDeadline_));
    if (ms <= 0) return false;
    if (PollFor(fd_, POLLOUT, 0)) return true;
    stall_(true);
    const bool writable = PollFor(fd_, POLLOUT, ms);
    stall_(false);
    return writable;
  }
  ssize_t read(char* ptr, size_t size) override {
    if (pos_ < buffer_.size()) {
      const size_t n = std::min(size, buffer_.size() - pos_);
      std::memcpy(ptr, buffer_.data() + pos_, n);
      pos_ += n;
      return ssize_t(n);
    }
    if (!PollFor(fd_, POLLIN, int(limits_.requestTimeout.count()))) return -1;
    for (;;) {
      const ssize_t n = ::recv(fd_, ptr, size, MSG_DONTWAIT);
      if (n < 0 && errno == EINTR) continue;
      return n;
    }
  }
  // Writes all of it or fails: the library takes a short count of its
  // answer's head for the whole.
  ssize_t write(const char* ptr, size_t size) override {
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        done += size_t(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!is_writable()) return -1;
      } else {
        return -1;
      }
    }
    return ssize_t(size);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override { ip = PeerAddress(fd_, &port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { ip = LocalAddress(fd_, &port); }
  socket_t socket() const override { return fd_; }

  bool WriteAll(std::string_view bytes) { return write(bytes.data(), bytes.size()) >= 0; }
  // What came and was not read: the next request on this connection.
  std::string Unread() const { return buffer_.substr(std::min(pos_, buffer_.size())); }

 private:
  int fd_;
  std::string buffer_;
  size_t pos_ = 0;
  const TConnectionLimits& limits_;
  std::function<void(bool)> stall_;
  Clock::time_point answerDeadline_;
};

std::string RefusalAnswer(int status, const std::string& serverName) {
  const char* reason = status == 400   ? "Bad Request"
                       : status == 413 ? "Payload Too Large"
                       : status == 405 ? "Method Not Allowed"
                                       : "Range Not Satisfiable";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nServer: " + serverName +
         (status == 405 ? "\r\nAllow: GET, HEAD" : "") +
         "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(std::strlen(reason)) +
         "\r\nConnection: close\r\n\r\n" + reason;
}

}  // namespace

TLocalHttpServer::TLocalHttpServer(std::string serverName, TConnectionLimits limits)
    : serverName_(std::move(serverName)), limits_(limits) {
  new_task_queue = [] { return new TInlineQueue; };
  set_keep_alive_max_count(size_t(std::max(1, limits_.maxRequestsPerConnection)));
  set_keep_alive_timeout(std::max<time_t>(1, time_t(limits_.requestTimeout.count() / 1000)));
  set_read_timeout(std::chrono::duration_cast<std::chrono::microseconds>(limits_.requestTimeout));
  set_write_timeout(std::chrono::duration_cast<std::chrono::microseconds>(limits_.writeTimeout));
  // No request reaches the library with a body; should one, it is not read.
  set_payload_max_length(0);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  gate_ = std::thread([this] { GateLoop(); });
  std::lock_guard lock(mutex_);
  idle_ = std::max(1, limits_.workers);
  for (int i = 0; i < idle_; ++i) workers_.emplace_back([this] { WorkerLoop(); });
}

TLocalHttpServer::~TLocalHttpServer() {
  stop();
  Shutdown();
}

void TLocalHttpServer::WidenListenQueue() {
  const int sock = svr_sock_;
  if (sock >= 0) ::listen(sock, SOMAXCONN);
}

size_t TLocalHttpServer::WaitingConnections() const {
  std::lock_guard lock(mutex_);
  return waitingCount_ + arriving_.size();
}

bool TLocalHttpServer::process_and_close_socket(socket_t sock) {
  TConnection c;
  c.fd = sock;
  c.peer = PeerAddress(sock);
  Wait(std::move(c));
  return true;
}

void TLocalHttpServer::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] auto w = ::write(wakeFd_, &one, sizeof one);
}

void TLocalHttpServer::CloseConnection(TConnection& c) {
  if (c.fd < 0) return;
  ::shutdown(c.fd, SHUT_RDWR);
  ::close(c.fd);
  c.fd = -1;
}

void TLocalHttpServer::Wait(TConnection c) {
  bool taken = false;
  {
    std::lock_guard lock(mutex_);
    if (!stopping_) {
      c.deadline = Clock::now() + limits_.requestTimeout;
      c.order = nextOrder_++;
      arriving_.push_back(std::move(c));
      taken = true;
    }
  }
  if (!taken) CloseConnection(c);  // the server stops
  Wake();
}

void TLocalHttpServer::GateLoop() {
  std::vector<TConnection> waiting;  // in the order they began to wait
  std::vector<pollfd> polls;
  std::vector<TConnection> ready;
  char chunk[4096];
  for (;;) {
    std::vector<TConnection> arrived;
    {
      std::lock_guard lock(mutex_);
      if (stopping_) break;
      arrived.swap(arriving_);
    }
    for (TConnection& c : arrived) {
      // Room for the newcomer: a peer's longest-waiting connection goes
      // first, then the longest-waiting of all.
      const auto samePeer = [&](const TConnection& w) { return w.fd >= 0 && w.peer == c.peer; };
      if (size_t(std::count_if(waiting.begin(), waiting.end(), samePeer)) >= limits_.maxWaitingPerPeer)
        CloseConnection(*std::find_if(waiting.begin(), waiting.end(), samePeer));
      const auto open = [](const TConnection& w) { return w.fd >= 0; };
      if (size_t(std::count_if(waiting.begin(), waiting.end(), open)) >= limits_.maxWaiting)
        CloseConnection(*std::find_if(waiting.begin(), waiting.end(), open));
      waiting.push_back(std::move(c));
    }
    const auto now = Clock::now();
    for (TConnection& c : waiting) {
      if (c.fd < 0) continue;
      if (HeadEnd(c.buffer) != std::string::npos) {
        ready.push_back(std::move(c));
        c.fd = -1;
      } else if (c.deadline <= now) {
        CloseConnection(c);
      }
    }
    waiting.erase(std::remove_if(waiting.begin(), waiting.end(), [](const TConnection& c) { return c.fd < 0; }),
                  waiting.end());
    if (!ready.empty()) {
      {
        std::lock_guard lock(mutex_);
        for (TConnection& c : ready) ready_.push_back(std::move(c));
      }
      workAvailable_.notify_all();
      ready.clear();
    }
    {
      std::lock_guard lock(mutex_);
      waitingCount_ = waiting.size();
    }

    polls.assign(1, pollfd{wakeFd_, POLLIN, 0});
    auto next = Clock::now() + std::chrono::seconds(1);
    for (const TConnection& c : waiting) {
      polls.push_back(pollfd{c.fd, POLLIN, 0});
      next = std::min(next, c.deadline);
    }
    const int r = ::poll(polls.data(), polls.size(), MillisecondsUntil(next));
    if (r < 0 && errno != EINTR) break;
    if (r <= 0) continue;
    if (polls[0].revents & POLLIN) {
      uint64_t count;
      [[maybe_unused]] auto n = ::read(wakeFd_, &count, sizeof count);
    }
    for (size_t i = 1; i < polls.size(); ++i) {
      if (!polls[i].revents) continue;
      TConnection& c = waiting[i - 1];
      for (;;) {
        const ssize_t n = ::recv(c.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        if (n <= 0) {
          // Gone before its request came whole.
          CloseConnection(c);
          break;
        }
        c.buffer.append(chunk, size_t(n));
        if (HeadEnd(c.buffer) != std::string::npos) break;  // handed on next turn
        if (c.buffer.size() > limits_.maxHeadBytes) {
          CloseConnection(c);
          break;
        }
      }
    }
  }
  for (TConnection& c : waiting) CloseConnection(c);
}

void TLocalHttpServer::WorkerLoop() {
  for (;;) {
    TConnection c;
    {
      std::unique_lock lock(mutex_);
      workAvailable_.wait(lock, [&] { return stopping_ || (!ready_.empty() && running_ < limits_.workers); });
      if (stopping_) return;
      c = std::move(ready_.front());
      ready_.pop_front();
      serving_.insert(c.fd);
      --idle_;
      ++running_;
    }
    Serve(std::move(c));
  }
}

void TLocalHttpServer::AddWorkerIfNeeded() {
  if (stopping_ || idle_ > 0) return;
  if (workers_.size() >= size_t(std::max(1, limits_.workers)) + limits_.maxStalledAnswers) return;
  ++idle_;
  workers_.emplace_back([this] { WorkerLoop(); });
}

void TLocalHttpServer::Stall(int fd) {
  {
    std::lock_guard lock(mutex_);
    --running_;
    stalled_.push_back(fd);
    if (stalled_.size() > limits_.maxStalledAnswers) {
      // The answer that has waited longest is ended: its worker finds the
      // socket shut and gives up.
      ::shutdown(stalled_.front(), SHUT_RDWR);
      stalled_.pop_front();
    }
    AddWorkerIfNeeded();
  }
  workAvailable_.notify_one();
}

void TLocalHttpServer::Resume(int fd) {
  std::lock_guard lock(mutex_);
  const auto it = std::find(stalled_.begin(), stalled_.end(), fd);
  if (it != stalled_.end()) stalled_.erase(it);
  ++running_;
}

void TLocalHttpServer::Serve(TConnection c) {
  bool keep = false;
  try {
    TGateStream stream(c.fd, std::move(c.buffer), limits_, [this, fd = c.fd](bool waiting) {
      if (waiting) Stall(fd);
      else Resume(fd);
    });
    c.buffer.clear();
    std::string head;
    {
      // The head as it came (the stream still holds it for the library).
      const std::string unread = stream.Unread();
      head = unread.substr(0, HeadEnd(unread));
    }
    if (const int refusal = RefusalOf(head)) {
      // The body is never read; the connection ends after the answer.
      stream.WriteAll(RefusalAnswer(refusal, serverName_));
    } else {
      bool closeAfter = c.served + 1 >= limits_.maxRequestsPerConnection;
      {
        std::lock_guard lock(mutex_);
        closeAfter = closeAfter || stopping_;
      }
      bool closedByClient = false;
      // The handlers answer a range from the "Range" header themselves.
      const bool answered = process_request(stream, closeAfter, closedByClient,
                                            [](httplib::Request& req) { req.ranges.clear(); });
      keep = answered && !closedByClient && !closeAfter;
      c.buffer = stream.Unread();
    }
  } catch (...) {
    keep = false;
  }
  {
    std::lock_guard lock(mutex_);
    serving_.erase(c.fd);
    --running_;
    ++idle_;
    keep = keep && !stopping_;
  }
  workAvailable_.notify_one();
  if (keep) {
    ++c.served;
    Wait(std::move(c));
  } else {
    CloseConnection(c);
  }
}

void TLocalHttpServer::Shutdown() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    // Workers blocked on a slow client give up at once.
    for (int fd : serving_) ::shutdown(fd, SHUT_RDWR);
  }
  if (wakeFd_ >= 0) Wake();
  workAvailable_.notify_all();
  if (gate_.joinable()) gate_.join();
  std::vector<std::thread> workers;
  {
    std::lock_guard lock(mutex_);
    workers.swap(workers_);
  }
  for (std::thread& t : workers)
    if (t.joinable()) t.join();
  std::lock_guard lock(mutex_);
  for (TConnection& c : arriving_) CloseConnection(c);
  arriving_.clear();
  for (TConnection& c : ready_) CloseConnection(c);
  ready_.clear();
  if (wakeFd_ >= 0) {
    ::close(wakeFd_);
    wakeFd_ = -1;
  }
}

}  // namespace tavrilon
