// The records of a window class as its class object items answer them:
// a line object's size, the choices of a record's field type and floating
// edges, a complex grid's places for new records and its groups, and a
// record assigned as a whole from another class, which keeps what its
// data name names, and the inspector lines an assignment refreshes.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/valpass.h"
#include "fields/fieldstyles.h"
#include "fields/fldhelps.h"
#include "library/classobjs.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmtobj.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

constexpr int32_t kLineObject = 70, kComplexGrid = 12, kPushButton = 3;
constexpr short kOpFirst = 42;

class ObjectNotation : public fieldsfx {
 protected:
  int32_t get(short n, short a) { return ask(n, a, kOpGet).getlong(); }
  int32_t set(short n, short a, int32_t value) {
    fldval v;
    v.setlong(value);
    return ask(n, a, kOpAssign, &v).getlong();
  }
  // Column col of record n (background objects from 16385).
  int32_t stored(short n, short col) {
    classholder c(fmtref{host.get(), win});
    const int32_t line = n > kFirstBackground ? n - kFirstBackground : n;
    crbtype* record = convrec::definitionrow(c->getfldcrb(n, 0), line, convrec::objectdef(), convrec::kObjColumns);
    return record != nullptr ? static_cast<int32_t>(record->getlong(col)) : -1;
  }
  static std::string constname(short n) {
    str255 name;
    fldval::getpreconst(n, name);
    return std::string(name.view());
  }
};

// A line object keeps the end of its line: its height and width read one
// more than its columns hold, and an assigned one is kept one less; other
// records keep theirs as they read. A line's width may be negative.
TEST_F(ObjectNotation, ALineObjectsSizeCountsItsEndPoint) {
  addback(1, 0, 0, [](crbtype* r) {
    r->setlong(convrec::kObjType, kLineObject);
    r->setlong(convrec::kObjWidth, 40);
    r->setlong(convrec::kObjHeight, 0);
  });
  constexpr short kLine = kFirstBackground + 1;
  EXPECT_EQ(get(kLine, 404), 41);
  EXPECT_EQ(get(kLine, 403), 1);
  const struct {
    short n, a;
    int32_t value, result, kept;
  } cases[] = {
      {kLine, 404, 100, 1, 99},   {kLine, 403, 1, 1, 0},     {kLine, 404, -20, 1, -21},
      {kLine, 404, 30001, 0, -21}, {kFa, 404, 100, 1, 100},  {kFa, 404, -20, 0, 100},
  };
  for (const auto& c : cases) {
    const std::string at = std::to_string(c.n) + "/" + std::to_string(c.a) + "=" + std::to_string(c.value);
    EXPECT_EQ(set(c.n, c.a, c.value), c.result) << at;
    EXPECT_EQ(stored(c.n, c.a == 404 ? convrec::kObjWidth : convrec::kObjHeight), c.kept) << at;
    if (c.result == 1) {
      EXPECT_EQ(get(c.n, c.a), c.value) << at;
    }
  }
}

// The field type offers the field-type constants; the floating edges
// offer theirs, to a background object as to a field.
TEST_F(ObjectNotation, TypeAndFloatingEdgesOfferTheirConstants) {
  addback(1, 0);
  constexpr short kBack = kFirstBackground + 1;
  const std::vector<std::string> types = names(ask(kFa, 441, kOpList));
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.front(), constname(87));
  for (const short n : {static_cast<short>(kFa), kBack}) {
    const std::vector<std::string> edges = names(ask(n, 470, kOpList));
    ASSERT_FALSE(edges.empty()) << n;
    EXPECT_EQ(edges.front(), constname(180)) << n;
    EXPECT_EQ(edges.back(), constname(188)) << n;
  }
}

// A record goes into a complex grid in a part named by a grid part
// constant (or its value); a constant of another group with the same
// value is no grid part, and nothing is added.
TEST_F(ObjectNotation, AComplexGridsPartIsAGridPartConstant) {
  addfield(kFa, "fa", nullptr, 0, 0, kComplexGrid);
  const std::string fa = "$clib.$classes.Win.$objs.fa.$objs";
  const struct {
    const char* part;
    bool added;
  } cases[] = {{"kGridHeader", true}, {"1", true}, {"kEFright", false}, {"kCheckbox", false}, {"3", false}};
  int32_t count = 0;
  for (const auto& c : cases) {
    const std::string add = fa + ".$add(" + c.part + ",1,kEntry,1,2,3,4)";
    EXPECT_EQ(run("set n to isnull(" + add + ")").n, c.added ? 0 : 1) << c.part;
    if (c.added) ++count;
    EXPECT_EQ(run("set n to " + fa + ".$count()").n, count) << c.part;
  }
}

