// The inheritance tree and the notation inspector: the tree's types,
// classes and subclasses across libraries, opening the nodes above a
// class it selects, following class changes; the notation tree from its
// root, an object attribute opening to its own attributes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text/machine.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "ide/idetrees.h"
#include "ide/tests/browserfx.h"
#include "ide/tests/menufakefx.h"
#include "library/classdir.h"
#include "library/fmtref.h"
#include "library/tqiappfmt.h"
#include "ide/propinsp.h"
#include "engine/notation/attnums.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/tqitemref.h"
#include "core/util/keys.h"
#include "platform/clipboard.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "plugins/tests/componentfolder.h"

namespace {

class Trees : public browsertest::ClassBrowser {
 protected:
  // Opens a window w1 of a new window class Form with one entry field:
  // the field (null when the window did not open).
  tqfld* openform() {
    newclass("Form", kFmtWindow);
    run("Do $clib.$classes.Form.$objs.$add(kEntry,13,27,20,100)");
    run("Do $clib.$classes.Form.$open('w1')");
    tqwnd* form = tqwnd::topWindow();
    return form != nullptr && form->wfld != nullptr ? form->wfld->firstchild() : nullptr;
  }
};

std::vector<std::string> texts(tqfIdeTree* t) {
  std::vector<std::string> out;
  for (const idetreenode& n : t->nodes()) out.push_back(std::string(static_cast<size_t>(n.depth) * 2, ' ') + n.text);
  return out;
}

TEST_F(Trees, TheInheritanceTreeShowsSubclassesUnderTheirSuperclass) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtWindow);
  b->endname(false);
  fmtref child;
  ASSERT_EQ((fmtref{lib, classnamed("new window")}.makesubclass(str255("Child", kCsetNative), lib, child, 0)), 0);
  ASSERT_EQ(doInheritanceTree(nullptr), 0);
  tqfInheritanceTree* tree = tqfInheritanceTree::find();
  ASSERT_NE(tree, nullptr);
  tqfIdeTree* t = tree->tree();
  ASSERT_NE(t, nullptr);
  // The root open with a node per type whose classes inherit.
  EXPECT_EQ(t->nodes()[0].depth, 0);
  EXPECT_GE(t->nodes().size(), 10u);
  EXPECT_EQ(t->nodes()[1].text, "Window class");
  t->expand(2);
  const std::vector<std::string> lines = texts(t);
  EXPECT_NE(std::find(lines.begin(), lines.end(), "    shop.new window"), lines.end()) << ::testing::PrintToString(lines);
  EXPECT_EQ(std::find(lines.begin(), lines.end(), "    shop.Child"), lines.end()) << "a subclass is not at the top";
  // The subclass under its superclass.
  tree->select(child);
  ASSERT_GT(t->current(), 0);
  EXPECT_EQ(t->nodes()[static_cast<size_t>(t->current() - 1)].text, "shop.Child");
  EXPECT_EQ(t->nodes()[static_cast<size_t>(t->current() - 1)].depth, 3);
  // Selecting a class opens the nodes above it.
  const fmtref shopclass{lib, classnamed("new window")};
  tree->select(shopclass);
  EXPECT_EQ(tree->selected().cls, shopclass.cls);
  ASSERT_GT(t->current(), 0);
  EXPECT_EQ(t->nodes()[static_cast<size_t>(t->current() - 1)].text, "shop.new window");
  // A class made in the browser shows in the tree.
  b->createNewClass(kFmtWindow);
  b->endname(false);
  const std::vector<std::string> after = texts(t);
  EXPECT_NE(std::find(after.begin(), after.end(), "    shop.new window 1"), after.end())
      << ::testing::PrintToString(after);
}

