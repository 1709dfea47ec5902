// Field styles on the fields of open windows: a field whose record names
// a style of the library shows the style's values, assignments to them are
// ignored while the style gives them, the field's own values come back
// when the style is taken away or deleted, and a changed style reaches the
// open windows; the style's name through $fieldstyle on the class's record
// and on the live field; the tooltip named on a live field.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/qlist.h"
#include "core/util/clipbd.h"
#include "core/util/linktab.h"
#include "engine/notation/valpass.h"

#include "fields/fieldstyles.h"
#include "fields/tqfld.h"
#include "windows/tests/windowsfx.h"
#include "windows/wrrecords.h"

namespace {

using namespace windowstest;

constexpr short kColFieldStyle = 47;
constexpr uint32_t kStyleText = 0x112233, kStyleBack = 0x445566, kOwnBack = 0x010203;

class FieldStyleOnFields : public fieldsfx {
 protected:
  void SetUp() override {
    fieldsfx::SetUp();
    t = gSTYgetStyleTable(host.get());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->addstyle(str255("Big", kCsetNative), line, 1), 1);
    fldval mask;
    mask.setlong(static_cast<int32_t>(STYfieldstyles::kPropSize | STYfieldstyles::kPropTextColour |
                                      STYfieldstyles::kPropBackColour | STYfieldstyles::kPropJust));
    t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
    ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatSize, 24), 1);
    ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatTextColour, static_cast<int32_t>(kStyleText)), 1);
    ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatBackColour, static_cast<int32_t>(kStyleBack)), 1);
    ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatJust, 2), 1);
    number = t->getstylehead(line, STYfieldstyles::kColNumber);
    column(kFa, 16, (10 << 16) | 0);  // font entry 1, 10 points
    column(kFa, convrec::kObjBackground, static_cast<int32_t>(kOwnBack));
    column(kFa, kColFieldStyle, number);
  }
  int32_t recordcolumn(short n, short col) {
    classholder c(fmtref{host.get(), win});
    crbtype* record = convrec::definitionrow(c->getfldcrb(n, 0), n, convrec::objectdef(), convrec::kObjColumns);
    return record ? static_cast<int32_t>(record->getlong(col)) : -1;
  }
  std::string get(const std::string& expr) { return run("set s to " + expr).s; }

  STYfieldstyles* t = nullptr;
  int32_t line = 0;
  int32_t number = 0;
  const std::string fa = "$root.$windows.w1.$objs.fa";
};

// The style's size, text colour, fill and alignment win over the record's;
// what the style does not set stays the field's own.
TEST_F(FieldStyleOnFields, AFieldShowsItsStylesLook) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* f = w->fldfromnum(kFa);
  EXPECT_EQ(f->textspec().font.size, 24);
  EXPECT_EQ(f->textspec().colour, kStyleText);
  EXPECT_EQ(f->textspec().justification, 2);
  EXPECT_EQ(f->backcolour(), kStyleBack);
  EXPECT_EQ(get(fa + ".$fieldstyle"), "Big");
  EXPECT_EQ(get(fa + ".$fontsize"), "24");
  EXPECT_EQ(get(fa + ".$align"), "kCenterJst");
  // A field without a style keeps its own.
  EXPECT_EQ(get("$root.$windows.w1.$objs.fb.$fieldstyle"), "");
  EXPECT_NE(w->fldfromnum(kFb)->textspec().colour, kStyleText);
}

// While the style gives the size, an assignment to it is ignored (and may
// not be made); the font, which the style leaves, takes one.
TEST_F(FieldStyleOnFields, AssignmentsToTheStylesPropertiesAreIgnored) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(get(fa + ".$fontsize.$assign(9)"), "0");
  EXPECT_EQ(get(fa + ".$fontsize"), "24");
  EXPECT_EQ(get(fa + ".$textcolor.$assign(5)"), "0");
  EXPECT_EQ(w->fldfromnum(kFa)->textspec().colour, kStyleText);
  EXPECT_EQ(get(fa + ".$fontsize.$canassign"), "0");
  EXPECT_EQ(get(fa + ".$fontstyle.$canassign"), "1");
  EXPECT_EQ(get(fa + ".$fontstyle.$assign(kBold)"), "1");
  EXPECT_EQ(get(fa + ".$fontstyle"), "kBold");
}

