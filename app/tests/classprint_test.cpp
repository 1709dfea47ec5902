// Class printing to the text file device: a code class's title,
// properties in two halves, variables and methods with their indented
// lines and structure errors; file, schema, query and search classes and the
// table of field styles; several classes in one job, and the job a
// failing class ends; the print class command.
//
// The destination is one millimetre a character, so a column definition's
// widths are character counts: column c starts 2 + the widths and gaps of
// the columns before it. A value aligned right ends one character past its
// column's width (a heading within it), and a value is cut one character
// past its column's width.

#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/data/fieldtext.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/util/resources.h"
#include "engine/notation/attnums.h"
#include "fields/tqbobj.h"
#include "fields/tqfbobj.h"
#include "fields/fieldstyles.h"
#include "ide/classprint.h"
#include "fields/tqwfld.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"
#include "ide/methpanes.h"
#include "fields/tqfedit.h"
#include "ide/dfbreorg.h"
#include "ide/fmtprint.h"
#include "library/filefmt.h"
#include "library/inherit.h"
#include "library/memberlist.h"
#include "library/systable.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "platform/pixmap.h"
#include "print/prihdc.h"
#include "print/prioutput.h"
#include "print/tqprint.h"
#include "sql/queryfmt.h"
#include "sql/schemafmt.h"
#include "sql/srchfmt.h"

namespace {

using roottest::vars;

// A shell that keeps the texts of the messages shown.
class shownmessages : public appservice {
 public:
  void oktext(int32_t, const strxxx& text) override { shown.emplace_back(text.view()); }
  std::vector<std::string> shown;
};

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// One printed line built from texts at character positions.
class row {
 public:
  row& at(int column, const std::string& text) {
    if (text.empty()) return *this;
    if (static_cast<int>(mText.size()) < column + static_cast<int>(text.size()))
      mText.resize(static_cast<size_t>(column) + text.size(), ' ');
    mText.replace(static_cast<size_t>(column), text.size(), text);
    return *this;
  }
  // Aligned right so that it ends at column last.
  row& right(int last, const std::string& text) { return at(last - static_cast<int>(text.size()) + 1, text); }
  const std::string& str() const { return mText; }

 private:
  std::string mText;
};

std::string page(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\n";
  return out;
}

// Compares printed text with the lines wanted, naming the first line
// that differs.
void expectpage(const std::string& printed, const std::vector<std::string>& want) {
  std::vector<std::string> got;
  std::stringstream in(printed);
  for (std::string l; std::getline(in, l, '\n');) got.push_back(l);
  for (size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    const std::string g = i < got.size() ? got[i] : "<none>", w = i < want.size() ? want[i] : "<none>";
    if (g != w) {
      ADD_FAILURE() << "line " << i << "\n got: [" << g << "]\nwant: [" << w << "]";
      return;
    }
  }
  EXPECT_EQ(printed, page(want));
}

std::string res(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

class ClassPrint : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    stacksStart();
    PRIopen();
    out = path("out.txt");
    saved = gPriCurDest();
    PRIdestParmStruct& d = gPriCurDest();
    PRIinitDestinationParms(&d);
    d.mDevice = kDevTextFile;
    d.mTextFile.set(out.c_str(), kCsetNative);
    d.mLinesPerPage = kLines;
    d.mCharsPerLine = kWidth;
    d.mCharWidth = 1000;
    d.mLineHeight = 5000;
    d.mFlags = PRIdestParmStruct::kPaged | PRIdestParmStruct::kLimitLine;
    previous = setappservice(&shell);
  }
  void TearDown() override {
    setappservice(previous);
    gPriCurDest() = saved;
    if (PRIisDeviceOpen(kDevTextFile)) PRIcloseDevice(kDevTextFile);
    std::remove(out.c_str());
    PRIclose();
    if (gstack) gstack->forceclear();
    rootfx::TearDown();
  }
  int32_t add(const char* name, fmtty type) {
    int32_t cls = 0;
    EXPECT_EQ(classdir(host.get()).insert(str255(name, kCsetNative), type, cls), 0);
    return cls;
  }
  std::string fullname(int32_t cls) {
    str255 name;
    fmtref{host.get(), cls}.getfullname(name);
    return std::string(name.view());
  }
  // The first line of a page: the title and the page number at the right.
  std::string titleline(const std::string& title, int number = 1) {
    return row().at(0, title).right(kWidth - 1, "Page " + std::to_string(number)).str();
  }
  // The rows of the common class properties: sorted by name, the first
  // half in columns 0 and 1, the rest in columns 2 and 3 (4:32,54,32,54),
  // each value as the class item answers it.
  std::vector<std::string> propertyrows(int32_t cls, fmtty type) {
    const short listed[] = {1, 102, 2, 140, 141, 142, 180, 145, 164, 957, 143, 1052, 1091, 25};
    const fmtref ref{host.get(), cls};
    const locptype at(nullptr, ref);
    std::unique_ptr<tqitemref> item(tqiAppfmt::make(at, ref, type, nullptr, 0));
    return itemrows(item.get(), at, listed, std::size(listed));
  }
  // The rows of the properties the inspector lists for field (line) n
  // of a class, each value as the printer shows it; listing gets them.
  std::vector<std::string> inspectedrows(int32_t cls, fmtty type, short n,
                                         std::vector<fmtPrintClass::listedproperty>* listing = nullptr) {
    const fmtref ref{host.get(), cls};
    const locptype at(nullptr, ref);
    std::unique_ptr<tqitemref> item(tqiAppfmtobj::make(at, ref, type, n, 0, nullptr, 0));
    EXPECT_NE(item, nullptr);
    const std::vector<fmtPrintClass::listedproperty> listed = fmtPrintClass::listproperties(item.get(), at, nullptr);
    if (listing != nullptr) *listing = listed;
    std::vector<std::pair<std::string, std::string>> props;
    for (const auto& p : listed) props.emplace_back(p.name, p.shown.substr(0, 54));
    return halves(props);
  }
  static bool lists(const std::vector<fmtPrintClass::listedproperty>& listing, const std::string& name,
                    const std::string& shown) {
    for (const auto& p : listing)
      if (p.name == name && p.shown == shown) return true;
    return false;
  }
  std::vector<std::string> itemrows(tqitemref* item, const locptype& at, const short* listed, size_t count) {
    std::vector<std::pair<std::string, std::string>> props;
    EXPECT_NE(item, nullptr);
    for (size_t i = 0; item != nullptr && i < count; ++i) {
      str255 name;
      attnums::getanumtext(listed[i], name);
      fldval v = libtest::askitem(item, at, listed[i], 0, 0, {}, false, nullptr);
      std::string shown;
      if (!v.isnull()) {
        v.conv(kCharacter, 0);
        shown = libtest::textval(v).substr(0, 54);
      }
      props.emplace_back(std::string(name.view()), shown);
    }
    std::sort(props.begin(), props.end(), [](const auto& x, const auto& y) {
      return std::lexicographical_compare(x.first.begin(), x.first.end(), y.first.begin(), y.first.end(),
                                          [](char p, char q) { return std::tolower(p) < std::tolower(q); });
    });
    return halves(props);
  }
  // Name and value pairs in two halves side by side (4:32,54,32,54).
  static std::vector<std::string> halves(const std::vector<std::pair<std::string, std::string>>& props) {
    std::vector<std::string> rows;
    const size_t half = (props.size() + 1) / 2;
    for (size_t k = 0; k < half; ++k) {
      row r;
      r.at(2, props[k].first).at(36, props[k].second);
      if (k + half < props.size()) r.at(92, props[k + half].first).at(126, props[k + half].second);
      rows.push_back(r.str());
    }
    return rows;
  }
  // A type's text and its details as the variable panes show them.
  static std::string typetext(ffttype type, int32_t length, bool details) {
    finfotype info;
    info.type = type;
    info.length = length;
    str255 t;
    ffttext(info, nullptr, t, details ? 0 : 1, details ? 1 : 0, details ? 1 : 0, nullptr);
    return std::string(t.view());
  }
  // The heading line and one row per variable (6:R4,34,24,24,30,P24).
  static std::vector<std::string> variables(const std::string& title,
                                            const std::vector<std::pair<std::string, ffttype>>& vars) {
    std::vector<std::string> rows = {"", ""};
    rows.push_back(row().right(5, "No").at(8, title).at(44, "Type").at(70, "Details").at(96, "Initial value")
                       .at(128, "Description").str());
    int n = 0;
    for (const auto& [name, type] : vars) {
      const int32_t length = type == kCharacter ? 100 : 0;
      rows.push_back(row().right(5, std::to_string(++n)).at(8, name).at(44, typetext(type, length, false))
                         .at(70, typetext(type, length, true)).str());
    }
    return rows;
  }
  // A method's sub-header, its headings (2:R4,80) and its lines, each at
  // its nesting level (5 characters a level).
  static std::vector<std::string> method(const std::string& name,
                                         const std::vector<std::pair<int, std::string>>& lines) {
    std::vector<std::string> rows = {"", "", row().at(2, "method " + name).str(),
                                     row().right(5, "No").at(8, "Line").str()};
    int n = 0;
    for (const auto& [level, text] : lines)
      rows.push_back(row().right(5 + 5 * level, std::to_string(++n)).at(8 + 5 * level, text).str());
    return rows;
  }
  static std::string structureerror(int32_t code) {
    return row().at(8, res(2950) + "   " + res(code)).str();
  }
  void append(std::vector<std::string>& to, const std::vector<std::string>& more) {
    to.insert(to.end(), more.begin(), more.end());
  }
  static bool noclientleft() {
    tqprint* c = nullptr;
    return !tqprint::next(c);
  }

