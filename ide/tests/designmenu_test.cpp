// The design's context menu in the window class editor: a right press
// selects the field under it alone and the line picked runs; the lines
// follow the selection; the order lines move a field one place, over a
// whole group.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>

#include "engine/notation/tqitemref.h"
#include "fields/tqfld.h"
#include "ide/designctx.h"
#include "ide/designmenu.h"
#include "ide/designsel.h"
#include "ide/propinsp.h"
#include "fields/editcmds.h"
#include "engine/notation/attcodes.h"
#include "ide/tests/editorfx.h"
#include "ide/tqcfmtref.h"
#include "ide/tqffmtref.h"
#include "ide/wndmod.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "core/data/crbtype.h"
#include "library/convrecords.h"
#include "menus/qmenu.h"
#include "menus/tests/sdlevents.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"

namespace {

class DesignMenu : public editortest::editorfx<tqfWndMod> {
 protected:
  void SetUp() override {
    editorfx::SetUp();
    cls = newclass("Form", kFmtWindow);
    {
      classholder c(ref());
      ASSERT_NE(c.get(), nullptr);
      gInitialNewForm(*c.get());
    }
    for (int top : {10, 40, 70, 100, 130})
      run("Do $clib.$classes.Form.$objs.$add(kEntry," + std::to_string(top) + ",20,20,100)");
    ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
    editor = tqfWndMod::find(ref());
    ASSERT_NE(editor, nullptr);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  std::string name(short n) {
    classholder c(ref());
    str255 s;
    c->getfldname(n, s);
    return std::string(s.view());
  }
  int16_t fieldcount() {
    classholder c(ref());
    return c.get() ? c->getownfldcnt() : -1;
  }
  void selectOnly(std::initializer_list<int16_t> numbers) {
    editor->selectAll(false);
    for (int16_t n : numbers) designsel::selectField(editor, editor->fieldof(n), true);
  }
  // The lines' states as the menu opens now: e enabled, c checked.
  std::string states() {
    qmenu menu;
    designmenu::windowmenu(*editor, menu);
    std::string out;
    for (int32_t id : {3, 4186, 4212, 21, 22, 23, 24, 25, 27, 5}) {
      out += std::to_string(id) + (menu.isenabled(id) ? "e" : "-") + (menu.ischecked(id) ? "c" : "") + " ";
    }
    menu.close(0, 0);
    return out;
  }
};

// A right press on a field not selected selects it alone and opens the
// menu; the line picked (Delete, after Lock: Group is disabled for one
// field) runs on it. Without a pick the selection stays as the press made
// it.
TEST_F(DesignMenu, ARightPressSelectsTheFieldAndRunsTheLinePicked) {
  selectOnly({1});
  const std::string third = name(3), fourth = name(4);
  WNDsendMessage(editor->fieldof(4)->hwnd(), kWMrButtonDown, 0, WNDpackPoint(5, 5));
  ASSERT_EQ(editor->selection().size(), 1u);
  EXPECT_EQ(editor->selection().front(), editor->fieldof(4)) << "no line picked: the field is selected alone";
  EXPECT_EQ(fieldcount(), 5);
  SDL_Event down = menutest::key(SDLK_DOWN), enter = menutest::key(SDLK_RETURN);
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_PushEvent(&down);
  SDL_PushEvent(&down);
  SDL_PushEvent(&enter);
  WNDsendMessage(editor->fieldof(3)->hwnd(), kWMrButtonDown, 0, WNDpackPoint(5, 5));
  editor->dosave(0);
  EXPECT_EQ(fieldcount(), 4) << "Delete ran on the field pressed";
  EXPECT_EQ(name(3), fourth);
  EXPECT_NE(name(3), third);
}

// The lines follow the selection: delete and order want one, arrange two;
// a field's methods want exactly one field; the views are checked as
// shown.
TEST_F(DesignMenu, TheLinesFollowTheSelection) {
  editor->showRulers(false);
  selectOnly({});
  EXPECT_EQ(states(), "3- 4186- 4212- 21e 22e 23e 24- 25e 27e 5e ");
  selectOnly({2});
  EXPECT_EQ(states(), "3e 4186- 4212e 21e 22e 23e 24e 25e 27e 5e ");
  selectOnly({2, 4});
  editor->showRulers(true);
  editor->showNumbers(true);
  EXPECT_EQ(states(), "3e 4186e 4212e 21ec 22ec 23e 24- 25e 27e 5e ");
  qmenu menu;
  designmenu::windowmenu(*editor, menu);
  qmenu arrange;
  ASSERT_TRUE(menu.gethier(designmenu::kArrange, arrange));
  std::string ids;
  for (int32_t id = 0; arrange.nextline(id);) ids += std::to_string(id) + " ";
  EXPECT_EQ(ids, "501 502 503 504 505 506 508 509 510 511 ");
  menu.close(0, 0);
}

// The shared design lines, as both class editors set them: a locked
// object in the selection disables what would change it, an inherited one
// the lock; one group of two or more is checked.
TEST(DesignLocMenu, TheDesignLinesFromTheSelection) {
  struct row {
    const char* what;
    designmenu::selection s;
    const char* states;
  } rows[] = {
      {"nothing", {0, 0, 0, 0, true, false}, "1- 2- 3- 4186- 4212- "},
      {"one", {1, 1, 0, 0, true, false}, "1- 2e 3e 4186- 4212e "},
      {"two of one parent", {2, 2, 0, 0, true, false}, "1e 2e 3e 4186e 4212e "},
      {"two of two parents", {2, 2, 0, 0, false, false}, "1- 2e 3e 4186e 4212e "},
      {"one group of three", {1, 3, 0, 0, true, true}, "1ec 2e 3e 4186- 4212e "},
      {"all locked", {2, 2, 2, 0, true, false}, "1- 2ec 3- 4186- 4212- "},
      {"an inherited one", {2, 2, 1, 1, true, false}, "1- 2- 3- 4186- 4212- "},
  };
  for (const row& r : rows) {
    qmenu menu;
    ASSERT_TRUE(menu.open(designmenu::kWindowMenu, designmenu::kWindowMenu));
    for (int32_t id : {1, 2})
      menu.insline(id, 0, str255(id == 1 ? "Group" : "Lock", kCsetNative), qkey{}, 1, 0, 0, 0);
    designmenu::setDesignLocMenu(menu, r.s);
    std::string out;
    for (int32_t id : {1, 2, 3, 4186, 4212})
      out += std::to_string(id) + (menu.isenabled(id) ? "e" : "-") + (menu.ischecked(id) ? "c" : "") + " ";
    menu.close(0, 0);
    EXPECT_EQ(out, r.states) << r.what;
  }
}

// Earlier and later move a field one place, over a whole group: field 5
// after the group of 2, 3 and 4 goes in front of it, and back.
TEST_F(DesignMenu, EarlierAndLaterJumpOverAGroup) {
  const std::string fifth = name(5), first = name(1);
  for (int16_t n : {2, 3, 4}) editor->fieldof(n)->setgroupnumber(7);
  tqfld* moved = editor->fieldof(5);
  selectOnly({5});
  ASSERT_TRUE(editor->localCommand(603));
  EXPECT_EQ(moved->udnumber(), 2);
  EXPECT_EQ(name(2), fifth);
  EXPECT_EQ(name(1), first);
  ASSERT_TRUE(editor->localCommand(604));
  EXPECT_EQ(moved->udnumber(), 5) << "later jumps the group back";
  EXPECT_EQ(name(5), fifth);
  // One place without a group: field 1 goes to 2 and no further.
  for (int16_t n : {2, 3, 4}) editor->fieldof(n)->setgroupnumber(0);
  tqfld* one = editor->fieldof(1);
  selectOnly({1});
  ASSERT_TRUE(editor->localCommand(604));
  EXPECT_EQ(one->udnumber(), 2);
  EXPECT_EQ(name(2), first);
}

}  // namespace

namespace {

// The superclass line opens the superclass in its editor: with nothing
// selected the class's own, with a field a superclass defines that class.
TEST_F(DesignMenu, TheSuperclassLineOpensTheClassThatDefines) {
  delete editor;
  const int32_t base = newclass("Base", kFmtWindow);
  run("Do $clib.$classes.Base.$objs.$add(kEntry,160,20,20,100)");
  run("Do $clib.$classes.Form.$superclass.$assign('Base')");
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  const fmtref baseref{host.get(), base};
  editor->selectAll(true);
  tqfld* inherited = nullptr;
  for (tqfld* f : editor->selection())
    if (f->classlevel() != 0) inherited = f;
  editor->selectAll(false);
  ASSERT_NE(inherited, nullptr) << "the superclass's field is shown";
  qmenu menu;
  designmenu::windowmenu(*editor, menu);
  EXPECT_TRUE(menu.isenabled(28)) << "nothing selected: the class has a superclass";
  menu.close(0, 0);
  ASSERT_TRUE(editor->localCommand(28));
  tqfWndMod* opened = tqfWndMod::find(baseref);
  ASSERT_NE(opened, nullptr);
  delete opened;
  // One own field selected: nothing to open.
  selectOnly({1});
  EXPECT_FALSE(editor->localCommand(28));
  EXPECT_EQ(tqfWndMod::find(baseref), nullptr);
  // The inherited field: the class that defines it.
  editor->selectAll(false);
  designsel::selectField(editor, inherited, true);
  ASSERT_TRUE(editor->localCommand(28));
  opened = tqfWndMod::find(baseref);
  ASSERT_NE(opened, nullptr);
  delete opened;
}

}  // namespace

namespace {

// The menu's group and lock lines head it; the field numbers line names
// the property shown; the events line is a designer class's only.
TEST_F(DesignMenu, TheGroupLockAndNumbersLines) {
  qmenu menu;
  designmenu::windowmenu(*editor, menu);
  int32_t id = 0;
  std::string ids;
  for (int k = 0; k < 3 && menu.nextline(id); k++) ids += std::to_string(id) + " ";
  EXPECT_EQ(ids, "1 2 3 ");
  EXPECT_FALSE(menu.isenabled(29)) << "not a designer class: no events line";
  str255 text, attribute;
  menu.gettext(22, text);
  tqitemref::getanumtext(440, attribute);
  ASSERT_FALSE(attribute.empty());
  EXPECT_EQ(std::string(text.view()), "Field numbers " + std::string(attribute.view()));
  menu.close(0, 0);
}

// Group gives the selection a new group id of the class (selected as one
// from then on) and ungroups one group; lock locks the selection, which
// then cannot be deleted, and unlocks it when all of it is locked.
TEST_F(DesignMenu, GroupAndLockActOnTheSelection) {
  const auto lastgroup = [&] {
    classholder c(ref());
    crbtype* head = c.get() != nullptr ? wrhead::head(*c.get()) : nullptr;
    return head != nullptr ? head->getlong(convrec::kHeadMaxGroup) : -1;
  };
  const auto before = lastgroup();
  selectOnly({2, 4});
  ASSERT_TRUE(editor->localCommand(designmenu::kGroup));
  const int32_t group = editor->fieldof(2)->groupnumber();
  EXPECT_EQ(group, before + 1);
  EXPECT_EQ(editor->fieldof(4)->groupnumber(), group);
  EXPECT_EQ(lastgroup(), group);
  selectOnly({2});
  EXPECT_TRUE(editor->fieldof(4)->isdesignselected()) << "the group is selected as one";
  EXPECT_EQ(states().substr(0, 3), "3e ");
  ASSERT_TRUE(editor->localCommand(designmenu::kGroup));
  EXPECT_EQ(editor->fieldof(2)->groupnumber(), 0);
  EXPECT_EQ(editor->fieldof(4)->groupnumber(), 0);

  selectOnly({3});
  ASSERT_TRUE(editor->localCommand(designmenu::kLock));
  EXPECT_TRUE(editor->fieldof(3)->lookslocked());
  {
    qmenu menu;
    designmenu::windowmenu(*editor, menu);
    EXPECT_TRUE(menu.ischecked(designmenu::kLock));
    EXPECT_FALSE(menu.isenabled(designmenu::kDelete));
    menu.close(0, 0);
  }
  ASSERT_TRUE(editor->localCommand(designmenu::kLock));
  EXPECT_FALSE(editor->fieldof(3)->lookslocked());
}

// The events line wants one own field, or none for the class: several
// fields, or one a superclass defines, are refused with a message.
TEST_F(DesignMenu, TheEventsLineWantsOneOwnFieldOrNone) {
  delete editor;
  newclass("Base", kFmtWindow);
  run("Do $clib.$classes.Base.$objs.$add(kEntry,160,20,20,100)");
  run("Do $clib.$classes.Form.$superclass.$assign('Base')");
  ASSERT_EQ(tqcFmtref(kEditWindow, ref()).run(), 0);
  editor = tqfWndMod::find(ref());
  ASSERT_NE(editor, nullptr);
  editor->selectAll(true);
  tqfld* inherited = nullptr;
  for (tqfld* f : editor->selection())
    if (f->classlevel() != 0) inherited = f;
  ASSERT_NE(inherited, nullptr);
  struct row {
    const char* what;
    std::vector<tqfld*> selected;
    std::vector<int32_t> shown;
  } rows[] = {
      {"two fields", {editor->fieldof(1), editor->fieldof(2)}, {designmenu::kMsgSeveralSelected}},
      {"the superclass's field", {inherited}, {designmenu::kMsgInheritedObject}},
      {"an own field", {editor->fieldof(1)}, {}},
      {"nothing: the class", {}, {}},
  };
  for (const row& r : rows) {
    editor->selectAll(false);
    for (tqfld* f : r.selected) designsel::selectField(editor, f, true);
    svc.shown.clear();
    editor->localCommand(29);
    EXPECT_EQ(svc.shown, r.shown) << r.what;
  }
}

}  // namespace

namespace {

// The inspector's command to use its current line's property as the
// editor context: taken for fields of the window editor selected, not
// for the class the inspector shows when none is.
TEST_F(DesignMenu, TheInspectorNamesTheEditorContextProperty) {
  new tqfPropertyInspector();
  ASSERT_NE(gPropInspector, nullptr);
  auto* list = dynamic_cast<tqfPropertyList*>(gPropInspector->findChild(tqfPropertyInspector::kList, 0, tqfld::kAnyLevel));
  ASSERT_NE(list, nullptr);
  const auto command = [&](short anum) {
    if (!gPropInspector->selectAnum(anum)) return intptr_t{-1};
    return list->WndProc(kMsgContextLine, 0, designctx::kUseAsContext);
  };
  editor->selectAll(false);
  designsel::setPropertyInspector(editor);
  EXPECT_EQ(command(kAttName), 0) << "the class shown";
  EXPECT_EQ(designctx::property(kFmtWindow), 440);
  selectOnly({2});
  EXPECT_EQ(gPropInspector->owner(), static_cast<void*>(editor));
  EXPECT_EQ(command(kAttName), 1);
  EXPECT_EQ(designctx::property(kFmtWindow), kAttName);
  EXPECT_EQ(designctx::property(kFmtReport), 25) << "the reports keep theirs";
  EXPECT_EQ(command(kAttName), 0) << "already the one";
  designctx::setproperty(kFmtWindow, 0);
  delete gPropInspector;
}

// The fields of a window class editor show the property named for window
// classes in place of their number (names here), and their number again
// once the default is back; a field a superclass defines shows nothing.
TEST_F(DesignMenu, TheFieldsShowTheEditorContextProperty) {
  tqfld* second = editor->fieldof(2);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->getShowPropertyText(), "2");
  designctx::setproperty(kFmtWindow, kAttName);
  EXPECT_EQ(second->getShowPropertyText(), name(2));
  EXPECT_FALSE(name(2).empty());
  designctx::setproperty(kFmtWindow, 0);
  EXPECT_EQ(second->getShowPropertyText(), "2");
}

}  // namespace

namespace {

// A remote form's context menu tests the form where a window class's
// opens it as a window: line 27 takes the test's text and key.
TEST_F(DesignMenu, ARemoteFormsMenuTestsTheForm) {
  qmenu window;
  designmenu::windowmenu(*editor, window);
  str255 opens;
  window.gettext(27, opens);
  window.close(0, 0);
  const int32_t form = newclass("rfForm", kFmtRemoteForm);
  const fmtref rf{host.get(), form};
  ASSERT_EQ(tqcFmtref(kEditRemoteForm, rf).run(), 0);
  tqfWndMod* remote = tqfWndMod::find(rf);
  ASSERT_NE(remote, nullptr);
  ASSERT_TRUE(remote->isRemoteForm());
  qmenu menu;
  designmenu::windowmenu(*remote, menu);
  str255 text;
  menu.gettext(27, text);
  EXPECT_EQ(std::string(text.view()), "Test the form");
  EXPECT_NE(std::string(text.view()), std::string(opens.view()));
  EXPECT_EQ(menu.getkey(27).getpchar(), 'T');
  menu.close(0, 0);
  delete remote;
}

}  // namespace
