#pragma once
// The command parameter parser: checks one stretch of a method line's text
// against one parameter slot of the command's template, writes the operands
// it gives into an editable line and scores the match, so that the script
// builder can prefer the best of several ways to split a line. With it the
// word and text helpers the builder shares.
//
// Slot kinds (the letter after "%" in a template; a plain word is kind S):
//   B option list "(a,b)"         score 5      C calculation          4
//   D named constant              4            E calculation, maybe in braces  6 braced, else 4
//   F first field operand         4            G second field operand 4
//   I "=" initial value           4            K in-line comment ";;" 1
//   S keyword                     4            Z rest of the line as a calculation  4
// An empty stretch fits every kind (F and G with score 4, a number operand
// and the others 0);
// any other letter fits only an empty stretch.

#include <cstdint>
#include <string>

#include "core/text/strxxx.h"
#include "engine/method/sqcnums.h"
#include "platform/types.h"

struct locptype;
struct sqcinfo;
class sqctype1;

// The first of the numbered constant texts offered for a D slot (one text
// each, up to the first empty one).
inline constexpr int32_t kParmConstFirst = 20461;

struct parmpos {
  uchar kind = 0;                // slot kind letter
  const uchar* start = nullptr;  // first character of the stretch
  const uchar* end = nullptr;    // just past its last character (start == end: empty)
  int16_t score = 0;             // set by parmok (0 when it fails or is empty)
  uchar cset = kCsetNative;      // character set of the line text
  str80 keyword;                 // kind S: the word, upper-cased
  int16_t tokerr = 0;            // the tokeniser's error when the stretch did not tokenise, else 0
  std::string faulttext;         // with tokerr: the name or token at fault (empty: not known)

  bool isempty() const { return start == end; }

  // Checks the stretch; true when it fits, with the operands written into
  // line and the score set. loc: where names are looked up and calculations
  // tokenised; textstart: the blank after the command name; textend: the
  // end of the whole line text. Never reports an error.
  bool parmok(const locptype& loc, const sqcinfo& info, sqctype1& line, const uchar* textstart,
              const uchar* textend);

 private:
  bool okoptions(const sqcinfo& info, sqctype1& line);
  bool okcalc(const locptype& loc, const sqcinfo& info, sqctype1& line, const uchar* textstart,
              const uchar* textend);
  bool okconstant(sqctype1& line);
  bool okfield(const locptype& loc, const sqcinfo& info, sqctype1& line, const uchar* textend);
  bool okcomment(const locptype& loc, sqctype1& line);
};

// Reads the next word: characters 32 and below separate words; a word ends
// before such a character or just after a semicolon. The word is stored in
// cset (cut to the string's capacity), upper-cased when upper is set. The
// cursor and the remaining length move past the word (not past the blank
// after it). False when only separators remain.
bool nextword(uchar cset, const uchar*& cursor, int32_t& remaining, strxxx& word, uchar upper);
// True when the two texts hold the same words in the same order (compared
// upper-cased when upper is set); spacing does not matter.
bool compwords(const strxxx& a, const strxxx& b, uchar upper);
bool compwords(const uchar* a, int32_t alen, const uchar* b, int32_t blen, uchar cset, uchar upper);
// Checks that the brackets and quotes of a text balance, by calculation
// kind: kinds 0 and 16 always pass; kind 2 is a name (name characters,
// blanks, "#", "$", "%" and the separator; "(" switches to calculation mode,
// "[" ends the check); kind 4 accepts anything until "("; any other kind is
// a calculation. Kind 32 does not require the parentheses to close. A text
// that opens with "{" must close with "}". A text read out of braces
// (inbraces) always passes: the braces mark where it ends.
bool isvalidcalc(short kind, const uchar* text, int32_t length, bool inbraces = false);
// Removes the ampersand marks of an option text: every "&" goes and the
// character after it stays unexamined (so "&&" leaves one "&"); the last
// character is never removed.
void checkamps1(strxxx& text);
// The template the script builder matches a line of command cmd against:
// the command's name text followed by its slot words ("%" and the kind
// letter, or a keyword), with every operand the command can have.
std::string scripttemplate(uint16_t cmd);
