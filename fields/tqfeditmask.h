#pragma once
// The masked entry field: an entry field with an input mask, filled
// position by position while it has the focus (the mask's literals in
// place), and a display format of one of four modes (number, date,
// boolean, character) through which it shows its value otherwise, in the
// colour the format chooses. A mask text may carry the date format a date
// is typed in: "mask~date format~". A field left with its mask not filled
// keeps the focus, unless it may be left empty and nothing was typed.

#include <cstdint>
#include <string>

#include "fields/tqfedit.h"

class crbtype;
struct datestamptype;
class tqappfile;

class tqfEditMask : public tqfEdit {
 public:
  static constexpr int32_t kKind = 1029;
  static constexpr int32_t kType = 15;
  // Display format modes.
  static constexpr int32_t kModeNumber = 0, kModeDate = 1, kModeBoolean = 2, kModeCharacter = 3;
  // The class record's columns.
  static constexpr short kColType = 2;
  static constexpr short kColExtra = 3;
  static constexpr short kColFormat = 36;
  static constexpr short kColMask = 37;
  static constexpr short kColMode = 38;

  explicit tqfEditMask(FLDcreateStruct* create);
  // Made from its row of a window class record: the entry field's columns,
  // then the display format, the mask and whether it may be left empty.
  static tqfEditMask* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  // The entry field's columns, then the masked field's own.
  void udSaveField(crbtype* row) override;
  // The masked field's own columns only (a class record's attribute
  // change leaves the others as they are).
  void saveowncolumns(crbtype* row);
  // The columns of the format mode, the display format (in stored form,
  // the table its mode names) and the input mask (stored form, the input
  // mask table).
  static void fmtModeFromCrb(crbtype* row, int32_t& mode);
  static void fmtModeToCrb(crbtype* row, int32_t mode);
  static void fmtStrFromCrb(crbtype* row, const locptype& loc, std::string& text);
  static void fmtStrToCrb(crbtype* row, const locptype& loc, int32_t mode, const std::string& text);
  static void maskStrFromCrb(crbtype* row, const locptype& loc, std::string& text);
  static void maskStrToCrb(crbtype* row, const locptype& loc, const std::string& text);

  // The mask text, with its date format after "~" (and ended by "~");
  // unless keepData the data is emptied. False (the mask still applied
  // as far as it goes) when the mask is not valid.
  bool setEditMask(const std::string& text, uchar keepData);
  std::string getEditMask() const;
  const std::string& dateformat() const { return mDateFormat; }
  void setDisplayFormat(int32_t mode, const std::string& format);
  int32_t formatmode() const { return formatMode; }
  const std::string& displayformat() const { return mFormat; }
  bool emptyallowed() const { return mEmptyAllowed != 0; }
  void setemptyallowed(uchar on) { mEmptyAllowed = on; }

  // While the field has the focus its data is the edit form: one
  // character a data position of the mask, 0 for a position not filled
  // (none at all while a field that may be left empty is empty). Turns
  // the edit form into the value form: the characters (with the mask's
  // literals when it keeps them); false, the data left as it is, while a
  // position is not filled.
  bool getRealData();
  // No character, or every position unfilled.
  bool isEmpty() const { return gettext().find_first_not_of('\0') == std::string::npos; }
  // Brings the data into the edit form and checks it against the mask:
  // with fix a value form is taken apart first (the display form of a
  // mask that keeps literals or types a date loses its literals); then
  // the data is padded or cut to the positions (at the front when
  // right-justified) and each character offered to its position, a
  // refused one removed. No data notification. False when a character
  // was refused or lost. New data is checked whole before it is taken
  // (takes), so this removes characters only when the mask itself changed.
  bool dataValid(uchar fix, uchar redraw);
  // Whether a value form (or an empty text, when the field may be left
  // empty) goes into the mask's positions without a character refused or
  // lost; the field keeps its old value otherwise.
  bool takes(const std::string& text) const override;
  // With the focus the edit form; without, the value through the display
  // format.
  std::string displaytext() const override;
  uint32_t displaycolour() const override;
  // Gaining the focus turns overwrite on unless the field is
  // right-justified.
  void setFocus() override;
  void killFocus() override;
  // Shown in its edit form again at once.
  void leaveDiscarded() override;
  // In overwrite mode a typed character replaces the one at the caret;
  // the decimal point key of a numeric mask lines the digits typed up
  // before the mask's decimal point (padded with zeros in front, a beep
  // when there are too many) and moves on to the first decimal place.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // A mask that is not filled refuses the leave and keeps the focus.
  int16_t checkValue(uchar fromOk) override;
  // An empty field stores the empty value of the item's type; a date item
  // with a date format reads the text in it (false when it is no date).
  bool convFval(fldval& value, fldfnxn& ref) override;
  // A date item with a date format is loaded in it, its mask's literals
  // left out.
  void udSetData(uchar redraw) override;
  // New data given while the field has the focus is checked against the
  // mask first (dataValid), then shown as the entry field shows it.
  void dataChanged(uchar redraw) override;
  // 724 display format, 725 input mask, 726 format mode, 927 empty
  // allowed.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

