#pragma once
// The national sort order: the order in which national character data
// sorts. Each native character has an order weight (0 to 255, all
// different); texts order by the weights of their characters, a text that is
// the start of another sorting first.
//
// The default ordering keeps the letters of the alphabet together: a letter
// with an accent or other mark sorts right after the plain letter, ligatures
// (ae, oe) and letters with a stroke after the marked forms of their first
// letter, the sharp s with s; the capital letter sorts before the small one.
// Other characters keep the order of their Unicode code points, the ASCII
// characters first.
//
// An ordering is 512 bytes: the ordering itself (place i holds the character
// that sorts in place i, place 0 holds 0) and the ranks worked out from it
// (the first place 0 to 254 of each character, 255 for a character found in
// none of them). The ranks are never taken from outside. Characters of the
// same rank compare alike.

#include <cstdint>

#include "platform/types.h"

class NATordering {
 public:
  // The default ordering.
  NATordering();

  // The rank of a character.
  uchar weight(uchar c) const { return mWeights[c]; }
  const uchar* weights() const { return mWeights; }
  // Orders two native texts: -1 when a sorts first, 0 when equal, 1 when
  // after. At the first place where the ranks differ the higher rank is
  // greater; a text that is the start of the other sorts first.
  int16_t compare(const uchar* a, int32_t na, const uchar* b, int32_t nb) const;

  // Back to the default ordering (setDefaultOrdering), and the ranks worked
  // out again from the ordering (createReverseOrdering).
  void setDefaultOrdering();
  void createReverseOrdering();
  // Equal when all 512 bytes are.
  bool operator==(const NATordering& o) const;

  // The disk form kept in a data file's sort-order block: the ordering, the
  // character at each of the 256 places.
  void diskOrderingValue(uchar* out) const;
  void setFromDiskOrderingValue(const uchar* in);

  // The default ordering shared by the whole program: the localised
  // groups of natinit when the resources give any (string 760), else the
  // alphabet's order above.
  static NATordering* getdefault();

 private:
  uchar mOrdering[256];
  uchar mWeights[256];
};

// The default ordering the localised resources give: the characters 1 to
// 255 in code order, then for each of resource strings 760, 761, ... up to
// the first empty one, its characters gathered, in the string's order,
// where the first of them stood. ordering[0] is 0, ordering[1..255] the
// characters in sort order. A character the table no longer holds (0, or
// one given twice) is passed over, so the table always holds each
// character once. read gives a resource string (null: the catalogue's).
class strxxx;
inline constexpr int32_t kResOrderingGroups = 760;
using natreader = void (*)(int32_t number, strxxx& text);
void natinit(uchar* ordering, natreader read = nullptr);
