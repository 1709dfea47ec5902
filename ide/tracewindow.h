#pragma once
// The debugger's trace window (window number 1920): the trace log's lines
// in a list, from a copy the window takes so that threads can go on adding
// lines while it shows them, and the most lines it keeps. Headless, the
// window is its state: its copy of the lines, the line selected and the
// maximum shown.
//
// Built: opening and bringing forward, the copy renewed by standard
// message 11 (each line's two texts and what it names) and shown in the
// window's list (field 1, two columns), deleting lines from the copy, the
// most lines typed, the context menu's commands and double clicks that
// show a line's method, variable or class, printing the lines.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/tstack.h"
#include "fields/tqflistfield.h"
#include "fields/tqwfld.h"

class tqfDbtlist;

// The trace window's list: each line's two texts in their columns, a
// diagnostic line in its colour; a double click goes to what it names.
class DEBheadingList : public tqfListField {
 public:
  static constexpr int32_t kSecondColumn = 260;
  static constexpr uint32_t kDiagnosticColour = 0x008000;
  DEBheadingList(FLDcreateStruct* create, tqfDbtlist* window);
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 protected:
  void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) override;

 private:
  tqfDbtlist* mWindow;
};

class tqfDbtlist : public tqwfld {
 public:
  static constexpr int32_t kKind = 1920;
  // The window with the most lines to keep (0: the stored count, else the
  // trace log's own maximum) and a copy of the log.
  explicit tqfDbtlist(int32_t maximum);
  ~tqfDbtlist() override;
  // The open window, or null.
  static tqfDbtlist* find();

  // Standard message 11: a fresh copy of the log; line is then the line
  // selected (a negative number: the last line).
  void stdMess11(int32_t line);
  // The window's copy of the log taken afresh.
  void setTraceList();
  // The list emptied, then the log.
  void clearLog();
  // Deletes line n (1 on) from the window's copy; the log keeps it.
  void deleteline(int32_t n);
  void setmaximum(int32_t maximum) { mMaximum = maximum; }

  const std::vector<std::string>& lines() const { return mLines; }
  const std::vector<traceline>& rows() const { return mRows; }
  DEBheadingList* list() const { return mList; }
  // A double click on line n (1 on): its method point shown in a method
  // editor (noreuse: not the debugging one), then its variable's value
  // window, or with none its class opened. False when the line names
  // nothing that is still there.
  bool doubleclick(int32_t n, bool noreuse);
  // The most lines typed into field 20: a whole number 1 to 99,999,999
  // becomes the log's maximum; anything else is refused (false, the bell).
  bool typedmaximum(const std::string& text);
  // The context menu's commands: 999 clear, 1000 print the window's lines,
  // 1001 save the settings, 1002 trace always, 1003 delete the selected
  // line (n), 1004 diagnostics.
  void menucommand(int32_t command, int32_t n = 0);
  int32_t selected() const { return mSelected; }
  int32_t maximum() const { return mMaximum; }

 private:
  std::vector<std::string> mLines;
  std::vector<traceline> mRows;
  DEBheadingList* mList = nullptr;
  // The list field shows the copy again, line selected.
  void showrows();
  int32_t mSelected = 0;
  int32_t mMaximum = 0;
};

// Prints trace lines in two columns under the trace log's title; false
// when the printing failed (its error was shown).
bool gPrintTraceLog(const std::vector<traceline>& rows);

// Opens the trace window (maximum as for the window; 0: the stored one)
// or brings it forward, showing a non-zero maximum. 0.
int16_t doDbtlist(int32_t maximum);