  // Data compared with a value last loaded null, or with nothing, always
  // differs (1048), so that it is stored and formatted afresh.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfEdit::WndProc;

  // 724 as UTF-8 binary for a grid row, 726 as a mode number.
  bool udException(short operation, short attribute, fldval& value) override;

  // The library table a format of the mode names entries of (0 for a
  // date format: the library's date formats), and that of input masks.
  static short formattable(int32_t mode) {
    return mode == kModeDate ? 0 : mode == kModeNumber ? 1 : mode == kModeBoolean ? 2 : 3;
  }
  static constexpr short kMaskTable = 4;
  // The stored form of a format or mask: "0" and n when the text equals
  // entry n (1 to 30) of the library's table (table 0: its date formats),
  // else "1" and the text; empty for none. Read back, "0" and n gives the
  // entry's text as it is now (empty without a library or such an entry),
  // so that a field follows later changes of the entry.
  static std::string storedform(tqappfile* lib, const std::string& text, short table);
  static std::string fromstoredform(tqappfile* lib, const std::string& stored, short table);

 private:
  // The most characters a field without a mask takes.
  static constexpr int32_t kMostUnmasked = 255;
  void applymasklimit();
  bool decimalkey();
  bool numbersonly() const;
  // The data positions before the mask's decimal point; -1 without one.
  int32_t beforepoint() const;
  bool rightjustified() const;
  // Overwriting, typed characters replace the positions from the
  // selection's start, as far as the mask takes them, and a deletion
  // clears positions; inserting (right-justified), each character needs
  // an unfilled position at the far end to push into. A text the mask
  // refuses in part (a paste) beeps and changes nothing.
  void replaceSelection(const std::string& text) override;
  bool insertmasked(const std::string& text);
  // The data padded or cut to the mask's positions, the characters the
  // mask refuses removed; false when one was, or a filled position was cut.
  bool fitmask(std::string& s) const;
  // s in its edit form, taken apart first with fix (dataValid's steps);
  // false when a character was refused or lost on the way.
  bool editform(std::string& s, uchar fix) const;
  // A valid display format for the current mode (a date format always is).
  bool validformat(const std::string& text) const;
  std::string formatted() const;
  // The value as a date: read in the mask's date format when the field's
  // item holds dates and there is one, else as the item's type reads it.
  // False when it is no date.
  bool readdate(datestamptype& d) const;
  // The text read in the mask's date format, with or without the mask's
  // literals.
  bool typeddate(datestamptype& d) const;
  // A leave checked turns the data into its value form; when the leave is
  // discarded after that the field stays current, and the next edit or
  // check takes the data back to its edit form first.
  void editagain();
  bool mValueForm = false;
  std::string mFormat;
  std::string mDateFormat;
  std::string mMaskText;
  int32_t formatMode = kModeNumber;
  uchar mEmptyAllowed = 0;
  uchar dataNull = 0;  // the value last loaded was null
  mutable uint32_t mColour = 0;
  locptype mLoc;
};
