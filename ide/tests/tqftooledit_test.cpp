// The toolbar class editor's window: a toolbar class opens in it through
// the class-editor command, once; the window grows with the tools; presses
// and keys reach the design toolbar; the File menu's lines follow whether
// the class changed and carry its name; a revert drops what was not saved;
// a component dropped lands where the point says.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/qappn.h"
#include "app/qbase.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/util/keys.h"
#include "ide/tests/editorfx.h"
#include "ide/compstore.h"
#include "ide/ebrowser.h"
#include "ide/propinsp.h"
#include "ide/tqcfmtref.h"
#include "ide/tqftooledit.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/inherit.h"
#include "menus/menumsg.h"
#include "menus/toolgroupinst.h"
#include "menus/tooleditwindow.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "platform/tqwnd.h"

namespace {

class ToolbarClassEditor : public editortest::editorfx<tqfToolEdit> {
 protected:
  void SetUp() override {
    editorfx::SetUp();
    // No window setup saved by an earlier test.
    CFGsetConfigRect(cfgToolbarClassEditor, qrect{0, 0, 0, 0});
    // The note before the first editor was stopped (one test shows it).
    CFGsetConfigLong(cfgToolbarClassEditor, kNoOpeningNote, 1);
    openeditor("Tools", kFmtToolbar, kEditToolbar);
  }
  tooleditor& design() { return editor->design()->editor(); }
  // Adds count tools of type at the end.
  void add(int count, int32_t type = kToolButton) {
    for (int i = 0; i < count; i++) ASSERT_NE(design().inserttool(999, type), 0);
    editor->design()->refresh();
  }
  int32_t windowwidth() {
    qrect r;
    editor->getwnd()->getwrect(r);
    return r.right - r.left + 1;
  }
  static constexpr int32_t kMsgMenuState = 1038, kMsgMenuRun = 1039;
  static constexpr int32_t kNoOpeningNote = 1003;
};

// The designer's answers to a question with the box that stops it: the
// questions asked with their box captions, the box ticked or not.
class boxsvc final : public editortest::designsvc {
 public:
  bool noyesbox(int32_t message, const strxxx&, uchar, int32_t boxtext, bool& ticked) override {
    boxes.emplace_back(message, boxtext);
    ticked = tick;
    return false;
  }
  std::vector<std::pair<int32_t, int32_t>> boxes;
  bool tick = false;
};

TEST_F(ToolbarClassEditor, AToolbarClassOpensInTheToolbarEditorOnce) {
  EXPECT_EQ(editor->getwnd()->gnum, kEditToolbar);
  ASSERT_NE(editor->design(), nullptr);
  EXPECT_EQ(design().cls().cls, cls);
  const int32_t windows = tqwnd::count();
  ASSERT_EQ(tqcFmtref(kEditToolbar, ref()).run(), 0);
  EXPECT_EQ(tqfToolEdit::find(ref()), editor);
  EXPECT_EQ(tqwnd::count(), windows) << "the open editor comes to the front";
  // A private class (nobody logged on) is refused with the class
  // command's error.
  const fmtref mine{host.get(), newclass("Mine", kFmtToolbar)};
  host->setcuruser(-1);
  ASSERT_TRUE(mine.isprivate());
  EXPECT_EQ(tqcFmtref(kEditToolbar, mine).run(), 101) << "the message of 1551 is ready";
  host->setcuruser(0);
  EXPECT_EQ(tqfToolEdit::find(mine), nullptr);
}

// Before an editor opens the designer reads note 5052 with its box; the
// answer does not matter, the editor opens. The box once ticked, the note
// is not shown again; an editor already open comes forward without it.
TEST_F(ToolbarClassEditor, TheOpeningNoteShowsUntilItsBoxIsTicked) {
  boxsvc notes;
  setappservice(&notes);
  CFGsetConfigLong(cfgToolbarClassEditor, kNoOpeningNote, 0);
  const fmtref second{host.get(), newclass("Second", kFmtToolbar)};
  ASSERT_EQ(tqcFmtref(kEditToolbar, second).run(), 0);
  ASSERT_NE(tqfToolEdit::find(second), nullptr) << "opened although the answer was no";
  const std::vector<std::pair<int32_t, int32_t>> once{{5052, 15024}};
  EXPECT_EQ(notes.boxes, once);
  ASSERT_EQ(tqcFmtref(kEditToolbar, second).run(), 0);
  EXPECT_EQ(notes.boxes, once) << "the open editor came forward without the note";
  delete tqfToolEdit::find(second);
  int32_t quiet = -1;
  CFGgetConfigLong(cfgToolbarClassEditor, kNoOpeningNote, quiet, -1);
  EXPECT_EQ(quiet, 0) << "the box was left clear";
  // Ticked this time: shown, then never again.
  notes.tick = true;
  ASSERT_EQ(tqcFmtref(kEditToolbar, second).run(), 0);
  delete tqfToolEdit::find(second);
  ASSERT_EQ(notes.boxes.size(), 2u);
  CFGgetConfigLong(cfgToolbarClassEditor, kNoOpeningNote, quiet, -1);
  EXPECT_EQ(quiet, 1);
  ASSERT_EQ(tqcFmtref(kEditToolbar, second).run(), 0);
  EXPECT_EQ(notes.boxes.size(), 2u) << "not shown again";
  delete tqfToolEdit::find(second);
  setappservice(&svc);
}

// A Quorvel class's events line asks the IDE browser for the events
// pop-up of the selected tool's object; a superclass's tool is refused
// with message 22566 and the browser is not asked.
class quorveldesign final : public editortest::designsvc {
 public:
  bool isquorvel() override { return true; }
};

TEST_F(ToolbarClassEditor, TheEventsLineAsksTheBrowserForTheToolsPopup) {
  quorveldesign quorvel;
  setappservice(&quorvel);
  host->setidelibrary(1);
  const uchar wasquorvel = qappn::quorvel;
  qappn::setquorvel(1);
  int32_t browser = 0;
  ASSERT_EQ(classdir(host.get()).insert(s("Browser"), kFmtTask, browser), 0);
  addvar(host.get(), browser, 121, "log", kCharacter);
  storetext(host.get(), browser, 0, 0, "$construct", "Do $root.$modes.$installtool(kIdeTool8)");
  storetext(host.get(), browser, 0, 1, "$eb_proppopupevents",
            "set log to concat(log,f.$name,' ',b,',',l,';')",
            {{"f", kItemref}, {"b", kInteger}, {"l", kInteger}, {"r", kInteger}}, 4);
  run("make r refer to $root.$tasks.$add('Browser','b1')");
  ASSERT_TRUE(ebrowser::present(ebrowser::kKindEdition));
  const auto log = [&] {
    fldval v = classvalue(browser, 1);
    return libtest::textval(v);
  };
  const auto events = [](tqfToolEdit* e) {
    const int32_t command = 11;
    return e->WndProc(1031, 0, reinterpret_cast<intptr_t>(&command));
  };

  str255 basename;
  rstr(22506, basename);
  newclass(std::string(basename.view()).c_str(), kFmtToolbar);
  const fmtref quick{host.get(), newclass("Quick", kFmtToolbar)};
  run("Do $clib.$classes.Quick.$superclass.$assign('" + std::string(basename.view()) + "')");
  ASSERT_TRUE(quick.isQUorvelClass());
  ASSERT_EQ(tqcFmtref(kEditToolbar, quick).run(), 0);
  tqfToolEdit* q = tqfToolEdit::find(quick);
  ASSERT_NE(q, nullptr);
  const int32_t tool = q->design()->editor().inserttool(999, kToolButton);
  ASSERT_NE(tool, 0);
  q->design()->refresh();
  q->design()->editor().select(tool);
  const std::string name = q->design()->editor().selectedtool()->name;
  // Under the tool's bottom left corner, from the top of the usable screen.
  const qrect r = q->design()->rects().back();
  qpoint corner{r.bottom, r.left};
  WNDmapWindowPoint(q->hwnd(), kHWNDscreen, &corner);
  qrect usable{};
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &usable);
  const std::string asked =
      name + " " + std::to_string(corner.v - usable.top) + "," + std::to_string(corner.h) + ";";
  ASSERT_GT(corner.v - usable.top, 0);
  events(q);
  EXPECT_EQ(log(), asked) << "the tool's object, under the tool";
  EXPECT_TRUE(quorvel.shown.empty());
  delete q;

