// Checking and repair of a data file: the structure check over every block
// (free lists, record-block chains; its steps are in structcheck.cpp, the
// walks it shares with the other checks in checkwalk.h), the record check
// of a slot's record blocks, the quick check of the damage marks, the index checks in both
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
#include "core/iface/workreorg.h"
#include "core/iface/dmvars.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/checkwalk.h"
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

using namespace dbchk;

namespace {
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

}  // namespace

namespace dbchk {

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
                uchar fixSequence, bool* left) {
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

}  // namespace dbchk

namespace {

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

}  // namespace

namespace dbchk {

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

}  // namespace dbchk

namespace {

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

}  // namespace

namespace dbchk {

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

}  // namespace dbchk

namespace {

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

}  // namespace

namespace dbchk {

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

}  // namespace dbchk

namespace {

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

}  // namespace

namespace dbchk {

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

}  // namespace dbchk

namespace {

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
    str255 slotname;
    auto reachable = [&](int32_t slot) {
      slotname = str255();
      code = reachslot(this, work, slot, [&](tqslot* s) { slotname = s->name(); });
      if (!code) return true;
      if (damaged(slot, code)) code = 0;
      return false;
    };
    if (!code && records && count) {
      for (int32_t i = 1; i <= count && !code; ++i) {
        if (!reachable(slots[i])) continue;
        workReorgInfo(i, count, slotname);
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
      workReorgInfo(0, 0, slotname);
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
