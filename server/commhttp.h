#pragma once
// The readers of what arrives on a connection, apart from the connection:
// the web-client frame header, the HTTP header block, its lines, chunked
// bodies, the request line and URL decoding. Each works on the bytes as
// they arrived and trusts none of them; a file of its own so that the
// bytes' rules can be tested without sockets.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

// The frame marker at offset 4 and the smallest frame (what has to arrive
// before a frame can be told from HTTP).
inline constexpr char kFrameMarker[] = "ZEMRA_TWEX";
inline constexpr size_t kFrameMarkerLength = 10;
inline constexpr size_t kFrameDecideBytes = 23;
inline constexpr size_t kReplyHeaderBytes = 18;

// Answers of the readers.
inline constexpr int16_t kHttpComplete = 0;
inline constexpr int16_t kHttpMoreData = 112;
inline constexpr int16_t kHttpNoProtocol = 104;   // no blank after the method, or no "HTTP/" after the URI
inline constexpr int16_t kHttpShortProtocol = 105;  // fewer than 6 characters after the last blank
inline constexpr int16_t kHttpMalformed = 400;    // a header line without a colon, a bad length
inline constexpr int16_t kHttpTooLarge = 413;     // past a bound

// The first 23 bytes of a frame, read big-endian.
struct frameheader {
  uint32_t total = 0;
  uint16_t version = 0;
  uint16_t kind = 0;
  uint32_t client = 0;
  uchar byte22 = 0;  // extension length, or the client type of kinds 27 to 31
};
// True when the bytes (at least 23) carry the frame marker; the header
// then read.
bool readFrameHeader(const uchar* bytes, size_t length, frameheader& out);
// Web-service kinds 27 to 31 carry a path after the header.
inline bool isWebServiceKind(int32_t kind) { return kind >= 27 && kind <= 31; }

// The text upper-cased and without blanks at either end equals the
// upper-case name.
bool caseInsMatch(std::string_view text, std::string_view name);
std::string stripLeadAndTrailingSpaces(std::string_view text);

// One line of a header block from pos: the first line is the request line
// (whole, without its line feed); any other is split at its first colon,
// the value keeping its leading blanks and losing trailing CR and LF. A
// line of at most one character ends the headers. Answers kHttpComplete
// with pos past the line, kHttpMoreData when no line feed has arrived, or
// kHttpMalformed for a complete line without a colon.
int16_t nextHttpHeader(const uchar* bytes, size_t length, size_t& pos, bool first, std::string& name,
                       std::string& value, bool& endOfHeaders);

// What the header block of a request says.
struct httphead {
  std::string requestline;
  std::string contenttype, soapaction;
  bool hascontenttype = false, hassoapaction = false;
  int64_t contentlength = -1;  // -1: no Content-Length
  bool chunked = false;
  size_t headerlength = 0;     // the offset of the body
};
// Reads the header block at the start of bytes: kHttpComplete with the
// header, kHttpMoreData, kHttpMalformed (a line without a colon, a
// Content-Length that is no number or two that differ), or kHttpTooLarge
// when no header block ends within headerLimit bytes.
int16_t readHttpHead(const uchar* bytes, size_t length, size_t headerLimit, httphead& out);

// Decodes the chunked body in place from decodedEnd (the end of what is
// decoded; at first the header length), keeping what is decoded and the
// bytes not yet decoded behind it. kHttpComplete once the last chunk has
// been decoded (the buffer then ends at the body's end, the trailer
// dropped); kHttpMoreData; kHttpMalformed for a size line that is no hex
// number; kHttpTooLarge when the body would pass bodyLimit.
int16_t httpProcessChunks(std::vector<uchar>& buffer, size_t& decodedEnd, size_t headerLength, size_t bodyLimit);

// Splits a request line: the method before the first blank; the protocol
// at the first later blank followed by "HTTP/" (any case) and at least six
// characters; the URI between them, cut at its first "?": the part before
// URL-decoded into the path, the part after kept as it came. 0, 104 or 105.
int16_t splitHttpRequest(std::string_view line, std::string& method, std::string& version, std::string& path,
                         std::vector<uchar>& query, bool& hasQuery);

// URL decoding in place: "+" a blank, "%" and two hexadecimal digits their
// byte (only when two characters follow); everything else stays.
void cgiDecodeBuf(std::string& text);
