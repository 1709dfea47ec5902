// The field style editor: its window and fields, the style grid with its
// cell editing, context menu and attribute drops, the platform list, the
// buttons, closing with the changes kept or the table put back, and the
// dialog that deletes custom properties.

#include "fields/tqfmodstyles.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/itemkinds.h"
#include "core/iface/locptype.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/notparse.h"
#include "engine/notation/tqitemref.h"
#include "engine/tqcfld.h"
#include "engine/tqcmd.h"
#include "fields/evcodes.h"
#include "fields/fieldicons.h"
#include "fields/fieldstyles.h"
#include "fields/flddrag.h"
#include "fields/fldevent.h"
#include "fields/tqistyles.h"
#include "fields/fldhelps.h"
#include "library/appfile.h"
#include "library/systable.h"
#include "platform/dlgdraw.h"
#include "platform/errors.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/pixdraw.h"
#include "plugins/compicons.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndresource.h"
#include "sdk/msgcodes.h"

namespace {

constexpr int32_t kResNew = 19501, kResStyle = 19502, kResPlatform = 19503, kResCopy = 15111;
constexpr int32_t kResTitle = 15319, kResNameHeading = 20454, kResDescHeading = 14204, kResAllPlatforms = 19500;
// The mark before the title of a window on a class that may not change.
constexpr int32_t kResReadOnlyMark = 24965;
// The context menus of a style row (lines 1000 to 1002) and of the
// editor's window (line 1012).
constexpr int32_t kMenuStyleRow = 19510, kMenuEditor = 21110;
// Ids 1 to 4 name the built-in platforms in the platform list; id 0 stands for all platforms, and
// added platforms bring their own numbers from the table.
constexpr int16_t kBuiltinPlatforms = 4;
// The description heading's text ends with three characters the grid
// leaves off.
constexpr size_t kHeadingTail = 3;
// Messages.
constexpr int32_t kMsgSizeLimits = 72, kMsgLocalCommand = tqcLocmenu::kLocmenuMessage, kMsgContextMenu = 1036,
                  kMsgMenuState = msgcodes::kMsgMenuState,
                  kMsgMenuCommand = msgcodes::kMsgMenuCommand;
constexpr intptr_t kDesignReadOnlyClass = 41;
// The File menu's state bit the editor adds: it can be saved.
constexpr intptr_t kFileMenuSave = 0x08;
// The window's rectangle when none was kept.
constexpr int32_t kFirstHeight = 340, kFirstWidth = 420;
// The stock brush that fills with the background colour.
constexpr int32_t kStockBrushBackground = 4;
// The platform list's colours and the inset of its texts.
constexpr uint32_t kListBack = 0xFFFFFF, kListFrame = 0x8A8A8A;
constexpr int32_t kListInset = 4;
// The cell editor's scroll range and its text colour (the window text).
constexpr int32_t kEditorScrollRange = 30000;
constexpr uint32_t kEditorTextColour = 0x80000029;
// The float mode that widens and lengthens a window with its parent.
constexpr uint32_t kGridFloat = 10;

// A copy of a list, null for none.
lsttype* copyof(lsttype* list) {
  if (list == nullptr) return nullptr;
  short err = 0;
  auto* copy = new lsttype(list, err);
  if (err == 0) return copy;
  delete copy;
  return nullptr;
}

// Joins base, separator and n: "Name" with a blank and 2 gives "Name 2", with an empty separator
// "Name2". The result keeps the character set of base.
str80 withnumber(const strxxx& base, const char* separator, int32_t n) {
  std::string text(base.view());
  text += separator + std::to_string(n);
  return str80(text.c_str(), base.cset());
}

std::string textof(int32_t resource) {
  str255 s;
  rstr(resource, s);
  return std::string(s.view());
}

// Holds the open editors. Each adds itself in its constructor and takes itself out in its
// destructor, and tqfModStyles::find searches here, so the pointers in it belong to live editors.
std::vector<tqfModStyles*>& editors() {
  static std::vector<tqfModStyles*> all;
  return all;
}

// The open custom property dialog, or null. It is returned by reference so that the dialog's
// constructor and destructor can set and clear it.
tqfDeleteCustomStyles*& dialog() {
  static tqfDeleteCustomStyles* open = nullptr;
  return open;
}

// A plain field of the window under its top field.
tqfld* makefield(tqfld* top, int32_t number) {
  FLDcreateStruct c(top, nullptr);
  c.fieldnumber = number;
  return new tqfld(&c);
}

// The window of an IDE dialog at the rectangle kept in a configuration
// group, else centred at the given size.
tqwnd* makewindow(tqwfld* field, CFGgroup group, int32_t height, int32_t width) {
  qrect r{};
  if (group != 0) CFGgetConfigRect(group, r);
  // A rectangle of zeros is taken as none kept, since r starts as zeros and stays so when group is
  // 0.
  const bool kept = r.top != 0 || r.left != 0 || r.bottom != 0 || r.right != 0;
  if (!kept) r = qrect{0, 0, height - 1, width - 1};
  auto* w = new tqwnd(field, r, tqwnd::kStyleCloseBox | tqwnd::kStyleResizable, 0);
  field->setWind(w);
  if (!kept) w->centreWindow();
  return w;
}

// The editor's window resource: the window, the style grid (a string
// grid the editor replaces by its own), the buttons beside and below it,
// the platform list, OK (254) and Cancel (255).
constexpr int16_t kResStringGrid = 2022, kResList = 2000, kResPush = 2017;
constexpr uint32_t kResDocumentWindow = 0xC00000, kResCloseBox = 0x80000, kResResizable = 0x40000;
constexpr uint32_t kResVScroll = 1u << 13;
constexpr int32_t kResNewStyle = 19506, kResDeleteStyle = 19507, kResNewPlatform = 19508, kResDeletePlatform = 19509,
                  kResOk = 19514, kResCancel = 19515;
constexpr int32_t kFieldOk = 254;

// Builds the window's layout in memory, with bounds given as top, left, bottom, right. The ids
// must be the field numbers of the editor, because makefields looks the fields up by them and
// sendp acts on them.
WNDresourceControl editorresource() {
  WNDresourceControl window;
  window.bounds = qrect{0, 0, kFirstHeight - 1, kFirstWidth - 1};
  window.style = kResDocumentWindow | kResCloseBox | kResResizable;
  const auto control = [&](int32_t id, int16_t type, qrect r, const std::string& title, uint32_t style) {
    WNDresourceControl c;
    c.id = id;
    c.type = type;
    c.bounds = r;
    c.title = title;
    c.style = style;
    window.children.push_back(c);
  };
  control(tqfModStyles::kFieldGrid, kResStringGrid, qrect{8, 8, 199, 411}, "", kResVScroll);
  control(tqfModStyles::kFieldNewStyle, kResPush, qrect{206, 8, 224, 107}, textof(kResNewStyle), 0);
  control(tqfModStyles::kFieldDeleteStyle, kResPush, qrect{206, 112, 224, 211}, textof(kResDeleteStyle), 0);
  control(tqfModStyles::kFieldPlatforms, kResList, qrect{232, 8, 299, 299}, "", kResVScroll);
  control(tqfModStyles::kFieldNewPlatform, kResPush, qrect{232, 308, 250, 411}, textof(kResNewPlatform), 0);
  control(tqfModStyles::kFieldDeletePlatform, kResPush, qrect{256, 308, 274, 411}, textof(kResDeletePlatform), 0);
  // This field carries the Cancel text. It is the button that followReadOnly leaves usable, so the
  // window can still be left when the class may not change.
  control(tqfModStyles::kFieldAlwaysEditable, kResPush, qrect{310, 244, 328, 325}, textof(kResCancel), 0);
  control(kFieldOk, kResPush, qrect{310, 330, 328, 411}, textof(kResOk), 0);
  return window;
}

// The null event that takes an event's place: it goes no further.
tqcmd* nullevent() { return new (std::nothrow) tqcFld(0, nullptr, nullptr, 0); }

}  // namespace

