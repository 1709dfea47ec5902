// The runtime layer: its error code, computed hash variables, system
// values, enter-data variables and its handling of idle, timer and library
// events, run through methods where the value is one methods see.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "app/bmpmanager.h"
#include "app/copyright.h"
#include "app/firstlibs.h"
#include "app/hashvals.h"
#include "app/prefs.h"
#include "app/qmain.h"
#include "app/qrtime.h"
#include "app/sqcrtime.h"
#include "app/rtprint.h"
#include "app/sysvals.h"
#include "app/timerseq.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/vartables.h"
#include "engine/calc/calcrec.h"
#include "engine/edvars.h"
#include "engine/method/aparr.h"
#include "engine/method/gnum.h"
#include "engine/methodtrace.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"
#include "engine/tests/progfolder.h"
#include "engine/tqcfld.h"
#include "engine/tstack.h"
#include "library/applist.h"
#include "menus/toolbars.h"
#include "platform/locale.h"
#include "platform/ostext.h"
#include "platform/oswindow.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"
#include "platform/tqwnd.h"
#include "windows/edata.h"
#include "plugins/compmanager.h"
#include "ide/cstlibrary.h"
#include "plugins/tests/bundles.h"
#include "print/pricurdest.h"
#include "print/prioutput.h"

namespace {

int gMessages = 0;
int16_t gLastMessage = 0;
void countmess(short code, uchar) {
  ++gMessages;
  gLastMessage = code;
}
int gBells = 0;
void countbell() { ++gBells; }

using flowtest::FlowFixture;

class Runtime : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    // The application object whose runtime layer the methods reach, the
    // test's own.
    app = std::make_unique<qmain>();
    rt().edvars.reset();
    gMessages = gBells = 0;
    savedMess = qrtime::smMess;
    savedBell = qrtime::smBell;
    qrtime::smMess = countmess;
    qrtime::smBell = countbell;
  }
  void TearDown() override {
    qrtime::smMess = savedMess;
    qrtime::smBell = savedBell;
    rt().edvars.reset();
    gTimers().settimseq(methodptr{}, 0);
    gTimers().setaboutseq(methodptr{});
    gDesignMode = 0;
    app.reset();
    FlowFixture::TearDown();
  }
  static qrtime& rt() { return grtime(); }
  std::unique_ptr<qmain> app;
  // A class method of the test's class as a timer or about method.
  methodptr pointer(short method) const {
    methodptr p;
    p.at.app = ref.app;
    p.at.cls = ref.cls;
    p.at.method = method;
    return p;
  }

  // The value of a computed hash variable as the runtime reads it.
  int32_t hash(short n) {
    fldval v;
    EXPECT_TRUE(rtgethashval(cloc, n, v)) << n;
    return v.getlong();
  }
  void puthash(short n, int32_t x) {
    fldval v;
    v.setlong(x);
    EXPECT_TRUE(rtputhashval(cloc, n, v)) << n;
  }
  std::string sys(int32_t n) {
    fldval v;
    if (!rtevalsys(cloc, n, v)) return "<none>";
    str255 t;
    v.getchar(t, 0);
    return std::string(t.view());
  }
  // Sends an event command to the runtime; answers what it set next to.
  tqcmd* event(int32_t code) {
    tqcEv ev(code, nullptr);
    tqcmd* next = nullptr;
    rt().send(&ev, next);
    return next;
  }
  int32_t methodsOnMain() {
    int32_t n = 0;
    for (const tqcmd* c = mainStack->top(); c; c = c->next)
      if (c->kind == kCmdSeqn) ++n;
    return n;
  }

  rtmessproc savedMess = nullptr;
  rtbellproc savedBell = nullptr;
};

// ---------------------------------------------------------------- errors

TEST_F(Runtime, ErrorCodeTextAndIgnoredCodes) {
  str255 t1501;
  rstr(1501, t1501);
  std::string small(t1501.view());
  small.replace(small.find('$'), 1, "42");
  str255 t25216;
  rstr(25216, t25216);
  struct row {
    int32_t code;
    const char* text;
    int32_t wantcode;
    std::string wanttext;
  } rows[] = {
      {42, nullptr, 42, small},
      {25216, nullptr, 25216, std::string(t25216.view())},
      {125216, nullptr, 125216, std::string(t25216.view())},
      {7, "one//two", 7, "one\rtwo"},
      {0, nullptr, 0, ""},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.code);
    str255 given(r.text ? r.text : "", kCsetNative);
    qrtime::seterrcode(r.code, r.text ? &given : nullptr);
    int32_t code = -1;
    str255 text;
    qrtime::geterrcode(code, text);
    EXPECT_EQ(code, r.wantcode);
    str255 want(r.wanttext.c_str(), kCsetNative);
    want.replaceDoubleSlashWithNewLine();
    EXPECT_EQ(std::string(text.view()), std::string(want.view()));
  }
  // 1650 to 1681, also with the offset, leave the current error alone.
  qrtime::seterrcode(5);
  for (int32_t c : {1650, 1681, 101660}) {
    qrtime::seterrcode(c);
    EXPECT_EQ(qrtime::geterrcode(), 5) << c;
  }
  qrtime::seterrcode(1682);
  EXPECT_EQ(qrtime::geterrcode(), 1682);
  // With a text of their own (a print error's message) they are recorded,
  // with the text.
  for (int32_t c : {1650, 101650, 101681}) {
    SCOPED_TRACE(c);
    const str255 given("the port cannot be opened//it is busy", kCsetNative);
    qrtime::seterrcode(c, &given);
    int32_t code = -1;
    str255 text;
    qrtime::geterrcode(code, text);
    EXPECT_EQ(code, c);
    EXPECT_EQ(std::string(text.view()), "the port cannot be opened\rit is busy");
  }
  // So a print error reaches the current error with its message.
  EXPECT_EQ(gPriDoError(kPriErrNoDevice), 1650);
  EXPECT_EQ(qrtime::geterrcode(), 101650);
  qrtime::seterrcode(0);
}

