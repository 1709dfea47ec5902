// Index choice and range skipping for searches: which items can narrow a
// scan through an index, which index a sorted or query table should scan,
// and, record by record, whether the scan steps on, jumps to a later key or
// ends. Every record a scan delivers is still tested with the search; these
// decisions only spare reading records that cannot match.

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/finfotype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/tqtrans.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmtable.h"
#include "data/search.h"
#include "data/searchtok.h"
#include "data/tqindex.h"
#include "data/tqslot.h"

namespace {

// Null when there is no transaction or no current row for the reference's file. The callers treat
// null as no index or no decision, so a file that cannot be resolved costs extra reading but no
// matches.
crbtype* rowof(tqtrans* trans, fldfnxn& ref) {
  crbtype* row = nullptr;
  if (!trans || !trans->getcrb(ref, row, 0, 0, 0)) return nullptr;
  return row;
}

// Field number 0 serves here because only the file's row is wanted.
crbtype* filerow(tqtrans* trans, const locptype& loc, int32_t file) {
  fldfnxn r;
  r.set(loc, file, 0);
  return rowof(trans, r);
}

// The connection by which mine's file reaches other's as a connected
// parent: through the file-class instances where other belongs to one,
// else (a buffer read straight from a channel) through the slots.
short connectionof(tqtrans* trans, crbtype* mine, crbtype* other) {
  return other->getclf() ? mine->getparentno(trans, other) : dmconnectionto(trans, mine, other);
}

// These are the leaf kinds whose matches lie in one unbroken stretch of an index. Not equal, not
// like, not null and contains can match on both sides of a gap or anywhere, so they never get an
// index. The connection kinds are handled separately in setixn.
bool indexable(qtptype k) {
  return (k >= kQtGt && k <= kQtLe) || k == kQtEq || k == kQtLike || k == kQtNull || k == kQtBegins;
}

// The literal start of a like pattern: the bytes before the first "%" or
// "_" (from start on).
int32_t likeprefix(const uchar* p, int32_t n, int32_t start) {
  // With a presence byte in front, the stored pattern "ab%c" is searched from start 1 and the
  // answer is 3: the offset of the "%", which is also the length of presence byte plus "ab". An
  // answer equal to start means there is no literal beginning.
  int32_t i = start;
  while (i < n && p[i] != '%' && p[i] != '_') ++i;
  return i;
}

}  // namespace

int16_t srchptr::setixn(tqtrans* trans, crbtype* mainrow, uchar calcs) {
  for (int32_t off = head()->first; off; off = item(off)->next) {
    srchitem* it = item(off);
    // Cleared before any test, because each "continue" below means "no index", and a search
    // annotated again for another main row must not keep the earlier row's answers.
    it->index = nullptr;
    it->parentno = 0;
    it->revconn = 0;
    if (it->isnode() || !it->hasfield()) continue;
    const qtptype k = it->kind;
    if (indexable(k)) {
      uchar* bytes = nullptr;
      int32_t len = 0;
      uchar calc = 0;
      it->getval(bytes, len, calc);
      // A calculated like stays out even when calcs is set: its pattern is not known here, so it
      // cannot be checked for a leading wildcard as a constant one is below.
      if (calc && (!calcs || k == kQtLike)) continue;
      if (k == kQtLike || k == kQtBegins) {
        finfotype info;
        if (!trans || !trans->getftyp(*it->field, info, nullptr) || info.type != kCharacter) continue;
        if (k == kQtLike && !calc) {
          // The text starts after the presence byte, or at once when the stored form has none. A
          // pattern that opens with a wildcard has no literal start and so no range of keys to
          // offer.
          const int32_t at = it->nopresence ? 0 : 1;
          if (len > at && (bytes[at] == '%' || bytes[at] == '_')) continue;
        }
      }
      crbtype* row = rowof(trans, *it->field);
      if (!row) continue;
      crbind* ib = row->findindex(it->field->xn, 1, 0, 1, 0);
      if (!ib) ib = row->findindex(it->field->xn, 0, 0, 1, 0);
      if (!ib || !ib->index) continue;
      // A field of the main file itself keeps parent number 0. A field of another file counts only
      // if the main row has a connection to that file, and the connection's number is then kept
      // with the index.
      if (!mainrow || row == mainrow) {
        it->index = ib->index;
        continue;
      }
      const short pn = mainrow->getparentno(trans, row);
      if (pn) {
        it->index = ib->index;
        it->parentno = pn;
      }
      continue;
    }
    if (k >= kQtConnTo && k <= kQtNotConnFrom) {
      if (!it->otherfile) continue;
      crbtype* mine = rowof(trans, *it->field);
      crbtype* other = filerow(trans, it->field->loc, it->otherfile);
      if (!mine || !other || mine == other) continue;
      // The connection numbers are filled in for all four kinds, but an index only for the two
      // positive ones, since "not connected" does not describe one stretch of keys.
      if (k == kQtConnTo || k == kQtNotConnTo) {
        it->parentno = connectionof(trans, mine, other);
        if (k == kQtConnTo && it->parentno) {
          // The field's file holds the connection, so its records are found through its own index
          // on that connection. In the reverse kind below, the other file holds the connection and
          // this file is looked up through its index 1.
          crbind* ib = mine->getconnixn(it->parentno);
          it->index = ib ? ib->index : nullptr;
        }
      } else {
        it->revconn = connectionof(trans, other, mine);
        if (k == kQtConnFrom && it->revconn) {
          crbind* ib = mine->getindex(1);
          it->index = ib ? ib->index : nullptr;
        }
      }
    }
  }
  return 0;
}

