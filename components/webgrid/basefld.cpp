// The web field base of the grid bundle: the members every web field
// shares (window, colours, text colour, focus, enabled and modified state)
// and the routing of component and window messages to its operations.

#include <algorithm>
#include <cstring>

#include "components/webgrid/webgrid.h"

namespace webgrid {

namespace {

// The standard properties the grid's variant publishes (the text style's
// rows and the cursor), then the colour handshake's flag.
constexpr int32_t kPropFont = -465, kPropFontSize = -466, kPropFontStyle = -467, kPropTextStyle = -887,
                  kPropTextColour = -721, kPropForeColour = -464, kPropCursor = -880;
constexpr int32_t kPropBackColour = -416, kPropActive = -514, kPropPattern = -417, kPropEnabled = -506;
constexpr int32_t kPropHScrollBar = -409, kPropVScrollBar = -410, kPropColourFlag = 5031, kPropJustification = -468;
constexpr int32_t kJstLeft = 0;
// The window style long and its two scroll bar bits.
constexpr int32_t kLongStyle = -16;
constexpr uint32_t kStyleHScroll = 0x100000, kStyleVScroll = 0x200000;
constexpr uint16_t kPatternMask = 0xFFFF;
constexpr int32_t kBuiltInCursors = 28, kCursorShift = 24;
// The methods every field answers: redraw, and the shift key's state.
constexpr int32_t kMethodRedraw = -327, kMethodShiftDown = 1;
const ECOproperty gStdProps[] = {
    {kPropFont, 4000, 0, 0, 0, 0, 0},       {kPropFontSize, 4001, 0, 0, 0, 0, 0},
    {kPropFontStyle, 4002, 0, 0, 0, 0, 0},  {kPropTextStyle, 4003, 0, 0, 0, 0, 0},
    {kPropTextColour, 4004, 0, 0, 0, 0, 0}, {kPropForeColour, 4006, 0, 0, 0, 0, 0},
    {kPropCursor, 4008, 0, 0, 0, 0, 0},
};

// A property of the window's object in the framework, as a number.
bool objectLong(HWNDstruct* hwnd, int16_t property, int32_t& out) {
  EXTfldval v;
  v.setLong(0);
  if (!ECOgetProperty(hwnd, property, v)) return false;
  out = v.getLong();
  return true;
}

// A value's characters as the field keeps them, whole.
std::vector<uint8_t> charBytes(const EXTfldval& v) {
  std::vector<uint8_t> out(static_cast<size_t>(std::max(0, v.getCharLen())) * 4 + 4);
  int32_t length = 0;
  v.getChar(static_cast<int32_t>(out.size()), out.data(), length);
  out.resize(static_cast<size_t>(std::clamp<int32_t>(length, 0, static_cast<int32_t>(out.size()))));
  return out;
}

// The scroll bar and code of each virtual key that scrolls a field.
struct keyScroll {
  uint8_t vkey;
  bool vertical;
  uintptr_t code;
};
constexpr keyScroll kKeyScrolls[] = {{17, true, 0},  {18, true, 1},  {19, false, 0}, {20, false, 1}, {21, true, 2},
                                     {22, true, 3},  {23, false, 2}, {24, false, 3}, {25, true, 6},  {26, true, 7}};

void sendLong(HWNDstruct* hwnd, int16_t property, uint32_t value) {
  EXTfldval v;
  v.setLong(static_cast<int32_t>(value));
  ECOsetProperty(hwnd, property, v);
}

}  // namespace

void* tqfBaseFld::sFLDdragDrop = nullptr;
int32_t tqfBaseFld::sFLDdragDropScrollTics = 0;

tqfBaseFld::tqfBaseFld(HWNDstruct* hwnd) : mHwnd(hwnd) { mDesign = hwnd && ECOisDesign(hwnd); }

tqfBaseFld::~tqfBaseFld() = default;

void tqfBaseFld::setDefaults() {
  foreColor(GDI_COLOR_WINDOWTEXT, false);
  backColor(GDI_COLOR_WINDOW, false);
  fillPat(0, false);
  takeObjectColours();
  int32_t v = 0, size = 0;
  // The object's font and size give the description's font.
  if (objectLong(mHwnd, kPropFont, v) && objectLong(mHwnd, kPropFontSize, size))
    ECOgetFont(mHwnd, &mTextSpec.font, static_cast<int16_t>(v), static_cast<int16_t>(size));
  if (objectLong(mHwnd, kPropFontStyle, v)) mTextSpec.style = static_cast<uint8_t>(v);
  if (objectLong(mHwnd, kPropJustification, v)) mTextSpec.justification = v;
  if (objectLong(mHwnd, kPropTextColour, v)) textColor(static_cast<uint32_t>(v), false);
  if (objectLong(mHwnd, kPropEnabled, v)) mDisabled = v == 0;
  if (objectLong(mHwnd, kPropActive, v)) mActive = v != 0;
  mLeftJstOnly = true;
}

void tqfBaseFld::makeValidJst(int32_t, int32_t& justification) {
  if (mLeftJstOnly) justification = kJstLeft;
}

void tqfBaseFld::takeObjectColours() {
  int32_t v = 0;
  if (objectLong(mHwnd, kPropForeColour, v)) foreColor(static_cast<uint32_t>(v), false);
  if (objectLong(mHwnd, kPropBackColour, v)) backColor(static_cast<uint32_t>(v), false);
  if (objectLong(mHwnd, kPropPattern, v)) fillPat(static_cast<uint16_t>(v & kPatternMask), false);
}

// With send the value goes to the window's object, which keeps it and
// tells the field again by message 1028; without, the field takes it.
void tqfBaseFld::foreColor(uint32_t colour, bool send) {
  if (send) sendLong(mHwnd, kPropForeColour, colour);
  else mForeColor = colour;
}

void tqfBaseFld::backColor(uint32_t colour, bool send) {
  if (send) sendLong(mHwnd, kPropBackColour, colour);
  else mBackColor = colour;
}

void tqfBaseFld::fillPat(uint16_t pattern, bool send) {
  if (send) sendLong(mHwnd, kPropPattern, pattern);
  else mFillPat = pattern;
}

void tqfBaseFld::textColor(uint32_t colour, bool send) {
  if (send) sendLong(mHwnd, kPropTextColour, colour);
  else mTextSpec.colour = colour;
}

void tqfBaseFld::setPropFlag(uint8_t value, bool send) {
  if (send) sendLong(mHwnd, kPropColourFlag, value);
  else mPropFlag = value;
}

void tqfBaseFld::setDefaultProperties() {
  mSettingProps = true;
  if (!mPropFlag) {
    // The first time: the object takes the field's colours and keeps them.
    setPropFlag(1, false);
    foreColor(mForeColor, true);
    backColor(mBackColor, true);
    fillPat(mFillPat, true);
  } else {
    takeObjectColours();
  }
  mPropsApplied = 1;
  mSettingProps = false;
}

// The scroll bar codes of messages 276 and 277.
enum : uintptr_t {
  kScrollLineBack = 0, kScrollLineOn, kScrollPageBack, kScrollPageOn, kScrollThumbTrack, kScrollThumbAt,
  kScrollTop, kScrollBottom, kScrollEnded
};

int32_t tqfBaseFld::pageUnits(bool vertical) const {
  qrect client{};
  WNDgetClientRect(mHwnd, &client);
  const int32_t extent = vertical ? client.bottom - client.top + 1 : client.right - client.left + 1;
  const int32_t amount = vertical ? mVertScrollAmount : mHorzScrollAmount;
  return amount > 0 ? std::max(1, extent / amount) : 1;
}

intptr_t tqfBaseFld::scroll(bool vertical, uintptr_t code, intptr_t pos) {
  if (code == kScrollEnded) return 0;
  const int16_t bar = vertical ? kWNDvertBar : kWNDhorzBar;
  int32_t minimum = 0, maximum = 0, page = 0;
  WNDgetScrollRange(mHwnd, bar, &minimum, &maximum, &page);
  const int32_t at = WNDgetScrollPos(mHwnd, bar);
  const int32_t last = std::max(minimum, maximum > minimum ? maximum - page + 1 : maximum);
  int32_t next = 0;
  switch (code) {
    case kScrollLineBack: next = at - 1; break;
    case kScrollLineOn: next = at + 1; break;
    case kScrollPageBack: next = at - pageUnits(vertical); break;
    case kScrollPageOn: next = at + pageUnits(vertical); break;
    case kScrollThumbTrack:
    case kScrollThumbAt: next = static_cast<int16_t>(pos); break;
    case kScrollTop: next = minimum; break;
    case kScrollBottom: next = last; break;
    default: break;
  }
  next = std::clamp(next, minimum, last);
  if (next == at) return 1;
  WNDsetScrollPos(mHwnd, bar, next, 1);
  const int32_t shift = (at - next) * (vertical ? mVertScrollAmount : mHorzScrollAmount);
  WNDscrollWindow(mHwnd, vertical ? 0 : shift, vertical ? shift : 0);
  return 1;
}

bool tqfBaseFld::scrollableFieldCanFocus(HWNDstruct* hwnd, uintptr_t enabled) {
  mDisabled = enabled == 0;
  if (mActive && !mDisabled) return true;
  return (static_cast<uint32_t>(WNDgetWindowLong(hwnd, kLongStyle)) & (kStyleHScroll | kStyleVScroll)) != 0;
}

intptr_t tqfBaseFld::scrollByKey(uint8_t vkey) {
  for (const keyScroll& k : kKeyScrolls)
    if (k.vkey == vkey) {
      scroll(k.vertical, k.code, 0);
      return 1;
    }
  return 0;
}

int32_t tqfBaseFld::tLen() {
  int32_t len = 0;
  getDataLen(nullptr, &len);
  return len;
}

intptr_t tqfBaseFld::udAttrib(uint32_t msg, uintptr_t, intptr_t, EXTCompInfo* eci) {
  const int32_t property = eci && eci->parms ? eci->parms->id : 0;
  if (msg == kCompCanAssign) return 1;
  // The colours are the field's until the object keeps them; then the
  // framework answers them from the object (0 here).
  struct colourProp {
    int32_t id;
    uint32_t& (*member)(tqfBaseFld&);
    void (tqfBaseFld::*set)(uint32_t, bool);
  };
  static const colourProp kColours[] = {
      {kPropTextColour, [](tqfBaseFld& f) -> uint32_t& { return f.mTextSpec.colour; }, &tqfBaseFld::textColor},
      {kPropForeColour, [](tqfBaseFld& f) -> uint32_t& { return f.mForeColor; }, &tqfBaseFld::foreColor},
      {kPropBackColour, [](tqfBaseFld& f) -> uint32_t& { return f.mBackColor; }, &tqfBaseFld::backColor}};
  const colourProp* colour = nullptr;
  for (const colourProp& c : kColours)
    if (c.id == property) colour = &c;
  const uint32_t styleBit = property == kPropHScrollBar ? kStyleHScroll : property == kPropVScrollBar ? kStyleVScroll : 0;
  if (msg == kCompGetProperty) {
    int32_t value = 0;
    if (colour || property == kPropPattern) {
      if (mPropsApplied) return 0;
      value = colour ? static_cast<int32_t>(colour->member(*this)) : mFillPat;
    } else if (property == kPropCursor) {
      value = mCursor ? mCursorId : 0;
    } else if (property == kPropColourFlag) {
      value = mPropFlag;
    } else if (styleBit) {
      value = (static_cast<uint32_t>(WNDgetWindowLong(hwnd(), kLongStyle)) & styleBit) ? 1 : 0;
    } else {
      return 0;
    }
    EXTfldval v;
    v.setLong(value);
    ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
    return 1;
  }
  if (msg != kCompSetProperty) return 0;
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (!p || !p->value) return 0;
  EXTfldval v;
  v.setFldVal(p->value);
  const int32_t value = v.getLong();
  if (colour || property == kPropPattern) {
    if (mPropFlag) return 0;
    if (colour) {
      if (colour->member(*this) == static_cast<uint32_t>(value)) return 1;
      (this->*(colour->set))(static_cast<uint32_t>(value), true);
    } else {
      if (mFillPat == static_cast<uint16_t>(value & kPatternMask)) return 1;
      fillPat(static_cast<uint16_t>(value & kPatternMask), true);
    }
    inval();
    return 1;
  }
  if (property == kPropColourFlag) {
    if (static_cast<uint8_t>(value) != mPropFlag) setPropFlag(static_cast<uint8_t>(value), false);
    return 1;
  }
  if (styleBit) {
    // The bars are the window's the field scrolls in.
    const auto style = static_cast<uint32_t>(WNDgetWindowLong(hwnd(), kLongStyle));
    WNDsetWindowLong(hwnd(), kLongStyle, static_cast<intptr_t>(value ? style | styleBit : style & ~styleBit));
    inval();
    return 1;
  }
  if (property != kPropCursor) return 0;
  // A number below 28 names a built-in cursor, kept in the high byte.
  int32_t id = value;
  if (id >= 0 && id < kBuiltInCursors) id <<= kCursorShift;
  mCursor = std::make_unique<EXTCURref>(id, 0, mApp);
  mCursorId = id;
  // Outside design mode the window shows it, when there is one.
  if (!mDesign)
    if (void* shape = mCursor->getCursor()) WNDsetWindowCursor(mHwnd, shape);
  inval();
  return 1;
}

intptr_t tqfBaseFld::udMethod(uint32_t, uintptr_t, intptr_t, EXTCompInfo* eci) {
  // The base's two methods: a redraw, and whether the shift key is down;
  // any other call is answered with no result.
  const int32_t id = eci && eci->parms ? eci->parms->id : 0;
  if (id == kMethodRedraw) inval();
  if (id == kMethodShiftDown) {
    EXTfldval v;
    v.setLong(getkeystate(kKeyShift) ? 1 : 0);
    ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
  }
  return 1;
}

bool tqfBaseFld::eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) {
  if (!dc) return false;
  doEraseBackGround(hwnd, dc, mForeColor, mBackColor, mFillPat);
  return true;
}

