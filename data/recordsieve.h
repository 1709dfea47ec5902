#pragma once
// A test a scan makes of the records it steps over on their bytes, before
// any row reads them.

#include <cstdint>
#include <functional>

class crbtype;

// The values of one integer field of a file's row for which a condition of
// the scan does not hold (it answers 1 with the row holding the record): a
// record whose item of the field holds such a value, as the row would read
// it (crbtype::itemnumberin), is one the scan would read only to refuse.
struct recordsieve {
  crbtype* row = nullptr;
  short field = 0;
  std::function<bool(int32_t)> refuses;
  explicit operator bool() const { return row && field > 0 && refuses; }
};
