// The schema class editor: its cells read from and stored into the
// class's columns, and the window's grid, clicks and typing.

#include "ide/schemamod.h"

#include <algorithm>

#include "core/data/finfotype.h"
#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "ide/datatypes.h"
#include "ide/idedialog.h"
#include "fields/tqfcheck.h"
#include "ide/farfound.h"
#include "library/appfile.h"
#include "menus/qmenu.h"
#include "sql/schemafmt.h"

namespace {

// The store's group of the schema class editor.
constexpr CFGgroup kSchemaConfig = static_cast<CFGgroup>(9);

constexpr int32_t kTitle = 14200, kFirstHeading = 14201;
// This number serves twice: storeText returns it as the refusal, and tell loads the message text
// from the resource of the same number.
constexpr int16_t kErrBadLength = 14256;
constexpr int32_t kYes = 3269, kNo = 3268;
constexpr qrect kPlace{80, 80, 479, 799};
constexpr int32_t kTop = 40;
// The context menu and the delete line's question; the icon a dragged
// column shows.
constexpr int32_t kContextMenu = 16240, kAskDelete = 14255, kDragIcon = 1700;
// The create-instance check box's text.
constexpr int32_t kCreateLabel = 14207;

}  // namespace

// The grid is set up before the window test, but the two header fields are made only with a
// window. Without one mTable and mCreate stay null, which is why the methods that use them test
// for null first.
tqfSchemaMod::tqfSchemaMod(const fmtref& cls, const FARfoundItem* hit)
    : tqfColumnMod(kKind, kTitle, cls, {32, 150, 110, 110, 170, 60, 60}, kTop, kPlace) {
  short err = 0;
  mFmt = std::make_unique<schemafmt>(cls, &err);
  // The first error is the one kept: a failure already recorded by the base class is not
  // overwritten. A nonzero mRegError also stops the destructor from saving.
  if (err != 0 && mRegError == 0) mRegError = err;
  FLDcreateStruct c = gridrecord();
  setupGrid(new tqfSchemaGrid(&c, this), kColName, hit);
  if (!haswindow()) return;
  constexpr qrect kTablePlace{8, 8, 30, 300}, kCreatePlace{8, 316, 30, 600};
  FLDcreateStruct t = idedialog::child(this, kTableField, tqfEdit::kKind, kTablePlace, 1);
  mTable = static_cast<tqfExpentry*>(idedialog::place(new tqfExpentry(&t), t));
  FLDcreateStruct b = idedialog::child(this, kCreateField, tqfCheck::kKind, kCreatePlace);
  auto* check = new tqfExpcheck(&b);
  check->setlabel(resourcetext(kCreateLabel));
  mCreate = static_cast<tqfExpcheck*>(idedialog::place(check, b));
  showheader();
}

void tqfSchemaMod::showheader() {
  if (mTable != nullptr) {
    mTable->show(serverTableName());
    mTable->setReadOnly(mReadOnly ? 1 : 0);
  }
  if (mCreate != nullptr) {
    mCreate->check(mFmt->getCreateInstanceWhenSubtype() ? 1 : 0);
    mCreate->setReadOnly(mReadOnly ? 1 : 0);
  }
}

// A read-only editor answers true at once, so the event counts as handled but nothing reaches the
// class.
bool tqfSchemaMod::fieldevent(tqfld* field, int32_t what, int32_t) {
  if (mReadOnly) return true;
  if (field == mTable && what == kData) {
    setServerTableName(str255(mTable->gettext().c_str(), kCsetPlatform));
    return true;
  }
  // The box already shows its new state here, so setCreateInstance finds it equal to the value
  // passed and does not set it again.
  if (field == mCreate && what == kClick) setCreateInstance(mCreate->isChecked());
  return true;
}

// The grid goes first, while mFmt and the editor still exist, because its methods reach the class
// through its pointer back to this object. The save is skipped when opening recorded an error.
tqfSchemaMod::~tqfSchemaMod() {
  closeGrid();
  if (mRegError == 0) dosave(1);
}

