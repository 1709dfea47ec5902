// The SQL name lists: a field list resolved into fields (names holding
// square-bracket calculations expanded) and written in the form of each of
// the functions that give them.

#include "engine/calc/sqlnames.h"

#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/damscript.h"
#include "engine/calc/fieldlist.h"
#include "engine/calc/fnlib.h"
#include "engine/calc/names.h"
#include "engine/calc/tokens.h"

namespace {

// The SQL words of quoted names: resource 3340, separated by "$". Words 1
// and 2 are conjunctions, the others comparisons. (Word 11 would stand for
// the text of resource 3341; the catalogue has ten words.)
constexpr int32_t kResSqlWords = 3340;
constexpr short kLastConjunction = 2;
// Conjunction and comparison texts hold at most this many characters.
constexpr std::size_t kMaxWordText = 15;
// A name's square-bracket calculations are evaluated again while their
// values hold square brackets, at most this many times.
constexpr int kMaxExpansions = 8;

using text = std::string;  // bytes of the native character set

text bytesof(const strxxx& s) {
  str255 native(s);
  native.convcset(kCsetNative);
  return text(reinterpret_cast<const char*>(native.chars()), static_cast<std::size_t>(native.len()));
}

bool holdsquestion(const strxxx& s) { return s.pos('?', kCsetNeutral) > 0; }

// Word k of the SQL words, empty when there is none.
text sqlword(short k) {
  str255 all;
  rstr(kResSqlWords, all, kCsetNative);
  const text words = bytesof(all);
  std::size_t from = 0;
  for (short n = 1; n < k; ++n) {
    from = words.find('$', from);
    if (from == text::npos) return {};
    ++from;
  }
  const std::size_t to = words.find('$', from);
  return words.substr(from, to == text::npos ? text::npos : to - from);
}

sqlnameservice*& service() {
  static sqlnameservice* s = nullptr;
  return s;
}

// The field name of a reference: the SQL group's name for it when the
// group decides names, else the plain name, with "/Q" qualified with its
// file class name; false when it cannot be formed or holds "?".
bool fieldname(const locptype& loc, fldfnxn& ref, int32_t qualifier, text& out) {
  if (sqlnameservice* svc = service()) {
    bool handled = false;
    std::string name;
    const bool ok = svc->sqlname(loc, ref, qualifier, false, name, handled);
    if (handled) {
      out = name;
      return ok;
    }
  }
  str255 name;
  if (!tqclientnames::getname(ref, qualifier == kQualQ ? 1 : 0, 1, name) || name.empty() || holdsquestion(name))
    return false;
  out = bytesof(name);
  return true;
}

// The SQL name of a bind variable (GetSQLName through the service): a
// field of the location's own library by its plain name (unless "/Q"),
// else qualified with its file class name; fields of other libraries are
// named only by the SQL group.
bool bindname(const locptype& loc, fldfnxn& ref, int32_t qualifier, text& out) {
  if (sqlnameservice* svc = service()) {
    bool handled = false;
    std::string name;
    const bool ok = svc->sqlname(loc, ref, qualifier, true, name, handled);
    if (handled) {
      out = name;
      return ok;
    }
  }
  if (ref.loc.app != loc.app) return false;
  str255 name;
  if (!tqclientnames::getname(ref, qualifier == kQualQ ? 1 : 0, 1, name) || name.empty() || holdsquestion(name))
    return false;
  out = bytesof(name);
  return true;
}

// True for a reference to a field or variable by number (not to another
// notation target).
bool issimple(const fldfnxn& ref) {
  fldfnxn copy(ref);
  locptype at;
  int32_t fn = 0;
  int16_t xn = 0;
  tqchan* chan = nullptr;
  return copy.getsimplefnxn(at, fn, xn, chan) && fn != 0;
}

bool isword(const fldfnxnln& ref) { return ref.fn == kFnQuotedWords; }

// Square-bracket calculations in a name replaced by their values, again
// while the values hold brackets; 0 or the error of a calculation.
int16_t sqlEvalField(tqtrans* trans, const locptype& loc, text& name) {
  for (int round = 0; round < kMaxExpansions && name.find('[') != text::npos; ++round) {
    handle tokens;
    int32_t errstart = 0, errend = 0;
    int16_t err = tokcalc(loc, kTokSquare, kCsetNative, reinterpret_cast<const uchar*>(name.data()),
                          static_cast<int32_t>(name.size()), tokens, errstart, errend);
    if (err) return err;
    fldval value;
    err = evalcalc(trans, loc, kTokSquare, tokens.data(), tokens.used(), kCharacter, 0, value);
    tokens.alloc(0);
    if (err) return err;
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    value.getchar(kCsetNative, p, n, lock, 0);
    name.assign(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n > 0 ? n : 0));
  }
  return 0;
}

