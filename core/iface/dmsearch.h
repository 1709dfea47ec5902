#pragma once
// Searches of the data manager as lists use them: binding a list line to a
// transaction while a search or calculation runs (the shadow of a list),
// testing a compiled search, the error a failed search result stands for,
// and freeing a search.
//
// Lists bind lines and test searches, so these are declared here; the data
// manager defines them (data/dmsearch.cpp).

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
  lsttype* mList;
  lsttype* mOldList;
  int32_t mOldLine;
};

// Tests the current record and the shadowed list line of the current
// transaction against a compiled search: 0 match, 1 no match, above 1 an
// error (kErrNotSupported when there is no transaction).
int16_t dmcTestwithsearch(handle& search);
// The error code the data manager reports for a failed search result.
int16_t dmcDataerr(int16_t result);
// Appends one item to a search (kinds used by lists: 47, 49, 31, 48); 0
// when it was added. The search engine is not built yet, so the items are
// kept as they are given, one after another: kind (16 bits, most
// significant first), flag, n (16 bits), the length of the value's bytes
// (32 bits) and the bytes (none without a value; a field reference is not
// kept).
int16_t dmcAddsearchitem(handle& search, short kind, fldfnxn* ref, fldval* value, unsigned char flag, short n);
// Frees a search.
void dmcDisposesearch(handle& search);
