// Predefined constants: a name that stands for a number and a text.
//
// Constants 1 to 1767 are built in: resource 31000 + n defines constant n as
// "name:number:value text:description", optionally preceded by a group name
// and "~". Constants above 1767 are the columns of the record definition that
// the calculation engine's client hands out for field-number kind 123: the
// column's name is the constant's name and its description holds
// "number:value text:description".

#include <cstdint>
#include <string_view>

#include "core/text/number.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"

#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmvars.h"

namespace {

constexpr short kLastBuiltin = 1767;
constexpr int32_t kFirstDefinition = 31000;
// The numeric value of a further constant whose description is empty.
constexpr int32_t kNoFurtherValue = -999;

// The constants above kLastBuiltin are the columns of the record definition
// that the calculation engine's client hands out for kind 123 at the calling
// task's location. Without such a definition those constants do not exist.
class furtherdef {
 public:
  furtherdef() { tqclientsvc::gettokenffmt(threadDMvars::current().currloc, kKindConstants, mDef, mOwned, nullptr); }
  ~furtherdef() {
    if (mOwned) delete mDef;
  }
  furtherdef(const furtherdef&) = delete;
  furtherdef& operator=(const furtherdef&) = delete;
  rdeftype* get() const { return mDef; }

 private:
  static constexpr int32_t kKindConstants = 123;
  rdeftype* mDef = nullptr;
  uchar mOwned = 0;
};

// Column n's name and description; false when there is no record definition
// or it has no column n.
bool furthercolumn(short n, strxxx& name, strxxx& desc) {
  furtherdef def;
  if (!def.get() || n < 1 || n > def.get()->fldcnt()) return false;
  def.get()->getname(n, name);
  def.get()->getdesc(n, desc);
  return true;
}
// The column count of that record definition (0 without one).
short furthercount() {
  furtherdef def;
  return def.get() ? def.get()->fldcnt() : 0;
}
// The column of that record definition with the name, ignoring case; false
// without one.
bool furtherfind(const strxxx& name, short& n) {
  furtherdef def;
  return def.get() && def.get()->findname(name, n, 1);
}

// One constant's definition as its source holds it.
struct constdef {
  bool further = false;
  // Built in: the whole definition with the group prefix removed.
  // Further: the column name.
  str255 text;
  // Further: the column description.
  str255 desc;
};

// Reads what the source holds for number n: the built-in text when it is not
// empty, or the further constant's column. False when there is nothing.
bool lookup(short n, constdef& d) {
  d.further = n > kLastBuiltin;
  d.text.clear();
  d.desc.clear();
  if (n >= 1 && n <= kLastBuiltin) {
    fldval::readResourceForConstant(kFirstDefinition + n, d.text);
    return !d.text.empty();
  }
  return d.further && furthercolumn(n, d.text, d.desc);
}

// Whether number n is a constant: a built-in text that is not empty, or a
// further constant whose description is not empty.
bool isconstant(short n, constdef& d) { return lookup(n, d) && (!d.further || !d.desc.empty()); }

// The part of s after its k-th ":" (k >= 1); false when s has fewer.
bool afterfield(std::string_view s, int k, std::string_view& rest) {
  std::size_t at = 0;
  for (int i = 0; i < k; ++i) {
    const std::size_t c = s.find(':', at);
    if (c == std::string_view::npos) return false;
    at = c + 1;
  }
  rest = s.substr(at);
  return true;
}

// s cut before its first ":".
std::string_view firstfield(std::string_view s) { return s.substr(0, s.find(':')); }

// An optional "-" and decimal digits at the start of s; the number ends at the
// first other character or at the end of s. Values beyond 32 bits saturate.
int32_t readnumber(std::string_view s) {
  std::size_t i = 0;
  const bool negative = !s.empty() && s[0] == '-';
  if (negative) ++i;
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    if (v > INT64_C(0x100000000)) v = INT64_C(0x100000000);  // beyond every 32-bit value
  }
  if (negative) v = -v;
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

void settext(strxxx& out, std::string_view s) {
  out.set(reinterpret_cast<const uchar*>(s.data()), static_cast<short>(s.size() > 255 ? 255 : s.size()),
          kCsetPlatform);
}

void nameof(const constdef& d, strxxx& name) { settext(name, firstfield(d.text.view())); }

int32_t valueof(const constdef& d) {
  if (d.further) return d.desc.empty() ? kNoFurtherValue : readnumber(d.desc.view());
  std::string_view rest;
  return afterfield(d.text.view(), 1, rest) ? readnumber(rest) : 0;
}

void valuetextof(const constdef& d, strxxx& text) {
  std::string_view rest;
  if (d.further) {
    if (afterfield(d.desc.view(), 1, rest))
      settext(text, firstfield(rest));
    else
      text.clear();
    return;
  }
  if (!afterfield(d.text.view(), 2, rest)) {
    text.clear();
    return;
  }
  const std::string_view field = firstfield(rest);
  if (field.size() > 1 && field[0] == '#') {
    // "#" and the digits of a character code stand for that one character.
    str255 digits;
    settext(digits, field.substr(1));
    int32_t code = 0;
    bool alldigits = true;
    for (char c : field.substr(1)) alldigits = alldigits && c >= '0' && c <= '9';
    if (alldigits && vali(digits, code) && code >= 0 && code <= 255) {
      text.set(static_cast<uchar>(code), kCsetPlatform);
      return;
    }
  }
  settext(text, field);
}

void descof(const constdef& d, strxxx& text) {
  std::string_view rest;
  if (afterfield((d.further ? d.desc : d.text).view(), d.further ? 2 : 3, rest))
    settext(text, rest);
  else
    text.clear();
}

// A copy of a name in the platform set, the set the definitions are in;
// false when it cannot be converted.
bool platformname(const strxxx& name, str255& key) {
  key = name;
  return key.cset() == kCsetPlatform || key.convcset(kCsetPlatform);
}

bool nameequal(const strxxx& name, const strxxx& key) {
  return name.len() == key.len() && name.compare(key, 1) == 0;
}

bool nameprefix(const strxxx& name, const strxxx& key) {
  return name.len() >= key.len() && name.ncompare(key, key.len(), 1) == 0;
}

}  // namespace