// A complex grid's groups of the objects of its parts are its objects
// group and its background objects group: each finds the records the
// grid holds, of its own kind.
TEST_F(ObjectNotation, AComplexGridsPartGroupsAreItsGroups) {
  addfield(kFa, "fa", nullptr, 0, 0, kComplexGrid);
  const std::string fa = "$clib.$classes.Win.$objs.fa";
  ASSERT_EQ(run("set n to isnull(" + fa + ".$objs.$add(kGridHeader,1,kEntry,1,2,3,4))").n, 0);
  ASSERT_EQ(run("set n to isnull(" + fa + ".$bobjs.$add(kGridRow,1,kBackText,1,2,3,4))").n, 0);
  const locptype loc;
  std::unique_ptr<tqitemref> grid(tqiAppfmtobj::make(loc, fmtref{host.get(), win}, kFmtWindow, kFa, 0, nullptr, 0));
  // The first record of each group, the number of its record (0: none).
  auto first = [&](short a) -> short {
    valpasstype vp(grid.get(), loc, nullptr, valpasstype::kEmptyList);
    fldval result;
    if (!grid->value(a, kOpFirst, 0, vp, result) || result.gettype() != kItemref) return 0;
    auto* member = dynamic_cast<tqiAppfmtobj*>(result.getliveitem());
    return member != nullptr ? member->getfldno() : static_cast<short>(0);
  };
  // fa, fb, box, inner, then the field added inside fa.
  constexpr short kAdded = 5;
  for (const short a : {479, 480, 481}) EXPECT_EQ(first(a), kAdded) << a;
  for (const short a : {482, 483, 484}) EXPECT_EQ(first(a), 1) << a << ": the first background object";
  // The group itself is an item.
  valpasstype vp(grid.get(), loc, nullptr, valpasstype::kEmptyList);
  fldval group;
  ASSERT_TRUE(grid->value(479, kOpGet, 0, vp, group));
  EXPECT_EQ(group.gettype(), kItemref);
  EXPECT_NE(group.getliveitem(), nullptr);
  // Other records have no such groups.
  bool answered = true;
  ask(kFb, 479, kOpFirst, nullptr, &answered);
  EXPECT_FALSE(answered);
}

// A record's user info as the property inspector sees it: a value it
// cannot show (a number with decimals) reads as the "not shown" text and
// cannot be assigned there; a method reads and assigns it as it is.
TEST_F(ObjectNotation, TheInspectorSeesOnlyTheUserInfoItCanShow) {
  fldval real, text;
  real.setnum(2.5, 1);
  text.setchar(str255("tag", kCsetNative), 0);
  const struct {
    fldval* value;
    bool shown;
  } cases[] = {{&real, false}, {&text, true}};
  const fmtref ref{host.get(), win};
  const locptype loc;
  std::unique_ptr<tqitemref> item(tqiAppfmtobj::make(loc, ref, kFmtWindow, kFa, 0, nullptr, 0));
  for (const auto& c : cases) {
    ASSERT_EQ(ask(kFa, kAttUserInfo, kOpAssign, c.value).getlong(), 1);
    for (const uchar inspector : {uchar{0}, uchar{1}}) {
      const std::string at = std::string(c.shown ? "text" : "number") + (inspector ? " in the inspector" : "");
      valpasstype vp(item.get(), loc, nullptr, valpasstype::kEmptyList);
      vp.frominspector = inspector;
      fldval seen, can;
      ASSERT_TRUE(getclassobjects(kFmtWindow)->objattrib(item.get(), ref, kFa, kAttUserInfo, kOpGet, 0, vp, seen));
      ASSERT_TRUE(getclassobjects(kFmtWindow)->objattrib(item.get(), ref, kFa, kAttUserInfo, kOpCanAssign, 0, vp, can));
      const bool asis = !inspector || c.shown;
      EXPECT_EQ(seen.gettype(), asis ? c.value->gettype() : kCharacter) << at;
      EXPECT_EQ(can.getlong(), asis ? 1 : 0) << at;
      if (!asis) {
        EXPECT_EQ(libtest::textval(seen), "(not shown)") << at;
      }
    }
  }
}

