// The method commands that maintain data files, run from method text over
// a real data file with file classes of the running library: deleting and
// renaming slots, testing their dictionaries, checks and repairs, the flush
// setting, the repair log window and its printing, and the data file
// browser in the runtime's mode.

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/util/resources.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/repairlog.h"
#include "data/slotdir.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "engine/method/dispatch.h"
#include "engine/method/gnum.h"
#include "engine/method/libshell.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tests/methodtext.h"
#include "ide/dfbrowser.h"
#include "ide/repairlog.h"
#include "fields/editcmds.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/keyboard.h"
#include "ide/tests/textprint.h"
#include "library/filefmt.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "platform/qfile.h"
#include "print/prioutput.h"

namespace {

using methodtext::cmdname;
using methodtext::optlabel;

struct field {
  const char* name;
  ffttype type;
  int32_t length;
};
const std::vector<field> kStock{{"st_name", kCharacter, 30}, {"st_count", kInteger, 0}};

// Option labels of the commands, as the method text spells them.
constexpr int32_t kOptTestOnly = 25124;
constexpr int32_t kOptRepair = 25122;
constexpr int32_t kOptStructure = 25126;
constexpr int32_t kOptRecords = 25127;
constexpr int32_t kOptIndexes = 25128;
constexpr int32_t kOptNoBlock = 2713;
constexpr int32_t kOptRebuild = 25119;

class DataCommands : public roottest::rootfx {
 protected:
  // Records the runtime error code the commands set while they succeed.
  struct answers : appservice {
    void seterrcode(int32_t c) override { code = c; }
    int32_t geterrcode() override { return code; }
    void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
    int32_t code = 0;
    std::vector<int32_t> shown;
  };

  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
    tqfRepairlog::clearlog();
    before = setappservice(&svc);
    ASSERT_EQ(dfOpen(path("cmds.df"), "CMDS", 1, 0, chan), 0);
    setcurrent(chan);
    stock = fileclass("stock", kReadWrite);
    parts = fileclass("parts", kReadWrite);
  }
  void TearDown() override {
    if (gstack) gstack->forceclear();
    setcurrent(nullptr);
    delete tqfDataFileBrowser::find();
    delete tqfRepairlog::find();
    tqfRepairlog::clearlog();
    setappservice(before);
    rootfx::TearDown();
  }

  static constexpr dmdtype kReadWrite = kDmdReadWrite;

  static void setcurrent(tqchan* c) {
    threadGMvars::current().curdata = c;
    if (mainStack && mainStack->gmvars) mainStack->gmvars->curdata = c;
  }

  // A file class of the host library with the stock fields, declared in a
  // mode (on the data file unless the mode keeps it in memory), and its
  // slot in the data file.
  int32_t fileclass(const char* name, dmdtype mode) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(host.get()).insert(str255(name, kCsetNative), kFmtFile, cls), 0);
    setfields(cls, kStock);
    // Declared as the library declares its file classes when it opens.
    host->addlfarr(cls);
    str255 n(name, kCsetNative);
    fldfnxn ref;
    EXPECT_TRUE(sqctype::getfn(classloc(host.get(), cls), n, ref, 0)) << name;
    // Bound to the data file, as opening it binds the open libraries', in
    // the mode asked.
    dmcSetfilechan(ref.loc, ref.fn, mode <= kDmdReadOnly ? chan : nullptr, 0);
    EXPECT_EQ(host->setdmd(nullptr, ref.fn, mode), 0);
    rdeftype* def = nullptr;
    EXPECT_TRUE(host->getffmt(cls, def));
    ttrans own;
    EXPECT_NE(chan->dbase()->newslot(own.trans(), n, def, 0, 0), nullptr);
    delete def;
    return cls;
  }
  void setfields(int32_t cls, const std::vector<field>& fields) {
    short err = 0;
    filefmt fmt(fmtref{host.get(), cls}, &err);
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

  // The slot names of a data file, in the engine's order (ordinary slots).
  static std::vector<std::string> slotnames(tqchan* c) {
    std::vector<std::string> out;
    ttrans own;
    tqdbase* db = c->dbase();
    for (int32_t slot = 0; db->nextslot(own.trans(), slot);) {
      if (db->slotIssystem(own.trans(), slot)) continue;
      str255 name;
      db->getslotname(own.trans(), slot, name);
      out.emplace_back(name.view());
    }
    return out;
  }

  // A command line: its name, its options and its parameter.
  static std::string line(unsigned short op, const std::vector<int32_t>& opts = {}, const std::string& parm = "") {
    std::string t = cmdname(op);
    if (!opts.empty()) {
      t += " (";
      for (size_t i = 0; i < opts.size(); ++i) t += (i ? "," : "") + optlabel(opts[i]);
      t += ")";
    }
    if (!parm.empty()) t += " {" + parm + "}";
    return t;
  }

  // What a command leaves: whether the method went on after it, the flag,
  // the runtime error code it set (going on) and the error it failed with
  // (without the offset the stack adds).
  struct outcome {
    bool wenton = false;
    bool flag = false;
    int32_t code = 0;
    int32_t failed = 0;
  };
  outcome command(const std::string& text) {
    svc.code = 0;
    threadGMvars::current().errcode = 0;
    const roottest::vars v = run("set n to 1\n" + text + "\nset n to #F\nset code to 2");
    outcome o;
    o.wenton = v.code == 2;
    o.flag = o.wenton && v.n == 1;
    o.code = o.wenton ? svc.code : 0;
    const int32_t e = threadGMvars::current().errcode;
    o.failed = o.wenton ? 0 : (e >= 100000 ? e - 100000 : e);
    return o;
  }

  answers svc;
  appservice* before = nullptr;
  tqchan* chan = nullptr;
  int32_t stock = 0, parts = 0;
};

