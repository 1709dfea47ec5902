// The search class editor: its cells read from and stored into the lines
// of the class, and the window's grid, clicks and typing.

#include "ide/srchmod.h"

#include <algorithm>

#include "core/text/machine.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "sql/srchfmt.h"

namespace {

constexpr int32_t kTitle = 6000;
constexpr int16_t kErrNoField = 4062;
constexpr qrect kPlace{100, 100, 659, 659};
constexpr int32_t kTop = 12;
// The types a line turns through: the comparisons, then a calculation and
// the two connectors.
constexpr short kTypes[] = {10, 11, 12, 13, 14, 15, 16, 17, kSrchLineCalc, kSrchLineAnd, kSrchLineOr};

}  // namespace

tqfMsrchmod::tqfMsrchmod(const fmtref& cls) : tqfColumnMod(kKind, cfgSearchClassEditor, kTitle, cls, {32, 170, 110, 220}, kTop, kPlace) {
  short err = 0;
  mFmt = std::make_unique<srchfmt>(cls, &err);
  if (err != 0 && mRegError == 0) mRegError = err;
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

short tqfMsrchmod::rowcount() { return std::min<short>(mFmt->getfcnt(1), kMostLines); }

std::string tqfMsrchmod::celltext(short n, short col) {
  if (col == kColNumber) return std::to_string(n);
  if (n < 1 || n > linecount()) return {};
  mFmt->setnum(n);
  qinfotype q;
  mFmt->getqinfo(q);
  str255 s;
  switch (col) {
    case kColField: mFmt->getfieldname(s); return platformtext(s);
    case kColType: q.qtptext(s); return platformtext(s);
    case kColValue: {
      fldval v;
      if (q.type == kSrchLineAnd || q.type == kSrchLineOr || !mFmt->getvaluetext(v)) return {};
      v.getchar(s, 0);
      return platformtext(s);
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

bool tqfMsrchmod::deleteRow(short n) {
  if (mReadOnly || n < 1 || n > linecount()) return false;
  const bool done = mFmt->deleteline(n);
  redraw();
  return done;
}
