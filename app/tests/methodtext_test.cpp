// A method's text through the notation: a method added to a class's group
// of methods takes its text, which the script builder turns into its
// lines and which reads back as text; text that does not build is refused
// with its error and leaves the method as it was, and empty text leaves it
// without lines.

#include <string>

#include "app/tests/rootfixture.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"

namespace {

using MethodText = roottest::rootfx;
using roottest::vars;

TEST_F(MethodText, AnAddedMethodTakesItsTextThroughTheNotation) {
  const int32_t cls = newclass("Holder", kFmtCode);
  const std::string method = "$clib.$classes.Holder.$methods.$twice";
  const auto lines = [&] {
    instfmt view(fmtref{host.get(), cls});
    seqnrec1 rec;
    if (!view.findseqnname(0, str255("$twice", kCsetNative))) return -1;
    return view.getseqnrec1(0, view.getsqnum(), rec) ? static_cast<int>(rec.getccnt()) : 0;
  };
  vars v = run("make r refer to $clib.$classes.Holder.$methods.$add('$twice')\n"
               "set n to r.$methodtext.$assign(concat('set #1 to 5',kCr,'Return #1*2',kCr))\n"
               "set code to r.$methodtext.$canassign");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(lines(), 2) << "the empty last line is no line";
  EXPECT_EQ(run("set s to " + method + ".$methodtext").s, "set #1 to 5\rreturn #1*2");

  // Text that does not build: the error names the line, the method keeps
  // its lines.
  threadGMvars& gm = threadGMvars::current();
  gm.errcode = 0;
  v = run("set n to 5\nset n to " + method + ".$methodtext.$assign('nosuch words')");
  EXPECT_EQ(gm.errcode % 100000, 25208);
  EXPECT_NE(std::string(gm.errtext.view()).find("nosuch words"), std::string::npos) << gm.errtext.view();
  gm.errcode = 0;
  EXPECT_EQ(run("set s to " + method + ".$methodtext").s, "set #1 to 5\rreturn #1*2");

  EXPECT_EQ(run("set n to " + method + ".$methodtext.$assign('')").n, 1);
  EXPECT_EQ(lines(), 0);
  EXPECT_EQ(run("set s to " + method + ".$methodtext").s, "");
}

}  // namespace
