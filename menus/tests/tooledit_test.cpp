// The toolbar class editor's design group: a subclass shown with the
// tools it inherits, the selection stepped by the arrow keys, tools
// inserted past the inherited ones, inherited tools kept from deletion
// and moving, a tool moved with its methods, one copied from another
// editor, and a private class refused.

#include "menus/tooledit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "engine/method/instfmt.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tests/instfieldfixture.h"
#include "menus/qmenu.h"
#include "menus/toolgroupinst.h"
#include "menus/tests/menufixture.h"
#include "menus/tests/sdlevents.h"
#include "menus/tooleditwindow.h"
#include "app/prefs.h"
#include "core/util/config.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "menus/toolbars.h"
#include "platform/textdraw.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

class ToolEditor : public libtest::InstFieldFixture {
 protected:
  void SetUp() override {
    InstFieldFixture::SetUp();
    base = addclass("Tools", kFmtToolbar);
    tools(base, {"Go", "Stop"}, 1001);
    sub = addclass("More", kFmtToolbar, "Tools");
    tools(sub, {"Extra"}, 1001);
  }
  // The editor's window on the subclass, tools of the types added at
  // its end (null when the editor did not open).
  std::unique_ptr<tooleditwindow> editwindow(std::initializer_list<int32_t> types) {
    WND_init();
    std::unique_ptr<tooleditor> e;
    if (tooleditor::open(sub, e) != 0) return nullptr;
    for (int32_t type : types) EXPECT_NE(e->inserttool(99, type), 0);
    return std::make_unique<tooleditwindow>(std::move(e), qpoint{100, 100});
  }
  // Tools of a class named names, idents from first, each a button.
  void tools(const fmtref& cls, const std::vector<std::string>& names, int32_t first) {
    menutest::namelines(lib.get(), cls, names, first);
    classholder c(cls);
    ASSERT_NE(c.get(), nullptr);
    for (size_t i = 0; i < names.size(); ++i) {
      const auto n = static_cast<short>(i + 1);
      crbtype* rec = toolgroupinst::toolrow(*c.get(), n, 1);
      ASSERT_NE(rec, nullptr);
      rec->setlong(convrec::kToolType, kToolButton);
      rec->setlong(convrec::kToolEnabled, 1);
    }
    c->setalt(kFmtColFields);
    ASSERT_EQ(lib->save(cls.cls, nullptr), 0);
  }
  static std::string names(const tooleditor& e) {
    std::string out;
    for (const auto& t : e.tools()) out += (out.empty() ? "" : " ") + t.name + (t.inherited ? "^" : "");
    return out;
  }
  fmtref base, sub;
};

