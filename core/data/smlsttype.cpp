// The smart-list part: making it and its stored form, the line translation
// and statuses, history columns of old values, the hooks run when lines
// change, saving and reverting changes, and filters.

#include "core/data/smlsttype.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/gmvars.h"
#include "core/iface/itemview.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "platform/errors.h"

namespace {

// Record mode of the lines of a list: the size of the special area a new
// line record starts with.
constexpr short kLineMode = 1;

// A calculation kind that names no calculation.
constexpr short kNoCalc = 16;

// Filters read from a stored form are plain calculations.
constexpr short kStoredFilterKind = 1;

}  // namespace

// ---------------------------------------------------------------------------
// Construction and destruction

smlsttype::smlsttype(lsttype* list, short& err) : mList(list) {
  err = 0;
  // mUnder becomes the list that really holds the lines; mList keeps only a table mapping its
  // visible line numbers to lines of mUnder. A return here or after the dup below leaves the lines
  // where they were, as nothing has been moved yet.
  mUnder = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  if (err) return;
  // The buffered line goes back into the list's storage before it moves.
  mList->setcrbline(-1);
  err = mUnder->lstcrb()->dup(mList->lstcrb(), 1);
  if (err) return;

  // The lines move to the underlying list.
  lsttype* u = mUnder;
  u->mCurline = mList->mCurline;
  u->mCount = mList->mCount;
  u->mKind = mList->mKind;
  u->mLinelen = mList->mLinelen;
  u->mOutOfOrder = mList->mOutOfOrder;
  u->mIndex.alloc(0);
  // Handles move by plain assignment, so the source is reset to an empty handle straight after.
  // Otherwise both lists would hold the same block.
  u->mIndex = mList->mIndex;
  mList->mIndex = handle();
  u->mData.alloc(0);
  u->mData = mList->mData;
  mList->mData = handle();
  u->mDatalen = mList->mDatalen;
  mList->mDatalen = 0;
  u->mHoles = mList->mHoles;
  mList->mHoles = 0;
  u->mExc = mList->mExc;
  mList->mExc = nullptr;
  // The exception lists moved with the chain still name mList as owner, so each is pointed at its
  // new one.
  for (exclsttype* e = u->mExc; e; e = e->mNext) e->mOwner = u;
  if (u->mKind == listFixedLayout) u->lstcrb()->setisflen(kLineMode);
  u->setalt(altLines);

  // Must come after mExc has moved: that step assigns the whole chain and would drop a history
  // list linked earlier.
  makehistory(err);
  if (err) return;

  // The list becomes smart and shows every line: the identity translation.
  const int32_t count = u->mCount;
  // Entry 0 is unused padding, so count lines need 4 * count + 4 bytes. The 40 leaves room for
  // nine more lines before the table has to grow: with 100 lines the block is 440 bytes, entries 0
  // to 109.
  if (!mList->mIndex.alloc(4LL * count + 40)) merror();
  int32_t* t = translation();
  for (int32_t i = 0; i <= count; ++i) t[i] = i;
  mList->mKind = listSmart;
  mList->mSmart = this;
}

// Copies the underlying list, the history and the filters of another smart part. The translation
// of mList is not built here, so the list must already hold a matching one before line numbers are
// mapped.
smlsttype::smlsttype(lsttype* list, smlsttype* other, short& err) : mList(list) {
  err = 0;
  mUnder = new lsttype(other->mUnder, err);
  if (err) return;
  mHistory = new exclsttype(nullptr, other->mHistory, err);
  if (err) return;
  err = mUnder->addExceptionList(mHistory);
  if (err) return;
  mList->mKind = listSmart;
  mList->mSmart = this;
  for (smfilter* f = other->mFirst; f; f = f->next) {
    handle calc = f->calc;
    // With own 0 the tokens are duplicated, so each smart part frees its own copy.
    addfilter(f->loc, f->kind, calc, 0);
  }
}

