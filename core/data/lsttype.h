#pragma once
// Lists: the table value of the language. Numbered lines (rows of cells)
// under a set of typed columns, with a current line, a two-level selection
// per line and a line maximum. A row is a list in row mode: exactly one
// line, always current, never selected.
//
// The lines are packed records (the stored record layout of row buffers)
// kept in one data block; the variable kinds reach a line through a block of
// 32-bit offsets, so that insertions, deletions and moves shift offsets, not
// records. A variable record that grows moves to the end of the block and
// one that shrinks or goes stays where it is: the bytes it leaves are holes,
// counted and squeezed out once they outweigh the records, so that a change
// of a line's length costs the same whatever the list's size. A line is read and edited through the list's
// own row buffer (the line buffer), which either views the line's record in
// place or holds a private copy that is written back when the buffer moves.
//
// Lists register themselves in a registry of live lists while they exist:
// holders test a list pointer with isvalid() without reading freed memory,
// and stored record items that stand for a list in memory carry the list's
// registry number (ident()), never its address.
//
// Who implements what: line storage, line operations, the line buffer, row
// mode, selection, change marking, exception lists and the stored form are
// in lsttype.cpp and lststore.cpp; the columns and cells in lstcols.cpp; the
// sorting, searching, merging and line moves in lstsort.cpp; the smart-list
// part (smlsttype, smlsttype.h) provides the hooks a smart list calls.

#include <atomic>
#include <cstdint>
#include <vector>

#include "core/util/handle.h"
#include "platform/types.h"

class crbtype;
class crbitemroom;
class rdeftype;
class smlsttype;
class listlockinfo;
class LSTfldfnxn;
class fldfnxn;
class fldval;
class strxxx;
class appinst;
class superinst;
class lstgrid;
class tqtrans;
class tqitemref;
class exclsttype;
class cdeftype;
class stfldtype;
struct finfotype;
struct locptype;
using ffttype = int32_t;

// One column of a block of rows held as typed arrays, for appending lines
// from them at once (lsttype::appendcolumns). Row r's value is at row r of
// each array; a nulls byte that is not 0 makes it a null of no type.
struct lstcolumn {
  enum kindtype : uchar {
    kInt = 1,     // 32-bit integers, 4 bytes each, low byte first
    kNumber = 2,  // numbers, the 8 bytes of each double, low byte first
    kText = 3,    // texts in character set cset: lengths[r] bytes at values + starts[r]
  };
  uchar kind = 0;
  uchar cset = 0;                    // a text's character set
  const uchar* nulls = nullptr;      // a byte a row; none when nullptr
  const uchar* values = nullptr;
  const uint32_t* starts = nullptr;  // texts only
  const uint32_t* lengths = nullptr;
};

// Storage kinds of lists.
enum listtype : int32_t {
  listFixed = 0,        // every line a record of one fixed length
  listVariable = 1,     // every line a record of its own length (the default)
  listText = 2,         // one text and one 32-bit value per line
  listFixedLayout = 3,  // as listFixed, the line buffer in fixed-layout mode
  listSmart = 4,        // lines live in the smart-list part's underlying list
};

// What a change touched (setalt).
enum LSTaltType : short {
  altAll = 0,        // the whole list was replaced
  altLines = 1,      // lines inserted, deleted, moved, sorted or replaced
  altSelection = 2,  // selection or line flags
  altColumns = 3,    // column definition or column references
  altCell = 4,       // one cell value
};

// Selection operations (doselop). S is the current selection bit, V the
// saved selection bit of a line's flags byte.
enum seloptype : int32_t {
  selSelect = 0,    // S = 1
  selDeselect = 1,  // S = 0
  selInvert = 2,    // S = not S
  selSave = 3,      // V = S
  selRestore = 4,   // S = V
  selSwap = 5,      // S and V exchanged
  selAnd = 6,       // S = S and V
  selOr = 7,        // S = S or V
  selXor = 8,       // S = S xor V
};

// Bits of a line's flags byte.
inline constexpr uchar kLineSelected = 0x01;
inline constexpr uchar kLineSavedSel = 0x02;

// Line maximum of a new list; a maximum below 0 marks row mode.
inline constexpr int32_t kLineMaxDefault = 1000000000;
inline constexpr int32_t kLineMaxRow = -1;
// Largest data area of a list.
inline constexpr int32_t kListDataLimit = 0x7F000000;

