// The national sort ordering: ranks worked out from the ordering, texts
// compared by rank, and tables of words sorted under the built-in language
// and under a language whose data gives an ordering of its own (lists sort
// by the current language's ordering).

#include <gtest/gtest.h>

#include <glib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/tests/langrecord.h"
#include "core/tests/sortcells.h"
#include "core/text/locdata.h"
#include "core/text/natorder.h"
#include "core/text/unicode.h"
#include "core/value/fldval.h"

namespace {

using namespace sortcells;

// A word in the native character set, written in UTF-8 here.
std::string native(const std::string& utf8) {
  std::string out;
  const char* p = utf8.c_str();
  while (*p) {
    const gunichar cp = g_utf8_get_char(p);
    p = g_utf8_next_char(p);
    for (int c = 0; c < 256; ++c)
      if (sZemraToUnicodeMap[c] == cp) {
        out += static_cast<char>(c);
        break;
      }
  }
  return out;
}

fldval word(const std::string& utf8) {
  const std::string n = native(utf8);
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(n.data()), static_cast<int32_t>(n.size()), 1);
  v.makemine1();
  return v;
}

// Checks that the words, given in their order, compare so both ways round.
void expectorder(const std::vector<std::string>& words, const char* language) {
  for (size_t i = 0; i < words.size(); ++i)
    for (size_t j = 0; j < words.size(); ++j) {
      fldval a = word(words[i]), b = word(words[j]);
      const int expected = i < j ? -1 : i > j ? 1 : 0;
      EXPECT_EQ(gLOCdata().nationalCompare(a, b), expected)
          << language << ": \"" << words[i] << "\" against \"" << words[j] << "\"";
    }
}

// A list of the words scrambled, sorted on its national column.
std::vector<int32_t> sortedids(const std::vector<std::string>& words) {
  auto l = makelist({{kCharacter, kNatchar, 40}});
  const int32_t n = static_cast<int32_t>(words.size());
  for (int32_t k = n - 1; k >= 0; --k) addline(*l, k, {word(words[static_cast<size_t>(k)])});
  cdeftype def(static_cast<NATordering*>(nullptr));
  finfotype f;
  l->getctyp(2, f);
  def.additem(nullptr, 2, f, 40, 0, 0, 0, 0);
  EXPECT_EQ(l->sort(def, 0), 0);
  return ids(*l);
}

std::vector<int32_t> upto(size_t n) {
  std::vector<int32_t> v(n);
  for (size_t k = 0; k < n; ++k) v[k] = static_cast<int32_t>(k);
  return v;
}

// The built-in language: digits before letters, capital before small, a
// marked letter after its plain one, ligatures and the sharp s after the
// marked forms, a text before its continuations.
const std::vector<std::string> kBuiltIn = {
    "",      "10",     "9",      "A",      "Anna",    "a",       "ab",      "abc",     "àla",
    "Ångström", "æble", "B",     "b",      "C",       "cafe",    "café",    "Ça",      "Strasse",
    "Strasze", "Straße", "Zoe",  "zebra",  "Ölbaum",  "Über"};

TEST(NationalOrdering, WordsOfTheBuiltInLanguage) {
  ASSERT_FALSE(gLOCdata().isloaded());
  // "Ölbaum" and "Über" sort with O and U, after Z only by their capitals'
  // marks: O and U come before Z, so they move up.
  std::vector<std::string> words = kBuiltIn;
  words.erase(std::remove(words.begin(), words.end(), "Ölbaum"), words.end());
  words.erase(std::remove(words.begin(), words.end(), "Über"), words.end());
  words.insert(std::find(words.begin(), words.end(), "Strasse"), "Ölbaum");
  words.insert(std::find(words.begin(), words.end(), "Zoe"), "Über");
  expectorder(words, "built-in");
  EXPECT_EQ(sortedids(words), upto(words.size()));
}

// A language whose ordering puts Å, Ä and Ö (and their small letters)
// after Z, as Swedish sorts them.
TEST(NationalOrdering, WordsOfALanguageWithItsOwnOrdering) {
  NATordering base;
  std::vector<uchar> order(256);
  base.diskOrderingValue(order.data());
  const std::string moved = native("ÅåÄäÖö");
  for (char m : moved) order.erase(std::find(order.begin(), order.end(), static_cast<uchar>(m)));
  const auto afterz = std::find(order.begin(), order.end(), static_cast<uchar>('z')) + 1;
  order.insert(afterz, moved.begin(), moved.end());
  ASSERT_EQ(order.size(), 256u);
  const uchar dp = dpch, co = coch, id = idpch, im = imsep;
  ASSERT_EQ(gLOCdata().load(languagerecord("Svenska", order)), 0);
  const std::vector<std::string> words = {"Anders", "anka", "Berit", "Olle", "Zorn", "zebra",
                                          "Åsa", "åska", "Ärlig", "äpple", "Östen", "öga"};
  expectorder(words, "svenska");
  EXPECT_EQ(sortedids(words), upto(words.size())) << "a list sorts by the current language";
  gLOCdata().unload();
  dpch = dp, coch = co, idpch = id, imsep = im;
  fldval a = word("Åsa"), z = word("Zorn");
  EXPECT_LT(gLOCdata().nationalCompare(a, z), 0) << "the built-in language again";
}

// Characters that no place 0 to 254 holds rank 255, as the character in
// place 255 does: they compare alike, both ways round.
TEST(NationalOrdering, CharactersOfRank255CompareAlike) {
  std::vector<uchar> order(256);
  for (int i = 0; i < 256; ++i) order[static_cast<size_t>(i)] = static_cast<uchar>(i);
  order[200] = 'a';  // 'a' twice: 200 is no character's place any more
  NATordering o;
  o.setFromDiskOrderingValue(order.data());
  EXPECT_EQ(o.weight(200), 255);
  EXPECT_EQ(o.weight(255), 255);
  EXPECT_EQ(o.weight('a'), 'a') << "the first place counts";
  const uchar x = 200, y = 255;
  EXPECT_EQ(o.compare(&x, 1, &y, 1), 0);
  EXPECT_EQ(o.compare(&y, 1, &x, 1), 0);
  const uchar ab[] = {'a', 'b'};
  EXPECT_EQ(o.compare(ab, 1, ab, 2), -1) << "the shorter first";
  EXPECT_EQ(o.compare(ab, 0, ab, 0), 0);
  NATordering copy;
  copy = o;
  EXPECT_TRUE(copy == o);
  copy.setDefaultOrdering();
  EXPECT_FALSE(copy == o);
}

}  // namespace
