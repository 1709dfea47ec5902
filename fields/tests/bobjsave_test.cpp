// Background objects made from creation records and written back into
// records, style requests around a save, the arrays their owners keep
// (opaque objects left out of erasing, saving into a class), and the
// messages of the background-object field.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/iface/dmc.h"
#include "core/util/designmove.h"
#include "engine/calc/names.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/bobjarray.h"
#include "fields/bobjmake.h"
#include "fields/fieldstyles.h"
#include "fields/fldscale.h"
#include "fields/tests/fieldwindowfx.h"
#include "fields/tqbobj.h"
#include "fields/tqfbobj.h"
#include "fields/tqwfld.h"
#include "ide/wfieldlist.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/tests/libfixture.h"
#include "platform/gdi.h"
#include "platform/gdihelpers.h"
#include "platform/gdiregion.h"
#include "platform/oswindow.h"
#include "platform/screen.h"

namespace {

using libtest::nm;

constexpr short kColLineFlags = 13, kColLine = 19, kColPattern = 20, kColBorderStyle = 42;

std::unique_ptr<crbtype> newrecord() {
  short err = 0;
  auto r = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
  EXPECT_EQ(err, 0);
  return r;
}

std::unique_ptr<crbtype> objectrecord(int32_t kind, int32_t left, int32_t top, int32_t w, int32_t h) {
  auto r = newrecord();
  r->setlong(convrec::kObjType, kind);
  r->setlong(convrec::kObjLeft, left);
  r->setlong(convrec::kObjTop, top);
  r->setlong(convrec::kObjWidth, w);
  r->setlong(convrec::kObjHeight, h);
  return r;
}

// Attribute a of a background object or its field with operation op and
// the number n as its parameter, at lib: false when it is not handled.
template <class Object>
bool attrib(Object& o, short a, short op, int32_t n, fldval& result, tqappfile* lib = nullptr) {
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  loc.app = lib;
  fldval given;
  given.setlong(n);
  fldval* parms[1] = {&given};
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
  vp.location = &loc;
  return o.udAttrib(&item, a, op, 0, vp, result);
}

// A context drawing into a bitmap of w by h, for as long as it lives.
struct pagedc {
  pagedc(int32_t w, int32_t h) {
    GDI_init();
    page = GDIcreateBitmap(w, h, 32);
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, page);
  }
  ~pagedc() {
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(page);
  }
  pagedc(const pagedc&) = delete;
  pagedc& operator=(const pagedc&) = delete;
  HBITMAP page = nullptr;
  HDCstruct* dc = nullptr;
};

// Makes an object of record with a plain creation record.
std::unique_ptr<tqbobj> made(crbtype* record, tqappfile* lib = nullptr) {
  BOBJcreateStruct c;
  tqbobj* o = nullptr;
  if (!tqbobj::makeobj(o, &c, lib, locptype{}, record)) return nullptr;
  return std::unique_ptr<tqbobj>(o);
}

TEST(BackgroundObjectRecords, WhatIsReadIsWrittenBackAndReadAgain) {
  struct row {
    const char* what;
    int32_t kind, left, top, width, height;  // width, height: a plain line's end point
    int32_t linestyle, borderstyle, pattern, lineflags;
  };
  const row rows[] = {
      // A line drawn from right to left and bottom to top, raised, with a
      // hairline pen: its direction and pen survive.
      {"reversed line", tqbobj::kLine, 90, 40, 10, 5, 7, 6, 1, 0x400},
      {"rectangle", tqbobj::kRect, 10, 20, 50, 30, 3, 0, 4, 0},
      {"tiled picture without cache", tqbobj::kPicture, 0, 0, 16, 16, 0, 0, 15, 0x100000 | 0x400000},
      {"border", tqbobj::kBorder, 5, 5, 40, 40, 0, 2, 1, 0},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    auto record = objectrecord(r.kind, r.left, r.top, r.width, r.height);
    record->setlong(kColLine, r.linestyle);
    record->setlong(kColBorderStyle, r.borderstyle);
    record->setlong(kColPattern, r.pattern);
    record->setlong(kColLineFlags, r.lineflags);
    record->setlong(convrec::kObjForeground, 0x112233);
    record->setlong(convrec::kObjBackground, 0x80000031);  // not set: the default
    auto first = made(record.get());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->backcolour, 0x8000002Eu);
    auto saved = newrecord();
    first->saveobj(saved.get(), 0);
    for (short col : std::initializer_list<short>{convrec::kObjType, convrec::kObjLeft, convrec::kObjTop, convrec::kObjWidth,
                      convrec::kObjHeight, kColLine, kColBorderStyle, kColPattern, kColLineFlags})
      EXPECT_EQ(saved->getlong(col), record->getlong(col)) << "column " << col;
    EXPECT_EQ(saved->getlong(convrec::kObjForeground), 0x112233);
    EXPECT_EQ(static_cast<uint32_t>(saved->getlong(convrec::kObjBackground)), 0x80000031u)
        << "the default is written back as the default";
    auto again = made(saved.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->rect.left, first->rect.left);
    EXPECT_EQ(again->rect.right, first->rect.right);
    EXPECT_EQ(again->flags, first->flags);
    EXPECT_EQ(again->moreflags, first->moreflags);
    // A colour chosen since is its own.
    again->backcolour = 0x00FF00;
    again->saveobj(saved.get(), 0);
    EXPECT_EQ(saved->getlong(convrec::kObjBackground), 0x00FF00);
  }
  // A line that is a field keeps its width and height (as the field
  // object's window is made from them).
  auto fieldline = objectrecord(19, 10, 20, 30, 5);
  fieldline->setlong(3, tqbobj::kLine);
  auto flat = std::make_unique<tqbobj>();
  ASSERT_TRUE(flat->makeBasics(fieldline.get(), nullptr));
  EXPECT_EQ(flat->rect.right, 39);
  EXPECT_EQ(flat->rect.bottom, 24);
  auto flatsaved = newrecord();
  flat->saveobj(flatsaved.get(), 0);
  EXPECT_EQ(flatsaved->getlong(convrec::kObjWidth), 30);
  // A line whose border style is gone loses the bit that names it.
  auto line = objectrecord(tqbobj::kLine, 0, 0, 10, 0);
  line->setlong(kColBorderStyle, 6);
  auto object = made(line.get());
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->border.style, 0) << "no 0x400: no border style";
  line->setlong(kColLineFlags, 0x400 | 0x2);
  object = made(line.get());
  object->border.style = 0;
  object->saveobj(line.get(), 1);
  EXPECT_EQ(line->getlong(kColLineFlags), 0x2) << "other bits kept";
}

// A component object whose component is not installed draws nothing, but
// its stored names are the only record of which control it shows: saved
// empty, the control could never come back once the component is
// installed again.
TEST(BackgroundObjectRecords, AnObjectWithoutItsComponentKeepsItsNames) {
  constexpr short kColCompLibrary = 45, kColCompControl = 46;
  const auto name = [](crbtype& r, short col) {
    fldval v;
    r.getfval(col, kCharacter, 0, v);
    str255 t;
    v.getchar(t, 0);
    return std::string(t.view());
  };
  auto record = objectrecord(tqbobj::kComponent, 10, 10, 40, 20);
  fldval library, control;
  library.setchar(str255("nosuchlibrary", kCsetNative), 0);
  control.setchar(str255("gauge", kCsetNative), 0);
  record->putfval(kColCompLibrary, library);
  record->putfval(kColCompControl, control);
  auto object = made(record.get());
  ASSERT_NE(object, nullptr);
  EXPECT_FALSE(object->hascomponent());
  auto saved = newrecord();
  object->saveobj(saved.get(), 0);
  EXPECT_EQ(name(*saved, kColCompLibrary), "nosuchlibrary");
  EXPECT_EQ(name(*saved, kColCompControl), "gauge");
  auto again = made(saved.get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->complibrary, "nosuchlibrary");
  EXPECT_EQ(again->compcontrol, "gauge");
}

