#pragma once
// The calculation entry: the one-line entry field in which the development
// environment takes a calculation from the developer (a method line's
// calculation, a search class's search calculation). Its users hand it
// stored (tokenised) calculations and take stored calculations back; the
// field shows them as text, and when it is left the text is tokenised in
// its execution location: a text that does not tokenise keeps the focus
// with the error shown and its range selected, one that does is shown
// again as the untokeniser writes it.

#include <cstdint>
#include <string>

#include "core/iface/locptype.h"
#include "ide/nothelp.h"

class binval;
class handle;

// It is a notation helper: names complete the word typed after a pause.
class tqfCalc : public tqfEditNotationHelp {
 public:
  // The longest tokenised calculation a new field takes, and the error of
  // one longer than the field's limit.
  static constexpr int32_t kDefaultMaxLength = 32000;
  static constexpr int16_t kErrTooLong = 823;
  // The calculation type that stands for the field's own in setcalc.
  static constexpr short kOwnType = 16;

  explicit tqfCalc(FLDcreateStruct* create);
  ~tqfCalc() override;

  // Location, calculation type and limit. A new location (library, method,
  // class or instance) or type clears the text, sets the limit as the
  // field's character limit and the selection at the start; a new limit
  // alone is only stored and set.
  void setcty(const locptype& loc, short calcType, int32_t maxLength);
  void setlocp(const locptype& loc) { setHelpLocation(loc); }
  const locptype& getlocp() const { return helpLocation(); }
  short calctype() const { return mType; }
  int32_t maxlength() const { return mMax; }
  // Shows a stored calculation (kOwnType: of the field's type); nothing
  // with an empty location.
  void setcalc(const uchar* data, int32_t length, short calcType);
  // The text tokenised: true with the tokens; false (the handle emptied,
  // nothing shown) with an empty location or a text that does not
  // tokenise.
  bool getcalc(handle& tokens) const;
  // Leaving the field checks the text (not for Cancel or an event the
  // old-style codes give no reason, nor for its pop-up of names, which
  // closes when the field is left for another).
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  // Standard message kStdLocation (wParam a locptype*) gives the field the
  // location it carries; every message then goes on to the entry field.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;

  // The check of leaving: 0 when the text tokenises within the limit (it
  // is then shown normalised), else the error, with its range selected.
  int16_t check();

 private:
  short mType = 0;
  int32_t mMax = kDefaultMaxLength;
};
