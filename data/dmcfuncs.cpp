// The flat client functions of the client layer: each finds its target
// (the calling thread's current transaction, the client, a channel) and
// forwards to it, with the few rules of their own the functions have.

#include "core/data/crbtype.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/util/fldfnxn.h"
#include "data/dbase.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/dmclientpriv.h"
#include "data/tqchan.h"
#include "data/tqslot.h"
#include "data/vartables.h"

namespace {

// Looked up afresh on each call, because the current transaction belongs to the calling thread. It
// can be null, which is why callers either test it or hand it to clientof, which also has to cope
// with null.
tqtrans* curr() { return threadDMvars::current().currtrans; }

// The simple form of a reference: location and file number.
bool simpleof(fldfnxn& ref, locptype& loc, int32_t& fn) {
  // getsimplefnxn also yields a field number and a channel; both are dropped here. On false, loc
  // and fn must not be relied on.
  int16_t xn = 0;
  tqchan* chan = nullptr;
  return ref.getsimplefnxn(loc, fn, xn, chan);
}

}  // namespace

// Returns null when there is no instance, and callers in this file test for that. The lookup goes
// through the client even when the thread has no current transaction.
tqclf* dmcFindclf(const locptype& loc, int32_t fileno) {
  tqtrans* t = curr();
  return clientof(t)->findclf(t, loc, fileno);
}

short dmcSetfileno(const locptype& loc, int32_t fileno, const strxxx& name, dmdtype mode, tqchan* chan,
                   uchar fixed) {
  tqtrans* t = curr();
  return clientof(t)->setfileno(t, loc, fileno, name, mode, chan, fixed);
}

uchar dmcGetfilechan(const locptype& loc, int32_t fileno, tqchan*& chan, uchar& fixed) {
  tqtrans* t = curr();
  return clientof(t)->getfilechan(t, loc, fileno, chan, fixed);
}

tqchan* dmcReadchan(const fldfnxn& ref) {
  // File number 0 names no file, so no instance is looked up. Without an instance the reference's
  // own channel is the answer; with one, the instance decides which channel stands for ref.chan.
  tqclf* c = ref.fn != 0 ? dmcFindclf(ref.loc, ref.fn) : nullptr;
  return c ? c->readchan(ref.chan) : ref.chan;
}

void dmcSetfilechan(const locptype& loc, int32_t fileno, tqchan* chan, uchar fixed) {
  tqtrans* t = curr();
  clientof(t)->setfilechan(t, loc, fileno, chan, fixed);
}

void dmcSetfilechanall(tqappfile* lib, tqchan* from, tqchan* to, uchar withfixed, uchar replacefixed,
                       uchar newfixed, uchar allfiles) {
  tqtrans* t = curr();
  clientof(t)->setfilechanall(t, lib, from, to, withfixed, replacefixed, newfixed, allfiles);
}

void dmcDeletechancrb(tqchan* chan) {
  tqtrans* t = curr();
  clientof(t)->deletechancrb(t, chan);
}

void dmcDeletecrb(const locptype& loc, int32_t fileno, tqchan* chan) {
  tqtrans* t = curr();
  clientof(t)->deletecrb(t, loc, fileno, chan);
}

// Works by slot number, so unlike the other overload it passes no transaction on; the current one
// only serves to pick the client.
void dmcDeletecrb(int32_t slotno, tqchan* chan) { clientof(curr())->deletecrb(slotno, chan); }

crbtype* dmcGetcrb(fldfnxn& ref) {
  tqtrans* t = curr();
  crbtype* row = nullptr;
  // No current transaction and a failed getcrb both come back as null, so callers cannot tell the
  // two apart.
  if (!t || !t->getcrb(ref, row, 1, 0, 0)) return nullptr;
  return row;
}

clfinfotype* dmcGetclfinfo(fldfnxn& ref) {
  locptype loc{};
  int32_t fn = 0;
  if (!simpleof(ref, loc, fn)) return nullptr;
  tqclf* c = dmcFindclf(loc, fn);
  // The address is that of the object findstate refers to, not of a copy, so changes through the
  // pointer reach the shared state.
  return c ? &c->findstate() : nullptr;
}

