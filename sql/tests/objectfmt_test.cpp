// The object class record: the header cells its class attributes read and
// change, kept in the library file.

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/iface/objectinst.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appstore.h"
#include "library/tests/instfixture.h"
#include "sql/objectfmt.h"

namespace libtest {
namespace {

class ObjectClass : public InstFixture {
 protected:
  // A cell of the class's header as the stored class row holds it; -1 when
  // the row or its header cannot be read.
  static int32_t storedcell(const fmtref& cls, short cell) {
    // Kept for the process: a header read through it keeps it.
    static rdeftype* def = heldfmt::makerowdef({kInteger, kInteger, kBinary, kCharacter});
    tqappfileStd* store = tqappfileStd::openstore(cls.app);
    std::shared_ptr<crbtype> row;
    if (store == nullptr || store->load(cls.cls, row, 1) != 0 || !row) return -1;
    fldval* v = nullptr;
    row->getfvalp(kFmtColHeader, v, 0);
    short err = 0;
    crbtype* head = v ? appfmt::headrowof(v, def, 4, err) : nullptr;
    const int32_t got = head != nullptr && err == 0 ? head->getlong(cell) : -1;
    store->unload(cls.cls);
    return got;
  }

  void reopen() {
    lib->close();
    lib = std::make_unique<tqappfileStd>();
    ASSERT_EQ(openlib(*lib, "shop.lib"), 0);
  }
};

TEST_F(ObjectClass, TheFirstOpeningMarksTheHeaderAndSavesTheClass) {
  const fmtref cls = addclass("thing", kFmtObject);
  EXPECT_EQ(storedcell(cls, 1), 0);
  {
    short err = 0;
    objectfmt fmt(cls, &err);
    ASSERT_EQ(err, 0);
  }
  reopen();
  EXPECT_EQ(storedcell(fmtref{lib.get(), cls.cls}, 1), 1);

  // Only object classes have this record.
  short err = 0;
  objectfmt other(addclass("file", kFmtFile), &err);
  EXPECT_EQ(err, 1);
  EXPECT_FALSE(other.getSelfcontained());
}

TEST_F(ObjectClass, HeaderCellsOutliveTheLibraryAndTheEditorDataIsTheRecordsOwn) {
  const fmtref cls = addclass("thing", kFmtObject);
  {
    short err = 0;
    objectfmt fmt(cls, &err);
    ASSERT_EQ(err, 0);
    // A new class: no flag, no editor, empty data.
    EXPECT_FALSE(fmt.getSelfcontained());
    str255 name;
    fmt.getEditor(name);
    EXPECT_TRUE(name.empty());
    fldval data;
    fmt.getEditorData(data);
    EXPECT_TRUE(data.isempty());

    fmt.setSelfcontained(5);
    fmt.setEditor(str255("pad", kCsetNative));
    // The record keeps a copy of its own of the data given.
    fldval given;
    given.setchar(str255("layout 3", kCsetNative), 0);
    fmt.setEditorData(given);
    given.setlong(3);
    EXPECT_EQ(fmt.save(1), 0);
  }
  EXPECT_EQ(storedcell(cls, 2), 1) << "any non-zero flag is stored as 1";
  reopen();
  short err = 0;
  objectfmt back(fmtref{lib.get(), cls.cls}, &err);
  ASSERT_EQ(err, 0);
  EXPECT_TRUE(back.getSelfcontained());
  str255 name;
  back.getEditor(name);
  EXPECT_EQ(name.view(), "pad");
  fldval data;
  back.getEditorData(data);
  ASSERT_EQ(data.gettype(), kCharacter);
  str255 text;
  data.getchar(text, 0);
  EXPECT_EQ(text.view(), "layout 3");
  back.setSelfcontained(0);
  EXPECT_FALSE(back.getSelfcontained());
}

// An object of a self-contained class runs on a copy of the class that it
// holds, keeping the class's methods, variables and superclass; the copy of
// such an object shares it, and the copy of the class goes with the last
// object on it.
TEST_F(ObjectClass, SelfContainedObjectsHoldACopyOfTheClassUntilTheLastGoes) {
  fmtref base, mid, leaf;
  threelevels(base, mid, leaf);
  addvar(leaf, 126, "n");
  {
    short err = 0;
    objectfmt fmt(leaf, &err);
    ASSERT_EQ(err, 0);
    fmt.setSelfcontained(1);
    ASSERT_EQ(fmt.save(1), 0);
  }
  auto* plain = new objectinst(mid, nullptr, nullptr);
  EXPECT_FALSE(plain->selfcontained());
  EXPECT_EQ(plain->getfref().cls, mid.cls) << "a class without the flag is run as it is";

  auto* first = new objectinst(leaf, nullptr, nullptr);
  ASSERT_TRUE(first->selfcontained());
  const fmtref copy = first->getfref();
  EXPECT_EQ(copy.app, leaf.app);
  EXPECT_NE(copy.cls, leaf.cls);
  EXPECT_TRUE(lib->istempfmt(copy.cls));
  EXPECT_EQ(levelclasses(first), (std::vector<int32_t>{copy.cls, mid.cls, base.cls}));
  fldval seven;
  seven.setnum(7, 0);
  setinstval(first, "n", seven);
  EXPECT_EQ(num(valuein(first->getivars(), "n")), 7);

  // Its stored form carries the class record instead of the class's name.
  for (objectinst* inst : {plain, first}) {
    std::vector<uchar> bytes(static_cast<size_t>(inst->getdisklen()));
    inst->todisk(bytes.data());
    short rerr = 0;
    crbtype row(rerr);
    ASSERT_EQ(rerr, 0);
    ASSERT_TRUE(row.setrec(bytes.data(), static_cast<int32_t>(bytes.size()), 0));
    row.recset(1);
    fldval cls;
    row.getfval(1, 127, 255, cls);
    EXPECT_EQ(cls.gettype(), inst == first ? fftRowBuffer : kCharacter);
  }

  short err = 0;
  objectinst* second = objectinst::makeduplicate(first, err);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->selfcontained());
  EXPECT_EQ(second->getfref().cls, copy.cls) << "a duplicate shares the copy";
  EXPECT_EQ(num(valuein(second->getivars(), "n")), 7);