// Columns: at most 400; 401 to 405 are pseudo columns that read and write
// properties of the list.
inline constexpr short kMaxListCols = 400;
inline constexpr short colCurLine = 401;
inline constexpr short colLineCount = 402;
inline constexpr short colLineMax = 403;
inline constexpr short colLineSelected = 404;
inline constexpr short colLineNumber = 405;

// Errors of lists.
inline constexpr short kErrListBadArg = 1;       // bad argument, row mode, wrong kind, malformed form
inline constexpr short kErrListBreak = 3;        // the user broke off
inline constexpr short kErrListStorage = 8132;   // line storage cannot be created or grown
inline constexpr short kErrListFull = 8187;      // an insertion would pass the line maximum
inline constexpr short kErrListRefused = 25228;  // a stored form the reader was told to refuse

// Stored form of a list.
inline constexpr uchar kListFormTag = 0x82;     // written; 0x82 binds columns from the definition
inline constexpr uchar kListFormTagOld = 0x81;  // read; binds columns by name
inline constexpr int32_t kListHeaderLen = 32;

// What a list built from stored bytes may do beyond building itself. Stored
// bytes may come from outside (a file, the clipboard, the network), so by
// default a reader keeps the class name of the trailing record as data and
// leaves the column references empty; a caller that trusts the bytes (for
// example a library reading its own class data) grants these explicitly.
inline constexpr uchar kListTrustNone = 0;
inline constexpr uchar kListTrustBindColumns = 0x01;  // restore column references at the location
inline constexpr uchar kListTrustMakeInstance = 0x02; // the trailing record may make the owner instance

// One entry of a built-in column table (lsttype::create); an entry of data
// type 20 ends the table.
struct DMRcolumnDefn {
  int32_t type;     // data type (ffttype)
  int16_t subtype;
  int32_t length;
  int32_t nameres;  // number of the resource text that names the column
};

class lsttype {
 public:
  // ---- construction (lsttype.cpp, lststore.cpp) ----
  // Over a copy of or a reference to a column definition, as the row
  // buffer's constructor takes them (owns, copy). listSmart makes a variable
  // list and switches it to smart.
  lsttype(listtype kind, rdeftype* def, uchar owns, uchar copy, short& err);
  // With no column definition (the row buffer argument is not used).
  lsttype(listtype kind, crbtype* unused, short& err);
  // A copy of another list (dup).
  lsttype(lsttype* from, short& err);
  // From a stored form (lststore.cpp). refuse rejects the bytes with 25228;
  // location: where column references are resolved (null: the thread's
  // current location). trust: kListTrust* bits, see above.
  lsttype(crbtype* unused, const uchar* bytes, int32_t length, short& err, uchar refuse, const locptype* location,
          uchar trust = kListTrustNone);
  lsttype(const lsttype&) = delete;
  lsttype& operator=(const lsttype&) = delete;
  virtual ~lsttype();

  // True while the pointer names a live list (registry membership, then the
  // line buffer's live tag). Never reads the memory of a freed list.
  static bool isvalid(const lsttype* list);
  // The registry number of this list (never 0); stored record items that
  // stand for a list in memory carry it.
  int32_t ident() const { return mIdent; }
  // The live list of a registry number, null when none.
  static lsttype* fromident(int32_t id);
  // The registry number of a live list, 0 when the pointer names none.
  static int32_t liveid(const lsttype* list);
  // Counter of sequence numbers (0 at start-up); each constructor takes one.
  // Lists are made in the execution turn and by the configuration store on
  // the main thread; the counter is atomic so that no caller needs a lock.
  static std::atomic<int32_t> smNextSeqNum;

