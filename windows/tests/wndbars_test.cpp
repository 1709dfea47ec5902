// The open window's own menu bar and toolbar: the class's menus open as
// instances of the window in its task and show in its menu bar, its
// toolbar classes as tool groups in its toolbar; a chosen menu line and a
// clicked tool run their event methods (through the desktop's events); the
// window closes them as it closes, their destruct methods with its own.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/deskevents.h"
#include "engine/edwc.h"
#include "engine/notation/tqitoolbar.h"
#include "engine/stacks.h"
#include "library/fonttab.h"
#include "library/tqiappinst.h"
#include "library/wrhead.h"
#include "menus/menuinst.h"
#include "menus/qmenu.h"
#include "menus/tqitoolgroupinst.h"
#include "menus/toolgroupinst.h"
#include "fields/fieldstyles.h"
#include "fields/fldfonts.h"
#include "fields/tqfstatusbar.h"
#include "fields/tqftoolbar.h"
#include "fields/tqftoolgroup.h"
#include "menus/wndbars.h"
#include "windows/tqistatusbar.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/wndevents.h"
#include "windows/tests/windowsfx.h"
#include "windows/wrprops.h"

namespace {

using windowstest::fieldsfx;

class WindowBars : public fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    WND_init();
    startDeskEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    {
      classholder cls(fmtref{host.get(), win});
      ASSERT_TRUE(wrprops::setwbnd(*cls.get(), qrect{40, 40, 200, 400}));
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    actions = lineclass("Actions", kFmtMenu, "Actions", {"First", "Second"});
    tools = lineclass("Tools", kFmtToolbar, "", {"Go", "Stop"});
    for (int32_t cls : {actions, tools}) {
      const std::string which = cls == actions ? "m" : "t";
      method(cls, 0, "$construct", "set #S1 to concat(#S1,'" + which + "+')");
      method(cls, 0, "$destruct", "set #S1 to concat(#S1,'" + which + "-')");
      for (short n = 1; n <= 2; ++n)
        method(cls, n, "$event",
               "on event 5\nset #S1 to concat(#S1,'" + which + std::to_string(n) + "',$cinst.$name<>'')");
    }
    withbars("Actions", "Tools");
    run("set #S1 to ''");
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    fieldsfx::TearDown();
  }

  // A menu or toolbar class of the given lines (menus: a title) whose
  // texts are the quoted words.
  int32_t lineclass(const char* name, fmtty type, const char* title, const std::vector<std::string>& lines) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(host.get()).insert(str255(name, kCsetNative), type, cls), 0);
    const locptype loc = classloc(host.get(), cls);
    const bool menu = type == kFmtMenu;
    const short textcolumn = menu ? short{convrec::kLineText} : short{convrec::kToolText};
    const short enabledcolumn = menu ? short{convrec::kLineEnabled} : short{convrec::kToolEnabled};
    const short columns = menu ? short{convrec::kLineColumns} : short{convrec::kToolColumns};
    auto settext = [&](crbtype* rec, const std::string& text) {
      fldval calc;
      const std::string quoted = "'" + text + "'";
      ASSERT_EQ(calc.toksetcalc(loc, 16, kCsetNative, reinterpret_cast<const uchar*>(quoted.data()),
                                static_cast<int32_t>(quoted.size())),
                0);
      rec->putfval(textcolumn, calc);
    };
    classholder c(fmtref{host.get(), cls});
    if (menu)
      if (crbtype* head = convrec::rowin(c->getfvalp(kFmtColHeader, 1), convrec::menulinedef(), convrec::kLineColumns))
        settext(head, title);
    for (size_t i = 0; i < lines.size(); ++i) {
      const auto n = static_cast<short>(i + 1);
      c->getfldcrb(n, 1);
      c->setfldident(n, 1000 + n);
      crbtype* rec = convrec::definitionrow(c->getfldcrb(n, 1), n, menu ? convrec::menulinedef() : convrec::tooldef(),
                                            columns);
      EXPECT_NE(rec, nullptr);
      if (rec == nullptr) continue;
      settext(rec, lines[i]);
      rec->setlong(enabledcolumn, 1);
    }
    c->setalt(kFmtColHeader);
    c->setalt(kFmtColFields);
    EXPECT_EQ(host->save(cls, nullptr), 0);
    return cls;
  }
  // The window class lists menus and shows a toolbar at the top with the
  // toolbar classes names.
  void withbars(const char* menus, const char* toolbars) {
    classholder cls(fmtref{host.get(), win});
    lsttype* list = wrhead::makewmenus(*cls.get());
    ASSERT_NE(list, nullptr);
    int32_t line = 0;
    ASSERT_EQ(list->insline(line), 0);
    fldval name;
    name.setchar(str255(menus, kCsetNative), 0);
    list->putcval(line, 1, name);
    wrhead::menuschanged(*cls.get());
    wrprops::settoolbar(*cls.get(), 1);
    wrprops::settoolbarName(*cls.get(), str255(toolbars, kCsetNative));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  // Adds a style of the library that sets a text size; its line, 0 when
  // it cannot be added.
  int32_t sizestyle(const char* name, int32_t size) {
    STYfieldstyles* styles = gSTYgetStyleTable(host.get());
    int32_t line = 0;
    if (styles == nullptr || styles->addstyle(str255(name, kCsetNative), line, 1) != 1) return 0;
    const bool made = styles->setstyleattr(line, STYfieldstyles::kMacPlatform, STYfieldstyles::kPlatSize, size) == 1 &&
                      styles->setstylemask(line, STYfieldstyles::kPropSize, true) == 1;
    return made ? line : 0;
  }
  // Window w1 of the class, which shows a status bar; null when it cannot
  // be opened.
  tqfWndopen* withstatusbar() {
    {
      classholder cls(fmtref{host.get(), win});
      wrprops::setstatusbarflag(*cls.get(), true, nullptr);
      if (host->save(win, nullptr) != 0) return nullptr;
    }
    return open("w1");
  }
  static tqfWndMenubar* menubar(tqfWndopen* w) { return dynamic_cast<tqfWndMenubar*>(w->getmenubarfield()); }
  static tqfWndToolbar* toolbar(tqfWndopen* w) { return dynamic_cast<tqfWndToolbar*>(w->gettoolbarfield()); }
  // How many open instances a class has.
  int instances(int32_t cls) {
    appinst* at = nullptr;
    int n = 0;
    while (appinst::next(at, fmtref{host.get(), cls}, 0)) ++n;
    return n;
  }
  // Pushes the events and runs what they lead to; the events of later
  // are pushed once the first have been taken from the desktop, so that a
  // menu they pop up finds them.
  static void play(const std::vector<SDL_Event>& events, const std::vector<SDL_Event>& later = {}) {
    for (SDL_Event e : events) SDL_PushEvent(&e);
    wndevents::dispatchEvents(0);
    for (SDL_Event e : later) SDL_PushEvent(&e);
    while (eventpass()) {
    }
  }
  // A press and release of the left button at a point of a field's window.
  static std::vector<SDL_Event> click(tqfWndopen* w, tqfld* field, qpoint at) {
    HWNDstruct* root = field->hwnd();
    while (HWNDstruct* up = WNDgetParent(root)) root = up;
    WNDmapWindowPoint(field->hwnd(), root, &at);
    std::vector<SDL_Event> out;
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
      SDL_Event e;
      SDL_zero(e);
      e.type = type;
      e.button.windowID = w->getwnd()->window()->id();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
      e.button.x = at.h;
      e.button.y = at.v;
      out.push_back(e);
    }
    return out;
  }
  static SDL_Event key(SDL_Keycode sym) {
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    return e;
  }

  int32_t actions = 0, tools = 0;
};

