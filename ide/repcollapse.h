#pragma once
// Which sections of a report class are collapsed in its editor: section
// kinds as a bit set, and position sections one by one by their ident and
// inherited level; its stored form is 32-bit big-endian words, the value
// the class header keeps so that the editor reopens as it was left.

#include <cstdint>
#include <string>
#include <vector>

class tCollapseInfo {
 public:
  // The section kind of a position section (collapsed one by one).
  static constexpr int16_t kPositionKind = 26;
  static constexpr int16_t kMostKind = 25;
  // The entries grow in steps of this many.
  static constexpr size_t kStep = 128;

  bool isCollapsed(int16_t kind, int32_t ident, int16_t level) const;
  void doCollapse(int16_t kind, int32_t ident, int16_t level, bool collapse);
  // The 1-based index of a position section's entry, searched from the
  // last back; 0 when missing, unless add, when it is appended.
  size_t findPosSec(int32_t ident, int16_t level, bool add);
  void remove(size_t index);
  uint32_t kinds() const { return mKinds; }
  size_t count() const { return mIdents.size(); }
  size_t capacity() const { return mIdents.capacity(); }

  // The stored form: the kinds, the count, the idents, the levels. An empty
  // value leaves the state as it is; a damaged one (too short for its count)
  // is taken as far as it holds whole entries.
  void load(const std::string& data);
  // The stored form of the state with the kinds reduced to those present
  // (bit n for kind n) and inherited entries dropped.
  std::string save(uint32_t present) const;

 private:
  uint32_t mKinds = 0;
  std::vector<int32_t> mIdents;
  std::vector<int16_t> mLevels;
};
