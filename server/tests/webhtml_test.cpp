// HTML requests over a real socket, in process: the ultra-thin client's
// GET and POST reach a remote task's construct method with the form's
// fields as its parameter row, and its text comes back as the page.

#include <string>

#include "server/tests/webfixture.h"

namespace {

class WebHtml : public webtest::webfx {
 protected:
  void SetUp() override {
    webfx::SetUp();
    page = shopclass("rtPage", kFmtRemoteTask);
    // The page brings its own header lines: the reply is that text.
    storetext(shop, page, 0, 0, "$construct",
              "set out to concat('<p>who=',prow.who,'</p>')\n"
              "Return concat('Content-type: text/html',chr(13),chr(10),'Content-length: ',len(out),chr(13),chr(10),"
              "chr(13),chr(10),out)",
              {{"prow", kList}, {"out", kCharacter}}, 1);
  }
  int32_t page = 0;
};

TEST_F(WebHtml, AnUltraThinGetRunsTheConstructAndAnswersItsText) {
  const std::string a = exchange("GET /ultra?ZemraLibrary=shop&ZemraClass=rtPage&who=me HTTP/1.0\r\n\r\n");
  EXPECT_EQ(status(a), "HTTP/1.1 200 OK") << a;
  EXPECT_EQ(body(a), "<p>who=me</p>") << a;
}

}  // namespace

#include <sys/stat.h>

#include <filesystem>

#include "server/rtask.h"
#include "server/websettings.h"
#include "server/webtext.h"

