// The client layer over a real data file with two file classes: finds by
// index (exact, next, previous, ranges, sequence numbers), inserts, updates
// and deletes in transactions with commit and rollback, record locks of two
// method stacks with a bounded wait, per-stack buffers of a declared class,
// data modes, stores without a buffer, and the transaction scopes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/slotreorg.h"
#include "data/tests/clientfile_fixture.h"
#include "data/tqchan.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "data/vartables.h"
#include "engine/tqcseqn.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace clienttest;

// A file number without an instance answers the file's default mode, as
// an instance made now would take it, not memory for every file: the
// class records of a library are read/write, its internal files read-only.
TEST_F(clientfile, TheModeOfAFileWithoutAnInstanceIsItsDefault) {
  struct file {
    int32_t fn;
    dmdtype mode;
  };
  for (const file& f : std::vector<file>{{1073741823, kDmdReadWrite}, {1073737728, kDmdReadOnly}}) {
    SCOPED_TRACE(f.fn);
    ASSERT_EQ(client->findclf(tr, loc, f.fn), nullptr);
    dmdtype mode = -1;
    tr->getdmd(loc, f.fn, mode, 0);
    EXPECT_EQ(mode, f.mode);
    fldfnxn r = ref(f.fn, 1);
    mode = -1;
    EXPECT_EQ(dmcGetdmd(r, mode, 0), 0);
    EXPECT_EQ(mode, f.mode);
  }
  // A declared class answers its instance's mode.
  dmdtype mode = -1;
  tr->getdmd(loc, kPeople, mode, 0);
  EXPECT_EQ(mode, kDmdReadWrite);
}

// Outside a transaction a mode change is made on the main stack's instance
// in a transaction of its own; it is not answered done having done nothing.
TEST_F(clientfile, AModeChangeOutsideATransactionIsMade) {
  fldfnxn people = ref(kPeople, kName);
  threadDMvars::current().currtrans = nullptr;
  EXPECT_EQ(dmcSetdmd(people, kDmdReadOnly, 0), 0);
  threadDMvars::current().currtrans = tr;
  dmdtype mode = -1;
  tr->getdmd(loc, kPeople, mode, 0);
  EXPECT_EQ(mode, kDmdReadOnly);
}

TEST_F(clientfile, FindsByIndexFollowTheKeyOrder) {
  addpeople(5);
  struct row {
    std::string from;
    bool forward;
    std::vector<std::string> names;
  };
  const row cases[] = {
      {"p10", true, {"p10", "p20", "p30", "p40", "p50"}},
      {"p25", true, {"p30", "p40", "p50"}},
      {"p40", false, {"p40", "p30", "p20", "p10"}},
      {"p", true, {"p10", "p20", "p30", "p40", "p50"}},
  };
  for (const row& c : cases) EXPECT_EQ(walk(c.from, c.forward), c.names) << c.from;

  fldfnxn name = ref(kPeople, kName);
  fldval v;
  v.setchar(str255("p30", kCsetNative), 0);
  EXPECT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  EXPECT_EQ(text(kPeople, kMemo), "memo 3");
  v.setchar(str255("p31", kCsetNative), 0);
  EXPECT_EQ(tr->singlefind(name, 0, &v, 0), 0);
  EXPECT_EQ(text(kPeople, kName), "p40");
  v.setchar(str255("p99", kCsetNative), 0);
  EXPECT_EQ(tr->singlefind(name, 0, &v, 0), 22);

  // A range by the code index: from 20 up to 40.
  fldfnxn code = ref(kPeople, kCode);
  fldval from;
  from.setlong(20);
  std::vector<int32_t> codes;
  for (int16_t r = tr->singlefind(code, 0, &from, 0); (r == 0 || r == 21) && number(kPeople, kCode) <= 40;
       r = tr->singlenext(code, 0, 0, 0, nullptr))
    codes.push_back(number(kPeople, kCode));
  EXPECT_EQ(codes, (std::vector<int32_t>{20, 30, 40}));
}

TEST_F(clientfile, SequenceNumbersAndStatus) {
  addpeople(3);
  fldfnxn name = ref(kPeople, kName);
  fldval v;
  v.setchar(str255("p20", kCsetNative), 0);
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  const int32_t seq20 = tr->getcrbseqn(name, 0);
  ASSERT_GT(seq20, 0);
  uchar has = 0, altered = 0;
  int32_t count = 0;
  ASSERT_TRUE(tr->getcrbstatus(name, has, altered, count));
  EXPECT_EQ(has, 1);
  EXPECT_EQ(count, 3);

  int32_t seq = seq20;
  v.setchar(str255("p30", kCsetNative), 0);
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  EXPECT_EQ(tr->rsnfind(name, 0, 0, seq), 21);
  EXPECT_EQ(text(kPeople, kName), "p20");

  // The position of a record reads it back.
  v.setchar(str255("p30", kCsetNative), 0);
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  filptr at;
  ASSERT_TRUE(tr->getfilptr(name, at));
  ASSERT_NE(at.segment, 0);
  v.setchar(str255("p10", kCsetNative), 0);
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  EXPECT_EQ(tr->setfilptr(name, at, 0), 0);
  EXPECT_EQ(text(kPeople, kName), "p30");

  // A number that is gone, with previous, reads the record before it.
  v.setchar(str255("p20", kCsetNative), 0);
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  ASSERT_EQ(tr->start(1), 0);
  ASSERT_EQ(tr->deleterec(name, 0), 0);
  ASSERT_EQ(tr->finish(1, 0, 1), 0);
  seq = seq20;
  EXPECT_NE(tr->rsnfind(name, 0, 0, seq), 21);
  seq = seq20;
  EXPECT_EQ(tr->rsnfind(name, 1, 0, seq), 0);
  EXPECT_EQ(text(kPeople, kName), "p10");
  EXPECT_LT(seq, seq20);
}

