// Field references: copying and owning the notation item, the simple forms,
// locations and comparison, the token form, setting a reference from a name,
// and the texts that describe its target.

#include "core/util/fldfnxn.h"

#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/itemview.h"
#include "core/iface/libview.h"
#include "core/util/encodings.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace {

// First bytes of the three token forms.
constexpr uchar kTokenShort = 0x80;  // 0x80 + fn, then xn
// The first byte alone tells the forms apart. Short tokens run from 0x80 to 0xFF for fn 0 to 127,
// which leaves 0x7F and 0x7E free to mark the other two.
constexpr uchar kTokenLong = 0x7F;   // fn and xn big-endian
constexpr uchar kTokenNotation = 0x7E;
constexpr int32_t kShortLength = 2;
// One marker byte, four bytes of fn and two of xn.
constexpr int32_t kLongLength = 7;

// Root attributes under which variables are written that only a notation
// path can name: inherited class and instance variables, and task variables.
constexpr short kRootAttInherited = 77;
constexpr short kRootAttTask = 79;

// How far a name search climbs the class hierarchy.
constexpr int kMaxSearchRounds = 10;

// Texts of getDisplayText.
constexpr int32_t kResFieldReference = 3029;
constexpr int32_t kResIndexed = 20024;
constexpr int32_t kResNotValid = 20053;
constexpr int32_t kResRefersTo = 20091;
constexpr int32_t kResRefersToNothing = 20092;
constexpr int32_t kResRefersToEmptyItem = 20093;
constexpr int32_t kResNullValue = 25015;
// Leaves room for the three dots that valuetext adds to a cut text: 252 and 3 make 255.
constexpr short kMaxValueText = 252;

// A duplicate of a live item with its chain; running out of memory is fatal.
tqitemref* duplicate(const tqitemref* it, int32_t& ident) {
  tqitemref* copy = items().dup(it, &ident);
  if (copy == nullptr) merror();
  return copy;
}

// Whether two locations give the same instance for task variables.
// Instances of one task would also compare equal, but no location gives an
// instance yet.
bool sametask(const locptype& a, const locptype& b) { return a.getinst() == b.getinst(); }

// The value text of the place a reference names.
void valuetext(fldfnxn& ref, strxxx& out) {
  // When the value cannot be read, out keeps what it held, so a caller that wants an empty text
  // then must clear it first, as getDisplayText does.
  fldval value;
  if (dmcGetfval(ref, kAsStoredType, kAsStoredSubtype, value) != 0) return;
  if (value.gettype() == fftConstant) value.ctoInteger(kLongint);
  if (value.isnull()) {
    rstr(kResNullValue, out);
    return;
  }
  uchar cut = 0;
  value.fvaltext(kMaxValueText, out, cut, nullptr);
  if (cut) out.concat("...", kCsetNeutral);
}

// The name of a referenced place put into the "refers to" text.
void nametext(fldfnxn& ref, strxxx& out) {
  str255 name;
  dmcGetname(ref, 0, name);
  // The resource text has to be loaded before the name is inserted, since the name goes into a
  // place within that text.
  rstr(kResRefersTo, out);
  out.insertstr(name);
}

// The text that describes the target of a field-reference variable.
void targettext(fldfnxn& target, strxxx& out) {
  // The order of the tests matters. Without an item, fn 0 means no target. An item that is no
  // longer valid also counts as no target, and this has to be settled before isempty and kind are
  // asked about the item.
  if (target.item == nullptr) {
    if (target.fn == 0)
      rstr(kResRefersToNothing, out);
    else
      nametext(target, out);
  } else if (!target.irefset()) {
    rstr(kResRefersToNothing, out);
  } else if (items().isempty(target.item, target.loc)) {
    rstr(kResRefersToEmptyItem, out);
  } else if (items().kind(target.item) == itemkinds::kValueItem) {
    valuetext(target, out);
  } else {
    nametext(target, out);
  }
}