// 101 stands for the data manager's own code and text: the code replaces
// it, keeping the fatal offset.
TEST_F(Runtime, ErrorCode101TakesTheDataManagersCode) {
  EXPECT_EQ(dmcDataerr(5), 101);
  str255 text;
  qrtime::seterrcode(100101);
  int32_t code = 0;
  qrtime::geterrcode(code, text);
  EXPECT_EQ(code, 100005);
  EXPECT_EQ(std::string(text.view()), std::string(errstring.view()));
  qrtime::seterrcode(101);
  EXPECT_EQ(qrtime::geterrcode(), 5);
  qrtime::seterrcode(0);
}

// Within a scope that disables them, error codes are not recorded: a
// caller that only tries a calculation leaves the current error as it was,
// and the scope's end lets codes through again.
TEST_F(Runtime, AScopeThatDisablesErrorCodesLeavesTheCurrentErrorAlone) {
  qrtime::seterrcode(25216);
  {
    DMRdisableErrCodeAndText quiet;
    qrtime::seterrcode(42);
    const str255 given("not to be seen", kCsetNative);
    qrtime::seterrcode(7, &given);
    EXPECT_EQ(qrtime::geterrcode(), 25216);
  }
  qrtime::seterrcode(42);
  EXPECT_EQ(qrtime::geterrcode(), 42);
  qrtime::seterrcode(0);
}

// Methods read the code through #ERRCODE and #ERRTEXT.
TEST_F(Runtime, MethodsSeeTheErrorAsHashVariables) {
  qrtime::seterrcode(25216);
  storetext(1, "set a to #ERRCODE\nset s to #ERRTEXT");
  EXPECT_EQ(run(1, false), 0);
  EXPECT_DOUBLE_EQ(num("a"), 25216);
  str255 want;
  rstr(25216, want);
  EXPECT_EQ(text("s"), std::string(want.view()));
  qrtime::seterrcode(0);
}

// A text that eval cannot read leaves the reader's code as the current
// error, and its message with the place of the fault in front (start and
// end, each followed by a colon) as #ERRTEXT: the text was the bare message.
TEST_F(Runtime, AnUnreadableEvalTextLeavesTheReadersErrorWithItsPlace) {
  qrtime::seterrcode(0);
  storetext(1, "show message {[eval('1+')]}\nset a to #ERRCODE\nset s to #ERRTEXT");
  EXPECT_EQ(run(1, false), 0);
  const double code = num("a");
  EXPECT_GE(code, 800);
  EXPECT_LE(code, 825);
  str255 reason;
  rstr(static_cast<int32_t>(code), reason);
  const std::string shown = text("s");
  const std::string tail = std::string(reason.view());
  ASSERT_GT(shown.size(), tail.size()) << shown;
  EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail);
  const std::string place = shown.substr(0, shown.size() - tail.size());
  size_t digits = 0;
  int colons = 0;
  for (char c : place) {
    if (c == ':') {
      EXPECT_GT(digits, 0u) << shown;
      digits = 0;
      ++colons;
    } else {
      EXPECT_TRUE(c >= '0' && c <= '9') << shown;
      ++digits;
    }
  }
  EXPECT_EQ(colons, 2) << shown;
  qrtime::seterrcode(0);
}

// A handler reads the error it was started for as #ERRCODE and #ERRTEXT,
// and the method it resumes still sees that error: a raised error as given,
// a failed command with the offset of a failure. They read what an earlier
// error had left (or nothing): the stack kept its record to itself. A do
// line calling a method a row does not have says which.
TEST_F(Runtime, AHandlerSeesItsErrorAsHashVariables) {
  addclassvar("s2", kCharacter, 0);
  addclassvar("rw", kRow, 0);
  str255 division, notfound;
  rstr(8080, division);
  rstr(25156, notfound);
  const struct {
    const char* line;
    int32_t code;
    std::string text;
  } cases[] = {
      {"raise error 1234,'my text'", 1234, "my text"},
      {"set b to 1/0", 108080, std::string(division.view())},
      {"call nosuchmethod", 100101, "nosuchmethod"},
      {"do rw.$define(a)\ndo rw.$assigncols(a)", 125156,
       std::string(notfound.view()) + ": rw.$assigncols"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    qrtime::seterrcode(0);
    EXPECT_EQ(storetext(2, "set a to #ERRCODE\nset s to #ERRTEXT\nresume after error"), "");
    EXPECT_EQ(storetext(1, std::string("add error handler 2\n") + c.line +
                               "\nset c to #ERRCODE\nset s2 to #ERRTEXT\nremove error handler 2"),
              "");
    resetvars();
    EXPECT_EQ(run(1, false), 0) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("a"), c.code);
    EXPECT_NE(text("s").find(c.text), std::string::npos) << text("s");
    EXPECT_DOUBLE_EQ(num("c"), c.code);
    EXPECT_NE(text("s2").find(c.text), std::string::npos) << text("s2");
  }
  qrtime::seterrcode(0);
}

// A notation error is shown with its path and reason put into the message's
// places: #ERRTEXT showed the message's bare pattern.
TEST_F(Runtime, ANotationErrorShowsItsPathInErrtext) {
  qrtime::seterrcode(0);
  // The name is read when the line runs, so that the builder cannot refuse it.
  storetext(1, "set s to '$nosuchpref'\nset b to $root.$prefs.[s]\nset a to #ERRCODE\nset s to #ERRTEXT");
  EXPECT_EQ(run(1, false), 0);
  EXPECT_DOUBLE_EQ(num("a"), 25207);
  const std::string shown = text("s");
  str255 pattern;
  rstr(25207, pattern);
  EXPECT_NE(shown, std::string(pattern.view()));
  EXPECT_NE(shown.find("$nosuchpref"), std::string::npos) << shown;
  str255 reason;
  rstr(834, reason);
  EXPECT_NE(shown.find(std::string(reason.view())), std::string::npos) << shown;
  qrtime::seterrcode(0);
}

// ---------------------------------------------------------------- hash variables

