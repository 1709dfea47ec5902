// The structure check of a data file (tqdbase::checkstruct): its steps,
// run in order over the slots, the indexes and every block of the file.

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>
#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmvars.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dfengine.h"
#include "data/readonly.h"
#include "data/repairlog.h"
#include "data/slotdir.h"
#include "data/tqchan.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/qfile.h"
#include "platform/userbreak.h"
#include "data/checkwalk.h"

using namespace dbchk;

// ---------------------------------------------------------------------------
// The structure check

namespace {

// A block's place as one number, for the sets of blocks the check keeps.
uint64_t blockkey(const filptr& p) {
  return (static_cast<uint64_t>(p.segment) << 32) | static_cast<uint32_t>(p.block);
}

}  // namespace

// The structure check of one data file (tqdbase::checkstruct), a member
// per step, run in order by run(). What a step learns of the slots, the
// indexes and the blocks is kept here for the steps after it. A step
// answers 0 to go on, an error to end the check with it, or kStop to end
// it with 0.
class structcheck {
 public:
  structcheck(tqdbase* db, tqtrans* tr, uchar log, uchar repair, uchar& needs)
      : db(db), tr(tr), log(log), repair(repair), needs(needs), prog(!repair) {}
  structcheck(const structcheck&) = delete;
  structcheck& operator=(const structcheck&) = delete;

  int16_t run();

 private:
  // A record of the index directory that reads: its place, owner and
  // number.
  struct dirrecord {
    filptr at;
    int32_t owner, number;
  };
  // What the scan does with a block: keeps it as it is, frees it as a
  // block of no owner (a repair) or reports it (a check), or takes it into
  // the free lists.
  enum class blockfate { keep, bad, free };

  // 1. The slots and index records by number.
  int16_t readdirectories();
  int16_t readindexdir();
  int16_t mendowners();
  int16_t mendnumber(tqslot* dir);
  int16_t mendslotnumber();
  int16_t walkdirs(bool bychains);
  void checkownkeys();
  void giveindexdirblocks();
  void givebacktodir(int32_t dir, const filptr& p, uchar* d);
  void findindexled();
  void giveslotdirblocks(bool walkstopped);
  int16_t rebuilddirs();
  int16_t giveupbroken(int16_t& err);
  int16_t passdamageddirs(int16_t err);
  int16_t reachslots();
  void numberlists();
  slotseen* slotof(int32_t n);
  indexseen* indexof(int32_t n);
  bool unreachableslot(int32_t n) const;
  // 2. The slots that may own blocks of the older format.
  void oldlayouts();
  // Before a repair's scan: the blocks given back by the chains, and the
  // copies of blocks.
  int64_t blockcount() const;
  template <class Visit>
  int16_t walkchains(const slotseen& s, int64_t blocks, Visit visit);
  int16_t findled();
  bool linked(const filptr& p, const uchar* d);
  int16_t findcopies();
  void keeplinked(const std::vector<filptr>& places);
  // 3. and 4. The free lists emptied, and the block scan.
  void emptyfreelists();
  int16_t scan();
  void scanblock(short seg, int32_t b, int32_t& t, filptr& head);
  blockfate judge(const filptr& here, uchar* d);
  void sortorderblock(const filptr& here, uchar* d);
  blockfate oldlayoutblock(uchar k0, uchar k1);
  blockfate recordblock(const filptr& here, uchar* d);
  slotseen* recordowner(const filptr& here, uchar* d);
  void rechain(slotseen& s, const filptr& here, uchar* d);
  // 5. to 10.
  int16_t passover(int32_t slot);
  void checkfreelists();
  bool freelistsound(filptr p, int64_t blocks);
  int16_t slotchains();
  bool chainssound(const slotseen& s);
  int16_t storechains(const slotseen& s, int32_t owned);
  int16_t indexcounts();
  int16_t remakeindexes(const slotseen& s);
  bool treelost(tqindex* idx);
  int16_t dirindexes();
  void namelessslots();

  tqdbase* const db;
  tqtrans* const tr;
  const uchar log;
  const uchar repair;
  uchar& needs;
  progress prog;

  std::vector<slotseen> sl;
  std::vector<indexseen> il;
  // The records of the index directory, walked through its record chains
  // (see readindexdir): the place, owner and number of each that reads,
  // and the place of each that does not.
  std::vector<dirrecord> recs;
  std::vector<filptr> brokenrecs;
  // A record or a copy of a block the repair cannot mend: it is left
  // unfinished.
  bool unmendable = false;
  // A directory record or block a repair mended: the directories' indexes
  // are built anew.
  bool dirmended = false;
  // The repair built the directories' indexes from their records and
  // walked the directories again.
  bool rebuiltdirs = false;
  // An index of the directories that stood in for a header that could not
  // be read has its old tree's blocks left over once it is built: the scan
  // frees the blocks of its number that are not in its new tree.
  std::unordered_set<int32_t> stoodin;
  std::unordered_set<uint64_t> newtree;
  // The blocks the slot directory's record chains lead to whose owner is
  // not the directory (see giveslotdirblocks).
  std::unordered_set<uint64_t> slotdirled;
  // Where the walk stopped short, the slots it found are not all the file
  // has: a block is then the directory's for certain only where the
  // directory's own index leads into it too (its entries alone, no record
  // read).
  std::unordered_set<uint64_t> indexled;
  // A slot a repair cannot load, or a block it keeps as it is: the repair
  // is left unfinished.
  bool unreachable = false;
  // Indexes whose header could not be read start empty: the blocks of
  // their old trees are freed by the scan.
  std::unordered_set<int32_t> reset;
  std::unordered_map<int32_t, size_t> slotat, indexat;
  // Blocks a repair gives back by the chains that lead to them (see
  // findled).
  std::unordered_map<uint64_t, int32_t> ledto;    // block: the slot, or -1 for more than one
  std::unordered_map<uint64_t, int32_t> ledaway;  // block owned by another slot: the slot led from, or -1
  // Copies of blocks kept in their chain (see findcopies).
  std::unordered_set<uint64_t> strays;
  // The block the header names as the sort-order block is that block
  // whatever its kind bytes say: freed for a damaged marker, it would leave
  // the header pointing at a free block, which no open takes.
  filptr order;
  // What the scan found: the free blocks, and each segment's high-water
  // mark.
  uint32_t freefound = 0;
  int32_t top[kMaxSegments + 1] = {};
};

int16_t tqdbase::checkstruct(tqtrans* tr, uchar log, uchar repair, uchar& needs) {
  structcheck check(this, tr, log, repair, needs);
  return check.run();
}