// Looks a name up among the variables or fields of a kind at a location:
// in the record definition the data manager holds for them, else in the
// one the library holds (which the search may have to delete). Names
// compare without regard to case unless the library searches field names
// with regard to it.
bool findinscope(const locptype& at, int32_t number, const strxxx& name, int16_t& column) {
  rdeftype* rdef = nullptr;
  // Stays 0 when the data manager supplies the definition, so that one is never deleted here. The
  // library call can set it, and then the definition is deleted below, once findname has finished
  // with it.
  uchar owned = 0;
  // Group and method -1: the location's own method, not a stored one.
  if (!dmcGetffmt(at, number, rdef) && !dmrGetlibffmt(at, number, -1, -1, rdef, owned)) return false;
  if (rdef == nullptr) return false;
  const uchar ignorecase = libraries().ignorefieldcase(at.app) ? 1 : 0;
  short found = 0;
  const bool hit = rdef->findname(name, found, ignorecase);
  if (owned) delete rdef;
  // A definition without the name gives column 0. When no definition is found at all, the function
  // has already returned and column is untouched.
  column = hit ? found : 0;
  return hit;
}

}  // namespace

// --- construction and ownership ---

fldfnxn::fldfnxn(const fldfnxn& src) : loc(src.loc), fn(src.fn), xn(src.xn), chan(src.chan) {
  // Copies the kind of ownership too: an owned item is duplicated, so that each reference frees
  // its own, while a borrowed one is shared together with its ident. A source whose item is no
  // longer valid passes on its numbers but no item.
  if (!src.irefset()) return;
  if (src.itemOwned) {
    item = duplicate(src.item, itemIdent);
    itemOwned = 1;
  } else {
    item = src.item;
    itemIdent = src.itemIdent;
  }
}

fldfnxn::fldfnxn(const fldfnxn& src, uchar resolveNow, uchar strict)
    : loc(src.loc), fn(src.fn), xn(src.xn), chan(src.chan) {
  if (!src.irefset()) return;
  // Unlike the plain copy, this constructor ends up owning its item even when the source borrows.
  // If resolving fails, strict leaves an empty reference (fn and xn 0, no item), and otherwise the
  // unresolved item is duplicated below.
  if (resolveNow && !items().isresolved(src.item, 1)) {
    tqitemref* resolved = nullptr;
    if (items().resolve(src.item, loc, resolved, strict ? 0 : 1) && resolved != nullptr) {
      adopt(resolved);
      return;
    }
    items().free(resolved);  // a partial chain
    if (strict) {
      fn = 0;
      xn = 0;
      return;
    }
  }
  item = duplicate(src.item, itemIdent);
  itemOwned = 1;
}

fldfnxn::~fldfnxn() {
  // Frees the item only if this reference owns it and it is still valid, as releaseitem checks
  // both.
  if (item) set1(qnil);
}

fldfnxn& fldfnxn::operator=(const fldfnxn& src) {
  if (this == &src) return *this;
  // Item ownership has to be settled if either side has an item, and set1 does that. With none on
  // either side, copying the four plain members is enough.
  if (item || src.item) {
    set1(src);
  } else {
    loc = src.loc;
    fn = src.fn;
    xn = src.xn;
    chan = src.chan;
  }
  return *this;
}

void fldfnxn::set1(const fldfnxn& src) {
  if (this == &src) return;
  // The new item is secured in locals before releaseitem runs. Freeing the old item first could
  // destroy the very item the source points at.
  tqitemref* next = nullptr;
  int32_t nextIdent = 0;
  uchar nextOwned = 0;
  if (src.irefset()) {
    if (src.itemOwned) {
      next = duplicate(src.item, nextIdent);
      nextOwned = 1;
    } else if (src.item == item && itemOwned && irefset()) {
      // The source borrows the item this reference owns: keep owning it.
      next = item;
      nextIdent = itemIdent;
      nextOwned = 1;
      // Hides the kept item from the releaseitem call below, which would otherwise free it. It is
      // put back from next afterwards, still owned.
      item = nullptr;
    } else {
      next = src.item;
      nextIdent = src.itemIdent;
    }
  }
  releaseitem();
  loc = src.loc;
  fn = src.fn;
  xn = src.xn;
  chan = src.chan;
  item = next;
  itemIdent = nextIdent;
  itemOwned = nextOwned;
}

