// Remote forms over a real library, without a socket: the rows their
// methods write into the reply of the message that runs them (messages,
// addresses, forms to open, switch to or close, property and redraw rows),
// what they refuse outside a message, the instance variables that go back
// (tracked changes, or those methods name), the forms array, and the class
// row the forms of one class share in runtime mode.

#include <memory>
#include <string>
#include <vector>

#include "app/qappn.h"
#include "app/tests/rootfixture.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "engine/edwc.h"
#include "engine/notation/valpass.h"
#include "engine/tstack.h"
#include "fields/fieldstyles.h"
#include "library/appfmt.h"
#include "library/appstore.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "server/formcache.h"
#include "server/rform.h"
#include "server/rtask.h"
#include "server/rtaskfmt.h"
#include "server/wirelist.h"

namespace {

class RemoteForms : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("rtF", kCsetNative), kFmtRemoteTask, rt), 0);
    ASSERT_EQ(classdir(host.get()).insert(str255("rfA", kCsetNative), kFmtRemoteForm, fa), 0);
    ASSERT_EQ(classdir(host.get()).insert(str255("rfB", kCsetNative), kFmtRemoteForm, fb), 0);
    addvar(host.get(), fa, 126, "iv1", kNumber);
    addvar(host.get(), fa, 126, "iv2", kCharacter);
    addvar(host.get(), fa, 126, "lst", kList);
  }
  void TearDown() override {
    if (task && superinst::isvalid(task, taskid)) task->close(1, 0, 0);
    rootfx::TearDown();
  }
  // The task, sending explicitly or tracking changes.
  void opentask(bool tracking) {
    if (tracking) {
      short err = 0;
      rtaskfmt fmt(fmtref{host.get(), rt}, &err);
      ASSERT_EQ(err, 0);
      fmt.setHeadAttribLong(kTaskHeadAutoSend, 1);
      ASSERT_EQ(fmt.save(1), 0);
    }
    ASSERT_EQ(rtaskinst::open(nullptr, fmtref{host.get(), rt}, nullptr, &task, nullptr, 0, 0, 0), 0);
    taskid = task->ident();
  }
  rforminst* openform(int32_t cls, lsttype* reply = nullptr) {
    rforminst* f = nullptr;
    EXPECT_EQ(rforminst::open(task, fmtref{host.get(), cls}, nullptr, f, reply), 0);
    return f;
  }
  // Calls a method of the form by name as a client would, the rows its
  // methods write going into reply.
  bool call(rforminst* form, const char* method, lsttype* reply, int32_t target = 77) {
    std::unique_ptr<lsttype> c(wire::newlist(4));
    const int32_t r = wire::addrow(c.get(), target);
    wire::settext(c.get(), r, 2, method);
    std::unique_ptr<lsttype> returned(wire::newlist(2));
    return form->sendMethod(c.get(), 0, returned.get(), reply);
  }
  // Adds a field named name to form class fa, its ident 40 more than its
  // number, and saves the class: the field's number (0: not added).
  short addformfield(const char* name) {
    classholder cls(fmtref{host.get(), fa});
    const short n = cls.get() != nullptr ? cls->insertfld(0) : short{0};
    if (n <= 0) return 0;
    cls->setfldname(n, str255(name, kCsetNative));
    cls->setfldident(n, 40 + n);
    return tqappfileStd::openstore(host.get())->save(fa, nullptr) == 0 ? n : short{0};
  }
  // The rows of a kind in a reply.
  static std::vector<int32_t> rows(lsttype* reply, int32_t kind) {
    std::vector<int32_t> out;
    for (int32_t i = 1; i <= reply->linecnt(); ++i)
      if (wire::kind(reply, i) == kind) out.push_back(i);
    return out;
  }

  int32_t rt = 0, fa = 0, fb = 0;
  rtaskinst* task = nullptr;
  int32_t taskid = 0;
};