// Object classes whose superclass is an object of an external component
// library lie under one node for that object, whatever their library;
// not among the object classes at the top.
TEST_F(Trees, ObjectClassesOfAnExternalObjectShareItsNode) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "sampleobjects.comp"}});
  for (EXTCompItem* item = gEXTCompManager->first(); item != nullptr; item = item->next()) item->makeUsable();
  const std::string external = ".SampleObjects.Samples\\Counter";
  auto* shop = dynamic_cast<tqappfileStd*>(lib);
  ASSERT_NE(shop, nullptr);
  for (const char* name : {"oA", "oB", "oPlain"}) {
    int32_t cls = 0;
    ASSERT_EQ(classdir(shop).insert(str255(name, kCsetNative), kFmtObject, cls), 0);
    if (std::string(name) == "oPlain") continue;
    fldval v;
    v.setchar(str255(external.c_str(), kCsetNative), 0);
    ASSERT_EQ(classdir(shop).setinfo(cls, 9, v), 0);
  }
  ASSERT_EQ(doInheritanceTree(nullptr), 0);
  tqfInheritanceTree* tree = tqfInheritanceTree::find();
  ASSERT_NE(tree, nullptr);
  tqfIdeTree* t = tree->tree();
  const int32_t objects = t->find([](const idetreenode& n) { return n.type == kFmtObject && n.cls.app == nullptr; });
  ASSERT_GT(objects, 0);
  t->expand(objects);
  // A line at a depth whose text ends in the class's own name.
  const auto at = [&](int32_t depth, const std::string& name) {
    return t->find([&](const idetreenode& n) {
      return n.depth == depth && n.text.size() > name.size() && n.text.compare(n.text.size() - name.size(), name.size(), name) == 0;
    });
  };
  const int32_t depth = t->nodes()[static_cast<size_t>(objects - 1)].depth + 1;
  EXPECT_EQ(std::count_if(t->nodes().begin(), t->nodes().end(),
                          [&](const idetreenode& n) { return n.extobject && n.text == external; }),
            1)
      << ::testing::PrintToString(texts(t));
  EXPECT_GT(at(depth, ".oPlain"), 0);
  EXPECT_LE(at(depth, ".oA"), 0) << "not at the top";
  t->expand(t->find([&](const idetreenode& n) { return n.extobject && n.text == external; }));
  EXPECT_GT(at(depth + 1, ".oA"), 0) << ::testing::PrintToString(texts(t));
  EXPECT_GT(at(depth + 1, ".oB"), 0);
  delete tree;
}

TEST_F(Trees, TheNotationInspectorOpensFromTheRoot) {
  ASSERT_EQ(doNotationInspector(nullptr), 0);
  auto* inspector = static_cast<tqfNotationInspector*>(tqwnd::findWindowOfgnum(tqfNotationInspector::kKind)->wfld);
  tqfIdeTree* t = inspector->tree();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->nodes()[0].text, "$root");
  const std::vector<std::string> lines = texts(t);
  const int32_t libs = t->find([](const idetreenode& n) { return n.text == "$libs"; });
  ASSERT_GT(libs, 0) << ::testing::PrintToString(lines);
  EXPECT_TRUE(t->nodes()[static_cast<size_t>(libs - 1)].expandable);
  t->expand(libs);
  EXPECT_GT(t->nodes().size(), lines.size()) << "the group opens";
  // The root's own attributes only: not those it leaves out.
  for (const char* left : {"$thislib", "$classvars", "$instvars", "$eventparms", "$filevars"})
    EXPECT_EQ(t->find([left](const idetreenode& n) { return n.text == left; }), 0) << left;
  // To its members, the libraries, which open to their own attributes.
  const int32_t shop = t->find([](const idetreenode& n) { return n.text == "shop"; });
  ASSERT_GT(shop, libs) << ::testing::PrintToString(texts(t));
  EXPECT_EQ(t->nodes()[static_cast<size_t>(shop - 1)].depth, t->nodes()[static_cast<size_t>(libs - 1)].depth + 1);
  EXPECT_EQ(t->nodes()[static_cast<size_t>(shop - 1)].group, 0);
  t->expand(shop);
  EXPECT_GT(t->find([](const idetreenode& n) { return n.text == "$classes"; }), shop) << ::testing::PrintToString(texts(t));
  t->collapse(shop);
  t->collapse(libs);
  EXPECT_EQ(t->nodes().size(), lines.size());
  // Single-window mode reuses the window.
  tqfNotationInspector::smSingleWindowMode = 1;
  EXPECT_EQ(doNotationInspector(nullptr), 0);
  tqfNotationInspector::smSingleWindowMode = 0;
  int32_t count = 0;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
    if (w->gnum == tqfNotationInspector::kKind) ++count;
  EXPECT_EQ(count, 1);
}