TEST_F(Runtime, EventTestsFollowKindStartCodeAndKey) {
  struct row {
    short number;
    int32_t kind, start;
    int32_t want;
  } rows[] = {
      {69, 1, 1, 1}, {69, 2, 1, 1},  {69, 3, 1, 0},   {70, 1, 1, 1},   {72, 3, 1, 1},   {73, 6, 1, 1},
      {74, 7, 1, 1}, {74, 6, 1, 0},  {75, 0, 4, 1},   {79, 0, 10, 1},  {80, 10, 1, 1},  {82, 12, 1, 1},
      {84, 11, 1, 0}, {85, 8, 1, 1}, {127, 0, 15, 1}, {133, 0, 19, 1}, {135, 0, 20, 1}, {140, 0, 25, 1},
      {140, 0, 24, 0}, {148, 0, 26, 1}, {151, 0, 28, 1}, {155, 0, 32, 1}, {161, 17, 1, 1}, {158, 17, 1, 0},
      // Events 16002 to 16008 also arrive numbered 10999 lower.
      {142, 0, 5004, 1}, {141, 0, 5004, 0}, {142, 0, 16003, 1}, {141, 0, 16003, 0}, {147, 0, 16008, 1},
      {147, 0, 5009, 1}, {94, 1, 1, 0},
  };
  for (const row& r : rows) {
    rt().edvars.evkind = r.kind;
    rt().edvars.startcode = r.start;
    EXPECT_EQ(hash(r.number), r.want) << r.number << " kind " << r.kind << " start " << r.start;
  }
  rt().edvars.key = makekey('a', 1, 0, 1);
  EXPECT_EQ(hash(88), 1);
  EXPECT_EQ(hash(89), 1);
  EXPECT_EQ(hash(91), 0);
  // Numbers not answered here stay with the record.
  fldval v;
  v.setlong(77);
  for (short n : {63, 100, 109, 113, 121, 124, 125, 162}) EXPECT_FALSE(rtgethashval(cloc, n, v)) << n;
  EXPECT_EQ(v.getlong(), 77);
}

TEST_F(Runtime, FlagAndEventVariablesThroughMethods) {
  rt().edvars.evkind = 2;
  storetext(1,
            "set #F to 7\nset a to #F\nset b to #KIND2\nset #EVCODE to 2\n"
            "set #EVTEXT to 'typed'");
  EXPECT_EQ(run(1, false), 0);
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_DOUBLE_EQ(num("b"), 1);
  EXPECT_EQ(rt().edvars.evcode, 2);
  EXPECT_EQ(std::string(rt().edvars.text.view()), "typed");
}

// #F belongs to the calling thread: another thread reads and sets its own.
TEST_F(Runtime, FlagIsPerThread) {
  puthash(101, 1);
  int32_t seen = -1;
  std::thread other([&] {
    fldval v;
    rtgethashval(cloc, 101, v);
    seen = v.getlong();
    v.setlong(0);
    rtputhashval(cloc, 101, v);
  });
  other.join();
  EXPECT_EQ(seen, 0);
  EXPECT_EQ(hash(101), 1);
  puthash(101, 0);
}

TEST_F(Runtime, CurrentListLineMaximumAndSelection) {
  threadDMvars::current().curlist = fldfnxn();
  EXPECT_EQ(hash(104), 0);
  EXPECT_EQ(hash(102), 0);
  puthash(102, 3);  // no list: nothing happens
  lsttype* l = makelist(12, {2});
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(hash(104), 12);
  fldval name;
  ASSERT_TRUE(rtgethashval(cloc, 117, name));
  str255 listname;
  name.getchar(listname, 0);
  EXPECT_EQ(std::string(listname.view()), "lst");
  puthash(103, 5);
  EXPECT_EQ(l->linemax(), 12);
  puthash(103, 20);
  EXPECT_EQ(hash(103), 20);
  puthash(103, 2000000000);
  EXPECT_EQ(l->linemax(), 1000000000);
  puthash(102, 2);
  EXPECT_EQ(hash(102), 2);
  EXPECT_EQ(hash(120), 1);
  puthash(120, 0);
  EXPECT_FALSE(l->islinesel(2, 0));
  puthash(102, 3);
  EXPECT_EQ(hash(120), 0);
  puthash(120, 1);
  EXPECT_TRUE(l->islinesel(3, 0));
}

// ---------------------------------------------------------------- sys()

TEST_F(Runtime, SystemValues) {
  const std::string cpus = std::to_string(sysconf(_SC_NPROCESSORS_ONLN));
  struct row {
    int32_t n;
    std::string want;
  } rows[] = {
      {6, "U"}, {8, "MAC600"}, {9, "/"}, {87, "72"}, {88, "72"}, {112, "1"}, {197, "0"}, {206, "1"},
      {210, cpus}, {30, ""}, {50, ""}, {79, ""}, {2, "2"}, {3007, ""}, {83, "0"}, {25, "<none>"}, {0, "<none>"},
      {186, "<none>"}, {6002, "<none>"}, {3005, ""}, {6001, ""},
  };
  for (const row& r : rows) EXPECT_EQ(sys(r.n), r.want) << r.n;
  // The current report and search classes by name, empty when none is set
  // or the class is gone.
  threadGMvars& gm = threadGMvars::current();
  const fmtref savedrep = gm.repclass, savedsrch = gm.srchclass;
  gm.repclass = fmtref{};
  gm.srchclass = ref;
  EXPECT_EQ(sys(80), "");
  EXPECT_EQ(sys(81), "flow");
  gm.repclass = ref;
  gm.srchclass = fmtref{&lib, 999};
  EXPECT_EQ(sys(80), "flow");
  EXPECT_EQ(sys(81), "");
  gm.repclass = savedrep;
  gm.srchclass = savedsrch;
  // Switches: each answers an empty value and sets its flag.
  struct sw {
    int32_t n;
    uchar qrtime::*flag;
    uchar want;
  } switches[] = {
      {4000, &qrtime::compdebug, 1},          {4001, &qrtime::compdebug, 0},
      {3005, &qrtime::logautosend, 1},        {3006, &qrtime::logautosend, 0},
      {6001, &qrtime::pagesizefromdevice, 1}, {6000, &qrtime::pagesizefromdevice, 0},
  };
  for (const sw& w : switches) {
    EXPECT_EQ(sys(w.n), "") << w.n;
    EXPECT_EQ(rt().*(w.flag), w.want) << w.n;
  }
  // The version numbers begin with a digit; a library kept only in memory
  // has no file name.
  for (int32_t n : {1, 117}) {
    const std::string v = sys(n);
    ASSERT_FALSE(v.empty()) << n;
    EXPECT_TRUE(v[0] >= '0' && v[0] <= '9') << n << " " << v;
  }
  EXPECT_EQ(sys(10), "");
  EXPECT_EQ(osversiontext(10, 4, 9), "10.49");
  const std::string os = sys(7);
  EXPECT_NE(os, "0.00");
  EXPECT_NE(os.find('.'), std::string::npos);
  // The calculation function reaches the runtime.
  storetext(1, "set s to sys(210)\nset a to sys(6)='U'");
  EXPECT_EQ(run(1, false), 0);
  EXPECT_EQ(text("s"), cpus);
  EXPECT_DOUBLE_EQ(num("a"), 1);
  // The platform's letter and the path separator: the functions that name
  // them say what the system values say, the separator the one the file
  // layer reads in a path.
  storetext(1, "set s to concat(platform(),pathsep(),sys(6),sys(9))");
  EXPECT_EQ(run(1, false), 0);
  EXPECT_EQ(text("s"), "U/U/");
}

