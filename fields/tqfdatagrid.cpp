// The data grid: cell texts by column type, heading names, user-defined
// columns, the vertical layout, list browsing, its text, drop list and
// combo box cell editors chosen by the column, storing an edited cell, the
// class record and the notation attributes.

#include "fields/tqfdatagrid.h"

#include <algorithm>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/clientsvc.h"
#include "core/util/resources.h"
#include "core/value/fvbytes.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/tqitemref.h"
#include "engine/tqcmd.h"
#include "fields/editcmds.h"
#include "fields/fldevent.h"
#include "fields/fldhelps.h"
#include "fields/stdfields.h"
#include "fields/tqfpicture.h"
#include "fields/tqfpush.h"
#include "library/convrecords.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/pixdraw.h"
#include "platform/storedpict.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"

namespace {
// The constructor starts a grid at width 34; setList changes it to 100 for the list it shows.
constexpr int32_t kDefaultColWidth = 34, kBrowseColWidth = 100;
// setCurrentControl sends this as the wParam of kMsgCellEditor when cellIsNull has changed from
// one current cell to the next.
constexpr int32_t kMsgNullChanged = 2000;
constexpr unsigned kMsgDoubleClick = 515;
constexpr int32_t kSelectAll = 100000000;
// The record: column 3's own row as the string grid's, then these.
constexpr short kColOwnRow = 3, kColHeadings = 11, kColFlags2 = 13, kColDropLines = 35;
// Columns, counted from 1, of the row that is itself the value of record column 3; udSaveField
// subtracts 1 to index its vector with them.
constexpr short kSubAutoHeight = 9, kSubUserColumns = 15, kSubMaxLines = 16, kSubBinaryLength = 17;
// One bit among others in record column 13, so saving sets or clears just this bit and keeps the
// rest.
constexpr uint32_t kFlags2NullText = 0x4;
constexpr short kTextCalcKind = 16;
constexpr int32_t kDefaultDropLines = 5, kMostDropLines = 50;
// Attributes.
constexpr short kAttAutoHeight = 365, kAttNullText = 471, kAttVertical = 495, kAttUserColumns = 997,
                kAttColWidth = 1004, kAttMaxLines = 1114, kAttColJst = 998, kAttColKind = 999, kAttColPickList = 1000,
                kAttColEnterable = 1001, kAttColBack = 1002, kAttColText = 1003, kAttColListColumn = 1006,
                kAttColFormat = 1017, kAttColHeadBack = 1039, kAttColHeadText = 1040, kAttColSelectable = 1046,
                kAttBinaryLength = 1169;

// The value as text in the platform character set, the same set resourceText gives, so the two can
// be compared directly.
std::string vtext(const fldval& v) { return textbytes(v, kCsetPlatform); }
void settext(fldval& v, const std::string& s) {
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}
// Empty pieces between separators are kept, but a separator at the very end adds none: "a,,b"
// gives three pieces, "a,b," gives two and an empty text gives none.
std::vector<std::string> split(const std::string& text, char by) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t at; (at = text.find(by, from)) != std::string::npos; from = at + 1) out.push_back(text.substr(from, at - from));
  if (from < text.size()) out.push_back(text.substr(from));
  return out;
}
}  // namespace

// ---------------------------------------------------------------- the text editor

tqfDataGridEdit::tqfDataGridEdit(FLDcreateStruct* create, tqfDataGrid* grid)
    : tqfStringGridEdit(create, grid), mData(grid) {
  // A starting value: makeEditors and setControlData set it to the grid's autoRowHeight.
  multiLine = 1;
}

// The editor has the focus while a cell is edited, so keys that move between cells must be handed
// to the grid from here. Tab without Control, Up and Down go to the grid and end there; the rest
// goes on to the multi-line editor.
bool tqfDataGridEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  // Return stays in a one-line cell that may be typed into.
  if (msg == kWMkeyDown && k && hasfocus() && k->getvchar() == vkReturn && isActive() && !isReadOnly() &&
      grid() && !mData->autoRowHeight)
    return true;
  if (msg == kWMkeyDown && k && grid()) {
    const vchar vk = k->getvchar();
    if ((vk == vkTab && !k->iscontrol()) || vk == vkUp || vk == vkDown) {
      grid()->doCellKey(hwnd, msg, k);
      return true;
    }
    // Escape goes to the grid and then also falls through to the editor's own handling, unlike the
    // keys above.
    if (vk == vkEscape) grid()->doCellKey(hwnd, msg, k);
  }
  return tqfEditMul::key(hwnd, msg, k, mayRunMethods);
}

// With valueMenu set, the grid's cell menu replaces the string grid's. Edit flags are gathered
// just for a cell that can be typed into; a null pointer tells cellMenu to pass no edit command
// back to this editor. When no menu was shown, the parent is asked.
int32_t tqfDataGridEdit::contextMenuRequest(FLDcontextMenuRequest& request) {
  if (!grid() || !mData->valueMenu) return tqfStringGridEdit::contextMenuRequest(request);
  FLDeditFlags flags;
  const bool typed = isActive() && !isReadOnly();
  if (typed) editstate(flags);
  return mData->cellMenu(this, request.point, typed ? &flags : nullptr) ? kCtxFilled : kCtxAskParent;
}

// ---------------------------------------------------------------- the drop list

int32_t tqfDataGridDroplist::contextMenuRequest(FLDcontextMenuRequest& request) {
  // As for the text editor, but a drop list has no edit state to offer, so the flags are null.
  if (!grid() || !mData->valueMenu) return tqfStringGridDroplist::contextMenuRequest(request);
  return mData->cellMenu(this, request.point, nullptr) ? kCtxFilled : kCtxAskParent;
}

tqfDataGridDroplist::tqfDataGridDroplist(FLDcreateStruct* create, tqfDataGrid* grid)
    : tqfStringGridDroplist(create, grid), mData(grid) {}

// Opening the list on a binary or list cell may show a value window, or send the value command, in
// place of the list. That needs an active grid that is vertical or has showBinaryLen set; closing,
// and every other case, is the string grid's ordinary drop.
void tqfDataGridDroplist::drop(uchar open) {
  tqfDataGrid* g = grid() ? mData : nullptr;
  if (!open || g == nullptr || !(g->vertical || g->showBinaryLen) || !g->isActive()) {
    tqfStringGridDroplist::drop(open);
    return;
  }
  // The list column of the current cell. In the vertical layout each row is a column of the list;
  // otherwise the leading row-number column is taken off, so with an offset of 1 grid column 3 is
  // column 2.
  const int32_t column = g->vertical ? g->currow() : g->curcol() - g->listColumnOffset;
  finfotype t;
  g->getCellTypeInfo(column, t);
  if (t.type != kBinary && t.type != kList) {
    tqfStringGridDroplist::drop(open);
    return;
  }
  // With the value menu in use the owner gets the command and shows the value itself, so no window
  // is opened here.
  if (g->valueMenu) {
    g->runValueCommand();
    return;
  }
  const tqfDataGrid::valuewindowfn view = tqfDataGrid::valueWindow();
  if (view == nullptr) {
    tqfStringGridDroplist::drop(open);
    return;
  }
  // The value window works on a copy; what it changed goes into the cell.
  const int32_t line = g->vertical ? 1 : g->currow() - (g->fixedRows ? 1 : 0);
  // getListFvalp swaps its two arguments in the vertical layout, so the column is passed first
  // there; the put below follows the same order.
  fldval* stored = g->vertical ? g->getListFvalp(column, line, 0) : g->getListFvalp(line, column, 0);
  fldval copy;
  if (stored) copy = *stored;
  // The window may run long enough for the grid to be destroyed. The id and the current cell are
  // taken beforehand, so that validity can be tested after it without touching a dead grid, and
  // the same cell can be made current again.
  const int32_t unique = g->uniqueid();
  const int32_t row = g->currow(), col = g->curcol();
  // A false answer from the window leaves the cell as it was; the validity test must come before
  // any further use of g.
  if (!view(g, g->getColumnName(g->curcol()), copy) || !tqfld::isValid(g, unique)) return;
  if (g->vertical) g->putListFvalp(column, line, copy);
  else g->putListFvalp(line, column, copy);
  g->setCurrentCell(row, col, 0, 1);
}

// ---------------------------------------------------------------- the picture cell

tqfDataGridPicture::tqfDataGridPicture(FLDcreateStruct* create, tqfDataGrid* grid)
    : tqfPicture(create), mGrid(grid) {
  setnoscale(1);
}

// Null when the reference no longer leads to a grid, so the callers test the result before using
// it.
tqfDataGrid* tqfDataGridPicture::grid() const { return static_cast<tqfDataGrid*>(mGrid.get()); }

