#pragma once
// Record definitions: the columns of a list or row, the fields of a file
// class and of a data file slot, the variables of a class, instance or
// method. For every field: name, data type, subtype and length, description,
// default mode, source field name, parameter number, search and initial-value
// calculations, class name, table flags, server column name, access mask and
// user information; and, for file classes, the index definitions.
//
// A definition keeps its fields in a list of its own (one line per field,
// columns described by the meta definition rdfldef) and its indexes in a
// second list (columns described by rdildef). Besides it keeps the names of
// the file classes its records connect to and a name index that finds fields
// by name quickly.
//
// Stored form (all numbers big-endian), a 26-byte header:
//   0  1  0x81          1  1  0 (see reading)      2  2  header length 26
//   4  4  index-list offset (26 + field-list length)
//   8  4  connections offset   12 4  total length   16 2  parameter field count
//   18 4  name-index offset    22 4  access mask
// then the field list and the index list (list stored forms without their
// own definition), the used bytes of the connections block and of the name
// index block, each written only when present.

#include <cstdint>

#include "core/data/lsttype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "platform/types.h"

class lsttype;
class cdeftype;
class linktabtype;
class fldfnxn;
struct finfotype;
struct locptype;

// Columns of every field list (the meta definition rdfldef).
enum : short {
  kRdfType = 1,        // packed data type: type bits 16-23, subtype 24-31, length 0-15
  kRdfName = 2,        // field name
  kRdfDesc = 3,        // description
  kRdfDefmode = 4,     // default mode (one byte)
  kRdfColfnxn = 5,     // source field name
  kRdfParmno = 6,      // parameter number bits 0-14, flags bits 16-31
  kRdfSrchcalc = 7,    // search calculation
  kRdfInitval = 8,     // initial-value calculation
  kRdfClass = 9,       // class name
  kRdfTableflags = 10, // table flags
  kRdfServercol = 11,  // server column name
  kRdfAccess = 12,     // field access mask, complemented
  kRdfUserinfo = 13,   // user information
  kRdfColumns = 13,
};

// Columns of every index list (the meta definition rdildef).
enum : short {
  kRdiDef = 1,   // the index definition (xindexinfo bytes)
  kRdiName = 2,  // index name
  kRdiDesc = 3,  // index description
  kRdiColumns = 3,
};

// Limits.
inline constexpr short kRdefMaxFields = 400;
inline constexpr short kRdefMaxLevels = 9;
inline constexpr int32_t kRdefHeaderLen = 26;
inline constexpr int32_t kRdefMaxPackedLength = 65535;  // stands for the type's maximum length
inline constexpr short kParmFlagManual = 2;             // parameter flag: not numbered automatically
inline constexpr short kParmCount = 255;                // the field receives the number of parameters

// An index definition: a 58-byte record, stored as a binary value of
// 4 + 6 x levels bytes.
struct xindexinfo {
  static constexpr int32_t kSize = 58;
  static constexpr int32_t kHead = 4;
  static constexpr int32_t kLevelSize = 6;

  struct level {
    uchar field[2];  // field number, big-endian
    uchar length;    // indexed length (0: the field's whole length)
    uchar start;     // start offset within the value
    uchar upper;     // keys compared in upper case
    uchar nonull;    // the key part has no null indicator
  };

  uchar format = 0;  // 0
  uchar unique = 0;  // 0: not unique
  uchar levels = 0;  // 0 to 9; 0: the index is empty
  uchar pad = 0;
  level lev[kRdefMaxLevels] = {};

  // The empty definition.
  xindexinfo() = default;
  // From a stored value: shorter than 4 bytes or a format byte other than 0
  // reads as empty; more than 58 bytes are cut; a level count above 9 is
  // taken as 9.
  explicit xindexinfo(fldval& value);
  xindexinfo(const uchar* p, int32_t n);
  // Writes the definition as a binary value of 4 + 6 x levels bytes.
  void setfval(fldval& value) const;

