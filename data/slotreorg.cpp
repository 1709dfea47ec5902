// Reorganisation of a slot: the difference between its stored record
// definition, indexes and connections and a new definition, the test that
// reports it, and the work that brings the slot in line (the stored
// definition replaced, indexes dropped and built, records rewritten) and
// the rebuilding of a slot's indexes.
//
// A reorganisation is one transaction under the data lock: every block it
// changes goes through the data file's rollback journal, so that a failure
// at any point (a write, a record that cannot be read, an index that cannot
// be built) leaves the file as it was before, and a success leaves all of
// the new state. Records are found through the slot's record-block chains,
// never through an index that the same work is changing, and once the
// records changed every index of the slot is built again from them.

#include "data/slotreorg.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/readonly.h"
#include "data/slotdir.h"
#include "data/tqchan.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/qfile.h"
#include "platform/userbreak.h"

namespace {

// Position of the field named as field n of from in def (0: none).
short samename(rdeftype* from, short n, rdeftype* def) {
  if (n < 1 || n > from->fldcnt() || from->isempty(n)) return 0;
  str255 name;
  from->getname(n, name);
  short at = 0;
  if (name.empty() || !def->findname(name, at, 1)) return 0;
  return at;
}

}  // namespace

bool slotfieldsmoved(rdeftype* stored, rdeftype* fresh) {
  for (short n = 1; n <= stored->fldcnt(); ++n) {
    const short at = samename(stored, n, fresh);
    if (at != 0 && at != n) return true;
  }
  return false;
}

short slotfieldsource(rdeftype* stored, rdeftype* fresh, short n) {
  if (const short at = samename(fresh, n, stored)) return at;
  if (n > stored->fldcnt()) return 0;
  const short there = samename(stored, n, fresh);
  return there != 0 && there != n ? 0 : n;
}

namespace {

// A connection of the stored table or of the new definition: the slot it
// names (-1 while unresolved: no slot of its class's name exists yet), its
// place in the table (old) or the position of its name (new), the name.
struct connref {
  int32_t slot = 0;
  short at = 0;
  str255 name;
  bool made = false;  // its slot was made for this reorganisation
};

// The difference between a slot's stored definition and a new one.
struct crbdiff {
  uchar defchanged = 0;
  short cut = 0;                   // 0: no field cut, else the fields that remain
  std::vector<short> retyped;      // fields whose values are converted
  bool moved = false;              // a stored field's name is at another place now
  std::vector<int32_t> drop;       // numbers of indexes to drop
  std::vector<short> add;          // positions in the new definition's index list
  std::vector<int32_t> unique;     // numbers of indexes whose unique setting reverses
  std::vector<short> connremoved;  // places 1 to 12 of the connection table
  std::vector<connref> connadded;  // connections the table does not hold yet
  xslotinfo table;                 // the stored connection table
  std::vector<tqslot*> made;       // connected slots made for the new definition