// Taking the style away gives the field back its own values; naming it
// again gives the style's; a name of no style is refused.
TEST_F(FieldStyleOnFields, TheOwnValuesComeBackWhenTheStyleGoes) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* f = w->fldfromnum(kFa);
  EXPECT_EQ(get(fa + ".$fieldstyle.$assign('')"), "1");
  EXPECT_EQ(get(fa + ".$fieldstyle"), "");
  EXPECT_EQ(f->textspec().font.size, 10);
  EXPECT_EQ(f->backcolour(), kOwnBack);
  EXPECT_EQ(f->textspec().justification, 0);
  EXPECT_EQ(get(fa + ".$fontsize.$assign(12)"), "1");
  EXPECT_EQ(get(fa + ".$fieldstyle.$assign('Big')"), "1");
  EXPECT_EQ(f->textspec().font.size, 24);
  EXPECT_EQ(get(fa + ".$fieldstyle.$assign('Nothing')"), "0");
  EXPECT_EQ(get(fa + ".$fieldstyle"), "Big");
  EXPECT_EQ(get(fa + ".$fieldstyle.$assign('')"), "1");
  EXPECT_EQ(f->textspec().font.size, 12);
}

// A changed style reaches the open window's field; a deleted one leaves
// it with its own values and no style.
TEST_F(FieldStyleOnFields, OpenWindowsFollowTheirStyle) {
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfld* f = w->fldfromnum(kFa);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatSize, 30), 1);
  EXPECT_EQ(f->textspec().font.size, 30);
  EXPECT_EQ(get(fa + ".$fontsize"), "30");
  ASSERT_EQ(t->delstyle(number), 1);
  EXPECT_EQ(f->textspec().font.size, 10);
  EXPECT_EQ(f->backcolour(), kOwnBack);
  EXPECT_EQ(f->stylebinding().number, 0);
  EXPECT_EQ(get(fa + ".$fontsize.$assign(14)"), "1");
  EXPECT_EQ(f->textspec().font.size, 14);
}

// The class's record names its style by number; $fieldstyle reads and
// assigns it by name.
TEST_F(FieldStyleOnFields, TheRecordsStyleByName) {
  const std::string rec = "$clib.$classes.Win.$objs.fa";
  ASSERT_EQ(t->addstyle(str255("Small", kCsetNative), line, 1), 1);
  const int32_t small = t->getstylehead(line, STYfieldstyles::kColNumber);
  EXPECT_EQ(get(rec + ".$fieldstyle"), "Big");
  EXPECT_EQ(get(rec + ".$fieldstyle.$assign('Small')"), "1");
  EXPECT_EQ(recordcolumn(kFa, kColFieldStyle), small);
  EXPECT_EQ(get(rec + ".$fieldstyle.$assign('Nothing')"), "0");
  EXPECT_EQ(recordcolumn(kFa, kColFieldStyle), small);
  EXPECT_EQ(get(rec + ".$fieldstyle.$assign('')"), "1");
  EXPECT_EQ(recordcolumn(kFa, kColFieldStyle), 0);
  EXPECT_EQ(get(rec + ".$fieldstyle"), "");
}

// The styles a field can take: none first, then those with values on the
// platform; a style tied to another field type is left out.
TEST_F(FieldStyleOnFields, TheStylesAFieldCanTake) {
  int32_t bare = 0, button = 0;
  ASSERT_EQ(t->addstyle(str255("Bare", kCsetNative), bare, 1), 1);
  ASSERT_EQ(t->addstyle(str255("Buttons", kCsetNative), button, 1), 1);
  ASSERT_EQ(t->setstyleattr(button, 4, STYfieldstyles::kPlatSize, 8), 1);
  ASSERT_EQ(t->setStyleFldType(button, kPushButtonType, str255(), str255()), 1);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const locptype loc = classloc(host.get(), win);
  tqfld* f = w->fldfromnum(kFa);
  std::unique_ptr<tqitemref> item(w->makeNotation(loc, f));
  valpasstype vp(item.get(), loc, nullptr, 0);
  fldval result;
  ASSERT_TRUE(w->fldattrib(item.get(), f, 887, tqfld::kOpList, 0, vp, result));
  qlist names(result.getlist(0, 1, 0));
  std::vector<std::string> got;
  for (int32_t l = 2; l <= names.linecnt(); l++) {
    fldval cell;
    names.getcval(l, 1, kCharacter, 0, cell);
    str255 s;
    cell.getchar(s, 0);
    got.push_back(std::string(s.view()));
  }
  EXPECT_EQ(got, (std::vector<std::string>{"Big"}));
}

