#pragma once
// The library file store: a library kept in a native data file, one record
// per class in the class slot, and the header class 256 with the header
// block and the library's settings. Apart from tqappfile (core/iface/
// appfile.h) because it is the data file side of a library, which only the
// library layer and its callers above need.
//
// The class slot is registered under file number 0x3FFFFFFF; its records
// have the 15 columns HA1 to HA15:
//   HA1  sequence        class number (the record's sequence number)
//   HA2  character 255   class name
//   HA3  character 255   class description
//   HA4  integer (32)    class type
//   HA5  integer         class flags
//   HA6  date (7)        created
//   HA7  date (7)        content last changed
//   HA8  binary          class information item 8
//   HA9  binary          superclass name (character)
//   HA10 integer         check value of the flags
//   HA11 binary          the class row (its stored record)
//   HA12 integer         stored length of the class row
//   HA13 binary          design task class name (character)
//   HA14 binary          class information item 14
//   HA15 binary          class information item 15
// with one index of three levels: the first 12 characters of HA2 in upper
// case, HA4, HA5.
//
// Class numbers: 256 the header class (type 14), 1 to 99 file classes (a
// class number is then also a file number), other classes the next sequence
// number, 267386880 and above temporary classes kept in memory only.
//
// Sharing: a library opened multi-user by several processes is read and
// written in transactions of the data file engine. Every read of a class
// record (a find or a step and the reading of all its columns) and every
// change (an insert, update or delete, and the whole read-change-write of
// the header) runs in one transaction that holds the file's data lock, so
// no process ever sees a class half written.
//
// One library object is used by one thread at a time (the stack that holds
// the execution turn).

#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/strxxx.h"
#include "library/appfile.h"
#include "library/apphead.h"
#include "platform/qfile.h"
#include "platform/types.h"

class crbtype;
class fldval;
class rdeftype;
class tqclient;
class tqdbase;
class tqslot;
class tqtrans;
class tqappfileStd;
class classwindow;
struct classkeep;
struct keptsettings;
class handle;
class threadCritical;

// Results of the store (the texts are in resources/core/library.txt).
inline constexpr int16_t kErrLibNoRoom = 1005;        // mapped: no block for the file
inline constexpr int16_t kErrLibDamaged = 1056;       // mapped: the file or an index is damaged
inline constexpr int16_t kErrNotLibrary = 1107;       // not a library of this version, or its header is damaged
inline constexpr int16_t kErrLibTooOld = 1585;        // the header class is too old to convert
inline constexpr int16_t kErrLibNotConverted = 1586;  // a conversion stopped at a class it could not save
inline constexpr int16_t kErrLibLocked = 1028;        // the library semaphore was refused
inline constexpr int16_t kErrLibNotAlone = 1277;      // no single-user access for the free-block check
inline constexpr int16_t kErrLibNotExtended = 101;    // segment 1 did not reach the size asked for

// The header object of a library: class 256 read with its class row, the
// plain header block (when asked for) and the settings row, in one
// transaction of the library that holds the data lock of a shared file
// until the object is saved or goes. The plain block is wiped when it goes.
class guhptr {
 public:
  // Reads class 256 (error: its error, or 0). With readblock the block is
  // read from column 9 of the class row (zero bytes where it is missing).
  guhptr(tqappfileStd* library, uchar readblock, short* error);
  // Wipes the working block; ends the transaction without writing when the
  // header was not saved.
  ~guhptr();
  guhptr(const guhptr&) = delete;
  guhptr& operator=(const guhptr&) = delete;

  // A new block: new seed and salt, version 2096, the hashed form. 0, or
  // kErrNotLibrary when the random source fails.
  short init();
  // Writes the block (its stored form) into column 9 and the settings row
  // into column 3 of the class row and the class row into class 256; the
  // passwords of a block of the old form are hashed first. 0 or an error.
  short save(uchar flag);

