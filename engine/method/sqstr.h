#pragma once
// The text of a method line: what a person sees of a stored line in the
// method editor, the debugger, the trace log and find and replace. The
// renderer itself is a member of the line (sqctype::getsqstr and
// sqctype::getpstr, engine/method/sqctype.h); this header holds the text
// helpers it shares with the parser of method text.
//
// Layout of a line's text (the script builder reads the same forms back):
//   name [field operands] [" (" option "," option ... ")"] [main parameter]
//   ["     ;; " in-line comment]
// A "$" in a command's name is where an operand stands; the main parameter
// follows the name after a blank or in braces " {...}", as the command's
// information says; a command flagged "main parameter first" shows the main
// parameter before options and operands. Loops over a range show their three
// parts through the loop frame text (" from $ to $ step $").

#include <cstdint>

#include "platform/types.h"

class strxxx;

namespace sqstrs {

// The byte that stands for an insertion place in a command name while the
// line text is assembled (a "$" of the name text).
inline constexpr uchar kInsert = 0;
// The byte written before an in-line comment when the caller asks for the
// comment marker.
inline constexpr uchar kCommentMark = 5;
// The separator between the start, end and step of a loop's parameter text.
inline constexpr uchar kLoopSep = 5;
// What separates the command text from its in-line comment.
inline constexpr const char* kCommentLead = "     ;; ";
// Style bytes of command syntax templates.
inline constexpr uchar kStylePlain = 1;
inline constexpr uchar kStyleBold = 2;
inline constexpr uchar kStyleItalic = 3;

// A label as a line shows it: the text of number n up to its first "~",
// with every "&" (shortcut mark) removed; native character set.
void linelabel(int32_t n, strxxx& label);
// The numbered constant whose number is value among texts 20461 to 20480
// (the text before its trailing number); false when there is none. The scan
// stops at the first empty text.
bool constanttext(int32_t value, strxxx& text);
// Turns s into styled text: the style byte, the characters, then a plain
// byte; every 0 byte in it becomes the three bytes 1, 0, style so that
// insertion places stay plain. Cut to the string's capacity.
void makeStyle(strxxx& s, uchar style);
inline void makeBold(strxxx& s) { makeStyle(s, kStyleBold); }
inline void makeItalic(strxxx& s) { makeStyle(s, kStyleItalic); }

}  // namespace sqstrs
