#pragma once
// Searches: one record condition held in one movable block (a header and
// items linked by byte offsets), built item by item, finished, tested
// against the current records and list lines, and used to choose an index
// and to skip ranges of an index scan. Lists, sorted and query tables and the
// data commands all build and test conditions this one way.

#include <cstdint>
#include <functional>

#include "core/iface/locptype.h"
#include "core/util/handle.h"
#include "data/qtpstruct.h"
#include "platform/types.h"

class crbtype;
class fldfnxn;
class fldval;
class tqchan;
class tqclf;
class tqindex;
class tqtrans;

// Item kinds with a meaning of their own to the builder and the test.
enum : qtptype {
  kQtAlways = 0,
  kQtConnTo = 1,       // the field's file's record is connected to the other file's
  kQtConnFrom = 2,     // the other file's record is connected to the field's file's
  kQtNotConnTo = 3,
  kQtNotConnFrom = 4,
  kQtGt = 10,
  kQtGe = 11,
  kQtLt = 12,
  kQtLe = 13,
  kQtNe = 14,
  kQtNotLike = 15,
  kQtNotNull = 16,
  kQtNoRecord = 17,
  kQtHasRecord = 18,
  kQtNever = 19,
  kQtEq = 20,
  kQtLike = 21,
  kQtNull = 22,
  kQtContains = 23,
  kQtBegins = 24,
  kQtAlways2 = 30,
  kQtTrue = 31,        // the calculation is not zero
  kQtFalse = 32,       // the calculation is zero
  kQtAnd = 40,
  kQtOr = 41,
  kQtGroup = 42,       // a bracket or the root: one operand passes, two join as OR
  kQtOpen = 43,
  kQtOpenNot = 44,
  kQtClose = 45,
  kQtEnclose = 46,
  kQtClear = 47,
  kQtFinish = 48,
  kQtFastCalc = 49,
};

// Errors of building a search.
inline constexpr int16_t kErrSearchFull = 1229;  // more than 1023 items
inline constexpr int16_t kErrSearchForm = 1230;  // an operand, connector or bracket out of place
inline constexpr int16_t kMaxSearchItems = 1023;

// Calculation kinds a search item distinguishes: a plain value, a
// calculation, a file number for the connection kinds.
inline constexpr short kSrchPlain = 16;
inline constexpr short kSrchCalc = 1;
inline constexpr short kSrchFileNo = 19;

// The states of one test, one entry per item number (entry 0 unused): 0 not
// decided yet, 1 false, 2 true.
using qs_type = int32_t;
inline constexpr qs_type kQsUndecided = 0;
inline constexpr qs_type kQsFalse = 1;
inline constexpr qs_type kQsTrue = 2;

// One item: a condition (leaf) or a group node, followed by its data bytes.
// Lives in the search's block, so it holds offsets to other items, never
// pointers; the pointers it holds are to things outside the block.
struct srchitem {
  int16_t number = 0;     // 1 to the item count
  int32_t next = 0;       // next item in making order (0: the last)
  int32_t left = 0;       // group nodes: first operand
  int32_t right = 0;      // group nodes: second operand
  int32_t parent = 0;     // 0 for the root
  qtptype kind = 0;
  fldfnxn* field = nullptr;   // owned; null when the item has none. An empty
                              // reference only keeps a calculation's location.
  tqindex* index = nullptr;   // index through which the item narrows a scan
  int16_t parentno = 0;       // connection from the main file (or, kinds 1 and 3, to the other file)
  int32_t otherfile = 0;      // kinds 1 to 4: the other file's number
  int16_t revconn = 0;        // kinds 2 and 4: connection from the other file
  int32_t stype = 1;          // stored type the constant is encoded in
  int16_t ssub = 0;
  uchar upper = 0;
  uchar nopresence = 0;       // a sequence field: its stored form has no presence byte
  uchar iscalc = 0;           // the data bytes are a calculation
  uchar negate = 0;           // NOT applies to this group node (until finished)
  uchar bracket = 0;          // current when a bracket was opened
  uchar keptnot = 0;          // a NOT that the leaf's kind cannot take: the result is inverted
  int16_t tableitem = 0;      // query tables: table item the item depends on
  int16_t level = 0;          // query tables: level from which a calculation may use an index
  uchar* rtval = nullptr;     // query tables: run-time value (owned), used as a constant
  int32_t rtlen = 0;
  int16_t calckind = 0;       // the calculation kind of the data
  int32_t datalen = 0;
  int16_t fastkind = 0;       // the compiled form's kind (after kind 49), when fastlen > 0
  int32_t fastlen = 0;        // bytes of the compiled form, kept after the data bytes

