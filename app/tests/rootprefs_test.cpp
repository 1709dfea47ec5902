// The preferences item as methods use it: preferences read and assigned
// through notation in method text, their limits, where they persist, the
// configuration store methods, the separators and the report sizes per inch.

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "app/qrtime.h"
#include "app/rtprint.h"
#include "app/tests/rootfixture.h"
#include "app/textfile.h"
#include "core/data/lsttype.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "data/dfengine.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/notation/tqitoolbar.h"
#include "engine/notation/valpass.h"
#include "engine/tests/progfolder.h"
#include "engine/tstack.h"
#include "library/tests/listcells.h"
#include "platform/serialports.h"
#include "print/portlist.h"
#include "print/portprofile.h"
#include "print/pricurdest.h"
#include "print/pridest.h"
#include "server/commserver.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using RootPrefs = roottest::rootfx;
using roottest::vars;

// Assigning a value to a preference: what the assignment answers and what
// the preference reads afterwards.
struct assigncase {
  const char* pref;
  const char* value;
  double answer;
  double reads;
};

void expectassignments(const std::vector<assigncase>& cases, const std::function<vars(const std::string&)>& run) {
  for (const assigncase& c : cases) {
    const vars v = run(std::string("set n to $root.$prefs.") + c.pref + ".$assign(" + c.value +
                       ")\nset code to $root.$prefs." + c.pref);
    EXPECT_EQ(v.n, c.answer) << c.pref << " := " << c.value;
    EXPECT_EQ(v.code, c.reads) << c.pref << " := " << c.value;
  }
}

// The limits: values out of range corrected, or refused with 0 and the
// stored value kept.
TEST_F(RootPrefs, PreferencesCorrectOrRefuseValuesOutOfRange) {
  const std::vector<assigncase> cases = {
      {"$maxcachedclasses", "-5", 1, 30},
      {"$maxcachedclasses", "40000", 1, 30},  // taken as a 16-bit number
      {"$maxcachedclasses", "100", 1, 100},
      {"$locktiming", "61", 1, 60},
      {"$locktiming", "-1", 1, 0},
      {"$idepointsize", "10", 1, 10},
      {"$idepointsize", "70", 1, 10},  // out of 6 to 63: the size stays
      {"$idepointsize", "0", 1, 12},   // the IDE's default size
      {"$jvmminheap", "1000", 1, 1048576},
      {"$jvmmaxheap", "1", 1, 6291456},
      {"$stickymenubar", "256", 1, 0},  // only the low 8 bits count
      {"$secondoption", "2", 1, 1},
      {"$timeslice", "0", 1, 20},
      {"$timeslice", "-3", 1, 20},
      {"$timeslice", "70000", 1, 4464},
      {"$maxrequests", "8191", 1, 8191},
      {"$maxrequests", "8192", 0, 8191},
      {"$maxrequests", "0", 0, 8191},
      {"$threadstacks", "99", 1, 99},
      {"$threadstacks", "100", 0, 99},
      {"$wslogrecords", "0", 0, 100},
      {"$wslogrecords", "250", 1, 250},
  };
  expectassignments(cases, [&](const std::string& t) { return run(t); });
  EXPECT_EQ(tqcTstack::mTimeSlice, 4464);
  tqcTstack::mTimeSlice = 20;
  gMinTicsBetweenLocks = 0;
}

// Report sizes are stored in thousandths of a millimetre and shown per
// inch; a number above 25400 per inch would leave no size and is refused,
// so reading never divides by 0.
TEST_F(RootPrefs, ReportSizesPerInchNeverLeaveASizeOfZero) {
  const rtprintparms saved = qrtime::printparms;
  const std::vector<assigncase> cases = {
      {"$charsperinch", "12", 1, 12},    {"$charsperinch", "0", 1, 10}, {"$charsperinch", "-1", 0, 10},
      {"$charsperinch", "30000", 0, 10}, {"$linesperinch", "0", 1, 6},  {"$linesperinch", "25400", 1, 25400},
      {"$linesperinch", "25401", 0, 25400},
  };
  expectassignments(cases, [&](const std::string& t) { return run(t); });
  EXPECT_EQ(qrtime::printparms.charwidth, 2540);
  EXPECT_EQ(qrtime::printparms.lineheight, 1);
  run("set n to $root.$prefs.$charsperinch.$assign(12)");
  EXPECT_EQ(qrtime::printparms.charwidth, 2116);

  // The page length can be assigned only while its switch is on, yet an
  // assignment in range is stored either way; one out of range is refused.
  const vars v = run(
      "set n to $root.$prefs.$usepagelength.$assign(0)\nset code to $root.$prefs.$pagelength.$canassign\n"
      "set n to $root.$prefs.$pagelength.$assign(5)*10+$root.$prefs.$pagelength.$assign(40000)\n"
      "set s to $root.$prefs.$pagelength\nset msg to $root.$prefs.$usepagewidth.$assign(1)*$root.$prefs.$pagewidth.$canassign");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.n, 10);
  EXPECT_EQ(v.s, "5");
  EXPECT_EQ(v.msg, "1");
  qrtime::printparms = saved;
}

