// The record test of searches: each condition decided against the current
// records, list lines and variables read through the transaction, the
// results carried towards the root in three states, and the pattern matcher
// of like.

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/itemview.h"
#include "core/iface/tqtrans.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/search.h"
#include "data/searchtok.h"

namespace {

// The current value of an item's field: a list cell (line 0 is the line
// the transaction shadows, else the list's current line, line 1 of a row),
// a notation item's value, or the field read through the transaction.
// False when it cannot be read.
bool readfield(tqtrans* trans, fldfnxn& ref, fldval& out) {
  lsttype* list = nullptr;
  short column = 0;
  int32_t line = 0;
  if (ref.getlstelem(list, column, line, 0) && list) {
    if (line == 0) {
      if (trans && trans->shadowlineof(list) > 0) line = trans->shadowlineof(list);
      else line = list->isrow() ? 1 : list->curline();
    }
    if (line < 1) return false;
    list->getcval(line, column, kAsStoredType, kAsStoredSubtype, out);
    return true;
  }
  if (tqitemref* it = ref.getitemref())
    return items().value(it, ref.loc, kAsStoredType, kAsStoredSubtype, nullptr, 0, out, 0);
  return trans && trans->getfval(ref, kAsStoredType, kAsStoredSubtype, out) == 0;
}

// The current row of a file a reference names.
crbtype* rowof(tqtrans* trans, fldfnxn& ref) {
  crbtype* row = nullptr;
  if (!trans || !trans->getcrb(ref, row, 0, 0, 0)) return nullptr;
  return row;
}

// The row of another file at the same location.
crbtype* otherrow(tqtrans* trans, fldfnxn& ref, int32_t file) {
  fldfnxn other;
  other.set(ref.loc, file, 0);
  return rowof(trans, other);
}

// The text a constant of a text kind holds (after its presence byte).
void consttext(srchitem& it, const uchar* bytes, int32_t len, fldval& out) {
  if (!it.nopresence && len > 0) {
    ++bytes;
    --len;
  }
  out.setchar(kCsetNative, bytes, std::max(len, 0), 0);
}

}  // namespace

void srchtype::setcompbuflen(int32_t n) {
  n = std::max<int32_t>(n, 256);
  if (compbuf && compbuflen >= n) return;
  delete[] compbuf;
  compbuf = new uchar[static_cast<size_t>(n)];
  compbuflen = n;
}

