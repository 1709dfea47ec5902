// The query class editor: its cells read from and stored into the query
// class's columns with their checks, and the window's grid, clicks and
// typing.

#include "ide/querymod.h"

#include <algorithm>

#include "core/text/machine.h"
#include "core/util/resources.h"
#include "core/iface/appsvc.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "menus/qmenu.h"
#include "core/util/keys.h"
#include "ide/catalog.h"
#include "ide/farfound.h"
#include "library/appfile.h"
#include "ide/idedialog.h"
#include "ide/schemamod.h"
#include "library/appfmt.h"
#include "sql/queryfmt.h"
#include "sql/schemafmt.h"
#include "library/applist.h"
#include "library/appstore.h"
#include "library/classdir.h"

namespace {

// Edits a query class through one view of it, mFmt, which has a current column: methods pick it
// with setColumnNumber, counting from 1, then read or write its parts, and 0 makes an insertion go
// at the end. The grid draws its cells from celltext and hands typed text to storeText, which
// checks names against the libraries before changing the class. Drops from a schema editor and
// moves within the grid end in insertColumn. The extra query text goes through setExtraText and
// returns to its entry through showextra. mFmt must exist before the grid or the entry is filled.
constexpr int32_t kTitle = 16200, kFirstHeading = 16201;
constexpr int16_t kErrNoColumn = 4062;
// The question after a column a drop could not insert.
constexpr int32_t kResGoOn = 16219;
constexpr qrect kPlace{90, 90, 489, 749};
constexpr int32_t kTop = 36;
// The filler column past the description: what Tab passes through.
constexpr int32_t kFillerWidth = 60;
// The context menu and the delete line's question; the icon a dragged
// column shows; the class command that opens a class's editor.
constexpr int32_t kContextMenu = 16244, kAskDelete = 16255, kDragIcon = 1716;
constexpr int16_t kClassOpenEditor = 60;

}  // namespace

// The view of the class is made before the grid, since the grid asks columncount for its rows. An
// error from the view is kept in mRegError unless an earlier one is already there, and the
// destructor then skips saving.
tqfQueryMod::tqfQueryMod(const fmtref& cls, const FARfoundItem* hit)
    : tqfColumnMod(kKind, kTitle, cls, {32, 150, 150, 120, 180, kFillerWidth}, kTop, kPlace) {
  short err = 0;
  mFmt = std::make_unique<queryfmt>(cls, &err);
  if (err != 0 && mRegError == 0) mRegError = err;
  FLDcreateStruct c = gridrecord();
  setupGrid(new tqfQueryGrid(&c, this), kColSchema, hit);
  // Without a window there is no entry either: mExtra stays null, which showextra allows for.
  if (!haswindow()) return;
  // The columns come from the catalog's schemas: it opens beside the
  // editor, which then comes in front of it.
  if (mRegError == 0) doFieldnames(1);
  constexpr qrect kExtraPlace{6, 8, 28, 600};
  FLDcreateStruct e = idedialog::child(this, kExtraField, tqfEdit::kKind, kExtraPlace, 1);
  mExtra = static_cast<tqfExpentry*>(idedialog::place(new tqfExpentry(&e), e));
  showextra();
}

// The entry is rewritten when its text differs from the class's. Text that has just come from the
// entry itself through fieldevent therefore normally leaves it untouched.
void tqfQueryMod::showextra() {
  if (mExtra == nullptr) return;
  if (mExtra->gettext() != extraText()) mExtra->show(extraText());
  mExtra->setReadOnly(mReadOnly ? 1 : 0);
}

bool tqfQueryMod::fieldevent(tqfld* field, int32_t what, int32_t) {
  if (field == mExtra && what == kData && !mReadOnly) setExtraText(str255(mExtra->gettext().c_str(), kCsetPlatform));
  return true;
}

tqfQueryMod::~tqfQueryMod() {
  // The grid goes first, while mFmt and the editor it calls back into still exist.
  closeGrid();
  if (mRegError == 0) dosave(1);
}

