// Testing a remote form: the page's name, its title and variables written
// into the template (each value a script string that cannot end the
// string or the script), and the test itself: a form without a remote
// task is refused; with one, the listener starts on a port of the
// system's choice, the page takes that port and the browser is asked to
// open it; not while the debugger holds a method, when the check is asked.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "ide/dbgpane.h"
#include "ide/rformtest.h"
#include "library/appfile.h"
#include "library/inherit.h"
#include "platform/tests/tempdir.h"
#include "server/browser.h"
#include "windows/wrprops.h"

namespace {

namespace fs = std::filesystem;

const std::string kTemplate =
    "<html><head><title>old</title></head><body><script>\r\n// $$Start\r\nx=1\r\n// $$End\r\n</script></body></html>";

TEST(RemoteFormPage, NameTitleAndVariables) {
  EXPECT_EQ(remoteFormPageName("My Form:1/a"), "My_Form_1_a.htm");
  std::string page = kTemplate;
  ASSERT_TRUE(fillRemoteFormPage(page, "Test of ", 400, 300, "8123", "SHOP", "rfOrder"));
  EXPECT_NE(page.find("<title>Test of rfOrder</title>"), std::string::npos);
  const std::string vars = "// $$Start\r\nounicodeserver=\"no\"\r\nowidth=\"400\"\r\noheight=\"300\"\r\noserver=\"8123\"\r\n"
                           "olibrary=\"SHOP\"\r\noclass=\"rfOrder\"\r\n// $$End";
  EXPECT_NE(page.find(vars), std::string::npos) << page;
  EXPECT_EQ(page.find("x=1"), std::string::npos) << "the old block goes";
  // A name with a quote or a closing tag stays inside its string.
  std::string evil = kTemplate;
  ASSERT_TRUE(fillRemoteFormPage(evil, "", 1, 1, "1", "L", "a\"</script><b>"));
  EXPECT_NE(evil.find("oclass=\"a\\\"\\x3C/script\\x3E\\x3Cb\\x3E\""), std::string::npos) << evil;
  EXPECT_EQ(evil.find("</script><b>"), std::string::npos);
  std::string plain = "<html>no markers</html>";
  EXPECT_FALSE(fillRemoteFormPage(plain, "", 1, 1, "1", "L", "c"));
  EXPECT_EQ(plain, "<html>no markers</html>");
}

class told : public appservice {
 public:
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  bool noyesbox(int32_t message, const strxxx&, uchar, int32_t boxtext, bool& ticked) override {
    asked.push_back(message);
    boxes.push_back(boxtext);
    ticked = tick;
    return yes;
  }
  std::vector<int32_t> shown, asked, boxes;
  bool yes = false, tick = false;
};

class RemoteFormTest : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    before = setappservice(&svc);
    folder = maketempdir("rformtest-");
    setBrowserLauncher([this](const std::vector<std::string>& argv) {
      launched = argv;
      return true;
    });
    // The browser chosen for tests (its launch is the fixture's).
    fldval browser;
    browser.setchar(str255("/usr/bin/browser", kCsetPlatform), 0);
    CFGsetConfigItem(static_cast<CFGgroup>(506), 1, browser);
    form = newclass("rfOrder", kFmtRemoteForm);
    classholder c(fmtref{host.get(), form});
    ASSERT_NE(c.get(), nullptr);
    wrprops::setwbnd(*c.get(), qrect{0, 0, 299, 399});
  }
  void TearDown() override {
    gStopTestServer();
    setBrowserLauncher(nullptr);
    setappservice(before);
    std::error_code ec;
    fs::remove_all(folder, ec);
    rootfx::TearDown();
  }
  told svc;
  appservice* before = nullptr;
  std::string folder;
  std::vector<std::string> launched;
  int32_t form = 0;
};

