// The entry field: its text, selection and the Edit menu's commands.

#include "fields/tqfedit.h"

#include <algorithm>
#include <utility>

#include "core/util/clipbd.h"
#include "core/value/fldval.h"

namespace {
constexpr intptr_t kEditMenu = 2;

enum : intptr_t { kUndo = 1, kCut = 2, kPaste = 3, kCopy = 4, kClear = 5, kSelectAll = 6 };

std::string textof(const fldval& value) {
  fldval copy(value);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  copy.getchar(kCsetPlatform, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}
}  // namespace

tqfEdit::tqfEdit(FLDcreateStruct* create) : tqfld(kKind, create) {}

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

void tqfEdit::udSetData(uchar redraw) {
  tqfld::udSetData(redraw);
  mText = textof(getshown());
  mUndo.clear();
  mHasUndo = false;
  mFirst = mLast = 0;
}

void tqfEdit::replaceSelection(const std::string& text) {
  mUndo = mText;
  mHasUndo = true;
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
