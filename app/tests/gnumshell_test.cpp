// The command numbers whose windows, menus and dialogs the application
// shell holds, run as the menus run them: the about box, the windows to
// the front and the class windows in turn, paste from file, the File
// menu's commands sent to the field the user works in, and choosing the
// report's text file or port.

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/copyright.h"
#include "app/datadialog.h"
#include "app/help.h"
#include "app/qbase.h"
#include "app/storedpict.h"
#include "app/tests/rootfixture.h"
#include "core/iface/gmvars.h"
#include "data/dbase.h"
#include "data/tqchan.h"
#include "engine/method/datafiles.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/notation/tqirootprefs.h"
#include "engine/stacks.h"
#include "fields/tqfedit.h"
#include "fields/tqwfld.h"
#include "ide/tqffmtref.h"
#include "library/recentclasses.h"
#include "menus/menumsg.h"
#include "menus/qmenu.h"
#include "platform/clipboard.h"
#include "platform/pixmap.h"
#include "platform/screen.h"
#include "platform/sharedpict.h"
#include "platform/tqwnd.h"
#include "print/pagesetup.h"
#include "print/pagesetupdlg.h"
#include "print/pickdest.h"
#include "print/pricurdest.h"
#include "print/prioutput.h"
#include "sql/channels/sqlchan.h"

namespace {

// A window field and a field in it that record the menu messages they are
// sent, answering handled when told to.
struct heard {
  int32_t window;  // the window's kind
  int32_t field;   // 0 the window field, else the field's number
  intptr_t kind, line;
  bool operator==(const heard&) const = default;
};
std::vector<heard> gHeard;

class recfield : public tqfld {
 public:
  recfield(FLDcreateStruct* c, intptr_t answer, int32_t kind = 1025) : tqfld(kind, c), mAnswer(answer) {}
  intptr_t WndProc(int32_t message, intptr_t a, intptr_t b) override {
    if (message == 1039) gHeard.push_back({getWrfmtField()->kind(), fieldnumber(), a, b});
    return mAnswer;
  }

 private:
  intptr_t mAnswer;
};

class recwindow : public tqwfld {
 public:
  recwindow(int32_t kind, intptr_t answer) : tqwfld(kind), mAnswer(answer) {
    setWind(new tqwnd(this, qrect{10, 10, 200, 300}, 0, 0));
    getwnd()->tofront(1, 1);
  }
  ~recwindow() override {
    tqwnd* w = mWnd;
    mWnd = nullptr;
    delete w;
  }
  // A field of number n under the window field.
  recfield* add(int32_t n, intptr_t answer) {
    FLDcreateStruct c;
    c.fieldnumber = n;
    c.parent = this;
    return new recfield(&c, answer);
  }
  intptr_t WndProc(int32_t message, intptr_t a, intptr_t b) override {
    if (message == 1039) gHeard.push_back({kind(), 0, a, b});
    return mAnswer;
  }

 private:
  intptr_t mAnswer;
};

std::vector<std::string> gPicks;
bool pick(const fileshown&, std::string& path) {
  if (gPicks.empty()) return false;
  path = gPicks.front();
  gPicks.erase(gPicks.begin());
  return true;
}

class GnumShell : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    // Windows other tests left stay out of the way meanwhile.
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (w->isvisible()) hidden.push_back(w);
    for (tqwnd* w : hidden) w->setvisible(0);
    gHeard.clear();
    setfileanswer(pick);
  }
  void TearDown() override {
    setfileanswer(nullptr);
    tqfld::setCurField(nullptr);
    while (tqfAboutDialog* box = tqfAboutDialog::find()) delete box;
    for (tqwnd* w : hidden)
      if (tqwnd::isValid(w)) w->setvisible(1);
    if (gstack) gstack->forceclear();
    rootfx::TearDown();
  }
  static int16_t gnum(int32_t number, uchar shift = 0) {
    tqcGnum cmd(number);
    if (shift) cmd.key.flags = qkey::kShift;
    return cmd.run();
  }
  // The shown windows front to back, by window number.
  static std::vector<int32_t> order() {
    std::vector<int32_t> out;
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (w->isvisible()) out.push_back(w->gnum);
    return out;
  }
  // The number of the command on top of the global stack (0: none).
  static int32_t pushed() {
    auto* top = gstack ? dynamic_cast<tqcGnum*>(gstack->top()) : nullptr;
    return top ? top->number : 0;
  }
  std::string file(const std::string& name, const std::string& bytes) {
    const std::string p = path(name);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
  }
  std::vector<tqwnd*> hidden;
};

