#pragma once
// What the tests of the text and list fields share: a window on the
// offscreen window layer whose field events are recorded by code, keys
// and mouse events at points of a field's client area (with a modifier
// held), a field's attributes read and set through the notation, and the
// program's pictures drawn as squares.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/util/keys.h"
#include "engine/edwc.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/tqcfld.h"
#include "fields/tests/fieldwindowfx.h"
#include "platform/fonts.h"
#include "platform/keyboard.h"
#include "platform/textdraw.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace fieldtest {

inline qfnt sansfont(int16_t size) { return qfnt{size, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}; }

// A list of no lines (the caller's) with a column of each type given, the
// texts of any length.
inline lsttype* emptylist(std::initializer_list<ffttype> types) {
  short err = 0;
  auto* l = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  for (ffttype t : types) {
    finfotype info;
    info.type = t;
    if (t == kCharacter) info.length = finfotype::kMaxVarLength;
    l->addcol(static_cast<short>(l->colcnt() + 1), info, nullptr);
  }
  return l;
}

// The events that reached the field methods, by code, one code refused if
// asked; a click's bringing its window to the front (7) is the window's,
// not left here.
class eventcodes : public edwcservice {
 public:
  tqfld* userfield(tqfld* f) override { return f; }
  int32_t fieldident(tqfld* f) override { return tqfld::isValid(f) ? f->uniqueid() : 0; }
  bool fieldvalid(tqfld* f, int32_t ident) override { return tqfld::isValid(f, ident); }
  bool fieldhandler(tqfld*, int32_t code, edwchandler&, short&, short& state) override {
    if (code != kWindowToFront) codes.push_back(code);
    // The event of code discard is refused (its method answers false).
    if (tqcEdwc* e = tqcEdwc::current(); e && code == discard) e->outcome = tqcEdwc::kDiscard;
    state = tqcEdwc::kLastLevel;
    return false;
  }
  std::vector<int32_t> codes;
  int32_t discard = 0;

 private:
  static constexpr int32_t kWindowToFront = 7;
};

// The program's pictures as a square of 16 pixels for any icon, placed
// as asked; the last icon asked for is noted.
class squares : public GDIpictureDrawer {
 public:
  squares() : before(GDIsetPictureDrawer(this)) {}
  ~squares() override { GDIsetPictureDrawer(before); }
  squares(const squares&) = delete;
  squares& operator=(const squares&) = delete;
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
  void drawPicture(HDCstruct* dc, int32_t id, qrect& rect, int32_t hjst, int32_t vjst, bool, bool draw, tqappfile*,
                   uchar*) override {
    last = id;
    constexpr int32_t kSide = 16;
    const int32_t left = hjst == kJstCentre ? rect.left + (rect.right - rect.left + 1 - kSide) / 2 : rect.left;
    const int32_t top = vjst == kJstCentre ? rect.top + (rect.bottom - rect.top + 1 - kSide) / 2 : rect.top;
    if (draw) theme::fill(dc, qrect{top, left, top + kSide - 1, left + kSide - 1}, 0xFF0000);
  }
  int32_t last = 0;
  GDIpictureDrawer* const before;
};

