// Call records and their parameters, and resolution of notation chains.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "app/qrtime.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "engine/calc/calcrec.h"
#include "engine/notation/group1.h"
#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/valpass.h"
#include "engine/parmlist.h"
#include "engine/tests/fnfixture.h"
#include "library/instance.h"

namespace {

using fntest::B;
using fntest::bytes;
using fntest::describe;
using fntest::num;
using fntest::str;

// A transaction of the test's own, made current for the thread (the one a
// parameter is evaluated through), that also notes which item was the
// parameter reference item whenever a variable is read.
class parmtrans : public fntest::vartrans {
 public:
  // The transaction before is kept and put back by the destructor, so objects of this class must
  // end in the reverse order of their making.
  parmtrans() : mSaved(threadDMvars::current().currtrans) { threadDMvars::current().currtrans = this; }
  ~parmtrans() override { threadDMvars::current().currtrans = mSaved; }
  // The reference item is noted before the base class supplies the value, at the moment the
  // evaluation is under way. A test can then compare it with the item set before and after.
  int16_t getfval(fldfnxn& ref, ffttype t, short sub, fldval& out) override {
    seenref = tqitemref::getparmrefitem();
    return vartrans::getfval(ref, t, sub, out);
  }
  // Not owned; null until a variable is read.
  tqitemref* seenref = nullptr;

 private:
  tqtrans* mSaved;
};

// A parameter list built from token streams; an empty stream is an empty
// entry.
handle makelist(std::initializer_list<bytes> items) {
  // Entries are appended in order, so the nth stream becomes parameter n, counted from 1. An empty
  // stream still takes up a number: it is stored as an entry of its own kind with no bytes.
  handle h;
  for (const bytes& b : items) {
    if (b.empty())
      EXPECT_EQ(addparmlistitem(kItemEmpty, nullptr, 0, h), 0);
    else
      EXPECT_EQ(addparmlistitem(kItemCalc, reinterpret_cast<const uchar*>(b.data()), static_cast<int32_t>(b.size()), h),
                0);
  }
  // The tests hand the list's bytes to a call record as a bare pointer and length, so the handle
  // has to be kept until the last parameter has been read, and is then set to qnil.
  return h;
}

std::string text(fldval& v) {
  str255 s;
  v.getchar(s, 0);
  return std::string(reinterpret_cast<const char*>(s.chars()), static_cast<size_t>(s.len()));
}

class Parms : public ::testing::Test {
 protected:
  // Lets go of the calculation the last request left in the handle.
  ~Parms() override { calc = qnil; }
  // Declared first, so it is made current before the other members exist and is put back only
  // after they are gone.
  parmtrans trans;
  locptype loc;
  handle calc;
  // The item the parameter methods are called on. It has no parent, and its number 9 lets a test
  // recognise a copy of it.
  tqitemref item{tqitemref::kPlainItem, nullptr, 9};
};

TEST_F(Parms, NewRecordHasItsDefaults) {
  uchar dummy = 0;
  valpasstype vp(&item, loc, &dummy, 5);
  EXPECT_EQ(vp.item, &item);
  EXPECT_EQ(vp.location, &loc);
  // 127 and 255 are also the type and subtype the tests pass to evalcalc when they ask for no
  // particular type.
  EXPECT_EQ(vp.exptype, 127);
  EXPECT_EQ(vp.expsubtype, 255);
  EXPECT_EQ(vp.option, 1);
  EXPECT_EQ(vp.nocustom, 0);
  EXPECT_EQ(vp.frominspector, 0);
  EXPECT_EQ(vp.customcall, 0);

  locptype got;
  // A value the record's location does not have, to show that getparameters overwrites it.
  got.cls = 77;
  uchar* parms = nullptr;
  int32_t len = 0;
  vp.getparameters(got, parms, len);
  EXPECT_EQ(got.cls, loc.cls);
  EXPECT_EQ(parms, &dummy);
  EXPECT_EQ(len, 5);

  fldval v;
  // The message item and value are kept as pointers: getmessage must give back the same addresses,
  // so both have to outlive their use through the record.
  vp.setmessage(&item, &v, 3, 4);
  tqitemref* mi = nullptr;
  fldval* mv = nullptr;
  short n1 = 0, n2 = 0;
  vp.getmessage(mi, mv, n1, n2);
  EXPECT_EQ(mi, &item);
  EXPECT_EQ(mv, &v);
  EXPECT_EQ(n1, 3);
  EXPECT_EQ(n2, 4);
}

TEST_F(Parms, BuiltinOnlyFromTheByteOrTheChain) {
  // A record without an item is a valid question too: there is no chain to look at, and the answer
  // is no.
  valpasstype none(nullptr, loc, nullptr, 0);
  EXPECT_FALSE(none.builtinonly());
  valpasstype vp(&item, loc, nullptr, 0);
  EXPECT_FALSE(vp.builtinonly());
  // setnocustom returns the value it replaces: 0 here, then 1 when the byte is cleared again.
  EXPECT_EQ(vp.setnocustom(1), 0);
  EXPECT_TRUE(vp.builtinonly());
  EXPECT_EQ(vp.setnocustom(0), 1);

  // The leaf is number 4 and its parent 26. The parent marks the chain, so the answer is yes
  // although the record's own byte was never set.
  auto* leaf = new tqitemref(tqitemref::kPlainItem, new tqitemref(tqitemref::kPlainItem, nullptr, 26), 4);
  valpasstype marked(leaf, loc, nullptr, 0);
  EXPECT_TRUE(marked.builtinonly());
  delete leaf;
}

TEST_F(Parms, EmptyParenthesesHaveParametersButNoneToRead) {
  // The length alone tells a call with empty parentheses from one without any: kEmptyList here and
  // 0 below, both with a null pointer. Both count 0 parameters, so only hasparms separates them.
  valpasstype vp(&item, loc, nullptr, valpasstype::kEmptyList);
  EXPECT_TRUE(item.hasparms(vp));
  EXPECT_EQ(item.getparmcount(vp), 0);
  exfldval v;
  // The value is filled beforehand to show that a failed getparmval does not leave the old
  // content: it turns into a null character value.
  v.setlong(5);
  EXPECT_FALSE(item.getparmval(1, vp, v));
  EXPECT_TRUE(v.isnull());
  EXPECT_EQ(v.gettype(), kCharacter);

  valpasstype nolist(&item, loc, nullptr, 0);
  EXPECT_FALSE(item.hasparms(nolist));
  EXPECT_EQ(item.getparmcount(nolist), 0);
}

TEST_F(Parms, ArrayOfValues) {
  fldval a, b;
  a.setlong(11);
  b.setchar(kCsetNative, reinterpret_cast<const uchar*>("xy"), 2, 0);
  fldval* values[] = {&a, &b};
  // A negative length says the pointer leads to an array of value pointers and gives their number,
  // so -2 means two. The record refers to the array, which must live as long as it is read.
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(values), -2);
  EXPECT_TRUE(item.hasparms(vp));
  EXPECT_EQ(item.getparmcount(vp), 2);

