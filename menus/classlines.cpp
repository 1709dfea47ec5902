// What the lines of menu classes and the tools of toolbar classes answer
// the class item's objects group and the class object items: how many
// there are, their idents, finding one by number, ident or name, the name
// and the other properties of a menu line, and adding, inserting and
// deleting them. Both keep their lines in the class's field list, each
// line with an ident of its own from 1001 up. Also the texts of the
// calculations a menu record keeps, which menu instances read too.

#include <functional>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/qlist.h"
#include "core/iface/calcsvc.h"
#include "core/iface/locptype.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attops.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/userinfo.h"
#include "engine/notation/valpass.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/method/linerefs.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/classobjs.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "menus/calctext.h"
#include "menus/classlines.h"
#include "engine/method/instfmt.h"
#include "fields/tqfld.h"
#include "library/tqiappfmtobj.h"
#include "menus/menufmt.h"
#include "menus/toolbarhead.h"
#include "windows/wrprops.h"

// A value's text stored in a column of a record as a calculation of text
// tokenised at the class from the text's own character set; false when it
// does not tokenise.
bool putcalctext(crbtype* rec, short column, const fmtref& cls, fldval& v) {
  str255 text;
  v.getchar(text, 0);
  const std::string t(text.view());
  locptype at;
  at.set(cls);
  fldval calc;
  if (calc.toksetcalc(at, kKindText, text.cset(), reinterpret_cast<const uchar*>(t.data()),
                      static_cast<int32_t>(t.size())) != 0)
    return false;
  rec->putfval(column, calc);
  return true;
}

bool putdesigntext(crbtype* rec, short column, const fmtref& cls, const strxxx& typed) {
  str255 text(typed);
  std::string t(text.view());
  const size_t first = t.find_first_not_of(' ');
  t = first == std::string::npos ? std::string() : t.substr(first, t.find_last_not_of(' ') - first + 1);
  locptype at;
  at.set(cls);
  // A text ending in a bracket is a shortcut's or a cascade's text even
  // where it would read as an expression.
  const bool plain = !t.empty() && t.back() == '[';
  const auto tokenise = [&](short kind, fldval& out) {
    return out.toksetcalc(at, kind, text.cset(), reinterpret_cast<const uchar*>(t.data()),
                          static_cast<int32_t>(t.size())) == 0;
  };
  fldval calc;
  if (!(!plain && !t.empty() && tokenise(kKindCalculation, calc)) && !tokenise(kKindText, calc)) return false;
  rec->putfval(column, calc);
  return true;
}

// The text of a calculation held in a column of a record, untokenised at
// the class; empty when it holds none.
void getcalctext(crbtype* rec, short column, const fmtref& cls, fldval& result) {
  result.setchar(str255(), 0);
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (!calcofcolumn(rec, column, kind, tokens, n, lock)) return;
  locptype at;
  at.set(cls);
  fldval text;
  if (calcsvc::untokcalc(at, kind, tokens, n, text) == 0) result.makefrom(text);
}

bool calcofcolumn(crbtype* rec, short column, short& kind, uchar*& tokens, int32_t& n, hptrlock& lock) {
  kind = 0;
  tokens = nullptr;
  n = 0;
  fldval* calc = nullptr;
  rec->getfvalp(column, calc, 0);
  if (calc == nullptr || calc->isnull() || calc->isempty() || calc->gettype() != fftCalculation) return false;
  calc->getcalc(kind, tokens, n, lock);
  return n > 0;
}

void evalcalctext(crbtype* rec, short column, const locptype& loc, strxxx& text) {
  text.clear();
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (!calcofcolumn(rec, column, kind, tokens, n, lock)) return;
  fldval value;
  if (calcsvc::evalcalc(nullptr, loc, kind, tokens, n, valpasstype::kAnyType, valpasstype::kAnySubtype, value) != 0)
    return;
  str255 t;
  value.getchar(t, 0);
  text.set(t);
}

