// The row of a data file's slot: made from the record definition stored with
// the slot (and a file class's own definition laid over it), bound to the
// slot and its indexes. Rows reach their slot only through core/iface/
// crbslot.h; this is the one place a row is made from the slot itself.

#include <new>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/locdata.h"
#include "core/util/interror.h"
#include "data/slotreorg.h"
#include "data/tqslot.h"
#include "platform/errors.h"

crbtype::crbtype(tqtrans* trans, tqslot* slot, short& err, rdeftype* classdef) {
  err = 0;
  if (!slot || slot->deleted()) {
    born();
    err = kErrDeletedSlot;
    gReportInternalError("dmcrb", 1, 0);
    return;
  }
  born();
  rdeftype* stored = nullptr;
  if (slot->catalogue(trans, stored)) {
    if (trans) trans->seterr(kErrCatalogueRead, 1);
    return;
  }
  // The records are laid out by the stored definition, field by field: a
  // class that has moved its fields to other places would read each value
  // under another field's name, so it reads nothing until the slot is
  // reorganised (which moves the values by name).
  if (classdef && stored && slotfieldsmoved(stored, classdef)) {
    delete stored;
    err = kErrFieldsMoved;
    return;
  }
  mNatOrder = gLOCdata().readNationalOrdering();
  mSlot = slot;
  mTrans = trans;
  mRdef = stored;
  mOwnsRdef = 1;
  if (classdef && mRdef) {
    rdeftype* copy = new (std::nothrow) rdeftype(err);
    if (!copy) merror();
    if (!err) err = copy->dup(mRdef);
    if (!err) err = mRdef->dupflds(classdef);
    if (err) {
      delete copy;
      return;
    }
    const short n = copy->fldcnt();
    for (short i = 1; i <= n; i++) {
      if (i > mRdef->fldcnt()) {
        mRdef->copyfld(i, copy, i);
        continue;
      }
      finfotype was, now;
      copy->getfinfo(i, was);
      mRdef->getfinfo(i, now);
      if (ffttodft(was.type, was.subtype) != ffttodft(now.type, now.subtype)) mRdef->setfinfo(i, was);
    }
    delete copy;
  }
  err = setflds();
  if (err) return;
  err = slot->checkcrbind(this);
  if (err) return;
  slot->addcrb(this);
  recset(0);
}