// ------------------------------------------------------------ lookups

void fldval::readResourceForConstant(int32_t id, strxxx& out) {
  // Read whole before the group prefix is dropped, so that the prefix does not
  // take room from the definition in a short string.
  str255 def;
  rstr(id, def);
  const short tilde = def.pos('~', kCsetPlatform);
  if (tilde > 0) def.deleet(1, tilde);
  out = def;
}

void fldval::getpreconst(short n, strxxx& name) {
  constdef d;
  if (lookup(n, d))
    nameof(d, name);
  else
    name.clear();
}

void fldval::cfmpreconst(short n, strxxx& text) {
  constdef d;
  if (lookup(n, d))
    valuetextof(d, text);
  else
    text.clear();
}

void fldval::cfmpreconst(short n, int32_t& v) {
  constdef d;
  v = lookup(n, d) ? valueof(d) : 0;
}

void fldval::getpreconstdesc(short n, strxxx& text) {
  constdef d;
  if (lookup(n, d))
    descof(d, text);
  else
    text.clear();
}

bool fldval::isvalidpreconst(short n) {
  constdef d;
  return isconstant(n, d);
}

bool fldval::ctopreconst(short from, short to, int32_t v, short& n) {
  constdef d;
  for (int32_t i = from < 1 ? 1 : from; i <= to; ++i) {
    if (!isconstant(static_cast<short>(i), d) || valueof(d) != v) continue;
    n = static_cast<short>(i);
    return true;
  }
  return false;
}