int16_t doSchemamod(const fmtref& cls, const FARfoundItem* hit) { return openclasseditor<tqfSchemaMod>(cls, hit); }

tqfld* tqfSchemaMod::headerEntry() const { return mTable; }

tqfSchemaMod* tqfSchemaMod::find(const fmtref& cls) { return findclasseditor<tqfSchemaMod>(cls); }

void tqfSchemaMod::setServerTableName(const strxxx& name) {
  mFmt->setServerTableName(name);
  // The entry is rewritten only when its text differs from what the class now holds, so a name
  // that was just typed and stored as it stands is not shown a second time.
  if (mTable != nullptr && mTable->gettext() != serverTableName()) mTable->show(serverTableName());
  redraw();
}

std::string tqfSchemaMod::serverTableName() {
  str255 name;
  mFmt->getServerTableName(name);
  return platformtext(name);
}

void tqfSchemaMod::setCreateInstance(bool on) {
  mFmt->setCreateInstanceWhenSubtype(on ? 1 : 0);
  if (mCreate != nullptr && mCreate->isChecked() != on) mCreate->check(on ? 1 : 0);
}

short tqfSchemaMod::columncount() { return mFmt->getColumnCount(); }

str255 tqfSchemaMod::columnname(short n) {
  str255 name;
  if (n < 1 || n > columncount()) return name;
  // mFmt works on one current column: setColumnNumber selects it, and the getters and setters
  // after it apply to that one. Each method here therefore selects its column first and cannot
  // rely on what an earlier call left selected.
  mFmt->setColumnNumber(n);
  mFmt->getName(name);
  return name;
}

std::string tqfSchemaMod::celltext(short row, short col) {
  // The row number is answered before the range check so that the empty row has one too: with
  // three columns, row 4 shows "4" and its other cells are blank.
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
    case kColName: mFmt->getName(s); return platformtext(s);
    case kColType: datatypes::gGENgetDataTypeText(s, info); return platformtext(s);
    // What this cell means depends on the type: a length for a character column, a class name for
    // a list, row or object, and the subtype's text for the rest.
    case kColDetail:
      if (type == kCharacter) return std::to_string(mFmt->getMaxLength());
      if (type == kList || type == kRow || type == kObject) {
        mFmt->getClass(s);
        return platformtext(s);
      }
      datatypes::subtypetext(datatypes::typeline(info), datatypes::subtypeline(info), s);
      return platformtext(s);
    case kColDesc: mFmt->getDesc(s); return platformtext(s);
    case kColPrimary: return resourcetext(mFmt->isPrimaryKey() ? kYes : kNo);
    case kColNoNulls: return resourcetext(mFmt->noNulls() ? kYes : kNo);
    default: return {};
  }
}

bool tqfSchemaMod::textcell(short row, short col) {
  // Name and description take typing on any row, the empty one included. The length cell needs an
  // existing column, since its type has to be read.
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
    // Column number 0 makes insertColumn add at the end; movecolumn and copycolumn use it the same
    // way for a position past the last column.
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
      // Nine digits at most keep std::stoi from overflowing, as 999999999 fits in 32 bits, and
      // still admit the limit of 100000000. Empty text or "12a" becomes 0 and is refused by the
      // range test, as is 250000000.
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
  // The grid is redrawn after a refusal as well, so the cell shows the value the class still
  // holds.
  redraw();
  return err;
}

