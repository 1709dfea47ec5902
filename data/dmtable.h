#pragma once
// Sorted tables: the records of one file of a data file delivered one at a
// time in a chosen order, restricted by a record test, each becoming the
// current record of the file's record buffer with its connected parents.
// The table base shared with the query tables (data/dmqtable.h) is here too.
//
// A table either reads straight from an index, each fetch finding the next
// record that passes the test, or, when the order cannot come from an index,
// reads every passing record once, sorts them in memory (data/dmtablesort.h)
// and then fetches by position.
//
// The table works on the record buffers (crbtype bound to slots) the caller
// gives it; the search reaches it as procedures, so that the client layer
// binds file-class instances and searches and the table stays the engine's
// order and sort. The calculated columns it evaluates itself, from the
// definition of the calculated-columns file at the table's location.

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/iface/locptype.h"
#include "core/util/encodings.h"
#include "data/dmtablesort.h"
#include "platform/types.h"

class crbtype;
class tqindex;
class tqslot;
class tqtrans;
struct crbind;

using fpmode = short;

// The record test of a search for the current records: 0 match, 1 no
// match, above 1 an error.
using dmrecordtest = std::function<int16_t()>;
// Work after each record is current (the calculated columns): 0 or an error.
using dmrecordwork = std::function<int16_t()>;
// The range skip of a search for an index scan, asked before each step
// from the record current in the row (read through the index, backwards or
// not): 1 step on as usual, 0 the row already holds the next record to test
// (it jumped), 22 no further record can pass, else an error.
using dmscanskip = std::function<int16_t(crbtype* row, tqindex* index, uchar backwards, uchar lock)>;
// Where a forward walk of an index scan starts, asked before its first
// step: 1 at the index's first record as usual, 0 the row holds the first
// record to test (it jumped), 22 no record can pass, else an error.
using dmscanstart = std::function<int16_t(crbtype* row, tqindex* index, uchar lock)>;
// The index a search would have the table scan (asked once, when the table
// is made): with free choice any index of its fields, else only the
// table's own. True with the index, the connection number of its file from
// the main file (0: the main file) and the direction; false for none.
using dmindexchoice =
    std::function<bool(uchar freechoice, tqindex* own, short& parentno, tqindex*& index, uchar& descending)>;

// One sort field, bound to the record buffer it is read from.
struct dmsortfield {
  crbtype* row = nullptr;       // the file's record buffer
  short field = 0;              // the field (when there is no calculation)
  calcstruct* calc = nullptr;   // a calculation sorted on instead (not owned)
  uchar descending = 0;
  uchar upper = 0;              // character values compared upper-cased
};

// The sort fields of sort items, each field reference bound to the
// transaction's current record buffer of its file (tqtrans::getcrb); items
// from the first up to the count (at most 9), as the list sorts fill them.
// 0, or 1232 for a reference with no buffer.
int16_t dmsortfieldsof(tqtrans* tr, stfldtype& fields, std::vector<dmsortfield>& out);

// The connection number (from 1) through which parent's slot is a parent
// of main's slot; 0 when it is none.
short dmconnectionto(tqtrans* tr, crbtype* main, crbtype* parent);

// Builds the compare definition of sort fields: one key part per field
// (its stored type, the field's own length) or calculation. False when no
// key part could be made.
bool dmsortkey(const std::vector<dmsortfield>& fields, cdeftype& key);

// The calculated-columns file: the class variables of the table's location.
inline constexpr int32_t kCalcColumnsFile = 121;
// Files of at most this many records keep the index their search chose
// rather than reading in the order of a sort index it cannot use.
inline constexpr int32_t kSmallFile = 5000;

// A calculated column: a field of the calculated-columns file (121) at a
// location whose definition holds a calculation.
struct dmcalccolumn {
  short field = 0;
  short kind = 0;            // the kind of calc
  std::vector<uchar> calc;   // compiled when the compiler could, else the tokens
  std::vector<uchar> tokens; // the calculation's tokens (what it reads)
};
// The calculated columns of a location as the client's definition of file
// 121 there has them now (none without one).
void dmcalccolumns(tqtrans* tr, const locptype& loc, std::vector<dmcalccolumn>& out);
// Evaluates a column for the current records into its field: 0 or the
// error of the evaluation or the store.
int16_t dmevalcalccolumn(tqtrans* tr, const locptype& loc, const dmcalccolumn& c);

// The base of sorted and query tables.
class tqtable {
 public:
  // Links the table into the transaction's list of tables (newest last).
  explicit tqtable(tqtrans* tr);
  // Unlinks it.
  virtual ~tqtable();
  tqtable(const tqtable&) = delete;
  tqtable& operator=(const tqtable&) = delete;

  // Makes a record (a row) current: fetch modes 0 first, 1 last, 2 next, 3
  // previous, 4 first at or after the key in the buffer, 5 last equal to it.
  // 0, 22 (no such record), 3 (break) or an error code.
  virtual int16_t fetch(fpmode mode, uchar lock, uchar breakAllowed) = 0;
  // Makes the connected parents of the current record current.
  virtual int16_t loadparents(crbtype*& row, uchar lock) = 0;

  tqtrans* trans() const { return mTrans; }
  // Moves the table to tr's list (null: to none), as a table kept idle
  // between the runs of a statement goes from one run's transaction to
  // the next.
  void settrans(tqtrans* tr);
  uchar issorted() const { return mSorted; }
  // Rows (records) held in the sort buffer (0 when not sorted).
  int32_t buffered() const { return mSorted ? mBuf.count() : 0; }
  int32_t keysdropped() const { return mBuf.keysdropped(); }
  tqtable* older() const { return mOlder; }
  tqtable* newer() const { return mNewer; }