short dmcGetdmd(fldfnxn& ref, dmdtype& mode, uchar keepdefault) {
  // Set before anything can fail: a reference that does not resolve still returns 0, with
  // kDmdMemory as the mode.
  mode = kDmdMemory;
  locptype loc{};
  int32_t fn = 0;
  if (!simpleof(ref, loc, fn)) return 0;
  // The instance is found as every transaction finds it; outside one (an
  // IDE command, a start-up task) that is the main stack's, so the mode of
  // a file on a data file does not turn into memory for want of one.
  dmdof(curr(), loc, fn, mode, keepdefault);
  return 0;
}

bool dmcGetfilename(fldfnxn& ref, strxxx& name) {
  name.clear();
  locptype loc{};
  int32_t fn = 0;
  int16_t xn = 0;
  tqchan* chan = nullptr;
  // The name is looked up only once the reference has resolved, since loc and fn mean nothing
  // before that.
  return ref.getsimplefnxn(loc, fn, xn, chan) && vtGetfilename(loc, fn, name);
}

short dmcSetdmd(fldfnxn& ref, dmdtype mode, uchar wait) {
  locptype loc{};
  int32_t fn = 0;
  if (!simpleof(ref, loc, fn)) return 0;
  if (tqtrans* t = curr()) return t->setdmd(loc, fn, mode, wait);
  // Outside a transaction (an IDE command, a start-up task) the change is
  // made on the main stack's instance, in a transaction of its own: asked
  // to change a mode, the call does not answer success having done nothing.
  ttrans own(1);
  // The error must be checked before own.trans() is used. The transaction lives until own goes out
  // of scope, which is after setdmd has produced its result.
  if (own.err()) return own.err();
  return own.trans()->setdmd(loc, fn, mode, wait);
}

bool dmcIsReadOnly(fldfnxn& ref) {
  crbtype* row = dmcGetcrb(ref);
  // A missing buffer or a buffer without a slot counts as read-only, so true does not prove that a
  // record is loaded. The cast requires that the slot is a tqslot.
  return !row || !row->getslot() || static_cast<tqslot*>(row->getslot())->isReadOnly();
}

void dmcFfmtchanged(const locptype& loc, int32_t fileno) {
  // Numbers 1 to 99 and 256 to 1073737727 count as class numbers; zero, negatives and 100 to 255
  // do not. So 99 is announced to every stack, while 100 is announced to the current transaction
  // alone.
  const bool classnumber = (fileno >= 1 && fileno <= 99) || (fileno >= 256 && fileno <= 1073737727);
  tqtrans* t = curr();
  tqclient* client = clientof(t);
  if (!classnumber) {
    client->ffmtchanged(t, loc, fileno);
    return;
  }
  // A class number reaches the buffers of every stack: each stack's own
  // transactions hold its buffers.
  for (tqtrans* each = client->transs(); each; each = each->nexttrans())
    if (!each->parent()) client->ffmtchanged(each, loc, fileno);
  // The loop reaches only parentless transactions in this client's list. One more call is needed
  // when there is no current transaction, or when it belongs to another client and so was not in
  // that list. A nested transaction of this client gets no call of its own; its stack is covered
  // by the parentless one.
  if (!t || t->client() != client) client->ffmtchanged(t, loc, fileno);
}

// ---------------------------------------------------------------------------
// Fields

int16_t dmcGetfastfval(short index, fldfnxn& ref, fldval& out) {
  tqtrans* t = curr();
  // With no transaction there are no buffers to read, which is reported as kErrNoCurrentRecord.
  // The find, next, update and delete calls below follow the same rule.
  return t ? t->getfastfval(index, ref, out) : kErrNoCurrentRecord;
}

void dmcClearsval(fldfnxn& ref) {
  if (tqtrans* t = curr()) t->clearsval(ref);
}

void dmcClearcrb(fldfnxn& ref) {
  if (tqtrans* t = curr()) t->clearcrb(ref);
}

