// Merging old test values into new lists: keys matched in order, nested
// values copied by position (outer) and by column name (inner), columns of
// another type or class left as the new list has them, and the line rules
// of the recursive copy.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "engine/notation/testmerge.h"

namespace {

struct column {
  const char* name;
  ffttype type;
  const char* cls = "";
};

// A list (or row) value with the columns given.
fldval makelist(const std::vector<column>& cols, bool row = false) {
  fldval v;
  lsttype* list = v.getlist(0, 0, row ? 1 : 0);
  for (const column& c : cols) {
    finfotype t;
    t.type = c.type;
    if (c.type == kCharacter) t.length = 255;
    str255 name(c.name, kCsetNative);
    str255 cls(c.cls, kCsetNative);
    fldfnxn none;
    short col = 0;
    list->addcol(col, none, t, cls.empty() ? nullptr : &cls, &name, 0);
  }
  return v;
}

int32_t addline(fldval& v) {
  int32_t line = 0;
  v.getlist(0, 1, 0)->insline(line);
  return line;
}

void put(fldval& v, int32_t line, short col, fldval value) { v.getlist(0, 1, 0)->putcval(line, col, value); }
fldval text(const char* s) {
  fldval v;
  v.setchar(str255(s, kCsetNative), 0);
  return v;
}
fldval number(int32_t n) {
  fldval v;
  v.setlong(n);
  return v;
}
// A cell's value; a nested list or row as a list.
fldval cell(fldval v, int32_t line, short col, bool nested = false) {
  fldval out;
  v.getlist(0, 1, 0)->getcval(line, col, nested ? kList : fftAnyChar, nested ? 0 : 255, out);
  return out;
}
std::string textof(fldval v) {
  str255 t;
  if (!v.isnull()) v.getchar(t, 0);
  return std::string(t.view());
}

// The values of one key: a line of a number, a text and a nested list of
// class "Cls" (its single column "q"), empty for a new list's entry.
fldval values(int32_t n, const char* t, const char* nestedcls = "Cls", ffttype texttype = kCharacter,
              bool empty = false) {
  fldval row = makelist({{"n", kInteger}, {"t", texttype}, {"sub", kList, nestedcls}});
  addline(row);
  put(row, 1, 1, number(n));
  put(row, 1, 2, texttype == kCharacter ? text(t) : number(7));
  fldval sub = makelist({{"q", kInteger}});
  if (!empty) put(sub, addline(sub), 1, number(n * 10));
  put(row, 1, 3, sub);
  return row;
}

fldval keyed(const std::vector<std::pair<const char*, fldval>>& lines) {
  fldval outer = makelist({{"key", kCharacter}, {"vals", kList}});
  for (auto [key, vals] : lines) {
    const int32_t line = addline(outer);
    put(outer, line, 1, text(key));
    put(outer, line, 2, vals);
  }
  return outer;
}

TEST(TestMerge, KeysMatchInOrderAndNestedValuesFollow) {
  fldval olds = keyed({{"A", values(1, "a")}, {"B", values(2, "b")}, {"C", values(3, "c")}});
  auto fresh = [] { return values(0, "", "Cls", kCharacter, true); };
  fldval news = keyed({{"B", fresh()}, {"A", fresh()}, {"C", fresh()}});
  mergetestlists(olds, news);
  // A matched line 2; B, searched from line 3, was not found; C matched 3.
  const int32_t expect[] = {0, 1, 3};
  for (int32_t line = 1; line <= 3; ++line) {
    fldval vals = cell(news, line, 2, true);
    EXPECT_EQ(cell(vals, 1, 1).getlong(), expect[line - 1]) << line;
    fldval sub = cell(vals, 1, 3, true);
    // The nested list was copied line for line into the empty new one...
    EXPECT_EQ(sub.getlist(0, 1, 0)->linecnt(), line == 1 ? 0 : 1) << line;
    if (line > 1) {
      EXPECT_EQ(cell(sub, 1, 1).getlong(), expect[line - 1] * 10) << line;
    }
  }
  EXPECT_EQ(textof(cell(cell(news, 2, 2, true), 1, 2)), "a");
  // ...and the old list is untouched.
  EXPECT_EQ(cell(cell(olds, 1, 2, true), 1, 1).getlong(), 1);
}

TEST(TestMerge, ColumnsOfAnotherTypeOrClassKeepTheNewValue) {
  fldval olds = keyed({{"A", values(1, "a", "Old")}});
  fldval news = keyed({{"A", values(5, "", "New", kInteger)}});
  mergetestlists(olds, news);
  fldval vals = cell(news, 1, 2, true);
  EXPECT_EQ(cell(vals, 1, 1).getlong(), 1);  // same type: copied
  EXPECT_EQ(cell(vals, 1, 2).getlong(), 7);  // another type: kept
  fldval sub = cell(vals, 1, 3, true);             // another class: kept
  EXPECT_EQ(cell(sub, 1, 1).getlong(), 50);
}

TEST(TestMerge, RecursiveCopyAddsLinesInStepWithTheSource) {
  fldval source = makelist({{"q", kInteger}, {"only", kCharacter}});
  for (int32_t i = 1; i <= 3; ++i) put(source, addline(source), 1, number(i));
  fldval empty = makelist({{"x", kCharacter}, {"q", kInteger}});
  EXPECT_EQ(sMergeTestList(&source, &empty), 0);
  ASSERT_EQ(empty.getlist(0, 1, 0)->linecnt(), 3);
  EXPECT_EQ(cell(empty, 3, 2).getlong(), 3);  // by name, into column 2

  // A target that has lines already gets its new line out of step.
  fldval full = makelist({{"q", kInteger}});
  put(full, addline(full), 1, number(9));
  EXPECT_EQ(sMergeTestList(&source, &full), 1);
  EXPECT_EQ(full.getlist(0, 1, 0)->linecnt(), 2);  // still a valid list
  EXPECT_EQ(cell(full, 1, 1).getlong(), 9);

  // A row writes its one line and adds none.
  fldval from = makelist({{"q", kInteger}}, true);
  put(from, 1, 1, number(4));
  fldval to = makelist({{"q", kInteger}}, true);
  EXPECT_EQ(sMergeTestList(&from, &to), 0);
  EXPECT_TRUE(to.getlist(0, 1, 0)->isrow());
  EXPECT_EQ(cell(to, 1, 1).getlong(), 4);
}

}  // namespace
