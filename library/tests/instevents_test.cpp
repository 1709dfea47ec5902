// Events of instances: the event methods found along an instance's levels
// (the nearest level's method wins, empty methods are passed over, event
// codes gathered from every level), the order of a field's handlers, and
// events sent through the enter-data wait reaching the handler methods.

#include <string>

#include "core/util/sets.h"
#include "engine/edwc.h"
#include "engine/method/instfmt.h"
#include "library/instevents.h"
#include "library/tests/instfieldfixture.h"
#include "core/util/fldfnxn.h"
#include "library/tqiappfmt.h"
#include "library/tqiappinst.h"

namespace libtest {
namespace {

class InstEvents : public InstFixture {
 protected:
  void SetUp() override {
    InstFixture::SetUp();
    threelevels(base, mid, leaf);
    addvar(base, 121, "hb");
    addvar(mid, 121, "hm");
  }
  // Sends event code to the instance through an enter-data wait.
  static void sendevent(appinst* inst, int32_t code, short objno = 0) {
    (new tqcEdwc(code, inst, objno, nullptr, 0))->exec();
  }
  // A method of a name with no lines.
  static void emptymethod(const fmtref& cls, short group, const char* name) {
    instfmt view(cls);
    const short n = view.findempty(group);
    ASSERT_GE(n, 0);
    view.setsqnum(group, n);
    ASSERT_EQ(view.setseqnname(str255(name, kCsetNative)), 0);
  }