// Works up from the leaves: AND joins the lists of both sides, OR keeps only what both sides
// offer, and a group with one operand passes its list on. The list given in out is emptied at
// entry, so each right side needs a list of its own.
int16_t srchptr::testnodeforind(int32_t off, int32_t file, qs_type* states, short level, ixnatype& out) {
  out.count = 0;
  srchitem* it = item(off);
  if (!it) return 0;
  // An item already decided for this state array can no longer narrow anything.
  if (states && states[it->number] != kQsUndecided) return 0;
  // The range of a condition says nothing about its negation, so the whole subtree below a pending
  // NOT is left out.
  if (it->negate || it->keptnot) return 0;
  if (!it->isnode()) {
    // A calculation at level 2 counts when asked for level 3 or later, once the items it reads
    // have their records. Asked for level 0, as sorted tables do, no calculation qualifies.
    if (it->index && (!it->iscalc || it->level < level) && it->field && (file == 0 || file == it->field->fn))
      out.add(it->field, it->index, it->parentno, it->kind);
    return 0;
  }
  if (!it->left) return 0;
  const int32_t l = it->left, r = it->right;
  const qtptype kind = it->kind;
  if (!r) return testnodeforind(l, file, states, level, out);
  if (const int16_t err = testnodeforind(l, file, states, level, out)) return err;
  ixnatype right;
  if (const int16_t err = testnodeforind(r, file, states, level, right)) return err;
  // Once one side of an OR is decided, the other alone settles the node. The decided side returned
  // an empty list, so joining the lists gives exactly the open side's candidates.
  const bool bothopen =
      !states || (states[item(l)->number] == kQsUndecided && states[item(r)->number] == kQsUndecided);
  if (!bothopen || kind == kQtAnd) {
    for (int16_t i = 0; i < right.count; ++i)
      out.add(right.items[i].field, right.items[i].index, right.items[i].parentno, right.items[i].kind);
    return 0;
  }
  // Either side may hold: only a field both sides narrow is still usable.
  ixnatype kept;
  // "a = 1 OR a > 5" keeps a, because records outside both ranges can be skipped. "a = 1 OR b = 2"
  // keeps nothing, because a scan narrowed on a would miss records that match through b. The kept
  // entry carries the left side's index and kind.
  for (int16_t i = 0; i < out.count; ++i) {
    for (int16_t j = 0; j < right.count; ++j) {
      if (out.items[i].field->equal(*right.items[j].field, 0)) {
        kept.add(out.items[i].field, out.items[i].index, out.items[i].parentno, out.items[i].kind);
        break;
      }
    }
  }
  // Assigned only after the loops, which still read out.
  out = kept;
  return 0;
}

