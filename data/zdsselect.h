#pragma once
// The chooser of a remote data server's databases: the server's list in a
// small modal window (a list as field 1, OK as field 6, Cancel as field
// 7). The program has no window layer yet, so the window is its fields'
// state and behaviour, and the user plays it through a hook; without one
// nobody can answer: the list goes to the standard error stream and the
// outcome is that of Cancel.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// The window while it is shown.
class tqfSelZDS {
 public:
  struct line {
    std::string shown;  // the description, or the name when it has none
    std::string name;   // the value kept with the line
  };
  // The lines of the list (name, description), line 1 current.
  tqfSelZDS(const std::vector<std::pair<std::string, std::string>>& list, std::string*& chosen);

  const std::vector<line>& lines() const { return mLines; }
  // The current line, 1-based; 0: none.
  int32_t current() const { return mCurrent; }
  void setcurrent(int32_t n) { mCurrent = n >= 1 && n <= static_cast<int32_t>(mLines.size()) ? n : 0; }
  // A field event. Code 6 from the list (a double-click or Return on a
  // line) counts as OK. OK with a current line chooses it and closes the
  // window; without one it beeps and the window stays. Cancel closes it
  // with nothing chosen.
  void sendp(short field, short code);
  bool closed() const { return mClosed; }

  static constexpr short kList = 1;
  static constexpr short kOK = 6;
  static constexpr short kCancel = 7;
  static constexpr short kEventChoose = 6;

 private:
  std::vector<line> mLines;
  int32_t mCurrent = 0;
  bool mClosed = false;
  std::string*& mChosen;
  std::string mValue;
};

// Test seam: the user, who sends the window's events until it closes (a
// window left open when the user returns counts as cancelled). Null: nobody
// answers.
using selzdsanswer = void (*)(tqfSelZDS& window);
void setselzdsanswer(selzdsanswer answer);

// For a name "zdb://" host ":" port (anything after the port is ignored):
// lists the server's databases and lets the user choose one. 0 with ":"
// and the chosen name after the port in name; 3 when nothing was chosen
// (name unchanged); 1201 for a name that cannot be split; 101 when the
// server could not be asked (the message is ready).
int16_t doSelZDS(std::string& name);