namespace {

// Decides one item: 1 satisfied, 0 not, kUnread when what it tests could
// not be read (which is never a match, whatever NOT says). evalerr receives
// the first failure of a calculation.
constexpr int kUnread = -1;
int decide(srchtype& s, srchitem& it, tqtrans* trans, int16_t& evalerr) {
  uchar* bytes = nullptr;
  int32_t len = 0;
  uchar calc = 0;
  it.getval(bytes, len, calc);
  const locptype loc = it.field ? it.field->loc : locptype{};
  // The value of a calculation item, or of the text of a constant.
  auto calcvalue = [&](fldval& out) -> bool {
    // The compiled form when the item has one (kind 49).
    short kind = it.calckind;
    uchar* text = bytes;
    int32_t length = len;
    if (!it.rtval) it.getcalc(kind, text, length);
    fldval* r = nullptr;
    const int16_t err = trans ? trans->evalcalc(loc, kind, text, length, r) : kErrNotSupported;
    if (err || !r) {
      if (!evalerr) evalerr = err ? err : kErrNotSupported;
      return false;
    }
    out = *r;
    return true;
  };
  switch (it.kind) {
    case kQtAlways:
    case kQtAlways2:
      return true;
    case kQtConnTo:
    case kQtNotConnTo:
    case kQtConnFrom:
    case kQtNotConnFrom: {
      const bool to = it.kind == kQtConnTo || it.kind == kQtNotConnTo;
      if (!it.hasfield() || (to ? it.parentno == 0 : it.revconn == 0)) return false;
      crbtype* mine = rowof(trans, *it.field);
      crbtype* other = otherrow(trans, *it.field, it.otherfile);
      // A record whose buffer cannot be had is no match.
      if (!mine || !other) return kUnread;
      const bool same = to ? mine->getsfval(static_cast<short>(~it.parentno)) == other->getsfval(-1)
                           : mine->getsfval(-1) == other->getsfval(static_cast<short>(~it.revconn));
      return (it.kind == kQtConnTo || it.kind == kQtConnFrom) ? same : !same;
    }
    case kQtGt:
    case kQtGe:
    case kQtLt:
    case kQtLe:
    case kQtNe:
    case kQtEq: {
      if (!it.hasfield()) return false;
      int r = 0;
      fldval fv;
      if (!calc) {
        if (!readfield(trans, *it.field, fv)) return kUnread;
        const int32_t room = srchtok::keyroom(fv);
        s.setcompbuflen(std::max(room, len + 4));
        int32_t n = 0;
        if (it.upper) {
          cdeftype def;
          def.loadbuf(fv, it.stype, it.upper, it.nopresence, s.compbuflen, s.compbuf, n);
        } else {
          // The stored key bytes of the value, as cdeftype::loadbuf makes
          // them without upper-casing (no definition needed per record).
          fv.setupcrbval(it.stype, it.nopresence ? 0 : 1, s.compbuflen, s.compbuf, n, 1);
        }
        r = cdeftype::compare(it.stype, it.upper, it.nopresence, bytes, len, s.compbuf, n);
      } else {
        fldval v;
        if (!calcvalue(v)) return kUnread;
        if (!readfield(trans, *it.field, fv)) return kUnread;
        finfotype info;
        if (trans && trans->getftyp(*it.field, info, nullptr)) {
          v.conv(info.type, info.subtype);
          fv.conv(info.type, info.subtype);
        }
        r = v.compare(fv);
      }
      switch (it.kind) {
        case kQtGt: return r < 0;
        case kQtGe: return r <= 0;
        case kQtLt: return r > 0;
        case kQtLe: return r >= 0;
        case kQtNe: return r != 0;
        default: return r == 0;
      }
    }
    case kQtNotLike:
    case kQtLike:
    case kQtContains:
    case kQtBegins: {
      if (!it.hasfield()) return false;
      fldval v;
      if (calc) {
        if (!calcvalue(v)) return kUnread;
      } else {
        consttext(it, bytes, len, v);
      }
      fldval fv;
      if (!readfield(trans, *it.field, fv)) return kUnread;
      if (it.kind == kQtContains) return fv.pos(v) != 0;
      if (it.kind == kQtBegins) return fv.pos(v) == 1;
      const bool m = srchtype::match(v, fv, 0);
      return it.kind == kQtLike ? m : !m;
    }
    case kQtNotNull:
    case kQtNull: {
      if (!it.hasfield()) return it.kind == kQtNull;
      fldval fv;
      if (!readfield(trans, *it.field, fv)) return kUnread;
      return it.kind == kQtNull ? fv.isnull() : !fv.isnull();
    }
    case kQtNoRecord:
    case kQtHasRecord: {
      crbtype* row = it.field ? rowof(trans, *it.field) : nullptr;
      if (!row) return kUnread;
      const bool none = row->getsfval(-1) == 0;
      return it.kind == kQtNoRecord ? none : !none;
    }
    case kQtTrue:
    case kQtFalse: {
      fldval v;
      if (calc) {
        if (!calcvalue(v)) return kUnread;
      } else if (len > 0) {
        consttext(it, bytes, len, v);
      } else {
        v.setlong(0);
      }
      double x = 0;
      short dp = 0;
      v.getnum(x, dp);
      return it.kind == kQtTrue ? x != 0 : x == 0;
    }
    default:
      return false;
  }
}

// The first failure of a calculation during the running test (per thread,
// as each thread tests through its own transaction).
thread_local int16_t gEvalErr = 0;

}  // namespace

void srchtype::determine(int32_t off, uchar result, qs_type* states) {
  srchitem* it = item(off);
  if (!it) return;
  bool r = result != 0;
  if (it->keptnot) r = !r;
  states[it->number] = r ? kQsTrue : kQsFalse;
  for (int32_t child = off, p = it->parent; p; child = p, p = item(p)->parent) {
    srchitem* node = item(p);
    bool pr = r;
    if (node->left && node->right) {
      const int32_t otheroff = node->left == child ? node->right : node->left;
      const qs_type os = states[item(otheroff)->number];
      if (node->kind == kQtAnd) {
        if (os == kQsUndecided) {
          if (r) return;
          pr = false;
        } else {
          pr = r && os == kQsTrue;
        }
      } else {
        if (os == kQsUndecided) {
          if (!r) return;
          pr = true;
        } else {
          pr = r || os == kQsTrue;
        }
      }
    }
    if (node->negate) pr = !pr;
    states[node->number] = pr ? kQsTrue : kQsFalse;
    r = pr;
  }
}