TEST_F(ToolEditor, ASubclassShowsItsInheritedToolsAndChangesOnlyItsOwn) {
  std::unique_ptr<tooleditor> e;
  ASSERT_EQ(tooleditor::open(sub, e), 0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(names(*e), "Go^ Stop^ Extra");
  // Inherited tools carry their level above their ident.
  EXPECT_EQ(e->tools()[0].unique & 0xFFFFFF, 1001);
  EXPECT_NE(e->tools()[0].unique >> 24, 0);
  EXPECT_EQ(e->tools()[2].unique, 1001);
  // The arrow keys step the selection; none selected: right is the first.
  e->selectnext();
  EXPECT_EQ(e->selected(), e->tools()[0].unique);
  e->selectnext();
  e->selectnext();
  e->selectnext();
  EXPECT_EQ(e->selected(), 1001) << "stays on the last";
  e->select(0);
  e->selectprevious();
  EXPECT_EQ(e->selected(), 1001) << "none selected: left is the last";

  // A drop list inserted at the start goes past the inherited tools, 70
  // wide, enabled, named by default, selected.
  const int32_t made = e->inserttool(1, kToolDropList);
  ASSERT_NE(made, 0);
  EXPECT_EQ(e->selected(), made);
  ASSERT_EQ(e->tools().size(), 4u);
  EXPECT_FALSE(e->tools()[2].inherited);
  EXPECT_EQ(e->tools()[2].unique, made);
  EXPECT_EQ(e->tools()[2].type, kToolDropList);
  {
    classholder c(sub);
    ASSERT_EQ(c->getfldcnt(0), 2);
    crbtype* rec = toolgroupinst::toolrow(*c.get(), 1, 0);
    ASSERT_NE(rec, nullptr);
    EXPECT_EQ(rec->getlong(convrec::kToolWidth), tooleditor::kNewFieldWidth);
    EXPECT_EQ(rec->getlong(convrec::kToolEnabled), 1);
  }
  // Inherited tools are neither deleted nor moved.
  EXPECT_FALSE(e->deletetool(e->tools()[0].unique));
  EXPECT_FALSE(e->movetool(e->tools()[1].unique, 4));
  EXPECT_EQ(e->tools().size(), 4u);

  // Extra moves before the drop list with its method.
  fieldmethod(sub, 2, "$event", "on event 5\nset #S1 to 'extra'");
  EXPECT_GT(instfmt(sub).getscnt(2), 0);
  ASSERT_TRUE(e->movetool(1001, 3));
  ASSERT_EQ(e->tools().size(), 4u);
  EXPECT_EQ(e->tools()[2].name, "Extra");
  EXPECT_EQ(e->tools()[2].unique, 1001) << "its ident kept";
  EXPECT_GT(instfmt(sub).getscnt(1), 0) << "its methods with it";

  // The drop list is deleted; the selection goes with it.
  ASSERT_TRUE(e->deletetool(made));
  EXPECT_EQ(e->selected(), 0);
  EXPECT_EQ(names(*e), "Go^ Stop^ Extra");

  // Copied from an editor of the superclass: its selected tool.
  std::unique_ptr<tooleditor> other;
  ASSERT_EQ(tooleditor::open(base, other), 0);
  EXPECT_EQ(e->copytool(*other, 99), 0) << "nothing selected there";
  other->select(1002);
  const int32_t copy = e->copytool(*other, 99);
  ASSERT_NE(copy, 0);
  EXPECT_EQ(e->tools().back().unique, copy);
  EXPECT_EQ(e->tools().size(), 4u);
}

TEST_F(ToolEditor, APrivateClassAndAClassOfAnotherKindAreRefused) {
  std::unique_ptr<tooleditor> e;
  const fmtref menu = addclass("Menu", kFmtMenu);
  EXPECT_EQ(tooleditor::open(menu, e), 1);
  classdir dir(lib.get());
  dir.setflag(sub.cls, dir.getflag(sub.cls) | 1);
  EXPECT_EQ(tooleditor::open(sub, e), tooleditor::kErrPrivateClass);
  EXPECT_EQ(e, nullptr);
}

// The editor's window: the tools drawn as the design toolbar shows them,
// inherited ones grey, the selected one framed; a press selects, the
// arrows step, forward delete deletes a tool of the class and beeps for an
// inherited one.
TEST_F(ToolEditor, TheEditorsWindowSelectsAndDeletesByMouseAndKeys) {
  WND_init();
  std::unique_ptr<tooleditor> e;
  ASSERT_EQ(tooleditor::open(sub, e), 0);
  ASSERT_NE(e->inserttool(99, kToolSeparator), 0);
  ASSERT_NE(e->inserttool(99, kToolButton), 0);
  tooleditwindow w(std::move(e), qpoint{100, 100});
  ASSERT_EQ(w.rects().size(), 5u);
  const uint32_t id = w.oswindow()->id();
  const qrect extra = w.rects()[2];
  w.take(menutest::button(SDL_MOUSEBUTTONDOWN, id, extra.left + 3, extra.top + 3));
  EXPECT_EQ(w.editor().selected(), 1001);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w.oswindow()->dc(), "toolbar_editor", {40, 60}));
  w.take(menutest::key(SDLK_LEFT));
  EXPECT_EQ(w.editor().selected(), 1001) << "keys of another window are not the editor's";
  auto key = [&](SDL_Keycode k) {
    SDL_Event ev = menutest::key(k);
    ev.key.windowID = w.oswindow()->id();
    return w.take(ev);
  };
  key(SDLK_LEFT);
  EXPECT_EQ(w.editor().selected(), w.editor().tools()[1].unique);
  EXPECT_TRUE(key(SDLK_DELETE)) << "an inherited tool: a beep";
  EXPECT_EQ(w.editor().tools().size(), 5u);
  key(SDLK_RIGHT);
  EXPECT_TRUE(key(SDLK_DELETE));
  ASSERT_EQ(w.editor().tools().size(), 4u);
  EXPECT_EQ(w.editor().selected(), w.editor().tools()[2].unique) << "the tool after it";
  EXPECT_EQ(w.rects().size(), 4u);
  // A press on no tool selects the class (the window, now as wide as its
  // tools).
  w.take(menutest::button(SDL_MOUSEBUTTONDOWN, w.oswindow()->id(), 1, 1));
  EXPECT_EQ(w.editor().selected(), 0);
}