TEST(BackgroundObjectRecords, TextsAndLabelsKeepWhatWasTyped) {
  // A text's square-bracket calculation is tokenised by name.
  dmcservice* const data = setdmcservice(namesdmcservice());
  for (int32_t kind : {tqbobj::kText, tqbobj::kLabel}) {
    auto record = objectrecord(kind, 0, 0, 80, 16);
    record->setlong(convrec::kObjFlags, 0x1);  // hidden
    auto object = made(record.get());
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(object->shown());
    object->data = kind == tqbobj::kText ? "Total [1+2]" : "Name:";
    auto saved = newrecord();
    object->saveobj(saved.get(), 0);
    EXPECT_EQ(saved->getlong(convrec::kObjFlags) & 0x1, 1);
    auto again = made(saved.get());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->data, object->data) << "kind " << kind;
  }
  setdmcservice(data);
}

TEST(BackgroundObjectRecords, TheCreationRecordPlacesTheObject) {
  auto record = objectrecord(tqbobj::kRect, 10, 20, 30, 40);
  record->setlong(21, static_cast<int32_t>(tqfld::convFloatToQflt(0x2 | 0x8)));  // right and bottom float
  fldval info;
  info.setlong(5);
  BOBJcreateStruct c;
  c.ident = 77;
  c.udnumber = 16390;
  c.userinfo = &info;
  c.fmtflags = FMTcreateStruct::kAddOffset;
  c.offset = qrect{1, 2, 3, 4};
  subwindowstyle sub;
  sub.hoffset = 100;
  sub.voffset = 50;
  c.inherited = &sub;
  tqbobj* o = nullptr;
  ASSERT_TRUE(tqbobj::makeobj(o, &c, nullptr, locptype{}, record.get()));
  std::unique_ptr<tqbobj> held(o);
  EXPECT_EQ(o->ident, 77);
  EXPECT_EQ(o->recordnumber, 16390);
  fldval back;
  o->getUserinfo(back);
  EXPECT_EQ(back.getlong(), 5);
  // Offset side by side, then the floating edges moved by the subwindow's
  // change of size.
  EXPECT_EQ(o->rect.top, 20 + 1);
  EXPECT_EQ(o->rect.left, 10 + 2);
  EXPECT_EQ(o->rect.bottom, 59 + 3 + 50);
  EXPECT_EQ(o->rect.right, 39 + 4 + 100);
  EXPECT_TRUE(c.fmtflags & FMTcreateStruct::kRectGiven);
  // A given rectangle is taken as it is; a record of no object's kind
  // makes nothing and leaves no object.
  BOBJcreateStruct given;
  given.fmtflags = FMTcreateStruct::kRectGiven;
  given.rect = qrect{5, 6, 7, 8};
  ASSERT_TRUE(tqbobj::makeobj(o, &given, nullptr, locptype{}, record.get()));
  EXPECT_EQ(o->rect.right, 8);
  auto field = objectrecord(4, 0, 0, 10, 10);
  tqbobj* none = nullptr;
  EXPECT_FALSE(tqbobj::makeobj(none, &given, nullptr, locptype{}, field.get()));
  EXPECT_EQ(none, nullptr);
  // The report editor's form: the rectangle given, a reversed one flips.
  tqbobj* report = nullptr;
  ASSERT_TRUE(tqbobj::makeobj(report, qrect{10, 50, 0, 0}, nullptr, locptype{}, record.get()));
  std::unique_ptr<tqbobj> reportheld(report);
  EXPECT_EQ(report->flags & (tqbobj::kFlagFlippedH | tqbobj::kFlagFlippedV),
            tqbobj::kFlagFlippedH | tqbobj::kFlagFlippedV);
}

class BackgroundObjectStyles : public libtest::libfx {};

TEST_F(BackgroundObjectStyles, ASaveWritesTheObjectsOwnValues) {
  auto lib = make("bobjsave.lbs");
  ASSERT_EQ(gSTYloadStyleTable(lib.get()), 1);
  STYfieldstyles* t = gSTYgetStyleTable(lib.get());
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(nm("Green"), line, 1), 1);
  fldval mask;
  mask.setlong(static_cast<int32_t>(STYfieldstyles::kPropBackColour));
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  ASSERT_EQ(t->setstyleattr(line, 4, STYfieldstyles::kPlatBackColour, 0x00FF00), 1);
  tqbobj object;
  object.kind = tqbobj::kRect;
  object.stylelib = lib.get();
  object.backcolour = 0xFF0000;
  object.forecolour = 0x0000FF;
  const strxxx& green = nm("Green");
  ASSERT_EQ(object.fieldStyles(1, reinterpret_cast<intptr_t>(&green)), 1);
  ASSERT_EQ(object.fieldStyles(3, STYfieldstyles::kPropAll), 1);
  ASSERT_EQ(object.backcolour, 0x00FF00u);

  // A style of no custom properties: the record just written gets the
  // object's own colour; the object keeps showing the style's.
  auto record = newrecord();
  EXPECT_EQ(object.fieldStyles(6, reinterpret_cast<intptr_t>(record.get())), 1);
  EXPECT_EQ(object.backcolour, 0x00FF00u) << "nothing given back before this save";
  object.saveobj(record.get(), 0);
  EXPECT_EQ(record->getlong(convrec::kObjBackground), 0x00FF00);
  EXPECT_EQ(object.fieldStyles(7, reinterpret_cast<intptr_t>(record.get())), 1);
  EXPECT_EQ(record->getlong(convrec::kObjBackground), 0xFF0000);
  EXPECT_EQ(record->getlong(convrec::kObjForeground), 0x0000FF) << "a colour the style does not give";
  EXPECT_EQ(object.backcolour, 0x00FF00u);

  // With no record: the own values for the save, the style's after it.
  EXPECT_EQ(object.fieldStyles(6, 0), 1);
  EXPECT_EQ(object.backcolour, 0xFF0000u);
  EXPECT_EQ(object.fieldStyles(7, 0), 1);
  EXPECT_EQ(object.backcolour, 0x00FF00u);
  // A style request to an array reaches the objects of its style only.
  BOBJarray array;
  array.push_back(std::make_unique<tqbobj>());
  EXPECT_FALSE(bobjarray::fieldStyles(8, object.style.number, array, lib.get())) << "not of the style";
  tqbobj* styled = bobjarray::addBobj(-1, array);
  styled->stylelib = lib.get();
  ASSERT_EQ(styled->fieldStyles(1, reinterpret_cast<intptr_t>(&green)), 1);
  EXPECT_TRUE(bobjarray::fieldStyles(8, object.style.number, array, lib.get()));
  // Without a style table the requests are not answered.
  tqbobj plain;
  EXPECT_EQ(plain.fieldStyles(6, 0), 0);
  lib->close();
}

TEST(BackgroundObjectArrays, AddDeleteAndTheOpaqueOnesLeftOutOfErasing) {
  BOBJarray array;
  tqbobj* a = bobjarray::addBobj(-1, array);
  tqbobj* b = bobjarray::addBobj(99, array);
  tqbobj* c = bobjarray::addBobj(1, array);
  ASSERT_EQ(array.size(), 3u);
  EXPECT_EQ(array[0].get(), a);
  EXPECT_EQ(array[1].get(), c) << "inserted at its place";
  EXPECT_EQ(array[2].get(), b);
  EXPECT_EQ(bobjarray::deleteBobj(3, array), 0) << "out of range: nothing";
  EXPECT_EQ(bobjarray::deleteBobj(-1, array), 0);
  EXPECT_EQ(bobjarray::deleteBobj(1, array), 2);
  EXPECT_FALSE(tqbobj::isValid(c));
  array.clear();

  struct row {
    int16_t kind;
    uint16_t pattern;
    bool hidden, design, otherwindow, opaque;
    uint32_t back = 0x8000002E;  // the default background
  };
  const row rows[] = {
      {tqbobj::kRect, 1, false, false, false, true},
      {tqbobj::kText, 0, false, false, false, true},
      {tqbobj::kLabel, 1, false, false, false, false},  // the default background: the window shows
      {tqbobj::kLabel, 1, false, false, false, true, 0xFFFFFF},
      {tqbobj::kBorder, 1, false, false, false, true},
      {tqbobj::kRect, tqbobj::kNoFill, false, false, false, false},  // fills nothing
      {tqbobj::kOval, 1, false, false, false, false},                  // never opaque
      {tqbobj::kLine, 1, false, false, false, false},
      {tqbobj::kRect, 1, true, false, false, false},   // hidden at run time
      {tqbobj::kRect, 1, true, true, false, true},     // hidden, but shown in design
      {tqbobj::kRect, 1, false, false, true, false},   // painted into another window
  };
  auto* mine = reinterpret_cast<HWNDstruct*>(0x10);
  auto* other = reinterpret_cast<HWNDstruct*>(0x20);
  int32_t n = 0;
  for (const row& r : rows) {
    SCOPED_TRACE(n);
    BOBJarray one;
    tqbobj* o = bobjarray::addBobj(0, one);
    o->kind = r.kind;
    o->pattern = r.pattern;
    o->backcolour = r.back;
    o->rect = qrect{10, 20, 5, 30};  // upside down: normalised
    if (r.hidden) o->moreflags |= tqbobj::kMoreHidden;
    if (r.design) o->flags |= tqbobj::kFlagDesign;
    o->window = r.otherwindow ? other : mine;
    qrgn region;
    EXPECT_EQ(bobjarray::getEraseExcludeRgn(mine, one, region), r.opaque);
    if (r.opaque) {
      EXPECT_TRUE(region.contains(20, 5));
      EXPECT_TRUE(region.contains(30, 10)) << "right and bottom inclusive";
      EXPECT_FALSE(region.contains(31, 10));
    }
    ++n;
  }
}

