// The in-place cell editor: opening over its cell, sizing to its text and
// handing the text back to the field that opened it.

#include "fields/tqfeditlistcol.h"

#include <algorithm>
#include <cassert>
#include <new>

#include "core/util/keys.h"
#include "engine/tqcfld.h"
#include "fields/fldevent.h"
#include "fields/fldwndmsgs.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"

namespace {
// The messages the editor answers with 0: the context menu request and
// the rectangle to scroll into view.
constexpr int32_t kMsgContextMenu = 1036, kMsgScrollIntoView = fldwndmsgs::kMsgWindowRect;
}  // namespace

tqfEditListColumn* tqfEditListColumn::sOpen = nullptr;

tqfEditListColumn::tqfEditListColumn(FLDcreateStruct* create, tqfld* owner, uint32_t commitCode, uint32_t endCode,
                                     int32_t line, int32_t column)
    : tqfEditMul(create),
      mOwner(owner),
      mOwnerUnique(owner ? owner->uniqueid() : 0),
      mCommitCode(commitCode),
      mEndCode(endCode),
      mLine(line),
      mColumn(column) {
  assert(sOpen == nullptr && "one in-place editor at a time");
  sOpen = this;
  if (create) mHomeRect = create->rect;
}

tqfEditListColumn::~tqfEditListColumn() {
  if (sOpen == this) sOpen = nullptr;
}

void tqfEditListColumn::start(const std::string& text, int16_t maxLines, int32_t minWidth, int32_t maxWidth) {
  mMaxShownLines = std::max<int16_t>(maxLines, 1);
  mShownLines = 1;
  mMinWidth = minWidth;
  mMaxWidth = maxWidth;
  settext(text);
  dataChanged(0);
  select(0, static_cast<int32_t>(gettext().size()));
  checkFieldSize();
  scrollToEnd();
  setCurField(this);
  setFocusField(this);
}

void tqfEditListColumn::scrollToEnd() {
  if (haswindow()) scroll(hwnd(), kWMvScroll, kSBthumbPosition, std::max(linecount() - mShownLines, 0), 0);
}

void tqfEditListColumn::checkFieldSize() {
  if (!haswindow()) return;
  const std::string& t = gettext();
  int32_t w = spanwidth(reinterpret_cast<const uchar*>(t.data()), static_cast<int32_t>(std::min(t.size(), kMostText)));
  int16_t n = mShownLines;
  if (linecount() != mShownLines) n = static_cast<int16_t>(std::max(std::min<int32_t>(mMaxShownLines, linecount()), 1));
  if (n == mShownLines && n != 1) return;
  qrect r;
  getHwndRect(&r);
  r.bottom += (n - mShownLines) * lineheight();
  r.left = mHomeRect.left;
  r.right = mHomeRect.right;
  if (n <= 1) {
    // One line narrows to its text.
    w = std::max(w, mMinWidth);
    const bool centred = textspec().justification == kJstCentre;
    const int32_t d = (mMaxWidth - w - (centred ? mMinWidth : mMinWidth / 2)) & ~1;
    if (d > 0) {
      if (centred) {
        r.left += d / 2;
        r.right -= d / 2;
      } else {
        r.right -= d;
      }
    }
  }
  WNDmoveWindow(frameHwnd(), r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 1);
  mShownLines = n;
}

bool tqfEditListColumn::returnToParentField(bool commit) { return finish(commit, true); }

bool tqfEditListColumn::finish(bool commit, bool destroy) {
  if (mEnding) return true;
  const bool owned = mOwner && isValid(mOwner, mOwnerUnique);
  if (commit && owned) {
    tqfEditListColumn::commit record{mLine, mColumn, gettext().substr(0, kMostText)};
    if (mOwner->WndProc(kMsgEditor, mCommitCode, reinterpret_cast<intptr_t>(&record)) == 0) return false;
  }
  mEnding = true;
  if (sOpen == this) sOpen = nullptr;
  if (owned) {
    mOwner->WndProc(kMsgEditor, mEndCode, 0);
    setCurField(mOwner);
    setFocusField(mOwner);
  }
  // The editor goes once it is no longer current; left by an event it
  // is only hidden, as the event still names it (its window takes it).
  if (destroy) delete this;
  else setVisible(0);
  return true;
}

bool tqfEditListColumn::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k != nullptr && hasfocus()) {
    const vchar vk = k->getvchar();
    if (vk == vkReturn || vk == vkEnter) {
      returnToParentField(true);
      return true;
    }
    if (vk == vkEscape) {
      returnToParentField(false);
      return true;
    }
  }
  const size_t before = gettext().size();
  const bool done = tqfEditMul::key(hwnd, msg, k, mayRunMethods);
  if (gettext().size() != before) {
    checkFieldSize();
    if (selfirst() == sellast() && sellast() == static_cast<int32_t>(gettext().size())) scrollToEnd();
  }
  return done;
}

void tqfEditListColumn::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr && code == kEvAfter && !mEnding) {
    // Left: the text is committed, and the leave goes no further.
    replacement = new (std::nothrow) tqcFld(0, this, nullptr, 0);
    finish(true, false);
    return;
  }
  tqfEditMul::sendc(code, key, replacement);
}

intptr_t tqfEditListColumn::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgContextMenu || message == kMsgScrollIntoView) return 0;
  return tqfEditMul::WndProc(message, wParam, lParam);
}