  reorgmode mode() const {
    if (!retyped.empty() || cut || moved || !connremoved.empty()) return kReorgRewrite;
    if (!drop.empty() || !add.empty() || !connadded.empty()) return kReorgIndexes;
    return kReorgNone;
  }
};

// A field of the new definition without a name compares as an empty
// character field.
struct fieldlook {
  str255 name, desc;
  fdmtype defmode = 0;
  finfotype info;
  int32_t access = 0;
};

fieldlook lookat(rdeftype* def, short n, bool unnamed) {
  fieldlook f;
  if (unnamed) {
    f.info.type = kCharacter;
    return f;
  }
  def->getname(n, f.name);
  def->getdesc(n, f.desc);
  def->getdefmode(n, f.defmode);
  def->getfinfo(n, f.info);
  f.access = def->getfieldaccessmask(n);
  return f;
}

// The fields, from the last compared position down to the first.
void comparefields(rdeftype* old, rdeftype* fresh, uchar pictures, crbdiff& d) {
  if (old->accessmask != fresh->accessmask) d.defchanged = 1;
  // A field put in or taken out before others moves them: every record is
  // written again with each value under its field's name.
  if (slotfieldsmoved(old, fresh)) {
    d.moved = true;
    d.defchanged = 1;
  }
  const short before = old->fldcnt();
  const short now = fresh->fldcnt();
  short last = before;
  if (now < before) {
    d.cut = now;
    last = now;
  } else if (now > before) {
    d.defchanged = 1;
  }
  for (short n = last; n >= 1; --n) {
    const bool unnamed = fresh->isempty(n);
    if (unnamed && (n == d.cut || (d.cut == 0 && n == last))) {
      d.cut = static_cast<short>(n - 1);
      continue;
    }
    if (unnamed && old->isempty(n)) continue;
    const fieldlook was = lookat(old, n, false);
    const fieldlook is = lookat(fresh, n, unnamed);
    if (was.name.compare(is.name) != 0 || was.desc.compare(is.desc) != 0 || was.defmode != is.defmode)
      d.defchanged = 1;
    const bool converted = pictures && is.info.type == kPicture;
    if (!converted && ffttodft(was.info.type, was.info.subtype) == ffttodft(is.info.type, is.info.subtype)) {
      if (was.info.type != is.info.type || was.info.subtype != is.info.subtype ||
          (is.info.needsfln() && was.info.length != is.info.length))
        d.defchanged = 1;
    } else {
      d.retyped.push_back(n);
    }
    if (was.access != is.access) d.defchanged = 1;
  }
}

// The field indexes: each new one that no existing index matches is to be
// added, each existing one that matches none to be dropped; a match whose
// unique setting is reversed changes the definition only.
void compareindexes(tqdbase* db, tqslot* slot, rdeftype* fresh, crbdiff& d) {
  std::vector<std::unique_ptr<cdeftype>> keys;
  std::vector<uchar> uniques;
  for (short n = 1; n <= fresh->indcnt(); ++n) {
    uchar uniq = 0;
    auto key = std::make_unique<cdeftype>(db->ordering());
    if (!fieldindexkey(fresh, n, uniq, *key)) continue;
    d.add.push_back(n);
    keys.push_back(std::move(key));
    uniques.push_back(uniq);
  }
  for (tqindex* idx = slot->indexes(); idx; idx = idx->next()) {
    if (idx->firstfield() <= 0) continue;
    bool matched = false;
    for (size_t i = 0; i < keys.size(); ++i) {
      if (!keys[i]->issame(idx->key(), 0)) continue;
      if ((uniques[i] != 0) != (idx->unique() != 0)) d.unique.push_back(idx->number());
      const auto at = static_cast<std::ptrdiff_t>(i);
      d.add.erase(d.add.begin() + at);
      keys.erase(keys.begin() + at);
      uniques.erase(uniques.begin() + at);
      matched = true;
      break;
    }
    if (!matched) d.drop.push_back(idx->number());
  }
}

// The slot of a connection's class name: its number, -1 when there is none
// yet. False when the look failed (the error is in the transaction).
bool slotnamed(tqdbase* db, tqtrans* tr, const str255& name, int32_t& number) {
  str255 n(name);
  tqslot* s = db->getslot(tr, n, 1, 1);
  if (!s && tr->geterr()) return false;
  number = s ? s->number() : -1;
  return true;
}

// A connection to a class the data file has no slot of: the slot is made
// from the file class of that name and its own connections are checked;
// the slot being reorganised reads its directory record again, which the
// making used. A class that cannot be had leaves the connection to be
// resolved later (number -1). 0 or the error.
int16_t makeconnected(tqdbase* db, tqtrans* tr, tqslot* s, reorgclasses* classes, const str255& name,
                      int32_t& number, std::vector<tqslot*>& slots) {
  std::unique_ptr<rdeftype> def(classes->classdef(name));
  if (!def) return 0;
  str255 n(name);
  tqslot* made = db->newslot(tr, n, def.get(), 1, 0);
  if (!made) return tr->geterr() ? tr->geterr() : kErrSlotRecord;
  slots.push_back(made);
  locptype loc{};
  if (!made->checkconns(tr, loc)) return tr->geterr() ? tr->geterr() : kErrSlotRecord;
  if (db->hsslot->readdirrec(tr, db->hscrb, s->record())) return kErrSlotRecord;
  number = made->number();
  return 0;
}

// The connections: those of the stored table (by the slot each names, or,
// unresolved, by the name the stored definition gives its place) against
// the connection names of the new definition. An old one that is not among
// the new ones is removed, its connection index dropped; a new one that is
// not among the old ones is added.
int16_t compareconnections(tqdbase* db, tqtrans* tr, tqslot* s, rdeftype* old, rdeftype* fresh, crbdiff& d,
                           reorgclasses* classes) {
  auto names = [](rdeftype* def) {
    std::vector<str255> out;
    short pos = 0;
    str255 name;
    while (def->nextconnection(pos, name)) out.push_back(name);
    return out;
  };
  const std::vector<str255> oldnames = names(old);
  std::vector<connref> was;
  for (short i = 1; i <= xslotinfo::kMaxConnections; ++i) {
    const int32_t e = d.table.connection(i);
    if (e == 0) continue;
    connref c;
    c.at = i;
    if (e > 0) {
      if (!db->getslot(tr, e, 1)) {
        if (tr->geterr()) return tr->geterr();
        continue;  // names a slot that is gone: not a connection
      }
      c.slot = e;
    } else {
      if (i > static_cast<short>(oldnames.size())) continue;
      c.name = oldnames[static_cast<size_t>(i - 1)];
      if (!slotnamed(db, tr, c.name, c.slot)) return tr->geterr();
    }
    was.push_back(c);
  }
  std::vector<connref> now;
  short pos = 0;
  for (const str255& name : names(fresh)) {
    connref c;
    c.at = ++pos;
    c.name = name;
    if (!slotnamed(db, tr, name, c.slot)) return tr->geterr();
    if (c.slot < 0 && classes) {
      if (const int16_t e = makeconnected(db, tr, s, classes, name, c.slot, d.made)) return e;
      c.made = c.slot > 0;
    }
    now.push_back(c);
  }
  std::vector<bool> taken(now.size(), false);
  for (const connref& o : was) {
    bool matched = false;
    for (size_t j = 0; j < now.size() && !matched; ++j) {
      if (taken[j]) continue;
      const connref& n = now[j];
      // A place still to be resolved by name stays when its slot was just
      // made: the resolution after the new table is stored finds it.
      const bool same = o.slot > 0 ? n.slot == o.slot : (n.slot < 0 || n.made) && n.name.compare(o.name, 1) == 0;
      if (same) taken[j] = matched = true;
    }
    if (matched) continue;
    d.connremoved.push_back(o.at);
    for (tqindex* idx = s->indexes(); idx; idx = idx->next())
      if (idx->firstfield() == -(o.at + 1)) d.drop.push_back(idx->number());
  }
  for (size_t j = 0; j < now.size(); ++j)
    if (!taken[j]) d.connadded.push_back(now[j]);
  return 0;
}

// Builds the difference of slot s (its slot record and indexes read) and
// the new definition. 0 or the error.
int16_t makediff(tqdbase* db, tqtrans* tr, tqslot* s, rdeftype* stored, rdeftype* fresh, uchar pictures,
                 crbdiff& d, reorgclasses* classes = nullptr) {
  if (!db->hsslot || !db->hscrb || s->record().segment == 0) return kErrSlotRecord;
  if (db->hsslot->readdirrec(tr, db->hscrb, s->record())) return kErrSlotRecord;
  d.table.fromrow(db->hscrb, 255);
  comparefields(stored, fresh, pictures, d);
  compareindexes(db, s, fresh, d);
  if (const int16_t e = compareconnections(db, tr, s, stored, fresh, d, classes)) return e;
  if (!d.unique.empty()) d.defchanged = 1;
  return 0;
}

bool loadedslot(tqdbase* db, int32_t number) {
  for (tqslot* s = db->slots; s; s = s->next())
    if (s->number() == number) return true;
  return false;
}

bool loadedslot(tqdbase* db, const tqslot* slot) {
  for (tqslot* s = db->slots; s; s = s->next())
    if (s == slot) return true;
  return false;
}

tqindex* indexof(tqslot* s, int32_t number) {
  for (tqindex* idx = s->indexes(); idx; idx = idx->next())
    if (idx->number() == number) return idx;
  return nullptr;
}

tqindex* seqindexof(tqslot* s) {
  for (tqindex* idx = s->indexes(); idx; idx = idx->next())
    if (idx->firstfield() == -1) return idx;
  return nullptr;
}

// The error a failed step left: the one pending in the transaction, else
// the code given.
int16_t pendingor(tqtrans* tr, int16_t code) {
  const int16_t e = tr->geterr();
  return e ? e : code;
}

// One line of progress in the working message, when one is shown that no
// working-message command owns: the line's text with the title and the
// detail (the slot's name in it) put in.
void workmsg(int32_t title, int32_t detail, const str255& name) {
  if (!isworkwind() || wwcmd) return;
  str255 line, head, what;
  rstr(kMsgReorgLine, line);
  rstr(title, head);
  if (detail) {
    rstr(detail, what);
    what.insertstr(name);
  }
  line.insertstr(head);
  line.insertstr(what);
  workmess(line, nullptr);
  workinc(0, 0, 0);
  timedesc(0, 20, 0);
}

// The definition mode 3 stores: the new definition's attribute word and
// fields, but every field whose stored type would change keeps its stored
// type information, so that no record needs converting.
rdeftype* dictionarydef(rdeftype* stored, rdeftype* fresh) {
  short err = 0;
  auto* copy = new (std::nothrow) rdeftype(stored, err);
  if (!copy) return nullptr;
  if (!err) err = copy->dupflds(fresh);
  if (err) {
    delete copy;
    return nullptr;
  }
  copy->accessmask = fresh->accessmask;
  const short n = std::min(stored->fldcnt(), copy->fldcnt());
  for (short i = 1; i <= n; ++i) {
    finfotype was, now;
    stored->getfinfo(i, was);
    copy->getfinfo(i, now);
    if (ffttodft(was.type, was.subtype) != ffttodft(now.type, now.subtype)) copy->setfinfo(i, was);
  }
  return copy;
}

// Whether two entries of an index have keys equal in every item but the
// sequence number that ends them: the index cannot be unique.
bool repeatskeys(tqtrans* tr, tqindex* idx) {
  const short kl = idx->keylen();
  if (kl < 1 || kl > tqindex::kMaxKey) return false;
  uchar last[tqindex::kMaxKey] = {};
  bool have = false;
  filptr pos;
  uchar* data = nullptr;
  idx->fstlstind(1, tr, pos, data);
  for (int32_t steps = 0; pos.segment && data && steps < kMaxWalk; ++steps) {
    const uchar* key = data + pos.offset;
    if (have && idx->key().compare(last, key, 0, 1) == 0) return true;
    std::memcpy(last, key, static_cast<size_t>(kl));
    have = true;
    if (!idx->nxtprvind(1, tr, pos, data)) break;
  }
  return false;
}

// Reverses the unique setting of every index among the unique changes. An
// index whose keys repeat is not made unique: 1279, and nothing changes.
int16_t swapuniqueinds(tqtrans* tr, tqslot* s, const crbdiff& d) {
  for (int32_t number : d.unique) {
    tqindex* idx = indexof(s, number);
    if (!idx) continue;
    if (!idx->unique() && repeatskeys(tr, idx)) return tr->geterr() ? tr->geterr() : kErrDuplicateKey;
    idx->setupnew(idx->firstfield(), idx->unique() ? 0 : 1, idx->root());
    // The unique flag is written with the index's definition.
    idx->writeindex(tr, 1);
    s->setindexeschanged();
    s->writeslot(tr);
    if (tr->geterr()) return tr->geterr();
  }
  return 0;
}

// The new connection table: removed places emptied; each added connection
// at the place that already holds its slot, else the first empty one. An
// unresolved connection (no slot of its class yet) is put only at the
// place its name has in the definition, where the resolution of
// connections looks for it; elsewhere it stays unconnected.
bool newtable(const crbdiff& d, xslotinfo& table, std::vector<short>& places) {
  table = d.table;
  for (short at : d.connremoved) table.setconnection(at, 0);
  for (const connref& c : d.connadded) {
    short place = 0;
    for (short i = 1; i <= xslotinfo::kMaxConnections && !place && c.slot > 0; ++i)
      if (table.connection(i) == c.slot) place = i;
    if (c.slot < 0) {
      if (c.at <= xslotinfo::kMaxConnections && table.connection(c.at) == 0) place = c.at;
      if (!place) continue;
    }
    for (short i = 1; i <= xslotinfo::kMaxConnections && !place; ++i)
      if (table.connection(i) == 0) place = i;
    if (!place) return false;
    table.setconnection(place, c.slot);
    places.push_back(place);
  }
  return true;
}

// Rewrites every record under the new definition: in place (mode 5) or as
// a new record at a new position (mode 6). Values are carried over field by
// field, converted to the new types; the sequence number and the values of
// the connections that stay are kept, those of removed connections
// cleared; with pictures every picture goes through the picture
// conversion. A record that does not read whole stops the work with 1264:
// a record left in the old layout would read wrongly under the new one.
int16_t rewrite(tqtrans* tr, tqslot* s, crbtype& oldrow, const std::vector<filptr>& records, const crbdiff& d,
                reorgmode mode, uchar pictures) {
  short err = 0;
  crbtype fresh(tr, s, err, nullptr);
  if (err) return kErrRecNoMemory;
  rdeftype* olddef = oldrow.getrdef();
  rdeftype* newdef = fresh.getrdef();
  if (!olddef || !newdef) return kErrSlotRecord;
  const short count = newdef->fldcnt();
  std::vector<bool> ispicture(static_cast<size_t>(count) + 1, false);
  std::vector<short> source(static_cast<size_t>(count) + 1, 0);
  for (short i = 1; i <= count; ++i) {
    finfotype info;
    newdef->getfinfo(i, info);
    ispicture[static_cast<size_t>(i)] = info.type == kPicture;
    source[static_cast<size_t>(i)] = slotfieldsource(olddef, newdef, i);
  }
  for (const filptr& at : records) {
    timedesc(0, 20, 0);
    workinc(1, 1, 0);
    if (const int16_t r = s->simpleread(tr, &oldrow, at)) {
      tr->clearerr();
      return r == kErrRecNoMemory ? r : kErrRecordBroken;
    }
    fresh.recset(0);
    for (short i = 1; i <= count; ++i) {
      const short from = source[static_cast<size_t>(i)];
      if (from == 0 || newdef->isempty(i)) continue;
      fldval v;
      oldrow.getfval(from, kAsStoredType, kAsStoredSubtype, v);
      if (pictures && ispicture[static_cast<size_t>(i)] && !v.isnull() && v.getbinlen() > 0) {
        // A picture the conversion cannot take is kept as it was stored,
        // never stored empty.
        handle h = v.gethan(1);
        if (dmrConvgpict(h, pictures == 2 ? 1 : 0))
          v.setbinary(kPicture, h, 1, 0);
        else
          h = qnil;
      }
      fresh.putfval(i, v);
    }
    const int32_t seq = oldrow.seqno();
    fresh.setseqno(seq);
    fresh.putsfval(-1, seq);
    for (short c = 1; c <= xslotinfo::kMaxConnections; ++c) {
      const bool removed = std::find(d.connremoved.begin(), d.connremoved.end(), c) != d.connremoved.end();
      const int32_t v = removed ? 0 : oldrow.getsfval(static_cast<short>(-(c + 1)));
      if (v != 0) fresh.putsfval(static_cast<short>(-(c + 1)), v);
    }
    if (mode == kReorgRebuild) {
      fresh.setcurrpos(filptr{});
      if (const int16_t r = s->simpleinsert(tr, &fresh, seq)) return pendingor(tr, r);
      // The old record goes, its stored values with it (its index entries
      // too: every index is built again once all are written).
      const int16_t r = s->deleet(tr, &oldrow, 1);
      if (r) return pendingor(tr, r == kRecBroken ? kErrRecordBroken : r);
    } else {
      fresh.setcurrpos(at);
      if (const int16_t r = s->simpleupdate(tr, &fresh, 0)) return pendingor(tr, r == kRecBroken ? kErrRecordBroken : r);
      // The record no longer points at the chains of its old stored values.
      oldrow.deletefrags(1);
      if (tr->geterr()) return tr->geterr();
    }
    s->writeslot(tr);
    if (tr->geterr()) return tr->geterr();
  }
  return 0;
}

// Every open row buffer of the slot takes the new layout, its values
// carried over: a row of a file-class instance is rebuilt through its
// instance when next used, any other at once.
void reorgcrbs(tqtrans* tr, tqslot* s) {
  std::vector<crbtype*> rows;
  for (crbtype* row = s->crbs(); row; row = row->slotnext()) rows.push_back(row);
  for (crbtype* row : rows) {
    if (row->getclf()) {
      row->setneedsreorg(1);
      continue;
    }
    short err = 0;
    auto* fresh = new (std::nothrow) crbtype(tr, s, err, nullptr);
    if (!fresh) continue;
    if (err) {
      delete fresh;
      continue;
    }
    tqtrans* owner = row->gettrans();
    row->reorgto(fresh);
    row->settrans(owner);
  }
  s->checkcrbind();
}

// The reorganisation of one slot, its slot record and indexes read, in a
// started transaction holding the data lock. 0 or the error.
int16_t reorgslot(tqdbase* db, tqtrans* tr, tqslot* s, rdeftype* stored, rdeftype* def, reorgmode mode,
                  uchar pictures, bool& rowschange, reorgclasses* classes, std::vector<tqslot*>& made) {
  crbdiff d;
  // Only a reorganisation that may change the connections makes slots.
  const int16_t diffed = makediff(db, tr, s, stored, def, pictures, d, mode == kReorgDictionary ? nullptr : classes);
  made = d.made;
  if (diffed) return diffed;
  if (mode == kReorgDictionary) {
    if (!d.defchanged) return 0;
    std::unique_ptr<rdeftype> copy(dictionarydef(stored, def));
    if (!copy) return kErrRecNoMemory;
    if (const int16_t e = storeslotdef(db, tr, s, copy.get(), 0, nullptr)) return pendingor(tr, e);
    rowschange = true;
    return swapuniqueinds(tr, s, d);
  }
  // A full rewrite asked for (2) is a rewrite in place (5) before it is
  // weighed against what the difference needs: index work alone must not
  // outweigh it.
  const reorgmode asked = mode == kReorgAll ? kReorgRewrite : mode;
  reorgmode effective = std::max(static_cast<int16_t>(asked), static_cast<int16_t>(d.mode()));
  if (effective <= kReorgAsNeeded) return 0;
  if (effective == kReorgDictionary) effective = kReorgRewrite;
  const int32_t title = effective == kReorgIndexes   ? kMsgReorgIndexes
                        : effective == kReorgRebuild ? kMsgReorgRebuild
                                                     : kMsgReorgRewrite;
  const bool rewriting = effective >= kReorgRewrite;
  // The records and a row of the old layout to read them with, before the
  // new definition is stored.
  std::vector<filptr> records;
  std::unique_ptr<crbtype> oldrow;
  if (rewriting) {
    if (const int16_t e = slotrecords(db, tr, s, records)) return e;
    short err = 0;
    oldrow.reset(new (std::nothrow) crbtype(tr, s, err, nullptr));
    if (!oldrow || err) return kErrRecNoMemory;
  }
  xslotinfo table;
  std::vector<short> places;
  if (!newtable(d, table, places)) return kErrSlotRecord;
  if (const int16_t e = storeslotdef(db, tr, s, def, 1, &table)) return pendingor(tr, e);
  rowschange = true;
  // The slot's connections are resolved anew from the stored table.
  locptype loc{};
  if (!s->checkconns(tr, loc)) return pendingor(tr, kErrSlotRecord);
  if (const int16_t e = swapuniqueinds(tr, s, d)) return e;

  if (!d.drop.empty()) {
    workmsg(title, kMsgReorgDropping, s->name());
    for (int32_t number : d.drop) {
      tqindex* idx = indexof(s, number);
      if (idx && !idx->deleteind(tr)) return pendingor(tr, kErrIndexDamaged);
    }
    // Other users read the index set again.
    s->setindexeschanged();
    s->writeslot(tr);
    if (s->checkcrbind()) return kErrRecNoMemory;
  }
  if (rewriting) {
    workmsg(title, kMsgReorgRewriting, s->name());
    if (const int16_t e = rewrite(tr, s, *oldrow, records, d, effective, pictures)) return e;
    oldrow.reset();
  }
  const bool hadseq = seqindexof(s) != nullptr;
  if (hadseq && !rewriting && d.add.empty() && places.empty()) return 0;
  workmsg(title, kMsgReorgBuilding, s->name());
  std::vector<tqindex*> created;
  if (!hadseq) {
    finfotype seq;
    seq.type = kSequence;
    tqindex* idx = s->newindex(tr, -1, seq, 0, 1, 0, 0);
    if (!idx) return pendingor(tr, kErrIndexRecord);
    created.push_back(idx);
  }
  for (short n : d.add) {
    cdeftype key(db->ordering());
    uchar unique = 0;
    def->getind(n, unique, key);
    str255 name;
    def->getindname(n, name);
    tqindex* idx = s->newindex(tr, unique, key, 0, name);
    if (!idx) return pendingor(tr, kErrIndexRecord);
    created.push_back(idx);
  }
  // A connection index has the sequence number as its second level, so
  // that it is not unique; its key is made as a new slot's is.
  for (short place : places) {
    finfotype seq;
    seq.type = kSequence;
    tqindex* idx = s->newindex(tr, static_cast<short>(-1 - place), seq, 1, 0, 0, 0);
    if (!idx) return pendingor(tr, kErrIndexRecord);
    created.push_back(idx);
  }
  for (tqindex* idx : created) idx->setinddam(tr, 0, 1);
  if (s->checkcrbind()) return kErrRecNoMemory;
  std::vector<tqindex*> list;
  if (rewriting || !hadseq) {
    for (tqindex* idx = s->indexes(); idx; idx = idx->next()) list.push_back(idx);
  } else {
    list = created;
  }
  // An index the new definition makes unique takes no key twice.
  return slotreindex(db, tr, s, list, hadseq ? 0 : 1);
}

// Ends the work of a reorganisation or reindex. A failure keeps nothing:
// the error pending makes the end of the transaction take back whatever
// was written. In the caller's own transaction the half-done work is taken
// back at once (with whatever else that transaction had not committed), so
// that no later commit of it can write part of the work; the slot's
// objects in memory then follow the disk again.
int16_t endwork(tqdbase* db, tqtrans* tr, tqtrans* work, tqslot* s, int16_t code) {
  if (code) work->seterr(code, 0);
  if (code && work == tr) {
    tr->finish(0, 1, 0);
    tr->start(1);
    tr->seterr(code, 0);
  }
  const int16_t result = db->finishtrans(tr, work, code);
  if (result && work == tr) tr->seterr(result, 0);
  if (result && s) forgetwork(db, tr, s);
  return result;
}

}  // namespace