class BackgroundObjectClass : public libtest::libfx {};

TEST_F(BackgroundObjectClass, SavingWritesOnlyTheClassesOwnObjects) {
  auto lib = make("bobjarray.lbs");
  short err = 0;
  handle empty;
  appfmt fmt(empty, lib.get(), kFmtWindow, &err);
  empty.alloc(0);  // the new class's bytes, which the test does not use
  ASSERT_EQ(err, 0);
  BOBJarray array;
  tqbobj* own = bobjarray::addBobj(-1, array);
  own->kind = tqbobj::kRect;
  own->ident = 12;
  own->rect = qrect{1, 2, 10, 20};
  tqbobj* inherited = bobjarray::addBobj(-1, array);
  inherited->kind = tqbobj::kOval;
  inherited->inheritance = 3 + (1 << 16);
  bobjarray::saveBobjs(fmt, array, 5);
  ASSERT_EQ(fmt.getbfldcnt(), 1) << "the superclass's object is not the class's";
  EXPECT_EQ(fmt.getfldident(kFirstBackground + 1), 12);
  crbtype* record =
      convrec::definitionrow(fmt.getfldcrb(kFirstBackground + 1, 0), 1, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getlong(convrec::kObjType), tqbobj::kRect);
  EXPECT_EQ(record->getlong(convrec::kObjLink), 5);
  EXPECT_EQ(record->getlong(convrec::kObjWidth), 19);
  lib->close();
}

TEST(BackgroundObjectField, AFieldObjectSavesAsTypeNineteenOfItsKind) {
  FLDcreateStruct c;
  tqfBobj field(&c);
  tqbobj& o = *field.object();
  o.kind = tqbobj::kOval;
  o.flags |= tqbobj::kFlagIsField;
  o.rect = qrect{5, 130, 24, 179};
  o.forecolour = 0x00FF00;
  field.state(4) |= tqfld::kState4UserInvisible;
  auto record = newrecord();
  field.udSaveField(record.get());
  EXPECT_EQ(record->getlong(convrec::kObjType), 19);
  EXPECT_EQ(record->getlong(3), tqbobj::kOval);
  EXPECT_EQ(record->getlong(convrec::kObjFlags) & 0x1, 1) << "hidden as the field is invisible";
  EXPECT_EQ(record->getlong(convrec::kObjForeground), 0x00FF00);
  EXPECT_EQ(record->getlong(convrec::kObjWidth), 50);
  auto again = made(record.get());
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->kind, tqbobj::kOval);
  EXPECT_TRUE(again->flags & tqbobj::kFlagIsField);
  EXPECT_EQ(again->rect.left, 130);
  EXPECT_EQ(again->rect.bottom, 24);
}

TEST(BackgroundObjectField, AnswersItsWindowAndDesignMessages) {
  // Fields with no window: the messages come straight to them.
  FLDcreateStruct c;
  auto field = std::make_unique<tqfBobj>(&c);
  tqbobj& line = *field->object();
  line.kind = tqbobj::kLine;
  // Size limits: a line may shrink to nothing, others to 4.
  WNDminMaxInfo info;
  EXPECT_EQ(field->WndProc(nullptr, kWMminMax, 0, reinterpret_cast<unsigned long>(&info), 0), 0u);
  EXPECT_EQ(info.mintrackh, -32000);
  EXPECT_EQ(field->doDesignMessage(nullptr, 28, 0), 1u) << "a line";
  // A window rectangle to the object's: shrunk by pen width + 1.
  qrect r{0, 0, 20, 30};
  EXPECT_EQ(field->doDesignMessage(nullptr, 27, reinterpret_cast<unsigned long>(&r)), 1u);
  EXPECT_EQ(r.left, 2);
  EXPECT_EQ(r.right, 28);
  // A new border given to the field is the object's.
  WNDborderStruct spec(tqbobj::kLineSunken, WNDborderPen{});
  EXPECT_EQ(field->WndProc(nullptr, 28684, 0, reinterpret_cast<unsigned long>(&spec), 0), 0u);
  EXPECT_EQ(line.border.style, tqbobj::kLineSunken);
  // The border painter asks a shape for the colour behind it.
  auto shape = std::make_unique<tqfBobj>(&c);
  shape->object()->kind = tqbobj::kRect;
  shape->object()->backcolour = 0x123456;
  uint32_t words[2] = {0, 0};
  EXPECT_EQ(shape->WndProc(nullptr, 28673, 0, reinterpret_cast<unsigned long>(words), 0), 0u);
  EXPECT_EQ(words[1], 0x123456u);
  EXPECT_EQ(shape->doDesignMessage(nullptr, 28, 0), 0u) << "not a line";
  info = WNDminMaxInfo{};
  shape->WndProc(nullptr, kWMminMax, 0, reinterpret_cast<unsigned long>(&info), 0);
  EXPECT_EQ(info.mintrackv, 4);
}

}  // namespace

namespace {

TEST(BackgroundObjectArrays, ErasingAWindowLeavesItsOpaqueObjectsAlone) {
  GDI_init();
  HBITMAP page = GDIcreateBitmap(60, 40, 32);
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, page);
  const qrect all{0, 0, 39, 59};
  const auto fillall = [&](uint32_t colour) {
    HBRUSHstruct* brush = GDIcreateBrush(0);
    GDIsetTextColor(dc, colour);
    GDIfillRect(dc, &all, brush);
    GDIdeleteObject(brush);
  };
  fillall(0xFFFFFF);
  tqwfld top(700);
  auto filled = std::make_unique<tqbobj>();
  filled->kind = tqbobj::kRect;
  filled->rect = qrect{10, 10, 19, 29};
  top.addbobj(std::move(filled));
  auto clear = std::make_unique<tqbobj>();
  clear->kind = tqbobj::kRect;
  clear->pattern = tqbobj::kNoFill;
  clear->rect = qrect{25, 40, 30, 50};
  top.addbobj(std::move(clear));
  {
    const bobjarray::eraseexclusion keep(&top, nullptr, dc);
    fillall(0x000000);
  }
  EXPECT_EQ(GDIgetPixel(dc, 15, 15) & 0xFFFFFF, 0xFFFFFFu) << "the filled rectangle's area is not erased";
  EXPECT_EQ(GDIgetPixel(dc, 29, 19) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(GDIgetPixel(dc, 30, 19) & 0xFFFFFF, 0u);
  EXPECT_EQ(GDIgetPixel(dc, 45, 27) & 0xFFFFFF, 0u) << "one that fills nothing is erased over";
  fillall(0x000000);
  EXPECT_EQ(GDIgetPixel(dc, 15, 15) & 0xFFFFFF, 0u) << "the clip is back";
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  GDIdeleteBitmap(page);
}

}  // namespace

