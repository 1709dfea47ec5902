#pragma once
// A file-class instance: the run-time state of one file number for one
// method stack (its current record buffers, data mode, channel, record
// definition and the state of the find and next commands). Rows hold their
// instance and copy it from one another by pointer, and reach the list of
// rows it keeps through their own view (core/iface/clfview.h); the data
// manager's client layer defines it (data/dmclient.cpp) and makes instances
// (data/dmclient.h is the interface callers use).

#include <cstdint>
#include <memory>

#include "core/iface/datamodes.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "platform/types.h"

class crbtype;
class rdeftype;
class tqappfile;
class tqchan;
class tqclient;
class tqcSstack;
class tqtrans;


// The files joined to an instance by a find command: the main field, a
// flag, how many of the ten references are in use, and the references.
struct clfjointype {
  static constexpr short kMaxJoins = 10;
  clfjointype() = default;
  clfjointype& operator=(const clfjointype& other);
  // Empties it: every reference's item is released (or its numbers and
  // channel cleared), the flag and the count become 0.
  void clear();
  // Empties the references without releasing their items (the items were
  // handed on).
  void setnull();

  fldfnxn field;
  uchar flag = 0;
  short count = 0;
  fldfnxn refs[kMaxJoins];
};

// The state of the find and next commands for one instance: all empty when
// the instance is made; the data commands give them their meaning. The
// instance deletes the join record and disposes the table.
struct clfinfotype {
  fldfnxn field;
  uchar flag1 = 0;
  uchar flag2 = 0;
  uchar flag3 = 0;
  clfjointype* join = nullptr;
  int32_t table = 0;
  tqchan* chan = nullptr;
  int32_t value = 0;
};

// A file-class instance. Instances live in the 64-bucket table of a method
// stack (bucket = file number's low six bits); a global one lives in the
// main stack's table.
class tqclf {
 public:
  // An instance of a client for a library (or sentinel library, null for
  // the built-in variable files) and file number (for variable groups the
  // identity of the method, instance or class) on a stack, with its global
  // flag, data mode, the number the caller asked for and the library of the
  // location that made it.
  tqclf(tqclient* client, tqappfile* lib, int32_t fileno, tqcSstack* stack, uchar global, dmdtype mode,
        int32_t requested, tqappfile* reqlib);
  // Frees the cached definition, deletes every buffer and the find state.
  ~tqclf();
  tqclf(const tqclf&) = delete;
  tqclf& operator=(const tqclf&) = delete;

  // --- buffers ---
  // Puts a buffer at the head of the list (and makes it the instance's).
  void addcrb(crbtype* row);
  // Unlinks a buffer from the list without deleting it.
  void unlinkcrb(crbtype* row);
  // The current record buffer for a transaction on a channel (null: the
  // instance's): a buffer of the transaction wins, then the nearest
  // ancestor's; made when none (unless nocreate). With own, a data-file
  // buffer of another transaction is copied for this one. False with no
  // buffer (an error, if any, in the transaction).
  bool getcrb(tqtrans* trans, tqchan* chan, crbtype*& row, uchar check, uchar own, uchar noreorg, uchar nocreate);
  // Makes a buffer (mode 15: the instance's mode); with replace it takes
  // that buffer's place in the list. False with the error in the
  // transaction.
  bool createcrb(tqtrans* trans, crbtype*& row, tqchan* chan, dmdtype mode, crbtype* replace);
  // Releases a buffer: kept (handed over) while another transaction of the
  // client still wants it; a null transaction deletes it at once.
  void delcrb(tqtrans* trans, crbtype* row);
  void delallcrb();

  // --- mode, channel, definition ---
  // Changes the data mode (see data/dmclient.h); 0 or an error code.
  short setdmd(tqtrans* trans, dmdtype mode, uchar wait);
  // The mode; 15 is replaced by the file class's default unless keepdefault.
  void getdmd(tqtrans* trans, dmdtype& mode, uchar keepdefault);
  void setchan(tqtrans* trans, tqchan* chan, uchar fixed);
  // The record definition (a mirror's is its main instance's); false when
  // there is none.
  bool getffmt(rdeftype*& def);
  // Drops the cached definition.
  void dropffmt();
  // Caches a definition the instance owns from now on (replacing one).
  void setffmt(rdeftype* def);
  // Gives a built-in instance (hash variables, constants, event parameters)
  // the client's own definition, which outlives it: never deleted here, and
  // taken again after it was dropped.
  void setbuiltinffmt(rdeftype* def);
  bool builtin() const { return mBuiltin != nullptr; }
  // Gives the instance a definition it shares, read-only, with its source
  // (a method's local variables): nothing is copied until the definition is
  // asked for in a form that may change it (getffmt, cachedffmt), which
  // makes the instance its own copy first. Buffers made meanwhile read the
  // shared one and take copies of their own when it goes.
  void setsharedffmt(std::shared_ptr<const rdeftype> def);
  // The definition for reading only: the instance's own, else the shared
  // one (null when neither).
  const rdeftype* viewffmt() const { return mRdef ? mRdef : mShared.get(); }
  // The shared definition while the instance reads it in place (else null).
  const std::shared_ptr<const rdeftype>& sharedffmt() const { return mShared; }

