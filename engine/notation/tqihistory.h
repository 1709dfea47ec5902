#pragma once
// The notation items of a smart list's history (a line, kind 64; an old or
// current cell, 65; a filter, 66) and the row attributes only a smart
// list's line answers: a header of its own, as only smart lists reach them.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class fldval;
class lsttype;
class smlsttype;
class valpasstype;
struct locptype;

// One line of the history, by its underlying line number.
class tqiHistoryrow : public tqitemref {
 public:
  tqiHistoryrow(int32_t line, tqitemref* parent, short anum, int32_t* check);
  static tqiHistoryrow* make(int32_t line, tqitemref* parent, short anum);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  int32_t line() const { return mLine; }

 private:
  int32_t mLine;
};

// One cell of a history line: the current (old 0) or old (old 1) value of
// a column.
class tqiHistoryelem : public tqitemref {
 public:
  tqiHistoryelem(uchar old, int16_t column, int32_t line, tqitemref* parent, short anum, int32_t* check);
  static tqiHistoryelem* make(uchar old, int16_t column, int32_t line, tqitemref* parent, short anum);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  uchar old() const { return mOld; }
  int16_t column() const { return mColumn; }
  int32_t line() const { return mLine; }

 private:
  uchar mOld;
  int16_t mColumn;
  int32_t mLine;
};

// One filter of a smart list, by its level.
class tqiHistoryfilter : public tqitemref {
 public:
  tqiHistoryfilter(int16_t level, tqitemref* parent, short anum, int32_t* check);
  static tqiHistoryfilter* make(int16_t level, tqitemref* parent, short anum);

  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  int16_t level() const { return mLevel; }

 private:
  int16_t mLevel;
};

namespace listnotation {

// The line a row number stands for in a list: itself unless 0; 0 is the
// current line (1 for a row), or the line a calculation is being evaluated
// for when the running transaction shadows the list. Defined in
// rowattrib.cpp.
int32_t currentline(lsttype* list, int32_t row);

// The smart-list part of the list a history item's path reaches, or null.
smlsttype* getsmlst(tqitemref* item);

// The row attributes only a line of a smart list answers (save and revert
// of the one line, status, presence, position, filter level, current and
// old rows, error codes and texts). n is the smart line, k the underlying
// line; either may be 0 and is then taken from the other. Defined in
// smartatt.cpp. False when the request is not one of them.
bool smartrowattrib(tqitemref* item, lsttype* list, int32_t n, int32_t k, short a, short b, short c,
                    valpasstype& vp, fldval& result);

}  // namespace listnotation
