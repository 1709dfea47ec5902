// The push buttons: their looks, their enter-data rules, what they make
// of the after-click step of a click, and their notation.

#include "fields/tqfpush.h"

#include <algorithm>
#include <cassert>
#include <new>
#include <utility>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/iface/calcsvc.h"
#include "core/util/config.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "core/iface/tqtrans.h"
#include "engine/notation/attnums.h"
#include "engine/tqcfld.h"
#include "fields/editcmds.h"
#include "fields/evcodes.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/fldpickers.h"
#include "fields/fldwndmsgs.h"
#include "fields/rowpaint.h"
#include "fields/stdfields.h"
#include "fields/tqwfld.h"
#include "library/appfile.h"
#include "library/convrecords.h"
#include "platform/gdibuttons.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/hwnd.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"

namespace {

// The label colour of an inactive button (the system's grey text).
constexpr uint32_t kInactiveText = 0x80000011;
// The raised look of an inactive label: a light copy one pixel down and
// right under the grey text.
constexpr uint32_t kEmbossLight = 0x80000036;
// The preference that lets default buttons pulse.
constexpr int32_t kCfgPulse = 1036;

// The field events a button's click leads to.
// The window messages a button acts on: its enabled state changed, its
// text settings changed, measure the text again, and the field's place
// in its parent asked.
using fldwndmsgs::kMsgEnabled, fldwndmsgs::kMsgDisabled, fldwndmsgs::kMsgTextSpecChanged, fldwndmsgs::kMsgWindowRect;
constexpr unsigned kMsgMeasureText = 1061;

// The standard font slot of push buttons.
constexpr int kPushFont = 7;

void setreplacement(tqcmd*& replacement, int32_t code, tqfld* field, const qkey& key, int32_t value) {
  qkey k = key;
  replacement = new (std::nothrow) tqcFld(code, field, &k, value);
}

}  // namespace

tqfPush::tqfPush(FLDcreateStruct* create, int32_t style) : tqfPush(kKind, create) { setbuttonstyle(style); }
tqfPush::tqfPush(int32_t kind, FLDcreateStruct* create) : tqfld(kind, create) {
  setDefaults();
  setNeedsHot(1);
}

// The push button font in bold and the button's own system colours; the
// text is centred, or right-justified beside an icon.
void tqfPush::setDefaults() {
  GDItextSpecStruct spec = textspec();
  spec.justification = mIconId ? kJstRight : kJstCentre;
  setTextSpec(spec);
  takedefaulttext(kPushFont, kStyleBold, kBtnSystemColour);
  setBackgroundFill(backpattern(), kBtnSystemColour, kBtnSystemColour);
}

bool FLDevaltextcalc(const fldval& calc, const locptype& loc, bool design, fldval& out) {
  out.setempty(kCharacter, 0);
  if (calc.gettype() != fftCalculation) return false;
  if (design) return FLDtextcalctext(calc, loc, out);
  return FLDevalcalc(calc, loc, kCharacter, out);
}

bool FLDevalcalc(const fldval& calc, const locptype& loc, ffttype type, fldval& out) {
  if (calc.gettype() != fftCalculation) return false;
  fldval copy(calc);
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  copy.getcalc(kind, tokens, n, lock);
  locptype at = loc;
  fldval result;
  if (n <= 0 || calcsvc::evalcalc(transof(&at), at, kind, tokens, n, type, 0, result) != 0) return false;
  out.makefrom(result);
  return true;
}

bool FLDtextcalctext(const fldval& calc, const locptype& loc, fldval& out) {
  if (calc.gettype() != fftCalculation) return false;
  fldval copy(calc);
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  copy.getcalc(kind, tokens, n, lock);
  fldval text;
  if (n <= 0 || calcsvc::untokcalc(loc, kind, tokens, n, text) != 0) return false;
  out.makefrom(text);
  return true;
}

void tqfPush::setDefaultButton(uchar on, uchar redraw) {
  if ((mIsDefault != 0) == (on != 0)) return;
  mIsDefault = on ? 1 : 0;
  checkFlashing(redraw);
}

void tqfPush::checkFlashing(uchar redraw) {
  if (state(2) & kState2Design) return;
  int32_t pulse = 1;
  CFGgetConfigLong(cfgPrefs, kCfgPulse, pulse, 1);
  const bool pulses = mIsDefault && pulse && haswindow() && !WNDhasCapture(hwnd(), kCaptureMouse) && onFrontWindow();
  if (pulses && !pulseTimerOn) pulseTimerOn = WNDsetTimer(hwnd(), kPulseTimer, kPulseMs, nullptr) != 0 ? 1 : 0;
  else if (!pulses && pulseTimerOn) {
    WNDkillTimer(hwnd(), kPulseTimer);
    pulseTimerOn = 0;
  }
  if (redraw) inval(nullptr);
}

bool tqfPush::onFrontWindow() {
  tqwfld* own = getWrfmtField();
  if (own == nullptr) return false;
  const tqwnd* front = tqwnd::topWindow();
  if (front != nullptr && front->wfld == own) return true;
  return tqfld::isValid(smCurField) && smCurField->getWrfmtField() == own;
}

void tqfPush::linkstate(FLDeditFlags& flags) {
  flags.copylink = udGetFnXn(flags.source) && cancopylink(flags.source) ? 1 : 0;
}