  // The data bytes follow the fixed part.
  static constexpr int32_t kFixed = 128;
  uchar* data() { return reinterpret_cast<uchar*>(this) + kFixed; }
  bool isnode() const { return kind >= kQtAnd; }
  // True when the item has a field to test (not empty).
  bool hasfield() const;
  // The run-time value when there is one (as a constant), else the data
  // bytes and the calculation flag.
  void getval(uchar*& bytes, int32_t& len, uchar& calc);
  // The calculation to evaluate: its compiled form when it has one, else
  // the data bytes as they were given.
  void getcalc(short& kind, uchar*& bytes, int32_t& len);
  // Frees what the item owns outside the block.
  void dispose();
  void disposevalptr();
};
static_assert(sizeof(srchitem) <= srchitem::kFixed, "the fixed part of an item outgrew its room");

// The header at the start of the block.
struct srchtype {
  // Marks a block as a search, so that a handle holding anything else is
  // never read as one.
  static constexpr uint32_t kTag = 0x53524348;
  uint32_t tag = kTag;
  int16_t count = 0;       // items made since the search was cleared
  int32_t root = 0;
  int32_t first = 0;       // head of the making chain
  int32_t last = 0;        // tail of the making chain
  int32_t current = 0;     // node the next operand or connector goes to
  uchar fastcalc = 0;      // later calculation items are meant for the fast form
  uchar* compbuf = nullptr;  // the record test's working buffer (owned)
  int32_t compbuflen = 0;

  static constexpr int32_t kFirstBlock = 232;
  static constexpr int32_t kHeaderRoom = 64;

  // The search a handle holds; null when it holds none.
  static srchtype* of(const handle& h) {
    if (!h || h.size() < kFirstBlock || h.used() < kHeaderRoom) return nullptr;
    srchtype* s = reinterpret_cast<srchtype*>(h.data());
    return s->tag == kTag ? s : nullptr;
  }
  srchitem* item(int32_t off) { return off ? reinterpret_cast<srchitem*>(reinterpret_cast<uchar*>(this) + off) : nullptr; }
  // Runs the test over a caller's state array; with a table item other than
  // 0 only that table item's items are evaluated. The root's state.
  qs_type qtest(tqtrans* trans, tqchan* chan, qs_type* states, short tableitem);
  // 0 when the current records and lines satisfy the search, 1 otherwise.
  int16_t qtest(tqtrans* trans, tqchan* chan);
  // Records one item's result and carries it towards the root.
  void determine(int32_t off, uchar result, qs_type* states);
  // The pattern matcher of like: "%" any run, "_" one character, exact
  // bytes otherwise, the whole subject matched. An empty pattern matches
  // nothing; "%" alone matches everything.
  static bool match(fldval& pattern, fldval& value, uchar escape);
  static bool match(const uchar* pat, int32_t np, const uchar* s, int32_t ns);
  // The compare buffer holds at least n bytes (at least 256).
  void setcompbuflen(int32_t n);
  // Bytes of a state array for every item number of the search.
  int32_t detsetlen() const { return (count + 4) / 4 * 16; }
};
static_assert(sizeof(srchtype) <= srchtype::kHeaderRoom, "the header outgrew its room");

// One candidate index of a search: an annotated item's field (borrowed from
// the item), index, parent number and kind.
struct ixnaitem {
  fldfnxn* field = nullptr;
  tqindex* index = nullptr;
  int16_t parentno = 0;
  qtptype kind = 0;
};