int16_t doQuerymod(const fmtref& cls, const FARfoundItem* hit) {
  // An editor brought forward shows the catalog again; a new one shows it
  // itself.
  if (!cls.isprivate() && tqfQueryMod::find(cls) != nullptr) doFieldnames(1);
  return openclasseditor<tqfQueryMod>(cls, hit);
}

tqfld* tqfQueryMod::headerEntry() const { return mExtra; }

tqfQueryMod* tqfQueryMod::find(const fmtref& cls) { return findclasseditor<tqfQueryMod>(cls); }

short tqfQueryMod::columncount() { return mFmt->getColumnCount(); }

// The number column is answered before the range check, so the empty last row shows its number
// too: with 3 columns, row 4 gives "4" there and empty text elsewhere. Reading a cell moves mFmt's
// current column to that row, so no caller may count on the current column surviving a redraw or a
// call to this.
std::string tqfQueryMod::celltext(short row, short col) {
  if (col == kColNumber) return std::to_string(row);
  if (row < 1 || row > columncount()) return {};
  mFmt->setColumnNumber(row);
  str255 s;
  switch (col) {
    case kColSchema: mFmt->getSchemaName(s); return platformtext(s);
    case kColColumn: mFmt->getColumnName(s); return platformtext(s);
    case kColAlias: mFmt->getAlias(s); return platformtext(s);
    case kColDesc: {
      fldval v;
      mFmt->getDesc(v);
      v.getchar(s, 0);
      return platformtext(s);
    }
    default: return {};
  }
}

// The name is looked up from the query class's own library and may carry another library's name in
// front. A class of that name but of another type does not count.
bool tqfQueryMod::schemaknown(const strxxx& schema) {
  fmtref found;
  short type = 0;
  return found.findfromfullname(schema, mRef.app, &type, 1) && type == kFmtSchema;
}

bool tqfQueryMod::columnknown(const strxxx& schema, const strxxx& column) {
  // A query column may name its schema alone, so an empty column name passes without the schema
  // being looked up.
  if (column.empty()) return true;
  fmtref found;
  short type = 0;
  if (!found.findfromfullname(schema, mRef.app, &type, 1) || type != kFmtSchema) return false;
  short err = 0;
  schemafmt fmt(found, &err);
  return err == 0 && fmt.findName(column);
}

