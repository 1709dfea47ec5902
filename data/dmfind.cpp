// Finds and record operations of a transaction on a file's current record
// buffer: finds by index (at or after a value, next, previous), tests of a
// key, reads by sequence number and by position, status, deleting,
// inserting and updating (one record or all the transaction's altered
// buffers), parents, and large binary values.

#include <cstring>

#include "core/data/crbtype.h"
#include "core/data/rdeftype.h"
#include "core/util/fldfnxn.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/dmclientpriv.h"
#include "data/dmfieldpriv.h"
#include "data/tqindex.h"
#include "data/tqslot.h"

namespace {

constexpr int16_t kPending = 27;
// The buffers updateall writes back through its list; further ones go in a
// second pass.
constexpr int kWorkListMax = 60;

tqslot* slotof(crbtype* row) { return row && row->getslot() ? static_cast<tqslot*>(row->getslot()) : nullptr; }

// A lower layer's 27 is the transaction's pending error.
int16_t pending(tqtrans* t, int16_t r) { return r == kPending ? t->geterr() : r; }

// The buffer of a record operation: 0 with the buffer, or the refusal
// (1232 none or no data file, 8150 a mode above maxmode).
int16_t recordrow(tqtrans* t, fldfnxn& ref, crbtype*& row, uchar check, uchar own, dmdtype maxmode) {
  row = nullptr;
  if (!t->getcrb(ref, row, check, own, 0) || !row) return kErrNoCurrentRecord;
  if (row->rowkind() > maxmode) return kErrNotDataFileMode;
  if (!slotof(row)) return kErrNoCurrentRecord;
  return 0;
}

// The key buffer of the index on a reference's field.
crbind* fieldindex(crbtype* row, fldfnxn& ref) {
  const int16_t xn = ref.getxn1();
  return row->findindex(xn, 0, 0, 0, 0);
}

}  // namespace

int16_t tqtrans::singlefind(fldfnxn& ref, uchar wait, fldval* value, uchar indexonly) {
  crbtype* row = nullptr;
  if (const int16_t r = recordrow(this, ref, row, 0, 1, kDmdReadOnly)) return r;
  crbind* ib = fieldindex(row, ref);
  if (!ib || !ib->index) return kErrFieldNotIndexed;
  if (value) {
    row->setdatavalid(1);
    row->putfval(ref.getxn1(), *value);
  }
  // The key comes from the buffer's value of the field.
  return pending(this, ib->index->findrec(4, this, row, ib, wait, nullptr, 0, indexonly));
}

int16_t tqtrans::singlenext(fldfnxn& ref, uchar wait, uchar previous, uchar indexonly,
                            uchar (*keytest)(cdeftype&, uchar*)) {
  crbtype* row = nullptr;
  if (const int16_t r = recordrow(this, ref, row, 0, 1, kDmdReadOnly)) return r;
  crbind* ib = fieldindex(row, ref);
  if (!ib || !ib->index) return kErrFieldNotIndexed;
  return pending(this, ib->index->nextrec(previous, this, row, ib, wait, indexonly, keytest));
}

bool tqtrans::testfind(fldfnxn& ref, uchar ignoreunchanged) {
  crbtype* row = nullptr;
  if (!getcrb(ref, row, 0, 0, 0) || !row || row->rowkind() >= kDmdMemory || !slotof(row)) return false;
  crbind* ib = fieldindex(row, ref);
  if (!ib || !ib->index) return false;
  uchar key[tqindex::kMaxKey] = {};
  ib->index->getival(this, row, key, 0, 1);
  const short n = std::min<short>(ib->index->keylen(), crbind::kKeyMax);
  if (ignoreunchanged) {
    if (ib->index->firstfield() == -1) return true;
    if (std::memcmp(key, row->keyof(ib), static_cast<size_t>(n)) == 0) return false;
  }
  filptr rec;
  uchar found = 0;
  if (!ib->index->findind(this, key, rec, found, 0, 1)) {
    clearerr();
    return false;
  }
  return found != 0;
}

int16_t tqtrans::rsnfind(fldfnxn& ref, uchar previous, uchar wait, int32_t& seq) {
  crbtype* row = nullptr;
  if (const int16_t r = recordrow(this, ref, row, 0, 1, kDmdReadOnly)) return r;
  crbind* ib = row->findindex(-1, 0, 0, 0, 0);
  if (!ib || !ib->index) return kErrFieldNotIndexed;
  tqindex* index = ib->index;
  row->recset(0);
  row->putsfval(-1, seq);
  int16_t r = index->findrec(4, this, row, ib, wait, nullptr, 0, 0);
  if (r != tqindex::kExact && previous && !geterr()) {
    row->recset(0);
    row->putsfval(-1, seq);
    r = index->findprevagain(this, row, wait);
  }
  seq = row->seqno();
  return pending(this, r);
}

bool tqtrans::getfilptr(fldfnxn& ref, filptr& pos) {
  pos = filptr{};
  crbtype* row = nullptr;
  if (!getcrb(ref, row, 1, 0, 0) || !row) return false;
  pos = row->currpos();
  return true;
}