namespace {

fldval num(int32_t n) {
  fldval v;
  v.setlong(n);
  return v;
}

TEST(BackgroundObjectExceptions, StoredOverridesConvertAndApplyingTwiceUndoes) {
  constexpr short kToNotation = 1, kToStored = 2, kApply = 3;
  tqbobj rect;
  rect.kind = tqbobj::kRect;
  // Colours and patterns are stored as they are; applying swaps.
  fldval v = num(0x00FF00);
  ASSERT_TRUE(rect.udException(kToStored, 416, v));
  ASSERT_TRUE(rect.udException(kApply, 416, v));
  EXPECT_EQ(rect.backcolour, 0x00FF00u);
  EXPECT_EQ(static_cast<uint32_t>(v.getlong()), 0x8000002Eu) << "the colour it had";
  ASSERT_TRUE(rect.udException(kApply, 416, v));
  EXPECT_EQ(rect.backcolour, 0x8000002Eu);
  fldval sixteen = num(16), fifteen = num(15);
  EXPECT_FALSE(rect.udException(kToStored, 417, sixteen));
  EXPECT_TRUE(rect.udException(kToStored, 417, fifteen));
  ASSERT_TRUE(rect.udException(kApply, 417, fifteen));
  EXPECT_EQ(rect.pattern, tqbobj::kNoFill);
  EXPECT_EQ(fifteen.getlong(), 1);
  // Constants: stored as numbers, shown as constants; others refused.
  struct row {
    short attribute, first, last;
    int32_t stored;
  };
  const row constants[] = {{494, 1401, 1420, 7}, {468, 170, 179, 2}};
  for (const row& r : constants) {
    SCOPED_TRACE(r.attribute);
    fldval c = num(r.stored);
    ASSERT_TRUE(rect.udException(kToNotation, r.attribute, c));
    EXPECT_EQ(c.gettype(), fftConstant);
    ASSERT_TRUE(rect.udException(kToStored, r.attribute, c));
    EXPECT_EQ(c.gettype(), kInteger);
    EXPECT_EQ(c.getlong(), r.stored);
    fldval wrong = num(9999);
    EXPECT_FALSE(rect.udException(kToStored, r.attribute, wrong));
  }
  fldval centred = num(3);
  ASSERT_TRUE(rect.udException(kApply, 468, centred));
  EXPECT_EQ(rect.text.justification, 0) << "3 is a report object's only";
  fldval size = num(0);
  EXPECT_FALSE(rect.udException(kApply, 466, size)) << "a rectangle has no font";
  fldval top = num(5);
  EXPECT_FALSE(rect.udException(kApply, 401, top)) << "not an override";
  EXPECT_FALSE(rect.udException(4, 416, top));

  // A label's text swaps as typed; a font number is 1-based in notation.
  tqbobj label;
  label.kind = tqbobj::kLabel;
  label.data = "Before";
  fldval typed;
  typed.setchar(str255("After", kCsetNative), 0);
  ASSERT_TRUE(label.udException(kApply, 444, typed));
  EXPECT_EQ(label.data, "After");
  str255 back;
  typed.getchar(back, 0);
  EXPECT_EQ(std::string(back.view()), "Before");
  fldval font = num(3);
  ASSERT_TRUE(label.udException(kToStored, 465, font));
  EXPECT_EQ(font.getlong(), 2);
  fldval seventeen = num(17);
  EXPECT_FALSE(label.udException(kToStored, 465, seventeen));
  fldval hide = num(0);
  ASSERT_TRUE(label.udException(kApply, 446, hide));
  EXPECT_FALSE(label.shown());
  EXPECT_EQ(hide.getlong(), 1);

  // A picture value is stored as raw data and shown as a picture again.
  tqbobj pict;
  pict.kind = tqbobj::kPicture;
  pict.setpicture("old");
  fldval p;
  p.setbinary(kPicture, reinterpret_cast<const uchar*>("new"), 3, 0);
  ASSERT_TRUE(pict.udException(kToStored, 445, p));
  EXPECT_EQ(p.gettype(), kBinary);
  ASSERT_TRUE(pict.udException(kApply, 445, p));
  EXPECT_EQ(pict.picture, "new");
  ASSERT_TRUE(pict.udException(kToNotation, 445, p));
  EXPECT_EQ(p.gettype(), kPicture);
  EXPECT_EQ(p.getbinlen(), 3) << "the old picture handed back";
  fldval text = num(1);
  EXPECT_FALSE(pict.udException(kToStored, 444, text)) << "a picture has no text";
}

// A report's label of a library designed at another resolution and for
// another screen is shown scaled and saved as designed: its record keeps
// the place, size and font it had.
TEST_F(BackgroundObjectClass, AReportObjectComesBackAsStored) {
  auto lib = make("bobjreport.lbs");
  lib->setdesigndpi(48);
  qrect screen;
  GDIgetScreenRect(kScreenWithMenuBar, &screen);
  lib->setAppWillScale(1);
  lib->setScalingInformation(static_cast<int16_t>((screen.right - screen.left + 1) / 2),
                             static_cast<int16_t>((screen.bottom - screen.top + 1) / 2));
  auto stored = objectrecord(tqbobj::kLabel, 20, 10, 40, 20);
  crbtype& record = *stored;
  const qfnt wanted{14, lib->getfonttab(true).numbers[2], 0, 0, 0};
  const int32_t font = tqfld::fontword(lib.get(), wanted, 3);
  record.setlong(convrec::kObjFont, font);
  tqbobj* label = new tqbobj();
  std::unique_ptr<tqbobj> owned(label);
  label->flags |= tqbobj::kFlagReport;
  BOBJcreateStruct c;
  ASSERT_TRUE(tqbobj::makeobj(label, &c, lib.get(), locptype{}, &record));
  EXPECT_NE(label->text.font.size, 14) << "scaled for the screen's resolution";
  EXPECT_NE(label->rect.left, 20) << "scaled for the screen";
  auto saved = objectrecord(tqbobj::kLabel, 0, 0, 0, 0);
  label->saveobj(saved.get(), 0);
  for (short col : {convrec::kObjLeft, convrec::kObjTop, convrec::kObjWidth, convrec::kObjHeight, convrec::kObjFont})
    EXPECT_EQ(saved->getlong(col), record.getlong(col)) << "column " << col;
  lib->close();
}

// An object of a library designed at another resolution stands scaled on
// the screen, but its place and size read and assign as designed.
TEST_F(BackgroundObjectClass, PlaceAndSizeAreAsDesigned) {
  auto lib = make("bobjplace.lbs");
  lib->setdesigndpi(48);
  auto stored = objectrecord(tqbobj::kRect, 20, 10, 40, 30);
  crbtype& record = *stored;
  BOBJcreateStruct c;
  tqbobj* object = nullptr;
  ASSERT_TRUE(tqbobj::makeobj(object, &c, lib.get(), locptype{}, &record));
  std::unique_ptr<tqbobj> o(object);
  ASSERT_NE(o->rect.right - o->rect.left + 1, 40) << "scaled on the screen";
  constexpr short kTop = 401, kLeft = 402, kHeight = 403, kWidth = 404;
  const auto ask = [&](short a, short op, int32_t n = 0) {
    fldval result;
    return attrib(*o, a, op, n, result, lib.get()) ? result.getlong() : -99;
  };
  constexpr short kGet = tqfld::kOpGet, kSet = tqfld::kOpAssign;
  EXPECT_EQ(ask(kTop, kGet), 10);
  EXPECT_EQ(ask(kLeft, kGet), 20);
  EXPECT_EQ(ask(kHeight, kGet), 30);
  EXPECT_EQ(ask(kWidth, kGet), 40);
  const qrect before = o->rect;
  ASSERT_EQ(ask(kLeft, kSet, 30), 1);
  EXPECT_EQ(ask(kLeft, kGet), 30);
  EXPECT_EQ(ask(kWidth, kGet), 40) << "moved, not sized";
  EXPECT_GT(o->rect.left - before.left, 10) << "ten designed pixels are more on this screen";
  auto saved = objectrecord(tqbobj::kRect, 0, 0, 0, 0);
  o->saveobj(saved.get(), 0);
  EXPECT_EQ(saved->getlong(convrec::kObjLeft), 30);
  EXPECT_EQ(saved->getlong(convrec::kObjWidth), 40);
  lib->close();
}

// An object moved by a screen pixel stands where no designed place scales
// to. Assigning one side of it moves that side only: the others stay where
// they stand, a move keeps the size shown, and the side reads back as
// assigned.
TEST_F(BackgroundObjectClass, AssigningOneSideLeavesTheOthersWhereTheyStand) {
  auto lib = make("bobjside.lbs");
  // Designed at half the screen's resolution: the screen shows each place
  // twice as far out, and a screen place comes back as half of it, a half
  // rounded up.
  lib->setdesigndpi(48);
  constexpr short kTop = 401, kLeft = 402, kHeight = 403, kWidth = 404;
  // Designed at top 10, left 20, bottom 39, right 59; shown at (20, 40,
  // 78, 118) and moved a pixel down and right to (21, 41, 79, 119).
  constexpr qrect kMoved{21, 41, 79, 119};
  const auto sides = [](const qrect& r) { return std::vector<int32_t>{r.top, r.left, r.bottom, r.right}; };
  struct sidecase {
    short attribute;
    int32_t value;
    qrect shown;
  };
  for (const sidecase& c : {
           // Top 31 shows at 62, the bottom keeps the 58 pixels between.
           sidecase{kTop, 31, qrect{62, 41, 120, 119}},
           // Left 17 shows at 34, the right keeps the 78 pixels between.
           sidecase{kLeft, 17, qrect{21, 34, 79, 112}},
           // The top at 21 comes back as 11: the bottom is 11 + 25 - 1 = 35
           // designed, 70 shown.
           sidecase{kHeight, 25, qrect{21, 41, 70, 119}},
           // The left at 41 comes back as 21: the right is 21 + 33 - 1 = 53
           // designed, 106 shown.
           sidecase{kWidth, 33, qrect{21, 41, 79, 106}}}) {
    SCOPED_TRACE(c.attribute);
    auto stored = objectrecord(tqbobj::kRect, 20, 10, 40, 30);
    BOBJcreateStruct create;
    tqbobj* object = nullptr;
    ASSERT_TRUE(tqbobj::makeobj(object, &create, lib.get(), locptype{}, stored.get()));
    std::unique_ptr<tqbobj> o(object);
    ASSERT_EQ(sides(o->rect), sides(qrect{20, 40, 78, 118}));
    o->rect = kMoved;
    fldval result;
    ASSERT_TRUE(attrib(*o, c.attribute, tqfld::kOpAssign, c.value, result, lib.get()));
    ASSERT_EQ(result.getlong(), 1);
    ASSERT_TRUE(attrib(*o, c.attribute, tqfld::kOpGet, 0, result, lib.get()));
    EXPECT_EQ(result.getlong(), c.value) << "reads back as assigned";
    EXPECT_EQ(sides(o->rect), sides(c.shown));
  }
  lib->close();
}

// Texts are tokenised by the calculation engine's services, installed here
// rather than left from whichever earlier test first started the engine.
class BackgroundObjectTextExceptions : public libtest::libenginefx {};

TEST_F(BackgroundObjectTextExceptions, ATextIsStoredTokenisedAndShownAsTyped) {
  constexpr short kToNotation = 1, kToStored = 2, kApply = 3;
  // A text object's override is stored tokenised and shown as typed;
  // applying it shows its calculation worked out.
  auto lib = make("bobjexc.lbs");
  tqbobj sum;
  sum.kind = tqbobj::kText;
  sum.library = lib.get();
  fldval calc;
  calc.setchar(str255("Sum [1+2]", kCsetNative), 0);
  ASSERT_TRUE(sum.udException(kToStored, 444, calc));
  EXPECT_EQ(calc.gettype(), kBinary);
  fldval shown(calc);
  ASSERT_TRUE(sum.udException(kToNotation, 444, shown));
  str255 back;
  shown.getchar(back, 0);
  EXPECT_EQ(std::string(back.view()), "Sum [1+2]");
  ASSERT_TRUE(sum.udException(kApply, 444, calc));
  EXPECT_EQ(sum.data, "Sum [1+2]");
  EXPECT_EQ(sum.calc.gettype(), fftCalculation);
  fldval broken;
  broken.setchar(str255("Sum [1+", kCsetNative), 0);
  EXPECT_FALSE(sum.udException(kToStored, 444, broken)) << "a text that does not tokenise";

  lib->close();
}

}  // namespace