TEST_F(clientfile, UpdatesAndDeletesCommitOrRollBack) {
  addpeople(3);
  fldfnxn name = ref(kPeople, kName);
  fldval v;
  v.setchar(str255("p20", kCsetNative), 0);
  auto find20 = [&] { return tr->singlefind(name, 0, &v, 0); };

  // An update finished without writing is not kept.
  ASSERT_EQ(find20(), 21);
  ASSERT_EQ(tr->start(1), 0);
  putlong(kPeople, kCode, 999);
  ASSERT_EQ(tr->updaterec(0, name, 0, 0, 0), 0);
  EXPECT_EQ(tr->finish(0, 0, 1), 0);
  ASSERT_EQ(find20(), 21);
  EXPECT_EQ(number(kPeople, kCode), 20);

  // Written, it is.
  ASSERT_EQ(tr->start(1), 0);
  putlong(kPeople, kCode, 999);
  ASSERT_EQ(tr->updaterec(0, name, 0, 0, 0), 0);
  EXPECT_EQ(tr->finish(1, 0, 1), 0);
  ASSERT_EQ(find20(), 21);
  EXPECT_EQ(number(kPeople, kCode), 999);

  // A delete rolled back leaves the record; committed, it is gone.
  ASSERT_EQ(tr->start(1), 0);
  ASSERT_EQ(tr->deleterec(name, 0), 0);
  EXPECT_EQ(tr->finish(0, 0, 1), 0);
  EXPECT_EQ(find20(), 21);
  ASSERT_EQ(tr->start(1), 0);
  ASSERT_EQ(tr->deleterec(name, 0), 0);
  EXPECT_EQ(tr->finish(1, 0, 1), 0);
  EXPECT_EQ(find20(), 0);
  EXPECT_EQ(text(kPeople, kName), "p30");
  EXPECT_EQ(walk("", true), (std::vector<std::string>{"p10", "p30"}));
}

TEST_F(clientfile, UpdateallWritesTheMainFileAndAlteredBuffers) {
  addpeople(2);
  fldfnxn name = ref(kPeople, kName);
  fldval v;
  v.setchar(str255("p10", kCsetNative), 0);
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  putlong(kPeople, kCode, 111);  // an altered buffer of another file than the main one
  fldfnxn town = ref(kTowns, kTown);
  dmcClearsval(town);
  puttext(kTowns, kTown, "york");
  putlong(kTowns, kSize, 7);
  ASSERT_EQ(tr->start(1), 0);
  ASSERT_EQ(tr->updateall(1, town, 0), 0);
  ASSERT_EQ(tr->finish(1, 0, 1), 0);
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  EXPECT_EQ(number(kPeople, kCode), 111);
  fldval y;
  y.setchar(str255("york", kCsetNative), 0);
  ASSERT_EQ(tr->singlefind(town, 0, &y, 0), 21);
  EXPECT_EQ(number(kTowns, kSize), 7);

  // Nothing altered and no main file: nothing to do.
  fldfnxn none;
  EXPECT_EQ(tr->updateall(0, none, 0), 0);
}

// A file class bound fixed to one data file keeps to it when a reference
// names another (the main file names the current data file, the fields
// name none): the find, the new record and the fields are one buffer on
// the fixed file. Before, the reference on the other file had a buffer of
// its own there: the insert stored an empty record in that file and the
// values set in the fixed file's buffer overwrote the record it held, and
// both were answered as success.
TEST_F(clientfile, AReferenceToAnotherDataFileReachesTheFixedFilesBuffer) {
  addpeople(2);
  const str255 path2((folder + "/second.df").c_str(), kCsetPlatform);
  ASSERT_EQ(dmCreateDbase(client, path2, filevref_struct{}, 0, 0, nullptr), 0);
  tqchan* second = nullptr;
  ASSERT_EQ(client->addchan(second, path2, filevref_struct{}, 0, 0, 0, nullptr), 0);
  ASSERT_EQ(client->findclf(tr, loc, kPeople)->fixed(), 1);
  fldfnxn main = ref(kPeople, kName);
  main.chan = second;
  fldval v;
  v.setchar(str255("p10", kCsetNative), 0);
  EXPECT_EQ(tr->singlefind(main, 0, &v, 0), 21);
  EXPECT_EQ(text(kPeople, kName), "p10");
  dmcClearcrb(main);
  puttext(kPeople, kName, "p30");
  putlong(kPeople, kCode, 30);
  ASSERT_EQ(tr->start(1), 0);
  EXPECT_EQ(tr->updateall(1, main, 0), 0);
  EXPECT_EQ(tr->finish(1, 0, 1), 0);
  EXPECT_EQ(walk("", true), (std::vector<std::string>{"p10", "p20", "p30"}));
  str255 slotname("people", kCsetNative);
  EXPECT_EQ(second->dbase()->getslot(tr, slotname, 1, 0), nullptr);
  client->delchan(tr, second);
}