// Opened once, the about box shows the program's name, version and build,
// and closes on OK.
TEST_F(GnumShell, TheAboutBoxOpensOnceAndClosesOnOk) {
  recwindow other(4000, 0);
  EXPECT_EQ(gnum(10), 0);
  tqfAboutDialog* box = tqfAboutDialog::find();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(order(), (std::vector<int32_t>{tqfAboutDialog::kKind, 4000}));
  EXPECT_EQ(box->titleline().view(), "zemra");
  str255 number;
  qbase::getAboutVersionNumber(number);
  EXPECT_EQ(box->versionline().view(), "zemra " + std::string(number.view()));
  EXPECT_FALSE(box->buildline().empty());
  // Asked again, the open one comes to the front.
  other.getwnd()->tofront(1, 1);
  EXPECT_EQ(gnum(10), 0);
  EXPECT_EQ(tqfAboutDialog::find(), box);
  EXPECT_EQ(order(), (std::vector<int32_t>{tqfAboutDialog::kKind, 4000}));
  EXPECT_TRUE(box->wClose(0, 1));
  EXPECT_EQ(tqfAboutDialog::find(), nullptr);
  EXPECT_EQ(order(), std::vector<int32_t>{4000});
}

// 50 keeps the windows' order and leaves hidden ones hidden; 62 brings the
// class windows (design and method windows, not instances) to the front in
// turn, backwards with shift.
TEST_F(GnumShell, WindowsToTheFrontAndTheClassWindowsInTurn) {
  recwindow tool(4000, 0), inst(kEditInstance, 0), menu(kEditMenu, 0), methods(kEditMethods, 0),
      window(kEditWindow, 0), gone(kEditSearch, 0);
  gone.getwnd()->setvisible(0);
  const std::vector<int32_t> start{kEditWindow, kEditMethods, kEditMenu, kEditInstance, 4000};
  ASSERT_EQ(order(), start);
  EXPECT_EQ(gnum(50), 0);
  EXPECT_EQ(order(), start);
  EXPECT_FALSE(gone.getwnd()->isvisible());
  const struct {
    uchar shift;
    std::vector<int32_t> after;
  } steps[] = {
      // The next one comes forward, the top one goes to the back.
      {0, {kEditMethods, kEditMenu, kEditInstance, 4000, kEditWindow}},
      {0, {kEditMenu, kEditInstance, 4000, kEditWindow, kEditMethods}},
      // Backwards the hindmost comes forward and the top one stays.
      {1, {kEditMethods, kEditMenu, kEditInstance, 4000, kEditWindow}},
      {1, {kEditWindow, kEditMethods, kEditMenu, kEditInstance, 4000}},
  };
  for (const auto& s : steps) {
    EXPECT_EQ(gnum(62, s.shift), 0);
    EXPECT_EQ(order(), s.after) << int(s.shift);
  }
  // A top window that is no class window stays where it was sent.
  tool.getwnd()->tofront(1, 1);
  EXPECT_EQ(gnum(62), 0);
  EXPECT_EQ(order(), (std::vector<int32_t>{kEditWindow, 4000, kEditMethods, kEditMenu, kEditInstance}));
  // With no other class window nothing moves.
  for (recwindow* w : {&menu, &methods, &window}) w->getwnd()->setvisible(0);
  EXPECT_EQ(gnum(62), 0);
  EXPECT_EQ(order(), (std::vector<int32_t>{4000, kEditInstance}));
}

