// The menu table: the line syntax of the built-in menus' strings, menus
// built from strings with their command tests, installing in the bar with
// the desktop modes, submenus and their cycles, disposal, and the command
// of a chosen line.

#include "menus/qmenu.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/text/machine.h"
#include "core/util/resources.h"
#include "engine/method/gnum.h"
#include "engine/method/libshell.h"
#include "engine/tqcmd.h"
#include "menus/menuevents.h"
#include "platform/errors.h"

namespace {

// The application's flags as a test sets them.
class flagsvc : public gnumservice, public libshellservice {
 public:
  void appflags(gnumflags& f) override { f = flags; }
  bool libraryopen() override { return open; }
  gnumflags flags;
  bool open = false;
};

class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    mhanreset();
    svc.flags.desktopMode = 2;
    previous = setgnumservice(&svc);
    previouslibs = setlibshellservice(&svc);
    qmenu::setresourcereader([this](int32_t n, strxxx& s) {
      auto it = texts.find(n);
      s.set(it == texts.end() ? "" : it->second.c_str(), kCsetNative);
    });
  }
  void TearDown() override {
    qmenu::setresourcereader(nullptr);
    setlibshellservice(previouslibs);
    setgnumservice(previous);
    mhanreset();
  }
  // The lines of a menu as "id:text" ("-" for a separator, "(id)" for a
  // hidden line, "!" after a disabled one: separators always are).
  static std::vector<std::string> lines(const qmenu& m) {
    std::vector<std::string> out;
    const mhantype* r = qmenu::record(m.index());
    for (int16_t n = 1; r && n <= r->linecount(); ++n) {
      const mhanline& l = r->lines[n];
      std::string s;
      if (l.item == 0) s = "(" + std::to_string(l.id) + ")";
      else if (l.id == 0 && l.text.empty()) s = "-";
      else s = std::to_string(l.id) + ":" + std::string(l.text.view());
      if (l.disabled) s += "!";
      out.push_back(s);
    }
    return out;
  }
  flagsvc svc;
  gnumservice* previous = nullptr;
  libshellservice* previouslibs = nullptr;
  std::map<int32_t, std::string> texts;
};

TEST(MenuLineSyntax, StringsGiveTextIdKeyStyleSubmenuAndIcon) {
  struct row {
    const char* in;
    const char* text;
    int32_t id;
    uchar key;        // the key's character, 0 for none
    uint16_t mods;    // its modifier flags
    uchar style;
    int32_t submenu;
    int32_t icon;
  };
  const uint16_t cmd = qkey::kControl;
  const row rows[] = {
      {"Open...\\O 1001", "Open...", 1001, 'O', cmd, 0, 0, 0},
      {"Bold<B<I 7", "Bold", 7, 0, 0, 3, 0, 0},
      {"Recent *1050", "Recent", 1050, 0, 0, 0, 1050, 0},
      {"-", "", 0, 0, 0, 0, 0, 0},
      {"Far 64537", "Far", -999, 0, 0, 0, 0, 0},              // 16 bits, signed
      {"No number here", "", 0, 0, 0, 0, 0, 0},               // a separator
      {"\\O 5", "", 5, 'O', cmd, 0, 0, 0},                    // a hidden line
      {"Shifted\\Sk 8", "Shifted", 8, 'K', cmd | qkey::kShift, 0, 0, 0},
      {"Both\\ASx 9", "Both", 9, 'X', cmd | qkey::kShift | qkey::kOption, 0, 0, 0},
      {"Dangling\\ 4", "Dangling", 4, 0, 0, 0, 0, 0},         // "\" at the end: no shortcut
      {"p12%34!Shows it~Sa&ve &&go<U 6", "Save &go", 6, 0, 0, 4, 0, 12},
      {"!Only help~Line 3", "Line", 3, 0, 0, 0, 0, 0},
      {"12", "", 0, 0, 0, 0, 0, 0},                           // the first two characters are text
  };
  for (const row& r : rows) {
    str255 text(r.in, kCsetNative);
    int32_t id = -1, submenu = -1, icon = -1;
    qkey key;
    uchar style = 9;
    qmenu::convrstr(1, text, id, key, style, submenu, &icon);
    EXPECT_EQ(text.view(), r.text) << r.in;
    EXPECT_EQ(id, r.id) << r.in;
    EXPECT_EQ(key.getpchar(), r.key) << r.in;
    if (r.key) {
      EXPECT_EQ(key.flags & (cmd | qkey::kShift | qkey::kOption), r.mods) << r.in;
    }
    EXPECT_EQ(style, r.style) << r.in;
    EXPECT_EQ(submenu, r.submenu) << r.in;
    EXPECT_EQ(icon, r.icon) << r.in;
  }
  // "_" makes the shortcut virtual key 34 without modifiers; without an id
  // the digits stay text.
  str255 text("Help\\_x", kCsetNative);
  int32_t id = 0, submenu = 0;
  qkey key;
  uchar style = 0;
  qmenu::convrstr(0, text, id, key, style, submenu, nullptr);
  EXPECT_EQ(text.view(), "Help");
  EXPECT_EQ(key.getvchar(), static_cast<vchar>(34));
  EXPECT_EQ(key.flags & (cmd | qkey::kShift | qkey::kOption), 0);
  str255 plain("Page 2 of 3", kCsetNative);
  qmenu::convrstr(0, plain, id, key, style, submenu, nullptr);
  EXPECT_EQ(plain.view(), "Page 2 of 3");
  EXPECT_EQ(id, 0);
}

