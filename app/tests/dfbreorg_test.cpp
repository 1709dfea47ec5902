// The file class of a data file slot over the open libraries, the
// reorganisation state a slot line shows, and the IDE library's slot list
// that operation 34 builds.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/util/resources.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dmclient.h"
#include "data/slotdir.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "engine/notation/classline.h"
#include "engine/notation/tqiappfile.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "data/tqindex.h"
#include "engine/method/datafiles.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqctype.h"
#include "ide/dataexam.h"
#include "ide/dfbreorg.h"
#include "ide/dfbslots.h"
#include "ide/repairlog.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/filefmt.h"

namespace {

struct field {
  const char* name;
  ffttype type;
  int32_t length;
};

class SlotClasses : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
    host->setidelibrary(1);
  }
  void TearDown() override {
    if (gstack) gstack->forceclear();
    rootfx::TearDown();
  }
  // A new library of the open list, made in the test's folder.
  tqappfile* openlib(const char* name) {
    tqappfile* lib = nullptr;
    EXPECT_EQ(app->openapp(lib, str255(path(name).c_str(), kCsetPlatform), filevref_struct{}, 1, 0, 0, nullptr,
                           nullptr, 0, 0, 0),
              0);
    return lib;
  }
  // A class of a library; a file class gets the fields given.
  static int32_t addclass(tqappfile* lib, const char* name, fmtty type, const std::vector<field>& fields = {}) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255(name, kCsetNative), type, cls), 0);
    if (type == kFmtFile) setfields(lib, cls, fields);
    return cls;
  }
  // A file class's first index: on its first field, unique or not.
  static void firstindex(tqappfile* lib, int32_t cls, bool unique) {
    short err = 0;
    filefmt fmt(fmtref{lib, cls}, &err);
    ASSERT_EQ(err, 0);
    fmt.setinum(1);
    fmt.setiinfo(1, 1, 0, 0, 0);
    if (unique) fmt.setiunique(1);
    ASSERT_EQ(fmt.save(1), 0);
  }
  static void setfields(tqappfile* lib, int32_t cls, const std::vector<field>& fields) {
    short err = 0;
    filefmt fmt(fmtref{lib, cls}, &err);
    ASSERT_EQ(err, 0);
    for (size_t i = 0; i < fields.size(); ++i) {
      fmt.setnum(static_cast<short>(i + 1));
      fmt.setname(str255(fields[i].name, kCsetNative));
      finfotype info;
      info.type = fields[i].type;
      info.length = fields[i].length;
      fmt.setfinfo(info);
    }
    ASSERT_EQ(fmt.save(1), 0);
  }
  // A slot of the data file for a file class, of the class's definition.
  static int32_t slotfor(tqchan* chan, tqappfile* lib, int32_t cls, const char* name) {
    rdeftype* def = nullptr;
    EXPECT_TRUE(lib->getffmt(cls, def));
    if (!def) return 0;
    ttrans own;
    str255 n(name, kCsetNative);
    tqslot* s = chan->dbase()->newslot(own.trans(), n, def, 0, 0);
    delete def;
    return s ? s->number() : 0;
  }
  static std::string cell(lsttype* list, int32_t line, short col) {
    fldval v;
    list->getcval(line, col, kCharacter, 0, v);
    str255 t;
    if (!v.isnull()) v.getchar(t, 0);
    return std::string(t.view());
  }
  static int32_t number(lsttype* list, int32_t line, short col) {
    fldval v;
    list->getcval(line, col, kInteger, 0, v);
    return v.getlong();
  }
  static std::string escape(int32_t icon) {
    str255 t;
    iconescape(icon, t);
    return std::string(t.view());
  }
};

const std::vector<field> kStock{{"st_name", kCharacter, 30}, {"st_count", kInteger, 0}};

// The given library is looked at first, then the libraries that close-all
// closes, then those it passes over; a class of data mode 0 or 1 wins over
// an earlier one of another mode; a class of another type never counts.
TEST_F(SlotClasses, TheFileClassOfASlotIsFoundInTheLibrariesInTheirOrder) {
  tqappfile* first = openlib("first.lbs");
  tqappfile* kept = openlib("kept.lbs");
  tqappfile* last = openlib("last.lbs");
  ASSERT_TRUE(first && kept && last);
  kept->setcannotclose(true);
  const int32_t inkept = addclass(kept, "stock", kFmtFile, kStock);
  const int32_t inlast = addclass(last, "stock", kFmtFile, kStock);
  addclass(first, "stock", kFmtCode);
  const str255 name("stock", kCsetNative);
  tqappfile* lib = nullptr;
  int32_t cls = -1;
  // Undeclared, every class reads as closed (mode 3): the first found in
  // the order of the passes.
  ASSERT_TRUE(findslotname(name, first, lib, cls));
  EXPECT_EQ(lib, last);
  EXPECT_EQ(cls, inlast);
  ASSERT_TRUE(findslotname(name, kept, lib, cls));
  EXPECT_EQ(lib, kept);
  EXPECT_EQ(cls, inkept);
  // A class of data mode 0 in a later pass is taken over one of mode 2.
  // The modes are set by file number (a file class's own number while the
  // library takes its file classes from no other library).
  int32_t lastfn = 0, keptfn = 0;
  last->getfn(inlast, lastfn);
  kept->getfn(inkept, keptfn);
  ASSERT_EQ(last->setdmd(nullptr, lastfn, kDmdMemory), 0);
  ASSERT_EQ(kept->setdmd(nullptr, keptfn, kDmdReadWrite), 0);
  ASSERT_TRUE(findslotname(name, first, lib, cls));
  EXPECT_EQ(lib, kept);
  EXPECT_EQ(cls, inkept);
  ASSERT_TRUE(findslotname(name, last, lib, cls));
  EXPECT_EQ(lib, kept);
  // No file class of the name: false, null and 0.
  lib = first;
  cls = 5;
  EXPECT_FALSE(findslotname(str255("nothing", kCsetNative), first, lib, cls));
  EXPECT_EQ(lib, nullptr);
  EXPECT_EQ(cls, 0);
  kept->setcannotclose(false);
}

