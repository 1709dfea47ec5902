// Web services over a real socket, in process: SOAP posts call the methods
// of a remote task class published as a service, stateless or over a
// connection named by its connection text (which must be given whole);
// faults are SOAP faults; the service's description is its WSDL.

#include <dlfcn.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "library/wsindex.h"
#include "server/rtask.h"
#include "server/rtaskfmt.h"
#include "server/soapcomp.h"
#include "server/tests/shopservice.h"
#include "server/tests/webfixture.h"
#include <cctype>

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
    std::string why;
    ASSERT_TRUE(webtest::publishshop(shop, cls, why)) << why;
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

#include "core/util/config.h"
#include "engine/tstack.h"
#include "server/wslog.h"

namespace {

using webtest::frame;

std::string connectionof(const std::string& answer) {
  const size_t at = answer.find("\r\n\r\n");
  return element(at == std::string::npos ? answer : answer.substr(at + 4), "ConnectionID");
}

TEST_F(WebSoap, AConnectionIsNamedByItsWholeTextAndNothingElse) {
  const std::string opened = post(envelope("open", "<who>ann</who>"));
  ASSERT_EQ(status(opened), "HTTP/1.1 200 OK") << opened;
  EXPECT_EQ(element(body(opened), "return"), "opened ann");
  const std::string text = connectionof(opened);
  ASSERT_EQ(text.size(), 32u) << opened;
  EXPECT_EQ(rtaskinst::connectionCount(), 1);
  const auto whoami = [&](const std::string& id) {
    return post(envelope("whoami", "", "<ConnectionID>" + id + "</ConnectionID>"));
  };
  EXPECT_EQ(element(body(whoami(text)), "return"), "shop");

  // Guessed, forged (the first half is the real one's: the number and the
  // token), cut short, grown, in lower case: each refused, none touching
  // the real connection.
  std::string guessed(32, 'A');
  std::string forged = text.substr(0, 16) + std::string(16, text[16] == 'B' ? 'C' : 'B');
  std::string lower = text;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const struct {
    std::string id;
    const char* code;
  } refused[] = {{guessed, "soap:Server"},           {forged, "soap:Server"},
                 {text.substr(0, 31), "soap:Client"}, {text + "A", "soap:Client"},
                 {lower, "soap:Client"}};
  for (const auto& r : refused) {
    const std::string a = whoami(r.id);
    EXPECT_EQ(status(a), "HTTP/1.1 500 Internal Server Error") << r.id;
    EXPECT_EQ(element(body(a), "faultcode"), r.code) << r.id;
  }
  // An HTML post that names a forged connection is refused and closes
  // nothing.
  const std::string form = "ConnectionID=" + forged;
  const std::string h = exchange(frame(7, form));
  EXPECT_EQ(webtest::unframe(h).kind, 99);
  EXPECT_EQ(rtaskinst::connectionCount(), 1);
  EXPECT_EQ(element(body(whoami(text)), "return"), "shop") << "the real connection lives on";
}

TEST_F(WebSoap, FaultsAreLoggedWithoutTheirSecrets) {
  CFGsetConfigLong(cfgPrefs, 1040, 2);
  ASSERT_TRUE(webServiceLogOpen());
  const std::string a = post(envelope("add", "<a>1</a><b>2</b><password>hunter2</password>"));
  ASSERT_EQ(status(a), "HTTP/1.1 200 OK") << a;
  wslogrecord r;
  ASSERT_TRUE(webServiceLogNewest(r));
  EXPECT_EQ(r.library, "SHOP");
  EXPECT_EQ(r.service, "shop");
  EXPECT_FALSE(r.fault);
  EXPECT_EQ(r.clientip, "127.0.0.1");
  EXPECT_EQ(r.request.find("hunter2"), std::string::npos) << r.request;
  EXPECT_NE(r.request.find("<password>***</password>"), std::string::npos) << r.request;
  EXPECT_NE(r.response.find("<return>3</return>"), std::string::npos);
  // A type 2 call's connection text is the connection's secret.
  const std::string opened = post(envelope("open", "<who>x</who>"));
  ASSERT_TRUE(webServiceLogNewest(r));
  EXPECT_EQ(r.response.find(connectionof(opened)), std::string::npos) << r.response;
  // At level 1 a success is not logged, a fault is.
  CFGsetConfigLong(cfgPrefs, 1040, 1);
  const int32_t before = webServiceLogCount();
  post(envelope("add", "<a>1</a><b>2</b>"));
  EXPECT_EQ(webServiceLogCount(), before);
  post(envelope("fail", ""));
  EXPECT_EQ(webServiceLogCount(), before + 1);
  ASSERT_TRUE(webServiceLogNewest(r));
  EXPECT_TRUE(r.fault);
  CFGsetConfigLong(cfgPrefs, 1040, 0);
}

// A server thread writing to the log holds the region: the listener's stop
// closes the log only once the thread has left it, and opens it again only
// inside it.
TEST_F(WebSoap, TheLogClosesAndOpensOnlyWhileNoServerThreadIsInTheRegion) {
  using namespace std::chrono_literals;
  ASSERT_TRUE(webServiceLogOpen());
  for (const bool opening : {false, true}) {
    SCOPED_TRACE(opening ? "opening" : "closing");
    std::atomic<bool> inside{false};
    bool unchanged = false;
    std::thread writer([&] {
      threadCritical crit;
      inside = true;
      const bool was = webServiceLogOpen();
      std::this_thread::sleep_for(200ms);
      unchanged = webServiceLogOpen() == was;
    });
    while (!inside) std::this_thread::yield();
    if (opening) openWebServiceLogFile();
    else closeWebServiceLogFile();
    writer.join();
    EXPECT_TRUE(unchanged) << "not while the thread was inside";
    EXPECT_EQ(webServiceLogOpen(), opening);
  }
}

TEST_F(WebSoap, TheLogKeepsItsMostRecordsDroppingTheOldest) {
  CFGsetConfigLong(cfgPrefs, 1040, 2);
  setWebServiceMaxLogRecords(3, false);
  for (int i = 0; i < 5; ++i) post(envelope("add", "<a>" + std::to_string(i) + "</a><b>0</b>"));
  EXPECT_EQ(webServiceLogCount(), 3);
  wslogrecord r;
  ASSERT_TRUE(webServiceLogNewest(r));
  EXPECT_NE(r.response.find("<return>4</return>"), std::string::npos);
  setWebServiceMaxLogRecords(1, false);
  EXPECT_EQ(webServiceLogCount(), 1);
  setWebServiceMaxLogRecords(0, false);
  EXPECT_EQ(webServiceMaxLogRecords(), 100);
  CFGsetConfigLong(cfgPrefs, 1040, 0);
}

// A date parameter is read exactly, in the ISO forms a SOAP client sends
// or not at all: read as a text by the method, 2026-12-18 became 1926's
// 20 December.
TEST_F(WebSoap, ADateParameterIsReadExactlyOrRefused) {
  const auto echo = [&](const std::string& date) {
    return post(envelope("echo", "<s>on</s><d>" + date + "</d><x>3</x><f>true</f><bin>AAECAw==</bin>"));
  };
  for (const char* date : {"2026-12-18", " 2026-12-18T10:20:30 "}) {
    const std::string a = echo(date);
    EXPECT_EQ(status(a), "HTTP/1.1 200 OK") << a;
    EXPECT_EQ(element(body(a), "return"), "on 18/12/2026 3 yes 4") << date;
  }
  for (const char* date : {"2026-13-18", "12/18/2026", "2026-02-30"}) {
    const std::string a = echo(date);
    EXPECT_EQ(status(a), "HTTP/1.1 500 Internal Server Error") << date;
    EXPECT_EQ(element(body(a), "faultcode"), "soap:Client") << date;
  }
  // Lists and rows of the service's schema arrive whole.
  const std::string rows = post(envelope("rows", "<l><item><c>a</c><n>1</n></item><item><c>b</c></item></l>"
                                                 "<w><item><c>z</c><n>9</n></item></w>"));
  EXPECT_EQ(element(body(rows), "return"), "21") << rows;
}

// What the XML library has to say about a request goes into its fault,
// not onto the program's stderr: a text it cannot convert printed a line
// for each bad character.
TEST_F(WebSoap, ARequestTheLibraryCannotReadPrintsNothing) {
  const std::string bad = std::string("<?xml version=\"1.0\" encoding=\"UTF-32\"?>\3\0\0\2\xff\xfe\0\xd8", 47) + "<a/>";
  ::testing::internal::CaptureStderr();
  const std::string a = post(bad);
  const std::string printed = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(status(a), "HTTP/1.1 500 Internal Server Error") << a;
  EXPECT_EQ(element(body(a), "faultcode"), "soap:Client");
  EXPECT_EQ(printed, "");
}

TEST_F(WebSoap, TheDescriptionIsItsWsdlAndAFailedMethodAServerFault) {
  const std::string w = exchange("GET /shop/shop.wsdl HTTP/1.0\r\nSOAPAction: x\r\n\r\n");
  EXPECT_EQ(status(w), "HTTP/1.1 200 OK");
  EXPECT_NE(body(w).find("<operation name=\"add\">"), std::string::npos);
  const std::string f = post(envelope("fail", ""));
  EXPECT_EQ(element(body(f), "faultcode"), "soap:Server");
  EXPECT_EQ(rtaskinst::connectionCount(), 0) << "the failed call's task is closed";
}

}  // namespace

namespace {

// Exits 0 when libxml2 is absent until the first request is read and
// present after it (a fresh process: nothing there has read one yet).
[[noreturn]] void openedbythefirstrequest() {
  if (::dlopen("libxml2.so.2", RTLD_NOW | RTLD_NOLOAD)) std::_Exit(1);
  wsComponent* soap = wsComponent::find(wsComponent::name());
  if (!soap) std::_Exit(2);
  const std::string body = "<notsoap/>";
  int32_t row = 0;
  std::string connection, error;
  if (soap->parseSoapRequest(reinterpret_cast<const uchar*>(body.data()), static_cast<int32_t>(body.size()),
                             WSindex::service{}, "", nullptr, 0, 0, row, connection, error) != -1 ||
      error.empty())
    std::_Exit(3);
  if (!::dlopen("libxml2.so.2", RTLD_NOW | RTLD_NOLOAD)) std::_Exit(4);
  std::_Exit(0);
}

// A run that reads no SOAP request never loads the XML library (nor the
// libraries under it); the first request opens it.
TEST(SoapLibrary, TheXmlLibraryIsOpenedByTheFirstRequest) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(openedbythefirstrequest(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