TEST_F(Menus, LinesFromStringsCollapseSeparatorsAndFollowTheCommandTests) {
  // A menu of the resource-built kind: title 900, lines from 901.
  texts = {{900, "!The title's help~&Things"}, {901, "-"},           {902, "Alpha\\A 20"},
           {903, "-"},                          {904, "-"},           {905, "Hidden 109"},
           {906, "Beta 22"},                    {907, "Gamma<B 5"},   {908, "-"},
           {909, "\\G 7"},                      {910, "\\Q 64537"}, {912, "never read 1"}};
  qmenu m;
  ASSERT_TRUE(m.open(5000, static_cast<int32_t>(900)));
  str255 title;
  m.gettext(0, title);
  EXPECT_EQ(title.view(), "Things");
  // Not a standard menu: no command is tested.
  EXPECT_EQ(lines(m), (std::vector<std::string>{"-!", "20:Alpha", "-!", "109:Hidden", "22:Beta", "5:Gamma", "(7)"}));
  EXPECT_EQ(m.getstyle(5), 1);
  EXPECT_EQ(m.gethelpresource(22), 906);
  EXPECT_EQ(m.getkey(20).getpchar(), 'A');
  EXPECT_EQ(m.countlines(1), 6);  // the hidden line has no platform item

  // The same strings as a standard menu: 109 is hidden without the
  // development flag, 22 disabled without an open library; the separator
  // before the hidden line and the one after it become one.
  texts[190] = "File";
  for (int32_t n = 901; n <= 910; ++n) texts[n - 901 + 191] = texts[n];
  qmenu file;
  ASSERT_TRUE(file.open(kMenuFile, static_cast<int32_t>(0)));
  EXPECT_EQ(lines(file), (std::vector<std::string>{"-!", "20:Alpha", "-!", "22:Beta!", "5:Gamma", "(7)"}));
  svc.open = true;
  svc.flags.development = 1;
  file.rebuild();
  EXPECT_EQ(lines(file), (std::vector<std::string>{"-!", "20:Alpha", "-!", "109:Hidden", "22:Beta", "5:Gamma", "(7)"}));
  // The Tools menu drops its line 4000 after the strings; the development
  // tools' lines come first (here none, and the add-ins line disabled).
  texts[21120] = "Tools";
  texts[21121] = "Options 4000";
  texts[21122] = "Toolbars 4015";
  qmenu tools;
  ASSERT_TRUE(tools.open(kMenuTools, static_cast<int32_t>(0)));
  EXPECT_EQ(lines(tools), (std::vector<std::string>{"24500:Add-ins!", "-!", "4015:Toolbars"}));
  // A number without strings: "???" and no lines.
  qmenu none;
  ASSERT_TRUE(none.open(112, static_cast<int32_t>(0)));
  none.gettext(0, title);
  EXPECT_EQ(title.view(), "???");
  EXPECT_EQ(none.countlines(0), 0);
}

