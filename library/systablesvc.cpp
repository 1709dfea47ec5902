// A library's system tables as their notation items see them
// (engine/notation/systablesvc.h): each answer is the table's own
// operation. Installed when the program is loaded.

#include "engine/notation/systablesvc.h"

#include "core/text/strxxx.h"
#include "library/appfile.h"
#include "library/colortables.h"
#include "library/dformtab.h"
#include "library/fmttables.h"
#include "library/fonttab.h"
#include "library/systable.h"

namespace {

class librarytables final : public systableservice {
 public:
  uint32_t colour(const tqappfile* lib, int32_t c) override { return getcolval(lib, c); }
  void setcolour(tqappfile* lib, int32_t c, uint32_t colour) override { setcolval(lib, c, colour); }
  colormap* colourmap(tqappfile* lib) override { return &lib->getcolormap(); }
  int16_t savecolours(tqappfile* lib) override { return savecoltab(lib); }
  int16_t savecolourmap(tqappfile* lib) override { return savecolormap(lib); }
  void dateformat(tqappfile* lib, int32_t index, str255& text) override { getdformval(lib, index, text, true); }
  void setdateformat(tqappfile* lib, int32_t index, const strxxx& text) override { setdformval(lib, index, text); }
  int16_t savedateformats(tqappfile* lib) override { return savedformtab(lib); }
  void format(const tqappfile* lib, short kind, short index, str255& text) override {
    gettablestr(lib, kind, index, text);
  }
  void setformat(tqappfile* lib, short kind, short index, const strxxx& text) override {
    settablestr(lib, kind, index, text);
  }
  int16_t saveformats(tqappfile* lib, short kind) override { return saveformtable(lib, kind); }
  bool validformat(const strxxx& text, short kind, strxxx& error) override {
    return isvalidformatstring(text, kind, error) != 0;
  }
  bool validmask(const strxxx& text, strxxx& error) override { return isvalidmaskstring(text, error) != 0; }
  bool fontinstalled(bool report, const strxxx& name) override {
    GENfontList& fonts = report ? GENfontList::printer() : GENfontList::screen();
    fonts.buildFontList();
    int32_t family = 0, scalable = 0, extra = 0;
    return fonts.getFontInfo(name, family, scalable, extra);
  }
  int16_t savefonts(tqappfile* lib, bool report) override { return savefonttab(lib, report); }
  libfonttable* fonttable(tqappfile* lib, bool report) override {
    return tqappfile::isvalid(lib) ? &lib->getfonttab(report) : nullptr;
  }
  int16_t putblock(tqappfile* lib, const strxxx& name, const uchar* block, int32_t n) override {
    return putsystable(lib, name, block, n);
  }
  int16_t getblock(tqappfile* lib, const strxxx& name, std::vector<uchar>& block) override {
    return getsystable(lib, name, block);
  }
};

const bool kInstalled = (setsystableservice(new librarytables), true);

}  // namespace
