// The settings of particular field types of a window class's records
// through the class object items: kept in the columns of the row a
// record's column 3 holds (a plain value there is its one column), or in
// columns of the record; what the class stores is what an open window's
// field takes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/qappn.h"
#include "core/iface/appsvc.h"
#include "core/data/lsttype.h"
#include "core/util/resources.h"
#include "core/data/rdeftype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/valpass.h"
#include "fields/stdfields.h"
#include "fields/tblconvert.h"
#include "library/attval.h"
#include "library/classobjs.h"
#include "library/tqiappfmt.h"
#include "plugins/compmanager.h"
#include "plugins/comppict.h"
#include "windows/tests/windowsfx.h"
#include "windows/wrrecords.h"
#include "windows/wrtext.h"

namespace {

using namespace windowstest;

// The field types of the records the tests add.
constexpr int32_t kPicture = 6, kTabStrip = 18, kBackObjectField = 19, kTreeList = 20, kCheckList = 22,
                  kIconArray = 25, kDataGrid = 26, kHeadedList = 30;
enum : short { kGrid = 5, kHeaded, kTree, kTabs, kIcons, kChecks, kPict, kBackField };

class ObjectRows : public fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    addfield(kGrid, "grid", nullptr, 0, 0, kDataGrid);
    addfield(kHeaded, "headed", nullptr, 0, 0, kHeadedList);
    addfield(kTree, "tree", nullptr, 0, 0, kTreeList);
    addfield(kTabs, "tabs", nullptr, 0, 0, kTabStrip);
    addfield(kIcons, "icons", nullptr, 0, 0, kIconArray);
    addfield(kChecks, "checks", nullptr, 0, 0, kCheckList);
    // A picture keeps its alignment as the plain value of column 3.
    addfield(kPict, "pict", nullptr, 0, 0, kPicture, 0, 0, [](crbtype* r) { r->setlong(convrec::kObjStyle, 0); });
    addfield(kBackField, "backfield", nullptr, 0, 0, kBackObjectField);
  }
  int32_t get(short n, short a) { return ask(n, a, 0).getlong(); }
  // The constant of from..to attribute a of record n reads as (0: none).
  short constant(short n, short a, short from, short to) {
    uchar ok = 0;
    const short c = ask(n, a, 0).getconstant(from, to, &ok);
    return ok ? c : static_cast<short>(0);
  }
  int32_t set(short n, short a, int32_t value) {
    fldval v;
    v.setlong(value);
    return ask(n, a, 9, &v).getlong();
  }
  // What field n of open window w answers for attribute a (empty when
  // the field is missing or does not answer).
  fldval fieldsays(tqfWndopen* w, short n, short a) {
    fldval result;
    tqfld* f = w != nullptr ? w->fldfromnum(n) : nullptr;
    if (f == nullptr) return result;
    const locptype loc = classloc(host.get(), win);
    std::unique_ptr<tqitemref> item(w->makeNotation(loc, f));
    valpasstype vp(item.get(), loc, nullptr, 0);
    if (!w->fldattrib(item.get(), f, a, tqfld::kOpGet, 0, vp, result)) result.setempty(kCharacter, 0);
    return result;
  }
  static std::string textof(fldval v) {
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }
  // Attribute a of record n as a text, and assigned a text.
  std::string text(short n, short a) {
    return textof(ask(n, a, 0));
  }
  int32_t settext(short n, short a, const std::string& t) {
    fldval v;
    v.setchar(str255(t.c_str(), kCsetNative), 0);
    return ask(n, a, 9, &v).getlong();
  }
  int32_t setconst(short n, short a, short constant) {
    fldval v;
    v.setconstant(constant);
    return ask(n, a, 9, &v).getlong();
  }
  // Column col of the row record n's column 3 holds, or (col 0) the
  // record's column 3 itself; column col of the record when inrecord.
  int32_t stored(short n, short col, bool inrecord = false) {
    classholder c(fmtref{host.get(), win});
    crbtype* record = convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
    if (record == nullptr) return -1;
    if (inrecord || col == 0) return static_cast<int32_t>(record->getlong(inrecord ? col : static_cast<short>(convrec::kObjStyle)));
    return FLDgetrowlong(record, convrec::kObjStyle, col);
  }
};

// Each setting reads and stores in its column of the row, the others of
// the row kept: numbers, bits (some inverted), a clamped count, the
// check-box list's value refusing a negative one.
TEST_F(ObjectRows, SettingsReadAndStoreInTheirRowColumns) {
  struct step {
    short n, a;
    int32_t value;        // assigned
    int32_t result;       // of the assignment
    short col;            // the row column it lands in
    int32_t kept;         // what the column then holds
    int32_t reads;        // what the attribute then reads
  } steps[] = {
      {kGrid, 475, 4, 1, 8, 4, 4},          // the grid's column count
      {kGrid, 739, 11, 1, 1, 11, 11},       {kGrid, 904, 13, 1, 13, 13, 13},
      {kGrid, 267, 0, 1, 14, 1, 0},         // bit 0 inverted
      {kGrid, 1114, 1, 1, 16, 2, 2},        // clamped to 2..100
      {kGrid, 1114, 500, 1, 16, 100, 100},
      {kGrid, 1169, 1, 1, 17, 1, 1},
      {kHeaded, 266, 1, 1, 3, 0x2, 1},      {kHeaded, 1103, 1, 1, 3, 0x102, 1},
      {kHeaded, 741, 7, 1, 2, 7, 7},        {kHeaded, 276, 9, 1, 6, 9, 9},
      {kTree, 993, 0, 1, 15, 0x20, 0},      // bit 5 inverted
      {kTree, 1034, 1, 1, 15, 0x20, 1},     {kTree, 741, 3, 1, 13, 3, 3},
      {kTree, 745, 21, 1, 1, 21, 21},
      {kTabs, 838, 6, 1, 8, 6, 6},          {kTabs, 839, 12, 1, 7, 12, 12},
      {kTabs, 864, 2, 1, 9, 2, 2},
      {kIcons, 272, 1, 1, 3, 0x4, 1},       {kIcons, 212, 1, 1, 3, 0x14, 1},
      {kIcons, 1080, 48, 1, 6, 48, 48},
      {kChecks, 933, 5, 1, 2, 5, 5},        {kChecks, 933, -1, 0, 2, 5, 5},
      {kChecks, 250, 77, 1, 1, 77, 77},
  };
  for (const step& s : steps) {
    const std::string at = std::to_string(s.n) + "/" + std::to_string(s.a) + "=" + std::to_string(s.value);
    EXPECT_EQ(set(s.n, s.a, s.value), s.result) << at;
    EXPECT_EQ(stored(s.n, s.col), s.kept) << at;
    EXPECT_EQ(get(s.n, s.a), s.reads) << at;
  }
  // Earlier columns of a row stay as they were.
  EXPECT_EQ(stored(kGrid, 8), 4);
  EXPECT_EQ(stored(kTabs, 8), 6);
}

// The ranges of a field's pattern and font number (stored one less), and
// the two attributes that read one flag bit the opposite ways.
TEST_F(ObjectRows, PatternFontAndTheInvertedFlagKeepTheirRules) {
  EXPECT_EQ(set(kFa, 417, 15), 1);
  EXPECT_EQ(set(kFa, 417, 20), 0) << "no pattern 20";
  EXPECT_EQ(get(kFa, 417), 15);
  EXPECT_EQ(set(kFa, 465, 3), 1);
  for (const int32_t refused : {0, 17}) EXPECT_EQ(set(kFa, 465, refused), 0) << "fonts 1 to 16: " << refused;
  EXPECT_EQ(get(kFa, 465), 3);
  for (const int32_t on : {1, 0}) {
    EXPECT_EQ(set(kFa, 447, on), 1) << on;
    EXPECT_EQ(get(kFa, 447), on);
    EXPECT_EQ(get(kFa, 506), 1 - on) << on;
  }
}