// Paste from file puts the chosen file on the clipboard (a picture without
// its file header, a PNG as a colour picture) and pushes the paste command
// for the current field; a cancelled choice, a file that does not open, a
// text file where only pictures go and a PNG file that is none push
// nothing.
TEST_F(GnumShell, PasteFromFilePutsTheFileOnTheClipboardThenPastes) {
  const std::string header(512, 'h');
  // A PNG file, and the colour picture the program makes of it.
  HPIXMAP pm = GDIcreateHPIXMAP(2, 3, 32);
  ownedhandle made;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, made.h, true));
  GDIdeleteHPIXMAP(pm);
  const std::string colour(reinterpret_cast<const char*>(made.h.data()), static_cast<size_t>(made.h.used()));
  const std::string png = colour.substr(kPictBody);
  const struct {
    int32_t fieldkind;
    std::vector<std::string> picks;
    int32_t pushed;
    const char* text;     // the clipboard's text afterwards (null: not looked at)
    const char* picture;  // the clipboard's picture
    const std::string* colourpicture;
  } rows[] = {
      {tqfEdit::kKind, {file("note.txt", "from a file")}, 4, "from a file", nullptr, nullptr},
      {tqfEdit::kKind, {file("pic.pct", header + "PICTDATA")}, 4, nullptr, "PICTDATA", nullptr},
      {tqfEdit::kKind, {}, 0, nullptr, nullptr, nullptr},
      {tqfEdit::kKind, {path("missing.txt")}, 0, nullptr, nullptr, nullptr},
      {400, {file("other.txt", "not a picture")}, 0, nullptr, "PICTDATA", nullptr},
      {400, {file("pic.png", png)}, 4, nullptr, nullptr, &colour},
      // A file called a PNG that is none: said, and the clipboard keeps
      // what it held.
      {tqfEdit::kKind, {file("fake.png", "PICTDATA")}, 0, nullptr, nullptr, &colour},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.picks.empty() ? "cancel" : r.picks[0]);
    recwindow w(4000, 0);
    FLDcreateStruct c;
    c.fieldnumber = 1;
    c.parent = &w;
    // A field showing pictures (kind 400) is offered picture files only.
    tqfld* field =
        r.fieldkind == tqfEdit::kKind ? static_cast<tqfld*>(new tqfEdit(&c)) : new recfield(&c, 0, r.fieldkind);
    tqfld::setCurField(field);
    gPicks = r.picks;
    EXPECT_EQ(gnum(65), 0);
    EXPECT_EQ(pushed(), r.pushed);
    std::string bytes;
    if (r.text) {
      EXPECT_TRUE(clipboardget(kClipText, bytes));
      EXPECT_EQ(bytes, r.text);
    }
    if (r.picture) {
      EXPECT_TRUE(clipboardget(clipcode('Z', 'M', '1', '9'), bytes));
      EXPECT_EQ(bytes, r.picture);
    }
    if (r.colourpicture) {
      EXPECT_TRUE(clipboardget(clipcode('Z', 'M', '2', '6'), bytes));
      EXPECT_EQ(bytes, *r.colourpicture);
    }
    if (gstack) gstack->forceclear();
    tqfld::setCurField(nullptr);
  }
}

// A field that pastes from a file itself (window message 1039 with 2, 7)
// takes the command: nobody is asked.
TEST_F(GnumShell, AFieldThatPastesFromAFileItselfIsLeftToIt) {
  recwindow w(4000, 0);
  tqfld::setCurField(w.add(1, 1));
  gPicks = {file("note.txt", "unused")};
  EXPECT_EQ(gnum(65), 0);
  EXPECT_EQ(gHeard, (std::vector<heard>{{4000, 1, 2, 7}}));
  EXPECT_EQ(gPicks.size(), 1u);
  EXPECT_EQ(pushed(), 0);
}

