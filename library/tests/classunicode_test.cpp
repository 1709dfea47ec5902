// Converting the values a class stores to Unicode: texts in rows and list
// lines, nested rows cut to a column count; whole classes of a library being
// converted, stored only when nothing failed.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/text/unicode.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/tqiunres.h"
#include "engine/tstack.h"
#include "fields/fieldstyles.h"
#include "icons/iconcrb.h"
#include "icons/iconstore.h"
#include "library/fmtref.h"
#include "library/objectinst.h"
#include "library/systable.h"
#include "library/tests/libfixture.h"

namespace {

rdeftype* columns(const std::vector<ffttype>& types) {
  short err = 0;
  auto* d = new rdeftype(err);
  short n = 0;
  for (ffttype t : types) {
    ++n;
    finfotype f;
    f.type = t;
    f.length = t == kCharacter ? 100 : 0;
    d->setfinfo(n, f);
    std::string name = "c" + std::to_string(n);
    d->setname(n, str255(name.c_str(), kCsetNative));
  }
  return d;
}

// A text of one character above 127 in the system's set (O with diaeresis).
str255 accented() {
  CHRunicodeToZemra map;
  str255 s;
  s.set(map.mapUnicodeToZemra(0xD6), kCsetNative);
  return s;
}

// A list of two lines whose last column holds the accented text; with an
// object column first, each line holds an object there.
lsttype* textlist(bool objects) {
  short err = 0;
  auto* list = new lsttype(listVariable, objects ? columns({kObject, kCharacter}) : columns({kCharacter}), 1, 0, err);
  EXPECT_EQ(err, 0);
  const short textcol = objects ? 2 : 1;
  for (int32_t line = 1; line <= 2; ++line) {
    int32_t n = line;
    EXPECT_EQ(list->insline(n), 0);
    if (objects) {
      fldval obj;
      obj.setobject(new objectinst, 1);
      list->putcval(line, 1, obj);
    }
    fldval* v = nullptr;
    list->getcvalp(line, textcol, v, 1);
    v->setchar(accented(), 0);
  }
  return list;
}

int32_t bytesof(fldval* v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = 0;
  v->getchar(p, n, lock, cs, 0);
  return n;
}

// The byte lengths of a text column in the lines of the list a row holds.
std::vector<int32_t> listbytes(crbtype& row, short col, short textcol) {
  fldval* lv = nullptr;
  row.getfvalp(col, lv, 0);
  lsttype* l = lv ? lv->getlist(0, 1, 0) : nullptr;
  std::vector<int32_t> out;
  for (int32_t line = 1; l && line <= l->linecnt(); ++line) {
    fldval* v = nullptr;
    l->getcvalp(line, textcol, v, 0);
    out.push_back(bytesof(v));
  }
  return out;
}

TEST(ClassUnicode, TextsOfNestedRowsAndListsAreConvertedUpToTheCount) {
  ASSERT_EQ(csetclass::initialise(), 0);
  short err = 0;
  // The inner row: three texts; the outer: the inner row, then a list.
  auto* inner = new crbtype(columns({kCharacter, kCharacter, kCharacter}), 1, 0, err);
  ASSERT_EQ(err, 0);
  inner->initrec(0);
  for (short i = 1; i <= 3; ++i) {
    fldval t;
    t.setchar(accented(), 0);
    inner->putfval(i, t);
  }
  lsttype* list = textlist(false);
  crbtype outer(columns({fftRowBuffer, kList}), 1, 0, err);
  ASSERT_EQ(err, 0);
  outer.initrec(0);
  fldval* rv = nullptr;
  outer.getfvalp(1, rv, 1);
  rv->setcrbptr(inner, 1);
  fldval* lv = nullptr;
  outer.getfvalp(2, lv, 1);
  lv->setlist(list, 1, 0);

  fmtref none;
  // Two columns of the nested row only.
  EXPECT_EQ(none.convertDataToUnicode(&outer, 1, 2, 0), 0);
  outer.getfvalp(1, rv, 0);
  crbtype* got = rv->getcrbptr(0);
  ASSERT_NE(got, nullptr);
  const int32_t expected[] = {2, 2, 1};
  for (short i = 1; i <= 3; ++i) {
    fldval* v = nullptr;
    got->getfvalp(i, v, 0);
    EXPECT_EQ(bytesof(v), expected[i - 1]) << i;
  }
  // Every line of a list.
  EXPECT_EQ(none.convertDataToUnicode(&outer, 2, 0, 0), 0);
  EXPECT_EQ(listbytes(outer, 2, 1), (std::vector<int32_t>{2, 2}));
}

// An object cannot be converted: the walk reports it and still converts
// everything else.
TEST(ClassUnicode, AnObjectIsReportedAndTheRestStillConverted) {
  ASSERT_EQ(csetclass::initialise(), 0);
  short err = 0;
  lsttype* list = textlist(true);
  crbtype outer(columns({kList, kInteger}), 1, 0, err);
  ASSERT_EQ(err, 0);
  outer.initrec(0);
  fldval* lv = nullptr;
  outer.getfvalp(1, lv, 1);
  lv->setlist(list, 1, 0);
  fmtref none;
  EXPECT_EQ(none.convertDataToUnicode(&outer, 1, 0, 0), 25262);
  EXPECT_EQ(listbytes(outer, 1, 2), (std::vector<int32_t>{2, 2}));
  // An integer column converts without error.
  EXPECT_EQ(none.convertDataToUnicode(&outer, 2, 0, 0), 0);
}

// A library store that says it is being converted, as an older library
// does while it is brought up to Unicode.
class convertinglib : public tqappfileStd {
 public:
  bool needConvertToUnicode() override { return converting; }
  bool converting = true;
};

class ClassConversion : public libtest::libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    uchar converted = 0;
    ASSERT_EQ(lib.create(libtest::nm(path("old.lbs")), filevref_struct{}, 0, converted), 0);
    // A code class: a described class with a class variable and a method
    // whose calculation holds a text, all with a character above 127.
    const std::string o(accented().view());
    ASSERT_EQ(classdir(&lib).insert(str255("Codes", kCsetNative), kFmtCode, cls), 0);
    ASSERT_EQ(classdir(&lib).setdesc(cls, str255(("d" + o).c_str(), kCsetNative)), 0);
    addvar(&lib, cls, 121, ("cv" + o).c_str(), kCharacter);
    storetext(&lib, cls, 0, 0, "$m", "Set lv to '" + o + "'", {{"lv", kCharacter}}, 0);
    ASSERT_EQ(lib.save(cls, nullptr), 0);
    linebytes = methodbytes();
  }
  void TearDown() override {
    lib.close();
    libenginefx::TearDown();
  }
  int32_t descbytes() {
    fldval v;
    lib.getinfo(cls, 3, v);
    return bytesof(&v);
  }
  size_t methodbytes() {
    EXPECT_EQ(lib.loadclass(cls), 0);
    std::vector<instfmt::storedmethod> methods;
    std::vector<uchar> index;
    instfmt(fmtref{&lib, cls}).getgroup(0, methods, index);
    return methods.empty() ? 0 : methods[0].lines.size();
  }
  std::vector<uchar> stored() {
    handle h;
    EXPECT_EQ(lib.classbytes(cls, h), 0);
    std::vector<uchar> out(h.data(), h.data() + h.used());
    h.alloc(0);
    return out;
  }

  convertinglib lib;
  int32_t cls = 0;
  size_t linebytes = 0;
};