// A context click on a class opens the class menu for the line clicked;
// its editor command opens the class's editor; a type line's menu has
// nothing to run.
TEST_F(Trees, TheClassMenuRunsOnTheLineClicked) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtWindow);
  b->endname(false);
  ASSERT_EQ(doInheritanceTree(nullptr), 0);
  tqfInheritanceTree* tree = tqfInheritanceTree::find();
  tqfIdeTree* t = tree->tree();
  t->expand(2);
  const int32_t line = t->find([](const idetreenode& n) { return n.text == "shop.new window"; });
  ASSERT_GT(line, 0);
  idetest::menufake menus;
  fldmenuservice* before = setfldmenuservice(&menus);
  FLDcontextMenuRequest request;
  request.field = t;
  request.point = qpoint{static_cast<int16_t>(t->linerect(line).top + 2), static_cast<int16_t>(t->linerect(line).left + 30)};
  menus.pick = tqfInheritanceTree::kCmdEditor;
  EXPECT_EQ(t->contextMenuRequest(request), kCtxFilled);
  EXPECT_EQ(t->current(), line);
  EXPECT_EQ(menus.title, tqfInheritanceTree::kClassMenu);
  EXPECT_EQ(menus.ids(true), (std::vector<int32_t>{tqfInheritanceTree::kCmdEditor, tqfInheritanceTree::kCmdMethods}));
  EXPECT_NE(tqwnd::findWindowOfgnum(400), nullptr) << "the window class's editor opened";
  // The type line above: both commands disabled, nothing runs.
  request.point = qpoint{static_cast<int16_t>(t->linerect(2).top + 2), static_cast<int16_t>(t->linerect(2).left + 30)};
  menus.pick = 0;
  EXPECT_EQ(t->contextMenuRequest(request), kCtxFilled);
  EXPECT_TRUE(menus.ids(true).empty());
  EXPECT_EQ(menus.ids(false).size(), 2u);
  EXPECT_FALSE(tree->doLocMenu(tqfInheritanceTree::kCmdEditor));
  setfldmenuservice(before);
  while (tqwnd* w = tqwnd::findWindowOfgnum(400)) delete w->wfld;
}