int16_t tqtrans::setfilptr(fldfnxn& ref, const filptr& pos, uchar wait) {
  crbtype* row = nullptr;
  if (const int16_t r = recordrow(this, ref, row, 0, 0, kDmdReadOnly)) return r;
  return pending(this, slotof(row)->readrec(this, row, pos, wait));
}

int32_t tqtrans::getcrbseqn(fldfnxn& ref, uchar onlyread) {
  crbtype* row = nullptr;
  if (!getcrbnc(ref, row, 0, 0, 0) && !getcrb(ref, row, 0, 0, 0)) return 0;
  if (!row || !row->hasrecord() || row->rowkind() >= kDmdMemory) return 0;
  if (onlyread && !row->datavalid()) return 0;
  return row->seqno();
}

int32_t tqtrans::getrsn(fldfnxn& ref) {
  crbtype* row = nullptr;
  if (!getcrb(ref, row, 0, 0, 0) || !row) return -1;
  return row->seqno();
}

bool tqtrans::getcrbstatus(fldfnxn& ref, uchar& hasrecord, uchar& altered, int32_t& count) {
  hasrecord = altered = 0;
  count = 0;
  crbtype* row = nullptr;
  if (!getcrb(ref, row, 1, 0, 0) || !row) return false;
  if (row->rowkind() == kDmdClosed) {
    hasrecord = 0;
  } else if (row->rowkind() == kDmdMemory) {
    hasrecord = 1;
  } else {
    hasrecord = row->hasrecord();
    altered = row->isaltered();
  }
  if (tqslot* s = slotof(row)) count = s->records();
  return true;
}

int16_t tqtrans::deleterec(fldfnxn& ref, uchar wait) {
  crbtype* row = nullptr;
  if (const int16_t r = recordrow(this, ref, row, 1, 1, kDmdReadWrite)) return r;
  if (slotof(row)->isReadOnly()) return kErrClientReadOnly;
  return pending(this, slotof(row)->deleet(this, row, wait));
}

int16_t tqtrans::updaterec(uchar insert, fldfnxn& ref, uchar wait, int32_t seq, uchar useseq) {
  crbtype* row = nullptr;
  if (const int16_t r = recordrow(this, ref, row, 1, 1, kDmdReadWrite)) return r;
  tqslot* slot = slotof(row);
  if (slot->isReadOnly()) return kErrClientReadOnly;
  // A key that another record holds in a unique index, or a null where a
  // value is required, is refused before anything is written, as a whole
  // update of the transaction refuses it.
  if (!insert) {
    if (row->hasrecord() && row->datavalid())
      if (const int16_t e = pending(this, slot->checkforupdate(this, row, 0, wait))) return e;
    return pending(this, slot->update(this, row, wait));
  }
  if (useseq && seq) {
    if (const short err = start(1)) return err;
    if (!slot->dbase()->readhead(this, 0, wait) || !slot->readslot(this, 0, wait)) return geterr();
  } else {
    seq = 0;
  }
  if (!row->datavalid()) slot->checkdval(this, row, 0);
  if (const int16_t e = pending(this, slot->checkforupdate(this, row, 1, wait))) return e;
  return pending(this, slot->insert(this, row, wait, seq));
}

