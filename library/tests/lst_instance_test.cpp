// A list's owner instance, and the marks of an instance's changed variables
// that a list's lines set.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/tests/linelists.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "fields/tqftable.h"
#include "library/instance.h"
#include "platform/userbreak.h"

namespace {

using namespace linelists;

// Lines 1..count holding 10, 20, 30, ... in column 1.
std::unique_ptr<lsttype> numbered(listtype kind, int32_t count) {
  auto l = makelist(kind, {{kInteger, 0, "n"}, {kCharacter, 20, "t"}});
  int32_t n = 0;
  for (int32_t i = 1; i <= count; i++) {
    EXPECT_EQ(l->insline(n), 0);
    setint(*l, n, 1, i * 10);
  }
  l->setcrbline(-1);
  return l;
}

// Closing only adds to the test's counter and frees nothing, so an instance can live on the stack
// and be used again after a close. A null counter is allowed only where close is never called.
class fakeinst : public appinst {
 public:
  explicit fakeinst(int* closes) : mCloses(closes) {}
  bool close(uchar, uchar, uchar) override {
    (*mCloses)++;
    return true;
  }

 private:
  int* mCloses;
};

TEST(ListLines, OwnerInstance) {
  auto l = numbered(listVariable, 1);
  int closes = 0;
  fakeinst first(&closes);
  fakeinst second(&closes);
  // Turned on first, so that the check after setinst shows that taking an owner turns it off.
  l->setnamesnocase(1);
  l->setinst(&first);
  EXPECT_EQ(l->getinst(), &first);
  EXPECT_FALSE(l->namesnocase());
  l->setinst(&second);
  EXPECT_EQ(closes, 1);
  // Releasing hands the owner back without closing it, so the count stays at 1 from the
  // replacement above.
  EXPECT_EQ(l->releaseinst(), &second);
  EXPECT_EQ(closes, 1);
  l->setinst(&first);
  l.reset();
  EXPECT_EQ(closes, 2);  // a destroyed list closes its owner
}

TEST(ListLines, ChangesMarkTheInstanceVariable) {
  auto l = numbered(listVariable, 2);
  fakeinst form(nullptr);
  form.setvarcount(3);
  l->lstcrb()->setRemoteForm(&form, form.ident());
  // The list now stands for variable 2 of the form, so its marks must land there and not on
  // variable 1.
  l->lstcrb()->setcolinparent(2);
  l->clearalt();
  // A cell mark set directly stays with the list and does not reach the form. Selecting a line
  // then marks only the variable's selection, and deleting one marks its value.
  l->setalt(altCell);
  EXPECT_TRUE(l->isalt());
  EXPECT_EQ(form.valuechanged(2), 0);
  l->selline(1, 1, 0);
  EXPECT_EQ(form.selectionchanged(2), 1);
  EXPECT_EQ(form.valuechanged(2), 0);
  l->delline(1);
  EXPECT_EQ(form.valuechanged(2), 1);
  EXPECT_EQ(form.valuechanged(1), 0);
}

}  // namespace