  // The destination prints ten characters to the inch, 80 to the line.
  static void tencpi() {
    PRIdestParmStruct& d = gPriCurDest();
    d.mCharWidth = 2540;
    d.mLineHeight = 4233;
    d.mCharsPerLine = 80;
  }

  static constexpr int kWidth = 180;
  static constexpr int kLines = 60;
  std::string out;
  PRIdestParmStruct saved;
  shownmessages shell;
  appservice* previous = nullptr;
};

TEST_F(ClassPrint, CodeClassPrintsPropertiesVariablesAndIndentedMethods) {
  const int32_t cls = add("Target", kFmtCode);
  addvar(host.get(), cls, 121, "cv", kCharacter);
  addvar(host.get(), cls, 126, "iv", kNumber);
  // Three levels deep, and an if left open: its end is an error.
  storetext(host.get(), cls, 0, 0, "$m",
            "if cv='a'\nwhile iv<3\nrepeat\nset iv to iv+1\nuntil iv>2\nend while");
  storetext(host.get(), cls, 0, 1, "$n", "set cv to 'x'");
  std::vector<std::string> want = {titleline("code class " + fullname(cls)), "",
                                   row().at(2, "Property").at(36, "Value").at(92, "Property").at(126, "Value").str(),
                                   ""};
  append(want, propertyrows(cls, kFmtCode));
  append(want, variables("class variables", {{"cv", kCharacter}}));
  append(want, variables("instance variables", {{"iv", kNumber}}));
  append(want, method("$m", {{0, "if cv='a'"},
                             {1, "while iv<3"},
                             {2, "repeat"},
                             {3, "set iv to iv+1"},
                             {2, "until iv>2"},
                             {1, "end while"}}));
  want.push_back(structureerror(2959));
  append(want, method("$n", {{0, "set cv to 'x'"}}));
  str255 summary;
  rstr(3208, summary);
  summary.insertstr(str255("1", kCsetNative));
  want.push_back("");
  want.push_back(row().at(2, std::string(summary.view())).str());

  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), cls}, nullptr, 1));
  expectpage(slurp(out), want);
  EXPECT_TRUE(shell.shown.empty());
  EXPECT_TRUE(noclientleft());
}

// A method line is not cut at a column narrower than the page: it runs on
// to the page's right edge.
TEST_F(ClassPrint, AMethodLineTakesTheRestOfThePage) {
  const int32_t cls = add("Long", kFmtCode);
  addvar(host.get(), cls, 121, "cv", kCharacter);
  const std::string line = "set cv to '" + std::string(90, 'x') + "'";
  storetext(host.get(), cls, 0, 0, "$m", line);
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), cls}, nullptr, 1));
  EXPECT_NE(slurp(out).find("\n" + row().right(5, "1").at(8, line).str() + "\n"), std::string::npos) << slurp(out);
}

// On a text file of ten characters to the inch the names of properties
// and variables and their types are whole and stand clear of their values.
TEST_F(ClassPrint, NamesAreWholeAtTenCharactersAnInch) {
  tencpi();
  const int32_t cls = add("Names", kFmtCode);
  addvar(host.get(), cls, 121, "customer_name", kCharacter);
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), cls}, nullptr, 1));
  const std::string printed = slurp(out);
  for (const char* name : {"\n$checkedout ", "\n$classtype ", "\n$folderpath ", " $storedlength ", " $modified ",
                           " customer_name ", " Character "})
    EXPECT_NE(printed.find(name), std::string::npos) << name << "\n" << printed;
}

TEST_F(ClassPrint, TaskClassesPrintTaskVariablesAndMethodsOnlyWhenAsked) {
  const int32_t task = add("Jobs", kFmtTask);
  addvar(host.get(), task, 125, "tv", kNumber);
  storetext(host.get(), task, 0, 0, "$go", "set tv to 1");
  std::vector<std::string> want = {titleline("task class " + fullname(task)), "",
                                   row().at(2, "Property").at(36, "Value").at(92, "Property").at(126, "Value").str(),
                                   ""};
  append(want, propertyrows(task, kFmtTask));
  append(want, variables("task variables", {{"tv", kNumber}}));
  // Without methods: no method and no summary.
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), task}, nullptr, 0));
  expectpage(slurp(out), want);
  // A method list without errors ends with the text saying so.
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), task}, nullptr, 1));
  append(want, method("$go", {{0, "set tv to 1"}}));
  want.push_back("");
  want.push_back(row().at(2, res(3207)).str());
  expectpage(slurp(out), want);
}

