// The data commands run from method text, in the stored and the fast form,
// against a real data file with two file classes (items connected to
// owners); what the finds deliver is compared with a brute-force filter and
// sort over a copy of the records.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/dmsearch.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/search.h"
#include "data/tqchan.h"
#include "data/tqclf.h"
#include "data/tqindex.h"
#include "data/tqslot.h"
#include "data/zdsselect.h"
#include "engine/calc/names.h"
#include "engine/edwc.h"
#include "engine/method/dataentry.h"
#include "engine/method/datafiles.h"
#include "engine/method/dispatch.h"
#include "engine/method/findtable.h"
#include "engine/method/gnum.h"
#include "engine/method/handlers.h"
#include "engine/method/libshell.h"
#include "engine/method/sqcinfo.h"
#include "engine/method/sqctype.h"
#include "engine/method/sqstr.h"
#include "engine/notation/prefsvc.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"
#include "library/applist.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"
#include "platform/tests/zmdsstub.h"

namespace {

using namespace methodtext;

using namespace flowtest;

enum : short { kOname = 1, kCity = 2 };
enum : short { kIname = 1, kGrp = 2, kAmount = 3 };

struct item {
  int32_t seq = 0;
  std::string name;
  int32_t grp = 0;
  int32_t amount = 0;
};

// The names of items in order, each followed by ",".
std::string names(const std::vector<item>& items) {
  std::string s;
  for (const item& it : items) s += it.name + ",";
  return s;
}

// An application service that answers every question as told.
class answering : public appservice {
 public:
  explicit answering(bool yes) : mYes(yes) {}
  bool noyes(int32_t, uchar) override {
    ++asked;
    return mYes;
  }
  bool noyestext(int32_t, const strxxx&, uchar) override {
    ++asked;
    return mYes;
  }
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  void seterrcode(int32_t code) override { error = code; }
  int32_t geterrcode() override { return error; }
  int asked = 0;
  int32_t error = 0;
  std::vector<int32_t> shown;

 private:
  bool mYes;
};

// A method stack that runs on a thread of its own as far as the commands
// can tell: it cannot ask the user, and gives its turn away at once.
class threadedstack : public tqcSstack {
 public:
  uchar maybeYield(uchar) override {
    ++yields;
    return 1;
  }
  void haltThread(uchar) override {}
  void setContinuousThread(uchar, uchar) override {}
  void reportError(tqcSeqn*, int32_t&, strxxx&, uchar& report) override { report = 0; }
  int yields = 0;
};

// A window instance and its user, played as the window layer will show
// them: each entry (enter data, or a prompted find) takes the next turn of
// the script, which types into the main file's fields and ends with OK or
// Cancel; with no turn left the user cancels.
class scriptedwindow : public dataentryservice {
 public:
  struct turn {
    std::function<void()> type;
    bool ok = true;
  };
  bool haswindow() override { return open; }
  int16_t enterdata(const locptype&, uchar promptedfind, uchar& accepted) override {
    prompted.push_back(promptedfind);
    accepted = 0;
    if (next >= script.size()) return 0;
    const turn& t = script[next++];
    if (t.type) t.type();
    accepted = t.ok ? 1 : 0;
    return 0;
  }
  void redrawall() override { ++redraws; }
  void udtotop() override { ++totop; }
  bool open = true;
  std::vector<turn> script;
  size_t next = 0;
  std::vector<uchar> prompted;
  int redraws = 0;
  int totop = 0;
};

// The window group as the edit menu reaches it: each redraw of the
// windows it was given, true for every window instance (option 1).
std::vector<bool> sWindowRedraws;
int16_t windowgroup(sqctype& line, const locptype&, tqcSstack*) {
  if (line.getsqc() != kSqcRedrawWindows) return kErrCmdUnavailable;
  sWindowRedraws.push_back(line.sqfl(1));
  return 0;
}

class DataCmds : public FlowFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    sWindowRedraws.clear();
    installsqcgroup(sqcWindow, windowgroup);
    folder = maketempdir("sqcdata");
    ASSERT_FALSE(folder.empty());
    // The program starts the data manager by connecting to it.
    ASSERT_EQ(dmConnect(connection), 0);
    gm = mainStack->gmvars;
    threadDMvars::current().currtrans = mainStack->dmvars->currtrans;
    ASSERT_EQ(dfOpen(folder + "/cmds.df", "cmds", 1, 1, chan), 0);
    gm->curdata = chan;
    libloc.app = &lib;
    // The library of the running methods is open, as it always is.
    gSetFirstApp(&lib);

    short err = 0;
    odef = new rdeftype(err);
    addfield(*odef, kOname, "oname", ftype(kCharacter, 20));
    addfield(*odef, kCity, "city", ftype(kCharacter, 20));
    odef->setind(1, kOname, 0, 0, 0, 0, 0);
    odef->buildnameind();
    idef = new rdeftype(err);
    addfield(*idef, kIname, "iname", ftype(kCharacter, 30));
    addfield(*idef, kGrp, "grp", ftype(kInteger));
    addfield(*idef, kAmount, "amount", ftype(kInteger));
    idef->setind(1, kIname, 0, 0, 1, 0, 0);  // unique: the names are
    idef->setind(2, kAmount, 0, 0, 0, 0, 0);
    idef->setconnection(str255("owners", kCsetNative), 1);
    idef->buildnameind();
    declare(1, "owners", odef, kDmdReadWrite);
    declare(2, "items", idef, kDmdReadWrite);
    fill();
    fldfnxn items;
    items.set(libloc, 2, 0);
    items.chan = chan;
    gm->setcprm(items);
  }

  void TearDown() override {
    installsqcgroup(sqcWindow, nullptr);
    setappservice(previousapp);
    setdataentryservice(nullptr);
    if (gm) {
      gm->setcprm(fldfnxn());
      gm->sortfields.reset();
      gm->setsrchcalc(nullptr);
      if (gm->cursearch) dmcDisposesearch(gm->cursearch);
      gm->cursearch = qnil;
      gm->srchclass = fmtref{};
      gm->waitlocks = 0;
    }
    if (dmcTransprepared()) dmcFinishtrans(0, 0);
    for (int32_t fn : declared) dmcDelfileno(libloc, fn);
    dfClose(nullptr);
    gSetFirstApp(nullptr);
    delete extra;
    if (gm) gm->curdata = nullptr;
    delete odef;
    delete idef;
    if (connection) dmDisconnect(connection);
    FlowFixture::TearDown();
    const std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }

  // Declares a file class of the test library: its name and fields for the
  // names of methods, and an instance on the data file in a mode.
  void declare(int32_t fn, const char* name, rdeftype* def, dmdtype mode) {
    const str255 n(name, kCsetNative);
    ASSERT_TRUE(vtSetfileno(libloc, fn, n, def));
    ASSERT_EQ(dmcSetfileno(libloc, fn, n, mode, mode <= kDmdReadOnly ? chan : nullptr, 0), 0);
    tqclf* c = dmcFindclf(libloc, fn);
    ASSERT_NE(c, nullptr);
    short err = 0;
    c->setffmt(new rdeftype(def, err));
    declared.push_back(fn);
  }

  // Owners o0 to o3; items i00 to i13 with repeating groups and amounts
  // (no two with the same group and amount), each connected to an owner.
  void fill() {
    tqdbase* db = chan->dbase();
    ASSERT_NE(db, nullptr);
    tqtrans t(gman, &dmclient, nullptr, nullptr);
    ASSERT_EQ(t.start(1), 0);
    str255 on("owners", kCsetNative), in("items", kCsetNative);
    tqslot* owners = db->newslot(&t, on, odef, 0, 0);
    tqslot* itemslot = db->newslot(&t, in, idef, 0, 0);
    ASSERT_NE(owners, nullptr);
    ASSERT_NE(itemslot, nullptr);
    ASSERT_EQ(t.finish(1, 0, 0), 0);
    ASSERT_EQ(t.start(1), 0);
    short err = 0;
    crbtype orow(&t, owners, err, nullptr);
    ASSERT_EQ(err, 0);
    orow.setrowkind(0);
    std::vector<int32_t> ownerseq;
    for (int i = 0; i < 4; ++i) {
      orow.recset(0);
      puttext(orow, kOname, "o" + std::to_string(i));
      puttext(orow, kCity, "c" + std::to_string(i % 2));
      ASSERT_EQ(owners->insert(&t, &orow, 1, 0), 0);
      ownerseq.push_back(orow.getsfval(-1));
    }
    crbtype irow(&t, itemslot, err, nullptr);
    ASSERT_EQ(err, 0);
    irow.setrowkind(0);
    for (int i = 0; i < 14; ++i) {
      item it;
      it.name = (i < 10 ? "i0" : "i") + std::to_string(i);
      it.grp = i % 3;
      it.amount = (i * 7) % 10;
      irow.recset(0);
      puttext(irow, kIname, it.name);
      irow.setlong(kGrp, it.grp);
      irow.setlong(kAmount, it.amount);
      irow.putsfval(-2, ownerseq[static_cast<size_t>(i % 4)]);
      ASSERT_EQ(itemslot->insert(&t, &irow, 1, 0), 0);
      it.seq = irow.getsfval(-1);
      model.push_back(it);
    }
    ASSERT_EQ(t.finish(1, 0, 0), 0);
  }

  // Brute force: the items that pass, ordered by a key (ties in sequence
  // order, as an index holds them).
  std::vector<item> brute(const std::function<bool(const item&)>& pass,
                          const std::function<bool(const item&, const item&)>& before) const {
    std::vector<item> out;
    for (const item& it : model)
      if (pass(it)) out.push_back(it);
    std::stable_sort(out.begin(), out.end(), before);
    return out;
  }
  static bool all(const item&) { return true; }
  static bool byamount(const item& a, const item& b) { return a.amount < b.amount; }

  // Runs method text (lines separated by newlines) as method 1; the error
  // code it ended with.
  int32_t runtext(const std::string& text) {
    const std::string msg = storetext(1, text);
    EXPECT_EQ(msg, "") << text;
    return run(1, GetParam());
  }

  // A loop that lists the names of the records a find delivers and then
  // each next (or previous) record.
  std::string listing(const std::string& find, const std::string& step) {
    return find + "\nwhile flag true\nset s to concat(s,iname,\",\")\n" + step + "\nend while";
  }

  std::string line(unsigned short op, const std::string& field = "", const std::vector<int32_t>& opts = {},
                   const std::string& parm = "") {
    std::string t = cmdname(op);
    // The finds name their field after "in"; other commands name it alone.
    const bool prefixed = (op >= 60 && op <= 66) || op == 242;
    if (!field.empty()) t += (prefixed ? " in " : " ") + field;
    if (!opts.empty()) {
      t += " (";
      for (size_t i = 0; i < opts.size(); ++i) t += (i ? "," : "") + optlabel(opts[i]);
      t += ")";
    }
    if (!parm.empty()) t += " {" + parm + "}";
    return t;
  }

  // The user types a value into a field of the items (the main file); for
  // a prompted find it is the field to find from.
  void type(short field, const std::string& value, bool findfrom = false) {
    fldfnxn f = itemref(field);
    fldval v;
    if (field == kIname) v.setchar(str255(value.c_str(), kCsetNative), 0);
    else v.setlong(std::atoi(value.c_str()));
    EXPECT_EQ(dmcPutfval(f, v), 0);
    if (findfrom) gm->pfindfield = f;
  }
  // Runs an edit menu command to its end on the main stack.
  int32_t menu(int32_t number) {
    EXPECT_EQ(doEdmenu(number), 0) << number;
    int32_t code = 0;
    str255 text;
    mainStack->exec1(nullptr, nullptr, code, text);
    return code;
  }
  // The item a find by name makes current, read back: its amount, -1 when
  // there is none.
  int32_t amountof(const std::string& name) {
    resetvars();
    EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"" + name + "\"") +
                      "\nset a to -1\nif flag true\nset a to amount\nend if"),
              0);
    return static_cast<int32_t>(num("a"));
  }

  fldfnxn itemref(short field = 0) {
    fldfnxn r;
    r.set(libloc, 2, field);
    r.chan = chan;
    return r;
  }

  std::string folder;
  tqclient* connection = nullptr;
  tqchan* extra = nullptr;  // a second channel on the data file
  threadGMvars* gm = nullptr;
  tqchan* chan = nullptr;
  locptype libloc;
  rdeftype* odef = nullptr;
  rdeftype* idef = nullptr;
  std::vector<int32_t> declared;
  std::vector<item> model;
  appservice* previousapp = setappservice(nullptr);
};

}  // namespace