  // Level k (1-based).
  short getfield(short k) const;
  void setlevel(short k, short field, short length, short start, uchar upper, uchar nonull);
};
static_assert(sizeof(xindexinfo) == xindexinfo::kSize, "an index definition is 58 bytes");

// A count raised at every change of a definition searched by name since
// its last change (each change of its field list, a copy into it, its
// end): what a lookup by name found or missed holds while the count is
// unchanged. Never 0.
uint64_t rdefnamechanges();

class rdeftype {
 public:
  // An empty definition. With self set the field list is defined by the new
  // definition itself (only the meta definition rdfldef is made so).
  explicit rdeftype(short& err);
  rdeftype(short& err, uchar self);
  // A copy of another definition.
  rdeftype(rdeftype* other, short& err);
  // From the stored form; err 1 for a damaged form.
  rdeftype(const uchar* data, int32_t length, short& err);
  ~rdeftype();
  rdeftype(const rdeftype&) = delete;
  rdeftype& operator=(const rdeftype&) = delete;

  // The common start of every constructor: makes the meta definitions first
  // when they do not exist yet; 1109 when they cannot be made.
  short zero(uchar self);
  // Replaces everything by copies of the other's; 0 or a list's error.
  short dup(rdeftype* other);
  // Replaces only the field list by a copy of the other's.
  short dupflds(rdeftype* other);
  // Removes every field, the index list, the connections and the name index.
  void empty();
  void deleetallind();
  void deleetallconn();

  // The most fields and indexes a definition holds (their numbers are 16-bit).
  static constexpr int32_t kMaxFields = 32767;
  // Read at every start and end of a method's run and at each call's
  // parameters: inline.
  short fldcnt() const {
    if (!mFlds) return 0;
    const int32_t n = mFlds->linecnt();
    return static_cast<short>(n > kMaxFields ? kMaxFields : n);
  }
  short indcnt() const;
  // The field list (never null after a successful construction).
  lsttype* getfldlist() const { return mFlds; }
  // True for the two meta definitions.
  bool ismeta() const;

  // --- field items (n is 1-based) ---
  void getfinfo(short n, finfotype& info);
  void setfinfo(short n, const finfotype& info);
  // The length getfinfo gives field n when it is a character field, read
  // without copying the rest; -1 for a field of another type or none.
  int32_t charlength(short n);
  void getname(short n, strxxx& name);
  void setname(short n, const strxxx& name);
  void getdesc(short n, strxxx& desc);
  void setdesc(short n, const strxxx& desc);
  void getdefmode(short n, fdmtype& mode);
  void setdefmode(short n, fdmtype mode);
  // The source field name looked up at a location; false (ref cleared) when
  // nothing of that name is found.
  bool getcolfnxn(const locptype& loc, short n, fldfnxn& ref);
  // Stores the full name of the referenced field (empty for an empty one).
  void setcolfnxn(short n, fldfnxn& ref);
  // The parameter number (bits 0-14) and its flags.
  short getparmno(short n, short& flags);
  // Sets the parameter number: 0 removes it (renumbering the later ones), a
  // negative number assigns the next free one.
  void setparmno(short n, short number, short flags);
  void checkparmfcnt();
  void setparmfcnt(short count) { mParmfcnt = count; }
  short getparmfcnt() const { return mParmfcnt; }
  // The calculation's kind and tokens (held by the lock), or null and 0.
  // The pointer stays valid until another field of the definition is read.
  void getsrchcalc(short n, short& kind, uchar*& tokens, int32_t& length, hptrlock& lock);
  void setsrchcalc(short n, const uchar* tokens, int32_t length, short kind);
  // An owned copy of the initial value, or an empty calculation (type 34).
  void getinitval(short n, fldval& value);
  void getinitval(short n, short& kind, uchar*& tokens, int32_t& length, hptrlock& lock);
  // Ignored for a field of type 32 (field reference).
  void setinitval(short n, const uchar* tokens, int32_t length, short kind);
  // With flag 0 a name holding two consecutive backslashes reads as empty.
  void getclass(short n, strxxx& name, uchar flag);
  void setclass(short n, const strxxx& name);
  int32_t gettableflags(short n);
  void settableflags(short n, int32_t flags);
  void getservercolumnname(short n, strxxx& name);
  void setservercolumnname(short n, const strxxx& name);
  // 0 for types outside 21..26; the stored cell holds the complement.
  int32_t getfieldaccessmask(short n);
  void setfieldaccessmask(short n, int32_t mask);
  bool hasfieldaccessmask(short n);
  // Owned copies both ways; setuserinfo ignores n below 1.
  void getuserinfo(short n, fldval& value);
  void setuserinfo(short n, fldval& value);
  // Any character column by number (at most 255 characters stored).
  void getcharitem(short n, short col, strxxx& text);
  void setcharitem(short n, short col, const strxxx& text);

