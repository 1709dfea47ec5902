// Line operands beyond plain calculations: class reference texts, call
// targets, Do-method targets, file class names, event lists, external
// command operands, and commenting lines out and back in.

#include "engine/tests/flowfixture.h"

#include "core/data/rdeftype.h"
#include "core/util/resources.h"
#include "data/vartables.h"
#include "engine/method/linerefs.h"

using namespace flowtest;

namespace {

std::string str(const strxxx& s) { return std::string(s.view()); }

// splitrefnumber shortens the name in place and hands the number back apart: "flow/12" becomes
// "flow" and 12, and "12" alone leaves an empty name. A number of -1 means that none was split
// off, which also holds when the call fails. The rows on either side of the limit are 29999, which
// is accepted, and 30000, which is refused with kErrNumberTooLarge.
TEST(LineRefs, NumberAtTheEndOfAReference) {
  // With want 0 the number is not looked for and "flow/12" stays whole. The name of a row that
  // expects an error is not compared, so its empty string says nothing about what the call leaves
  // there.
  struct numcase {
    const char* text;
    uchar want;
    const char* name;
    short number;
    int16_t result;
  } table[] = {
      {"flow/12", 1, "flow", 12, 0},
      {"12", 1, "", 12, 0},
      {"flow/29999", 1, "flow", 29999, 0},
      {"flow/30000", 1, "", -1, kErrNumberTooLarge},
      {"flow/99999999999", 1, "", -1, kErrNumberTooLarge},
      {"tab100", 1, "tab100", -1, 0},  // digits that belong to the name
      {"flow/12", 0, "flow/12", -1, 0},
  };
  for (const numcase& c : table) {
    SCOPED_TRACE(c.text);
    str255 name(c.text, kCsetNative);
    // Starts at 0, a value no row expects, so a call that leaves the number alone fails the test.
    short number = 0;
    EXPECT_EQ(splitrefnumber(name, number, c.want), c.result);
    EXPECT_EQ(number, c.number);
    if (c.result == 0) {
      EXPECT_EQ(str(name), c.name);
    }
  }
}

// The text splits at the separator passed in and at a slash alike, so "lib.flow/total" and
// "lib.flow.total" give the same three parts. An empty part on either side of a separator makes
// the whole target invalid and the count 0, not a shorter list.
TEST(LineRefs, CallTargetParts) {
  struct partcase {
    const char* text;
    std::vector<std::string> parts;
  } table[] = {
      {"total", {"total"}},
      {"flow.total", {"flow", "total"}},
      {"flow/7", {"flow", "7"}},
      {"lib.flow/total", {"lib", "flow", "total"}},
      {"lib.flow.total", {"lib", "flow", "total"}},
      {"flow.", {}},
      {".total", {}},
  };
  for (const partcase& c : table) {
    SCOPED_TRACE(c.text);
    str255 parts[3];
    const short n = splitcalltarget(str255(c.text, kCsetNative), '.', parts);
    // Asserted, not just expected, because the loop below indexes c.parts by n.
    ASSERT_EQ(n, static_cast<short>(c.parts.size()));
    for (short i = 0; i < n; ++i) EXPECT_EQ(str(parts[i]), c.parts[i]);
  }
  int32_t number = 0;
  // The limit here is one higher than in splitrefnumber: 30000 is still a number and 30001 is not.
  // The text must be digits throughout, and an empty text is no number.
  EXPECT_TRUE(calltargetnumber(str255("30000", kCsetNative), number));
  EXPECT_EQ(number, 30000);
  EXPECT_FALSE(calltargetnumber(str255("30001", kCsetNative), number));
  EXPECT_FALSE(calltargetnumber(str255("12a", kCsetNative), number));
  EXPECT_FALSE(calltargetnumber(str255("", kCsetNative), number));
}

TEST(LineRefs, DoMethodTargets) {
  short obj = 0, meth = 0;
  str255 name;
  // Two numbers of two bytes each, high byte first: 0x01 0x2C is 1*256+44 = 300 for the object,
  // and 0x00 0x05 is method 5. Bytes after these four are the method's name, so a length of 4
  // leaves the name empty.
  const uchar attrs[] = {0x01, 0x2C, 0x00, 0x05};
  EXPECT_TRUE(decodeDoMethod(attrs, 4, obj, meth, name));
  EXPECT_EQ(obj, 300);
  EXPECT_EQ(meth, 5);
  EXPECT_TRUE(name.empty());
  // Eight bytes: object 7, method 0 and the four characters left over as the name. A target that
  // goes by name carries 0 as its method number.
  const uchar named[] = {0x00, 0x07, 0x00, 0x00, '$', 'r', 'u', 'n'};
  EXPECT_TRUE(decodeDoMethod(named, sizeof named, obj, meth, name));
  EXPECT_EQ(obj, 7);
  EXPECT_EQ(meth, 0);
  EXPECT_EQ(str(name), "$run");
  // One byte cannot hold the two numbers, so the decoding is refused.
  EXPECT_FALSE(decodeDoMethod(named, 1, obj, meth, name));
}

// Builds one list with the three kinds of entry (a code, a short name, a long name), checks its
// bytes and then matches codes and names against it. The last match starts at the short name,
// whose entry takes 1+7 bytes, but passes a length of 5, so the name must not be found.
TEST(LineRefs, EventLists) {
  handle list;
  addeventcode(list, 4);
  addeventname(list, reinterpret_cast<const uchar*>("evClick"), 7);
  const std::string longname(300, 'x');
  addeventname(list, reinterpret_cast<const uchar*>(longname.data()), 300);
  // The stored form: 00 hi lo, then n and the name, then FF hi lo and the name.
  ASSERT_EQ(list.used(), 3 + 8 + 303);
  EXPECT_EQ(list.data()[0], 0);
  EXPECT_EQ(list.data()[2], 4);
  EXPECT_EQ(list.data()[3], 7);
  // The long entry starts at 3+8 = 11. A length of 300 does not fit the single length byte, so FF
  // marks the form with two length bytes, high byte first: 0x012C is 300.
  EXPECT_EQ(list.data()[11], 0xFF);
  EXPECT_EQ(list.data()[12], 0x01);
  EXPECT_EQ(list.data()[13], 0x2C);

  // An event matches by its code or by its name: code 5 is not in the list, yet "evClick" matches
  // with it. Names compare with case, and an empty name matches no entry.
  struct matchcase {
    short code;
    const char* name;
    bool match;
  } table[] = {{4, "", true}, {5, "evClick", true}, {5, "evclick", false}, {5, "evDrop", false}, {3, "", false}};
  for (const matchcase& c : table)
    EXPECT_EQ(eventlistmatch(list.data(), list.used(), c.code, str255(c.name, kCsetNative)), c.match)
        << c.code << " " << c.name;
  str255 big;
  big.set(longname.c_str(), kCsetNative);  // cut to 255 characters: not the 300-byte name
  // Code 0 is not in the list either, so a match could come only from taking the first 255
  // characters for the whole name.
  EXPECT_FALSE(eventlistmatch(list.data(), list.used(), 0, big));
  // An entry that runs past the end stops the walk.
  EXPECT_FALSE(eventlistmatch(list.data() + 3, 5, 5, str255("evClick", kCsetNative)));
  list.alloc(0);
}

// extcommtext puts a new number in front of the parameters and drops the old one. It adds an empty
// pair of brackets when there are no parameters and closes a bracket left open. extcommidfromtext
// reads the leading number back, and gives 0 when there is none.
TEST(LineRefs, ExternalCommandOperand) {
  str255 out;
  extcommtext(7, str255("", kCsetNative), out);
  EXPECT_EQ(str(out), "7()");
  extcommtext(12, str255("3(a,b)", kCsetNative), out);
  EXPECT_EQ(str(out), "12(a,b)");
  extcommtext(5, str255("3(a", kCsetNative), out);
  EXPECT_EQ(str(out), "5(a)");
  EXPECT_EQ(extcommidfromtext(str255("42(x)", kCsetNative)), 42);
  EXPECT_EQ(extcommidfromtext(str255("(x)", kCsetNative)), 0);
}

// --- resolution against a library's classes ---

class LineResolve : public FlowFixture {
 protected:
  // Resolves text as seen from the fixture's own class, which is why a bare number or method name
  // can be found. A type1 of 0 accepts the class whatever its type; another value has to be the
  // class's type code.
  int16_t resolve(const char* text, fmtref& out, short& number, short type1 = 0) {
    str255 name(text, kCsetNative);
    return sqctype::getfrefline(name, ref, cloc, out, number, 1, 1, type1, 0, 0);
  }
  // The first line of a method built from text.
  void firstline(const char* text, sqctype1& line) {
    // Each call replaces method 9, so methods that a test stores under other numbers, such as 4,
    // keep their names and lines. The ASSERT below returns from this helper alone: after a failure
    // the calling test goes on with the line unset.
    EXPECT_EQ(storetext(9, text), "");
    instfmt cls(ref);
    seqnrec1 rec;
    ASSERT_TRUE(cls.getseqnrec1(0, 9, rec));
    rec.getsqc(1, line);
  }
  std::string linetext(sqctype& line) {
    fldval t;
    line.getsqstr(ref, cloc, t, nullptr, 0);
    str255 s;
    t.getchar(s, 0);
    return str(s);
  }
};

TEST_F(LineResolve, ClassReferences) {
  fmtref out;
  short number = 0;
  EXPECT_EQ(resolve("flow/12", out, number), 0);
  EXPECT_EQ(out.cls, kClass);
  EXPECT_EQ(number, 12);
  EXPECT_EQ(resolve(" 12 ", out, number), 0);  // the context class
  EXPECT_EQ(out.cls, kClass);
  EXPECT_EQ(number, 12);
  EXPECT_EQ(resolve("flow", out, number), 0);
  // A class without a method is a valid reference, and -1 says that no method was named.
  EXPECT_EQ(number, -1);
  // A blank text is told apart from a resolved one by the answer 1.
  EXPECT_EQ(resolve("  ", out, number), 1);

  EXPECT_EQ(resolve("flow/30000", out, number), kErrRefFailed);
  // out still holds the class from the calls that succeeded, so this shows that a failed reference
  // clears it.
  EXPECT_EQ(out.app, nullptr);
  EXPECT_NE(str(errstring).find("flow/30000"), std::string::npos) << str(errstring);
  EXPECT_EQ(resolve("nosuch", out, number), kErrRefFailed);
  EXPECT_NE(str(errstring).find("nosuch"), std::string::npos) << str(errstring);
  // A class of a type that is not accepted.
  EXPECT_EQ(resolve("flow", out, number, 2), kErrRefFailed);
  EXPECT_EQ(out.app, nullptr);
  EXPECT_EQ(resolve("flow", out, number, kClassTypeCode), 0);
  // A method name after the separator.
  EXPECT_EQ(storetext(4, "set a to 1"), "");
  instfmt cls(ref);
  // Selects the method that setseqnname then names, so it has to come first.
  cls.setsqnum(0, 4);
  ASSERT_EQ(cls.setseqnname(str255("four", kCsetNative)), 0);
  EXPECT_EQ(resolve("flow.four", out, number), 0);
  EXPECT_EQ(number, 4);
  // No class is called "four", so the name is looked up among the methods of the context class.
  EXPECT_EQ(resolve("four", out, number), 0);
  EXPECT_EQ(out.cls, kClass);
  EXPECT_EQ(number, 4);
}

TEST_F(LineResolve, CommentAndUncomment) {
  sqctype1 line;
  firstline("set a to a+1     ;; count", line);
  ASSERT_EQ(line.getsqc(), 1);
  const std::string before = linetext(line);
  // comment and uncomment both answer 0 when they changed the line and 1 when they left it as it
  // was.
  EXPECT_EQ(line.comment(ref, cloc), 0);
  EXPECT_EQ(line.getsqc(), kSqcComment);
  // The comment line holds the full text, in-line comment included.
  short kind = 0;
  uchar* tokens = nullptr;
  int32_t len = 0;
  hptrlock lock;
  line.sqs(0, kind, tokens, len, lock, 0);
  EXPECT_EQ(kind, kKindText);
  // The operand is bytes with a length, so the string is built from both.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tokens), static_cast<size_t>(len)), before);
  // Commenting a comment line changes nothing.
  EXPECT_EQ(line.comment(ref, cloc), 1);
  EXPECT_EQ(line.getsqc(), kSqcComment);

  instfmt cls(ref);
  // The text is parsed again to rebuild the line. Getting the same code and the same text back,
  // ";; count" included, shows that commenting out loses nothing.
  EXPECT_EQ(line.uncomment(cloc, &cls, nullptr), 0);
  EXPECT_EQ(line.getsqc(), 1);
  EXPECT_EQ(linetext(line), before);

  // Text that does not parse stays a comment.
  sqctype1 bad(kSqcComment);
  int32_t es = 0, ee = 0;
  const char* junk = "qqq zzz 12";
  // The length 10 is that of the whole junk text and has to change with it.
  ASSERT_EQ(bad.toksqs(0, cloc, kKindText, kCsetNative, reinterpret_cast<const uchar*>(junk), 10, es, ee), 0);
  EXPECT_EQ(bad.uncomment(cloc, &cls, nullptr), 1);
  EXPECT_EQ(bad.getsqc(), kSqcComment);
}

TEST_F(LineResolve, SetFromText) {
  sqctype1 line;
  fldval text;
  text.setchar(str255("set b to 4", kCsetNative), 0);
  instfmt cls(ref);
  str255 error;
  EXPECT_TRUE(line.setfromtext(text, cls, nullptr, error));
  EXPECT_EQ(line.getsqc(), 1);
  text.setchar(str255("qqq zzz", kCsetNative), 0);
  // The same line object is used again; a text that does not parse gives false and a message in
  // error.
  EXPECT_FALSE(line.setfromtext(text, cls, nullptr, error));
  EXPECT_FALSE(error.empty());
}

TEST_F(LineResolve, DoMethodTargetsOfLines) {
  // Attribute names are read as numbers ($cinst 28, $assign 9), in the
  // stored target and in a target evaluated to text; the variable s holds
  // the text of the square-bracket target.
  fldfnxn sref = varref(cloc, "s");
  // A part whose attribute is known comes back as a number, with 0 for a part that is absent or
  // unknown. In "$cinst.$doit" the object is 28, and "$doit", having no number, is returned as the
  // name. When the object part is unknown, the whole text becomes the name and both numbers are 0,
  // even though "$assign" alone would give 9.
  struct targetcase {
    const char* text;
    const char* svalue;
    uchar evaluate;
    short object;
    short method;
    const char* name;
    bool parms;
  } table[] = {
      {"do twice", "", 1, 0, 0, "twice", false},
      {"do $cinst.$assign (1)", "", 1, 28, 9, "", true},
      {"do $cinst.$doit", "", 1, 28, 0, "$doit", false},
      {"do $assign", "", 1, 0, 9, "", false},
      {"do [s]", "$cinst.$assign", 1, 28, 9, "", false},
      {"do [s] (2)", "$cinst.$doit", 1, 28, 0, "$doit", true},
      {"do [s]", "$nosuch.$assign", 1, 0, 0, "$nosuch.$assign", false},
      {"do [s]", "twice", 1, 0, 0, "twice", false},
      // Prefix Y: the field whose method runs ($methodfield, 89).
      {"do $methodfield.$doit (3)", "", 1, 89, 0, "$doit", true},
      {"do [s]", "$methodfield.$doit", 1, 89, 0, "$doit", false},
      // Without evaluation the target is its text, unresolved.
      {"do [s]", "$cinst.$assign", 0, 0, 0, "[s]", false},
  };
  for (const targetcase& c : table) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.svalue);
    fldval v;
    v.setchar(str255(c.svalue, kCsetNative), 0);
    // The variable has to hold its text before getDoMethod runs, because evaluating "[s]" reads it
    // then.
    ASSERT_EQ(dmcPutfval(sref, v), 0);
    sqctype1 line;
    firstline(c.text, line);
    // Many rows expect 0, so both start at -1 to show that the call wrote them.
    short object = -1, method = -1;
    fldval name;
    uchar* parms = nullptr;
    int32_t len = 0;
    hptrlock lock;
    EXPECT_EQ(line.getDoMethod(c.evaluate, cloc, object, method, name, parms, len, lock), 0);
    EXPECT_EQ(object, c.object);
    EXPECT_EQ(method, c.method);
    str255 text;
    name.getchar(text, 0);
    EXPECT_EQ(str(text), c.name);
    // The pointer stays null for a line without a parameter list.
    EXPECT_EQ(parms != nullptr, c.parms);
  }
}

