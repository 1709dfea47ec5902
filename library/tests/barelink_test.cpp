// Calls and messages that make no run, passed the caller's own variables
// again and again from a loop: the parameters read straight from the
// caller's row into the callee's, beside every call making its run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/iface/gmvars.h"
#include "engine/method/decodedseqn.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/appfmt.h"
#include "library/tests/instfixture.h"

namespace libtest {
namespace {

// The methods of leaf are stored at numbers of their own: the callee of
// the call lines first, then the loops and what they call.
constexpr short kCallee = 1;
constexpr short kFirstOwn = 2;

class BareLink : public InstChain {
 protected:
  // Stores method m of cls by name, with number local variables (the first
  // params of them parameters): again, in place of what m held.
  static void put(const fmtref& cls, short m, const std::string& name, const std::string& text,
                  const std::vector<const char*>& locals, short params) {
    std::vector<std::pair<const char*, ffttype>> typed;
    for (const char* l : locals) typed.emplace_back(l, kNumber);
    storetext(cls.app, cls.cls, 0, m, name, text, typed, params);
  }
};

// Each shape runs twice with every call making its run and every return
// worked by the evaluation machine, then twice with the calls that make
// none: the second run of each goes on from the kept forms and runs the
// first made. Both leave the same answers (and their types) and error
// codes, and some calls are made with no run: the comparison is not of two
// general paths. Shapes: the caller's variables to a call line and to a
// message, and a literal beside a variable (two integers, or a number and
// an integer, which the machine adds as integers and as numbers); two
// lines sending one method in turn, with lists of their own; a level of a recursion whose first
// call of the line comes right after the level above called it (each
// level's row is its own, though the line is the same); a variable passed
// that stops holding a number and holds one again; an error of the
// callee's while the loop has called it with no run; the callee, and the
// caller, replaced while the loop runs.
TEST_F(BareLink, TheCallersOwnVariablesPassedWithNoRunAnswerAsCallsThatMakeRuns) {
  const std::vector<const char*> pq{"p", "q"};
  const std::string loop = "Set n to 1\nFor i from 1 to 6 step 1\n";
  const std::string callee = std::to_string(kCallee);
  struct shape {
    const char* name;
    std::string text;  // method $loop of leaf, with locals k, i, n, z (k its parameter)
    double k;          // the parameter sent
    std::string swap = "Return 0";  // method $swap of leaf (a parameter pa)
  } shapes[] = {
      {"a call line", loop + "call " + callee + " (i,n) into n\nEnd For\nReturn n", 0},
      {"a message", loop + "Set n to $cinst.$addup(n,i)\nEnd For\nReturn n", 0},
      {"a literal beside a variable", loop + "Set n to $cinst.$addup(n,5)\nEnd For\nReturn n", 0},
      {"two lines sending the method in turn, each with its own list",
       loop + "Set n to $cinst.$addup(n,5)\nSet n to $cinst.$addup(n,i)\nEnd For\nReturn n", 0},
      {"a literal beside a variable to a call line (two integers)",
       loop + "call " + callee + " (n,5) into n\nEnd For\nReturn n", 0},
      {"a literal beside a number variable to a call line",
       "Set n to 0.5\nFor i from 1 to 6 step 1\ncall " + callee + " (n,5) into n\nEnd For\nReturn n", 0},
      {"a call line at every level of a recursion",
       "Set n to k*100\nFor i from 1 to 3 step 1\ncall " + callee +
           " (i,n) into n\nIf k>0\nSet n to n+$cinst.$loop(k-1)\nEnd If\nEnd For\nReturn n",
       3},
      {"a message at every level of a recursion",
       "Set n to k*100\nFor i from 1 to 3 step 1\nSet n to $cinst.$addup(i,n)\nIf k>0\n"
       "Set n to n+$cinst.$loop(k-1)\nEnd If\nEnd For\nReturn n",
       3},
      {"a variable that stops holding a number",
       loop + "call " + callee + " (i,n) into n\nIf i=3\nSet z to n\nSet n to #NULL\nEnd If\nIf i=4\nSet n to z\n"
              "End If\nEnd For\nReturn n",
       0},
      {"an error of the callee's after calls with no run",
       loop + "call " + callee + " (i,n) into n\nIf i=4\nSet n to $cinst.$addup(n,i)/z\nEnd If\nEnd For\nReturn n", 0},
      {"the callee replaced while the loop runs",
       loop + "call " + callee + " (i,n) into n\nIf i=3\nDo $cinst.$swap(1)\nEnd If\nEnd For\nReturn n", 0,
       "Do $clib.$classes.leaf.$methods.$pq.$methodtext.$assign('Return p*q+1')\nReturn 0"},
      {"the caller replaced while it runs",
       loop + "call " + callee + " (i,n) into n\nIf i=3\nDo $cinst.$swap(1)\nEnd If\nEnd For\nReturn n", 0,
       "Do $clib.$classes.leaf.$methods.$loop.$methodtext.$assign('Return 7')\nReturn 0"},
  };
  for (const shape& s : shapes) {
    SCOPED_TRACE(s.name);
    std::vector<std::string> seen[2];
    uint64_t bare[2] = {};
    for (const bool on : {false, true}) {
      // Stored afresh for each way: a shape may replace them.
      put(leaf, kCallee, "$pq", "Return p+q", pq, 2);
      put(leaf, kFirstOwn, "$loop", s.text, {"k", "i", "n", "z"}, 1);
      put(leaf, kFirstOwn + 1, "$swap", s.swap, {"pa"}, 1);
      tqcSeqn::barecalls = on;
      runreturns::ownpairs = on;
      const uint64_t made = mainStack->barecallsmade;
      for (int run = 0; run < 2; ++run) {
        threadGMvars::current().errcode = 0;
        fldval answer = send("$loop", {s.k});
        seen[on].push_back(std::to_string(num(answer)) + (answer.isempty() ? " empty" : "") + " type " +
                           std::to_string(answer.gettype()) + " error " +
                           std::to_string(threadGMvars::current().errcode));
      }
      bare[on] = mainStack->barecallsmade - made;
    }
    tqcSeqn::barecalls = true;
    runreturns::ownpairs = true;
    threadGMvars::current().errcode = 0;
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(bare[0], 0u);
    EXPECT_GT(bare[1], 0u);
  }
}

}  // namespace
}  // namespace libtest
