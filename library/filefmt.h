#pragma once
// The class record of a file class: its fields, indexes, connections to
// parent file classes, file mode and estimated record count (the texts of
// field types are in core/data/fieldtext.h). Apart from the generic class
// record because a file class keeps a record definition (column 7) and a
// header row of its own, which the data manager turns into the definition
// of a data file slot.
//
// The header row of a file class (column 3 of the class row):
//   1 integer  initialised marker (0: never opened as a file class)
//   2 integer  file mode: a data mode (0 read/write, 1 read-only, 2 memory
//              only, 3 closed)
//   3 integer  estimated record count
//   4 integer  kept as stored
//   5 list     connections: one line per parent file class, column 1 its
//              class number
// The record definition keeps the connections by class name; the header row
// keeps them by class number, and getrdef rebuilds the names from the
// numbers.
//
// Errors never end the program: a constructor without an error pointer
// keeps its error (error()) and the object then reads as a class without a
// class record: counts 0, nothing stored.

#include <cstdint>
#include <memory>

#include "core/data/fieldtext.h"
#include "core/text/strxxx.h"
#include "engine/notation/attcodes.h"
#include "library/appfmt.h"
#include "library/fmtref.h"
#include "platform/types.h"

class crbtype;
class fldval;
class handle;
class linktabtype;
class lsttype;
class rdeftype;
class tqappfile;
class tqitemref;
class valpasstype;
struct finfotype;

using dmdtype = int32_t;

// Columns of the header row of a file class.
enum : short {
  kFileHeadInit = 1,
  kFileHeadMode = 2,
  kFileHeadEstimate = 3,
  kFileHeadSpare = 4,
  kFileHeadConnections = 5,
  kFileHeadColumns = 5,
};

// Limits of a file class.
inline constexpr short kFileMaxFields = 400;
inline constexpr short kFileMaxIndexes = 400;
// A data file slot keeps this many connections; the connection list holds
// no more.
inline constexpr short kFileMaxConnections = 12;
// What a file class starts with when first opened.
inline constexpr int32_t kFileInitialEstimate = 1000;

// Notation attributes a file class answers itself (with kAttAccessMask),
// and the group of the data mode constants.
inline constexpr short kAttribFileMode = 580;
inline constexpr short kConstDataModeFirst = 290;
inline constexpr short kConstDataModeLast = 299;

class filefmt : public appfmt {
 public:
  // Each builds the class record as appfmt does and then, unless that
  // reported an error, runs initfmt. The error (0 on success) goes to
  // error when given; it is always kept in error() too.
  // The class of a library kept in a file, loaded while the object lives:
  // 1 when there is no such class, it is not a file class, or the library
  // is not kept in a file.
  filefmt(const fmtref& cls, short* error);
  // Over a class record already read (shared, never owned).
  filefmt(appfmt& source, uchar flag, short* error);
  // Over a class record held as stored bytes (an empty handle: a new file
  // class record, whose bytes the handle receives).
  filefmt(handle& record, tqappfile* library, short* error);
  // Shares the other's class record, current field and current index.
  filefmt(const filefmt& other);
  // (The file class shown in a class reference field of the development
  // environment gets a constructor of its own with that field, which is
  // not built yet.)
  ~filefmt() override;

  // Same current field, library and class.
  bool operator==(const filefmt& other) const;

  // The error of construction (0: none).
  short error() const { return mError; }
  // The class reference (empty for a record not read from a library).
  const fmtref& getfref() const { return mRef; }

  // First opening: marker 1, estimate 1000, file mode 0, saved at once.
  short initfmt();
  // Removes trailing unnamed fields, then writes the class back (with
  // doSave) when it is a class of a library kept in a file.
  short save(uchar doSave) override;
  // Renumbers connections through the table, then applies it to the
  // class's methods.
  short applylinktab(linktabtype& table, uchar flag) override;
  // Rebuilds the field name index; with doSave saves.
  void check(uchar doSave) override;

