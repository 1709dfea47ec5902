#pragma once
// The notation item of an open remote task (item kind 89): a task item
// whose instance answers the remote task's attributes (its connection, time
// limits, statistics, the message and forms for the web client).

#include <cstdint>

#include "server/tqitaskopen.h"

class appinst;

class tqiRemoteTaskopen : public tqiTaskopen {
 public:
  tqiRemoteTaskopen(appinst* task, tqitemref* parent, short attnum, int32_t* ident);
  // The item of task under parent (null: the group of remote tasks) at
  // attribute number attnum; the caller owns it.
  static tqiRemoteTaskopen* make(appinst* task, tqitemref* parent, short attnum);

  tqitemref* dup1(int32_t* ident) const override;
  // Assigning the item itself (9) and asking whether it can be (10)
  // answer 0; the rest as a task item.
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
};