// A read-only class takes nothing and reports no error. Otherwise the current column is set first,
// as the setters below act on it, and the redraw at the end follows a refusal as well as a
// success.
int16_t tqfQueryMod::storeText(short row, short col, const strxxx& typed) {
  if (mReadOnly) return 0;
  if (row > columncount()) {
    // The empty row: a schema class makes a column drawing from it.
    if (col != kColSchema || typed.empty()) return 0;
    if (!schemaknown(typed)) return kErrQuerySchemaNoName;
    // Column 0 puts the new one after the last: with 3 columns, a schema typed on row 4 becomes
    // column 4, and the empty row moves down to row 5.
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
      // The name is checked against the schema stored in this row, so on a new row the schema has
      // to be stored before its column.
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
  // The text may come from a dropped query or an SQL word rather than from typing, so the entry is
  // brought up to date here.
  showextra();
  redraw();
}

std::string tqfQueryMod::extraText() {
  fldval v;
  mFmt->getExtraQueryText(v);
  str255 s;
  v.getchar(s, 0);
  return platformtext(s);
}

short tqfQueryMod::dropSchemaColumns(const fmtref& schema, const std::vector<std::string>& columns, short position) {
  if (mReadOnly || !tqappfile::isvalid(schema.app) || position < 1) return 0;
  str255 name;
  schema.app->getname(schema.cls, name);
  // A bare name is looked up from the query's own library, so a schema of another library needs
  // that library's name and the separator in front to be found again.
  if (schema.app != mRef.app) {
    str255 library;
    library.assign(schema.app->getinternalname());
    library.concat(sepch, library.cset());
    library.concat(name);
    name = library;
  }
  // Worked out anew before each insertion, because the count grows and the insertion moves the
  // current column. With columns X and Y and position 3, the first insertion finds 3 above the
  // count of 2 and goes at the end; the next finds 3 columns and goes before the one just added.
  const auto at = [&] { mFmt->setColumnNumber(position <= columncount() ? position : 0); };
  short inserted = 0;
  if (columns.empty()) {
    at();
    if (const short err = mFmt->insertColumn(name, str255(), str255()); err != 0) {
      tell(err);
      return 0;
    }
    inserted = 1;
  }
  // From the last to the first, each before the one inserted after it.
  for (auto column = columns.rbegin(); column != columns.rend(); ++column) {
    at();
    const str255 text(column->c_str(), kCsetPlatform);
    const short err = mFmt->insertColumn(name, text, str255());
    if (err == 0) {
      ++inserted;
      continue;
    }
    // The question reads as the column's name, a colon, the reason from the error's resource and
    // then the words asking whether to go on.
    str255 question(text);
    question.concat(str255(": ", kCsetNative));
    str255 reason;
    rstr(err, reason);
    question.concat(reason);
    str255 goon;
    rstr(kResGoOn, goon);
    question.concat(goon);
    if (!noyesText(kResGoOn, question, 1)) break;
  }
  // The first dropped column becomes current. The minimum keeps the row on a real column when the
  // position lies past the end.
  if (inserted > 0) setcell(std::min<short>(position, columncount()), kColSchema);
  return inserted;
}

bool tqfQueryMod::insertSqlWord(int32_t n) {
  constexpr int32_t kFirstSqlWord = 14300;
  if (mReadOnly || n < 1) return false;
  str255 word;
  rstr(kFirstSqlWord + n, word);
  int32_t id = 0, submenu = 0;
  qkey key{};
  uchar style = 0;
  // The resource is written as a menu line, so convrstr takes it apart and leaves the plain text
  // in word; the other results are not used.
  qmenu::convrstr(0, word, id, key, style, submenu, nullptr);
  if (word.empty()) return false;
  setExtraText(str255((extraText() + " " + platformtext(word) + " ").c_str(), kCsetPlatform));
  return true;
}

void tqfQueryMod::dropQueryName(const strxxx& name) {
  constexpr short kAttBindItem = kAttThisInst;
  if (mReadOnly || name.empty()) return;
  str255 item;
  tqitemref::getanumtext(kAttBindItem, item);
  const std::string reference =
      " @[" + platformtext(item) + static_cast<char>(sepch) + platformtext(name) + "] ";
  setExtraText(str255((extraText() + reference).c_str(), kCsetPlatform));
}

// ---------------------------------------------------------------- drags and the context menu

std::string tqfQueryMod::dragText(short n) {
  if (n < 1 || n > columncount()) return {};
  mFmt->setColumnNumber(n);
  str255 schema, column;
  mFmt->getSchemaName(schema);
  mFmt->getColumnName(column);
  std::string text = platformtext(schema);
  if (!column.empty()) text += static_cast<char>(sepch) + platformtext(column);
  return text;
}

// Works as a copy followed by a delete. The parts are all read before the insertion, which changes
// the current column, and if the insertion fails the original is still in place.
int16_t tqfQueryMod::moveColumn(short n, short position) {
  if (mReadOnly || n < 1 || n > columncount() || position < 1) return 0;
  // Dropped where it stands: nothing moves.
  if (position == n || position == n + 1) return 0;
  mFmt->setColumnNumber(n);
  // The column is found again by its ident because its number can shift: moving column 4 to
  // position 2 puts the copy at 2 and pushes the original to 5.
  const int32_t ident = mFmt->getIdent();
  str255 schema, column, alias;
  mFmt->getSchemaName(schema);
  mFmt->getColumnName(column);
  mFmt->getAlias(alias);
  fldval desc, info;
  mFmt->getDesc(desc);
  mFmt->getUserInfo(info);
  // The moved column takes its place first under a schema name no
  // column has with its column name, then the old one goes.
  constexpr short kMostNameLength = 128, kLongestName = 255;
  // The copy and the original stand side by side for a moment, so they must not share both schema
  // and column name. Each pass puts one more "~" in front, at least one, until no entry has the
  // pair or the name reaches 255 characters. Starting from at most 128 characters of the schema's
  // name leaves room for the marks.
  str255 temp;
  temp.copy(schema, 1, std::min<short>(schema.len(), kMostNameLength));
  do {
    str255 marked("~", kCsetNative);
    marked.concat(temp);
    temp = marked;
  } while (mFmt->findEntry(temp, column) != 0 && temp.len() < kLongestName);
  mFmt->setColumnNumber(position <= columncount() ? position : 0);
  if (const int16_t err = mFmt->insertColumn(temp, column, alias); err != 0) {
    tell(err);
    return err;
  }
  // The insertion leaves the new column current, so these two and the ident read after them belong
  // to the copy.
  mFmt->setUserInfo(info);
  mFmt->setDesc(desc);
  const int32_t moved = mFmt->getIdent();
  if (mFmt->findIdent(ident)) mFmt->deleteColumn();
  // The real schema name goes back once the original is deleted; before that the same pair would
  // be there twice.
  if (mFmt->findIdent(moved)) mFmt->setSchemaName(schema, 0);
  redraw();
  return 0;
}

std::vector<std::string> tqfQueryMod::schemanames() {
  std::vector<std::string> names;
  if (!tqappfile::isvalid(mRef.app)) return names;
  const auto list = [&](tqappfile* lib, const std::string& prefix, uchar own) {
    // A library that is not a tqappfileStd has no class directory to walk here and adds no names.
    auto* store = dynamic_cast<tqappfileStd*>(lib);
    if (store == nullptr) return;
    classdir dir(store);
    str255 name;
    // The loop has no step of its own: next moves n on and ends the loop when no schema class is
    // left.
    for (int32_t n = 0; dir.next(n, kFmtSchema, &name, own, own);) names.push_back(prefix + platformtext(name));
  };
  list(mRef.app, {}, 1);
  for (tqappfile* lib = nullptr; gNextApp(lib);) {
    // The query's own library was listed above, first and without a prefix, so it is passed over
    // here.
    if (lib == mRef.app) continue;
    str255 prefix;
    prefix.assign(lib->getinternalname());
    list(lib, platformtext(prefix) + static_cast<char>(sepch), 0);
  }
  return names;
}

std::vector<std::string> tqfQueryMod::schemacolumns(const strxxx& schema) {
  std::vector<std::string> names;
  fmtref found;
  short type = 0;
  if (!found.findfromfullname(schema, mRef.app, &type, 1) || type != kFmtSchema) return names;
  short err = 0;
  schemafmt fmt(found, &err);
  if (err != 0) return names;
  for (short n = 1; n <= fmt.getColumnCount(); ++n) {
    fmt.setColumnNumber(n);
    str255 name;
    fmt.getName(name);
    names.push_back(platformtext(name));
  }
  return names;
}

// Handles the one menu command and passes the rest to the base. The schema is looked up again when
// the line is chosen, and the result is 1 if its editor opened, otherwise 0.
intptr_t tqfQueryMod::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != kMsgLocalCommand || wParam != kCmdOpenSchema) return tqfColumnMod::WndProc(message, wParam, lParam);
  // The schema class of the context menu's column opens in its editor.
  const short column = grid() != nullptr ? grid()->contextColumn() : short{0};
  if (column < 1 || column > columncount()) return 0;
  mFmt->setColumnNumber(column);
  str255 schema;
  mFmt->getSchemaName(schema);
  fmtref found;
  short type = 0;
  if (!found.findfromfullname(schema, mRef.app, &type, 1) || type != kFmtSchema) return 0;
  return found.dofcmd(kClassOpenEditor, nullptr) == 0 ? 1 : 0;
}