// A nonzero iconId, set by setPictureData for a column of kind kCellIcon, means the cell shows an
// icon: the background is filled first, then the icon is placed across by the editor's
// justification and centred down. With 0 the ordinary picture painting applies.
bool tqfDataGridPicture::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (iconId == 0) return tqfPicture::paint(hwnd, ps);
  qrect client;
  WNDgetClientRect(hwnd, &client);
  theme::fill(ps->dc, client, GDIresolveColor(backcolour()));
  const qjst jst = textspec().justification;
  GDIdrawManagedIcon(ps->dc, iconId, client, 0, false, jst, kJstCentre, getApp(nullptr));
  return true;
}

// The same cell-moving keys as in the text editor go to the grid, except with the option key held.
// Return and Escape get no special treatment, as there is no text to keep them for.
bool tqfDataGridPicture::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg == kWMkeyDown && k && hasfocus() && !k->isoption() && grid()) {
    const vchar vk = k->getvchar();
    if ((vk == vkTab && !k->iscontrol()) || vk == vkUp || vk == vkDown) {
      grid()->doCellKey(hwnd, msg, k);
      return true;
    }
  }
  return tqfPicture::key(hwnd, msg, k, mayRunMethods);
}

int32_t tqfDataGridPicture::contextMenuRequest(FLDcontextMenuRequest& request) {
  tqfDataGrid* g = grid();
  if (g == nullptr || !g->valueMenu) return tqfPicture::contextMenuRequest(request);
  return g->cellMenu(this, request.point, nullptr) ? kCtxFilled : kCtxAskParent;
}

// Set before the base takes the focus: kEdValidate sends kEvStoreCell for a user grid only once
// setupDone is set.
void tqfDataGridPicture::setFocus() {
  if (tqfDataGrid* g = grid()) g->setupDone = 1;
  tqfPicture::setFocus();
}

// Ties the picture editor's events to the grid: before entry the cell is scrolled into view, on
// leaving the grid stores it, and after an edit command the grid takes up the new picture. An
// event that already has a replacement command is passed straight on.
void tqfDataGridPicture::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  tqfDataGrid* g = grid();
  if (g == nullptr || replacement != nullptr) {
    tqfPicture::sendc(code, k, replacement);
    return;
  }
  if (code == kEvBefore) {
    g->checkScrollToView();
  } else if (code == kEvAfter) {
    // When the grid refuses to let the cell go, the leaving event is not passed on.
    if (!g->storeOnLeave(this, k, replacement)) return;
  } else if (code >= kFevCut && code <= kFevUndo && code != kFevSelectAll) {
    // The command runs first, because pictureChanged measures the picture the editor holds
    // afterwards. Copy changes nothing, so it passes 0 and pictureChanged returns at once.
    tqfPicture::sendc(code, k, replacement);
    if (!picture().empty()) g->pictureChanged(code != kFevCopy);
    return;
  }
  tqfPicture::sendc(code, k, replacement);
}

// Cells holding lists get a read-only text editor unless pickListLines is set, so a double click
// on such a cell arrives here and opens the nested list in the grid. In a cell that can be typed
// into, the double click keeps its usual meaning.
bool tqfDataGridEdit::mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (msg == kMsgDoubleClick && isReadOnly() && grid() && !mData->vertical) {
    mData->editDoubleClick();
    return true;
  }
  return tqfStringGridEdit::mouse(hwnd, msg, k, point, mayRunMethods);
}

// ---------------------------------------------------------------- the grid

tqfDataGrid::tqfDataGrid(FLDcreateStruct* create) : tqfStringGrid(kKind, create) {
  // There are no columns until setList counts those of a list or makefld takes the designed
  // number.
  colCount = 0;
  colWidth = kDefaultColWidth;
  fixedCols = fixedRows = 1;
  currentRow = currentCol = 1;
}

tqfDataGrid::~tqfDataGrid() = default;

// The text is brought to the platform character set so that it can be compared with and joined to
// cell texts; setControlData relies on this to tell the true text from the false one.
std::string tqfDataGrid::resourceText(int32_t n) {
  str255 t;
  rstr(n, t);
  if (t.cset() != kCsetPlatform) t.convcset(kCsetPlatform);
  return std::string(t.view());
}

// Outside design the editors are made and one is chosen for the first cell; passing 0 leaves the
// current field alone, so creating a grid does not take the focus.
bool tqfDataGrid::setup(FLDcreateStruct* create) {
  if (!tqfStringGrid::setup(create)) return false;
  if (!inDesign()) setCurrentControl(0);
  return true;
}

// One set of editors serves the whole grid: it is made on first need and then moved from cell to
// cell. In design mode none exist, so code using the editor pointers has to allow for null.
void tqfDataGrid::makeEditors() {
  if (mEditorsMade || inDesign()) return;
  // The null pointer passed in serves to name the class to create; its value is replaced by the
  // new field. The one-pixel rectangles are placeholders, as kEdMove gives the chosen editor its
  // place.
  auto made = [this](auto* f, const qrect& r) {
    FLDcreateStruct c;
    c.parent = this;
    c.insertafter = lastchild();
    c.rect = r;
    c.style = kWSchild;
    f = new std::remove_pointer_t<decltype(f)>(&c, this);
    f->setDefaults();
    f->setup(&c);
    f->setTextSpec(textspec());
    f->setBackgroundFill(0, backcolour(), backcolour());
    return f;
  };
  mEdit = made(static_cast<tqfDataGridEdit*>(nullptr), qrect{0, 0, 1, 1});
  mEdit->multiLine = autoRowHeight;
  // Wrapping goes with automatic row height: a row of fixed height shows one unwrapped line, a
  // growing row wraps its text.
  mEdit->setnowrap(!autoRowHeight);
  mDropList = made(static_cast<tqfDataGridDroplist*>(nullptr), qrect{0, 0, 1, 1});
  mDropList->setdroplines(static_cast<uint16_t>(dropListLines));
  mPicture = made(static_cast<tqfDataGridPicture*>(nullptr), qrect{0, 0, 1, 1});
  mCombo = made(static_cast<tqfStringGridComboBox*>(nullptr), qrect{0, 0, 32, 32});
  mCombo->setdroplines(static_cast<uint16_t>(dropListLines));
  // Set last, once all four pointers are filled: kEdValidate and setCurrentControl read it as
  // meaning that the editors can be used.
  mEditorsMade = 1;
}

// The pointer is checked against the unique id taken when the editor was chosen, so an editor
// destroyed since then gives null rather than a dangling pointer.
tqfld* tqfDataGrid::currentEditor() const {
  return tqfld::isValid(mCurrentEditor, mCurrentUnique) ? mCurrentEditor : nullptr;
}

// --- the list ---

int32_t tqfDataGrid::listColCount() {
  if (!list().isvalid()) return 0;
  // In the vertical layout the list's single line stands in one column of values.
  return vertical ? 1 : list().colcnt();
}

int32_t tqfDataGrid::lineCount() {
  if (!list().isvalid()) return 0;
  // Vertically each column of the list becomes a row, so the column count is the number of lines.
  return vertical ? list().colcnt() : list().linecnt();
}

// Takes a column counted from 1 to the list column it shows. Size entries are keyed from 0, and a
// listColumn of 0 means no mapping: if the entry under key 1 has listColumn 5, column 2 gives 5;
// without it, 2 gives 2.
int32_t tqfDataGrid::mappedColumn(int32_t n) const {
  if (!userColumns) return n;
  const sizeEntry* e = colSizes.findSize(n - 1);
  return e && e->listColumn ? e->listColumn : n;
}

// For a column outside the list info is left as the caller made it, so callers pass a fresh one
// and get its default type.
void tqfDataGrid::getCellTypeInfo(int32_t n, finfotype& info) {
  const int32_t col = mappedColumn(n);
  if (!list().isvalid() || col < 1 || col > list().colcnt()) return;
  list().getctyp(static_cast<short>(col), info);
  const sizeEntry* e = colSizes.findSize(n - 1);
  // A display format on a binary column makes the rest of the grid treat it as a picture: the
  // picture editor, picture painting and picture heights all follow from this one change.
  if (info.type == kBinary && e && !e->displayFormat.empty()) info.type = kPicture;
}

// The kind a user-defined column gives its cells, which overrides the data type when an editor is
// chosen. The answer is 0, no special kind, without user columns or without an entry; n is the
// column before mapping.
int32_t tqfDataGrid::getCellDataType(int32_t n) {
  if (userColumns) {
    const sizeEntry* e = colSizes.findSize(n - 1);
    return e ? static_cast<int16_t>(e->cellKind) : 0;
  }
  return 0;
}

fldval* tqfDataGrid::getListFvalp(int32_t line, int32_t column, uchar forUpdate) {
  if (vertical) std::swap(line, column);
  column = mappedColumn(column);
  if (!list().isvalid() || column < 1 || column > list().colcnt() || line < 1 || line > list().linecnt()) return nullptr;
  fldval* v = nullptr;
  list().getcvalp(line, static_cast<short>(column), v, forUpdate);
  return v;
}

