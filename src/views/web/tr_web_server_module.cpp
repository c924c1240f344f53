#include "views/web/tr_web_server_module.h"

#include <httplib.h>
#include <sys/socket.h>

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <chrono>
#include <exception>
#include <map>
#include <mutex>
#include <thread>

#include "foundation/debug_output.h"
#include "views/map/map_view.h"
#include "views/web/content_coding.h"
#include "views/web/local_http_server.h"
#include "views/web/web_request.h"

namespace tavrilon {

namespace {

constexpr const char* kServerName = "Tavrilon";
// Where the stored front-end lives among the program's resources.
constexpr const char* kStoredPrefix = ":/tavrilon_www/";

// The front-end stored in the program.
const TResourceList& BuiltinResources() {
  static const TResourceList list = {
      {"www_index", "/", "text/html"},
      {"www_ol_style", "/openlayers/theme/default/style.css", "text/css"},
      {"www_openlayers", "/openlayers/openlayers.js", "application/javascript"},
      {"www_ol_en", "/openlayers/lib/openlayers/lang/en.js", "application/javascript"},
      {"www_dygraph", "/dygraph-combined.js", "application/javascript"},
      {"www_functions", "/functions.js", "application/javascript"},
      {"www_globals", "/globals.js", "application/javascript"},
      {"www_marker_red", "/marker-icon-red.png", "image/png"},
      {"www_marker_blue", "/marker-icon-blue.png", "image/png"},
      {"www_marker_blue", "/marker-icon.png", "image/png"},
      {"www_css", "/default.css", "text/css"},
  };
  return list;
}

std::string ListResources(const TResourceList& list) {
  std::string out;
  for (const TResourceInfo& r : list) out += Fmt("\r\n  %-20s %-64s %s", r.Name, r.URI, r.ContentType);
  return out;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

int64_t FileModified(const QString& file) {
  const QFileInfo info(file);
  if (!info.exists()) return 0;
  return info.lastModified().toSecsSinceEpoch();
}

std::string JsString(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += char(c);
    } else if (c < 0x20 || c == '<') {
      out += Fmt("\\u%.4x", int(c));
    } else {
      out += char(c);
    }
  }
  return out + "\"";
}

// The stored-resource reader: the program's resource `Name`, modified when
// the program file was.  Each resource is read at its first request and
// kept: it never changes while the program runs.
TResourceReadProc StoredReader(int64_t programModified) {
  struct Kept {
    std::mutex mutex;
    std::map<QString, std::shared_ptr<const std::string>> files;  // null: no such resource
  };
  auto kept = std::make_shared<Kept>();
  return MakeResourceReader([programModified, kept](const TResourceInfo& r, const TResourceCallbackInfo& info) {
    DebugOutputFmt("read static: %s", r.Name);
    info.Rsp.contentType = r.ContentType;
    const QString name = QString::fromStdString(r.Name).toLower();
    std::shared_ptr<const std::string> text;
    {
      std::lock_guard lock(kept->mutex);
      const auto it = kept->files.find(name);
      if (it != kept->files.end()) {
        text = it->second;
      } else {
        QFile f(QString::fromLatin1(kStoredPrefix) + name);
        if (f.open(QIODevice::ReadOnly)) {
          const QByteArray bytes = f.readAll();
          text = std::make_shared<const std::string>(bytes.constData(), size_t(bytes.size()));
        }
        kept->files.emplace(name, text);
      }
    }
    if (!text) {
      info.Rsp.status = 404;
      return true;
    }
    info.Rsp.sharedBody = std::move(text);
    info.Rsp.lastModified = programModified;
    return true;
  });
}

// The debug-mode reader: files of a folder; "*" adds the request path.
TResourceReadProc LocalFileReader(std::string folder) {
  return MakeResourceReader([folder](const TResourceInfo& r, const TResourceCallbackInfo& info) {
    std::string path = r.Name;
    if (r.URI == "*") {
      // Only inside the folder: ".." segments and the like are refused.
      const auto below = PathBelowFolder(r.Name, info.Req.path);
      if (!below) return false;
      path = *below;
    }
    const QFileInfo fi(QString::fromStdString(path));
    const bool exists = fi.isFile();
    DebugOutputFmt("find local: %s %s", path, exists ? "True" : "False");
    if (!exists) return false;
    info.Rsp.contentType = r.ContentType == "detect" ? MediaTypeOfFile(path) : r.ContentType;
    QFile f(fi.filePath());
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    info.Rsp.body.assign(bytes.constData(), size_t(bytes.size()));
    info.Rsp.lastModified = FileModified(fi.filePath());
    return true;
  });
}

// The answer's content from a shared text, `count` bytes from `first`, written
// a piece at a time.  The library compresses no content written so: a part
// stays a part of the document's own bytes, as its Content-Range says.
void SetSharedContent(httplib::Response& res, std::shared_ptr<const std::string> text, size_t first, size_t count,
                      const char* type) {
  if (count == 0) {
    res.set_content(std::string(), type);
    return;
  }
  res.set_content_provider(count, type, [text, first](size_t offset, size_t size, httplib::DataSink& sink) {
    constexpr size_t kPiece = 64 * 1024;
    const size_t at = first + offset;
    if (at >= text->size()) return false;
    return sink.write(text->data() + at, std::min({size, kPiece, text->size() - at}));
  });
}

// A short text of the server's own (a refusal, a missing document), kept
// once made like any document: its compressed forms are made once too.
TWebResponse TextResponse(int status, const char* text) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const std::string>> texts;
  TWebResponse response;
  response.status = status;
  response.contentType = "text/plain";
  std::lock_guard lock(mutex);
  auto& kept = texts[text];
  if (!kept) kept = std::make_shared<const std::string>(text);
  response.sharedBody = kept;
  return response;
}

