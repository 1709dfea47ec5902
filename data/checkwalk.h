// The steps the checks of a data file share (private to data/): reading a
// block, walking the directory chains and the records of a slot, logging
// findings to the repair log, and the index rebuild and record give-up
// the structure check (structcheck.cpp) and the other checks
// (dbcheck.cpp) both take. Small steps are inline here, as the walks
// call them for every block and record.

#pragma once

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

namespace dbchk {

constexpr int32_t kMaxFindings = 20;   // an index check leaves after this many
constexpr short kRecordChains = 16;    // chains 0-15 hold record starts
constexpr int16_t kStop = -1;          // a walk's own end, not an error

inline filptr fptrat(uchar form, const uchar* p) {
  filptr f;
  ctofptrC(form, p, f);
  return f;
}

inline void putfptr(uchar form, const filptr& f, uchar* at) {
  if (f.segment == 0) {
    std::memset(at, 0, 4);
    return;
  }
  uchar* p = at;
  cfmfptrC(form, f, p);
}

inline bool sameblock(const filptr& a, const filptr& b) { return a.segment == b.segment && a.block == b.block; }

inline bool samerecord(const filptr& a, const filptr& b) { return sameblock(a, b) && a.offset == b.offset; }

// Reads a block inside its segment through the cache. A block that cannot
// be read answers false and leaves the transaction's error as it was.
inline bool readblock(tqdbase* db, tqtrans* tr, short seg, int32_t block, uchar*& data) {
  data = nullptr;
  if (seg < 1 || seg > db->segcount() || block < 0 || block >= db->segsize(seg)) return false;
  const short before = tr->geterr();
  void* p = nullptr;
  if (!db->manager()->read(tr, db, seg, block, p, 0) || !p) {
    tr->clearerr();
    if (before) tr->seterr(before, 1);
    return false;
  }
  data = static_cast<uchar*>(p);
  return true;
}

// Walks the record blocks of the first count chains of a directory, each
// chain in its order, bounded and never through a block twice: visit(p, d)
// sees each record block (p its place, offset 0) and answers false to stop
// its chain. A chain stops too at a block that cannot be read or holds no
// records.
template <typename Visit>
void walkdirchains(tqdbase* db, tqtrans* tr, tqslot* dir, short count, Visit visit) {
  for (short c = 0; dir && c < count; ++c) {
    walkseen seen;
    filptr p = dir->chainhead(c);
    p.offset = 0;
    for (int32_t steps = 0; p.segment && steps < kMaxWalk && !seen.again(p); ++steps) {
      uchar* d = nullptr;
      if (!readblock(db, tr, p.segment, p.block, d) || d[kBlkMarker] != kMarkRecord || !visit(p, d)) break;
      p = fptrat(db->wideptrs(), d + 4);
      p.offset = 0;
    }
  }
}

// Keeps a block in the cache while it is looked at: what is logged about it
// reads other blocks (the names the log shows), and the block is written
// after that.
struct heldblock {
  heldblock(tqdmanager* man, uchar* data) : mMan(man), mData(data) { mMan->holdblk(mData); }
  ~heldblock() { mMan->relblk(mData); }
  heldblock(const heldblock&) = delete;
  heldblock& operator=(const heldblock&) = delete;
  tqdmanager* mMan;
  uchar* mData;
};

inline void logit(tqdbase* db, int32_t kind, int32_t slot = 0, int32_t index = 0, int32_t first = 0, filptr pos = {}) {
  addlogtype e(db, kind);
  e.slot = slot;
  e.index = index;
  e.first = first;
  e.pos = pos;
  e.addlog();
}

inline void markrepaired(tqdbase* db, int32_t kind, int32_t slot = 0, int32_t index = 0, filptr pos = {}) {
  addlogtype e(db, kind);
  e.slot = slot;
  e.index = index;
  e.pos = pos;
  e.repairlog();
}

// Logs a finding unless this check (the entries since the data file's last
// heading) already holds the same one: one damaged index met by every
// record of a slot is one finding, and so is one record that neither the
// record check nor the rebuild after it can read.
inline void logonce(tqdbase* db, int32_t kind, int32_t slot, int32_t index, int32_t first = 0, filptr pos = {}) {
  std::vector<addlogtype> since;
  addlogtype e(db, kLogEnd);
  int32_t position = 0;
  while (addlogtype::next(position, e)) {
    if (e.type == kLogHeading) since.clear();
    else since.push_back(e);
  }
  for (const addlogtype& o : since)
    if (o.type == kind && o.slot == slot && o.index == index && samerecord(o.pos, pos)) return;
  logit(db, kind, slot, index, first, pos);
}

// Damage a step met that the check reports and goes on from: a damaged
// index (its mark is set when a walk meets it), a broken directory record.
inline bool isdamage(int16_t code) {
  return code == kErrIndexDamaged || code == kErrRecordBroken || code == kErrSlotRecord;
}

// The damaged indexes of a slot object, each logged once (kind 10). True
// when it has any.
inline bool logdamaged(tqdbase* db, tqslot* s, uchar log) {
  bool any = false;
  for (tqindex* idx = s ? s->indexes() : nullptr; idx; idx = idx->next()) {
    if (!idx->damaged()) continue;
    any = true;
    if (log) logonce(db, kLogIndexDamaged, s->number(), idx->number());
  }
  return any;
}

// A slot the check cannot load or read for damage: the damaged indexes of
// the directories it is found through, else the slot's own damage (an
// index of its that cannot be read, kind 10 without an index number; its
// directory record, kind 3), each logged once.
inline void logslotdamage(tqdbase* db, int32_t slot, int16_t code, uchar log) {
  // Both directories' damaged indexes are logged, so both are walked before
  // either answer is looked at.
  const bool bysname = logdamaged(db, db->hsslot, log);
  const bool bynumber = logdamaged(db, db->hislot, log);
  const bool dirs = bysname || bynumber;
  if (dirs || !log) return;
  if (code == kErrIndexDamaged)
    logonce(db, kLogIndexDamaged, slot, 0);
  else
    logonce(db, kLogChains, slot, 0);
}

// While a repair runs, a slot whose index header cannot be read still
// loads, the index made anew from its key definition and marked damaged,
// so that the repair can build it from the records. The slots the repair
// gives back after a failure are read as any other reader reads them.
class repairscope {
 public:
  repairscope(tqdbase* db, uchar repair) : mDb(db), mWas(db->repairing()) {
    if (repair) mDb->setrepairing(1);
  }
  ~repairscope() { end(); }
  void end() { mDb->setrepairing(mWas); }
  repairscope(const repairscope&) = delete;
  repairscope& operator=(const repairscope&) = delete;

