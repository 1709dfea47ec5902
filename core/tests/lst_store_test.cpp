// The stored form of lists: golden bytes both ways, and the reader's checks
// of forged and truncated forms.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/tests/rterrors.h"
#include "core/tests/storedlists.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/interror.h"
#include "core/value/fldval.h"
#include "library/appfile.h"

namespace {

using namespace storedlists;

// The cast to unsigned comes first so that the shifts are well defined for negative fields too: a
// row's line maximum of -1 goes out as FF FF FF FF, and 300 as 00 00 01 2C.
void be32(bytes& b, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  b.insert(b.end(), {static_cast<uchar>(u >> 24), static_cast<uchar>(u >> 16), static_cast<uchar>(u >> 8),
                     static_cast<uchar>(u)});
}

// Overwrites four bytes in place, high byte first, and leaves the length of the form alone, so at
// + 3 must lie inside b. The tests of altered headers use it to change one field without moving
// what follows.
void put32(bytes& b, size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  b[at] = static_cast<uchar>(u >> 24);
  b[at + 1] = static_cast<uchar>(u >> 16);
  b[at + 2] = static_cast<uchar>(u >> 8);
  b[at + 3] = static_cast<uchar>(u);
}

// The 32-byte header of a stored form.
bytes header(uchar kind, int32_t deflen, int32_t datalen, int32_t traillen, int32_t linelen, int32_t count,
             int32_t max, int32_t cur) {
  // The header's own length sits in the third and fourth bytes, high byte first. Seven 32-bit
  // fields follow: data offset at 4, total at 8, line length at 12, count at 16, maximum at 20,
  // current line at 24 and trailing offset at 28, which makes 4 + 7 x 4 = 32. Tests further down
  // alter fields by these positions.
  bytes h{0x82, kind, 0x00, 0x20};
  const int32_t dataoff = 32 + deflen;
  be32(h, dataoff);
  // With no definition, 10 data bytes and 11 trailing bytes, the data begins at 32, the trailing
  // record at 42 and the form ends at 53. When there is no trailing record, its offset equals the
  // total.
  be32(h, dataoff + datalen + traillen);
  be32(h, linelen);
  be32(h, count);
  be32(h, max);
  be32(h, cur);
  be32(h, dataoff + datalen);
  return h;
}

bytes cat(std::initializer_list<bytes> parts) {
  bytes out;
  for (const bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The golden bytes and the 30-byte fixed layout depend on these two types and their order. Tests
// that pass the result to a list do not delete it; the one that needs just its bytes keeps it in a
// unique_ptr.
rdeftype* makedef() {
  short err = 0;
  auto* def = new rdeftype(err);
  finfotype n;
  n.type = kInteger;
  def->setfinfo(1, n);
  def->setname(1, str255("n", kCsetNative));
  finfotype t;
  t.type = kCharacter;
  t.length = 20;
  def->setfinfo(2, t);
  def->setname(2, str255("t", kCsetNative));
  return def;
}

bytes defbytes(rdeftype* def) {
  // The length has to be asked for first, because todisk gets a bare pointer and no size to check
  // against.
  bytes b(static_cast<size_t>(def->getdisklen()));
  def->todisk(b.data());
  return b;
}

void setint(lsttype& l, int32_t n, short col, int32_t x) {
  // The line has to be taken for change before the store, since putfval is given a column but no
  // line number: the value goes into whichever line the buffer holds.
  l.setcrbline(n, 1);
  fldval v;
  v.setlong(x);
  l.lstcrb()->putfval(col, v);
}

void settext(lsttype& l, int32_t n, short col, const char* s) {
  l.setcrbline(n, 1);
  fldval v;
  v.setchar(str255(s, kCsetNative), 0);
  l.lstcrb()->putfval(col, v);
}

int32_t getint(lsttype& l, int32_t n, short col) {
  // Reading moves the list's line buffer to line n as well, here without asking to change it. An
  // empty integer cell comes back as 0.
  l.setcrbline(n);
  fldval v;
  l.lstcrb()->getfval(col, kInteger, 0, v);
  return v.getlong();
}

std::string gettext(lsttype& l, int32_t n, short col) {
  l.setcrbline(n);
  fldval v;
  l.lstcrb()->getfval(col, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

const bytes kLine0Variable{0x01, 0x00, 0xE0};
const bytes kReserved{0, 0, 0, 0};

TEST(ListStore, EmptyListHasNoStoredForm) {
  short err = 0;
  lsttype l(listVariable, nullptr, err);
  EXPECT_EQ(l.getdisklen(0), 0);
  // The stored length is 0, so todisk must leave its target alone; a byte of known value shows a
  // stray write.
  uchar guard = 0x5A;
  l.todisk(&guard, 0);
  EXPECT_EQ(guard, 0x5A);
  clearinterrorlog();
  // Zero bytes are refused with err 1, yet the caller still gets a list object back, empty and of
  // the variable kind.
  auto back = load({}, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(back->linecnt(), 0);
  EXPECT_EQ(back->getltyp(), listVariable);
}

TEST(ListStore, VariableListWithoutDefinition) {
  short err = 0;
  lsttype l(listVariable, nullptr, err);
  int32_t n = 0;
  l.insline(n);
  l.insline(n);
  // The last argument picks one of two selections: 0 sets bit 0x01 of the line's flag byte, as in
  // the last record below, and 1 sets bit 0x02, as in the fixed list test.
  l.selline(2, 1, 0);
  // The data length of 13 is the 4 reserved bytes plus three records of 3 bytes.
  const bytes expect = cat({header(1, 0, 13, 0, 3, 2, 1000000000, 0), kReserved, kLine0Variable,
                            {0x01, 0x00, 0xE0}, {0x01, 0x01, 0xE0}});
  EXPECT_EQ(stored(l), expect);
  auto back = load(expect, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(back->linecnt(), 2);
  EXPECT_TRUE(back->islinesel(2, 0));
  EXPECT_TRUE(back->namesnocase());
  EXPECT_EQ(stored(*back), expect);
}

TEST(ListStore, VariableListWithDefinitionInLineOrder) {
  short err = 0;
  rdeftype* def = makedef();
  const bytes dbytes = defbytes(def);
  lsttype l(listVariable, def, 1, 0, err);
  int32_t n = 0;
  l.insline(n);
  l.insline(n);
  setint(l, 1, 1, 5);
  settext(l, 1, 2, "ab");
  setint(l, 2, 1, 300);
  l.swaplines(1, 2);  // storage order no longer line order
  l.setcurline(2);
  // Mode 2 puts the whole record length in the third byte, here 7. The lead 0x71 is followed by
  // two bytes, 01 2C = 300, and the empty text column at the end of the line takes no byte.
  const bytes line1{0x02, 0x00, 0x07, 0x71, 0x01, 0x2C, 0xE0};
  // The number 5 needs one byte after the lead 0x67, and the text carries its length 2 before its
  // characters. The record length is 3 + 2 + 4 + 1 = 10, or 0x0A.
  const bytes line2{0x02, 0x00, 0x0A, 0x67, 0x05, 0x81, 0x02, 'a', 'b', 0xE0};
  const bytes data = cat({kReserved, kLine0Variable, line1, line2});
  const auto dlen = static_cast<int32_t>(data.size());
  const bytes expect =
      cat({header(1, static_cast<int32_t>(dbytes.size()), dlen, 0, 3, 2, 1000000000, 2), dbytes, data});
  EXPECT_EQ(stored(l), expect);
  // Without the definition the lines follow the header directly.
  EXPECT_EQ(stored(l, 1), cat({header(1, 0, dlen, 0, 3, 2, 1000000000, 2), data}));
  auto back = load(expect, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(back->colcnt(), 2);
  EXPECT_EQ(getint(*back, 1, 1), 300);
  EXPECT_EQ(getint(*back, 2, 1), 5);
  EXPECT_EQ(gettext(*back, 2, 2), "ab");
  EXPECT_EQ(back->curline(), 2);
  // The writer puts the records out in line order, so the swap is not carried into the list read
  // back: its storage order and line order agree again.
  EXPECT_FALSE(back->indexoutoforder());
  EXPECT_EQ(stored(*back), expect);
}

TEST(ListStore, InsertedLinesAreStoredInTheirNewOrder) {
  short err = 0;
  lsttype l(listVariable, makedef(), 1, 0, err);
  for (int32_t i = 1; i <= 5; i++) {
    // A value of 0 going in appends the line, and the new line's number comes back in n, where
    // setint picks it up.
    int32_t n = 0;
    l.insline(n);
    setint(l, n, 1, i);
  }
  l.lstexp(8, 2);
  auto back = load(stored(l), err);
  ASSERT_EQ(err, 0);
  const int32_t expect[] = {1, 0, 0, 0, 2, 3, 4, 5};
  for (int32_t n = 1; n <= 8; n++) EXPECT_EQ(getint(*back, n, 1), expect[n - 1]) << n;
}

// A variable list read with a longer line than a new line starts with
// takes a line appended from its cell values as the line appended and then
// filled cell by cell.
TEST(ListStore, ALongerStoredLineTakesALineAppendedFromItsValues) {
  short err = 0;
  const std::unique_ptr<rdeftype> def(makedef());
  const bytes dbytes = defbytes(def.get());
  const bytes line{0x02, 0x00, 0x0A, 0x67, 0x05, 0x81, 0x02, 'a', 'b', 0xE0};
  const bytes data = cat({kReserved, line, line});
  const bytes form = cat({header(1, static_cast<int32_t>(dbytes.size()), static_cast<int32_t>(data.size()), 0, 10,
                                 1, 1000000000, 0),
                          dbytes, data});
  auto direct = load(form, err);
  ASSERT_EQ(err, 0);
  auto filled = load(form, err);
  ASSERT_EQ(err, 0);
  ASSERT_EQ(direct->getlinelen(), 10);
  // The cells are filled between beginappend and endappend, and endappend hands back the new
  // line's number. Comparing the stored bytes of both lists afterwards also shows differences in
  // the records that reading the cells would not.
  ASSERT_EQ(direct->beginappend(), 0);
  direct->appendcell(1)->setlong(300);
  direct->appendcell(2)->setchar(str255("ab", kCsetNative), 0);
  int32_t n = 0;
  ASSERT_EQ(direct->endappend(n), 0);
  EXPECT_EQ(n, 2);
  filled->insline(n);
  setint(*filled, 2, 1, 300);
  settext(*filled, 2, 2, "ab");
  EXPECT_EQ(stored(*direct), stored(*filled));
  EXPECT_EQ(getint(*direct, 1, 1), 5);
  EXPECT_EQ(getint(*direct, 2, 1), 300);
  EXPECT_EQ(gettext(*direct, 2, 2), "ab");
}

TEST(ListStore, FixedList) {
  short err = 0;
  rdeftype* def = nullptr;
  {
    short e = 0;
    def = new rdeftype(e);
    finfotype n;
    n.type = kInteger;
    def->setfinfo(1, n);
  }
  const bytes dbytes = defbytes(def);
  lsttype l(listFixed, def, 1, 0, err);
  int32_t n = 0;
  l.insline(n);
  l.insline(n);
  setint(l, 1, 1, 5);
  setint(l, 2, 1, 300);
  l.selline(2, 1, 1);
  // No line stays in the buffer when the line length and the stored bytes are compared.
  l.setcrbline(-1);
  // Two lead bytes, five for an integer (lead and 4 bytes) and one for the end marker make 8.
  EXPECT_EQ(l.getlinelen(), 8);
  // Each record fills the full 8 bytes, with zeros after its end marker. No record length is
  // stored: line n starts n x 8 bytes into the data.
  const bytes data{0x01, 0x00, 0xE0, 0, 0, 0, 0, 0,  //
                   0x01, 0x00, 0x67, 0x05, 0xE0, 0, 0, 0,  //
                   0x01, 0x02, 0x71, 0x01, 0x2C, 0xE0, 0, 0};
  const bytes expect = cat({header(0, static_cast<int32_t>(dbytes.size()), 24, 0, 8, 2, 1000000000, 0), dbytes, data});
  EXPECT_EQ(stored(l), expect);
  auto back = load(expect, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(back->getltyp(), listFixed);
  EXPECT_EQ(getint(*back, 2, 1), 300);
  EXPECT_TRUE(back->islinesel(2, 1));
  EXPECT_EQ(stored(*back), expect);
}

TEST(ListStore, FixedLayoutListRoundTrip) {
  short err = 0;
  lsttype l(listFixedLayout, makedef(), 1, 0, err);
  int32_t n = 0;
  l.insline(n);
  l.insline(n);
  setint(l, 2, 1, 42);
  settext(l, 2, 2, "xyz");
  l.setcrbline(-1);
  // Every field at its fixed place: field 1 (lead and 4 bytes) from byte
  // 2, field 2 (lead, length byte and 20 bytes) from byte 7, the end marker
  // at byte 29.
  auto line = [](std::initializer_list<std::pair<int, uchar>> set) {
    bytes b(30, 0);
    b[0] = 0x01;
    b[29] = 0xE0;
    for (auto [at, v] : set) b[static_cast<size_t>(at)] = v;
    return b;
  };
  const bytes data = cat({line({}), line({}),
                          line({{2, 0x67}, {3, 42}, {7, 0x81}, {8, 3}, {9, 'x'}, {10, 'y'}, {11, 'z'}})});
  EXPECT_EQ(stored(l, 1), cat({header(listFixedLayout, 0, 90, 0, 30, 2, 1000000000, 0), data}));
  const bytes form = stored(l);
  auto back = load(form, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(getint(*back, 2, 1), 42);
  EXPECT_EQ(gettext(*back, 2, 2), "xyz");
  EXPECT_EQ(stored(*back), form);
}

TEST(ListStore, TextList) {
  short err = 0;
  lsttype l(listText, nullptr, err);
  const str255 abc("abc", kCsetPlatform);
  int32_t n = 0;
  l.insline(0, &abc, 0x01020304, n);
  l.selline(1, 1, 0);
  // The value is kept in the machine's own byte order.
  uchar value[4];
  const int32_t v = 0x01020304;
  // Copying the integer's memory makes the expected bytes right on machines of either byte order.
  // The record length beside the value is high byte first on any machine.
  std::memcpy(value, &v, 4);
  // Mode, flags, four length bytes, four value bytes and the end marker make 11, which is also the
  // line length in the header.
  const bytes line0{0x09, 0x00, 0, 0, 0, 0x0B, 0, 0, 0, 0, 0xE0};
  // The text follows the end marker and has no length of its own: it is what the record holds
  // beyond the first 11 bytes, here 14 - 11 = 3.
  const bytes line1{0x09, 0x01, 0, 0, 0, 0x0E, value[0], value[1], value[2], value[3], 0xE0, 'a', 'b', 'c'};
  const bytes expect = cat({header(2, 0, 29, 0, 11, 1, 1000000000, 0), kReserved, line0, line1});
  EXPECT_EQ(stored(l), expect);
  auto back = load(expect, err);
  ASSERT_EQ(err, 0);
  str255 text;
  int32_t value2 = 0;
  back->getline(1, &text, value2);
  EXPECT_EQ(text.view(), "abc");
  EXPECT_EQ(value2, 0x01020304);
  EXPECT_EQ(stored(*back), expect);
}

TEST(ListStore, Row) {
  short err = 0;
  lsttype l(listVariable, nullptr, err);
  // Making an empty list a row gives it its single line and makes that line current. In the stored
  // form the maximum of -1 is what tells a row from a list.
  l.setrow(1);
  const bytes expect = cat({header(1, 0, 10, 0, 3, 1, -1, 1), kReserved, kLine0Variable, kLine0Variable});
  EXPECT_EQ(stored(l), expect);
  auto back = load(expect, err);
  ASSERT_EQ(err, 0);
  EXPECT_TRUE(back->isrow());
  EXPECT_EQ(back->curline(), 1);
  EXPECT_EQ(back->linecnt(), 1);
}

TEST(ListStore, ColumnsWithoutLines) {
  short err = 0;
  rdeftype* def = makedef();
  const bytes dbytes = defbytes(def);
  lsttype l(listVariable, def, 1, 0, err);
  const bytes expect = cat({header(1, static_cast<int32_t>(dbytes.size()), 0, 0, 0, 0, 1000000000, 0), dbytes});
  EXPECT_EQ(stored(l), expect);
  auto back = load(expect, err);
  ASSERT_EQ(err, 0);
  EXPECT_EQ(back->colcnt(), 2);
  EXPECT_EQ(back->linecnt(), 0);
}

TEST(ListStore, ClassNameRowTrailsTheLines) {
  short err = 0;
  lsttype l(listVariable, nullptr, err);
  int32_t n = 0;
  l.insline(n);
  str255 cls("shop", kCsetNative);
  l.setclassname(cls);
  // This record lies outside the data length and starts directly with its items, with no mode,
  // flag or length byte in front as the lines have.
  const bytes trail{0x00, 0x81, 0x04, 's', 'h', 'o', 'p', 0x00, 0x03, 0xC7, 0xE0};
  const bytes expect = cat({header(1, 0, 10, 11, 3, 1, 1000000000, 0), kReserved, kLine0Variable,
                            kLine0Variable, trail});
  EXPECT_EQ(stored(l), expect);
  auto back = load(expect, err);
  ASSERT_EQ(err, 0);
  str255 name;
  back->getclassname(name);
  EXPECT_EQ(name.view(), "shop");
  EXPECT_EQ(back->getinst(), nullptr);
  EXPECT_EQ(stored(*back), expect);
}

TEST(ListStore, OutsideBytesNeverMakeAnInstance) {
  // A trailing record that names a class for an instance (field 5 clear):
  // without permission the name is kept as the list's class name and
  // nothing is made; with permission the class is looked for (and, while
  // no class can make an instance, nothing is made either).
  const bytes trail{0x00, 0x81, 0x04, 'e', 'v', 'i', 'l', 0xE0};
  const bytes form = cat({header(1, 0, 7, 8, 3, 0, 1000000000, 0), kReserved, kLine0Variable, trail});
  short err = 0;
  auto plain = load(form, err);
  ASSERT_EQ(err, 0);
  str255 name;
  plain->getclassname(name);
  EXPECT_EQ(name.view(), "evil");
  EXPECT_EQ(plain->getinst(), nullptr);
  auto trusted = load(form, err, kListTrustMakeInstance);
  ASSERT_EQ(err, 0);
  // The string still holds the name from the check above, so the empty result shows that
  // getclassname overwrites it.
  trusted->getclassname(name);
  EXPECT_EQ(name.view(), "");
  EXPECT_EQ(trusted->getinst(), nullptr);
}

TEST(ListStore, HeaderVariants) {
  short err = 0;
  lsttype l(listVariable, nullptr, err);
  int32_t n = 0;
  l.insline(n);
  l.insline(n);
  const bytes form = stored(l);
  // A trailing-record offset of 0 reads as no trailing record.
  bytes zero = form;
  put32(zero, 28, 0);
  auto a = load(zero, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(a->linecnt(), 2);
  // A 40-byte header whose offsets point past the extra 8 bytes.
  bytes longer(form.begin(), form.begin() + 32);
  // The filler is not zero, so a reader that started the data at 32 regardless of the header
  // length would meet bytes that differ from the reserved zeros.
  longer.insert(longer.end(), 8, 0x77);
  longer.insert(longer.end(), form.begin() + 32, form.end());
  longer[3] = 40;
  // Every offset moves by the 8 extra bytes: the data begins at 40, and the total and the trailing
  // offset go from 45 to 53.
  put32(longer, 4, 40);
  put32(longer, 8, static_cast<int32_t>(longer.size()));
  put32(longer, 28, static_cast<int32_t>(longer.size()));
  auto b = load(longer, err);
  EXPECT_EQ(err, 0);
  EXPECT_EQ(b->linecnt(), 2);
  // The extra header bytes are not kept: writing the list again gives the 32-byte header.
  EXPECT_EQ(stored(*b), form);
}

TEST(ListStore, RefusedBytes) {
  short err = 0;
  lsttype l(listVariable, nullptr, err);
  int32_t n = 0;
  l.insline(n);
  const bytes form = stored(l);
  rterrorkeeper errors;
  // The form is an ordinary one-line list, so the error comes from how the constructor is called
  // and not from the bytes. It reaches the caller both in err and as the runtime error, and the
  // list stays empty.
  lsttype back(nullptr, form.data(), static_cast<int32_t>(form.size()), err, 1, nullptr);
  EXPECT_EQ(err, 25228);
  EXPECT_EQ(getrterror(), 25228);
  EXPECT_EQ(back.linecnt(), 0);
}

TEST(ListStore, ShortFixedFormIsReportedOnce) {
  short err = 0;
  short e = 0;
  auto* def = new rdeftype(e);
  finfotype info;
  info.type = kInteger;
  def->setfinfo(1, info);
  lsttype l(listFixed, def, 1, 0, err);
  int32_t n = 0;
  l.insline(n);
  bytes form = stored(l);
  form.pop_back();  // one byte short of line length x (count + 1)
  // Total and trailing offset are lowered with the bytes, so the header agrees with the size and
  // just the record arithmetic fails: two records of 8 need 16 bytes and 15 are there.
  put32(form, 8, static_cast<int32_t>(form.size()));
  put32(form, 28, static_cast<int32_t>(form.size()));
  // Emptied directly before the load, so that the single entry expected below belongs to this
  // load.
  clearinterrorlog();
  auto back = load(form, err);
  EXPECT_EQ(err, 1);
  EXPECT_EQ(back->linecnt(), 0);
  EXPECT_EQ(back->colcnt(), 0);  // found inconsistent before the definition is read
  const auto log = interrorlog();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].source, "dmlstuff");
  EXPECT_EQ(log[0].number, 4);
}

// A fixed list with no lines makes its storage when first used: a stored
// definition whose line no storage can hold reads as a forged form, kept as
// a variable list that can still be made a row (as a row-typed value is).
TEST(ListStore, FixedListWhoseLineCannotBeStored) {
  struct shape {
    const char* what;
    short columns;  // character columns of the largest length
    bool storable;
  };
  const shape cases[] = {{"a long line", 2, true}, {"a line beyond the data limit", 40, false}};
  for (const shape& c : cases) {
    SCOPED_TRACE(c.what);
    short err = 0;
    auto* def = new rdeftype(err);
    for (short col = 1; col <= c.columns; col++) {
      finfotype t;
      t.type = kCharacter;
      t.length = finfotype::kMaxVarLength;
      def->setfinfo(col, t);
    }
    const bytes dbytes = defbytes(def);
    delete def;
    // Count and line length are both 0, so the header gives no hint of the real line size; it has
    // to be worked out from the columns of the definition.
    const bytes form = cat({header(0, static_cast<int32_t>(dbytes.size()), 0, 0, 0, 0, 1000000000, 0), dbytes});
    auto back = load(form, err);
    EXPECT_EQ(err, c.storable ? 0 : 1);
    EXPECT_EQ(back->getltyp(), c.storable ? listFixed : listVariable);
    // Runs for both shapes, so the list that fell back to the variable kind is shown to take a
    // line as well.
    back->setrow(1);
    EXPECT_TRUE(back->isrow());
    EXPECT_EQ(back->linecnt(), 1);
  }
}

TEST(ListStore, ForgedFormsGiveAnEmptyList) {
  short err = 0;
  lsttype l(listVariable, nullptr, err);
  int32_t n = 0;
  l.insline(n);
  l.insline(n);
  const bytes good = stored(l);  // header, reserved bytes, lines 0 to 2
  struct forgery {
    const char* what;
    size_t at;
    int32_t value;  // a 32-bit field, or a byte when bytewide
    bool bytewide;
  };
  const forgery cases[] = {
      {"tag", 0, 0x83, true},
      {"kind", 1, 5, true},
      {"header length beyond the bytes", 2, 0x7F, true},
      {"header length below 4", 3, 2, true},
      {"data offset beyond the trailing offset", 4, 0x7FFFFFF0, false},
      {"data offset inside the header", 4, 8, false},
      {"total beyond the bytes", 8, 1000, false},
      {"negative count", 16, -3, false},
      {"count above every line maximum", 16, 0x7FFFFFFF, false},
      {"count beyond the records", 16, 3, false},
      {"count below the records", 16, 1, false},
      {"row with two lines", 20, -1, false},
      {"line length above the records", 12, 4, false},
      {"line length below the minimum", 12, 2, false},
      {"trailing offset beyond the total", 28, 1000, false},
      {"trailing offset before the data", 28, 20, false},
      {"a run past the record's end", 32 + 4 + 3 + 2, 0x40, true},
      {"record length beyond the data", 32 + 4 + 3, 3, true},
      {"unknown record mode", 32 + 4, 4, true},
      {"list address item", 32 + 4 + 3 + 2, 0xE1, true},
  };
  for (const forgery& f : cases) {
    SCOPED_TRACE(f.what);
    // Each case starts from a fresh copy, so that one forgery cannot hide behind another.
    bytes b = good;
    if (f.bytewide)
      b[f.at] = static_cast<uchar>(f.value);
    else
      put32(b, f.at, f.value);
    auto back = load(b, err);
    EXPECT_EQ(err, 1);
    EXPECT_EQ(back->linecnt(), 0);
    EXPECT_EQ(back->curline(), 0);
    EXPECT_EQ(back->getdatalen(), 0);
  }
  // Every truncation of a good form is refused or read within its bytes.
  for (size_t len = 0; len < good.size(); len++) {
    // The total field still says 45, so each shorter piece contradicts it; pieces under 32 bytes
    // do not even hold a whole header.
    bytes b(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(len));
    auto back = load(b, err);
    EXPECT_EQ(err, 1) << len;
  }
}

TEST(ListStore, ForgedRecordItems) {
  // A variable line whose item claims more bytes than its record holds, and
  // a text list whose line length leaves no room for the value.
  short err = 0;
  // The record is 6 bytes long and its text item claims 9, while just the end marker is left after
  // the length byte.
  const bytes items = cat({header(1, 0, 13, 0, 3, 1, 1000000000, 0), kReserved, kLine0Variable,
                           {0x02, 0x00, 0x06, 0x81, 0x09, 0xE0}});
  auto a = load(items, err);
  EXPECT_EQ(err, 1);
  // A text record needs 11 bytes with its value, and the line length here is 3.
  const bytes text = cat({header(2, 0, 10, 0, 3, 1, 1000000000, 0), kReserved, kLine0Variable, kLine0Variable});
  auto b = load(text, err);
  EXPECT_EQ(err, 1);
  // The sizes agree, two records of 8 in 16 data bytes, so the length check that refuses a short
  // fixed form does not apply here.
  const bytes fixedaddr = cat({header(0, 0, 16, 0, 8, 1, 1000000000, 0), {0x01, 0, 0xE0, 0, 0, 0, 0, 0},
                               {0x01, 0, 0xE7, 0, 0, 0, 0, 1}});
  auto c = load(fixedaddr, err);
  EXPECT_EQ(err, 1);
}

TEST(ListStore, ListsHeldInMemoryAreWrittenFlat) {
  short err = 0;
  short e = 0;
  auto* def = new rdeftype(e);
  finfotype info;
  info.type = kList;
  def->setfinfo(1, info);
  lsttype outer(listVariable, def, 1, 0, err);
  // Set before the cell is stored, so that the cell refers to the inner list itself; the check of
  // holdslistrefs below depends on it.
  outer.lstcrb()->setkeeplistrefs(1);
  auto* inner = new lsttype(listText, nullptr, err);
  const str255 hello("hello", kCsetPlatform);
  int32_t n = 0;
  inner->insline(0, &hello, 9, n);
  outer.insline(n);
  outer.setcrbline(1, 1);
  fldval v;
  v.setlist(inner, 1, 0);
  outer.lstcrb()->putfval(1, v);
  outer.setcrbline(-1);
  ASSERT_TRUE(outer.holdslistrefs());
  const bytes form = stored(outer);
  // No item of the stored lines stands for a list in memory.
  auto back = load(form, err);
  ASSERT_EQ(err, 0);
  back->setcrbline(1);
  fldval cell;
  back->lstcrb()->getfval(1, 127, 255, cell);
  lsttype* copy = cell.getlist(0, 1, 0);
  ASSERT_NE(copy, nullptr);
  // A different address shows that the cell's list was built from the stored bytes and is not the
  // one still in memory.
  EXPECT_NE(copy, inner);
  str255 text;
  int32_t value = 0;
  copy->getline(1, &text, value);
  EXPECT_EQ(text.view(), "hello");
  EXPECT_EQ(value, 9);
  // The list itself is unchanged: it still refers to its cell list.
  EXPECT_TRUE(outer.holdslistrefs());
  EXPECT_TRUE(lsttype::isvalid(inner));
  // Writing is repeatable: the first pass replaced nothing in the outer list that would change the
  // second.
  EXPECT_EQ(stored(outer), form);
}

}  // namespace
