// Find and replace over the variables and methods of classes: the class
// item's method run from method text (its result row, its options, refused
// replacements that leave a line or a variable as it was) and the rename of
// a class that replaces the old name in the library's methods.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "library/findreplace.h"

namespace {

using roottest::vars;

class FindReplace : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
    target = add("Target", kFmtCode);
    addvar(host.get(), target, 121, "cv", kCharacter);
    storetext(host.get(), target, 0, 0, "$old", "set cv to 'old'\nset cv to 'older'\nset cv to 'none'");
    storetext(host.get(), target, 0, 1, "$other", "set cv to 'Old' ;; the old one");
  }
  void TearDown() override {
    if (gstack) gstack->forceclear();
    rootfx::TearDown();
  }
  int32_t add(const char* name, fmtty type) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(host.get()).insert(str255(name, kCsetNative), type, cls), 0);
    return cls;
  }
  // The lines of method m of a class as the method editor shows them.
  std::vector<std::string> lines(int32_t cls, short m) {
    std::vector<std::string> out;
    const fmtref ref{host.get(), cls};
    instfmt view(ref);
    seqnrec1 rec;
    if (!view.getseqnrec1(0, m, rec)) return out;
    const locptype loc(nullptr, ref);
    for (short k = 1; k <= rec.getccnt(); ++k) {
      sqctype line;
      rec.getsqc(k, line);
      str255 text;
      line.getsqstr(ref, loc, text);
      out.emplace_back(text.view());
    }
    return out;
  }
  std::string methodname(int32_t cls, short m) {
    str255 name;
    instfmt(fmtref{host.get(), cls}).getseqnname(0, m, name);
    return std::string(name.view());
  }
  // Runs the class item's method with the parameters text and gives its
  // row as "ran/hits/failures".
  std::string call(const std::string& parms, const char* cls = "Target") {
    const vars v = run(std::string("set lst to $clib.$classes.") + cls + ".$findandreplace(" + parms +
                       ")\nset s to concat(lst.$linecount,':',lst.1.1,'/',lst.1.2,'/',lst.1.3)");
    return v.s;
  }
  // The names of a class's variables of a group, joined by blanks.
  std::string varnames(int32_t cls, int32_t group) {
    std::string out;
    rdeftype* def = instfmt(fmtref{host.get(), cls}).getvardef(group);
    for (short i = 1; def && i <= def->fldcnt(); ++i) {
      str255 name;
      def->getname(i, name);
      out += (out.empty() ? "" : " ") + std::string(name.view());
    }
    return out;
  }
  int32_t target = 0;
};

TEST_F(FindReplace, TheClassMethodReplacesInNamesAndLines) {
  const std::vector<std::string> other = lines(target, 1);
  ASSERT_EQ(other.size(), 1u);
  ASSERT_EQ(host->save(target, nullptr), 0);
  // Letter case is ignored with two parameters: every place counts once.
  EXPECT_EQ(call("'old','new'"), "1:1/4/0");
  EXPECT_EQ(methodname(target, 0), "$new");
  EXPECT_EQ(lines(target, 0), (std::vector<std::string>{"set cv to 'new'", "set cv to 'newer'", "set cv to 'none'"}));
  // The comment is replaced in too and stays the line's comment.
  std::string want = other[0];
  want.replace(want.find("'Old'"), 5, "'new'");
  want.replace(want.find("old one"), 3, "new");
  EXPECT_EQ(lines(target, 1), std::vector<std::string>{want});
  // The class open in no editor was written to its library.
  EXPECT_FALSE(instfmt(fmtref{host.get(), target}).isaltered());
  // Nothing is left to find.
  EXPECT_EQ(call("'old','new'"), "1:1/0/0");
}