void tqfBaseFld::doEraseBackGround(HWNDstruct* hwnd, HDCstruct* dc, uint32_t textColour, uint32_t backColour,
                                   uint16_t pattern) {
  qrect all;
  WNDgetClientRect(hwnd, &all);
  // The pattern's set bits in the text colour, the others in the
  // background colour; the context's colours as they were after.
  const uint32_t text = GDIgetTextColor(dc), back = GDIgetBkColor(dc);
  GDIsetBkColor(dc, GDIgetRealColor(backColour));
  GDIsetTextColor(dc, GDIgetRealColor(textColour));
  if (HBRUSHstruct* brush = GDIcreateBrush(pattern)) {
    GDIfillRect(dc, &all, brush);
    GDIdeleteBrush(brush);
  }
  GDIsetTextColor(dc, text);
  GDIsetBkColor(dc, back);
}

intptr_t tqfBaseFld::setData(EXTCompInfo* eci, fldval* value) {
  EXTfldval v(value);
  if (!value) {
    tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
    if (!p || !p->value) return 0;
    v.setFldVal(p->value);
  }
  mData = charBytes(v);
  dataChanged(true);
  return 1;
}

intptr_t tqfBaseFld::getDataLen(EXTCompInfo*, int32_t* len) {
  if (len) *len = static_cast<int32_t>(mData.size());
  return 1;
}

