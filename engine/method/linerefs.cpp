// Operands of method lines that mean more than a plain calculation, and
// their resolution: call targets and class reference texts, Do-method
// targets, file class names, event lists, external command identifiers; and
// the line conversions (commenting a line out and back in).

#include "engine/method/linerefs.h"

#include <cstring>
#include <string>
#include <string_view>

#include "core/iface/appsvc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/cecheck.h"
#include "engine/calc/names.h"
#include "engine/liblistsvc.h"
#include "engine/method/cecommands.h"
#include "engine/method/classsight.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"
#include "engine/notation/linktab.h"
#include "engine/parmlist.h"
#include "platform/errors.h"

namespace {

// Evaluates tokens of a kind at a location (selectors 127 and 128 + k on
// a parameter list).
int16_t evaltokens(const locptype& loc, short kind, const uchar* tokens, int32_t len, ffttype type, short sub,
                   fldval& out) {
  return evalcalc(threadDMvars::current().currtrans, loc, kind, tokens, len, type, sub, out);
}

bool isdigits(const strxxx& s) {
  if (s.empty()) return false;
  for (short i = 1; i <= s.len(); ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  return true;
}

// The value of decimal digits, capped so that it never overflows (the
// callers reject anything above 30,000).
int32_t digitsvalue(const uchar* p, int32_t n) {
  int32_t v = 0;
  for (int32_t i = 0; i < n; ++i) {
    v = v * 10 + (p[i] - '0');
    if (v > 1000000) return 1000000;
  }
  return v;
}

void trim(strxxx& s) { stripblank(s, 1, 1); }

// Appends bytes to a block's used bytes; a fatal memory error when it
// cannot grow.
void happend(handle& h, const uchar* p, int32_t n) {
  const int32_t old = h.used();
  if (!h.alloc(static_cast<int64_t>(old) + n)) merror();
  std::memcpy(h.data() + old, p, static_cast<size_t>(n));
  h.setused(old + n);
}

// Sets errstring to a resource text with the name inserted and answers 101.
int16_t refusal(int32_t textnumber, const strxxx& name) {
  rstr(textnumber, errstring, kCsetNative);
  errstring.insertstr(name);
  return kErrRefFailed;
}

// The context library: the given class's, else the location's.
tqappfile* contextapp(const classref& context, const locptype& loc) {
  return context.app != nullptr ? context.app : loc.app;
}

// A class of lib by name, as code of the context library may see it (the
// same rule notation follows): 0 when there is none it may see.
int32_t visibleclass(tqappfile* context, tqappfile* lib, const strxxx& name) {
  const classsight sight = classsightof(context, lib);
  int32_t cls = 0;
  fmtty type = 0;
  if (!liblist().findclassas(lib, name, cls, type, sight.internalok, sight.internalprotok)) cls = 0;
  return cls;
}

// A method of a class by number text or name (own methods, group 0).
short methodin(const classref& cls, const strxxx& part) {
  int32_t n = 0;
  if (calltargetnumber(part, n)) return static_cast<short>(n);
  return instfmt(cls).fastfindname(0, part);
}

// The main parameter's tokens as a line gives them for its target.
struct targettokens {
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
};

// The target text of a line's main parameter (tokens as the line gives
// them); false when there is none. literal tells whether the text is the
// tokens' own, not a value evaluated from them.
bool targettext(const targettokens& main, const locptype& loc, str255& text, uchar*& parms, int32_t& parmlen,
                bool& literal) {
  const short kind = main.kind;
  uchar* tokens = main.tokens;
  const int32_t len = main.len;
  literal = false;
  parms = nullptr;
  parmlen = 0;
  short tkind = 0;
  int32_t off = 0, tlen = 0;
  uchar hasparms = 0;
  if (!getlinetarget(kind, tokens, len, tkind, off, tlen, hasparms)) return false;
  if (hasparms) {
    parms = tokens;
    parmlen = len;
  }
  const uchar* t = tokens + off;
  text.clear();
  if (tkind == kTokPlainText || (tkind == kTokSquare && std::memchr(t, kSquareOpen, static_cast<size_t>(tlen)) == nullptr)) {
    text.set(t, static_cast<short>(tlen > 255 ? 255 : tlen), kCsetNative);
    literal = true;
    return true;
  }
  fldval v;
  if (evaltokens(loc, tkind, t, tlen, kCharacter, 0, v) != 0) return false;
  v.getchar(text, 0);
  return true;
}

}  // namespace

// ------------------------------------------------------------ byte-level forms

int16_t refusalerror(int16_t code) {
  if (code != kErrRefFailed) return code;
  threadGMvars::current().seterror(100000 + kErrRefFailed, errstring);
  return kErrCurrentError;
}

bool getlinetarget(short kind, const uchar* data, int32_t length, short& targetKind, int32_t& offset,
                   int32_t& targetLength, uchar& hasParms) {
  targetKind = kind;
  offset = 0;
  targetLength = 0;
  hasParms = 0;
  if (data == nullptr || length <= 0) return false;
  if (isparmlistkind(kind)) {
    const short count = getparmlistcount(data, length);
    if (count < 1) return false;
    if (!getparmlistitem(1, data, length, targetKind, offset, targetLength, kind == kListOpenWindow ? 1 : 0))
      return false;
    hasParms = count >= 2 ? 1 : 0;
    return targetLength > 0;
  }
  targetLength = length;
  return true;
}

int16_t splitrefnumber(str255& name, short& number, uchar wantNumber) {
  number = -1;
  if (!wantNumber) return 0;
  short end = name.len();
  short i = end;
  while (i >= 1 && name[i] >= '0' && name[i] <= '9') --i;
  if (i == end) return 0;  // no digits at the end
  const bool slash = i >= 1 && name[i] == '/';
  if (i >= 1 && !slash) return 0;  // digits that are part of the name
  const int32_t v = digitsvalue(&name[static_cast<short>(i + 1)], end - i);
  if (v > kMaxRefNumber) {
    str255 whole(name);
    name.clear();
    refusal(kErrNumberTooLarge, whole);
    return kErrNumberTooLarge;
  }
  number = static_cast<short>(v);
  name.setlen(slash ? static_cast<short>(i - 1) : 0);
  return 0;
}

short splitcalltarget(const strxxx& text, uchar separator, str255 parts[3]) {
  const short n = text.len();
  // The method part: after the last separator or "/".
  short cut = 0;
  for (short i = n; i >= 1; --i) {
    if (text[i] == separator || text[i] == '/') {
      cut = i;
      break;
    }
  }
  if (cut == 0) {
    if (n < 1) return 0;
    parts[0].set(text);
    return 1;
  }
  str255 method;
  method.copy(text, static_cast<short>(cut + 1), static_cast<short>(n - cut));
  // The class part: after the last separator of the rest.
  short cut2 = 0;
  for (short i = static_cast<short>(cut - 1); i >= 1; --i) {
    if (text[i] == separator) {
      cut2 = i;
      break;
    }
  }
  str255 cls;
  cls.copy(text, static_cast<short>(cut2 + 1), static_cast<short>(cut - 1 - cut2));
  if (method.empty() || cls.empty()) return 0;
  if (cut2 == 0) {
    parts[0] = cls;
    parts[1] = method;
    return 2;
  }
  str255 lib;
  lib.copy(text, 1, static_cast<short>(cut2 - 1));
  if (lib.empty()) return 0;
  parts[0] = lib;
  parts[1] = cls;
  parts[2] = method;
  return 3;
}

bool calltargetnumber(const strxxx& text, int32_t& number) {
  if (!isdigits(text)) return false;
  const int32_t v = digitsvalue(text.chars(), text.len());
  if (v > kMaxCallMethodNumber) return false;
  number = v;
  return true;
}

bool decodeDoMethod(const uchar* data, int32_t length, short& objectAttr, short& methodAttr, str255& name) {
  objectAttr = 0;
  methodAttr = 0;
  name.clear();
  if (data == nullptr || length < 2) return false;
  objectAttr = static_cast<short>((data[0] << 8) | data[1]);
  if (length == 4) {
    methodAttr = static_cast<short>((data[2] << 8) | data[3]);
  } else if (length > 4) {
    const int32_t n = length - 4;
    name.set(data + 4, static_cast<short>(n > 255 ? 255 : n), kCsetNative);
  }
  return true;
}

void addeventcode(handle& list, short code) {
  const uchar entry[3] = {0, static_cast<uchar>((code >> 8) & 0xFF), static_cast<uchar>(code & 0xFF)};
  happend(list, entry, 3);
}

void addeventname(handle& list, const uchar* name, int32_t length) {
  if (name == nullptr || length <= 0) return;
  if (length > 65535) length = 65535;
  if (length <= 254) {
    const uchar n = static_cast<uchar>(length);
    happend(list, &n, 1);
  } else {
    const uchar head[3] = {0xFF, static_cast<uchar>((length >> 8) & 0xFF), static_cast<uchar>(length & 0xFF)};
    happend(list, head, 3);
  }
  happend(list, name, length);
}

bool eventlistmatch(const uchar* data, int32_t length, short code, const strxxx& name) {
  if (data == nullptr) return false;
  int32_t i = 0;
  while (i < length) {
    const uchar b = data[i];
    if (b == 0) {
      if (i + 3 > length) return false;
      const short c = static_cast<short>((data[i + 1] << 8) | data[i + 2]);
      if (c == code) return true;
      i += 3;
      continue;
    }
    int32_t n = b;
    int32_t start = i + 1;
    if (b == 0xFF) {
      if (i + 3 > length) return false;
      n = (data[i + 1] << 8) | data[i + 2];
      start = i + 3;
    }
    if (start + n > length) return false;
    if (n == name.len() && std::memcmp(data + start, name.chars(), static_cast<size_t>(n)) == 0) return true;
    i = start + n;
  }
  return false;
}

int32_t extcommidfromtext(const strxxx& text) {
  int32_t v = 0;
  for (short i = 1; i <= text.len() && text[i] != '('; ++i) {
    if (text[i] < '0' || text[i] > '9') break;
    v = v * 10 + (text[i] - '0');
    if (v > 100000000) break;
  }
  return v;
}

void extcommtext(int32_t id, const strxxx& former, strxxx& out) {
  str255 part;
  const short open = former.pos('(', kCsetNative);
  if (open > 0) part.copy(former, open, static_cast<short>(former.len() - open + 1));
  if (part.empty()) {
    part.set("()", kCsetNative);
  } else {
    if (part[1] != '(') part.insert('(', 1, kCsetNative);
    if (part[part.len()] != ')') part.concat(str255(")", kCsetNative));
  }
  str255 number;
  number.set(std::to_string(id).c_str(), kCsetNative);
  out.set(number);
  out.concat(part);
}

int16_t evalsqsel(sqctype& line, const locptype& loc, short selector, fldval& out) {
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, tokens, len, lock, 0);
  if (!isparmlistkind(kind)) {
    // A single calculation counts as a list of one item.
    if (selector == kSelCount) {
      out.setlong(len > 0 ? 1 : 0);
      return 0;
    }
    if (selector != kSelWhole && selector != kSelItem) {
      out.setempty(fftAnyChar, 0);
      return 0;
    }
    if (len <= 0) {
      out.setempty(fftAnyChar, 0);
      return 0;
    }
    return evaltokens(loc, kind, tokens, len, kAsStoredType, kAsStoredSubtype, out);
  }
  if (selector == kSelWhole) selector = kSelItem;
  return evaltokens(loc, selector, tokens, len, kAsStoredType, kAsStoredSubtype, out);
}