// The selected drop list's grip (its right edge) drags its width, shown
// as it goes and kept between 40 and 450; the release writes it into the
// class. A press on the grip of a tool not selected only selects it.
TEST_F(ToolEditor, AFieldToolsGripWidensItInTheClass) {
  WND_init();
  std::unique_ptr<tooleditor> e;
  ASSERT_EQ(tooleditor::open(sub, e), 0);
  const int32_t drop = e->inserttool(99, kToolDropList);
  ASSERT_NE(drop, 0);
  e->select(0);
  tooleditwindow w(std::move(e), qpoint{100, 100});
  ASSERT_EQ(w.rects().size(), 4u);
  auto width = [&] { return w.rects()[3].right - w.rects()[3].left + 1; };
  EXPECT_EQ(width(), tooleditor::kNewFieldWidth);
  auto stored = [&] {
    classholder c(sub);
    crbtype* rec = c.get() != nullptr ? toolgroupinst::toolrow(*c.get(), 2, 0) : nullptr;
    return rec != nullptr ? rec->getlong(convrec::kToolWidth) : -1;
  };
  uint32_t id = w.oswindow()->id();
  auto grip = [&] { return w.rects()[3].right - 1; };
  const int32_t y = w.rects()[3].top + 3;
  w.take(menutest::button(SDL_MOUSEBUTTONDOWN, id, grip(), y));
  EXPECT_EQ(w.editor().selected(), drop);
  EXPECT_EQ(w.widening(), 0) << "a press on a tool not selected only selects it";
  w.take(menutest::button(SDL_MOUSEBUTTONUP, id, grip(), y));
  struct dragcase {
    int32_t by, shown;
  };
  for (const dragcase c : {dragcase{30, 100}, dragcase{1000, 450}, dragcase{-1000, 40}}) {
    // The window is made again as wide as its tools after each change.
    id = w.oswindow()->id();
    const int32_t from = grip();
    ASSERT_TRUE(w.take(menutest::button(SDL_MOUSEBUTTONDOWN, id, from, y)));
    EXPECT_NE(w.widening(), 0) << c.by;
    w.take(menutest::motion(id, from + c.by, y));
    EXPECT_EQ(w.widening(), c.shown) << c.by;
    EXPECT_EQ(width(), c.shown) << c.by << ": shown as it goes";
    w.take(menutest::button(SDL_MOUSEBUTTONUP, id, from + c.by, y));
    EXPECT_EQ(w.widening(), 0);
    EXPECT_EQ(stored(), c.shown) << c.by;
    EXPECT_EQ(w.editor().tools()[3].width, c.shown) << c.by;
    EXPECT_EQ(width(), c.shown) << c.by;
    if (c.shown == 100) {
      wndevents::updateWindows();
      EXPECT_TRUE(golden::matches(w.oswindow()->dc(), "toolbar_editor_widened", {40, 60}));
    }
  }
  // A button has no grip: a press at its right edge drags nothing.
  id = w.oswindow()->id();
  const qrect extra = w.rects()[2];
  w.take(menutest::button(SDL_MOUSEBUTTONDOWN, id, extra.right - 1, extra.top + 3));
  w.take(menutest::button(SDL_MOUSEBUTTONDOWN, id, extra.right - 1, extra.top + 3));
  EXPECT_EQ(w.widening(), 0);
}

