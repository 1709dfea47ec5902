// List columns and cell values: adding, replacing, naming, finding,
// reordering and copying columns; reading and writing cells, pseudo
// columns, lines to and from variables, text lists, smart lists, and the
// functions that build lists and rows.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/data/smlsttype.h"
#include "core/iface/clientsvc.h"
#include "core/tests/listcols.h"
#include "core/text/unicode.h"
#include "core/value/fldval.h"
#include "data/tests/qlist_fakes.h"
#include "engine/parmlist.h"

namespace {

using namespace listcols;

// The text goes in by pointer and length, which lets the tests store 400 and 700 characters.
void puttext(lsttype& list, int32_t line, short col, const std::string& text) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
  list.putcval(line, col, v);
}

std::string colname(lsttype& list, short col) {
  str255 name;
  list.getcol(col, 0, name);
  return std::string(name.view());
}

// A data manager client that knows the hash variables: their group, their
// names ("#n", or a name with a question mark for number 99) and a library
// rule of names with case.
struct hashclient : clientservice {
  // The name is cleared on refusal too, so a caller does not go on with an old one. Number 99
  // gives a name with a question mark, which the list is expected to drop.
  bool getname(fldfnxn& ref, uchar, uchar, strxxx& name) override {
    if (!fldfnxn::ishash(ref.fn)) {
      name.clear();
      return false;
    }
    std::string text = ref.xn == 99 ? "#9?" : "#" + std::to_string(ref.xn);
    name.set(text.c_str(), kCsetNative);
    return true;
  }
  // The pointer returned serves as a non-null mark that the group exists. It does not point to a
  // real tqclf and must not be used as one.
  tqclf* findclf(tqtrans*, const locptype&, int32_t group) override {
    return fldfnxn::ishash(group) ? reinterpret_cast<tqclf*>(this) : nullptr;
  }
  bool ignfldcase(tqappfile*) override { return nocase; }
  bool nocase = true;
};

// Puts a client in place for one scope and restores the previous one. It has to be declared after
// the client it installs: locals are destroyed in reverse order, so the old client is back before
// the new one is gone.
struct withclient {
  explicit withclient(clientservice* s) : saved(setclientservice(s)) {}
  ~withclient() { setclientservice(saved); }
  clientservice* saved;
};

}  // namespace

TEST(lstcols, CellsKeepTheirValuesAcrossLines) {
  listptr list = makelist();
  EXPECT_EQ(addcol(*list, kInteger, "id"), 1);
  EXPECT_EQ(addcol(*list, kCharacter, "name", 1000), 2);
  EXPECT_EQ(addcol(*list, kNumber, "amount"), 3);
  lines(*list, 5);
  const std::string longtext(700, 'q');
  for (int32_t line = 1; line <= 5; ++line) {
    putint(*list, line, 1, line * 11);
    puttext(*list, line, 2, line == 3 ? longtext : "n" + std::to_string(line));
  }
  // Reading goes from the last line to the first, the opposite of the writing order, so no cell is
  // read from a line the buffer has just been filled for.
  for (int32_t line = 5; line >= 1; --line) {
    EXPECT_EQ(getint(*list, line, 1), line * 11);
    EXPECT_EQ(gettext(*list, line, 2), line == 3 ? longtext : "n" + std::to_string(line));
  }
  // A value read is the caller's own: it outlives the line buffer moving on.
  fldval held;
  list->getcval(3, 2, fftAnyChar, 0, held);
  EXPECT_EQ(gettext(*list, 1, 2), "n1");
  EXPECT_EQ(held.getbinlen(), 700);
  EXPECT_TRUE(list->isalt());
}

