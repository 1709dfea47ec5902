// The test of what a slot needs to follow a changed record definition: how
// much work each kind of change calls for, whether the stored definition
// differs, and that the test changes nothing; and the reorganisation
// itself on a populated file: every record and every index as the new
// definition has them, the file sound afterwards, and a failure half-way
// leaving the file as it was.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "data/dbcheck.h"
#include "data/repairlog.h"
#include "data/slotdir.h"
#include "data/slotreorg.h"
#include "data/tests/records_fixture.h"
#include "ide/repairlog.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace rectest;
namespace fs = std::filesystem;

class SlotReorgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-reorg-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "r.df1").string();
    saved = gman;
    ASSERT_EQ(f.create(path), 0);
    ASSERT_EQ(f.open(path, 0, 0, true), 0);
    ASSERT_EQ(f.insert(0, 20), 0);
  }
  void TearDown() override {
    f.close();
    gman = saved;
    fs::remove_all(dir);
  }

  dfile f;
  fs::path dir;
  std::string path;
  tqdmanager* saved = nullptr;
};

void setfield(rdeftype* d, short n, const char* name, ffttype type, int32_t length) {
  finfotype t;
  t.type = type;
  t.length = length;
  d->setname(n, str255(name, kCsetNative));
  d->setfinfo(n, t);
}

// The people with a phone field put in before the code: the code and the
// note stand one place further on, their indexes with them.
rdeftype* withphone() {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  rdeftype* people = peopledef();
  d->copyfld(1, people, kName);
  setfield(d, 2, "phone", kCharacter, 20);
  d->copyfld(3, people, kCode);
  d->copyfld(4, people, kNote);
  delete people;
  d->setind(1, 1, 0, 0, 0, 0, 0);
  d->setind(2, 3, 0, 0, 0, 0, 0);
  d->buildnameind();
  return d;
}

TEST_F(SlotReorgTest, EachKindOfChangeCallsForItsWork) {
  struct change {
    const char* what;
    std::function<void(rdeftype*)> apply;
    reorgmode mode;
    int defchanged;  // -1: either
  };
  const std::vector<change> changes{
      {"nothing", [](rdeftype*) {}, kReorgNone, 0},
      {"a field renamed", [](rdeftype* d) { d->setname(kCode, str255("number", kCsetNative)); }, kReorgNone, 1},
      {"a description", [](rdeftype* d) { d->setdesc(kNote, str255("what", kCsetNative)); }, kReorgNone, 1},
      {"a longer character field", [](rdeftype* d) { setfield(d, kNote, "note", kCharacter, 6000); }, kReorgNone, 1},
      {"a number field made character", [](rdeftype* d) { setfield(d, kCode, "code", kCharacter, 10); },
       kReorgRewrite, 0},
      {"a field more", [](rdeftype* d) { setfield(d, 4, "extra", kInteger, 0); }, kReorgNone, 1},
      {"the last field removed", [](rdeftype* d) { d->deleet(kNote); }, kReorgRewrite, -1},
      {"the last field without a name", [](rdeftype* d) { d->clear(kNote); }, kReorgRewrite, -1},
      {"an index added", [](rdeftype* d) { d->setind(3, kNote, 20, 0, 0, 0, 0); }, kReorgIndexes, 0},
      {"an index removed", [](rdeftype* d) { d->deleetind(2); }, kReorgIndexes, 0},
      {"an index made unique", [](rdeftype* d) { d->setindunique(1, 1); }, kReorgNone, 1},
      {"a connection added", [](rdeftype* d) { d->setconnection(str255("parent", kCsetNative), 1); },
       kReorgIndexes, 0},
      // Moved fields would read each other's values: the records are
      // written again.
      {"a field put in before others", [](rdeftype* d) { d->dup(std::unique_ptr<rdeftype>(withphone()).get()); },
       kReorgRewrite, 1},
      {"two fields swapped",
       [](rdeftype* d) {
         d->setname(kName, str255("note", kCsetNative));
         d->setname(kNote, str255("name", kCsetNative));
       },
       kReorgRewrite, 1},
  };
  for (const change& c : changes) {
    rdeftype* def = peopledef();
    c.apply(def);
    reorginfo info;
    info.mode = -7;
    EXPECT_EQ(f.db->testreorg(f.tr.get(), f.slot->number(), def, info), 0) << c.what;
    EXPECT_EQ(info.mode, c.mode) << c.what;
    if (c.defchanged >= 0) {
      EXPECT_EQ(info.defchanged, c.defchanged) << c.what;
    }
    EXPECT_EQ(info.datadamaged, 0) << c.what;
    delete def;
  }
  // The test changed nothing: the stored definition is still the first.
  rdeftype* stored = nullptr;
  f.db->getslotffmt(f.tr.get(), f.slot->number(), stored);
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->fldcnt(), 3);
  str255 name;
  stored->getname(kCode, name);
  EXPECT_EQ(std::string(name.view()), "code");
  delete stored;
}