// The conditions a request sets on the document it asks for.
TPreconditions PreconditionsOf(const httplib::Request& req) {
  const auto field = [&req](const char* name) -> std::optional<std::string_view> {
    const auto it = req.headers.find(name);
    if (it == req.headers.end()) return std::nullopt;
    return std::string_view(it->second);
  };
  return {field("If-Match"), field("If-Unmodified-Since"), field("If-None-Match"), field("If-Modified-Since")};
}

// The library's answer from ours: the document, the part of it a "Range"
// header of a GET asks for (other methods ignore it) while an "If-Range"
// header names this very document, or no content (304).  A whole text goes in
// the coding the request accepts: a document its reader keeps in the bytes
// compressed at its first request in that coding (or, while another request
// is making them, as it is), any other text compressed for this answer.  A
// part stays a part of the document's own bytes, as its Content-Range says.
// The library is given only content to send as it is: it compresses nothing.
void SendResponse(const httplib::Request& req, TWebResponse response, httplib::Response& res,
                  TCodingStore& coding, const void* owner = nullptr) {
  res.status = response.status;
  if (response.lastModified != 0) res.set_header("Last-Modified", HttpDate(response.lastModified));
  const char* type = response.contentType.empty() ? "application/octet-stream" : response.contentType.c_str();
  std::shared_ptr<const std::string> shared = std::move(response.sharedBody);
  const bool kept = shared != nullptr;
  if (!shared) shared = std::make_shared<const std::string>(std::move(response.body));
  const size_t length = shared->size();
  TByteRange range;
  if (res.status == 200 && req.method == "GET" && req.has_header("Range") &&
      (!req.has_header("If-Range") || IfRangeHolds(req.get_header_value("If-Range"), response.lastModified)))
    range = ResolveByteRange(req.get_header_value("Range"), length);
  // A whole text is sent in the coding the request asks for: caches are
  // told that the answer depends on it, and so are they of a part or a 304
  // of it (RFC 9110 sections 15.3.7 and 15.4.5).
  const bool compressible = MediaTypeIsCompressible(type);
  if (compressible && range.kind != TByteRange::kUnsatisfiable) res.set_header("Vary", "Accept-Encoding");
  if (range.kind != TByteRange::kWhole) res.set_header("Content-Range", ContentRangeText(range, length));
  if (range.kind == TByteRange::kUnsatisfiable) {
    res.status = 416;
    SetSharedContent(res, std::make_shared<const std::string>("Range Not Satisfiable"), 0, 21, "text/plain");
  } else if (range.kind == TByteRange::kPart) {
    res.status = 206;
    SetSharedContent(res, shared, range.first, range.count, type);
  } else if (res.status == 304) {
    // No content.
  } else if (length == 0 && res.status != 200) {
    // No content; the library says "Content-Length: 0".
  } else {
    // The one coding the request takes best, or none.
    const TContentCoding wanted = compressible && length > 0
                                      ? ChooseContentCoding(req.get_header_value("Accept-Encoding"))
                                      : TContentCoding::kIdentity;
    std::shared_ptr<const std::string> sent = shared;
    if (wanted != TContentCoding::kIdentity) {
      std::shared_ptr<const std::string> coded;
      try {
        coded = kept ? coding.Coded(shared, wanted, owner)
                     : std::make_shared<const std::string>(coding.CompressOnce(*shared, wanted));
      } catch (const std::exception&) {
        // A coder that fails (out of memory): the document goes as it is.
      }
      if (coded) {
        res.set_header("Content-Encoding", wanted == TContentCoding::kBrotli ? "br" : "gzip");
        sent = std::move(coded);
      }
    }
    SetSharedContent(res, sent, 0, sent->size(), type);
  }
}

}  // namespace

