// What the lines of search classes and the columns of schema classes answer
// the class item's objects group and the class object items: how many there
// are, their idents, finding one by number or ident (columns also by
// name), adding and deleting one, and the column properties: name,
// description, number, and type, subtype and length.

#include <memory>

#include "core/data/finfotype.h"
#include "core/iface/locptype.h"
#include "core/iface/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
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

// The search line constants, and the kind of a line's calculation.
constexpr short kFirstLineConstant = 250;
constexpr short kLastLineConstant = 269;
constexpr short kSearchCalc = 1;
constexpr short kDescAddSearchLine = 1911;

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
  bool addable(short& desc, short& least, short& greatest) const override {
    desc = kDescAddSearchLine;
    least = 1;
    greatest = 3;
    return true;
  }
  // The values: the line kind (a search line constant), a field reference
  // and a calculation, both at the class. A full class takes no line.
  short add(tqitemref* item, const fmtref& cls, short position, short first, valpasstype& vp) override {
    if (item == nullptr) return 0;
    const short given = item->getparmcount(vp);
    fldval v;
    if (first > given || !item->getparmval(first, vp, v)) return 0;
    uchar ok = 0;
    const int32_t type = v.getlong(kFirstLineConstant, kLastLineConstant, &ok);
    if (!ok) return 0;
    auto fmt = opened<srchfmt>(cls);
    if (!fmt) return 0;
    const short count = fmt->getfcnt(0);
    if (count >= srchfmt::kMaxLines) return 0;
    locptype at;
    at.set(cls);
    qinfotype line;
    line.type = static_cast<short>(type);
    if (first + 1 <= given && item->getparmval(static_cast<short>(first + 1), vp, at, line.field) != 0) return 0;
    if (first + 2 <= given) {
      line.kind = kSearchCalc;
      ownedhandle calc;  // the line keeps a copy of the tokens
      if (item->getparmval(static_cast<short>(first + 2), vp, at, line.kind, calc.h, 1) != 0) return 0;
      line.value.assign(calc.h.data(), calc.h.data() + calc.h.used());
      // The value is kept as the calculation it was given as.
      line.calc = 1;
    }
    fmt->setnum(position >= 1 && position <= count ? position : static_cast<short>(0));
    fmt->insert(line.type, srchfmt::kMaxLines);
    const short n = fmt->curline();
    fmt->setqinfo(line);
    return fmt->save(1) == 0 ? n : static_cast<short>(0);
  }
  bool objattrib(tqitemref*, const fmtref&, short, short, short, short, valpasstype&, fldval&) override {
    return false;
  }
};

// Schema columns keep an ident of their own from 32001 up; a number below
// that asked for by number is a column number.
constexpr int32_t kFirstColumnIdent = 32001;

// Column attributes: the name, the description, the common attribute 10,
// the column number, and the type, subtype and length.
constexpr short kAttName = 1;
constexpr short kAttDesc = 2;
constexpr short kAttTen = 10;
constexpr short kAttNumber = 440;
constexpr short kAttType = 630;
constexpr short kAttSubtype = 631;
constexpr short kAttLength = 632;

constexpr short kOpGet = 0;
constexpr short kOpAssign = 9;
constexpr short kOpCanAssign = 10;

bool istypeattribute(short a) { return a == kAttType || a == kAttSubtype || a == kAttLength; }

// The description of adding a column.
constexpr short kDescAddColumn = 1950;
// Columns of this data type are refused.
constexpr ffttype kUnsupportedType = 38;

