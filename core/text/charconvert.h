#pragma once
// Byte-to-byte translation tables for single-byte text, which can be switched
// on and off. The machine object keeps the pair between the native and the
// platform set; SQL channels keep pairs loaded from table files.

#include <cstdint>

#include "platform/types.h"

class strxxx;
class fldval;

class charConvert {
 public:
  charConvert() { init(); }
  // The identity state: switched off.
  void init();
  charConvert& operator=(const charConvert& o);
  charConvert(const charConvert& o) { *this = o; }

  uchar operator[](uchar c) const { return mOn ? mTable[c] : c; }
  void switchON() { mOn = mSaved; }
  void switchOFF() {
    mSaved = mOn;
    mOn = 0;
  }
  // Takes 256 target codes and switches the table on.
  void set(uchar id, const void* table);
  // Loads a numbered table resource; true when done or when id is 0.
  bool load(short id);
  // Loads a table file from the program's table folder; 0 or an error code.
  int16_t LoadFromFile(const strxxx& name);
  void invert();
  // Chains another table after this one.
  void merge(const charConvert& other);
  // Translates a buffer in place.
  void convert(void* buf, int32_t n) const;
  // Translates the text of a character value in place (borrowed text is
  // made the value's own first).
  void convert(fldval& value) const;

  bool ison() const { return mOn != 0; }
  uchar id() const { return mId; }
  uchar first() const { return mFirst; }
  const uchar* table() const { return mTable; }

 private:
  uchar mId;
  uchar mFirst;
  uchar mTable[256];
  uchar mSaved;
  uchar mOn;
};