namespace {

// A number asked for below this is a line number, else an ident.
constexpr int32_t kFirstIdent = 1000;
// The most lines a menu class and tools a toolbar class hold.
constexpr int32_t kMostLines = 500;
// Descriptions of adding a line and a tool.
constexpr short kDescAddLine = 1943;
constexpr short kDescAddTool = 1971;
// Tool types (counted from 0) whose tool shows a calculation's value with
// a width of its own, and the width such a tool gets for 0.
constexpr int32_t kFirstCalcTool = 6;
constexpr int32_t kLastCalcTool = 9;
constexpr int32_t kDefaultCalcWidth = 70;

// Writes the class back to its library; false when that fails.
bool store(const fmtref& cls) {
  tqappfileStd* lib = tqappfileStd::openstore(cls.app);
  return lib != nullptr && lib->save(cls.cls, nullptr) == 0;
}

// The value of a call's parameter k counted from first; false when the
// call has no such parameter.
bool valueof(tqitemref* item, valpasstype& vp, short first, short k, fldval& v) {
  const short at = static_cast<short>(first + k - 1);
  return at <= item->getparmcount(vp) && item->getparmval(at, vp, v);
}


// A menu line named from its new text: the text before a "[" less the
// blank before it, or all of it without one. A line keeps a name of its
// own unless the new name begins with it.
void namefromtext(appfmt& fmt, short n, fldval& v) {
  str255 text;
  v.getchar(text, 0);
  std::string t(text.view());
  const size_t bracket = t.find('[');
  if (bracket != std::string::npos) t = bracket == 0 ? std::string() : t.substr(0, bracket - 1);
  if (t.size() > 255) t.resize(255);
  if (t.empty()) return;
  str255 own;
  fmt.getfldname(n, own);
  if (!own.empty() && t.compare(0, own.len(), std::string(own.view())) != 0) return;
  fmt.setfldname(n, str255(t.c_str(), text.cset()));
}

// The record of the line being made, read again at each use.
using linerecord = std::function<crbtype*()>;

// Attributes of a menu line besides its name.
constexpr short kAttCopy = 9;
constexpr short kOpEventList = 50;

class classlines : public classobjects {
 public:
  explicit classlines(bool tools) : mTools(tools) {}

  int32_t count(const fmtref& cls) override {
    classholder c(cls);
    return c.get() ? c->getfldcnt(0) : -1;
  }
  int32_t ident(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || n < 1 || n > c->getfldcnt(0)) return 0;
    return c->getfldident(n);
  }
  short findnumber(const fmtref& cls, int32_t n, bool& numbered) override {
    numbered = n < kFirstIdent;
    if (!numbered) return findident(cls, n);
    classholder c(cls);
    return c.get() && n >= 1 && n <= c->getfldcnt(0) ? static_cast<short>(n) : static_cast<short>(0);
  }
  short findident(const fmtref& cls, int32_t ident) override {
    classholder c(cls);
    return c.get() ? c->findfld(ident) : static_cast<short>(0);
  }
  short findname(const fmtref& cls, const strxxx& name) override {
    classholder c(cls);
    return c.get() ? c->findfld(name, 1, 0) : static_cast<short>(0);
  }
  // The line goes with its methods, which its line of the field list
  // keeps; lines after it move up by one.
  bool remove(const fmtref& cls, short n) override {
    classholder c(cls);
    if (c.get() == nullptr || !c->deletefld(n)) return false;
    fmtref(cls).redrawmods(1);
    return store(cls);
  }
  bool addable(short& desc, short& least, short& greatest) const override {
    desc = mTools ? kDescAddTool : kDescAddLine;
    least = 1;
    greatest = 3;
    return true;
  }
  short add(tqitemref* item, const fmtref& cls, short position, short first, valpasstype& vp) override {
    if (item == nullptr) return 0;
    classholder c(cls);
    if (c.get() == nullptr) return 0;
    const short n = addclassline(*c.get(), cls, mTools, item, position, first, vp);
    if (n == 0) return 0;
    fmtref(cls).redrawmods(1);
    return store(cls) ? n : static_cast<short>(0);
  }
  bool objattrib(tqitemref* item, const fmtref& cls, short n, short a, short b, short c, valpasstype& vp,
                 fldval& result) override {
    if (c == 0 && mTools && item != nullptr && a != kAttName && toolattrib(*item, cls, n, a, b, vp, result))
      return true;
    if (!mTools && c == 0 && a == kAttCopy && b == kOpGet) return copyline(item, cls, n, vp, result);
    const bool own = a == kAttOrder || a == kAttText || a == kAttEnabled || a == kAttChecked || a == kAttEvents ||
                     a == kAttUserInfo || a == kAttDesigner;
    if (mTools || c != 0 || !(own || menufmt::ownattrib(a))) return fieldlistname(cls, n, a, b, c, result);
    return formatattrib(item, cls, n, a, b, vp, result);
  }

