// Converting the values a class stores to Unicode: texts in rows and list
// lines, nested rows cut to a column count; whole classes of a library being
// converted, stored only when nothing failed.

#include <gtest/gtest.h>

#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/fmtref.h"
#include "core/iface/objectinst.h"
#include "core/text/csetclass.h"
#include "core/text/strxxx.h"
#include "core/text/unicode.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/tstack.h"
#include "library/tests/libfixture.h"

namespace {

rdeftype* columns(std::initializer_list<ffttype> types) {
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

}  // namespace
