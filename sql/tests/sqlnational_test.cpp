// ORDER BY under the program's languages: a national character column
// sorts by the data file's national ordering (the built-in one, or a
// language's own that the file was made with); a plain character column
// by character code whatever the language.

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/tests/langrecord.h"
#include "core/text/locdata.h"
#include "core/text/machine.h"
#include "core/text/natorder.h"
#include "core/text/unicode.h"
#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

// A word in the native character set, written in UTF-8 here.
std::string native(const std::string& utf8) {
  std::string out;
  for (const char* p = utf8.c_str(); *p; p = g_utf8_next_char(p)) {
    const gunichar cp = g_utf8_get_char(p);
    for (int c = 0; c < 256; ++c)
      if (sZemraToUnicodeMap[c] == cp) {
        out += static_cast<char>(c);
        break;
      }
  }
  return out;
}

// The built-in ordering with Å, Ä and Ö (and their small letters) moved
// after z, as Swedish sorts them.
std::vector<uchar> swedish() {
  NATordering base;
  base.setDefaultOrdering();
  std::vector<uchar> order(256);
  base.diskOrderingValue(order.data());
  const std::string moved = native("ÅåÄäÖö");
  for (char m : moved) order.erase(std::find(order.begin(), order.end(), static_cast<uchar>(m)));
  order.insert(std::find(order.begin(), order.end(), static_cast<uchar>('z')) + 1, moved.begin(), moved.end());
  return order;
}

class NationalOrderBy : public engine {
 protected:
  void TearDown() override {
    engine::TearDown();
    if (gLOCdata().isloaded()) {
      gLOCdata().unload();
      dpch = mDp, coch = mCo, idpch = mId, imsep = mIm;
    }
  }
  // Makes the table with the words in scrambled order, both columns alike.
  void fill(const std::vector<std::string>& words) {
    ok("CREATE TABLE w (id INTEGER, n NATIONAL CHARACTER VARYING(40), c VARCHAR(40))");
    for (size_t k = words.size(); k-- > 0;)
      ok("INSERT INTO w (id, n, c) VALUES ([][], [][], [][])",
         {num(static_cast<double>(k)), text(native(words[k])), text(native(words[k]))});
  }
  // The words of a column in ORDER BY order.
  std::vector<std::string> sorted(const char* column) {
    std::vector<std::string> out;
    for (const auto& row : ok(std::string("SELECT ") + column + " FROM w ORDER BY " + column).data) out.push_back(row[0]);
    return out;
  }
  static std::vector<std::string> natives(const std::vector<std::string>& words) {
    std::vector<std::string> out;
    for (const std::string& w : words) out.push_back(native(w));
    return out;
  }
  void loadswedish() {
    mDp = dpch, mCo = coch, mId = idpch, mIm = imsep;
    ASSERT_EQ(gLOCdata().load(languagerecord("Svenska", swedish())), 0);
  }
  uchar mDp = 0, mCo = 0, mId = 0, mIm = 0;
};

const std::vector<std::string> kSwedish = {"Anders", "anka", "Berit", "Olle", "Zorn", "zebra",
                                           "Åsa",    "åska", "Ärlig", "äpple", "Östen", "öga"};

TEST_F(NationalOrderBy, TheBuiltInLanguageSortsMarkedLettersWithTheirPlainOnes) {
  ASSERT_FALSE(gLOCdata().isloaded());
  const std::vector<std::string> words = {"A", "Anna", "a", "ab", "Ångström", "B", "b", "cafe", "café", "Ölbaum",
                                          "Zoe", "zebra"};
  fill(words);
  EXPECT_EQ(sorted("n"), natives(words));
}

TEST_F(NationalOrderBy, ALanguagesOwnOrderingSortsTheNationalColumnOnly) {
  engine::TearDown();
  loadswedish();
  engine::SetUp();  // the data file is made under the language
  fill(kSwedish);
  EXPECT_EQ(sorted("n"), natives(kSwedish));
  // The plain column sorts by code: capitals, then small letters, then
  // the marked letters by their codes.
  std::vector<std::string> bycode = natives(kSwedish);
  std::sort(bycode.begin(), bycode.end(), [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return static_cast<uchar>(x) < static_cast<uchar>(y); });
  });
  EXPECT_EQ(sorted("c"), bycode);
}

}  // namespace
