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

// Each function line carries its own parameters: a function without
// parameters after one with them has none, and a short list after a long
// one keeps its own length.
TEST_F(ZSpell, EachFunctionKeepsItsOwnParameters) {
  EXTCompItem* lib = gEXTCompManager->find("ZSpell", 1, 0, 0);
  ASSERT_NE(lib, nullptr);
  int32_t first = 0, last = 0;
  ASSERT_TRUE(lib->getObjectLns(1, first, last));
  const int16_t counts[] = {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1, 1, 0, 1, 1, 1, 1, 3, 3, 1, 0, 0, 0, 4};
  ASSERT_EQ(last - first + 1, static_cast<int32_t>(std::size(counts)));
  for (int32_t n = 0; n < static_cast<int32_t>(std::size(counts)); ++n) {
    EXPECT_EQ(lib->getIdFromListLn(first + n), 2000 + n);
    int16_t optional = -1, count = -1;
    lib->getMinMaxParams(first + n, optional, count);
    EXPECT_EQ(count, counts[n]) << "function " << 2000 + n;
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

namespace {

// The handler's events as the check goes: the word found, then on moving
// past the sentence the change written back, as the least replacement.
TEST_F(ZSpell, ATextIsCheckedAndItsChangesReachTheHandler) {
  const int32_t h = handlerclass();
  const std::string handler = "runner" + std::to_string(runs);
  const struct {
    const char* text;
    const char* edit;  // method text run on the word found
    const char* word;
    const char* result;
    const char* events;
  } cases[] = {
      {"teh cat. ", "do o.$replaceword('the')", "teh/0/3/teh cat. ", "the cat. ", "S0,3;R1,3,he;"},
      {"a zzxq", "do o.$deleteword()", "zzxq/2/6/a zzxq", "a", "S2,6;R1,6,;"},
      {"Some worrds here. ", "do o.$replaceword('words')", "worrds/5/11/Some worrds here. ", "Some words here. ",
       "S5,11;R8,9,;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const roottest::vars v = runin(
        runner(),
        withDictionary() +
            "do h.$init()\n"
            "set n to o.$startcheck('" + c.text + "')\n"
            "set code to o.$checknext()\n"
            "set msg to concat(o.$word,'/',o.$wordstart,'/',o.$wordend,'/',o.$sentence)\n" + c.edit + "\n"
            "set code to code*100+o.$checknext()\n"
            "set n to o.$endcheck(t)\n"
            "set s to t",
        {{"o", kObject}, {"h", kObject}, {"t", kCharacter}, {"r2", kNumber}},
        {{"o", ".ZSpell.SpellSession"}, {"h", handler.c_str()}});
    EXPECT_EQ(v.code, 164) << "a word found, then the end of the text";
    EXPECT_EQ(v.msg, c.word);
    EXPECT_EQ(v.n, 0);
    EXPECT_EQ(v.s, c.result);
    EXPECT_EQ(classtext(h), c.events);
  }
}

// Sentences end at a blank or line end behind a full stop after a word,
// at a line end, or at the end of the text.
TEST_F(ZSpell, SentencesAreReadOneAfterAnother) {
  const roottest::vars v = runin(
      runner(),
      withDictionary() +
          "set n to o.$startcheck('Drr. Smiht is here. Yess!')\n"
          "set code to o.$checknext()\n"
          "set s to o.$sentence\n"
          "do o.$ignoreword()\n"
          "set code to code*10+o.$checknext()\n"
          "set s to concat(s,'|',o.$sentence,'|',o.$word)\n"
          "do o.$ignoreword()\n"
          "set code to code*10+o.$checknext()\n"
          "set s to concat(s,'|',o.$sentence)\n"
          "do o.$ignoreword(kTrue)\n"
          "set code to code*100+o.$checknext()\n"
          "set msg to concat(o.$checkword('Yess'),'/',o.$checkword('Smiht'),'/',o.$textchanged)",
      {{"o", kObject}, {"r2", kNumber}}, {{"o", ".ZSpell.SpellSession"}});
  EXPECT_EQ(v.code, 11164);
  EXPECT_EQ(v.s, "Drr. |Smiht is here. |Smiht|Yess!");
  EXPECT_EQ(v.msg, "0/1/no") << "ignored everywhere; ignored here only; nothing changed";
}

// A negative result goes to the handlers with the method's name; the
// calls that need a text or a parameter say so.
TEST_F(ZSpell, FailuresReachTheHandlersWithTheMethodsName) {
  const int32_t h = handlerclass();
  const std::string handler = "runner" + std::to_string(runs);
  const roottest::vars v = runin(
      runner(),
      withDictionary() +
          "do h.$init()\n"
          "set t to 'kept'\n"
          "set s to concat(" + kLib + "$setcuruserlex(99),'/',o.$checkword(),'/',o.$checknext(),'/',o.$endcheck(t),"
          "'/',t,'/',o.$startcheck('a'),'/',o.$startcheck('b'))",
      {{"o", kObject}, {"h", kObject}, {"t", kCharacter}, {"r2", kNumber}},
      {{"o", ".ZSpell.SpellSession"}, {"h", handler.c_str()}});
  EXPECT_EQ(v.s, "-105/-102/-106/-106/kept/0/-107");
  EXPECT_EQ(classtext(h),
            "E-105,0,$setcuruserlex;E-102,0,$checkword;E-106,0,$checknext;E-106,0,$endcheck;E-107,0,$startcheck;");
}

}  // namespace

namespace {

// The options: an options object's update changes the checker's options
// (and marks them changed) and the engine's checks; their flat form goes
// to a file or a binary value and back; a missing file changes nothing.
TEST_F(ZSpell, OptionsTravelThroughObjectsValuesAndFiles) {
  const std::string dir = maketempdir("zspell");
  const std::string path = dir + "/options.bin";
  const roottest::vars v = runin(
      runner(),
      withDictionary() +
          "set s to concat(" + kLib + "$optionschanged(),'/',op.$ignoreallcaps,'/',o.$checkword('HELO'))\n"
          "set op.$ignoreallcaps to 0\n"
          "do op.$update()\n"
          "set s to concat(s,'|'," + kLib + "$optionschanged(),'/',o.$checkword('HELO'))\n"
          "set s to concat(s,'|'," + kLib + "$saveoptions('" + path + "'),'/'," + kLib + "$optionschanged())\n"
          "set code to " + kLib + "$getoptions(b)\n"
          "set op.$ignoreallcaps to 1\n"
          "do op.$update()\n"
          "set s to concat(s,'|',o.$checkword('HELO'))\n"
          "set s to concat(s,'|'," + kLib + "$setoptions(b),'/',o.$checkword('HELO'),'/',o.$checkword('helo'))\n"
          "set s to concat(s,'|'," + kLib + "$loadoptions('" + dir + "/missing'),'/',o.$checkword('HELO'))\n"
          "set op.$ignoreallcaps to 1\n"
          "do op.$update()\n"
          "set s to concat(s,'|'," + kLib + "$loadoptions('" + path + "'),'/',o.$checkword('HELO'))\n"
          "do op.$revert()\n"
          "set msg to concat(op.$ignoreallcaps,'/',op.$depth)",
      {{"o", kObject}, {"op", kObject}, {"b", kBinary}, {"r2", kNumber}},
      {{"o", ".ZSpell.SpellSession"}, {"op", ".ZSpell.SpellOptions"}});
  EXPECT_EQ(v.s, "0/1/0|1/1|0/0|0|0/1/1|0/1|0/1") << "fresh; updated; saved; set back; missing file; loaded";
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.msg, "0/1") << "the checker's options, taken again";
  EXPECT_TRUE(fs::exists(path));
  fs::remove_all(dir);
}

// User lexicons: a word list file made in the user folder, entries added
// one by one or written as a list, read back, kept in the file across a
// close and a new open; a lexicon held in memory asks its handlers to fill
// and save it.
TEST_F(ZSpell, UserLexiconsKeepTheirWords) {
  const int32_t h = handlerclass();
  const std::string handler = "runner" + std::to_string(runs);
  const std::string dir = maketempdir("zspell");
  const roottest::vars v = runin(
      runner(),
      withDictionary() +
          "do h.$init()\n"
          "do " + kLib + "$setuserfolder('" + dir + "/')\n"
          "set n to " + kLib + "$createuserlex('mine.lex')\n"
          "set s to concat(" + kLib + "$createuserlex('mine.lex'),'/'," + kLib + "$lexnumber('mine.lex')=n,'/',"
          + kLib + "$curuserlex())\n"
          "set s to concat(s,'|',o.$checkword('zemraword'),'/'," + kLib + "$addtolex(n,'zemraword'),'/',"
          "o.$checkword('zemraword'))\n"
          "set s to concat(s,'|'," + kLib + "$addtolex(n,'teh','the',0),'/',o.$checkword('teh'),'/',o.$otherword)\n"
          "set code to " + kLib + "$readlex(n,lang,l)\n"
          "set msg to concat(l.$linecount,'/',l.1.word,'/',l.1.other,'/',l.1.action,'/',l.2.word,'/',l.2.action)\n"
          "do l.$add('gamma','',4)\n"
          "set s to concat(s,'|'," + kLib + "$writelex(n,24941,l),'/',o.$checkword('gamma'))\n"
          "set s to concat(s,'|'," + kLib + "$closeuserlex(n),'/',o.$checkword('zemraword'),'/'," + kLib +
          "$lexnumber('mine.lex'))\n"
          "set n to " + kLib + "$openuserlex('mine.lex')\n"
          "set s to concat(s,'|',o.$checkword('zemraword'),'/',o.$checkword('gamma'))\n"
          "set r2 to " + kLib + "$creatememlex('mem')\n"
          "set code to code*10+" + kLib + "$addtolex(r2,'flibber')\n"
          "set s to concat(s,'|',o.$checkword('flibber'),'/'," + kLib + "$clearlex(r2),'/',o.$checkword('flibber'))",
      {{"o", kObject}, {"h", kObject}, {"l", kList}, {"lang", kNumber}, {"r2", kNumber}},
      {{"o", ".ZSpell.SpellSession"}, {"h", handler.c_str()}});
  EXPECT_EQ(v.s, "0/1/0|1/0/0|0/2/the|0/0|0/1/0|0/0|0/0/1");
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.msg, "2/teh/the/0/zemraword/4") << "in the engine's order, with their actions";
  EXPECT_EQ(v.n, 4) << "opened again; the number of the closed one is free again";
  // The file holds the written words, one a line.
  std::ifstream file(dir + "/mine.lex");
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  EXPECT_EQ(text, "gamma\ti\nteh\tathe\nzemraword\ti\n");
  EXPECT_EQ(classtext(h), "Lmem,5;Vmem,5;");
  fs::remove_all(dir);
}

}  // namespace

