// Whole-number cells read straight from a list line's stored bytes
// (lsttype::getclong), the quick way record definitions read their fields'
// types: it must answer exactly what the general cell read answers, or
// decline and leave the cell to it.

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

#include "core/data/finfotype.h"
#include "core/util/fldfnxn.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/value/fldval.h"

namespace {

using listptr = std::unique_ptr<lsttype>;

listptr makelist(listtype kind = listVariable) {
  short err = 0;
  listptr list(new lsttype(kind, static_cast<crbtype*>(nullptr), err));
  EXPECT_EQ(err, 0);
  return list;
}

void addcol(lsttype& list, ffttype t, short sub, int32_t len, const char* name) {
  fldfnxn none;
  finfotype type;
  type.type = t;
  type.subtype = sub;
  type.length = len;
  str255 colname(name, kCsetNative);
  short col = 0;
  ASSERT_EQ(list.addcol(col, none, type, nullptr, &colname, 0), 0);
}

int32_t addline(lsttype& list) {
  int32_t line = 0;
  EXPECT_EQ(list.insline(line), 0);
  return line;
}

// What the general read makes of a cell, as a definition reads it.
int32_t general(lsttype& list, int32_t line, short col) {
  fldval v;
  list.getcval(line, col, 127, 255, v);
  return v.getkind() <= fvNull ? 0 : v.getlong();
}

}  // namespace

// Columns of the kinds a definition's field list holds, and others, with
// values that take each stored width; every cell the quick read answers
// reads the same as through the general read.
TEST(lstlong, AnsweredCellsReadAsTheGeneralReadReadsThem) {
  listptr list = makelist();
  addcol(*list, kInteger, kLongint, 0, "long");
  addcol(*list, kInteger, kShortint, 0, "short");
  addcol(*list, kNumber, 0, 0, "number");
  addcol(*list, kCharacter, 0, 20, "text");
  addcol(*list, kBoolean, 0, 0, "flag");
  addcol(*list, kBinary, 0, 0, "bytes");
  const int32_t values[] = {0, 1, -1, 7, 127, 128, 255, 256, -128, -129, 32767, 32768, -32768, -32769,
                            65535, 65536, 0x12345678, INT_MAX, INT_MIN};
  for (int32_t x : values) {
    const int32_t line = addline(*list);
    for (short col = 1; col <= 6; ++col) {
      fldval v;
      if (col == 4) {
        const std::string text = std::to_string(x);
        v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
      } else if (col == 3) {
        v.setnum(x / 4.0, 2);
      } else if (col == 5) {
        v.setbool(x & 1 ? kBoolTrue : kBoolFalse, 0);
      } else {
        v.setlong(x);
      }
      list->putcval(line, col, v);
    }
  }
  list->setcrbline(-1);
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    for (short col = 1; col <= 6; ++col) {
      SCOPED_TRACE("line " + std::to_string(line) + " column " + std::to_string(col));
      int32_t quick = 0;
      const bool answered = list->getclong(line, col, quick);
      // Read again in another order: the quick read leaves the line as the
      // general read finds it.
      const int32_t slow = general(*list, line, col);
      if (answered) {
        EXPECT_EQ(quick, slow);
      }
      // A whole number stored in a whole-number column is always answered.
      if (col == 1) {
        EXPECT_TRUE(answered);
        EXPECT_EQ(quick, values[line - 1]);
      }
    }
  }
}

// Cells that are not plain stored numbers are declined: the general read
// decides them.
TEST(lstlong, CellsThatAreNotStoredNumbersAreDeclined) {
  listptr list = makelist();
  addcol(*list, kInteger, kLongint, 0, "n");
  addcol(*list, kCharacter, 0, 10, "t");
  const int32_t line = addline(*list);
  const int32_t emptyline = addline(*list);
  fldval v;
  v.setlong(41);
  list->putcval(line, 1, v);
  fldval text;
  text.setchar(kCsetNative, reinterpret_cast<const uchar*>("41"), 2, 0);
  list->putcval(line, 2, text);
  list->setcrbline(-1);

  int32_t x = -5;
  EXPECT_FALSE(list->getclong(line, 2, x)) << "a character cell";
  EXPECT_FALSE(list->getclong(0, 1, x)) << "line 0";
  EXPECT_FALSE(list->getclong(list->linecnt() + 1, 1, x)) << "past the last line";
  EXPECT_FALSE(list->getclong(line, 3, x)) << "past the last column";
  EXPECT_FALSE(list->getclong(line, 0, x)) << "column 0";
  EXPECT_EQ(x, -5) << "a declined read leaves the number alone";
  // A line never given a value in the column: whatever is answered is what
  // the general read gives.
  if (list->getclong(emptyline, 1, x)) {
    EXPECT_EQ(x, general(*list, emptyline, 1));
  }
}

// A cell changed through its value, not yet packed back into the line, is
// read as changed: the quick read must not answer from the stale bytes.
TEST(lstlong, ACellChangedInTheBufferReadsChanged) {
  listptr list = makelist();
  addcol(*list, kInteger, kLongint, 0, "n");
  const int32_t line = addline(*list);
  fldval v;
  v.setlong(1000);
  list->putcval(line, 1, v);
  list->setcrbline(-1);
  fldval* cell = nullptr;
  list->getcvalp(line, 1, cell, 1);
  ASSERT_NE(cell, nullptr);
  cell->setlong(2000);
  int32_t x = 0;
  if (list->getclong(line, 1, x)) {
    EXPECT_EQ(x, 2000);
  }
  EXPECT_EQ(general(*list, line, 1), 2000);
}

// A record definition reads its fields' types and default modes the quick
// way; what it reads is what was set, for every kind of field.
TEST(lstlong, DefinitionsReadBackTheirFieldTypes) {
  short err = 0;
  rdeftype def(err);
  ASSERT_EQ(err, 0);
  struct field {
    ffttype type;
    short subtype;
    int32_t length;
  };
  const field fields[] = {
      {kCharacter, 0, 30},   {kInteger, kShortint, 0}, {kNumber, 2, 0},        {kDate, 4, 0},
      {kBinary, 0, 0},       {kList, 0, 0},            {kCharacter, 0, 65535}, {kBoolean, 0, 0},
      {kCharacter, 0, 1},    {kInteger, 0, 0},
  };
  short n = 0;
  for (const field& f : fields) {
    finfotype info;
    info.type = f.type;
    info.subtype = f.subtype;
    info.length = f.length;
    def.setfinfo(++n, info);
    def.setdefmode(n, static_cast<fdmtype>(n % 3));
  }
  n = 0;
  for (const field& f : fields) {
    SCOPED_TRACE("field " + std::to_string(n + 1));
    finfotype info;
    def.getfinfo(++n, info);
    EXPECT_EQ(info.type, f.type);
    EXPECT_EQ(info.subtype, f.subtype);
    if (f.length != 65535) {
      EXPECT_EQ(info.length, f.length);
    }
    fdmtype mode;
    def.getdefmode(n, mode);
    EXPECT_EQ(mode, static_cast<fdmtype>(n % 3));
  }
}