// Takes the arguments in the same order as getListFvalp and drops a write outside the list without
// a sign. For columns with a kind, what the editor shows decides what is stored and the value
// passed in is replaced; work is done on a copy, so the caller's value stays as it was.
void tqfDataGrid::putListFvalp(int32_t line, int32_t column, fldval& value) {
  int32_t l = line, c = column;
  if (vertical) std::swap(l, c);
  // The kind belongs to the unmapped column, so it must be read before mappedColumn changes c
  // below.
  const int32_t kind = getCellDataType(c);
  fldval v = value;
  // A combo box stores its entry text. With the third line of the drop list chosen, kCellPickLine
  // stores 3 and kCellPickLineLess1 stores 2; an icon cell is not written.
  if (kind == kCellCombo && mCombo) settext(v, mCombo->entrytext());
  else if (kind == kCellPickLine && mDropList) v.setlong(mDropList->curline());
  else if (kind == kCellPickLineLess1 && mDropList) v.setlong(mDropList->curline() - 1);
  else if (kind == kCellIcon) return;
  c = mappedColumn(c);
  if (!list().isvalid() || c < 1 || c > list().colcnt() || l < 1 || l > list().linecnt()) return;
  list().putcval(l, static_cast<short>(c), v);
}

// The list a user-defined column names for its choices, looked up from the grid's own location.
// Null when user columns are off, no name is given, or the name leads to nothing; callers must
// allow for that.
lsttype* tqfDataGrid::getCellPickerList(int32_t listColumn) {
  const sizeEntry* e = userColumns ? colSizes.findSize(listColumn - 1) : nullptr;
  if (e == nullptr || e->pickListName.empty()) return nullptr;
  fldfnxn ref;
  // A str255 holds at most 255 bytes, so the length is limited before the name is built.
  const str255 name(static_cast<short>(std::min<size_t>(e->pickListName.size(), 255)), e->pickListName.data(),
                    kCsetPlatform);
  if (!tqclientsvc::findname(mLoc, name, ref, 1)) return nullptr;
  qlist found;
  found = ref;
  return found.getlist();
}

// The text for values that getCellData does not hand on as they are. With showNullText a null
// gives the null text whatever its type, and nullTextShown tells paintCell not to read that text
// as an icon id or a line number.
std::string tqfDataGrid::cellTextOf(fldval* v, const finfotype& type, int32_t col) {
  if (v == nullptr) return std::string();
  if (v->isnull() && showNullText) {
    nullTextShown = 1;
    return resourceText(kResNull);
  }
  switch (type.type) {
    // A null boolean reads as false when the null text is off.
    case kBoolean: return resourceText(!v->isnull() && v->getbool() == kBoolTrue ? kResTrue : kResFalse);
    case kList:
    case kRow: {
      lsttype* nested = v->isnull() ? nullptr : v->getlist(0, 1, 0);
      if (nested == nullptr || nested->linecnt() == 0) return resourceText(kResEmptyList);
      if (getWndopenField(0) == nullptr) return resourceText(kResListNotShown);
      const int32_t line = nested->curline() > 0 ? nested->curline() : 1;
      fldval* first = nullptr;
      nested->getcvalp(line, 1, first, 0);
      if (first == nullptr || first->gettype() == kList || first->gettype() == kRow) return resourceText(kResListNotShown);
      return vtext(*first);
    }
    default:
      break;
  }
  (void)col;
  return v->isnull() ? std::string() : vtext(*v);
}

// Fills out for any cell, headings included. nullTextShown is cleared first because it describes
// the last cell read; paintCell looks at it right after this call.
void tqfDataGrid::getCellData(int32_t row, int32_t col, fldval& out) {
  nullTextShown = 0;
  out.setempty(kCharacter, 0);
  const bool headingRow = fixedRows && row == 1 && !vertical;
  if ((vertical && col == 1) || headingRow) {
    const int32_t n = vertical ? row : col;
    std::string name;
    // Names given to the grid take the place of the list's own column names as a whole: once any
    // are set, a column beyond them has an empty heading.
    if (mHasColumnNames) {
      name = getColumnName(n);
    } else if (list().isvalid()) {
      const int32_t lc = mappedColumn(vertical ? n : n - listColumnOffset);
      if (lc >= 1 && lc <= list().colcnt()) {
        str255 t;
        list().getcol(static_cast<short>(lc), 0, t);
        if (t.cset() != kCsetPlatform) t.convcset(kCsetPlatform);
        name = std::string(t.view());
      }
    }
    settext(out, name);
    return;
  }
  // In the vertical layout the row picks the list column and the line is 1; otherwise the row
  // gives the line and the grid column, less the offset, gives the list column.
  const int32_t line = vertical ? 1 : listLine(row);
  const int32_t column = vertical ? row : col - listColumnOffset;
  if (!vertical && listColumnOffset && col <= listColumnOffset) {
    // The row-number column of a list browsed.
    settext(out, std::to_string(line));
    return;
  }
  fldval* v = vertical ? getListFvalp(column, line, 0) : getListFvalp(line, column, 0);
  finfotype t;
  getCellTypeInfo(column, t);
  // Text and pictures keep their own value, so picture bytes reach the painter and the editor
  // unconverted; every other type becomes text here. A null is left to cellTextOf when the null
  // text is wanted.
  if (v && (t.type == kCharacter || t.type == kPicture) && !(v->isnull() && showNullText)) {
    out = *v;
    return;
  }
  settext(out, cellTextOf(v, t, column));
}

// Names are separated by commas, and an empty text returns the grid to the list's own column
// names. Names past kMostColumnNames are dropped.
void tqfDataGrid::setColumnNames(const std::string& text) {
  mColumnNames.clear();
  mHasColumnNames = !text.empty();
  if (!mHasColumnNames) return;
  mColumnNames = split(text, ',');
  if (mColumnNames.size() > static_cast<size_t>(kMostColumnNames)) mColumnNames.resize(kMostColumnNames);
}

// Joins the names as they are held, so a final comma in the text once set does not come back:
// "a,b," reads as "a,b".
std::string tqfDataGrid::getColumnNames() const {
  std::string out;
  for (size_t i = 0; i < mColumnNames.size(); i++) out += (i ? "," : "") + mColumnNames[i];
  return out;
}

std::string tqfDataGrid::getColumnName(int32_t n) const {
  return n >= 1 && static_cast<size_t>(n) <= mColumnNames.size() ? mColumnNames[static_cast<size_t>(n - 1)] : std::string();
}

// --- list browsing and the vertical layout ---

void tqfDataGrid::setList(lsttype* l) {
  // Marks the whole change of list as under way; it is cleared on the last line, so a return added
  // in between must clear it too.
  mSettingList = 1;
  // Recorded at the present depth, so the caller must have set mDepth before calling.
  mHistory[mDepth].list = l;
  tqfGrid::setList(l, false);
  // The first grid column does not come from the list: it holds row numbers, or the column names
  // when vertical, hence the offset of 1 and the extra column in the counts below.
  listColumnOffset = 1;
  const int32_t cols = l ? l->colcnt() : 0, lines = l ? l->linecnt() : 0;
  if (!vertical) {
    // A list of 3 columns and 10 lines gives 4 columns and 11 rows, the first being the heading
    // row; vertically it gives 3 rows and 2 columns.
    colCount = cols ? cols + 1 : 0;
    rowCount = lines + 1;
  } else {
    rowCount = cols;
    colCount = 2;
  }
  // The first cell with data: row 2 below the headings, or row 1 in the vertical layout, which has
  // no heading row.
  currentRow = vertical ? 1 : 2;
  currentCol = 2;
  colWidth = kBrowseColWidth;
  // Text and row height must be known before recalcForAutoSize, which measures rows against them.
  textHeight = GDIfontHeight(&textspec().font);
  rowHeight = textHeight + 5;
  // The row-number or name column, with index 0, is made as wide as seven capital Ws in the grid's
  // font.
  setCellWidth(0, GDItextWidth(reinterpret_cast<const uchar*>("WWWWWWW"), 7, &textspec()), 0);
  recalcForAutoSize();
  // The cell is made current first, then its editor is chosen, then the editor is filled; each
  // step reads what the one before it set.
  if (rowCount > 1 || vertical) {
    tqfGrid::setCurrentCell(currentRow, 2, 0, 1);
    setCurrentControl(1);
    setControlData();
  }
  updateScrollRange();
  updateAllWindows(1);
  // With just the heading row left there is no cell to edit, so an editor still standing from the
  // previous list has to be hidden.
  if (rowCount == 1 && !vertical)
    for (tqfld* e : {static_cast<tqfld*>(mEdit), static_cast<tqfld*>(mPicture), static_cast<tqfld*>(mDropList),
                   static_cast<tqfld*>(mCombo)})
      if (e && e->haswindow()) e->setVisible(0);
  mSettingList = 0;
}

// Turns the grid on its side for a single line: names in a fixed first column, values in the
// second, no heading row. User-defined columns and list extension are switched off. autoHeight can
// turn automatic row height on, but 0 leaves it as it was. The caller reloads the data afterwards.
void tqfDataGrid::makeVertical(uchar autoHeight) {
  vertical = 1;
  userColumns = 0;
  fixedCols = 1;
  fixedRows = 0;
  extendList = 0;
  if (autoHeight) autoRowHeight = 1;
  listColumnOffset = 1;
}