// Candidate indexes of a search: at most 8, later ones ignored.
struct ixnatype {
  static constexpr int16_t kMax = 8;
  int16_t count = 0;
  ixnaitem items[kMax];
  void add(fldfnxn* field, tqindex* index, int16_t parentno, qtptype kind) {
    if (count < kMax) items[count++] = ixnaitem{field, index, parentno, kind};
  }
};

// The skip decision for the current key of a scan and the key to jump to.
struct skiprec {
  static constexpr int16_t kStep = 1;  // go on to the next record
  static constexpr int16_t kJump = 0;  // no record before the key (after it, backwards) can match
  static constexpr int16_t kEnd = 22;  // no further record can match
  static constexpr int kKeyLen = 82;
  int16_t state = kStep;
  uchar key[kKeyLen] = {};
};

// The access to a search through its handle: building, finishing, index
// annotation and choice, skipping. The header is at offset 0.
class srchptr {
 public:
  // Makes the first block of an empty handle (232 zeroed bytes); err 1109
  // when it cannot be had (the handle stays empty).
  srchptr(handle& h, int16_t& err);

  srchtype* head() const { return reinterpret_cast<srchtype*>(mHan.data()); }
  srchitem* item(int32_t off) const { return head()->item(off); }

  // One building step of any kind; 0 or an error code.
  int16_t additem(tqtrans* trans, qtptype kind, fldfnxn* field, fldval* value, uchar calcflag, short calckind);
  // Makes one leaf; its offset, or a negated error code.
  int32_t add1query(tqtrans* trans, qtptype kind, fldfnxn* field, fldval* value, uchar calcflag, short calckind);
  // Makes the items of a condition given as a calculation; the offset of
  // the item or node that stands for it, or a negated error code.
  int32_t addcalc(tqtrans* trans, qtptype kind, fldfnxn* field, fldval* value);
  // Pushes NOT down the subtree of a node.
  void convnot(int32_t off, uchar negate);
  // Frees everything the search owns and the handle.
  void dispose();

  // --- index choice and skipping ---
  // Annotates every item with the index through which it can narrow a scan
  // of the main file (whose current row is given; null: any file), and with
  // connection numbers. Calculation items qualify only when calcs is set.
  int16_t setixn(tqtrans* trans, crbtype* mainrow, uchar calcs);
  // Collects the candidate indexes below a node (file 0: any file; states:
  // a query table's state array, or null; level: a calculation item counts
  // only when its level is below it). 0 or 1109.
  int16_t testnodeforind(int32_t off, int32_t file, qs_type* states, short level, ixnatype& out);
  // The index a sorted table scans: with free choice the first "="
  // candidate, else the first; without it only a candidate on the table's
  // own index. False when the search supplies none.
  bool sgetbestindex(tqtrans* trans, uchar freechoice, tqindex* own, tqclf*& clf, short& parentno, tqindex*& index,
                     uchar& descending);
  // The candidate a sorted table takes from a list: with free choice the
  // first "=" candidate, else the first; without it the first on the
  // table's own index. -1 when none fits.
  static int16_t pickbest(const ixnatype& list, uchar freechoice, tqindex* own);
  // The index of one file of a query table: a connection to an outer file
  // first, then "=", then any candidate. False when there is none.
  bool qgetbestindex(tqtrans* trans, int32_t file, qs_type* states, short level, tqindex*& index,
                     uchar& descending);
  // The decision of one item and of a node for the current key of a scan
  // through an index (query: the query-table variant, with states its state
  // array). The node form answers 0 or 1109.
  void skipitem(tqtrans* trans, tqindex* index, int32_t off, skiprec& out, const uchar* curkey, uchar backwards,
                uchar query);
  int16_t skipnode(tqtrans* trans, tqindex* index, int32_t off, skiprec& out, const uchar* curkey, uchar backwards,
                   uchar query, qs_type* states);
  // Decides for the current record of a scan through an index and carries
  // the jump out: 1 step on, 22 end of the scan, 0 the row now holds the
  // record at the jump position (to be tested), else the find's answer.
  // sskip is a sorted table's, qskip a query table's (a row without the
  // index steps on).
  int16_t sskip(tqtrans* trans, crbtype* row, tqindex* index, uchar backwards, uchar lock);
  int16_t qskip(tqtrans* trans, crbtype* row, tqindex* index, uchar backwards, uchar lock, qs_type* states);