short sqsitemcount(sqctype& line) {
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, tokens, len, lock, 0);
  if (!isparmlistkind(kind)) return len > 0 ? 1 : 0;
  return getparmlistcount(tokens, len);
}

// ------------------------------------------------------- class references

int16_t sqctype::getfrefline(str255& name, const classref& context, const locptype& loc, classref& out,
                             short& number, uchar wantNumber, uchar menus, short type1, short type2, short type3) {
  // Menus are classes of type 5 found by name like any other, but for the
  // built-in ones, which a "*" name names.
  out = classref{};
  number = -1;
  trim(name);
  if (name.empty()) return 1;
  const str255 written(name);
  if (splitrefnumber(name, number, wantNumber) != 0) return kErrRefFailed;
  tqappfile* app = contextapp(context, loc);

  if (name.empty()) {
    if (number < 0) return 1;
    if (number <= kFirstCommandNumber) out = context;
    return 0;
  }

  if (menus && name[1] == '*') {
    if (classref menu; builtinmenu(name, menu)) {
      out = menu;
      return 0;
    }
    number = -1;
    return refusal(kErrClassNotFound, written);
  }

  str255 methodname;
  if (wantNumber && number < 0) {
    const short sep = name.pos(sepch, kCsetNative);
    if (sep > 0) {
      short last = sep;
      for (short i = name.len(); i >= 1; --i)
        if (name[i] == sepch) {
          last = i;
          break;
        }
      methodname.copy(name, static_cast<short>(last + 1), static_cast<short>(name.len() - last));
      name.setlen(static_cast<short>(last - 1));
    } else if (context.app != nullptr) {
      const short m = instfmt(context).fastfindname(0, name);
      if (m >= 0) {
        out = context;
        number = m;
        return 0;
      }
    }
  }

  int32_t cls = 0;
  const short sep = name.pos(sepch, kCsetNative);
  if (sep > 0) {
    // A library-qualified name: the open library of that name and its class.
    str255 libname, clsname;
    libname.copy(name, 1, static_cast<short>(sep - 1));
    clsname.copy(name, static_cast<short>(sep + 1), static_cast<short>(name.len() - sep));
    tqappfile* const from = app;
    app = dmrFindlibrary(libname);
    if (app != nullptr && clsname.pos(sepch, kCsetNative) == 0) cls = visibleclass(from, app, clsname);
  } else if (app != nullptr) {
    cls = visibleclass(app, app, name);
  }
  if (cls == 0) {
    out = classref{};
    number = -1;
    return refusal(kErrClassNotFound, written);
  }
  out = classref{app, cls};
  if (!methodname.empty() && number < 0) number = methodin(out, methodname);
  if (type1 != 0 && type1 != 20) {
    const short t = instfmt(out).gettype();
    if (t != type1 && t != type2 && t != type3) {
      out = classref{};
      number = -1;
      return refusal(kErrClassWrongType, written);
    }
  }
  return 0;
}