  // --- field lines ---
  // True beyond the count or for a field without a name.
  bool isempty(short n);
  // Removes the parameter number, the name and every other item of field n.
  void clear(short n);
  // Removes field n; later fields move down by one.
  void deleet(short n);
  // Line n gets a copy of line m of other (clear(n) when there is none).
  void copyfld(short n, rdeftype* other, short m);
  // A new field list of count lines, line i a copy of old line map[i]
  // (1-based map; an empty line for an entry outside the old count).
  void reorderflds(short count, const short* map);

  // --- names ---
  bool findname(const strxxx& name, short& n, uchar ignorecase);
  bool nextname(const strxxx& name, short& pos, uchar ignorecase, uchar exact);
  void buildnameind();

  // --- indexes (n is 1-based) ---
  void getindname(short n, strxxx& name);
  void setindname(short n, const strxxx& name);
  void getinddesc(short n, strxxx& desc);
  void setinddesc(short n, const strxxx& desc);
  uchar getindunique(short n);
  void setindunique(short n, uchar flag);
  short getindlev(short n);
  void getind(short n, short& field, short& length, short& start, uchar& unique, uchar& upper, uchar& nonull);
  void getindlev(short n, short k, short& field, short& length, short& start, uchar& upper, uchar& nonull);
  short getindforxn(short field);
  void setind(short n, short field, short length, short start, uchar unique, uchar upper, uchar nonull);
  void setindlev(short n, short k, short field, short length, short start, uchar upper, uchar nonull);
  void addindlev(short n, short field, short length, short start, uchar upper, uchar nonull);
  void delindlev(short n, short k);
  void deleetind(short n);
  void clearind(short n);
  bool isindempty(short n);
  // The compare definition of index n.
  void getind(short n, uchar& unique, cdeftype& cdef);

  // --- connections ---
  void setconnection(const strxxx& name, uchar add);
  bool isconnected(const strxxx& name);
  bool nextconnection(short& pos, strxxx& name);

  // --- merging ---
  bool mergeflds(rdeftype* other, linktabtype& linktab, uchar rename, uchar ignorecase, uchar replace);
  void removeunused(linktabtype& linktab, uchar compact, uchar& changed, uchar& renumbered);

  // --- stored form ---
  int32_t getdisklen();
  void todisk(uchar* buf);

  // --- conversions ---
  // Sets the subtype of every list field (type 29) to 0.
  void convtov4();
  // Converts the texts of a definition from an older library to Unicode;
  // the first error code of a conversion, or 0. The fields' user information
  // is class data, which the class's own conversion turns (the library
  // layer's, library/classunicode.cpp): given the field list's line buffer
  // and the column, it answers 0 or an error code.
  struct userinfoconverter {
    virtual short convert(crbtype* row, short column) = 0;

   protected:
    ~userinfoconverter() = default;
  };
  short convertToUnicode(const locptype& loc, userinfoconverter& userinfo);

  void setclearifclosed(uchar flag) { mClearifclosed = flag; }
  bool isclearifclosed() const { return mClearifclosed != 0; }

  // Set by every change of a field, index, connection or the access mask;
  // owners store the definition again only while it is set, then clear it.
  uchar changed = 0;
  // The access mask of the whole definition (the file class access mask).
  int32_t accessmask = 0;