namespace {

// Finds and next or previous, with and without the current search and the
// sort fields: the records delivered, in order, against brute force.
TEST_P(DataCmds, FindsDeliverWhatBruteForceSelects) {
  const auto grp2 = [](const item& it) { return it.grp == 2; };
  const auto grpdesc = [](const item& a, const item& b) {
    return a.grp != b.grp ? a.grp > b.grp : a.amount < b.amount;
  };
  std::vector<item> backwards = brute(all, byamount);
  std::reverse(backwards.begin(), backwards.end());
  struct tcase {
    std::string setup;
    std::string find;
    std::string step;
    std::vector<item> want;
  };
  const std::vector<tcase> cases = {
      {"", line(60, "amount"), line(65), brute(all, byamount)},
      {"", line(61, "amount"), line(66), backwards},
      {"", line(62, "amount", {}, "5"), line(65), brute([](const item& it) { return it.amount >= 5; }, byamount)},
      {"", line(62, "amount", {2621}, "7"), line(65), brute([](const item& it) { return it.amount == 7; }, byamount)},
      {line(18, "", {}, "grp=2"), line(60, "amount", {2627}), line(65), brute(grp2, byamount)},
      // A search on the field the find reads may skip the ranges of its
      // index that cannot match, forwards and backwards.
      {line(18, "", {}, "amount>=3&amount<=5"), line(60, "amount", {2627}), line(65),
       brute([](const item& it) { return it.amount >= 3 && it.amount <= 5; }, byamount)},
      {line(18, "", {}, "amount=2|amount=7"), line(61, "amount", {2627}), line(66),
       [&] {
         std::vector<item> v = brute([](const item& it) { return it.amount == 2 || it.amount == 7; }, byamount);
         std::reverse(v.begin(), v.end());
         return v;
       }()},
      {line(18, "", {}, "amount>6&grp=1"), line(60, "iname", {2627}), line(65),
       brute([](const item& it) { return it.amount > 6 && it.grp == 1; },
             [](const item& a, const item& b) { return a.name < b.name; })},
      // Use search without a current search: every record.
      {line(196), line(60, "amount", {2627}), line(65), brute(all, byamount)},
      {line(205) + "\n" + line(204, "grp", {2631}) + "\n" + line(204, "amount"), line(60, "iname", {2727}),
       line(65), brute(all, grpdesc)},
  };
  for (const tcase& c : cases) {
    resetvars();
    const std::string text = (c.setup.empty() ? "" : c.setup + "\n") + listing(c.find, c.step);
    EXPECT_EQ(runtext(text), 0) << text;
    EXPECT_EQ(this->text("s"), names(c.want)) << text;
    EXPECT_EQ(gm->flag, 0) << text;  // the loop ended on a failed step
  }
}

// Next after the find table was dropped, and Next or Previous without a
// find, step from the current record; Previous without a current record
// fails with the flag clear.
// The compiled current search is built once and serves every later ask
// with the same flag; another flag or a rebuild builds it again, and a
// search set afresh is built at its next ask.
TEST_P(DataCmds, TheCurrentSearchIsBuiltOnceForEachFlag) {
  static int builds;
  builds = 0;
  // A search class that builds a search every record passes, counting the
  // builds.
  const searchclassbuilder before =
      setsearchclassbuilder([](const classref&, const locptype&, handle& out, int16_t) -> int16_t {
    ++builds;
    int16_t err = dmcAddsearchitem(out, kQtClear, nullptr, nullptr, 0, kSrchPlain);
    if (!err) err = dmcAddsearchitem(out, kQtAlways, nullptr, nullptr, 0, kSrchPlain);
    if (!err) err = dmcAddsearchitem(out, kQtFinish, nullptr, nullptr, 0, kSrchPlain);
    return err;
  });
  gm->srchclass = fmtref{libloc.app, 1};
  gm->srchstale = 1;
  const struct {
    uchar flag, rebuild;
    int builds;
  } asks[] = {{1, 0, 1}, {1, 0, 1}, {0, 0, 2}, {0, 0, 2}, {0, 1, 3}, {1, 0, 4}};
  for (const auto& a : asks) {
    EXPECT_EQ(setcursrchhan(nullptr, a.flag, a.rebuild), 0);
    EXPECT_EQ(builds, a.builds) << "flag " << int(a.flag) << ", rebuild " << int(a.rebuild);
  }
  gm->srchstale = 1;
  EXPECT_EQ(setcursrchhan(nullptr, 1, 0), 0);
  EXPECT_EQ(builds, 5) << "a stale search";
  setsearchclassbuilder(before);
}

TEST_P(DataCmds, NextAndPreviousStepFromTheCurrentRecord) {
  const std::vector<item> order = brute(all, byamount);
  resetvars();
  const std::string text = line(62, "amount", {2621}, "5") + "\n" + line(118) + "\n" + line(65, "amount") +
                           "\nset s to iname\n" + line(66, "amount") + "\nset s to concat(s,\",\",iname)";
  EXPECT_EQ(runtext(text), 0);
  const auto at5 = std::find_if(order.begin(), order.end(), [](const item& it) { return it.amount == 5; });
  ASSERT_NE(at5, order.end());
  EXPECT_EQ(this->text("s"), (at5 + 1)->name + "," + at5->name);

  resetvars();
  EXPECT_EQ(runtext(line(118) + "\n" + line(120) + "\n" + line(66, "amount") + "\nset a to 1\nif flag true\nset a to 2\nend if"), 0);
  EXPECT_EQ(num("a"), 1);
  resetvars();
  EXPECT_EQ(runtext(line(118) + "\n" + line(120) + "\n" + line(65, "amount") + "\nset s to iname"), 0);
  EXPECT_EQ(this->text("s"), order.front().name);
}

// Single find by index: the key itself, a following record with and
// without exact match, nothing at all.
TEST_P(DataCmds, SingleFindTakesTheKey) {
  for (const bool exact : {true, false}) {
    resetvars();
    const std::string text = line(64, "iname", exact ? std::vector<int32_t>{2621} : std::vector<int32_t>{},
                                  "\"i05\"") +
                             "\nset a to 0\nif flag true\nset a to 1\nend if\nset s to iname";
    EXPECT_EQ(runtext(text), 0) << text;
    EXPECT_EQ(num("a"), 1) << text;
    EXPECT_EQ(this->text("s"), "i05") << text;
  }
}

// A key that is not there: without exact match the following record is
// taken; with it, or with no following record, the flag is cleared and the
// record buffer emptied. The index's check of a missing key works on a copy
// of the record buffer, which must leave the instance's buffers as they were.
TEST_P(DataCmds, SingleFindOfAMissingKey) {
  struct tcase {
    const char* value;
    bool exact;
    double flag;
    const char* name;
  };
  const tcase cases[] = {
      {"\"i05x\"", false, 1, "i06"},
      {"\"i05x\"", true, 0, ""},
      {"\"zz\"", false, 0, ""},
  };
  for (const tcase& c : cases) {
    resetvars();
    const std::string text = line(64, "iname", c.exact ? std::vector<int32_t>{2621} : std::vector<int32_t>{},
                                  c.value) +
                             "\nset a to 0\nif flag true\nset a to 1\nend if\nset s to iname";
    EXPECT_EQ(runtext(text), 0) << text;
    EXPECT_EQ(num("a"), c.flag) << text;
    EXPECT_EQ(this->text("s"), c.name) << text;
  }
}

// A field operand written as a call of the field ("iname (...)", where the
// value belongs in braces) is notation that names no plain field: the find
// fails with 8142, whose text says so (it spoke of a row's index number).
TEST_P(DataCmds, AFindOnANotationThatIsNoPlainFieldSaysSo) {
  resetvars();
  EXPECT_EQ(runtext(line(62, "iname (\"i05\")", {}, "\"i05\"")), 8142);
  EXPECT_NE(std::string(lasttext.view()).find("not a plain field"), std::string::npos) << lasttext.view();
}

// Insert, edit, an update refused by a clear flag, and delete, each seen
// afterwards through a find over the whole file.
TEST_P(DataCmds, PrepareUpdateInsertAndDeleteWrite) {
  const std::string all60 = listing(line(60, "amount"), line(65));
  std::vector<item> now = model;

  resetvars();
  EXPECT_EQ(runtext(line(81) + "\nset iname to \"new\"\nset amount to 42\nset grp to 1\n" + line(85) +
                    "\nset a to 0\nif flag true\nset a to 1\nend if"),
            0);
  EXPECT_EQ(num("a"), 1);
  item added;
  added.name = "new";
  added.amount = 42;
  added.seq = 1 << 30;
  now.push_back(added);
  resetvars();
  EXPECT_EQ(runtext(all60), 0);
  model = now;
  EXPECT_EQ(this->text("s"), names(brute(all, byamount)));

  // 87 with the flag clear writes nothing.
  resetvars();
  EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"i03\"") + "\n" + line(80) +
                    "\nset amount to 99\n" + line(240, "", {}, "owners") + "\n" + line(87)),
            0);
  EXPECT_FALSE(dmcTransprepared());
  resetvars();
  EXPECT_EQ(runtext(all60), 0);
  EXPECT_EQ(this->text("s"), names(brute(all, byamount)));

  // An edit that is written.
  resetvars();
  EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"i03\"") + "\n" + line(80) + "\nset amount to 99\n" + line(85)),
            0);
  for (item& it : model)
    if (it.name == "i03") it.amount = 99;
  resetvars();
  EXPECT_EQ(runtext(all60), 0);
  EXPECT_EQ(this->text("s"), names(brute(all, byamount)));

  // Delete without asking.
  resetvars();
  EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"i07\"") + "\n" + line(101) +
                    "\nset a to 0\nif flag true\nset a to 1\nend if"),
            0);
  EXPECT_EQ(num("a"), 1);
  model.erase(std::remove_if(model.begin(), model.end(), [](const item& it) { return it.name == "i07"; }),
              model.end());
  resetvars();
  EXPECT_EQ(runtext(all60), 0);
  EXPECT_EQ(this->text("s"), names(brute(all, byamount)));
}

// Delete after asking: Yes deletes, No keeps the record and clears the
// flag, and a stack that cannot ask deletes nothing.
TEST_P(DataCmds, DeleteAfterAskingNeedsAYes) {
  const std::string all60 = listing(line(60, "amount"), line(65));
  struct tcase {
    bool yes;
    bool deleted;
  };
  for (const tcase c : {tcase{false, false}, tcase{true, true}}) {
    answering answer(c.yes);
    setappservice(&answer);
    resetvars();
    EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"i02\"") + "\n" + line(100, "", {}, "sure?") +
                      "\nset a to 0\nif flag true\nset a to 1\nend if"),
              0);
    setappservice(nullptr);
    EXPECT_EQ(answer.asked, 1);
    EXPECT_EQ(num("a"), c.deleted ? 1 : 0);
    EXPECT_FALSE(dmcTransprepared());
    if (c.deleted)
      model.erase(std::remove_if(model.begin(), model.end(), [](const item& it) { return it.name == "i02"; }),
                  model.end());
    resetvars();
    EXPECT_EQ(runtext(all60), 0);
    EXPECT_EQ(this->text("s"), names(brute(all, byamount)));
  }
}

