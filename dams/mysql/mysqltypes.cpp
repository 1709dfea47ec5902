// The MySQL access module's type mapping: default rows read from the
// bundle's resources, the ordered search for a field type in a type text,
// the row search for a program type, and server columns to program types.

#include "dams/mysql/mysqltypes.h"

#include <cctype>
#include <cstdlib>

#include "dams/common/damtext.h"

namespace {

constexpr int32_t kResTypeNames = 2090;
constexpr int32_t kResDefaultRows = 4200;
constexpr int kDefaultRowCount = 20;
constexpr int32_t kUnknownType = 126;
constexpr int16_t kAnySubtype = 255;
constexpr int16_t kShortBit = 32, kPlacesMask = 0x1f, kFloating = 24;
constexpr uint32_t kFlagUnsigned = 0x20, kFlagBinary = 0x80;

// Field types of the client library, by number.
enum : int32_t {
  kDecimal = 0, kTiny = 1, kShort = 2, kLong = 3, kFloat = 4, kDouble = 5, kNull = 6, kTimestamp = 7,
  kLongLong = 8, kInt24 = 9, kDate = 10, kTime = 11, kDateTime = 12, kYear = 13, kNewDate = 14, kBit = 16,
  kNewDecimal = 246, kEnum = 247, kSet = 248, kTinyBlob = 249, kMediumBlob = 250, kLongBlob = 251, kBlob = 252,
  kVarString = 253, kString = 254, kGeometry = 255,
};

using damtext::res;
using damtext::upper;

bool holds(const std::string& text, int32_t id) {
  const std::string name = res(id);
  return !name.empty() && text.find(name) != std::string::npos;
}

int32_t typeOfName(const std::string& s) {
  static const struct { const char* name; int32_t type; } kTypes[] = {
      {"kCharacter", 21}, {"kInteger", 26}, {"kNumber", 25}, {"kBoolean", 22}, {"kDate", 23},
      {"kPicture", 27},   {"kBinary", 28},  {"kList", 29},   {"kRow", 36},     {"kObject", 37},
      {"kFieldreference", 32}, {"kItemref", 33}, {"kSequence", 24}};
  for (const auto& t : kTypes)
    if (s == t.name) return t.type;
  return kUnknownType;
}

int16_t subtypeOfName(const std::string& s) {
  static const struct { const char* name; int16_t subtype; } kSubtypes[] = {
      {"kSimplechar", 0}, {"kNatchar", 1}, {"kShortint", 32}, {"kLongint", 0}, {"k0dpShortnum", 32},
      {"k2dpShortnum", 34}, {"kFloatdp", 24}, {"k0dp", 0}, {"k1dp", 1}, {"k2dp", 2}, {"k3dp", 3},
      {"k4dp", 4}, {"k5dp", 5}, {"k6dp", 6}, {"k7dp", 7}, {"k8dp", 8}, {"k10dp", 10}, {"k12dp", 12},
      {"k14dp", 14}, {"kDate1900", 0}, {"kDate1980", 1}, {"kDate2000", 2}, {"kTime", 6}};
  for (const auto& t : kSubtypes)
    if (s == t.name) return t.subtype;
  return kAnySubtype;
}

int32_t places(int16_t subtype) {
  const int32_t p = subtype & kPlacesMask;
  return p == kFloating ? 0 : p;
}

}  // namespace

int32_t getFieldTypeFromMySqlType(const std::string& text) {
  const std::string t = upper(text);
  // The order matters: a longer name is sought before one it contains.
  static const struct { int32_t res; int32_t code; } kOrder[] = {
      {2100, kDecimal}, {2097, kDecimal}, {2101, kTiny}, {2102, kShort}, {2103, kInt24}, {2104, kLongLong},
      {2105, kLong}, {2106, kFloat}, {2107, kDouble}, {2108, kTimestamp}, {2109, kDateTime}, {2110, kDate},
      {2111, kTime}, {2112, kYear}, {2113, kEnum}, {2114, kSet}, {2115, kTinyBlob}, {2116, kMediumBlob},
      {2117, kLongBlob}, {2118, kBlob}, {2092, kTinyBlob}, {2093, kMediumBlob}, {2094, kLongBlob},
      {2095, kVarString}, {2099, kVarString}, {2098, kString}, {2119, kGeometry}, {2096, kTiny}};
  for (const auto& o : kOrder)
    if (holds(t, o.res)) return o.code;
  return holds(t, kResTypeNames) ? kBit : kNull;
}

