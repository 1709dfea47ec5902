// Building searches: the block and its items, the operands, connectors and
// brackets of the builder, pushing NOT down when a search is finished, one
// leaf made from a field and a value, and a calculation broken into field
// comparisons with its constant parts evaluated once.

#include "data/search.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/finfotype.h"
#include "core/data/parmitems.h"
#include "core/iface/clientsvc.h"
#include "core/iface/fastcalc.h"
#include "core/iface/gmvars.h"
#include "core/iface/tqtrans.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/searchtok.h"
#include "platform/errors.h"

namespace {

constexpr int32_t round8(int32_t n) { return (n + 7) & ~7; }

// The kind that replaces a leaf when NOT is pushed onto it; -1 when the
// kind has no negated form.
qtptype negationof(qtptype k) {
  switch (k) {
    case kQtConnTo: return kQtNotConnTo;
    case kQtNotConnTo: return kQtConnTo;
    case kQtConnFrom: return kQtNotConnFrom;
    case kQtNotConnFrom: return kQtConnFrom;
    case kQtGt: return kQtLe;
    case kQtLe: return kQtGt;
    case kQtGe: return kQtLt;
    case kQtLt: return kQtGe;
    case kQtNe: return kQtEq;
    case kQtEq: return kQtNe;
    case kQtNotLike: return kQtLike;
    case kQtLike: return kQtNotLike;
    case kQtNotNull: return kQtNull;
    case kQtNull: return kQtNotNull;
    case kQtNoRecord: return kQtHasRecord;
    case kQtHasRecord: return kQtNoRecord;
    case kQtTrue: return kQtFalse;
    case kQtFalse: return kQtTrue;
    default: return -1;
  }
}

bool istextkind(qtptype k) { return k == kQtNotLike || k == kQtLike || (k >= kQtContains && k <= 29); }

// The type of the place a reference names: through the transaction, else
// the reference's own answer. Only a question: a path to a method of an
// object in a list's cells has no object to ask on no line, and raises no
// error here; the search reports what fails when it runs.
bool fieldtype(tqtrans* trans, fldfnxn& ref, finfotype& info) {
  quietcustomscope quiet;
  if (trans && trans->getftyp(ref, info, nullptr)) return true;
  ffttype t = fftNone;
  short sub = 0;
  if (!ref.getType(t, sub)) return false;
  info = finfotype{};
  info.type = t;
  info.subtype = sub;
  return true;
}

// The reference a variable holding a field reference stands for.
void followchain(tqtrans* trans, fldfnxn& ref) {
  if (!trans) return;
  quietcustomscope quiet;  // a question too (see fieldtype)
  fldfnxn next;
  if (trans->getchain(ref, next, 1)) ref = next;
}

}  // namespace

// ---------------------------------------------------------------- items

bool srchitem::hasfield() const { return field && !field->isempty1(); }

void srchitem::getval(uchar*& bytes, int32_t& len, uchar& calc) {
  if (rtval) {
    bytes = rtval;
    len = rtlen;
    calc = 0;
    return;
  }
  bytes = datalen ? data() : nullptr;
  len = datalen;
  calc = iscalc;
}

void srchitem::getcalc(short& kind, uchar*& bytes, int32_t& len) {
  if (fastlen > 0) {
    kind = fastkind;
    bytes = data() + datalen;
    len = fastlen;
    return;
  }
  kind = calckind;
  bytes = datalen ? data() : nullptr;
  len = datalen;
}

void srchitem::disposevalptr() {
  delete[] rtval;
  rtval = nullptr;
  rtlen = 0;
}

void srchitem::dispose() {
  disposevalptr();
  delete field;
  field = nullptr;
  datalen = 0;
  fastlen = 0;
}

// ---------------------------------------------------------------- the block