// --- the style grid's cell editor ---

void tqfStyleGridEdit::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  // Before the cell editor is left, its text is stored through the grid. When the grid refuses it,
  // as with a name another style has, the null event takes the place of the leaving and the user
  // stays in the cell.
  if (replacement == nullptr && code == kEvAfter) {
    auto* g = dynamic_cast<tqfStyleGrid*>(parent());
    // The current cell is passed as the target too, since no move to another cell is being asked
    // for here.
    if (g && g->validateAndStoreCellData(g->currow(), g->curcol()) == 0) replacement = nullevent();
  }
  tqfld::sendc(code, key, replacement);
}

// The answer false to the question whether a drop is possible is what lets the grid underneath be
// asked instead.
bool tqfStyleGridEdit::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                uchar mayRunMethods) {
  if (msg == kMsgDragDrop) {
    // Drops pass over the cell editor to the grid below it.
    if (wParam == kDragCanDrop) return false;
    if (wParam == 15 || wParam == 16) return true;
  }
  return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
}

// Passes the request to the grid with a first parameter of 1 and no point, which makes the grid
// use its current row and open the menu at that row's name cell.
int32_t tqfStyleGridEdit::contextMenuRequest(FLDcontextMenuRequest&) {
  auto* g = dynamic_cast<tqfStyleGrid*>(parent());
  if (g == nullptr) return kCtxAskParent;
  return g->WndProc(kMsgContextMenu, 1, 0) != 0 ? kCtxFilled : kCtxNone;
}

// --- the style grid ---

int32_t tqfStyleGrid::contextMenuRequest(FLDcontextMenuRequest& request) {
  return WndProc(kMsgContextMenu, 0, reinterpret_cast<intptr_t>(&request.point)) != 0 ? kCtxFilled : kCtxAskParent;
}

// The style line the row menu was opened on. It is set before the menu opens and read when the
// picked command comes back, so the command acts on the clicked row and not on the current one.
int32_t tqfStyleGrid::smMenuLine = 0;

tqfStyleGrid::tqfStyleGrid(FLDcreateStruct* create, tqfModStyles* editor)
    : tqfStringGrid(create, kColDesc), mEditor(editor) {
  // Widths are addressed from 0 while the grid's columns count from 1, hence the minus one.
  setCellWidth(kColRow - 1, kRowColumnWidth, 0);
  setCellWidth(kColName - 1, kNameColumnWidth, 0);
}

// The unique id is checked with the pointer, so an editor that was deleted, or another field made
// at the same address, is not mistaken for this one. Callers must expect null.
tqfStyleGridEdit* tqfStyleGrid::celleditor() const {
  return tqfld::isValid(mCellEditor, mCellEditorUnique) ? mCellEditor : nullptr;
}

// Pointer and id must change together, or celleditor would reject a valid editor.
void tqfStyleGrid::setcelleditor(tqfStyleGridEdit* editor) {
  mCellEditor = editor;
  mCellEditorUnique = editor ? editor->uniqueid() : 0;
}

// Draws the row number column itself for style rows and leaves the other fixed cells to the base
// class. The heading cell of that column gets a picture on top of the base drawing.
void tqfStyleGrid::paintFixedCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t column) {
  // The cell's own pixels end one before the next cell's edge.
  const qrect r{cell->top, cell->left, cell->bottom - 1, cell->right - 1};
  const int32_t lines = rowcount() - 2;
  if (column != kColRow || row < 2 || row > lines + 1) {
    tqfStringGrid::paintFixedCell(dc, cell, row, column);
    if (row == 1 && column == kColRow) {
      qrect picture = r;
      GDIdrawManagedPicture(dc, kHeadingPicture, picture, 2, 2, true, true, mEditor->library(), nullptr);
    }
    return;
  }
  // During a drag the row under the pointer is highlighted in place of the current one;
  // mDropTarget is 0 when no drag is over the grid.
  const bool marked = mDropTarget != 0 ? row == mDropTarget : row == currow() && row != rowcount();
  if (marked) {
    theme::fill(dc, r, kGDIhiliteColour);
  } else {
    GDIsetBkColor(dc, kCellColour);
    GDIfillRect(dc, &r, GDIgetStockBrush(kStockBrushBackground));
  }
  paintCellLines(dc, *cell, gridLineColor());
  paintFieldTypeIcon(dc, row - 1, r);
}

// Draws the icon of the field type the style holds properties for, and nothing when the style has
// none. line is the style's line, one less than its grid row.
void tqfStyleGrid::paintFieldTypeIcon(HDCstruct* dc, int32_t line, const qrect& r) {
  STYfieldstyles* styles = gSTYgetStyleTable(mEditor->library());
  int32_t type = STYfieldstyles::kNoFieldType;
  if (styles == nullptr || !styles->getStyleFldType(line, type, nullptr, nullptr)) return;
  constexpr int32_t kCell = tqfBitmapCache::kCell;
  // Centred in the header cell.
  const int32_t top = (r.top + r.bottom + 1 - kCell) / 2, left = (r.left + r.right + 1 - kCell) / 2;
  qrect at{top, left, top + kCell - 1, left + kCell - 1};
  if (type == STYfieldstyles::kComponentField) {
    // The style table packs the icon's place in the strip into one number: row in the high 16
    // bits, column in the low 16. 0x00020003 is row 2, column 3, whose square starts at 2 * kCell
    // down and 3 * kCell across.
    uint32_t cell = 0;
    auto* strip = reinterpret_cast<HPIXMAPstruct*>(styles->getExtInfo(STYfieldstyles::kExtIcon, line, &cell));
    if (strip == nullptr) return;
    const int32_t row = static_cast<int32_t>(cell >> 16), column = static_cast<int32_t>(cell & 0xFFFF);
    const qrect part{row * kCell, column * kCell, row * kCell + kCell - 1, column * kCell + kCell - 1};
    // Stretched to the cell's place: unstretched, the copy would take the
    // whole strip's size.
    GDIdrawHPIXMAP(dc, strip, &part, &at, true);
    return;
  }
  // An icon id of 0 means the type has no picture, and the cell stays without one.
  if (const uint32_t icon = ICNfieldIconId16(type))
    GDIdrawManagedPicture(dc, static_cast<int32_t>(icon), at, 2, 2, true, true, mEditor->library(), nullptr);
}

