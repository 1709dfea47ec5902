#pragma once
// Smart lists: a list that keeps the history of its changes.
//
// A smart list (kind listSmart) keeps none of its own lines. The smart-list
// part attached to it owns an underlying list that holds every line (shown,
// deleted and filtered out) and a history list with one line per underlying
// line, attached to the underlying list as an exception list so that it
// follows every insertion, deletion, exchange, move and count change. The
// smart list's line index holds the line translation: for each of its lines
// the number of the underlying line it shows, in ascending order.
//
// The flags byte of history line k is the status of underlying line k (see
// the kSm* bits below); the history columns keep the line's contents from
// before its first change and its error codes and texts.

#include <cstdint>

#include "core/data/lsttype.h"
#include "core/iface/locptype.h"
#include "core/util/handle.h"
#include "platform/types.h"

class crbtype;
class exclsttype;
class fldval;
class rdeftype;
class smlsttype;
class tqitemref;

// Line status: the flags byte of a history line.
inline constexpr uchar kSmLevelMask = 0x0F;    // filter level that took the line out (1 to 15)
inline constexpr uchar kSmNotPresent = 0x10;   // not shown in the smart list
inline constexpr uchar kSmInserted = 0x20;     // inserted since the last save
inline constexpr uchar kSmDeleted = 0x40;      // deleted since the last save
inline constexpr uchar kSmOldContents = 0x80;  // changed; its contents before the change are kept

// Row status (getstatus), as the predefined constants give it.
inline constexpr short kSmRowUnchanged = 1;
inline constexpr short kSmRowUpdated = 2;
inline constexpr short kSmRowDeleted = 4;
inline constexpr short kSmRowInserted = 8;

// Columns of the history list.
inline constexpr short kSmColOld = 1;          // the line's record before its first change (a row value)
inline constexpr short kSmColError = 2;        // error code (integer)
inline constexpr short kSmColErrorText = 3;    // error text
inline constexpr short kSmColNativeError = 4;  // native (server) error code (integer)
inline constexpr short kSmColNativeText = 5;   // native error text

// Save and revert operations (saverevert), numbered as the list attributes.
inline constexpr short kSmSaveDeletes = 341;
inline constexpr short kSmSaveInserts = 342;
inline constexpr short kSmSaveUpdates = 343;
inline constexpr short kSmSaveAll = 344;  // 341, 342, 343
inline constexpr short kSmRevertDeletes = 345;
inline constexpr short kSmRevertInserts = 346;
inline constexpr short kSmRevertUpdates = 347;
inline constexpr short kSmRevertAll = 348;  // 345, 346, 347

// At most this many filter levels.
inline constexpr short kSmMaxFilters = 15;

// Error codes.
inline constexpr short kErrSmGrow = kErrListStorage;  // the translation block cannot grow
inline constexpr short kErrSmHistory = 8151;          // a history column cannot be had (general error stop)

// One filter level: a calculation evaluated in a location. Filters form a
// doubly linked chain; a filter's level is its position in it, from 1.
struct smfilter {
  smlsttype* owner = nullptr;  // the smart-list part it belongs to
  locptype loc;                // where its calculation is evaluated
  int16_t kind = 0;            // calculation kind
  handle calc;                 // the tokenised calculation (owned); null when it has none
  smfilter* next = nullptr;
  smfilter* prev = nullptr;
};

class smlsttype {
 public:
  // Makes `list` smart: its lines move into the underlying list.
  smlsttype(lsttype* list, short& err);
  // A copy of another list's part, for `list` (which copied the translation).
  smlsttype(lsttype* list, smlsttype* other, short& err);
  // From a stored underlying list (data, length), a history list (taken) and
  // a list of filter texts (read, not taken). trust: the kListTrust* bits the
  // reader of the stored form was given; filter texts are tokenised (their
  // names bound in the location) only with kListTrustBindColumns.
  smlsttype(const locptype& loc, lsttype* list, const uchar* data, int32_t length, exclsttype* history,
            lsttype* filters, short& err, uchar trust = kListTrustNone);
  // Detaches and destroys the history list, frees every filter and destroys
  // the underlying list.
  ~smlsttype();
  smlsttype(const smlsttype&) = delete;
  smlsttype& operator=(const smlsttype&) = delete;

  // --- stored form ---
  // The part of a list read from its smart list's stored record: null (and
  // err) when the record or the history list cannot be made.
  static smlsttype* sm_makefromdisk(const locptype& loc, lsttype* list, const uchar* data, int32_t length, short& err,
                                    uchar trust = kListTrustNone);
  // The stored record: a new row (the caller destroys it) of three columns:
  // underlying list, history list, filter texts (only when there are filters).
  crbtype* sm_todiskcrb();
  // Hands the present lines back to the list and dissolves the history.
  short copyback();

