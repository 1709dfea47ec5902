// Smart lists: the change history kept through edits, saves, reverts,
// filters and the stored form, checked against a plain model.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/smlsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/tests/smartmodel.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/dfengine.h"
#include "data/search.h"
#include "engine/notation/tqitemref.h"
#include "library/appfile.h"
#include "platform/errors.h"

namespace {

using namespace smartmodel;

// ---------------------------------------------------------------------------
// Lists and cells

lsttype* reload(const std::vector<uchar>& bytes, short& err, uchar trust = kListTrustNone) {
  // A list object comes back even when err is set, so the caller deletes it in either case.
  locptype loc;
  return new lsttype(nullptr, bytes.data(), static_cast<int32_t>(bytes.size()), err, 0, &loc, trust);
}

// ---------------------------------------------------------------------------
// The edge cases of smart lists

class SmartList : public ::testing::TestWithParam<listtype> {};

// Lines have two numbers here: the one in the view, which counts the lines shown, and the one in
// the underlying list, which also counts deleted and hidden lines. With nothing hidden yet the two
// agree.
TEST_P(SmartList, NewSmartListShowsEveryLineUnchanged) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 5);
  check(l, m, "new");
  smlsttype* s = l->getsmart();
  EXPECT_EQ(l->listtyp(), GetParam());
  for (int32_t n = 1; n <= 5; ++n) EXPECT_EQ(s->getstatus(n, 0), kSmRowUnchanged);
  // Line numbers out of range.
  EXPECT_EQ(s->smartlineno(0), 0);
  EXPECT_EQ(s->smartlineno(-3), -3);
  EXPECT_EQ(s->smartlineno(6), 6);
  // The second argument decides the answer for a number without a visible line: with 0 the result
  // is 0, with 1 the number itself comes back.
  EXPECT_EQ(s->normallineno(6, 0), 0);
  EXPECT_EQ(s->normallineno(6, 1), 6);
  delete l;
}

TEST_P(SmartList, EditsKeepTheContentsFromBeforeTheFirstEdit) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 5);
  smlsttype* s = l->getsmart();
  putid(l, 2, 21);
  puttext(l, 2, "first");
  putid(l, 2, 22);
  puttext(l, 2, "second");
  EXPECT_EQ(s->getstatus(2, 0), kSmRowUpdated);
  m.line(2).flags = kSmOldContents;
  // The model's old cells have to be taken before the current ones are replaced.
  m.line(2).old = m.line(2).cur;
  m.line(2).cur = {22, "second"};
  check(l, m, "edited twice");

  uchar changed = 0;
  EXPECT_EQ(s->saverevert(kSmRevertUpdates, changed, 0), 0);
  EXPECT_EQ(changed, 1);
  // Saving or reverting works on the underlying lines and their history; the view is compared
  // after buildnormal has run, as in the other tests that call saverevert.
  EXPECT_EQ(s->buildnormal(1), 0);
  m.line(2).flags = 0;
  m.line(2).cur = m.line(2).old;
  check(l, m, "reverted");
  EXPECT_EQ(s->getstatus(2, 0), kSmRowUnchanged);
  delete l;
}

TEST_P(SmartList, StoringAnEqualValueLeavesAnUnchangedLineAlone) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 3);
  l->clearalt();
  putid(l, 2, 20);
  puttext(l, 2, "line 2");
  EXPECT_FALSE(l->isalt());
  check(l, m, "same values");
  delete l;
}

TEST_P(SmartList, InsertedLinesCountAsInsertedNotChanged) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 3);
  smlsttype* s = l->getsmart();
  ASSERT_EQ(l->lstexp(4, 2), 0);
  putid(l, 2, 15);
  puttext(l, 2, "new");
  // Ends the filling of the new line. Without this call the two stores above would leave the line
  // flagged kSmOldContents, as if it had been edited after its insertion.
  l->inslinedone(2);
  EXPECT_EQ(s->getstatus(2, 0), kSmRowInserted);
  mline ml;
  ml.flags = kSmInserted;
  ml.cur = {15, "new"};
  m.u.insert(m.u.begin() + 1, ml);
  check(l, m, "inserted and filled");

  // A later edit keeps the status and saves the contents before it.
  putid(l, 2, 16);
  EXPECT_EQ(s->getstatus(2, 0), kSmRowInserted);
  // The flag is added to kSmInserted and does not replace it: the line now has saved contents to
  // go back to, yet its status stays inserted until the insertion is saved.
  m.line(2).flags |= kSmOldContents;
  m.line(2).old = {15, "new"};
  m.line(2).cur.id = 16;
  check(l, m, "edited after insertion");
  delete l;
}

TEST_P(SmartList, DeletedLinesLeaveTheViewAndComeBackOnRevert) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 5);
  smlsttype* s = l->getsmart();
  // The current line stands behind the one deleted next, so its number must drop from 4 to 3 for
  // it to stay on the line with id 40.
  l->setcurline(4);
  ASSERT_EQ(l->delline(3), 0);
  EXPECT_EQ(l->linecnt(), 4);
  EXPECT_EQ(getid(l, 3), 40);
  EXPECT_EQ(s->getstatus(0, 3), kSmRowDeleted);
  EXPECT_FALSE(s->ispresent(3));
  EXPECT_EQ(l->curline(), 3);
  // The model keeps the line and flags it, because a delete takes nothing out of the underlying
  // list until it is saved.
  m.line(3).flags = kSmDeleted | kSmNotPresent;
  check(l, m, "deleted");

  uchar changed = 0;
  EXPECT_EQ(s->saverevert(kSmRevertDeletes, changed, 0), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(s->buildnormal(1), 0);
  m.line(3).flags = 0;
  check(l, m, "delete reverted");
  EXPECT_EQ(getid(l, 3), 30);

  // Saved deletes leave the underlying list for good.
  ASSERT_EQ(l->delline(3), 0);
  EXPECT_EQ(s->saverevert(kSmSaveDeletes, changed, 0), 0);
  EXPECT_EQ(s->buildnormal(1), 0);
  m.u.erase(m.u.begin() + 2);
  check(l, m, "delete saved");
  delete l;
}