TEST(lstcols, AtMost400ColumnsAndColumnsWithinTheCountAreRedefined) {
  listptr list = makelist();
  for (int k = 1; k <= 400; ++k) ASSERT_EQ(addcol(*list, kInteger, ""), k);
  fldfnxn none;
  finfotype type = ftype(kCharacter, 0, 10);
  // A column number of 0 asks for a new column at the end. With 400 present the call returns 1 and
  // the count stays as it was.
  short col = 0;
  EXPECT_EQ(list->addcol(col, none, type, nullptr, nullptr, 0), 1);
  EXPECT_EQ(list->colcnt(), 400);
  // A number within the count redefines that column, even in a full list: column 5 turns from
  // integer to character of length 10 and the count does not move.
  col = 5;
  EXPECT_EQ(list->addcol(col, none, type, nullptr, nullptr, 0), 0);
  EXPECT_EQ(col, 5);
  EXPECT_EQ(list->colcnt(), 400);
  finfotype got;
  list->getctyp(5, got);
  EXPECT_EQ(got.type, kCharacter);
  EXPECT_EQ(got.length, 10);
}

// A fixed list cuts a character length of 1000 to 255 but keeps 20, while a variable list keeps
// the 1000. Binary columns become character of length 0 in both fixed kinds, and a sequence
// becomes an integer in the variable and fixed lists.
TEST(lstcols, FixedKindsLimitTheTypesOfTheirColumns) {
  struct {
    listtype kind;
    ffttype type;
    int32_t length;
    ffttype wantType;
    int32_t wantLength;
  } cases[] = {
      {listFixed, kCharacter, 1000, kCharacter, 255}, {listFixed, kCharacter, 20, kCharacter, 20},
      {listFixed, kBinary, 5000, kCharacter, 0},      {listFixedLayout, kBinary, 10, kCharacter, 0},
      {listVariable, kCharacter, 1000, kCharacter, 1000}, {listVariable, kSequence, 0, kInteger, 0},
      {listFixed, kSequence, 0, kInteger, 0},
  };
  for (const auto& c : cases) {
    listptr list = makelist(c.kind);
    addcol(*list, c.type, "c", c.length);
    finfotype got;
    list->getctyp(1, got);
    EXPECT_EQ(got.type, c.wantType) << c.kind << " " << c.type;
    EXPECT_EQ(got.length, c.wantLength) << c.kind << " " << c.type;
  }
}

TEST(lstcols, PseudoColumnsReadAndWriteTheListsProperties) {
  listptr list = makelist();
  addcol(*list, kInteger, "a");
  lines(*list, 3);
  ASSERT_EQ(list->setcurline(2), 0);

  EXPECT_EQ(getint(*list, 1, colLineCount), 3);
  EXPECT_EQ(getint(*list, 99, colLineCount), 3);
  EXPECT_EQ(getint(*list, -1, colCurLine), 2);
  EXPECT_EQ(getint(*list, 0, colLineMax), kLineMaxDefault);
  // The line number column gives back the number it was asked with, unchecked against the count:
  // -1 and 7 both come back as they went in.
  EXPECT_EQ(getint(*list, -1, colLineNumber), -1);
  EXPECT_EQ(getint(*list, 7, colLineNumber), 7);
  // Relies on the pseudo columns having consecutive numbers from colCurLine to colLineNumber.
  for (short col = colCurLine; col <= colLineNumber; ++col) {
    finfotype t;
    list->getctyp(col, t);
    EXPECT_EQ(t.type, kNumber);
  }
  finfotype t;
  // Numbers outside the real and pseudo columns, 406 and 0 here, have no type.
  list->getctyp(406, t);
  EXPECT_EQ(t.type, fftNone);
  list->getctyp(0, t);
  EXPECT_EQ(t.type, fftNone);

  putint(*list, 1, colLineCount, 9);  // ignored
  putint(*list, 1, colLineNumber, 9);
  EXPECT_EQ(list->linecnt(), 3);
  putint(*list, 0, colCurLine, 4);  // count + 1 is allowed
  EXPECT_EQ(list->curline(), 4);
  // One past the highest allowed value: with 3 lines, 4 is taken and 5 is ignored, so the current
  // line stays 4.
  putint(*list, 0, colCurLine, 5);
  EXPECT_EQ(list->curline(), 4);
  putint(*list, 0, colLineMax, 10);
  EXPECT_EQ(list->linemax(), 10);
  putint(*list, 2, colLineSelected, 1);
  EXPECT_TRUE(list->islinesel(2, 0));
  EXPECT_EQ(getint(*list, 2, colLineSelected), 1);
  // The write goes nowhere and does not fall back on another line.
  putint(*list, -1, colLineSelected, 1);  // -1 stays -1 here: no line
  EXPECT_FALSE(list->islinesel(3, 0));
  putint(*list, 2, colLineSelected, 0);
  EXPECT_FALSE(list->islinesel(2, 0));
}