// A custom property of a style tied to entry fields reaches an entry
// field through its own notation, is guarded and given back; a push
// button, of another type, neither takes nor guards it.
TEST_F(FieldStyleOnFields, CustomPropertiesReachFieldsOfTheirType) {
  constexpr short kButton = 5;
  constexpr int16_t kHelpId = 759;
  addfield(kButton, "btn", nullptr, 0, 0, kPushButtonType, 0, 0);
  column(kButton, kColFieldStyle, number);
  column(kFa, 51, 5);
  column(kButton, 51, 6);
  ASSERT_EQ(t->setStyleFldType(line, 0, str255(), str255()), 1);
  fldval help;
  help.setlong(77);
  ASSERT_EQ(t->addCustomProp(line, kHelpId, 0, &help), 1);
  ASSERT_EQ(t->save(), 0);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string btn = "$root.$windows.w1.$objs.btn";
  EXPECT_EQ(w->fldfromnum(kFa)->helpid(), 77);
  EXPECT_EQ(get(fa + ".$helpid.$assign(3)"), "0");
  EXPECT_EQ(w->fldfromnum(kFa)->helpid(), 77);
  // The button takes the built-in properties but not the custom one.
  EXPECT_EQ(w->fldfromnum(kButton)->textspec().font.size, 24);
  EXPECT_EQ(w->fldfromnum(kButton)->helpid(), 6);
  EXPECT_EQ(get(btn + ".$helpid.$assign(8)"), "1");
  EXPECT_EQ(w->fldfromnum(kButton)->helpid(), 8);
  // A new value of the style reaches the field; without the style the
  // field has its own again.
  fldval other;
  other.setlong(88);
  ASSERT_EQ(t->setCustomProp(line, 0, kHelpId, &other), 1);
  EXPECT_EQ(w->fldfromnum(kFa)->helpid(), 88);
  EXPECT_EQ(get(fa + ".$fieldstyle.$assign('')"), "1");
  EXPECT_EQ(w->fldfromnum(kFa)->helpid(), 5);
  EXPECT_EQ(get(fa + ".$helpid.$assign(3)"), "1");
  EXPECT_EQ(w->fldfromnum(kFa)->helpid(), 3);
}

// A style's border style is a push button's button style (its border
// style attribute): it shows while the style holds and the button's own
// comes back.
TEST_F(FieldStyleOnFields, AButtonTakesTheStylesBorderStyleAsItsStyle) {
  constexpr short kButton = 5;
  addfield(kButton, "btn", nullptr, 0, 0, kPushButtonType, 0, 0);
  column(kButton, convrec::kObj3DKind, 7);  // the rounded style
  column(kButton, kColFieldStyle, number);
  fldval mask;
  mask.setlong(static_cast<int32_t>(STYfieldstyles::kPropSize | STYfieldstyles::kPropBorderStyle));
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatBorderStyle, 4), 1);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const std::string btn = "$root.$windows.w1.$objs.btn";
  EXPECT_EQ(get(btn + ".$buttonstyle"), "kButtonHeading");
  EXPECT_EQ(get(btn + ".$borderstyle.$assign(kButtonSystem)"), "0");
  EXPECT_EQ(get(btn + ".$buttonstyle"), "kButtonHeading");
  EXPECT_EQ(get(btn + ".$fieldstyle.$assign('')"), "1");
  EXPECT_EQ(get(btn + ".$buttonstyle"), "kButtonRounded");
}