  // Read back from its stored form it runs on the class record it carried
  // and is still self-contained: stored again (a record saved once more,
  // a copy of it) it carries the record again rather than the name of the
  // temporary class, which no later read would find.
  {
    // The class record is made a class of the library of the running method.
    tqcSstack* stack = tqcSstack::getStackForCurrentThread();
    ASSERT_NE(stack, nullptr);
    auto* running = new tqcSeqn(leaf, 0, 1);
    stack->push(running);
    std::vector<uchar> bytes(static_cast<size_t>(first->getdisklen()));
    first->todisk(bytes.data());
    short rerr = 0;
    objectinst* back =
        objectinst::makefromdisk(locptype{}, bytes.data(), static_cast<int32_t>(bytes.size()), rerr);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->selfcontained());
    EXPECT_EQ(num(valuein(back->getivars(), "n")), 7);
    objectinst* copied = objectinst::makeduplicate(back, rerr);
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->selfcontained());
    for (objectinst* inst : {back, copied}) {
      std::vector<uchar> again(static_cast<size_t>(inst->getdisklen()));
      inst->todisk(again.data());
      crbtype row(rerr);
      ASSERT_TRUE(row.setrec(again.data(), static_cast<int32_t>(again.size()), 0));
      row.recset(1);
      fldval cls;
      row.getfval(1, 127, 255, cls);
      EXPECT_EQ(cls.gettype(), fftRowBuffer);
      objectinst* twice =
          objectinst::makefromdisk(locptype{}, again.data(), static_cast<int32_t>(again.size()), rerr);
      ASSERT_NE(twice, nullptr) << "the class went with the stored form";
      EXPECT_EQ(num(valuein(twice->getivars(), "n")), 7);
      twice->deleteOrReuse();
    }
    copied->deleteOrReuse();
    back->deleteOrReuse();
    stack->unlink(running);
    delete running;
  }

  delete first;
  EXPECT_TRUE(instfmt::isheld(copy)) << "the duplicate still runs on it";
  delete second;
  EXPECT_FALSE(instfmt::isheld(copy)) << "the last object took the copy with it";
  delete plain;
}

}  // namespace
}  // namespace libtest
