// The tables between SQL type names and field types.

#include "sql/engine/sqltypes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "core/text/strxxx.h"
#include "core/util/resources.h"

namespace {

// Translates between SQL type names, field types and the type codes of the parse tree. The names
// are string resources numbered from this constant, and the enum below gives each one's offset, so
// resources and enum must keep the same order. GetFinfoForSQLType goes from name to field type and
// GetSQLTypeForFinfo goes back. sqlcolumntype takes a tree code to its name, passes that through
// GetFinfoForSQLType, and then adjusts length and subtype.
constexpr int32_t kFirstTypeName = 8760;
constexpr int32_t kLastTypeName = 8859;
// Serves both as the length of character types given without one and as the largest length
// GetLengthForSQLCharType accepts.
constexpr int32_t kUnboundedText = 100000000;
constexpr short kFloating = 24;
// A single bit that is combined with a count of decimals: 2 decimals with the flag make 34.
constexpr short kShortFlag = 32;

// Names 8760 + offset, by the offsets the tables use.
enum : int16_t {
  // These are places in the name table, not field types: kDateName is an offset for name(), kDate
  // a type for of().
  kChar = 0, kNational = 1, kNumberName = 2, kBit = 3, kDateName = 4, kTimeName = 5, kSequenceName = 6,
  kPictureName = 7, kBinaryName = 8, kTimestamp = 9, kTinyint = 14, kSmallint = 15, kIntegerName = 16,
  kFloat = 17, kVarchar = 18, kListName = 19, kRowName = 21, kObjectName = 22,
};

finfotype of(ffttype t, short sub = 0, int32_t len = 0) {
  finfotype f;
  f.type = t;
  f.subtype = sub;
  f.length = len;
  return f;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

std::string name(int16_t offset) {
  str255 s;
  rstr(kFirstTypeName + offset, s);
  return std::string(s.view());
}

}  // namespace

// Returns the offset of the name, or -1 if it is unknown. finfo is overwritten in either case, so
// a caller that must tell an unknown name from a character type has to look at the result. Only
// the argument is upper-cased, so a resource name matches only if it is stored in capitals.
int16_t GetFinfoForSQLType(const std::string& text, finfotype& finfo) {
  const std::string want = upper(text);
  int16_t found = -1;
  for (int32_t n = kFirstTypeName; n <= kLastTypeName && found < 0; ++n) {
    // Offsets 13 and 20 are passed over before the empty test, so they can neither match nor end
    // the search.
    if (n == 8773 || n == 8780) continue;
    const std::string s = name(static_cast<int16_t>(n - kFirstTypeName));
    // The first empty name ends the table. As this comes before the comparison, an empty argument
    // never matches and gets the default type.
    if (s.empty()) break;
    if (s == want) found = static_cast<int16_t>(n - kFirstTypeName);
  }
  switch (found) {
    case kChar: finfo = of(kCharacter, 0, kUnboundedText); break;
    case kNational: finfo = of(kCharacter, 1, kUnboundedText); break;
    case kNumberName: case kFloat: finfo = of(kNumber, kFloating); break;
    case kBit: finfo = of(kBoolean); break;
    case kDateName: finfo = of(kDate, 1); break;
    case kTimeName: finfo = of(kDate, 6); break;
    case kSequenceName: finfo = of(kSequence); break;
    case kPictureName: finfo = of(kPicture); break;
    case kBinaryName: finfo = of(kBinary, 0, 0); break;
    case kTimestamp: finfo = of(kDate, 4); break;
    case kTinyint: finfo = of(kInteger, kShortFlag); break;
    case kSmallint: finfo = of(kNumber, kShortFlag); break;
    case kIntegerName: finfo = of(kInteger, 0); break;
    case kListName: finfo = of(kList, kFloating); break;
    case kRowName: finfo = of(kList, 1); break;
    case kObjectName: finfo = of(kObject, 0); break;
    // Takes in kVarchar and any other offset without a case, as well as -1.
    default: finfo = of(kCharacter, 0, kUnboundedText); break;
  }
  return found;
}

// Not an exact inverse, because a name carries neither length nor decimals: a number with subtype
// 2 gives the name at kNumberName, which reads back as kFloating.
std::string GetSQLTypeForFinfo(const finfotype& f) {
  switch (f.type) {
    case kCharacter: return name(f.subtype == 1 ? kNational : kVarchar);
    case kBoolean: return name(kBit);
    case kDate: return name(f.subtype >= 0 && f.subtype <= 2 ? kDateName : f.subtype == 6 ? kTimeName : kTimestamp);
    case kSequence: return name(kSequenceName);
    case kNumber: return name(f.subtype == kShortFlag ? kSmallint : f.subtype == kFloating ? kFloat : kNumberName);
    case kInteger: return name(f.subtype == kShortFlag ? kTinyint : kIntegerName);
    case kPicture: return name(kPictureName);
    case kBinary: return name(kBinaryName);
    case kList: return name(kListName);
    case kRow: return name(kRowName);
    case kObject: return name(kObjectName);
    default: return name(kVarchar);
  }
}

int32_t GetLengthForSQLCharType(const std::string& text) {
  const double x = std::strtod(text.c_str(), nullptr);
  // The range test comes before the rounding, so the cast cannot overflow. Negative, oversized and
  // non-numeric text all give 0, and "2.5" rounds to 3.
  return x >= 0 && x <= kUnboundedText ? static_cast<int32_t>(std::lround(x)) : 0;
}

finfotype sqlcolumntype(uint8_t code, int32_t length, int16_t decimals) {
  // The tree's code: the SQL type name it stands for and the subtype it
  // passes (-1: none).
  struct row {
    uint8_t code;
    int16_t name;
    int16_t sub;  // -2: the decimals; -3: the decimals with the short flag
  };
  static const row kRows[] = {
      {0, kChar, -1},      {1, kIntegerName, 0}, {2, kBit, -1},        {3, kDateName, 0},   {5, kNational, -1},
      {6, kTimeName, 6},   {7, kDateName, 1},    {11, kDateName, 1},   {9, kFloat, -2},     {10, kSmallint, -3},
      {12, kTinyint, -3},  {14, kPictureName, -1}, {15, kBinaryName, -1}, {16, kListName, -1}, {17, kTimestamp, 4},
      {24, kSequenceName, -1}, {37, kObjectName, -1},
  };
  // A linear search, so the rows need no order. An unlisted code passes an empty name on and comes
  // back as unbounded character type.
  const row* r = std::find_if(std::begin(kRows), std::end(kRows), [code](const row& x) { return x.code == code; });
  finfotype f;
  GetFinfoForSQLType(r != std::end(kRows) ? name(r->name) : std::string(), f);
  // The length of a character type.
  if (f.type == kCharacter && length > 0) f.length = GetLengthForSQLCharType(std::to_string(length));
  // The subtype, by the field's type.
  if (r == std::end(kRows) || r->sub == -1) return f;
  const short sub = r->sub == -2 ? decimals : r->sub == -3 ? static_cast<short>(decimals | kShortFlag) : r->sub;
  if (f.type == kNumber && (f.subtype & kShortFlag)) {
    // With 2 decimals sub is 34 and is accepted; with 3 it is 35, and the subtype stays at the
    // plain flag, 32.
    if (sub == 0 || sub == 2 || sub == kShortFlag || sub == kShortFlag + 2) f.subtype = static_cast<int16_t>(f.subtype | sub);
  } else if (f.type == kNumber) {
    static const short kAllowed[] = {0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 14, kFloating};
    // A count outside the list, such as 7, leaves the subtype at kFloating from the name lookup.
    if (std::find(std::begin(kAllowed), std::end(kAllowed), sub) != std::end(kAllowed)) f.subtype = sub;
  } else if (f.type == kDate) {
    // The lookup has already set a subtype, so 0 for code 3 changes nothing and the date keeps
    // subtype 1.
    f.subtype = static_cast<int16_t>(f.subtype | sub);
  }
  return f;
}