TEST_F(SlotReorgTest, AConnectionNoLongerMadeCallsForARewrite) {
  rdeftype* connected = peopledef();
  connected->setconnection(str255("parent", kCsetNative), 1);
  str255 name("child", kCsetNative);
  tqslot* child = f.db->newslot(f.tr.get(), name, connected, 0, 0);
  ASSERT_NE(child, nullptr);
  reorginfo info;
  EXPECT_EQ(f.db->testreorg(f.tr.get(), child->number(), connected, info), 0);
  EXPECT_EQ(info.mode, kReorgNone);
  rdeftype* plain = peopledef();
  EXPECT_EQ(f.db->testreorg(f.tr.get(), child->number(), plain, info), 0);
  EXPECT_EQ(info.mode, kReorgRewrite);
  delete plain;
  delete connected;
}

// A reorganisation to a definition whose connections change order keeps
// the table's places; a place still to be resolved is not given the parent
// that another place already holds because the definition now names that
// parent at its position.
TEST_F(SlotReorgTest, ReorderedConnectionsNeverShareAParent) {
  std::unique_ptr<rdeftype> parentdef(peopledef());
  str255 mumname("mum", kCsetNative);
  tqslot* mum = f.db->newslot(f.tr.get(), mumname, parentdef.get(), 0, 0);
  ASSERT_NE(mum, nullptr);
  std::unique_ptr<rdeftype> before(peopledef());
  before->setconnection(str255("mum", kCsetNative), 1);
  before->setconnection(str255("dad", kCsetNative), 1);
  str255 childname("kid", kCsetNative);
  tqslot* kid = f.db->newslot(f.tr.get(), childname, before.get(), 0, 0);
  ASSERT_NE(kid, nullptr);
  locptype loc{};
  auto resolve = [&] {
    ASSERT_EQ(f.tr->start(1), 0);
    EXPECT_TRUE(kid->checkconns(f.tr.get(), loc));
    EXPECT_EQ(f.tr->finish(1, 0, 1), 0);
  };
  resolve();
  ASSERT_EQ(kid->connected(1), mum);
  ASSERT_EQ(kid->connected(2), nullptr);

  std::unique_ptr<rdeftype> after(peopledef());
  after->setconnection(str255("dad", kCsetNative), 1);
  after->setconnection(str255("mum", kCsetNative), 1);
  ASSERT_EQ(f.db->reorg(f.tr.get(), kid->number(), after.get(), kReorgAll, 0), 0);
  EXPECT_EQ(kid->connected(1), mum);
  EXPECT_NE(kid->connected(2), mum);
  // Nor once the other parent's slot exists.
  str255 dadname("dad", kCsetNative);
  ASSERT_NE(f.db->newslot(f.tr.get(), dadname, parentdef.get(), 0, 0), nullptr);
  resolve();
  EXPECT_EQ(kid->connected(1), mum);
  EXPECT_NE(kid->connected(2), mum);
}

TEST_F(SlotReorgTest, AMissingSlotOrFileIsAnErrorWithTheInformationCleared) {
  rdeftype* def = peopledef();
  reorginfo info;
  info.mode = kReorgRewrite;
  info.defchanged = 1;
  EXPECT_EQ(f.db->testreorg(f.tr.get(), 99999, def, info), 1233);
  EXPECT_EQ(info.mode, kReorgNone);
  EXPECT_EQ(info.defchanged, 0);
  info.mode = kReorgRewrite;
  EXPECT_EQ(dmcTestreorg(nullptr, f.slot->number(), def, info), kErrFileNotFound);
  EXPECT_EQ(info.mode, kReorgNone);
  delete def;
}

// ---------------------------------------------------------------------------
// Reorganising a populated file

constexpr int32_t kPeople = 300;
constexpr int32_t kChildren = 120;
enum : short { kLabel = 1 };

// A slot of children, each with a label (indexed) and, when connected, the
// sequence number of a person as its parent.
rdeftype* childdef(bool connected) {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  finfotype label;
  label.type = kCharacter;
  label.length = 20;
  d->setname(kLabel, str255("label", kCsetNative));
  d->setfinfo(kLabel, label);
  d->setind(1, kLabel, 0, 0, 0, 0, 0);
  if (connected) d->setconnection(str255("people", kCsetNative), 1);
  d->buildnameind();
  return d;
}

std::string textof(crbtype& row, short i) {
  fldval v;
  row.getfval(i, 127, 255, v);
  if (v.isnull()) return std::string();
  str255 t;
  v.getchar(t, 0);
  return std::string(t.view());
}