// Clearing: the main file's record goes, and a range of hash variables
// clears only the numbers that exist.
TEST_P(DataCmds, ClearTheMainFileAndARangeOfHashVariables) {
  resetvars();
  EXPECT_EQ(runtext(line(60, "amount") + "\n" + line(240) + "\nset a to 0\nif flag true\nset a to 1\nend if\n" +
                    line(120) + "\n" + line(240) + "\nset b to 0\nif flag true\nset b to 1\nend if"),
            0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(num("b"), 0);
}


// A range of hash variables: every number that exists from the first to
// the last is cleared; numbers that do not exist are passed over.
TEST_P(DataCmds, ClearRangeOfHashVariablesPassesOverMissingNumbers) {
  threadGMvars::setcurrent(gm);
  auto hashref = [&](int16_t x) {
    fldfnxn r;
    r.set(cloc, 100, x);
    return r;
  };
  auto value = [&](int16_t x) {
    fldfnxn r = hashref(x);
    fldval v;
    dmcGetfval(r, 127, 255, v);
    str255 t;
    if (!v.isnull()) v.getchar(t, 0);
    return std::string(t.view());
  };
  for (int16_t x = 58; x <= 68; ++x) {
    fldfnxn r = hashref(x);
    fldval v;
    v.setnum(5, 0);
    dmcPutfval(r, v);
  }
  std::vector<std::string> before;
  for (int16_t x = 58; x <= 68; ++x) before.push_back(value(x));
  sqctype1 l(124);
  fldfnxn f1 = hashref(60), f2 = hashref(70);
  l.setsqfd(cloc, f1);
  l.setsqfd2(cloc, f2);
  EXPECT_EQ(sqcClear(l, cloc, mainStack), 0);
  std::vector<std::string> after;
  for (int16_t x = 58; x <= 68; ++x) after.push_back(value(x));
  // What each field reads as once an empty value is stored into it.
  for (int16_t x = 58; x <= 68; ++x) {
    fldfnxn r = hashref(x);
    fldval empty;
    empty.setchar(qnil, 0);
    dmcPutfval(r, empty);
    const size_t k = static_cast<size_t>(x - 58);
    if (x < 60) {
      EXPECT_EQ(after[k], before[k]) << x;
      EXPECT_NE(value(x), before[k]) << x;  // so that untouched shows
    } else {
      EXPECT_EQ(after[k], value(x)) << x;
    }
  }
  // Fields of different files are refused.
  sqctype1 mixed(124);
  fldfnxn i = itemref(kIname);
  mixed.setsqfd(cloc, f1);
  mixed.setsqfd2(cloc, i);
  EXPECT_EQ(sqcClear(mixed, cloc, mainStack), 8130);
}

// The errors of the main file and of the commands that need one.
TEST_P(DataCmds, MainFileErrors) {
  short err = 0;
  rdeftype memo(err);
  addfield(memo, 1, "note", ftype(kCharacter, 10));
  memo.buildnameind();
  declare(3, "memo", &memo, kDmdMemory);
  struct tcase {
    std::string text;
    int32_t code;
  };
  const std::vector<tcase> withmain = {
      {line(160, "", {}, "nosuch"), 8139},
      {line(160, "", {}, "memo"), 8141},
      {line(160, "", {}, "owners"), 0},
  };
  for (const tcase& c : withmain) EXPECT_EQ(runtext(c.text), c.code) << c.text;
  EXPECT_EQ(gm->mainfile.fn, 1);
  gm->setcprm(fldfnxn());
  const std::vector<tcase> without = {
      {line(60, "amount"), 8138}, {line(65), 8138}, {line(80), 8138},
      {line(101), 8138},          {line(118), 8138}, {line(450, "", {}, "owners"), 8138},
  };
  for (const tcase& c : without) EXPECT_EQ(runtext(c.text), c.code) << c.text;
}

// Sort fields: nine are taken, a tenth is refused.
TEST_P(DataCmds, TenthSortFieldIsRefused) {
  std::string nine = line(205);
  for (int i = 0; i < 9; ++i) nine += "\n" + line(204, "amount");
  EXPECT_EQ(runtext(nine), 0);
  ASSERT_TRUE(gm->sortfields);
  EXPECT_EQ(gm->sortfields->count, 9);
  EXPECT_EQ(runtext(nine + "\n" + line(204, "amount")), 8155);
  EXPECT_EQ(gm->sortfields->count, 9);
}

// A join keeps the first ten files of its list, each once.
TEST_P(DataCmds, JoinKeepsTenFiles) {
  short err = 0;
  rdeftype tiny(err);
  addfield(tiny, 1, "v", ftype(kInteger));
  std::string list;
  for (int i = 1; i <= 12; ++i) {
    const std::string n = "j" + std::to_string(i);
    declare(10 + i, n.c_str(), &tiny, kDmdMemory);
    list += (i > 1 ? "," : "") + n + (i == 3 ? ",j1" : "");
  }
  EXPECT_EQ(runtext(line(450, "", {}, list)), 0);
  fldfnxn mainref = gm->mainfile;
  clfinfotype* st = dmcGetclfinfo(mainref);
  ASSERT_NE(st, nullptr);
  ASSERT_NE(st->join, nullptr);
  ASSERT_EQ(st->join->count, 10);
  for (short k = 0; k < 10; ++k) EXPECT_EQ(st->join->refs[k].fn, 11 + k) << k;
  EXPECT_EQ(runtext(line(451)), 0);
  EXPECT_EQ(st->join, nullptr);
  EXPECT_EQ(runtext(line(450, "", {}, "j1,nosuch")), 25209);
  EXPECT_EQ(runtext(line(450, "", {}, " , ")), 25209);
}

// What a reversible block changed comes back when the method ends;
// single-user mode ends with the method even outside a block.
TEST_P(DataCmds, ReversalTermsRunAtTheEndOfTheMethod) {
  const std::string begin = cmdname(10), end = cmdname(11);
  EXPECT_EQ(runtext(begin + "\n" + line(160, "", {}, "owners") + "\n" + end), 0);
  EXPECT_EQ(gm->mainfile.fn, 2);
  EXPECT_EQ(runtext(begin + "\n" + line(18, "", {}, "grp=1") + "\n" + line(204, "amount") + "\n" + end), 0);
  EXPECT_EQ(gm->srchcalc, nullptr);
  EXPECT_TRUE(!gm->sortfields || gm->sortfields->count == 0);

  resetvars();
  EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"i03\"")), 0);
  // The variable is set after the block: what a block assigns is put back
  // at the end as well.
  EXPECT_EQ(runtext(begin + "\n" + line(61, "amount") + "\n" + end + "\nset s to iname"), 0);
  EXPECT_EQ(this->text("s"), brute(all, byamount).back().name);
  resetvars();
  EXPECT_EQ(runtext("set s to iname"), 0);
  EXPECT_EQ(this->text("s"), "i03");

  // Outside a block the change stays.
  EXPECT_EQ(runtext(line(160, "", {}, "owners")), 0);
  EXPECT_EQ(gm->mainfile.fn, 1);

  // A second channel on the same data file, as another window of the
  // program would have.
  extra = new tqchan(connection, chan->dbase(), 1);
  tqchan* other = extra;
  resetvars();
  EXPECT_EQ(runtext(line(243) + "\nset a to 0\nif flag true\nset a to 1\nend if"), 0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(connection->setoneuser(other), 0) << "single-user mode outlived its method";
  connection->clearoneuser(other, 0);
  // The control: while the program's channel holds the mode, the other is
  // refused.
  ASSERT_EQ(dmclient.setoneuser(chan), 0);
  EXPECT_EQ(connection->setoneuser(other), 1);
  dmclient.clearoneuser(chan, 0);
}

// Data files by internal name: create, make current, close, and the
// errors of names in use and names not open.
TEST_P(DataCmds, DataFilesByInternalName) {
  const std::string second = folder + "/second.df";
  EXPECT_EQ(runtext(line(422, "", {25102}, second + ", second ") + "\nset a to 0\nif flag true\nset a to 1\nend if"),
            0);
  EXPECT_EQ(num("a"), 1);
  tqchan* made = dfFind("SECOND");
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(runtext(line(424, "", {}, "cmds")), 0);
  EXPECT_EQ(gm->curdata, chan);
  EXPECT_EQ(runtext(line(424, "", {}, "nosuch")), 25213);
  EXPECT_EQ(runtext(line(165, "", {25102}, second + ",cmds")), 25205);
  EXPECT_EQ(runtext(line(423, "", {}, "second")), 0);
  EXPECT_EQ(dfFind("second"), nullptr);
  EXPECT_EQ(dfFind("cmds"), chan);
}

// A data file marked as one the user may not close stays open when the
// close command names it or closes every file; the others close.
TEST_P(DataCmds, TheCloseCommandLeavesAFileTheUserMayNotClose) {
  ASSERT_EQ(runtext(line(422, "", {25102}, folder + "/second.df,second")), 0);
  ASSERT_TRUE(dfClosable(chan));
  ASSERT_TRUE(dfSetclosable(chan, false));
  EXPECT_EQ(runtext(line(423, "", {}, "cmds") + "\nset a to 0\nif flag true\nset a to 1\nend if"), 0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(dfFind("cmds"), chan);
  EXPECT_EQ(runtext(line(423, "", {}, "")), 0);
  EXPECT_EQ(dfFind("second"), nullptr);
  EXPECT_EQ(dfFind("cmds"), chan);
  EXPECT_FALSE(dfClosable(chan));
  ASSERT_TRUE(dfSetclosable(chan, true));
  EXPECT_FALSE(dfSetclosable(nullptr, true));
  EXPECT_FALSE(dfClosable(nullptr));
}

// The system values 11 to 20 name the segments of the current data file,
// whole paths: the first is the file it was opened from, one it does not
// have is empty, another data file made current gives its own, and with no
// current data file every one is empty.
TEST_P(DataCmds, SystemValuesNameTheCurrentDataFilesSegments) {
  resetvars();
  EXPECT_EQ(runtext("set s to sys(11)"), 0);
  EXPECT_EQ(text("s"), folder + "/cmds.df");
  resetvars();
  EXPECT_EQ(runtext("set s to concat(sys(12),'|',sys(20))"), 0);
  EXPECT_EQ(text("s"), "|");

  const std::string second = folder + "/second.df";
  ASSERT_EQ(runtext(line(422, "", {25102}, second + ",second")), 0);
  ASSERT_EQ(runtext(line(424, "", {}, "second")), 0);
  resetvars();
  EXPECT_EQ(runtext("set s to sys(11)"), 0);
  EXPECT_EQ(text("s"), second);

  gm->curdata = nullptr;
  resetvars();
  EXPECT_EQ(runtext("set s to concat('[',sys(11),']')"), 0);
  EXPECT_EQ(text("s"), "[]");
}

// A data file's name and internal name are read whole: a name that only
// fits a path together with the internal name still opens under that
// internal name, and a path longer than a path can hold is refused (file
// not found) instead of being cut to the name of another file, which open
// and create both reached before, two long names alike.
TEST_P(DataCmds, ADataFileNameIsReadWholeAndAPathThatDoesNotFitIsRefused) {
  answering answer(true);
  setappservice(&answer);
  auto named = [&](size_t length, const std::string& end) {
    std::string p = folder + "/";
    p += std::string(length - p.size() - end.size(), 'n') + end;
    return p;
  };
  const std::string flagged = "\nset a to 0\nif flag true\nset a to 1\nend if";
  // 250 characters of path: with the internal name the text is longer.
  const std::string fits = named(250, ".df");
  resetvars();
  EXPECT_EQ(runtext(line(422, "", {25102}, fits + ",longname") + flagged), 0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_NE(dfFind("longname"), nullptr);
  if (tqchan* made = dfFindfile(fits)) dfClose(made);
  gm->curdata = chan;
  EXPECT_TRUE(std::filesystem::exists(fits));
  for (const unsigned short op : {422, 165}) {
    for (const char* end : {"a.df", "b.df"}) {
      const std::string toolong = named(300, end);
      resetvars();
      answer.error = 0;
      EXPECT_EQ(runtext(line(op, "", {25102}, toolong + ",toolong") + flagged), 0) << op << end;
      EXPECT_EQ(num("a"), 0) << op << end;
      EXPECT_EQ(answer.error, kErrFileNotFound) << op << end;
      EXPECT_EQ(dfFind("toolong"), nullptr) << op << end;
    }
  }
  // Nothing was made under a cut name, and the data file in use stays.
  size_t files = 0;
  for (const auto& e : std::filesystem::directory_iterator(folder)) files += e.path().filename().string().size() > 100;
  EXPECT_EQ(files, 1u);
  EXPECT_EQ(dfFind("cmds"), chan);
}

// What a data file name names decides the error its open leaves: a folder
// or a device is no plain file (it was "not found", though it is there),
// bytes of no data file are not in this program's form, and what is not
// there is not found.
TEST_P(DataCmds, AnOpenThatFailsSaysWhatTheNameNames) {
  answering answer(true);
  setappservice(&answer);
  std::filesystem::create_directory(folder + "/sub.df");
  std::ofstream(folder + "/noise.df", std::ios::binary) << std::string(2048, '\x5A');
  const struct {
    std::string path;
    int32_t error;
  } cases[] = {
      {folder + "/sub.df", kErrNotPlainFile},
      {folder + "/noise.df", 25228},
      {folder + "/missing.df", kErrFileNotFound},
      {"/dev/null", kErrNotPlainFile},
  };
  const std::string flagged = "\nset a to 0\nif flag true\nset a to 1\nend if";
  for (const auto& c : cases) {
    resetvars();
    answer.error = 0;
    EXPECT_EQ(runtext(line(165, "", {25102}, c.path + ",x") + flagged), 0) << c.path;
    EXPECT_EQ(num("a"), 0) << c.path;
    EXPECT_EQ(answer.error, c.error) << c.path;
    EXPECT_EQ(dfFind("x"), nullptr) << c.path;
  }
  EXPECT_EQ(dfFind("cmds"), chan);
}

// A main file whose index its file describes wrongly (the index's entry
// length no longer its key's and a pointer's) is refused as damaged when
// the file class first reads it: a find answers the damage, not that there
// is no current record, and writes nothing.
TEST_P(DataCmds, AFindOnAMainFileWithARefusedIndexAnswersTheDamage) {
  const std::string path = folder + "/refused.df";
  tqchan* made = nullptr;
  ASSERT_EQ(dfOpen(path, "refused", 1, 0, made), 0);
  short keylen = 0;
  {
    tqtrans t(gman, &dmclient, nullptr, nullptr);
    ASSERT_EQ(t.start(1), 0);
    str255 n("things", kCsetNative);
    tqslot* slot = made->dbase()->newslot(&t, n, idef, 0, 0);
    ASSERT_NE(slot, nullptr);
    for (tqindex* ix = slot->indexes(); ix; ix = ix->next())
      if (ix->firstfield() == kIname) keylen = ix->keylen();
    ASSERT_EQ(t.finish(1, 0, 0), 0);
  }
  dfClose(made);
  gm->curdata = chan;
  ASSERT_GT(keylen, 0);
  ASSERT_LT(keylen + 4, 128);
  // In the index's header: the key length, the entry length and the
  // entries per block.
  std::vector<char> bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  const char header[] = {static_cast<char>(keylen), static_cast<char>(keylen + 4), 0,
                         static_cast<char>(504 / (keylen + 4))};
  std::vector<size_t> found;
  for (size_t at = 0; at + sizeof header <= bytes.size(); ++at)
    if (std::equal(header, header + sizeof header, bytes.begin() + static_cast<long>(at))) found.push_back(at);
  ASSERT_EQ(found.size(), 1u);
  bytes[found[0] + 1] = static_cast<char>(keylen + 2);
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));

  ASSERT_EQ(dfOpen(path, "refused", 0, 0, made), 0);
  tqchan* const own = chan;
  chan = made;
  declare(3, "things", idef, kDmdReadWrite);
  chan = own;
  fldfnxn things;
  things.set(libloc, 3, 0);
  things.chan = made;
  gm->setcprm(things);
  resetvars();
  EXPECT_EQ(runtext(line(60, "iname")), tqindex::kErrBroken);
  EXPECT_EQ(runtext(line(60, "iname")), tqindex::kErrBroken) << "asked again";
  gm->setcprm(itemref());
  dfClose(made);
  gm->curdata = chan;
  // Nothing was written: the file is as it was damaged.
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(std::vector<char>(std::istreambuf_iterator<char>(in), {}) == bytes);
}

