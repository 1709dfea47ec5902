// A data file converted to the current language's sort ordering: its
// indexes dropped, the ordering set and the indexes built again, so that
// its name index walks in the language's order; a file that already uses
// the ordering is left alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/iface/dmvars.h"
#include "core/tests/langrecord.h"
#include "core/text/locdata.h"
#include "core/text/natorder.h"
#include "data/dbcheck.h"
#include "data/dmclient.h"
#include "data/tests/records_fixture.h"
#include "data/tqchan.h"
#include "platform/tests/tempdir.h"

namespace {

using namespace rectest;
namespace fs = std::filesystem;

// A language whose ordering runs the characters backwards.
LOCfile backwards() {
  // The 256 byte values go in from 255 down to 0, each once, so a pair such as "a" and "b" changes
  // places. The counter is an int because it has to reach -1 to end the loop; a uchar would wrap
  // to 255.
  std::vector<uchar> order;
  for (int c = 255; c >= 0; --c) order.push_back(static_cast<uchar>(c));
  return languagerecord("Backwards", order);
}

// Gives the person numbers in the order the name index holds them. Codes run in steps of three, so
// a record with code 21 comes back as 7.
std::vector<int32_t> nameorder(dfile& f) {
  int16_t end = 0;
  std::vector<int32_t> codes;
  for (const auto& [seq, p] : f.walk(f.indexno(kName), true, end)) codes.push_back(p.code / 3);
  return codes;
}

TEST(SortOrderConversion, AFileTakesTheCurrentLanguagesOrderAndKeepsItsIndexes) {
  const fs::path dir = maketempdir("zemra-sortorder-");
  fs::create_directories(dir);
  const std::string path = (dir / "s.df1").string();
  constexpr int32_t kCount = 40;
  dfile f;
  ASSERT_EQ(f.create(path), 0);
  ASSERT_EQ(f.openfile(path, 0), 0);
  // The people's names are national text: their index sorts by the order.
  {
    // The name column has to be retyped before newslot, which makes the slot from this definition.
    rdeftype* def = peopledef();
    finfotype name;
    name.type = kCharacter;
    name.subtype = kNatchar;
    name.length = 40;
    def->setfinfo(kName, name);
    str255 n("people", kCsetNative);
    f.slot = f.db->newslot(f.tr.get(), n, def, 0, 0);
    delete def;
    ASSERT_NE(f.slot, nullptr);
    short err = 0;
    f.row = std::make_unique<crbtype>(f.tr.get(), f.slot, err, nullptr);
    ASSERT_EQ(err, 0);
  }
  ASSERT_EQ(f.insert(0, kCount), 0);
  tqchan* chan = nullptr;
  ASSERT_EQ(f.client->addchan(chan, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, nullptr), 0);
  // The fixture's transaction is the thread's current one from here until the checks are done; the
  // earlier one is kept to be put back.
  tqtrans* const was = threadDMvars::current().currtrans;
  threadDMvars::current().currtrans = f.tr.get();

  EXPECT_EQ(gLOCdata().isCurrLangSortOrder(chan), 1) << "made with the built-in language's order";
  EXPECT_EQ(gLOCdata().setCurrLangSortOrder(chan, 1), 1) << "nothing to change: nothing asked";
  EXPECT_EQ(gLOCdata().isCurrLangSortOrder(nullptr), 0);
  EXPECT_EQ(gLOCdata().setCurrLangSortOrder(nullptr, 0), 0);
  // Names rise with the person number, so the first walk gives 0, 1, 2 up to 39.
  std::vector<int32_t> up;
  for (int32_t n = 0; n < kCount; ++n) up.push_back(n);
  EXPECT_EQ(nameorder(f), up);

  // These characters are globals that outlive the test. They are saved before the load and put
  // back after the unload, so that later tests find them as they were.
  const uchar dp = dpch, co = coch, id = idpch, im = imsep;
  ASSERT_EQ(gLOCdata().load(backwards()), 0);
  // Loading changes the language but not the file, which still has its old ordering until the next
  // call converts it.
  EXPECT_EQ(gLOCdata().isCurrLangSortOrder(chan), 0);
  EXPECT_EQ(gLOCdata().setCurrLangSortOrder(chan, 0), 1);
  EXPECT_EQ(gLOCdata().isCurrLangSortOrder(chan), 1);
  std::vector<int32_t> down(up.rbegin(), up.rend());
  EXPECT_EQ(nameorder(f), down) << "the name index built again in the language's order";
  // A walk shows only the order of the entries. Looking up persons 0, 7, 14 up to 35 shows that
  // searches compare keys by the new ordering too.
  for (int32_t n = 0; n < kCount; n += 7) EXPECT_EQ(f.findname(personof(n).name), tqindex::kExact) << n;
  int32_t slots[] = {1, f.slot->number()};
  EXPECT_EQ(dmcCheckdata(chan, slots, 1, 1, 1, 0), 0) << "the file is sound";
  gLOCdata().unload();
  dpch = dp, coch = co, idpch = id, imsep = im;

  // The row was built on the transaction and the slot, so it goes before the slot pointer is
  // cleared; the folder goes last, once the channel is closed.
  threadDMvars::current().currtrans = was;
  f.row.reset();
  f.slot = nullptr;
  EXPECT_EQ(f.client->delchan(nullptr, chan), 0);
  f.db = nullptr;
  fs::remove_all(dir);
}

}  // namespace