// The state of a slot line follows the test of the slot against its file
// class: none while they agree or without a class, 3 for a changed
// dictionary alone, 1 for work on the data, 2 for both.
TEST_F(SlotClasses, TheStateOfASlotFollowsItsFileClass) {
  tqappfile* lib = openlib("states.lbs");
  ASSERT_NE(lib, nullptr);
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("states.df"), "STATES", 1, 0, chan), 0);
  const int32_t cls = addclass(lib, "stock", kFmtFile, kStock);
  const int32_t slot = slotfor(chan, lib, cls, "stock");
  ASSERT_NE(slot, 0);
  struct step {
    std::vector<field> fields;
    short state;
  };
  const std::vector<step> steps{
      {kStock, 0},
      {{{"st_label", kCharacter, 30}, {"st_count", kInteger, 0}}, 3},
      {{{"st_name", kCharacter, 30}, {"st_count", kCharacter, 10}}, 1},
      {{{"st_label", kCharacter, 30}, {"st_count", kCharacter, 10}}, 2},
  };
  for (const step& s : steps) {
    setfields(lib, cls, s.fields);
    reorginfo info;
    EXPECT_EQ(testreorg(1, chan, slot, info, lib, 0), 0);
    EXPECT_EQ(reorgstate(info), s.state);
    int32_t icon = 0x7FFF0001;
    addReorgAndDataDictIcon(chan, slot, icon, lib, cls);
    EXPECT_EQ(icon, (0x7FF80001 | (s.state << 16)));
  }
  // Only a test that is not quiet tells the browser tool.
  struct told : slotdirwatch {
    std::vector<std::string> calls;
    void callbrowser(const str255& method, fldval*, fldval*, fldval*, fldval*) override {
      calls.emplace_back(method.view());
    }
    void newSlot(tqdbase*, int32_t) override {}
    void setSlotName(tqdbase*, int32_t) override {}
    void setUniqueLock(tqdbase*, int32_t) override {}
    void deleteSlots(tqdbase*, int32_t*) override {}
  } watch;
  slotdirwatch* was = setslotdirwatch(&watch);
  reorginfo quiet;
  EXPECT_EQ(testreorg(1, chan, slot, quiet, lib, cls), 0);
  EXPECT_TRUE(watch.calls.empty());
  EXPECT_EQ(testreorg(0, chan, slot, quiet, lib, cls), 0);
  EXPECT_EQ(watch.calls, std::vector<std::string>{"$v4_checkreorg"});
  setslotdirwatch(was);
  // Without a file class of its name the test says 1 and the line shows
  // nothing.
  const int32_t orphan = slotfor(chan, lib, cls, "orphan");
  ASSERT_NE(orphan, 0);
  reorginfo info;
  EXPECT_EQ(testreorg(1, chan, orphan, info, lib, 0), 1);
  int32_t icon = 5 << 16;
  addReorgAndDataDictIcon(chan, orphan, icon, nullptr, 0);
  EXPECT_EQ(icon, 0);
  EXPECT_EQ(reorgstateicon(0), 0);
  EXPECT_EQ(reorgstateicon(1), 1656);
  EXPECT_EQ(reorgstateicon(2), 1657);
  EXPECT_EQ(reorgstateicon(3), 1658);
}

