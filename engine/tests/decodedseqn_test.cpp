// The decoded lines a method keeps for its ordinary runs: shared by its
// runs without turning them into fast-form runs, given up when the method is
// stored again (a run that already holds the old lines keeps them), a
// called method's return value taken from them as from its stored lines,
// and every change of the class's methods seen by the next run.

#include <functional>
#include <thread>
#include <vector>

#include "engine/method/decodedseqn.h"
#include "engine/method/fastseqn.h"
#include "engine/tstack.h"
#include "engine/tests/flowfixture.h"

using namespace flowtest;

namespace {

class DecodedLines : public FlowFixture {
 protected:
  // Runs a run that was set up beforehand; the code it ended with.
  int32_t runprepared(tqcSeqn* s) {
    mainStack->push(s);
    int32_t code = 0;
    lasttext.clear();
    mainStack->exec1(nullptr, nullptr, code, lasttext);
    return code;
  }
};

}  // namespace

TEST_F(DecodedLines, SharedByRunsUntilTheMethodIsStoredAgain) {
  EXPECT_EQ(storetext(1, "set a to a+1\nset b to b+1"), "");
  auto* first = new tqcSeqn(ref, 0, 1);
  auto* second = new tqcSeqn(ref, 0, 1);
  ASSERT_EQ(first->setssq(), 0);
  ASSERT_EQ(second->setssq(), 0);
  ASSERT_NE(first->decoded, nullptr);
  EXPECT_EQ(first->decoded, second->decoded);
  EXPECT_EQ(first->ownsrec, 1) << "the first run reads the lines it decodes";
  EXPECT_EQ(first->decoded->getrec().getsize(), first->rec->getsize());
  EXPECT_EQ(second->ownsrec, 0);
  EXPECT_EQ(second->rec, &second->decoded->getrec()) << "a later run reads the kept lines in place";
  EXPECT_EQ(first->fast, nullptr);
  EXPECT_EQ(tqFastseqn::load(ref, 0, 1, 0), nullptr) << "decoded lines are no fast form";
  delete second;

  // Stored again (shorter) while `first` waits to start: a new run reads the
  // new lines, the waiting run the lines it holds.
  EXPECT_EQ(storetext(1, "set a to a+10"), "");
  auto* third = new tqcSeqn(ref, 0, 1);
  ASSERT_EQ(third->setssq(), 0);
  ASSERT_NE(third->decoded, nullptr);
  EXPECT_NE(third->decoded, first->decoded);
  resetvars();
  EXPECT_EQ(runprepared(first), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_DOUBLE_EQ(num("b"), 1);
  EXPECT_EQ(runprepared(third), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 11);
  EXPECT_DOUBLE_EQ(num("b"), 1);

  // Given up with the class's fast forms: the next run decodes again.
  auto* fourth = new tqcSeqn(ref, 0, 1);
  ASSERT_EQ(fourth->setssq(), 0);
  const tqFastseqn* kept = fourth->decoded.get();
  tqFastseqn::releaseall(ref);
  auto* fifth = new tqcSeqn(ref, 0, 1);
  ASSERT_EQ(fifth->setssq(), 0);
  EXPECT_NE(fifth->decoded.get(), kept);
  delete fourth;
  delete fifth;
}

// Kept lines that are not the bytes the class holds now (kept under the
// method from other lines) are never read in place: the run reads the
// class's lines and they replace the kept ones.
TEST_F(DecodedLines, KeptLinesOfOtherBytesAreNotRun) {
  EXPECT_EQ(storetext(2, "set b to b+5"), "");
  EXPECT_EQ(storetext(1, "set a to a+1"), "");
  instfmt other(ref);
  other.setsqnum(0, 2);
  seqnrec lines;
  other.getrunrecord(lines);
  const std::shared_ptr<tqFastseqn> stale = decodedlines(ref, 0, 1, lines);
  auto* s = new tqcSeqn(ref, 0, 1);
  ASSERT_EQ(s->setssq(), 0);
  EXPECT_NE(s->decoded, stale);
  EXPECT_NE(s->rec, &stale->getrec());
  resetvars();
  EXPECT_EQ(runprepared(s), 0) << std::string(lasttext.view());
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_DOUBLE_EQ(num("b"), 0);
  EXPECT_NE(kepteddecoded(ref, 0, 1), stale);
}

// Methods called again and again return what their lines compute, in the
// stored and the fast form of the caller, with parameters, a text result
// and a method that ends without a value.
TEST_F(DecodedLines, CalledMethodsReturnWhatTheirLinesCompute) {
  EXPECT_EQ(storetext(2, "return p*q+1", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  EXPECT_EQ(storetext(3, "return t", {{"t", kCharacter, 1}}), "");
  EXPECT_EQ(storetext(4, "set c to c+1\nreturn\nset c to 100"), "");
  EXPECT_EQ(storetext(1, "for i from 1 to 20 step 1\ncall 2 (i,i+1) into a\ncall 4\nend for\n"
                         "call 3 ('x') into s"),
            "");
  for (bool fast : {false, true}) {
    SCOPED_TRACE(fast ? "fast" : "stored");
    resetvars();
    EXPECT_EQ(run(1, fast), 0) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("a"), 421);
    EXPECT_DOUBLE_EQ(num("c"), 20);
    EXPECT_EQ(text("s"), "x");
  }
}

namespace {

class KeptLines : public DecodedLines {
 public:
  using FlowFixture::kClass;
  using FlowFixture::lib;
  using FlowFixture::ref;
  using FlowFixture::storetext;

  // The value method m returns when it runs alone on the main stack, as
  // text: "" when it returns none (or does not run).
  std::string returned(short m) {
    auto* s = new tqcSeqn(ref, 0, m);
    mainStack->push(s);
    fldval result;
    int32_t code = 0;
    lasttext.clear();
    mainStack->exec1(s, &result, code, lasttext);
    str255 text;
    result.getchar(text, 0);
    return std::string(text.view());
  }
};

}  // namespace

// Kept lines once found to be the class's bytes are run without a compare
// until something changes the class's methods; every kind of change is
// seen by the next run, which runs the method as the class holds it now.
TEST_F(KeptLines, EveryChangeOfTheMethodsIsSeenByTheNextRun) {
  struct change {
    const char* what;
    std::function<void(KeptLines&)> apply;
    const char* after;
  };
  const std::vector<change> changes = {
      {"stored anew",
       [](KeptLines& t) {
         seqnrec1 rec;
         instfmt other(t.ref);
         EXPECT_EQ(t.storetext(2, "return 2"), "");
         other.getseqnrec1(0, 2, rec);
         instfmt cls(t.ref);
         cls.setsqnum(0, 1);
         EXPECT_EQ(cls.setseqnrec(rec, 1), 0);
       },
       "2"},
      {"emptied", [](KeptLines& t) { instfmt(t.ref).setempty(0, 1); }, ""},
      {"its group set without it",
       [](KeptLines& t) {
         instfmt cls(t.ref);
         std::vector<instfmt::storedmethod> methods;
         std::vector<uchar> index;
         ASSERT_TRUE(cls.getgroup(0, methods, index));
         methods.resize(1);
         cls.setgroup(0, methods, {});
       },
       ""},
      {"its group dropped", [](KeptLines& t) { instfmt(t.ref).dropgroup(0); }, ""},
      {"a method inserted before it", [](KeptLines& t) { EXPECT_EQ(instfmt(t.ref).insert(0, 0), 0); }, ""},
      {"its class replaced",
       [](KeptLines& t) { ASSERT_EQ(instfmt::newclass(&t.lib, kClass, kClassTypeCode, str255("flow", kCsetNative)), 0); },
       ""},
      {"its library closed", [](KeptLines& t) { instfmt::closeapp(&t.lib); }, ""},
      {"stored anew on another thread",
       [](KeptLines& t) {
         std::thread other([&] {
           threadCritical crit;
           EXPECT_EQ(t.storetext(1, "return 3"), "");
         });
         other.join();
       },
       "3"},
      {"its class replaced on another thread",
       [](KeptLines& t) {
         std::thread other([&] {
           threadCritical crit;
           EXPECT_EQ(instfmt::newclass(&t.lib, kClass, kClassTypeCode, str255("flow", kCsetNative)), 0);
         });
         other.join();
       },
       ""},
  };
  for (const change& c : changes) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(instfmt::newclass(&lib, kClass, kClassTypeCode, str255("flow", kCsetNative)), 0);
    EXPECT_EQ(storetext(1, "return 1"), "");
    EXPECT_EQ(returned(1), "1") << std::string(lasttext.view());
    EXPECT_EQ(returned(1), "1") << "run again from the kept lines";
    std::shared_ptr<const rdeftype> locals;
    EXPECT_NE(currentdecoded(ref, 0, 1, locals), nullptr) << "found to be the class's bytes";
    c.apply(*this);
    EXPECT_EQ(currentdecoded(ref, 0, 1, locals), nullptr);
    EXPECT_EQ(returned(1), c.after) << std::string(lasttext.view());
  }
}

// A method stored again with the same lines and other local definitions
// (its parameters in the other order) runs with the new definitions: the
// kept lines are the same bytes, their definitions are not.
TEST_F(KeptLines, NewLocalDefinitionsUnderTheSameLinesAreRead) {
  EXPECT_EQ(storetext(2, "return p-q", {{"p", kNumber, 1}, {"q", kNumber, 2}}), "");
  EXPECT_EQ(storetext(1, "call 2 (5,3) into a"), "");
  for (int turn = 0; turn < 2; ++turn) {
    resetvars();
    EXPECT_EQ(run(1, false), 0) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("a"), 2);
  }
  const std::shared_ptr<tqFastseqn> before = kepteddecoded(ref, 0, 2);
  ASSERT_NE(before, nullptr);
  const int32_t size = before->getrec().getsize();
  const std::vector<uchar> bytes(before->getrec().bytes(), before->getrec().bytes() + size);
  // The definitions changed in place of the stored ones, the lines kept.
  EXPECT_EQ(storetext(2, "return p-q", {{"p", kNumber, 2}, {"q", kNumber, 1}}), "");
  for (int turn = 0; turn < 2; ++turn) {
    resetvars();
    EXPECT_EQ(run(1, false), 0) << std::string(lasttext.view());
    EXPECT_DOUBLE_EQ(num("a"), -2);
  }
  const std::shared_ptr<tqFastseqn> after = kepteddecoded(ref, 0, 2);
  ASSERT_NE(after, nullptr);
  EXPECT_EQ(std::vector<uchar>(after->getrec().bytes(), after->getrec().bytes() + after->getrec().getsize()), bytes)
      << "the same lines";
}
