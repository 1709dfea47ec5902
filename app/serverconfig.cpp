// The server configuration dialog: its fields, the checks and the storing
// of OK.

#include "app/serverconfig.h"

#include "app/prefs.h"
#include "app/qappn.h"
#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "engine/notation/tqirootprefs.h"
#include "library/wsindex.h"
#include "platform/tqwnd.h"
#include "server/commserver.h"
#include "windows/ownwindow.h"

namespace {

// The settings of group 0 the web server and the method threads keep, and
// the preferences of the web services.
constexpr int32_t kItemPort = 1017;
constexpr int32_t kItemThreads = 1019;
constexpr int32_t kItemSlice = 1023;
constexpr int32_t kItemBase = 1037;
constexpr int32_t kItemConnection = 1038;
constexpr int32_t kPrefLogging = 1040;
constexpr int32_t kPrefRecords = 1041;
constexpr int32_t kPrefStrict = 1042;
constexpr int32_t kDefaultThreads = 5;
constexpr int32_t kDefaultSlice = 20;
constexpr int32_t kMostThreads = 99;
// The checks' messages, and the one saying the program must start again.
constexpr int32_t kMsgThreads = 8924;
constexpr int32_t kMsgSlice = 8925;
constexpr int32_t kMsgConnection = 8930;
constexpr int32_t kMsgRestart = 25239;
constexpr int32_t kResTitle = 1527;

serverconfiganswer sAnswer = nullptr;

void say(int32_t message, const strxxx* inserted) {
  str255 text;
  rstr(message, text);
  if (inserted) text.insertstr(*inserted);
  okText(message, text);
}

str255 settext(int32_t item) {
  str255 t;
  CFGgetConfigString(cfgPrefs, item, t, str255());
  return t;
}

int32_t setlong(int32_t item, int32_t def) {
  int32_t v = def;
  CFGgetConfigLong(cfgPrefs, item, v, def);
  return v;
}

}  // namespace

void setserverconfiganswer(serverconfiganswer answer) { sAnswer = answer; }

tqfServerConfig::tqfServerConfig(qappn& app) : tqwfld(kKind), mApp(app) {
  mPort = port = settext(kItemPort);
  mThreads = threads = setlong(kItemThreads, kDefaultThreads);
  mSlice = slice = setlong(kItemSlice, kDefaultSlice);
  mBase = base = settext(kItemBase);
  mConnection = connection = settext(kItemConnection);
  logging = app.prefs.getLong(kPrefLogging) + 1;
  records = app.prefs.getLong(kPrefRecords);
  mStrict = strict = app.prefs.getLong(kPrefStrict) != 0 ? 1 : 0;
  mWebShown = app.rtonly == 0;
  setWind(new tqwnd(this, qrect{}, 0, 0));
  mWnd->tofront(1, 1);
}

tqfServerConfig::~tqfServerConfig() {
  deleteownwindow(this);
}

bool tqfServerConfig::ok() {
  if (threads < 1 || threads > kMostThreads) {
    const str255 most(std::to_string(kMostThreads).c_str(), kCsetNative);
    say(kMsgThreads, &most);
    return false;
  }
  if (slice <= 0) {
    say(kMsgSlice, nullptr);
    return false;
  }
  const bool newconnection = connection.compare(mConnection) != 0;
  if (newconnection && !tqiRootprefs::validateWebserviceconnection(connection)) {
    say(kMsgConnection, nullptr);
    return false;
  }
  bool restart = false;
  if (newconnection) {
    CFGsetConfigString(cfgPrefs, kItemConnection, connection);
    WSindex::needNewWSDLAll();
  }
  if (threads != mThreads) {
    CFGsetConfigLong(cfgPrefs, kItemThreads, threads);
    restart = restart || COMMhasListener();
  }
  if (slice != mSlice) CFGsetConfigLong(cfgPrefs, kItemSlice, slice);
  const bool newbase = base.compare(mBase) != 0;
  if (newbase) {
    CFGsetConfigString(cfgPrefs, kItemBase, base);
    WSindex::needNewWSDLAll();
    WSindex::newWebServiceUrl();
  }
  mApp.prefs.setLong(kPrefLogging, logging - 1);
  mApp.prefs.setLong(kPrefRecords, records < 0 ? 0 : records);
  mApp.prefs.setLong(kPrefStrict, strict ? 1 : 0);
  if ((strict != 0) != (mStrict != 0) && !newbase) WSindex::needNewWSDLAll();
  if (port.compare(mPort) != 0) {
    CFGsetConfigString(cfgPrefs, kItemPort, port);
    if (COMMhasListener())
      restart = true;
    else if (!COMMstartServer())
      restart = true;
  }
  mApp.prefs.save();
  if (restart) say(kMsgRestart, nullptr);
  mClosed = true;
  return true;
}

int16_t doServerConfig(qappn& app) {
  tqfServerConfig dialog(app);
  if (sAnswer == nullptr) {
    // Nobody can answer: the question is shown where it can be, answered
    // as Cancel.
    str255 title;
    rstr(kResTitle, title);
    askmessage(0, title, str255());
    dialog.cancel();
    return 0;
  }
  sAnswer(dialog);
  return 0;
}
