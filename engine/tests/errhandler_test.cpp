// Error handlers: the registered and active lists, snapshots, and handler
// methods taking errors of running methods.

#include <gtest/gtest.h>

#include <cstring>

#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "engine/method/dispatch.h"
#include "engine/method/errhandler.h"
#include "engine/method/handlers.h"
#include "engine/method/linerefs.h"
#include "engine/tests/flowfixture.h"

using namespace flowtest;

namespace {

struct entry {
  fmtref ref;
  short list, index;
};

std::vector<entry> entries(listhead& l) {
  std::vector<entry> out;
  fmtref r;
  short list = 0, index = 0;
  int32_t pos = 0;
  while (l.getnexthandler(r, list, index, pos)) out.push_back({r, list, index});
  EXPECT_EQ(pos, 0) << "the end of the iteration resets the position";
  return out;
}

TEST(ErrorHandler, Ranges) {
  tqappfile lib;
  const fmtref ref{&lib, 3};
  struct rangecase {
    int32_t from, to, code;
    bool takes;
  } table[] = {
      {0, 0, 1, true}, {0, 0, 99999, true},  // 0..0 takes every code
      {500, 0, 500, true}, {500, 0, 501, false},  // only from: exactly that code
      {500, 600, 499, false}, {500, 600, 500, true}, {500, 600, 600, true}, {500, 600, 601, false},
  };
  for (const rangecase& c : table) {
    const errorhandler h(ref, 0, 1, c.from, c.to, 0);
    EXPECT_EQ(h.testrange(c.code), c.takes) << c.from << ".." << c.to << " code " << c.code;
  }
  const errorhandler plain(ref, 2, 5);
  EXPECT_EQ(plain.from, 0);
  EXPECT_EQ(plain.to, 0);
  EXPECT_EQ(plain.global, 0);
}

TEST(ErrorHandler, RegisteringAndRemoving) {
  tqappfile lib;
  const fmtref a{&lib, 3};
  const fmtref b{&lib, 4};
  listhead l;
  EXPECT_EQ(l.registerhandler(a, 0, 1, 100, 200, 0), 1);
  EXPECT_EQ(l.registerhandler(a, 0, 1, 100, 200, 0), 1);  // identical: one entry
  EXPECT_EQ(l.count(), 1);
  EXPECT_EQ(l.registerhandler(a, 0, 1, 300, 0, 0), 1);  // another range: a second entry
  EXPECT_EQ(l.registerhandler(b, 0, 2, 0, 0, 0), 1);
  EXPECT_EQ(l.count(), 3);
  // Newest first.
  const auto e = entries(l);
  ASSERT_EQ(e.size(), 3u);
  EXPECT_EQ(e[0].ref.cls, 4);
  EXPECT_EQ(e[1].ref.cls, 3);

  EXPECT_EQ(l.unregisterhandler(a, 0, 1), 1);  // both ranges go
  EXPECT_EQ(l.count(), 1);
  EXPECT_EQ(l.unregisterhandler(a, 0, 1), 0);
  l.unregisterall(&lib);
  EXPECT_TRUE(l.empty());
  EXPECT_EQ(l.count(), 0);
}

TEST(ErrorHandler, ChoiceOfHandler) {
  tqappfile liba, libb;
  const fmtref h1{&liba, 3};
  const fmtref h2{&liba, 4};
  const fmtref hb{&libb, 9};
  listhead l;
  l.registerhandler(h1, 0, 1, 0, 0, 0);
  l.registerhandler(h2, 0, 2, 500, 510, 0);
  fmtref r;
  short list = -1, index = -1;
  // The most recent registration that takes the code.
  l.test_error(505, &liba, r, list, index);
  EXPECT_EQ(r.cls, 4);
  EXPECT_EQ(index, 2);
  l.test_error(600, &liba, r, list, index);
  EXPECT_EQ(r.cls, 3);
  // Errors of another library: only global handlers.
  l.test_error(600, &libb, r, list, index);
  EXPECT_EQ(r.app, nullptr);
  EXPECT_EQ(list, 0);
  EXPECT_EQ(index, 0);
  l.registerhandler(hb, 0, 7, 0, 0, 1);
  l.test_error(600, &liba, r, list, index);
  EXPECT_EQ(r.app, &libb);
  l.test_error(600, &liba, r, list, index, 1);  // the library refuses outside handlers
  EXPECT_EQ(r.cls, 3);

  // Passing on: the next handler after the one now handling the error.
  r = hb;
  list = 0;
  index = 7;
  l.getfollowonhandler(505, &liba, r, list, index);
  EXPECT_EQ(r.cls, 4);
  l.getfollowonhandler(505, &liba, r, list, index);
  EXPECT_EQ(r.cls, 3);
  l.getfollowonhandler(505, &liba, r, list, index);
  EXPECT_EQ(r.app, nullptr);
  EXPECT_EQ(index, 0);
}

TEST(ErrorHandler, FullListRefuses) {
  tqappfile lib;
  listhead l;
  // Filled through a snapshot (registering one by one would compare each
  // new entry with all the others).
  hblock* snap = hblock::makeblock(&l);
  ASSERT_NE(snap, nullptr);
  for (int32_t i = 1; i < listhead::kMaxEntries; ++i) snap->entries.push_back(errorhandler(fmtref{&lib, i}, 0, 1));
  ASSERT_EQ(hblock::makelist(snap), 1);
  delete snap;
  EXPECT_EQ(l.registerhandler(fmtref{&lib, 0}, 0, 1, 0, 0, 0), 1);  // the last place
  EXPECT_EQ(l.registerhandler(fmtref{&lib, 0}, 0, 2, 0, 0, 0), 0);
  EXPECT_EQ(l.count(), listhead::kMaxEntries);
}

TEST(ErrorHandler, ActiveList) {
  tqappfile lib;
  const fmtref h{&lib, 3};
  activelisthead a;
  EXPECT_EQ(a.iserror(h, 0, 1), 0);
  EXPECT_EQ(a.registerhandler(h, 0, 1, 1234, str255("first", kCsetNative)), 1);
  EXPECT_EQ(a.registerhandler(h, 0, 2, 99, str255("second", kCsetNative)), 1);
  EXPECT_EQ(a.iserror(h, 0, 1), 1);
  int32_t code = 0;
  str255 text;
  EXPECT_EQ(a.unregisterhandler(h, 0, 1, code, text), 1);
  EXPECT_EQ(code, 1234);
  EXPECT_EQ(std::string(text.view()), "first");
  EXPECT_EQ(a.iserror(h, 0, 1), 0);
  EXPECT_EQ(a.unregisterhandler(h, 0, 1, code, text), 0);
  a.unregisterall();
  EXPECT_TRUE(a.empty());
  EXPECT_EQ(a.count(), 0);
}

TEST(ErrorHandler, SnapshotPutsTheListBack) {
  tqappfile lib;
  listhead l;
  l.registerhandler(fmtref{&lib, 1}, 0, 1, 0, 0, 0);
  l.registerhandler(fmtref{&lib, 2}, 0, 1, 0, 0, 0);
  hblock* snap = hblock::makeblock(&l);
  ASSERT_NE(snap, nullptr);
  EXPECT_EQ(hblock::makeblock(nullptr), nullptr);
  l.registerhandler(fmtref{&lib, 3}, 0, 1, 0, 0, 0);
  l.unregisterhandler(fmtref{&lib, 1}, 0, 1);

  // The termination action of a registration undoes it: the list is
  // emptied and rebuilt in its old order.
  uchar payload[sizeof(hblock*)];
  std::memcpy(payload, &snap, sizeof snap);
  locptype loc;
  EXPECT_EQ(sqcErrors(loc, nullptr, kOpRegisterHandler, 0, payload, sizeof payload), 0);
  const auto e = entries(l);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].ref.cls, 2);
  EXPECT_EQ(e[1].ref.cls, 1);
  // Without a snapshot: 1109.
  EXPECT_EQ(sqcErrors(loc, nullptr, kOpRegisterHandler, 0, nullptr, 0), 1109);
  EXPECT_EQ(sqcErrors(loc, nullptr, kOpRaiseError, 0, nullptr, 0), 0);
}