  // --- the split of a search over the items of a query table ---
  // itemof answers the item number (1 = outermost) of the table item that
  // provides a reference's file, 0 when none does.
  using itemoffn = std::function<short(const fldfnxn&)>;
  // Attaches every leaf to the item that decides it (its table item) and
  // gives calculation leaves the level of the last item their calculation
  // reads. A connection leaf whose other file comes later is turned round
  // so that the later item decides it. A leaf whose field no item provides
  // is decided at item 1: its value does not change while the table reads.
  void setitemnos(tqtrans* trans, const itemoffn& itemof);
  // Calls each with the item number of every reference a leaf's calculation
  // reads (items only, repeats possible).
  void calcitems(srchitem& leaf, const itemoffn& itemof, const std::function<void(short)>& each);
  // True, with both fields, when a leaf is a calculation that compares two
  // fields and nothing else ("a = b"), which a query table can decide
  // through an index on the field of the later of the two files.
  static bool fieldpair(srchitem& leaf, fldfnxn& a, fldfnxn& b);
  // Evaluates the calculation of every comparison leaf with a field whose
  // level is the given one into its run-time value (a stored key in the
  // leaf's type), used from then on as a constant. A calculation that fails
  // leaves no run-time value, so the record test evaluates it and reports
  // the failure as no match.
  void qcalc(tqtrans* trans, short level);

 private:
  int32_t newitem(int32_t datalen, int16_t& err);
  int32_t newnode(qtptype kind, int16_t& err);
  int16_t attach(int32_t off);
  int16_t connector(qtptype kind);
  bool complete(int32_t node) const;
  int16_t skip(tqtrans* trans, crbtype* row, tqindex* index, uchar backwards, uchar lock, uchar query,
               qs_type* states);
  int32_t splitcalc(tqtrans* trans, qtptype kind, fldfnxn* field, const locptype& loc, const uchar* tok, int32_t n,
                    int depth);

  handle& mHan;
};

// The calculation analysis of a search.
// True when the reference reads the same for every record and line.
bool isconstfnxn(tqtrans* trans, fldfnxn& ref);

// While one of these lives on a thread, the searches it builds take nothing
// as constant: they are for the lines of a list, each of which gives the
// fields and variables of its columns values of its own, so a variable or
// a field of a file not read from disk changes from line to line.
class listsearchscope {
 public:
  listsearchscope();
  ~listsearchscope();
  listsearchscope(const listsearchscope&) = delete;
  listsearchscope& operator=(const listsearchscope&) = delete;
  static bool active();
};
// True (with the result) when a calculation refers to nothing that changes
// between records; it is then evaluated.
bool isconstcalc(tqtrans* trans, const locptype& loc, short kind, const uchar* tok, int32_t n, fldval& result);
// True (with the reference) when a calculation is exactly one field that is
// not constant.
bool isfieldcalc(tqtrans* trans, const locptype& loc, const uchar* tok, int32_t n, fldfnxn& ref);

// The client functions' work: building (0 or an error; a failure to make
// the first block releases the handle; a handle holding something that is
// not a search starts a new one), testing (0 match, 1 no match, else an
// error: 1230 for a handle that holds no search; an empty handle, no
// condition, matches) and disposing of a search (a handle holding anything
// else is only freed).
int16_t srchAdditem(tqtrans* trans, handle& search, qtptype kind, fldfnxn* field, fldval* value, uchar calcflag,
                    short calckind);
int16_t srchTest(tqtrans* trans, handle& search);
void srchDispose(handle& search);

// Walks the items of a search in making order (for tools and tests): the
// first item's offset, then each next one's (0 at the end).
int32_t srchFirst(const handle& search);
int32_t srchNext(const handle& search, int32_t off);
srchitem* srchAt(const handle& search, int32_t off);