 private:
  // The properties of tool n of a toolbar class, an assignment kept by
  // the library at once.
  static bool toolattrib(tqitemref& item, const fmtref& cls, short n, short a, short b, valpasstype& vp,
                         fldval& result) {
    classholder c(cls);
    if (c.get() == nullptr || !toolproperty(*c.get(), cls, n, a, b, item, vp, result)) return false;
    if (b == kOpAssign && result.getlong() != 0) {
      fmtref(cls).redrawmods(1);
      if (!store(cls)) result.setlong(0);
    }
    return true;
  }
  // A whole line of a menu class (the item of parameter 1) copied onto
  // line n with its methods: true. A parameter that is no item answers
  // false; an item of another kind is left to the default handling.
  static bool copyline(tqitemref* item, const fmtref& cls, short n, valpasstype& vp, fldval& result) {
    fldval v;
    if (item == nullptr || !item->getparmval(1, vp, v)) return false;
    tqitemref* from = v.getliveitem();
    if (from == nullptr) {
      result.setlong(0);
      return true;
    }
    auto* line = dynamic_cast<tqiAppfmtobj*>(from);
    if (line == nullptr || line->fmttype() != kFmtMenu || line->getfldno() == 0) return false;
    const fmtref source = line->fref();
    const short at = line->getfldno();
    {
      classholder c(cls);
      if (c.get() == nullptr || n < 1 || n > c->getfldcnt(0)) return false;
      if (source.app == cls.app && source.cls == cls.cls) {
        menufmt(*c.get(), cls).copyline(n, *c.get(), cls, at);
      } else {
        classholder s(source);
        if (s.get() == nullptr) return false;
        menufmt(*c.get(), cls).copyline(n, *s.get(), source, at);
      }
      instfmt methods(cls);
      instfmt theirs(source);
      methods.setfldprocs(n, theirs, at);
    }
    fmtref(cls).redrawmods(1);
    result.setlong(store(cls) ? 1 : 0);
    return true;
  }
  // A menu line's properties, an assignment kept by the library at once.
  static bool formatattrib(tqitemref* item, const fmtref& cls, short n, short a, short b, valpasstype& vp,
                           fldval& result) {
    classholder c(cls);
    if (c.get() == nullptr) return false;
    bool changed = false;
    if (!menulineattrib(item, *c.get(), cls, n, a, b, vp, result, changed)) return false;
    if (changed) {
      fmtref(cls).redrawmods(1);
      if (!store(cls)) result.setlong(0);
    }
    return true;
  }
  // A menu line: its text (naming the line), enabled, checked.
  static void fillline(appfmt& fmt, const linerecord& rec, const fmtref& cls, short n, tqitemref* item,
                       valpasstype& vp, short first) {
    fldval v;
    if (valueof(item, vp, first, 1, v) && putcalctext(rec(), convrec::kLineText, cls, v)) namefromtext(fmt, n, v);
    const int32_t enabled = !valueof(item, vp, first, 2, v) || v.getlong() != 0 ? 1 : 0;
    rec()->setlong(convrec::kLineEnabled, enabled);
    const int32_t checked = valueof(item, vp, first, 3, v) && v.getlong() != 0 ? 1 : 0;
    rec()->setlong(convrec::kLineChecked, checked);
  }

