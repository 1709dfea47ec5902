// Field access through file-class instances: reading, storing, pointers,
// types and chains of the fields of a file number that has an instance,
// the buffer lookups of a transaction, data modes and clearing buffers.
// File numbers with no instance (the variables of every scope, hash
// variables, constants, event parameters and file classes declared only to
// the variable tables) are answered by the variable tables, as before.

#include <new>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/dmclientpriv.h"
#include "data/dmfieldpriv.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "data/vartables.h"

namespace {

constexpr short kChainDepthMax = 20;
thread_local short tChainDepth = 0;

// A value for a field with no buffer: empty of the type asked for.
void emptyof(fldval& out, ffttype t, short sub) {
  out.setempty(t == fftAnyChar ? kCharacter : t, sub == 255 ? 0 : sub);
}

}  // namespace

bool clfref(tqtrans* trans, fldfnxn& ref, clfhit& hit) {
  if (gClfCount.load(std::memory_order_relaxed) == 0) return false;
  // Variables are answered by the variable tables (data/vartables.cpp),
  // which reach the built-in instances themselves.
  if (!ref.item && ref.fn >= 100 && ref.fn <= 127) return false;
  if (!ref.getsimplefnxn(hit.loc, hit.fn, hit.xn, hit.chan)) return false;
  hit.clf = clientof(trans)->findclf(trans, hit.loc, hit.fn);
  return hit.clf != nullptr;
}

bool clfrow(tqtrans* trans, clfhit& hit, crbtype*& row, uchar check, uchar own, uchar nocreate) {
  row = nullptr;
  if (hit.clf->mode() == kDmdClosed) return false;
  return hit.clf->getcrb(trans, hit.chan, row, check, own, 0, nocreate) && row;
}

// ---------------------------------------------------------------------------
// Values

bool clfgetfval(tqtrans* trans, fldfnxn& ref, ffttype t, short sub, fldval& out, int16_t& result) {
  clfhit hit;
  if (!clfref(trans, ref, hit)) return false;
  result = 0;
  crbtype* row = nullptr;
  if (hit.xn == 0 || !clfrow(trans, hit, row, 1, 0, 0)) {
    emptyof(out, t, sub);
    return true;
  }
  row->getfval(hit.xn, t, sub, out, 0, &hit.loc);
  return true;
}

bool clfputfval(tqtrans* trans, fldfnxn& ref, fldval& v, uchar convert, int16_t& result) {
  clfhit hit;
  if (!clfref(trans, ref, hit)) return false;
  crbtype* row = nullptr;
  // A value with no buffer to hold it is an error the caller gets: the
  // file is closed or no buffer can be made.
  if (!clfrow(trans, hit, row, 1, 0, 0)) {
    result = kErrNoCurrentRecord;
    return true;
  }
  result = 0;
  if (hit.xn == 0) return true;
  row->putfval(hit.xn, v, 0, convert, 0, &hit.loc);
  return true;
}

bool clfgetfvalp(tqtrans* trans, fldfnxn& ref, fldval*& out, uchar forwrite, bool& result) {
  clfhit hit;
  if (!clfref(trans, ref, hit)) return false;
  out = nullptr;
  crbtype* row = nullptr;
  if (hit.xn >= 1 && clfrow(trans, hit, row, 1, 0, 0)) row->getfvalp(hit.xn, out, forwrite, &hit.loc);
  result = out != nullptr;
  return true;
}

bool clfgetftyp(tqtrans* trans, fldfnxn& ref, finfotype& info, strxxx* classname, bool& result) {
  clfhit hit;
  if (!clfref(trans, ref, hit)) return false;
  if (classname) classname->clear();
  info = finfotype();
  rdeftype* def = nullptr;
  result = false;
  if (hit.xn < 1 || !hit.clf->getffmt(def) || !def || hit.xn > def->fldcnt()) return true;
  crbtype* row = nullptr;
  if (clfrow(trans, hit, row, 0, 0, 0))
    row->getftyp(hit.loc, hit.xn, info, 0);
  else
    def->getfinfo(hit.xn, info);
  if (classname && (info.type == kObject || info.type == fftObjectReference || info.type == kList ||
                    info.type == kRow))
    def->getclass(hit.xn, *classname, 0);
  result = true;
  return true;
}

bool clfgetchain(tqtrans* trans, fldfnxn& ref, fldfnxn& out, uchar follow, bool& result) {
  clfhit hit;
  if (!clfref(trans, ref, hit)) return false;
  crbtype* row = nullptr;
  if (hit.xn < 1 || !clfrow(trans, hit, row, 1, 0, 0) || !row->getchain(hit.loc, hit.xn, out, nullptr)) {
    out.set1(qnil);
    out.set(hit.loc, hit.fn, hit.xn);
    out.chan = ref.chan;
    result = false;
    return true;
  }
  // Followed at most 20 deep: a chain that loops ends there.
  if (follow && tChainDepth < kChainDepthMax) {
    ++tChainDepth;
    fldfnxn next;
    if (trans->getchain(out, next, 1)) out = next;
    --tChainDepth;
  }
  result = true;
  return true;
}

