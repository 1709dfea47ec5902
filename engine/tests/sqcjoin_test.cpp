// Joins set by the join command and read by the finds, run from method text
// (stored and fast form) over owners, connected items and groups joined by a
// search; every row delivered is compared with a brute-force join.

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmctables.h"
#include "data/dmqtable.h"
#include "data/tqchan.h"
#include "data/tqclf.h"
#include "data/tqslot.h"
#include "engine/method/datafiles.h"
#include "engine/method/findtable.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqstr.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace methodtext;

using namespace flowtest;

// owners: oname (indexed), city; items: iname (indexed), grp, amount
// (indexed), connected to owners; groups: gno (indexed), gname.
enum : short { kOname = 1, kCity = 2 };
enum : short { kIname = 1, kGrp = 2, kAmount = 3 };
enum : short { kGno = 1, kGname = 2 };
constexpr int32_t kOwners = 1, kItems = 2, kGroups = 3;
constexpr int32_t kJoinFlag = 25129;  // the join's option: connect the files automatically

struct owner {
  std::string name, city;
};
struct item {
  std::string name;
  int32_t grp = 0;
  int32_t amount = 0;
  int owner = 0;
};
struct group {
  int32_t no = 0;
  std::string name;
};

class Joins : public FlowFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    folder = maketempdir("sqcjoin");
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(dmConnect(connection), 0);
    gm = mainStack->gmvars;
    threadDMvars::current().currtrans = mainStack->dmvars->currtrans;
    ASSERT_EQ(dfOpen(folder + "/join.df", "join", 1, 1, chan), 0);
    gm->curdata = chan;
    libloc.app = &lib;
    short err = 0;
    for (rdeftype*& d : defs) d = new rdeftype(err);
    addfield(*defs[0], kOname, "oname", ftype(kCharacter, 20));
    addfield(*defs[0], kCity, "city", ftype(kCharacter, 20));
    defs[0]->setind(1, kOname, 0, 0, 0, 0, 0);
    addfield(*defs[1], kIname, "iname", ftype(kCharacter, 30));
    addfield(*defs[1], kGrp, "grp", ftype(kInteger));
    addfield(*defs[1], kAmount, "amount", ftype(kInteger));
    defs[1]->setind(1, kIname, 0, 0, 0, 0, 0);
    defs[1]->setind(2, kAmount, 0, 0, 0, 0, 0);
    defs[1]->setconnection(str255("owners", kCsetNative), 1);
    addfield(*defs[2], kGno, "gno", ftype(kInteger));
    addfield(*defs[2], kGname, "gname", ftype(kCharacter, 10));
    defs[2]->setind(1, kGno, 0, 0, 0, 0, 0);
    for (rdeftype* d : defs) d->buildnameind();
    declare(kOwners, "owners", defs[0]);
    declare(kItems, "items", defs[1]);
    declare(kGroups, "groups", defs[2]);
    fill();
    setmain(kItems);
  }

  void TearDown() override {
    if (gm) {
      gm->setcprm(fldfnxn());
      gm->sortfields.reset();
      gm->setsrchcalc(nullptr);
      if (gm->cursearch) dmcDisposesearch(gm->cursearch);
      gm->cursearch = qnil;
    }
    if (dmcTransprepared()) dmcFinishtrans(0, 0);
    for (int32_t fn : declared) dmcDelfileno(libloc, fn);
    dfClose(nullptr);
    if (gm) gm->curdata = nullptr;
    for (rdeftype* d : defs) delete d;
    if (connection) dmDisconnect(connection);
    FlowFixture::TearDown();
    const std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }

  void declare(int32_t fn, const char* name, rdeftype* def) {
    const str255 n(name, kCsetNative);
    ASSERT_TRUE(vtSetfileno(libloc, fn, n, def));
    ASSERT_EQ(dmcSetfileno(libloc, fn, n, kDmdReadWrite, chan, 0), 0);
    tqclf* c = dmcFindclf(libloc, fn);
    ASSERT_NE(c, nullptr);
    short err = 0;
    c->setffmt(new rdeftype(def, err));
    declared.push_back(fn);
  }

  void setmain(int32_t fn) {
    fldfnxn r;
    r.set(libloc, fn, 0);
    r.chan = chan;
    gm->setcprm(r);
  }

  // Owners o0 to o3 (cities c0, c1); items i00 to i13, each but every
  // fifth connected to an owner; groups g0 to g15 (a number twice, group 2
  // missing).
  void fill() {
    tqdbase* db = chan->dbase();
    ASSERT_NE(db, nullptr);
    tqtrans t(gman, &dmclient, nullptr, nullptr);
    ASSERT_EQ(t.start(1), 0);
    tqslot* slots[3] = {};
    const char* names[3] = {"owners", "items", "groups"};
    for (int i = 0; i < 3; ++i) {
      str255 n(names[i], kCsetNative);
      slots[i] = db->newslot(&t, n, defs[i], 0, 0);
      ASSERT_NE(slots[i], nullptr);
    }
    ASSERT_EQ(t.finish(1, 0, 0), 0);
    ASSERT_EQ(t.start(1), 0);
    short err = 0;
    crbtype orow(&t, slots[0], err, nullptr), irow(&t, slots[1], err, nullptr), grow(&t, slots[2], err, nullptr);
    ASSERT_EQ(err, 0);
    for (crbtype* r : {&orow, &irow, &grow}) r->setrowkind(0);
    std::vector<int32_t> ownerseq;
    for (int i = 0; i < 4; ++i) {
      owner o{"o" + std::to_string(3 - i), "c" + std::to_string(i % 2)};
      orow.recset(0);
      puttext(orow, kOname, o.name);
      puttext(orow, kCity, o.city);
      ASSERT_EQ(slots[0]->insert(&t, &orow, 1, 0), 0);
      ownerseq.push_back(orow.getsfval(-1));
      owners.push_back(o);
    }
    for (int i = 0; i < 14; ++i) {
      item it{(i < 10 ? "i0" : "i") + std::to_string(13 - i), i % 3, (i * 7) % 10, i % 5 == 4 ? -1 : i % 4};
      irow.recset(0);
      puttext(irow, kIname, it.name);
      irow.setlong(kGrp, it.grp);
      irow.setlong(kAmount, it.amount);
      if (it.owner >= 0) irow.putsfval(-2, ownerseq[static_cast<size_t>(it.owner)]);
      ASSERT_EQ(slots[1]->insert(&t, &irow, 1, 0), 0);
      items.push_back(it);
    }
    // Groups 0, 1, 1, 3 and twelve numbered from 10 that no item names.
    for (int i = 0; i < 16; ++i) {
      const int32_t gnos[4] = {0, 1, 1, 3};
      group g{i < 4 ? gnos[i] : 6 + i, "g" + std::to_string(i)};
      grow.recset(0);
      grow.setlong(kGno, g.no);
      puttext(grow, kGname, g.name);
      ASSERT_EQ(slots[2]->insert(&t, &grow, 1, 0), 0);
      groups.push_back(g);
    }
    ASSERT_EQ(t.finish(1, 0, 0), 0);
  }

  int32_t runtext(const std::string& text) {
    const std::string msg = storetext(1, text);
    EXPECT_EQ(msg, "") << text;
    return run(1, GetParam());
  }

  std::string line(unsigned short op, const std::string& field = "", const std::vector<int32_t>& opts = {},
                   const std::string& parm = "") {
    std::string t = cmdname(op);
    const bool prefixed = op >= 60 && op <= 66;
    if (!field.empty()) t += (prefixed ? " in " : " ") + field;
    if (!opts.empty()) {
      t += " (";
      for (size_t i = 0; i < opts.size(); ++i) t += (i ? "," : "") + optlabel(opts[i]);
      t += ")";
    }
    if (!parm.empty()) t += " {" + parm + "}";
    return t;
  }

  // A find and its steps, each row appended to s as the calculation says.
  std::string listing(const std::string& find, const std::string& step, const std::string& row) {
    return find + "\nwhile flag true\nset s to concat(s," + row + ",\",\")\n" + step + "\nend while";
  }

  // The rows of a brute-force join in a stable order of a key.
  template <typename R>
  static std::string joined(std::vector<R> rows, const std::function<bool(const R&, const R&)>& before,
                            const std::function<std::string(const R&)>& show) {
    std::stable_sort(rows.begin(), rows.end(), before);
    std::string s;
    for (const R& r : rows) s += show(r) + ",";
    return s;
  }

  std::string folder;
  tqclient* connection = nullptr;
  threadGMvars* gm = nullptr;
  tqchan* chan = nullptr;
  locptype libloc;
  rdeftype* defs[3] = {};
  std::vector<int32_t> declared;
  std::vector<owner> owners;
  std::vector<item> items;
  std::vector<group> groups;
};

