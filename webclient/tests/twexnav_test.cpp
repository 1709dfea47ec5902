// The file dialogs of web components: the record a component fills run as
// the platform's dialog with a scripted user, the reply as colon paths the
// component's own conversion turns back into the chosen place, the host
// told while the dialog is up, cancelled, refused and filtered choices that
// leave the record alone.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/data/wirelist.h"
#include "platform/navigate.h"
#include "platform/tests/tempdir.h"
#include "plugins/cbfill.h"
#include "plugins/cbtables.h"
#include "webclient/twexapi.h"
#include "webclient/twexnav.h"

namespace {

// What the host saw: the dialog flags (1 up, 0 gone) and the texts shown.
std::vector<int32_t> gDialogFlags;
std::vector<std::string> gShown;
// The scripted user: what the dialog listed, and the answer.
std::vector<std::string> gListed;
std::vector<std::string> gChoice;

int32_t comm(tTWEXinst*, int32_t, const uchar*, int32_t, void*, uchar, const char32_t*, uchar) { return 1; }

int32_t commError(const char32_t* title, const char32_t* text, void* user, uchar) {
  if (!title && !text) {
    gDialogFlags.push_back(static_cast<int32_t>(reinterpret_cast<intptr_t>(user)));
    return 0;
  }
  gShown.push_back(twexUtf8(text));
  return 0;
}

bool scripted(const navshown& shown, std::vector<std::string>& chosen) {
  gListed.clear();
  for (const navitem& i : shown.items) gListed.push_back(i.name);
  chosen = gChoice;
  return !gChoice.empty();
}

bool refuseEverything(const strxxx&, bool, uint32_t, uint32_t) { return false; }

class TwexNav : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = maketempdir("twexnav");
    for (const char* name : {"a.txt", "b.text", "c.TXT"}) std::ofstream(folder + "/" + name) << "x";
    std::filesystem::create_directory(folder + "/sub");
    inst = TWEX_Create(nullptr, nullptr, U"test");
    std::unique_ptr<lsttype> rows(wire::newlist(2));
    const int32_t r = wire::addrow(rows.get(), 0);
    wire::settext(rows.get(), r, 1, "ZemraLibrary");
    wire::settext(rows.get(), r, 2, "shop");
    ASSERT_EQ(TWEX_Connect(inst, comm, commError, rows.get(), nullptr), 0);
    setnavanswer(&scripted);
    gDialogFlags.clear();
    gShown.clear();
    gListed.clear();
    gChoice.clear();
    EXTplatformtext(folder, record.folder);
  }
  void TearDown() override {
    setnavanswer(nullptr);
    TWEX_Delete(inst);
    std::filesystem::remove_all(folder);
  }
  int16_t run(int32_t kind) {
    auto slot = reinterpret_cast<extslot::FileNavigate>(twexFileTable()[kFileNavigate]);
    return slot(kind, &record);
  }
  std::string posix(const strxxx& colon) const { return EXTposixpath(colon); }
  std::string text(const strxxx& s) const { return std::string(s.view()); }

  std::string folder;
  tTWEXinst* inst = nullptr;
  twexNavRecord record;
};

TEST_F(TwexNav, TheRecordsFieldsLieWhereComponentsPutThem) {
  const auto at = [&](const void* field) {
    return reinterpret_cast<const char*>(field) - reinterpret_cast<const char*>(&record);
  };
  EXPECT_EQ(at(&record.volume), 4);
  EXPECT_EQ(at(&record.folder), 6);
  EXPECT_EQ(at(&record.spare), 6 + 5 * 259);
  EXPECT_EQ(at(&record.filterList), 1560);
  EXPECT_EQ(at(&record.creator), 1572);
  EXPECT_EQ(at(&record.typeCount), 1584);
  EXPECT_EQ(at(&record.eventProc), 1624);
  EXPECT_EQ(at(&record.filterProc), 1632);
  EXPECT_EQ(at(&record.flags), 1640);
}

TEST_F(TwexNav, TheComponentsFileServicesAreTheProgramsWithTheDialogDriver) {
  EXTcallbacks web = twexFileTable(), program = cbtable(cbgroup::qfile);
  for (int i = 0; i < kQFILEslots; ++i)
    if (i != kFileNavigate) {
      EXPECT_EQ(web[i], program[i]) << i;
    }
  EXPECT_EQ(run(kTWEXnavAvailable), 1) << "dialogs can be shown";
  for (int32_t bad : {0, 7, 254})
    EXPECT_EQ(run(bad), kTWEXnavBadKind) << "kind " << bad << " makes no dialog";
  EXPECT_TRUE(gDialogFlags.empty());
}

TEST_F(TwexNav, AnOpenedFileComesBackAsFolderAndName) {
  EXTplatformtext(".txt", record.extensions);
  gChoice = {folder + "/a.txt"};
  ASSERT_EQ(run(kTWEXnavFirstKind), 0);
  EXPECT_TRUE(record.flags & kTWEXnavAccepted);
  EXPECT_EQ(gListed, (std::vector<std::string>{"sub", "a.txt", "c.TXT"})) << "the extensions filter the files";
  EXPECT_EQ(text(record.fileName), "a.txt");
  ASSERT_FALSE(record.folder.empty());
  EXPECT_EQ(record.folder[record.folder.len()], ':');
  EXPECT_EQ(posix(record.folder), folder + "/") << "the component's own conversion finds the folder";
  EXPECT_EQ(gDialogFlags, (std::vector<int32_t>{1, 0})) << "the host knew the dialog was up";
}

