// The spell checker library loaded from a component folder as the program
// loads it, driven from method text: the engine's session and dictionaries,
// check sessions over words and texts with their handler events, the
// options and their flat form, and user lexicons in files and memory.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "core/data/crbtype.h"
#include "library/convrecords.h"
#include "platform/tests/tempdir.h"
#include "plugins/compmanager.h"
#include "plugins/extobj.h"
#include "plugins/tests/componentfolder.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kLib = "$root.$externals.ZSpell.";
constexpr const char* kDictionaries = "/usr/share/hunspell/";

// The engine started in American English with Debian's dictionary open.
std::string withDictionary() {
  return std::string("set r2 to ") + kLib + "$setlanguage(24941)\n" + "do " + kLib + "$setmainfolder('" + kDictionaries +
         "')\n" + "set n to " + kLib + "$openmainlex('en_US')\n";
}

class ZSpell : public roottest::rootfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugintest::componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "zspell.comp"}});
    rootfx::SetUp();
  }
  void TearDown() override {
    rootfx::TearDown();
    folder.reset();
  }

  // A handler class whose events append to its class variable s.
  int32_t handlerclass() {
    const int32_t cls = runner(".ZSpell.SpellHandler", kFmtObject);
    storetext(host.get(), cls, 0, 1, "$init", "set s to ''");
    storetext(host.get(), cls, 0, 2, "$showerror", "set s to concat(s,'E',p1,',',p2,',',p3,';')",
              {{"p1", kNumber}, {"p2", kNumber}, {"p3", kCharacter}}, 3);
    storetext(host.get(), cls, 0, 3, "$selecttext", "set s to concat(s,'S',p1,',',p2,';')",
              {{"p1", kNumber}, {"p2", kNumber}}, 2);
    storetext(host.get(), cls, 0, 4, "$replacetext", "set s to concat(s,'R',p1,',',p2,',',p3,';')",
              {{"p1", kNumber}, {"p2", kNumber}, {"p3", kCharacter}}, 3);
    storetext(host.get(), cls, 0, 5, "$loadmemlex", "set s to concat(s,'L',p1,',',p2,';')",
              {{"p1", kCharacter}, {"p2", kNumber}}, 2);
    storetext(host.get(), cls, 0, 6, "$savememlex", "set s to concat(s,'V',p1,',',p2,';')",
              {{"p1", kCharacter}, {"p2", kNumber}}, 2);
    return cls;
  }
  // The class variable s of a class.
  std::string classtext(int32_t cls) {
    crbtype* row = vtGetcrb(classloc(host.get(), cls), 121);
    if (!row) return "";
    fldval v;
    row->getfval(4, 127, 255, v);
    return libtest::textval(v);
  }

  std::unique_ptr<plugintest::componentfolder> folder;
};

TEST_F(ZSpell, TheLibraryLoadsAndPublishesItsObjects) {
  EXTCompItem* lib = gEXTCompManager->find("ZSpell", 1, 0, 0);
  ASSERT_NE(lib, nullptr);
  int16_t major = 0, minor = 0;
  lib->getVersion(&major, &minor);
  EXPECT_EQ(major, 3) << "the interface version";
  EXPECT_EQ(minor, 0);
  const struct { const char* name; int32_t id; } objects[] = {
      {".ZSpell.SpellOptions", 1001}, {".ZSpell.SpellSession", 1002},
      {".ZSpell.SpellHandler", 1003}, {".ZSpell.Glossary", 1004}};
  for (const auto& o : objects) {
    EXTCompItem* item = nullptr;
    int32_t id = 0, line = 0;
    EXPECT_TRUE(findExtLib(str255(o.name, kCsetNative), item, id, line, 0, 0)) << o.name;
    EXPECT_EQ(id, o.id) << o.name;
  }
}

// Until options are applied there is no engine session; then words check
// against the dictionary, capitals are passed over by default, a word of
// 64 characters or more counts as right, and suggestions come best first.
TEST_F(ZSpell, ASessionChecksWordsAgainstADictionary) {
  const roottest::vars v = runin(
      runner(),
      "set s to o.$checkword('helo')\n" + withDictionary() +
          "set s to concat(s,'/',o.$checkword('hello'),'/',o.$checkword('helo'),'/',"
          "o.$checkword('HELO'),'/',o.$checkword('" + std::string(64, 'q') + "'))\n"
          "do o.$checkword('helo')\n"
          "do o.$suggest(l)\n"
          "set msg to ''\n"
          "for i from 1 to l.$linecount step 1\n"
          "set msg to concat(msg,l.[i].Word,',')\n"
          "end for",
      {{"o", kObject}, {"l", kList}, {"r2", kNumber}, {"i", kNumber}}, {{"o", ".ZSpell.SpellSession"}});
  EXPECT_EQ(v.n, 3) << "the dictionary's number, after the ignore-all and change-all lexicons";
  EXPECT_EQ(v.s, "-16/0/1/0/0") << "no session yet; right; wrong; capitals passed over; too long";
  EXPECT_NE(v.msg.find("hello,"), std::string::npos) << v.msg;
}

}  // namespace