std::string longtext(crbtype& row, short i) {
  fldval v;
  row.getfval(i, 127, 255, v);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = 0;
  if (!v.isnull()) v.getchar(p, n, lock, cs, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

class ReorgTest : public ::testing::Test {
 public:
  void SetUp() override {
    dir = maketempdir("zemra-reorgw-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    path = (dir / "w.df1").string();
    saved = gman;
    tqfRepairlog::clearlog();
    ASSERT_EQ(f.create(path), 0);
    ASSERT_EQ(f.open(path, 0, 0, true), 0);
    ASSERT_EQ(f.insert(0, kPeople), 0);
    people = f.slot->number();
    for (bool connected : {true, false}) {
      rdeftype* def = childdef(connected);
      str255 name(connected ? "child" : "orphan", kCsetNative);
      tqslot* s = f.db->newslot(f.tr.get(), name, def, 0, 0);
      delete def;
      ASSERT_NE(s, nullptr);
      (connected ? child : orphan) = s->number();
      short err = 0;
      crbtype row(f.tr.get(), s, err, nullptr);
      ASSERT_EQ(err, 0);
      f.tr->start(1);
      for (int32_t n = 0; n < kChildren; ++n) {
        row.recset(0);
        fldval v;
        v.setchar(str255(("c" + std::to_string(n)).c_str(), kCsetNative), 0);
        row.putfval(kLabel, v);
        if (connected) row.putsfval(-2, n % kPeople + 1);
        ASSERT_EQ(s->insert(f.tr.get(), &row, 1, 0), 0);
      }
      ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    }
    f.close();
    base = (dir / "base").string();
    fs::copy_file(path, base);
  }
  // The populated file as SetUp left it.
  void restore() {
    f.close();
    fs::remove(path);
    fs::remove(path + "-journal");
    fs::copy_file(base, path);
  }
  void TearDown() override {
    qfile::clearfault();
    f.close();
    tqfRepairlog::clearlog();
    gman = saved;
    fs::remove_all(dir);
  }

  void open(const char* slot = "people") {
    f.close();
    ASSERT_EQ(f.open(path, 0, 0, false, slot), 0);
  }

  // Every record of a slot by a walk of its sequence index, each checked
  // (n: its sequence number less one); every other index walked gives the
  // same records; the counts agree; a check of the file finds nothing.
  void verify(const char* slot, int32_t count, const std::function<void(crbtype&, int32_t)>& check) {
    open(slot);
    std::set<int32_t> scan;
    int16_t end = 0;
    const int32_t seqindex = f.indexno(-1);
    ASSERT_NE(seqindex, 0) << slot;
    f.row->recset(0);
    int16_t r = f.slot->find(0, f.tr.get(), f.row.get(), seqindex, 1, nullptr, 0);
    while (r == 0 && scan.size() <= static_cast<size_t>(count)) {
      EXPECT_TRUE(scan.insert(f.row->seqno()).second) << slot << " " << f.row->seqno();
      check(*f.row, f.row->seqno() - 1);
      r = f.slot->find(2, f.tr.get(), f.row.get(), seqindex, 1, nullptr, 0);
    }
    EXPECT_EQ(static_cast<int32_t>(scan.size()), count) << slot;
    EXPECT_EQ(f.slot->records(), count) << slot;
    for (tqindex* idx = f.slot->indexes(); idx; idx = idx->next()) {
      EXPECT_EQ(idx->dropped() | idx->incomplete() | idx->damaged(), 0) << slot << " " << idx->firstfield();
      std::set<int32_t> seen;
      for (const auto& [seq, p] : f.walk(idx->number(), true, end, 2 * static_cast<size_t>(count))) seen.insert(seq);
      EXPECT_NE(end, -1);
      EXPECT_EQ(seen, scan) << slot << " index on " << idx->firstfield();
    }
    int32_t slots[] = {3, people, child, orphan};
    EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 0), 0) << slot;
  }
  void verifypeople(const std::function<void(crbtype&, int32_t)>& check) { verify("people", kPeople, check); }
  static void sameperson(crbtype& row, int32_t n) {
    const person p = personof(n);
    EXPECT_EQ(textof(row, kName), p.name);
    EXPECT_EQ(row.getlong(kCode), p.code) << n;
    EXPECT_EQ(longtext(row, kNote), p.note) << n;
  }

  // The stored definition of a slot (the caller's).
  std::unique_ptr<rdeftype> stored(int32_t slot) {
    rdeftype* d = nullptr;
    f.db->getslotffmt(f.tr.get(), slot, d);
    return std::unique_ptr<rdeftype>(d);
  }
  std::vector<filptr> positions() {
    std::vector<filptr> out;
    f.tr->start(1);
    EXPECT_TRUE(f.db->datalock(f.tr.get(), 1));
    EXPECT_EQ(slotrecords(f.db, f.tr.get(), f.slot, out), 0);
    f.tr->finish(0, 0, 0);
    return out;
  }
  tqindex* indexon(short field) {
    for (tqindex* idx = f.slot->indexes(); idx; idx = idx->next())
      if (idx->firstfield() == field) return idx;
    return nullptr;
  }

  dfile f;
  fs::path dir;
  std::string path, base;
  tqdmanager* saved = nullptr;
  int32_t people = 0, child = 0, orphan = 0;
};

TEST_F(ReorgTest, EachChangeOfThePeopleLeavesEveryRecordAndIndexInLine) {
  struct change {
    const char* what;
    std::function<void(rdeftype*)> apply;
    reorgmode mode;    // asked for
    reorgmode needed;  // what a test says beforehand
    short fields;      // of the stored definition afterwards
    std::function<void(crbtype&, int32_t)> check;
    std::function<void(ReorgTest&)> after;
  };
  const auto none = [](ReorgTest&) {};
  const std::vector<change> changes{
      {"nothing asked", [](rdeftype*) {}, kReorgAsNeeded, kReorgNone, 3, sameperson, none},
      {"a field added and every record rewritten",
       [](rdeftype* d) { setfield(d, 4, "extra", kInteger, 0); }, kReorgAll, kReorgNone, 4,
       [](crbtype& row, int32_t n) {
         sameperson(row, n);
         EXPECT_EQ(row.getlong(4), 0);
       },
       none},
      {"the note removed", [](rdeftype* d) { d->deleet(kNote); }, kReorgAsNeeded, kReorgRewrite, 2,
       [](crbtype& row, int32_t n) {
         EXPECT_EQ(textof(row, kName), personof(n).name);
         EXPECT_EQ(row.getlong(kCode), personof(n).code);
       },
       none},
      {"the code made character", [](rdeftype* d) { setfield(d, kCode, "code", kCharacter, 12); }, kReorgAsNeeded,
       kReorgRewrite, 3,
       [](crbtype& row, int32_t n) {
         EXPECT_EQ(textof(row, kName), personof(n).name);
         EXPECT_EQ(textof(row, kCode), std::to_string(personof(n).code));
         EXPECT_EQ(longtext(row, kNote), personof(n).note);
       },
       [](ReorgTest& t) {
         tqindex* idx = t.indexon(kCode);
         ASSERT_NE(idx, nullptr);
         EXPECT_EQ(idx->key().item(1).type, ffttodft(kCharacter, 0));
       }},
      {"the name lengthened, the definition alone", [](rdeftype* d) { setfield(d, kName, "name", kCharacter, 80); },
       kReorgDictionary, kReorgIndexes, 3, sameperson,
       [](ReorgTest& t) {
         finfotype info;
         t.stored(t.people)->getfinfo(kName, info);
         EXPECT_EQ(info.length, 80);
       }},
      {"the name shortened and every record rewritten",
       [](rdeftype* d) { setfield(d, kName, "name", kCharacter, 5); }, kReorgAll, kReorgIndexes, 3,
       [](crbtype& row, int32_t n) {
         EXPECT_EQ(textof(row, kName), personof(n).name.substr(0, 5));
         EXPECT_EQ(row.getlong(kCode), personof(n).code);
         EXPECT_EQ(longtext(row, kNote), personof(n).note);
       },
       none},
      {"an index added on the note", [](rdeftype* d) { d->setind(3, kNote, 20, 0, 0, 0, 0); }, kReorgAsNeeded,
       kReorgIndexes, 3, sameperson, [](ReorgTest& t) { EXPECT_NE(t.indexon(kNote), nullptr); }},
      {"the code index dropped", [](rdeftype* d) { d->deleetind(2); }, kReorgAsNeeded, kReorgIndexes, 3, sameperson,
       [](ReorgTest& t) {
         EXPECT_EQ(t.indexon(kCode), nullptr);
         EXPECT_NE(t.indexon(kName), nullptr);
       }},
      {"a field put in before the code: each value stays under its name",
       [](rdeftype* d) { d->dup(std::unique_ptr<rdeftype>(withphone()).get()); }, kReorgAsNeeded, kReorgRewrite, 4,
       [](crbtype& row, int32_t n) {
         EXPECT_EQ(textof(row, 1), personof(n).name);
         EXPECT_EQ(textof(row, 2), "");
         EXPECT_EQ(row.getlong(3), personof(n).code);
         EXPECT_EQ(longtext(row, 4), personof(n).note);
       },
       none},
      {"the code taken out before the note", [](rdeftype* d) { d->deleet(kCode); }, kReorgAsNeeded, kReorgRewrite, 2,
       [](crbtype& row, int32_t n) {
         EXPECT_EQ(textof(row, 1), personof(n).name);
         EXPECT_EQ(longtext(row, 2), personof(n).note);
       },
       none},
      {"the name index made unique", [](rdeftype* d) { d->setindunique(1, 1); }, kReorgDictionary, kReorgNone, 3,
       sameperson,
       [](ReorgTest& t) {
         ASSERT_NE(t.indexon(kName), nullptr);
         EXPECT_EQ(t.indexon(kName)->unique(), 1);
       }},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.what);
    restore();
    open();
    rdeftype* def = peopledef();
    c.apply(def);
    reorginfo info;
    ASSERT_EQ(f.db->testreorg(f.tr.get(), people, def, info), 0);
    EXPECT_EQ(info.mode, c.needed);
    EXPECT_EQ(f.db->reorg(f.tr.get(), people, def, c.mode, 0), 0);
    delete def;
    verifypeople(c.check);
    EXPECT_EQ(stored(people)->fldcnt(), c.fields);
    c.after(*this);
  }
}