uint32_t tqfPush::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                          unsigned long extra) {
  if (msg == kWMtimer && wParam == kPulseTimer) {
    // A button that stopped being the front window's default stops.
    if (smDefaultButton != this || !onFrontWindow()) {
      mIsDefault = 0;
      checkFlashing(0);
    }
    inval(nullptr);
    return 0;
  }
  switch (msg) {
    case kMsgEnabled:
    case kMsgDisabled:
      // The inactive look comes and goes with the state.
      if (greyWhenInactive && isVisible(1)) inval(nullptr);
      break;
    case kMsgTextSpecChanged:
      setTextInfo();
      break;
    case kMsgMeasureText:
      setTextInfo();
      return 1;
    case kMsgEditState:
      // Asked for the Edit menu: the data the button shows, and whether
      // a link to it may be copied.
      if (wParam != kEditStateOfEditMenu || lParam == 0) break;
      linkstate(*reinterpret_cast<FLDeditFlags*>(lParam));
      return 1;
    case kMsgWindowRect:
      // Not while a press holds the mouse.
      if (WNDhasCapture(hwnd, kCaptureMouse)) return 0;
      break;
    default:
      break;
  }
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

void tqfPush::hilite(uchar on) {
  if ((mHilited != 0) == (on != 0)) return;
  mHilited = on ? 1 : 0;
  if (!on) {
    inval(nullptr);
    return;
  }
  ++mFlashes;
  // A button on a display shows its pressed look for a moment; without
  // one it is released again at once.
  if (haswindow() && WNDisValid(hwnd())) {
    WNDredrawWindow(hwnd(), nullptr, nullptr, kRDWinvalidate | kRDWarea);
    WNDupdateWindow(hwnd());
  }
  mHilited = 0;
  inval(nullptr);
}

void tqfPush::setlabel(const std::string& text) {
  mLabel = text;
  setTextInfo();
  inval(nullptr);
}

void tqfPush::udSetData(uchar redraw) {
  tqfld::udSetData(redraw);
  setTextInfo();
}

void tqfPush::setTextInfo() {
  mLineCount = 0;
  mnemonicPos = 0;
  mMnemonic = 0;
  std::string text = caption();
  if (text.empty()) return;
  // "&&" is a literal "&": the stored text keeps one.
  std::string reduced;
  for (size_t i = 0; i < text.size(); i++) {
    reduced += text[i];
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&') i++;
  }
  if (reduced != text) {
    if (!mLabel.empty()) mLabel = reduced;
    else
      shown().setchar(kCsetPlatform, reinterpret_cast<const uchar*>(reduced.data()),
                      static_cast<int32_t>(reduced.size()), 0);
    // A reduced "&" is never a mnemonic mark again: only the original
    // single ones are.
    text = reduced;
    mLineCount = 1;
    for (size_t i = 0; i + 1 < text.size(); i++)
      if (text[i] == '/' && text[i + 1] == '/') mLineCount++, i++;
    return;
  }
  mLineCount = 1;
  for (size_t i = 0; i + 1 < text.size(); i++) {
    if (text[i] == '&' && mnemonicPos == 0) {
      mMnemonic = uppc(static_cast<uchar>(text[i + 1]), kCsetPlatform);
      mnemonicPos = static_cast<int32_t>(i) + 1;
      continue;
    }
    if (text[i] == '/' && text[i + 1] == '/') {
      mLineCount++;
      i++;
    }
  }
}

std::vector<std::string> tqfPush::drawnlines() const {
  const std::string text = caption();
  std::vector<std::string> lines(1);
  for (size_t i = 0; i < text.size(); i++) {
    if (mnemonicPos > 0 && i + 1 == static_cast<size_t>(mnemonicPos)) continue;  // the mark itself
    if (text[i] == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      lines.emplace_back();
      i++;
      continue;
    }
    lines.back() += text[i];
  }
  return lines;
}

void tqfPush::setpressed(uchar on) {
  if ((mHilited != 0) == (on != 0)) return;
  mHilited = on ? 1 : 0;
  inval(nullptr);
}

namespace {
bool sDoingDoubleClick = false;
}  // namespace

bool tqfPush::takedoubleclick() { return std::exchange(sDoingDoubleClick, false); }

void tqfPush::buttNotify(const qkey& key, uchar mayRunMethods) {
  const auto message = static_cast<int16_t>(takedoubleclick() ? kWMlButtonDblClk : 0);
  raiseFieldEvent(kEvClick, this, &key, nullptr, message, mayRunMethods);
}

bool tqfPush::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (!isActive() || isReadOnly() || (state(2) & kState2Design) || point == nullptr)
    return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  qrect client;
  WNDgetClientRect(hwnd, &client);
  const bool inside =
      point->h >= client.left && point->h <= client.right && point->v >= client.top && point->v <= client.bottom;
  const bool hot = (state(1) & kState1Hot) != 0;
  switch (msg) {
    case kWMlButtonDown:
    case kWMlButtonDblClk:
      if (hot) setHot(0);
      sDoingDoubleClick = msg == kWMlButtonDblClk;
      if (!WNDmouseLeftButtonDown()) {
        // The button was let go before the press reached the field (the
        // press's event ran after the release's): the press is over, and
        // holding the mouse for it would keep every later click.
        hilite(1);
        buttNotify(key ? *key : makekey(), mayRunMethods);
        return true;
      }
      WNDsetCapture(hwnd, kCaptureMouse);
      setpressed(1);
      return true;
    case kWMmouseMove:
      if (!WNDhasCapture(hwnd, kCaptureMouse)) {
        // The mouse came over the button: it is hot until it leaves.
        if (!inside || !needsHot()) break;
        WNDsetCapture(hwnd, kCaptureMouse);
        setHot(1);
        inval(nullptr);
        return true;
      }
      if (hot) {
        if (!inside) {
          setHot(0);
          WNDreleaseCapture(kCaptureMouse);
          inval(nullptr);
        }
        return true;
      }
      setpressed(inside ? 1 : 0);
      return true;
    case kWMlButtonUp: {
      if (!WNDhasCapture(hwnd, kCaptureMouse)) break;
      WNDreleaseCapture(kCaptureMouse);
      const bool click = ishilited();
      setpressed(0);
      if (click) buttNotify(key ? *key : makekey(), mayRunMethods);
      sDoingDoubleClick = false;
      return true;
    }
    default:
      break;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

bool tqfPush::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr || (state(2) & kState2Design))
    return tqfld::key(hwnd, msg, k, mayRunMethods);
  const uchar c = k->getpchar();
  const bool takes = isActive() && !isReadOnly();
  const bool space = c == ' ' && hasfocus() && !k->isoption() && !k->iscontrol();
  const bool mnemonicKey = mMnemonic != 0 && c >= ' ' && !k->iscontrol() && uppc(c, kCsetPlatform) == mMnemonic &&
                           isVisible(1);
  if (!takes || (!space && !mnemonicKey)) return tqfld::key(hwnd, msg, k, mayRunMethods);
  sDoingDoubleClick = false;
  hilite(1);
  buttNotify(*k, mayRunMethods);
  return true;
}

