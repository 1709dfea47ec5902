// The test of what a slot needs to follow a changed record definition: its
// stored definition, its field indexes and its connections compared with
// the new definition.

#include "data/slotreorg.h"

#include <memory>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/slotdir.h"
#include "data/tqchan.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "platform/qfile.h"

namespace {

// What the comparison found, reduced to what a test reports.
struct difference {
  uchar defchanged = 0;
  short cut = 0;       // 0: no field cut, else the fields that remain
  bool retyped = false;
  bool indexwork = false;   // an index to drop or to add, or a connection added
  bool connremoved = false;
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
void comparefields(rdeftype* old, rdeftype* fresh, uchar pictures, difference& d) {
  if (old->accessmask != fresh->accessmask) d.defchanged = 1;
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
      d.retyped = true;
    }
    if (was.access != is.access) d.defchanged = 1;
  }
}

// The field indexes: each new one that no existing index matches is to be
// added, each existing one that matches none to be dropped; a match whose
// unique setting is reversed changes the definition only.
void compareindexes(tqdbase* db, tqslot* slot, rdeftype* fresh, difference& d) {
  std::vector<std::unique_ptr<cdeftype>> add;
  std::vector<uchar> unique;
  for (short n = 1; n <= fresh->indcnt(); ++n) {
    short field = 0, length = 0, start = 0;
    uchar uniq = 0, upper = 0, nonull = 0;
    fresh->getind(n, field, length, start, uniq, upper, nonull);
    if (field <= 0) continue;
    finfotype info;
    fresh->getfinfo(field, info);
    if (info.type == kSequence) continue;
    auto key = std::make_unique<cdeftype>(db->ordering());
    fresh->getind(n, uniq, *key);
    add.push_back(std::move(key));
    unique.push_back(uniq);
  }
  for (tqindex* idx = slot->indexes(); idx; idx = idx->next()) {
    if (idx->firstfield() <= 0) continue;
    bool matched = false;
    for (size_t i = 0; i < add.size(); ++i) {
      if (!add[i]->issame(idx->key(), 0)) continue;
      if ((unique[i] != 0) != (idx->unique() != 0)) d.defchanged = 1;
      add.erase(add.begin() + static_cast<std::ptrdiff_t>(i));
      unique.erase(unique.begin() + static_cast<std::ptrdiff_t>(i));
      matched = true;
      break;
    }
    if (!matched) d.indexwork = true;
  }
  if (!add.empty()) d.indexwork = true;
}

// The connections, by the names of the file classes connected to: one the
// stored definition has and the new one has not is removed, one the other
// way round is added.
void compareconnections(rdeftype* old, rdeftype* fresh, difference& d) {
  auto names = [](rdeftype* def) {
    std::vector<str255> out;
    short pos = 0;
    str255 name;
    while (def->nextconnection(pos, name)) out.push_back(name);
    return out;
  };
  const std::vector<str255> was = names(old);
  const std::vector<str255> now = names(fresh);
  auto among = [](const std::vector<str255>& list, const str255& name) {
    for (const str255& n : list)
      if (n.compare(name, 1) == 0) return true;
    return false;
  };
  for (const str255& n : was)
    if (!among(now, n)) d.connremoved = true;
  for (const str255& n : now)
    if (!among(was, n)) d.indexwork = true;
}

bool loadedslot(tqdbase* db, int32_t number) {
  for (tqslot* s = db->slots; s; s = s->next())
    if (s->number() == number) return true;
  return false;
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
      difference d;
      comparefields(stored, def, 0, d);
      compareindexes(this, s, def, d);
      compareconnections(stored, def, d);
      info.mode = d.retyped || d.cut || d.connremoved ? kReorgRewrite : d.indexwork ? kReorgIndexes : kReorgNone;
      info.defchanged = d.defchanged;
      info.datadamaged = s->datadamaged();
      for (tqindex* idx = s->indexes(); idx; idx = idx->next()) {
        if (idx->damaged()) info.indexdamaged = 1;
        if (idx->incomplete()) info.indexincomplete = 1;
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

int16_t dmcTestreorg(tqchan* chan, int32_t slot, rdeftype* def, reorginfo& info) {
  info = reorginfo{};
  tqdbase* db = chan ? chan->dbase() : nullptr;
  return db ? db->testreorg(threadDMvars::current().currtrans, slot, def, info) : kErrFileNotFound;
}
