#pragma once
// Check boxes and radio buttons: the engines (tqfCheck, tqfRadio), push
// buttons with a check state drawn as the theme's box or circle followed by
// their text (or, with a button style, as a toggle button that looks
// pressed while checked), and the fields of user window classes (tqfUcheck,
// tqfUradio) that keep the state in their data item: 0 or 1 for a check
// box, the position of the checked button within its group for a radio
// group. A group is a run of neighbouring radio buttons on one data item.

#include <cstdint>

#include "core/text/strxxx.h"
#include "fields/tqfpush.h"

class crbtype;

class tqfCheck : public tqfPush {
 public:
  static constexpr int32_t kKind = 1033;
  // The icons drawn for the check state when the field names none.
  static constexpr int32_t kDefaultIcon = 1642;

  explicit tqfCheck(FLDcreateStruct* create);
  void setDefaults() override;

  // Sets the state; the field redraws when it changed.
  virtual void check(uchar on);
  // Sets the state without drawing.
  void checkNoDraw(int32_t value);
  virtual bool isChecked() const { return mChecked != 0; }
  // The icon of the state (0: the theme's box), and the icon the field
  // draws (its own or the default).
  int32_t iconid() const { return mIcon; }
  void seticonid(int32_t id);
  int32_t iconID() const override;

  // A check box counts as copyable as a link whatever it shows, and takes
  // the Edit menu's copy (1039 with 2 and 4) as done: it exchanges no data
  // with other programs.
  void linkstate(FLDeditFlags& flags) override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfPush::WndProc;

  // The click: the state toggles, then the click event (5) is raised for
  // the field with the key.
  void buttNotify(const qkey& key, uchar mayRunMethods) override;
  // With style 0 the press is drawn on the box; with another style as a
  // push button's.
  void hilite(uchar on) override;
  void setpressed(uchar on) override;
  bool ishilited() const override;
  bool checklook() const override { return buttonstyle() == 0; }
  bool ispressed() const { return ishilited(); }

  // Style 0: the box (or icon) and the text, the focus rectangle around
  // the text; another style: a toggle button pressed while checked.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // The push button's keys: the space bar or the mnemonic clicks.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void setFocus() override;
  void killFocus() override;
  // A press (a queued click) of a box that takes input clicks it as the
  // mouse does: the state changes and the click event replaces the press.
  // Every other event passes on: after-clicks do nothing here.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;

 protected:
  tqfCheck(int32_t kind, FLDcreateStruct* create);
  // A toggle button looks pressed while checked, released while pressed.
  bool drawpressed() const override { return isChecked() != tqfPush::drawpressed(); }
  // The icon's state: checked (1) or not (0), pressed (+2) while
  // highlighted.
  int32_t picMode() const override { return (isChecked() ? 1 : 0) + (ishilited() ? 2 : 0); }
  // The state change of a click: a check box toggles; false when the
  // click changes nothing and sends no event.
  virtual bool toggleforclick();
  // The click event (the framework gives the field its own handling of
  // it first).
  void notifyclick(const qkey& key, uchar mayRunMethods);
  // Whether the field takes mouse and keys now (active, not read-only,
  // not being designed).
  bool takesinput() const;

 private:
  uchar mChecked = 0;
  uchar mPressed = 0;
  int32_t mIcon = 0;
};

class tqfRadio : public tqfCheck {
 public:
  static constexpr int32_t kKind = 1034;
  static constexpr int32_t kDefaultIcon = 1643;

  explicit tqfRadio(FLDcreateStruct* create);

  // The group the button belongs to: from the first to the last radio
  // sibling of its run.
  bool startsgroup() const { return mGroupStart != 0; }
  void setgroupstart(uchar on) { mGroupStart = on; }
  void getRadioRange(tqfRadio*& first, tqfRadio*& last);
  // The 0-based position of the button in its group.
  int32_t position();
  // The checked button of the group (null: none).
  tqfRadio* isRadioButtonChecked();

  // Checking a button unchecks the others of its group.
  void check(uchar on) override;
  int32_t iconID() const override;
  // Up and down move the check within the group (wrapping, skipping
  // buttons that cannot become current); space checks the button.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // Tabbing into a group lands on its checked button, else on the first
  // visible one in the direction of travel; tabbing from inside the group
  // leaves it.
  tqfld* needsTab(uchar descend, uchar listOrder, uchar unused) override;

