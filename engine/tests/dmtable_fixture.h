#pragma once
// What the table tests share: a data file in a folder of its own with two
// slots, owners and the items connected to them, filled with records whose
// values repeat (so that orders have equal keys), and a copy of every record
// in memory to compare the tables' answers with.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmvars.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/tqslot.h"
#include "data/vartables.h"
#include "engine/calc/tokens.h"
#include "library/appfile.h"
#include "platform/tests/tempdir.h"

namespace tabtest {

// owners: oname (indexed), city.
enum : short { kOname = 1, kCity = 2 };
// items: iname (indexed), grp, amount (indexed); connected to owners.
enum : short { kIname = 1, kGrp = 2, kAmount = 3 };

struct owner {
  int32_t seq = 0;
  std::string name;
  std::string city;
};
struct item {
  int32_t seq = 0;
  std::string name;
  int32_t grp = 0;
  int32_t amount = 0;
  int32_t owner = 0;  // the owner's sequence number (0: none)
};

inline finfotype ftype(ffttype t, int32_t length = 0) {
  finfotype f;
  f.type = t;
  f.length = length;
  return f;
}

inline void addfield(rdeftype& d, short n, const char* name, const finfotype& f) {
  d.setname(n, str255(name, kCsetNative));
  d.setfinfo(n, f);
}

inline rdeftype* ownersdef() {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  addfield(*d, kOname, "oname", ftype(kCharacter, 20));
  addfield(*d, kCity, "city", ftype(kCharacter, 20));
  d->setind(1, kOname, 0, 0, 0, 0, 0);
  d->buildnameind();
  return d;
}

inline rdeftype* itemsdef() {
  short err = 0;
  rdeftype* d = new rdeftype(err);
  addfield(*d, kIname, "iname", ftype(kCharacter, 30));
  addfield(*d, kGrp, "grp", ftype(kInteger));
  addfield(*d, kAmount, "amount", ftype(kInteger));
  d->setind(1, kIname, 0, 0, 0, 0, 0);
  d->setind(2, kAmount, 0, 0, 0, 0, 0);
  d->setconnection(str255("owners", kCsetNative), 1);
  d->buildnameind();
  return d;
}

inline void puttext(crbtype* row, short field, const std::string& s) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  row->putfval(field, v);
}

inline std::string gettext(crbtype* row, short field) {
  fldval v;
  row->getfval(field, 127, 255, v);
  str255 s;
  if (!v.isnull()) v.getchar(s, 0);
  return std::string(s.view());
}

// The token of a field reference, for calculations built by hand.
inline std::string tokenof(const locptype& loc, int32_t fn, short xn) {
  fldfnxn ref;
  ref.set(loc, fn, xn);
  uchar buf[16];
  int32_t n = 0;
  EXPECT_TRUE(ref.gettoken(sizeof buf, buf, n));
  return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
}

// Makes field n of the calculated-columns file (121) at loc a column with a
// calculation (tokens of calculation kind 1).
inline void calccolumn(const locptype& loc, short n, const char* name, const finfotype& info,
                       const std::string& calc) {
  rdeftype* def = vtGetffmt(loc, 121, 1);
  ASSERT_NE(def, nullptr);
  addfield(*def, n, name, info);
  def->setsrchcalc(n, reinterpret_cast<const uchar*>(calc.data()), static_cast<int32_t>(calc.size()), 1);
  vtFfmtchanged(loc, 121);
}

// The calculated columns the table tests define, at a class location of a
// library of their own: column 1 the items' amount * 3 + grp, column 2 a
// field of the owners. A transaction that serves the two files by number is
// the thread's current one from begin to end.
struct calcplace {
  void begin(tqtrans* t, int32_t itemsfile, int32_t ownersfile, short ownerfield) {
    loc.app = &lib;
    loc.cls = 4 + locptype::kClassBase;
    trans = t;
    saved = threadDMvars::current().currtrans;
    threadDMvars::current().currtrans = t;
    calccolumn(loc, 1, "total", ftype(kInteger),
               tokenof(loc, itemsfile, kAmount) + char(kOpMul) + "3" + char(kOpAdd) + tokenof(loc, itemsfile, kGrp));
    calccolumn(loc, 2, "owner", ftype(kCharacter, 20), tokenof(loc, ownersfile, ownerfield));
  }
  void end() {
    threadDMvars::current().currtrans = saved;
    vtReset();
  }
  // The value a column holds now.
  fldval column(short n) {
    fldfnxn ref;
    ref.set(loc, 121, n);
    fldval v;
    EXPECT_EQ(trans->getfval(ref, 127, 255, v), 0);
    return v;
  }
  static int32_t total(const item& it) { return it.amount * 3 + it.grp; }
  // A sort calculation on column 1.
  void bytotal(calcstruct& c) const {
    const std::string tokens = tokenof(loc, 121, 1);
    c.set(loc, kTokCalc, reinterpret_cast<const uchar*>(tokens.data()), static_cast<int32_t>(tokens.size()), kInteger,
          0, 0);
  }