// The toolbar's commands: a node made the root, the root moved up one
// level at a time to the notation root, where up one level stops.
TEST_F(Trees, TheNotationInspectorsRootMovesDownAndUp) {
  ASSERT_EQ(doNotationInspector(nullptr), 0);
  auto* inspector = static_cast<tqfNotationInspector*>(tqwnd::findWindowOfgnum(tqfNotationInspector::kKind)->wfld);
  tqfIdeTree* t = inspector->tree();
  const auto enabled = [&](int32_t command) {
    for (const auto& line : inspector->toolbarmenu())
      if (line.item == command) return line.enabled;
    return false;
  };
  EXPECT_FALSE(enabled(tqfNotationInspector::kCmdUpOneLevel)) << "the notation root has no parent";
  const int32_t libs = t->find([](const idetreenode& n) { return n.text == "$libs"; });
  ASSERT_GT(libs, 0);
  t->expand(libs);
  const int32_t shop = t->find([](const idetreenode& n) { return n.text == "shop"; });
  ASSERT_GT(shop, 0);
  t->setcurrent(shop);
  EXPECT_TRUE(enabled(tqfNotationInspector::kCmdMakeRoot));
  ASSERT_TRUE(inspector->doLocMenu(tqfNotationInspector::kCmdMakeRoot));
  EXPECT_EQ(tqfNotationInspector::getNotationText(t->nodes()[0]), "$root.$libs.shop");
  EXPECT_TRUE(t->find([](const idetreenode& n) { return n.text == "$classes"; }) > 1);
  // Up to the group, which opens to its members again.
  ASSERT_TRUE(enabled(tqfNotationInspector::kCmdUpOneLevel));
  ASSERT_TRUE(inspector->doLocMenu(tqfNotationInspector::kCmdUpOneLevel));
  EXPECT_EQ(tqfNotationInspector::getNotationText(t->nodes()[0]), "$root.$libs");
  EXPECT_NE(t->nodes()[0].group, 0);
  EXPECT_GT(t->find([](const idetreenode& n) { return n.text == "shop"; }), 1) << ::testing::PrintToString(texts(t));
  ASSERT_TRUE(inspector->doLocMenu(tqfNotationInspector::kCmdUpOneLevel));
  EXPECT_EQ(tqfNotationInspector::getNotationText(t->nodes()[0]), "$root");
  EXPECT_FALSE(inspector->doLocMenu(tqfNotationInspector::kCmdUpOneLevel));
  // Copy puts the current node's notation on the clipboard; the
  // inheritance tree copies nothing.
  t->setcurrent(t->find([](const idetreenode& n) { return n.text == "$libs"; }));
  ASSERT_GT(t->current(), 0);
  FLDeditFlags flags;
  ASSERT_EQ(t->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&flags)), 1);
  EXPECT_EQ(flags.on[FLDeditFlags::kCopy], 1);
  EXPECT_EQ(flags.on[FLDeditFlags::kCut] + flags.on[FLDeditFlags::kPaste] + flags.on[FLDeditFlags::kClear], 0);
  t->WndProc(tqfld::kMsgEditCommand, 2, 4);
  std::string held;
  ASSERT_TRUE(clipboardget(kClipText, held));
  EXPECT_EQ(held, "$root.$libs");
  ASSERT_EQ(doInheritanceTree(nullptr), 0);
  tqfIdeTree* classes = tqfInheritanceTree::find()->tree();
  classes->setcurrent(1);
  FLDeditFlags none;
  classes->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&none));
  EXPECT_EQ(none.on[FLDeditFlags::kCopy], 0);
  // A line drags out as its notation; the inheritance tree drags nothing.
  const int32_t libsline = t->current();
  qpoint on{static_cast<int16_t>(t->linerect(libsline).top + 2), static_cast<int16_t>(t->linerect(libsline).left + 40)};
  EXPECT_TRUE(t->dragDrop(t->hwnd(), kMsgDragDrop, kDragMayStartMoved, reinterpret_cast<unsigned long>(&on), 1));
  FLDdragDrop drag;
  ASSERT_TRUE(t->dragDrop(t->hwnd(), kMsgDragDrop, kDragSetType, reinterpret_cast<unsigned long>(&drag), 1));
  str255 dragged;
  drag.getDragValue(0).getchar(dragged, 0);
  EXPECT_EQ(std::string(dragged.view()), "$root.$libs");
  EXPECT_NE(drag.state & FLDdragDrop::kNotation, 0);
  EXPECT_EQ(inspector->dragtext(t->nodes()[static_cast<size_t>(libsline - 1)], true), ".$libs");
  EXPECT_FALSE(t->dragDrop(t->hwnd(), kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag), 1));
  qpoint first{static_cast<int16_t>(classes->linerect(1).top + 2), static_cast<int16_t>(classes->linerect(1).left + 40)};
  EXPECT_FALSE(classes->dragDrop(classes->hwnd(), kMsgDragDrop, kDragMayStartMoved, reinterpret_cast<unsigned long>(&first), 1));
  // Back to the notation root from anywhere.
  t->setcurrent(t->find([](const idetreenode& n) { return n.text == "$libs"; }));
  ASSERT_TRUE(inspector->doLocMenu(tqfNotationInspector::kCmdMakeRoot));
  ASSERT_TRUE(inspector->doLocMenu(tqfNotationInspector::kCmdRoot));
  EXPECT_EQ(t->nodes()[0].text, "$root");
  // The window as drawn: the toolbar over the tree, up one level greyed.
  t->expand(t->find([](const idetreenode& n) { return n.text == "$libs"; }));
  inspector->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(inspector->getwnd()->window()->backbuffer(), "notation_tree_window",
                              golden::tolerance{8, 60}));
}

