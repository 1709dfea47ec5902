#pragma once
// The change-fonts dialog (window number 630): one library's window font
// tables or report font tables, one column per platform table (#MX, #MA,
// #WI, #UX), entries 0 to 14 in rows, beside the list of the fonts
// installed on the machine. A click on a font puts it into the grid's
// current cell; a double click on a cell types its name in place; the
// radio buttons switch between the window and the report set (the edits of
// both are kept); OK saves every table made and tells the windows, Cancel
// leaves the library's tables as they were stored.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fields/tqwfld.h"
#include "ide/expfields.h"

class tqappfile;
class GENfontTable;
struct fmtref;
class tqfFontChange;

// The grid of the dialog: a header row and the rows of entries 0 to 14,
// a label column and the four tables' columns.
class tqfFontGrid : public tqfld {
 public:
  static constexpr int32_t kKind = 1063;
  static constexpr int32_t kRows = 16, kColumns = 5, kRowHeight = 18, kLabelWidth = 24, kColumnWidth = 125;
  tqfFontGrid(FLDcreateStruct* create, tqfFontChange* dialog);
  // The cell under a point of the grid (row, column from 1), false when none.
  bool cellat(const qpoint& p, int32_t& row, int32_t& column) const;
  qrect cellrect(int32_t row, int32_t column) const;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 private:
  tqfFontChange* mDialog;
};

class tqfFontChange : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 630;
  static constexpr int32_t kTables = 4, kEntries = 15;
  enum : int32_t { kFontList = 22, kGrid = 23, kWindowSet = 24, kReportSet = 25, kOK = 27, kCancel = 28, kEntry = 29 };

  tqfFontChange(tqappfile* library, bool report);
  ~tqfFontChange() override;

  tqappfile* library() const { return mLibrary; }
  bool report() const { return mReport; }
  // Shows the window or the report set (its tables loaded the first
  // time); the grid keeps what was typed into the other set.
  void switchTable(bool report, bool force);
  // Fills the dialog for the shown set: its tables, the font list and the
  // current cell (the first editable column's first entry, else the
  // header).
  void prepareWindow();
  // A class made read-only or writable: when it is one of the shown set's
  // tables, the dialog is prepared again.
  void classReadOnlyChanged(const fmtref& cls);
  // The text of a cell: row 1 the headings, column 1 the labels.
  std::string cell(int32_t row, int32_t column) const;
  // Whether a table column (2 to 5) may be edited: its table's class is not
  // read-only.
  bool editable(int32_t column) const;
  // The current cell, and making one current.
  int32_t currow() const { return mRow; }
  int32_t curcolumn() const { return mColumn; }
  void setcurrent(int32_t row, int32_t column);
  // Puts a font's name into the current cell (an entry cell of an
  // editable column).
  void takefont(const std::string& name);
  // Types the current cell's name in place.
  void editcell();
  void endedit(bool accept);
  // The fonts installed on the machine.
  const std::vector<std::string>& fonts() const { return mFonts; }
  // OK: the shown tables and those of the other set made saved, the
  // windows told; Cancel: nothing is written. The running tables are
  // loaded again from the stored ones in either case; the window closes.
  void finish(bool save);

  // The fonts of the set shown listed again (the printer's for reports).
  void setSystemFontList();
  // Keeps the window's place for the next dialog (its context menu's
  // line).
  void savesettings();
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}
  void windowDeleted() override;

  static tqfFontChange* find(tqappfile* library);

 private:
  struct set {
    std::array<std::unique_ptr<GENfontTable>, kTables> tables;
    std::array<std::array<std::string, kEntries>, kTables> names;
    bool made = false;
  };
  void makefields();
  void loadset(set& s, bool report);
  // The names typed into a set's grid become its tables' entries.
  void gridToTables(set& s);
  void showchecks();
  set& shown() { return mReport ? mReportSet : mWindowSet; }
  const set& shown() const { return mReport ? mReportSet : mWindowSet; }

  tqappfile* mLibrary;
  bool mReport;
  set mWindowSet, mReportSet;
  std::vector<std::string> mFonts;
  int32_t mRow = 2, mColumn = 2;
  tqfld* mDoneEntry = nullptr;
  bool mEditing = false;
  bool mFinished = false;
};

// Opens the dialog for a library's window fonts (report false) or report
// fonts, or switches the open one of that library and brings it forward.
// 0; 1 without a library.
int16_t doChangeFonts(tqappfile* library, bool report);