TEST_F(RemoteForms, MethodsWriteTheirRowsIntoTheReplyOfTheMessage) {
  storetext(host.get(), fa, 0, 0, "$rows",
            "set n to $cinst.$showmessage('first','second')\n"
            "set n to $cinst.$openurl(concat('a',chr(34),'b',chr(9)),'frame')\n"
            "set n to $cinst.$redraw()\n"
            "set n to $cinst.$backcolor.$assign(7)",
            {{"n", kNumber}}, 0);
  // The task's methods, called by the client through the form.
  storetext(host.get(), rt, 0, 0, "$open", "set n to $cinst.$openform('rfB')", {{"n", kNumber}}, 0);
  opentask(false);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  std::unique_ptr<lsttype> reply(wire::newlist());
  task->eventForm = form;
  ASSERT_TRUE(call(form, "$rows", reply.get()));
  ASSERT_TRUE(call(form, "$open", reply.get(), 79));
  task->addFormRowsToResult(form, reply.get());
  ASSERT_EQ(rows(reply.get(), eTWEXparamShowMessage).size(), 1u);
  const int32_t m = rows(reply.get(), eTWEXparamShowMessage)[0];
  EXPECT_EQ(wire::text(reply.get(), m, 2), "first");
  EXPECT_EQ(wire::text(reply.get(), m, 3), "second");
  ASSERT_EQ(rows(reply.get(), kParmURL).size(), 1u);
  const int32_t u = rows(reply.get(), kParmURL)[0];
  EXPECT_EQ(wire::text(reply.get(), u, 2), "a%22b%09") << "quotes and control characters are escaped";
  EXPECT_EQ(wire::text(reply.get(), u, 3), "frame");
  ASSERT_EQ(rows(reply.get(), kParmRedraw).size(), 1u);
  const int32_t d = rows(reply.get(), kParmRedraw)[0];
  EXPECT_EQ(wire::getlong(reply.get(), d, 2), form->formident);
  EXPECT_EQ(wire::getlong(reply.get(), d, 3), 0) << "the form itself";
  EXPECT_EQ(wire::getlong(reply.get(), d, 4), 1) << "a redraw without parameters";
  EXPECT_EQ(wire::text(reply.get(), d, 5), "");
  ASSERT_EQ(rows(reply.get(), kParmProperty).size(), 1u);
  EXPECT_EQ(wire::getlong(reply.get(), rows(reply.get(), kParmProperty)[0], 5), 7);
  ASSERT_EQ(rows(reply.get(), kParmOpenForm).size(), 1u) << "the task's $openform always opens";
  EXPECT_EQ(wire::text(reply.get(), rows(reply.get(), kParmOpenForm)[0], 2), "rfB");

  // A second message with one text sends the second text of the first
  // again.
  storetext(host.get(), fa, 0, 1, "$again", "set n to $cinst.$showmessage('next')", {{"n", kNumber}}, 0);
  std::unique_ptr<lsttype> next(wire::newlist());
  ASSERT_TRUE(call(form, "$again", next.get()));
  task->addFormRowsToResult(form, next.get());
  ASSERT_EQ(rows(next.get(), eTWEXparamShowMessage).size(), 1u);
  EXPECT_EQ(wire::text(next.get(), rows(next.get(), eTWEXparamShowMessage)[0], 3), "second");
}

TEST_F(RemoteForms, OutsideAMessageTheRowsAreRefusedWithTheirError) {
  storetext(host.get(), fa, 0, 0, "$late",
            "set #ERRCODE to 0\nset n to $cinst.$showmessage('x')\nset iv1 to #ERRCODE", {{"n", kNumber}}, 0);
  opentask(false);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(call(form, "$late", nullptr));
  fldval v;
  crbtype* row = form->getivars();
  ASSERT_NE(row, nullptr);
  row->getfval(1, 127, 255, v);
  EXPECT_EQ(v.getlong(), kErrNotInMessage);
}

TEST_F(RemoteForms, ChangingToAnOpenFormSwitchesToItUnlessItIsClosing) {
  storetext(host.get(), rt, 0, 0, "$change", "set n to $cinst.$changeform('rfB')", {{"n", kNumber}}, 0);
  storetext(host.get(), rt, 0, 1, "$closeb", "set n to $cinst.$closeform('rfB')", {{"n", kNumber}}, 0);
  opentask(false);
  rforminst* a = openform(fa);
  rforminst* b = openform(fb);
  ASSERT_TRUE(a && b);
  const int32_t bident = b->formident;
  task->eventForm = a;
  std::unique_ptr<lsttype> reply(wire::newlist());
  ASSERT_TRUE(call(a, "$change", reply.get(), 79));
  task->addFormRowsToResult(a, reply.get());
  ASSERT_EQ(rows(reply.get(), kParmSwitchForm).size(), 1u);
  EXPECT_EQ(wire::getlong(reply.get(), rows(reply.get(), kParmSwitchForm)[0], 2), bident);

  // Marked for closing, the form is not switched to: the class is changed
  // to, and the marked form closes with the same reply.
  std::unique_ptr<lsttype> second(wire::newlist());
  ASSERT_TRUE(call(a, "$closeb", second.get(), 79));
  ASSERT_TRUE(call(a, "$change", second.get(), 79));
  task->addFormRowsToResult(a, second.get());
  EXPECT_TRUE(rows(second.get(), kParmSwitchForm).empty());
  ASSERT_EQ(rows(second.get(), kParmChangeForm).size(), 1u);
  ASSERT_EQ(rows(second.get(), kParmCloseForm).size(), 1u);
  EXPECT_EQ(wire::getlong(second.get(), rows(second.get(), kParmCloseForm)[0], 2), bident);
  EXPECT_EQ(task->findForm(bident, false), nullptr);
}