// Moves the current cell without checking or storing the cell being left. It is for use after the
// rows were reloaded or deleted.
void tqfStyleGrid::placeCurrent(int32_t row, short column) {
  // Nothing is stored: what the cell editor held belongs to the old rows.
  const bool validating = mPending;
  // While mPending is set, the kEdValidate message answers 1 at once, so the move goes through
  // with nothing written. The old value is put back after the move.
  mPending = true;
  setCurrentCell(row, column);
  mPending = validating;
}

// Fills the cell editor from the current cell and then brings the inspector up to the same style.
// Without a cell editor neither happens, so the constructor makes the editor before it loads the
// list.
void tqfStyleGrid::setControlData() {
  tqfStyleGridEdit* e = celleditor();
  if (e == nullptr) return;
  const int32_t lines = rowcount() - 2;
  const int32_t line = currow() - 1;
  // Only style rows have text to edit; the heading and the empty last row give an empty editor. In
  // the row number column the description is the text shown.
  e->text = line >= 1 && line <= lines ? cell(currow(), curcol() == kColName ? kColName : kColDesc) : std::string();
  e->caret = e->text.empty();
  e->scrollpos = 0;
  mEditor->updateInspector(0);
}

// Stores the text of the current cell before a move to the given row and column. A result of 0
// refuses the move, 1 allows it. The value stored is that of currow and curcol; the parameters are
// only the target.
uchar tqfStyleGrid::validateAndStoreCellData(int32_t row, short column) {
  tqfStyleGridEdit* e = celleditor();
  // The row count before storing. Adding a style reloads the grid with one more row, so the
  // current row must be compared with this earlier count.
  const int32_t last = rowcount();
  const int32_t line = currow() - 1;
  if (e != nullptr && currow() >= 2 && !mEditor->readonly()) {
    str255 typed(e->text.c_str(), kCsetNative);
    // The empty last row has no style yet, so a description there is not stored.
    if (curcol() == kColDesc && currow() < last) {
      mEditor->storeDescription(line, typed);
      setcell(currow(), kColDesc, e->text);
      // An empty name is neither stored nor reported: the cell keeps its old name and the move is
      // allowed.
      invalCell(currow(), kColDesc);
    } else if (curcol() == kColName && !e->text.empty()) {
      const int16_t err = mEditor->storeName(currow() == last ? 0 : line, typed);
      if (err != 0) {
        okText(err, str255());
        return 0;
      }
      if (currow() == last) {
          // Reloading shows the new style and a fresh empty row below it, and refills the cell
          // editor.
          mEditor->loadStyleList(0);
      } else {
        str80 name;
        name.assign(typed);
        // The same stripping as in storeName, so the grid shows the name as it was stored.
        stripblank(name, 1, 1);
        setcell(currow(), kColName, std::string(name.view()));
      }
    }
  }
  // The last row's description takes nothing.
  if (row == rowcount() && column == kColDesc) return 0;
  // The row highlight follows the current row, so both the old and the new row are redrawn. A move
  // within a row needs neither.
  if (row != currow()) {
    invalRow(currow());
    invalRow(row);
  }
  return 1;
}

intptr_t tqfStyleGrid::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgContextMenu: {
      int32_t row = currow();
      // A first parameter of 0 with a point means a click there: the row is found from the point.
      // Otherwise the current row is used.
      if (wParam == 0 && lParam != 0) {
        int32_t column = 0;
        if (!findCell(reinterpret_cast<const qpoint*>(lParam), &column, &row)) return 0;
      }
      const int32_t lines = rowcount() - 2;
      // The menu is for style rows only. Answering 0 lets contextMenuRequest hand the request to
      // the parent.
      if (row < 2 || row > lines + 1 || mEditor->readonly()) return 0;
      smMenuLine = row - 1;
      const str255 name(cell(row, kColName).c_str(), kCsetNative);
      // The menu opens at the point, or at the current cell.
      qpoint at{0, 0};
      if (wParam == 0 && lParam != 0) {
        at = *reinterpret_cast<const qpoint*>(lParam);
      } else {
        const qrect r = cellRect(row, kColName);
        at = qpoint{r.bottom, r.left};
      }
      bool opened = false;
      const int32_t picked = fldmenusvc().popupresource(kMenuStyleRow, haswindow() ? hwnd() : nullptr, at, &name,
                                                        {kCmdDelete, kCmdDuplicate}, &mMenuTexts, opened);
      // A menu that could not open counts as not handled; one that opened and was left without a
      // pick still answers 1.
      if (!opened) return 0;
      if (picked != 0) WndProc(kMsgLocalCommand, picked, 0);
      return 1;
    }
    case kMsgLocalCommand:
      switch (wParam) {
        case kCmdDelete:
          mEditor->deleteStyle(smMenuLine, 1);
          return 1;
        case kCmdDeleteCustom:
          // There is one dialog for all editors: when it is open it is loaded with the new line
          // and brought forward, otherwise it is made.
          if (tqfDeleteCustomStyles* open = tqfDeleteCustomStyles::find()) {
            open->loadCustomStyles(smMenuLine);
            if (tqwnd* w = open->getwnd()) w->tofront(1, 1);
          } else {
            // The pointer is not kept here: the dialog registers itself and is deleted when its
            // window goes.
            new tqfDeleteCustomStyles(mEditor, smMenuLine);
          }
          return 1;
        case kCmdDuplicate: {
          const int32_t added = mEditor->duplicateStyle(smMenuLine);
          if (added == 0) return 1;
          mEditor->loadStyleList(0);
          placeCurrent(added + 1, kColName);
          if (editorIsCurrent) editorRequest(kEdMakeCurrent, 0);
          mEditor->updateInspector(0);
          return 1;
        }
        default:
          return 0;
      }
    case kMsgCellEditor:
      switch (wParam) {
        case kEdMakeCurrent:
          if (editorIsCurrent && celleditor()) tqfld::setCurField(celleditor());
          return 0;
        case kEdValidate: {
          // During a move made by placeCurrent, or while the editor is waiting to be shown, there
          // is nothing valid to store, so the move is allowed at once.
          if (mPending) return 1;
          // The target cell comes packed in one parameter, row in the high 32 bits and column in
          // the low 32: row 3, column 2 arrives as 0x300000002.
          return validateAndStoreCellData(static_cast<int32_t>(lParam >> 32), static_cast<short>(lParam & 0xFFFFFFFF));
        }
        case kEdMake: {
          // One cell editor serves the whole grid and is moved from cell to cell, so a second
          // request makes nothing.
          if (celleditor()) return 0;
          FLDcreateStruct c;
          c.parent = this;
          c.rect = qrect{0, 0, 0, 0};
          auto* e = new tqfStyleGridEdit(&c);
          GDItextSpecStruct text = e->textspec();
          text.colour = kEditorTextColour;
          e->setTextSpec(text);
          // It starts hidden with an empty rectangle; kEdMove gives it a place and kEdShow makes
          // it visible.
          e->shown = false;
          // The range is fixed in pixels and turned into rows: a row height of 20 would give 1500.
          if (kind() != kDataGridKind) e->scrollmax = kEditorScrollRange / rowHeight;
          setcelleditor(e);
          return 0;
        }
        case kEdHide:
          if (tqfStyleGridEdit* e = celleditor()) e->shown = false;
          return 0;
        case kEdSetData:
          setControlData();
          return 0;
        case kEdMove:
          if (tqfStyleGridEdit* e = celleditor(); e && lParam) {
            e->place = *reinterpret_cast<const qrect*>(lParam);
            e->scrollamount = static_cast<int16_t>(GDIfontHeight(&e->textspec().font));
          }
          return 0;
        case kEdShow:
          if (tqfStyleGridEdit* e = celleditor()) {
            e->shown = true;
            // The wait begun by kEdPending ends when the editor is shown again. The flag is
            // cleared before the editor is made current, so that later moves are checked again.
            if (mPending) {
              mPending = false;
              editorRequest(kEdMakeCurrent, 0);
            }
          }
          return 0;
        case kEdInvalCurrent:
          invalCell(currow(), curcol());
          return 0;
        case kEdPending:
          mPending = true;
          if (tqfStyleGridEdit* e = celleditor()) e->shown = false;
          return 0;
        default:
          return tqfStringGrid::WndProc(message, wParam, lParam);
      }
    default:
      return tqfStringGrid::WndProc(message, wParam, lParam);
  }
}