TEST_F(ClassConversion, AClassIsConvertedWholeAndStored) {
  ASSERT_EQ(descbytes(), 2);
  ASSERT_EQ((fmtref{&lib, cls}.convertToUnicode()), 0);
  EXPECT_EQ(descbytes(), 3);
  // The method's text grew by the second byte of its character, in the
  // record as read back.
  EXPECT_EQ(methodbytes(), linebytes + 1);
  rdeftype* vars = instfmt(fmtref{&lib, cls}).getvardef(121);
  ASSERT_NE(vars, nullptr);
  str255 name;
  vars->getname(1, name);
  EXPECT_EQ(name.len(), 4);
}

// Only a library being converted has anything converted: a class already
// in Unicode is never converted twice.
TEST_F(ClassConversion, NothingIsTouchedOutsideAConversion) {
  lib.converting = false;
  const std::vector<uchar> before = stored();
  EXPECT_EQ((fmtref{&lib, cls}.convertToUnicode()), 0);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(descbytes(), 2);
  EXPECT_EQ((fmtref{&lib, 9999}.convertToUnicode()), 1);
}

// An object anywhere in the class: the class is named in the trace log with
// the error's text, and left as it was, in its record and in memory.
TEST_F(ClassConversion, AFailedClassIsLoggedAndLeftAsItWas) {
  {
    handle h;
    ASSERT_EQ(lib.classbytes(cls, h), 0);
    crbtype* row = nullptr;
    ASSERT_EQ(appfmt::fmtcrb(h.data(), h.used(), row), 0);
    std::unique_ptr<crbtype> owned(row);
    fldval* v = nullptr;
    row->getfvalp(kFmtColUserInfo, v, 1);
    v->setlist(textlist(true), 1, 0);
    h.alloc(0);
    ASSERT_TRUE(appfmt::getfmthan(row, h));
    ASSERT_EQ(lib.replaceclass(cls, h), 0);
    h.alloc(0);
  }
  const std::vector<uchar> before = stored();
  traceClear();
  EXPECT_EQ((fmtref{&lib, cls}.convertToUnicode()), 25262);
  EXPECT_EQ(stored(), before);
  EXPECT_EQ(descbytes(), 2);
  EXPECT_EQ(methodbytes(), linebytes);
  const std::vector<std::string> trace = traceLines();
  ASSERT_EQ(trace.size(), 1u);
  str255 errtext;
  rstr(25262, errtext);
  EXPECT_NE(trace[0].find("Codes"), std::string::npos) << trace[0];
  EXPECT_NE(trace[0].find(std::string(errtext.view())), std::string::npos) << trace[0];
}