// Takes ownership of history at once, so deleting the part after an error frees it too. The
// filters list stays with the caller and is only read.
smlsttype::smlsttype(const locptype& loc, lsttype* list, const uchar* data, int32_t length, exclsttype* history,
                     lsttype* filters, short& err, uchar trust)
    : mList(list), mHistory(history) {
  err = 0;
  if (length > 0 && data) {
    // A smart list never lies under another one: a stored form that says so
    // is refused rather than read level after level.
    if (length >= 2 && data[1] == listSmart) {
      err = kErrListBadArg;
      return;
    }
    mUnder = new lsttype(nullptr, data, length, err, 0, &loc, trust);
    if (err) return;
    if (mUnder->isrow() || mUnder->mKind == listSmart) {
      err = kErrListBadArg;
      return;
    }
  } else {
    // The stored form of a list with neither lines nor columns is empty.
    mUnder = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
    if (err) return;
  }
  // The statuses live in the history list's line flags, so a part without one gets an empty list
  // instead of a null pointer.
  if (!mHistory) {
    mHistory = new exclsttype(nullptr, listVariable, nullptr, err);
    if (err) return;
  }
  err = mUnder->addExceptionList(mHistory);
  if (err) return;
  mList->mKind = listSmart;
  mList->mSmart = this;
  // The list's line buffer reads the underlying lines in their layout.
  if (mUnder->mKind == listFixedLayout) mList->lstcrb()->setisflen(kLineMode);

  if (filters) {
    const int32_t n = filters->linecnt();
    for (int32_t i = 1; i <= n; ++i) {
      handle tokens;
      fldval text;
      // The filter texts list has no columns: its line buffer reads field 1.
      filters->setcrbline(i, 0);
      filters->lstcrb()->getfval(1, kCharacter, 0, text, 1);
      text.makemine1();
      filters->setcrbline(-1);
      // Filter text is turned into tokens only if the trust flags allow binding and there is a
      // valid place to bind to. Otherwise the tokens stay empty and applyfilter refuses that
      // level.
      if ((trust & kListTrustBindColumns) && loc.isvalid()) {
        uchar* p;
        int32_t len;
        hptrlock lock;
        uchar cs;
        text.getchar(p, len, lock, cs, 0);
        if (len > 0) {
          int32_t es = 0, el = 0;
          if (dmcTokcalc(loc, kStoredFilterKind, cs, p, len, tokens, es, el) != 0) tokens.alloc(0);
        }
      }
      // The filter is added even when its tokens are empty, so the filters after it keep their
      // level numbers. Ownership passes to the filter; if the maximum is already reached, tokens
      // keeps its block and the next line frees it.
      addfilter(loc, kStoredFilterKind, tokens, 1);
      tokens.alloc(0);
    }
  }
  // Line count and translation are not taken from the stored form but derived from the stored
  // statuses. The 0 keeps a freshly read list from being marked as altered.
  err = buildnormal(0);
}

smlsttype::~smlsttype() {
  if (mHistory) {
    // The history is unlinked before it is deleted, so mUnder's chain no longer refers to it when
    // mUnder goes in turn. The owner is null if construction failed before the history was linked.
    if (mHistory->mOwner) mHistory->mOwner->removeExceptionList(mHistory);
    delete mHistory;
    mHistory = nullptr;
  }
  freefilters();
  delete mUnder;
  mUnder = nullptr;
}

void smlsttype::makehistory(short& err) {
  // The history list has one line for each underlying line, under the same number; its flags byte
  // holds the line's status and its columns hold the old contents and the error values.
  mHistory = new exclsttype(nullptr, listVariable, nullptr, err);
  if (err) return;
  err = mUnder->addExceptionList(mHistory);
}

// ---------------------------------------------------------------------------
// Stored form

smlsttype* smlsttype::sm_makefromdisk(const locptype& loc, lsttype* list, const uchar* data, int32_t length, short& err,
                                      uchar trust) {
  err = 0;
  if (!data || length <= 0) {
    err = kErrListBadArg;
    return nullptr;
  }
  crbtype row(err);
  if (err) return nullptr;
  if (!row.setrec(data, length, 0)) merror();
  row.recset(1);
  // A record with fewer fields reads as if the rest were empty; sm_todiskcrb leaves the third
  // field out when there are no filters.
  row.extendfcnt(3);

  dfttype t;
  uchar* p1;
  uchar* p2;
  uchar* p3;
  int32_t n1, n2, n3;
  // The locks last until the function ends because p1, p2 and p3 point into the record and are
  // used until the smart part has been built.
  hptrlock l1, l2, l3;
  row.getrhandata(1, t, p1, n1, l1);
  row.getrhandata(2, t, p2, n2, l2);
  row.getrhandata(3, t, p3, n3, l3);

  exclsttype* history =
      n2 > 0 ? new exclsttype(nullptr, p2, n2, err) : new exclsttype(nullptr, listVariable, nullptr, err);
  // The history list is a plain variable list without columns; anything else
  // was not written by a smart list.
  if (!err && (history->mKind != listVariable || history->isrow() || history->getrdef() != nullptr))
    err = kErrListBadArg;
  if (err) {
    delete history;
    return nullptr;
  }

  lsttype* filters = nullptr;
  if (n3 > 0) {
    // Filter texts have their own error code: if they can't be read, the list still loads, only
    // without filters.
    short ferr = 0;
    filters = new lsttype(nullptr, p3, n3, ferr, 0, &loc, kListTrustNone);
    if (ferr) {
      delete filters;
      filters = nullptr;
    }
  }

  smlsttype* part = new smlsttype(loc, list, p1, n1, history, filters, err, trust);
  delete filters;
  if (err) {
    // The constructor may already have attached itself to the list before failing. The list is put
    // back to a plain variable list first, so that it doesn't point to the deleted part.
    if (list->mSmart == part) {
      list->mSmart = nullptr;
      list->mKind = listVariable;
    }
    delete part;
    return nullptr;
  }
  return part;
}