TEST_F(FindReplace, OptionsAndParameterCounts) {
  const std::vector<std::string> before = lines(target, 0);
  struct row {
    const char* parms;
    const char* result;
  } rows[] = {
      // One parameter, or six: not run.
      {"'old'", "1:0/0/0"},
      {"'old','new',1,0,0,0", "1:0/0/0"},
      // A regular expression that does not compile: not run.
      {"'(old','new',1,0,1", "1:0/0/0"},
      {"'old)','new',1,0,1", "1:0/0/0"},
      {"'o**','new',1,0,1", "1:0/0/0"},
      // Case kept and whole words: 'Old' and 'older' are passed over, and
      // so is the method name, as "$" is no word break.
      {"'old','new',0,1", "1:1/2/0"},
  };
  for (const row& r : rows) EXPECT_EQ(call(r.parms), r.result) << r.parms;
  EXPECT_EQ(lines(target, 0), (std::vector<std::string>{"set cv to 'new'", "set cv to 'older'", "set cv to 'none'"}));
  EXPECT_EQ(methodname(target, 0), "$old");
  EXPECT_NE(lines(target, 0), before);
}

TEST_F(FindReplace, RegularExpressions) {
  // "^" holds at the start of each value only: the method names, not the
  // lines, which begin "set".
  EXPECT_EQ(call("'^[$]o','$n',0,0,1"), "1:1/2/0");
  EXPECT_EQ(methodname(target, 0), "$nld");
  EXPECT_EQ(methodname(target, 1), "$nther");
  EXPECT_EQ(lines(target, 0)[0], "set cv to 'old'");
  // Whole words, letter case ignored: 'old', 'older' and 'Old' in the
  // lines and the comment ("one" too), where a greedy run ends the word.
  EXPECT_EQ(call("'o[a-z]*','x',1,1,1"), "1:1/3/0");
  EXPECT_EQ(lines(target, 0), (std::vector<std::string>{"set cv to 'x'", "set cv to 'x'", "set cv to 'none'"}));
  ASSERT_EQ(lines(target, 1).size(), 1u);
  EXPECT_NE(lines(target, 1)[0].find("'x'"), std::string::npos);
  EXPECT_NE(lines(target, 1)[0].find("the x x"), std::string::npos);
  EXPECT_EQ(methodname(target, 0), "$nld");
}

TEST_F(FindReplace, ARefusedReplacementLeavesTheLine) {
  // The new text does not build as a line ("set cv cv to"), or reads back
  // otherwise: each is a hit and a refusal, and the lines stay.
  const std::vector<std::string> before = lines(target, 0);
  EXPECT_EQ(call("'cv to','cv cv to',1,0"), "1:1/4/4");
  EXPECT_EQ(lines(target, 0), before);
  EXPECT_EQ(call("' to ','  to ',1,0"), "1:1/4/4");
  EXPECT_EQ(lines(target, 0), before);
}

TEST_F(FindReplace, AVariableNameMustStayANameOfItsOwn) {
  const int32_t cls = add("Vars", kFmtCode);
  addvar(host.get(), cls, 121, "oldv", kCharacter);
  addvar(host.get(), cls, 121, "newv", kCharacter);
  addvar(host.get(), cls, 126, "oldi", kCharacter);
  struct row {
    const char* parms;
    const char* result;
  } refused[] = {
      {"'oldv','newv'", "1:1/1/1"},  // taken by another variable of the group
      {"'oldv','NEWV'", "1:1/1/1"},  // the same name where letter case is ignored
      {"'oldv','#v'", "1:1/1/1"},
      {"'oldv',''", "1:1/1/1"},
  };
  for (const row& r : refused) EXPECT_EQ(call(r.parms, "Vars"), r.result) << r.parms;
  EXPECT_EQ(varnames(cls, 121), "oldv newv");
  // A new letter case of the variable's own name is taken; so are the
  // instance variables.
  EXPECT_EQ(call("'old','OLD'", "Vars"), "1:1/2/0");
  EXPECT_EQ(varnames(cls, 121), "OLDv newv");
  EXPECT_EQ(varnames(cls, 126), "OLDi");
}

