// The prompt-for-input window: its layout from the prompt's size, its
// painting, the entry's typing, its keys and clicks, and its modal loop.

#include "app/promptwnd.h"

#include <algorithm>
#include <cctype>

#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/promptargs.h"
#include "library/convtext.h"
#include "platform/dlgdraw.h"
#include "platform/ostext.h"
#include "platform/wndtheme.h"

namespace {

// The buttons' captions.
constexpr int32_t kResOK = 558, kResCancel = 559;
// The layout: margins, the entry's and the buttons' sizes, an entry of at
// most this many characters sized to them.
constexpr int32_t kTop = 14, kSide = 10, kGap = 10, kBelowGap = 14, kBottom = 13, kButtonBottom = 15;
constexpr int32_t kEntryRaise = 3;
constexpr int32_t kEntryWidth = 200, kEntryHeight = 20;
constexpr int32_t kButtonWidth = 80, kButtonHeight = 22;
constexpr int32_t kShortEntry = 9;
constexpr int32_t kWideMargin = 19;
// The subtype bit of an integer that takes no sign, and a number's places.
constexpr int16_t kUnsignedInteger = 0x20;
constexpr int16_t kPlacesMask = 0x1F;
constexpr uint32_t kCaret = 0x000000;
using convtext::text;
using dlgdraw::inside;
using flags = GENpromptForInputArgs;

// A button's width: its standard width, widened (or narrowed) by how much
// wider its caption is than the caption it was made for.
int32_t buttonwidth(const std::string& caption, const char* madefor) {
  return std::max(kButtonHeight, kButtonWidth + dlgdraw::textwidth(caption) - dlgdraw::textwidth(madefor));
}

}  // namespace

tqfPromptForInput::tqfPromptForInput(const promptshown& shown, const finfotype& type, acceptor accept, bool show)
    : mShown(shown), mType(type), mAccept(std::move(accept)) {
  mOK = text(kResOK);
  mCancel = text(kResCancel);
  const std::string prompt(mShown.prompt.view());
  for (size_t at = 0; at <= prompt.size();) {
    const size_t end = std::min(prompt.find('\r', at), prompt.size());
    mPromptLines.push_back(prompt.substr(at, end - at));
    at = end + 1;
  }
  mEntry = mShown.initial;
  layout();
  if (!show) return;
  if (mShown.flags & flags::kSound) bellp();
  openwindow(std::string(mShown.title.view()), mWidth, mHeight);
}

void tqfPromptForInput::layout() {
  const bool below = (mShown.flags & flags::kBelow) != 0;
  const bool cancel = (mShown.flags & flags::kCancel) != 0;
  // The prompt: its widest line by its lines' height.
  int32_t pw = 1;
  for (const std::string& l : mPromptLines) pw = std::max(pw, dlgdraw::textwidth(l));
  const int32_t ph = std::max<int32_t>(1, static_cast<int32_t>(mPromptLines.size()) * dlgdraw::lineheight() - 1);
  int32_t ew = kEntryWidth;
  if (mShown.maxlength <= kShortEntry) ew = mShown.maxlength * dlgdraw::textwidth("W") - 1;
  const int32_t okw = buttonwidth(mOK, "OK"), cancelw = buttonwidth(mCancel, "Cancel");
  const int32_t wider = std::max(okw, cancelw);
  mWidth = kSide + pw + kSide + (below ? 0 : ew + kSide);
  if (below) mWidth = std::max(mWidth, ew + 2 * kSide);
  mWidth = std::max(mWidth, cancel ? 2 * wider + 3 * kSide : okw + 2 * kSide);
  mPromptRect = qrect{kTop, kSide, kTop + ph - 1, kSide + pw - 1};
  int32_t bottom = kTop + ph + kBelowGap;
  if (below) {
    if (mShown.maxlength > kShortEntry) ew = mWidth - kWideMargin;
    const int32_t left = (mWidth - ew) / 2;
    mEntryRect = qrect{bottom, left, bottom + kEntryHeight - 1, left + ew - 1};
    bottom += kEntryHeight + kBelowGap;
  } else {
    const int32_t left = mPromptRect.right + 1 + kGap;
    mEntryRect = qrect{kTop - kEntryRaise, left, kTop - kEntryRaise + kEntryHeight - 1, left + ew - 1};
    bottom = std::max(bottom, mEntryRect.bottom + 1 + kBelowGap);
  }
  mHeight = bottom + kButtonHeight + kBottom;
  const int32_t buttonTop = mHeight - kButtonBottom - kButtonHeight;
  if (cancel) {
    const int32_t gap = (mWidth - 2 * wider) / 3;
    mCancelRect = qrect{buttonTop, gap, buttonTop + kButtonHeight - 1, gap + cancelw - 1};
    mOKRect = qrect{buttonTop, mWidth - gap - okw, buttonTop + kButtonHeight - 1, mWidth - gap - 1};
  } else {
    const int32_t left = (mWidth - okw) / 2;
    mCancelRect = qrect{};
    mOKRect = qrect{buttonTop, left, buttonTop + kButtonHeight - 1, left + okw - 1};
  }
}