// Makes the reference empty but leaves loc as it was. Because of that, set can call this and still
// use a location that is a reference to this object's own loc.
void fldfnxn::set1(qniltype) {
  fn = 0;
  xn = 0;
  releaseitem();
  chan = nullptr;
}

// Forgets the item without freeing it, which is the difference from set1(qnil). An owned item must
// therefore have another owner before this is called, or nothing will free it.
void fldfnxn::setnull() {
  fn = 0;
  xn = 0;
  item = nullptr;
  itemIdent = 0;
  itemOwned = 0;
  chan = nullptr;
}

void fldfnxn::set(const locptype& at, int32_t number, int16_t column) {
  if (item) set1(qnil);
  loc = at;
  fn = number;
  xn = column;
  chan = nullptr;
}

int32_t fldfnxn::set(const locptype& at, tqitemref* it, uchar owned, uchar dup) {
  loc = at;
  // The ident is stored beside the pointer so that irefset can later tell whether the pointer
  // still means the same item.
  const int32_t ident = items().liveident(it);
  if (it == item && ident != 0 && ident == itemIdent && itemOwned && !owned && dup) {
    // A duplicate of the item this reference already owns would leave the
    // original owned by no one: keep the original.
    return itemIdent;
  }
  // The same address with a different ident counts as another item. The old one is then released,
  // and releaseitem checks the stored ident before it frees anything.
  if (it != item || ident != itemIdent) releaseitem();
  if (ident == 0) {
    item = nullptr;
    itemIdent = 0;
    itemOwned = 0;
    return 0;
  }
  // There are three outcomes. With owned set, the reference takes over the item itself; with dup
  // alone, it owns a duplicate and the caller keeps the original; with neither, it borrows the
  // item and will not free it.
  if (!owned && dup) {
    item = duplicate(it, itemIdent);
    itemOwned = 1;
  } else {
    item = it;
    itemIdent = ident;
    itemOwned = owned ? 1 : 0;
  }
  return itemIdent;
}

void fldfnxn::makemine() {
  // Turns a borrowed item into an owned duplicate, so the reference no longer depends on the
  // lender keeping the item alive. An item already owned, or no longer valid, is left alone.
  if (irefset() && !itemOwned) {
    item = duplicate(item, itemIdent);
    itemOwned = 1;
  }
}

void fldfnxn::releaseitem() {
  // The validity test comes before the free, because an owned item may have ceased to exist by
  // other means, and its pointer must then not be freed again.
  if (itemOwned && irefset()) items().free(item);
  item = nullptr;
  itemIdent = 0;
  itemOwned = 0;
}

// Takes ownership without releasing an item already held, so callers must have called releaseitem
// first or hold none, as in the constructor.
void fldfnxn::adopt(tqitemref* it) {
  item = it;
  itemIdent = items().liveident(it);
  itemOwned = 1;
}

void fldfnxn::clearall() {
  fn = 0;
  xn = 0;
  chan = nullptr;
  releaseitem();
}

bool fldfnxn::takesimple(tqitemref* it, uchar sameLocation, uchar parentsImplicit, uchar noInherited) {
  // The answers go into locals, so loc, fn and xn stay unchanged when the item has no simple form.
  // On success the item is still held: the caller decides whether to release it.
  locptype at = loc;
  int32_t number = 0;
  int16_t column = 0;
  if (!items().issimple(it, sameLocation, parentsImplicit, noInherited, at, number, column)) return false;
  loc = at;
  fn = number;
  xn = column;
  return true;
}

