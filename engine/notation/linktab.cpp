// Link tables applied to notation paths: tqitemref::applylinktab and its
// toolbar form, and getitemfnxn, the field-reference numbers an item of a
// path stands for.

#include "engine/notation/linktab.h"

#include <string>

#include "core/iface/locptype.h"
#include "core/iface/tqitemref.h"
#include "core/util/linktab.h"
#include "core/value/fldval.h"
#include "engine/notation/tqiunres.h"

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