void trimblanks(text& s) {
  const std::size_t a = s.find_first_not_of(" \t");
  if (a == text::npos) {
    s.clear();
    return;
  }
  const std::size_t b = s.find_last_not_of(" \t");
  s = s.substr(a, b - a + 1);
}

// The qualifier written after a "/": N, NN or Q in either case; 0 for
// anything else.
int32_t qualifierof(text q) {
  trimblanks(q);
  for (char& ch : q) ch = static_cast<char>(ch >= 'a' && ch <= 'z' ? ch - 32 : ch);
  if (q == "N") return kQualN;
  if (q == "NN") return kQualNN;
  if (q == "Q") return kQualQ;
  return kQualNone;
}

bool findfield(const locptype& loc, const text& name, fldfnxn& field) {
  int32_t errpos = 0, errlen = 0;
  return field.setfromname(loc, kCsetNative, reinterpret_cast<const uchar*>(name.data()),
                           static_cast<int32_t>(name.size()), errpos, errlen, 0) == 0 &&
         !field.isempty1();
}

// The fields a bracketed name stands for: its expansion read as items
// separated by the parameter separator. "-" and a field removes that field
// from what was built so far; a field is added, and so is every named field
// of a file class, with the qualifier written after the item (the last item
// without one takes the qualifier of the name expanded).
int16_t expandname(tqtrans* trans, const locptype& loc, text name, int32_t qualifier, fldlist& out) {
  if (const int16_t err = sqlEvalField(trans, loc, name)) return err;
  std::size_t from = 0;
  for (;;) {
    const std::size_t to = name.find(static_cast<char>(fsch), from);
    const bool last = to == text::npos;
    text item = name.substr(from, last ? text::npos : to - from);
    trimblanks(item);
    if (!item.empty() && item[0] == '-') {
      text rest = item.substr(1);
      trimblanks(rest);
      fldfnxn field;
      if (findfield(loc, rest, field))
        for (auto it = out.begin(); it != out.end(); ++it)
          if (it->equal(field, 0)) {
            out.erase(it);
            break;
          }
    } else if (!item.empty()) {
      int32_t q = last ? qualifier : kQualNone;
      const std::size_t slash = item.find('/');
      if (slash != text::npos) {
        q = qualifierof(item.substr(slash + 1));
        item.resize(slash);
        trimblanks(item);
      }
      fldfnxn field;
      if (findfield(loc, item, field)) {
        out.emplace_back(field, q);
      } else {
        str255 filename(static_cast<short>(item.size() > 255 ? 255 : item.size()), item.data(), kCsetNative);
        locptype owner;
        int32_t fileno = 0;
        rdeftype* def = nullptr;
        uchar owned = 0;
        if (tqclientnames::findfilename(loc, filename, owner, fileno) &&
            tqclientnames::gettokenffmt(owner, fileno, def, owned, nullptr) && def) {
          for (short f = 1; f <= def->fldcnt(); ++f) {
            str255 fname;
            def->getname(f, fname);
            if (fname.empty() || holdsquestion(fname)) continue;
            fldfnxn ref;
            ref.set(owner, fileno, f);
            out.emplace_back(ref, q);
          }
          if (owned) delete def;
        }
      }
    }
    if (last) break;
    from = to + 1;
  }
  return 0;
}