// The cell and total functions over a list whose columns are fields of a
// file class: the list is filled from the records a find and next deliver,
// and the functions read those real columns (the brute force gives the
// answers).
TEST_P(DataCmds, CellAndTotalReadRealColumnsOfAFileClass) {
  const std::string text = cmdname(260) + " lst\n" + cmdname(261) + " iname,amount\n" + line(60, "amount") +
                           "\nwhile flag true\n" + cmdname(265) + "\n" + line(65) +
                           "\nend while\nset a to total(lst,amount)\nset b to 2\nset s to cell(lst,iname,b)";
  EXPECT_EQ(runtext(text), 0);
  const std::vector<item> order = brute(all, byamount);
  int32_t sum = 0;
  for (const item& it : order) sum += it.amount;
  EXPECT_EQ(num("a"), sum);
  ASSERT_GE(order.size(), 2u);
  EXPECT_EQ(this->text("s"), order[1].name);
}

// List from main file: the records of the main file become lines after the
// lines the list has, in the order of the field's index or of the sort
// fields, restricted by the current search or, exact, to the value the
// field holds; the main file's current record stays as it was. Each case
// starts from one line already in the list, against brute force.
TEST_P(DataCmds, ListFromMainFileAppendsWhatBruteForceSelects) {
  const auto byname = [](const item& a, const item& b) { return a.name < b.name; };
  const auto grpdesc = [](const item& a, const item& b) {
    return a.grp != b.grp ? a.grp > b.grp : a.amount < b.amount;
  };
  struct tcase {
    std::string setup;
    std::string build;
    std::vector<item> want;
  };
  const std::vector<tcase> cases = {
      {"", line(269, "amount"), brute(all, byamount)},
      {"", line(269, "iname"), brute(all, byname)},
      // A smart list takes each record as an inserted line.
      {"set lst.$smartlist to kTrue", line(269, "amount"), brute(all, byamount)},
      {line(18, "", {}, "amount>=3&grp<>1"), line(269, "amount", {2627}),
       brute([](const item& it) { return it.amount >= 3 && it.grp != 1; }, byamount)},
      // Without the option the current search restricts nothing.
      {line(18, "", {}, "grp=2"), line(269, "iname"), brute(all, byname)},
      {"set amount to 7", line(269, "amount", {2621}), brute([](const item& it) { return it.amount == 7; }, byamount)},
      {line(205) + "\n" + line(204, "grp", {2631}) + "\n" + line(204, "amount"), line(269, "iname", {2727}),
       brute(all, grpdesc)},
  };
  for (const tcase& c : cases) {
    resetvars();
    const std::string text = cmdname(260) + " lst\n" + cmdname(261) + " iname,amount\n" + cmdname(265) +
                             " ('first',-1)\n" + line(64, "iname", {2621}, "\"i03\"") + "\n" +
                             (c.setup.empty() ? "" : c.setup + "\n") + c.build +
                             "\nset f to #F\nset s to iname\nset a to lst.$linecount";
    EXPECT_EQ(runtext(text), 0) << text;
    EXPECT_EQ(num("f"), 1) << text;
    EXPECT_EQ(this->text("s"), "i03") << "the current record stays: " << text;
    fldfnxn r = varref(cloc, "lst");
    fldval* held = nullptr;
    ASSERT_TRUE(vtGetfvalp(r, held, 1) && held) << text;
    lsttype* list = held->getlist(0, 0, 0);
    ASSERT_NE(list, nullptr);
    std::string got;
    for (int32_t i = 1; i <= list->linecnt(); ++i) {
      fldval v;
      list->getcval(i, 1, 127, 255, v);
      str255 name;
      v.getchar(name, 0);
      got += std::string(name.view()) + ",";
    }
    EXPECT_EQ(got, "first," + names(c.want)) << text;
  }
}

// A list built from the main file reads the owner of each record (its
// connected parent) as it reads the record: every line has its own owner's
// name, and the owner current before the build is current after it.
TEST_P(DataCmds, ListFromMainFileReadsEachRecordsOwnerAndKeepsTheCurrentOne) {
  addclassvar("before", kCharacter, 0);
  addclassvar("item", kCharacter, 0);
  for (const bool exact : {false, true}) {
    SCOPED_TRACE(exact ? "from the current value" : "every record");
    resetvars();
    const std::string text = cmdname(260) + " lst\n" + cmdname(261) + " iname,oname\n" +
                             line(64, "iname", {2621}, "\"i05\"") + "\n" + line(68) + "\nset before to oname\n" +
                             (exact ? line(269, "iname", {2621}) : line(269, "iname")) +
                             "\nset f to #F\nset s to oname\nset item to iname";
    EXPECT_EQ(runtext(text), 0) << text;
    EXPECT_EQ(num("f"), 1);
    EXPECT_EQ(this->text("before"), "o1");
    EXPECT_EQ(this->text("s"), "o1") << "the current owner stays";
    EXPECT_EQ(this->text("item"), "i05");
    fldfnxn r = varref(cloc, "lst");
    fldval* held = nullptr;
    ASSERT_TRUE(vtGetfvalp(r, held, 1) && held);
    lsttype* list = held->getlist(0, 0, 0);
    ASSERT_NE(list, nullptr);
    std::string got, want;
    for (int32_t i = 1; i <= list->linecnt(); ++i)
      for (short col : {1, 2}) {
        fldval v;
        list->getcval(i, col, 127, 255, v);
        str255 cell;
        v.getchar(cell, 0);
        got += std::string(cell.view()) + (col == 1 ? ":" : ",");
      }
    // The items in name order, each with owner i % 4.
    for (size_t i = exact ? 5 : 0; i < (exact ? 6 : model.size()); ++i)
      want += model[i].name + ":o" + std::to_string(i % 4) + ",";
    EXPECT_EQ(got, want);
  }
}

// A local list of file fields keeps its columns' fields once it is made
// smart: the lines it adds take the values of the current record.
TEST_P(DataCmds, LocalSmartListOfFileFieldsAddsTheCurrentRecord) {
  resetvars();
  const std::vector<local> locals = {{"lv", kList, 0}};
  const std::string text = cmdname(260) + " lv\n" + cmdname(261) + " iname,amount\nset lv.$smartlist to kTrue\n" +
                           line(64, "iname", {2621}, "\"i03\"") + "\n" + cmdname(265) +
                           "\nset s to lv.1.iname\nset a to lv.1.amount\nset b to lv.$history.$linecount";
  EXPECT_EQ(storetext(1, text, locals), "") << text;
  EXPECT_EQ(run(1, GetParam()), 0) << text;
  EXPECT_EQ(this->text("s"), "i03");
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(num("b"), 1);
}

// A text line of SQL goes to the SQL engine's current channel: with no
// channel nothing happens and the flag is set; once the engine takes lines,
// it gets the line's text, its answer 1 clears the flag, and any other
// answer also is the command's error.
struct sqltextlines {
  static inline std::string got;
  static inline int16_t answer = 0;
  static int16_t take(tqtrans*, const locptype&, short, uchar* bytes, int32_t len) {
    got.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(len));
    return answer;
  }
};

TEST_P(DataCmds, ATextLineOfSqlGoesToTheEnginesChannel) {
  const std::string sql = line(473, "", {}, "select * from t where a > 1");
  gm->flag = 0;
  EXPECT_EQ(runtext(sql), 0);
  EXPECT_EQ(gm->flag, 1) << "no channel: nothing to do, and done";
  dmcSetsqltextline(&sqltextlines::take);
  const struct {
    int16_t answer, result;
    uchar flag;
  } table[] = {{0, 0, 1}, {1, 0, 0}, {25209, 25209, 0}};
  for (const auto& c : table) {
    sqltextlines::answer = c.answer;
    sqltextlines::got.clear();
    gm->flag = c.flag ? 0 : 1;
    EXPECT_EQ(runtext(sql), c.result) << c.answer;
    EXPECT_EQ(gm->flag, c.flag) << c.answer;
    EXPECT_EQ(sqltextlines::got, "select * from t where a > 1") << c.answer;
  }
  dmcSetsqltextline(nullptr);
}

// A stack on a thread of its own cannot ask: delete after asking deletes
// nothing there and leaves no prepare behind.
TEST_P(DataCmds, DeleteAfterAskingOnAThreadStackDeletesNothing) {
  EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"i02\"")), 0);
  answering yes(true);
  setappservice(&yes);
  threadGMvars::setcurrent(gm);
  threadDMvars::current().currtrans = mainStack->dmvars->currtrans;
  {
    threadedstack elsewhere;
    sqctype1 l(100);
    gm->flag = 1;
    EXPECT_EQ(sqcDelete(l, cloc, &elsewhere), 0);
  }
  threadGMvars::setcurrent(gm);
  threadDMvars::current().currtrans = mainStack->dmvars->currtrans;
  setappservice(nullptr);
  EXPECT_EQ(yes.asked, 0);
  EXPECT_EQ(gm->flag, 0);
  EXPECT_FALSE(dmcTransprepared());
  resetvars();
  EXPECT_EQ(runtext(listing(line(60, "amount"), line(65))), 0);
  EXPECT_EQ(this->text("s"), names(brute(all, byamount)));
}

// Waiting for a locked record on a thread stack ends: after as many tries
// as the client layer waits, with the lock error; a record that comes free
// ends the wait at once; the main stack calls once, waiting inside.
TEST_P(DataCmds, LockWaitsOnAThreadStackAreBounded) {
  threadGMvars::setcurrent(gm);
  gm->waitlocks = 1;
  const int32_t saved = dmcSetlockwait(3);
  threadedstack elsewhere;
  threadGMvars::setcurrent(gm);
  std::vector<uchar> waits;
  auto locked = [&](uchar w) {
    waits.push_back(w);
    return int16_t{1028};
  };
  EXPECT_EQ(waitrule(&elsewhere, locked), 1028);
  EXPECT_EQ(waits, std::vector<uchar>(4, 0));
  EXPECT_EQ(elsewhere.yields, 3);

  int tries = 0;
  auto freed = [&](uchar) { return int16_t(++tries < 3 ? 1028 : 0); };
  EXPECT_EQ(waitrule(&elsewhere, freed), 0);
  EXPECT_EQ(tries, 3);

  waits.clear();
  EXPECT_EQ(waitrule(mainStack, locked), 1028);
  EXPECT_EQ(waits, std::vector<uchar>(1, 1));
  dmcSetlockwait(saved);
  gm->waitlocks = 0;
}