TEST_F(RemoteForms, TrackingSendsOnlyWhatMethodsChanged) {
  storetext(host.get(), fa, 0, 0, "$touch", "set iv2 to 'changed'", {}, 0);
  storetext(host.get(), fa, 0, 1, "$nothing", "set #1 to 1", {}, 0);
  opentask(true);
  ASSERT_FALSE(task->explicitSending);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  std::unique_ptr<lsttype> reply(wire::newlist());
  ASSERT_TRUE(call(form, "$touch", reply.get()));
  task->addInstVarsToResult(form, reply.get(), nullptr);
  std::vector<int32_t> sent = rows(reply.get(), eTWEXparamVarValue);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(wire::getlong(reply.get(), sent[0], 3), 2) << "iv2 only";
  EXPECT_EQ(wire::text(reply.get(), sent[0], 4), "changed");
  EXPECT_TRUE(rows(reply.get(), eTWEXparamInstVars).empty());

  std::unique_ptr<lsttype> quiet(wire::newlist());
  ASSERT_TRUE(call(form, "$nothing", quiet.get()));
  task->addInstVarsToResult(form, quiet.get(), nullptr);
  EXPECT_TRUE(rows(quiet.get(), eTWEXparamVarValue).empty()) << "nothing changed since the last reply";

  // A list whose lines change is sent whole; touched again the same way
  // (another line added) it goes again.
  storetext(host.get(), fa, 0, 2, "$fill",
            "set r to lst.$cols.$add('name',kCharacter,kSimplechar,20)\nset r to lst.$add('a')", {{"r", kNumber}},
            0);
  storetext(host.get(), fa, 0, 3, "$more", "set r to lst.$add('b')", {{"r", kNumber}}, 0);
  for (const char* method : {"$fill", "$more"}) {
    std::unique_ptr<lsttype> listed(wire::newlist());
    ASSERT_TRUE(call(form, method, listed.get()));
    task->addInstVarsToResult(form, listed.get(), nullptr);
    sent = rows(listed.get(), eTWEXparamVarValue);
    ASSERT_EQ(sent.size(), 1u) << method;
    EXPECT_EQ(wire::getlong(listed.get(), sent[0], 3), 3) << method;
  }

  // A value the client assigns does not come back with the reply.
  fldval v;
  v.setlong(5);
  ASSERT_TRUE(form->setInstVar(1, v));
  std::unique_ptr<lsttype> after(wire::newlist());
  task->addInstVarsToResult(form, after.get(), nullptr);
  EXPECT_TRUE(rows(after.get(), eTWEXparamVarValue).empty())
      << (rows(after.get(), eTWEXparamVarValue).empty() ? 0 : wire::getlong(after.get(), rows(after.get(), eTWEXparamVarValue)[0], 3));
}

// The data a tracking task sends carries object variables empty, and the
// form keeps its own objects: the same instances, none destructed.
TEST_F(RemoteForms, TrackedDataLeavesObjectVariablesTheirOwnInstances) {
  int32_t thing = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Thing", kCsetNative), kFmtObject, thing), 0);
  addvar(host.get(), thing, 121, "gone", kNumber);
  addvar(host.get(), thing, 126, "n", kNumber);
  storetext(host.get(), thing, 0, 0, "$destruct", "set gone to gone+1");
  storetext(host.get(), thing, 0, 1, "$bump", "set n to n+1\nReturn n");
  addvar(host.get(), fa, 126, "o", kObject);
  addvar(host.get(), fa, 126, "got", kNumber);
  storetext(host.get(), fa, 0, 0, "$make", "set o to $clib.$classes.Thing.$new()\nset got to o.$bump()", {}, 0);
  storetext(host.get(), fa, 0, 1, "$again", "set got to o.$bump()", {}, 0);
  opentask(true);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  std::unique_ptr<lsttype> made(wire::newlist());
  ASSERT_TRUE(call(form, "$make", made.get()));
  const auto instanceof = [&] {
    fldval* slot = nullptr;
    form->getivars()->getfvalp(4, slot, 0);
    return slot ? slot->getobjectinst() : nullptr;
  };
  objectinst* before = instanceof();
  ASSERT_NE(before, nullptr);
  for (int round = 0; round < 2; ++round) {
    std::unique_ptr<lsttype> reply(wire::newlist());
    task->addFormInstVars(form, reply.get());
    ASSERT_EQ(rows(reply.get(), eTWEXparamInstVars).size(), 1u);
    EXPECT_EQ(instanceof(), before) << round;
    fldval gone = classvalue(thing, 1);
    EXPECT_TRUE(gone.isempty() || gone.getlong() == 0) << round;
  }
  // The object keeps its state: its counter goes on from where it was.
  std::unique_ptr<lsttype> again(wire::newlist());
  ASSERT_TRUE(call(form, "$again", again.get()));
  fldval got;
  form->getivars()->getfval(5, 127, 255, got);
  EXPECT_EQ(got.getlong(), 2);
}