  tqappfile lib;
  locptype loc;
  tqtrans* trans = nullptr;
  tqtrans* saved = nullptr;
};

// The data file with its two slots and a record buffer on each.
class tabfile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = maketempdir("dmtab");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/tables.df";
    ASSERT_EQ(dmConnect(client), 0);
    const str255 name(path.c_str(), kCsetPlatform);
    ASSERT_EQ(dmCreateDbase(client, name, filevref_struct{}, 0, 0, nullptr), 0);
    ASSERT_EQ(gman->adddbase(client, db, name, filevref_struct{}, 0, 0, 0, nullptr), 0);
    tr = std::make_unique<tqtrans>(gman, client, nullptr, nullptr);
    ASSERT_EQ(tr->start(1), 0);
    str255 on("owners", kCsetNative), in("items", kCsetNative);
    rdeftype* od = ownersdef();
    owners = db->newslot(tr.get(), on, od, 0, 0);
    delete od;
    rdeftype* id = itemsdef();
    items = db->newslot(tr.get(), in, id, 0, 0);
    delete id;
    ASSERT_NE(owners, nullptr);
    ASSERT_NE(items, nullptr);
    EXPECT_TRUE(items->checkconns(tr.get(), locptype{}));
    ASSERT_EQ(tr->finish(1, 0, 0), 0);
    short err = 0;
    orow = std::make_unique<crbtype>(tr.get(), owners, err, nullptr);
    ASSERT_EQ(err, 0);
    irow = std::make_unique<crbtype>(tr.get(), items, err, nullptr);
    ASSERT_EQ(err, 0);
    // Read and write on the data file, as a file-class instance's buffer.
    orow->setrowkind(0);
    irow->setrowkind(0);
  }
  void TearDown() override {
    orow.reset();
    irow.reset();
    if (tr && tr->started()) tr->finish(0, 0, 0);
    if (db) gman->deldbase(db, 0);
    tr.reset();
    if (client) dmDisconnect(client);
    const std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }

  // Owners o0..o(n-1) in shuffled name order; cities repeat.
  void addowners(int n, unsigned seed = 7) {
    std::mt19937 rng(seed);
    ASSERT_EQ(tr->start(1), 0);
    for (int i = 0; i < n; ++i) {
      owner o;
      o.name = "o" + std::to_string(rng() % 1000) + "_" + std::to_string(i);
      o.city = "city" + std::to_string(rng() % 4);
      orow->recset(0);
      puttext(orow.get(), kOname, o.name);
      puttext(orow.get(), kCity, o.city);
      ASSERT_EQ(owners->insert(tr.get(), orow.get(), 1, 0), 0);
      o.seq = orow->getsfval(-1);
      ASSERT_NE(o.seq, 0);
      ownerlist.push_back(o);
    }
    ASSERT_EQ(tr->finish(1, 0, 0), 0);
  }

  // Items with names that repeat in mixed case, groups 0..groups-1 and
  // amounts that repeat; every item but each fifth has an owner (none
  // without owners).
  void additems(int n, int groups = 5, unsigned seed = 11) {
    std::mt19937 rng(seed);
    ASSERT_EQ(tr->start(1), 0);
    for (int i = 0; i < n; ++i) {
      item it;
      const int k = static_cast<int>(rng() % 40);
      it.name = std::string(k % 2 ? "Item" : "item") + std::to_string(k % 13);
      it.grp = static_cast<int32_t>(rng() % groups);
      it.amount = static_cast<int32_t>(rng() % 50) - 10;
      it.owner = ownerlist.empty() || i % 5 == 4 ? 0 : ownerlist[rng() % ownerlist.size()].seq;
      irow->recset(0);
      puttext(irow.get(), kIname, it.name);
      irow->setlong(kGrp, it.grp);
      irow->setlong(kAmount, it.amount);
      if (it.owner) irow->putsfval(-2, it.owner);
      ASSERT_EQ(items->insert(tr.get(), irow.get(), 1, 0), 0);
      it.seq = irow->getsfval(-1);
      itemlist.push_back(it);
    }
    ASSERT_EQ(tr->finish(1, 0, 0), 0);
  }

  const owner* ownerof(int32_t seq) const {
    for (const owner& o : ownerlist)
      if (o.seq == seq) return &o;
    return nullptr;
  }
  const item& itemof(int32_t seq) const {
    for (const item& it : itemlist)
      if (it.seq == seq) return it;
    static item none;
    return none;
  }

  std::string folder;
  tqclient* client = nullptr;
  tqdbase* db = nullptr;
  std::unique_ptr<tqtrans> tr;
  tqslot* owners = nullptr;
  tqslot* items = nullptr;
  std::unique_ptr<crbtype> orow;
  std::unique_ptr<crbtype> irow;
  std::vector<owner> ownerlist;
  std::vector<item> itemlist;
};

}  // namespace tabtest
