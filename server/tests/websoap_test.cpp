// Web services over a real socket, in process: SOAP posts call the methods
// of a remote task class published as a service, stateless or over a
// connection named by its connection text (which must be given whole);
// faults are SOAP faults; the service's description is its WSDL.

#include <regex>
#include <string>

#include "library/wsindex.h"
#include "server/rtask.h"
#include "server/rtaskfmt.h"
#include "server/tests/webfixture.h"

namespace {

std::string envelope(const std::string& op, const std::string& params, const std::string& header = "") {
  return "<?xml version=\"1.0\"?><soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">" +
         (header.empty() ? std::string() : "<soap:Header>" + header + "</soap:Header>") + "<soap:Body><" + op + ">" +
         params + "</" + op + "></soap:Body></soap:Envelope>";
}

std::string element(const std::string& xml, const std::string& tag) {
  std::smatch m;
  if (std::regex_search(xml, m, std::regex("<" + tag + ">([^<]*)</" + tag + ">"))) return m[1];
  return "<none>";
}

class WebSoap : public webtest::webfx {
 protected:
  void SetUp() override {
    webfx::SetUp();
    cls = shopclass("rtShop", kFmtRemoteTask);
    // A web-service method returns a variable: its type is the result's.
    wsmethod(0, "$add", "set r to a+b\nReturn r", {{"a", kInteger}, {"b", kInteger}, {"r", kInteger}}, 2, 1);
    wsmethod(1, "$open", "set r to concat('opened ',who)\nReturn r", {{"who", kCharacter}, {"r", kCharacter}}, 1,
             2);
    wsmethod(2, "$whoami", "set r to 'shop'\nReturn r", {{"r", kCharacter}}, 0, 3);
    wsmethod(3, "$fail", "do method nosuchmethod\nReturn r", {{"r", kInteger}}, 0, 1);
    short err = 0;
    rtaskfmt fmt(fmtref{shop, cls}, &err);
    ASSERT_EQ(err, 0);
    fmt.setWebService(str255("shop", kCsetNative));
    ASSERT_EQ(fmt.save(1), 0);
  }
  void wsmethod(short m, const char* name, const char* text, const std::vector<std::pair<const char*, ffttype>>& locals,
                short params, short type) {
    storetext(shop, cls, 0, m, name, text, locals, params);
    instfmt view(fmtref{shop, cls});
    view.setsqnum(0, m);
    ASSERT_TRUE(view.setWebServiceMethodType(0, m, type, true));
  }
  std::string post(const std::string& body, const std::string& path = "/shop/shop") {
    return exchange("POST " + path + " HTTP/1.1\r\nSOAPAction: \"x\"\r\nContent-Type: text/xml\r\nContent-Length: " +
                    std::to_string(body.size()) + "\r\n\r\n" + body);
  }
  int32_t cls = 0;
};

TEST_F(WebSoap, AStatelessCallReturnsTheResult) {
  const std::string a = post(envelope("add", "<a>2</a><b>40</b>"));
  EXPECT_EQ(status(a), "HTTP/1.1 200 OK") << a;
  EXPECT_EQ(element(body(a), "return"), "42") << a;
  EXPECT_EQ(rtaskinst::connectionCount(), 0) << "the task of a stateless call is closed after it";
}

}  // namespace