// --- tests and simple forms ---

bool fldfnxn::irefset() const { return item != nullptr && items().isvalid(item, itemIdent); }

bool fldfnxn::isvalid() const { return loc.isvalid(); }

// With a valid item fn is not looked at, since it may be out of date; the item itself tells
// whether it names anything.
bool fldfnxn::isempty1() const { return irefset() ? items().isplain(item) : fn == 0; }

tqitemref* fldfnxn::getitemref() const { return irefset() ? item : nullptr; }

bool fldfnxn::endsincall() const {
  const tqitemref* it = getitemref();
  return it != nullptr && items().kind(it) == itemkinds::kUnresPlist;
}

// made tells the caller who holds the result. With 0 it is the reference's own item. With 1 it was
// built for this call and is not stored here, so the reference's destructor will not free it.
tqitemref* fldfnxn::getitemref(uchar& made) {
  if (irefset()) {
    made = 0;
    return item;
  }
  tqitemref* var = nullptr;
  made = itemtexts().makesimple(var, loc, fn, xn) ? 1 : 0;
  return var;
}

int32_t fldfnxn::getfn1() {
  // For a reference with an item this also writes the simple form into loc, fn and xn, while the
  // item stays. If there is no simple form the answer is 0 and those members keep their values.
  if (irefset() && !takesimple(item, 0, 1, 0)) return 0;
  return fn;
}

int16_t fldfnxn::getxn1() {
  if (irefset() && !takesimple(item, 0, 1, 0)) return 0;
  return xn;
}

bool fldfnxn::getsimplefnxn(locptype& at, int32_t& number, int16_t& column, tqchan*& channel) {
  if (item == nullptr) {
    at = loc;
    number = fn;
    column = xn;
    channel = chan;
    return true;
  }
  return getsimplefnxn1(at, number, column, channel);
}

bool fldfnxn::getsimplefnxn1(locptype& at, int32_t& number, int16_t& column, tqchan*& channel) {
  // Channel and location are filled in before the item is examined, so they are set even when the
  // answer is false.
  channel = chan;
  at = loc;
  if (irefset()) return items().issimple(item, 0, 1, 0, at, number, column);
  number = fn;
  column = xn;
  return true;
}

bool fldfnxn::getsimplefnxn(fldfnxn& out, uchar sameLocation, uchar parentsImplicit) {
  return getsimplefnxn1(out, sameLocation, parentsImplicit);
}

bool fldfnxn::getsimplefnxn1(fldfnxn& out, uchar sameLocation, uchar parentsImplicit) {
  if (!irefset()) {
    out = *this;
    return true;
  }
  locptype at = loc;
  int32_t number = 0;
  int16_t column = 0;
  if (!items().issimple(item, sameLocation, parentsImplicit, 0, at, number, column)) return false;
  // Read before the call because set clears chan, which would lose the channel if out is this same
  // reference.
  tqchan* channel = chan;
  out.set(at, number, column);
  out.chan = channel;
  return true;
}

bool fldfnxn::issimplefnxn1(uchar sameLocation, uchar parentsImplicit, uchar tryResolve, uchar noInherited) {
  if (!irefset()) return true;
  // More than a test: when the answer is true, the reference has been turned into its numeric form
  // and its item released. When it is false, the reference is unchanged, even if a resolved chain
  // was tried on the way.
  if (takesimple(item, sameLocation, parentsImplicit, noInherited)) {
    releaseitem();
    return true;
  }
  if (!tryResolve) return false;
  tqitemref* resolved = nullptr;
  bool simple = false;
  if (items().resolve(item, loc, resolved, 1) && resolved != nullptr)
    simple = takesimple(resolved, sameLocation, parentsImplicit, noInherited);
  // The resolved chain was needed only for the attempt. takesimple has already copied the numbers
  // out of it, so it can go whether or not it was simple.
  items().free(resolved);
  if (simple) releaseitem();
  return simple;
}