// A slot is deleted by the name of its file class; a name that is missing
// or names no file class fails the command instead of reporting success.
TEST_F(DataCommands, DeleteDataTakesTheSlotOfTheNamedFileClass) {
  struct row {
    const char* parm;
    int32_t failed;
    std::vector<std::string> left;
  };
  const std::vector<row> rows{
      {"", 25209, {"stock", "parts"}},
      {"nosuch", 25209, {"stock", "parts"}},
      {"stock", 0, {"parts"}},
  };
  for (const row& r : rows) {
    const outcome o = command(line(432, {}, r.parm));
    EXPECT_EQ(o.failed, r.failed) << r.parm;
    EXPECT_EQ(o.wenton, r.failed == 0) << r.parm;
    if (!r.failed) {
      EXPECT_TRUE(o.flag) << r.parm;
    }
    EXPECT_EQ(slotnames(chan), r.left) << r.parm;
  }
}

// A file class whose data lives in memory is not the native data file's:
// the error code says so and the command goes on with the flag false.
TEST_F(DataCommands, AFileClassOutsideTheDataFileSetsTheErrorCode) {
  fileclass("memo", kDmdMemory);
  for (unsigned short op : {432, 433}) {
    const outcome o = command(line(op, {}, op == 433 ? "memo/other" : "memo"));
    EXPECT_TRUE(o.wenton) << op;
    EXPECT_FALSE(o.flag) << op;
    EXPECT_EQ(o.code, 25210) << op;
  }
  EXPECT_EQ(slotnames(chan), (std::vector<std::string>{"stock", "parts", "memo"}));
}

// The new name follows the slash without blanks at its ends; without one
// the command fails, and so does a name before the slash that names no
// file class (nothing is renamed, where the flag would have said done) and
// a name another slot has already.
TEST_F(DataCommands, RenameDataGivesTheSlotTheNameAfterTheSlash) {
  struct row {
    const char* parm;
    int32_t failed;
    std::vector<std::string> names;
  };
  const std::vector<row> rows{
      {"stock", 25212, {"stock", "parts"}},
      {"stock/  ", 25212, {"stock", "parts"}},
      {"nosuch/store", 25209, {"stock", "parts"}},
      {"/store", 25209, {"stock", "parts"}},
      {"", 25209, {"stock", "parts"}},
      {"stock/parts", 14662, {"stock", "parts"}},
      {"stock/stock", 0, {"stock", "parts"}},
      {"stock/ store ", 0, {"store", "parts"}},
  };
  for (const row& r : rows) {
    const outcome o = command(line(433, {}, r.parm));
    EXPECT_EQ(o.failed, r.failed) << r.parm;
    if (!r.failed) {
      EXPECT_TRUE(o.flag) << r.parm;
    }
    EXPECT_EQ(slotnames(chan), r.names) << r.parm;
  }
}

// The test of the dictionaries says whether a named slot's stored
// definition differs from its file class; a name that is no file class
// fails, and with no name the current data file's slots are tested.
TEST_F(DataCommands, UpdateDictionaryInTestModeTellsWhetherADictionaryDiffers) {
  EXPECT_FALSE(command(line(434, {kOptTestOnly}, "stock,parts")).flag);
  EXPECT_EQ(command(line(434, {kOptTestOnly}, "stock,nosuch")).failed, 25209);
  setfields(parts, {{"pt_name", kCharacter, 30}, {"st_count", kInteger, 0}});
  for (const char* parm : {"parts", "stock, parts", ""}) {
    const outcome o = command(line(434, {kOptTestOnly}, parm));
    EXPECT_TRUE(o.wenton) << parm;
    EXPECT_TRUE(o.flag) << parm;
  }
  const outcome o = command(line(434, {kOptTestOnly}, "stock"));
  EXPECT_TRUE(o.wenton);
  EXPECT_FALSE(o.flag);
}

