// The search class editor: its cells read from and stored into the lines
// of the class, and the window's grid, clicks and typing.

#include "ide/srchmod.h"

#include <algorithm>

#include "core/text/machine.h"
#include "core/util/clipbd.h"
#include "fields/editcmds.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "ide/farfound.h"
#include "library/appfile.h"
#include "sql/srchfmt.h"

namespace {

constexpr int32_t kTitle = 6000;
constexpr int16_t kErrNoField = 4062;
// The message of a copy the clipboard refuses.
constexpr int16_t kErrCannotCopy = 4065;
constexpr qrect kPlace{100, 100, 659, 659};
constexpr int32_t kTop = 12;
// The types a line turns through: the comparisons, then a calculation and
// the two connectors.
constexpr short kTypes[] = {10, 11, 12, 13, 14, 15, 16, 17, kSrchLineCalc, kSrchLineAnd, kSrchLineOr};

}  // namespace

tqfMsrchmod::tqfMsrchmod(const fmtref& cls, const FARfoundItem* hit) : tqfColumnMod(kKind, kTitle, cls, {32, 170, 110, 220}, kTop, kPlace) {
  short err = 0;
  // mFmt must exist before the grid does, because the grid's line count and cell texts are read
  // through it. Of several errors the first stays in mRegError.
  mFmt = std::make_unique<srchfmt>(cls, &err);
  if (err != 0 && mRegError == 0) mRegError = err;
  FLDcreateStruct c = gridrecord();
  setupGrid(new tqfSearchGrid(&c, this), kColField, hit);
}

tqfMsrchmod::~tqfMsrchmod() {
  closeGrid();
  // With an error in mRegError nothing is written back, so a class that could not be read is not
  // overwritten from here.
  if (mRegError == 0) dosave(1);
}

int16_t doSrchmod(const fmtref& cls, const FARfoundItem* hit) { return openclasseditor<tqfMsrchmod>(cls, hit); }

tqfMsrchmod* tqfMsrchmod::find(const fmtref& cls) { return findclasseditor<tqfMsrchmod>(cls); }

int16_t tqfMsrchmod::dosave(uchar store) {
  if (!store) return 0;
  const int16_t err = mFmt->save(1);
  mFmt->setnum(0);
  return err;
}

// Lines beyond kMostLines are neither shown nor changed: the methods for cells, types and deletion
// check their line number against this count.
short tqfMsrchmod::linecount() { return std::min<short>(mFmt->getfcnt(1), kMostLines); }

std::string tqfMsrchmod::celltext(short n, short col) {
  if (col == kColNumber) return std::to_string(n);
  if (n < 1 || n > linecount()) return {};
  // srchfmt works on one current line, and reading a cell moves it. Any repaint can leave mFmt on
  // another line, so a method that changes a line sets its number first.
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
  mEditUndo = false;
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
  mEditUndo = false;
  mFmt->setnum(n);
  qinfotype q;
  mFmt->getqinfo(q);
  const auto at = std::find(std::begin(kTypes), std::end(kTypes), q.type);
  // The index steps by one and wraps: type 17 at index 7 turns to index 8, the calculation, and
  // the last type at index 10 gives 11 % 11 = 0, type 10 again. A type not in the table also
  // becomes 10.
  const size_t next = at == std::end(kTypes) ? 0 : (static_cast<size_t>(at - std::begin(kTypes)) + 1) % std::size(kTypes);
  q.type = kTypes[next];
  mFmt->setqinfo(q);
  redraw();
}

bool tqfMsrchmod::deleteLine(short n) {
  if (mReadOnly || n < 1 || n > linecount()) return false;
  mEditUndo = false;
  const bool done = mFmt->deleteline(n);
  redraw();
  return done;
}

// ---------------------------------------------------------------- the Edit menu

void tqfMsrchmod::emptyline(short n) {
  // The line keeps its place and the later ones do not move up, unlike in deleteLine. Nothing is
  // checked here, so callers test online() first.
  mFmt->setnum(n);
  mFmt->setqinfo(qinfotype{});
  redraw();
}

bool tqfMsrchmod::docopy() {
  if (!online()) return false;
  // The new record's bytes are written into fresh, which is ours to free.
  ownedhandle fresh;
  short err = 0;
  srchfmt one(fresh.h, mRef, &err);
  if (err != 0) return false;
  one.setnum(1);
  if (!one.copyline(*mFmt, row())) return false;
  ownedhandle bytes;
  if (!one.getfmthan(bytes.h)) return false;
  return setClipboard(kFmtSearch, mRef.app, bytes.h, 1, 0) == 0;
}

// Tells only that data of this format is there; dopaste still refuses data that srchfmt cannot
// open or that has no line.
bool tqfMsrchmod::searchOnClipboard() {
  ownedhandle data;
  return getClipboard(kFmtSearch, mRef.app, data.h, 0, nullptr, 1) == 0 && !data.h.isnull();
}

bool tqfMsrchmod::dopaste() {
  if (!online()) return false;
  ownedhandle data;
  if (getClipboard(kFmtSearch, mRef.app, data.h, 0, nullptr, 1) != 0 || data.h.isnull()) return false;
  short err = 0;
  srchfmt clip(data.h, mRef, &err);
  if (err != 0 || clip.getfcnt(1) < 1) return false;
  // The undo copy is taken once the clipboard data has passed its checks, so data refused above
  // changes neither the line nor the earlier undo copy.
  dosundo();
  const short n = row();
  emptyline(n);
  // emptyline has redrawn, which can move the current line, so it is set again before copyline
  // writes to it.
  mFmt->setnum(n);
  const bool done = mFmt->copyline(clip, 1);
  redraw();
  return done;
}

