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