// Properties shows the current node in the property inspector, opening
// it; pick mode takes the field of an open window the mouse is let go
// over as the root, and a key ends it with the tree unchanged.
TEST_F(Trees, TheInspectorShowsPropertiesAndPicksAWindowsField) {
  tqfld* entry = openform();
  ASSERT_NE(entry, nullptr);
  ASSERT_EQ(doNotationInspector(nullptr), 0);
  auto* inspector = static_cast<tqfNotationInspector*>(tqwnd::findWindowOfgnum(tqfNotationInspector::kKind)->wfld);
  tqfIdeTree* t = inspector->tree();
  const auto enabled = [&](int32_t id) {
    for (const auto& l : inspector->toolbarmenu())
      if (l.item == id) return l.enabled;
    return false;
  };
  t->setcurrent(0);
  EXPECT_FALSE(enabled(tqfNotationInspector::kCmdProperties)) << "no current line";
  EXPECT_FALSE(inspector->doLocMenu(tqfNotationInspector::kCmdProperties));
  t->setcurrent(1);
  ASSERT_TRUE(enabled(tqfNotationInspector::kCmdProperties));
  ASSERT_EQ(gPropInspector, nullptr);
  ASSERT_TRUE(inspector->doLocMenu(tqfNotationInspector::kCmdProperties));
  EXPECT_NE(gPropInspector, nullptr);
  EXPECT_EQ(gPropertyInspectorGetLastOwner(), inspector);
  // A key ends pick mode, the tree as it was.
  ASSERT_TRUE(inspector->doLocMenu(tqfNotationInspector::kCmdPick));
  EXPECT_TRUE(inspector->picking());
  EXPECT_FALSE(enabled(tqfNotationInspector::kCmdPick));
  qkey esc = makekey(static_cast<vchar>(vkEscape), 0, 0, 0);
  inspector->key(inspector->hwnd(), kWMkeyDown, &esc, 1);
  EXPECT_FALSE(inspector->picking());
  EXPECT_EQ(t->nodes()[0].text, "$root");
  // Let go over the entry field, the tree starts at it.
  qrect r{};
  entry->getHwndRect(&r);
  qpoint over{static_cast<int16_t>(r.top + 5), static_cast<int16_t>(r.left + 5)};
  WNDmapWindowPoint(WNDgetParent(entry->hwnd()), kHWNDscreen, &over);
  std::unique_ptr<tqitemref> under(tqfNotationInspector::getItemFromMouseOverPt(over));
  ASSERT_NE(under, nullptr);
  ASSERT_TRUE(inspector->doLocMenu(tqfNotationInspector::kCmdPick));
  qpoint local = over;
  WNDmapWindowPoint(kHWNDscreen, inspector->hwnd(), &local);
  qkey none = makekey(static_cast<uchar>(0), 0, 0, 0);
  EXPECT_TRUE(inspector->mouse(inspector->hwnd(), kWMlButtonUp, &none, &local, 1));
  EXPECT_FALSE(inspector->picking());
  ASSERT_NE(inspector->root(), nullptr);
  locptype loc;
  fldval name;
  inspector->root()->fullname(loc, name, 0, 0, 1);
  str255 text;
  name.getchar(text, 0);
  EXPECT_NE(std::string(text.view()).find("w1"), std::string::npos) << text.view();
  run("Do $root.$windows.w1.$close()");
}