// After a find that found nothing (in an empty file), or once the buffer
// is cleared (as the find commands leave it when they find nothing), it
// holds no record: values set in it have nowhere to be written, and the
// update says so where it wrote nothing and answered 0.
TEST_F(clientfile, AnUpdateOfABufferWithoutARecordIsRefusedAndStoresNothing) {
  fldfnxn name = ref(kPeople, kName);
  fldval v;
  v.setchar(str255("p10", kCsetNative), 0);
  auto edit = [&](const char* where) {
    SCOPED_TRACE(where);
    puttext(kPeople, kName, "ghost");
    ASSERT_EQ(tr->start(1), 0);
    EXPECT_EQ(tr->updateall(0, name, 0), 1232);
    tr->finish(0, 0, 1);
  };
  // An empty file.
  EXPECT_NE(tr->singlefind(name, 0, &v, 0), 21);
  edit("an empty file");
  EXPECT_EQ(walk("", true), std::vector<std::string>{});
  // A cleared buffer of a file with records.
  addpeople(2);
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  dmcClearcrb(name);
  edit("a cleared buffer");
  EXPECT_EQ(walk("", true), (std::vector<std::string>{"p10", "p20"}));
  // A record found is still updated.
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  puttext(kPeople, kName, "p15");
  ASSERT_EQ(tr->start(1), 0);
  EXPECT_EQ(tr->updateall(0, name, 0), 0);
  EXPECT_EQ(tr->finish(1, 0, 1), 0);
  EXPECT_EQ(walk("", true), (std::vector<std::string>{"p15", "p20"}));
}

TEST_F(clientfile, RefusalsOfRecordOperations) {
  addpeople(1);
  fldfnxn memo = ref(kPeople, kMemo);
  fldfnxn name = ref(kPeople, kName);
  fldfnxn town = ref(kTowns, kTown);
  fldval v;
  v.setchar(str255("x", kCsetNative), 0);
  EXPECT_EQ(tr->singlefind(memo, 0, &v, 0), kErrFieldNotIndexed);
  EXPECT_EQ(tr->singlenext(memo, 0, 0, 0, nullptr), kErrFieldNotIndexed);
  EXPECT_FALSE(tr->testfind(memo, 0));

  // A memory-only file has no records to find or change.
  ASSERT_EQ(tr->setdmd(loc, kTowns, kDmdMemory, 0), 0);
  EXPECT_EQ(tr->singlefind(town, 0, &v, 0), kErrNotDataFileMode);
  EXPECT_EQ(tr->deleterec(town, 0), kErrNotDataFileMode);
  EXPECT_TRUE(dmcIsReadOnly(town));
  // A read-only file finds but does not change.
  ASSERT_EQ(tr->setdmd(loc, kPeople, kDmdReadOnly, 0), 0);
  v.setchar(str255("p10", kCsetNative), 0);
  EXPECT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  EXPECT_EQ(tr->updaterec(0, name, 0, 0, 0), kErrNotDataFileMode);

  // A closed file reads empty and refuses a store: there is no buffer to
  // hold it.
  ASSERT_EQ(tr->setdmd(loc, kPeople, kDmdClosed, 0), 0);
  EXPECT_EQ(text(kPeople, kName), "");
  fldval s;
  s.setchar(str255("lost", kCsetNative), 0);
  EXPECT_EQ(tr->putfval(name, s, 1), kErrNoCurrentRecord);
  EXPECT_EQ(dmcPutfval(name, s), kErrNoCurrentRecord);
  EXPECT_EQ(tr->singlefind(name, 0, &v, 0), kErrNoCurrentRecord);
}

