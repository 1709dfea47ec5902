// Values holding lists, record definitions and rows.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/dfttype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/tests/objectlists.h"
#include "core/tests/rterrors.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "library/appfile.h"

namespace {

using namespace objectlists;

// Assignment lends the list and leaves the first value owning it, so both give the same pointer.
// The cells hold line times ten plus column, so 22 and 31 show that a copy has the contents and
// not just the line count.
TEST(FldvalObjects, ListValuesOwnBorrowAndCopy) {
  fldval owner;
  lsttype* list = makelist(3);
  owner.setlist(list, 1, 0);
  EXPECT_EQ(owner.gettype(), kList);
  EXPECT_EQ(owner.getkind(), fvList);
  EXPECT_FALSE(owner.isempty());
  {
    fldval borrower;
    borrower = owner;
    EXPECT_FALSE(borrower.ismine());
    EXPECT_EQ(borrower.getlist(0, 1, 0), list);
  }
  EXPECT_TRUE(lsttype::isvalid(list));  // the borrower let go without freeing

  fldval copy;
  copy = owner;
  // Until this call the copy merely borrows, and getlist would give back the owner's pointer.
  copy.makemine1();
  lsttype* other = copy.getlist(0, 1, 0);
  ASSERT_NE(other, list);
  EXPECT_EQ(other->linecnt(), 3);
  EXPECT_EQ(cell(other, 2, 2), 22);

  lsttype* caller = owner.getlist(1, 1, 0);  // with copy the caller owns the result
  EXPECT_NE(caller, list);
  EXPECT_EQ(cell(caller, 3, 1), 31);
  delete caller;
}

TEST(FldvalObjects, ReadingBytesReplacesTheListByItsStoredForm) {
  fldval v;
  v.setlist(makelist(2), 1, 0);
  const int32_t len = v.getbinlen();
  EXPECT_GT(len, 32);
  uchar* p;
  int32_t n;
  hptrlock lock;
  // The read changes how the value is held, from fvList to fvHandle, while its type stays kList.
  v.getbinary(p, n, lock);
  EXPECT_EQ(n, len);
  EXPECT_EQ(p[0], 0x82);  // the stored form's tag
  EXPECT_EQ(v.gettype(), kList);
  EXPECT_EQ(v.getkind(), fvHandle);

  lsttype* rebuilt = v.getlist(0, 1, 0);  // a new list from the bytes
  ASSERT_NE(rebuilt, nullptr);
  EXPECT_EQ(v.getkind(), fvList);
  EXPECT_EQ(rebuilt->linecnt(), 2);
  EXPECT_EQ(cell(rebuilt, 2, 1), 21);

  fldval none;
  none.setlong(5);
  // With 1 as the second argument no list is made for a value that has none; the 0 below makes
  // one, and the last argument 1 makes it a row.
  EXPECT_EQ(none.getlist(0, 1, 0), nullptr);
  fldval made;
  lsttype* row = made.getlist(0, 0, 1);
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->isrow());
  EXPECT_EQ(made.getsubtype(), 1);
}

TEST(FldvalObjects, ForgedListBytesAreKept) {
  fldval v;
  // The tag 0x82 matches a real list's, so the refusal has to come from the bytes after it, and
  // the value must still hold all 11.
  const uchar junk[] = {0x82, 0, 0, 32, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2, 3};
  v.setbinary(kBinary, junk, sizeof junk, 0);
  EXPECT_EQ(v.getlist(0, 1, 0), nullptr);
  EXPECT_EQ(v.getkind(), fvHandle);  // nothing is lost
  EXPECT_EQ(v.getbinlen(), static_cast<int32_t>(sizeof junk));
}

TEST(FldvalObjects, LockedListsOutliveTheirValue) {
  lsttype* list = makelist(1);
  {
    fldval v;
    v.setlist(list, 1, 0);
    // Address 1 points at no record: only being non-null matters, as that keeps the value from
    // freeing the list when it ends. It is cleared before the test deletes the list itself.
    list->setlockinfo(reinterpret_cast<listlockinfo*>(1));  // a lock record is attached
  }
  ASSERT_TRUE(lsttype::isvalid(list));
  list->setlockinfo(nullptr);
  delete list;
}