  // The fixture's class gives the subclass its tool.
  add(1);
  const fmtref sub{host.get(), newclass("More", kFmtToolbar)};
  run("Do $clib.$classes.More.$superclass.$assign('Tools')");
  ASSERT_EQ(tqcFmtref(kEditToolbar, sub).run(), 0);
  tqfToolEdit* more = tqfToolEdit::find(sub);
  ASSERT_NE(more, nullptr);
  ASSERT_TRUE(more->design()->editor().tools()[0].inherited);
  more->design()->editor().select(more->design()->editor().tools()[0].unique);
  events(more);
  EXPECT_EQ(quorvel.shown, std::vector<int32_t>{22566});
  EXPECT_EQ(log(), asked) << "the browser was not asked";
  delete more;
  qbase::cleanUpTools();
  qappn::setquorvel(wasquorvel);
  host->setidelibrary(0);
  setappservice(&svc);
}

// The window keeps the width it opened with until the tools need more;
// then it is kRightRoom wider than they are.
TEST_F(ToolbarClassEditor, TheWindowGrowsWithItsTools) {
  const int32_t opened = windowwidth();
  EXPECT_EQ(opened, tqfToolEdit::kLeastWidth);
  add(1);
  EXPECT_EQ(windowwidth(), opened) << "one tool fits";
  add(12);
  ASSERT_GT(editor->design()->width() + tqfToolEdit::kRightRoom, opened);
  EXPECT_EQ(windowwidth(), editor->design()->width() + tqfToolEdit::kRightRoom);
}