namespace {

// A window's field in design, in a window of its own (offscreen).
class DesignWindow : public ::testing::Test {
 protected:
  virtual uchar design() const { return 0x01; }
  virtual int32_t windowkind() const { return 700; }
  void SetUp() override {
    WND_init();
    os = new OSwindow(qrect{100, 50, 189, 249}, 0);
    top = new tqwfld(windowkind());
    FLDcreateStruct c;
    c.port = os;
    c.flags = design();
    c.style = kWSvisible | kWSclipChildren | kWSscrollBars;
    c.rect = qrect{0, 0, 89, 199};
    ASSERT_TRUE(top->setup(&c));
  }
  void TearDown() override {
    delete top;
    delete os;
  }
  OSwindow* os = nullptr;
  tqwfld* top = nullptr;
};

TEST_F(DesignWindow, AnObjectIsAFieldOfItsOwnWithKnobsOnALinesEnds) {
  // A line drawn from (80, 40) back to (20, 10), of a superclass one level
  // up, grouped and disabled in design.
  auto record = objectrecord(tqbobj::kLine, 80, 40, 20, 10);
  record->setlong(convrec::kObjGroup, 4);
  record->setlong(13, 0x800000);
  // The editor shows numbers: its fields do.
  constexpr uchar kShowsNumbers = tqfld::kState3ShowsNumbers;
  top->state(3) |= kShowsNumbers;
  tqfBobj* field = tqfBobj::makedesignfld(top, record.get(), nullptr, 0x4000, 7 + (1 << 16));
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(field->state(3) & kShowsNumbers);
  top->state(3) &= static_cast<uchar>(~kShowsNumbers);
  std::unique_ptr<tqfBobj> plain(tqfBobj::makedesignfld(top, record.get(), nullptr, 0x4001, 0));
  ASSERT_NE(plain, nullptr);
  EXPECT_FALSE(plain->state(3) & kShowsNumbers);
  plain.reset();
  EXPECT_EQ(field->kind(), tqfBobj::kDesignKind);
  EXPECT_EQ(field->parent(), top);
  EXPECT_EQ(field->classlevel(), 1);
  EXPECT_EQ(field->groupnumber(), 4);
  EXPECT_TRUE(field->state(3) & tqfld::kState3UserDefined);
  EXPECT_TRUE(field->state(3) & tqfld::kState3Inherited);
  EXPECT_FALSE(field->state(2) & tqfld::kState2EnabledInDesign);
  tqbobj& line = *field->object();
  EXPECT_TRUE(line.flags & tqbobj::kFlagDesign);
  EXPECT_TRUE(line.flags & tqbobj::kFlagOwnWindow);
  EXPECT_EQ(line.parent(), top) << "the wrapper's parent";
  // Its window encloses the line and its pen.
  qrect r;
  field->getHwndRect(&r);
  EXPECT_EQ(r.left, 20 - 2);
  EXPECT_EQ(r.right, 80 + 2);
  // The knobs sit on the line's ends, in its direction; a grouped field
  // leaves them to the group.
  qrect knobs{};
  EXPECT_NE(field->doDesignMessage(field->hwnd(), 3, reinterpret_cast<unsigned long>(&knobs)), 1u);
  field->setgroupnumber(0);
  ASSERT_EQ(field->doDesignMessage(field->hwnd(), 3, reinterpret_cast<unsigned long>(&knobs)), 1u);
  EXPECT_EQ(knobs.left, 80);
  EXPECT_EQ(knobs.top, 40);
  EXPECT_EQ(knobs.right, 20);
  EXPECT_EQ(knobs.bottom, 10);
  // A constrained drag of its end becomes horizontal; the window follows.
  DSGNmoveSizeInfoStruct move;
  move.dright = 0;
  move.dbottom = 4;
  move.knob = 5;
  move.flags = DSGNmoveSizeInfoStruct::kApplySize | DSGNmoveSizeInfoStruct::kKeepSquare;
  ASSERT_EQ(field->doDesignMessage(field->hwnd(), 6, reinterpret_cast<unsigned long>(&move)), 1u);
  EXPECT_EQ(line.rect.top, line.rect.bottom) << "made horizontal";
  field->getHwndRect(&r);
  EXPECT_EQ(r.bottom - r.top, 4) << "the window encloses the flat line";
  // Saved, it keeps its group and design states.
  field->setgroupnumber(4);
  auto saved = newrecord();
  field->udSaveField(saved.get());
  EXPECT_EQ(saved->getlong(convrec::kObjType), tqbobj::kLine);
  EXPECT_EQ(saved->getlong(convrec::kObjGroup), 4);
  EXPECT_EQ(saved->getlong(13) & 0x800040, 0x800040);
}

// A field object follows the user's invisible and read-only states at run
// time; the class editor shows it as it is.
TEST_F(DesignWindow, AFieldObjectFollowsTheUsersStatesOnlyAtRunTime) {
  for (const uchar mode : {uchar{0}, uchar{0x01}}) {
    top->state(2) = static_cast<uchar>(mode ? top->state(2) | tqfld::kState2Design
                                            : top->state(2) & ~tqfld::kState2Design);
    auto record = objectrecord(tqbobj::kRect, 10, 10, 20, 20);
    tqfBobj* field = tqfBobj::makefld(top, record.get(), nullptr);
    ASSERT_NE(field, nullptr);
    field->state(2) = static_cast<uchar>(mode ? field->state(2) | tqfld::kState2Design
                                              : field->state(2) & ~tqfld::kState2Design);
    ASSERT_TRUE(field->isVisible(0));
    field->state(4) |= tqfld::kState4UserInvisible;
    top->state(4) |= tqfld::kState4UserReadOnly;
    field->udVisChanged();
    EXPECT_EQ(field->isVisible(0), mode != 0) << "design " << int{mode};
    EXPECT_EQ(field->isReadOnly(), mode == 0) << "read-only from its window; design " << int{mode};
    top->state(4) &= static_cast<uchar>(~tqfld::kState4UserReadOnly);
    field->state(4) &= static_cast<uchar>(~tqfld::kState4UserInvisible);
    field->udVisChanged();
    EXPECT_TRUE(field->isVisible(0));
    EXPECT_FALSE(field->isReadOnly());
    delete field;
  }
}

// The field answers its name, type and visibility for an object that is a
// field; the class editor's wrapper of a plain object leaves them to the
// object, so that hiding it there is what its record keeps.
TEST_F(DesignWindow, AWrapperLeavesNameTypeAndVisibilityToItsObject) {
  const auto askfield = [](tqfBobj* f, short a, short op, int32_t n) {
    fldval result;
    EXPECT_TRUE(attrib(*f, a, op, n, result)) << a;
    return result;
  };
  constexpr short kName = 1, kType = 441, kVisible = 446;
  auto record = objectrecord(tqbobj::kRect, 10, 10, 20, 20);
  tqfBobj* wrapper = tqfBobj::makedesignfld(top, record.get(), nullptr, 16390, 0);
  ASSERT_NE(wrapper, nullptr);
  wrapper->object()->ident = 42;
  str255 name;
  askfield(wrapper, kName, tqfld::kOpGet, 0).getchar(name, 0);
  EXPECT_EQ(std::string(name.view()), "42") << "the object's ident";
  EXPECT_EQ(askfield(wrapper, kType, tqfld::kOpGet, 0).getlong(), tqbobj::kRect);
  EXPECT_EQ(askfield(wrapper, kVisible, tqfld::kOpAssign, 0).getlong(), 1);
  EXPECT_TRUE(wrapper->object()->moreflags & tqbobj::kMoreHidden);
  auto saved = newrecord();
  wrapper->udSaveField(saved.get());
  EXPECT_EQ(saved->getlong(convrec::kObjFlags) & 1, 1) << "saved hidden";
  delete wrapper;

  // A field object (a field record of type 19) is hidden as a field: its
  // object takes the state only when the field is saved.
  auto fieldrecord = objectrecord(19, 10, 10, 20, 20);
  fieldrecord->setlong(3, tqbobj::kRect);
  tqfBobj* field = tqfBobj::makefld(top, fieldrecord.get(), nullptr);
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->kind(), tqfBobj::kKind);
  askfield(field, kVisible, tqfld::kOpAssign, 0);
  EXPECT_TRUE(field->udInvisible());
  EXPECT_FALSE(field->object()->moreflags & tqbobj::kMoreHidden);
  auto fieldsaved = newrecord();
  field->udSaveField(fieldsaved.get());
  EXPECT_EQ(fieldsaved->getlong(convrec::kObjFlags) & 1, 1);
  delete field;
}