// Opens the list inside the current cell as the grid's new list and remembers the way back.
// Nothing happens in the vertical layout, at the deepest level allowed, or on a cell that holds no
// list or row.
void tqfDataGrid::editDoubleClick() {
  if (vertical || mDepth >= kHistory - 1) return;
  const int32_t column = currentCol - fixedCols;
  finfotype t;
  getCellTypeInfo(column, t);
  if (t.type != kList && t.type != kRow) return;
  fldval* v = getListFvalp(listLine(currentRow), column, 1);
  lsttype* nested = v ? v->getlist(0, 1, 0) : nullptr;
  if (nested == nullptr) return;
  // The position is written at the old depth before mDepth rises: each level records which of its
  // cells leads to the next. parentLine is -1 when the level shows a row rather than a list.
  mHistory[mDepth].parentLine = list().getlist() && list().getlist()->isrow() ? -1 : listLine(currentRow);
  mHistory[mDepth].cellLine = listLine(currentRow);
  // Stored after mapping, because historyList later reads this column straight from the parent
  // list, where the grid's mapping does not apply.
  mHistory[mDepth].cellColumn = mappedColumn(column);
  mDepth++;
  str255 name;
  list().getcol(static_cast<short>(column), 0, name);
  mHistory[mDepth].title = std::string(name.view());
  setList(nested);
  historyChanged();
}

bool tqfDataGrid::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  // A left press in band 3 returns to the enclosing list. At the top level, or in the vertical
  // layout, the press is an ordinary one.
  if (msg == kWMlButtonDown && point && !vertical && mDepth > 0 && bandAt(*point) == 3) {
    historyBack();
    return true;
  }
  return tqfStringGrid::mouse(hwnd, msg, key, point, mayRunMethods);
}

// Gives the list of a browsing level. When the kept reference no longer yields one, the list is
// found again through the cell it was opened from, climbing as far as level 0 if need be. Line and
// column are checked against the parent as it is now; null means the way down is gone.
lsttype* tqfDataGrid::historyList(int32_t level) const {
  if (lsttype* kept = mHistory[level].list.getlist()) return kept;
  if (level == 0) return nullptr;
  lsttype* parent = historyList(level - 1);
  const historyEntry& from = mHistory[level - 1];
  if (parent == nullptr || from.cellColumn < 1 || from.cellColumn > parent->colcnt() || from.cellLine < 1 ||
      from.cellLine > parent->linecnt())
    return nullptr;
  fldval* cell = nullptr;
  parent->getcvalp(from.cellLine, static_cast<short>(from.cellColumn), cell, 0);
  if (cell == nullptr || (cell->gettype() != kList && cell->gettype() != kRow)) return nullptr;
  return cell->getlist(0, 1, 0);
}

void tqfDataGrid::historyBack() {
  if (mDepth <= 0) return;
  // The depth goes down first, since setList records its list under mDepth; the other way round it
  // would overwrite the level being left.
  mDepth--;
  setList(historyList(mDepth));
  historyChanged();
}

// --- automatic row heights ---

tqfEditMul& tqfDataGrid::measureEditor(int32_t width) {
  // The engine's wrap width is its own from the start: a new width makes
  // a new one.
  if (!mMeasure || width != mMeasureWidth) {
    // The width is limited to fit the editor's 16-bit argument, while mMeasureWidth keeps the
    // width asked for, so that asking again for the same width reuses the editor.
    mMeasure = std::make_unique<tqfEditMul>(static_cast<int16_t>(std::clamp(width, 1, 30000)));
    mMeasureWidth = width;
  }
  // Set on every call, because paintCell may have left the colour and justification of another
  // cell in the shared editor.
  mMeasure->setTextSpec(textspec());
  return *mMeasure;
}

// The number of lines the cell's text wraps to at its shown width. It leaves the measuring editor
// set to that width, which getRowMaxHt uses straight afterwards.
int32_t tqfDataGrid::getTmpLnCnt(int32_t column, int32_t row) {
  std::string text;
  // The current cell is measured by what is typed in its editor, which may not be in the list yet.
  if (row == currentRow && column == currentCol && currentEditor() == mEdit && mEdit) text = mEdit->gettext();
  else text = cellText(row, column);
  const qrect r = shownCellRect(row - 1, column - 1);
  tqfEditMul& m = measureEditor(r.right - r.left);
  m.setTmpData(text);
  return m.linecount();
}

// The height a row needs for its tallest cell, at least rowHeight. Headings and rows past the end
// get the standard height, as does every row without automatic height. pictureChanged skips the
// current column because it measures that picture itself, the list still holding the old one.
int32_t tqfDataGrid::getRowMaxHt(int32_t row, uchar skipCurrentColumn) {
  int32_t result = rowHeight;
  if (!autoRowHeight || row > rowCount || (fixedRows && row == 1 && !vertical)) return result;
  for (int32_t c = 1; c <= colCount; c++) {
    if (skipCurrentColumn && c == currentCol) continue;
    const int32_t column = vertical ? row : c - listColumnOffset;
    fldval* v = vertical ? getListFvalp(column, 1, 0) : getListFvalp(listLine(row), column, 0);
    if (v == nullptr || (listColumnOffset && c <= listColumnOffset)) continue;
    if (v->gettype() == kCharacter || v->gettype() == kItemref) {
      const int32_t n = std::min(getTmpLnCnt(c, row), static_cast<int32_t>(maxCellLines));
      // With a line height of 14, a text height of 14 and a row height of 19, three lines take 3 *
      // 14 + 2 = 44, and the row becomes 45 high. getTmpLnCnt must run first, as mMeasureWidth is
      // the width it left.
      const int32_t h = n * measureEditor(mMeasureWidth).lineheight() + (rowHeight - textHeight) / 2;
      if (result < h) result = h + 1;
    } else if (finfotype t; getCellTypeInfo(column, t), t.type == kPicture && !v->isnull()) {
      // A picture's height, at most the tallest a picture row grows.
      const qrect b = pictGetBounds(column - 1, *v);
      result = std::max(result, std::min(b.bottom - b.top + 1, static_cast<int32_t>(kMostPictureHeight)));
    }
  }
  return result;
}

// Measures the rows in view and a little beyond rather than the whole list, so a long list costs
// no more than a short one; rows further on keep the heights they have until this runs for them.
void tqfDataGrid::recalcForAutoSize() {
  if (!autoRowHeight) return;
  const int32_t p = getScrollPos(1);
  const int32_t last = std::min(rowCount, fixedRows + p + getVisibleRows(fixedRows + p, 1, 1) + 2);
  // Rows count from 1 and the scroll position from 0: with one heading row and no scrolling,
  // measuring starts at row 2.
  for (int32_t r = fixedRows + p + 1; r <= last; r++) {
    const int32_t h = getRowMaxHt(r, 0);
    // A row that grew earlier but needs the standard height again has its stored size set back, as
    // otherwise it would stay tall.
    if (h != rowHeight) setCellHeight(r - 1, h, 0);
    else if (const sizeEntry* e = rowSizes.findSize(r - 1); e && e->size != rowHeight) rowSizes.addSizeEn(r - 1, rowHeight);
  }
  if (!rowSizes.empty()) {
    updateScrollRange();
    setScrollTips(true, true);
  }
}

// --- the editors ---

void tqfDataGrid::setCurrentControl(uchar makeCurrent) {
  makeEditors();
  const int32_t column = vertical ? currentRow : currentCol - listColumnOffset;
  finfotype t;
  getCellTypeInfo(column, t);
  // Sequences are edited as integers and object references are treated as objects.
  ffttype type = t.type == kSequence ? kInteger : t.type == fftObjectReference ? kObject : t.type;
  mEditorReadOnly = 0;
  // Kept for the comparison at the end, which sends a notice when the cell's null state has
  // changed.
  const uchar wasNull = cellIsNull;
  cellIsNull = 0;
  tqfld* chosen = mEdit;
  fldval* v = vertical ? getListFvalp(column, 1, 0) : getListFvalp(listLine(currentRow), column, 0);
  // A null shown by its text gets the read-only text editor whatever the type, so the word
  // standing for null cannot be edited into the data.
  if (showNullText && v && v->isnull()) {
    cellIsNull = 1;
    mEditorReadOnly = 1;
  } else {
    switch (type) {
      case kItemref:
      case kObject: mEditorReadOnly = 1; break;
      case kBinary:
        if (!vertical && !showBinaryLen) mEditorReadOnly = 1;
        else chosen = mDropList;
        break;
      case kBoolean: chosen = mDropList; break;
      case kPicture: chosen = mPicture; break;
      case kList:
      case kRow:
        if (!pickListLines) mEditorReadOnly = 1;
        else chosen = mDropList;
        break;
      default: break;
    }
    // The kind replaces the editor chosen by type but leaves mEditorReadOnly as the type set it. A
    // null shown by its text skips this as well.
    const int32_t kind = getCellDataType(column);
    if (kind == kCellCombo) chosen = mCombo;
    else if (kind == kCellPickLine || kind == kCellPickLineLess1) chosen = mDropList;
    else if (kind == kCellIcon) chosen = mPicture;
  }
  tqfld* old = currentEditor();
  if (chosen != old && old && old->haswindow()) old->setVisible(0);
  mCurrentEditor = chosen;
  mCurrentUnique = chosen ? chosen->uniqueid() : 0;
  setControlState();
  // The focus moves only when the grid or one of its editors already has it, so a change of cell
  // made from elsewhere does not pull it here.
  if (makeCurrent && (smCurField == this || (smCurField && smCurField->parent() == this))) {
    // An editor that is hidden, or a current row past the end, cannot take the focus, so the grid
    // holds it; kEdShow hands it over once the editor stands in its cell.
    if (!mEditorsMade || inDesign() || currentRow > rowCount || !chosen || !chosen->isVisible(0)) tqfld::setCurField(this);
    else tqfld::setCurField(chosen);
  }
  if (wasNull != cellIsNull) WndProc(kMsgCellEditor, kMsgNullChanged, 0);
}