// A style of the library's table with the accented text in its name, its
// description, its platform line's font and platform name, and in the three
// columns of that line's custom values; its custom property list holds two
// entries (8 bytes). The platform list names a platform accented too. With
// an object, the platform line holds one in place of its font size.
void addstyle(tqappfile* lib, bool object) {
  STYfieldstyles* t = gSTYgetStyleTable(lib);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(t->styles(), nullptr);
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(accented(), line, 0), 1);
  fldval v;
  v.setchar(accented(), 0);
  t->styles()->putcval(line, STYfieldstyles::kColDesc, v);
  const uchar custom[8] = {};
  v.setbinary(kBinary, custom, 8, 0);
  t->styles()->putcval(line, STYfieldstyles::kColCustom, v);
  short err = 0;
  auto* values = new lsttype(listVariable, columns({kCharacter, kCharacter, kCharacter}), 1, 0, err);
  int32_t n = 1;
  ASSERT_EQ(values->insline(n), 0);
  for (short c = 1; c <= 3; ++c) {
    fldval t1;
    t1.setchar(accented(), 0);
    values->putcval(1, c, t1);
  }
  std::vector<ffttype> types = {kInteger, kCharacter, kInteger, kInteger, kInteger, kCharacter, kInteger,
                                 kInteger, kInteger, kInteger, kInteger, kInteger, kInteger, kList};
  if (object) types[2] = kObject;
  auto* lines = new lsttype(listVariable, columns(types), 1, 0, err);
  n = 1;
  ASSERT_EQ(lines->insline(n), 0);
  v.setlong(4);
  lines->putcval(1, 1, v);
  for (short c : {2, 6}) {
    v.setchar(accented(), 0);
    lines->putcval(1, c, v);
  }
  fldval rowv;
  rowv.setlist(values, 1, 1);
  lines->putcval(1, 14, rowv);
  if (object) {
    fldval obj;
    obj.setobject(new objectinst, 1);
    lines->putcval(1, 3, obj);
  }
  fldval lv;
  lv.setlist(lines, 1, 0);
  t->styles()->putcval(line, STYfieldstyles::kColPlatforms, lv);
  n = 0;
  ASSERT_EQ(t->platforms()->insline(1, nullptr, 0, n), 0);
  v.setchar(accented(), 0);
  t->platforms()->putcval(1, 2, v);
  ASSERT_EQ(gSTYsaveStyleTable(lib), 0);
}