  bool hasblock() const { return mHasBlock; }
  guh::block& block() { return mBlock; }
  // The class row's format version (column 2) as read; setrowversion
  // changes it for the next save.
  int32_t rowversion() const { return mRowVersion; }
  void setrowversion(int32_t v);
  // The settings row (the head row of the header class).
  crbtype* headrow() const { return mHead; }
  // Hands the settings row over (the object keeps none from then on).
  crbtype* releasehead() {
    crbtype* head = mHead;
    mHead = nullptr;
    return head;
  }

 private:
  tqappfileStd* mLib;
  crbtype* mRow = nullptr;   // the class row of class 256
  crbtype* mHead = nullptr;  // its settings row
  guh::block mBlock;
  bool mHasBlock = false;
  bool mScope = false;       // holds a transaction of the library
  bool mSaved = false;
  int32_t mRowVersion = 0;
};

class tqappfileStd : public tqappfile {
 public:
  static constexpr int32_t kClassFile = 0x3FFFFFFF;    // the file number of the class slot
  static constexpr int32_t kHeaderClass = 256;
  static constexpr short kColumns = 15;
  static constexpr int32_t kHeaderType = 14;           // class type of the header class
  static constexpr int32_t kRowVersion = 6;            // the current class row format

  tqappfileStd();
  // Closes the file when it is open.
  ~tqappfileStd() override;
  using tqappfile::getsuperclass;
  using tqappfile::isvalid;

  // --- open, create, close ---
  short open(const strxxx& path, filevref_struct volume, uchar multiuser, uchar readonly, uchar spare,
             uchar& converted);
  short create(const strxxx& path, filevref_struct volume, uchar multiuser, uchar& converted);
  // The open and create sequence: 0, or an error with the library closed
  // (and a file it had just created from a path deleted). file: an open file
  // to use instead of path (null). spare and spareref are not read. A
  // library file named by a path that does not open for damage is mended
  // when the user says so (a copy of it as it was kept beside it, which the
  // user is told of) and opened again.
  short afopen(qfile* file, const strxxx& path, filevref_struct volume, uchar multiuser, uchar readonly,
               uchar create, uchar setup, uchar spare, uchar& converted, fmtref* spareref);
  // Saves the altered classes, drops every class from memory and closes the
  // file (also when a save failed: the classes not saved are then lost).
  // 0, or the first error of saving.
  short close() override;
  bool isopen() const { return mDb != nullptr; }
  // The open library file a pointer stands for; null for one that is no
  // live library (a sentinel, a closed or deleted one) or not kept in a file.
  static tqappfileStd* openstore(tqappfile* app);
  uchar ismultiuser() const { return mMulti; }
  uchar isreadonly() const { return mReadOnly; }
  int32_t checkseed() const { return mCheckSeed; }

  // The record definition of the class slot (read once from its stored
  // form, never freed); a copy the caller owns with copy set. True.
  static bool getappffmt(rdeftype*& out, uchar copy);
  // The class slot's definition built column by column, new, the caller's:
  // what the stored form read above must hold.
  static rdeftype* appfilecolumns();
  // Maps a data file result to a library result: 0 stays 0; 27 becomes the
  // library transaction's pending error; 503 becomes 1107; 1009 and 1206
  // become 1005; 1010, 1029, 1262, 1263, 1265 and 1271 become 1056; every
  // other code is kept (a refusal such as 1028 or 1279 stays a failure).
  short apperr(short code);
  bool istempfmt(int32_t n) override { return istempnumber(n); }