// Preferences of the application object reach the configuration store when
// its record is saved; those kept by the store are there at once.
TEST_F(RootPrefs, PreferencesPersistThroughTheConfigurationStore) {
  const vars v = run(
      "set n to $root.$prefs.$helpdelay.$assign(1234)\nset n to $root.$prefs.$helpbar.$assign(1)\n"
      "set n to $root.$prefs.$wsconnection.$assign('a,b:c')\nset n to $root.$prefs.$threadstacks.$assign(7)\n"
      "set s to $root.$prefs.$wsconnection");
  EXPECT_EQ(v.s, "a,b:c");
  int32_t item = 0;
  CFGgetConfigLong(cfgPrefs, cfgPrefThreadStacks, item, 0);
  EXPECT_EQ(item, 7);
  CFGgetConfigLong(cfgPrefs, cfgPrefHelpTimer, item, 0);
  EXPECT_NE(item, 1234);  // not before the record is saved
  ASSERT_EQ(app->prefs.save(), 0);
  CFGgetConfigLong(cfgPrefs, cfgPrefHelpTimer, item, 0);
  EXPECT_EQ(item, 1234);
  CFGgetConfigLong(cfgPrefs, cfgPrefOptionFlags, item, 0);
  EXPECT_EQ(item & 16, 16);
  // A new application object reads them back.
  app.reset();  // one application object at a time
  app = std::make_unique<qmain>();
  app->prefs.load();
  const vars back = run("set n to $root.$prefs.$helpdelay\nset code to $root.$prefs.$helpbar");
  EXPECT_EQ(back.n, 1234);
  EXPECT_EQ(back.code, 1);
}

// The data bridge server's address is written to its file at once.
TEST_F(RootPrefs, TheDataBridgeServerAddressIsWrittenToItsFile) {
  const vars v = run("set n to $root.$prefs.$zdbserver.$assign('bridge:5000')\nset s to $root.$prefs.$zdbserver");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "bridge:5000");
  str255 address;
  ASSERT_TRUE(readZDBServer(address));
  EXPECT_EQ(address.view(), "bridge:5000");
}

TEST_F(RootPrefs, WebServiceConnectionTextsFollowTheCommaAndColonRule) {
  for (const auto& [text, ok] : std::vector<std::pair<const char*, bool>>{
           {"a,b:c", true}, {"b:c", true}, {"a,", true}, {"", true},
           {",a", false},   {"a,:b", false}, {"a,b,c", false}, {"a:b:c", false}}) {
    run("set n to $root.$prefs.$wsconnection.$assign('old')");
    const vars v =
        run(std::string("set n to $root.$prefs.$wsconnection.$assign('") + text + "')\nset s to $root.$prefs.$wsconnection");
    EXPECT_EQ(v.n, ok ? 1 : 0) << text;
    EXPECT_EQ(v.s, ok ? text : "old") << text;
  }
}

// A log level that is no log level constant changes nothing and answers 0.
TEST_F(RootPrefs, WebServiceLogLevelTakesOnlyItsConstants) {
  vars v = run("set n to $root.$prefs.$wsloglevel.$assign(kWsLogRequests)\nset code to $root.$prefs.$wsloglevel");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 3);
  v = run("set n to $root.$prefs.$wsloglevel.$assign(42)\nset code to $root.$prefs.$wsloglevel");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 3);
}

// The configuration store methods: groups 600 to 609 (or a group constant),
// defaults, the save flag, and too few parameters.
TEST_F(RootPrefs, ConfigurationStoreMethods) {
  vars v = run(
      "set n to $root.$prefs.$getcfglong(605,7,42)\nset code to $root.$prefs.$setcfglong(605,7,9)\n"
      "set msg to $root.$prefs.$getcfglong(605,7,42)");
  EXPECT_EQ(v.n, 42);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.msg, "9");
  for (const char* call : {"$setcfglong(599,7,9)", "$setcfglong(610,7,9)"}) {
    v = run(std::string("set n to 5\nset n to $root.$prefs.") + call);
    EXPECT_EQ(v.n, 0) << call;
  }
  // Too few parameters are refused when the line is built, with the
  // limits, not the data manager's text that shares the error's number.
  const std::string refused = buildmessage("set n to $root.$prefs.$setcfglong(605,7)");
  str255 datatext;
  rstr(101, datatext);
  EXPECT_NE(refused.find("parameters"), std::string::npos) << refused;
  EXPECT_EQ(refused.find(std::string(datatext.view())), std::string::npos) << refused;
  int32_t stored = 0;
  CFGgetConfigLong(static_cast<CFGgroup>(599), 7, stored, -1);
  EXPECT_EQ(stored, -1);

  // Texts, and the save flag: the store file holds the text only once it
  // was saved.
  auto infile = [&](const std::string& text) {
    std::ifstream in(CFGpathName(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    return bytes.find(text) != std::string::npos;
  };
  v = run("set n to $root.$prefs.$setcfgtext(601,3,'qzunsaved',0)\nset s to $root.$prefs.$getcfgtext(601,3,'none')");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "qzunsaved");
  EXPECT_FALSE(infile("qzunsaved"));
  run("set n to $root.$prefs.$setcfgtext(601,4,'qzsaved',1)");
  EXPECT_TRUE(infile("qzsaved"));
  v = run("set s to $root.$prefs.$getcfgtext(601,5,'none')");
  EXPECT_EQ(v.s, "none");
}