TEST_F(FindReplace, InitialValuesAndDescriptionsOfVariables) {
  const int32_t cls = add("Inits", kFmtCode);
  addvar(host.get(), cls, 121, "iv", kCharacter);
  const locptype at(nullptr, fmtref{host.get(), cls});
  rdeftype* def = instfmt(fmtref{host.get(), cls}).getvardef(121);
  ASSERT_NE(def, nullptr);
  const std::string init = "concat('old','x')";
  handle tokens;
  int32_t es = 0, ee = 0;
  ASSERT_EQ(dmcTokcalc(at, 1, kCsetNative, reinterpret_cast<const uchar*>(init.data()),
                       static_cast<int32_t>(init.size()), tokens, es, ee),
            0);
  def->setinitval(1, tokens.data(), tokens.used(), 1);
  tokens.alloc(0);
  def->setdesc(1, str255("the old one", kCsetNative));
  // The initial value as text, and the description.
  auto parts = [&] {
    rdeftype* d = instfmt(fmtref{host.get(), cls}).getvardef(121);
    short kind = 0;
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    d->getinitval(1, kind, p, n, lock);
    handle text;
    uchar cset = 0;
    std::string out = dmcUntokcalc(at, kind, p, n, text, cset) == 0
                          ? std::string(reinterpret_cast<const char*>(text.data()), static_cast<size_t>(text.used()))
                          : "<bad>";
    text.alloc(0);
    str255 desc;
    d->getdesc(1, desc);
    return out + "|" + std::string(desc.view());
  };
  const std::string before = parts();
  ASSERT_NE(before.find("'old'"), std::string::npos);
  // A calculation that no longer tokenises is refused and kept.
  EXPECT_EQ(call("\"'old'\",\"'old\",1,0", "Inits"), "1:1/1/1");
  EXPECT_EQ(parts(), before);
  EXPECT_EQ(call("'old','new'", "Inits"), "1:1/2/0");
  std::string want = before;
  want.replace(want.find("'old'"), 5, "'new'");
  want.replace(want.find("old one"), 3, "new");
  EXPECT_EQ(parts(), want);
}

TEST_F(FindReplace, RenamingReplacesTheOldNameInTheLibrarysMethods) {
  const int32_t cust = add("Cust", kFmtCode);
  const int32_t user = add("User", kFmtCode);
  addvar(host.get(), user, 121, "cv", kCharacter);
  storetext(host.get(), user, 0, 0, "$uses",
            "set cv to $clib.$classes.Cust.$name\nset cv to 'Customers'\nset cv to 'cust'", {{"lo", kObject}}, 0,
            {{"lo", "Cust"}});
  const fmtref ref{host.get(), cust};

  // Without the tool the command is refused before anything changes.
  findreplaceservice* tool = setfindreplaceservice(nullptr);
  str255 name("Client", kCsetNative);
  EXPECT_EQ(fmtref(ref).dofcmd(71, &name), 8261);
  setfindreplaceservice(tool);
  str255 now;
  classdir(host.get()).getname(cust, now);
  EXPECT_EQ(std::string(now.view()), "Cust");

  EXPECT_EQ(fmtref(ref).dofcmd(71, &name), 0);
  classdir(host.get()).getname(cust, now);
  EXPECT_EQ(std::string(now.view()), "Client");
  // Whole words, letter case ignored.
  EXPECT_EQ(lines(user, 0), (std::vector<std::string>{"set cv to $clib.$classes.Client.$name",
                                                      "set cv to 'Customers'", "set cv to 'Client'"}));
  // The class of an object variable names it anew.
  seqnrec1 rec;
  ASSERT_TRUE(instfmt(fmtref{host.get(), user}).getseqnrec1(0, 0, rec));
  ASSERT_NE(rec.locvars, nullptr);
  str255 of;
  rec.locvars->getclass(1, of, 1);
  EXPECT_EQ(std::string(of.view()), "Client");
  // The renamed class is found under its new name by the changed line.
  EXPECT_EQ(run("set s to $clib.$classes.Client.$name").s, "Client");

  // Command 70 renames only.
  str255 plain("Cust", kCsetNative);
  EXPECT_EQ(fmtref(ref).dofcmd(70, &plain), 0);
  EXPECT_EQ(lines(user, 0)[0], "set cv to $clib.$classes.Client.$name");
}

}  // namespace