// The tooltip of a live field can be named.
TEST_F(FieldStyleOnFields, ALiveFieldsTooltipCanBeNamed) {
  ASSERT_NE(open("w1"), nullptr);
  EXPECT_EQ(get(fa + ".$tooltip.$assign('Press [2*3]')"), "1");
  EXPECT_EQ(get(fa + ".$tooltip"), "Press [2*3]");
}

// Carrying styles with a class: the class's bytes under a view of library
// lib (the window class's own view, through its maker), a table of a mode
// applied to it with styles embedded or not, and the field record's style
// number and carried copy read back.
class EmbeddedStyles : public FieldStyleOnFields {
 protected:
  struct carried {
    int32_t number = -1;
    std::string name;  // the carried copy's style name, "" when none
    bool held = false;
  };
  handle classbytes() {
    handle h;
    classholder c(fmtref{host.get(), win});
    EXPECT_TRUE(c.get() != nullptr && c->getfmthan(h));
    return h;
  }
  // Applies a table of mode to the bytes under lib and gives them back.
  void apply(handle& h, tqappfile* lib, linktabmode mode, bool embed) {
    short err = 0;
    std::unique_ptr<appfmt> view(appfmt::makenew(kFmtWindow, h, lib, &err));
    ASSERT_EQ(err, 0);
    linktabtype table(mode);
    if (embed) {
      embedstylesduring on;
      EXPECT_EQ(view->applylinktab(table, 0), 0);
    } else {
      EXPECT_EQ(view->applylinktab(table, 0), 0);
    }
    // The new bytes take the old ones' place, which are given back.
    handle made;
    ASSERT_TRUE(view->getfmthan(made));
    view.reset();
    h.alloc(0);
    h = made;
  }
  // Field fa's record in the bytes: its style number and carried copy, read
  // through the form of the style list.
  carried readback(handle& h) {
    short err = 0;
    appfmt view(h, nullptr, kFmtWindow, &err);
    carried out;
    crbtype* r = convrec::definitionrow(view.getfldcrb(kFa, 0), kFa, convrec::objectdef(), convrec::kObjColumns);
    if (err != 0 || r == nullptr) return out;
    out.number = static_cast<int32_t>(r->getlong(convrec::kObjFieldStyle));
    fldval* v = nullptr;
    r->getfvalp(convrec::kObjStyleRow, v, 0);
    out.held = v != nullptr && !v->isempty();
    if (!out.held) return out;
    crbtype* row = convrec::rowin(v, t->styles()->lstcrb()->getrdef(), STYfieldstyles::kAllColumns);
    fldval name;
    if (row != nullptr) row->getfval(STYfieldstyles::kColName, kCharacter, 0, name);
    str255 text;
    name.getchar(text, 0);
    out.name = std::string(text.view());
    return out;
  }
};

// Collecting (a table that may not change the class) gives each record a
// copy of its style only while styles are embedded; the record keeps its
// number either way.
TEST_F(EmbeddedStyles, ACopyOfTheStyleGoesWithTheClassOnlyWhileEmbedding) {
  for (const bool embed : {false, true}) {
    SCOPED_TRACE(embed);
    handle h = classbytes();
    apply(h, host.get(), linktabmode{2}, embed);
    const carried c = readback(h);
    EXPECT_EQ(c.number, number);
    EXPECT_EQ(c.held, embed);
    EXPECT_EQ(c.name, embed ? "Big" : "");
    h.alloc(0);
  }
}