// A wrapper floats as its object does; a float code the object refuses
// reaches the field's own float, which refuses it too, so neither moves.
TEST_F(DesignWindow, AWrapperFloatsWithItsObjectAndNotOnARefusedCode) {
  constexpr short kFloat = 470;
  constexpr int32_t kRightEdge = 1, kNoSuchCode = 99;
  auto record = objectrecord(tqbobj::kRect, 10, 10, 20, 20);
  tqfBobj* wrapper = tqfBobj::makefld(top, record.get(), nullptr);
  ASSERT_NE(wrapper, nullptr);
  fldval result;
  ASSERT_TRUE(attrib(*wrapper, kFloat, tqfld::kOpAssign, kRightEdge, result));
  EXPECT_EQ(result.getlong(), 1);
  const uint32_t edges = wrapper->object()->floatedges;
  const uchar own = wrapper->floatbits();
  EXPECT_NE(edges, 0u);
  EXPECT_NE(own, 0) << "the field floats too";
  attrib(*wrapper, kFloat, tqfld::kOpAssign, kNoSuchCode, result);
  EXPECT_EQ(wrapper->object()->floatedges, edges);
  EXPECT_EQ(wrapper->floatbits(), own);
  delete wrapper;
}

// What an object's change invalidates: a raised or sunken border a pixel
// past its rectangle; an object in a window of its own, that window's
// place in its parent, which may show through it.
TEST_F(DesignWindow, AChangedObjectHasItsWholeAreaRedrawn) {
  HWNDstruct* w = top->hwnd();
  // The window's client area starts at its port's origin.
  const auto pending = [&](int32_t x, int32_t y) { return os->updateregion().contains(x, y); };
  WNDshowTopLevel(os, true);
  tqbobj o;
  o.kind = tqbobj::kBorder;
  o.rect = qrect{10, 10, 29, 29};
  o.window = w;
  struct row {
    int16_t style;
    int32_t x, y;  // the pixel past the rectangle
  };
  for (const row& r : {row{tqbobj::kLineRaised, 30, 30}, row{tqbobj::kLineSunken, 9, 9}}) {
    os->takeupdate();
    o.border.style = r.style;
    o.inval();
    EXPECT_TRUE(pending(r.x, r.y)) << "border style " << r.style;
  }

  auto record = objectrecord(tqbobj::kRect, 40, 50, 20, 10);
  tqfBobj* wrapper = tqfBobj::makedesignfld(top, record.get(), nullptr, 16390, 0);
  ASSERT_NE(wrapper, nullptr);
  qrect place;
  wrapper->getHwndRect(&place);
  os->takeupdate();
  wrapper->object()->inval();
  EXPECT_TRUE(pending(place.left + 2, place.top + 2)) << "the parent redraws the place";
  EXPECT_TRUE(pending(place.right, place.bottom));
  EXPECT_FALSE(pending(place.right + 2, place.bottom + 2));
  delete wrapper;
}

// A wrapper's window follows its object's notation: to the object's new
// place in a scrolled window, and round a line's wider pen.
TEST_F(DesignWindow, AWrappersWindowFollowsItsObjectsPlaceAndPen) {
  const auto assign = [](tqfBobj* f, short a, int32_t n) {
    fldval result;
    return attrib(*f, a, tqfld::kOpAssign, n, result) && result.getlong() == 1;
  };
  HWNDstruct* w = top->hwnd();
  WNDsetScrollRange(w, 1, 0, 20, 1, 0);
  WNDsetScrollPos(w, 1, 3, 0);
  auto record = objectrecord(tqbobj::kRect, 40, 50, 20, 10);
  tqfBobj* box = tqfBobj::makedesignfld(top, record.get(), nullptr, 16390, 0);
  ASSERT_NE(box, nullptr);
  ASSERT_TRUE(assign(box, 401, 70));
  EXPECT_EQ(box->object()->rect.top, 70) << "where it was put, after its window moved";
  EXPECT_EQ(box->object()->rect.bottom, 79);
  delete box;

  auto linerecord = objectrecord(tqbobj::kLine, 10, 10, 60, 10);
  tqfBobj* line = tqfBobj::makedesignfld(top, linerecord.get(), nullptr, 16391, 0);
  ASSERT_NE(line, nullptr);
  qrect before, after;
  line->getHwndRect(&before);
  const int32_t thin = line->object()->border.pen.width;
  constexpr short kThickLine = 4;
  ASSERT_TRUE(assign(line, kAttLineStyle, kThickLine));
  const int32_t thick = line->object()->border.pen.width;
  ASSERT_GT(thick, thin);
  line->getHwndRect(&after);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 2 * (thick - thin)) << "the window holds the pen";
  EXPECT_EQ(line->object()->rect.left, 10) << "the line stays";
  EXPECT_EQ(line->object()->rect.right, 60);
  // A grid row's override swaps the pen in and out; the window follows.
  constexpr short kApply = 3;
  fldval style;
  style.setlong(1);
  ASSERT_TRUE(line->object()->udException(kApply, kAttLineStyle, style));
  EXPECT_EQ(style.getlong(), kThickLine) << "the style it had";
  line->getHwndRect(&after);
  EXPECT_EQ(after.right - after.left, before.right - before.left) << "back to the thin pen";
  ASSERT_TRUE(line->object()->udException(kApply, kAttLineStyle, style));
  line->getHwndRect(&after);
  EXPECT_EQ(after.right - after.left, before.right - before.left + 2 * (thick - thin));
  delete line;
}

