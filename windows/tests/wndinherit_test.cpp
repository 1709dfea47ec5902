// A window of a subclass: the fields and background objects of its
// superclass are made with its own, placed by the inherited order, each in
// its own container, their methods and calculations those of the class
// level that defines them.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "fields/fieldstyles.h"
#include "fields/fldsave.h"
#include "fields/tqbobj.h"
#include "ide/designsel.h"
#include "library/convrecords.h"
#include "library/tqiappfmtobj.h"
#include "platform/fonts.h"
#include "windows/tqfwrfmt.h"
#include "windows/tests/windowsfx.h"

namespace {

using namespace windowstest;

// The low word of an inherited field's word: its record in its own class.
constexpr int32_t kRecordOfWord = 0xFFFF;

class InheritedWindow : public fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("Sub", kCsetNative), kFmtWindow, sub), 0);
    fldval super;
    super.setchar(str255("Win", kCsetNative), 0);
    ASSERT_EQ(classdir(host.get()).setinfo(sub, kInfoSuperclass, super), 0);
    // The subclass's own fields: "sb" lies in "sa".
    addfield(1, "sa", nullptr, 0, sub);
    addfield(2, "sb", nullptr, 1, sub);
  }
  void order(short k) {
    classholder c(fmtref{host.get(), sub});
    ASSERT_NE(c.get(), nullptr);
    c->setinheritedorder(k);
    ASSERT_EQ(host->save(sub, nullptr), 0);
  }
  // The names of the window's fields by field number, from 1.
  static std::vector<std::string> names(tqfWndopen* w) {
    std::vector<std::string> out;
    for (short n = 1; tqfld* f = w->fldfromnum(n); ++n) {
      str255 name;
      w->getUdName(f, name);
      out.emplace_back(name.view());
    }
    return out;
  }
  tqfld* named(tqfWndopen* w, const std::string& name) {
    for (short n = 1; tqfld* f = w->fldfromnum(n); ++n) {
      str255 got;
      w->getUdName(f, got);
      if (got.view() == name) return f;
    }
    return nullptr;
  }

  static constexpr short kInfoSuperclass = 9;
  int32_t sub = 0;
};

// The superclass's fields come first with inherited order 0, before the
// subclass's field of that number otherwise, and after all of them when
// the order is past the last; every field keeps the container its own
// class gives it.
TEST_F(InheritedWindow, SuperclassFieldsAreMadeInTheirPlaceAndContainers) {
  const struct {
    short order;
    std::vector<std::string> expected;
  } cases[] = {
      {0, {"fa", "fb", "box", "inner", "sa", "sb"}},
      {2, {"sa", "fa", "fb", "box", "inner", "sb"}},
      {9, {"sa", "sb", "fa", "fb", "box", "inner"}},
  };
  for (const auto& c : cases) {
    order(c.order);
    tqfWndopen* w = open("s1", "Sub");
    ASSERT_NE(w, nullptr) << c.order;
    EXPECT_EQ(names(w), c.expected) << c.order;
    ASSERT_NE(named(w, "inner"), nullptr);
    EXPECT_EQ(named(w, "inner")->parent(), named(w, "box")) << c.order;
    EXPECT_EQ(named(w, "sb")->parent(), named(w, "sa")) << c.order;
    EXPECT_EQ(named(w, "fa")->parent(), w) << c.order;
    run("set n to $root.$windows.$remove($root.$windows.$findname('s1'))");
  }
}

// Over two superclass levels a class that asks for its inherited fields
// first numbers them first at every level, whatever the order of the
// class between; otherwise each level places its superclass's fields at
// its own order.
TEST_F(InheritedWindow, TheTopClassesOrderZeroPutsEveryLevelsInheritedFieldsFirst) {
  int32_t top = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Top", kCsetNative), kFmtWindow, top), 0);
  fldval super;
  super.setchar(str255("Sub", kCsetNative), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(top, kInfoSuperclass, super), 0);
  addfield(1, "ta", nullptr, 0, top);
  const struct {
    short toporder, suborder;
    std::vector<std::string> expected;
  } cases[] = {
      {0, 9, {"fa", "fb", "box", "inner", "sa", "sb", "ta"}},
      {9, 9, {"ta", "sa", "sb", "fa", "fb", "box", "inner"}},
      {2, 2, {"ta", "sa", "fa", "fb", "box", "inner", "sb"}},
  };
  for (const auto& c : cases) {
    order(c.suborder);
    {
      classholder t(fmtref{host.get(), top});
      ASSERT_NE(t.get(), nullptr);
      t->setinheritedorder(c.toporder);
      ASSERT_EQ(host->save(top, nullptr), 0);
    }
    tqfWndopen* w = open("t1", "Top");
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(names(w), c.expected) << c.toporder << "/" << c.suborder;
    run("set n to $root.$windows.$remove($root.$windows.$findname('t1'))");
  }
}

