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
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/tests/methodtext.h"
#include "engine/classtypes.h"
#include <string>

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

// A code class of the library named name holding method "$"-less method
// of group 0 built from text (lines apart by line feeds); its number.
inline int32_t dgcodeclasswithmethod(tqappfileStd* lib, const std::string& name, const std::string& method,
                                     const std::string& text) {
  classdir dir(lib);
  int32_t n = 0;
  EXPECT_EQ(dir.insert(str255(name.c_str(), kCsetNative), kFmtCode, n), 0);
  std::string message;
  EXPECT_EQ(methodtext::store(lib, n, 0, 1, method, text, {}, 0, {}, message), methodtext::kStored) << message;
  return n;
}
