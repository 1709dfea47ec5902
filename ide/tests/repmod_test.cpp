// The report class editor: a report class opens on its paper with its
// sections and objects, a drag with the creation tool makes an object in
// the class, and the class is stored when the editor closes.

#include <gtest/gtest.h>

#include <string>

#include "core/util/keys.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/tqfrepfields.h"
#include "ide/repdesign.h"
#include "ide/repmod.h"
#include "ide/repsortdialog.h"
#include "ide/tqcfmtref.h"
#include "ide/tqfmmenumod.h"
#include "library/memberlist.h"
#include "ide/tests/editorfx.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"

namespace {

class ReportClassEditor : public editortest::designfx {
 protected:
  void SetUp() override {
    designfx::SetUp();
    rep = newclass("Invoice", kFmtReport);
    run("Do $clib.$classes.Invoice.$objs.$add(kEntry,2,0.5,0.25,1)");
    run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kRecordSection,4,0,0,0)");
    run("Do $clib.$classes.Invoice.$objs.$add(kEntry,6,0.5,0.25,1)");
  }
  void TearDown() override {
    delete tqfRepMod::find(fmtref{host.get(), rep});
    designfx::TearDown();
  }
  // The editor of the class opened, with its designer.
  tqfRepMod* open() {
    const fmtref cls{host.get(), rep};
    if (tqcFmtref(kEditReport, cls).run() != 0) return nullptr;
    tqfRepMod* editor = tqfRepMod::find(cls);
    return editor != nullptr && editor->designer() != nullptr ? editor : nullptr;
  }
  int32_t rep = 0;
};

TEST_F(ReportClassEditor, TheClassIsLaidOutAndStored) {
  const fmtref cls{host.get(), rep};
  ASSERT_EQ(tqcFmtref(kEditReport, cls).run(), 0);
  tqfRepMod* editor = tqfRepMod::find(cls);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getwnd()->gnum, kEditReport);
  ASSERT_NE(editor->designer(), nullptr);
  EXPECT_EQ(editor->designer()->shownclass().cls, rep);
  ASSERT_EQ(editor->designer()->objects().size(), 4u);
  // The creation tool (attribute 201) and a drag over line 1 make an
  // entry field there.
  tqitemref item;
  fldval tool;
  tool.setlong(0);
  fldval* parms[1] = {&tool};
  locptype at;
  valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -1);
  fldval result;
  ASSERT_TRUE(editor->designfield()->udAttrib(&item, 201, tqfld::kOpAssign, 0, vp, result));
  tqfRepDesigner* d = editor->designer();
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint from{16, 100}, to{30, 200};
  d->mouse(d->hwnd(), kWMlButtonDown, &k, &from, 1);
  d->mouse(d->hwnd(), kWMlButtonUp, &k, &to, 1);
  ASSERT_EQ(d->objects().size(), 5u);
  delete editor;
  host->release(rep);
  EXPECT_EQ(run("set n to $clib.$classes.Invoice.$objs.$count()").n, 5);
}

// A double click on an object of the paper opens the method editor on
// that object's methods; on a section bar off its button, on the
// section's.
TEST_F(ReportClassEditor, ADoubleClickOpensTheObjectsMethods) {
  const fmtref cls{host.get(), rep};
  ASSERT_EQ(tqcFmtref(kEditReport, cls).run(), 0);
  tqfRepMod* editor = tqfRepMod::find(cls);
  ASSERT_NE(editor, nullptr);
  tqfRepDesigner* d = editor->designer();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->objects().size(), 4u);
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  // The entry's line in the method editor shows its name; the section's
  // group is its record's.
  struct row {
    size_t object;
    int16_t h;
    const char* listed;
  };
  for (const row& r : {row{0, 50, "invoice_kentry_1001"}, row{1, 200, nullptr}}) {
    const tqfRepDesigner::object& o = d->objects()[r.object];
    qpoint at{static_cast<int16_t>(o.rect.top + 2), r.h};
    d->mouse(d->hwnd(), kWMlButtonDblClk, &k, &at, 1);
    // The method editor open on the class.
    tqfFmtref* open = nullptr;
    tqfMmenumod* methods = nullptr;
    while (methods == nullptr && next(open, cls, 0, 1)) methods = dynamic_cast<tqfMmenumod*>(open);
    ASSERT_NE(methods, nullptr) << r.object;
    EXPECT_EQ(methods->getgroup(), o.number);
    instMVlist* list = methods->fieldlist();
    ASSERT_NE(list, nullptr);
    str255 current;
    list->getName(list->curline(), current);
    if (r.listed != nullptr) {
      EXPECT_EQ(std::string(current.view()), r.listed) << "the object's line is current";
    }
    delete methods;
  }
}

// The editor's commands: paper and narrow sections turned, the method
// editor on the selected object or the class, the sort fields dialog
// opened once.
TEST_F(ReportClassEditor, TheEditorsCommandsTurnItsSettingsAndOpenItsTools) {
  const fmtref cls{host.get(), rep};
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepDesigner* d = editor->designer();
  const uchar paper = editor->designfield()->settings().paper;
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdPaper));
  EXPECT_NE(editor->designfield()->settings().paper, paper);
  EXPECT_EQ(d->settings().paper, editor->designfield()->settings().paper) << "the designer shows it";
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdNarrow));
  EXPECT_EQ(d->settings().narrow, 1);
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdRulers));
  EXPECT_NE(editor->vertRuler(), nullptr);
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdRulers));
  EXPECT_EQ(editor->vertRuler(), nullptr);

  // The method editor: nothing selected opens nothing for an object.
  EXPECT_FALSE(editor->doLocMenu(tqfRepMod::kCmdObjectMethods));
  const auto methods = [&]() {
    tqfFmtref* open = nullptr;
    tqfMmenumod* found = nullptr;
    while (found == nullptr && next(open, cls, 0, 1)) found = dynamic_cast<tqfMmenumod*>(open);
    return found;
  };
  // A click selects the entry on line 2; its methods open.
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  const tqfRepDesigner::object& entry = d->objects()[0];
  qpoint at{static_cast<int16_t>(entry.rect.top + 2), static_cast<int16_t>(entry.rect.left + 4)};
  d->mouse(d->hwnd(), kWMlButtonDown, &k, &at, 1);
  d->mouse(d->hwnd(), kWMlButtonUp, &k, &at, 1);
  ASSERT_EQ(d->selected().size(), 1u);
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdObjectMethods));
  ASSERT_NE(methods(), nullptr);
  EXPECT_EQ(methods()->getgroup(), entry.number);
  delete methods();
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdClassMethods));
  ASSERT_NE(methods(), nullptr);
  EXPECT_EQ(methods()->getgroup(), 0) << "the class's own methods";
  delete methods();

  // The design field's $sortfields opens the dialog too.
  tqitemref item;
  locptype here;
  valpasstype vp(&item, here, nullptr, 0);
  fldval result;
  ASSERT_TRUE(editor->designfield()->udAttrib(&item, 202, tqfld::kOpGet, 0, vp, result));
  tqfSortField* sorts = editor->sortdialog();
  ASSERT_NE(sorts, nullptr);
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdSortFields));
  EXPECT_EQ(editor->sortdialog(), sorts) << "one dialog per editor";
  EXPECT_FALSE(editor->doLocMenu(999));
}

}  // namespace
