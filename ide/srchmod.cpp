// The search class editor: its cells read from and stored into the lines
// of the class, and the window's grid, clicks and typing.

#include "ide/srchmod.h"

#include <algorithm>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "sql/srchfmt.h"

namespace {

constexpr int32_t kTitle = 6000;
constexpr int16_t kErrNoField = 4062;
constexpr qrect kPlace{100, 100, 659, 659};
constexpr int32_t kTop = 12, kLeft = 8, kRowHeight = 20;
constexpr int32_t kWidths[tqfMsrchmod::kColumns] = {32, 170, 110, 220};
// The types a line turns through: the comparisons, then a calculation and
// the two connectors.
constexpr short kTypes[] = {10, 11, 12, 13, 14, 15, 16, 17, kSrchLineCalc, kSrchLineAnd, kSrchLineOr};

std::string text(const strxxx& s) {
  str255 t(s);
  t.convcset(kCsetPlatform);
  return std::string(t.view());
}

}  // namespace

tqfMsrchmod::tqfMsrchmod(const fmtref& cls) : tqfFmtref(kKind, 0x100, 0, cls) {
  short err = 0;
  mFmt = std::make_unique<srchfmt>(cls, &err);
  if (err != 0 && mRegError == 0) mRegError = err;
  str255 title;
  rstr(kTitle, title);
  str255 name;
  if (cls.app != nullptr) cls.app->getname(cls.cls, name);
  title.insertstr(name);
  setupownwindow(kPlace, title);
}

tqfMsrchmod::~tqfMsrchmod() {
  if (mRegError == 0) dosave(1);
}

int16_t tqfMsrchmod::open(const fmtref& cls) { return openclasseditor<tqfMsrchmod>(cls); }

tqfMsrchmod* tqfMsrchmod::find(const fmtref& cls) { return findclasseditor<tqfMsrchmod>(cls); }

int16_t tqfMsrchmod::dosave(uchar store) {
  if (!store) return 0;
  const int16_t err = mFmt->save(1);
  mFmt->setnum(0);
  return err;
}

short tqfMsrchmod::linecount() { return std::min<short>(mFmt->getfcnt(1), kMostLines); }

std::string tqfMsrchmod::celltext(short n, short col) {
  if (col == kColNumber) return std::to_string(n);
  if (n < 1 || n > linecount()) return {};
  mFmt->setnum(n);
  qinfotype q;
  mFmt->getqinfo(q);
  str255 s;
  switch (col) {
    case kColField: mFmt->getfieldname(s); return text(s);
    case kColType: q.qtptext(s); return text(s);
    case kColValue: {
      fldval v;
      if (q.type == kSrchLineAnd || q.type == kSrchLineOr || !mFmt->getvaluetext(v)) return {};
      v.getchar(s, 0);
      return text(s);
    }
    default: return {};
  }
}

int16_t tqfMsrchmod::storeText(short n, short col, const strxxx& typed) {
  if (mReadOnly) return 0;
  fldval v;
  v.setchar(typed, 0);
  if (n > linecount()) {
    // The empty row: a field name makes a line comparing it.
    if (col != kColField || typed.empty()) return 0;
    if (linecount() >= kMostLines) return kErrFull;
    const short at = static_cast<short>(linecount() + 1);
    mFmt->setnum(at);
    qinfotype q;
    q.type = kTypes[0];
    mFmt->setqinfo(q);
    if (!mFmt->setfieldname(v)) {
      mFmt->deleteline(at);
      return kErrNoField;
    }
    redraw();
    return 0;
  }
  mFmt->setnum(n);
  bool done = true;
  if (col == kColField) done = mFmt->setfieldname(v);
  if (col == kColValue) done = mFmt->setvaluetext(v, true);
  redraw();
  return done ? static_cast<int16_t>(0) : kErrNoField;
}

void tqfMsrchmod::turnType(short n) {
  if (mReadOnly || n < 1 || n > linecount()) return;
  mFmt->setnum(n);
  qinfotype q;
  mFmt->getqinfo(q);
  const auto at = std::find(std::begin(kTypes), std::end(kTypes), q.type);
  const size_t next = at == std::end(kTypes) ? 0 : (static_cast<size_t>(at - std::begin(kTypes)) + 1) % std::size(kTypes);
  q.type = kTypes[next];
  mFmt->setqinfo(q);
  redraw();
}