TEST_F(RootPrefs, SeparatorsAreReadAndSetAsFiveCharacters) {
  const uchar saved[] = {dpch, coch, fsch, idpch, imsep};
  vars v = run("set n to $root.$prefs.$separators('.,;.,')\nset s to $root.$prefs.$separators()");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, ".,;.,");
  EXPECT_EQ(fsch, ';');
  // A text of another length changes nothing.
  v = run("set n to $root.$prefs.$separators(';.;.')");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(fsch, ';');
  dpch = saved[0];
  coch = saved[1];
  fsch = saved[2];
  idpch = saved[3];
  imsep = saved[4];
}

// Preferences items are equal whatever their parents; the item's own value
// is the item it was reached through.
TEST_F(RootPrefs, ItemsAreEqualAndAnswerTheirOwnValue) {
  const vars v = run(
      "set s to $root.$prefs.$name\nset n to $root.$prefs.$unusedpref4.$canassign\n"
      "set code to $root.$prefs.$unusedpref4.$assign(5)");
  EXPECT_EQ(v.s, "$prefs");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 0);  // nothing is stored, so the assignment does not claim it was
}

// A port this machine has free now.
int freeport() {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&at), sizeof at);
  socklen_t len = sizeof at;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&at), &len);
  ::close(s);
  return ntohs(at.sin_port);
}

bool connects(const char* address, int port) {
  const int s = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(port));
  ::inet_pton(AF_INET, address, &at.sin_addr);
  const bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
  ::close(s);
  return ok;
}

// Assigning the port starts the server, listening on the loopback address
// unless the port text names another; the same text again changes nothing;
// a new port while the server listens waits for the next start, which the
// property inspector is told and code is not.
TEST_F(RootPrefs, AssigningThePortStartsTheServerOnTheLoopbackAddress) {
  ASSERT_FALSE(COMMhasListener());
  // A text that is no port starts nothing, but is kept (it may name a
  // service).
  vars v = run("set n to $root.$prefs.$serverport.$assign('web')\nset s to $root.$prefs.$serverport");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "web");
  EXPECT_FALSE(COMMhasListener());
  // A number that is no port is refused: nothing is stored, nothing starts.
  for (const char* refused : {"-1", "0", "65536", "127.0.0.1:-1", "+80000"}) {
    v = run(std::string("set n to $root.$prefs.$serverport.$assign('") + refused +
            "')\nset s to $root.$prefs.$serverport");
    EXPECT_EQ(v.n, 0) << refused;
    EXPECT_EQ(v.s, "web") << refused;
  }
  EXPECT_FALSE(COMMhasListener());

  const std::string port = std::to_string(freeport());
  v = run("set n to $root.$prefs.$serverport.$assign('" + port + "')\nset s to $root.$prefs.$serverport");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, port);
  std::string address;
  int bound = 0;
  ASSERT_TRUE(COMMlistenerAddress(address, bound));
  EXPECT_EQ(address, "127.0.0.1");
  EXPECT_EQ(std::to_string(bound), port);
  EXPECT_TRUE(connects("127.0.0.1", bound));

  // Another port: the listener stays; code is told nothing, the inspector
  // is told the change waits for a new start.
  auto assign = [&](const std::string& text, uchar inspector) {
    tqiRoot* root = tqiRoot::make();
    const locptype none;
    tqitemref* prefs = root->makeattitem(none, 74, 0);
    fldval value;
    value.setchar(str255(text.c_str(), kCsetNative), 0);
    fldval* parms[1] = {&value};
    valpasstype vp(prefs, none, reinterpret_cast<uchar*>(parms), -1);
    vp.frominspector = inspector;
    fldval result;
    ::testing::internal::CaptureStderr();
    prefs->value(940, 9, 0, vp, result);
    const std::string said = ::testing::internal::GetCapturedStderr();
    delete prefs;
    EXPECT_EQ(result.getlong(), 1);
    return said;
  };
  const std::string other = std::to_string(freeport());
  EXPECT_EQ(assign(other, 0).find("25239"), std::string::npos);
  EXPECT_NE(assign(port, 1).find("25239"), std::string::npos);
  EXPECT_EQ(assign(port, 1).find("25239"), std::string::npos);  // the same text: nothing changes
  ASSERT_TRUE(COMMlistenerAddress(address, bound));
  EXPECT_EQ(std::to_string(bound), port);
  // sys() tells whether it listens and the error of the last bind.
  v = run("set n to sys(122)\nset s to sys(198)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "0");
  COMMstopServer();
  EXPECT_FALSE(connects("127.0.0.1", bound));
  // An address of no interface of this machine cannot be bound.
  v = run("set n to $root.$prefs.$serverport.$assign('192.0.2.1:" + port + "')\nset s to sys(198)");
  EXPECT_FALSE(COMMhasListener());
  EXPECT_EQ(v.s, std::to_string(EADDRNOTAVAIL));
  v = run("set n to sys(122)");
  EXPECT_EQ(v.n, 0);
}

}  // namespace