int16_t sqctype::getfrefline2(uchar evaluate, const classref& context, const locptype& loc, classref& out, short& number,
                              uchar wantnumber, uchar menus, short type1, short type2, short type3) {
  str255 text;
  if (evaluate) {
    if (evalsqs(loc, text) != 0) return 1;
  } else {
    handle h;
    uchar cs = kCsetNative;
    if (untoksqs(0, loc, 1, h, cs, 0, nullptr) != 0) return 1;
    const int32_t n = h.used();
    text.set(h.data(), static_cast<short>(n > 255 ? 255 : n), cs);
    h.alloc(0);
    if (text.pos('[', kCsetNative) > 0) return 1;
  }
  return getfrefline(text, context, loc, out, number, wantnumber, menus, type1, type2, type3);
}

namespace {

// The target of a call line whose tokens hold no method number kept for
// them (see getcallfrefline); kept is where the line keeps such a number,
// null when it keeps none. Out of line: most calls find the number kept.
[[gnu::noinline]] int16_t resolvecalltarget(const targettokens& main, sqctype::callnumber* kept,
                                            const classref& context, const locptype& loc, classref& out,
                                            short& method, uchar*& parms, int32_t& parmlen) {
  str255 text;
  bool literal = false;
  if (!targettext(main, loc, text, parms, parmlen, literal)) return 1;
  trim(text);
  if (text.empty()) return 1;

  int32_t number = 0;
  if (calltargetnumber(text, number)) {
    out = context;
    method = static_cast<short>(number);
    if (kept && literal) {
      *kept = sqctype::callnumber{main.tokens, main.len, main.kind, method, static_cast<uchar>(parms != nullptr ? 1 : 0)};
    }
    return 0;
  }

  str255 parts[3];
  const short n = splitcalltarget(text, sepch, parts);
  tqappfile* app = contextapp(context, loc);
  if (n == 1 && context.app != nullptr) {
    const short m = methodin(context, parts[0]);
    if (m >= 0) {
      out = context;
      method = m;
      return 0;
    }
  } else if ((n == 2 && app != nullptr) || n == 3) {
    // Class and method in the context's library, or in the library named.
    tqappfile* const from = app;
    if (n == 3) app = dmrFindlibrary(parts[0]);
    const strxxx& clsname = parts[n - 2];
    int32_t cls = 0;
    if (app != nullptr && (cls = visibleclass(from, app, clsname)) != 0) {
      const classref ref{app, cls};
      const short m = methodin(ref, parts[n - 1]);
      if (m >= 0) {
        out = ref;
        method = m;
        return 0;
      }
      // The class is there and the method, given by name, is not: there
      // is no method to call, and the class is not said to be missing (a
      // number goes on to the reference's own checks).
      const strxxx& methodpart = parts[n - 1];
      bool digits = !methodpart.empty();
      for (short i = 1; i <= methodpart.len() && digits; ++i) digits = methodpart[i] >= '0' && methodpart[i] <= '9';
      if (!digits) {
        out = ref;
        method = -1;
        return 0;
      }
    }
  }
  // Three parts name a library; what is not found goes through the class
  // reference resolution with the whole text.
  return sqctype::getfrefline(text, context, loc, out, method, 1, 1, 20, 0, 0);
}

}  // namespace

