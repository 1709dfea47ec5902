// The picture list component: a list field of the program whose lines it
// draws itself, in colours of its own for plain, selected and hot lines,
// with separator rows under each line, optional hot tracking of the line
// under the mouse, a method that redraws a line closing and opening, and
// a method that scrolls the list. Its picture drop list is a drop list of
// the program whose closed line and open lines it draws the same way.

#include <cstdint>

#include "sdk/zemrasdk.h"

namespace {

// Draws the lines of list and drop list fields from the colours, heights and font style kept in a
// tqfListObject, one for each window. ListWndProc serves both components: it describes them to the
// program, finds the window's object and passes on properties, methods, mouse moves and requests
// to draw a line. A mouse move only records the hot line and has the old and new lines redrawn;
// drawSingleLine then chooses colours and font from the stored state. The line height is held both
// here and by the list itself, and the two have to stay equal.
enum : int16_t { kResLibrary = 1000, kResComponent = 2000, kResDropComponent = 2001 };
// The numbers must run without gaps, because attributeSupport tells a known property by the range
// from first to last.
enum : int32_t {
  kPropLineColour = 1,
  kPropSelectedColour,
  kPropLineHeight,
  kPropSeparatorHeight,
  kPropHotTracking,
  kPropHotTextColour,
  kPropHotLineColour,
  kPropHotFontStyle,
};
constexpr int32_t kColourFlag = 0x01000000;
constexpr int32_t kFontStyleFlags = 0x60080000;
constexpr int32_t kFirstFontStyle = 160, kLastFontStyle = 163;
const ECOproperty kPicListProperties[] = {
    {kPropLineColour, 4000, kExtTypeInteger, kColourFlag, 0, 0, 0},
    {kPropSelectedColour, 4001, kExtTypeInteger, kColourFlag, 0, 0, 0},
    {kPropLineHeight, 4002, kExtTypeInteger, 0, 0, 0, 0},
    {kPropSeparatorHeight, 4003, kExtTypeInteger, 0, 0, 0, 0},
    {kPropHotTracking, 4004, kExtTypeBoolean, 0, 0, 0, 0},
    {kPropHotTextColour, 4005, kExtTypeInteger, kColourFlag, 0, 0, 0},
    {kPropHotLineColour, 4006, kExtTypeInteger, kColourFlag, 0, 0, 0},
    {kPropHotFontStyle, 4007, kExtTypeInteger, kFontStyleFlags, 0, kFirstFontStyle, kLastFontStyle},
};
constexpr int16_t kPropertyCount = sizeof kPicListProperties / sizeof kPicListProperties[0];

enum : int32_t { kMethodSwapLine = 1, kMethodScroll = 2 };
ECOparam kSwapParams[] = {
    {8000, kExtTypeInteger, 0, 0}, {8001, kExtTypeBoolean, 0, 0}, {8002, kExtTypeCharacter, 0, 0}};
ECOparam kScrollParams[] = {{8011, kExtTypeBoolean, 0, 0}, {8012, kExtTypeInteger, 0, 0}};
const ECOmethodEvent kFilterLstFunctions[] = {
    {kMethodSwapLine, 6000, 0, 3, kSwapParams, 0, 0},
    {kMethodScroll, 6001, 0, 2, kScrollParams, 0, 0},
};

// The component flags: the field each builds on in the low six bits (3
// the list, 7 the drop list), both with a window of their own.
constexpr int16_t kCompFlags = kExtKindWindow | 3;
constexpr int16_t kDropCompFlags = kExtKindWindow | 7;
constexpr uint32_t kMsgMouseMove = 512;
constexpr uint32_t kMsgHScroll = 0x114, kMsgVScroll = 0x115;
constexpr int16_t kVerticalBar = 1;

// The colours and sizes a new field starts with.
constexpr uint32_t kDefaultLineColour = 0x80000005;
constexpr uint32_t kDefaultSelectedColour = 0x80000029;
constexpr uint32_t kDefaultHotTextColour = 0x80000026;
// The hot line colour that means the hot line has no background of its own.
constexpr uint32_t kNoHotLineColour = 0x80000031;
constexpr int32_t kDefaultLineHeight = 18;
// A line height of 0 given to the property.
constexpr int32_t kZeroLineHeight = 14;

// The field's own attributes the lines use.
constexpr int16_t kAttSeparatorColour = extatt::kAttBackColour;
constexpr int16_t kAttTextColour = extatt::kAttTextColour;
constexpr int16_t kAttFont = extatt::kAttFontNumber;
constexpr int16_t kAttFontSize = extatt::kAttFontSize;
constexpr int16_t kAttFontStyle = extatt::kAttTextStyle;

constexpr int32_t kTextIndent = 2;
constexpr int32_t kStepMs = 22;
constexpr int32_t kTextColourBrush = 0;

class tqfListObject {
 public:
  // The list is told the default height at once, so that its rows and the positions worked out
  // here agree before the property is ever set.
  explicit tqfListObject(HWNDstruct* w) : window(w) { ECOlistSetLineHeight(window, lineHeight); }
  intptr_t attributeSupport(uint32_t message, EXTCompInfo* eci);
  intptr_t functionSupport(EXTCompInfo* eci);
  intptr_t drawSingleLine(EXTCompInfo* eci, const EXTListLineInfo* info);
  void doMouseMove(intptr_t lParam);