crbtype* smlsttype::sm_todiskcrb() {
  // Writes a buffered line back first, so the lengths and bytes taken below include its changes.
  // The caller owns the returned record.
  mList->setcrbline(-1);
  short err = 0;
  crbtype* row = new crbtype(err);
  if (err) gerror(err);
  row->extendfcnt(3);

  auto putlist = [row](short i, lsttype* list) {
    const int32_t n = list->getdisklen(0);
    hptr at = row->recpos();
    hptr dataat;
    // Reserves n bytes in the record without a source; todisk then writes straight into that
    // space, which avoids a second copy of the whole list. An empty list leaves an empty field,
    // which sm_makefromdisk accepts for the history and the underlying list alike.
    if (!row->vlentorhan(i, at, dftList, nullptr, n, &dataat)) merror();
    if (n > 0) list->todisk(dataat.address(), 0);
  };
  putlist(1, mUnder);
  putlist(2, mHistory);

  if (mFirst) {
    lsttype texts(listVariable, static_cast<crbtype*>(nullptr), err);
    if (err) gerror(err);
    for (smfilter* f = mFirst; f; f = f->next) {
      int32_t line = 0;
      if (texts.insline(line) != 0) merror();
      handle text;
      uchar cs = kCsetNative;
      // The filter's line has been inserted by now, whatever happens here. If the tokens can't be
      // turned back into text the line stays empty, so on reading back the later filters still get
      // their old levels.
      if (f->loc.isvalid() && !f->calc.isnull() &&
          dmcUntokcalc(f->loc, f->kind, f->calc.data(), f->calc.used(), text, cs) == 0 && !text.isnull()) {
        fldval v;
        v.setchar(cs, text, 1, 0);
        texts.setcrbline(line, 1);
        texts.lstcrb()->putfval(1, v, 1, 0, 1);
        texts.setcrbline(-1);
      } else {
        text.alloc(0);
      }
    }
    putlist(3, &texts);
  }
  row->recunset(0, 0);
  return row;
}

// Turns the smart list back into a plain one: hidden lines are dropped for good, whether deleted
// or filtered out, and the rest move back into mList. mList->mSmart is left set, so the caller has
// to detach and delete this part.
short smlsttype::copyback() {
  buildnormal(1);
  for (int32_t k = mUnder->mCount; k >= 1; --k)
    if (!ispresent(k)) mUnder->delline(k);
  if (mHistory) {
    // The history has to leave the chain before the chain is handed to mList, or the plain list
    // would inherit it.
    mUnder->removeExceptionList(mHistory);
    delete mHistory;
    mHistory = nullptr;
  }
  mList->setcrbline(-1);
  mUnder->setcrbline(-1);

  lsttype* u = mUnder;
  mList->mCount = u->mCount;
  mList->mKind = u->mKind;
  mList->mLinelen = u->mLinelen;
  mList->mOutOfOrder = u->mOutOfOrder;
  mList->mIndex.alloc(0);
  mList->mIndex = u->mIndex;
  u->mIndex = handle();
  mList->mData.alloc(0);
  mList->mData = u->mData;
  u->mData = handle();
  mList->mDatalen = u->mDatalen;
  mList->mHoles = u->mHoles;
  // The underlying chain goes first; the list itself should hold none.
  if (u->mExc) {
    exclsttype* last = u->mExc;
    for (exclsttype* e = u->mExc; e; e = e->mNext) {
      e->mOwner = mList;
      last = e;
    }
    last->mNext = mList->mExc;
    if (mList->mExc) mList->mExc->mPrev = last;
    mList->mExc = u->mExc;
    u->mExc = nullptr;
  }
  if (mList->mKind == listFixedLayout) mList->lstcrb()->setisflen(kLineMode);

  // mUnder is left as a valid empty list, so that deleting it later doesn't touch what has moved.
  u->mCount = 0;
  u->mCurline = 0;
  u->mLinelen = 0;
  u->mDatalen = 0;
  u->mHoles = 0;
  u->setalt(altLines);
  return 0;
}

// ---------------------------------------------------------------------------
// Line numbers and the translation

int32_t* smlsttype::translation() { return reinterpret_cast<int32_t*>(mList->mIndex.data()); }

// Makes room for entries 0 to count. The size is worked out in 64 bits, so a huge count gives an
// error instead of a wrapped, too small block. Growing may move the block, so a pointer from
// translation() must be fetched again afterwards.
short smlsttype::growtranslation(int32_t count) {
  const int64_t need = 4LL * count + 4;
  if (mList->mIndex.size() >= need) return 0;
  const int64_t want = 4LL * count + 40;
  if (want > INT32_MAX) return kErrSmGrow;
  const int32_t oldsize = mList->mIndex.size();
  if (!mList->mIndex.alloc(want)) return kErrSmGrow;
  if (oldsize < 4) translation()[0] = 0;
  return 0;
}

// Maps a visible line number to its underlying one. Numbers below 1 pass through unchanged, and a
// number past the end gives the position just behind the last underlying line, even if the lines
// there are hidden.
int32_t smlsttype::smartlineno(int32_t n) {
  if (n < 1) return n;
  if (n > mList->mCount) return mUnder->mCount + 1;
  return translation()[n];
}