// Until the slot follows a class that moved its fields, a row over the
// class's definition is refused: it would read the city as the phone.
TEST_F(ReorgTest, AClassThatMovedItsFieldsReadsNoRecordUntilReorganised) {
  open();
  std::unique_ptr<rdeftype> moved(withphone());
  short err = 0;
  {
    crbtype row(f.tr.get(), f.slot, err, moved.get());
    EXPECT_EQ(err, kErrFieldsMoved);
  }
  // A rename in place is no move: the row is made.
  std::unique_ptr<rdeftype> renamed(peopledef());
  renamed->setname(kCode, str255("number", kCsetNative));
  err = 0;
  {
    crbtype row(f.tr.get(), f.slot, err, renamed.get());
    EXPECT_EQ(err, 0);
  }
  ASSERT_EQ(f.db->reorg(f.tr.get(), people, moved.get(), kReorgAsNeeded, 0), 0);
  open();
  err = 0;
  crbtype row(f.tr.get(), f.slot, err, moved.get());
  EXPECT_EQ(err, 0);
}

TEST_F(ReorgTest, ARebuildMovesEveryRecordAndEveryIndexFollows) {
  // Where each record lies, by its sequence number.
  auto where = [&] {
    std::map<int32_t, filptr> out;
    f.row->recset(0);
    int16_t r = f.slot->find(0, f.tr.get(), f.row.get(), f.indexno(-1), 1, nullptr, 0);
    while (r == 0 && out.size() <= static_cast<size_t>(kPeople)) {
      out[f.row->seqno()] = f.row->currpos();
      r = f.slot->find(2, f.tr.get(), f.row.get(), f.indexno(-1), 1, nullptr, 0);
    }
    return out;
  };
  open();
  const std::map<int32_t, filptr> before = where();
  ASSERT_EQ(static_cast<int32_t>(before.size()), kPeople);
  rdeftype* def = peopledef();
  ASSERT_EQ(f.db->reorg(f.tr.get(), people, def, kReorgRebuild, 0), 0);
  delete def;
  verifypeople(sameperson);
  const std::map<int32_t, filptr> after = where();
  ASSERT_EQ(after.size(), before.size());
  for (const auto& [seq, at] : after) {
    const filptr& was = before.at(seq);
    EXPECT_FALSE(at.segment == was.segment && at.block == was.block && at.offset == was.offset) << seq;
  }
}