// Gives the current editor the look and read-only state of its cell. The grid's settings come
// first, then the column's, then the row's, so a row colour wins over a column colour; read-only
// set by any of them holds.
void tqfDataGrid::setControlState() {
  tqfld* e = currentEditor();
  if (e == nullptr) return;
  // readOnlyColumns is indexed by grid column, and the range check keeps the index between 1 and
  // 255, since test throws for a position outside the set.
  bool ro = !isActive() || isReadOnly() || mEditorReadOnly ||
            (currentCol >= 1 && currentCol <= 255 && readOnlyColumns.test(static_cast<size_t>(currentCol)));
  GDItextSpecStruct spec = textspec();
  uint32_t back = backcolour();
  if (showNullText) spec.colour = cellIsNull ? kHighlightRowColour : 0x80000008;
  spec.justification = 0;
  if (userColumns) {
    const int32_t column = vertical ? currentRow : currentCol - listColumnOffset;
    if (const sizeEntry* c = colSizes.findSize(column - 1)) {
      if (c->textColour != kColourDefault) spec.colour = c->textColour;
      if (c->backColour != kColourDefault) back = c->backColour;
      spec.justification = static_cast<uchar>(c->justification);
      if (!c->enterable) ro = true;
    }
  }
  if (const sizeEntry* r = rowSizes.findSize(currentRow - 1)) {
    if (r->textColour != kColourDefault) spec.colour = r->textColour;
    if (!r->selectable) ro = true;
  }
  // Justification is meant for the text editor; the lists and the picture use 0.
  if (e != mEdit) spec.justification = 0;
  // Only what changes is given (and redrawn): the grid asks at every paint
  // of its current cell.
  bool changed = e->setTextSpec(spec);
  if (e->backcolour() != back || e->forecolour() != back) {
    e->setBackgroundFill(0, back, back);
    changed = true;
  }
  if (e->isReadOnly() != ro) {
    e->setReadOnly(ro);
    changed = true;
  }
  if (changed) e->inval(nullptr);
}

// Loads the current cell into the editor setCurrentControl chose; called before that choice it
// would fill the editor of the previous cell. Without a valid editor it does nothing.
void tqfDataGrid::setControlData() {
  checkList1(0);
  tqfld* e = currentEditor();
  if (e == nullptr) return;
  fldval value;
  getCellData(currentRow, currentCol, value);
  const int32_t column = vertical ? currentRow : currentCol - listColumnOffset;
  if (e == mEdit) {
    fldval shown;
    settext(shown, showNullText && cellIsNull ? resourceText(kResNull) : vtext(value));
    mEdit->multiLine = autoRowHeight;
    mEdit->setData(shown, 0);
    mEdit->loaded = 1;
    // The whole text is selected, so typing replaces the cell's content.
    mEdit->setSelection(0, kSelectAll);
    return;
  }
  finfotype t;
  getCellTypeInfo(column, t);
  const int32_t kind = getCellDataType(column);
  if (e == mPicture) {
    setPictureData(value, kind);
    return;
  }
  fldval* stored = vertical ? getListFvalp(column, 1, 0) : getListFvalp(listLine(currentRow), column, 0);
  lsttype* choices = nullptr;
  if (kind == kCellCombo || kind == kCellPickLine || kind == kCellPickLineLess1 || t.type == kList) {
    // A list cell offers its own lines, unless its column is a combo or kCellPickLineLess1 column;
    // those, and cells of other types, offer the column's choice list. That may be null, giving an
    // editor with nothing to choose.
    choices = t.type == kList && kind != kCellCombo && kind != kCellPickLineLess1 && stored
                  ? stored->getlist(0, 1, 0)
                  : getCellPickerList(column);
    // The editor gets a copy, so that choosing or moving in it does not alter the cell's list or
    // the shared choice list.
    qlist from(choices), copy;
    copy.dup(from);
    if (e == mCombo) {
      mCombo->setList(copy.getlist(), 1);
      mCombo->dataChanged(1);
      mCombo->setentrytext(vtext(value));
      mCombo->setLineFromEdit(1);
    } else {
      mDropList->setList(copy.getlist(), 1);
      mDropList->dataChanged(1);
      int32_t line = mDropList->curline();
      // A list cell without a current line starts on its first, provided there is one.
      if (t.type == kList && kind != kCellPickLine && line == 0 && mDropList->linecount() > 0) line = 1;
      if (kind == kCellPickLine && stored) line = stored->getlong();
      if (kind == kCellPickLineLess1 && stored) line = stored->getlong() + 1;
      mDropList->setListCurLine(line);
    }
    return;
  }
  // A boolean chooses between its two texts; a binary value shows its text.
  mDropList->setLines(t.type == kBoolean ? resourceText(kResTrue) + "\r" + resourceText(kResFalse) : vtext(value));
  if (t.type == kBoolean) {
    mDropList->setdroplines(2);
    mDropList->setListCurLine(vtext(value) == resourceText(kResTrue) ? 1 : 2);
  } else {
    mDropList->setListCurLine(1);
  }
  mDropList->dataChanged(1);
}

void tqfDataGrid::runValueCommand() {
  // As a context menu's command for the grid, which hands it to its owner.
  (new tqcLocmenu(this, kCmdValue, currentCol, currentRow))->exec();
}

// Shows the cell's context menu at a point given in the editor's coordinates and carries out the
// choice. The result says whether a menu was shown, which the editors turn into filled or ask the
// parent.
bool tqfDataGrid::cellMenu(tqfld* editor, const qpoint& point, const FLDeditFlags* edit) {
  if (editor == nullptr) return false;
  qpoint global = point;
  if (editor->haswindow()) WNDmapWindowPoint(editor->hwnd(), kHWNDscreen, &global);
  bool shown = false;
  // The grid may be destroyed while the menu is up, so its id is taken first and tested before
  // anything of the grid or the editor is used.
  const int32_t unique = uniqueid();
  const int32_t line = fldeditmenus().popupcell(editor, global, edit, shown);
  if (!shown || !tqfld::isValid(this, unique)) return shown;
  if (line == kCmdValue) runValueCommand();
  else if (edit && line > 0) editor->WndProc(kMsgContextLine, 0, line);
  return true;
}

void tqfDataGrid::setPictureData(fldval& value, int32_t kind) {
  if (kind == kCellIcon) {
    mPicture->iconId = value.getlong();
    mPicture->inval(nullptr);
    return;
  }
  // Clearing the icon returns the shared editor to showing pictures, and it also lets
  // validateAndStoreCellData write the cell again.
  mPicture->iconId = 0;
  const int32_t column = vertical ? currentRow : currentCol - listColumnOffset;
  const sizeEntry* c = userColumns ? colSizes.findSize(column - 1) : nullptr;
  mPicture->setpictformat(c ? c->displayFormat : std::string());
  mPicture->setpicture(pictureBytes(value));
  if (autoRowHeight && mPicture->haswindow()) {
    // A picture taller than a row grows scrolls in its cell.
    const qrect r = mPicture->getPictureRect();
    constexpr uint32_t kBars = 0x300000;
    auto style = static_cast<uint32_t>(WNDgetWindowLong(mPicture->hwnd(), -16));
    style = r.bottom - r.top + 1 > kMostPictureHeight ? style | kBars : style & ~kBars;
    WNDsetWindowLong(mPicture->hwnd(), -16, static_cast<long>(style));
    // The same editor window serves one picture after another, so both scroll positions go back to
    // 0 for the new one.
    WNDsetScrollPos(mPicture->hwnd(), 0, 0, 1);
    WNDsetScrollPos(mPicture->hwnd(), 1, 0, 1);
  }
  mPicture->inval(nullptr);
}