TEST_P(SmartList, SaveAllAndRevertAllOnOneLine) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 4);
  smlsttype* s = l->getsmart();
  // Line 2 inserted and edited; saving all for it alone must not touch line 3.
  ASSERT_EQ(l->lstexp(5, 2), 0);
  putid(l, 2, 11);
  putid(l, 3, 21);              // was line 2
  ASSERT_EQ(l->delline(4), 0);  // was line 3
  mline ins;
  // No inslinedone follows the filling, so storing the id counts as a change and the empty
  // contents from before it are kept as old ones.
  ins.flags = kSmInserted | kSmOldContents;
  ins.cur = {11, ""};
  m.u.insert(m.u.begin() + 1, ins);
  m.line(3).flags = kSmOldContents;
  m.line(3).old = m.line(3).cur;
  m.line(3).cur.id = 21;
  m.line(4).flags = kSmDeleted | kSmNotPresent;
  check(l, m, "prepared");

  // Reverting all for line 2 removes the inserted line; the line that takes
  // its number (the edited one) keeps its history.
  uchar changed = 0;
  EXPECT_EQ(s->saverevert(kSmRevertAll, changed, 2), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(s->buildnormal(1), 0);
  m.u.erase(m.u.begin() + 1);
  check(l, m, "revert all of line 2");

  EXPECT_EQ(s->saverevert(kSmSaveAll, changed, 0), 0);
  EXPECT_EQ(s->buildnormal(1), 0);
  m.u.erase(m.u.begin() + 2);
  m.line(2).flags = 0;
  check(l, m, "save all");
  delete l;
}

TEST_P(SmartList, FiltersAndPresence) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 6);
  smlsttype* s = l->getsmart();
  locptype loc;
  handle none;
  EXPECT_EQ(s->addfilter(loc, 1, none, 0), 1);
  m.filters = 1;
  EXPECT_EQ(s->sm_filterout(2, 0, 1), 1);
  EXPECT_EQ(s->sm_filterout(0, 4, 1), 1);
  EXPECT_EQ(s->sm_filterout(0, 4, 1), 0);
  EXPECT_EQ(s->buildnormal(1), 0);
  m.hide(m.line(2), 1);
  m.hide(m.line(4), 1);
  check(l, m, "filtered");
  // Starts at -1 so that the 0 checked below must have been written by applyfilter, even though
  // the call reports that it cannot be used.
  int32_t count = -1;
  EXPECT_EQ(s->applyfilter(1, nullptr, count),
            1);  // no calculation: cannot be used
  EXPECT_EQ(count, 0);
  EXPECT_EQ(s->applyfilter(2, nullptr, count), 1);  // no such level

  // Showing and hiding single lines keeps the translation in order.
  l->setcurline(4);
  // The last argument 1 brings the translation up to date within the call, so no buildnormal is
  // needed before the check.
  s->setpresent(2, 1);
  m.show(m.line(2));
  EXPECT_EQ(l->curline(), 5);
  check(l, m, "line 2 shown");
  s->setnotpresent(0, 5, 0, 1);
  m.hide(m.line(5), 0);
  EXPECT_EQ(l->curline(), 4);
  check(l, m, "line 5 hidden");
  delete l;
}

TEST_P(SmartList, FifteenFiltersAtMost) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 1);
  smlsttype* s = l->getsmart();
  locptype loc;
  for (short i = 1; i <= kSmMaxFilters; ++i) {
    handle calc;
    ASSERT_TRUE(calc.alloc(3));
    std::memcpy(calc.data(), "abc", 3);
    // Odd levels pass own set and even ones do not, so both ways of handing over the block are
    // tried on the way to the limit.
    EXPECT_EQ(s->addfilter(loc, 2, calc, i % 2), i);
    // With own set the filter took the block.
    EXPECT_EQ(calc.isnull(), i % 2 == 1);
    calc.alloc(0);
  }
  handle extra;
  EXPECT_EQ(s->addfilter(loc, 1, extra, 1), 0);
  EXPECT_EQ(s->filtercount(), kSmMaxFilters);

  locptype got;
  short kind = 0;
  handle calc;
  // Preset to 1 so that the 0 below is an answer from getfilter. Filter 15 was added with own set,
  // so the value read is not the flag it was added with.
  uchar own = 1;
  EXPECT_TRUE(s->getfilter(15, got, kind, calc, own));
  EXPECT_EQ(kind, 2);
  EXPECT_EQ(own, 0);
  ASSERT_FALSE(calc.isnull());
  EXPECT_EQ(std::memcmp(calc.data(), "abc", 3), 0);
  // A level that has no filter gives false and also clears the block left from the call before, so
  // that the caller does not go on with the calculation of filter 15.
  EXPECT_FALSE(s->getfilter(16, got, kind, calc, own));
  EXPECT_EQ(kind, 16);
  EXPECT_TRUE(calc.isnull());
  EXPECT_TRUE(s->removefilter(15));
  EXPECT_FALSE(s->removefilter(15));
  EXPECT_EQ(s->filtercount(), 14);

  // A copy of the list copies the filters.
  short err = 0;
  // This copy is destroyed at the end of the test, after the original has been deleted, so it must
  // not depend on anything the original owns.
  lsttype copy(l, err);
  ASSERT_EQ(err, 0);
  ASSERT_NE(copy.getsmart(), nullptr);
  EXPECT_EQ(copy.getsmart()->filtercount(), 14);
  delete l;
}

TEST_P(SmartList, CopyBackKeepsThePresentLines) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 5);
  // Leaves ids 11, 30, 40, 50 in the view, with the deleted 20 still underneath; the line appended
  // next gets 60. Switching the history off has to keep the edit and the new line and drop the
  // deleted one.
  putid(l, 1, 11);
  ASSERT_EQ(l->delline(2), 0);
  ASSERT_EQ(l->lstexp(5, 0), 0);
  putid(l, 5, 60);
  l->setsmart(0);
  EXPECT_EQ(l->getsmart(), nullptr);
  EXPECT_EQ(l->getltyp(), GetParam());
  ASSERT_EQ(l->linecnt(), 5);
  const int32_t ids[] = {11, 30, 40, 50, 60};
  for (int32_t n = 1; n <= 5; ++n) EXPECT_EQ(getid(l, n), ids[n - 1]);
  // The list works on as an ordinary list.
  ASSERT_EQ(l->delline(1), 0);
  EXPECT_EQ(getid(l, 1), 30);
  delete l;
}