  exfldval v;
  EXPECT_TRUE(item.getparmval(1, vp, v));
  EXPECT_EQ(describe(v), "i:11");
  EXPECT_TRUE(item.getparmval(2, vp, v));
  EXPECT_EQ(describe(v), "t:xy");
  // Valid numbers run from 1 to 2, so these lie just below, further below and just above the
  // range. The value is refilled on each pass, so that each failure has to clear it by itself.
  for (short i : {0, -1, 3}) {
    v.setlong(1);
    EXPECT_FALSE(item.getparmval(i, vp, v)) << i;
    EXPECT_TRUE(v.isnull());
    EXPECT_EQ(v.gettype(), kCharacter);
  }
  // An array is no tokenised list: no calculation to give.
  short kind = 0;
  EXPECT_FALSE(item.getparmcalc(1, vp, calc, kind));
  EXPECT_TRUE(calc.isnull());
}

TEST_F(Parms, TokenisedListIsEvaluatedOnRequest) {
  // The numbers 1 and 2 joined by the operator byte 1; evaluating the stream gives 3.
  const bytes sum = num(1) + B({1}) + num(2);
  handle list = makelist({sum, str("abc"), bytes()});
  // A positive length is the size of the tokenised list in bytes, not a number of parameters.
  valpasstype vp(&item, loc, list.data(), list.used());
  // The empty third entry counts, although reading its value fails below.
  EXPECT_EQ(item.getparmcount(vp), 3);

  exfldval v;
  EXPECT_TRUE(item.getparmval(1, vp, v));
  EXPECT_EQ(describe(v), "i:3");
  EXPECT_TRUE(item.getparmval(2, vp, v));
  EXPECT_EQ(describe(v), "t:abc");
  // Present but empty; and parameters that do not exist.
  for (short i : {3, 4, 0, -2}) {
    v.setlong(1);
    EXPECT_FALSE(item.getparmval(i, vp, v)) << i;
    EXPECT_TRUE(v.isnull());
    EXPECT_EQ(v.gettype(), kCharacter);
  }

  short kind = 0;
  // getparmcalc hands over the entry's token stream unevaluated, so the bytes are compared with
  // sum and not with the value 3.
  EXPECT_TRUE(item.getparmcalc(1, vp, calc, kind));
  EXPECT_EQ(kind, kItemCalc);
  ASSERT_FALSE(calc.isnull());
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(calc.data()), static_cast<size_t>(calc.used())), sum);
  // An empty or missing entry still answers true for a list, with no calculation.
  EXPECT_TRUE(item.getparmcalc(3, vp, calc, kind));
  EXPECT_TRUE(calc.isnull());
  // Number 9 lies past the three entries and answers as the empty entry 3 does. A caller must look
  // at the handle, not at the result, to know whether there is a calculation.
  EXPECT_TRUE(item.getparmcalc(9, vp, calc, kind));
  EXPECT_TRUE(calc.isnull());
  list = qnil;
}

