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
//
// Colour list (asked for alongside the text; the method editor colours its
// lines with it): 2-byte entries, in order of their start:
//   0  the start position in the line text, 1-based (a run that starts past
//      position 255 cannot be written and is left out)
//   1  bits 0-2 the colour class, bits 3-7 the run length 1 to 31, or 0 for
//      a run that lasts up to the next entry (or the end of the text)
// A longer run is two entries: (start, class with length 0) and (start +
// length, class 0); class 0 returns to the default colour.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/types.h"

class strxxx;
struct locptype;

namespace sqstrs {

// The name of the hash variable that holds the current list's line count, as
// calculations spell it: the default part of a loop over a list's lines, so
// that the default reads back as the same variable.
std::string linecountname();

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

// Colour classes of the colour list.
enum eCMEchromaTypes : uchar {
  kChromaDefault = 0,   // back to the default colour
  kChromaCommand = 1,   // command names and the option list
  kChromaComment = 2,   // comment lines and in-line comments
  kChromaName = 3,      // variable and field names, unknown notation parts
  kChromaFlow = 5,      // flow-control command names, known notation attributes
};

// One run of a colour list as it reads: start 1-based, length in characters.
struct chromarun {
  int32_t start = 0;
  int32_t length = 0;
  uchar cls = 0;
  bool operator==(const chromarun&) const = default;
};

// Appends the entries of one run to a colour list (length 0: up to the next
// entry); nothing for a start outside 1 to 255.
void addChroma(std::string& colours, eCMEchromaTypes cls, int32_t start, int32_t length);
// Collects runs so that neighbouring runs of one class become one entry:
// collected and collectedcls hold the run not yet written, start where it
// begins. A run of another class writes the collected one first and moves
// start past it; flush writes what is left.
void addChroma2(int32_t& collected, eCMEchromaTypes& collectedcls, std::string& colours, eCMEchromaTypes cls,
                int32_t& start, int32_t length, bool flush);
// Colours a variable, field or notation name of length characters starting
// at position start of the line: notation attributes (from a "$" to a break
// character) that are known are flow-coloured, the rest of the name is name
// coloured. Length 0: one name run up to the next entry.
void addVariableChroma(const uchar* name, int32_t length, uchar cset, std::string& colours, int32_t start);
// Colours the names of the fields and variables a calculation refers to,
// found in its text (which starts at position start of the line) outside
// quoted text, in the order of the references.
void chromacalc(const uchar* text, int32_t textlen, uchar cset, const locptype& loc, short kind, const uchar* tokens,
                int32_t n, int32_t start, std::string& colours);
// The runs of a colour list of a text of textlen characters, class 0 left
// out: a run of length 0 lasts up to the next entry or the end of the text.
std::vector<chromarun> chromaruns(const uchar* colours, int32_t n, int32_t textlen);

}  // namespace sqstrs