// A client gives an item reference variable notation text: the path, its
// attributes given by number named again, becomes the item it names; any
// other text is assigned as it stands.
TEST_F(RemoteForms, ClientNotationTextBecomesAnItemReference) {
  addvar(host.get(), fa, 126, "ref", kItemref);
  storetext(host.get(), fa, 0, 0, "$show", "set iv2 to ref.$name", {}, 0);
  opentask(true);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  constexpr int32_t kRef = 4;
  for (const char* text : {"$clientnotation.$clib.$classes.rfB", "$clientnotation.$clib.[113].rfB"}) {
    fldval v;
    v.setchar(str255(text, kCsetNative), 0);
    ASSERT_TRUE(form->setInstVar(kRef, v)) << text;
    fldval held;
    form->getivars()->getfval(kRef, 127, 255, held, 1);
    EXPECT_EQ(held.gettype(), kItemref) << text;
    std::unique_ptr<lsttype> reply(wire::newlist());
    ASSERT_TRUE(call(form, "$show", reply.get())) << text;
    fldval name;
    form->getivars()->getfval(2, 127, 255, name);
    EXPECT_EQ(libtest::textval(name), "rfB") << text;
  }
  fldval plain, out;
  plain.setchar(str255("$clib.$classes.rfB", kCsetNative), 0);
  EXPECT_EQ(rtaskinst::setClientNotation(form->getloc(), &plain, &out), 0);
  fldval gone;
  gone.setchar(str255("$clientnotation.$nosuchroot.[113]", kCsetNative), 0);
  EXPECT_EQ(rtaskinst::setClientNotation(form->getloc(), &gone, &out), 1);
  EXPECT_EQ(out.gettype(), kCharacter);
  EXPECT_EQ(libtest::textval(out), "$nosuchroot.$classes") << "the rebuilt text when it names nothing";
}

TEST_F(RemoteForms, ExplicitSendingSendsWhatMethodsNameElseTheWholeData) {
  storetext(host.get(), fa, 0, 0, "$named", "set iv2 to 'x'\nset iv1 to 3\nset #1 to $cinst.$senddata(iv2)", {}, 0);
  storetext(host.get(), fa, 0, 1, "$unnamed", "set iv1 to 4", {}, 0);
  opentask(false);
  ASSERT_TRUE(task->explicitSending);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  std::unique_ptr<lsttype> reply(wire::newlist());
  ASSERT_TRUE(call(form, "$named", reply.get()));
  task->addInstVarsToResult(form, reply.get(), nullptr);
  std::vector<int32_t> sent = rows(reply.get(), eTWEXparamVarValue);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(wire::getlong(reply.get(), sent[0], 3), 2);
  EXPECT_TRUE(rows(reply.get(), eTWEXparamInstVars).empty());

  std::unique_ptr<lsttype> whole(wire::newlist());
  ASSERT_TRUE(call(form, "$unnamed", whole.get()));
  task->addInstVarsToResult(form, whole.get(), nullptr);
  EXPECT_TRUE(rows(whole.get(), eTWEXparamVarValue).empty());
  ASSERT_EQ(rows(whole.get(), eTWEXparamInstVars).size(), 1u) << "a method that names nothing sends the whole data";
}

TEST_F(RemoteForms, FieldAssignmentsBecomePropertyRowsAndTheGroupWalksTheFields) {
  {
    classholder cls(fmtref{host.get(), fa});
    ASSERT_NE(cls.get(), nullptr);
    for (const char* name : {"f1", "f2"}) {
      const short n = cls->insertfld(0);
      ASSERT_GT(n, 0);
      cls->setfldname(n, str255(name, kCsetNative));
      cls->setfldident(n, 40 + n);
    }
    ASSERT_EQ(tqappfileStd::openstore(host.get())->save(fa, nullptr), 0);
  }
  storetext(host.get(), fa, 0, 0, "$props",
            "set n to $cinst.$objs.f2.$textcolor.$assign(9)\n"
            "set iv2 to concat($cinst.$objs.$first().$name,',',$cinst.$objs.$next($cinst.$objs.f1).$name,',',"
            "$cinst.$objs.f2.$ident,',',$cinst.$objs.f2.$order.$canassign)\n"
            "set iv1 to $cinst.$objs.$next($cinst.$objs.f2)",
            {{"n", kNumber}}, 0);
  opentask(false);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  std::unique_ptr<lsttype> reply(wire::newlist());
  ASSERT_TRUE(call(form, "$props", reply.get()));
  std::vector<int32_t> props = rows(reply.get(), kParmProperty);
  ASSERT_EQ(props.size(), 1u);
  EXPECT_EQ(wire::getlong(reply.get(), props[0], 3), 2) << "field 2";
  EXPECT_EQ(wire::getlong(reply.get(), props[0], 5), 9);
  fldval v;
  form->getivars()->getfval(2, 127, 255, v);
  EXPECT_EQ(libtest::textval(v), "f1,f2,42,0") << "first, next, ident; $order cannot be assigned";
  form->getivars()->getfval(1, 127, 255, v);
  EXPECT_EQ(v.getlong(), 0) << "nothing after the last field";
}

