#pragma once
// The watch grid of the debugger pane (field 9990): a heading row, then a
// row for each watched name with its value. In automatic mode the names
// are those the stopped method's current and next lines (and the line it
// stopped at before) use, and the error text while there is one; otherwise
// the variables whose variable breakpoint has the watch flag. A value that
// changed at the last stop is drawn red; in automatic mode a simple value
// is edited in place and written into its variable, and a double click on
// one that cannot be opens the value window.

#include <cstdint>
#include <string>
#include <vector>

#include "core/util/fldfnxn.h"
#include "engine/debugger.h"
#include "fields/tqfstrgrid.h"

struct finfotype;
class qmenu;
class tqcSeqn;

class tqfWatchGrid : public tqfStringGrid {
 public:
  static constexpr int32_t kKind = 22310;
  static constexpr short kColumns = 2;
  enum : short { kColName = 1, kColValue = 2 };
  static constexpr int32_t kAutoItem = 1114;  // configuration group 5: automatic values
  static constexpr int32_t kColumnsItem = 1021;  // its column edges
  static constexpr uint32_t kChangedColour = 255;
  static constexpr int32_t kMenu = 20290, kAutoLine = 1000;
  static constexpr int16_t kDefaultWidth = 60;
  // Change marks of a row's value.
  enum mark : uchar { kUnchanged = 0, kChanged = 1, kWasChanged = 2 };
  // What reading a value does with the row's stored text.
  enum update : int { kRead = 0, kRefresh = 1, kFirst = 2 };

  explicit tqfWatchGrid(FLDcreateStruct* create);
  bool setup(FLDcreateStruct* create) override;

  // --- the mode ---
  bool automatic() const { return mAuto; }
  // Empties the grid, stores the mode and builds the list again.
  void setautomatic(bool on);

  // --- the rows ---
  // Adds a row for a name no row shows (names compare ignoring case) or
  // removes the one that shows it; with repaint the grid is redrawn.
  void addVariable(const std::string& name, bool add, bool repaint);
  // The list again for the mode; forget: a build in automatic mode that
  // finds the run where it was starts afresh next time.
  void buildList(bool forget);
  // The automatic values for the run shown: false when nothing changed.
  bool buildAutoValues(bool forget);
  // Every row's value read again (after a stop), changes marked.
  void refresh();
  // The list for the mode, then its values.
  void rebuild() {
    buildList(false);
    refresh();
  }
  // The row showing old shows name.
  void nameChange(const std::string& name, const std::string& old);
  // Every row but the headings removed.
  void clearVars();

  // The value text of line n (from 1): with kRefresh or kFirst it is
  // stored as the row's and its mark set; true when the value cell must
  // be repainted. info and null, when given, describe the variable.
  bool getVarString(std::string& text, int32_t n, update code, finfotype* info, bool* null);
  // The names shown, their stored values and marks, by line.
  std::vector<std::string> names();
  std::string valueof(int32_t n) { return cell(n + 1, kColValue); }
  uchar markof(int32_t n) const;
  // A name resolved where the owner runs (false: not valid there).
  bool resolve(const std::string& name, fldfnxn& ref) const;

  // The menu (20290) and its line run.
  void fillmenu(qmenu& menu);
  void menucommand(int32_t line);

  // --- the grid ---
  void setControlState() override;
  uint32_t getCellForeColor(int32_t row, int32_t col) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;
  // The double click on the current row: the value window of a value
  // that cannot be edited in place (false when none opened).
  bool doDoubleClick();
  using tqfStringGrid::WndProc;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;

 private:
  // The run the automatic values are for (null: none).
  tqcSeqn* run() const;
  // Writes the editor's text into the current row's variable.
  void setVarData();
  void rowsChanged(bool repaint);
  // The text of a method line at a point ("" when none).
  static std::string linetext(const seqpt& p);

  bool mAuto = true;
  std::vector<uchar> mMarks;  // by line
  // The stop before: its line's text and point; the run, the debugger's
  // table version and the offset the automatic values were built for.
  std::string mPreviousLine;
  seqpt mPreviousPoint{};
  const tqcSeqn* mRun = nullptr;
  int32_t mRunOffset = -1;
  int32_t mVersion = -1;  // the debugger's table version at the last refresh
  // Cleared while the automatic values move the current cell.
  bool mFocus = true;
};