// The edit menu: next and previous step through the main file, delete
// asks and deletes, clear empties the record; without a main file or a
// current record the menu says so and runs nothing.
TEST_P(DataCmds, EditMenuRunsDataCommandsOnTheMainStack) {
  answering yes(true);
  setappservice(&yes);
  const std::vector<item> order = brute(all, byamount);
  EXPECT_EQ(runtext(line(60, "amount")), 0);
  EXPECT_EQ(menu(5002), 0);
  resetvars();
  EXPECT_EQ(runtext("set s to iname"), 0);
  EXPECT_EQ(this->text("s"), order[1].name);
  EXPECT_EQ(menu(5003), 0);
  resetvars();
  EXPECT_EQ(runtext("set s to iname"), 0);
  EXPECT_EQ(this->text("s"), order[0].name);

  EXPECT_EQ(menu(5008), 0);
  EXPECT_EQ(yes.asked, 1);
  model.erase(std::remove_if(model.begin(), model.end(), [&](const item& it) { return it.seq == order[0].seq; }),
              model.end());
  resetvars();
  EXPECT_EQ(runtext(listing(line(60, "amount"), line(65))), 0);
  EXPECT_EQ(this->text("s"), names(brute(all, byamount)));

  EXPECT_EQ(runtext(line(60, "amount")), 0);
  EXPECT_EQ(menu(5009), 0);
  resetvars();
  EXPECT_EQ(runtext(line(240) + "\nset a to 0\nif flag true\nset a to 1\nend if"), 0);
  EXPECT_EQ(num("a"), 0);
  EXPECT_TRUE(yes.shown.empty());

  // Delete without a current record, and any command without a main file.
  EXPECT_EQ(menu(5008), 0);
  EXPECT_EQ(yes.asked, 1);
  gm->setcprm(fldfnxn());
  EXPECT_EQ(menu(5002), 0);
  EXPECT_EQ(yes.shown, (std::vector<int32_t>{8205, 8203}));
  // Find, edit and insert enter data in a window instance: none is open.
  gm->setcprm(itemref());
  EXPECT_EQ(runtext(line(60, "amount")), 0);
  yes.shown.clear();
  for (const int32_t n : {5004, 5005, 5006, 5007}) EXPECT_EQ(menu(n), 0) << n;
  EXPECT_EQ(yes.shown, (std::vector<int32_t>(4, 8204)));
  // The main file dialog needs a library to list first; there is no top
  // library here.
  EXPECT_EQ(doEdmenu(5010), kErrGnumNoLibrary);
  setappservice(nullptr);
}

// Next, previous and clear from the menu redraw the window instances when
// they have run; a failed step beeps first (not seen here), and the top
// window instance is brought up before each sequence.
TEST_P(DataCmds, EditMenuRedrawsTheWindowsAfterEachCommand) {
  scriptedwindow window;
  setdataentryservice(&window);
  EXPECT_EQ(runtext(line(60, "amount")), 0);
  for (const int32_t n : {5002, 5003, 5009}) EXPECT_EQ(menu(n), 0) << n;
  EXPECT_EQ(sWindowRedraws, std::vector<bool>(3, true));
  EXPECT_EQ(window.totop, 3);
  // Redrawing the windows is the window group's command in both its forms:
  // every window instance, and the top one.
  sqctype1 all(kSqcRedrawWindows);
  all.setsqfl(1);
  EXPECT_EQ(all.exec(libloc, mainStack), 0);
  sqctype1 top(kSqcRedrawWindows);
  EXPECT_EQ(top.exec(libloc, mainStack), 0);
  EXPECT_EQ(sWindowRedraws, (std::vector<bool>{true, true, true, true, false}));
  EXPECT_EQ(window.redraws, 0) << "the data entry's redraw is not the command's";
}

// The prompted find: the user types the value to find into a field of the
// window instance; OK finds from it (exact or at or after it), Cancel or a
// find that fails clears the main file's record and the flag. Without a
// window instance, or on a thread stack, nothing is asked.
TEST_P(DataCmds, PromptedFindFindsFromWhatTheUserTyped) {
  answering yes(true);
  setappservice(&yes);
  scriptedwindow window;
  setdataentryservice(&window);
  struct tcase {
    const char* what;
    std::vector<int32_t> opts;
    std::vector<scriptedwindow::turn> script;
    double flag;
    std::string current;  // iname afterwards
    std::string next;     // iname after a following next record (none: empty)
    std::vector<int32_t> shown;
  };
  const std::vector<tcase> cases = {
      // An exact find's table holds the equal keys only: next finds none.
      {"exact", {2621}, {{[&] { type(kIname, "i05", true); }, true}}, 1, "i05", "", {}},
      {"at or after", {}, {{[&] { type(kIname, "i055", true); }, true}}, 1, "i06", "i07", {}},
      {"exact, no such value", {2621}, {{[&] { type(kIname, "i055", true); }, true}}, 0, "", "", {8202}},
      {"by amount", {}, {{[&] { type(kAmount, "8", true); }, true}}, 1, "i04", "i07", {}},
      {"cancelled", {}, {{[&] { type(kIname, "i05", true); }, false}}, 0, "", "", {}},
      {"nothing typed", {}, {{nullptr, true}}, 0, "", "", {8206}},
  };
  for (const tcase& c : cases) {
    window.script = c.script;
    window.next = 0;
    window.prompted.clear();
    yes.shown.clear();
    resetvars();
    EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"i02\"") + "\n" + line(63, "", c.opts) +
                      "\nset a to 0\nset s to iname\nif flag true\nset a to 1\n" + line(65) +
                      "\nset s to concat(s,\",\",iname)\nend if"),
              0)
        << c.what;
    EXPECT_EQ(window.prompted, std::vector<uchar>{1}) << c.what;
    EXPECT_EQ(num("a"), c.flag) << c.what;
    EXPECT_EQ(this->text("s"), c.flag == 1 ? c.current + "," + c.next : c.current) << c.what;
    EXPECT_EQ(yes.shown, c.shown) << c.what;
  }
  window.open = false;
  EXPECT_EQ(runtext(line(63)), 8147);
  window.open = true;
  threadedstack elsewhere;
  sqctype1 prompted(63);
  EXPECT_EQ(prompted.exec(libloc, &elsewhere), 25171);
  EXPECT_EQ(window.prompted.size(), 1u);  // the last case's only
}

// The handler of a field event, as the field layer finds it: method m of
// the fixture's class, once.
class onehandler : public edwcservice {
 public:
  bool fieldhandler(tqfld*, int32_t, edwchandler& out, short& message, short& state) override {
    if (state != 0) {
      state = tqcEdwc::kLastLevel;
      return false;
    }
    out.level = nullptr;
    out.cls = cls;
    out.method = method;
    message = 300;
    state = tqcEdwc::kLastLevel;
    return true;
  }
  int32_t fieldident(tqfld*) override { return 1; }
  bool fieldvalid(tqfld*, int32_t) override { return true; }
  fmtref cls;
  short method = 0;
};

// A prompted find in the handler of an event that still waits lets the
// event take place before the user is asked, as enter data does: asked
// while the event waited, the user typed into a window whose click had not
// yet happened.
TEST_P(DataCmds, APromptedFindInAWaitingHandlerLetsItsEventTakePlaceFirst) {
  scriptedwindow window;
  setdataentryservice(&window);
  window.script = {{[&] { type(kIname, "i05", true); }, true}};
  onehandler handlers;
  handlers.cls = ref;
  handlers.method = 2;
  edwcservice* previous = setedwcservice(&handlers);
  EXPECT_EQ(storetext(2, "on event 5\n" + line(63, "", {2621}) + "\nset a to 1\nset s to iname"), "");
  resetvars();
  static int field = 0;
  auto* event = new tqcEdwc(5, reinterpret_cast<tqfld*>(&field), nullptr, nullptr);
  uchar contained = 0;
  int32_t err = 0;
  str255 text;
  EXPECT_EQ(event->execute(contained, err, text), 1) << "the event went first";
  EXPECT_EQ(contained, 1) << "its handler goes on afterwards";
  EXPECT_TRUE(window.prompted.empty()) << "nobody was asked while the event waited";
  EXPECT_EQ(num("a"), 0);
  int32_t code = 0;
  mainStack->exec1(nullptr, nullptr, code, text);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(window.prompted, std::vector<uchar>{1}) << "asked once, after the event";
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(this->text("s"), "i05");
  EXPECT_TRUE(mainStack->empty());
  setedwcservice(previous);
}

// Find from the menu is the prompted find on the main stack.
TEST_P(DataCmds, FindFromTheMenuIsThePromptedFind) {
  scriptedwindow window;
  setdataentryservice(&window);
  window.script = {{[&] { type(kIname, "i07", true); }, true}};
  EXPECT_EQ(menu(5004), 0);
  resetvars();
  EXPECT_EQ(runtext("set s to iname"), 0);
  EXPECT_EQ(this->text("s"), "i07");
  EXPECT_EQ(window.prompted, std::vector<uchar>{1});
}

// Edit and insert from the menu: prepared with the wait flag on, the user
// enters data, and OK updates; Cancel clears the record and writes
// nothing; a duplicate name shows its message and goes back to the entry
// with the records still prepared. The wait flag is put back at the end.
TEST_P(DataCmds, EditAndInsertFromTheMenuEnterDataAndUpdate) {
  answering yes(true);
  setappservice(&yes);
  scriptedwindow window;
  setdataentryservice(&window);
  auto at = [&](const char* name) {
    resetvars();
    EXPECT_EQ(runtext(line(64, "iname", {2621}, std::string("\"") + name + "\"")), 0) << name;
  };
  auto play = [&](int32_t number, std::vector<scriptedwindow::turn> script) {
    window.script = std::move(script);
    window.next = 0;
    yes.shown.clear();
    gm->waitlocks = 0;
    EXPECT_EQ(menu(number), 0) << number;
    EXPECT_EQ(gm->waitlocks, 0) << number;
    EXPECT_FALSE(dmcTransprepared()) << number;
  };

  at("i03");
  play(5005, {{[&] { type(kAmount, "99"); }, true}});
  EXPECT_EQ(amountof("i03"), 99);
  EXPECT_EQ(gm->flag, 1);

  at("i03");
  play(5005, {{[&] { type(kAmount, "55"); }, false}});
  EXPECT_EQ(amountof("i03"), 99);
  fldfnxn mainref = itemref();
  filptr pos{};
  at("i03");
  play(5005, {});
  dmcGetfilptr(mainref, pos);
  EXPECT_EQ(pos.segment, 0);  // the cancelled entry cleared the record

  play(5006, {{[&] { type(kIname, "new"); type(kAmount, "7"); }, true}});
  EXPECT_EQ(amountof("new"), 7);

  at("i05");
  const int32_t i05 = amountof("i05");
  at("i05");
  play(5007, {{[&] { type(kIname, "i05c"); }, true}});
  EXPECT_EQ(amountof("i05c"), i05);
  EXPECT_EQ(amountof("i05"), i05);

  // A duplicate name: its message, then a second entry that is stored.
  play(5006, {{[&] { type(kIname, "i04"); type(kAmount, "1"); }, true},
              {[&] { type(kIname, "i04x"); }, true}});
  EXPECT_EQ(window.next, 2u);
  EXPECT_EQ(yes.shown, std::vector<int32_t>{1279});
  EXPECT_EQ(amountof("i04x"), 1);
  EXPECT_NE(amountof("i04"), 1);

  // The checks before anything runs.
  fldfnxn none = itemref();
  dmcClearcrb(none);
  play(5005, {});
  window.open = false;
  play(5006, {});
  window.open = true;
  EXPECT_EQ(dmcSetdmd(mainref, kDmdReadOnly, 0), 0);
  play(5006, {});
  EXPECT_EQ(dmcSetdmd(mainref, kDmdReadWrite, 0), 0);
  EXPECT_EQ(window.prompted.size(), 7u);  // no entry for the checks
}

