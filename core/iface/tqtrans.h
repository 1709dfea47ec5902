#pragma once
// The transaction: the unit of work in which fields and variables are read
// and written and data files are changed. Values, rows and lists hold
// transactions and read fields through them, so the class is declared with
// them; the data file engine defines its work with data files (data/
// dfengine.cpp, data/crbindex.cpp) and the data manager gives the derived
// transactions that reach real fields and variables.

#include <cstdint>
#include <vector>

#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "platform/types.h"

struct blktype;
class crbtype;
class fldfnxn;
class lsttype;
class strxxx;
class tqcSstack;
class tqclient;
class tqdmanager;
class cdeftype;
class tqchan;
struct filptr;
struct finfotype;
struct locptype;
using dmdtype = int32_t;

// Modes of record and fragment input and output.
using fpmode = short;
inline constexpr fpmode kFpRewrite = 6;
inline constexpr fpmode kFpNew = 7;
inline constexpr fpmode kFpDelete = 8;
inline constexpr fpmode kFpRead = 9;
inline constexpr fpmode kFpMeasure = 10;

// Answers of the slot: a fragment read that was cut, and the error of a
// data file that cannot be reached.
inline constexpr int16_t kFragCut = 1;
inline constexpr int16_t kErrNoDataFile = 1201;

// A transaction: the unit of work of one method stack in which fields and
// variables are read and written and data files are changed. Changes go to
// cache blocks at once and reach the disk when the transaction finishes with
// writing; finishing without writing throws the unwritten changes away. A
// transaction that has started writing holds the data lock of each file it
// writes until it finishes.
//
// The field operations are virtual so that the data manager (and a test)
// can give a transaction that reaches real places.
class tqtrans {
 public:
  // A transaction that belongs to no data manager (the row layer's and its
  // tests' own transactions).
  tqtrans() = default;
  // A transaction of a data manager for a client (null for one a data file
  // makes for its own use), a method stack (null while there are none) and
  // a parent whose current record buffers it may use (null for a base
  // transaction).
  tqtrans(tqdmanager* man, tqclient* client, tqcSstack* stack, tqtrans* parent);
  // A started transaction is finished without writing first, which
  // releases its data locks and throws its unwritten blocks away.
  virtual ~tqtrans();
  tqtrans(const tqtrans&) = delete;
  tqtrans& operator=(const tqtrans&) = delete;