  fmtref base, mid, leaf;
};

TEST_F(InstEvents, AnEventReachesTheNearestLevelsHandler) {
  // Which classes of a chain have an $event method, and which class
  // variable the event raises: the handler of the nearest level runs, and
  // only it.
  struct {
    const char* name;
    bool inBase, inMid, inLeaf;
    double hb, hm, hl;
  } const cases[] = {
      {"only the top superclass", true, false, false, 1, 0, 0},
      {"the middle overrides", true, true, false, 0, 1, 0},
      {"the class itself overrides", true, true, true, 0, 0, 1},
      {"none", false, false, false, 0, 0, 0},
  };
  int k = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string n = std::to_string(++k);
    const fmtref b = addclass("b" + n, kFmtObject);
    const fmtref m = addclass("m" + n, kFmtObject, "b" + n);
    const fmtref l = addclass("l" + n, kFmtObject, "m" + n);
    addvar(b, 121, "hb");
    addvar(m, 121, "hm");
    addvar(l, 121, "hl");
    if (c.inBase) method(b, "$event", "on event 5\nSet hb to hb+1");
    if (c.inMid) method(m, "$event", "on event 5\nSet hm to hm+1");
    if (c.inLeaf) method(l, "$event", "on event 5\nSet hl to hl+1");
    appinst* inst = new appinst(l, nullptr, nullptr, 0, nullptr);
    sendevent(inst, 5);
    EXPECT_EQ(classnum(b, "hb"), c.hb);
    EXPECT_EQ(classnum(m, "hm"), c.hm);
    EXPECT_EQ(classnum(l, "hl"), c.hl);
    // An event the handler does not test for runs none of its lines.
    sendevent(inst, 6);
    EXPECT_EQ(classnum(b, "hb") + classnum(m, "hm") + classnum(l, "hl"), c.hb + c.hm + c.hl);
    EXPECT_EQ(threadGMvars::current().errcode, 0);
  }
}

TEST_F(InstEvents, TheHandlerRunsInItsLevelWithTheInstanceVariables) {
  addvar(base, 126, "count");
  method(base, "$event", "on event 5\nSet count to count+1");
  appinst* inst = new appinst(leaf, nullptr, nullptr, 0, nullptr);
  superinst* baselevel = inst->getsuperinst(short{2});
  sendevent(inst, 5);
  sendevent(inst, 5);
  EXPECT_EQ(num(instval(baselevel, "count")), 2);
  // A closed instance is no recipient: nothing runs, nothing fails.
  appinst* other = new appinst(leaf, nullptr, nullptr, 0, nullptr);
  auto* event = new tqcEdwc(5, other, 0, nullptr, 0);
  other->forceclose(0);
  event->exec();
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

TEST_F(InstEvents, EventMethodsAlongTheLevels) {
  method(base, "$event", "on event 4\nSet hb to 1\non event 6,7\nSet hb to 2");
  method(mid, "$event", "on event 9\nSet hm to 1");
  emptymethod(leaf, 0, "$event");
  appinst* inst = new appinst(leaf, nullptr, nullptr, 0, nullptr);
  // The leaf's method has no lines: the middle level's is the first.
  seqpt where;
  ASSERT_TRUE(inst->getEventMethod(0, 300, where, nullptr));
  EXPECT_EQ(where.level, inst->getnext());
  EXPECT_EQ(where.cls, mid.cls);
  EXPECT_EQ(where.group, 0);
  EXPECT_EQ(where.method, instfmt(mid).findattribno(0, 300, 0, nullptr));
  // With codes, every level's codes are gathered; the place stays the first.
  set255 codes;
  codes += 50;  // emptied first
  ASSERT_TRUE(inst->getEventMethod(0, 300, where, &codes));
  EXPECT_EQ(where.level, inst->getnext());
  for (short code : {4, 6, 7, 9}) EXPECT_TRUE(codes & code) << code;
  for (short code : {5, 8, 50}) EXPECT_FALSE(codes & code) << code;
  // The method pointer adds its own method's codes only.
  codes += 50;
  where.getfccodeset(codes, 1);
  EXPECT_TRUE(codes & 9);
  for (short code : {4, 6, 50}) EXPECT_FALSE(codes & code) << code;
  seqpt{}.getfccodeset(codes, 0);  // an empty pointer adds nothing
  EXPECT_FALSE(codes & 4);
  // hascustom sees the empty method unless asked for lines.
  EXPECT_TRUE(inst->hascustom(0, 300, 0));
  EXPECT_FALSE(inst->getEventMethod(0, 302, where, nullptr));
  // Asked at a level below, the levels above it are not searched.
  appinst* baseonly = new appinst(base, nullptr, nullptr, 0, nullptr);
  ASSERT_TRUE(baseonly->getEventMethod(0, 300, where, nullptr));
  EXPECT_EQ(where.level, baseonly);
}

// Window classes with fields: a field's own event method comes first, then
// the class's method for the events of its fields.
class InstFieldEvents : public InstFieldFixture {
 protected:
  void SetUp() override {
    InstFieldFixture::SetUp();
    win = addclass("form", kFmtWindow);
    setfields(win, {"ok", "cancel"});
    addvar(win, 121, "order");
  }

  fmtref win;
};

TEST_F(InstFieldEvents, AFieldsHandlerComesBeforeTheClasssHandler) {
  fieldmethod(win, 1, "$event", "on event 5\nSet order to order*10+1\nend event handling (pass on)");
  method(win, "$fieldevents", "on event 5\nSet order to order*10+2");
  appinst* inst = new appinst(win, nullptr, nullptr, 0, nullptr);
  // The walk itself: field 1's method, the class's, then nothing.
  short state = 0;
  superinst* level = nullptr;
  fmtref cls;
  short field = -1, group = -1, m = -1, attnum = 0;
  ASSERT_TRUE(inst->getEventHandler(5, 1, level, cls, field, group, m, attnum, state));
  EXPECT_EQ(level, inst);
  EXPECT_EQ(field, 1);
  EXPECT_EQ(group, 1);
  EXPECT_EQ(attnum, 300);
  EXPECT_EQ(state, 1);
  ASSERT_TRUE(inst->getEventHandler(5, 1, level, cls, field, group, m, attnum, state));
  EXPECT_EQ(field, 0);
  EXPECT_EQ(group, 0);
  EXPECT_EQ(attnum, 301);
  EXPECT_EQ(state, tqcEdwc::kLastLevel);
  EXPECT_FALSE(inst->getEventHandler(5, 1, level, cls, field, group, m, attnum, state));
  // The instance itself (field 0) has one step: its own event method.
  state = 0;
  EXPECT_FALSE(inst->getEventHandler(5, 0, level, cls, field, group, m, attnum, state));
  EXPECT_EQ(state, tqcEdwc::kLastLevel);

  // Through the wait: the field's handler passes the event on, so both run
  // in that order; a field without a method of its own reaches the class's.
  (new tqcEdwc(5, inst, 1, nullptr, 0))->exec();
  EXPECT_EQ(classnum(win, "order"), 12);
  setclassnum(win, "order", 0);
  (new tqcEdwc(5, inst, 2, nullptr, 0))->exec();
  EXPECT_EQ(classnum(win, "order"), 2);
  EXPECT_EQ(threadGMvars::current().errcode, 0);
}

TEST_F(InstFieldEvents, TheWaitsRecipientIsTheInstanceItem) {
  appinst* inst = new appinst(win, nullptr, nullptr, 0, nullptr);
  tqcEdwc event(5, inst, 0, nullptr, 0);
  uchar flag = 0;
  tqitemref* item = event.getRecipient(inst->getloc(), flag);
  ASSERT_NE(item, nullptr);
  superinst* named = nullptr;
  ASSERT_TRUE(item->hascustomatt(&named, nullptr, 0));
  EXPECT_EQ(named, inst);
  // Objects of an instance wait for the window layer: none.
  tqcEdwc forfield(5, inst, 1, nullptr, 0);
  EXPECT_EQ(forfield.getRecipient(inst->getloc(), flag), nullptr);

  // An instance given a notation item of its own is named by a copy of it.
  tqitemref* given = tqiAppfmt::make(inst->getloc(), win, kFmtWindow, nullptr, 0);
  inst->setnotation(given, 0);
  ASSERT_NE(inst->getnotation(), nullptr);
  EXPECT_NE(inst->getnotation(), given) << "a copy unless adopted";
  inst->setnotation(given, 1);
  EXPECT_EQ(inst->getnotation(), given);
  tqcEdwc again(5, inst, 0, nullptr, 0);
  tqitemref* copy = again.getRecipient(inst->getloc(), flag);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, given);
  EXPECT_EQ(copy->kind(), tqitemref::kAppfmtItem);
  // A field reference replaces the item only when asked to.
  fldfnxn none;
  inst->setnotation(none, 0);
  EXPECT_EQ(inst->getnotation(), given);
  inst->setnotation(none, 1);
  EXPECT_EQ(inst->getnotation(), nullptr);
}

}  // namespace
}  // namespace libtest