TWebResponse TTRWebServerModule::AnswerRequest(const httplib::Request& req, const void*& owner) const {
  const auto path = DecodeRequestPath(req.target);
  TWebResponse response;
  if (!path) {
    response.status = 400;
    return response;
  }
  try {
    owner = Answer(TWebRequest{*path, req.target}, response);
  } catch (...) {
    return TextResponse(500, "Internal Server Error");
  }
  // The conditions the request sets on the document (RFC 9110 section 13).
  if (response.status == 200) {
    const int verdict = EvaluatePreconditions(PreconditionsOf(req), response.lastModified);
    if (verdict == 412) {
      owner = nullptr;
      return TextResponse(412, "Precondition Failed");
    }
    if (verdict == 304) response.status = 304;
  }
  return response;
}

TTRWebServerModule::TTRWebServerModule(int port, bool debugMode)
    : wantedPort_(port), debugMode_(debugMode), registry_(std::make_shared<const std::vector<TResourceReg>>()) {}

TTRWebServerModule::~TTRWebServerModule() { Stop(); }

std::string TTRWebServerModule::BaseUrl() const { return Fmt("http://127.0.0.1:%d", port_); }

void TTRWebServerModule::SetTileSource(std::string urlTemplate, std::string attribution) {
  tileUrl_ = std::move(urlTemplate);
  tileAttribution_ = std::move(attribution);
  tileSourceSet_ = true;
}

void TTRWebServerModule::RegisterBuiltins() {
  const QString program = QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
  programModified_ = program.isEmpty() ? 0 : FileModified(program);
  RegisterResources(BuiltinResources(), StoredReader(programModified_), kBuiltinPrio);
  // The tile source of the map, as the settings store holds it.
  if (!tileSourceSet_) {
    tileUrl_ = StoredTileUrlTemplate().toStdString();
    tileAttribution_ = StoredTileAttribution().toStdString();
  }
  std::string url = tileUrl_;
  // The page's map library writes ${z} where ours writes {z}.
  for (const char* key : {"{z}", "{x}", "{y}"}) {
    const size_t at = url.find(key);
    if (at != std::string::npos && (at == 0 || url[at - 1] != '$')) url.insert(at, "$");
  }
  const auto tiles = std::make_shared<const std::string>(
      "var tileUrl = " + JsString(url) + ";\r\nvar tileAttribution = " + JsString(tileAttribution_) + ";\r\n");
  RegisterResources({{"tiles", "/tiles.js", "application/javascript"}},
                    MakeResourceReader([tiles](const TResourceInfo& r, const TResourceCallbackInfo& info) {
                      info.Rsp.contentType = r.ContentType;
                      info.Rsp.sharedBody = tiles;
                      return true;
                    }),
                    kBuiltinPrio);
}

bool TTRWebServerModule::Start() {
  if (active_) return true;
  lastError_.clear();
  TConnectionLimits limits;
  limits.requestTimeout = requestTimeout_;
  limits.writeTimeout = writeTimeout_;
  auto server = std::make_unique<TLocalHttpServer>(kServerName, limits);
  // Every answer names the server, once.
  server->set_default_headers({{"Server", kServerName}});
  // The library's default shares the port with every other socket that asks
  // (SO_REUSEPORT): a second program would silently take half the requests.
  // Only a quick restart may reuse the address.
  server->set_socket_options([](int sock) {
    int yes = 1;
    setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
  });
  int port = wantedPort_;
  if (wantedPort_ == 0) {
    port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0) port = -1;
  } else if (!server->bind_to_port("127.0.0.1", wantedPort_)) {
    port = -1;
  }
  if (port < 0) {
    lastError_ = Fmt("The local web server cannot listen on 127.0.0.1:%d.", wantedPort_);
    DebugOutputFmt("Web Server: %s", lastError_);
    return false;
  }
  port_ = port;
  // The compressed forms of the documents are made anew for this run.
  coding_ = std::make_shared<TCodingStore>();
  server->WidenListenQueue();
  server->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Another name for this server (a page of some other site that found the
    // port), as the request spelt it, gets nothing; so does an HTTP/1.0
    // request that names none.
    if (HostIsOurs(req.get_header_value("Host"), port_)) return httplib::Server::HandlerResponse::Unhandled;
    SendResponse(req, TextResponse(403, "Forbidden"), res, *coding_);
    return httplib::Server::HandlerResponse::Handled;
  });
  server->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    const void* owner = nullptr;
    TWebResponse response = AnswerRequest(req, owner);
    SendResponse(req, std::move(response), res, *coding_, owner);
    DebugOutputFmt("HTTP GET %s %d", req.target, res.status);
  });
  RegisterBuiltins();
  DebugOutputFmt("Start web server");
  server_ = std::move(server);
  httplib::Server* s = server_.get();
  listener_ = std::thread([s] { s->listen_after_bind(); });
  // The library's stop() does nothing before its loop runs: wait until it
  // does, so that a Stop right after Start ends the listener.  The loop starts
  // at once; the deadline only guards against a library that never says so.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!s->is_running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  active_ = true;
  if (debugMode_) {
    const TResourceList debug = {{debugFolder_ + "/index.html", "/", "text/html"}, {debugFolder_, "*", "detect"}};
    RegisterResources(debug, LocalFileReader(debugFolder_), kDebugPrio);
  }
  return true;
}