srchptr::srchptr(handle& h, int16_t& err) : mHan(h) {
  err = 0;
  if (srchtype::of(mHan)) return;
  // Anything else the handle holds is not read as a search.
  mHan.alloc(0);
  if (!mHan.calloc(srchtype::kFirstBlock)) {
    err = kErrNoMemory;
    return;
  }
  new (mHan.data()) srchtype();
  mHan.setused(srchtype::kHeaderRoom);
}

int32_t srchptr::newitem(int32_t datalen, int16_t& err) {
  err = 0;
  srchtype* h = head();
  if (h->count >= kMaxSearchItems) {
    err = kErrSearchFull;
    return 0;
  }
  const int32_t off = round8(std::max(mHan.used(), srchtype::kHeaderRoom));
  const int64_t end = static_cast<int64_t>(off) + srchitem::kFixed + round8(std::max(datalen, 0));
  if (end > 0x7FFFFF00) {
    err = kErrNoMemory;
    return 0;
  }
  if (end > mHan.size() && !mHan.calloc(end + 200)) {
    err = kErrNoMemory;
    return 0;
  }
  h = head();
  std::memset(mHan.data() + off, 0, static_cast<size_t>(end - off));
  srchitem* it = new (mHan.data() + off) srchitem();
  it->number = ++h->count;
  it->datalen = std::max(datalen, 0);
  if (h->last) item(h->last)->next = off;
  if (!h->first) h->first = off;
  h->last = off;
  mHan.setused(static_cast<int32_t>(end));
  return off;
}

int32_t srchptr::newnode(qtptype kind, int16_t& err) {
  const int32_t off = newitem(0, err);
  if (off) item(off)->kind = kind;
  return off;
}

void srchptr::dispose() {
  if (!mHan) return;
  srchtype* h = head();
  for (int32_t off = h->first; off; off = item(off)->next) item(off)->dispose();
  delete[] h->compbuf;
  h->compbuf = nullptr;
  mHan.alloc(0);
}

// ---------------------------------------------------------------- building

bool srchptr::complete(int32_t node) const {
  srchitem* n = item(node);
  return n && n->left && (n->kind == kQtGroup || n->right);
}

int16_t srchptr::attach(int32_t off) {
  srchtype* h = head();
  srchitem* cur = item(h->current);
  if (!cur) return kErrSearchForm;
  if (!cur->left) {
    cur->left = off;
  } else if (cur->kind == kQtGroup || cur->right) {
    return kErrSearchForm;
  } else {
    cur->right = off;
  }
  item(off)->parent = h->current;
  return 0;
}

int16_t srchptr::connector(qtptype kind) {
  srchitem* cur = item(head()->current);
  if (!cur || !cur->left) return kErrSearchForm;
  if (cur->kind == kQtGroup) {
    cur->kind = kind;
    return 0;
  }
  if (!cur->right) return kErrSearchForm;
  int16_t err = 0;
  const int32_t noff = newnode(kQtGroup, err);
  if (!noff) return err;
  const int32_t coff = head()->current;
  cur = item(coff);
  srchitem* n = item(noff);
  n->parent = coff;
  if (cur->kind == kQtOr && kind == kQtAnd) {
    // AND binds before OR: the new node takes the OR's right operand.
    n->kind = kQtAnd;
    n->left = cur->right;
    item(n->left)->parent = noff;
    cur->right = noff;
    head()->current = noff;
  } else {
    n->kind = cur->kind;
    n->left = cur->left;
    n->right = cur->right;
    item(n->left)->parent = noff;
    item(n->right)->parent = noff;
    cur->left = noff;
    cur->right = 0;
    cur->kind = kind;
  }
  return 0;
}