// A press selects the tool under it, the arrows step, forward delete
// deletes; a read-only editor beeps and keeps the tool.
TEST_F(ToolbarClassEditor, PressesAndKeysReachTheDesign) {
  add(3);
  const auto rects = editor->design()->rects();
  ASSERT_EQ(rects.size(), 3u);
  qkey none = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint at{rects[1].top + 3, rects[1].left + 3};
  editor->mouse(editor->hwnd(), kWMlButtonDown, &none, &at, 1);
  EXPECT_EQ(design().selected(), design().tools()[1].unique);
  // The design toolbar in the editor's window, the second tool framed.
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(editor->getwnd()->window()->backbuffer(), "toolbar_class_editor",
                              golden::tolerance{8, 40}));
  EXPECT_TRUE(press(editor, vkRight));
  EXPECT_EQ(design().selected(), design().tools()[2].unique);
  editor->setreadonly(true);
  EXPECT_TRUE(press(editor, vkDelete));
  EXPECT_EQ(design().tools().size(), 3u) << "read-only";
  editor->setreadonly(false);
  EXPECT_TRUE(press(editor, vkDelete));
  EXPECT_EQ(design().tools().size(), 2u);
  EXPECT_FALSE(press(editor, vkUp)) << "other keys are not the design's";
}

// Return opens the selected tool's methods (a separator's: none), or the
// class's with nothing selected; F8 the class's, shift-F8 the tool's; a
// double click on a tool its methods, elsewhere the class's. The editor's
// local commands (message 1031) are the design's.
TEST_F(ToolbarClassEditor, KeysAndDoubleClicksOpenMethods) {
  add(1);
  add(1, kToolSeparator);
  const auto methodsopen = [&] { return editortest::methodeditorsopen(ref()); };
  const auto closemethods = [&] { editortest::closemethodeditors(ref()); };
  const int32_t button = design().tools()[0].unique, separator = design().tools()[1].unique;
  const auto f8 = static_cast<vchar>(vkF1 + 7);
  struct play {
    const char* what;
    int32_t selected;
    vchar key;
    bool shift;
    int opened;
  } const plays[] = {
      {"Return on a button", button, vkReturn, false, 1}, {"Enter with none: the class's", 0, vkEnter, false, 1},
      {"Return on a separator", separator, vkReturn, false, 0}, {"F8: the class's", separator, f8, false, 1},
      {"shift-F8 on a button", button, f8, true, 1},   {"shift-F8 on a separator", separator, f8, true, 0},
  };
  for (const play& p : plays) {
    closemethods();
    ASSERT_EQ(methodsopen(), 0) << p.what;
    design().select(p.selected);
    EXPECT_TRUE(press(editor, p.key, p.shift)) << p.what;
    EXPECT_EQ(methodsopen(), p.opened) << p.what;
  }
  closemethods();
  const auto rects = editor->design()->rects();
  qkey none = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint on{rects[0].top + 3, rects[0].left + 3}, off{rects[0].top + 3, rects[1].right + 30};
  editor->mouse(editor->hwnd(), kWMlButtonDblClk, &none, &on, 1);
  EXPECT_EQ(design().selected(), button);
  EXPECT_EQ(methodsopen(), 1);
  closemethods();
  editor->mouse(editor->hwnd(), kWMlButtonDblClk, &none, &off, 1);
  EXPECT_EQ(methodsopen(), 1) << "the class's";
  closemethods();
  // Local command 1000 switches the design toolbar's text off.
  ASSERT_TRUE(editor->design()->options().text);
  int32_t command = 1000;
  EXPECT_EQ(editor->WndProc(1031, 0, reinterpret_cast<intptr_t>(&command)), 1);
  EXPECT_FALSE(editor->design()->options().text);
}

