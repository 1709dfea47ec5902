#pragma once
// List handles for the tests: a handle over a list with two integer
// columns and three lines, and a handle that gives its list back.

#include <gtest/gtest.h>

#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/tests/listcols.h"

namespace qlists {

using listcols::ftype;

// A list the test owns: given back when the test ends (a list handle
// destroys its list only when set to qnil).
struct heldlist : qlist {
  using qlist::operator=;
  ~heldlist() { static_cast<qlist&>(*this) = qnil; }
};

// A handle over a list with two integer columns and three lines.
inline qlist filled() {
  qlist q;
  EXPECT_EQ(q.clear(listVariable), 0);
  finfotype i = ftype(kInteger);
  EXPECT_EQ(q.addcol(0, i, nullptr), 1);
  EXPECT_EQ(q.addcol(0, i, nullptr), 2);
  for (int k = 1; k <= 3; ++k) EXPECT_EQ(q.insline(0, nullptr, 0), k);
  return q;
}

}  // namespace qlists