// Grouped wrappers stand and move as their group: the group's top and
// left are its members' least, the group has no size, and a move of the
// group's first member in the window's order moves each member's object
// and window as the member's own assignment would; another member takes
// the move without moving anything. Undoing the move moves the group
// back, and undoing again moves it forth.
TEST_F(DesignWindow, AGroupOfObjectsMovesAsOneAndIsUndoneAsOne) {
  constexpr short kTop = 401, kLeft = 402, kHeight = 403, kWidth = 404, kGroup = 3;
  auto boxrecord = objectrecord(tqbobj::kRect, 40, 50, 20, 10);
  // A line's record holds its two ends.
  auto linerecord = objectrecord(tqbobj::kLine, 10, 30, 70, 39);
  boxrecord->setlong(convrec::kObjGroup, kGroup);
  linerecord->setlong(convrec::kObjGroup, kGroup);
  tqfBobj* box = tqfBobj::makedesignfld(top, boxrecord.get(), nullptr, 16390, 0);
  tqfBobj* line = tqfBobj::makedesignfld(top, linerecord.get(), nullptr, 16391, 0);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(line, nullptr);
  const auto ask = [](tqfBobj* f, short a, short op, int32_t n = 0) {
    fldval result;
    EXPECT_TRUE(attrib(*f, a, op, n, result)) << a;
    return result;
  };
  EXPECT_EQ(ask(box, kTop, tqfld::kOpGet).getlong(), 30) << "the group's top";
  EXPECT_EQ(ask(line, kLeft, tqfld::kOpGet).getlong(), 10) << "the group's left";
  for (short size : {kHeight, kWidth}) {
    EXPECT_TRUE(ask(box, size, tqfld::kOpGet).isempty()) << size;
    EXPECT_EQ(ask(line, size, tqfld::kOpCanAssign).getlong(), 0) << size;
    EXPECT_EQ(ask(line, size, tqfld::kOpAssign, 99).getlong(), 0) << size;
  }
  EXPECT_EQ(line->object()->rect.right, 70) << "no member was sized";
  qrect boxwas, linewas;
  box->getHwndRect(&boxwas);
  line->getHwndRect(&linewas);
  // Where each member's object and window stand, moved down by dv.
  const auto movedby = [&](int32_t dv) {
    qrect b, l;
    box->getHwndRect(&b);
    line->getHwndRect(&l);
    EXPECT_EQ(box->object()->rect.top, 50 + dv);
    EXPECT_EQ(box->object()->rect.bottom, 59 + dv);
    EXPECT_EQ(line->object()->rect.top, 30 + dv);
    EXPECT_EQ(line->object()->rect.bottom, 39 + dv);
    EXPECT_EQ(b.top, boxwas.top + dv);
    EXPECT_EQ(l.top, linewas.top + dv);
    EXPECT_EQ(b.bottom - b.top, boxwas.bottom - boxwas.top) << "moved, not sized";
    EXPECT_EQ(box->object()->rect.left, 40) << "the other side stays";
    EXPECT_EQ(line->object()->rect.left, 10);
  };
  EXPECT_EQ(ask(line, kTop, tqfld::kOpAssign, 90).getlong(), 1);
  movedby(0);
  EXPECT_EQ(ask(box, kTop, tqfld::kOpAssign, 60).getlong(), 1);
  movedby(30);
  EXPECT_EQ(ask(line, kTop, tqfld::kOpGet).getlong(), 60);
  // The class editor keeps the group's top before the move.
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  fldval old;
  old.setlong(30);
  constexpr int16_t kUndoAttribute = 1;
  const FLDundoRecord r{.item = &item, .field = box, .old = &old, .action = kUndoAttribute, .attribute = kTop};
  top->clearUndo();
  top->saveUndo(&r);
  top->doUndo();
  movedby(0);
  top->doUndo();
  movedby(30);
  top->clearUndo();
  delete line;
  delete box;
}

// A group moves whole or not at all: a member that cannot move, or a move
// that would put a member before the least place a field keeps (where it
// would stand at 0), is refused and moves no member. A member that gives
// no place has no say in the group's.
TEST_F(DesignWindow, AGroupMovesWholeOrNotAtAll) {
  constexpr short kTop = 401, kLeft = 402, kGroup = 5;
  constexpr int32_t kLeastPlace = -30000;
  // A field that cannot be moved, and gives its place only when placed.
  struct fixed : tqfld {
    using tqfld::tqfld;
    bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                  fldval& result) override {
      if (groupnumber() != 0 || (attribute != kTop && attribute != kLeft))
        return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
      if (operation == kOpGet && !placed) return false;
      result.setlong(operation == kOpGet ? 40 : 0);
      return true;
    }
    bool placed = false;
  };
  auto boxrecord = objectrecord(tqbobj::kRect, 40, 50, 20, 10);
  auto linerecord = objectrecord(tqbobj::kLine, 10, 30, 70, 39);
  boxrecord->setlong(convrec::kObjGroup, kGroup);
  linerecord->setlong(convrec::kObjGroup, kGroup);
  std::unique_ptr<tqfBobj> box(tqfBobj::makedesignfld(top, boxrecord.get(), nullptr, 16390, 0));
  std::unique_ptr<tqfBobj> line(tqfBobj::makedesignfld(top, linerecord.get(), nullptr, 16391, 0));
  ASSERT_NE(box, nullptr);
  ASSERT_NE(line, nullptr);
  fldval result;
  ASSERT_TRUE(attrib(*box, kLeft, tqfld::kOpAssign, kLeastPlace, result));
  EXPECT_EQ(result.getlong(), 1) << "the line's left may stand at the least place";
  EXPECT_EQ(line->object()->rect.left, kLeastPlace);
  EXPECT_EQ(box->object()->rect.left, kLeastPlace + 30);
  ASSERT_TRUE(attrib(*box, kLeft, tqfld::kOpAssign, kLeastPlace - 1, result));
  EXPECT_EQ(result.getlong(), 0) << "the line would stand at 0";
  EXPECT_EQ(line->object()->rect.left, kLeastPlace) << "no member moved";
  EXPECT_EQ(box->object()->rect.left, kLeastPlace + 30);

  auto* still = fieldtest::makefield<fixed>(top, 0, qrect{5, 5, 15, 15});
  still->setgroupnumber(kGroup);
  ASSERT_TRUE(attrib(*box, kTop, tqfld::kOpGet, 0, result));
  EXPECT_EQ(result.getlong(), 30) << "the group's top is its placed members' least";
  still->placed = true;
  ASSERT_TRUE(attrib(*box, kTop, tqfld::kOpGet, 0, result));
  EXPECT_EQ(result.getlong(), 30);
  ASSERT_TRUE(attrib(*box, kTop, tqfld::kOpCanAssign, 0, result));
  EXPECT_EQ(result.getlong(), 0);
  ASSERT_TRUE(attrib(*box, kTop, tqfld::kOpAssign, 60, result));
  EXPECT_EQ(result.getlong(), 0) << "a member cannot move";
  EXPECT_EQ(box->object()->rect.top, 50) << "no member moved";
  EXPECT_EQ(line->object()->rect.top, 30);
  delete still;
}

