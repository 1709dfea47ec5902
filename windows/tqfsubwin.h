#pragma once
// The subwindow field: a window-format field that shows another window
// class inside a window. Its class is named by a calculation of its record
// (evaluated where the field is made); it has an instance of that class of
// its own (instance type 24), in which its fields' data names and methods
// run, and the class's fields as its children. Its record says whether it
// is transparent, keeps the instances of classes it showed and keeps its
// size.

#include <cstdint>

#include "library/instance.h"
#include "windows/tqfwrfmt.h"

class crbtype;
class strxxx;
class tqfSubwindow;
struct FLDcreateStruct;

// The instance of the class a subwindow shows.
class subwininst : public appinst {
 public:
  subwininst(tqfSubwindow* field, const fmtref& cls, strxxx* name);
  ~subwininst() override;
  tqfSubwindow* field() const { return mField; }
  void release() { mField = nullptr; }

 private:
  tqfSubwindow* mField;
};

class tqfSubwindow : public tqfWrfmt {
 public:
  static constexpr int32_t kKind = 1051;
  static constexpr int32_t kFieldType = 13;
  // The class calculation names no window class (at run time), or the
  // class the subwindow's own record belongs to.
  static constexpr int16_t kErrNoClass = 4079;
  static constexpr int16_t kErrOwnClass = 4080;

  // The subwindow of record, a field of class owner, made under create's
  // parent: the class its class calculation names, evaluated at loc. The
  // error (out null) when the calculation names no window class of the
  // library or the owner itself.
  static int16_t makefld(const fmtref& owner, crbtype* record, FLDcreateStruct& create, const locptype& loc,
                         tqfld*& out);
  // The class a class calculation names at loc (empty when none).
  static fmtref classof(const fmtref& owner, const fldval& calc, const locptype& loc);

  tqfSubwindow(FLDcreateStruct* create, const fmtref& cls, uint32_t flags);
  ~tqfSubwindow() override;

  appinst* getwinst() const override;
  // Its fields show their data.
  void udSetData(uchar redraw) override;
  // Makes the instance of the class, named name, its fields and runs its
  // construct method (the fields' first); once.
  void init(const strxxx& name);
  // The instance goes without closing the field (its class closed it).
  void instancegone() { mInst = nullptr; }

  bool transparent() const { return mTransparent; }
  bool keepsinstances() const { return mKeepInstances; }
  bool keepssize() const { return mKeepSize; }

 private:
  subwininst* mInst = nullptr;
  bool mTransparent, mKeepInstances, mKeepSize;
};