namespace {

// The docking areas: found by constant and by number, walked 1 to 5, each
// named by its docking constant; without the toolbar manager no bar exists,
// so nothing can show, hide or change one.
TEST_F(RootPrefs, DockingAreasAreFoundAndWalkedAndRefuseChangesWithoutABar) {
  vars v = run(
      "set s to $root.$prefs.$dockingareas.$findident(3).$name\nset n to $root.$prefs.$dockingareas.$count()\n"
      "set msg to $root.$prefs.$dockingareas.$findname(kDockLeft).$ident\n"
      "set code to $root.$prefs.$dockingareas.$findident(6).$cando");
  EXPECT_EQ(v.s, "kDockLeft");
  EXPECT_EQ(v.n, 5);
  EXPECT_EQ(v.msg, "3");
  // An area's own attributes, asked of its item (a path through a member
  // is resolved when it runs).
  const locptype at;
  tqitemref* first = tqiToolbar::make(at, 1, nullptr, 0);
  tqitemref* floating = tqiToolbar::make(at, 5, nullptr, 0);
  fldval zero;
  zero.setlong(0);
  EXPECT_EQ(libtest::askitem(first, at, 446, 9, 0, {zero}, true, nullptr).getlong(), 0);
  EXPECT_EQ(libtest::askitem(first, at, 446, 0, 0, {}, false, nullptr).getlong(), 1);
  EXPECT_EQ(libtest::askitem(floating, at, 446, 10, 0, {}, false, nullptr).getlong(), 0);
  EXPECT_EQ(libtest::askitem(floating, at, 210, 0, 0, {}, false, nullptr).getlong(), 1);
  EXPECT_EQ(libtest::askitem(floating, at, 25, 0, 0, {}, false, nullptr).getlong(), 5);
  delete first;
  delete floating;

  // Two items of one area are equal whatever their parents; next after area
  // 5 gives nothing.
  const locptype none;
  tqitemref* root = tqitemref::makeroot();
  tqitemref* group = root->makeattitem(none, 74, 0)->makeattitem(none, 653, 0);
  fldval five;
  five.setlong(5);
  fldval a = libtest::askitem(group, none, 41, 0, 0, {five}, true, nullptr);
  tqitemref* other = tqiToolbar::make(none, 5, nullptr, 0);
  ASSERT_NE(a.getliveitem(), nullptr);
  EXPECT_TRUE(a.getliveitem()->isequal(none, other));
  fldval after = libtest::askitem(group, none, 47, 0, 0, {a}, true, nullptr);
  EXPECT_EQ(after.getliveitem(), nullptr);
  delete other;
  delete group;
}

}  // namespace

namespace {

// The report destination's texts, switches and variable live in the
// running stack's destination record.
TEST_F(RootPrefs, TheReportDestinationKeepsItsTextsSwitchesAndVariable) {
  const rtprintparms saved = qrtime::printparms;
  vars v = run("set n to $root.$prefs.$destfile.$assign('out.txt')\nset s to $root.$prefs.$destfile\n"
               "set msg to $root.$prefs.$desttext1\nset code to $root.$prefs.$desttext4.$canassign");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "out.txt");
  EXPECT_EQ(v.msg, "");
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(std::string(qrtime::printparms.texts[1].view()), "out.txt");

