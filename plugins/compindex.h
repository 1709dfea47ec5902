#pragma once
// Names and attribute numbers of the properties and methods components
// declare: attribute numbers derived from element table lines (minus the
// line for a property, minus the line plus 10000 for a method), in-memory
// name indexes over an element table, the indexes of a component, of a
// library's functions and of each object kind, the attribute tables fields
// and objects answer with, and the property inspector's descriptor.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class lsttype;
class EXTCompItem;

inline constexpr int16_t kAttnumMethodBase = 10000;
inline constexpr int16_t kAttnumExtraProperty = 443;

// A name index over one element table: each entry a name (upper-cased as
// the key) and the line it comes from; the name as the line gave it when
// added decides an exact match.
class EXTindex {
 public:
  void addindex(const std::string& name, int32_t line);
  // The line of the first entry whose name matches (exactly, or ignoring
  // case with anycase).
  bool findindex(const std::string& name, int32_t& line, bool anycase) const;
  // Steps through the entries in key order from position 0.
  bool nextindex(int32_t& position, int32_t& line) const;
  int32_t count() const { return static_cast<int32_t>(mKeys.size()); }

 private:
  // An entry: its line and its name as added.
  struct entry {
    int32_t line;
    std::string name;
  };
  std::multimap<std::string, entry> mKeys;
};

class EXTobjectIndex {
 public:
  // Over a table; with owns the index deletes it.
  EXTobjectIndex(lsttype* table, bool owns) : mTable(table), mOwns(owns) {}
  ~EXTobjectIndex();
  EXTobjectIndex(const EXTobjectIndex&) = delete;
  EXTobjectIndex& operator=(const EXTobjectIndex&) = delete;

  // Adds the lines first to last to the property or method index.
  void addLines(int32_t first, int32_t last, bool methods);
  EXTindex* properties() const { return mProperties; }
  EXTindex* methods() const { return mMethods; }
  lsttype* table() const { return mTable; }
  int32_t firstMethodLine() const { return mFirstMethod; }
  void setFirstMethodLine(int32_t line) { mFirstMethod = line; }

  // Minus the line of the property with exactly that name ("$" and then
  // "::" taken off first), or 0.
  int16_t findAttnum(std::string name) const;
  // The given built-in numbers, then minus each line (minus line + 10000
  // from the first method line on); kept and returned.
  const std::vector<int16_t>& getAttnums(const int16_t* builtin);
  // Column 4 of a line: with name the text before ":", else with desc the
  // text after it. False outside the table.
  bool getString(int32_t line, std::string& text, bool name, bool desc) const;
  // A copy: an owned table copied, a shared one shared.
  EXTobjectIndex* dup() const;

 private:
  lsttype* mTable;
  bool mOwns;
  EXTindex* mProperties = nullptr;
  EXTindex* mMethods = nullptr;
  int32_t mFirstMethod = 0;
  std::vector<int16_t> mAttnums;
};

// The key of an element text: before its first colon, without its first
// character (the dollar sign of a declared name).
std::string EXTnameKey(const std::string& text);
// A notation name without its "$", then without a leading "::".
std::string EXTstripName(const std::string& name);

// The property inspector's descriptor of a component property.
struct EXTpropDescriptor {
  uint8_t tab = 0;
  uint8_t editor = 0;
  uint8_t options = 0;   // bit 0: the value comes from a value list function
  uint16_t flags = 0;
  int16_t valueFunction = 0;  // which value list function (0 none)
};
// Value list functions of the descriptor.
enum : int16_t {
  kValExtComponent = 1,
  kValColor,
  kValColor256,
  kValIconId,
  kValPattern,
  kValFontStyle,
  kValLineStyle,
  kValCursorId,
  kValMultilineBox,
  kValExtSet,
};
// Fills the one descriptor record and answers it: id -1 for a method,
// nameClass 2 when the name is a built-in attribute name, v the line's
// column 2.
const EXTpropDescriptor& gGetPropertyFlags(int32_t id, int32_t nameClass, int32_t v);
// The descriptor of attribute number n (negative) of a component; the name
// class is worked out once against the built-in attribute names.
const EXTpropDescriptor& EXTgetPropertyTable(EXTCompItem* item, int16_t n);
