// The language data file beside the program: read at start-up when it is
// there, its current language's record taken; a damaged one reported, the
// built-in language kept; the language of the next start written into it.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/text/locdata.h"
#include "core/text/machine.h"
#include "data/client.h"
#include "data/dmanager.h"
#include "data/tests/records_fixture.h"
#include "platform/qfile.h"
#include "platform/tests/tempdir.h"

namespace {

// Builds a small language data file in a temporary program folder and checks what
// gLOCdata().initialise() makes of it. The fixture points the program folder at the temporary one
// and puts a recording message service in place before a test runs, so a test first writes its
// file, if it wants one, and then calls initialise(). Results are read back through gLOCdata(),
// the separator globals and the recorded messages. Those globals belong to the whole process, so
// the fixture saves them and puts them back.
constexpr short kFields = 58;

// Messages shown, kept.
class shownmessages : public appservice {
 public:
  // Copies the text into a string of its own, so it can be checked after the call. Both vectors
  // grow together: texts[i] belongs to numbers[i].
  void oktext(int32_t message, const strxxx& text) override {
    numbers.push_back(message);
    texts.emplace_back(text.view());
  }
  std::vector<int32_t> numbers;
  std::vector<std::string> texts;
};

// A record's texts, field 1 first.
using record = std::vector<std::string>;

// Builds a well-formed record in which field n sits at r[n - 1]. A test can damage it through its
// arguments, as with a thousands separator of two characters.
record language(const std::string& name, const std::string& yes, const std::string& thousands) {
  record r(kFields, "");
  r[0] = name;
  // Field 2 maps each byte to itself as two hex digits, "000102" up to "FF": 512 characters, which
  // the field length of 600 set in makefile has room for.
  for (int c = 0; c < 256; ++c) {
    static const char* hex = "0123456789ABCDEF";
    r[1] += hex[c / 16];
    r[1] += hex[c % 16];
  }
  r[2] = ".";
  r[3] = thousands;
  r[4] = ";";
  r[5] = "x";
  r[6] = yes;
  // Each filler names its own field, so a wrong field number shows up in the value: field 39 holds
  // "w39", which the month name check expects.
  for (int f = 8; f <= 54; ++f) r[static_cast<size_t>(f - 1)] = "w" + std::to_string(f);
  r[54] = "//";
  r[55] = ".";
  r[56] = ",";
  return r;
}

class LocFile : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = maketempdir("locfile");
    ASSERT_FALSE(folder.empty());
    saved = qfile::programFolder();
    qfile::setProgramFolder(folder);
    previous = setappservice(&shown);
    dp = dpch, co = coch, fs = fsch, id = idpch, im = imsep;
    started = gman == nullptr;
  }
  void TearDown() override {
    gLOCdata().initialise();  // no file: the built-in language again
    // Reading the file started the process's data manager, which the
    // program keeps to its end; the test ends it with itself.
    if (started && gman != nullptr && gman->idle()) dmDisconnect(&dmclient);
    setappservice(previous);
    qfile::setProgramFolder(saved);
    // Put back after the initialise() above, which may set these globals itself.
    dpch = dp, coch = co, fsch = fs, idpch = id, imsep = im;
    (void)!std::system(("rm -rf '" + folder + "'").c_str());
  }
  // Writes the file: the current language's slot, the languages' slot.
  void makefile(const std::string& current, const std::vector<record>& languages) {
    std::filesystem::create_directories(folder + "/language");
    const std::string path = folder + "/language/language.df";
    rectest::dfile f;
    ASSERT_EQ(f.create(path), 0);
    ASSERT_EQ(f.openfile(path, 0), 0);
    short err = 0;
    auto def = std::make_unique<rdeftype>(err);
    finfotype text;
    text.type = kCharacter;
    text.length = 600;
    for (short n = 1; n <= kFields; ++n) {
      def->setname(n, str255(("f" + std::to_string(n)).c_str(), kCsetNative));
      def->setfinfo(n, text);
    }
    // Both slots are committed before any row goes in; each row then has its own transaction.
    ASSERT_EQ(f.tr->start(1), 0);
    str255 cur("CURRENT", kCsetNative), langs("LANGUAGES", kCsetNative);
    tqslot* one = f.db->newslot(f.tr.get(), cur, def.get(), 0, 0);
    tqslot* two = f.db->newslot(f.tr.get(), langs, def.get(), 0, 0);
    ASSERT_NE(one, nullptr);
    ASSERT_NE(two, nullptr);
    ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    auto put = [&](tqslot* slot, const record& r) {
      crbtype row(f.tr.get(), slot, err, nullptr);
      row.recset(0);
      for (size_t i = 0; i < r.size(); ++i) {
        fldval v;
        v.setchar(kCsetNative, reinterpret_cast<const uchar*>(r[i].data()), static_cast<int32_t>(r[i].size()), 0);
        row.putfval(static_cast<short>(i + 1), v);
      }
      ASSERT_EQ(f.tr->start(1), 0);
      ASSERT_EQ(slot->insert(f.tr.get(), &row, 1, 0), 0);
      ASSERT_EQ(f.tr->finish(1, 0, 0), 0);
    };
    // This row fills field 1 alone, though its slot has the same 58-field definition as the
    // languages' slot.
    put(one, record{current});
    for (const record& r : languages) put(two, r);
    // Closed here so that initialise() opens the finished file by itself.
    f.close();
  }
  std::string item(short n) {
    str80 out;
    gLOCdata().readDataItem(n, out, kCsetNative, 0);
    return std::string(out.view());
  }

  std::string folder, saved;
  shownmessages shown;
  appservice* previous = nullptr;
  uchar dp = 0, co = 0, fs = 0, id = 0, im = 0;
  bool started = false;
};

