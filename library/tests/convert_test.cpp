// Conversion of libraries written in older class row formats: small old
// libraries written by the test writer are opened, and what the classes,
// methods, settings and report hold afterwards is checked, as is the
// original file when a conversion cannot finish.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "engine/tstack.h"
#include "fields/tblconvert.h"
#include "library/colortables.h"
#include "library/convert.h"
#include "library/convrecords.h"
#include "library/tests/libfixture.h"
#include "library/tests/oldlibwriter.h"
#include "platform/ostext.h"

namespace {

using namespace libtest;
using oldlib::line;
using oldlib::linewithnumbers;

std::string res(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

bool yes(short) { return true; }

// A method's lines as (command, main parameter text) pairs.
struct shown {
  uint16_t command;
  std::string text;
  bool operator==(const shown& o) const { return command == o.command && text == o.text; }
};
std::ostream& operator<<(std::ostream& os, const shown& s) { return os << s.command << ":" << s.text; }

std::vector<shown> linesof(tqappfile* lib, int32_t cls, short g, short m) {
  std::vector<shown> out;
  instfmt view(fmtref{lib, cls});
  seqnrec1 rec;
  if (!view.getseqnrec1(g, m, rec)) return out;
  const locptype loc = oldlib::at(lib, cls);
  for (short i = 1; i <= rec.getccnt(); ++i) {
    sqctype1 l;
    rec.getsqc(i, l);
    ownedhandle h;
    uchar cs = 0;
    std::string text;
    if (l.untoksqs(0, loc, 0, h.h, cs, 0, nullptr) == 0 && h.h.used() > 0)
      text.assign(reinterpret_cast<const char*>(h.h.data()), static_cast<size_t>(h.h.used()));
    out.push_back({l.getsqc(), text});
  }
  return out;
}

std::string methodname(tqappfile* lib, int32_t cls, short g, short m) {
  str255 s;
  instfmt(fmtref{lib, cls}).getseqnname(g, m, s);
  return std::string(s.view());
}

int32_t rowversion(tqappfileStd& lib, int32_t cls) {
  std::shared_ptr<crbtype> row;
  if (lib.getfmt(cls, row, 0) != 0 || !row) return -1;
  return row->getlong(kFmtColVersion);
}

// The kind and token bytes of a calculation value.
std::pair<short, std::vector<uchar>> storedcalc(fldval* v) {
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  v->getcalc(kind, tokens, len, lock);
  return {kind, tokens ? std::vector<uchar>(tokens, tokens + len) : std::vector<uchar>{}};
}

bool reported(int32_t cls, int16_t message) {
  for (const convissue& i : conversionissues())
    if (i.cls == cls && i.message == message) return true;
  return false;
}

class Convert : public libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    qfile::setcanconvertproc(&yes);
  }
  void TearDown() override {
    qfile::clearfault();
    libenginefx::TearDown();
  }

  // Writes an old library of the classes; their numbers in order.
  std::vector<int32_t> writeold(const std::string& name, int32_t version, const std::vector<oldlib::oldclass>& classes,
                                const std::function<void(tqappfileStd&)>& before = {}) {
    std::vector<int32_t> numbers;
    auto lib = make(name);
    if (before) before(*lib);
    for (const oldlib::oldclass& c : classes) {
      numbers.push_back(oldlib::addclass(*lib, c));
      EXPECT_NE(numbers.back(), 0) << c.name;
    }
    EXPECT_EQ(oldlib::stampheader(*lib, version), 0);
    EXPECT_EQ(lib->close(), 0);
    return numbers;
  }

  // The temporary files conversion writes beside a library are gone.
  size_t filesinfolder() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
    return n;
  }

  std::string listing() const {
    std::string out;
    for (const auto& e : fs::directory_iterator(dir)) out += e.path().filename().string() + " ";
    return out;
  }
  // Lines tokenised without a class.
  sqctype1 text(uint16_t command, short kind, const std::string& t) { return oldlib::linewithtext(nullptr, 0, command, kind, t); }
};

// The version rules of one class row, read from a current library.
TEST_F(Convert, OneRowFollowsTheFormatVersionRules) {
  auto lib = make("rows.lbs");
  struct {
    int32_t version;
    short result;
    int32_t after;
  } const cases[] = {{0, kErrRowInvalid, 0}, {1, kErrRowTooOld, 1}, {2, kErrRowTooOld, 2}, {5, 0, 6}, {6, 0, 6}, {7, 0, 7}};
  for (const auto& c : cases) {
    oldlib::oldclass oc;
    oc.name = "v" + std::to_string(c.version);
    oc.version = c.version;
    const int32_t n = oldlib::addclass(*lib, oc);
    ASSERT_NE(n, 0);
    std::shared_ptr<crbtype> row;
    ASSERT_EQ(lib->getfmt(n, row, 0), 0);
    EXPECT_EQ(convertFormat(lib.get(), n, row, 0), c.result) << c.version;
    aparr().delfmthan(lib.get(), n, 0);
    lib->release(n);
    EXPECT_EQ(rowversion(*lib, n), c.after) << c.version;
    EXPECT_EQ(convertinglib, nullptr);
  }
  // Loading a class converts an old row as it is read; too old is refused.
  oldlib::oldclass five{"five", kFmtCode, 5, {{"", {}}}, {}, {}};
  const int32_t n5 = oldlib::addclass(*lib, five);
  std::shared_ptr<crbtype> row;
  EXPECT_EQ(lib->load(n5, row, 1), 0);
  EXPECT_EQ(row->getlong(kFmtColVersion), 6);
  lib->unload(n5);
  // A version 3 class read on its own has its second pass at once.
  oldlib::oldclass three{"three", kFmtCode, 3, {{"a", {text(76, 4, "1")}}, {"b", {line(51)}}}, {}, {}};
  const int32_t n3 = oldlib::addclass(*lib, three);
  EXPECT_EQ(lib->load(n3, row, 1), 0);
  EXPECT_EQ(row->getlong(kFmtColVersion), 6);
  lib->unload(n3);
  EXPECT_EQ(linesof(lib.get(), n3, 0, 0), (std::vector<shown>{{496, "b"}}));
  EXPECT_EQ(linesof(lib.get(), n3, 0, 1), (std::vector<shown>{{78, ""}}));
  oldlib::oldclass two{"two", kFmtCode, 2, {}, {}, {}};
  const int32_t n2 = oldlib::addclass(*lib, two);
  EXPECT_EQ(lib->load(n2, row, 1), kErrRowTooOld);
  EXPECT_EQ(rowversion(*lib, n2), 2);
  // Opened read-only, a row too old to convert says so as it does in a
  // library that may be written; only one that could be converted (but not
  // written back) is refused as read-only.
  oldlib::oldclass four{"four", kFmtCode, 4, {{"", {}}}, {}, {}};
  const int32_t n4 = oldlib::addclass(*lib, four);
  std::vector<int32_t> classes;
  for (int32_t v : {0, 1, 2}) {
    int32_t cls = 0;
    fmtty type = 0;
    ASSERT_TRUE(classdir(lib.get()).find(str255(("v" + std::to_string(v)).c_str(), kCsetNative), cls, type, 1, 1));
    classes.push_back(cls);
  }
  ASSERT_EQ(lib->close(), 0);
  tqappfileStd ro;
  ASSERT_EQ(openlib(ro, "rows.lbs", 0, 1), 0);
  const struct {
    int32_t cls;
    short result;
  } readonly[] = {{classes[0], kErrRowInvalid}, {classes[1], kErrRowTooOld}, {classes[2], kErrRowTooOld},
                  {n2, kErrRowTooOld}, {n4, 1593}};
  for (const auto& c : readonly) {
    EXPECT_EQ(ro.load(c.cls, row, 1), c.result) << c.cls;
    aparr().delfmthan(&ro, c.cls, 0);
  }
  ro.close();
}