TEST(lstcols, CellsOutsideTheListReadEmptyAndIgnoreWrites) {
  listptr list = makelist();
  addcol(*list, kInteger, "a");
  addcol(*list, kCharacter, "b", 30);
  lines(*list, 2);
  putint(*list, 1, 1, 5);
  struct {
    int32_t line;
    // With two lines and two columns, these are the places just before and just after each range,
    // and a line number below -1.
    short col;
  } outside[] = {{0, 1}, {3, 1}, {1, 0}, {1, 3}, {-2, 1}};
  for (const auto& c : outside) {
    fldval v;
    list->getcval(c.line, c.col, kInteger, 0, v);
    // An empty result still takes the type asked for.
    EXPECT_EQ(v.gettype(), kInteger);
    EXPECT_TRUE(v.isempty()) << c.line << "," << c.col;
    list->getcval(c.line, 2, fftAnyChar, 0, v);
    putint(*list, c.line, c.col, 77);
    // The pointer starts out set, so a null afterwards proves that the call wrote it.
    fldval* p = &v;
    list->getcvalp(c.line, c.col, p, 1);
    EXPECT_EQ(p, nullptr);
  }
  EXPECT_EQ(getint(*list, 1, 1), 5);
  EXPECT_EQ(getint(*list, 2, 1), 0);
}

TEST(lstcols, NamesAreFoundWithoutCaseAndGivenNamesKeptAsTheyAre) {
  listptr list = makelist();
  addcol(*list, kInteger, "Amount");
  addcol(*list, kInteger, "what?");
  str255 find("aMOUNT", kCsetNative);
  EXPECT_EQ(list->findcol(find), 1);
  EXPECT_EQ(colname(*list, 2), "what?");
  // An empty name matches no column, and the number 0 stands for not found.
  str255 none;
  EXPECT_EQ(list->findcol(none), 0);
  str255 other("total", kCsetNative);
  EXPECT_EQ(list->findcol(other), 0);
  // Asking for the name of a column beyond the count gives an empty string.
  EXPECT_EQ(colname(*list, 3), "");
}