int16_t srchptr::additem(tqtrans* trans, qtptype kind, fldfnxn* field, fldval* value, uchar calcflag,
                         short calckind) {
  int16_t err = 0;
  switch (kind) {
    case kQtClear: {
      srchtype* h = head();
      for (int32_t off = h->first; off; off = item(off)->next) item(off)->dispose();
      delete[] h->compbuf;
      *h = srchtype();
      mHan.setused(srchtype::kHeaderRoom);
      threadGMvars::current().srchmark2 = 0;
      const int32_t root = newnode(kQtGroup, err);
      if (!root) return err;
      head()->root = root;
      head()->current = root;
      return 0;
    }
    case kQtFastCalc:
      head()->fastcalc = 1;
      return 0;
    case kQtAnd:
    case kQtOr:
      return connector(kind);
    case kQtOpen:
    case kQtOpenNot: {
      if (!item(head()->current)) return kErrSearchForm;
      const int32_t g = newnode(kQtGroup, err);
      if (!g) return err;
      item(g)->negate = kind == kQtOpenNot ? 1 : 0;
      const int32_t cur = head()->current;
      if ((err = attach(g)) != 0) return err;
      item(cur)->bracket = 1;
      head()->current = g;
      return 0;
    }
    case kQtClose: {
      const int32_t cur = head()->current;
      if (!complete(cur)) return kErrSearchForm;
      for (int32_t p = item(cur)->parent; p; p = item(p)->parent) {
        if (item(p)->bracket) {
          item(p)->bracket = 0;
          head()->current = p;
          return 0;
        }
      }
      return kErrSearchForm;
    }
    case kQtEnclose: {
      if (!head()->root) return kErrSearchForm;
      const int32_t g = newnode(kQtGroup, err);
      if (!g) return err;
      srchitem* n = item(g);
      n->bracket = 1;
      n->left = head()->root;
      item(n->left)->parent = g;
      head()->root = g;
      return 0;
    }
    case kQtFinish: {
      const int32_t cur = head()->current;
      if (!complete(cur)) return kErrSearchForm;
      for (int32_t p = cur; p; p = item(p)->parent)
        if (item(p)->bracket) return kErrSearchForm;
      convnot(head()->root, 0);
      return 0;
    }
    default:
      break;
  }
  if (kind < 0 || kind > kQtFastCalc) return kErrSearchForm;
  if (!item(head()->current)) return kErrSearchForm;
  int32_t off = 0;
  if (kind == kQtTrue && calcflag && (calckind == kSrchPlain || calckind == kSrchCalc)) {
    off = addcalc(trans, kind, field, value);
  } else {
    off = add1query(trans, kind, field, value, calcflag, calckind);
  }
  if (off < 0) return static_cast<int16_t>(-off);
  return attach(off);
}

void srchptr::convnot(int32_t off, uchar negate) {
  srchitem* it = item(off);
  if (!it) return;
  if (!it->isnode()) {
    if (negate) {
      const qtptype n = negationof(it->kind);
      // A kind without a negated form keeps the NOT on itself: the record
      // test inverts its result, so the condition is never lost.
      if (n >= 0) it->kind = n;
      else it->keptnot = static_cast<uchar>(!it->keptnot);
    }
    it->negate = 0;
    return;
  }
  const uchar eff = static_cast<uchar>((it->negate ? 1 : 0) ^ (negate ? 1 : 0));
  if (eff && it->kind == kQtAnd) it->kind = kQtOr;
  else if (eff && it->kind == kQtOr) it->kind = kQtAnd;
  it->negate = 0;
  const int32_t l = it->left, r = it->right;
  convnot(l, eff);
  convnot(r, eff);
}