int32_t cellbytes(lsttype* l, int32_t line, short col) {
  fldval* v = nullptr;
  l->getcvalp(line, col, v, 0);
  return v ? bytesof(v) : -1;
}

// The byte lengths of the table's converted texts: style name and
// description, platform line font and name, the three custom values, and
// the platform list's name.
std::vector<int32_t> stylebytes(lsttype* styles, lsttype* platforms) {
  std::vector<int32_t> out;
  if (!styles || !platforms || styles->linecnt() < 1) return out;
  out.push_back(cellbytes(styles, 1, STYfieldstyles::kColName));
  out.push_back(cellbytes(styles, 1, STYfieldstyles::kColDesc));
  fldval* lv = nullptr;
  styles->getcvalp(1, STYfieldstyles::kColPlatforms, lv, 0);
  lsttype* lines = lv ? lv->getlist(0, 1, 0) : nullptr;
  if (!lines) return out;
  out.push_back(cellbytes(lines, 1, 2));
  out.push_back(cellbytes(lines, 1, 6));
  fldval* rv = nullptr;
  lines->getcvalp(1, 14, rv, 0);
  lsttype* row = rv ? rv->getlist(0, 1, 0) : nullptr;
  for (short c = 1; row && c <= 3; ++c) out.push_back(cellbytes(row, 1, c));
  out.push_back(cellbytes(platforms, 1, 2));
  return out;
}

int32_t stylesclass(tqappfile* lib) {
  int32_t n = 0;
  EXPECT_EQ(findsystable(lib, str255("#STYLES", kCsetNative), n), 0);
  return n;
}

// The style table converts its texts, its platform lines' value columns and
// as many custom values as the style has custom properties, then is stored.
TEST_F(ClassConversion, TheStyleTableIsConvertedAndStored) {
  addstyle(&lib, false);
  const std::vector<int32_t> before = {1, 1, 1, 1, 1, 1, 1, 1};
  STYfieldstyles* t = gSTYgetStyleTable(&lib);
  ASSERT_EQ(stylebytes(t->styles(), t->platforms()), before);
  ASSERT_EQ((fmtref{&lib, stylesclass(&lib)}.convertToUnicode()), 0);
  const std::vector<int32_t> after = {2, 2, 2, 2, 2, 2, 1, 2};
  EXPECT_EQ(stylebytes(t->styles(), t->platforms()), after);
  STYfieldstyles stored(&lib);
  ASSERT_TRUE(stored.load(false));
  EXPECT_EQ(stylebytes(stored.styles(), stored.platforms()), after);
}

// An object in the table: the table is named in the trace log, not stored,
// and kept in memory as it was.
TEST_F(ClassConversion, AStyleTableThatFailsIsLoggedAndLeftAsItWas) {
  addstyle(&lib, true);
  std::vector<uchar> before;
  ASSERT_EQ(getsystable(&lib, str255("#STYLES", kCsetNative), before), 0);
  traceClear();
  EXPECT_EQ((fmtref{&lib, stylesclass(&lib)}.convertToUnicode()), 25262);
  std::vector<uchar> now;
  ASSERT_EQ(getsystable(&lib, str255("#STYLES", kCsetNative), now), 0);
  EXPECT_EQ(now, before);
  STYfieldstyles* t = gSTYgetStyleTable(&lib);
  EXPECT_EQ(stylebytes(t->styles(), t->platforms()), (std::vector<int32_t>{1, 1, 1, 1, 1, 1, 1, 1}));
  const std::vector<std::string> trace = traceLines();
  ASSERT_EQ(trace.size(), 1u);
  EXPECT_NE(trace[0].find("#STYLES"), std::string::npos) << trace[0];
}