// Redraws the grid and fits the row after the picture in the editor has changed. The current cell
// counts with the editor's picture, the other cells with what the list holds; the taller of the
// two wins.
void tqfDataGrid::pictureChanged(uchar heightToo) {
  if (!heightToo) return;
  inval(nullptr);
  if (!autoRowHeight) return;
  fldval v;
  v.setbinary(kPicture, reinterpret_cast<const uchar*>(mPicture->picture().data()),
              static_cast<int32_t>(mPicture->picture().size()), 0);
  // pictGetBounds takes a column index from 0, hence the 1 taken off.
  const qrect b = pictGetBounds((vertical ? currentRow : currentCol - listColumnOffset) - 1, v);
  const int32_t h = std::min(b.bottom - b.top + 1, static_cast<int32_t>(kMostPictureHeight));
  const int32_t want = std::max(h, getRowMaxHt(currentRow, 1));
  if (want > 0) setCellHeight(currentRow - 1, want, 1);
}

// Reads the current editor back into a value of the cell's type and, if store is set, puts it into
// the list. The answer is 1 on every path, even when nothing is written: an editor that does not
// fit the type leaves the cell as it is and does not hold up the user.
uchar tqfDataGrid::validateAndStoreCellData(uchar store) {
  tqfld* e = currentEditor();
  if (e == nullptr) return 1;
  const int32_t column = vertical ? currentRow : currentCol - listColumnOffset;
  finfotype t;
  getCellTypeInfo(column, t);
  fldval v;
  bool taken = true;
  if (showNullText && cellIsNull) {
    // setCurrentControl sets mEditorReadOnly together with cellIsNull, so while both stand this
    // null is not written by the step below.
    v.setnull(kCharacter, 0);
  } else {
    switch (t.type) {
      case kBoolean:
        if (e != mDropList) return 1;
        v.setbool(mDropList->curline() == 1 ? kBoolTrue : kBoolFalse, 0);
        break;
      case kItemref:
      case kObject: taken = false; break;
      // A binary cell the drop list shows by its text is never written
      // from it (its value window writes it).
      case kBinary: taken = e == mEdit && !showBinaryLen; break;
      case kPicture:
        // An icon cell is never written.
        if (e != mPicture || mPicture->iconId != 0 || getCellDataType(column) == kCellIcon) return 1;
        v.setbinary(kPicture, reinterpret_cast<const uchar*>(mPicture->picture().data()),
                    static_cast<int32_t>(mPicture->picture().size()), 0);
        break;
      case kList:
      case kRow: {
        if (e != mDropList) return 1;
        qlist from(mDropList->list()), copy;
        // The cell receives a copy of the editor's list, since the editor goes on to be used for
        // other cells.
        copy.dup(from);
        v.setlist(copy.getlist(), 1, 0);
        break;
      }
      default:
        if (e == mEdit) mEdit->getData(v);
        else if (e == mCombo) settext(v, mCombo->entrytext());
        else settext(v, mDropList->getLine(mDropList->curline()));
        break;
    }
  }
  if (store && taken && !mEditorReadOnly) {
    // As the cell was read: the vertical layout takes (row, column) the
    // other way round.
    putListFvalp(vertical ? column : listLine(currentRow), vertical ? 1 : column, v);
    tqfGrid::invalCell(currentRow, currentCol, 0);
  }
  return 1;
}

// Focus given to the grid is passed to the editor of the current cell, after choosing and loading
// it; with no rows below the fixed ones the grid keeps it.
void tqfDataGrid::setFocus() {
  // Shifting the focus to an editor can bring control back here, and the flag stops that second
  // pass. Being static, it is shared by every data grid.
  static bool busy = false;
  if (inDesign() || busy) return;
  busy = true;
  setCurrentControl(1);
  tqfStringGrid::setFocus();
  if (tqfld* e = currentEditor(); e && rowCount > fixedRows) {
    setControlData();
    tqfld::setCurField(e);
  }
  busy = false;
}

void tqfDataGrid::killFocus() {
  tqfStringGrid::killFocus();
  for (tqfld* e : {static_cast<tqfld*>(mEdit), static_cast<tqfld*>(mDropList), static_cast<tqfld*>(mCombo)})
    if (e && e->hasfocus()) {
      e->killFocus();
      break;
    }
}

intptr_t tqfDataGrid::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == tqcLocmenu::kLocmenuMessage && lParam != 0) {
    // Command 3500 of the cell menu: the owner hears it with the cell
    // (column and row).
    const auto* record = reinterpret_cast<const int32_t*>(lParam);
    if (record[0] == tqcLocmenu::kLocmenuMessage && record[1] == kCmdValue) {
      int32_t cell[2] = {record[2], record[3]};
      tqfld* const owner = parent();
      return owner ? owner->WndProc(kMsgContextLine, kCmdValue, reinterpret_cast<intptr_t>(cell)) : 0;
    }
  }
  if (message != kMsgCellEditor) return tqfStringGrid::WndProc(message, wParam, lParam);
  tqfld* e = currentEditor();
  switch (wParam) {
    case kGridCellChanged: {
      // The editor is chosen before the string grid handles the change and filled after it, so
      // whatever that handling did to the cell's data is what the editor shows.
      setCurrentControl(1);
      const intptr_t answer = tqfStringGrid::WndProc(message, wParam, lParam);
      if (!isUserGrid()) setControlData();
      return answer;
    }
    case kEdValidate: {
      // Without a valid editor there is nothing to check: the answer is 1 before the editors exist
      // and 0 once they do.
      if (e == nullptr) return mEditorsMade ? 0 : 1;
      if (sDoingCellChanged) return 1;
      if (!mEditorsMade || ownerStores) return 1;
      // A user grid is asked through kEvStoreCell with the editor's text in cellValue, and a
      // refusal answers 0 before anything is stored. The event may have changed cellValue, so it
      // goes back into the text editor, from which the value is then read and stored.
      if (isUserGrid()) {
        if (e == mEdit) mEdit->getData(cellValue);
        else if (e == mCombo) settext(cellValue, mCombo->entrytext());
        else settext(cellValue, mDropList->getLine(mDropList->curline()));
        if (isActive() && !isReadOnly() && setupDone && !sendCellEvent(kEvStoreCell, currentCol, currentRow, &cellValue))
          return 0;
        if (e == mEdit) mEdit->setData(cellValue, 0);
      }
      return validateAndStoreCellData(1);
    }
    case kEdMake:
      makeEditors();
      return 0;
    case kEdHide:
    case kEdPending:
      // Both messages hide the editor, but kEdPending also records this in mEditorHidden, which
      // kEdShow clears.
      if (wParam == kEdPending) mEditorHidden = 1;
      if (e && e->haswindow()) e->setVisible(0);
      return 1;
    case kEdSetData:
      setControlData();
      return 1;
    case kEdMove:
      if (e && e->haswindow() && lParam) {
        const qrect r = *reinterpret_cast<const qrect*>(lParam);
        // Text and picture editors fill the cell; the drop list and combo box stay at most one
        // standard row high, even in a row that has grown. The rectangle includes its last line,
        // hence the added 1.
        const int32_t h = e == mEdit || e == mPicture ? r.bottom - r.top + 1 : std::min(rowHeight, r.bottom - r.top + 1);
        qrect now;
        e->getHwndRect(&now);
        // The window is moved only when its place or size differs, because this runs at every
        // painting of the current cell.
        if (now.left != r.left || now.top != r.top || now.right - now.left != r.right - r.left || now.bottom - now.top + 1 != h)
          WNDmoveWindow(e->hwnd(), r.left, r.top, r.right - r.left + 1, h, 0);
        if (e == mEdit) e->setScrollAmount(GDIcharWidth('W', &e->textspec()), autoRowHeight ? textHeight : h);
      }
      return 1;
    case kEdShow:
      if (e && e->haswindow()) {
        if (!e->isVisible(0)) e->setVisible(1);
        // Shown again (or anew after a move), it takes over from the grid
        // while the grid or one of its editors is current.
        mEditorHidden = 0;
        // When the current row lies past the end there is no cell to edit, and the grid itself is
        // the field to make current.
        tqfld* const wanted = currentRow > rowCount ? static_cast<tqfld*>(this) : e;
        if (!inDesign() && smCurField && smCurField != wanted && (smCurField == this || smCurField->parent() == this))
          tqfld::setCurField(wanted);
        setControlState();
      }
      return 1;
    case kEdInvalCurrent:
      return 1;
    default:
      return tqfStringGrid::WndProc(message, wParam, lParam);
  }
}

// --- painting ---

