#pragma once
// The data head item of a file class (tqiFiledatahead, kind 21), attribute
// 148 of the file class's item: the run-time side of the class, which open
// data file and which slot of it the class is bound to, and its data mode.
// It names the class by library and number and looks everything up at
// each call, so an item held after its library closed answers as nothing.

#include <cstdint>

#include "engine/notation/tqitemref.h"

class tqappfile;
class strxxx;
class tqchan;

class tqiFiledatahead : public tqitemref {
 public:
  // The file class's attribute of its data head.
  static constexpr short kAttFileData = 148;

  tqiFiledatahead(tqappfile* lib, int32_t fileno, tqitemref* parent, short anum, int32_t* ident);
  // The data head of file class fileno of lib under parent (null: as
  // attribute 148 of a new item of the file class).
  static tqiFiledatahead* make(const locptype& loc, tqappfile* lib, int32_t fileno, tqitemref* parent, short anum);
  // The data head item an item names, or null.
  static tqiFiledatahead* itemof(tqitemref* item);

  tqitemref* dup1(int32_t* ident) const override;
  // Same kind, library and file class.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  // The data file (585) and the slot (586) are their own items.
  tqitemref* makeattitem1(const locptype& loc, short anum) override;
  // Made as an attribute: its attribute; else the file class's number.
  bool token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) override;

  // The library while it is open, else null.
  tqappfile* library() const;
  // The data file the class reads: the one it is bound to, else the
  // task's current one; null when neither is open.
  tqchan* datafile() const;

 private:
  // The data file (585): rebinding.
  bool bind(short b, valpasstype& vp, fldval& result);
  // The data mode (580) as a constant.
  bool datamode(short b, valpasstype& vp, fldval& result);
  // The file class's name, empty once the library closed.
  void classname(strxxx& name) const;
  // The number of the class's slot in its data file, 0 when none.
  int32_t slotnumber() const;

  tqappfile* mLib;
  int32_t mFileno;
};