void fldfnxn::resolve(uchar report) {
  if (!irefset()) return;
  if (!items().isresolved(item, 1)) {
    tqitemref* resolved = nullptr;
    if (items().resolve(item, loc, resolved, report) && resolved != nullptr) {
      // The old item has to go first, since adopt overwrites the pointer without freeing it. If
      // resolving fails, the original item stays in place.
      releaseitem();
      adopt(resolved);
    } else {
      items().free(resolved);
    }
  }
  // Tried for a resolved and an unresolved item alike: whatever can be said in numbers is kept in
  // numbers, and the item is dropped.
  if (takesimple(item, 0, 1, 0)) releaseitem();
}

void fldfnxn::setfn(int32_t number) {
  if (irefset()) {
    // The result is ignored on purpose: if the item is simple, its location and xn are carried
    // over, and if not, the members keep their earlier values. The item goes in both cases, as it
    // would contradict the new fn.
    takesimple(item, 1, 0, 0);
    releaseitem();
  }
  fn = number;
}

void fldfnxn::setxn(int16_t column) {
  if (irefset()) {
    takesimple(item, 1, 0, 0);
    releaseitem();
  }
  xn = column;
}

bool fldfnxn::fnishash() {
  int32_t number = fn;
  if (irefset()) {
    locptype at = loc;
    int16_t column = 0;
    if (!items().issimple(item, 1, 0, 0, at, number, column)) return false;
  }
  return ishash(number);
}

bool fldfnxn::getType(ffttype& type, short& subtype) {
  if (isempty1()) return false;
  finfotype info;
  if (!tqclientsvc::getfinfo(*this, info, nullptr, 0)) return false;
  // Sequences are reported as integers and object references as objects, while other types and the
  // subtype pass through as they are. Neither output is touched when the answer is false.
  type = info.type == kSequence ? kInteger : info.type == fftObjectReference ? kObject : info.type;
  subtype = info.subtype;
  return true;
}

bool fldfnxn::getlstelem(lsttype*& list, short& column, int32_t& row, uchar tryResolve) {
  if (irefset()) {
    if (items().listelem(item, list, column, row)) return true;
    if (tryResolve && !items().isresolved(item, 1)) {
      // The chain is resolved into a temporary that is freed before returning, so the reference
      // keeps its own unresolved item even when the element is found.
      tqitemref* resolved = nullptr;
      const bool found = items().resolve(item, loc, resolved, 1) && resolved != nullptr &&
                         items().listelem(resolved, list, column, row);
      items().free(resolved);
      if (found) return true;
    }
  }
  list = nullptr;
  column = 0;
  row = 0;
  return false;
}

// --- locations and comparison ---

void fldfnxn::setinstlocp(const locptype& at) {
  // For these variables the instance is part of what is named, so the location is replaced. With
  // an item, the item's own chain must be told as well. A plain reference of another kind keeps
  // its location.
  if (fn == kFnTaskVar || fn == kFnInstVar) {
    loc = at;
  } else if (item) {
    loc = at;
    if (irefset()) items().setinstlocp(item, at);
  }
}

void fldfnxn::normalizeLocp() {
  // Removes the parts of the location that do not tell such references apart, so that leftovers
  // cannot make equal ones look different. Local, task and instance variables match neither branch
  // and keep theirs.
  if (isfilefield(fn) || fn == kFnClassVar) {
    // The class stays while its library holds it.
    if (!loc.hasclass()) loc.cls = 0;
    loc.seqn = nullptr;
    loc.seqnum = 0;
    loc.inst = nullptr;
    loc.stack = nullptr;
  } else if (ishash(fn) || fn == kFnConstant || fn == kFnEventParm) {
    loc = locptype{};
  }
}