// Over the class browser, a window that names the item under the mouse
// itself, a pick finds the class of the line under the point; over its
// status bar, nothing.
TEST_F(Trees, APickOverTheClassBrowserFindsTheClassOfTheLine) {
  tqfClassBrowser* b = classlist();
  b->createNewClass(kFmtCode);
  b->endname(false);
  b->getwnd()->tofront(1, 1);
  CBRheadingList* l = b->headingList();
  const fmtref shown = b->getCurrentLib()->getFref(1);
  ASSERT_NE(shown.cls, 0);
  const auto pickat = [&](tqfld* field, const qrect& r) {
    qpoint at{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>((r.left + r.right) / 2)};
    WNDmapWindowPoint(field->hwnd(), kHWNDscreen, &at);
    tqfld::smLastMouseEventPoint = at;
    return std::unique_ptr<tqitemref>(tqfNotationInspector::getItemFromMouseOverPt(at));
  };
  std::unique_ptr<tqitemref> item = pickat(l, l->namecell(1));
  tqiAppfmt* found = tqiAppfmt::classof(item.get());
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->fref().cls, shown.cls);
  qrect bar{};
  b->status()->getHwndRect(&bar);
  WNDmapWindowRect(WNDgetParent(b->status()->hwnd()), b->status()->hwnd(), &bar);
  EXPECT_EQ(pickat(b->status(), bar), nullptr);
}

// A node whose object has gone (its window closed) opens to nothing, and
// chosen shows its notation marked as not valid; while the window was
// open it opened to its attributes.
TEST_F(Trees, ANodeWhoseWindowClosedOpensToNothingAndIsMarked) {
  tqfld* entry = openform();
  ASSERT_NE(entry, nullptr);
  qrect r{};
  entry->getHwndRect(&r);
  qpoint over{static_cast<int16_t>(r.top + 5), static_cast<int16_t>(r.left + 5)};
  WNDmapWindowPoint(WNDgetParent(entry->hwnd()), kHWNDscreen, &over);
  std::unique_ptr<tqitemref> field(tqfNotationInspector::getItemFromMouseOverPt(over));
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(doNotationInspector(field.get()), 0);
  auto* inspector = static_cast<tqfNotationInspector*>(tqwnd::findWindowOfgnum(tqfNotationInspector::kKind)->wfld);
  tqfIdeTree* t = inspector->tree();
  EXPECT_TRUE(tqfNotationInspector::validItem(field.get()));
  t->expand(1);
  EXPECT_GT(t->nodes().size(), 1u) << "the field's attributes";
  t->collapse(1);
  const std::string notation = tqfNotationInspector::getNotationText(t->nodes()[0]);
  run("Do $root.$windows.w1.$close()");
  EXPECT_FALSE(tqfNotationInspector::validItem(field.get())) << "its window has gone";
  t->expand(1);
  EXPECT_EQ(t->nodes().size(), 1u) << ::testing::PrintToString(texts(t));
  t->setcurrent(1);
  inspector->selected(t->nodes()[0]);
  auto* bar = dynamic_cast<tqfCBRstatus*>(inspector->findChild(tqfNotationInspector::kStatus, 0, tqfld::kAnyLevel));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "(invalid) " + notation);
}