// A field's method, called by name, runs as the method of its field: the
// method's object is the field's item.
TEST_F(RemoteForms, AFieldsMethodNamesItsField) {
  const short field = addformfield("f1");
  ASSERT_GT(field, 0);
  storetext(host.get(), fa, field, 0, "$who", "Return concat($methodfield.$name,'/',$methodfield.$ident)", {}, 0);
  storetext(host.get(), fa, 0, 0, "$ask", "set iv2 to $cinst.$objs.f1.$who()", {}, 0);
  opentask(false);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  std::unique_ptr<lsttype> reply(wire::newlist());
  ASSERT_TRUE(call(form, "$ask", reply.get()));
  fldval v;
  form->getivars()->getfval(2, 127, 255, v);
  EXPECT_EQ(libtest::textval(v), "f1/" + std::to_string(40 + field));
}

// The item an event or a method names an object of the form by: the
// form's own for object 0, its field's for a field's number, none for a
// number below 1, as for the objects of every other kind of instance.
TEST_F(RemoteForms, AnObjectNumberBelowOneNamesNoFieldOfTheForm) {
  const short field = addformfield("f1");
  ASSERT_GT(field, 0);
  opentask(false);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  const locptype loc = form->getloc();
  const struct {
    short objno;
    bool named;        // an item is made
    const char* name;  // the name of the field it names (null: the form's own item)
  } cases[] = {{0, true, nullptr}, {field, true, "f1"}, {-1, false, nullptr},
               {static_cast<short>(-field), false, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.objno);
    std::unique_ptr<tqitemref> item(edwcsvc().instnotation(form, c.objno, loc));
    ASSERT_EQ(item != nullptr, c.named);
    if (item == nullptr) continue;
    superinst* level = nullptr;
    EXPECT_TRUE(item->hascustomatt(&level));
    EXPECT_EQ(level, form);
    if (c.name == nullptr) continue;
    valpasstype vp(item.get(), loc, nullptr, valpasstype::kEmptyList);
    fldval name;
    ASSERT_TRUE(item->value(1, 0, 0, vp, name));
    EXPECT_EQ(libtest::textval(name), c.name);
  }
  EXPECT_EQ(std::unique_ptr<tqitemref>(form->getFieldNotation(0)), nullptr) << "0 is the form itself, no field";
}

TEST_F(RemoteForms, TheFormsArrayGrowsBy16To256AndIdentsCountOpenings) {
  opentask(false);
  rforminst* first = openform(fb);
  rforminst* second = openform(fb);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->formident, 0);
  EXPECT_EQ(second->formident, 257);
  first->close(1, 0, 0);
  rforminst* third = openform(fb);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->formident, 512) << "the freed slot 0 with counter 2";
  // Two forms are open; the 17th grows the array, the 257th is refused.
  for (int open = 2; open < 16; ++open) ASSERT_NE(openform(fb), nullptr) << open;
  EXPECT_EQ(task->forms.size(), 16u);
  ASSERT_NE(openform(fb), nullptr);
  EXPECT_EQ(task->forms.size(), 32u) << "the 17th form grows the array";
  for (int open = 17; open < 256; ++open) ASSERT_NE(openform(fb), nullptr) << open;
  rforminst* refused = nullptr;
  EXPECT_EQ(rforminst::open(task, fmtref{host.get(), fb}, nullptr, refused), kErrFormsFull);
  EXPECT_EQ(refused, nullptr);
  task->closeForms();
  EXPECT_EQ(task->formCounter, 0);
}

TEST_F(RemoteForms, InRuntimeModeTheFormsOfAClassShareOneClassRow) {
  // The shell's copy of the runtime-only flag.
  const uchar saved = app->rtonly;
  app->rtonly = 1;
  ASSERT_TRUE(cacheArrClass::enabled());
  opentask(false);
  rforminst* a = openform(fb);
  rforminst* b = openform(fb);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a->getfmtcrb(), nullptr);
  EXPECT_EQ(a->getfmtcrb(), b->getfmtcrb());
  cacheArrClass* entry = cacheArrClass::findCache(fmtref{host.get(), fb});
  ASSERT_NE(entry, nullptr);
  EXPECT_NE(entry->classRow(kCacheClassRow), nullptr);
  a->close(1, 0, 0);
  EXPECT_NE(entry->classRow(kCacheClassRow), nullptr) << "one form still uses it";
  b->close(1, 0, 0);
  EXPECT_EQ(cacheArrClass::findCache(fmtref{host.get(), fb}), nullptr) << "no reference is left";
  app->rtonly = saved;
}