int32_t smlsttype::normallineno(int32_t k, uchar insertpos) {
  const int32_t count = mList->mCount;
  const int32_t* t = translation();
  // hi starts one past the last entry so that the search can end there, meaning that every entry
  // is below k. mid > count is tested before t[mid], so that extra position is never read.
  int32_t lo = 1, hi = count + 1, prev = -1, mid = 0;
  while (true) {
    mid = (lo + hi) / 2;
    // Once lo and hi meet, mid stops changing, and that ends the loop. An empty list starts with
    // lo and hi both 1 and ends with mid 1, which is past count.
    if (mid == prev) break;
    prev = mid;
    if (mid > count || t[mid] >= k)
      hi = mid;
    else
      lo = mid + 1;
  }
  if (mid > count) return insertpos ? count + 1 : 0;
  if (insertpos || t[mid] == k) return mid;
  return 0;
}

uchar smlsttype::getlinestatus(int32_t k) {
  // A line without a history line reads as status 0, which means visible and unchanged.
  if (!mHistory || k < 1 || k > mHistory->mCount) return 0;
  return mHistory->getlineflags(k);
}

void smlsttype::setlinestatus(int32_t k, uchar flags) {
  if (!mHistory || k < 1 || k > mHistory->mCount) return;
  // A private copy in the buffer would put the old byte back when written.
  mHistory->setcrbline(-1);
  mHistory->setlineflags(k, flags);
}

bool smlsttype::ispresent(int32_t k) {
  if (k < 1 || k > mUnder->mCount) return false;
  return (getlinestatus(k) & kSmNotPresent) == 0;
}

short smlsttype::getstatus(int32_t n, int32_t k) {
  const uchar s = getlinestatus(underline(n, k));
  // The order matters when several flags are set: a line that was inserted, edited and then
  // deleted reports as deleted, and one inserted and then edited as inserted.
  if (s & kSmDeleted) return kSmRowDeleted;
  if (s & kSmInserted) return kSmRowInserted;
  if (s & kSmOldContents) return kSmRowUpdated;
  return kSmRowUnchanged;
}

// Rebuilds the whole translation from the line statuses. Needed after statuses or underlying lines
// change without the table being updated, as in sm_filterout and saverevert.
short smlsttype::buildnormal(uchar markaltered) {
  mList->setcrbline(-1);
  const int32_t ucount = mUnder->mCount;
  // Sized for the case that every underlying line is visible, so the loop below needs no check.
  if (growtranslation(ucount) != 0) return kErrSmGrow;
  int32_t* t = translation();
  t[0] = 0;
  int32_t n = 0;
  for (int32_t k = 1; k <= ucount; ++k)
    if ((getlinestatus(k) & kSmNotPresent) == 0) t[++n] = k;
  mList->mCount = n;
  if (mList->mCurline > n) mList->mCurline = n;
  if (markaltered) mList->setalt(altLines);
  return 0;
}

// Makes a line visible again and clears its filter level, but keeps the inserted, deleted and
// old-contents flags. With update 0 only the status changes and the table must be rebuilt
// afterwards.
void smlsttype::setpresent(int32_t k, uchar update) {
  if (k < 1 || k > mUnder->mCount) return;
  const uchar s = getlinestatus(k);
  setlinestatus(k, s & static_cast<uchar>(~(kSmNotPresent | kSmLevelMask)));
  // A line that was already visible has its entry; adding another would list it twice.
  if (!(s & kSmNotPresent) || !update) return;
  mList->setcrbline(-1);
  const int32_t count = mList->mCount;
  if (growtranslation(count + 1) != 0) merror();
  const int32_t pos = normallineno(k, 1);
  int32_t* t = translation();
  // Moves the entries from pos to the end up by one. With entries 2, 5, 7 and k 6, pos is 3 and
  // one entry moves, giving 2, 5, 6, 7. When pos is count + 1, nothing moves.
  std::memmove(t + pos + 1, t + pos, sizeof(int32_t) * static_cast<size_t>(count + 1 - pos));
  t[pos] = k;
  mList->mCount = count + 1;
  // The current line keeps pointing at the same contents when a line appears at or before it.
  if (mList->mCurline >= pos) ++mList->mCurline;
  mList->setalt(altLines);
}