// The field list resolved: SQL words and fields in order, a field whose
// name holds square-bracket calculations replaced by the fields it expands to.
int16_t sqlEvalFldList(tqtrans* trans, const locptype& loc, const uchar* bytes, int32_t length, fldlist& out) {
  fldlist listed;
  evalfldlist(trans, loc, bytes, length, listed, 0, 0, 0, 0);
  for (fldfnxnln& ref : listed) {
    if (isword(ref)) {
      out.push_back(ref);
      continue;
    }
    str255 name;
    tqclientnames::getname(ref, 0, 1, name);
    // Bracketed when its first "[" comes before its first "]" (a missing
    // one counting as position 0).
    const short open = name.pos('[', kCsetNeutral);
    const short close = name.pos(']', kCsetNeutral);
    if (open < close) {
      if (const int16_t err = expandname(trans, loc, bytesof(name), ref.line, out)) return err;
    } else {
      out.push_back(ref);
    }
  }
  return 0;
}

// The pieces of a list's text: plain text and bind variables.
struct piece {
  text plain;
  bool isbind = false;
  fldfnxn ref;
  int32_t qualifier = kQualNone;
};

// Writes the text of one field at a time: `first` before the first field
// written, `between` before each later one.
struct writer {
  std::vector<piece> out;
  bool any = false;
  void add(const text& t) {
    if (!out.empty() && !out.back().isbind) out.back().plain += t;
    else out.push_back(piece{t, false, {}, kQualNone});
  }
  void bind(const fldfnxn& ref, int32_t qualifier) { out.push_back(piece{{}, true, ref, qualifier}); }
  void start(const text& first, const text& between) {
    add(any ? between : first);
    any = true;
  }
  void append(const writer& w) {
    for (const piece& p : w.out) {
      if (p.isbind) bind(p.ref, p.qualifier);
      else add(p.plain);
    }
  }
};

// A field's bind variable: its SQL name must exist (else the field is left
// out); the piece names the field.
bool canbind(const locptype& loc, fldfnxn& ref, int32_t qualifier, text& name) {
  return bindname(loc, ref, qualifier, name);
}

writer EvalSelectNames(const locptype& loc, fldlist& list) {
  writer w;
  text name;
  for (fldfnxnln& ref : list)
    if (!isword(ref) && issimple(ref) && fieldname(loc, ref, ref.line, name)) {
      w.start(" ", ", ");
      w.add(name);
    }
  return w;
}

writer EvalInsertNames(const locptype& loc, fldlist& list) {
  writer names, binds;
  text entry, bindtext;
  for (fldfnxnln& ref : list)
    if (!isword(ref) && issimple(ref) && fieldname(loc, ref, ref.line, entry)) {
      names.start(" (", ", ");
      names.add(entry);
    }
  for (fldfnxnln& ref : list)
    if (!isword(ref) && issimple(ref) && canbind(loc, ref, ref.line, bindtext)) {
      binds.start(" (", ", ");
      binds.bind(ref, ref.line);
    }
  writer out;
  if (names.any) {
    out.append(names);
    out.add(") VALUES");
  }
  if (binds.any) {
    out.append(binds);
    out.add(")");
  }
  return out;
}

writer EvalUpdateNames(const locptype& loc, fldlist& list) {
  writer w;
  text name, bind;
  for (fldfnxnln& ref : list)
    if (!isword(ref) && fieldname(loc, ref, ref.line, name) && canbind(loc, ref, ref.line, bind)) {
      w.start(" SET ", ", ");
      w.add(name + "=");
      w.bind(ref, ref.line);
    }
  return w;
}

// Each field's plain name, a space and its type text, and for "/N" and
// "/NN" the null text, all from the SQL external of the current channel.
writer EvalCreateNames(const locptype&, fldlist& list) {
  writer w;
  text name;
  for (fldfnxnln& ref : list) {
    if (isword(ref)) continue;
    str255 plain;
    if (!tqclientnames::getname(ref, 0, 1, plain) || plain.empty() || holdsquestion(plain)) continue;
    name = bytesof(plain);
    text typetext, nulltext;
    if (sqlnameservice* svc = service()) {
      finfotype info{};
      tqclientnames::getfinfo(ref, info, nullptr, 0);
      typetext = svc->typetext(info);
      if (ref.line == kQualN || ref.line == kQualNN) nulltext = svc->nulltext(ref.line);
    }
    w.start(" ", ", ");
    text entry = name + " " + typetext;
    if (!nulltext.empty()) entry += " " + nulltext;
    w.add(entry);
  }
  return w;
}

