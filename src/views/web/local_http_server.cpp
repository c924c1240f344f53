#include "views/web/local_http_server.h"

#include "views/web/web_request.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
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

// A connection's socket as the library's request processing sees it: it
// reads the one request head the gate took, and nothing after it (no request
// the library answers has a body); writes never raise SIGPIPE and give up
// after the write time-out or the answer's deadline.  While a write waits for
// the client to read, `stall` is told (true, then false when the wait ends).
class TGateStream final : public httplib::Stream {
 public:
  TGateStream(int fd, std::string head, const TConnectionLimits& limits, std::function<void(bool)> stall)
      : fd_(fd),
        head_(std::move(head)),
        limits_(limits),
        stall_(std::move(stall)),
        answerDeadline_(Clock::now() + limits.answerTimeout) {}

  bool is_readable() const override { return pos_ < head_.size(); }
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
    const size_t n = std::min(size, head_.size() - pos_);
    std::memcpy(ptr, head_.data() + pos_, n);
    pos_ += n;
    return ssize_t(n);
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
  // Whether the library read the head to its end, as the gate did.
  bool ReadWholeHead() const { return pos_ == head_.size(); }

 private:
  int fd_;
  std::string head_;
  size_t pos_ = 0;
  const TConnectionLimits& limits_;
  std::function<void(bool)> stall_;
  Clock::time_point answerDeadline_;
};

std::string NowAsHttpDate() { return HttpDate(UnixSecondsNow()); }