TEST(FldvalObjects, ListsInStoredFields) {
  fldval v;
  v.setlist(makelist(4), 1, 0);
  int32_t need = 0;
  // A null buffer of size 0 asks only for the length needed; the value keeps its list, so later
  // calls can write it.
  v.setupcrbval(dftList, 1, 0, nullptr, need, 1);
  ASSERT_GT(need, 11);
  uchar small[10];
  int32_t n = -1;
  v.setupcrbval(dftList, 1, sizeof small, small, n, 1);
  EXPECT_EQ(n, 0);  // an object form that does not fit is not written
  std::string buf(static_cast<std::size_t>(need), '\0');
  v.setupcrbval(dftList, 1, need, reinterpret_cast<uchar*>(buf.data()), n, 1);
  EXPECT_EQ(n, need);
  EXPECT_EQ(static_cast<uchar>(buf[0]), 1);
  EXPECT_EQ(v.getkind(), fvList);  // the value keeps its list

  fldval back;
  back.setfromcrbval(dftList, 0, 1, reinterpret_cast<const uchar*>(buf.data()), n, 0);
  ASSERT_EQ(back.getkind(), fvList);
  lsttype* list = back.getlist(0, 1, 0);
  EXPECT_EQ(list->linecnt(), 4);
  EXPECT_EQ(cell(list, 4, 2), 42);

  fldval row;
  row.setfromcrbval(dftRow, 0, 0, nullptr, 0, 0);
  ASSERT_EQ(row.getkind(), fvList);
  EXPECT_EQ(row.getsubtype(), 1);
  EXPECT_TRUE(row.getlist(0, 1, 0)->isrow());

  rterrorkeeper errors;
  fldval old;
  // The leading byte 1 checked above is skipped, hence + 1 and n - 1. No list is built from the
  // old form: the value ends up empty but typed kList, and the error is set.
  old.setfromcrbval(dftOldList, 0, 0, reinterpret_cast<const uchar*>(buf.data() + 1), n - 1, 0);
  EXPECT_EQ(old.gettype(), kList);
  EXPECT_EQ(old.getkind(), fvEmpty);
  EXPECT_EQ(getrterror(), 25228);

  // A list written under another stored type is not written at all.
  v.setupcrbval(dftBinary, 0, need, reinterpret_cast<uchar*>(buf.data()), n, 1);
  EXPECT_EQ(n, 0);
}

TEST(FldvalObjects, ConversionAndDisplayText) {
  fldval v;
  v.setlist(makelist(3), 1, 0);
  str255 text;
  uchar cut = 0;
  // The text cannot hold the whole list, so cut is set; it need only contain the line count, 3.
  v.fvaltext(50, text, cut, nullptr);
  EXPECT_TRUE(cut);
  EXPECT_NE(std::string(text.view()).find('3'), std::string::npos);

  uchar* p;
  int32_t n;
  hptrlock lock;
  v.getbinary(p, n, lock);  // now bytes
  ASSERT_TRUE(v.conv(kList, 1));
  EXPECT_EQ(v.getkind(), fvList);
  EXPECT_TRUE(v.getlist(0, 1, 0)->isrow());
  EXPECT_EQ(v.getsubtype(), 1);

  fldval num;
  num.setnum(2.5, 1);
  // Conversion reports success although the number is dropped: the result is an empty list value,
  // so true does not mean that data was kept.
  EXPECT_TRUE(num.conv(kList, 255));
  EXPECT_EQ(num.gettype(), kList);
  EXPECT_EQ(num.getkind(), fvEmpty);
}

TEST(FldvalObjects, RecordDefinitionsAndRows) {
  short err = 0;
  auto* def = new rdeftype(err);
  ASSERT_EQ(err, 0);
  def->setname(1, str255("first", kCsetNative));
  def->setname(2, str255("second", kCsetNative));
  fldval d;
  d.setrdef(def, 1);
  EXPECT_FALSE(d.isempty());
  uchar* p;
  int32_t n;
  hptrlock lock;
  d.getbinary(p, n, lock);
  EXPECT_EQ(p[0], 0x81);
  // The definition is rebuilt from the stored bytes and held by d, so back may be used only while
  // d keeps it.
  rdeftype* back = d.getrdef(0, 1);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->fldcnt(), 2);
  str255 name;
  back->getname(2, name);
  EXPECT_EQ(std::string(name.view()), "second");

  fldval empty;
  EXPECT_EQ(empty.getrdef(0, 1), nullptr);
  // With 0 a definition is made on demand, yet the value still counts as empty.
  rdeftype* fresh = empty.getrdef(0, 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(empty.isempty());  // no columns

  fldval holder;
  crbtype* row = holder.getcrbptr(0, back, 0, 1);  // a new row over a copy of the definition
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(holder.getkind(), fvRowBuffer);
  EXPECT_TRUE(crbtype::isvalid(row));
  fldval rv;
  // holder still holds the row, so the 0 must leave rv borrowing it; two owners would free it
  // twice.
  rv.setcrbptr(row, 0);
  EXPECT_EQ(rv.getbinlen(), row->getreclen());
}

// Asking a list value for a row, with or without a definition, gives no
// row and leaves the list in place: it was once replaced by an empty row.
TEST(FldvalObjects, AListAskedForARowKeepsItsLines) {
  short err = 0;
  rdeftype def(err);
  ASSERT_EQ(err, 0);
  for (rdeftype* with : {static_cast<rdeftype*>(nullptr), &def}) {
    fldval v;
    lsttype* list = makelist(3);
    v.setlist(list, 1, 0);
    EXPECT_EQ(v.getcrbptr(0, with, 0, 0), nullptr);
    EXPECT_EQ(v.getkind(), fvList);
    // The same pointer, and not merely an equal list, shows that the list was neither copied nor
    // rebuilt.
    EXPECT_EQ(v.getlist(0, 1, 0), list);
    EXPECT_EQ(list->linecnt(), 3);
  }
}

}  // namespace
