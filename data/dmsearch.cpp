// The data manager client's search builder as lists and the runtime
// variables reach it (core/iface/dmsearch.h): building and disposing of
// searches (data/search.h holds the searches themselves). Installed when the
// program is loaded.

#include "core/iface/dmsearch.h"

#include "data/dfengine.h"
#include "data/search.h"

namespace {

class datasearches final : public searchservice {
 public:
  int16_t additem(handle& search, short kind, fldfnxn* ref, fldval* value, unsigned char flag, short n) override {
    return srchAdditem(transof(nullptr), search, kind, ref, value, flag, n);
  }
  void dispose(handle& search) override { srchDispose(search); }
};

const bool kInstalled = (setsearchservice(new datasearches), true);

}  // namespace
