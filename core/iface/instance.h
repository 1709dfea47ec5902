#pragma once
// Instances of classes, as far as lists and rows use them: an instance that
// a list owns (a list defined from a table or object class), the stored
// record of such an instance in a list's stored form, and the table of
// variable states that marks which list variables of an instance changed.
//
// Classes and instances come with the library subsystem. Until then no
// library holds classes, so no instance is ever made from stored bytes or
// duplicated; the base classes keep the live-instance registry and the
// table of variable states, and tests derive their own instances.
//
// Values and lists hold instances, so the base classes are declared here; the
// library layer defines them (library/instance.cpp).

#include <cstdint>
#include <vector>

#include "platform/types.h"

class crbtype;
class lsttype;
class strxxx;

class superinst {
 public:
  superinst();
  virtual ~superinst();
  superinst(const superinst&) = delete;
  superinst& operator=(const superinst&) = delete;

  // True while the pointer names a live instance that still carries the
  // identity number (never reads a freed instance).
  static bool isvalid(const superinst* inst, int32_t ident);
  // True while the pointer names a live instance.
  static bool isvalid(const superinst* inst);
  // The live instance of an ident, null when none has it.
  static superinst* find(int32_t ident);
  int32_t ident() const { return mIdent; }

  // The task the instance belongs to (task variables live there) and the
  // task's class; null while the task is not alive.
  void settask(superinst* task, int32_t taskcls);
  superinst* gettask() const;
  int32_t gettaskcls() const { return mTaskCls; }

  // Closes the instance (arguments 0, 0, 1 when a list drops its owner).
  virtual void close(uchar a, uchar b, uchar c);
  // A new row holding the instance's stored record (the caller destroys
  // it), or null; and that record's length.
  virtual crbtype* todisk(uchar flag);
  virtual int32_t getdisklen(uchar flag);

  // The table of variable states: per variable a value-changed byte and a
  // selection-changed byte. Instances without a table answer false.
  bool hasvarstates() const { return !mVarStates.empty(); }
  // Gives the instance a table of n variables (all clear).
  void setvarcount(short n);
  // Marks variable var (1-based) changed: its selection-changed byte with
  // selection set, else its value-changed byte. Nothing outside the table.
  void markvarstate(short var, uchar selection);
  // The two bytes of variable var (0 outside the table).
  uchar valuechanged(short var) const;
  uchar selectionchanged(short var) const;

 private:
  int32_t mIdent = 0;
  superinst* mTask = nullptr;
  int32_t mTaskIdent = 0;
  int32_t mTaskCls = 0;
  std::vector<uchar> mVarStates;  // two bytes per variable, from variable 1
};

class appinst : public superinst {
 public:
  appinst() = default;

  static bool isvalid(const appinst* inst, int32_t ident, uchar a, uchar b);
  using superinst::isvalid;
  // The name of the instance (empty while instances have no classes).
  virtual void getname(strxxx& name);

  // Reads the trailing record of a stored list: field 1 a class name (or a
  // row carrying a temporary class), field 5 an integer. With bit 0 of field
  // 5 set and a list given, the list gets the class name and the answer is
  // null; otherwise an instance of the named class, or null when the class
  // is not found (always, until classes can make instances).
  static appinst* makefromdisk(lsttype* list, const uchar* bytes, int32_t length, uchar flag);
  // A new instance for list that duplicates another list's owner instance;
  // null when none can be made (always, while there are no classes).
  static appinst* makefrominst(lsttype* list, appinst* from);
};