  // --- the current class record ---
  // Each works on the store's record buffer of the class slot. A find or a
  // step reads the whole record in one transaction.
  void crbClear();
  // Makes class n current: 21 when found, 22 when not, or an error.
  short crbFindid(int32_t n);
  // Makes the class of a name current (the exact name, else the first that
  // differs only in case): 21 when found, 22 when not, or an error.
  short crbFindname(const strxxx& name);
  // Steps to the next (previous with backwards) record in the order of a
  // column's index (1: class numbers; 2, 4, 5: the name index): 0 when a
  // record was reached, 22 at the end, or an error.
  short crbNext(short column, uchar backwards);
  // The class number of the current record (0: none).
  int32_t crbGetid();
  // Column c of the current record (column 1: n, or the current number when
  // n is 0).
  void crbGetfval(short column, fldval& value, int32_t n);
  // A pointer to a column's value in the record buffer (null outside 1-15).
  bool crbGetfvalp(short column, fldval*& out);
  void crbPutfval(short column, fldval& value);
  // Inserts the buffer as class n (0: the next number); updates or deletes
  // the current record. Each is its own transaction, written at once
  // (inside a header object's transaction, written with it). 0 or a library
  // error.
  short crbInsert(int32_t n, uchar flag);
  short crbUpdate();
  short crbDelete();

  // --- class rows (library/classrows.cpp) ---
  // The class row of class n, from the class array or read from its record
  // (and then entered in the class array): its purgeable flag cleared, its
  // load count raised. 1202 when the library is closed (temporary classes
  // excepted), 1 when there is no such class, or a reading error.
  short load(int32_t n, std::shared_ptr<crbtype>& row, uchar convert) override;
  // Lowers the load count: the count left, or whether the entry became
  // purgeable when it reaches 0; 0 when the class is not loaded.
  int16_t unload(int32_t n) override;
  // Drops the class from memory without saving it.
  void release(int32_t n) override;
  // Writes the class back: its methods and variable definitions from the
  // method store into its row, the row into the record (HA11, HA12, and HA7
  // when the content changed or a date is given). 0 when the class is not
  // in memory; 1 for a temporary class or a missing record; 1593 on a
  // read-only library; else the writing error (the class then stays
  // altered, so a later save tries again).
  short save(int32_t n, fldval* date) override;
  // Saves every altered class of the library; the first error, or 0.
  short saveall() override;
  bool isaltered(int32_t n) override;
  void setaltered(int32_t n, uchar flag) override;
  bool isalt() override;
  // Reads class n's row from its record into a new row entered in the
  // class array; rows of formats before 6 are refused with 1585 when
  // convert is set. 1 without a record: reported as an internal error,
  // except for a temporary class, which never has one.
  short getfmt(int32_t n, std::shared_ptr<crbtype>& row, uchar convert);
  // Writes a row into class n's record, in one transaction of the library.
  short setfmt(int32_t n, crbtype* row, fldval* date);
  // Editor windows of a class (which: 1 the method editor, 0 the class
  // design). setwh reads the class when it is not loaded (getfmt's error is
  // the answer), attaches the window and keeps the entry from being purged;
  // it leaves the load count alone. getwh gives the window, null when none
  // or not loaded.
  short setwh(int32_t n, uchar which, classwindow* window) override;
  classwindow* getwh(int32_t n, uchar which) override;
  // The window closes: when it is the class's window it is detached, and
  // when no holder and no other window is left the row is written back (the
  // critical region, when given, is left for the write) and, if the entry
  // is still the same, made purgeable.
  void clrwh(int32_t n, uchar which, classwindow* window, threadCritical* crit) override;
  // The window closes for every class of the library that shows it.
  void clrwh(classwindow* window) override;
  // Exchanges the loaded row's stored record with the bytes of a handle and
  // marks the row altered; nothing when the class is not loaded.
  void swaphan(int32_t n, handle& data) override;
  // A temporary class held only in memory, made of a class row: the first
  // number from kFirstTemp that no class in memory has. Entered in the
  // class array without a name, loaded once, with its superclass and
  // design task class when given; its methods and variables go to the
  // method store. 0 or an error.
  short createtempfmt(std::shared_ptr<crbtype> row, int32_t& number, const fmtref* superclass,
                      const fmtref* taskvars) override;
  // Reads class n into the method store (engine/method/instfmt.h): its
  // methods, variable definitions and superclass. 0 (also when already
  // there), or getfmt's error.
  short loadclass(int32_t n);
  // The whole class n as stored bytes: its class row with the methods and
  // variable definitions of the method store. 0, 1 when there is no such
  // class, 1109, or a reading error.
  short classbytes(int32_t n, handle& out);
  // Replaces class n by such bytes, whose class type must be the class's
  // (kErrClassRowDamaged otherwise): written to its record, and its copies
  // in memory dropped so that the next use reads the new class. 0 or an
  // error, the class unchanged on an error.
  short replaceclass(int32_t n, const handle& data);
  // Installs this store's answers to the class array and the method engine
  // (once per process).
  static void installclasslibrary();