int16_t sqctype::getcallfrefline(const classref& context, const locptype& loc, classref& out, short& method,
                                 uchar*& parms, int32_t& parmlen, hptrlock& lock) {
  (void)lock;
  if (const callnumber* known = keptcall()) {
    keptcalltarget(*known, context, out, method, parms, parmlen);
    return 0;
  }
  out = classref{};
  method = -1;
  targettokens main;
  hptrlock held;
  sqs(0, main.kind, main.tokens, main.len, held, 0);
  // A target written as a method number is read once for the tokens a
  // line keeps.
  callnumber* kept = keptcallnumber(main.tokens);
  if (kept && kept->tokens == main.tokens && kept->length == main.len && kept->kind == main.kind) {
    parms = kept->hasparms ? main.tokens : nullptr;
    parmlen = kept->hasparms ? main.len : 0;
    out = context;
    method = kept->method;
    return 0;
  }
  return resolvecalltarget(main, kept, context, loc, out, method, parms, parmlen);
}

int16_t sqctype::getcallfrefline(const classref& context, const locptype& loc, classref& out, short& method) {
  uchar* parms = nullptr;
  int32_t parmlen = 0;
  hptrlock lock;
  return getcallfrefline(context, loc, out, method, parms, parmlen, lock);
}

// ------------------------------------------------------------ file class names