// Columns of these types name a class.
bool namesclass(ffttype type) { return type == kList || type == kRow || type == kObject; }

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
  bool addable(short& desc, short& least, short& greatest) const override {
    desc = kDescAddColumn;
    least = 3;
    greatest = 7;
    return true;
  }
  // The values: name, data type, subtype, description, primary key, length
  // or subtype detail, no nulls.
  short add(tqitemref* item, const fmtref& cls, short position, short first, valpasstype& vp) override {
    if (item == nullptr) return 0;
    const short given = item->getparmcount(vp);
    const auto has = [&](short k) { return first + k - 1 <= given; };
    const auto valueof = [&](short k, fldval& v) { return has(k) && item->getparmval(first + k - 1, vp, v); };
    fldval v;
    str255 name;
    if (valueof(1, v)) v.getchar(name, 0);
    finfotype info;
    info.type = kCharacter;
    str255 classname;
    if (valueof(2, v) && !tqitemref::fvaltofinfo(4, v, info, classname, cls.app)) return 0;
    if (valueof(3, v)) {
      if (v.isempty() && !namesclass(info.type))
        info.subtype = 0;
      else if (!tqitemref::fvaltofinfo(5, v, info, classname, cls.app))
        return 0;
    }
    if (valueof(6, v) && !tqitemref::fvaltofinfo(6, v, info, classname, cls.app)) return 0;
    if (info.type == kUnsupportedType) return 0;
    str255 desc;
    if (valueof(4, v)) v.getchar(desc, 0);
    const uchar primary = valueof(5, v) && v.getlong() != 0 ? 1 : 0;
    const uchar nonulls = valueof(7, v) && v.getlong() != 0 ? 1 : 0;
    auto fmt = opened<schemafmt>(cls);
    if (!fmt) return 0;
    fmt->setColumnNumber(position >= 1 && position <= fmt->getColumnCount() ? position : static_cast<short>(0));
    if (fmt->insertColumn(name, info.type, info.subtype, desc, primary, nonulls, info.length) != 0) return 0;
    if (namesclass(info.type)) fmt->setClass(classname);
    const short n = fmt->getColumnNumber();
    return fmt->save(1) == 0 ? n : static_cast<short>(0);
  }

  bool objattrib(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                 fldval& result) override {
    if (c != 0) return false;
    auto fmt = opened<schemafmt>(cls);
    if (!fmt) return false;
    const bool there = n >= 1 && n <= fmt->getColumnCount();
    fmt->setColumnNumber(there ? n : static_cast<short>(0));
    switch (b) {
      case kOpGet:
        return there && get(*fmt, n, a, result);
      case kOpAssign:
        if (a != kAttName && a != kAttDesc && !istypeattribute(a)) return false;
        // Refused for a column that is not there.
        result.setlong(there && assign(*fmt, cls, a, item, vp) && fmt->save(1) == 0 ? 1 : 0);
        return true;
      case kOpCanAssign: {
        if (!there) return false;
        if (a == kAttName || a == kAttDesc || a == kAttType || a == kAttSubtype) {
          result.setlong(1);
          return true;
        }
        if (a != kAttLength) return false;
        ffttype type = 0;
        short subtype = 0;
        fmt->getDataType(type, subtype);
        result.setlong(type == kCharacter || type == kDate ? 1 : 0);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  static bool get(schemafmt& fmt, short n, short a, fldval& result) {
    str255 text;
    switch (a) {
      case kAttName:
        fmt.getName(text);
        result.setchar(text, 0);
        return true;
      case kAttDesc:
        fmt.getDesc(text);
        result.setchar(text, 0);
        return true;
      case kAttTen:
        result.setlong(1);
        return true;
      case kAttNumber:
        result.setlong(n);
        return true;
      case kAttType:
      case kAttSubtype:
      case kAttLength: {
        ffttype type = 0;
        short subtype = 0;
        fmt.getDataType(type, subtype);
        fmt.getClass(text);
        tqitemref::finfotofval(a, type, subtype, fmt.getMaxLength(), text, result);
        return true;
      }
      default:
        return false;
    }
  }

  // The column's name, description, or type, subtype and length from
  // parameter 1; false when the value is refused.
  static bool assign(schemafmt& fmt, const fmtref& cls, short a, tqitemref* item, valpasstype& vp) {
    fldval v;
    if (item == nullptr || !item->getparmval(1, vp, v)) return false;
    str255 text;
    if (a == kAttName) {
      v.getchar(text, 0);
      return fmt.setName(text) == 0;
    }
    if (a == kAttDesc) {
      v.getchar(text, 0);
      fmt.setDesc(text);
      return true;
    }
    finfotype info;
    short subtype = 0;
    fmt.getDataType(info.type, subtype);
    info.subtype = subtype;
    info.length = fmt.getMaxLength();
    str255 classname;
    fmt.getClass(classname);
    if (!tqitemref::fvaltofinfo(a, v, info, classname, cls.app)) return false;
    fmt.setDataType(info.type, info.subtype);
    fmt.setMaxLength(info.length);
    if (namesclass(info.type)) fmt.setClass(classname);
    return true;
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
