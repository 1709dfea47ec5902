#pragma once
// The font name and font size combo boxes: a combo box listing the fonts
// installed on the machine (or the entries of a library's window or
// report font table), and one listing the point sizes the chosen font
// exists in. Side by side in one window they find each other: choosing a
// font reloads the sizes.

#include <cstdint>
#include <string>

#include "fields/tqfcombo.h"

class tqappfile;
class tqfFontSizeComboBox;

class tqfFontComboBox : public tqfComboBox {
 public:
  static constexpr int32_t kKind = 1084;
  static constexpr uint16_t kDropLines = 10;

  // systemFonts: the installed fonts; else the font table of library
  // (report fonts with reportFonts).
  tqfFontComboBox(FLDcreateStruct* create, uchar linkOnSetup, uchar systemFonts, tqappfile* library,
                  uchar reportFonts);
  ~tqfFontComboBox() override;

  bool setup(FLDcreateStruct* create) override;
  // Standard messages 2 and 3 (a library's window or report font table
  // changed) reload the list when they name the table it shows.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // Lists the fonts (again with force, else only when the table changed).
  void loadFonts(uchar force);
  // Lists the window (or, with reportFonts, report) font table of table
  // from now on.
  void setFontTable(tqappfile* table, uchar reportFonts);
  // The line equal to the name (case ignored), else the first the name
  // begins, becomes current with its own text as the entry text; with
  // none no line is current and the entry text is the name.
  void setFont(const std::string& name);
  // The line of a font table entry (0 to 15).
  void setFontNum(int32_t entry);
  void setFontFromEdit();
  void setFontSizeCombo(tqfFontSizeComboBox* sizes);
  tqfFontSizeComboBox* sizecombo() const { return sizeCombo; }
  // Finds a size combo box among the windows of its parent window.
  void link();
  // The entry (0 to 15) of the current line of a font table; -1 for none.
  int32_t currententry();
  void udSetData(uchar redraw) override;
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // 500 the font: its name; assigned a number n, font table entry n - 1.
  // 743 the font table: assigned a library's font table item, the box
  // lists that table.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // The open list shows each name 20 pixels in, a TrueType font's after
  // its mark.
  std::string openline(int32_t line) override;
  bool openstyled() const override { return true; }
  // The font number of a line (0: none), and whether it is a TrueType
  // font.
  int16_t getFontFromLine(int32_t line);
  bool truetype(int32_t line);

 private:
  bool fonttableattrib(tqitemref* item, short operation, valpasstype& params, fldval& result);
  tqappfile* mTable = nullptr;
  tqappfile* loadedTable = nullptr;
  uchar loadedReportFonts = 0;
  uchar mLinkOnSetup;
  uchar mSystemFonts;
  uchar reportFonts;
  uchar fontsLoaded = 0;
  std::vector<int32_t> mEntries;  // the table entry of each line
  tqfFontSizeComboBox* sizeCombo = nullptr;
};

class tqfFontSizeComboBox : public tqfComboBox {
 public:
  static constexpr int32_t kKind = 1085;
  static constexpr int16_t maxSize = 96;

  tqfFontSizeComboBox(FLDcreateStruct* create, uchar linkOnSetup);
  ~tqfFontSizeComboBox() override;

  bool setup(FLDcreateStruct* create) override;
  // The candidates 6 to 10, 12 to 24 by 2 and 30 to 96 by 6 that the
  // chosen font exists in.
  void loadFontSizes();
  // The entry text shows the size; the line of that size, when there is
  // one, becomes current (else the current line stays).
  void setSize(int32_t size);
  // The entry text as a size (0 when it is none).
  int32_t size() const;
  // The entry text read as a size becomes the size (setSize).
  void setSizeFromEdit();
  // A refresh loads the sizes of the linked box's font and takes the
  // entry text as the size; so do leaving the box, and (outside user
  // windows) the refresh event.
  void udSetData(uchar redraw) override;
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // 500 the size, as an integer.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  void setFontCombo(tqfFontComboBox* fonts);
  tqfFontComboBox* fontcombo() const { return fontCombo; }
  void link();

 private:
  uchar mLinkOnSetup;
  tqfFontComboBox* fontCombo = nullptr;
};