intptr_t tqfBaseFld::cmpData(EXTCompInfo* eci) {
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (mData.empty() || !p || !p->value) return 0;
  EXTfldval v;
  v.setFldVal(p->value);
  return charBytes(v) == mData ? 1 : 2;
}

intptr_t tqfBaseFld::getData(EXTCompInfo* eci) {
  if (mData.empty()) return 0;
  EXTfldval v;
  v.setChar(mData.data(), static_cast<int32_t>(mData.size()));
  ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
  return 1;
}

void tqfBaseFld::event(uint32_t flags) {
  const int32_t which = (flags & 2) ? kEventDoubleClick : (flags & 1) ? kEventClick : 0;
  if (which) ECOsendEvent(mHwnd, which, nullptr, 0, kExtEventNow);
}

intptr_t tqfBaseFld::getPropTable(EXTCompInfo* eci, const ECOproperty* rows, int16_t count) {
  ECOreturnProperties(gInstLib, eci, gStdProps, sizeof gStdProps / sizeof gStdProps[0]);
  if (rows) ECOreturnProperties(gInstLib, eci, rows, count);
  return 1;
}

intptr_t tqfBaseFld::getMethodTable(EXTCompInfo* eci, const ECOmethodEvent* rows, int16_t count) {
  if (rows) ECOreturnMethodEvents(gInstLib, eci, rows, count);
  return 1;
}