TEST_F(ReorgTest, AConnectionRemovedDropsItsIndexAndClearsItsValues) {
  open("child");
  ASSERT_NE(indexon(-2), nullptr);
  std::unique_ptr<rdeftype> def(childdef(false));
  EXPECT_EQ(f.db->reorg(f.tr.get(), child, def.get(), kReorgAsNeeded, 0), 0);
  verify("child", kChildren, [](crbtype& row, int32_t n) {
    EXPECT_EQ(textof(row, kLabel), "c" + std::to_string(n));
    EXPECT_EQ(row.getsfval(-2), 0) << n;
  });
  EXPECT_EQ(indexon(-2), nullptr);
}

TEST_F(ReorgTest, AConnectionAddedGetsAnIndexOverEveryRecord) {
  // The key of a connection index as a new slot makes it.
  open("child");
  ASSERT_NE(indexon(-2), nullptr);
  const cdeftype made(indexon(-2)->key());
  open("orphan");
  ASSERT_EQ(indexon(-2), nullptr);
  std::unique_ptr<rdeftype> def(childdef(true));
  reorginfo info;
  ASSERT_EQ(f.db->testreorg(f.tr.get(), orphan, def.get(), info), 0);
  EXPECT_EQ(info.mode, kReorgIndexes);
  EXPECT_EQ(f.db->reorg(f.tr.get(), orphan, def.get(), kReorgAsNeeded, 0), 0);
  verify("orphan", kChildren, [](crbtype& row, int32_t n) { EXPECT_EQ(textof(row, kLabel), "c" + std::to_string(n)); });
  tqindex* idx = indexon(-2);
  ASSERT_NE(idx, nullptr);
  EXPECT_EQ(idx->unique(), 0);
  EXPECT_TRUE(idx->key().issame(made, 0));
  // The table names the people's slot, and a second test finds nothing to do.
  ASSERT_EQ(f.db->testreorg(f.tr.get(), orphan, def.get(), info), 0);
  EXPECT_EQ(info.mode, kReorgNone);
}

TEST_F(ReorgTest, AWriteFailingHalfWayLeavesTheOldFile) {
  // How many writes a whole rewrite makes.
  open();
  rdeftype* def = peopledef();
  setfield(def, kCode, "code", kCharacter, 12);
  qfile::setfault(qfilefault{});
  ASSERT_EQ(f.db->reorg(f.tr.get(), people, def, kReorgAsNeeded, 0), 0);
  const int32_t writes = qfile::writecount();
  qfile::clearfault();
  f.close();
  ASSERT_GT(writes, 8);
  for (const bool sticky : {false, true}) {
    for (const int32_t at : {1, writes / 4, writes / 2, writes - 2}) {
      SCOPED_TRACE(std::to_string(at) + (sticky ? " and on" : " once"));
      restore();
      open();
      qfilefault fault;
      fault.failat = at;
      fault.sticky = sticky ? 1 : 0;
      qfile::setfault(fault);
      EXPECT_NE(f.db->reorg(f.tr.get(), people, def, kReorgAsNeeded, 0), 0);
      qfile::clearfault();
      verifypeople(sameperson);
      finfotype info;
      stored(people)->getfinfo(kCode, info);
      EXPECT_EQ(info.type, kInteger);
    }
  }
  delete def;
}