std::string tqfPush::caption() const {
  if (!mLabel.empty()) return mLabel;
  fldval v(getshown());
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

namespace {
// The frames of the button styles.
enum : int32_t {
  kStyleFrameless = 0, kStylePush = 1, kStyleHeading = 4, kStyleCombo = 5, kStyleSmallBevel = 6,
  kStyleOwnColours = 7, kStyleLargeBevel = 8, kStyleFlat = 20, kStyleToolFirst = 21, kStyleToolLast = 24,
  kStyleLast = 24
};
// A flat button's fill where its back colour is the default, and its
// frames (border kinds) released and pressed.
constexpr uint32_t kFlatFace = 0x80000033;
constexpr int16_t kFlatFrame = 10, kFlatPressedFrame = 9;
// The tool-bar backgrounds' fill.
constexpr uint32_t kToolFace = 0x8000002D;
// The icon's gap from the text: under it, and beside it.
constexpr int32_t kGapUnder = 4, kGapBeside = 8;
// The button mode of the window's default (OK) button.
constexpr int32_t kDefaultMode = 1;
}  // namespace

void tqfPush::seticon(int32_t id) {
  if (id == mIconId) return;
  mIconId = id;
  inval(nullptr);
}

bool tqfPush::iconOnly() const { return buttonStyle == kStyleSmallBevel || buttonStyle == kStyleLargeBevel; }

bool tqfPush::inactivelook() const {
  return (!isActive() || isReadOnly()) && !(state(2) & kState2Design) && greyWhenInactive;
}

uint32_t tqfPush::drawflags() const {
  uint32_t flags = 0;
  if (drawpressed()) flags |= kBtnPressed;
  else if (state(1) & kState1Hot) flags |= kBtnHot;
  // An OK button shows the default look while it is designed.
  if (mIsDefault || ((state(2) & kState2Design) && userButtonMode() == kDefaultMode)) flags |= kBtnDefault;
  if (mIsDefault && !pulseTimerOn) flags |= kBtnNoPulse;
  if (inactivelook()) flags |= kBtnInactive;
  if (buttonStyle == kStyleOwnColours) flags |= kBtnClassic;
  if (buttonStyle == kStyleSmallBevel) flags |= kBtnSmallCircular;
  if (buttonStyle == kStyleLargeBevel) flags |= kBtnLargeCircular;
  return flags;
}

void tqfPush::paintFrame(HWNDstruct* hwnd, HDCstruct* dc, qrect& r, uint32_t flags) {
  switch (buttonStyle) {
    case kStyleFrameless:
      // No frame: the parent painted under the transparent window, framed
      // in grey while designed.
      if (state(2) & kState2Design) paintGrayFrame(dc, &r, state(3) & kState3Inherited);
      break;
    case kStylePush:
    case kStyleOwnColours:
      if (buttonStyle != kStyleOwnColours && !oldStyle) GDIdrawSystemPushButton(dc, &r, kBtnSystemColour, 0, kBtnSystemColour, 0, 0, flags);
      else
        GDIdrawSystemPushButton(dc, &r, bordercolour(), 0, backcolour(), oldStyle ? backcolour() : forecolour(),
                                textspec().colour, flags);
      break;
    case kStyleHeading: GDIdrawHeadingButton(dc, &r, bordercolour(), backcolour(), flags); break;
    case kStyleCombo: GDIdrawComboButton(dc, &r, flags); break;
    case kStyleSmallBevel:
    case kStyleLargeBevel: GDIdrawSystem3dPushButton(dc, &r, bordercolour(), backcolour(), 0, flags); break;
    case kStyleFlat: {
      // Filled with the back colour and framed; pressed, sunk and the
      // content a pixel down and right.
      const bool pressed = (flags & kBtnPressed) != 0;
      theme::fill(dc, r, GDIresolveColor(backcolour() == kBtnSystemColour ? kFlatFace : backcolour()));
      WNDborderStruct frame(pressed ? kFlatPressedFrame : kFlatFrame);
      WNDpaintBorder(hwnd, dc, &r, &frame);
      r = qrect{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1};
      if (pressed) r = qrect{r.top + 1, r.left + 1, r.bottom + 1, r.right + 1};
      break;
    }
    default:
      if (buttonStyle >= kStyleToolFirst && buttonStyle <= kStyleToolLast) {
        // A tool-bar radio or toggle background: sunk while checked or
        // pressed.
        theme::fill(dc, r, GDIresolveColor(kToolFace));
        if (drawpressed()) {
          WNDborderStruct frame(kFlatPressedFrame);
          WNDpaintBorder(hwnd, dc, &r, &frame);
        }
      }
      // Styles 9 to 19 have no frame.
      break;
  }
}

void tqfPush::paintPushbuttonIcon(HDCstruct* dc, int32_t id, int32_t mode, qrect& rect, int32_t jst, int32_t size,
                                  int32_t gap, bool enabledLook, int32_t w, int32_t h) {
  qrect icon = rect;
  const int32_t width = rect.right - rect.left + 1, height = rect.bottom - rect.top + 1;
  // One side of the icon's rectangle: n pixels from a coordinate.
  const auto span = [](int32_t& lo, int32_t& hi, int32_t from, int32_t n) {
    lo = from;
    hi = from + n - 1;
  };
  const int32_t across = (width - w - size - gap) / 2, down = (height - h - size - gap) / 2;
  if (size == 0) {
    // No text: centred vertically, placed across by the justification.
    span(icon.top, icon.bottom, icon.top + (height - h) / 2, h);
    span(icon.left, icon.right,
         jst == kJstRight ? icon.right - w + 1 : jst == kJstCentre ? icon.left + (width - w) / 2 : icon.left, w);
  } else if (jst == kJstCentre) {
    // Above the text.
    span(icon.top, icon.bottom, rect.top + down, h);
    span(icon.left, icon.right, icon.left + (width - w) / 2, w);
    rect.top = icon.bottom + 1 + gap;
    rect.bottom -= down;
  } else {
    // Left of a right-justified text, right of any other.
    span(icon.top, icon.bottom, icon.top + (height - h) / 2, h);
    if (jst == kJstRight) {
      span(icon.left, icon.right, rect.left + across, w);
      rect.left = icon.right + 1 + gap;
      rect.right -= across;
    } else {
      span(icon.left, icon.right, rect.right - across - w + 1, w);
      rect.right = icon.left - 1 - gap;
      rect.left += across;
    }
  }
  GDIdrawManagedIcon(dc, id, icon, mode, !enabledLook, kJstCentre, kJstCentre, getApp(nullptr));
}

bool tqfPush::paintIcon(HDCstruct* dc, qrect& content, GDItextSpecStruct& spec, int32_t textWidth,
                        int32_t textHeight) {
  const int32_t id = iconID();
  if (id == 0) return false;
  qrect bounds{0, 0, 0, 0};
  if (!GDIdrawManagedPicture(dc, id, bounds, 0, 0, false, false, getApp(nullptr), nullptr)) return false;
  const int32_t w = bounds.right - bounds.left + 1, h = bounds.bottom - bounds.top + 1;
  if (w <= 0 || h <= 0) return false;
  // The icon in its state (pressed while highlighted), greyed with the
  // inactive look.
  const int32_t mode = picMode();
  const bool greyed = inactivelook();
  qrect icon = content;
  if (iconOnly()) {
    // The bevel buttons show the icon alone, centred.
    if (buttonStyle == kStyleSmallBevel) icon = qrect{icon.top + 1, icon.left, icon.bottom + 1, icon.right};
    GDIdrawManagedIcon(dc, id, icon, mode, greyed, kJstCentre, kJstCentre, getApp(nullptr));
    return true;
  }
  const int32_t jst = spec.justification;
  const int32_t size = mLineCount == 0 ? 0 : jst == kJstCentre ? textHeight : textWidth;
  const int32_t gap = mLineCount == 0 ? 0 : jst == kJstCentre ? kGapUnder : kGapBeside;
  paintPushbuttonIcon(dc, id, mode, content, jst, size, gap, !greyed, w, h);
  spec.justification = mLineCount > 1 || jst == kJstCentre ? kJstCentre : kJstLeft;
  return true;
}

int32_t tqfPush::textleft(const qrect& r, int32_t jst, int32_t width, bool oneLine) {
  // Right-justified text ends at the right edge; centred text is halved
  // as a signed number (a text wider than the area starts left of it);
  // a single line keeps a pixel from the left edge and from the centre.
  const int32_t edge = oneLine ? 1 : 0;
  if (jst == kJstRight) return r.right + 1 - width;
  if (jst == kJstCentre) return (r.left + r.right + 1 - width) / 2 + edge;
  return r.left + edge;
}

void tqfPush::paintPushbuttonText(HDCstruct* dc, const std::string& text, const qrect& rect,
                                  const GDItextSpecStruct& spec, int32_t v, int32_t width, bool oneLine,
                                  bool inactive, bool emboss) {
  const auto length = static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX));
  const int32_t h = textleft(rect, spec.justification, width, oneLine);
  for (int32_t pass = emboss ? 0 : 1; pass < 2; pass++) {
    const int32_t offset = pass == 0 ? 1 : 0;
    const uint32_t colour = pass == 0 ? kEmbossLight : inactive ? kInactiveText : spec.colour;
    GDIsetTextColor(dc, GDIresolveColor(colour));
    GDIdrawText(dc, h + offset, v + offset, reinterpret_cast<const uchar*>(text.data()), length, kJstLeft);
  }
}

