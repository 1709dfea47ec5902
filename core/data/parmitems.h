#pragma once
// Tokenised parameter lists as bytes: a count byte, then one item after
// another. An item is a kind byte (bit 7 set: a 16-bit big-endian length
// follows, else an 8-bit length) and that many bytes of data. A list of kind
// 63 has one more byte, the window mode, between the first item's header and
// its data. Lists and the data manager read the items of command parameters
// here; the tokeniser that makes them is engine/parmlist.h.
//
// Every reader here takes the bytes with their length and never reads past
// it: stored lists come from files and messages.

#include <cstdint>
#include <vector>

#include "core/util/handle.h"
#include "platform/types.h"

// A parameter list: a count byte, then each item as a kind byte and a
// length (one byte; or, with bit 7 of the kind byte set, 16 bits) and the
// data. A list of kind 63 has the window mode byte between the first item's
// header and its data (not counted in its length).
inline constexpr uchar kItemLongLength = 0x80;
inline constexpr int32_t kMaxItems = 255;
inline constexpr int32_t kMaxShortItem = 255;
inline constexpr int32_t kMaxLongItem = 65535;

// Item kinds.
enum : short {
  kItemSquare = 0,
  kItemCalc = 1,
  kItemFieldRef = 2,    // a calculation that is exactly one field reference token
  kItemFieldList = 12,  // field list item
  kItemQuery = 13,      // query item
  kItemEmpty = 16,      // no data
  kItemParenRef = 20,   // 0x05, a field reference token, 0x06 (query values only)
  kItemCalcParm = 28,
  kItemDoMethod = 44,   // Do method target
};

inline constexpr short kParmSkip = kItemEmpty;
inline constexpr short kParmFieldRef = kItemFieldRef;

// Errors of building a list.
inline constexpr int16_t kErrTokTooManyItems = 826;  // a parameter list of more than 255 items
inline constexpr int16_t kErrTokItemTooLong = 832;   // a parameter list item over 65,535 bytes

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
// Items first to first + count - 1 of a list in one walk, each as
// getparmlistitem (without a mode byte or the last count) gives it: found,
// kind, offset of the data and its length; an item that does not exist is
// not found. Answers how many were found.
struct parmlistitem {
  bool found = false;
  short kind = 0;
  int32_t offset = 0;
  int32_t length = 0;
};
short getparmlistitems(const uchar* list, int32_t length, short first, short count, parmlistitem* out);
// The total length of the list that starts at offset (count byte, headers
// and data of all its items), cut to end when an item runs past it.
int32_t getparmlistlen(const uchar* bytes, int32_t offset, int32_t end);
// The same, false when the list is cut short (an item runs past end).
bool parmlistextent(const uchar* bytes, int32_t offset, int32_t end, int32_t& length);
// Removes item n in place, moving the following bytes down and decreasing
// the count; newLength receives the shorter length. A list with fewer than
// n items is left unchanged.
void delparmlistitem(short n, uchar* list, int32_t length, uchar firstHasMode, int32_t& newLength);
// A copy of a list without its first n items (the parameters a call passes
// on after its own), in rest; rest is empty when there is no list or no item
// is left, for a list of no items is no list.
void parmlistafter(const uchar* list, int32_t length, short n, std::vector<uchar>& rest);
// Appends an item (with a long header from 256 bytes of data) and increases
// the count; a null or empty handle first becomes a list with count 0. 0,
// or kErrTokTooManyItems for a 256th item or kErrTokItemTooLong for data over
// 65,535 bytes (the list is then unchanged).
int16_t addparmlistitem(short kind, const uchar* data, int32_t length, handle& list);
// Replaces item n's kind and data, moving the following items. A long
// header stays long; a short one becomes long from 256 bytes. The first
// item's mode byte (firstHasMode) stays in place. A list with fewer than n
// items is unchanged. 0 or kErrTokItemTooLong.
int16_t repparmlistitem(short n, short kind, const uchar* data, int32_t length, handle& list, uchar firstHasMode);
