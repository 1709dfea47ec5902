#pragma once
// The class directory of a library: finding, listing, creating, deleting,
// renaming and describing the classes of a library file store, their flags
// and which callers may see them, and their superclass and design task.
// Apart from the store (library/appstore.h) because it is the meaning of
// the class records, built on the store's record helpers.
//
// Class flags (HA5; column 11 of a loaded class row holds a copy):
//   1     internal: hidden from ordinary finding and listing; its flags
//         cannot be changed here; a system table with it is not writeable
//   2     always visible, whatever the caller allows
//   0x40  a system table whose data is never byte-order turned
//   other bits are kept without meaning here.
// HA10 holds a check value of (the library's check seed, class number,
// flags), written with the flags. Flags whose check value does not match
// read as 1 (internal) and cannot be changed. The check value is no
// protection: the seed is in the same file, so anyone can compute it. It
// only tells flags this store wrote from flags written some other way.
//
// Visibility (internalok, internalprotok):
//   internalprotok set: every class;
//   else flag 2: visible;
//   else with internalok: visible unless flag 1 is set, and with flag 1
//     only to the development environment's class browser;
//   with neither: only classes with flag 2.
// A listing step judges the flags of the index keys and never shows an
// internal class, even to the class browser; only the class a listing
// starts from is judged by the whole rule.
//
// Loaded classes are those with an entry in the class array (engine/method/
// aparr.h): their names and flags come from there, and their superclass and
// design task references are cached there.
//
// One directory object works on one library; like the library it is used by
// one thread at a time (the stack that holds the execution turn).

#include <cstdint>
#include <initializer_list>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/text/strxxx.h"
#include "library/fmtref.h"
#include "platform/types.h"

class crbtype;
class fldval;
class strxxx;
class tqappfileStd;
class tqdbase;
class tqslot;

using fmtty = short;

// Results of the directory (the texts are in resources/core/classdir.txt).
inline constexpr int16_t kErrClassInternal = 1551;  // the class is internal: it cannot be changed
inline constexpr int16_t kErrClassNameUsed = 1563;  // another class of the library has the name
// The text that names every temporary class.
inline constexpr int32_t kTextTempClass = 24016;

// What the directory asks of the development environment's class browser.
// The built-in answers say there is none: no task is the browser, and no
// one is told of changed classes.
class classbrowserservice {
 public:
  virtual ~classbrowserservice() = default;
  // True while the current task is the class browser (tool task 9).
  virtual bool inbrowsertask();
  // A class's information item changed (items 6, 7, 12, 14; 9, the
  // superclass, once it was given by notation).
  virtual void informchanged(const fmtref& cls, short item);
};

// Installs the class browser's answers (null: the built-in ones); gives the
// previous ones.
classbrowserservice* setclassbrowserservice(classbrowserservice* service);
// The class browser's answers installed now.
classbrowserservice& classbrowser();

// The state of a class slot (of its file) something was read from: the
// slot's edits and record count, the file's generation and the manager's
// forgets. It stands while no record was changed by this process through
// any library object on the file and no block was dropped from the cache
// (another process wrote the file, or a journal was played back).
struct slotstamp {
  // Remembers the state of the slot (of the file db) now.
  void readfrom(const tqslot* slot, const tqdbase* db);
  // Whether the slot is still as it was then.
  bool stands(const tqslot* slot, const tqdbase* db) const;

 private:
  const tqslot* mSlot = nullptr;
  uint32_t mEdits = 0;
  int32_t mGeneration = 0;
  int32_t mRecords = 0;
  uint32_t mForgets = 0;
};

// What the directory keeps of a library's classes once it has read every
// class record in name order (the open's check of the name index does):
// each class's number, name, type and flags in the order of the name
// index, so that a listing step reads no record. The library holds it. It
// stands only while the class slot is as it was read: no record changed
// by this process since (through any library object on the file), and no
// block dropped from the cache since (another process wrote the file, or
// a journal was played back).
struct classkeep : slotstamp {
  struct entry {
    int32_t number = 0;
    fmtty type = 0;
    int32_t keyflags = 0;  // HA5 as stored (and in the index key)
    int32_t flags = 0;     // the same judged by their check value (1 when it does not match)
    std::string name;      // HA2's characters
    uchar cset = 0;        // and their character set
  };
  std::vector<entry> entries;                 // in name index order
  std::unordered_map<int32_t, size_t> where;  // class number: its entry
  // False: a walk that was to read the classes found the index unsound at
  // this state of the slot; listings read the records until it changes.
  bool usable = true;

};

