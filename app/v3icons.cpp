// The picture manager's icon sizes for the old-version rectangles of icon
// buttons, and its icon pages for the pages window classes name (installed
// when the program loads).

#include <filesystem>

#include "app/bmpmanager.h"
#include "icons/iconstore.h"
#include "windows/iconpages.h"
#include "windows/wrfmt.h"

namespace {

class managericons : public wrfmticons {
 public:
  bool iconrect(uint32_t id, tqappfile* lib, qrect& r) override {
    if (!gBMPmanager) return false;
    BMPref* icon = gBMPmanager->getBMP(id, 0, lib);
    r = icon->getV3Rect();
    icon->release();
    return true;
  }
};

// A user icon file goes by its file name without the extension.
class managerpages : public wrprops::iconpageview {
 public:
  pagedZemraPic* pages(int32_t source, tqappfile* lib, const std::string& file) override {
    if (!gBMPmanager) return nullptr;
    if (source == 0) return gBMPmanager->findApp(lib);
    if (source == 1 || source == 2) return gBMPmanager->programStore(source - 1);
    for (pagedZemraPic* s : gBMPmanager->userStores())
      if (std::filesystem::path(s->path()).stem().string() == file) return s;
    return nullptr;
  }
  int iconpage(uint32_t id, tqappfile* lib, int32_t& group, std::string& page) override {
    if (!gBMPmanager) return kIconNotFound;
    BMPref* icon = gBMPmanager->getBMP(id, 0, lib);
    BMPpage* on = icon->page();
    int found = kIconNotFound;
    if (on != nullptr) {
      found = on->name().empty() ? kIconUnpaged : kIconOnPage;
      page = std::string(on->name().view());
      group = on->store() == gBMPmanager->programStore(0) ? 1 : on->store() == gBMPmanager->programStore(1) ? 2 : 0;
    }
    icon->release();
    return found;
  }
};

const bool gInstalled = [] {
  static managericons icons;
  setwrfmticons(&icons);
  static managerpages pages;
  wrprops::seticonpageview(&pages);
  return true;
}();

}  // namespace
