#pragma once
// A file class of a library made for a test, with its fields in order.

#include <cstdint>
#include <initializer_list>

#include <gtest/gtest.h>

#include "core/data/finfotype.h"
#include "core/text/strxxx.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/filefmt.h"

namespace libtest {

// One field of a file class: its name and type, its length for a
// character field, and whether it is indexed.
struct filefield {
  const char* name;
  ffttype type;
  int32_t length = 0;
  bool indexed = false;
};

// Adds the file class cls to lib with fields 1, 2, ... as given and
// saves it; its class number (0 when it could not be made).
inline int32_t addfileclass(tqappfileStd* lib, const char* cls, std::initializer_list<filefield> fields) {
  int32_t number = 0;
  EXPECT_EQ(classdir(lib).insert(str255(cls, kCsetNative), kFmtFile, number), 0) << cls;
  short err = 0;
  filefmt fmt(fmtref{lib, number}, &err);
  EXPECT_EQ(err, 0) << cls;
  if (err != 0) return 0;
  short n = 0;
  for (const filefield& f : fields) {
    fmt.setnum(++n);
    fmt.setname(str255(f.name, kCsetNative));
    finfotype info;
    info.type = f.type;
    info.length = f.length;
    info.indexed = f.indexed ? 1 : 0;
    fmt.setfinfo(info);
  }
  EXPECT_EQ(fmt.save(1), 0) << cls;
  return number;
}

}  // namespace libtest
