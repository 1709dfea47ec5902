#pragma once
// The repair log's window over the log of data/repairlog.h: one list for
// the whole program of what the checks of data files found and what their
// repairs dealt with.
//
// The log's window (window number 1260, ide/repairwindow.cpp) shows the
// list itself: its state is its current line (the lines selected are those
// of the log), and it draws the log's lines in two columns, the state and
// the finding, with its four buttons below (ide/repairpaint.cpp).

#include <cstdint>
#include <vector>

#include "core/text/strxxx.h"
#include "data/repairlog.h"
#include "fields/tqwfld.h"

class lsttype;
class tqchan;

class tqfRepairlog : public tqwfld {
 public:
  static constexpr int32_t kKind = 1260;
  // The buttons of the window.
  static constexpr short kRepairButton = 10;
  static constexpr short kClearButton = 11;
  static constexpr short kPrintButton = 12;
  static constexpr short kCloseButton = 13;

  // The window, in front.
  tqfRepairlog();
  ~tqfRepairlog() override;
  // The open window, or null.
  static tqfRepairlog* find();

  // A click on a button. The close button closes the window: the object is
  // gone when this returns.
  void click(short button);
  // Edit commands 2 and 5 delete the selected lines of the log, last first;
  // true for those two, false (nothing done) for the others.
  bool editcommand(short command);
  // Standard message 11, sent whenever a line of the log is written (that
  // line) or lines of a closing data file went (all): with all the whole
  // list is shown again, else a line of 1 or more becomes the current line.
  void stdMess11(int32_t line, uchar all);
  int32_t current() const { return mCurrent; }
  // The drawing, and the clicks on the buttons and the lines: a line
  // clicked becomes current and the only one selected (with Shift or
  // Control its selection turns over).
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // The Edit menu: its state (message 1038 with 2: cut and clear while
  // lines are selected) and its commands (1039 with 2: cut and clear
  // delete the selected lines).
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqwfld::WndProc;

  // The log and its entries (data/repairlog.h).
  static lsttype* rlog() { return replog::list(); }
  static bool haslog() { return replog::haslog(); }
  static void clearlog() { replog::clear(); }
  static bool entryof(int32_t line, addlogtype& entry) { return replog::entryof(line, entry); }
  static void linetext(const addlogtype& entry, str255& text) { replog::linetext(entry, text); }
  static void getfilptrtext(const filptr& pos, strxxx& text) { replog::filptrtext(pos, text); }
  // Prints the lines of a log list in two columns: a line's state before
  // the escape that places its finding, the finding after it (a line
  // without the escape is all finding). True when printed; a failure is
  // shown to the user.
  static bool printLog(lsttype* list);

 private:
  // Repairs every open data file whose entries need it, asked first.
  void repair();
  int32_t mCurrent = 0;
};

// The open data files whose log entries need repair, in the order of the
// open data files.
std::vector<tqchan*> datafilesNeedingRepair();

// Brings the repair log window to the front, making it when it is not open.
// 0.
int16_t openRepairlog();
