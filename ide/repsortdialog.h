#pragma once
// The sort fields dialog of a report class editor (window 620): a grid of
// the nine sort lines (the sort field's name, descending, upper case,
// subtotals, new page), and under it two panels for the current line's
// subtotal and new-page intervals, shown by the sort field's data type.
// Lines taken from the superclass show disabled; their context menu takes
// a line from the superclass or makes it the class's own. The lines reach
// the class when the dialog closes.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqwfld.h"
#include "ide/repsortfields.h"
#include "ide/tqffmtref.h"

class tqfRepMod;

class tqfSortField final : public tqwfld {
 public:
  static constexpr int32_t kKind = kEditReportSortAlt;
  // The grid's columns: its line numbers, then the five of a sort line.
  enum column : short { kLineNumber = 0, kName, kDescending, kUpper, kSubtotals, kNewPage, kColumns };
  // The kind of value a line's interval panels take, by its field's type.
  enum intervalkind : short { kNoField = 0, kCharacters, kNumbers, kDates };
  // The context menu's lines over a sort line.
  static constexpr int32_t kMenuOwn = 1205, kMenuInherit = 1206, kMenuNoSuper = 1207;

  // Opens the dialog of an editor, or brings its open one to the front.
  static tqfSortField* doSortFields(tqfRepMod* editor, short unused = 0);
  tqfSortField(tqfRepMod* editor, short unused, uchar);
  ~tqfSortField() override;

  tqfRepMod* editor() const { return mEditor; }
  repsortfields& sorts() { return mSorts; }
  short line() const { return mLine; }
  short column() const { return mColumn; }
  // Whether line n is the superclass's (drawn disabled, not edited).
  bool disabled(short n) { return mSorts.at(n).inherited != 0; }

  // --- the grid ---
  // The text cell (line, column) shows; line 0 is the heading row.
  std::string celltext(short line, short column);
  // Moves the current cell. Leaving a name being typed checks the name: 0,
  // or 822 with the move refused and the typing kept. An option column of
  // a line without a name is its name column instead.
  int16_t movecell(short line, short column);
  // A switch of the current line turned.
  void toggle();

  // --- the interval panels (newPage: the new-page panel) ---
  bool panelshown(bool newPage);
  intervalkind panelkind();
  // The lines of the dates list for the current line's field.
  std::vector<std::string> datelines();
  // The dates list line an interval shows.
  int32_t dateline(bool newPage);
  // The text an option field (23, 24, 33, 34) shows.
  std::string optiontext(short field);
  short optionfocus() const { return mOptionFocus; }
  // The option field typing goes to (0: the grid).
  void setoptionfocus(short field);
  // Picks line k of a dates list (field 25 or 35): 0 or the fault.
  int16_t pickdate(short field, int32_t k);

  // --- typing into the current cell or option field ---
  void type(const strxxx& text);
  const str255& typing() const { return mTyping.text; }
  // Stores what was typed: 0, or the fault shown (the typing kept until
  // mended, or dropped with Escape).
  int16_t enter();

  // --- inheritance ---
  // The lines of the context menu over line n, with the last one's state.
  std::vector<int32_t> menulines(short n, bool& lastEnabled);
  // A command of the context menu over line n.
  void menucommand(short n, int32_t command);

  // Reads the lines from the class (those it inherits disabled), the
  // current cell the name of the first line of its own.
  void buildSortList();
  // Saves the lines into the class, and the editor names its subtotal
  // sections again.
  void saveSortList();
  // Closes the dialog, saving.
  void close();
  void windowDeleted() override;

  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // Where cells and option fields are (client coordinates).
  static qrect cellrect(short line, short column);
  static qrect optionbox(short field);

 private:
  intervalkind kindof(short n);
  // The line a click or key moves to: the first line from n on (step) that
  // is not the superclass's; 0 for none.
  short enabledline(short n, short step);
  void showmessage(int16_t err);
  void redraw();

  tqfRepMod* mEditor;
  repsortfields mSorts;
  short mLine = 1, mColumn = kName;
  short mOptionFocus = 0;
  editbuffer mTyping;
  bool mSaved = false;
};