intptr_t tqfBaseFld::WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) {
  switch (msg) {
    case kMsgNull:
    case kMsgMouseMove:
    case kMsgLButtonDown:
    case kMsgLButtonUp:
    case kMsgLButtonDouble: {
      EXTwndKey key;
      key.flags = static_cast<uint16_t>((getkeystate(kKeyShift) ? EXTwndKey::kShift : 0) |
                                        (getkeystate(kKeyOption) ? EXTwndKey::kOption : 0) |
                                        (getkeystate(kKeyCommand) ? EXTwndKey::kControl : 0));
      // The point as the window layer packs it: vertical in the low 16
      // bits, horizontal in the high 16, both signed.
      qpoint pt;
      pt.v = static_cast<int16_t>(static_cast<uintptr_t>(lParam) & 0xFFFF);
      pt.h = static_cast<int16_t>((static_cast<uintptr_t>(lParam) >> 16) & 0xFFFF);
      return mouse(hwnd, msg, &key, &pt);
    }
    case kMsgPaint: {
      WNDpaintStruct ps;
      WNDbeginPaint(hwnd, &ps);
      if (ps.dc) paint(hwnd, &ps);
      WNDendPaint(hwnd, &ps);
      return 1;
    }
    case kMsgErase:
      if (eraseBackGround(hwnd, reinterpret_cast<HDCstruct*>(wParam))) return 1;
      break;
    case kMsgKeyDown:
    case kMsgKeyUp:
      return key(hwnd, msg, reinterpret_cast<EXTwndKey*>(lParam)) == 0 ? 1 : 0;
    case kMsgEnabled:
    case kMsgDisabled: {
      mDisabled = msg == kMsgDisabled;
      int32_t active = 1;
      objectLong(hwnd, kPropActive, active);
      mActive = active != 0;
      inval();
      return 1;
    }
    case kMsgColours: {
      // The object's answer to the colours the field hands it at set-up
      // is not taken (nor passed on) while it hands them.
      if (mSettingProps) return 0;
      int32_t fore = static_cast<int32_t>(mForeColor), back = static_cast<int32_t>(mBackColor), pattern = mFillPat;
      objectLong(hwnd, kPropForeColour, fore);
      objectLong(hwnd, kPropBackColour, back);
      objectLong(hwnd, kPropPattern, pattern);
      const auto fill = static_cast<uint16_t>(pattern & kPatternMask);
      if (static_cast<uint32_t>(fore) != mForeColor || static_cast<uint32_t>(back) != mBackColor || fill != mFillPat) {
        foreColor(static_cast<uint32_t>(fore), false);
        backColor(static_cast<uint32_t>(back), false);
        fillPat(fill, false);
        inval();
      }
      break;
    }
    case kMsgTextSpec:
      // The object's font settings or text colour changed: the field takes
      // the whole description, its justification as the field allows.
      if (lParam) {
        const int32_t previous = mTextSpec.justification;
        mTextSpec = *reinterpret_cast<const GDItextSpecStruct*>(lParam);
        makeValidJst(previous, mTextSpec.justification);
        inval();
      }
      break;
    case kMsgGetTextSpec:
      if (lParam) *reinterpret_cast<GDItextSpecStruct*>(lParam) = mTextSpec;
      return 1;
    case kMsgApplyProperties:
      if (wParam) setDefaultProperties();
      break;
    case kMsgDragDrop:
      // The drag record of a drag the field takes part in; the framework
      // drags at run time.
      if (wParam == kDragRecord) sFLDdragDrop = reinterpret_cast<void*>(lParam);
      if (!mDesign) return -1;
      break;
    case kMsgGetScrollAmount:
      if (const int32_t amount = wParam ? mVertScrollAmount : mHorzScrollAmount; amount && lParam)
        *reinterpret_cast<int32_t*>(lParam) = amount;
      return 1;
    case kMsgFocus:
      if (wParam) setFocus();
      else killFocus();
      break;
    case kCompSetProperty:
    case kCompCanAssign:
    case kCompGetProperty:
    case kCompDesignCanAssign:
    case kCompDesignSet:
    case kCompDesignGet:
    case kCompAttRequest30:
      return udAttrib(msg, wParam, lParam, eci);
    case kCompCallMethod:
      return udMethod(msg, wParam, lParam, eci);
    case kCompSetPrimary:
      if (!processDataMsgs()) break;
      clearModifiedState();
      return setData(eci, nullptr);
    case kCompGetPrimary:
      if (!processDataMsgs()) break;
      {
        const intptr_t r = getData(eci);
        clearModifiedState();
        return r;
      }
    case kCompComparePrimary:
      if (!processDataMsgs()) break;
      return cmpData(eci);
    case kCompPrimaryLength:
      if (!processDataMsgs()) break;
      return getDataLen(eci, reinterpret_cast<int32_t*>(lParam));
    case kMsgModifiedState:
      return mCompId == kDataGridId ? getModifiedState() : 0;
    default:
      break;
  }
  return WNDdefWindowProc(hwnd, msg, wParam, lParam, eci);
}

}  // namespace webgrid