  const std::vector<assigncase> cases = {
      {"$formfeed", "5", 1, 1},    {"$formfeed", "0", 1, 0},    {"$destswitch1", "1", 1, 1},
      {"$destswitch2", "-1", 1, 1}, {"$pageswitch1", "1", 1, 1}, {"$pageswitch2", "0", 1, 0},
  };
  expectassignments(cases, [&](const std::string& t) { return run(t); });
  const rtprintparms& p = qrtime::printparms;
  EXPECT_EQ(p.formfeed, 0);
  EXPECT_EQ(p.option97 + p.option98 + p.switch298 + p.switch299, 3);

  // The variable is named by itself or by its name; anything else clears it.
  v = run("set n to $root.$prefs.$destvariable.$assign(lst)\nset s to $root.$prefs.$destvariable\n"
          "set code to $root.$prefs.$destvariable.$assign(3)\nset msg to $root.$prefs.$destvariable");
  EXPECT_EQ(v.n, 1);
  EXPECT_NE(v.s.find("lst"), std::string::npos) << v.s;
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.msg, "");
  EXPECT_EQ(gPriCurDest().mTarget, nullptr);

  // No window field exists to hold, so the report field reads as none.
  v = run("set n to $root.$prefs.$reportfield.$assign(0)\nset s to $root.$prefs.$reportfield");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "");
  qrtime::printparms = saved;
}

// The serial port's speed and settings can be changed only while no port
// profile supplies them; the settings are constants of their groups.
TEST_F(RootPrefs, PortSettingsAreConstantsAndAProfileLocksThem) {
  const rtprintparms saved = qrtime::printparms;
  qrtime::printparms.portprofile.clear();
  qrtime::printparms.portbits = 0;
  const std::vector<assigncase> cases = {
      {"$portspeed", "19200", 1, 19200},
      {"$portparity", "kParityOdd", 1, 1},
      {"$portparity", "kHandshakeSoftware", 0, 1},  // a constant of another group
      {"$porthandshake", "kHandshakeHardware", 1, 2},
      {"$portstopbits", "kStopBits2", 1, 1},
      {"$portdatabits", "kDataBits7", 1, 1},
  };
  expectassignments(cases, [&](const std::string& t) { return run(t); });
  EXPECT_EQ(qrtime::printparms.speed, 19200);
  EXPECT_EQ(qrtime::printparms.portbits, 1 | (2 << 2) | (1 << 4) | (1 << 5));

  vars v = run("set n to $root.$prefs.$portprofile.$assign('modem')\n"
               "set code to $root.$prefs.$portspeed.$canassign*10+$root.$prefs.$portparity.$canassign\n"
               "set s to $root.$prefs.$portprofile.$canassign\nset msg to $root.$prefs.$portprofile");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(v.msg, "modem");
  // The entry that means no profile empties it.
  v = run("set n to $root.$prefs.$portprofile.$assign('(no profile)')\nset msg to $root.$prefs.$portprofile\n"
          "set code to $root.$prefs.$portspeed.$canassign*10+$root.$prefs.$portdatabits.$canassign");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.msg, "");
  EXPECT_EQ(v.code, 11);
  qrtime::printparms = saved;
}


// The choices of a preference (its sub-attribute 29), the first cell of
// each line.
std::vector<std::string> choicesof(short anum) {
  tqitemref* prefs = tqiRootprefs::makegroup();
  fldval v;
  EXPECT_TRUE(prefs->value(anum, 29, 0, locptype{}, 127, 255, nullptr, 0, v, 0));
  delete prefs;
  std::vector<std::string> out;
  lsttype* l = v.getlist(0, 1, 0);
  for (int32_t line = 1; l && line <= l->linecnt(); line++) out.push_back(listcells::cell(l, line, 1));
  return out;
}

// A machine with two serial ports.
std::vector<xSerialPort> twoports() { return {{"ttyACM0", "/dev/ttyACM0"}, {"ttyUSB0", "/dev/ttyUSB0"}}; }
std::vector<xSerialPort> noports() { return {}; }