  // A tool: enabled, of the type value 1 gives (counted from 1); a
  // calculation tool takes its calculation, icon and width, any other its
  // text, icon, enabled and checked state.
  static void filltool(appfmt& fmt, const linerecord& rec, const fmtref& cls, short n, tqitemref* item,
                       valpasstype& vp, short first) {
    rec()->setlong(convrec::kToolEnabled, 1);
    fldval v;
    int32_t type = 0;
    if (valueof(item, vp, first, 1, v) && v.getlong() >= 1) type = v.getlong() - 1;
    rec()->setlong(convrec::kToolType, type);
    const bool calculated = type >= kFirstCalcTool && type <= kLastCalcTool;
    // The text of a tool that shows no calculation names it; a tool left
    // without a name gets the class's default one.
    if (valueof(item, vp, first, 2, v) && putcalctext(rec(), convrec::kToolText, cls, v) && !calculated)
      namefromtext(fmt, n, v);
    str255 name;
    fmt.getfldname(n, name);
    if (name.empty()) fmt.setdefaultfldname(n);
    if (valueof(item, vp, first, 3, v)) rec()->setlong(convrec::kToolIcon, v.getlong());
    if (calculated) {
      const int32_t width = valueof(item, vp, first, 4, v) ? v.getlong() : 0;
      rec()->setlong(convrec::kToolWidth, width != 0 ? width : kDefaultCalcWidth);
      return;
    }
    if (valueof(item, vp, first, 4, v)) rec()->setlong(convrec::kToolEnabled, v.getlong() != 0 ? 1 : 0);
    if (valueof(item, vp, first, 5, v)) rec()->setlong(convrec::kToolChecked, v.getlong() != 0 ? 1 : 0);
  }

  bool mTools;

  friend short ::addclassline(appfmt& fmt, const fmtref& cls, bool tool, tqitemref* item, short position,
                              short first, valpasstype& vp);
};

}  // namespace

namespace {

// The events a menu line sends its methods (956, operation 50): names,
// codes, descriptions and parameters.
bool lineevents(appfmt& fmt, const fmtref& cls, short n, short b, fldval& result) {
  if (b != kOpEventList) return false;
  crbtype* rec = n >= 1 ? menufmt(fmt, cls).line(n, 0) : nullptr;
  qlist events;
  tqfld::getEventList(kFmtMenu, rec, events, 1);
  result.setlist(events.getlist(), 1, 0);
  return true;
}

// The user information kept with line n (1091): any value read and
// assigned; the property inspector shows and takes only what it can show.
bool lineuserinfo(tqitemref* item, appfmt& fmt, short n, short b, valpasstype& vp, fldval& result, bool& changed) {
  if (b != kOpGet && b != kOpAssign && b != kOpCanAssign) return false;
  const bool inside = n >= 1 && n <= fmt.getfldcnt(0);
  if (b == kOpCanAssign) {
    fldval info;
    if (inside) fmt.getuserinfo(n, info);
    result.setlong(inside && canassignuserinfovalue(vp, info) ? 1 : 0);
    return true;
  }
  if (b == kOpGet) {
    result.setempty(kCharacter, 0);
    if (!inside) return true;
    fmt.getuserinfo(n, result);
    checkuserinfovalue(vp, result);
    return true;
  }
  fldval v;
  const bool done = inside && item != nullptr && item->getparmval(1, vp, v);
  if (done) {
    v.makemine1();
    fmt.setuserinfo(n, v);
    fmt.setalt(kFmtColFields);
  }
  changed = done;
  result.setlong(done ? 1 : 0);
  return true;
}

// The designer property of line n (1035), which only the lines of designer
// classes hold; the others read nothing and take nothing.
bool linedesigner(tqitemref* item, appfmt& fmt, const fmtref& cls, short n, short b, valpasstype& vp,
                  fldval& result, bool& changed) {
  fldval v;
  const bool given = b == kOpAssign && item != nullptr && item->getparmval(1, vp, v);
  crbtype* rec = n >= 1 && n <= fmt.getfldcnt(0) ? menufmt(fmt, cls).line(n, b == kOpAssign) : nullptr;
  if (!wrprops::designerproperty(cls.isQUorvelClass(), rec, convrec::kLineDesigner, b, given ? &v : nullptr, result,
                                 changed))
    return false;
  if (changed) fmt.setalt(kFmtColFields);
  return true;
}

}  // namespace