TEST_F(WindowBars, AWindowOpensWithItsMenusAndToolsAndTheirLinesReachTheirMethods) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(log(), "m+t+") << "the menu and the tool group are constructed as the window opens";
  tqfWndMenubar* mbar = menubar(w);
  tqfWndToolbar* tbar = toolbar(w);
  ASSERT_NE(mbar, nullptr);
  ASSERT_NE(tbar, nullptr);
  ASSERT_EQ(mbar->menus().size(), 1u);
  ASSERT_EQ(tbar->groups().size(), 1u);
  menuinst* m = mbar->menus()[0];
  toolgroupinst* t = tbar->groups()[0];
  EXPECT_EQ(m->getfref().cls, actions);
  EXPECT_EQ(t->getfref().cls, tools);
  // Both belong to the window: its task, not in the program's bar or on
  // the program's toolbars.
  EXPECT_EQ(m->gettaskinst(), task);
  EXPECT_EQ(t->gettaskinst(), task);
  EXPECT_EQ(m->getposn(), menuinst::kUnlisted);
  EXPECT_EQ(t->dockarea(), -1);
  EXPECT_EQ(t->getwindow(), w);
  EXPECT_EQ(t->getCwind(), w->getinst());

  ASSERT_TRUE(mbar->haswindow());
  ASSERT_TRUE(tbar->haswindow());
  // A press on the title pops the menu up; the keys choose its second line.
  EXPECT_EQ(mbar->ptToMenu(qpoint{5, 2}), 0) << "left of the first title";
  play(click(w, mbar, qpoint{5, 12}), {key(SDLK_DOWN), key(SDLK_DOWN), key(SDLK_RETURN)});
  EXPECT_EQ(log(), "m21");
  play(click(w, mbar, qpoint{5, 12}), {key(SDLK_ESCAPE)});
  EXPECT_EQ(log(), "") << "nothing chosen";
  // A click on the first tool, then on the second.
  toolgroupinst* hit = nullptr;
  int16_t tool = 0;
  ASSERT_TRUE(tbar->toolAt(qpoint{5, 8}, hit, tool));
  EXPECT_EQ(hit, t);
  EXPECT_EQ(tool, 1);
  play(click(w, tbar, qpoint{5, 8}));
  EXPECT_EQ(log(), "t11");
  qpoint second{5, 8};
  while (second.h < 400 && !(tbar->toolAt(second, hit, tool) && tool == 2)) second.h++;
  ASSERT_EQ(tool, 2);
  play(click(w, tbar, second));
  EXPECT_EQ(log(), "t21");

  // Closing the window closes both, their destruct methods with the
  // window's.
  run("close window w1");
  tqwnd::checkwclosed();
  EXPECT_EQ(log(), "t-m-");
  EXPECT_EQ(instances(actions), 0);
  EXPECT_EQ(instances(tools), 0);
}

// Two windows of the class each have menus and tools of their own; one
// that closes without its destruct method closes its bars' instances
// without theirs.
TEST_F(WindowBars, EachWindowOwnsItsBarsInstances) {
  tqfWndopen* a = open("w1");
  tqfWndopen* b = open("w2");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(instances(actions), 2);
  EXPECT_EQ(instances(tools), 2);
  EXPECT_NE(menubar(a)->menus()[0], menubar(b)->menus()[0]);
  str255 first, second;
  menubar(a)->menus()[0]->getname(first);
  menubar(b)->menus()[0]->getname(second);
  EXPECT_NE(std::string(first.view()), std::string(second.view())) << "unique instance names";
  log();
  ASSERT_TRUE(b->closeOrDefer(0, 0, 0, 0));
  tqwnd::checkwclosed();
  EXPECT_EQ(log(), "");
  EXPECT_EQ(instances(actions), 1);
  EXPECT_EQ(instances(tools), 1);
  EXPECT_EQ(menubar(a)->menus().size(), 1u);
}

// The toolbar class names of the window: a change closes the groups and
// opens those of the new names, keeping a name that names no class (also
// a number beyond any class's) and dropping one of another class type;
// removing the toolbar closes them.
TEST_F(WindowBars, TheToolbarClassNamesChooseTheGroups) {
  int32_t more = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("More", kCsetNative), kFmtToolbar, more), 0);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  w->settoolbarclass(str255("More, Missing, *99999999999, Actions, Tools", kCsetNative));
  EXPECT_EQ(log(), "t-t+") << "the old group closed, then the new ones opened";
  ASSERT_EQ(toolbar(w)->groups().size(), 2u);
  EXPECT_EQ(toolbar(w)->groups()[0]->getfref().cls, more);
  EXPECT_EQ(std::string(w->toolbarclass().view()), "More,Missing,*99999999999,Tools");
  EXPECT_EQ(instances(tools), 1);
  // The same names again change nothing.
  w->settoolbarclass(str255("More,Missing,*99999999999,Tools", kCsetNative));
  EXPECT_EQ(log(), "");
  // The toolbar removed, its groups go with it.
  EXPECT_EQ(w->setWndToolbar(w->toolbarposition() - 1, 0), nullptr);
  EXPECT_EQ(log(), "t-");
  EXPECT_EQ(instances(tools), 0);
  EXPECT_EQ(instances(more), 0);
  // A menu named by its class number opens too.
  run("close window w1");
  withbars((std::string("*") + std::to_string(actions)).c_str(), "Tools");
  // The class now lists a second line of menus: both name Actions.
  w = open("w2");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(menubar(w)->menus().size(), 2u);
}

// A group some other code puts on a window's toolbar is none of the
// window's tool groups, even holding the window's instance and its ident:
// the bar neither lists it nor takes its tools for the window's, and
// clearing the bar takes it off and closes the window's instance once.
TEST_F(WindowBars, AGroupOfAnotherKindOnTheBarIsNotTheWindows) {
  class foreign final : public tqfToolGroup {
   public:
    foreign(FLDcreateStruct* c, toolgroupinst* inst) : tqfToolGroup(c), held(inst->ident()) { setinstance(inst); }
    const int32_t held;
  };
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  tqfWndToolbar* tbar = toolbar(w);
  ASSERT_NE(tbar, nullptr);
  ASSERT_EQ(tbar->groups().size(), 1u);
  toolgroupinst* const mine = tbar->groups()[0];
  qrect client;
  WNDgetClientRect(tbar->hwnd(), &client);
  FLDcreateStruct c;
  c.parent = tbar;
  c.insertafter = tbar->lastchild();
  c.style = kWSvisible | kWSclipChildren;
  c.rect = qrect{client.top, 0, client.bottom, tqfToolGroup::kGripWidth};
  auto* other = new foreign(&c, mine);
  ASSERT_TRUE(other->setup(&c));
  tqfToolButt* button = other->addButton(1, "Other", 40, 0, "");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(tbar->addToolGroup(other));
  ASSERT_EQ(tbar->toolgroups().size(), 2u);

  ASSERT_EQ(tbar->groups().size(), 1u);
  EXPECT_EQ(tbar->groups()[0], mine);
  qpoint at{2, 2};
  WNDmapWindowPoint(button->hwnd(), tbar->hwnd(), &at);
  toolgroupinst* hit = nullptr;
  int16_t tool = 0;
  EXPECT_FALSE(tbar->toolAt(at, hit, tool)) << "the other group's button is no tool of the window";
  tbar->removeAllToolgroups(1);
  EXPECT_TRUE(tbar->toolgroups().empty());
  EXPECT_EQ(log(), "t-");
  EXPECT_EQ(instances(tools), 0);
}

