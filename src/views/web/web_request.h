// Pure helpers of the local web server: request paths, HTTP dates, the Host
// check, request heads, ranges, conditions and content codings, and the
// mapping of a request path into a local folder.  No sockets,
// no Qt: they take bytes and give bytes, so that they can be fuzzed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
// Seconds since 1970 (UTC) now.
int64_t UnixSecondsNow();
// The seconds of an HTTP date (RFC 1123, RFC 850 and asctime forms, always
// GMT); nullopt when it does not read or names no day of the calendar (30
// February).  The two-digit year of the RFC 850 form is the year with those
// digits that lies at most 50 years after `now` (RFC 9110 section 5.6.7): at
// the end of 2026, "70" is 2070 and "77" is 1977.
std::optional<int64_t> ParseHttpDate(std::string_view text, int64_t now = UnixSecondsNow());

// The Host header names this server: "127.0.0.1:<port>" or
// "localhost:<port>" (any case), the port exactly ours.
bool HostIsOurs(std::string_view host, int port);

// `requestPath` (decoded, starting with "/") below `folder`: the joined path,
// or nullopt when a segment is "..", holds a backslash or a NUL, or the path
// is empty.
std::optional<std::string> PathBelowFolder(const std::string& folder, std::string_view requestPath);

// The part of a document of `length` bytes that a request's "Range" header
// asks for (RFC 9110 section 14): ranges of bytes, "first-last", "first-" or
// "-suffix", in a list whose empty elements count for nothing.  A range that
// reaches past the end is cut to the document; one that starts at or past the
// end, or an empty suffix, cannot be given.  One range: that part, or 416.
// Several: the whole document (no multipart answers), or 416 when none of
// them can be given.  A header that is not a valid list of byte ranges asks
// for the whole.
struct TByteRange {
  enum Kind { kWhole, kPart, kUnsatisfiable } kind = kWhole;
  size_t first = 0;  // kPart: the first byte and how many
  size_t count = 0;
};
TByteRange ResolveByteRange(std::string_view rangeHeader, size_t length);
// Whether an "If-Range" header lets a range be given (RFC 9110 section
// 13.1.5): only an HTTP date equal to the document's modification time
// (seconds since 1970, 0: unknown) does; the server sends no entity tags.
bool IfRangeHolds(std::string_view ifRange, int64_t lastModified);
// The "Content-Range" of an answer: "bytes 0-99/643598" for a part,
// "bytes */643598" for a range that cannot be given.
std::string ContentRangeText(const TByteRange& range, size_t length);

// Where a request head ends in what a connection has sent so far, or why it
// never will, as the server reads it before its HTTP library does.  One
// empty line (CR LF) before the request line is passed over (RFC 9112
// section 2.2): the head begins after it.  The library reads lines ended by
// CR LF and a head ended by a blank one; it passes over a line ended by a
// bare LF and reads on, so a head also ends after its first bare LF
// (ReadRequestHead refuses such a head).  A line longer than the library
// takes (8192 bytes with its CR LF), or a head longer than `maxHeadBytes`,
// is refused as soon as the bytes show it (414 while it is the request line,
// else 431): no head found here holds such a line.  Each verdict rests on
// the first bytes alone: the same bytes get the same verdict however they
// are split into reads.
struct THeadEnd {
  size_t end = std::string_view::npos;  // where the head ends; npos: not yet
  int refusal = 0;                      // the status of the refusal; 0: none
  size_t begin = 0;                     // where the head begins
};
THeadEnd FindRequestHead(std::string_view received, size_t maxHeadBytes);

// Whether a request (its head, from the request line on) asks for HEAD: its
// answer, a refusal too, carries no content.
bool IsHeadRequest(std::string_view head);

// A request head (up to and with its blank line, as FindRequestHead found
// it) as the local server reads it before its HTTP library does: what it
// refuses at once, and the head the library is given.  Refused, so that the
// library never reads a head otherwise: a line ended by a bare LF, a CR or
// NUL inside a line, a request line that is not "METHOD target HTTP/d.d", a
// target with a fragment ("#"), a header line without a name and colon, with a blank before the colon or
// continuing the one before; and a request that names no valid host: an
// HTTP/1.1 request without Host, more than one Host, a Host value that is no
// host (RFC 9112 sections 3.2 and 5): 400.  An HTTP version of another major
// number is refused (505); a later HTTP/1 minor one is read as HTTP/1.1
// (RFC 9110 section 2.5).  The target of a GET or HEAD is a path ("/...") or
// an absolute address (RFC 9112 section 3.2.2): one of "http" names the
// host the request is for instead of the Host field, and the library is
// given its path; an absolute address of another scheme names no host of
// ours; one of "http" or "https" without a valid host (empty, or only a
// port) and any other target are refused (400).  Refused before anything more is
// read: a body (a length above 0 or not readable, or a transfer coding: 413)
// and a method other than GET and HEAD (405: the library would read a body
// of unknown length till the connection ends).  "Range" and "If-Range" are
// taken out of the library's head: the server answers ranges itself.  The
// library would hand on header values percent-decoded: `fields` holds every
// header field as it came (its value without the blanks around it), for the
// request handlers.
struct TRequestHead {
  int refusal = 0;  // the status of the refusal; 0: none
  std::string forLibrary;
  std::vector<std::pair<std::string, std::string>> fields;  // name and value, in the order sent
  // The host (and port) the request is for: the authority of an absolute
  // "http" target, else the Host field's value; empty when it names none.
  std::string host;
  // The connection ends after the answer: "close" is among the connection
  // options (RFC 9110 section 7.6.1: a list of tokens of any case), or the
  // client speaks HTTP/1.0.
  bool close = false;

  // A head refused with `status`: nothing else of it is read.
  static TRequestHead Refused(int status) {
    TRequestHead head;
    head.refusal = status;
    return head;
  }
};
TRequestHead ReadRequestHead(std::string_view head);

// The conditions a GET or HEAD of a document sets on it (RFC 9110 section
// 13), each field's value when the request has it.
struct TPreconditions {
  std::optional<std::string_view> ifMatch, ifUnmodifiedSince, ifNoneMatch, ifModifiedSince;
};
// What the conditions make of the answer to a GET or HEAD of a document
// modified at `lastModified` (seconds since 1970; 0: unknown), evaluated in
// the order of RFC 9110 section 13.2.2; the server sends no entity tags, so
// only "*" matches one.  412: If-Match without "*", or (without If-Match)
// a modification after If-Unmodified-Since.  304: If-None-Match with "*",
// or (without If-None-Match) no modification after If-Modified-Since, to
// the second.  0: none of them holds the document back.  A date that does
// not read, or a document of unknown time, leaves its condition out.
int EvaluatePreconditions(const TPreconditions& conditions, int64_t lastModified);

// The content coding of an answer to a request with this "Accept-Encoding"
// value (RFC 9110 section 12.5.3): the acceptable coding of the highest
// q-value, Brotli before gzip; a coding named with q=0, or not named and not
// matched by "*", is not acceptable.  No coding ("identity") when none is
// acceptable, or when identity is named with a higher q-value.
enum class TContentCoding { kIdentity, kGzip, kBrotli };
TContentCoding ChooseContentCoding(std::string_view acceptEncoding);

// The media type of a file name by its extension (case-blind);
// "application/octet-stream" when unknown.
std::string MediaTypeOfFile(std::string_view fileName);

// Whether the server sends a content of this media type in the coding the
// request accepts: texts, scripts and markup, no pictures or other binary
// data.
bool MediaTypeIsCompressible(std::string_view mediaType);

}  // namespace tavrilon
