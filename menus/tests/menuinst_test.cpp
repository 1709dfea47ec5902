// Menu instances: the lines of a menu class built into the instance's menu
// record, the user menus of the bar in order and without gaps, a standard
// slot taken and given back, the choice of a line running that line's
// event method, and the class commands that install and remove them.

#include "menus/menuinst.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "engine/method/gnum.h"
#include "engine/notation/tqitemref.h"
#include "engine/tqcmd.h"
#include "engine/tqcudmenu.h"
#include "fields/editcmds.h"
#include "fields/fldhelps.h"
#include "fields/tqfedit.h"
#include "fields/tqwfld.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/tests/instfieldfixture.h"
#include "menus/tqimenuinst.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"

#include "menus/tests/menufixture.h"

namespace {

using MenuInstances = menutest::MenuInstances;
using menutest::line;

TEST_F(MenuInstances, TheLinesOfTheClassMakeTheMenu) {
  // Empty lines make one separator, none at the end; "&" marks go; a
  // disabled and a checked line keep their states.
  const fmtref cls = menuclass("Orders", "&Orders",
                               {{"New order"}, {""}, {""}, {"Cancel && undo", false}, {"Show totals", true, true}, {""}});
  menuinst* m = openat(cls, 0);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(title(m), "Orders");
  EXPECT_EQ(lines(m), (std::vector<std::string>{"1:New order", "-", "4:Cancel & undo!", "5:Show totals*"}));
  // Listed at 0: not in the bar.
  EXPECT_TRUE(bar().empty());
  // The instance's states are its own copy's: the class keeps its lines.
  m->setenable(1, 0);
  m->setcheck(1, 1);
  EXPECT_FALSE(m->isenabled(1));
  EXPECT_TRUE(m->ischecked(1));
  EXPECT_EQ(lines(m).front(), "1:New order!*");
  menuinst* other = openat(cls, 0);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->isenabled(1));
  EXPECT_FALSE(other->ischecked(1));
  // A class without a title shows "???".
  menuinst* untitled = openat(menuclass("Bare", "", {{"Only"}}), 0);
  ASSERT_NE(untitled, nullptr);
  EXPECT_EQ(title(untitled), "???");
}

TEST_F(MenuInstances, UserMenusStandInOrderWithoutGaps) {
  const fmtref cls = menuclass("Tools", "Tools", {{"Run"}});
  menuinst* a = openat(cls, 201);
  menuinst* b = openat(cls, 202);
  // Past the last user menu it goes one place after it.
  menuinst* c = openat(cls, 250);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(c->getposn(), 203);
  EXPECT_EQ(bar(), (std::vector<int32_t>{201, 202, 203}));
  // One put in front moves those at and right of its place.
  menuinst* d = openat(cls, 201);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ((std::vector<int32_t>{d->getposn(), a->getposn(), b->getposn(), c->getposn()}),
            (std::vector<int32_t>{201, 202, 203, 204}));
  EXPECT_EQ(bar(), (std::vector<int32_t>{201, 202, 203, 204}));
  EXPECT_EQ(qmenu::record(qmenu::menubar().front())->inst, d);
  // One that goes closes the gap.
  ASSERT_TRUE(b->close(0, 0, 0));
  EXPECT_EQ(c->getposn(), 203);
  EXPECT_EQ(bar(), (std::vector<int32_t>{201, 202, 203}));
  // Stepping gives the installed user menus in order, and backwards.
  std::vector<menuinst*> seen;
  for (menuinst* m = nullptr; menuinst::next(m, 0, 0, 0);) seen.push_back(m);
  EXPECT_EQ(seen, (std::vector<menuinst*>{d, a, c}));
  menuinst* last = nullptr;
  ASSERT_TRUE(menuinst::next(last, 0, 0, 1));
  EXPECT_EQ(last, c);
  EXPECT_EQ(menuinst::find(202), a);
}

TEST_F(MenuInstances, AStandardSlotIsTakenAndGivenBack) {
  qmenu edit;
  ASSERT_TRUE(edit.open(kMenuEdit, static_cast<int32_t>(0)));
  edit.install(kMenuEdit);
  edit.close();
  EXPECT_EQ(bar(), (std::vector<int32_t>{kMenuEdit}));
  const fmtref cls = menuclass("MyEdit", "Edit", {{"Cut"}});
  menuinst* mine = openat(cls, kMenuEdit);
  ASSERT_NE(mine, nullptr);
  // The instance stands where the Edit menu stood, and the Edit menu left.
  bar();
  const std::vector<int16_t> shown = qmenu::menubar();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(qmenu::record(shown[0])->inst, mine);
  // A second instance for the slot puts the first back to listed.
  menuinst* second = openat(cls, kMenuEdit);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(mine->getposn(), 0);
  ASSERT_TRUE(second->close(0, 0, 0));
  EXPECT_EQ(shell.reinstalled, (std::vector<int32_t>{kMenuEdit}));
  EXPECT_EQ(bar(), (std::vector<int32_t>{kMenuEdit}));
}