int16_t tqdbase::testreorg(tqtrans* tr, int32_t slot, rdeftype* def, reorginfo& info) {
  info = reorginfo{};
  if (!def) return kErrSlotRecord;
  tqtrans* work = nullptr;
  int16_t code = starttrans(tr, work);
  if (code) return code;
  if (!datalock(work, 1) || !readhead(work, 0, 1)) {
    code = work->geterr() ? work->geterr() : kErrDirPending;
  } else {
    const bool here = !loadedslot(this, slot);
    tqslot* s = getslot(work, slot, 1);
    rdeftype* stored = nullptr;
    if (!s) {
      code = work->geterr() ? work->geterr() : kErrNoSuchSlot;
    } else if (!s->readslot(work, 0, 1) || s->catalogue(work, stored) || !stored) {
      code = work->geterr() ? work->geterr() : kErrSlotRecord;
    } else {
      crbdiff d;
      code = makediff(this, work, s, stored, def, 0, d);
      if (!code) {
        info.mode = d.mode();
        info.defchanged = d.defchanged;
        info.datadamaged = s->datadamaged();
        for (tqindex* idx = s->indexes(); idx; idx = idx->next()) {
          if (idx->damaged()) info.indexdamaged = 1;
          if (idx->incomplete()) info.indexincomplete = 1;
        }
      }
    }
    delete stored;
    if (here && s && s != hsslot && s != hislot && !s->crbs() && !s->changed()) delslot(s);
  }
  // An error stays pending in a caller's own transaction, as the checks
  // leave theirs.
  const int16_t result = finishtrans(tr, work, code);
  if (result && work == tr) tr->seterr(result, 0);
  return result;
}