qrect tqfPromptForInput::fieldrect(int32_t field) const {
  switch (field) {
    case kFieldPrompt: return mPromptRect;
    case kFieldEntry: return mEntryRect;
    case kFieldOK: return mOKRect;
    case kFieldCancel: return mCancelRect;
    default: return qrect{};
  }
}

void tqfPromptForInput::paint(HDCstruct* dc) {
  theme::fill(dc, qrect{0, 0, mHeight - 1, mWidth - 1}, dlgdraw::kBackground);
  int32_t top = mPromptRect.top;
  for (const std::string& l : mPromptLines) {
    dlgdraw::text(dc, mPromptRect.left, top, l);
    top += dlgdraw::lineheight();
  }
  theme::fill(dc, mEntryRect, dlgdraw::kListBack);
  theme::frame(dc, mEntryRect, 0x808080);
  std::string shown(mEntry.view());
  if (mShown.flags & flags::kPassword) shown.assign(shown.size(), '*');
  // The end of the text stays in sight: what does not fit is cut off at
  // its start.
  const int32_t room = mEntryRect.right - mEntryRect.left - 6;
  while (!shown.empty() && dlgdraw::textwidth(shown) > room) shown.erase(0, 1);
  const int32_t textTop = mEntryRect.top + (kEntryHeight - dlgdraw::lineheight()) / 2;
  if (mSelected)
    theme::fill(dc, qrect{textTop, mEntryRect.left + 3, textTop + dlgdraw::lineheight() - 1,
                          mEntryRect.left + 3 + dlgdraw::textwidth(shown) - 1},
                dlgdraw::kSelection);
  dlgdraw::text(dc, mEntryRect.left + 3, textTop, shown);
  const int32_t caret = mEntryRect.left + 3 + dlgdraw::textwidth(shown);
  theme::fill(dc, qrect{textTop, caret, textTop + dlgdraw::lineheight() - 1, caret}, kCaret);
  if (mShown.flags & flags::kCancel) dlgdraw::button(dc, mCancelRect, mCancel, false);
  dlgdraw::button(dc, mOKRect, mOK, true);
}

// Whether the entry takes a character where it stands (at its end): a
// number, integer or sequence takes digits only, a sign for numbers and
// signed integers at the start, a point for numbers with places.
bool tqfPromptForInput::takes(uchar c) const {
  if (mEntry.len() >= mShown.maxlength || mEntry.len() >= mEntry.capacity()) return false;
  if (c < ' ') return false;
  const ffttype t = mType.type;
  if (t != kNumber && t != kInteger && t != kSequence) return true;
  if (std::isdigit(c)) return true;
  const std::string now(mEntry.view());
  if (c == '-')
    return now.empty() && (t == kNumber || (t == kInteger && !(mType.subtype & kUnsignedInteger)));
  if (c == '.') return t == kNumber && (mType.subtype & kPlacesMask) != 0 && now.find('.') == std::string::npos;
  return false;
}

void tqfPromptForInput::selectentry() {
  mSelected = mEntry.len() > 0;
  redraw();
}

void tqfPromptForInput::type(const std::string& utf8) {
  std::string native;
  ostext::utf8ToMacRoman(utf8, native, '?');
  if (mSelected && !native.empty()) {
    mEntry.setlen(0);
    mSelected = false;
  }
  for (char ch : native) {
    uchar c = static_cast<uchar>(ch);
    if (mShown.flags & flags::kUpper) c = static_cast<uchar>(std::toupper(c));
    if (!takes(c)) continue;
    const short n = mEntry.len();
    mEntry.setlen(static_cast<short>(n + 1));
    mEntry[static_cast<short>(n + 1)] = c;
  }
  redraw();
}

void tqfPromptForInput::press(int32_t field) {
  if (field == kFieldCancel) {
    // Without its Cancel button the prompt cannot be cancelled.
    if (!(mShown.flags & flags::kCancel)) return;
    mDone = true;
    return;
  }
  if (field != kFieldOK) return;
  // A value the acceptor refuses leaves the window open with the entry.
  if (mAccept && !mAccept(mEntry)) return;
  mAccepted = true;
  mDone = true;
}

void tqfPromptForInput::key(int32_t sym) {
  switch (sym) {
    case SDLK_ESCAPE: press(kFieldCancel); return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: press(kFieldOK); return;
    case SDLK_BACKSPACE:
      if (mEntry.len() > 0) mEntry.setlen(mSelected ? short{0} : static_cast<short>(mEntry.len() - 1));
      mSelected = false;
      redraw();
      return;
    default: return;
  }
}

void tqfPromptForInput::click(int32_t x, int32_t y, int32_t) {
  for (int32_t field : {kFieldOK, kFieldCancel})
    if (fieldrect(field).right > 0 && inside(fieldrect(field), x, y)) {
      press(field);
      return;
    }
}

bool tqfPromptForInput::run() {
  runloop();
  return mAccepted;
}