// Hides underlying line k and records the filter level that hid it. n may be 0, in which case it
// is looked up; otherwise it must be the visible number of k, or the table is left alone.
void smlsttype::setnotpresent(int32_t n, int32_t k, short level, uchar update) {
  if (k < 1 || k > mUnder->mCount) return;
  const uchar s = getlinestatus(k);
  setlinestatus(k, static_cast<uchar>((s & (kSmInserted | kSmDeleted | kSmOldContents)) | kSmNotPresent |
                                      (level & kSmLevelMask)));
  // A line already hidden has no entry to remove, so just its level changes.
  if ((s & kSmNotPresent) || !update) return;
  if (n == 0) n = normallineno(k, 0);
  if (n < 1 || n > mList->mCount || translation()[n] != k) return;
  mList->setcrbline(-1);
  const int32_t count = mList->mCount;
  int32_t* t = translation();
  // Closes the gap: hiding n 2 in entries 2, 5, 7 moves one entry down and leaves 2, 7.
  std::memmove(t + n, t + n + 1, sizeof(int32_t) * static_cast<size_t>(count - n));
  mList->mCount = count - 1;
  if (mList->mCurline >= n) --mList->mCurline;
  mList->setalt(altLines);
}

// ---------------------------------------------------------------------------
// History columns

void smlsttype::puthistory(int32_t k, short column, fldval& value) {
  mHistory->setcrbline(k, 1);
  // The line is opened for writing before this call and released after it, so the value ends up in
  // the history's storage and no buffered copy stays behind.
  mHistory->lstcrb()->putfval(column, value, 1, 0, 1);
  mHistory->setcrbline(-1);
}

void smlsttype::readhistory(int32_t k, short column, fldval& value) {
  mHistory->setcrbline(k, 0);
  fldval* p = nullptr;
  mHistory->lstcrb()->getfvalp(column, p, 0);
  if (!p) gerror(kErrSmHistory);
  value = *p;
  // The value gets its own copy before the history buffer is released, since it could otherwise
  // refer to bytes in that buffer.
  value.makemine1();
  mHistory->setcrbline(-1);
}

void smlsttype::clearold(int32_t k) {
  fldval empty;
  empty.setempty(fftRowBuffer, 0);
  puthistory(k, kSmColOld, empty);
  mList->setalt(altLines);
}

crbtype* smlsttype::oldrow(int32_t k) {
  // Builds a row from the saved bytes of line k, in the layout mUnder has now. The caller must
  // delete it. If nothing was saved, or a fixed-layout record has the wrong length, the row stays
  // as initrec made it.
  short err = 0;
  rdeftype* def = mUnder->getrdef();
  crbtype* row = def ? new crbtype(def, 0, 0, err) : new crbtype(err);
  if (err >= 100) gerror(err);
  const bool fixed = mUnder->mKind == listFixedLayout;
  if (fixed) row->setisflen(kLineMode);
  row->initrec(kLineMode);

  mHistory->setcrbline(k, 0);
  fldval* p = nullptr;
  mHistory->lstcrb()->getfvalp(kSmColOld, p, 0);
  if (!p) gerror(kErrSmHistory);
  uchar* bytes;
  int32_t n;
  hptrlock lock;
  p->getbinary(bytes, n, lock);
  // A saved line of a fixed-layout list is exactly one layout long: its
  // fields are found by position, not by walking the items.
  if (n > 0 && (!fixed || n == row->fixedlen()) && !row->setrec(bytes, n, 0)) merror();
  mHistory->setcrbline(-1);
  row->recset(1);
  // Saved records never hold lists in memory; an item that claims to is
  // dropped rather than followed to whatever list carries that number, and
  // items beyond every field that can be read are cut off.
  if (!fixed) {
    const short fields = std::max(row->fcnt(), mList->colcnt());
    if (row->fcnt() < fields) row->extendfcnt(fields);
  }
  row->dodftlistptr(0, 0, 0, 1);
  if (!fixed) row->checkcrbfcnt();
  return row;
}

void smlsttype::sm_saveoldcontents(int32_t n, int32_t k, uchar force, uchar keepbuffers) {
  k = underline(n, k);
  if (k < 1 || k > mUnder->mCount) return;
  const uchar s = getlinestatus(k);
  // Only the first change saves the line, so later edits don't replace the contents a revert must
  // bring back; force overrides this.
  if ((s & kSmOldContents) && !force) return;
  setlinestatus(k, s | kSmOldContents);
  if (!keepbuffers) mList->setcrbline(-1);
  // lstads reads the stored bytes, so a line still in the buffer has to be written back first.
  mUnder->setcrbline(-1);
  hptr at;
  int32_t len = 0;
  fldval saved;
  if (mUnder->lstads(k, at, len) && len > 0) {
    saved.setbinary(fftRowBuffer, at.address(), len, 0);
  } else {
    saved.setempty(fftRowBuffer, 0);
  }
  puthistory(k, kSmColOld, saved);
}

void smlsttype::sm_inslinedone(int32_t n, int32_t k) {
  k = underline(n, k);
  const uchar s = getlinestatus(k);
  if (!(s & kSmOldContents)) return;
  mList->setcrbline(-1);
  // A line just inserted has no earlier contents, so both the flag and the saved bytes go.
  setlinestatus(k, s & static_cast<uchar>(~kSmOldContents));
  clearold(k);
}

// ---------------------------------------------------------------------------
// Hooks that change lines

