#pragma once
// The method name index of a method group: a RAM index that finds a method
// by name or by attribute number without reading every method name. A file
// of its own because its keys depend on the notation's attribute names.
//
// Stored form (the group's index value), the RAM index block of kind 1:
//   0  4  item count, big-endian
//   4  2  1, big-endian
//   6  2  0
//   8     count x 10 bytes: a 6-byte key, then the method number (BE32)
// Items sort by their 10 bytes as unsigned values (key, then method
// number); an identical item is never stored twice.
//
// Keys:
//   plain name      its first 6 characters (internal set), upper case,
//                   zero-padded: "$Print" -> 24 50 52 49 4E 54
//   attribute name  01 00, attribute number (BE16), second attribute (BE16):
//                   the second name after the separator, -1 when the name
//                   ended in "()" and had no second name, else 0
// Only the part of a name up to and including "[" is keyed; without "[" a
// trailing "()" is dropped first, and a plain name is keyed up to the
// notation separator (sepch). Since plain keys hold only 6 characters, a
// lookup walks the items of one key and compares the full stored names.

#include <cstdint>

#include "core/data/ramindex.h"
#include "platform/types.h"

class strxxx;

// What the index makes of a method name (in the internal character set).
struct procname {
  int32_t keyed = 0;     // length of the keyed part
  bool parens = false;   // a trailing "()" was dropped
  bool attrib = false;   // attribute form: att and second are the key
  short att = 0;         // attribute number of the first part
  short second = 0;      // second attribute number; -1 for "()"; 0 none
  bool hassecond = false;  // the name names a second attribute
};

// Splits a name as the index keys it. A name in attribute form begins with
// "$", names a known attribute and may name a second known attribute after
// the separator; anything else is a plain name.
procname parseprocname(const uchar* chars, int32_t length);

class procnameindex : public ramindexchar {
 public:
  static constexpr short kKeylen = 6;
  static constexpr short kKind = 1;
  // The byte 0 of an attribute key (no name begins with character 1).
  static constexpr uchar kAttribMark = 1;

  // Works in the group's index block (an empty handle gets an empty index).
  explicit procnameindex(handle& block) : ramindexchar(block, kKeylen, mKey) {}

  // The key of a name (internal set) into the key buffer, with the method
  // number behind it.
  void setname(const uchar* chars, int32_t length, int32_t methodno);
  void setname(const strxxx& name, int32_t methodno);
  // The same for a name already parsed (pn = parseprocname of the name).
  void setname(const uchar* chars, const procname& pn, int32_t methodno);
  // The attribute key (att, second) with the method number behind it.
  void setattrib(short att, short second, int32_t methodno);

  // Adds or removes the item of a non-empty name (internal set).
  void addname(const strxxx& name, int32_t methodno);
  void delname(const strxxx& name, int32_t methodno);

  // The method number of the first item of the attribute key (att, second),
  // or -1.
  int32_t findattrib(short att, short second);
  // Steps through the items of the key in the key buffer (set it with
  // setname first): pos -1 starts; true and the method number of the next
  // item with that key, false at the end.
  bool nextwithkey(int32_t& pos, int32_t& methodno);

  const uchar* key() const { return mKey; }

  using ramindex::addindex;
  using ramindex::delindex;
  using ramindex::findindex;

 private:
  uchar mKey[kKeylen + 4] = {};
};