TEST_F(Parms, ParameterReferenceItemIsSetOnlyDuringEvaluation) {
  // The parameter reads a variable because that is the moment at which parmtrans notes the
  // reference item.
  trans.vars[1].setlong(42);
  handle list = makelist({fntest::var(1)});
  valpasstype vp(&item, loc, list.data(), list.used());
  tqitemref outer;
  // outer plays the item of an evaluation already going on. setparmrefitem returns the item it
  // replaces, which is needed to restore the thread's state.
  tqitemref* before = tqitemref::setparmrefitem(&outer);
  exfldval v;
  EXPECT_TRUE(item.getparmval(1, vp, v));
  EXPECT_EQ(describe(v), "i:42");
  // During the read the item whose parameter was asked for was set; afterwards outer is back, so
  // nested evaluations do not disturb each other.
  EXPECT_EQ(trans.seenref, &item);
  EXPECT_EQ(tqitemref::getparmrefitem(), &outer);
  // outer is a local object, so it must not stay set once the test returns.
  tqitemref::setparmrefitem(before);
  list = qnil;
}

TEST_F(Parms, FieldReferenceOnlyWhenTheEntryIsOneReferenceToken) {
  // In order: a lone reference, a reference followed by more tokens, a text, and an empty entry.
  // Only the first can be given as a field reference; numbers 5 and 0 in the loop below have no
  // entry.
  handle list = makelist({fntest::var(3), fntest::var(3) + B({1}) + num(1), str("x"), bytes()});
  valpasstype vp(&item, loc, list.data(), list.used());
  fldfnxn ref;
  EXPECT_TRUE(item.getparmfnxn(1, vp, ref));
  EXPECT_EQ(ref.xn, 3);
  for (short i : {2, 3, 4, 5, 0}) {
    EXPECT_FALSE(item.getparmfnxn(i, vp, ref)) << i;
    // A failure empties the reference: it held 3 from the call that succeeded.
    EXPECT_EQ(ref.xn, 0);
  }
  list = qnil;
}

TEST_F(Parms, FieldReferenceFromAnArrayNeedsALiveItem) {
  auto* held = new tqitemref(tqitemref::kPlainItem, nullptr, 5);
  fldval a, b;
  a.setitemref(held, 1);
  b.setlong(1);
  fldval* values[] = {&a, &b};
  valpasstype vp(&item, loc, reinterpret_cast<uchar*>(values), -2);
  fldfnxn ref;
  EXPECT_TRUE(item.getparmfnxn(1, vp, ref));
  // The reference leads to the very item the value holds, not to a copy.
  EXPECT_EQ(ref.getitemref(), held);
  // Entry 2 holds a number, which refers to nothing, and entry 3 is past the end of the array.
  EXPECT_FALSE(item.getparmfnxn(2, vp, ref));
  EXPECT_FALSE(item.getparmfnxn(3, vp, ref));
}

