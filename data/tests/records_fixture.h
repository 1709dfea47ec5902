#pragma once
// What the reader tests share: a slot of people (a name and a code, both
// indexed, and a note that goes apart from the record when it is long) in a
// data file opened through a data manager of its own, so that a forked
// process can open the same file as another user.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/tqindex.h"
#include "data/tqslot.h"

namespace rectest {

enum : short { kName = 1, kCode = 2, kNote = 3 };

// One record; a person's fields follow from its number.
struct person {
  std::string name;
  int32_t code = 0;
  std::string note;
  bool operator==(const person&) const = default;
};

// The person of a number: the name and the code sort like the number, every
// seventh note is long enough to be stored apart from its record.
inline person personof(int32_t n) {
  char name[32];
  std::snprintf(name, sizeof name, "p%07d", n);
  std::string note = "note " + std::to_string(n);
  if (n % 7 == 0) note += std::string(600 + n % 300, static_cast<char>('a' + n % 26));
  return person{name, n * 3, note};
}

inline rdeftype* peopledef() {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  finfotype name;
  name.type = kCharacter;
  name.length = 40;
  finfotype code;
  code.type = kInteger;
  finfotype note;
  note.type = kCharacter;
  note.length = 5000;
  d->setname(kName, str255("name", kCsetNative));
  d->setfinfo(kName, name);
  d->setname(kCode, str255("code", kCsetNative));
  d->setfinfo(kCode, code);
  d->setname(kNote, str255("note", kCsetNative));
  d->setfinfo(kNote, note);
  d->setind(1, kName, 0, 0, 0, 0, 0);
  d->setind(2, kCode, 0, 0, 0, 0, 0);
  d->buildnameind();
  return d;
}

// A data file of one process: its data manager, the slot of a name, a row
// buffer and a transaction.
struct dfile {
  std::unique_ptr<tqdmanager> man;
  tqclient* client = nullptr;
  tqdbase* db = nullptr;
  tqslot* slot = nullptr;
  std::unique_ptr<tqtrans> tr;
  std::unique_ptr<crbtype> row;
  // The data manager that was current before this file's became current:
  // current again when the file goes, so that it neither points at a
  // manager deleted here nor loses the one it had.
  tqdmanager* before = nullptr;
  bool madecurrent = false;

  dfile() = default;
  dfile(const dfile&) = delete;
  dfile& operator=(const dfile&) = delete;
  ~dfile() {
    close();
    if (madecurrent && gman == man.get()) gman = before;
  }
  // The data manager of this file (made on first use) as the current one:
  // 0 or the error.
  short manager() {
    short err = 0;
    if (!man) {
      man = std::make_unique<tqdmanager>(err);
      if (err || man->addclient(client)) return err ? err : 1;
    }
    if (gman != man.get()) {
      if (!madecurrent) before = gman;
      madecurrent = true;
      gman = man.get();
    }
    return 0;
  }
  // Makes a new data file at path: 0 or the error.
  short create(const std::string& path) {
    if (const short err = manager()) return err;
    return dmCreateDbase(client, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr);
  }
  // Opens the file with a transaction, no slot looked up: 0 or the error.
  short openfile(const std::string& path, uchar multi, uchar readonly = 0) {
    if (const short err = manager()) return err;
    const short err = man->adddbase(client, db, str255(path.c_str(), kCsetPlatform), filevref_struct{}, multi,
                                    readonly, 0, nullptr);
    if (err) return err;
    tr = std::make_unique<tqtrans>(man.get(), client, nullptr, nullptr);
    return 0;
  }
  // 0 or the open's error; the slot is looked up (and made when asked).
  short open(const std::string& path, uchar multi, uchar readonly = 0, bool make = false,
             const char* slotname = "people") {
    short err = openfile(path, multi, readonly);
    if (err) return err;
    str255 n(slotname, kCsetNative);
    slot = db->getslot(tr.get(), n, 1, 0);
    if (!slot && make) {
      rdeftype* def = peopledef();
      slot = db->newslot(tr.get(), n, def, 0, 0);
      delete def;
    }
    if (!slot) return tr->geterr() ? tr->geterr() : 1233;
    row = std::make_unique<crbtype>(tr.get(), slot, err, nullptr);
    return err;
  }
  void close() {
    row.reset();
    slot = nullptr;
    if (tr && tr->started()) tr->finish(0, 0, 0);
    if (db) man->deldbase(db, 0);
    db = nullptr;
    tr.reset();
  }

  int32_t indexno(short field) const {
    for (tqindex* ix = slot->indexes(); ix; ix = ix->next())
      if (ix->firstfield() == field) return ix->number();
    return 0;
  }
  void put(const person& p) {
    row->recset(0);
    fldval v;
    v.setchar(str255(p.name.c_str(), kCsetNative), 0);
    row->putfval(kName, v);
    row->setlong(kCode, p.code);
    fldval nt;
    nt.setchar(kCsetNative, reinterpret_cast<const uchar*>(p.note.data()), static_cast<int32_t>(p.note.size()), 0);
    row->putfval(kNote, nt);
  }
  std::string text(short i) {
    fldval v;
    row->getfval(i, 127, 255, v);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    uchar cs = 0;
    if (!v.isnull()) v.getchar(p, n, lock, cs, 0);
    return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
  }
  person get() { return person{text(kName), row->getlong(kCode), text(kNote)}; }
  // Inserts records in one transaction, committed; 0 or the error.
  int16_t insert(int32_t from, int32_t to) {
    tr->start(1);
    int16_t r = 0;
    for (int32_t n = from; n < to && !r; ++n) {
      put(personof(n));
      r = slot->insert(tr.get(), row.get(), 1, 0);
    }
    const short fin = tr->finish(r ? 0 : 1, 0, 0);
    return r ? r : fin;
  }
  // The search key of a name in the name index (the marker, the text).
  static std::vector<uchar> namekey(const std::string& name) {
    std::vector<uchar> k(1 + name.size());
    k[0] = 1;
    std::memcpy(k.data() + 1, name.data(), name.size());
    return k;
  }
  // An exact find of a person by name: 21 and the record, or the answer.
  int16_t findname(const std::string& name) {
    row->recset(0);
    fldval v;
    v.setchar(str255(name.c_str(), kCsetNative), 0);
    row->putfval(kName, v);
    return slot->find(4, tr.get(), row.get(), indexno(kName), 1, nullptr, 0);
  }
  // Every record in the order of an index (1 the sequence index), forwards
  // or backwards, as (sequence number, person); end: the last answer, or -1
  // when the walk went on past limit records (the engine must end every
  // walk by itself).
  std::vector<std::pair<int32_t, person>> walk(int32_t index, bool forward, int16_t& end, size_t limit = 1000000) {
    std::vector<std::pair<int32_t, person>> out;
    row->recset(0);
    int16_t r = slot->find(forward ? 0 : 1, tr.get(), row.get(), index, 1, nullptr, 0);
    while (r == 0 && out.size() <= limit) {
      out.emplace_back(row->seqno(), get());
      r = slot->find(forward ? 2 : 3, tr.get(), row.get(), index, 1, nullptr, 0);
    }
    end = out.size() > limit ? -1 : r;
    return out;
  }
};

}  // namespace rectest