  // Reads the field a reference names, converted to t and sub (127 keeps
  // its type); 0 or an error code. The base reaches no field: the no-type
  // value and kErrNotSupported.
  virtual int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out);
  // Stores a value into the field a reference names; 0 or an error code
  // (the base stores nothing: kErrNotSupported).
  virtual int16_t putfval(fldfnxn& ref, fldval& v, uchar convert);
  // Evaluates a tokenised calculation of a kind at a location; result points
  // to a value the transaction owns. 0 or an error code (the base evaluates
  // nothing: result null and kErrNotSupported).
  virtual int16_t evalcalc(const locptype& loc, short kind, const uchar* text, int32_t len, fldval*& result);
  // A pointer to the value a reference names; false (out null) when there
  // is none (the base reaches none).
  virtual bool getfvalp(fldfnxn& ref, fldval*& out, uchar forUpdate, uchar a, uchar b);
  // When the variable a reference names holds a field reference, gives it
  // (following further ones when follow is set); false otherwise (the base
  // knows no variable).
  virtual bool getchain(fldfnxn& ref, fldfnxn& next, uchar follow);
  // Evaluates one calculation item of a parameter list, converted to a type
  // and subtype (127 with 255 keeps the result's type); 0 or an error code
  // (the base: the no-type value and kErrNotSupported).
  virtual int16_t evalcalc(const locptype& loc, short kind, const uchar* text, int32_t len, ffttype type,
                           short subtype, fldval& out);
  // The type information (and class name) of the field a reference names;
  // false when it names none (the base knows no field).
  virtual bool getftyp(fldfnxn& ref, finfotype& info, strxxx* classname);
  // Evaluates a compiled search against the current record and the
  // shadowed list line: 0 match, 1 no match, above 1 an error (the base
  // evaluates the calculations of the searches lists build, and answers
  // kErrNotSupported for any other item).
  virtual int16_t testwithsearch(handle& search);
  // The current row of the file a reference names; false (row null) when
  // there is none. The base answers the row of the variable tables for the
  // reference's file number (made when missing).
  virtual bool getcrb(fldfnxn& ref, crbtype*& row, uchar check, uchar own, uchar noreorg);
  // Whether the field a reference names is indexed in its row's file; with
  // two, whether one index has f as its first and g as its second column.
  bool isindexed(fldfnxn& f);
  bool isindexed(fldfnxn& f, fldfnxn& g);

  // The list lines bound to the transaction while a search, filter, sort
  // or total runs over a list's lines: a chain, newest last, so that a
  // calculation over one list's lines run inside another's still sees the
  // outer list's columns. An entry for a list and line already shadowed
  // hides the older one until it goes.
  // Adds an entry and answers its number (for setshadowline/delshadow).
  uint32_t addshadow(lsttype* list, int32_t line, uchar flag);
  // Moves an entry to another line (0: it shadows nothing) and shows it.
  void setshadowline(uint32_t entry, int32_t line);
  // Removes an entry; the older entry it hid when it came is shown again
  // (also when the entry has moved to another line since).
  void delshadow(uint32_t entry);
  // The newest entry's list and line (null and 0 when there is none).
  lsttype* shadowlst() const { return mShadows.empty() ? nullptr : mShadows.back().list; }
  int32_t shadowln() const { return mShadows.empty() ? 0 : mShadows.back().line; }
  bool hasshadow() const { return !mShadows.empty(); }
  // The line of a list that the newest visible entry for it shadows (0: the
  // list is not shadowed).
  int32_t shadowlineof(const lsttype* list) const;
  // The cell a simple field or variable reference names while lines are
  // shadowed: walking back from the newest visible entry with a line, the
  // first whose list has a column made from the reference. False when none.
  bool shadowcell(fldfnxn& ref, lsttype*& list, int32_t& line, short& col) const;

  // --- life cycle ---
  // Marks the transaction started (it may now take data locks and own
  // cache blocks); a pending error is answered instead and nothing starts.
  short start(uchar);
  // Hands an untokenised text line of SQL (opcode 473's) to the built-in
  // SQL engine, which adds it to the statement of its current channel: 0 or
  // an error code. Without a current channel nothing happens (0).
  int16_t sendremote(const locptype& loc, short kind, uchar* bytes, int32_t len);
  // Ends writing. With write and no pending error the changed slots are
  // saved and the blocks it changed written; blocks still dirty (or that
  // failed) are thrown away, and every data file whose data lock it holds
  // reads back the header and the slots it changed but did not write (all
  // of them after a failed write) and gives the lock up (flushing its
  // segment files with flush). Unless keepPrepared, a prepared transaction
  // stops being prepared. Answers the pending error and clears it.
  short finish(uchar write, uchar keepPrepared, uchar flush);
  // While set, the transaction's commits are not flushed: each is still
  // whole or absent after the program dies (its journal is written and
  // played back as always), but nothing is synced, so a crash of the
  // system may take back the commits made since the files were last
  // flushed. Set around a finish that its caller asks not to flush.
  void setunflushed(uchar on) { mUnflushed = on; }
  uchar unflushed() const { return mUnflushed; }
  // Writes what it has changed so far without ending; answers the pending
  // error (the error when not started).
  short writeblks(uchar flush);
  // Saves the changed slots of the data files whose data lock it holds
  // (after reading their directory slots again); the first failure stops.
  void writeslots();
  // Flushes the segment files of every data file whose data lock it holds
  // (of every open data file with all).
  void flushall(uchar all);

  // --- the pending error ---
  // Records an error code: stored when it is not 27 (which only says that
  // an error is pending) and either force is set or no error is pending and
  // the code is not 0; so the first error wins unless a later one is
  // forced. Answers the code.
  short seterr(short code, uchar force);
  short geterr() const { return mErr; }
  void clearerr() { mErr = 0; }

  uchar started() const { return mStarted; }
  uchar prepared() const { return mPrepared; }
  // Prepares the transaction for an update (or ends that): only a prepared
  // transaction locks records and writes parts of stored values.
  void setprepared(uchar on) { mPrepared = on; }
  tqdmanager* manager() const { return mManager; }
  tqclient* client() const { return mClient; }
  tqcSstack* stack() const { return mStack; }
  tqtrans* parent() const { return mParent; }
  // Head of the list of cache blocks it owns (kept by the block cache).
  blktype*& blocks() { return mBlocks; }
  // Whether that list may hold a block an ordered write-out would write
  // (kept by the block cache: clear only while it holds none).
  uchar& orderowed() { return mOrderOwed; }

  // The lock owner the transaction names (its method stack).
  void* owner() const { return mOwner; }
  void setowner(void* o) { mOwner = o; }

  // --- the client layer (data/dmclient.h is the interface callers use) ---
  // Links in the client's list of transactions.
  tqtrans* nexttrans() const { return mNextTrans; }
  tqtrans* prevtrans() const { return mPrevTrans; }

  // Prepares for update: locks the records of its read/write buffers (all
  // of them, or one file's). With wait a locked record is waited for, a
  // bounded number of times (dmcSetlockwait), ending with 1028; 0 or an
  // error code (prepared is cleared again on failure). For one file,
  // vanished (when given) is set when its buffer held a record that the
  // lock's re-read found deleted since: the file then has no record to
  // edit, though the prepare itself succeeded.
  short prepare(uchar wait);
  short prepare(fldfnxn& ref, uchar wait, uchar* vanished = nullptr);
  // Locks (1) or unlocks (0) the records of its read/write buffers on
  // every channel of its client, in the client's order; 0 or an error code
  // (1028 for a record it cannot lock). The first error ends the walk.
  // Locking a shared file's records takes the file's data lock only for as
  // long as they are locked, and only when it is free at once; another
  // transaction's buffer is first copied into one of this transaction's.
  // The unique-lock table of a shared file is written once per channel.
  short lockrecs(uchar lock);
  // Abandons writing (finish without writing, records stay locked).
  void cleanup();
  // True when the transaction is prepared and the buffer is read/write.
  bool shouldlock(const crbtype* row) const;

  // The current record buffer of file number fileno at loc on a channel
  // (null: the instance's), made when missing; false (row null) when the
  // file has no instance or no buffer can be had. The nc forms make none.
  bool getcrb(const locptype& loc, tqchan* chan, int32_t fileno, crbtype*& row, uchar check, uchar own,
              uchar noreorg);
  bool getcrbnc(const locptype& loc, tqchan* chan, int32_t fileno, crbtype*& row, uchar check, uchar own,
                uchar noreorg);
  bool getcrbnc(fldfnxn& ref, crbtype*& row, uchar check, uchar own, uchar noreorg);
  // The data mode of a file number (4 deletes its instance); 0 or an error.
  short setdmd(const locptype& loc, int32_t fileno, dmdtype mode, uchar wait);
  void getdmd(const locptype& loc, int32_t fileno, dmdtype& mode, uchar keepdefault);
  // The slot number the file's buffer uses in the channel's data file (0
  // when none); true when there is one.
  bool getfileslot(const locptype& loc, int32_t fileno, tqchan* chan, int32_t& slot);

  // Stores a field reference into a field-reference field; false when the
  // field has no buffer.
  bool putchain(fldfnxn& ref, fldfnxn& target);
  // The buffer stops standing for a stored record (its values stay).
  void clearsval(fldfnxn& ref);
  // The buffer is emptied.
  void clearcrb(fldfnxn& ref);
  // A field's value, from the index entry when the record is not read yet.
  int16_t getfastfval(short index, fldfnxn& ref, fldval& out);

  // --- finds and record operations on the current record buffer ---
  // Results: 0 done, 21 exact key found, 22 no further record, or an error
  // (1232 no buffer or no data file, 8150 wrong data mode, 8142 no index,
  // 1593 read-only file); a lower layer's 27 becomes the pending error.
  // Finds the first record whose index value on the field is at or after
  // value (null: the buffer's current value of the field).
  int16_t singlefind(fldfnxn& ref, uchar wait, fldval* value, uchar indexonly);
  // The next (previous) record in the field's index order.
  int16_t singlenext(fldfnxn& ref, uchar wait, uchar previous, uchar indexonly,
                     uchar (*keytest)(cdeftype&, uchar*));
  // True when the field's index holds the buffer's current value.
  bool testfind(fldfnxn& ref, uchar ignoreunchanged);
  // The record with a sequence number (or, with previous, the one before
  // it when there is none with it); seq becomes the buffer's.
  int16_t rsnfind(fldfnxn& ref, uchar previous, uchar wait, int32_t& seq);
  // The buffer's record position (segment 0 when no buffer); reading the
  // record at a position.
  bool getfilptr(fldfnxn& ref, filptr& pos);
  int16_t setfilptr(fldfnxn& ref, const filptr& pos, uchar wait);
  // The record's sequence number (0 when none); -1 with no buffer for
  // getrsn.
  int32_t getcrbseqn(fldfnxn& ref, uchar onlyread);
  int32_t getrsn(fldfnxn& ref);
  bool getcrbstatus(fldfnxn& ref, uchar& hasrecord, uchar& altered, int32_t& count);
  int16_t deleterec(fldfnxn& ref, uchar wait);
  int16_t updaterec(uchar insert, fldfnxn& ref, uchar wait, int32_t seq, uchar useseq);
  // Writes back the main file's buffer (inserted or updated) and every
  // altered buffer of this transaction on its stack.
  int16_t updateall(uchar insert, fldfnxn& main, uchar wait);
  int16_t loadparents(fldfnxn& ref, uchar wait);
  bool nextparent(fldfnxn& ref, int32_t& fileno);
  int32_t BlobCommand(fpmode mode, fldfnxn& ref, int32_t pos, int32_t len, uchar flag, handle* data, short& err);
  int32_t GetMaxBinLen(fldfnxn& ref, short& err);

 private:
  // Saves the changed slots, then writes the blocks; a failure is the
  // pending error and marks the transaction's writing failed.
  void writeout(tqdmanager* man);
  // The record locks of the buffers on one channel (see lockrecs).
  short lockchan(tqchan* chan, uchar lock);

  tqdmanager* mManager = nullptr;
  tqclient* mClient = nullptr;
  tqcSstack* mStack = nullptr;
  tqtrans* mParent = nullptr;
  uchar mPrepared = 0;
  uchar mStarted = 0;
  short mErr = 0;
  uchar mWriteFailed = 0;  // a write of this transaction failed since it started
  uchar mUnflushed = 0;    // its commits are not synced (setunflushed)
  blktype* mBlocks = nullptr;
  uchar mOrderOwed = 1;
  void* mOwner = nullptr;
  tqtrans* mNextTrans = nullptr;
  tqtrans* mPrevTrans = nullptr;
  friend class tqclient;
  friend void dmLinktrans(tqtrans* t, tqclient* client);
  friend void dmUnlinktrans(tqtrans* t);
  struct shadowentry {
    lsttype* list;
    int32_t line;
    uint32_t number;
    uint32_t hid;  // the entry this one hid when it came (0: none)
    uchar flag;
    uchar hidden;
  };
  std::vector<shadowentry> mShadows;
  uint32_t mShadowNumber = 0;
};

// The transaction a location works in: the thread's current transaction;
// null when there is none.
tqtrans* transof(const locptype* loc);