void tqfQueryMod::reloaded() {
  short err = 0;
  // The new view comes before the two calls after it, as both show what mFmt reads.
  mFmt = std::make_unique<queryfmt>(mRef, &err);
  showextra();
  redraw();
}

// ---------------------------------------------------------------- the grid

tqfQueryGrid::tqfQueryGrid(FLDcreateStruct* create, tqfQueryMod* editor)
    : tqfColumnGrid(create, editor, editor->startWidths(), false), mQuery(editor) {}

int32_t tqfQueryGrid::titleResource() { return kFirstHeading; }

CFGgroup tqfQueryGrid::configGroup() { return cfgQueryClassEditor; }

// Parts other than 2, 3 and 4 lead to the schema cell, so a hit without a particular part still
// has a cell to show.
int32_t tqfQueryGrid::gridColFromFar(int32_t part) {
  constexpr int32_t kPartColumn = 2, kPartAlias = 3, kPartDesc = 4;
  switch (part) {
    case kPartColumn: return tqfQueryMod::kColColumn;
    case kPartAlias: return tqfQueryMod::kColAlias;
    case kPartDesc: return tqfQueryMod::kColDesc;
    default: return tqfQueryMod::kColSchema;
  }
}

short tqfQueryGrid::classColumns() { return mQuery->columncount(); }

