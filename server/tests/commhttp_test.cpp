// The readers of what arrives on a connection, without sockets: frame
// headers, HTTP header blocks, chunked bodies split across arrivals,
// request lines and URL decoding; and the reply forms written for the
// peer: frames and SOAP faults with their texts escaped.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/comm.h"
#include "server/commhttp.h"
#include "server/webtext.h"

namespace {

// Literal wire text is turned into bytes, passed to one reader or builder at a time, and checked
// by return code and by the values handed back. Tables of rows cover the edge cases, and outputs
// are compared only where the reader reports success. Chunk decoding is the one reader with state
// between calls: the buffer is rewritten in place and an offset marks how far it has been decoded,
// so both must be passed on unchanged to the next call.
std::vector<uchar> bytes(const std::string& s) { return std::vector<uchar>(s.begin(), s.end()); }

TEST(CommHttp, TheHeaderBlockIsReadWhenItEndsAndNotBefore) {
  struct row {
    const char* text;
    int16_t result;
    // -1 means that the block gave no Content-Length, which keeps it distinct from a length of 0.
    int64_t length;
    bool chunked;
  };
  // Repeated lengths are accepted only when they agree: 3 and 3 give 3, while 3 and 4 are
  // malformed. The twenty-digit length does not fit int64_t and must be refused, not wrapped.
  const row rows[] = {
      {"GET / HTTP/1.0\r\n\r\n", kHttpComplete, -1, false},
      {"GET / HTTP/1.0\n\n", kHttpComplete, -1, false},  // line feeds alone
      {"POST / HTTP/1.1\r\ncontent-length:  12 \r\n\r\n", kHttpComplete, 12, false},
      {"POST / HTTP/1.1\r\nTransfer-Encoding: Chunked\r\n\r\n", kHttpComplete, -1, true},
      {"GET / HTTP/1.0\r\nHost: x\r\n", kHttpMoreData, -1, false},  // no blank line yet
      {"GET / HTTP/1.0\r\nHost: x", kHttpMoreData, -1, false},      // a line without its line feed
      {"GET / HTTP/1.0\r\nno colon here\r\n\r\n", kHttpMalformed, -1, false},
      {"POST / HTTP/1.1\r\nContent-Length: -5\r\n\r\n", kHttpMalformed, -1, false},
      {"POST / HTTP/1.1\r\nContent-Length: 12x\r\n\r\n", kHttpMalformed, -1, false},
      {"POST / HTTP/1.1\r\nContent-Length: 99999999999999999999\r\n\r\n", kHttpMalformed, -1, false},
      {"POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n", kHttpMalformed, -1, false},
      {"POST / HTTP/1.1\r\nContent-Length: 3\r\nContent-Length: 3\r\n\r\n", kHttpComplete, 3, false},
  };
  for (const row& r : rows) {
    const std::vector<uchar> b = bytes(r.text);
    httphead h;
    EXPECT_EQ(readHttpHead(b.data(), b.size(), 16384, h), r.result) << r.text;
    if (r.result == kHttpComplete) {
      EXPECT_EQ(h.contentlength, r.length) << r.text;
      EXPECT_EQ(h.chunked, r.chunked) << r.text;
      // The header length counts the blank line too, so it is the offset at which a body would
      // start; these rows end there, hence the whole size.
      EXPECT_EQ(h.headerlength, b.size()) << r.text;
    }
  }
}

TEST(CommHttp, AHeaderBlockPastItsBoundIsTooLarge) {
  std::string big = "GET / HTTP/1.0\r\n";
  while (big.size() < 2000) big += "X-Filler: " + std::string(50, 'a') + "\r\n";
  std::vector<uchar> b = bytes(big);
  httphead h;
  // Not ended, and already past the bound: no point waiting for the rest.
  EXPECT_EQ(readHttpHead(b.data(), b.size(), 1024, h), kHttpTooLarge);
  EXPECT_EQ(readHttpHead(b.data(), b.size(), 4096, h), kHttpMoreData);
  b = bytes(big + "\r\n");
  // A block that has ended is still refused when it is longer than the bound; completeness does
  // not override the limit.
  EXPECT_EQ(readHttpHead(b.data(), b.size(), 1024, h), kHttpTooLarge);
  EXPECT_EQ(readHttpHead(b.data(), b.size(), 4096, h), kHttpComplete);
  EXPECT_EQ(h.requestline, "GET / HTTP/1.0");
}

TEST(CommHttp, TheHeaderValuesKeepTheirTextAndTheirNamesMatchInAnyCase) {
  const std::vector<uchar> b =
      bytes("POST /a HTTP/1.1\r\nsoapaction:  \"urn:x#ZEMRA=S\"\r\nCONTENT-type: text/xml; charset=utf-8\r\n\r\n");
  httphead h;
  ASSERT_EQ(readHttpHead(b.data(), b.size(), 16384, h), kHttpComplete);
  EXPECT_TRUE(h.hassoapaction);
  EXPECT_EQ(h.soapaction, "  \"urn:x#ZEMRA=S\"");  // leading blanks stay, users strip them
  EXPECT_EQ(h.contenttype, " text/xml; charset=utf-8");
  // Surrounding blanks and case are ignored, but the whole word must match: a longer word that
  // merely starts with it does not.
  EXPECT_TRUE(caseInsMatch("  chunked ", "CHUNKED"));
  EXPECT_FALSE(caseInsMatch("chunked2", "CHUNKED"));
}

// A chunked body decodes the same however its bytes are split between
// arrivals: each prefix is decoded as far as it goes, then more arrives.
TEST(CommHttp, AChunkedBodyDecodesTheSameWhereverItsArrivalsSplit) {
  const std::string head = "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n";
  // Sizes are hexadecimal, so "10" announces 16 bytes. The second chunk carries an extension and a
  // single blank as its data, and a trailer line follows the last chunk. The decoded body is 5 + 1
  // + 16 = 22 bytes.
  const std::string body = "5\r\nhello\r\n1; ext=1\r\n \r\n10\r\n0123456789abcdef\r\n0\r\nTrailer: x\r\n\r\n";
  // Both ends are included: cut 0 starts with no body at all, and the last cut delivers everything
  // in the first call.
  for (size_t cut = 0; cut <= body.size(); ++cut) {
    std::vector<uchar> buf = bytes(head + body.substr(0, cut));
    size_t decoded = head.size();
    int16_t r = httpProcessChunks(buf, decoded, head.size(), 1 << 20);
    // A prefix may stop inside a size, a line end or the data; that is only incomplete and must
    // not be taken for malformed.
    ASSERT_NE(r, kHttpMalformed) << cut;
    if (r != kHttpComplete) {
      const std::string rest = body.substr(cut);
      // The rest goes behind what the first call left in the buffer, and decoding resumes from the
      // same offset.
      buf.insert(buf.end(), rest.begin(), rest.end());
      r = httpProcessChunks(buf, decoded, head.size(), 1 << 20);
    }
    ASSERT_EQ(r, kHttpComplete) << cut;
    EXPECT_EQ(std::string(buf.begin() + static_cast<long>(head.size()), buf.end()), "hello 0123456789abcdef") << cut;
    // At completion the sizes, line ends and trailer are gone from the buffer, so nothing remains
    // behind the decoded bytes.
    EXPECT_EQ(decoded, buf.size());
  }
}

TEST(CommHttp, ChunkSizesAreCheckedAgainstTheBoundAndTheBytes) {
  const std::string head = "H\r\n\r\n";
  struct row {
    const char* body;
    int16_t result;
  };
  // The bound of 1024 is hexadecimal 400: 401 is refused from its size line alone, before any data
  // arrives, and 3ff (1023) is still allowed.
  const row rows[] = {
      {"zz\r\nab\r\n0\r\n\r\n", kHttpMalformed},            // no hex digits
      {"ffffffffffffffffff\r\n", kHttpTooLarge},             // beyond any bound
      {"401\r\n", kHttpTooLarge},                            // one chunk past the bound of 1024
      {"3ff\r\n", kHttpMoreData},                            // within it: waits for the bytes
      {"3\r\nabcXY", kHttpMalformed},                        // the chunk's data does not end its line
  };
  for (const row& r : rows) {
    std::vector<uchar> buf = bytes(head + r.body);
    size_t decoded = head.size();
    EXPECT_EQ(httpProcessChunks(buf, decoded, head.size(), 1024), r.result) << r.body;
  }
  // Chunks that each fit but together pass the bound.
  std::vector<uchar> buf = bytes(head + "200\r\n" + std::string(512, 'a') + "\r\n200\r\n" + std::string(512, 'b') +
                                 "\r\n1\r\nc\r\n");
  // Hexadecimal 200 is 512, so two chunks reach exactly 1024 and the third, of one byte, makes
  // 1025.
  size_t decoded = head.size();
  EXPECT_EQ(httpProcessChunks(buf, decoded, head.size(), 1024), kHttpTooLarge);
}

TEST(CommHttp, TheRequestLineSplitsIntoMethodPathAndQuery) {
  struct row {
    const char* line;
    int16_t result;
    const char* method;
    const char* path;
    const char* query;
  };
  // The path comes back decoded (%20 becomes a blank), but the query keeps its escapes (%41
  // stays), so that an escaped separator can still be told from a real one. In "/a b HTTP/1.0" the
  // protocol is what follows the last blank.
  const row rows[] = {
      {"GET /ultra?a=1&b=%41 HTTP/1.1", 0, "GET", "/ultra", "a=1&b=%41"},
      {"POST /My%20Lib/svc HTTP/1.0", 0, "POST", "/My Lib/svc", ""},
      {"GET /a b HTTP/1.0", 0, "GET", "/a b", ""},  // the URI may hold blanks
      {"GET", kHttpNoProtocol, "", "", ""},
      {"GET /x", kHttpNoProtocol, "", "", ""},
      {"GET /x FTP/1.0", kHttpNoProtocol, "", "", ""},
      {"GET /x HTTP", kHttpShortProtocol, "", "", ""},
  };
  for (const row& r : rows) {
    std::string method, version, path;
    std::vector<uchar> query;
    bool has = false;
    EXPECT_EQ(splitHttpRequest(r.line, method, version, path, query, has), r.result) << r.line;
    if (r.result != 0) continue;
    EXPECT_EQ(method, r.method);
    EXPECT_EQ(path, r.path);
    EXPECT_EQ(std::string(query.begin(), query.end()), r.query);
  }
}

TEST(CommHttp, UrlDecodingTakesOnlyWholeEscapes) {
  // An escape needs two hex digits, in either case; otherwise its percent sign stays as text. In
  // "%%41" the first percent sign is followed by "%4", so it is kept and the next three characters
  // become "A".
  const struct {
    const char* in;
    const char* out;
  } rows[] = {{"a+b", "a b"}, {"%41%6a", "Aj"}, {"%6A", "j"}, {"50%", "50%"}, {"%4", "%4"}, {"%4g", "%4g"},
              {"%%41", "%A"}};
  for (const auto& r : rows) {
    std::string s = r.in;
    cgiDecodeBuf(s);
    EXPECT_EQ(s, r.out) << r.in;
  }
}

TEST(CommHttp, AFrameIsToldByItsMarkerAndReadBigEndian) {
  std::vector<uchar> f = COMMbuildFrame(6, reinterpret_cast<const uchar*>(std::string(100, 'x').data()), 100);
  // The header of a built frame is 18 bytes: 4 of length, 10 of marker and two numbers of 2 bytes.
  // The length counts the header as well, so 100 bytes of content give 118.
  ASSERT_EQ(f.size(), 118u);
  EXPECT_EQ((f[0] << 24 | f[1] << 16 | f[2] << 8 | f[3]), 118);
  EXPECT_EQ(std::string(f.begin() + 4, f.begin() + 14), "ZEMRA_TWEX");
  EXPECT_EQ(f[15], 1);
  EXPECT_EQ(f[17], 6);
  // A request frame's header: 23 bytes decide.
  std::vector<uchar> req = {0, 0, 0, 30, 'Z', 'E', 'M', 'R', 'A', '_', 'T', 'W', 'E', 'X', 0, 1, 0, 5, 1, 2, 3, 4, 7};
  frameheader h;
  // The header announces 30 bytes but only 23 are present: it can be read before the rest of the
  // frame has arrived.
  ASSERT_TRUE(readFrameHeader(req.data(), req.size(), h));
  EXPECT_EQ(h.total, 30u);
  EXPECT_EQ(h.kind, 5);
  EXPECT_EQ(h.client, 0x01020304u);
  EXPECT_EQ(h.byte22, 7);
  // With 22 bytes the last header byte, at index 22, is still missing.
  EXPECT_FALSE(readFrameHeader(req.data(), 22, h));
  // Index 6 is the "M" of the marker, which starts at index 4; one differing byte is enough to
  // refuse the frame.
  req[6] = 'X';
  EXPECT_FALSE(readFrameHeader(req.data(), req.size(), h));
}

TEST(CommHttp, EveryTextOfAFaultIsEscapedForXml) {
  // The flag chooses the fault code: false blames the client, true the server. Each ampersand of
  // the text is escaped once, so the entities made for the other characters are not escaped again.
  const std::string f = COMMconnection::buildSoapFault(false, "a & b < c > \"d\" 'e'");
  EXPECT_NE(f.find("<faultcode>soap:Client</faultcode>"), std::string::npos);
  EXPECT_NE(f.find("<faultstring>a &amp; b &lt; c &gt; &quot;d&quot; &#39;e&#39; (reported from Zemra server)"),
            std::string::npos)
      << f;
  EXPECT_NE(COMMconnection::buildSoapFault(true, "x").find("soap:Server"), std::string::npos);
  EXPECT_EQ(webtext::html("<script>alert('x')</script>"), "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;");
}

TEST(CommHttp, ClientAddressesReadLowestByteFirst) {
  const uint32_t address = 127u | 1u << 24;  // the bytes 127, 0, 0, 1 in memory order
  EXPECT_EQ(clientIpAddressToString(address), "127.0.0.1");
  // Kinds 15 and 16 share one name, and a kind without a name is given as its number.
  EXPECT_EQ(COMMkindName(16), "eTWEXmessRequestLoadStats");
  EXPECT_EQ(COMMkindName(15), "eTWEXmessRequestLoadStats");
  EXPECT_EQ(COMMkindName(99), "eTWEXmessError");
  EXPECT_EQ(COMMkindName(77), "77");
}

}  // namespace
