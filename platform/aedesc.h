#pragma once
// The descriptors that events between programs carry: a four-character
// type and its data, a list of descriptors, or a record of descriptors
// keyed by four-character codes (an object specifier is a record of its
// own type). Text is in the platform's character set; the door
// (busdoor.h) turns descriptors into D-Bus values and back.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A four-character code from its text ("TEXT"); shorter texts are padded
// with blanks.
constexpr uint32_t fourcc(std::string_view s) {
  uint32_t v = 0;
  for (std::size_t k = 0; k < 4; ++k) v = (v << 8) | static_cast<unsigned char>(k < s.size() ? s[k] : ' ');
  return v;
}
std::string fourccText(uint32_t code);

// Descriptor types and keywords used by the event layer.
namespace aetype {
inline constexpr uint32_t kNull = fourcc("null");
inline constexpr uint32_t kText = fourcc("TEXT");
inline constexpr uint32_t kLong = fourcc("long");
inline constexpr uint32_t kShort = fourcc("shor");
inline constexpr uint32_t kBool = fourcc("bool");
inline constexpr uint32_t kDouble = fourcc("doub");
inline constexpr uint32_t kType = fourcc("type");
inline constexpr uint32_t kEnum = fourcc("enum");
inline constexpr uint32_t kList = fourcc("list");
inline constexpr uint32_t kRecord = fourcc("reco");
inline constexpr uint32_t kObject = fourcc("obj ");
inline constexpr uint32_t kPict = fourcc("PICT");
inline constexpr uint32_t kProperty = fourcc("prop");
inline constexpr uint32_t kAny = fourcc("****");
inline constexpr uint32_t kFileRef = fourcc("fsrf");  // a file by its path (platform text)
}  // namespace aetype

// Keywords of event parameters and of object specifiers' records.
namespace aekey {
inline constexpr uint32_t kDirect = fourcc("----");
inline constexpr uint32_t kData = fourcc("data");
inline constexpr uint32_t kErrn = fourcc("errn");
inline constexpr uint32_t kErrs = fourcc("errs");
inline constexpr uint32_t kRtyp = fourcc("rtyp");
inline constexpr uint32_t kMiss = fourcc("miss");
inline constexpr uint32_t kKocl = fourcc("kocl");
inline constexpr uint32_t kInsh = fourcc("insh");
inline constexpr uint32_t kKobj = fourcc("kobj");
inline constexpr uint32_t kKpos = fourcc("kpos");
inline constexpr uint32_t kWant = fourcc("want");
inline constexpr uint32_t kFrom = fourcc("from");
inline constexpr uint32_t kForm = fourcc("form");
inline constexpr uint32_t kSeld = fourcc("seld");
inline constexpr uint32_t kStar = fourcc("star");
inline constexpr uint32_t kStop = fourcc("stop");
inline constexpr uint32_t kId = fourcc("ID  ");
}  // namespace aekey

struct aedesc {
  // Made out of line: a descriptor holds pairs of itself, and a default
  // constructor the compiler writes inline asks, while the pair is still
  // incomplete, whether the pair can be made (clang stops there).
  aedesc();

  uint32_t type = aetype::kNull;
  std::string data;                                    // plain kinds
  std::vector<aedesc> items;                           // a list
  std::vector<std::pair<uint32_t, aedesc>> fields;     // a record or object specifier

  bool isnull() const { return type == aetype::kNull; }
  bool isrecord() const { return type == aetype::kRecord || type == aetype::kObject; }

  static aedesc text(std::string_view platformText);
  static aedesc longint(int32_t v);
  static aedesc boolean(bool v);
  static aedesc number(double v);
  static aedesc code(uint32_t type, uint32_t value);  // a "type" or "enum" holding a code
  static aedesc bytes(uint32_t type, std::string data);
  static aedesc record(uint32_t type = aetype::kRecord);
  static aedesc list();

  // A record's field (null when absent).
  const aedesc* get(uint32_t key) const;
  aedesc* get(uint32_t key);
  // Puts a field, replacing one of the same key.
  void put(uint32_t key, aedesc value);

  // The data read as another type, as the platform coerced it: the text of
  // a number or code; a number from text; false when it cannot be.
  bool astext(std::string& out) const;
  bool aslong(int32_t& out) const;
  bool asbool(bool& out) const;
  // The four-character code of a "type", "enum" or "prop" descriptor (or of
  // four bytes of any type).
  bool ascode(uint32_t& out) const;
};