TEST_F(ClassPrint, TheSelectedMethodsOfAMethodListPrintUnderTheirOwnTitle) {
  const int32_t cls = add("Target", kFmtCode);
  addvar(host.get(), cls, 121, "cv", kCharacter);
  storetext(host.get(), cls, 0, 0, "$first", "set cv to '1'");
  storetext(host.get(), cls, 0, 1, "$second", "set cv to '2'", {{"p", kNumber}, {"tmp", kCharacter}});
  const fmtref ref{host.get(), cls};
  std::unique_ptr<instMVlist> list(instMVlist::makeMethodsList(locptype(nullptr, ref), 0, 1, 0, nullptr, 0, 1));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->linecnt(), 2);
  for (int32_t i = 1; i <= 2; ++i) {
    str255 name;
    list->getName(i, name);
    list->selline(i, name.view() == "$second" ? 1 : 0, 0);
  }
  EXPECT_TRUE(fmtprint::printSelectedMethods(ref, nullptr, 0, list.get(), 0));
  // The title names the class methods; only the selected method prints,
  // with its parameter and its local variable (6:R4,34,24,24,30,P24).
  str255 title;
  rstr(5163, title);
  title.insertstr(str255(res(5164).c_str(), kCsetNative));
  title.insertstr(str255(fullname(cls).c_str(), kCsetNative));
  std::vector<std::string> want = {titleline(std::string(title.view())), "", row().at(2, "method $second").str()};
  const auto heading = [](const char* group) {
    return row().right(5, "No").at(8, group).at(44, "Type").at(70, "Details").at(96, "Initial value")
        .at(128, "Description").str();
  };
  want.push_back(heading("parameters"));
  want.push_back(row().right(5, "1").at(8, "p").at(44, typetext(kNumber, 0, false))
                     .at(70, typetext(kNumber, 0, true)).str());
  append(want, {"", "", heading("local variables")});
  want.push_back(row().right(5, "1").at(8, "tmp").at(44, typetext(kCharacter, 100, false))
                     .at(70, typetext(kCharacter, 100, true)).str());
  append(want, {"", "", row().right(5, "No").at(8, "Line").str(), row().right(5, "1").at(8, "set cv to '2'").str()});
  append(want, {"", row().at(2, res(3207)).str()});
  expectpage(slurp(out), want);
}

TEST_F(ClassPrint, APropertyListPrintsInTwoHalves) {
  const int32_t cls = add("Target", kFmtCode);
  uint32_t error = 1;
  fmtPrintClass* p = fmtPrintClass::make(nullptr, fmtref{host.get(), cls}, error);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(error, 0u);
  ASSERT_EQ(p->start(nullptr), 0);
  // Seven entries: four rows, the first four on the left, the other
  // three on the right, sorted by name ($checkedout $desc $folder $ident
  // | $info $name $shared).
  const short seven[] = {1, 2, 25, 143, 145, 164, 1052, 0};
  EXPECT_EQ(p->printProperties(seven, 0, 0), 0);
  EXPECT_EQ(p->end(1), 0);
  const std::string text = slurp(out);
  std::vector<std::string> lines;
  std::stringstream s(text);
  for (std::string l; std::getline(s, l, '\n');) lines.push_back(l);
  ASSERT_EQ(lines.size(), 8u) << text;
  const char* left[] = {"$checkedout", "$desc", "$folder", "$ident"};
  const char* rightside[] = {"$info", "$name", "$shared", nullptr};
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(lines[4 + k].substr(2, std::string(left[k]).size()), left[k]) << lines[4 + k];
    if (rightside[k] != nullptr)
      EXPECT_EQ(lines[4 + k].substr(92, std::string(rightside[k]).size()), rightside[k]) << lines[4 + k];
    else
      EXPECT_LT(lines[4 + k].size(), 52u) << lines[4 + k];
  }
  EXPECT_EQ(lines[5].substr(126, 6), "Target");
}

// A property's value prints by the kind of value its row edits: a
// colour, pattern or line style by its name, the access mask as its
// record numbers, a set as the names of the constants it holds (the
// range's first when it holds none), any other value as its text.
TEST_F(ClassPrint, PropertyValuesPrintByTheirKind) {
  struct shown {
    short anum;
    int32_t number;  // the value (a text value when text is set)
    const char* text;
    const char* printed;
  };
  const shown cases[] = {
      {282, 0x0000FF, nullptr, "red"},
      {282, static_cast<int32_t>(0x80000031), nullptr, "no colour"},
      {282, 0x102030, nullptr, "48,32,16"},
      {417, 3, nullptr, "pattern 3"},
      {281, 2, nullptr, "line style 2"},
      {246, 0x0B, nullptr, "1-2 4"},
      {467, 3, nullptr, "[kBold,kItalic]"},
      {467, 0, nullptr, "[kPlain]"},
      {509, 0, nullptr, "[kDropNone]"},
      {577, 0x30000, nullptr, "[kModControl,kModShift]"},
      {1105, 0, nullptr, ""},
      {1, 0, "Target", "Target"},
      // A cursor: its kind's constant and its icon id.
      {880, 3 << 24, nullptr, "kCursorWatch 0"},
      {880, 22 << 24, nullptr, "kCursorCross 0"},
      {880, 27 << 24, nullptr, "kCursor27 0"},
      {880, 0, nullptr, "kCursorNone 0"},
      {880, 1200, nullptr, "kCursorIcon 1200"},
      {882, (1 << 24) | 5, nullptr, "kCursorArrow 5"},
      {881, 24 << 24, nullptr, "kCursorIcon 0"},
  };
  for (const shown& c : cases) {
    fldval v;
    if (c.text) v.setchar(str255(c.text, kCsetNative), 0);
    else v.setlong(c.number);
    str255 out;
    fmtPrintClass::propertytext(c.anum, v, out);
    EXPECT_EQ(std::string(out.view()), c.printed) << c.anum << " " << c.number;
  }
  fldval none;
  none.setnull(kInteger, 0);
  str255 out("x", kCsetNative);
  fmtPrintClass::propertytext(282, none, out);
  EXPECT_TRUE(out.empty()) << "a null value prints nothing";
}

