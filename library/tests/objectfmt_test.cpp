// The object class record: the header cells its class attributes read and
// change, kept in the library file.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"
#include "library/appstore.h"
#include "library/objectfmt.h"
#include "library/objectinst.h"
#include "library/tests/instfixture.h"
#include "library/tqiappfmt.h"
#include "core/util/linktab.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"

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

  // Sets the class's flag that its objects run on a copy of it.
  static void selfcontained(const fmtref& cls) {
    short err = 0;
    objectfmt fmt(cls, &err);
    ASSERT_EQ(err, 0);
    fmt.setSelfcontained(1);
    ASSERT_EQ(fmt.save(1), 0);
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

// An object class's methods follow a link table: the variables they use
// are collected, and renumbered variables are what they then name.
TEST_F(ObjectClass, MethodsFollowTheLinkTable) {
  const fmtref cls = addclass("thing", kFmtObject);
  for (const char* v : {"a", "b", "c"}) addvar(cls, 121, v);
  method(cls, "$m", "set a to b");
  short err = 0;
  objectfmt fmt(cls, &err);
  ASSERT_EQ(err, 0);
  linktabtype used(3, 121);
  EXPECT_EQ(fmt.applylinktab(used, 0), 0);
  EXPECT_EQ(used.get(1), 1);
  EXPECT_EQ(used.get(2), 1);
  EXPECT_EQ(used.get(3), 0);
  // a and c change places: the line now sets c.
  linktabtype swap(5, 0);
  swap.setretokenvar(121, 1, 121, 3);
  EXPECT_EQ(fmt.applylinktab(swap, 0), 0);
  seqnrec1 rec;
  ASSERT_TRUE(instfmt(cls).getseqnrec1(0, 0, rec));
  sqctype1 line;
  rec.getsqc(1, line);
  fldfnxn target;
  line.sqfd(classloc(cls), target);
  EXPECT_EQ(target.xn, 3);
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

// A class of a library the user may only read cannot keep a new header: the
// store refuses the save as read-only, so an assignment answers 0 rather
// than the 1 of one that was kept. The superuser may write any file, so the
// library is opened in a child process that becomes nobody first.
TEST_F(ObjectClass, AHeaderTheLibraryCannotKeepIsAnAssignmentThatFailed) {
  const fmtref made = addclass("thing", kFmtObject);
  {
    short err = 0;
    objectfmt fmt(made, &err);  // marked once, while the library may be written
    ASSERT_EQ(err, 0);
  }
  const int32_t cls = made.cls;
  lib->close();
  const std::string p = path("shop.lib");
  ASSERT_EQ(::chmod(p.c_str(), 0444), 0);
  const std::vector<uchar> before = file("shop.lib");
  const pid_t child = spawn([p, cls] {
    if (::geteuid() == 0 && ::setuid(65534) != 0) return false;
    if (::access(p.c_str(), W_OK) == 0) return false;  // the mode would show nothing
    tqappfileStd ro;
    uchar converted = 0;
    if (ro.open(nm(p), filevref_struct{}, 0, 0, 0, converted) != 0 || !ro.isreadonly()) return false;
    const fmtref ref{&ro, cls};
    locptype loc;
    loc.set(ref);
    std::unique_ptr<tqitemref> item(tqiAppfmt::make(loc, ref, kFmtObject, nullptr, 0));
    bool ok = item != nullptr;
    struct change {
      short att;
      fldval value;
    };
    const change changes[] = {{921, numparm(1)}, {1012, textparm("pad")}, {1013, numparm(42)}};
    for (const change& c : changes) {
      if (!ok) break;
      bool answered = false;
      const int32_t can = askitem(item.get(), loc, c.att, 10, 0, {}, false, &answered).getlong();
      const int32_t did = askitem(item.get(), loc, c.att, 9, 0, {c.value}, false, &answered).getlong();
      // Nor does the class in memory keep it: what is read is what the file holds.
      fldval now = askitem(item.get(), loc, c.att, 0, 0, {}, false, nullptr);
      const bool unchanged = c.att == 921 ? now.getlong() == 0 : now.isempty();
      if (!answered || can != 1 || did != 0 || !unchanged) {
        std::fprintf(stderr, "attribute %d: can assign %d, assigned %d (answered %d), unchanged %d\n", c.att, can,
                     did, answered, unchanged);
        ok = false;
      }
    }
    // The store gives the same answer to a save of its own.
    if (ok && ro.save(cls, nullptr) != 1593) ok = false;
    ro.close();
    return ok;
  });
  ASSERT_GT(child, 0);
  EXPECT_TRUE(succeeded(child));
  EXPECT_EQ(file("shop.lib"), before) << "the file stays as it was";
  ::chmod(p.c_str(), 0644);
  lib = std::make_unique<tqappfileStd>();
  ASSERT_EQ(openlib(*lib, "shop.lib"), 0);
}

// An object of a self-contained class runs on a copy of the class that it
// holds, keeping the class's methods, variables and superclass; the copy of
// such an object shares it, and the copy of the class goes with the last
// object on it.
TEST_F(ObjectClass, SelfContainedObjectsHoldACopyOfTheClassUntilTheLastGoes) {
  fmtref base, mid, leaf;
  threelevels(base, mid, leaf);
  addvar(leaf, 126, "n");
  selfcontained(leaf);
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

// An object read back from a stored form that carries its class record runs
// on a class made from the record; that class holds one load for each
// object on it (the object read and its duplicates) and goes with the last
// of them, read as often as it may be.
TEST_F(ObjectClass, ObjectsReadFromTheirStoredFormTakeTheirClassWithTheLast) {
  const fmtref cls = addclass("thing", kFmtObject);
  addvar(cls, 126, "n");
  selfcontained(cls);
  std::unique_ptr<objectinst> source(new objectinst(cls, nullptr, nullptr));
  ASSERT_TRUE(source->selfcontained());
  fldval seven;
  seven.setnum(7, 0);
  setinstval(source.get(), "n", seven);
  std::vector<uchar> bytes(static_cast<size_t>(source->getdisklen()));
  source->todisk(bytes.data());

  // The loads the class array counts for a class; -1 when it has no entry.
  auto loads = [](const fmtref& ref) {
    threadCritical crit;
    aparritem* item = aparr().findfmthan(ref.app, ref.cls, nullptr);
    return item != nullptr ? static_cast<int>(item->loadcount) : -1;
  };
  tqcSstack* stack = tqcSstack::getStackForCurrentThread();
  ASSERT_NE(stack, nullptr);
  auto* running = new tqcSeqn(cls, 0, 1);
  stack->push(running);
  for (int round = 0; round < 3; ++round) {
    short err = 0;
    objectinst* back = objectinst::makefromdisk(locptype{}, bytes.data(), static_cast<int32_t>(bytes.size()), err);
    ASSERT_NE(back, nullptr);
    const fmtref made = back->getfref();
    ASSERT_TRUE(lib->istempfmt(made.cls));
    EXPECT_NE(made.cls, source->getfref().cls) << "a class of its own, not the copy the source runs on";
    EXPECT_EQ(num(valuein(back->getivars(), "n")), 7);
    EXPECT_EQ(loads(made), 1);
    objectinst* copied = objectinst::makeduplicate(back, err);
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->getfref().cls, made.cls);
    EXPECT_EQ(loads(made), 2);
    back->deleteOrReuse();
    EXPECT_TRUE(instfmt::isheld(made)) << "the duplicate still runs on it";
    EXPECT_EQ(loads(made), 1);
    copied->deleteOrReuse();
    EXPECT_FALSE(instfmt::isheld(made)) << "round " << round << ": the last object took the class with it";
    EXPECT_EQ(loads(made), -1);
  }

  // Closed (as its library's close closes it), the object gives the class
  // back at once and outlives it until its owner lets go.
  short err = 0;
  objectinst* closed = objectinst::makefromdisk(locptype{}, bytes.data(), static_cast<int32_t>(bytes.size()), err);
  ASSERT_NE(closed, nullptr);
  const fmtref made = closed->getfref();
  closed->forceclose(0);
  EXPECT_FALSE(instfmt::isheld(made));
  closed->deleteOrReuse();
  stack->unlink(running);
  delete running;
}

}  // namespace
}  // namespace libtest