// A refusal by the gate, its reason as its content; to a HEAD the same head
// without the content (RFC 9110 section 9.3.2).
std::string RefusalAnswer(int status, const std::string& serverName, bool headOnly) {
  const char* reason = status == 413   ? "Payload Too Large"
                       : status == 405 ? "Method Not Allowed"
                       : status == 414 ? "URI Too Long"
                       : status == 431 ? "Request Header Fields Too Large"
                       : status == 505 ? "HTTP Version Not Supported"
                                       : "Bad Request";
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nDate: " + NowAsHttpDate() +
         "\r\nServer: " + serverName +
         (status == 405 ? "\r\nAllow: GET, HEAD" : "") +
         "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(std::strlen(reason)) +
         "\r\nConnection: close\r\n\r\n" + (headOnly ? "" : reason);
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
  set_post_routing_handler([](const httplib::Request&, httplib::Response& res) {
    // Every answer is dated.
    if (!res.has_header("Date")) res.set_header("Date", NowAsHttpDate());
    // The library gives an answer without content "Content-Length: 0"; a
    // 304 would say so of the document itself (RFC 9110 section 8.6).
    if (res.status == 304) res.headers.erase("Content-Length");
    // Ranges are taken of a document: its answers say so, once, to GET and
    // HEAD alike.  The library has said it already on any answer to HEAD,
    // and setting a field adds one more line of it.
    res.headers.erase("Accept-Ranges");
    if (res.status == 200 || res.status == 206 || res.status == 416) res.set_header("Accept-Ranges", "bytes");
  });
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

size_t TLocalHttpServer::StalledAnswers() const {
  std::lock_guard lock(mutex_);
  return stalled_.size();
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

bool TLocalHttpServer::GiveUpSilentLongest(std::vector<TConnection>& waiting,
                                           const std::function<bool(const TConnection&)>& among) {
  // In the order they began to wait: the first silent one is silent longest.
  for (TConnection& w : waiting) {
    if (!among(w) || !w.buffer.empty()) continue;
    int pending = 0;
    if (::ioctl(w.fd, FIONREAD, &pending) == 0 && pending > 0) continue;  // its request is arriving
    CloseConnection(w);
    return true;
  }
  return false;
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
      // Room for the newcomer: of the connections that have sent nothing of
      // a request, the one silent longest is given up (the newcomer too, as
      // the one silent shortest).  A peer's own first; then, beyond the
      // limit of all, any.  A connection whose request has begun to arrive
      // is left to its time-out: a peer whose waiting connections have all
      // begun theirs holds more than its share of the whole, and only when
      // every one of all the waiting connections has begun is a newcomer
      // turned away.
      const std::string peer = c.peer;
      waiting.push_back(std::move(c));
      const auto open = [](const TConnection& w) { return w.fd >= 0; };
      const auto samePeer = [&](const TConnection& w) { return w.fd >= 0 && w.peer == peer; };
      if (size_t(std::count_if(waiting.begin(), waiting.end(), samePeer)) > limits_.maxWaitingPerPeer)
        GiveUpSilentLongest(waiting, samePeer);
      if (size_t(std::count_if(waiting.begin(), waiting.end(), open)) > limits_.maxWaiting &&
          !GiveUpSilentLongest(waiting, open))
        CloseConnection(waiting.back());
    }
    const auto now = Clock::now();
    for (TConnection& c : waiting) {
      if (c.fd < 0) continue;
      const THeadEnd head = FindRequestHead(c.buffer, limits_.maxHeadBytes);
      if (head.end != std::string_view::npos || head.refusal) {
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
        // A whole head, or one refused already, is handed on next turn.
        const THeadEnd head = FindRequestHead(c.buffer, limits_.maxHeadBytes);
        if (head.end != std::string_view::npos || head.refusal) break;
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
    const THeadEnd found = FindRequestHead(c.buffer, limits_.maxHeadBytes);
    const std::string_view request = std::string_view(c.buffer).substr(found.begin);
    TRequestHead head = found.refusal ? TRequestHead::Refused(found.refusal)
                                      : ReadRequestHead(request.substr(0, found.end - found.begin));
    const bool headOnly = IsHeadRequest(request);
    // The next request on this connection.
    std::string next = found.refusal ? std::string() : c.buffer.substr(found.end);
    c.buffer.clear();
    TGateStream stream(c.fd, std::move(head.forLibrary), limits_, [this, fd = c.fd](bool waiting) {
      if (waiting) Stall(fd);
      else Resume(fd);
    });
    if (head.refusal) {
      // The body, or the rest of the head, is never read; the connection
      // ends after the answer.
      stream.WriteAll(RefusalAnswer(head.refusal, serverName_, headOnly));
    } else {
      bool closeAfter = head.close || c.served + 1 >= limits_.maxRequestsPerConnection;
      {
        std::lock_guard lock(mutex_);
        closeAfter = closeAfter || stopping_;
      }
      bool closedByClient = false;
      const bool answered = process_request(stream, closeAfter, closedByClient, [&head](httplib::Request& req) {
        // The handlers get the header fields as they came (the library has
        // decoded them) and answer ranges themselves.
        req.ranges.clear();
        for (const auto& field : head.fields) req.headers.erase(field.first);
        for (const auto& [name, value] : head.fields) {
          const auto it = req.headers.find(name);
          if (it == req.headers.end()) req.headers.emplace(name, value);
          else it->second += ", " + value;  // several lines of one field make a list
        }
        // The host the request is for, as its target or Host field names it.
        req.headers.erase("Host");
        if (!head.host.empty()) req.headers.emplace("Host", head.host);
        // The library takes a coding that Accept-Encoding merely spells out
        // somewhere: it is told the one chosen, or none.
        const TContentCoding coding = ChooseContentCoding(req.get_header_value("Accept-Encoding"));
        req.headers.erase("Accept-Encoding");
        if (coding != TContentCoding::kIdentity)
          req.headers.emplace("Accept-Encoding", coding == TContentCoding::kGzip ? "gzip" : "br");
        // An HTTP/1.0 client knows no "100 Continue" (RFC 9110 section 10.1.1).
        if (req.version == "HTTP/1.0") req.headers.erase("Expect");
      });
      // A head the library did not read to its end it read otherwise than
      // the gate: nothing more is read from the connection.
      keep = answered && !closedByClient && !closeAfter && stream.ReadWholeHead();
      c.buffer = std::move(next);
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