// The program's folder (115, and 209 as its bundle folder) is a path in
// the system's text: a folder whose name holds a letter beyond ASCII must
// read as that letter, so that a path made from the value reaches the
// folder again.
TEST_F(Runtime, TheProgramsFolderReadsAsItsLetters) {
  const std::string saved = qfile::programFolder();
  const std::string folder = maketempdir("caf\xC3\xA9-\xE2\x82\xAC");  // "café-€" in UTF-8
  ASSERT_FALSE(folder.empty());
  qfile::setProgramFolder(folder);
  for (int32_t n : {115, 209}) {
    fldval v;
    EXPECT_TRUE(rtevalsys(cloc, n, v)) << n;
    str255 t;
    v.getchar(t, 0);
    t.convcset(kCsetPlatform);
    EXPECT_EQ(ostext::macRomanToUtf8(t.chars(), t.len()), folder) << n;
  }
  qfile::setProgramFolder(saved);
  std::filesystem::remove(folder);
}

// The values that follow the program's state: the current calculation (89),
// the trace log (193) and the class array's counters (190, 191).
TEST_F(Runtime, SystemValuesOfTheProgramsState) {
  EXPECT_EQ(sys(89), "");
  storetext(1, methodtext::cmdname(18) + " a>1\nset s to sys(89)");
  EXPECT_EQ(run(1, false), 0);
  EXPECT_EQ(text("s"), "a>1");
  storetext(1, methodtext::cmdname(18) + "\nset s to sys(89)");
  EXPECT_EQ(run(1, false), 0);
  EXPECT_EQ(text("s"), "");

  // The trace log's lines, in order.
  traceClear();
  traceAdd("first\tdetail");
  traceAdd("second");
  fldval trace;
  ASSERT_TRUE(rtevalsys(cloc, 193, trace));
  lsttype* lines = trace.getlist(0, 1, 0);
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->linecnt(), 2);
  fldval cell;
  str255 t;
  lines->getcval(2, 1, kCharacter, 0, cell);
  cell.getchar(t, 0);
  EXPECT_EQ(std::string(t.view()), "second");
  traceClear();

  EXPECT_EQ(sys(190), std::to_string(aparr().added()));
  EXPECT_EQ(sys(191), std::to_string(aparr().evicted()));

}

// The lists: no window is open, so 194 and 195 are empty lists with their
// columns; 196 has a line for each open library.
TEST_F(Runtime, ListsOfWindowsAndLibraries) {
  struct row {
    int32_t n;
    short cols;
    int32_t lines;
  } rows[] = {{194, 3, 0}, {195, 1, 0}, {196, 5, 1}};
  lib.setinternalname(str255("LIB", kCsetNative));
  gSetFirstApp(&lib);
  for (const row& r : rows) {
    fldval v;
    ASSERT_TRUE(rtevalsys(cloc, r.n, v)) << r.n;
    lsttype* l = v.getlist(0, 1, 0);
    ASSERT_NE(l, nullptr) << r.n;
    EXPECT_EQ(l->colcnt(), r.cols) << r.n;
    EXPECT_EQ(l->linecnt(), r.lines) << r.n;
  }
  fldval v;
  rtevalsys(cloc, 196, v);
  fldval name;
  v.getlist(0, 1, 0)->getcval(1, 1, kCharacter, 0, name);
  str255 t;
  name.getchar(t, 0);
  EXPECT_EQ(std::string(t.view()), "LIB");
  gSetFirstApp(nullptr);
}

// The list of open libraries read on thread stacks (the libraries and the
// open files) while the main stack changes it: each stack's lines read it
// in the stack's turn and the main stack opens and closes libraries between
// turns, so every read sees the whole list as it stood, one library or
// three, never a list half changed.
TEST_F(Runtime, TheLibrariesListReadOnThreadStacksIsWholeWhateverTheMainStackChanges) {
  ASSERT_EQ(storetext(1,
                      "for k from 1 to 40 step 1\nset l to sys(196)\n"
                      "if l.$linecount=1\nset a to a+1\nelse if l.$linecount=3\nset c to c+1\nelse\n"
                      "set b to b+1\nend if\nset l to sys(212)\nset d to d+l.$linecount\nend for",
                      {{"k", kNumber, 0}, {"l", kList, 0}}),
            "");
  tqappfile second, third;
  lib.setinternalname(str255("LIB", kCsetNative));
  second.setinternalname(str255("SECOND", kCsetNative));
  third.setinternalname(str255("THIRD", kCsetNative));
  second.setnextapp(&third);
  gSetFirstApp(&lib);
  resetvars();
  CFGterminate();
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  std::vector<tqcTstack*> stacks;
  for (tqcTstack* t = tqcTstack::mFirst; t && stacks.size() < 3; t = t->nextStack) stacks.push_back(t);
  ASSERT_EQ(stacks.size(), 3u);
  for (tqcTstack* t : stacks) ASSERT_EQ(tqcTstack::threadedPush(new tqcSeqn(ref, 0, 1), 0, 0), t);
  for (int turn = 0; turn < 20000; ++turn) {
    std::vector<tqcTstack*> busy;
    {
      threadCritical crit;
      for (tqcTstack* t : stacks)
        if (!t->empty()) busy.push_back(t);
    }
    if (busy.empty()) break;
    // The main stack's turn: the other two libraries open or close.
    lib.setnextapp(turn % 2 == 0 ? &second : nullptr);
    {
      threadCritical crit;
      mainStack->ready = 1;
      busy[static_cast<size_t>(turn) % busy.size()]->makeCurrent(0);
    }
    for (;;) {
      {
        threadCritical crit;
        if (tqcSstack::smExecutingStack == mainStack) break;
      }
      std::this_thread::yield();
    }
  }
  mainStack->ready = 0;
  for (tqcTstack* t : stacks) EXPECT_TRUE(t->empty());
  // Reads in both states, and none of a list in between.
  EXPECT_GT(num("a"), 0);
  EXPECT_GT(num("c"), 0);
  EXPECT_EQ(num("a") + num("c"), 3 * 40);
  EXPECT_EQ(num("b"), 0);
  // The open files walk the same list: these libraries have no file class.
  EXPECT_EQ(num("d"), 0);
  tqcTstack::destructStacks();
  mainStack->makeCurrent(0);
  lib.setnextapp(nullptr);
  gSetFirstApp(nullptr);
}