// An inherited field shows its superclass's data, runs at its class's
// level and runs its superclass's event method; the subclass's own fields
// run theirs.
TEST_F(InheritedWindow, InheritedFieldsShowTheirDataAndRunTheirMethods) {
  storetext(host.get(), win, 0, 1, "$construct", "set v to 7");
  method(win, kFa, "$event", "on event 10\nset #S1 to concat(#S1,'F')");
  method(sub, 1, "$event", "on event 10\nset #S1 to concat(#S1,'S')");
  tqfWndopen* w = open("s1", "Sub");
  ASSERT_NE(w, nullptr);
  log();
  EXPECT_DOUBLE_EQ(shown(w, named(w, "fa")->udnumber()), 7) << "the superclass's class variable";
  // It runs at its class's level when asked for its level.
  EXPECT_EQ(named(w, "fa")->classlevel(), 1);
  EXPECT_EQ(named(w, "sa")->classlevel(), 0);
  const struct {
    const char* field;
    uchar levels;
    int32_t cls;
  } places[] = {{"fa", 1, win}, {"fa", 0, sub}, {"sa", 1, sub}};
  for (const auto& p : places) {
    locptype loc;
    ASSERT_TRUE(named(w, p.field)->getLocp(loc, p.levels)) << p.field;
    EXPECT_EQ(loc.cls, p.cls + locptype::kClassBase) << p.field << int{p.levels};
  }
  EXPECT_EQ(doFieldEdwc(kClick, named(w, "fa"), nullptr), 1);
  EXPECT_EQ(log(), "F");
  EXPECT_EQ(doFieldEdwc(kClick, named(w, "sa"), nullptr), 1);
  EXPECT_EQ(log(), "S");
}

// A name two class levels share finds the field of the level asking: the
// instance's own class for a lookup from outside it, the superclass's for
// its methods.
TEST_F(InheritedWindow, ANameTwoLevelsShareFindsTheFieldOfTheLevelAsking) {
  constexpr int32_t kOwnTop = 50;
  addfield(3, "fb", nullptr, 0, sub, 0, 0, 0, [](crbtype* r) { r->setlong(convrec::kObjTop, kOwnTop); });
  storetext(host.get(), win, 0, 1, "$fbtop", "set #S1 to $cinst.$objs.$findname('FB').$top");
  order(0);
  tqfWndopen* w = open("s1", "Sub");
  ASSERT_NE(w, nullptr);
  tqfld* own = w->findfld(str255("FB", kCsetNative), nullptr);
  ASSERT_NE(own, nullptr);
  EXPECT_EQ(own->classlevel(), 0);
  EXPECT_EQ(own->top(), kOwnTop);
  appinst* inst = w->getwinst();
  ASSERT_NE(inst, nullptr);
  tqfld* inherited = w->findfld(str255("fb", kCsetNative), inst->getnext());
  ASSERT_NE(inherited, nullptr);
  EXPECT_EQ(inherited->classlevel(), 1);
  EXPECT_EQ(run("set n to $root.$windows.s1.$objs.$findname('fb').$top").n, kOwnTop);
  log();
  run("do $root.$windows.s1.$fbtop()");
  EXPECT_EQ(log(), "0") << "the superclass's method";
  run("close window s1");
}

// The levels preferred: the one wanted, else the nearest above it, else
// the lowest below it.
TEST(NameLevels, TheNearestLevelAboveTheOneWantedIsPreferred) {
  const struct {
    short candidate, best, wanted;
    bool replaces;
  } cases[] = {{3, 1, 2, true}, {1, 3, 2, false}, {4, 3, 2, false}, {3, 4, 2, true},
               {0, 1, 2, true}, {1, 0, 2, false}, {1, 1, 0, false}, {2, 1, 0, false}};
  for (const auto& c : cases)
    EXPECT_EQ(tqfWrfmt::preferlevel(c.candidate, c.best, c.wanted), c.replaces)
        << c.candidate << " over " << c.best << " wanting " << c.wanted;
}