  // --- what the instance is ---
  tqclient* client() const { return mClient; }
  tqappfile* lib() const { return mLib; }
  int32_t fileno() const { return mFileno; }
  int32_t requested() const { return mRequested; }
  tqappfile* reqlib() const { return mReqlib; }
  tqcSstack* stack() const { return mStack; }
  crbtype* rows() const { return mRows; }
  tqclf* mainclf() const { return mMain; }
  void setmainclf(tqclf* c) { mMain = c; }
  dmdtype mode() const { return mMode; }
  void setmode(dmdtype m) { mMode = m; }
  tqchan* chan() const { return mChan; }
  // The channel a reference naming chan reads through: the instance's own
  // when it is bound fixed to one (whatever the reference names) or when
  // the reference names none, else the one named.
  tqchan* readchan(tqchan* named) const { return !named || (mFixed && mChan) ? mChan : named; }
  void setchanonly(tqchan* c, uchar fixed) {
    mChan = c;
    mFixed = fixed;
  }
  uchar fixed() const { return mFixed; }
  void setfixed(uchar f) { mFixed = f; }
  uchar single() const { return mSingle; }
  void setsingle(uchar s) { mSingle = s; }
  uchar global() const { return mGlobal; }
  uchar fromclass() const { return mFromClass; }
  void setfromclass(uchar f) { mFromClass = f; }
  strxxx& name() { return mName; }
  // For a variable group: the object whose variables it holds (the running
  // method of local variables), so that its end finds the group.
  const void* owner() const { return mOwner; }
  void setowner(const void* o) { mOwner = o; }
  // Set for a variable group: it is found through the client's index of
  // groups, not through the buckets of a table.
  uchar group() const { return mGroup; }
  void setgroup(uchar g) { mGroup = g; }
  // For the instance and task variables of a level: the class slot whose
  // variables the group holds (0 for the other groups).
  int32_t groupcls() const { return mGroupcls; }
  void setgroupcls(int32_t cls) { mGroupcls = cls; }
  clfinfotype& findstate() { return mFind; }
  // For the group of a run's local variables: where the run keeps it
  // (emptied when the group goes).
  tqclf** runslot() const { return mRunslot; }
  void setrunslot(tqclf** slot) { mRunslot = slot; }
  // Gives a kept group of local variables to another run: its identity and
  // the library of the location that asks.
  void rekey(int32_t ident, tqappfile* reqlib) {
    mFileno = ident;
    mReqlib = reqlib;
  }
  // True while the instance is as it was made, apart from its definition and
  // buffers: memory mode, no channel, name, find state or main instance.
  bool pristine() const;
  // The definition the instance holds (its own copy of a shared one is made
  // here); null when none.
  rdeftype* cachedffmt();

  // Links in a bucket of a stack's table.
  tqclf* next = nullptr;
  tqclf* prev = nullptr;

 private:
  // Lets the shared definition go (its buffers get copies of their own).
  void unshare();

  tqclient* mClient = nullptr;
  tqcSstack* mStack = nullptr;
  crbtype* mRows = nullptr;
  tqclf* mMain = nullptr;
  rdeftype* mRdef = nullptr;
  rdeftype* mBuiltin = nullptr;
  std::shared_ptr<const rdeftype> mShared;
  const void* mOwner = nullptr;
  tqclf** mRunslot = nullptr;
  uchar mGroup = 0;
  int32_t mGroupcls = 0;
  dmdtype mMode = 2;
  tqappfile* mLib = nullptr;
  int32_t mFileno = 0;
  int32_t mRequested = 0;
  tqappfile* mReqlib = nullptr;
  uchar mFromClass = 0;
  uchar mSingle = 0;
  uchar mGlobal = 0;
  tqchan* mChan = nullptr;
  uchar mFixed = 0;
  str255 mName;
  clfinfotype mFind;
};