// The File menu's save (78), print (77) and revert (75) go to the current
// field when its window is in front, else to the front window's field; a
// field that does not take one passes it to its window field; a front
// component store or property inspector passes it to the window behind.
TEST_F(GnumShell, TheFileMenusCommandsGoToTheFieldTheUserWorksIn) {
  recwindow back(4000, 1);
  recfield* behind = back.add(7, 1);
  recwindow front(4001, 0);
  recfield* takes = front.add(1, 1);
  recfield* passes = front.add(2, 0);
  const struct {
    tqfld* current;
    int32_t number;
    std::vector<heard> told;
  } rows[] = {
      {takes, 78, {{4001, 1, 1, 1}}},
      {passes, 77, {{4001, 2, 1, 2}, {4001, 0, 1, 2}}},
      {behind, 75, {{4001, 0, 1, 3}}},  // its window is not in front
      {nullptr, 78, {{4001, 0, 1, 1}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.number);
    gHeard.clear();
    tqfld::setCurField(r.current);
    EXPECT_EQ(gnum(r.number), 0);
    EXPECT_EQ(gHeard, r.told);
  }
  tqfld::setCurField(nullptr);
  for (int32_t kind : {1600, 63}) {
    recwindow store(kind, 1);
    gHeard.clear();
    EXPECT_EQ(gnum(78), 0);
    EXPECT_EQ(gHeard, (std::vector<heard>{{4001, 0, 1, 1}})) << kind;
  }
  // With no window nothing is sent.
  for (recwindow* w : {&back, &front}) w->getwnd()->setvisible(0);
  gHeard.clear();
  EXPECT_EQ(gnum(77), 0);
  EXPECT_TRUE(gHeard.empty());
}

// A field that fills the File menu's state: save and revert allowed, save
// under a text of its own.
class statefield : public tqwfld {
 public:
  statefield() : tqwfld(4002) {
    setWind(new tqwnd(this, qrect{10, 10, 200, 300}, 0, 0));
    getwnd()->tofront(1, 1);
  }
  ~statefield() override {
    tqwnd* w = mWnd;
    mWnd = nullptr;
    delete w;
  }
  intptr_t WndProc(int32_t message, intptr_t kind, intptr_t record) override {
    if (message != 1038 || kind != 1) return 0;
    auto* state = reinterpret_cast<FLDfileState*>(record);
    state->flags = FLDfileState::kSave | FLDfileState::kRevert;
    state->save.set("Save the class\\S", kCsetNative);
    return 1;
  }
};

// After a save (78) or a revert (75) the File menu's lines read as the
// field the user works in allows; its print destination line names the
// current report device. A print (77) leaves them.
TEST_F(GnumShell, SaveAndRevertBringTheFileMenuUpToDate) {
  // The File menu this test installs is the only one.
  mhanreset();
  qmenu file;
  ASSERT_TRUE(file.open(kMenuFile, static_cast<int32_t>(0)));
  file.install(kMenuFile);
  for (int32_t id : {78, 77, 75}) file.insline(id, kMenuAfterLast, str255("x", kCsetNative), qkey{}, 1, 0, 0, 0);
  statefield field;
  PRIdestParmStruct& dest = gPriCurDest();
  const int32_t device = dest.mDevice;
  dest.mDevice = kDevClipboard;
  str255 name;
  PRIgetDeviceName(kDevClipboard, name);
  auto text = [&](int32_t id) {
    str255 t;
    file.gettext(id, t);
    return std::string(t.view());
  };
  const uchar rtonly = app->rtonly;
  app->rtonly = 0;
  EXPECT_EQ(gnum(77), 0);
  EXPECT_EQ(text(78), "x");
  // The runtime-only version asks no field: the lines are disabled and
  // read as the standard ones.
  app->rtonly = 1;
  EXPECT_EQ(gnum(78), 0);
  EXPECT_FALSE(file.isenabled(78));
  EXPECT_FALSE(file.isenabled(75));
  EXPECT_EQ(text(78), "Save");
  app->rtonly = 0;
  for (int32_t number : {78, 75}) {
    for (int32_t id : {78, 77, 75}) file.settext(id, str255("x", kCsetNative));
    EXPECT_EQ(gnum(number), 0);
    EXPECT_TRUE(file.isenabled(78)) << number;
    EXPECT_FALSE(file.isenabled(77)) << number;
    EXPECT_TRUE(file.isenabled(75)) << number;
    EXPECT_EQ(text(78), "Save the class");
    EXPECT_EQ(text(77), "Print...");
    EXPECT_EQ(text(75), "Revert");
    EXPECT_EQ(text(90), "Print destination (" + std::string(name.view()) + ")...");
  }
  dest.mDevice = device;
  app->rtonly = rtonly;
  file.close();
  mhanreset();
}

// 90 lets the user choose the report destination; 91 makes the text file
// the report destination and opens it; 93 asks for the port's settings
// and makes the port the destination, whose opening sets the flag: a port
// that does not open clears it.
std::vector<int> gDestAsked;  // parmsonly of each question
bool totextfile(PRIdestParmStruct& shown, uchar parmsonly) {
  gDestAsked.push_back(parmsonly);
  if (gDestAsked.size() > 1) return false;
  shown.mDevice = kDevTextFile;
  return true;
}

TEST_F(GnumShell, ChoosingTheReportsTextFileOrPort) {
  gDestAsked.clear();
  const destanswer previous = setdestanswer(totextfile);
  PRIdestParmStruct& dest = gPriCurDest();
  const PRIdestParmStruct before = dest;
  const std::string out = path("report.txt");
  dest.mTextFile.set(out.c_str(), kCsetPlatform);
  dest.mDevice = kDevScreen;
  threadGMvars& gm = threadGMvars::current();
  gm.flag = 0;
  EXPECT_EQ(gnum(91), 0);
  EXPECT_EQ(dest.mDevice, kDevTextFile);
  EXPECT_EQ(gm.flag, 1);
  EXPECT_EQ(gPriIsDestOpen(kDevTextFile), 0);
  gPriCloseDest(kDevTextFile);
  EXPECT_TRUE(std::filesystem::exists(out));
  dest.mDevice = kDevScreen;
  const str255 port = dest.mPort.mPortName;
  dest.mPort.mPortName.set("/nonexistent/port", kCsetPlatform);
  gm.flag = 1;
  EXPECT_EQ(gnum(93), 0);
  EXPECT_EQ(gDestAsked, (std::vector<int>{1}));
  EXPECT_EQ(dest.mDevice, kDevPort);
  EXPECT_EQ(gm.flag, 0) << "the port does not open";
  dest.mPort.mPortName = port;
  gDestAsked.clear();
  EXPECT_EQ(gnum(90), 0);
  EXPECT_EQ(gDestAsked, std::vector<int>{0});
  EXPECT_EQ(dest.mDevice, kDevTextFile);
  EXPECT_EQ(gPriIsDestOpen(kDevTextFile), 0) << "a text file must be open before use";
  gPriCloseDest(kDevTextFile);
  setdestanswer(previous);
  dest = before;
}

// 64 shows the page setup dialog on the current page setup.
TEST_F(GnumShell, PageSetupChangesTheCurrentPageSetup) {
  PRIpageSetup* saved = nullptr;
  PRIgetPageSetup(nullptr, saved);
  setpagesetupanswer([](PRIpageSetup& s) {
    s.scale = 50;
    return true;
  });
  EXPECT_EQ(gnum(64), 0);
  EXPECT_EQ(PRIgetPageSetupItem(nullptr, kPageScale), 50);
  setpagesetupanswer(nullptr);
  EXPECT_EQ(gnum(64), 0);
  EXPECT_EQ(PRIgetPageSetupItem(nullptr, kPageScale), 50) << "nobody answered: cancelled";
  PRIsetPageSetup(saved);
  PRIdestroyPageSetup(saved);
}

}  // namespace