// The file class sits in slot 5 as "customers" while its definition is named "city". Lookup goes
// by the slot's name, ignoring case and surrounding blanks, so "city" is not found.
TEST_F(LineResolve, FileClassByName) {
  short err = 0;
  auto* def = new rdeftype(err);
  def->setname(1, str255("city", kCsetNative));
  ASSERT_TRUE(vtSetfileno(cloc, 5, str255("customers", kCsetNative), def));
  delete def;
  const struct {
    const char* name;
    bool found;
  } table[] = {{"customers", true}, {" CUSTOMERS ", true}, {"city", false}, {"", false}, {"nosuch", false}};
  for (const auto& c : table) {
    for (uchar channel : {uchar{0}, uchar{1}}) {
      SCOPED_TRACE(c.name);
      fldfnxn file;
      // Filled with values that no row expects, so a failed lookup also has to reset the file and
      // variable numbers to 0.
      file.set(cloc, 127, 3);
      str255 name(c.name, kCsetNative);
      EXPECT_EQ(sqctype::getfn(cloc, name, file, channel), c.found);
      EXPECT_EQ(file.fn, c.found ? 5 : 0);
      EXPECT_EQ(file.xn, 0);
      // The library has no data channel of its own: the current one.
      EXPECT_EQ(file.chan, nullptr);
      if (c.found) {
        EXPECT_EQ(file.loc.app, &lib);
      }
    }
  }
}