// ---------------------------------------------------------------------------
// The transaction's buffer lookups

bool tqtrans::putchain(fldfnxn& ref, fldfnxn& target) {
  clfhit hit;
  if (!clfref(this, ref, hit)) return vtPutchain(this, ref, target);
  crbtype* row = nullptr;
  return hit.xn >= 1 && clfrow(this, hit, row, 1, 0, 0) && row->putchain(hit.xn, target);
}

bool tqtrans::getcrb(const locptype& loc, tqchan* chan, int32_t fileno, crbtype*& row, uchar check, uchar own,
                     uchar noreorg) {
  row = nullptr;
  threadDMvars_activate(this);
  // The variables' buffers are made by the variable tables over the
  // definition they keep (in the group for local variables, with the class
  // for the others).
  const bool variables = fileno == 121 || fileno == 125 || fileno == 126 || fileno == 127;
  tqclf* c = gClfCount.load(std::memory_order_relaxed) && !variables ? clientof(this)->findclf(this, loc, fileno)
                                                                      : nullptr;
  if (!c) {
    row = vtGetcrb(this, loc, fileno);
    return row != nullptr;
  }
  if (c->mode() == kDmdClosed) return false;
  return c->getcrb(this, chan, row, check, own, noreorg, 0) && row;
}

bool tqtrans::getcrbnc(const locptype& loc, tqchan* chan, int32_t fileno, crbtype*& row, uchar check, uchar own,
                       uchar noreorg) {
  row = nullptr;
  threadDMvars_activate(this);
  tqclf* c = gClfCount.load(std::memory_order_relaxed) ? clientof(this)->findclf(this, loc, fileno) : nullptr;
  if (!c) return false;
  return c->getcrb(this, chan, row, check, own, noreorg, 1) && row;
}

bool tqtrans::getcrbnc(fldfnxn& ref, crbtype*& row, uchar check, uchar own, uchar noreorg) {
  row = nullptr;
  locptype loc{};
  int32_t fn = 0;
  int16_t xn = 0;
  tqchan* chan = nullptr;
  if (!ref.getsimplefnxn(loc, fn, xn, chan)) return false;
  return getcrbnc(loc, chan, fn, row, check, own, noreorg);
}

short tqtrans::setdmd(const locptype& loc, int32_t fileno, dmdtype mode, uchar wait) {
  tqclient* client = clientof(this);
  tqclf* c = client->findclf(this, loc, fileno);
  if (!c) return 0;
  if (mode == kDmdRemove) return client->delclf(c);
  return c->setdmd(this, mode, wait);
}

void tqtrans::getdmd(const locptype& loc, int32_t fileno, dmdtype& mode, uchar keepdefault) {
  dmdof(this, loc, fileno, mode, keepdefault);
}

void dmdof(tqtrans* trans, const locptype& loc, int32_t fileno, dmdtype& mode, uchar keepdefault) {
  if (tqclf* c = clientof(trans)->findclf(trans, loc, fileno)) {
    c->getdmd(trans, mode, keepdefault);
    return;
  }
  // Without an instance: the file's default, as an instance made now would
  // take it (a file class its own file mode, the variables memory).
  dmrGetdmd(trans ? trans->stack() : nullptr, loc.app, fileno, mode);
}

bool tqtrans::getfileslot(const locptype& loc, int32_t fileno, tqchan* chan, int32_t& slot) {
  slot = 0;
  crbtype* row = nullptr;
  if (!chan || !getcrb(loc, chan, fileno, row, 0, 0, 0) || !row || !row->getslot()) return false;
  auto* s = static_cast<tqslot*>(row->getslot());
  if (s->dbase() != chan->dbase()) return false;
  slot = s->number();
  return true;
}

void tqtrans::clearsval(fldfnxn& ref) {
  crbtype* row = nullptr;
  if (!getcrbnc(ref, row, 1, 1, 0) || !row) return;
  if (row->getslot() && !row->datavalid()) row->getslot()->checkdval(this, row, 0);
  row->sethasrecord(0);
  row->setcurrpos(filptr{});
  row->setaltered(1);
  row->deletefrags(0);
}

void tqtrans::clearcrb(fldfnxn& ref) {
  crbtype* row = nullptr;
  if (!getcrbnc(ref, row, 0, 0, 0) || !row) return;
  if (row->getslot())
    static_cast<tqslot*>(row->getslot())->readrec(this, row, filptr{}, 0);
  else
    row->recset(0);
}

int16_t tqtrans::getfastfval(short index, fldfnxn& ref, fldval& out) {
  crbtype* row = nullptr;
  if (getcrb(ref, row, 0, 1, 0) && row && !row->datavalid() && row->getslot()) {
    const int16_t xn = ref.getxn1();
    if (xn == -1 && row->hasrecord()) {
      out.setlong(row->seqno());
      return 0;
    }
    if (crbind* ib = row->getindex(static_cast<int32_t>(index)); ib && ib->index && row->currpos().segment) {
      filptr at = row->currpos();
      if (ib->index->getfastfval(this, at, xn, out)) return 0;
    }
  }
  return getfval(ref, fftAnyChar, 255, out);
}
