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
  static tqfEditMask* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  void udSaveField(crbtype* row);

  // The mask text, with its date format after "~" (and ended by "~");
  // unless keepData the data is emptied. False (the mask still applied
  // as far as it goes) when the mask is not valid.
  bool setEditMask(const std::string& text, uchar keepData);
  std::string getEditMask() const;
  const std::string& dateformat() const { return mDateFormat; }
  void setDisplayFormat(int32_t mode, const std::string& format);
  int32_t formatmode() const { return mMode; }
  const std::string& displayformat() const { return mFormat; }
  bool emptyallowed() const { return mEmptyAllowed != 0; }
  void setemptyallowed(uchar on) { mEmptyAllowed = on; }

  // Every position of the mask filled (or nothing typed into a field that
  // may be left empty).
  bool getRealData() const;
  bool isEmpty() const { return gettext().empty(); }
  // With the focus the edit form; without, the value through the display
  // format.
  std::string displaytext() const override;
  uint32_t displaycolour() const override;
  // Gaining the focus turns overwrite on unless the field is
  // right-justified.
  void setFocus() override;
  bool overwrite() const { return mOverwrite != 0; }
  // In overwrite mode a typed character replaces the one at the caret;
  // the decimal point key of a numeric mask lines the digits typed up
  // before the mask's decimal point (padded with zeros in front, a beep
  // when there are too many) and moves on to the first decimal place.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // A mask that is not filled refuses the leave and keeps the focus.
  int16_t checkValue(uchar fromOk) override;
  // 724 display format, 725 input mask, 726 format mode, 927 empty
  // allowed.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

  // The stored form of a format or mask: "1" and the text (empty for
  // none); a text "0" and n names entry n of a table, which these fields
  // have none of, and so reads as empty.
  static std::string storedform(const std::string& text);
  static std::string fromstoredform(const std::string& stored);

 private:
  bool decimalkey();
  std::string formatted() const;
  std::string mFormat;
  std::string mDateFormat;
  std::string mMaskText;
  int32_t mMode = kModeNumber;
  uchar mEmptyAllowed = 0;
  uchar mOverwrite = 0;
  mutable uint32_t mColour = 0;
  locptype mLoc;
};
