// Refusing a change of a data file opened read-only: every change answers
// 1593 and leaves it pending in the transaction, so that the commit of a
// method that went on answers it too and writes nothing.

#pragma once

#include "core/iface/tqtrans.h"
#include "data/dbase.h"

// True when db is read-only (or there is no file), with 1593 recorded in
// tr when there is one.
inline bool refusechange(const tqdbase* db, tqtrans* tr) {
  if (db && !db->isreadonly()) return false;
  if (tr) tr->seterr(kErrDbReadOnly, 0);
  return true;
}