// Selecting a group node shows the group itself, not the item that owns
// it: its notation in the status bar and in the property inspector.
TEST_F(Trees, SelectingAGroupNodeShowsTheGroup) {
  ASSERT_EQ(doPropertyInspector(), 0);
  ASSERT_EQ(doNotationInspector(nullptr), 0);
  auto* inspector = static_cast<tqfNotationInspector*>(tqwnd::findWindowOfgnum(tqfNotationInspector::kKind)->wfld);
  tqfIdeTree* t = inspector->tree();
  const int32_t libs = t->find([](const idetreenode& n) { return n.text == "$libs"; });
  ASSERT_GT(libs, 0);
  ASSERT_NE(t->nodes()[static_cast<size_t>(libs - 1)].group, 0);
  t->setcurrent(libs);
  inspector->selected(t->nodes()[static_cast<size_t>(libs - 1)]);
  auto* bar = dynamic_cast<tqfCBRstatus*>(inspector->findChild(tqfNotationInspector::kStatus, 0, tqfld::kAnyLevel));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->text(), "$root.$libs");
  ASSERT_NE(gPropInspector, nullptr);
  ASSERT_EQ(gPropInspector->objects().size(), 1u);
  EXPECT_EQ(gPropInspector->objects()[0].name.view(), "$root.$libs");
  // A node that stands for its item shows the item.
  t->setcurrent(1);
  inspector->selected(t->nodes()[0]);
  EXPECT_EQ(bar->text(), "$root");
}

// What the notation inspector hands the property inspector, selected or
// by Properties, is in notation mode with the item's library: a list's
// node shows the list's methods; outside every library, the top library.
TEST_F(Trees, TheInspectorHandsItsItemOnInNotationModeWithItsLibrary) {
  tqappfile* stock = openlibrary("stock");
  ASSERT_NE(stock, nullptr);
  ASSERT_EQ(doPropertyInspector(), 0);
  ASSERT_EQ(doNotationInspector(nullptr), 0);
  auto* inspector = static_cast<tqfNotationInspector*>(tqwnd::findWindowOfgnum(tqfNotationInspector::kKind)->wfld);
  tqfIdeTree* t = inspector->tree();
  const auto line = [&](const char* text) { return t->find([text](const idetreenode& n) { return n.text == text; }); };
  const auto select = [&](int32_t at) {
    t->setcurrent(at);
    inspector->selected(t->nodes()[static_cast<size_t>(at - 1)]);
  };
  const auto shownlibrary = [] {
    return gPropInspector->objects().size() == 1 ? gPropInspector->objects()[0].library : nullptr;
  };
  const int32_t libs = line("$libs");
  ASSERT_GT(libs, 0);
  select(libs);
  ASSERT_NE(gPropInspector, nullptr);
  EXPECT_TRUE(gPropertyInspectorNotationMode());
  const propDisplayEntry* make = gPropInspector->anyline(attnums::kMakelist);
  ASSERT_NE(make, nullptr) << "the libraries' group lists its methods";
  EXPECT_TRUE(make->method);
  const propDisplayEntry* add = gPropInspector->anyline(attnums::kAdd);
  ASSERT_NE(add, nullptr);
  EXPECT_TRUE(add->method);
  EXPECT_EQ(shownlibrary(), rootshell().topapp());
  t->expand(libs);
  const int32_t at = line("stock");
  ASSERT_GT(at, 0);
  t->expand(at);
  const int32_t classes = line("$classes");
  ASSERT_GT(classes, at);
  select(classes);
  EXPECT_TRUE(gPropertyInspectorNotationMode());
  EXPECT_EQ(shownlibrary(), stock);
  EXPECT_NE(gPropInspector->anyline(attnums::kMakelist), nullptr);
  // Properties, the inspector showing another owner's object.
  int other = 0;
  locptype loc;
  doPropInspector(loc, &other, nullptr, t->nodes()[0].item->getitemref(0, 1), 1);
  ASSERT_FALSE(gPropertyInspectorNotationMode());
  ASSERT_TRUE(inspector->doLocMenu(tqfNotationInspector::kCmdProperties));
  EXPECT_EQ(gPropertyInspectorGetLastOwner(), inspector);
  EXPECT_TRUE(gPropertyInspectorNotationMode());
  EXPECT_EQ(shownlibrary(), stock);
  EXPECT_NE(gPropInspector->anyline(attnums::kAdd), nullptr);
  gPropertyInspectorClearAll(inspector);
  EXPECT_TRUE(closelibrary(stock));
}

