// The seed corpora of the icon file fuzz target (icon files the icon store
// wrote) and of the older files' conversion (older files the data manager
// wrote), and the inputs that once made them fail, replayed through the
// targets (fuzz/replay.h).

#include "fuzz/replay.h"
#include "icons/iconconvert.h"
#include "icons/tests/iconfx.h"
#include "icons/tests/iconlists.h"

#define LLVMFuzzerTestOneInput replay_iconfile
#include "fuzz/fuzz_iconfile.cpp"
#undef LLVMFuzzerTestOneInput
#define LLVMFuzzerTestOneInput replay_iconconvert
#include "fuzz/fuzz_iconconvert.cpp"
#undef LLVMFuzzerTestOneInput

namespace {

TEST(FuzzReplay, IconFiles) { fuzzreplay::replay({"fuzz_iconfile", replay_iconfile}); }

TEST(FuzzReplay, OlderIconFilesConverted) { fuzzreplay::replay({"fuzz_iconconvert", replay_iconconvert}); }

// Damaged copies of the seeds (cut short, and with one byte of each block
// turned over) are refused or read as far as they hold, in a child process
// that must end normally.
TEST(FuzzReplay, DamagedIconFiles) {
  std::vector<std::string> lines;
  const int status = fuzzreplay::inchild(
      [](int fd) {
        for (const auto& p : fuzzreplay::filesof(fuzzreplay::fuzzfolder() / "corpus" / "fuzz_iconfile")) {
          const std::vector<uint8_t> seed = fuzzreplay::readall(p);
          for (size_t cut : {size_t{0}, size_t{100}, size_t{512}, size_t{2048}, seed.size() / 2, seed.size() - 1}) {
            fuzzreplay::sayline(fd, p.filename().string() + " cut at " + std::to_string(cut));
            replay_iconfile(seed.data(), std::min(cut, seed.size()));
          }
          for (size_t at = 3; at < seed.size(); at += 509) {
            std::vector<uint8_t> turned = seed;
            turned[at] ^= 0xFF;
            fuzzreplay::sayline(fd, p.filename().string() + " turned at " + std::to_string(at));
            replay_iconfile(turned.data(), turned.size());
          }
        }
        fuzzreplay::sayline(fd, "done");
      },
      lines);
  EXPECT_EQ(status, 0) << (lines.empty() ? std::string("no line") : lines.back());
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "done");
}

}  // namespace

namespace {

// The seeds are whole icon files that go deep: each opens with its pages.
class IconSeeds : public iconfx::folderfx {};

TEST_F(IconSeeds, EachSeedOpensWithItsPages) {
  const std::pair<const char*, const char*> seeds[] = {
      {"empty", ""}, {"small", "Page:1 "}, {"alpha", "Page:1 "}, {"kinds", "Page:1 Page:2 Page:3 "}};
  for (const auto& [name, pages] : seeds) {
    SCOPED_TRACE(name);
    const std::string copy = folder + "/" + name + ".df1";
    std::filesystem::copy_file(fuzzreplay::fuzzfolder() / "corpus" / "fuzz_iconfile" / name, copy);
    pagedZemraPic store;
    ASSERT_EQ(store.open(str255(copy.c_str(), kCsetPlatform), 1, 1, 0), 0);
    EXPECT_EQ(iconlists::pagenames(store, 0, 0, 1), pages);
    store.close();
  }
}

// The older seeds convert whole: single pictures into a page of icons, a
// record of two into a multi-state page, a picture over 48 pixels into a
// free-size page of its own.
TEST_F(IconSeeds, EachOlderSeedConvertsIntoItsPages) {
  const std::pair<const char*, const char*> seeds[] = {
      {"single", "Icons 1:1 "}, {"states", "States 1:1 "}, {"large", "Icons 1:1 Picture 2:2 "}};
  for (const auto& [name, pages] : seeds) {
    SCOPED_TRACE(name);
    const std::string copy = folder + "/" + name + ".df1", made = folder + "/" + name + "-new.df1";
    std::filesystem::copy_file(fuzzreplay::fuzzfolder() / "corpus" / "fuzz_iconconvert" / name, copy);
    ASSERT_EQ(iconconvert::convertFromZemraPic(nullptr, str255(copy.c_str(), kCsetPlatform),
                                               str255(made.c_str(), kCsetPlatform)),
              0);
    pagedZemraPic store;
    ASSERT_EQ(store.open(str255(made.c_str(), kCsetPlatform), 1, 1, 0), 0);
    EXPECT_EQ(iconlists::pagenames(store, 0, 0, 1), pages);
    store.close();
  }
}

}  // namespace