TEST_F(Menus, TheApplicationMenuAndTheStandardMenusOfTheCatalogue) {
  qmenu::setresourcereader(nullptr);
  // The application menu: the About line, a separator and the shell's
  // preferences line (disabled while no task offers preferences); its title
  // is the system's application-menu symbol.
  qmenu app;
  ASSERT_TRUE(app.open(kMenuApplication, static_cast<int32_t>(0)));
  EXPECT_EQ(lines(app), (std::vector<std::string>{"10:About zemra...", "-!", "4000:Preferences...!"}));
  str255 title;
  app.gettext(0, title);
  EXPECT_EQ(title.view(), std::string(1, '\x14'));
  // The Edit menu is enabled; every line of it carries a command number.
  qmenu edit;
  ASSERT_TRUE(edit.open(kMenuEdit, static_cast<int32_t>(0)));
  EXPECT_TRUE(edit.isenabled(0));
  int32_t id = 0;
  std::vector<int32_t> ids;
  while (edit.nextline(id)) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 65, 130, 131, 132, 133}));
  // find gives the first standard menu that has the line.
  qmenu found;
  ASSERT_TRUE(found.find(65));
  EXPECT_TRUE(found.isequal(edit));
  EXPECT_FALSE(found.find(4242));
  EXPECT_FALSE(found.isopen());
}

// Every string a built-in menu reads as a line is a line: a separator or
// a text with its command number. A run of strings that strays into texts
// of another kind (error messages) would show them as separators, or end
// the menu early.
TEST_F(Menus, TheStringsOfEveryBuiltInMenuAreItsLines) {
  qmenu::setresourcereader(nullptr);
  for (int32_t number = kMenuApplication + 1; number <= kMenuHelp; ++number) {
    const int32_t first = qmenu::stdresno(number);
    str255 title;
    if (first != 0) rstr(first, title);
    if (title.empty()) continue;
    for (int32_t n = first + 1;; ++n) {
      str255 text;
      rstr(n, text);
      if (text.empty()) break;
      const bool separator = text.view() == "-";
      int32_t id = 0, submenu = 0, icon = 0;
      qkey key;
      uchar style = 0;
      qmenu::convrstr(1, text, id, key, style, submenu, &icon);
      EXPECT_TRUE(separator || id != 0) << "menu " << number << ", string " << n;
    }
  }
  // The development File menu has its title and its lines.
  qmenu file;
  ASSERT_TRUE(file.open(102, static_cast<int32_t>(0)));
  str255 title;
  file.gettext(0, title);
  EXPECT_EQ(title.view(), "File");
  std::vector<int32_t> ids;
  for (int32_t id = 0; file.nextline(id);) ids.push_back(id);
  EXPECT_EQ(ids, (std::vector<int32_t>{23, 20, 22, 52, 64, 90, 9}));
}

TEST_F(Menus, InstallingFollowsPositionsAndTheDesktopMode) {
  texts = {{190, "File"}, {191, "Open 20"}, {165, "Edit"}, {166, "Undo 1"}, {210, "Window"}};
  auto put = [](int32_t number, int32_t posn) {
    qmenu m;
    m.open(number, static_cast<int32_t>(0));
    m.install(posn);
    return m.index();
  };
  // 113 goes to 499 from any position; two menus at one position keep
  // the order in which they came.
  const int16_t window = put(kMenuWindow, 7);
  const int16_t file = put(kMenuFile, 103);
  const int16_t edit = put(kMenuEdit, 103);
  const int16_t app = put(kMenuApplication, 101);
  // 104 shows in modes 1 and 4 only: in mode 2 it only waits.
  const int16_t find = put(104, 104);
  EXPECT_EQ(qmenu::installed(), (std::vector<int16_t>{app, file, edit, window}));
  EXPECT_EQ(qmenu::record(window)->posn, kMenuPosWindow);
  EXPECT_EQ(qmenu::record(find)->posn, 0);
  EXPECT_EQ(qmenu::record(find)->wantposn, 104);
  // The bar follows only at the next redraw, and not while the program is
  // in the background.
  EXPECT_TRUE(qmenu::menualtset());
  EXPECT_TRUE(qmenu::menubar().empty());
  inback = true;
  qmenu::mbardraw(1);
  inback = false;
  EXPECT_TRUE(qmenu::menubar().empty());
  EXPECT_TRUE(qmenu::menualtset());
  qmenu::mbardraw(0);
  EXPECT_EQ(qmenu::menubar(), (std::vector<int16_t>{app, file, edit, window}));
  EXPECT_FALSE(qmenu::menualtset());

  // Mode 4: the menus of mode 2 leave, keeping their positions; 104 comes.
  svc.flags.desktopMode = 4;
  qmenu::checkDesktopModeAll();
  qmenu::mbardraw(0);
  EXPECT_EQ(qmenu::menubar(), (std::vector<int16_t>{app, find, window}));
  EXPECT_EQ(qmenu::record(file)->wantposn, 103);
  svc.flags.desktopMode = 2;
  qmenu::checkDesktopModeAll();
  qmenu::mbardraw(0);
  EXPECT_EQ(qmenu::menubar(), (std::vector<int16_t>{app, file, edit, window}));

  // Taking a menu out; installed menus are kept when their handles go.
  qmenu e;
  ASSERT_TRUE(e.open(kMenuEdit));
  e.install(0);
  e.close();
  qmenu::checkdispose();
  EXPECT_EQ(qmenu::record(edit), nullptr);
  EXPECT_NE(qmenu::record(file), nullptr);
  EXPECT_EQ(qmenu::installed(), (std::vector<int16_t>{app, file, window}));
}