// ---------------------------------------------------------------------------
// Finds and records

int16_t dmcSinglefind(fldfnxn& ref, uchar wait, fldval* value, uchar indexonly) {
  tqtrans* t = curr();
  return t ? t->singlefind(ref, wait, value, indexonly) : kErrNoCurrentRecord;
}

int16_t dmcSinglenext(fldfnxn& ref, uchar wait, uchar previous, uchar indexonly,
                      uchar (*keytest)(cdeftype&, uchar*)) {
  tqtrans* t = curr();
  return t ? t->singlenext(ref, wait, previous, indexonly, keytest) : kErrNoCurrentRecord;
}

bool dmcTestfind(fldfnxn& ref, uchar ignoreunchanged) {
  tqtrans* t = curr();
  return t && t->testfind(ref, ignoreunchanged);
}

int16_t dmcRsnfind(fldfnxn& ref, uchar previous, uchar wait, int32_t& seq) {
  tqtrans* t = curr();
  return t ? t->rsnfind(ref, previous, wait, seq) : kErrNoCurrentRecord;
}

bool dmcGetfilptr(fldfnxn& ref, filptr& pos) {
  tqtrans* t = curr();
  if (!t) {
    // Reset so that a caller without a transaction does not go on with a stale position.
    pos = filptr{};
    return false;
  }
  return t->getfilptr(ref, pos);
}

int16_t dmcSetfilptr(fldfnxn& ref, const filptr& pos, uchar wait) {
  tqtrans* t = curr();
  return t ? t->setfilptr(ref, pos, wait) : kErrNoCurrentRecord;
}

int32_t dmcGetcrbseqn(fldfnxn& ref, uchar onlyread) {
  tqtrans* t = curr();
  return t ? t->getcrbseqn(ref, onlyread) : 0;
}

bool dmcGetcrbstatus(fldfnxn& ref, uchar& hasrecord, uchar& altered, int32_t& count) {
  tqtrans* t = curr();
  // The outputs are zeroed before the transaction is tested, so they read as no record, unaltered,
  // count 0 when there is none.
  hasrecord = altered = 0;
  count = 0;
  return t && t->getcrbstatus(ref, hasrecord, altered, count);
}

int16_t dmcDeleterec(fldfnxn& ref, uchar wait) {
  tqtrans* t = curr();
  return t ? t->deleterec(ref, wait) : kErrNoCurrentRecord;
}

int16_t dmcUpdaterec(uchar insert, fldfnxn& ref, uchar wait, int32_t seq, uchar useseq) {
  tqtrans* t = curr();
  return t ? t->updaterec(insert, ref, wait, seq, useseq) : kErrNoCurrentRecord;
}

int16_t dmcUpdateall(uchar insert, fldfnxn& main, uchar wait) {
  tqtrans* t = curr();
  return t ? t->updateall(insert, main, wait) : kErrNoCurrentRecord;
}

int16_t dmcLoadparents(fldfnxn& ref, uchar wait) {
  tqtrans* t = curr();
  return t ? t->loadparents(ref, wait) : kErrNoCurrentRecord;
}

bool dmcNextparent(fldfnxn& ref, fldfnxn& parent) {
  tqtrans* t = curr();
  // parent is both input and output: its file number tells nextparent where to go on from. To walk
  // the parents, pass the same parent again until false comes back; at that point it still holds
  // the last one found.
  int32_t fn = parent.fn;
  if (!t || !t->nextparent(ref, fn)) return false;
  parent.set1(qnil);
  parent.set(ref.loc, fn, 0);
  return true;
}

int32_t dmcBlobCommand(fpmode mode, fldfnxn& ref, int32_t pos, int32_t len, uchar flag, handle* data, short& err) {
  tqtrans* t = curr();
  // Cleared first, so without a transaction the result is 0 with err 0, and a zero length alone
  // does not signal an error.
  err = 0;
  return t ? t->BlobCommand(mode, ref, pos, len, flag, data, err) : 0;
}

