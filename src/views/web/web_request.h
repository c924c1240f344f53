// Pure helpers of the local web server: request paths, HTTP dates, the Host
// check and the mapping of a request path into a local folder.  No sockets,
// no Qt: they take bytes and give bytes, so that they can be fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

namespace tavrilon {

// The path of a request target: the query ("?...") and fragment dropped,
// "%XY" escapes decoded (a "%" without two hex digits stays as it is; "+"
// stays "+").  A decoded NUL byte makes the path unusable: nullopt.
std::optional<std::string> DecodeRequestPath(std::string_view target);

// Percent-encodes a file name for a path segment of an address: everything
// outside the unreserved characters, "/" included.
std::string EncodePathSegment(std::string_view text);

// "Sun, 06 Nov 1994 08:49:37 GMT" of seconds since 1970 (UTC).
std::string HttpDate(int64_t unixSeconds);
// The seconds of an HTTP date (RFC 1123, RFC 850 and asctime forms, always
// GMT); nullopt when it does not read.
std::optional<int64_t> ParseHttpDate(std::string_view text);

// The Host header names this server: "127.0.0.1:<port>" or
// "localhost:<port>" (any case), the port exactly ours.
bool HostIsOurs(std::string_view host, int port);

// `requestPath` (decoded, starting with "/") below `folder`: the joined path,
// or nullopt when a segment is "..", holds a backslash or a NUL, or the path
// is empty.
std::optional<std::string> PathBelowFolder(const std::string& folder, std::string_view requestPath);

// The part of a document of `length` bytes that a request's "Range" header
// asks for: one range of bytes, "first-last", "first-" or "-suffix"
// (RFC 9110 section 14).  A range that reaches past the end is cut to the
// document; one that starts at or past the end, or an empty suffix, cannot be
// given (416).  A header that is no range of bytes asks for the whole.
struct TByteRange {
  enum Kind { kWhole, kPart, kUnsatisfiable } kind = kWhole;
  size_t first = 0;  // kPart: the first byte and how many
  size_t count = 0;
};
TByteRange ResolveByteRange(std::string_view rangeHeader, size_t length);
// The "Content-Range" of an answer: "bytes 0-99/643598" for a part,
// "bytes */643598" for a range that cannot be given.
std::string ContentRangeText(const TByteRange& range, size_t length);

// The media type of a file name by its extension (case-blind);
// "application/octet-stream" when unknown.
std::string MediaTypeOfFile(std::string_view fileName);

}  // namespace tavrilon
