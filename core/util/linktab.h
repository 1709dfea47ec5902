#pragma once
// Link tables: how numbers must change when classes, file classes, fields
// or variables are copied, moved or renumbered. A table has a mode (what the
// applying code does with it, 0 to 9), a file number, an old-to-new number
// map kept in blocks of 256 entries, the variable to re-tokenise (modes 5 and
// 9) and the names of the variables added while merging definitions.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "core/text/strxxx.h"

using linktabmode = short;

class linktabtype {
 public:
  static constexpr int32_t kBlock = 256;

  explicit linktabtype(linktabmode mode = 0, int32_t fn = 0) : mMode(mode), mFn(fn) {}

  linktabmode getmode() const { return mMode; }
  void setmode(linktabmode mode) { mMode = mode; }
  int32_t getfn() const { return mFn; }
  // Whether the applying code may change the class: modes 0, 1 and 4 to 9
  // (2 and 3 only read it).
  bool canalt() const { return mMode == 0 || mMode == 1 || (mMode >= 4 && mMode <= 9); }
  void setfn(int32_t fn) { mFn = fn; }

  // The new number of an old one; 0 when the number is not in the map.
  int32_t get(int32_t old) const;
  // Records a mapping (0 removes it).
  void set(int32_t old, int32_t now);
  // Sets the entries from..to to 0.
  void clearrange(int32_t from, int32_t to);

  // The variable to re-tokenise.
  void setretokenvar(int32_t oldfn, short oldxn, int32_t newfn, short newxn);
  void getretokenvar(int32_t& oldfn, short& oldxn, int32_t& newfn, short& newxn) const;

  // Records that a variable of that name was added at that number.
  void addNewVar(const str255& name, int32_t number);
  struct newvar {
    str255 name;
    int32_t number;
  };
  const std::vector<newvar>& newvars() const { return mNewvars; }

 private:
  using block = std::unique_ptr<int32_t[]>;

  linktabmode mMode;
  int32_t mFn;
  std::map<int32_t, block> mBlocks;  // block number -> 256 entries
  int32_t mOldfn = 0, mNewfn = 0;
  short mOldxn = 0, mNewxn = 0;
  std::vector<newvar> mNewvars;
};