// A tool's event raised on its group (the group standing for the tool, its
// method list and ident, while the event runs) reaches the group's
// instance: its event method in that list, told the tool's ident, or when
// the list has none the class's control method for the events its lines
// name. A group no tool's event runs on has no handlers.
TEST_F(WindowBars, AToolsEventOnItsGroupRunsTheGroupsMethods) {
  method(tools, 0, "$fieldevents", "on event 5\nset #S1 to concat(#S1,'C',$cinst.$name<>'')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  tqfWndToolbar* tbar = toolbar(w);
  ASSERT_NE(tbar, nullptr);
  auto* group = dynamic_cast<tqfToolGroup*>(tbar->firstchild());
  ASSERT_NE(group, nullptr);
  const struct {
    int32_t method;
    int16_t tool;
    const char* order;
  } table[] = {{1, 1, "t11"}, {2, 2, "t21"}, {7, 3, "C1"}, {0, 1, ""}};
  for (const auto& t : table) {
    SCOPED_TRACE(t.method);
    const qkey none{};
    tqcFldTool event(group, &none, t.method, t.tool);
    EXPECT_EQ(event.execute(), 0);
    EXPECT_EQ(log(), t.order);
    EXPECT_EQ(group->currentMethod(), 0) << "the group's own again";
  }
  superinst* level = nullptr;
  fmtref cls;
  short number = 0, list = 0, line = 0, kind = 0, stage = 0;
  group->setcurrent(1, 4);
  ASSERT_TRUE(tqfWrfmt::toolgroupEventHandler(group, 5, group, level, cls, number, list, line, kind, stage));
  EXPECT_EQ(number, 4) << "told the tool's ident";
  EXPECT_EQ(kind, tqfWrfmt::kEventMethod);
  EXPECT_EQ(cls.cls, tools);
  // A drop list directly in the group hands its events to the group's
  // control method, told the tool's ident, and nothing after; a field of
  // another kind goes on to the window's and the task's, which have none.
  for (const int32_t fieldkind : {1041, 1030}) {
    SCOPED_TRACE(fieldkind);
    FLDcreateStruct c;
    c.kind = fieldkind;
    c.parent = group;
    c.insertafter = group->lastchild();
    std::unique_ptr<tqfld> inside(new tqfld(&c));
    stage = 0;
    const bool found =
        tqfWrfmt::toolgroupEventHandler(group, 5, inside.get(), level, cls, number, list, line, kind, stage);
    EXPECT_EQ(found, fieldkind == 1041);
    if (found) {
      EXPECT_EQ(kind, tqfWrfmt::kControlMethod);
      EXPECT_EQ(number, 4);
      EXPECT_EQ(stage, tqfWrfmt::kLastStage);
      EXPECT_FALSE(
          tqfWrfmt::toolgroupEventHandler(group, 5, inside.get(), level, cls, number, list, line, kind, stage));
    }
  }
  group->setcurrent(0, 0);
  run("close window w1");
}

}  // namespace

// The window's own bars are named through the window's item: the menu bar
// as its group of menus, the toolbar as its group of toolbars, the status
// bar as its status bar item, a tool group as its instance in the group of
// toolbars and a tool as the tool in that instance's group of tools. The
// groups find their members, which answer as their instances do.
TEST_F(WindowBars, TheWindowsOwnBarsAreNamedThroughItsItem) {
  tqfWndopen* w = withstatusbar();
  ASSERT_NE(w, nullptr);
  tqfWndToolbar* tbar = toolbar(w);
  ASSERT_NE(tbar, nullptr);
  ASSERT_EQ(tbar->toolgroups().size(), 1u);
  tqfToolGroup* group = tbar->toolgroups()[0];
  ASSERT_NE(w->getstatusbar(), nullptr);
  const locptype loc = classloc(host.get(), win);
  const auto named = [&](tqfld* f) {
    std::unique_ptr<tqitemref> item(edwcsvc().fieldnotation(f, loc));
    if (item == nullptr) return std::string("(none)");
    fldval text;
    item->fullname(loc, text, 0, 0, 0);
    str255 s;
    text.getchar(s, 0);
    return std::string(s.view());
  };
  const std::string window = named(w);
  ASSERT_FALSE(window.empty());
  const struct {
    tqfld* field;
    std::string name;
  } cases[] = {
      {menubar(w), window + ".$menuclasses"},
      {tbar, window + ".$toolbarclasses"},
      {w->getstatusbar(), window + ".$statusbar"},
      {group, window + ".$toolbarclasses.Tools"},
  };
  for (const auto& c : cases) EXPECT_EQ(named(c.field), c.name);
  // A group of the same instance standing in the window but off its
  // toolbar is named by the group, not as the window's.
  FLDcreateStruct c;
  c.parent = w;
  c.insertafter = w->lastchild();
  c.style = kWSvisible | kWSclipChildren;
  c.rect = qrect{0, 0, 20, tqfToolGroup::kGripWidth};
  auto* off = new tqfToolGroup(&c);
  ASSERT_TRUE(off->setup(&c));
  off->setinstance(group->instance());
  std::unique_ptr<tqitemref> own(off->makeNotation(loc, off));
  ASSERT_NE(own, nullptr);
  std::unique_ptr<tqitemref> item(edwcsvc().fieldnotation(off, loc));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind(), own->kind());
  EXPECT_NE(named(off).rfind(window, 0), 0u) << named(off);
  // A tool of the group: the tool in the group of tools of that instance.
  const std::string tool = named(group->getToolControlFromId(2, 0)->field());
  EXPECT_EQ(tool.rfind(window + ".$toolbarclasses.Tools.$objs", 0), 0u) << tool;
  // Named at a mouse event's screen point, the group and any of its tools
  // are the tool under the point (its number in the instance's tools), or
  // the instance itself on no tool (the grip).
  constexpr short kInstanceItem = -1;
  const auto toolnumber = [&](tqfld* f, const qpoint* at) {
    std::unique_ptr<tqitemref> item(edwcsvc().fieldnotation(f, loc, at));
    if (item == nullptr) return short{-2};
    auto* obj = dynamic_cast<tqiToolgroupinstobj*>(item.get());
    return obj != nullptr ? obj->objnumber() : kInstanceItem;
  };
  const auto screenpoint = [&](qpoint at) {
    WNDmapWindowPoint(group->hwnd(), kHWNDdesktop, &at);
    return at;
  };
  ASSERT_GT(group->tools().size(), 1u);
  const tqfToolObj* const second = group->getToolControlFromId(2, 0);
  const tqfToolObj* const first = group->tools().front().get();
  ASSERT_NE(first, second);
  const short secondnumber = toolnumber(second->field(), nullptr);
  ASSERT_GT(secondnumber, 0);
  ASSERT_NE(toolnumber(first->field(), nullptr), secondnumber);
  const qrect r = second->getRect();
  const qpoint ontool = screenpoint(qpoint{(r.top + r.bottom) / 2, (r.left + r.right) / 2});
  const qpoint ongrip = screenpoint(qpoint{1, 1});
  ASSERT_EQ(group->getEveryToolControlFromPt(qpoint{1, 1}), nullptr);
  EXPECT_EQ(toolnumber(group, &ontool), secondnumber);
  EXPECT_EQ(toolnumber(first->field(), &ontool), secondnumber);
  EXPECT_EQ(toolnumber(first->field(), &ongrip), kInstanceItem);
  str255 menuname;
  menubar(w)->menus()[0]->getname(menuname);
  const std::string menu = window + ".$menuclasses." + std::string(menuname.view());
  const struct {
    std::string path;
    std::string says;
  } members[] = {
      {"$menuclasses.$first().$fullname", menu},
      {"$menuclasses.1.$title", "'Actions'"},
      {"$menuclasses.2.$title", ""},
      {"$menuclasses.$findname('Actions').$fullname", menu},
      {"$menuclasses." + std::string(menuname.view()) + ".$fullname", menu},
      {"$menuclasses.$findname('Tools').$fullname", ""},
      {"$menuclasses.$first().$next().$fullname", ""},
      {"$toolbarclasses.$first().$name", "Tools"},
      {"$toolbarclasses.Tools.$fullname", window + ".$toolbarclasses.Tools"},
      {"$toolbarclasses.$first().$next().$name", ""},
      {"$statusbar.$group().$fullname", window},
  };
  for (const auto& m : members) EXPECT_EQ(run("set s to $root.$windows.w1." + m.path).s, m.says) << m.path;
}