bool tqfStyleGrid::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                            uchar mayRunMethods) {
  // Answers a drag in steps: whether a drop is possible, the frame shown or hidden, and the drop.
  // They share drag->foundpart, the grid row under the pointer, which the first step sets and the
  // others read.
  if (msg != kMsgDragDrop) return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  STYfieldstyles* styles = gSTYgetStyleTable(mEditor->library());
  switch (wParam) {
    case kDragCanDrop: {
      if (!FLDdragDrop::isValid(drag) || !(drag->state & FLDdragDrop::kNotation) || styles == nullptr) return false;
      // getnotation hands over ownership, and the item is parsed anew at the drop because nothing
      // is kept between the steps.
      std::unique_ptr<tqitemref> item(getnotation(drag, mEditor->library()));
      int32_t row = 0;
      int32_t column = 0;
      if (!item || !findCell(&drag->droppoint, &column, &row)) return false;
      if (!styles->canAddCustomProp(row - 1, item.get())) return false;
      // The row is stored, not the style's line; the drop takes one off to get the line.
      drag->foundpart = row;
      return true;
    }
    case kDragDrop: {
      // With no row found earlier there is nothing to add to, yet the message still counts as
      // handled.
      if (!FLDdragDrop::isValid(drag) || drag->foundpart == 0 || styles == nullptr) return true;
      std::unique_ptr<tqitemref> item(getnotation(drag, mEditor->library()));
      if (item && styles->addCustomProp(drag->foundpart - 1, item.get())) {
        // The style's field type icon is in this column and may change with the added property.
        invalCell(drag->foundpart, kColRow);
        mEditor->updateInspector(0);
      }
      return true;
    }
    case kDragShowFrame:
    case kDragHideFrame: {
      if (!FLDdragDrop::isValid(drag)) return true;
      // The cell highlighted until now is the earlier target, or the current row when the drag has
      // just come in. It is redrawn along with the new target.
      const int32_t old = mDropTarget ? mDropTarget : currow();
      mDropTarget = wParam == kDragShowFrame ? drag->foundpart : 0;
      invalCell(old, kColRow);
      invalCell(drag->foundpart, kColRow);
      if (wParam == kDragShowFrame) drag->state |= FLDdragDrop::kTargetFrame;
      else drag->state &= static_cast<uchar>(~FLDdragDrop::kTargetFrame);
      return true;
    }
    default:
      return tqfld::dragDrop(hwnd, msg, wParam, lParam, mayRunMethods);
  }
}

// --- the editor ---

tqfModStyles::tqfModStyles(tqappfile* lib) : tqwfld(kKind), mLib(lib) {
  editors().push_back(this);
  if (STYfieldstyles* t = table()) {
    // Copies, not the table's own lists, which change with each edit.
    mStyles.reset(copyof(t->styles()));
    mPlatforms.reset(copyof(t->platforms()));
    mNextStyle = t->nextstyle();
    mNextPlatform = t->nextplatform();
  }
  int32_t number = 0;
  // The class number of the styles table is needed to learn whether it may change and to recognise
  // the design message about it in WndProc. If the table is not found the editor stays editable.
  if (tqappfile::isvalid(lib) && findsystable(lib, str255("#STYLES", kCsetNative), number) == 0) {
    mClass.app = lib;
    mClass.cls = number;
    mReadOnly = mClass.isReadOnlyClass();
  }
  if (mReadOnly) state(5) |= kState5ReadOnlyClass;
  makewindow(this, cfgStylesWindow, kFirstHeight, kFirstWidth);
  // Tells the destructor to delete the window itself. windowDeleted clears it when the window goes
  // first.
  mOwnsWindow = true;
  makefields();
  followReadOnly();
  setTitle();
  int32_t width = 0;
  CFGgetConfigLong(cfgStylesWindow, kItemNameWidth, width, 0);
  // A width of 0 means none was kept, and the grid keeps the width set in its constructor.
  if (width != 0) grid()->setCellWidth(tqfStyleGrid::kColName - 1, width, 1);
  // This must come before loadStyleList, whose last step fills the cell editor.
  grid()->WndProc(tqfStringGrid::kMsgCellEditor, tqfStringGrid::kEdMake, 0);
  loadStyleList(1);
  loadPlatformList(1, nullptr);
  mWnd->tofront(1, 1);
}

// Loads the fields from the resource when there is a platform window, makes plain ones for those
// still missing, and then swaps the list and the grid for the editor's own classes.
void tqfModStyles::makefields() {
  // The fields of the window's resource, where the window can be drawn.
  const std::vector<uint8_t> bytes = WNDwriteResource(editorresource(), 0, 0);
  uchar ok = 0;
  WNDresource resource(bytes.data(), bytes.size(), ok);
  if (ok && setupInWindow()) {
    setBackgroundFill(0, 0, dlgdraw::kBackground);
    resource.loadFields(this, hwnd());
  }
  for (int32_t n : {kFieldGrid, kFieldPlatforms, kFieldAlwaysEditable, kFieldNewStyle, kFieldDeleteStyle,
                    kFieldNewPlatform, kFieldDeletePlatform})
    if (field(n) == nullptr) makefield(this, n);
  // The platform list and the grid take the places of the resource's
  // list and string grid.
  {
    tqfld* list = field(kFieldPlatforms);
    // The new field is created from the resource's field, so it must be made before that one is
    // deleted.
    FLDcreateStruct c(this, list);
    auto* shown = new tqfStylePlatforms(&c, this);
    if (haswindow()) shown->setup(&c);
    delete list;
  }
  tqfld* placeholder = field(kFieldGrid);
  FLDcreateStruct c(this, placeholder);
  c.style |= kWSvScroll;
  // The grid grows across and down with the window.
  c.exstyle = (c.exstyle & ~kWSEfloatMask) | kGridFloat;
  auto* g = new tqfStyleGrid(&c, this);
  // Below its last row the grid shows the window's background.
  g->setBackgroundFill(0, 0, dlgdraw::kBackground);
  if (haswindow()) g->setup(&c);
  // Deleted only after its replacement stands. From here grid() finds the style grid under this
  // number.
  delete placeholder;
}

// --- the platform list ---