TEST_F(TwexNav, SaveAndFolderDialogsEndTheFolderWithAColon) {
  EXTplatformtext("proposed.txt", record.fileName);
  gChoice = {folder + "/typed.txt"};
  ASSERT_EQ(run(kTWEXnavSave), 0);
  EXPECT_TRUE(record.flags & kTWEXnavAccepted);
  EXPECT_EQ(text(record.fileName), "typed.txt");
  EXPECT_EQ(posix(record.folder), folder + "/");
  EXPECT_EQ(record.creator, uint32_t{'Z' << 24 | 'M' << 16 | 'R' << 8 | 'A'}) << "the framework's creator";

  gChoice = {folder + "/sub"};
  ASSERT_EQ(run(kTWEXnavChooseFolder), 0);
  EXPECT_TRUE(record.flags & kTWEXnavAccepted);
  EXPECT_EQ(record.folder[record.folder.len()], ':');
  EXPECT_EQ(posix(record.folder), folder + "/sub/");
}

TEST_F(TwexNav, CancelledRefusedAndFilteredChoicesLeaveTheRecord) {
  EXTplatformtext("kept", record.fileName);
  const std::string folderBefore = text(record.folder);
  struct scase {
    const char* what;
    std::vector<std::string> choice;
    void* filter;
    int16_t rc;
    size_t shown;
  };
  const scase cases[] = {
      {"cancelled", {}, nullptr, 0, 0},
      {"a place no file may come from", {"/proc/self/status"}, nullptr, kErrNavRefused, 1},
      {"refused by the component's pattern", {folder + "/a.txt"}, reinterpret_cast<void*>(&refuseEverything), 0, 0},
  };
  for (const scase& c : cases) {
    gShown.clear();
    gChoice = c.choice;
    record.filterProc = c.filter;
    record.flags = kTWEXnavAccepted;
    EXPECT_EQ(run(kTWEXnavFirstKind), c.rc) << c.what;
    EXPECT_FALSE(record.flags & kTWEXnavAccepted) << c.what;
    EXPECT_EQ(text(record.fileName), "kept") << c.what;
    EXPECT_EQ(text(record.folder), folderBefore) << c.what;
    ASSERT_EQ(gShown.size(), c.shown) << c.what;
    if (c.shown) {
      EXPECT_EQ(gShown[0], "Files cannot be chosen from that place.");
    }
  }
}

}  // namespace

namespace {

twexFileRef refTo(const std::string& path) {
  twexFileRef ref{};
  std::strncpy(ref.path, path.c_str(), sizeof ref.path - 1);
  return ref;
}

}  // namespace

TEST(TwexFileRef, AComponentOpensTheFileItsReferenceNames) {
  const std::string folder = maketempdir("twexfileref");
  const std::string path = folder + "/notes.txt";
  twexFileRef ref = refTo(path);
  FILE* out = TWEX_openFileUsingFSRef(&ref, "w");
  ASSERT_NE(out, nullptr) << "a reference to a new file opens it for writing";
  std::fputs("kept", out);
  EXPECT_EQ(TWEX_closeFile(out), 0);
  FILE* in = TWEX_openFileUsingFSRef(&ref, "r");
  ASSERT_NE(in, nullptr);
  char text[16] = {};
  EXPECT_EQ(std::fread(text, 1, sizeof text - 1, in), 4u);
  EXPECT_STREQ(text, "kept");
  EXPECT_EQ(TWEX_closeFile(in), 0);
  EXPECT_EQ(TWEX_closeFile(nullptr), EOF);
  std::filesystem::remove_all(folder);
}

TEST(TwexFileRef, ReferencesThatNameNoFileOpenNothing) {
  const std::string folder = maketempdir("twexfileref");
  twexFileRef missing = refTo(folder + "/nosuch.txt");
  twexFileRef empty{};
  twexFileRef unended;
  std::memset(unended.path, 'a', sizeof unended.path);  // no zero: no path
  const struct {
    const char* what;
    const twexFileRef* ref;
    const char* mode;
  } cases[] = {{"a missing file read", &missing, "r"},
               {"an empty reference", &empty, "w"},
               {"a reference without its end", &unended, "w"},
               {"no reference", nullptr, "r"},
               {"no mode", &missing, nullptr}};
  for (const auto& c : cases) EXPECT_EQ(TWEX_openFileUsingFSRef(c.ref, c.mode), nullptr) << c.what;
  twexFileRef home = refTo(folder);
  EXPECT_EQ(FSp_fopen(&home, "w"), nullptr) << "old-style specifications are not supported";
  EXPECT_EQ(FSRefParentAndFilename_fopen(&home, U"made.txt", "w"), nullptr);
  EXPECT_FALSE(std::filesystem::exists(folder + "/made.txt"));
  std::filesystem::remove_all(folder);
}