void TTRWebServerModule::Stop() {
  if (!active_) return;
  DebugOutputFmt("Stop web server");
  server_->stop();
  if (listener_.joinable()) listener_.join();
  server_->Shutdown();
  server_.reset();
  active_ = false;
  coding_->Clear();
  std::shared_ptr<const std::vector<TResourceReg>> old;
  {
    std::lock_guard lock(mutex_);
    old = registry_;
    registry_ = std::make_shared<const std::vector<TResourceReg>>();
  }
  if (debugMode_)
    for (const TResourceReg& r : *old)
      DebugOutputFmt("Web Server: unregister %d resources: %s", int(r.Resources.size()), ListResources(r.Resources));
}

TResourceReadProc TTRWebServerModule::RegisterResources(const TResourceList& resources, TResourceReadProc reader,
                                                        int prio) {
  if (debugMode_)
    DebugOutputFmt("Web Server: register %d resources [prio:%d]: %s", int(resources.size()), prio,
                   ListResources(resources));
  std::lock_guard lock(mutex_);
  auto next = std::make_shared<std::vector<TResourceReg>>(*registry_);
  // After every registration of the same or a lower priority.
  const auto at = std::upper_bound(next->begin(), next->end(), prio,
                                   [](int p, const TResourceReg& r) { return p < r.Prio; });
  next->insert(at, TResourceReg{prio, resources, reader});
  registry_ = std::move(next);
  return reader;
}

void TTRWebServerModule::UnregisterResources(const TResourceReadProc& reader) {
  if (!reader) return;
  std::shared_ptr<const std::vector<TResourceReg>> old;
  {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(registry_->begin(), registry_->end(),
                                 [&](const TResourceReg& r) { return r.Reader == reader; });
    if (it == registry_->end()) return;
    if (debugMode_)
      DebugOutputFmt("Web Server: unregister %d resources: %s", int(it->Resources.size()),
                     ListResources(it->Resources));
    auto next = std::make_shared<std::vector<TResourceReg>>(*registry_);
    next->erase(next->begin() + (it - registry_->begin()));
    old = std::exchange(registry_, std::move(next));
  }
  // `old` (and a reader only it still holds) goes outside the lock.  The
  // compressed forms of its documents go now, whoever still holds the reader.
  old.reset();
  if (coding_) coding_->Forget(reader.get());
}

size_t TTRWebServerModule::WaitingConnections() const { return server_ ? server_->WaitingConnections() : 0; }

size_t TTRWebServerModule::StalledAnswers() const { return server_ ? server_->StalledAnswers() : 0; }

uint64_t TTRWebServerModule::Compressions() const { return coding_ ? coding_->Compressions() : 0; }

size_t TTRWebServerModule::KeptCompressedBytes() const { return coding_ ? coding_->KeptBytes() : 0; }

std::shared_ptr<const std::vector<TResourceReg>> TTRWebServerModule::Registry() const {
  std::lock_guard lock(mutex_);
  return registry_;
}

const TResourceReader* TTRWebServerModule::Answer(const TWebRequest& request, TWebResponse& response) const {
  const auto registry = Registry();
  const TResourceCallbackInfo info{request, response};
  for (const TResourceReg& reg : *registry) {
    for (const TResourceInfo& r : reg.Resources) {
      if (r.URI != "*" && !EqualNoCase(r.URI, request.path)) continue;
      if ((*reg.Reader)(r, info)) return reg.Reader.get();
      response = TWebResponse();
    }
  }
  response = TextResponse(404, "Not Found");
  return nullptr;
}

}  // namespace tavrilon