bool tqfQueryGrid::deleteClassColumn(short column) { return mQuery->deleteColumn(column); }

// Grid row 1 lies above the columns, so grid row 2 is column 1 of the class. The editor is not
// asked for the filler, for cells the base fills itself, or while the grid is closing.
void tqfQueryGrid::getCellData(int32_t row, int32_t col, fldval& out) {
  std::string text;
  if (col != tqfQueryMod::kColFiller && !closing() && !fixedCellText(row, col, text))
    text = mQuery->celltext(static_cast<short>(row - 1), static_cast<short>(col));
  celldata(out, text);
}

uint32_t tqfQueryGrid::getCellForeColor(int32_t row, int32_t col) {
  return col == tqfQueryMod::kColFiller ? gridEndColor() : tqfColumnGrid::getCellForeColor(row, col);
}

uint32_t tqfQueryGrid::getCellGridLineColor(int32_t row, int32_t col) {
  return col == tqfQueryMod::kColFiller ? gridEndColor() : tqfColumnGrid::getCellGridLineColor(row, col);
}

uint32_t tqfQueryGrid::getCellTextColor(int32_t row, int32_t col) {
  return col == tqfQueryMod::kColFiller ? gridEndColor() : tqfColumnGrid::getCellTextColor(row, col);
}

// Steps in before a move into the filler is accepted. The answer is 0 in each case, so the filler
// never becomes current, and setCurrentCell makes the real move. From the description on row 3,
// Tab asks for row 3's filler and lands on row 4's schema; Shift-Tab from there asks for the same
// cell and lands on row 3's description. On the last row Tab stays put.
intptr_t tqfQueryGrid::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != kMsgCellEditor || wParam != kEdValidate || movedcol(lParam) != tqfQueryMod::kColFiller)
    return tqfColumnGrid::WndProc(message, wParam, lParam);
  const int32_t row = movedrow(lParam);
  if (!movingByKey) return 0;
  // Tab from the description goes on to the next row's schema, Shift-Tab
  // from a schema back to the description of the row above.
  if (row == currentRow && currentCol == tqfQueryMod::kColDesc && row < rowCount)
    setCurrentCell(row + 1, tqfQueryMod::kColSchema, 1, 0);
  else if (currentCol == tqfQueryMod::kColSchema && row == currentRow - 1)
    setCurrentCell(row, tqfQueryMod::kColDesc, 1, 0);
  return 0;
}