int16_t structcheck::run() {
  needs = 0;

  // 1. The slots and index records by number.
  if (const int16_t e = readdirectories()) return e == kStop ? 0 : e;
  if (const int16_t e = reachslots()) return e;
  numberlists();

  // 2. The slots that may own blocks of the older format.
  oldlayouts();

  if (repair) {
    if (const int16_t e = findled()) return e;
    if (const int16_t e = findcopies()) return e;
  }

  // 3. Repairing: the free lists start empty, marked damaged until the end.
  // The whole repair is one transaction: nothing of it is committed before
  // its end (the cache writes blocks it must give up under the journal), so
  // that a repair stopped half-way leaves the file as it was.
  if (repair) emptyfreelists();

  // 4. The block scan, from the last segment to the first, each from its
  // last block down.
  if (const int16_t e = scan()) return e;
  if (repair) needs = unreachable || unmendable ? 1 : 0;

  // 5. Checking: the high-water marks and the free lists against the scan.
  if (!repair)
    checkfreelists();
  else
    markrepaired(db, kLogFreeLists);

  // 6. The chains of every slot.
  if (const int16_t e = slotchains()) return e;

  // 7. The block counts of the indexes; an index record that names no slot
  // of the directory (its own record damaged) has no slot to correct.
  if (const int16_t e = indexcounts()) return e;

  // A freed block of the index directory may have held index records of a
  // slot: the indexes its stored definition asks for are made again and
  // built here, so that every road of the repair (from the log too) leaves
  // them usable.
  for (size_t i = 0; repair && i < sl.size(); ++i)
    if (const int16_t e = remakeindexes(sl[i])) return e;

  // 8. The free chains are whole again.
  if (repair) {
    db->mFcDam = 0;
    db->mHeadChanged = 1;
    db->writehead(tr);
  }

  // 9. The directories' own indexes.
  if (const int16_t e = dirindexes()) return e;

  // 10. The slots whose directory record lost its name.
  namelessslots();
  return 0;
}

// ----- 1. The slots and index records by number

// The directories' records read, what a repair can mend of them mended,
// and the directories walked by their indexes (or, where those are
// damaged, through their record chains): sl and il filled.
int16_t structcheck::readdirectories() {
  if (const int16_t e = readindexdir()) return e;
  if (const int16_t e = mendowners()) return e;
  for (tqslot* dir : {db->hislot, db->hsslot})
    if (const int16_t e = mendnumber(dir)) return e;
  if (const int16_t e = mendslotnumber()) return e;
  checkownkeys();
  int16_t err = walkdirs(false);
  // The repair builds the directories' indexes from their records and walks
  // the directories again: the index directory's first, which reading the
  // slot directory needs.
  if (repair) {
    giveindexdirblocks();
    // Their owner is the directory again: a block freed later and given to
    // another slot is not taken for the directory's.
    db->clearchainowned();
    if (err) findindexled();
    giveslotdirblocks(err != 0);
  }
  if (!slotdirled.empty()) needs = 1;
  if (const int16_t e = giveupbroken(err)) return e;
  return passdamageddirs(err);
}

// The records of the index directory, walked through its record chains
// (its indexes may be what is damaged): the place, owner and number of
// each that reads, and the place of each that does not.
//
// A record that does not read (a stored value of its damaged) stops
// every walk of the directory by an index, and the slot whose index it
// describes cannot be loaded. The check reports each (kind 7) and goes
// on through the directory's record chains. The repair gives up the
// record of a slot's index (the index is made again from the slot's
// stored definition and built further on, its old tree freed by the
// scan) and rebuilds the directories' indexes; a record of one of the
// directories' own indexes is kept as it is and leaves the repair
// unfinished.
int16_t structcheck::readindexdir() {
  tqslot* const hislot = db->hislot;
  if (!hislot) return 0;
  short rowerr = 0;
  crbtype row(tr, hislot, rowerr, nullptr);
  if (rowerr) return kErrRecNoMemory;
  progress walkprog(false);
  const short before = tr->geterr();
  eachrecord(db, tr, hislot, walkprog, [&](const filptr& at) -> int16_t {
    const int16_t r = hislot->simpleread(tr, &row, at);
    if (!r) {
      // The header and the key definition may be stored apart.
      fldval v;
      for (short col : {kHI4, kHI5}) row.getfval(col, 127, 0, v);
    }
    if (r == kErrRecordBroken || tr->geterr() == kErrRecordBroken)
      brokenrecs.push_back(at);
    else if (!r)
      recs.push_back(dirrecord{at, row.getlong(kHI2), row.getsfval(-1)});
    if (tr->geterr() != before) {
      tr->clearerr();
      if (before) tr->seterr(before, 1);
    }
    return 0;
  });
  return 0;
}

// A record of one of the directories' own index numbers whose owner
// names no slot (its owner damaged): the open took it as the record of
// the directory the number belongs to, and the repair writes that owner
// back, unless another record of the directory holds the number.
int16_t structcheck::mendowners() {
  tqslot* const hislot = db->hislot;
  for (dirrecord& r : recs) {
    if (!repair || !hislot || !db->hsslot) break;
    const int32_t dirno = dirofindex(r.number);
    if (!dirno || r.owner == kIndexDirNumber || r.owner == kSlotDirNumber || !dirindexnoslot(db, r.owner)) continue;
    auto holds = [&](const dirrecord& q) { return q.owner == dirno && q.number == r.number; };
    if (std::any_of(recs.begin(), recs.end(), holds)) continue;
    short rowerr = 0;
    crbtype row(tr, hislot, rowerr, nullptr);
    if (rowerr) return kErrRecNoMemory;
    if (hislot->simpleread(tr, &row, r.at)) return pendingor(tr, kErrRecordBroken);
    row.setlong(kHI2, dirno);
    if (const int16_t e = hislot->simpleupdate(tr, &row, 0)) return pendingor(tr, e);
    r.owner = dirno;
    dirmended = true;
  }
  return 0;
}

// A slot's record in the slot directory whose number was damaged: it
// names a slot that cannot be (not above zero, or above the last number
// the directory handed out), while the records of the index directory
// still name the slot's own number as their owner, which no slot record
// holds. The slot's indexes and blocks would then belong to no slot and
// the slot be lost; for the index directory's own record, the file's
// directories could not be walked. With one such record and one such
// number the repair gives the record its number back (the directories'
// indexes are then built anew); anything less certain is left to the
// rest of the check.
int16_t structcheck::mendslotnumber() {
  tqslot* const hsslot = db->hsslot;
  if (!repair || !hsslot || !db->hislot) return 0;
  const int32_t last = hsslot->lastseq();
  std::vector<filptr> impossible;
  std::set<int32_t> held;
  walkdirrecords(db, tr, hsslot, [&](crbtype& row) {
    const int32_t number = row.getsfval(-1);
    if (number <= 0 || number > last)
      impossible.push_back(row.currpos());
    else
      held.insert(number);
  });
  tr->clearerr();
  std::set<int32_t> unheld;
  for (const dirrecord& r : recs)
    if (r.owner > 0 && r.owner <= last && !held.count(r.owner)) unheld.insert(r.owner);
  if (impossible.size() != 1 || unheld.size() != 1) return 0;
  const int32_t number = *unheld.begin();
  short rowerr = 0;
  crbtype row(tr, hsslot, rowerr, nullptr);
  if (rowerr) return kErrRecNoMemory;
  if (hsslot->simpleread(tr, &row, impossible[0])) return pendingor(tr, kErrRecordBroken);
  const int32_t damaged = row.getsfval(-1);
  row.putsfval(-1, number);
  row.setseqno(number);
  if (const int16_t e = hsslot->simpleupdate(tr, &row, 0)) return pendingor(tr, e);
  // The slot's object in use (the index directory's always is) took the
  // damaged number from the record, and found none of its indexes by it.
  for (tqslot* s = db->slots; s; s = s->next()) {
    if (s->number() != damaged) continue;
    s->setnumber(number);
    if (!s->readindexes(tr, 1)) tr->clearerr();
  }
  dirmended = true;
  return 0;
}

