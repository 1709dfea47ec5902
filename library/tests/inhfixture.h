#pragma once
// What the inheritance and member list tests share: a library of their own
// with classes inserted by name and type, superclasses named as the class
// directory stores them, and field rows written into the class rows.

#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "engine/method/aparr.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/inherit.h"
#include "library/tests/libfixture.h"

namespace libtest {

class inhfx : public libfx {
 protected:
  void SetUp() override {
    libfx::SetUp();
    short err = 0;
    lib = make("family.lbs", 0, &err);
    ASSERT_EQ(err, 0);
  }
  void TearDown() override {
    aparr().delfmthan(lib.get());
    lib.reset();
    libfx::TearDown();
  }

  fmtref ref(int32_t cls) const { return fmtref{lib.get(), cls}; }

  // A new class of a type, with a superclass named (empty: none).
  int32_t addclass(const std::string& name, fmtty type, const std::string& super = "") {
    int32_t n = 0;
    EXPECT_EQ(classdir(lib.get()).insert(nm(name), type, n), 0) << name;
    if (!super.empty()) setsuper(n, super);
    return n;
  }
  void setsuper(int32_t cls, const std::string& super) {
    fldval v;
    v.setchar(nm(super), 0);
    EXPECT_EQ(classdir(lib.get()).setinfo(cls, 9, v), 0);
  }

  // Field rows of a class: names, idents 100 + line, written and saved.
  void setfields(int32_t cls, const std::vector<std::string>& names, short column = kFmtColFields) {
    classholder c(ref(cls));
    ASSERT_NE(c.get(), nullptr);
    const short base = column == kFmtColFields ? 0 : column == kFmtColSuperFields ? kFirstSuperField : kFirstBackground;
    for (size_t i = 0; i < names.size(); ++i) {
      const short n = static_cast<short>(base + i + 1);
      c->getfldcrb(n, 1);
      if (column == kFmtColBackground) {
        c->setfldident(n, static_cast<int32_t>(200 + i + 1));
        continue;
      }
      c->setfldname(n, nm(names[i]));
      c->setfldident(n, static_cast<int32_t>(100 + i + 1));
    }
    c->setalt(column);
    ASSERT_EQ(lib->save(cls, nullptr), 0);
  }

  // The names and inheritance words of the lines of a column of a row.
  static std::vector<std::string> names(crbtype* row, short column = kFmtColFields) {
    short err = 0;
    appfmt f(row, 0, nullptr, &err);
    std::vector<std::string> out;
    fldval* v = f.getfvalp(column, 0);
    lsttype* l = v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0);
    for (int32_t i = 1; l && i <= l->linecnt(); ++i) {
      fldval x;
      l->getcval(i, kFldColName, kCharacter, 0, x);
      out.push_back(textval(x));
    }
    return out;
  }
  static std::vector<int32_t> words(crbtype* row, short fieldcol, short column = kFmtColFields) {
    short err = 0;
    appfmt f(row, 0, nullptr, &err);
    std::vector<int32_t> out;
    fldval* v = f.getfvalp(column, 0);
    lsttype* l = v->isnull() || v->isempty() ? nullptr : v->getlist(0, 1, 0);
    for (int32_t i = 1; l && i <= l->linecnt(); ++i) {
      fldval x;
      l->getcval(i, fieldcol, kInteger, 0, x);
      out.push_back(x.getlong());
    }
    return out;
  }

  std::unique_ptr<tqappfileStd> lib;
};

}  // namespace libtest