// An item reference the class stores is written with its names in UTF-8
// once converted: every item of its chain, the parent too.
TEST_F(ClassConversion, AnItemReferenceIsWrittenInUtf8) {
  auto column23 = [&] {
    handle h;
    EXPECT_EQ(lib.classbytes(cls, h), 0);
    crbtype* row = nullptr;
    EXPECT_EQ(appfmt::fmtcrb(h.data(), h.used(), row), 0);
    h.alloc(0);
    std::unique_ptr<crbtype> owned(row);
    fldval* v = nullptr;
    if (row) row->getfvalp(kFmtColUserInfo, v, 0);
    return appfmt::binaryof(v);
  };
  // The UTF-8 form of the accented character, counted in bytes.
  auto utf8pairs = [](const std::vector<uchar>& b) {
    int n = 0;
    for (size_t i = 0; i + 1 < b.size(); ++i) n += b[i] == 0xC3 && b[i + 1] == 0x96;
    return n;
  };
  {
    handle h;
    ASSERT_EQ(lib.classbytes(cls, h), 0);
    crbtype* row = nullptr;
    ASSERT_EQ(appfmt::fmtcrb(h.data(), h.used(), row), 0);
    std::unique_ptr<crbtype> owned(row);
    bsfldval name;
    name.setchar(accented(), 0);
    auto* parent = new tqiUnresName(name, nullptr);
    auto* leaf = new tqiUnresName(name, nullptr);
    leaf->setparent(parent, 1);
    fldval* v = nullptr;
    row->getfvalp(kFmtColUserInfo, v, 1);
    v->setitemref(leaf, 1);
    row->setalt(kFmtColUserInfo);
    h.alloc(0);
    ASSERT_TRUE(appfmt::getfmthan(row, h));
    ASSERT_EQ(lib.replaceclass(cls, h), 0);
    h.alloc(0);
  }
  const std::vector<uchar> before = column23();
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(utf8pairs(before), 0);
  ASSERT_EQ((fmtref{&lib, cls}.convertToUnicode()), 0);
  EXPECT_EQ(utf8pairs(column23()), 2);
}

// The icon table's page list converts its four columns (the page name is
// the fourth) and nothing after them; the table is stored.
TEST_F(ClassConversion, TheIconTablesPageNamesAreConverted) {
  int32_t icons = 0;
  ASSERT_EQ(classdir(&lib).insert(str255("#ICONS", kCsetNative), kFmtSystemTable, icons), 0);
  auto pagelist = [&](bool set) -> std::vector<int32_t> {
    handle h;
    EXPECT_EQ(lib.classbytes(icons, h), 0);
    crbtype* row = nullptr;
    EXPECT_EQ(appfmt::fmtcrb(h.data(), h.used(), row), 0);
    h.alloc(0);
    std::unique_ptr<crbtype> owned(row);
    if (!row) return {};
    if (set) {
      short err = 0;
      auto* pages = new lsttype(listVariable, columns({kInteger, kInteger, kInteger, kCharacter, kCharacter}), 1, 0, err);
      int32_t n = 1;
      EXPECT_EQ(pages->insline(n), 0);
      for (short c : {4, 5}) {
        fldval v;
        v.setchar(accented(), 0);
        pages->putcval(1, c, v);
      }
      fldval* v = nullptr;
      row->getfvalp(4, v, 1);
      v->setlist(pages, 1, 0);
      row->setalt(4);
      EXPECT_TRUE(appfmt::getfmthan(row, h));
      EXPECT_EQ(lib.replaceclass(icons, h), 0);
      h.alloc(0);
    }
    const std::vector<int32_t> name = listbytes(*row, 4, 4), after = listbytes(*row, 4, 5);
    if (name.size() != 1 || after.size() != 1) return {};
    return {name[0], after[0]};
  };
  ASSERT_EQ(pagelist(true), (std::vector<int32_t>{1, 1}));
  ASSERT_EQ(pagelist(false), (std::vector<int32_t>{1, 1}));
  ASSERT_EQ((fmtref{&lib, icons}.convertToUnicode()), 0);
  EXPECT_EQ(pagelist(false), (std::vector<int32_t>{2, 1}));
}