TEST_F(Parms, CalculationTextParameterIsTokenised) {
  handle list = makelist({str("1+2"), str("")});
  valpasstype vp(&item, loc, list.data(), list.used());
  // Two steps in one call: the entry is evaluated to the text 1+2, and that text is then tokenised
  // as a calculation. The result 0 means no error; the stream arrives in calc.
  EXPECT_EQ(item.getparmval(1, vp, loc, kTokCalc, calc, 0), 0);
  ASSERT_FALSE(calc.isnull());
  exfldval v;
  // The stream made from the text is run to show that it is a calculation: it gives the number 3,
  // not the text 1+2.
  EXPECT_EQ(evalcalc(&trans, loc, kTokCalc, calc.data(), calc.used(), 127, 255, v), 0);
  EXPECT_EQ(describe(v), "i:3");
  calc = qnil;
  // Empty text gives no calculation unless empty text is allowed.
  EXPECT_EQ(item.getparmval(2, vp, loc, kTokCalc, calc, 0), 0);
  EXPECT_TRUE(calc.isnull());
  list = qnil;
}

TEST_F(Parms, OwningCopyEvaluatesOnce) {
  // The variable is 7 when the copy is made and 8 when the copy is read, which tells a stored
  // value from a late evaluation.
  trans.vars[1].setlong(7);
  handle list = makelist({fntest::var(1), str("q")});
  valpasstype vp(&item, loc, list.data(), list.used());
  exfldval msg;
  msg.setchar(kCsetNative, reinterpret_cast<const uchar*>("m"), 1, 0);
  vp.setmessage(&item, &msg, 1, 2);
  vp.option = 3;
  {
    // Without a second argument the copy evaluates the list itself, while it is being constructed.
    // The block ends the copy before the list it was made from is let go.
    scValpasstype copy(vp, nullptr);
    EXPECT_NE(copy.item, &item);
    ASSERT_NE(copy.item, nullptr);
    EXPECT_EQ(copy.item->anum(), 9);
    // The location points into the copy itself, so it does not depend on the original's location
    // staying alive.
    EXPECT_EQ(copy.location, &copy.ownloc);
    EXPECT_EQ(copy.option, 3);
    // The two-entry token list has become an array of two values, hence the negative length.
    EXPECT_EQ(copy.parmlen, -2);
    EXPECT_NE(copy.msgvalue, &msg);
    EXPECT_EQ(text(*copy.msgvalue), "m");
    EXPECT_EQ(copy.msganum2, 2);
    // Changing the variable afterwards does not change the copy's value.
    trans.vars[1].setlong(8);
    exfldval v;
    EXPECT_TRUE(item.getparmval(1, copy, v));
    EXPECT_EQ(describe(v), "i:7");
    EXPECT_TRUE(item.getparmval(2, copy, v));
    EXPECT_EQ(describe(v), "t:q");
  }
  list = qnil;

  valpasstype empty(&item, loc, nullptr, valpasstype::kEmptyList);
  scValpasstype ecopy(empty, nullptr);
  // Empty parentheses and no parentheses stay distinct in a copy; there is nothing to evaluate in
  // either case.
  EXPECT_EQ(ecopy.parmlen, valpasstype::kEmptyList);
  valpasstype none(&item, loc, nullptr, 0);
  scValpasstype ncopy(none, nullptr);
  EXPECT_EQ(ncopy.parmlen, 0);
}

// The running method's variables as a data manager gives them: variable n
// holds 100 + n; the parameter numbers are the test's.
class methodvars : public dmcservice {
 public:
  methodvars() {
    short err = 0;
    def = std::make_unique<rdeftype>(err);
    // Variable 1 is parameter 2 and variable 2 is parameter 1. The crossed order shows that values
    // are matched by parameter number and not by the variable's position.
    def->setparmno(1, 2, 0);
    def->setparmno(2, 1, 0);
    def->setparmno(3, 9, 2);  // a parameter number the call does not reach
    // Installed last, when the definition is ready to be asked for. The destructor puts the old
    // service back before the definition is destroyed.
    mSaved = setdmcservice(this);
  }
  ~methodvars() override { setdmcservice(mSaved); }
  bool dmcGetffmt(const locptype&, int32_t fn, rdeftype*& rdef) override {
    // Only local variables have a definition here; for other numbers the pointer is cleared and
    // the answer is no. The definition stays owned by this object.
    rdef = fn == kFnLocalVar ? def.get() : nullptr;
    return rdef != nullptr;
  }
  int16_t dmcGetfval(fldfnxn& ref, ffttype, short, fldval& value) override {
    value.setlong(100 + ref.xn);
    return 0;
  }
  std::unique_ptr<rdeftype> def;

 private:
  dmcservice* mSaved;
};