// The browser tool hears of a change to the slots with the notation item
// of the data file it happened in, among several open ones.
TEST_F(SlotClasses, TheBrowserToolIsToldTheDataFileOfASlotChange) {
  tqchan* one = nullptr;
  tqchan* two = nullptr;
  ASSERT_EQ(dfOpen(path("one.df"), "ONE", 1, 0, one), 0);
  ASSERT_EQ(dfOpen(path("two.df"), "TWO", 1, 0, two), 0);
  struct told : slotdirwatch {
    std::vector<std::pair<std::string, tqchan*>> calls;
    void callbrowser(const str255& method, fldval* p1, fldval* p2, fldval* p3, fldval* p4) override {
      // The data file is the last parameter given.
      fldval* df = p4 ? p4 : p3 ? p3 : p2 ? p2 : p1;
      tqiDatafile* item = df ? tqiDatafile::itemof(df->getitemref(0, 1)) : nullptr;
      calls.emplace_back(std::string(method.view()), item ? item->channel() : nullptr);
    }
    void newSlot(tqdbase*, int32_t) override {}
    void setSlotName(tqdbase*, int32_t) override {}
    void setUniqueLock(tqdbase*, int32_t) override {}
    void deleteSlots(tqdbase*, int32_t*) override {}
  } watch;
  slotdirwatch* was = setslotdirwatch(&watch);
  const int32_t slot = roottest::newslot(two->dbase(), "stock", "n", kInteger);
  ASSERT_NE(slot, 0);
  {
    ttrans own;
    EXPECT_EQ(two->dbase()->setslotname(own.trans(), slot, str255("goods", kCsetNative)), 0);
  }
  setslotdirwatch(was);
  const std::vector<std::pair<std::string, tqchan*>> heard{{"$v4_newslot", two}, {"$v4_slotnamechange", two}};
  EXPECT_EQ(watch.calls, heard);
}

TEST_F(SlotClasses, AccessMasksReadAsRunsOfNumbers) {
  const std::vector<std::pair<uint32_t, std::string>> cases{
      {0, ""},           {0x17, "1-3 5"},    {0xFFFFFFFF, "1-32"}, {0x80000001, "1 32"},
      {0x2, "2"},        {0xC0000000, "31-32"}, {0x55, "1 3 5 7"},
  };
  for (const auto& [mask, text] : cases) {
    str255 t("stale", kCsetNative);
    accessMaskToString(static_cast<int32_t>(mask), t);
    EXPECT_EQ(std::string(t.view()), text) << mask;
  }
}