bool fldval::ctopreconst(short from, short to, const strxxx& t, short& n) {
  if (t.empty()) return false;
  constdef d;
  str255 text;
  for (int32_t i = from < 1 ? 1 : from; i <= to; ++i) {
    if (!isconstant(static_cast<short>(i), d)) continue;
    valuetextof(d, text);
    if (text.compare(t, 1) != 0) continue;
    n = static_cast<short>(i);
    return true;
  }
  return false;
}

bool fldval::findpreconst(const strxxx& name, short& n) {
  str255 key;
  if (!platformname(name, key)) return false;
  constdef d;
  str255 candidate;
  for (short i = 1; i <= kLastBuiltin; ++i) {
    if (!isconstant(i, d)) continue;
    nameof(d, candidate);
    if (!nameequal(candidate, key)) continue;
    n = i;
    return true;
  }
  return furtherfind(key, n);
}

bool fldval::nextpreconst(const strxxx& name, short& n, uchar exact) {
  str255 key;
  if (!platformname(name, key)) return false;
  constdef d;
  str255 candidate;
  auto matches = [&](int32_t i) {
    if (!isconstant(static_cast<short>(i), d)) return false;
    nameof(d, candidate);
    return exact ? nameequal(candidate, key) : nameprefix(candidate, key);
  };
  const int32_t after = n;
  if (after < kLastBuiltin)
    for (int32_t i = after < 0 ? 1 : after + 1; i <= kLastBuiltin; ++i)
      if (matches(i)) {
        n = static_cast<short>(i);
        return true;
      }
  const int32_t last = furthercount();
  for (int32_t i = after + 1 > kLastBuiltin + 1 ? after + 1 : kLastBuiltin + 1; i <= last; ++i)
    if (matches(i)) {
      n = static_cast<short>(i);
      return true;
    }
  return false;
}

bool fldval::nextpreconst(short& n) {
  constdef d;
  for (int32_t i = n < 0 ? 1 : n + 1; i <= kLastBuiltin; ++i)
    if (isconstant(static_cast<short>(i), d)) {
      n = static_cast<short>(i);
      return true;
    }
  return false;
}

// ------------------------------------------------------------ values

bool fldval::setconstant(const strxxx& name) {
  short n = 0;
  const bool found = findpreconst(name, n);
  setconstant(found ? n : static_cast<short>(0));
  return found;
}

void fldval::setconstant(short from, short to, int32_t v) {
  short n = 0;
  if (ctopreconst(from, to, v, n))
    setconstant(n);
  else
    setlong(v);
}

short fldval::getconstant(short from, short to, uchar* ok) {
  short n = 0;
  bool found = false;
  if (mType == kCharacter) {
    str255 text;
    getchar(text, 0);
    found = ctopreconst(from, to, text, n);
  } else if (mType == fftConstant) {
    // Constant number 0 (also an empty or null constant value) is no constant.
    int32_t number = 0;
    if (mKind > fvNull) {
      makeinline();
      number = mInl.l;
    }
    found = number > 0 && number <= INT16_MAX && (to == 0 || (number >= from && number <= to));
    if (found) n = static_cast<short>(number);
  } else {
    uchar converted = 0;
    const int32_t v = getlong(&converted);
    found = converted && ctopreconst(from, to, v, n);
  }
  if (ok) *ok = found ? 1 : 0;
  return found ? n : static_cast<short>(0);
}

int32_t fldval::getlong(short from, short to, uchar* ok) {
  int32_t v = 0;
  cfmpreconst(getconstant(from, to, ok), v);
  return v;
}

short fldval::getconstant(short from1, short to1, short from2, short to2, uchar* ok) {
  uchar found = 0;
  short n = getconstant(from1, to1, &found);
  if (!found) n = getconstant(from2, to2, &found);
  if (ok) *ok = found;
  return n;
}

int32_t fldval::getlong(short from1, short to1, short from2, short to2, uchar* ok) {
  int32_t v = 0;
  cfmpreconst(getconstant(from1, to1, from2, to2, ok), v);
  return v;
}