// A record of one of the directories' own indexes whose number was
// damaged: the directory then knows that index twice (by its header, and
// by the record under the other number), the walk by index number lists
// the other number, and the scan would free the index's blocks while the
// directory still finds through them. The repair gives the record back
// the one number of its directory that no record holds, and forgets the
// index object of the other number. Either mend (this, mendowners, and the
// owner of a slot directory's block written back, giveslotdirblocks) has
// the directories' indexes built anew.
int16_t structcheck::mendnumber(tqslot* dir) {
  tqslot* const hislot = db->hislot;
  if (!repair || !dir || !hislot) return 0;
  const int32_t own[2] = {dir == hislot ? kIndexIdxSeq : kSlotIdxSeq, dir == hislot ? kIndexIdxSlot : kSlotIdxName};
  std::vector<int32_t> missing{own[0], own[1]};
  std::vector<dirrecord> others;
  for (const dirrecord& r : recs) {
    if (r.owner != dir->number()) continue;
    auto it = std::find(missing.begin(), missing.end(), r.number);
    if (it != missing.end())
      missing.erase(it);
    else if (r.number != own[0] && r.number != own[1])
      others.push_back(r);
  }
  if (missing.size() != 1 || others.size() != 1) return 0;
  short rowerr = 0;
  crbtype row(tr, hislot, rowerr, nullptr);
  if (rowerr) return kErrRecNoMemory;
  if (hislot->simpleread(tr, &row, others[0].at)) return pendingor(tr, kErrRecordBroken);
  row.putsfval(-1, missing[0]);
  row.setseqno(missing[0]);
  if (const int16_t e = hislot->simpleupdate(tr, &row, 0)) return pendingor(tr, e);
  bool known = false;
  for (tqindex* idx = dir->indexes(); idx; idx = idx->next()) known |= idx->number() == missing[0];
  for (tqindex* idx = dir->indexes(); idx; idx = idx->next()) {
    if (idx->number() != others[0].number) continue;
    dir->dropkeys(idx);
    dir->delindex(idx);
    markrepaired(db, kLogIndexDamaged, dir->number(), others[0].number);
    break;
  }
  if (!known && !dir->readindexes(tr, 1)) tr->clearerr();
  if (const int16_t e = dir->checkcrbind()) return e;
  // A check took the blocks of that index for blocks of no index.
  std::vector<filptr> theirs;
  addlogtype e(db, kLogEnd);
  int32_t position = 0;
  while (addlogtype::next(position, e)) {
    uchar* d = nullptr;
    if (e.type == kLogBadBlock && e.needsrepair() && readblock(db, tr, e.pos.segment, e.pos.block, d) &&
        d[kBlkMarker] == kMarkIndex && xlongat(d) == missing[0])
      theirs.push_back(e.pos);
  }
  for (const filptr& at : theirs) markrepaired(db, kLogBadBlock, 0, 0, at);
  dirmended = true;
  return 0;
}

// Walks both directories, by their sequence indexes or (bychains) through
// their record chains, into sl and il; 0 or the walk's error.
int16_t structcheck::walkdirs(bool bychains) {
  sl.clear();
  il.clear();
  auto walk = [&](tqslot* dir, int32_t index, auto each) {
    return bychains ? walkdirrecords(db, tr, dir, each) : walkdir(tr, dir, index, each);
  };
  int16_t e = walk(db->hsslot, kSlotIdxSeq, [&](crbtype& row) {
    slotseen s;
    s.number = row.getsfval(-1);
    fldval v;
    row.getfval(kHS5, 127, 0, v);
    s.info.fromval(v);
    fldval name;
    row.getfval(kHS2, kCharacter, 0, name);
    str255 text;
    name.getchar(text, 0);
    s.nameless = text.empty();
    if (sl.size() == sl.capacity()) sl.reserve(sl.size() + 1000);
    sl.push_back(s);
  });
  if (!e)
    e = walk(db->hislot, kIndexIdxSeq, [&](crbtype& row) {
      if (std::find_if(brokenrecs.begin(), brokenrecs.end(), [&](const filptr& b) {
            return samerecord(b, row.currpos());
          }) != brokenrecs.end())
        return;
      if (il.size() == il.capacity()) il.reserve(il.size() + 1000);
      il.push_back(indexseen{row.getsfval(-1), 0});
      uchar hdr[tqindex::kHeaderLen];
      getbytes(row, kHI4, hdr, tqindex::kHeaderLen);
      il.back().stored = xlongat(hdr + kIndexHeaderBlocks);
      il.back().slot = row.getlong(kHI2);
    });
  if (bychains) {
    // In number order, as the indexes give them.
    std::sort(sl.begin(), sl.end(), [](const slotseen& a, const slotseen& b) { return a.number < b.number; });
    std::sort(il.begin(), il.end(), [](const indexseen& a, const indexseen& b) { return a.number < b.number; });
  }
  return e;
}

// The directories' own indexes have the keys the directories make them
// with. A stored definition that differs (a damaged byte of the index's
// record) has the index's keys made from another field: a rebuild by it
// would leave every record missing from the index as the directory finds
// it, and answer that all is mended. The check reports such an index
// (kind 10); the repair has it stand in with its own key, empty and
// damaged, so that the directories' indexes are built anew below (the
// blocks of its old tree freed by the scan) and its definition written
// back with it.
void structcheck::checkownkeys() {
  for (tqslot* dir : {db->hislot, db->hsslot}) {
    for (tqindex* idx = dir ? dir->indexes() : nullptr; idx; idx = idx->next()) {
      const int32_t n = idx->number();
      const bool own = dirofindex(n) == (dir == db->hislot ? kIndexDirNumber : kSlotDirNumber);
      cdeftype key(db->ordering());
      uchar unique = 0;
      if (!own || idx->standsin() || !dirindexkey(db, n, key, unique)) continue;
      if (idx->key().issame(key, 0) && idx->unique() == unique) continue;
      needs = 1;
      if (log) logonce(db, kLogIndexDamaged, dir->number(), n);
      if (repair && !idx->standin(key, unique)) db->noteleftdamage(kErrIndexDamaged);
    }
  }
}

