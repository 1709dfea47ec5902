// The query class editor: its cells read from and stored into the query
// class's columns with their checks, and the window's grid, clicks and
// typing.

#include "ide/querymod.h"

#include <algorithm>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "sql/queryfmt.h"
#include "sql/schemafmt.h"

namespace {

constexpr int32_t kTitle = 16200;
constexpr int16_t kErrNoColumn = 4062;
constexpr qrect kPlace{90, 90, 489, 749};
constexpr int32_t kTop = 36, kLeft = 8, kRowHeight = 20;
constexpr int32_t kWidths[tqfQueryMod::kColumns] = {32, 150, 150, 120, 180};

std::string text(const strxxx& s) {
  str255 t(s);
  t.convcset(kCsetPlatform);
  return std::string(t.view());
}

}  // namespace

tqfQueryMod::tqfQueryMod(const fmtref& cls) : tqfFmtref(kKind, 0x100, 0, cls) {
  short err = 0;
  mFmt = std::make_unique<queryfmt>(cls, &err);
  if (err != 0 && mRegError == 0) mRegError = err;
  str255 title;
  rstr(kTitle, title);
  str255 name;
  if (cls.app != nullptr) cls.app->getname(cls.cls, name);
  title.insertstr(name);
  setupownwindow(kPlace, title);
}

tqfQueryMod::~tqfQueryMod() {
  if (mRegError == 0) dosave(1);
}

int16_t tqfQueryMod::open(const fmtref& cls) { return openclasseditor<tqfQueryMod>(cls); }

tqfQueryMod* tqfQueryMod::find(const fmtref& cls) { return findclasseditor<tqfQueryMod>(cls); }

int16_t tqfQueryMod::dosave(uchar store) {
  if (!store || !tqappfile::isvalid(mRef.app)) return 0;
  return mRef.app->save(mRef.cls, nullptr);
}

short tqfQueryMod::columncount() { return mFmt->getColumnCount(); }

std::string tqfQueryMod::celltext(short row, short col) {
  if (col == kColNumber) return std::to_string(row);
  if (row < 1 || row > columncount()) return {};
  mFmt->setColumnNumber(row);
  str255 s;
  switch (col) {
    case kColSchema: mFmt->getSchemaName(s); return text(s);
    case kColColumn: mFmt->getColumnName(s); return text(s);
    case kColAlias: mFmt->getAlias(s); return text(s);
    case kColDesc: {
      fldval v;
      mFmt->getDesc(v);
      v.getchar(s, 0);
      return text(s);
    }
    default: return {};
  }
}

bool tqfQueryMod::schemaknown(const strxxx& schema) {
  fmtref found;
  short type = 0;
  return found.findfromfullname(schema, mRef.app, &type, 1) && type == kFmtSchema;
}

bool tqfQueryMod::columnknown(const strxxx& schema, const strxxx& column) {
  if (column.empty()) return true;
  fmtref found;
  short type = 0;
  if (!found.findfromfullname(schema, mRef.app, &type, 1) || type != kFmtSchema) return false;
  short err = 0;
  schemafmt fmt(found, &err);
  return err == 0 && fmt.findName(column);
}

int16_t tqfQueryMod::storeText(short row, short col, const strxxx& typed) {
  if (mReadOnly) return 0;
  if (row > columncount()) {
    // The empty row: a schema class makes a column drawing from it.
    if (col != kColSchema || typed.empty()) return 0;
    if (!schemaknown(typed)) return kErrQuerySchemaNoName;
    mFmt->setColumnNumber(0);
    const int16_t err = mFmt->insertColumn(typed, str255(), str255());
    redraw();
    return err;
  }
  mFmt->setColumnNumber(row);
  int16_t err = 0;
  switch (col) {
    case kColSchema:
      err = schemaknown(typed) ? mFmt->setSchemaName(typed, 1) : kErrQuerySchemaNoName;
      break;
    case kColColumn: {
      str255 schema;
      mFmt->getSchemaName(schema);
      err = columnknown(schema, typed) ? mFmt->setColumnName(typed, 1) : kErrNoColumn;
      break;
    }
    case kColAlias: mFmt->setAlias(typed); break;
    case kColDesc: {
      fldval v;
      v.setchar(typed, 0);
      mFmt->setDesc(v);
      break;
    }
    default: break;
  }
  redraw();
  return err;
}