// While no data file is open the menu pushes the prompt for one above the
// command, which then runs again; so do the main file, data mode and bind
// commands on the main stack, whose line runs again once the prompt has
// opened a data file, and so does its work (the main file is set, where the
// method used to go on past the line without it), the flag saying so. On a
// thread stack they fail.
TEST_P(DataCmds, WithoutADataFileThePromptForOneRunsFirst) {
  dfClose(nullptr);
  gm->curdata = nullptr;
  EXPECT_EQ(doEdmenu(5002), 0);
  EXPECT_TRUE(gstack->containsGnum(kGnumDefaultData));
  EXPECT_TRUE(gstack->containsGnum(5002));
  gstack->clear(nullptr, nullptr, 0, 0);

  // The user chooses the fixture's file when asked.
  struct choosing : libshellservice {
    explicit choosing(const std::string& f) : file(f) {}
    int16_t opendefaultdata(tqappfile*) override {
      ++asked;
      tqchan* c = nullptr;
      const int16_t r = dfOpen(file, "cmds", 0, 1, c);
      threadGMvars::current().curdata = c;
      return r;
    }
    std::string file;
    int asked = 0;
  } user(folder + "/cmds.df");
  libshellservice* before = setlibshellservice(&user);
  for (const unsigned short op : {160, 161, 162, 430, 431}) {
    dfClose(nullptr);
    gm->curdata = nullptr;
    resetvars();
    gm->setcprm(fldfnxn());
    gm->flag = 0;
    EXPECT_EQ(runtext(line(op, "", {}, "items") + "\nset a to 1"), 0) << op;
    EXPECT_EQ(num("a"), 1) << op;  // the method went on
    EXPECT_TRUE(dfAnyopen()) << op;
    EXPECT_EQ(gm->flag, 1) << op;  // the line did its work
    if (op == 160) {
      EXPECT_TRUE(gm->hasmainfile());
    }
  }
  EXPECT_EQ(user.asked, 5);
  dfClose(nullptr);
  gm->curdata = nullptr;
  threadedstack elsewhere;
  for (const auto& [op, err] : std::vector<std::pair<unsigned short, int16_t>>{
           {160, 25171}, {161, 25171}, {430, 25175}, {431, 25175}}) {
    sqctype1 cmd(op);
    EXPECT_EQ(cmd.exec(libloc, &elsewhere), err) << op;
  }
  EXPECT_EQ(user.asked, 5);
  setlibshellservice(before);
  tqchan* again = nullptr;
  ASSERT_EQ(dfOpen(folder + "/cmds.df", "cmds", 0, 1, again), 0);
  chan = again;
  gm->curdata = again;
}

// When the prompt opens no data file (the library is not open, so there is
// no default data file to open), the method that gave way to it ends there
// with the reason, 25175 (it used to end without a word): it neither runs
// on without a data file nor leaves the events queued on gstack to pay for
// it.
TEST_P(DataCmds, AMethodEndsWhenThePromptOpensNoDataFile) {
  // 1: the application's answer for a library not on the open list; 0: a
  // prompt that ended without an error but opened nothing.
  struct notopen : libshellservice {
    int16_t opendefaultdata(tqappfile*) override {
      ++asked;
      return answer;
    }
    int16_t answer = 1;
    int asked = 0;
  } user;
  libshellservice* before = setlibshellservice(&user);
  for (const int16_t answer : {1, 0}) {
    for (const unsigned short op : {160, 430}) {
      user.answer = answer;
      dfClose(nullptr);
      gm->curdata = nullptr;
      resetvars();
      gstack->push(new tqcGnum(kGnumSaveAll));
      EXPECT_EQ(runtext(line(op, "", {}, "items") + "\nset a to 1"), 25175) << op;
      EXPECT_EQ(num("a"), 0) << op;  // the method did not go on
      EXPECT_TRUE(gstack->containsGnum(kGnumSaveAll)) << op;
      gstack->clear(nullptr, nullptr, 0, 0);
      EXPECT_FALSE(dfAnyopen()) << op;
    }
  }
  EXPECT_EQ(user.asked, 4);
  setlibshellservice(before);
  tqchan* again = nullptr;
  ASSERT_EQ(dfOpen(folder + "/cmds.df", "cmds", 0, 1, again), 0);
  chan = again;
  gm->curdata = again;
}

// An older data file opened by a method is converted when the user agrees;
// option 3 refuses to convert it and option 4 converts it, both without
// asking. A refused one stays closed with the flag clear. Option 2 opens
// read-only.
TEST_P(DataCmds, OpeningADataFileFollowsTheLinesOptions) {
  static int asked = 0;
  static bool agree = false;
  const qfile::canconvertproc before = qfile::setcanconvertproc([](short) {
    ++asked;
    return agree;
  });
  const std::string old = folder + "/old.df";
  const struct {
    const char* what;
    std::vector<int32_t> opts;
    bool agree;
    int asked;
    double flag;
  } rows[] = {
      {"asked, yes", {25102}, true, 1, 1},
      {"asked, no", {25102}, false, 1, 0},
      {"refused by option 3", {25102, 25184}, true, 0, 0},
      {"converted by option 4", {25102, 2820}, false, 0, 1},
  };
  for (const auto& r : rows) {
    tqchan* made = nullptr;
    ASSERT_EQ(dfOpen(old, "old", 1, 0, made), 0) << r.what;
    dfClose(made);
    {
      // An older version in the header's first byte.
      std::fstream f(old, std::ios::in | std::ios::out | std::ios::binary);
      ASSERT_TRUE(f.good()) << r.what;
      f.put(static_cast<char>(43));
    }
    asked = 0;
    agree = r.agree;
    resetvars();
    EXPECT_EQ(runtext(line(165, "", r.opts, old + ",old") + "\nset a to 0\nif flag true\nset a to 1\nend if"), 0)
        << r.what;
    EXPECT_EQ(num("a"), r.flag) << r.what;
    EXPECT_EQ(asked, r.asked) << r.what;
    EXPECT_EQ(dfFind("old") != nullptr, r.flag == 1) << r.what;
    if (tqchan* opened = dfFind("old")) dfClose(opened);
    gm->curdata = chan;
    std::remove(old.c_str());
  }
  // Option 2 opens the file read-only.
  tqchan* made = nullptr;
  ASSERT_EQ(dfOpen(folder + "/ro.df", "ro", 1, 0, made), 0);
  dfClose(made);
  // A method may name the file by its colon path: the same file.
  std::string colon;
  ASSERT_EQ(qfile::convertPosixToHFS(folder + "/ro.df", colon, qfile::otherVolumes()), 0);
  resetvars();
  EXPECT_EQ(runtext(line(165, "", {25102}, colon)), 0);
  EXPECT_NE(dfFind("ro"), nullptr) << "named after the file";
  EXPECT_EQ(dfFindfile(folder + "/ro.df"), dfFind("ro"));
  EXPECT_EQ(dfFindfile(colon), dfFind("ro"));
  if (tqchan* opened = dfFind("ro")) dfClose(opened);
  gm->curdata = chan;
  for (const bool readonly : {false, true}) {
    resetvars();
    std::vector<int32_t> opts{25102};
    if (readonly) opts.push_back(25165);
    EXPECT_EQ(runtext(line(165, "", opts, folder + "/ro.df,again")), 0) << readonly;
    tqchan* again = dfFind("again");
    ASSERT_NE(again, nullptr) << readonly;
    ASSERT_NE(again->dbase(), nullptr);
    EXPECT_EQ(again->dbase()->isreadonly(), readonly);
    dfClose(again);
    gm->curdata = chan;
    gm->curdata = chan;
    std::remove(old.c_str());
  }
  qfile::setcanconvertproc(before);
}

// Data modes by file name, refused on the main file for modes without a
// data file, and put back after a reversible block.
TEST_P(DataCmds, DataModesOfFiles) {
  auto modeof = [&](int32_t fn) {
    fldfnxn r;
    r.set(libloc, fn, 0);
    r.chan = chan;
    dmdtype m = -1;
    dmcGetdmd(r, m, 0);
    return m;
  };
  EXPECT_EQ(runtext(line(162, "", {}, "owners")), 0);
  EXPECT_EQ(modeof(1), kDmdReadOnly);
  EXPECT_EQ(runtext(line(161, "", {}, "owners")), 0);
  EXPECT_EQ(modeof(1), kDmdReadWrite);
  EXPECT_EQ(runtext(line(163, "", {}, "items")), 8141);
  EXPECT_EQ(modeof(2), kDmdReadWrite);
  EXPECT_EQ(runtext(line(161, "", {}, "owners,nosuch")), 8140);
  EXPECT_EQ(runtext(cmdname(10) + "\n" + line(162, "", {}, "owners") + "\n" + cmdname(11)), 0);
  EXPECT_EQ(modeof(1), kDmdReadWrite);
}

// A caller outside any transaction (an IDE command, a start-up task) is
// told the same mode of a file as a method is, not memory for a file that
// lives on the data file.
TEST_P(DataCmds, ADataModeIsTheSameOutsideATransaction) {
  auto modeof = [&](int32_t fn, bool intrans) {
    fldfnxn r;
    r.set(libloc, fn, 0);
    r.chan = chan;
    tqtrans* saved = threadDMvars::current().currtrans;
    if (!intrans) threadDMvars::current().currtrans = nullptr;
    dmdtype m = -1;
    dmcGetdmd(r, m, 0);
    threadDMvars::current().currtrans = saved;
    return m;
  };
  ASSERT_EQ(runtext(line(162, "", {}, "owners")), 0);
  struct row {
    int32_t fn;
    dmdtype mode;
  };
  for (const row& r : {row{1, kDmdReadOnly}, row{2, kDmdReadWrite}}) {
    EXPECT_EQ(modeof(r.fn, true), r.mode) << r.fn;
    EXPECT_EQ(modeof(r.fn, false), r.mode) << r.fn;
  }
}

// Files follow the current data file unless bound to one fixed; a
// reversible block puts the current data file back.
TEST_P(DataCmds, FilesFollowTheCurrentDataFileUnlessFixed) {
  auto chanof = [&](int32_t fn) {
    tqchan* c = nullptr;
    uchar fixed = 0;
    dmcGetfilechan(libloc, fn, c, fixed);
    return c;
  };
  EXPECT_EQ(runtext(line(422, "", {25102}, folder + "/second.df,second")), 0);
  tqchan* second = dfFind("second");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(gm->curdata, second);
  EXPECT_EQ(chanof(2), second);
  EXPECT_EQ(runtext(line(430, "", {}, "owners")), 0);
  EXPECT_EQ(runtext(line(424, "", {}, "cmds")), 0);
  EXPECT_EQ(chanof(2), chan);
  EXPECT_EQ(chanof(1), second);
  EXPECT_EQ(runtext(line(431, "", {}, "owners")), 0);
  EXPECT_EQ(chanof(1), chan);
  EXPECT_EQ(runtext(line(430, "", {}, "nosuch")), 25206);
  EXPECT_EQ(runtext(cmdname(10) + "\n" + line(424, "", {}, "second") + "\n" + cmdname(11)), 0);
  EXPECT_EQ(gm->curdata, chan);
  EXPECT_EQ(chanof(2), chan);
}

// Deleting records from the last one backwards: Previous after a delete
// steps from where the deleted record's key was to the record before it,
// also when that key was the last of the index (before, that ended the
// walk after the first delete, as if no record were left).
TEST_P(DataCmds, DeletingBackwardsFromTheLastRecord) {
  resetvars();
  EXPECT_EQ(runtext(line(61, "iname") + "\nset s to ''\nwhile flag true\nset s to concat(s,iname,',')\n" +
                    line(101) + "\n" + line(66) + "\nend while"),
            0);
  std::vector<item> back = brute(all, [](const item& a, const item& b) { return a.name > b.name; });
  EXPECT_EQ(text("s"), names(back));
  resetvars();
  EXPECT_EQ(runtext(line(60, "iname") + "\nset a to 0\nif flag true\nset a to 1\nend if"), 0);
  EXPECT_EQ(num("a"), 0);
}

