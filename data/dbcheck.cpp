// Checking and repair of a data file: the structure check over every block
// (free lists, record-block chains), the record check of a slot's record
// blocks, the quick check of the damage marks, the index checks in both
// directions, the rebuilding of indexes, and the repair of what the repair
// log lists. Findings go to the repair log (data/repairlog.h).
//
// Every walk here is bounded: chains that lead back to a block met before,
// lists longer than the file, offsets outside their block end the walk as
// findings, never as a loop or a read outside a block. A repair is one
// transaction like any other change: what it wrote reaches the file at its
// commit, or goes back with the journal when it fails.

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

namespace {

constexpr int32_t kMaxFindings = 20;   // an index check leaves after this many
constexpr short kRecordChains = 16;    // chains 0-15 hold record starts
constexpr int16_t kStop = -1;          // a walk's own end, not an error

filptr fptrat(uchar form, const uchar* p) {
  filptr f;
  ctofptrC(form, p, f);
  return f;
}

void putfptr(uchar form, const filptr& f, uchar* at) {
  if (f.segment == 0) {
    std::memset(at, 0, 4);
    return;
  }
  uchar* p = at;
  cfmfptrC(form, f, p);
}

bool sameblock(const filptr& a, const filptr& b) { return a.segment == b.segment && a.block == b.block; }

bool samerecord(const filptr& a, const filptr& b) { return sameblock(a, b) && a.offset == b.offset; }

// Reads a block inside its segment through the cache. A block that cannot
// be read answers false and leaves the transaction's error as it was.
bool readblock(tqdbase* db, tqtrans* tr, short seg, int32_t block, uchar*& data) {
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

void logit(tqdbase* db, int32_t kind, int32_t slot = 0, int32_t index = 0, int32_t first = 0, filptr pos = {}) {
  addlogtype e(db, kind);
  e.slot = slot;
  e.index = index;
  e.first = first;
  e.pos = pos;
  e.addlog();
}

void markrepaired(tqdbase* db, int32_t kind, int32_t slot = 0, int32_t index = 0, filptr pos = {}) {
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
void logonce(tqdbase* db, int32_t kind, int32_t slot, int32_t index, int32_t first = 0, filptr pos = {}) {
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
bool isdamage(int16_t code) {
  return code == kErrIndexDamaged || code == kErrRecordBroken || code == kErrSlotRecord;
}

// The damaged indexes of a slot object, each logged once (kind 10). True
// when it has any.
bool logdamaged(tqdbase* db, tqslot* s, uchar log) {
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
void logslotdamage(tqdbase* db, int32_t slot, int16_t code, uchar log) {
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
int16_t pendingor(tqtrans* tr, int16_t code) {
  const int16_t e = tr->geterr();
  return e ? e : code;
}

// Ends the work transaction of a check: an error stays pending, so that the
// commit keeps nothing of a failed repair.
int16_t endwork(tqdbase* db, tqtrans* tr, tqtrans* work, int16_t code) {
  if (code) work->seterr(code, 0);
  const int16_t result = db->finishtrans(tr, work, code);
  if (result && work == tr) tr->seterr(result, 0);
  return result;
}

void getbytes(crbtype& row, short col, uchar* out, int32_t max) {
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
int16_t readvalues(tqtrans* tr, crbtype& row) {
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
tqindex* seqindex(tqslot* s) {
  for (tqindex* idx = s->indexes(); idx; idx = idx->next())
    if (idx->firstfield() == -1) return idx;
  return nullptr;
}

// A record whose sequence number another record already holds in the
// sequence index gets the slot's next number, stored at once, with a kind 20
// entry in the log. 0 or the error.
int16_t renumber(tqdbase* db, tqtrans* tr, tqslot* s, tqindex* seq, crbtype& row, const filptr& at) {
  const int32_t was = row.seqno();
  for (;;) {
    uchar key[tqindex::kMaxKey + 8] = {};
    seq->getival(tr, &row, key, 0, 0);
    filptr found;
    uchar exact = 0;
    if (!seq->findind(tr, key, found, exact, 0, 0)) return pendingor(tr, kErrIndexDamaged);
    if (!exact || found.segment == 0 || samerecord(found, at)) break;
    const int32_t last = s->lastseq();
    if (last < 0 || last == INT32_MAX) return kErrSlotRecord;
    s->setlastseq(last + 1);
    row.putsfval(-1, last + 1);
    row.setseqno(last + 1);
    s->writeslot(tr);
  }
  if (row.seqno() == was) return 0;
  if (const int16_t e = s->simpleupdate(tr, &row, 0)) return pendingor(tr, e);
  addlogtype e(db, kLogRenumbered);
  e.slot = s->number();
  e.first = was;
  e.second = row.seqno();
  e.pos = at;
  e.addlog();
  return 0;
}

// Whether the first field an index's header names is that of its key
// definition's first item (a key without items has nothing to agree with).
bool firstfieldsound(tqindex* idx) {
  return idx->key().getitemcount() < 1 || idx->firstfield() == idx->key().item(1).field;
}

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
                uchar fixSequence = 0, bool* left = nullptr) {
  if (list.empty()) return 0;
  for (tqindex* idx : list) {
    idx->clearind(tr);
    // Emptied, a header whose first field is not its key's takes it from
    // the key (firstfieldsound).
    if (!firstfieldsound(idx)) {
      idx->setupnew(idx->key().item(1).field, idx->unique(), filptr{});
      idx->writeindex(tr, 0);
    }
  }
  if (tr->geterr()) return tr->geterr();
  short err = 0;
  crbtype row(tr, s, err, nullptr);
  if (err) return kErrRecNoMemory;
  tqindex* seq = fixSequence ? seqindex(s) : nullptr;
  if (seq && std::find(list.begin(), list.end(), seq) == list.end()) seq = nullptr;
  struct brokenkey {
    int32_t index;
    int32_t seq;
    filptr at;
  };
  std::vector<brokenkey> broken;
  std::vector<brokenkey> unreadable;
  const int16_t code = eachrecord(db, tr, s, prog, [&](const filptr& at) -> int16_t {
    if (s->simpleread(tr, &row, at)) {
      // A record start that does not read is in no index; it stays as it
      // is and the damage is logged.
      tr->clearerr();
      unreadable.push_back(brokenkey{0, 0, at});
      return 0;
    }
    // The record reads but a value it stores apart does not: it is kept
    // and indexed by what it holds, and the damage logged.
    if (readvalues(tr, row)) unreadable.push_back(brokenkey{0, row.seqno(), at});
    if (seq)
      if (const int16_t e = renumber(db, tr, s, seq, row, at)) return e;
    for (tqindex* idx : list) {
      if (idx->unique() && idx->firstfield() > 0) {
        // The key without its sequence number finds any other record
        // whose key is equal in every other item.
        uchar probe[tqindex::kMaxKey + 8] = {};
        idx->getival(tr, &row, probe, 0, 1);
        filptr found;
        uchar exact = 0;
        if (!idx->findind(tr, probe, found, exact, 0, 1)) return pendingor(tr, kErrIndexDamaged);
        if (exact && found.segment) return kErrDuplicateKey;
      }
      uchar key[tqindex::kMaxKey + 8] = {};
      idx->getival(tr, &row, key, 0, 0);
      if (tr->geterr() == kErrRecordBroken) {
        // A key held in a broken stored value cannot be made: the record
        // stays as it is, missing from this index, and the damage is
        // logged; the rest of the rebuild goes on.
        tr->clearerr();
        broken.push_back(brokenkey{idx->number(), row.seqno(), at});
        continue;
      }
      if (const int16_t e = idx->insertind(tr, key, at)) return pendingor(tr, e);
    }
    return 0;
  });
  if (code) return code;
  for (tqindex* idx : list) {
    // The slot was logged without the index whose header could not be read.
    if (idx->headerreset()) markrepaired(db, kLogIndexDamaged, s->number(), 0);
    markrepaired(db, kLogIndexDropped, s->number(), idx->number());
    for (int32_t kind : {kLogIndexDamaged, kLogKeyNoRecord, kLogRecordNoKey})
      markrepaired(db, kind, s->number(), idx->number());
  }
  for (const brokenkey& b : broken) logit(db, kLogRecordNoKey, s->number(), b.index, b.seq, b.at);
  // The record check before the rebuild may have logged the same records.
  for (const brokenkey& b : unreadable) logonce(db, kLogFragChain, s->number(), 0, b.seq, b.at);
  if (left) *left = !broken.empty() || !unreadable.empty();
  return s->saveslot(tr) ? 0 : pendingor(tr, kErrSlotRecord);
}

// The indexes the slot's stored definition asks for that the slot has
// none of (their index records lost with a damaged block of the index
// directory, which the structure repair freed), made anew and empty, and
// the sequence index when it is gone: a repair that rebuilds only the
// indexes still listed would answer that all is mended while a find by such
// a field fails. Each made index is logged as one that was dropped (kind
// 9), which the rebuild marks repaired. seqmade: the sequence index was
// made, so that the rebuild gives every record its number again. 0 or the
// error.
int16_t recreatemissing(tqdbase* db, tqtrans* tr, tqslot* s, uchar& seqmade) {
  seqmade = 0;
  if (s->issystem()) return 0;
  rdeftype* stored = nullptr;
  if (s->catalogue(tr, stored) || !stored) {
    delete stored;
    return 0;
  }
  std::vector<tqindex*> made;
  bool hasseq = false;
  for (tqindex* idx = s->indexes(); idx; idx = idx->next()) hasseq |= idx->firstfield() == -1;
  int16_t code = 0;
  if (!hasseq) {
    finfotype seq;
    seq.type = kSequence;
    if (tqindex* idx = s->newindex(tr, -1, seq, 0, 1, 0, 0)) {
      made.push_back(idx);
      seqmade = 1;
    } else {
      code = pendingor(tr, kErrIndexRecord);
    }
  }
  for (short n = 1; !code && n <= stored->indcnt(); ++n) {
    uchar unique = 0;
    cdeftype key(db->ordering());
    if (!fieldindexkey(stored, n, unique, key)) continue;
    bool have = false;
    for (tqindex* idx = s->indexes(); idx && !have; idx = idx->next())
      have = idx->firstfield() > 0 && key.issame(idx->key(), 0);
    if (have) continue;
    str255 name;
    stored->getindname(n, name);
    tqindex* idx = s->newindex(tr, unique, key, 0, name);
    if (!idx) {
      code = pendingor(tr, kErrIndexRecord);
      break;
    }
    made.push_back(idx);
  }
  delete stored;
  if (code) return code;
  for (tqindex* idx : made) {
    idx->setinddam(tr, 0, 1);
    logit(db, kLogIndexDropped, s->number(), idx->number());
  }
  if (!made.empty() && s->checkcrbind()) return kErrRecNoMemory;
  return 0;
}

// Whether entry k of a record block with sound offsets can be read as a
// fragment of the block's kind: its header byte names that kind and its
// length fits a last fragment (header and 4 to 493 bytes) or another one
// (header, next pointer and at least one byte). The reader refuses the whole
// block when one entry cannot, so a repair must find each such entry.
bool soundentry(const xrecblk* blk, short k) {
  const short len = blk->fgl(k);
  if (len <= 0) return true;
  const uchar h = blk->b[blk->entry(k)];
  const uchar kind = (blk->word() & kValueBlockBit) ? kFragValue : kFragRecord;
  if ((h & kFragKindMask) != kind || len > 1 + kFragLastMax) return false;
  return (h & kFragLastBit) ? len - 1 >= kFragLastMin : len >= 6;
}

// Whether a record block's entry table can be taken as it stands: entries
// whose offsets fall from 510 and stay above the table.
bool soundtable(const xrecblk* blk) {
  const short n = blk->slots();
  if (n < 1 || n > kRecMaxSlots) return false;
  short above = kRecMark;
  for (short k = 1; k <= n; ++k) {
    const short off = blk->entry(k);
    if (off > above || off < kRecTable + 2 * n) return false;
    above = off;
  }
  return true;
}

// Gives entry k of a record block up: its bytes leave the block and the
// fragments below it move up by its length, so that it is an unused entry
// of length 0 and every other entry keeps its bytes. (A mark in the header
// byte alone would leave an entry the reader refuses, and with it every
// record of the block.) Only a block whose entry table can be taken as it
// stands is changed so: the lengths of another's are not known, and bytes
// moved by them would land outside the block. False: the table is not
// sound, or k is no entry of it; nothing changed.
bool giveupentry(xrecblk* blk, short k) {
  if (!soundtable(blk) || k < 1 || k > blk->slots()) return false;
  const short len = blk->fgl(k);
  if (len <= 0) return true;
  const short n = blk->slots();
  const short low = blk->lowmark();
  const short off = blk->entry(k);
  std::memmove(blk->b + low + len, blk->b + low, static_cast<size_t>(off - low));
  std::memset(blk->b + low, 0, static_cast<size_t>(len));
  blk->setentry(k, static_cast<short>(off + len));
  for (short j = static_cast<short>(k + 1); j <= n; ++j) blk->setentry(j, static_cast<short>(blk->entry(j) + len));
  return true;
}

// The entries of a record block whose bytes cannot be told, for a block
// with offsets out of order whose entry count can still be trusted: the
// count leaves room for its entry table, and the last offset lies between
// the table and 510 and gives the free-space class the block is stored
// with (a damaged count reads its last offset from elsewhere, and offsets
// left in the free space look valid, so only that agreement vouches for
// the count). An offset outside the last offset and 510, or out of order
// with its neighbour (both are suspect then: either may be the damaged
// one), tells neither where its own fragment begins nor where the one
// below it ends: both are lost. Every other entry keeps its bytes. False:
// the count cannot be trusted.
bool lostentries(const xrecblk* blk, std::vector<short>& lost) {
  lost.clear();
  const short n = blk->slots();
  if (n < 1 || kRecTable + 2 * n > kRecMark) return false;
  const short low = blk->entry(n);
  if (low < kRecTable + 2 * n || low > kRecMark) return false;
  if ((blk->blockclass() & 0x0F) != xrecblk::ncalcblkc(low, n)) return false;
  std::vector<uchar> suspect(static_cast<size_t>(n) + 2, 0);
  for (short k = 1; k < n; ++k)
    if (blk->entry(k) > kRecMark || blk->entry(k) < low) suspect[k] = 1;
  // Entry n is never suspect: every offset left is at or above it.
  for (bool again = true; again;) {
    again = false;
    short above = 0;
    for (short k = 1; k <= n; ++k) {
      if (suspect[k]) continue;
      if (above && blk->entry(k) > blk->entry(above)) {
        suspect[k] = suspect[above] = 1;
        again = true;
      }
      above = k;
    }
  }
  for (short k = 1; k <= n; ++k)
    if (suspect[k] || suspect[k - 1]) lost.push_back(k);
  return true;
}

// Gives the lost entries of a block up (lostentries): each run of them
// loses the bytes between the offsets that are trusted around it (the one
// above the run and the run's last, which is never suspect), the fragments
// below move up over them, and the run's entries become unused entries of
// length 0, so that every other entry keeps its number and its bytes.
void droplost(xrecblk* blk, const std::vector<short>& lost) {
  const short n = blk->slots();
  for (size_t i = 0; i < lost.size();) {
    size_t j = i;
    while (j + 1 < lost.size() && lost[j + 1] == lost[j] + 1) ++j;
    const short first = lost[i], last = lost[j];
    const short top = first == 1 ? kRecMark : blk->entry(static_cast<short>(first - 1));
    const short bottom = blk->entry(last);
    const short low = blk->entry(n);
    const short len = static_cast<short>(top - bottom);
    std::memmove(blk->b + low + len, blk->b + low, static_cast<size_t>(bottom - low));
    std::memset(blk->b + low, 0, static_cast<size_t>(len));
    for (short k = first; k <= last; ++k) blk->setentry(k, top);
    for (short k = static_cast<short>(last + 1); k <= n; ++k)
      blk->setentry(k, static_cast<short>(blk->entry(k) + len));
    i = j + 1;
  }
}

// What a copy of a record block has in common with the block it copies
// whatever was written into either's records since: its owner, chain word
// and links, and the first six bytes of each entry (a record's flag, its
// system-value length and sequence number, or a fragment's next pointer),
// which no two blocks of one slot share. Empty for a block whose entry
// table cannot be taken as it stands.
std::string copyidentity(const uchar* d) {
  const auto* blk = reinterpret_cast<const xrecblk*>(d);
  if (!soundtable(blk)) return {};
  std::string id(reinterpret_cast<const char*>(d), kRecTable);
  for (short k = 1; k <= blk->slots(); ++k) {
    const short off = blk->entry(k);
    if (blk->fgl(k) >= 6) id.append(reinterpret_cast<const char*>(d + off), 6);
  }
  return id;
}

// Whether a record pointer of an index key leads to a record start of the
// slot: a record block of the slot with sound offsets, an entry within its
// count, at or above its lowest offset, whose flag byte starts a record.
bool leadstorecord(tqdbase* db, tqtrans* tr, int32_t slot, const filptr& rec) {
  uchar* d = nullptr;
  if (!readblock(db, tr, rec.segment, rec.block, d) || d[kRecMark] != kRecBlockKind || xlongat(d) != slot)
    return false;
  const auto* blk = reinterpret_cast<const xrecblk*>(d);
  const short n = blk->slots();
  if (n > kRecMaxSlots || n < 1) return false;
  const short low = blk->lowmark();
  if (low < kRecTable + 2 * n || low > kRecMark) return false;
  if (rec.offset < 1 || rec.offset > n) return false;
  const short off = blk->entry(rec.offset);
  if (off < low || off >= kRecMark || blk->fgl(rec.offset) <= 0) return false;
  const uchar flag = d[off];
  return (flag & kFragFirstBit) && !(flag & kFragKindMask);
}

// Gives up the record that starts at entry at of a record block of the
// slot, as a repair gives up a record whose chain is broken: the entry
// leaves the block (giveupentry), which is written. held receives the
// data bytes the entry counted for. False when at is no longer a record
// start of the slot (nothing is changed then).
bool giveuprecord(tqdbase* db, tqtrans* tr, int32_t slot, const filptr& at, int32_t& held) {
  held = 0;
  if (!leadstorecord(db, tr, slot, at)) return false;
  uchar* d = nullptr;
  if (!readblock(db, tr, at.segment, at.block, d)) return false;
  const heldblock keep(db->manager(), d);
  auto* blk = reinterpret_cast<xrecblk*>(d);
  const short len = blk->fgl(at.offset);
  const bool last = (d[blk->entry(at.offset)] & kFragLastBit) != 0;
  if (!giveupentry(blk, at.offset)) return false;
  held = std::max(0, len - (last ? 1 : 5));
  db->manager()->writeblk(d);
  return true;
}

// Reads the record that starts at `at` as a scan reads it, the values it
// stores apart included (readvalues). 0 when all of it reads; otherwise
// what the reads met, taken back from the transaction. seq receives the
// record's sequence number when the record itself read (else 0).
int16_t readwhole(tqtrans* tr, tqslot* s, crbtype& row, const filptr& at, int32_t& seq) {
  seq = 0;
  if (const int16_t e = s->simpleread(tr, &row, at)) {
    const int16_t met = pendingor(tr, e);
    tr->clearerr();
    return met;
  }
  seq = row.seqno();
  return readvalues(tr, row);
}

// A repair's answer to a user record that did not read whole (e from
// readwhole): a broken chain (1264), of the record or of a value it stores
// apart, is given up (giveuprecord), since no read, delete or repair could
// reach it again, and its kind 7 finding marked repaired. A read that
// failed for another cause (a block that could not be read) is no proof
// of damage: the record stays, and the damage is noted as left. The
// directories' records are the file's slots and indexes and are never
// given up. True when given up; held receives the bytes it counted for.
bool giveupbroken(tqdbase* db, tqtrans* tr, tqslot* s, const filptr& at, int16_t e, int32_t& held) {
  held = 0;
  if (s != db->hsslot && s != db->hislot && e == kErrRecordBroken && giveuprecord(db, tr, s->number(), at, held)) {
    markrepaired(db, kLogFragChain, s->number(), 0, at);
    return true;
  }
  db->noteleftdamage(e >= 100 ? e : kErrRecordBroken);
  return false;
}

// Takes every key that leads to no record start out of the slot's indexes,
// after a repair gave records of the slot up, so that no find reaches where
// a record was: each index's keys are walked, those found are deleted
// afterwards. An index whose walk or delete meets damage is built anew
// from the records instead (the given-up ones are no longer among them).
// A dropped index holds no keys. 0 or the error.
int16_t dropgivenup(tqdbase* db, tqtrans* tr, tqslot* s, progress& prog) {
  const uchar form = db->wideptrs();
  for (tqindex* idx = s->indexes(); idx; idx = idx->next()) {
    if (idx->dropped()) continue;
    const short kl = idx->keylen();
    bool sound = kl >= 1 && kl <= tqindex::kMaxKey && !idx->damaged();
    struct stale {
      uchar key[tqindex::kMaxKey] = {};
      filptr rec;
    };
    std::vector<stale> keys;
    filptr pos;
    uchar* data = nullptr;
    if (sound) idx->fstlstind(1, tr, pos, data);
    for (int32_t steps = 0; sound && pos.segment && data && steps < kMaxWalk; ++steps) {
      const uchar* entry = data + pos.offset;
      const filptr rec = fptrat(form, entry + kl);
      if (rec.segment) {
        const heldblock keep(db->manager(), data);
        if (!leadstorecord(db, tr, s->number(), rec)) {
          stale k;
          std::memcpy(k.key, entry, static_cast<std::size_t>(kl));
          k.rec = rec;
          keys.push_back(k);
        }
      }
      sound = idx->nxtprvind(1, tr, pos, data);
    }
    sound = sound && !tr->geterr() && !idx->damaged();
    for (size_t i = 0; sound && i < keys.size(); ++i) sound = idx->deleteind(tr, keys[i].key, keys[i].rec) == 0;
    if (sound) continue;
    tr->clearerr();
    if (const int16_t e = rebuild(db, tr, s, {idx}, prog)) return e;
  }
  return 0;
}

// Every record of the slot against the listed indexes: a record whose key
// is not found, or found at another record, is a kind 12 finding. Stops
// after more than twenty. Each finding needs repair and sets needs: a
// check that logged one does not answer that the file is sound. A lookup
// that meets a damaged index is not a record missing from it: the index is
// logged damaged (kind 10, needs set) and left out of the rest.
int16_t checkrecordkeys(tqdbase* db, tqtrans* tr, tqslot* s, std::vector<tqindex*>& list, uchar log,
                        progress& prog, uchar& needs) {
  if (list.empty()) return 0;
  short err = 0;
  crbtype row(tr, s, err, nullptr);
  if (err) return kErrRecNoMemory;
  int32_t findings = 0;
  const int16_t code = eachrecord(db, tr, s, prog, [&](const filptr& at) -> int16_t {
    if (s->simpleread(tr, &row, at)) {
      tr->clearerr();
      return 0;
    }
    for (size_t i = 0; i < list.size();) {
      tqindex* idx = list[i];
      uchar key[tqindex::kMaxKey + 8] = {};
      idx->getival(tr, &row, key, 0, 0);
      filptr found;
      uchar exact = 0;
      const bool ok = idx->findind(tr, key, found, exact, 0, 0);
      if (ok && exact && samerecord(found, at)) {
        ++i;
        continue;
      }
      const bool damaged = !ok && (tr->geterr() == kErrIndexDamaged || idx->damaged());
      tr->clearerr();
      if (damaged) {
        needs = 1;
        if (log) logonce(db, kLogIndexDamaged, s->number(), idx->number());
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      ++i;
      ++findings;
      needs = 1;
      if (log) logit(db, kLogRecordNoKey, s->number(), idx->number(), row.seqno(), at);
    }
    return findings > kMaxFindings || list.empty() ? kStop : 0;
  });
  return code == kStop ? 0 : code;
}

// Every key of one index against the records: a key whose record pointer
// names a segment but leads to no record start is a kind 11 finding (needs
// set, as for kind 12). The index is left after twenty, and when its walk
// meets damage (logged as a damaged index, kind 10, with needs set).
int16_t checkindexkeys(tqdbase* db, tqtrans* tr, tqslot* s, tqindex* idx, uchar log, progress& prog,
                       uchar& needs) {
  const short kl = idx->keylen();
  if (kl < 1 || kl > tqindex::kMaxKey) return 0;
  cdeftype& def = idx->key();
  const short items = def.getitemcount();
  const bool seqlast = items > 0 && def.item(items).field == -1 && kl >= 4;
  const uchar form = db->wideptrs();
  filptr pos;
  uchar* data = nullptr;
  idx->fstlstind(1, tr, pos, data);
  int32_t findings = 0;
  // A walk that comes back within its block to an entry at or before the
  // last (a block that leads to itself), or to a block it left at an entry
  // at or before the last it met there, is going round a damaged link of the
  // index: the index is damaged, and no key is met (and logged) twice. (A
  // block above the leaves may hold record entries among its child entries,
  // a leaf left with one entry having handed it up: the walk comes back to
  // it after each child, at its next entry.)
  std::unordered_map<int64_t, short> leftat;
  const auto blockkey = [](const filptr& p) {
    return static_cast<int64_t>(p.segment) << 32 | static_cast<uint32_t>(p.block);
  };
  filptr last;
  bool round = false;
  for (int32_t steps = 0; pos.segment && data && steps < kMaxWalk; ++steps) {
    bool back;
    if (last.segment && sameblock(pos, last)) {
      back = pos.offset <= last.offset;
    } else {
      if (last.segment) leftat[blockkey(last)] = last.offset;
      const auto seen = leftat.find(blockkey(pos));
      back = seen != leftat.end() && pos.offset <= seen->second;
    }
    if (back) {
      round = true;
      break;
    }
    last = pos;
    if (const int16_t e = prog.tick()) return e;
    uchar entry[tqindex::kMaxKey + 4];
    std::memcpy(entry, data + pos.offset, static_cast<std::size_t>(kl) + 4);
    const filptr rec = fptrat(form, entry + kl);
    if (rec.segment) {
      const heldblock keep(db->manager(), data);
      if (!leadstorecord(db, tr, s->number(), rec)) {
        ++findings;
        needs = 1;
        if (log) logit(db, kLogKeyNoRecord, s->number(), idx->number(), seqlast ? xlongat(entry + kl - 4) : 0, pos);
        if (findings >= kMaxFindings) break;
      }
    }
    if (!idx->nxtprvind(1, tr, pos, data)) break;
  }
  const int16_t e = tr->geterr();
  tr->clearerr();
  if (round || e == kErrIndexDamaged || idx->damaged()) {
    needs = 1;
    if (log) logonce(db, kLogIndexDamaged, s->number(), idx->number());
    return 0;
  }
  return e;
}

// The keys of one index against the places its tree gives them: every
// entry of a child's subtree lies after the entry before the child's and
// at or before the child's own key, which is the subtree's last key (only
// the entries along the right edge may stay below the keys appended after
// them). A search for a key between a subtree's last key and a higher
// child key stops past the leaf's end, short of the next leaf; one for a
// key below a lower child key goes on past the entry it seeks. Neither is
// seen by a walk, which reads the entries in order whatever their places.
struct keybounds {
  tqindex* idx;
  tqtrans* tr;
  tqdmanager* man;
  uchar form;
  short kl;
  bool distinct;
  int64_t budget;

  int16_t compare(const uchar* a, const uchar* b) const { return idx->key().compare(a, b, 0, 0); }
  // Whether key lies after lo (at lo where keys may repeat).
  bool after(const uchar* key, const uchar* lo) const {
    if (!lo) return true;
    const int16_t c = compare(key, lo);
    return c > 0 || (c == 0 && !distinct);
  }
  // Walks the subtree of blk: its entries after lo, at or before hi (none:
  // the right edge); last receives the subtree's last key. False when a
  // key lies out of its place or a block cannot be read.
  bool walk(const filptr& blk, short level, const uchar* lo, const uchar* hi, uchar* last) {
    uchar* d = nullptr;
    short n = 0;
    if (level > tqindex::kMaxDepth || --budget < 0 || !idx->read(tr, blk, d, &n) || (n == 0 && level > 1)) return false;
    const heldblock keep(man, d);
    uchar prev[tqindex::kMaxKey];
    const uchar* before = lo;
    for (short k = 0; k < n; ++k) {
      const uchar* e = d + tqindex::kEntryStart + k * idx->entlen();
      if (!after(e, before)) return false;
      const filptr p = fptrat(form, e + kl);
      const bool edge = !hi && k == n - 1;
      if (p.offset == tqindex::kChildOffset) {
        uchar sub[tqindex::kMaxKey];
        if (!walk(filptr{p.segment, 0, p.block}, static_cast<short>(level + 1), before, edge ? nullptr : e, sub))
          return false;
        if (!edge && compare(sub, e) != 0) return false;
        std::memcpy(prev, edge ? sub : e, static_cast<size_t>(kl));
      } else {
        if (hi && compare(e, hi) > 0) return false;
        std::memcpy(prev, e, static_cast<size_t>(kl));
      }
      before = prev;
    }
    if (n > 0) std::memcpy(last, prev, static_cast<size_t>(kl));
    else if (lo) std::memcpy(last, lo, static_cast<size_t>(kl));
    return true;
  }
};

// The index's keys in their places (keybounds): an index whose tree puts
// a key out of its place is logged damaged (kind 10, needs set).
int16_t checkkeyplaces(tqdbase* db, tqtrans* tr, tqslot* s, tqindex* idx, uchar log, uchar& needs) {
  const short kl = idx->keylen();
  if (kl < 1 || kl > tqindex::kMaxKey || idx->root().segment == 0) return 0;
  const cdeftype& def = idx->key();
  const short items = def.getitemcount();
  int64_t blocks = 1;
  for (short i = 1; i <= db->segcount(); ++i) blocks += db->seghighwater(i);
  keybounds walk{idx, tr, db->manager(), db->wideptrs(), kl, items > 0 && def.item(items).field == -1, blocks};
  uchar last[tqindex::kMaxKey];
  if (walk.walk(idx->root(), 1, nullptr, nullptr, last)) return 0;
  const int16_t e = tr->geterr();
  tr->clearerr();
  if (e && e != kErrIndexDamaged) return e;
  needs = 1;
  if (log) logonce(db, kLogIndexDamaged, s->number(), idx->number());
  return 0;
}

// Whether a slot object was in use before a check loaded it.
bool loaded(tqdbase* db, int32_t number) {
  for (tqslot* s = db->slots; s; s = s->next())
    if (s->number() == number) return true;
  return false;
}

// Unloads a slot object a check loaded, its changes saved first.
void unload(tqdbase* db, tqtrans* tr, tqslot* s, bool here) {
  if (!here || !s || s == db->hsslot || s == db->hislot || s->crbs()) return;
  if (s->changed() && !s->saveslot(tr)) return;
  db->delslot(s);
}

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

// Marks repaired the log's kind 7 entries of a user slot (a record that
// did not read, at its place) whose records now read whole, after the
// repair of the slot's records. 0 or the error.
int16_t markwhole(tqdbase* db, tqtrans* tr, int32_t slot, const std::vector<addlogtype>& open) {
  const bool here = !loaded(db, slot);
  tqslot* s = db->getslot(tr, slot, 1);
  if (!s) return pendingor(tr, kErrNoSuchSlot);
  {
    short err = 0;
    crbtype row(tr, s, err, nullptr);
    if (err) return kErrRecNoMemory;
    for (const addlogtype& e : open) {
      if (e.type != kLogFragChain || e.slot != slot || !e.pos.offset || !leadstorecord(db, tr, slot, e.pos)) continue;
      int32_t seq = 0;
      const int16_t code = readwhole(tr, s, row, e.pos, seq);
      if (code == kErrRecNoMemory) return code;
      if (!code) markrepaired(db, kLogFragChain, slot, 0, e.pos);
    }
  }
  unload(db, tr, s, here);
  return 0;
}

// After a check or repair that failed and was taken back: every user slot
// in use follows the disk again (its indexes may have been rebuilt).
void forgetrepairs(tqdbase* db, tqtrans* tr) {
  for (tqslot* s = db->slots; s; s = s->next())
    if (s != db->hsslot && s != db->hislot) forgetwork(db, tr, s);
}

tqtrans* curr() { return threadDMvars::current().currtrans; }

}  // namespace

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

// ---------------------------------------------------------------------------
// The record check

int16_t tqdbase::checkrecblock(tqtrans* tr, int32_t slot, filptr block, uchar recordChain, uchar log, uchar repair,
                               uchar& bad, filptr& next, int32_t& records, int64_t& bytes, int32_t& largest) {
  bad = 0;
  next = filptr{};
  block.offset = 0;
  uchar* d = nullptr;
  if (!readblock(this, tr, block.segment, block.block, d) || d[kBlkMarker] != kMarkRecord || xlongat(d) != slot ||
      sameblock(fptrat(mPtrForm, d + 4), block)) {
    bad = 1;
    if (log) logit(this, kLogBadChainBlock, slot, 0, 0, block);
    return 0;
  }
  const heldblock keep(mManager, d);
  next = fptrat(mPtrForm, d + 4);
  next.offset = 0;
  auto* blk = reinterpret_cast<xrecblk*>(d);
  const short n = blk->slots();
  if (n > kRecMaxSlots) return 0;

  // The offsets fall from 510 and stay above the entry table.
  short above = kRecMark;
  bool inorder = true;
  for (short k = 1; k <= n && inorder; ++k) {
    const short off = blk->entry(k);
    inorder = off <= above && off >= kRecTable + 2 * n;
    above = off;
  }
  if (!inorder) {
    bad = 1;
    std::vector<short> lost;
    if (!lostentries(blk, lost)) {
      // A count that cannot be trusted: none of the entries can.
      if (log) logit(this, kLogBlockOffsets, slot, 0, 0, block);
      if (repair) {
        ctoxwordC(static_cast<unsigned short>(blk->word() & 0xF800), d + 12);
        mManager->writeblk(d);
        markrepaired(this, kLogBlockOffsets, slot, 0, block);
      }
      return 0;
    }
    // Only the entries whose bytes cannot be told are given up, each named
    // in the log; the block's other records are checked below as usual.
    for (short k : lost)
      if (log) logit(this, kLogBlockOffsets, slot, 0, 0, filptr{block.segment, k, block.block});
    if (!repair) return 0;
    droplost(blk, lost);
    mManager->writeblk(d);
    for (short k : lost) markrepaired(this, kLogBlockOffsets, slot, 0, filptr{block.segment, k, block.block});
  }

  auto chainwhole = [&](filptr at) {
    walkseen seen;
    for (int32_t steps = 0; steps < kMaxWalk; ++steps) {
      if (at.segment == 0) return true;
      if (seen.again(at)) return false;
      uchar* f = nullptr;
      if (!readblock(this, tr, at.segment, at.block, f) || f[kBlkMarker] != kMarkRecord || xlongat(f) != slot)
        return false;
      const auto* fb = reinterpret_cast<const xrecblk*>(f);
      const short cnt = fb->slots();
      if (cnt > kRecMaxSlots || at.offset < 1 || at.offset > cnt) return false;
      const short len = fb->fgl(at.offset);
      const short off = fb->entry(at.offset);
      if (len < 1 || off < kRecTable + 2 * cnt || off + len > kRecMark) return false;
      const uchar flag = f[off];
      if (flag & kFragFirstBit) return false;
      if (flag & kFragLastBit) return true;
      if (len < 5) return false;
      at = fptrat(mPtrForm, f + off + 1);
    }
    return false;
  };
  for (short k = n; k >= 1; --k) {
    if (!soundentry(blk, k)) {
      // An entry the reader cannot take as a fragment (a damaged header
      // byte): given up when repairing, so that the block's other records
      // read again.
      bad = 1;
      const filptr at{block.segment, k, block.block};
      if (log) logit(this, kLogShortEntry, slot, 0, 0, at);
      if (repair) {
        if (!giveupentry(blk, k)) {
          noteleftdamage(kErrRecordBroken);
          continue;
        }
        mManager->writeblk(d);
        markrepaired(this, kLogShortEntry, slot, 0, at);
      }
      continue;
    }
    const short len = blk->fgl(k);
    if (len <= 0) continue;
    const short off = blk->entry(k);
    const uchar flag = d[off];
    const bool last = (flag & kFragLastBit) != 0;
    bytes += std::max(0, len - (last ? 1 : 5));
    if (!(flag & kFragFirstBit) || (flag & kFragKindMask) || !recordChain) continue;
    int32_t kind = 0;
    if (len < (last ? 5 : 4))
      kind = kLogShortEntry;
    else if (last)
      largest = std::max(largest, xlongat(d + off + 2));
    else if (len < 5 || !chainwhole(fptrat(mPtrForm, d + off + 1)))
      kind = kLogFragChain;
    if (!kind) {
      ++records;
      continue;
    }
    bad = 1;
    const filptr at{block.segment, k, block.block};
    if (log) logit(this, kind, slot, 0, 0, at);
    if (!repair) {
      ++records;
      continue;
    }
    // The entry is given up: no longer a record start, and no entry the
    // reader would refuse the block for.
    if (!giveupentry(blk, k)) {
      ++records;
      noteleftdamage(kErrRecordBroken);
      continue;
    }
    bytes -= std::max(0, len - (last ? 1 : 5));
    mManager->writeblk(d);
    markrepaired(this, kind, slot, 0, at);
  }
  return 0;
}

int16_t tqdbase::checkrecs(tqtrans* tr, int32_t slot, uchar log, uchar repair, uchar& needs, uchar& seqlow) {
  needs = 0;
  seqlow = 0;
  const bool here = !loaded(this, slot);
  tqslot* s = getslot(tr, slot, 1);
  if (!s) return pendingor(tr, kErrNoSuchSlot);
  if (!s->readslot(tr, 0, 1)) return pendingor(tr, kErrSlotRecord);
  progress prog(!repair);
  int32_t records = 0;
  int64_t bytes = 0;
  int32_t largest = 0;
  // The directories' records are the file's slots and indexes: never given
  // up by the reads below.
  const bool mayGiveUp = repair && s != hsslot && s != hislot;
  // A repair that changed a record block of the slot may have given records
  // up: the keys that lead to them leave the slot's indexes afterwards,
  // whether or not the indexes are checked after this.
  bool mended = false;
  // A block belongs to one chain: a chain that leads to a block met before,
  // by itself or by another chain, is cut there. Each block is looked at
  // once, and each finding logged once (a bad block is not logged again
  // where another chain meets it).
  walkseen seen;
  walkseen logged;
  for (short c = 0; c < kChainCount; ++c) {
    filptr p = s->chainhead(c);
    while (p.segment) {
      p.offset = 0;
      if (int16_t e = prog.tick()) return e;
      if (seen.again(p)) {
        needs = 1;
        if (log && !logged.again(p)) logit(this, kLogBadChainBlock, slot, 0, 0, p);
        break;
      }
      uchar bad = 0;
      filptr next;
      if (const int16_t e = checkrecblock(tr, slot, p, c < kRecordChains, log, repair, bad, next, records, bytes, largest))
        return e;
      if (bad) {
        needs = 1;
        mended = mended || repair;
        logged.again(p);
      }
      p = next;
    }
  }
  // Every record start is read as a scan reads it, the values it stores
  // apart included: a broken chain of a value lies in blocks no look at the
  // record's own entries reaches, but every read of the record meets it.
  // Such a record is logged (kind 7, with its sequence number when the
  // record itself read). A repair gives it up as it gives up a record whose
  // own chain is broken: no read, delete or repair could reach it again.
  // A read that failed for another cause (a block that could not be read)
  // is no proof of damage: the record stays and the repair says that it
  // did not mend all. A repair reads the records once it has mended the
  // blocks; a check whose blocks have findings leaves the reads to the
  // repair of those, since a record of a block with damaged entries would
  // be logged twice, and would stay logged as broken once the repair of
  // its block had made it read again.
  if (repair || !needs) {
    short err = 0;
    crbtype row(tr, s, err, nullptr);
    if (err) return kErrRecNoMemory;
    const int16_t code = eachrecord(this, tr, s, prog, [&](const filptr& at) -> int16_t {
      int32_t seq = 0;
      const int16_t e = readwhole(tr, s, row, at, seq);
      if (!e) return 0;
      if (e == kErrRecNoMemory) return e;
      needs = 1;
      if (log) logonce(this, kLogFragChain, slot, 0, seq, at);
      if (!repair) return 0;
      int32_t held = 0;
      if (giveupbroken(this, tr, s, at, e, held)) {
        --records;
        bytes -= held;
        mended = true;
      }
      return 0;
    });
    if (code) return code;
  }
  uchar old = 0;
  (void)slotoldlayout(this, tr, slot, old);
  // Keys of a slot that may own blocks of the older format lead into blocks
  // the walk of record starts does not take: they are left alone.
  if (mended && mayGiveUp && !old)
    if (const int16_t e = dropgivenup(this, tr, s, prog)) return e;
  seqlow = s->lastseq() < largest;
  if (seqlow && log && !old) {
    logit(this, kLogSequence, slot);
    needs = 1;
  }
  if (!old && !(needs && !repair)) {
    const int32_t sumbytes = static_cast<int32_t>(std::min<int64_t>(bytes, INT32_MAX));
    if (records != s->records() || sumbytes != s->databytes() || seqlow) {
      const bool counted = records != s->records();
      s->setcounts(records, sumbytes);
      if (seqlow) s->setlastseq(largest);
      s->writeslot(tr);
      if (!s->saveslot(tr) || !s->readslot(tr, 1, 1)) return pendingor(tr, kErrSlotRecord);
      if (counted && log) logit(this, kLogSlotCounts, slot);
      if (seqlow) markrepaired(this, kLogSequence, slot);
    }
  }
  unload(this, tr, s, here);
  return 0;
}

// ---------------------------------------------------------------------------
// The index checks

// fixSequence asks the rebuild to give records whose sequence numbers repeat
// new ones (each renumbering a kind 20 entry of the log); without it every
// record keeps its number.
int16_t tqdbase::checkindexes(tqtrans* tr, int32_t slot, uchar log, uchar repair, uchar fixSequence,
                              uchar& needs) {
  needs = 0;
  const bool here = !loaded(this, slot);
  tqslot* s = getslot(tr, slot, 1);
  if (!s) return pendingor(tr, kErrNoSuchSlot);
  if (!s->readslot(tr, 0, 1)) return pendingor(tr, kErrSlotRecord);
  progress prog(!repair);
  std::vector<tqindex*> list;
  int16_t err = 0;
  // An index whose header names another first field than its key
  // definition's (a damaged byte of its header) is taken for another: an
  // index on the record sequence for one on a field, or the other way, and
  // no row buffer keeps a key for it, so every find through it fails while
  // its keys agree with its records. The check reports it (kind 10); the
  // rebuild of a repair sets its header up from its definition again.
  for (tqindex* idx = s->indexes(); idx; idx = idx->next()) {
    if (firstfieldsound(idx)) continue;
    if (log) logonce(this, kLogIndexDamaged, slot, idx->number());
    if (!repair) needs = 1;
  }
  if (repair) {
    uchar seqmade = 0;
    err = recreatemissing(this, tr, s, seqmade);
    for (tqindex* idx = s->indexes(); !err && idx; idx = idx->next()) list.push_back(idx);
    // Records kept with damage the rebuild could not mend still need
    // repair: the repair does not answer that all is mended.
    bool left = false;
    if (!err) err = rebuild(this, tr, s, list, prog, fixSequence || seqmade ? 1 : 0, &left);
    if (left) needs = 1;
  } else {
    // A dropped index waits to be built, a damaged one to be rebuilt:
    // neither is walked.
    for (tqindex* idx = s->indexes(); idx; idx = idx->next()) {
      if (!idx->dropped() && !idx->damaged()) {
        list.push_back(idx);
        continue;
      }
      needs = 1;
      if (!log) continue;
      if (idx->dropped())
        logit(this, kLogIndexDropped, slot, idx->number());
      else
        logonce(this, kLogIndexDamaged, slot, idx->number());
    }
    std::vector<tqindex*> keys = list;
    err = checkrecordkeys(this, tr, s, keys, log, prog, needs);
    for (size_t i = 0; !err && i < list.size(); ++i)
      if (!list[i]->damaged()) {
        err = checkindexkeys(this, tr, s, list[i], log, prog, needs);
        if (!err) err = checkkeyplaces(this, tr, s, list[i], log, needs);
      }
  }
  if (!err) unload(this, tr, s, here);
  return err;
}

namespace {

// The mark of damaged data of a slot a repair left sound, cleared and
// saved with the slot. 0 or the error.
int16_t cleardamagemark(tqdbase* db, tqtrans* tr, int32_t slot) {
  tqslot* s = db->getslot(tr, slot, 1);
  if (!s || !s->datadamaged()) return 0;
  s->cleardatadam();
  return s->saveslot(tr) ? 0 : pendingor(tr, kErrSlotRecord);
}

}  // namespace

// ---------------------------------------------------------------------------
// The operations of the data file

int16_t tqdbase::checkdata(tqtrans* tr, const int32_t* slots, uchar structure, uchar records, uchar indexes,
                           uchar repair) {
  // A check alone changes nothing; a repair is a change and is refused as
  // every change of a read-only file is.
  if (repair ? refusechange(this, tr) : isreadonly()) return kErrDbReadOnly;
  tqtrans* work = nullptr;
  int16_t code = starttrans(tr, work);
  if (code) return code;
  logit(this, kLogHeading);
  repairscope scope(this, repair);
  mLeftDamage = 0;
  const int32_t count = slots && slots[0] > 0 ? slots[0] : 0;
  uchar needs = 0;
  bool unmended = false;  // a repair passed over what it could not reach
  if (!datalock(work, 1) || !readhead(work, 0, 1)) {
    code = pendingor(work, kErrDirPending);
  } else {
    if (structure) code = checkstruct(work, 1, repair, needs);
    if (repair && needs) unmended = true;
    // A slot whose structure, records and indexes this repair left with
    // nothing to mend loses its mark of damaged data, which a walk that met
    // the damage may have set again after the structure was mended.
    const bool structsound = structure && repair && !code && !needs;
    // The check reports damage and goes on to the next slot: a slot it
    // cannot load (a damaged directory index, an index header of its own
    // that cannot be read) is logged and passed over, also by a repair,
    // which then cannot answer that all is mended. Damage met while a
    // repair changes a slot ends the repair, which keeps nothing.
    auto damaged = [&](int32_t slot, int16_t e) {
      if (!isdamage(e)) return false;
      work->clearerr();
      needs = 1;
      if (repair) {
        unmended = true;
        noteleftdamage(e);
      }
      logslotdamage(this, slot, e, 1);
      return true;
    };
    auto reachable = [&](int32_t slot) {
      code = reachslot(this, work, slot, [](tqslot*) {});
      if (!code) return true;
      if (damaged(slot, code)) code = 0;
      return false;
    };
    if (!code && records && count) {
      for (int32_t i = 1; i <= count && !code; ++i) {
        if (!reachable(slots[i])) continue;
        uchar more = 0;
        uchar seqlow = 0;
        code = checkrecs(work, slots[i], 1, repair, more, seqlow);
        if (more) needs = 1;
        if (!repair && damaged(slots[i], code)) {
          code = 0;
          continue;
        }
        if (!code && (indexes || seqlow)) {
          // A repair gives a record whose sequence number another holds
          // a new one: the sequence index could not take both.
          code = checkindexes(work, slots[i], 1, repair, repair, more);
          if (more) needs = 1;
          if (repair && more) unmended = true;
          if (!repair && damaged(slots[i], code)) code = 0;
          // What the record repair met it mended; what the rebuild of the
          // indexes could not mend it says (more).
          if (!code && structsound && indexes && !more) code = cleardamagemark(this, work, slots[i]);
        }
      }
    } else if (!code && indexes && count) {
      for (int32_t i = 1; i <= count && !code; ++i) {
        if (!reachable(slots[i])) continue;
        uchar more = 0;
        code = checkindexes(work, slots[i], 1, repair, repair, more);
        if (more) needs = 1;
        if (repair && more) unmended = true;
        if (!repair && damaged(slots[i], code)) code = 0;
      }
    }
  }
  // A failure in a work transaction of its own is taken back when it ends:
  // the slots in use then follow the disk.
  const bool own = work != tr;
  code = endwork(this, tr, work, code);
  scope.end();
  if (code && repair && own) forgetrepairs(this, tr);
  if (code == kErrCancelled) logit(this, kLogCancelled);
  logit(this, kLogEnd);
  if (code) return code;
  // A repair that left damage says which (a damaged record block when the
  // step that passed it over kept no code of its own); a step that noted
  // the damage it left has not mended all.
  if (repair && leftdamage()) unmended = true;
  if (unmended) noteleftdamage(kErrRecordBroken);
  return (needs && !repair) || unmended ? 1 : 0;
}

int16_t tqdbase::quickcheck(tqtrans* tr) {
  if (isreadonly()) return kErrDbReadOnly;
  tqtrans* work = nullptr;
  int16_t code = starttrans(tr, work);
  if (code) return code;
  logit(this, kLogHeading);
  bool found = false;
  if (!datalock(work, 1) || !readhead(work, 0, 1)) {
    code = pendingor(work, kErrDirPending);
  } else {
    if (mFcDam) {
      found = true;
      logit(this, kLogFreeLists);
    }
    // A directory whose index is damaged is read through its record
    // chains; the damaged index is a finding of its own.
    auto walk = [&](tqslot* dir, int32_t index, auto each) -> int16_t {
      const int16_t r = walkdir(work, dir, index, each);
      if (r != kErrIndexDamaged) return r;
      work->clearerr();
      found = true;
      logdamaged(this, hsslot, 1);
      logdamaged(this, hislot, 1);
      return walkdirrecords(this, work, dir, each);
    };
    code = walk(hsslot, kSlotIdxSeq, [&](crbtype& row) {
      xslotinfo info;
      fldval v;
      row.getfval(kHS5, 127, 0, v);
      info.fromval(v);
      if (!info.b[xslotinfo::kDamaged]) return;
      found = true;
      logit(this, kLogChains, row.getsfval(-1));
    });
    if (!code)
      code = walk(hislot, kIndexIdxSeq, [&](crbtype& row) {
        uchar hdr[tqindex::kHeaderLen];
        getbytes(row, kHI4, hdr, tqindex::kHeaderLen);
        const int32_t kind = hdr[3] ? kLogIndexDropped : hdr[5] ? kLogIndexDamaged : 0;
        if (!kind) return;
        found = true;
        // Only a directory's index may have been logged already, by the
        // walk that met its damage.
        const int32_t slot = row.getlong(kHI2);
        if (slot == kSlotDirNumber || slot == kIndexDirNumber)
          logonce(this, kind, slot, row.getsfval(-1));
        else
          logit(this, kind, slot, row.getsfval(-1));
      });
  }
  code = endwork(this, tr, work, code);
  if (code == kErrCancelled) logit(this, kLogCancelled);
  logit(this, kLogEnd);
  if (code) return code;
  return found ? 1 : 0;
}

int16_t tqdbase::checkfreeblocks(tqtrans* tr, int32_t& count, uchar) {
  count = 0;
  if (refusechange(this, tr)) return kErrDbReadOnly;
  tqtrans* work = nullptr;
  int16_t code = starttrans(tr, work);
  if (code) return code;
  uchar needs = 0;
  repairscope scope(this, 1);
  if (!datalock(work, 1) || !readhead(work, 0, 1))
    code = pendingor(work, kErrDirPending);
  else
    code = checkstruct(work, 0, 1, needs);
  code = endwork(this, tr, work, code);
  if (!code) count = static_cast<int32_t>(mFreeCount);
  return code;
}

int16_t tqdbase::testlog(tqtrans*) {
  addlogtype e(this, kLogEnd);
  int32_t position = 0;
  while (addlogtype::next(position, e))
    if (e.needsrepair()) return 0;
  return 1;
}

int16_t tqdbase::repairlog(tqtrans* tr) {
  if (refusechange(this, tr)) return kErrDbReadOnly;
  tqtrans* work = nullptr;
  int16_t code = starttrans(tr, work);
  if (code) return code;
  // The log's entries of this file that still need repair, as they stand
  // when a pass begins (an earlier pass may have dealt with some).
  auto open = [this]() {
    std::vector<addlogtype> out;
    addlogtype e(this, kLogEnd);
    int32_t position = 0;
    while (addlogtype::next(position, e))
      if (e.needsrepair()) out.push_back(e);
    return out;
  };
  auto blockpass = [&](const addlogtype& e) -> int16_t {
    uchar bad = 0;
    filptr next;
    int32_t records = 0;
    int64_t bytes = 0;
    int32_t largest = 0;
    const int16_t r = checkrecblock(work, e.slot, e.pos, 1, 0, 1, bad, next, records, bytes, largest);
    if (!r && e.type == kLogRecordBlock) markrepaired(this, kLogRecordBlock, e.slot, 0, e.pos);
    return r;
  };
  // A slot that cannot be loaded for damage (an index header of its that
  // cannot be read) is passed over: its entries stay open, so the log
  // still says it needs repair, and the rest is mended.
  auto reachable = [&](int32_t slot) {
    const bool here = !loaded(this, slot);
    if (tqslot* s = getslot(work, slot, 1)) {
      unload(this, work, s, here);
      return true;
    }
    code = pendingor(work, kErrNoSuchSlot);
    if (isdamage(code)) {
      work->clearerr();
      code = 0;
    }
    return false;
  };
  repairscope scope(this, 1);
  if (!datalock(work, 1) || !readhead(work, 0, 1)) code = pendingor(work, kErrDirPending);
  // 1. The structure, once.
  // A slot logged with an index whose header could not be read (kind 10
  // without an index number) needs it too: the blocks of that index's old
  // tree belong to no tree any longer; so does a record of the index
  // directory that does not read (kind 7 of the index directory), and a
  // damaged index of a directory: the structure repair builds the
  // directories' indexes with the keys the directories make them with.
  for (const addlogtype& e : code ? std::vector<addlogtype>{} : open()) {
    const bool dirindex = e.type == kLogIndexDamaged && (e.slot == kSlotDirNumber || e.slot == kIndexDirNumber);
    if (e.type != kLogFreeLists && e.type != kLogChains && e.type != kLogBadBlock && e.type != kLogBadChainBlock &&
        !(e.type == kLogIndexDamaged && e.index == 0) && !(e.type == kLogFragChain && e.slot == kIndexDirNumber) &&
        !dirindex)
      continue;
    uchar needs = 0;
    code = checkstruct(work, 0, 1, needs);
    break;
  }
  // 2. Sequence numbers, with the record blocks met on the way.
  for (const addlogtype& e : code ? std::vector<addlogtype>{} : open()) {
    if (e.type == kLogSequence) {
      if (!reachable(e.slot)) {
        if (code) break;
        continue;
      }
      uchar needs = 0;
      uchar seqlow = 0;
      code = checkrecs(work, e.slot, 0, 1, needs, seqlow);
      if (!code) code = checkindexes(work, e.slot, 0, 1, 1, needs);
    } else if (e.type >= kLogBlockOffsets && e.type <= kLogRecordBlock) {
      code = blockpass(e);
    }
    if (code) break;
  }
  // 3. The record blocks.
  for (const addlogtype& e : code ? std::vector<addlogtype>{} : open()) {
    if (e.type < kLogBlockOffsets || e.type > kLogRecordBlock) continue;
    if ((code = blockpass(e)) != 0) break;
  }
  // 4. The records that did not read, slot by slot: the block passes mended
  // what their own entries and chains held, but a broken chain of a value
  // stored apart is met only by reading the record. The slot's records are
  // repaired as the repair of a check repairs them, which gives such a
  // record up, keeps the slot's counts and takes its keys out of the
  // indexes.
  std::vector<int32_t> slotsdone;
  for (const addlogtype& e : code ? std::vector<addlogtype>{} : open()) {
    if (e.type != kLogFragChain || !e.pos.offset || e.slot == kSlotDirNumber || e.slot == kIndexDirNumber) continue;
    if (std::find(slotsdone.begin(), slotsdone.end(), e.slot) != slotsdone.end()) continue;
    slotsdone.push_back(e.slot);
    if (!reachable(e.slot)) {
      if (code) break;
      continue;
    }
    uchar needs = 0;
    uchar seqlow = 0;
    if ((code = checkrecs(work, e.slot, 0, 1, needs, seqlow)) != 0) break;
    // What the record repair did not give up reads whole now (or was met
    // by a read that failed for another cause, noted as left damage).
    code = markwhole(this, work, e.slot, open());
    if (code) break;
  }
  // 5. The indexes the log names, slot by slot.
  const std::vector<addlogtype> left = code ? std::vector<addlogtype>{} : open();
  for (const addlogtype& e : left) {
    if (e.type < kLogIndexDropped || e.type > kLogRecordNoKey) continue;
    // An earlier entry of the slot may have dealt with this one.
    bool still = false;
    for (const addlogtype& now : open())
      if (now.type == e.type && now.slot == e.slot && now.index == e.index) still = true;
    if (!still) continue;
    const bool here = !loaded(this, e.slot);
    tqslot* s = getslot(work, e.slot, 1);
    if (!s) {
      code = pendingor(work, kErrNoSuchSlot);
      if (!isdamage(code)) break;
      // Its entries stay open, the rest is mended.
      work->clearerr();
      code = 0;
      continue;
    }
    std::vector<tqindex*> list;
    auto named = [&](int32_t number) {
      for (tqindex* idx = s->indexes(); idx; idx = idx->next())
        if (idx->number() == number && std::find(list.begin(), list.end(), idx) == list.end()) list.push_back(idx);
    };
    for (const addlogtype& o : left) {
      if (o.slot != e.slot || o.type < kLogIndexDropped || o.type > kLogRecordNoKey) continue;
      if (o.type <= kLogIndexDamaged || e.type >= kLogKeyNoRecord) named(o.index);
      // A slot that could not be loaded was logged without the index whose
      // header could not be read: loaded for the repair, that index is
      // marked damaged.
      if (o.type == kLogIndexDamaged && o.index == 0)
        for (tqindex* idx = s->indexes(); idx; idx = idx->next())
          if (idx->damaged()) named(idx->number());
    }
    progress prog(false);
    code = s->readslot(work, 0, 1) ? rebuild(this, work, s, list, prog, 1) : pendingor(work, kErrSlotRecord);
    if (code) break;
    unload(this, work, s, here);
  }
  const bool own = work != tr;
  code = endwork(this, tr, work, code);
  scope.end();
  if (code && own) forgetrepairs(this, tr);
  return code;
}

int16_t tqdbase::buildindexes(tqtrans* tr, int32_t slot) {
  if (refusechange(this, tr)) return kErrDbReadOnly;
  tqtrans* work = nullptr;
  int16_t code = starttrans(tr, work);
  if (code) return code;
  tqslot* s = nullptr;
  if (!datalock(work, 1) || !readhead(work, 0, 1)) {
    code = pendingor(work, kErrDirPending);
  } else {
    const bool here = !loaded(this, slot);
    s = getslot(work, slot, 1);
    if (!s) {
      code = pendingor(work, kErrNoSuchSlot);
    } else if (!s->readslot(work, 0, 1)) {
      code = pendingor(work, kErrSlotRecord);
    } else {
      std::vector<tqindex*> list;
      for (tqindex* idx = s->indexes(); idx; idx = idx->next())
        if (idx->dropped()) list.push_back(idx);
      progress prog(false);
      code = rebuild(this, work, s, list, prog);
      if (!code) unload(this, work, s, here);
    }
  }
  const bool own = work != tr;
  code = endwork(this, tr, work, code);
  if (code && s && own) forgetwork(this, tr, s);
  return code;
}

// ---------------------------------------------------------------------------
// What the reorganisation shares with the checks

int16_t slotrecords(tqdbase* db, tqtrans* tr, tqslot* s, std::vector<filptr>& out) {
  out.clear();
  progress prog(false);
  return eachrecord(db, tr, s, prog, [&](const filptr& at) -> int16_t {
    out.push_back(at);
    return 0;
  });
}

bool standinowners(tqdbase* db, tqtrans* tr, tqslot* dir) {
  bool any = false;
  walkdirchains(db, tr, dir, kChainCount, [&](const filptr& p, uchar* d) {
    if (xlongat(d) == dir->number()) return true;
    if (!soundtable(reinterpret_cast<const xrecblk*>(d))) return false;
    db->setchainowned(p, dir->number());
    any = true;
    return true;
  });
  return any;
}

void forgetwork(tqdbase* db, tqtrans* tr, tqslot* s) {
  tqtrans own(db->manager(), tr ? tr->client() : nullptr, tr ? tr->stack() : nullptr, nullptr);
  if (own.start(1)) return;
  if (db->datalock(&own, 1) && db->readhead(&own, 0, 1)) {
    // Objects of indexes the work made are no longer in the directory: the
    // list is made anew from it.
    while (tqindex* idx = s->indexes()) {
      s->dropkeys(idx);
      s->delindex(idx);
    }
    if (s->readslot(&own, 1, 1)) s->readindexes(&own, 1);
  }
  own.finish(0, 0, 0);
}

int16_t slotreindex(tqdbase* db, tqtrans* tr, tqslot* s, const std::vector<tqindex*>& list, uchar fixSequence) {
  progress prog(false);
  return rebuild(db, tr, s, list, prog, fixSequence);
}

// ---------------------------------------------------------------------------
// The client functions

int16_t dmcCheckdata(tqchan* chan, const int32_t* slots, uchar structure, uchar records, uchar indexes,
                     uchar repair) {
  tqdbase* db = chan ? chan->dbase() : nullptr;
  return db ? db->checkdata(curr(), slots, structure, records, indexes, repair) : kErrFileNotFound;
}

int16_t tqdbase::repairall(tqtrans* tr, const int32_t* slots) {
  int16_t code = checkdata(tr, slots, 1, 1, 1, 1);
  if (code > 1 && checkdata(tr, slots, 0, 1, 1, 1) <= 1) code = checkdata(tr, slots, 1, 1, 1, 0);
  return code;
}

int16_t dmcRepairall(tqchan* chan, const int32_t* slots) {
  tqdbase* db = chan ? chan->dbase() : nullptr;
  return db ? db->repairall(curr(), slots) : kErrFileNotFound;
}

int16_t dmcQuickcheck(tqchan* chan) {
  tqdbase* db = chan ? chan->dbase() : nullptr;
  return db ? db->quickcheck(curr()) : kErrFileNotFound;
}

int16_t dmcCheckfreeblocks(tqchan* chan, int32_t& count, uchar ignored) {
  count = 0;
  tqdbase* db = chan ? chan->dbase() : nullptr;
  return db ? db->checkfreeblocks(curr(), count, ignored) : kErrFileNotFound;
}

int16_t dmcRepairlog(tqchan* chan) {
  tqdbase* db = chan ? chan->dbase() : nullptr;
  return db ? db->repairlog(curr()) : kErrFileNotFound;
}

int16_t dmcTestlog(tqchan* chan) {
  tqdbase* db = chan ? chan->dbase() : nullptr;
  return db ? db->testlog(curr()) : 0;
}

int16_t dmcDropindexes(tqchan* chan, int32_t slot) {
  tqdbase* db = chan ? chan->dbase() : nullptr;
  return db ? db->dropindexes(curr(), slot) : kErrFileNotFound;
}

int16_t dmcBuildindexes(tqchan* chan, int32_t slot) {
  tqdbase* db = chan ? chan->dbase() : nullptr;
  return db ? db->buildindexes(curr(), slot) : kErrFileNotFound;
}

bool fieldindexkey(rdeftype* def, short n, uchar& unique, cdeftype& key) {
  short field = 0, length = 0, start = 0;
  uchar upper = 0, nonull = 0;
  def->getind(n, field, length, start, unique, upper, nonull);
  if (field <= 0) return false;
  finfotype info;
  def->getfinfo(field, info);
  if (info.type == kSequence) return false;
  def->getind(n, unique, key);
  return true;
}