// The index directory's blocks an open took as the directory's through
// its chains (their owner number damaged) get their owner back.
void structcheck::giveindexdirblocks() {
  walkdirchains(db, tr, db->hislot, kChainCount, [&](const filptr& p, uchar* d) {
    if (xlongat(d) == kIndexDirNumber) return true;
    if (!db->chainowned(p, kIndexDirNumber)) return false;
    givebacktodir(kIndexDirNumber, p, d);
    return true;
  });
}

// Writes the directory dir back as the owner of the record block d at p,
// logged as a block given back (kind 13), its finding as a block of no
// owner marked repaired too.
void structcheck::givebacktodir(int32_t dir, const filptr& p, uchar* d) {
  ctoxlongC(dir, d);
  db->mManager->writeblk(d);
  const filptr here{p.segment, 0, p.block};
  logit(db, kLogBadBlock, dir, 0, 0, here);
  markrepaired(db, kLogBadBlock, dir, 0, here);
  markrepaired(db, kLogBadBlock, 0, 0, here);  // as a check logged it
}

// The blocks the slot directory's own index leads into (indexled), for a
// repair whose walk of the directories stopped short.
void structcheck::findindexled() {
  tqslot* const hsslot = db->hsslot;
  short e = 0;
  crbtype row(tr, hsslot, e, nullptr);
  crbind* ib = e ? nullptr : tqslot::keybuffer(&row, kSlotIdxSeq);
  row.recset(0);
  int16_t r = ib ? ib->index->findrec(0, tr, &row, ib, 1, nullptr, 0, 1) : kErrNoKeyBuffer;
  walkseen seen;
  for (int32_t steps = 0; r == 0 && steps < kMaxWalk && !seen.again(row.currpos()); ++steps) {
    indexled.insert(blockkey(row.currpos()));
    r = ib->index->findrec(2, tr, &row, ib, 1, nullptr, 0, 1);
  }
  tr->clearerr();
}

// The blocks the slot directory's record chains lead to whose owner is
// not the directory (a header damaged). Such a block holds slot records
// that do not read, and the chain walks that rebuild the directory's indexes end
// at it, missing the records of the blocks behind it: a repair that
// rebuilt the directory's indexes, or freed the blocks of slots whose
// records it did not read, would lose those slots for good. The repair
// leaves the directory and those blocks as they are instead, logged,
// and says the file is not mended. Only an owner that names no slot over
// a sound entry table is the directory's for certain: one no slot can
// have (not above zero, or above the directory's last slot number), or
// one inside them that no slot the directory's walk found has (a slot
// deleted, or a number never handed out; where the walk stopped short,
// one whose block the directory's own index leads into). It is written
// back (logged as a block given back, kind 13), and the chain walked on.
// The index directory's number stays a claim: its blocks hold index
// records.
void structcheck::giveslotdirblocks(bool walkstopped) {
  tqslot* const hsslot = db->hsslot;
  walkdirchains(db, tr, hsslot, kRecordChains, [&](const filptr& p, uchar* d) {
    const int32_t owner = xlongat(d);
    const bool noslot =
        owner <= 0 || owner > hsslot->lastseq() ||
        (owner != kIndexDirNumber &&
         (walkstopped ? indexled.count(blockkey(p)) != 0
                      : std::none_of(sl.begin(), sl.end(), [&](const slotseen& s) { return s.number == owner; })));
    if (owner != kSlotDirNumber && noslot && soundtable(reinterpret_cast<const xrecblk*>(d))) {
      givebacktodir(kSlotDirNumber, p, d);
      dirmended = true;
    }
    if (xlongat(d) == kSlotDirNumber) return true;
    slotdirled.insert(blockkey(p));
    return false;
  });
}

// Builds the directories' indexes from their records (not the slot
// directory's while it has blocks it cannot read, slotdirled) and walks
// the directories again; the trees of the indexes that stood in are noted
// for the scan (stoodin, newtree). 0 or the error.
int16_t structcheck::rebuilddirs() {
  tr->clearerr();
  rebuiltdirs = true;
  std::vector<tqindex*> standins;
  for (tqslot* dir : {db->hislot, db->hsslot})
    for (tqindex* idx = dir ? dir->indexes() : nullptr; idx; idx = idx->next())
      if (idx->standsin()) standins.push_back(idx);
  for (tqslot* dir : {db->hislot, db->hsslot}) {
    uchar more = 0;
    if (dir == db->hsslot && !slotdirled.empty()) continue;
    if (dir)
      if (const int16_t e = db->checkindexes(tr, dir->number(), log, 1, 0, more)) return e;
  }
  for (tqindex* idx : standins) {
    if (idx->standsin()) continue;  // not built
    stoodin.insert(idx->number());
    filptr pos;
    uchar* d = nullptr;
    idx->fstlstind(1, tr, pos, d);
    if (idx->root().segment) newtree.insert(blockkey(idx->root()));
    for (int32_t steps = 0; pos.segment && steps < kMaxWalk; ++steps) {
      for (short l = 1; l <= idx->depth(); ++l) newtree.insert(blockkey(idx->pathat(l)));
      if (!idx->nxtprvind(1, tr, pos, d)) return pendingor(tr, kErrIndexDamaged);
    }
  }
  return walkdirs(!slotdirled.empty());
}

// The records of the index directory that did not read (brokenrecs): the
// check logs each, the repair gives up those it can (see readindexdir).
// err is the walk of the directories' answer, and becomes that of the
// walk done again.
int16_t structcheck::giveupbroken(int16_t& err) {
  if (brokenrecs.empty()) return 0;
  needs = 1;
  bool given = false;
  bool keptown = false;
  for (const filptr& at : brokenrecs) {
    uchar* d = nullptr;
    if (!readblock(db, tr, at.segment, at.block, d)) continue;
    auto* blk = reinterpret_cast<xrecblk*>(d);
    // Its number is read from its bytes: the sequence value follows the
    // entry's flag byte and the record's system-value length.
    const short off = blk->entry(at.offset);
    const int32_t number = off >= kRecTable && off + 6 <= kRecMark ? xlongat(d + off + 2) : 0;
    const bool own = number >= kIndexIdxSeq && number <= kSlotIdxName;
    // A record in a block whose entry table is damaged too cannot be
    // given up (where its bytes end is not known): it stays, as one of
    // the directories' own does.
    if (!repair || own || !giveupentry(blk, at.offset)) {
      if (log) logit(db, kLogFragChain, kIndexDirNumber, 0, 0, at);
      if (repair) {
        unmendable = true;
        db->noteleftdamage(kErrRecordBroken);
        keptown |= own;
      }
      continue;
    }
    db->mManager->writeblk(d);
    markrepaired(db, kLogFragChain, kIndexDirNumber, 0, at);
    given = true;
  }
  // A record of one of the directories' own indexes that does not read
  // holds that index's header and nothing else does: the index cannot be
  // built (its header has no record to go to) and the directory cannot be
  // walked by it, so the slots found through it cannot be loaded and the
  // scan would free blocks it cannot place. The repair changes nothing
  // more: the damage stays logged, and the repair answers that the file
  // is not mended (with nothing pending, so that a method goes on).
  if (keptown) return kStop;
  if (given) {
    if ((err = rebuilddirs()) != 0) return err;
  } else if (err == kErrRecordBroken || tr->geterr() == kErrRecordBroken) {
    tr->clearerr();
    err = walkdirs(true);
  }
  return 0;
}

