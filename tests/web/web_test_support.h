// Fetching from the local web server in tests: one GET with chosen headers,
// through a plain HTTP client on the loopback address.
#pragma once

#include <httplib.h>

#include <string>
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

// A reader that answers every resource with a fixed text.
inline TResourceReadProc TextReader(std::string text, std::string type = "text/plain") {
  return MakeResourceReader([text, type](const TResourceInfo&, const TResourceCallbackInfo& info) {
    info.Rsp.contentType = type;
    info.Rsp.body = text;
    return true;
  });
}

}  // namespace tavrilon::test