// A form not set to be tested locally goes to the browser unasked; one
// that is, without the local test's library, asks whether to test in a
// browser: yes the browser, no not at all, and the box ticked stops the
// question, the browser chosen from then on.
TEST_F(RemoteFormTest, AFormSetToTestLocallyAsksForTheBrowserWithoutTheLibrary) {
  const fmtref rf{host.get(), form};
  CFGsetConfigLong(static_cast<CFGgroup>(36), 1001, 0);
  EXPECT_EQ(gTestRemoteFormLocally(rf), kTestBrowser);
  EXPECT_TRUE(svc.asked.empty()) << "not set to test locally";
  {
    classholder c(rf);
    ASSERT_NE(c.get(), nullptr);
    wrprops::setheadlong(*c.get(), 58, 1);
  }
  svc.yes = true;
  EXPECT_EQ(gTestRemoteFormLocally(rf), kTestBrowser);
  svc.yes = false;
  EXPECT_EQ(gTestRemoteFormLocally(rf), kTestNone);
  EXPECT_EQ(svc.asked, (std::vector<int32_t>{18310, 18310}));
  EXPECT_EQ(svc.boxes, (std::vector<int32_t>{15024, 15024}));
  svc.tick = true;
  EXPECT_EQ(gTestRemoteFormLocally(rf), kTestNone);
  int32_t remembered = 0;
  CFGgetConfigLong(static_cast<CFGgroup>(36), 1001, remembered, 0);
  EXPECT_EQ(remembered, 1);
  EXPECT_EQ(gTestRemoteFormLocally(rf), kTestBrowser) << "not asked again";
  EXPECT_EQ(svc.asked.size(), 3u);
  CFGsetConfigLong(static_cast<CFGgroup>(36), 1001, 0);
}

TEST_F(RemoteFormTest, AFormIsTestedInTheBrowserAgainstTheListener) {
  const fmtref rf{host.get(), form};
  EXPECT_EQ(gTestRemoteForm(rf, nullptr, 0, kTestBrowser), 15938) << "no remote task";
  EXPECT_EQ(svc.shown.back(), 15938);
  newclass("rtOrder", kFmtRemoteTask);
  fldval task;
  task.setchar(str255("rtOrder", kCsetNative), 0);
  ASSERT_EQ(host->setinfo(form, 13, task), 0);
  const std::string pagepath = folder + "/order.htm";
  {
    std::ofstream out(pagepath, std::ios::binary);
    out << kTemplate;
  }
  const str255 page(pagepath.c_str(), kCsetPlatform);
  const str255 notpage((folder + "/order.sh").c_str(), kCsetPlatform);
  EXPECT_EQ(gTestRemoteForm(rf, &notpage, 0, kTestBrowser), 15937) << "only a page is written";
  EXPECT_FALSE(fs::exists(folder + "/order.sh"));
  ASSERT_EQ(gTestRemoteForm(rf, &page, 0, kTestBrowser), 0);
  const std::string port = testServerPort();
  ASSERT_FALSE(port.empty());
  EXPECT_GT(std::stoi(port), 0);
  std::ifstream in(pagepath, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("oserver=\"" + port + "\""), std::string::npos) << s.str();
  EXPECT_NE(s.str().find("owidth=\"400\""), std::string::npos);
  ASSERT_FALSE(launched.empty());
  EXPECT_EQ(launched.back(), pagepath);
  // A second test keeps the listener it has.
  ASSERT_EQ(gTestRemoteForm(rf, &page, 0, kTestBrowser), 0);
  EXPECT_EQ(testServerPort(), port);
  // While the debugger holds a method of the user's, a test that asks for
  // the check is refused, the browser not asked; one that does not goes on.
  launched.clear();
  mainStack->push(new tqcSeqn(fmtref{host.get(), newclass("cHeld", kFmtCode)}, 0, 0));
  ASSERT_TRUE(tqfDebug::stackHasEntries());
  EXPECT_EQ(gTestRemoteForm(rf, &page, 1, kTestBrowser), 15939);
  EXPECT_EQ(svc.shown.back(), 15939);
  EXPECT_TRUE(launched.empty());
  EXPECT_EQ(gTestRemoteForm(rf, &page, 0, kTestBrowser), 0);
  EXPECT_FALSE(launched.empty());
  mainStack->forceclear();
  EXPECT_FALSE(tqfDebug::stackHasEntries());
  EXPECT_EQ(gTestRemoteForm(rf, &page, 1, kTestBrowser), 0);
}

}  // namespace