TEST_F(Parms, OwningCopyTakesTheValuesTheMethodReceived) {
  methodvars vars;
  handle list = makelist({num(5), num(6), num(7)});
  valpasstype vp(&item, loc, list.data(), list.used());
  fldfnxn params;
  // Names the group of local variables, with variable number 0, so no single variable is meant.
  params.set(loc, kFnLocalVar, 0);
  // With this reference the copy takes its values from the method's variables. The list still
  // gives their number, 3, but its values 5, 6 and 7 must not show up.
  scValpasstype copy(vp, &params);
  ASSERT_EQ(copy.parmlen, -3);
  exfldval v;
  EXPECT_TRUE(item.getparmval(1, copy, v));
  // Parameter 1 is variable 2, so its value is 100 + 2; parameter 2 is variable 1, so it gives 100
  // + 1.
  EXPECT_EQ(describe(v), "i:102");
  EXPECT_TRUE(item.getparmval(2, copy, v));
  EXPECT_EQ(describe(v), "i:101");
  // No variable has parameter number 3: it stays empty.
  item.getparmval(3, copy, v);
  EXPECT_NE(describe(v), "i:7");
  list = qnil;
}

// ---- resolution ----

class Resolve : public ::testing::Test {
 protected:
  locptype loc;
};

TEST_F(Resolve, ResolvedChainIsNewAndTheOriginalUnchanged) {
  tqiRoot* root = tqiRoot::make();
  auto* leaf = new tqitemref(tqitemref::kPlainItem, root, 68);
  tqitemref* out = nullptr;
  // Starts at -1, so that the 0 expected after success must have been written.
  short error = -1;
  str255 errtext;
  ASSERT_TRUE(leaf->resolve(loc, out, error, errtext));
  EXPECT_EQ(error, 0);
  ASSERT_NE(out, nullptr);
  EXPECT_NE(out, leaf);
  EXPECT_EQ(out->anum(), 68);
  ASSERT_NE(out->validparent(), nullptr);
  // The whole chain is new, root included, and not just the leaf. That is what allows the result
  // to be deleted while the original goes on being used.
  EXPECT_NE(out->validparent(), root);
  EXPECT_EQ(out->validparent()->kind(), tqiRoot::kRootKind);
  EXPECT_EQ(leaf->validparent(), root);
  delete out;
  EXPECT_EQ(leaf->validparent(), root);
  delete leaf;
}

TEST_F(Resolve, FailsAtAnAttributeTheParentDoesNotHave) {
  tqiRoot* root = tqiRoot::make();
  // The root has no attribute 500, so resolution fails at the middle item although the leaf's
  // number 68 resolves directly under a root.
  auto* mid = new tqitemref(tqitemref::kPlainItem, root, 500);
  auto* leaf = new tqitemref(tqitemref::kPlainItem, mid, 68);
  tqitemref* out = nullptr;
  short error = 0;
  str255 errtext;
  EXPECT_FALSE(leaf->resolve(loc, out, error, errtext));
  EXPECT_EQ(error, 834);
  // A failure still hands out an item, an empty one, which the caller has to delete as it would a
  // resolved chain.
  ASSERT_NE(out, nullptr);
  EXPECT_TRUE(out->isemptyitem(loc));
  EXPECT_EQ(leaf->validparent(), mid);
  EXPECT_EQ(mid->validparent(), root);
  delete out;

  // With the report option the failure becomes the runtime's current error.
  qrtime::seterrcode(0);
  EXPECT_FALSE(leaf->resolve(loc, out, 1));
  // The runtime's code differs from the 834 given through the error argument of the longer form.
  EXPECT_EQ(qrtime::geterrcode(), 25207);
  // The message names the path and says why.
  const std::string message(reinterpret_cast<const char*>(errstring.chars()), static_cast<size_t>(errstring.len()));
  EXPECT_NE(message.find("cannot resolve"), std::string::npos) << message;
  EXPECT_NE(message.find("unknown attribute"), std::string::npos) << message;
  delete out;
  // Cleared first, so that the 0 below shows that a call without the report option records
  // nothing.
  qrtime::seterrcode(0);
  EXPECT_FALSE(leaf->resolve(loc, out, 0));
  EXPECT_EQ(qrtime::geterrcode(), 0);
  delete out;
  // While errors are not recorded, neither the code nor the text changes.
  qrtime::seterrcode(25216);
  errstring.assign(str255("the text before", kCsetNative));
  // A copy, because errstring is the shared text a reported failure writes to.
  const str255 before(errstring);
  {
    // Works through its lifetime: inside this block the report option has no effect on the code or
    // the text, while the call still answers false.
    DMRdisableErrCodeAndText quiet;
    EXPECT_FALSE(leaf->resolve(loc, out, 1));
    delete out;
  }
  EXPECT_EQ(qrtime::geterrcode(), 25216);
  EXPECT_EQ(std::string(errstring.view()), std::string(before.view()));
  qrtime::seterrcode(0);
  delete leaf;
}