class classdir {
 public:
  explicit classdir(tqappfileStd* lib) : mLib(lib) {}

  // The check value of flags for a class (a fixed function of the three).
  static int32_t checkvalue(int32_t seed, int32_t number, int32_t flags);
  // When set, find accepts names that differ only in case for every class
  // type (by default only file classes, and only while the library's
  // case-sensitive file names option is off). Process-wide; gives the
  // previous value.
  static uchar setinsensitivefinds(uchar on);

  // The text a column that keeps a class name holds (HA9, HA13: bytes of
  // characters, or a character value), at most 255 characters.
  static str255 nametext(fldval& v);

  // --- finding and listing ---
  // A class by name: the class array first, then the name index in order.
  // The first class whose name matches decides: when it is not visible the
  // answer is false. number and type: the last class looked at.
  bool find(const strxxx& name, int32_t& number, fmtty& type, uchar internalok, uchar internalprotok);
  // The library error of the last find that could not read the directory
  // (a damaged index or record); 0 after a find that read it, found or not.
  short finderror() const { return mFindError; }
  // The next visible class after number (0: the first) in name order, with
  // its name (when asked) and type. At the end number becomes 0. A number
  // that names no class (deleted meanwhile) lists from the first again.
  bool next(int32_t& number, strxxx* name, fmtty& type, uchar internalok, uchar internalprotok);
  // The same for classes of one type.
  bool next(int32_t& number, fmtty type, strxxx* name, uchar internalok, uchar internalprotok);
  // The library error that ended the last listing step (an entry or the
  // class it leads to could not be read), 0 when the step found a class or
  // the listing's true end.
  short listerror() const { return mListError; }
  // The class with the lowest number above number, every class counted; at
  // the end (or without a file) number becomes 0 and the answer is false.
  bool nextid(int32_t& number, fmtty& type);
  // 0 when the name index leads to every class the slot holds and its walk
  // reads to its end, else kErrLibDamaged (an index walk that stopped at a
  // block it could not read would otherwise pass for the last class).
  short checkindex();
  // Whether the class record a row of the class slot holds reads as the
  // store writes a class: one whole stored record, each column holding a
  // value of its column's type or none; withrow (the first use of the
  // class), also a class row in HA11 and its stored length in HA12. A
  // flipped byte may leave a record that still reads, with its columns
  // shifted, retyped or run together: read as it is, a class would lose its
  // content in silence. The open judges the structure only, so that a
  // class whose row alone is wrong still leaves the library to open.
  static bool soundrecord(crbtype* row, bool withrow);

  // --- creating and deleting ---
  // A new class of a type with an empty class row: flags 0 with their
  // check value, created and changed now. A file class takes the number
  // after the highest class below the header class (when below 100). A
  // name another class has (in any case) is refused with 1563. 0 or an
  // error; number: the new class (0 on failure).
  short insert(const strxxx& name, fmtty type, int32_t& number);
  // Deletes a class and drops it from the class array. A file class needs
  // the library to itself: refused, nothing changes and the refusal is the
  // answer. The header class (256) is refused with 1551: without it the
  // library no longer opens. Deleting #ICONS renews the library's icon
  // table. 0 (also when there is no such class) or an error.
  short deleet(int32_t number);
  // Below the first temporary number: the record exists; from it: the
  // temporary class is in the class array.
  bool isvalid(int32_t number);

