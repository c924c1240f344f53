// Fetching from the local web server in tests: one GET with chosen headers,
// through a plain HTTP client on the loopback address.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "views/web/tr_web_server_module.h"

namespace tavrilon::test {

struct Fetched {
  int status = -1;  // -1: no answer (connection failed)
  std::string body;
  httplib::Headers headers;
  std::string Header(const char* name) const {
    const auto it = headers.find(name);
    return it == headers.end() ? std::string() : it->second;
  }
};

// GET `target` as sent (no encoding added); `host` empty: "127.0.0.1:<port>".
inline Fetched Get(int port, const std::string& target, std::vector<std::pair<std::string, std::string>> headers = {},
                   const std::string& host = {}, const std::string& address = "127.0.0.1") {
  httplib::Client client(address, port);
  client.set_url_encode(false);
  client.set_connection_timeout(5, 0);
  client.set_read_timeout(10, 0);
  httplib::Headers h;
  h.emplace("Host", host.empty() ? "127.0.0.1:" + std::to_string(port) : host);
  for (auto& [k, v] : headers) h.emplace(k, v);
  Fetched f;
  if (auto res = client.Get(target, h)) {
    f.status = res->status;
    f.body = res->body;
    f.headers = res->headers;
  }
  return f;
}

// A client on a bare socket, for what a well-behaved client never does:
// sending a request in pieces or not at all, half-closing, sending a body.
class RawClient {
 public:
  // `from`: the loopback address the client connects from ("127.0.0.2": a
  // peer of its own); `receiveBuffer` above 0: the socket's receive buffer,
  // fixed at that size (a client that does not read fills it soon).
  explicit RawClient(int port, const char* from = nullptr, int receiveBuffer = 0) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return;
    if (receiveBuffer > 0) ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    bool ok = true;
    if (from) {
      inet_pton(AF_INET, from, &a.sin_addr);
      ok = ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    }
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (!ok || ::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~RawClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connected() const { return fd_ >= 0; }
  // Sends what the server takes; false when it no longer takes anything.
  bool Send(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (n <= 0) return false;
      bytes.remove_prefix(size_t(n));
    }
    return true;
  }
  void HalfClose() { ::shutdown(fd_, SHUT_WR); }
  // Whether the server has ended the connection, waiting at most `wait` for it.
  bool ClosedByServer(std::chrono::milliseconds wait = std::chrono::milliseconds(0)) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, int(wait.count())) <= 0) return false;
    char c;
    return ::recv(fd_, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0;
  }
  // Bytes received and not read yet.
  int Pending() const {
    int n = 0;
    return ::ioctl(fd_, FIONREAD, &n) == 0 ? n : 0;
  }
  // What the server sends until it ends the connection; stops after `wait`
  // without a byte.
  std::string ReadToEnd(std::chrono::milliseconds wait = std::chrono::seconds(10)) {
    std::string out;
    char buf[65536];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, int(wait.count())) <= 0) break;
      const ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
      if (n <= 0) break;
      out.append(buf, size_t(n));
    }
    return out;
  }

 private:
  int fd_ = -1;
};

// "HTTP/1.1 <status> ...": the status, or -1.
inline int StatusOf(const std::string& answer) {
  if (answer.compare(0, 9, "HTTP/1.1 ") != 0 || answer.size() < 12) return -1;
  return std::atoi(answer.substr(9, 3).c_str());
}

// An answer on a bare connection taken apart: status, head and body.
struct RawAnswer {
  int status = -1;
  std::string head;  // up to the blank line
  std::string body;
  // The value of a header (the first of that name), empty when absent.
  std::string Header(const std::string& name) const {
    const size_t at = head.find("\r\n" + name + ": ");
    if (at == std::string::npos) return {};
    const size_t from = at + name.size() + 4;
    return head.substr(from, head.find("\r\n", from) - from);
  }
};
inline RawAnswer ParseAnswer(const std::string& answer) {
  RawAnswer a;
  a.status = StatusOf(answer);
  const size_t end = answer.find("\r\n\r\n");
  a.head = answer.substr(0, end == std::string::npos ? answer.size() : end + 2);
  if (end != std::string::npos) a.body = answer.substr(end + 4);
  return a;
}

// How many answers a connection got: the status lines that start a line.
inline int AnswerCount(const std::string& answers) {
  int n = 0;
  for (size_t at = 0; (at = answers.find("HTTP/1.1 ", at)) != std::string::npos; at += 9)
    if (at == 0 || answers[at - 1] == '\n') ++n;
  return n;
}

// How often a header comes in an answer's head.
inline int HeaderCount(const std::string& answer, const std::string& name) {
  const std::string head = answer.substr(0, answer.find("\r\n\r\n"));
  int n = 0;
  for (size_t at = head.find("\r\n" + name + ":"); at != std::string::npos;
       at = head.find("\r\n" + name + ":", at + 1))
    ++n;
  return n;
}

// A reader that answers every resource with a fixed text.
inline TResourceReadProc TextReader(std::string text, std::string type = "text/plain") {
  return MakeResourceReader([text, type](const TResourceInfo&, const TResourceCallbackInfo& info) {
    info.Rsp.contentType = type;
    info.Rsp.body = text;
    return true;
  });
}

}  // namespace tavrilon::test