// A colour prints as a swatch painted in itself with its name after it
// when the job draws its pages; a job of text cells prints the name alone
// (above).
TEST_F(ClassPrint, AColourPrintsAsASwatchOfItself) {
  const int32_t window = add("Paint", kFmtWindow);
  constexpr short kBackColour = 416;
  constexpr int32_t kRed = 0x0000FF;
  run("set $clib.$classes.Paint.$backcolor to " + std::to_string(kRed));
  gPriCurDest().mDevice = kDevBase;
  uint32_t err = 0;
  std::unique_ptr<fmtPrintClass> printer(fmtPrintClass::make(nullptr, fmtref{host.get(), window}, err));
  ASSERT_NE(printer, nullptr);
  ASSERT_EQ(err, 0u);
  ASSERT_EQ(printer->start(nullptr), 0);
  const short listed[] = {kBackColour, 0};
  ASSERT_EQ(printer->printProperties(listed, 0, 0), 0);
  // The swatch and the name beside it.
  PRIjobStruct* job = printer->job();
  ASSERT_NE(job, nullptr);
  const PRIobjectRow* swatch = nullptr;
  std::vector<PRIobjectRow> texts;
  for (int32_t page = 0; page <= iPRIgetPageCount(job) + 1; ++page)
    if (std::vector<PRIobjectRow>* objects = iPRIgetObjectsList(job, page))
      for (const PRIobjectRow& row : *objects) {
        if (row.rec.kind == kPriExternal) swatch = &row;
        if (row.rec.kind == kPriText) texts.push_back(row);
      }
  ASSERT_NE(swatch, nullptr) << "a painted value";
  EXPECT_EQ(swatch->rec.ref, 6u) << "a colour's";
  bool named = false;
  for (PRIobjectRow& row : texts) {
    PRIobjectStruct o = row.rec;
    o.value = &row.value;
    if (PRIobjectText(&o) == "red") named = o.pos.rect.left > swatch->rec.pos.rect.right;
  }
  EXPECT_TRUE(named) << "its name after it";
  // Painted in the colour, on a page of 72 dots to the inch.
  HBITMAP bm = GDIcreateBitmap(200, 100, 32);
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, bm);
  GDIsetDeviceDPI(dc, 72, 72);
  PRIobjectRow copy = *swatch;
  PRIobjectStruct o = copy.rec;
  o.value = &copy.value;
  o.pos.rect.offset(-o.pos.rect.left, -o.pos.rect.top);
  EXPECT_EQ(printer->PriProc(job, kPriMsgDrawExternal, reinterpret_cast<uintptr_t>(dc), &o), 0);
  const qrect r = PRIconvRectToDC(dc, o.pos.rect);
  ASSERT_GT(r.right - r.left, 4);
  ASSERT_GT(r.bottom - r.top, 2);
  const uint32_t inside = GDIgetPixel(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  EXPECT_EQ(inside & 0xFFFFFF, 0xFF0000u) << std::hex << inside;
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  GDIdeleteBitmap(bm);
  // Ending the job ends the printer too.
  printer.release()->end(1);
}

TEST_F(ClassPrint, FileClassPrintsFieldsIndexesConnectionsAndEstimate) {
  const int32_t other = add("Other", kFmtFile);
  const int32_t cls = add("People", kFmtFile);
  {
    short err = 0;
    filefmt f(fmtref{host.get(), cls}, &err);
    ASSERT_EQ(err, 0);
    finfotype text;
    text.type = kCharacter;
    text.length = 30;
    text.indexed = 1;
    finfotype num;
    num.type = kNumber;
    f.setnum(1);
    f.setname(str255("name", kCsetNative));
    f.setfinfo(text);
    f.setinitnull(1, 1);
    f.setnum(2);
    f.setname(str255("age", kCsetNative));
    f.setfinfo(num);
    f.setinitnull(0, 0);
    f.setestcnt(0);
    ASSERT_EQ(f.save(1), 0);
  }
  short err = 0;
  filefmt f(fmtref{host.get(), cls}, &err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(f.getfcnt(), 2);
  f.setnum(1);
  const short index = f.getindfromxn(0);
  int32_t minbytes = 0, maxbytes = 0, minrec = 0, maxrec = 0;
  f.estusage(1000, minbytes, maxbytes, minrec, maxrec);
  (void)other;
  const auto mask = [&](short field) {
    f.setnum(field);
    str255 t;
    accessMaskToString(f.getfieldaccessmask(), t);
    return std::string(t.view()).substr(0, 11);
  };

  // The fields (8:R4,30,22,14,8,22,30,10): starts 2 8 40 64 80 90 114 146.
  std::vector<std::string> want = {titleline("file class " + fullname(cls)), ""};
  // The page's headings are those of the first columns set.
  want.push_back(row().at(2, "Property").at(36, "Value").at(92, "Property").at(126, "Value").str());
  want.push_back("");
  append(want, propertyrows(cls, kFmtFile));
  want.push_back("");
  want.push_back("");
  want.push_back(row().right(5, "No").at(8, "Field").at(40, "Type").at(64, "Details").at(80, "Index")
                     .at(90, "Nulls").at(114, "Description").at(146, "Access").str());
  want.push_back(row().right(5, "1").at(8, "name").at(40, typetext(kCharacter, 30, false))
                     .at(64, typetext(kCharacter, 30, true))
                     .at(80, index > 0 ? std::to_string(index) : res(4035)).at(90, res(3269)).at(146, mask(1)).str());
  want.push_back(row().right(5, "2").at(8, "age").at(40, typetext(kNumber, 0, false))
                     .at(64, typetext(kNumber, 0, true)).at(80, res(4035))
                     .at(90, (res(3268) + "/" + res(3200)).substr(0, 22)).at(146, mask(2)).str());
  if (index > 0) {
    // The indexes (6:R4,30,30,14,12,P30): starts 2 8 40 72 88 102.
    want.push_back("");
    want.push_back("");
    want.push_back(row().right(5, "No").at(8, "Index").at(40, "Length").at(72, "Unique").at(88, "Case")
                       .at(102, "Fields").str());
    f.setinum(index);
    str255 iname;
    f.getiname(iname);
    // The length column holds the whole of its text for the whole field.
    want.push_back(row().right(5, std::to_string(index)).at(8, std::string(iname.view()))
                       .at(40, res(3201))
                       .at(72, res(f.getiunique() ? 3269 : 3268)).at(88, res(3269)).at(102, "name").str());
  }
  // Two empty lines, then the connections (none) and the estimate: the
  // stored count 0 is estimated as 1000 records.
  want.push_back("");
  want.push_back("");
  want.push_back(row().at(2, res(3203)).str());
  want.push_back("");
  str255 size;
  rstr(minrec == maxrec ? 3205 : 3204, size);
  size.insertstr(str255(std::to_string(minrec).c_str(), kCsetNative));
  if (minrec != maxrec) size.insertstr(str255(std::to_string(maxrec).c_str(), kCsetNative));
  want.push_back(row().at(2, std::string(size.view())).str());
  str255 total;
  rstr(3206, total);
  for (int32_t n : {1000, minbytes, maxbytes}) total.insertstr(str255(std::to_string(n).c_str(), kCsetNative));
  want.push_back(row().at(2, std::string(total.view())).str());

  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), cls}, nullptr, 1));
  expectpage(slurp(out), want);
}

TEST_F(ClassPrint, SchemaColumnsPrintLengthsAndFlagsAsConstants) {
  const int32_t cls = add("Orders", kFmtSchema);
  {
    short err = 0;
    schemafmt s(fmtref{host.get(), cls}, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(s.insertColumn(str255("id", kCsetNative), kInteger, 0, str255("key", kCsetNative), 1, 1, 0), 0);
    s.setColumnNumber(0);
    ASSERT_EQ(s.insertColumn(str255("code", kCsetNative), kCharacter, 0, str255(), 0, 0, 12), 0);
    ASSERT_EQ(s.save(1), 0);
  }
  str255 yes, no;
  fldval::getpreconst(2, yes);
  fldval::getpreconst(1, no);
  std::vector<std::string> want = {titleline("schema class " + fullname(cls)), "",
                                   row().at(2, "Property").at(36, "Value").at(92, "Property").at(126, "Value").str(),
                                   ""};
  append(want, propertyrows(cls, kFmtSchema));
  // 7:R4,34,24,24,30,16,22: starts 2 8 44 70 96 128 146.
  want.push_back("");
  want.push_back("");
  want.push_back(row().right(5, "No").at(8, "Column").at(44, "Type").at(70, "Details").at(96, "Description")
                     .at(128, "Key").at(146, "No nulls").str());
  want.push_back(row().right(5, "1").at(8, "id").at(44, typetext(kInteger, 0, false))
                     .at(70, typetext(kInteger, 0, true)).at(96, "key")
                     .at(128, std::string(yes.view()).substr(0, 16)).at(146, std::string(yes.view()).substr(0, 22)).str());
  // A character column shows its maximum length.
  want.push_back(row().right(5, "2").at(8, "code").at(44, typetext(kCharacter, 12, false)).at(70, "12")
                     .at(128, std::string(no.view()).substr(0, 16)).at(146, std::string(no.view()).substr(0, 22)).str());
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), cls}, nullptr, 1));
  expectpage(slurp(out), want);
}