bool sqctype::getfn(const locptype& loc, str255& name, fldfnxn& file, uchar withChannel) {
  file.set1(qnil);
  trim(name);
  locptype owner;
  int32_t fileno = 0;
  if (name.empty() || !tqclientnames::findfilename(loc, name, owner, fileno) || fileno == 0) return false;
  file.set(owner, fileno, 0);
  if (withChannel) file.chan = dmrGetappchan(owner.app);
  return true;
}

// ------------------------------------------------------------ Do-method target

int16_t sqctype::getDoMethod(uchar evaluate, const locptype& loc, short& objatt, short& methatt, fldval& name,
                             uchar*& parms, int32_t& parmlen, hptrlock& lock) {
  (void)lock;
  objatt = 0;
  methatt = 0;
  name.setempty(fftAnyChar, 0);
  parms = nullptr;
  parmlen = 0;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock own;
  sqs(0, kind, tokens, len, own, 0);
  short tkind = 0;
  int32_t off = 0, tlen = 0;
  uchar hasparms = 0;
  if (!getlinetarget(kind, tokens, len, tkind, off, tlen, hasparms)) return 0;
  if (hasparms) {
    parms = tokens;
    parmlen = len;
  }
  if (tkind == kCalcDoMethod) {
    str255 text;
    decodeDoMethod(tokens + off, tlen, objatt, methatt, text);
    if (methatt == 0) name.setchar(text, 0);
    return 0;
  }
  if (!evaluate) {
    // The target turned back into its text, unresolved.
    handle h;
    uchar cs = kCsetNative;
    if (::untokcalc(loc, tkind, tokens + off, tlen, h, cs) == 0 && h.used() > 0)
      name.setchar(cs, h.data(), h.used(), 0);
    h.alloc(0);
    return 0;
  }
  fldval v;
  if (evaltokens(loc, tkind, tokens + off, tlen, kCharacter, 0, v) != 0) return 0;
  // The text read as a target: an attribute name before the first separator
  // is the object, and the rest a built-in method's attribute name or the
  // method name (as parseDoMethod stores a target).
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock vlock;
  v.getchar(kCsetNative, p, n, vlock, 0);
  handle target;
  parseDoMethod(p, n, target);
  str255 text;
  decodeDoMethod(target.data(), target.used(), objatt, methatt, text);
  target.alloc(0);
  if (methatt == 0) name.setchar(text, 0);
  return 0;
}