void tqfPush::paintPushbuttonMultilineText(HDCstruct* dc, const std::vector<std::string>& lines,
                                           const std::vector<int32_t>& widths, const qrect& rect,
                                           const GDItextSpecStruct& spec, int32_t textHeight, int32_t lineHeight,
                                           bool inactive, bool emboss) {
  assert(lines.size() == widths.size());
  int32_t v = (rect.top + rect.bottom - textHeight) / 2;
  for (size_t i = 0; i < lines.size(); i++) {
    paintPushbuttonText(dc, lines[i], rect, spec, v, widths[i], false, inactive, emboss);
    v += lineHeight;
  }
}

bool tqfPush::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect r;
  WNDgetClientRect(hwnd, &r);
  const uint32_t flags = drawflags();
  paintFrame(hwnd, ps->dc, r, flags);
  GDItextSpecStruct spec = textspec();
  GDIstartText(ps->dc, &spec);
  const int32_t lineHeight = GDIfontPart(ps->dc, kFontPartHeight);
  const int32_t ascent = GDIfontPart(ps->dc, kFontPartAscent);
  const std::vector<std::string> lines = drawnlines();
  const auto count = static_cast<int32_t>(lines.size());
  std::vector<int32_t> widths;
  int32_t textWidth = 0;
  for (const std::string& line : lines) {
    widths.push_back(GDItextWidth(ps->dc, reinterpret_cast<const uchar*>(line.data()),
                                  static_cast<int16_t>(std::min<size_t>(line.size(), INT16_MAX))));
    textWidth = std::max(textWidth, widths.back());
  }
  // The text's height: the ascent of its first line, and a line height
  // for each line after it.
  const int32_t textHeight = ascent + (count - 1) * lineHeight;
  paintIcon(ps->dc, r, spec, textWidth, textHeight);
  // A pop-up arrow button and the bevel buttons show no text; a designed
  // button may show its number instead.
  if (buttonStyle == kStyleCombo || iconOnly() || mLineCount == 0) {
    GDIendText(ps->dc, &spec);
    return true;
  }
  if (FLDpaintsnumber(this, ps->dc, r)) {
    GDIendText(ps->dc, &spec);
    return true;
  }
  // Clipped to the content, the context's clip kept.
  const qrgn clip(ps->dc->portclip);
  GDIintersectClipRect(ps->dc, &r);
  const bool inactive = inactivelook();
  const bool emboss = embossText && inactive;
  if (count == 1)
    paintPushbuttonText(ps->dc, lines.front(), r, spec, (r.top + r.bottom - textHeight) / 2, widths.front(), true,
                        inactive, emboss);
  else
    paintPushbuttonMultilineText(ps->dc, lines, widths, r, spec, textHeight, lineHeight, inactive, emboss);
  GDIsetPortClipRegion(ps->dc, clip);
  GDIendText(ps->dc, &spec);
  return true;
}