bool fldfnxn::fnequal(const locptype& a, int32_t fna, const locptype& b, int32_t fnb) {
  // Hash variables match whatever their fn numbers and locations are, so they are settled before
  // the numbers are compared.
  if (ishash(fna) && ishash(fnb)) return true;
  if (fna != fnb) return false;
  switch (fna) {
    case 0:
    case kFnEventParm:
    case kFnConstant: return true;
    case kFnTaskVar: return sametask(a, b);
    default: break;
  }
  // The kinds above do not depend on the application. From here on it must agree, and then the
  // part that holds the variable: the method for a local variable, the class for a class variable,
  // the instance for an instance variable or a row's column.
  if (a.app != b.app) return false;
  switch (fna) {
    case kFnLocalVar: return a.seqn == b.seqn && a.seqnum == b.seqnum;
    case kFnClassVar: return a.cls == b.cls;
    case kFnRowColumn:
    case kFnInstVar: return a.inst == b.inst;
    default: return true;
  }
}

bool fldfnxn::equal(const fldfnxn& other, uchar strict) const {
  if (item) {
    // Swaps the sides, so that the code below has to deal with an item on the other side only. The
    // second call cannot swap again, because its own item is null.
    if (other.item == nullptr) return other.equal(*this, 0);
    if (irefset() && other.irefset()) return items().isequal(item, loc, other.item);
    return false;
  }
  locptype oloc = other.loc;
  int32_t ofn = other.fn;
  int16_t oxn = other.xn;
  if (other.item) {
    if (!other.irefset()) return false;
    locptype at = other.loc;
    int32_t number = 0;
    int16_t column = 0;
    // An item with no simple form can equal a numeric reference only when both are empty.
    if (!items().issimple(other.item, 0, 0, 0, at, number, column)) return other.isempty1() && fn == 0;
    oloc = at;
    ofn = number;
    oxn = column;
  }
  // Two empty references are equal even if their xn differ: fn 0 with xn 3 equals fn 0 with xn 7.
  if (xn != oxn) return fn == 0 && ofn == 0;
  if (fn != ofn) return !strict && ishash(fn) && ishash(ofn);
  if (fn == 0 || ishash(fn) || fn == kFnEventParm || fn == kFnConstant) return true;
  if (fn == kFnTaskVar) return sametask(loc, oloc);
  if (fn == kFnRowColumn || fn == kFnInstVar) return loc.inst == oloc.inst;
  if (loc.app != oloc.app) return false;
  if (fn == kFnLocalVar) return loc.seqn == oloc.seqn && loc.seqnum == oloc.seqnum;
  if (fn == kFnClassVar) return loc.cls == oloc.cls;
  return chan == other.chan;
}

// --- token form ---

bool fldfnxn::varitemtoken(const locptype& at, int32_t number, int16_t column, tqitemref* parent,
                           int32_t capacity, uchar* buffer, int32_t& length) {
  // The parent is taken over by this function. If no variable item can be made it is freed here,
  // and otherwise it belongs to the chain of var and is freed with it, so callers must not free it
  // afterwards.
  tqitemref* var = itemtexts().makevar(at, number, column, parent, 0);
  if (var == nullptr) {
    items().free(parent);
    length = 0;
    return false;
  }
  // The item was made because the numeric forms may not be used, so its
  // token is the notation token.
  const bool ok = itemtexts().fulltoken(var, at, capacity, buffer, length, 0);
  items().free(var);
  if (!ok) length = 0;
  return ok;
}

