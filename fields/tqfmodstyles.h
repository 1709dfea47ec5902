#pragma once
// The editor of a library's field styles: the development environment's
// window 6007 with the grid of styles (number, name, description), the
// list of platforms, the buttons that add and delete styles and platforms,
// the style grid's context menu and the attributes dropped on its rows,
// and the dialog 6011 that deletes a style's custom properties. Copies of
// the table taken when the editor opens let Cancel put it back.
//
// The window's fields come from its window resource (made by the editor:
// none are shipped) where the window can be drawn; the style grid takes
// the place of the resource's string grid. Without a window layer the
// fields keep their state headless.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "fields/tqflist.h"
#include "fields/tqfstrgrid.h"
#include "fields/tqwfld.h"
#include "library/fmtref.h"

class FLDdragDrop;
class lsttype;
class tqappfile;
class tqitemref;
class tqfModStyles;
class STYfieldstyles;

// The style grid's cell control (the grid has no edit cell editor: it
// keeps this one through the requests of message 1025): the text of the
// cell being edited, shown over it; drops pass over it to the grid, and
// its after event stores the cell (a refusal keeps it where it is).
class tqfStyleGridEdit : public tqfld {
 public:
  explicit tqfStyleGridEdit(FLDcreateStruct* create) : tqfld(create) {}
  std::string text;
  bool shown = false;
  bool caret = true;  // the text caret shows (an empty text keeps it)
  qrect place{0, 0, -1, -1};
  int32_t scrollmax = 0;  // the vertical scroll range's end (from 0)
  int32_t scrollpos = 0;
  int16_t scrollamount = 0;
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // A context menu asked of the cell editor is the grid's for the current
  // row.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
};

// The grid of styles: row 1 the headings, row i + 1 style line i, the
// last row empty (a name typed there adds a style).
class tqfStyleGrid : public tqfStringGrid {
 public:
  static constexpr short kColRow = 1, kColName = 2, kColDesc = 3;
  static constexpr int16_t kRowColumnWidth = 25, kNameColumnWidth = 100;
  // The local menu commands of a style row's context menu.
  static constexpr int32_t kCmdDelete = 1000, kCmdDeleteCustom = 1001, kCmdDuplicate = 1002;
  // The picture of the heading row's first cell.
  static constexpr int32_t kHeadingPicture = 1651;

  tqfStyleGrid(FLDcreateStruct* create, tqfModStyles* editor);

  // The grid's messages: the context menu request of a point (1036; with
  // wParam 1 the request comes from the cell editor, with lParam 0 it has
  // no point, else lParam is a qpoint*), a local menu command (1031) and
  // the cell editor's requests (1025).
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfStringGrid::WndProc;
  // A right click on the grid: the style row's menu (1036 at the point).
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  // Attributes dragged from notation and dropped on a style row become
  // its custom properties.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;

  // A style row's header cell: highlighted when it is the drop target,
  // or with no drop target the current row; else white; with the grid's
  // lines. The heading row's first cell shows the styles picture; a row
  // of a style tied to a field type shows that type's icon (a component
  // field its control's).
  void paintFixedCell(HDCstruct* dc, qrect* cell, int32_t row, int32_t column) override;
  // Its cells are white whatever the field's fill (the dialog's).
  uint32_t getCellForeColor(int32_t, int32_t) override { return kCellColour; }
  // The style grid's own cell control (made on request 1000; null until
  // then, and after it went).
  tqfStyleGridEdit* celleditor() const;
  void setcelleditor(tqfStyleGridEdit* editor);

  // The cell editor takes the current cell's text: a style's name or
  // description, nothing on the last row.
  void setControlData();
  // Stores the current cell as it is left for (row, column): 1, or 0 when
  // the move is refused.
  uchar validateAndStoreCellData(int32_t row, short column);
  // Moves the current cell without storing the one left (the grid was
  // refilled).
  void placeCurrent(int32_t row, short column);