short smlsttype::sm_lstexp(int32_t count, int32_t at) {
  const int32_t ucount = mUnder->mCount;
  const int32_t scount = mList->mCount;
  // count is the wanted number of visible lines, so the hidden ones are added on top. With 6
  // underlying lines, 4 of them visible, and a count of 6, the underlying list must grow to 8.
  const int64_t e64 = count > 0 ? static_cast<int64_t>(count) + (ucount - scount) : 0;
  if (e64 > INT32_MAX) return kErrSmGrow;
  const int32_t e = static_cast<int32_t>(e64);
  if (e < ucount) return 0;
  if (growtranslation(e) != 0) return kErrSmGrow;
  const bool append = at < 1 || at > scount;
  int32_t i = smartlineno(at);
  // Appending goes behind the last underlying line, so new lines also land after any hidden ones
  // at the end.
  if (i < 1 || i > ucount) i = ucount + 1;
  const short err = mUnder->lstexp(e, i);
  if (err) return err;
  const int32_t d = mUnder->mCount - ucount;
  for (int32_t j = 0; j < d; ++j) setlinestatus(i + j, kSmInserted);
  int32_t* t = translation();
  if (append) {
    for (int32_t j = 1; j <= d; ++j) t[scount + j] = i + j - 1;
  } else {
    for (int32_t j = scount; j >= at; --j) t[j + d] = t[j] + d;
    for (int32_t j = 0; j < d; ++j) t[at + j] = i + j;
  }
  mList->mCount = scount + d;
  return 0;
}

// Deletes a line only by status: it is marked and hidden but stays in mUnder, so that saverevert
// can still remove it or bring it back. Either n or k may be 0 and is worked out from the other.
short smlsttype::sm_delline(int32_t n, int32_t k, uchar) {
  if (k == 0)
    k = smartlineno(n);
  else if (n == 0)
    n = normallineno(k, 0);
  if (k < 1 || k > mUnder->mCount) return kErrListBadArg;
  setlinestatus(k, getlinestatus(k) | kSmDeleted);
  setnotpresent(n, k, 0, 1);
  return 0;
}

// Hides a line without touching the translation or the count, so visible numbers stay steady while
// a caller walks the list; buildnormal then takes the lines out. Returns 1 only if the line was
// visible before, so the results can be summed.
short smlsttype::sm_filterout(int32_t n, int32_t k, short level) {
  k = underline(n, k);
  if (k < 1 || k > mUnder->mCount) return 0;
  const uchar s = getlinestatus(k);
  if (s & kSmNotPresent) return 0;
  setlinestatus(k, static_cast<uchar>((s & (kSmInserted | kSmDeleted | kSmOldContents)) | kSmNotPresent |
                                      (level & kSmLevelMask)));
  return 1;
}

void smlsttype::reorderhistory(short count, short* map, rdeftype* newdef) {
  const bool fixedlayout = mUnder->mKind == listFixedLayout;
  for (int32_t k = mUnder->mCount; k >= 1; --k) {
    // Lines without saved contents have nothing in the old column layout, so they are skipped.
    if (!(getlinestatus(k) & kSmOldContents)) continue;
    crbtype* from = oldrow(k);
    short err = 0;
    crbtype* to = newdef ? new crbtype(newdef, 0, 0, err) : new crbtype(err);
    if (err >= 100) gerror(err);
    if (fixedlayout) to->setisflen(kLineMode);
    to->initrec(kLineMode);
    from->reordervals(count, map, to, 1);
    // The saved record keeps its flags byte.
    hptr fat;
    int32_t flen;
    from->getrec(fat, flen);
    uchar* dst = to->recbytes();
    if (flen > 1 && fat.address()[0] >= 1 && to->getreclen() > 1 && dst[0] >= 1) dst[1] = fat.address()[1];
    handle h;
    // The new bytes are taken into a handle of their own, so both rows can be deleted before the
    // value is stored.
    if (!to->getrec(h, 1)) merror();
    delete from;
    delete to;
    fldval v;
    v.setbinary(fftRowBuffer, h, 1, 0);
    puthistory(k, kSmColOld, v);
  }
}

void smlsttype::removeline(int32_t k) { mUnder->delline(k); }

