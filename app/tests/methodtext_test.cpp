// A method's text through the notation: a method added to a class's group
// of methods takes its text, which the script builder turns into its
// lines and which reads back as text; text that does not build is refused
// with its error and leaves the method as it was, and empty text leaves it
// without lines.

#include <memory>
#include <string>

#include "app/tests/rootfixture.h"
#include "engine/notation/valpass.h"
#include "library/tqiappfmtmember.h"
#include "engine/method/instfmt.h"
#include "engine/method/seqnrec.h"
#include "engine/method/sqctype.h"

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
  // So is a method whose blocks do not close: the structure error names
  // the line that opened the block left open, with its number.
  gm.errcode = 0;
  v = run("set n to 5\nset n to " + method +
          ".$methodtext.$assign(concat('set #1 to 6',kCr,'if #1=5',kCr,'set #1 to 6'))");
  EXPECT_EQ(gm.errcode % 100000, 25208);
  const std::string open(gm.errtext.view());
  EXPECT_NE(open.find(".Holder/$twice line 2: block not closed: if #1=5"), std::string::npos) << open;
  // A name that is not known is singled out, with the line it is on.
  gm.errcode = 0;
  v = run("set n to 5\nset n to " + method + ".$methodtext.$assign(concat('set #1 to 6',kCr,'set #1 to zork(1)'))");
  EXPECT_EQ(gm.errcode % 100000, 25208);
  const std::string unknown(gm.errtext.view());
  EXPECT_NE(unknown.find(".Holder/$twice line 2: name not found: set #1 to zork(1) (at \"zork\")"), std::string::npos)
      << unknown;
  gm.errcode = 0;
  EXPECT_EQ(run("set s to " + method + ".$methodtext").s, "set #1 to 5\rreturn #1*2");

  EXPECT_EQ(run("set n to " + method + ".$methodtext.$assign('')").n, 1);
  EXPECT_EQ(lines(), 0);
  EXPECT_EQ(run("set s to " + method + ".$methodtext").s, "");
}

// A method's group of lines: counted, walked and found by number, each
// line reading as the method editor shows it; a line added at the end or
// given new text is parsed into a command line (text that does not parse
// is refused with its error, the method unchanged), a line removed goes,
// and a method of 240 lines takes no more.
TEST_F(MethodText, TheLinesGroupReadsAddsReplacesAndRemovesLines) {
  newclass("Holder", kFmtCode);
  const std::string method = "$clib.$classes.Holder.$methods.$m";
  const std::string lines = method + ".$lines";
  const auto text = [&] { return run("set s to " + method + ".$methodtext").s; };
  vars v = run("make r refer to $clib.$classes.Holder.$methods.$add('$m')\n"
               "set n to r.$methodtext.$assign(concat('set #1 to 5',kCr,'Return #1*2'))");
  ASSERT_EQ(v.n, 1);
  EXPECT_EQ(run("set n to " + lines + ".$count()").n, 2);
  EXPECT_EQ(run("set s to " + lines + ".$first().$text").s, "set #1 to 5");
  EXPECT_EQ(run("set s to " + lines + ".$findident(2).$text").s, "return #1*2");
  EXPECT_EQ(run("set s to " + lines + ".$next(" + lines + ".$first()).$name").s, "2");
  EXPECT_EQ(run("set n to isnull(" + lines + ".$findident(3))").n, 1);

  v = run("set s to " + lines + ".$add('set #2 to 7').$name\nset n to " + lines + ".$count()");
  EXPECT_EQ(v.s, "3");
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(text(), "set #1 to 5\rreturn #1*2\rset #2 to 7");
  EXPECT_EQ(run("set n to " + lines + ".$findident(2).$text.$assign('Return #1*3')").n, 1);
  EXPECT_EQ(text(), "set #1 to 5\rreturn #1*3\rset #2 to 7");

  threadGMvars& gm = threadGMvars::current();
  for (const std::string& refused : {lines + ".$findident(1).$text.$assign('nosuch words')",
                                     "isnull(" + lines + ".$add('nosuch words'))"}) {
    gm.errcode = 0;
    run("set n to 5\nset n to " + refused);
    EXPECT_EQ(gm.errcode % 100000, 25208) << refused;
    gm.errcode = 0;
    EXPECT_EQ(text(), "set #1 to 5\rreturn #1*3\rset #2 to 7") << refused;
  }

  EXPECT_EQ(run("set n to " + lines + ".$remove(" + lines + ".$first())").n, 1);
  EXPECT_EQ(text(), "return #1*3\rset #2 to 7");
  ASSERT_EQ(run("set n to " + method + ".$methodtext.$assign('')").n, 1);
  EXPECT_EQ(run("set n to " + lines + ".$count()").n, 0);

  // Added one after the other up to 240 lines; the 241st is refused.
  v = run("set n to 0\nfor code from 1 to 240 step 1\nset s to " + lines + ".$add('set #1 to 1').$name\n"
          "end for\nset n to isnull(" + lines + ".$add('set #2 to 2'))\nset code to " + lines + ".$count()");
  EXPECT_EQ(v.s, "240");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 240);
}

