#pragma once
// The class array: one process-wide cache of the class rows in memory, of
// every open library, found by (library, class number) and by class name.
// A file of its own because the library store is its only writer while the
// method engine, instances and editors read it.
//
// Rules:
//  1. At most one entry per (library, class number); an entry with a name
//     is in the name index under that name (first 8 bytes, exact case).
//  2. Beyond kClassArrayLimit entries, adding one first drops the purgeable
//     entry with the smallest stamp (the oldest); when none is purgeable
//     nothing is dropped and the array grows past the limit.
//  3. An entry holds its class row through shared ownership: whoever took
//     the row from the array (findfmthan) keeps it alive after the entry is
//     dropped, evicted or purged. A dropped row is no longer the class's
//     row, so its holder must not expect changes to it to be saved.
//  4. Purgeable (checkcanpurge): not loaded, row absent or not altered, no
//     editor window, not the library's icon row.
//
// Every search and change holds the thread-critical region (engine/tstack.h).
// The library file store fills the classlibrary service for what the array
// asks of a library (saving, editor windows, names and sizes of classes);
// until it does, the built-in answers say there is no library store.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "core/iface/classref.h"
#include "platform/types.h"

class crbtype;
class fldval;
class handle;
class qlist;
class rdeftype;
class strxxx;
class tqappfile;
class threadCritical;

// The limit of entries before the oldest purgeable one is dropped.
inline constexpr int16_t kClassArrayLimit = 100;
// Bytes of a class name in the name index.
inline constexpr int32_t kClassNameKey = 8;
// Class row columns the array reads: 1 the class type, 11 the class flags
// (bit value 1 internal, 2 always visible).
inline constexpr short kClassRowType = 1;
inline constexpr short kClassRowFlags = 11;

// An editor window that shows a class (design or method editor). The array
// asks it to put its pending changes into the class row (standard message
// 9), the class reference to redraw itself after the class changed
// (standard message 11); the field layer derives its editor windows from
// this.
class classwindow {
 public:
  virtual ~classwindow() = default;
  virtual void flushclass(tqappfile* app, int32_t cls) = 0;
  virtual void redraw(tqappfile* app, int32_t cls) { (void)app, (void)cls; }
};

// What the array asks of the library that owns a class. The library file
// store installs its answers with setclasslibrary; the built-in ones save
// nothing and say so (save gives kErrNoClassStore).
class classlibrary {
 public:
  virtual ~classlibrary() = default;
  // Writes the class row to the library; 0 or an error.
  virtual int16_t save(tqappfile* app, int32_t cls);
  // An editor window of the class closes (method: 1 method editor, 0
  // design). The store may leave the critical region around its save
  // (crit.clear(), then crit.set()).
  virtual void clrwh(tqappfile* app, int32_t cls, uchar method, classwindow* window, threadCritical& crit);
  // The class name as the library shows it (with its library when needed).
  virtual void getname(tqappfile* app, int32_t cls, strxxx& name);
  // Stored length of the class row (the library's information item 12).
  virtual int32_t storedlength(tqappfile* app, int32_t cls);
  // True when the row is the library's icon table row.
  virtual bool isiconrow(tqappfile* app, const crbtype* row);
  // Reads a class of a library kept in a file into the method store
  // (engine/method/instfmt.h): 0 when read; kErrNoClassStore when the
  // library is not kept in a file (its classes live only in memory);
  // another error when there is no such class or it cannot be read.
  virtual int16_t loadclass(tqappfile* app, int32_t cls);
  // A class of a library kept in a file, by name (case ignored): 1 found,
  // 0 not found, -1 when the library is not kept in a file.
  virtual int findclass(const tqappfile* app, const strxxx& name, int32_t& cls);
  // The class with the next higher number (0: the first): 1 found, 0 at the
  // end, -1 when the library is not kept in a file.
  virtual int nextclass(const tqappfile* app, int32_t& cls);
  // A class's stored form: a class row of its type holding its methods and
  // variable definitions, as stored bytes. 0, or kErrNoClassStore without
  // the library store.
  virtual int16_t packclass(const classref& cls, handle& out);
  // A new temporary class of app made from a class row's stored bytes, with
  // its methods and variable definitions. 0, kErrNoClassStore without the
  // library store, or the error of reading the bytes.
  virtual int16_t unpackclass(tqappfile* app, const handle& data, classref& out);
  // The task class whose variables a class uses (its design task, class
  // information item 13); the empty reference when none or when the
  // library is not kept in a file.
  virtual void designtask(tqappfile* app, int32_t cls, classref& task);
  // A copy of the field definitions of a file class (the caller owns it),
  // or null when the class is not a file class of a library kept in a file.
  virtual rdeftype* fileclassfields(tqappfile* app, int32_t cls);
  // The fields of a class, for the method views: how many the first field
  // list holds (second: the superclass fields with methods of their own),
  // the name of field n (1 to 8191, or 8193 up for the second list) and its
  // method owner ((level << 16) + the group that holds its methods, level
  // 0 this class). The built-in answers know no fields: 0, an empty name,
  // and a field keeping its own methods (n).
  virtual short fieldcount(tqappfile* app, int32_t cls, uchar second);
  virtual void fieldname(tqappfile* app, int32_t cls, short n, strxxx& name);
  virtual int32_t methodowner(tqappfile* app, int32_t cls, short n);
  // The text of line n of a menu class: the text its line record holds,
  // else the field's name (the built-in answer: the name).
  virtual void menulinetext(tqappfile* app, int32_t cls, short n, strxxx& text);
};