TEST_F(Menus, RecordsAreFreedByTheDisposalPassAndTheTableHasAnEnd) {
  qmenu kept;
  kept.open(7001, str255("kept", kCsetNative));
  qmenu held;
  held.open(7003, str255("held", kCsetNative));
  held.close(0, 1);  // keep: not marked, so no pass is due
  qmenu::checkdispose();
  EXPECT_EQ(qmenu::recordcount(), 2);
  {
    qmenu gone;
    gone.open(7002, str255("gone", kCsetNative));
  }
  // Closed and marked, but only the pass frees it (and every record no
  // one uses).
  EXPECT_EQ(qmenu::recordcount(), 3);
  qmenu::checkdispose();
  EXPECT_EQ(qmenu::recordcount(), 1);
  EXPECT_FALSE(held.open(7002));
  EXPECT_TRUE(held.open(7001));
  held.close();

  // Fill the table: with nothing to free, one more record is error 1209.
  std::vector<qmenu> all(198);
  for (size_t i = 0; i < all.size(); ++i) all[i].open(static_cast<int32_t>(8000 + i), str255("x", kCsetNative));
  EXPECT_EQ(qmenu::recordcount(), 199);
  qmenu extra;
  try {
    extra.open(9999, str255("x", kCsetNative));
    ADD_FAILURE() << "the table took a 200th record";
  } catch (const zmfatal& e) {
    EXPECT_EQ(e.code(), kErrMenuTableFull);
  }
  // One closed record is freed by the pass and its slot reused.
  const int16_t freed = all[50].index();
  all[50].close();
  ASSERT_TRUE(extra.open(9999, str255("x", kCsetNative)));
  EXPECT_EQ(extra.index(), freed);
}

TEST_F(Menus, SubmenusThatWouldMakeACycleGetThePlaceholder) {
  qmenu a, b;
  a.open(7101, str255("A", kCsetNative));
  b.open(7102, str255("B", kCsetNative));
  a.addline(1, str255("to B", kCsetNative), qkey{}, 1, 0, 0, 0);
  b.addline(2, str255("to A", kCsetNative), qkey{}, 1, 0, 0, 0);
  a.sethier(1, b);
  b.sethier(2, a);
  qmenu sub;
  ASSERT_TRUE(a.gethier(1, sub));
  EXPECT_TRUE(sub.isequal(b));
  ASSERT_TRUE(b.gethier(2, sub));
  EXPECT_EQ(sub.number(), kMenuPlaceholder);
  EXPECT_EQ(qmenu::record(b.index())->hierusers, 1);
  // Deleting the line lets its submenu go.
  a.delline(1);
  EXPECT_EQ(qmenu::record(b.index())->hierusers, 0);
  EXPECT_FALSE(a.gethier(1, sub));
}

TEST_F(Menus, LinesInsertAfterAnIdAndTheirItemsFollow) {
  qmenu m;
  m.open(7201, str255("M", kCsetNative));
  m.addline(1, str255("one", kCsetNative), qkey{}, 1, 0, 0, 0);
  m.addline(3, str255("three", kCsetNative), qkey{}, 1, 0, 0, 0);
  m.insline(2, 1, str255("two", kCsetNative), qkey{}, 1, 0, 0, 0);
  m.insline(0, 0, str255(), qkey{}, 1, 0, 0, 0);            // a separator at the top, always disabled
  m.insline(9, 77, str255("nine", kCsetNative), qkey{}, 1, 0, 0, 0);  // no line 77: at the end
  EXPECT_EQ(lines(m), (std::vector<std::string>{"-!", "1:one", "2:two", "3:three", "9:nine"}));
  const mhantype* r = qmenu::record(m.index());
  EXPECT_EQ(r->lines[2].item, 2);
  EXPECT_EQ(r->lines[5].item, 5);
  // Stepping the ids: past an id no line has, from the first greater one.
  int32_t id = 0;
  ASSERT_TRUE(m.nextline(id));
  EXPECT_EQ(id, 1);
  id = 4;
  ASSERT_TRUE(m.nextline(id));
  EXPECT_EQ(id, 9);
  EXPECT_FALSE(m.nextline(id));
  m.enable(2, 0);
  m.check(3, 1);
  EXPECT_FALSE(m.isenabled(2));
  EXPECT_TRUE(m.ischecked(3));
  m.delline(2);
  EXPECT_EQ(r->lines[4].id, 9);
  EXPECT_EQ(r->lines[4].item, 4);
}