// A new record's ident is one above the class's counter, and a counter
// below the first ident is raised by a thousand: 998 hands out 1999, then
// 2000, the counter following.
TEST_F(ObjectRows, ANewRecordsIdentFollowsTheClasssCounter) {
  {
    classholder c(fmtref{host.get(), win});
    ASSERT_NE(c.get(), nullptr);
    for (short n = 1; n <= c->getownfldcnt(); ++n) c->setfldident(n, 0);
    crbtype* head = tqfWrfmt::classhead(*c.get());
    ASSERT_NE(head, nullptr);
    head->setlong(tqfWrfmt::kHeadLastIdent, 998);
    c->setalt(kFmtColHeader);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  const std::string objs = "$clib.$classes.Win.$objs";
  for (const char* expected : {"1999", "2000"})
    EXPECT_EQ(run("set s to " + objs + ".$add(0,10,10,20,100).$ident").s, expected);
  classholder c(fmtref{host.get(), win});
  EXPECT_EQ(tqfWrfmt::classhead(*c.get())->getlong(tqfWrfmt::kHeadLastIdent), 2000);
}

// A new record takes the window options (bits 7 and 10 of its first flag
// word), and starts calculated when its type's data is a calculation (a
// list's, a complex grid's, a check-box list's, a headed list's), not an
// entry field's or a picture's.
TEST_F(ObjectRows, ANewRecordStartsCalculatedWhenItsTypesDataIsACalculation) {
  constexpr int32_t kCalculated = 0x4, kWindowOptions = 0x480;
  const std::string objs = "$clib.$classes.Win.$objs";
  const struct {
    int32_t type;
    int32_t calculated;
  } types[] = {{0, 0}, {5, kCalculated}, {6, 0}, {12, kCalculated}, {22, kCalculated}, {30, kCalculated}};
  for (const auto& t : types) {
    SCOPED_TRACE(t.type);
    const int32_t ident = run("set n to " + objs + ".$add(" + std::to_string(t.type) + ",10,10,20,100).$ident").n;
    short n = 0;
    {
      classholder c(fmtref{host.get(), win});
      n = c->findfld(ident);
    }
    ASSERT_GT(n, 0);
    const int32_t flags = stored(n, convrec::kObjFlags, true);
    EXPECT_EQ(flags & kWindowOptions, kWindowOptions);
    EXPECT_EQ(flags & kCalculated, t.calculated);
  }
}

// A component record that has not taken its two flags reads both on; the
// first assignment to either makes both its own, the other kept on.
TEST_F(ObjectRows, AComponentTakesItsTwoFlagsAsItsOwnWhenFirstAssigned) {
  constexpr int32_t kComponentType = 14;
  constexpr uint32_t kOwn = 1u << 31, kFirst = 1u << 9, kSecond = 1u << 10;
  struct {
    short n, a;
    uint32_t word;
  } cases[] = {{11, 456, kOwn | kFirst | kSecond}, {12, 457, kOwn | kFirst}};
  for (const auto& k : cases) {
    addfield(k.n, "comp", nullptr, 0, 0, kComponentType);
    EXPECT_EQ(get(k.n, 456), 1) << k.a;
    EXPECT_EQ(get(k.n, 457), 1) << k.a;
  }
  EXPECT_EQ(set(11, 456, 1), 1);
  EXPECT_EQ(set(12, 457, 0), 1);
  for (const auto& k : cases) {
    EXPECT_EQ(static_cast<uint32_t>(stored(k.n, convrec::kObjFlags, true)), k.word) << k.a;
    EXPECT_EQ(get(k.n, 456), 1) << k.a;
  }
  EXPECT_EQ(get(12, 457), 0);
}

// A grid's count reads 5 until set; a list's own colours read as the
// default colour until set, which also marks them as set; constants
// follow their ok flag; a setting of another field type is not answered.
TEST_F(ObjectRows, DefaultsConstantsAndOtherTypes) {
  EXPECT_EQ(get(kGrid, 1114), 5);
  EXPECT_EQ(static_cast<uint32_t>(get(kHeaded, 287)), 0x80000033u);
  EXPECT_EQ(static_cast<uint32_t>(get(kTree, 818)), 0x80000031u);
  EXPECT_EQ(set(kHeaded, 287, 0xFF00), 1);
  EXPECT_EQ(get(kHeaded, 287), 0xFF00);
  EXPECT_EQ(stored(kHeaded, 3) & 0x30, 0x10) << "only the first colour marked as set";
  EXPECT_EQ(static_cast<uint32_t>(get(kHeaded, 818)), 0x80000031u);

  // The background theme, a constant of its range kept in the record.
  EXPECT_EQ(setconst(kTree, 1019, 1371), 1);
  EXPECT_EQ(constant(kTree, 1019, 1370, 1378), 1371);
  EXPECT_EQ(setconst(kTree, 1019, 1090), 0) << "a constant of another range";
  EXPECT_EQ(constant(kTree, 1019, 1370, 1378), 1371);

  // A background-object field takes only the kinds of background object,
  // which it offers as its choices.
  fldval kinds = ask(kBackField, 433, 29);
  ASSERT_EQ(kinds.gettype(), kList);
  lsttype* choices = kinds.getlist(0, 1, 0);
  ASSERT_NE(choices, nullptr);
  EXPECT_EQ(choices->linecnt(), 7);
  fldval last;
  choices->getcval(choices->linecnt(), 1, kCharacter, 0, last);
  str255 expected;
  fldval::getpreconst(127, expected);
  EXPECT_EQ(textof(last), std::string(expected.view()));
  EXPECT_EQ(setconst(kBackField, 433, 127), 1);
  EXPECT_EQ(constant(kBackField, 433, 87, 129), 127);
  EXPECT_EQ(setconst(kBackField, 433, 100), 0);
  EXPECT_EQ(constant(kBackField, 433, 87, 129), 127);

  // The top, floating offset and break counts of a window record: from 0
  // to 30000 in their record columns.
  struct bound {
    short a, col;
  } bounds[] = {{550, 5}, {551, 8}, {560, 25}, {562, 26}};
  for (const bound& x : bounds) {
    EXPECT_EQ(set(kFa, x.a, 120), 1) << x.a;
    EXPECT_EQ(stored(kFa, x.col, true), 120) << x.a;
    EXPECT_EQ(set(kFa, x.a, -1), 0) << x.a;
    EXPECT_EQ(set(kFa, x.a, 30001), 0) << x.a;
    EXPECT_EQ(get(kFa, x.a), 120) << x.a;
  }

  // The cursors: one of the program's own goes into the high byte.
  EXPECT_EQ(set(kGrid, 880, 5), 1);
  EXPECT_EQ(stored(kGrid, 53, true), 5 << 24);
  EXPECT_EQ(set(kGrid, 881, 40), 1);
  EXPECT_EQ(stored(kGrid, 54, true), 40);

  bool answered = true;
  ask(kFa, 475, 0, nullptr, &answered);
  EXPECT_FALSE(answered) << "an entry field has no column count";
  ask(kHeaded, 1034, 0, nullptr, &answered);
  EXPECT_FALSE(answered) << "a headed list has no such option";
  EXPECT_EQ(settext(kFa, 727, "*"), 1);
  EXPECT_EQ(text(kFa, 727), "*");
}

// A tree list's expand box position (747) and hot mode (1108) are
// constants of their own groups, named in the catalogue: each stores its
// value in its row column and reads back as itself.
TEST_F(ObjectRows, ATreeListsBoxPositionAndHotModeAreNamedConstants) {
  const struct {
    short a, col, number;
    const char* name;
    int32_t value;
  } cases[] = {
      {747, 4, 820, "kTreeBoxAtMargin", 0},  {747, 4, 821, "kTreeBoxAtIndent", 1},
      {747, 4, 822, "kTreeBoxPosition2", 2}, {1108, 19, 1456, "kTreeHotOff", 0},
      {1108, 19, 1457, "kTreeHotMode1", 1},  {1108, 19, 1458, "kTreeHotTracking", 2},
      {1108, 19, 1459, "kTreeHotMode3", 3},  {1108, 19, 1460, "kTreeHotMode4", 4},
  };
  for (const auto& c : cases) {
    str255 name;
    fldval::getpreconst(c.number, name);
    EXPECT_EQ(std::string(name.view()), c.name) << c.number;
    EXPECT_EQ(setconst(kTree, c.a, c.number), 1) << c.name;
    EXPECT_EQ(stored(kTree, c.col), c.value) << c.name;
    const short first = c.a == 747 ? 820 : 1456, last = c.a == 747 ? 822 : 1460;
    EXPECT_EQ(constant(kTree, c.a, first, last), c.number) << c.name;
  }
  EXPECT_EQ(setconst(kTree, 1108, 822), 0) << "a box position is no hot mode";
  EXPECT_EQ(constant(kTree, 1108, 1456, 1460), 1460);
}

// Some records describe attributes in their own words (operation 2): a
// list's in-place editing and a tree list's node methods; another record
// leaves them to the generic answer.
TEST_F(ObjectRows, ListsDescribeTheirEditingAndTheirNodes) {
  const struct {
    short n, a;
    const char* words;  // a part of the description
  } cases[] = {
      {kHeaded, 279, "a cell of the current line"}, {kTree, 279, "the current line's node"},
      {kTree, 42, "first top-level node"},          {kTree, 44, "adds a top-level node"},
      {kTree, 49, "deletes a node"},                {kTree, 53, "number of top-level nodes"},
  };
  for (const auto& c : cases) {
    bool answered = false;
    const std::string text = textof(ask(c.n, c.a, attnums::kDesc, nullptr, &answered));
    EXPECT_TRUE(answered) << c.a;
    EXPECT_NE(text.find(c.words), std::string::npos) << c.a << ": " << text;
  }
  bool answered = true;
  ask(kHeaded, 42, attnums::kDesc, nullptr, &answered);
  EXPECT_FALSE(answered) << "a headed list has no nodes";
}

// A record's designer property (1035) is kept in its column 61 by a class
// of the designer kind only (a window class under the designer's base
// class, in the designer's mode): empty it reads as an empty list.
TEST_F(ObjectRows, ARecordsDesignerPropertyIsKeptOnlyByDesignerClasses) {
  fldval value;
  value.setlong(42);
  EXPECT_EQ(ask(kTree, 1035, 9, &value).getlong(), 0) << "not a class of the designer kind";
  EXPECT_EQ(ask(kTree, 1035, 10).getlong(), 0);

  str255 basename;
  rstr(22500, basename);
  int32_t base = 0;
  ASSERT_EQ(classdir(host.get()).insert(basename, kFmtWindow, base), 0);
  fldval super;
  super.setchar(basename, 0);
  ASSERT_EQ(classdir(host.get()).setinfo(win, 9, super), 0);
  qappn::setquorvel(1);
  EXPECT_EQ(ask(kTree, 1035, 0).gettype(), kList) << "nothing kept yet";
  EXPECT_EQ(ask(kTree, 1035, 10).getlong(), 1);
  EXPECT_EQ(ask(kTree, 1035, 9, &value).getlong(), 1);
  EXPECT_EQ(ask(kTree, 1035, 0).getlong(), 42);
  EXPECT_EQ(stored(kTree, 61, true), 42);
  EXPECT_EQ(ask(kGrid, 1035, 0).gettype(), kList) << "another record keeps its own";
  qappn::setquorvel(0);
  fldval got = ask(kTree, 1035, 0);
  EXPECT_EQ(got.gettype(), fldval().gettype()) << "out of the designer's mode nothing reads";
  EXPECT_EQ(got.getlong(), 0);
}

// A picture's entry name (931) and a data grid column's picture format
// (1017) offer the picture formats the component manager knows, with the
// entry for all of them; without a manager there are none.
TEST_F(ObjectRows, PicturesOfferThePictureFormats) {
  EXTCompManager* was = gEXTCompManager;
  auto* manager = new EXTCompManager();
  for (EXTCompManager* m : {manager, static_cast<EXTCompManager*>(nullptr)}) {
    gEXTCompManager = m;
    for (short n : {kPict, kGrid}) {
      const short a = n == kPict ? 931 : 1017;
      bool answered = false;
      fldval choices = ask(n, a, 29, nullptr, &answered);
      EXPECT_TRUE(answered) << a;
      ASSERT_EQ(choices.gettype(), kList) << a;
      lsttype* list = choices.getlist(0, 1, 0);
      ASSERT_NE(list, nullptr);
      if (m == nullptr) {
        EXPECT_EQ(list->linecnt(), 0) << a;
        continue;
      }
      ASSERT_EQ(list->linecnt(), kPictPICT + 1) << a;
      fldval first, last;
      list->getcval(1, 1, kCharacter, 0, first);
      list->getcval(list->linecnt(), 1, kCharacter, 0, last);
      EXPECT_EQ(textof(first), builtinPictName(kPictShared)) << a;
      EXPECT_EQ(textof(last), "*ALL") << a;
    }
  }
  gEXTCompManager = was;
  delete manager;
  bool answered = true;
  ask(kTree, 931, 29, nullptr, &answered);
  EXPECT_FALSE(answered) << "only a picture has an entry name";
}

// What the class stores is what the open window's fields take: a
// picture's alignment in the plain column 3, a tab strip's settings in
// its row.
TEST_F(ObjectRows, AnOpenWindowsFieldsTakeWhatTheClassStored) {
  EXPECT_EQ(setconst(kPict, 986, 1090), 1);
  fldval alignment;
  alignment.setconstant(1090);
  uchar ok = 0;
  const int32_t value = alignment.getlong(1088, 1096, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(stored(kPict, 0), value) << "still a plain value";
  EXPECT_EQ(set(kTabs, 838, 6), 1);
  EXPECT_EQ(set(kTabs, 839, 12), 1);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(fieldsays(w, kPict, 986).getconstant(1088, 1096, &ok), 1090);
  EXPECT_EQ(fieldsays(w, kTabs, 838).getlong(), 6);
  EXPECT_EQ(fieldsays(w, kTabs, 839).getlong(), 12);
  run("close window w1");
}

// The tooltip and a subwindow's class name: calculations given and read
// as text, cleared by an empty text, kept when a text does not tokenise;
// the open window's field shows the tooltip; help context, context menu
// and a component's library and control names kept in their record
// columns.
TEST_F(ObjectRows, TooltipClassNameHelpAndMenuOfARecord) {
  struct step {
    short a;
    const char* given;
    int32_t result;
    const char* reads;
  } steps[] = {
      {262, "Tip [v]", 1, "Tip [v]"}, {262, "Tip [v+]", 0, "Tip [v]"}, {539, "'Win'", 1, "'Win'"},
      {539, "", 1, ""},               {760, "Menu1", 1, "Menu1"},
  };
  for (const step& s : steps) {
    EXPECT_EQ(settext(kFa, s.a, s.given), s.result) << s.a << " " << s.given;
    EXPECT_EQ(text(kFa, s.a), s.reads) << s.a << " " << s.given;
  }
  // A component record names its library and control.
  constexpr short kComponentField = 20;
  addfield(kComponentField, "comp", nullptr, 0, 0, 14);
  EXPECT_EQ(settext(kComponentField, 861, "Library"), 1);
  EXPECT_EQ(settext(kComponentField, 862, "Control"), 1);
  EXPECT_EQ(text(kComponentField, 861), "Library");
  EXPECT_EQ(text(kComponentField, 862), "Control");
  bool answered = true;
  ask(kFa, 861, 0, nullptr, &answered);
  EXPECT_FALSE(answered) << "an entry field names no component";
  // The menu classes of the library are the context menu's choices.
  ASSERT_NE(newclass("Menu1", kFmtMenu), 0);
  fldval menus = ask(kFa, 760, 29);
  ASSERT_EQ(menus.gettype(), kList);
  ASSERT_EQ(menus.getlist(0, 1, 0)->linecnt(), 1);
  fldval first;
  menus.getlist(0, 1, 0)->getcval(1, 1, kCharacter, 0, first);
  EXPECT_EQ(textof(first), "Menu1");
  EXPECT_EQ(set(kFa, 759, 4711), 1);
  EXPECT_EQ(get(kFa, 759), 4711);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(textof(fieldsays(w, kFa, 262)), "Tip [v]");
  EXPECT_EQ(fieldsays(w, kFa, 759).getlong(), 4711);
  run("close window w1");
}

// A record's tooltip and a subwindow's class name are calculations of the
// kind a field's tooltip in the record's class is tokenised as: plain text
// in a remote form class, a calculation in a window class.
TEST_F(ObjectRows, ARecordsCalculationsTakeTheKindOfItsClasssTooltips) {
  constexpr short kOpKindOfValue = 30;
  const int32_t form = newclass("Form", kFmtRemoteForm);
  ASSERT_NE(form, 0);
  addfield(kFa, "fa", nullptr, 0, form);
  const struct {
    int32_t cls;
    fmtty type;
    short kind;
  } cases[] = {{win, kFmtWindow, tqfld::kTooltipCalc}, {form, kFmtRemoteForm, tqfld::kTooltipText}};
  for (const auto& c : cases)
    for (const short a : {kAttTooltip, kAttClassName}) {
      SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(a));
      const fmtref ref{host.get(), c.cls};
      const locptype loc;
      std::unique_ptr<tqitemref> item(tqiAppfmt::make(loc, ref, c.type, nullptr, 0));
      valpasstype vp(item.get(), loc, nullptr, valpasstype::kEmptyList);
      fldval kind;
      ASSERT_TRUE(getclassobjects(c.type)->objattrib(item.get(), ref, kFa, a, kOpKindOfValue, 0, vp, kind));
      EXPECT_EQ(kind.getlong(), c.kind);
    }
}

// Packed settings: a drop list's height (0 or less is 5), the two
// resolutions (0, or clamped to 72..9600; either set marks first flag bit
// 12), the drag-and-drop settings an open window's field takes, the
// subwindow style flag.
TEST_F(ObjectRows, PackedSettingsKeepTheirRulesAndReachTheOpenField) {
  EXPECT_EQ(get(kFa, 511), 5);
  EXPECT_EQ(set(kFa, 511, -3), 1);
  EXPECT_EQ(stored(kFa, 35, true), 5);
  EXPECT_EQ(set(kFa, 511, 9), 1);
  EXPECT_EQ(get(kFa, 511), 9);

  EXPECT_EQ(set(kFa, 1068, 0), 1);
  EXPECT_EQ(stored(kFa, convrec::kObjFlags, true) & (1 << 12), 0) << "nothing set, the bit as it was";
  EXPECT_EQ(set(kFa, 1067, 50), 1);
  EXPECT_EQ(get(kFa, 1067), 72);
  EXPECT_EQ(set(kFa, 1068, 20000), 1);
  EXPECT_EQ(get(kFa, 1068), 9600);
  EXPECT_EQ(static_cast<uint32_t>(stored(kFa, 63, true)), (72u << 16) | 9600u);
  EXPECT_NE(stored(kFa, convrec::kObjFlags, true) & (1 << 12), 0);

  EXPECT_EQ(get(kFa, 537), 0);
  EXPECT_EQ(set(kFa, 537, 7), 1);
  EXPECT_EQ(get(kFa, 537), 1);
  EXPECT_EQ(stored(kFa, 44, true), 1);

  EXPECT_EQ(setconst(kFa, 508, 334), 1);
  EXPECT_EQ(setconst(kFa, 508, 1090), 0) << "no drag mode";
  EXPECT_EQ(constant(kFa, 508, 331, 336), 334);
  EXPECT_EQ(set(kFa, 509, 0x5), 1);
  EXPECT_EQ(get(kFa, 509), 0x5);
  EXPECT_EQ(constant(kFa, 508, 331, 336), 334) << "the other parts kept";
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  uchar ok = 0;
  EXPECT_EQ(fieldsays(w, kFa, 508).getconstant(331, 336, &ok), 334);
  EXPECT_EQ(fieldsays(w, kFa, 509).getlong(), 0x5);
  run("close window w1");
}

// A masked entry field's format, mask and empty flag, and a drop list's
// default lines, are what the field class takes: a mask it refuses
// leaves the one the record had; an open window's fields show them.
TEST_F(ObjectRows, FieldClassSettingsAreWhatTheFieldTakes) {
  constexpr int32_t kMaskedEntry = 15, kDropList = 8;
  constexpr short kMasked = 20, kDrop = 21;
  addfield(kMasked, "masked", nullptr, 0, 0, kMaskedEntry);
  addfield(kDrop, "drop", nullptr, 0, 0, kDropList);
  EXPECT_EQ(settext(kMasked, 725, "##-##"), 1);
  EXPECT_EQ(text(kMasked, 725), "##-##");
  EXPECT_EQ(settext(kMasked, 725, "##9"), 0) << "a reserved character";
  EXPECT_EQ(text(kMasked, 725), "##-##");
  EXPECT_EQ(set(kMasked, 927, 1), 1);
  EXPECT_EQ(get(kMasked, 927), 1);
  EXPECT_EQ(settext(kDrop, 743, "Red,Green"), 1);
  EXPECT_EQ(text(kDrop, 743), "Red,Green");
  bool answered = true;
  ask(kFa, 725, 0, nullptr, &answered);
  EXPECT_FALSE(answered) << "an entry field keeps no mask of its own";
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(textof(fieldsays(w, kMasked, 725)), "##-##");
  EXPECT_EQ(textof(fieldsays(w, kDrop, 743)), "Red,Green");
  run("close window w1");
}

// Where a record sits: the item of the record holding it, its part and
// column of a complex grid; whether an entry field takes two lines.
TEST_F(ObjectRows, ARecordKnowsWhatHoldsIt) {
  constexpr int32_t kComplexGrid = 12;
  constexpr short kTable = 20, kCell = 21;
  addfield(kTable, "table", nullptr, 0, 0, kComplexGrid);
  addfield(kCell, "cell", nullptr, (2 << 24) + (4 << 16) + kTable);
  fldval holder = ask(kInner, 473, 0);
  tqitemref* item = holder.getitemref(0, 1);
  ASSERT_NE(item, nullptr);
  fldval name;
  const locptype loc;
  valpasstype vp(item, loc, nullptr, valpasstype::kEmptyList);
  ASSERT_TRUE(item->value(1, 0, 0, vp, name));
  str255 text;
  name.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "box");
  EXPECT_EQ(ask(kFa, 473, 0).getitemref(0, 1), nullptr) << "in the window itself";
  EXPECT_EQ(constant(kCell, 472, 360, 364), 363) << "the row part";
  EXPECT_EQ(get(kCell, 291), 2);
  EXPECT_EQ(constant(kInner, 472, 360, 364), 360) << "not in a grid";
  EXPECT_EQ(get(kInner, 291), 0);

  addfield(22, "tall", nullptr, 0, 0, 0, 0, 0, [](crbtype* r) {
    attval size(attkind::kSize, 10);
    uint32_t word = 0;
    size.ctox(attkind::kSize, word);
    r->setlong(convrec::kObjFont, static_cast<int32_t>(word));
    r->setlong(convrec::kObjHeight, 24);
  });
  EXPECT_EQ(get(22, 518), 1);
  EXPECT_EQ(set(22, 403, 23), 1);
  EXPECT_EQ(get(22, 518), 0) << "below twice the size and gap";
}

