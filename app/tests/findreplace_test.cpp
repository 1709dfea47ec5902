// Find and replace over the classes of a library: the class item's method
// run from method text (its result row, its options, refused replacements
// that leave a line, a variable or an element as it was) over variables and
// methods, file fields, schema columns and search lines, and the rename of
// a class that replaces the old name in the library's methods.

#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "engine/method/aparr.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "ide/farlog.h"
#include "library/filefmt.h"
#include "library/tqiappfmtinfo.h"
#include "library/wrhead.h"
#include "library/findreplace.h"
#include "sql/queryfmt.h"
#include "sql/schemafmt.h"
#include "sql/srchfmt.h"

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
  fmtref classof(const char* name) {
    int32_t cls = 0;
    fmtty type = 0;
    host->find(str255(name, kCsetNative), cls, type, 0, 0);
    return fmtref{host.get(), cls};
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

TEST_F(FindReplace, EachRunIsLoggedWithItsHitsAndSummary) {
  FALclearLogList();
  EXPECT_EQ(call("'old','new'"), "1:1/4/0");
  EXPECT_EQ(call("'nowhere','new'"), "1:1/0/0");
  EXPECT_EQ(call("'new','newest'"), "1:1/4/0");
  // A run that does not start writes nothing.
  EXPECT_EQ(call("'(old','new',1,0,1"), "1:0/0/0");
  const std::string where = std::string(host->getinternalname().view()) + static_cast<char>(sepch) + "Target";
  const std::string dashes = std::string(200, '-') + " ";
  auto title = [&](const char* find, const char* with) {
    return std::string("Replace \"") + find + "\" by \"" + with + "\" in " + where + " ";
  };
  const std::string method = "Target" + std::string(1, static_cast<char>(sepch)) + "$new";
  const std::string other = "Target" + std::string(1, static_cast<char>(sepch)) + "$other";
  // Hit lines as where | kind | found text.
  const std::vector<std::string> want{
      dashes, title("old", "new"), dashes,
      "Target|method name|$new",
      method + "|method line|set cv to 'new'",
      method + "|method line|set cv to 'newer'",
      other + "|method line|",
      "4 occurrences found ",
      " ", dashes, title("nowhere", "new"), dashes, "0 occurrences found ",
      " ", dashes, title("new", "newest"), dashes,
      "Target|method name|$newest",
      method + "est|method line|set cv to 'newest'",
      method + "est|method line|set cv to 'newester'",
      other + "|method line|",
      "4 occurrences found "};
  std::vector<std::string> got;
  for (int32_t n = 1; gFALlogList && n <= gFALlogList->linecnt(); ++n) {
    fldval kind, found;
    gFALlogList->getcval(n, kFALcolKind, kCharacter, 0, kind);
    str255 k, f;
    kind.getchar(k, 0);
    if (k.len() == 0) {
      got.push_back(FALlineText(n));
      continue;
    }
    gFALlogList->getcval(n, kFALcolFound, kCharacter, 0, found);
    found.getchar(f, 0);
    // The comment of the other method's line comes with its marker bytes.
    const std::string text = other == FALlineText(n) ? "" : std::string(f.view());
    got.push_back(FALlineText(n) + "|" + std::string(k.view()) + "|" + text);
    // Every hit was replaced and holds its found item.
    FARfoundItem item;
    EXPECT_TRUE(FALgetFoundItem(n, item)) << n;
    EXPECT_EQ(item.replaced, 1) << n;
    EXPECT_EQ(item.classref.cls, target) << n;
  }
  EXPECT_EQ(got, want);
  FALclearLogList();
}

TEST_F(FindReplace, ARefusedReplacementIsLoggedWithItsReason) {
  FALclearLogList();
  EXPECT_EQ(call("'cv to','cv cv to',1,0"), "1:1/4/4");
  std::vector<std::string> failures;
  int32_t hits = 0;
  for (int32_t n = 1; gFALlogList && n <= gFALlogList->linecnt(); ++n) {
    FARfoundItem item;
    if (FALgetFoundItem(n, item)) {
      ++hits;
      EXPECT_EQ(item.replaced, 0);
      // Lines 1 to 3 of the first method, line 1 of the second.
      EXPECT_EQ(item.position, hits < 4 ? hits : 1) << n;
      EXPECT_EQ(item.method, hits < 4 ? 0 : 1) << n;
      // Each hit line is followed by its failure line.
      failures.push_back(FALlineText(n + 1));
    }
  }
  EXPECT_EQ(hits, 4);
  for (const std::string& f : failures) EXPECT_EQ(f.rfind("not replaced: the new text was refused", 0), 0u) << f;
  FALclearLogList();
}

TEST_F(FindReplace, HitLinesNameTheirPlaces) {
  const int32_t vars = add("Vars", kFmtCode);
  addvar(host.get(), vars, 121, "oldv", kCharacter);
  addvar(host.get(), vars, 126, "iv", kCharacter);
  instfmt(fmtref{host.get(), vars}).getvardef(126)->setdesc(1, str255("an old one", kCsetNative));
  const int32_t file = add("Stock", kFmtFile);
  {
    short err = 0;
    filefmt f(fmtref{host.get(), file}, &err);
    ASSERT_EQ(err, 0);
    f.setnum(1);
    f.setname(str255("f_old", kCsetNative));
    f.setdesc(str255("old", kCsetNative));
    ASSERT_EQ(f.save(1), 0);
  }
  FALclearLogList();
  EXPECT_EQ(call("'old','new'", "Vars"), "1:1/2/0");
  EXPECT_EQ(call("'old','new'", "Stock"), "1:1/2/0");
  std::vector<std::string> got;
  for (int32_t n = 1; gFALlogList && n <= gFALlogList->linecnt(); ++n) {
    fldval kind;
    gFALlogList->getcval(n, kFALcolKind, kCharacter, 0, kind);
    str255 k;
    kind.getchar(k, 0);
    if (k.len() > 0) got.push_back(FALlineText(n) + "|" + std::string(k.view()));
  }
  const std::string sep(1, static_cast<char>(sepch));
  EXPECT_EQ(got, (std::vector<std::string>{"Vars|class variable", "Vars|instance variable description",
                                           "Stock" + sep + "1|name", "Stock" + sep + "1|description"}));
  FALclearLogList();
}

TEST_F(FindReplace, AStoredHitOfAClosedLibraryIsNotGivenBack) {
  FALclearLogList();
  std::unique_ptr<tqappfileStd> other = make("other.lbs");
  FARfoundItem item;
  item.setSearchClass(fmtref{other.get(), 1});
  item.inmethods = 1;
  FALaddLogList(item, str255("text", kCsetNative));
  FARfoundItem back;
  EXPECT_TRUE(FALgetFoundItem(1, back));
  EXPECT_EQ(back.library, other.get());
  EXPECT_EQ(back.inmethods, 1);
  other->close();
  other.reset();
  EXPECT_FALSE(FALgetFoundItem(1, back));
  // A message line holds no found item.
  FALaddLogList(nullptr, nullptr, 0);
  EXPECT_FALSE(FALgetFoundItem(2, back));
  FALclearLogList();
}

// Where a run that stops at a hit left its cursor: "-" for none, else the
// class and, in the variables, "v" group.variable, in the methods
// owner/method/position, in the elements element.part.
std::string cursorof(FARseqsvarstype& s) {
  const FARfoundItem& c = s.item;
  if (!c) return "-";
  str255 name;
  c.classref.app->getname(c.classref.cls, name);
  std::string out = std::string(name.view()) + ":";
  if (!c.inmethods) return out + std::to_string(c.element) + "." + std::to_string(c.position);
  if (!(c.done & FARfoundItem::kDoneVariables))
    return out + "v" + std::to_string(c.method) + "." + std::to_string(c.element);
  return out + std::to_string(c.owner) + "/" + std::to_string(c.method) + "/" + std::to_string(c.position);
}

TEST_F(FindReplace, FindStopsAtEachHitInTurn) {
  const int32_t vars = add("Vars", kFmtCode);
  addvar(host.get(), vars, 121, "oldv", kCharacter);
  const int32_t file = add("Stock", kFmtFile);
  {
    short err = 0;
    filefmt f(fmtref{host.get(), file}, &err);
    ASSERT_EQ(err, 0);
    f.setnum(1);
    f.setname(str255("f_old", kCsetNative));
    f.setdesc(str255("old", kCsetNative));
    ASSERT_EQ(f.save(1), 0);
  }
  const std::vector<fmtref> classes{{host.get(), target}, {host.get(), vars}, {host.get(), file}};
  FARseqsvarstype s;
  s.findtext.set("old", kCsetNative);
  s.runstate |= FARseqsvarstype::kRunQuiet;
  FALclearLogList();
  std::vector<std::string> stops;
  for (int turn = 0; turn < 9; ++turn) {
    s.find(classes, kFARfind, str255());
    stops.push_back(cursorof(s) + " " + std::to_string(s.hitcount));
  }
  EXPECT_EQ(stops, (std::vector<std::string>{"Target:0/0/-1 1", "Target:0/0/1 1", "Target:0/0/2 1", "Target:0/1/1 1",
                                             "Vars:v121.1 1", "Stock:1.1 1", "Stock:1.3 1", "- 0",
                                             "Target:0/0/-1 1"}));
  // A find that stops writes no summary line; the restart option starts
  // again at the first class.
  for (int32_t n = 1; gFALlogList && n <= gFALlogList->linecnt(); ++n)
    EXPECT_EQ(FALlineText(n).find("occurrence"), std::string::npos) << FALlineText(n);
  s.find(classes, kFARfind, str255());
  s.options |= FARseqsvarstype::kOptRestart;
  s.find(classes, kFARfind, str255());
  EXPECT_EQ(cursorof(s), "Target:0/0/-1");
  // A cursor whose class is not searched fails the run.
  s.find({fmtref{host.get(), vars}}, kFARfind, str255());
  EXPECT_NE(s.runstate & FARseqsvarstype::kRunFailed, 0);
  FALclearLogList();
}

TEST_F(FindReplace, AColumnGoneFromUnderTheCursorEndsTheRun) {
  const int32_t cls = add("Cols", kFmtSchema);
  const fmtref ref{host.get(), cls};
  {
    short err = 0;
    schemafmt s(ref, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(s.insertColumn(str255("old_a", kCsetNative), kCharacter, 0, str255("", kCsetNative), 0, 0, 10), 0);
    s.setColumnNumber(0);
    ASSERT_EQ(s.insertColumn(str255("b", kCsetNative), kCharacter, 0, str255("old", kCsetNative), 0, 0, 10), 0);
    ASSERT_EQ(s.save(1), 0);
  }
  const std::vector<fmtref> classes{ref};
  FARseqsvarstype find;
  find.findtext.set("old", kCsetNative);
  find.runstate |= FARseqsvarstype::kRunQuiet;
  find.find(classes, kFARfind, str255());
  ASSERT_EQ(cursorof(find), "Cols:1.1");
  {
    short err = 0;
    schemafmt s(ref, &err);
    s.setColumnNumber(1);
    s.deleteColumn();
    ASSERT_EQ(s.save(1), 0);
  }
  // The column now first is another one: nothing of it is searched as if
  // the cursor stood on it.
  find.find(classes, kFARfind, str255());
  EXPECT_EQ(find.hitcount, 0);
  EXPECT_EQ(cursorof(find), "Cols:1.1");
  FALclearLogList();
}

TEST_F(FindReplace, ReplaceActsOnTheHitFindStoppedAt) {
  const std::vector<fmtref> classes{{host.get(), target}};
  FARseqsvarstype s;
  s.findtext.set("old", kCsetNative);
  s.replacetext.set("new", kCsetNative);
  s.runstate |= FARseqsvarstype::kRunQuiet;
  s.find(classes, kFARfind, str255());
  ASSERT_EQ(cursorof(s), "Target:0/0/-1");
  // The name the find stopped at, and nothing else.
  s.find(classes, kFARreplace, str255());
  EXPECT_EQ(methodname(target, 0), "$new");
  EXPECT_EQ(lines(target, 0), (std::vector<std::string>{"set cv to 'old'", "set cv to 'older'", "set cv to 'none'"}));
  EXPECT_EQ(cursorof(s), "Target:0/0/-1");
  // Where nothing is left to replace, the next hit.
  s.find(classes, kFARreplace, str255());
  EXPECT_EQ(lines(target, 0), (std::vector<std::string>{"set cv to 'new'", "set cv to 'older'", "set cv to 'none'"}));
  EXPECT_EQ(cursorof(s), "Target:0/0/1");
  // Find goes on after it.
  s.find(classes, kFARfind, str255());
  EXPECT_EQ(cursorof(s), "Target:0/0/2");
  EXPECT_EQ(lines(target, 0)[1], "set cv to 'older'");
  FALclearLogList();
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

TEST_F(FindReplace, TheFieldsOfAFileClass) {
  const int32_t file = add("Stock", kFmtFile);
  const fmtref ref{host.get(), file};
  {
    short err = 0;
    filefmt f(ref, &err);
    ASSERT_EQ(err, 0);
    finfotype info;
    info.type = kCharacter;
    info.length = 20;
    f.setnum(1);
    f.setname(str255("oldname", kCsetNative));
    f.setfinfo(info);
    f.setdesc(str255("the old one", kCsetNative));
    f.setnum(2);
    f.setname(str255("newname", kCsetNative));
    f.setfinfo(info);
    fldval user;
    user.setchar(str255("old info", kCsetNative), 0);
    f.getrdef(0)->setuserinfo(1, user);
    ASSERT_EQ(f.save(1), 0);
  }
  // The name, the description and the user information of each field.
  auto parts = [&](short n) {
    short err = 0;
    filefmt f(ref, &err);
    f.setnum(n);
    str255 name, desc;
    f.getname(name);
    f.getdesc(desc);
    fldval user;
    f.getrdef(0)->getuserinfo(n, user);
    str255 info;
    if (user.gettype() == kCharacter) user.getchar(info, 0);
    return std::string(name.view()) + "|" + std::string(desc.view()) + "|" + std::string(info.view());
  };
  ASSERT_EQ(parts(1), "oldname|the old one|old info");
  // A name another field has is refused, as is an empty one.
  EXPECT_EQ(call("'oldname','newname'", "Stock"), "1:1/1/1");
  EXPECT_EQ(call("'oldname',''", "Stock"), "1:1/1/1");
  EXPECT_EQ(parts(1), "oldname|the old one|old info");
  EXPECT_EQ(call("'old','fresh'", "Stock"), "1:1/3/0");
  EXPECT_EQ(parts(1), "freshname|the fresh one|fresh info");
  EXPECT_EQ(parts(2), "newname||");
}

TEST_F(FindReplace, TheColumnsOfASchemaClass) {
  const int32_t cls = add("Cols", kFmtSchema);
  const fmtref ref{host.get(), cls};
  {
    short err = 0;
    schemafmt s(ref, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(s.insertColumn(str255("oldcol", kCsetNative), kCharacter, 0, str255("old desc", kCsetNative), 0, 0, 10), 0);
    s.setColumnNumber(0);
    ASSERT_EQ(s.insertColumn(str255("other", kCsetNative), kCharacter, 0, str255("", kCsetNative), 0, 0, 10), 0);
    ASSERT_EQ(s.save(1), 0);
  }
  auto column = [&](short n) {
    short err = 0;
    schemafmt s(ref, &err);
    s.setColumnNumber(n);
    str255 name, desc;
    s.getName(name);
    s.getDesc(desc);
    return std::string(name.view()) + "|" + std::string(desc.view());
  };
  // The column's own renaming refuses a name another column has.
  EXPECT_EQ(call("'oldcol','other'", "Cols"), "1:1/1/1");
  EXPECT_EQ(column(1), "oldcol|old desc");
  EXPECT_EQ(column(2), "other|");
  EXPECT_EQ(call("'old','new'", "Cols"), "1:1/2/0");
  EXPECT_EQ(column(1), "newcol|new desc");
  EXPECT_FALSE(host->isaltered(cls));

  // A class open in an editor is changed where the editor holds it and
  // left for the editor to save.
  struct editor : classwindow {
    void flushclass(tqappfile*, int32_t) override {}
  } win;
  short err = 0;
  schemafmt held(ref, &err);
  ASSERT_EQ(host->setwh(cls, 0, &win), 0);
  EXPECT_EQ(call("'newcol','col'", "Cols"), "1:1/1/0");
  EXPECT_EQ(column(1), "col|new desc");
  EXPECT_TRUE(host->isaltered(cls));
  host->clrwh(cls, 0, &win, nullptr);
}

TEST_F(FindReplace, TheColumnsOfAQueryClass) {
  const int32_t cls = add("Joined", kFmtQuery);
  const fmtref ref{host.get(), cls};
  {
    short err = 0;
    queryfmt q(ref, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(q.insertColumn(str255("sch", kCsetNative), str255("oldcol", kCsetNative), str255("old alias", kCsetNative)),
              0);
    q.setColumnNumber(0);
    ASSERT_EQ(q.insertColumn(str255("sch", kCsetNative), str255("other", kCsetNative), str255("", kCsetNative)), 0);
    ASSERT_EQ(q.save(1), 0);
  }
  auto column = [&](short n) {
    short err = 0;
    queryfmt q(ref, &err);
    q.setColumnNumber(n);
    str255 schema, name, alias;
    q.getSchemaName(schema);
    q.getColumnName(name);
    q.getAlias(alias);
    return std::string(schema.view()) + "." + std::string(name.view()) + "|" + std::string(alias.view());
  };
  // The column's own setting refuses a column another column draws.
  EXPECT_EQ(call("'oldcol','other'", "Joined"), "1:1/1/1");
  EXPECT_EQ(column(1), "sch.oldcol|old alias");
  EXPECT_EQ(call("'old','new'", "Joined"), "1:1/2/0");
  EXPECT_EQ(column(1), "sch.newcol|new alias");
  EXPECT_EQ(column(2), "sch.other|");
  EXPECT_FALSE(host->isaltered(cls));
}

TEST_F(FindReplace, TheSortFieldsOfAReportClass) {
  const int32_t rep = add("Rep", kFmtReport);
  addvar(host.get(), rep, 121, "oldsort", kCharacter);
  addvar(host.get(), rep, 121, "newsort", kCharacter);
  const fmtref ref{host.get(), rep};
  locptype at;
  at.set(ref);
  auto sortname = [&](short n) {
    clsitem::loadedrow row(host.get(), rep);
    fldfnxn field;
    wrhead::getsort(*row.fmt(), at, n, field);
    str255 name;
    if (!field.isempty1()) dmcGetname(field, 0, name);
    return std::string(name.view());
  };
  {
    clsitem::loadedrow row(host.get(), rep);
    ASSERT_NE(row.fmt(), nullptr);
    fldfnxn field;
    ASSERT_TRUE(tqclientsvc::findname(at, str255("oldsort", kCsetNative), field, 0));
    ASSERT_TRUE(wrhead::insertsort(*row.fmt(), at, 1, field));
    wrhead::sortschanged(*row.fmt());
    ASSERT_EQ(row.save(), 0);
  }
  ASSERT_EQ(sortname(1), "oldsort");
  // A new name that names a variable is taken: the slot names newsort
  // (the variable oldsort cannot take the name newsort: a failure).
  EXPECT_EQ(call("'oldsort','newsort'", "Rep"), "1:1/2/1");
  EXPECT_EQ(sortname(1), "newsort");
  // One that names nothing is refused; the slot keeps its variable, which
  // itself takes the new name (two hits, one failure).
  EXPECT_EQ(call("'newsort','nosuch'", "Rep"), "1:1/2/1");
  EXPECT_EQ(sortname(1), "nosuch");
  EXPECT_EQ(varnames(rep, 121), "oldsort nosuch");
}

// A column past the first 8191 lines is searched and replaced as any
// other: its user information is its own, not a superclass field's.
TEST_F(FindReplace, AColumnPastTheFirst8191IsSearchedByItsLine) {
  const int32_t cls = add("Wide", kFmtSchema);
  const fmtref ref{host.get(), cls};
  struct wide : schemafmt {
    using schemafmt::schemafmt;
    short fill(int32_t count) { return fieldlist(kFmtColFields, 1)->lstexp(count, 0); }
  };
  constexpr short kLast = 8200;
  {
    short err = 0;
    wide s(ref, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(s.insertColumn(str255("first", kCsetNative), kCharacter, 0, str255("", kCsetNative), 0, 0, 10), 0);
    ASSERT_EQ(s.fill(kLast), 0);
    ASSERT_EQ(s.getColumnCount(), kLast);
    s.setColumnNumber(kLast);
    fldval info;
    info.setchar(str255("old info", kCsetNative), 0);
    s.setUserInfo(info);
    ASSERT_EQ(s.save(1), 0);
  }
  call("'old info','new info'", "Wide");
  short err = 0;
  schemafmt s(ref, &err);
  ASSERT_EQ(err, 0);
  s.setColumnNumber(kLast);
  fldval info;
  s.getUserInfo(info);
  str255 text;
  info.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "new info");
}

TEST_F(FindReplace, TheLinesOfASearchClass) {
  const int32_t cls = add("Few", kFmtSearch);
  const fmtref ref{host.get(), cls};
  const locptype at(nullptr, ref);
  {
    short err = 0;
    srchfmt s(ref, &err);
    ASSERT_EQ(err, 0);
    const std::string calc = "len('old')>0";
    handle tokens;
    int32_t es = 0, ee = 0;
    ASSERT_EQ(dmcTokcalc(at, 1, kCsetNative, reinterpret_cast<const uchar*>(calc.data()),
                         static_cast<int32_t>(calc.size()), tokens, es, ee),
              0);
    s.setnum(1);
    qinfotype q;
    q.type = kSrchLineCalc;
    q.kind = 1;
    q.calc = 1;
    q.value.assign(tokens.data(), tokens.data() + tokens.used());
    tokens.alloc(0);
    s.setqinfo(q);
    ASSERT_EQ(s.save(1), 0);
  }
  auto calctext = [&] {
    short err = 0;
    srchfmt s(ref, &err);
    s.setnum(1);
    qinfotype q;
    s.getqinfo(q);
    handle text;
    uchar cset = 0;
    std::string out = dmcUntokcalc(at, 1, q.value.data(), static_cast<int32_t>(q.value.size()), text, cset) == 0
                          ? std::string(reinterpret_cast<const char*>(text.data()), static_cast<size_t>(text.used()))
                          : "<bad>";
    text.alloc(0);
    return out;
  };
  const std::string before = calctext();
  ASSERT_NE(before.find("'old'"), std::string::npos);
  // A calculation that no longer tokenises is refused and kept.
  EXPECT_EQ(call("\"'old'\",\"'old\",1,0", "Few"), "1:1/1/1");
  EXPECT_EQ(calctext(), before);
  EXPECT_EQ(call("'old','new'", "Few"), "1:1/1/0");
  std::string want = before;
  want.replace(want.find("'old'"), 5, "'new'");
  EXPECT_EQ(calctext(), want);
}

TEST_F(FindReplace, TheFieldNameOfASearchLine) {
  const int32_t file = add("Stock", kFmtFile);
  {
    short err = 0;
    filefmt f(fmtref{host.get(), file}, &err);
    ASSERT_EQ(err, 0);
    finfotype info;
    info.type = kCharacter;
    info.length = 20;
    for (short n = 1; n <= 2; ++n) {
      f.setnum(n);
      f.setname(str255(n == 1 ? "s_old" : "s_new", kCsetNative));
      f.setfinfo(info);
    }
    ASSERT_EQ(f.save(1), 0);
  }
  // The library gives the new file class a file number, as for a class
  // made in the class browser.
  host->addlfarr(file);
  const int32_t cls = add("Few", kFmtSearch);
  const fmtref ref{host.get(), cls};
  const locptype at(nullptr, ref);
  {
    short err = 0;
    srchfmt s(ref, &err);
    ASSERT_EQ(err, 0);
    qinfotype q;
    q.type = kSrchLineFirstComparison;
    ASSERT_TRUE(tqclientsvc::findname(at, str255("s_old", kCsetNative), q.field, 0));
    s.setnum(1);
    s.setqinfo(q);
    ASSERT_EQ(s.save(1), 0);
  }
  // The name of the field the line names, or "-" for none.
  auto field = [&] {
    short err = 0;
    srchfmt s(ref, &err);
    s.setnum(1);
    qinfotype q;
    s.getqinfo(q);
    if (q.field.fn == 0 && q.field.xn == 0) return std::string("-");
    str255 name;
    dmcGetname(q.field, 0, name);
    return std::string(name.view());
  };
  ASSERT_EQ(field(), "s_old");
  // A name that names nothing is refused; one of another field is taken.
  EXPECT_EQ(call("'old','gone'", "Few"), "1:1/1/1");
  EXPECT_EQ(field(), "s_old");
  EXPECT_EQ(call("'old','new'", "Few"), "1:1/1/0");
  EXPECT_EQ(field(), "s_new");
  // Emptying the name clears the line's field.
  EXPECT_EQ(call("'s_new',''", "Few"), "1:1/1/0");
  EXPECT_EQ(field(), "-");
}

TEST_F(FindReplace, ThePropertiesOfAWindowClassAndOfItsFields) {
  add("Win", kFmtWindow);
  const vars made = run(
      "set lst to $clib.$classes.Win.$objs.$add(kEntry,10,20,30,40)\n"
      "set lst to $clib.$classes.Win.$objs.$add(kPushButton,50,20,30,40)\n"
      "set s to concat($clib.$classes.Win.$desc.$assign('The old window'),"
      "$clib.$classes.Win.$objs.1.$name.$assign('oldname'),"
      "$clib.$classes.Win.$objs.2.$text.$assign('Keep the old'))");
  ASSERT_EQ(made.s, "111");
  // The class's description and its fields' names and texts are found and
  // replaced, each one a hit (the methods of Target have four more).
  EXPECT_EQ(call("'old','new'", "Win"), "1:1/3/0");
  EXPECT_EQ(run("set s to concat($clib.$classes.Win.$desc,'|',$clib.$classes.Win.$objs.1.$name,'|',"
                "$clib.$classes.Win.$objs.2.$text)").s,
            "The new window|newname|Keep the new");
  EXPECT_EQ(call("'old','new'", "Win"), "1:1/0/0");
  // Find stops at each property in turn (the class's, then each field's),
  // and Replace acts on the one Find stopped at.
  FARseqsvarstype state;
  state.findtext.set("new", kCsetNative);
  state.replacetext.set("third", kCsetNative);
  state.runstate |= FARseqsvarstype::kRunQuiet;
  const std::vector<fmtref> win{classof("Win")};
  std::vector<std::string> stops;
  for (int turn = 0; turn < 3; ++turn) {
    state.find(win, kFARfind, str255());
    stops.push_back(std::to_string(state.item.element) + ":" + std::to_string(state.hitcount));
  }
  EXPECT_EQ(stops, (std::vector<std::string>{"0:1", "1:1", "2:1"}));
  state.find(win, kFARreplace, str255());
  EXPECT_EQ(run("set s to concat($clib.$classes.Win.$desc,'|',$clib.$classes.Win.$objs.1.$name,'|',"
                "$clib.$classes.Win.$objs.2.$text)").s,
            "The new window|newname|Keep the third");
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