TEST_F(MenuInstances, ChoosingALineRunsThatLinesEventMethod) {
  fmtref cls = menuclass("Actions", "Actions", {{"First"}, {"Second"}});
  addvar(cls, 121, "order");
  fieldmethod(cls, 1, "$event", "on event 5\nSet order to order*10+1");
  fieldmethod(cls, 2, "$event", "on event 5\nSet order to order*10+2");
  ASSERT_EQ(cls.dofcmd(50, nullptr), 0);
  menuinst* m = menuinst::find(201);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->getfref().cls, cls.cls);
  mhantype* r = qmenu::record(m->platformmenu().index());
  ASSERT_NE(r, nullptr);
  auto choose = [&](int16_t n) {
    tqcmd* cmd = mbarcmd(r, n, qkey{}, 0);
    ASSERT_NE(cmd, nullptr);
    cmd->exec();
  };
  choose(2);
  EXPECT_EQ(classnum(cls, "order"), 2);
  choose(1);
  EXPECT_EQ(classnum(cls, "order"), 21);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
  // Installing the class again brings the open instance back, no second.
  m->setposn(0, 0);
  ASSERT_EQ(cls.dofcmd(50, nullptr), 0);
  EXPECT_EQ(m->getposn(), 201);
  appinst* at = nullptr;
  int count = 0;
  while (appinst::next(at, cls, 0)) ++count;
  EXPECT_EQ(count, 1);
  // A command made before the instance closed runs nothing after.
  tqcmd* stale = mbarcmd(r, 1, qkey{}, 0);
  ASSERT_NE(stale, nullptr);
  ASSERT_EQ(cls.dofcmd(51, nullptr), 0);
  EXPECT_EQ(menuinst::find(201), nullptr);
  stale->exec();
  EXPECT_EQ(classnum(cls, "order"), 21);
}

// While a line's event method runs, the line is its event's object and
// the method's own object: both name it by its item.
TEST_F(MenuInstances, ALinesEventNamesTheLine) {
  fmtref cls = menuclass("Actions", "Actions", {{"First"}, {"Second"}});
  addvar(cls, 121, "order");
  addvar(cls, 121, "own");
  fieldmethod(cls, 2, "$event", "on event 5\nSet order to $thisobj.$ident\nSet own to $methodfield.$ident");
  menuinst* m = openat(cls, menuinst::kFirstUser);
  ASSERT_NE(m, nullptr);
  if (tqcmd* cmd = mbarcmd(qmenu::record(m->platformmenu().index()), 2, qkey{}, 0)) cmd->exec();
  EXPECT_EQ(threadGMvars::current().errcode, 0);
  for (const char* name : {"order", "own"}) EXPECT_EQ(classnum(cls, name), 1002) << name;
}

TEST_F(MenuInstances, AKeptCommandDoesNotReachANewInstanceAtTheOldAddress) {
  fmtref cls = menuclass("Actions", "Actions", {{"First"}});
  addvar(cls, 121, "order");
  fieldmethod(cls, 1, "$event", "on event 5\nSet order to order*10+1");
  ASSERT_EQ(cls.dofcmd(50, nullptr), 0);
  menuinst* first = menuinst::find(201);
  ASSERT_NE(first, nullptr);
  tqcmd* kept = mbarcmd(qmenu::record(first->platformmenu().index()), 1, qkey{}, 0);
  auto* line = dynamic_cast<tqcUdmenu*>(kept);
  ASSERT_NE(line, nullptr);
  ASSERT_EQ(cls.dofcmd(51, nullptr), 0);
  ASSERT_EQ(cls.dofcmd(50, nullptr), 0);
  menuinst* second = menuinst::find(201);
  ASSERT_NE(second, nullptr);
  // Freed memory is often handed out again at once: the new instance may
  // sit where the old one was. Make sure it does.
  line->menu = second;
  kept->exec();
  EXPECT_EQ(classnum(cls, "order"), 0);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
  // A command made for the new instance runs its line.
  tqcmd* fresh = mbarcmd(qmenu::record(second->platformmenu().index()), 1, qkey{}, 0);
  ASSERT_NE(fresh, nullptr);
  fresh->exec();
  EXPECT_EQ(classnum(cls, "order"), 1);
}