int32_t srchptr::add1query(tqtrans* trans, qtptype kind, fldfnxn* field, fldval* value, uchar calcflag,
                           short calckind) {
  if (head()->count >= kMaxSearchItems) return -kErrSearchFull;
  // Whether the value is a calculation, and of which kind.
  short ck = calckind;
  bool iscalc = false;
  const bool connkind = kind >= kQtConnTo && kind <= kQtNotConnFrom;
  const bool recordkind = kind == kQtNoRecord || kind == kQtHasRecord;
  if (!connkind) {
    if (calcflag && ck == kSrchPlain) {
      ck = kSrchCalc;
    } else if (ck == 2 || ck == 20) {
      ck = kSrchCalc;
    } else if (ck == 17 || ck == 18) {
      ck = kSrchPlain;
    }
    iscalc = ck != kSrchPlain;
  }
  fldval folded;
  fldval* val = value;
  handle tokens;
  if (iscalc && value) srchtok::valuebytes(*value, tokens);
  // A calculation that reads nothing that changes between records is
  // evaluated once.
  if (iscalc && field && value && !(kind >= 26 && kind <= 29) &&
      isconstcalc(trans, field->loc, ck, tokens.data(), tokens.used(), folded)) {
    val = &folded;
    iscalc = false;
    ck = kSrchPlain;
    // A constant truth test is decided now: always or never satisfied.
    if (kind == kQtTrue || kind == kQtFalse) {
      double x = 0;
      short dp = 0;
      folded.getnum(x, dp);
      kind = ((x != 0) == (kind == kQtTrue)) ? kQtAlways2 : kQtNever;
      val = nullptr;
    }
  }

  // The field.
  fldfnxn* ref = nullptr;
  int32_t other = 0;
  uchar keepcalc = 0;
  finfotype info;
  if (field && field->isempty1()) {
    if (kind == kQtTrue || kind == kQtFalse) keepcalc = 1;
  } else if (field && recordkind) {
    // Whether the file has a record: the reference names the file (a file
    // reference, or any field of it whatever its type), and no value.
    ref = new (std::nothrow) fldfnxn(*field);
    if (!ref) return -kErrNoMemory;
    followchain(trans, *ref);
    ref->setxn(0);
    iscalc = false;
    val = nullptr;
  } else if (field && connkind) {
    ref = new (std::nothrow) fldfnxn(*field);
    if (!ref) return -kErrNoMemory;
    ref->setxn(0);
    if (value) {
      handle b;
      srchtok::valuebytes(*value, b);
      if (b.used() > 0) {
        const uchar first = b.data()[0];
        if (calckind == kSrchFileNo) other = first;
        else if (calckind == 2 || calckind == 20) other = first & 0x7F;
      }
      b.alloc(0);
    }
    if (other == ref->fn) other = 0;
    ck = kSrchPlain;
  } else if (field) {
    ref = new (std::nothrow) fldfnxn(*field);
    if (!ref) return -kErrNoMemory;
    followchain(trans, *ref);
    if (!fieldtype(trans, *ref, info) || !info.cancompare()) {
      delete ref;
      ref = nullptr;
    }
  }
  const bool hasfield = ref != nullptr;
  dfttype stype = dftCharacter;
  short ssub = 0;
  uchar nopresence = 0;
  if (hasfield && !connkind && !recordkind && !istextkind(kind)) {
    stype = ffttodft(info.type, info.subtype);
    ssub = info.subtype;
    if (info.type == kSequence) nopresence = 1;
  }

  // The data: the calculation's tokens, or the value's stored key bytes;
  // after them a calculation's compiled form.
  handle bytes;
  handle fast;
  short fastkind = 0;
  bool datacalc = false;
  if ((hasfield && !connkind && !recordkind) || keepcalc) {
    if (iscalc && value) {
      bytes = tokens;
      tokens = handle();
      datacalc = true;
      // After kind 49 the calculation is compiled once, here, so that the
      // record test evaluates the compiled form for every record; the
      // tokens stay for those who read what the calculation refers to.
      const locptype at = ref ? ref->loc : field->loc;
      if (head()->fastcalc && !fastcalc::makefast(at, ck, bytes.data(), bytes.used(), fastkind, fast)) fast.alloc(0);
    } else if (!iscalc && val) {
      fldval enc;
      enc = *val;
      // A date is held in the field's own date form.
      if (hasfield && info.type == kDate && enc.gettype() == kDate) enc.conv(kDate, info.subtype);
      const int32_t room = srchtok::keyroom(enc);
      if (!bytes.alloc(room)) {
        tokens.alloc(0);
        delete ref;
        return -kErrNoMemory;
      }
      int32_t n = 0;
      cdeftype def;
      def.loadbuf(enc, stype, 0, nopresence, room, bytes.data(), n);
      bytes.setused(n);
    }
  }
  tokens.alloc(0);
  const int32_t fastlen = fast ? fast.used() : 0;
  int16_t err = 0;
  const int32_t off = newitem(bytes.used() + fastlen, err);
  if (!off) {
    bytes.alloc(0);
    fast.alloc(0);
    delete ref;
    return -err;
  }
  srchitem* it = item(off);
  it->kind = kind;
  if (!ref && keepcalc) ref = new (std::nothrow) fldfnxn(*field);
  it->field = ref;
  it->otherfile = other;
  it->stype = stype;
  it->ssub = ssub;
  it->nopresence = nopresence;
  it->iscalc = datacalc ? 1 : 0;
  it->calckind = datacalc ? ck : kSrchPlain;
  if (bytes.used() > 0) std::memcpy(it->data(), bytes.data(), static_cast<size_t>(bytes.used()));
  it->datalen = bytes.used();
  if (fastlen > 0) {
    std::memcpy(it->data() + it->datalen, fast.data(), static_cast<size_t>(fastlen));
    it->fastlen = fastlen;
    it->fastkind = fastkind;
  }
  bytes.alloc(0);
  fast.alloc(0);
  return off;
}

