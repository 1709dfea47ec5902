#pragma once
// The working message dialog (window 102): the method editor's editor of
// the parameter text of the working-message command,
// "message/icon1,icon2;n1;n2;n3": the message, two icons of the library,
// three numbers, a choice among the styles the catalogue lists, and a
// Test that shows the working message until the developer cancels it.
//
// Headless, the dialog is its state: the values it shows and the style
// list; the user's actions are its members.

#include <cstdint>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "fields/tqwfld.h"

class tqappfile;

class tqfWorkDialog final : public tqwfld {
 public:
  static constexpr int32_t kKind = 102;
  // The icons a parameter text without parameters takes.
  static constexpr int32_t kFirstDefaultIcon = 1763, kSecondDefaultIcon = 1764;
  // Two icons lie at most this far apart.
  static constexpr int32_t kMostIconDistance = 64;

  // The dialog over the caller's text (which receives the result when the
  // dialog is accepted, as does accepted) offering library's icons.
  tqfWorkDialog(strxxx* text, uchar* accepted, tqappfile* library);
  ~tqfWorkDialog() override;

  // --- what it shows ---
  const str255& message() const { return mMessage; }
  int32_t icon(int which) const { return which == 0 ? mIcon1 : mIcon2; }
  int32_t number(int which) const { return mNumbers[which]; }
  const std::vector<std::string>& styles() const { return mStyles; }
  bool customEntry() const { return mCustom; }
  int32_t currentStyle() const { return mCurrentStyle; }
  // The parameter text of the values now.
  str255 parametertext() const;

  // --- the parts ---
  // The number of styles the catalogue's table lists (at least 1).
  static int32_t styleEntries();
  // The text of style n (its name, ";", its parameter text); false, the
  // first style's text given, when there is no style n.
  static bool loadStyle(int32_t n, str255& text);
  // Splits a parameter text into the values; false (with its message
  // shown) when it cannot be taken, or when it is empty.
  bool setupfields(const strxxx& text);
  // Both icons given and at most 64 apart; else false, its message shown.
  static bool validicons(int32_t a, int32_t b);

  // --- the user's actions ---
  void setMessage(const strxxx& text);
  void setNumber(int which, const strxxx& text);
  // A line of the style list (from 1) replaces all values.
  void chooseStyle(int32_t line);
  void pickIcon(int which, int32_t id);
  // OK: with valid icons the caller's text takes the parameter text and
  // the dialog is accepted; false otherwise (the dialog stays).
  bool ok();
  // The working message shown until a cancel key, counting as many rounds
  // as the second number says.
  bool test();

  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 private:
  void loadThemes();
  // The fields from the current style (reloadStyles: the style list is
  // read again first, its first line current).
  void loadDefaults(bool reloadStyles);

  strxxx* mCaller;
  uchar* mAccepted;
  tqappfile* mLibrary;
  str255 mMessage;
  int32_t mIcon1 = 0, mIcon2 = 0;
  int32_t mNumbers[3] = {5, 0, 0};
  std::vector<std::string> mStyles;
  bool mCustom = false;
  int32_t mCurrentStyle = 1;
};
