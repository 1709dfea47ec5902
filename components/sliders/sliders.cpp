// The sliders library: a tool palette (a grid of icon buttons of which one
// is selected) and a slider (a track icon with a thumb icon dragged to set
// a value). Both paint off-screen and copy the result into their window,
// follow the mouse with the mouse capture and tell the methods by event 1.

#include <cstdint>

#include "sdk/zemrasdk.h"

namespace {

// A component's number is also its resource id, and the component info answer derives it as 1999 +
// wParam, so 2000 and 2001 have to stay consecutive and in this order.
enum : int16_t { kResLibrary = 1000, kResToolPalette = 2000, kResSlider = 2001 };
constexpr int32_t kToolPalette = 2000, kSlider = 2001;
constexpr int16_t kComponents = 2;
constexpr int16_t kCompFlags = kExtKindField | kExtKindWindow;
constexpr int32_t kIconFlag = 0x02000000, kColourFlag = 0x01000000;

constexpr uint32_t kMsgPaint = 15;
constexpr uint32_t kMsgMouseMove = 512, kMsgLeftDown = 513, kMsgLeftUp = 514, kMsgDoubleClick = 515;
constexpr int32_t kLongExStyle = -20;
constexpr intptr_t kExStyleBit = 0x40000;
constexpr int32_t kTextColourBrush = 0;
constexpr uint8_t kNumberFlag = 1;
constexpr int32_t kClickEvent = 1;
constexpr int32_t kSplitMethod = 1;
constexpr int16_t kNoGrab = -1;

// These numbers tie the property tables to the objects: a table entry needs a case in property32
// or property16 of its class. Without one, reading the property yields an empty value and
// assigning it changes nothing, though both still answer 1.
enum : int32_t { kPalFrame = 1, kPalSelFrame, kPalColumns, kPalCount, kPalSelected, kPalWidth, kPalHeight,
                 kPalColour, kPalFirstTool };
enum : int32_t { kSliBack = 1, kSliThumb, kSliMin, kSliMax, kSliValue };

const ECOproperty kToolPalProperties[] = {
    {kPalFrame, 4000, kExtTypeInteger, kIconFlag, 0, 0, 0},  {kPalSelFrame, 4001, kExtTypeInteger, kIconFlag, 0, 0, 0},
    {kPalColumns, 4002, kExtTypeInteger, 0, 0, 0, 0},        {kPalCount, 4003, kExtTypeInteger, 0, 0, 0, 0},
    {kPalSelected, 4004, kExtTypeInteger, 0, 0, 0, 0},       {kPalWidth, 4005, kExtTypeInteger, 0, 0, 0, 0},
    {kPalHeight, 4006, kExtTypeInteger, 0, 0, 0, 0},         {kPalColour, 4007, kExtTypeInteger, kColourFlag, 0, 0, 0},
    {kPalFirstTool, 4008, kExtTypeInteger, 0, 0, 0, 0}};
const ECOproperty kSliderProperties[] = {
    {kSliBack, 4500, kExtTypeInteger, kIconFlag, 0, 0, 0}, {kSliThumb, 4501, kExtTypeInteger, kIconFlag, 0, 0, 0},
    {kSliMin, 4502, kExtTypeInteger, 0, 0, 0, 0},          {kSliMax, 4503, kExtTypeInteger, 0, 0, 0, 0},
    {kSliValue, 4504, kExtTypeInteger, 0, 0, 0, 0}};
const ECOmethodEvent kClickEvents[] = {{kClickEvent, 5000, 0, 0, 0, 0, 0}};
const ECOmethodEvent kSliderFuncs[] = {{kSplitMethod, 6000, 0, 0, 0, 0, 0}};

// The grab offset of a slider press (kNoGrab until the press is placed),
// and the palette button pressed at mouse down.
int16_t sStartVal = kNoGrab;
// Shared by all palettes of the library, as sStartVal is by all sliders. One copy is enough
// because both serve a single drag at a time, from the mouse down that sets them to the mouse up
// under the mouse capture.
int16_t sToolOrig = 0;

int32_t calledid(EXTCompInfo* eci) { return eci->parms ? eci->parms->id : 0; }
int16_t low16(int32_t v) { return static_cast<int16_t>(v); }

// The event, in true runtime only, run at once.
void clickMsg(HWNDstruct* window) {
  if (!ECOisZEMRAinTrueRuntime(window)) return;
  ECOhideTooltip(window);
  ECOsendEvent(window, kClickEvent, nullptr, 0, kExtEventNow);
}

// Holds what both controls share: window, library, painting and property access. A subclass
// supplies paintContent, checkMouse and a pointer to the field behind a property number, so
// attributeSupport can read and write fields without knowing the class.
class tqfBaseObject {
 public:
  explicit tqfBaseObject(HWNDstruct* w) : window(w) {
    // The bit is or-ed into the current extended style so that the window's other style bits
    // survive.
    WNDsetWindowLong(window, kLongExStyle, WNDgetWindowLong(window, kLongExStyle) | kExStyleBit);
  }
  // Has to be virtual, since the destruct message deletes both controls through a base pointer.
  virtual ~tqfBaseObject() = default;
  tqfBaseObject(const tqfBaseObject&) = delete;
  tqfBaseObject& operator=(const tqfBaseObject&) = delete;
  void setLibrary(tqappfile* lib) { library = lib; }