TEST_P(SmartList, StoredFormKeepsTheHistory) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 5);
  smlsttype* s = l->getsmart();
  putid(l, 1, 11);
  ASSERT_EQ(l->delline(3), 0);
  ASSERT_EQ(l->lstexp(5, 0), 0);
  putid(l, 5, 70);
  l->inslinedone(5);
  fldval text;
  text.setchar(kCsetNative, reinterpret_cast<const uchar*>("bad row"), 7, 0);
  s->seterrorcode(2, 0, 1234);
  s->seterrortext(2, 0, text);
  s->setnativeerrorcode(0, 4, -5);
  s->setnativeerrortext(0, 4, text);
  locptype loc;
  handle none;
  s->addfilter(loc, 2, none, 0);
  m.filters = 1;
  m.line(1).flags = kSmOldContents;
  m.line(1).old = m.line(1).cur;
  m.line(1).cur.id = 11;
  m.line(3).flags = kSmDeleted | kSmNotPresent;
  m.line(2).err = 1234;
  m.line(2).errtext = "bad row";
  m.line(4).nerr = -5;
  m.line(4).nerrtext = "bad row";
  mline ins;
  ins.flags = kSmInserted;
  ins.cur = {70, ""};
  // The appended line is fifth in the view but sixth underneath, so it goes to the end of the
  // model, behind the deleted line and all others.
  m.u.push_back(ins);
  check(l, m, "before");

  // The first two bytes identify a stored smart list: 0x82, then the kind. The forged forms
  // further down change that second byte to claim another kind.
  const std::vector<uchar> bytes = stored(l);
  ASSERT_GT(bytes.size(), 32u);
  EXPECT_EQ(bytes[0], 0x82);
  EXPECT_EQ(bytes[1], listSmart);
  short err = 0;
  lsttype* back = reload(bytes, err);
  ASSERT_EQ(err, 0);
  check(back, m, "reloaded");
  short kind = 0;
  handle calc;
  uchar own = 0;
  ASSERT_TRUE(back->getsmart()->getfilter(1, loc, kind, calc, own));
  EXPECT_EQ(kind, 1);  // filters read back as plain calculations
  // Writing the reloaded list gives the same bytes.
  EXPECT_EQ(stored(back), bytes);
  delete back;
  delete l;
}

TEST_P(SmartList, OldContentsFollowAColumnReorder) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 3);
  smlsttype* s = l->getsmart();
  putid(l, 2, 21);
  puttext(l, 2, "changed");
  // Columns count from 1, so entry 0 is just a filler. Entries 1 and 2 exchange the two columns.
  short order[] = {0, 2, 1};
  ASSERT_EQ(l->reordercols(2, order), 0);
  // Column 1 is now the text, column 2 the id, in the old values too.
  fldval v;
  // With 1 as first argument the old contents are read, with 0 the current ones. The line is given
  // by its underlying number here, as the view number is 0.
  s->gethistoryvalue(1, 0, 2, 1, v);
  EXPECT_EQ(textof(v), "line 2");
  s->gethistoryvalue(1, 0, 2, 2, v);
  EXPECT_EQ(v.getlong(), 20);
  s->gethistoryvalue(0, 0, 2, 1, v);
  EXPECT_EQ(textof(v), "changed");
  uchar changed = 0;
  // The revert must write the old values into the columns where they belong now. Old contents left
  // in the former column order would put the text into the id column.
  EXPECT_EQ(s->saverevert(kSmRevertUpdates, changed, 0), 0);
  EXPECT_EQ(s->buildnormal(1), 0);
  fldval id;
  l->getcval(2, 2, kInteger, 0, id);
  EXPECT_EQ(id.getlong(), 20);
  l->getcval(2, 1, kCharacter, 0, v);
  EXPECT_EQ(textof(v), "line 2");
  delete l;
}

TEST_P(SmartList, ExceptionListsFollowTheLinesThatHoldTheData) {
  short err = 0;
  lsttype* l = makelist(GetParam());
  for (int i = 1; i <= 3; ++i) {
    // Zero asks for a new line at the end; the call replaces it with the number of that line.
    int32_t n = 0;
    ASSERT_EQ(l->insline(n), 0);
    putid(l, n, i);
  }
  auto* e = new exclsttype(nullptr, listVariable, nullptr, err);
  // From here the list owns the exception list, which is why the test deletes l alone.
  ASSERT_EQ(l->addExceptionList(e), 0);
  l->setcurline(2);
  l->setsmart(1);
  smlsttype* s = l->getsmart();
  // The exception list needs one line for each line that holds data, deleted ones included, so it
  // moves to the underlying list. The history is an exception list itself and stands in front of
  // it in the chain.
  EXPECT_EQ(e->attachedto(), s->getunderlying());
  EXPECT_EQ(l->curline(), 2);
  EXPECT_EQ(s->getunderlying()->firstexception(), s->gethistory());
  // Deleted lines stay underneath until saved, and so do their exceptions.
  ASSERT_EQ(l->delline(1), 0);
  int32_t n = 0;
  ASSERT_EQ(l->insline(n), 0);
  // Three lines and the inserted one make four, as the deleted line still counts underneath.
  EXPECT_EQ(e->linecnt(), 4);
  EXPECT_EQ(l->getExceptionLine(1), 2);
  uchar changed = 0;
  s->saverevert(kSmSaveDeletes, changed, 0);
  s->buildnormal(1);
  EXPECT_EQ(e->linecnt(), 3);
  l->setsmart(0);
  // With the history gone the exception list hangs on the visible list again, alone in the chain.
  // Deletes act on it directly from now on, so the next one takes its count from 3 to 2.
  EXPECT_EQ(e->attachedto(), l);
  EXPECT_EQ(l->firstexception(), e);
  EXPECT_EQ(e->next(), nullptr);
  ASSERT_EQ(l->delline(1), 0);
  EXPECT_EQ(e->linecnt(), 2);
  delete l;  // destroys the exception list too
}

INSTANTIATE_TEST_SUITE_P(Kinds, SmartList, ::testing::Values(listVariable, listFixed, listFixedLayout));

// ---------------------------------------------------------------------------
// Filters in the stored form

// ---------------------------------------------------------------------------
// Long random sequences against the model

class SmartRandom : public ::testing::TestWithParam<listtype> {
 protected:
  // A constant seed makes a failing sequence repeat on the next run with the same library; adding
  // the kind gives each kind of list its own sequence.
  void SetUp() override { rng.seed(20240611u + static_cast<unsigned>(GetParam())); }

