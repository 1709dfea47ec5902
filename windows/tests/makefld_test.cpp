// The field a window makes for each record by the record's field type:
// the types without a class of their own and the component types make
// component fields; a background object's record among the fields makes
// none in a running window.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/data/qlist.h"
#include "core/util/resources.h"
#include "engine/notation/linktab.h"
#include "library/classdir.h"
#include "fields/bobjarray.h"
#include "fields/bobjmake.h"
#include "fields/tqbobj.h"
#include "fields/tqfbobj.h"
#include "fields/tqfedit.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfpush.h"
#include "ide/designsel.h"
#include "windows/tests/windowsfx.h"
#include "windows/tqfwrfmt.h"

namespace {

using namespace windowstest;

class FieldTypes : public fieldsfx {
 protected:
  static constexpr short kColumn = 2, kColDataName = 9;
  // Library src.lbs, opened as src: its window class Src, seen from other
  // libraries, holds field orders showing column kColumn of its file class
  // Orders and field lonely showing that of its file class Lonely. This
  // library has a file class Orders too, here, numbered apart, and none
  // named Lonely, whose number there is alone.
  void otherlibrary(int32_t& here, int32_t& alone) {
    fileclass(host.get(), "Spare");
    here = fileclass(host.get(), "Orders");
    {
      auto lib = make("src.lbs");
      const int32_t there = fileclass(lib.get(), "Orders");
      ASSERT_NE(there, here) << "the two libraries number it apart";
      alone = fileclass(lib.get(), "Lonely");
      int32_t src = 0;
      ASSERT_EQ(classdir(lib.get()).insert(str255("Src", kCsetNative), kFmtWindow, src), 0);
      constexpr int32_t kAlwaysVisible = 2;  // seen from other libraries
      ASSERT_EQ(classdir(lib.get()).setflag(src, kAlwaysVisible), 0);
      for (const auto& [n, name, file] : {std::tuple{short{1}, "orders", there}, {short{2}, "lonely", alone}})
        addfieldin(*lib, n, name, nullptr, 0, src, 0, 0, 0, [&, file = file](crbtype* r) {
          fldfnxn ref;
          ref.set(classloc(lib.get(), src), file, kColumn);
          r->setfnxn(kColDataName, classloc(lib.get(), src), ref);
        });
      lib->close();
    }
    run("make r refer to $root.$libs.$add(" + quoted(path("src.lbs")) + ",0,'src','',code)");
  }
};

TEST_F(FieldTypes, ComponentTypesMakeComponentFieldsAndBackgroundRecordsNone) {
  struct row {
    short n;
    int32_t type;
    bool component;
  } rows[] = {{5, 10, true}, {6, 31, true}, {7, 40, true}, {8, 14, true}, {9, 1, false}};
  for (const row& r : rows) addfield(r.n, "f", nullptr, 0, 0, r.type);
  constexpr short kLine = 10;
  addfield(kLine, "line", nullptr, 0, 0, 70);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  for (const row& r : rows) {
    tqfld* f = w->fldfromnum(r.n);
    ASSERT_NE(f, nullptr) << r.type;
    EXPECT_EQ(dynamic_cast<tqfBaseExtcomp*>(f) != nullptr, r.component) << r.type;
  }
  EXPECT_EQ(w->fldfromnum(kLine), nullptr) << "a line among the fields";
  // The fields after it and inside containers are made as before.
  ASSERT_NE(w->fldfromnum(kInner), nullptr);
  EXPECT_EQ(w->fldfromnum(kInner)->parent(), w->fldfromnum(kBox));
  run("close window w1");
}

// A grid cannot stand in a complex grid: a complex grid, string grid or
// data grid inside one, directly or through a field between, is made as
// the field of the nesting error's message, in its place; a grid inside
// another field, and other fields inside a complex grid, are made as
// their records say. The other fields are made all the same.
TEST_F(FieldTypes, AGridInsideAComplexGridIsTheNestingErrorsField) {
  constexpr int32_t kEntry = 0, kComplexGrid = 12, kStringGrid = 21, kDataGrid = 26;
  constexpr short kOuter = 5, kBetween = 6, kNested = 7;
  str255 message;
  rstr(tqfWrfmt::kErrGridInGrid, message);
  ASSERT_GT(message.len(), 0);
  const struct {
    int32_t outer;
    bool between;  // a field stands between the two
    int32_t nested;
    bool error;
  } cases[] = {
      {kComplexGrid, false, kComplexGrid, true}, {kComplexGrid, false, kStringGrid, true},
      {kComplexGrid, false, kDataGrid, true},    {kComplexGrid, true, kStringGrid, true},
      {kComplexGrid, true, kComplexGrid, true},  {kComplexGrid, false, kEntry, false},
      {kEntry, false, kStringGrid, false},       {kEntry, true, kComplexGrid, false},
  };
  for (const auto& c : cases) {
    const std::string named = std::to_string(c.outer) + (c.between ? "/-/" : "/") + std::to_string(c.nested);
    addfield(kOuter, "outer", nullptr, 0, 0, c.outer);
    addfield(kBetween, "between", nullptr, kOuter, 0, kEntry);
    addfield(kNested, "nested", nullptr, c.between ? kBetween : kOuter, 0, c.nested);
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr) << named;
    tqfld* nested = w->fldfromnum(kNested);
    ASSERT_NE(nested, nullptr) << named;
    const auto* shown = dynamic_cast<tqfEdit*>(nested);
    EXPECT_EQ(shown != nullptr && shown->gettext() == std::string(message.view()), c.error) << named;
    EXPECT_EQ(nested->parent(), w->fldfromnum(c.between ? kBetween : kOuter)) << named << ": in its place";
    ASSERT_NE(w->fldfromnum(kInner), nullptr) << named;
    EXPECT_EQ(w->fldfromnum(kInner)->parent(), w->fldfromnum(kBox)) << named;
    run("close window w1");
  }
}

