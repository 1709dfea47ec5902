#pragma once
// A file class of the data manager as rows see it: the rows of the class are
// kept on its list (through their clfnext and clfprev links) and it has a
// file number. Rows copy their file class from one another, so the class is
// declared with them; the data manager defines and makes file classes (none
// can be made yet).

#include <cstdint>

class crbtype;

// A file class: its rows and file number.
class tqclf {
 public:
  void addcrb(crbtype* row);
  int32_t fileno() const { return mFileno; }

 private:
  tqclf() = default;
  crbtype* mRows = nullptr;
  int32_t mFileno = 0;
};