// Taking the class into another library: a style of the copy's name that
// the library lacks is added with the copy's settings, one it has is used
// as it is; the record takes the library's number for it and drops the
// copy. Without embedding the copy stays and the number is not touched.
TEST_F(EmbeddedStyles, TheCopyComesBackAsTheTargetLibrarysStyle) {
  struct target {
    const char* name;
    bool hasBig;  // the target library has a style "Big" of its own
  };
  for (const target& k : {target{"a.lib", false}, target{"b.lib", true}}) {
    SCOPED_TRACE(k.name);
    auto other = make(k.name);
    STYfieldstyles* there = gSTYgetStyleTable(other.get());
    ASSERT_NE(there, nullptr);
    int32_t first = 0, own = 0;
    ASSERT_EQ(there->addstyle(str255("First", kCsetNative), first, 1), 1);
    if (k.hasBig) {
      ASSERT_EQ(there->addstyle(str255("Big", kCsetNative), own, 1), 1);
      ASSERT_EQ(there->setstyleattr(own, 4, STYfieldstyles::kPlatSize, 9), 1);
    }
    const int32_t styles = there->styles()->linecnt();
    handle h = classbytes();
    apply(h, host.get(), linktabmode{2}, true);
    apply(h, other.get(), linktabmode{0}, false);
    EXPECT_TRUE(readback(h).held) << "nothing moves without embedding";
    EXPECT_EQ(readback(h).number, number);
    apply(h, other.get(), linktabmode{0}, true);
    const carried c = readback(h);
    EXPECT_FALSE(c.held);
    const int32_t line = there->findstyleln(str255("Big", kCsetNative));
    ASSERT_NE(line, 0);
    EXPECT_EQ(c.number, there->getstylehead(line, STYfieldstyles::kColNumber));
    EXPECT_NE(c.number, number) << "the target numbers its styles its own way";
    EXPECT_EQ(there->styles()->linecnt(), styles + (k.hasBig ? 0 : 1));
    fldval size;
    ASSERT_EQ(there->getstyleattr(line, 4, STYfieldstyles::kPlatSize, size), 1);
    EXPECT_EQ(size.getlong(), k.hasBig ? 9 : 24) << "a style the library has keeps its settings";
    h.alloc(0);
    other->close();
  }
}

// One record copied with its style: carried, the copy holds the source
// library's style; taken back into another library, the style of its
// name is added there and numbers the record, the carried copy gone; kept,
// the record keeps the number alone.
TEST_F(EmbeddedStyles, ALineCopiedCarriesItsStyleAndTakesItBack) {
  auto other = make("c.lib");
  STYfieldstyles* there = gSTYgetStyleTable(other.get());
  ASSERT_NE(there, nullptr);
  int32_t first = 0;
  ASSERT_EQ(there->addstyle(str255("First", kCsetNative), first, 1), 1);
  handle h = classbytes();
  short err = 0;
  std::unique_ptr<appfmt> into(appfmt::makenew(kFmtWindow, h, other.get(), &err));
  ASSERT_EQ(err, 0);
  const auto read = [&](short n) {
    carried out;
    crbtype* r = wrrec::recordof(*into, n, 0);
    if (r == nullptr) return out;
    out.number = static_cast<int32_t>(r->getlong(convrec::kObjFieldStyle));
    fldval* v = nullptr;
    r->getfvalp(convrec::kObjStyleRow, v, 0);
    out.held = v != nullptr && !v->isempty();
    return out;
  };
  short kept = 0, withcopy = 0;
  {
    classholder source(fmtref{host.get(), win});
    kept = wrrec::copyOneLine(*into, *source.get(), kFa);
    withcopy = wrrec::copyOneLine(*into, *source.get(), kFa, wrrec::stylemode::carried);
  }
  ASSERT_NE(kept, 0);
  ASSERT_NE(withcopy, 0);
  EXPECT_FALSE(read(kept).held);
  EXPECT_EQ(read(kept).number, number);
  EXPECT_TRUE(read(withcopy).held);
  EXPECT_EQ(there->findstyleln(str255("Big", kCsetNative)), 0) << "carrying adds nothing yet";
  const short back = wrrec::copyOneLine(*into, *into, withcopy, wrrec::stylemode::takenback);
  ASSERT_NE(back, 0);
  const int32_t line = there->findstyleln(str255("Big", kCsetNative));
  ASSERT_NE(line, 0);
  EXPECT_FALSE(read(back).held);
  EXPECT_EQ(read(back).number, there->getstylehead(line, STYfieldstyles::kColNumber));
  EXPECT_NE(read(back).number, number);
  into.reset();
  h.alloc(0);
  other->close();
}