TEST_F(Resolve, ParameterReferenceAtTheTop) {
  // Number 13 without a parent stands for the parameter reference item. With none set, resolution
  // succeeds and gives the empty item, not an error.
  tqitemref ref(tqitemref::kPlainItem, nullptr, 13);
  tqitemref* out = nullptr;
  ASSERT_TRUE(ref.resolve(loc, out, 0));
  EXPECT_TRUE(out->isemptyitem(loc));
  delete out;

  auto* target = new tqitemref(tqitemref::kPlainItem, tqiRoot::make(), 70);
  tqitemref* before = tqitemref::setparmrefitem(target);
  ASSERT_TRUE(ref.resolve(loc, out, 0));
  // The reference is replaced by a copy of the target's whole chain, so the result has number 70
  // under a root of its own, and deleting it leaves the target usable for the next part.
  EXPECT_NE(out, target);
  EXPECT_EQ(out->anum(), 70);
  ASSERT_NE(out->validparent(), nullptr);
  EXPECT_EQ(out->validparent()->kind(), tqiRoot::kRootKind);
  delete out;
  // Both settings point to target, so each is put back before target is deleted at the end.
  tqitemref::setparmrefitem(before);

  // The member visited by the send-to-all method, likewise.
  tqitemref member(tqitemref::kPlainItem, nullptr, 57);
  ASSERT_TRUE(member.resolve(loc, out, 0));
  EXPECT_TRUE(out->isemptyitem(loc));
  delete out;
  tqitemref* previous = attgroup::setsendallitem(target);
  ASSERT_TRUE(member.resolve(loc, out, 0));
  EXPECT_EQ(out->anum(), 70);
  delete out;
  attgroup::setsendallitem(previous);

  // Under a parent a reference name is an ordinary attribute.
  auto* under = new tqitemref(tqitemref::kPlainItem, tqiRoot::make(), 13);
  ASSERT_TRUE(under->resolve(loc, out, 0));
  // Here 13 keeps its number and its root: only at the top of a chain is it replaced.
  EXPECT_EQ(out->anum(), 13);
  ASSERT_NE(out->validparent(), nullptr);
  EXPECT_EQ(out->validparent()->kind(), tqiRoot::kRootKind);
  delete out;
  delete under;
  delete target;
}

TEST_F(Resolve, WhichBaseItemsCountAsResolved) {
  struct row {
    short anum;
    bool withparent;
    bool resolved;
  };
  // The parent matters for 13, which is unresolved only at the top. 62 and 983 are unresolved even
  // under a plain parent, while 9 and 68 are ordinary numbers.
  for (const row& r : {row{13, false, false}, row{13, true, true}, row{57, false, false}, row{62, true, false},
                       row{61, false, false}, row{983, true, false}, row{9, false, true}, row{68, true, true}}) {
    tqitemref* up = r.withparent ? new tqitemref(tqitemref::kPlainItem, nullptr, 68) : nullptr;
    tqitemref item(tqitemref::kPlainItem, up, r.anum);
    EXPECT_EQ(item.isresolved1(0), r.resolved) << r.anum;
  }
  // The item's kind can settle it as well: 62 counts as resolved once the item is an instance
  // item, and 983 once its parent is a session item.
  tqitemref bound(tqitemref::kAppinstItem, nullptr, 62);
  EXPECT_TRUE(bound.isresolved1(0));
  tqitemref session(tqitemref::kPlainItem, new tqitemref(tqitemref::kSessionItem, nullptr, 0), 983);
  EXPECT_TRUE(session.isresolved1(0));

  // A chain is resolved when every item is.
  tqitemref chain(tqitemref::kPlainItem, new tqitemref(tqitemref::kPlainItem, nullptr, 62), 9);
  // The leaf 9 passes by itself, as in the table, so it is the plain 62 above it that makes the
  // chain unresolved.
  EXPECT_FALSE(chain.isresolved(0));
  EXPECT_TRUE(session.isresolved(0));
}