// Icons as squares filling the box the tool gives: id 77 only.
class squares : public GDIpictureDrawer {
 public:
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
  void drawPicture(HDCstruct*, int32_t id, qrect& rect, int32_t, int32_t, bool keep, bool, tqappfile*,
                   uchar*) override {
    if (id == 77 && !keep) rect = qrect{rect.top, rect.left, rect.top + 15, rect.left + 15};
  }
  void drawIconState(HDCstruct* dc, int32_t id, const qrect& rect, int32_t, bool greyed, int32_t, int32_t,
                     tqappfile*) override {
    if (id != 77) return;
    sides.push_back(rect.right - rect.left + 1);
    theme::fill(dc, qrect{rect.top + 1, rect.left + 1, rect.bottom - 1, rect.right - 1}, greyed ? 0x909090 : 0x00A000);
  }
  std::vector<int32_t> sides;
};

// The editor shows the tools as the toolbar will: their icons before
// their names (greyed when inherited), alone without text, 32 pixels square
// in a taller window with large icons, and with selective text only the
// names of the tools marked for it.
TEST_F(ToolEditor, TheEditorShowsIconsByTheDesignToolbarsOptions) {
  WND_init();
  squares drawer;
  GDIpictureDrawer* const before = GDIsetPictureDrawer(&drawer);
  for (const fmtref& cls : {base, sub}) {
    classholder c(cls);
    ASSERT_NE(c.get(), nullptr);
    crbtype* rec = toolgroupinst::toolrow(*c.get(), 1, 1);
    ASSERT_NE(rec, nullptr);
    rec->setlong(convrec::kToolIcon, 77);
    // Extra is marked for selective text, Go is not.
    toolgroupinst::settextplatforms(rec, cls.cls == sub.cls ? 4 : 1);
    c->setalt(kFmtColFields);
    ASSERT_EQ(lib->save(cls.cls, nullptr), 0);
  }
  std::unique_ptr<tooleditor> e;
  ASSERT_EQ(tooleditor::open(sub, e), 0);
  tooleditwindow w(std::move(e), qpoint{100, 100});
  ASSERT_EQ(w.rects().size(), 3u);
  auto height = [&] { return w.oswindow()->bounds().bottom - w.oswindow()->bounds().top + 1; };
  EXPECT_EQ(height(), tooleditwindow::kHeight);
  drawer.sides.clear();
  wndevents::updateWindows();
  EXPECT_EQ(drawer.sides, (std::vector<int32_t>{16, 16}));
  EXPECT_TRUE(golden::matches(w.oswindow()->dc(), "toolbar_editor_icons", {40, 60}));
  const int32_t named = w.rects()[0].right - w.rects()[0].left;
  w.command(1002);  // selective text: Go's name goes, Extra's stays
  EXPECT_LT(w.rects()[0].right - w.rects()[0].left, named);
  const int32_t extra = w.rects()[2].right - w.rects()[2].left;
  w.command(1002);
  w.command(1001);  // large icons
  EXPECT_EQ(height(), tooleditwindow::kLargeHeight);
  drawer.sides.clear();
  wndevents::updateWindows();
  EXPECT_EQ(drawer.sides, (std::vector<int32_t>{32, 32}));
  EXPECT_GT(w.rects()[2].right - w.rects()[2].left, extra);
  GDIsetPictureDrawer(before);
}

// The property inspector's list follows the selection: the class's with
// none, else the list of the selected tool's type.
TEST_F(ToolEditor, ThePropertyListFollowsTheSelection) {
  std::unique_ptr<tooleditor> e;
  ASSERT_EQ(tooleditor::open(sub, e), 0);
  EXPECT_EQ(e->properties(), tooleditor::classproperties());
  EXPECT_EQ(e->properties().front(), 1);
  const int32_t drop = e->inserttool(99, kToolDropList);
  ASSERT_NE(drop, 0);
  e->select(drop);
  const std::vector<short> list = e->properties();
  EXPECT_EQ(list, (std::vector<short>{1, 443, 436, 743, 622, 441, 262, 759, 506, 250, 404, 575, 327, 511, 956, 1091}));
  const struct {
    int32_t type;
    size_t count;
    short has;
  } cases[] = {
      {kToolSeparator, 3, 1157}, {kToolButton, 11, 250},       {kToolCheck, 12, 571},
      {kToolMenu, 11, 432},      {kToolList, 13, 443},         {kToolCombo, 15, 435},
      {kToolFontCombo, 10, 1088}, {kToolSizeCombo, 9, 404},    {kToolPatternPicker, 12, 500},
  };
  for (const auto& c : cases) {
    const std::vector<short>& l = tooleditor::properties(c.type);
    EXPECT_EQ(l.size(), c.count) << c.type;
    EXPECT_NE(std::find(l.begin(), l.end(), c.has), l.end()) << c.type;
  }
  EXPECT_TRUE(tooleditor::properties(13).empty()) << "no list for another type";
}