// Where no style can be had (the view has no library, so no style table),
// taking the copy back only drops it: the number stays.
TEST_F(EmbeddedStyles, ACopyNoStyleCanTakeIsOnlyDropped) {
  handle h = classbytes();
  apply(h, host.get(), linktabmode{2}, true);
  ASSERT_TRUE(readback(h).held);
  apply(h, nullptr, linktabmode{0}, true);
  const carried c = readback(h);
  EXPECT_FALSE(c.held);
  EXPECT_EQ(c.number, number);
  h.alloc(0);
}

// An open window's class data goes through the clipboard's preparation
// only while styles are embedded, and then carries its fields' styles;
// a preparation that fails leaves no data and says why.
class collectingservice : public clipclassservice {
 public:
  int16_t prepare(fmtty fmt, tqappfile* lib, handle& data, uchar toclipboard, uchar) override {
    ++calls;
    if (fails) return kErrClipIo;
    short err = 0;
    std::unique_ptr<appfmt> view(appfmt::makenew(fmt, data, lib, &err));
    if (err != 0) return err;
    linktabtype table(toclipboard ? linktabmode{2} : linktabmode{0});
    view->applylinktab(table, 0);
    // The prepared bytes take the place of the caller's, given back.
    handle made;
    if (!view->getfmthan(made)) return kErrClipIo;
    data.alloc(0);
    data = made;
    return 0;
  }
  int calls = 0;
  bool fails = false;
};

TEST_F(EmbeddedStyles, AWindowsClassDataCarriesItsStylesWhileEmbedding) {
  collectingservice service;
  struct putback {
    clipclassservice* was;
    ~putback() { setclipclassservice(was); }
  } restore{setclipclassservice(&service)};
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  handle h;
  ASSERT_EQ(w->getbinary(h), 0);
  EXPECT_EQ(service.calls, 0);
  EXPECT_FALSE(readback(h).held);
  {
    embedstylesduring on;
    ASSERT_EQ(w->getbinary(h), 0);
    EXPECT_EQ(service.calls, 1);
    EXPECT_EQ(readback(h).name, "Big");
    service.fails = true;
    EXPECT_EQ(w->getbinary(h), kErrClipIo);
    EXPECT_EQ(h.used(), 0);
  }
  EXPECT_FALSE(gEmbedStyles) << "the setting is off again after the conversion";
  h.alloc(0);
}

// A class's data, as methods read and assign it, goes in the clipboard's
// form: it carries the styles its fields use, and assigned to a class of
// another library brings them into that library's style table.
TEST_F(EmbeddedStyles, ClassDataTakesItsStylesIntoAnotherLibrary) {
  handle h;
  ASSERT_EQ((fmtref{host.get(), win}).getbinary(h), 0);
  EXPECT_EQ(readback(h).name, "Big") << "the data carries a copy of the style";
  auto other = make("c.lib");
  STYfieldstyles* there = gSTYgetStyleTable(other.get());
  ASSERT_NE(there, nullptr);
  int32_t first = 0;
  ASSERT_EQ(there->addstyle(str255("First", kCsetNative), first, 1), 1);
  ASSERT_EQ(there->findstyleln(str255("Big", kCsetNative)), 0);
  int32_t copy = 0;
  ASSERT_EQ(classdir(other.get()).insert(str255("Copy", kCsetNative), kFmtWindow, copy), 0);
  ASSERT_EQ((fmtref{other.get(), copy}).setbinary(h), 0);
  h.alloc(0);
  const int32_t line = there->findstyleln(str255("Big", kCsetNative));
  ASSERT_NE(line, 0) << "the style came into the library";
  fldval size;
  ASSERT_EQ(there->getstyleattr(line, 4, STYfieldstyles::kPlatSize, size), 1);
  EXPECT_EQ(size.getlong(), 24);
  ASSERT_EQ((fmtref{other.get(), copy}).getbinary(h), 0);
  EXPECT_EQ(readback(h).number, there->getstylehead(line, STYfieldstyles::kColNumber))
      << "the copied field names the library's own style";
  h.alloc(0);
  other->close();
}

}  // namespace