  // Paints off-screen and copies the bitmap onto the window.
  virtual bool paint();
  virtual intptr_t attributeSupport(uint32_t message, EXTCompInfo* eci);
  virtual intptr_t checkMouse(uint32_t, qpoint) { return 0; }
  virtual void functionSupport(EXTCompInfo*) {}

 protected:
  // The content, onto dc whose bitmap covers the client area.
  virtual void paintContent(HDCstruct*, const qrect&) {}
  // The property's field, null for another number.
  virtual int32_t* property32(int32_t) { return nullptr; }
  virtual int16_t* property16(int32_t) { return nullptr; }

  HWNDstruct* window;
  // Null until construct calls setLibrary after inserting the object. The icons are looked up
  // through it, so nothing may draw before then.
  tqappfile* library = nullptr;
};

bool tqfBaseObject::paint() {
  qrect client;
  WNDgetClientRect(window, &client);
  // The client rectangle includes its right and bottom edges, hence the + 1: edges 0 to 99 need a
  // bitmap 100 wide.
  HPIXMAPstruct* bitmap = GDIcreateBitmap(client.right - client.left + 1, client.bottom - client.top + 1, 0);
  HDCstruct* temp = GDIgetTempDC();
  HPIXMAPstruct* before = temp && bitmap ? GDIselectBitmap(temp, bitmap) : nullptr;
  // Content is drawn before the paint begins, so the window receives one finished picture. If the
  // bitmap or the temporary context could not be had, this and the copy are skipped, but the paint
  // is still begun and ended.
  if (temp && bitmap) paintContent(temp, client);
  WNDpaintStruct ps;
  WNDbeginPaint(window, &ps);
  if (ps.dc && temp && bitmap) {
    qrect from = client, to = client;
    GDIcopyBits(temp, ps.dc, &from, &to, 0);
  }
  // Number and knobs go straight onto the window after the copy, which would otherwise cover them.
  if (ps.dc && ECOisShowNumber(window)) ECOdrawNumberEx(window, ps.dc, kNumberFlag);
  if (ps.dc) ECOdrawMultiKnobs(window, ps.dc);
  WNDendPaint(window, &ps);
  // The bitmap has to leave the temporary context before it is deleted, so the earlier one is
  // selected back first.
  if (temp && bitmap) GDIselectBitmap(temp, before);
  if (bitmap) GDIdeleteBitmap(bitmap);
  return true;
}

// Answers three messages. Can-assign is yes for every property; get returns the field as the
// result parameter; whatever remains is taken as set, with the new value in parameter 1. At most
// one of the two pointers is non-null, because no number has a case in both lookups of a class.
intptr_t tqfBaseObject::attributeSupport(uint32_t message, EXTCompInfo* eci) {
  if (message == kCompCanAssign) return 1;
  const int32_t id = calledid(eci);
  int32_t* wide = property32(id);
  int16_t* narrow = property16(id);
  if (message == kCompGetProperty) {
    EXTfldval v;
    if (wide) v.setLong(*wide);
    if (narrow) v.setLong(*narrow);
    ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
    return 1;
  }
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (!p || !p->value) return 0;
  const int32_t value = EXTfldval(p->value).getLong();
  if (wide) *wide = value;
  // Narrow fields keep the low sixteen bits of the value, so 65537 is stored as 1.
  if (narrow) *narrow = low16(value);
  // An assignment asks for a repaint but sends no event; event 1 comes from the mouse handling
  // alone.
  if (wide || narrow) WNDinvalidateRect(window, nullptr);
  return 1;
}

// An icon's rectangle at its own picture size.
qrect iconRect(const EXTBMPref& icon, int32_t id) {
  qrect r{};
  icon.getRect(&r, EXTBMPref::getBmpSize(id));
  return r;
}

// ---------------------------------------------------------------- slider

class tqfSliderPal final : public tqfBaseObject {
 public:
  using tqfBaseObject::tqfBaseObject;
  intptr_t checkMouse(uint32_t message, qpoint at) override;
  void functionSupport(EXTCompInfo* eci) override;

