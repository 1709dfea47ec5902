// The fixed record definitions of the slot directory and the index
// directory: each caller gets a definition of its own, with every column's
// name and type, found by name, and whatever a caller does to its copy
// reaches no later caller. Apart from dir_test.cpp, which tests the
// directories' rows and stored bytes rather than the definitions handed out.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmanager.h"
#include "data/slotdir.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

class SysDefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = maketempdir("sysdeftest");
    ASSERT_FALSE(folder.empty());
    const std::string path = folder + "/data.df";
    const str255 name(path.c_str(), kCsetPlatform);
    ASSERT_EQ(dmConnect(client), 0);
    ASSERT_EQ(dmCreateDbase(client, name, filevref_struct{}, 0, 0, nullptr), 0);
    ASSERT_EQ(gman->adddbase(client, db, name, filevref_struct{}, 0, 0, 0, nullptr), 0);
    ASSERT_NE(db, nullptr);
    tr = new tqtrans(gman, client, nullptr, nullptr);
  }
  void TearDown() override {
    delete tr;
    if (db) gman->deldbase(db, 0);
    if (client) dmDisconnect(client);
    std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }

  // A definition from createsysgfh, owned by the caller (null on failure).
  rdeftype* get(int32_t kind) {
    rdeftype* def = nullptr;
    EXPECT_TRUE(db->createsysgfh(tr, kind, def));
    return def;
  }

  std::string folder;
  tqclient* client = nullptr;
  tqdbase* db = nullptr;
  tqtrans* tr = nullptr;
};

struct column {
  const char* name;
  ffttype type;
  int32_t length;
};

struct sysdef {
  int32_t kind;
  std::vector<column> columns;
};

const sysdef kSysDefs[] = {
    {kSlotDirRdef,
     {{"HS1", kSequence, 0},
      {"HS2", kCharacter, kDirNameLength},
      {"HS3", kCharacter, kDirNameLength},
      {"HS4", kBoolean, 0},
      {"HS5", kBinary, 0},
      {"HS6", fftRecordDefinition, 0},
      {"HS7", kBinary, 0},
      {"HS8", kDate, 0},
      {"HS9", kDate, 0},
      {"HS10", kDate, 0},
      {"HS11", kBinary, 0}}},
    {kIndexDirRdef,
     {{"HI1", kSequence, 0},
      {"HI2", kInteger, 0},
      {"HI3", kCharacter, kDirNameLength},
      {"HI4", kBinary, 0},
      {"HI5", kBinary, 0},
      {"HI6", kDate, 0},
      {"HI7", kDate, 0},
      {"HI8", kDate, 0},
      {"HI9", kCharacter, kDirNameLength}}},
};

// Every column as the table says, found by its name, the date columns of
// the directories' own subtype; the definition unchanged.
void expectdef(rdeftype* def, const sysdef& want) {
  ASSERT_NE(def, nullptr);
  ASSERT_EQ(def->fldcnt(), static_cast<short>(want.columns.size()));
  EXPECT_EQ(def->changed, 0);
  for (short i = 1; i <= def->fldcnt(); ++i) {
    const column& c = want.columns[static_cast<size_t>(i - 1)];
    str255 name;
    def->getname(i, name);
    EXPECT_EQ(name.compare(str255(c.name, kCsetNative)), 0) << c.name;
    finfotype info;
    def->getfinfo(i, info);
    EXPECT_EQ(info.type, c.type) << c.name;
    if (c.length) {
      EXPECT_EQ(info.length, c.length) << c.name;
    }
    if (c.type == kDate) {
      EXPECT_EQ(info.subtype, kDirDateSubtype) << c.name;
    }
    short found = 0;
    EXPECT_TRUE(def->findname(str255(c.name, kCsetNative), found, 0)) << c.name;
    EXPECT_EQ(found, i) << c.name;
  }
}

TEST_F(SysDefTest, EachCallerGetsTheWholeDefinition) {
  for (const sysdef& want : kSysDefs) {
    SCOPED_TRACE(want.kind);
    rdeftype* a = get(want.kind);
    rdeftype* b = get(want.kind);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    expectdef(a, want);
    expectdef(b, want);
    delete a;
    delete b;
  }
}

TEST_F(SysDefTest, ChangingACopyReachesNoLaterCaller) {
  for (const sysdef& want : kSysDefs) {
    SCOPED_TRACE(want.kind);
    rdeftype* first = get(want.kind);
    ASSERT_NE(first, nullptr);
    // Renamed, retyped and grown by a field, while a second copy is held.
    rdeftype* held = get(want.kind);
    first->setname(1, str255("RENAMED", kCsetNative));
    finfotype other;
    other.type = kNumber;
    first->setfinfo(2, other);
    first->setname(static_cast<short>(want.columns.size() + 1), str255("EXTRA", kCsetNative));
    ASSERT_EQ(first->fldcnt(), static_cast<short>(want.columns.size() + 1));
    short found = 0;
    EXPECT_TRUE(first->findname(str255("RENAMED", kCsetNative), found, 0));
    delete first;

    expectdef(held, want);
    EXPECT_FALSE(held->findname(str255("RENAMED", kCsetNative), found, 0));
    delete held;
    rdeftype* later = get(want.kind);
    expectdef(later, want);
    EXPECT_FALSE(later->findname(str255("EXTRA", kCsetNative), found, 0));
    delete later;
  }
}

TEST_F(SysDefTest, AnotherKindGetsAnEmptyDefinition) {
  rdeftype* def = get(0x1234);
  ASSERT_NE(def, nullptr);
  EXPECT_EQ(def->fldcnt(), 0);
  delete def;
}

}  // namespace
