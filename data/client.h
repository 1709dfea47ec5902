#pragma once
// The data-manager client: the program's own client of the data manager,
// its lists of channels and transactions and its file-class instances
// (data/dmclient.cpp; data/dmclient.h is the interface callers use). The
// settings values read of it (date display formats, significant digits)
// are its base, the value layer's clientsettings.

#include <cstdint>

#include "core/iface/clientsettings.h"
#include "core/text/strxxx.h"

using ffttype = int32_t;
class fldfnxn;
class qfile;
class rdeftype;
class tqappfile;
class tqchan;
class tqclf;
class tqcSstack;
class tqdmanager;
class tqtrans;
struct filevref_struct;
struct locptype;
using dmdtype = int32_t;

// A client of the data manager: one user of the data files (the program
// itself, a task, a remote client). Clients of a data manager are made and
// ended by it (addclient, delclient); dmclient is the program's own.
class tqclient : public clientsettings {
 public:
  tqclient();
  explicit tqclient(tqdmanager* man);
  virtual ~tqclient() = default;
  tqclient(const tqclient&) = delete;
  tqclient& operator=(const tqclient&) = delete;

  // Ends the client's work before it is deleted: its transactions leave
  // its list (their owners delete them) and its channels close.
  virtual void destruct();

  tqdmanager* manager() const { return mManager; }
  tqclient* next() const { return mNext; }
  // Head of the client's list of channels (kept by the channels).
  tqchan*& chans() { return mChans; }
  // Head of the client's list of transactions (kept by addtrans, deltrans
  // and the transactions themselves).
  tqtrans*& transs() { return mTrans; }

  // --- transactions (data/dmclient.cpp) ---
  // Makes a transaction of the client on a stack with a parent (null for a
  // base transaction): 0, or 1109 when no memory is left (out null).
  short addtrans(tqtrans*& out, tqcSstack* stack, tqtrans* parent);
  short deltrans(tqtrans* trans);
  // Finishes every transaction without writing (records released, files
  // flushed), then cleans it up.
  void cleanup();

  // --- channels ---
  // Opens a data file and adds a channel (a 1276 with the first flag set
  // opens again with it clear): 0 or an error code.
  short addchan(tqchan*& out, const strxxx& name, const filevref_struct& folder, uchar flag1, uchar flag2,
                uchar flag3, qfile* file);
  // Deletes the channel's buffers, then the channel; 0.
  short delchan(tqtrans* trans, tqchan* chan);
  short setoneuser(tqchan* chan);
  short clearoneuser(tqchan* chan, uchar flag);

  // --- file-class instances ---
  short addclf(tqclf*& out, tqappfile* lib, int32_t fileno, tqcSstack* stack, dmdtype mode, int32_t requested,
               tqappfile* reqlib);
  short delclf(tqclf* clf);
  // The instance of a file number seen from a transaction, made where the
  // file-number map says so; null when there is none.
  tqclf* findclf(tqtrans* trans, const locptype& loc, int32_t fileno);
  // The first instance of the transaction's stack with a name.
  tqclf* findclf(tqtrans* trans, const strxxx& name);
  // The instance after cursor visible from the stack for the location
  // (null cursor: the first); false at the end.
  bool nextclf(tqcSstack* stack, const locptype& loc, tqclf*& cursor);
  // Declares a file number with a class name, mode (4 removes, 15 keeps),
  // channel (null keeps) and fixed flag; 0.
  short setfileno(tqtrans* trans, const locptype& loc, int32_t fileno, const strxxx& name, dmdtype mode,
                  tqchan* chan, uchar fixed);
  void delfileno(tqtrans* trans, const locptype& loc, int32_t fileno);
  void setfilechan(tqtrans* trans, const locptype& loc, int32_t fileno, tqchan* chan, uchar fixed);
  // The instance's channel (null and 0 when no instance); answers the fixed
  // flag.
  uchar getfilechan(tqtrans* trans, const locptype& loc, int32_t fileno, tqchan*& chan, uchar& fixed);
  void setfilechanall(tqtrans* trans, tqappfile* lib, tqchan* from, tqchan* to, uchar withfixed, uchar replacefixed,
                      uchar newfixed, uchar allfiles);
  // Deletes the buffers bound to a slot number of a channel's data file on
  // every stack; the buffers of one instance on a channel; and the buffers
  // on a channel that is being closed (see data/dmclient.h).
  void deletecrb(int32_t slotno, tqchan* chan);
  void deletecrb(tqtrans* trans, const locptype& loc, int32_t fileno, tqchan* chan);
  void deletechancrb(tqtrans* trans, tqchan* chan);
  bool getffmt(tqtrans* trans, const locptype& loc, int32_t fileno, rdeftype*& def);
  void ffmtchanged(tqtrans* trans, const locptype& loc, int32_t fileno);
  bool purgeclfrdef(int32_t bytes);
  // Deletes every instance of a library (every stack), of a stack.
  void closeapp(tqappfile* lib);
  void closestack(tqcSstack* stack);
  // The built-in variable files as memory-only instances without a
  // library, over the client's own definitions: the hash variables of a
  // stack (file 100, one buffer; null without memory), and the constants
  // (123) and event parameters (119) of the main stack (made when missing).
  tqclf* fnhashinit(tqcSstack* stack);
  void fnconstantinit();

 private:
  friend class tqdmanager;
  tqdmanager* mManager = nullptr;
  tqclient* mNext = nullptr;
  tqchan* mChans = nullptr;
  tqtrans* mTrans = nullptr;
};

// The program's client object: made when the program is loaded and kept
// until it ends. Only touched by the stack that holds the execution turn
// (see threadCritical).
extern tqclient dmclient;
