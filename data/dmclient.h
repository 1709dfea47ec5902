#pragma once
// The data manager's client layer as callers use it: file-class instances
// found by location and file number with their current record buffers and
// data modes, the finds and record operations on those buffers, and the
// transactions of the method stacks with their scopes. Every function works
// in the calling thread's current transaction (threadDMvars::currtrans) and
// on the client of that transaction (the program's dmclient when it has
// none). The classes behind it are declared lower down: tqclf
// (core/iface/tqclf.h), tqtrans (core/iface/tqtrans.h), tqclient
// (core/iface/client.h).
//
// File numbers: 1-99 and 256 up are file classes of the location's library
// (an instance per stack; another stack mirrors the main stack's declared
// one with buffers of its own); 100-117 and 124 the hash variables; 119
// event parameters; 121, 125, 126, 127 class, task, instance and local
// variables; 123 constants. Variables are kept by the variable tables
// (data/vartables.h) until a file number has an instance here.
//
// Typical use by a caller that walks a file through an index:
//
//   dmcSetfileno(loc, 5, name, kDmdReadWrite, chan, 1);   // declare file 5
//   fldfnxn code;  code.set(loc, 5, 2);                   // field 2 of it
//   int16_t r = dmcSinglefind(code, 0, &value, 0);        // 21 exact, 0 other, 22 none
//   while (r == 0 || r == 21) { dmcGetfval(code, ...); r = dmcSinglenext(code, 0, 0, 0, nullptr); }
//   crbtype* row = dmcGetcrb(code);                        // the current record buffer

#include <cstdint>

#include "core/iface/tqtrans.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/tqclf.h"
#include "platform/types.h"

class cdeftype;
class crbtype;
class rdeftype;
struct filptr;
struct finfotype;


// --- result codes of the client layer ---
inline constexpr int16_t kErrClientNoMemory = 1109;
inline constexpr int16_t kErrClientLocked = 1028;
inline constexpr int16_t kErrNoCurrentRecord = 1232;  // no buffer, or not bound to a data file
inline constexpr int16_t kErrClientReadOnly = 1593;
inline constexpr int16_t kErrFieldNotIndexed = 8142;
inline constexpr int16_t kErrNotDataFileMode = 8150;
inline constexpr int16_t kErrNotFieldReference = 8176;

// --- method stacks ---
// Names the main stack (its table holds the global instances); a null
// stack means the main stack everywhere below. The engine calls it when
// the main stack is made.
void dmcSetmainstack(tqcSstack* stack);
tqcSstack* dmcMainstack();
// The number of lock waits (a third of a second each) a prepare with wait
// makes before it ends with 1028; answers the previous number.
int32_t dmcSetlockwait(int32_t waits);

// --- instances and buffers ---
// The instance of a reference's file seen from the current transaction;
// null when none.
tqclf* dmcFindclf(const locptype& loc, int32_t fileno);
// Declares file number fileno at loc as the class name in a mode on a
// channel (null: none, or keep the one it has); see tqclient::setfileno.
short dmcSetfileno(const locptype& loc, int32_t fileno, const strxxx& name, dmdtype mode, tqchan* chan,
                   uchar fixed);
// Removes the instance of a file number (dmcDelfileno, data/dmcparms.h,
// calls it for the file classes).
void dmcDelclfno(const locptype& loc, int32_t fileno);
uchar dmcGetfilechan(const locptype& loc, int32_t fileno, tqchan*& chan, uchar& fixed);
// The channel a file reference reads through (tqclf::readchan): the data
// file its class is bound fixed to, else the one it names, else its
// class's; the one it names when the file has no instance.
tqchan* dmcReadchan(const fldfnxn& ref);
void dmcSetfilechan(const locptype& loc, int32_t fileno, tqchan* chan, uchar fixed);
void dmcSetfilechanall(tqappfile* lib, tqchan* from, tqchan* to, uchar withfixed, uchar replacefixed,
                       uchar newfixed, uchar allfiles);
void dmcDeletechancrb(tqchan* chan);
void dmcDeletecrb(const locptype& loc, int32_t fileno, tqchan* chan);
void dmcDeletecrb(int32_t slotno, tqchan* chan);
// The current record buffer of a reference's file (made when missing);
// null when none.
crbtype* dmcGetcrb(fldfnxn& ref);
clfinfotype* dmcGetclfinfo(fldfnxn& ref);
short dmcGetdmd(fldfnxn& ref, dmdtype& mode, uchar keepdefault);
// The name of the file class a reference's file number names; false, name
// empty, when it names none.
bool dmcGetfilename(fldfnxn& ref, strxxx& name);
short dmcSetdmd(fldfnxn& ref, dmdtype mode, uchar wait);
// True unless the file has a buffer bound to a slot that is not read-only.
bool dmcIsReadOnly(fldfnxn& ref);
void dmcFfmtchanged(const locptype& loc, int32_t fileno);