TEST(ErrorHandler, SnapshotOfAListThatIsGone) {
  tqappfile lib;
  auto* l = new listhead;
  l->registerhandler(fmtref{&lib, 1}, 0, 1, 0, 0, 0);
  hblock* snap = hblock::makeblock(l);
  ASSERT_NE(snap, nullptr);
  delete l;
  // The list's stack ended before the method: the snapshot is dropped
  // without touching freed memory.
  EXPECT_EQ(hblock::makelist(snap), 0);
  uchar payload[sizeof(hblock*)];
  std::memcpy(payload, &snap, sizeof snap);
  locptype loc;
  EXPECT_EQ(sqcErrors(loc, nullptr, kOpRegisterHandler, 0, payload, sizeof payload), 1109);
}

TEST(ErrorHandler, ListCopyOwnsItsEntries) {
  tqappfile lib;
  listhead a;
  a.registerhandler(fmtref{&lib, 1}, 0, 1, 0, 0, 0);
  a.registerhandler(fmtref{&lib, 2}, 0, 1, 5, 6, 1);
  {
    listhead b;
    b = &a;
    const auto e = entries(b);
    ASSERT_EQ(e.size(), 2u);
    EXPECT_EQ(e[0].ref.cls, 2);
    EXPECT_EQ(b.count(), 2);
  }
  EXPECT_EQ(a.count(), 2);  // the copy's end leaves the original whole
  listhead c;
  c = static_cast<const listhead*>(nullptr);
  EXPECT_TRUE(c.empty());
}

