// Opening the place a found item names: the method editor for a hit in the
// methods (with the class on the recent lists), the property inspector for
// the properties of a query class, the class editor for those of a window
// class, and nothing once the library has closed. Stepping from class to
// class over the selected libraries and classes.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/notation/attnums.h"
#include "engine/tests/methodtext.h"
#include "engine/tqcseqn.h"
#include "ide/farfound.h"
#include "ide/farlog.h"
#include "ide/farsearch.h"
#include "ide/propinsp.h"
#include "ide/tests/browserfx.h"
#include "ide/tqfmmenumod.h"
#include "ide/wndmod.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/recentclasses.h"
#include "library/tqiappinst.h"
#include "platform/tqwnd.h"

namespace {

class FoundItemOpen : public browsertest::ClassBrowser {
 protected:
  void TearDown() override {
    // The editors the tests opened.
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (dynamic_cast<tqfMmenumod*>(w->wfld) || dynamic_cast<tqfWndMod*>(w->wfld)) {
        delete w->wfld;
        w = nullptr;
      }
    ClassBrowser::TearDown();
  }
  fmtref newclass(const char* name, fmtty type) { return fmtref{lib, addclass(lib, name, type)}; }
  template <typename T>
  static T* openeditor() {
    for (tqwnd* w = nullptr; tqwnd::nextWindow(w);)
      if (auto* field = dynamic_cast<T*>(w->wfld)) return field;
    return nullptr;
  }
  static bool recent(const fmtref& cls, uchar method) {
    for (const recentclass& r : recentclasses())
      if (r.cls.app == cls.app && r.cls.cls == cls.cls && r.method == method) return true;
    return false;
  }
};

TEST_F(FoundItemOpen, AHitInTheMethodsOpensTheMethodEditor) {
  struct {
    const char* name;
    fmtty type;
    bool methodslist;
  } cases[] = {{"code1", kFmtCode, false}, {"window1", kFmtWindow, true}};
  for (const auto& c : cases) {
    const fmtref cls = newclass(c.name, c.type);
    FARfoundItem item;
    item.setSearchClass(cls);
    item.inmethods = 1;
    item.done |= FARfoundItem::kDoneVariables;
    item.owner = 0;
    item.method = -1;
    item.openForEdit();
    tqfMmenumod* editor = openeditor<tqfMmenumod>();
    ASSERT_NE(editor, nullptr) << c.name;
    EXPECT_EQ(editor->getgroup(), 0) << c.name;
    EXPECT_TRUE(recent(cls, 0)) << c.name;
    EXPECT_EQ(recent(cls, 1), c.methodslist) << c.name;
    EXPECT_EQ(gPropInspector, nullptr);
    delete editor;
  }
}

// A hit on a line of a method opens at that line's entry in the method's
// line table; a position that is no line of the method, or no method
// reached, gives no line.
TEST_F(FoundItemOpen, AMethodLineHitOpensAtItsLineTableEntry) {
  const fmtref cls = newclass("code2", kFmtCode);
  storetext(lib, cls.cls, 0, 1, "$count", "set #1 to 1\nset #1 to 2\nset #1 to 3");
  seqnrec1 record;
  ASSERT_TRUE(instfmt(cls).getseqnrec1(0, 1, record));
  ASSERT_EQ(record.getccnt(), 3);
  FARfoundItem item;
  item.setSearchClass(cls);
  item.inmethods = 1;
  item.done |= FARfoundItem::kDoneVariables;
  item.owner = 0;
  item.method = 1;
  struct place {
    int32_t position;
    int32_t offset;
  };
  for (const place p : {place{2, tqcSeqn::lineposition(record, 2)}, place{3, tqcSeqn::lineposition(record, 3)},
                        place{4, 0}, place{0, 0}, place{FARfoundItem::kAtDescription, 0}}) {
    item.position = p.position;
    seqpt point;
    ASSERT_TRUE(item.methodpoint(point)) << p.position;
    EXPECT_EQ(point.app, lib);
    EXPECT_EQ(point.cls, cls.cls);
    EXPECT_EQ(point.group, 0);
    EXPECT_EQ(point.method, 1);
    EXPECT_EQ(point.offset, p.offset) << p.position;
  }
  EXPECT_GT(tqcSeqn::lineposition(record, 2), tqcSeqn::lineposition(record, 1));
  // No method reached: the class alone.
  item.method = -1;
  seqpt alone;
  EXPECT_FALSE(item.methodpoint(alone));
  EXPECT_EQ(alone.cls, cls.cls);
  EXPECT_EQ(alone.offset, 0);
  // Opened, the editor shows the method's group.
  item.method = 1;
  item.position = 2;
  item.openForEdit();
  tqfMmenumod* editor = openeditor<tqfMmenumod>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getgroup(), 0);
}