int16_t tqtrans::updateall(uchar insert, fldfnxn& main, uchar wait) {
  crbtype* work[kWorkListMax];
  int count = 0;
  crbtype* mainrow = nullptr;
  if (main.fn != 0 || main.item) {
    if (const int16_t r = recordrow(this, main, mainrow, 1, 1, kDmdReadWrite)) return r;
    tqslot* slot = slotof(mainrow);
    if (slot->isReadOnly()) return kErrClientReadOnly;
    if (!mainrow->datavalid()) slot->checkdval(this, mainrow, 0);
    // Values set in a buffer that holds no record (a find that found
    // nothing cleared it) have no record to be written to: writing nothing
    // and answering success would lose the edit without a word.
    if (!insert && !mainrow->hasrecord() && mainrow->checkalt()) return kErrNoCurrentRecord;
    if (insert || mainrow->hasrecord()) {
      // The current record of each connected parent becomes this record's
      // owner; a parent file without a buffer leaves its connection as it is.
      if (!slot->resolveconns(this, main.loc)) return geterr();
      for (short i = 1; i <= slot->conncount(); ++i) {
        tqslot* parent = slot->connected(i);
        tqclf* clf = nullptr;
        crbtype* prow = nullptr;
        if (!parent || !parent->findclf(this, mainrow->getchan(), clientof(this), main.loc.app, clf) || !clf) continue;
        if (!clf->getcrb(this, mainrow->getchan(), prow, 1, 0, 0, 1) || !prow) continue;
        mainrow->putsfval(static_cast<short>(-(i + 1)), prow->hasrecord() ? prow->seqno() : 0);
      }
      if (const int16_t r = pending(this, slot->checkforupdate(this, mainrow, insert, wait))) return r;
      work[count++] = mainrow;
    } else {
      mainrow = nullptr;
    }
  }
  // Every other altered buffer of this transaction on its stack.
  bool overflow = false;
  auto eligible = [this](crbtype* r) {
    return r->gettrans() == this && slotof(r) && r->rowkind() == kDmdReadWrite && r->hasrecord() && r->datavalid();
  };
  if (clftable* table = clftableof(stack(), false)) {
    for (tqclf* head : table->b)
      for (tqclf* c = head; c; c = c->next)
        for (crbtype* r = c->rows(); r; r = r->clfnext()) {
          if (r == mainrow || !eligible(r) || !r->checkalt()) continue;
          if (const int16_t e = pending(this, slotof(r)->checkforupdate(this, r, 0, wait))) return e;
          if (count < kWorkListMax)
            work[count++] = r;
          else
            overflow = true;
        }
    int first = 0;
    if (mainrow && insert) {
      if (const int16_t e = pending(this, slotof(mainrow)->insert(this, mainrow, wait, 0))) return e;
      first = 1;
    }
    for (int i = first; i < count; ++i)
      if (const int16_t e = pending(this, slotof(work[i])->update(this, work[i], wait))) return e;
    if (overflow)
      for (tqclf* head : table->b)
        for (tqclf* c = head; c; c = c->next)
          for (crbtype* r = c->rows(); r; r = r->clfnext()) {
            if (!eligible(r) || !r->isaltered()) continue;
            if (const int16_t e = pending(this, slotof(r)->update(this, r, wait))) return e;
          }
  } else if (mainrow) {
    const int16_t e = insert ? slotof(mainrow)->insert(this, mainrow, wait, 0) : slotof(mainrow)->update(this, mainrow, wait);
    return pending(this, e);
  }
  return 0;
}

int16_t tqtrans::loadparents(fldfnxn& ref, uchar wait) {
  crbtype* row = nullptr;
  if (const int16_t r = recordrow(this, ref, row, 1, 1, kDmdReadOnly)) return r;
  tqslot* slot = slotof(row);
  if (!slot->resolveconns(this, ref.loc)) return geterr();
  for (short i = 1; i <= slot->conncount(); ++i) {
    tqslot* parent = slot->connected(i);
    tqclf* clf = nullptr;
    // A stack's transaction without a client of its own is the program's.
    if (!parent || !parent->findclf(this, row->getchan(), clientof(this), ref.loc.app, clf) || !clf) continue;
    crbtype* prow = nullptr;
    if (!clf->getcrb(this, row->getchan(), prow, 0, 1, 0, 0) || !prow) continue;
    // The owner is named by its sequence number: its place is found through
    // the sequence index now and its data read when a field is first asked
    // for. A record with no owner (0), or an owner that is gone, leaves the
    // parent's buffer empty.
    const int32_t seq = row->getsfval(static_cast<short>(-(i + 1)));
    prow->recset(0);
    if (seq != 0) {
      prow->putsfval(-1, seq);
      prow->recset(1);
      prow->setdatavalid(0);
      parent->checkdval(this, prow, 1);
    }
    // An owner that cannot be locked is the command's failure, not success.
    if (shouldlock(prow) && !prow->reclock(this, wait, 0, 0)) return geterr() ? geterr() : kErrClientLocked;
  }
  return 0;
}

bool tqtrans::nextparent(fldfnxn& ref, int32_t& fileno) {
  crbtype* row = nullptr;
  if (!getcrb(ref, row, 0, 1, 0) || !row || !slotof(row)) {
    fileno = 0;
    return false;
  }
  tqslot* slot = slotof(row);
  if (!slot->resolveconns(this, ref.loc)) {
    fileno = 0;
    return false;
  }
  bool take = fileno == 0;
  for (short i = 1; i <= slot->conncount(); ++i) {
    tqslot* parent = slot->connected(i);
    tqclf* clf = nullptr;
    if (!parent || !parent->findclf(this, row->getchan(), clientof(this), ref.loc.app, clf) || !clf) continue;
    if (take) {
      fileno = clf->fileno();
      return true;
    }
    take = clf->fileno() == fileno;
  }
  fileno = 0;
  return false;
}

int32_t tqtrans::BlobCommand(fpmode mode, fldfnxn& ref, int32_t pos, int32_t len, uchar flag, handle* data,
                             short& err) {
  err = 0;
  crbtype* row = nullptr;
  if (!getcrb(ref, row, 1, 0, 0) || !row) return 0;
  return row->blobCommand(mode, ref.getxn1(), pos, len, flag, data, err);
}

int32_t tqtrans::GetMaxBinLen(fldfnxn& ref, short& err) {
  err = 0;
  crbtype* row = nullptr;
  if (!getcrb(ref, row, 1, 0, 0) || !row) return 0;
  const short xn = ref.getxn1();
  if (slotof(row)) {
    const int32_t n = row->diskSize(xn, err);
    if (n > 0 || err) return n;
  }
  return row->binsize(xn);
}