 private:
  void swapLine(int32_t line, bool selected, EXTfldval& text);
  int32_t member(int32_t property) const;
  void setMember(int32_t property, int32_t value);
  uint32_t attributeColour(int16_t attribute) const;
  // A font of the field's font attributes with style; deleted by the
  // caller.
  HFONTstruct* makeFont(uint8_t style) const;
  // The line's rectangle: the client area's width, line's rows as the list
  // scrolls.
  qrect lineRect(int32_t line) const;

  HWNDstruct* window;
  uint32_t lineColour = kDefaultLineColour;
  uint32_t selectedColour = kDefaultSelectedColour;
  uint32_t hotTextColour = kDefaultHotTextColour;
  uint8_t hotFontStyle = 0;
  int16_t lineHeight = kDefaultLineHeight;
  int16_t separatorHeight = 1;
  uint32_t hotLineColour = kNoHotLineColour;
  uint8_t hotTracking = 0;
  // Counts from 1; 0 means no line has been under the mouse yet. It follows the mouse even with
  // hot tracking off, and drawSingleLine decides whether it shows.
  int32_t hotLine = 0;
};

int32_t calledid(EXTCompInfo* eci) { return eci->parms ? eci->parms->id : 0; }

int32_t tqfListObject::member(int32_t property) const {
  switch (property) {
    case kPropLineColour: return static_cast<int32_t>(lineColour);
    case kPropSelectedColour: return static_cast<int32_t>(selectedColour);
    case kPropLineHeight: return lineHeight;
    case kPropSeparatorHeight: return separatorHeight;
    case kPropHotTracking: return hotTracking;
    case kPropHotTextColour: return static_cast<int32_t>(hotTextColour);
    case kPropHotLineColour: return static_cast<int32_t>(hotLineColour);
    case kPropHotFontStyle: return hotFontStyle;
    default: return 0;
  }
}

void tqfListObject::setMember(int32_t property, int32_t value) {
  switch (property) {
    case kPropLineColour: lineColour = static_cast<uint32_t>(value); break;
    case kPropSelectedColour: selectedColour = static_cast<uint32_t>(value); break;
    case kPropLineHeight:
      // A height of 0 is stored as 14. The list has to be given the stored value, or its rows and
      // the rectangles from lineRect would drift apart.
      lineHeight = static_cast<int16_t>(value == 0 ? kZeroLineHeight : value);
      ECOlistSetLineHeight(window, lineHeight);
      break;
    case kPropSeparatorHeight: separatorHeight = static_cast<int16_t>(value); break;
    case kPropHotTracking: hotTracking = (value & 0xFF) == 1 ? 1 : 0; break;
    case kPropHotTextColour: hotTextColour = static_cast<uint32_t>(value); break;
    case kPropHotLineColour: hotLineColour = static_cast<uint32_t>(value); break;
    case kPropHotFontStyle: hotFontStyle = static_cast<uint8_t>(value); break;
    default: break;
  }
}

intptr_t tqfListObject::attributeSupport(uint32_t message, EXTCompInfo* eci) {
  const int32_t property = calledid(eci);
  if (message == kCompCanAssign) return 1;
  if (message == kCompGetProperty) {
    EXTfldval v;
    // A number outside the range still gets the answer 1, with a value that was left unset.
    if (property >= kPropLineColour && property <= kPropHotFontStyle) v.setLong(member(property));
    ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
    return 1;
  }
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (!p || !p->value) return 0;
  setMember(property, EXTfldval(p->value).getLong());
  // Only in setup does an assignment redraw the field from here; otherwise the new value shows
  // when lines are next drawn.
  if (ECOisSetup(window)) WNDinvalidateRect(window, nullptr);
  return 1;
}

intptr_t tqfListObject::functionSupport(EXTCompInfo* eci) {
  tag_EXTParamInfo* first = ECOfindParamNum(eci, 1);
  tag_EXTParamInfo* second = ECOfindParamNum(eci, 2);
  switch (calledid(eci)) {
    case kMethodSwapLine: {
      tag_EXTParamInfo* third = ECOfindParamNum(eci, 3);
      // With a parameter absent the method draws nothing, yet still answers 1.
      if (!first || !second || !third || !first->value || !second->value || !third->value) return 1;
      EXTfldval text(third->value);
      swapLine(EXTfldval(first->value).getLong(), EXTfldval(second->value).getLong() == 1, text);
      return 1;
    }
    case kMethodScroll:
      if (!first || !second || !first->value || !second->value) return 1;
      // The second parameter goes on as the scroll message's wParam, so it has the meaning that
      // message gives it. The first picks the vertical bar when its low byte is 1, otherwise the
      // horizontal one.
      WNDsendMessage(window, (EXTfldval(first->value).getLong() & 0xFF) == 1 ? kMsgVScroll : kMsgHScroll,
                     static_cast<uintptr_t>(EXTfldval(second->value).getLong()), 0);
      return 1;
    default: return 1;
  }
}

uint32_t tqfListObject::attributeColour(int16_t attribute) const {
  EXTfldval v;
  // The field's own attributes are asked for by their negated number, which keeps them apart from
  // the component's properties 1 to 8. The answer may be a system colour, so it has to go through
  // GDIgetRealColor before it is drawn with.
  ECOgetProperty(window, static_cast<int16_t>(-attribute), v);
  return static_cast<uint32_t>(v.getLong());
}

HFONTstruct* tqfListObject::makeFont(uint8_t style) const {
  EXTfldval font, size;
  ECOgetProperty(window, static_cast<int16_t>(-kAttFont), font);
  ECOgetProperty(window, static_cast<int16_t>(-kAttFontSize), size);
  qfnt f;
  ECOgetFont(window, &f, static_cast<int16_t>(font.getLong()), static_cast<int16_t>(size.getLong()));
  return GDIcreateFont(&f, style, 0);
}

// Fills the rows from top to bottom of r with colour (the text colour's
// brush), leaving the text colour as it was.
void fillRows(HDCstruct* dc, const qrect& r, int32_t top, int32_t bottom, uint32_t colour) {
  // Both rows belong to the area, so a bottom just above top means no rows. This happens when the
  // separator is as high as the whole line.
  if (bottom < top) return;
  qrect rows = r;
  rows.top = top;
  rows.bottom = bottom;
  const uint32_t was = GDIgetTextColor(dc);
  GDIsetTextColor(dc, GDIgetRealColor(colour));
  GDIfillRect(dc, &rows, GDIgetStockBrush(kTextColourBrush));
  GDIsetTextColor(dc, was);
}

void drawText(HDCstruct* dc, int32_t left, int32_t top, EXTfldval& text) {
  str255 s;
  text.getChar(s);
  GDIdrawText(dc, left, top, s.chars(), s.len(), 0);
}

intptr_t tqfListObject::drawSingleLine(EXTCompInfo* eci, const EXTListLineInfo* info) {
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (!p || !p->value || !info) return 0;
  HDCstruct* dc = info->dc;
  const bool hot = hotTracking && info->line == hotLine;
  uint32_t background = info->selected ? selectedColour : lineColour;
  // The hot line's own colour beats the selected colour. With kNoHotLineColour the line keeps the
  // background it would have had, and only its font and text colour change.
  if (hot && hotLineColour != kNoHotLineColour) background = hotLineColour;
  qrect r;
  r.top = info->top;
  r.left = info->left;
  r.bottom = info->bottom;
  r.right = info->right;
  // The edges are inclusive: a line from 0 to 17 with a separator of 1 gets background in rows 0
  // to 16 and the separator in row 17. With a separator of 3 the split is 0 to 14 and 15 to 17.
  fillRows(dc, r, r.top, r.bottom - separatorHeight, background);
  if (separatorHeight > 0)
    fillRows(dc, r, r.bottom - separatorHeight + 1, r.bottom, attributeColour(kAttSeparatorColour));
  HFONTstruct* font = nullptr;
  HFONTstruct* before = nullptr;
  // A plain line uses the font already in the context. The hot font must be selected before the
  // text is placed, because GDIfontHeight measures the selected font.
  if (hot) {
    font = makeFont(hotFontStyle);
    before = GDIselectFont(dc, font);
    GDIsetTextColor(dc, GDIgetRealColor(hotTextColour));
  } else {
    GDIsetTextColor(dc, GDIgetRealColor(attributeColour(kAttTextColour)));
  }
  EXTfldval text(p->value);
  // A line of 18 rows and a font 14 high put the text 9 - 7 = 2 rows below the top.
  drawText(dc, r.left + kTextIndent, r.top + (r.bottom - r.top + 1) / 2 - GDIfontHeight(dc) / 2, text);
  // The context came from the caller, so the earlier font goes back in before this one is deleted.
  if (font) {
    GDIselectFont(dc, before);
    GDIdeleteFont(font);
  }
  return 1;
}

qrect tqfListObject::lineRect(int32_t line) const {
  qrect client;
  WNDgetClientRect(window, &client);
  const int32_t c = (WNDgetScrollPos(window, kVerticalBar) - 1) * lineHeight;
  qrect r = client;
  r.top = (line - 1) * lineHeight - c;
  r.bottom = r.top + lineHeight - 1;
  return r;
}

void tqfListObject::doMouseMove(intptr_t lParam) {
  const auto y = static_cast<int16_t>(lParam & 0xFFFF);
  const int32_t c = (WNDgetScrollPos(window, kVerticalBar) - 1) * lineHeight;
  // The inverse of lineRect: at scroll position 3 with lines of 18, a y of 40 gives (40 + 36) / 18
  // + 1 = 5. The test keeps a height of 0 out of the division.
  const int32_t line = lineHeight > 0 ? (y + c) / lineHeight + 1 : 0;
  // Moves within one line end here, so the list is not redrawn for each pixel.
  if (line == hotLine) return;
  if (hotLine) {
    qrect old = lineRect(hotLine);
    WNDinvalidateRect(window, &old);
  }
  qrect now = lineRect(line);
  WNDinvalidateRect(window, &now);
  // Must be set before WNDupdateWindow, which has the invalidated lines drawn at once:
  // drawSingleLine compares with hotLine and would otherwise light the old line again.
  hotLine = line;
  WNDupdateWindow(window);
}

// Draws a horizontal line across r at row y with the context's pen.
void across(HDCstruct* dc, const qrect& r, int32_t y) {
  GDImoveTo(dc, r.left, y);
  GDIlineTo(dc, r.right, y);
}

// Only draws; the list's own data is not changed here. The line closes from both edges to the
// middle in the separator's colour, then opens outwards in its new background with the new text.
// The call returns when all is drawn: lines of 18 with a separator of 1 take 9 steps each way, 18
// delays of 22 ms or about 0.4 seconds.
void tqfListObject::swapLine(int32_t line, bool selected, EXTfldval& text) {
  qrect client;
  WNDgetClientRect(window, &client);
  qrect r = client;
  r.top = (line - WNDgetScrollPos(window, kVerticalBar)) * lineHeight;
  // The separator rows stay out: at height 18 with a separator of 1 the line covers 17 rows, so
  // half is 8 and the two closing lines meet in the middle row.
  r.bottom = r.top + lineHeight - separatorHeight - 1;
  HDCstruct* dc = WNDstartDraw(window);
  // Leaves before a pen or font is made, so there is nothing to release.
  if (!dc) return;
  const int32_t half = (r.bottom - r.top + 1) / 2;
  HPENstruct* closing = GDIcreatePen(1, GDIgetRealColor(attributeColour(kAttSeparatorColour)), 0);
  HPENstruct* before = GDIselectPen(dc, closing);
  for (int32_t i = 0; i <= half; ++i) {
    across(dc, r, r.top + i);
    across(dc, r, r.bottom - i);
    WNDdelay(kStepMs);
  }
  HPENstruct* opening = GDIcreatePen(1, GDIgetRealColor(selected ? selectedColour : lineColour), 0);
  GDIselectPen(dc, opening);
  EXTfldval style;
  // A selected line opens in the hot font style; another one takes the style set on the field,
  // which is read only then.
  if (!selected) ECOgetProperty(window, static_cast<int16_t>(-kAttFontStyle), style);
  HFONTstruct* font = makeFont(selected ? hotFontStyle : static_cast<uint8_t>(style.getLong()));
  HFONTstruct* fontBefore = GDIselectFont(dc, font);
  const int32_t textTop = r.top + (r.bottom - r.top + 1) / 2 - GDIfontHeight(dc) / 2;
  // The text is drawn again after each pair of lines because they run across it; the last round,
  // at the outer rows, leaves it whole.
  for (int32_t m = half; m >= 0; --m) {
    across(dc, r, r.top + m);
    across(dc, r, r.bottom - m);
    GDIsetTextColor(dc, GDIgetRealColor(attributeColour(kAttTextColour)));
    drawText(dc, r.left + kTextIndent, textTop, text);
    WNDdelay(kStepMs);
  }
  // The earlier pen and font go back into the context before those made here are deleted, and the
  // context is given back last.
  GDIselectPen(dc, before);
  GDIselectFont(dc, fontBefore);
  GDIdeletePen(closing);
  GDIdeletePen(opening);
  GDIdeleteFont(font);
  WNDendDraw(window, dc);
}

tqfListObject* find(EXTCompInfo* eci, HWNDstruct* window) {
  return static_cast<tqfListObject*>(ECOfindObject(eci, window));
}

intptr_t construct(HWNDstruct* window, EXTCompInfo* eci) {
  // A second construct message for the same window keeps the object it has, with its properties.
  if (!find(eci, window)) ECOinsertObject(eci, window, new tqfListObject(window));
  return 1;
}

intptr_t destruct(HWNDstruct* window, EXTCompInfo* eci) {
  delete static_cast<tqfListObject*>(ECOremoveObject(eci, window));
  return 1;
}

}  // namespace