// Save and revert while the class has changes not stored (the design's
// own changes are stored as they are made); print and properties always;
// the lines name the class. Save stores the class; revert asks first and
// drops the changes made since.
TEST_F(ToolbarClassEditor, TheFileMenuFollowsTheClassesChanges) {
  auto state = [&] {
    FLDfileState s;
    EXPECT_EQ(editor->WndProc(kMsgMenuState, 1, reinterpret_cast<intptr_t>(&s)), 1);
    return s;
  };
  add(2);
  FLDfileState s = state();
  EXPECT_EQ(s.flags, FLDfileState::kPrint | FLDfileState::kProperties) << "the new tools are stored";
  EXPECT_EQ(std::string(s.save.view()), "Save toolbar Tools");
  EXPECT_EQ(std::string(s.print.view()), "Print toolbar Tools...");
  EXPECT_EQ(std::string(s.revert.view()), "Revert toolbar Tools");
  // A tool deleted from the class held by the library, not stored.
  auto unstored = [&] {
    classholder c(ref());
    ASSERT_NE(c.get(), nullptr);
    ASSERT_TRUE(c->deletefld(1));
    c->setalt(kFmtColFields);
    host->setaltered(cls, 1);
  };
  unstored();
  EXPECT_EQ(state().flags, FLDfileState::kSave | FLDfileState::kRevert | FLDfileState::kPrint |
                               FLDfileState::kProperties);
  ASSERT_EQ(editor->WndProc(kMsgMenuRun, 1, 1), 1);
  EXPECT_FALSE(host->isaltered(cls));
  EXPECT_EQ(state().flags, FLDfileState::kPrint | FLDfileState::kProperties);
  unstored();
  ASSERT_EQ(editor->WndProc(kMsgMenuRun, 1, 3), 1);
  EXPECT_EQ(svc.asked, std::vector<int32_t>{4002}) << "the designer agreed first";
  EXPECT_FALSE(host->isaltered(cls));
  EXPECT_EQ(design().tools().size(), 1u) << "the class as stored: the first deletion saved, the second dropped";
  EXPECT_EQ(editor->design()->rects().size(), 1u);
  EXPECT_EQ(editor->WndProc(kMsgMenuRun, 1, 9), 0) << "no such command";
}

// A change made to the class elsewhere (its editors told) shows in the
// design, the selection kept while its tool is there.
TEST_F(ToolbarClassEditor, AChangeMadeElsewhereShowsInTheDesign) {
  add(2);
  design().select(design().tools()[1].unique);
  const int32_t selected = design().selected();
  {
    classholder c(ref());
    ASSERT_NE(c.get(), nullptr);
    c->setfldname(1, s("Renamed"));
    c->setalt(kFmtColFields);
  }
  ASSERT_EQ(host->save(cls, nullptr), 0);
  ASSERT_NE(design().tools()[0].name, "Renamed");
  ref().redrawmods(1);
  EXPECT_EQ(design().tools()[0].name, "Renamed");
  EXPECT_EQ(design().selected(), selected);
  {
    classholder c(ref());
    ASSERT_TRUE(c->deletefld(2));
    c->setalt(kFmtColFields);
  }
  ASSERT_EQ(host->save(cls, nullptr), 0);
  ref().redrawmods(1);
  EXPECT_EQ(design().tools().size(), 1u);
  EXPECT_EQ(design().selected(), 0) << "its tool went";
  EXPECT_EQ(editor->design()->rects().size(), 1u);
}