// Flags that can be assigned only on some records: 1014 on picture
// objects (also a background-object field holding one), 462 while the
// record has no resolution, 438 while its edges float beyond the plain
// ones; a picture object's flag is not answered on another record.
TEST_F(ObjectRows, SomeFlagsCanBeAssignedOnlyOnSomeRecords) {
  constexpr short kHeld = 23;
  addfield(kHeld, "held", nullptr, 0, 0, kBackObjectField, 0, 0, [](crbtype* r) { r->setlong(convrec::kObjStyle, 72); });
  addfield(24, "floats", nullptr, 0, 0, 0, 0, 0, [](crbtype* r) { r->setlong(21, 17); });
  struct row {
    short n, a;
    int32_t can;
  } rows[] = {{kHeld, 1014, 1}, {kFa, 1014, 0}, {kFa, 462, 1}, {kFa, 438, 0}, {24, 438, 1}};
  for (const row& r : rows) EXPECT_EQ(ask(r.n, r.a, 10).getlong(), r.can) << r.n << "/" << r.a;
  EXPECT_EQ(set(kHeld, 1014, 1), 1);
  EXPECT_EQ(get(kHeld, 1014), 1);
  bool answered = true;
  ask(kFa, 1014, 0, nullptr, &answered);
  EXPECT_FALSE(answered);
  EXPECT_EQ(set(kFa, 1067, 300), 1);
  EXPECT_EQ(ask(kFa, 462, 10).getlong(), 0) << "a record with a resolution";
}