namespace {

// A word list's change made without asking while the option says so, and
// reported as an automatic change while it does not; a copy of a session
// works on its source's text; unloading ends the engine session.
TEST_F(ZSpell, ChangesCopiesAndUnloading) {
  const std::string dir = maketempdir("zspell");
  const roottest::vars v = runin(
      runner(),
      withDictionary() +
          "do " + kLib + "$setuserfolder('" + dir + "/')\n"
          "set n to " + kLib + "$creatememlex('changes')\n"
          "do " + kLib + "$addtolex(n,'teh','the',0)\n"
          "set code to o.$startcheck('teh cat. ')\n"
          "set code to o.$checknext()\n"
          "do o.$endcheck(t)\n"
          "set s to concat(code,'/',t)\n"
          "set op.$silentchanges to 0\n"
          "do op.$update()\n"
          "set code to o.$startcheck('teh cat. ')\n"
          "set s to concat(s,'|',o.$checknext(),'/',o.$word,'/',o.$otherword)\n"
          "do o.$endcheck()\n"
          "set code to o.$startcheck('helo there. ')\n"
          "set o2 to o\n"
          "set s to concat(s,'|',o2.$checknext(),'/',o.$word,'/',o2.$word)\n"
          "do o2.$ignoreword()\n"
          "set s to concat(s,'/',o.$checknext())\n"
          "set msg to concat(" + kLib + "$unload(),'/',o.$checkword('hello'),'/'," + kLib + "$curuserlex(),'/'," + kLib +
          "$changealllex())",
      {{"o", kObject}, {"o2", kObject}, {"op", kObject}, {"t", kCharacter}, {"r2", kNumber}},
      {{"o", ".ZSpell.SpellSession"}, {"o2", ".ZSpell.SpellSession"}, {"op", ".ZSpell.SpellOptions"}});
  EXPECT_EQ(v.s, "64/the cat. |2/teh/the|1/helo/helo/64");
  EXPECT_EQ(v.msg, "0/-16/0/0") << "no session after unloading";
  fs::remove_all(dir);
}

}  // namespace
