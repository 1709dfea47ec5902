// The schema class editor: its cells read from and stored into the
// class's columns, and the window's grid, clicks and typing.

#include "ide/schemamod.h"

#include <algorithm>

#include "core/data/finfotype.h"
#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/keys.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "ide/datatypes.h"
#include "library/appfile.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "sql/schemafmt.h"

namespace {

constexpr int32_t kTitle = 14200, kFirstHeading = 14201;
constexpr int16_t kErrBadLength = 14256;
constexpr int32_t kYes = 3269, kNo = 3268;
constexpr qrect kPlace{80, 80, 479, 799};
constexpr int32_t kTop = 40, kLeft = 8, kRowHeight = 20;
constexpr int32_t kWidths[tqfSchemaMod::kColumns] = {32, 150, 110, 110, 170, 60, 60};

std::string text(const strxxx& s) {
  str255 t(s);
  t.convcset(kCsetPlatform);
  return std::string(t.view());
}

std::string res(int32_t n) {
  str255 t;
  rstr(n, t, kCsetPlatform);
  return std::string(t.view());
}

void tell(int16_t message) {
  str255 t;
  rstr(message, t);
  t.insertstr(str255("100000000", kCsetNative));
  okText(message, t);
}

}  // namespace

tqfSchemaMod::tqfSchemaMod(const fmtref& cls) : tqfFmtref(kKind, 0x100, 0, cls) {
  short err = 0;
  mFmt = std::make_unique<schemafmt>(cls, &err);
  if (err != 0 && mRegError == 0) mRegError = err;
  str255 title;
  rstr(kTitle, title);
  str255 name;
  if (cls.app != nullptr) cls.app->getname(cls.cls, name);
  title.insertstr(name);
  setupownwindow(kPlace, title);
}

tqfSchemaMod::~tqfSchemaMod() {
  if (mRegError == 0) dosave(1);
}

int16_t tqfSchemaMod::open(const fmtref& cls) { return openclasseditor<tqfSchemaMod>(cls); }

tqfSchemaMod* tqfSchemaMod::find(const fmtref& cls) { return findclasseditor<tqfSchemaMod>(cls); }

int16_t tqfSchemaMod::dosave(uchar store) {
  if (!store || !tqappfile::isvalid(mRef.app)) return 0;
  return mRef.app->save(mRef.cls, nullptr);
}

void tqfSchemaMod::setServerTableName(const strxxx& name) {
  mFmt->setServerTableName(name);
  redraw();
}

std::string tqfSchemaMod::serverTableName() {
  str255 name;
  mFmt->getServerTableName(name);
  return text(name);
}

void tqfSchemaMod::setCreateInstance(bool on) { mFmt->setCreateInstanceWhenSubtype(on ? 1 : 0); }

short tqfSchemaMod::columncount() { return mFmt->getColumnCount(); }

std::string tqfSchemaMod::celltext(short row, short col) {
  if (col == kColNumber) return std::to_string(row);
  if (row < 1 || row > columncount()) return {};
  mFmt->setColumnNumber(row);
  str255 s;
  ffttype type = 0;
  short subtype = 0;
  mFmt->getDataType(type, subtype);
  finfotype info;
  info.type = type;
  info.subtype = subtype;
  switch (col) {
    case kColName: mFmt->getName(s); return text(s);
    case kColType: datatypes::typetext(datatypes::typeline(info), s); return text(s);
    case kColDetail:
      if (type == kCharacter) return std::to_string(mFmt->getMaxLength());
      if (type == kList || type == kRow || type == kObject) {
        mFmt->getClass(s);
        return text(s);
      }
      datatypes::subtypetext(datatypes::typeline(info), datatypes::subtypeline(info), s);
      return text(s);
    case kColDesc: mFmt->getDesc(s); return text(s);
    case kColPrimary: return res(mFmt->isPrimaryKey() ? kYes : kNo);
    case kColNoNulls: return res(mFmt->noNulls() ? kYes : kNo);
    default: return {};
  }
}

bool tqfSchemaMod::textcell(short row, short col) {
  if (col == kColName || col == kColDesc) return true;
  if (col != kColDetail || row > columncount()) return false;
  mFmt->setColumnNumber(row);
  ffttype type = 0;
  short subtype = 0;
  mFmt->getDataType(type, subtype);
  return type == kCharacter;
}

int16_t tqfSchemaMod::storeText(short row, short col, const strxxx& typed) {
  if (mReadOnly) return 0;
  if (row > columncount()) {
    // The empty row: a name makes a character column.
    if (col != kColName || typed.empty()) return 0;
    mFmt->setColumnNumber(0);
    const int16_t err = mFmt->insertColumn(typed, kCharacter, 0, str255(), 0, 0, 0);
    redraw();
    return err;
  }
  mFmt->setColumnNumber(row);
  int16_t err = 0;
  switch (col) {
    case kColName: err = mFmt->setName(typed); break;
    case kColDesc: mFmt->setDesc(typed); break;
    case kColDetail: {
      const std::string t(typed.view());
      const bool digits = !t.empty() && t.size() <= 9 && std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; });
      const int32_t length = digits ? std::stoi(t) : 0;
      if (length < 1 || length > kMostLength) {
        err = kErrBadLength;
        break;
      }
      mFmt->setMaxLength(length);
      break;
    }
    default: break;
  }
  redraw();
  return err;
}