TEST_F(ReorgTest, ARepeatedSequenceNumberIsRenumberedOnlyWhenAsked) {
  open();
  // A record stored with the number of another, beside the indexes.
  f.tr->start(1);
  ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
  ASSERT_TRUE(f.slot->readslot(f.tr.get(), 0, 1));
  f.put(personof(kPeople));
  ASSERT_EQ(f.slot->simpleinsert(f.tr.get(), f.row.get(), 5), 0);
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  const int32_t last = f.slot->lastseq();
  // The entries of the log of this open file that say a record got a new
  // number.
  auto renumbered = [&] {
    std::vector<addlogtype> out;
    int32_t position = 0;
    addlogtype e(f.db, kLogEnd);
    while (addlogtype::next(position, e))
      if (e.type == kLogRenumbered) out.push_back(e);
    return out;
  };
  // Without renumbering both records keep number 5.
  EXPECT_EQ(f.db->reindex(f.tr.get(), people, 0, 0), 0);
  EXPECT_TRUE(renumbered().empty());
  open();
  int fives = 0;
  for (const filptr& at : positions()) {
    ASSERT_EQ(f.slot->simpleread(f.tr.get(), f.row.get(), at), 0);
    fives += f.row->seqno() == 5;
  }
  EXPECT_EQ(fives, 2);
  EXPECT_EQ(f.db->reindex(f.tr.get(), people, 1, 0), 0);
  const std::vector<addlogtype> entries = renumbered();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].slot, people);
  EXPECT_EQ(entries[0].first, 5);
  EXPECT_EQ(entries[0].second, last + 1);
  // One of the two records that shared number 5 got the next number; every
  // other record kept its own.
  std::map<int32_t, int32_t> seqof;
  verify("people", kPeople + 1, [&](crbtype& row, int32_t n) {
    const int32_t who = row.getlong(kCode) / 3;
    EXPECT_EQ(textof(row, kName), personof(who).name);
    seqof[who] = n + 1;
  });
  ASSERT_EQ(seqof.size(), static_cast<size_t>(kPeople + 1));
  for (int32_t who = 0; who < kPeople; ++who)
    if (who != 4) {
      EXPECT_EQ(seqof[who], who + 1) << who;
    }
  EXPECT_EQ(std::set<int32_t>({seqof[4], seqof[kPeople]}), std::set<int32_t>({5, last + 1}));
}

// A repair of the indexes meets the repeated number as the rebuild does,
// and gives the record a new one instead of giving up.
TEST_F(ReorgTest, ARepairRenumbersARepeatedSequenceNumber) {
  open();
  f.tr->start(1);
  ASSERT_TRUE(f.db->datalock(f.tr.get(), 1));
  ASSERT_TRUE(f.slot->readslot(f.tr.get(), 0, 1));
  f.put(personof(kPeople));
  ASSERT_EQ(f.slot->simpleinsert(f.tr.get(), f.row.get(), 7), 0);
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  int32_t slots[] = {1, people};
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 0, 0, 1, 1), 0);
  std::set<int32_t> whom;
  verify("people", kPeople + 1, [&](crbtype& row, int32_t) { whom.insert(row.getlong(kCode) / 3); });
  EXPECT_EQ(whom.size(), static_cast<size_t>(kPeople + 1));
}

// While a working message is shown, each stage of the work says so with
// the slot's name, and every record rewritten advances the count. A full
// rewrite asked for is done even where the difference needs index work
// only.
TEST_F(ReorgTest, TheWorkingMessageFollowsTheStages) {
  struct working : appservice {
    bool isworkwind() override { return true; }
    void workmess(const strxxx& text, const strxxx*) override { lines.emplace_back(text.view()); }
    int32_t workinc(int32_t step, uchar add, uchar) override {
      if (add) steps += step;
      return 0;
    }
    std::vector<std::string> lines;
    int32_t steps = 0;
  } svc;
  open();
  rdeftype* def = peopledef();
  def->deleetind(2);
  setfield(def, kNote, "note", kCharacter, 6000);
  def->setind(2, kNote, 20, 0, 0, 0, 0);
  appservice* before = setappservice(&svc);
  EXPECT_EQ(f.db->reorg(f.tr.get(), people, def, kReorgAll, 0), 0);
  setappservice(before);
  delete def;
  auto line = [](int32_t detail) {
    str255 text, title, what;
    rstr(kMsgReorgLine, text);
    rstr(kMsgReorgRewrite, title);
    rstr(detail, what);
    what.insertstr(str255("people", kCsetNative));
    text.insertstr(title);
    text.insertstr(what);
    return std::string(text.view());
  };
  EXPECT_EQ(svc.lines, (std::vector<std::string>{line(kMsgReorgDropping), line(kMsgReorgRewriting),
                                                 line(kMsgReorgBuilding)}));
  // One step per record rewritten, and more for the rebuild.
  EXPECT_GE(svc.steps, kPeople);
  verifypeople(sameperson);
}