// Closing the current data file makes the first other open one current,
// and the file classes bound to the closed one follow it: before, no data
// file was current and the file class stayed bound to the closed file's
// channel, so a save into it failed as if the file were read-only.
TEST_P(DataCmds, ClosingTheCurrentDataFileMakesAnotherOneCurrent) {
  auto chanof = [&](int32_t fn) {
    tqchan* c = nullptr;
    uchar fixed = 0;
    dmcGetfilechan(libloc, fn, c, fixed);
    return c;
  };
  // The file classes of the open libraries follow.
  gSetFirstApp(&lib);
  ASSERT_EQ(runtext(line(422, "", {25102}, folder + "/second.df,second")), 0);
  ASSERT_EQ(chanof(2), dfFind("second"));
  EXPECT_EQ(runtext(line(423, "", {}, "second")), 0);
  EXPECT_EQ(gm->curdata, chan);
  EXPECT_EQ(chanof(2), chan);
  resetvars();
  EXPECT_EQ(runtext(line(160, "", {}, "items") + "\n" + line(60, "amount") +
                    "\nset a to 0\nif flag true\nset a to 1\nend if\nset s to iname"),
            0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(text("s"), brute(all, byamount).front().name);
  // With the last one closed none is current.
  EXPECT_EQ(runtext(line(423, "", {}, "cmds")), 0);
  EXPECT_EQ(gm->curdata, nullptr);
  gSetFirstApp(nullptr);
}

// The main file follows the current data file as its file class does: a
// find after another data file became current reads that file, not the
// record buffer of the one before (which gave a record that was in
// neither file, reported as found, with its fields empty).
TEST_P(DataCmds, TheMainFileFollowsTheCurrentDataFile) {
  const std::string found = "\nset a to 0\nif flag true\nset a to 1\nend if\nset s to iname";
  // The second data file has no items.
  ASSERT_EQ(runtext(line(60, "amount")), 0);
  ASSERT_EQ(runtext(line(422, "", {25102}, folder + "/second.df,second")), 0);
  tqchan* second = dfFind("second");
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(gm->mainfile.chan, second);
  resetvars();
  EXPECT_EQ(runtext(line(60, "amount") + found), 0);
  EXPECT_EQ(num("a"), 0);
  EXPECT_EQ(text("s"), "");
  // Back on the first, the find reads its items again.
  ASSERT_EQ(runtext(line(424, "", {}, "cmds")), 0);
  EXPECT_EQ(gm->mainfile.chan, chan);
  resetvars();
  EXPECT_EQ(runtext(line(60, "amount") + found), 0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_EQ(text("s"), brute(all, byamount).front().name);
}

// A file class bound fixed to one data file stays on it when another data
// file becomes current, also as the main file: its finds read the fixed
// file and an insert adds its record there. Before, the main file's finds
// and inserts went to a buffer on the new current data file while its
// fields stayed in the fixed file's buffer: the finds showed that buffer's
// record for every record of the other file, and the insert overwrote it
// and added an empty record to the other file, reported as success.
TEST_P(DataCmds, AMainFileBoundFixedStaysOnItsDataFile) {
  const std::string flag = "\nset a to 0\nif flag true\nset a to 1\nend if";
  const std::string bynames = listing(line(60, "iname"), line(65));
  ASSERT_EQ(runtext(line(422, "", {25102}, folder + "/second.df,second")), 0);
  resetvars();
  ASSERT_EQ(runtext(line(81) + "\nset iname to \"intwo\"\n" + line(85) + flag), 0);
  ASSERT_EQ(num("a"), 1);
  ASSERT_EQ(runtext(line(430, "", {}, "items")), 0);
  ASSERT_EQ(runtext(line(424, "", {}, "cmds")), 0);
  EXPECT_EQ(gm->curdata, chan);
  // The finds read the file the class is fixed to.
  resetvars();
  EXPECT_EQ(runtext(bynames), 0);
  EXPECT_EQ(text("s"), "intwo,");
  resetvars();
  EXPECT_EQ(runtext(line(81) + "\nset iname to \"new\"\nset amount to 42\n" + line(85) + flag), 0);
  EXPECT_EQ(num("a"), 1);
  resetvars();
  EXPECT_EQ(runtext(bynames), 0);
  EXPECT_EQ(text("s"), "intwo,new,");
  // The current data file's items are as they were: no record was added.
  ASSERT_EQ(runtext(line(431, "", {}, "items")), 0);
  resetvars();
  EXPECT_EQ(runtext(bynames), 0);
  std::vector<item> byname = model;
  std::sort(byname.begin(), byname.end(), [](const item& a, const item& b) { return a.name < b.name; });
  EXPECT_EQ(text("s"), names(byname));
}

// Commands that report in the flag, from the record i05 (group 2):
// searches tested against it, its key in the index, its parent loaded and
// cleared, and records cleared by file name.
TEST_P(DataCmds, CommandsThatReportInTheFlag) {
  const std::string flag = "\nset a to 0\nif flag true\nset a to 1\nend if";
  const std::string at5 = line(64, "iname", {2621}, "\"i05\"") + "\n";
  struct tcase {
    std::string text;
    double a;
  };
  const std::vector<tcase> cases = {
      {line(196) + "\n" + line(241), 1},
      {line(18, "", {}, "grp=2") + "\n" + line(241), 1},
      {line(18, "", {}, "grp=0") + "\n" + line(241), 0},
      {line(242, "iname"), 1},
      {line(68), 1},
      {line(68) + "\n" + line(121) + "\n" + line(240, "", {}, "owners"), 0},
      {line(68) + "\n" + line(123, "", {}, "owners") + "\n" + line(240, "", {}, "owners"), 0},
      {line(68) + "\n" + line(123, "", {}, "owners") + "\n" + line(240), 1},
      {line(121) + "\n" + line(240), 0},
  };
  for (const tcase& c : cases) {
    resetvars();
    const std::string text = at5 + c.text + flag;
    EXPECT_EQ(runtext(text), 0) << text;
    EXPECT_EQ(num("a"), c.a) << text;
  }
  EXPECT_EQ(runtext(at5 + line(242, "grp")), 8146);
  EXPECT_EQ(runtext(at5 + line(123, "", {}, "nosuch")), 8171);
}

// Whether a field is indexed is answered by the client service from the
// indexes of its file's slot: indexed and plain fields of both files, a
// whole file and a variable.
TEST_P(DataCmds, IsindexedAnswersFromTheFilesIndexes) {
  struct tcase {
    int32_t fn;
    short xn;
    bool indexed;
  };
  const std::vector<tcase> cases = {
      {2, kIname, true}, {2, kAmount, true}, {2, kGrp, false}, {1, kOname, true},
      {1, kCity, false}, {2, 0, false},      {kFnLocalVariables, 1, false},
  };
  for (const tcase& c : cases) {
    fldfnxn f;
    f.set(libloc, c.fn, c.xn);
    if (c.fn <= 2) f.chan = chan;
    EXPECT_EQ(dmcIsindexed(f), c.indexed) << "file " << c.fn << " field " << c.xn;
  }
}

// Load parents makes the owner a record is connected to current; the
// connection, which the data file holds by the owner's class name only (the
// items' slot was made in the same transaction as the owners'), is resolved
// by the load itself, outside any started transaction.
TEST_P(DataCmds, LoadParentsMakesTheOwnerCurrent) {
  const std::string at5 = line(64, "iname", {2621}, "\"i05\"") + "\n";
  resetvars();
  EXPECT_EQ(runtext(at5 + line(68) + "\nset s to oname\n" + line(240, "", {}, "owners") +
                    "\nset a to 0\nif flag true\nset a to 1\nend if"),
            0);
  EXPECT_EQ(this->text("s"), "o" + std::to_string(5 % 4));
  EXPECT_EQ(num("a"), 1);
}

// Each record loads its own owner, and the owners' file is then the items'
// one parent.
TEST_P(DataCmds, LoadParentsFollowsEachRecordsOwner) {
  for (const int i : {2, 7, 13}) {
    const std::string name = (i < 10 ? "\"i0" : "\"i") + std::to_string(i) + "\"";
    resetvars();
    EXPECT_EQ(runtext(line(64, "iname", {2621}, name) + "\n" + line(68) + "\nset s to oname"), 0) << name;
    EXPECT_EQ(this->text("s"), "o" + std::to_string(i % 4)) << name;
  }
  fldfnxn items = itemref();
  fldfnxn parent;
  ASSERT_TRUE(dmcNextparent(items, parent));
  EXPECT_EQ(parent.fn, 1);
  EXPECT_FALSE(dmcNextparent(items, parent));
}

// A record written while an owner is current is connected to that owner:
// a new item to the owner found before the insert, an edited one moved to
// the owner found before the edit. Read back cold, its owner is loaded.
TEST_P(DataCmds, WritingARecordConnectsItToTheCurrentOwner) {
  auto owner = [&](const std::string& oname) {
    return line(160, "", {}, "owners") + "\n" + line(64, "oname", {2621}, "\"" + oname + "\"") + "\n" +
           line(160, "", {}, "items") + "\n";
  };
  auto ownerof = [&](const std::string& iname) {
    resetvars();
    EXPECT_EQ(runtext(line(121) + "\n" + line(64, "iname", {2621}, "\"" + iname + "\"") + "\n" + line(68) +
                      "\nset s to oname"),
              0)
        << iname;
    return this->text("s");
  };
  resetvars();
  EXPECT_EQ(runtext(owner("o2") + line(81) + "\nset iname to \"new1\"\nset amount to 99\n" + line(85)), 0);
  EXPECT_EQ(ownerof("new1"), "o2");
  resetvars();
  EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"i05\"") + "\n" + owner("o3") + line(80) + "\n" + line(85)), 0);
  EXPECT_EQ(ownerof("i05"), "o3");
  // The other records keep their owners.
  EXPECT_EQ(ownerof("i06"), "o2");
}

// An edit stores the owner the owners' buffer holds when it is written,
// whatever brought it there: one loaded as another record's parent and not
// read since is that record; none (the buffers cleared) leaves the record
// without an owner.
TEST_P(DataCmds, AnEditTakesTheOwnerTheOwnersBufferHolds) {
  const std::string find5 = line(64, "iname", {2621}, "\"i05\"") + "\n";
  const std::string edit = line(80) + "\n" + line(85);
  const struct {
    const char* what;
    std::string before;  // run before the edit of i05
    const char* owner;   // i05's owner read back
  } cases[] = {
      {"its own owner loaded", find5 + line(68) + "\n", "o1"},
      {"another item's owner loaded", line(64, "iname", {2621}, "\"i06\"") + "\n" + line(68) + "\n" + find5, "o2"},
      {"no owner", line(121) + "\n" + find5, ""},
  };
  for (const auto& c : cases) {
    resetvars();
    EXPECT_EQ(runtext(line(121) + "\n" + c.before + edit), 0) << c.what;
    resetvars();
    EXPECT_EQ(runtext(line(121) + "\n" + find5 + line(68) + "\nset s to oname"), 0) << c.what;
    EXPECT_EQ(this->text("s"), c.owner) << c.what;
  }
}

// Insert with the current values stores a new record beside the one it
// was copied from; cancelling a prepare writes nothing and leaves none.
TEST_P(DataCmds, InsertACopyAndCancelAPrepare) {
  resetvars();
  EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"i05\"") + "\n" + line(82) + "\nset iname to \"i05b\"\n" +
                    line(85)),
            0);
  item copy = *std::find_if(model.begin(), model.end(), [](const item& it) { return it.name == "i05"; });
  copy.name = "i05b";
  copy.seq = 1 << 30;
  model.push_back(copy);
  resetvars();
  EXPECT_EQ(runtext(listing(line(60, "iname"), line(65))), 0);
  EXPECT_EQ(this->text("s"), names(brute(all, [](const item& a, const item& b) { return a.name < b.name; })));

  resetvars();
  EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"i03\"") + "\n" + line(80) + "\nset amount to 99\n" + line(102)),
            0);
  EXPECT_FALSE(dmcTransprepared());
  resetvars();
  EXPECT_EQ(runtext(listing(line(60, "amount"), line(65))), 0);
  EXPECT_EQ(this->text("s"), names(brute(all, byamount)));
}