struct itemowner {
  const item* it;
  const owner* ow;
};
struct itemgroup {
  const item* it;
  const group* gr;
};

// Items joined to their owners (connected automatically), with and without
// a search on the owner's file and in either direction.
TEST_P(Joins, ConnectedFilesDeliverEveryItemWithItsOwner) {
  std::vector<itemowner> all;
  for (const item& it : items)
    if (it.owner >= 0) all.push_back({&it, &owners[static_cast<size_t>(it.owner)]});
  const auto byiname = [](const itemowner& a, const itemowner& b) { return a.it->name < b.it->name; };
  const auto show = [](const itemowner& r) { return r.it->name + r.ow->name; };
  std::vector<itemowner> c1;
  for (const itemowner& r : all)
    if (r.ow->city == "c1") c1.push_back(r);
  std::string backwards;
  {
    std::vector<itemowner> v = all;
    std::stable_sort(v.begin(), v.end(), byiname);
    std::reverse(v.begin(), v.end());
    for (const itemowner& r : v) backwards += show(r) + ",";
  }
  struct tcase {
    std::string setup, find, step, want;
  };
  const std::vector<tcase> cases = {
      {"", line(60, "iname"), line(65), joined<itemowner>(all, byiname, show)},
      {"", line(61, "iname"), line(66), backwards},
      // A condition on the joined file, decided when its record is current.
      {line(18, "", {}, "city=\"c1\""), line(60, "iname", {2627}), line(65), joined<itemowner>(c1, byiname, show)},
      // A condition that reads both files.
      {line(18, "", {}, "amount>grp*3&city<>\"c0\""), line(60, "iname", {2627}), line(65),
       joined<itemowner>(
           [&] {
             std::vector<itemowner> v;
             for (const itemowner& r : all)
               if (r.it->amount > r.it->grp * 3 && r.ow->city != "c0") v.push_back(r);
             return v;
           }(),
           byiname, show)},
  };
  for (const tcase& c : cases) {
    resetvars();
    const std::string text = line(450, "", {kJoinFlag}, "owners") + "\n" + (c.setup.empty() ? "" : c.setup + "\n") +
                             listing(c.find, c.step, "iname,oname");
    EXPECT_EQ(runtext(text), 0) << text;
    EXPECT_EQ(this->text("s"), c.want) << text;
    EXPECT_EQ(gm->flag, 0) << text;
  }
  // The find state holds a query table.
  fldfnxn mainref = gm->mainfile;
  clfinfotype* st = dmcGetclfinfo(mainref);
  ASSERT_NE(st, nullptr);
  resetvars();
  EXPECT_EQ(runtext(line(450, "", {kJoinFlag}, "owners") + "\n" + line(60, "iname")), 0);
  EXPECT_NE(dynamic_cast<tqqtable*>(dmcTableof(st->table)), nullptr);
}