// ---------------------------------------------------------------- calculations

namespace {
thread_local int tListSearches = 0;
}  // namespace

listsearchscope::listsearchscope() { ++tListSearches; }
listsearchscope::~listsearchscope() { --tListSearches; }
bool listsearchscope::active() { return tListSearches > 0; }

bool isconstfnxn(tqtrans* trans, fldfnxn& ref) {
  if (threadGMvars::current().srchmark2 || listsearchscope::active()) return false;
  fldfnxn simple;
  fldfnxn* r = &ref;
  if (ref.irefset()) {
    // A notation item is constant only when it stands for a numbered place
    // that is; an item with no number may reach anything.
    if (!ref.getsimplefnxn(simple, 0, 0)) return false;
    r = &simple;
  }
  if (fldfnxn::ishash(r->fn) && (r->xn == 63 || r->xn == 100)) return false;
  if (fldfnxn::isfilefield(r->fn)) {
    // A file field is constant only when its file is not read from disk:
    // its current row has no data file slot.
    crbtype* row = nullptr;
    if (!trans || !trans->getcrb(*r, row, 0, 0, 0) || !row) return false;
    return row->getslot() == nullptr;
  }
  return true;
}

bool isconstcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* tok, int32_t n, fldval& result) {
  if (!trans || !tok || n <= 0) return false;
  int32_t pos = 0;
  while (pos < n) {
    srchtok::token t;
    if (!srchtok::read(loc, tok, pos, n, t)) return false;
    if (t.type == srchtok::kField) {
      if (!isconstfnxn(trans, t.ref)) return false;
    } else if (t.type == srchtok::kFunction) {
      if (t.fn == srchtok::kFnFieldByName || t.fn == srchtok::kFnEvalText || t.fn == srchtok::kFnEvalText2)
        return false;
    }
    pos += t.len;
  }
  return trans->evalcalc(loc, kind, tok, n, kAsStoredType, kAsStoredSubtype, result) == 0;
}