  // ---- plain state ----
  crbtype* lstcrb() const { return mCrb; }  // the line buffer
  rdeftype* getrdef() const;                // the column definition, or null
  int32_t curline() const { return mCurline; }
  int32_t linecnt() const { return mCount; }
  int32_t linemax() const { return mMax; }
  bool isrow() const { return mMax < 0; }
  listtype getltyp() const { return mKind; }  // the list's own kind
  // The kind; for a smart list the kind of its underlying list.
  listtype listtyp() const;
  // The record mode of lines: 9 for listText, 1 otherwise (followed down
  // through smart lists).
  short getlistsfb() const;
  static bool isfixedkind(listtype k) { return k == listFixed || k == listFixedLayout; }
  int32_t getlinelen() const { return mLinelen; }
  // Bytes of the line records (the stored form's line data), holes apart.
  int32_t getdatalen() const { return mDatalen - mHoles; }
  short getrole() const { return mRole; }
  void setrole(short role) { mRole = role; }
  bool isalt() const { return mAltered != 0; }
  void clearalt() { mAltered = 0; }
  int32_t getseqnum() const { return mSeqnum; }
  listlockinfo* getlockinfo() const { return mLock; }
  void setlockinfo(listlockinfo* lock) { mLock = lock; }
  smlsttype* getsmart() const { return mSmart; }
  bool namesnocase() const { return mNocase != 0; }
  void setnamesnocase(uchar on) { mNocase = on; }
  bool sortingunderlying() const { return mSortingUnder != 0; }
  void setsortingunderlying(uchar on) { mSortingUnder = on; }
  bool indexoutoforder() const { return mOutOfOrder != 0; }
  exclsttype* firstexception() const { return mExc; }
  int32_t getbufferedline() const { return mBufline; }
  // True when line records hold items that stand for lists in memory (the
  // line buffer kept list values as references); such lines own those lists.
  bool holdslistrefs() const { return mListRefs != 0; }

  // ---- line operations (lsttype.cpp); line numbers start at 1 ----
  // Grows to n lines, inserting the new ones before line at (at the end when
  // at < 1 or at > count). 0, 8132, or an error of the row buffer.
  short lstexp(int32_t n, int32_t at);
  // Appends one empty line: 1 in row mode, 8187 at the maximum.
  short insline(int32_t& n);
  // Inserts one line at `at` holding a text (and value for listText).
  short insline(int32_t at, const strxxx* text, int32_t value, int32_t& n);
  short delline(int32_t n);
  void delalllines();
  short setfinalline(int32_t n, uchar compact);
  void clrline(int32_t n);
  // Replaces line n by another row buffer's record (1 for listText).
  short putline(int32_t n, crbtype* from);
  // Stores a text (and for listText the value) into line n.
  short putline(int32_t n, const strxxx* text, int32_t value, uchar keepLists);
  // Reads the text (and for listText the value) of line n.
  void getline(int32_t n, strxxx* text, int32_t& value);
  void copyline(int32_t n, lsttype* from, int32_t m);
  void swaplines(int32_t a, int32_t b);
  // Moves one line across the range between a and b (lstsort.cpp).
  void rotatelines(int32_t a, int32_t b, uchar up);
  bool isemptyline(int32_t n);
  bool nextline(int32_t& n, uchar skipEmpty, uchar forEdit);
  // Tells a smart list that line n was inserted and filled.
  void inslinedone(int32_t n);
  // Appending a line from its cell values straight into the storage, for a
  // caller that fills whole lines (a fetch): beginappend readies the new
  // line in the line buffer (0, 8187 at the maximum, 1 for row mode or a
  // list of texts); appendcell hands out cell col of it to be filled in
  // place (null for a column the list lacks or when no line is being
  // appended); endappend stores it as the last line and gives its number.
  // The line's bytes are those insline and filling the cells would give.
  // Any other operation on the list before endappend abandons the line,
  // and endappend then answers 1. A fixed or smart list (or one read with a
  // longer line) takes the line when beginappend is called: there the line
  // stays, and endappend answers 1 when lines were added or removed since.
  short beginappend();
  fldval* appendcell(short col);
  // Stores value into cell col of the line being appended as a put into a
  // line of the list stores it (made the column's type and form); false
  // for a column the list lacks or when no line is being appended.
  bool appendput(short col, fldval& value);
  short endappend(int32_t& n);
  // Appends lines from their values: line r's cell c is cells[r * cols +
  // c - 1], for cols of the list's columns. As many lines as the list has
  // room for are taken, and their number given; err says why the rest were
  // not (kErrListFull when the list is full). A line is stored as the same
  // bytes that filling it through beginappend would store; its values may
  // be made native texts on the way. With no columns (cells may then be
  // null) each line is an empty line of no cells.
  int32_t appendlines(fldval* const* cells, short cols, int32_t rows, short& err);
  // The same from columns of raw values: line r's cell c is row r of
  // columns[c - 1]. A line is stored as the same bytes appendlines stores
  // for the values as fldvals (an Integer, a Number of floating decimals,
  // a Character, a null of no type). The lines are taken up to the first
  // the list cannot build from raw values (err kErrListBadArg: a column
  // whose integers or numbers are stored as another type, or a line past
  // the record's size), which the caller appends another way. A block of
  // no columns takes its lines as appendlines does.
  int32_t appendcolumns(const lstcolumn* columns, short cols, int32_t rows, short& err);
  // The address of line n's record (0..count), followed down through a smart
  // list; false (null address) beyond the count or with no storage.
  bool lstads(int32_t n, hptr& at);
  bool lstads(int32_t n, hptr& at, int32_t& len);
  // Resizes line n of a variable kind in place; copies source (newlen
  // bytes) in when given; out receives the line's address.
  void adjlinelen(int32_t n, int32_t newlen, hptr* out, const uchar* source);