 protected:
  // Sorts the rows the buffer holds (with the sorting message when the
  // working message is shown), frees their keys and stands before the first
  // row; 0 or the sort's error.
  int16_t sortbuffer(cdeftype& key, const dmsortbuf::refillproc& refill, uchar shown, uchar breakAllowed);
  // Moves to the sorted row a fetch mode names (with ends, modes 4 and 5
  // stand for the first and the last); false, standing before the first,
  // when there is none.
  bool stepsorted(fpmode mode, uchar ends);
  // The user-break test of a turn of a fetch loop: the clock is read every
  // kTurnsPerClock turns (every turn while a break test is due), so a loop
  // over cheap rows does not pay a clock read per row.
  bool breakturn(uchar breakAllowed);

  tqtrans* mTrans = nullptr;
  uchar mSorted = 0;
  dmsortbuf mBuf;
  int32_t mPosition = 0;  // the current sorted row (from 1; 0: none)

 private:
  friend void dmEndtables(tqtrans* tr);
  void link(tqtrans* tr);
  void unlink();
  static constexpr uint32_t kTurnsPerClock = 64;
  tqtable* mOlder = nullptr;
  tqtable* mNewer = nullptr;
  uint32_t mTurns = 0;
};

// The newest table a transaction has made (null when none).
tqtable* dmNewesttable(tqtrans* tr);
// The transaction ends: every table it still lists is unlinked and no
// longer refers to it.
void dmEndtables(tqtrans* tr);

// What a sorted table is made of.
struct dmstableparms {
  crbtype* main = nullptr;        // the record buffer of the file delivered
  crbtype* indexrow = nullptr;    // the buffer of the order index's file (null: the main file)
  short indexfield = 0;           // the order field in that file (0: free choice, the main file's sequence)
  uchar equalkeys = 0;            // only the records whose order key equals the current one
  std::vector<crbtype*> parents;  // buffers of connected parent files loaded with each record
  std::vector<dmsortfield> sort;  // sort fields (none: index order), at most 9
  dmrecordtest test;              // the search (empty: every record)
  dmscanskip skip;                // the search's range skip (empty: step through every record)
  dmscanstart start;              // where a forward walk starts (empty: the index's first record)
  dmindexchoice choose;           // the search's index choice (empty: none)
  // The calculated columns: after each record and its parents, every field
  // of the calculated-columns file (121) at loc whose definition holds a
  // calculation gets that calculation's value.
  uchar calccolumns = 0;
  locptype loc;                   // the location of the main file's reference
  dmrecordwork calcs;             // further work after each record (empty: none)
  uchar lock = 0;
  uchar breakAllowed = 0;
  int64_t limit = kTabBufferMax;  // the largest sort buffer
};

class tqstable final : public tqtable {
 public:
  // Makes the table; err receives 0 or the error (the table is then to be
  // destroyed): 1232 no buffer or slot, 8150 a file not in a data-file mode,
  // 8142 no index for the order field or an index file that is not a
  // connected parent, and the errors of sorting (1109, 3, 9110).
  tqstable(tqtrans* tr, dmstableparms parms, int16_t& err);
  ~tqstable() override;

  int16_t fetch(fpmode mode, uchar lock, uchar breakAllowed) override;
  int16_t loadparents(crbtype*& row, uchar lock) override;

  // The order index and whether it is read backwards (index order only).
  tqindex* orderindex() const;
  uchar descending() const { return mDescending; }
  short parentno() const { return mParentNo; }
  uchar searchchose() const { return mSearchChose; }
  int32_t position() const { return mPosition; }

 private:
  // The next record that passes the test, by index (gproc).
  int16_t gproc(fpmode mode, uchar lock, uchar breakAllowed);
  // Parents, calculated columns and the test for the current main record:
  // 0 passes, 1 does not, above 1 an error.
  int16_t accept(uchar lock);
  // With an index on a parent file: the main file's first (or last) record
  // connected to the parent record current (0), none (1), or an error.
  int16_t setprm(uchar last, uchar lock);
  // The next passing record connected to the same parent record (0), the
  // parent's group exhausted (1), a break (3) or an error.
  int16_t fconn(fpmode step, uchar lock, uchar breakAllowed);
  // Whether the index row's current key differs from the noted start key.
  bool keychanged();
  // Decides between index order and a sort, and sorts when needed.
  int16_t maybesort();
  int16_t readrecs(cdeftype& key);
  int16_t sortedfetch(fpmode mode, uchar lock);
  // Evaluates the calculated columns for the current records: 0 or the
  // first error of an evaluation or a store.
  int16_t docalcs();

  dmstableparms mP;
  // The calculated columns, read from their definition (and compiled) at
  // the first record: a table evaluates the columns as they were defined
  // when it began to read.
  std::vector<dmcalccolumn> mCalcCols;
  uchar mCalcColsRead = 0;
  crbind* mIndex = nullptr;     // the key buffer of the order index in the index row
  short mParentNo = 0;
  uchar mDescending = 0;
  crbind* mConnIndex = nullptr; // the main row's connection index for the parent number
  uchar mSearchChose = 0;       // the search supplied the index
  uchar mStartKey[256] = {};
  uchar mHaveStart = 0;
  // Where parent records were found: connection and sequence number to
  // file pointer.
  std::unordered_map<uint64_t, filptr> mParentPos;
};

// Makes a sorted table; 0 with the table, or the error with none.
int16_t dmBuildtable(tqtrans* tr, dmstableparms parms, tqtable*& table);
// Fetches through a table: 0, 22, 3 or an error.
int16_t dmFetch(tqtable* table, fpmode mode, uchar lock, uchar breakAllowed);
// Destroys a table (nothing for none).
void dmDisposetable(tqtable*& table);