bool tqfPush::paintData(HWNDstruct* hwnd, qlist*, uchar) {
  if (!WNDisValid(hwnd)) return false;
  const uchar focus = state(2) & kState2HasFocus, isDefault = mIsDefault;
  state(2) &= static_cast<uchar>(~kState2HasFocus);
  mIsDefault = 0;
  FLDpaintnow(this, hwnd);
  state(2) |= focus;
  mIsDefault = isDefault;
  return true;
}

void FLDrefusePress(tqcmd*& replacement) {
  // A field event of no code: the event's place taken by nothing.
  if (replacement == nullptr) replacement = new (std::nothrow) tqcFld(0, nullptr, nullptr, 0);
}

void tqfPush::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement != nullptr) return;
  // A button drawn inactive takes no press, as it takes no mouse click.
  if (code == kEvPress && (isReadOnly() || !isActive())) {
    FLDrefusePress(replacement);
    return;
  }
  if (isReadOnly()) return;
  if (code == kEvPress && !isPicker()) {
    hilite(1);
    setreplacement(replacement, kEvClick, this, key, 0);
    return;
  }
  if (code != kFevAfterClick) return;
  tqwfld* const container = getWrfmtField();
  const int32_t role = container ? container->hasButton(this) : 0;
  if (role == 1) setreplacement(replacement, kEvOK, nullptr, key, 0);
  else if (role == 2) setreplacement(replacement, kEvCancel, nullptr, key, 0);
}

// A line-style picker (the mode after the colour picker) starts at line 1.
tqfUpush::tqfUpush(FLDcreateStruct* create, int32_t mode, uint32_t rules)
    : tqfPush(create), buttonMode(mode),
      mRules(rules & (needsCurrentRecord | activeOutsideEnterData | activeInEnterData)),
      pickerValue(mode == kFirstPicker + 1 ? 1 : 0) {
  setgreywheninactive((rules & kNoInactiveLook) ? 0 : 1);
}

bool tqfUpush::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (isPicker() && isActive() && !isReadOnly() && !(state(2) & kState2Design) &&
      (msg == kWMlButtonDown || msg == kWMlButtonDblClk) && openPickerDialog(1))
    return true;
  return tqfPush::mouse(hwnd, msg, key, point, mayRunMethods);
}

bool tqfUpush::openPickerDialog(uchar byMouse) {
  if (!isPicker() || !haswindow()) return false;
  qrect r{};
  WNDgetWindowRect(hwnd(), &r);
  // The button may go while its editor is open: its answer then goes
  // nowhere.
  const int32_t unique = uniqueid();
  return FLDopenPicker(buttonMode, pickerValue, qpoint{r.bottom, r.left}, byMouse != 0,
                       [this, unique](const int32_t* value) {
                         if (tqfld::isValid(this) && uniqueid() == unique) pickerchosen(value);
                       });
}

void tqfUpush::pickerchosen(const int32_t* value) {
  inval(nullptr);
  if (value == nullptr) return;
  pickerValue = *value;
  buttNotify(makekey(), 1);
}

void tqfUpush::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  // A picker pressed by its keys opens its value editor too.
  if (replacement == nullptr && code == kEvPress && isPicker() && !isReadOnly() && isActive() &&
      !(state(2) & kState2Design))
    openPickerDialog(0);
  if (replacement == nullptr && code == kFevAfterClick && !isReadOnly() && buttonMode > 0 && !isPicker()) {
    if (buttonMode == kModeOK) setreplacement(replacement, kEvOK, this, key, 0);
    else if (buttonMode == kModeCancel) setreplacement(replacement, kEvCancel, this, key, 0);
    else setreplacement(replacement, kEvStandardCommand, this, key, buttonMode + kCommandBase);
  }
  tqfPush::sendc(code, key, replacement);
}

void tqfUpush::udVisChanged() {
  if (state(2) & kState2Design) return;
  tqwfld* const container = getWrfmtField();
  // A mode never set counts as no enter-data mode.
  int32_t edmode = container ? container->getedmode() : 0;
  if (edmode < 0) edmode = 0;
  bool readOnly = udReadOnly();
  if (!readOnly) {
    if (buttonMode == kModeOK || buttonMode == kModeCancel) {
      readOnly = edmode == 0;
    } else if ((mRules & needsCurrentRecord) && !(container && container->getcurrec())) {
      readOnly = true;
    } else if (edmode == 0) {
      readOnly = !(mRules & activeOutsideEnterData);
    } else if (edmode == 1) {
      readOnly = !(mRules & activeInEnterData);
    } else {
      readOnly = true;
    }
  }
  setReadOnly(readOnly);
  if (container == nullptr) return;
  if (readOnly || udInvisible()) {
    if (const int32_t role = container->hasButton(this)) container->setButton(nullptr, static_cast<uint32_t>(role));
    return;
  }
  if (buttonMode == kModeOK && container->getButton(1) == nullptr) {
    container->setButton(this, 1);
    tqwnd* const w = container->getwnd();
    if (tqwnd::isValid(w) && w == tqwnd::topWindow()) container->setButton(this, 3);
  } else if (buttonMode == kModeCancel && container->getButton(2) == nullptr) {
    container->setButton(this, 2);
  }
}

// --- notation ---