// ------------------------------------------------------------------ event lists

bool sqctype::evaltestevent(short event, str255& name) {
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  sqs(0, kind, tokens, len, lock, 0);
  if (kind != kCalcEventList) return false;
  if (eventlistmatch(tokens, len, event, name)) return true;
  if (event != 99 || name.empty()) return false;
  // An event given by the name of a predefined event constant (900 to
  // 1049): the list is tested again with that constant's event code.
  const str255 none;
  for (short n = 900; n <= 1049; ++n) {
    str255 constant;
    fldval::getpreconst(n, constant);
    if (constant.empty() || constant.compare(name, 1) != 0) continue;
    fldval v;
    v.setconstant(n);
    return eventlistmatch(tokens, len, static_cast<short>(v.getlong()), none);
  }
  return false;
}

// ------------------------------------------------------- external commands

int32_t sqctype::getextcommid(const locptype& loc) {
  if (istemplate) return templextid;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  sqs(0, kind, tokens, len, lock, 0);
  if (kind != kCalcExternal || len <= 0) return 0;
  // The identifier is the list's first item (the hidden head).
  fldval v;
  if (evaltokens(loc, kSelItem, tokens, len, kInteger, 0, v) != 0) return 0;
  return v.getlong();
}

void sqctype1::setextcommid(const locptype& loc, int32_t id) {
  // Operand data of 2 bytes or less is no data (a stored line drops it).
  syncdata();
  if (sqdlen <= 2) return;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  sqs(0, kind, tokens, len, lock, 0);
  str255 former;
  if (kind == kCalcExternal && len > 0) {
    handle h;
    uchar cs = kCsetNative;
    if (untoksqs(0, loc, 0, h, cs, 0, nullptr) == 0) {
      const int32_t n = h.used();
      former.set(h.data(), static_cast<short>(n > 255 ? 255 : n), cs);
    }
    h.alloc(0);
  }
  str255 text;
  extcommtext(id, former, text);
  int32_t es = 0, ee = 0;
  toksqs(0, loc, kCalcExternal, kCsetNative, text.chars(), text.len(), es, ee);
}

// ------------------------------------------------------------------ commenting

int16_t sqctype1::comment(const classref& cls, const locptype& loc) {
  if (sqc == kSqcComment) return 1;
  fldval text;
  getsqstr(cls, loc, text);
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = kCsetNative;
  text.getchar(p, n, lock, cs, 0);
  handle tokens;
  int32_t es = 0, elen = 0;
  if (tokcalc(loc, kCalcText, cs, p, n, tokens, es, elen) != 0) return 1;
  sqctype1 made(kSqcComment);
  made.setsqs(0, kCalcText, tokens.data(), tokens.used());
  tokens.alloc(0);
  *this = made;
  return 0;
}

// ---------------------------------------------------------------- uncommenting

namespace {

// Builds one line of text into `out` with the script builder, in the
// context of a class and (when given) a method record whose local
// variables the text may use. 0, 1109, or 1 when the text does not parse
// (message set).
int16_t buildline(const locptype& loc, const classref& cls, const seqnrec* rec, const uchar* text, int32_t len,
                  uchar cset, sqctype1& out, str255& message) {
  classref temp;
  message.clear();
  const int16_t r = instfmt::buildscript(loc.app, cset, text, len, temp, message, cls.app ? &cls : nullptr, rec,
                                         &out, 0, 0);
  if (temp.app != nullptr) instfmt::release(temp);
  if (r == kErrNoMemory) return static_cast<int16_t>(kErrNoMemory);
  return r == 0 ? 0 : 1;
}

classref classof(const locptype& loc, instfmt* cls) {
  if (cls != nullptr) return cls->getfref();
  classref ref;
  loc.getfref(ref);
  return ref;
}

}  // namespace