int32_t tqfStylePlatforms::lineat(int32_t v) const {
  const int32_t line = (v - 1) / kLineHeight + 1;
  return v >= 1 && line <= mEditor->platformlist().lineCount() ? line : 0;
}

bool tqfStylePlatforms::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  theme::fill(ps->dc, client, kListBack);
  theme::frame(ps->dc, client, kListFrame);
  GDItextSpecStruct spec = textspec();
  GDIstartText(ps->dc, &spec);
  const tqfList& lines = mEditor->platformlist();
  for (int32_t line = 1; line <= lines.lineCount(); line++) {
    const qrect r{client.top + 1 + (line - 1) * kLineHeight, client.left + 1, client.top + line * kLineHeight,
                  client.right - 1};
    // Lines below the visible part are not drawn.
    if (r.top > client.bottom) break;
    if (line == lines.curLine()) theme::fill(ps->dc, r, kGDIhiliteColour);
    std::string text;
    lines.getLine(line, text);
    GDIsetTextColor(ps->dc, spec.colour);
    // The length is passed as a 16-bit number, so longer text is cut at INT16_MAX rather than
    // wrapping to a negative count.
    GDIdrawText(ps->dc, r.left + kListInset, r.top + 1, reinterpret_cast<const uchar*>(text.data()),
                static_cast<int16_t>(std::min<size_t>(text.size(), INT16_MAX)), kJstLeft);
  }
  GDIendText(ps->dc, &spec);
  return true;
}