TEST_F(ClassPrint, QueryColumnsPrintTheSchemaAndColumnTheyDraw) {
  const int32_t cls = add("Roster", kFmtQuery);
  {
    short err = 0;
    queryfmt q(fmtref{host.get(), cls}, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(q.insertColumn(str255("Orders", kCsetNative), str255("id", kCsetNative), str255(" ref ", kCsetNative)),
              0);
    fldval desc;
    desc.setchar(str255("the key", kCsetNative), 0);
    q.setDesc(desc);
    q.setColumnNumber(0);
    ASSERT_EQ(q.insertColumn(str255("Orders", kCsetNative), str255("code", kCsetNative), str255()), 0);
    ASSERT_EQ(q.save(1), 0);
  }
  std::vector<std::string> want = {titleline("query class " + fullname(cls)), "",
                                   row().at(2, "Property").at(36, "Value").at(92, "Property").at(126, "Value").str(),
                                   ""};
  append(want, propertyrows(cls, kFmtQuery));
  // 5:R4,34,34,34,P30: starts 2 8 44 80 116.
  want.push_back("");
  want.push_back("");
  want.push_back(
      row().right(5, "No").at(8, "Schema class").at(44, "Column").at(80, "Alias").at(116, "Description").str());
  // The alias prints without its outer blanks.
  want.push_back(row().right(5, "1").at(8, "Orders").at(44, "id").at(80, "ref").at(116, "the key").str());
  want.push_back(row().right(5, "2").at(8, "Orders").at(44, "code").str());
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), cls}, nullptr, 1));
  expectpage(slurp(out), want);
}

TEST_F(ClassPrint, SearchLinesPrintTheirFieldComparisonAndValue) {
  const int32_t file = add("Stock", kFmtFile);
  {
    short err = 0;
    filefmt f(fmtref{host.get(), file}, &err);
    ASSERT_EQ(err, 0);
    finfotype info;
    info.type = kCharacter;
    info.length = 20;
    f.setnum(1);
    f.setname(str255("s_name", kCsetNative));
    f.setfinfo(info);
    info.type = kNumber;
    f.setnum(2);
    f.setname(str255("s_qty", kCsetNative));
    f.setfinfo(info);
    ASSERT_EQ(f.save(1), 0);
  }
  host->addlfarr(file);
  const int32_t cls = add("Finder", kFmtSearch);
  const int32_t empty = add("Nothing", kFmtSearch);
  const fmtref ref{host.get(), cls};
  const locptype at(nullptr, ref);
  {
    short err = 0;
    srchfmt s(ref, &err);
    ASSERT_EQ(err, 0);
    // type, field, calculation (empty: none)
    const struct {
      short type;
      const char* field;
      const char* calc;
    } lines[] = {{13, "s_name", "'abc'"}, {kSrchLineAnd, "", ""},     {10, "s_qty", "5"},
                 {18, "s_name", "'a*'"},  {kSrchLineCalc, "", "s_qty>2"}, {16, "s_qty", ""}};
    short n = 0;
    for (const auto& l : lines) {
      qinfotype q;
      q.type = l.type;
      if (*l.field != 0) {
        ASSERT_TRUE(tqclientsvc::findname(at, str255(l.field, kCsetNative), q.field, 0));
      }
      if (*l.calc != 0) {
        handle tokens;
        int32_t es = 0, ee = 0;
        const std::string calc = l.calc;
        ASSERT_EQ(dmcTokcalc(at, 1, kCsetNative, reinterpret_cast<const uchar*>(calc.data()),
                             static_cast<int32_t>(calc.size()), tokens, es, ee),
                  0);
        q.kind = 1;
        q.calc = 1;
        q.value.assign(tokens.data(), tokens.data() + tokens.used());
        tokens.alloc(0);
      }
      s.setnum(++n);
      s.setqinfo(q);
    }
    ASSERT_EQ(s.save(1), 0);
  }
  const auto head = [&](int32_t c) {
    std::vector<std::string> want = {titleline("search class " + fullname(c)), "",
                                     row().at(2, "Property").at(36, "Value").at(92, "Property").at(126, "Value").str(),
                                     ""};
    append(want, propertyrows(c, kFmtSearch));
    // 4:R4,34,62,P60: starts 2 8 44 108.
    append(want, {"", "", row().right(5, "No").at(8, "Field").at(44, "Comparison").at(108, "Value").str()});
    return want;
  };
  std::vector<std::string> want = head(cls);
  append(want, {row().right(5, "1").at(8, "s_name").at(44, "equal to").at(108, "'abc'").str(),
                row().right(5, "2").at(44, "and").str(),
                row().right(5, "3").at(8, "s_qty").at(44, "greater than or equal to").at(108, "5").str(),
                // A like comparison has a text of its own too.
                row().right(5, "4").at(8, "s_name").at(44, "like").at(108, "'a*'").str(),
                row().right(5, "5").at(44, "calculation").at(108, "s_qty>2").str(),
                row().right(5, "6").at(8, "s_qty").at(44, "is null").str()});
  EXPECT_TRUE(fmtprint::print(ref, nullptr, 1));
  expectpage(slurp(out), want);
  // A search with no lines prints one numbered row.
  want = head(empty);
  want.push_back(row().right(5, "1").str());
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), empty}, nullptr, 1));
  expectpage(slurp(out), want);
  // At ten characters to the inch the longest comparison is whole and
  // stands clear of its value.
  tencpi();
  EXPECT_TRUE(fmtprint::print(ref, nullptr, 1));
  EXPECT_NE(slurp(out).find(" s_qty "), std::string::npos) << slurp(out);
  EXPECT_NE(slurp(out).find(" greater than or equal to "), std::string::npos) << slurp(out);
}