// A line of a private class's method is not read or replaced through its
// item; a line number past the last a method can hold reads empty; two
// items of the same line are equal whatever they came through.
TEST_F(MethodText, ALineOfAPrivateClassIsNeitherReadNorReplaced) {
  const int32_t cls = newclass("Holder", kFmtCode);
  const std::string lines = "$clib.$classes.Holder.$methods.$m.$lines";
  ASSERT_EQ(run("make r refer to $clib.$classes.Holder.$methods.$add('$m')\n"
                "set n to r.$methodtext.$assign(concat('set #1 to 5',kCr,'Return #1*2'))")
                .n,
            1);
  const std::string line = lines + ".$findident(2).$text";
  EXPECT_EQ(run("set s to " + line).s, "return #1*2");
  ASSERT_EQ(classdir(host.get()).setflag(cls, 0x1), 0);
  const vars locked = run("set n to " + line + ".$assign('Return 7')\nset s to " + line + "\nset code to " +
                          line + ".$canassign");
  EXPECT_EQ(locked.n, 0);
  EXPECT_EQ(locked.code, 0);
  EXPECT_EQ(locked.s, "") << "not read either";
  // What the class keeps is as it was.
  instfmt view(fmtref{host.get(), cls});
  // The class's one method with lines, wherever the class keeps it.
  seqnrec1 rec;
  for (short m = 0; m <= 500 && rec.getccnt() == 0; m++) view.getseqnrec1(0, m, rec);
  ASSERT_EQ(rec.getccnt(), 2);
  sqctype1 kept;
  rec.getsqc(2, kept);
  str255 shown;
  kept.getsqstr(fmtref{host.get(), cls}, locptype(nullptr, fmtref{host.get(), cls}), shown);
  EXPECT_EQ(std::string(shown.view()), "return #1*2") << "nothing changed";

  locptype at;
  at.set(fmtref{host.get(), cls});
  const fmtref ref{host.get(), cls};
  std::unique_ptr<tqiMethodline> past(tqiMethodline::make(at, ref, 0, 1, 241, nullptr, 0, nullptr));
  std::unique_ptr<tqiMethodline> same(tqiMethodline::make(at, ref, 0, 1, 241, nullptr, 0, nullptr));
  ASSERT_NE(past, nullptr);
  tqitemref caller(tqitemref::kPlainItem, nullptr, 0);
  valpasstype vp(&caller, at, nullptr, valpasstype::kEmptyList);
  vp.location = &at;
  fldval text;
  ASSERT_TRUE(past->value1(444, 0, 0, vp, text));
  str255 t;
  text.getchar(t, 0);
  EXPECT_TRUE(t.empty()) << "line 241";
  EXPECT_TRUE(past->isequal(at, same.get()));
  std::unique_ptr<tqitemref> copy(same->dup(nullptr));
  EXPECT_TRUE(past->isequal(at, copy.get())) << "a copy has no parent";
}

}  // namespace
