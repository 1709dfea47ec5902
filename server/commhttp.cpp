// Reading frame headers, HTTP header blocks, chunked bodies, request lines
// and URL-encoded text.

#include "server/commhttp.h"

#include <cstring>

namespace {

// Longest request path kept, counted in bytes after URL decoding; splitHttpRequest cuts off the
// rest.
constexpr size_t kMaxPath = 255;
constexpr size_t kMinProtocol = 6;  // "HTTP/" and at least one character

// Each byte is widened before its shift: a first byte of 128 or more, shifted by 24 as an int,
// would reach the sign bit.
uint32_t be32(const uchar* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | p[3];
}
uint16_t be16(const uchar* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }

bool isblank(char c) { return c == ' ' || c == '\t'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Takes an int so that raw bytes and chars can both be passed; a negative char fits no range and
// gives -1.
int hexdigit(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A Content-Length value: decimal digits only, at most 18 of them.
bool readlength(std::string_view text, int64_t& out) {
  const std::string s = stripLeadAndTrailingSpaces(text);
  // Eighteen digits stay below the int64_t limit of about 9.2e18, so the sum below cannot
  // overflow.
  if (s.empty() || s.size() > 18) return false;
  int64_t v = 0;
  for (char c : s) {
    // A sign is refused here too, so -1 stays free to mean that no length was given.
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  out = v;
  return true;
}

}  // namespace

bool readFrameHeader(const uchar* bytes, size_t length, frameheader& out) {
  // The length is tested first because the reads below go up to offset 22, the last of the 23
  // bytes. On false, out keeps its old content.
  if (length < kFrameDecideBytes || std::memcmp(bytes + 4, kFrameMarker, kFrameMarkerLength) != 0) return false;
  out.total = be32(bytes);
  out.version = be16(bytes + 14);
  out.kind = be16(bytes + 16);
  out.client = be32(bytes + 18);
  out.byte22 = bytes[22];
  return true;
}

std::string stripLeadAndTrailingSpaces(std::string_view text) {
  size_t a = 0, b = text.size();
  while (a < b && isblank(text[a])) ++a;
  while (b > a && isblank(text[b - 1])) --b;
  return std::string(text.substr(a, b - a));
}

bool caseInsMatch(std::string_view text, std::string_view name) {
  const std::string s = stripLeadAndTrailingSpaces(text);
  if (s.size() != name.size()) return false;
  for (size_t i = 0; i < s.size(); ++i)
    if (upper(s[i]) != upper(name[i])) return false;
  return true;
}

int16_t nextHttpHeader(const uchar* bytes, size_t length, size_t& pos, bool first, std::string& name,
                       std::string& value, bool& endOfHeaders) {
  endOfHeaders = false;
  name.clear();
  value.clear();
  if (pos >= length) return kHttpMoreData;
  const void* lf = std::memchr(bytes + pos, '\n', length - pos);
  if (lf == nullptr) return kHttpMoreData;
  const size_t end = static_cast<size_t>(static_cast<const uchar*>(lf) - bytes);
  const std::string_view line(reinterpret_cast<const char*>(bytes + pos), end - pos);
  // The line feed is not part of line, so both "\r" and an empty line end the block. An empty
  // request line does not: it comes back as an empty name.
  if (line.size() <= 1 && !first) {
    endOfHeaders = true;
    pos = end + 1;
    return kHttpComplete;
  }
  if (first) {
    std::string_view l = line;
    while (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    name.assign(l);
    pos = end + 1;
    return kHttpComplete;
  }
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return kHttpMalformed;
  name.assign(line.substr(0, colon));
  std::string_view v = line.substr(colon + 1);
  while (!v.empty() && (v.back() == '\r' || v.back() == '\n')) v.remove_suffix(1);
  value.assign(v);
  pos = end + 1;
  return kHttpComplete;
}

// Nothing is kept between calls: the block is read again from its first byte, so after
// kHttpMoreData the caller passes the same bytes with more behind them.
int16_t readHttpHead(const uchar* bytes, size_t length, size_t headerLimit, httphead& out) {
  out = httphead();
  size_t pos = 0;
  bool first = true;
  std::string name, value;
  for (;;) {
    bool end = false;
    const int16_t r = nextHttpHeader(bytes, length, pos, first, name, value, end);
    // With a limit of 100, 100 bytes without the end of the block still wait for more; 101 are too
    // many.
    if (r == kHttpMoreData) return length > headerLimit ? kHttpTooLarge : kHttpMoreData;
    if (r != kHttpComplete) return r;
    if (pos > headerLimit) return kHttpTooLarge;
    if (end) break;
    if (first) {
      out.requestline = name;
      first = false;
      continue;
    }
    if (caseInsMatch(name, "CONTENT-LENGTH")) {
      int64_t n = 0;
      // A repeated Content-Length is accepted only when it gives the same number.
      if (!readlength(value, n) || (out.contentlength >= 0 && out.contentlength != n)) return kHttpMalformed;
      out.contentlength = n;
    } else if (caseInsMatch(name, "TRANSFER-ENCODING")) {
      out.chunked = caseInsMatch(value, "CHUNKED");
    } else if (caseInsMatch(name, "CONTENT-TYPE")) {
      out.contenttype = value;
      out.hascontenttype = true;
    } else if (caseInsMatch(name, "SOAPACTION")) {
      out.soapaction = value;
      out.hassoapaction = true;
    }
  }
  out.headerlength = pos;
  return kHttpComplete;
}

// The buffer holds the header, the decoded body up to decodedEnd, then raw bytes. With
// headerLength 50 and "5\r\nhello\r\n0\r\n\r\n" behind it, the first round finds the data at 53,
// erases 50 to 52 and sets decodedEnd to 55; the next skips the line end at 55, reads size 0 and
// cuts the buffer to 55 bytes.
int16_t httpProcessChunks(std::vector<uchar>& buffer, size_t& decodedEnd, size_t headerLength, size_t bodyLimit) {
  for (;;) {
    size_t at = decodedEnd;
    // The line end after the previous chunk's data.
    if (decodedEnd > headerLength && buffer.size() - at >= 2 && buffer[at] == '\r' && buffer[at + 1] == '\n') at += 2;
    if (buffer.size() - at <= 2) return kHttpMoreData;
    const void* lf = std::memchr(buffer.data() + at, '\n', buffer.size() - at);
    if (lf == nullptr) {
      // A size line longer than any honest one.
      return buffer.size() - at > 1024 ? kHttpMalformed : kHttpMoreData;
    }
    const size_t lineEnd = static_cast<size_t>(static_cast<const uchar*>(lf) - buffer.data());
    size_t p = at;
    while (p < lineEnd && isblank(static_cast<char>(buffer[p]))) ++p;
    uint64_t size = 0;
    size_t digits = 0;
    for (; p < lineEnd; ++p, ++digits) {
      const int d = hexdigit(buffer[p]);
      if (d < 0) break;
      // Fifteen hex digits are 60 bits, so size cannot overflow. Leading zeros count as digits.
      if (digits >= 15) return kHttpTooLarge;
      size = size * 16 + static_cast<uint64_t>(d);
    }
    if (digits == 0) return kHttpMalformed;
    // What follows the digits on the size line (extensions) is passed over.
    const size_t body = decodedEnd - headerLength;
    if (size > bodyLimit || body + size > bodyLimit) return kHttpTooLarge;
    if (size == 0) {
      buffer.resize(decodedEnd);
      return kHttpComplete;
    }
    const size_t dataAt = lineEnd + 1;
    // Nothing has been moved yet, so the next call reads this size line again once the whole chunk
    // and its line end are here.
    if (buffer.size() < dataAt + size + 2) return kHttpMoreData;
    if (buffer[dataAt + size] != '\r' || buffer[dataAt + size + 1] != '\n') return kHttpMalformed;
    // The line end and the size line go; the data joins the decoded body.
    buffer.erase(buffer.begin() + static_cast<std::ptrdiff_t>(decodedEnd),
                 buffer.begin() + static_cast<std::ptrdiff_t>(dataAt));
    decodedEnd += size;
  }
}

// "GET /a%20b?x=1 HTTP/1.1" gives the method GET, the path "/a b", the query "x=1" and the version
// "1.1".
int16_t splitHttpRequest(std::string_view line, std::string& method, std::string& version, std::string& path,
                         std::vector<uchar>& query, bool& hasQuery) {
  method.clear();
  version.clear();
  path.clear();
  query.clear();
  hasQuery = false;
  const size_t blank = line.find(' ');
  if (blank == std::string_view::npos) return kHttpNoProtocol;
  method.assign(line.substr(0, blank));
  size_t proto = std::string_view::npos;
  bool shortone = false;
  // A blank inside the URI does not end it; the search goes on to the first blank that "HTTP/"
  // follows.
  for (size_t at = line.find(' ', blank + 1); at != std::string_view::npos; at = line.find(' ', at + 1)) {
    const std::string_view rest = line.substr(at + 1);
    if (rest.size() < kMinProtocol) {
      shortone = true;
      continue;
    }
    if (caseInsMatch(rest.substr(0, 5), "HTTP/")) {
      proto = at;
      break;
    }
  }
  if (proto == std::string_view::npos) return shortone ? kHttpShortProtocol : kHttpNoProtocol;
  version.assign(line.substr(proto + 6));
  const std::string_view uri = line.substr(blank + 1, proto - blank - 1);
  const size_t q = uri.find('?');
  // The URI is cut at "?" before decoding, so an encoded "%3F" stays in the path and starts no
  // query.
  std::string p(uri.substr(0, q));
  cgiDecodeBuf(p);
  if (p.size() > kMaxPath) p.resize(kMaxPath);
  path = p;
  if (q != std::string_view::npos) {
    hasQuery = true;
    const std::string_view rest = uri.substr(q + 1);
    query.assign(rest.begin(), rest.end());
  }
  return 0;
}

void cgiDecodeBuf(std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%' && i + 2 < text.size() && hexdigit(text[i + 1]) >= 0 && hexdigit(text[i + 2]) >= 0) {
      // Decoded bytes go to a separate text and are not looked at again: "%2541" becomes "%41",
      // not "A".
      out.push_back(static_cast<char>(hexdigit(text[i + 1]) * 16 + hexdigit(text[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  text.swap(out);
}