// The root's clearing of the form cache empties every entry: the next form
// of a class makes its class row again, and a client is sent every piece.
TEST_F(RemoteForms, TheRootEmptiesTheFormCache) {
  const uchar saved = app->rtonly;
  app->rtonly = 1;
  opentask(false);
  rforminst* a = openform(fb);
  ASSERT_NE(a, nullptr);
  cacheArrClass* entry = cacheArrClass::findCache(fmtref{host.get(), fb});
  ASSERT_NE(entry, nullptr);
  ASSERT_NE(entry->classRow(kCacheClassRow), nullptr);
  EXPECT_EQ(run("set n to $root.$clearformcache()").n, 1);
  EXPECT_EQ(entry->classRow(kCacheClassRow), nullptr);
  rforminst* b = openform(fb);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b->getfmtcrb(), nullptr);
  EXPECT_NE(entry->classRow(kCacheClassRow), nullptr) << "made again";
  a->close(1, 0, 0);
  b->close(1, 0, 0);
  app->rtonly = saved;
}

TEST_F(RemoteForms, TheCacheTableGrowsByTenAndKeepsItsEntries) {
  // Classes are taken until the table has to grow.
  std::vector<cacheArrClass*> entries;
  const int32_t before = cacheArrClass::cacheArrAlloc();
  while (cacheArrClass::cacheArrAlloc() == before)
    entries.push_back(cacheArrClass::getCache(fmtref{host.get(), 5000 + static_cast<int32_t>(entries.size())}));
  EXPECT_EQ(cacheArrClass::cacheArrAlloc(), before + 10);
  const int32_t made = static_cast<int32_t>(entries.size());
  for (int32_t i = 0; i < made; ++i) {
    EXPECT_EQ(cacheArrClass::findCache(fmtref{host.get(), 5000 + i}), entries[static_cast<size_t>(i)]);
    EXPECT_EQ(entries[static_cast<size_t>(i)]->refcount(), 1);
  }
  // A client's dates that are the cache's own tell it its copy is current.
  cacheArrClass* e = cacheArrClass::getCache(fmtref{host.get(), fa});
  EXPECT_NE(e->compModDates(nullptr, kCacheClassData), 0) << "no dates: send";
  std::unique_ptr<lsttype> theirs(wire::newlist(0));
  theirs->dup(e->dates());
  EXPECT_EQ(e->compModDates(theirs.get(), kCacheClassData), 0);
  for (int32_t i = 0; i < made; ++i) cacheArrClass::freeCache(fmtref{host.get(), 5000 + i});
  cacheArrClass::freeCache(fmtref{host.get(), fa});
  cacheArrClass::freeCache(fmtref{host.get(), fa});
  EXPECT_EQ(cacheArrClass::findCache(fmtref{host.get(), fa}), nullptr) << "a count at 0 stays 0";
}

}  // namespace

namespace {

TEST_F(RemoteForms, APlatformOfTheFourGetsItsFifteenFontsAndAnotherNone) {
  fldval out;
  gGetFontTable(host.get(), 'W', out);
  lsttype* fonts = out.getlist(0, 1, 0);
  ASSERT_NE(fonts, nullptr);
  EXPECT_EQ(fonts->linecnt(), 15);
  EXPECT_FALSE(wire::text(fonts, 1, 1).empty());
  fldval untouched;
  untouched.setlong(7);
  gGetFontTable(host.get(), 'Z', untouched);
  EXPECT_EQ(untouched.getlong(), 7);
}

// A client's report of a method's error goes to the trace log: the error
// text, the method and its line, an empty line. A method the form's class
// does not have is refused and logs nothing.
TEST_F(RemoteForms, AClientMethodErrorIsWrittenToTheTraceLog) {
  storetext(host.get(), fa, 0, 1, "$check", "Return 1");
  opentask(false);
  rforminst* f = openform(fa);
  ASSERT_NE(f, nullptr);
  auto rowof = [](std::initializer_list<std::pair<short, std::string>> cells) {
    lsttype* l = wire::newlist(6);
    const int32_t r = wire::addrow(l, 0);
    for (const auto& [column, text] : cells) wire::settext(l, r, column, text);
    fldval v;
    v.setlist(l, 1, 0);
    return v;
  };
  fldval detail = rowof({{2, "the client's words"}});
  wire::setlong(detail.getlist(0, 1, 0), 1, 1, 100000 + kMsgNotInMessage);
  fldval unknown = rowof({{2, "$nosuch"}});
  const size_t before = traceLines().size();
  EXPECT_FALSE(f->showError(0, unknown, detail));
  EXPECT_EQ(traceLines().size(), before);

  fldval known = rowof({{2, "$check"}});
  wire::setlong(known.getlist(0, 1, 0), 1, 6, 3);
  EXPECT_TRUE(f->showError(0, known, detail));
  const std::vector<std::string> lines = traceLines();
  ASSERT_EQ(lines.size(), before + 3);
  str255 head;
  rstr(25170, head);
  EXPECT_EQ(lines[before].rfind(std::string(head.view()), 0), 0u) << lines[before];
  EXPECT_NE(lines[before + 1].find("rfA/"), std::string::npos) << lines[before + 1];
  EXPECT_NE(lines[before + 1].find("$check line 3"), std::string::npos) << lines[before + 1];
  EXPECT_EQ(lines[before + 2], "");
}

// While the development environment closes the forms it runs itself, a
// form of a task tied to a test window closes and another does not.
TEST_F(RemoteForms, ClosingForDesignTakesOnlyFormsOfATestWindowsTask) {
  opentask(false);
  rforminst* f = openform(fa);
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->canclose(0, nullptr, 0));
  rforminst::smClosingForDesign = true;
  EXPECT_FALSE(f->canclose(0, nullptr, 0));
  auto* window = new appinst(fmtref{}, nullptr, nullptr, kInstObject, nullptr);
  task->setTestWindow(window);
  EXPECT_TRUE(f->canclose(0, nullptr, 0));
  rforminst::smClosingForDesign = false;
  task->setTestWindow(nullptr);
  window->forceclose(0);
}

