#pragma once
// The search class editor (window 600): the first 50 lines of a search
// class in a column grid (field name, comparison or kind, value) with an
// empty row last that takes a new line; every cell stored goes into the
// class at once. Saving writes the class, which is the current search.
// The type cell is the grid's choice: the space bar turns it. The Edit
// menu cuts, copies, pastes and clears the current line, and undoes the
// last of those: the class as it was before is kept whole.

#include <cstdint>
#include <memory>
#include <string>

#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "ide/columnmod.h"

class srchfmt;
class tqfMsrchmod;

// The search editor's grid: a line's field name and value typed, its type
// turned by the space bar; no context menu and no drags.
class tqfSearchGrid final : public tqfColumnGrid {
 public:
  tqfSearchGrid(FLDcreateStruct* create, tqfMsrchmod* editor);
  int32_t titleResource() override { return 0; }
  CFGgroup configGroup() override;
  void setCurrentControl() override;
  void setControlData() override;
  bool validateAndStoreCellData(int32_t row, int32_t col, bool force, bool showMessage) override;
  int buildContextMenu(qmenu&, short) override { return 2; }
  void getStartDragInfo(str255& text) override { text.setlen(0); }
  bool goodDragSource(tqfld*) override { return false; }
  bool doDrop(tqfld*) override { return false; }
  bool dropColumn(tqfld*) override { return false; }
  // A hit's part 2 is the value.
  int32_t gridColFromFar(int32_t part) override;
  // A hit names a line by its number.
  short foundColumn(const FARfoundItem* hit) override;
  void getCellData(int32_t row, int32_t col, fldval& out) override;
  short classColumns() override;
  short mostRows() override;
  bool deleteClassColumn(short line) override;
  void turnCell(short line, int32_t col) override;

 private:
  tqfMsrchmod* mSearch;
};

class tqfMsrchmod final : public tqfColumnMod {
 public:
  static constexpr int32_t kKind = kEditSearch;
  // The lines the editor shows, and the message of a full class.
  static constexpr short kMostLines = 50;
  static constexpr int16_t kErrFull = 8232;
  enum : short { kColField = 2, kColType, kColValue };

  // With a hit, its line's cell is current first.
  explicit tqfMsrchmod(const fmtref& cls, const FARfoundItem* hit = nullptr);
  ~tqfMsrchmod() override;
  static tqfMsrchmod* find(const fmtref& cls);

  short linecount();
  std::string celltext(short line, short col);
  // Stores the field name or the value of a line: 0, or the message that
  // refuses it. A field name on the empty row adds a line comparing that
  // field for equality; 8232 when the editor holds its most lines.
  int16_t storeText(short line, short col, const strxxx& text);
  // The line's type turns to the next of the comparisons, the calculation
  // line and the connectors.
  void turnType(short line);
  bool deleteLine(short line);
  int16_t dosave(uchar store) override;
  // The Edit menu: its state (message 1038 with 2) and its commands
  // (message 1039 with 2: 1 undo, 2 cut, 3 paste, 4 copy, 5 clear) on the
  // current line.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfColumnMod::WndProc;
  // The current line goes to the clipboard as a search class of one line
  // (false: none could be put there), or the clipboard's first line takes
  // its place.
  bool docopy();
  bool dopaste();
  // The class as it is now is kept for undo; undo puts the kept class
  // back, keeping the one it replaces for the next undo.
  void dosundo();
  bool doundo();
  bool canundo() const { return mEditUndo && !mUndo.h.isnull(); }

  // The class read again: the view of it is made anew.
  void reloaded() override;

 private:
  // A line of the class, not the empty row, is current.
  bool online() { return row() >= 1 && row() <= linecount(); }
  void emptyline(short n);
  bool searchOnClipboard();
  std::unique_ptr<srchfmt> mFmt;
  ownedhandle mUndo;
  // Set by cut, paste and clear; any other change clears it.
  bool mEditUndo = false;
};

// Opens the search class editor on cls, or brings the one open on it to the
// front: 0, or 1551 for a private class. With a hit, the editor shows its
// place.
int16_t doSrchmod(const fmtref& cls, const FARfoundItem* hit = nullptr);