// The port name: the machine's ports are listed from 3 on (this platform
// has neither standard port); assigning a listed port's number takes that
// line's whole text and its number less one; a name is taken as it is, and
// keeps the port number when no port has it.
TEST_F(RootPrefs, ThePortNameIsChosenFromTheMachinesPorts) {
  const rtprintparms saved = qrtime::printparms;
  setserialportlister(twoports);
  auto choices = [] { return choicesof(310); };
  EXPECT_EQ(choices(), (std::vector<std::string>{"3 (ttyACM0)", "4 (ttyUSB0)"}));
  // Assigning a value straight to the item, as an integer or as text.
  auto assign = [](fldval value) {
    tqitemref* prefs = tqiRootprefs::makegroup();
    std::vector<fldval*> parms{&value};
    fldval result;
    EXPECT_TRUE(prefs->value(310, 9, 0, locptype{}, 127, 255, reinterpret_cast<uchar*>(parms.data()), -1, result, 0));
    delete prefs;
    return result.getlong();
  };
  auto integer = [](int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  };
  auto text = [](const char* t) {
    fldval v;
    v.setchar(str255(t, kCsetNative), 0);
    return v;
  };
  struct row {
    fldval value;
    const char* name;
    int32_t number;
  } rows[] = {
      {integer(4), "4 (ttyUSB0)", 3},
      {text("3 (ttyACM0)"), "3 (ttyACM0)", 2},
      {text("elsewhere"), "elsewhere", 2},  // no such port: the number stays
      {integer(9), "", 2},                  // no listed port has that number
      {text("4"), "4", 2},                  // a text is a name, not a number
  };
  for (const row& r : rows) {
    EXPECT_EQ(assign(r.value), 1) << r.name;
    EXPECT_EQ(std::string(qrtime::printparms.portname.view()), r.name);
    EXPECT_EQ(qrtime::printparms.portindex, r.number) << r.name;
  }
  // Through method text: read back, always assignable.
  const vars v = run("set n to $root.$prefs.$portname.$assign('4 (ttyUSB0)')\nset s to $root.$prefs.$portname\n"
                     "set code to $root.$prefs.$portname.$canassign");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "4 (ttyUSB0)");
  EXPECT_EQ(v.code, 1);
  // Without ports the standard names still give their numbers; the list
  // is empty.
  setserialportlister(noports);
  EXPECT_TRUE(choices().empty());
  int32_t number = -1;
  EXPECT_EQ(gPortNameToNumber(str255("printer port", kCsetNative), &number), 0);
  EXPECT_EQ(number, 1);
  EXPECT_EQ(gPortNameToNumber(str255("4 (ttyUSB0)", kCsetNative), &number), 1201);
  // A list that comes with lines keeps them, the ports after them.
  setserialportlister(twoports);
  qlist mine;
  ASSERT_EQ(mine.clear(listText), 0);
  str255 own("own line", kCsetNative);
  mine.insline(0, &own, 0);
  gBuildPortList(mine, 0);
  ASSERT_EQ(mine.linecnt(), 3);
  str255 first;
  mine.getline(1, &first);
  EXPECT_EQ(first.view(), "own line");
  mine = qnil;
  setserialportlister(nullptr);
  qrtime::printparms = saved;
}

// The port profiles the choices of 935 offer after the entry that means no
// profile: the files with the profile extension in the profile folder that
// read as profiles, in name order; other files are passed over.
TEST_F(RootPrefs, PortProfileChoicesAreTheSavedProfiles) {
  enginetest::progfolder folder("profiles");
  auto choices = [] { return choicesof(935); };
  // No folder yet: only the no-profile entry.
  EXPECT_EQ(choices(), (std::vector<std::string>{"(no profile)"}));
  const std::filesystem::path dir = folder.dir / "profiles";
  std::filesystem::create_directories(dir);
  EXPECT_EQ(choices(), (std::vector<std::string>{"(no profile)"}));
  auto write = [&](const char* name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  };
  const std::string dediv = "DeDIV" + std::string(27, 'x') + std::string(80, '\x01');
  write("slow.zpr", dediv);
  write("fast.zpr", dediv);
  write("broken.zpr", "not a profile at all, not even close to one");
  write("notes.txt", dediv);
  EXPECT_EQ(choices(), (std::vector<std::string>{"(no profile)", "fast", "slow"}));

  // Reading one by name: the text before a comma names it.
  tagDCB settings{};
  EXPECT_EQ(readPortProfile(str255("fast,9600", kCsetNative), settings), 0);
  EXPECT_EQ(settings.bytes[0], 1);
  EXPECT_EQ(readPortProfile(str255("missing", kCsetNative), settings), -14);
  EXPECT_EQ(readPortProfile(str255("broken", kCsetNative), settings), -15);
  EXPECT_EQ(readPortProfile(str255(std::string(32, 'a').c_str(), kCsetNative), settings), -1);
  EXPECT_EQ(readPortProfile(str255("", kCsetNative), settings), -1);
  // A name that would lead out of the folder is refused before any file
  // is looked at, also where such a file exists.
  std::ofstream(folder.dir / "outside.zpr", std::ios::binary) << dediv;
  EXPECT_EQ(readPortProfile(str255("../outside", kCsetNative), settings), -1);
}

}  // namespace