 protected:
  // A click checks the button; on the checked button it does nothing.
  bool toggleforclick() override;

 private:
  // The radio sibling before and after (null: none, or not a radio
  // button of the same group).
  tqfRadio* previngroup();
  tqfRadio* nextingroup();
  uchar mGroupStart = 1;
};

// The user window classes' columns of check boxes and radio buttons.
namespace checkrec {
inline constexpr short kColType = 2;
inline constexpr short kColData = 9;
inline constexpr short kColText = 11;
inline constexpr short kColFlags = 12;
inline constexpr short kColStyle = 42;
inline constexpr short kColIcon = 43;
inline constexpr int32_t kTypeCheck = 1;
inline constexpr int32_t kTypeRadio = 2;
// Column 12's bit that turns the inactive look off.
inline constexpr uint32_t kNoInactiveLook = 0x80000;
}  // namespace checkrec

// What a user check box or radio button shares: its text calculation, its
// data item and the enter-data rule (read-only outside enter data; in
// enter-data mode 2 only an indexed data item is active).
template <class Engine>
class tqfUchoice : public Engine {
 public:
  explicit tqfUchoice(FLDcreateStruct* create) : Engine(create) {}
  // Takes the columns of a class record row (data item at loc).
  void takerecord(crbtype* row, const locptype& loc);
  // The field base's columns, then the field's own.
  void udSaveField(crbtype* row) override;
  // The field's own columns only (a class record's attribute change leaves
  // the others as they are).
  void saveowncolumns(crbtype* row);

  void settextcalc(const fldval& calc, const locptype& loc);
  void udVisChanged() override;
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  bool udException(short operation, short attribute, fldval& value) override;
  // Painted into a row: checked by the row's value (the row list's
  // column for the data item, else the item's value), its text
  // calculation worked out for the row; the field's own state and text
  // come back afterwards.
  bool paintData(HWNDstruct* hwnd, qlist* list, uchar keepHighlight) override;

 protected:
  // Whether the data item's value checks this field.
  virtual bool checkedby(int32_t value) = 0;
  // The text calculation's result (in design mode its text) becomes what
  // the field shows.
  void showtext();
  // The data item's value as a number (0 when it has none).
  int32_t datavalue();
  // A click's store: value into the data item when it differs (nothing
  // for a read-only field or one without an item).
  void storevalue(int32_t value);
  // The icon id a border constant (1 or 2 after taking 1 off) selects.
  virtual int32_t iconforstyle(int32_t v) const = 0;
  // The field type its class record row holds.
  virtual int32_t recordtype() const = 0;
  fldval textCalc;
  locptype mTextLoc;
};

class tqfUcheck : public tqfUchoice<tqfCheck> {
 public:
  explicit tqfUcheck(FLDcreateStruct* create) : tqfUchoice<tqfCheck>(create) {}
  static tqfUcheck* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  // Takes the columns of a class record row (data item at loc) and shows
  // the item's value.
  void fromrecord(crbtype* row, const locptype& loc);
  // The data item's value: not 0 checks the box.
  void udSetData(uchar redraw) override;
  // Event 3 reloads; a click (5, before its methods run) stores the new
  // state (0 or 1) into the data item when it differs.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;

 protected:
  int32_t iconforstyle(int32_t v) const override { return v == 1 ? 200 : v == 2 ? 201 : 0; }
  int32_t recordtype() const override { return checkrec::kTypeCheck; }
  bool checkedby(int32_t value) override { return value != 0; }
};

class tqfUradio : public tqfUchoice<tqfRadio> {
 public:
  explicit tqfUradio(FLDcreateStruct* create) : tqfUchoice<tqfRadio>(create) {}
  // A radio button starts a group unless the sibling before it is a
  // radio button on the same data item.
  static tqfUradio* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  // Takes the columns of a class record row (data item at loc), finds its
  // group and shows the item's value.
  void fromrecord(crbtype* row, const locptype& loc);
  void regroup();
  // The data item holds the position of the checked button.
  void udSetData(uchar redraw) override;
  // A click stores the checked button's position when it differs.
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;

 protected:
  int32_t iconforstyle(int32_t v) const override { return v == 1 ? 202 : v == 2 ? 203 : 0; }
  int32_t recordtype() const override { return checkrec::kTypeRadio; }
  bool checkedby(int32_t value) override { return value == position(); }
};