int16_t sqctype1::uncomment(const locptype& loc, instfmt* cls, seqnrec1* rec) {
  if (sqc != kSqcComment) return 1;
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  sqs(0, kind, tokens, len, lock, 0);
  if (tokens == nullptr || len <= 0) {
    set(qnil);
    return 0;
  }
  // The comment line's own in-line comment is kept behind the parsed
  // line's.
  fldval kept;
  getinlinecomment(loc, kept);
  str255 keptText;
  kept.getchar(keptText, 0);

  const std::string text(reinterpret_cast<const char*>(tokens), static_cast<size_t>(len));
  sqctype1 parsed;
  str255 message;
  const int16_t r = buildline(loc, classof(loc, cls), rec, reinterpret_cast<const uchar*>(text.data()),
                              static_cast<int32_t>(text.size()), kCsetNative, parsed, message);
  if (r != 0) return r;
  if (!keptText.empty()) {
    fldval own;
    parsed.getinlinecomment(loc, own);
    str255 joined;
    own.getchar(joined, 0);
    if (!joined.empty()) joined.concat(str255(" ", kCsetNative));
    joined.concat(keptText);
    parsed.setinlinecomment(loc, joined.chars(), joined.len());
  }
  *this = parsed;
  return 0;
}

bool sqctype1::setfromtext(fldval& text, instfmt& cls, seqnrec1* rec, str255& error) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = kCsetNative;
  text.getchar(p, n, lock, cs, 0);
  locptype loc;
  loc.app = cls.getfref().app;
  sqctype1 parsed;
  if (buildline(loc, cls.getfref(), rec, p, n, cs, parsed, error) != 0) return false;
  *this = parsed;
  return true;
}

// ------------------------------------------------------------ renumbering

namespace {

// Renumbers the references inside a calculation through the table; true
// with the new tokens in out when they changed.
bool renumbercalc(const locptype& loc, short kind, const uchar* tokens, int32_t len, linktabtype& table,
                  handle& out) {
  out = handle();
  if (tokens == nullptr || len <= 0) return false;
  uchar changed = 0;
  ::applylinktab(loc, kind, tokens, len, table, changed, out);
  if (changed && !out.isnull()) return true;
  out.alloc(0);
  return false;
}

}  // namespace

void sqctype1::applylinktab(const locptype& loc, linktabtype& table, uchar& changed) {
  changed = 0;
  for (short which = 1; which <= 2; ++which) {
    fldfnxn ref;
    sqfdref(which, loc, ref);
    if (!ref.isempty1()) {
      uchar ch = 0;
      ::applylinktab(loc, ref, table, ch);
      if (ch) {
        if (which == 1)
          setsqfd(loc, ref);
        else
          setsqfd2(loc, ref);
        changed = 1;
      }
      continue;
    }
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t len = 0;
    handle out;
    {
      hptrlock lock;
      sqfdcalc(which, kind, tokens, len, lock);
      if (!renumbercalc(loc, kind, tokens, len, table, out)) continue;
    }
    if (which == 1)
      setsqfd(kind, out.data(), out.used());
    else
      setsqfd2(kind, out.data(), out.used());
    out.alloc(0);
    changed = 1;
  }
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  handle out;
  {
    hptrlock lock;
    sqs(0, kind, tokens, len, lock, 0);
    if (!renumbercalc(loc, kind, tokens, len, table, out)) return;
  }
  setsqs(0, kind, out.data(), out.used());
  out.alloc(0);
  changed = 1;
}

// ------------------------------------------------------------ event names