bool tqfMsrchmod::deleteLine(short n) {
  if (mReadOnly || n < 1 || n > linecount()) return false;
  const bool done = mFmt->deleteline(n);
  redraw();
  return done;
}

void tqfMsrchmod::setcell(short n, short col) {
  mLine = std::clamp<short>(n, 1, static_cast<short>(std::min<short>(linecount() + 1, kMostLines)));
  mCol = std::clamp<short>(col, kColField, kColumns);
  mEditing = false;
  redraw();
}

qrect tqfMsrchmod::cellrect(short n, short col) {
  int32_t left = kLeft;
  for (short c = 1; c < col; ++c) left += kWidths[c - 1];
  const int32_t top = kTop + n * kRowHeight;
  return qrect{top, left, top + kRowHeight - 1, left + kWidths[col - 1] - 1};
}

void tqfMsrchmod::redraw() {
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
}

bool tqfMsrchmod::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  const short rows = std::min<short>(linecount() + 1, kMostLines);
  for (short n = 1; n <= rows; ++n)
    for (short col = kColNumber; col <= kColumns; ++col) {
      const qrect r = cellrect(n, col);
      const bool current = n == mLine && col == mCol;
      const std::string shown = current && mEditing ? text(mEdit) : celltext(n, col);
      dlgdraw::listbox(ps->dc, r, {std::string()}, 0, current ? 0 : -1, false);
      dlgdraw::text(ps->dc, r.left + 3, r.top + 2, shown);
    }
  return true;
}

int16_t tqfMsrchmod::enter() {
  if (!mEditing) return 0;
  const int16_t err = storeText(mLine, mCol, mEdit);
  if (err >= 100) {
    str255 t;
    rstr(err, t);
    okText(err, t);
    return err;
  }
  mEditing = false;
  return 0;
}

bool tqfMsrchmod::mouse(HWNDstruct*, unsigned msg, qkey*, qpoint* point, uchar) {
  if (msg != kWMlButtonDown || point == nullptr) return true;
  for (short n = 1; n <= linecount() + 1; ++n)
    for (short col = kColField; col <= kColumns; ++col)
      if (dlgdraw::inside(cellrect(n, col), point->h, point->v)) {
        if (enter() == 0) setcell(n, col);
        return true;
      }
  return true;
}

bool tqfMsrchmod::key(HWNDstruct*, unsigned msg, qkey* k, uchar) {
  if (msg != kWMkeyDown || k == nullptr) return false;
  const auto go = [&](short n, short col) {
    if (enter() == 0) setcell(n, col);
  };
  switch (k->getvchar()) {
    case vkReturn: case vkEnter: go(static_cast<short>(mLine + 1), kColField); return true;
    case vkTab: go(mLine, static_cast<short>(mCol == kColumns ? kColField : mCol + 1)); return true;
    case vkUp: go(static_cast<short>(mLine - 1), mCol); return true;
    case vkDown: go(static_cast<short>(mLine + 1), mCol); return true;
    case vkLeft: go(mLine, static_cast<short>(mCol - 1)); return true;
    case vkRight: go(mLine, static_cast<short>(mCol + 1)); return true;
    case vkDelete: deleteLine(mLine); setcell(mLine, mCol); return true;
    case vkBackspace:
      if (mEditing && mEdit.len() > 0) mEdit.setlen(static_cast<short>(mEdit.len() - 1));
      redraw();
      return true;
    default: break;
  }
  const uchar c = k->getpchar() ? k->getpchar() : static_cast<uchar>(k->character);
  if (c < ' ' || k->iscontrol()) return false;
  if (mCol == kColType) {
    if (c == ' ') turnType(mLine);
    return true;
  }
  if (!mEditing) mEdit.clear();
  mEditing = true;
  str255 one;
  one.concat(static_cast<char>(c), kCsetPlatform);
  one.convcset(kCsetNative);
  mEdit.concat(one);
  redraw();
  return true;
}