TEST_F(LineResolve, EventListOfALine) {
  sqctype1 line(257);
  handle list;
  addeventcode(list, 4);
  addeventname(list, reinterpret_cast<const uchar*>("evClick"), 7);
  line.setsqs(0, kKindEventList, list.data(), list.used());
  // Emptied before the line is asked anything, so the answers below come from what the line itself
  // holds.
  list.alloc(0);
  str255 none;
  str255 click("evClick", kCsetNative);
  EXPECT_TRUE(line.evaltestevent(4, none));
  EXPECT_TRUE(line.evaltestevent(9, click));
  EXPECT_FALSE(line.evaltestevent(5, none));
  // Code 99 with the name of a predefined event constant tests that
  // constant's code.
  str255 before("kEvBefore", kCsetNative);
  // The constant's code is 3, as the second line shows by matching it, and this list holds 4 and
  // "evClick".
  EXPECT_FALSE(line.evaltestevent(99, before));
  sqctype1 withcode(257);
  handle codes;
  addeventcode(codes, 3);
  withcode.setsqs(0, kKindEventList, codes.data(), codes.used());
  codes.alloc(0);
  EXPECT_TRUE(withcode.evaltestevent(99, before));
  // The name is turned into its code for 99 alone; with 98 it is compared as an ordinary name and
  // is not in the list.
  EXPECT_FALSE(withcode.evaltestevent(98, before));
  // A line that was given no event list matches no event.
  sqctype1 plain(257);
  EXPECT_FALSE(plain.evaltestevent(4, none));
}