// Operation 34: one line per ordinary slot (or per system slot) with its
// icons, name, library, counts, unique lock, access mask, state, class,
// library and slot number; the list goes back into the variable.
TEST_F(SlotClasses, TheSlotListShowsEverySlotOfTheKindAsked) {
  tqappfile* lib = openlib("listed.lbs");
  ASSERT_NE(lib, nullptr);
  tqchan* chan = nullptr;
  ASSERT_EQ(dfOpen(path("listed.df"), "LISTED", 1, 0, chan), 0);
  const int32_t cls = addclass(lib, "stock", kFmtFile, kStock);
  const int32_t stock = slotfor(chan, lib, cls, "stock");
  const int32_t loose = slotfor(chan, lib, cls, "loose");
  ASSERT_TRUE(stock && loose);
  setfields(lib, cls, {{"st_label", kCharacter, 30}, {"st_count", kInteger, 0}});
  {
    ttrans own;
    ASSERT_EQ(chan->dbase()->setuniquelock(own.trans(), loose, 1), 0);
  }

  short err = 0;
  lsttype list(listVariable, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(err, 0);
  sDFB_buildSlotList(chan, &list, 0);
  ASSERT_EQ(list.linecnt(), 2);
  str255 on, off;
  fldval::getpreconst(2, on);
  fldval::getpreconst(1, off);
  for (int32_t line = 1; line <= 2; ++line) {
    const bool isstock = number(&list, line, 15) == stock;
    EXPECT_EQ(number(&list, line, 15), isstock ? stock : loose);
    EXPECT_EQ(cell(&list, line, 2), isstock ? "stock" : "loose");
    EXPECT_EQ(cell(&list, line, 1), escape(1661) + (isstock ? escape(1658) : ""));
    EXPECT_EQ(cell(&list, line, 3), isstock ? std::string(lib->getinternalname().view()) : "");
    EXPECT_EQ(cell(&list, line, 4), "2");
    EXPECT_EQ(cell(&list, line, 5), "0");
    EXPECT_EQ(cell(&list, line, 9), std::string((isstock ? off : on).view()));
    EXPECT_EQ(cell(&list, line, 10), "");
    EXPECT_EQ(number(&list, line, 11), 1661);
    EXPECT_EQ(number(&list, line, 12), isstock ? 1658 : 0);
    EXPECT_EQ(number(&list, line, 13), isstock ? cls : 0);
    EXPECT_EQ(slotlistlibrary(number(&list, line, 14)), isstock ? lib : nullptr);
  }
  // The system slots are listed apart, each with the system icon.
  lsttype system(listVariable, static_cast<crbtype*>(nullptr), err);
  sDFB_buildSlotList(chan, &system, 1);
  ASSERT_GE(system.linecnt(), 1);
  for (int32_t line = 1; line <= system.linecnt(); ++line) {
    EXPECT_EQ(number(&system, line, 11), 1660);
    EXPECT_NE(number(&system, line, 15), stock);
    EXPECT_NE(number(&system, line, 15), loose);
  }

  // Through the modes item: the list comes back filled, and the result is
  // true also for a file that is not open.
  const roottest::vars v = run(
      "set n to $root.$modes.$idecall(kIdeBrowser,34,'LISTED',lst,0)*10+lst.$linecount\n"
      "set s to lst.1.2\n"
      "set code to $root.$modes.$idecall(kIdeBrowser,34,'NONE',lst,0)*10+lst.$linecount");
  EXPECT_EQ(v.n, 12);
  EXPECT_TRUE(v.s == "stock" || v.s == "loose") << v.s;
  EXPECT_EQ(v.code, 12);
}

// A library number of the list leads back to its library only while that
// library is open.
TEST_F(SlotClasses, TheLibraryNumberOfASlotLineGoesWithTheLibrary) {
  tqappfile* lib = openlib("gone.lbs");
  ASSERT_NE(lib, nullptr);
  const int32_t id = slotlistlibraryid(lib);
  EXPECT_NE(id, 0);
  EXPECT_EQ(slotlistlibraryid(lib), id);
  EXPECT_EQ(slotlistlibrary(id), lib);
  EXPECT_EQ(slotlistlibraryid(nullptr), 0);
  EXPECT_EQ(slotlistlibrary(0), nullptr);
  app->closeapp(lib, 0);
  EXPECT_EQ(slotlistlibrary(id), nullptr);
}

// The reorganisation of slots against their file classes: the slot
// follows the class, the user is asked where the command says so, an
// engine failure is reported as one, and the method commands reorganise
// and index the slots their names give.
class SlotReorg : public SlotClasses {
 protected:
  void SetUp() override {
    SlotClasses::SetUp();
    lib = openlib("reorg.lbs");
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(dfOpen(path("reorg.df"), "REORG", 1, 0, chan), 0);
    threadGMvars::current().curdata = chan;
    cls = addclass(lib, "stock", kFmtFile, kStock);
    slot = slotfor(chan, lib, cls, "stock");
    ASSERT_NE(slot, 0);
    fill(slot, kRecords);
    asked.clear();
    answer = true;
    before = setappservice(&svc);
  }
  void TearDown() override {
    setappservice(before);
    threadGMvars::current().curdata = nullptr;
    SlotClasses::TearDown();
  }
  // Records whose name is "s" and their number (dup: every one "same") and
  // whose count is the number.
  void fill(int32_t number, int32_t count, bool dup = false) {
    ttrans own;
    tqslot* s = chan->dbase()->getslot(own.trans(), number, 1);
    ASSERT_NE(s, nullptr);
    short err = 0;
    crbtype row(own.trans(), s, err, nullptr);
    ASSERT_EQ(err, 0);
    own.trans()->start(1);
    for (int32_t n = 1; n <= count; ++n) {
      row.recset(0);
      fldval v;
      v.setchar(str255(dup ? "same" : ("s" + std::to_string(n)).c_str(), kCsetNative), 0);
      row.putfval(1, v);
      row.setlong(2, n);
      ASSERT_EQ(s->insert(own.trans(), &row, 1, 0), 0);
    }
    ASSERT_EQ(own.trans()->finish(1, 0, 0), 0);
  }
  short state(int32_t number, int32_t c = 0) {
    reorginfo info;
    EXPECT_EQ(testreorg(1, chan, number, info, lib, c), 0);
    return reorgstate(info);
  }
  // The count column of every record as text, in sequence order.
  std::vector<std::string> counts(int32_t number) {
    std::vector<std::string> out;
    ttrans own;
    tqslot* s = chan->dbase()->getslot(own.trans(), number, 1);
    if (!s) return out;
    s->readslot(own.trans(), 1, 1);
    short err = 0;
    crbtype row(own.trans(), s, err, nullptr);
    int32_t seqindex = 0;
    for (tqindex* idx = s->indexes(); idx; idx = idx->next())
      if (idx->firstfield() == -1) seqindex = idx->number();
    int16_t r = s->find(0, own.trans(), &row, seqindex, 1, nullptr, 0);
    while (r == 0 && out.size() < 1000) {
      fldval v;
      row.getfval(2, kCharacter, 0, v);
      str255 t;
      v.getchar(t, 0);
      out.emplace_back(t.view());
      r = s->find(2, own.trans(), &row, seqindex, 1, nullptr, 0);
    }
    return out;
  }
  static std::vector<std::string> numbers(int32_t count) {
    std::vector<std::string> out;
    for (int32_t n = 1; n <= count; ++n) out.push_back(std::to_string(n));
    return out;
  }
  // Shows nothing: notes the messages, and answers the questions as the
  // test says.
  struct shown : appservice {
    void oktext(int32_t message, const strxxx& text) override {
      texts.push_back(message);
      last = std::string(text.view());
    }
    bool noyes(int32_t message, uchar) override {
      asked.push_back(message);
      return answer;
    }
    bool noyestext(int32_t message, const strxxx&, uchar) override { return noyes(message, 1); }
    std::vector<int32_t> texts;
    std::string last;
  } svc;

  static constexpr int32_t kRecords = 40;
  static inline std::vector<int32_t> asked;
  static inline bool answer = true;
  appservice* before = nullptr;
  tqappfile* lib = nullptr;
  tqchan* chan = nullptr;
  int32_t cls = 0;
  int32_t slot = 0;
};

TEST_F(SlotReorg, ASlotFollowsItsFileClassAndAMissingClassIsAskedAbout) {
  setfields(lib, cls, {{"st_name", kCharacter, 30}, {"st_count", kCharacter, 10}});
  EXPECT_EQ(state(slot), 1);
  EXPECT_EQ(reorg(chan, slot, kReorgAsNeeded, lib, 0, 0, 0), 0);
  EXPECT_EQ(state(slot), 0);
  EXPECT_EQ(counts(slot), numbers(kRecords));
  // A dictionary that does not differ: mode 3 changes nothing.
  EXPECT_EQ(reorg(chan, slot, kReorgDictionary, lib, cls, 0, 0), 0);
  EXPECT_EQ(state(slot), 0);
  // A slot of no file class: stop, or the user's word when asked.
  const int32_t loose = slotfor(chan, lib, cls, "loose");
  ASSERT_NE(loose, 0);
  EXPECT_EQ(reorg(chan, loose, kReorgAsNeeded, lib, 0, 0, 0), 1);
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(reorg(chan, loose, kReorgAsNeeded, lib, 0, 0, 1), 0);
  answer = false;
  EXPECT_EQ(reorg(chan, loose, kReorgAsNeeded, lib, 0, 0, 1), 1);
  EXPECT_EQ(asked, (std::vector<int32_t>{14678, 14678}));
}

// A unique index the records cannot take stops the reorganisation: the
// duplicate key is reported with message 12504 (not taken as success) and
// the slot is as it was.
TEST_F(SlotReorg, AReorganisationTheEngineRefusesIsReportedAndChangesNothing) {
  const int32_t dups = slotfor(chan, lib, cls, "dups");
  ASSERT_NE(dups, 0);
  fill(dups, 5, true);
  const int32_t dupcls = addclass(lib, "dups", kFmtFile, kStock);
  firstindex(lib, dupcls, true);
  EXPECT_EQ(state(dups, dupcls), 1);
  errstring.clear();
  EXPECT_EQ(reorg(chan, dups, kReorgAsNeeded, lib, dupcls, 0, 0), 101);
  str255 expected, message;
  rstr(12504, expected);
  rstr(1279, message);
  expected.insertstr(message);
  EXPECT_EQ(std::string(errstring.view()), std::string(expected.view()));
  EXPECT_EQ(state(dups, dupcls), 1);
}

// A file class that now connects to a class the data file has no slot of:
// the reorganisation makes that slot from its class, and the connection
// finds it; the records stay.
TEST_F(SlotReorg, AConnectedSlotIsMadeFromItsFileClass) {
  const int32_t parent = addclass(lib, "parent", kFmtFile, kStock);
  {
    short err = 0;
    filefmt fmt(fmtref{lib, cls}, &err);
    ASSERT_EQ(err, 0);
    ASSERT_TRUE(fmt.setconnection(parent, 1));
    ASSERT_EQ(fmt.save(1), 0);
  }
  const str255 parentname("parent", kCsetNative);
  int32_t made = 0;
  {
    ttrans own;
    ASSERT_FALSE(chan->dbase()->findslot(own.trans(), parentname, made));
  }
  EXPECT_NE(state(slot), 0);
  EXPECT_EQ(reorg(chan, slot, kReorgAsNeeded, lib, cls, 0, 0), 0);
  ttrans own;
  ASSERT_TRUE(chan->dbase()->findslot(own.trans(), parentname, made));
  EXPECT_EQ(state(slot), 0);
  EXPECT_EQ(state(made, parent), 0);
  EXPECT_EQ(counts(slot), numbers(kRecords));
  tqslot* s = chan->dbase()->getslot(own.trans(), slot, 1);
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(own.trans()->start(1), 0);
  EXPECT_TRUE(s->checkconns(own.trans(), locptype{}));
  EXPECT_EQ(own.trans()->finish(1, 0, 1), 0);
  ASSERT_NE(s->connected(1), nullptr);
  EXPECT_EQ(s->connected(1)->number(), made);
}

// A reorganisation the engine refuses leaves no connected slot behind.
TEST_F(SlotReorg, ARefusedReorganisationMakesNoConnectedSlot) {
  const int32_t dups = slotfor(chan, lib, cls, "dups");
  ASSERT_NE(dups, 0);
  fill(dups, 5, true);
  const int32_t dupcls = addclass(lib, "dups", kFmtFile, kStock);
  firstindex(lib, dupcls, true);
  const int32_t parent = addclass(lib, "parent", kFmtFile, kStock);
  {
    short err = 0;
    filefmt fmt(fmtref{lib, dupcls}, &err);
    ASSERT_EQ(err, 0);
    ASSERT_TRUE(fmt.setconnection(parent, 1));
    ASSERT_EQ(fmt.save(1), 0);
  }
  EXPECT_EQ(reorg(chan, dups, kReorgAsNeeded, lib, dupcls, 0, 0), 101);
  ttrans own;
  int32_t made = 0;
  EXPECT_FALSE(chan->dbase()->findslot(own.trans(), str255("parent", kCsetNative), made));
  EXPECT_EQ(state(dups, dupcls), 1);
  // The data file makes slots as before.
  EXPECT_NE(roottest::newslot(chan->dbase(), "later", "n", kInteger), 0);
  EXPECT_NE(slotfor(chan, lib, parent, "parent"), 0);
}

TEST_F(SlotReorg, TheReorganiseDataCommandAsksAndReportsAsItShould) {
  setfields(lib, cls, {{"st_name", kCharacter, 30}, {"st_count", kCharacter, 10}});
  // One class: asked first; no leaves the data alone and says nothing more.
  answer = false;
  EXPECT_EQ(doDatareorg(lib, cls), 0);
  EXPECT_EQ(asked, std::vector<int32_t>{12008});
  EXPECT_TRUE(svc.texts.empty());
  EXPECT_EQ(state(slot), 1);
  answer = true;
  EXPECT_EQ(doDatareorg(lib, cls), 0);
  EXPECT_EQ(state(slot), 0);
  EXPECT_EQ(counts(slot), numbers(kRecords));
  EXPECT_TRUE(svc.texts.empty());
  // The whole file: two questions, then the slots that need it; the end
  // says whether anything was reorganised.
  asked.clear();
  EXPECT_EQ(doDatareorg(), 0);
  EXPECT_EQ(asked, (std::vector<int32_t>{12000, 12001}));
  EXPECT_EQ(svc.texts, std::vector<int32_t>{12004});
  setfields(lib, cls, kStock);
  EXPECT_EQ(doDatareorg(), 0);
  EXPECT_EQ(svc.texts, (std::vector<int32_t>{12004, 12003}));
  EXPECT_EQ(state(slot), 0);
  answer = false;
  asked.clear();
  EXPECT_EQ(doDatareorg(), 1);
  EXPECT_EQ(asked, std::vector<int32_t>{12000});
  // Without a data file and with a class: nothing to do.
  threadGMvars::current().curdata = nullptr;
  EXPECT_EQ(doDatareorg(lib, cls), 1);
}

TEST_F(SlotReorg, ADeferredReorganisationOfAClosedLibraryOnlySaysSo) {
  setfields(lib, cls, {{"st_name", kCharacter, 30}, {"st_count", kCharacter, 10}});
  auto* cmd = new tqcReorg(lib, cls);
  EXPECT_EQ(cmd->kind, kCmdReorg);
  tqcmd* copy = cmd->dup();
  ASSERT_NE(copy, nullptr);
  auto* again = static_cast<tqcReorg*>(copy);
  EXPECT_EQ(again->library(), lib);
  EXPECT_EQ(again->filenumber(), cls);
  EXPECT_EQ(again->kind, kCmdReorg);
  again->exec();
  EXPECT_EQ(state(slot), 0);
  setfields(lib, cls, kStock);
  app->closeapp(lib, 0);
  cmd->exec();
  EXPECT_EQ(svc.texts, std::vector<int32_t>{4081});
  EXPECT_TRUE(asked == std::vector<int32_t>{12008});
}

// The browser's reorganisations act on the selected lines of the IDE
// library's slot list, each against the file class its line names.
TEST_F(SlotReorg, TheBrowsersReorganiseCommandsWorkOnTheSelectedLines) {
  auto listed = [&](bool select) {
    short err = 0;
    auto list = std::make_unique<lsttype>(listVariable, static_cast<crbtype*>(nullptr), err);
    EXPECT_EQ(err, 0);
    sDFB_buildSlotList(chan, list.get(), 0);
    for (int32_t line = 1; line <= list->linecnt(); ++line)
      if (select && number(list.get(), line, 15) == slot) list->selline(line, 1, 0);
    return list;
  };
  setfields(lib, cls, {{"st_name", kCharacter, 30}, {"st_count", kCharacter, 10}});
  answer = false;
  EXPECT_TRUE(dataFileBrowserCommand(nullptr, kDfbReorganiseData, chan, listed(true).get(), 0, 0));
  EXPECT_EQ(asked, std::vector<int32_t>{12520});
  EXPECT_EQ(state(slot), 1);
  answer = true;
  EXPECT_TRUE(dataFileBrowserCommand(nullptr, kDfbReorganiseData, chan, listed(true).get(), 0, 0));
  EXPECT_EQ(state(slot), 0);
  EXPECT_EQ(counts(slot), numbers(kRecords));
  setfields(lib, cls, kStock);
  EXPECT_TRUE(dataFileBrowserCommand(nullptr, kDfbReorganiseMoving, chan, listed(true).get(), 0, 0));
  EXPECT_EQ(state(slot), 0);
  EXPECT_EQ(counts(slot), numbers(kRecords));
  // The dictionary alone: no question.
  setfields(lib, cls, {{"st_label", kCharacter, 30}, {"st_count", kInteger, 0}});
  EXPECT_EQ(state(slot), 3);
  asked.clear();
  EXPECT_TRUE(dataFileBrowserCommand(nullptr, kDfbReorganise, chan, listed(true).get(), 0, 0));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(state(slot), 0);
  EXPECT_TRUE(svc.texts.empty());
  // Nothing selected.
  EXPECT_TRUE(dataFileBrowserCommand(nullptr, kDfbReorganiseData, chan, listed(false).get(), 0, 0));
  EXPECT_EQ(svc.texts, std::vector<int32_t>{12502});
}

// A repair whose structure part cannot mend a damaged record block goes
// on to mend the records and the indexes: every record is found again.
TEST_F(SlotReorg, ARepairThatCannotMendTheStructureMendsTheRecords) {
  firstindex(lib, cls, false);
  ASSERT_EQ(reorg(chan, slot, kReorgAsNeeded, lib, cls, 0, 0), 0);
  const std::string file = path("reorg.df");
  dfClose(nullptr);
  chan = nullptr;
  std::vector<uchar> bytes = this->file("reorg.df");
  // One flipped byte in the header of the first record block (kind 0x81).
  size_t at = 0;
  for (size_t b = 512; b + 512 <= bytes.size() && at == 0; b += 512)
    if (bytes[b + 511] == 0x81) at = b + 511;
  ASSERT_NE(at, 0u);
  bytes[at] ^= 0x08;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  ASSERT_EQ(dfOpen(file, "REORG", 0, 0, chan), 0);
  threadGMvars::current().curdata = chan;
  short err = 0;
  auto list = std::make_unique<lsttype>(listVariable, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(err, 0);
  sDFB_buildSlotList(chan, list.get(), 0);
  for (int32_t line = 1; line <= list->linecnt(); ++line)
    if (number(list.get(), line, 15) == slot) list->selline(line, 1, 0);
  EXPECT_TRUE(dataFileBrowserCommand(nullptr, kDfbRepair, chan, list.get(), 0, 0));
  EXPECT_EQ(svc.texts, std::vector<int32_t>{});
  EXPECT_EQ(counts(slot).size(), static_cast<size_t>(kRecords));
  // Mended whole: no mark of damage is left behind for the quick check.
  EXPECT_EQ(dmcQuickcheck(chan), 0);
  delete tqfRepairlog::find();
}

// A repair whose rebuild meets a key twice in a unique index is refused:
// the browser says so rather than showing nothing, as after a repair that
// was done.
TEST_F(SlotReorg, ARepairRefusedForARepeatedUniqueKeyIsReported) {
  const int32_t dupcls = addclass(lib, "dups", kFmtFile, kStock);
  firstindex(lib, dupcls, true);
  const int32_t dups = slotfor(chan, lib, dupcls, "dups");
  ASSERT_NE(dups, 0);
  fill(dups, 3, true);
  short err = 0;
  auto list = std::make_unique<lsttype>(listVariable, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(err, 0);
  sDFB_buildSlotList(chan, list.get(), 0);
  for (int32_t line = 1; line <= list->linecnt(); ++line)
    if (number(list.get(), line, 15) == dups) list->selline(line, 1, 0);
  EXPECT_TRUE(dataFileBrowserCommand(nullptr, kDfbRepair, chan, list.get(), 0, 0));
  EXPECT_EQ(svc.texts, std::vector<int32_t>{1279});
  // The repair opened the log's window; later tests expect none.
  delete tqfRepairlog::find();
}

TEST_F(SlotReorg, TheMethodCommandsWorkOnTheSlotsTheyName) {
  locptype loc;
  loc.setfref(lib, 0);
  // Declared as the library declares its file classes when it opens, and
  // bound to the data file as opening it binds them, so that the commands
  // resolve its name; read in the main stack's transaction, as a method
  // reads it.
  lib->addlfarr(cls);
  struct methodtrans {
    tqtrans* saved = threadDMvars::current().currtrans;
    methodtrans() { threadDMvars::current().currtrans = mainStack->dmvars->currtrans; }
    ~methodtrans() { threadDMvars::current().currtrans = saved; }
  } trans;
  {
    str255 n("stock", kCsetNative);
    fldfnxn ref;
    ASSERT_TRUE(sqctype::getfn(loc, n, ref, 0));
    dmcSetfilechan(ref.loc, ref.fn, chan, 0);
  }
  int32_t fn = 0;
  lib->getfn(cls, fn);
  ASSERT_EQ(lib->setdmd(nullptr, fn, kDmdReadWrite), 0);
  uchar flag = 9;
  setfields(lib, cls, {{"st_name", kCharacter, 30}, {"st_count", kCharacter, 10}});
  // An index on the name, for the index commands to drop and build.
  firstindex(lib, cls, false);
  EXPECT_EQ(dataexamReorganise(loc, str255("stock", kCsetNative), 1, 0, 0, 0, flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(state(slot), 1);
  EXPECT_EQ(dataexamReorganise(loc, str255("stock", kCsetNative), 0, 1, 0, 0, flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(counts(slot), numbers(kRecords));
  EXPECT_EQ(dataexamReorganise(loc, str255("", kCsetNative), 1, 0, 0, 0, flag), 0);
  EXPECT_EQ(flag, 0);
  EXPECT_EQ(dataexamReorganise(loc, str255("stock,nothing", kCsetNative), 0, 0, 0, 0, flag), kErrDataexamNoClass);
  auto dropped = [&] {
    ttrans own;
    tqslot* s = chan->dbase()->getslot(own.trans(), slot, 1);
    s->readslot(own.trans(), 1, 1);
    int n = 0;
    for (tqindex* idx = s->indexes(); idx; idx = idx->next()) n += idx->dropped();
    return n;
  };
  EXPECT_EQ(dataexamDropindexes(loc, str255("stock", kCsetNative), flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_GT(dropped(), 0);
  EXPECT_EQ(dataexamBuildindexes(loc, str255(" stock ", kCsetNative), flag), 0);
  EXPECT_EQ(flag, 1);
  EXPECT_EQ(dropped(), 0);
  EXPECT_EQ(counts(slot), numbers(kRecords));
  EXPECT_EQ(dataexamDropindexes(loc, str255("", kCsetNative), flag), kErrDataexamNoClass);
  // A name that is no file class fails the command, where reporting
  // success would tell the method that indexes were built.
  flag = 1;
  EXPECT_EQ(dataexamBuildindexes(loc, str255("nothing", kCsetNative), flag), kErrDataexamNoClass);
  EXPECT_EQ(flag, 0);
}


// A library whose file does not open for damage is mended as a data file
// is, by the data file engine's check and repair, and opens with its
// classes and methods; the file as it was is kept beside it, and the user
// is told where. Damage the repair cannot mend leaves the file as it was.
TEST_F(SlotReorg, ADamagedLibraryIsMendedWhenItOpensAndItsCopyKept) {
  constexpr int kClasses = 12;
  {
    tqappfile* made = openlib("dam.lbs");
    ASSERT_NE(made, nullptr);
    for (int i = 0; i < kClasses; ++i) {
      const std::string name = "Cls" + std::to_string(i);
      const int32_t c = addclass(made, name.c_str(), kFmtCode);
      storetext(tqappfileStd::openstore(made), c, 0, 0, "$m", "set #1 to " + std::to_string(i));
    }
    app->closeapp(made, 0);
  }
  const std::vector<uchar> sound = this->file("dam.lbs");
  const std::string file = path("dam.lbs");
  auto write = [&](const std::vector<uchar>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  };
  auto open = [&](tqappfile*& lib) {
    lib = nullptr;
    return app->openapp(lib, str255(file.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr, nullptr, 0,
                        0, 0);
  };
  // Bytes of the keys of the first index block changed.
  constexpr uchar kIndexBlock = 0x82;
  constexpr size_t kKeys = 64;
  std::vector<uchar> bytes = sound;
  size_t at = 0;
  for (size_t b = 512; b + 512 <= bytes.size() && at == 0; b += 512)
    if (bytes[b + 511] == kIndexBlock) at = b + kKeys;
  ASSERT_NE(at, 0u);
  bytes[at] ^= 0x5A;
  write(bytes);
  {
    uchar converted = 0;
    tqappfileStd readonly;
    ASSERT_NE(readonly.open(str255(file.c_str(), kCsetPlatform), filevref_struct{}, 0, 1, 0, converted), 0)
        << "opened read-only, it is not mended, and does not open";
  }
  write(bytes);
  svc.texts.clear();
  tqappfile* lib = nullptr;
  ASSERT_EQ(open(lib), 0);
  EXPECT_EQ(svc.texts, std::vector<int32_t>{15120});
  EXPECT_NE(svc.last.find(file + ".damaged"), std::string::npos) << svc.last;
  // The copy is the file as the repair found it (the open that met the
  // damage has marked it in the file).
  const std::vector<uchar> kept = this->file("dam.lbs.damaged");
  ASSERT_EQ(kept.size(), bytes.size());
  EXPECT_EQ(kept[at], bytes[at]);
  int classes = 0;
  classdir dir(tqappfileStd::openstore(lib));
  for (int32_t c = 0; dir.next(c, kFmtCode, nullptr, 1, 1) && c != 0;) {
    ++classes;
    str255 method;
    instfmt(fmtref{lib, c}).getseqnname(0, 0, method);
    EXPECT_EQ(std::string(method.view()), "$m");
  }
  EXPECT_EQ(classes, kClasses);
  app->closeapp(lib, 0);
  delete tqfRepairlog::find();

  // The header block itself damaged: no repair reaches it, and the file
  // stays as it was, with no copy.
  std::filesystem::remove(file + ".damaged");
  bytes = sound;
  bytes[kHdrVersion] ^= 0xFF;
  write(bytes);
  svc.texts.clear();
  EXPECT_NE(open(lib), 0);
  EXPECT_TRUE(svc.texts.empty());
  EXPECT_EQ(this->file("dam.lbs"), bytes);
  EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));
}

}  // namespace