// Files that no connection joins are joined by a search that compares
// their fields; automatic connections over them find nothing and are
// refused; removing the join gives back the plain find.
TEST_P(Joins, ASearchJoinsFilesWithoutConnection) {
  std::vector<itemgroup> rows;
  for (const item& it : items)
    for (const group& g : groups)
      if (g.no == it.grp && it.amount < 6) rows.push_back({&it, &g});
  ASSERT_GT(rows.size(), 3u);
  const std::string want = joined<itemgroup>(
      rows, [](const itemgroup& a, const itemgroup& b) { return a.it->amount < b.it->amount; },
      [](const itemgroup& r) { return r.it->name + r.gr->name; });
  resetvars();
  std::string text = line(450, "", {}, "groups") + "\n" + line(18, "", {}, "gno=grp&amount<6") + "\n" +
                     listing(line(60, "amount", {2627}), line(65), "iname,gname");
  EXPECT_EQ(runtext(text), 0) << text;
  EXPECT_EQ(this->text("s"), want) << text;
  // The comparison of the two files became one on the groups' indexed
  // number: each item reads only the groups near its own group, not all 16.
  resetvars();
  EXPECT_EQ(runtext(line(450, "", {}, "groups") + "\n" + line(18, "", {}, "gno=grp&amount<6") + "\n" +
                    line(60, "amount", {2627})),
            0);
  fldfnxn mainref = gm->mainfile;
  clfinfotype* st = dmcGetclfinfo(mainref);
  ASSERT_NE(st, nullptr);
  auto* q = dynamic_cast<tqqtable*>(dmcTableof(st->table));
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(q->searchscans(1));
  int64_t below6 = 0;
  for (const item& it : items) below6 += it.amount < 6 ? 1 : 0;
  EXPECT_LE(q->reads(1), 4 * below6);

  // List from main file builds the same rows over the join, as lines after
  // the ones the list has, and leaves the current records of both files as
  // they were.
  resetvars();
  text = line(60, "iname") + "\n" + line(64, "gno", {2621}, "1") + "\nset b to 0\nset s to concat(iname,gname)\n" + line(450, "", {}, "groups") + "\n" +
         line(18, "", {}, "gno=grp&amount<6") + "\n" + cmdname(260) + " lst\n" + cmdname(261) + " iname,gname\n" +
         cmdname(265) + " ('','')\n" + line(269, "amount", {2627}) +
         "\nset a to #F\nset c to lst.$linecount\nif s=concat(iname,gname)\nset b to 1\nend if\n"
         "for i from 2 to c step 1\nset s to concat(s,lst.[i].iname,lst.[i].gname,',')\nend for";
  EXPECT_EQ(runtext(text), 0) << text;
  EXPECT_EQ(num("a"), 1) << text;
  EXPECT_EQ(num("b"), 1) << "the current records stay: " << text;
  EXPECT_EQ(num("c"), static_cast<double>(rows.size() + 1)) << text;
  {
    const std::string s = this->text("s");
    EXPECT_TRUE(s.size() >= want.size() && s.compare(s.size() - want.size(), want.size(), want) == 0)
        << s << " against " << want;
  }

  // With the groups as the main file the items are read first, so that the
  // groups are still found through their number's index.
  setmain(kGroups);
  resetvars();
  text = line(450, "", {}, "items") + "\n" + line(18, "", {}, "gno=grp&amount<6") + "\n" +
         listing(line(60, "gno", {2627}), line(65), "iname,gname");
  EXPECT_EQ(runtext(text), 0) << text;
  EXPECT_EQ(this->text("s"), joined<itemgroup>(
                                 rows, [](const itemgroup& a, const itemgroup& b) { return a.gr->no < b.gr->no; },
                                 [](const itemgroup& r) { return r.it->name + r.gr->name; }))
      << text;
  mainref = gm->mainfile;
  st = dmcGetclfinfo(mainref);
  ASSERT_NE(st, nullptr);
  resetvars();
  EXPECT_EQ(runtext(line(60, "gno", {2627})), 0);
  q = dynamic_cast<tqqtable*>(dmcTableof(st->table));
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(q->order(), (std::vector<short>{1, 0}));
  EXPECT_TRUE(q->searchscans(0));
  EXPECT_LE(q->reads(0), 4 * below6);
  setmain(kItems);

  // Automatic connections between files that have none.
  resetvars();
  text = line(450, "", {kJoinFlag}, "groups") + "\n" + line(60, "amount");
  EXPECT_EQ(runtext(text), 1230) << text;

  // Without the join the find reads the items alone.
  resetvars();
  text = line(450, "", {}, "groups") + "\n" + line(451) + "\n" + listing(line(60, "amount"), line(65), "iname");
  EXPECT_EQ(runtext(text), 0) << text;
  std::vector<item> byamount = items;
  std::stable_sort(byamount.begin(), byamount.end(), [](const item& a, const item& b) { return a.amount < b.amount; });
  std::string plain;
  for (const item& it : byamount) plain += it.name + ",";
  EXPECT_EQ(this->text("s"), plain);
}