namespace {

constexpr short kAttMode = 460;
constexpr short kAttPickerValue = kAttContents;
// The description of the picker value.
constexpr short kDescPickerValue = 1990;

// The constants of the button styles and modes.
constexpr short kFirstStyle = 730;
constexpr short kLastStyle = 738;
constexpr short kFirstMode = 140;
constexpr short kLastMode = 159;
// The old styles, drawn as the system push button; the style drawn in the
// field's own colours.
constexpr int32_t kStyleOld2 = 2;
constexpr int32_t kStyleOld3 = 3;
constexpr int32_t kStyleColoured = 7;
// The picker modes and the ranges of their values.
constexpr int32_t kModeLinePicker = 13;
constexpr int32_t kModePatternPicker = 14;
constexpr int32_t kMostLineStyle = 16;
constexpr int32_t kMostPattern = 15;

// The styles the property inspector offers: the old styles 2 and 3 are
// taken but not offered.
constexpr short kOfferedStyles[] = {730, 731, 734, 735, 736, 737, 738};

bool answer(fldval& result, bool on) {
  result.setlong(on ? 1 : 0);
  return true;
}

// Heights: the least in pixels; the margin a box look adds to its lines;
// a picker's sample and the space around it and the text.
constexpr int32_t kLeastHeight = 4;
constexpr int32_t kCheckLineMargin = 4;
constexpr int32_t kSampleHeight = 16;
constexpr int32_t kSampleMargin = 4;
// The justification that puts an icon above the text.
constexpr int32_t kJustifyCentre = 2;

}  // namespace

bool tqfPush::processAnumHeight(tqitemref* item, short attribute, short operation, valpasstype& params,
                                fldval& result) {
  if (attribute != kAttHeight || operation != kOpAssign) return false;
  modified(1);
  fldval v;
  if (item == nullptr || !item->getparmval(1, params, v)) return answer(result, false);
  setheight(v.getlong());
  if ((state(2) & kState2Design) && (state(2) & kState2Selected)) flddesignsvc().resetknobs(getWField(), false);
  return answer(result, true);
}

void tqfPush::setheight(int32_t n) {
  qrect r;
  getHwndRect(&r);
  const int32_t lineheight = GDIfontHeight(&textspec().font);
  if (n >= 0) {
    r.bottom = r.top + std::max(n, kLeastHeight) - 1;
  } else if (checklook()) {
    r.bottom = r.top + lineheight * -n + kCheckLineMargin;
  } else {
    int32_t h = lineheight * -n;
    if (isPicker())
      h = textspec().justification == kJustifyCentre || h >= kSampleHeight ? h + kSampleHeight + kSampleMargin
                                                                            : kSampleHeight;
    GDIinsetButtonRect(&r, buttonStyle);
    r.bottom = r.top + h - 1;
    GDIinflateButtonRect(&r, buttonStyle);
  }
  const int32_t height = r.bottom - r.top + 1;
  if (haswindow()) WNDmoveWindow(frameHwnd(), r.left, r.top, r.right - r.left + 1, height, 1);
  setbounds(top(), left(), height, width());
}

void tqfPush::getButtonStyleConstants(fldval& out) {
  qlist styles;
  if (styles.clear(listText) != 0) return;
  for (short constant : kOfferedStyles) {
    str255 name;
    fldval::getpreconst(constant, name);
    if (!name.empty() && styles.insline(0, &name, constant) < 0) break;
  }
  out.setlist(styles.getlist(), 1, 0);
}

void tqfPush::setbuttonstyle(int32_t style) {
  oldStyle = style == kStyleOld2 || style == kStyleOld3;
  buttonStyle = oldStyle ? kStyleSystem : std::clamp(style, 0, static_cast<int32_t>(kStyleLast));
  // A push button without a frame shows its parent under its text (check
  // boxes and radio buttons draw their parent's background themselves).
  if (kind() == kPushButtonKind) {
    if (buttonStyle == kStyleNoFrame) state(1) |= kState1ParentBackground;
    else state(1) &= static_cast<uchar>(~kState1ParentBackground);
    if (haswindow()) {
      const unsigned long ex = WNDgetWindowLong(hwnd(), kLongExStyle);
      WNDsetWindowLong(hwnd(), kLongExStyle, buttonStyle == kStyleNoFrame ? ex | kWSEtransparent : ex & ~kWSEtransparent);
    }
  }
  inval(nullptr);
}

bool tqfPush::setup(FLDcreateStruct* create) {
  FLDcreateStruct defaults;
  FLDcreateStruct& c = create ? *create : defaults;
  if (kind() == kPushButtonKind) {
    if (buttonStyle == kStyleNoFrame) c.exstyle |= kWSEtransparent;
    else c.exstyle &= ~kWSEtransparent;
  }
  return tqfld::setup(&c);
}

void tqfPush::setFlags() {
  tqfld::setFlags();
  // The library's option for focusable buttons: 2 lets them take the
  // keyboard focus; without a library, or never to be current, they cannot.
  constexpr int16_t kFocusableButtons = 2;
  const tqappfile* const library = (state(1) & kState1NeverCurrent) ? nullptr : getApp();
  mCanFocus = library && library->Canfocusbuttons() == kFocusableButtons ? 1 : 0;
  // An enabled button that cannot take the focus, or is read-only, wants
  // neither keys nor the tab; the field's own flags above cleared both for
  // any other.
  if (isActive() && !(state(2) & kState2Design) && (!mCanFocus || isReadOnly()))
    state(1) |= kState1NotTabStop | kState1CannotBeCurrent;
}

