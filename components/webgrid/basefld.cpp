// The web field base of the grid bundle: the members every web field
// shares (window, colours, text colour, focus, enabled and modified state)
// and the routing of component and window messages to its operations.

#include <cstring>

#include "components/webgrid/webgrid.h"

namespace webgrid {

namespace {

// The standard properties the grid's variant publishes (the text style's
// rows and the cursor), then the colour handshake's flag.
constexpr int32_t kPropFont = -465, kPropFontSize = -466, kPropFontStyle = -467, kPropTextStyle = -887,
                  kPropTextColour = -721, kPropForeColour = -464, kPropCursor = -880;
constexpr int32_t kPropBackColour = -416, kPropActive = -514;
constexpr int32_t kBuiltInCursors = 28, kCursorShift = 24;
// The methods every field answers: redraw, and the shift key's state.
constexpr int32_t kMethodRedraw = -327, kMethodShiftDown = 1;
const ECOproperty kStdProps[] = {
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

}  // namespace

tqfBaseFld::tqfBaseFld(HWNDstruct* hwnd) : mHwnd(hwnd) { mDesign = hwnd && ECOisDesign(hwnd); }

tqfBaseFld::~tqfBaseFld() = default;

void tqfBaseFld::setDefaults() {
  int32_t v = 0;
  if (objectLong(mHwnd, kPropForeColour, v)) mForeColor = static_cast<uint32_t>(v);
  if (objectLong(mHwnd, kPropBackColour, v)) mBackColor = static_cast<uint32_t>(v);
  if (objectLong(mHwnd, kPropTextColour, v)) mTextColor = static_cast<uint32_t>(v);
}

void tqfBaseFld::foreColor(uint32_t colour, bool send) {
  if (send) {
    EXTfldval v;
    v.setLong(static_cast<int32_t>(colour));
    ECOsetProperty(mHwnd, kPropForeColour, v);
    return;
  }
  mForeColor = colour;
}

void tqfBaseFld::backColor(uint32_t colour, bool send) {
  if (send) {
    EXTfldval v;
    v.setLong(static_cast<int32_t>(colour));
    ECOsetProperty(mHwnd, kPropBackColour, v);
    return;
  }
  mBackColor = colour;
}

intptr_t tqfBaseFld::udAttrib(uint32_t msg, uintptr_t, intptr_t, EXTCompInfo* eci) {
  // The base keeps the cursor; the framework's object holds the other
  // standard properties.
  if (!eci || !eci->parms || eci->parms->id != kPropCursor) return 0;
  if (msg == kCompGetProperty) {
    EXTfldval v;
    v.setLong(mCursor ? mCursorId : 0);
    ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
    return 1;
  }
  if (msg != kCompSetProperty) return 0;
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (!p || !p->value) return 0;
  EXTfldval v;
  v.setFldVal(p->value);
  // A number below 28 names a built-in cursor, kept in the high byte.
  int32_t id = v.getLong();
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
  qrect all;
  WNDgetClientRect(hwnd, &all);
  GDIsetTextColor(dc, GDIgetRealColor(mBackColor));
  GDIfillRect(dc, &all, GDIgetStockBrush(0));
  return true;
}

intptr_t tqfBaseFld::setData(EXTCompInfo* eci, fldval* value) {
  EXTfldval v(value);
  if (!value) {
    tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
    if (!p || !p->value) return 0;
    v.setFldVal(p->value);
  }
  uint8_t buffer[256];
  int32_t length = 0;
  v.getChar(sizeof buffer, buffer, length);
  mData.assign(buffer, buffer + length);
  dataChanged(true);
  return 1;
}

intptr_t tqfBaseFld::getData(EXTCompInfo* eci) {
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
  ECOreturnProperties(gInstLib, eci, kStdProps, sizeof kStdProps / sizeof kStdProps[0]);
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
      int32_t fore = static_cast<int32_t>(mForeColor), back = static_cast<int32_t>(mBackColor);
      objectLong(hwnd, kPropForeColour, fore);
      objectLong(hwnd, kPropBackColour, back);
      if (static_cast<uint32_t>(fore) != mForeColor || static_cast<uint32_t>(back) != mBackColor) {
        foreColor(static_cast<uint32_t>(fore), false);
        backColor(static_cast<uint32_t>(back), false);
        inval();
      }
      break;
    }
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
    case kMsgModifiedState:
      return mCompId == kDataGridId ? getModifiedState() : 0;
    default:
      break;
  }
  return WNDdefWindowProc(hwnd, msg, wParam, lParam, eci);
}

}  // namespace webgrid