// A tree list's default lines are a list kept in its row: read back as
// assigned, the row's other settings kept; a value that is no list is
// refused and the lines stay.
TEST_F(ObjectNotation, ATreeListKeepsItsDefaultLines) {
  constexpr int32_t kTreeList = 20;
  constexpr short kAttDefaultLines = 753, kAttTreeSetting = 745;
  addfield(kFa, "fa", nullptr, 0, 0, kTreeList);
  EXPECT_EQ(ask(kFa, kAttDefaultLines, kOpGet).gettype(), kList) << "none yet";
  ASSERT_EQ(set(kFa, kAttTreeSetting, 21), 1);
  qlist lines;
  finfotype type;
  type.type = kCharacter;
  type.length = 20;
  ASSERT_EQ(lines.clear(listVariable), 0);
  ASSERT_EQ(lines.addcol(1, type, nullptr), 1);
  for (const char* text : {"one", "two"}) {
    const int32_t line = lines.insline(0, nullptr, 0);
    fldval cell;
    cell.setchar(str255(text, kCsetNative), 0);
    lines.putcval(line, 1, cell);
  }
  fldval list;
  list.setlist(lines.getlist(), 1, 0);
  ASSERT_EQ(ask(kFa, kAttDefaultLines, kOpAssign, &list).getlong(), 1);
  EXPECT_EQ(names(ask(kFa, kAttDefaultLines, kOpGet)), (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(get(kFa, kAttTreeSetting), 21) << "the row's other settings stay";
  fldval number;
  number.setlong(3);
  EXPECT_EQ(ask(kFa, kAttDefaultLines, kOpAssign, &number).getlong(), 0);
  EXPECT_EQ(names(ask(kFa, kAttDefaultLines, kOpGet)), (std::vector<std::string>{"one", "two"}));
}

// A text style is a style constant or a number below 32: a constant of
// another group, whatever its value, is refused and the style stays.
TEST_F(ObjectNotation, ATextStyleIsAStyleConstantOrANumber) {
  constexpr short kBold = 161, kEFright = 181;
  const struct {
    bool constant;
    int32_t value;
    int32_t result, reads;
  } cases[] = {{true, kBold, 1, 1}, {false, 5, 1, 5}, {true, kEFright, 0, 5}, {false, 32, 0, 5}, {false, 0, 1, 0}};
  for (const auto& c : cases) {
    fldval v;
    if (c.constant) v.setconstant(static_cast<short>(c.value));
    else v.setlong(c.value);
    const std::string at = (c.constant ? constname(static_cast<short>(c.value)) : std::to_string(c.value));
    EXPECT_EQ(ask(kFa, kAttTextStyle, kOpAssign, &v).getlong(), c.result) << at;
    EXPECT_EQ(get(kFa, kAttTextStyle), c.reads) << at;
  }
}

// A grid's two record flags keep 1 or 0, as the open grid reads and
// saves them, whatever non-zero value they are given.
TEST_F(ObjectNotation, AGridsRecordFlagsAreFlags) {
  constexpr int32_t kStringGrid = 21;
  addfield(kFa, "fa", nullptr, 0, 0, kStringGrid);
  const struct {
    short a, col;
  } flags[] = {{903, 56}, {905, 57}};
  for (const auto& f : flags) {
    for (const int32_t value : {7, 0, -1}) {
      const std::string at = std::to_string(f.a) + "=" + std::to_string(value);
      EXPECT_EQ(set(kFa, f.a, value), 1) << at;
      EXPECT_EQ(stored(kFa, f.col), value != 0 ? 1 : 0) << at;
      EXPECT_EQ(get(kFa, f.a), value != 0 ? 1 : 0) << at;
    }
  }
}

// A report's records answer where they sit and what they are as a
// window's do: an entry field takes two lines unless it is of the one
// line of height -1, no other type does; every record reads 10 as true;
// none sits in a container or a complex grid.
TEST_F(ObjectNotation, AReportsRecordsSayWhereTheySit) {
  constexpr short kAttTen = 10;
  const int32_t rep = newclass("Rep", kFmtReport);
  const std::string objs = "$clib.$classes.Rep.$objs";
  // Heights in inches for the measurements, -1 the one line.
  const char* adds[] = {"kEntry,1,0,-1,1", "kEntry,2,0,1,1", "kBackText,3,0,1,1"};
  for (const char* add : adds) ASSERT_EQ(run("set n to isnull(" + objs + ".$add(" + add + "))").n, 0) << add;
  const fmtref ref{host.get(), rep};
  const locptype loc;
  std::unique_ptr<tqitemref> item(tqiAppfmt::make(loc, ref, kFmtReport, nullptr, 0));
  // The records in the order of their lines: 1, 2 and 3.
  auto answer = [&](short n, short a) {
    valpasstype vp(item.get(), loc, nullptr, valpasstype::kEmptyList);
    fldval result;
    EXPECT_TRUE(getclassobjects(kFmtReport)->objattrib(item.get(), ref, n, a, kOpGet, 0, vp, result)) << n << "/" << a;
    return result;
  };
  const int32_t twolines[] = {0, 1, 0};
  for (short n = 1; n <= 3; ++n) {
    EXPECT_EQ(answer(n, kAttTwoLines).getlong(), twolines[n - 1]) << n;
    EXPECT_EQ(answer(n, kAttTen).getlong(), 1) << n;
    fldval holder = answer(n, kAttContainerItem);
    EXPECT_EQ(holder.gettype(), kItemref) << n;
    EXPECT_EQ(holder.getliveitem(), nullptr) << n;
    uchar ok = 0;
    EXPECT_EQ(answer(n, kAttGridPart).getconstant(360, 364, &ok), 360) << n;
  }
}

// A record added to a window or a report is of the field type its first
// value names: a field-type constant or the value of one; a constant of
// another group, or a number no field type has, adds nothing.
TEST_F(ObjectNotation, AnAddedRecordIsOfAFieldType) {
  newclass("Rep", kFmtReport);
  const struct {
    const char* group;
    const char* type;
    bool added;
  } cases[] = {
      {"Win.$objs", "kPushButton", true}, {"Win.$objs", "3", true},       {"Win.$objs", "kEFright", false},
      {"Win.$objs", "10", false},         {"Win.$bobjs", "kBackText", true}, {"Win.$bobjs", "kGridHeader", false},
      {"Rep.$objs", "kEntry", true},      {"Rep.$objs", "kEFright", false},
  };
  for (const auto& c : cases) {
    const std::string group = std::string("$clib.$classes.") + c.group;
    const int32_t before = run("set n to " + group + ".$count()").n;
    const std::string add = group + ".$add(" + c.type + ",1,1,1,1)";
    EXPECT_EQ(run("set n to isnull(" + add + ")").n, c.added ? 0 : 1) << add;
    EXPECT_EQ(run("set n to " + group + ".$count()").n, before + (c.added ? 1 : 0)) << add;
  }
}

// The styles a record can take: a first line for none, then the styles
// with values on the platform, a style tied to a field type only for
// records of that type.
TEST_F(ObjectNotation, TheStylesARecordCanTake) {
  constexpr int16_t kPlatform = 4;
  STYfieldstyles* t = gSTYgetStyleTable(host.get());
  ASSERT_NE(t, nullptr);
  int32_t big = 0, bare = 0, buttons = 0;
  ASSERT_EQ(t->addstyle(str255("Big", kCsetNative), big, 1), 1);
  ASSERT_EQ(t->setstyleattr(big, kPlatform, STYfieldstyles::kPlatSize, 24), 1);
  ASSERT_EQ(t->addstyle(str255("Bare", kCsetNative), bare, 1), 1);
  ASSERT_EQ(t->addstyle(str255("Buttons", kCsetNative), buttons, 1), 1);
  ASSERT_EQ(t->setstyleattr(buttons, kPlatform, STYfieldstyles::kPlatSize, 8), 1);
  ASSERT_EQ(t->setStyleFldType(buttons, kPushButton, str255(), str255()), 1);
  addfield(kFb, "fb", nullptr, 0, 0, kPushButton);
  const struct {
    short n;
    std::vector<std::string> styles;
  } cases[] = {{kFa, {"Big"}}, {kFb, {"Big", "Buttons"}}};
  for (const auto& c : cases) {
    std::vector<std::string> got = names(ask(c.n, kAttFieldStyle, kOpList));
    ASSERT_FALSE(got.empty()) << c.n << ": the line for none";
    got.erase(got.begin());
    EXPECT_EQ(got, c.styles) << c.n;
  }
}

// Some flags change more than their bit: a subwindow taking its own
// flag (536) drops second bits 10, 13 and 14, turning floating off (565)
// clears the floating offset, turning scroll tips off (278) clears first
// bit 30. A picture-object flag (1014) is refused on another record, and a
// record's number (440) takes only a place among the field records.
TEST_F(ObjectNotation, SomeFlagsChangeMoreThanTheirBit) {
  constexpr int32_t kSubwindow = 13;
  constexpr short kObjFlagsSecond = 13, kObjFloatOffset = 8;
  constexpr uint32_t kSecondCleared = (1u << 10) | (1u << 13) | (1u << 14);
  addfield(kFb, "fb", nullptr, 0, 0, kSubwindow, 0, 0, [&](crbtype* r) {
    r->setlong(kObjFlagsSecond, static_cast<int32_t>(kSecondCleared | 1u));
  });
  ASSERT_EQ(set(kFb, 536, 1), 1);
  EXPECT_EQ(static_cast<uint32_t>(stored(kFb, kObjFlagsSecond)), (1u << 11) | 1u);
  column(kFa, kObjFloatOffset, 30);
  ASSERT_EQ(set(kFa, 565, 1), 1);
  EXPECT_EQ(stored(kFa, kObjFloatOffset), 30) << "on keeps the offset";
  ASSERT_EQ(set(kFa, 565, 0), 1);
  EXPECT_EQ(stored(kFa, kObjFloatOffset), 0);
  ASSERT_EQ(set(kFa, 619, 1), 1);
  ASSERT_EQ(set(kFa, 278, 1), 1);
  EXPECT_EQ(get(kFa, 619), 1) << "on keeps first bit 30";
  ASSERT_EQ(set(kFa, 278, 0), 1);
  EXPECT_EQ(get(kFa, 619), 0);
  bool answered = true;
  fldval on;
  on.setlong(1);
  ask(kFa, 1014, kOpAssign, &on, &answered);
  EXPECT_FALSE(answered) << "no picture object";
  EXPECT_EQ(ask(kFa, 1014, 10).getlong(), 0);
  // fa, fb, box, inner: a number from 1 to 4; its own changes nothing.
  const struct {
    int32_t to;
    int32_t result;
  } places[] = {{0, 0}, {5, 0}, {kFa, 1}};
  for (const auto& p : places) EXPECT_EQ(set(kFa, 440, p.to), p.result) << p.to;
  EXPECT_EQ(get(kFa, 440), kFa);
  classholder c(fmtref{host.get(), win});
  str255 name;
  c->getfldname(kFa, name);
  EXPECT_EQ(std::string(name.view()), "fa");
}

// A record assigned as a whole from a record of another class names what
// that record named: its data name reads the same, and the class takes
// over the variable it lacked.
TEST_F(ObjectNotation, AWholeRecordFromAnotherClassKeepsItsDataName) {
  const int32_t other = newclass("Other", kFmtWindow);
  addvar(host.get(), other, 121, "only", kNumber);
  addvar(host.get(), other, 121, "w", kNumber);
  addfield(1, "src", "only", 0, other, kPushButton);
  addfield(2, "src2", "w", 0, other, kPushButton);
  const struct {
    const char* from;
    short into;
    const char* reads;
  } cases[] = {{"src", kFa, "only"}, {"src2", kFb, "w"}};
  for (const auto& c : cases) {
    EXPECT_EQ(run(std::string("set n to $clib.$classes.Win.$objs.") + (c.into == kFa ? "fa" : "fb") +
                  ".$assign($clib.$classes.Other.$objs." + c.from + ")")
                  .n,
              1)
        << c.from;
    EXPECT_EQ(get(c.into, 441), kPushButton) << c.from;
    fldval dataname = ask(c.into, 443, kOpGet);
    EXPECT_EQ(libtest::textval(dataname), c.reads) << c.from;
  }
  // Win took over "only" and kept its own "w" (one of each).
  EXPECT_EQ(run("set n to $clib.$classes.Win.$cvars.$count()").n, 3);
}

// An assignment that changes another attribute too has the inspector show
// that one afresh: scroll tips turned off their other flag (619), the
// floating edges whether the record floats (438), a resolution the flag
// of having one (462). A refused assignment and scroll tips turned on
// change nothing else.
TEST_F(ObjectNotation, TheInspectorShowsAfreshWhatAnAssignmentChangedToo) {
  struct inspector : flddesignservice {
    void inspectorline(short attribute) override { shown.push_back(attribute); }
    std::vector<short> shown;
  } design;
  flddesignservice* const before = setflddesignservice(&design);
  constexpr int32_t kFloatConstant = 185;
  const auto floats = [&](int32_t constant) {
    fldval v;
    v.setconstant(static_cast<short>(constant));
    return ask(kFa, 470, kOpAssign, &v).getlong();
  };
  const struct {
    std::function<int32_t()> assign;
    int32_t result;
    std::vector<short> shown;
  } cases[] = {
      {[&] { return set(kFa, 278, 1); }, 1, {}},
      {[&] { return set(kFa, 278, 0); }, 1, {619}},
      {[&] { return floats(kFloatConstant); }, 1, {438}},
      {[&] { return floats(kFloatConstant + 100); }, 0, {}},
      {[&] { return set(kFa, 1067, 300); }, 1, {462}},
      {[&] { return set(kFa, 1068, 0); }, 1, {462}},
      {[&] { return set(kFa, 416, 255); }, 1, {}},
  };
  int row = 0;
  for (const auto& c : cases) {
    design.shown.clear();
    EXPECT_EQ(c.assign(), c.result) << "row " << row;
    EXPECT_EQ(design.shown, c.shown) << "row " << row;
    ++row;
  }
  setflddesignservice(before);
}

// While an editor has the class open, the editor's field of a record
// answers first; what it leaves, and everything while no editor has the
// class, the record answers. A report editor is not asked for a record's
// name, ident, type, text, section size and user information.
TEST_F(ObjectNotation, AClassEditorsFieldAnswersFirst) {
  constexpr int32_t kShown = 777;
  struct shownfield : tqfld {
    explicit shownfield(FLDcreateStruct* c) : tqfld(c) {}
    bool udAttrib(tqitemref*, short attribute, short operation, short, valpasstype&, fldval& result) override {
      asked.push_back(attribute);
      if (attribute != kAttTop || operation != kOpGet) return false;
      result.setlong(kShown);
      return true;
    }
    std::vector<short> asked;
  };
  FLDcreateStruct create;
  shownfield field(&create);
  struct editor : flddesignservice {
    tqfld* classeditorfield(const fmtref& cls, int32_t ident) override {
      idents.push_back(ident);
      return cls.cls == open ? shown : nullptr;
    }
    int32_t open = 0;
    tqfld* shown = nullptr;
    std::vector<int32_t> idents;
  } design;
  design.shown = &field;
  flddesignservice* const before = setflddesignservice(&design);
  const int32_t top = get(kFa, kAttTop);
  ASSERT_NE(top, kShown);
  design.open = win;
  EXPECT_EQ(get(kFa, kAttTop), kShown);
  EXPECT_EQ(design.idents.back(), 1000 + kFa) << "asked for the record's ident";
  EXPECT_EQ(set(kFa, kAttTop, 12), 1) << "left by the field: the record takes it";
  EXPECT_EQ(stored(kFa, convrec::kObjTop), 12);
  design.open = 0;
  EXPECT_EQ(get(kFa, kAttTop), 12);
  // A report class's editor.
  const int32_t rep = newclass("Rep", kFmtReport);
  ASSERT_EQ(run("set n to isnull($clib.$classes.Rep.$objs.$add(kEntry,1,0,1,1))").n, 0);
  design.open = rep;
  const fmtref ref{host.get(), rep};
  const locptype loc;
  std::unique_ptr<tqitemref> item(tqiAppfmt::make(loc, ref, kFmtReport, nullptr, 0));
  for (short a : {kAttName, kAttTop}) {
    field.asked.clear();
    valpasstype vp(item.get(), loc, nullptr, valpasstype::kEmptyList);
    fldval result;
    ASSERT_TRUE(getclassobjects(kFmtReport)->objattrib(item.get(), ref, 1, a, kOpGet, 0, vp, result)) << a;
    EXPECT_EQ(field.asked.empty(), a == kAttName) << a;
  }
  setflddesignservice(before);
}

}  // namespace