bool tqfPush::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                       fldval& result) {
  if (subItem != 0) return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
  if (processAnumHeight(item, attribute, operation, params, result)) return true;
  if ((attribute >= kAttFontNumber && attribute <= kAttAlign) || attribute == kAttTextColour)
    return udAttribSupport(item, attribute, operation, subItem, params, result);
  // The choices of the button's style (under the border's number too,
  // which the button answers with its style).
  if (operation == kOpList && (attribute == kAttButtonStyle || attribute == kAttBorderKind)) {
    getButtonStyleConstants(result);
    return true;
  }
  switch (attribute) {
    case kAttBackColour:
    case kAttForeColour:
    case kAttBackPattern:
      // Only the coloured style, and the frameless one on the window's own
      // background, draw the fill.
      if (operation == kOpCanAssign)
        return answer(result, buttonStyle == kStyleColoured || (buttonStyle == kStyleNoFrame && backvalue() == 0));
      // The old styles show their fill's background colour and no pattern.
      if (operation == kOpGet && oldStyle && attribute != kAttForeColour) {
        result.setlong(attribute == kAttBackPattern ? 0 : static_cast<int32_t>(backcolour()));
        return true;
      }
      break;
    case kAttBorderColour:
      if (operation == kOpCanAssign) return answer(result, buttonStyle == kStyleColoured);
      break;
    case kAttBackTheme:
      // Only a frameless button shows a background of its own.
      if (operation == kOpCanAssign) return answer(result, buttonStyle == kStyleNoFrame);
      break;
    case kAttIcon: {
      if (operation == kOpGet) {
        result.setlong(iconID());
        return true;
      }
      if (operation == kOpCanAssign) return answer(result, !isPicker());
      if (operation != kOpAssign) return false;
      modified(1);
      fldval v;
      if (item == nullptr || !item->getparmval(1, params, v)) return answer(result, false);
      seticon(v.getlong());
      return answer(result, true);
    }
    case kAttBorderKind:
    case kAttButtonStyle: {
      if (operation == kOpGet) {
        result.setconstant(kFirstStyle, kLastStyle, buttonStyle);
        return true;
      }
      if (operation == kOpCanAssign) return answer(result, true);
      if (operation != kOpAssign) return false;
      modified(1);
      fldval v;
      uchar ok = 0;
      const int32_t style = item && item->getparmval(1, params, v) ? v.getlong(kFirstStyle, kLastStyle, &ok) : 0;
      if (!ok) return answer(result, false);
      setbuttonstyle(style);
      return answer(result, true);
    }
    default:
      break;
  }
  return tqfld::udAttrib(item, attribute, operation, subItem, params, result);
}

uint32_t tqfUpush::rulebit(short attribute) {
  switch (attribute) {
    case kAttActiveInEnterData: return activeInEnterData;
    case kAttActiveOutsideEnterData: return activeOutsideEnterData;
    default: return needsCurrentRecord;
  }
}

tqfUpush* tqfUpush::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  const auto mode = row ? static_cast<int32_t>(row->getlong(kColButtonMode)) : 0;
  const auto rules = row ? static_cast<uint32_t>(row->getlong(convrec::kObjFlags)) : 0u;
  auto* f = new tqfUpush(&create, mode, rules);
  f->fromrecord(row, loc);
  return f;
}

void tqfUpush::fromrecord(crbtype* row, const locptype& loc) {
  if (row == nullptr) return;
  setbuttonstyle(static_cast<int32_t>(row->getlong(convrec::kObj3DKind)));
  fldval* text = nullptr;
  row->getfvalp(convrec::kObjData, text, 0);
  if (text) settextcalc(*text, loc);
}

void tqfUpush::settextcalc(const fldval& calc, const locptype& loc) {
  fldval given(calc);
  textCalc.makefrom(given);
  mTextLoc = loc;
  // A button made in design mode shows its text as it is written (no
  // pass of the window's data comes to show it).
  if (state(2) & kState2Design) udSetData(0);
}

void tqfUpush::udSetData(uchar redraw) {
  if (textCalc.gettype() != fftCalculation) return;
  // A text that cannot be worked out shows empty (in design mode the
  // text of the calculation stays).
  fldval text;
  const bool design = (state(2) & kState2Design) != 0;
  if (FLDevaltextcalc(textCalc, mTextLoc, design, text) || !design) shown().makefrom(text);
  setTextInfo();
  if (redraw) inval(nullptr);
}

void tqfUpush::udSaveField(crbtype* row) {
  tqfPush::udSaveField(row);
  if (row == nullptr || textCalc.gettype() != fftCalculation) return;
  fldval calc(textCalc);
  row->putfval(convrec::kObjData, calc);
}

bool tqfUpush::paintData(HWNDstruct* hwnd, qlist* list, uchar keepHighlight) {
  if (textCalc.gettype() != fftCalculation) return tqfPush::paintData(hwnd, list, keepHighlight);
  fldval text;
  FLDevaltextcalc(textCalc, mTextLoc, false, text);
  // The row's text in place of the button's own while it paints.
  fldval own(getshown());
  shown().makefrom(text);
  setTextInfo();
  const bool painted = tqfPush::paintData(hwnd, list, keepHighlight);
  shown().makefrom(own);
  setTextInfo();
  return painted;
}

void tqfUpush::setmode(int32_t mode) {
  tqwfld* const container = getWrfmtField();
  if (container && !(state(2) & kState2Design))
    if (const int32_t role = container->hasButton(this); role == 1 || role == 2)
      container->setButton(nullptr, static_cast<uint32_t>(role));
  buttonMode = mode;
  // A picker's value stays one its mode can show.
  if (buttonMode == kModeLinePicker && (pickerValue < 1 || pickerValue > kMostLineStyle)) pickerValue = 1;
  if (buttonMode == kModePatternPicker && pickerValue > kMostPattern) pickerValue = 0;
  if (state(2) & kState2Design) {
    setDefaultButton(buttonMode == kModeOK, 0);
    if (state(2) & kState2Selected) flddesignsvc().resetknobs(getWField(), false);
  } else {
    udVisChanged();
  }
}