TEST_F(LineResolve, ExternalCommandIdentifierOfALine) {
  sqctype1 line(510);
  int32_t es = 0, ee = 0;
  const char* text = "3(a)";
  ASSERT_EQ(line.toksqs(0, cloc, kKindExtcomm, kCsetNative, reinterpret_cast<const uchar*>(text), 4, es, ee), 0);
  EXPECT_EQ(line.getextcommid(cloc), 3);
  line.setextcommid(cloc, 7);
  EXPECT_EQ(line.getextcommid(cloc), 7);
  // A line without operand data is left alone.
  sqctype1 empty(510);
  empty.setextcommid(cloc, 7);
  // An identifier of 0 means that the line has none, so the call above did not create an operand.
  EXPECT_EQ(empty.getextcommid(cloc), 0);
}

TEST_F(LineResolve, CallTargetsOfLines) {
  EXPECT_EQ(storetext(4, "set a to 1"), "");
  instfmt cls(ref);
  cls.setsqnum(0, 4);
  ASSERT_EQ(cls.setseqnname(str255("four", kCsetNative)), 0);
  // "call flow/7" resolves although this test stores no method 7: a number is taken as it stands,
  // while a name has to be found. A failed target gives -1 as its method and no parameters.
  struct targetcase {
    const char* text;
    int16_t result;
    short method;
    bool parms;
  } table[] = {
      {"call 4", 0, 4, false},
      {"call four (1,2)", 0, 4, true},
      {"call flow/four", 0, 4, false},
      {"call flow/7", 0, 7, false},
      {"call nosuch", kErrRefFailed, -1, false},
  };
  for (const targetcase& c : table) {
    SCOPED_TRACE(c.text);
    sqctype1 line;
    firstline(c.text, line);
    fmtref out;
    // Starts at 0 so that the -1 of the failing row has to come from the call.
    short method = 0;
    uchar* parms = nullptr;
    int32_t len = 0;
    hptrlock lock;
    EXPECT_EQ(line.getcallfrefline(ref, cloc, out, method, parms, len, lock), c.result);
    EXPECT_EQ(method, c.method);
    if (c.result == 0) {
      EXPECT_EQ(out.cls, kClass);
    }
    EXPECT_EQ(parms != nullptr, c.parms);
  }
}

}  // namespace