  // The row marked as the drop target (0: none) and the texts of the
  // context menu last filled (its lines 1000 to 1002).
  int32_t droptarget() const { return mDropTarget; }
  const std::vector<std::string>& menutexts() const { return mMenuTexts; }
  // The style line of the row of the last context menu request (the
  // grid's context menu work, on the main thread).
  static int32_t smMenuLine;
  // The cell editor becomes the current field when the grid asks (set at
  // setup).
  bool editorIsCurrent = true;

 private:
  void paintFieldTypeIcon(HDCstruct* dc, int32_t line, const qrect& r);

  tqfModStyles* mEditor;
  tqfStyleGridEdit* mCellEditor = nullptr;
  int32_t mCellEditorUnique = 0;
  bool mPending = false;
  int32_t mDropTarget = 0;
  std::vector<std::string> mMenuTexts;
};

// The platform list's field (2): it draws the editor's list of platforms,
// the current line highlighted, and a click makes a line current.
class tqfStylePlatforms : public tqfld {
 public:
  tqfStylePlatforms(FLDcreateStruct* create, tqfModStyles* editor) : tqfld(create), mEditor(editor) {}
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The line at a height in the field (0: none).
  int32_t lineat(int32_t v) const;
  static constexpr int32_t kLineHeight = 17;

 private:
  tqfModStyles* mEditor;
};

class tqfModStyles : public tqwfld {
 public:
  static constexpr int32_t kKind = 6007;
  // The message that refuses an empty name or one another style has.
  static constexpr int16_t kErrBadName = 19505;
  // The question before a style or platform is deleted.
  static constexpr int32_t kAskDelete = 1542;
  // The fields of the window.
  static constexpr int32_t kFieldGrid = 1, kFieldPlatforms = 2, kFieldAlwaysEditable = 255, kFieldNewStyle = 900,
                           kFieldDeleteStyle = 901, kFieldNewPlatform = 902, kFieldDeletePlatform = 903;
  // The least size of the window.
  static constexpr int32_t kLeastHeight = 200, kLeastWidth = 400;
  // The window's local menu command that keeps its place and the grid's
  // name column width.
  static constexpr int32_t kCmdSaveSettings = 1012;
  static constexpr int32_t kItemNameWidth = 10;

  // The editor of lib's styles, with copies of its table as it is now:
  // its window placed where it was last kept (else centred) and brought
  // to the front.
  explicit tqfModStyles(tqappfile* lib);
  ~tqfModStyles() override;

  tqappfile* library() const { return mLib; }
  tqfStyleGrid* grid() const;
  // The platform list's lines (field 2): the all-platforms line, the
  // built-in platforms, then the developer's; each line's id the platform.
  const tqfList& platformlist() const { return mPlatformList; }
  tqfList& platformlist() { return mPlatformList; }
  bool readonly() const { return mReadOnly; }
  // The "#STYLES" class the editor works on.
  const fmtref& stylesclass() const { return mClass; }

  // The title: the library's name in text 15319, marked when read-only.
  void setTitle();
  // Refills the grid from the table (select: the first style's row
  // becomes current), and the platform list (select: its first line; else
  // the named platform's, else the line that was current); then the
  // inspector follows.
  void loadStyleList(uchar select);
  void loadPlatformList(uchar select, const strxxx* name);
  // What the inspector shows follows the grid's row and the platform line:
  // the style's common attributes (platform 0) or those of one platform.
  // The delete-platform button is read-only for the all line and the
  // built-in platforms. An attribute other than 0 redraws only its line.
  void updateInspector(int16_t attribute);
  // The attributes the inspector offers for an item of a library's
  // styles (kind 79: the style group's) or of a style's platform values
  // (kind 80: the style's, its custom properties after them), ending with
  // 0; null for another item or a library without a style table.
  static const int16_t* getPropTable(tqitemref* item);
  // The style and platform the inspector was last given.
  int32_t inspectedstyle() const { return mInspectedStyle; }
  int32_t inspectedplatform() const { return mInspectedPlatform; }

