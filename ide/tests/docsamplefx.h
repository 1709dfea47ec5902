#pragma once
// The documentation library's sample objects for the tests: a class
// variable given a session object of the built-in SQL module.

#include <gtest/gtest.h>

#include <cstdint>

#include "core/data/crbtype.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/vartables.h"
#include "library/objectinst.h"

// Class variable n of class cls of the library holds a new session object
// (the variable owns it).
inline void dgholdsession(tqappfile* lib, int32_t cls, short n) {
  constexpr int32_t kClassVariables = 121;
  locptype at;
  at.app = lib;
  at.cls = cls + locptype::kClassBase;
  crbtype* row = vtGetcrb(at, kClassVariables);
  ASSERT_NE(row, nullptr);
  objectinst* session = objectinst::makeexternal(str255(".ZMSQLDAM.ZMSQLSESS", kCsetNative));
  ASSERT_NE(session, nullptr);
  fldval* v = nullptr;
  row->getfvalp(n, v, 1);
  ASSERT_NE(v, nullptr);
  v->setobject(session, 1);
}