// In the class editor a background object's record among the fields is
// the object shown as a field, and it stays when the window makes its own
// background objects after the fields.
TEST_F(FieldTypes, ABackgroundRecordAmongTheFieldsIsItsObjectInDesign) {
  constexpr short kLine = 5;
  addfield(kLine, "line", nullptr, 0, 0, 70);
  tqfWrfmt top(tqfWndopen::kKind, fmtref{host.get(), win});
  top.state(2) |= tqfld::kState2Design;
  top.makeFields(classloc(host.get(), win));
  auto* line = dynamic_cast<tqfBobj*>(top.fldfromnum(kLine));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->kind(), tqfBobj::kKind) << "a field record's object";
  ASSERT_NE(line->object(), nullptr);
  EXPECT_EQ(line->object()->kind, tqbobj::kLine);
  ASSERT_NE(top.fldfromnum(kInner), nullptr);
  EXPECT_EQ(top.fldfromnum(kInner)->parent(), top.fldfromnum(kBox));
}

// A field renumbered in the class editor takes its record along: the
// records between close up, and the class made again in design shows each
// field at its new place, its name and ident with it. A move back restores
// the order.
TEST_F(FieldTypes, ARenumberedFieldsRecordFollowsItInTheClass) {
  auto design = [&](tqfWrfmt& top) {
    top.state(2) |= tqfld::kState2Design;
    top.makeFields(classloc(host.get(), win));
  };
  auto order = [&] {
    classholder c(fmtref{host.get(), win});
    std::vector<int32_t> idents;
    for (short n = 1; n <= c->getownfldcnt(); ++n) idents.push_back(c->getfldident(n));
    return idents;
  };
  const std::vector<int32_t> before = order();
  ASSERT_GE(before.size(), 3u);
  {
    tqfWrfmt top(tqfWndopen::kKind, fmtref{host.get(), win});
    design(top);
    tqfld* fa = top.fldfromnum(kFa);
    ASSERT_NE(fa, nullptr);
    ASSERT_TRUE(designsel::setUdNumber(&top, fa, kBox));
    EXPECT_EQ(fa->udnumber(), kBox);
  }
  const std::vector<int32_t> after = order();
  EXPECT_EQ(after[0], before[kFb - 1]);
  EXPECT_EQ(after[1], before[kBox - 1]);
  EXPECT_EQ(after[2], before[kFa - 1]);
  tqfWrfmt again(tqfWndopen::kKind, fmtref{host.get(), win});
  design(again);
  tqfld* fa = again.fldfromnum(kBox);
  ASSERT_NE(fa, nullptr);
  EXPECT_EQ(fa->fieldnumber(), before[kFa - 1]);
  EXPECT_EQ(again.findfld(str255("fa", kCsetNative), nullptr), fa);
  ASSERT_NE(again.fldfromnum(kInner), nullptr);
  EXPECT_EQ(again.fldfromnum(kInner)->parent(), again.fldfromnum(kFb)) << "the link follows its container";
  ASSERT_TRUE(designsel::setUdNumber(&again, fa, kFa));
  EXPECT_EQ(order(), before);
}