TEST_F(MenuInstances, CommandsRemoveTheLastOrEveryUserMenu) {
  const fmtref one = menuclass("One", "One", {{"a"}});
  const fmtref two = menuclass("Two", "Two", {{"b"}});
  const fmtref three = menuclass("Three", "Three", {{"c"}});
  for (fmtref c : {one, two, three}) ASSERT_EQ(c.dofcmd(50, nullptr), 0);
  // A menu in a standard slot is not a user menu: the commands leave it.
  menuinst* slot = openat(one, kMenuFile);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(bar().size(), 4u);
  fmtref none;
  ASSERT_EQ(none.dofcmd(52, nullptr), 0);
  ASSERT_NE(menuinst::find(202), nullptr);
  EXPECT_EQ(menuinst::find(203), nullptr);
  EXPECT_EQ(menuinst::find(202)->getfref().cls, two.cls);
  ASSERT_EQ(none.dofcmd(53, nullptr), 0);
  EXPECT_EQ(menuinst::find(201), nullptr);
  EXPECT_EQ(menuinst::find(kMenuFile), slot);
  EXPECT_EQ(bar().size(), 1u);
}

// A field's context menu as the program opens it (offscreen driver, keys
// pushed as SDL events before the menu pops up): the menu class of the
// field's library, or of the open library named before it, opens as an
// unlisted instance; the line picked gives its command, Escape none; a
// name of no menu class leaves the request to the parent.
// A window of one field, shown offscreen.
tqfld* plainfield(FLDcreateStruct* c) { return new tqfld(c); }

struct onefield {
  explicit onefield(tqfld* (*make)(FLDcreateStruct*) = plainfield) {
    WND_init();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    FLDcreateStruct c;
    c.port = os.get();
    c.style = kWSvisible | kWSclipChildren;
    c.rect = qrect{0, 0, 199, 299};
    ok = top.setup(&c);
    FLDcreateStruct f;
    f.parent = &top;
    f.fieldnumber = 1;
    f.rect = qrect{10, 10, 29, 109};
    field = make(&f);
    ok = ok && field->setup(&f);
    WNDshowTopLevel(os.get(), true);
  }
  std::unique_ptr<OSwindow> os = std::make_unique<OSwindow>(qrect{100, 100, 299, 399}, 0);
  tqwfld top{700};
  tqfld* field = nullptr;
  bool ok = false;
};

// A key press queued for the menu's loop.
void key(SDL_Keycode sym) {
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  SDL_PushEvent(&e);
}

TEST_F(MenuInstances, AFieldsContextMenuIsAnInstanceOfItsMenuClass) {
  menuclass("edits", "", {{"'Cut'"}, {"'Paste'"}});
  onefield shown;
  ASSERT_TRUE(shown.ok);
  tqwfld& top = shown.top;
  tqfld* const field = shown.field;
  tqfld::smLastContextMenu = field;

  void* menu = nullptr;
  EXPECT_EQ(fldmenusvc().open(field, lib.get(), str255("nothing", kCsetNative), &top, menu), kCtxAskParent);
  EXPECT_EQ(menu, nullptr);
  ASSERT_EQ(fldmenusvc().open(field, nullptr, str255("shop.edits", kCsetNative), &top, menu), kCtxOpened)
      << "the library named before the class";
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(static_cast<menuinst*>(menu)->getposn(), menuinst::kUnlisted) << "not in the menu bar";
  // Named for the window it opens in, of the field's task.
  str255 instname;
  static_cast<menuinst*>(menu)->getname(instname);
  const std::string named(instname.view());
  EXPECT_EQ(named.rfind("edits_", 0), 0u) << named;
  EXPECT_NE(named.find(std::to_string(top.uniqueid())), std::string::npos) << named;
  EXPECT_EQ(static_cast<menuinst*>(menu)->gettask(), field->getTask());
  fldval item;
  fldmenusvc().menuitem(menu, item);
  EXPECT_FALSE(item.isempty()) << "the instance's item for the context menu event";
  qpoint global{20, 20};
  WNDmapWindowPoint(field->hwnd(), kHWNDscreen, &global);
  key(SDLK_DOWN);
  key(SDLK_DOWN);
  key(SDLK_RETURN);
  tqcmd* command = fldmenusvc().popup(menu, global);
  auto* chosen = dynamic_cast<tqcUdmenu*>(command);
  ASSERT_NE(chosen, nullptr) << "the second line's command";
  EXPECT_EQ(chosen->line, 2);
  EXPECT_EQ(chosen->menu, menu);
  // The line's item, the parameter of the window's menu event.
  fldval lineitem;
  chosen->lineitem(lineitem);
  auto* line = dynamic_cast<tqiMenuinstobj*>(lineitem.getliveitem());
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->getmenu(), menu);
  EXPECT_EQ(line->getline(), 2);
  key(SDLK_DOWN);
  key(SDLK_ESCAPE);
  EXPECT_EQ(fldmenusvc().popup(menu, global), nullptr);
  fldmenusvc().close(menu);
  fldval gone;
  chosen->lineitem(gone);
  EXPECT_TRUE(gone.isempty()) << "no item once the menu has closed";
  delete command;
  ASSERT_EQ(fldmenusvc().open(field, lib.get(), str255("edits", kCsetNative), &top, menu), kCtxOpened);
  fldmenusvc().close(menu);
  tqfld::smLastContextMenu = nullptr;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A data grid cell's menu: the edit lines the editor can run, then the