// A window of width by height in enter-data mode.
template <int32_t Width, int32_t Height>
class textfieldfx : public fieldwindowfx<enterwindow> {
 protected:
  void SetUp() override {
    startevents(&events);
    makewindow(new enterwindow(), Width, Height);
  }
  void TearDown() override {
    dropwindow();
    stopevents();
  }
  // A field's creation record: number 1 at r, visible with the style, a
  // one-pixel border.
  FLDcreateStruct place(const qrect& r, uint32_t style) {
    FLDcreateStruct c;
    c.parent = top;
    c.insertafter = top->lastchild();
    c.fieldnumber = 1;
    c.rect = r;
    c.style = kWSvisible | style;
    c.border = WNDborderStruct(1);
    return c;
  }
  // A field of class F made there, in 11-point DejaVu Sans on white.
  template <class F>
  F* made(const qrect& r, uint32_t style) {
    FLDcreateStruct c = place(r, style);
    auto* f = new F(&c);
    f->setTextSpec(GDItextSpecStruct{sansfont(11), 0, 0, 0x000000});
    f->setBackgroundFill(0, 0, 0xFFFFFF);
    EXPECT_TRUE(f->setup(&c));
    return f;
  }
  void key(vchar vk, uchar shift = 0, uchar option = 0, uchar control = 0) {
    qkey k = makekey(vk, shift, option, control);
    WNDdoKeyMessage(&k, kWMkeyDown);
    WNDdoKeyMessage(&k, kWMkeyUp);
    wndevents::updateWindows();
  }
  // The modifier held through a mouse event.
  static constexpr int kNoKey = 0, kShift = 1, kControl = 2;
  // A press, move or release at a point of a field's client area.
  void mouse(tqfld* f, int32_t x, int32_t y, uint32_t type, uint8_t clicks = 1, int held = kNoKey) {
    qpoint p{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    WNDmapWindowPoint(f->hwnd(), top->hwnd(), &p);
    setkeystate(kKeyShift, held == kShift);
    setkeystate(kKeyControl, held == kControl);
    if (type == SDL_MOUSEMOTION) motion(p.h, p.v, SDL_BUTTON_LMASK);
    else button_(type, p.h, p.v, clicks);
    wndevents::dispatchEvents(0);
    wndevents::updateWindows();
    setkeystate(kKeyShift, false);
    setkeystate(kKeyControl, false);
  }
  void click(tqfld* f, int32_t x, int32_t y, int held = kNoKey) {
    mouse(f, x, y, SDL_MOUSEBUTTONDOWN, 1, held);
    mouse(f, x, y, SDL_MOUSEBUTTONUP, 1, held);
  }
  // An attribute of a field got (true when the field answers it).
  bool get(tqfld* f, short attribute, fldval& result) {
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    valpasstype vp(&item, loc, nullptr, -1);
    vp.location = &loc;
    return f->udAttrib(&item, attribute, tqfld::kOpGet, 0, vp, result);
  }
  int32_t getlong(tqfld* f, short attribute) {
    fldval result;
    EXPECT_TRUE(get(f, attribute, result)) << attribute;
    return result.getlong();
  }
  std::string gettext(tqfld* f, short attribute) {
    fldval result;
    EXPECT_TRUE(get(f, attribute, result)) << attribute;
    str255 s;
    result.getchar(s, 0);
    return std::string(s.view());
  }
  void assigntext(tqfld* f, short attribute, const std::string& value) {
    fldval given;
    given.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(value.data()), static_cast<int32_t>(value.size()), 0);
    assign(f, attribute, given);
  }
  void assign(tqfld* f, short attribute, fldval& given) { assignanswer(f, attribute, given); }
  // The field's answer to the assignment (1 taken, 0 refused).
  int32_t assignanswer(tqfld* f, short attribute, fldval& given) {
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    fldval* parms[1] = {&given};
    valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
    vp.location = &loc;
    fldval result;
    EXPECT_TRUE(f->udAttrib(&item, attribute, tqfld::kOpAssign, 0, vp, result)) << attribute;
    return result.getlong();
  }
  eventcodes events;
};

// A method of a field (attribute asked with kOpGet) called with the
// parameters: its value (result as given where it gives no answer).
inline fldval callvalue(tqfld* f, short attribute, std::vector<fldval> parameters, fldval result = fldval()) {
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  locptype loc;
  std::vector<fldval*> pointers;
  for (fldval& v : parameters) pointers.push_back(&v);
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(pointers.data()), -static_cast<int32_t>(pointers.size()));
  vp.location = &loc;
  EXPECT_TRUE(f->udAttrib(&item, attribute, tqfld::kOpGet, 0, vp, result)) << attribute;
  return result;
}
// The same answering its number, or none where it gives no answer.
inline int32_t callnumber(tqfld* f, short attribute, std::vector<fldval> parameters, int32_t none = -1) {
  fldval result;
  result.setlong(none);
  return callvalue(f, attribute, std::move(parameters), result).getlong();
}

// An item naming a field, as the window layer's view gives it (copies
// name the same field): install fielditem::field with setfielditemview.
struct fielditem : tqitemref {
  explicit fielditem(tqfld* f) : tqitemref(tqitemref::kPlainItem, nullptr, 0), target(f) {}
  tqitemref* dup1(int32_t*) const override { return new fielditem(target); }
  static tqfld* field(tqitemref* item) {
    auto* named = dynamic_cast<fielditem*>(item);
    return named ? named->target : nullptr;
  }
  tqfld* target;
};

}  // namespace fieldtest