void tqfSchemaMod::turnChoice(short row, short col) {
  if (mReadOnly || row < 1 || row > columncount()) return;
  mFmt->setColumnNumber(row);
  ffttype type = 0;
  short subtype = 0;
  mFmt->getDataType(type, subtype);
  finfotype info;
  info.type = type;
  info.subtype = subtype;
  const short line = datatypes::typeline(info);
  switch (col) {
    case kColType: {
      // The next type of the picker (the field reference line is not one
      // a column takes).
      const short next = static_cast<short>(line % (datatypes::kTypeLines - 1) + 1);
      const finfotype now = datatypes::finfofromlines(next, 1, 0);
      mFmt->setDataType(now.type, now.subtype);
      break;
    }
    case kColDetail: {
      const short most = line == datatypes::kLineNumber ? datatypes::kNumberLines
                         : line == datatypes::kLineDate ? datatypes::kDateLines
                                                        : 0;
      if (most == 0) break;
      const finfotype now = datatypes::finfofromlines(line, static_cast<short>(datatypes::subtypeline(info) % most + 1), 0);
      mFmt->setDataType(now.type, now.subtype);
      break;
    }
    case kColPrimary: mFmt->setPrimaryKey(mFmt->isPrimaryKey() ? 0 : 1); break;
    case kColNoNulls: mFmt->setNoNulls(mFmt->noNulls() ? 0 : 1); break;
    default: break;
  }
  redraw();
}

bool tqfSchemaMod::deleteColumn(short row) {
  if (mReadOnly || row < 1 || row > columncount()) return false;
  mFmt->setColumnNumber(row);
  mFmt->deleteColumn();
  redraw();
  return true;
}

void tqfSchemaMod::setcell(short row, short col) {
  mRow = std::clamp<short>(row, 1, static_cast<short>(columncount() + 1));
  mCol = std::clamp<short>(col, kColName, kColumns);
  mEditing = false;
  redraw();
}

qrect tqfSchemaMod::cellrect(short row, short col) {
  int32_t left = kLeft;
  for (short c = 1; c < col; ++c) left += kWidths[c - 1];
  const int32_t top = kTop + row * kRowHeight;
  return qrect{top, left, top + kRowHeight - 1, left + kWidths[col - 1] - 1};
}

void tqfSchemaMod::redraw() {
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
}

bool tqfSchemaMod::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  // The server table's name above the grid.
  dlgdraw::text(ps->dc, kLeft, 12, serverTableName());
  for (short col = kColName; col <= kColumns; ++col) {
    const qrect h = cellrect(0, col);
    dlgdraw::text(ps->dc, h.left + 3, h.top + 3, res(kFirstHeading + col - kColName));
  }
  for (short row = 1; row <= columncount() + 1; ++row)
    for (short col = kColNumber; col <= kColumns; ++col) {
      const qrect r = cellrect(row, col);
      const bool current = row == mRow && col == mCol;
      const std::string shown = current && mEditing ? text(mEdit) : row > columncount() && col == kColNumber ? "" : celltext(row, col);
      dlgdraw::listbox(ps->dc, r, {std::string()}, 0, current ? 0 : -1, false);
      dlgdraw::text(ps->dc, r.left + 3, r.top + 2, shown);
    }
  return true;
}

int16_t tqfSchemaMod::enter() {
  if (!mEditing) return 0;
  const int16_t err = storeText(mRow, mCol, mEdit);
  if (err >= 100) {
    if (err == kErrBadLength) tell(err);
    else {
      str255 t;
      rstr(err, t);
      okText(err, t);
    }
    return err;
  }
  mEditing = false;
  return err;
}

bool tqfSchemaMod::mouse(HWNDstruct*, unsigned msg, qkey*, qpoint* point, uchar) {
  if (msg != kWMlButtonDown || point == nullptr) return true;
  for (short row = 1; row <= columncount() + 1; ++row)
    for (short col = kColName; col <= kColumns; ++col)
      if (dlgdraw::inside(cellrect(row, col), point->h, point->v)) {
        if (enter() != 0) return true;
        setcell(row, col);
        return true;
      }
  return true;
}

bool tqfSchemaMod::key(HWNDstruct*, unsigned msg, qkey* k, uchar) {
  if (msg != kWMkeyDown || k == nullptr) return false;
  const auto go = [&](short row, short col) {
    if (enter() == 0) setcell(row, col);
  };
  switch (k->getvchar()) {
    case vkReturn: case vkEnter: go(static_cast<short>(mRow + 1), kColName); return true;
    case vkTab: go(mRow, static_cast<short>(mCol == kColumns ? kColName : mCol + 1)); return true;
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
  if (!textcell(mRow, mCol)) {
    if (c == ' ') turnChoice(mRow, mCol);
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