 private:
  // The cell of field line n, column col (null beyond the count).
  fldval* fldcell(short n, short col, uchar forEdit);
  // Extends the field list to n lines; false when it cannot.
  bool extendflds(short n);
  // Field cells read and written.
  int32_t getlongitem(short n, short col);
  int32_t readlongitem(short n, short col);
  void setlongitem(short n, short col, int32_t v);
  void setvalitem(short n, short col, fldval& v);
  // Makes the index list when absent and extends it to n lines.
  bool setupinds(short n);
  // The index definition record of index n (empty beyond the count).
  void getxindex(short n, xindexinfo& info);
  void setxindex(short n, const xindexinfo& info);
  // The name index: built when absent.
  void ensurenameind();
  // Removes the text's entry from the name index, adds one for another.
  void nameindexchange(short n, const strxxx& oldname, const strxxx& newname);
  // The highest parameter number among the fields other than except whose
  // flags lack kParmFlagManual.
  short maxparmno(short except);
  // Builds the meta definitions.
  static bool initrdldef();
  // The common start; returns the error.
  short start(uchar self);
  // The start of a definition whose lists step makes (a copy's, a stored
  // form's): the meta definitions made, then step; an empty field list
  // where step left none. Returns the error.
  template <typename Fill>
  short fill(Fill&& step);
  // Reading the stored form.
  short fromdisk(const uchar* data, int32_t length);
  // Frees both lists and both blocks.
  void release();

  lsttype* mFlds = nullptr;  // field list (rdfldef)
  // The packed type, the default mode and the packed parameter number of
  // fields 1 to mShapeCap - 1 as read from the field list: every row made
  // from the definition reads the first two for each of its fields, every
  // call of a method reads each local's parameter number, and reaching a
  // line of the field list costs far more than the number. Filled on first read; every change of the field
  // list drops them all (forgetshapes), a copy of the definition takes them
  // along.
  struct fieldshape {
    int32_t type = 0;
    int32_t defmode = 0;
    int32_t parmno = 0;
    uchar known = 0;  // kShapeType, kShapeMode, kShapeParm
  };
  static constexpr uchar kShapeType = 1;
  static constexpr uchar kShapeMode = 2;
  static constexpr uchar kShapeParm = 4;
  fieldshape* mShapes = nullptr;
  short mShapeCap = 0;
  void forgetshapes();
  // Field n's packed type (kRdfType), from its shape when known.
  uint32_t packedtype(short n);
  void copyshapes(rdeftype* other);
  void noteshape(short n, uchar which, int32_t value);
  // The names as the name index leads to them, by their upper-cased text,
  // so that a lookup among many fields sharing the index's six-character
  // key reads no field line. Built on the first lookup; dropped with the
  // shapes (every change of the field list) and with every change of the
  // name index.
  struct namecache;
  namecache* mNames = nullptr;
  void forgetnames();
  // The lookup through the cache: false when the cache cannot answer (a
  // name in another character set), with found and n the answer otherwise.
  bool cachedfindname(const strxxx& name, short& n, uchar ignorecase, bool& found);
  lsttype* mInds = nullptr;  // index list (rdildef), or none
  handle mConns;             // connections: 4 zero bytes then Pascal names
  handle mNameind;           // fieldnameindex block, or none
  short mParmfcnt = 0;       // the leading fields the parameter scan looks at
  uchar mClearifclosed = 0;

  friend class fieldnameindex;
};

// A copy of a definition that the caller owns: null when def is null or
// the copy fails (out of memory is fatal).
rdeftype* copyrdef(rdeftype* def);

// The meta definitions, made on the first construction of any definition
// and kept for the rest of the process: made under the definitions' meta
// lock by whichever thread comes first, only read after.
extern rdeftype* rdfldef;
extern rdeftype* rdildef;

// The answer of the constructor from a damaged stored form (an internal
// error report of source "dmrecdef" goes with it).
inline constexpr int32_t kErrRdefDamaged = 1;
