#pragma once
// Tokenising and writing parameter lists: command parameters, the field
// lists of the SQL-building functions, query lines and Do method targets.
// The byte form of the lists and the readers of their items are
// core/data/parmitems.h; the token layouts are in engine/calc/tokens.h.
//
// Every reader here takes the bytes with their length and never reads past
// it: stored lists come from files and messages.

#include <cstdint>

#include "core/data/parmitems.h"
#include "core/util/handle.h"
#include "engine/calc/tokens.h"
#include "platform/types.h"

class strxxx;
class str255;
class str80;
struct locptype;

// While not 0, the separator the untokeniser writes between the items of a
// flat list instead of the locale separator (set by the method-line
// renderer while it builds a line's text). Only touched by the stack that
// holds the execution turn (see threadCritical).
extern uchar fsch2;

// Tokenises text under a kind and appends the result as an item of that
// kind; the tokeniser's error, or addparmlistitem's.
int16_t addparmlistitemtok(const locptype& loc, short kind, uchar cset, const uchar* text, int32_t length,
                           handle& list);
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