// Two records with one key in a unique index: refused on every road that
// stores records or rebuilds the index, with nothing written.
TEST_F(clientfile, AUniqueIndexTakesAKeyOnceOnEveryRoad) {
  declare(kBadges, "badges", badgesdef());
  fldfnxn badge = ref(kBadges, kBadge);
  // Stores a new badge through one of the two client roads, committed when
  // it is taken; the road's result.
  auto add = [&](const char* name, int32_t code, bool whole) {
    dmcClearsval(badge);
    puttext(kBadges, kBadge, name);
    putlong(kBadges, kBadgeCode, code);
    EXPECT_EQ(tr->start(1), 0);
    const int16_t r = whole ? tr->updateall(1, badge, 0) : tr->updaterec(1, badge, 0, 0, 0);
    EXPECT_EQ(tr->finish(r == 0 ? 1 : 0, 0, 1), 0);
    return r;
  };
  auto count = [&] {
    uchar has = 0, altered = 0;
    int32_t n = -1;
    EXPECT_TRUE(tr->getcrbstatus(badge, has, altered, n));
    return n;
  };
  ASSERT_EQ(add("ada", 1, false), 0);
  ASSERT_EQ(add("bob", 2, true), 0);
  for (const bool whole : {false, true}) {
    SCOPED_TRACE(whole ? "update all" : "one record");
    EXPECT_EQ(add("cy", 1, whole), kErrDuplicateKey);
    EXPECT_EQ(count(), 2);
    // Changing bob's code to ada's is refused; the record keeps its own.
    fldval v;
    v.setchar(str255("bob", kCsetNative), 0);
    ASSERT_EQ(tr->singlefind(badge, 0, &v, 0), 21);
    putlong(kBadges, kBadgeCode, 1);
    ASSERT_EQ(tr->start(1), 0);
    EXPECT_EQ(whole ? tr->updateall(0, badge, 0) : tr->updaterec(0, badge, 0, 0, 0), kErrDuplicateKey);
    EXPECT_EQ(tr->finish(0, 0, 1), 0);
    ASSERT_EQ(tr->singlefind(badge, 0, &v, 0), 21);
    EXPECT_EQ(number(kBadges, kBadgeCode), 2);
  }

  // While the indexes are dropped nothing can see the key; building them
  // again then finds it twice. Every rebuild refuses and leaves the file
  // as it was: the unique index stays dropped.
  str255 slotname("badges", kCsetNative);
  tqslot* slot = chan->dbase()->getslot(tr, slotname, 1, 1);
  ASSERT_NE(slot, nullptr);
  const int32_t slotno = slot->number();
  ASSERT_EQ(dmcDropindexes(chan, slotno), 0);
  ASSERT_EQ(add("dee", 1, false), 0);
  EXPECT_EQ(count(), 3);
  auto codeindex = [&]() -> tqindex* {
    for (tqindex* idx = slot->indexes(); idx; idx = idx->next())
      if (idx->unique() && idx->firstfield() == kBadgeCode) return idx;
    return nullptr;
  };
  int32_t slots[] = {1, slotno};
  const struct {
    const char* road;
    std::function<int16_t()> run;
  } rebuilds[] = {
      {"build dropped indexes", [&] { return dmcBuildindexes(chan, slotno); }},
      {"reindex", [&] { return dmcReindex(chan, slotno, 0, 0); }},
      {"reindex recreating", [&] { return dmcReindex(chan, slotno, 0, 1); }},
      {"check with repair", [&] { return dmcCheckdata(chan, slots, 0, 0, 1, 1); }},
      {"check records with repair", [&] { return dmcCheckdata(chan, slots, 0, 1, 1, 1); }},
  };
  for (const auto& c : rebuilds) {
    SCOPED_TRACE(c.road);
    EXPECT_EQ(c.run(), kErrDuplicateKey);
    ASSERT_NE(codeindex(), nullptr);
    EXPECT_TRUE(codeindex()->dropped());
  }
  // Without the second key the build succeeds, and the index refuses the
  // key from then on.
  ASSERT_EQ(tr->start(1), 0);
  ASSERT_EQ(tr->deleterec(badge, 0), 0);
  ASSERT_EQ(tr->finish(1, 0, 1), 0);
  EXPECT_EQ(count(), 2);
  EXPECT_EQ(dmcBuildindexes(chan, slotno), 0);
  ASSERT_NE(codeindex(), nullptr);
  EXPECT_FALSE(codeindex()->dropped());
  EXPECT_EQ(add("eve", 1, false), kErrDuplicateKey);
  EXPECT_EQ(add("eve", 3, false), 0);
}

TEST_F(clientfile, TestfindSeesKeysInTheIndex) {
  addpeople(2);
  fldfnxn name = ref(kPeople, kName);
  dmcClearsval(name);
  puttext(kPeople, kName, "p20");
  EXPECT_TRUE(tr->testfind(name, 0));
  puttext(kPeople, kName, "p21");
  EXPECT_FALSE(tr->testfind(name, 0));
}

TEST_F(clientfile, AnotherStackMirrorsTheDeclaredClassWithItsOwnBuffer) {
  addpeople(2);
  tqtrans* t2 = nullptr;
  ASSERT_EQ(client->addtrans(t2, other.ptr(), nullptr), 0);
  tqclf* mine = client->findclf(tr, loc, kPeople);
  tqclf* mirror = client->findclf(t2, loc, kPeople);
  ASSERT_NE(mirror, nullptr);
  EXPECT_NE(mirror, mine);
  EXPECT_EQ(mirror->mainclf(), mine);
  EXPECT_EQ(mirror->chan(), chan);

  fldfnxn name = ref(kPeople, kName);
  fldval v;
  v.setchar(str255("p10", kCsetNative), 0);
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  fldval w;
  w.setchar(str255("changed", kCsetNative), 0);
  ASSERT_EQ(t2->putfval(name, w, 1), 0);
  EXPECT_EQ(text(kPeople, kName, t2), "changed");
  EXPECT_EQ(text(kPeople, kName), "p10");

  // A class the main stack did not declare is not seen from the other.
  tqclf* local = nullptr;
  ASSERT_EQ(client->addclf(local, nullptr, 7, mainstack.ptr(), kDmdMemory, 7, nullptr), 0);
  EXPECT_EQ(client->findclf(tr, loc, 7), local);
  EXPECT_EQ(client->findclf(t2, loc, 7), nullptr);
  client->deltrans(t2);
}

