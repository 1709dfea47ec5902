#pragma once
// Tokenised parameter lists: a count byte, then one item after another. An
// item is a kind byte (bit 7 set: a 16-bit big-endian length follows, else
// an 8-bit length) and that many bytes of data. A list of kind 63 has one
// more byte, the window mode, between the first item's header and its data.
// The layouts and kinds are in engine/calc/tokens.h.
//
// Every reader here takes the bytes with their length and never reads past
// it: stored lists come from files and messages.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"
#include "engine/calc/tokens.h"

class strxxx;
class str255;
class str80;
struct locptype;

inline constexpr short kParmSkip = kItemEmpty;
inline constexpr short kParmFieldRef = kItemFieldRef;

// While not 0, the separator the untokeniser writes between the items of a
// flat list instead of the locale separator (set by the method-line
// renderer while it builds a line's text).
extern uchar fsch2;

// The item count of the list tokenised last on this thread (read by
// getparmlistitem and evalfldlist on request).
short getlastparmcount();
void setlastparmcount(short n);

// The item count of a list (0 for an empty one).
short getparmlistcount(const uchar* list, int32_t length);
// Locates item n (from 1): its kind, the offset of its data and its length,
// cut to the bytes available. firstHasMode: the first item's data starts
// one byte later (the window mode byte). useLastCount: the count is the
// thread's last parameter count instead of the count byte. False, with
// offset and length 0, when item n does not exist.
bool getparmlistitem(short n, const uchar* list, int32_t length, short& kind, int32_t& offset, int32_t& itemLength,
                     uchar firstHasMode = 0, uchar useLastCount = 0);
// The total length of the list that starts at offset (count byte, headers
// and data of all its items), cut to end when an item runs past it.
int32_t getparmlistlen(const uchar* bytes, int32_t offset, int32_t end);
// The same, false when the list is cut short (an item runs past end).
bool parmlistextent(const uchar* bytes, int32_t offset, int32_t end, int32_t& length);
// Removes item n in place, moving the following bytes down and decreasing
// the count; newLength receives the shorter length. A list with fewer than
// n items is left unchanged.
void delparmlistitem(short n, uchar* list, int32_t length, uchar firstHasMode, int32_t& newLength);
// Appends an item (with a long header from 256 bytes of data) and increases
// the count; a null or empty handle first becomes a list with count 0. 0,
// or kErrTokTooManyItems for a 256th item or kErrTokItemTooLong for data over
// 65,535 bytes (the list is then unchanged).
int16_t addparmlistitem(short kind, const uchar* data, int32_t length, handle& list);
// Tokenises text under a kind and appends the result as an item of that
// kind; the tokeniser's error, or addparmlistitem's.
int16_t addparmlistitemtok(const locptype& loc, short kind, uchar cset, const uchar* text, int32_t length,
                           handle& list);
// Replaces item n's kind and data, moving the following items. A long
// header stays long; a short one becomes long from 256 bytes. The first
// item's mode byte (firstHasMode) stays in place. A list with fewer than n
// items is unchanged. 0 or kErrTokItemTooLong.
int16_t repparmlistitem(short n, short kind, const uchar* data, int32_t length, handle& list, uchar firstHasMode);
int16_t repparmlistitemtok(const locptype& loc, short n, short kind, uchar cset, const uchar* text, int32_t length,
                           handle& list, uchar firstHasMode);

// Finds in text the delimiter character followed, after blanks and tabs,
// by the characters of word (compared byte for byte): delimiterPos is the
// 1-based position of the delimiter, afterPos the position after the word.
// False when there is none.
bool FindDelimiterWord(const str255& text, uchar delimiter, const str80& word, short& delimiterPos, short& afterPos);
// Looks at the head text of an open-window list for "/" and a mode word
// (resources 8210, 8211, 8212, 8217, compared in upper case): when found the
// mode byte is set, length becomes that of the text before the "/" and
// removed that of the "/" and the word. Otherwise the mode is 38.
void tokOpenWindow(const uchar* text, int32_t start, int32_t& length, uchar& mode, short& removed);
// Writes "/" and the mode word for modes 39 to 42 (nothing otherwise).
void untokOpenWindow(uchar mode, hptr& out);

// Tokenises a parameter list of a kind from start to end into out. A
// caller's terminator ends lists of kind 9 and of field-list items (end is
// then set to it). Records the item count as the thread's last parameter
// count. Kinds outside 3 to 11 and 60 to 65, and an empty range, write
// nothing. 0 or an error code with its range.
int16_t tokparmlist(const locptype& loc, short kind, const uchar* text, int32_t start, int32_t& end,
                    const strxxx* terminators, int32_t& errstart, int32_t& errend, hptr& out);
// Writes the text (or, with exam, the examination map) of a list of a kind
// held in bytes from start to end.
void untokparmlist(uchar exam, const locptype& loc, short kind, const uchar* bytes, int32_t start, int32_t& end,
                   hptr& out);

// The Do method target (item kind 44) of a text, and its text back.
void parseDoMethod(const uchar* text, int32_t length, handle& out);
void untokDoMethod(uchar exam, const uchar* data, int32_t length, hptr& out);