std::vector<std::string> tqfQueryGrid::loadSchemas() { return mQuery->schemanames(); }

std::vector<std::string> tqfQueryGrid::loadColumns() {
  str255 schema(mQuery->celltext(item(), tqfQueryMod::kColSchema).c_str(), kCsetPlatform);
  return mQuery->schemacolumns(schema);
}

void tqfQueryGrid::setCurrentControl() {
  if (closing()) return;
  const bool cell = currentRow > fixedRows && currentCol > fixedCols;
  const bool names = column() == tqfQueryMod::kColSchema || column() == tqfQueryMod::kColColumn;
  // The two name cells take the combo box, or the plain edit if there is none; other cells take
  // the edit, and fixed cells take no control.
  useControl(!cell ? nullptr : names && combo() != nullptr ? static_cast<tqfld*>(combo()) : edit());
}

void tqfQueryGrid::setControlData() {
  if (control() == edit()) return loadCellEdit();
  if (control() != combo()) return;
  fldval v;
  getCellData(currentRow, currentCol, v);
  str255 t;
  v.getchar(t, 0);
  // The empty row has no schema yet whose columns could be listed, so it offers the schemas
  // whichever name cell is current.
  const std::vector<std::string> lines =
      column() == tqfQueryMod::kColColumn && !onEmptyRow() ? loadColumns() : loadSchemas();
  loadCombo(lines, onEmptyRow() ? std::string() : platformtext(t));
}

// While checking is off the cell may be left and nothing is stored. Otherwise the base's
// storeTyped decides when to store and calls back into storeText, whose error number refuses the
// text.
bool tqfQueryGrid::validateAndStoreCellData(int32_t row, int32_t, bool force, bool showMessage) {
  if (!checking()) return true;
  // Only a schema makes a column on the empty row.
  return storeTyped(row, force, showMessage, tqfQueryMod::kColSchema,
                    [this](short at, short col, const str255& text) { return mQuery->storeText(at, col, text); });
}

// Gives 2 when the menu cannot be opened or has no lines, otherwise 1. Off a column, the lines
// that need one are taken out.
int tqfQueryGrid::buildContextMenu(qmenu& menu, short column) {
  if (!menu.open(kContextMenu, kContextMenu) || menu.countlines(0) == 0) return 2;
  if (column < 1 || column > classColumns()) {
    menu.delline(kCmdDeleteColumn);
    menu.delline(tqfQueryMod::kCmdOpenSchema);
    return 1;
  }
  offerDelete(menu, mQuery->columnname(column), kAskDelete);
  return 1;
}

void tqfQueryGrid::getStartDragInfo(str255& text) {
  dragIcon = kDragIcon;
  text = str255(mQuery->dragText(dragSource()).c_str(), kCsetPlatform);
}

// A column of another query editor is refused: the source must be a schema editor or this grid's
// own editor.
bool tqfQueryGrid::goodDragSource(tqfld* source) {
  return dynamic_cast<tqfSchemaMod*>(source) != nullptr || source == mQuery;
}

bool tqfQueryGrid::doDrop(tqfld* source) {
  if (source == mQuery) return dropColumn(source);
  auto* schema = dynamic_cast<tqfSchemaMod*>(source);
  // The schema editor may have no grid or no row being dragged; both give 0, which the check below
  // turns away.
  const short from = schema != nullptr && schema->grid() != nullptr ? schema->grid()->dragSource() : short{0};
  if (from < 1 || from > schema->columncount()) return false;
  const std::string name(schema->columnname(from).view());
  return mQuery->dropSchemaColumns(schema->getfref(), {name}, dropPosition()) > 0;
}

// Dropping a column where it already stands counts as done, since moveColumn returns 0 for it.
bool tqfQueryGrid::dropColumn(tqfld* source) {
  return source == mQuery && dragSource() > 0 && mQuery->moveColumn(dragSource(), dropPosition()) == 0;
}