int16_t tqdbase::reorg(tqtrans* tr, int32_t slot, rdeftype* def, int32_t mode, uchar pictures,
                       reorgclasses* classes) {
  if (refusechange(this, tr)) return kErrDbReadOnly;
  if (!def) return kErrSlotRecord;
  short err = 0;
  std::unique_ptr<rdeftype> copy(new (std::nothrow) rdeftype(def, err));
  if (!copy || err) return kErrRecNoMemory;
  tqtrans* work = nullptr;
  int16_t code = starttrans(tr, work);
  if (code) return code;
  tqslot* s = nullptr;
  bool rowschange = false;
  std::vector<tqslot*> made;
  if (!datalock(work, 1) || !readhead(work, 0, 1)) {
    code = pendingor(work, kErrDirPending);
  } else if (!(s = getslot(work, slot, 1))) {
    code = pendingor(work, kErrNoSuchSlot);
  } else if (!s->readslot(work, 0, 1)) {
    code = pendingor(work, kErrSlotRecord);
  } else {
    rdeftype* stored = nullptr;
    if (s->catalogue(work, stored) || !stored) {
      code = pendingor(work, kErrSlotRecord);
    } else {
      code = reorgslot(this, work, s, stored, copy.get(), mode, pictures, rowschange, classes, made);
      if (!code && !work->geterr() && !s->saveslot(work)) code = pendingor(work, kErrSlotRecord);
      if (!code && rowschange) reorgcrbs(work, s);
    }
    delete stored;
  }
  const int16_t result = endwork(this, tr, work, s, code);
  // Slots made for connections went with the failed work: their objects
  // go too, or their numbers would stay taken.
  if (result)
    for (tqslot* m : made)
      if (loadedslot(this, m)) delslot(m);
  return result;
}