TEST_F(clientfile, RedeclaringWithAnotherNameEmptiesTheBuffers) {
  tqclf* c = client->findclf(tr, loc, kTowns);
  puttext(kTowns, kTown, "kept");
  ASSERT_NE(c->rows(), nullptr);
  ASSERT_EQ(client->setfileno(tr, loc, kTowns, str255("towns", kCsetNative), kDmdDefault, nullptr, 0), 0);
  EXPECT_NE(c->rows(), nullptr);
  EXPECT_EQ(text(kTowns, kTown), "kept");
  ASSERT_EQ(client->setfileno(tr, loc, kTowns, str255("villages", kCsetNative), kDmdDefault, nullptr, 0), 0);
  EXPECT_EQ(c->rows(), nullptr);
  EXPECT_EQ(c->cachedffmt(), nullptr);
  // Mode 4 removes the instance.
  ASSERT_EQ(client->setfileno(tr, loc, kTowns, str255("villages", kCsetNative), kDmdRemove, nullptr, 0), 0);
  EXPECT_EQ(client->findclf(tr, loc, kTowns), nullptr);
}

TEST_F(clientfile, ADataFileModeDeclaredWithoutAChannelBindsWhenOneComes) {
  // A library declares its file classes before any data file is open.
  constexpr int32_t kHarbours = 7, kPiers = 8;
  for (int32_t fn : {kHarbours, kPiers}) {
    const char* name = fn == kHarbours ? "harbours" : "piers";
    ASSERT_EQ(client->setfileno(tr, loc, fn, str255(name, kCsetNative), kDmdReadWrite, nullptr, 0), 0);
    tqclf* c = client->findclf(tr, loc, fn);
    ASSERT_NE(c, nullptr);
    c->setffmt(townsdef());
    dmdtype mode = -1;
    c->getdmd(tr, mode, 1);
    EXPECT_EQ(mode, kDmdReadWrite);
  }
  // Without a data file its values are held in memory.
  puttext(kPiers, kTown, "molo");
  tqclf* piers = client->findclf(tr, loc, kPiers);
  ASSERT_NE(piers->rows(), nullptr);
  EXPECT_EQ(piers->rows()->rowkind(), kDmdMemory);
  EXPECT_EQ(text(kPiers, kTown), "molo");
  // Once the data file comes, its buffers are the data file's.
  client->setfilechan(tr, loc, kHarbours, chan, 1);
  puttext(kHarbours, kTown, "bergen");
  tqclf* harbours = client->findclf(tr, loc, kHarbours);
  ASSERT_NE(harbours->rows(), nullptr);
  EXPECT_EQ(harbours->rows()->getchan(), chan);
  EXPECT_EQ(harbours->rows()->rowkind(), kDmdReadWrite);
}

TEST_F(clientfile, LocksOfTwoStacksWaitABoundedTime) {
  addpeople(2);
  tqtrans* t2 = nullptr;
  ASSERT_EQ(client->addtrans(t2, other.ptr(), nullptr), 0);
  fldfnxn name = ref(kPeople, kName);
  fldval v;
  v.setchar(str255("p10", kCsetNative), 0);
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  ASSERT_EQ(t2->singlefind(name, 0, &v, 0), 21);
  ASSERT_EQ(tr->prepare(0), 0);
  EXPECT_TRUE(dmcTransprepared());

  // The other stack waits, a bounded number of times, and gets the lock
  // error; it is not left prepared.
  qfile::setwaitsemproc([] {
    ++gWaits;
    return true;
  });
  dmcSetlockwait(3);
  EXPECT_EQ(t2->prepare(0), kErrClientLocked);
  EXPECT_EQ(gWaits, 0);
  EXPECT_EQ(t2->prepare(1), kErrClientLocked);
  EXPECT_EQ(gWaits, 3);
  EXPECT_FALSE(t2->prepared());
  EXPECT_EQ(t2->geterr(), 0);

  // A user break ends the wait at once.
  gWaits = 0;
  qfile::setwaitsemproc([] {
    ++gWaits;
    return false;
  });
  EXPECT_EQ(t2->prepare(1), kErrClientLocked);
  EXPECT_EQ(gWaits, 1);

  // Once the first finishes, its locks go and the other gets them.
  EXPECT_EQ(tr->finish(0, 0, 1), 0);
  EXPECT_FALSE(tr->prepared());
  EXPECT_EQ(t2->prepare(0), 0);
  EXPECT_EQ(tr->prepare(0), kErrClientLocked);
  t2->finish(0, 0, 1);
  client->deltrans(t2);
}

TEST_F(clientfile, PrepareWithAPendingErrorLocksNothing) {
  addpeople(1);
  fldfnxn name = ref(kPeople, kName);
  fldval v;
  v.setchar(str255("p10", kCsetNative), 0);
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  tr->seterr(1009, 0);
  EXPECT_EQ(tr->prepare(0), 1009);
  EXPECT_FALSE(tr->prepared());
  tr->clearerr();
  crbtype* row = dmcGetcrb(name);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->lockowner(), nullptr);
}