  int32_t pick(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng); }
  std::string freshtext() { return "t" + std::to_string(++counter); }
  // Each call gives a larger id than the call before: counter 1 gives 10, counter 2 gives 17. It
  // does not give 0, which the model uses for a blank id cell.
  int32_t freshid() { return ++counter * 7 + 3; }

  std::mt19937 rng;
  int32_t counter = 0;
};

// Runs random operations on a real list and on the model side by side. Each case does the
// operation on the list, then repeats its effect on the model by the plain rules, so that check
// can compare the two. The step and operation number in the message lead back to the place where
// they parted.
TEST_P(SmartRandom, HistoryFollowsEveryOperation) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 8);
  check(l, m, "start");
  locptype loc;

  // A fatal assertion inside a helper such as check leaves just that helper, so the loop has to
  // ask for the failure itself to stop.
  for (int step = 0; step < 8000 && !HasFatalFailure(); ++step) {
    // Fetched anew in each step, because the stored-form and copy cases replace the whole list and
    // with it the smart part.
    smlsttype* s = l->getsmart();
    const int32_t count = l->linecnt();
    const int32_t ucount = static_cast<int32_t>(m.u.size());
    // Taken before the operation: entry n - 1 holds the underlying number of view line n. The
    // cases below translate with it even after the list has changed.
    std::vector<int32_t> view = m.view();
    const int op = pick(0, 21);
    std::string what = "step " + std::to_string(step) + " op " + std::to_string(op);
    switch (op) {
      case 0:
      case 1: {  // insert a line, filled or not, told or not
        // Bounds the growth of the list. Deleted lines count too, since they stay underneath until
        // a save removes them.
        if (ucount > 60) break;
        // Both 0 and count + 1 lie outside the view and mean an append; 1 to count mean an
        // insertion before that line.
        const int32_t at = pick(0, count + 1);
        const bool fill = pick(0, 3) != 0;
        const bool done = pick(0, 3) != 0;
        ASSERT_EQ(l->lstexp(count + 1, at), 0) << what;
        const bool inside = at >= 1 && at <= count;
        const int32_t n = inside ? at : count + 1;
        const int32_t k = inside ? view[static_cast<size_t>(at - 1)] : ucount + 1;
        mline ml;
        ml.flags = kSmInserted;
        if (fill) {
          // Filling a new line saves its empty contents as old ones; the flag goes away again if
          // inslinedone is called below.
          ml.flags |= kSmOldContents;
          ml.cur = {freshid(), freshtext()};
          putid(l, n, ml.cur.id);
          puttext(l, n, ml.cur.text);
        }
        if (done) {
          l->inslinedone(n);
          ml.flags &= static_cast<uchar>(~kSmOldContents);
        }
        m.u.insert(m.u.begin() + (k - 1), ml);
        break;
      }
      case 2:
      case 3: {  // delete a line
        if (count == 0) break;
        const int32_t n = pick(1, count);
        ASSERT_EQ(l->delline(n), 0) << what;
        mline& ml = m.line(view[static_cast<size_t>(n - 1)]);
        ml.flags |= kSmDeleted;
        // Level 0 means hidden by something other than a filter, so removing filters later does
        // not bring the line back.
        m.hide(ml, 0);
        break;
      }
      case 4:
      case 5:
      case 6: {  // change a cell, sometimes to the value it has
        if (count == 0) break;
        const int32_t n = pick(1, count);
        mline& ml = m.line(view[static_cast<size_t>(n - 1)]);
        const bool same = pick(0, 4) == 0;
        if (pick(0, 1)) {
          // A blank id is 0, and a blank text is empty below; in both cases a fresh value is
          // stored even if the same one was drawn.
          const int32_t id = same && ml.cur.id ? ml.cur.id : freshid();
          // An equal value is ignored on an unchanged line only. On a line that is already
          // inserted or updated the store counts as an edit and may save the old contents.
          const bool noop = model::status(ml.flags) == kSmRowUnchanged && id == ml.cur.id;
          putid(l, n, id);
          if (!noop) {
            m.saveold(ml);
            ml.cur.id = id;
          }
        } else {
          const std::string t = same && !ml.cur.text.empty() ? ml.cur.text : freshtext();
          const bool noop = model::status(ml.flags) == kSmRowUnchanged && t == ml.cur.text;
          puttext(l, n, t);
          if (!noop) {
            m.saveold(ml);
            ml.cur.text = t;
          }
        }
        break;
      }
      case 7: {  // clear a line
        if (count == 0) break;
        const int32_t n = pick(1, count);
        l->clrline(n);
        mline& ml = m.line(view[static_cast<size_t>(n - 1)]);
        // Clearing saves the old contents without comparing, so even a blank line counts as
        // changed afterwards.
        m.saveold(ml);
        ml.cur = cells();
        break;
      }
      case 8: {  // exchange two lines
        if (count < 2) break;
        const int32_t a = pick(1, count), b = pick(1, count);
        l->swaplines(a, b);
        // The whole model line moves, so flags, old contents and error values go with the cells.
        if (a != b) std::swap(m.line(view[static_cast<size_t>(a - 1)]), m.line(view[static_cast<size_t>(b - 1)]));
        break;
      }
      case 9: {  // move one line across a range
        if (count < 2) break;
        const int32_t a = pick(1, count), b = pick(1, count);
        const uchar up = static_cast<uchar>(pick(0, 1));
        l->rotatelines(a, b, up);
        const int32_t klo = view[static_cast<size_t>(std::min(a, b) - 1)];
        const int32_t khi = view[static_cast<size_t>(std::max(a, b) - 1)];
        auto first = m.u.begin() + (klo - 1), last = m.u.begin() + khi;
        // Up takes the first line of the range to its end and moves the others up by one;
        // otherwise the last line goes to the front.
        if (up)
          std::rotate(first, first + 1, last);
        else
          std::rotate(first, last - 1, last);
        break;
      }
      case 10: {  // sort on the id column, when the ids tell every line apart
        std::vector<int32_t> ids;
        // Hidden lines are sorted along, so their ids count too. Two equal ids, two blank ones
        // among them, would leave the order of their lines open, and the step is skipped.
        for (const mline& ml : m.u) ids.push_back(ml.cur.id);
        std::sort(ids.begin(), ids.end());
        if (std::adjacent_find(ids.begin(), ids.end()) != ids.end()) break;
        const bool descending = pick(0, 1) != 0;
        cdeftype def(l, kIdCol, 0, static_cast<uchar>(descending));
        ASSERT_EQ(l->sort(def, 0), 0) << what;
        // A list that shows no line has nothing to sort.
        if (count > 0)
          std::stable_sort(m.u.begin(), m.u.end(), [descending](const mline& x, const mline& y) {
            return descending ? x.cur.id > y.cur.id : x.cur.id < y.cur.id;
          });
        break;
      }
      case 11:
      case 12: {  // save or revert, all lines or one
        // Drawn as a number between the two constants, so it can be one of the single actions or
        // one of the two that do everything.
        const short attr = static_cast<short>(pick(kSmSaveDeletes, kSmRevertAll));
        // Once in three times a single line is chosen, by its underlying number; 0 stands for all
        // lines.
        const int32_t k = pick(0, 2) == 0 && ucount > 0 ? pick(1, ucount) : 0;
        uchar changed = 0;
        ASSERT_EQ(s->saverevert(attr, changed, k), 0) << what;
        bool expect = false;
        // Does one single action on the model and notes in expect whether it met a line it applies
        // to. The two combined actions below are built from three calls of it.
        auto apply = [&](short a) {
          if (k && k > static_cast<int32_t>(m.u.size())) return;
          const int32_t from = k ? k : static_cast<int32_t>(m.u.size());
          const int32_t to = k ? k : 1;
          // Goes from the last line to the first, because erasing line i moves the lines behind
          // it, which have been dealt with by then.
          for (int32_t i = from; i >= to; --i) {
            mline& ml = m.line(i);
            switch (a) {
              case kSmSaveDeletes:
                if (ml.flags & kSmDeleted) {
                  m.u.erase(m.u.begin() + (i - 1));
                  expect = true;
                }
                break;
              case kSmSaveInserts:
                if (ml.flags & kSmInserted) {
                  // Saving an insertion drops the old contents as well, so the line becomes
                  // unchanged and not updated.
                  ml.flags &= static_cast<uchar>(~(kSmInserted | kSmOldContents));
                  expect = true;
                }
                break;
              case kSmSaveUpdates:
                if (ml.flags & kSmOldContents) {
                  ml.flags &= static_cast<uchar>(~kSmOldContents);
                  expect = true;
                }
                break;
              case kSmRevertDeletes:
                if (ml.flags & kSmDeleted) {
                  ml.flags &= static_cast<uchar>(~kSmDeleted);
                  // A deleted line may be in view already, as the status and single-line cases can
                  // show it, so it is made present only if it is hidden.
                  if (ml.flags & kSmNotPresent) m.show(ml);
                  expect = true;
                }
                break;
              case kSmRevertInserts:
                if (ml.flags & kSmInserted) {
                  m.u.erase(m.u.begin() + (i - 1));
                  expect = true;
                }
                break;
              case kSmRevertUpdates:
                if (ml.flags & kSmOldContents) {
                  ml.cur = ml.old;
                  ml.flags &= static_cast<uchar>(~kSmOldContents);
                  expect = true;
                }
                break;
            }
          }
        };
        if (attr == kSmSaveAll || attr == kSmRevertAll) {
          const short first = attr == kSmSaveAll ? kSmSaveDeletes : kSmRevertDeletes;
          for (short a = first; a < first + 3; ++a) {
            const size_t before = m.u.size();
            apply(a);
            // For a single line the work ends once that line is erased: its number then belongs to
            // the next line, which was not asked for.
            if (k && m.u.size() < before) break;
          }
        } else {
          apply(attr);
        }
        ASSERT_EQ(changed != 0, expect) << what;
        if (changed) {
          // The numbering of the view is rebuilt after a change only; with changed at 0 it must
          // still be right as it stands.
          ASSERT_EQ(s->buildnormal(1), 0);
        }
        break;
      }
      case 13: {  // filter at the next level
        if (m.filters >= kSmMaxFilters) break;
        handle none;
        const short level = s->addfilter(loc, 1, none, 0);
        // Levels are given out in order, so a new filter is one above the count before it.
        ASSERT_EQ(level, m.filters + 1) << what;
        m.filters = level;
        const int32_t mod = pick(2, 4);
        for (int32_t n = 1; n <= count; ++n) {
          mline& ml = m.line(view[static_cast<size_t>(n - 1)]);
          // Gives each level a different pick of lines: at level 1 with mod 2 the lines with odd
          // ids go, at level 2 those with even ids. Lines hidden in this loop keep their view
          // number until buildnormal, so n and view still match.
          if ((ml.cur.id + level) % mod == 0) {
            ASSERT_EQ(s->sm_filterout(n, 0, level), 1);
            m.hide(ml, level);
          }
        }
        ASSERT_EQ(s->buildnormal(1), 0);
        break;
      }
      case 14: {  // remove the filters above a level
        if (m.filters == 0) break;
        const short keep = static_cast<short>(pick(0, m.filters - 1));
        bool any = false;
        for (int32_t k = 1; k <= ucount; ++k) {
          mline& ml = m.line(k);
          // The level kept in a hidden line's flags says which filter hid it. With three filters
          // and keep at 1, lines hidden at level 2 or 3 are shown again, while those at level 1,
          // and at level 0 through a delete or by hand, stay out.
          if ((ml.flags & kSmNotPresent) && (ml.flags & kSmLevelMask) > keep) {
            s->setpresent(k, 0);
            m.show(ml);
            any = true;
          }
        }
        if (any) {
          ASSERT_EQ(s->buildnormal(1), 0);
        }
        // Filters come off from the highest level down, after the lines they had hidden are shown
        // again.
        for (short f = m.filters; f > keep; --f) ASSERT_TRUE(s->removefilter(f));
        m.filters = keep;
        break;
      }
      case 15: {  // show the lines of some statuses only
        const int mask = pick(1, 15);
        bool any = false;
        for (int32_t k = 1; k <= ucount; ++k) {
          mline& ml = m.line(k);
          // Each status is a bit, so one mask can ask for several of them at once. Deleted lines
          // are thus shown when the mask has their bit.
          const bool want = (mask & model::status(ml.flags)) != 0;
          const bool now = !(ml.flags & kSmNotPresent);
          if (want == now) continue;
          any = true;
          if (want) {
            // Called with 0, this marks the line and leaves the numbering alone; one buildnormal
            // after the loop serves all changes.
            s->setpresent(k, 0);
            m.show(ml);
          } else {
            s->setnotpresent(0, k, 0, 0);
            m.hide(ml, 0);
          }
        }
        if (any) {
          ASSERT_EQ(s->buildnormal(1), 0);
        }
        break;
      }
      case 16: {  // show or hide one line at once
        if (ucount == 0) break;
        const int32_t k = pick(1, ucount);
        if (pick(0, 1)) {
          // Called with 1, the view is renumbered within the call, the path that works line by
          // line without buildnormal. The line may already be in the wanted state.
          s->setpresent(k, 1);
          m.show(m.line(k));
        } else {
          s->setnotpresent(0, k, 0, 1);
          m.hide(m.line(k), 0);
        }
        break;
      }
      case 17: {  // error codes and texts
        if (ucount == 0) break;
        const int32_t k = pick(1, ucount);
        mline& ml = m.line(k);
        const int32_t n = s->normallineno(k, 0);
        fldval t;
        const std::string text = freshtext();
        t.setchar(kCsetNative, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
        switch (pick(0, 3)) {
          case 0:
            ml.err = freshid();
            // Uses the view number if the line is shown and the underlying number if not, so both
            // ways of naming a line are tried. normallineno gives 0 for a hidden line.
            s->seterrorcode(n, n ? 0 : k, ml.err);
            break;
          case 1:
            ml.errtext = text;
            s->seterrortext(0, k, t);
            break;
          case 2:
            ml.nerr = -freshid();
            s->setnativeerrorcode(0, k, ml.nerr);
            break;
          default:
            ml.nerrtext = text;
            s->setnativeerrortext(0, k, t);
            break;
        }
        break;
      }
      case 18: {  // cut the list to fewer lines
        if (count == 0 || pick(0, 3) != 0) break;
        const int32_t n = pick(0, count - 1);
        ASSERT_EQ(l->setfinalline(n, 0), 0) << what;
        // Cutting the list is a delete of every view line past n: the lines stay underneath,
        // flagged, and a revert can bring them back.
        for (int32_t i = count; i > n; --i) {
          mline& ml = m.line(view[static_cast<size_t>(i - 1)]);
          ml.flags |= kSmDeleted;
          m.hide(ml, 0);
        }
        break;
      }
      case 19: {  // stored form and back
        const std::vector<uchar> bytes = stored(l);
        short err = 0;
        lsttype* back = reload(bytes, err);
        ASSERT_EQ(err, 0) << what;
        // A list read back writes the same bytes again (after the first
        // reading, which drops the storage of lists that have no lines).
        const std::vector<uchar> again = stored(back);
        lsttype* twice = reload(again, err);
        ASSERT_EQ(err, 0) << what;
        // The comparison is between the second and third writing, not with the first, whose bytes
        // may differ. The run then goes on with the list that was read twice, so any loss of
        // history shows in later checks.
        ASSERT_EQ(stored(twice), again) << what;
        delete back;
        delete l;
        l = twice;
        break;
      }
      case 20: {  // a copy
        short err = 0;
        lsttype* copy = new lsttype(l, err);
        ASSERT_EQ(err, 0) << what;
        // The original goes first, so the copy must work on without it for the rest of the run.
        delete l;
        l = copy;
        break;
      }
      default: {  // append lines
        if (ucount > 60) break;
        int32_t n = 0;
        ASSERT_EQ(l->insline(n), 0) << what;
        ASSERT_EQ(n, count + 1);
        // Nothing is stored into the new line, so unlike in the insert case it has no old contents
        // to flag.
        mline ml;
        ml.flags = kSmInserted;
        m.u.push_back(ml);
        break;
      }
    }
    // Several operations may run between checks, so that each meets the
    // line buffer as the one before left it.
    if (pick(0, 2) == 0) check(l, m, what.c_str());
  }
  check(l, m, "end");

  // Switching the history off keeps the present lines in their order.
  const std::vector<int32_t> view = m.view();
  l->setsmart(0);
  ASSERT_EQ(l->linecnt(), static_cast<int32_t>(view.size()));
  for (int32_t n = 1; n <= l->linecnt(); ++n) {
    EXPECT_EQ(getid(l, n), m.line(view[static_cast<size_t>(n - 1)]).cur.id);
    EXPECT_EQ(gettext(l, n), m.line(view[static_cast<size_t>(n - 1)]).cur.text);
  }
  delete l;
}

