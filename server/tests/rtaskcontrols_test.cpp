// The web client's control download list read from a controls data file
// below the program's folder: one line per control name in name order, the
// platform rows each kind of client takes, the entries of the records, the
// trace note of old controls, and files that give no list.

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/tqtrans.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "engine/tests/progfolder.h"
#include "engine/tstack.h"
#include "server/rtask.h"

namespace {

struct record {
  const char* name;
  int32_t row, first, second;
  const char* version;
  int32_t ident;
};

void addfield(rdeftype& d, short n, const char* name, ffttype t, int32_t length = 0) {
  finfotype f;
  f.type = t;
  f.length = length;
  d.setname(n, str255(name, kCsetNative));
  d.setfinfo(n, f);
}

class ControlList : public ::testing::Test {
 protected:
  void SetUp() override {
    if (gman || dmclient.manager()) GTEST_SKIP() << "a data manager is running already";
    std::filesystem::create_directories(folder.dir / "webclient");
    traceClear();
  }
  void TearDown() override {
    rtaskinst::freeControlDownloadList();
    if (gman) dmDisconnect(&dmclient);
    traceClear();
  }

  // The controls data file with the records (in that order) in a slot of
  // that name.
  void makefile(const std::vector<record>& records, const char* slotname = "fTwexWebClientControls") {
    str255 path((folder.dir / "webclient" / "controls.df1").c_str(), kCsetPlatform);
    ASSERT_EQ(dmCreateDbase(&dmclient, path, filevref_struct{}, 0, 0, nullptr), 0);
    tqchan* chan = nullptr;
    ASSERT_EQ(dmclient.addchan(chan, path, filevref_struct{}, 0, 0, 0, nullptr), 0);
    tqtrans tr(gman, &dmclient, nullptr, nullptr);
    ASSERT_EQ(tr.start(1), 0);
    short err = 0;
    rdeftype def(err);
    addfield(def, 1, "name", kCharacter, 40);
    addfield(def, 2, "platform", kInteger);
    addfield(def, 3, "data", kBinary);
    addfield(def, 4, "first", kInteger);
    addfield(def, 5, "version", kCharacter, 15);
    addfield(def, 6, "ident", kInteger);
    addfield(def, 7, "spare", kInteger);
    addfield(def, 8, "second", kInteger);
    def.setind(1, 6, 0, 0, 0, 0, 0);
    def.buildnameind();
    str255 name(slotname, kCsetNative);
    tqslot* slot = chan->dbase()->newslot(&tr, name, &def, 0, 0);
    ASSERT_NE(slot, nullptr);
    ASSERT_EQ(tr.finish(1, 0, 0), 0);
    ASSERT_EQ(tr.start(1), 0);
    {
      crbtype r(&tr, slot, err, nullptr);
      r.setrowkind(0);
      for (const record& x : records) {
        r.recset(0);
        fldval v;
        v.setchar(str255(x.name, kCsetNative), 0);
        r.putfval(1, v);
        r.setlong(2, x.row);
        r.setlong(4, x.first);
        v.setchar(str255(x.version, kCsetNative), 0);
        r.putfval(5, v);
        r.setlong(6, x.ident);
        r.setlong(8, x.second);
        ASSERT_EQ(slot->insert(&tr, &r, 1, 0), 0);
      }
    }
    ASSERT_EQ(tr.finish(1, 0, 0), 0);
    ASSERT_EQ(dmclient.delchan(nullptr, chan), 0);
  }

  // One line of a sublist: the two numbers, the version and the entry
  // number as texts (the numbers of an empty line read as 0).
  struct line {
    std::string first, second, version, entry;
    bool operator==(const line&) const = default;
    friend void PrintTo(const line& l, std::ostream* os) {
      *os << "{" << l.first << "," << l.second << "," << l.version << "," << l.entry << "}";
    }
  };
  struct control {
    std::string name;
    std::vector<line> lines;
  };
  static std::string cell(qlist& l, int32_t r, short c) {
    fldval v;
    l.getcval(r, c, kCharacter, 0, v);
    str255 text;
    v.getchar(text, 0);
    return std::string(text.view());
  }
  // List n as stored.
  static std::vector<control> listof(short n) {
    const handle& block = rtaskinst::controlDownloadBlock(n);
    std::vector<control> out;
    if (block.isnull()) return out;
    fldval whole;
    whole.setbinary(kList, block.data(), block.used(), 0);
    qlist master(whole.getlist(0, 1, 0));
    EXPECT_EQ(master.colcnt(), 2);
    for (int32_t r = 1; r <= master.linecnt(); ++r) {
      control c;
      c.name = cell(master, r, 1);
      fldval v;
      master.getcval(r, 2, kList, 0, v);
      qlist sub(v.getlist(0, 1, 0));
      for (int32_t k = 1; k <= sub.linecnt(); ++k)
        c.lines.push_back({cell(sub, k, 1), cell(sub, k, 2), cell(sub, k, 3), cell(sub, k, 4)});
      out.push_back(c);
    }
    return out;
  }
  static int traced(const std::string& name) {
    int n = 0;
    for (const std::string& l : traceLines()) n += l.find(name) != std::string::npos ? 1 : 0;
    return n;
  }