TEST_F(LocFile, TheCurrentLanguagesRecordIsRead) {
  // German is the second record, so taking the first one would fail. "german" must also find
  // "German", whatever the case.
  makefile("german", {language("English", "&yes", ","), language("German", "&ja", "'")});
  gLOCdata().initialise();
  EXPECT_TRUE(shown.numbers.empty()) << (shown.texts.empty() ? "" : shown.texts[0]);
  ASSERT_TRUE(gLOCdata().isloaded());
  str80 out;
  gLOCdata().getCurrentLanguage(out);
  EXPECT_EQ(out.view(), "GERMAN");
  EXPECT_EQ(item(kLocYes), "&ja");
  EXPECT_EQ(item(kLocMonthNameFirst), "w39");
  EXPECT_EQ(coch, '\'');
  EXPECT_EQ(imsep, ',');

  // The language of the next start goes into the file, and is read there
  // at the next start.
  ASSERT_EQ(gLOCdata().setLanguage(str80("english", kCsetNative)), 0);
  gLOCdata().initialise();
  gLOCdata().getCurrentLanguage(out);
  EXPECT_EQ(out.view(), "ENGLISH");
  // The ampersand tells the file's English from the built-in one, whose text is "yes" and whose
  // name is also ENGLISH.
  EXPECT_EQ(item(kLocYes), "&yes");
}

TEST_F(LocFile, ADamagedFileIsReportedAndTheBuiltInLanguageKept) {
  // Two quote marks where a single separator character belongs are the only damage.
  makefile("german", {language("German", "&ja", "''")});
  gLOCdata().initialise();
  ASSERT_EQ(shown.numbers.size(), 1u);
  EXPECT_NE(shown.texts[0].find("language.df"), std::string::npos) << shown.texts[0];
  EXPECT_NE(shown.texts[0].find("one character"), std::string::npos) << shown.texts[0];
  EXPECT_FALSE(gLOCdata().isloaded());
  str80 out;
  gLOCdata().getCurrentLanguage(out);
  EXPECT_EQ(out.view(), "ENGLISH");
  EXPECT_EQ(item(kLocYes), "yes");
  // With no file loaded, a language change is refused with an error code.
  EXPECT_EQ(gLOCdata().setLanguage(str80("german", kCsetNative)), kErrLocNotLoaded);
}

TEST_F(LocFile, NoFileIsNoMessage) {
  gLOCdata().initialise();
  EXPECT_TRUE(shown.numbers.empty());
  EXPECT_FALSE(gLOCdata().isloaded());
}

}  // namespace