// With no name and no slot of the current data file that has a file class
// there is nothing to bring in line: done, flag true.
TEST_F(DataCommands, UpdateDictionaryWithNothingToDoSetsTheFlag) {
  {
    ttrans own;
    int32_t list[] = {2, 0, 0};
    str255 a("stock", kCsetNative), b("parts", kCsetNative);
    ASSERT_TRUE(chan->dbase()->findslot(own.trans(), a, list[1]));
    ASSERT_TRUE(chan->dbase()->findslot(own.trans(), b, list[2]));
    ASSERT_EQ(chan->dbase()->deleteslots(own.trans(), list), 0);
  }
  const outcome o = command(line(434));
  EXPECT_TRUE(o.wenton);
  EXPECT_TRUE(o.flag);
}

// Without the test option the dictionary of a slot whose file class
// changed is brought in line; reorganising, dropping and building indexes
// work on the slots they name and refuse a name that is no file class.
TEST_F(DataCommands, TheReorganisingCommandsChangeTheSlotsTheyName) {
  setfields(parts, {{"pt_name", kCharacter, 30}, {"st_count", kInteger, 0}});
  EXPECT_TRUE(command(line(434, {kOptTestOnly}, "parts")).flag);
  const outcome updated = command(line(434, {}, "parts"));
  EXPECT_TRUE(updated.wenton);
  EXPECT_TRUE(updated.flag);
  EXPECT_FALSE(command(line(434, {kOptTestOnly}, "parts")).flag);

  setfields(stock, {{"st_name", kCharacter, 30}, {"st_count", kCharacter, 10}});
  EXPECT_TRUE(command(line(435, {kOptTestOnly}, "stock")).flag);
  const outcome rebuilt = command(line(435, {kOptRebuild}, "stock"));
  EXPECT_TRUE(rebuilt.wenton);
  EXPECT_TRUE(rebuilt.flag);
  EXPECT_FALSE(command(line(435, {kOptTestOnly}, "stock")).flag);
  EXPECT_EQ(command(line(435, {}, "stock,nosuch")).failed, 25209);

  for (unsigned short op : {436, 437}) {
    const outcome o = command(line(op, {}, "stock"));
    EXPECT_TRUE(o.wenton) << op;
    EXPECT_TRUE(o.flag) << op;
    EXPECT_EQ(command(line(op)).failed, 25209) << op;
    EXPECT_EQ(command(line(op, {}, "nosuch")).failed, 25209) << op;
  }
  EXPECT_EQ(slotnames(chan), (std::vector<std::string>{"stock", "parts"}));
}

// A file class whose slot is gone from its data file leaves the index
// commands nothing to work on: they fail with the engine's "no such slot"
// rather than report indexes dropped or built, and deleting touches no
// other slot.
TEST_F(DataCommands, AFileClassWithoutASlotIsNotReportedDone) {
  {
    ttrans own;
    int32_t list[] = {1, 0};
    str255 a("stock", kCsetNative);
    ASSERT_TRUE(chan->dbase()->findslot(own.trans(), a, list[1]));
    ASSERT_EQ(chan->dbase()->deleteslots(own.trans(), list), 0);
  }
  for (unsigned short op : {436, 437}) {
    const outcome o = command(line(op, {}, "stock"));
    EXPECT_FALSE(o.wenton) << op;
    EXPECT_EQ(o.failed, 1233) << op;
  }
  EXPECT_TRUE(command(line(432, {}, "stock")).wenton);
  EXPECT_EQ(slotnames(chan), (std::vector<std::string>{"parts"}));
}

// A check of the structure alone goes through every open data file, the
// current one or not: each gets its heading in the repair log.
TEST_F(DataCommands, CheckDataOfTheStructureCoversEveryOpenDataFile) {
  tqchan* other = nullptr;
  ASSERT_EQ(dfOpen(path("other.df"), "OTHER", 1, 0, other), 0);
  const outcome o = command(line(440, {kOptStructure}));
  EXPECT_TRUE(o.wenton);
  EXPECT_TRUE(o.flag);
  std::vector<tqdbase*> headed;
  lsttype* log = tqfRepairlog::rlog();
  for (int32_t n = 1; n <= log->linecnt(); ++n) {
    addlogtype e;
    if (tqfRepairlog::entryof(n, e) && e.type == kLogHeading) headed.push_back(e.dbase);
  }
  EXPECT_NE(std::find(headed.begin(), headed.end(), chan->dbase()), headed.end());
  EXPECT_NE(std::find(headed.begin(), headed.end(), other->dbase()), headed.end());
  EXPECT_EQ(command(line(440, {kOptStructure}, "stock,nosuch")).failed, 25209);
  dfClose(other);
}