// --- untokenised SQL text lines ---
// What the built-in SQL engine does with a text line through a transaction
// (installed by the engine once it has channels; null: no channel can be
// current, so a line changes nothing).
using dmsqltextline = int16_t (*)(tqtrans* tr, const locptype& loc, short kind, uchar* bytes, int32_t len);
void dmcSetsqltextline(dmsqltextline fn);
// tqtrans::sendremote of the current transaction.
int16_t dmcSendremote(const locptype& loc, short kind, uchar* bytes, int32_t len);

// --- fields (see tqtrans in core/iface/tqtrans.h; storing values and
// chains is in data/dmcparms.h) ---
int16_t dmcGetfastfval(short index, fldfnxn& ref, fldval& out);
void dmcClearsval(fldfnxn& ref);
void dmcClearcrb(fldfnxn& ref);

// --- finds and record operations (results as tqtrans's) ---
int16_t dmcSinglefind(fldfnxn& ref, uchar wait, fldval* value, uchar indexonly);
int16_t dmcSinglenext(fldfnxn& ref, uchar wait, uchar previous, uchar indexonly,
                      uchar (*keytest)(cdeftype&, uchar*));
bool dmcTestfind(fldfnxn& ref, uchar ignoreunchanged);
int16_t dmcRsnfind(fldfnxn& ref, uchar previous, uchar wait, int32_t& seq);
bool dmcGetfilptr(fldfnxn& ref, filptr& pos);
int16_t dmcSetfilptr(fldfnxn& ref, const filptr& pos, uchar wait);
int32_t dmcGetcrbseqn(fldfnxn& ref, uchar onlyread);
bool dmcGetcrbstatus(fldfnxn& ref, uchar& hasrecord, uchar& altered, int32_t& count);
int16_t dmcDeleterec(fldfnxn& ref, uchar wait);
int16_t dmcUpdaterec(uchar insert, fldfnxn& ref, uchar wait, int32_t seq, uchar useseq);
int16_t dmcUpdateall(uchar insert, fldfnxn& main, uchar wait);
int16_t dmcLoadparents(fldfnxn& ref, uchar wait);
bool dmcNextparent(fldfnxn& ref, fldfnxn& parent);
int32_t dmcBlobCommand(fpmode mode, fldfnxn& ref, int32_t pos, int32_t len, uchar flag, handle* data, short& err);
int32_t dmcGetMaxBinLen(fldfnxn& ref, short& err);

// --- transactions of the calling stack ---
// Makes the base and second transactions of the calling thread's stack
// when it has none (stack null: the main stack); 0 or 1109.
short dmcConnectstack(tqcSstack* stack);
// Forgets (and deletes) them.
void dmcDisconnectstack();
// Current and active become the base transaction; a temporary one goes.
void dmcCleanupstack();
short dmcBegintemptrans(uchar onmain);
void dmcEndtemptrans();
short dmcPreptrans(uchar wait);
short dmcPreptrans(fldfnxn& ref, uchar wait, uchar* vanished = nullptr);
// Finishes the current transaction (write, keep prepared, flush); the
// first form flushes as the stack's runtime variables say (flushdata).
short dmcFinishtrans(uchar write, uchar keepprepared);
short dmcFinishtrans(uchar write, uchar keepprepared, uchar flush);
// Flushes the segment files of every open data file.
void dmcFlushtrans();
bool dmcTransprepared();

// --- channels ---
bool dmcIsvalid(tqchan* chan);
tqchan* dmcNextchan(tqchan* chan, uchar useronly);
short dmcOpen(tqchan*& out, const strxxx& name, const filevref_struct& folder, uchar flag1, uchar flag2, uchar flag3,
              qfile* file);
short dmcClose(tqchan* chan);

// --- scopes ---
// A private transaction of the calling thread's stack (on the main stack
// with onmain) whose parent is the thread's base transaction. No memory
// leaves it without a transaction: err() says so and settrans over it does
// nothing.
class ttrans {
 public:
  explicit ttrans(uchar onmain = 0);
  ~ttrans();
  ttrans(const ttrans&) = delete;
  ttrans& operator=(const ttrans&) = delete;
  tqtrans* trans() const { return mTrans; }
  short err() const { return mErr; }

 private:
  tqtrans* mTrans = nullptr;
  short mErr = 0;
};

// Makes a transaction the thread's current and active one while it lives;
// at its end a pending error is taken (dmcDataerr(27)) and the saved
// transactions come back.
class settrans {
 public:
  explicit settrans(const ttrans& t) : settrans(t.trans()) {}
  explicit settrans(tqtrans* t);
  ~settrans();
  settrans(const settrans&) = delete;
  settrans& operator=(const settrans&) = delete;
  // What the pending error mapped to when the scope ended is reported
  // through the runtime's error code; the code of 100 or more it gave last
  // (for the caller and tests).
  static int16_t lastshown();

 private:
  tqtrans* mSavedCurr = nullptr;
  tqtrans* mSavedActive = nullptr;
  bool mSet = false;
};