bool isfieldcalc(tqtrans* trans, const locptype& loc, const uchar* tok, int32_t n, fldfnxn& ref) {
  if (!tok || n <= 0) return false;
  srchtok::token t;
  if (!srchtok::read(loc, tok, 0, n, t)) return false;
  if (t.type == srchtok::kField) {
    // A path ending in a call stays a calculation: taking it for a field
    // would run the call to find its chain and type before the search.
    if (t.len != n || t.ref.endsincall() || isconstfnxn(trans, t.ref)) return false;
    ref = t.ref;
    return true;
  }
  if (t.type != srchtok::kFunction || t.fn != srchtok::kFnFieldByName) return false;
  // One call of the function that names a field by text, its argument
  // constant, and nothing after the call.
  const int32_t close = srchtok::closeof(loc, tok, 0, n);
  if (close != n - 1) return false;
  fldval name;
  if (!isconstcalc(trans, loc, kSrchCalc, tok + t.len, close - t.len, name)) return false;
  str255 text;
  name.getchar(text, 0);
  fldfnxn found;
  if (!tqclientsvc::findname(loc, text, found, 0) || found.isempty1()) return false;
  if (isconstfnxn(trans, found)) return false;
  ref = found;
  return true;
}

int32_t srchptr::addcalc(tqtrans* trans, qtptype kind, fldfnxn* field, fldval* value) {
  handle tokens;
  if (value) srchtok::valuebytes(*value, tokens);
  locptype loc;
  if (field) loc = field->loc;
  int32_t r = 0;
  if (tokens.used() <= 0) {
    r = add1query(trans, kind, field, value, 1, kSrchCalc);
  } else {
    r = splitcalc(trans, kind, field, loc, tokens.data(), tokens.used(), 0);
  }
  tokens.alloc(0);
  return r;
}

