#pragma once
// The container fields of user windows: the scroll box, whose child fields
// scroll together over an area that covers their extent, and the group
// box, a scroll box drawn as a titled frame (its title a calculation, its
// frame any of the window layer's border kinds, drawn by the field with its
// top line through the middle of the title band).

#include <cstdint>

#include "fields/tqfld.h"

class crbtype;

class tqfScrollBox : public tqfld {
 public:
  static constexpr int32_t kKind = 1060;
  static constexpr int32_t kType = 17;
  // The class record's column of the flag word.
  static constexpr short kColFlags = 12;
  // The class record's flag bits of the scroll bars.
  static constexpr uint32_t kFlagVScroll = 0x4000;
  static constexpr uint32_t kFlagHScroll = 0x2000;

  explicit tqfScrollBox(FLDcreateStruct* create);
  // The record's scroll bars become the creation style.
  static tqfScrollBox* makefld(crbtype* row, FLDcreateStruct& create);
  // The field base's columns, then the box's own.
  void udSaveField(crbtype* row) override;
  // The box's own columns only (a class record's attribute change leaves
  // the others as they are).
  virtual void saveboxcolumns(crbtype* row);
  // A designed scroll box (not a group box) shows in the general
  // standard font.
  static constexpr int kDesignFont = 2;
  void recordApplied() override {
    if ((state(2) & kState2Design) && kind() == kKind) takestandardfont(kDesignFont);
  }

  // The scrollable area: the client rectangle united with the children's
  // rectangles (in content coordinates), plus one scroll unit at run time
  // or a whole client size in design mode; the ranges follow it.
  qrect scrollarea();
  void setScrollranges();
  // The field base's look, erased in the window background colour.
  void setDefaults() override;
  // The box places the fields inside it (a group box too).
  bool isContainer() const override { return true; }
  // The box is never a tab stop nor the current field.
  void setFlags() override;
  // Read-only and invisible follow the field and its ancestors, and the
  // children follow.
  void udVisChanged() override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;
  // The field base's design look; designed without scroll bars and with
  // no border of its own (kinds 0, 11 and 35), a grey frame shows where
  // the box lies.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 protected:
  tqfScrollBox(int32_t kind, FLDcreateStruct* create);
};

class tqfGroupBox : public tqfScrollBox {
 public:
  static constexpr int32_t kKind = 1037;
  static constexpr int32_t kType = 24;
  static constexpr int16_t kDefaultFrame = 6;
  // The class record's column of the frame kind.
  static constexpr short kColFrame = 42;

  explicit tqfGroupBox(FLDcreateStruct* create);
  void setDefaults() override;
  static tqfGroupBox* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  void saveboxcolumns(crbtype* row) override;

  int16_t framekind() const { return frameKind; }
  // The frame becomes kind; the window's own border is the field's to
  // draw (kind 255), its client rectangle and frame follow.
  void borderStyle(int16_t kind);
  // The window's border spec with the frame's kind.
  void createBorderSpec(HWNDstruct* hwnd, WNDborderStruct* spec);
  // Inward, the client rectangle inside the frame, its top below the title
  // band (as high as the font); outward the reverse.
  void calcBorderAdjustments(HWNDstruct* hwnd, qrect* rect, bool outward);
  // The title band erased, the frame with its top line through the middle
  // of the band, the title 5 pixels in (past a line wider than 4 pixels).
  void paintBorder(HWNDstruct* hwnd, HDCstruct* dc, qrect* rect, bool eraseOnly);
  // The frame's background outside the rectangle's inner band.
  void eraseBorderBackground(HWNDstruct* hwnd, HDCstruct* dc, qrect* rect);
  // The creation's border kind becomes the frame; the window layer leaves
  // the border to the field.
  bool setup(FLDcreateStruct* create) override;
  // The title: a calculation evaluated at run time (its text in design
  // mode) that becomes the field's data.
  void settitlecalc(const fldval& calc, const locptype& loc);
  std::string title() const;
  // A fixed title (platform set), as the program's own windows give it.
  void settitle(const std::string& text);
  void udSetData(uchar redraw) override;
  void dataChanged(uchar redraw) override;
  // The window layer's questions about the border it leaves to the field.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfScrollBox::WndProc;
  // 444 the title, 494 the frame kind; 409, 410 (scroll bars) are not
  // supported; 469 and 720 can be assigned only with frame kinds 1 and 8.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 private:
  // The title band's height: the field's font's.
  int32_t titleband() const;
  // The band and title filled as the field's background shows.
  void eraseband(HWNDstruct* hwnd, HDCstruct* dc, qrect r);
  fldval titleCalc;
  locptype mTitleLoc;
  int16_t frameKind = kDefaultFrame;
  int16_t classFrameKind = kDefaultFrame;
};