void tqfSchemaMod::turnChoice(short row, short col) {
  if (mReadOnly || row < 1 || row > columncount()) return;
  // Besides returning the type, columntype makes this row the current column of mFmt, and the
  // setters below depend on that.
  const finfotype info = columntype(row);
  const short line = datatypes::typeline(info);
  switch (col) {
    case kColType: {
      // The next type of the picker (the field reference line is not one
      // a column takes).
      const short next = static_cast<short>(line % (datatypes::kTypeLines - 1) + 1);
      const finfotype now = datatypes::setfinfofromtype(next, 1, 0);
      mFmt->setDataType(now.type, now.subtype);
      break;
    }
    case kColDetail: {
      const short most = datatypes::subtypecount(line);
      if (most == 0) break;
      const finfotype now = datatypes::setfinfofromtype(line, static_cast<short>(datatypes::subtypeline(info) % most + 1), 0);
      mFmt->setDataType(now.type, now.subtype);
      break;
    }
    case kColPrimary: mFmt->setPrimaryKey(mFmt->isPrimaryKey() ? 0 : 1); break;
    case kColNoNulls: mFmt->setNoNulls(mFmt->noNulls() ? 0 : 1); break;
    default: break;
  }
  redraw();
}

bool tqfSchemaMod::comparable(short row) {
  return row >= 1 && row <= columncount() && columntype(row).cancompare();
}

ffttype tqfSchemaMod::columnkind(short row) {
  return row >= 1 && row <= columncount() ? columntype(row).type : ffttype{0};
}

void tqfSchemaMod::setColumnClass(short row, const strxxx& name) {
  if (mReadOnly || row < 1 || row > columncount()) return;
  mFmt->setColumnNumber(row);
  mFmt->setClass(name);
  redraw();
}

// The row is not checked here, so callers test it against columncount first. The row stays
// selected in mFmt afterwards, and turnChoice, choices and storeChoice use this instead of
// selecting it again.
finfotype tqfSchemaMod::columntype(short row) {
  mFmt->setColumnNumber(row);
  ffttype type = 0;
  short subtype = 0;
  mFmt->getDataType(type, subtype);
  finfotype info;
  info.type = type;
  info.subtype = subtype;
  return info;
}

// Lines count from 1, and current is the line of the cell's present value, or 0 when there is
// none. The empty row gets no lines, which also makes storeChoice refuse it.
std::vector<std::string> tqfSchemaMod::choices(short row, short col, int32_t& current) {
  current = 0;
  if (row < 1 || row > columncount()) return {};
  const finfotype info = columntype(row);
  const short line = datatypes::typeline(info);
  std::vector<std::string> lines;
  str255 text;
  switch (col) {
    case kColType:
      // The field reference line is not one a column takes.
      lines = datatypes::buildDataTypesList(false);
      current = line;
      break;
    case kColDetail: {
      const short most = datatypes::subtypecount(line);
      for (short n = 1; n <= most; ++n) datatypes::subtypetext(line, n, text), lines.push_back(platformtext(text));
      current = most != 0 ? datatypes::subtypeline(info) : 0;
      break;
    }
    case kColPrimary:
    case kColNoNulls:
      lines = {resourcetext(kNo), resourcetext(kYes)};
      current = (col == kColPrimary ? mFmt->isPrimaryKey() : mFmt->noNulls()) ? 2 : 1;
      break;
    default: break;
  }
  return lines;
}

int16_t tqfSchemaMod::storeChoice(short row, short col, int32_t line) {
  int32_t current = 0;
  // This call does two jobs: its list bounds the line picked, and for an existing row it leaves
  // that row selected in mFmt for the setters below. A line outside the list is ignored and still
  // gives 0.
  const auto lines = choices(row, col, current);
  if (mReadOnly || line < 1 || line > static_cast<int32_t>(lines.size())) return 0;
  if (col == kColType || col == kColDetail) {
    const finfotype info = columntype(row);
    // Picking a type resets the subtype to its first line, while picking a detail keeps the type
    // and changes the subtype alone.
    const finfotype now = col == kColType ? datatypes::setfinfofromtype(static_cast<short>(line), 1, 0)
                                          : datatypes::setfinfofromtype(datatypes::typeline(info), static_cast<short>(line), 0);
    mFmt->setDataType(now.type, now.subtype);
  } else if (col == kColPrimary) {
    mFmt->setPrimaryKey(line == 2 ? 1 : 0);
  } else if (col == kColNoNulls) {
    mFmt->setNoNulls(line == 2 ? 1 : 0);
  }
  redraw();
  return 0;
}