int16_t srchptr::pickbest(const ixnatype& list, uchar freechoice, tqindex* own) {
  if (freechoice) {
    for (int16_t i = 0; i < list.count; ++i)
      if (list.items[i].kind == kQtEq) return i;
    return list.count > 0 ? 0 : -1;
  }
  for (int16_t i = 0; i < list.count; ++i)
    if (list.items[i].index == own) return i;
  return -1;
}

bool srchptr::sgetbestindex(tqtrans* trans, uchar freechoice, tqindex* own, tqclf*& clf, short& parentno,
                            tqindex*& index, uchar& descending) {
  ixnatype list;
  // File 0 admits candidates of any file. There is no state array here, so every item counts as
  // undecided.
  if (testnodeforind(head()->root, 0, nullptr, 0, list)) return false;
  const int16_t at = pickbest(list, freechoice, own);
  if (at < 0) return false;
  const ixnaitem& pick = list.items[at];
  tqclf* found = tqclientsvc::findclf(trans, pick.field->loc, pick.field->fn);
  if (!found) return false;
  // The results are written only from here on, so a false answer leaves the caller's variables as
  // they were. The query-table variant differs: it clears index and descending first.
  clf = found;
  parentno = pick.parentno;
  index = pick.index;
  descending = 0;
  return true;
}

bool srchptr::qgetbestindex(tqtrans*, int32_t file, qs_type* states, short level, tqindex*& index,
                            uchar& descending) {
  index = nullptr;
  descending = 0;
  ixnatype list;
  if (testnodeforind(head()->root, file, states, level, list) || list.count == 0) return false;
  const ixnaitem* pick = nullptr;
  // Each loop stops at its first hit, so among equals the item that stands further left in the
  // search wins.
  for (int16_t i = 0; i < list.count && !pick; ++i)
    if (list.items[i].kind == kQtConnTo || list.items[i].kind == kQtConnFrom) pick = &list.items[i];
  for (int16_t i = 0; i < list.count && !pick; ++i)
    if (list.items[i].kind == kQtEq) pick = &list.items[i];
  if (!pick) pick = &list.items[0];
  index = pick->index;
  return true;
}