// The open files: one line for each file class of an open library with
// the flag of its data mode.
TEST_F(Runtime, ListOfOpenFiles) {
  lib.setinternalname(str255("LIB", kCsetNative));
  gSetFirstApp(&lib);
  locptype at;
  at.app = &lib;
  short err = 0;
  rdeftype def(err);
  methodtext::addfield(def, 1, "code", methodtext::ftype(kInteger));
  const str255 memory("inmemory", kCsetNative), closed("closedfile", kCsetNative);
  ASSERT_TRUE(vtSetfileno(at, 3, memory, &def));
  ASSERT_TRUE(vtSetfileno(at, 4, closed, &def));
  ASSERT_EQ(dmcSetfileno(at, 3, memory, kDmdMemory, nullptr, 0), 0);
  ASSERT_EQ(dmcSetfileno(at, 4, closed, kDmdClosed, nullptr, 0), 0);

  fldval v;
  ASSERT_TRUE(rtevalsys(cloc, 212, v));
  lsttype* l = v.getlist(0, 1, 0);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->colcnt(), 5);
  std::string seen;
  for (int32_t line = 1; line <= l->linecnt(); ++line) {
    fldval cell;
    str255 t;
    l->getcval(line, 1, kCharacter, 0, cell);
    cell.getchar(t, 0);
    seen += std::string(t.view()) + ":";
    for (short col = 2; col <= 5; ++col) {
      l->getcval(line, col, kBoolean, 0, cell);
      seen += cell.getbool() == kBoolTrue ? "1" : "0";
    }
    seen += " ";
  }
  EXPECT_EQ(seen, "inmemory:0010 closedfile:0001 ");
  dmcDelfileno(at, 3);
  dmcDelfileno(at, 4);
  ASSERT_TRUE(rtevalsys(cloc, 212, v));
  EXPECT_EQ(v.getlist(0, 1, 0)->linecnt(), 0);
  gSetFirstApp(nullptr);
}

// The method stack, innermost first, with the line being run and its text.
TEST_F(Runtime, MethodStackList) {
  storetext(1, "set a to 1\nset lst to sys(192)");
  storetext(2, "call 1");
  EXPECT_EQ(run(2, false), 0) << std::string(lasttext.view());
  fldfnxn r = varref(cloc, "lst");
  fldval* held = nullptr;
  ASSERT_TRUE(vtGetfvalp(r, held, 0));
  lsttype* l = held->getlist(0, 1, 0);
  ASSERT_NE(l, nullptr);
  ASSERT_EQ(l->linecnt(), 2);
  auto cell = [&](int32_t line, short col) {
    fldval v;
    l->getcval(line, col, kCharacter, 0, v);
    str255 t;
    v.getchar(t, 0);
    return std::string(t.view());
  };
  EXPECT_EQ(cell(1, 3), "1");
  EXPECT_EQ(cell(1, 4), "2");
  EXPECT_EQ(cell(1, 5), "set lst to sys(192)");
  EXPECT_EQ(cell(2, 3), "2");
  EXPECT_EQ(cell(2, 4), "1");
  EXPECT_EQ(cell(2, 5), "call 1");
  fldval item;
  l->getcval(1, 7, kItemref, 0, item);
  EXPECT_EQ(item.gettype(), kItemref);
}

// The method running now, with the library prefix and line for 185.
TEST_F(Runtime, CurrentMethod) {
  EXPECT_EQ(sys(85), "");
  lib.setinternalname(str255("LIB", kCsetNative));
  // The method has no name: its number stands for it.
  storetext(1, "set s to sys(85)");
  EXPECT_EQ(run(1, false), 0);
  EXPECT_EQ(text("s"), "flow/1");
  storetext(1, "set s to 'x'\nset s to sys(185)");
  EXPECT_EQ(run(1, false), 0);
  EXPECT_EQ(text("s"), "LIB.flow/1/2");
}

TEST_F(Runtime, EventDescriptionNamesTheSetVariables) {
  rt().edvars.evkind = 1;
  rt().edvars.startcode = 4;
  rt().edvars.fieldno = 3;
  rt().edvars.text.set("abc", kCsetNative);
  EXPECT_EQ(sys(84), "#KIND1_2, #KIND1, #CODE4; abc(3), 0, 0");
}

// ---------------------------------------------------------------- enter-data variables