  enginetest::progfolder folder{"controls"};
};

TEST_F(ControlList, EachClientTakesItsPlatformRowsOfEveryControl) {
  makefile({
      {"Delta", 2, 7, 8, "3.9", 40},
      {"Alpha", 4, 40, 80, "4.1", 10},
      {"Beta", 1, 11, 12, "5.0", 20},
      {"Gamma", 0, 1, 1, "9.0", 30},   // no platform: a line without rows, no entry
      {"Beta", 3, 31, 32, "2.9", 21},
      {"Beta", 1, 13, 14, "5.2", 22},  // the same row again: takes the line
      {"Delta", 6, 5, 6, "1.0", 41},
      // Rows that name no platform: a sublist of a million lines for a
      // row of a million would be kept by no client.
      {"Eta", 1000000, 1, 1, "9.0", 50},
      {"Eta", -3, 1, 1, "9.0", 51},
  });
  ASSERT_EQ(rtaskinst::createControlDownloadList(), 0);

  const std::vector<rtaskinst::controlentry>& entries = rtaskinst::controlEntries();
  ASSERT_EQ(entries.size(), 6u);
  // The entry each (name, row) line names is the last record of it.
  auto entryof = [&](const char* name, short row) {
    int32_t last = -1;
    for (size_t i = 0; i < entries.size(); ++i)
      if (entries[i].name.view() == name && entries[i].row == row) last = static_cast<int32_t>(i);
    return std::to_string(last);
  };
  auto identof = [&](const std::string& entry) { return entries[static_cast<size_t>(std::stoi(entry))].ident; };
  const line none{"0", "0", "", "0"};
  const line alpha4{"40", "80", "4.1", entryof("Alpha", 4)};
  const line beta1{"13", "14", "5.2", entryof("Beta", 1)};
  const line beta3{"31", "32", "2.9", entryof("Beta", 3)};
  const line delta2{"7", "8", "3.9", entryof("Delta", 2)};
  const line delta6{"5", "6", "1.0", entryof("Delta", 6)};
  EXPECT_EQ(identof(alpha4.entry), 10);
  EXPECT_EQ(identof(beta1.entry), 22);
  EXPECT_EQ(identof(delta6.entry), 41);

  struct expect {
    short list;
    std::vector<line> alpha, beta, delta;
  };
  const expect table[] = {
      {0, {none, none, none, none}, {beta1, none, none}, {none, none, none, none, none, none}},
      {1, {none, none, none, none}, {none, none, none}, {none, delta2, none, none, none, none}},
      {2, {none, none, none, alpha4}, {none, none, none}, {none, none, none, none, none, none}},
      {3, {none, none, none, none}, {none, none, beta3}, {none, none, none, none, none, delta6}},
      {4, {none, none, none, none}, {beta1, none, none}, {none, none, none, none, none, none}},
      {5, {none, none, none, alpha4}, {none, none, none}, {none, none, none, none, none, none}},
      {6, {none, none, none, none}, {none, none, none}, {none, none, none, none, none, delta6}},
  };
  for (const expect& e : table) {
    const std::vector<control> got = listof(e.list);
    ASSERT_EQ(got.size(), 5u) << e.list;
    EXPECT_EQ(got[0].name, "Alpha");
    EXPECT_EQ(got[1].name, "Beta");
    EXPECT_EQ(got[2].name, "Delta");
    EXPECT_EQ(got[3].name, "Eta");
    EXPECT_EQ(got[4].name, "Gamma");
    EXPECT_EQ(got[0].lines, e.alpha) << e.list;
    EXPECT_EQ(got[1].lines, e.beta) << e.list;
    EXPECT_EQ(got[2].lines, e.delta) << e.list;
    EXPECT_TRUE(got[3].lines.empty()) << e.list;
    EXPECT_TRUE(got[4].lines.empty()) << e.list;
  }
  // Old controls are noted once a name.
  EXPECT_EQ(traced("Beta"), 1);
  EXPECT_EQ(traced("Delta"), 1);
  EXPECT_EQ(traced("Alpha"), 0);

  rtaskinst::freeControlDownloadList();
  EXPECT_TRUE(rtaskinst::controlEntries().empty());
  EXPECT_TRUE(rtaskinst::controlDownloadBlock(0).isnull());
}

// No file, a file without the controls slot, and a slot without records:
// no list and no error.
TEST_F(ControlList, NoFileNoSlotOrNoRecordsGiveNoList) {
  ASSERT_EQ(rtaskinst::createControlDownloadList(), 0);
  EXPECT_TRUE(rtaskinst::controlDownloadBlock(0).isnull());
  makefile({{"Alpha", 1, 1, 1, "5.0", 1}}, "OTHER");
  ASSERT_EQ(rtaskinst::createControlDownloadList(), 0);
  EXPECT_TRUE(rtaskinst::controlEntries().empty());
  for (short n = 0; n < rtaskinst::kControlLists; ++n) EXPECT_TRUE(rtaskinst::controlDownloadBlock(n).isnull());
  rtaskinst::freeControlDownloadList();
  std::filesystem::remove(folder.dir / "webclient" / "controls.df1");
  makefile({});
  ASSERT_EQ(rtaskinst::createControlDownloadList(), 0);
  EXPECT_TRUE(rtaskinst::controlEntries().empty());
  EXPECT_TRUE(rtaskinst::controlDownloadBlock(0).isnull());
}

}  // namespace