  // --- the header and the settings ---
  uchar getAlwaysprivate() const override { return mAlwaysPrivate; }
  short setAlwaysprivate() override;
  // Settings item of the header's settings row (the empty character value
  // when the header cannot be read or the item does not exist).
  short getmisc(short item, fldval& value) override;
  // Stores an item (not item 0); with save writes the header. 0 or an error.
  short setmisc(short item, fldval& value, uchar save) override;
  // Passwords: entry 0 the master password, 1 to 8 the users. The text of a
  // password is never kept: getuname gives the empty text and tells only
  // whether one is set (isset). n outside 0 to 8 is refused (internal error
  // "appfile" 9, result 1).
  short getuname(short n, str15& password, uchar* isset = nullptr) override;
  // Whether any entry holds a password (one read of the header); 0 or an
  // error of reading it (any false then).
  short anypassword(bool& any);
  // Sets entry n (the empty text removes the password) and saves the
  // header; n outside 0 to 8 is refused as for getuname.
  short setuname(short n, const strxxx& password) override;
  // Whether a password is entry n's (compared by hash).
  bool checkuname(short n, const strxxx& password);
  // The first entry (0 to 8) whose password this is (user -1: none); 0 or
  // an error of reading the header.
  short finduser(const strxxx& password, short& user);
  // User information: 0 for n below 1; setuinfo ignores n below 1.
  short getuinfo(short n, short& info) override;
  short setuinfo(short n, short info) override;

  // --- semaphores and sharing ---
  bool setsem(uchar) override { return true; }
  void clrsem() override {}
  uchar muflagchanged(uchar flag) override;
  short setoneuser() override;
  void clearoneuser(uchar flag) override;

  // --- file level ---
  void getappname(str255& name, uchar full) override;
  bool issame(const str255& name, filevref_struct volume) override;
  // Copies segment 1 into an open file, 4096 bytes at a time at the same
  // offsets; 0 or the first read or write error.
  short dupfile(qfile& out) override;
  // Checks the file's free blocks (count: those found) with the file to
  // itself; 0, 1277, 1 or a library error.
  short checkfreeblocks(int32_t& count) override;
  short getblockcounts(int32_t& total, int32_t& free, int32_t& used) override;
  // Makes segment 1 at least n blocks long: 0, 101 (the text in errstring)
  // or the data file's error.
  short setblockcount(int32_t n) override;

  // --- the class directory's answers (library/classdir.h) ---
  short isTableWriteable(const strxxx& name) override;
  bool find(const strxxx& name, int32_t& number, fmtty& type, uchar internalok, uchar internalprotok) override;
  bool next(int32_t& number, strxxx* name, fmtty& type, uchar internalok, uchar internalprotok) override;
  bool next(int32_t& number, fmtty type, strxxx* name, uchar internalok, uchar internalprotok) override;
  short insert(const strxxx& name, fmtty type, int32_t& number) override;
  short deleet(int32_t number) override;
  bool isvalid(int32_t number) override;
  void getname(int32_t number, strxxx& name) override;
  short setname(int32_t number, const strxxx& name) override;
  void getdesc(int32_t number, strxxx& desc) override;
  short setdesc(int32_t number, const strxxx& desc) override;
  void getty(int32_t number, fmtty& type) override;
  void getfn(int32_t number, int32_t& filenumber) override;
  int32_t getflag(int32_t number) override;
  short setflag(int32_t number, int32_t flags) override;
  void getinfo(int32_t number, short item, fldval& value) override;
  short setinfo(int32_t number, short item, fldval& value) override;
  bool getsuperclass(int32_t number, fmtref& superclass, strxxx* name) override;
  void gettvarsfref(int32_t number, fmtref& taskclass) override;