// The list a field shows its lines from: a drop list's lines; none for a
// field that shows no list.
TEST_F(FieldTypes, AFieldsListIsTheOneItShowsItsLinesFrom) {
  constexpr int32_t kDropList = 8;
  constexpr short kDrop = 5;
  addfield(kDrop, "drop", nullptr, 0, 0, kDropList, 0, 0, [](crbtype* r) {
    fldval lines;
    lines.setchar(str255("Red\rGreen", kCsetNative), 0);
    r->putfval(convrec::kObjStyle, lines);
  });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  qlist list;
  ASSERT_TRUE(tqfWndopen::getListForField(w->fldfromnum(kDrop), list));
  ASSERT_NE(list.getlist(), nullptr);
  EXPECT_EQ(list.getlist()->linecnt(), 2);
  EXPECT_FALSE(tqfWndopen::getListForField(w->fldfromnum(kFa), list));
  EXPECT_EQ(list.getlist(), nullptr);
  EXPECT_FALSE(tqfWndopen::getListForField(nullptr, list));
  run("close window w1");
}

// A field inside a field that the class does not define (a part of the
// field, as a combo box's entry part is) is named as the field it is part
// of.
TEST_F(FieldTypes, APartOfAFieldIsNamedAsTheField) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* const field = w->fldfromnum(kFa);
  ASSERT_NE(field, nullptr);
  FLDcreateStruct c;
  c.parent = field;
  c.parentwnd = field->hwnd();
  c.rect = qrect{0, 0, 4, 4};
  auto* part = new tqfld(&c);
  ASSERT_EQ(part->parent(), field);
  const locptype loc = classloc(host.get(), win);
  const auto named = [&](tqfld* f) {
    std::unique_ptr<tqitemref> item(w->makeNotation(loc, f));
    fldval text;
    if (item != nullptr) item->fullname(loc, text, 0, 0, 0);
    str255 s;
    text.getchar(s, 0);
    return std::string(s.view());
  };
  EXPECT_NE(named(field), "");
  EXPECT_EQ(named(part), named(field));
  run("close window w1");
}

// A field of a window format that no open window holds is named by
// nothing when asked for as the current object, private check or not;
// asked for directly it is still the format's field.
TEST_F(FieldTypes, AFieldWithoutAnOpenWindowIsNamedByNothing) {
  tqfWrfmt top(tqfWndopen::kKind, fmtref{host.get(), win});
  const locptype loc = classloc(host.get(), win);
  top.makeFields(loc);
  tqfld* const fa = top.fldfromnum(kFa);
  ASSERT_NE(fa, nullptr);
  ASSERT_EQ(dynamic_cast<tqfWndopen*>(top.getWndopenField(0)), nullptr);
  for (const bool checkPrivate : {false, true})
    EXPECT_EQ(std::unique_ptr<tqitemref>(top.makeNotation(loc, fa, checkPrivate, false)), nullptr) << checkPrivate;
  EXPECT_NE(std::unique_ptr<tqitemref>(top.makeNotation(loc, fa)), nullptr);
}

}  // namespace