TEST_F(Menus, AChosenLineBecomesItsCommand) {
  qmenu m;
  m.open(7301, str255("M", kCsetNative));
  m.addline(0, str255(), qkey{}, 0, 0, 0, 0);
  m.addline(22, str255("close", kCsetNative), qkey{}, 1, 0, 0, 0);
  mhantype* r = qmenu::record(m.index());
  // A separator, or no line, gives nothing.
  EXPECT_EQ(mbarcmd(r, 1, qkey{}, 0), nullptr);
  EXPECT_EQ(mbarcmd(r, 3, qkey{}, 0), nullptr);
  // Without a command of its own: a command-number command of the line's id.
  tqcmd* cmd = mbarcmd(r, 2, qkey{}, 0);
  ASSERT_NE(cmd, nullptr);
  ASSERT_EQ(cmd->kind, kCmdGnum);
  EXPECT_EQ(static_cast<tqcGnum*>(cmd)->number, 22);
  delete cmd;
  // The line's own command is duplicated, not given away.
  m.setcmd(22, new tqcGnum(61));
  cmd = mbarcmd(r, 2, qkey{}, 0);
  ASSERT_NE(cmd, nullptr);
  EXPECT_EQ(static_cast<tqcGnum*>(cmd)->number, 61);
  EXPECT_NE(cmd, m.getcmd(22));
  delete cmd;
}

// The idle pass frees the records no one uses and brings the bar up to
// date; the event goes on to the other layers.
TEST_F(Menus, TheIdlePassDisposesAndRedrawsTheBar) {
  installmenulayer();
  ASSERT_NE(tqcEv::smLayers[tqcEv::kLayerMenu], nullptr);
  svc.flags.desktopMode = 4;  // user menus show in modes 1 and 4
  qmenu shown;
  shown.open(7401, str255("shown", kCsetNative));
  shown.install(250);
  { qmenu gone; gone.open(7402, str255("gone", kCsetNative)); }
  ASSERT_EQ(qmenu::recordcount(), 2);
  tqcEv idle(38, nullptr);
  EXPECT_EQ(tqcEv::smLayers[tqcEv::kLayerMenu](&idle), nullptr);
  EXPECT_EQ(qmenu::recordcount(), 1);
  EXPECT_EQ(qmenu::menubar(), (std::vector<int16_t>{shown.index()}));
  // Another event changes nothing.
  shown.install(0);
  tqcEv other(36, nullptr);
  EXPECT_EQ(tqcEv::smLayers[tqcEv::kLayerMenu](&other), nullptr);
  EXPECT_EQ(qmenu::menubar(), (std::vector<int16_t>{shown.index()}));
  EXPECT_TRUE(qmenu::menualtset());
}

