#pragma once
// The notation item of an open task (item kind 55). A file of its own
// because it is the task layer's: what every instance item answers, the
// task's own attributes (its first window, the related task, whether it may
// be active, whether it belongs to the development environment, becoming
// the web-service server task), its group and its task variables by name.

#include <cstdint>

#include "library/tqiappinst.h"

class appinst;
struct locptype;

class tqiTaskopen : public tqiAppinst {
 public:
  tqiTaskopen(appinst* task, tqitemref* parent, short attnum, int32_t* ident);
  // The item of task under parent at attribute number attnum; the caller
  // owns it.
  static tqiTaskopen* make(appinst* task, tqitemref* parent, short attnum);

  // The group item of the open tasks (78) or remote tasks (950).
  static tqitemref* makegroup(short group);
  // The table of attribute numbers of task items.
  static short* attnum0();
  // A copy is a task item too, so that it still answers for the task.
  tqitemref* dup1(int32_t* ident) const override;
  // The related task (attribute 325) is the item of that task, so that a
  // path goes on into it ($relatedtask.$name is the related task's name),
  // and the first window (76) the item of that window; every other
  // attribute as an instance item makes it.
  tqitemref* makeattitem1(const locptype& loc, short anum) override;
  // The related task's item is assigned (9) and asked whether it can be
  // (10) as the attribute of the task it was made under; the active task's
  // item assigned a task makes that task the active one.
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

 protected:
  tqiTaskopen(appinst* task, itemtype kind, tqitemref* parent, short attnum, short* table, int32_t* ident);
  // The active task's item: 9 makes the task parameter 1 names active and
  // brings its first window to the front (1; 0 for no live task), 10
  // answers 1.
  bool makeactive(short a, valpasstype& vp, fldval& result);
  // What every task item answers of its own: a new item for the task (0),
  // its group (24) and, for tasks, a task variable by name (40).
  bool taskitemvalue(short a, short b, short c, valpasstype& vp, fldval& result, short group);
};