bool tqfSchemaMod::deleteColumn(short row) {
  if (mReadOnly || row < 1 || row > columncount()) return false;
  mFmt->setColumnNumber(row);
  mFmt->deleteColumn();
  redraw();
  return true;
}

void tqfSchemaMod::tell(int16_t message) {
  str255 t;
  rstr(message, t);
  // The limit is put into the message as text, so it has to be changed together with kMostLength.
  if (message == kErrBadLength) t.insertstr(str255("100000000", kCsetNative));
  okText(message, t);
}

// ---------------------------------------------------------------- dragging columns

std::string tqfSchemaMod::dragText(short n) {
  // The library is tested before mRef.app is used for the class's name; an empty result means
  // there is nothing to drag.
  if (n < 1 || n > columncount() || !tqappfile::isvalid(mRef.app)) return {};
  str255 cls, column;
  mRef.app->getname(mRef.cls, cls);
  mFmt->setColumnNumber(n);
  mFmt->getName(column);
  return platformtext(cls) + static_cast<char>(sepch) + platformtext(column);
}

int16_t tqfSchemaMod::dropColumn(tqfSchemaMod* source, short n, short position) {
  if (source == nullptr || mReadOnly || position < 1 || n < 1 || n > source->columncount()) return 0;
  const int16_t err = source == this ? movecolumn(n, position) : copycolumn(source, n, position);
  if (err != 0) tell(err);
  // The position may be one past the last row. Dropped at 4 among three columns, a move leaves
  // three and the current cell goes to row 3, while a copy makes four and it goes to row 4.
  setcell(std::min<short>(position, columncount()), kColName);
  return err;
}

// A move is an insertion followed by a deletion: the column's values are read, a new column is
// inserted under a temporary name, the old one is deleted and the new one takes its name.
// Positions n and n + 1 both mean the present place: column 2 dropped before 2 or before 3 stays
// put.
int16_t tqfSchemaMod::movecolumn(short n, short position) {
  // Dropped where it stands: nothing moves.
  if (position == n || position == n + 1) return 0;
  mFmt->setColumnNumber(n);
  str255 name, desc, cls;
  mFmt->getName(name);
  mFmt->getDesc(desc);
  mFmt->getClass(cls);
  ffttype type = 0;
  short subtype = 0;
  mFmt->getDataType(type, subtype);
  const bool primary = mFmt->isPrimaryKey(), nonulls = mFmt->noNulls();
  // The length is read for character columns alone; other types pass 0 to insertColumn.
  const int32_t length = type == kCharacter ? mFmt->getMaxLength() : 0;
  fldval info;
  mFmt->getUserInfo(info);
  // The old column is found again by its ident because its number can shift: when column 3 moves
  // to position 1, the insertion makes the old one number 4.
  const int32_t ident = mFmt->getIdent();
  // The new column takes a name no column has until the old one goes.
  constexpr short kMostNameLength = 128, kLongestName = 255;
  str255 temp;
  temp.copy(name, 1, std::min<short>(name.len(), kMostNameLength));
  // At least one "~" goes in front, and more follow while the name is taken: "Name" becomes
  // "~Name", then "~~Name". Starting from at most 128 characters leaves room for the marks, and
  // the length test ends the loop at 255.
  do {
    str255 marked("~", kCsetNative);
    marked.concat(temp);
    temp = marked;
  } while (mFmt->findName(temp) && temp.len() < kLongestName);
  mFmt->setColumnNumber(position <= columncount() ? position : 0);
  const int16_t err = mFmt->insertColumn(temp, type, subtype, desc, primary ? 1 : 0, nonulls ? 1 : 0,
                                         length == kMostLength ? 0 : length);
  // A failed insertion returns before the deletion, so the original column is still in place.
  if (err != 0) return err;
  // These two setters rely on the inserted column being the current one, so they must come before
  // findIdent selects the old column.
  mFmt->setClass(cls);
  mFmt->setUserInfo(info);
  if (mFmt->findIdent(ident)) mFmt->deleteColumn();
  // The real name is given back last, since until the deletion the old column still holds it.
  if (mFmt->findName(temp)) mFmt->setName(name);
  redraw();
  return 0;
}