  // --- line numbers (n smart line, k underlying line) ---
  // The underlying line of smart line n (n below 1 answers n; beyond the
  // count, the underlying count + 1).
  int32_t smartlineno(int32_t n);
  // The smart line that shows underlying line k, 0 when none; with insertpos,
  // the position where k is or would be (count + 1 at the end).
  int32_t normallineno(int32_t k, uchar insertpos);
  bool ispresent(int32_t k);
  // Row status of a line: 4 deleted, 8 inserted, 2 updated, else 1.
  short getstatus(int32_t n, int32_t k);
  // Rebuilds the translation from the present lines; 0 or 8132.
  short buildnormal(uchar markaltered);

  // --- hooks called by the list ---
  // Before line k is edited or cleared: keeps its contents from before the
  // first change.
  void sm_saveoldcontents(int32_t n, int32_t k, uchar force, uchar keepbuffers);
  // After an inserted line was filled: it counts as inserted, not changed.
  void sm_inslinedone(int32_t n, int32_t k);
  // Grows the smart list to count lines, inserting before smart line at.
  short sm_lstexp(int32_t count, int32_t at);
  // Deletes smart line n: the underlying line stays until the deletes are
  // saved.
  short sm_delline(int32_t n, int32_t k, uchar unused);
  // Takes a line out at a filter level; 1, or 0 when it was not present.
  short sm_filterout(int32_t n, int32_t k, short level);
  // Shows line k (or hides it, taken out at a level; n from k when 0); with
  // update the translation follows at once, else at the next buildnormal.
  void setpresent(int32_t k, uchar update);
  void setnotpresent(int32_t n, int32_t k, short level, uchar update);
  // The columns of the list change order: the saved old records follow.
  void reorderhistory(short count, short* map, rdeftype* newdef);
  // Save or revert (341 to 348) for line k, or for all lines when k is 0.
  short saverevert(short attribute, uchar& changed, int32_t k);

  // --- history values (owned copies in and out) ---
  void gethistoryvalue(uchar old, int32_t n, int32_t k, short column, fldval& result);
  int32_t geterrorcode(int32_t n, int32_t k);
  void seterrorcode(int32_t n, int32_t k, int32_t code);
  void geterrortext(int32_t n, int32_t k, fldval& text);
  void seterrortext(int32_t n, int32_t k, fldval& text);
  int32_t getnativeerrorcode(int32_t n, int32_t k);
  void setnativeerrorcode(int32_t n, int32_t k, int32_t code);
  void getnativeerrortext(int32_t n, int32_t k, fldval& text);
  void setnativeerrortext(int32_t n, int32_t k, fldval& text);

  // --- filters ---
  // The new level, or 0 when 15 filters exist. With own set the filter takes
  // the block (calc is then null), else it keeps a copy.
  short addfilter(const locptype& loc, short kind, handle& calc, uchar own);
  bool removefilter(short level);
  // The filter's location, kind and calculation block (shared, own 0); false
  // with kind 16 and a null block when there is no such level.
  bool getfilter(short level, locptype& loc, short& kind, handle& calc, uchar& own);
  short filtercount();
  // Takes out the lines that fail filter `level`; count is their number.
  // 0, 1 when the filter cannot be used, or the first error.
  short applyfilter(short level, tqitemref* item, int32_t& count);

  // --- parts ---
  lsttype* getunderlying() { return mUnder; }
  lsttype* getlist() { return mList; }
  // Repoints the part to the list that now owns it (lsttype::swap).
  void setlist(lsttype* list) { mList = list; }
  exclsttype* gethistory() { return mHistory; }
  // The status byte of underlying line k (the kSm* bits); 0 out of range.
  uchar getlinestatus(int32_t k);

 private:
  // k from n when k is 0.
  int32_t underline(int32_t n, int32_t k) { return k ? k : smartlineno(n); }
  // History line k's flags byte.
  void setlinestatus(int32_t k, uchar flags);
  // Makes the history list and attaches it to the underlying list.
  void makehistory(short& err);
  // Empties history column 1 of line k.
  void clearold(int32_t k);
  // A new row over the underlying definition holding line k's saved record.
  crbtype* oldrow(int32_t k);
  // Removes underlying line k (and its history line).
  void removeline(int32_t k);
  // The translation block has room for count entries (8132 when it cannot).
  short growtranslation(int32_t count);
  int32_t* translation();
  // Stores a value (consumed) into a history column of line k, and reads an
  // owned copy of one.
  void puthistory(int32_t k, short column, fldval& value);
  void readhistory(int32_t k, short column, fldval& value);
  // A number or text column of the history of smart line n (or k).
  int32_t historylong(int32_t n, int32_t k, short col);
  void sethistorylong(int32_t n, int32_t k, short col, int32_t code);
  void historytext(int32_t n, int32_t k, short col, fldval& text);
  void sethistorytext(int32_t n, int32_t k, short col, fldval& text);
  void freefilters();

  lsttype* mUnder = nullptr;       // every line (owned)
  lsttype* mList;                  // the smart list
  exclsttype* mHistory = nullptr;  // line k holds the history of underlying line k
  smfilter* mFirst = nullptr;
  smfilter* mLast = nullptr;
};