TEST_F(Runtime, EnterDataRecordCopiesAndCurrentRecord) {
  edvarstype a;
  a.evcode = 9;
  a.setcommand(new tqcFld(kFevKey, nullptr, nullptr, 4));
  {
    edvarstype b(a);
    ASSERT_NE(b.command(), nullptr);
    EXPECT_NE(b.command(), a.command());
    EXPECT_EQ(b.evcode, 9);
  }
  ASSERT_NE(a.command(), nullptr);
  EXPECT_EQ(a.command()->kind, kCmdFld);
  a.fieldref = varref(cloc, "b");
  a.setedvars();
  EXPECT_EQ(a.startcode, 9);
  // Hash variable 122 follows the current record's field.
  fldfnxn h122;
  h122.set(locptype(), kFnHash, 122);
  fldfnxn chained;
  EXPECT_TRUE(dmcGetchain(h122, chained, 0));
  EXPECT_TRUE(chained.equal(varref(cloc, "b"), 0));
  EXPECT_EQ(edvarstype::HashEfldEdvars, &a);
  edvarstype other;
  other.reset();
  EXPECT_EQ(edvarstype::HashEfldEdvars, &a);
  a.reset();
  EXPECT_EQ(edvarstype::HashEfldEdvars, nullptr);
  EXPECT_EQ(a.command(), nullptr);
  EXPECT_EQ(a.evcode, 1);
  // The command that carries a record offers it to its stack.
  tqcEdvars holder(a);
  EXPECT_EQ(holder.kind, kCmdEdvars);
  EXPECT_EQ(holder.getEdvars(), &holder.vars);
}

TEST_F(Runtime, ActingOnTheEnterDataResult) {
  // Design mode: nothing happens to the record.
  event(kEvLastLibrary);
  rt().edvars.evcode = 2;
  EXPECT_EQ(rt().testedwc(1), 0);
  EXPECT_EQ(rt().edvars.evcode, 2);
  EXPECT_EQ(gBells, 0);
  rt().setbuildmd(0, 0, 0);
  // Rejected: the bell, no field command.
  EXPECT_EQ(rt().testedwc(1), 0);
  EXPECT_EQ(gBells, 1);
  EXPECT_TRUE(gstack->empty());
  EXPECT_EQ(rt().edvars.evcode, 1);
  // A changed code: a field command on the global stack, once per record.
  rt().edvars.evcode = 5;
  edvarstype copy(rt().edvars);
  qrtime::actonedvars(copy);
  qrtime::actonedvars(copy);
  int n = 0;
  for (const tqcmd* c = gstack->top(); c; c = c->next)
    if (c->kind == kCmdFld) ++n;
  EXPECT_EQ(n, 1);
  EXPECT_EQ(gBells, 1);
}

// ---------------------------------------------------------------- events

TEST_F(Runtime, TimerMethodRunsOnceUntilItEnds) {
  storetext(1, "set a to a+1");
  gTimers().settimseq(pointer(1), TickCount());
  EXPECT_EQ(event(kEvTimerOnly), cmdHandled());
  EXPECT_EQ(methodsOnMain(), 1);
  // Still on the stack: not pushed again, and the machine layer gets the
  // event.
  EXPECT_EQ(event(kEvTimerOnly), nullptr);
  EXPECT_EQ(methodsOnMain(), 1);
  int32_t code = 0;
  str255 t;
  mainStack->exec1(nullptr, nullptr, code, t);
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_EQ(event(kEvTimerOnly), cmdHandled());
  mainStack->forceclear();
  // Events of another kind of command pass untouched.
  tqcmd other(kCmdGnum);
  tqcmd* next = nullptr;
  rt().send(&other, next);
  EXPECT_EQ(next, nullptr);
}

// The front window in the timer's turn: a dialog (any window but a
// library's) holds the timer back, a library's window is brought forward
// first, and a hidden window holds nothing back.
TEST_F(Runtime, TimerMethodFollowsTheFrontWindow) {
  storetext(1, "set a to a+1");
  gTimers().settimseq(pointer(1), TickCount());
  const qrect r{10, 10, 100, 100};
  {
    tqwnd dialog(nullptr, r, 0, 0);
    dialog.tofront(0, 1);
    EXPECT_EQ(event(kEvTimerOnly), nullptr);
    EXPECT_EQ(methodsOnMain(), 0);
    dialog.setvisible(0);
    EXPECT_EQ(event(kEvTimerOnly), cmdHandled());
    EXPECT_EQ(methodsOnMain(), 1);
    mainStack->forceclear();
  }
  tqwnd user(nullptr, r, 0, 1);
  user.tofront(0, 1);
  EXPECT_EQ(event(kEvTimerOnly), cmdHandled());
  auto* forward = mainStack->top() ? dynamic_cast<tqcGnum*>(mainStack->top()->next) : nullptr;
  ASSERT_NE(forward, nullptr);
  EXPECT_EQ(forward->number, 701);
  mainStack->forceclear();
}

// A transaction that stays broken is shown once, not on every idle pass;
// breaking again shows it again.
TEST_F(Runtime, BrokenTransactionShownOncePerOccurrence) {
  trans.seterr(1231 + 1000, 1);  // an error the message shows (not one methods look at)
  event(kEvTimerOnly);
  event(kEvTimerOnly);
  EXPECT_EQ(gMessages, 1);
  EXPECT_EQ(gLastMessage, 2231);
  event(kEvTimerOnly);
  EXPECT_EQ(gMessages, 1);
  trans.seterr(2231, 1);
  event(kEvTimerOnly);
  EXPECT_EQ(gMessages, 2);
}

// The idle pass: the first libraries are opened one per pass while the
// main stack is idle, and design mode ends when no window is open. Whether
// they are dealt with is the first libraries' queue's own flag (the
// runtime once read a copy of its own that nothing cleared).
TEST_F(Runtime, IdlePassQueuesTheFirstLibrariesAndLeavesDesignMode) {
  const uchar done = firstappndone;
  firstappndone = 0;
  gDesignMode = 1;
  EXPECT_EQ(event(kEvIdle), nullptr);
  EXPECT_EQ(gDesignMode, 0);
  EXPECT_TRUE(gstack->containsGnum(21));
  gstack->forceclear();
  mainStack->push(new tqcmd(kCmdGnum));
  event(kEvIdle);
  EXPECT_FALSE(gstack->containsGnum(21));
  firstappndone = 1;
  mainStack->forceclear();
  event(kEvIdle);
  EXPECT_FALSE(gstack->containsGnum(21));
  // The reset after an error clears the stacks and the timer method.
  gstack->push(new tqcmd(kCmdGnum));
  gTimers().settimseq(pointer(1), TickCount());
  event(kEvErrorReset);
  EXPECT_TRUE(gstack->empty());
  EXPECT_TRUE(gTimers().timseq().empty());
  firstappndone = done;
}