ZEMRA_EXPORT intptr_t ListWndProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                  EXTCompInfo* eci) {
  ECOsetupCallbacks(window, eci);
  switch (message) {
    case kMsgMouseMove:
      // The move still goes on to the default procedure below, so the list's own mouse handling is
      // kept.
      if (tqfListObject* o = find(eci, window)) o->doMouseMove(lParam);
      break;
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 2);
    case kCompComponentInfo:
      if (wParam == 1) return ECOreturnCompID(gInstLib, eci, kResComponent, kCompFlags);
      return wParam == 2 ? ECOreturnCompID(gInstLib, eci, kResDropComponent, kDropCompFlags) : 0;
    // Both components share one table of properties and one of methods. kPropertyCount follows its
    // table, while the 2 for the methods is written out and has to be changed by hand.
    case kCompProperties: return ECOreturnProperties(gInstLib, eci, kPicListProperties, kPropertyCount);
    case kCompMethods: return ECOreturnMethodEvents(gInstLib, eci, kFilterLstFunctions, 2);
    case kCompSetProperty:
    case kCompCanAssign:
    case kCompGetProperty: {
      tqfListObject* o = find(eci, window);
      return o ? o->attributeSupport(message, eci) : 0;
    }
    case kCompIcon:
      return eci->compid == kResComponent || eci->compid == kResDropComponent ? ECOreturnIcon(gInstLib, eci, 1) : 0;
    case kCompCallMethod:
      if (tqfListObject* o = find(eci, window)) o->functionSupport(eci);
      return 1;
    case kCompConstruct: return construct(window, eci);
    case kCompDestruct: return destruct(window, eci);
    case kCompDrawListLine:
    case kCompDrawClosedList:
      // An open line and the closed line of a drop list are drawn by the same method; without an
      // object the message goes to the default procedure.
      if (tqfListObject* o = find(eci, window)) return o->drawSingleLine(eci, reinterpret_cast<EXTListLineInfo*>(lParam));
      break;
    default: break;
  }
  return WNDdefWindowProc(window, message, wParam, lParam, eci);
}
