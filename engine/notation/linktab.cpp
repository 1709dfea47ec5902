// Link tables applied to notation paths: tqitemref::applylinktab and its
// toolbar form, and getitemfnxn, the field-reference numbers an item of a
// path stands for; and applied to numbers, references, token streams and
// record definitions (the free applylinktab functions).

#include "engine/notation/linktab.h"

#include <cstring>
#include <string>

#include "core/data/parmitems.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/util/linktab.h"
#include "core/value/fldval.h"
#include "engine/calc/tokens.h"
#include "engine/notation/notparse.h"
#include "engine/notation/tqiunres.h"
#include "platform/errors.h"

using namespace notlinktab;

namespace {

// ---- the pair forms ----

// Applies the table to a field-reference pair. True when the pair changed,
// or (mode 7) when it counts as a change without being altered.
bool mappair(linktabtype& tab, int32_t& fn, int16_t& xn) {
  switch (tab.getmode()) {
    case 0:
      if (isclassfn(fn) && xn > 0) {
        const int32_t now = tab.get(fn);
        if (now == 0) {
          fn = kGoneFn;
          xn = kGoneXn;
          return true;
        }
        if (now != fn) {
          fn = now;
          return true;
        }
      }
      return false;
    case 1:
      if (fn == tab.getfn() && xn > 0) {
        const int32_t now = tab.get(xn);
        // A field that is no longer present keeps its number: nothing
        // better can be written.
        if (now > 0 && now <= INT16_MAX && now != xn) {
          xn = static_cast<int16_t>(now);
          return true;
        }
      }
      return false;
    case 2:
      if (isclassfn(fn)) tab.set(fn, fn);
      return false;
    case 3:
      if (fn == tab.getfn() && xn > 0) tab.set(xn, xn);
      return false;
    case 5:
    case 9: {
      int32_t oldfn = 0, newfn = 0;
      int16_t oldxn = 0, newxn = 0;
      tab.getretokenvar(oldfn, oldxn, newfn, newxn);
      if (fn != oldfn || xn != oldxn) return false;
      if (tab.getmode() == 5) {
        fn = newfn;
        xn = newxn;
      }
      return true;
    }
    case 6:
      if (fn == kInstVars) {
        fn = kClassVars;
        return true;
      }
      return false;
    case 7:
      return fn == kTaskVars;
    default:
      return false;
  }
}

// The single-number form (a class reference alone): mode 0 maps it, mode 2
// records it.
bool mapclassnumber(linktabtype& tab, int32_t& fn) {
  if (!isclassfn(fn)) return false;
  if (tab.getmode() == 2) {
    tab.set(fn, fn);
    return false;
  }
  if (tab.getmode() != 0) return false;
  const int32_t now = tab.get(fn);
  if (now == 0 || now == fn) return false;
  fn = now;
  return true;
}

// Walks up from item: the first item whose attribute number is one of the
// given ones answers result; a class or method item stops the walk (the
// scope it names cannot be told from here), as does the top.
int32_t walkfor(tqitemref* item, std::initializer_list<short> anums, int32_t result) {
  for (tqitemref* p = item; p != nullptr; p = p->validparent()) {
    if (p->kind() == tqitemref::kAppfmtItem || p->kind() == tqitemref::kAppfmtprocItem) return 0;
    for (short a : anums)
      if (p->anum() == a) return result;
  }
  return 0;
}

// True when an item from this one up is a library item reached by name
// (a path into a named library).
bool throughnamedlibrary(tqitemref* item) {
  for (tqitemref* p = item; p != nullptr; p = p->validparent())
    if (p->kind() == tqitemref::kAppfileItem && p->anum() == 0) return true;
  return false;
}

// Removes item from the chain: the item below takes its parent, the item
// is cut from its parent and deleted. below is null for the leaf, whose
// parent then becomes the chain.
void removeitem(tqitemref*& chain, tqitemref* below, tqitemref* item) {
  tqitemref* up = item->validparent();
  if (below != nullptr)
    below->setparent(up, 0);
  else
    chain = up;
  item->setparent(nullptr, 0);
  delete item;
}

// The unresolved text item for "T_" followed by the old text.
tqitemref* prefixedtext(const tqiUnresText& old) {
  exfldval data;
  data = old.data();
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  data.getbinary(p, n, lock);
  std::string bytes = "T_";
  if (p != nullptr && n > 0) bytes.append(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  bsfldval text;
  text.setchar(data.getcset(), reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
  return new tqiUnresText(text, nullptr);
}

// The bytes of an item's data (binary or text).
void itembytes(bsfldval& data, uchar*& p, int32_t& n, hptrlock& lock) {
  p = nullptr;
  n = 0;
  if (data.gettype() == kCharacter)
    data.getchar(kCsetNative, p, n, lock, 0);
  else
    data.getbinary(p, n, lock);
  if (n < 0) n = 0;
}

// The end of the calculation that starts at start in square-bracket text
// (where the token reader stops: its closing byte 93, or the end).
int32_t bracketcalcend(const locptype& loc, const uchar* p, int32_t start, int32_t n) {
  handle map;
  if (!map.calloc(static_cast<int64_t>(n) + 4)) merror();
  map.setused(0);
  hptr at{map.phan(), 0};
  int32_t end = n;
  untokcalc(1, loc, p, start, end, at);
  map = handle(at.han);
  map.alloc(0);
  return end;
}

// The calculations inside an unresolved text item (each bracket's tokens)
// or parameter list item (a list of kind 9) through the table: a new item
// with the new tokens when any changed, else null.
tqitemref* renumbercalcs(const locptype& loc, tqitemref* item, linktabtype& tab) {
  const bool list = item->kind() == tqiUnresPlist::kKind;
  bsfldval data;
  data = list ? static_cast<tqiUnresPlist*>(item)->data() : static_cast<tqiUnresText*>(item)->data();
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  itembytes(data, p, n, lock);
  if (p == nullptr || n <= 0) return nullptr;
  std::string result;
  bool any = false;
  if (list) {
    uchar ch = 0;
    handle out;
    applylinktab(loc, 9, p, n, tab, ch, out);
    if (ch && !out.isnull()) {
      result.assign(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.used()));
      any = true;
    }
    out.alloc(0);
  } else {
    int32_t i = 0;
    while (i < n) {
      int32_t q = i;
      while (q < n && p[q] != notparse::kBracketStart) ++q;
      result.append(reinterpret_cast<const char*>(p + i), static_cast<size_t>(q - i));
      if (q >= n) break;
      i = q + 1;
      const int32_t m = dslash.len();
      if (m > 0 && i + m <= n && std::memcmp(p + i, dslash.chars(), static_cast<size_t>(m)) == 0) i += m;
      result.append(reinterpret_cast<const char*>(p + q), static_cast<size_t>(i - q));
      const int32_t end = bracketcalcend(loc, p, i, n);
      if (end <= i || end > n) {
        // A calculation that cannot be read: the rest is kept as it is.
        result.append(reinterpret_cast<const char*>(p + i), static_cast<size_t>(n - i));
        break;
      }
      uchar ch = 0;
      handle out;
      applylinktab(loc, 1, p + i, end - i, tab, ch, out);
      if (ch && !out.isnull()) {
        result.append(reinterpret_cast<const char*>(out.data()), static_cast<size_t>(out.used()));
        any = true;
      } else {
        result.append(reinterpret_cast<const char*>(p + i), static_cast<size_t>(end - i));
      }
      out.alloc(0);
      i = end;
      if (i < n && p[i] == notparse::kBracketEnd) result.push_back(static_cast<char>(p[i++]));
    }
  }
  if (!any) return nullptr;
  bsfldval fresh;
  fresh.setbinary(kBinary, reinterpret_cast<const uchar*>(result.data()), static_cast<int32_t>(result.size()), 0);
  if (list) return new tqiUnresPlist(fresh, nullptr);
  return new tqiUnresText(fresh, nullptr);
}

}  // namespace

void tqitemref::getitemfnxn(const locptype&, tqitemref* item, tqitemref* parent, int32_t& fn, int16_t& xn) {
  fn = 0;
  xn = 0;
  if (item == nullptr || parent == nullptr) return;
  int32_t number = 0;
  switch (item->kind()) {
    case kUnresIdent:
      number = static_cast<const tqiUnresIdent*>(item)->identnum();
      break;
    default:
      // Class, variable and variable-definition items give their numbers
      // once they can be made.
      return;
  }
  int32_t kind = 0;
  switch (parent->anum()) {
    case 71: kind = kConstants; break;
    case 72: kind = kHashVars; break;
    case 87: kind = kVars119; break;
    case 106: kind = walkfor(parent, {60, 77}, kTaskVars); break;
    case 107: kind = walkfor(parent, {60, 77, 63}, kTaskVars); break;
    case 108:
    case 113:
      fn = number;
      return;
    case 146: kind = walkfor(parent, {60, 77, 88}, kInstVars); break;
    case 147: kind = walkfor(parent, {60, 77, 88, 63}, kInstVars); break;
    case 156:
    case 157: kind = walkfor(parent, {63, 60}, kClassVars); break;
    case 491:
    case 492: kind = walkfor(parent, {61, 60}, kLocalVars); break;
    default: return;  // 149 needs the class item that decides
  }
  if (kind == 0) return;
  fn = kind;
  xn = static_cast<int16_t>(number);
}

void tqitemref::setitemfnxn(const locptype&, tqitemref*, tqitemref*, int32_t, int16_t, uchar) {
  // Class, variable and variable-definition items take their new numbers
  // here once they can be made; ident items are renumbered by
  // applylinktab, which replaces them.
}

void tqitemref::applylinktab(tqitemref*& chain, const locptype& loc, linktabtype& tab, uchar& changed) {
  changed = 0;
  if (chain == nullptr) return;
  tqitemref* working = nullptr;

  if (tab.getmode() == 4 && chain->findparent(static_cast<itemtype>(kUnresName)) != nullptr) {
    // Parse the path again from its text; keep it only when the whole text
    // makes a path.
    bsfldval text;
    chain->fullname(loc, text, 1, 0, 1);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    text.getbinary(p, n, lock);
    tqitemref* parsed = nullptr;
    int32_t end = 0, errstart = 0, errend = 0;
    if (p != nullptr && n > 0 &&
        setfromfullname(nullptr, parsed, loc, text.getcset(), p, 0, end, nullptr, errstart, errend, 0) == 0 &&
        parsed != nullptr && end >= n) {
      working = parsed;
      changed = 1;
    } else {
      delete parsed;
    }
  }
  if (tab.getmode() == 8) toolbar_applylinktab(chain, loc, tab, changed);
  if (working == nullptr) working = chain->dup(nullptr);
  if (working == nullptr) return;

  tqitemref* below = nullptr;
  for (tqitemref* item = working; item != nullptr; below = item, item = item->validparent()) {
    tqitemref* parent = item->validparent();
    const itemtype kind = item->kind();
    if (kind == tqiUnresText::kKind || kind == tqiUnresPlist::kKind) {
      // The calculations the item holds are renumbered; a changed item is
      // replaced by one with the new tokens.
      tqitemref* renumbered = renumbercalcs(loc, item, tab);
      if (renumbered == nullptr) continue;
      renumbered->setimplied(item->implied());
      item->setparent(nullptr, 0);
      renumbered->setparent(parent, 0);
      if (below != nullptr)
        below->setparent(renumbered, 0);
      else
        working = renumbered;
      delete item;
      item = renumbered;
      changed = 1;
      continue;
    }
    if (parent == nullptr) continue;
    if (kind != kUnresIdent && kind != kAppfmtItem && kind != kVarItem && kind != kVardefItem) continue;
    int32_t fn = 0;
    int16_t xn = 0;
    getitemfnxn(loc, item, parent, fn, xn);
    if (tab.getmode() == 0 && isclassfn(fn) && throughnamedlibrary(item)) continue;
    bool mapped = false;
    if (parent->anum() == 108 || parent->anum() == 113) {
      mapped = mapclassnumber(tab, fn);
    } else if (fn > 0 && xn > 0) {
      mapped = mappair(tab, fn, xn);
    }
    if (mapped) {
      if (kind == kUnresIdent) {
        // The ident takes the new number: xn, or fn for a class reference.
        auto* renumbered = new tqiUnresIdent(xn > 0 ? xn : fn, nullptr);
        renumbered->setimplied(item->implied());
        item->setparent(nullptr, 0);
        renumbered->setparent(parent, 0);
        if (below != nullptr)
          below->setparent(renumbered, 0);
        else
          working = renumbered;
        delete item;
        item = renumbered;
      } else {
        setitemfnxn(loc, item, parent, fn, xn, tab.getmode() == 9);
      }
      changed = 1;
    }
  }

  if (changed) {
    tqitemref* copy = working->dup(nullptr);
    if (copy != nullptr) {
      delete chain;
      chain = copy;
    }
  }
  delete working;
}

void tqitemref::toolbar_applylinktab(tqitemref*& chain, const locptype&, linktabtype&, uchar& changed) {
  if (chain == nullptr) return;
  bool toolbar = false, keeps = false, toolobject = false;
  for (tqitemref* p = chain->validparent(); p != nullptr; p = p->validparent()) {
    const short a = p->anum();
    if ((p->kind() == kPlainItem || p->kind() == kOldToolbarItem) && (a == 230 || a == 653)) toolbar = true;
    if (a == 66 || a == 70 || a == 76) keeps = true;
    if (p->kind() == kPlainItem && a == 234) toolobject = true;
  }
  if (!toolbar) return;

  bool met253 = false;
  tqitemref* below = nullptr;   // the item just below the one examined
  tqitemref* below2 = nullptr;  // the item below that one
  tqitemref* item = chain;
  while (item != nullptr) {
    tqitemref* up = item->validparent();
    bool removed = false;
    if (item->kind() == kPlainItem) {
      short a = item->anum();
      if (a == 109 || a == 111) {
        item->setanum(118);
        a = 113;
      }
      switch (a) {
        case 113:
          if (below != nullptr && below->kind() == kUnresText) {
            tqitemref* renamed = prefixedtext(*static_cast<tqiUnresText*>(below));
            below->setparent(nullptr, 0);
            renamed->setparent(item, 0);
            if (below2 != nullptr)
              below2->setparent(renamed, 0);
            else
              chain = renamed;
            delete below;
            below = renamed;
          }
          break;
        case 230:
          if (toolobject && !keeps) {
            removeitem(chain, below, item);
            removed = true;
          } else if (!keeps) {
            item->setanum(150);
          }
          break;
        case 234: item->setanum(met253 ? 153 : 151); break;
        case 253:
          item->setanum(490);
          met253 = true;
          break;
        case 255: item->setanum(436); break;
        case 256: item->setanum(444); break;
        case 258: item->setanum(506); break;
        case 259:
        case 260: item->setanum(571); break;
        case 261: item->setanum(404); break;
        case 270: item->setanum(400); break;
        default: break;
      }
    } else if (item->kind() == kOldToolbarItem && item->anum() == 230 && toolobject) {
      removeitem(chain, below, item);
      removed = true;
    }
    if (!removed) {
      below2 = below;
      below = item;
    }
    item = up;
  }
  changed = 1;
}

// ---------------------------------------------------------------- numbers, references, tokens

namespace {

// The classification bytes the token walk acts on.
enum : uchar {
  kTypeRef = 2,         // a field reference token starts here
  kTypeSpanLength = 9,  // a 16-bit length over several tokens
  kTypeLength8 = 10,    // the 8-bit length of the token that follows
  kTypeLength16 = 11,   // the 16-bit length of the token that follows
  kTypeNotation = 12,   // a notation reference token starts here
  kTypeEndLength = 13,  // ends a pending length adjustment
};

// The largest token a reference is written back as.
constexpr int32_t kMaxRefToken = 512;

// True when two locations are the same place (library, method, class and
// instance).
bool sameplace(const locptype& a, const locptype& b) {
  return a.app == b.app && a.seqn == b.seqn && a.seqnum == b.seqnum && a.cls == b.cls && a.inst == b.inst;
}

uint16_t be16(const uchar* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
void putbe16(uchar* p, int32_t v) {
  p[0] = static_cast<uchar>((v >> 8) & 0xFF);
  p[1] = static_cast<uchar>(v & 0xFF);
}

// Adds delta to a big-endian 16-bit length; a result outside 0 to 65535
// marks the stream broken (the bytes keep the wrapped value).
void addto16(uchar* w, int32_t delta, bool& broken) {
  const int32_t v = be16(w) + delta;
  if (v < 0 || v > 0xFFFF) broken = true;
  putbe16(w, v);
}

// Applies the table to the reference read at pos; true when it changed. The
// reference takes its new form.
bool applyref(const locptype& loc, fldfnxn& ref, linktabtype& table) {
  uchar changed = 0;
  if (ref.irefset()) {
    tqitemref* chain = ref.getitemref();
    if (ref.itemOwned) {
      // The chain is handed to the item's work, which may replace it.
      ref.item = nullptr;
      ref.itemIdent = 0;
      ref.itemOwned = 0;
    } else {
      chain = chain->dup(nullptr);
    }
    if (chain == nullptr) return false;
    tqitemref::applylinktab(chain, loc, table, changed);
    if (table.getmode() == 4) changed = 1;
    ref.set(ref.loc, chain, 1, 0);
    return changed != 0;
  }
  int32_t fn = ref.fn;
  int16_t xn = ref.xn;
  if (fn <= 0 || xn <= 0) return false;
  locptype at = loc;
  applylinktab(at, fn, xn, table, changed);
  if (!changed) return false;
  tqchan* chan = ref.chan;
  ref.set(at, fn, xn);
  ref.chan = chan;
  return true;
}

// Replaces old bytes at pos in work (used length wlen) by the new token,
// moving what follows; grows work when needed.
void replacebytes(handle& work, int32_t pos, int32_t oldlen, const uchar* tok, int32_t newlen) {
  const int32_t wlen = work.used();
  const int32_t need = wlen - oldlen + newlen;
  if (need > work.size() && !work.alloc(static_cast<int64_t>(need) + 100)) merror();
  uchar* w = work.data();
  std::memmove(w + pos + newlen, w + pos + oldlen, static_cast<size_t>(wlen - pos - oldlen));
  std::memcpy(w + pos, tok, static_cast<size_t>(newlen));
  work.setused(need);
}

// Walks one stretch [first, last) of the tokens backwards, rewriting changed
// references into work (a copy of all n tokens, made on the first change)
// and adjusting the length bytes before them. True when the stretch
// changed; false (work released) when nothing changed or a length would no
// longer fit its bytes.
bool walkstretch(const locptype& loc, const uchar* tokens, int32_t n, int32_t first, int32_t last, uchar* types,
                 linktabtype& table, handle& work) {
  bool any = false;
  bool broken = false;  // a length no longer fits its bytes
  int32_t total = 0;    // size change since the last 16-bit span length
  int32_t pending = 0;  // size change of the reference just processed
  for (int32_t pos = last - 1; pos >= first; --pos) {
    const uchar t = types[pos];
    switch (t) {
      case kTypeRef:
      case kTypeNotation: {
        fldfnxn ref;
        int32_t end = last;
        if (!ref.setfromtoken(loc, tokens, pos, end) || end <= pos) break;
        if (!applyref(loc, ref, table)) break;
        any = true;
        if (work.isnull()) {
          if (!work.alloc(static_cast<int64_t>(n) + 100)) merror();
          std::memcpy(work.data(), tokens, static_cast<size_t>(n));
          work.setused(n);
        }
        uchar buf[kMaxRefToken];
        int32_t len = 0;
        // A reference whose token cannot be written keeps its old bytes.
        if (!ref.gettoken(kMaxRefToken, buf, len) || len <= 0) break;
        const int32_t delta = len - (end - pos);
        replacebytes(work, pos, end - pos, buf, len);
        total += delta;
        pending = delta;
        break;
      }
      case kTypeSpanLength:
        if (total != 0 && pos + 1 < n) {
          addto16(work.data() + pos, total, broken);
          total = 0;
        }
        break;
      case kTypeLength8:
        if (pending != 0) {
          uchar* w = work.data() + pos;
          const int32_t v = *w + pending;
          if (v < 0 || v > 0xFF) broken = true;
          *w = static_cast<uchar>(v);
        }
        pending = 0;
        break;
      case kTypeLength16:
        if (pending != 0 && pos + 1 < n) addto16(work.data() + pos, pending, broken);
        pending = 0;
        break;
      case kTypeEndLength: pending = 0; break;
      default: break;
    }
  }
  if (broken) {
    // A structure grew past what its length bytes can say: the stretch
    // keeps its old tokens rather than being written with a wrong length.
    work.alloc(0);
    return false;
  }
  return any;
}

}  // namespace

void applylinktab(const locptype&, int32_t& fn, linktabtype& table, uchar& changed) {
  changed = 0;
  if (!isclassfn(fn)) return;
  if (table.getmode() == 2) {
    table.set(fn, 1);
  } else if (table.getmode() == 0) {
    const int32_t now = table.get(fn);
    if (now != fn) {
      fn = now;
      changed = 1;
    }
  }
}

void applylinktab(locptype& loc, int32_t& fn, int16_t& xn, linktabtype& table, uchar& changed) {
  changed = 0;
  switch (table.getmode()) {
    case 0:
      if (isclassfn(fn) && xn > 0) {
        const int32_t now = table.get(fn);
        if (now == 0) {
          fn = kGoneFn;
          xn = kGoneXn;
          changed = 1;
        } else if (now != fn) {
          fn = now;
          changed = 1;
        }
      }
      break;
    case 1:
      if (fn == table.getfn() && xn > 0) {
        const int32_t now = table.get(xn);
        const int16_t nxn = now > 0 && now <= INT16_MAX ? static_cast<int16_t>(now) : 0;
        if (nxn != xn) {
          xn = nxn;
          changed = 1;
        }
      }
      break;
    case 2:
      if (isclassfn(fn)) table.set(fn, 1);
      break;
    case 3:
      if (fn == table.getfn() && xn > 0) table.set(xn, 1);
      break;
    case 5:
    case 9: {
      int32_t oldfn = 0, newfn = 0;
      int16_t oldxn = 0, newxn = 0;
      table.getretokenvar(oldfn, oldxn, newfn, newxn);
      if (fn != oldfn || xn != oldxn) break;
      if (table.getmode() == 5) {
        fn = newfn;
        xn = newxn;
      } else {
        loc.inherited = 1;
      }
      changed = 1;
      break;
    }
    case 6:
      if (fn == kInstVars) {
        fn = kClassVars;
        changed = 1;
      }
      break;
    case 7:
      if (fn == kTaskVars) changed = 1;
      break;
    default: break;
  }
}

void applylinktab(const locptype& loc, fldfnxn& ref, linktabtype& table, uchar& changed) {
  changed = 0;
  if (ref.irefset()) {
    uchar buf[256];
    int32_t len = 0;
    if (!ref.gettoken(sizeof buf, buf, len) || len <= 0) return;
    handle out;
    applylinktab(loc, 2, buf, len, table, changed, out);
    if (changed && !out.isnull()) {
      fldfnxn fresh;
      int32_t end = out.used();
      if (fresh.setfromtoken(ref.loc, out.data(), 0, end)) ref = fresh;
    }
    out.alloc(0);
    return;
  }
  if (ref.fn < 1 || ref.xn < 1) return;
  if (table.getmode() == 3 && (ref.fn == kClassVars || ref.fn == kTaskVars || ref.fn == kInstVars) &&
      !sameplace(ref.loc, loc))
    return;
  int32_t fn = ref.fn;
  int16_t xn = ref.xn;
  locptype at = loc;
  applylinktab(at, fn, xn, table, changed);
  if (!changed) return;
  tqchan* chan = ref.chan;
  ref.set(at, fn, xn);
  ref.chan = chan;
}

void gCheckoverlaps(const locptype& loc, const uchar* tokens, int32_t n, int32_t from, int32_t to, uchar* types) {
  if (tokens == nullptr || types == nullptr) return;
  if (to > n) to = n;
  for (int32_t pos = from < 0 ? 0 : from; pos < to; ++pos) {
    if ((types[pos] != kTypeRef && types[pos] != kTypeNotation) || tokens[pos] != '~') continue;
    fldfnxn ref;
    int32_t end = n;
    if (!ref.setfromtoken(loc, tokens, pos, end) || end <= pos) continue;
    for (int32_t k = pos + 1; k < end && k < n; ++k) types[k] = 0;
    pos = end - 1;
  }
}

void applylinktab(const locptype& loc, short kind, const uchar* tokens, int32_t n, linktabtype& table,
                  uchar& changed, handle& out) {
  changed = 0;
  out = handle();
  if (tokens == nullptr || n <= 0) return;
  handle types;
  if (tqclientsvc::examcalc(loc, kind, tokens, n, types) != 0 || types.isnull() || types.size() < n) {
    types.alloc(0);
    return;
  }
  uchar* ty = types.data();
  const short count = isparmlistkind(kind) ? getparmlistcount(tokens, n) : 0;
  if (count <= 0) {
    gCheckoverlaps(loc, tokens, n, 0, n, ty);
    handle work;
    if (walkstretch(loc, tokens, n, 0, n, ty, table, work)) {
      changed = 1;
      out = work;
    } else {
      work.alloc(0);
    }
    types.alloc(0);
    return;
  }
  const uchar mode = kind == 63 ? 1 : 0;
  handle result;
  for (short k = count; k >= 1; --k) {
    short itemkind = 0;
    int32_t off = 0, len = 0;
    if (!getparmlistitem(k, tokens, n, itemkind, off, len, mode) || len <= 0) continue;
    gCheckoverlaps(loc, tokens, n, off, off + len, ty);
    handle work;
    if (!walkstretch(loc, tokens, n, off, off + len, ty, table, work)) {
      work.alloc(0);
      continue;
    }
    changed = 1;
    if (result.isnull()) {
      if (!result.alloc(static_cast<int64_t>(n) + 100)) merror();
      std::memcpy(result.data(), tokens, static_cast<size_t>(n));
      result.setused(n);
    }
    // The item's new data: its bytes in work, which grew or shrank by what
    // the rest of work did.
    const int32_t newlen = len + (work.used() - n);
    if (newlen >= 0) repparmlistitem(k, itemkind, work.data() + off, newlen, result, mode);
    work.alloc(0);
  }
  types.alloc(0);
  if (changed) out = result;
}

short applylinktab(const locptype& loc, rdeftype* def, linktabtype& table, uchar& changed) {
  changed = 0;
  if (def == nullptr) return 0;
  const short count = def->fldcnt();
  for (short f = 1; f <= count; ++f) {
    short kind = 0;
    uchar* tokens = nullptr;
    int32_t len = 0;
    hptrlock lock;
    def->getinitval(f, kind, tokens, len, lock);
    if (tokens == nullptr || len <= 0) continue;
    uchar ch = 0;
    handle out;
    applylinktab(loc, kind, tokens, len, table, ch, out);
    if (ch && !out.isnull()) {
      changed = 1;
      // The tokens read are held by the lock until the next read; the new
      // ones are copied in before anything else is read.
      def->setinitval(f, out.data(), out.used(), kind);
    }
    out.alloc(0);
  }
  return count;
}