// At ten characters to the inch a schema column's name, type and flags
// and a query column's schema class, column and alias are whole and
// stand clear of each other.
TEST_F(ClassPrint, SchemaAndQueryNamesAreWholeAtTenCharactersAnInch) {
  tencpi();
  const int32_t schema = add("Customers", kFmtSchema);
  const int32_t query = add("Contacts", kFmtQuery);
  {
    short err = 0;
    schemafmt s(fmtref{host.get(), schema}, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(s.insertColumn(str255("customer_name", kCsetNative), kCharacter, 0, str255(), 0, 0, 40), 0);
    ASSERT_EQ(s.save(1), 0);
    queryfmt q(fmtref{host.get(), query}, &err);
    ASSERT_EQ(err, 0);
    ASSERT_EQ(q.insertColumn(str255("Customers", kCsetNative), str255("customer_name", kCsetNative),
                             str255("contact_name", kCsetNative)),
              0);
    ASSERT_EQ(q.save(1), 0);
  }
  str255 no;
  fldval::getpreconst(1, no);
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), schema}, nullptr, 1));
  std::string printed = slurp(out);
  for (const std::string& t : {std::string(" customer_name "), std::string(" Character "), std::string(" 40 "),
                               " " + std::string(no.view()) + " ", " " + std::string(no.view()) + "\n",
                               std::string(" No nulls\n")})
    EXPECT_NE(printed.find(t), std::string::npos) << t << "\n" << printed;
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), query}, nullptr, 1));
  printed = slurp(out);
  for (const char* t : {" Schema class ", " Customers ", " customer_name ", " contact_name"})
    EXPECT_NE(printed.find(t), std::string::npos) << t << "\n" << printed;
}

TEST_F(ClassPrint, TheStyleTablePrintsEachStyleThenItsPlatforms) {
  ASSERT_EQ(gSTYloadStyleTable(host.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(host.get());
  int32_t gone = 0, body = 0, tablet = 0;
  ASSERT_EQ(t->addstyle(str255("Gone", kCsetNative), gone, 1), 1);
  ASSERT_EQ(t->addstyle(str255("Body", kCsetNative), body, 1), 1);
  ASSERT_EQ(t->addplatform(str255("Tablet", kCsetNative), tablet), 1);
  // Style 1 is deleted: the table holds style 2 alone, which still prints.
  ASSERT_EQ(t->delstyle(1), 1);
  body = t->findstyleln(2);
  ASSERT_EQ(body, 1);
  fldval mask;
  mask.setlong(static_cast<int32_t>(STYfieldstyles::kPropSize | STYfieldstyles::kPropJust));
  t->styles()->putcval(body, STYfieldstyles::kColMask, mask);
  fldval desc;
  desc.setchar(str255("running text", kCsetNative), 0);
  t->styles()->putcval(body, STYfieldstyles::kColDesc, desc);
  ASSERT_EQ(t->setstyleattr(body, 4, STYfieldstyles::kPlatSize, 12), 1);
  ASSERT_EQ(t->setstyleattr(body, 4, STYfieldstyles::kPlatJust, 1), 1);
  ASSERT_EQ(t->setstyleattr(body, 4, STYfieldstyles::kPlatFont, str255("Courier", kCsetNative)), 1);
  ASSERT_EQ(t->setstyleattr(body, 100, STYfieldstyles::kPlatSize, 18), 1);
  ASSERT_EQ(gSTYsaveStyleTable(host.get()), 0);
  int32_t cls = 0;
  ASSERT_EQ(findsystable(host.get(), str255("#STYLES", kCsetNative), cls), 0);

  // The properties of a style or platform sorted by name, in two halves
  // (4:32,54,32,54).
  const auto listing = [&](const char* headings, std::vector<std::pair<short, std::string>> props) {
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& [anum, value] : props) {
      str255 name;
      attnums::getanumtext(anum, name);
      named.emplace_back(std::string(name.view()), value);
    }
    std::sort(named.begin(), named.end(), [](const auto& x, const auto& y) {
      return std::lexicographical_compare(x.first.begin(), x.first.end(), y.first.begin(), y.first.end(),
                                          [](char p, char q) { return std::tolower(p) < std::tolower(q); });
    });
    const std::string h = headings;
    std::vector<std::string> rows = {"", "",
                                     row().at(2, h + " property").at(36, "Value").at(92, h + " property")
                                         .at(126, "Value").str()};
    const size_t half = (named.size() + 1) / 2;
    for (size_t k = 0; k < half; ++k) {
      row r;
      r.at(2, named[k].first).at(36, named[k].second);
      if (k + half < named.size()) r.at(92, named[k + half].first).at(126, named[k + half].second);
      rows.push_back(r.str());
    }
    return rows;
  };
  str255 right, left, windows;
  fldval::getpreconst(171, right);
  fldval::getpreconst(170, left);
  fldval::getpreconst(653, windows);
  const std::string yes = res(3269), no = res(3268);
  std::vector<std::string> want = {titleline("system table " + fullname(cls))};
  std::vector<std::string> style =
      listing("Style", {{1, "Body"}, {2, "running text"}, {25, "2"}, {465, no}, {466, yes}, {467, no},
                        {468, yes}, {721, no}, {464, no}, {416, no}, {417, no}, {1019, no}, {720, no}, {494, no}});
  // The first headings are the page's, a line apart from what follows.
  style.erase(style.begin());
  style.insert(style.begin() + 2, "");
  append(want, style);
  append(want, listing("Platform", {{1, std::string(windows.view())}, {465, "Courier"}, {466, "12"},
                                    {467, "0"}, {468, std::string(right.view())}, {721, "0"}, {464, "0"},
                                    {416, "0"}, {417, "0"}, {1019, "0"}, {720, "0"}, {494, "0"}}));
  append(want, listing("Platform", {{1, "Tablet"}, {465, ""}, {466, "18"}, {467, "0"}, {468, std::string(left.view())},
                                    {721, "0"}, {464, "0"}, {416, "0"}, {417, "0"}, {1019, "0"}, {720, "0"},
                                    {494, "0"}}));
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), cls}, nullptr, 1));
  expectpage(slurp(out), want);
}

// A style's custom properties print among its own, each under its own
// name, with its value for the style and for each platform.
TEST_F(ClassPrint, AStylesCustomPropertiesPrintWithItsOwn) {
  ASSERT_EQ(gSTYloadStyleTable(host.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(host.get());
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(str255("Tips", kCsetNative), line, 1), 1);
  constexpr short kTooltip = 262;
  fldval tip;
  tip.setchar(str255("press here", kCsetNative), 0);
  ASSERT_EQ(t->addCustomProp(line, kTooltip, &tip), 1);
  ASSERT_EQ(gSTYsaveStyleTable(host.get()), 0);
  int32_t cls = 0;
  ASSERT_EQ(findsystable(host.get(), str255("#STYLES", kCsetNative), cls), 0);
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), cls}, nullptr, 1));
  const std::string text = slurp(out);
  str255 name;
  attnums::getanumtext(kTooltip, name);
  // Under the style's heading and under each platform's.
  size_t at = 0, found = 0;
  for (; (at = text.find(std::string(name.view()) + " ", at)) != std::string::npos; ++at) {
    const size_t start = text.find_first_not_of(' ', at + name.len());
    EXPECT_EQ(text.substr(start, 10), "press here") << text;
    ++found;
  }
  EXPECT_GE(found, 2u) << text;
}

