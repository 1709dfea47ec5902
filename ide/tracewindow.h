#pragma once
// The debugger's trace window (window number 1920): the trace log's lines
// in a list, from a copy the window takes so that threads can go on adding
// lines while it shows them, and the most lines it keeps. Headless, the
// window is its state: its copy of the lines, the line selected and the
// maximum shown.
//
// Built so far: opening and bringing forward, the copy renewed by standard
// message 11, deleting lines from the copy. Not yet: the list's columns
// and drawing, the context menu, printing, and double clicks that show a
// line's method.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqwfld.h"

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
  // Deletes line n (1 on) from the window's copy; the log keeps it.
  void deleteline(int32_t n);
  void setmaximum(int32_t maximum) { mMaximum = maximum; }

  const std::vector<std::string>& lines() const { return mLines; }
  int32_t selected() const { return mSelected; }
  int32_t maximum() const { return mMaximum; }

 private:
  std::vector<std::string> mLines;
  int32_t mSelected = 0;
  int32_t mMaximum = 0;
};

// Opens the trace window (maximum as for the window; 0: the stored one)
// or brings it forward, showing a non-zero maximum. 0.
int16_t doDbtlist(int32_t maximum);