TEST_F(clientfile, ChildTransactionsUseTheParentsBufferOrTheirOwn) {
  addpeople(2);
  tqtrans* child = nullptr;
  ASSERT_EQ(client->addtrans(child, mainstack.ptr(), tr), 0);
  fldfnxn name = ref(kPeople, kName);
  fldval v;
  v.setchar(str255("p20", kCsetNative), 0);
  ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
  crbtype* parentrow = nullptr;
  ASSERT_TRUE(tr->getcrb(name, parentrow, 0, 0, 0));
  crbtype* seen = nullptr;
  ASSERT_TRUE(child->getcrb(name, seen, 0, 0, 0));
  EXPECT_EQ(seen, parentrow);
  EXPECT_EQ(text(kPeople, kName, child), "p20");
  // With own, the child works on a copy of its own.
  crbtype* own = nullptr;
  ASSERT_TRUE(child->getcrb(name, own, 0, 1, 0));
  EXPECT_NE(own, parentrow);
  EXPECT_EQ(own->gettrans(), child);
  fldval w;
  w.setchar(str255("child", kCsetNative), 0);
  ASSERT_EQ(child->putfval(name, w, 1), 0);
  EXPECT_EQ(text(kPeople, kName), "p20");
  // The child's buffer goes with it.
  client->deltrans(child);
  int rows = 0;
  for (crbtype* r = client->findclf(tr, loc, kPeople)->rows(); r; r = r->clfnext()) ++rows;
  EXPECT_EQ(rows, 1);
}

// A child's private copy of its parent's buffer stands for the parent's
// record: changing it and updating changes that record (no record added,
// none left unchanged), whether the change was made in the copy or in the
// parent's buffer before the copy was taken.
TEST_F(clientfile, AChildsCopyUpdatesTheParentsRecord) {
  addpeople(3);
  fldfnxn name = ref(kPeople, kName);
  fldfnxn code = ref(kPeople, kCode);
  for (const bool inparent : {false, true}) {
    SCOPED_TRACE(inparent);
    fldval v;
    v.setchar(str255("p20", kCsetNative), 0);
    ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
    tqtrans* child = nullptr;
    ASSERT_EQ(client->addtrans(child, mainstack.ptr(), tr), 0);
    const int32_t want = inparent ? 555 : 777;
    fldval w;
    w.setlong(want);
    if (inparent) {
      ASSERT_EQ(tr->putfval(code, w, 1), 0);
    } else {
      crbtype* own = nullptr;
      ASSERT_TRUE(child->getcrb(name, own, 0, 1, 0));
      ASSERT_EQ(own->gettrans(), child);
      ASSERT_EQ(child->putfval(code, w, 1), 0);
    }
    ASSERT_EQ(child->start(1), 0);
    ASSERT_EQ(child->updaterec(0, name, 0, 0, 0), 0);
    ASSERT_EQ(child->finish(1, 0, 1), 0);
    client->deltrans(child);
    uchar has = 0, altered = 0;
    int32_t count = 0;
    ASSERT_TRUE(tr->getcrbstatus(name, has, altered, count));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(walk("p", true), (std::vector<std::string>{"p10", "p20", "p30"}));
    ASSERT_EQ(tr->singlefind(name, 0, &v, 0), 21);
    EXPECT_EQ(number(kPeople, kCode), want);
    // The code index holds the new value, not the old one.
    fldval c;
    c.setlong(want);
    EXPECT_EQ(tr->singlefind(code, 0, &c, 0), 21);
    EXPECT_EQ(text(kPeople, kName), "p20");
    c.setlong(20);
    ASSERT_NE(tr->singlefind(code, 0, &c, 0), 21);
  }
}

// An internal file of the system is one instance for every stack, with one
// buffer: made first by another stack, it stays when that stack's
// transaction ends.
TEST_F(clientfile, AGlobalFilesBufferOutlivesTheStackThatMadeIt) {
  constexpr int32_t kInternal = 1073741830;
  declare(kInternal, "towns", townsdef());
  ASSERT_TRUE(client->findclf(tr, loc, kInternal)->global());
  tqtrans* t2 = nullptr;
  ASSERT_EQ(client->addtrans(t2, other.ptr(), nullptr), 0);
  fldval v;
  v.setchar(str255("oslo", kCsetNative), 0);
  fldfnxn town = ref(kInternal, kTown);
  ASSERT_EQ(t2->putfval(town, v, 1), 0);
  EXPECT_EQ(text(kInternal, kTown), "oslo");
  client->deltrans(t2);
  EXPECT_EQ(text(kInternal, kTown), "oslo");
}

