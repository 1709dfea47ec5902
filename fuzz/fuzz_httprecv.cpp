// Fuzz target: what arrives on a web server connection, in the pieces it
// arrives in: the web-client frame header, the HTTP header block, a chunked
// body decoded as its chunks come in, the request line and its query. The
// first byte gives the size of every piece after the first (the header
// block's first line arrives alone). Nothing may read past the bytes, and
// what the readers answer must agree with the bytes they were given.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "server/commhttp.h"

namespace fuzzhttprecv {

// Bounds as small as a server may be set to, so that the limits are met.
constexpr size_t kHeaderLimit = 2048;
constexpr size_t kBodyLimit = 4096;

void check(bool ok) {
  if (!ok) __builtin_trap();
}

// Reads a request as the connection does: the header block once enough
// has arrived, then the body.
void request(const uint8_t* data, size_t size, size_t piece) {
  std::vector<uchar> buffer;
  httphead head;
  bool headers = false;
  size_t decoded = 0;
  size_t at = 0;
  while (at < size) {
    const size_t n = std::min(piece, size - at);
    buffer.insert(buffer.end(), data + at, data + at + n);
    at += n;
    if (!headers) {
      const int16_t r = readHttpHead(buffer.data(), buffer.size(), kHeaderLimit, head);
      if (r == kHttpMoreData) continue;
      if (r != kHttpComplete) return;
      check(head.headerlength <= buffer.size());
      headers = true;
      decoded = head.headerlength;
      if (!head.chunked) break;
    }
    const int16_t r = httpProcessChunks(buffer, decoded, head.headerlength, kBodyLimit);
    check(decoded >= head.headerlength && decoded <= buffer.size());
    if (r == kHttpComplete) {
      check(decoded - head.headerlength <= kBodyLimit);
      break;
    }
    if (r != kHttpMoreData) return;
  }
  if (!headers) return;
  std::string method, version, path;
  std::vector<uchar> query;
  bool hasQuery = false;
  if (splitHttpRequest(head.requestline, method, version, path, query, hasQuery) != 0) return;
  check(!method.empty() || head.requestline.empty() || head.requestline[0] == ' ');
  std::string q(query.begin(), query.end());
  cgiDecodeBuf(q);
  check(q.size() <= query.size());
  (void)caseInsMatch(method, "POST");
  (void)stripLeadAndTrailingSpaces(head.soapaction);
}

}  // namespace fuzzhttprecv

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace fuzzhttprecv;
  if (size == 0) return 0;
  const size_t piece = static_cast<size_t>(data[0] % 64) + 1;
  ++data;
  --size;
  frameheader frame;
  if (readFrameHeader(data, size, frame)) {
    check(size >= kFrameDecideBytes);
    (void)isWebServiceKind(frame.kind);
  }
  request(data, size, piece);
  return 0;
}