// line of command 3500; without the edit state that line alone.
TEST_F(MenuInstances, ACellMenuOffersItsEditLinesAndTheValueLine) {
  onefield shown;
  ASSERT_TRUE(shown.ok);
  tqfld* const field = shown.field;
  qpoint global{20, 20};
  WNDmapWindowPoint(field->hwnd(), kHWNDscreen, &global);
  FLDeditFlags flags;
  flags.on[FLDeditFlags::kSelectAll] = 1;
  struct play {
    const char* what;
    bool edit;
    std::vector<SDL_Keycode> keys;
    int32_t picked;
  };
  const play plays[] = {
      {"the first enabled line: Select All", true, {SDLK_DOWN, SDLK_RETURN}, kCtxLineSelectAll},
      {"the last line: the value", true, {SDLK_END, SDLK_RETURN}, kCellMenuCommand},
      {"read-only: the value line alone", false, {SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, kCellMenuCommand},
      {"Escape", false, {SDLK_ESCAPE}, 0},
  };
  for (const play& p : plays) {
    for (SDL_Keycode k : p.keys) key(k);
    bool shown = false;
    EXPECT_EQ(fldeditmenus().popupcell(field, global, p.edit ? &flags : nullptr, shown), p.picked) << p.what;
    EXPECT_TRUE(shown) << p.what;
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// An entry field's edit menu: Undo, Cut, Copy, Paste, Clear and Select
// All in that order, each enabled by its edit state, and after a separator
// the seventh line, enabled while the field is editable, when asked for.
TEST_F(MenuInstances, AnEntryFieldsEditMenuOffersTheLinesItsFieldCanRun) {
  qmenu built;
  built.open(kEditMenuNumber, kEditMenuNumber);
  std::vector<int32_t> ids;
  for (int32_t id = 0; built.nextline(id);) ids.push_back(id);
  built.close(0, 0);
  EXPECT_EQ(ids, (std::vector<int32_t>{kCtxLineUndo, kCtxLineCut, kCtxLineCopy, kCtxLinePaste, kCtxLineClear,
                                       kCtxLineSelectAll}));
  onefield shown;
  ASSERT_TRUE(shown.ok);
  qpoint global{20, 20};
  WNDmapWindowPoint(shown.field->hwnd(), kHWNDscreen, &global);
  using F = FLDeditFlags;
  struct play {
    const char* what;
    std::vector<int> on;
    uchar extra;
    std::vector<SDL_Keycode> keys;
    int32_t picked;
  };
  const play plays[] = {
      {"the first enabled line", {F::kCopy, F::kClear}, 0, {SDLK_DOWN, SDLK_RETURN}, kCtxLineCopy},
      {"the last line: Select All", {F::kUndo, F::kSelectAll, F::kEditable}, 0, {SDLK_END, SDLK_RETURN},
       kCtxLineSelectAll},
      {"the seventh line after Select All", {F::kSelectAll, F::kEditable}, 1, {SDLK_END, SDLK_RETURN}, kCtxLineExtra},
      {"the seventh line needs an editable field", {F::kPaste}, 1, {SDLK_END, SDLK_RETURN}, kCtxLinePaste},
      {"Escape", {F::kUndo}, 0, {SDLK_ESCAPE}, 0},
  };
  for (const play& p : plays) {
    F flags;
    for (int on : p.on) flags.on[on] = 1;
    for (SDL_Keycode k : p.keys) key(k);
    bool opened = false;
    EXPECT_EQ(fldeditmenus().popup(shown.field, global, flags, p.extra, opened), p.picked) << p.what;
    EXPECT_TRUE(opened) << p.what;
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A right click in an entry field opens its edit menu, and the line
// picked is carried out on the field: Select All selects the whole text.
TEST_F(MenuInstances, ARightClickInAnEntryFieldOpensItsEditMenu) {
  onefield shown([](FLDcreateStruct* c) -> tqfld* { return new tqfEdit(c); });
  ASSERT_TRUE(shown.ok);
  auto* edit = static_cast<tqfEdit*>(shown.field);
  edit->settext("hello world");
  edit->setSelection(3, 3);
  ASSERT_TRUE(edit->editable());
  key(SDLK_END);
  key(SDLK_RETURN);
  EXPECT_EQ(edit->doContextMenu(edit->hwnd(), qpoint{5, 5}, 0), 1) << "a menu was shown";
  EXPECT_EQ(edit->selfirst(), 0);
  EXPECT_EQ(edit->sellast(), 11);
  // Escape picks nothing: the selection stays.
  edit->setSelection(3, 3);
  key(SDLK_ESCAPE);
  EXPECT_EQ(edit->doContextMenu(edit->hwnd(), qpoint{5, 5}, 0), 1);
  EXPECT_EQ(edit->sellast(), 3);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}

// A window's top field that makes a field's item as a window class does:
// here an item marked with the field's number.
class itemtop : public tqwfld {
 public:
  itemtop() : tqwfld(700) {}
  tqitemref* makeNotation(const locptype&, tqfld* field, const qpoint*) override {
    asked = field;
    return new tqitemref(tqitemref::kPlainItem, nullptr, static_cast<short>(kMark + field->fieldnumber()));
  }
  static constexpr short kMark = 4000;
  tqfld* asked = nullptr;
};

// A context menu opened for a field inside a user field keeps, from its
// opening on, the window's top field and the user field's item: the item
// the context menu event hands its method as the field concerned. The top
// field is forgotten when it goes.
TEST_F(MenuInstances, AContextMenuKnowsItsTopFieldAndTheUserFieldsItem) {
  menuclass("edits", "", {{"'Cut'"}});
  WND_init();
  auto os = std::make_unique<OSwindow>(qrect{100, 100, 299, 399}, 0);
  auto top = std::make_unique<itemtop>();
  FLDcreateStruct c;
  c.port = os.get();
  c.style = kWSvisible | kWSclipChildren;
  c.rect = qrect{0, 0, 199, 299};
  ASSERT_TRUE(top->setup(&c));
  const auto child = [](tqfld* parent, int32_t number, const qrect& rect) {
    FLDcreateStruct d;
    d.parent = parent;
    d.fieldnumber = number;
    d.rect = rect;
    auto* made = new tqfld(&d);
    EXPECT_TRUE(made->setup(&d));
    return made;
  };
  tqfld* user = child(top.get(), 3, qrect{10, 10, 99, 189});
  user->state(3) |= tqfld::kState3UserDefined;
  tqfld* inner = child(user, 7, qrect{2, 2, 21, 81});

  void* menu = nullptr;
  ASSERT_EQ(fldmenusvc().open(inner, lib.get(), str255("edits", kCsetNative), top.get(), menu), kCtxOpened);
  auto* inst = static_cast<menuinst*>(menu);
  EXPECT_EQ(top->asked, user) << "the item is the nearest user field's";
  EXPECT_EQ(inst->ownertop(), top.get());
  fldval item;
  fldmenusvc().fielditem(menu, item);
  tqitemref* got = item.getitemref(0, 1);
  ASSERT_NE(got, nullptr);
  EXPECT_EQ(got->anum(), itemtop::kMark + 3);
  ASSERT_NE(inst->ownerfield(), nullptr);
  EXPECT_NE(got, inst->ownerfield()) << "the event's item is a copy; the instance keeps its own";

  top.reset();
  EXPECT_EQ(inst->ownertop(), nullptr);
  fldmenusvc().close(menu);

  // A menu opened in no window has neither.
  inst = openat(menuclass("plain", "", {{"'A'"}}), menuinst::kUnlisted);
  ASSERT_NE(inst, nullptr);
  EXPECT_EQ(inst->ownertop(), nullptr);
  EXPECT_EQ(inst->ownerfield(), nullptr);
  inst->close(1, 0, 0);
}

}  // namespace