TEST_F(clientfile, ClosingTheChannelKeepsOneMemoryBuffer) {
  puttext(kTowns, kTown, "oslo");
  tqclf* c = client->findclf(tr, loc, kTowns);
  ASSERT_NE(c->rows(), nullptr);
  client->deletechancrb(tr, chan);
  ASSERT_NE(c->rows(), nullptr);
  EXPECT_EQ(c->rows()->clfnext(), nullptr);
  EXPECT_EQ(c->rows()->getchan(), nullptr);
  EXPECT_EQ(c->rows()->rowkind(), kDmdMemory);
  EXPECT_EQ(c->chan(), nullptr);
  EXPECT_EQ(text(kTowns, kTown), "oslo");
}

TEST_F(clientfile, NextclfGivesEveryInstanceOnce) {
  tqclf* cursor = nullptr;
  std::vector<int32_t> seen;
  while (client->nextclf(mainstack.ptr(), loc, cursor)) seen.push_back(cursor->fileno());
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(seen, (std::vector<int32_t>{kPeople, kTowns}));
  // setfilechanall with the same channels changes nothing.
  client->setfilechanall(tr, nullptr, chan, chan, 1, 1, 0, 1);
  EXPECT_EQ(client->findclf(tr, loc, kPeople)->fixed(), 1);
}

TEST_F(clientfile, NextclfOnAnotherStackGivesItsOwnThenTheGlobalOnes) {
  tqtrans* t2 = nullptr;
  ASSERT_EQ(client->addtrans(t2, other.ptr(), nullptr), 0);
  ASSERT_NE(client->findclf(t2, loc, kPeople), nullptr);  // a mirror on the other stack
  tqclf* global = nullptr;
  ASSERT_EQ(client->addclf(global, nullptr, 1073741900, other.ptr(), kDmdMemory, 1073741900, nullptr), 0);
  EXPECT_EQ(global->stack(), mainstack.ptr());
  EXPECT_EQ(global->single(), 1);
  std::vector<int32_t> seen;
  for (tqclf* cursor = nullptr; client->nextclf(other.ptr(), loc, cursor);) seen.push_back(cursor->fileno());
  EXPECT_EQ(seen, (std::vector<int32_t>{kPeople, 1073741900}));
  client->deltrans(t2);
}

TEST_F(clientfile, TypesAndChainsOfInstanceFields) {
  fldfnxn code = ref(kPeople, kCode);
  finfotype info;
  ASSERT_TRUE(tr->getftyp(code, info, nullptr));
  EXPECT_EQ(info.type, kInteger);
  fldfnxn beyond = ref(kPeople, 9);
  EXPECT_FALSE(tr->getftyp(beyond, info, nullptr));
  // A field that holds no reference gives the plain reference back.
  fldfnxn out;
  EXPECT_FALSE(tr->getchain(code, out, 1));
  EXPECT_EQ(out.fn, kPeople);
  EXPECT_EQ(out.xn, kCode);
}

// A field-reference field of a file class that refers to itself, or to a
// second such field that refers back, answers its own type: its type is
// looked for along the chain only as deep as a read follows it.
TEST_F(clientfile, AFieldReferenceThatRefersToItselfAnswersItsOwnType) {
  constexpr int32_t kLoops = 8;
  short err = 0;
  auto* d = new rdeftype(err);
  finfotype reference = ftype(kFieldreference);
  d->setname(1, str255("self", kCsetNative));
  d->setfinfo(1, reference);
  d->setname(2, str255("there", kCsetNative));
  d->setfinfo(2, reference);
  d->setname(3, str255("back", kCsetNative));
  d->setfinfo(3, reference);
  d->buildnameind();
  declare(kLoops, "loops", d);
  fldfnxn self = ref(kLoops, 1), there = ref(kLoops, 2), back = ref(kLoops, 3);
  ASSERT_TRUE(tr->putchain(self, self));
  ASSERT_TRUE(tr->putchain(there, back));
  ASSERT_TRUE(tr->putchain(back, there));
  for (fldfnxn* f : {&self, &there, &back}) {
    SCOPED_TRACE(f->xn);
    finfotype info;
    EXPECT_TRUE(tr->getftyp(*f, info, nullptr));
    EXPECT_EQ(info.type, kFieldreference);
    EXPECT_EQ(crbtype::chaindepth, 0);
  }
  // A chain that ends in a field answers that field's type.
  fldfnxn code = ref(kPeople, kCode);
  ASSERT_TRUE(tr->putchain(back, code));
  finfotype info;
  EXPECT_TRUE(tr->getftyp(there, info, nullptr));
  EXPECT_EQ(info.type, kInteger);
}

// The transaction's error rule and the temporary transaction.
TEST_F(clientfile, ErrorRuleAndTemporaryTransaction) {
  struct step {
    short code;
    uchar force;
    short pending;
  };
  const step steps[] = {{27, 1, 0}, {4, 0, 4}, {5, 0, 4}, {0, 0, 4}, {5, 1, 5}, {27, 1, 5}, {0, 1, 0}};
  for (const step& s : steps) {
    tr->seterr(s.code, s.force);
    EXPECT_EQ(tr->geterr(), s.pending) << s.code;
  }
  tr->clearerr();

  ASSERT_EQ(dmcBegintemptrans(0), 0);
  tqtrans* temp = threadDMvars::current().currtrans;
  EXPECT_NE(temp, tr);
  EXPECT_EQ(temp->parent(), tr);
  temp->seterr(1231, 0);
  dmcEndtemptrans();
  EXPECT_EQ(threadDMvars::current().currtrans, tr);
  EXPECT_EQ(tr->geterr(), 1231);
  tr->clearerr();

  {
    ttrans t;
    ASSERT_NE(t.trans(), nullptr);
    EXPECT_EQ(t.err(), 0);
    settrans scope(t);
    EXPECT_EQ(threadDMvars::current().currtrans, t.trans());
    t.trans()->seterr(1232, 0);
  }
  EXPECT_EQ(threadDMvars::current().currtrans, tr);
  EXPECT_EQ(settrans::lastshown(), 1232);
}