  // ---- current line, maximum, kind, row mode ----
  short setcurline(int32_t n);
  short setlinemax(int32_t n);
  void setrow(uchar row);
  void setltyp(listtype kind);
  void clear(listtype kind);
  short setsmart(uchar on);
  short swap(lsttype* other);
  short dup(lsttype* from);

  // ---- selection ----
  short selline(int32_t n, uchar on, uchar saved);
  bool islinesel(int32_t n, uchar saved);
  uchar getlineflags(int32_t n);
  short setlineflags(int32_t n, uchar flags);
  short doselop(seloptype op, int32_t from, int32_t to, uchar breakAllowed, uchar checkBreak);
  // The selection as binary bytes, one per line 0..count (1 = selected).
  short getselectionstate(fldval& out);
  short setselectionstate(fldval& in);

  // ---- change marking, owner instance ----
  void setalt(LSTaltType what);
  appinst* getinst() const { return mInst; }
  // Detaches and closes the previous owner instance (when still alive),
  // then keeps inst.
  void setinst(appinst* inst);
  // Takes the owner instance off without closing it; answers it.
  appinst* releaseinst() {
    appinst* inst = mInst;
    mInst = nullptr;
    return inst;
  }

  // ---- exception lists ----
  short addExceptionList(exclsttype* exc);
  void removeExceptionList(exclsttype* exc);
  // The line number exception lists use for line n.
  int32_t getExceptionLine(int32_t n);

  // ---- the line buffer ----
  // Makes line n the buffered line (-1 or out of range empties the buffer);
  // true when the buffer now holds a private copy.
  bool setcrbline(int32_t n, uchar forEdit = 0, uchar keepHistory = 0);
  void savecrbline(int32_t n, crbtype* row);
  // Writes record rec of len bytes as variable line n.
  void putvarline(int32_t n, const uchar* rec, int32_t len);
  // Stores record rec of len bytes as a new last line of a variable list
  // in one step, written straight after the last record (no empty line is
  // made first); an error code when the list's storage is full.
  short appendvarline(const uchar* rec, int32_t len);
  // appendvarline's storing, for a caller that has let go of the buffer
  // and marked the change (setalt) for an earlier line already.
  short storevarline(const uchar* rec, int32_t len);
  // Writes record rec of len bytes at line, as a variable line (room for
  // the line's length made).
  static void writevarline(uchar* line, const uchar* rec, int32_t len);
  // Appends the line of cells[0] to cells[cols - 1] as a record built here,
  // when the list and its values allow; false, with the list unchanged,
  // otherwise.
  bool appendplain(fldval* const* line, short cols);
  // Starts mAppendRec as a new last line's record; false when the list's
  // lines do not start as the empty line.
  bool startplain();
  // Stores mAppendRec, its items built, as a new last line; false, with
  // the list unchanged, when the record is too long or no line can be made.
  bool storeplain();
  // Appends the items of row r of columns to out; false when an item
  // cannot be built from its raw value.
  bool appendrawitems(const lstcolumn* columns, short cols, int32_t r, crbitemroom& out);
  // Whether a new last line starts in the buffer as the empty line: a
  // variable list that is not smart, whose storage (made here when the list
  // has none) starts lines that short. Non-zero is the error making the
  // storage gave.
  short freshvariableline(bool& fresh);
  // Undoes beginappend: the line it inserted is deleted, or the buffer's
  // copy of the line past the last dropped.
  void abandonappend();
  // Applies the row buffer's list-pointer operation to every line; false
  // when a line failed.
  bool dodftlistptr(uchar freeLists, uchar duplicate, uchar flatten);