namespace {

// A field of an open window assigned as a whole: a field item makes it a
// copy of that field, a class object item the field of that record; it
// keeps its number, name and place. Itself changes nothing; another kind
// of value answers 0.
TEST_F(FieldTypes, AFieldAssignedAsAWholeBecomesAnotherField) {
  const int32_t other = newclass("Other", kFmtWindow);
  addfield(1, "src", nullptr, 0, other, kPushButtonType);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* before = w->fldfromnum(kFa);
  const std::string fa = "$root.$windows.w1.$objs.fa";
  EXPECT_EQ(run("set n to " + fa + ".$assign(" + fa + ")").n, 1);
  EXPECT_EQ(w->fldfromnum(kFa), before) << "itself: nothing changes";
  EXPECT_EQ(run("set n to " + fa + ".$assign($root.$windows.w1.$objs.fb)").n, 1);
  tqfld* copy = w->fldfromnum(kFa);
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(tqfld::isValid(before));
  fldfnxn shows;
  ASSERT_TRUE(copy->udGetFnXn(shows));
  EXPECT_TRUE(shows.equal(classvar("w"), 0)) << "shows what fb shows";
  str255 name;
  w->getUdName(copy, name);
  EXPECT_EQ(std::string(name.view()), "fa");
  EXPECT_EQ(copy->parent(), w);
  EXPECT_EQ(run("set n to " + fa + ".$assign($clib.$classes.Other.$objs.src)").n, 1);
  EXPECT_NE(dynamic_cast<tqfUpush*>(w->fldfromnum(kFa)), nullptr) << "the push button of the record";
  EXPECT_EQ(run("set n to " + fa + ".$assign($root.$windows.w1)").n, 0);
  EXPECT_NE(dynamic_cast<tqfUpush*>(w->fldfromnum(kFa)), nullptr) << "kept";
  run("close window w1");
}

// A record of a class of another library names that library's file
// classes: the field made from it shows the field of this library's file
// class of the same name, and a field that is gone when this library has
// no file class of that name.
TEST_F(FieldTypes, ARecordOfAnotherLibraryNamesThisLibrarysFileClasses) {
  int32_t here = 0, alone = 0;
  ASSERT_NO_FATAL_FAILURE(otherlibrary(here, alone));
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string fa = "$root.$windows.w1.$objs.fa";
  EXPECT_EQ(run("set n to " + fa + ".$assign($root.$libs.src.$classes.Src.$objs.orders)").n, 1);
  fldfnxn shows;
  ASSERT_TRUE(w->fldfromnum(kFa)->udGetFnXn(shows));
  EXPECT_EQ(shows.fn, here);
  EXPECT_EQ(shows.xn, kColumn);
  EXPECT_EQ(run("set n to " + fa + ".$assign($root.$libs.src.$classes.Src.$objs.lonely)").n, 1);
  // Here it has none of that name, not the file class of its number.
  ASSERT_EQ(alone, here);
  fldfnxn gone;
  ASSERT_TRUE(w->fldfromnum(kFa)->udGetFnXn(gone));
  EXPECT_EQ(gone.fn, notlinktab::kGoneFn);
  EXPECT_EQ(gone.xn, notlinktab::kGoneXn);
  run("close window w1");
}

// A copy dropped from a window of another library's class names this
// library's file class of the same name, as a record of that class does.
TEST_F(FieldTypes, ACopyFromAWindowOfAnotherLibraryNamesThisLibrarysFileClasses) {
  int32_t here = 0, alone = 0;
  ASSERT_NO_FATAL_FAILURE(otherlibrary(here, alone));
  tqfWndopen* w = open("w1");
  tqfWndopen* there = open("s1", "src.Src");
  ASSERT_NE(w, nullptr);
  ASSERT_NE(there, nullptr);
  tqfld* copy = w->duplicateField(there->fldfromnum(1), w, qrect{60, 10, 79, 109});
  ASSERT_NE(copy, nullptr);
  fldfnxn shows;
  ASSERT_TRUE(copy->udGetFnXn(shows));
  EXPECT_EQ(shows.fn, here);
  EXPECT_EQ(shows.xn, kColumn);
  run("close window s1");
  run("close window w1");
}

}  // namespace