int16_t tqfSchemaMod::copycolumn(tqfSchemaMod* source, short n, short position) {
  str255 name;
  source->mFmt->setColumnNumber(n);
  source->mFmt->getName(name);
  mFmt->setColumnNumber(position <= columncount() ? position : 0);
  // The character type and empty values are placeholders that give copyColumn a column to fill
  // with the source's definition.
  int16_t err = mFmt->insertColumn(name, kCharacter, 0, str255(), 0, 0, 0);
  if (err != 0) return err;
  // copyColumn is passed no column number, so the source's view must stand on column n when it is
  // called.
  source->mFmt->setColumnNumber(n);
  err = mFmt->copyColumn(*source->mFmt);
  redraw();
  return err;
}

// The grid keeps no pointer to mFmt and goes through the editor for each cell, so replacing the
// view here is enough for the redraw to show the class as read again.
void tqfSchemaMod::reloaded() {
  short err = 0;
  mFmt = std::make_unique<schemafmt>(mRef, &err);
  showheader();
  redraw();
}

// ---------------------------------------------------------------- the grid

tqfSchemaGrid::tqfSchemaGrid(FLDcreateStruct* create, tqfSchemaMod* editor)
    : tqfColumnGrid(create, editor, editor->startWidths(), true), mSchema(editor) {}

int32_t tqfSchemaGrid::titleResource() { return kFirstHeading; }

CFGgroup tqfSchemaGrid::configGroup() { return kSchemaConfig; }

int32_t tqfSchemaGrid::gridColFromFar(int32_t part) {
  constexpr int32_t kPartDetail = 2, kPartDesc = 3;
  return part == kPartDetail ? tqfSchemaMod::kColDetail : part == kPartDesc ? tqfSchemaMod::kColDesc : tqfSchemaMod::kColName;
}

short tqfSchemaGrid::classColumns() { return mSchema->columncount(); }

bool tqfSchemaGrid::deleteClassColumn(short column) { return mSchema->deleteColumn(column); }

void tqfSchemaGrid::turnCell(short column, int32_t col) { mSchema->turnChoice(column, static_cast<short>(col)); }

void tqfSchemaGrid::getCellData(int32_t row, int32_t col, fldval& out) {
  std::string text;
  // Grid row 1 is the heading, so row 2 shows column 1. While the grid is closing the class is not
  // asked and the cell stays empty.
  if (!closing() && !fixedCellText(row, col, text)) text = mSchema->celltext(static_cast<short>(row - 1), static_cast<short>(col));
  celldata(out, text);
}

// The order of the tests decides the control. The empty row comes first and takes the edit in each
// of its columns; class cells are tested apart from choices because their names come from the
// picker, not from a fixed list.
void tqfSchemaGrid::setCurrentControl() {
  if (closing()) return;
  const bool cell = currentRow > fixedRows && currentCol > fixedCols;
  int32_t shown = 0;
  if (!cell) useControl(nullptr);
  else if (onEmptyRow() || mSchema->textcell(item(), column())) useControl(edit());
  else if (classcell() || !mSchema->choices(item(), column(), shown).empty()) useControl(droplist());
  else useControl(nullptr);
  // A column whose values cannot be compared is no primary key.
  if (control() != nullptr && control() == droplist() && column() == tqfSchemaMod::kColPrimary &&
      !mSchema->comparable(item()))
    droplist()->setReadOnly(1);
}

