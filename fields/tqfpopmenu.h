#pragma once
// The pop-up menu field: a button-like field showing a menu's title (or,
// with the list look, the text of its current line); a press, or the option
// key with the title's mnemonic, pops the menu's lines up below it, and
// choosing one runs the line's command. The menu's shortcut keys work
// while the field's window is active. The field never takes the focus. The
// menus themselves are the menus layer's (above the fields): the field
// reaches them through the view below, which the menus layer installs at
// start-up. The user class (field type 7) names its menu class by a
// calculation.

#include <cstdint>
#include <string>

#include "fields/tqfpoplist.h"

class crbtype;
class fldval;
class tqcmd;

// The menus a pop-up menu field shows. Until the menus layer installs its
// own, no menu class can be opened: open answers null.
class fldpopmenuview {
 public:
  virtual ~fldpopmenuview() = default;
  // Opens an instance of the menu class named name (a leading "*" names a
  // standard menu) as the menu of field, resolved at loc: a handle, null
  // when there is no such class.
  virtual void* open(tqfld* field, const locptype& loc, const strxxx& name);
  virtual void close(void* menu);
  // The menu's lines (from 1), a line's text (0: the title; platform set,
  // with its "&" mark) and whether it is enabled.
  virtual int32_t linecount(void* menu);
  virtual std::string linetext(void* menu, int32_t line);
  virtual bool lineenabled(void* menu, int32_t line);
  // The command choosing line runs (the caller owns it), null for none.
  virtual tqcmd* linecommand(void* menu, int32_t line);
  // The command of the menu line whose shortcut key is key (the caller
  // owns it), null when the key is none of the menu's shortcuts.
  virtual tqcmd* shortcut(void* menu, const qkey& key);
  // The menu's lines built again from its instance.
  virtual void rebuild(void* menu);
  // The notation item of the menu's instance, empty for none.
  virtual void menuitem(void* menu, fldval& item);
};
fldpopmenuview* setfldpopmenuview(fldpopmenuview* view);
fldpopmenuview& fldpopmenus();

class tqfPopmenu : public tqfPoplist {
 public:
  static constexpr int32_t kKind = 1044;
  // The parent's answer to whether the menu may open.
  static constexpr int32_t kMsgMayPopup = 1030;
  // The border kind that gives the list look (the current line shown).
  static constexpr int16_t kBorderListLook = 8;

  explicit tqfPopmenu(FLDcreateStruct* create);
  void setDefaults() override;
  ~tqfPopmenu() override;

  // The menu shown (the view's handle, owned: closed with the field or
  // when another is set); its lines become the field's lines.
  void setmenu(void* menu);
  void* menu() const { return mMenu; }
  // The line whose text shows with showCurrentLine (border kind 8 sets
  // it), else the title.
  void setCurLine(int32_t line);
  int32_t currentline() const { return mCurrentLine; }
  bool showscurrentline() const { return mShowCurrentLine != 0; }
  void setshowcurrentline(uchar on) { mShowCurrentLine = on; }
  // The text shown: the title or the current line, its "&" removed; the
  // position of the character after the "&" in it (-1: none). In design
  // mode: the field's data.
  std::string shownText(int32_t& mnemonicAt) const;
  // Pops the menu up, if the parent allows (message 1030): true when it
  // did. The line chosen runs its command.
  bool popmenu(uchar mayRunMethods);

  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Option with the mnemonic pops the menu up; a menu shortcut runs its
  // line's command through the current method stack.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // A shortcut of the menu, while the field takes input and shows.
  bool needsKey(const qkey& key) override;
  void setFlags() override;
  // A key event (21) whose key is a shortcut of the menu is replaced by
  // that line's command, when the parent lets the menu open.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;

 protected:
  void closed(int32_t line) override;
  void setdesigntext(const std::string& text) { mDesignText = text; }

 private:
  bool mayPopup();
  void* mMenu = nullptr;
  std::string mDesignText;
  int32_t mCurrentLine = 0;
  uchar mShowCurrentLine = 0;
};

class tqfUpopmenu : public tqfPopmenu {
 public:
  static constexpr int32_t kType = 7;
  static constexpr short kColType = 2;
  static constexpr short kColCalc = 11;

  explicit tqfUpopmenu(FLDcreateStruct* create);
  static tqfUpopmenu* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  // The field base's columns, then the field's own.
  void udSaveField(crbtype* row) override;
  // The field's own columns only (a class record's attribute change leaves
  // the others as they are).
  void saveowncolumns(crbtype* row);
  // The calculation naming the menu class: outside design mode the menu
  // it names is opened; false when it names no menu class (the field then
  // has none).
  bool setcalc(const fldval& calc);
  const fldval& calc() const { return mCalc; }
  // Outside design mode the menu is built again; in design mode the
  // calculation's text is shown.
  void udSetData(uchar redraw) override;
  void udVisChanged() override;
  // The menu instance is closed when the window destructs the field.
  void udConstructDestruct(uchar destruct) override;
  // 432 menu name and 444 calculation (the text of the calculation;
  // assigning one that names no menu class gives false), 572 the menu
  // instance.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 private:
  bool hascalc() const;
  fldval mCalc;
  locptype mLoc;
};