namespace {

// A press and release on the window field's own window is its click, a
// double click its double click; a release it did not take the press of,
// and any click on a read-only window, are none of its events.
TEST_F(FieldTypes, ClicksOnTheWindowItselfAreItsEvents) {
  method(win, 0, "$event", "on event 5\nset #S1 to concat(#S1,'C')\non event 6\nset #S1 to concat(#S1,'D')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->haswindow());
  const uchar atOnce = tqfld::smSendEventsAtOnce;
  tqfld::smSendEventsAtOnce = 1;
  qpoint at{5, 5};
  log();
  EXPECT_TRUE(w->mouse(w->hwnd(), kWMlButtonUp, nullptr, &at, 1));
  EXPECT_EQ(log(), "") << "a release without the press";
  EXPECT_TRUE(w->mouse(w->hwnd(), kWMlButtonDown, nullptr, &at, 1));
  EXPECT_TRUE(WNDhasCapture(w->hwnd(), kCaptureMouse));
  EXPECT_TRUE(w->mouse(w->hwnd(), kWMlButtonUp, nullptr, &at, 1));
  EXPECT_FALSE(WNDhasCapture(w->hwnd(), kCaptureMouse));
  EXPECT_TRUE(w->mouse(w->hwnd(), kWMlButtonDblClk, nullptr, &at, 1));
  EXPECT_EQ(log(), "CD");
  w->state(2) |= tqfld::kState2ReadOnly;
  w->mouse(w->hwnd(), kWMlButtonDown, nullptr, &at, 1);
  w->mouse(w->hwnd(), kWMlButtonUp, nullptr, &at, 1);
  w->mouse(w->hwnd(), kWMlButtonDblClk, nullptr, &at, 1);
  EXPECT_EQ(log(), "") << "a read-only window";
  tqfld::smSendEventsAtOnce = atOnce;
  run("close window w1");
}

// Objects made while the window is open take idents above the class's
// last, and never below 1001.
TEST_F(FieldTypes, FreshIdentsStartAboveTheClasssLast) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const int32_t first = w->nextident();
  EXPECT_GE(first, tqfWrfmt::kFirstIdent + 1);
  EXPECT_EQ(w->nextident(), first + 1);
  run("close window w1");
  // A class that handed out idents up to 5000 (its header says so), and
  // one whose header holds a number below the first ident and whose
  // records have no idents (they are known by their place): fresh idents
  // never start below the first.
  const struct {
    int32_t last, next;
    bool recordidents;
  } cases[] = {{5000, 5001, true}, {5, tqfWrfmt::kFirstIdent + 1, false}};
  for (const auto& k : cases) {
    {
      classholder c(fmtref{host.get(), win});
      ASSERT_NE(c.get(), nullptr);
      crbtype* head = convrec::rowin(c->getfvalp(kFmtColHeader, 1), convrec::headdef(), convrec::kHeadColumns);
      ASSERT_NE(head, nullptr);
      head->setlong(2, k.last);
      if (!k.recordidents)
        for (short n = 1; n <= c->getownfldcnt(); ++n) c->setfldident(n, 0);
      c->setalt(kFmtColHeader);
      ASSERT_EQ(host->save(win, nullptr), 0);
    }
    w = open("w1");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->nextident(), k.next) << k.last;
    run("close window w1");
  }
}