TEST_F(Resolve, AnUnresolvedKindWithoutItsClassFails) {
  // The middle item has the kind of an unresolved name but is made as a plain tqitemref, so it
  // lacks the class that would do the resolving. The error is 835, apart from the 834 of an
  // unknown attribute.
  tqitemref* chain = new tqitemref(tqitemref::kPlainItem, new tqitemref(tqitemref::kUnresName, tqiRoot::make(), 0), 9);
  tqitemref* out = nullptr;
  short error = 0;
  str255 errtext;
  EXPECT_FALSE(chain->resolve(loc, out, error, errtext));
  EXPECT_EQ(error, 835);
  EXPECT_TRUE(out->isemptyitem(loc));
  delete out;
  delete chain;
}

TEST_F(Resolve, ContextAttributeReplacesTheChainAbove) {
  // From the root down the path is root, 62, 9. The result keeps 9 under 62 and ends there, since
  // 62 starts from the running context and not from what is written above it.
  auto* leaf = new tqitemref(tqitemref::kPlainItem, new tqitemref(tqitemref::kPlainItem, tqiRoot::make(), 62), 9);
  tqitemref* out = nullptr;
  short error = 0;
  str255 errtext;
  ASSERT_TRUE(leaf->resolve(loc, out, error, errtext));
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->anum(), 9);
  ASSERT_NE(out->validparent(), nullptr);
  EXPECT_EQ(out->validparent()->anum(), 62);
  // The root above the context attribute is not carried over.
  EXPECT_EQ(out->validparent()->validparent(), nullptr);
  delete out;
  delete leaf;
}

}  // namespace

namespace {

// The context attributes are written by name, and the value of one that has
// nothing to stand for (no instance, no task, no running event) is empty:
// asking it never resolves for ever.
TEST(ContextAttributes, NamedAndEmptyWithoutTheirObject) {
  locptype loc;
  for (const char* text : {"$thisinst", "$thistask", "$eventobj", "$superinst", "$methodfield", "$thisobj",
                           "$root.$thisinst"}) {
    tqitemref* chain = nullptr;
    int32_t end = static_cast<int32_t>(std::strlen(text));
    int32_t errstart = 0, errend = 0;
    // The text is parsed from offset 0 up to end; the result 0 means the name was understood,
    // which is checked apart from whether it stands for anything.
    ASSERT_EQ(tqitemref::setfromfullname(nullptr, chain, loc, kCsetNative, reinterpret_cast<const uchar*>(text), 0,
                                         end, nullptr, errstart, errend, 0),
              0)
        << text;
    ASSERT_NE(chain, nullptr) << text;
    fldval value;
    // A name with nothing behind it is no error: value answers true and the text is empty.
    EXPECT_TRUE(chain->value(loc, kCharacter, 0, nullptr, 0, value, 0)) << text;
    str255 s;
    value.getchar(s, 0);
    EXPECT_TRUE(s.empty()) << text;
    delete chain;
  }
}

}  // namespace

namespace {

// A container named at the top of a path with no object to stand for (no
// method runs, so no window, instance, class or method) answers a null
// reference, the kind of its attribute's value, so that a call of it gives
// the empty item: its name is empty, not the name of a value item.
TEST(ContextAttributes, ContainersWithoutTheirObjectAreNullReferences) {
  locptype loc;
  // Parses the path, asks its value as the given type and deletes the chain. The value is returned
  // by itself, so callers have no item to free.
  auto value = [&](const char* text, ffttype type) {
    tqitemref* chain = nullptr;
    int32_t end = static_cast<int32_t>(std::strlen(text));
    int32_t errstart = 0, errend = 0;
    fldval v;
    EXPECT_EQ(tqitemref::setfromfullname(nullptr, chain, loc, kCsetNative, reinterpret_cast<const uchar*>(text), 0,
                                         end, nullptr, errstart, errend, 0),
              0)
        << text;
    // Tested with an if because a fatal assertion cannot be used in a function that returns a
    // value.
    if (chain != nullptr) {
      EXPECT_TRUE(chain->value(loc, type, 0, nullptr, 0, v, 0)) << text;
    }
    delete chain;
    return v;
  };
  for (const char* container : {"$cwind", "$cinst", "$cclass", "$cmethod"}) {
    // Asked for with no fixed type, the value keeps its own kind, so a null reference can be told
    // from an empty text.
    EXPECT_EQ(value(container, valpasstype::kAnyType).gettype(), kItemref) << container;
    // Each container is called with parentheses and then asked for its name, once from the top of
    // the path and once from the root, such as $cwind().$name and $root.$cwind().$name.
    for (const std::string& named : {std::string(container) + "().$name", "$root." + std::string(container) + "().$name"}) {
      str255 s;
      value(named.c_str(), kCharacter).getchar(s, 0);
      EXPECT_EQ(std::string(s.view()), "") << named;
    }
  }
}

}  // namespace

