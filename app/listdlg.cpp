// The shell's modal list dialogs: their texts, layout and painting, and
// their keys and clicks.

#include "app/listdlg.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "app/dlgplaces.h"
#include "library/convtext.h"
#include "platform/dlgdraw.h"
#include "platform/wndtheme.h"

namespace {

// The buttons' texts.
constexpr int32_t kResOK = 558, kResCancel = 559;
// The list's top, a margin below the window's.
constexpr int32_t kListTop = dlgplaces::kMargin;

}  // namespace

listdialog::listdialog(int32_t titleText)
    : mTitle(convtext::text(titleText)), mOK(convtext::text(kResOK)), mCancel(convtext::text(kResCancel)) {}

void listdialog::openlistwindow() { openwindow(mTitle, kWidth, kHeight); }

qrect listdialog::fieldrect(int32_t field) const {
  // Painting and clicks both take their places from here, so what is drawn and what is hit agree.
  const dlgplaces::places p = dlgplaces::listandbuttons(kWidth, kHeight, kListTop);
  switch (field) {
    case kFieldOK: return p.ok;
    case kFieldCancel: return p.cancel;
    case kFieldList: return p.list;
    // An unknown field gets an empty rectangle.
    default: return qrect{};
  }
}

void listdialog::paint(HDCstruct* dc) {
  // The rectangle is given as top, left, bottom, right with the last row and column included,
  // hence 279 and 319.
  theme::fill(dc, qrect{0, 0, kHeight - 1, kWidth - 1}, dlgdraw::kBackground);
  dlgdraw::listbox(dc, fieldrect(kFieldList), mLines, mFirst, mCurrent, false);
  dlgdraw::button(dc, fieldrect(kFieldCancel), mCancel, false);
  dlgdraw::button(dc, fieldrect(kFieldOK), mOK, true);
}

void listdialog::key(int32_t sym) {
  if (sym == SDLK_ESCAPE) return press(kFieldCancel);
  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) return openline();
  if (!movecurrent(sym, mCurrent, static_cast<int32_t>(mLines.size()))) return;
  // The current line stays in sight.
  const qrect list = fieldrect(kFieldList);
  // At least one row is counted, so that the scrolling below still works in a very low list.
  const int32_t rows = std::max(1, (list.bottom - list.top - 1) / dlgdraw::kRowHeight);
  if (mCurrent < mFirst) mFirst = mCurrent;
  if (mCurrent >= mFirst + rows) mFirst = mCurrent - rows + 1;
  redraw();
}

void listdialog::click(int32_t x, int32_t y, int32_t clicks) {
  for (int32_t field : {kFieldOK, kFieldCancel})
    if (dlgdraw::inside(fieldrect(field), x, y)) {
      press(field);
      return;
    }
  const int32_t row = dlgdraw::listhit(fieldrect(kFieldList), static_cast<int32_t>(mLines.size()), mFirst, x, y);
  if (row < 0) return;
  // Set before openline, whose OK acts on the current line.
  mCurrent = row;
  redraw();
  if (clicks >= 2) openline();
}