bool fldfnxn::gettoken(int32_t capacity, uchar* buffer, int32_t& length) {
  locptype at = loc;
  int32_t number = fn;
  int16_t column = xn;
  // An item that has a simple form is written with the short numeric tokens below. Any other goes
  // out as its full notation token.
  if (irefset()) {
    number = 0;
    column = 0;
    if (!items().issimple(item, 1, 1, 1, at, number, column))
      return itemtexts().fulltoken(item, loc, capacity, buffer, length, 1);
  }

  // Task variables, and variables seen from a superclass, can be named only
  // by a notation path from the root.
  if (number == kFnTaskVar ||
      (at.inherited && number != kFnEventParm && number != kFnConstant && !ishash(number))) {
    // Builds the path from the root downwards: root, then the attribute group, then the variable
    // itself in varitemtoken. Each step that fails frees what was built so far and reports length
    // 0.
    tqitemref* root = itemtexts().makeroot();
    if (root == nullptr) {
      length = 0;
      return false;
    }
    items().setimplied(root, 1);
    tqitemref* group = itemtexts().makeatt(root, at, number == kFnTaskVar ? kRootAttTask : kRootAttInherited, 0);
    if (group == nullptr) {
      items().free(root);
      length = 0;
      return false;
    }
    items().setimplied(group, 1);
    return varitemtoken(at, number, column, group, capacity, buffer, length);
  }
  if (number == kFnEventParm && column > 99) return varitemtoken(at, number, column, nullptr, capacity, buffer, length);

  // Negative numbers are kept in the long form, which holds them exactly.
  const bool isshort = number >= 0 && number <= 127 && column >= 0 && column <= 255;
  // fn 5 with xn 3 gives the two bytes 0x85 0x03. fn 200 does not fit the short form and gives
  // seven: 0x7F, 0x00 0x00 0x00 0xC8, 0x00 0x03.
  const int32_t need = isshort ? kShortLength : kLongLength;
  // For the numeric forms, a null buffer asks for the length alone, and capacity is then not
  // checked.
  if (buffer) {
    if (capacity < need) {
      length = 0;
      return false;
    }
    if (isshort) {
      buffer[0] = static_cast<uchar>(kTokenShort + number);
      buffer[1] = static_cast<uchar>(column);
    } else {
      buffer[0] = kTokenLong;
      ctoxlongC(number, buffer + 1);
      ctoxshortC(column, buffer + 5);
    }
  }
  length = need;
  return true;
}

bool fldfnxn::setfromtoken(const locptype& at, const uchar* text, int32_t position, int32_t& end) {
  // end comes in as the limit of the text and goes out as the position after the token. Here, and
  // for an unknown first byte, the reference and end are left as they were.
  if (text == nullptr || position < 0 || position >= end) return false;
  const uchar first = text[position];
  if (first >= kTokenShort || first == kTokenLong) {
    const int32_t need = first >= kTokenShort ? kShortLength : kLongLength;
    // Added in 64 bits, so that a position near the top of the int32_t range cannot overflow and
    // slip past the limit.
    if (static_cast<int64_t>(position) + need > end) {
      // A token cut short reads as hash variable 255.
      set(loc, kFnHash, 255);
      return false;
    }
    if (first >= kTokenShort) {
      set(at, first - kTokenShort, text[position + 1]);
    } else {
      int32_t number;
      short column;
      cfmxlongC(text + position + 1, number);
      cfmxshortC(text + position + 5, column);
      set(at, number, column);
    }
    end = position + need;
    return true;
  }
  if (first != kTokenNotation) return false;

  loc = at;
  releaseitem();
  tqitemref* built = nullptr;
  int32_t stop = end;
  if (!itemtexts().fromtoken(built, at, text, position, stop) || built == nullptr) {
    items().free(built);
    clearall();
    return false;
  }
  // If the notation boils down to numbers, these are kept and the built item is freed. Otherwise
  // the reference becomes its owner.
  if (takesimple(built, 0, 1, 0))
    items().free(built);
  else
    adopt(built);
  end = stop;
  return true;
}

// --- names ---

