#pragma once
// Message boxes: a message with one button (acknowledge) or a question
// with two (yes first, or no first and default), and a Cancel button when
// asked for; shown as a sheet on a window when the caller names one, else
// as a modal dialog window of its own, waiting for a button, Return (the
// default button) or Escape.

#include <cstdint>

#include "platform/types.h"

class strxxx;
class tqwnd;

// The kinds of message.
enum : int16_t { kMessOk = 0, kMessYesNo = 1, kMessNoYes = 2 };

// Shows the message (the text of message msgno, or text when given; "//"
// parts its first line from the rest) and answers true for the
// affirmative answer or the acknowledgement: button 1 of kinds 0 and 1,
// button 2 of kind 2. While a window paints nothing is shown and the
// answer is false. While it shows, a tip closes and the mouse and keys
// are let go by the windows holding them, which get them back after.
bool messwind(int16_t kind, const strxxx& title, int32_t msgno, const strxxx* text, uchar iconkind, int16_t bell,
              uchar withcancel, tqwnd* parent);
// The same for a message with a check box under its text (its caption the
// text of message boxtext), shown as a dialog of its own: ticked says
// whether the user left it ticked (it starts clear).
bool messwindbox(int16_t kind, const strxxx& text, uchar iconkind, int32_t boxtext, bool& ticked);
// Whether the last message was left with its Cancel button.
bool messcancelled();
// The kind of the message on show (-1: none); a message shown from inside
// another leaves the outer one's kind when it goes.
int16_t messshowing();
