#pragma once
// Resource strings: every user-visible text of the program that is not
// stored in a library is a numbered text of the resource catalogue. A number
// without a text reads as the empty text, never as an error.

#include <cstdint>

#include <string>

#include "core/text/strxxx.h"
#include "platform/types.h"

class zmfatal;

// The text of a number in the platform set, cut to the string's capacity.
void rstr(int32_t n, strxxx& s);
// The same, marked platform set.
void rstro(int32_t n, strxxx& s);
// The same, then converted to cset; gives the result of the conversion.
bool rstr(int32_t n, strxxx& s, uchar cset);

// The text of an error code (less the offset 100000 a recorded error
// carries): its own message when the code is above 99 and has one, else
// message 1501 with the code's number ("Error 42"), so that an error never
// reads as nothing at all.
void errortext(int32_t code, strxxx& s);

// The number formed by the trailing digits of s (never its first character);
// s is cut before them and the blanks in front of them. 0 and s unchanged
// when s does not end with a digit.
int32_t getrstrnumber(strxxx& s);
// The first four characters of a resource text as a four-character code.
uint32_t getFinderType(short n);
// Appends positioned column headings to out: the marker text (resource
// resmarks) has a "$" at the first character of each column of the heading
// text (resource restext); cols[1..] give the positions.
void AdjustListHeadings(short restext, short resmarks, const short* cols, str255& out, uchar escform);
void AdjustListHeadings(const strxxx& text, const strxxx& marks, const short* cols, str255& out, uchar escform);
// Removes the ampersand markers of a menu text.
void checkamps(strxxx& s);
// The first parameter delimiter of a text (a comma; 0 when none), and
// whether the character at pos is one.
short posparameterdelimiter(const strxxx& s);
bool isparameterdelimiter(short pos, const strxxx& s);
bool alphach(uchar ch, uchar cset);
void api_initcasearray(uchar upper, uchar* array);
// Sounds the beep unless the program is in the background.
void bellp();
// True when the system offers at least what the given system version offers.
bool isMacOS(int32_t version);
inline bool controlduplicates(uchar flag) { return flag == 0; }
// Waits until the program is the front process.
void waitUntilFront();

// The message shown for a fatal error: resource text 236 with the error's own
// text (the extra text, else the resource text of the code) put in place of
// its "$". Platform character set.
std::string fatalmessage(const zmfatal& err);

// The text that goes with an error code on error paths (starts empty, code 0).
// Only touched by the stack that holds the execution turn (see threadCritical).
extern str255 errstring;