// The trace log takes lines from start-up until the quit, which turns it
// off before it closes anything down.
TEST_F(Runtime, TheQuitTurnsTheTraceLogOff) {
  enginetest::progfolder folder("rt-quittrace");
  traceClear();
  traceAdd("running");
  event(kEvQuit);
  traceAdd("closing");
  EXPECT_EQ(traceLines(), std::vector<std::string>{"running"});
  app = std::make_unique<qmain>();
  traceAdd("started again");
  EXPECT_EQ(traceLines(), (std::vector<std::string>{"running", "started again"}));
  traceClear();
}

// Quit clears the stacks and saves the configuration; a store that cannot
// be saved is shown with its file and quitting goes on. A store that never
// had its file (here a folder stands where the file would be, so it could
// not be read or made) was reported when it opened: the quit says nothing
// more, least of all that a file is not found.
TEST_F(Runtime, QuitShowsAFailedSaveWithItsFile) {
  enginetest::progfolder folder("rt-quitsave");
  const std::string file = CFGpathName();
  ASSERT_FALSE(file.empty());
  std::filesystem::remove(file);
  std::filesystem::create_directory(file);
  mainStack->push(new tqcmd(kCmdGnum));
  ::testing::internal::CaptureStderr();
  event(kEvQuit);
  const std::string failed = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(mainStack->empty());
  str255 text;
  rstr(1201, text);
  EXPECT_EQ(failed, "zemra: " + file + ": " + std::string(text.view()) + " (1201)\n");

  ::testing::internal::CaptureStderr();
  CFGterminate();
  ASSERT_EQ(CFGinitialise(), 0);
  const std::string opened = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(opened.find(file), std::string::npos) << opened;
  ASSERT_TRUE(CFGpathName().empty());
  ::testing::internal::CaptureStderr();
  event(kEvQuit);
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(gMessages, 0);
  std::filesystem::remove(file);
}

// Quit lets the component libraries go: the store and the components
// manager are deleted, and a library still loaded is sent its unload.
TEST_F(Runtime, QuitLetsTheComponentLibrariesGo) {
  enginetest::progfolder folder("rt-quitcomps");
  plugtest::messagelog log;
  plugtest::makebundle(folder.dir, 0, "a.comp", "alpha");
  gEXTCompManager = new EXTCompManager();
  gEXTCompManager->loadAll();
  ASSERT_NE(gEXTCompManager->first(), nullptr);
  ASSERT_TRUE(gEXTCompManager->first()->load());
  gCSTlibrary = new CSTlibrary();
  const size_t before = log.of("alpha").size();
  event(kEvQuit);
  EXPECT_EQ(gEXTCompManager, nullptr);
  EXPECT_EQ(gCSTlibrary, nullptr);
  const std::vector<std::string> after = log.of("alpha");
  ASSERT_EQ(after.size(), before + 1);
  EXPECT_EQ(after.back(), "message a0000");
}

// Quit deletes the picture manager, and with it the icon files it holds.
TEST_F(Runtime, QuitDeletesThePictureManager) {
  BMPmanager* const started = gBMPmanager;
  gBMPmanager = new BMPmanager();
  event(kEvQuit);
  EXPECT_EQ(gBMPmanager, nullptr);
  gBMPmanager = started;
}

// Quit deletes the toolbar manager the start-up made.
TEST_F(Runtime, QuitDeletesTheToolbarManager) {
  toolbarManager* const started = gTLBmanager;
  gTLBmanager = new toolbarManager;
  event(kEvQuit);
  EXPECT_EQ(gTLBmanager, nullptr);
  gTLBmanager = started;
}

// What a run changed in the application object's preferences record is in
// the store's file once the program has quit, for the next run to load.
TEST_F(Runtime, QuitKeepsThePreferencesOfTheRecord) {
  enginetest::progfolder folder("rt-quitprefs");
  CFGzemraPrefs& prefs = rt().prefs;
  const int32_t cached = prefs.getLong(cfgPrefAppOptions);
  const int32_t points = prefs.getLong(cfgPrefIdeFontSize);
  const int32_t tips = prefs.getLong(cfgPrefTips);
  prefs.setLong(cfgPrefAppOptions, 100);
  prefs.setLong(cfgPrefIdeFontSize, 20);
  prefs.setLong(cfgPrefTips, prefWindowTips);
  event(kEvQuit);
  EXPECT_EQ(gMessages, 0);
  // Read back from the file, as the next run does.
  CFGterminate();
  ASSERT_EQ(CFGinitialise(), 0);
  CFGzemraPrefs next;
  next.load();
  EXPECT_EQ(next.getLong(cfgPrefAppOptions), 100);
  EXPECT_EQ(next.getLong(cfgPrefIdeFontSize), 20);
  EXPECT_EQ(next.getLong(cfgPrefTips), prefWindowTips);
  prefs.setLong(cfgPrefAppOptions, cached);
  prefs.setLong(cfgPrefIdeFontSize, points);
  prefs.setLong(cfgPrefTips, tips);
}

// A first library's start-up method that waits for the user's entry holds
// start-up open: at the next idle pass the start-up window closes, while
// another command on the main stack leaves it.
TEST_F(Runtime, AStartupMethodWaitingForEntryClosesTheStartupWindow) {
  const uchar done = firstappndone;
  firstappndone = 0;
  ASSERT_EQ(doCopyright(1), 0);
  ASSERT_NE(tqfCopyright::find(), nullptr);
  mainStack->push(new tqcmd(kCmdGnum));
  event(kEvIdle);
  EXPECT_NE(tqfCopyright::find(), nullptr);
  mainStack->push(new tqcEdata(kEdmodeEnter, 0, nullptr));
  event(kEvIdle);
  EXPECT_EQ(tqfCopyright::find(), nullptr);
  mainStack->forceclear();
  gstack->forceclear();
  firstappndone = done;
  if (tqfCopyright* left = tqfCopyright::find()) delete left;
}