// The end of the walks of the directories: a mended directory has its
// indexes built anew, and a damaged index a directory is walked by is
// reported (a check) or built anew (a repair). 0 or the error.
int16_t structcheck::passdamageddirs(int16_t err) {
  if (dirmended && !rebuiltdirs) err = rebuilddirs();
  if (err == kErrIndexDamaged) {
    // An index a directory is walked by is damaged. The check reports it
    // for the repair and goes on through the directories' record chains.
    tr->clearerr();
    needs = 1;
    if (!repair) {
      for (tqslot* dir : {db->hislot, db->hsslot})
        if (dir && log)
          for (tqindex* idx = dir->indexes(); idx; idx = idx->next())
            if (idx->damaged()) logonce(db, kLogIndexDamaged, dir->number(), idx->number());
      err = walkdirs(true);
    } else {
      err = rebuilddirs();
    }
  }
  return err;
}

// A repair stores the chains it rebuilds through each slot's object. A
// slot that cannot be loaded for a damaged directory index has the
// directories' indexes rebuilt first; one that still cannot be loaded
// for damage (an index header of its that cannot be read) keeps its
// blocks and chains as they are, is logged, and leaves the repair
// unfinished (needs set), while the rest is mended.
//
// A check loads every slot too, as a check naming the slot does, so that
// an index header of a slot's that cannot be read is reported; the slot's
// blocks and chains are still checked from its directory entry.
int16_t structcheck::reachslots() {
  for (size_t i = 0; i < sl.size(); ++i) {
    slotseen& s = sl[i];
    const int16_t e = reachslot(db, tr, s.number, [&](tqslot* obj) {
      if (obj == db->hsslot || obj == db->hislot) return;  // their indexes are built before the scan
      for (tqindex* idx = obj->indexes(); repair && idx; idx = idx->next())
        if (idx->headerreset()) reset.insert(idx->number());
    });
    if (!e) continue;
    if (!isdamage(e)) return e;
    if (repair && !rebuiltdirs && (logdamaged(db, db->hsslot, 0) || logdamaged(db, db->hislot, 0))) {
      if (const int16_t r = rebuilddirs()) return r;
      i = static_cast<size_t>(-1);  // the walk again, over the lists walked anew
      continue;
    }
    needs = 1;
    if (repair) {
      s.unreachable = unreachable = true;
      db->noteleftdamage(e);
    }
    logslotdamage(db, s.number, e, log);
  }
  return 0;
}

// The slots and index records found, by number.
void structcheck::numberlists() {
  for (size_t i = 0; i < sl.size(); ++i) slotat.emplace(sl[i].number, i);
  for (size_t i = 0; i < il.size(); ++i) indexat.emplace(il[i].number, i);
}

slotseen* structcheck::slotof(int32_t n) {
  auto it = slotat.find(n);
  return it == slotat.end() ? nullptr : &sl[it->second];
}

indexseen* structcheck::indexof(int32_t n) {
  auto it = indexat.find(n);
  return it == indexat.end() ? nullptr : &il[it->second];
}

bool structcheck::unreachableslot(int32_t n) const {
  auto it = slotat.find(n);
  return it != slotat.end() && sl[it->second].unreachable;
}

// ----- 2. The slots that may own blocks of the older format

void structcheck::oldlayouts() {
  for (slotseen& s : sl) {
    if (s.number > kOldLayoutLastSlot) break;
    s.oldblocksok = s.info.b[xslotinfo::kOldLayout] && !s.info.b[xslotinfo::kStructure];
  }
}

// ----- Before a repair's scan

int64_t structcheck::blockcount() const {
  int64_t blocks = 0;
  for (short seg = 1; seg <= db->mSegCount; ++seg) blocks += db->mSegSize[seg];
  return blocks;
}

// Walks the chains of a slot while they hold record blocks and visit
// answers to go on; 0 or the progress's answer.
template <class Visit>
int16_t structcheck::walkchains(const slotseen& s, int64_t blocks, Visit visit) {
  for (short c = 0; c < kChainCount; ++c) {
    filptr p = fptrat(db->mPtrForm, s.info.b + xslotinfo::kChains + 4 * c);
    walkseen seen;
    for (int64_t steps = 0; p.segment && steps <= blocks && !seen.again(p); ++steps) {
      if (const int16_t e = prog.tick()) return e;
      uchar* d = nullptr;
      if (!readblock(db, tr, p.segment, p.block, d) || d[kBlkMarker] != kMarkRecord || !visit(p, d)) break;
      p = fptrat(db->mPtrForm, d + 4);
      p.offset = 0;
    }
  }
  return 0;
}

// A record block whose owner names no slot is the slot's all the same
// when that slot's chains lead to it (its chain's head, or the next
// pointer of the block before it) and no other slot's do: the repair
// keeps its records and writes the owner back. Two slots that lead to it,
// or none, leave the owner unknown, and the block is freed as before.
// The directories' blocks are not given back so: what their records
// describe (an index's tree) has been walked without them by now.
// So too a block whose owner names another slot (a damaged owner) when
// only this slot's chains lead to it, not the chains of the slot it names:
// the block scan would otherwise hand it, with its records, to that slot.
int16_t structcheck::findled() {
  const int64_t blocks = blockcount();
  for (const slotseen& s : sl) {
    if (s.unreachable) continue;
    const int16_t err = walkchains(s, blocks, [&](const filptr& p, const uchar* d) {
      const int32_t owner = xlongat(d);
      if (owner == s.number) return true;
      auto [it, added] = (slotof(owner) ? ledaway : ledto).emplace(blockkey(p), s.number);
      if (!added && it->second != s.number) it->second = -1;
      return false;
    });
    if (err) return err;
  }
  // A block the slot it names reaches by its own chains is that slot's.
  for (const slotseen& s : sl) {
    if (s.unreachable || ledaway.empty()) continue;
    const int16_t err = walkchains(s, blocks, [&](const filptr& p, const uchar* d) {
      if (xlongat(d) != s.number) return false;
      ledaway.erase(blockkey(p));
      return true;
    });
    if (err) return err;
  }
  return 0;
}