// As the notation of a current object names them: a tool is its group
// (its current tool, or the instance without one), unless the current
// object is asked for while the group has no current tool; a window whose
// instance is private to another task names its fields as no window
// holds them: a tool by its toolbar instance, a field of the window by
// nothing.
TEST_F(WindowBars, TheCurrentObjectsNotationNamesToolsByTheirGroup) {
  tqfWndopen* w = withstatusbar();
  ASSERT_NE(w, nullptr);
  tqfWndToolbar* tbar = toolbar(w);
  ASSERT_NE(tbar, nullptr);
  tqfToolGroup* group = tbar->toolgroups()[0];
  const locptype loc = classloc(host.get(), win);
  constexpr short kInstanceItem = -1, kWindowItem = -2, kNone = -3;
  const auto named = [&](tqfld* f, bool checkPrivate, bool current) {
    std::unique_ptr<tqitemref> item(w->makeNotation(loc, f, checkPrivate, current));
    if (item == nullptr) return kNone;
    if (auto* obj = dynamic_cast<tqiToolgroupinstobj*>(item.get())) return obj->objnumber();
    return item->findparent(tqitemref::kToolgroupinstItem) != nullptr ? kInstanceItem : kWindowItem;
  };
  const tqfToolObj* const second = group->getToolControlFromId(2, 0);
  ASSERT_NE(second, nullptr);
  tqfld* const tool = second->field();
  ASSERT_NE(tool, nullptr);
  const short own = named(tool, false, true);
  ASSERT_GT(own, 0) << "no current tool: the tool itself";
  EXPECT_EQ(named(tool, false, false), kInstanceItem) << "the group, which has no current tool";
  group->setcurrent(0, 2);
  EXPECT_EQ(named(tool, false, true), own) << "the group's current tool";
  EXPECT_EQ(named(w->fldfromnum(1), false, false), kWindowItem);
  w->getwinst()->setprivate(true);
  EXPECT_EQ(named(w->fldfromnum(1), true, false), kNone);
  EXPECT_EQ(named(w->fldfromnum(1), false, false), kWindowItem);
  std::unique_ptr<tqitemref> byinstance(w->makeNotation(loc, tool, true, true));
  ASSERT_NE(byinstance, nullptr);
  fldval text;
  byinstance->fullname(loc, text, 0, 0, 0);
  str255 full;
  text.getchar(full, 0);
  EXPECT_EQ(std::string(full.view()).find("$windows"), std::string::npos) << full.view();
  // A program toolbar is named by its docking area, counted from 1; the
  // window's own toolbar by nothing.
  tqfToolbar left(nullptr, tqfToolbar::kLeft);
  std::unique_ptr<tqitemref> area(w->makeNotation(loc, &left, true, false));
  auto* docking = dynamic_cast<tqiToolbar*>(area.get());
  ASSERT_NE(docking, nullptr);
  EXPECT_EQ(docking->area(), tqfToolbar::kLeft + 1);
  EXPECT_EQ(named(tbar, true, false), kNone);
  w->getwinst()->setprivate(false);
  EXPECT_EQ(named(w->fldfromnum(1), true, false), kWindowItem);
  group->setcurrent(0, 0);
}

// Methods install menus into the window's menu bar and take them off
// through its group of menus: a menu already there moves rather than
// opening twice, a full bar takes no more, and a menu taken off is closed.
TEST_F(WindowBars, TheGroupOfMenusInstallsMovesAndRemovesMenus) {
  std::vector<int32_t> more;
  for (const char* name : {"More", "Most"}) more.push_back(lineclass(name, kFmtMenu, name, {"One"}));
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfWndMenubar* bar = menubar(w);
  ASSERT_NE(bar, nullptr);
  const std::string menus = "$root.$windows.w1.$menuclasses";
  const auto order = [&]() {
    std::string out;
    for (menuinst* m : bar->menus()) {
      const int32_t c = m->getfref().cls;
      out += c == actions ? "0" : c == more[0] ? "1" : "2";
    }
    return out;
  };
  const struct {
    std::string add;
    std::string says;  // the member's title; empty for none
    std::string order;
  } adds[] = {
      {"'More'", "'More'", "01"},
      {"'Most',1", "'Most'", "201"},
      {"'Actions',3", "'Actions'", "210"},
      {"'Actions'", "'Actions'", "021"},
      {"$clib.$menuclasses.More,2", "'More'", "012"},
      {"'Nothing'", "", "012"},
      {"''", "", "012"},
  };
  for (const auto& a : adds) {
    EXPECT_EQ(run("set s to " + menus + ".$add(" + a.add + ").$title").s, a.says) << a.add;
    EXPECT_EQ(order(), a.order) << a.add;
  }
  EXPECT_EQ(instances(actions), 1) << "a menu on the bar is moved, not opened again";
  // A member found by number is written by its number; the groups
  // describe themselves.
  EXPECT_EQ(run("set s to " + menus + ".2.$fullname").s, menus + ".2");
  EXPECT_EQ(run("set s to " + menus + ".2.$title").s, "'More'");
  EXPECT_EQ(run("set s to " + menus + ".Most.$ident").s, "3");
  EXPECT_EQ(run("set s to " + menus + ".$desc").s, "the group of the menus of the window's menu bar");
  EXPECT_EQ(run("set s to $root.$windows.w1.$toolbarclasses.$desc").s,
            "the group of the toolbars of the window's toolbar");
  EXPECT_EQ(run("set s to $root.$windows.w1.$toolbarclasses.$addafter.$desc").s,
            "opens a toolbar class in the window's toolbar after another (position,toolbar class)");
  // Adding with a leading parameter takes the class from the second.
  EXPECT_EQ(run("set s to " + menus + ".$addafter(0,'Most',1).$title").s, "'Most'");
  EXPECT_EQ(order(), "201");
  // Taken off, a menu closes; the next after it is the first on the bar.
  const auto removed = run("make r refer to " + menus + ".$findname('More')\nset n to " + menus +
                           ".$remove(r)\nset code to " + menus + ".$remove(r)\nset s to " + menus + ".$next(r).$title");
  EXPECT_EQ(removed.n, 1);
  EXPECT_EQ(removed.code, 0) << "a menu no longer on the bar";
  EXPECT_EQ(removed.s, "'Most'");
  EXPECT_EQ(order(), "20");
  EXPECT_EQ(instances(more[0]), 0);
  // Can run: adding and removing, not adding with a leading parameter.
  const struct {
    const char* op;
    int says;
  } cando[] = {{"$add", 1}, {"$addbefore", 0}, {"$addafter", 0}, {"$remove", 1}, {"$first", 1},
               {"$findname", 1}, {"$next", 1}};
  for (const auto& c : cando) EXPECT_EQ(run("set n to " + menus + "." + c.op + ".$cando").n, c.says) << c.op;
  EXPECT_EQ(run("set n to " + menus + ".$add.$minparms*1000+" + menus + ".$addafter.$minparms").n, 1002);
}