INSTANTIATE_TEST_SUITE_P(Kinds, SmartRandom, ::testing::Values(listVariable, listFixed, listFixedLayout));

}  // namespace

namespace {

// ---------------------------------------------------------------------------
// Stored forms a smart list did not write

// A list stored form of kind listSmart around a smart record whose columns
// hold the given bytes (an empty vector leaves a column out). head: the
// header and column definition of another stored form to put in front.
std::vector<uchar> smartform(const std::vector<std::vector<uchar>>& columns, std::vector<uchar> head = {}) {
  short err = 0;
  crbtype row(err);
  // One field is made for each part, and a part given as empty bytes is skipped below, which
  // leaves its field without a value.
  row.extendfcnt(static_cast<short>(columns.size()));
  for (size_t i = 0; i < columns.size(); ++i) {
    if (columns[i].empty()) continue;
    hptr at = row.recpos();
    hptr dataat;
    // Reserves room for the part in the record and gives back where its bytes go; they are copied
    // in afterwards.
    EXPECT_TRUE(row.vlentorhan(static_cast<short>(i + 1), at, dftList, nullptr, static_cast<int32_t>(columns[i].size()),
                               &dataat));
    std::memcpy(dataat.address(), columns[i].data(), columns[i].size());
  }
  const int32_t reclen = row.getreclen();
  // Without a given head, a bare one of 32 bytes is made; with its size in byte 3, it suits forms
  // that need no column definition.
  if (head.empty()) {
    head.assign(32, 0);
    head[0] = 0x82;
    head[3] = 32;
  }
  std::vector<uchar> out = head;
  // Writes a number with its highest byte first: 0x0102 becomes 0, 0, 1, 2.
  auto be32 = [&out](size_t at, int32_t v) {
    for (int b = 0; b < 4; ++b)
      out[at + static_cast<size_t>(b)] = static_cast<uchar>(static_cast<uint32_t>(v) >> (24 - 8 * b));
  };
  const int32_t dataoff = static_cast<int32_t>(head.size());
  out[1] = listSmart;
  // The record starts right behind the head, whatever its length, so the offsets are worked out
  // from the sizes and the values a borrowed head carried are overwritten.
  be32(4, dataoff);
  be32(8, dataoff + reclen);
  be32(16, 0);
  be32(20, kLineMaxDefault);
  be32(24, 0);
  be32(28, dataoff + reclen);
  out.insert(out.end(), row.recbytes(), row.recbytes() + reclen);
  return out;
}

int32_t dataoffset(const std::vector<uchar>& form) {
  // Reads back the offset that smartform writes at byte 4. Each byte is widened to unsigned before
  // the shift, as a high first byte would not fit a signed int.
  return static_cast<int32_t>((uint32_t(form[4]) << 24) | (uint32_t(form[5]) << 16) | (uint32_t(form[6]) << 8) |
                              form[7]);
}

TEST(SmartStored, AStoredSmartListIsTheHeaderAndOneRecordOfItsParts) {
  model m;
  lsttype* l = makesmart(listVariable, m, 2);
  ASSERT_EQ(l->delline(1), 0);
  smlsttype* s = l->getsmart();
  const std::vector<uchar> original = stored(l);
  const std::vector<uchar> head(original.begin(), original.begin() + dataoffset(original));
  const std::vector<uchar> under = stored(s->getunderlying());
  const std::vector<uchar> history = stored(s->gethistory());
  // The same parts put together by hand are the record the writer wrote.
  const std::vector<uchar> bytes = smartform({under, history}, head);
  // Just the part behind the head is compared, as smartform writes its own numbers into the head.
  EXPECT_EQ(std::vector<uchar>(bytes.begin() + static_cast<long>(head.size()), bytes.end()),
            std::vector<uchar>(original.begin() + static_cast<long>(head.size()), original.end()));
  short err = 0;
  lsttype* back = reload(bytes, err);
  ASSERT_EQ(err, 0);
  m.line(1).flags = kSmDeleted | kSmNotPresent;
  check(back, m, "assembled");
  delete back;
  delete l;
}

TEST(SmartStored, ForgedFormsReadAsAnEmptyListWithAnError) {
  model m;
  lsttype* l = makesmart(listVariable, m, 3);
  smlsttype* s = l->getsmart();
  const std::vector<uchar> under = stored(s->getunderlying());
  const std::vector<uchar> history = stored(s->gethistory());

  // An underlying list that says it is smart itself.
  std::vector<uchar> nested = under;
  // Byte 1 holds the kind of list, so this part asks for a smart list inside a smart list.
  nested[1] = listSmart;
  // A history list with columns.
  lsttype* withcols = makelist(listVariable);
  int32_t n = 0;
  withcols->insline(n);
  const std::vector<uchar> badhistory = stored(withcols);
  delete withcols;
  // A history list of another kind.
  std::vector<uchar> fixedhistory = history;
  fixedhistory[1] = listFixed;

  const std::vector<std::vector<uchar>> bad[] = {
      {nested, history},
      {under, badhistory},
      {under, fixedhistory},
      {std::vector<uchar>(under.begin(), under.begin() + 20), history},
      {under, std::vector<uchar>(history.begin(), history.begin() + 10)},
  };
  // The last two sets of parts are cut to 20 and 10 bytes, shorter than the 32-byte header. In
  // every case the list object must exist, be empty and have no smart part, so that the caller can
  // go on with it and delete it.
  for (const auto& cols : bad) {
    short err = 0;
    lsttype* back = reload(smartform(cols), err);
    EXPECT_NE(err, 0);
    EXPECT_EQ(back->getsmart(), nullptr);
    EXPECT_EQ(back->linecnt(), 0);
    delete back;
  }

  // A record with no parts is an empty smart list.
  short err = 0;
  lsttype* empty = reload(smartform({}), err);
  EXPECT_EQ(err, 0);
  ASSERT_NE(empty->getsmart(), nullptr);
  EXPECT_EQ(empty->linecnt(), 0);
  delete empty;

  locptype loc;
  lsttype host(listVariable, static_cast<crbtype*>(nullptr), err);
  // No bytes at all is an error here and gives no object, unlike the record without parts above,
  // which reads as an empty smart list.
  EXPECT_EQ(smlsttype::sm_makefromdisk(loc, &host, nullptr, 0, err), nullptr);
  EXPECT_NE(err, 0);
  delete l;
}

// Reads every part of a list that may have come from damaged bytes.
void exercise(lsttype* x) {
  if (smlsttype* s = x->getsmart()) {
    // Runs from 0 to one past the last line on purpose, so that numbers outside the list are tried
    // on damaged data too.
    for (int32_t k = 0; k <= s->getunderlying()->linecnt() + 1; ++k) {
      fldval v;
      s->gethistoryvalue(1, 0, k, kIdCol, v);
      s->gethistoryvalue(0, 0, k, kTextCol, v);
      s->geterrortext(0, k, v);
      (void)s->getstatus(0, k);
    }
    for (int32_t i = 1; i <= x->linecnt(); ++i) (void)getid(x, i);
    uchar changed = 0;
    // The revert copies saved old contents back into lines, so damaged old records are not just
    // read but used as well.
    s->saverevert(kSmRevertAll, changed, 0);
    s->buildnormal(1);
  }
  (void)stored(x);
}

TEST_P(SmartList, CutAndDamagedFormsNeverReadOutsideTheirBytes) {
  model m;
  lsttype* l = makesmart(GetParam(), m, 4);
  // Gives the form an edited line, a deleted line, a new line and an error text, so that cuts and
  // damage can fall on each kind of history.
  putid(l, 2, 99);
  ASSERT_EQ(l->delline(3), 0);
  int32_t n = 0;
  l->insline(n);
  fldval t;
  t.setchar(kCsetNative, reinterpret_cast<const uchar*>("oops"), 4, 0);
  l->getsmart()->seterrortext(1, 0, t);
  const std::vector<uchar> bytes = stored(l);
  delete l;

  for (size_t len = 0; len < bytes.size(); ++len) {
    short err = 0;
    // The cut form gets a block of its own, so a read past the cut leaves that block and a memory
    // checker can see it. Whether the form is accepted does not matter; err is not looked at.
    std::vector<uchar> cut(bytes.begin(), bytes.begin() + static_cast<long>(len));
    lsttype* back = reload(cut, err);
    exercise(back);
    delete back;
  }
  std::mt19937 rng(7u + static_cast<unsigned>(GetParam()));
  for (int round = 0; round < 3000; ++round) {
    std::vector<uchar> damaged = bytes;
    const int flips = 1 + static_cast<int>(rng() % 4);
    // Changes one to four bytes behind the first 32. The start of the header stays whole, so the
    // reader gets as far as the parts and their records.
    for (int f = 0; f < flips; ++f) damaged[32 + rng() % (damaged.size() - 32)] = static_cast<uchar>(rng());
    short err = 0;
    lsttype* back = reload(damaged, err);
    exercise(back);
    delete back;
  }
}

// Inputs that once made the fuzz target read outside a record: damaged
// items of fixed-layout lines, in the saved old contents and in a line.
TEST(SmartStored, FuzzFindings) {
  const char* const inputs[] = {
      "0182040020000000830000024f0000001e000000043b9aca00000000000000024f810000"
      "1a0000005b0000005b0000006300"
      "000000005b0000000082010020000000200000004100000003000000023b9aca00000000"
      "0000000041000000000100e00200"
      "0d64001a000021000221e002000d640015001421000221e00000010000010000008efe01"
      "3782030020000000830000013700"
      "00001e000000053b9aca0000000000000001378100001a0000005b0000005b0000006300"
      "000000005b000000008201002000"
      "0000200000004100000003000000023b9aca000000000000000041000000000100e00200"
      "0d64001a000021000221e002000d"
      "640015001421000221e00000000000010000010000000000000000000000000000000000"
      "0000000000000000000000e00100"
      "670a00000081036162630000000000000000000000000000000000e00100674d00000081"
      "0361626300000000000000000000"
      "00000000000000e00100671e000000810361626300000000000000000000000000000000"
      "00e0010067280000008103616263"
      "0000000000000000000000000000000000e0010000000000000000000000000000000000"
      "0000000000000000000000e08e61"
      "82010020000000200000006100000003000000053b9aca00000000000000006100000000"
      "0100e002000d0001670581036572"
      "72e0028024901e010499ebff000081036162630000000000000000000000000000000000"
      "e0e00150e00100e00120e08e2a82"
      "010020000000200000002a00000003000000013b9aca00000000000000002a0000000001"
      "004e00000000",
      "0182040020000000830000024f0000001e3b04009a0000ca00000000000000024f810000"
      "1a0000005b0000005b0000006300"
      "000000005b0000000082010020000000200000004100000003000000023b9aca00000000"
      "0000000041000000000100e00200"
      "0d0f0041000021000221e002000d6400200000153e0221e00000010000010000008efe01"
      "3882030020000000830000013700"
      "00001e000000053b9aca0000000000000001378100001a0000005b0000005b0000006300"
      "000000005b000000008201002000"
      "0000200000004100000003000000023b9aca000000000000000041000000000100e00200"
      "0d64001a000021000221e002000d"
      "640015001421040221e00000000019010000010000000000000000000000000000000000"
      "0000000000000000000000e00100"
      "670a00000081036162630000000000000000000000000000000000e00100674d00000081"
      "0361626300000000000000000000"
      "00000000000000e00100671e000000810361626300000000000000000000000000000000"
      "00e0010067280000008103616263"
      "0000000000000000000000000000000000e00100009afc08006061000000000000000000"
      "0000000000000000000000e08e61"
      "25012a6a0100d0600000006100000003000000053b9aca000000000f0000006100000000"
      "0100e002000d0001670581036572"
      "72e0028024901e0100671400000081035e62630000000000000000000000000000000000"
      "e0e00150e00100e00120e08e2a82"
      "010020000000200000002a0000000300000001cc6530ffffffffff0000002a0000000001"
      "004e00000000",
  };
  for (const char* hex : inputs) {
    // Two hex digits make one byte; they are taken in pairs up to the end of the text.
    std::vector<uchar> in;
    for (const char* p = hex; p[0] && p[1]; p += 2)
      in.push_back(static_cast<uchar>(std::stoi(std::string(p, 2), nullptr, 16)));
    // The first byte says the rest is a whole stored form.
    ASSERT_EQ(in[0], 1);
    short err = 0;
    lsttype* back = reload(std::vector<uchar>(in.begin() + 1, in.end()), err);
    exercise(back);
    delete back;
  }
}

TEST(SmartStored, SavedRecordsNeverReachListsInMemory) {
  model m;
  lsttype* l = makesmart(listVariable, m, 2);
  smlsttype* s = l->getsmart();
  short err = 0;
  // An ordinary list that has nothing to do with l. The forged record below names it by number,
  // and the test ends by showing that it is still there.
  lsttype* bystander = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  // Old contents of line 1: field 1 claims to be the list with the
  // bystander's registry number.
  const int32_t id = bystander->ident();
  const uchar rec[] = {1,
                       0,
                       static_cast<uchar>(0xE0 | dftList),
                       0,
                       static_cast<uchar>(id >> 24),
                       static_cast<uchar>(id >> 16),
                       static_cast<uchar>(id >> 8),
                       static_cast<uchar>(id),
                       0xE0};
  exclsttype* h = s->gethistory();
  fldval v;
  // The bytes go in as a row buffer, the form in which the history column is given a saved line
  // here.
  v.setbinary(fftRowBuffer, rec, sizeof rec, 0);
  h->setcrbline(1, 1);
  h->lstcrb()->putfval(kSmColOld, v, 1, 0, 1);
  h->setcrbline(-1);
  h->setlineflags(1, kSmOldContents);

  fldval old;
  s->gethistoryvalue(1, 0, 1, kIdCol, old);
  // A number found in saved bytes must not be turned into a list that lives in memory.
  EXPECT_NE(old.getkind(), fvList);
  uchar changed = 0;
  // The revert brings the forged record into the line itself; clearing the line and deleting the
  // list then release what the line holds. Had the field been taken for the bystander, one of
  // these steps could destroy it.
  EXPECT_EQ(s->saverevert(kSmRevertUpdates, changed, 0), 0);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(s->buildnormal(1), 0);
  l->clrline(1);
  delete l;
  EXPECT_TRUE(lsttype::isvalid(bystander));
  delete bystander;
}

}  // namespace