qs_type srchtype::qtest(tqtrans* trans, tqchan*, qs_type* states, short tableitem) {
  srchitem* rootitem = item(root);
  if (!rootitem) return kQsUndecided;
  for (int32_t off = first; off; off = item(off)->next) {
    srchitem* it = item(off);
    if (it->isnode()) continue;
    if (tableitem && it->tableitem != tableitem) continue;
    if (states[it->number] != kQsUndecided) continue;
    const int r = decide(*this, *it, trans, gEvalErr);
    // What could not be read is false, also under a NOT the item keeps.
    const uchar result = r == kUnread ? (it->keptnot ? 1 : 0) : static_cast<uchar>(r);
    determine(off, result, states);
    if (states[rootitem->number] != kQsUndecided) break;
  }
  return states[rootitem->number];
}

int16_t srchtype::qtest(tqtrans* trans, tqchan* chan) {
  // Small searches keep their states on the stack.
  const size_t n = static_cast<size_t>(detsetlen() / 4 + 1);
  qs_type small[64];
  if (n <= 64) {
    std::fill(small, small + n, kQsUndecided);
    return qtest(trans, chan, small, 0) == kQsTrue ? 0 : 1;
  }
  std::vector<qs_type> states(n, kQsUndecided);
  return qtest(trans, chan, states.data(), 0) == kQsTrue ? 0 : 1;
}

int16_t srchTest(tqtrans* trans, handle& search) {
  if (!search) return 0;
  srchtype* s = srchtype::of(search);
  if (!s || !s->root) return kErrSearchForm;
  const int16_t saved = gEvalErr;
  gEvalErr = 0;
  const int16_t r = s->qtest(trans, nullptr);
  const int16_t err = gEvalErr;
  gEvalErr = saved;
  // A calculation that could not be evaluated is the test's error, not a
  // quiet no-match.
  return err ? err : r;
}

bool srchtype::match(const uchar* pat, int32_t np, const uchar* s, int32_t ns) {
  if (np <= 0) return false;
  if (np == 1 && pat[0] == '%') return true;
  if (ns <= 0) return false;
  // Segments between "%": the first anchored at the start, the last at the
  // end, the middle ones at their leftmost place.
  auto fits = [&](int32_t sp, int32_t from, int32_t len) {
    for (int32_t i = 0; i < len; ++i)
      if (pat[from + i] != '_' && pat[from + i] != s[sp + i]) return false;
    return true;
  };
  std::vector<std::pair<int32_t, int32_t>> segs;
  int32_t from = 0;
  for (int32_t i = 0; i <= np; ++i) {
    if (i == np || pat[i] == '%') {
      segs.emplace_back(from, i - from);
      from = i + 1;
    }
  }
  if (segs.size() == 1) return segs[0].second == ns && fits(0, segs[0].first, ns);
  const auto& firstseg = segs.front();
  const auto& lastseg = segs.back();
  if (firstseg.second + lastseg.second > ns) return false;
  if (!fits(0, firstseg.first, firstseg.second)) return false;
  if (!fits(ns - lastseg.second, lastseg.first, lastseg.second)) return false;
  int32_t at = firstseg.second;
  const int32_t limit = ns - lastseg.second;
  for (size_t k = 1; k + 1 < segs.size(); ++k) {
    const int32_t len = segs[k].second;
    bool placed = false;
    for (; at + len <= limit; ++at) {
      if (fits(at, segs[k].first, len)) {
        placed = true;
        break;
      }
    }
    if (!placed) return false;
    at += len;
  }
  return true;
}

bool srchtype::match(fldval& pattern, fldval& value, uchar) {
  uchar* pp = nullptr;
  int32_t pn = 0;
  hptrlock pl;
  pattern.getchar(kCsetNative, pp, pn, pl, 0);
  pn = std::min<int32_t>(pn, 255);
  if (pn == 1 && pp[0] == '%') return true;
  uchar* sp = nullptr;
  int32_t sn = 0;
  hptrlock sl;
  value.getchar(kCsetNative, sp, sn, sl, 0);
  return match(pp, pn, sp, sn);
}