TEST(lstcols, ReferencesNameColumnsAndAnEqualReferenceReplacesItsColumn) {
  hashclient client;
  withclient installed(&client);
  listptr list = makelist();
  fldfnxn r5 = hashref(5), r6 = hashref(6), r7 = hashref(7), q = hashref(99);
  finfotype i = ftype(kInteger);
  for (fldfnxn* r : {&r5, &r6, &r7}) {
    short col = 0;
    EXPECT_EQ(list->addcol(col, *r, i, nullptr, nullptr, 0), 0);
  }
  EXPECT_EQ(list->colcnt(), 3);
  EXPECT_EQ(colname(*list, 3), "#7");

  // The same variable seen with two decimal places is the same column.
  fldfnxn dp2 = hashref(7);
  dp2.fn = 103;
  finfotype n = ftype(kNumber, 2);
  short col = 0;
  EXPECT_EQ(list->addcol(col, dp2, n, nullptr, nullptr, 0), 0);
  // The column number went in as 0, which would append; the equal reference turned it into a
  // replacement of column 3, reported through the same variable.
  EXPECT_EQ(col, 3);
  EXPECT_EQ(list->colcnt(), 3);
  fldfnxn got;
  list->getcol(3, got);
  EXPECT_EQ(got.fn, kFnHash);  // kept normalised
  EXPECT_EQ(got.xn, 7);
  EXPECT_EQ(list->findcol(r6, 0), 2);

  // A name with a question mark taken from a reference is no name.
  col = 0;
  EXPECT_EQ(list->addcol(col, q, i, nullptr, nullptr, 0), 0);
  EXPECT_EQ(colname(*list, col), "");
  str255 given("x?", kCsetNative);
  short col2 = 0;
  fldfnxn none;
  // With an empty reference and a name from the caller, the question mark is kept, in contrast to
  // the name taken from a reference just above.
  EXPECT_EQ(list->addcol(col2, none, i, nullptr, &given, 0), 0);
  EXPECT_EQ(colname(*list, col2), "x?");

  // The library's case rule decides once a column names a field.
  client.nocase = false;
  short col3 = 0;
  fldfnxn r8 = hashref(8);
  str255 named("Total", kCsetNative);
  EXPECT_EQ(list->addcol(col3, r8, i, nullptr, &named, 0), 0);
  str255 lower("total", kCsetNative);
  EXPECT_EQ(list->findcol(lower), 0);
  // The search uses the name given when the column was added, although reading the column's name
  // shows the field's name.
  EXPECT_EQ(list->findcol(named), col3);
  EXPECT_EQ(colname(*list, col3), "#8");  // a column with a reference shows the field's name
}

TEST(lstcols, ColumnReferencesGrowFindPseudoColumnsAndFollowDeletions) {
  listptr list = makelist();
  for (int k = 1; k <= 12; ++k) addcol(*list, kInteger, "c");
  fldfnxn r = hashref(40);
  // The reference is put on the last of 12 columns, so the storage for references has to reach
  // that far even though the columns before it have none.
  list->setcol(12, r, 0);
  EXPECT_GE(list->colrefcapacity(), 12);
  EXPECT_EQ(list->findcol(r, 0), 12);
  struct {
    int16_t item;
    short col;
  } pseudo[] = {{102, colCurLine}, {103, colLineMax}, {104, colLineCount}, {120, colLineSelected}, {105, 0}};
  for (const auto& p : pseudo) {
    fldfnxn h = hashref(p.item);
    EXPECT_EQ(list->findcol(h, 0), p.col) << p.item;
  }
  fldfnxn empty;
  EXPECT_EQ(list->findcol(empty, 1), 0);
  // The reference passed in is not empty, so the check shows that a column beyond the count clears
  // it. That is why a fresh reference is made for the searches below.
  list->getcol(200, r);
  EXPECT_TRUE(r.isempty1());

  // References move down with their columns: the one on column 12 is found on 11 after column 3
  // goes. Column 12 no longer exists then, so deleting it returns 1, as does deleting column 0.
  EXPECT_EQ(list->delcol(3), 0);
  EXPECT_EQ(list->colcnt(), 11);
  fldfnxn moved = hashref(40);
  EXPECT_EQ(list->findcol(moved, 0), 11);
  EXPECT_EQ(list->delcol(12), 1);
  EXPECT_EQ(list->delcol(0), 1);

  // A new name clears the column's reference.
  str255 name("renamed", kCsetNative);
  EXPECT_EQ(list->setcol(11, nullptr, &name), 0);
  EXPECT_EQ(list->findcol(moved, 0), 0);
  EXPECT_EQ(colname(*list, 11), "renamed");
  EXPECT_EQ(list->setcol(12, nullptr, &name), 1);

  short col = 0;
  // Starting from 0, each call moves on to the next column, including those without a reference.
  // After the last one the number is back at 0, ready for another pass.
  fldfnxn ref;
  int seen = 0;
  while (list->nextcol(col, ref)) ++seen;
  EXPECT_EQ(seen, 11);
  EXPECT_EQ(col, 0);
}

