#pragma once
// What the built-in engine's two modules share: the SQL type text of a
// type, subtype and length (the object module's type text call, the
// old-style module's message 14), and the catalogue items the engine's
// table, column and key nodes hold, read node by node.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "sdk/extcomp.h"

namespace zmsqltypes {

inline constexpr int16_t kPlacesMask = 0x1f;     // the decimal places of a number's subtype
inline constexpr int16_t kShortFlag = 0x20;      // a short number or a short integer
inline constexpr int16_t kMaxFixedPlaces = 14;   // above: a floating number
inline constexpr int16_t kDateKindMask = 7;

inline std::string typetext(int32_t type, int16_t subtype, int32_t length) {
  char buf[64];
  const int16_t dp = static_cast<int16_t>(subtype & kPlacesMask);
  switch (type) {
    case kExtTypeCharacter:
      std::snprintf(buf, sizeof buf, subtype == 1 ? "NATIONAL CHARACTER VARYING(%d)" : "VARCHAR(%d)",
                    static_cast<int>(length));
      break;
    case kExtTypeBoolean: std::snprintf(buf, sizeof buf, "BIT"); break;
    case kExtTypeDate: {
      const int s = subtype & kDateKindMask;
      std::snprintf(buf, sizeof buf, "%s",
                    s == 0 ? "DATE(1900..1999)" : s == 1 ? "DATE" : s == 2 ? "DATE(2000..2099)"
                                                  : s == 6 ? "TIME" : "TIMESTAMP");
      break;
    }
    case 24: std::snprintf(buf, sizeof buf, "SEQUENCE"); break;
    case kExtTypeNumber:
      if ((subtype & kShortFlag) && dp == 0) std::snprintf(buf, sizeof buf, "SMALLINT");
      else if (dp > kMaxFixedPlaces) std::snprintf(buf, sizeof buf, "FLOAT");
      else std::snprintf(buf, sizeof buf, "DECIMAL(15,%d)", dp <= 6 ? dp : dp + (dp & 1));
      break;
    case kExtTypeInteger: std::snprintf(buf, sizeof buf, "%s", (subtype & kShortFlag) ? "TINYINT" : "INTEGER"); break;
    case kExtTypePicture: std::snprintf(buf, sizeof buf, "PICTURE"); break;
    case kExtTypeBinary: std::snprintf(buf, sizeof buf, "VARBINARY"); break;
    case kExtTypeList: std::snprintf(buf, sizeof buf, "LIST"); break;
    case kExtTypeObject: std::snprintf(buf, sizeof buf, "OBJECT"); break;
    default: std::snprintf(buf, sizeof buf, "VARCHAR(2047)"); break;
  }
  return buf;
}

// One catalogue answer: a table, a column or a key.
struct catitem {
  std::string name, other;  // table or column name; description or index name
  int32_t type = 0, length = 0, position = 0;
  int16_t subtype = 0;
  uint8_t nulls = 0, indexed = 0, unique = 0;
};

// Node layouts of the engine's catalogue chains (the first word of each
// node is the number of the next).
inline catitem tablenode(const uint8_t* b) {
  catitem it;
  it.name.assign(reinterpret_cast<const char*>(b + 5), b[4]);
  return it;
}
inline catitem columnnode(const uint8_t* b) {
  catitem it;
  it.name.assign(reinterpret_cast<const char*>(b + 5), b[4]);
  int16_t type = 0;
  std::memcpy(&type, b + 260, 2);
  it.type = type;
  std::memcpy(&it.length, b + 262, 4);
  int32_t sub = 0;
  std::memcpy(&sub, b + 266, 4);
  it.subtype = static_cast<int16_t>(sub);
  it.nulls = b[270];
  it.indexed = b[271];
  it.other.assign(reinterpret_cast<const char*>(b + 273), b[272]);
  return it;
}
inline catitem keynode(const uint8_t* b) {
  catitem it;
  it.name.assign(reinterpret_cast<const char*>(b + 4), strnlen(reinterpret_cast<const char*>(b + 4), 128));
  it.other.assign(reinterpret_cast<const char*>(b + 132), strnlen(reinterpret_cast<const char*>(b + 132), 128));
  int16_t pos = 0;
  std::memcpy(&pos, b + 260, 2);
  it.position = pos;
  return it;
}

// Walks a chain from its first node: node(number) gives a node's bytes
// (null ends the walk), each(bytes) takes them.
template <class Node, class Each>
void walk(uint32_t first, Node node, Each each) {
  for (uint32_t n = first; n;) {
    const uint8_t* b = node(n);
    if (!b) break;
    each(b);
    uint32_t next = 0;
    std::memcpy(&next, b, 4);
    n = next;
  }
}

}  // namespace zmsqltypes