// The hash variables are the one buffer of the stack's instance 100: a
// number stored through file 100 reads through file 102 with one decimal
// place, every hash file number finds that instance, and another stack has
// an instance and values of its own, gone with the stack.
TEST_F(clientfile, HashVariablesAreTheBufferOfTheStacksInstance) {
  fldfnxn hash = ref(100, 5);
  fldval v;
  v.setnum(2.25, 2);
  ASSERT_EQ(tr->putfval(hash, v, 1), 0);
  fldval out;
  fldfnxn h102 = ref(102, 5);
  ASSERT_EQ(tr->getfval(h102, 127, 255, out), 0);
  double x = 0;
  short dp = 0;
  out.getnum(x, dp);
  EXPECT_EQ(dp, 1);
  EXPECT_NEAR(x, 2.25, 0.051);

  tqclf* mine = client->findclf(tr, loc, 100);
  ASSERT_NE(mine, nullptr);
  EXPECT_EQ(mine->stack(), mainstack.ptr());
  EXPECT_EQ(mine->lib(), nullptr);
  EXPECT_EQ(mine->mode(), kDmdMemory);
  EXPECT_EQ(mine->single(), 1);
  for (int32_t fn : {101, 110, 117, 124}) EXPECT_EQ(client->findclf(tr, loc, fn), mine) << fn;
  ASSERT_NE(mine->rows(), nullptr);
  EXPECT_EQ(mine->rows()->clfnext(), nullptr);
  crbtype* row = nullptr;
  ASSERT_TRUE(tr->getcrb(loc, nullptr, 103, row, 0, 0, 0));
  EXPECT_EQ(row, mine->rows());
  // No transaction owns the buffer: ending one keeps the values.
  EXPECT_EQ(row->gettrans(), nullptr);

  tqtrans* t2 = nullptr;
  ASSERT_EQ(client->addtrans(t2, other.ptr(), nullptr), 0);
  tqclf* theirs = client->findclf(t2, loc, 100);
  ASSERT_NE(theirs, nullptr);
  EXPECT_NE(theirs, mine);
  EXPECT_EQ(theirs->stack(), other.ptr());
  ASSERT_EQ(t2->getfval(hash, kInteger, 0, out), 0);
  EXPECT_EQ(out.getlong(), 0);
  v.setlong(7);
  ASSERT_EQ(t2->putfval(hash, v, 1), 0);
  client->deltrans(t2);
  ASSERT_EQ(tr->getfval(hash, 127, 255, out), 0);
  out.getnum(x, dp);
  EXPECT_NEAR(x, 2.25, 1e-9);
  client->closestack(other.ptr());
  ASSERT_EQ(client->addtrans(t2, other.ptr(), nullptr), 0);
  ASSERT_EQ(t2->getfval(hash, kInteger, 0, out), 0);
  EXPECT_EQ(out.getlong(), 0);
  client->deltrans(t2);
}

// Constants and event parameters are instances of the main stack, seen
// from every stack, over the built-in definitions; they hold no values
// (a constant is its own value) and take no stores.
TEST_F(clientfile, ConstantsAndEventParametersAreGlobalInstances) {
  tqtrans* t2 = nullptr;
  ASSERT_EQ(client->addtrans(t2, other.ptr(), nullptr), 0);
  struct builtin {
    int32_t fn;
    short fields;
  };
  for (const builtin& b : {builtin{123, 1767}, builtin{119, 99}}) {
    tqclf* c = client->findclf(tr, loc, b.fn);
    ASSERT_NE(c, nullptr) << b.fn;
    EXPECT_EQ(client->findclf(t2, loc, b.fn), c) << b.fn;
    EXPECT_EQ(c->stack(), mainstack.ptr());
    EXPECT_EQ(c->global(), 1);
    EXPECT_EQ(c->mode(), kDmdMemory);
    rdeftype* def = nullptr;
    ASSERT_TRUE(c->getffmt(def));
    EXPECT_EQ(def->fldcnt(), b.fields) << b.fn;
    // Dropped under memory pressure, the built-in definition comes back.
    c->dropffmt();
    rdeftype* again = nullptr;
    ASSERT_TRUE(c->getffmt(again));
    EXPECT_EQ(again, def);
  }
  fldval v;
  fldfnxn constant = ref(123, 2);
  ASSERT_EQ(tr->getfval(constant, kInteger, 0, v), 0);
  EXPECT_EQ(v.getlong(), 1);
  client->deltrans(t2);
}

}  // namespace
