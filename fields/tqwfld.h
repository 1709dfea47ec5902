#pragma once
// The window field: the top field of a window's field tree, the one that
// fills a window of the window manager (tqwnd). Only what a window needs of
// its field is here yet: its kind, which becomes the window's number, and
// the window it fills.

#include <cstdint>

class tqwnd;

class tqwfld {
 public:
  explicit tqwfld(int32_t kind) : mKind(kind) {}
  virtual ~tqwfld();
  tqwfld(const tqwfld&) = delete;
  tqwfld& operator=(const tqwfld&) = delete;

  int32_t fldkind() const { return mKind; }
  // The window the field fills (null before setWind).
  tqwnd* getwnd() const { return mWnd; }
  // Attaches the field to w: w's field becomes this one and its window
  // number the field's kind.
  void setWind(tqwnd* w);

 protected:
  tqwnd* mWnd = nullptr;

 private:
  int32_t mKind;
};