// Applies one save or revert step to line k, or to all lines if k is 0. The translation is not
// rebuilt here, so after a change buildnormal must run before visible numbers are used again.
short smlsttype::saverevert(short attribute, uchar& changed, int32_t k) {
  changed = 0;
  mList->setcrbline(-1);
  if (attribute == kSmSaveAll || attribute == kSmRevertAll) {
    const short first = attribute == kSmSaveAll ? kSmSaveDeletes : kSmRevertDeletes;
    // Counts on the codes for deletes, inserts and updates following each other, both for saving
    // and for reverting. Deletes go first, so when saving, a line that was inserted and then
    // deleted is removed rather than kept.
    for (short a = first; a < first + 3; ++a) {
      // A line removed by one step is gone: the next steps must not act on
      // the line that took its number.
      const int32_t before = mUnder->mCount;
      uchar c = 0;
      const short err = saverevert(a, c, k);
      if (c) changed = 1;
      if (err) return err;
      if (k && mUnder->mCount < before) break;
    }
    return 0;
  }
  if (attribute < kSmSaveDeletes || attribute > kSmRevertUpdates) return kErrListBadArg;
  const int32_t ucount = mUnder->mCount;
  int32_t from = ucount, to = 1;
  if (k) {
    if (k < 1 || k > ucount) return 0;
    from = to = k;
  }
  for (int32_t line = from; line >= to; --line) {
    const uchar s = getlinestatus(line);
    switch (attribute) {
      case kSmSaveDeletes:
        if (s & kSmDeleted) {
          removeline(line);
          changed = 1;
        }
        break;
      case kSmSaveInserts:
        if (s & kSmInserted) {
          uchar ns = s & static_cast<uchar>(~kSmInserted);
          // Saving an insert accepts the line as it stands, so its old contents go too and the
          // updates step finds nothing left to do for it.
          if (s & kSmOldContents) {
            clearold(line);
            ns &= static_cast<uchar>(~kSmOldContents);
          }
          setlinestatus(line, ns);
          changed = 1;
        }
        break;
      case kSmSaveUpdates:
        if (s & kSmOldContents) {
          clearold(line);
          setlinestatus(line, s & static_cast<uchar>(~kSmOldContents));
          changed = 1;
        }
        break;
      case kSmRevertDeletes:
        if (s & kSmDeleted) {
          uchar ns = s & static_cast<uchar>(~kSmDeleted);
          // Bringing a deleted line back also clears its filter level, so it becomes visible even
          // if a filter would have hidden it.
          if (s & kSmNotPresent) ns &= static_cast<uchar>(~(kSmNotPresent | kSmLevelMask));
          setlinestatus(line, ns);
          changed = 1;
        }
        break;
      case kSmRevertInserts:
        if (s & kSmInserted) {
          removeline(line);
          changed = 1;
        }
        break;
      case kSmRevertUpdates:
        if (s & kSmOldContents) {
          crbtype* row = oldrow(line);
          // A buffered copy of the line is released first, so it can't be written over the
          // restored contents later.
          mUnder->setcrbline(-1);
          // The contents go back; the line's selection stays as it is now.
          hptr at;
          int32_t len = 0;
          if (mUnder->lstads(line, at, len) && len > 1 && at.address()[0] >= 1 && row->getreclen() > 1 &&
              row->recbytes()[0] >= 1)
            row->recbytes()[1] = at.address()[1];
          row->recunset(0, 0);
          mUnder->savecrbline(line, row);
          delete row;
          clearold(line);
          setlinestatus(line, s & static_cast<uchar>(~kSmOldContents));
          changed = 1;
        }
        break;
    }
  }
  if (changed) mList->setalt(altLines);
  return 0;
}

// ---------------------------------------------------------------------------
// History values

void smlsttype::gethistoryvalue(uchar old, int32_t n, int32_t k, short column, fldval& result) {
  k = underline(n, k);
  if (k < 1 || k > mUnder->mCount || column < 1 || column > mList->colcnt()) {
    result.setempty(kCharacter, 0);
    return;
  }
  // Without saved contents the line hasn't changed, so the old value is the current one.
  if (old && !(getlinestatus(k) & kSmOldContents)) old = 0;
  if (old) {
    crbtype* row = oldrow(k);
    if (row->fixedlayout() && column > row->fcnt())
      result.setempty(kCharacter, 0);  // a fixed layout has no place for it
    else
      row->getfval(column, kAsStoredType, kAsStoredSubtype, result, 1);
    // The result must own its data before the temporary row it was read from is deleted.
    result.makemine1();
    delete row;
  } else if (ispresent(k)) {
    if (n == 0) n = normallineno(k, 0);
    mList->getcval(n, column, kAsStoredType, kAsStoredSubtype, result);
    result.makemine1();
  } else {
    mUnder->getcval(k, column, kAsStoredType, kAsStoredSubtype, result);
    result.makemine1();
  }
}

int32_t smlsttype::historylong(int32_t n, int32_t k, short col) {
  // Lines out of range read as 0 here and as empty text in historytext; the setters ignore them.
  k = underline(n, k);
  if (k < 1 || k > mUnder->mCount) return 0;
  fldval v;
  readhistory(k, col, v);
  return v.getlong();
}

void smlsttype::sethistorylong(int32_t n, int32_t k, short col, int32_t code) {
  k = underline(n, k);
  if (k < 1 || k > mUnder->mCount) return;
  fldval v;
  v.setlong(code);
  puthistory(k, col, v);
}

void smlsttype::historytext(int32_t n, int32_t k, short col, fldval& text) {
  k = underline(n, k);
  if (k < 1 || k > mUnder->mCount) {
    text.setempty(kCharacter, 0);
    return;
  }
  readhistory(k, col, text);
}

void smlsttype::sethistorytext(int32_t n, int32_t k, short col, fldval& text) {
  k = underline(n, k);
  if (k < 1 || k > mUnder->mCount) return;
  // Works on a copy, so makemine1 acts on that copy and the caller's value stays as it was.
  fldval v = text;
  v.makemine1();
  puthistory(k, col, v);
}