  // --- conversion to Unicode ---
  // Class rows of the older single-byte formats are refused when read, so
  // an open library is always in this build's character set: nothing is
  // left to convert.
  bool needConvertToUnicode() override { return false; }
  short setUnicode() override { return isopen() ? 0 : kErrNoStore; }
  // Converts the texts of a class's record (name, description, superclass
  // name, item 13); 0, 1 for no class of the library, or a writing error.
  short convertHAToUnicode(int32_t number) override;
  // Makes the system classes folder when the library has system tables and
  // no folder of that name, and files every system table that is in no
  // folder into it.
  void checkConvertOrNew(uchar flag) override;

  // The store's own transaction bracket: the outermost begin starts the
  // transaction, the outermost end finishes it (writing when asked and no
  // inner step failed). Nested brackets write with the outermost. When
  // changes made inside are not written, the record buffer is emptied (the
  // record it held may be one they took back) and the classes saved inside
  // are altered again, or leave memory when their record went too.
  short begin();
  short end(uchar write, short result);

  // What the class directory keeps of the classes (library/classdir.h);
  // null when nothing is kept. keepclasses replaces it (null: drops it).
  classkeep* keptclasses() const { return mKept.get(); }
  void keepclasses(std::unique_ptr<classkeep> keep);

  // For the header object and tests.
  tqdbase* dbase() const { return mDb; }
  tqslot* slot() const { return mSlot; }
  crbtype* row() const { return mRow; }
  tqtrans* trans() const { return mTrans; }

  // The record definition of the header's class row and of its settings row
  // (read once from their stored forms, never freed).
  static rdeftype* headerrowdef();
  static rdeftype* settingsdef();
  // The same two built column by column, new, the caller's: what the stored
  // forms must hold.
  static rdeftype* headercolumns();
  static rdeftype* settingscolumns();

 private:
  friend class guhptr;
  // Steps of afopen.
  short openonce(qfile* file, const strxxx& path, filevref_struct volume, uchar multiuser, uchar readonly,
                 uchar create, uchar& converted);
  short opendata(qfile* file, const strxxx& path, filevref_struct volume, uchar create, bool& made);
  short setupslot(uchar create);
  short writeheaderclass();
  short checkheader();
  // A library of an older class row format: copied beside itself, the copy
  // converted and renamed into place, then opened. The original is left as
  // it was when anything fails (1586 when a class could not be written).
  short convertbeside(const strxxx& path, filevref_struct volume, uchar multiuser, uchar& converted);
  void closedata();
  // Reads every column of the current record while the transaction holds it.
  void loadall();
  int32_t nameindex() const;

  tqclient* mClient = nullptr;
  tqdbase* mDb = nullptr;      // the open data file (null: closed)
  tqslot* mSlot = nullptr;     // the class slot
  crbtype* mRow = nullptr;     // the record buffer of the class slot
  tqtrans* mTrans = nullptr;
  short mDepth = 0;            // nesting of begin/end
  short mInnerError = 0;       // the first failure inside a bracket
  uchar mChanged = 0;          // a change was made inside the bracket
  std::vector<int32_t> mBracketSaves;  // classes saved inside the bracket
  int32_t mCheckSeed = 0;
  uchar mAlwaysPrivate = 0;
  uchar mMulti = 0;
  uchar mReadOnly = 0;
  short mResRef = -1;          // resource fork reference (none on this system)
  int32_t mOldVersion = 0;     // the class row format of an old library being opened (0: current)
  uchar mInConversion = 0;     // this object holds the copy being converted
  std::unique_ptr<classkeep> mKept;
  // The settings row as getmisc last read it, with the state of the class
  // slot it was read from (null: none kept).
  std::unique_ptr<keptsettings> mSettings;
};