// The view menu's settings: one window at most and tips toggle, checked
// while on; saved, a new inspector reads its tips.
TEST_F(Trees, TheInspectorsViewMenuTogglesAndSavesItsSettings) {
  ASSERT_EQ(doNotationInspector(nullptr), 0);
  auto* inspector = static_cast<tqfNotationInspector*>(tqwnd::findWindowOfgnum(tqfNotationInspector::kKind)->wfld);
  tqfIdeTree* t = inspector->tree();
  idetest::menufake menus;
  fldmenuservice* before = setfldmenuservice(&menus);
  FLDcontextMenuRequest request;
  request.field = t;
  request.point = qpoint{static_cast<int16_t>(t->linerect(1).top + 2), static_cast<int16_t>(t->linerect(1).left + 30)};
  const auto checked = [&](int32_t id) {
    for (const auto& l : menus.lines)
      if (l.id == id) return l.checked;
    return false;
  };
  // A node's tip, while tips are on: its attribute's description.
  const auto tipof = [&](const char* name) {
    const int32_t line = t->find([name](const idetreenode& n) { return n.text == name; });
    FLDtoolTip tip;
    tip.h = t->linerect(line).left + 30;
    tip.v = t->linerect(line).top + 2;
    t->WndProc(t->hwnd(), kMsgToolTip, kTipFill, reinterpret_cast<unsigned long>(&tip), 0);
    return tip.filled ? std::string(tip.text.view()) : std::string();
  };
  EXPECT_EQ(tipof("$libs"), "");
  menus.pick = tqfNotationInspector::kCmdTips;
  EXPECT_EQ(t->contextMenuRequest(request), kCtxFilled);
  EXPECT_FALSE(checked(tqfNotationInspector::kCmdTips));
  EXPECT_TRUE(inspector->tips());
  EXPECT_EQ(tipof("$libs"), "the group of the open libraries");
  menus.pick = tqfNotationInspector::kCmdSaveSettings;
  t->contextMenuRequest(request);
  EXPECT_TRUE(checked(tqfNotationInspector::kCmdTips));
  EXPECT_FALSE(checked(tqfNotationInspector::kCmdSingleWindow));
  EXPECT_EQ(menus.ids(true).front(), tqfNotationInspector::kCmdRoot);
  delete inspector;
  ASSERT_EQ(doNotationInspector(nullptr), 0);
  inspector = static_cast<tqfNotationInspector*>(tqwnd::findWindowOfgnum(tqfNotationInspector::kKind)->wfld);
  EXPECT_TRUE(inspector->tips());
  ASSERT_TRUE(inspector->doLocMenu(tqfNotationInspector::kCmdSingleWindow));
  EXPECT_EQ(tqfNotationInspector::smSingleWindowMode, 1);
  ASSERT_TRUE(inspector->doLocMenu(tqfNotationInspector::kCmdSingleWindow));
  EXPECT_EQ(tqfNotationInspector::smSingleWindowMode, 0);
  // Tips off again for the inspectors of later tests.
  inspector->doLocMenu(tqfNotationInspector::kCmdTips);
  inspector->doLocMenu(tqfNotationInspector::kCmdSaveSettings);
  setfldmenuservice(before);
}

TEST_F(Trees, TheParentPathEndsAtTheLastSeparatorOutsideQuotes) {
  const std::string q(dslash.view());
  ASSERT_FALSE(q.empty());
  struct Case {
    std::string path, parent;
  };
  const Case cases[] = {
      {"$root.$libs.shop", "$root.$libs"},
      {"$root", ""},
      {"$root.$libs." + q + "a.b" + q, "$root.$libs"},
      {"$root." + q + "x.y" + q + ".$name", "$root." + q + "x.y" + q},
  };
  for (const Case& c : cases) EXPECT_EQ(tqfNotationInspector::parentpath(c.path), c.parent) << c.path;
}

}  // namespace