int16_t fldfnxn::setfromname(const locptype& at, uchar cset, const uchar* text, int32_t length, int32_t& errpos,
                             int32_t& errlen, uchar skipSimple) {
  loc = at;
  releaseitem();
  if (length < 0 || text == nullptr) length = 0;
  // Goes into fromname as the length of the text and comes back as the place where reading
  // stopped, which is compared with length below.
  int32_t position = length;

  uchar tried = 0;
  // The quick lookup needs the name in a str255, so longer texts go straight to the notation
  // reader. tried then tells that reader whether the lookup has already been made.
  if (!skipSimple && length < 255) {
    str255 name(cset);
    if (length > 0) name.set(text, static_cast<short>(length), cset);
    tried = 1;
    if (tqclientsvc::findname(loc, name, *this, 0)) return 0;
  }

  tqitemref* built = nullptr;
  const int16_t err = itemtexts().fromname(nullptr, built, loc, cset, text, 0, position, errpos, errlen,
                                           skipSimple ? skipSimple : tried);
  if (err != 0) {
    items().free(built);
    clearall();
    return err;
  }
  // A valid name followed by more text is an error: the item built from the first part is thrown
  // away and the reference cleared, rather than naming something the text did not fully say.
  if (position < length) {
    errpos = position;
    errlen = length;
    items().free(built);
    clearall();
    return kErrTextAfterName;
  }
  if (built == nullptr) return 0;
  if (takesimple(built, 0, 1, 0)) {
    chan = nullptr;
    items().free(built);
  } else {
    adopt(built);
  }
  return 0;
}

bool fldfnxn::setfromname(const locptype& at, int32_t number, const strxxx& name) {
  // Only class, task and instance variables are inherited.
  const bool climb = number == kFnClassVar || number == kFnTaskVar || number == kFnInstVar;
  locptype work = at;
  if (number == kFnTaskVar && !work.maketasklocp()) return false;
  // Searches at most ten scopes: the starting one and up to nine superclasses. The limit also ends
  // the search if the hierarchy should loop. On a hit the reference gets the location where the
  // name was found, not the one the search began at.
  for (int round = 0; round < kMaxSearchRounds; ++round) {
    int16_t column = 0;
    if (findinscope(work, number, name, column)) {
      set(work, number, column);
      return true;
    }
    if (!climb || !work.nextsuper(0)) return false;
  }
  return false;
}

bool fldfnxn::nextmatchname(const locptype& at, uchar flag1, const uchar* text, int32_t length, uchar flag2) {
  if (isempty1()) set(at, 0, 0);
  if (!irefset()) {
    // The search works on items, so a numeric reference is first turned into an owned item that it
    // can start from.
    tqitemref* var = nullptr;
    if (!itemtexts().makesimple(var, loc, fn, xn)) return false;
    releaseitem();
    adopt(var);
  }
  tqitemref* next = item;
  if (itemtexts().nextmatch(next, loc, flag1, text, length, flag2) && next != nullptr) {
    // A different item becomes owned by this reference. If the search changed the same item in
    // place, ownership stays as it was. The ident is read again in both cases, since irefset
    // compares against it.
    if (next != item) itemOwned = 1;
    item = next;
    itemIdent = items().liveident(next);
    return true;
  }
  // With no further match the item is dropped.
  releaseitem();
  return false;
}

void fldfnxn::getDisplayText(locptype&, str255& typeText, str255& valueText) {
  typeText.clear();
  valueText.clear();
  if (!tqclientsvc::isvalid(*this)) {
    rstr(kResNotValid, valueText);
    return;
  }
  fldfnxn target;
  // When the variable refers to another field, the texts describe that target. Otherwise they give
  // the type and value of the place itself.
  if (dmcGetchain(*this, target, 0)) {
    rstr(kResFieldReference, typeText);
    targettext(target, valueText);
  } else {
    finfotype info;
    str255 classname;
    if (dmcGetftyp(*this, info, &classname)) ffttext(info, loc.app, typeText);
    valuetext(*this, valueText);
  }
  if (dmcIsindexed(*this)) {
    str255 indexed;
    rstr(kResIndexed, indexed);
    typeText.concat("  ", kCsetNeutral);
    typeText.concat(indexed);
  }
}