bool tqfQueryMod::deleteColumn(short row) {
  if (mReadOnly || row < 1 || row > columncount()) return false;
  mFmt->setColumnNumber(row);
  mFmt->deleteColumn();
  redraw();
  return true;
}

void tqfQueryMod::setExtraText(const strxxx& t) {
  fldval v;
  v.setchar(t, 0);
  mFmt->setExtraQueryText(v);
  redraw();
}

std::string tqfQueryMod::extraText() {
  fldval v;
  mFmt->getExtraQueryText(v);
  str255 s;
  v.getchar(s, 0);
  return text(s);
}

void tqfQueryMod::setcell(short row, short col) {
  mRow = std::clamp<short>(row, 1, static_cast<short>(columncount() + 1));
  mCol = std::clamp<short>(col, kColSchema, kColumns);
  mEditing = false;
  redraw();
}

qrect tqfQueryMod::cellrect(short row, short col) {
  int32_t left = kLeft;
  for (short c = 1; c < col; ++c) left += kWidths[c - 1];
  const int32_t top = kTop + row * kRowHeight;
  return qrect{top, left, top + kRowHeight - 1, left + kWidths[col - 1] - 1};
}

void tqfQueryMod::redraw() {
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
}

bool tqfQueryMod::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  // The extra query text above the grid.
  dlgdraw::text(ps->dc, kLeft, 10, extraText());
  for (short row = 1; row <= columncount() + 1; ++row)
    for (short col = kColNumber; col <= kColumns; ++col) {
      const qrect r = cellrect(row, col);
      const bool current = row == mRow && col == mCol;
      const std::string shown = current && mEditing ? text(mEdit) : celltext(row, col);
      dlgdraw::listbox(ps->dc, r, {std::string()}, 0, current ? 0 : -1, false);
      dlgdraw::text(ps->dc, r.left + 3, r.top + 2, shown);
    }
  return true;
}

int16_t tqfQueryMod::enter() {
  if (!mEditing) return 0;
  const int16_t err = storeText(mRow, mCol, mEdit);
  if (err >= 100) {
    str255 t;
    rstr(err, t);
    okText(err, t);
    return err;
  }
  mEditing = false;
  return 0;
}

bool tqfQueryMod::mouse(HWNDstruct*, unsigned msg, qkey*, qpoint* point, uchar) {
  if (msg != kWMlButtonDown || point == nullptr) return true;
  for (short row = 1; row <= columncount() + 1; ++row)
    for (short col = kColSchema; col <= kColumns; ++col)
      if (dlgdraw::inside(cellrect(row, col), point->h, point->v)) {
        if (enter() == 0) setcell(row, col);
        return true;
      }
  return true;
}

bool tqfQueryMod::key(HWNDstruct*, unsigned msg, qkey* k, uchar) {
  if (msg != kWMkeyDown || k == nullptr) return false;
  const auto go = [&](short row, short col) {
    if (enter() == 0) setcell(row, col);
  };
  switch (k->getvchar()) {
    case vkReturn: case vkEnter: go(mRow, static_cast<short>(mCol == kColumns ? kColSchema : mCol + 1)); return true;
    case vkTab: go(mRow, static_cast<short>(mCol == kColumns ? kColSchema : mCol + 1)); return true;
    case vkUp: go(static_cast<short>(mRow - 1), mCol); return true;
    case vkDown: go(static_cast<short>(mRow + 1), mCol); return true;
    case vkLeft: go(mRow, static_cast<short>(mCol - 1)); return true;
    case vkRight: go(mRow, static_cast<short>(mCol + 1)); return true;
    case vkDelete: deleteColumn(mRow); setcell(mRow, mCol); return true;
    case vkBackspace:
      if (mEditing && mEdit.len() > 0) mEdit.setlen(static_cast<short>(mEdit.len() - 1));
      redraw();
      return true;
    default: break;
  }
  const uchar c = k->getpchar() ? k->getpchar() : static_cast<uchar>(k->character);
  if (c < ' ' || k->iscontrol()) return false;
  if (!mEditing) mEdit.clear();
  mEditing = true;
  str255 one;
  one.concat(static_cast<char>(c), kCsetPlatform);
  one.convcset(kCsetNative);
  mEdit.concat(one);
  redraw();
  return true;
}