int32_t dmcGetMaxBinLen(fldfnxn& ref, short& err) {
  tqtrans* t = curr();
  err = 0;
  return t ? t->GetMaxBinLen(ref, err) : 0;
}

// ---------------------------------------------------------------------------
// Transactions

short dmcPreptrans(uchar wait) {
  tqtrans* t = curr();
  // Having no transaction counts as success here, unlike in the record functions: there is nothing
  // to prepare.
  return t ? t->prepare(wait) : 0;
}

short dmcPreptrans(fldfnxn& ref, uchar wait, uchar* vanished) {
  tqtrans* t = curr();
  // Without a transaction vanished is never written, so the caller has to give it a starting
  // value.
  return t ? t->prepare(ref, wait, vanished) : 0;
}

short dmcFinishtrans(uchar write, uchar keepprepared) {
  // Callers that do not choose get the calling thread's own flushdata setting.
  return dmcFinishtrans(write, keepprepared, threadGMvars::current().flushdata);
}

short dmcFinishtrans(uchar write, uchar keepprepared, uchar flush) {
  tqtrans* t = curr();
  if (!t) return 0;
  // Without flush the commit syncs nothing at all (see setunflushed).
  t->setunflushed(flush ? 0 : 1);
  const short result = t->finish(write, keepprepared, flush);
  // Lifted whatever finish returned, so that the setting covers this one commit and does not carry
  // over to the next. The transaction is used again here, so finish must not destroy it.
  t->setunflushed(0);
  return result;
}

void dmcFlushtrans() {
  if (tqtrans* t = curr()) t->flushall(1);
}

short dmcFlushunsynced() {
  // An error does not stop the loop: every data file gets its turn and the first error is kept.
  // Results of 0, 5 and 7 from three files return 5, with all three attempted.
  short first = 0;
  if (!gman) return 0;
  for (tqdbase* db = gman->firstdbase(); db; db = db->nextdbase())
    if (const short err = db->flushunsynced(); err && !first) first = err;
  return first;
}

bool dmcTransprepared() {
  tqtrans* t = curr();
  return t && t->prepared();
}

// ---------------------------------------------------------------------------
// Channels

bool dmcIsvalid(tqchan* chan) {
  if (!chan) return false;
  // Only addresses are compared and chan itself is never dereferenced, so a pointer to a channel
  // that has since been closed may be passed in.
  for (tqchan* ch = clientof(curr())->chans(); ch; ch = ch->nextchan())
    if (ch == chan) return true;
  return false;
}

tqchan* dmcNextchan(tqchan* chan, uchar) {
  // Every channel is a user channel until channels carry the flag.
  return chan ? chan->nextchan() : clientof(curr())->chans();
}

short dmcOpen(tqchan*& out, const strxxx& name, const filevref_struct& folder, uchar flag1, uchar flag2, uchar flag3,
              qfile* file) {
  return clientof(curr())->addchan(out, name, folder, flag1, flag2, flag3, file);
}

short dmcClose(tqchan* chan) { return clientof(curr())->delchan(curr(), chan); }

void dmcDelclfno(const locptype& loc, int32_t fileno) {
  tqtrans* t = curr();
  clientof(t)->delfileno(t, loc, fileno);
}

namespace {
// One hook for the whole process, not one per thread; it stays null until dmcSetsqltextline
// installs a function.
dmsqltextline sSqlTextLine = nullptr;
}  // namespace

void dmcSetsqltextline(dmsqltextline fn) { sSqlTextLine = fn; }

int16_t tqtrans::sendremote(const locptype& loc, short kind, uchar* bytes, int32_t len) {
  // With no hook installed nothing is sent and the answer is 0, the same value dmcSendremote gives
  // when there is no current transaction.
  return sSqlTextLine ? sSqlTextLine(this, loc, kind, bytes, len) : static_cast<int16_t>(0);
}

int16_t dmcSendremote(const locptype& loc, short kind, uchar* bytes, int32_t len) {
  tqtrans* t = curr();
  return t ? t->sendremote(loc, kind, bytes, len) : static_cast<int16_t>(0);
}