// Saving the window setup (local command 6) keeps the window's place; the
// next editor opens there, and keeps at least that width.
TEST_F(ToolbarClassEditor, TheSavedWindowSetupPlacesTheNextEditor) {
  qrect r;
  editor->getwnd()->getwrect(r);
  const qrect moved{r.top + 40, r.left + 30, r.bottom + 40, r.left + 30 + 400 - 1};
  editor->getwnd()->setwrect(moved, 1);
  int32_t save = 6;
  ASSERT_EQ(editor->WndProc(1031, 0, reinterpret_cast<intptr_t>(&save)), 1);
  delete editor;
  editor = nullptr;
  ASSERT_EQ(tqcFmtref(kEditToolbar, ref()).run(), 0);
  editor = tqfToolEdit::find(ref());
  ASSERT_NE(editor, nullptr);
  editor->getwnd()->getwrect(r);
  EXPECT_EQ((std::vector<int32_t>{r.top, r.left, r.right - r.left + 1}),
            (std::vector<int32_t>{moved.top, moved.left, 400}));
  add(1);
  editor->getwnd()->getwrect(r);
  EXPECT_EQ(r.right - r.left + 1, 400) << "one tool needs less than the saved width";
}

// While the property inspector is open it shows what is selected: the
// class with no tool selected, else the selected tool's object; a tool
// a superclass defines is not offered for change (the class shows).
TEST_F(ToolbarClassEditor, TheInspectorShowsTheSelection) {
  add(2);
  ASSERT_EQ(doPropertyInspector(), 0);
  ASSERT_NE(gPropInspector, nullptr);
  const auto shown = [] {
    return gPropInspector->objects().size() == 1 ? std::string(gPropInspector->objects()[0].name.view())
                                                 : std::string("(none)");
  };
  const auto rects = editor->design()->rects();
  qkey none = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint on{rects[1].top + 3, rects[1].left + 3}, off{rects[1].top + 3, rects[1].right + 30};
  editor->mouse(editor->hwnd(), kWMlButtonDown, &none, &on, 1);
  const std::string tool = shown();
  EXPECT_NE(tool.find("$objs"), std::string::npos) << tool;
  EXPECT_EQ(gPropertyInspectorGetLastOwner(), editor);
  EXPECT_TRUE(press(editor, vkLeft));
  EXPECT_NE(shown(), tool) << "the first tool now";
  editor->mouse(editor->hwnd(), kWMlButtonDown, &none, &off, 1);
  EXPECT_EQ(shown().find("$objs"), std::string::npos) << "the class: " << shown();
  EXPECT_NE(shown().find("Tools"), std::string::npos) << shown();
  // A subclass's editor: its inherited tools show the subclass.
  const fmtref sub{host.get(), newclass("More", kFmtToolbar)};
  run("Do $clib.$classes.More.$superclass.$assign('Tools')");
  ASSERT_EQ(tqcFmtref(kEditToolbar, sub).run(), 0);
  tqfToolEdit* more = tqfToolEdit::find(sub);
  ASSERT_NE(more, nullptr);
  ASSERT_FALSE(more->design()->editor().tools().empty());
  ASSERT_TRUE(more->design()->editor().tools()[0].inherited);
  const auto subrects = more->design()->rects();
  qpoint inherited{subrects[0].top + 3, subrects[0].left + 3};
  more->mouse(more->hwnd(), kWMlButtonDown, &none, &inherited, 1);
  EXPECT_EQ(more->design()->editor().selected(), more->design()->editor().tools()[0].unique);
  EXPECT_EQ(shown().find("$objs"), std::string::npos) << shown();
  EXPECT_NE(shown().find("More"), std::string::npos) << shown();
  delete more;
  EXPECT_EQ(shown(), "(none)") << "a closed editor's selection is no longer shown";
  delete gPropInspector;
}

