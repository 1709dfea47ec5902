// The report class editor: a report class opens on its paper with its
// sections and objects, a drag with the creation tool makes an object in
// the class, and the class is stored when the editor closes.

#include <gtest/gtest.h>

#include "core/util/keys.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/tqfrepfields.h"
#include "ide/repdesign.h"
#include "ide/repmod.h"
#include "ide/tqcfmtref.h"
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
    run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,4,0,0,0)");
    run("Do $clib.$classes.Invoice.$objs.$add(kEntry,6,0.5,0.25,1)");
  }
  void TearDown() override {
    delete tqfRepMod::find(fmtref{host.get(), rep});
    designfx::TearDown();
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
  ASSERT_EQ(editor->designer()->objects().size(), 3u);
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
  ASSERT_EQ(d->objects().size(), 4u);
  delete editor;
  host->release(rep);
  EXPECT_EQ(run("set n to $clib.$classes.Invoice.$objs.$count()").n, 4);
}

}  // namespace