// Whether the chain of a record block's owner leads to it: the block
// before it names it as next, or the slot's chain starts at it, or the
// block after it names it as before.
bool structcheck::linked(const filptr& p, const uchar* d) {
  const slotseen* s = slotof(xlongat(d));
  const short c = static_cast<short>(xwordat(d + 12) >> 11);
  if (!s || s->unreachable || c < 0 || c >= kChainCount) return false;
  uchar* o = nullptr;
  const filptr prev = fptrat(db->mPtrForm, d + 8);
  if (!prev.segment && sameblock(fptrat(db->mPtrForm, s->info.b + xslotinfo::kChains + 4 * c), p)) return true;
  if (prev.segment && readblock(db, tr, prev.segment, prev.block, o) && o[kBlkMarker] == kMarkRecord &&
      sameblock(fptrat(db->mPtrForm, o + 4), p))
    return true;
  const filptr next = fptrat(db->mPtrForm, d + 4);
  return next.segment && readblock(db, tr, next.segment, next.block, o) && o[kBlkMarker] == kMarkRecord &&
         sameblock(fptrat(db->mPtrForm, o + 8), p);
}

// A record block that is a copy of another (a block written over
// another's place) holds the same records under the same links as the
// block it copies: chained too, it would count each of them twice, or
// give the slot directory every slot twice. Copies are known by their
// links and the starts of their records (copyidentity): the bytes after
// them may differ by now, as the damage marks a check or this repair
// wrote into the directories' records. Of such copies the one
// its chain leads to (linked) is kept; the others are freed as blocks of
// no owner (strays). Copies of which none, or more than one, is so linked
// are all kept, and the repair is left unfinished.
int16_t structcheck::findcopies() {
  std::unordered_map<uint64_t, std::vector<filptr>> bysum;
  for (short seg = 1; seg <= db->mSegCount; ++seg)
    for (int32_t b = seg == 1 ? 1 : 0; b < db->mSegSize[seg]; ++b) {
      if (const int16_t e = prog.tick()) return e;
      uchar* d = nullptr;
      if (!readblock(db, tr, seg, b, d) || d[kBlkMarker] != kMarkRecord || d[kBlkMarker + 1] != kMarkRecord)
        continue;
      const std::string id = copyidentity(d);
      if (!id.empty()) bysum[std::hash<std::string>{}(id)].push_back(filptr{seg, 0, b});
    }
  for (const auto& entry : bysum)
    if (entry.second.size() >= 2) keeplinked(entry.second);
  return 0;
}

// The blocks of one sum of copyidentity, sorted into the copies of each
// other (findcopies).
void structcheck::keeplinked(const std::vector<filptr>& places) {
  std::vector<std::vector<uchar>> bytes;
  std::vector<std::string> ids;
  for (const filptr& p : places) {
    uchar* d = nullptr;
    bytes.emplace_back();
    ids.emplace_back();
    if (readblock(db, tr, p.segment, p.block, d)) {
      bytes.back().assign(d, d + kBlockSize);
      ids.back() = copyidentity(d);
    }
  }
  std::vector<bool> done(places.size(), false);
  for (size_t i = 0; i < places.size(); ++i) {
    if (done[i] || ids[i].empty()) continue;
    std::vector<size_t> same{i};
    for (size_t j = i + 1; j < places.size(); ++j)
      if (!done[j] && ids[j] == ids[i]) same.push_back(j);
    for (size_t j : same) done[j] = true;
    if (same.size() < 2) continue;
    std::vector<size_t> kept;
    for (size_t j : same)
      if (linked(places[j], bytes[j].data())) kept.push_back(j);
    if (kept.size() != 1) {
      needs = 1;
      unmendable = true;
      db->noteleftdamage(kErrRecordBroken);
      for (size_t j : same) logit(db, kLogBadBlock, 0, 0, 0, places[j]);
      continue;
    }
    for (size_t j : same)
      if (j != kept[0]) strays.insert(blockkey(places[j]));
  }
}

// ----- 3. and 4. The free lists emptied, and the block scan

void structcheck::emptyfreelists() {
  db->mGenFree = filptr{};
  for (short i = 1; i <= kMaxSegments; ++i) db->mSegFree[i] = filptr{};
  db->mFcDam = 1;
  db->mHeadChanged = 1;
  db->writehead(tr);
}

// Every block of every segment judged; a repair takes the free blocks into
// new free lists and stores each segment's high-water mark. 0 or the
// progress's answer.
int16_t structcheck::scan() {
  if (uchar* h = nullptr; readblock(db, tr, 1, 0, h)) order = fptrat(db->mPtrForm, h + kHdrSortOrder);
  for (short seg = db->mSegCount; seg >= 1; --seg) {
    int32_t t = db->mSegSize[seg];
    filptr head;
    const int32_t lowest = seg == 1 ? 1 : 0;
    for (int32_t b = db->mSegSize[seg] - 1; b >= lowest; --b) {
      if (const int16_t e = prog.tick()) return e;
      scanblock(seg, b, t, head);
    }
    top[seg] = t;
    if (repair) {
      db->mSegHigh[seg] = t;
      db->mSegFree[seg] = head;
      db->mFreeCount = freefound;
      db->mHeadChanged = 1;
      db->writehead(tr);
    }
  }
  return 0;
}

// One block of the scan: judged, and a free one counted; a repair frees a
// bad one, and puts a free one at the top of the segment (t, its
// high-water mark, comes down) or into the segment's free list (head).
void structcheck::scanblock(short seg, int32_t b, int32_t& t, filptr& head) {
  uchar* d = nullptr;
  if (!readblock(db, tr, seg, b, d)) return;
  const heldblock keep(db->mManager, d);
  const filptr here{seg, 0, b};
  const blockfate fate = judge(here, d);
  bool isfree = fate == blockfate::free;
  if (fate == blockfate::bad) {
    needs = 1;
    if (!repair) {
      if (log) logit(db, kLogBadBlock, 0, 0, 0, here);
    } else {
      markrepaired(db, kLogBadBlock, 0, 0, here);
      isfree = true;
    }
  }
  if (!isfree) return;
  ++freefound;
  if (repair) std::memset(d, 0, kBlockSize);
  if (b == t - 1) {
    t = b;
  } else {
    if (repair) putfptr(db->mPtrForm, head, d + kBlkFreeNext);
    head = here;
  }
  if (repair) db->mManager->writeblk(d);
}

// What a block is by its marker, its owner counted.
structcheck::blockfate structcheck::judge(const filptr& here, uchar* d) {
  const uchar k0 = d[kBlkMarker];
  const uchar k1 = d[kBlkMarker + 1];
  if (order.segment && sameblock(here, order)) {
    sortorderblock(here, d);
    return blockfate::keep;
  }
  if (strays.count(blockkey(here))) {
    // A copy of a block kept in its chain: freed with its records.
    logit(db, kLogBadBlock, 0, 0, 0, here);
    return blockfate::bad;
  }
  if (k0 == kMarkFree) return blockfate::free;
  if (k0 <= kOldLayoutLastSlot) return oldlayoutblock(k0, k1);
  if (k0 == kMarkRecord) return recordblock(here, d);
  if (k0 == kMarkIndex) {
    indexseen* x = indexof(xlongat(d));
    if (x && !reset.count(x->number) && (!stoodin.count(x->number) || newtree.count(blockkey(here)))) {
      ++x->blocks;
      return blockfate::keep;
    }
    return blockfate::bad;
  }
  return k0 == 0x80 || k0 != k1 ? blockfate::bad : blockfate::keep;
}