bool tqfStylePlatforms::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonDown && point != nullptr) {
    // A click below the last line, or on the line already current, changes nothing but is still
    // taken.
    if (const int32_t line = lineat(point->v); line != 0 && line != mEditor->platformlist().curLine()) {
      mEditor->platformlist().setCurrentLine(line, true);
      inval(nullptr);
      // The inspector shows the style's values for the chosen platform, so it must follow the
      // list.
      mEditor->updateInspector(0);
    }
    return true;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

// Leaves the list of editors first, so that find no longer returns this one, then closes the
// property dialog, which works through an editor, and takes the inspector off it.
tqfModStyles::~tqfModStyles() {
  auto& all = editors();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  if (tqfDeleteCustomStyles* d = tqfDeleteCustomStyles::find(); d && d->getwnd()) d->getwnd()->wclose(1, 0);
  idetools().inspectclear(this, 0);
  if (mOwnsWindow && tqwnd::isValid(mWnd)) {
    // The fields' windows go before the platform window they are drawn in.
    if (haswindow() && WNDisValid(frameHwnd())) WNDdestroyWindow(frameHwnd());
    tqwnd* w = mWnd;
    mWnd = nullptr;
    // The link back is cut before the delete, so the window has no pointer to an editor that is
    // being destroyed.
    w->wfld = nullptr;
    delete w;
  }
}

// Lets doModifyStyles keep to one editor for each library.
tqfModStyles* tqfModStyles::find(tqappfile* lib) {
  for (tqfModStyles* e : editors())
    if (e->mLib == lib) return e;
  return nullptr;
}

// Asks for the table each time instead of keeping a pointer, and gives null once the library is no
// longer valid. The methods that use it check for that.
STYfieldstyles* tqfModStyles::table() const { return tqappfile::isvalid(mLib) ? gSTYgetStyleTable(mLib) : nullptr; }

tqfStyleGrid* tqfModStyles::grid() const {
  for (tqfld* c = firstchild(); c; c = c->nextsibling())
    if (c->fieldnumber() == kFieldGrid) return dynamic_cast<tqfStyleGrid*>(c);
  return nullptr;
}

// Cancel and the platform list stay usable in a class that may not change, so the user can look at
// each platform and leave.
void tqfModStyles::followReadOnly() {
  for (tqfld* c = firstchild(); c; c = c->nextsibling())
    if (c->fieldnumber() != kFieldAlwaysEditable && c->fieldnumber() != kFieldPlatforms) c->setReadOnly(mReadOnly);
}

void tqfModStyles::setTitle() {
  str255 title, name;
  rstr(kResTitle, title);
  if (tqappfile::isvalid(mLib)) name = mLib->getinternalname();
  // The resource text holds the place where the library's name is put; without a valid library the
  // name is empty.
  title.insertstr(name);
  std::string text(title.view());
  if (mReadOnly) text = textof(kResReadOnlyMark) + ' ' + text;
  if (tqwnd::isValid(mWnd)) mWnd->settitle(text);
}

// Rebuilds the whole grid from the table. With select set the first row below the heading becomes
// current and the grid takes the focus; otherwise the current row is kept. The cell editor and the
// inspector are refreshed at the end.
void tqfModStyles::loadStyleList(uchar select) {
  tqfStyleGrid* g = grid();
  STYfieldstyles* t = table();
  if (g == nullptr || t == nullptr) return;
  const int32_t lines = t->styles() ? t->styles()->linecnt() : 0;
  // One row for the heading and one empty row at the end, where typing a name adds a style. With
  // no styles the grid has 2 rows, and row 2 is the empty one.
  g->setrows(lines + 2);
  std::string desc = textof(kResDescHeading);
  // A heading shorter than the tail becomes empty; the subtraction would otherwise wrap round.
  desc.resize(desc.size() > kHeadingTail ? desc.size() - kHeadingTail : 0);
  g->setcell(1, tqfStyleGrid::kColRow, std::string());
  g->setcell(1, tqfStyleGrid::kColName, textof(kResNameHeading));
  g->setcell(1, tqfStyleGrid::kColDesc, desc);
  for (int32_t line = 1; line <= lines; line++) {
    str255 name, text;
    t->getstylehead(line, STYfieldstyles::kColName, name);
    t->getstylehead(line, STYfieldstyles::kColDesc, text);
    g->setcell(line + 1, tqfStyleGrid::kColRow, std::to_string(line));
    g->setcell(line + 1, tqfStyleGrid::kColName, std::string(name.view()));
    g->setcell(line + 1, tqfStyleGrid::kColDesc, std::string(text.view()));
  }
  g->setcell(lines + 2, tqfStyleGrid::kColRow, std::string());
  g->setcell(lines + 2, tqfStyleGrid::kColName, std::string());
  g->setcell(lines + 2, tqfStyleGrid::kColDesc, std::string());
  if (select) {
    g->placeCurrent(2, tqfStyleGrid::kColRow);
    tqfld::setCurField(g);
  } else {
    // A current row is set only when there is none yet, so an edit or an added style does not move
    // the user.
    if (g->currow() < 1) g->placeCurrent(std::min(2, g->rowcount()), tqfStyleGrid::kColRow);
    for (int32_t row = 1; row <= g->rowcount(); row++) g->invalRow(row);
  }
  g->setControlData();
}

// Rebuilds the platform list: all platforms first with id 0, the built-in ones with ids 1 to 4,
// then the added ones with the numbers the table gives them. name, when given, is the platform to
// make current.
void tqfModStyles::loadPlatformList(uchar select, const strxxx* name) {
  STYfieldstyles* t = table();
  const int32_t was = mPlatformList.curLine();
  mPlatformList.clear();
  mPlatformList.insertLine(textof(kResAllPlatforms), 0);
  for (int16_t id = 1; id <= kBuiltinPlatforms; id++) mPlatformList.insertLine(STYbuiltinPlatformName(id), id);
  lsttype* added = t ? t->platforms() : nullptr;
  int32_t named = 0;
  for (int32_t p = 1; added && p <= added->linecnt(); p++) {
    fldval id, text;
    added->getcval(p, STYfieldstyles::kColNumber, kInteger, 0, id);
    added->getcval(p, STYfieldstyles::kColName, kCharacter, 0, text);
    str255 s;
    text.getchar(s, 0);
    const int32_t line = mPlatformList.insertLine(std::string(s.view()), id.getlong());
    if (name && s.compare(*name) == 0) named = line;
  }
  int32_t current = select ? 1 : named ? named : std::min(std::max(was, 1), mPlatformList.lineCount());
  mPlatformList.setCurrentLine(current, true);
  updateInspector(0);
}

// Brings the delete platform button and the inspector in line with the current row and platform. A
// nonzero attribute refreshes just that attribute; 0 shows the whole item again.
void tqfModStyles::updateInspector(int16_t attribute) {
  const int32_t line = mPlatformList.curLine();
  // The platform list is still empty while the constructor loads the styles, and there is nothing
  // to inspect yet.
  if (line < 1) return;
  const int32_t platform = mPlatformList.lineId(line);
  if (tqfld* del = field(kFieldDeletePlatform))
    del->setReadOnly(platform < STYfieldstyles::kFirstAddedPlatform || mReadOnly);
  if (attribute != 0) {
    idetools().inspectorupdate(attribute);
    return;
  }
  tqfStyleGrid* g = grid();
  STYfieldstyles* t = table();
  const int32_t row = g ? g->currow() : 0;
  // The style's number is kept, not its line, and is 0 when the heading row is current or there is
  // no table.
  mInspectedStyle = t && row >= 2 ? t->getstylehead(row - 1, STYfieldstyles::kColNumber) : 0;
  mInspectedPlatform = platform;
  // The open inspector shows the style's common attributes, or its values
  // for the platform; it keeps a copy of the item.
  if (!idetools().inspectoropen()) return;
  std::unique_ptr<tqitemref> item(
      platform == 0 ? static_cast<tqitemref*>(tqiAppfmtstyles::make(mLib, mInspectedStyle, nullptr, 0))
                    : tqiAppfmtstylesattrs::make(mLib, mInspectedStyle, static_cast<int16_t>(platform), nullptr, 0));
  locptype loc;
  if (tqappfile::isvalid(mLib)) loc.setfref(mLib, 0);
  idetools().inspect(loc, this, mLib, item.get(), 1);
}

// Gives null for an item that is not a style item, including a null one, and for a library without
// a style table.
const int16_t* tqfModStyles::getPropTable(tqitemref* item) {
  const auto* style = dynamic_cast<const tqiAppfmtstyles*>(item);
  if (style == nullptr || !tqappfile::isvalid(style->library())) return nullptr;
  STYfieldstyles* t = gSTYgetStyleTable(style->library());
  if (t == nullptr) return nullptr;
  return t->getPropTable(t->findstyleln(style->style()), item->kind() == itemkinds::kAppfmtstylesItem ? 1 : 0);
}

// Adds a style, or a platform when style is 0, under a name not yet taken, and returns its line,
// or 0 when it could not be added.
int32_t tqfModStyles::insertStyle(uchar style) {
  STYfieldstyles* t = table();
  if (t == nullptr) return 0;
  str255 what, base;
  rstr(style ? kResStyle : kResPlatform, what);
  rstr(kResNew, base);
  base.insertstr(what);
  const auto taken = [&](const strxxx& name) {
    return style ? t->findstyleln(name) != 0 : t->findplatfrmlstln(name) != 0;
  };
  str80 name(base);
  // The first try is the plain name, then the same name with 2, 3 and so on directly behind it.
  for (int32_t n = 2; taken(name); n++) name = withnumber(base, "", n);
  int32_t line = 0;
  if (style) {
    if (!t->addstyle(name, line, 1)) return 0;
    loadStyleList(0);
    return line;
  }
  if (!t->addplatform(name, line)) return 0;
  // The name is passed on so that the new platform becomes the current line.
  loadPlatformList(0, &name);
  return line;
}

bool tqfModStyles::deleteStyle(int32_t line, uchar style) {
  STYfieldstyles* t = table();
  tqfStyleGrid* g = grid();
  if (t == nullptr || g == nullptr || mReadOnly) return false;
  str255 name;
  if (style) {
    if (line == 0) line = g->currow() - 1;
    if (!t->getstylehead(line, STYfieldstyles::kColName, name)) return false;
  } else {
    const int32_t id = mPlatformList.lineId(mPlatformList.curLine());
    const int16_t at = t->findplatfrmlstln(id);
    // Built-in platforms and the line for all platforms have ids below the first added one and
    // cannot be deleted.
    if (id < STYfieldstyles::kFirstAddedPlatform || at == 0) return false;
    t->name(at, 1, 0, name);
  }
  if (!noyesText(kAskDelete, name, 1)) return false;
  if (style) {
    // Taken before the delete, to tell afterwards whether the last style was the one removed.
    const int32_t count = t->styles()->linecnt();
    if (!t->delstyle(t->getstylehead(line, STYfieldstyles::kColNumber))) return false;
    loadStyleList(0);
    // The last style gone: the new last style's row becomes current.
    if (line == count) g->placeCurrent(std::max(count, 2), tqfStyleGrid::kColRow);
  } else {
    if (!t->delplatform(mPlatformList.lineId(mPlatformList.curLine()))) return false;
    loadPlatformList(0, nullptr);
    // loadPlatformList keeps the old position; this then moves to the last line instead.
    mPlatformList.setCurrentLine(mPlatformList.lineCount(), true);
  }
  updateInspector(0);
  return true;
}

// Adds a style with a copy's name and copies the attributes over by style number. Returns the new
// line, or 0. The caller must reload the grid, as this does not.
int32_t tqfModStyles::duplicateStyle(int32_t line) {
  STYfieldstyles* t = table();
  str80 old;
  if (t == nullptr || !t->getstylehead(line, STYfieldstyles::kColName, old)) return 0;
  // The number identifies the style wherever its line is, so it is read before the new style is
  // added.
  const int32_t from = t->getstylehead(line, STYfieldstyles::kColNumber);
  str255 base;
  rstr(kResCopy, base);
  base.insertstr(old);
  str80 name(base);
  // If the copy's name is taken, a blank and 1, 2 and so on are added to it until a free one is
  // found.
  for (int32_t n = 1; t->findstyleln(name) != 0; n++) name = withnumber(base, " ", n);
  int32_t added = 0;
  if (!t->addstyle(name, added, 1)) return 0;
  STYfieldstyles::copyStyle(t, from, t, t->getstylehead(added, STYfieldstyles::kColNumber), 0, 0);
  return added;
}

int16_t tqfModStyles::storeName(int32_t line, const strxxx& text) {
  STYfieldstyles* t = table();
  if (t == nullptr) return kErrBadName;
  str80 name;
  name.assign(text);
  stripblank(name, 1, 1);
  // Checked after stripping, so a name made of blanks counts as empty.
  if (name.empty()) return kErrBadName;
  const int32_t holder = t->findstyleln(name);
  if (line == 0) {
    // The last row: a name no style has adds a style; one a style has
    // adds nothing.
    int32_t added = 0;
    if (holder == 0) t->addstyle(name, added, 1);
    return 0;
  }
  if (holder == line) return 0;
  if (holder != 0) return kErrBadName;
  return t->name(line, 0, 1, name) ? 0 : kErrBadName;
}

void tqfModStyles::storeDescription(int32_t line, const strxxx& text) {
  STYfieldstyles* t = table();
  str255 old;
  // Unchanged text ends here, so merely moving through description cells does not save the table.
  if (t == nullptr || !t->getstylehead(line, STYfieldstyles::kColDesc, old) || old.compare(text) == 0) return;
  fldval v;
  v.setchar(text, 0);
  t->styles()->putcval(line, STYfieldstyles::kColDesc, v);
  t->save();
}

// Ends the editing. Edits are already in the table, so keeping them only takes a save; without
// keep the lists and next numbers from the constructor are put back, saved and announced as a
// change.
void tqfModStyles::closeSave(uchar keep) {
  if (STYfieldstyles* t = table()) {
    // The table is given copies, as the editor's own lists are still held by its unique pointers.
    if (!keep) t->putback(mNextStyle, mNextPlatform, copyof(mStyles.get()), copyof(mPlatforms.get()));
    t->save();
    if (!keep) t->styleChanged(0, 1, 0, 1);
  }
  // This comes last: closing the window can delete the editor, so no member may be used after it.
  wClose(0, 0);
}

void tqfModStyles::stylesChanged() {
  loadStyleList(0);
  loadPlatformList(0, nullptr);
}

int32_t tqfModStyles::contextMenuRequest(FLDcontextMenuRequest& request) {
  return WndProc(kMsgContextMenu, 0, reinterpret_cast<intptr_t>(&request.point)) != 0 ? kCtxFilled : kCtxAskParent;
}

void tqfModStyles::windowWillClose() { idetools().inspectclear(this, 0); }

void tqfModStyles::windowDeleted() {
  // The window layer deletes the window; the editor goes with it.
  mWnd = nullptr;
  // With both members cleared the destructor leaves the window alone; otherwise it would be
  // deleted twice.
  mOwnsWindow = false;
  delete this;
}

// Handles the editor's menu, the kept window settings, changes to the class's read-only state and
// to the styles from outside, and the menu messages. Cases that break go on to the base class.
intptr_t tqfModStyles::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kMsgContextMenu: {
      const qpoint at = lParam != 0 ? *reinterpret_cast<const qpoint*>(lParam) : qpoint{0, 0};
      bool opened = false;
      const int32_t picked =
          fldmenusvc().popupresource(kMenuEditor, haswindow() ? hwnd() : nullptr, at, nullptr, {}, nullptr, opened);
      if (!opened) break;
      if (picked != 0) WndProc(kMsgLocalCommand, picked, 0);
      return 1;
    }
    case kMsgLocalCommand:
      if (wParam == kCmdSaveSettings && tqwnd::isValid(mWnd)) {
        qrect r;
        mWnd->getwrect(r);
        CFGsetConfigRect(cfgStylesWindow, r);
        // The same item and the same column, counted from 0, that the constructor reads back.
        if (tqfStyleGrid* g = grid()) CFGsetConfigLong(cfgStylesWindow, kItemNameWidth, g->getCellWidth(tqfStyleGrid::kColName - 1));
        CFGsave();
      }
      return tqwfld::WndProc(message, wParam, lParam);
    case tqfld::kMsgDesign:
      if (wParam != kDesignReadOnlyClass) break;
      {
        const auto* ref = reinterpret_cast<const fmtref*>(lParam);
        // The message concerns some class; one about another class, or without a reference, is not
        // for this editor.
        if (ref == nullptr || ref->app != mClass.app || ref->cls != mClass.cls) return 0;
        // The class's read-only state changed: the second parameter of
        // the design message comes here as the reference's state.
        mReadOnly = mClass.isReadOnlyClass();
        if (mReadOnly) state(5) |= kState5ReadOnlyClass;
        else state(5) &= static_cast<uchar>(~kState5ReadOnlyClass);
        setTitle();
        // followReadOnly sets the delete platform button from the class's state alone, so
        // updateInspector must come after it to lock the button again for built-in platforms.
        followReadOnly();
        updateInspector(0);
        return 1;
      }
    case tqfld::kStdMessage + tqfld::kStdLineCopied:
      // Styles came into a library from a copied field: the editor shows
      // the table as it is now.
      stylesChanged();
      break;
    case kMsgMenuState:
      if (wParam == 1) return tqwfld::WndProc(message, wParam, lParam) | kFileMenuSave;
      break;
    case kMsgMenuCommand:
      if (wParam == 1 && lParam == 4) {
        updateInspector(0);
        if (idetools().inspectoropen()) idetools().showinspector();
        return 1;
      }
      break;
    default:
      break;
  }
  return tqwfld::WndProc(message, wParam, lParam);
}