TEST_F(FoundItemOpen, ClassPropertiesOpenTheInspectorOrTheClassEditorByKind) {
  const fmtref query = newclass("query1", kFmtQuery);
  FARfoundItem item;
  item.setSearchClass(query);
  item.openForEdit();
  EXPECT_NE(gPropInspector, nullptr);
  EXPECT_EQ(openeditor<tqfWndMod>(), nullptr);
  delete gPropInspector;

  const fmtref window = newclass("window2", kFmtWindow);
  item.setSearchClass(window);
  item.openForEdit();
  EXPECT_EQ(gPropInspector, nullptr);
  EXPECT_NE(openeditor<tqfWndMod>(), nullptr);
}

// A hit in a class property, read back from the log, names the attribute
// after the class and opens the inspector on that attribute's line.
TEST_F(FoundItemOpen, APropertyHitSelectsItsAttributeInTheInspector) {
  // A class of the host library, which the method runs in.
  const fmtref object{host.get(), roottest::rootfx::newclass("obj1", kFmtObject)};
  ASSERT_EQ(run("set n to $clib.$classes.obj1.$desc.$assign('an old object')").n, 1);
  FALclearLogList();
  FARseqsvarstype state;
  state.findtext.set("old", kCsetNative);
  state.runstate |= FARseqsvarstype::kRunQuiet;
  state.find({object}, kFARfindAll, str255());
  ASSERT_EQ(state.hitcount, 1);
  int32_t hit = 0;
  FARfoundItem logged;
  for (int32_t line = 1; gFALlogList && line <= gFALlogList->linecnt() && hit == 0; ++line)
    if (FALgetFoundItem(line, logged)) hit = line;
  ASSERT_GT(hit, 0) << "the hit is logged";
  EXPECT_EQ(logged.propertyanum(), attnums::kDesc);
  EXPECT_EQ(FALlineText(hit), "obj1" + std::string(1, static_cast<char>(sepch)) + "$desc");
  logged.openForEdit();
  ASSERT_NE(gPropInspector, nullptr);
  EXPECT_EQ(gPropInspector->currentline(), gPropInspector->lineof(attnums::kDesc));
  EXPECT_GT(gPropInspector->currentline(), 0);
  FALclearLogList();
}

TEST_F(FoundItemOpen, AClosedLibraryOpensNothing) {
  tqappfile* gone = openlibrary("gone");
  ASSERT_NE(gone, nullptr);
  const int32_t cls = addclass(gone, "code2", kFmtCode);
  ASSERT_NE(cls, 0);
  FARfoundItem item;
  item.setSearchClass(fmtref{gone, cls});
  item.inmethods = 1;
  ASSERT_TRUE(closelibrary(gone));
  const int32_t windows = tqwnd::count();
  item.openForEdit();
  EXPECT_EQ(tqwnd::count(), windows);
  EXPECT_EQ(gPropInspector, nullptr);
  EXPECT_EQ(openeditor<tqfMmenumod>(), nullptr);
}

// The classes a walk over the library lines visits, as (library line,
// class line, class number).
std::vector<std::vector<int32_t>> walked(const std::vector<FARlibline>& libraries, bool all) {
  std::vector<std::vector<int32_t>> out;
  FARfoundItem item;
  int32_t line = 1;
  for (item.setSearchClass(libraries, line, all); !!item; item.incSearchClass(libraries, line, all)) {
    EXPECT_EQ(item.library, item.classref.app);
    out.push_back({line, item.classline, item.classref.cls});
  }
  // The end of the walk is a reset item.
  EXPECT_EQ(item.classline, 0);
  EXPECT_EQ(item.library, nullptr);
  return out;
}

TEST_F(FoundItemOpen, TheWalkStepsOverTheSelectedLibrariesAndClasses) {
  using lines = std::vector<std::vector<int32_t>>;
  int32_t c[6];
  for (int i = 0; i < 6; ++i) c[i] = newclass(("walk" + std::to_string(i)).c_str(), kFmtCode).cls;
  // Line 1: selected, its second and third classes selected; line 2:
  // selected, none of its classes; line 3: not selected; line 4: a closed
  // library, selected.
  std::vector<FARlibline> libraries = {
      {lib, true, {{c[0], false}, {c[1], true}, {c[2], true}}},
      {lib, true, {{c[3], false}, {c[4], false}}},
      {lib, false, {{c[5], true}}},
      {reinterpret_cast<tqappfile*>(&libraries), true, {{c[5], true}}},
  };
  EXPECT_EQ(walked(libraries, false), (lines{{1, 2, c[1]}, {1, 3, c[2]}}));
  EXPECT_EQ(walked(libraries, true),
            (lines{{1, 1, c[0]}, {1, 2, c[1]}, {1, 3, c[2]}, {2, 1, c[3]}, {2, 2, c[4]}}));
  // A walk goes on from where the item stands: a class unselected after it
  // started is passed over, one selected since in a later library is met.
  FARfoundItem item;
  int32_t line = 1;
  item.setSearchClass(libraries, line, false);
  ASSERT_EQ(item.classref.cls, c[1]);
  libraries[0].classes[2].selected = false;
  libraries[1].classes[1].selected = true;
  item.incSearchClass(libraries, line, false);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(item.classline, 2);
  EXPECT_EQ(item.classref.cls, c[4]);
}

}  // namespace