// A shortcut is the command of the enabled line that has the key: the
// bar's menus right to left first, then the installed menus with their
// submenus; the key is matched by its upper-cased character and its
// modifiers, and a function key 1 to 9 stands for the command key and a
// digit.
TEST_F(Menus, AShortcutIsTheCommandOfTheLineThatHasTheKey) {
  svc.flags.desktopMode = 4;  // user menus show in modes 1 and 4
  auto line = [](qmenu& m, int32_t id, const char* text, qkey key) {
    m.addline(id, str255(text, kCsetNative), key, 1, 0, 0, 0);
  };
  qmenu left, right, sub;
  left.open(7501, str255("left", kCsetNative));
  right.open(7502, str255("right", kCsetNative));
  sub.open(7503, str255("sub", kCsetNative));
  line(left, 11, "save", makekey(static_cast<uchar>('S'), 0, 0, 1));
  line(left, 12, "print", makekey(static_cast<uchar>('P'), 0, 0, 1));
  line(left, 13, "third", makekey(static_cast<uchar>('3'), 0, 0, 1));
  line(right, 21, "save as", makekey(static_cast<uchar>('S'), 1, 0, 1));
  line(right, 22, "print", makekey(static_cast<uchar>('P'), 0, 0, 1));
  line(right, 23, "more", qkey{});
  line(sub, 31, "find", makekey(static_cast<uchar>('F'), 0, 0, 1));
  line(sub, 32, "erase", makekey(static_cast<vchar>(34), 0, 0, 0));
  right.sethier(23, sub);
  left.install(250);
  right.install(260);
  right.enable(22, 0);
  qmenu::mbardraw(1);
  ASSERT_EQ(qmenu::menubar(), (std::vector<int16_t>{left.index(), right.index()}));
  auto number = [](qkey key) -> int32_t {
    tqcmd* cmd = qmenu::mbarkey(key);
    if (cmd == nullptr) return 0;
    EXPECT_EQ(cmd->kind, kCmdGnum);
    const int32_t n = static_cast<tqcGnum*>(cmd)->number;
    delete cmd;
    return n;
  };
  struct row {
    const char* what;
    qkey key;
    int32_t want;
  };
  const row rows[] = {
      {"typed in lower case", makekey(static_cast<uchar>('s'), 0, 0, 1), 11},
      {"with shift: the right menu's own line", makekey(static_cast<uchar>('S'), 1, 0, 1), 21},
      {"the right menu's line is disabled: the left one's", makekey(static_cast<uchar>('P'), 0, 0, 1), 12},
      {"a submenu's line", makekey(static_cast<uchar>('f'), 0, 0, 1), 31},
      {"a submenu's forward delete", makekey(static_cast<vchar>(34), 0, 0, 0), 32},
      {"function key 3", makekey(static_cast<vchar>(3), 0, 0, 0), 13},
      {"with option: no line has it", makekey(static_cast<uchar>('S'), 0, 1, 1), 0},
      {"without the command key", makekey(static_cast<uchar>('S'), 0, 0, 0), 0},
      {"no key at all", qkey{}, 0},
  };
  for (const row& r : rows) EXPECT_EQ(number(r.key), r.want) << r.what;
  // A disabled menu is passed over, submenus and all.
  right.enable(0, 0);
  qmenu::mbardraw(1);
  EXPECT_EQ(number(makekey(static_cast<uchar>('F'), 0, 0, 1)), 0);
  EXPECT_EQ(number(makekey(static_cast<uchar>('P'), 0, 0, 1)), 12);
}

}  // namespace

// Opening a menu that exists with a title gives it that title (an empty
// one keeps it), and the bar is drawn again when the menu is in it; a new
// record of a number that exists is a menu of its own.
TEST_F(Menus, OpeningWithATitleRenamesTheMenuAndANewRecordIsItsOwn) {
  svc.flags.desktopMode = 4;
  qmenu shown;
  ASSERT_TRUE(shown.open(7601, str255("first", kCsetNative)));
  shown.install(250);
  qmenu::mbardraw(1);
  ASSERT_FALSE(qmenu::menualtset());
  const auto title = [](const qmenu& m) {
    str255 t;
    m.gettext(0, t);
    return std::string(t.view());
  };
  struct step {
    const char* given;
    const char* then;
    bool redrawn;
  };
  for (const step& s : {step{"second", "second", true}, step{"", "second", false}}) {
    qmenu again;
    ASSERT_TRUE(again.open(7601, str255(s.given, kCsetNative))) << s.given;
    EXPECT_EQ(again.index(), shown.index()) << "the same record";
    EXPECT_EQ(title(shown), s.then) << s.given;
    EXPECT_EQ(qmenu::menualtset(), s.redrawn) << s.given;
    again.close(0, 0);
    qmenu::mbardraw(1);
  }
  qmenu own;
  ASSERT_TRUE(own.opennew(7601, str255("own", kCsetNative)));
  EXPECT_NE(own.index(), shown.index());
  EXPECT_EQ(own.number(), 7601);
  own.addline(1, str255("line", kCsetNative), qkey{}, 1, 0, 0, 0);
  EXPECT_EQ(shown.countlines(0), 0) << "the first record keeps its lines";
  EXPECT_EQ(title(shown), "second");
  own.close(0, 0);
  shown.install(0);
}