 private:
  tqdbase* mDb;
  uchar mWas;
};

// The progress of a walk: every ten units advance the working message by
// ten and let the user break off (not while repairing).
struct progress {
  explicit progress(bool breakable) : mBreakable(breakable) {}
  int16_t tick() {
    if (++mUnits % 10 != 0) return 0;
    workinc(10, 1, 0);
    return timedesc(mBreakable ? 1 : 0, 0, 0) ? kErrCancelled : 0;
  }
  bool mBreakable;
  int32_t mUnits = 0;
};

// The error a failed step left: the one pending in the transaction, else
// the code given.
inline int16_t pendingor(tqtrans* tr, int16_t code) {
  const int16_t e = tr->geterr();
  return e ? e : code;
}

// Ends the work transaction of a check: an error stays pending, so that the
// commit keeps nothing of a failed repair.
inline int16_t endwork(tqdbase* db, tqtrans* tr, tqtrans* work, int16_t code) {
  if (code) work->seterr(code, 0);
  const int16_t result = db->finishtrans(tr, work, code);
  if (result && work == tr) tr->seterr(result, 0);
  return result;
}

inline void getbytes(crbtype& row, short col, uchar* out, int32_t max) {
  std::memset(out, 0, static_cast<std::size_t>(max));
  fldval v;
  row.getfval(col, 127, 0, v);
  if (v.gettype() != kBinary && v.gettype() != kPicture) return;
  int32_t n = 0;
  v.getbinary(max, out, n);
}

// Walks a directory slot in the order of one of its indexes with a row of
// its own, calling each(row) for every record. 0, 1263 when the index is
// missing, 1109 without memory, or the find's error.
template <class F>
int16_t walkdir(tqtrans* tr, tqslot* dir, int32_t index, F each) {
  if (!dir) return kErrIndexRecord;
  short err = 0;
  crbtype row(tr, dir, err, nullptr);
  if (err) return kErrRecNoMemory;
  if (!tqslot::keybuffer(&row, index)) return kErrIndexRecord;
  row.recset(0);
  int16_t r = dir->find(0, tr, &row, index, 1, nullptr, 0);
  walkseen seen;
  for (int32_t steps = 0; r == 0 && steps < kMaxWalk; ++steps) {
    if (seen.again(row.currpos())) break;
    each(row);
    r = dir->find(2, tr, &row, index, 1, nullptr, 0);
  }
  if (r >= 100) {
    tr->clearerr();
    return r;
  }
  return 0;
}

// What the structure check keeps of each slot and index record.
struct slotseen {
  int32_t number = 0;
  xslotinfo info;
  uchar oldblocksok = 0;   // may own blocks of the older format
  int32_t recblocks = 0;
  int32_t oldblocks = 0;
  filptr heads[kChainCount];
  bool unreachable = false;  // a repair cannot load it: its blocks stay as they are
  bool nameless = false;     // its directory record holds no name
};
struct indexseen {
  int32_t number = 0;
  int32_t blocks = 0;
  int32_t stored = 0;  // the count in its header
  int32_t slot = 0;
};

// The record starts of a slot's record chains: each(at) for every entry
// whose flag byte starts a record, at its file pointer, once. A chain ends
// at a block any chain met before, one it cannot read or that is not the
// slot's.
// 0, or the first non-zero answer of each or of the progress.
template <class F>
int16_t eachrecord(tqdbase* db, tqtrans* tr, tqslot* s, progress& prog, F each) {
  const uchar form = db->wideptrs();
  // One block is in one chain: chains that meet (damaged links) end where
  // they meet, so that no record is seen twice.
  walkseen seen;
  for (short c = 0; c < kRecordChains; ++c) {
    filptr p = s->chainhead(c);
    while (p.segment) {
      p.offset = 0;
      if (seen.again(p)) break;
      if (const int16_t e = prog.tick()) return e;
      uchar* d = nullptr;
      if (!readblock(db, tr, p.segment, p.block, d) || d[kRecMark] != kRecBlockKind ||
          (xlongat(d) != s->number() && !db->chainowned(p, s->number())))
        break;
      const auto* blk = reinterpret_cast<const xrecblk*>(d);
      const short n = blk->slots();
      // The starts are taken before any record is read: reading moves
      // blocks in the cache.
      std::vector<short> starts;
      if (n <= kRecMaxSlots) {
        for (short k = 1; k <= n; ++k) {
          const short off = blk->entry(k);
          if (off < kRecTable + 2 * n || off >= kRecMark || blk->fgl(k) <= 0) continue;
          const uchar flag = d[off];
          if ((flag & kFragFirstBit) && !(flag & kFragKindMask)) starts.push_back(k);
        }
      }
      const filptr next = fptrat(form, d + 4);
      for (short k : starts)
        if (const int16_t e = each(filptr{p.segment, k, p.block})) return e;
      if (sameblock(next, p)) break;
      p = next;
    }
  }
  return 0;
}

// Reads the chain of every value a row just read stores apart from its
// record, as a scan that reads the row's fields does: the read of a record
// delivers it without them, and a broken chain of one of them is met only
// by the first read of that field, which then answers 1264. 0 when every
// one reads; otherwise what the reads met (an error already pending is
// what they meet), taken back from the transaction.
inline int16_t readvalues(tqtrans* tr, crbtype& row) {
  ownedhandle bytes;
  for (short i = 1; i <= row.fcnt() && !tr->geterr(); ++i) {
    dfttype type = 0;
    (void)row.readapart(i, type, bytes.h);
  }
  const int16_t e = tr->geterr();
  tr->clearerr();
  return e;
}

// Walks a directory slot through its record chains instead of an index,
// calling each(row) for every record that reads: the way through a
// directory whose index is damaged. Unordered. 0, or 1109 without memory.
template <class F>
int16_t walkdirrecords(tqdbase* db, tqtrans* tr, tqslot* dir, F each) {
  if (!dir) return kErrIndexRecord;
  short err = 0;
  crbtype row(tr, dir, err, nullptr);
  if (err) return kErrRecNoMemory;
  progress prog(false);
  return eachrecord(db, tr, dir, prog, [&](const filptr& at) -> int16_t {
    if (dir->simpleread(tr, &row, at)) {
      tr->clearerr();
      return 0;
    }
    each(row);
    return 0;
  });
}

// The slot's sequence index, null when it has none.

// Defined in dbcheck.cpp.

// Builds the listed indexes of a slot anew from its records: each is
// emptied (which clears its flags) and gets the key of every record that
// reads. With fixSequence, while the sequence index is among them, a record
// whose number repeats is given a new one first. A record that does not
// read is passed over and logged (kind 7); one that reads but holds a
// stored value that does not is kept, indexed by what it holds, and logged
// (kind 7), and one whose key for an index cannot be made is left out of
// that index and logged (kind 12). A unique field index refuses a key
// that another record already gave it (1279): an index that held two equal
// keys would no longer keep the records apart, and the caller's
// transaction takes the whole rebuild back. The log's entries of kinds 9
// to 12 for them are marked repaired. left (when given) tells whether
// records were kept with damage the rebuild could not mend (kinds 7 and 12
// logged).
int16_t rebuild(tqdbase* db, tqtrans* tr, tqslot* s, const std::vector<tqindex*>& list, progress& prog,
                uchar fixSequence = 0, bool* left = nullptr);

// The indexes the slot's stored definition asks for that the slot has
// none of (their index records lost with a damaged block of the index
// directory, which the structure repair freed), made anew and empty, and
// the sequence index when it is gone: a repair that rebuilds only the
// indexes still listed would answer that all is mended while a find by such
// a field fails. Each made index is logged as one that was dropped (kind
// 9), which the rebuild marks repaired. seqmade: the sequence index was
// made, so that the rebuild gives every record its number again. 0 or the
// error.
int16_t recreatemissing(tqdbase* db, tqtrans* tr, tqslot* s, uchar& seqmade);

// Whether a record block's entry table can be taken as it stands: entries
// whose offsets fall from 510 and stay above the table.
bool soundtable(const xrecblk* blk);

// Gives entry k of a record block up: its bytes leave the block and the
// fragments below it move up by its length, so that it is an unused entry
// of length 0 and every other entry keeps its bytes. (A mark in the header
// byte alone would leave an entry the reader refuses, and with it every
// record of the block.) Only a block whose entry table can be taken as it
// stands is changed so: the lengths of another's are not known, and bytes
// moved by them would land outside the block. False: the table is not
// sound, or k is no entry of it; nothing changed.
bool giveupentry(xrecblk* blk, short k);

// A repair's answer to a user record that did not read whole (e from
// readwhole): a broken chain (1264), of the record or of a value it stores
// apart, is given up (giveuprecord), since no read, delete or repair could
// reach it again, and its kind 7 finding marked repaired. A read that
// failed for another cause (a block that could not be read) is no proof
// of damage: the record stays, and the damage is noted as left. The
// directories' records are the file's slots and indexes and are never
// given up. True when given up; held receives the bytes it counted for.
bool giveupbroken(tqdbase* db, tqtrans* tr, tqslot* s, const filptr& at, int16_t e, int32_t& held);

// Whether a slot object was in use before a check loaded it.
bool loaded(tqdbase* db, int32_t number);

// Unloads a slot object a check loaded, its changes saved first.
void unload(tqdbase* db, tqtrans* tr, tqslot* s, bool here);

// What a copy of a record block has in common with the block it copies
// whatever was written into either's records since: its owner, chain word
// and links, and the first six bytes of each entry (a record's flag, its
// system-value length and sequence number, or a fragment's next pointer),
// which no two blocks of one slot share. Empty for a block whose entry
// table cannot be taken as it stands.
std::string copyidentity(const uchar* d);

// Loads a slot to see that a check can reach it, and unloads it again when
// the check loaded it; each(slot) sees it while it is loaded. 0 when it
// loads; otherwise the error. Damage that kept it from loading (isdamage)
// is taken back from the transaction and left to the caller, which logs it
// (logslotdamage) or mends what it can first.
template <class F>
int16_t reachslot(tqdbase* db, tqtrans* tr, int32_t slot, F each) {
  const bool here = !loaded(db, slot);
  if (tqslot* s = db->getslot(tr, slot, 1)) {
    each(s);
    unload(db, tr, s, here);
    return 0;
  }
  const int16_t e = pendingor(tr, kErrNoSuchSlot);
  if (isdamage(e)) tr->clearerr();
  return e;
}

}  // namespace dbchk