// The superclass's objects of the window come before the subclass's own;
// an ident names the object of the class level the request runs at.
TEST_F(InheritedWindow, SuperclassObjectsComeFirstAndIdentsFollowTheLevel) {
  addback(1, 0);     // the superclass's 2001
  addback(2, kBox);  // in a container: not the window's
  addback(1, 0, sub);
  addback(3, 0, sub);
  method(win, 0, "$mark", "do $cinst.$bobjs.2001.$top.$assign(40)");
  tqfWndopen* w = open("s1", "Sub");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->bobjCount(), 3u);
  const struct {
    int32_t ident;
    int32_t inheritance;
  } expected[] = {{2001, 1 + 65536}, {2001, 0}, {2003, 0}};
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(w->bobj(i)->ident, expected[i].ident) << i;
    EXPECT_EQ(w->bobj(i)->inheritance, expected[i].inheritance) << i;
  }
  const std::string back = "$root.$windows.s1.$bobjs";
  EXPECT_EQ(run("set s to " + back + ".$count()").s, "3");
  run("do " + back + ".2001.$top.$assign(30)");
  EXPECT_EQ(w->bobj(1)->rect.top, 30) << "from outside: the subclass's own";
  EXPECT_EQ(w->bobj(0)->rect.top, 0);
  run("do $root.$windows.s1.$mark()");
  EXPECT_EQ(w->bobj(0)->rect.top, 40) << "a superclass method: the superclass's";
  EXPECT_EQ(w->bobj(1)->rect.top, 30);
}

// A text object of the superclass works out its calculation at the
// superclass's level; the subclass's own at the instance's.
TEST_F(InheritedWindow, SuperclassTextsAreWorkedOutAtTheirLevel) {
  addback(1, 0);
  addback(1, 0, sub);
  method(win, 0, "$settext", "do $cinst.$bobjs.2001.$text.$assign('in [$cclass().$name]')");
  tqfWndopen* w = open("s1", "Sub");
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->bobjCount(), 2u);
  run("do $root.$windows.s1.$settext()");
  run("do $root.$windows.s1.$bobjs.2001.$text.$assign('in [$cclass().$name]')");
  EXPECT_EQ(w->bobj(0)->showntext(), "in Win");
  EXPECT_EQ(w->bobj(1)->showntext(), "in Sub");
}