// The property inspector shows again the lines a change reaches: a new
// kind takes other borders and colours, and a border style decides whether
// a line's pen can be set.
TEST_F(DesignWindow, TheInspectorShowsWhatAKindOrBorderStyleChangeReaches) {
  fieldtest::inspectorlog tools;
  auto record = objectrecord(tqbobj::kRect, 10, 10, 20, 20);
  std::unique_ptr<tqfBobj> field(tqfBobj::makefld(top, record.get(), nullptr));
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->kind(), tqfBobj::kKind);
  constexpr int32_t kLineKind = 70, kRaisedLine = 6;
  fldval result;
  ASSERT_TRUE(attrib(*field, 433, tqfld::kOpAssign, kLineKind, result));
  ASSERT_EQ(field->object()->kind, tqbobj::kLine);
  EXPECT_EQ(tools.shown, (std::vector<short>{494, 464, 416, 417}));
  tools.shown.clear();
  ASSERT_TRUE(attrib(*field, 494, tqfld::kOpAssign, kRaisedLine, result));
  ASSERT_EQ(field->object()->border.style, kRaisedLine);
  EXPECT_EQ(tools.shown, (std::vector<short>{469, 720}));
}

// The class editor's wrapper of a plain object erases nothing, so that
// the window shows round an oval; an object that is a field erases as
// fields do.
TEST_F(DesignWindow, OnlyAFieldObjectErasesItsBackground) {
  const pagedc page(40, 40);
  HDCstruct* const dc = page.dc;
  constexpr uint32_t kBehind = 0x123456;
  const auto erased = [&](tqfBobj* f) {
    const qrect all{0, 0, 39, 39};
    HBRUSHstruct* brush = GDIcreateBrush(0);
    GDIsetTextColor(dc, kBehind);
    GDIfillRect(dc, &all, brush);
    GDIdeleteObject(brush);
    EXPECT_TRUE(f->eraseBackGround(f->hwnd(), dc));
    return (GDIgetPixel(dc, 0, 0) & 0xFFFFFF) != kBehind;
  };
  auto record = objectrecord(tqbobj::kOval, 10, 10, 20, 20);
  tqfBobj* wrapper = tqfBobj::makedesignfld(top, record.get(), nullptr, 16390, 0);
  ASSERT_NE(wrapper, nullptr);
  ASSERT_NE(wrapper->object()->pattern, tqbobj::kNoFill);
  EXPECT_FALSE(erased(wrapper));
  delete wrapper;
  auto fieldrecord = objectrecord(19, 10, 10, 20, 20);
  fieldrecord->setlong(3, tqbobj::kOval);
  tqfBobj* field = tqfBobj::makefld(top, fieldrecord.get(), nullptr);
  ASSERT_NE(field, nullptr);
  EXPECT_TRUE(erased(field));
  delete field;
}

// The same window at run time.
class ScrolledWindow : public DesignWindow {
 protected:
  uchar design() const override { return 0; }
};

TEST_F(ScrolledWindow, ObjectsStandOffTheirPlacesByTheDistanceScrolled) {
  HWNDstruct* w = top->hwnd();
  WNDsetScrollRange(w, 1, 1, 20, 1, 0);
  WNDsetScrollPos(w, 1, 3, 0);
  WNDsetScrollRange(w, 0, 0, 20, 1, 0);
  WNDsetScrollPos(w, 0, 1, 0);
  qrect r{40, 30, 49, 39};
  tqbobj::offsetForScroll(w, r);
  EXPECT_EQ(r.top, 40 - 2 * top->scrollunit(1)) << "from the range's start";
  EXPECT_EQ(r.left, 30 - 1 * top->scrollunit(0));
  qrect unmoved{1, 2, 3, 4};
  tqbobj::offsetForScroll(nullptr, unmoved);
  EXPECT_EQ(unmoved.top, 1);
  // Painted where it stands now.
  GDI_init();
  HBITMAP page = GDIcreateBitmap(80, 60, 32);
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, page);
  tqbobj o;
  o.kind = tqbobj::kRect;
  o.border.pen.width = 0;
  o.backcolour = 0x0000FF;
  o.rect = qrect{40, 30, 49, 39};
  o.window = w;
  o.paint(dc);
  EXPECT_EQ(GDIgetPixel(dc, 30 - top->scrollunit(0), 40 - 2 * top->scrollunit(1)) & 0xFFFFFF, 0x0000FFu);
  EXPECT_NE(GDIgetPixel(dc, 39, 49) & 0xFFFFFF, 0x0000FFu);
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  GDIdeleteBitmap(page);
}

// The window of a class editor.
class DesignEditor : public DesignWindow {
 protected:
  int32_t windowkind() const override { return tqfld::kWindowEditorKind; }
  // A design wrapper of a rectangle whose object has ident.
  tqfBobj* wrapper(int16_t number, int32_t ident, tqfld* parent = nullptr) {
    auto record = objectrecord(tqbobj::kRect, 10, 10, 20, 10);
    tqfBobj* field = tqfBobj::makedesignfld(parent ? parent : top, record.get(), nullptr, number, 0);
    EXPECT_NE(field, nullptr);
    if (field) field->object()->ident = ident;
    return field;
  }
};

// The editor's field list finds a design wrapper by its name (its
// object's ident, as it has no user name) from when it is made until it
// goes; a user field by its user name, case ignored. A list showing no
// editor, or another window, hears of none.
TEST_F(DesignEditor, TheFieldListFindsAWrapperByItsNameUntilItGoes) {
  tqfWindowFieldList list(top);
  ASSERT_EQ(tqfWindowFieldList::smWindowFieldList, &list);
  tqfBobj* seven = wrapper(16385, 7);
  tqfBobj* eight = wrapper(16386, 8);
  FLDcreateStruct c;
  c.parent = top;
  c.insertafter = top->lastchild();
  c.fieldnumber = 3;
  c.rect = qrect{40, 10, 55, 60};
  auto* total = new tqfld(&c);
  ASSERT_TRUE(total->setup(&c));
  total->state(3) |= tqfld::kState3UserDefined;
  ASSERT_TRUE(top->setUdName(total, str255("Total", kCsetNative)));
  const struct {
    const char* name;
    tqfld* found;
  } names[] = {{"7", seven}, {"8", eight}, {"total", total}, {"9", nullptr}, {"16385", nullptr}};
  for (const auto& n : names) EXPECT_EQ(list.find(str255(n.name, kCsetNative)), n.found) << n.name;
  delete seven;
  EXPECT_EQ(list.find(str255("7", kCsetNative)), nullptr) << "forgotten when it goes";
  EXPECT_EQ(list.find(str255("8", kCsetNative)), eight);
  EXPECT_EQ(list.count(), 2u);
  // Loaded again, the list has a line for every field of the design.
  list.load(top);
  EXPECT_EQ(list.count(), 2u);
  EXPECT_EQ(list.find(str255("total", kCsetNative)), total);
  // A name taken out, and put in at a place, reach the list too.
  ASSERT_TRUE(top->delUdName(total));
  EXPECT_EQ(list.find(str255("total", kCsetNative)), nullptr);
  ASSERT_TRUE(top->insUdName(total, str255("Sum", kCsetNative)));
  EXPECT_EQ(list.find(str255("sum", kCsetNative)), total);
  tqfWindowFieldList::close(top);
  EXPECT_EQ(list.find(str255("8", kCsetNative)), nullptr) << "closed on the editor, it shows none";
  tqfBobj* nine = wrapper(16387, 9);
  EXPECT_EQ(list.find(str255("9", kCsetNative)), nullptr) << "a list showing none hears of none";
  delete nine;
}

// A design wrapper outside a class editor's window is in no field list.
TEST_F(DesignWindow, AWrapperOutsideAnEditorIsInNoFieldList) {
  tqfWindowFieldList list(top);
  auto record = objectrecord(tqbobj::kRect, 10, 10, 20, 10);
  tqfBobj* field = tqfBobj::makedesignfld(top, record.get(), nullptr, 16385, 0);
  ASSERT_NE(field, nullptr);
  field->object()->ident = 5;
  EXPECT_EQ(list.count(), 0u);
  EXPECT_EQ(list.find(str255("5", kCsetNative)), nullptr);
}

}  // namespace