namespace {

// The screen report window is written as a window is opened by name: the
// name, then its place and its position keyword when given.
TEST_F(RootPrefs, TheScreenReportWindowReadsAsItWasWritten) {
  const rtprintparms saved = qrtime::printparms;
  const str255 savedname = threadGMvars::current().repwindow;
  str255 stacked, centred;
  rstr(8210, stacked);
  rstr(8211, centred);
  const std::string s(stacked.view()), c(centred.view());
  struct row {
    std::string assigned, reads;
  } rows[] = {
      {"R/10/20/200/100/" + s, "R/10/20/200/100/" + s},
      {"R", "R"},
      {"Sales.Screen/" + c, "Sales.Screen/" + c},
      // Fewer than four numbers give no place.
      {"R/10/20", "R"},
      {"R/x", "R/x"},
  };
  for (const row& r : rows) {
    const vars v = run("set n to $root.$prefs.$reportwindow.$assign(" + quoted(r.assigned) +
                       ")\nset s to $root.$prefs.$reportwindow");
    EXPECT_EQ(v.n, 1) << r.assigned;
    EXPECT_EQ(v.s, r.reads) << r.assigned;
  }
  // The place lives in the destination record, the name with the stack.
  run("set n to $root.$prefs.$reportwindow.$assign('R/10/20/200/100')");
  EXPECT_EQ(qrtime::printparms.screenrect.right, 209);
  EXPECT_EQ(qrtime::printparms.screenrect.bottom, 119);
  EXPECT_EQ(std::string(threadGMvars::current().repwindow.view()), "R");
  qrtime::printparms = saved;
  threadGMvars::current().repwindow = savedname;
}

}  // namespace

#include "engine/tqcmd.h"
#include "library/wsindex.h"

namespace {

// Whether both descriptions of a service of lib are to be made again.
bool stale(tqappfile* lib, const char* name) {
  WSindex::service* s = lib->getWebServiceIndex()->isService(str255(name, kCsetNative));
  return s != nullptr && s->stale[0] && s->stale[1];
}
// Marks both descriptions of the service made.
void madewsdl(tqappfile* lib, const char* name) {
  fldval none;
  for (int form = 0; form < 2; ++form)
    lib->getWebServiceIndex()->setNewWSDL(str255(name, kCsetNative), none, form);
}

// A new service address, connection text or strictness makes every web
// service describe itself again; a new address also gives the services
// their new addresses. The same value again changes nothing.
TEST_F(RootPrefs, WebServiceSettingsMakeTheDescriptionsAgain) {
  tqappfile* lib = nullptr;
  ASSERT_EQ(app->openapp(lib, libtest::nm(newlib("ws.lbs")), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0, 0, 0), 0);
  ASSERT_NE(lib->getWebServiceIndex()->addServiceIfNecessary(str255("orders", kCsetNative)), nullptr);
  run("set n to $root.$prefs.$wsaddress.$assign('')\nset n to $root.$prefs.$wsconnection.$assign('')\n"
      "set n to $root.$prefs.$strictwsdl.$assign(1)");

  const struct {
    const char* line;
    bool again;
  } cases[] = {
      {"set n to $root.$prefs.$wsaddress.$assign('http://shop.example')", true},
      {"set n to $root.$prefs.$wsaddress.$assign('http://shop.example')", false},
      {"set n to $root.$prefs.$wsconnection.$assign('a,b:c')", true},
      {"set n to $root.$prefs.$wsconnection.$assign('a,b,c')", false},
      {"set n to $root.$prefs.$strictwsdl.$assign(0)", true},
      {"set n to $root.$prefs.$strictwsdl.$assign(0)", false},
  };
  for (const auto& c : cases) {
    madewsdl(lib, "orders");
    ASSERT_FALSE(stale(lib, "orders"));
    run(c.line);
    EXPECT_EQ(stale(lib, "orders"), c.again) << c.line;
  }
  const WSindex::service* s = lib->getWebServiceIndex()->isService(str255("orders", kCsetNative));
  ASSERT_NE(s, nullptr);
  const std::string uri(s->uri.begin(), s->uri.end());
  EXPECT_NE(uri.find("http://shop.example"), std::string::npos) << uri;
  run("set n to $root.$prefs.$wsaddress.$assign('')\nset n to $root.$prefs.$wsconnection.$assign('')\n"
      "set n to $root.$prefs.$strictwsdl.$assign(1)");
}

// The web-service log opens only when asked as a method, with parentheses.
TEST_F(RootPrefs, TheWebServiceLogOpensAsAMethod) {
  const uchar server = tqcWSSnotif::smServerFlag;
  tqcWSSnotif::smServerFlag = 1;
  const vars v = run("set n to $root.$prefs.$openwslog()\nset s to $root.$prefs.$openwslog");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "");
  tqcWSSnotif::smServerFlag = server;
}

}  // namespace

#include "app/help.h"