  // A new style (style set) or platform under a name none has yet: "new
  // style", else with 2, 3, ... after it; the grid or the platform list
  // shows it. The new line, 0 when none could be added.
  int32_t insertStyle(uchar style);
  // Asks (message 1542 with the name), then deletes a style (the line
  // given, or the grid's current row's when 0) or the platform of the
  // platform list's current line (only one the developer added). True
  // when it went.
  bool deleteStyle(int32_t line, uchar style);
  // A copy of the style on a line under the name "copy of" the style's,
  // else with " 1", " 2", ... after it: the new line, 0 for no such style.
  int32_t duplicateStyle(int32_t line);
  // The name typed into a row of the style grid: line 0 is the empty last
  // row, which adds a style of a new name (a name a style has adds
  // nothing); on a style's line it renames the style. 0, or kErrBadName
  // for an empty name or one another style has.
  int16_t storeName(int32_t line, const strxxx& text);
  // The description typed for the style on a line; the table is written
  // when it changed.
  void storeDescription(int32_t line, const strxxx& text);
  // Ends the editing: keep writes the table; otherwise the table is put
  // back as it was when the editor opened, written, and every window
  // takes its styles again. The window then closes.
  void closeSave(uchar keep);
  // The table's styles all changed elsewhere: both lists are filled again.
  void stylesChanged();

  // The editor's messages: its context menu (1036, lParam a qpoint* of
  // the window, 0 for none: menu 21110), its local menu command (1031), the read-only
  // state of its class (1037 with 41), the File menu's state (1038 with 1)
  // and a menu command (1039 with 1 and 4); and of its window, its least
  // size (72: 200 high, 400 wide).
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // OK (24) keeps the changes, Cancel (25) puts the table back.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // The buttons' clicks, the grid's and the list's, and the after events
  // that wrap OK, Cancel or the close box.
  void sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) override;
  // A right click in the window: the editor's menu (1036).
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  void windowWillClose() override;
  void windowDeleted() override;

  // The open editor of a library, or null.
  static tqfModStyles* find(tqappfile* lib);
  // The editor's field of a number (null: none).
  tqfld* field(int32_t number) { return findChild(number, 0, kAnyLevel); }

 private:
  STYfieldstyles* table() const;
  // Every field but 255 and 2 follows the read-only state.
  void followReadOnly();
  // The window's fields, from its resource where the window can be drawn.
  void makefields();

  tqappfile* mLib;
  std::unique_ptr<lsttype> mStyles;
  std::unique_ptr<lsttype> mPlatforms;
  int32_t mNextStyle = 0;
  int32_t mNextPlatform = 0;
  fmtref mClass;
  bool mReadOnly = false;
  bool mOwnsWindow = false;
  tqfList mPlatformList;
  int32_t mInspectedStyle = -1;
  int32_t mInspectedPlatform = -1;
};

// The dialog that deletes custom properties of a style: its list (field 3)
// holds one line per property, the last first; fields 1 and 2 select and
// deselect every line; OK deletes the selected ones (all of them: the
// style loses its field type too), Cancel closes.
class tqfDeleteCustomStyles : public tqwfld {
 public:
  static constexpr int32_t kKind = 6011;
  static constexpr int32_t kFieldSelectAll = 1, kFieldSelectNone = 2, kFieldList = 3;

  tqfDeleteCustomStyles(tqfModStyles* editor, int32_t line);
  ~tqfDeleteCustomStyles() override;
  // Fills the list for the style on a line.
  void loadCustomStyles(int32_t line);
  void deleteCustomStyles();
  int32_t line() const { return mLine; }
  tqfList& list() { return mList; }
  std::vector<bool>& selected() { return mSelected; }

  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  void sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) override;
  void windowDeleted() override;

  // The open dialog, or null.
  static tqfDeleteCustomStyles* find();

 private:
  tqfModStyles* mEditor;
  int32_t mEditorUnique;
  int32_t mLine;
  tqfList mList;
  std::vector<bool> mSelected;
};

// Opens the style editor of a library (an open one comes to the front):
// 0, or the error that keeps its table from being written.
int16_t doModifyStyles(tqappfile* lib);
// The value dragged, read as a notation path at the library: the new item
// (the caller's), null when it names none.
tqitemref* getnotation(FLDdragDrop* drag, tqappfile* lib);