TEST(lstcols, ReorderingMovesCellsNamesAndReferencesAndKeepsSelection) {
  for (listtype kind : {listVariable, listFixed, listFixedLayout, listSmart}) {
    // A smart list begins as a variable list and is switched over once its lines are filled and
    // selected.
    listptr list = makelist(kind == listSmart ? listVariable : kind);
    addcol(*list, kInteger, "a");
    addcol(*list, kCharacter, "b", 20);
    addcol(*list, kInteger, "c");
    fldfnxn r = hashref(21);
    list->setcol(1, r, 0);
    lines(*list, 4);
    for (int32_t line = 1; line <= 4; ++line) {
      putint(*list, line, 1, line);
      puttext(*list, line, 2, "t" + std::to_string(line));
      putint(*list, line, 3, 100 + line);
    }
    // One line is selected in each of the two selections, so that a mix-up between them would show
    // after the reordering.
    list->selline(2, 1, 0);
    list->selline(4, 1, 1);
    if (kind == listSmart) {
      ASSERT_EQ(list->setsmart(1), 1);
    }

    // Entry 0 is not used. New column 1 is old column 2 and new column 2 is old column 1; old
    // column 3 is not named and so is dropped.
    short order[] = {0, 2, 1};  // entries 1..count
    ASSERT_EQ(list->reordercols(2, order), 0) << kind;
    EXPECT_EQ(list->colcnt(), 2);
    EXPECT_EQ(colname(*list, 1), "b");
    EXPECT_EQ(colname(*list, 2), "a");
    // The reference was set on column 1 and has to travel with it to place 2, like the name.
    EXPECT_EQ(list->findcol(r, 0), 2);
    for (int32_t line = 1; line <= 4; ++line) {
      EXPECT_EQ(gettext(*list, line, 1), "t" + std::to_string(line)) << kind;
      EXPECT_EQ(getint(*list, line, 2), line) << kind;
    }
    EXPECT_TRUE(list->islinesel(2, 0));
    EXPECT_FALSE(list->islinesel(3, 0));
    EXPECT_TRUE(list->islinesel(4, 1));
    // The lines take new values in the new layout.
    puttext(*list, 3, 1, "new");
    EXPECT_EQ(gettext(*list, 3, 1), "new");
    EXPECT_EQ(getint(*list, 3, 2), 3);
  }
}

TEST(lstcols, CopyingALayoutAddsOrRenamesColumns) {
  listptr from = makelist();
  addcol(*from, kInteger, "id");
  addcol(*from, kCharacter, "name", 40);
  str255 cls("people", kCsetNative);
  from->setcolclass(2, cls);
  from->getrdef()->settableflags(2, 0x10000);

  listptr to = makelist();
  lines(*to, 2);
  // The middle argument 0 copies whole columns, and 1 further down copies names only. Type,
  // length, column class and table flags come along in the full copy.
  to->copydef(from.get(), 0, 1);
  EXPECT_EQ(to->linecnt(), 0);  // adding columns deletes the lines
  ASSERT_EQ(to->colcnt(), 2);
  EXPECT_EQ(colname(*to, 2), "name");
  finfotype t;
  to->getctyp(2, t);
  EXPECT_EQ(t.type, kCharacter);
  EXPECT_EQ(t.length, 40);
  str255 got;
  to->getcolclass(2, got);
  EXPECT_EQ(std::string(got.view()), "people");
  EXPECT_EQ(to->getrdef()->gettableflags(2), 0x10000);

  listptr named = makelist();
  addcol(*named, kInteger, "x");
  lines(*named, 1);
  // The source has two columns and the target one. The first name is taken over, the second is
  // left out because no column is added, and so the line survives.
  named->copydef(from.get(), 1, 1);  // names only, into the columns there are
  EXPECT_EQ(named->colcnt(), 1);
  EXPECT_EQ(colname(*named, 1), "id");
  EXPECT_EQ(named->linecnt(), 1);
}

