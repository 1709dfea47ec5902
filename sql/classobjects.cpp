// What the lines of search classes and the columns of schema and query
// classes answer the class item's objects group and the class object items:
// how many there are, their idents, finding one by number or ident (schema
// columns also by name), adding and deleting one, and the column
// properties: of schema columns the name, description, number, and type,
// subtype and length; of query columns the schema and column they draw,
// the alias and the description. And the extra query text of a query
// class, which the class item asks of its header.

#include <memory>
#include <string>

#include "core/data/finfotype.h"
#include "core/iface/locptype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/notation/attnums.h"
#include "engine/notation/userinfo.h"
#include "engine/notation/valpass.h"
#include "library/classobjs.h"
#include "library/tqiappfmthooks.h"
#include "library/tqiappfmtobj.h"
#include "sql/queryfmt.h"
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

// The class and the number now of the object of an item kind that
// parameter 1 names; false for any other parameter, or when its class is
// gone.
bool paramobject(tqitemref* item, valpasstype& vp, short kind, fmtref& cls, short& n) {
  fldval v;
  if (item == nullptr || !item->getparmval(1, vp, v)) return false;
  auto* source = dynamic_cast<tqiAppfmtobj*>(v.getitemref(0, 1));
  if (source == nullptr || source->kind() != kind || !fmtref::isvalid(source->fref())) return false;
  cls = source->fref();
  n = source->getfldno();
  return true;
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
  // The line's properties: its number (as text and as a number), the
  // comment, title and format, the option bits, the number it keeps, its
  // level, its value, field and kind, and copying another line onto it.
  // Assignments are saved at once and answer 1.
  bool objattrib(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                 fldval& result) override {
    if (c != 0) return false;
    auto fmt = opened<srchfmt>(cls);
    if (!fmt || n < 1 || n > fmt->getfcnt(0)) return false;
    fmt->setnum(n);
    const short cell = textcell(a);
    const int32_t bit = optionbit(a);
    const bool valued = a == kAttValue || a == kAttValueOwnKind || a == kAttField || a == kAttKind;
    const bool assignable = cell != 0 || bit != 0 || a == kAttLevel || valued;
    if (a == kAttCopyLine && b == kOpLineGet) {
      const bool done = copyline(*fmt, item, vp) && fmt->save(1) == 0;
      if (done) fmtref(cls).redrawmods(1);
      result.setlong(done ? 1 : 0);
      return true;
    }
    switch (b) {
      case kOpLineGet: {
        if (a == kAttLineName) {
          result.setchar(str255(std::to_string(n).c_str(), kCsetNative), 0);
        } else if (a == kAttLineIdent || a == kAttLineTen) {
          result.setlong(a == kAttLineIdent ? n : 1);
        } else if (cell != 0) {
          str255 text;
          fmt->gettext(cell, text);
          result.setchar(text, 0);
        } else if (bit != 0) {
          // Visible is the inverse of the invisible bit.
          result.setlong(fmt->getoption(bit) != (a == kAttVisible) ? 1 : 0);
        } else if (a == kAttLineNumber) {
          result.setlong(fmt->getnumber());
        } else if (a == kAttLevel) {
          result.setlong(fmt->getlevel());
        } else if (a == kAttValue || a == kAttValueOwnKind) {
          return fmt->getvaluetext(result);
        } else if (a == kAttField) {
          str255 name;
          fmt->getfieldname(name);
          result.setchar(name, 0);
        } else if (a == kAttKind) {
          qinfotype line;
          fmt->getqinfo(line);
          result.setconstant(kFirstLineConstant, kLastLineConstant, line.type);
        } else {
          return false;
        }
        return true;
      }
      case kOpLineAssign: {
        fldval v;
        if (!assignable || item == nullptr || !item->getparmval(1, vp, v)) return false;
        if (cell != 0) {
          str255 text;
          if (!v.isnull()) v.getchar(text, 0);
          fmt->settext(cell, text);
        } else if (bit != 0) {
          fmt->setoption(bit, (v.getlong() != 0) != (a == kAttVisible));
        } else if (a == kAttValue || a == kAttValueOwnKind) {
          // A text that is no value of the kind is not handled.
          if (!fmt->setvaluetext(v, a == kAttValue)) return false;
        } else if (a == kAttField) {
          if (!fmt->setfieldname(v)) {
            result.setlong(0);
            return true;
          }
        } else if (a == kAttKind) {
          uchar ok = 0;
          const int32_t type = v.getlong(kFirstLineConstant, kLastLineConstant, &ok);
          if (!ok) {
            result.setlong(0);
            return true;
          }
          qinfotype line;
          fmt->getqinfo(line);
          line.type = static_cast<short>(type);
          fmt->setqinfo(line);
        } else {
          // Only a connector keeps a level.
          if (fmt->get1level() == kNotConnectorLevel) {
            result.setlong(0);
            return true;
          }
          fmt->set1level(static_cast<short>(v.getlong()));
        }
        const bool saved = fmt->save(1) == 0;
        if (saved) fmtref(cls).redrawmods(1);
        result.setlong(saved ? 1 : 0);
        return true;
      }
      case kOpLineCanAssign:
        if (!assignable) return false;
        result.setlong(1);
        return true;
      case kOpLineType:
      case kOpLineSubtype:
      case kOpLineLength: {
        ffttype type = kCharacter;
        short subtype = 0;
        int32_t length = kLongText;
        if (bit != 0) {
          type = kBoolean;
        } else if (a == kAttLevel) {
          type = kInteger;
          subtype = kLevelSubtype;
          length = 0;
        } else if (a == kAttField) {
          length = kNameLength;
        } else if (cell == 0 && a != kAttValue && a != kAttValueOwnKind) {
          return false;
        }
        tqitemref::finfotofval(b, type, subtype, length, result);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  // Copies onto the current line the search line that parameter 1 names.
  static bool copyline(srchfmt& fmt, tqitemref* item, valpasstype& vp) {
    fmtref cls;
    short from = 0;
    if (!paramobject(item, vp, kKindSearchLine, cls, from)) return false;
    // The source may be a line of this class: it is read through a record
    // of its own over the same loaded class.
    auto other = opened<srchfmt>(cls);
    return other && fmt.copyline(*other, from);
  }

  static constexpr short kAttLineName = 1;
  static constexpr short kAttComment = 2;
  static constexpr short kAttCopyLine = 9;
  static constexpr short kAttLineTen = kAttCanAssign;
  static constexpr short kAttLineIdent = 25;
  static constexpr short kAttFormat = 724;
  static constexpr short kAttValue = kAttLineCalc;
  static constexpr short kAttValueOwnKind = kAttText;
  static constexpr short kAttField = kAttDataName;
  static constexpr short kAttTotalled = 552;
  static constexpr short kAttSorted = 634;
  static constexpr short kAttLineNumber = kAttSortGroup;
  static constexpr short kAttKind = 570;
  static constexpr short kAttLevel = 768;
  static constexpr short kOpLineGet = 0;
  static constexpr short kOpLineType = 4;
  static constexpr short kOpLineSubtype = 5;
  static constexpr short kOpLineLength = 6;
  static constexpr short kOpLineAssign = 9;
  static constexpr short kOpLineCanAssign = 10;
  static constexpr short kNotConnectorLevel = -999;
  static constexpr short kKindSearchLine = 18;
  static constexpr int32_t kLongText = 100000000;
  static constexpr int32_t kNameLength = 255;
  static constexpr short kLevelSubtype = 32;
  static short textcell(short a) {
    return a == kAttComment ? srchfmt::kComment
           : a == kAttTitle ? srchfmt::kTitle
           : a == kAttFormat ? srchfmt::kFormat
                             : static_cast<short>(0);
  }
  static int32_t optionbit(short a) {
    switch (a) {
      case kAttVisible: return srchfmt::kInvisible;
      case kAttCalculated: return srchfmt::kCalculated;
      case kAttTotalled: return srchfmt::kTotalled;
      case kAttSorted: return srchfmt::kSorted;
      default: return 0;
    }
  }
};

// Schema columns keep an ident of their own from 32001 up; a number below
// that asked for by number is a column number.
constexpr int32_t kFirstColumnIdent = 32001;

// Column attributes: the name, the description, the common attribute 10,
// the column number (kAttOrder), and the type, subtype and length.
constexpr short kAttTen = kAttCanAssign;
constexpr short kAttCopyFrom = 9;
constexpr short kAttPrimaryKey = 368;
constexpr short kAttNoNulls = 603;
constexpr short kKindSchemaColumn = 77;
constexpr short kAttType = 630;
constexpr short kAttSubtype = 631;
constexpr short kAttLength = 632;

constexpr short kOpDescription = 2;
constexpr short kOpChoices = kOpList;
// The kind of variable whose choices of SQL classes a list column offers:
// those of its library by name and of the other open libraries by full
// name.
constexpr int32_t kChoicesAsLocal = 127;

bool istypeattribute(short a) { return a == kAttType || a == kAttSubtype || a == kAttLength; }

// The description of adding a column, and of a column's number.
constexpr short kDescAddColumn = 1950;
constexpr short kDescColumnNumber = 1988;
// Columns of this data type are refused.
constexpr ffttype kUnsupportedType = 38;

// Columns of these types name a class.
bool namesclass(ffttype type) { return type == kList || type == kRow || type == kObject; }

// What schema and query columns share: they are counted, known by their
// idents, found by number or ident and removed in the same way, and answer
// their number and attribute 10 alike.
template <class F>
class columnobjects : public classobjects {
 public:
  int32_t count(const fmtref& cls) override {
    auto fmt = opened<F>(cls);
    return fmt ? fmt->getColumnCount() : -1;
  }
  int32_t ident(const fmtref& cls, short n) override {
    auto fmt = opened<F>(cls);
    if (!fmt || n < 1 || n > fmt->getColumnCount()) return 0;
    fmt->setColumnNumber(n);
    return fmt->getIdent();
  }
  short findnumber(const fmtref& cls, int32_t n, bool& numbered) override {
    numbered = n < kFirstColumnIdent;
    return findident(cls, n);
  }
  short findident(const fmtref& cls, int32_t ident) override {
    auto fmt = opened<F>(cls);
    return fmt && fmt->findIdent(ident) ? fmt->getColumnNumber() : static_cast<short>(0);
  }
  bool remove(const fmtref& cls, short n) override {
    auto fmt = opened<F>(cls);
    if (!fmt || n < 1 || n > fmt->getColumnCount()) return false;
    fmt->setColumnNumber(n);
    fmt->deleteColumn();
    return fmt->save(1) == 0;
  }

 protected:
  // What every column answers alike: attribute 10, its number (assigned,
  // it changes places with the column at that number) and its user info.
  // Column n is current in fmt.
  static bool shared(short a) { return a == kAttTen || a == kAttOrder || a == kAttUserInfo; }
  static bool sharedattrib(F& fmt, const fmtref& cls, short n, short a, short b, tqitemref* item,
                           valpasstype& vp, fldval& result) {
    if (n < 1 || n > fmt.getColumnCount()) return false;
    switch (b) {
      case kOpGet:
        if (a == kAttUserInfo) {
          fmt.getUserInfo(result);
          checkuserinfovalue(vp, result);
        } else {
          result.setlong(a == kAttOrder ? n : 1);
        }
        return true;
      case kOpDescription:
        if (a != kAttOrder) return false;
        {
          str255 text;
          attnums::getdescstr(kDescColumnNumber, text);
          result.setchar(text, 0);
        }
        return true;
      case kOpAssign: {
        fldval v;
        if (a == kAttTen || item == nullptr || !item->getparmval(1, vp, v)) return false;
        if (a == kAttOrder) {
          const int32_t to = v.getlong();
          // A place outside the columns is not handled.
          if (to < 1 || to > fmt.getColumnCount()) return false;
          fmt.setOrder(static_cast<short>(to));
        } else {
          fmt.setUserInfo(v);
        }
        const bool saved = fmt.save(1) == 0;
        if (saved) fmtref(cls).redrawmods(1);
        result.setlong(saved ? 1 : 0);
        return true;
      }
      case kOpCanAssign:
        if (a == kAttTen) return false;
        if (a == kAttUserInfo) {
          fldval info;
          fmt.getUserInfo(info);
          result.setlong(canassignuserinfovalue(vp, info) ? 1 : 0);
          return true;
        }
        result.setlong(1);
        return true;
      default:
        return false;
    }
  }
};

class schemacolumns : public columnobjects<schemafmt> {
 public:
  short findname(const fmtref& cls, const strxxx& name) override {
    auto fmt = opened<schemafmt>(cls);
    return fmt && fmt->findName(name) ? fmt->getColumnNumber() : static_cast<short>(0);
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
    if (shared(a)) return sharedattrib(*fmt, cls, n, a, b, item, vp, result);
    switch (b) {
      case kOpGet:
        if (a == kAttCopyFrom) {
          // A method: the column a schema column's item names is copied on.
          result.setlong(there && copyfrom(*fmt, item, vp) && fmt->save(1) == 0 ? 1 : 0);
          if (result.getlong() == 1) fmtref(cls).redrawmods(1);
          return true;
        }
        return there && get(*fmt, a, result);
      case kOpAssign:
        if (a != kAttName && a != kAttDesc && a != kAttPrimaryKey && a != kAttNoNulls && !istypeattribute(a))
          return false;
        // Refused for a column that is not there.
        result.setlong(there && assign(*fmt, cls, a, item, vp) && fmt->save(1) == 0 ? 1 : 0);
        if (result.getlong() == 1) fmtref(cls).redrawmods(1);
        return true;
      case kOpCanAssign: {
        if (!there) return false;
        if (a == kAttName || a == kAttDesc || a == kAttType || a == kAttSubtype || a == kAttNoNulls) {
          result.setlong(1);
          return true;
        }
        if (a == kAttPrimaryKey) {
          result.setlong(fmt->canBePrimaryKey() ? 1 : 0);
          return true;
        }
        if (a != kAttLength) return false;
        ffttype type = 0;
        short subtype = 0;
        fmt->getDataType(type, subtype);
        result.setlong(type == kCharacter || type == kDate ? 1 : 0);
        return true;
      }
      case kOpChoices: {
        // The subtypes a column of its data type can take.
        if (!there || a != kAttSubtype) return false;
        ffttype type = 0;
        short subtype = 0;
        fmt->getDataType(type, subtype);
        attnums::doPropListSubtypes(result, type, cls.app, kChoicesAsLocal);
        return true;
      }
      default:
        return false;
    }
  }

 private:
  static bool get(schemafmt& fmt, short a, fldval& result) {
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
      case kAttPrimaryKey:
        result.setlong(fmt.isPrimaryKey() ? 1 : 0);
        return true;
      case kAttNoNulls:
        result.setlong(fmt.noNulls() ? 1 : 0);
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
    if (a == kAttPrimaryKey) {
      // A column of a type that cannot be compared is no key.
      if (v.getlong() != 0 && !fmt.canBePrimaryKey()) return false;
      fmt.setPrimaryKey(v.getlong() != 0 ? 1 : 0);
      return true;
    }
    if (a == kAttNoNulls) {
      fmt.setNoNulls(v.getlong() != 0 ? 1 : 0);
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
  // Copies onto the column the schema column that parameter 1, an item of
  // a schema column (perhaps of another class), names.
  static bool copyfrom(schemafmt& fmt, tqitemref* item, valpasstype& vp) {
    fmtref cls;
    short from = 0;
    if (!paramobject(item, vp, kKindSchemaColumn, cls, from)) return false;
    auto other = opened<schemafmt>(cls);
    if (!other || from < 1 || from > other->getColumnCount()) return false;
    other->setColumnNumber(from);
    return fmt.copyColumn(*other) == 0;
  }
};

// Query columns: the schema class and column they draw, the alias; the
// description of adding one.
constexpr short kAttExtraText = 136;
constexpr short kAttSchemaName = 137;
constexpr short kAttColumnName = 138;
constexpr short kAttAlias = 139;
constexpr short kDescAddQueryColumn = 1987;
constexpr short kKindQueryColumn = 83;

// Query columns are named by their idents, so they are not found by name.
class querycolumns : public columnobjects<queryfmt> {
 public:
  short findname(const fmtref&, const strxxx&) override { return 0; }
  bool addable(short& desc, short& least, short& greatest) const override {
    desc = kDescAddQueryColumn;
    least = 1;
    greatest = 4;
    return true;
  }
  // The values: schema class, column name, alias (texts), description.
  short add(tqitemref* item, const fmtref& cls, short position, short first, valpasstype& vp) override {
    if (item == nullptr) return 0;
    const short given = item->getparmcount(vp);
    str255 texts[3];
    fldval v, desc;
    for (short k = 0; k < 3; ++k)
      if (first + k <= given && item->getparmval(static_cast<short>(first + k), vp, v) && !v.isnull())
        v.getchar(texts[k], 0);
    if (first + 3 <= given) item->getparmval(static_cast<short>(first + 3), vp, desc);
    auto fmt = opened<queryfmt>(cls);
    if (!fmt) return 0;
    fmt->setColumnNumber(position >= 1 && position <= fmt->getColumnCount() ? position : static_cast<short>(0));
    if (fmt->insertColumn(texts[0], texts[1], texts[2]) != 0) return 0;
    if (first + 3 <= given) fmt->setDesc(desc);
    const short n = fmt->getColumnNumber();
    if (fmt->save(1) != 0) return 0;
    fmtref(cls).redrawmods(1);
    return n;
  }

  bool objattrib(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                 fldval& result) override {
    if (c != 0) return false;
    auto fmt = opened<queryfmt>(cls);
    if (!fmt) return false;
    const bool there = n >= 1 && n <= fmt->getColumnCount();
    fmt->setColumnNumber(there ? n : static_cast<short>(0));
    if (shared(a)) return sharedattrib(*fmt, cls, n, a, b, item, vp, result);
    const bool assignable =
        a == kAttDesc || a == kAttSchemaName || a == kAttColumnName || a == kAttAlias;
    if (a == kAttCopyFrom && b == kOpGet) {
      result.setlong(there && copyfrom(*fmt, item, vp) && fmt->save(1) == 0 ? 1 : 0);
      return true;
    }
    switch (b) {
      case kOpGet:
        return there && get(*fmt, a, result);
      case kOpAssign: {
        if (!assignable) return false;
        const bool done = there && assign(*fmt, a, item, vp) && fmt->save(1) == 0;
        if (done) fmtref(cls).redrawmods(1);
        result.setlong(done ? 1 : 0);
        return true;
      }
      case kOpCanAssign:
        if (!there || (!assignable && a != kAttName)) return false;
        result.setlong(assignable ? 1 : 0);
        return true;
      default:
        return false;
    }
  }

 private:
  static bool get(queryfmt& fmt, short a, fldval& result) {
    str255 text;
    switch (a) {
      case kAttName: fmt.getName(text); break;
      case kAttDesc: fmt.getDesc(result); return true;
      case kAttSchemaName: fmt.getSchemaName(text); break;
      case kAttColumnName: fmt.getColumnName(text); break;
      case kAttAlias: fmt.getAlias(text); break;
      default: return false;
    }
    result.setchar(text, 0);
    return true;
  }

  // The schema class, column name or alias checked as the class keeps
  // them, or the description, from parameter 1; false when refused.
  static bool assign(queryfmt& fmt, short a, tqitemref* item, valpasstype& vp) {
    fldval v;
    if (item == nullptr || !item->getparmval(1, vp, v)) return false;
    if (a == kAttDesc) {
      fmt.setDesc(v);
      return true;
    }
    str255 text;
    if (!v.isnull()) v.getchar(text, 0);
    if (a == kAttSchemaName) return fmt.setSchemaName(text, 1) == 0;
    if (a == kAttColumnName) return fmt.setColumnName(text, 1) == 0;
    fmt.setAlias(text);
    return true;
  }

  // Copies onto the column the query column that parameter 1, an item of
  // a query column, names.
  static bool copyfrom(queryfmt& fmt, tqitemref* item, valpasstype& vp) {
    fmtref cls;
    short from = 0;
    if (!paramobject(item, vp, kKindQueryColumn, cls, from)) return false;
    if (from == 0) return false;
    // The source may be another column of this class: it is read through
    // a record of its own over the same loaded class.
    auto other = opened<queryfmt>(cls);
    if (!other || from > other->getColumnCount()) return false;
    other->setColumnNumber(from);
    return fmt.copyColumn(*other) == 0;
  }
};

// The extra query text of a query class's header: an assignment is saved at
// once, as every change the class item makes to a class is.
bool answerqueryhead(const fmtref& cls, short a, short b, short c, valpasstype& vp, fldval& result) {
  if (a != kAttExtraText || c != 0) return false;
  auto fmt = opened<queryfmt>(cls);
  if (!fmt) return false;
  switch (b) {
    case kOpGet:
      fmt->getExtraQueryText(result);
      return true;
    case kOpAssign: {
      fldval v;
      if (vp.item == nullptr || !vp.item->getparmval(1, vp, v)) return false;
      fmt->setExtraQueryText(v);
      const bool saved = fmt->save(1) == 0;
      if (saved) fmtref(cls).redrawmods(1);
      result.setlong(saved ? 1 : 0);
      return true;
    }
    case kOpCanAssign:
      result.setlong(1);
      return true;
    default:
      return false;
  }
}

const bool kInstalled = [] {
  static searchlines search;
  static schemacolumns schema;
  static querycolumns query;
  setclassobjects(kFmtSearch, &search);
  setclassobjects(kFmtSchema, &schema);
  setclassobjects(kFmtQuery, &query);
  setheadattribanswer(kFmtQuery, &answerqueryhead);
  return true;
}();

}  // namespace