// Compares the scan's current key with the item's value on the first key item. Every early return
// leaves kStep, which merely reads on, so a case that cannot be judged never loses a record.
void srchptr::skipitem(tqtrans* trans, tqindex* index, int32_t off, skiprec& out, const uchar* curkey,
                       uchar backwards, uchar query) {
  out.state = skiprec::kStep;
  srchitem* it = item(off);
  if (!it || !index) return;
  cdeftype& def = index->key();
  // The key buffers hold kKeyLen bytes; a longer key would overrun them.
  if (def.getitemcount() < 1 || def.getkeylen() > skiprec::kKeyLen) return;
  uchar* bytes = nullptr;
  int32_t len = 0;
  uchar calc = 0;
  it->getval(bytes, len, calc);
  // An item with a run-time value from qcalc passes here, since getval hands that value out as a
  // constant.
  if (calc) return;  // a value still to be computed decides nothing
  // The item's presence byte goes when the index keys have none.
  if (!it->nopresence && def.isnonull() && len > 0) {
    ++bytes;
    --len;
  }
  // Only the first key item is filled in below; the bytes of later items stay zero in the jump
  // key.
  std::memset(out.key, 0, sizeof out.key);
  int32_t prefix = -1;  // compared over this many bytes of the first item; -1 the whole item
  const qtptype k = it->kind;
  if (k == kQtNull) {
    def.setnull(1, out.key);
  } else if (k == kQtLike || k == kQtBegins) {
    // With presence bytes in the keys, "ab%" gives lead 1 and end 3; without them, lead 0 and end
    // 2. Either way the compare covers just the literal "ab", so every key that starts with it
    // counts as equal.
    const int32_t lead = def.isnonull() ? 0 : 1;
    const int32_t end = k == kQtLike ? likeprefix(bytes, len, lead) : len;
    if (end <= lead) return;  // no literal start: nothing to decide
    def.setval(1, out.key, bytes, end, backwards);
    prefix = end;
  } else if (k == kQtConnTo || k == kQtConnFrom) {
    // Sorted tables pass query 0, so connection items never make their scans jump or end.
    if (!query || !it->field) return;
    crbtype* other = filerow(trans, it->field->loc, it->otherfile);
    if (!other) return;
    crbind* ib = nullptr;
    // Connected to: the other record's index 1 key is what this file's connection index is
    // searched for. Connected from: the other record's own connection key is looked up in this
    // file's index.
    if (k == kQtConnTo) {
      if (!it->parentno) return;
      ib = other->getindex(1);
    } else {
      if (!it->revconn) return;
      ib = other->getconnixn(it->revconn);
    }
    if (!ib) return;
    uchar key[crbind::kKeyMax + 8] = {};
    other->getival(ib, key);
    // The value is cut out at the offset the source index gives it, which need not be the offset
    // it has in the scanned index.
    const cdefitem& src = ib->index ? ib->index->key().item(1) : def.item(1);
    def.setval(1, out.key, key + src.offset, src.len, 0);
  } else {
    def.setval(1, out.key, bytes, len, 0);
  }
  const int16_t cmp = prefix >= 0 ? def.comparep(curkey, out.key, prefix) : def.compare(curkey, out.key, 1, 0);
  // On such an index an equal first item is not taken as proof of anything; the record test
  // decides.
  if (cmp == 0 && index->ispartial1()) return;
  const bool fwd = !backwards;
  switch (k) {
    case kQtGt:
      if (cmp > 0) return;
      if (fwd) {
        // For "> 5" at key 3 or 5 the key is raised first, so the jump passes all the 5s. If it
        // cannot be raised while the scan stands on an equal key, the jump would lead back to that
        // same key, so the scan steps on instead.
        if (!def.incval(1, out.key) && cmp == 0) return;
        out.state = skiprec::kJump;
      } else {
        out.state = skiprec::kEnd;
      }
      return;
    case kQtGe:
      // For ">= 5" at key 3, a forward scan jumps to 5, while a backward scan ends because only
      // smaller keys follow.
      if (cmp < 0) out.state = fwd ? skiprec::kJump : skiprec::kEnd;
      return;
    case kQtLt:
      if (cmp < 0) return;
      if (!fwd) {
        // The mirror of the greater-than case: backwards, "< 5" at key 7 lowers the key first so
        // that the jump passes the 5s.
        if (!def.decval(1, out.key) && cmp == 0) return;
        out.state = skiprec::kJump;
      } else {
        out.state = skiprec::kEnd;
      }
      return;
    case kQtLe:
      if (cmp > 0) out.state = fwd ? skiprec::kEnd : skiprec::kJump;
      return;
    case kQtEq:
    case kQtLike:
    case kQtNull:
    case kQtBegins:
    case kQtConnTo:
    case kQtConnFrom:
      // Past the range in scan direction the scan ends; short of it, it jumps to its near edge.
      // For "= 5" forwards, key 7 ends and key 3 jumps.
      if (cmp > 0) out.state = fwd ? skiprec::kEnd : skiprec::kJump;
      else if (cmp < 0) out.state = fwd ? skiprec::kJump : skiprec::kEnd;
      return;
    default:
      return;
  }
}