  // ---- stored form (lststore.cpp) ----
  // Exact length todisk writes; 0 for a list with no lines and no columns.
  int32_t getdisklen(uchar omitDefinition);
  // Writes the stored form into dst (getdisklen bytes).
  void todisk(uchar* dst, uchar omitDefinition);
  // Builds (or renews) the class name row the stored form carries.
  void setclassnamecrb();
  crbtype* getclassnamecrb() const { return mClassrow; }

  // ---- columns (lstcols.cpp) ----
  short colcnt();
  short addcol(short& col, fldfnxn& ref, finfotype& type, strxxx* cls, strxxx* name, uchar keepLines);
  short addcol(short col, finfotype& type, strxxx* cls);
  short delcol(short col);
  void setcol(short col, fldfnxn& ref, uchar takeName);
  short setcol(short col, finfotype* type, strxxx* name);
  void getcol(short col, fldfnxn& ref);
  void getcol(short col, uchar mode, strxxx& name);
  bool nextcol(short& col, fldfnxn& ref);
  short findcol(strxxx& name);
  short findcol(fldfnxn& ref, uchar deep);
  void getctyp(short col, finfotype& type);
  void getcolclass(short col, strxxx& cls);
  short setcolclass(short col, strxxx& cls);
  void clearcols();
  void copydef(lsttype* from, uchar addCols, uchar names);
  short reordercols(short count, short* order);
  short changerdef(rdeftype* def, uchar a, uchar b, uchar keepLines);
  static lsttype* create(DMRcolumnDefn* table);
  void setclassname(strxxx& name);
  void getclassname(strxxx& name);
  // The column reference entries (1..capacity).
  short colrefcapacity() const { return mColcap; }
  LSTfldfnxn* colrefs() const { return mColrefs; }

  // ---- cells (lstcols.cpp); line -1 is the current line ----
  void getcval(int32_t line, short col, ffttype type, short subtype, fldval& out);
  void putcval(int32_t line, short col, fldval& value);
  void putcvalSetref(int32_t line, short col, fldval& value);
  void getcvalp(int32_t line, short col, fldval*& out, uchar forEdit);
  // A whole-number cell straight from the line's stored bytes, without
  // making a value (a null cell reads 0): false when the cell is anything
  // else (the caller then reads it through getcval, which gives the same
  // number).
  bool getclong(int32_t line, short col, int32_t& out);
  short QuickPutCVal(int32_t line, short col, fldval& value, tqtrans* trans, const locptype* loc,
                     uchar fillFromColumns);
  short putlval(tqtrans* trans, int32_t line, const locptype* loc, uchar* params, int32_t length, short first);
  short getlval(tqtrans* trans, int32_t line, const locptype* loc, uchar* params, int32_t length, short first);
  short putlval(uchar byName, int32_t line, lsttype* from, int32_t fromLine);
  void convertEncoding(uchar fromEncoded, uchar toEncoded);
  static void listfunction(fldval& result, fldval& item, uchar justMake, uchar flag);
  static void rowfunction(fldval& result, fldval& value, fldfnxn* ref, uchar newRow, uchar finish);

  // ---- sorting, searching, merging (lstsort.cpp) ----
  short sort(cdeftype& def, uchar breakAllowed);
  short sort(stfldtype& fields, uchar breakAllowed);
  // What sort uses: every line's key made once into a flat block, the line
  // numbers sorted by key (equal keys keep their order), the lines moved
  // once; kErrNoMemory when the keys do not fit in memory.
  short keyedsort(cdeftype& def, uchar breakAllowed);
  // A quicksort over a key buffer of at most 524,288 bytes (kErrNoMemory
  // beyond), and one that compares lines directly.
  short fastsort(cdeftype& def, uchar breakAllowed);
  short slowsort(cdeftype& def, uchar breakAllowed);
  // Sorts the line numbers 1..count into order[1..count], equal keys in
  // their line order; lines stay.
  short sort(cdeftype& def, int32_t* order, uchar breakAllowed);
  short search(handle& calc, uchar fromStart, uchar selectedOnly, uchar selectMatches, uchar deselectOthers,
               int32_t& found);
  short filter(handle& calc, short mode, int32_t& count);
  short merge(uchar byName, uchar selectedOnly, lsttype* from, int32_t line, uchar clearFirst);