 protected:
  void paintContent(HDCstruct* dc, const qrect&) override;
  int32_t* property32(int32_t id) override {
    switch (id) {
      case kSliBack: return &backIcon;
      case kSliThumb: return &thumbIcon;
      case kSliMin: return &minimum;
      case kSliMax: return &maximum;
      case kSliValue: return &value;
      default: return nullptr;
    }
  }

 private:
  void setPos(qpoint at);

  int32_t backIcon = 0;
  int32_t thumbIcon = 0;
  int32_t minimum = 0;
  int32_t maximum = 255;
  int32_t value = 128;
  // Pixels per unit of value, computed in paintContent and read by setPos. It stays 0 until the
  // slider has been painted with a non-empty range, and setPos ignores the mouse while it is 0.
  double scale = 0;
};

// The thumb stands at its share of the range from the minimum (the value
// less the minimum, scaled), so that a range not starting at 0 still fits.
void tqfSliderPal::paintContent(HDCstruct* dc, const qrect&) {
  EXTBMPref back(backIcon, 0, library), thumb(thumbIcon, 0, library);
  qrect backRect = iconRect(back, backIcon), thumbRect = iconRect(thumb, thumbIcon);
  back.draw(dc, &backRect, EXTBMPref::getBmpSize(backIcon), 0, false, 0xFFFFFFFFu, false, 0, 0);
  // An empty range leaves the track without a thumb and avoids dividing by zero below; setPos has
  // the same test.
  if (maximum == minimum) return;
  // The thumb's own width is taken off the track so that it ends flush at the maximum. With a
  // track of 220, a thumb of 20 and a range of 100 to 200, the scale is 200 / 100 = 2, and value
  // 150 puts the thumb 100 pixels along.
  scale = static_cast<double>((backRect.right - backRect.left) - (thumbRect.right - thumbRect.left)) /
          static_cast<double>(maximum - minimum);
  const auto shift = static_cast<int32_t>(scale * (value - minimum));
  thumbRect.left += shift;
  thumbRect.right += shift;
  thumb.draw(dc, &thumbRect, EXTBMPref::getBmpSize(thumbIcon), 0, false, 0xFFFFFFFFu, false, 0, 0);
}

// Turns a mouse position into a value, reversing the scaling of paintContent. The first call after
// a press also fixes the grab offset, and later calls of the same drag reuse it. A position that
// leaves the value unchanged sends no event.
void tqfSliderPal::setPos(qpoint at) {
  if (maximum == minimum || scale == 0) return;
  const auto mouse = static_cast<int32_t>(at.h / scale) + minimum;
  EXTBMPref thumb(thumbIcon, 0, library);
  qrect span = iconRect(thumb, thumbIcon);
  const auto shift = static_cast<int32_t>(scale * (value - minimum));
  span.left += shift;
  span.right += shift;
  // A press on the thumb remembers how far into it the mouse is, so the thumb does not jump. With
  // scale 2, minimum 100 and value 150, a press at 110 maps to 155 and gives offset 5; dragging to
  // 130 maps to 165 and yields 160. A press beside the thumb takes offset 0, and the value jumps
  // to the mouse.
  if (sStartVal == kNoGrab) sStartVal = at.h < span.left || at.h > span.right ? 0 : low16(mouse - value);
  int32_t next = mouse - sStartVal;
  if (next < minimum) next = minimum;
  if (next > maximum) next = maximum;
  if (next == value) return;
  // Stored before the event is sent, because the event runs at once and its method may read the
  // value property.
  value = next;
  clickMsg(window);
  WNDredrawWindow(window, nullptr, kWNDredrawNow);
}

intptr_t tqfSliderPal::checkMouse(uint32_t message, qpoint at) {
  switch (message) {
    case kMsgLeftDown:
    case kMsgDoubleClick:
      // Redrawing first brings scale up to date with the current icons and range, which setPos
      // needs just below.
      WNDredrawWindow(window, nullptr, kWNDredrawNow);
      WNDsetCapture(window, kWNDcaptureMouse);
      sStartVal = kNoGrab;
      setPos(at);
      return 1;
    case kMsgMouseMove:
      // Moves without the capture belong to no drag and leave the value alone.
      if (!WNDhasCapture(window, kWNDcaptureMouse)) return 1;
      setPos(at);
      WNDredrawWindow(window, nullptr, kWNDredrawNow);
      return 1;
    case kMsgLeftUp:
      // The end of a press sends one more event even if the value did not change, so a plain click
      // on the thumb is reported too.
      clickMsg(window);
      WNDreleaseCapture(kWNDcaptureMouse);
      WNDredrawWindow(window, nullptr, kWNDredrawNow);
      return 1;
    default: return 0;
  }
}

// Method 1: the integer's three lowest bytes into parameters 2 to 4.
void tqfSliderPal::functionSupport(EXTCompInfo* eci) {
  if (calledid(eci) != kSplitMethod) return;
  tag_EXTParamInfo* first = ECOfindParamNum(eci, 1);
  if (!first || !first->value) return;
  // Unsigned, so the shifts below bring in zeros for a negative integer as well.
  const auto whole = static_cast<uint32_t>(EXTfldval(first->value).getLong());
  for (int16_t n = 2; n <= 4; ++n) {
    tag_EXTParamInfo* p = ECOfindParamNum(eci, n);
    if (!p || !p->value) continue;
    // Parameter 2 takes the lowest byte: 0x112233 gives 51 (0x33), 34 (0x22) and 17 (0x11). A
    // parameter that was not passed is skipped and the others are still filled. The changed mark
    // tells the caller's side that the parameter has a new value.
    EXTfldval(p->value).setLong(static_cast<int32_t>((whole >> (8 * (n - 2))) & 0xFF));
    ECOsetParameterChanged(eci, n);
  }
}

// ---------------------------------------------------------------- tool palette

class tqfToolPal final : public tqfBaseObject {
 public:
  using tqfBaseObject::tqfBaseObject;
  intptr_t checkMouse(uint32_t message, qpoint at) override;