  // --- names, descriptions, types, flags ---
  // Temporary classes: the text 24016; else the name (empty: no class).
  void getname(int32_t number, strxxx& name);
  // Renames a class (and its class array entry) and has every cached
  // reference to it forgotten. 1563 when another class has the name (in
  // any case); 1 (internal error "appfile" 4) when there is no class.
  short setname(int32_t number, const strxxx& name);
  void getdesc(int32_t number, strxxx& desc);
  // 1 (internal error "appfile" 5) when there is no class.
  short setdesc(int32_t number, const strxxx& desc);
  // The class type (0: no class); a temporary class's from its loaded row.
  void getty(int32_t number, fmtty& type);
  // The class number when it is a file class, else 0.
  void getfn(int32_t number, int32_t& filenumber);
  // The flags: of the loaded row, else as stored (1 when their check value
  // does not match, or when there is no class).
  int32_t getflag(int32_t number);
  // Changes the flags (stored and of the loaded row). 0 (also when they
  // are the flags already); 1551 when the class is internal or its check
  // value does not match (nothing changes); 1 (internal error "appfile" 6)
  // when there is no class.
  short setflag(int32_t number, int32_t flags);

  // --- information items (the columns HA1 to HA15) ---
  // Column item of the class (item 1: the number itself; item 2: the
  // class array's name of a loaded class); value unchanged when there is no
  // class.
  void getinfo(int32_t number, short item, fldval& value);
  // Writes column item (2 to 15; others do nothing) and the record. Items 9
  // and 13 have the loaded class forget its cached superclass and design
  // task. 0, 1 when there is no class, or an error.
  short setinfo(int32_t number, short item, fldval& value);
  // Writes several items (3 to 15) in one step of the library.
  short setinfo(int32_t number, std::initializer_list<std::pair<short, fldval*>> items);

  // --- superclass and design task ---
  // The superclass (the empty reference: none) and, when asked, its name.
  // False only when a superclass is named and cannot be found. Cached in
  // the class array entry of a loaded class.
  bool getsuperclass(int32_t number, fmtref& superclass, strxxx* name);
  // The task or remote task class whose variables the class uses: itself
  // for a task or remote task, else the class named by HA13 when it is one.
  // Cached in the class array entry of a loaded class.
  void gettvarsfref(int32_t number, fmtref& taskclass);
  // 0 when the system table of the name may be written (no such class, not
  // a system table, or not internal); 1551 when it is internal.
  short isTableWriteable(const strxxx& name);

  // --- the current class record (the store's record buffer) ---
  // The flags of a class (0: the current record): of the loaded row with
  // useloaded, else as stored (1 when the check value does not match).
  int32_t crbGetflag(uchar useloaded, int32_t number);
  // Stores flags with their check value into the current record (number:
  // its number, 0 for the current one) and with update rewrites it. 0 when
  // written or unchanged; 1551 when refused (internal, or a check value
  // that does not match).
  short crbSetflag(int32_t flags, uchar update, int32_t number);
  // The visibility rule for the current record.
  bool testinternal(uchar internalok, uchar internalprotok);

 private:
  // Whether a stored class is the library's #ICONS system table.
  bool isiconstable(int32_t number);
  bool list(int32_t& number, bool typed, fmtty want, strxxx* name, fmtty* type, uchar internalok,
            uchar internalprotok);
  // The same step from what the directory keeps (no record is read).
  bool listkept(const classkeep& keep, int32_t& number, bool typed, fmtty want, strxxx* name, fmtty* type,
                uchar internalok, uchar internalprotok);
  // What the directory keeps, when it stands (inside a step of the
  // library). When it does not, with readall the classes are read anew by
  // one walk of the name index (null when the walk finds it unsound, and
  // then not tried again until the slot changes); without, null.
  classkeep* kept(bool readall);
  // The flags a kept class has now: its loaded row's, else as kept.
  int32_t flagsnow(const classkeep::entry& e);
  // The visibility rule for class id whose flags are those given.
  bool visible(int32_t id, int32_t flags, uchar internalok);
  // Whether another class than number has the name (in any case).
  bool nametaken(const strxxx& name, int32_t number);
  // Resolves a class name read from HA9 or HA13 relative to this library.
  bool resolve(const strxxx& text, fmtref& out);

  tqappfileStd* mLib;
  short mFindError = 0;
  short mListError = 0;
};
