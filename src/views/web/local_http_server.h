// The local web server's connection handling, in front of the HTTP library's
// request processing.
//
// A connection holds no worker while its request arrives: one gate thread
// waits on every such connection and hands a connection to a small pool of
// workers only when a whole request head has come, as the library reads it
// (ended by a blank line of CR LF).  A request head must come whole within a
// time-out counted from the connection's start (or from the previous answer
// on a kept-alive connection), however slowly its bytes trickle.  A peer holds
// a bounded number of waiting connections, and so does the server as a whole:
// beyond them, the connection silent longest is given up, never one whose
// request has begun to arrive.  A slow or idle client, or a flood of silent
// connections, therefore neither delays others nor holds the server for long.
//
// Nor does a client that does not read its answer: a worker whose answer
// waits for room in the client's socket gives its place to the next request
// while it waits (a bounded number of such answers wait at once; the one
// waiting longest is ended for a new one).
//
// The library reads exactly the head the gate took, and nothing after it.
// Whatever it would read otherwise than the gate is refused by the gate
// itself (400, 414, 431, 505): a line ended by a bare LF, a CR or NUL inside
// a line, lines longer than the library takes, a malformed request or header
// line, a missing, invalid or second Host, an HTTP version other than 1.x.
// A line or a head longer than taken is answered 414 or 431 as soon as its
// bytes show it, however they arrive.  A head the library still leaves
// unread ends the connection after its answer.  Requests carrying a body are
// refused (413) without reading the body, as are methods other than GET and
// HEAD (405); the browser view sends none of them.  Refusals end the
// connection; a refusal of a HEAD carries no content.  One empty line before
// a request is passed over.
//
// The library is given a request line it reads: a later HTTP/1 version as
// HTTP/1.1, the path of an absolute "http" address, whose authority the
// handlers get as the request's Host.  The request handlers get the header
// fields as they came (the library would decode them).  The library never
// sees "Range" and "If-Range": the handlers answer ranges themselves, and
// answers of a document (200, 206, 416), to GET and HEAD alike, say so
// ("Accept-Ranges: bytes"; the library would say it on every HEAD answer
// alone).  The gate reads the connection options ("close" in any case, in a
// list; an HTTP/1.0 connection ends after its answer) and the content
// coding the client accepts (by tokens and q-values), which the library
// would take from a substring.  Every answer carries a Date; a 304 no
// Content-Length; an HTTP/1.0 client gets no "100 Continue".  A client that
// half-closes its side after its request still gets the answer.  Writes
// never raise SIGPIPE.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tavrilon {

struct TConnectionLimits {
  // A request head must come whole within this.
  std::chrono::milliseconds requestTimeout{10000};
  // A write that cannot go on for this long ends the connection; an answer
  // must be written whole within `answerTimeout`.
  std::chrono::milliseconds writeTimeout{10000};
  std::chrono::milliseconds answerTimeout{60000};
  // The longest request head taken.
  size_t maxHeadBytes = 16384;
  // Connections waiting for their request, of one peer address and in all.
  size_t maxWaitingPerPeer = 128;
  size_t maxWaiting = 512;
  // Requests answered at once, and on one connection.
  int workers = 8;
  int maxRequestsPerConnection = 100;
  // Answers waiting for their client to read, beside the workers.
  size_t maxStalledAnswers = 64;
};

class TLocalHttpServer : public httplib::Server {
 public:
  explicit TLocalHttpServer(std::string serverName, TConnectionLimits limits = {});
  ~TLocalHttpServer() override;
  TLocalHttpServer(const TLocalHttpServer&) = delete;
  TLocalHttpServer& operator=(const TLocalHttpServer&) = delete;

  // After a bind: lets the kernel queue a burst of new connections instead of
  // dropping them until the listener takes them.
  void WidenListenQueue();
  // After stop() and the end of the listening loop: ends every connection and
  // joins the gate and the workers.  Also run by the destructor.
  void Shutdown();

  // Connections waiting for a request (tests).
  size_t WaitingConnections() const;
  // Answers waiting for their client to read (tests).
  size_t StalledAnswers() const;

 private:
  struct TConnection {
    int fd = -1;
    std::string peer;
    std::string buffer;  // received, not yet processed
    std::chrono::steady_clock::time_point deadline;
    uint64_t order = 0;  // when it began to wait
    int served = 0;
  };

  bool process_and_close_socket(socket_t sock) override;

  void Wait(TConnection c);
  void GateLoop();
  void WorkerLoop();
  void Serve(TConnection c);
  void Wake();
  void CloseConnection(TConnection& c);
  // Closes the connection of `waiting` (oldest first) silent longest among
  // those `among` takes: none of its request has come.  False: none is.
  bool GiveUpSilentLongest(std::vector<TConnection>& waiting, const std::function<bool(const TConnection&)>& among);
  // A worker's answer waits for room in the client's socket: its place goes
  // to the next request meanwhile.
  void Stall(int fd);
  void Resume(int fd);
  // Another worker thread, when none is idle and fewer than the most run.
  // Under the mutex.
  void AddWorkerIfNeeded();

  const std::string serverName_;
  const TConnectionLimits limits_;

  mutable std::mutex mutex_;
  std::condition_variable workAvailable_;
  bool stopping_ = false;
  std::vector<TConnection> arriving_;  // for the gate
  std::deque<TConnection> ready_;      // for the workers
  std::set<int> serving_;              // sockets a worker answers on
  std::deque<int> stalled_;            // of those, waiting for the client, oldest first
  int running_ = 0;                    // workers answering, not stalled
  int idle_ = 0;                       // worker threads waiting for work
  size_t waitingCount_ = 0;
  uint64_t nextOrder_ = 0;
  int wakeFd_ = -1;
  std::thread gate_;
  std::vector<std::thread> workers_;
};

}  // namespace tavrilon