// A page stored through the library's icon table keeps its name in the
// table's line of the class's system table block: converted there and
// written, so that the table read again has the converted name too.
TEST_F(ClassConversion, TheNamesOfPagesStoredInTheTableAreConverted) {
  pagedZemraPic store(gGetIconTable(&lib));
  int32_t page = 0;
  const str255 name = accented();
  const uchar bytes[4] = {0, 3, 7, 1};
  fldval picture;
  picture.setbinary(kPicture, bytes, 4, 0);
  ASSERT_EQ(store.insertPage(&name, page, &picture, 1, 0), 0);
  int32_t icons = 0;
  ASSERT_EQ(findsystable(&lib, str255("#ICONS", kCsetNative), icons), 0);
  // The byte length of the first page's name in the stored block.
  auto storedname = [&] {
    std::vector<uchar> b;
    EXPECT_EQ(getsystable(&lib, str255("#ICONS", kCsetNative), b), 0);
    uint32_t length = 0;
    if (b.size() < fmtptr::kHeader) return -1;
    std::memcpy(&length, b.data() + fmtptr::kRecordsLen, 4);
    short err = 0;
    lsttype table(nullptr, b.data() + fmtptr::kHeader, static_cast<int32_t>(length), err, 0, nullptr);
    if (err || table.linecnt() < 1) return -1;
    fldval* v = nullptr;
    table.getcvalp(1, iconCRB::kColPages, v, 0);
    lsttype* pages = v ? v->getlist(0, 1, 0) : nullptr;
    if (!pages || pages->linecnt() < 1) return -1;
    pages->getcvalp(1, iconCRB::kPageName, v, 0);
    return bytesof(v);
  };
  ASSERT_EQ(storedname(), 1);
  ASSERT_EQ((fmtref{&lib, icons}.convertToUnicode()), 0);
  EXPECT_EQ(storedname(), 2);
  // The table in memory holds the converted list: the next page stored
  // writes the first one's name as converted.
  const str255 plain("P", kCsetNative);
  int32_t next = 0;
  ASSERT_EQ(store.insertPage(&plain, next, &picture, 1, 0), 0);
  EXPECT_EQ(storedname(), 2);
  EXPECT_EQ(store.fetchPage(plain), kIconFound);
}

// The table of a read-only library cannot be written: the conversion
// fails with the read-only error and the table keeps its names unconverted,
// in the file and in memory.
TEST_F(ClassConversion, AReadOnlyTableKeepsItsPageNames) {
  {
    pagedZemraPic store(gGetIconTable(&lib));
    int32_t page = 0;
    const str255 name = accented();
    const uchar bytes[4] = {0, 3, 7, 1};
    fldval picture;
    picture.setbinary(kPicture, bytes, 4, 0);
    ASSERT_EQ(store.insertPage(&name, page, &picture, 1, 0), 0);
  }
  lib.close();
  const std::vector<uchar> before = file("old.lbs");
  uchar converted = 0;
  ASSERT_EQ(lib.open(libtest::nm(path("old.lbs")), filevref_struct{}, 0, 1, 0, converted), 0);
  int32_t icons = 0;
  ASSERT_EQ(findsystable(&lib, str255("#ICONS", kCsetNative), icons), 0);
  auto namebytes = [&] {
    lsttype* pages = gGetIconTable(&lib)->pages();
    fldval* v = nullptr;
    if (pages && pages->linecnt() == 1) pages->getcvalp(1, iconCRB::kPageName, v, 0);
    return v ? bytesof(v) : -1;
  };
  ASSERT_EQ(namebytes(), 1);
  EXPECT_EQ((fmtref{&lib, icons}.convertToUnicode()), kErrSysTableReadOnly);
  EXPECT_EQ(namebytes(), 1);
  lib.close();
  EXPECT_EQ(file("old.lbs"), before);
}

}  // namespace
