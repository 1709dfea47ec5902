#pragma once
// The preferences object and the standard message for an error code.

#include <cstdint>

#include "core/text/strxxx.h"
#include "core/util/config.h"
#include "platform/types.h"

// The program's preferences, kept in group 0 of the configuration store.
// load reads every item of the catalogue (CFGprefItems): an absent item takes
// its default, one without a default keeps its value. save writes them all,
// saves the store and shows a non-zero result with mess.
class CFGzemraPrefs {
 public:
  CFGzemraPrefs();
  void load();
  // The result of CFGsave.
  int16_t save();

  // The value of a catalogue item (0 or empty for another item number).
  int32_t getLong(int32_t item) const;
  void getString(int32_t item, strxxx& out) const;
  // Changes a catalogue item (nothing for another item number); a string is
  // cut to the item's capacity.
  void setLong(int32_t item, int32_t value);
  void setString(int32_t item, const strxxx& value);

 private:
  int index(int32_t item) const;
  int32_t mLongs[CFGprefItemCount];
  str255 mTexts[CFGprefItemCount];
};

// Shows the standard message for an error code. Until the program has its
// message window, the message (the code's text and the code) goes to the
// standard error stream. beep is not used there.
void mess(short code, uchar beep);

// The shell's side of noyesWithIcon (core/iface/appsvc.h): asks a yes/no
// question (the text of a message number) and answers true for yes. Until
// the program has its message window nobody can answer, so the question goes
// to the standard error stream and the answer is no.
bool asknoyes(int32_t message, uchar icon);
// The shell's side of usrMessageWindow: a message box of kind 0 (OK), 1
// (yes/no) or 2 (no/yes). Until the program has its message window the
// title and text go to the standard error stream and a question is
// answered no.
bool askmessage(short kind, const strxxx& title, const strxxx& text);
// Test seam: a function that answers the questions instead (null: none).
using noyesanswer = bool (*)(int32_t message);
void setnoyesanswer(noyesanswer answer);