std::string getMySqlTypeFromFieldType(int32_t code) {
  int32_t id = 0;
  switch (code) {
    case kDecimal: case kNewDecimal: id = 2100; break;
    case kTiny: id = 2101; break;
    case kShort: id = 2102; break;
    case kLong: id = 2105; break;
    case kFloat: id = 2106; break;
    case kDouble: id = 2107; break;
    case kNull: id = 2091; break;
    case kTimestamp: id = 2108; break;
    case kLongLong: id = 2104; break;
    case kInt24: id = 2103; break;
    case kDate: case kNewDate: id = 2110; break;
    case kTime: id = 2111; break;
    case kDateTime: id = 2109; break;
    case kYear: id = 2112; break;
    case kBit: id = 2090; break;
    case kEnum: id = 2113; break;
    case kSet: id = 2114; break;
    case kTinyBlob: id = 2115; break;
    case kMediumBlob: id = 2116; break;
    case kLongBlob: id = 2117; break;
    case kBlob: id = 2118; break;
    case kVarString: id = 2099; break;
    case kString: id = 2098; break;
    case kGeometry: id = 2119; break;
    default: return "UNKNOWN";
  }
  return res(id);
}

std::vector<MySqlTypeMapping> mysqlDefaultMappings() {
  std::vector<MySqlTypeMapping> rows;
  for (int i = 0; i < kDefaultRowCount; ++i) {
    const std::string line = res(kResDefaultRows + i);
    const size_t c1 = line.find(','), c2 = c1 == std::string::npos ? c1 : line.find(',', c1 + 1),
                 c3 = c2 == std::string::npos ? c2 : line.find(',', c2 + 1);
    if (c3 == std::string::npos) continue;
    MySqlTypeMapping m;
    m.type = typeOfName(line.substr(0, c1));
    m.subtype = subtypeOfName(line.substr(c1 + 1, c2 - c1 - 1));
    const std::string len = line.substr(c2 + 1, c3 - c2 - 1);
    char* end = nullptr;
    const long n = len.empty() ? 0 : std::strtol(len.c_str(), &end, 10);
    m.length = (len.empty() || *end) ? 0 : n == 0 ? -1 : static_cast<int32_t>(n);
    m.text = upper(line.substr(c3 + 1));
    m.code = getFieldTypeFromMySqlType(m.text);
    rows.push_back(m);
  }
  return rows;
}

bool mapZemraToMySql(const std::vector<MySqlTypeMapping>& rows, int32_t type, int16_t subtype, int32_t length,
                      std::string& text, int32_t& code) {
  text = "UNKNOWN";
  for (const MySqlTypeMapping& r : rows) {
    if (r.type != type) continue;
    bool serves = false;
    int32_t number = length;
    switch (type) {
      case kExtTypeNumber:
        if (subtype == kFloating) {
          serves = r.subtype == kFloating;
        } else {
          serves = places(r.subtype) >= places(subtype) && (r.subtype & kShortBit) == (subtype & kShortBit);
          number = places(subtype);
        }
        break;
      case kExtTypeInteger: serves = (r.subtype & kShortBit) == (subtype & kShortBit); break;
      case 24: serves = true; break;
      case kExtTypeDate:
        serves = (subtype >= 3 && subtype <= 5) ? r.subtype >= kAnySubtype : r.subtype >= subtype;
        break;
      default:
        serves = r.subtype >= subtype &&
                 (r.length == 0 || static_cast<uint32_t>(r.length) >= static_cast<uint32_t>(length));
        break;
    }
    if (!serves) continue;
    text = r.text;
    const size_t dollar = text.find('$');
    if (dollar != std::string::npos) text.replace(dollar, 1, std::to_string(number));
    code = r.code;
    return true;
  }
  return false;
}