TEST_F(ClassPrint, MenuLinesPrintTheirMethodsWindowFieldsOnlyWhenAsked) {
  const auto withline = [&](const char* name, fmtty type, const char* line) {
    const int32_t cls = add(name, type);
    {
      classholder c(fmtref{host.get(), cls});
      EXPECT_NE(c.get(), nullptr);
      if (c.get() == nullptr) return cls;
      c->getfldcrb(1, 1);
      c->setfldname(1, str255(line, kCsetNative));
      c->setfldident(1, 101);
      c->setalt(kFmtColFields);
      EXPECT_EQ(host->save(cls, nullptr), 0);
    }
    addvar(host.get(), cls, 121, "cv", kCharacter);
    storetext(host.get(), cls, 1, 0, "$event", "set cv to 'e'");
    return cls;
  };
  const int32_t menu = withline("Actions", kFmtMenu, "Open");
  const int32_t window = withline("Form", kFmtWindow, "Button");
  // Both without methods: the menu line's methods are printed anyway,
  // named by the line, and end with the error summary.
  std::vector<std::string> want = {titleline("menu class " + fullname(menu)), "",
                                   row().at(2, "Property").at(36, "Value").at(92, "Property").at(126, "Value").str(),
                                   ""};
  append(want, propertyrows(menu, kFmtMenu));
  append(want, variables("class variables", {{"cv", kCharacter}}));
  const std::string fieldheadings =
      row().at(2, "Field property").at(36, "Value").at(92, "Field property").at(126, "Value").str();
  append(want, {"", "", row().at(2, "menu line Open").str(), fieldheadings});
  // A line's properties, those the inspector lists: its name, number and
  // text among them.
  std::vector<fmtPrintClass::listedproperty> listing;
  const std::vector<std::string> line = inspectedrows(menu, kFmtMenu, 1, &listing);
  EXPECT_GT(line.size(), 2u);
  EXPECT_TRUE(lists(listing, "$name", "Open"));
  EXPECT_TRUE(lists(listing, "$order", "1"));
  append(want, line);
  append(want, method("Open.$event", {{0, "set cv to 'e'"}}));
  append(want, {"", row().at(2, res(3207)).str()});
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), menu}, nullptr, 0));
  expectpage(slurp(out), want);

  want = {titleline("window class " + fullname(window)), "",
          row().at(2, "Property").at(36, "Value").at(92, "Property").at(126, "Value").str(), ""};
  append(want, propertyrows(window, kFmtWindow));
  append(want, variables("class variables", {{"cv", kCharacter}}));
  append(want, {"", "", row().at(2, "field Button").str(), fieldheadings});
  // A field's: those the inspector lists, its name and number among them.
  const std::vector<std::string> field = inspectedrows(window, kFmtWindow, 1, &listing);
  EXPECT_GT(field.size(), 4u);
  EXPECT_TRUE(lists(listing, "$name", "Button"));
  EXPECT_TRUE(lists(listing, "$order", "1"));
  append(want, field);
  // On one page, however many the field lists.
  gPriCurDest().mLinesPerPage = static_cast<int16_t>(want.size() + 10);
  EXPECT_TRUE(fmtprint::print(fmtref{host.get(), window}, nullptr, 0));
  expectpage(slurp(out), want);
}

// A class editor's design window, whose fields the tests select.
struct designwindow final : tqwfld {
  designwindow() : tqwfld(9992) {
    setWind(new tqwnd(this, qrect{20, 20, 219, 319}, 0, 0));
    setupInWindow();
  }
  ~designwindow() override { deleteownwindow(this); }
};

// Printing the selected objects of a window's design prints each selected
// field alone, under the class's full name and its own name, with its
// properties; a field not selected prints nothing.
TEST_F(ClassPrint, TheSelectedFieldsOfADesignPrintUnderTheirOwnTitles) {
  const int32_t window = add("Panel", kFmtWindow);
  {
    classholder c(fmtref{host.get(), window});
    ASSERT_NE(c.get(), nullptr);
    for (short n = 1; n <= 2; ++n) {
      c->getfldcrb(n, 1);
      c->setfldname(n, str255(n == 1 ? "First" : "Second", kCsetNative));
      c->setfldident(n, 100 + n);
    }
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(window, nullptr), 0);
  }
  // A design window with the two fields, the second selected.
  auto* top = new designwindow;
  for (short n = 1; n <= 2; ++n) {
    FLDcreateStruct c = panerecord(top, n, qrect{10 * n, 10, 10 * n + 8, 100}, 0);
    auto* f = new tqfEdit(&c);
    f->setup(&c);
    if (n == 2) f->state(2) |= tqfld::kState2Selected;
  }
  // And of its two background objects, the second selected too.
  for (short n = 1; n <= 2; ++n) {
    classholder c(fmtref{host.get(), window});
    ASSERT_NE(c.get(), nullptr);
    const auto number = static_cast<short>(kFirstBackground + n);
    lsttype* list = c->getfldcrb(number, 1);
    ASSERT_NE(list, nullptr);
    c->setfldident(number, 200 + n);
    // The class's record, and the design's own copy of it.
    const auto rect = [n](crbtype& r) {
      r.setlong(convrec::kObjType, tqbobj::kRect);
      r.setlong(convrec::kObjLeft, 20 * n);
      r.setlong(convrec::kObjTop, 130 + n);
      r.setlong(convrec::kObjWidth, 40);
      r.setlong(convrec::kObjHeight, 20);
    };
    short err = 0;
    auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    rect(*record);
    fldval nested;
    nested.setcrbptr(record, 1);
    list->putcval(n, kFldColDefinition, nested);
    c->setalt(kFmtColBackground);
    ASSERT_EQ(host->save(window, nullptr), 0);
    crbtype own(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    rect(own);
    tqfBobj* shown = tqfBobj::makedesignfld(top, &own, host.get(), number, 0);
    ASSERT_NE(shown, nullptr);
    if (n == 2) shown->state(2) |= tqfld::kState2Selected;
  }
  EXPECT_TRUE(fmtprint::printSelectedObjects(fmtref{host.get(), window}, top, 0));
  const std::string text = slurp(out);
  EXPECT_NE(text.find("object " + fullname(window) + ".Second"), std::string::npos) << text;
  EXPECT_EQ(text.find("First"), std::string::npos) << "not selected: " << text;
  for (const std::string& r : inspectedrows(window, kFmtWindow, 2))
    EXPECT_NE(text.find(r.substr(0, 60)), std::string::npos) << r;
  // The selected background object under its number, with its place.
  const size_t object = text.find("object " + fullname(window) + ".2");
  ASSERT_NE(object, std::string::npos) << text;
  EXPECT_EQ(text.find("object " + fullname(window) + ".1"), std::string::npos) << "not selected: " << text;
  const std::string after = text.substr(object);
  // The value printed beside a property's name (the next word after it).
  const auto valueof = [&after](const std::string& name) {
    const size_t at = after.find(name + " ");
    if (at == std::string::npos) return std::string();
    const size_t start = after.find_first_not_of(' ', at + name.size());
    return after.substr(start, after.find_first_of(" \n", start) - start);
  };
  EXPECT_EQ(valueof("$top"), "132") << after;
  EXPECT_EQ(valueof("$left"), "40") << after;
  EXPECT_EQ(valueof("$fieldtype"), std::to_string(tqbobj::kRect)) << after;
  delete top;
}