bool tqfUpush::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                        fldval& result) {
  const bool own = subItem == 0 && (attribute == kAttText || attribute == kAttMode || attribute == kAttPickerValue ||
                                    attribute == kAttNoInactiveLook ||
                                    (attribute >= kAttActiveInEnterData && attribute <= kAttNeedsCurrentRecord));
  if (own && attribute == kAttPickerValue && operation == kOpDescription) return FLDdescription(kDescPickerValue, result);
  if (!own || (operation != kOpGet && operation != kOpAssign && operation != kOpCanAssign))
    return tqfPush::udAttrib(item, attribute, operation, subItem, params, result);
  if (operation == kOpCanAssign) return answer(result, attribute != kAttPickerValue || isPicker());
  const bool design = (state(2) & kState2Design) != 0;
  fldval v;
  const bool given = operation == kOpAssign && item != nullptr && item->getparmval(1, params, v);
  if (operation == kOpAssign && design) modified(1);
  switch (attribute) {
    case kAttText: {
      if (operation == kOpGet) {
        // The calculation's text; a fixed text is what the button shows.
        fldval text;
        short kind = 0;
        uchar* tokens = nullptr;
        int32_t n = 0;
        hptrlock lock;
        if (textCalc.gettype() == fftCalculation) textCalc.getcalc(kind, tokens, n, lock);
        if (n > 0 && calcsvc::untokcalc(mTextLoc, kind, tokens, n, text) == 0) result.makefrom(text);
        else {
          result = shown();
          result.makemine1();
        }
        return true;
      }
      if (!given) return answer(result, false);
      str255 text;
      v.getchar(text, 0);
      fldval calc;
      // Text that is no calculation goes on to the common attributes.
      if (calc.toksetcalc(mTextLoc, 0, text.cset(), text.chars(), text.len()) != 0)
        return tqfPush::udAttrib(item, attribute, operation, subItem, params, result);
      textCalc.makefrom(calc);
      const int32_t lines = linecount();
      udSetData(1);
      // In design mode the button's height follows its number of lines.
      if (design && linecount() != lines && linecount() != 0) setheight(-linecount());
      return answer(result, true);
    }
    case kAttMode: {
      if (operation == kOpGet) {
        result.setconstant(kFirstMode, kLastMode, buttonMode);
        return true;
      }
      uchar ok = 0;
      const int32_t mode = given ? v.getlong(kFirstMode, kLastMode, &ok) : 0;
      if (!ok) return answer(result, false);
      setmode(mode);
      return answer(result, true);
    }
    case kAttPickerValue:
      if (operation == kOpGet) {
        result.setlong(pickerValue);
        return true;
      }
      if (!given) return answer(result, false);
      if (const int32_t value = v.getlong(); value != pickerValue) {
        pickerValue = value;
        inval(nullptr);
      }
      return answer(result, true);
    case kAttNoInactiveLook: {
      if (operation == kOpGet) return answer(result, !greywheninactive());
      if (!given) return answer(result, false);
      const bool grey = v.getlong() == 0;
      if (grey != greywheninactive()) {
        setgreywheninactive(grey ? 1 : 0);
        udVisChanged();
        inval(nullptr);
      }
      return answer(result, true);
    }
    default: {
      const uint32_t bit = rulebit(attribute);
      if (operation == kOpGet) return answer(result, (mRules & bit) != 0);
      if (!given) return answer(result, false);
      const uint32_t rules = v.getlong() != 0 ? (mRules | bit) : (mRules & ~bit);
      if (rules != mRules) {
        mRules = rules;
        udVisChanged();
      }
      return answer(result, true);
    }
  }
}

bool tqfPush::udException(short operation, short attribute, fldval& value) {
  if (attribute != kAttBorderKind && attribute != kAttButtonStyle) return tqfld::udException(operation, attribute, value);
  switch (operation) {
    case kExcToNotation:
      value.setconstant(kFirstStyle, kLastStyle, value.getlong());
      return true;
    case kExcToStored: {
      uchar ok = 0;
      const int32_t style = value.getlong(kFirstStyle, kLastStyle, &ok);
      if (!ok) return false;
      value.setlong(style);
      return true;
    }
    default: {
      const int32_t old = buttonStyle;
      setbuttonstyle(value.getlong());
      value.setlong(old);
      return true;
    }
  }
}

bool tqfUpush::udException(short operation, short attribute, fldval& value) {
  if (attribute != kAttText) return tqfPush::udException(operation, attribute, value);
  switch (operation) {
    case kExcToNotation: {
      // The stored bytes: the kind, then the tokens.
      uchar* bytes = nullptr;
      int32_t n = 0;
      hptrlock lock;
      value.getbinary(bytes, n, lock);
      fldval text;
      if (n < 2 || calcsvc::untokcalc(mTextLoc, bytes[0], bytes + 1, n - 1, text) != 0) text.setchar(str255(), 0);
      value.makefrom(text);
      return true;
    }
    case kExcToStored: {
      str255 text;
      value.getchar(text, 0);
      fldval calc;
      if (calc.toksetcalc(mTextLoc, 0, text.cset(), text.chars(), text.len()) != 0) return false;
      uchar* bytes = nullptr;
      int32_t n = 0;
      hptrlock lock;
      calc.getbinary(bytes, n, lock);
      value.setbinary(kBinary, bytes, n, 0);
      return true;
    }
    default: {
      fldval old;
      uchar* bytes = nullptr;
      int32_t n = 0;
      hptrlock lock;
      if (textCalc.gettype() == fftCalculation) textCalc.getbinary(bytes, n, lock);
      old.setbinary(kBinary, bytes, n, 0);
      value.getbinary(bytes, n, lock);
      fldval calc;
      calc.setbinary(fftCalculation, bytes, n, 0);
      textCalc.makefrom(calc);
      udSetData(1);
      value.makefrom(old);
      return true;
    }
  }
}

// ---------------------------------------------------------------- the default-button guard

defaultButtonController::defaultButtonController() {
  tqfld* button = tqfld::smDefaultButton;
  if (!tqfld::isValid(button) || button->kind() != tqfld::kPushButtonKind) return;
  mButton = button;
  mButtonUnique = button->uniqueid();
  if (!tqfld::smDefaultButtonLock) tqfld::smDefaultButton = nullptr;
  tqfld::smDefaultButtonLock = 1;
  button->setDefaultButton(0, 1);
}

defaultButtonController::~defaultButtonController() {
  if (mButton == nullptr) return;
  tqfld::smDefaultButtonLock = 0;
  // The button may have gone with its window while the alert was up.
  if (!tqfld::isValid(mButton, mButtonUnique)) return;
  tqfld::smDefaultButton = mButton;
  // A button that does not pulse shows itself the default again at once.
  int32_t pulse = 1;
  CFGgetConfigLong(cfgPrefs, kCfgPulse, pulse, 1);
  mButton->setDefaultButton(1, pulse ? 0 : 1);
}
