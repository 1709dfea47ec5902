// The libraries as values and the data layer see them (core/iface/libview.h):
// each answer is the library's own. Installed when the program is loaded.

#include "core/iface/libview.h"

#include "core/text/dates.h"
#include "library/appfile.h"
#include "library/applist.h"

namespace {

class librarysettings final : public libraryservice {
 public:
  int32_t centurystart(const tqappfile* lib) override {
    return tqappfile::isvalid(lib) ? lib->getCenturyRange() : kDefaultCenturyStart;
  }
  bool casesensitivefiles(const tqappfile* lib) override { return gCaseSensitiveFileNames(lib); }
  bool ignorefieldcase(const tqappfile* lib) override { return !(tqappfile::isvalid(lib) && lib->senFieldSearch()); }
  bool holdsclass(tqappfile* lib, int32_t cls) override { return lib->isvalid(cls); }
};

const bool kInstalled = (setlibraryservice(new librarysettings), true);

}  // namespace
