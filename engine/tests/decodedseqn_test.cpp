// The decoded lines a method keeps for its ordinary runs: shared by its
// runs without turning them into fast-form runs, given up when the method is
// stored again (a run that already holds the old lines keeps them), and a
// called method's return value taken from them as from its stored lines.

#include "engine/method/decodedseqn.h"
#include "engine/method/fastseqn.h"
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