TEST(lstcols, TextListsReadTheLineTextFromEveryColumn) {
  listptr list = makelist(listText);
  addcol(*list, kCharacter, "t");
  addcol(*list, kInteger, "v");
  lines(*list, 2);
  const std::string longtext(400, 'w');
  puttext(*list, 1, 1, "hello");
  // Written through column 2, which was declared as an integer, and read back whole through column
  // 1: the column number makes no difference to what is stored.
  puttext(*list, 2, 2, longtext);
  EXPECT_EQ(gettext(*list, 1, 1), "hello");
  EXPECT_EQ(gettext(*list, 1, 2), "hello");
  EXPECT_EQ(gettext(*list, 2, 1), longtext);
  // A shorter text replaces the 400 characters; the line before it has to stay as it was.
  puttext(*list, 2, 1, "short");
  EXPECT_EQ(gettext(*list, 2, 2), "short");
  EXPECT_EQ(gettext(*list, 1, 1), "hello");
  fldval* p = nullptr;
  list->getcvalp(1, 1, p, 0);
  EXPECT_EQ(p, nullptr);
}

TEST(lstcols, StoringAnEqualValueLeavesASmartLineUnchanged) {
  listptr list = makelist();
  addcol(*list, kInteger, "a");
  addcol(*list, kCharacter, "b", 10);
  lines(*list, 2);
  putint(*list, 1, 1, 5);
  puttext(*list, 1, 2, "x");
  ASSERT_EQ(list->setsmart(1), 1);
  smlsttype* smart = list->getsmart();
  ASSERT_NE(smart, nullptr);
  // Filling the list has already marked it as altered, so the mark is cleared to make it tell
  // about the stores below alone.
  list->clearalt();

  putint(*list, 1, 1, 5);
  puttext(*list, 1, 2, "x");
  EXPECT_FALSE(list->isalt());
  EXPECT_EQ(smart->getstatus(1, 0), kSmRowUnchanged);
  EXPECT_EQ(getint(*list, 1, 1), 5);

  putint(*list, 1, 1, 6);
  EXPECT_TRUE(list->isalt());
  EXPECT_EQ(smart->getstatus(1, 0), kSmRowUpdated);
  EXPECT_EQ(getint(*list, 1, 1), 6);
  fldval old;
  // The history still has the 5 from before the change, while the cell reads 6.
  smart->gethistoryvalue(1, 1, 0, 1, old);
  EXPECT_EQ(old.getlong(), 5);
}

TEST(lstcols, QuickStoresExtendTheListUpToItsMaximum) {
  listptr list = makelist();
  addcol(*list, kInteger, "a");
  ASSERT_EQ(list->setlinemax(3), 0);
  fldval v;
  v.setlong(42);
  EXPECT_EQ(list->QuickPutCVal(2, 1, v, nullptr, nullptr, 0), 0);
  EXPECT_EQ(list->linecnt(), 2);
  // The line buffer is let go first, so the value read back comes from the stored line.
  list->setcrbline(-1);
  EXPECT_EQ(getint(*list, 2, 1), 42);
  v.setlong(1);
  EXPECT_EQ(list->QuickPutCVal(4, 1, v, nullptr, nullptr, 0), -4);
  EXPECT_EQ(list->linecnt(), 2);
  EXPECT_EQ(list->QuickPutCVal(1, 9, v, nullptr, nullptr, 0), 0);  // no such column: nothing
  // An existing line held only for reading is taken for edit first.
  EXPECT_EQ(getint(*list, 1, 1), 0);
  v.setlong(8);
  EXPECT_EQ(list->QuickPutCVal(1, 1, v, nullptr, nullptr, 0), 0);
  list->setcrbline(-1);
  EXPECT_EQ(getint(*list, 1, 1), 8);
  EXPECT_EQ(getint(*list, 2, 1), 42);
}