// An object made singly into an open window (the single-field flag, as
// objects added at run time are) takes a fresh ident that no field or
// object of the window has; one made with the class's fields keeps the
// ident it is given.
TEST_F(FieldTypes, AnObjectMadeSinglyTakesAFreshIdent) {
  addback(1, 0);
  addback(2, kBox);
  {
    // The class has handed out idents up to its last object's.
    classholder c(fmtref{host.get(), win});
    crbtype* head = convrec::rowin(c->getfvalp(kFmtColHeader, 1), convrec::headdef(), convrec::kHeadColumns);
    ASSERT_NE(head, nullptr);
    head->setlong(2, 2002);
    c->setalt(kFmtColHeader);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  // The idents of the class's fields and objects, and of the objects the
  // window made.
  std::set<int32_t> idents;
  {
    classholder c(fmtref{host.get(), win});
    for (short n : {kFa, kFb, kBox, kInner}) idents.insert(c->getfldident(n));
    for (short n : {1, 2}) idents.insert(c->getfldident(static_cast<short>(kFirstBackground + n)));
  }
  for (size_t i = 0; i < w->bobjCount(); i++) idents.insert(w->bobj(i)->ident);
  if (const BOBJarray* inside = bobjarray::contained(w->fldfromnum(kBox), false))
    for (const auto& o : *inside) idents.insert(o->ident);
  ASSERT_EQ(idents.size(), 6u);
  ASSERT_TRUE(idents.count(2001) && idents.count(2002)) << "both objects among the window's";
  short err = 0;
  std::unique_ptr<crbtype> record(new crbtype(convrec::objectdef(), 0, 1, err));
  ASSERT_EQ(err, 0);
  record->setlong(convrec::kObjType, tqbobj::kText);
  const auto make = [&](tqfld* parent, uchar flags) {
    BOBJcreateStruct c;
    c.parent = parent;
    c.fmtflags = flags;
    c.ident = 1;
    tqbobj* made = nullptr;
    EXPECT_TRUE(tqbobj::makeobj(made, &c, host.get(), locptype{}, record.get()));
    const int32_t ident = made ? made->ident : 0;
    delete made;
    return ident;
  };
  for (tqfld* parent : {static_cast<tqfld*>(w), w->fldfromnum(kBox)}) {
    const int32_t fresh = make(parent, FMTcreateStruct::kSingleField);
    EXPECT_EQ(idents.count(fresh), 0u) << fresh;
    EXPECT_TRUE(idents.insert(fresh).second) << "each one fresh";
  }
  EXPECT_EQ(make(w, 0), 1) << "made with the class's fields";
  run("close window w1");
}

}  // namespace

namespace {

// The scroll range reaches the lowest and rightmost field in steps of
// 8 pixels, and follows a field's window that moves while the window is
// open.
TEST_F(FieldTypes, TheScrollRangeReachesTheFarthestField) {
  addfield(5, "far", nullptr, 0, 0, 0, 0, 0, [](crbtype* r) {
    r->setlong(convrec::kObjTop, 500);
    r->setlong(convrec::kObjLeft, 600);
    r->setlong(convrec::kObjHeight, 20);
    r->setlong(convrec::kObjWidth, 30);
  });
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(w->haswindow());
  const auto range = [&](short bar) {
    long first = -1, last = -1, page = 0;
    WNDgetScrollRange(w->hwnd(), bar, &first, &last, &page);
    return std::pair<long, long>{first, last};
  };
  // The field's window ends at 519 and 629 in the window.
  EXPECT_EQ(range(1), (std::pair<long, long>{0, 519 / 8}));
  EXPECT_EQ(range(0), (std::pair<long, long>{0, 629 / 8}));
  run("set n to $root.$windows.w1.$objs.far.$top.$assign(900)");
  EXPECT_EQ(range(1), (std::pair<long, long>{0, 919 / 8}));
  run("close window w1");
}

// In design the fields of a class that may not be changed (under version
// control and not checked out) say so; outside design none does.
TEST_F(FieldTypes, TheFieldsOfAReadOnlyClassSaySoInDesign) {
  const auto flagged = [&](bool design) {
    tqfWrfmt top(tqfWndopen::kKind, fmtref{host.get(), win});
    if (design) top.state(2) |= tqfld::kState2Design;
    top.makeFields(classloc(host.get(), win));
    std::set<bool> seen;
    for (tqfld* at = nullptr; top.belowChild(at, 1, 0);)
      if (at->state(3) & tqfld::kState3UserDefined) seen.insert((at->state(5) & tqfld::kState5ReadOnlyClass) != 0);
    return seen;
  };
  EXPECT_EQ(flagged(true), std::set<bool>{false});
  const uchar rtonly = app->rtonly;
  app->rtonly = 0;
  fldval control;
  control.setchar(str255("server", kCsetNative), 0);
  ASSERT_EQ(host->setmisc(40, control, 1), 0);
  ASSERT_TRUE((fmtref{host.get(), win}.isReadOnlyClass()));
  EXPECT_EQ(flagged(true), std::set<bool>{true});
  EXPECT_EQ(flagged(false), std::set<bool>{false});
  app->rtonly = rtonly;
}

}  // namespace