 protected:
  // The empty state shared by every constructor; enters the list in the
  // registry of live lists, which forget() leaves.
  void initempty(listtype kind);
  void forget();
  // Line storage helpers.
  short createstorage();
  // The line length a fixed list of the definition takes, or 0 when no
  // storage of such lines can be made (a line of no length, or too long).
  int32_t fixedlinelen();
  void freestorage();
  // Writes the empty record of a fixed line into its slot.
  void makeemptyrec(uchar* slot);
  // The empty first cell a line inserted with no text gets (or text): for a
  // list or row column with keepLists, and for an item reference with no
  // text, the cell is left unset. The line is in the buffer.
  void putfirstcell(const strxxx* text, uchar keepLists);
  // Removes line n's record (no buffer, no exception lists, no marks).
  void removerecord(int32_t n);
  // Destroys the lists line n's record points to.
  void freelinelists(int32_t n);
  // Rebuilds the storage of a variable list around its one line.
  void compactone();
  // Rewrites the records of a variable kind in line order, without holes.
  void squeeze();
  // Gives line n's record room for newlen bytes (moving it to the end of the
  // block when it grows, keeping its bytes when keep is set); its offset.
  int32_t resizeline(int32_t n, int32_t newlen, bool keep);
  // True when the holes are due to be squeezed out.
  bool squeezedue() const;
  // Makes the data block hold at least need bytes; false when it cannot.
  bool growdata(int64_t need);
  // Cuts each text the buffered line's cells took in place (handed out for
  // edit, so without a store's steps) to its fixed column's length, as
  // storing it would have cut it.
  void fitheldtexts();
  // Writes a record longer than a fixed line, cut after its last whole item.
  void endat(uchar* slot, const uchar* rec, int32_t len);
  // The flags byte of line n (0..count), null when there is none.
  uchar* flagsptr(int32_t n);
  // Stores line n's flags byte, also into a private copy in the buffer.
  void storeflags(int32_t n, uchar flags);
  // Empties the buffer without writing a private copy back.
  void dropbuffer();
  // Empties the buffer before line n is deleted or rewritten: a copy of
  // line n is dropped, a copy of another line written back.
  void releasebuffer(int32_t n);
  // The list whose storage holds the lines (the underlying list of a smart list).
  lsttype* holder() { return mSmart ? underlying() : this; }
  // The index entry of line n (variable kinds); entries 0..count.
  int32_t* indexptr() const { return reinterpret_cast<int32_t*>(mIndex.data()); }
  // Record length of line n of a variable kind from its special area.
  static int32_t reclenat(const uchar* rec);
  // Stores a record length into a record's special area by its first byte.
  static void putreclen(uchar* rec, int32_t len);
  // Empties the buffer before an operation that moves records.
  void flushbuffer() { setcrbline(-1); }
  // In row mode with no line: gives the row its line.
  void rowline();
  // Smart lists: the underlying list, null for other lists.
  lsttype* underlying() const;
  // Stored form helpers (lststore.cpp).
  struct storeparts;
  void readstored(const uchar* bytes, int32_t length, short& err, uchar refuse, const locptype* location,
                  uchar trust);
  // Reads the line data of a variable or fixed kind; false when inconsistent.
  bool readlines(const uchar* p, int32_t n);
  // Gathers what the stored form is made of (flattened lines, smart record,
  // trailing record), and gives it back.
  void collectstore(uchar omitDefinition, storeparts& parts);
  void releasestore(storeparts& parts);
  // Sorting helpers (lstsort.cpp). keysort orders the line numbers
  // lines[0..count-1] by the keys of those lines (line n's key at
  // keys + (n - 1) * keylen), keeping equal keys in their order: 0, or 3
  // when the user broke off. reorderlines gives line k the record of line
  // order[k] (1..count), here and on the exception lists.
  static short keysort(cdeftype& def, const uchar* keys, int64_t keylen, int32_t* lines, int32_t count,
                       uchar breakAllowed, uchar shown);
  void reorderlines(const int32_t* order);
  // Grows the column reference array to col + 9 entries (lstcols.cpp).
  void growcolrefs(short col);
  // True when cell col of line is a stored column of the line the buffer
  // holds as its own copy, in a list that is neither smart nor of texts:
  // the general cell paths come to the buffer's field for it (lstcols.cpp).
  bool ownbufferedcell(int32_t line, short col);