// An exact find, and Next from a current record, read the main file alone
// even with a join set.
TEST_P(Joins, ExactAndContinuingFindsIgnoreTheJoin) {
  resetvars();
  const std::string text = line(450, "", {kJoinFlag}, "owners") + "\n" + line(62, "amount", {2621}, "7") +
                           "\nset s to iname\n" + line(65) + "\nset s to concat(s,\",\",iname)";
  EXPECT_EQ(runtext(text), 0) << text;
  std::vector<std::string> sevens;
  for (const item& it : items)
    if (it.amount == 7) sevens.push_back(it.name);
  ASSERT_GE(sevens.size(), 2u);
  EXPECT_EQ(this->text("s"), sevens[0] + "," + sevens[1]);
  fldfnxn mainref = gm->mainfile;
  clfinfotype* st = dmcGetclfinfo(mainref);
  ASSERT_NE(st, nullptr);
  EXPECT_EQ(dynamic_cast<tqqtable*>(dmcTableof(st->table)), nullptr);
}

// The flat table functions: a query table over listed files with DISTINCT
// columns, fetched and disposed of by number; a table built with joins
// allowed but no join record is a plain sorted table.
TEST_P(Joins, TheFlatTableFunctions) {
  fldfnxn files[3];
  files[0].set(libloc, kItems, 0);
  files[1].set(libloc, kOwners, 0);
  for (int i = 0; i < 2; ++i) files[i].chan = chan;
  fldfnxn city[2];
  city[0].set(libloc, kOwners, kCity);
  city[0].chan = chan;
  handle none;
  int32_t table = 0;
  ASSERT_EQ(dmcBuildqtable(nullptr, files, none, nullptr, 0, 0, 0, 0, table, 0, 0, 0, nullptr), 0);
  ASSERT_NE(table, 0);
  size_t connected = 0;
  for (const item& it : items) connected += it.owner >= 0 ? 1 : 0;
  size_t n = 0;
  for (int16_t r = dmcFetch(table, 0, 0, 0); r == 0; r = dmcFetch(table, 2, 0, 0)) ++n;
  EXPECT_EQ(n, connected);
  EXPECT_EQ(dmcDisposetable(table), 0);
  EXPECT_EQ(table, 0);
  EXPECT_EQ(dmcFetch(table, 0, 0, 0), 22);

  // DISTINCT over the owners' city: each city once.
  ASSERT_EQ(dmcBuildqtable(city, files, none, nullptr, 0, 0, 1, 0, table, 0, 0, 0, nullptr), 0);
  std::vector<std::string> cities;
  for (int16_t r = dmcFetch(table, 0, 0, 0); r == 0; r = dmcFetch(table, 2, 0, 0)) {
    fldfnxn c = city[0];
    fldval v;
    dmcGetfval(c, 127, 255, v);
    str255 t;
    v.getchar(t, 0);
    cities.emplace_back(t.view());
  }
  std::sort(cities.begin(), cities.end());
  EXPECT_EQ(cities, (std::vector<std::string>{"c0", "c1"}));
  dmcDisposetable(table);
  // Calculated columns asked for where the location defines none: the
  // table is the join alone.
  ASSERT_EQ(dmcBuildqtable(nullptr, files, none, nullptr, 1, 0, 0, 0, table, 0, 0, 0, nullptr), 0);
  EXPECT_NE(table, 0);
  EXPECT_EQ(dmcFetch(table, 0, 0, 0), 0);
  dmcDisposetable(table);

  // Joins allowed, no join record: a sorted table of the main file.
  fldfnxn mainref = gm->mainfile;
  fldfnxn amount;
  amount.set(libloc, kItems, kAmount);
  amount.chan = chan;
  ASSERT_EQ(dmcBuildtable(1, mainref, amount, 0, none, nullptr, table, 0, 0), 0);
  EXPECT_EQ(dynamic_cast<tqqtable*>(dmcTableof(table)), nullptr);
  n = 0;
  for (int16_t r = dmcFetch(table, 0, 0, 0); r == 0; r = dmcFetch(table, 2, 0, 0)) ++n;
  EXPECT_EQ(n, items.size());
  dmcDisposetable(table);
}

INSTANTIATE_TEST_SUITE_P(StoredAndFast, Joins, ::testing::Bool());

}  // namespace