// A field's name is read in the class that defines it, so a superclass
// that renames its field renames it in an open window of the subclass;
// the subclass's own names stay the window's.
TEST_F(InheritedWindow, AnInheritedFieldsNameIsItsSuperclasses) {
  tqfWndopen* w = open("s1", "Sub");
  ASSERT_NE(w, nullptr);
  tqfld* fa = named(w, "fa");
  ASSERT_NE(fa, nullptr);
  {
    classholder c(fmtref{host.get(), win});
    ASSERT_NE(c.get(), nullptr);
    c->setfldname(kFa, str255("renamed", kCsetNative));
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  str255 name;
  w->getUdName(fa, name);
  EXPECT_EQ(std::string(name.view()), "renamed");
  EXPECT_NE(named(w, "sb"), nullptr);
}

// In design a window of a subclass gives each field as the object of the
// class that defines it; the selected object is the first selected field
// at or below the one asked about.
TEST_F(InheritedWindow, InDesignAFieldIsTheObjectOfTheClassThatDefinesIt) {
  tqfWndopen* w = open("s1", "Sub");
  ASSERT_NE(w, nullptr);
  w->state(2) |= tqfld::kState2Design;
  const auto ask = [&](unsigned long which, tqfld* f) { return designitem(w, which, f); };
  const struct {
    const char* name;
    int32_t cls;
    short number;
  } objects[] = {{"fa", win, kFa}, {"inner", win, kInner}, {"sa", sub, 1}, {"sb", sub, 2}};
  for (const auto& o : objects) {
    tqfld* f = named(w, o.name);
    ASSERT_NE(f, nullptr) << o.name;
    const auto item = ask(0, f);
    ASSERT_NE(item, nullptr) << o.name;
    EXPECT_EQ(item->fref().cls, o.cls) << o.name;
    EXPECT_EQ(item->getfldno(), o.number) << o.name;
  }
  EXPECT_EQ(ask(1, nullptr), nullptr) << "nothing selected";
  named(w, "sb")->state(2) |= tqfld::kState2Selected;
  named(w, "inner")->state(2) |= tqfld::kState2Selected;
  const auto selected = ask(1, nullptr);
  ASSERT_NE(selected, nullptr);
  EXPECT_EQ(selected->fref().cls, win) << "inner comes first";
  EXPECT_EQ(selected->getfldno(), kInner);
  const auto within = ask(1, named(w, "sa"));
  ASSERT_NE(within, nullptr);
  EXPECT_EQ(within->fref().cls, sub);
  EXPECT_EQ(within->getfldno(), 2);
  w->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
}

// The class editor of a subclass shows its superclass's fields, locked
// as inherited and numbered by their records there; saving it writes the
// subclass's own fields alone, each to its own record.
TEST_F(InheritedWindow, TheClassEditorShowsSuperclassFieldsAndSavesItsOwn) {
  order(0);
  tqfWrfmt top(tqfWndopen::kKind, fmtref{host.get(), sub});
  top.state(2) |= tqfld::kState2Design;
  top.makeFields(classloc(host.get(), sub));
  const auto field = [&](const std::string& name) -> tqfld* {
    for (tqfld* at = nullptr; top.belowChild(at, 1, 0);) {
      str255 got;
      top.getUdName(at, got);
      if (got.view() == name) return at;
    }
    return nullptr;
  };
  const struct {
    const char* name;
    short record;
    bool inherited;
  } shown[] = {{"fa", kFa, true}, {"inner", kInner, true}, {"sa", 1, false}, {"sb", 2, false}};
  for (const auto& f : shown) {
    tqfld* at = field(f.name);
    ASSERT_NE(at, nullptr) << f.name;
    EXPECT_EQ((at->state(3) & tqfld::kState3Inherited) != 0, f.inherited) << f.name;
    EXPECT_EQ(at->udnumber(), f.inherited ? 0 : f.record) << f.name;
    EXPECT_EQ(at->inheritednumber() & kRecordOfWord, f.inherited ? f.record : 0) << f.name;
  }
  EXPECT_EQ(field("inner")->parent(), field("box"));
  EXPECT_EQ(field("sb")->parent(), field("sa"));

  // The records a save writes, by number, with their names and links.
  struct written : FLDrecordStore {
    int32_t fieldcount() override { return static_cast<int32_t>(names.size()); }
    crbtype* record(int32_t n) override {
      short err = 0;
      auto& r = records[n];
      if (!r) r = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
      return r.get();
    }
    void setfieldname(int32_t n, const strxxx& name) override { names[n] = name.view(); }
    void setfieldident(int32_t, int32_t) override {}
    void setuserinfo(int32_t, const fldval&) override {}
    void setmethods(int32_t, tqfld*) override {}
    std::map<int32_t, std::unique_ptr<crbtype>> records;
    std::map<int32_t, std::string> names;
  } store;
  top.udSaveChildren(0, store);
  EXPECT_EQ(store.names, (std::map<int32_t, std::string>{{1, "sa"}, {2, "sb"}}));
  ASSERT_EQ(store.records.size(), 2u);
  EXPECT_EQ(store.records[2]->getlong(convrec::kObjLink), 1) << "sb inside sa";
}

// Renumbering the subclass's own field in its class editor moves its
// record among the subclass's own; the superclass's records stay as they
// are, and the saved class shows the new order in a window of it.
TEST_F(InheritedWindow, RenumberingAnOwnFieldInTheSubclassMovesItsRecordThere) {
  order(0);
  const auto idents = [&](int32_t cls) {
    classholder c(fmtref{host.get(), cls});
    std::vector<int32_t> out;
    for (short n = 1; n <= c->getownfldcnt(); ++n) out.push_back(c->getfldident(n));
    return out;
  };
  const std::vector<int32_t> super = idents(win), own = idents(sub);
  ASSERT_EQ(own.size(), 2u);
  {
    tqfWrfmt top(tqfWndopen::kKind, fmtref{host.get(), sub});
    top.state(2) |= tqfld::kState2Design;
    top.makeFields(classloc(host.get(), sub));
    tqfld* sa = nullptr;
    tqfld* fa = nullptr;
    for (tqfld* at = nullptr; top.belowChild(at, 1, 0);) {
      str255 name;
      top.getUdName(at, name);
      if (name.view() == "sa") sa = at;
      if (name.view() == "fa") fa = at;
    }
    ASSERT_NE(sa, nullptr);
    ASSERT_NE(fa, nullptr);
    EXPECT_FALSE(designsel::setUdNumber(&top, fa, 2)) << "an inherited field keeps its place";
    ASSERT_TRUE(designsel::setUdNumber(&top, sa, 2));
  }
  EXPECT_EQ(idents(sub), (std::vector<int32_t>{own[1], own[0]}));
  EXPECT_EQ(idents(win), super);
  ASSERT_EQ(host->save(sub, nullptr), 0);
  tqfWndopen* w = open("s1", "Sub");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(names(w), (std::vector<std::string>{"fa", "fb", "box", "inner", "sb", "sa"}));
  EXPECT_EQ(named(w, "sb")->parent(), named(w, "sa")) << "the link follows its container";
  EXPECT_EQ(named(w, "inner")->parent(), named(w, "box"));
}

// A superclass in another library: its field in the subclass's class
// editor takes the font and the field style its record names from that
// library's tables, and says whether that class, not the subclass, may be
// changed.
TEST_F(InheritedWindow, AnInheritedFieldTakesItsFontStyleAndReadOnlyStateFromItsOwnLibrary) {
  auto other = make("other.lbs");
  other->setinternalname(str255("Other", kCsetNative));
  int32_t base = 0;
  ASSERT_EQ(classdir(other.get()).insert(str255("Base", kCsetNative), kFmtWindow, base), 0);
  constexpr uchar kEntry = 2;
  const int16_t serif = xFONTgetFontNumber("DejaVu Serif"), sans = xFONTgetFontNumber("DejaVu Sans");
  ASSERT_NE(serif, sans);
  other->getfonttab(false).numbers[kEntry] = serif;
  host->getfonttab(false).numbers[kEntry] = sans;
  // A style of the other library alone that sets the size.
  constexpr int32_t kStyleSize = 24;
  constexpr short kColFieldStyle = 47;
  STYfieldstyles* styles = gSTYgetStyleTable(other.get());
  ASSERT_NE(styles, nullptr);
  int32_t line = 0;
  ASSERT_EQ(styles->addstyle(str255("Big", kCsetNative), line, 1), 1);
  fldval mask;
  mask.setlong(static_cast<int32_t>(STYfieldstyles::kPropSize));
  styles->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(styles->setstyleattr(line, 4, STYfieldstyles::kPlatSize, kStyleSize), 1);
  const int32_t style = styles->getstylehead(line, STYfieldstyles::kColNumber);
  const auto fill = [&](crbtype* r) {
    r->setlong(convrec::kObjFont, tqfld::fontword(other.get(), qfnt{12, serif}, kEntry + 1));
    r->setlong(kColFieldStyle, style);
  };
  addfieldin(*other, 1, "based", nullptr, 0, base, 0, 0, 0, fill);
  fldval super;
  super.setchar(str255("Other.Base", kCsetNative), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(sub, kInfoSuperclass, super), 0);
  ASSERT_EQ(superof(fmtref{host.get(), sub}).app, other.get());
  // Only the other library is under version control, its class not
  // checked out.
  const uchar rtonly = app->rtonly;
  app->rtonly = 0;
  fldval control;
  control.setchar(str255("server", kCsetNative), 0);
  ASSERT_EQ(other->setmisc(40, control, 1), 0);
  {
    tqfWrfmt top(tqfWndopen::kKind, fmtref{host.get(), sub});
    top.state(2) |= tqfld::kState2Design;
    top.makeFields(classloc(host.get(), sub));
    std::map<std::string, tqfld*> shown;
    for (tqfld* at = nullptr; top.belowChild(at, 1, 0);) {
      str255 name;
      top.getUdName(at, name);
      shown[std::string(name.view())] = at;
    }
    ASSERT_TRUE(shown.count("based") && shown.count("sa"));
    EXPECT_EQ(shown["based"]->textspec().font.font, serif);
    EXPECT_EQ(shown["based"]->textspec().font.size, kStyleSize);
    EXPECT_EQ(shown["based"]->stylelibrary(), other.get());
    EXPECT_NE(shown["based"]->state(5) & tqfld::kState5ReadOnlyClass, 0);
    EXPECT_EQ(shown["sa"]->state(5) & tqfld::kState5ReadOnlyClass, 0);
  }
  app->rtonly = rtonly;
  other->close();
}

}  // namespace