// A selected background object of a subclass's design that the superclass
// defines prints as that class's object, under its number there, in the
// inherited style.
TEST_F(ClassPrint, ASuperclasssBackgroundObjectPrintsAsThatClasssObject) {
  const int32_t base = add("Base", kFmtWindow);
  const int32_t sub = add("Sub", kFmtWindow);
  fldval named;
  named.setchar(str255("Base", kCsetNative), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(sub, 9, named), 0);
  const auto rect = [](crbtype& r) {
    r.setlong(convrec::kObjType, tqbobj::kRect);
    r.setlong(convrec::kObjLeft, 30);
    r.setlong(convrec::kObjTop, 140);
    r.setlong(convrec::kObjWidth, 40);
    r.setlong(convrec::kObjHeight, 20);
  };
  {
    classholder c(fmtref{host.get(), base});
    ASSERT_NE(c.get(), nullptr);
    const auto number = static_cast<short>(kFirstBackground + 1);
    lsttype* list = c->getfldcrb(number, 1);
    ASSERT_NE(list, nullptr);
    c->setfldident(number, 301);
    short err = 0;
    auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    rect(*record);
    fldval nested;
    nested.setcrbptr(record, 1);
    list->putcval(1, kFldColDefinition, nested);
    c->setalt(kFmtColBackground);
    ASSERT_EQ(host->save(base, nullptr), 0);
  }
  ASSERT_EQ(superof(fmtref{host.get(), sub}).cls, base);
  auto* top = new designwindow;
  short err = 0;
  crbtype own(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  rect(own);
  // As the subclass's design shows it: the superclass's record 1, one
  // class up.
  constexpr int16_t kSuperRecord = 0x4000;
  tqfBobj* shown = tqfBobj::makedesignfld(top, &own, host.get(), kSuperRecord, 1 + (1 << 16));
  ASSERT_NE(shown, nullptr);
  shown->state(2) |= tqfld::kState2Selected;
  EXPECT_TRUE(fmtprint::printSelectedObjects(fmtref{host.get(), sub}, top, 0));
  const std::string text = slurp(out);
  const size_t object = text.find("object " + fullname(base) + ".1");
  ASSERT_NE(object, std::string::npos) << text;
  EXPECT_EQ(text.find("object " + fullname(sub)), std::string::npos) << text;
  const std::string after = text.substr(object);
  const size_t at = after.find("$top ");
  ASSERT_NE(at, std::string::npos) << after;
  const size_t start = after.find_first_not_of(' ', at + 4);
  EXPECT_EQ(after.substr(start, after.find_first_of(" \n", start) - start), "140") << after;
  delete top;
}

TEST_F(ClassPrint, LockedAndUnprintableClassesPrintNothingAndAnswerFalse) {
  const int32_t locked = add("Closed", kFmtCode);
  ASSERT_EQ(fmtref(host.get(), locked).setprot(), 0);
  const int32_t folder = add("Finder", kFmtFolder);
  const int32_t table = add("#ICONS", kFmtSystemTable);
  // A protected class prints nothing and shows nothing.
  EXPECT_FALSE(fmtprint::print(fmtref{host.get(), locked}, nullptr, 1));
  // A kind without a printer, and a system table other than the table of
  // field styles, print nothing and are no success.
  EXPECT_FALSE(fmtprint::print(fmtref{host.get(), folder}, nullptr, 1));
  EXPECT_FALSE(fmtprint::print(fmtref{host.get(), table}, nullptr, 1));
  EXPECT_NE(access(out.c_str(), F_OK), 0);
  EXPECT_TRUE(shell.shown.empty());
  EXPECT_TRUE(noclientleft());
}

TEST_F(ClassPrint, SeveralClassesShareOneJob) {
  const int32_t a = add("Alpha", kFmtCode), b = add("Beta", kFmtCode), c = add("Gamma", kFmtCode);
  addvar(host.get(), b, 121, "cv", kCharacter);
  storetext(host.get(), b, 0, 0, "$m", "set cv to 'b'");
  const fmtref classes[] = {{host.get(), a}, {host.get(), b}, {host.get(), c}};
  // Paged, and not paged (where only the first page has a header): the
  // later classes are titled all the same.
  for (const uchar flags : {uchar(PRIdestParmStruct::kPaged | PRIdestParmStruct::kLimitLine),
                            uchar(PRIdestParmStruct::kLimitLine)}) {
    gPriCurDest().mFlags = flags;
    EXPECT_TRUE(fmtprint::printSeveral(classes, 3, nullptr, 1));
    const std::string text = slurp(out);
    // One job: every class is in the one file, in order, each from a page
    // of its own that its title heads.
    const size_t first = text.find(titleline("code class " + fullname(a)));
    const size_t second = text.find(titleline("code class " + fullname(b)));
    const size_t third = text.find(titleline("code class " + fullname(c)));
    EXPECT_EQ(first, 0u) << text;
    ASSERT_NE(second, std::string::npos) << text;
    ASSERT_NE(third, std::string::npos) << text;
    EXPECT_LT(second, third);
    EXPECT_NE(text.find("method $m"), std::string::npos);
    EXPECT_TRUE(shell.shown.empty());
    EXPECT_TRUE(noclientleft());
    std::remove(out.c_str());
  }
}

TEST_F(ClassPrint, AFailingClassEndsTheSharedJobAndTellsTheUser) {
  const int32_t a = add("Alpha", kFmtCode), b = add("Beta", kFmtFolder), c = add("Gamma", kFmtCode);
  const fmtref classes[] = {{host.get(), a}, {host.get(), b}, {host.get(), c}};
  EXPECT_FALSE(fmtprint::printSeveral(classes, 3, nullptr, 1));
  // What printed before the failing class went out, the job is ended (no
  // client is left waiting), the class after it was not printed, and the
  // user is told where printing stopped.
  const std::string text = slurp(out);
  EXPECT_EQ(text.find(titleline("code class " + fullname(a))), 0u) << text;
  EXPECT_EQ(text.find(fullname(c)), std::string::npos) << text;
  EXPECT_TRUE(noclientleft());
  str255 message;
  rstr(5169, message);
  message.insertstr(str255(fullname(b).c_str(), kCsetNative));
  EXPECT_EQ(shell.shown, std::vector<std::string>{std::string(message.view())});

  // The same with a protected class in the middle of the job.
  std::remove(out.c_str());
  shell.shown.clear();
  ASSERT_EQ(fmtref(host.get(), b).setprot(), 0);
  PRIparmStruct* parms = nullptr;
  EXPECT_TRUE(fmtprint::multiPrint(classes[0], nullptr, 1, parms, 0));
  ASSERT_NE(parms, nullptr);
  EXPECT_FALSE(fmtprint::multiPrint(classes[1], nullptr, 1, parms, 0));
  EXPECT_EQ(parms, nullptr);
  EXPECT_TRUE(noclientleft());
  EXPECT_EQ(slurp(out).find(titleline("code class " + fullname(a))), 0u);
}

TEST_F(ClassPrint, ThePrintClassCommandSetsTheFlag) {
  const int32_t cls = add("Target", kFmtCode);
  const int32_t folder = add("Finder", kFmtFolder);
  (void)cls;
  (void)folder;
  EXPECT_EQ(buildmessage("print class Target"), "");
  vars v = run("print class Target\nset n to #F");
  EXPECT_EQ(v.n, 1);
  EXPECT_NE(slurp(out).find("code class " + fullname(cls)), std::string::npos);
  v = run("print class Finder\nset n to #F");
  EXPECT_EQ(v.n, 0);
}

}  // namespace