  crbtype* mCrb = nullptr;        // the line buffer (owned)
  int32_t mCurline = 0;           // 0: no current line
  int32_t mCount = 0;             // number of lines
  int32_t mMax = kLineMaxDefault; // line maximum; -1 marks row mode
  listtype mKind = listVariable;
  short mRole = 0;                // 1: the report engine keeps print positions here
  int32_t mLinelen = 0;           // fixed: record length; variable: minimum; 0: no storage
  handle mIndex;                  // variable kinds: offsets of lines 0..count
  int32_t mDatalen = 0;           // bytes of the data area in use, holes included
  int32_t mHoles = 0;             // variable kinds: bytes no line record uses
  handle mData;                   // the line records
  int32_t mBufline = -1;          // line the buffer holds; -1 none
  uchar mBufcopy = 0;             // the buffer holds a private copy
  uchar mAltered = 0;
  uchar mOutOfOrder = 0;          // the index no longer lists records in storage order
  uchar mSortingUnder = 0;        // a smart list's underlying list is being sorted
  uchar mListRefs = 0;            // some line record holds items that stand for lists in memory
  exclsttype* mExc = nullptr;     // first attached exception list
  appinst* mInst = nullptr;       // owner instance
  uchar mInstGuard = 0;           // set while setinst runs
  uchar mNocase = 0;              // column names found without case
  listlockinfo* mLock = nullptr;  // lock record
  smlsttype* mSmart = nullptr;    // smart-list part
  int32_t mSeqnum = 0;
  // Column references, entries 1..mColcap (entry 0 unused); allocated with
  // new LSTfldfnxn[mColcap + 1], freed with delete[].
  LSTfldfnxn* mColrefs = nullptr;
  short mColcap = 0;
  // Class name: a str255 allocated with new (freed as str255), null when empty.
  strxxx* mClassname = nullptr;
  crbtype* mClassrow = nullptr;   // class name row for the stored form
  int32_t mIdent = 0;             // registry number
  // A line being appended (beginappend): 1 in the buffer past the last
  // line, 2 inserted already (a smart list, filled through the cell paths).
  uchar mAppending = 0;
  uchar mAppendFirst = 0;         // its first cell was handed out
  int32_t mAppendLine = 0;        // the inserted line when mAppending is 2
  std::vector<uchar> mAppendRec;  // the record appendlines builds a line in

  friend class smlsttype;
  friend class exclsttype;
  friend class qlist;
  friend class listlockinfo;
  friend class listlock;
  friend class lsttable;
  friend class cdeftype;
};

// An exception list: a list that a complex grid attaches to its data list to
// hold per-line exceptions. While attached it keeps the same line count and
// maximum as that list, and every line insertion, deletion, exchange, move
// and sort step is repeated on it.
class exclsttype : public lsttype {
 public:
  exclsttype(lstgrid* grid, listtype kind, crbtype* unused, short& err);
  exclsttype(lstgrid* grid, lsttype* from, short& err);
  // From a stored form (refusal clear, no location, no trust).
  exclsttype(lstgrid* grid, const uchar* bytes, int32_t length, short& err);
  // Tells the grid, then destroys the list.
  ~exclsttype() override;

  exclsttype* next() const { return mNext; }
  exclsttype* prev() const { return mPrev; }
  lstgrid* grid() const { return mGrid; }
  // The list the exception list is attached to, null when detached.
  lsttype* attachedto() const { return mOwner; }

 private:
  exclsttype* mNext = nullptr;
  exclsttype* mPrev = nullptr;
  lstgrid* mGrid = nullptr;
  lsttype* mOwner = nullptr;

  friend class lsttype;
  friend class smlsttype;
};