void tqfDataGrid::paintCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col, uchar isCurrent) {
  // The current cell is covered by its editor and headings are not drawn here, so both are left
  // alone.
  if (isCurrent || (fixedRows && row == 1 && !vertical)) return;
  const qrect r = *cell;
  // The column's entry is that of its list column, as its kind is.
  const int32_t column = vertical ? row : col - listColumnOffset;
  const sizeEntry* c = userColumns ? colSizes.findSize(column - 1) : nullptr;
  const sizeEntry* rw = rowSizes.findSize(row - 1);
  uint32_t back = backcolour();
  if (c && c->backColour != kColourDefault) back = c->backColour;
  // The cell's own lines run along its right and bottom edges, so fill and content stay clear of
  // them.
  const qrect inside{r.top, r.left, r.bottom - 2, r.right - 2};
  theme::fill(dc, inside, GDIresolveColor(back));
  paintCellLines(dc, r, gridLineColor());
  fldval v;
  getCellData(row, col, v);
  const int32_t kind = getCellDataType(column);
  if (kind == kCellIcon && !nullTextShown) {
    // The cell holds an icon id: the icon, placed by the column's
    // justification, centred down.
    const int32_t jst = c ? c->justification : 0;
    GDIdrawManagedIcon(dc, v.getlong(), inside, 0, false, jst == 1 ? kJstRight : jst == 2 ? kJstCentre : kJstLeft,
                       kJstCentre, getApp(nullptr));
    return;
  }
  finfotype type;
  getCellTypeInfo(column, type);
  if (type.type == kPicture && !(showNullText && v.isnull())) {
    // A picture column: the picture at its own size at the cell's top
    // left; a binary column with a picture format by its alignment.
    const bool binary = v.gettype() == kBinary;
    drawPicture(dc, v, binary && c ? c->justification : 0, inside, c);
    return;
  }
  std::string text = vtext(v);
  // The cell holds a line number, but the reader sees the text of that line; the null text is left
  // as it is.
  if ((kind == kCellPickLine || kind == kCellPickLineLess1) && !nullTextShown) {
    // The chosen line's text of the column's choice list.
    if (lsttype* choices = getCellPickerList(column)) {
      int32_t line = v.getlong() + (kind == kCellPickLineLess1 ? 1 : 0);
      str255 t;
      qlist(choices).getline(line, &t);
      text = std::string(t.view());
    }
  }
  if (text.empty()) return;
  uint32_t colour = textspec().colour;
  // Each later setting wins over the earlier: the grid's colour, the column's, the row's, and last
  // the highlight of the current row.
  if (c && c->textColour != kColourDefault) colour = c->textColour;
  if (rw && rw->textColour != kColourDefault) colour = rw->textColour;
  if (highlightCurrentRow && row == currentRow) colour = kHighlightRowColour;
  const int32_t jst = c ? c->justification : 0;
  // Worked out from the standard row height, so that in a row that has grown the text starts near
  // the top instead of in the middle.
  const int32_t y = r.top + (rowHeight - textHeight) / 2;
  if (autoRowHeight && r.bottom - r.top >= 2 * textHeight) {
    // Several lines laid out in the cell's width.
    tqfEditMul& m = measureEditor(r.right - r.left);
    GDItextSpecStruct spec = textspec();
    spec.colour = colour;
    spec.justification = jst == 1 ? kJstRight : jst == 2 ? kJstCentre : kJstLeft;
    m.setTextSpec(spec);
    m.setTmpData(text);
    // Text that fits on one line is drawn by the plain code below, even in a tall row.
    if (m.linecount() > 1) {
      m.paintBox(dc, inside, jst == 0 ? 0 : 2, y - r.top);
      return;
    }
  }
  GDIsetTextColor(dc, GDIresolveColor(colour));
  GDIsetClipRect(dc, &inside);
  // The anchor for the justification: the right edge for 1, the middle for 2, otherwise the left
  // edge.
  const int32_t x = jst == 1 ? r.right - 2 : jst == 2 ? r.left + 1 + (r.right - r.left) / 2 : r.left + 1;
  GDIdrawText(dc, x, y, reinterpret_cast<const uchar*>(text.data()),
              static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX)),
              jst == 1 ? kJstRight : jst == 2 ? kJstCentre : kJstLeft);
  GDIclearClip(dc);
}

// Copies the bytes out while the lock is held, so the result stays valid after the value changes.
// A value of another type gives an empty string, which callers take as no picture.
std::string tqfDataGrid::pictureBytes(fldval& v) {
  if (v.gettype() != kPicture && v.gettype() != kBinary) return {};
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getbinary(p, n, lock);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

void tqfDataGrid::drawPicture(HDCstruct* dc, fldval& value, int32_t jst, const qrect& rect, const sizeEntry* entry) {
  const std::string bytes = pictureBytes(value);
  if (bytes.empty()) return;
  const bool formatted = entry && !entry->displayFormat.empty();
  // A stored picture or the bytes of a PNG; a component's pixmap for a
  // format of a column, at the top left.
  HPIXMAP pm = formatted ? tqfPicture::componentPicture(bytes, entry->displayFormat, haswindow() ? hwnd() : nullptr)
                         : GDIpixmapOfPicture(reinterpret_cast<const uint8_t*>(bytes.data()),
                                              static_cast<int32_t>(bytes.size()), false);
  if (pm == nullptr) return;
  const int32_t w = pm->width, h = pm->height, room = rect.right - rect.left + 1;
  // In a rectangle from 10 to 109 a picture 40 wide starts at 70 when set right and at 40 when
  // centred; one with a column format starts at the left edge. A larger picture is cut by the clip
  // below.
  const int32_t left = formatted || jst == 0 ? rect.left : jst == 1 ? rect.right + 1 - w : rect.left + (room - w) / 2;
  const qrect source{0, 0, h - 1, w - 1};
  const qrect at{rect.top, left, rect.top + h - 1, left + w - 1};
  GDIsetClipRect(dc, &rect);
  GDIdrawHPIXMAP(dc, pm, &source, &at, false);
  GDIclearClip(dc);
  GDIdeleteHPIXMAP(pm);
}

// The picture's rectangle with its last row and column included, so no picture is {0, 0, -1, -1},
// which measures 0 by bottom - top + 1. A picture with a column format has to be decoded to be
// measured, and its pixmap is freed again here.
qrect tqfDataGrid::pictGetBounds(int32_t columnIndex, fldval& value) {
  const std::string bytes = pictureBytes(value);
  if (bytes.empty()) return qrect{0, 0, -1, -1};
  const sizeEntry* entry = userColumns ? colSizes.findSize(columnIndex) : nullptr;
  if (entry == nullptr || entry->displayFormat.empty())
    return GDIpictureSize(reinterpret_cast<const uint8_t*>(bytes.data()), static_cast<int32_t>(bytes.size()));
  HPIXMAP pm = tqfPicture::componentPicture(bytes, entry->displayFormat, haswindow() ? hwnd() : nullptr);
  if (pm == nullptr) return qrect{0, 0, -1, -1};
  const qrect r{0, 0, pm->height - 1, pm->width - 1};
  GDIdeleteHPIXMAP(pm);
  return r;
}

void tqfDataGrid::paintFixedCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t col) {
  tqfStringGrid::paintFixedCell(dc, cell, row, col);
}

// The current cell is not drawn but covered: its editor is moved over the cell, within the same
// inset that paintCell leaves for the lines, and then shown.
void tqfDataGrid::paintCurrentCell(qrect* cell, int32_t row, int32_t col, const qrect* clip) {
  (void)row, (void)col, (void)clip;
  qrect inside{cell->top, cell->left, cell->bottom - 2, cell->right - 2};
  WndProc(kMsgCellEditor, kEdMove, reinterpret_cast<intptr_t>(&inside));
  tqfld* e = currentEditor();
  // An open list is left alone, as loading it again would reset the line the user is choosing.
  if ((e == mDropList && !mDropList->isdropped()) || (e == mCombo && !mCombo->isdropped())) setControlData();
  WndProc(kMsgCellEditor, kEdShow, 0);
  WndProc(kMsgCellEditor, kEdInvalCurrent, 0);
}

// ---------------------------------------------------------------- the class record

tqfDataGrid* tqfDataGrid::makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc) {
  auto* f = new tqfDataGrid(&create);
  tqfStringGrid::makefld(row, create, loc, f);
  if (row == nullptr) return f;
  // Only the low 16 bits count, and a stored 0 means the default of 5 lines.
  const int32_t lines = static_cast<int32_t>(row->getlong(kColDropLines)) & 0xFFFF;
  f->dropListLines = static_cast<int16_t>(lines == 0 ? kDefaultDropLines : lines);
  f->showBinaryLen = FLDgetrowlong(row, kColOwnRow, kSubBinaryLength) != 0;
  f->autoRowHeight = FLDgetrowlong(row, kColOwnRow, kSubAutoHeight) != 0;
  f->userColumns = FLDgetrowlong(row, kColOwnRow, kSubUserColumns) != 0;
  f->showNullText = (static_cast<uint32_t>(row->getlong(kColFlags2)) & kFlags2NullText) != 0;
  // The headings are a text calculation: worked out where the grid stands.
  fldval* calc = nullptr;
  row->getfvalp(kColHeadings, calc, 0);
  fldval headings;
  // If the calculation cannot be worked out, its own text serves for the headings; if that fails
  // too, none are set and the list's column names are used.
  if (calc && calc->gettype() == fftCalculation &&
      (FLDevaltextcalc(*calc, loc, (create.flags & 0x01) != 0, headings) || FLDtextcalctext(*calc, loc, headings)))
    f->setColumnNames(vtext(headings));
  if (f->userColumns && !(create.flags & 0x01)) f->colCount = f->designColCount;
  return f;
}