namespace {

// Command number 1200 reorganises the current data file; without one it
// first queues the open-data-file command and then itself again.
TEST_F(GnumShell, ReorganisingDataWithoutADataFileOpensOneFirst) {
  ASSERT_NE(gstack, nullptr);
  gstack->forceclear();
  threadGMvars::current().curdata = nullptr;
  EXPECT_EQ(gnum(1200), 0);
  ASSERT_EQ(pushed(), 52);
  tqcmd* first = gstack->top();
  auto* below = first ? dynamic_cast<tqcGnum*>(first->next) : nullptr;
  ASSERT_NE(below, nullptr);
  EXPECT_EQ(below->number, 1200);
  gstack->forceclear();
}

// The numbers whose windows and subsystems this program does not have yet
// answer that the command is not available (which exec shows), never a
// silent success; a help menu line no library has shows nothing.
TEST_F(GnumShell, NumbersWithoutTheirSubsystemSayTheyAreUnavailable) {
  const struct {
    int32_t number;
    int16_t answer;
    const char* what;
  } rows[] = {
      {60, kErrCmdUnavailable, "the catalog window"},
      {67, kErrCmdUnavailable, "a message with no receiver named"},
      {1550, kErrCmdUnavailable, "the designer's deferred drop"},
      {8009, kErrCmdUnavailable, "the report editor's field list"},
      {10152, kErrCmdUnavailable, "a toolbar control's command"},
      {32000, kErrCmdUnavailable, "a message with no receiver named"},
      {29080, 0, "the help of a library no menu line names"},
      {29179, 0, "the help of a library no menu line names"},
  };
  for (const auto& r : rows) EXPECT_EQ(gnum(r.number), r.answer) << r.number << ": " << r.what;
}

// The Help menu's what's-this line (29052) puts the program in the mode
// where the next window clicked shows its help.
TEST_F(GnumShell, HelpForTheNextItemClickedEntersWhatsThisMode) {
  ASSERT_FALSE(tqhelp::whatsThisMode());
  EXPECT_EQ(gnum(29052), 0);
  EXPECT_TRUE(tqhelp::whatsThisMode());
  tqhelp::leaveWhatsThis();
  EXPECT_FALSE(tqhelp::whatsThisMode());
}

// A task of the host library installed as the IDE's browser tool (kind
// 9), whose methods log what they are asked.
class GnumBrowser : public GnumShell {
 protected:
  void SetUp() override {
    GnumShell::SetUp();
    // Only the IDE's libraries may install tools.
    host->setidelibrary(1);
    ASSERT_EQ(classdir(host.get()).insert(str255("Browser", kCsetNative), kFmtTask, browser), 0);
    addvar(host.get(), browser, 121, "log", kCharacter);
    storetext(host.get(), browser, 0, 0, "$construct", "Return $root.$modes.$installtool(kIdeBrowser)");
    storetext(host.get(), browser, 0, 1, "$v4_showproperties",
              "set log to concat(log,'shown in ',$thistask.$name,';')");
    storetext(host.get(), browser, 0, 2, "$v4_echo", "Return concat(a.$name,'/',b,'/',c)",
              {{"a", kItemref}, {"b", kCharacter}, {"c", kCharacter}}, 3);
    storetext(host.get(), browser, 0, 3, "$v4_newslot", "set log to concat(log,'new slot;')", {{"a", kItemref}}, 1);
    storetext(host.get(), browser, 0, 4, "$v4_slotnamechange", "set log to concat(log,'slot ',n,' ',b,' to ',c,';')",
              {{"n", kInteger}, {"b", kCharacter}, {"c", kCharacter}, {"a", kItemref}}, 4);
    storetext(host.get(), browser, 0, 5, "$v4_internalNameChanged", "set log to concat(log,b,' is ',c,';')",
              {{"c", kCharacter}, {"b", kCharacter}}, 2);
    storetext(host.get(), browser, 0, 6, "$v4_databrowserupdate", "set log to concat(log,'data;')");
    storetext(host.get(), browser, 0, 7, "$v4_curdatafile", "set log to concat(log,'current ',f,';')",
              {{"f", kCharacter}}, 1);
    storetext(host.get(), browser, 0, 8, "$v4_noted", "set log to concat(log,'noted;')\nsql set channel {INNER}");
  }
  void TearDown() override {
    qbase::cleanUpTools();
    // The browser's class is a recent class of the development
    // environment, which alone may forget it.
    app->rtonly = 0;
    setRecmenu(kRecReset, fmtref{});
    app->rtonly = 1;
    GnumShell::TearDown();
  }
  void openbrowser() {
    run("make r refer to $root.$tasks.$add('Browser','b1')");
    ASSERT_NE(qbase::getToolTask(9), nullptr);
  }
  std::string log() {
    fldval v = classvalue(browser, 1);
    return libtest::textval(v);
  }
  int32_t browser = 0;
};

// The properties of what is being designed (66): the IDE's browser shows
// them when its tool is there, outside the runtime-only version; otherwise
// the field the user works in is asked (the File menu's line 4). The
// browser's method runs in its task; the current task is the same after.
TEST_F(GnumBrowser, ThePropertiesGoToTheBrowserWhenItIsThere) {
  recwindow front(4001, 1);
  const std::vector<heard> asked{{4001, 0, 1, 4}};
  app->rtonly = 0;
  EXPECT_EQ(gnum(66), 0);
  EXPECT_EQ(gHeard, asked) << "no browser";
  openbrowser();
  superinst* const before = threadGMvars::current().curtask;
  gHeard.clear();
  EXPECT_EQ(gnum(66), 0);
  EXPECT_TRUE(gHeard.empty());
  EXPECT_EQ(log(), "shown in b1;");
  EXPECT_EQ(threadGMvars::current().curtask, before);
  app->rtonly = 1;
  gHeard.clear();
  EXPECT_EQ(gnum(66), 0);
  EXPECT_EQ(gHeard, asked) << "the runtime-only version";
  EXPECT_EQ(log(), "shown in b1;");
}

// A call of the browser passes the item first, then the values up to the
// first null, and gives back the method's return value; another kind, or
// a kind with no tool, leaves the result as it was.
TEST_F(GnumBrowser, TheBrowserGetsTheItemAndTheValuesUpToTheFirstNull) {
  openbrowser();
  std::unique_ptr<tqitemref> prefs(tqiRootprefs::makegroup());
  fldval x, z;
  x.setchar(str255("x", kCsetNative), 0);
  z.setchar(str255("z", kCsetNative), 0);
  const str255 echo("$v4_echo", kCsetNative);
  fldval result;
  qbase::callEnterpriseBrowser(echo, result, prefs.get(), &x, nullptr, &z, nullptr, 9);
  EXPECT_EQ(libtest::textval(result), "$prefs/x/");
  for (short kind : {short(8), short(7)}) {
    fldval left;
    left.setchar(str255("left", kCsetNative), 0);
    qbase::callEnterpriseBrowser(echo, left, prefs.get(), &x, &z, nullptr, nullptr, kind);
    EXPECT_EQ(libtest::textval(left), "left") << kind;
  }
}

// The browser's method runs on the default SQL channel, and the caller's
// channel is current again after, whichever the method chose.
TEST_F(GnumBrowser, TheBrowsersMethodRunsOnTheDefaultChannel) {
  openbrowser();
  const str15 before = gDefaultChannel;
  gDefaultChannel = str15("TOOLWORK", kCsetNative);
  run("sql set channel {TOOLWORK}");
  run("sql set channel {CALLERS}");
  ASSERT_NE(curChan, nullptr);
  ASSERT_EQ(curChan->name.view(), "CALLERS");
  fldval result;
  qbase::callEnterpriseBrowser(str255("$v4_noted", kCsetNative), result, nullptr, nullptr, nullptr, nullptr, nullptr, 9);
  gDefaultChannel = before;
  EXPECT_EQ(log(), "noted;");
  ASSERT_NE(curChan, nullptr);
  EXPECT_EQ(curChan->name.view(), "CALLERS");
}

// The data manager's announcements of slots reach the browser tool with
// their values in order; so does a data file's new internal name, new name
// first.
TEST_F(GnumBrowser, TheBrowserHearsOfNewSlotsAndNames) {
  openbrowser();
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("heard.df"), "HEARD", 1, 0, chan), 0);
  const int32_t slot = roottest::newslot(chan->dbase(), "first", "n", kInteger);
  ASSERT_NE(slot, 0);
  EXPECT_EQ(log(), "new slot;");
  {
    ttrans own;
    str255 name("second", kCsetNative);
    ASSERT_EQ(chan->dbase()->setslotname(own.trans(), slot, name), 0);
  }
  const std::string renamed = "new slot;slot " + std::to_string(slot) + " first to second;";
  EXPECT_EQ(log(), renamed);
  app->rtonly = 0;
  EXPECT_EQ(run("set n to $root.$datafiles.HEARD.$name.$assign('LATER')").n, 1);
  EXPECT_EQ(log(), renamed + "HEARD is LATER;");
  // The runtime-only version has no browser to tell.
  app->rtonly = 1;
  EXPECT_EQ(run("set n to $root.$datafiles.LATER.$name.$assign('LAST')").n, 1);
  EXPECT_EQ(log(), renamed + "HEARD is LATER;");
  dfClose(chan);
}