bool tqfSchemaGrid::classcell() {
  const ffttype type = mSchema->columnkind(item());
  return column() == tqfSchemaMod::kColDetail && (type == kList || type == kRow || type == kObject);
}

void tqfSchemaGrid::setControlData() {
  // The mark is cleared on loading so that a class name merely shown in the list is not stored as
  // if it had been picked.
  setNamePicked(false);
  // The list is shared between cells, so an icon set for a class cell must not stay for the next
  // one.
  if (droplist() != nullptr) droplist()->pickerIcon = 0;
  if (control() == droplist() && classcell()) {
    // The class the column names, picked through the object picker for an
    // object column.
    const std::string name = mSchema->celltext(item(), column());
    loadChoices(name.empty() ? std::vector<std::string>{} : std::vector<std::string>{name}, name.empty() ? 0 : 1);
    const str255 className(name.c_str(), kCsetPlatform);
    droplist()->pickerIcon = datatypes::gMapObjToIcon(&className, mSchema->columnkind(item()));
  } else if (control() == droplist()) {
    int32_t shown = 0;
    const std::vector<std::string> lines = mSchema->choices(item(), column(), shown);
    loadChoices(lines, shown);
  } else if (control() == edit()) {
    loadCellEdit();
  }
}

bool tqfSchemaGrid::validateAndStoreCellData(int32_t row, int32_t, bool force, bool showMessage) {
  if (!checking()) return true;
  if (control() == droplist() && classcell()) {
    // Only a name chosen is stored.
    if (namePicked() && droplist()->curline() >= 1)
      mSchema->setColumnClass(item(), str255(droplist()->getLine(droplist()->curline()).c_str(), kCsetPlatform));
    // Cleared after storing, so leaving the cell again does not store the same name twice.
    setNamePicked(false);
    return true;
  }
  if (const int32_t line = pickedLine(); line != 0) {
    if (!stored(mSchema->storeChoice(item(), column(), line), showMessage)) return false;
    pickedStored(line);
    return true;
  }
  // Only a name makes a column on the empty row.
  return storeTyped(row, force, showMessage, tqfSchemaMod::kColName,
                    [this](short at, short col, const str255& text) { return mSchema->storeText(at, col, text); });
}

int tqfSchemaGrid::buildContextMenu(qmenu& menu, short column) {
  if (!menu.open(kContextMenu, kContextMenu) || menu.countlines(0) == 0) return 2;
  if (column < 1 || column > classColumns()) {
    // On the empty row or outside the columns there is nothing to delete, so the line is removed
    // and the rest of the menu still shows.
    menu.delline(kCmdDeleteColumn);
    return 1;
  }
  offerDelete(menu, mSchema->columnname(column), kAskDelete);
  return 1;
}

void tqfSchemaGrid::getStartDragInfo(str255& text) {
  dragIcon = kDragIcon;
  text = str255(mSchema->dragText(dragSource()).c_str(), kCsetPlatform);
}

// The cast also gives null for a null source, so that is refused along with fields of other kinds.
bool tqfSchemaGrid::goodDragSource(tqfld* source) { return dynamic_cast<tqfSchemaMod*>(source) != nullptr; }

bool tqfSchemaGrid::doDrop(tqfld* source) { return dropColumn(source); }

bool tqfSchemaGrid::dropColumn(tqfld* source) {
  auto* schema = dynamic_cast<tqfSchemaMod*>(source);
  const tqfColumnGrid* from = schema != nullptr ? schema->grid() : nullptr;
  // A drag source of 0 or less means no row is being dragged. The result is true whenever no error
  // came back, which includes a column dropped where it already stands.
  return from != nullptr && from->dragSource() > 0 &&
         mSchema->dropColumn(schema, from->dragSource(), dropPosition()) == 0;
}
