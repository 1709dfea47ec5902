// Component archives made from bundle folders and extracted again: the
// header's items, the tar of the folder, the failures' codes, names cut to
// their fields, links left out, and the path helpers.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "platform/tests/tempdir.h"
#include "plugins/components.h"

namespace {

namespace fs = std::filesystem;

class Archives : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = maketempdir("comparchive");
    ASSERT_FALSE(dir.empty());
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  // A bundle folder with a module, a nested folder and an information
  // dictionary of the given lines.
  fs::path bundle(const std::string& folder, const std::string& info) {
    const fs::path b = fs::path(dir) / folder;
    fs::create_directories(b / "res");
    write(b / "Info.strings", info);
    write(b / "alpha.so", std::string(40000, 'x') + "end");
    write(b / "res" / "Localizable.strings", "version = 2.1\n");
    return b;
  }
  std::string dir;
};

TEST_F(Archives, ABundleGoesIntoAnArchiveAndComesBack) {
  const fs::path b = bundle("my alpha\".webclient", "CFBundleName = Alpha\nCFBundleVersion = 1.2.3\n");
  fs::create_symlink("/etc", b / "outside");
  std::string archive;
  ASSERT_EQ(createComponentArchive(b.string(), archive), 1);
  EXPECT_EQ(archive, (fs::path(dir) / "my alpha\".cmpz").string());
  const std::string bytes = read(archive);
  ASSERT_GT(bytes.size(), 500u);
  EXPECT_EQ(bytes.substr(0, 4), std::string("1.0\0", 4));
  compHeaderInfo head(archive);
  std::string item;
  const char* const expected[] = {"1.0", "Alpha", "my alpha\".webclient", "webclient", "1.2.3"};
  for (int i = 1; i <= 5; ++i) {
    EXPECT_TRUE(head.getItemFromHeader(i, item));
    EXPECT_EQ(item, expected[i - 1]) << i;
  }
  EXPECT_FALSE(head.getItemFromHeader(6, item));
  // After the header, a plain tar whose first member is the bundle folder.
  EXPECT_EQ(bytes.substr(500, 20), std::string("my alpha\".webclient/"));
  EXPECT_EQ(bytes.substr(500 + 257, 5), "ustar");

  // Extracted elsewhere: the same files, the link left out, and the
  // archive gone.
  const fs::path other = fs::path(dir) / "other";
  fs::create_directories(other);
  const fs::path moved = other / "x.cmpz";
  fs::rename(archive, moved);
  std::string name;
  EXPECT_TRUE(getCompressedComponentName(moved.string(), name));
  EXPECT_EQ(name, "my alpha\".webclient");
  std::string out;
  ASSERT_EQ(extractComponent(moved.string(), out), 1);
  EXPECT_EQ(out, (other / "my alpha\".webclient").string());
  EXPECT_EQ(read(other / "my alpha\".webclient" / "alpha.so"), read(b / "alpha.so"));
  EXPECT_EQ(read(other / "my alpha\".webclient" / "res" / "Localizable.strings"), "version = 2.1\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(other / "my alpha\".webclient" / "outside")));
  EXPECT_FALSE(fs::exists(moved));
}

TEST_F(Archives, FailuresAndFieldsCut) {
  std::string archive;
  EXPECT_EQ(createComponentArchive((fs::path(dir) / "none.webclient").string(), archive), -4);
  // No "." in the folder's name: there is no base name to name the archive.
  bundle("plain", "");
  EXPECT_EQ(createComponentArchive((fs::path(dir) / "plain").string(), archive), 0);
  // An archive that cannot be written beside the bundle.
  const fs::path b = bundle("ro/long.webclient", "CFBundleName = " + std::string(300, 'n') + "\n");
  ::chmod((fs::path(dir) / "ro").c_str(), 0555);
  if (::geteuid() != 0) {
    EXPECT_EQ(createComponentArchive(b.string(), archive), -3);
  }
  ::chmod((fs::path(dir) / "ro").c_str(), 0755);
  ASSERT_EQ(createComponentArchive(b.string(), archive), 1);
  std::string item;
  compHeaderInfo head(archive);
  EXPECT_TRUE(head.getItemFromHeader(2, item));
  EXPECT_EQ(item, std::string(199, 'n'));
  EXPECT_TRUE(head.getItemFromHeader(5, item));
  EXPECT_EQ(item, "") << "no version in the dictionary";

  // Another format version is refused and nothing is written; a short
  // file's header reads as its bytes.
  const fs::path wrong = fs::path(dir) / "wrong.cmpz";
  std::string bytes = read(archive);
  bytes.replace(0, 3, "2.0");
  write(wrong, bytes);
  std::string out;
  EXPECT_EQ(extractComponent(wrong.string(), out), -1);
  EXPECT_TRUE(fs::exists(wrong));
  EXPECT_EQ(extractComponent((fs::path(dir) / "missing.cmpz").string(), out), -2);
  const fs::path shortfile = fs::path(dir) / "short.cmpz";
  write(shortfile, bytes.substr(0, 210));
  std::string name;
  EXPECT_TRUE(getCompressedComponentName(shortfile.string(), name));
  EXPECT_EQ(name, "long.");
  EXPECT_FALSE(getCompressedComponentName((fs::path(dir) / "missing.cmpz").string(), name));
}

TEST(ArchivePaths, SplitAtTheLastSlashAndTheFirstDot) {
  std::string folder, name, base, ext;
  splitFilePath("/a/b/c.d.e", folder, name);
  EXPECT_EQ(folder, "/a/b");
  EXPECT_EQ(name, "c.d.e");
  splitFilePath("/top", folder, name);
  EXPECT_EQ(folder, "");
  EXPECT_EQ(name, "top");
  EXPECT_TRUE(splitFileName("c.d.e", base, ext));
  EXPECT_EQ(base, "c");
  EXPECT_EQ(ext, "d.e");
  EXPECT_FALSE(splitFileName("plain", base, ext));
  EXPECT_EQ(base, "");
}

}  // namespace