namespace {

}  // namespace

TEST(lstcols, LinesCopyBetweenListsByPositionOrByName) {
  listptr from = makelist();
  addcol(*from, kInteger, "x");
  addcol(*from, kInteger, "y");
  lines(*from, 1);
  putint(*from, 1, 1, 1);
  putint(*from, 1, 2, 2);
  listptr to = makelist();
  addcol(*to, kInteger, "y");
  addcol(*to, kInteger, "x");
  addcol(*to, kInteger, "z");
  lines(*to, 1);
  // The first argument is 0 for copying by position and 1 for copying by name. The source has x =
  // 1 and y = 2, so by position the target's first column, y, gets 1.
  EXPECT_EQ(to->putlval(0, 1, from.get(), 1), 0);
  EXPECT_EQ(getint(*to, 1, 1), 1);
  EXPECT_EQ(getint(*to, 1, 2), 2);
  // Now names decide: y gets 2 and x gets 1, the reverse of the copy before, though nothing else
  // in the call has changed.
  EXPECT_EQ(to->putlval(1, 1, from.get(), 1), 0);
  EXPECT_EQ(getint(*to, 1, 1), 2);
  EXPECT_EQ(getint(*to, 1, 2), 1);
  EXPECT_EQ(to->putlval(1, 2, from.get(), 1), 1);
}

TEST(lstcols, TextCellsConvertToEncodedCharactersAndBack) {
  CHRunicode::setEncodingMode(1);
  listptr inner = makelist();
  addcol(*inner, kCharacter, "t", 40);
  lines(*inner, 1);
  // The hexadecimal escape ends the literal on purpose of its syntax: a hex digit directly after
  // it would be read as part of the same character.
  const std::string accented = "caf\x8E";  // e acute in the native set
  puttext(*inner, 1, 1, accented);

  listptr list = makelist();
  addcol(*list, kCharacter, "t", 40);
  addcol(*list, kList, "l");
  addcol(*list, kInteger, "n");
  lines(*list, 2);
  puttext(*list, 1, 1, accented);
  putint(*list, 1, 3, 7);
  fldval cell;
  // The smart pointer gives the inner list up, since the value takes it as a bare pointer; both
  // would otherwise end up freeing it.
  cell.setlist(inner.release(), 1, 0);
  list->putcval(1, 2, cell);

  // The two flags are the encoding the texts have now and the one they shall get. The list in the
  // cell is converted along with the outer one, and numbers are left as they are.
  list->convertEncoding(0, 1);
  std::string encoded = gettext(*list, 1, 1);
  EXPECT_GT(encoded.size(), accented.size());  // the accent takes more than one byte encoded
  EXPECT_EQ(encoded.substr(0, 3), "caf");
  EXPECT_EQ(getint(*list, 1, 3), 7);
  fldval* held = nullptr;
  list->getcvalp(1, 2, held, 0);
  ASSERT_NE(held, nullptr);
  lsttype* nested = held->getlist(0, 1, 0);
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(gettext(*nested, 1, 1), encoded);

  list->convertEncoding(1, 1);  // equal flags: nothing
  EXPECT_EQ(gettext(*list, 1, 1), encoded);
  list->convertEncoding(1, 0);
  EXPECT_EQ(gettext(*list, 1, 1), accented);
  // The mode is set for the whole process and not for one list, so it goes back to 0 for tests
  // that run later.
  CHRunicode::setEncodingMode(0);
}