namespace {

using webtest::frame;
using webtest::unframe;

std::string be32(uint32_t v) {
  std::string s;
  for (int shift = 24; shift >= 0; shift -= 8) s.push_back(static_cast<char>(v >> shift));
  return s;
}

// The block a web client sends for a post with files.
struct upload {
  bool text;
  std::string field, name, content;
};
std::string multipart(const std::string& form, const std::vector<upload>& files) {
  std::string b = "&&" + be32(static_cast<uint32_t>(form.size())) + form + be32(static_cast<uint32_t>(files.size()));
  for (const upload& f : files)
    b += std::string(1, f.text ? 1 : 0) + be32(static_cast<uint32_t>(f.field.size())) + f.field +
         be32(static_cast<uint32_t>(f.name.size())) + f.name + be32(static_cast<uint32_t>(f.content.size())) +
         f.content;
  return b;
}

class WebUpload : public WebHtml {
 protected:
  void SetUp() override {
    WebHtml::SetUp();
    folder = std::filesystem::path(path("uploads"));
    std::filesystem::create_directories(folder);
    websettings s;
    s.uploadFolder = folder.string();
    setWebSettings(s);
    files = shopclass("rtFiles", kFmtRemoteTask);
    storetext(shop, files, 0, 0, "$construct",
              "set f to prow.files\n"
              "set out to ''\n"
              "set i to 1\n"
              "while i<=f.$linecount\n"
              "set out to concat(out,f.[i].filename,'|',pos(prow.dir,f.[i].tempfile),'|',f.[i].length,'|',f.[i].text,';')\n"
              "set i to i+1\n"
              "end while\n"
              "Return out",
              {{"prow", kList}, {"f", kList}, {"out", kCharacter}, {"i", kInteger}}, 1);
  }
  void TearDown() override {
    setWebSettings(websettings());
    WebHtml::TearDown();
  }
  std::vector<std::string> lines(const std::string& data) {
    std::vector<std::string> out;
    size_t at = 0;
    for (size_t semi; (semi = data.find(';', at)) != std::string::npos; at = semi + 1)
      out.push_back(data.substr(at, semi - at));
    return out;
  }
  std::filesystem::path folder;
  int32_t files = 0;
};

TEST_F(WebUpload, UploadedFilesAreWrittenUnderNamesOfTheServersOwnAndGoWithTheirRequest) {
  const std::string big(16385, 'z');
  const std::vector<upload> up = {
      {true, "f1", "notes.txt", "small text"},
      {false, "f2", "../../etc/passwd", big},
      {false, "f3", "/etc/shadow", big},
      {false, "f4", std::string("a\x01\x1b[2Jb"), std::string(16384, 'y')},
  };
  const webtest::reply r = unframe(
      exchange(frame(7, multipart("ZemraLibrary=shop&ZemraClass=rtFiles&dir=" + folder.string() + "/upload-", up))));
  ASSERT_EQ(r.kind, eTWEXmessRHTML) << r.data;
  // The client's names are data; the large files were written into the
  // upload folder under names of the server's own ("upload-" and a random
  // part), the others kept in memory (16,384 bytes still are).
  EXPECT_EQ(lines(r.data), (std::vector<std::string>{"notes.txt|0|10|small text", "../../etc/passwd|1|16385|",
                                                      "/etc/shadow|1|16385|", up[3].name + "|0|16384|"}))
      << r.data;
  EXPECT_TRUE(std::filesystem::is_empty(folder)) << "removed when their request ended";
}

TEST_F(WebUpload, AShortOrInconsistentBlockIs1713AndLeavesNoFile) {
  const std::string full = multipart("ZemraLibrary=shop&ZemraClass=rtFiles", {{false, "f", "x", std::string(20000, 'q')}});
  for (const std::string& bad : {full.substr(0, full.size() - 1), full.substr(0, 5),
                                 std::string("&&") + be32(3) + "a=1" + be32(0x7FFFFFFF)}) {
    const webtest::reply r = unframe(exchange(frame(7, bad)));
    EXPECT_EQ(r.kind, 99);
    EXPECT_EQ(r.data.rfind("503 " + webtext::platform(webtext::res(kErrUploads)), 0), 0u) << r.data;
  }
  EXPECT_TRUE(std::filesystem::is_empty(folder));
}

TEST_F(WebUpload, AnUltraThinPostIsFormTextAndNoUploadBlock) {
  // The same bytes as text of a form: a field named "&&...", no files.
  const std::string block = multipart("ZemraLibrary=shop&ZemraClass=rtFiles", {{false, "f", "x", "y"}});
  const std::string a = exchange("POST /ultra HTTP/1.1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                 "Content-Length: " + std::to_string(block.size()) + "\r\n\r\n" + block);
  EXPECT_TRUE(std::filesystem::is_empty(folder));
  EXPECT_EQ(a.find("|x|"), std::string::npos);
}

TEST_F(WebHtml, FormTextDecodesWithItsEscapesAndReturnsValuesOnRequest) {
  const int32_t echo = shopclass("rtEcho", kFmtRemoteTask);
  storetext(shop, echo, 0, 0, "$construct", "Return concat('200 [',prow.a,'][',prow.$cols.2.$name,'][',prow.c,']')",
            {{"prow", kList}}, 1);
  // An escaped "&" stays in its value; a field without "=" at the end is a
  // name with an empty value.
  webtest::reply r = unframe(exchange(frame(7, "ZemraLibrary=shop&ZemraClass=rtEcho&a=x%26y%3d&c")));
  ASSERT_EQ(r.kind, eTWEXmessRHTML) << r.data;
  EXPECT_EQ(r.data, "200 [x&y=][ZemraClass][]");
  // The reply with returned values: its parts and their length.
  r = unframe(exchange(frame(7, "ZemraLibrary=shop&ZemraClass=rtEcho&RSrval=&a=1")));
  ASSERT_EQ(r.kind, eTWEXmessRHTML);
  const size_t blank = r.data.find("\r\n\r\n");
  ASSERT_NE(blank, std::string::npos) << r.data;
  const std::string body = r.data.substr(blank + 4);
  EXPECT_EQ(r.data.substr(0, blank), "Content-type: text/html\r\nContent-length: " + std::to_string(body.size()));
  EXPECT_EQ(body.rfind("ConnectionID=", 0), 0u);
  EXPECT_NE(body.find("@RSrval="), std::string::npos);
  EXPECT_EQ(body.back(), '@');
}

TEST_F(WebHtml, RemoteDebuggingIsRefusedUnlessTheSettingAllowsIt) {
  const std::string refused = webtext::platform(webtext::res(kErrDebugRefused));
  EXPECT_EQ(unframe(exchange(frame(eTWEXmessDebug, ""))).data, refused);
  websettings s;
  s.debugAllowed = true;
  setWebSettings(s);
  // From loopback, allowed: the request is taken (without a connection row
  // it is answered with the connection's error).
  EXPECT_NE(unframe(exchange(frame(eTWEXmessDebug, ""))).data, refused);
  // The setting names other addresses: loopback is not among them.
  s.debugAddresses = "10.1.2.3, 192.0.2.7";
  setWebSettings(s);
  EXPECT_EQ(unframe(exchange(frame(eTWEXmessDebug, ""))).data, refused);
  setWebSettings(websettings());
}

}  // namespace