void tqfDataGrid::udSaveField(crbtype* row) {
  if (row == nullptr) return;
  // The string grid writes its part first; the type and the values below then go over what it
  // wrote, so this order must stay.
  tqfStringGrid::udSaveField(row);
  row->setlong(convrec::kObjType, kFieldType);
  row->setlong(kColDropLines, dropListLines);
  auto flags2 = static_cast<uint32_t>(row->getlong(kColFlags2));
  flags2 = showNullText ? flags2 | kFlags2NullText : flags2 & ~kFlags2NullText;
  row->setlong(kColFlags2, static_cast<int32_t>(flags2));
  std::vector<fldval> values(17);
  // The whole inner row is read back and rewritten, so that the values the string grid stored
  // among the 17 columns survive; only the four set below are changed.
  for (short c = 1; c <= 17; c++) FLDgetrowvalue(row, kColOwnRow, c, values[static_cast<size_t>(c - 1)]);
  values[kSubBinaryLength - 1].setlong(showBinaryLen);
  values[kSubMaxLines - 1].setlong(maxCellLines);
  values[kSubAutoHeight - 1].setlong(autoRowHeight);
  values[kSubUserColumns - 1].setlong(userColumns);
  FLDputrow(row, kColOwnRow, values);
  // Stored as a text calculation of kind 16, tokenised without a location.
  const std::string names = getColumnNames();
  fldval calc;
  // Names that do not tokenise are saved as an empty calculation instead of failing the save.
  if (calc.toksetcalc(locptype{}, kTextCalcKind, kCsetNative, reinterpret_cast<const uchar*>(names.data()),
                      static_cast<int32_t>(names.size())) != 0)
    calc.setbinary(fftCalculation, nullptr, 0, 0);
  row->putfval(kColHeadings, calc);
}

// ---------------------------------------------------------------- notation

bool tqfDataGrid::udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                           fldval& result) {
  static constexpr short kMine[] = {kAttAutoHeight,   kAttHeadings,    kAttNullText,     kAttVertical,
                                    kAttDropLines,    kAttUserColumns, kAttColWidth,     kAttDesignColumn,
                                    kAttMaxLines,     kAttColJst,      kAttColKind,      kAttColPickList,
                                    kAttColEnterable, kAttColBack,     kAttColText,      kAttColListColumn,
                                    kAttColFormat,    kAttColHeadBack, kAttColHeadText,  kAttColSelectable,
                                    kAttBinaryLength};
  if (subItem != 0 || std::find(std::begin(kMine), std::end(kMine), attribute) == std::end(kMine))
    return tqfStringGrid::udAttrib(item, attribute, operation, subItem, params, result);
  // True for attributes kept in the entry of the column designColumn selects. The excluded ones
  // lie in or near the same range of numbers but belong to the grid, or, as the width does, to the
  // cell sizes.
  const bool columnAttr = attribute >= kAttColJst && attribute != kAttDesignColumn && attribute != kAttBinaryLength &&
                          attribute != kAttMaxLines && attribute != kAttColWidth;
  if (attribute == kAttVertical) {
    // The method: a grid of one line (or none) turns vertical.
    if (operation != kOpGet) return tqfStringGrid::udAttrib(item, attribute, operation, subItem, params, result);
    checkList1(0);
    // A list of several lines cannot be turned: the answer is then 0 and the grid stays as it is.
    const bool one = !list().isvalid() || list().linecnt() <= 1;
    if (one) {
      makeVertical(1);
      udSetData(1);
    }
    result.setlong(one ? 1 : 0);
    return true;
  }
  if (operation == kOpCanAssign) {
    // Column attributes can be set only with user columns on, and user columns cannot be changed
    // in the vertical layout.
    result.setlong((!columnAttr || userColumns) && !(attribute == kAttUserColumns && vertical) ? 1 : 0);
    return true;
  }
  // Null for the grid's own attributes; the cases below that use c are all column attributes, and
  // a new one must satisfy columnAttr too.
  sizeEntry* c = columnAttr ? &findUserDefinedCol(designColumn) : nullptr;
  if (operation == kOpGet) {
    switch (attribute) {
      case kAttAutoHeight: result.setlong(autoRowHeight); break;
      case kAttHeadings: settext(result, getColumnNames()); break;
      case kAttNullText: result.setlong(showNullText); break;
      case kAttUserColumns: result.setlong(userColumns); break;
      // Held from 0, given out from 1.
      case kAttDesignColumn: result.setlong(designColumn + 1); break;
      case kAttDropLines: result.setlong(dropListLines); break;
      case kAttMaxLines: result.setlong(maxCellLines); break;
      case kAttColWidth: result.setlong(getCellWidth(designColumn)); break;
      case kAttBinaryLength: result.setlong(showBinaryLen); break;
      case kAttColJst: result.setlong(c->justification); break;
      case kAttColKind: result.setlong(c->cellKind); break;
      case kAttColPickList: settext(result, c->pickListName); break;
      case kAttColEnterable: result.setlong(c->enterable); break;
      case kAttColBack: result.setlong(static_cast<int32_t>(c->backColour)); break;
      case kAttColText: result.setlong(static_cast<int32_t>(c->textColour)); break;
      case kAttColListColumn: result.setlong(c->listColumn); break;
      case kAttColFormat: settext(result, c->displayFormat); break;
      case kAttColHeadBack: result.setlong(static_cast<int32_t>(c->headingBackColour)); break;
      case kAttColHeadText: result.setlong(static_cast<int32_t>(c->headingTextColour)); break;
      case kAttColSelectable: result.setlong(c->selectable); break;
      default: break;
    }
    return true;
  }
  if (operation != kOpAssign) return tqfStringGrid::udAttrib(item, attribute, operation, subItem, params, result);
  fldval v;
  if (item == nullptr || !item->getparmval(1, params, v)) return false;
  if (columnAttr && !userColumns) return false;
  if (inDesign()) modified(1);
  const int32_t n = v.getlong();
  switch (attribute) {
    case kAttAutoHeight:
      autoRowHeight = n != 0;
      if (mEdit) mEdit->multiLine = autoRowHeight;
      if (!inDesign()) recalcForAutoSize();
      break;
    case kAttHeadings: setColumnNames(vtext(v)); break;
    case kAttNullText: showNullText = n != 0; break;
    case kAttUserColumns:
      if (vertical) {
        result.setlong(0);
        return true;
      }
      // Only the value 1 turns user columns on, whereas the other switches take any nonzero value.
      userColumns = n == 1;
      if (userColumns) designColumn = 0;
      break;
    case kAttDesignColumn:
      // Comes in from 1 and is held from 0 within the columns: with 4 columns 9 gives 3, and 0
      // gives 0. While the grid has no columns there is no upper limit.
      designColumn = static_cast<int16_t>(std::max(0, colCount > 0 ? std::min(n - 1, colCount - 1) : n - 1));
      break;
    case kAttDropLines:
      // A number out of range falls back to the default rather than to the nearest limit: 60 gives
      // 5, not 50.
      dropListLines = static_cast<int16_t>(n >= 1 && n <= kMostDropLines ? n : kDefaultDropLines);
      if (mDropList) mDropList->setdroplines(static_cast<uint16_t>(dropListLines));
      if (mCombo) mCombo->setdroplines(static_cast<uint16_t>(dropListLines));
      break;
    case kAttMaxLines: maxCellLines = static_cast<uchar>(std::clamp(n, 2, 100)); break;
    case kAttColWidth:
      setCellWidth(designColumn, n, 1);
      saveUserDefinedColsWidths();
      break;
    case kAttBinaryLength: showBinaryLen = n != 0; break;
    case kAttColJst: c->justification = std::clamp(n, 0, 2); break;
    case kAttColKind: c->cellKind = std::clamp(n, 0, 4); break;
    // Cut to the 255 bytes that getCellPickerList can look up.
    case kAttColPickList: c->pickListName = vtext(v).substr(0, 255); break;
    case kAttColEnterable: c->enterable = n != 0; break;
    case kAttColBack: c->backColour = static_cast<uint32_t>(n); break;
    case kAttColText: c->textColour = static_cast<uint32_t>(n); break;
    // Negative numbers become 0, which mappedColumn takes as no mapping.
    case kAttColListColumn: c->listColumn = std::max(0, n); break;
    case kAttColFormat: c->displayFormat = vtext(v).substr(0, 15); break;
    case kAttColHeadBack: c->headingBackColour = static_cast<uint32_t>(n); break;
    case kAttColHeadText: c->headingTextColour = static_cast<uint32_t>(n); break;
    case kAttColSelectable: c->selectable = n != 0; break;
    default: break;
  }
  if (columnAttr) uniformColWidths = 0;
  // The current editor may stand in a cell the change affects, so its colours and read-only state
  // are worked out again before the repaint.
  setControlState();
  updateAllWindows(1);
  result.setlong(1);
  return true;
}