// Explicit sending of columns of a row variable: each recorded column
// alone, the lowest first at the top of the reply; a column the row lacks
// records nothing.
TEST_F(RemoteForms, ExplicitSendingOfColumnsSendsEachColumnAlone) {
  addvar(host.get(), fa, 126, "rw", kRow);
  storetext(host.get(), fa, 0, 0, "$cols", "set r to $cinst.$senddata(rw.C3,rw.C1,rw.C9)", {{"r", kNumber}}, 0);
  opentask(false);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  const short rw = 4;
  // The row the variable holds: three columns, "p", "q", "r".
  lsttype* row = wire::newlist(3);
  wire::addrow(row, 0);
  for (short c = 1; c <= 3; ++c) wire::settext(row, 1, c, std::string(1, static_cast<char>('o' + c)));
  row->setrow(1);
  fldval* slot = nullptr;
  form->getivars()->getfvalp(rw, slot, 1);
  ASSERT_NE(slot, nullptr);
  slot->setlist(row, 1, 1);
  std::unique_ptr<lsttype> reply(wire::newlist());
  ASSERT_TRUE(call(form, "$cols", reply.get()));
  task->addInstVarsToResult(form, reply.get(), nullptr);
  const std::vector<int32_t> sent = rows(reply.get(), eTWEXparamVarValue);
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(wire::getlong(reply.get(), sent[0], 3), 1 << 16 | rw);
  EXPECT_EQ(wire::text(reply.get(), sent[0], 4), "p");
  EXPECT_EQ(wire::getlong(reply.get(), sent[1], 3), 3 << 16 | rw);
  EXPECT_EQ(wire::text(reply.get(), sent[1], 4), "r");
  EXPECT_TRUE(rows(reply.get(), eTWEXparamInstVars).empty());
}

// With the switch on, tracked sending logs what it sends: the class, then
// each variable.
TEST_F(RemoteForms, TrackedSendingLogsWhatItSendsWhileSwitchedOn) {
  storetext(host.get(), fa, 0, 0, "$touch", "set iv2 to concat(iv2,'x')", {}, 0);
  opentask(true);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  bool (*before)() = gLogAutoSendData;
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    gLogAutoSendData = on ? +[] { return true; } : +[] { return false; };
    const size_t lines = traceLines().size();
    std::unique_ptr<lsttype> reply(wire::newlist());
    ASSERT_TRUE(call(form, "$touch", reply.get()));
    task->addInstVarsToResult(form, reply.get(), nullptr);
    ASSERT_EQ(rows(reply.get(), eTWEXparamVarValue).size(), 1u);
    const std::vector<std::string> log = traceLines();
    ASSERT_EQ(log.size(), lines + (on ? 2 : 0));
    if (!on) continue;
    EXPECT_NE(log[lines].find("rfA"), std::string::npos) << log[lines];
    EXPECT_NE(log[lines + 1].find("iv2"), std::string::npos) << log[lines + 1];
  }
  gLogAutoSendData = before;
}