 protected:
  void paintContent(HDCstruct* dc, const qrect& client) override;
  int32_t* property32(int32_t id) override {
    switch (id) {
      case kPalFrame: return &frameIcon;
      case kPalSelFrame: return &selFrameIcon;
      case kPalColour: return &background;
      case kPalFirstTool: return &firstTool;
      default: return nullptr;
    }
  }
  int16_t* property16(int32_t id) override {
    switch (id) {
      case kPalColumns: return &columns;
      case kPalSelected: return &selected;
      case kPalWidth: return &buttonWidth;
      case kPalHeight: return &buttonHeight;
      case kPalCount: return &buttonCount;
      default: return nullptr;
    }
  }

 private:
  qrect cell(int16_t n) const;
  int16_t findButton(qpoint at) const;

  int16_t columns = 2;
  int32_t frameIcon = 0;
  int32_t selFrameIcon = 0;
  int16_t selected = 1;
  int16_t buttonWidth = 0;
  int16_t buttonHeight = 0;
  int16_t buttonCount = 0;
  int32_t background = 0;
  int32_t firstTool = 0;
  // The button held down at the moment, 0 for none. It becomes the selection at mouse up, so
  // dragging off the buttons before releasing keeps the old selection.
  int16_t pressed = 0;
};

// Buttons count from 1, row by row, and both edges of a cell belong to it. With 3 columns of 20 by
// 16 pixels, button 5 is in row 1, column 1: left 20, right 39, top 16, bottom 31. Without a
// positive column count the cells all coincide at the top left, which avoids dividing by zero.
qrect tqfToolPal::cell(int16_t n) const {
  const int32_t row = columns > 0 ? (n - 1) / columns : 0, column = columns > 0 ? (n - 1) % columns : 0;
  qrect r;
  r.top = row * buttonHeight;
  r.left = column * buttonWidth;
  r.bottom = r.top + buttonHeight - 1;
  r.right = r.left + buttonWidth - 1;
  return r;
}

// Returns 0 when no cell holds the point. Buttons of width or height 0 are never hit, since their
// last edge lies before their first.
int16_t tqfToolPal::findButton(qpoint at) const {
  for (int16_t n = 1; n <= buttonCount; ++n) {
    const qrect r = cell(n);
    if (at.h >= r.left && at.h <= r.right && at.v >= r.top && at.v <= r.bottom) return n;
  }
  return 0;
}

void tqfToolPal::paintContent(HDCstruct* dc, const qrect& client) {
  // The stock brush fills in the context's text colour, so the background colour has to be set
  // before the fill.
  GDIsetTextColor(dc, static_cast<uint32_t>(background));
  qrect all = client;
  GDIfillRect(dc, &all, GDIgetStockBrush(kTextColourBrush));
  for (int16_t n = 1; n <= buttonCount; ++n) {
    const bool down = (pressed != 0 && n == pressed) || n == selected;
    const int32_t frame = down ? selFrameIcon : frameIcon;
    // Without a frame icon the whole button is left out, its tool icon included.
    if (frame == 0) continue;
    qrect r = cell(n);
    EXTBMPref frameRef(frame, 0, library);
    frameRef.draw(dc, &r, EXTBMPref::getBmpSize(frame), 0, false, 0xFFFFFFFFu, false, 0, 0);
    const int32_t tool = firstTool + n - 1;
    EXTBMPref toolRef(tool, 0, library);
    const qrect own = iconRect(toolRef, tool);
    // Half the difference between icon and cell, negative for a smaller icon. An icon height of 15
    // in a button of 25 gives -5, and subtracting that moves the top down by 5.
    const auto up = static_cast<int16_t>(((own.bottom - own.top) - buttonHeight) / 2);
    const auto across = static_cast<int16_t>(((own.right - own.left) - buttonWidth) / 2);
    // The icon's own rectangle placed over the cell, centred.
    r.top -= up;
    r.left -= across;
    r.bottom = r.top + (own.bottom - own.top);
    r.right = r.left + (own.right - own.left);
    toolRef.draw(dc, &r, EXTBMPref::getBmpSize(tool), 0, false, 0xFFFFFFFFu, false, 2, 2);
  }
}

intptr_t tqfToolPal::checkMouse(uint32_t message, qpoint at) {
  switch (message) {
    case kMsgLeftDown:
    case kMsgDoubleClick:
      // Remembered twice: pressed follows the mouse during the drag, while sToolOrig keeps the
      // button where it began.
      pressed = sToolOrig = findButton(at);
      WNDredrawWindow(window, nullptr, kWNDredrawNow);
      WNDsetCapture(window, kWNDcaptureMouse);
      return 1;
    case kMsgMouseMove: {
      if (!WNDhasCapture(window, kWNDcaptureMouse)) return 1;
      const int16_t over = findButton(at);
      int16_t next = pressed;
      // Leaving the buttons releases the pressed one, and coming back to the original presses it
      // again. Over a different button the state stays as it was, so a drag cannot press a second
      // button.
      if (over == 0)
        next = 0;
      else if (over == sToolOrig)
        next = over;
      // Redrawing on a change alone spares a full repaint for every mouse move.
      if (next != pressed) {
        pressed = next;
        WNDredrawWindow(window, nullptr, kWNDredrawNow);
      }
      return 1;
    }
    case kMsgLeftUp:
      WNDreleaseCapture(kWNDcaptureMouse);
      // The selection is stored before the event, whose method may read it. The event is sent
      // whenever some button is selected, so releasing off the buttons also reports, with the
      // selection unchanged.
      if (pressed != 0) selected = pressed;
      pressed = 0;
      if (selected != 0 && !ECOisDesign(window)) clickMsg(window);
      WNDredrawWindow(window, nullptr, kWNDredrawNow);
      return 1;
    default: return 0;
  }
}

// ---------------------------------------------------------------- entry

tqfBaseObject* find(EXTCompInfo* eci, HWNDstruct* window) {
  // Objects are inserted as tqfBaseObject pointers, so they have to be cast back to that same type
  // here and at destruct.
  return static_cast<tqfBaseObject*>(ECOfindObject(eci, window));
}
bool ours(int32_t id) { return id == kToolPalette || id == kSlider; }
intptr_t lowByte(int32_t answer) { return answer & 0xFF; }

intptr_t construct(HWNDstruct* window, EXTCompInfo* eci) {
  tqfBaseObject* object = nullptr;
  if (eci->compid == kToolPalette) object = new tqfToolPal(window);
  if (eci->compid == kSlider) object = new tqfSliderPal(window);
  if (object) {
    ECOinsertObject(eci, window, object);
    object->setLibrary(ECOgetApp(eci->called));
  }
  return 1;
}

// Passes a mouse message to the object, except in design mode. Its result is not used:
// GenericWndProc goes on to the default window procedure either way.
intptr_t mouse(HWNDstruct* window, uint32_t message, intptr_t lParam, EXTCompInfo* eci) {
  if (ours(eci->compid) && !ECOisDesign(window)) {
    if (tqfBaseObject* o = find(eci, window)) {
      const auto packed = static_cast<uint32_t>(lParam);
      qpoint at;
      // The low word is the vertical position and the high word the horizontal. Going through
      // int16_t keeps the sign, as a captured drag can leave the window to the left or the top:
      // 0xFFFF becomes -1.
      at.v = static_cast<int16_t>(packed & 0xFFFF);
      at.h = static_cast<int16_t>(packed >> 16);
      o->checkMouse(message, at);
      WNDsetCursor(kWNDcursorArrow);
    }
  }
  return -1;
}

}  // namespace