// A version 3 library: methods named from their titles, old commands
// rewritten, unconvertible lines kept as comments and reported, a start-up
// task made from #LIBVARS, old system tables gone, settings brought up.
TEST_F(Convert, AVersion3LibraryIsConvertedWhole) {
  oldlib::oldclass code;
  code.name = "Tools";
  code.version = 3;
  {
    // Method 0: three lines with a quit-with-flag in the middle, a deleted
    // command, a renumbered window field command, a calculation without an
    // operand (cannot be converted).
    oldlib::method m0;
    m0.title = "doWork";
    m0.lines.push_back(line(49));
    m0.lines.push_back(line(42));
    m0.lines.push_back(line(360));
    m0.lines.push_back(linewithnumbers(221, 5, 0));
    m0.lines.push_back(line(1));
    code.methods.push_back(m0);
    // Method 1: no title; calls method 2 by number; method 2 is named.
    oldlib::method m1;
    m1.lines.push_back(text(76, 4, "2"));
    m1.lines.push_back(text(147, 16, "old help"));
    m1.lines.push_back(text(76, 4, "3"));
    m1.lines.push_back(text(76, 4, "Tools/calcTotals"));
    m1.lines.push_back(text(76, 4, "Other/calcTotals"));
    code.methods.push_back(m1);
    oldlib::method m2;
    m2.title = "calcTotals";
    m2.lines.push_back(line(51));
    code.methods.push_back(m2);
    // A method named by a number is no name a call can use.
    oldlib::method m3;
    m3.title = "12";
    m3.lines.push_back(line(51));
    code.methods.push_back(m3);
  }
  oldlib::oldclass libvars{"#LIBVARS", kFmtSystemTable, 3, {}, {}, {{"gCount", kInteger}, {"gName", kCharacter}, {"gSum", kNumber}}};
  oldlib::oldclass oldtable{res(9180), kFmtSystemTable, 3, {}, {}, {}};
  oldlib::oldclass window{"wMain", kFmtWindow, 3, {{"", {line(51)}}, {"onFirst", {text(147, 16, "first help"), line(51)}}, {"second", {}}},
                          {{{1, 7}}, {{1, 8}}}, {}};
  window.ivars = {{"iTotal", kNumber}};
  oldlib::oldclass people{"fPeople", kFmtFile, 3, {}, {}, {{"name", kCharacter}}};
  oldlib::oldclass search{"sFind", kFmtSearch, 3, {}, {{{1, 4}}}, {}};
  search.ivars = {{"iWho", kCharacter}};
  oldlib::oldclass menu{"mOld", kFmtMenu, 3, {{"File", {line(51)}}, {"Open", {line(51)}}}, {}, {}};
  menu.ivars = {{"iCount", kInteger}};
  const std::vector<int32_t> n = writeold("v3.lbs", 3, {code, libvars, oldtable, window, people, search, menu});
  const std::vector<uchar> before = file("v3.lbs");
  traceClear();

  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->open(nm(path("v3.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  EXPECT_EQ(converted, 1);
  EXPECT_NE(file("v3.lbs"), before);
  EXPECT_EQ(filesinfolder(), 1u);  // no copy left beside it
  // The report opens with the library's own name, not the copy's it was
  // converted in.
  ASSERT_FALSE(conversionissues().empty());
  EXPECT_EQ(conversionissues().front().text.rfind("v3.lbs ", 0), 0u) << conversionissues().front().text;

  classdir dir(lib.get());
  const int32_t tools = n[0];
  EXPECT_EQ(rowversion(*lib, tools), 6);
  EXPECT_EQ(rowversion(*lib, n[3]), 6);
  EXPECT_EQ(methodname(lib.get(), tools, 0, 0), "doWork");
  EXPECT_EQ(methodname(lib.get(), tools, 0, 1), res(2999) + "1");
  EXPECT_EQ(methodname(lib.get(), tools, 0, 2), "calcTotals");

  const std::vector<shown> m0 = linesof(lib.get(), tools, 0, 0);
  ASSERT_EQ(m0.size(), 5u);
  EXPECT_EQ(m0[0].command, 259);
  EXPECT_EQ(m0[1].command, 1);  // the flag set by a calculation ...
  EXPECT_EQ(m0[1].text, "1");
  EXPECT_EQ(m0[2].command, 41);  // ... and the quit after it
  EXPECT_EQ(m0[3], (shown{458, "5"}));
  EXPECT_EQ(m0[4].command, kSqcComment);
  EXPECT_EQ(m0[4].text.rfind(res(9193), 0), 0u) << m0[4].text;
  EXPECT_TRUE(reported(tools, kMsgUnconvertedLines));
  // The debugger's trace log has the line too, naming the class.
  {
    const std::vector<std::string> trace = traceLines();
    const std::string want = "Tools\t" + res(kMsgUnconvertedLines).replace(res(kMsgUnconvertedLines).find('$'), 1, "Tools");
    size_t at = 0;
    while (at < trace.size() && trace[at] != want) ++at;
    ASSERT_LT(at, trace.size()) << want;
    EXPECT_EQ(traceClass(at).cls, tools);
    EXPECT_EQ(traceClass(at).app, lib.get());
  }

  // The second pass: the call by number became a call by name in the class,
  // the old help line a comment.
  EXPECT_EQ(linesof(lib.get(), tools, 0, 1),
            (std::vector<shown>{{496, "calcTotals"},
                                {kSqcComment, res(9189)},
                                {76, "3"},
                                {496, "calcTotals"},
                                {76, "Other/calcTotals"}}));
  EXPECT_EQ(linesof(lib.get(), tools, 0, 2), (std::vector<shown>{{78, ""}}));

  // The start-up task holds the library variables; the old tables are gone.
  int32_t cls = 0;
  fmtty type = 0;
  EXPECT_FALSE(dir.find(str255("#LIBVARS", kCsetNative), cls, type, 1, 1));
  EXPECT_FALSE(dir.find(str255(res(9180).c_str(), kCsetNative), cls, type, 1, 1));
  ASSERT_TRUE(dir.find(str255(res(19246).c_str(), kCsetNative), cls, type, 1, 1));
  EXPECT_EQ(type, kFmtTask);
  ASSERT_EQ(lib->loadclass(cls), 0);
  rdeftype* vars = instfmt(fmtref{lib.get(), cls}).getvardef(125);
  ASSERT_NE(vars, nullptr);
  EXPECT_EQ(vars->fldcnt(), 3);
  fldval item;
  lib->getmisc(36, item);
  EXPECT_EQ(textval(item), res(19246));
  fldval design;
  dir.getinfo(tools, 13, design);
  EXPECT_EQ(std::string(classdir::nametext(design).view()), res(19246));
  fldval taskdesign;
  dir.getinfo(cls, 13, taskdesign);
  EXPECT_TRUE(classdir::nametext(taskdesign).empty());  // a task keeps its own
  EXPECT_EQ(instfmt(fmtref{lib.get(), cls}).getscnt(0), 0);  // no old standard menu to install
  lib->getmisc(38, item);
  EXPECT_EQ(item.getlong(), 8193);
  lib->getmisc(35, item);
  EXPECT_EQ(item.getlong(), 1);

  // The window's fields are field rows now, their old rows nested, and
  // nothing of the old layout is kept as it was.
  std::shared_ptr<crbtype> row;
  ASSERT_EQ(lib->load(n[3], row, 1), 0);
  short err = 0;
  appfmt wfmt(row.get(), 0, lib.get(), &err);
  EXPECT_EQ(wfmt.getfldident(1), 1007);
  EXPECT_EQ(wfmt.getfldident(2), 1008);
  crbtype* nested = nullptr;
  if (lsttype* fields = wfmt.getfldcrb(2, 0)) {
    fldval* def = nullptr;
    fields->getcvalp(2, kFldColDefinition, def, 0);
    nested = def && !def->isempty() ? def->getcrbptr(0, convrec::objectdef(), 0, 0) : nullptr;
  }
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->getlong(1), 8);  // the old row with its ident
  EXPECT_FALSE(reported(n[3], kErrLayoutNotBuilt));
  // Method k of the old window was field k's: it names the field and its
  // lines are the field's event method; method 0 constructs.
  str255 fieldname;
  wfmt.getfldname(1, fieldname);
  EXPECT_EQ(std::string(fieldname.view()), "onFirst");
  {
    // Its help line became the field's tooltip.
    crbtype* first = convrec::definitionrow(wfmt.getfldcrb(1, 0), 1, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(first, nullptr);
    fldval* tip = nullptr;
    first->getfvalp(convrec::kObjTooltip, tip, 0);
    EXPECT_EQ(calcvaluetext(oldlib::at(lib.get(), n[3]), tip), "first help");
  }
  wfmt.getfldname(2, fieldname);
  EXPECT_EQ(std::string(fieldname.view()), "second");
  EXPECT_EQ(methodname(lib.get(), n[3], 0, 0), "$construct");
  EXPECT_EQ(methodname(lib.get(), n[3], 1, 0), "$event");
  EXPECT_EQ(linesof(lib.get(), n[3], 1, 0), (std::vector<shown>{{kSqcComment, res(9189)}, {78, ""}}));
  instfmt wview(fmtref{lib.get(), n[3]});
  EXPECT_EQ(wview.getscnt(0), 1);
  EXPECT_EQ(wview.getscnt(2), 0);
  ASSERT_NE(wview.getvardef(121), nullptr);
  EXPECT_EQ(wview.getvardef(121)->fldcnt(), 1);
  EXPECT_TRUE(wview.getvardef(126) == nullptr || wview.getvardef(126)->fldcnt() == 0);
  lib->unload(n[3]);
  // A search class keeps its idents; it is designed in the start-up task.
  ASSERT_EQ(lib->load(n[5], row, 1), 0);
  EXPECT_EQ(appfmt(row.get(), 0, lib.get(), &err).getfldident(1), 4);
  EXPECT_FALSE(reported(n[5], kErrLayoutNotBuilt));
  rdeftype* svars = instfmt(fmtref{lib.get(), n[5]}).getvardef(121);
  ASSERT_NE(svars, nullptr);
  EXPECT_EQ(svars->fldcnt(), 1);
  // A menu's title method constructs it; its other methods made its lines.
  EXPECT_EQ(methodname(lib.get(), n[6], 0, 0), "$construct");
  EXPECT_EQ(methodname(lib.get(), n[6], 0, 1), "Open");
  ASSERT_NE(instfmt(fmtref{lib.get(), n[6]}).getvardef(121), nullptr);
  EXPECT_EQ(instfmt(fmtref{lib.get(), n[6]}).getvardef(121)->fldcnt(), 1);
  EXPECT_FALSE(reported(n[6], kErrLayoutNotBuilt));
  dir.getinfo(n[5], 13, design);
  EXPECT_EQ(std::string(classdir::nametext(design).view()), res(19246));
  lib->unload(n[5]);

  // A second open converts nothing.
  ASSERT_EQ(lib->close(), 0);
  const std::vector<uchar> once = file("v3.lbs");
  ASSERT_EQ(lib->open(nm(path("v3.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  EXPECT_EQ(converted, 0);
  ASSERT_EQ(lib->close(), 0);
  EXPECT_EQ(file("v3.lbs"), once);
}

// A library opened through a symbolic link is converted in the file the
// link names: the link stays a link, and the file behind it opens as a
// current library afterwards.
TEST_F(Convert, ALibraryOpenedThroughALinkIsConvertedWhereItLies) {
  oldlib::oldclass a{"a", kFmtCode, 3, {{"first", {line(42)}}}, {}, {}};
  writeold("real.lbs", 3, {a});
  fs::create_symlink(path("real.lbs"), path("link.lbs"));
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->open(nm(path("link.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  EXPECT_EQ(converted, 1);
  ASSERT_EQ(lib->close(), 0);
  EXPECT_TRUE(fs::is_symlink(path("link.lbs")));
  EXPECT_EQ(filesinfolder(), 2u) << listing();
  for (const char* name : {"real.lbs", "link.lbs"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(lib->open(nm(path(name)), filevref_struct{}, 0, 0, 0, converted), 0);
    EXPECT_EQ(converted, 0);
    int32_t n = 0;
    fmtty type = 0;
    ASSERT_TRUE(classdir(lib.get()).find(nm("a"), n, type, 1, 1));
    EXPECT_EQ(rowversion(*lib, n), 6);
    ASSERT_EQ(lib->close(), 0);
  }
}

// A library whose folder has a name beyond plain ASCII is converted in its
// file too, opened there or through a link: the paths of the file and of
// its copy are in the operating system's form, names inside the program in
// the platform set.
TEST_F(Convert, ALibraryInAFolderOfAnyNameIsConvertedWhereItLies) {
  struct {
    const char* folder;  // where the library lies
    bool throughlink;    // opened through a link beside the test's folder
  } const cases[] = {{"Biblioth\xc3\xa8que", false}, {"Biblioth\xc3\xa8que", true}, {"\xc3\x85r", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + (c.throughlink ? " through a link" : ""));
    oldlib::oldclass a{"a", kFmtCode, 3, {{"first", {line(42)}}}, {}, {}};
    // Written in a folder of a plain name, which then takes its own.
    fs::create_directories(path("plain"));
    writeold("plain/real.lbs", 3, {a});
    fs::rename(path("plain"), path(c.folder));
    const std::string real = path(std::string(c.folder) + "/real.lbs");
    const std::string opened = c.throughlink ? path("link.lbs") : real;
    if (c.throughlink) fs::create_symlink(real, opened);
    // Names inside the program are in the platform set.
    std::string name;
    ASSERT_TRUE(ostext::utf8ToMacRoman(opened, name, '?'));
    auto lib = std::make_unique<tqappfileStd>();
    uchar converted = 0;
    ASSERT_EQ(lib->open(str255(name.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, converted), 0);
    EXPECT_EQ(converted, 1);
    ASSERT_EQ(lib->close(), 0);
    EXPECT_EQ(fs::is_symlink(opened), c.throughlink);
    size_t files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(path(c.folder))) ++files;
    EXPECT_EQ(files, 1u);  // the converted file alone, no copy beside it
    ASSERT_EQ(lib->open(str255(name.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, 0, converted), 0);
    EXPECT_EQ(converted, 0);
    int32_t n = 0;
    fmtty type = 0;
    ASSERT_TRUE(classdir(lib.get()).find(nm("a"), n, type, 1, 1));
    EXPECT_EQ(rowversion(*lib, n), 6);
    ASSERT_EQ(lib->close(), 0);
    fs::remove_all(path(c.folder));
    fs::remove(opened);
  }
}

// The rewrites of single version 3 lines, each in a method of its own: the
// command and main parameter text each ends with.
TEST_F(Convert, Version3LinesAreRewrittenOneByOne) {
  sqctype1 message(141);
  message.setsqfl(3);
  sqctype1 flagged(261);
  flagged.setsqfl(1);
  flagged.setsqfl(2);
  struct {
    sqctype1 line;
    shown after;
  } cases[] = {
      // Window names with their options, as the tokeniser writes them back.
      {text(70, 16, "wReport " + res(9191)), {70, "wReport/" + res(8211)}},
      {text(184, 16, "wMain " + res(8240)), {184, "wMain/" + res(8210)}},
      {text(1822, 16, "wMain(1)"), {184, "wMain/" + res(8217) + " (1)"}},
      {text(1823, 16, "wMain"), {184, "wMain/" + res(8212)}},
      {text(231, 16, "oracle"), {231, "oracle"}},  // no old session words: unchanged
      {text(1807, 16, "tools"), {1807, "T_tools"}},
      // A call (40 became 76) of a method named alone is one of the class
      // itself: it runs as its own method.
      {text(40, 16, "other"), {496, "other"}},
      {text(116, 16, "12"), {463, "12"}},
      {text(116, 16, "name"), {116, "name"}},
      {linewithnumbers(246, 9, 0), {246, "9"}},
      {linewithnumbers(297, 4, 5), {297, ""}},  // two different operands: unchanged
      {message, {141, ""}},
      {flagged, {261, ""}},
      // An old word that begins with another old word is the longer one.
      {text(184, 16, "wMain " + res(8242)), {184, "wMain/" + res(8211)}},
  };
  oldlib::oldclass code{"Lines", kFmtCode, 3, {}, {}, {}};
  for (auto& c : cases) code.methods.push_back({"m" + std::to_string(code.methods.size()), {c.line}});
  // Lines commented out: a standard menu, and commands with no successor.
  code.methods.push_back({"menu", {text(40, 16, "*File")}});
  code.methods.push_back({"gone", {line(94)}});
  // A method whose added lines would not fit keeps its lines as they were.
  code.methods.push_back({"full", std::vector<sqctype1>(200, line(42))});
  // A calculation with option 3 is followed by the line the template makes
  // of its operand's name.
  sqctype1 calc(1);
  {
    fldfnxn hash;
    hash.loc = oldlib::at(nullptr, 0);
    hash.fn = 100;
    hash.xn = 5;
    calc.setsqfd(hash.loc, hash);
    calc.setsqfl(3);
    calc.setsqfl(2);
  }
  code.methods.push_back({"calc", {calc}});
  const std::vector<int32_t> n = writeold("lines.lbs", 3, {code});
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->open(nm(path("lines.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const std::vector<shown> got = linesof(lib.get(), n[0], 0, static_cast<short>(i));
    ASSERT_EQ(got.size(), 1u) << i;
    EXPECT_EQ(got[0], cases[i].after) << i;
  }
  // The message line's flags: old flag 3 became flag 2, flag 1 follows old flag 2.
  instfmt view(fmtref{lib.get(), n[0]});
  seqnrec1 rec;
  ASSERT_TRUE(view.getseqnrec1(0, 11, rec));
  sqctype1 l;
  rec.getsqc(1, l);
  EXPECT_FALSE(l.sqfl(1));
  EXPECT_TRUE(l.sqfl(2));
  EXPECT_FALSE(l.sqfl(3));
  ASSERT_TRUE(view.getseqnrec1(0, 12, rec));
  rec.getsqc(1, l);
  EXPECT_FALSE(l.sqfl(1));
  EXPECT_TRUE(l.sqfl(2));
  for (short m : {static_cast<short>(std::size(cases)), static_cast<short>(std::size(cases) + 1)}) {
    const std::vector<shown> got = linesof(lib.get(), n[0], 0, m);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].command, kSqcComment);
    ASSERT_TRUE(view.getseqnrec1(0, m, rec));
    rec.getsqc(1, l);
    fldval note;
    l.getinlinecomment(oldlib::at(lib.get(), n[0]), note);
    EXPECT_EQ(textval(note), res(9197)) << m;
  }
  const std::vector<shown> full = linesof(lib.get(), n[0], 0, static_cast<short>(std::size(cases) + 2));
  EXPECT_EQ(full.size(), 200u);
  EXPECT_EQ(full.back().command, 42);
  EXPECT_TRUE(reported(n[0], kMsgUnconvertedLines));
  const short calcmethod = static_cast<short>(std::size(cases) + 3);
  const std::vector<shown> calcs = linesof(lib.get(), n[0], 0, calcmethod);
  ASSERT_EQ(calcs.size(), 2u);
  EXPECT_EQ(calcs[0].command, 1);
  EXPECT_EQ(calcs[1], (shown{1827, "#5.$redraw()"}));
  ASSERT_TRUE(view.getseqnrec1(0, calcmethod, rec));
  rec.getsqc(1, l);
  EXPECT_FALSE(l.sqfl(3));
  EXPECT_TRUE(l.sqfl(2));  // options other than 1, 3 and 4 are kept
}

// Version 4 rows keep the rewrites only version 3 needed; every version
// loses the deleted commands and renumbers window field commands.
TEST_F(Convert, Version4And5KeepWhatTheyHadAlready) {
  oldlib::oldclass code;
  code.name = "Calc";
  oldlib::method m;
  m.title = "go";
  sqctype1 msg(140);
  msg.setsqfl(2);
  m.lines = {line(42), msg, line(361), linewithnumbers(286, 3, 3), line(51), line(452)};
  code.methods.push_back(m);
  for (int32_t version : {4, 5}) {
    SCOPED_TRACE(version);
    code.version = version;
    const std::string name = "v" + std::to_string(version) + ".lbs";
    const std::vector<int32_t> n = writeold(name, version, {code});
    auto lib = std::make_unique<tqappfileStd>();
    uchar converted = 0;
    // A shared library is converted when no other process has it open.
    const uchar shared = version == 5 ? 1 : 0;
    ASSERT_EQ(lib->open(nm(path(name)), filevref_struct{}, shared, 0, 0, converted), 0);
    EXPECT_EQ(lib->ismultiuser(), shared);
    EXPECT_EQ(rowversion(*lib, n[0]), 6);
    classdir dir(lib.get());
    int32_t task = 0;
    fmtty type = 0;
    const bool hastask = dir.find(str255(res(19246).c_str(), kCsetNative), task, type, 1, 1);
    if (version == 4) {
      std::vector<shown> lines = linesof(lib.get(), n[0], 0, 0);
      std::vector<uint16_t> commands;
      for (const shown& s : lines) commands.push_back(s.command);
      EXPECT_EQ(commands, (std::vector<uint16_t>{42, 140, 464, 51}));
      EXPECT_TRUE(hastask);
    } else {
      // Version 5 rows are in the current form already: only stamped.
      EXPECT_FALSE(hastask);
    }
    ASSERT_EQ(lib->close(), 0);
  }
}

// A version 4 library installs its old standard menu from the start-up
// task; one whose first menu has lines already was converted before and is
// only stamped.
TEST_F(Convert, Version4StandardMenuAndRestamping) {
  oldlib::oldclass menu{res(711), kFmtMenu, 4, {}, {}, {}};
  oldlib::oldclass code{"Code", kFmtCode, 4, {{"go", {line(49), line(360)}}}, {}, {}};
  std::vector<int32_t> n = writeold("menu.lbs", 4, {menu, code});
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->open(nm(path("menu.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  EXPECT_EQ(converted, 1);
  classdir dir(lib.get());
  int32_t task = 0;
  fmtty type = 0;
  ASSERT_TRUE(dir.find(str255(res(19246).c_str(), kCsetNative), task, type, 1, 1));
  ASSERT_EQ(lib->loadclass(task), 0);
  EXPECT_EQ(linesof(lib.get(), task, 0, 0), (std::vector<shown>{{180, res(711)}}));
  EXPECT_EQ(linesof(lib.get(), n[1], 0, 0), (std::vector<shown>{{259, ""}}));
  ASSERT_EQ(lib->close(), 0);

  menu.menulines = 2;
  n = writeold("again.lbs", 4, {menu, code});
  ASSERT_EQ(lib->open(nm(path("again.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  EXPECT_EQ(converted, 0);
  EXPECT_EQ(rowversion(*lib, n[1]), 6);
  EXPECT_EQ(linesof(lib.get(), n[1], 0, 0), (std::vector<shown>{{49, ""}, {360, ""}}));
}

// With code classes asked for, a menu of version 4 becomes a code class of
// its name holding its methods and a menu of the pattern name calling them;
// references to it from other classes go to the menu. A menu whose new name
// is taken stays whole and is reported.
TEST_F(Convert, MenusAreSplitIntoCodeClassesWhenAsked) {
  oldlib::oldclass menu{"mFile", kFmtMenu, 4, {{"doOpen", {line(51)}}}, {}, {}};
  oldlib::oldclass user{"Main", kFmtCode, 4, {{"start", {text(180, 4, "mFile")}}}, {}, {}};
  oldlib::oldclass other{"mEdit", kFmtMenu, 4, {{"doCut", {line(51)}}}, {}, {}};
  oldlib::oldclass taken{"mEdit_menu", kFmtCode, 4, {}, {}, {}};
  makecodeclasses() = 1;
  const std::vector<int32_t> n = writeold("split.lbs", 4, {menu, user, other, taken});
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  const short err = lib->open(nm(path("split.lbs")), filevref_struct{}, 0, 0, 0, converted);
  makecodeclasses() = 0;
  ASSERT_EQ(err, 0);
  ASSERT_EQ(res(19240), "$_menu");
  classdir dir(lib.get());
  int32_t cls = 0;
  fmtty type = 0;
  ASSERT_TRUE(dir.find(str255("mFile", kCsetNative), cls, type, 1, 1));
  EXPECT_EQ(type, kFmtCode);
  ASSERT_EQ(lib->loadclass(cls), 0);
  EXPECT_EQ(methodname(lib.get(), cls, 0, 0), res(19241));
  EXPECT_EQ(linesof(lib.get(), cls, 0, 0), (std::vector<shown>{{51, ""}}));  // a version 4 line stays
  ASSERT_TRUE(dir.find(str255("mFile_menu", kCsetNative), cls, type, 1, 1));
  EXPECT_EQ(cls, n[0]);
  EXPECT_EQ(type, kFmtMenu);
  ASSERT_EQ(lib->loadclass(cls), 0);
  EXPECT_EQ(linesof(lib.get(), cls, 0, 0), (std::vector<shown>{{76, "mFile/" + res(19241)}}));
  ASSERT_EQ(lib->loadclass(n[1]), 0);
  EXPECT_EQ(linesof(lib.get(), n[1], 0, 0), (std::vector<shown>{{180, "mFile_menu"}}));
  // The other menu's new name was a class already.
  EXPECT_TRUE(reported(n[2], 19242));
  dir.getty(n[2], type);
  EXPECT_EQ(type, kFmtMenu);
  ASSERT_EQ(lib->loadclass(n[2]), 0);
  EXPECT_EQ(linesof(lib.get(), n[2], 0, 0), (std::vector<shown>{{51, ""}}));  // its methods stayed
}

// A class row too old to read inside an old library becomes an empty
// class of its type and is reported; the pass goes on.
TEST_F(Convert, ARowTooOldBecomesAnEmptyClass) {
  oldlib::oldclass old{"ancient", kFmtCode, 2, {{"x", {line(51)}}}, {}, {}};
  oldlib::oldclass fine{"fine", kFmtCode, 4, {{"y", {line(360), line(49)}}}, {}, {}};
  oldlib::oldclass damaged{"damaged", kFmtCode, 4, {}, {}, {}};
  std::vector<int32_t> n;
  {
    auto lib = make("mixed.lbs");
    for (const oldlib::oldclass* c : {&old, &fine, &damaged}) n.push_back(oldlib::addclass(*lib, *c));
    // The last one's class row is bytes no row reads.
    ASSERT_EQ(lib->crbFindid(n[2]), 21);
    const std::vector<uchar> junk(40, 0xEE);
    fldval v;
    v.setbinary(kBinary, junk.data(), static_cast<int32_t>(junk.size()), 0);
    lib->crbPutfval(11, v);
    v.setlong(static_cast<int32_t>(junk.size()));
    lib->crbPutfval(12, v);
    ASSERT_EQ(lib->crbUpdate(), 0);
    ASSERT_EQ(oldlib::stampheader(*lib, 4), 0);
    ASSERT_EQ(lib->close(), 0);
  }
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->open(nm(path("mixed.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  EXPECT_TRUE(reported(n[0], kMsgReplacedEmpty));
  EXPECT_EQ(rowversion(*lib, n[0]), 6);
  classdir dir(lib.get());
  fmtty type = 0;
  dir.getty(n[0], type);
  EXPECT_EQ(type, kFmtCode);
  EXPECT_TRUE(linesof(lib.get(), n[0], 0, 0).empty());
  EXPECT_EQ(linesof(lib.get(), n[1], 0, 0), (std::vector<shown>{{259, ""}}));
  EXPECT_TRUE(reported(n[2], kMsgConvertFailed));
}

// A conversion that cannot finish (any write failing, at any point) leaves
// the library as it was and nothing beside it; once writes work again the
// library converts.
TEST_F(Convert, AConversionThatCannotFinishLeavesTheLibraryUntouched) {
  oldlib::oldclass a{"a", kFmtCode, 3, {{"first", {line(42), line(49)}}, {"second", {line(360)}}}, {}, {}};
  oldlib::oldclass b{"b", kFmtFile, 3, {}, {}, {{"f", kInteger}}};
  writeold("stop.lbs", 3, {a, b});
  const std::vector<uchar> original = file("stop.lbs");
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  // The writes of a whole conversion, counted on a copy.
  writefile("count.lbs", original);
  qfile::clearfault();
  ASSERT_EQ(lib->open(nm(path("count.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  const int32_t writes = qfile::writecount();
  ASSERT_EQ(lib->close(), 0);
  fs::remove(path("count.lbs"));
  int failures = 0;
  bool savereported = false;
  // A single failing write (the rest work), then every write failing from
  // one on (as if the program stopped there).
  for (uchar sticky : {0, 1})
  for (int32_t at = 1; at <= writes + 1; at += at / 4 + 1) {
    qfilefault fault;
    fault.failat = at;
    fault.sticky = sticky;
    qfile::setfault(fault);
    const short err = lib->open(nm(path("stop.lbs")), filevref_struct{}, 0, 0, 0, converted);
    qfile::clearfault();
    if (err == 0) {
      if (sticky) break;
      // Converted in spite of a write that failed before the conversion
      // ran: start again from the old library.
      ASSERT_EQ(lib->close(), 0);
      writefile("stop.lbs", original);
      continue;
    }
    ++failures;
    if (err == kErrLibNotConverted) {
      bool named = false;
      for (const convissue& i : conversionissues()) {
        if (i.message != kMsgConvertSave) continue;
        named = true;
        // Said of the library, whose copy was closed by then.
        EXPECT_EQ(std::string(i.name.view()), "stop.lbs") << "write " << at;
        EXPECT_NE(i.text.find("stop.lbs"), std::string::npos) << i.text;
      }
      EXPECT_TRUE(named) << "write " << at;
      savereported = savereported || named;
    }
    EXPECT_EQ(filesinfolder(), 1u) << "write " << at << " " << listing();
    EXPECT_FALSE(lib->isopen());
    if (file("stop.lbs") == original) continue;
    // Past the rename the library is converted whole: only opening it
    // again failed, and it opens now without converting anything.
    ASSERT_EQ(lib->open(nm(path("stop.lbs")), filevref_struct{}, 0, 0, 0, converted), 0) << "write " << at;
    EXPECT_EQ(converted, 0);
    break;
  }
  EXPECT_GT(failures, 3);
  EXPECT_TRUE(savereported);
  // Refusing the question changes nothing either.
  if (lib->isopen()) {
    ASSERT_EQ(lib->close(), 0);
  }
  writeold("asked.lbs", 3, {a});
  const std::vector<uchar> asked = file("asked.lbs");
  qfile::setcanconvertproc(nullptr);
  EXPECT_EQ(lib->open(nm(path("asked.lbs")), filevref_struct{}, 0, 0, 0, converted), kErrNotLibrary);
  EXPECT_EQ(file("asked.lbs"), asked);
}

}  // namespace

// The header row and object records of a class as the conversion left them
// (read back from the library after it was closed and opened again).
struct layout {
  std::map<short, uint32_t> head;
  std::vector<std::map<short, uint32_t>> fields, background;
  std::vector<std::string> names;
};

layout readlayout(tqappfileStd& lib, int32_t cls, const std::vector<short>& headcols,
                  const std::vector<short>& objcols) {
  layout out;
  std::shared_ptr<crbtype> row;
  if (lib.load(cls, row, 1) != 0 || !row) return out;
  short err = 0;
  appfmt fmt(row.get(), 0, &lib, &err);
  if (crbtype* h = convrec::rowin(fmt.getfvalp(kFmtColHeader, 0), convrec::headdef(), convrec::kHeadColumns))
    for (short c : headcols) out.head[c] = static_cast<uint32_t>(h->getlong(c));
  for (const short column : {kFmtColFields, kFmtColBackground}) {
    fldval* v = fmt.getfvalp(column, 0);
    lsttype* list = v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0);
    for (int32_t n = 1; list && n <= list->linecnt(); ++n) {
      std::map<short, uint32_t> rec;
      if (crbtype* r = convrec::definitionrow(list, n, convrec::objectdef(), convrec::kObjColumns))
        for (short c : objcols) rec[c] = static_cast<uint32_t>(r->getlong(c));
      rec[0] = static_cast<uint32_t>(fmt.getfldident(static_cast<short>(column == kFmtColFields ? n : kFirstBackground + n)));
      (column == kFmtColFields ? out.fields : out.background).push_back(rec);
      if (column == kFmtColFields) {
        str255 name;
        fmt.getfldname(static_cast<short>(n), name);
        out.names.emplace_back(name.view());
      }
    }
  }
  lib.unload(cls);
  return out;
}

// Old window and report layouts: header colours, the colour rule, types,
// borders, 3D kinds, report sections and totals, text objects last. The
// values are the ones the rules give; they are read after a second open, so
// they went through the library store.
TEST_F(Convert, WindowAndReportLayoutsFollowTheRules) {
  using namespace convrec;
  constexpr uint32_t D = 0x80000031u;
  oldlib::oldclass window{"wOld", kFmtWindow, 3, {}, {}, {}};
  window.head = {{kHeadColour, 0}, {kHeadColour2, 2005}, {kHeadOptions, 1}, {kHeadPattern, 1}};
  window.v3fields = {
      {{1, 1}, {kObjType, 15}, {kObjForeground, 2005}, {kObjBackground, 7}, {kObjGroup, 4}},
      {{1, 2}, {kObjType, 1}, {kObjStyle, 1}, {kObj3DValue, -1}},
      {{1, 3}, {kObjType, 0}, {kObjStyle, 2}, {kObjHeight, -3}, {kObjGroup, 9}},
      {{1, 4}, {kObjType, 0}, {kObj3DKind, 2}, {kObjHeight, 40}},
      {{1, 5}, {kObjType, 9}},
      {{1, 6}, {kObjType, 11}},
  };
  window.v3fieldtexts = {{6, kObjData, "total/2 * 3"}};
  window.v3background = {
      {{1, 6}, {kObjType, 16}},
      {{1, 7}, {kObjType, 20}, {kObjForeground, 5}, {kObjBorder, 1}},
  };
  oldlib::oldclass report{"rOld", kFmtReport, 3, {}, {}, {}};
  report.head = {{kHeadColour, 5}};
  report.reportparms = {{kParmPaged, 1}, {kParmPageMode, 6}};
  report.v3fields = {
      {{1, 1}, {kObjType, 32}, {kObjSection, 16}},
      {{1, 2}, {kObjType, 0}, {kObjFlags, 0x100000}, {kObjTop, 3}},
      {{1, 3}, {kObjType, 32}, {kObjSection, 15}, {kObjTop, 4}},
      {{1, 4}, {kObjType, 32}, {kObjSection, 20}, {kObjTop, 5}},
  };
  const std::vector<int32_t> n =
      writeold("layout.lbs", 3, {window, report}, [](tqappfileStd& lib) {
        // Colour 5 is palette entry 200, colour 7 no entry.
        lib.getcolormap().setentry(6, 200);
        lib.getcolormap().setentry(8, 0xFFFF);
        ASSERT_EQ(savecolormap(&lib), 0);
      });
  const uint32_t five = static_cast<uint32_t>(currentpalette().getcolor(200));
  ASSERT_NE(five, 0u);
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->open(nm(path("layout.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  ASSERT_EQ(converted, 1);
  // Nothing of either layout is kept as it was: the fields take the
  // rectangles they had, the report's sections are named by their kinds.
  EXPECT_FALSE(reported(n[0], kErrLayoutNotBuilt));
  EXPECT_FALSE(reported(n[1], kErrLayoutNotBuilt));
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(lib->open(nm(path("layout.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  ASSERT_EQ(converted, 0);

  const std::vector<short> head{kHeadColour, kHeadPattern, kHeadColour2, kHeadOptions, kHeadMaxGroup,
                                kHeadMenuBar, kHeadToolBar, kHeadStatusBar};
  const std::vector<short> obj{kObjType,   kObjStyle,   kObjForeground, kObjBackground, kObjBorder,
                               kObj3DKind, kObj3DValue, kObjFlags,      kObjSection,    kObjTotal,
                               kObjTop,    kObjLeft,    kObjWidth,      kObjHeight,     1};
  const layout w = readlayout(*lib, n[0], head, obj);
  // c1 default, c2 = 2005 with the option bit: pattern 1 becomes 0.
  EXPECT_EQ(w.head.at(kHeadColour), D);
  EXPECT_EQ(w.head.at(kHeadColour2), 0x80000023u);
  EXPECT_EQ(w.head.at(kHeadPattern), 0u);
  EXPECT_EQ(w.head.at(kHeadMaxGroup), 9u);
  for (short c : {kHeadMenuBar, kHeadToolBar, kHeadStatusBar}) EXPECT_EQ(w.head.at(c), 1u) << c;
  ASSERT_EQ(w.fields.size(), 6u);
  struct expect {
    uint32_t type, fore, back, border, kind3d, value3d, flags;
  } const fields[] = {
      {15, 0x80000023u, D, 0, 0, 0, 0},                 // type 15 stays; 7 is no colour of the table
      {1, D, D, 0, 3, 0, 0},                            // a button with a 3D value has no border
      {16, D, D, 0, 1, 0, 0x4000},                      // three lines high: a multi-line field
      {16, 0x80000023u, 0x80000033u, 0, 0, 0, 0},       // the window's colours; 40 high: two lines
      {9, D, D, 0, 8, 0, 0},
  };
  for (size_t i = 0; i < std::size(fields); ++i) {
    const auto& got = w.fields[i];
    const expect& e = fields[i];
    EXPECT_EQ(got.at(0), 1000 + i + 1) << i;  // the field row's ident
    EXPECT_EQ(got.at(1), i + 1) << i;         // the old row, nested, keeps its own
    EXPECT_EQ(got.at(kObjType), e.type) << i;
    EXPECT_EQ(got.at(kObjForeground), e.fore) << i;
    EXPECT_EQ(got.at(kObjBackground), e.back) << i;
    EXPECT_EQ(got.at(kObjBorder), e.border) << i;
    EXPECT_EQ(got.at(kObj3DKind), e.kind3d) << i;
    EXPECT_EQ(got.at(kObj3DValue), e.value3d) << i;
    EXPECT_EQ(got.at(kObjFlags), e.flags) << i;
    EXPECT_EQ(got.at(kObjStyle), 0u) << i;
  }
  // The rectangle a field had in the old version, moved up and left by one
  // as it is in no container: a type 9 field at (0, 0) had a frame of two.
  EXPECT_EQ(static_cast<int32_t>(w.fields[4].at(kObjLeft)), -2);
  EXPECT_EQ(static_cast<int32_t>(w.fields[4].at(kObjTop)), -2);
  EXPECT_EQ(w.fields[4].at(kObjWidth), 4u);
  EXPECT_EQ(w.fields[4].at(kObjHeight), 4u);
  // A type 11 field keeps the text after the "/" as a calculation.
  {
    std::shared_ptr<crbtype> row;
    ASSERT_EQ(lib->getfmt(n[0], row, 0), 0);
    short err = 0;
    appfmt fmt(row.get(), 0, lib.get(), &err);
    crbtype* r = definitionrow(fmt.getfldcrb(6, 0), 6, objectdef(), kObjColumns);
    ASSERT_NE(r, nullptr);
    fldval* data = nullptr;
    r->getfvalp(kObjData, data, 0);
    EXPECT_EQ(calcvaluetext(oldlib::at(lib.get(), n[0]), data), "2*3");
    // The text of the calculation goes once it has been read.
    EXPECT_LT(retained([&] { calcvaluetext(oldlib::at(lib.get(), n[0]), data); }), 8192);
    EXPECT_EQ(storedcalc(data).first, 1);
    lib->release(n[0]);
    aparr().delfmthan(lib.get(), n[0], 0);
  }
  // Background: the text object (16 became 64) now comes after the frame
  // (20 became 68), whose set colour keeps and whose border goes.
  ASSERT_EQ(w.background.size(), 2u);
  EXPECT_EQ(w.background[0].at(0), 1007u);
  EXPECT_EQ(w.background[0].at(kObjType), 68u);
  EXPECT_EQ(w.background[0].at(kObjForeground), five);
  EXPECT_EQ(w.background[0].at(kObjBackground), 0xFFFFFFu);
  EXPECT_EQ(w.background[0].at(kObjBorder), 0u);
  EXPECT_EQ(w.background[1].at(0), 1006u);
  EXPECT_EQ(w.background[1].at(kObjType), 64u);
  EXPECT_EQ(w.background[1].at(kObjBorder), 15u);
  EXPECT_EQ(w.background[1].at(kObjForeground), 0u);
  EXPECT_EQ(w.background[1].at(kObjBackground), D);

  const layout r = readlayout(*lib, n[1], head, obj);
  // c1 a palette colour, no second colour: pattern 1, c2 0; the report bit.
  EXPECT_EQ(r.head.at(kHeadColour), five);
  EXPECT_EQ(r.head.at(kHeadColour2), 0u);
  EXPECT_EQ(r.head.at(kHeadPattern), 1u);
  EXPECT_EQ(r.head.at(kHeadOptions), 0x100u);
  {
    // Paged with page mode 6: 6 - 4.
    std::shared_ptr<crbtype> row;
    ASSERT_EQ(lib->getfmt(n[1], row, 0), 0);
    short err = 0;
    appfmt fmt(row.get(), 0, lib.get(), &err);
    crbtype* h = rowin(fmt.getfvalp(kFmtColHeader, 0), headdef(), kHeadColumns);
    ASSERT_NE(h, nullptr);
    fldval* p = nullptr;
    h->getfvalp(kHeadReportParms, p, 0);
    crbtype* parms = rowin(p, reportparmsdef(), kParmColumns);
    ASSERT_NE(parms, nullptr);
    EXPECT_EQ(parms->getlong(kParmPageMode), 2);
  }
  ASSERT_EQ(r.fields.size(), 4u);
  EXPECT_EQ(r.fields[0].at(kObjType), 80u);     // 32 + 48: a section
  EXPECT_EQ(r.fields[0].at(kObjSection), 1u);  // 16 -> 1
  EXPECT_EQ(r.fields[0].at(kObjTop), 1u);      // line 0 becomes 1
  EXPECT_EQ(r.fields[1].at(kObjType), 0u);     // report fields keep type 0
  EXPECT_EQ(r.fields[1].at(kObjTotal), 1u);
  EXPECT_EQ(r.fields[1].at(kObjTop), 3u);
  EXPECT_EQ(r.fields[2].at(kObjSection), 26u);  // 15 -> 26
  EXPECT_EQ(r.fields[3].at(kObjSection), 6u);   // 20 -> 6
  EXPECT_EQ(r.names[0], res(5317));  // the first page's heading
  EXPECT_FALSE(r.names[1].empty());  // a report field of type 0 is named
  EXPECT_FALSE(r.names[2].empty());  // so is section 26
  EXPECT_NE(r.names[2], res(5305));  // by a default name, not by its kind's text
  std::string level3 = res(5319);
  level3.replace(level3.find('$'), 1, "3");
  EXPECT_EQ(r.names[3], level3);  // the subtotal heading of sort level 3
}

// A layout that needs a service this build lacks (here the names of report
// sections) is not written half converted: the class keeps its old row,
// the error is reported once, and once the service is there the class is
// converted as it is read.
TEST_F(Convert, ALayoutWaitingForAServiceKeepsTheOldRow) {
  using namespace convrec;
  struct nonames : sectionnameservice {};
  oldlib::oldclass report{"rWait", kFmtReport, 3, {}, {}, {}};
  report.v3fields = {{{1, 1}, {kObjType, 32}, {kObjSection, 16}}};
  const std::vector<int32_t> n = writeold("wait.lbs", 3, {report});
  nonames none;
  sectionnameservice* was = setsectionnameservice(&none);
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->open(nm(path("wait.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  EXPECT_EQ(converted, 1);
  EXPECT_TRUE(reported(n[0], kErrLayoutNotBuilt));
  EXPECT_FALSE(reported(n[0], kMsgConvertFailed));
  int times = 0;
  for (const convissue& i : conversionissues()) times += i.cls == n[0] ? 1 : 0;
  EXPECT_EQ(times, 1);
  {
    std::shared_ptr<crbtype> row;
    EXPECT_EQ(lib->load(n[0], row, 0), 0);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->getlong(kFmtColVersion), 3) << "the old row, not one stamped converted";
  }
  ASSERT_EQ(lib->close(), 0);
  setsectionnameservice(was);
  ASSERT_EQ(lib->open(nm(path("wait.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  std::shared_ptr<crbtype> row;
  ASSERT_EQ(lib->load(n[0], row, 1), 0);
  ASSERT_TRUE(row);
  EXPECT_GT(row->getlong(kFmtColVersion), 5);
  lib->unload(n[0]);
  ASSERT_EQ(lib->close(), 0);
}

// The styled text of a text object (old type 16) is brought to the current
// escapes; a window of background objects alone then keeps nothing of its
// old layout.
TEST_F(Convert, StyledTextObjectsTakeTheCurrentEscapes) {
  using namespace convrec;
  oldlib::oldclass window{"wText", kFmtWindow, 4, {}, {}, {}};
  window.v3background = {{{1, 1}, {kObjType, 16}}, {{1, 2}, {kObjType, 16}}};
  window.v3backgroundtexts = {{1, kObjData, "ab\x0e\x02" "cd\x0f\x06" "ef\x0f"}};
  const std::vector<int32_t> n = writeold("styled.lbs", 4, {window}, [](tqappfileStd& lib) {
    lib.getcolormap().setentry(6, 200);
    ASSERT_EQ(savecolormap(&lib), 0);
  });
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->open(nm(path("styled.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  ASSERT_EQ(converted, 1);
  EXPECT_FALSE(reported(n[0], kErrLayoutNotBuilt));
  const uint32_t five = ngetcolval(lib.get(), 5);
  ASSERT_NE(five, 0xFFFFFFFFu);
  auto esc = [](int kind, uint32_t value) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08X", value);
    return std::string(1, '\x1b') + static_cast<char>(kind) + hex + "#";
  };
  std::shared_ptr<crbtype> row;
  ASSERT_EQ(lib->getfmt(n[0], row, 0), 0);
  short err = 0;
  appfmt fmt(row.get(), 0, lib.get(), &err);
  fldval* list = fmt.getfvalp(kFmtColBackground, 0);
  ASSERT_TRUE(list && !list->isempty());
  std::vector<std::string> texts;
  for (int32_t k = 1; k <= 2; ++k) {
    crbtype* r = definitionrow(list->getlist(0, 1, 0), k, objectdef(), kObjColumns);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->getlong(kObjType), 64);
    fldval* data = nullptr;
    r->getfvalp(kObjData, data, 0);
    texts.push_back(calcvaluetext(oldlib::at(lib.get(), n[0]), data));
    if (data && !data->isempty()) {
      EXPECT_EQ(storedcalc(data).first, 14);
    }
  }
  EXPECT_EQ(texts[0], "ab" + esc(2, 1) + "cd" + esc(1, five) + "ef");
  EXPECT_EQ(texts[1], "");
  lib->release(n[0]);
  aparr().delfmthan(lib.get(), n[0], 0);
}

// The big-endian bytes of an old complex grid's block, behind a length and
// that many bytes the conversion passes over.
struct gridblock {
  std::vector<uchar> bytes;
  void put(int32_t v, int n) {
    for (int k = n - 1; k >= 0; --k) bytes.push_back(static_cast<uchar>(v >> (8 * k)));
  }
};

// An old complex grid brings its format record and grid lines from its
// block, its flags and colours move, and its members are placed in their
// cells; a grid that was a scroll box becomes one.
TEST_F(Convert, OldComplexGridsTakeTheirFormatRecordAndPlaceTheirMembers) {
  using namespace convrec;
  gridblock b;
  b.put(2, 4);
  b.put(0x7A7A, 2);  // passed over
  for (int k = 0; k < 18; ++k) b.bytes.push_back(0);
  b.put(1, 4);       // header, heading and rows line styles
  b.put(2, 4);
  b.put(3, 4);
  b.put(20, 2);      // bottoms of the header, the headings and the first row
  b.put(40, 2);
  b.put(60, 2);
  b.put(3, 2);       // three column entries: the row heading first
  const struct {
    int32_t style, colour, x, flag;
  } entries[] = {{4, 0, 50, 0}, {5, 2005, 250, 1}, {6, 0, 150, 0}};
  for (const auto& e : entries) {
    b.put(e.style, 4);
    b.put(e.colour, 4);
    b.put(0, 4);
    b.put(e.x, 2);
    b.put(0, 2);
    b.put(e.flag, 4);
  }
  b.put(0, 2);
  const auto bit = [](int n) { return static_cast<int32_t>(1u << n); };
  oldlib::oldclass window{"wGrid", kFmtWindow, 4, {}, {}, {}};
  window.v3fields = {
      {{1, 1}, {kObjType, 12}, {kObjFlags, bit(30) | bit(29) | 4}, {13, 1 | 2 | 8}, {17, 5}},
      // Members, one up and left of where they are placed: the rectangle
      // step before moves each by one, as fields in a container.
      {{1, 2}, {kObjLeft, 119}, {kObjTop, 44}, {kObjLink, 1}},
      {{1, 3}, {kObjLeft, 9}, {kObjTop, 17}, {kObjLink, 1}},
      {{1, 4}, {kObjLeft, 9}, {kObjTop, 58}, {kObjLink, 1}},
      {{1, 5}, {kObjLeft, 120}, {kObjTop, 45}, {kObjLink, 0}},  // no member, in no container
      {{1, 6}, {kObjType, 12}, {13, bit(5) | 1}, {kObjLink, 3}},
  };
  window.v3fieldcalcs = {{1, kObjData, 1, b.bytes}, {6, kObjData, 1, b.bytes}};
  window.v3background = {{{1, 7}, {kObjType, 5}, {kObjLeft, 400}, {kObjTop, 45}, {kObjLink, 1}}};
  const std::vector<int32_t> n = writeold("grid.lbs", 4, {window});
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->open(nm(path("grid.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  ASSERT_EQ(converted, 1);
  ASSERT_EQ(lib->close(), 0);
  ASSERT_EQ(lib->open(nm(path("grid.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);

  std::shared_ptr<crbtype> row;
  ASSERT_EQ(lib->getfmt(n[0], row, 0), 0);
  short err = 0;
  appfmt fmt(row.get(), 0, lib.get(), &err);
  auto record = [&](short k) {
    const bool background = k > kFirstBackground;
    return definitionrow(fmt.getfldcrb(k, 0), background ? k - kFirstBackground : k, objectdef(), kObjColumns);
  };
  crbtype* grid = record(1);
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid->getlong(kObjType), 12);
  EXPECT_EQ(static_cast<uint32_t>(grid->getlong(kObjFlags)), 4u);  // bits 29 to 31 gone
  EXPECT_EQ(grid->getlong(13), 8);
  for (short c : {short{17}, short{18}, short{19}}) EXPECT_EQ(static_cast<uint32_t>(grid->getlong(c)), 0x80000031u);
  fldval* data = nullptr;
  grid->getfvalp(kObjData, data, 0);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(storedcalc(data), std::make_pair(short{1}, b.bytes));  // kept as it was
  fldval* held = nullptr;
  grid->getfvalp(kObjStyle, held, 0);
  crbtype* f = rowin(held, tblformatdef(), kTblColumns);
  ASSERT_NE(f, nullptr);
  const std::map<short, int64_t> want{{kTblHeaderHeight, 20}, {kTblHeadingHeight, 20}, {kTblRowHeight, 20},
                                      {kTblRowHeadWidth, 50}, {kTblHeaderLine, 1}, {kTblHeadingLine, 2},
                                      {kTblRowsLine, 3},     {kTblRowHeadLine, 4}, {kTblRowHeadColour, 0},
                                      {kTblHeaderBorder, 255}, {kTblRowsBorder, 0}, {kTblHeaderFill, 0x80000031},
                                      {kTblFlags, 1 | 2 | 4 | 8 | 64}};
  for (const auto& [c, v] : want) EXPECT_EQ(static_cast<uint32_t>(f->getlong(c)), static_cast<uint32_t>(v)) << c;
  fldval* linesv = nullptr;
  f->getfvalp(kTblGridLines, linesv, 0);
  lsttype* lines = linesv ? linesv->getlist(0, 1, 0) : nullptr;
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->linecnt(), 2);
  auto cell = [&](int32_t k, short c) {
    fldval v;
    lines->getcval(k, c, kInteger, 0, v);
    return static_cast<uint32_t>(v.getlong());
  };
  // In order of position, less the row-heading width.
  EXPECT_EQ(cell(1, kGridLinePosition), 100u);
  EXPECT_EQ(cell(1, kGridLineKind), 4u);
  EXPECT_EQ(cell(1, kGridLineStyle), 6u);
  EXPECT_EQ(cell(2, kGridLinePosition), 200u);
  EXPECT_EQ(cell(2, kGridLineKind), 6u);
  EXPECT_EQ(cell(2, kGridLineColour), 0x80000023u);
  // Members: a row cell of column 1, a header member, one below the first
  // row; a field of no grid stays; a background member is placed too.
  const struct {
    short k;
    int32_t x, y, link;
  } members[] = {{2, 70, 5, (1 << 24) + (4 << 16) + 1},
                 {3, 10, 18, (1 << 16) + 1},
                 {4, 10, -1, (16 << 16) + 1},
                 {5, 120, 45, 0},
                 {kFirstBackground + 1, 150, 5, (3 << 24) + (4 << 16) + 1}};
  for (const auto& m : members) {
    crbtype* r = record(m.k);
    ASSERT_NE(r, nullptr) << m.k;
    EXPECT_EQ(r->getlong(kObjLeft), m.x) << m.k;
    EXPECT_EQ(r->getlong(kObjTop), m.y) << m.k;
    EXPECT_EQ(r->getlong(kObjLink), m.link) << m.k;
  }
  // The scroll box: an empty calculation, its members' links kept.
  crbtype* box = record(6);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getlong(kObjType), 17);
  EXPECT_EQ(box->getlong(kObjLink), 3);
  fldval* boxdata = nullptr;
  box->getfvalp(kObjData, boxdata, 0);
  ASSERT_NE(boxdata, nullptr);
  EXPECT_TRUE(calcvaluetext(oldlib::at(lib.get(), n[0]), boxdata).empty());
  lib->release(n[0]);
  aparr().delfmthan(lib.get(), n[0], 0);
}

// An old block whose length or column entries run past the end of its
// calculation is passed over: the grid keeps the geometry of a new one,
// and its flags are still converted.
TEST_F(Convert, AnOldGridBlockRunningPastItsEndIsPassedOver) {
  using namespace convrec;
  const auto block = [](int32_t skip, int32_t entries, int present) {
    gridblock b;
    b.put(skip, 4);
    for (int k = 0; k < 2 && skip > 0 && skip < 100; ++k) b.put(0, 1);
    for (int k = 0; k < 18; ++k) b.bytes.push_back(0);
    for (int32_t v : {1, 2, 3}) b.put(v, 4);
    for (int32_t v : {33, 77, 111}) b.put(v, 2);  // header 33, headings 44, rows 34 if read
    b.put(entries, 2);
    for (int k = 0; k < present * 20; ++k) b.bytes.push_back(0);
    return b.bytes;
  };
  const std::vector<uchar> cases[] = {block(2, 9, 1), block(0x7FFFFFF0, 0, 0), block(static_cast<int32_t>(0xFFFFFFF0u), 0, 0)};
  std::vector<oldlib::oldclass> classes;
  for (size_t k = 0; k < std::size(cases); ++k) {
    oldlib::oldclass window{"wGrid" + std::to_string(k), kFmtWindow, 4, {}, {}, {}};
    window.v3fields = {{{1, 1}, {kObjType, 12}, {kObjFlags, static_cast<int32_t>(1u << 30) | 4}}};
    window.v3fieldcalcs = {{1, kObjData, 1, cases[k]}};
    classes.push_back(window);
  }
  const std::vector<int32_t> n = writeold("damaged.lbs", 4, classes);
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->open(nm(path("damaged.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  for (size_t k = 0; k < std::size(cases); ++k) {
    std::shared_ptr<crbtype> row;
    ASSERT_EQ(lib->getfmt(n[k], row, 0), 0);
    short err = 0;
    appfmt fmt(row.get(), 0, lib.get(), &err);
    crbtype* grid = definitionrow(fmt.getfldcrb(1, 0), 1, objectdef(), kObjColumns);
    ASSERT_NE(grid, nullptr) << k;
    EXPECT_EQ(static_cast<uint32_t>(grid->getlong(kObjFlags)), 4u) << k << ": the flags converted";
    fldval* held = nullptr;
    grid->getfvalp(kObjStyle, held, 0);
    crbtype* f = rowin(held, tblformatdef(), kTblColumns);
    ASSERT_NE(f, nullptr) << k;
    EXPECT_NE(f->getlong(kTblHeaderHeight), 33) << k << ": the block passed over";
    EXPECT_NE(f->getlong(kTblRowHeight), 34) << k;
    lib->release(n[k]);
    aparr().delfmthan(lib.get(), n[k], 0);
  }
}

// Line k of a menu class (0: the menu's own title row): column c's text
// (calculations untokenised, characters as they are) or number.
std::string menucol(tqappfileStd& lib, int32_t cls, short k, short c) {
  std::shared_ptr<crbtype> row;
  if (lib.getfmt(cls, row, 0) != 0 || !row) return "?";
  short err = 0;
  appfmt fmt(row.get(), 0, &lib, &err);
  crbtype* line = k == 0 ? convrec::rowin(fmt.getfvalp(kFmtColHeader, 0), convrec::menulinedef(), convrec::kLineColumns)
                         : convrec::definitionrow(fmt.getfldcrb(k, 0), k, convrec::menulinedef(), convrec::kLineColumns);
  if (!line) return "?";
  fldval* v = nullptr;
  line->getfvalp(c, v, 0);
  if (v && v->gettype() == fftCalculation) return calcvaluetext(oldlib::at(&lib, cls), v);
  if (v && v->gettype() == kCharacter) return textval(*v);
  return std::to_string(line->getlong(c));
}

// A version 3 menu's lines are made of its methods 0 to 20: the title's
// shortcut and style pairs, the flags word, the submenu and help lines; a
// single empty title is passed over, two in a row end the menu; each line
// calls the method it came from.
TEST_F(Convert, MenuLinesAreMadeOfTheOldMethods) {
  using namespace convrec;
  oldlib::oldclass menu{"mFile", kFmtMenu, 3, {}, {}, {}};
  menu.methods = {
      {"File", {}, 0},
      {"Save<B\\S", {text(147, 16, "save help"), line(51)}, 0x800 | 0x2 | 0x8},
      {"", {line(51)}, 0},
      {"Sub", {text(145, 16, "note"), text(79, 16, "mSub"), line(51)}, 0x400},
      {"", {}, 0},
      {"", {}, 0},
      {"Never", {line(51)}, 0},
  };
  const std::vector<int32_t> n = writeold("menu.lbs", 3, {menu});
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->open(nm(path("menu.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  ASSERT_EQ(converted, 1);
  EXPECT_FALSE(reported(n[0], kErrLayoutNotBuilt));
  ASSERT_EQ(lib->load(n[0], *std::make_unique<std::shared_ptr<crbtype>>(), 1), 0);
  EXPECT_EQ(instfmt(fmtref{lib.get(), n[0]}).getfldcount(0), 3);  // up to the last line made
  EXPECT_EQ(menucol(*lib, n[0], 0, kLineText), "File");
  EXPECT_EQ(menucol(*lib, n[0], 0, kLineEnabled), "1");
  struct {
    short line, column;
    std::string value;
  } const cases[] = {
      {1, kLineText, "Save"},     {1, kLineShortcut, "\\S<B"}, {1, kLineEnabled, "1"}, {1, kLineChecked, "1"},
      {1, kLineAccess, "10"},     {1, kLineHelp, "save help"}, {1, kLineCascade, ""},  {3, kLineText, "Sub"},
      {3, kLineEnabled, "0"},     {3, kLineChecked, "0"},      {3, kLineCascade, "mSub"}, {3, kLineShortcut, ""},
      {2, kLineText, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(menucol(*lib, n[0], c.line, c.column), c.value) << c.line << "/" << c.column;
  // The copy of the lines that the submenu's line is looked for in goes
  // with the look.
  const std::vector<uchar> block = oldlib::blockof(menu.methods[3].lines);
  EXPECT_LT(retained([&] {
              fldval cascade;
              EXPECT_TRUE(methodparm(block, 79, true, cascade));
            }),
            8192);
  // The method keeps its title without the shortcut; lines call their methods.
  EXPECT_EQ(methodname(lib.get(), n[0], 0, 0), "$construct");
  EXPECT_EQ(methodname(lib.get(), n[0], 0, 1), "Save");
  EXPECT_EQ(methodname(lib.get(), n[0], 1, 0), "$event");
  EXPECT_EQ(linesof(lib.get(), n[0], 1, 0), (std::vector<shown>{{496, "Save"}}));
  EXPECT_EQ(linesof(lib.get(), n[0], 3, 0), (std::vector<shown>{{496, "Sub"}}));
  // Method 2 made no line, but was named as an unnamed method with lines
  // is, so its line calls it.
  EXPECT_EQ(linesof(lib.get(), n[0], 2, 0), (std::vector<shown>{{496, res(2999) + "1"}}));
}

// When menus are split into code classes, a menu line's submenu naming a
// split menu goes to the menu class of the pattern name.
TEST_F(Convert, SubmenusFollowTheSplitMenus) {
  oldlib::oldclass sub{"mSub", kFmtMenu, 3, {{"Sub", {}, 0}, {"One", {line(51)}, 0}}, {}, {}};
  oldlib::oldclass main{"mMain", kFmtMenu, 3, {{"Main", {}, 0}, {"Go", {text(79, 16, "mSub"), line(51)}, 0}}, {}, {}};
  makecodeclasses() = 1;
  const std::vector<int32_t> n = writeold("cascade.lbs", 3, {sub, main});
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  const short err = lib->open(nm(path("cascade.lbs")), filevref_struct{}, 0, 0, 0, converted);
  makecodeclasses() = 0;
  ASSERT_EQ(err, 0);
  classdir dir(lib.get());
  int32_t cls = 0;
  fmtty type = 0;
  ASSERT_TRUE(dir.find(str255("mMain_menu", kCsetNative), cls, type, 1, 1));
  EXPECT_EQ(cls, n[1]);
  ASSERT_EQ(lib->loadclass(cls), 0);
  EXPECT_EQ(menucol(*lib, cls, 1, convrec::kLineCascade), "mSub_menu");
  EXPECT_EQ(menucol(*lib, cls, 1, convrec::kLineText), "Go");
}

// The toolbar a version 3.5 window kept becomes a toolbar class of its own
// that the window names; a menu's toolbar whose name is taken is not made.
TEST_F(Convert, OldToolbarsBecomeToolbarClasses) {
  using namespace convrec;
  oldlib::oldclass window{"wTools", kFmtWindow, 4, {}, {}, {}};
  window.toolbar = {2, "Main tools", 1, 3, {{1, 100, "tSave", "Save", "", 6, 30, "doSave", "saves"}, {7, 0, "", "", "", 1, 0, "", ""}}};
  oldlib::oldclass menu{"mBar", kFmtMenu, 3, {{"Bar", {}, 0}}, {}, {}};
  menu.toolbar = {0, "Menu tools", 0, 1, {{2, 0, "", "", "", 0, 0, "", ""}}};
  oldlib::oldclass taken{"mBar_toolbar", kFmtCode, 4, {}, {}, {}};
  const std::vector<int32_t> n = writeold("bars.lbs", 4, {window, menu, taken});
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->open(nm(path("bars.lbs")), filevref_struct{}, 0, 0, 0, converted), 0);
  ASSERT_EQ(converted, 1);
  EXPECT_FALSE(reported(n[0], kErrLayoutNotBuilt));
  EXPECT_FALSE(reported(n[1], kErrLayoutNotBuilt));
  classdir dir(lib.get());
  int32_t bar = 0;
  fmtty type = 0;
  ASSERT_TRUE(dir.find(str255("wTools_toolbar", kCsetNative), bar, type, 1, 1));
  EXPECT_EQ(type, kFmtToolbar);
  fldval design;
  dir.getinfo(bar, 13, design);
  EXPECT_EQ(std::string(classdir::nametext(design).view()), res(19246));
  dir.getty(n[2], type);
  EXPECT_EQ(type, kFmtCode);  // the taken name stays what it was

  std::shared_ptr<crbtype> row;
  ASSERT_EQ(lib->getfmt(n[0], row, 0), 0);
  {
    short err = 0;
    appfmt wfmt(row.get(), 0, lib.get(), &err);
    crbtype* head = rowin(wfmt.getfvalp(kFmtColHeader, 0), headdef(), kHeadColumns);
    ASSERT_NE(head, nullptr);
    fldval name;
    head->getfval(kHeadToolbarName, kCharacter, 0, name);
    EXPECT_EQ(textval(name), "wTools_toolbar");
  }
  ASSERT_EQ(lib->loadclass(bar), 0);
  ASSERT_EQ(lib->getfmt(bar, row, 0), 0);
  short err = 0;
  appfmt fmt(row.get(), 0, lib.get(), &err);
  const locptype loc = oldlib::at(lib.get(), bar);
  crbtype* head = rowin(fmt.getfvalp(kFmtColHeader, 0), toolbardef(), kBarColumns);
  ASSERT_NE(head, nullptr);
  fldval* title = nullptr;
  head->getfvalp(kBarTitle, title, 0);
  EXPECT_EQ(calcvaluetext(loc, title), "Main tools");
  EXPECT_EQ(head->getlong(kBarOwner), 2);
  EXPECT_EQ(head->getlong(kBarDraggable), 1);
  ASSERT_EQ(fmt.getfldcnt(0), 3);  // as many tools as the count says
  struct expect {
    int32_t ident, type, icon, enabled, checked, width;
    std::string text, tooltip;
  } const tools[] = {
      {1001, 0, 100, 1, 1, 30, "Save", "saves"},  // flags 6: enabled and checked
      {1002, 0, 0, 0, 0, 0, "", ""},              // type 7 keeps the previous tool's
      {1003, 0, 0, 1, 0, 0, "", ""},
  };
  for (short a = 1; a <= 3; ++a) {
    const expect& e = tools[a - 1];
    EXPECT_EQ(fmt.getfldident(a), e.ident) << a;
    crbtype* tool = definitionrow(fmt.getfldcrb(a, 0), a, tooldef(), kToolColumns);
    ASSERT_NE(tool, nullptr) << a;
    EXPECT_EQ(tool->getlong(kToolType), e.type) << a;
    EXPECT_EQ(tool->getlong(kToolIcon), e.icon) << a;
    EXPECT_EQ(tool->getlong(kToolEnabled), e.enabled) << a;
    EXPECT_EQ(tool->getlong(kToolChecked), e.checked) << a;
    EXPECT_EQ(tool->getlong(kToolWidth), e.width) << a;
    fldval* v = nullptr;
    tool->getfvalp(kToolText, v, 0);
    EXPECT_EQ(calcvaluetext(loc, v), e.text) << a;
    tool->getfvalp(kToolTooltip, v, 0);
    EXPECT_EQ(calcvaluetext(loc, v), e.tooltip) << a;
  }
  str255 toolname;
  fmt.getfldname(1, toolname);
  EXPECT_EQ(std::string(toolname.view()), "tSave");
  fmt.getfldname(2, toolname);
  EXPECT_FALSE(toolname.empty());  // a default name
  std::string click = res(31905);
  click = click.substr(0, click.find(':'));
  // The call of a method named alone is one of the class itself, which the
  // second method pass runs as its own.
  EXPECT_EQ(linesof(lib.get(), bar, 1, 0), (std::vector<shown>{{257, click}, {496, "doSave"}}));
  EXPECT_TRUE(linesof(lib.get(), bar, 2, 0).empty());
}