namespace {

// The help bar's font, as its name, ";" and its size: an empty text gives
// the default font back; a size beyond what a byte holds is the largest
// size, where it wrapped (256 gave a size of 0) and its digits were
// multiplied past what a number holds.
TEST_F(RootPrefs, TheHelpFontIsSetFromItsTextAndTheDefaultComesBack) {
  str255 dflt;
  gHLPdata().setDefaultHelpFont();
  gHLPdata().getHelpFontAndSize(dflt);
  const struct {
    const char* text;
    std::string reads;
  } cases[] = {
      {"Courier;12", "Courier;12"},
      {"Mono;256", "Mono;255"},
      {"Mono;999999999999999999999", "Mono;255"},
      {"Serif", "Serif;8"},
      {"", std::string(dflt.view())},
  };
  for (const auto& c : cases) {
    const vars v = run(std::string("set n to $root.$prefs.$helpfont.$assign('") + c.text +
                       "')\nset s to $root.$prefs.$helpfont\nset code to $root.$prefs.$helpfont.$canassign");
    EXPECT_EQ(v.n, 1) << c.text;
    EXPECT_EQ(v.s, c.reads) << c.text;
    EXPECT_EQ(v.code, 1) << c.text;
  }
}

}  // namespace

#include "core/text/locdata.h"
#include "engine/impexp/tqexport.h"

namespace {

// The running language is read only; the one for the next start is refused
// with its message while no language data is loaded, and the language
// stays. Exports' nulls-as-empty switch is the exporter's.
TEST_F(RootPrefs, LanguagesAndTheExportOfNulls) {
  str255 running;
  gLOCdata().getCurrentLanguage(running);
  vars v = run("set s to $root.$prefs.$language\nset n to $root.$prefs.$language.$canassign\n"
               "set code to $root.$prefs.$nextlanguage.$assign('FRENCH')\nset msg to $root.$prefs.$nextlanguage");
  EXPECT_EQ(v.s, running.view());
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.msg, "");

  const bool saved = tqexport::mExportNullsAsEmpty;
  tqexport::mExportNullsAsEmpty = false;
  v = run("set n to $root.$prefs.$exportnullsempty.$assign(2)\nset code to $root.$prefs.$exportnullsempty");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_TRUE(tqexport::mExportNullsAsEmpty);
  v = run("set n to $root.$prefs.$exportnullsempty.$assign(0)\nset code to $root.$prefs.$exportnullsempty");
  EXPECT_EQ(v.code, 0);
  EXPECT_FALSE(tqexport::mExportNullsAsEmpty);
  tqexport::mExportNullsAsEmpty = saved;
}

}  // namespace

#include "app/qbase.h"
#include "core/data/finfotype.h"
#include "core/data/qlist.h"

namespace {

// The IDE tools preference: the stored tools list's file names of the tools
// opened at start-up, in lower case, separated by the parameter separator.
TEST_F(RootPrefs, TheIdeToolsTextNamesTheToolsOpenedAtStartUp) {
  qlist tools;
  ASSERT_EQ(tools.clear(listVariable), 0);
  const ffttype types[] = {kCharacter, kCharacter, kInteger};
  for (short c = 1; c <= 3; ++c) {
    finfotype type;
    type.type = types[c - 1];
    type.length = c < 3 ? 255 : 0;
    tools.addcol(c, type, nullptr);
  }
  for (const auto& [file, opens] : {std::pair<const char*, int>{"Tools.LBS", 1}, {"other.lbs", 0}, {"Third.lbs", 1}}) {
    const int32_t line = tools.insline(0, nullptr, 0);
    ASSERT_GT(line, 0);
    fldval v;
    v.setchar(str255(file, kCsetNative), 0);
    tools.putcval(line, 2, v);
    v.setlong(opens);
    tools.putcval(line, 3, v);
  }
  fldval whole;
  whole.setlist(tools.getlist(), 0, 0);
  CFGsetConfigItem(cfgIdeTools, 1100, whole);
  qbase::cleanUpTools();
  const vars v = run("set s to $root.$prefs.$idetools");
  EXPECT_EQ(v.s, std::string("tools.lbs") + static_cast<char>(fsch) + "third.lbs");
  fldval none;
  CFGsetConfigItem(cfgIdeTools, 1100, none);
  qbase::cleanUpTools();
  tools = qnil;
}

}  // namespace

#include "platform/screen.h"

namespace {

// Full-screen mode takes the low byte of the value; the single-instance
// setting, which this platform does not keep, reads 0 and takes nothing.
TEST_F(RootPrefs, FullScreenTakesTheLowByteAndSingleInstanceTakesNothing) {
  const uchar saved = getFullScreenMode();
  const std::vector<assigncase> cases = {
      {"$fullscreen", "1", 1, 1},   {"$fullscreen", "256", 1, 0}, {"$fullscreen", "257", 1, 1},
      {"$fullscreen", "0", 1, 0},   {"$singleinstance", "1", 0, 0},
  };
  expectassignments(cases, [&](const std::string& t) { return run(t); });
  const vars v = run("set n to $root.$prefs.$fullscreen.$canassign\nset code to $root.$prefs.$singleinstance.$canassign");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  setFullScreenMode(saved);
}

}  // namespace