uint32_t tqfModStyles::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                               unsigned long extra) {
  const uint32_t result = tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
  if (msg == kMsgSizeLimits)
    if (auto* limits = reinterpret_cast<WNDminMaxInfo*>(lParam)) {
      // The base class sets its limits first; these only raise them, so a larger minimum stays in
      // force.
      limits->mintrackv = std::max(limits->mintrackv, kLeastHeight);
      limits->mintrackh = std::max(limits->mintrackh, kLeastWidth);
    }
  return result;
}

// OK keeps the changes and Cancel undoes them. The null event then stops the original from being
// handled further, as the window is closing.
void tqfModStyles::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr && (code == kEvOK || code == kEvCancel)) {
    closeSave(code == kEvOK ? 1 : 0);
    replacement = nullevent();
    return;
  }
  tqwfld::sendc(code, key, replacement);
}

// Turns clicks on the fields into the editor's actions, and the close, OK and Cancel events that a
// field is left for into closeSave. An event already replaced is left as it is.
void tqfModStyles::sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) {
  if (replacement != nullptr || !tqfld::isValid(from)) return;
  if (code == kEvClick) {
    switch (from->fieldnumber()) {
      case kFieldGrid:
      case kFieldPlatforms: updateInspector(0); return;
      case kFieldNewStyle: if (!mReadOnly) insertStyle(1); return;
      // No read-only check is needed here, because deleteStyle makes it itself; insertStyle does
      // not, so its calls are guarded.
      case kFieldDeleteStyle: deleteStyle(0, 1); return;
      case kFieldNewPlatform: if (!mReadOnly) insertStyle(0); return;
      case kFieldDeletePlatform: deleteStyle(0, 0); return;
      // OK keeps the changes, Cancel puts the table back.
      case kFieldOk: closeSave(1); return;
      case kFieldAlwaysEditable: closeSave(0); return;
      default: return;
    }
  }
  if (code == kEvAfter && (wrapped == kEvOK || wrapped == kEvClose || wrapped == kEvCancel)) {
    // The window closes: the event goes no further.
    replacement = nullevent();
    // Closing the window counts as OK, and only Cancel puts the table back. The replacement is set
    // first, since the editor may be gone after this call.
    closeSave(wrapped == kEvCancel ? 0 : 1);
    return;
  }
  tqwfld::sendp(from, code, wrapped, key, replacement);
}