// A start-up method's message box, shown while the first libraries still
// open, is not shown over the start-up window: the start-up window goes
// first, and a box shown once start-up is done leaves an open one alone.
TEST_F(Runtime, AStartupMethodsMessageBoxClosesTheStartupWindowFirst) {
  const uchar done = firstappndone;
  const str255 title("Orders", kCsetNative), text("Ready", kCsetNative);
  for (const uchar opening : {uchar{1}, uchar{0}}) {
    firstappndone = opening ? 0 : 1;
    ASSERT_EQ(doCopyright(1), 0);
    ::testing::internal::CaptureStdout();
    usrMessageWindow(0, title, text, 0, 0, 0);
    EXPECT_NE(::testing::internal::GetCapturedStdout().find("Ready"), std::string::npos);
    // Only start-up's own message box closes the start-up window.
    EXPECT_EQ(tqfCopyright::find() == nullptr, opening != 0) << int(opening);
    if (tqfCopyright* left = tqfCopyright::find()) delete left;
  }
  firstappndone = done;
}

// The last library closing while libraries named at start-up still wait to
// open does not go back to design mode: the main stack, where the next of
// them is queued, runs nothing in design mode, so a first library that
// closed at once left the others unopened. With the queue drained it does.
TEST_F(Runtime, LastLibraryKeepsDesignModeOffWhileFirstLibrariesWait) {
  const uchar done = firstappndone;
  firstappndone = 0;
  rt().queueopenapp(str255("/nonexistent/waiting.lbs", kCsetPlatform), filevref_struct{}, 0, 0, 1, 1);
  ASSERT_EQ(queuedapps(), 1);
  gDesignMode = 0;
  event(kEvLastLibrary);
  EXPECT_EQ(rt().getbuildmd(), 0);
  // The waiting one is taken (it does not open) and the next run queued.
  ::testing::internal::CaptureStderr();
  doFirstappn(rt());
  ::testing::internal::GetCapturedStderr();
  mainStack->clear(nullptr, nullptr, 0, 0);
  ASSERT_EQ(queuedapps(), 0);
  event(kEvLastLibrary);
  EXPECT_EQ(rt().getbuildmd(), 1);
  firstappndone = done;
}

TEST_F(Runtime, FirstAndLastLibrary) {
  gSetFirstApp(&lib);
  gTimers().setaboutseq(pointer(3));
  // A method may have turned the enter-data option off; the first library
  // starts with it on again, the switch the commands read.
  setedwcoption(false);
  // So too the edition switches, both on again.
  rt().autopublish = rt().subscriberupdates = 0;
  event(kEvFirstLibrary);
  EXPECT_TRUE(edwcoption());
  EXPECT_EQ(rt().autopublish, 1);
  EXPECT_EQ(rt().subscriberupdates, 1);
  EXPECT_EQ(rt().getbuildmd(), 0);
  // The first library's first built-in list is the main thread's current
  // list, the one the list hash variables read.
  const fldfnxn& cur = threadDMvars::current().curlist;
  EXPECT_EQ(cur.fn, kFnHash);
  EXPECT_EQ(cur.xn, 231);
  EXPECT_EQ(cur.loc.app, &lib);
  gSetFirstApp(nullptr);
  gTimers().setaboutseq(pointer(4));
  gTimers().settimseq(pointer(1), TickCount());
  rt().edvars.evkind = 3;
  event(kEvLastLibrary);
  EXPECT_EQ(rt().getbuildmd(), 1);
  EXPECT_EQ(gTimers().aboutseqnow().at.method, 3);
  EXPECT_TRUE(gTimers().timseq().empty());
  EXPECT_EQ(gTimers().timlast(), 0u);
  EXPECT_EQ(rt().edvars.evkind, 0);
}

// What the start-up task of a first library set in the destination
// outlives start-up finishing: the libraries named at start run before it,
// and the stored destination has come back already.
TEST_F(Runtime, StartupFinishingKeepsTheDestinationTheFirstLibrariesSet) {
  namespace fs = std::filesystem;
  const fs::path dir = maketempdir("zemra-rt-start-");
  fs::create_directories(dir);
  const std::string folder = qfile::programFolder();
  qfile::setProgramFolder(dir.string());
  ASSERT_EQ(CFGinitialise(), 0);
  // No welcome library: only the destination is at stake.
  CFGsetConfigLong(cfgWelcome, 1000, 1);
  const rtprintparms held = qrtime::printparms;
  rtprintparms stored;
  stored.charwidth = 2540;
  stored.formfeed = 0;
  stored.save();
  qrtime::printparms.charwidth = 2116;
  qrtime::printparms.formfeed = 1;
  event(kEvStarted);
  EXPECT_EQ(qrtime::printparms.charwidth, 2116);
  EXPECT_EQ(qrtime::printparms.formfeed, 1);
  qrtime::printparms = held;
  CFGterminate();
  qfile::setProgramFolder(folder);
  fs::remove_all(dir);
}

TEST_F(Runtime, PrintDestinationLayoutFlagsSurvive) {
  namespace fs = std::filesystem;
  const fs::path dir = maketempdir("zemra-rt-");
  fs::create_directories(dir);
  const std::string folder = qfile::programFolder();
  qfile::setProgramFolder(dir.string());
  ASSERT_EQ(CFGinitialise(), 0);
  rtprintparms saved;
  saved.formfeed = 1;
  saved.pagelength = 70;
  saved.portname.set("ttyS1", kCsetNative);
  saved.save();
  rtprintparms back;
  back.usepagelength = 1;
  back.usepagewidth = 1;
  back.load();
  EXPECT_EQ(back.formfeed, 1);
  EXPECT_EQ(back.usepagelength, 0);
  EXPECT_EQ(back.usepagewidth, 0);
  EXPECT_EQ(back.pagelength, 70);
  EXPECT_EQ(back.charwidth, 2540);
  EXPECT_EQ(std::string(back.portname.view()), "ttyS1");
  CFGterminate();
  qfile::setProgramFolder(folder);
  fs::remove_all(dir);
}

}  // namespace