  // --- fields (the current field) ---
  short getnum() const { return mFld; }
  // n in 1..400 becomes current (missing fields up to n are added with
  // empty names); any other n makes the current field 0.
  void setnum(short n);
  bool next();
  bool prev();
  bool findname(const strxxx& name);
  short getfcnt();
  void deleet();
  void getname(strxxx& name);
  void setname(const strxxx& name);
  void getdesc(strxxx& desc);
  void setdesc(const strxxx& desc);
  void getclass(strxxx& name);
  void setclass(const strxxx& name);
  void getfinfo(finfotype& info);
  void setfinfo(const finfotype& info);
  void getinitnull(uchar& initiallynull, uchar& nullsallowed);
  void setinitnull(uchar initiallynull, uchar nullsallowed);
  int32_t getfieldaccessmask();
  void setfieldaccessmask(int32_t mask);
  // The index whose first level is field n (0: the current field); 0 when
  // none.
  short getindfromxn(short n);

  // --- indexes (the current index) ---
  short getinum() const { return mInd; }
  void setinum(short n);
  short geticnt();
  void deleetind();
  void getiname(strxxx& name);
  void setiname(const strxxx& name);
  void getidesc(strxxx& desc);
  void setidesc(const strxxx& desc);
  short getilev();
  uchar getiunique();
  void setiunique(uchar unique);
  void getiinfo(short level, short& field, short& length, short& start, uchar& upper);
  void setiinfo(short level, short field, short length, short start, uchar upper);
  void delindlev(short level);

  // --- connections, file mode, estimate, access mask ---
  // cursor 0 before the first call; false (cursor and number 0) after the
  // last line.
  bool nextconnection(short& cursor, int32_t& classnumber);
  bool isconnected(int32_t classnumber);
  // Adds (on) or removes a connection. Adding to a list that holds 12
  // lines already is refused: false, nothing changes.
  bool setconnection(int32_t classnumber, uchar on);
  void getfilemode(dmdtype& mode);
  void setfilemode(dmdtype mode);
  void getestcnt(int32_t& count);
  void setestcnt(int32_t count);
  int32_t getaccessmask();
  void setaccessmask(int32_t mask);
  // The disk usage estimate for count records (0: the stored estimate).
  // With parts, the greatest estimate split into the bytes of the records
  // and of the indexes (the two add up to maxbytes).
  struct usageparts {
    int32_t databytes = 0;
    int32_t indexbytes = 0;
  };
  void estusage(int32_t count, int32_t& minbytes, int32_t& maxbytes, int32_t& minreclen, int32_t& maxreclen,
                usageparts* parts = nullptr);

  // --- the record definition ---
  // The definition with its connections rebuilt by name: with copy a new
  // definition the caller owns (null when there is none), else the class
  // record's own.
  rdeftype* getrdef(uchar copy);
  // Stores a copy of def into column 7 (the caller keeps def).
  void setrdef(rdeftype* def, uchar flag);

  // --- notation ---
  // Attributes 246 (record access mask) and 580 (file mode as a constant
  // of 290..299) for get (0), assign (9) and can-assign (10); false for
  // anything else, result untouched.
  bool headattrib(tqitemref* item, short attnum, short op, short flag, valpasstype& params, fldval& result) override;

 private:
  void start(short* error, short built);
  // Lowers the load count of the held class row and lets it go.
  void lib_unload();
  // The header row with its definition (null without a class record).
  crbtype* head();
  // The connection list (made when absent and make is set).
  lsttype* connections(uchar make);
  // The class number a connection line holds.
  int32_t connectionat(lsttype* list, int32_t line);
  bool hasfield() const { return mRdef != nullptr && mFld >= 1; }
  bool hasindex() const { return mRdef != nullptr && mInd >= 1; }
  void changed();

  std::shared_ptr<crbtype> mHeld;  // the loaded class row, for a class of a library
  rdeftype* mRdef = nullptr;       // column 7's definition, owned by the class row
  short mInd = 0;
  short mError = 0;
};

// The data file browser's recheck of the slots made from a file class of a
// library (cls its class number), after the class's record access mask was
// changed through its notation. The development environment installs it
// when the program is loaded (ide/dfbrowser.cpp); without it there is no
// browser to tell. Answers the previous one.
using reorgcheckproc = void (*)(tqappfile* library, int32_t cls);
reorgcheckproc setreorgcheck(reorgcheckproc proc);

// The data file browser's search for the file classes of its slots again,
// and the browser tool's refresh of its own, after a class command made,
// renamed or deleted a file class of library.
// Installed as the recheck above is; answers the previous one. The class
// commands call fileclasschanged, which does nothing without one.
using fileclasschangeproc = void (*)(tqappfile* library);
fileclasschangeproc setfileclasschange(fileclasschangeproc proc);
void fileclasschanged(tqappfile* library);