int16_t tqdbase::reindex(tqtrans* tr, int32_t slot, uchar fixSequence, uchar recreate) {
  if (refusechange(this, tr)) return kErrDbReadOnly;
  tqtrans* work = nullptr;
  int16_t code = starttrans(tr, work);
  if (code) return code;
  tqslot* s = nullptr;
  if (!datalock(work, 1) || !readhead(work, 0, 1)) {
    code = pendingor(work, kErrDirPending);
  } else if (!(s = getslot(work, slot, 1))) {
    code = pendingor(work, kErrNoSuchSlot);
  } else if (!s->readslot(work, 0, 1)) {
    code = pendingor(work, kErrSlotRecord);
  } else {
    // A system slot's indexes keep their numbers: the directories are
    // found by them.
    if (s->issystem()) recreate = 0;
    std::vector<tqindex*> list;
    for (tqindex* idx = s->indexes(); idx; idx = idx->next()) list.push_back(idx);
    if (recreate) {
      std::vector<tqindex*> made;
      for (tqindex* idx : list) {
        cdeftype key(idx->key());
        key.convofft(idx->firstfield() < -1 ? 1 : 0);
        const uchar unique = idx->unique();
        str255 name;
        idx->getname(work, name);
        if (!idx->deleteind(work)) {
          code = pendingor(work, kErrIndexDamaged);
          break;
        }
        tqindex* fresh = s->newindex(work, unique, key, 0, name);
        if (!fresh || s->checkcrbind()) {
          code = pendingor(work, kErrIndexRecord);
          break;
        }
        made.push_back(fresh);
      }
      list = made;
    }
    for (tqindex* idx : list) idx->setinddam(work, 0, 1);
    if (!code) code = slotreindex(this, work, s, list, fixSequence);
  }
  return endwork(this, tr, work, s, code);
}

int16_t dmcTestreorg(tqchan* chan, int32_t slot, rdeftype* def, reorginfo& info) {
  info = reorginfo{};
  tqdbase* db = chan ? chan->dbase() : nullptr;
  return db ? db->testreorg(threadDMvars::current().currtrans, slot, def, info) : kErrFileNotFound;
}

int16_t dmcReorg(tqchan* chan, int32_t slot, rdeftype* def, reorgmode mode, uchar pictures, reorgclasses* classes) {
  tqdbase* db = chan ? chan->dbase() : nullptr;
  return db ? db->reorg(threadDMvars::current().currtrans, slot, def, mode, pictures, classes) : kErrFileNotFound;
}

int16_t dmcReindex(tqchan* chan, int32_t slot, uchar fixSequence, uchar recreate) {
  tqdbase* db = chan ? chan->dbase() : nullptr;
  return db ? db->reindex(threadDMvars::current().currtrans, slot, fixSequence, recreate) : kErrFileNotFound;
}