// The error of saving without a library store.
inline constexpr int16_t kErrNoClassStore = 19830;

// Installs the library store's answers (null: the built-in ones); gives the
// previous ones.
classlibrary* setclasslibrary(classlibrary* lib);
// The answers installed now.
classlibrary& classlib();

// One class in memory.
struct aparritem {
  tqappfile* app = nullptr;
  int32_t cls = 0;
  std::shared_ptr<crbtype> row;        // the class row, shared with its holders
  classwindow* designwindow = nullptr;  // the class editor that has it open
  classwindow* methodwindow = nullptr;  // the method editor that has it open
  int64_t stamp = 0;                   // creation order, smaller is older
  int16_t loadcount = 0;               // load calls not yet matched by unload
  uchar purgeable = 0;                 // set by checkcanpurge
  std::string name;                    // the class name, internal set; empty: none
  classref taskvars;                   // design task class whose variables it uses
  classref superclass;                 // its superclass
  uchar taskvarsknown = 0;             // taskvars is valid
  uchar superknown = 0;                // superclass is valid
  uchar superbyfullname = 0;           // the superclass name carries its library

  // Sets and gives the purgeable flag (rule 4).
  bool checkcanpurge();
};

class aparrtype {
 public:
  aparrtype() = default;
  ~aparrtype();
  aparrtype(const aparrtype&) = delete;
  aparrtype& operator=(const aparrtype&) = delete;

  // Adds an entry for a loaded class row (rule 2 first), named by name
  // (null or empty: no name). An entry already there for the key is dropped
  // first (rule 1). 0.
  int16_t addfmthan(tqappfile* app, int32_t cls, const strxxx* name, std::shared_ptr<crbtype> row,
                    aparritem** item = nullptr);
  // The entry of a class, or null; row (when asked) receives a share of
  // its class row. The entry itself is valid only inside the critical
  // region; the shared row for as long as it is held.
  aparritem* findfmthan(tqappfile* app, int32_t cls, std::shared_ptr<crbtype>* row = nullptr);
  // Changes the load count of a loaded class by delta; false when not loaded.
  bool addload(tqappfile* app, int32_t cls, int16_t delta);
  // The name of a loaded class; false when not loaded.
  bool getfmtname(tqappfile* app, int32_t cls, strxxx& name);
  // Renames a loaded class (an empty name leaves it out of the name index);
  // false when not loaded.
  bool setfmtname(tqappfile* app, int32_t cls, const strxxx& name);
  // Finds a loaded class of a library by its exact name, then accepts it by
  // the flags of its row (column 11): always with internalprotok; bit value
  // 2 (always visible) accepted; with internalok, accepted unless bit value
  // 1 (internal) is set. Accepted: cls and type (column 1) set, true.
  bool findname(tqappfile* app, const strxxx& name, int32_t& cls, short& type, uchar internalok,
                uchar internalprotok);
  // Drops the entry of a class; with clearrefs every entry forgets cached
  // references to it.
  void delfmthan(tqappfile* app, int32_t cls, uchar clearrefs);
  // Drops every entry of a library, and references into it everywhere.
  void delfmthan(tqappfile* app);
  // Every entry forgets cached references to the class.
  void clearreferences(tqappfile* app, int32_t cls);
  // Saves the altered classes of a library: their editor windows flush
  // first (method window, then design window), then the library saves the
  // class. The first error, or 0.
  int16_t saveall(tqappfile* app);
  // True when any class row of the library is altered.
  bool isalt(tqappfile* app);
  // An editor window closes: every entry that shows it (of one library when
  // only is given) is told to its library.
  void clrwh(classwindow* window, const tqappfile* only = nullptr);
  // Drops every purgeable entry (class number not 0) whose row is absent or
  // not altered.
  void purgeformats();
  // Fills a list (cleared first) with three columns (name, character of 30;
  // status, character of 6; stored length, integer), one line per entry
  // with a class number other than 0, in key order. Status: "*" not
  // purgeable, "L" loaded, "A" altered, "M" design window, "S" method
  // window. 0, or the list's error.
  int16_t listformats(qlist& list);

  int32_t count();
  // Entries made, and entries dropped to make room (statistics).
  int32_t added() const { return mAdded; }
  int32_t evicted() const { return mEvicted; }
  // The limit of entries (kClassArrayLimit unless a test changes it).
  int16_t limit = kClassArrayLimit;

 private:
  using key = std::pair<const tqappfile*, int32_t>;
  using namekey = std::pair<uint32_t, uint32_t>;  // the 8 key bytes, big-endian halves
  static namekey makenamekey(const std::string& name);
  void addname(aparritem* item);
  void delname(aparritem* item);
  void drop(std::map<key, aparritem*>::iterator at);
  void forgetrefs(const tqappfile* app, int32_t cls, bool wholelibrary);

  std::map<key, aparritem*> mItems;             // the binary index, in key order
  std::multimap<namekey, aparritem*> mNames;    // the name index
  int64_t mStamp = 0;
  int32_t mAdded = 0;
  int32_t mEvicted = 0;
};

// The one class array of the process.
aparrtype& aparr();

// Purges the class array when memory runs short; 0.
int32_t purgeformats(long);