// A repair whose records hold a stored value that no longer reads keeps
// them, indexed by what they hold, logs them and builds the rest, and says
// that it left them: it answered that all was mended while the log held
// them as needing repair and a walk through the records stopped at them.
TEST_F(ReorgTest, ARepairMeetingABrokenKeyValueLogsItAndGoesOn) {
  open();
  rdeftype* def = peopledef();
  def->setind(3, kNote, 20, 0, 0, 0, 0);
  ASSERT_EQ(f.db->reorg(f.tr.get(), people, def, kReorgAsNeeded, 0), 0);
  delete def;
  f.close();
  // One block of the long notes stored apart marked as an index block.
  std::vector<char> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  bool marked = false;
  for (size_t b = 1; !marked && (b + 1) * 512 <= bytes.size(); ++b) {
    auto* d = reinterpret_cast<uchar*>(bytes.data() + b * 512);
    if (d[510] != kRecBlockKind || xlongat(d) != people || !(xwordat(d + 12) & kValueBlockBit)) continue;
    d[510] = d[511] = tqindex::kBlockMark;
    marked = true;
  }
  ASSERT_TRUE(marked);
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  open();
  int32_t slots[] = {1, people};
  EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 0, 0, 1, 1), 1);
  EXPECT_EQ(f.db->leftdamage(), kErrRecordBroken);
  int32_t logged = 0;
  int32_t position = 0;
  addlogtype e(f.db, kLogEnd);
  while (addlogtype::next(position, e))
    if (e.type == kLogFragChain) {
      ++logged;
      EXPECT_EQ(e.slot, people);
      EXPECT_EQ(e.first % 7, 1) << e.first;  // a person with a long note
      EXPECT_TRUE(e.needsrepair());
    }
  EXPECT_GE(logged, 1);
  // Every record is still in every index (counted by the entries: a walk
  // through the records stops at the damaged one).
  for (tqindex* idx = f.slot->indexes(); idx; idx = idx->next()) {
    int32_t entries = 0;
    filptr pos;
    uchar* data = nullptr;
    idx->fstlstind(1, f.tr.get(), pos, data);
    while (pos.segment && data && entries <= kPeople) {
      ++entries;
      if (!idx->nxtprvind(1, f.tr.get(), pos, data)) break;
    }
    EXPECT_EQ(entries, kPeople) << idx->firstfield();
  }
  EXPECT_EQ(f.findname(personof(1).name), tqindex::kExact);
}

// Converting pictures rewrites every record through the picture conversion;
// a picture keeps its stored bytes (never stored empty), every other value
// stays as it was.
TEST_F(ReorgTest, PicturesToConvertKeepTheirBytes) {
  open();
  rdeftype* def = peopledef();
  setfield(def, 4, "photo", kPicture, 0);
  ASSERT_EQ(f.db->reorg(f.tr.get(), people, def, kReorgAll, 0), 0);
  open();
  auto photo = [](int32_t n) {
    std::vector<uchar> b(40 + n % 50);
    for (size_t k = 0; k < b.size(); ++k) b[k] = static_cast<uchar>(n * 7 + k);
    return b;
  };
  f.tr->start(1);
  for (int32_t n = 0; n < kPeople; n += 3) {
    ASSERT_EQ(f.findname(personof(n).name), tqindex::kExact);
    fldval v;
    const std::vector<uchar> b = photo(n);
    v.setbinary(kPicture, b.data(), static_cast<int32_t>(b.size()), 0);
    f.row->putfval(4, v);
    ASSERT_EQ(f.slot->update(f.tr.get(), f.row.get(), 1), 0);
  }
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  reorginfo info;
  ASSERT_EQ(f.db->testreorg(f.tr.get(), people, def, info), 0);
  EXPECT_EQ(info.mode, kReorgNone);
  EXPECT_EQ(f.db->reorg(f.tr.get(), people, def, kReorgAsNeeded, 2), 0);
  delete def;
  verifypeople([&](crbtype& row, int32_t n) {
    sameperson(row, n);
    fldval v;
    row.getfval(4, 127, 255, v);
    std::vector<uchar> got(200);
    int32_t len = 0;
    if (!v.isnull()) v.getbinary(static_cast<int32_t>(got.size()), got.data(), len);
    got.resize(static_cast<size_t>(std::max(len, 0)));
    EXPECT_EQ(got, n % 3 == 0 ? photo(n) : std::vector<uchar>{}) << n;
  });
}

// An index whose keys repeat is not made unique, with the definition alone
// or with every record rewritten: the duplicate key's error, and the slot
// as it was.
TEST_F(ReorgTest, AnIndexWithRepeatedKeysIsNotMadeUnique) {
  open();
  f.tr->start(1);
  f.put(personof(5));
  ASSERT_EQ(f.slot->insert(f.tr.get(), f.row.get(), 1, 0), 0);
  ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
  rdeftype* def = peopledef();
  def->setindunique(1, 1);
  for (const reorgmode mode : {kReorgDictionary, kReorgAll}) {
    SCOPED_TRACE(mode);
    open();
    EXPECT_EQ(f.db->reorg(f.tr.get(), people, def, mode, 0), kErrDuplicateKey);
    verify("people", kPeople + 1, [](crbtype& row, int32_t n) {
      EXPECT_EQ(textof(row, kName), personof(n == kPeople ? 5 : n).name);
    });
    EXPECT_EQ(indexon(kName)->unique(), 0);
  }
  delete def;
}

// A rebuild of the indexes that fails half-way (also one that makes them
// again) is taken back: in the same open file every index still finds
// every record.
TEST_F(ReorgTest, AFailedRebuildLeavesTheIndexesAsTheyWere) {
  int failures = 0;
  for (const uchar recreate : {0, 1})
  for (const int32_t at : {1, 3, 6}) {
    SCOPED_TRACE(std::to_string(at) + (recreate ? " made again" : ""));
    open();
    qfilefault fault;
    fault.failat = at;
    qfile::setfault(fault);
    const int16_t r = f.db->reindex(f.tr.get(), people, 0, recreate);
    qfile::clearfault();
    if (r == 0) continue;  // fewer writes than that
    ++failures;
    for (tqindex* idx = f.slot->indexes(); idx; idx = idx->next()) {
      int16_t end = 0;
      EXPECT_EQ(static_cast<int32_t>(f.walk(idx->number(), true, end).size()), kPeople) << idx->firstfield();
    }
    EXPECT_EQ(f.findname(personof(17).name), tqindex::kExact);
  }
  EXPECT_GT(failures, 0);
}