int16_t doModifyStyles(tqappfile* lib) {
  if (lib == nullptr) merror();
  // The error is returned before any window opens, so the editor does not start on a table that
  // cannot be written.
  if (const int16_t err = lib->isTableWriteable(str255("#STYLES", kCsetNative))) return err;
  if (tqfModStyles* open = tqfModStyles::find(lib)) {
    if (tqwnd* w = open->getwnd()) w->tofront(1, 1);
    return 0;
  }
  // The editor registers itself in its constructor and is deleted with its window, so the pointer
  // is not kept.
  new tqfModStyles(lib);
  return 0;
}

// Reads the dragged text as the full name of an item in the library. The caller owns the result;
// null means that there was no valid drag, no text, or text that does not name an item as a whole.
tqitemref* getnotation(FLDdragDrop* drag, tqappfile* lib) {
  if (!FLDdragDrop::isValid(drag)) return nullptr;
  str255 text;
  drag->getDragValue(0).getchar(text, 0);
  text.convcset(kCsetNative);
  const std::string_view bytes = text.view();
  if (bytes.empty()) return nullptr;
  locptype loc;
  if (tqappfile::isvalid(lib)) loc.setfref(lib, 0);
  tqitemref* made = nullptr;
  const auto n = static_cast<int32_t>(bytes.size());
  int32_t end = n, es = 0, ee = 0;
  const int16_t err = notparse::setfromfullname(nullptr, made, loc, kCsetNative,
                                                reinterpret_cast<const uchar*>(bytes.data()), 0, end, nullptr, es, ee, 0, 1);
  // end comes back as the place where parsing stopped. A name with something left over, say 10 of
  // 14 bytes read, is refused even though an item was made for its first part.
  if (err != 0 || made == nullptr || end < n) {
    delete made;  // the leaf owns its parents
    return nullptr;
  }
  return made;
}

// --- the dialog that deletes custom properties ---

tqfDeleteCustomStyles::tqfDeleteCustomStyles(tqfModStyles* editor, int32_t line)
    : tqwfld(kKind), mEditor(editor), mEditorUnique(editor ? editor->uniqueid() : 0), mLine(line) {
  dialog() = this;
  makewindow(this, static_cast<CFGgroup>(0), kFirstHeight, kFirstWidth / 2);
  for (int32_t n : {kFieldSelectAll, kFieldSelectNone, kFieldList}) makefield(this, n);
  loadCustomStyles(line);
  if (mWnd) {
    // The dialog joins the window group of the editor's window, or the editor itself when that
    // window has no group.
    if (editor && editor->getwnd()) mWnd->setgrpfld(editor->getwnd()->grpfld ? editor->getwnd()->grpfld : editor, 0);
    mWnd->tofront(1, 1);
  }
}

tqfDeleteCustomStyles::~tqfDeleteCustomStyles() {
  // Cleared only when it still points here, so another dialog's entry is not lost.
  if (dialog() == this) dialog() = nullptr;
  if (tqwnd::isValid(mWnd)) {
    tqwnd* w = mWnd;
    mWnd = nullptr;
    w->wfld = nullptr;
    delete w;
  }
}

tqfDeleteCustomStyles* tqfDeleteCustomStyles::find() { return dialog(); }

// Fills the list with the custom properties of a style, none selected. It also serves an open
// dialog that is turned to another style.
void tqfDeleteCustomStyles::loadCustomStyles(int32_t line) {
  mLine = line;
  mList.clear();
  mSelected.clear();
  STYfieldstyles* t = tqfld::isValid(mEditor, mEditorUnique)
                          ? gSTYgetStyleTable(mEditor->library())
                          : nullptr;
  if (t == nullptr) return;
  // The names come from the numbers the style keeps; each line's value is
  // the attribute as objects address it (a component's property by its
  // line), which deleting takes.
  const std::vector<std::pair<int16_t, int16_t>> stored = t->getcustomlist(line);
  // Both lists are read by the same index: stored gives the names, used the values that
  // delCustomProps takes.
  const std::vector<std::pair<int16_t, int16_t>> used = t->getcustomlistlines(line);
  // Goes from the end, so the last stored property is the first line.
  for (size_t k = stored.size(); k > 0; k--) {
    const int16_t attribute = stored[k - 1].first;
    str255 name;
    // Positive numbers are attributes with a general name; the others are properties of the
    // style's component, which the table has to name.
    if (attribute > 0) tqitemref::getanumtext(attribute, name);
    else t->componentPropertyName(line, attribute, name);
    if (name.empty()) continue;
    // When used is shorter than stored, the stored number itself serves as the line's value.
    mList.insertLine(std::string(name.view()), k <= used.size() ? used[k - 1].first : attribute);
    // Added only with a line, never for a skipped property, so that mSelected[line - 1] is the
    // choice for that line.
    mSelected.push_back(false);
  }
}

// Does nothing when the editor or its table has gone since the dialog opened.
void tqfDeleteCustomStyles::deleteCustomStyles() {
  if (!tqfld::isValid(mEditor) || mEditor->uniqueid() != mEditorUnique) return;
  STYfieldstyles* t = gSTYgetStyleTable(mEditor->library());
  if (t == nullptr) return;
  const bool all = std::all_of(mSelected.begin(), mSelected.end(), [](bool s) { return s; });
  if (all) {
    // With each line selected the style's field type goes as well, and not just the listed
    // properties.
    t->removeStyleFldType(mLine);
  } else {
    std::vector<int16_t> chosen;
    for (int32_t line = 1; line <= mList.lineCount(); line++)
      if (mSelected[static_cast<size_t>(line - 1)]) chosen.push_back(static_cast<int16_t>(mList.lineId(line)));
    t->delCustomProps(mLine, chosen);
  }
  // The row's icon shows the field type, which may have changed. Row is line plus one because of
  // the heading.
  if (tqfStyleGrid* g = mEditor->grid()) g->invalCell(mLine + 1, tqfStyleGrid::kColRow);
  mEditor->updateInspector(0);
}

void tqfDeleteCustomStyles::sendc(int32_t code, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr && (code == kEvOK || code == kEvCancel)) {
    // The deletion comes before wClose, since the dialog deletes itself once its window is gone.
    if (code == kEvOK) deleteCustomStyles();
    replacement = nullevent();
    wClose(0, 0);
    return;
  }
  tqwfld::sendc(code, key, replacement);
}

void tqfDeleteCustomStyles::sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) {
  if (replacement == nullptr && code == kEvClick && tqfld::isValid(from) &&
      (from->fieldnumber() == kFieldSelectAll || from->fieldnumber() == kFieldSelectNone)) {
    // Select all and select none set the flag of each line at once; the properties stay until OK.
    std::fill(mSelected.begin(), mSelected.end(), from->fieldnumber() == kFieldSelectAll);
    return;
  }
  tqwfld::sendp(from, code, wrapped, key, replacement);
}

void tqfDeleteCustomStyles::windowDeleted() {
  // Cleared first so that the destructor does not delete a window that is already going.
  mWnd = nullptr;
  delete this;
}