// The context menu: the options switched and saved in the configuration,
// the toolbar installed and closed again, a tool of the class deleted
// once the user agrees, and an inherited one not.
TEST_F(ToolEditor, TheContextMenusCommands) {
  WND_init();
  // A settings store of the test's own, and a toolbar manager to install on.
  const std::string config = maketempdir("tooledit-config-");
  ASSERT_FALSE(config.empty());
  const char* const wasconfig = std::getenv("XDG_CONFIG_HOME");
  const std::string keptconfig = wasconfig != nullptr ? wasconfig : "";
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  CFGterminate();
  ASSERT_EQ(CFGinitialise(), 0);
  const bool mine = gTLBmanager == nullptr;
  if (mine) gTLBmanager = new toolbarManager;
  std::unique_ptr<tooleditor> e;
  ASSERT_EQ(tooleditor::open(sub, e), 0);
  tooleditwindow w(std::move(e), qpoint{100, 100});
  ASSERT_EQ(w.rects().size(), 3u);
  const int32_t wide = w.rects()[2].right - w.rects()[2].left;
  EXPECT_TRUE(w.options().text);
  w.command(1000);
  EXPECT_FALSE(w.options().text);
  EXPECT_EQ(w.rects()[2].right - w.rects()[2].left, wide) << "a tool without an icon shows its name always";
  w.command(1001);
  w.command(6);
  int32_t text = -1, large = -1;
  CFGgetConfigLong(cfgToolbarClassEditor, 1000, text, -1);
  CFGgetConfigLong(cfgToolbarClassEditor, 1001, large, -1);
  EXPECT_EQ(text, 0);
  EXPECT_EQ(large, 1);
  {
    // A new editor's window starts with the options saved.
    std::unique_ptr<tooleditor> other;
    ASSERT_EQ(tooleditor::open(base, other), 0);
    tooleditwindow again(std::move(other), qpoint{200, 100});
    EXPECT_FALSE(again.options().text);
    EXPECT_TRUE(again.options().large);
  }

  w.command(1);
  EXPECT_NE(toolgroupinst::find(sub, 0), nullptr) << "installed";
  w.command(2);
  EXPECT_EQ(toolgroupinst::find(sub, 0), nullptr) << "closed";

  setnoyesanswer([](int32_t) { return true; });
  w.editor().select(w.editor().tools()[0].unique);
  w.command(10);
  EXPECT_EQ(w.editor().tools().size(), 3u) << "an inherited tool stays";
  w.editor().select(w.editor().tools()[2].unique);
  w.command(10);
  EXPECT_EQ(w.editor().tools().size(), 2u);
  setnoyesanswer(nullptr);
  if (mine) {
    delete gTLBmanager;
    gTLBmanager = nullptr;
  }
  CFGterminate();
  if (wasconfig != nullptr) setenv("XDG_CONFIG_HOME", keptconfig.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  std::error_code ec;
  std::filesystem::remove_all(config, ec);
}

// The events line of the context menu: a Quorvel class's menu has it,
// enabled for a selected tool that is no separator, and its command runs
// the events proc (a beep for a separator or no selection); any other
// class's menu has no such line.
class quorvelsvc final : public appservice {
 public:
  bool isquorvel() override { return on; }
  bool on = true;
};

TEST_F(ToolEditor, TheEventsLineIsForQuorvelClassesAndRunsItsProc) {
  WND_init();
  quorvelsvc quorvel;
  appservice* const before = setappservice(&quorvel);
  str255 basename;
  rstr(22506, basename);
  addclass(std::string(basename.view()).c_str(), kFmtToolbar);
  const fmtref mine = addclass("Mine", kFmtToolbar, std::string(basename.view()).c_str());
  tools(mine, {"Own"}, 3001);
  ASSERT_TRUE(mine.isQUorvelClass());
  std::unique_ptr<tooleditor> e;
  ASSERT_EQ(tooleditor::open(mine, e), 0);
  const int32_t gap = e->inserttool(99, kToolSeparator);
  ASSERT_NE(gap, 0);
  tooleditwindow w(std::move(e), qpoint{100, 100});
  int calls = 0;
  w.setevents([&calls] { calls++; });
  const auto eventsline = [&w](bool& enabled) {
    qmenu menu, options;
    EXPECT_TRUE(w.fillcontextmenu(menu, options));
    str255 text;
    menu.gettext(11, text);
    enabled = menu.isenabled(11);
    menu.close();
    options.close();
    return std::string(text.view());
  };
  bool enabled = true;
  EXPECT_FALSE(eventsline(enabled).empty());
  EXPECT_FALSE(enabled) << "nothing selected";
  w.command(11);
  EXPECT_EQ(calls, 0);
  w.editor().select(3001);
  EXPECT_FALSE(eventsline(enabled).empty());
  EXPECT_TRUE(enabled);
  w.command(11);
  EXPECT_EQ(calls, 1);
  w.editor().select(gap);
  eventsline(enabled);
  EXPECT_FALSE(enabled) << "a separator has no events";
  w.command(11);
  EXPECT_EQ(calls, 1);
  // Outside Quorvel mode the class is no Quorvel class: no events line.
  quorvel.on = false;
  w.editor().select(3001);
  EXPECT_EQ(eventsline(enabled), "");
  setappservice(before);
  qmenu::checkdispose();
}

// The menu pops up on a right press, which selects the tool under it; the
// keys choose a line.
TEST_F(ToolEditor, ARightPressOpensTheContextMenu) {
  WND_init();
  std::unique_ptr<tooleditor> e;
  ASSERT_EQ(tooleditor::open(sub, e), 0);
  tooleditwindow w(std::move(e), qpoint{100, 100});
  const qrect extra = w.rects()[2];
  SDL_Event press = menutest::button(SDL_MOUSEBUTTONDOWN, w.oswindow()->id(), extra.left + 3, extra.top + 3);
  press.button.button = SDL_BUTTON_RIGHT;
  // Up to the last line (options), into its menu, and its first line (show
  // text).
  menutest::push(menutest::key(SDLK_UP));
  menutest::push(menutest::key(SDLK_RIGHT));
  menutest::push(menutest::key(SDLK_RETURN));
  EXPECT_TRUE(w.take(press));
  EXPECT_EQ(w.editor().selected(), 1001);
  EXPECT_FALSE(w.options().text);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A change lays the tools out again in the same window, where the user
// moved it, at the size they need; a drop's place is that of the first
// tool of the class whose right edge lies past the point.
TEST_F(ToolEditor, AChangeKeepsTheWindowWhereItWasMoved) {
  WND_init();
  std::unique_ptr<tooleditor> e;
  ASSERT_EQ(tooleditor::open(sub, e), 0);
  tooleditwindow w(std::move(e), qpoint{100, 100});
  OSwindow* const os = w.oswindow();
  os->move(300, 200);
  const int32_t before = os->width();
  ASSERT_NE(w.editor().inserttool(99, kToolButton), 0);
  ASSERT_NE(w.editor().inserttool(99, kToolButton), 0);
  w.refresh();
  EXPECT_EQ(w.oswindow(), os) << "the same window";
  EXPECT_EQ((std::pair<int32_t, int32_t>{os->bounds().left, os->bounds().top}), (std::pair<int32_t, int32_t>{300, 200}));
  EXPECT_GT(os->width(), before);
  EXPECT_EQ(os->width(), w.width());
  // Go and Stop are inherited, Extra and the two buttons the class's own.
  const auto& r = w.rects();
  ASSERT_EQ(r.size(), 5u);
  struct drop {
    const char* what;
    int32_t x;
    int32_t place;
  };
  const drop drops[] = {{"on an inherited tool: before the first own", r[0].left + 1, 3},
                        {"on the second own tool", r[3].left + 1, 4},
                        {"past the last", r[4].right + 10, 6}};
  for (const drop& d : drops) EXPECT_EQ(w.insertplace(qpoint{10, d.x}), d.place) << d.what;
}

// A press on the selected tool of the class and a release further on
// moves the tool to the place there; a release within a few pixels, or
// an inherited tool, moves nothing.
TEST_F(ToolEditor, DraggingTheSelectedToolMovesIt) {
  const std::unique_ptr<tooleditwindow> made = editwindow({kToolButton, kToolCheck});
  ASSERT_NE(made, nullptr);
  tooleditwindow& w = *made;
  const uint32_t id = w.oswindow()->id();
  auto types = [&] {
    std::vector<int32_t> out;
    for (const tooleditor::tool& t : w.editor().tools()) out.push_back(t.type);
    return out;
  };
  auto dragged = [&](size_t from, int32_t tox) {
    const qrect r = w.rects()[from];
    const int32_t y = r.top + 3, x = r.left + 3;
    w.take(menutest::button(SDL_MOUSEBUTTONDOWN, id, x, y));  // selects it
    w.take(menutest::button(SDL_MOUSEBUTTONUP, id, x, y));
    w.take(menutest::button(SDL_MOUSEBUTTONDOWN, id, x, y));
    w.take(menutest::motion(id, tox, y));
    w.take(menutest::button(SDL_MOUSEBUTTONUP, id, tox, y));
  };
  const int32_t extra = 1001;
  ASSERT_EQ(w.editor().tools()[2].unique, extra);
  const std::vector<int32_t> before = types();
  dragged(2, w.rects()[2].left + 3 + tooleditwindow::kMoveSlop);
  EXPECT_EQ(types(), before) << "within the slop";
  dragged(2, w.rects().back().right + 20);
  EXPECT_EQ(w.editor().tools().back().unique, extra) << "past the last tool: the end";
  EXPECT_EQ(w.editor().selected(), extra);
  EXPECT_EQ(types(), (std::vector<int32_t>{kToolButton, kToolButton, kToolButton, kToolCheck, kToolButton}));
  dragged(0, w.rects().back().right + 20);
  EXPECT_EQ(w.editor().tools()[0].inherited, true);
  EXPECT_EQ(w.editor().tools().back().unique, extra) << "an inherited tool stays";
  EXPECT_EQ(w.moving(), 0);
}

// A read-only editor deletes, widens and moves nothing.
TEST_F(ToolEditor, AReadOnlyEditorChangesNoTool) {
  const std::unique_ptr<tooleditwindow> made = editwindow({kToolDropList, kToolButton});
  ASSERT_NE(made, nullptr);
  tooleditwindow& w = *made;
  w.setreadonly(true);
  const uint32_t id = w.oswindow()->id();
  const qrect drop = w.rects()[3];
  const int32_t y = drop.top + 3;
  w.take(menutest::button(SDL_MOUSEBUTTONDOWN, id, drop.left + 3, y));
  w.take(menutest::button(SDL_MOUSEBUTTONUP, id, drop.left + 3, y));
  ASSERT_EQ(w.editor().selected(), w.editor().tools()[3].unique);
  const int32_t width = drop.right - drop.left;
  // The grip, then a drag of the tool itself.
  w.take(menutest::button(SDL_MOUSEBUTTONDOWN, id, drop.right - 1, y));
  w.take(menutest::motion(id, drop.right + 60, y));
  w.take(menutest::button(SDL_MOUSEBUTTONUP, id, drop.right + 60, y));
  w.take(menutest::button(SDL_MOUSEBUTTONDOWN, id, drop.left + 3, y));
  w.take(menutest::motion(id, w.rects().back().right + 20, y));
  w.take(menutest::button(SDL_MOUSEBUTTONUP, id, w.rects().back().right + 20, y));
  EXPECT_EQ(w.rects()[3].right - w.rects()[3].left, width);
  EXPECT_EQ(w.editor().tools()[3].type, kToolDropList) << "not moved";
  EXPECT_TRUE(w.key(tooleditwindow::editkey::erase));
  w.command(10);
  EXPECT_EQ(w.editor().tools().size(), 5u);
}

}  // namespace