int16_t srchptr::skipnode(tqtrans* trans, tqindex* index, int32_t off, skiprec& out, const uchar* curkey,
                          uchar backwards, uchar query, qs_type* states) {
  out.state = skiprec::kStep;
  srchitem* it = item(off);
  if (!it || it->negate || it->keptnot) return 0;
  if (query && states && states[it->number] != kQsUndecided) return 0;
  if (!it->isnode()) {
    // A leaf annotated with an index that does not fit the scanned one has no say, since its key
    // would not be comparable.
    if (it->index && it->index->iscompatible(index)) skipitem(trans, index, off, out, curkey, backwards, query);
    return 0;
  }
  const int32_t l = it->left, r = it->right;
  const qtptype kind = it->kind;
  if (!l) return 0;
  if (!r) return skipnode(trans, index, l, out, curkey, backwards, query, states);
  if (query && states) {
    // One side decided: the node is what the other side decides.
    if (states[item(l)->number] != kQsUndecided) return skipnode(trans, index, r, out, curkey, backwards, query, states);
    if (states[item(r)->number] != kQsUndecided) return skipnode(trans, index, l, out, curkey, backwards, query, states);
  }
  if (const int16_t err = skipnode(trans, index, l, out, curkey, backwards, query, states)) return err;
  skiprec right;
  if (const int16_t err = skipnode(trans, index, r, right, curkey, backwards, query, states)) return err;
  cdeftype& def = index->key();
  // Which of two jump keys lies farther in the scan direction.
  const bool rightfarther = (def.compare(right.key, out.key, 1, 0) > 0) != (backwards != 0);
  const int16_t L = out.state, R = right.state;
  // AND takes the stronger decision: end before jump before step, and of two jumps the farther. At
  // key 3 forwards, "a >= 5 AND a >= 8" jumps to 8. OR takes the weaker one and would jump to 5,
  // as a record that either side may still match must not be passed over.
  if (kind == kQtAnd) {
    if (L == skiprec::kStep) out = right;
    else if (L == skiprec::kJump && R == skiprec::kEnd) out = right;
    else if (L == skiprec::kJump && R == skiprec::kJump && rightfarther) out = right;
  } else {
    if (L == skiprec::kEnd) out = right;
    else if (L == skiprec::kJump && R == skiprec::kStep) out = right;
    else if (L == skiprec::kJump && R == skiprec::kJump && !rightfarther) out = right;
  }
  return 0;
}

int16_t srchptr::skip(tqtrans* trans, crbtype* row, tqindex* index, uchar backwards, uchar lock, uchar query,
                      qs_type* states) {
  if (!row || !index || !index->slot()) return skiprec::kStep;
  crbind* ib = row->getindex(index);
  if (!ib) return skiprec::kStep;
  uchar cur[skiprec::kKeyLen] = {};
  // Must come before loadbuf, which writes the row's key into the fixed buffer.
  if (index->key().getkeylen() > skiprec::kKeyLen) return skiprec::kStep;
  index->loadbuf(row, cur);
  skiprec rec;
  if (const int16_t err = skipnode(trans, index, head()->root, rec, cur, backwards, query, states)) return err;
  if (rec.state != skiprec::kJump) return rec.state;
  const short keylen = index->key().getkeylen();
  tqslot* slot = index->slot();
  if (!backwards) {
    // The find's 21 becomes 0, telling the caller that the row now holds another record, still to
    // be tested. Other answers go back unchanged.
    const int16_t r = slot->find(4, trans, row, ib, lock, rec.key, keylen);
    return r == 21 ? 0 : r;
  }
  int16_t r = slot->find(5, trans, row, ib, lock, rec.key, keylen);
  // Backwards, a find that does not answer 21 is followed by a second attempt through the index,
  // and that attempt's answer counts.
  if (r != 21) r = index->findprevagain(trans, row, lock);
  return r == 21 ? 0 : r;
}

int16_t srchptr::sskip(tqtrans* trans, crbtype* row, tqindex* index, uchar backwards, uchar lock) {
  return skip(trans, row, index, backwards, lock, 0, nullptr);
}

int16_t srchptr::qskip(tqtrans* trans, crbtype* row, tqindex* index, uchar backwards, uchar lock, qs_type* states) {
  return skip(trans, row, index, backwards, lock, 1, states);
}

// ---------------------------------------------------------------- query tables

void srchptr::calcitems(srchitem& leaf, const itemoffn& itemof, const std::function<void(short)>& each) {
  // A leaf without a calculation makes no calls. The callback must be ready for -1 as well as item
  // numbers; references that no item provides are dropped.
  if (!leaf.iscalc || leaf.datalen <= 0) return;
  const locptype loc = leaf.field ? leaf.field->loc : locptype{};
  srchtok::refs(
      loc, leaf.data(), leaf.datalen,
      [&](const fldfnxn& ref) {
        if (const short k = itemof(ref)) each(k);
      },
      [&] { each(-1); });  // may read any field: only the last item has every one current
}