namespace {

// Looks the main parameter, as upper-case text, up among the numbered event
// name strings from base upward (until an empty one); each string ends with
// its event number.
int16_t eventbyname(sqctype& line, const locptype& loc, int32_t base, int32_t& event) {
  event = 0;
  handle h;
  uchar cs = kCsetNative;
  if (line.untoksqs(0, loc, 1, h, cs, 0, nullptr) != 0) {
    h.alloc(0);
    return 1;
  }
  str255 text;
  const int32_t n = h.used();
  text.set(h.data(), static_cast<short>(n > 255 ? 255 : n), cs);
  h.alloc(0);
  trim(text);
  text.convcase(1);
  for (int32_t k = base;; ++k) {
    str255 name;
    rstr(k, name, kCsetNative);
    if (name.empty()) return 1;
    const int32_t number = getrstrnumber(name);
    name.convcase(1);
    if (name.compare(text) == 0) {
      event = number;
      return 0;
    }
  }
}

}  // namespace

int16_t sqctype::GetAEventNum(const locptype& loc, int32_t& event) { return eventbyname(*this, loc, 24301, event); }
int16_t sqctype::GetFinderEventRef(const locptype& loc, int32_t& event) {
  return eventbyname(*this, loc, 24151, event);
}
int16_t sqctype::GetDataBaseEventRef(const locptype& loc, int32_t& event) {
  return eventbyname(*this, loc, 24201, event);
}
int16_t sqctype::GetWServEventRef(const locptype& loc, int32_t& event) {
  return eventbyname(*this, loc, 24251, event);
}
int16_t sqctype::getaeventref(const locptype& loc, int32_t& event) { return eventbyname(*this, loc, 24101, event); }

// -------------------------------------------------------- client-executed check

bool sqctype::isCEvalid(const locptype& loc, strxxx& error) {
  if (sqdlen <= 0) return true;
  if (!isclientexecutable(sqc, sqc == 510 ? getextcommid(loc) : 0)) {
    str255 name;
    readBuiltInCommandName(sqc, name, 0);
    if (sqc == 510) {
      rstr(25181, error, kCsetNative);
    } else {
      rstr(25180, error, kCsetNative);
      error.insertstr(name);
    }
    return false;
  }
  // The field operands (a reference, or a calculation in the number
  // column), then the main parameter.
  for (short which = 1; which <= 2; ++which) {
    fldfnxn ref;
    sqfdref(which, loc, ref);
    if (!ref.isempty1()) {
      if (!ref.isCEvalid(error)) return false;
      continue;
    }
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t len = 0;
    hptrlock lock;
    sqfdcalc(which, kind, tokens, len, lock);
    if (tokens && len > 0 && !::isCEvalid(loc, kind, tokens, len, error)) return false;
  }
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  sqs(0, kind, tokens, len, lock, 0);
  return !(tokens && len > 0 && !::isCEvalid(loc, kind, tokens, len, error));
}

// Whether a line's method reference that did not resolve names a method
// its class does not have: one plain name (a method of the running class),
// or a class that is there with a method name after its "/". A reference
// to evaluate, or whose class is not there, is not one.
bool namesmissingmethod(sqctype& line, const locptype& loc, const classref& context) {
  handle h;
  uchar cs = kCsetNative;
  bool missing = false;
  if (line.untoksqs(0, loc, 1, h, cs, 0, nullptr) == 0) {
    const std::string_view text(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.used()));
    const size_t slash = text.rfind('/');
    // A method number that found nothing (too large, say) keeps its own
    // message: only a name can be a method the class lacks.
    const std::string_view method = slash == std::string_view::npos ? text : text.substr(slash + 1);
    const bool number = !method.empty() && method.find_first_not_of("0123456789") == std::string_view::npos;
    if (text.empty() || number || text.find_first_of("[(") != std::string_view::npos) {
      missing = false;
    } else if (slash == std::string_view::npos) {
      missing = text.find(static_cast<char>(sepch)) == std::string_view::npos;
    } else if (slash > 0 && slash < 256 && slash + 1 < text.size()) {
      // The class part resolved on its own; the resolution's message of
      // the whole reference stays for the caller.
      const str255 kept(errstring);
      str255 clsname(static_cast<short>(slash), h.data(), cs);
      classref cls;
      short number = -1;
      missing = sqctype::getfrefline(clsname, context, loc, cls, number, 0, 1, 20, 0, 0) == 0 && cls.cls != 0;
      errstring.assign(kept);
    }
  }
  h.alloc(0);
  return missing;
}
