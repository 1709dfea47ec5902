#pragma once
// Searches of the data manager as lists use them: binding a list line to a
// transaction while a search or calculation runs (the shadow of a list),
// testing a compiled search, the error a failed search result stands for,
// and freeing a search.
//
// Lists bind lines and test searches, so these are declared and defined
// here; building a search is the data manager's (data/search.h), which lists
// reach through the search service the data layer installs when the program
// is loaded (data/dmsearch.cpp). The built-in one builds nothing
// (kErrNotSupported).

#include <cstdint>

#include "core/util/handle.h"
#include "platform/types.h"

class fldfnxn;
class fldval;
class qlist;
class tqtrans;
class lsttype;

// While it lives, the transaction's calculations read the columns of the
// list at the given line (0: no line). The binding that was there before is
// put back when it ends.
class shadowlist {
 public:
  shadowlist(tqtrans* trans, qlist& list, int32_t line, unsigned char);
  shadowlist(qlist& list, int32_t line, unsigned char flag);
  ~shadowlist();
  shadowlist(const shadowlist&) = delete;
  shadowlist& operator=(const shadowlist&) = delete;
  // Moves the shadow to another line (0: none).
  void setline(int32_t line);

 private:
  tqtrans* mTrans;
  uint32_t mEntry;  // the transaction's shadow entry
};

// Tests the current record and the shadowed list line of the current
// transaction against a compiled search: 0 match, 1 no match, above 1 an
// error (kErrNotSupported when there is no transaction).
int16_t dmcTestwithsearch(handle& search);
// The error code the data manager reports for a failed search result.
int16_t dmcDataerr(int16_t result);
// The same for an operation on a whole file or slot (a check, a repair, a
// rebuild, deleting slots or segments), whose caller shows the result
// rather than leaving it to a method: a refusal of 100 and above (1028,
// 1279, ...) stays that refusal, with 27 first taken as the pending error;
// smaller codes are mapped as dmcDataerr maps them.
int16_t dmcFileerr(int16_t result);
// The data file's own code that dmcDataerr last reported under 101 (its text
// is then in errstring); set beside errstring, on the same terms: only by
// the stack that holds the execution turn.
extern int16_t gErrCode;
// One building step of a search (data/search.h): kind 47 clears it, then
// operands (conditions on a field, or a calculation with flag set), the
// connectors AND (40) and OR (41) and brackets (43 to 45), and 48 finishes
// it. 0, or an error code: 1109 no memory (the search is released), 1229
// more than 1023 items, 1230 an item out of place.
int16_t dmcAddsearchitem(handle& search, short kind, fldfnxn* ref, fldval* value, unsigned char flag, short n);
// Frees a search and everything its items hold.
void dmcDisposesearch(handle& search);

// The search builder behind dmcAddsearchitem and dmcDisposesearch.
class searchservice {
 public:
  virtual ~searchservice() = default;
  virtual int16_t additem(handle& search, short kind, fldfnxn* ref, fldval* value, unsigned char flag, short n);
  virtual void dispose(handle& search);
};

// Installs the service; null restores the built-in one. Answers the previous.
searchservice* setsearchservice(searchservice* service);