TEST_F(ReorgTest, IndexesMadeAgainHoldEveryRecord) {
  open();
  EXPECT_EQ(f.db->reindex(f.tr.get(), people, 0, 1), 0);
  verifypeople(sameperson);
  EXPECT_EQ(f.db->reindex(f.tr.get(), 99999, 0, 0), kErrNoSuchSlot);
  rdeftype* def = peopledef();
  EXPECT_EQ(f.db->reorg(f.tr.get(), 99999, def, kReorgAsNeeded, 0), kErrNoSuchSlot);
  EXPECT_EQ(dmcReorg(nullptr, people, def, kReorgAsNeeded, 0), kErrFileNotFound);
  f.close();
  ASSERT_EQ(f.open(path, 0, 1, false), 0);
  EXPECT_EQ(f.db->reorg(f.tr.get(), people, def, kReorgAll, 0), kErrDbReadOnly);
  EXPECT_EQ(f.db->reindex(f.tr.get(), people, 0, 0), kErrDbReadOnly);
  delete def;
}

}  // namespace

// Another process that makes the slot (so adds its index records to the
// index directory) and writes records while this process has the file
// open: each record a transaction of its own. ready: written to once the
// slot and its first record are on disk.
pid_t writeother(const std::string& path, int32_t count, int ready) {
  const pid_t child = ::fork();
  if (child != 0) return child;
  bool ok = false;
  {
    dfile g;
    ok = g.open(path, 1, 0, true) == 0;
    for (int32_t n = 0; ok && n < count; ++n) {
      ok = g.insert(n, n + 1) == 0;
      if (n == 0 && ready >= 0) (void)!::write(ready, "x", 1);
    }
    g.close();
  }
  ::_exit(ok ? 0 : 1);
}

bool exitedwell(pid_t child) {
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The people slot reorganised in a file another process writes: the slot
// reorganised (each its own reorganisation, none refused), then the file
// alone: no finding of a check, every record by both indexes.
class SharedReorgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("zemra-reorgs-");
    fs::remove_all(dir);
    fs::create_directories(dir);
    saved = gman;
    shared = (dir / "shared.df1").string();
    ASSERT_EQ(f.create(shared), 0);
    ASSERT_EQ(f.openfile(shared, 1), 0);
  }
  void TearDown() override {
    f.close();
    gman = saved;
    fs::remove_all(dir);
  }
  int32_t peopleslot() {
    str255 name("people", kCsetNative);
    tqslot* s = f.db->getslot(f.tr.get(), name, 1, 0);
    return s ? s->number() : 0;
  }
  int16_t reorganise(int32_t slot) {
    rdeftype* def = peopledef();
    const int16_t r = f.db->reorg(f.tr.get(), slot, def, kReorgAll, 0);
    delete def;
    return r;
  }
  void verifyalone(int32_t slot, size_t count) {
    f.close();
    ASSERT_EQ(f.open(shared, 0, 0, false), 0);
    int32_t slots[] = {1, slot};
    EXPECT_EQ(f.db->checkdata(f.tr.get(), slots, 1, 1, 1, 0), 0);
    int16_t end = 0;
    for (short field : {kName, kCode}) {
      std::set<std::string> names;
      for (const auto& [seq, p] : f.walk(f.indexno(field), true, end)) names.insert(p.name);
      EXPECT_EQ(names.size(), count) << "index on " << field;
    }
  }
  dfile f;
  fs::path dir;
  std::string shared;
  tqdmanager* saved = nullptr;
};

// The other process has finished: single-user mode is granted, and the
// reorganisation must not save the index directory as this process saw it
// before the other one wrote.
TEST_F(SharedReorgTest, AReorganisationAfterAnotherUserWroteLeavesTheFileSound) {
  ASSERT_TRUE(exitedwell(writeother(shared, 400, -1)));
  ASSERT_EQ(f.db->setoneuser(f.client, nullptr), 0);
  const int32_t slot = peopleslot();
  ASSERT_NE(slot, 0);
  EXPECT_EQ(reorganise(slot), 0);
  f.db->clearoneuser(nullptr, 1);
  verifyalone(slot, 400);
}

// While the other process is logged on single-user mode is refused; a
// reorganisation holds the data lock for the whole of it, so the other
// process's writes wait and neither undoes the other's.
TEST_F(SharedReorgTest, AReorganisationWhileAnotherUserWritesLeavesTheFileSound) {
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = writeother(shared, 600, ready[1]);
  char x = 0;
  ASSERT_EQ(::read(ready[0], &x, 1), 1);
  EXPECT_EQ(f.db->setoneuser(f.client, nullptr), 1);
  const int32_t slot = peopleslot();
  ASSERT_NE(slot, 0);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(reorganise(slot), 0) << i;
  EXPECT_TRUE(exitedwell(child));
  for (int fd : ready) ::close(fd);
  verifyalone(slot, 600);
}