// A dropped component becomes a tool before the first tool of the class
// whose right edge lies past the point, or past the last one, selected.
TEST_F(ToolbarClassEditor, ADroppedComponentLandsWhereThePointSays) {
  add(2);
  const auto rects = editor->design()->rects();
  ASSERT_EQ(rects.size(), 2u);
  ASSERT_TRUE(editor->dropcomponent(kToolDropList, qpoint{10, rects[0].left + 2}));
  ASSERT_EQ(design().tools().size(), 3u);
  EXPECT_EQ(design().tools()[0].type, kToolDropList);
  EXPECT_EQ(design().selected(), design().tools()[0].unique);
  ASSERT_TRUE(editor->dropcomponent(kToolSeparator, qpoint{10, 2000}));
  EXPECT_EQ(design().tools().back().type, kToolSeparator);
  EXPECT_FALSE(editor->dropcomponent(kToolPatternPicker + 1, qpoint{10, 2})) << "no such tool";
  editor->setreadonly(true);
  EXPECT_FALSE(editor->dropcomponent(kToolButton, qpoint{10, 2}));
  EXPECT_EQ(design().tools().size(), 4u);
}

// The component store serving the editor offers the toolbar components,
// one per tool type and nothing else; a tile dragged from it and let go
// over the editor makes that tool where it lands; one let go elsewhere, or
// over a read-only editor, makes none.
TEST_F(ToolbarClassEditor, AToolDraggedFromTheStoreLandsInTheEditor) {
  add(2);
  editor->getwnd()->setwrect(qrect{100, 40, 100 + 80, 40 + 399}, 1);
  editor->getwnd()->tofront(1, 1);
  ASSERT_EQ(tqfComponentStore::open(editor, 32), 0);
  tqfComponentStore* store = gGetStore();
  ASSERT_NE(store, nullptr);
  store->getwnd()->setwrect(qrect{300, 640, 300 + 459, 640 + 287}, 1);
  const std::vector<const compStoreEntry*> shown = store->shownentries();
  ASSERT_EQ(shown.size(), static_cast<size_t>(kToolPatternPicker + 1));
  for (int32_t type = kToolSeparator; type <= kToolPatternPicker; ++type) {
    const compStoreEntry* e = shown[static_cast<size_t>(type)];
    EXPECT_EQ(e->fieldtype, type);
    EXPECT_FALSE(e->name.empty()) << type;
    EXPECT_EQ(compStoreEntryOfDrag(compStoreDragOf(*e)), e);
  }
  ASSERT_NE(compStoreEntryOfType(kToolDropList), nullptr);
  EXPECT_NE(compStoreEntryOfType(kToolDropList)->fieldkind, kCSTtoolKind) << "field type 6 is still a field";
  // Drags a tile to a point of the desktop and lets it go there.
  qkey none = makekey(static_cast<uchar>(0), 0, 0, 0);
  const auto drag = [&](int32_t type, qpoint desktop) {
    const qrect tile = store->entryrect(type);
    qpoint at{tile.top + 5, tile.left + 10};
    tqfCSTdisplayArea* area = store->displayarea();
    area->mouse(area->hwnd(), kWMlButtonDown, &none, &at, 1);
    WNDmapWindowPoint(kHWNDdesktop, area->hwnd(), &desktop);
    area->mouse(area->hwnd(), kWMmouseMove, &none, &desktop, 1);
    area->mouse(area->hwnd(), kWMlButtonUp, &none, &desktop, 1);
  };
  // Onto the first tool: the new one goes before it, selected.
  const qrect first = editor->design()->rects()[0];
  qpoint onfirst{first.top + 3, first.left + 2};
  WNDmapWindowPoint(editor->hwnd(), kHWNDdesktop, &onfirst);
  drag(kToolCombo, onfirst);
  ASSERT_EQ(design().tools().size(), 3u);
  EXPECT_EQ(design().tools()[0].type, kToolCombo);
  EXPECT_EQ(design().selected(), design().tools()[0].unique);
  // Over no editor: nothing.
  drag(kToolButton, qpoint{10, 1200});
  EXPECT_EQ(design().tools().size(), 3u);
  // A read-only editor takes none.
  editor->setreadonly(true);
  drag(kToolButton, onfirst);
  EXPECT_EQ(design().tools().size(), 3u);
  delete store;
}
}  // namespace