int32_t smlsttype::geterrorcode(int32_t n, int32_t k) { return historylong(n, k, kSmColError); }
void smlsttype::seterrorcode(int32_t n, int32_t k, int32_t code) { sethistorylong(n, k, kSmColError, code); }
void smlsttype::geterrortext(int32_t n, int32_t k, fldval& text) { historytext(n, k, kSmColErrorText, text); }
void smlsttype::seterrortext(int32_t n, int32_t k, fldval& text) { sethistorytext(n, k, kSmColErrorText, text); }
int32_t smlsttype::getnativeerrorcode(int32_t n, int32_t k) { return historylong(n, k, kSmColNativeError); }
void smlsttype::setnativeerrorcode(int32_t n, int32_t k, int32_t code) {
  sethistorylong(n, k, kSmColNativeError, code);
}
void smlsttype::getnativeerrortext(int32_t n, int32_t k, fldval& text) {
  historytext(n, k, kSmColNativeText, text);
}
void smlsttype::setnativeerrortext(int32_t n, int32_t k, fldval& text) {
  sethistorytext(n, k, kSmColNativeText, text);
}

// ---------------------------------------------------------------------------
// Filters

short smlsttype::filtercount() {
  short n = 0;
  for (smfilter* f = mFirst; f; f = f->next) ++n;
  return n;
}

// Appends a filter and returns its level, counted from 1, or 0 when the maximum is reached. In
// that case calc is untouched and still belongs to the caller, even with own set.
short smlsttype::addfilter(const locptype& loc, short kind, handle& calc, uchar own) {
  const short n = filtercount();
  if (n >= kSmMaxFilters) return 0;
  smfilter* f = new smfilter;
  f->owner = this;
  f->loc = loc;
  f->kind = static_cast<int16_t>(kind);
  if (own) {
    f->calc = calc;
    calc = handle();
  } else if (!calc.isnull()) {
    if (!f->calc.dup(calc)) {
      delete f;
      merror();
    }
  }
  f->prev = mLast;
  if (mLast)
    mLast->next = f;
  else
    mFirst = f;
  mLast = f;
  return static_cast<short>(n + 1);
}

// The filters behind the removed one move up a level: after level 2 of three goes, the old level 3
// is level 2. Levels recorded in line statuses are not adjusted here.
bool smlsttype::removefilter(short level) {
  smfilter* f = mFirst;
  for (short i = 1; f && i < level; ++i) f = f->next;
  if (level < 1 || !f) return false;
  if (f->prev)
    f->prev->next = f->next;
  else
    mFirst = f->next;
  if (f->next)
    f->next->prev = f->prev;
  else
    mLast = f->prev;
  f->calc.alloc(0);
  delete f;
  return true;
}

bool smlsttype::getfilter(short level, locptype& loc, short& kind, handle& calc, uchar& own) {
  // The tokens handed out still belong to the filter, which own 0 tells the caller; they must not
  // be freed and don't outlast the filter. On failure loc is left unchanged.
  own = 0;
  smfilter* f = mFirst;
  for (short i = 1; f && i < level; ++i) f = f->next;
  if (level < 1 || !f) {
    kind = kNoCalc;
    calc = handle();
    return false;
  }
  loc = f->loc;
  kind = f->kind;
  calc = f->calc;
  return true;
}

void smlsttype::freefilters() {
  while (mFirst) {
    smfilter* f = mFirst;
    mFirst = f->next;
    f->calc.alloc(0);
    delete f;
  }
  mLast = nullptr;
}

short smlsttype::applyfilter(short level, tqitemref* item, int32_t& count) {
  count = 0;
  smfilter* f = mFirst;
  for (short i = 1; f && i < level; ++i) f = f->next;
  // Returns 1, with count 0, for a level that doesn't exist or a filter whose tokens couldn't be
  // made or bound.
  if (level < 1 || !f || f->calc.isnull() || !f->loc.isvalid()) return 1;

  tqitemref* previous = items().setparmref(item);
  handle search;
  short err = dmcAddsearchitem(search, 47, nullptr, nullptr, 0, 16);
  if (!err) {
    threadGMvars::current().srchmark2 = 1;
    fldfnxn ref;
    ref.set(f->loc, 0, 0);
    fldval calc;
    calc.setchar(kCsetNative, f->calc, 0, 0);
    err = dmcAddsearchitem(search, 31, &ref, &calc, 1, 16);
  }
  // Each step runs only if the one before succeeded, so err keeps the first failure and a
  // half-built search never reaches the list.
  if (!err) err = dmcAddsearchitem(search, 48, nullptr, nullptr, 0, 16);
  if (!err) err = mList->filter(search, level, count);
  // Runs after errors too: the previous item reference must come back and the search be freed
  // whatever happened above.
  items().setparmref(previous);
  dmcDisposesearch(search);
  return err;
}