bool menulineattrib(tqitemref* item, appfmt& fmt, const fmtref& cls, short n, short a, short b, valpasstype& vp,
                    fldval& result, bool& changed) {
  changed = false;
  if (menufmt::ownattrib(a)) return menufmt(fmt, cls).lineattrib(item, n, a, b, vp, result, changed);
  if (a == kAttEvents) return lineevents(fmt, cls, n, b, result);
  if (a == kAttUserInfo) return lineuserinfo(item, fmt, n, b, vp, result, changed);
  if (a == kAttDesigner) return linedesigner(item, fmt, cls, n, b, vp, result, changed);
  if (a != kAttOrder && a != kAttText && a != kAttEnabled && a != kAttChecked) return false;
  if (b != kOpGet && b != kOpAssign && b != kOpCanAssign) return false;
  if (b == kOpCanAssign) {
    if (a == kAttOrder) return false;
    result.setlong(1);
    return true;
  }
  if (b == kOpAssign && a == kAttOrder) return false;
  menufmt lines(fmt, cls);
  crbtype* rec = n >= 1 ? lines.line(n, b == kOpAssign) : nullptr;
  if (rec == nullptr) {
    result.setlong(0);
    return true;
  }
  const short column = a == kAttEnabled ? convrec::kLineEnabled : convrec::kLineChecked;
  if (b == kOpGet) {
    if (a == kAttOrder)
      result.setlong(n);
    else if (a == kAttText)
      getcalctext(rec, convrec::kLineText, cls, result);
    else
      result.setlong(rec->getlong(column) != 0 ? 1 : 0);
    return true;
  }
  fldval v;
  bool done = item != nullptr && item->getparmval(1, vp, v);
  // Reading the value may reach other lines of the class, and the class
  // keeps one buffer for the line read last: the record is taken again.
  if (done) {
    rec = lines.line(n, 1);
    done = rec != nullptr;
  }
  if (done && a == kAttText) {
    done = putcalctext(rec, convrec::kLineText, cls, v);
    if (done) namefromtext(fmt, n, v);
  } else if (done) {
    rec->setlong(column, v.getlong() != 0 ? 1 : 0);
  }
  if (done) fmt.setalt(kFmtColFields);
  changed = done;
  result.setlong(done ? 1 : 0);
  return true;
}

int32_t newlineident(appfmt& fmt) {
  int32_t most = kFirstIdent;
  for (int32_t n = 1, last = fmt.getfldcnt(0); n <= last; ++n)
    if (fmt.getfldident(n) > most) most = fmt.getfldident(n);
  return most + 1;
}

short copyclassline(appfmt& tofmt, const fmtref& to, short before, appfmt& fromfmt, const fmtref& from,
                    short source) {
  if (tofmt.getfldcnt(0) >= kMostLines || source < 1 || source > fromfmt.getfldcnt(0)) return 0;
  fldval row;
  if (lsttype* list = fromfmt.getfldcrb(source, 0)) {
    fldval* cell = nullptr;
    list->getcvalp(source, kFldColDefinition, cell, 0);
    if (cell != nullptr) row = *cell;
  }
  const int32_t ident = newlineident(tofmt);
  const short n = tofmt.insertfld(before);
  if (n == 0) return 0;
  tofmt.setfldident(n, ident);
  if (lsttype* target = tofmt.getfldcrb(n, 1)) target->putcval(n, kFldColDefinition, row);
  tofmt.setdefaultfldname(n);
  tofmt.setalt(kFmtColFields);
  instfmt methods(to);
  instfmt theirs(from);
  methods.setfldprocs(n, theirs, source);
  return n;
}

short addclassline(appfmt& fmt, const fmtref& cls, bool tool, tqitemref* item, short position, short first,
                   valpasstype& vp) {
  if (fmt.getfldcnt(0) >= kMostLines) return 0;
  const int32_t ident = newlineident(fmt);
  const short n = fmt.insertfld(position);
  if (n == 0) return 0;
  fmt.setfldident(n, ident);
  rdeftype* def = tool ? convrec::tooldef() : convrec::menulinedef();
  const short columns = tool ? static_cast<short>(convrec::kToolColumns) : static_cast<short>(convrec::kLineColumns);
  // The record is taken afresh for every change: reading a value may
  // reach other lines of the class, and the class keeps one buffer for
  // the line read last.
  const linerecord rec = [&] { return convrec::definitionrow(fmt.getfldcrb(n, 1), n, def, columns); };
  if (rec() == nullptr) {
    fmt.deletefld(n);
    return 0;
  }
  if (tool)
    classlines::filltool(fmt, rec, cls, n, item, vp, first);
  else
    classlines::fillline(fmt, rec, cls, n, item, vp, first);
  fmt.setalt(kFmtColFields);
  return n;
}

namespace {

const bool kInstalled = [] {
  static classlines menulines(false);
  static classlines tools(true);
  setclassobjects(kFmtMenu, &menulines);
  setclassobjects(kFmtToolbar, &tools);
  return true;
}();

}  // namespace