// The bar holds at most 24 menus: the 25th is refused with 0.
TEST_F(WindowBars, AFullMenuBarRefusesAnotherMenu) {
  std::vector<std::string> names;
  for (int n = 1; n <= tqfWndMenubar::kMostTitles; ++n) {
    names.push_back("M" + std::to_string(n));
    lineclass(names.back().c_str(), kFmtMenu, names.back().c_str(), {"One"});
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string menus = "$root.$windows.w1.$menuclasses";
  for (int n = 1; n < tqfWndMenubar::kMostTitles; ++n)
    ASSERT_EQ(run("set s to " + menus + ".$add('" + names[static_cast<size_t>(n - 1)] + "').$title").s,
              "'" + names[static_cast<size_t>(n - 1)] + "'");
  EXPECT_EQ(menubar(w)->count(), tqfWndMenubar::kMostTitles);
  EXPECT_EQ(run("set n to " + menus + ".$add('" + names.back() + "')\nset s to n").s, "0");
  EXPECT_EQ(menubar(w)->count(), tqfWndMenubar::kMostTitles);
  EXPECT_EQ(run("set s to " + menus + ".$add('Actions',3).$title").s, "'Actions'")
      << "a menu already on a full bar still moves";
}

// Methods open toolbar classes into the window's toolbar, at the end or
// beside another, and close them; first and next follow the order the
// instances opened in, not the bar's.
TEST_F(WindowBars, TheGroupOfToolbarsOpensAndClosesToolGroups) {
  const int32_t extra = lineclass("Extra", kFmtToolbar, "", {"A"});
  const int32_t spare = lineclass("Spare", kFmtToolbar, "", {"B"});
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfWndToolbar* bar = toolbar(w);
  ASSERT_NE(bar, nullptr);
  const std::string groups = "$root.$windows.w1.$toolbarclasses";
  const auto order = [&]() {
    std::string out;
    for (toolgroupinst* g : bar->groups()) {
      const int32_t c = g->getfref().cls;
      out += c == tools ? "T" : c == extra ? "E" : c == spare ? "S" : "?";
    }
    return out;
  };
  EXPECT_EQ(run("set s to " + groups + ".$add('Extra').$name").s, "Extra");
  EXPECT_EQ(order(), "TE");
  EXPECT_EQ(run("set s to " + groups + ".$addbefore(" + groups + ".Tools,'Spare').$name").s, "Spare");
  EXPECT_EQ(order(), "STE");
  EXPECT_EQ(run("set s to " + groups + ".$addafter(" + groups + ".Spare,$clib.$toolbarclasses.Extra).$name").s, "Extra");
  EXPECT_EQ(order(), "SETE");
  EXPECT_EQ(run("set s to " + groups + ".$addbefore('Tools','Spare').$name").s, "") << "no toolbar to stand beside";
  EXPECT_EQ(run("set s to " + groups + ".$add('Actions').$name").s, "") << "a menu class is no toolbar";
  EXPECT_EQ(order(), "SETE");
  // Opened T, E, S, E, shown S, E, T, E: first and next follow the
  // opening.
  const struct {
    std::string path;
    std::string says;
  } walks[] = {
      {"$first().$name", "Tools"},
      {"$next(" + groups + ".$first()).$name", "Extra"},
      {"$next(" + groups + ".$next(" + groups + ".$first())).$name", "Spare"},
  };
  for (const auto& m : walks) EXPECT_EQ(run("set s to " + groups + "." + m.path).s, m.says) << m.path;
  EXPECT_EQ(run("set n to " + groups + ".$remove(" + groups + ".Spare)").n, 1);
  EXPECT_EQ(order(), "ETE");
  EXPECT_EQ(instances(spare), 0);
  EXPECT_EQ(run("set n to " + groups + ".$remove('Tools')").n, 0);
  // A toolbar found by number, counted in opening order (T, E, E), is
  // written by that number, and the name finds it again.
  EXPECT_EQ(run("set s to " + groups + ".2.$fullname").s, groups + ".2");
  EXPECT_EQ(run("set s to " + groups + ".2.$ident").s, "2");
  EXPECT_EQ(run("set s to " + groups + ".2.$name").s, "Extra");
  EXPECT_EQ(run("set s to " + groups + ".3.$fullname").s, groups + ".3");
  EXPECT_EQ(run("set s to " + groups + ".Tools.$fullname").s, groups + ".Tools");
  const struct {
    const char* op;
    int says;
  } cando[] = {{"$add", 1}, {"$addbefore", 1}, {"$addafter", 1}, {"$remove", 0}, {"$first", 1}, {"$next", 1}};
  for (const auto& c : cando) EXPECT_EQ(run("set n to " + groups + "." + c.op + ".$cando").n, c.says) << c.op;
}

// Methods add, change and remove the panes of the window's status bar
// through its group of panes; a pane's layout attributes take their
// constants and refuse values out of range.
// A walk over the panes hands $next and $remove the pane items that $first
// and $next made, each a value that goes once the call has read it: the
// pane's number is read while its item lives.
TEST_F(WindowBars, AWalkOverTheStatusBarsPanesReadsEachPaneWhileItLives) {
  loadfonttab(host.get(), false, false);
  tqfWndopen* w = withstatusbar();
  ASSERT_NE(w, nullptr);
  tqfStatusbar* bar = w->getstatusbar();
  ASSERT_NE(bar, nullptr);
  bar->setPaneCount(3, tqfStatusbar::kNewPaneWidth, tqfStatusbar::kNewPaneFlags);
  const std::string panes = "$root.$windows.w1.$statusbar.$panes";
  const std::string first = panes + ".$first()";
  const std::string second = panes + ".$next(" + first + ")";
  EXPECT_EQ(run("set s to " + second + ".$name").s, "2");
  EXPECT_EQ(run("set s to " + panes + ".$next(" + second + ").$name").s, "3");
  EXPECT_EQ(run("set s to " + panes + ".$remove(" + second + ")").s, "1");
  EXPECT_EQ(bar->panecount(), 2);
  EXPECT_EQ(run("set s to " + panes + ".$next(" + panes + ".$next(" + second + ")).$name").s, "");
}

TEST_F(WindowBars, TheStatusBarsPanesAreAddedChangedAndRemoved) {
  loadfonttab(host.get(), false, false);
  tqfWndopen* w = withstatusbar();
  ASSERT_NE(w, nullptr);
  tqfStatusbar* bar = w->getstatusbar();
  ASSERT_NE(bar, nullptr);
  bar->setPaneCount(1, tqfStatusbar::kNewPaneWidth, tqfStatusbar::kNewPaneFlags);
  const std::string panes = "$root.$windows.w1.$statusbar.$panes";
  const auto says = [&](const std::string& calc) { return run("set s to " + calc).s; };
  // A width of one parameter, at least 10; with two the standard width.
  EXPECT_EQ(says(panes + ".$add(5).$name"), "2");
  EXPECT_EQ(says(panes + ".$add(30,1).$name"), "3");
  EXPECT_EQ(bar->getPaneWidth(2), 10);
  EXPECT_EQ(bar->getPaneWidth(3), tqfStatusbar::kNewPaneWidth);
  EXPECT_EQ(bar->getPaneFlags(3), static_cast<int32_t>(tqfStatusbar::kNewPaneFlags));
  const struct {
    std::string calc;
    std::string says;
  } cases[] = {
      {panes + ".$first().$name", "1"},
      {panes + ".$next(" + panes + ".1).$name", "2"},
      {panes + ".$next(" + panes + ".3).$name", ""},
      {panes + ".$findname(3).$name", "3"},
      {panes + ".$findname(4).$name", ""},
      {panes + ".9.$ident", "9"},
      {panes + ".9.$width", ""},
      {panes + ".2.$width.$assign(9)", "0"},
      {panes + ".2.$width.$assign(40)", "1"},
      {panes + ".9.$width.$assign(40)", "0"},
      {panes + ".2.$border.$assign(2)", "0"},
      {panes + ".2.$border.$assign(0)", "1"},
      {panes + ".2.$border", "0"},
      {panes + ".2.$borderstyle.$assign(kBorderRaised)", "1"},
      {panes + ".2.$borderstyle=kBorderRaised", "1"},
      {panes + ".3.$borderstyle.$assign(kOldBorderBevel)", "1"},
      {panes + ".3.$borderstyle=kBorderBevel", "1"},
      {panes + ".2.$borderstyle.$assign(kStretch)", "0"},
      {panes + ".2.$stretch.$assign(kStretch)", "1"},
      {panes + ".2.$stretch=kStretch", "1"},
      {panes + ".2.$panealign.$assign(kCenterJst)", "1"},
      {panes + ".2.$panealign=kCenterJst", "1"},
      {panes + ".9.$panealign=kLeftJst", "1"},
      {panes + ".2.$separator.$assign(2)", "1"},
      {panes + ".2.$separator", "2"},
      {panes + ".3.$text.$assign('ready')", "1"},
      {panes + ".3.$text", "ready"},
      {panes + ".3.$progressbar.$assign(1)", "1"},
      {panes + ".3.$pbarmax.$assign(200)", "1"},
      {panes + ".3.$pbarvalue.$assign(50)", "1"},
      {panes + ".3.$value", "50"},
      {panes + ".2.$width.$canassign", "1"},
      {panes + ".$add.$cando", "1"},
      {panes + ".$findname.$cando", "0"},
      {"$root.$windows.w1.$statusbar.$showstatusbar", "1"},
      {"$root.$windows.w1.$statusbar.$font.$assign(2)", "1"},
      {"$root.$windows.w1.$statusbar.$font", "2"},
      {"$root.$windows.w1.$statusbar.$fontsize.$assign(73)", "0"},
      {"$root.$windows.w1.$statusbar.$fontsize.$assign(16)", "1"},
      {"$root.$windows.w1.$statusbar.$fontsize", "16"},
  };
  for (const auto& c : cases) EXPECT_EQ(says(c.calc), c.says) << c.calc;
  // Border off, edge raised (3, stored as 3 - 1), stretching, centred (2).
  EXPECT_EQ(bar->getPaneFlags(2), static_cast<int32_t>(2u | tqfStatusbar::kStretchMask | (2u << 7)));
  EXPECT_EQ(bar->getPaneFlags(3) & static_cast<int32_t>(tqfStatusbar::kEdgeKindMask), 3);
  EXPECT_EQ(bar->getPaneWidth(2), 40);
  EXPECT_TRUE(bar->isProgressBar(3));
  EXPECT_EQ(bar->textspec().font.size, 16);
  EXPECT_EQ(bar->textspec().font.font, host->getfonttab(false).numbers[1]) << "entry 2 of the window fonts";
  EXPECT_EQ(bar->percentage(3), 25);
  {
    // A style sets what it holds and any name is taken; a new size waits
    // while the bar is hidden.
    ASSERT_NE(sizestyle("Loud", 18), 0);
    const std::string at = "$root.$windows.w1.$statusbar";
    EXPECT_EQ(says(at + ".$fieldstyle.$assign('Loud')"), "1");
    EXPECT_EQ(says(at + ".$fieldstyle"), "Loud");
    EXPECT_EQ(bar->textspec().font.size, 18);
    EXPECT_EQ(says(at + ".$fieldstyle.$assign('Nothing')"), "1");
    EXPECT_EQ(says(at + ".$fieldstyle"), "") << "a name of no style takes it off";
    EXPECT_EQ(says(at + ".$fieldstyle.$assign('Loud')"), "1");
    EXPECT_EQ(says(at + ".$showstatusbar.$assign(0)"), "1");
    EXPECT_EQ(says(at + ".$fontsize.$assign(12)"), "1");
    EXPECT_EQ(bar->textspec().font.size, 18) << "hidden";
    EXPECT_EQ(says(at + ".$fontsize.$assign(80)"), "0");
    EXPECT_EQ(says(at + ".$showstatusbar.$assign(1)"), "1");
    EXPECT_EQ(says(at + ".$fontsize.$assign(12)"), "1");
    EXPECT_EQ(bar->textspec().font.size, 12);
  }
  // The help pane follows the panes before it and goes with its own.
  EXPECT_EQ(says("$root.$windows.w1.$statusbar.$helppane.$assign(4)"), "0");
  EXPECT_EQ(says("$root.$windows.w1.$statusbar.$helppane.$assign(3)"), "1");
  EXPECT_EQ(says(panes + ".$remove(" + panes + ".1)"), "1");
  EXPECT_EQ(says("$root.$windows.w1.$statusbar.$helppane"), "2");
  EXPECT_EQ(says(panes + ".$remove(" + panes + ".2)"), "1");
  EXPECT_EQ(says("$root.$windows.w1.$statusbar.$helppane"), "0");
  EXPECT_EQ(says(panes + ".$remove(" + panes + ".2)"), "0") << "no pane 2 left";
  EXPECT_EQ(bar->panecount(), 1);
  EXPECT_EQ(bar->getPaneWidth(1), 40) << "the pane that was second";
  // At most 20 panes.
  for (int16_t n = 2; n <= tqfStatusbar::kMostPanes; ++n) ASSERT_EQ(says(panes + ".$add().$name"), std::to_string(n));
  EXPECT_EQ(says(panes + ".$add().$name"), "");
  EXPECT_EQ(bar->panecount(), tqfStatusbar::kMostPanes);
}

// The status bar a window class stores, reached through the class's item
// from a method of another class: a class without one reads as help pane
// 1 and gets one, with no help pane, with its first added pane; every
// change to the panes and the help pane is kept in the class, and a window
// then opens with them.
TEST_F(WindowBars, TheClassesStatusBarIsChangedThroughItsItem) {
  loadfonttab(host.get(), false, false);
  const int32_t line = sizestyle("Quiet", 20);
  ASSERT_NE(line, 0);
  STYfieldstyles* styles = gSTYgetStyleTable(host.get());
  const std::string bar = "$clib.$classes.Win.$statusbar";
  const std::string panes = bar + ".$panes";
  const auto says = [&](const std::string& calc) { return run("set s to " + calc).s; };
  const struct {
    std::string calc;
    std::string says;
  } cases[] = {
      {bar + ".$helppane", "1"},
      {bar + ".$fontsize", "10"},
      {panes + ".$first().$name", ""},
      {panes + ".$remove.$cando", "0"},
      {panes + ".$add(5).$name", "1"},
      {bar + ".$helppane", "0"},
      {panes + ".$add().$name", "2"},
      {panes + ".$add(30,1).$name", "3"},
      {panes + ".$remove.$cando", "1"},
      {panes + ".$next(" + panes + ".2).$name", "3"},
      {panes + ".$findname(4).$name", ""},
      {panes + ".1.$width", "10"},
      {panes + ".2.$width.$assign(9)", "0"},
      {panes + ".2.$width.$assign(44)", "1"},
      {panes + ".9.$width.$assign(40)", "0"},
      {panes + ".2.$stretch.$assign(kStretch)", "1"},
      {panes + ".2.$panealign.$assign(kCenterJst)", "1"},
      {panes + ".2.$border.$assign(0)", "1"},
      {panes + ".2.$borderstyle.$assign(kBorderRaised)", "1"},
      {panes + ".2.$borderstyle=kBorderRaised", "1"},
      {panes + ".3.$separator.$assign(2)", "1"},
      {panes + ".3.$separator", "2"},
      {bar + ".$helppane.$assign(4)", "0"},
      {bar + ".$helppane.$assign(3)", "1"},
      {panes + ".$remove(" + panes + ".1)", "1"},
      {bar + ".$helppane", "2"},
      {bar + ".$showstatusbar.$assign(1)", "1"},
      {bar + ".$showstatusbar", "1"},
      {bar + ".$font.$assign(17)", "0"},
      {bar + ".$font.$assign(3)", "1"},
      {bar + ".$font", "3"},
      {bar + ".$fontsize.$assign(73)", "0"},
      {bar + ".$fontsize.$assign(14)", "1"},
      {bar + ".$fontsize", "14"},
      {bar + ".$font", "3"},
      {bar + ".$fieldstyle", ""},
      {bar + ".$fieldstyle.$assign('Quiet')", "1"},
      {bar + ".$fieldstyle", "Quiet"},
  };
  for (const auto& c : cases) EXPECT_EQ(says(c.calc), c.says) << c.calc;
  EXPECT_EQ(says(panes + ".2.$fullname"), says("$clib.$classes.Win.$fullname") + ".$statusbar.$panes.2");
  {
    // The fonts to choose from, and the name of the bar's (entry 3).
    std::unique_ptr<tqiStatusBar> item(tqiStatusBar::make(barowner(nullptr, fmtref{host.get(), win}), nullptr, 0));
    const locptype loc;
    valpasstype vp(item.get(), loc, nullptr, 0);
    fldval list, name;
    ASSERT_TRUE(item->value1(465, 29, 0, vp, list));
    ASSERT_NE(list.getlist(0, 0, 0), nullptr);
    fldval first;
    list.getlist(0, 0, 0)->getcval(1, 1, kCharacter, 0, first);
    str255 text;
    first.getchar(text, 0);
    EXPECT_EQ(std::string(text.view()), fldfonts::fontname(host.get(), 1));
    ASSERT_TRUE(item->value1(465, 690, 0, vp, name));
    name.getchar(text, 0);
    EXPECT_EQ(std::string(text.view()), fldfonts::fontname(host.get(), 3));
    EXPECT_FALSE(text.empty());
    // The styles to choose from: none, then the table's.
    fldval chosen;
    ASSERT_TRUE(item->value1(887, 29, 0, vp, chosen));
    ASSERT_NE(chosen.getlist(0, 0, 0), nullptr);
    ASSERT_EQ(chosen.getlist(0, 0, 0)->linecnt(), 2);
    chosen.getlist(0, 0, 0)->getcval(2, 1, kCharacter, 0, first);
    first.getchar(text, 0);
    EXPECT_EQ(std::string(text.view()), "Quiet");
  }
  {
    classholder cls(fmtref{host.get(), win});
    ASSERT_NE(cls.get(), nullptr);
    const wrprops::statusbar stored = wrprops::getstatusbar(*cls.get());
    EXPECT_TRUE(wrprops::getstatusbarflag(*cls.get(), nullptr));
    EXPECT_EQ(stored.helpPane, 2);
    ASSERT_EQ(stored.panes.size(), 2u) << "pane 1 went";
    // Border off, edge raised (3, stored as 3 - 1), stretching, centred (2).
    EXPECT_EQ(stored.panes[0].flags, 2u | tqfStatusbar::kStretchMask | (2u << 7));
    EXPECT_EQ(stored.panes[0].width, 44);
    EXPECT_EQ(stored.panes[1].width, wrprops::kNewPaneWidth);
    EXPECT_EQ(stored.panes[1].separator, 2);
    EXPECT_EQ(wrprops::getstatusStyleID(*cls.get()), styles->getstylehead(line, STYfieldstyles::kColNumber));
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfStatusbar* field = w->getstatusbar();
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->panecount(), 2);
  EXPECT_EQ(field->helppane(), 2);
  EXPECT_EQ(field->getPaneWidth(1), 44);
  EXPECT_EQ(field->getSeparator(2), 2);
  EXPECT_EQ(field->textspec().font.size, 20) << "the style's size over the class's 14";
  EXPECT_EQ(field->textspec().font.font, host->getfonttab(false).numbers[2]) << "entry 3 of the window fonts";
  EXPECT_EQ(says("$root.$windows.w1.$statusbar.$fieldstyle"), "Quiet");
  // The class's bar stays the class's while a window of it is open.
  EXPECT_EQ(says(panes + ".$add(20).$name"), "3");
  EXPECT_EQ(field->panecount(), 2);
}

// Windows of a class with style flag A keep the program's standard menu on
// the menu bar while any of them is open.
TEST_F(WindowBars, StyleFlagAShowsTheStandardMenuWhileTheWindowIsOpen) {
  const auto installed = [] {
    qmenu standard;
    return standard.open(kMenuStandard) && standard.isinstalled() != 0;
  };
  ASSERT_NE(open("w1"), nullptr);
  EXPECT_FALSE(installed()) << "a class without the flag";
  run("close window w1");
  {
    classholder cls(fmtref{host.get(), win});
    int32_t style = 0;
    uint32_t flags = 0;
    wrprops::getwsty(*cls.get(), style, flags);
    ASSERT_TRUE(wrprops::setwsty(*cls.get(), style, flags | wrprops::kFlagA));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  ASSERT_NE(open("w1"), nullptr);
  ASSERT_NE(open("w2"), nullptr);
  EXPECT_TRUE(installed());
  run("close window w1");
  EXPECT_TRUE(installed()) << "w2 still holds it";
  run("close window w2");
  EXPECT_FALSE(installed());
  // A standard menu the program put on the bar itself stays there.
  qmenu standard;
  ASSERT_TRUE(standard.open(kMenuStandard));
  standard.install(kMenuStandard);
  ASSERT_NE(open("w1"), nullptr);
  run("close window w1");
  EXPECT_TRUE(installed());
  standard.install(0);
}

// Saving the window gives its class the status bar's style number and the
// bar's own font (entry and size), not the size its style shows; the bar
// shows its style's again after the save. A bar with no style saves none.
TEST_F(WindowBars, TheWindowSavesItsStatusBarsStyleAndOwnFont) {
  constexpr short kColStatusFont = 25;
  loadfonttab(host.get(), false, false);
  const int32_t line = sizestyle("Quiet", 20);
  ASSERT_NE(line, 0);
  const int32_t number = gSTYgetStyleTable(host.get())->getstylehead(line, STYfieldstyles::kColNumber);
  for (const bool styled : {true, false}) {
    SCOPED_TRACE(styled ? "styled" : "no style");
    {
      classholder cls(fmtref{host.get(), win});
      wrprops::setstatusbarflag(*cls.get(), true, nullptr);
      wrprops::statusbar bar = wrprops::getstatusbar(*cls.get());
      bar.helpPane = 1;
      bar.panes = {{wrprops::kNewPaneFlags, wrprops::kNewPaneWidth}, {wrprops::kNewPaneFlags, 30}};
      bar.fontslot = 2;
      bar.fontsize = 14;
      bar.ownfont = true;
      ASSERT_TRUE(wrprops::setstatuspanes(*cls.get(), bar));
      wrprops::setstatusStyleID(*cls.get(), styled ? number : 0);
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    tqfStatusbar* field = w->getstatusbar();
    ASSERT_NE(field, nullptr);
    ASSERT_EQ(field->textspec().font.size, styled ? 20 : 14);
    classholder cls(fmtref{host.get(), win});
    wrprops::setstatusStyleID(*cls.get(), styled ? 0 : number);
    wrprops::setheadlong(*cls.get(), kColStatusFont, 0);
    w->udSaveWindow(*cls.get());
    EXPECT_EQ(wrprops::getstatusStyleID(*cls.get()), styled ? number : 0);
    const wrprops::statusbar saved = wrprops::getstatusbar(*cls.get());
    EXPECT_TRUE(saved.ownfont);
    EXPECT_EQ(saved.fontslot, 2) << "entry 3 of the window fonts";
    EXPECT_EQ(saved.fontsize, 14) << "the bar's own size";
    EXPECT_EQ(saved.helpPane, 1);
    EXPECT_EQ(saved.panes.size(), 2u);
    EXPECT_EQ(field->textspec().font.size, styled ? 20 : 14) << "the style is back on the bar";
    EXPECT_EQ(field->textspec().font.font, host->getfonttab(false).numbers[2]);
    run("close window w1");
  }
}

// A window without a status bar answers for the bar it has not got: no
// help pane, none to set, and the standard font.
TEST_F(WindowBars, AWindowWithoutAStatusBarHasNoHelpPaneAndTheStandardFont) {
  tqfWndopen* w1 = open("w1");
  ASSERT_NE(w1, nullptr);
  ASSERT_EQ(w1->getstatusbar(), nullptr);
  const qfnt standard = xFONTstandardFont(tqfld::kStandardFieldFont);
  const struct {
    std::string calc;
    std::string says;
  } cases[] = {
      {"$helppane", "0"},
      {"$helppane.$assign(1)", "0"},
      {"$fontsize", std::to_string(standard.size)},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to $root.$windows.w1.$statusbar." + c.calc).s, c.says) << c.calc;
}

// The window saves the menus its menu bar shows, in their order there, by
// their classes; a window of the class opened from what was saved shows
// them again.
TEST_F(WindowBars, TheWindowSavesTheMenusItsBarShows) {
  const int32_t more = lineclass("More", kFmtMenu, "More", {"One"});
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string menus = "$root.$windows.w1.$menuclasses";
  const auto saved = [&](tqfWndopen* window) {
    classholder cls(fmtref{host.get(), win});
    window->udSaveWindow(*cls.get());
    return wrprops::getwmenustext(*cls.get());
  };
  EXPECT_EQ(saved(w), "Actions");
  EXPECT_EQ(run("set s to " + menus + ".$add('More',1).$title").s, "'More'");
  EXPECT_EQ(saved(w), "More,Actions");
  {
    // Stored by number, as the class's own list names menu classes.
    classholder cls(fmtref{host.get(), win});
    str255 line;
    wrhead::menuline(wrhead::getwmenus(*cls.get()), 1, line);
    EXPECT_EQ(std::string(line.view()), "*" + std::to_string(more));
  }
  EXPECT_EQ(run("set s to " + menus + ".$remove(" + menus + ".Actions)").s, "1");
  EXPECT_EQ(saved(w), "More");
  ASSERT_EQ(host->save(win, nullptr), 0);
  run("close window w1");
  tqfWndopen* again = open("w1");
  ASSERT_NE(again, nullptr);
  ASSERT_NE(menubar(again), nullptr);
  ASSERT_EQ(menubar(again)->count(), 1);
  EXPECT_EQ(menubar(again)->menus()[0]->getfref().cls, more);
  // A hidden bar still holds its menus.
  EXPECT_EQ(run("set s to $root.$windows.w1.$hasmenubar.$assign(kFalse)").s, "1");
  EXPECT_EQ(saved(again), "More");
  run("close window w1");
}

// The class's menus the bar could not open (a built-in menu, a menu of
// another library, a number or name of no menu) keep their places when the
// window is saved; the bar's own menus take the places of the ones it
// opened, and menus it took on since follow the last of them.
TEST_F(WindowBars, SavingKeepsTheMenusTheBarCouldNotOpen) {
  lineclass("More", kFmtMenu, "More", {"One"});
  const int32_t most = lineclass("Most", kFmtMenu, "Most", {"One"});
  const std::string menus = "$root.$windows.w1.$menuclasses";
  const struct {
    std::string list;
    std::string change;  // run on the open window before it is saved
    std::string saved;
  } cases[] = {
      {"*Edit,Actions", "", "*Edit,Actions"},
      {"Actions,*Edit", "", "Actions,*Edit"},
      {"*Edit,Other.Menu,*999,Nosuch,*99999999999", "", "*Edit,Other.Menu,*999,Nosuch,*99999999999"},
      {"*Edit,Tools,Actions", "", "*Edit,Tools,Actions"},
      {"*Edit,Actions,Other.Menu", menus + ".$add('More',1)", "*Edit,More,Actions,Other.Menu"},
      {"*Edit,Actions,Other.Menu", menus + ".$add('More')", "*Edit,Actions,More,Other.Menu"},
      {"*Edit,Actions,*" + std::to_string(most) + ",Other.Menu", menus + ".$remove(" + menus + ".Actions)",
       "*Edit,Most,Other.Menu"},
      {"*Edit,Other.Menu", menus + ".$add('More')", "*Edit,Other.Menu,More"},
  };
  for (const auto& c : cases) {
    {
      classholder cls(fmtref{host.get(), win});
      ASSERT_TRUE(wrprops::setwmenus(*cls.get(), c.list));
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    if (!c.change.empty()) run("set s to " + c.change);
    classholder cls(fmtref{host.get(), win});
    w->udSaveWindow(*cls.get());
    EXPECT_EQ(wrprops::getwmenustext(*cls.get()), c.saved) << c.list << " " << c.change;
    run("close window w1");
  }
}

// A status bar shown once the window's class is gone is as tall as the
// library's standard bar: its font's line and the margin, as a class
// without a bar font gives.
TEST_F(WindowBars, AStatusBarWithoutItsClassIsAsTallAsTheStandardOne) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  int32_t standard = 0;
  {
    classholder cls(fmtref{host.get(), win});
    standard = wrprops::getstatusbarht(*cls.get());
  }
  ASSERT_EQ(classdir(host.get()).deleet(win), 0);
  ASSERT_EQ(classholder(fmtref{host.get(), win}).get(), nullptr);
  tqfStatusbar* bar = w->setWndStatusBar(1, 0);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->height(), standard);
  EXPECT_GT(bar->height(), wrprops::kStatusBarMargin);
}

// A status bar that moves between the bottom and the top of its window
// takes its border again: its edge is on the side that meets the window,
// and its content lies inside the edge at its new place.
TEST_F(WindowBars, AStatusBarThatMovesTakesItsEdgeToItsNewSide) {
  {
    classholder cls(fmtref{host.get(), win});
    wrprops::setstatusbarflag(*cls.get(), true, nullptr);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfStatusbar* bar = w->getstatusbar();
  ASSERT_NE(bar, nullptr);
  constexpr int16_t kOneLine = 1;
  bar->edgeStyle(kOneLine);
  // The inset of the content from the frame at the top and at the bottom.
  const auto insets = [bar] {
    const HWNDstruct* h = bar->frameHwnd();
    return std::pair<int32_t, int32_t>{h->crect.top - h->wrect.top, h->wrect.bottom - h->crect.bottom};
  };
  constexpr std::pair<int32_t, int32_t> kEdgeAtTop{1, 0}, kEdgeAtBottom{0, 1};
  EXPECT_EQ(insets(), kEdgeAtTop) << "at the bottom of the window";
  const struct {
    int32_t position;
    std::pair<int32_t, int32_t> inset;
  } moves[] = {{1, kEdgeAtBottom}, {2, kEdgeAtBottom}, {0, kEdgeAtTop}};
  for (const auto& m : moves) {
    ASSERT_EQ(w->setWndStatusBar(1, m.position), bar);
    EXPECT_EQ(WNDgetWindowLong(bar->frameHwnd(), kLongComponent), tqfWndopen::getStatusBarCompID(m.position));
    EXPECT_EQ(insets(), m.inset) << m.position;
  }
  run("close window w1");
}

// A window's groups take only its own members: another window's menu of
// the same class, or pane of the same number, is left alone.
TEST_F(WindowBars, AGroupRemovesNothingOfAnotherWindow) {
  {
    classholder cls(fmtref{host.get(), win});
    wrprops::setstatusbarflag(*cls.get(), true, nullptr);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w1 = open("w1");
  tqfWndopen* w2 = open("w2");
  ASSERT_NE(w1, nullptr);
  ASSERT_NE(w2, nullptr);
  for (tqfWndopen* w : {w1, w2}) w->getstatusbar()->setPaneCount(2, tqfStatusbar::kNewPaneWidth, tqfStatusbar::kNewPaneFlags);
  const std::string one = "$root.$windows.w1", two = "$root.$windows.w2";
  const struct {
    std::string calc;
    std::string says;
  } cases[] = {
      {one + ".$menuclasses.$remove(" + two + ".$menuclasses.Actions)", "0"},
      {one + ".$statusbar.$panes.$remove(" + two + ".$statusbar.$panes.2)", "0"},
      {one + ".$statusbar.$panes.$next(" + two + ".$statusbar.$panes.1).$name", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to " + c.calc).s, c.says) << c.calc;
  for (tqfWndopen* w : {w1, w2}) {
    EXPECT_EQ(menubar(w)->count(), 1);
    EXPECT_EQ(w->getstatusbar()->panecount(), 2);
  }
  EXPECT_EQ(instances(actions), 2);
  // Its own are taken.
  EXPECT_EQ(run("set s to " + one + ".$menuclasses.$remove(" + one + ".$menuclasses.Actions)").s, "1");
  EXPECT_EQ(menubar(w1)->count(), 0);
  EXPECT_EQ(menubar(w2)->count(), 1);
}

// A menu that closes while on the bar holds no place there: its title
// goes at once, the menus after it move up, and the number a menu answers
// finds it.
TEST_F(WindowBars, AMenuClosedOnTheBarHoldsNoPlace) {
  lineclass("More", kFmtMenu, "More", {"One"});
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfWndMenubar* bar = menubar(w);
  ASSERT_NE(bar, nullptr);
  const std::string menus = "$root.$windows.w1.$menuclasses";
  ASSERT_EQ(run("set s to " + menus + ".$add('More').$title").s, "'More'");
  wndevents::updateWindows();
  ASSERT_FALSE(w->getwnd()->window()->updatepending());
  bar->menus()[0]->close(0, 0, 0);
  EXPECT_TRUE(w->getwnd()->window()->updatepending()) << "the bar draws without the title";
  EXPECT_EQ(bar->count(), 1);
  const struct {
    std::string calc;
    std::string says;
  } cases[] = {
      {menus + ".More.$ident", "1"},
      {menus + ".1.$title", "'More'"},
      {menus + ".$add('More',3).$title", "'More'"},
      {menus + ".$add('Actions',1).$ident", "1"},
      {menus + ".More.$ident", "2"},
      {menus + ".2.$title", "'More'"},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to " + c.calc).s, c.says) << c.calc;
  EXPECT_EQ(bar->count(), 2);
}
