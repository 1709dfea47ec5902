#pragma once
// The text form of query operator kinds: the words that stand for each
// kind of comparison in query lines (string resource 22100 + kind, several
// alternatives separated by "$", an optional prefix ended by "$$"), walked
// in a fixed order, and the one-item query lists built from a kind and a
// value.

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

class strxxx;

using qtptype = int32_t;

class qtpstruct {
 public:
  // The first resource of the words; kind k has resource kWordBase + k.
  static constexpr int32_t kWordBase = 22100;
  // Kinds from this on have no words.
  static constexpr qtptype kFirstWordless = 51;

  // Kinds 1 to 4 and 10 to 29 are query items.
  static bool isitem(qtptype t) { return (t >= 1 && t <= 4) || (t >= 10 && t <= 29); }
  // Kinds 20 to 29 are OR items.
  static bool isoritem(qtptype t) { return t >= 20 && t <= 29; }
  // Whether a kind takes a value: 1 to 4, 10 to 15, 19 to 21, 23 to 29.
  static bool needsvalue(qtptype t) {
    return (t >= 1 && t <= 4) || (t >= 10 && t <= 15) || (t >= 19 && t <= 21) || (t >= 23 && t <= 29);
  }

  // The first word of the current kind (empty for kinds from 51 on);
  // noPrefix drops a prefix ended by "$$".
  void getstring(strxxx& s, uchar noPrefix) const;
  // The next word: the next alternative of the current kind, else the first
  // word of the next kind in the fixed order (0, 11, 13, 14, 20, 10, 12, 22,
  // 16, 21, 15, 23, 24, 25, 17, 26, 27, 28, 29, 40, 41, 1, 3, 2, 4), passing
  // over kinds without words and, with itemsOnly, kinds that are not items.
  // Sets type; false after the last.
  bool nextstring(strxxx& s, uchar itemsOnly);

  // A list of one query item: count 1, kind 13, length (value length + 2),
  // the kind, the value kind and at most 250 value bytes.
  static void makequerylist(qtptype t, short valueKind, const uchar* value, int32_t length, handle& out);

  // Reads the entry at index of a search line's query text (a count byte,
  // then entries of a tag byte, a length byte L and L bytes) and advances
  // index. A query item (tag 13) sets the kind from its first byte, the
  // calculation kind from its second and the value (a new block) from the
  // rest; another entry leaves the kind, gives calculation kind 0 and no
  // value. Past the last entry (or at an entry cut short) index returns to
  // 0 and the answer is false.
  bool nextqueryitem(short& index, const uchar* text, int32_t length, short& calckind, handle& value);

  qtptype type = 0;       // the current kind
  int32_t value = 0;
  int16_t position = 0;   // alternatives of the current kind given so far (0: none)

 private:
  int16_t mOrder = -1;    // index of the current kind in the fixed order
};