// A data file made current on the main stack is named to the browser tool
// by its internal name; none current, or the runtime-only version, tells
// it nothing.
TEST_F(GnumBrowser, TheBrowserHearsWhichDataFileIsCurrent) {
  openbrowser();
  tqchan* one = nullptr;
  tqchan* two = nullptr;
  ASSERT_EQ(dfOpen(path("one.df"), "ONE", 1, 0, one), 0);
  ASSERT_EQ(dfOpen(path("two.df"), "TWO", 1, 0, two), 0);
  app->rtonly = 0;
  dfSetcurrent(one);
  dfSetcurrent(two);
  dfSetcurrent(nullptr);
  EXPECT_EQ(log(), "current ONE;current TWO;");
  app->rtonly = 1;
  dfSetcurrent(one);
  EXPECT_EQ(log(), "current ONE;current TWO;");
  dfClose(two);
  dfClose(one);
}

// A file class made, renamed or deleted by the class commands has the
// browser tool refresh its data browser; another class does not.
TEST_F(GnumBrowser, TheBrowserRefreshesItsDataAfterAFileClassChanged) {
  openbrowser();
  app->rtonly = 0;
  fmtref cls{host.get(), 0};
  str255 name("stock", kCsetNative), other("elsewhere", kCsetNative), task("Helper", kCsetNative);
  ASSERT_EQ(cls.dofcmd(101, &name), 0);
  EXPECT_EQ(log(), "data;");
  ASSERT_EQ(cls.dofcmd(70, &other), 0);
  ASSERT_EQ(cls.dofcmd(75, nullptr), 0);
  EXPECT_EQ(log(), "data;data;data;");
  fmtref code{host.get(), 0};
  ASSERT_EQ(code.dofcmd(107, &task), 0);
  EXPECT_EQ(log(), "data;data;data;");
  // The runtime-only version has no browser to tell.
  app->rtonly = 1;
  ASSERT_EQ(cls.dofcmd(101, &name), 0);
  EXPECT_EQ(log(), "data;data;data;");
}

}  // namespace