ZEMRA_EXPORT intptr_t GenericWndProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                     EXTCompInfo* eci) {
  // Comes before all other library calls in this procedure.
  ECOsetupCallbacks(window, eci);
  const int32_t id = eci ? eci->compid : 0;
  switch (message) {
    case kMsgPaint:
      if (tqfBaseObject* o = find(eci, window); o && o->paint()) return 1;
      break;
    case kMsgMouseMove:
    case kMsgLeftDown:
    case kMsgLeftUp:
    case kMsgDoubleClick: mouse(window, message, lParam, eci); break;
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, kComponents);
    case kCompComponentInfo:
      return wParam >= 1 && wParam <= 2
                 ? ECOreturnCompID(gInstLib, eci, static_cast<int16_t>(1999 + wParam), kCompFlags)
                 : 0;
    case kCompProperties:
      // The literal count has to match the table, here 9 entries and 5 for the slider below; a new
      // property means changing both.
      if (id == kToolPalette) return lowByte(ECOreturnProperties(gInstLib, eci, kToolPalProperties, 9));
      if (id == kSlider) return lowByte(ECOreturnProperties(gInstLib, eci, kSliderProperties, 5));
      break;
    case kCompEvents:
      if (ours(id)) return lowByte(ECOreturnMethodEvents(gInstLib, eci, kClickEvents, 1));
      break;
    case kCompMethods:
      if (id == kSlider) return lowByte(ECOreturnMethodEvents(gInstLib, eci, kSliderFuncs, 1));
      break;
    case kCompSetProperty:
    case kCompCanAssign:
    case kCompGetProperty: {
      tqfBaseObject* o = find(eci, window);
      return o ? o->attributeSupport(message, eci) : 0;
    }
    case kCompIcon: return ours(id) ? lowByte(ECOreturnIcon(gInstLib, eci, 1)) : 0;
    case kCompCallMethod:
      if (tqfBaseObject* o = find(eci, window)) o->functionSupport(eci);
      return 1;
    case kCompConstruct: return construct(window, eci);
    case kCompDestruct:
      if (ours(id)) delete static_cast<tqfBaseObject*>(ECOremoveObject(eci, window));
      return 1;
    case kCompLoadFlags:
    case kCompUnload: return 1;
    default: break;
  }
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}