void tqfMsrchmod::dosundo() {
  if (!tqappfile::isvalid(mRef.app) || mReadOnly) return;
  handle copy;
  if (mRef.getbinary(copy) != 0) {
    // No undo copy: the change goes on without one.
    copy.alloc(0);
    return;
  }
  mUndo.h.alloc(0);
  // mUndo now owns the bytes. It holds a single copy of the whole class, so there is one step of
  // undo.
  mUndo.h = copy;
}

bool tqfMsrchmod::doundo() {
  if (!canundo() || !tqappfile::isvalid(mRef.app) || mReadOnly) return false;
  handle now;
  // The present state is read before setbinary replaces it and then becomes the undo copy, so a
  // second undo brings the change back. If setbinary fails, mUndo keeps its copy.
  if (mRef.getbinary(now) != 0) return false;
  fmtref cls = mRef;
  if (cls.setbinary(mUndo.h) != 0) {
    now.alloc(0);
    return false;
  }
  mUndo.h.alloc(0);
  mUndo.h = now;
  // The class's lines as they are now.
  short err = 0;
  mFmt = std::make_unique<srchfmt>(mRef, &err);
  setcell(row(), col());
  return true;
}

intptr_t tqfMsrchmod::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgEditState && wParam == kEditStateOfEditMenu && lParam != 0) {
    auto& flags = *reinterpret_cast<FLDeditFlags*>(lParam);
    const bool line = !mReadOnly && online();
    flags.on[FLDeditFlags::kUndo] = !mReadOnly && canundo();
    flags.on[FLDeditFlags::kCut] = flags.on[FLDeditFlags::kCopy] = flags.on[FLDeditFlags::kClear] = line;
    // The line is tested first, so the clipboard is not read when there is no line to paste over.
    flags.on[FLDeditFlags::kPaste] = line && searchOnClipboard();
    flags.on[FLDeditFlags::kSelectAll] = 0;
    flags.on[FLDeditFlags::kEditable] = !mReadOnly;
    return 1;
  }
  constexpr intptr_t kEditKind = 2;
  // Paste comes before copy in these numbers: cut is 2, paste 3, copy 4 and clear 5.
  enum : intptr_t { kUndo = 1, kCut, kPaste, kCopy, kClear };
  if (message == kMsgEditCommand && wParam == kEditKind && !mReadOnly) {
    switch (lParam) {
      case kUndo: return doundo() ? 1 : 0;
      case kCut:
        if (!online()) return 0;
        mEditUndo = true;
        // Copying comes first: when the clipboard refuses the line, it is not emptied and its
        // content is not lost.
        if (!docopy()) {
          tell(kErrCannotCopy);
          return 0;
        }
        dosundo();
        emptyline(row());
        return 1;
      case kPaste:
        mEditUndo = true;
        return dopaste() ? 1 : 0;
      case kCopy:
        if (!docopy()) tell(kErrCannotCopy);
        return 1;
      case kClear:
        if (!online()) return 0;
        mEditUndo = true;
        dosundo();
        emptyline(row());
        return 1;
      default: break;
    }
  }
  return tqfColumnMod::WndProc(message, wParam, lParam);
}

void tqfMsrchmod::reloaded() {
  short err = 0;
  mFmt = std::make_unique<srchfmt>(mRef, &err);
  redraw();
}

// ---------------------------------------------------------------- the grid

tqfSearchGrid::tqfSearchGrid(FLDcreateStruct* create, tqfMsrchmod* editor)
    : tqfColumnGrid(create, editor, editor->startWidths(), false), mSearch(editor) {}

CFGgroup tqfSearchGrid::configGroup() { return cfgSearchClassEditor; }

int32_t tqfSearchGrid::gridColFromFar(int32_t part) {
  constexpr int32_t kPartValue = 2;
  return part == kPartValue ? tqfMsrchmod::kColValue : tqfMsrchmod::kColField;
}

short tqfSearchGrid::foundColumn(const FARfoundItem* hit) {
  if (hit == nullptr || hit->element < 1 || hit->element > std::min<int32_t>(classColumns(), tqfMsrchmod::kMostLines))
    return 0;
  return static_cast<short>(hit->element);
}

short tqfSearchGrid::classColumns() { return mSearch->linecount(); }

short tqfSearchGrid::mostRows() { return tqfMsrchmod::kMostLines; }

bool tqfSearchGrid::deleteClassColumn(short line) { return mSearch->deleteLine(line); }

void tqfSearchGrid::turnCell(short line, int32_t col) {
  if (col == tqfMsrchmod::kColType) mSearch->turnType(line);
}

void tqfSearchGrid::getCellData(int32_t row, int32_t col, fldval& out) {
  std::string text;
  if (!closing() && !fixedCellText(row, col, text)) text = mSearch->celltext(static_cast<short>(row - 1), static_cast<short>(col));
  celldata(out, text);
}

void tqfSearchGrid::setCurrentControl() {
  if (closing()) return;
  const bool cell = currentRow > fixedRows && currentCol > fixedCols;
  // Type cells get no edit field, because turnCell changes them through the list of types; fixed
  // cells get none either.
  useControl(cell && column() != tqfMsrchmod::kColType ? edit() : nullptr);
}

void tqfSearchGrid::setControlData() {
  if (control() == edit()) loadCellEdit();
}

bool tqfSearchGrid::validateAndStoreCellData(int32_t row, int32_t, bool force, bool showMessage) {
  // When checking() is false nothing is stored and the cell counts as valid. The column stored
  // into is the one storeTyped hands to the lambda, not this method's unnamed parameter.
  if (!checking()) return true;
  // Only a field name makes a line on the empty row.
  return storeTyped(row, force, showMessage, tqfMsrchmod::kColField,
                    [this](short at, short col, const str255& text) { return mSearch->storeText(at, col, text); });
}