TEST(lstcols, RowsAndListsAreBuiltStepByStep) {
  fldval row;
  fldval v;
  v.setlong(1);
  // The last two arguments mark the first and the last value: 1, 0 starts the row, 0, 0 goes on
  // with it and 0, 1 finishes it. Each call adds one column, named C and its number.
  lsttype::rowfunction(row, v, nullptr, 1, 0);
  str255 s("two", kCsetNative);
  v.setchar(s, 0);
  lsttype::rowfunction(row, v, nullptr, 0, 0);
  v.setnum(2.5, 1);
  lsttype::rowfunction(row, v, nullptr, 0, 1);
  lsttype* r = row.getlist(0, 1, 1);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(r->isrow());
  ASSERT_EQ(r->colcnt(), 3);
  EXPECT_EQ(colname(*r, 1), "C1");
  EXPECT_EQ(colname(*r, 2), "C2");
  EXPECT_EQ(colname(*r, 3), "C3");
  EXPECT_EQ(getint(*r, 1, 1), 1);
  EXPECT_EQ(gettext(*r, 1, 2), "two");

  // A list value takes the lines of list items and an empty line otherwise.
  fldval list;
  list.setlist(makelist().release(), 1, 0);
  // The pointer is fetched once and used to the end, since the calls below add lines to this same
  // list in place.
  lsttype* l = list.getlist(0, 1, 0);
  addcol(*l, kInteger, "a");
  addcol(*l, kCharacter, "b", 10);
  // The row has three values and the list two columns. Its names C1 and C2 do not match a and b,
  // so the values are taken by position.
  lsttype::listfunction(list, row, 0, 0);
  fldval number;
  number.setlong(3);
  lsttype::listfunction(list, number, 0, 0);
  EXPECT_EQ(l->linecnt(), 2);
  EXPECT_FALSE(l->isrow());
  EXPECT_EQ(getint(*l, 1, 1), 1);
  EXPECT_EQ(gettext(*l, 1, 2), "two");
  EXPECT_EQ(getint(*l, 2, 1), 0);
  lsttype::listfunction(list, number, 1, 0);  // just make: nothing added
  EXPECT_EQ(l->linecnt(), 2);
}

TEST(lstcols, BuiltInTablesEndAtTypeTwentyOrAfter256Entries) {
  // No entry in this table marks an end, so the limit of 256 is what stops the reading before
  // entry 300.
  std::vector<DMRcolumnDefn> table(300, DMRcolumnDefn{kInteger, 0, 0, 0});
  lsttype* list = lsttype::create(table.data());
  EXPECT_EQ(list->colcnt(), 256);
  EXPECT_EQ(list->listtyp(), listVariable);
  delete list;

  // Exactly 256 entries without an end: nothing beyond them is read.
  auto exact = std::make_unique<DMRcolumnDefn[]>(256);
  for (int k = 0; k < 256; ++k) exact[k] = DMRcolumnDefn{kCharacter, 0, 10, 0};
  list = lsttype::create(exact.get());
  EXPECT_EQ(list->colcnt(), 256);
  delete list;

  // The third entry ends the table, and the integer after it must not become a column. The list
  // returned is the caller's to delete.
  DMRcolumnDefn two[] = {{kInteger, 0, 0, 0}, {kCharacter, 0, 30, 0}, {fftNone, 0, 0, 0}, {kInteger, 0, 0, 0}};
  list = lsttype::create(two);
  EXPECT_EQ(list->colcnt(), 2);
  finfotype t;
  list->getctyp(2, t);
  EXPECT_EQ(t.length, 30);
  delete list;
}

TEST(lstcols, TheClassNameIsKeptAndAnEmptyNameFreesIt) {
  listptr list = makelist();
  str255 name("lib.people", kCsetNative);
  list->setclassname(name);
  str255 got;
  list->getclassname(got);
  EXPECT_EQ(std::string(got.view()), "lib.people");
  addcol(*list, kInteger, "a");  // adding a column clears it
  list->getclassname(got);
  EXPECT_TRUE(got.empty());
  // Set again because adding the column removed it; otherwise the empty name below would have
  // nothing to clear.
  list->setclassname(name);
  str255 none;
  list->setclassname(none);
  list->getclassname(got);
  EXPECT_TRUE(got.empty());
}