namespace {

// A calculation that compares two fields of different items ("a = b") is
// made a comparison of the later item's field with a calculation that reads
// the earlier one, so that the later item can find its records through an
// index on its field and skip what cannot match. False leaves it as it was.
bool splitacross(tqtrans* trans, srchitem& it, const srchptr::itemoffn& itemof) {
  if (!trans) return false;
  srchtok::token a, b;
  // After this check the calculation is known to be field, comparison, field, so the second
  // examine and reads, needed for the token lengths, are not checked again.
  if (!srchptr::fieldpair(it, a.ref, b.ref)) return false;
  uchar* tok = it.data();
  const int32_t n = it.datalen;
  srchtok::shape sh;
  const locptype loc = it.field ? it.field->loc : locptype{};
  srchtok::examine(loc, tok, n, sh);
  const int32_t bfrom = sh.firstcmp + 1;
  srchtok::read(loc, tok, 0, n, a);
  srchtok::read(loc, tok, bfrom, n, b);
  const short ia = itemof(a.ref), ib = itemof(b.ref);
  // There is a later item only if both fields belong to items and the items differ.
  if (!ia || !ib || ia == ib) return false;
  // The later item's field is compared; the earlier one's becomes the value.
  const bool blater = ib > ia;
  fldfnxn& later = blater ? b.ref : a.ref;
  finfotype info;
  if (!trans->getftyp(later, info, nullptr) || !info.cancompare() || info.type == kCharacter) return false;
  qtptype k = 0;
  switch (tok[sh.firstcmp]) {
    case srchtok::kEq: k = kQtEq; break;
    case srchtok::kNe: k = kQtNe; break;
    // "a < b" read from b's side is "b > a".
    case srchtok::kGt: k = blater ? kQtLt : kQtGt; break;
    case srchtok::kLt: k = blater ? kQtGt : kQtLt; break;
    case srchtok::kGe: k = blater ? kQtLe : kQtGe; break;
    case srchtok::kLe: k = blater ? kQtGe : kQtLe; break;
    default: return false;
  }
  // The last step that can fail. Nothing in the leaf has changed yet, so a false answer leaves the
  // calculation intact.
  auto* ref = new (std::nothrow) fldfnxn(later);
  if (!ref) return false;
  const int32_t from = blater ? 0 : bfrom;
  const int32_t len = blater ? a.len : b.len;
  // The kept operand moves to the front of the leaf's own data bytes, where source and target may
  // overlap. When the first operand is kept it is already in place. The data only gets shorter, so
  // it still fits the block.
  std::memmove(tok, tok + from, static_cast<size_t>(len));
  it.datalen = len;
  delete it.field;
  it.field = ref;
  it.kind = k;
  // The calculation's result will be stored in the field's own key form, so the type details must
  // follow the new field.
  it.stype = ffttodft(info.type, info.subtype);
  it.ssub = info.subtype;
  it.nopresence = info.type == kSequence ? 1 : 0;
  it.calckind = kSrchCalc;
  return true;
}

}  // namespace

bool srchptr::fieldpair(srchitem& it, fldfnxn& a, fldfnxn& b) {
  // (A leaf with a compiled form keeps it after its data bytes: not rewritten.)
  if (it.kind != kQtTrue || !it.iscalc || it.rtval || it.hasfield() || it.datalen <= 0 || it.fastlen > 0)
    return false;
  const locptype loc = it.field ? it.field->loc : locptype{};
  const uchar* tok = it.data();
  const int32_t n = it.datalen;
  srchtok::shape sh;
  // Needs one bare comparison with something on both sides. The reads below then require each
  // field to fill its side completely, so "a + 1 = b" is refused.
  if (!srchtok::examine(loc, tok, n, sh) || sh.lastandor >= 0 || sh.firstcmp <= 0 || sh.firstcmp >= n - 1)
    return false;
  srchtok::token ta, tb;
  const int32_t bfrom = sh.firstcmp + 1;
  if (!srchtok::read(loc, tok, 0, n, ta) || ta.type != srchtok::kField || ta.len != sh.firstcmp) return false;
  if (!srchtok::read(loc, tok, bfrom, n, tb) || tb.type != srchtok::kField || bfrom + tb.len != n) return false;
  if (ta.ref.irefset() || tb.ref.irefset()) return false;
  a = ta.ref;
  b = tb.ref;
  return true;
}

