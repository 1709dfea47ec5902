#pragma once
// The combo box: an entry field with a drop button. The user types into its
// entry part (a child entry field that covers the text area and shares the
// combo box's text) or picks a line from the pop-up list below it, and a
// picked line's text becomes the entry text. Opening first finds the line
// the entry text names (an exact match, else the first line it begins,
// case ignored). The user combo box keeps its entry text in its data item
// and its choices in a list variable or in default lines.

#include <cstdint>
#include <string>

#include "fields/tqfdroplist.h"
#include "fields/tqfedit.h"

class crbtype;
class tqfComboBox;

// The entry part: its keys and focus are the combo box's.
class tqfComboEdit : public tqfEdit {
 public:
  tqfComboEdit(FLDcreateStruct* create, tqfComboBox* owner);
  tqfComboBox* combobox() const { return mOwner; }
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The entry part's own typing, for the combo box to hand keys to.
  bool editkey(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods);
  void setFlags() override;
  // In a toolbar a move without the capture goes on to the toolbar.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 private:
  tqfComboBox* mOwner;
};

class tqfComboBox : public tqfDroplist {
 public:
  static constexpr int32_t kKind = 1042;

  explicit tqfComboBox(FLDcreateStruct* create);

  // Makes the entry part inside the field's window.
  bool setup(FLDcreateStruct* create) override;
  tqfComboEdit* editpart() const { return editPart; }
  std::string entrytext() const;
  void setentrytext(const std::string& text);
  // A line's text for the entry part: style escapes (ESC ... '#')
  // removed.
  static std::string sStripStyles(const std::string& text);

  // The current line's text becomes the entry text, all selected.
  void updateFromCurrentLine();
  // The line the entry text names becomes current: the first equal to
  // it, else the first it begins (case ignored; an empty entry text
  // begins none); with now the entry text is completed to the line.
  void setLineFromEdit(uchar now);

  void drop(uchar open) override;
  bool combolist() const override { return true; }
  // The open list starts on the current line only when the entry text is
  // that line's text exactly (styles aside), else on none.
  int32_t popupline() override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Up and down move the line (event 5); option-down opens; open, escape
  // restores the line held at opening (the close still sends event 5);
  // the rest types into the entry part, and a changed text leaves no line
  // current.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void setFocus() override;
  void killFocus() override;
  // The entry part drags and takes drops (with the combo box's drag mode
  // and drop setting); no drag starts from an open list, nor, dragging
  // data, from a press on the button.
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;
  // The combo box itself is never a tab stop: its entry part takes the
  // tab.
  void setFlags() override;
  void udSetData(uchar redraw) override;

 protected:
  tqfComboBox(int32_t kind, FLDcreateStruct* create);
  void closed(int32_t line) override;
  uchar restoreOnClose = 0;
  uchar silentClose = 0;

 private:
  // Makes the entry part inside the box, left of the button, in the
  // box's font and colours; hidden in design mode.
  bool setupEdit();
  tqfComboEdit* editPart = nullptr;
};

class tqfUComboBox : public tqfComboBox {
 public:
  static constexpr int32_t kType = 11;
  static constexpr short kColType = 2;
  static constexpr short kColLines = 3;
  static constexpr short kColData = 9;

  explicit tqfUComboBox(FLDcreateStruct* create);
  static tqfUComboBox* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  // The field base's columns, then the field's own.
  void udSaveField(crbtype* row) override;
  // The field's own columns only (a class record's attribute change leaves
  // the others as they are).
  void saveowncolumns(crbtype* row);
  void setDefaultLines(const std::string& lines);
  // With redraw (and outside design), the list variable is bound again
  // and the entry part loads the entry text from the data item as an
  // entry field does; without, nothing.
  void udSetData(uchar redraw) override;
  // Leaving the field (4) or picking a line (5) stores the entry text
  // into the data item when it changed.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // Read-only outside enter-data mode 1 (the entry part as well); an
  // open list closes.
  void udVisChanged() override;
  // The entry part takes the data name; the list variable's own list,
  // while one is named.
  void checkList1() override;
  void colChanged(const fldfnxn& changed, int32_t line) override { listcolchanged(changed, line, true); }
  void setlistvariable(const fldfnxn& ref);
  // The entry part answers 409, 451 to 455, 501, 502, 519 and 1117.
  // 0 and 463 (always 0), 10 (always 1), 403 (a height in lines), 436
  // (the line calculation), 444 (a list variable's name and the
  // calculation, "list/calculation"), 500 (the entry text; the current
  // line stays), 510 (open), 511 (drop lines 1 to 50, else 5), 725 (a
  // mask, which the combo box has no use for), 743 (the default lines,
  // while no list variable is named).
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // Stores the entry text into the data item when it differs.
  void storetext();

 private:
  bool ownattrib(short attribute, short operation, valpasstype& params, tqitemref* item, fldval& result);
  // 435, the list variable by name (its name alone; assigned, a name
  // found at the field's place, else none, the default lines cleared), and
  // 443, the data name (with its file's name; assigned, a name that
  // resolves, else none). False for other attributes.
  bool nameattrib(short attribute, short operation, valpasstype& params, tqitemref* item, fldval& result);
  std::string mDefaultLines;
  fldfnxn mListVar;
  locptype mLoc;
};
