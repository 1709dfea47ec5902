// What converting an old window class asks of the fields: the styled text
// of its text objects and the table data of its complex grids (installed
// when the program loads).

#include <string>

#include "fields/richtext.h"
#include "fields/tblconvert.h"
#include "library/convert.h"

namespace {

class fieldconversions : public layoutfieldservice {
 public:
  bool newrichtext(std::string& text, tqappfile* lib) override {
    convToNewRichText(text, lib);
    return true;
  }
  bool tabledata(short number, appfmt* cls, tqappfile* lib) override {
    convertTableData(number, cls, lib);
    return true;
  }
};

const bool gInstalled = [] {
  static fieldconversions conversions;
  setlayoutfieldservice(&conversions);
  return true;
}();

}  // namespace