// A prepare for an edit of a record another process deleted since this
// one found it answers that nothing is prepared, and the update after it
// says so instead of reporting an edit it never wrote. A record still there,
// changed by the other process or not, is edited as before, and a prepare
// with no current record stays prepared.
TEST_P(DataCmds, AnEditOfARecordAnotherUserDeletedIsNotPrepared) {
  const std::string flag = "\nset a to 0\nif flag true\nset a to 1\nend if";
  const std::string edit = line(80) + flag + "\nset amount to 99\n" + line(85);
  // The other user is a process of its own on the shared file: it finds
  // the item, runs what it is given and commits, and exits 0 when that
  // set the flag.
  const auto elsewhere = [&](const std::string& name, const std::string& what) {
    const pid_t child = ::fork();
    if (child == 0) {
      resetvars();
      const int32_t e = runtext(line(64, "iname", {2621}, "\"" + name + "\"") + "\n" + what + flag);
      ::_exit(e == 0 && num("a") == 1 ? 0 : 1);
    }
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name;
  };
  struct tcase {
    std::string name;
    std::string other;  // what the other user does after this one found the item
    int32_t error;      // the method's
    double a;           // the prepare's flag
    int32_t after;      // the item's amount, -1 when it is gone
  };
  const std::vector<tcase> cases = {
      {"i04", line(101), 8124, 0, -1},
      {"i06", line(80) + "\nset amount to 5\n" + line(85), 0, 1, 99},
      {"i05", "", 0, 1, 99},
  };
  for (const tcase& c : cases) {
    resetvars();
    ASSERT_EQ(runtext(line(64, "iname", {2621}, "\"" + c.name + "\"")), 0);
    if (!c.other.empty()) elsewhere(c.name, c.other);
    resetvars();
    EXPECT_EQ(runtext(edit), c.error) << c.name;
    EXPECT_EQ(num("a"), c.a) << c.name;
    EXPECT_FALSE(dmcTransprepared()) << c.name;
    EXPECT_EQ(amountof(c.name), c.after) << c.name;
  }

  resetvars();
  EXPECT_EQ(runtext(line(120) + "\n" + line(80) + flag + "\n" + line(102)), 0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_FALSE(dmcTransprepared());
}

// A find that finds nothing leaves the main file without a current record:
// an edit prepared then has no record to write to, and the update refuses
// (1232, flag clear) where it stored nothing and set the flag.
TEST_P(DataCmds, AnEditAfterAFindThatFoundNothingIsRefused) {
  const std::string flag = "\nset a to 0\nif flag true\nset a to 1\nend if";
  const std::string edit = line(80) + "\nset iname to \"ghost\"\n" + line(85) + flag;
  for (const std::string& find :
       {line(61, "amount") + "\n" + line(65, "amount"), line(64, "iname", {2621}, "\"nosuchname\"")}) {
    resetvars();
    EXPECT_EQ(runtext("set a to 5\n" + find + "\n" + edit), kErrNoCurrentRecord) << find;
    EXPECT_EQ(num("a"), 5) << find;  // the method stopped at the update
    EXPECT_FALSE(dmcTransprepared()) << find;
    EXPECT_EQ(amountof("ghost"), -1) << find;
  }
}

// Next from a record with equal keys before it delivers the record after
// it; next from a record the search leaves out reads to the end, clears
// the flag and keeps no table.
TEST_P(DataCmds, NextFromTheCurrentRecordWithEqualKeysAndASearch) {
  const std::vector<item> order = brute(all, byamount);
  const auto pos11 = std::find_if(order.begin(), order.end(), [](const item& it) { return it.name == "i11"; });
  ASSERT_NE(pos11, order.end());
  ASSERT_EQ((pos11 - 1)->amount, pos11->amount);  // an equal key comes before it
  resetvars();
  EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"i11\"") + "\n" + line(118) + "\n" + line(65, "amount") +
                    "\nset s to iname"),
            0);
  EXPECT_EQ(this->text("s"), (pos11 + 1)->name);

  resetvars();
  EXPECT_EQ(runtext(line(64, "iname", {2621}, "\"i00\"") + "\n" + line(118) + "\n" + line(18, "", {}, "grp=2") +
                    "\n" + line(65, "amount", {2627}) + "\nset a to 0\nif flag true\nset a to 1\nend if"),
            0);
  EXPECT_EQ(num("a"), 0);
  fldfnxn mainref = gm->mainfile;
  clfinfotype* st = dmcGetclfinfo(mainref);
  ASSERT_NE(st, nullptr);
  EXPECT_FALSE(hastable(*st));
}

// SQL text names fields of the file classes open on the main stack and
// nothing else; completion walks their fields in order.
TEST_P(DataCmds, SqlNamesAreFieldsOfTheOpenFileClasses) {
  auto name = [](const char* t) { return str255(t, kCsetNative); };
  int32_t fn = -1;
  EXPECT_TRUE(tqclientnames::findfilenameSQL(libloc, name("items"), fn));
  EXPECT_EQ(fn, 2);
  EXPECT_FALSE(tqclientnames::findfilenameSQL(libloc, name("nosuch"), fn));
  EXPECT_EQ(fn, 0);

  struct row {
    const char* text;
    int32_t fn;
    short xn;
  } rows[] = {
      {"city", 1, kCity},   {" grp ", 2, kGrp},  {"items.amount", 2, kAmount}, {"owners.oname", 1, kOname},
      {"items.city", 0, 0}, {"nosuch.city", 0, 0}, {".city", 0, 0},            {"city.", 0, 0},
      {"", 0, 0},           {"#F", 0, 0},         {"nosuch", 0, 0},
  };
  for (const row& r : rows) {
    fldfnxn ref;
    EXPECT_EQ(tqclientnames::findsimplenameSQL(libloc, name(r.text), ref), r.fn != 0) << r.text;
    EXPECT_EQ(ref.fn, r.fn) << r.text;
    if (r.fn) {
      EXPECT_EQ(ref.xn, r.xn) << r.text;
    }
  }
  // The same names at a location of another library name nothing.
  locptype other;
  fldfnxn ref;
  EXPECT_FALSE(tqclientnames::findsimplenameSQL(other, name("city"), ref));
  EXPECT_FALSE(tqclientnames::findfilenameSQL(other, name("items"), fn));

  // Completion: every field of every file class in order, then the end;
  // with a file prefix only that file's; with exact only whole names.
  auto walk = [&](const char* pattern, uchar exact) {
    std::string seen;
    fldfnxn at;
    while (tqclientnames::nextsimplenameSQL(libloc, name(pattern), at, exact))
      seen += std::to_string(at.fn) + "." + std::to_string(at.xn) + " ";
    EXPECT_EQ(at.fn, 0);
    return seen;
  };
  EXPECT_EQ(walk("", 0), "1.1 1.2 2.1 2.2 2.3 ");
  EXPECT_EQ(walk("items.", 0), "");  // a separator last names no field
  EXPECT_EQ(walk("items.a", 0), "2.3 ");
  EXPECT_EQ(walk("c", 0), "1.2 ");
  EXPECT_EQ(walk("gr", 1), "");
  EXPECT_EQ(walk("grp", 1), "2.2 ");
  // The SQL engine's own methods use these lookups for every name.
  locptype sql;
  sql.app = appSQL();
  EXPECT_TRUE(tqclientnames::findsimplename(libloc, name("#F"), ref, 0, 0));
  EXPECT_FALSE(tqclientnames::findsimplename(sql, name("#F"), ref, 0, 0));
  EXPECT_FALSE(tqclientnames::findfilename(sql, name("items"), fn));
  fldfnxn hash;
  hash.fn = kFnHash;
  hash.xn = 1;
  EXPECT_FALSE(tqclientnames::nextsimplenameSQL(libloc, name(""), hash, 0));
}

// A shell that names a default data server.
class servershell : public shellprefservice {
 public:
  bool getzdbserver(strxxx& address) override {
    address.set(server.c_str(), kCsetPlatform);
    return true;
  }
  std::string server;
};

void chooseorders(tqfSelZDS& w) {
  for (int32_t i = 0; i < static_cast<int32_t>(w.lines().size()); ++i)
    if (w.lines()[static_cast<std::size_t>(i)].name == "ORDERS.DF") w.setcurrent(i + 1);
  w.sendp(tqfSelZDS::kList, tqfSelZDS::kEventChoose);
}
void cancelchooser(tqfSelZDS& w) { w.sendp(tqfSelZDS::kCancel, 0); }

// Opening data files of a remote data server by name, by the server's
// chooser, and with the application's default server.
TEST_P(DataCmds, RemoteDataFilesOpenByNameOrByTheServersChooser) {
  using namespace std::string_literals;
  for (const char* made : {"REMOTE.DF", "ORDERS.DF"}) {
    ASSERT_EQ(runtext(line(422, "", {25102}, folder + "/" + made + ",made")), 0);
    ASSERT_EQ(runtext(line(423, "", {}, "made")), 0);
  }
  zmdsstub::server stub(folder);
  stub.setdblist("REMOTE.DF\0\0ORDERS.DF\0Orders\0\0"s);
  const std::string flagged = "\nset a to 0\nif flag true\nset a to 1\nend if";
  auto opened = [&](const char* internal) {
    tqchan* c = dfFind(internal);
    return c && c->dbase() && c->dbase()->segfile(1)->isremote();
  };
  // By name, with and without an internal name.
  EXPECT_EQ(runtext(line(165, "", {25102}, stub.name("REMOTE.DF") + ", far ") + flagged), 0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_TRUE(opened("far"));
  EXPECT_EQ(runtext(line(165, "", {25102}, stub.name("REMOTE.DF")) + flagged), 0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_TRUE(opened("REMOTE"));
  // The chooser of the server, when no file is named.
  setselzdsanswer(&chooseorders);
  EXPECT_EQ(runtext(line(166, "", {25102}, "zdb://127.0.0.1:" + std::to_string(stub.port()) + ",picked") + flagged),
            0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_TRUE(opened("picked"));
  setselzdsanswer(&cancelchooser);
  EXPECT_EQ(runtext(line(166, "", {25102}, "zdb://127.0.0.1:" + std::to_string(stub.port()) + ",none") + flagged),
            0);
  EXPECT_EQ(num("a"), 0);
  EXPECT_EQ(dfFind("none"), nullptr);
  // The default server goes in front of a bare file name.
  servershell shell;
  shell.server = "127.0.0.1:" + std::to_string(stub.port());
  shellprefservice* before = setshellprefservice(&shell);
  EXPECT_EQ(runtext(line(165, "", {25102}, "zdb://ORDERS.DF,byfile") + flagged), 0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_TRUE(opened("byfile"));
  setselzdsanswer(&chooseorders);
  EXPECT_EQ(runtext(line(166, "", {25102}, "zdb://,bydefault") + flagged), 0);
  EXPECT_EQ(num("a"), 1);
  EXPECT_TRUE(opened("bydefault"));
  setshellprefservice(before);
  setselzdsanswer(nullptr);
  // A database the server does not have, and a remote file to create: the
  // command goes on with the error as the runtime's.
  EXPECT_EQ(runtext(line(165, "", {25102}, stub.name("NOSUCH.DF") + ",nosuch") + flagged), 0);
  EXPECT_EQ(num("a"), 0);
  EXPECT_EQ(gErrCode, 1259);
  EXPECT_EQ(runtext(line(422, "", {25102}, stub.name("NEW.DF") + ",new") + flagged), 0);
  EXPECT_EQ(num("a"), 0);
  EXPECT_EQ(dfFind("new"), nullptr);
  for (const char* internal : {"far", "REMOTE", "picked", "byfile", "bydefault"})
    EXPECT_EQ(runtext(line(423, "", {}, internal)), 0);
}

// A text of more than 255 characters stored into a field becomes the
// record buffer's, which frees it when the next record is begun; the
// evaluation that worked it out keeps nothing of it, so the texts the
// method works out afterwards read no freed memory, with or without the
// record saved in between.
TEST_P(DataCmds, ALongTextStoredInAFieldIsTheRecordsAlone) {
  short err = 0;
  rdeftype ndef(err);
  addfield(ndef, 1, "nname", ftype(kCharacter, 30));
  addfield(ndef, 2, "ntext", ftype(kCharacter, 1000));
  ndef.setind(1, 1, 0, 0, 1, 0, 0);
  ndef.buildnameind();
  {
    tqtrans t(gman, &dmclient, nullptr, nullptr);
    ASSERT_EQ(t.start(1), 0);
    str255 n("notes", kCsetNative);
    ASSERT_NE(chan->dbase()->newslot(&t, n, &ndef, 0, 0), nullptr);
    ASSERT_EQ(t.finish(1, 0, 0), 0);
  }
  declare(3, "notes", &ndef, kDmdReadWrite);
  const std::string hundred = "\"" + std::string(100, 'a') + "\"";
  const std::string three = "concat(" + hundred + "," + hundred + "," + hundred + ")";
  const std::string text = line(160, "", {}, "notes") + "\n" + line(81) + "\nset nname to \"one\"\nset ntext to " +
                           three + "\n" + line(85) + "\n" + line(81) + "\nset nname to \"two\"\nset ntext to " +
                           three + "\n" + line(81) + "\nset nname to \"three\"\nset ntext to left(" + three +
                           ",280)\n" + line(85) + "\n" + line(60, "nname") +
                           "\nwhile flag true\nset s to concat(s,nname,len(ntext),\",\")\n" + line(65) +
                           "\nend while";
  resetvars();
  EXPECT_EQ(runtext(text), 0);
  EXPECT_EQ(this->text("s"), "one300,three280,");
  gm->setcprm(itemref());
}

INSTANTIATE_TEST_SUITE_P(StoredAndFast, DataCmds, ::testing::Bool());

TEST(DataFileNames, SplitsTheInternalNameAfterTheLastSeparator) {
  struct tcase {
    const char* text;
    const char* file;
    const char* internal;
  };
  const tcase cases[] = {
      {"a.df", "a.df", ""},
      {"/x/y.df, main ", "/x/y.df", "main"},
      {"/x/a,b.df,name", "/x/a,b.df", "name"},
      {"  f  ", "f", ""},
      {"/x/y.df;other", "/x/y.df", "other"},
  };
  for (const tcase& c : cases) {
    std::string file, internal;
    dfSplitname(c.text, file, internal);
    EXPECT_EQ(file, c.file) << c.text;
    EXPECT_EQ(internal, c.internal) << c.text;
  }
  EXPECT_EQ(dfDefaultinternal("/a/b/cmds.df"), "cmds");
  EXPECT_EQ(dfDefaultinternal("Disk:a:cmds.df"), "cmds");
}


}  // namespace
