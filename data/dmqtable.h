#pragma once
// Query tables: joins of several files of a data file. A row is not copied
// anywhere: delivering a row makes the joined records current in their
// files' record buffers and evaluates the calculated columns, so that the
// caller reads the row through its ordinary fields. A file of its own
// beside the sorted tables (data/dmtable.h), whose base and sort it shares.
//
// The table is a nested loop over its items, one per file and one per
// calculated column, ordered so that each item comes after those it
// depends on. Each condition of the search is decided at the item after
// which everything it reads is current; a file whose records are reached
// through an equality with an earlier file (a connection to a parent or
// child, or a link between two fields) finds them through an index.
//
// A search given as a handle is split over the items: each leaf is decided
// at the item that provides what it reads, calculations are evaluated once
// per record of the item they read, each file item scans through the index
// the search offers for it (a connection to an earlier file first, then
// "=") and skips the ranges of that index that cannot match. Leaves of
// kinds 17 and 18 (a file has no record, has one) make their file the
// optional side of an outer join.
//
// Sound behaviour kept where the older design differs: DISTINCT removes
// every repeated row, not only repeated neighbours; a leaf whose field no
// item provides (a variable, a file outside the join) is decided at the
// first item rather than never.

#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "data/dmtable.h"
#include "data/recordsieve.h"

class crbtype;
class tqindex;
class tqtrans;
struct crbind;
struct recordtaker;

// A file of the join.
struct dmqfile {
  dmqfile() = default;
  dmqfile(crbtype* r, uchar in) : row(r), inner(in) {}
  dmqfile(crbtype* r, uchar in, const fldfnxn& f) : row(r), inner(in), ref(f) {}
  crbtype* row = nullptr;  // its record buffer
  // The optional side of an outer join: a row of the other files that no
  // record of this file satisfies gets this file's null record instead
  // (no record, every field null), tested by the conditions again.
  uchar inner = 0;
  // The file's reference (location and file number), by which the fields
  // of the search name it.
  fldfnxn ref;
};

// The sources a condition or a calculated column reads: files 0 to n-1 in
// the order given, then the calculated columns n, n+1, ...
using dmqsources = std::vector<short>;

// A condition of the search: decided once everything it reads is current.
struct dmqcond {
  dmqsources reads;
  dmrecordtest test;  // 0 passes, 1 does not, above 1 an error
  // When given: the values of one integer field of the row of the one file
  // it reads for which test answers 1 whenever the record holds the value
  // as a plain item. A scan of that file may then pass over such records
  // without reading them into the row.
  recordsieve sieve = {};
};

// An equality between a field of one file and a field of another (special
// fields: -1 the sequence number, -(k+1) connection k), both of one stored
// type. The later of the two files reaches its records through an index on
// its field when it has one. A null value equals nothing.
struct dmqlink {
  short a = 0;
  short afield = 0;
  short b = 0;
  short bfield = 0;
};

// A calculated column: evaluated once for each combination of the items it
// reads; its value lands in a field of row (when given), which sort fields
// and distinct columns may name.
struct dmqcalc {
  dmqsources reads;
  dmrecordwork eval;
  crbtype* row = nullptr;
  short field = 0;  // the field of row it lands in (0: any)
};

// A column compared for DISTINCT.
struct dmqcolumn {
  crbtype* row = nullptr;
  short field = 0;
};

// What a query table is made of.
struct dmqtableparms {
  std::vector<dmqfile> files;
  std::vector<dmqcalc> calcs;
  std::vector<dmqcond> conds;
  std::vector<dmqlink> links;
  uchar autoconnect = 1;              // add the links of the connections between the files
  // The calculated columns of the calculated-columns file (121) at loc: one
  // column after the given ones for each of its fields whose definition
  // holds a calculation, reading the files whose fields it names (and the
  // columns it names; all the files when it names itself or reads fields
  // by name).
  uchar calccolumns = 0;
  locptype loc;
  // The search (a handle of data/search.h, finished; taken over and
  // disposed of with the table; empty: none).
  handle search;
  std::vector<dmsortfield> sort;      // sort fields (rows of files or of calculated columns)
  std::vector<dmqcolumn> distinct;    // DISTINCT over these columns (none: every row)
  uchar alwayssort = 0;               // sort even when the first file's index gives the order
  int32_t maxrows = 0;                // with sorting: stop after this many rows (0: no limit)
  uchar lock = 0;
  uchar breakAllowed = 0;
  int64_t limit = kTabBufferMax;      // the largest sort buffer
};

class tqqtable final : public tqtable {
 public:
  static constexpr int kMaxItems = 255;