// The sort-order block (order): its marker is given back; the order it
// holds is read as any stored order is.
void structcheck::sortorderblock(const filptr& here, uchar* d) {
  if (d[kBlkMarker] == kMarkSortOrder && d[kBlkMarker + 1] == kMarkSortOrder) return;
  needs = 1;
  if (!repair) {
    if (log) logit(db, kLogBadBlock, 0, 0, 0, here);
    return;
  }
  d[kBlkMarker] = d[kBlkMarker + 1] = kMarkSortOrder;
  db->mManager->writeblk(d);
  markrepaired(db, kLogBadBlock, 0, 0, here);
}

// A block of the older format: a slot's record block (k1 0), or an index
// block by the index number of its marker.
structcheck::blockfate structcheck::oldlayoutblock(uchar k0, uchar k1) {
  if (k1 == 0) {
    slotseen* s = slotof(k0);
    if (!s || !s->oldblocksok) return blockfate::bad;
    ++s->oldblocks;
    return blockfate::keep;
  }
  indexseen* x = indexof(k0 * 256 + k1);
  if (!x) return blockfate::bad;
  ++x->blocks;
  return blockfate::keep;
}

// A record block: counted for its slot, and chained anew by a repair.
structcheck::blockfate structcheck::recordblock(const filptr& here, uchar* d) {
  auto* blk = reinterpret_cast<xrecblk*>(d);
  slotseen* s = recordowner(here, d);
  if (!s && repair && !slotdirled.empty() &&
      (xlongat(d) > kIndexDirNumber || xlongat(d) == kSlotDirNumber || slotdirled.count(blockkey(here)))) {
    // A block of a slot whose record did not read, of the slot
    // directory itself, or the directory's damaged one: kept as it
    // is, logged, and the repair is left unfinished.
    needs = 1;
    unreachable = true;
    db->noteleftdamage(kErrRecordBroken);
    logit(db, kLogBadBlock, 0, 0, 0, here);
    return blockfate::keep;
  }
  if (!s || (repair && blk->slots() == 0 && !s->unreachable)) return blockfate::bad;
  ++s->recblocks;
  if (repair && !s->unreachable) rechain(*s, here, d);
  return blockfate::keep;
}

// The slot a record block belongs to: the one it names, or for a repair
// the one the chains give it back to (ledaway, ledto), its owner written
// back. Null when none.
slotseen* structcheck::recordowner(const filptr& here, uchar* d) {
  auto* blk = reinterpret_cast<xrecblk*>(d);
  slotseen* s = slotof(xlongat(d));
  if (s && repair) {
    auto it = ledaway.find(blockkey(here));
    if (it != ledaway.end() && it->second > kIndexDirNumber && it->second != s->number && soundtable(blk)) {
      s = slotof(it->second);
      ctoxlongC(it->second, d);
      logit(db, kLogBadBlock, it->second, 0, 0, here);
      markrepaired(db, kLogBadBlock, it->second, 0, here);
      db->mManager->writeblk(d);
    }
  }
  if (!s && repair) {
    auto it = ledto.find(blockkey(here));
    if (it != ledto.end() && it->second > kIndexDirNumber && soundtable(blk)) {
      s = slotof(it->second);
      ctoxlongC(it->second, d);
      // Logged with the slot it was given back to: kept, not freed.
      logit(db, kLogBadBlock, it->second, 0, 0, here);
      markrepaired(db, kLogBadBlock, it->second, 0, here);
      db->mManager->writeblk(d);
    } else if (it != ledto.end() && log) {
      // A chain led to it, but it cannot be given back for certain:
      // the log shows it freed with its records.
      logit(db, kLogBadBlock, 0, 0, 0, here);
    }
  }
  return s;
}

// A repair puts a record block at the head of the chain its free space
// gives it, in its slot's new chains (heads).
void structcheck::rechain(slotseen& s, const filptr& here, uchar* d) {
  auto* blk = reinterpret_cast<xrecblk*>(d);
  const short n = blk->slots();
  short chain = xrecblk::ncalcblkc(blk->lowmark(), n);
  if (chain < 0) chain = 0;
  if (blk->blockclass() >= 16) chain = static_cast<short>(chain + 16);
  ctoxwordC(static_cast<unsigned short>((chain << 11) | (n & 0x07FF)), d + 12);
  const filptr old = s.heads[chain];
  putfptr(db->mPtrForm, old, d + 4);
  std::memset(d + 8, 0, 4);
  db->mManager->writeblk(d);
  uchar* od = nullptr;
  if (old.segment && readblock(db, tr, old.segment, old.block, od)) {
    putfptr(db->mPtrForm, here, od + 8);
    db->mManager->writeblk(od);
  }
  s.heads[chain] = here;
}

// ----- 5. to 10.

// A slot that cannot be read: a check reports it and goes on (0); a
// repair, which cannot store what it rebuilt for it, keeps nothing and
// ends with the error, as does an error that is no damage.
int16_t structcheck::passover(int32_t slot) {
  const int16_t e = pendingor(tr, kErrSlotRecord);
  if (repair || !isdamage(e)) return e;
  tr->clearerr();
  needs = 1;
  logslotdamage(db, slot, e, log);
  return 0;
}

// 5. A check's high-water marks and free lists against the scan; a free
// count that alone differs is corrected.
void structcheck::checkfreelists() {
  bool wrong = false;
  for (short seg = 1; seg <= db->mSegCount; ++seg) {
    if (db->mSegHigh[seg] >= top[seg]) continue;
    wrong = true;
    if (log) logit(db, kLogFreeLists, 0, 0, 0, filptr{seg, 0, db->mSegHigh[seg]});
  }
  const int64_t blocks = blockcount();
  if (!freelistsound(db->mGenFree, blocks)) wrong = true;
  for (short seg = 1; seg <= db->mSegCount; ++seg)
    if (!freelistsound(db->mSegFree[seg], blocks)) wrong = true;
  if (wrong) {
    needs = 1;
  } else if (db->mFreeCount != freefound) {
    db->mFreeCount = freefound;
    db->mHeadChanged = 1;
    db->writehead(tr);
    if (log) logit(db, kLogFreeCount);
  }
}

// Whether a free list from p holds free blocks only, each once; the place
// where it goes wrong is logged.
bool structcheck::freelistsound(filptr p, int64_t blocks) {
  walkseen seen;
  for (int64_t steps = 0; p.segment; ++steps) {
    p.offset = 0;
    uchar* d = nullptr;
    if (steps > blocks || seen.again(p) || (p.segment == 1 && p.block == 0) ||
        !readblock(db, tr, p.segment, p.block, d) || d[kBlkMarker] != kMarkFree) {
      if (log) logit(db, kLogFreeLists, 0, 0, 0, p);
      return false;
    }
    p = fptrat(db->mPtrForm, d + kBlkFreeNext);
  }
  return true;
}