// A check that asks for nothing checks nothing: without the structure,
// records or indexes options its flag does not say the data is sound.
TEST_F(DataCommands, CheckDataThatChecksNothingDoesNotSetTheFlag) {
  struct asked {
    std::vector<int32_t> options;
    const char* names;
    bool flag;
  };
  const std::vector<asked> cases{
      {{}, "", false},
      {{kOptRepair}, "", false},
      {{kOptStructure}, "", true},
      {{kOptRepair, kOptStructure}, "", true},
      {{kOptRecords, kOptIndexes}, "stock", true},
  };
  for (const asked& c : cases) {
    SCOPED_TRACE(c.options.size());
    const outcome o = command(line(440, c.options, c.names));
    EXPECT_TRUE(o.wenton);
    EXPECT_EQ(o.flag, c.flag);
  }
}

// The slot directory's indexes damaged: the file class named to the check
// cannot be looked up by name, nor the slots listed by number for a check
// without names. The check neither stops the method nor says the data is
// sound: the structure check logs the damaged indexes, and the repair
// rebuilds them, after which the class's records check clean.
TEST_F(DataCommands, CheckDataGoesOnPastDamagedDirectoryIndexes) {
  const std::string file = path("cmds.df");
  setcurrent(nullptr);
  dfClose(chan);
  chan = nullptr;
  std::vector<char> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (int32_t index : {kSlotIdxName, kSlotIdxSeq}) {
    int32_t victim = 0;
    for (size_t b = 1; (b + 1) * 512 <= bytes.size() && !victim; ++b) {
      const uchar* d = reinterpret_cast<const uchar*>(bytes.data()) + 512 * b;
      if (d[510] == kMarkIndex && d[511] == kMarkIndex && xlongat(d) == index) victim = static_cast<int32_t>(b);
    }
    ASSERT_NE(victim, 0) << index;
    // A byte of the block's unused end, which must be zero.
    ASSERT_EQ(bytes[512 * victim + 400], 0) << index;
    bytes[512 * victim + 400] = 0x40;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_EQ(dfOpen(file, "CMDS", 0, 0, chan), 0);
  setcurrent(chan);

  for (const char* names : {"", "stock"}) {
    SCOPED_TRACE(names);
    tqfRepairlog::clearlog();
    const outcome checked = command(line(440, {kOptStructure, kOptRecords, kOptIndexes}, names));
    EXPECT_TRUE(checked.wenton);
    EXPECT_EQ(checked.failed, 0);
    EXPECT_FALSE(checked.flag);
    bool reported = false;
    lsttype* log = tqfRepairlog::rlog();
    for (int32_t n = 1; n <= log->linecnt(); ++n) {
      addlogtype e;
      if (tqfRepairlog::entryof(n, e) && e.type == kLogIndexDamaged && e.slot == kSlotDirNumber) reported = true;
    }
    EXPECT_TRUE(reported);
  }
  const outcome repaired = command(line(440, {kOptRepair, kOptStructure}, "stock"));
  EXPECT_TRUE(repaired.wenton);
  EXPECT_TRUE(repaired.flag);
  const outcome again = command(line(440, {kOptRecords, kOptIndexes}, "stock"));
  EXPECT_TRUE(again.wenton);
  EXPECT_TRUE(again.flag);
}

// The slot directory's index by name and the named class's own index both
// damaged, as two flipped bytes of a trial left them: one repair that names
// the class mends both and says so, and a check of its indexes after it
// finds them sound. Before, the repair took no slot (its lookup by name met
// the damage), mended the directory alone and set the flag, and the check
// after it found the class's index still damaged.
TEST_F(DataCommands, OneRepairMendsAClassBehindADamagedNameIndex) {
  for (int i = 0; i < 30; ++i)
    ASSERT_TRUE(command(cmdname(160) + " {stock}\n" + cmdname(81) + "\nset st_name to \"s" + std::to_string(i) + "\"\n" +
                        cmdname(85))
                    .flag);
  int32_t seqindex = 0;
  {
    ttrans own;
    str255 n("stock", kCsetNative);
    tqslot* s = chan->dbase()->getslot(own.trans(), n, 1, 0);
    ASSERT_NE(s, nullptr);
    seqindex = s->indexes()->number();
  }
  const std::string file = path("cmds.df");
  setcurrent(nullptr);
  dfClose(chan);
  chan = nullptr;
  std::vector<char> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  for (int32_t index : {kSlotIdxName, seqindex}) {
    int32_t victim = 0;
    for (size_t b = 1; (b + 1) * 512 <= bytes.size() && !victim; ++b) {
      const uchar* d = reinterpret_cast<const uchar*>(bytes.data()) + 512 * b;
      if (d[510] == kMarkIndex && d[511] == kMarkIndex && xlongat(d) == index) victim = static_cast<int32_t>(b);
    }
    ASSERT_NE(victim, 0) << index;
    // A byte of the block's unused end, which must be zero.
    ASSERT_EQ(bytes[512 * victim + 400], 0) << index;
    bytes[512 * victim + 400] = 0x40;
  }
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_EQ(dfOpen(file, "CMDS", 0, 0, chan), 0);
  setcurrent(chan);
  EXPECT_FALSE(command(line(440, {kOptIndexes}, "stock")).flag);
  const outcome repaired = command(line(440, {kOptRepair, kOptStructure, kOptRecords, kOptIndexes}, "stock"));
  EXPECT_TRUE(repaired.wenton);
  EXPECT_TRUE(repaired.flag);
  EXPECT_TRUE(command(line(440, {kOptIndexes}, "stock")).flag);
  EXPECT_TRUE(command(line(440, {kOptStructure, kOptRecords, kOptIndexes}, "stock")).flag);
}

// The owner number of the index directory's block that holds the
// directories' own index records damaged (one byte flipped, as a trial
// did): the data file opens, a check reports it, one repair mends it, and
// a check after it finds the file sound. Before, the open answered that an
// index was damaged (1262), so no method could repair the file.
TEST_F(DataCommands, ADataFileWhoseIndexDirectoryBlockOwnerIsDamagedOpensAndIsRepaired) {
  const std::string file = path("cmds.df");
  setcurrent(nullptr);
  dfClose(chan);
  chan = nullptr;
  std::vector<char> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  filptr at;
  ctofptrC(1, reinterpret_cast<const uchar*>(bytes.data()) + kHdrSlotIndex, at);
  ASSERT_GT(at.block, 0);
  uchar* block = reinterpret_cast<uchar*>(bytes.data()) + 512 * static_cast<size_t>(at.block);
  ASSERT_EQ(xlongat(block), kIndexDirNumber);
  block[2] ^= 201;
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_EQ(dfOpen(file, "CMDS", 0, 0, chan), 0);
  setcurrent(chan);
  EXPECT_FALSE(command(line(440, {kOptStructure})).flag);
  const outcome repaired = command(line(440, {kOptRepair, kOptStructure, kOptRecords, kOptIndexes}, "stock"));
  EXPECT_TRUE(repaired.wenton);
  EXPECT_TRUE(repaired.flag);
  EXPECT_TRUE(command(line(440, {kOptStructure, kOptRecords, kOptIndexes}, "stock,parts")).flag);
}

// The start of the slot directory's block that holds the stock slot's
// record damaged (owner, chain pointers, entry count, first entry): the
// repair cannot take the block back without losing the slots it holds, so
// it leaves it. The command goes on, its flag false, and the error code
// says what was left: a damaged record block.
TEST_F(DataCommands, ARepairThatLeavesDamageSaysWhichInTheErrorCode) {
  const std::string file = path("cmds.df");
  int32_t where = 0;
  {
    ttrans own;
    str255 name("stock", kCsetNative);
    tqslot* slot = chan->dbase()->getslot(own.trans(), name, 1, 0);
    ASSERT_NE(slot, nullptr);
    where = slot->record().block;
  }
  setcurrent(nullptr);
  dfClose(chan);
  chan = nullptr;
  std::vector<char> bytes;
  {
    std::ifstream in(file, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  ASSERT_GT(where, 0);
  ASSERT_LE(static_cast<size_t>(512 * (where + 1)), bytes.size());
  for (int i = 0; i < 16; ++i) bytes[512 * where + i] = static_cast<char>(bytes[512 * where + i] ^ 0xFF);
  std::ofstream(file, std::ios::binary | std::ios::trunc).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_EQ(dfOpen(file, "CMDS", 0, 0, chan), 0);
  setcurrent(chan);
  const outcome repaired = command(line(440, {kOptRepair, kOptStructure}));
  EXPECT_TRUE(repaired.wenton);
  EXPECT_EQ(repaired.failed, 0);
  EXPECT_FALSE(repaired.flag);
  EXPECT_EQ(repaired.code, kErrRecordBroken);
}

// A quick check tells whether problems were found; with repair they are
// repaired and the flag says so.
TEST_F(DataCommands, QuickCheckFindsAndRepairsDamage) {
  EXPECT_TRUE(command(line(439)).flag);
  {
    // A slot with an index, dropped: the damage a quick check finds.
    short err = 0;
    rdeftype def(err);
    finfotype t;
    t.type = kCharacter;
    t.length = 20;
    def.setname(1, str255("ix_name", kCsetNative));
    def.setfinfo(1, t);
    def.setind(1, 1, 0, 0, 0, 0, 0);
    def.buildnameind();
    ttrans own;
    str255 name("indexed", kCsetNative);
    tqslot* slot = chan->dbase()->newslot(own.trans(), name, &def, 0, 0);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(dmcDropindexes(chan, slot->number()), 0);
  }
  ASSERT_EQ(dmcQuickcheck(chan), 1);
  const outcome found = command(line(439));
  EXPECT_TRUE(found.wenton);
  EXPECT_FALSE(found.flag);
  const outcome repaired = command(line(439, {kOptRepair}));
  EXPECT_TRUE(repaired.wenton);
  EXPECT_TRUE(repaired.flag);
  EXPECT_EQ(dmcQuickcheck(chan), 0);
}

// Without a current data file the line waits for the library's default
// data file to open and then runs again. When none opens, whether the
// prompt was cancelled (its answer 1) or ended with nothing open, the
// method stops at the line with 25175 rather than asking again and again
// or ending without a word.
TEST_F(DataCommands, WithoutACurrentDataFileTheLineRunsAgainOnceOneIsOpen) {
  struct opener : libshellservice {
    opener(tqchan* c, int16_t a) : chan(c), answer(a) {}
    int16_t opendefaultdata(tqappfile*) override {
      ++asked;
      if (chan) setcurrent(chan);
      return answer;
    }
    tqchan* chan;
    int16_t answer;
    int asked = 0;
  };
  struct row {
    bool opens;
    int16_t answer;
  };
  for (const row r : {row{true, 0}, row{false, 0}, row{false, 1}}) {
    for (const unsigned short op : {439, 440}) {
      opener svc(r.opens ? chan : nullptr, r.answer);
      libshellservice* was = setlibshellservice(&svc);
      setcurrent(nullptr);
      const outcome o = command(line(op));
      setlibshellservice(was);
      const std::string what = std::to_string(op) + " answer " + std::to_string(r.answer);
      EXPECT_EQ(svc.asked, 1) << what;
      EXPECT_EQ(o.wenton, r.opens) << what;
      EXPECT_EQ(o.failed, r.opens ? 0 : 25175) << what;
      setcurrent(chan);
    }
  }
}

// The flush setting changes for the rest of the method only; asking for
// the setting it has already gives the flag false. The commands run in a
// method of their own, whose end puts the setting back (a construct's
// records wait for its instance).
TEST_F(DataCommands, FlushSettingsLastAsLongAsTheMethod) {
  threadGMvars& gm = threadGMvars::current();
  ASSERT_EQ(gm.flushdata, 1);
  struct row {
    unsigned short first, second;
    double flag1, flag2;
  };
  const std::vector<row> rows{
      {441, 441, 1, 0},
      {442, 441, 0, 1},
      {441, 442, 1, 1},
  };
  for (const row& r : rows) {
    const int32_t cls = runner();
    storetext(host.get(), cls, 0, 1, "$inner",
              line(r.first) + "\nset n to #F\n" + line(r.second) + "\nset code to #F");
    storetext(host.get(), cls, 0, 0, "$construct", "call $inner");
    appinst* inst = new appinst(fmtref{host.get(), cls}, nullptr, nullptr, 0, nullptr);
    fldval result;
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    EXPECT_EQ(gm.flushdata, 1) << r.first << " " << r.second;
    inst->forceclose(0);
    fldval n = classvalue(cls, 2), code = classvalue(cls, 3);
    EXPECT_EQ(n.getlong(), r.flag1) << r.first << " " << r.second;
    EXPECT_EQ(code.getlong(), r.flag2) << r.first << " " << r.second;
  }
}

// Records saved while data is not flushed are committed without a single
// sync; the method's end, which flushes data again, syncs what they wrote
// once. Flushed, every save syncs its commit. (The saves run in a method of
// their own: a construct's end records wait for its instance.)
TEST_F(DataCommands, RecordsSavedWithoutFlushingAreSyncedOnceAtTheMethodsEnd) {
  constexpr int kSaves = 3;
  std::string saves = "use main file {stock}\n";
  for (int i = 0; i < kSaves; ++i)
    saves += "begin insert\nset st_name to \"bolt " + std::to_string(i) + "\"\nsave records\n";
  struct row {
    bool flushed;
    int32_t fewest, most;  // the syncs of the whole method
  };
  for (const row r : {row{false, 1, 1}, row{true, 3 * kSaves, 100 * kSaves}}) {
    const int32_t cls = runner();
    storetext(host.get(), cls, 0, 1, "$inner", (r.flushed ? "" : line(441) + "\n") + saves + "set code to 1");
    storetext(host.get(), cls, 0, 0, "$construct", "call $inner");
    const int32_t before = qfile::flushcount();
    appinst* inst = new appinst(fmtref{host.get(), cls}, nullptr, nullptr, 0, nullptr);
    fldval result;
    inst->construct(inst->getloc(), nullptr, 0, result, 0);
    const int32_t made = qfile::flushcount() - before;
    inst->forceclose(0);
    EXPECT_EQ(classvalue(cls, 3).getlong(), 1) << "the method ran to its end";
    EXPECT_EQ(threadGMvars::current().flushdata, 1);
    EXPECT_GE(made, r.fewest) << "flushed " << r.flushed;
    EXPECT_LE(made, r.most) << "flushed " << r.flushed;
  }
  ttrans own;
  str255 n("stock", kCsetNative);
  tqslot* slot = chan->dbase()->getslot(own.trans(), n, 1, 0);
  ASSERT_NE(slot, nullptr);
  EXPECT_EQ(slot->records(), 2 * kSaves);
}

// The repair log window opens, is cleared and closes from methods, and a
// repair of what it lists is asked with the repair option only.
TEST_F(DataCommands, TheRepairLogOpensClearsClosesAndRepairs) {
  EXPECT_TRUE(command(line(445, {kOptNoBlock})).wenton);
  ASSERT_NE(tqfRepairlog::find(), nullptr);
  addlogtype(chan->dbase(), kLogFreeLists).addlog();
  ASSERT_EQ(dmcTestlog(chan), 0);
  EXPECT_TRUE(command(line(449)).flag);
  EXPECT_EQ(dmcTestlog(chan), 0);
  EXPECT_TRUE(command(line(449, {kOptRepair})).flag);
  EXPECT_EQ(dmcTestlog(chan), 1);
  EXPECT_FALSE(command(line(449)).flag);
  EXPECT_GT(tqfRepairlog::rlog()->linecnt(), 0);
  EXPECT_TRUE(command(line(447)).wenton);
  EXPECT_EQ(tqfRepairlog::rlog()->linecnt(), 0);
  EXPECT_TRUE(command(line(446)).wenton);
  EXPECT_EQ(tqfRepairlog::find(), nullptr);
}

// The log's lines are chosen with the mouse (Shift adds one) and the Edit
// menu's Clear deletes the chosen lines; with none chosen it is off.
TEST_F(DataCommands, TheRepairLogsChosenLinesAreDeletedFromTheEditMenu) {
  ASSERT_EQ(openRepairlog(), 0);
  tqfRepairlog* w = tqfRepairlog::find();
  ASSERT_NE(w, nullptr);
  tqfRepairlog::clearlog();
  for (int n = 0; n < 3; ++n) addlogtype(chan->dbase(), kLogFreeLists).addlog();
  lsttype* log = tqfRepairlog::rlog();
  ASSERT_GE(log->linecnt(), 3);
  const int32_t count = log->linecnt();
  for (int32_t line = 1; line <= count; ++line) log->selline(line, 0, 0);
  const auto editstate = [&] {
    FLDeditFlags flags;
    EXPECT_EQ(w->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&flags)), 1);
    return flags.on[FLDeditFlags::kClear] != 0;
  };
  EXPECT_FALSE(editstate());
  // The rows start under the heading, inside the window's margin.
  const auto click = [&](int32_t line) {
    const qrect r = dlgdraw::listrow(qrect{10 + 20, 10, 400, 400}, line - 1, 0);
    qpoint at{static_cast<int16_t>((r.top + r.bottom) / 2), static_cast<int16_t>(r.left + 20)};
    qkey k = makekey();
    w->mouse(w->hwnd(), kWMlButtonDown, &k, &at, 0);
  };
  click(1);
  setkeystate(kKeyShift, true);
  click(3);
  setkeystate(kKeyShift, false);
  EXPECT_EQ(w->current(), 3);
  EXPECT_TRUE(log->islinesel(1, 0));
  EXPECT_FALSE(log->islinesel(2, 0));
  EXPECT_TRUE(log->islinesel(3, 0));
  EXPECT_TRUE(editstate());
  EXPECT_EQ(w->WndProc(tqfld::kMsgEditCommand, kEditStateOfEditMenu, 5), 1);
  EXPECT_EQ(log->linecnt(), count - 2);
  // A plain click chooses one line alone.
  click(1);
  EXPECT_TRUE(log->islinesel(1, 0));
  for (int32_t line = 2; line <= log->linecnt(); ++line) EXPECT_FALSE(log->islinesel(line, 0)) << line;
  w->click(tqfRepairlog::kCloseButton);
}

// Without its option the method that opens the repair log waits while the
// log window is open, and goes on once it has closed. (Headless nothing
// else can close it: the wait gives up, the method stays on the main
// stack, and the test closes the window and runs the stacks again.)
TEST_F(DataCommands, OpeningTheRepairLogWaitsUntilItsWindowCloses) {
  const int32_t cls = runner();
  storetext(host.get(), cls, 0, 0, "$construct", "set code to 1\n" + line(445) + "\nset code to 2");
  appinst* inst = new appinst(fmtref{host.get(), cls}, nullptr, nullptr, 0, nullptr);
  fldval result;
  inst->construct(inst->getloc(), nullptr, 0, result, 0);
  tqfRepairlog* open = tqfRepairlog::find();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(classvalue(cls, 3).getlong(), 1);  // waiting
  eventloop(nullptr);
  EXPECT_EQ(classvalue(cls, 3).getlong(), 1);  // still waiting: the window is open
  open->click(tqfRepairlog::kCloseButton);
  eventloop(nullptr);
  EXPECT_EQ(classvalue(cls, 3).getlong(), 2);  // went on
  EXPECT_TRUE(mainStack->empty());
  inst->forceclose(0);
}

// The runtime's browser replaces the IDE's.
TEST_F(DataCommands, TheBrowserOpensInTheRuntimesMode) {
  ASSERT_EQ(doDataexam(0), 0);
  EXPECT_TRUE(command(line(1829)).wenton);
  tqfDataFileBrowser* open = tqfDataFileBrowser::find();
  ASSERT_NE(open, nullptr);
  EXPECT_EQ(open->runtimemode(), 1);
}

// A method stack other than the main one, running nothing by itself.
class otherstack : public tqcSstack {
 public:
  uchar maybeYield(uchar) override { return 0; }
  void haltThread(uchar) override {}
  void setContinuousThread(uchar, uchar) override {}
  void reportError(tqcSeqn*, int32_t&, strxxx&, uchar& report) override { report = 1; }
};

// Off the main method stack only the flush commands run: the others fail
// before they open a window or touch a data file.
TEST_F(DataCommands, OnlyTheFlushCommandsRunOffTheMainStack) {
  threadGMvars* mine = &threadGMvars::current();
  addlogtype(chan->dbase(), kLogFreeLists).addlog();
  const int32_t logged = tqfRepairlog::rlog()->linecnt();
  {
    otherstack elsewhere;
    const locptype loc = classloc(host.get(), stock);
    for (uint16_t op : {432, 433, 434, 439, 440, 445, 446, 447, 448, 449, 1829}) {
      sqctype1 l(op);
      EXPECT_EQ(sqchandlerof(op)(l, loc, &elsewhere), 25171) << op;
    }
    sqctype1 now(443);
    EXPECT_EQ(sqchandlerof(443)(now, loc, &elsewhere), 0);
  }
  threadGMvars::setcurrent(mine);
  EXPECT_EQ(tqfRepairlog::find(), nullptr);
  EXPECT_EQ(tqfDataFileBrowser::find(), nullptr);
  EXPECT_EQ(tqfRepairlog::rlog()->linecnt(), logged);
  EXPECT_EQ(dmcTestlog(chan), 0);
  EXPECT_EQ(slotnames(chan), (std::vector<std::string>{"stock", "parts"}));
}

// Printing the log: the state and the finding of each line in columns of
// their own, the escape between them gone.
class RepairLogPrint : public DataCommands {
 protected:
  void SetUp() override {
    DataCommands::SetUp();
    print = std::make_unique<printtest::textprint>(path("log.txt"));
  }
  void TearDown() override {
    print.reset();
    DataCommands::TearDown();
  }
  std::string printed() const { return print->printed(); }
  std::unique_ptr<printtest::textprint> print;
};

TEST_F(RepairLogPrint, TheLogPrintsItsStatesAndFindingsInColumns) {
  addlogtype(chan->dbase(), kLogFreeLists).addlog();
  ASSERT_EQ(tqfRepairlog::rlog()->linecnt(), 2);
  const outcome o = command(line(448));
  EXPECT_TRUE(o.wenton);
  EXPECT_TRUE(o.flag);
  ASSERT_TRUE(tqfRepairlog::printLog(tqfRepairlog::rlog()));
  const std::string text = printed();
  str255 state, finding;
  rstr(12661, state);
  rstr(12621, finding);
  finding.insertstr(str255());
  const std::string f(finding.view());
  EXPECT_NE(text.find(std::string(state.view())), std::string::npos) << text;
  EXPECT_NE(text.find(f.substr(0, f.find_last_not_of(' ') + 1)), std::string::npos) << text;
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
}

}  // namespace