  // Makes the table; err receives 0 or the error (the table is then to be
  // destroyed): 22066 more than 255 items, 1232 a file without buffer or
  // slot, 8150 a file not in a data-file mode, 8142 a file without
  // record-sequence index, and the errors of sorting (1109, 3, 9110).
  tqqtable(tqtrans* tr, dmqtableparms parms, int16_t& err);
  ~tqqtable() override;

  // Modes 0 first and 2 next; sorted tables also 1 last and 3 previous;
  // others 22.
  int16_t fetch(fpmode mode, uchar lock, uchar breakAllowed) override;
  // A query table names every file it needs: nothing to load.
  int16_t loadparents(crbtype*&, uchar) override { return 0; }

  // The sources in nested-loop order (outermost first): files 0.., then
  // calculated columns.
  std::vector<short> order() const;
  // The links in use (those given and those of the connections).
  const std::vector<dmqlink>& links() const { return mP.links; }
  // Whether the item of a file reaches its records through an index of a
  // link (rather than reading every record).
  bool seeks(short file) const;
  // Whether the item of a file scans through an index its search chose.
  bool searchscans(short file) const;
  // Records made current by the item of a file so far (read through an
  // index or by file pointer).
  int64_t reads(short file) const;
  // Hands the records of a plain scan (one file, no condition, link,
  // search, calculation, sort or DISTINCT) to taker as the walk steps over
  // them, each one it takes then no row of the table's (see
  // tqindex::stepseq); null takes the taker away. False, nothing changed,
  // for any other table.
  bool handrecords(recordtaker* taker);
  // Has the walk of a table of one file, whose one condition is a ranged
  // sieve's (nothing else joined, sought, searched, calculated, sorted or
  // DISTINCT; the walk forward through the record-sequence index), delete
  // the records the sieve keeps itself (see tqindex::passover), counted in
  // sweep; null takes it away. False, nothing changed, for any other table.
  bool sweeprecords(recordsweep* sweep);
  // The same walk counts the records the sieve keeps itself, in tally,
  // and passes over them (see tqindex::passover); null takes it away.
  // False, nothing changed, for any other table.
  bool tallyrecords(recordtally* tally);

 private:
  struct item;
  // Whether the table is one file walked forward through its record-sequence
  // index, nothing joined, sought, tested, calculated, sorted or compared
  // for DISTINCT: what handrecords, sweeprecords and tallyrecords start
  // from.
  bool plainseqwalk() const;
  int16_t build();
  // Appends the calculated columns of file 121 (calccolumns).
  void addcalccolumns();
  int16_t orderitems();
  void addautolinks();
  int16_t prepare();
  // One step of the nested loop: 0 a complete row, 22 no further row.
  int16_t produce(uchar lock, uchar breakAllowed);
  int16_t nextof(item& it, uchar lock, uchar breakAllowed);
  // Puts the value a seek looks for into the sought file's empty row, as
  // the key of its index.
  void setseekkey(item& it);
  // Whether the records found for the value sought now are to be kept.
  static bool keepsvalue(const item& it);
  void restart(size_t k);
  int16_t conds(item& it);
  // The search's part of an item: its state array from the outer item,
  // the calculations of its level and its leaves; 0 passes (or is still
  // undecided), 1 does not.
  int16_t searchtest(item& it);
  void searchrestore(item& it);
  void setindno(item& it);
  int16_t setupsearch();
  short itemofref(const fldfnxn& ref) const;
  bool linksok(const item& it);
  // Whether the row now current is one not delivered before (DISTINCT).
  bool isdistinct();
  int16_t maybesort();
  // Whether the search would read the outer file (a small one) through an
  // index the sort index cannot stand for: reading through the search's
  // index and sorting then reads fewer records than the whole file in sort
  // order.
  bool searchprefers(item& outer, tqindex* sortindex);
  int16_t readrows(cdeftype& key);
  int16_t sorteval(const uchar* payload, uchar lock);
  int16_t sortedfetch(fpmode mode, uchar lock);

  dmqtableparms mP;
  size_t mStates = 0;  // entries of a state array (0: no search)
  std::vector<std::unique_ptr<item>> mItems;  // nested-loop order
  std::vector<int> mPos;                      // source -> position in mItems
  size_t mCur = 0;                            // the item the loop stands at
  uchar mStarted = 0;
  short mFileItems = 0;
  std::unordered_set<std::string> mSeen;
  std::string mRowKey;
};

// Makes a query table; 0 with the table, or the error with none.
int16_t dmBuildqtable(tqtrans* tr, dmqtableparms parms, tqtable*& table);
