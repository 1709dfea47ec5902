#pragma once
// Instance tests whose classes have fields: field rows written into the
// class rows of the instance tests' library, and methods of fields built
// from text.

#include <string>
#include <vector>

#include "engine/method/instfmt.h"
#include "library/inherit.h"
#include "library/tests/instfixture.h"

namespace libtest {

class InstFieldFixture : public InstFixture {
 protected:
  // Field rows of a class (names; idents 100 + line), in the first field
  // list or among the superclass fields that keep methods of their own.
  void setfields(const fmtref& cls, const std::vector<std::string>& names, short column = kFmtColFields) {
    classholder c(cls);
    ASSERT_NE(c.get(), nullptr);
    const short base = column == kFmtColFields ? 0 : kFirstSuperField;
    for (size_t i = 0; i < names.size(); ++i) {
      const auto n = static_cast<short>(base + i + 1);
      c->getfldcrb(n, 1);
      c->setfldname(n, str255(names[i].c_str(), kCsetNative));
      c->setfldident(n, static_cast<int32_t>(100 + i + 1));
    }
    c->setalt(column);
    ASSERT_EQ(lib->save(cls.cls, nullptr), 0);
  }
  // A method of a field (its group) built from text.
  static void fieldmethod(const fmtref& cls, short field, const char* name, const std::string& text) {
    storetext(cls.app, cls.cls, field, instfmt(cls).getscnt(field), name, text);
  }
};

}  // namespace libtest