// A row variable of a remote form keeps the columns its methods add, in
// either form of the call.
TEST_F(RemoteForms, ARowVariableKeepsTheColumnsItsMethodsAdd) {
  addvar(host.get(), fa, 126, "rw", kRow);
  storetext(host.get(), fa, 0, 0, "$fill",
            "do rw.$cols.$add('a',kCharacter,kSimplechar,10)\n"
            "set r to rw.$cols.$add('b',kInteger,0)\nset iv1 to rw.$colcount",
            {{"r", kNumber}}, 0);
  opentask(false);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  std::unique_ptr<lsttype> reply(wire::newlist());
  ASSERT_TRUE(call(form, "$fill", reply.get()));
  fldval* count = nullptr;
  form->getivars()->getfvalp(1, count, 1);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->getlong(), 2);
  fldval* rw = nullptr;
  form->getivars()->getfvalp(4, rw, 1);
  ASSERT_NE(rw, nullptr);
  lsttype* row = rw->getlist(0, 1, 0);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->colcnt(), 2);
}

// A form whose class's superclass lives in another library names the
// styles of the fields it inherits as its own library numbers them: by
// name, the superclass's "Shared" (1 there) becoming the form library's
// "Shared" (2 here).
TEST_F(RemoteForms, InheritedFieldsTakeTheirStylesByNameFromTheFormsLibrary) {
  auto base = make("base.lbs");
  ASSERT_EQ(gSTYloadStyleTable(base.get()), 1);
  ASSERT_EQ(gSTYloadStyleTable(host.get()), 1);
  int32_t line = 0;
  ASSERT_EQ(gSTYgetStyleTable(base.get())->addstyle(str255("Shared", kCsetNative), line, 0), 1);
  ASSERT_EQ(gSTYgetStyleTable(host.get())->addstyle(str255("Other", kCsetNative), line, 0), 1);
  ASSERT_EQ(gSTYgetStyleTable(host.get())->addstyle(str255("Shared", kCsetNative), line, 0), 1);
  int32_t rfbase = 0, rfsub = 0;
  ASSERT_EQ(classdir(base.get()).insert(str255("rfBase", kCsetNative), kFmtRemoteForm, rfbase), 0);
  {
    classholder c(fmtref{base.get(), rfbase});
    ASSERT_NE(c.get(), nullptr);
    lsttype* list = c->getfldcrb(1, 1);
    ASSERT_NE(list, nullptr);
    c->setfldident(1, 1001);
    short err = 0;
    auto* record = new crbtype(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    record->setlong(convrec::kObjFieldStyle, 1);
    fldval nested;
    nested.setcrbptr(record, 1);
    list->putcval(1, kFldColDefinition, nested);
    c->setalt(kFmtColFields);
    ASSERT_EQ(base->save(rfbase, nullptr), 0);
  }
  ASSERT_EQ(classdir(host.get()).insert(str255("rfSub", kCsetNative), kFmtRemoteForm, rfsub), 0);
  fldval super;
  super.setchar(str255("base.rfBase", kCsetNative), 0);
  ASSERT_EQ(classdir(host.get()).setinfo(rfsub, 9, super), 0);
  opentask(false);
  rforminst* form = openform(rfsub);
  ASSERT_NE(form, nullptr);
  short err = 0;
  appfmt fmt(form->getfmtcrb(), 0, host.get(), &err);
  ASSERT_EQ(err, 0);
  fldval* held = fmt.getfvalp(kFmtColFields, 0);
  lsttype* fields = held != nullptr ? held->getlist(0, 1, 0) : nullptr;
  ASSERT_NE(fields, nullptr);
  int found = 0;
  for (int32_t n = 1; n <= fields->linecnt(); ++n) {
    if ((static_cast<uint32_t>(wire::getlong(fields, n, kFldColInherited)) >> 16) != 1) continue;
    crbtype* def = convrec::definitionrow(fields, n, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(def, nullptr);
    EXPECT_EQ(def->getlong(convrec::kObjFieldStyle), 2);
    ++found;
  }
  EXPECT_EQ(found, 1) << fields->linecnt() << " fields";
  form->forceclose(0);
  base->close();
}

}  // namespace

// An instance's $ivars is the group of its own variables, which its
// methods count and walk (it answered nothing, so counted none).
TEST_F(RemoteForms, TheFormsInstanceVariablesAreAGroupItsMethodsCount) {
  storetext(host.get(), fa, 0, 0, "$count",
            "set iv1 to $cinst.$ivars.$count()\nset iv2 to $cinst.$ivars.$first().$name", {}, 0);
  opentask(false);
  rforminst* form = openform(fa);
  ASSERT_NE(form, nullptr);
  std::unique_ptr<lsttype> reply(wire::newlist());
  ASSERT_TRUE(call(form, "$count", reply.get()));
  fldval v;
  form->getivars()->getfval(1, 127, 255, v);
  EXPECT_EQ(v.getlong(), 3) << "iv1, iv2 and lst";
  form->getivars()->getfval(2, 127, 255, v);
  EXPECT_EQ(libtest::textval(v), "iv1");
}
