// TTRWebServerModule: the program's local HTTP server.  It serves the browser
// front-end stored in the program and the documents that data windows
// register for their recordings, on 127.0.0.1 only, to requests whose Host
// names this server.
//
// The registry is a list of registrations (a priority, resources, a reader)
// sorted by priority, lower first, registrations of equal priority in the order
// made.  It is an immutable list replaced as a whole under a mutex: a request
// takes the current list and works on it, so the main thread may register and
// withdraw while connection threads answer.  Readers run on connection threads.
//
// Registration, withdrawal, Start and Stop belong to the main thread.
//
// Connections are taken by TLocalHttpServer: a request must come whole within
// the request time-out and a peer holds a bounded number of waiting
// connections, so slow or idle clients hold off no one, and an answer that
// waits for its client to read holds no worker's place; request bodies and
// multi-range requests are refused unread.  A request for one range of a
// document gets that part (206), cut to the document's end, or 416.  The
// conditions a request sets on a document (If-Match, If-Unmodified-Since,
// If-None-Match, If-Modified-Since) are weighed against its modification
// time, in the order RFC 9110 gives, for every reader: 412 or 304 instead
// of the document.  A whole text goes in the coding the client accepts (br
// or gzip, see content_coding.h); a document its reader keeps is compressed
// once per coding and run of the server, and the compressed forms are kept
// until its registration is withdrawn or the server stops; a part of one is
// a part of its own bytes.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
struct Request;
}

namespace tavrilon {

class TLocalHttpServer;
class TCodingStore;

// One served resource.
struct TResourceInfo {
  // What the reader fetches: a resource name, a file or folder name, a key.
  std::string Name;
  // The request path it answers (case-blind); "*" answers every path.
  std::string URI;
  // The media type sent; "detect": from the file name's extension.
  std::string ContentType;
};
using TResourceList = std::vector<TResourceInfo>;

// A request as a reader sees it.
struct TWebRequest {
  std::string path;    // decoded, without the query
  std::string target;  // as sent
};

// The answer a reader fills.
struct TWebResponse {
  int status = 200;
  std::string contentType;
  std::string body;
  // A body made once and sent to many requests without a copy; when set it
  // is sent instead of `body`, and its compressed forms are made once and
  // kept with it.  It must not change while it lives.
  std::shared_ptr<const std::string> sharedBody;
  // Seconds since 1970 (UTC); 0: none sent.  The request's conditions are
  // weighed against it.
  int64_t lastModified = 0;
};

struct TResourceCallbackInfo {
  const TWebRequest& Req;
  TWebResponse& Rsp;
};

// A reader: fills the response and answers true, or declines with false (the
// request goes on to later resources).  The shared object is also the handle
// of its registration.  It may raise: the request is then answered 500.
using TResourceReader = std::function<bool(const TResourceInfo&, const TResourceCallbackInfo&)>;
using TResourceReadProc = std::shared_ptr<const TResourceReader>;
inline TResourceReadProc MakeResourceReader(TResourceReader f) {
  return std::make_shared<const TResourceReader>(std::move(f));
}

struct TResourceReg {
  int Prio = 0;
  TResourceList Resources;
  TResourceReadProc Reader;
};

class TTRWebServerModule {
 public:
  static constexpr int kDefaultPort = 43210;
  static constexpr int kBuiltinPrio = 10;
  static constexpr int kDebugPrio = 5;

  // `port` 0 takes a free port at Start (tests).
  explicit TTRWebServerModule(int port = kDefaultPort, bool debugMode = false);
  // Runs Stop.
  ~TTRWebServerModule();
  TTRWebServerModule(const TTRWebServerModule&) = delete;
  TTRWebServerModule& operator=(const TTRWebServerModule&) = delete;

  // Registers the built-in front-end (and in debug mode the local "www"
  // folder) and starts serving; true when it serves (also when it did
  // already).  A port that cannot be bound gives false and LastError().
  bool Start();
  // Stops serving and empties the registry.
  void Stop();
  bool Active() const { return active_; }
  int Port() const { return port_; }
  // "http://127.0.0.1:<port>".
  std::string BaseUrl() const;
  std::string LastError() const { return lastError_; }

  // Debug mode (before Start): registrations are logged and a local "www"
  // folder overrides the stored front-end.
  void SetDebugMode(bool on) { debugMode_ = on; }
  // The folder of the debug front-end ("www" in the working folder by default).
  void SetDebugFolder(std::string folder) { debugFolder_ = std::move(folder); }
  // What the page's "/tiles.js" tells the map (read from the settings store at
  // Start unless set).
  void SetTileSource(std::string urlTemplate, std::string attribution);

  TResourceReadProc RegisterResources(const TResourceList& resources, TResourceReadProc reader, int prio);
  // Withdraws the first registration of this very reader; others stay.  The
  // compressed forms kept of the documents it gave go with it.
  void UnregisterResources(const TResourceReadProc& reader);
  // The current registry (a snapshot).
  std::shared_ptr<const std::vector<TResourceReg>> Registry() const;

  // Answers a request as a connection thread does (no Host check); the
  // reader that answered, null when none did.
  const TResourceReader* Answer(const TWebRequest& request, TWebResponse& response) const;

  // How long a request may take to arrive, and how long a write of an answer
  // may wait for the client to read (before Start; 10 s each by default).
  void SetRequestTimeout(std::chrono::milliseconds timeout) { requestTimeout_ = timeout; }
  void SetWriteTimeout(std::chrono::milliseconds timeout) { writeTimeout_ = timeout; }
  // Connections waiting for their request (0 when not serving).
  size_t WaitingConnections() const;
  // Answers waiting for their client to read (0 when not serving).
  size_t StalledAnswers() const;
  // How many texts this run has compressed for its answers (0 before the
  // first Start): a document kept by its reader is compressed once per
  // coding, whatever asks for it later.
  uint64_t Compressions() const;
  // The bytes of the compressed forms kept for the registered documents.
  size_t KeptCompressedBytes() const;

 private:
  void RegisterBuiltins();
  // The answer to a request for this server that the library read: as
  // Answer gives it, weighed by its conditions; `owner`: the reader that
  // answered.
  TWebResponse AnswerRequest(const httplib::Request& req, const void*& owner) const;

  int wantedPort_;
  int port_ = 0;
  bool debugMode_;
  bool active_ = false;
  std::string lastError_;
  std::string debugFolder_ = "www";
  std::string tileUrl_, tileAttribution_;
  bool tileSourceSet_ = false;
  int64_t programModified_ = 0;

  mutable std::mutex mutex_;
  std::shared_ptr<const std::vector<TResourceReg>> registry_;

  std::chrono::milliseconds requestTimeout_{10000};
  std::chrono::milliseconds writeTimeout_{10000};
  std::shared_ptr<TCodingStore> coding_;
  std::unique_ptr<TLocalHttpServer> server_;
  std::thread listener_;
};

}  // namespace tavrilon
