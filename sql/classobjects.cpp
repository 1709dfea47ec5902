// What the lines of search classes and the columns of schema classes answer
// the class item's objects group and the class object items: how many there
// are, their idents, finding one by number or ident (columns also by
// name), deleting one,
// and the column properties the column list answers itself.

#include <memory>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/valpass.h"
#include "library/classobjs.h"
#include "sql/schemafmt.h"
#include "sql/srchfmt.h"

namespace {

// A class format opened for one question; null when the class cannot be
// opened as one of its type.
template <class F>
std::unique_ptr<F> opened(const fmtref& cls) {
  short err = 0;
  auto fmt = std::make_unique<F>(cls, &err);
  if (err != 0) return nullptr;
  return fmt;
}

// Search lines are known by their line numbers: an item of a line keeps
// its number when lines come and go before it.
class searchlines : public classobjects {
 public:
  int32_t count(const fmtref& cls) override {
    auto fmt = opened<srchfmt>(cls);
    return fmt ? fmt->getfcnt(0) : -1;
  }
  int32_t ident(const fmtref& cls, short n) override { return n >= 1 && n <= count(cls) ? n : 0; }
  bool followsident() const override { return false; }
  short findnumber(const fmtref& cls, int32_t n, bool& numbered) override {
    numbered = false;
    return n >= 1 && n <= count(cls) ? static_cast<short>(n) : static_cast<short>(0);
  }
  short findident(const fmtref& cls, int32_t ident) override {
    bool numbered = false;
    return findnumber(cls, ident, numbered);
  }
  // Lines are not found by the names of their fields here.
  short findname(const fmtref&, const strxxx&) override { return 0; }
  bool remove(const fmtref& cls, short n) override {
    auto fmt = opened<srchfmt>(cls);
    return fmt && fmt->deleteline(n) && fmt->save(1) == 0;
  }
  bool objattrib(tqitemref*, const fmtref&, short, short, short, short, valpasstype&, fldval&) override {
    return false;
  }
};

// Schema columns keep an ident of their own from 32001 up; a number below
// that asked for by number is a column number.
constexpr int32_t kFirstColumnIdent = 32001;

// Column attributes: the name, the common attribute 10, the column number.
constexpr short kAttName = 1;
constexpr short kAttCanRun = 10;
constexpr short kAttNumber = 440;

class schemacolumns : public classobjects {
 public:
  int32_t count(const fmtref& cls) override {
    auto fmt = opened<schemafmt>(cls);
    return fmt ? fmt->getColumnCount() : -1;
  }
  int32_t ident(const fmtref& cls, short n) override {
    auto fmt = opened<schemafmt>(cls);
    if (!fmt || n < 1 || n > fmt->getColumnCount()) return 0;
    fmt->setColumnNumber(n);
    return fmt->getIdent();
  }
  short findnumber(const fmtref& cls, int32_t n, bool& numbered) override {
    numbered = n < kFirstColumnIdent;
    return findident(cls, n);
  }
  short findident(const fmtref& cls, int32_t ident) override {
    auto fmt = opened<schemafmt>(cls);
    return fmt && fmt->findIdent(ident) ? fmt->getColumnNumber() : static_cast<short>(0);
  }
  short findname(const fmtref& cls, const strxxx& name) override {
    auto fmt = opened<schemafmt>(cls);
    return fmt && fmt->findName(name) ? fmt->getColumnNumber() : static_cast<short>(0);
  }
  bool remove(const fmtref& cls, short n) override {
    auto fmt = opened<schemafmt>(cls);
    if (!fmt || n < 1 || n > fmt->getColumnCount()) return false;
    fmt->setColumnNumber(n);
    fmt->deleteColumn();
    return fmt->save(1) == 0;
  }
  bool objattrib(tqitemref*, const fmtref& cls, short n, short a, short b, short c, valpasstype&,
                 fldval& result) override {
    if (b != 0 || c != 0) return false;
    auto fmt = opened<schemafmt>(cls);
    if (!fmt || n < 1 || n > fmt->getColumnCount()) return false;
    fmt->setColumnNumber(n);
    str255 text;
    switch (a) {
      case kAttName:
        fmt->getName(text);
        result.setchar(text, 0);
        return true;
      case kAttCanRun:
        result.setlong(1);
        return true;
      case kAttNumber:
        result.setlong(n);
        return true;
      default:
        return false;
    }
  }
};

const bool kInstalled = [] {
  static searchlines search;
  static schemacolumns schema;
  setclassobjects(kFmtSearch, &search);
  setclassobjects(kFmtSchema, &schema);
  return true;
}();

}  // namespace