int32_t srchptr::splitcalc(tqtrans* trans, qtptype kind, fldfnxn* field, const locptype& loc, const uchar* tok,
                           int32_t n, int depth) {
  auto whole = [&]() -> int32_t {
    fldval v;
    v.setbinary(kBinary, tok, n, 0);
    return add1query(trans, kind, field, &v, 1, kSrchCalc);
  };
  if (depth > 64 || n <= 0) return whole();
  srchtok::shape s;
  if (!srchtok::examine(loc, tok, n, s)) return whole();

  // The calculation text that evaluates a text argument is replaced by what
  // that text says when the argument is constant, and looked at again.
  if (s.evalcall >= 0 && s.evalclose > s.evalcall) {
    srchtok::token call;
    srchtok::read(loc, tok, s.evalcall, n, call);
    const int32_t argfrom = s.evalcall + call.len;
    fldval arg;
    if (isconstcalc(trans, loc, kSrchCalc, tok + argfrom, s.evalclose - argfrom, arg)) {
      handle inner;
      if (srchtok::calctokens(loc, arg, inner)) {
        handle rebuilt;
        const int32_t tail = n - s.evalclose - 1;
        const int64_t total = static_cast<int64_t>(s.evalcall) + inner.used() + tail;
        if (total > 0 && total < 0x7FFFFF00 && rebuilt.alloc(total)) {
          std::memcpy(rebuilt.data(), tok, static_cast<size_t>(s.evalcall));
          if (inner.used() > 0) std::memcpy(rebuilt.data() + s.evalcall, inner.data(), static_cast<size_t>(inner.used()));
          if (tail > 0) std::memcpy(rebuilt.data() + s.evalcall + inner.used(), tok + s.evalclose + 1, static_cast<size_t>(tail));
          rebuilt.setused(static_cast<int32_t>(total));
          const int32_t r = splitcalc(trans, kind, field, loc, rebuilt.data(), rebuilt.used(), depth + 1);
          rebuilt.alloc(0);
          inner.alloc(0);
          return r;
        }
      }
      inner.alloc(0);
    }
  }

  // 1. Split at the last AND or OR of the top level: the tree groups from
  // the left as the calculation engine evaluates them.
  if (s.lastandor > 0 && s.lastandor < n - 1) {
    const int32_t l = splitcalc(trans, kind, field, loc, tok, s.lastandor, depth + 1);
    if (l < 0) return l;
    const int32_t r = splitcalc(trans, kind, field, loc, tok + s.lastandor + 1, n - s.lastandor - 1, depth + 1);
    if (r < 0) return r;
    int16_t err = 0;
    const int32_t node = newnode(tok[s.lastandor] == srchtok::kAnd ? kQtAnd : kQtOr, err);
    if (!node) return -err;
    srchitem* nd = item(node);
    nd->left = l;
    nd->right = r;
    item(l)->parent = node;
    item(r)->parent = node;
    return node;
  }
  // 2. A comparison of a field with a constant.
  if (s.firstcmp > 0 && s.firstcmp < n - 1) {
    const uchar op = tok[s.firstcmp];
    const uchar* lp = tok;
    const int32_t ln = s.firstcmp;
    const uchar* rp = tok + s.firstcmp + 1;
    const int32_t rn = n - s.firstcmp - 1;
    fldfnxn ref;
    fldval constant;
    int swapped = -1;
    if (isconstcalc(trans, loc, kSrchCalc, rp, rn, constant) && isfieldcalc(trans, loc, lp, ln, ref)) swapped = 0;
    else if (isconstcalc(trans, loc, kSrchCalc, lp, ln, constant) && isfieldcalc(trans, loc, rp, rn, ref)) swapped = 1;
    finfotype info;
    fldfnxn target(ref);
    if (swapped >= 0) followchain(trans, target);
    // Only a field whose values the search can compare is split off;
    // anything else stays a calculation, which is always right.
    if (swapped >= 0 && fieldtype(trans, target, info) && info.cancompare()) {
      qtptype k = kQtEq;
      switch (op) {
        case srchtok::kGt: k = swapped ? kQtLt : kQtGt; break;
        case srchtok::kLt: k = swapped ? kQtGt : kQtLt; break;
        case srchtok::kNe: k = kQtNe; break;
        case srchtok::kEq: k = kQtEq; break;
        case srchtok::kGe: k = swapped ? kQtLe : kQtGe; break;
        case srchtok::kLe: k = swapped ? kQtGe : kQtLe; break;
        default: break;
      }
      return add1query(trans, k, &ref, &constant, 0, kSrchPlain);
    }
  }
  // 3. One bracket, or one call of the negation function.
  if (s.wholebracket || s.wholenot) {
    srchtok::token first;
    srchtok::read(loc, tok, 0, n, first);
    const int32_t inner = n - first.len - 1;
    if (inner > 0) {
      const int32_t r = splitcalc(trans, kind, field, loc, tok + first.len, inner, depth + 1);
      if (r > 0 && s.wholenot) convnot(r, 1);
      return r;
    }
  }
  // 4. One calculation item.
  return whole();
}

// ---------------------------------------------------------------- the client functions' work

int16_t srchAdditem(tqtrans* trans, handle& search, qtptype kind, fldfnxn* field, fldval* value, uchar calcflag,
                    short calckind) {
  int16_t err = 0;
  srchptr sp(search, err);
  if (err) {
    srchDispose(search);
    return err;
  }
  return sp.additem(trans, kind, field, value, calcflag, calckind);
}

void srchDispose(handle& search) {
  if (!search) return;
  if (!srchtype::of(search)) {
    search.alloc(0);
    return;
  }
  int16_t err = 0;
  srchptr sp(search, err);
  sp.dispose();
}

srchitem* srchAt(const handle& search, int32_t off) {
  srchtype* s = srchtype::of(search);
  if (!s || off <= 0 || off + srchitem::kFixed > search.used()) return nullptr;
  return s->item(off);
}

int32_t srchFirst(const handle& search) {
  srchtype* s = srchtype::of(search);
  return s ? s->first : 0;
}

int32_t srchNext(const handle& search, int32_t off) {
  srchitem* it = srchAt(search, off);
  return it ? it->next : 0;
}