// --- registrations made by methods (the handlers at work are in the main
// table of flow_test.cpp) ---

class Handlers : public FlowFixture {};

TEST_F(Handlers, RegistrationOfNoMethodIsRefused) {
  EXPECT_EQ(storetext(1, "add error handler nosuchmethod\nset c to 3"), "");
  resetvars();
  EXPECT_NE(run(1, false), 0);
  EXPECT_DOUBLE_EQ(num("c"), 0);
  EXPECT_TRUE(mainStack->registeredHandlers->empty());
}

// A method the class does not have, alone or after a class that is there,
// is no method to register, not a class not found; a class that is not
// there, or a method number too large, keeps its own error.
TEST_F(Handlers, RegistrationOfAMethodTheClassLacksIsNoMethod) {
  name(2, "tick");
  const struct {
    const char* target;
    int32_t code;
  } cases[] = {
      {"$nosuch", kErrNoMethodClass},
      {"flow/$nosuch", kErrNoMethodClass},
      {"nosuch/tick", kErrRefFailed},
      {"flow/99999", kErrRefFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    EXPECT_EQ(storetext(1, std::string("add error handler ") + c.target + "\nset c to 3"), "");
    resetvars();
    EXPECT_EQ(run(1, false), c.code) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("c"), 0);
    EXPECT_TRUE(mainStack->registeredHandlers->empty());
  }
}

TEST_F(Handlers, RegistrationKeepsItsRangeAndScope) {
  EXPECT_EQ(storetext(2, "set b to 2\nresume after error"), "");
  EXPECT_EQ(storetext(1, "add error handler (from caller) 2 (6000,6010)"), "");
  resetvars();
  EXPECT_EQ(run(1, false), 0) << std::string(lasttext.view());
  const listeh* e = mainStack->registeredHandlers->first();
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->app, &lib);
  EXPECT_EQ(e->cls, kClass);
  EXPECT_EQ(e->list, 0);
  EXPECT_EQ(e->index, 2);
  EXPECT_EQ(e->from, 6000);
  EXPECT_EQ(e->to, 6010);
  EXPECT_EQ(e->global, 1);
  EXPECT_EQ(mainStack->handlersInUse, 1);
}

TEST_F(Handlers, RegistrationInAnUndoableBlockIsUndoneAtTheEnd) {
  EXPECT_EQ(storetext(2, "set b to 2\nresume after error"), "");
  EXPECT_EQ(storetext(1, "undoable block\nadd error handler 2\nend undoable block\nset c to 3"), "");
  resetvars();
  EXPECT_EQ(run(1, false), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("c"), 3);
  EXPECT_TRUE(mainStack->registeredHandlers->empty());
}

TEST_F(Handlers, RaiseErrorSetsTheThreadsError) {
  EXPECT_EQ(storetext(1, "raise error 1234,'my text'"), "");
  resetvars();
  EXPECT_EQ(run(1, false), 1234);
  EXPECT_NE(std::string(lasttext.view()).find("my text"), std::string::npos) << std::string(lasttext.view());
}

// A command that fails with a code it raised itself, its offset on and its
// text made whole (a print error's prefix with the detail in place of the
// "$" of the prefix's own text), keeps that text: the prefix's text from
// the catalogue would show the placeholder unfilled.
TEST_F(Handlers, ACodeRaisedWithItsTextKeepsTheText) {
  static const char* const kText = "print error: the page or section of an object cannot be found";
  const sqchandler before = installsqcgroup(sqcDataexam, [](sqctype&, const locptype&, tqcSstack*) -> int16_t {
    const str255 text(kText, kCsetNative);
    setrterror(101650, text);
    threadGMvars::current().seterror(101650, text);
    return 1650;
  });
  EXPECT_EQ(storetext(1, "quick check data"), "");
  resetvars();
  EXPECT_EQ(run(1, false), 1650);
  installsqcgroup(sqcDataexam, before);
  EXPECT_NE(std::string(lasttext.view()).find(kText), std::string::npos) << std::string(lasttext.view());
  EXPECT_EQ(std::string(lasttext.view()).find('$'), std::string::npos) << std::string(lasttext.view());
}

}  // namespace