void srchptr::setitemnos(tqtrans* trans, const itemoffn& itemof) {
  for (int32_t off = head()->first; off; off = item(off)->next) {
    srchitem* it = item(off);
    if (it->isnode()) continue;
    // Comes first because it may replace the field, kind and data that the rest of the loop reads.
    splitacross(trans, *it, itemof);
    short at = 1;
    if (it->hasfield())
      if (const short k = itemof(*it->field)) at = k;
    it->level = 0;
    const qtptype k = it->kind;
    if (k >= kQtConnTo && k <= kQtNotConnFrom && it->hasfield() && it->otherfile) {
      fldfnxn other;
      other.set(it->field->loc, it->otherfile, 0);
      other.chan = it->field->chan;
      const short later = itemof(other);
      // An unknown other file gives 0 and so never turns the leaf.
      if (later > at) {
        // The other file comes later: the leaf is decided there, seen from
        // that file (the annotation finds its connection numbers again).
        static constexpr qtptype kTurned[] = {0, kQtConnFrom, kQtConnTo, kQtNotConnFrom, kQtNotConnTo};
        it->kind = kTurned[k];
        const int32_t mine = it->field->fn;
        *it->field = other;
        it->otherfile = mine;
        // The same connection is now seen from its other end, so the number held for one direction
        // belongs to the opposite one.
        std::swap(it->parentno, it->revconn);
        at = later;
      }
    }
    if (it->iscalc) {
      short level = 0;
      // A calculation that may read any field gets SHRT_MAX, a level testnodeforind can never find
      // below the one it is asked for, so it supplies no index.
      calcitems(*it, itemof, [&](short n) { level = n < 0 ? SHRT_MAX : std::max(level, n); });
      it->level = level;
      // A leaf on item 1's field that reads item 2 is decided at 2. One on item 3's field that
      // reads item 1 has level 1 but is decided at 3, so its value can be worked out before item 3
      // is scanned.
      at = std::max(at, level);
    }
    it->tableitem = at;
  }
}

void srchptr::qcalc(tqtrans* trans, short level) {
  for (int32_t off = head()->first; off; off = item(off)->next) {
    srchitem* it = item(off);
    if (it->isnode() || !it->iscalc || it->level != level || !it->hasfield()) continue;
    const qtptype k = it->kind;
    if (!((k >= kQtGt && k <= kQtNe) || k == kQtEq)) continue;
    // Dropped before evaluating, so that a failure further down cannot leave the value of an
    // earlier record in use.
    it->disposevalptr();
    short kind = 0;
    uchar* tok = nullptr;
    int32_t len = 0;
    it->getcalc(kind, tok, len);
    fldval* r = nullptr;
    if (!trans || trans->evalcalc(it->field->loc, kind, tok, len, r) || !r) continue;
    fldval v = *r;
    finfotype info;
    // A date is brought to the field's own subtype before it is measured and encoded, so that its
    // bytes compare with the stored keys.
    if (v.gettype() == kDate && trans->getftyp(*it->field, info, nullptr) && info.type == kDate)
      v.conv(kDate, info.subtype);
    const int32_t room = srchtok::keyroom(v);
    if (room <= 0) continue;
    auto* bytes = new (std::nothrow) uchar[static_cast<size_t>(room)];
    if (!bytes) continue;
    int32_t n = 0;
    cdeftype def;
    def.loadbuf(v, it->stype, 0, it->nopresence, room, bytes, n);
    // The item owns the buffer from here; disposevalptr at the next evaluation releases it.
    it->rtval = bytes;
    it->rtlen = n;
  }
}
