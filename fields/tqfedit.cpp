// The entry field: its text, selection, the Edit menu's commands, typing
// through its input mask, and its drawing.

#include "fields/tqfedit.h"

#include <algorithm>
#include <new>
#include <utility>

#include "core/util/clipbd.h"
#include "core/util/keys.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/tqcfld.h"
#include "fields/tqwfld.h"
#include "platform/gdicolor.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {
constexpr intptr_t kEditMenu = 2;

enum : intptr_t { kUndo = 1, kCut = 2, kPaste = 3, kCopy = 4, kClear = 5, kSelectAll = 6 };

// The text's inset in the field, and the highlight colours.
constexpr int32_t kTextInsetH = 2;
constexpr int32_t kTextInsetV = 1;
constexpr uint32_t kHiliteColour = 0x8000000D;
constexpr uint32_t kHiliteTextColour = 0x8000000E;
// An entry field's own fill: the window background, with the window text
// colour as the pattern's foreground (the base field's are the other way
// round).
constexpr uint32_t kEditBackColour = 0x80000005;
constexpr uint32_t kEditForeColour = 0x80000008;
constexpr uint16_t kSolidPattern = 0;
// The longest display a mask gives.
constexpr int32_t kMostDisplay = EditMask::kPatternSize;

constexpr int32_t kEvLeaving = 4;
constexpr int16_t kErrNoConversion = 1;

std::string textof(const fldval& value) {
  fldval copy(value);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  copy.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}
}  // namespace

tqfEdit::tqfEdit(FLDcreateStruct* create) : tqfEdit(kKind, create) {}
tqfEdit::tqfEdit(int32_t kind, FLDcreateStruct* create) : tqfld(kind, create) {
  setBackgroundFill(kSolidPattern, kEditForeColour, kEditBackColour);
}

bool tqfEdit::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                       fldval& result) {
  return udAttribSupport(item, attribute, operation, subItem, params, result) ||
         tqfld::udAttrib(item, attribute, operation, subItem, params, result);
}

bool tqfEdit::editable() const { return (state(2) & kState2Active) && !(state(2) & kState2ReadOnly); }

void tqfEdit::setSelection(int32_t first, int32_t last) {
  const int32_t size = static_cast<int32_t>(mText.size());
  mFirst = std::clamp(first, 0, size);
  mLast = std::clamp(last, 0, size);
  if (mFirst > mLast) std::swap(mFirst, mLast);
}

int16_t tqfEdit::checkValue(uchar) {
  fldfnxn ref;
  // Only what the user changed is stored: a value a method put into the
  // item while the field was current is not overwritten by the text the
  // field showed before.
  if (!mEdited || getWrfmtField() == nullptr || !editable() || !udGetFnXn(ref)) return 0;
  fldval v;
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(mText.data()), static_cast<int32_t>(mText.size()), 0);
  if (dmcPutfval(ref, v) != 0) return kErrNoConversion;
  // The stored value is shown in its normal form.
  udSetData(1);
  return 0;
}

void tqfEdit::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr && code == kEvLeaving && checkValue(0) != 0) {
    // The field keeps the focus: the leave is refused.
    qkey k = key;
    replacement = new (std::nothrow) tqcFld(0, this, &k, 0);
  }
  tqfld::sendc(code, key, replacement);
}

void tqfEdit::udSetData(uchar redraw) {
  tqfld::udSetData(redraw);
  settext(textof(getshown()));
  if (redraw) inval(nullptr);
}

void tqfEdit::settext(const std::string& text) {
  mText = text;
  if (mMask) {
    const int32_t fits =
        mMask->MatchData(0, reinterpret_cast<const uchar*>(mText.data()), static_cast<int32_t>(mText.size()));
    const int32_t most = std::min<int32_t>(fits, mMask->placeholders());
    if (most < static_cast<int32_t>(mText.size())) mText.resize(static_cast<size_t>(most));
  }
  mUndo.clear();
  mHasUndo = false;
  mEdited = false;
  mFirst = mLast = 0;
  inval(nullptr);
}

void tqfEdit::replaceSelection(const std::string& text) {
  mUndo = mText;
  mHasUndo = true;
  mEdited = true;
  mText.replace(static_cast<size_t>(mFirst), static_cast<size_t>(mLast - mFirst), text);
  mFirst = mLast = mFirst + static_cast<int32_t>(text.size());
}

bool tqfEdit::copySelection() {
  if (mFirst == mLast) return true;
  const auto* p = reinterpret_cast<const uchar*>(mText.data() + mFirst);
  return setClipboard(kClipFmtText, nullptr, p, mLast - mFirst, 1, 0) == 0;
}

intptr_t tqfEdit::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != kMsgEditCommand || wParam != kEditMenu) return tqfld::WndProc(message, wParam, lParam);
  const bool canedit = editable();
  switch (lParam) {
    case kUndo:
      // Undo takes back the last change; a second undo redoes it.
      if (canedit && mHasUndo) {
        std::swap(mText, mUndo);
        mFirst = mLast = static_cast<int32_t>(mText.size());
      }
      return 1;
    case kCut:
      // The text goes only once the clipboard holds it.
      if (canedit && mFirst != mLast && copySelection()) replaceSelection(std::string());
      return 1;
    case kCopy:
      copySelection();
      return 1;
    case kPaste: {
      if (!canedit) return 1;
      handle data;
      if (getClipboard(kClipFmtText, nullptr, data, 0, nullptr, 1) != 0) return 1;
      fldval value;
      value.setchar(kCsetPlatform, data, 1, 0);
      data = handle();
      replaceSelection(textof(value));
      return 1;
    }
    case kClear:
      if (canedit && mFirst != mLast) replaceSelection(std::string());
      return 1;
    case kSelectAll:
      setSelection(0, static_cast<int32_t>(mText.size()));
      return 1;
    case 0:
      return 1;
    default:
      // 7 and the commands the field does not know are not handled here.
      return 0;
  }
}