// 6. The chains of every slot: a check walks them against the scan's
// counts and corrects a block count that alone differs; a repair stores
// the chains the scan made.
int16_t structcheck::slotchains() {
  for (const slotseen& s : sl) {
    if (s.unreachable) continue;
    const int32_t owned = s.recblocks + s.oldblocks;
    if (!repair) {
      if (!chainssound(s)) {
        needs = 1;
        if (log) logit(db, kLogChains, s.number);
        continue;
      }
      if (s.info.b[xslotinfo::kOldLayout] || s.info.getlong(xslotinfo::kBlocks) == owned) continue;
    }
    if (const int16_t e = storechains(s, owned)) return e;
  }
  return 0;
}

// Whether each chain of a slot holds the slot's record blocks of that
// chain, linked both ways, and the chains together all the blocks the
// scan counted for it.
bool structcheck::chainssound(const slotseen& s) {
  int32_t walked = 0;
  for (short c = 0; c < kChainCount; ++c) {
    filptr p = fptrat(db->mPtrForm, s.info.b + xslotinfo::kChains + 4 * c);
    filptr prev;
    while (p.segment) {
      uchar* d = nullptr;
      if (walked >= s.recblocks || !readblock(db, tr, p.segment, p.block, d) || d[kBlkMarker] != kMarkRecord ||
          xlongat(d) != s.number || (xwordat(d + 12) >> 11) != c || !sameblock(fptrat(db->mPtrForm, d + 8), prev))
        return false;
      ++walked;
      prev = filptr{p.segment, 0, p.block};
      p = fptrat(db->mPtrForm, d + 4);
    }
  }
  return walked == s.recblocks;
}

// The slot's chains (a repair) or block count (a check) stored through its
// object.
int16_t structcheck::storechains(const slotseen& s, int32_t owned) {
  const bool here = !loaded(db, s.number);
  tqslot* obj = db->getslot(tr, s.number, 1);
  if (!obj || !obj->readslot(tr, 0, 1)) return passover(s.number);
  if (repair)
    obj->setchains(s.heads, owned);
  else
    obj->setblocks(owned);
  if (!obj->saveslot(tr) || !obj->readslot(tr, 1, 1)) return pendingor(tr, kErrSlotRecord);
  if (repair) {
    markrepaired(db, kLogChains, s.number);
    markrepaired(db, kLogBadChainBlock, s.number);
  } else if (log) {
    logit(db, kLogSlotCounts, s.number);
  }
  unload(db, tr, obj, here);
  return 0;
}

// 7. The block counts of the indexes, as the scan counted them.
int16_t structcheck::indexcounts() {
  for (const indexseen& x : il) {
    if (x.stored == x.blocks || x.stored < 0 || unreachableslot(x.slot)) continue;
    if (!slotof(x.slot) && x.slot != kSlotDirNumber && x.slot != kIndexDirNumber) continue;
    const bool here = !loaded(db, x.slot);
    tqslot* obj = db->getslot(tr, x.slot, 1);
    if (!obj || !obj->readslot(tr, 0, 1)) {
      if (const int16_t e = passover(x.slot)) return e;
      continue;
    }
    for (tqindex* idx = obj->indexes(); idx; idx = idx->next()) {
      if (idx->number() != x.number) continue;
      idx->setblocks(x.blocks);
      idx->writeindex(tr, 0);
    }
    if (!obj->saveslot(tr)) return pendingor(tr, kErrSlotRecord);
    unload(db, tr, obj, here);
  }
  return 0;
}

// The indexes of a slot a repair makes again and builds (see run).
int16_t structcheck::remakeindexes(const slotseen& s) {
  if (s.unreachable) return 0;
  const bool here = !loaded(db, s.number);
  tqslot* obj = db->getslot(tr, s.number, 1);
  if (!obj || !obj->readslot(tr, 0, 1)) return pendingor(tr, kErrSlotRecord);
  std::vector<tqindex*> before;
  for (tqindex* idx = obj->indexes(); idx; idx = idx->next()) before.push_back(idx);
  uchar seqmade = 0;
  if (const int16_t e = recreatemissing(db, tr, obj, seqmade)) return e;
  // Rebuilt too: an index marked damaged, and one whose tree the scan did
  // not keep (treelost).
  std::vector<tqindex*> made;
  for (tqindex* idx = obj->indexes(); idx; idx = idx->next())
    if (seqmade || std::find(before.begin(), before.end(), idx) == before.end() || treelost(idx)) made.push_back(idx);
  if (!made.empty())
    if (const int16_t e = rebuild(db, tr, obj, made, prog, seqmade)) return e;
  // Loaded and its indexes whole: what kept it from loading is mended.
  markrepaired(db, kLogIndexDamaged, s.number, 0);
  unload(db, tr, obj, here);
  return 0;
}

// An index marked damaged, or one whose tree the scan did not keep (its
// root freed as a block of no listed index, when its record's number no
// longer names its blocks): either would fail every find through it after
// a repair that answers that all is mended.
bool structcheck::treelost(tqindex* idx) {
  if (idx->damaged()) return true;
  const filptr root = idx->root();
  if (!root.segment) return false;
  uchar* d = nullptr;
  return !readblock(db, tr, root.segment, root.block, d) || d[kBlkMarker] != kMarkIndex ||
         xlongat(d) != idx->number();
}

// 9. The directories' own indexes. Those of a slot directory with a
// block it cannot read are left as they are (see slotdirled): built from
// the records the chains still reach, they would lose the entries of the
// slots in that block, and a later lookup would take such a slot for
// one that was never made.
int16_t structcheck::dirindexes() {
  for (int32_t dir : {kSlotDirNumber, kIndexDirNumber}) {
    uchar more = 0;
    if (dir == kSlotDirNumber && repair && !slotdirled.empty()) continue;
    if (const int16_t e = db->checkindexes(tr, dir, log, repair, 0, more)) return e;
    if (more) needs = 1;
  }
  return 0;
}

// 10. A slot whose directory record lost its name (a damaged byte of the
// record) can no longer be found by name, and nothing else in the file
// holds the name for certain (the name index keeps it upper-cased and
// cut, and is rebuilt from the records). The repair cannot mend it: the
// slot is logged (kind 3) as still to repair, and the repair answers that
// the file is not mended.
void structcheck::namelessslots() {
  for (const slotseen& s : sl) {
    if (!s.nameless || s.number == kSlotDirNumber || s.number == kIndexDirNumber) continue;
    needs = 1;
    if (log) logonce(db, kLogChains, s.number, 0);
    if (repair) db->noteleftdamage(kErrSlotRecord);
  }
}

