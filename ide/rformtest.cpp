// The test of a remote form: where it runs, the test page written from
// its template, the environment's listener, and the browser opened.

#include "ide/rformtest.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "ide/dbgpane.h"
#include "ide/tqffmtref.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/inherit.h"
#include "platform/qfile.h"
#include "plugins/compmanager.h"
#include "server/browser.h"
#include "server/comm.h"
#include "windows/wrprops.h"

namespace {

namespace fs = std::filesystem;

// Each number is both the fault returned to the caller and the resource number of the message that
// tell shows.
constexpr int16_t kErrNoServer = 15936, kErrNoTemplate = 15937, kErrNoRemoteTask = 15938, kErrDebuggerHeld = 15939;
constexpr int32_t kResTemplate = 15930, kResFolder = 15694, kResTitle = 15935, kResListener = 25240;
constexpr short kInfoRemoteTask = 13;
constexpr short kColLocalTest = 58;
// The library a local test needs, the question asked without it, the
// caption of its check box and the item that stops it being asked.
constexpr const char* kLocalTestLibrary = "NPAPI Library";
constexpr int32_t kAskTestInBrowser = 18310, kResDontAskAgain = 15024, kItemDontAskLocal = 1001;
constexpr int16_t kClassOpenLocally = 82;
constexpr int32_t kItemServerPort = 1017, kItemBrowser = 1;
constexpr CFGgroup kBrowserGroup = static_cast<CFGgroup>(506);
// The listener binds the loopback interface only: the test page is opened
// on this machine.
constexpr const char* kLoopbackAnyPort = "127.0.0.1:0";
constexpr int32_t kMostConnections = 16;

// The page template's marks and the names of the variables the page
// gives the web client.
const std::string sStartTitle = "<title>", sEndTitle = "</title>", sStartVars = "// $$Start", sEndVars = "// $$End";
const std::string sNewline = "\r\n";
const std::string sWidthVar = "owidth", sHeightVar = "oheight", sServerVar = "oserver", sLibraryVar = "olibrary",
                  sClassVar = "oclass";
const std::string sUnicodeServerVarAndValue = "ounicodeserver=\"no\"";

// The listener's owner.
int gListenerOwner = 0;
// Set once the listener is listening and cleared by gStopTestServer; gStartUpServer reads it when
// a server port is configured.
bool gServerStarted = false;

void tell(int16_t message, const std::string& insert = {}) {
  str255 text;
  rstr(message, text);
  if (!insert.empty()) text.insertstr(str255(insert.c_str(), kCsetPlatform));
  okText(message, text);
}

// A value as a script string's content.
std::string scriptstring(const std::string& v) {
  // Besides quotes and backslashes, the angle brackets and ampersand are written as hex escapes,
  // so that a closing script tag inside a value cannot end the page's script element. A value a<b
  // becomes a\x3Cb, which the script reads as a<b again.
  std::string out;
  for (char c : v) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '<': out += "\\x3C"; break;
      case '>': out += "\\x3E"; break;
      case '&': out += "\\x26"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

std::string markup(const std::string& v) {
  // Built character by character into a new string, so the ampersands of the entities it adds are
  // not escaped a second time.
  std::string out;
  for (char c : v) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void sConcatVar(std::string& text, const std::string& name, const std::string& value) {
  // A width of 300 gives the line owidth="300". Numbers are passed as strings too.
  text += name + "=\"" + scriptstring(value) + "\"" + sNewline;
}

bool readfile(const fs::path& p, std::string& out) {
  // Binary mode keeps the line ends as they are, since the page is written back in binary as well.
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

bool pagenameok(const fs::path& p) {
  // The extension is compared with its dot and as spelled, so .HTM is turned down.
  const std::string ext = p.extension().string();
  return ext == ".htm" || ext == ".html";
}

}  // namespace

std::string remoteFormPageName(const std::string& className) {
  // Blanks, colons and slashes of either kind become underscores, so the name stays a single file
  // name within the folder: My Form gives My_Form.htm.
  std::string name = className;
  for (char& c : name)
    if (c == ' ' || c == '\\' || c == ':' || c == '/') c = '_';
  return name + ".htm";
}

bool fillRemoteFormPage(std::string& page, const std::string& titlePrefix, int32_t width, int32_t height,
                        const std::string& port, const std::string& library, const std::string& className) {
  const size_t start = page.find(sStartVars), end = page.find(sEndVars);
  // Both marks must be there, in this order; otherwise the page is left unchanged.
  if (start == std::string::npos || end == std::string::npos || end < start) return false;
  // The start mark is a script comment, so the text begins with a line break; without it the first
  // variable would be part of that comment.
  std::string vars = sNewline + sUnicodeServerVarAndValue + sNewline;
  sConcatVar(vars, sWidthVar, std::to_string(width));
  sConcatVar(vars, sHeightVar, std::to_string(height));
  sConcatVar(vars, sServerVar, port);
  sConcatVar(vars, sLibraryVar, library);
  sConcatVar(vars, sClassVar, className);
  // Only the text between the marks is replaced. The marks stay, so a page written by one test can
  // be filled again by the next.
  page.replace(start + sStartVars.size(), end - start - sStartVars.size(), vars);
  // Searched for only now, because the replacement above moves the positions. The angle brackets
  // in the variables are escaped, so a class name cannot be mistaken for a title tag. A page
  // without a title is still a success.
  const size_t t1 = page.find(sStartTitle), t2 = page.find(sEndTitle);
  if (t1 != std::string::npos && t2 != std::string::npos && t2 > t1)
    page.replace(t1 + sStartTitle.size(), t2 - t1 - sStartTitle.size(), markup(titlePrefix + className));
  return true;
}

int16_t gTestRemoteFormLocally(const fmtref& form) {
  classholder c(form);
  // A class that cannot be held gives 0 without any message.
  if (c.get() == nullptr) return 0;
  const int32_t local = wrprops::getheadlong(*c.get(), kColLocalTest);
  // A form with no local test set goes to the browser without looking for the library. Any other
  // value of the column is itself returned as the mode once the library is found.
  if (local == 0) return kTestBrowser;
  // The local test hosts the web client through its browser plug-in
  // library; without it the user is asked to test in a browser instead,
  // unless told not to ask again.
  if (gEXTCompManager != nullptr && gEXTCompManager->find(kLocalTestLibrary, 1, 0, 1) != nullptr)
    return static_cast<int16_t>(local);
  int32_t dontask = 0;
  CFGgetConfigLong(cfgCheckOutOptions, kItemDontAskLocal, dontask, 0);
  if (dontask != 0) return kTestBrowser;
  str255 text;
  rstr(kAskTestInBrowser, text);
  bool ticked = false;
  const bool inbrowser = noyesBox(kAskTestInBrowser, text, 1, kResDontAskAgain, ticked);
  // The tick is kept whichever answer was given, and while the library is absent later tests go to
  // the browser without the question.
  if (ticked) {
    CFGsetConfigLong(cfgCheckOutOptions, kItemDontAskLocal, 1);
    CFGsave();
  }
  return inbrowser ? kTestBrowser : kTestNone;
}

// The address of gListenerOwner, not its value, identifies the listener in these calls. The result
// is empty while there is no listener.
std::string testServerPort() { return COMMfindListener(&gListenerOwner) ? COMMgetListenerPortID(&gListenerOwner) : ""; }

void gStopTestServer() {
  // Looked up first, so stopping with no listener is harmless.
  if (COMMfindListener(&gListenerOwner)) COMMdestroyListener(&gListenerOwner);
  gServerStarted = false;
}

int16_t gStartUpServer() {
  str255 configured;
  CFGgetConfigString(cfgPrefs, kItemServerPort, configured, str255());
  // Two cases need no new listener: a configured port with the server already started, or a
  // listener of this owner that has a port.
  if (!configured.empty() && gServerStarted) return 0;
  if (!testServerPort().empty()) return 0;
  if (COMMcreateListener(&gListenerOwner, resourcetext(kResListener), 0) != 0) {
    tell(kErrNoServer);
    return kErrNoServer;
  }
  // Port 0 lets the system pick a free port, which the page then gets from testServerPort.
  if (COMMstartListening(&gListenerOwner, kLoopbackAnyPort, kMostConnections) != 0) {
    // The listener exists by now but does not listen, so it is removed; a later try then begins
    // with a new one.
    COMMdestroyListener(&gListenerOwner);
    tell(kErrNoServer);
    return kErrNoServer;
  }
  gServerStarted = true;
  return 0;
}

int16_t gTestRemoteForm(const fmtref& form, const str255* page, uchar debuggerCheck, int16_t mode) {
  // This fault is returned without a message, unlike a missing remote task below.
  if (!fmtref::isvalid(form)) return kErrNoRemoteTask;
  fldval task;
  form.app->getinfo(form.cls, kInfoRemoteTask, task);
  str255 taskname;
  task.getchar(taskname, 0);
  fmtref remote;
  short type = 0;
  // The name has to lead to a class, looked up from the form's library, and that class has to be a
  // remote task; a class of another type fails just as a missing one does.
  if (taskname.empty() || !remote.findfromfullname(taskname, form.app, &type, 1) || type != kFmtRemoteTask) {
    tell(kErrNoRemoteTask);
    return kErrNoRemoteTask;
  }
  // Asking settles on one of the other modes, so the tests below must come after it.
  if (mode == kTestAsk) mode = gTestRemoteFormLocally(form);
  if (mode == kTestNone) return 0;
  if (mode == kTestLocal) {
    // The form is passed as const, so the command is run on a copy of the reference.
    fmtref local = form;
    return local.dofcmd(kClassOpenLocally, nullptr);
  }
  // A method the debugger holds would keep the form's requests waiting.
  if (debuggerCheck && tqfDebug::stackHasEntries()) {
    tell(kErrDebuggerHeld);
    return kErrDebuggerHeld;
  }
  str255 cls;
  form.app->getname(form.cls, cls);
  // Converted before use, because the name goes into both the file name and the page as plain
  // platform text.
  cls.convcset(kCsetPlatform);
  const std::string name(cls.view());
  std::string program;
  qfile::getZemraFolder(program);
  const fs::path folder = fs::path(program) / resourcetext(kResFolder);
  const fs::path templ = folder / resourcetext(kResTemplate);
  fs::path output = folder / remoteFormPageName(name);
  if (page != nullptr && !page->empty()) {
    str255 p(*page);
    p.convcset(kCsetPlatform);
    output = fs::path(std::string(p.view()));
    // Checked before anything is read or written, since the test overwrites this file.
    if (!pagenameok(output)) {
      tell(kErrNoTemplate, output.string());
      return kErrNoTemplate;
    }
  }
  std::string text;
  // A page already there is preferred to the template, so changes made to it outside the marks and
  // the title survive the next test.
  if (!readfile(output, text) && !readfile(templ, text)) {
    tell(kErrNoTemplate, templ.string());
    return kErrNoTemplate;
  }
  // The server has to be up before the page is filled, because its port is one of the page's
  // variables.
  if (const int16_t err = gStartUpServer()) return err;
  if (text.empty()) return 0;
  classholder c(form);
  // The bounds include their last pixel: 0 to 299 is 300 wide. The fallback of -1 therefore gives
  // a size of 0 by 0.
  const qrect bounds = c.get() ? wrprops::getwbnd(*c.get()) : qrect{0, 0, -1, -1};
  str255 lib(form.app->getinternalname());
  lib.convcset(kCsetPlatform);
  if (!fillRemoteFormPage(text, resourcetext(kResTitle), bounds.right - bounds.left + 1, bounds.bottom - bounds.top + 1,
                          testServerPort(), std::string(lib.view()), name))
    return 0;
  // Written beside the page and moved into its place, so that a failed
  // write leaves the page that was there.
  std::error_code ec;
  fs::create_directories(output.parent_path(), ec);
  const fs::path written = output.string() + ".new";
  {
    // The stream lives in this block so that it is closed before the rename; Windows would refuse
    // to move a file still open here.
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
      fs::remove(written, ec);
      tell(kErrNoTemplate, output.string());
      return kErrNoTemplate;
    }
  }
  fs::rename(written, output, ec);
  // A page that cannot be moved into place ends the test before the browser opens, so an outdated
  // page is not shown as the result.
  if (ec) return kErrNoTemplate;
  str255 browser;
  // The default is an empty name, which is passed on as it is; what opening the browser returns
  // becomes the result of the test.
  CFGgetConfigString(kBrowserGroup, kItemBrowser, browser, str255());
  browser.convcset(kCsetPlatform);
  return static_cast<int16_t>(gOpenWebBrowser(std::string(browser.view()), output.string()));
}
