#pragma once
// The windows of the export and import commands, drawn by the window layer
// over their state (expwindow, impformatwindow): the title, the format
// list, the field list with its current line and order field, the
// switches and the two buttons; clicks choose a format, edit a line, run
// the exchange and close the window. A window closed by its own button is
// hidden at once and disposed of by the next command that opens one.

#include <cstdint>
#include <string>

#include "platform/screen.h"

class OSwindow;
struct HWNDstruct;
class HDCstruct;
class expwindow;
class impformatwindow;

class expview {
 public:
  static constexpr int32_t kWidth = 480, kHeight = 320;
  static constexpr int32_t kFormatWidth = 300, kFormatHeight = 220;

  explicit expview(expwindow* window);
  explicit expview(impformatwindow* window);
  ~expview();
  expview(const expview&) = delete;
  expview& operator=(const expview&) = delete;

  OSwindow* window() const { return mOS; }
  HWNDstruct* root() const { return mRoot; }
  // What the parts occupy (client coordinates).
  qrect formatlist() const;
  qrect fieldlist() const;
  qrect switchbox() const;
  qrect runbutton() const;
  qrect closebutton() const;

  void paint(HDCstruct* dc);
  // A click (with dbl, the second of a double click) at a point.
  void click(int32_t x, int32_t y, bool dbl);
  // Draws the window again (after its state changed).
  void redraw();
  // A new title (the window switched to another library), drawn.
  void retitle(const std::string& title);
  // Hidden by its own close: waits to be disposed of.
  bool retired() const { return mRetired; }
  void retire();

 private:
  void open(int32_t width, int32_t height, const std::string& title, int32_t group);
  int32_t width() const;
  int32_t height() const;
  expwindow* mWindow = nullptr;
  impformatwindow* mFormats = nullptr;
  OSwindow* mOS = nullptr;
  HWNDstruct* mRoot = nullptr;
  bool mRetired = false;
  int32_t mWidth = 0;
  int32_t mHeight = 0;
  std::string mTitle;
  class proc;
  proc* mProc = nullptr;
};