namespace {

// The tasks the root names are bound each time a path runs: a chain
// through one that resolved while there was no such task, even twice (from
// the second time on a chain of plain items keeps what it resolved to), is
// the task's item once there is one, and plain again after. So for the
// current task, the active task and the built-in task.
TEST(ContextAttributes, TheCurrentTaskIsBoundEachTimeThePathRuns) {
  // Stands in for the service that makes task items. It notes the task it was asked about and
  // returns an item of a kind of its own, so a bound result can be told from a plain one.
  struct taskitems : shellclassservice {
    tqitemref* maketaskitem(appinst* task, tqitemref* parent, short attnum) override {
      asked = task;
      return new tqitemref(tqitemref::kTaskopenItem, parent, attnum, nullptr, nullptr);
    }
    appinst* asked = nullptr;
  } service;
  shellclassservice* previous = setshellclassservice(&service);
  // These three belong to the thread or the program and not to the test, so they are saved here
  // and restored at the end.
  superinst* const before = threadGMvars::current().curtask;
  appinst* const activebefore = appinst::activetask;
  appinst* const builtinbefore = appinst::builtintask;

  const struct {
    const char* text;
    short anum;
    std::function<void(appinst*)> make;  // makes the task the one named
  } named[] = {
      {"$thistask", 79, [](appinst* task) { threadGMvars::current().curtask = task; }},
      {"$root.$activetask", 80, [](appinst* task) { appinst::activetask = task; }},
      {"$root.$builtintask", 83, [](appinst* task) { appinst::builtintask = task; }},
  };
  appinst task;
  for (const auto& n : named) {
    SCOPED_TRACE(n.text);
    locptype loc;
    tqitemref* chain = nullptr;
    int32_t end = static_cast<int32_t>(std::strlen(n.text));
    int32_t errstart = 0, errend = 0;
    ASSERT_EQ(tqitemref::setfromfullname(nullptr, chain, loc, kCsetNative, reinterpret_cast<const uchar*>(n.text), 0,
                                         end, nullptr, errstart, errend, 0),
              0);
    ASSERT_NE(chain, nullptr);
    // Resolves the same chain afresh, copies out what the checks need and deletes the result
    // before returning. -1 stands for an item that is not there.
    auto kindnow = [&](short& anum, short& parentkind) {
      tqitemref* out = nullptr;
      short error = 0;
      str255 errtext;
      EXPECT_TRUE(chain->resolve(loc, out, error, errtext));
      const short kind = out != nullptr ? out->kind() : -1;
      anum = out != nullptr ? out->anum() : -1;
      parentkind = out != nullptr && out->validparent() != nullptr ? out->validparent()->kind() : -1;
      delete out;
      return kind;
    };
    short anum = 0, parentkind = 0;
    // Two steps without a task come first, because from the second on a chain may keep what it
    // resolved to. The third must still find the task, and the fourth must let go of it again.
    const struct {
      appinst* task;
      short kind;
    } steps[] = {{nullptr, tqitemref::kPlainItem},
                 {nullptr, tqitemref::kPlainItem},
                 {&task, tqitemref::kTaskopenItem},
                 {nullptr, tqitemref::kPlainItem}};
    for (const auto& step : steps) {
      // All three places are emptied before one is filled, so a path that looked at another task's
      // place would come out plain and fail the third step.
      threadGMvars::current().curtask = nullptr;
      appinst::activetask = nullptr;
      appinst::builtintask = nullptr;
      n.make(step.task);
      service.asked = nullptr;
      EXPECT_EQ(kindnow(anum, parentkind), step.kind);
      EXPECT_EQ(anum, n.anum);
      // $thistask is written without $root, yet its item also hangs from a root.
      EXPECT_EQ(parentkind, tqiRoot::kRootKind);
      // Null in the steps without a task, and the very task given in the third. The field is
      // cleared before each resolution, so an earlier answer cannot pass for a new one.
      EXPECT_EQ(service.asked, step.task);
    }
    delete chain;
  }

  // The last step leaves the places empty, and the values found at the start go back before the
  // local task and service end.
  threadGMvars::current().curtask = before;
  appinst::activetask = activebefore;
  appinst::builtintask = builtinbefore;
  setshellclassservice(previous);
}

}  // namespace
