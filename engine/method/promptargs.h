#pragma once
// The arguments of the prompt for input: what the method command asks for
// (its location, the field or variable that takes the value, the
// prompt text and the options), carried by command number 680 to the
// shell's prompt. A file of its own because the method command builds it and
// the application shell reads it.

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "platform/types.h"

class sqctype;

struct GENpromptForInputArgs {
  // Flag bits.
  static constexpr uchar kCancel = 0x01;      // a Cancel button
  static constexpr uchar kSound = 0x02;       // the alert sounds when it opens
  static constexpr uchar kUpper = 0x04;       // the entry is in upper case
  static constexpr uchar kPassword = 0x08;    // the entry shows '*'
  static constexpr uchar kBelow = 0x10;       // the entry below the prompt
  static constexpr uchar kFromMethod = 0x20;  // asked by a method command

  // The method command's form: the command's location, its field operand
  // as the target, its text evaluated there as the prompt text, and its
  // options 2, 1, 3, 4, 5 as the flag bits 0 to 4.
  GENpromptForInputArgs(sqctype& line, const locptype& location);
  // A prompt of the program's own: the caller fills the members.
  GENpromptForInputArgs() = default;
  GENpromptForInputArgs(const GENpromptForInputArgs&) = default;

  locptype loc;
  fldfnxn target;
  // Up to four parts separated by '/': prompt ("//" a line break in it),
  // title, icon id, maximum length.
  str255 spec;
  uchar flags = 0;
};