MySqlColumnType mapMySqlToZemra(int32_t fieldType, int64_t length, int32_t decimals, uint32_t flags,
                                  int32_t lobChunk) {
  const bool isUnsigned = flags & kFlagUnsigned;
  const auto decimalSubtype = static_cast<int16_t>(decimals < 15 ? decimals : kFloating);
  switch (fieldType) {
    case kDecimal: return {kExtTypeNumber, decimalSubtype, 8, kCDouble};
    case kNewDecimal: return {kExtTypeNumber, decimalSubtype, 66, kCDouble};
    case kTiny:
      if (isUnsigned) return {kExtTypeInteger, kShortBit, 1, kCUTiny};
      if (length == 1) return {kExtTypeBoolean, 0, 1, kCBit};
      return {kExtTypeNumber, kShortBit, 8, kCExtended};
    case kShort: return {kExtTypeInteger, 0, 4, isUnsigned ? kCUShort : kCShort};
    case kYear: return {kExtTypeInteger, 0, 4, kCUShort};
    case kLong: case kInt24: return {kExtTypeInteger, 0, 4, isUnsigned ? kCLong : kCULong};
    case kFloat: return {kExtTypeNumber, kFloating, 4, kCFloat};
    case kDouble: return {kExtTypeNumber, kFloating, 8, kCDouble};
    case kTimestamp: case kDateTime: return {kExtTypeDate, 4, 36, kCTimestamp};
    case kDate: case kNewDate: return {kExtTypeDate, 1, 36, kCDate};
    case kTime: return {kExtTypeDate, 6, 36, kCTime};
    case kLongLong: return {kExtTypeCharacter, 0, 21, kCChar};
    case kEnum: case kSet: case kVarString: case kString:
      return {kExtTypeCharacter, 0, static_cast<int32_t>(length), kCChar};
    case kTinyBlob: case kMediumBlob: case kLongBlob: case kBlob: case kGeometry: {
      const int32_t n = length <= 0 || length > INT32_MAX ? lobChunk : static_cast<int32_t>(length);
      if (flags & kFlagBinary) return {kExtTypeBinary, static_cast<int16_t>(length), n, kCBinary};
      return {kExtTypeCharacter, static_cast<int16_t>(length), n, kCChar};
    }
    default: return {kExtTypeCharacter, 0, 0, kCChar};
  }
}

void getPreconstsForffttype(int32_t type, int16_t subtype, int32_t& typeConstant, int32_t& subtypeConstant) {
  switch (type) {
    case 21: typeConstant = 30; break;
    case 22: typeConstant = 34; break;
    case 23: typeConstant = 33; break;
    case 24: typeConstant = 35; break;
    case 25: typeConstant = 32; break;
    case 26: typeConstant = 31; break;
    case 27: typeConstant = 36; break;
    case 28: typeConstant = 38; break;
    case 29: typeConstant = 37; break;
    case 32: typeConstant = 40; break;
    case 33: typeConstant = 39; break;
    case 36: typeConstant = 41; break;
    case 37: typeConstant = 42; break;
    case 38: typeConstant = 43; break;
    default: typeConstant = 0; break;
  }
  subtypeConstant = 0;
  if (type == 21) {
    subtypeConstant = subtype == 0 ? 50 : subtype == 1 ? 51 : 0;
  } else if (type == 23) {
    subtypeConstant = subtype == 0 ? 80 : subtype == 1 ? 81 : subtype == 2 ? 82 : subtype == 6 ? 83 : 84;
  } else if (type == 26) {
    subtypeConstant = (subtype & kShortBit) ? 56 : 55;
  } else if (type == 25) {
    const int32_t p = subtype & kPlacesMask;
    if (p == kFloating) subtypeConstant = 60;
    else if (!(subtype & kShortBit) && p <= 6) subtypeConstant = 61 + p;
    else if (!(subtype & kShortBit) && (p == 8 || p == 10 || p == 12 || p == 14)) subtypeConstant = 61 + p;
    else if ((subtype & kShortBit) && p == 0) subtypeConstant = 78;
    else if ((subtype & kShortBit) && p == 2) subtypeConstant = 79;
  }
}

std::string longlongToStr(uint64_t value, bool isSigned) {
  const bool negative = isSigned && static_cast<int64_t>(value) < 0;
  uint64_t v = negative ? ~value + 1 : value;
  std::string digits;
  do {
    digits.insert(digits.begin(), static_cast<char>('0' + v % 10));
    v /= 10;
  } while (v);
  return negative ? "-" + digits : digits;
}