// The SQL words choose the conjunction (the first of words 1 and 2) and the
// comparison (the first other word, or a second conjunction word); then
// each field is written with the comparison and its bind variable.
writer EvalWhereNames(const locptype& loc, fldlist& list) {
  text conjunction = " AND ", comparison = " = ";
  bool conjunctionset = false, comparisonset = false;
  for (fldfnxnln& ref : list) {
    if (!isword(ref) || (conjunctionset && comparisonset)) continue;
    text word = " " + sqlword(ref.xn) + " ";
    if (word.size() > kMaxWordText) word.resize(kMaxWordText);
    if (ref.xn <= kLastConjunction && !conjunctionset) {
      conjunction = word;
      conjunctionset = true;
    } else if (!comparisonset) {
      comparison = word;
      comparisonset = true;
    }
  }
  writer w;
  text name, bind;
  for (fldfnxnln& ref : list)
    if (!isword(ref) && fieldname(loc, ref, ref.line, name) && canbind(loc, ref, ref.line, bind)) {
      w.start(" ", conjunction);
      w.add(name + comparison);
      w.bind(ref, ref.line);
    }
  return w;
}

}  // namespace

int16_t evalsqlnames(sqlnames form, tqtrans* trans, const locptype& loc, const uchar* bytes, int32_t length,
                     fldval& result) {
  result.setchar(qnil, 0);
  fldlist list;
  if (const int16_t err = sqlEvalFldList(trans, loc, bytes, length, list)) return err;
  writer w;
  switch (form) {
    case sqlnames::select: w = EvalSelectNames(loc, list); break;
    case sqlnames::insert: w = EvalInsertNames(loc, list); break;
    case sqlnames::update: w = EvalUpdateNames(loc, list); break;
    case sqlnames::create: w = EvalCreateNames(loc, list); break;
    case sqlnames::where: w = EvalWhereNames(loc, list); break;
  }
  DAMscriptBase* target = service() ? service()->target() : nullptr;
  text out;
  for (piece& p : w.out) {
    if (target) {
      if (!p.isbind) {
        target->AddText(reinterpret_cast<const uchar*>(p.plain.data()), static_cast<int32_t>(p.plain.size()),
                        kCsetNative);
        continue;
      }
      finfotype info{};
      tqclientnames::getfinfo(p.ref, info, nullptr, 0);
      target->AddBind(p.ref, info);
      str255 marker;
      target->BindVarText(marker);
      target->AddPlaceHoldeExtension(marker, target->GetBindCount(), p.ref);
      target->AddText(marker);
    } else if (p.isbind) {
      text name;
      bindname(loc, p.ref, p.qualifier, name);
      out += "@[" + name + "]";
    } else {
      out += p.plain;
    }
  }
  if (!out.empty())
    result.setchar(kCsetNative, reinterpret_cast<const uchar*>(out.data()), static_cast<int32_t>(out.size()), 0);
  return 0;
}

sqlnameservice* sqlnames_service() { return service(); }

sqlnameservice* setsqlnameservice(sqlnameservice* s) {
  sqlnameservice* before = service();
  service() = s;
  return before;
}

int16_t fnsqlnames(calcrec& c, int16_t number, int16_t first) {
  sqlnames form = sqlnames::where;
  switch (number) {
    case 87: form = sqlnames::select; break;
    case 88: form = sqlnames::insert; break;
    case 89: form = sqlnames::update; break;
    case 90: form = sqlnames::create; break;
    default: break;  // 91 and 100: where names
  }
  // The parameter holds the bytes of the field list (function 91 takes an
  // ordinary operand: its value's bytes are read as a field list).
  exfldval& p1 = c.slot(first);
  std::vector<uchar> list;
  {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    p1.getchar(kCsetNative, p, n, lock, 0);
    if (n > 0) list.assign(p, p + n);
  }
  fldval names;
  const int16_t err =
      evalsqlnames(form, c.gettrans(), c.getloc(), list.data(), static_cast<int32_t>(list.size()), names);
  p1 = qnil;
  p1.makefrom(names);
  return err;
}