// A list's column names: given as one text, kept as a list of names in
// its row (each at most 80 characters), read back without the empty
// names at the end; a tab strip's texts and a data grid's names are its
// object data.
TEST_F(ObjectRows, ColumnNamesAreOneTextKeptAsAList) {
  EXPECT_EQ(settext(kHeaded, 366, "Name,,Town,,"), 1);
  EXPECT_EQ(text(kHeaded, 366), "Name,,Town");
  EXPECT_EQ(settext(kTree, 366, std::string(90, 'x') + ",b"), 1);
  EXPECT_EQ(text(kTree, 366), std::string(80, 'x') + ",b");
  {
    classholder c(fmtref{host.get(), win});
    crbtype* record = convrec::definitionrow(c->getfldcrb(kHeaded, 0), kHeaded, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(record, nullptr);
    fldval names;
    FLDgetrowvalue(record, convrec::kObjStyle, 5, names);
    ASSERT_EQ(names.gettype(), kList);
    EXPECT_EQ(names.getlist(0, 1, 0)->linecnt(), 5);
  }
  EXPECT_EQ(settext(kTabs, 831, "'One/Two'"), 1);
  EXPECT_EQ(text(kTabs, 831), "'One/Two'");
  EXPECT_EQ(settext(kGrid, 366, "con('a','b')"), 1);
  EXPECT_EQ(text(kGrid, 366), "con('a','b')");
}

// A data grid's column settings: choosing a column gives it a definition
// line with the defaults and marks the grid; its settings then read and
// store there; a column without a line stores nothing and reads 0, its
// texts refused; each grid keeps its own chosen column.
TEST_F(ObjectRows, ADataGridsColumnsKeepTheirDefinitions) {
  constexpr short kOther = 20;
  addfield(kOther, "other", nullptr, 0, 0, kDataGrid);
  EXPECT_EQ(get(kGrid, 1005), 0);
  EXPECT_EQ(set(kGrid, 1004, 50), 1) << "no column chosen: nothing stored";
  EXPECT_EQ(get(kGrid, 1004), 0);
  bool answered = true;
  ask(kGrid, 1000, 0, nullptr, &answered);
  EXPECT_FALSE(answered) << "a text of no column";
  EXPECT_EQ(set(kGrid, 1005, 3), 1);
  EXPECT_EQ(get(kGrid, 1005), 3);
  EXPECT_EQ(stored(kGrid, 11), 3) << "the grid has definitions";
  struct row {
    short a;
    int32_t reads;
  } defaults[] = {{1004, 100}, {998, 0}, {1001, 1}, {1046, 1}};
  for (const row& r : defaults) EXPECT_EQ(get(kGrid, r.a), r.reads) << r.a;
  EXPECT_EQ(static_cast<uint32_t>(get(kGrid, 1002)), 0x80000031u);
  EXPECT_EQ(set(kGrid, 1004, 250), 1);
  EXPECT_EQ(get(kGrid, 1004), 250);
  EXPECT_EQ(settext(kGrid, 1000, "Town"), 1);
  EXPECT_EQ(text(kGrid, 1000), "Town");
  // Another column, then back: each keeps its own line.
  EXPECT_EQ(set(kGrid, 1005, 1), 1);
  EXPECT_EQ(get(kGrid, 1004), 100);
  EXPECT_EQ(set(kGrid, 1005, 3), 1);
  EXPECT_EQ(get(kGrid, 1004), 250);
  // The other grid has chosen no column.
  EXPECT_EQ(get(kOther, 1005), 0);
  EXPECT_EQ(get(kOther, 1004), 0);
}

// A record's events: the list of its field type's events with their
// details; a push button's holds the click, a field type without events
// none.
TEST_F(ObjectRows, ARecordListsTheEventsOfItsFieldType) {
  constexpr short kButton = 20, kNone = 21;
  addfield(kButton, "ok", nullptr, 0, 0, kPushButtonType);
  addfield(kNone, "none", nullptr, 0, 0, 10);
  fldval events = ask(kButton, 956, 50);
  ASSERT_EQ(events.gettype(), kList);
  lsttype* list = events.getlist(0, 1, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_GT(list->linecnt(), 0);
  EXPECT_GT(list->getrdef()->fldcnt(), 1) << "with details";
  fldval none = ask(kNone, 956, 50);
  ASSERT_EQ(none.gettype(), kList);
  EXPECT_EQ(none.getlist(0, 1, 0)->linecnt(), 0);
}

// A record assigned as a whole from another window class's record takes
// its name and settings and keeps its own ident and place; an item of a
// report class's record is refused and changes nothing.
TEST_F(ObjectRows, ARecordAssignedAsAWholeTakesTheOthersSettings) {
  const int32_t other = newclass("Other", kFmtWindow);
  addfield(1, "src", nullptr, 0, other, kPushButtonType, 0, 0, [](crbtype* r) { r->setlong(convrec::kObjTop, 40); });
  const int32_t report = newclass("Rep", kFmtReport);
  const locptype loc;
  auto itemof = [&](int32_t cls, fmtty type) {
    fldval v;
    v.setitemref(tqiAppfmtobj::make(loc, fmtref{host.get(), cls}, type, 1, 0, nullptr, 0), 1);
    return v;
  };
  constexpr int32_t ident = 1000 + kInner;  // as addfield gives it
  fldval fromreport = itemof(report, kFmtReport);
  EXPECT_EQ(ask(kInner, 9, 0, &fromreport).getlong(), 0);
  EXPECT_EQ(get(kInner, 441), 0) << "unchanged";
  fldval fromwindow = itemof(other, kFmtWindow);
  EXPECT_EQ(ask(kInner, 9, 0, &fromwindow).getlong(), 1);
  EXPECT_EQ(get(kInner, 441), kPushButtonType);
  EXPECT_EQ(get(kInner, 401), 40);
  classholder c(fmtref{host.get(), win});
  str255 name;
  c->getfldname(kInner, name);
  EXPECT_EQ(std::string(name.view()), "src");
  EXPECT_EQ(c->getfldident(kInner), ident);
  EXPECT_EQ(link(kInner), kBox) << "still inside its container";
  // Through notation.
  EXPECT_EQ(run("set n to $clib.$classes.Win.$objs.fa.$assign($clib.$classes.Other.$objs.src)").n, 1);
  EXPECT_EQ(get(kFa, 441), kPushButtonType);
}

// A record assigned as a whole from a record whose tooltip an older class
// kept as plain text takes that text as its tooltip calculation; a plain
// text that does not tokenise leaves no tooltip.
TEST_F(ObjectRows, AWholeRecordKeepsAPlainTextTooltip) {
  const struct {
    const char* plain;
    const char* reads;
  } cases[] = {{"Press [1+2]", "Press [1+2]"}, {"Press [1+]", ""}};
  const int32_t other = newclass("Other", kFmtWindow);
  for (const auto& c : cases) {
    addfield(1, "src", nullptr, 0, other, kPushButtonType, 0, 0, [&](crbtype* r) {
      fldval* tip = nullptr;
      r->getfvalp(convrec::kObjTooltip, tip, 1);
      ASSERT_NE(tip, nullptr);
      tip->setchar(kCsetNative, reinterpret_cast<const uchar*>(c.plain), static_cast<int32_t>(std::strlen(c.plain)), 0);
    });
    fldval from;
    from.setitemref(tqiAppfmtobj::make(locptype(), fmtref{host.get(), other}, kFmtWindow, 1, 0, nullptr, 0), 1);
    EXPECT_EQ(ask(kFa, 9, 0, &from).getlong(), 1) << c.plain;
    EXPECT_EQ(text(kFa, 262), c.reads) << c.plain;
    classholder h(fmtref{host.get(), win});
    fldval* tip = nullptr;
    crbtype* record = wrrec::recordof(*h.get(), kFa, 0);
    ASSERT_NE(record, nullptr);
    record->getfvalp(convrec::kObjTooltip, tip, 0);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->gettype(), fftCalculation) << c.plain;
    EXPECT_EQ(tip->isempty(), *c.reads == 0) << c.plain;
  }
}

// Removing through a group takes only a record of that group: an item of
// another class, or of a record in another container, removes nothing.
TEST_F(ObjectRows, AGroupRemovesOnlyItsOwnRecords) {
  const int32_t other = newclass("Other", kFmtWindow);
  addfield(1, "src", nullptr, 0, other);
  auto count = [&]() {
    classholder c(fmtref{host.get(), win});
    return c->getownfldcnt();
  };
  const short before = count();
  run("set n to $clib.$classes.Win.$objs.$remove($clib.$classes.Other.$objs.src)");
  EXPECT_EQ(count(), before) << "a record of another class";
  run("set n to $clib.$classes.Win.$objs.box.$objs.$remove($clib.$classes.Win.$objs.fa)");
  EXPECT_EQ(count(), before) << "a record outside the container";
  classholder c(fmtref{host.get(), other});
  EXPECT_EQ(c->getownfldcnt(), 1) << "the other class keeps its record";
  run("set n to $clib.$classes.Win.$objs.$remove($clib.$classes.Win.$objs.fa)");
  EXPECT_EQ(count(), before - 1);
}

// What the type questions of a record's texts answer.
TEST_F(ObjectRows, TheTypesOfARecordsTexts) {
  const std::string fa = "$clib.$classes.Win.$objs.fa";
  EXPECT_EQ(run("set s to " + fa + ".$fieldname.$length").s, "255");
  EXPECT_EQ(run("set s to " + fa + ".$text.$length").s, "100000000");
  EXPECT_EQ(run("set s to " + fa + ".$tooltip.$length").s, "100000000");
}


// A field added to a window class starts with the values of its type: its
// text, border, colours and scroll bars, the properties its field class
// keeps in its row; the bounds stay those the method gave.
TEST_F(ObjectRows, AnAddedFieldStartsWithTheValuesOfItsType) {
  constexpr int32_t kSystem = static_cast<int32_t>(0x80000031u), kWindowBack = static_cast<int32_t>(0x80000033u);
  constexpr int32_t kVertical = 0x4000, kBoth = 0x6000;
  const struct {
    const char* type;
    const char* text;
    int32_t border, fore, back, scrolls;
    std::vector<std::pair<short, int32_t>> row;  // row column and value
  } cases[] = {
      {"kCheckbox", "Checkbox", 0, kSystem, kSystem, 0, {}},
      {"kPushButton", "Push button", 2, kSystem, kSystem, 0, {}},
      {"kListField", "", 2, kSystem, kSystem, kVertical, {}},
      {"kGroupBox", "Group Box", 6, kSystem, kSystem, 0, {}},
      {"kScrollBox", "", 4, kSystem, kSystem, kBoth, {}},
      {"kTabStrip", "Tab1,Tab2", 0, kSystem, kWindowBack, 0, {{1, kSystem}, {5, 1}, {7, 5}, {8, 5}}},
      {"kComplexGrid", "", 2, kWindowBack, kWindowBack, kBoth, {{2, 20}, {12, 3}, {17, kSystem}, {21, 15}}},
      {"kStringGrid", "", 2, kSystem, kSystem, 0, {{2, 1}, {3, 100}, {4, 16}, {5, 16}, {6, 3}}},
  };
  for (const auto& c : cases) {
    const std::string add = std::string("$clib.$classes.Win.$objs.$add(") + c.type + ",5,6,20,80)";
    ASSERT_EQ(run("set n to isnull(" + add + ")").n, 0) << c.type;
    short n = 0;
    {
      classholder held(fmtref{host.get(), win});
      n = held->getownfldcnt();
      EXPECT_EQ(wrtext::gettext(*held.get(), n, wrtext::kTextData), c.text) << c.type;
    }
    EXPECT_EQ(stored(n, convrec::kObj3DKind, true), c.border) << c.type;
    EXPECT_EQ(stored(n, convrec::kObjForeground, true), c.fore) << c.type;
    EXPECT_EQ(stored(n, convrec::kObjBackground, true), c.back) << c.type;
    EXPECT_EQ(stored(n, convrec::kObjColour31, true), kSystem) << c.type;
    EXPECT_EQ(stored(n, convrec::kObjFlags, true) & kBoth, c.scrolls) << c.type;
    for (const auto& [column, value] : c.row) EXPECT_EQ(stored(n, column), value) << c.type << " " << column;
    const int32_t bounds[] = {stored(n, convrec::kObjTop, true), stored(n, convrec::kObjLeft, true),
                              stored(n, convrec::kObjHeight, true), stored(n, convrec::kObjWidth, true)};
    EXPECT_THAT(bounds, ::testing::ElementsAre(5, 6, 20, 80)) << c.type;
  }
}

// The size a type has of its own replaces the drawn one when asked (a
// default 150 by 150 list is 151 pixels square); a line keeps its end
// point.
TEST_F(ObjectRows, ANewRecordsBoundsFollowItsTypesOwnSize) {
  const locptype at = classloc(host.get(), win);
  const struct {
    int32_t type;
    bool ownSize;
    int32_t width, height;
  } cases[] = {{5, true, 151, 151}, {5, false, 81, 21}, {32, true, 151, 351}, {1, true, 81, 21}, {70, true, 90, 30}};
  for (const auto& c : cases) {
    short err = 0;
    crbtype record(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    qrect drawn;
    drawn.top = 10;
    drawn.left = 10;
    drawn.bottom = 30;
    drawn.right = 90;
    wrrec::setDefaultFieldValues(record, c.type, 0, drawn, at, c.ownSize);
    EXPECT_EQ(record.getlong(convrec::kObjLeft), 10) << c.type;
    EXPECT_EQ(record.getlong(convrec::kObjWidth), c.width) << c.type;
    EXPECT_EQ(record.getlong(convrec::kObjHeight), c.height) << c.type;
  }
}

// A new record's column 20 is 1 for background objects (types 64 on, the
// plain text object among them) and for the two field types that ask for
// it, 0 for other fields.
TEST_F(ObjectRows, ANewRecordsColumnTwentyFollowsItsKind) {
  const locptype at = classloc(host.get(), win);
  const struct {
    int32_t type;
    int64_t column20;
  } cases[] = {{0, 0}, {5, 0}, {18, 1}, {25, 1}, {63, 0}, {64, 1}, {70, 1}, {74, 1}};
  for (const auto& c : cases) {
    short err = 0;
    crbtype record(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    wrrec::setDefaultFieldValues(record, c.type, 0, qrect{10, 10, 30, 90}, at, false);
    EXPECT_EQ(record.getlong(20), c.column20) << c.type;
  }
}

// A window class takes as many field records and background objects as
// it can number (8191 each): the add that would pass them adds nothing
// and leaves the error of that list, 4060 or 4075. (The lists are
// lengthened to one short of full by hand: filled by 8191 adds, each
// saving the class, the test takes more than a minute and a half.)
TEST_F(ObjectRows, AFullWindowClassTakesNoMoreAndSaysSo) {
  constexpr short kMost = 8191;
  const struct {
    const char* add;
    short first;  // the number of the list's first record
    short column;
    int32_t error;
  } lists[] = {{"$objs.$add(kEntry,0,0,10,10)", 1, kFmtColFields, 4060},
               {"$bobjs.$add(kBackRect,0,0,10,10)", kFirstBackground + 1, kFmtColBackground, 4075}};
  for (const auto& l : lists) {
    auto held = [&] {
      classholder c(fmtref{host.get(), win});
      return l.column == kFmtColFields ? c->getfldcnt(0) : c->getbfldcnt();
    };
    {
      classholder c(fmtref{host.get(), win});
      lsttype* list = c->getfldcrb(l.first, 1);
      ASSERT_NE(list, nullptr);
      ASSERT_EQ(list->lstexp(kMost - 1, 0), 0);
      c->setalt(l.column);
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    const std::string add = std::string("$clib.$classes.Win.") + l.add;
    setrterror(0);
    EXPECT_EQ(run("set n to isnull(" + add + ")").n, 0) << l.add << ": the last one fits";
    EXPECT_EQ(getrterror(), 0);
    EXPECT_EQ(run("set n to isnull(" + add + ")").n, 1) << l.add;
    EXPECT_EQ(getrterror(), l.error);
    EXPECT_EQ(held(), kMost) << l.add;
    setrterror(0);
  }
}

// A complex grid's format settings in the format row of column 3: flags
// of column 21 (267 and 1116 inverted), the resize mode kept in bits 8
// (inverted) and 10, line styles shown one higher, sizes from 0 to 32767
// with no row height of 0, border styles as constants, colours as kept;
// its grid lines give the columns a field can be added to.
TEST_F(ObjectRows, AComplexGridsFormatSettingsAreItsFormatRows) {
  ASSERT_EQ(run("set n to isnull($clib.$classes.Win.$objs.$add(kComplexGrid,5,6,20,80))").n, 0);
  short n = 0;
  {
    classholder held(fmtref{host.get(), win});
    n = held->getownfldcnt();
  }
  constexpr short kFlags = 21;
  const int32_t flags = stored(n, kFlags);
  struct step {
    short a;
    int32_t value, result;
    short col;
    int32_t kept;
  } steps[] = {
      {477, 1, 1, kFlags, flags | 0x1},         {477, 0, 1, kFlags, flags & ~0x1},
      {1127, 1, 1, kFlags, (flags & ~0x1) | 0x800}, {267, 0, 1, kFlags, (flags & ~0x1) | 0x880},
      {1116, 1, 1, kFlags, (flags & ~0x201) | 0x880},
      {487, 3, 1, 7, 2},                        {487, 17, 0, 7, 2},      {487, 0, 0, 7, 2},
      {282, 0x112233, 1, 10, 0x112233},         {289, 0x445566, 1, 19, 0x445566},
      {515, 0, 1, 2, 0},                        {517, 0, 0, 5, stored(n, 5)},
      {280, 32768, 0, 4, stored(n, 4)},         {280, -1, 0, 4, stored(n, 4)},   {280, 40, 1, 4, 40},
  };
  for (const step& st : steps) {
    const std::string at = std::to_string(st.a) + "=" + std::to_string(st.value);
    EXPECT_EQ(set(n, st.a, st.value), st.result) << at;
    EXPECT_EQ(stored(n, st.col), st.kept) << at;
  }
  EXPECT_EQ(get(n, 487), 3);
  EXPECT_EQ(get(n, 267), 0);
  EXPECT_EQ(get(n, 1116), 1);
  EXPECT_EQ(get(n, 477), 0);
  // The resize modes: bits 8 and 10 as 1/0 give 0, 0/0 1, 1/1 2, 0/1 3.
  const int32_t before = stored(n, kFlags) & ~0x500;
  const struct {
    short mode;
    int32_t bits;
  } modes[] = {{602, 0x100}, {603, 0}, {604, 0x500}, {605, 0x400}};
  for (const auto& m : modes) {
    EXPECT_EQ(setconst(n, 932, m.mode), 1) << m.mode;
    EXPECT_EQ(stored(n, kFlags), before | m.bits) << m.mode;
    EXPECT_EQ(constant(n, 932, 602, 605), m.mode);
  }
  fldval border;
  border.setconstant(1405);
  uchar ok = 0;
  const int32_t style = border.getlong(1400, 1420, &ok);
  ASSERT_TRUE(ok);
  EXPECT_EQ(setconst(n, 284, 1405), 1);
  EXPECT_EQ(stored(n, 13), style);
  EXPECT_EQ(constant(n, 284, 1400, 1420), 1405);
  EXPECT_EQ(ask(n, 517, 10).getlong(), 1);
  bool answered = true;
  ask(kGrid, 932, 0, nullptr, &answered);
  EXPECT_FALSE(answered) << "a data grid has no such format";
  // With two grid lines in the format row, a field goes into column 0 to 3
  // and no further.
  str255 name;
  {
    classholder held(fmtref{host.get(), win});
    held->getfldname(n, name);
    crbtype* record = wrrec::recordof(*held.get(), n, 1);
    ASSERT_NE(record, nullptr);
    std::vector<fldval> format(kTblColumns);
    for (short col = 1; col <= kTblColumns; ++col) {
      FLDgetrowvalue(record, convrec::kObjStyle, col, format[static_cast<size_t>(col - 1)]);
      format[static_cast<size_t>(col - 1)].makemine1();
    }
    short err = 0;
    auto* lines = new lsttype(listVariable, tblgridlinedef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    lines->lstexp(2, 0);
    format[kTblGridLines - 1].setlist(lines, 1, 0);
    FLDputrow(record, convrec::kObjStyle, format);
    held->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  const std::string in = "$clib.$classes.Win.$objs." + std::string(name.view()) + ".$objs.$add(kGridRow,";
  EXPECT_EQ(run("set n to isnull(" + in + "3,kEntry,1,2,3,4))").n, 0);
  EXPECT_EQ(run("set n to isnull(" + in + "4,kEntry,1,2,3,4))").n, 1);
}

// Tab panes and page panes: the class addresses one pane of the list its
// row keeps (column 8), the pane of column 9, kept from 1 to the number
// of panes; new panes take a caption with their number, and a count out
// of 1 to 32 or a pane that is not there is refused.
class PaneRows : public ObjectRows {
 protected:
  static constexpr int32_t kTabPane = 23, kPagePane = 27;
  static constexpr short kTab = 13, kPage = 14;
  void SetUp() override {
    ObjectRows::SetUp();
    addfield(kTab, "tabpane", nullptr, 0, 0, kTabPane);
    addfield(kPage, "pagepane", nullptr, 0, 0, kPagePane);
  }
  bool answers(short n, short a, short op = 0) {
    bool took = false;
    ask(n, a, op, nullptr, &took);
    return took;
  }
  // Texts assigned to attributes of record n in turn: the answer, and what
  // the attribute then reads.
  struct textstep {
    short a;
    std::string given;
    int32_t result;
    std::string reads;
  };
  void texts(short n, const std::vector<textstep>& steps) {
    for (const textstep& t : steps) {
      EXPECT_EQ(settext(n, t.a, t.given), t.result) << t.a << " " << t.given;
      EXPECT_EQ(text(n, t.a), t.reads) << t.a << " " << t.given;
    }
  }
};

TEST_F(PaneRows, ThePanesAreCountedAndOneIsAddressed) {
  EXPECT_EQ(get(kTab, 840), 0) << "no pane list yet";
  for (int32_t refused : {0, 33}) EXPECT_EQ(set(kTab, 840, refused), 0) << refused;
  EXPECT_EQ(set(kTab, 797, 3), 1);
  EXPECT_EQ(get(kTab, 866), 3);
  EXPECT_EQ(text(kTab, 841), "Page 1") << "a new pane's caption";
  EXPECT_EQ(set(kTab, 864, 3), 1);
  EXPECT_EQ(stored(kTab, 9), 3);
  EXPECT_EQ(get(kTab, 865), 3);
  EXPECT_EQ(text(kTab, 841), "Page 3");
  for (int32_t refused : {0, 4}) EXPECT_EQ(set(kTab, 864, refused), 0) << refused;
  EXPECT_EQ(get(kTab, 864), 3);
  // Fewer panes: the addressed one is the last that is left.
  EXPECT_EQ(set(kTab, 840, 2), 1);
  EXPECT_EQ(get(kTab, 840), 2);
  EXPECT_EQ(get(kTab, 864), 2);
  EXPECT_EQ(text(kTab, 841), "Page 2");
  // Operation 30 of the list's attributes answers 0.
  for (short a : {797, 840, 841, 849, 864, 865, 866}) {
    EXPECT_TRUE(answers(kTab, a, 30)) << a;
    EXPECT_EQ(ask(kTab, a, 30).getlong(), 0) << a;
  }
}

// The addressed pane's caption and tooltip are texts with calculations of
// the class, read as their text; one that does not tokenise is refused and the pane
// keeps its own. Its icon (also 250 on a tab pane) is a number, a page
// pane's page name a text, which a tab pane does not answer.
TEST_F(PaneRows, ThePaneAddressedKeepsItsCaptionTooltipIconAndPageName) {
  for (short n : {kTab, kPage}) {
    SCOPED_TRACE(n);
    ASSERT_EQ(set(n, 840, 2), 1);
    ASSERT_EQ(set(n, 864, 2), 1);
    texts(n, {{841, "Tab [v]", 1, "Tab [v]"}, {841, "Tab [v+]", 0, "Tab [v]"}, {849, "tip", 1, "tip"}});
    EXPECT_EQ(set(n, 848, 1234), 1);
    EXPECT_EQ(get(n, 848), 1234);
    ASSERT_EQ(set(n, 864, 1), 1);
    EXPECT_EQ(text(n, 841), "Page 1") << "the other pane keeps its own";
    EXPECT_EQ(get(n, 848), 0);
  }
  ASSERT_EQ(set(kTab, 864, 2), 1);
  EXPECT_EQ(get(kTab, 250), 1234);
  EXPECT_FALSE(answers(kTab, 1079));
  EXPECT_EQ(settext(kPage, 1079, "intro"), 1);
  EXPECT_EQ(text(kPage, 1079), "intro");
  EXPECT_FALSE(answers(kPage, 928));
  EXPECT_FALSE(answers(kPage, 929));
}

// All the captions (928) or tooltips (929) of a tab pane, each followed by
// a carriage return: a text without returns gives the first pane all of
// it and the others none; a piece that does not tokenise stops there.
TEST_F(PaneRows, AllCaptionsAreOneTextOfLines) {
  ASSERT_EQ(set(kTab, 840, 3), 1);
  ASSERT_EQ(set(kTab, 864, 2), 1);
  texts(kTab, {{928, "A\rB\r", 1, "A\rB\r\r"}, {928, "X", 1, "X\r\r\r"}, {929, "t\r[v+]\ru", 0, "t\r\r\r"}});
  EXPECT_EQ(get(kTab, 864), 2) << "the pane addressed stays";
}

// The style and option bits of settings column 1 and the colours of 4 and
// 5: a place or style that is no constant of its group changes nothing;
// a switch is on only for 1; the several-rows switch clears the icon-only
// option, and cannot be set for the triangle and theme styles.
TEST_F(PaneRows, TheStyleAndOptionsAreBitsOfTheFirstSetting) {
  EXPECT_EQ(set(kTab, 832, 0x123456), 1);
  EXPECT_EQ(stored(kTab, 4), 0x123456);
  EXPECT_EQ(get(kTab, 833), 0);
  EXPECT_EQ(setconst(kTab, 842, 680), 1);
  EXPECT_EQ(stored(kTab, 1), 0x4);
  EXPECT_EQ(constant(kTab, 842, 679, 680), 680);
  EXPECT_EQ(set(kTab, 842, 7), 1);
  EXPECT_EQ(stored(kTab, 1), 0x4) << "no place: nothing changes";
  EXPECT_EQ(setconst(kTab, 843, 677), 1);
  EXPECT_EQ(stored(kTab, 1), 0x224);
  EXPECT_EQ(constant(kTab, 843, 674, 678), 677);
  EXPECT_EQ(set(kTab, 843, 9), 1);
  EXPECT_EQ(stored(kTab, 1), 0x224) << "no style: nothing changes";
  EXPECT_EQ(ask(kTab, 846, 10).getlong(), 0) << "the triangles keep one row";
  EXPECT_EQ(ask(kTab, 847, 10).getlong(), 1);
  EXPECT_EQ(set(kTab, 847, 5), 1);
  EXPECT_EQ(stored(kTab, 2), 1);
  EXPECT_EQ(get(kTab, 847), 1);
  EXPECT_EQ(setconst(kTab, 843, 675), 1);
  EXPECT_EQ(stored(kTab, 1), 0x204) << "one row stays";
  EXPECT_EQ(get(kTab, 846), 0);
  EXPECT_EQ(set(kTab, 846, 1), 1);
  EXPECT_EQ(stored(kTab, 1), 0x4);
  EXPECT_EQ(stored(kTab, 2), 0);
  EXPECT_EQ(get(kTab, 847), 0);
  EXPECT_EQ(ask(kTab, 847, 10).getlong(), 0);
  EXPECT_EQ(setconst(kTab, 843, 674), 1);
  EXPECT_EQ(stored(kTab, 1), 0x10000004);
  for (const auto& [value, on] : {std::pair{2, 0}, std::pair{1, 1}, std::pair{0, 0}}) {
    EXPECT_EQ(set(kTab, 844, value), 1);
    EXPECT_EQ(get(kTab, 844), on) << value;
  }
  EXPECT_EQ(set(kTab, 845, 1), 1);
  EXPECT_EQ(stored(kTab, 1), 0x10000804);
}

}  // namespace