// ---------------------------------------------------------------- the mask and typing

bool tqfEdit::setInputMask(const strxxx& mask, uchar numeric, strxxx& message) {
  if (mask.len() == 0) {
    mMask.reset();
    return true;
  }
  auto parsed = std::make_unique<EditMask>(mask, numeric);
  if (!parsed->MaskValid(message)) return false;
  mMask = std::move(parsed);
  // Only what fits the placeholders stays data.
  settext(std::string(mText));
  return true;
}

std::string tqfEdit::displaytext() const {
  if (!mMask) return mText;
  uchar display[kMostDisplay];
  int32_t n = 0;
  mMask->dataToDisplay(reinterpret_cast<const uchar*>(mText.data()), static_cast<int32_t>(mText.size()), display, n,
                       kMostDisplay);
  return std::string(reinterpret_cast<const char*>(display), static_cast<size_t>(n));
}

bool tqfEdit::typeChar(uchar c) {
  if (mMask) {
    // A mask takes one character per placeholder: the selection's first
    // data position must take it, and the text must not grow past the
    // placeholders.
    const int32_t after = static_cast<int32_t>(mText.size()) - (mLast - mFirst) + 1;
    if (after > mMask->placeholders() || !mMask->validChar(c, mFirst)) {
      mRefused++;
      return false;
    }
  }
  replaceSelection(std::string(1, static_cast<char>(c)));
  return true;
}

bool tqfEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr) return false;
  const int32_t size = static_cast<int32_t>(mText.size());
  if (const uchar c = k->getpchar(); c >= 32 && !k->iscontrol()) {
    if (!editable()) return false;
    if (typeChar(c)) inval(nullptr);
    return true;
  }
  switch (k->getvchar()) {
    case vkBackspace:
    case vkDelete:
      if (!editable()) return false;
      if (mFirst == mLast) {
        if (k->getvchar() == vkBackspace && mFirst > 0) mFirst--;
        else if (k->getvchar() == vkDelete && mLast < size) mLast++;
      }
      if (mFirst != mLast) replaceSelection(std::string());
      inval(nullptr);
      return true;
    case vkLeft:
      setSelection(mFirst == mLast ? mFirst - 1 : mFirst, mFirst == mLast ? mFirst - 1 : mFirst);
      inval(nullptr);
      return true;
    case vkRight:
      setSelection(mFirst == mLast ? mLast + 1 : mLast, mFirst == mLast ? mLast + 1 : mLast);
      inval(nullptr);
      return true;
    case vkHome:
      setSelection(0, 0);
      inval(nullptr);
      return true;
    case vkEnd:
      setSelection(size, size);
      inval(nullptr);
      return true;
    default:
      return tqfld::key(hwnd, msg, k, mayRunMethods);
  }
}

void tqfEdit::setFocus() {
  tqfld::setFocus();
  inval(nullptr);
}

void tqfEdit::killFocus() {
  tqfld::killFocus();
  inval(nullptr);
}

bool tqfEdit::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  const std::string shown = displaytext();
  const auto* text = reinterpret_cast<const uchar*>(shown.data());
  const auto length = static_cast<int16_t>(std::min<size_t>(shown.size(), INT16_MAX));
  GDItextSpecStruct spec = textspec();
  GDIstartText(ps->dc, &spec);
  const int32_t x = client.left + kTextInsetH, top = client.top + kTextInsetV;
  // The selection, in display positions.
  int32_t from = mMask ? mMask->dataToDisplayIndex(mFirst) : mFirst;
  int32_t to = mMask ? mMask->dataToDisplayIndex(mLast) : mLast;
  from = std::clamp(from, 0, static_cast<int32_t>(length));
  to = std::clamp(to, from, static_cast<int32_t>(length));
  if (hasfocus() && from < to) {
    const int32_t left = x + GDItextWidth(ps->dc, text, static_cast<int16_t>(from));
    const int32_t right = x + GDItextWidth(ps->dc, text, static_cast<int16_t>(to)) - 1;
    theme::fill(ps->dc, qrect{client.top, left, client.bottom, right}, GDIresolveColor(kHiliteColour));
  }
  GDIsetTextColor(ps->dc, GDIresolveColor(displaycolour()));
  GDIdrawText(ps->dc, x, top, text, length, kJstLeft);
  if (hasfocus() && from < to) {
    const int32_t left = x + GDItextWidth(ps->dc, text, static_cast<int16_t>(from));
    GDIsetTextColor(ps->dc, GDIresolveColor(kHiliteTextColour));
    GDIdrawText(ps->dc, left, top, text + from, static_cast<int16_t>(to - from), kJstLeft);
  }
  GDIendText(ps->dc, &spec);
  return true;
}
