// The queued-event commands run from method text: which field events and
// blocks each command leaves on the stack, in order, for which field, with
// which key and value; their delivery to the field framework; and, without
// a field framework, the error instead of a silent loss.

#include <string>
#include <vector>

#include "core/iface/rtsvc.h"
#include "core/util/keys.h"
#include "engine/edvars.h"
#include "engine/method/handlers.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"
#include "engine/tqcfld.h"
#include "platform/keyboard.h"

namespace {

using namespace flowtest;

// Stand-ins for fields: the engine never looks inside one.
char gFieldStore[3];
tqfld* const kF1 = reinterpret_cast<tqfld*>(&gFieldStore[0]);
tqfld* const kF2 = reinterpret_cast<tqfld*>(&gFieldStore[1]);
tqfld* const kTabber = reinterpret_cast<tqfld*>(&gFieldStore[2]);  // hands its events to f2

std::string fieldname(tqfld* f) {
  if (f == kF1) return "f1";
  if (f == kF2) return "f2";
  if (f == kTabber) return "tabber";
  return "-";
}

// A field event as "code:field:key:value"; the key is its character, then S,
// O, C for the modifiers.
std::string describe(const tqcFld& e) {
  std::string key = std::to_string(e.key.character);
  if (e.key.isshift()) key += "S";
  if (e.key.isoption()) key += "O";
  if (e.key.iscontrol()) key += "C";
  return std::to_string(e.fccode) + ":" + fieldname(e.field) + ":" + key + ":" + std::to_string(e.value);
}

// A field framework with the fields f1, f2 and tabber.
class fakefields : public fieldeventservice {
 public:
  int16_t findfield(tqcSstack*, uchar plainName, const locptype&, const strxxx& name, tqfld*& field) override {
    const std::string n(name.view());
    asked.push_back((plainName ? "plain " : "path ") + n);
    field = n == "f1" ? kF1 : n == "f2" ? kF2 : n == "tabber" ? kTabber : nullptr;
    return 0;
  }
  tqfld* eventfield(tqfld* field) override { return field == kTabber ? kF2 : field; }
  int16_t send(tqcFld& event) override {
    delivered.push_back(describe(event));
    return 0;
  }
  std::vector<std::string> asked;
  std::vector<std::string> delivered;
};

class PostEvents : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    previousfields = setfieldeventservice(&fields);
  }
  void TearDown() override {
    setfieldeventservice(previousfields);
    FlowFixture::TearDown();
  }

  // Runs the text as method 1 and lists what it left on the main stack,
  // top first: "block" for a block of kind 4, else the field event. The
  // first block the command queued has ended the stack's run that met it.
  std::vector<std::string> queued(const std::string& text) {
    EXPECT_EQ(storetext(1, text), "") << text;
    EXPECT_EQ(run(1, false), 0) << text;
    std::vector<std::string> out;
    for (tqcmd* c = mainStack->top(); c != nullptr; c = c->next) {
      if (c->kind == kCmdBlock) {
        out.push_back(static_cast<tqcBlock*>(c)->blockcd == kBlockEndRun ? "block" : "other block");
      } else if (c->kind == kCmdFld) {
        auto* e = static_cast<tqcFld*>(c);
        EXPECT_TRUE(e->key.isqueued()) << describe(*e);
        out.push_back(describe(*e));
      } else {
        out.push_back("kind " + std::to_string(c->kind));
      }
    }
    return out;
  }

  fakefields fields;
  fieldeventservice* previousfields = nullptr;
};

using list = std::vector<std::string>;

TEST_F(PostEvents, EachCommandQueuesItsEventsBehindABlock) {
  const std::string shift = methodtext::optlabel(2743);
  const std::string control = methodtext::optlabel(2744);
  struct testcase {
    std::string text;
    list expected;
  };
  const testcase cases[] = {
      {"queue close event", {"31:-:0:9"}},
      {"queue escape key", {"21:-:32:0"}},
      {"queue enter key", {"21:-:29:0"}},
      {"queue tab key (" + shift + ")", {"21:-:27S:0", "block"}},
      {"queue set field {f1}", {"109:f1:0:3", "108:f1:0:0", "block"}},
      // A field that hands its tab handling on is replaced by the other.
      {"queue path set field {tabber}", {"109:f2:0:3", "108:f2:0:0", "block"}},
      // One item: making the field current and the click.
      {"queue click {f1}", {"109:f1:0:3", "block", "110:f1:0:0"}},
      {"queue double click (" + shift + "," + control + ") {f1(10,20)}",
       {"109:f1:0:3", "block", "112:f1:1SC:10", "112:f1:2S:20", "110:f1:0SC:0"}},
      {"queue path double click {f2(5)}", {"109:f2:0:3", "block", "112:f2:1:5", "110:f2:0:0", "111:f2:0:0"}},
      // A field not found is skipped: the click carries no field.
      {"queue click {nosuch}", {"110:-:0:0"}},
      {"queue scroll (up) {f1(3)}", {"109:f1:0:3", "block", "113:f1:19:3"}},
      {"queue scroll (right,by page) {f1}", {"109:f1:0:3", "block", "113:f1:22:1"}},
      {"queue path scroll (left) {f2(-2)}", {"109:f2:0:3", "block", "113:f2:17:-2"}},
  };
  for (const testcase& c : cases) {
    SCOPED_TRACE(c.text);
    mainStack->forceclear();
    EXPECT_EQ(queued(c.text), c.expected);
  }
  EXPECT_EQ(fields.asked, (list{"plain f1", "path tabber", "plain f1", "plain f1", "path f2", "plain nosuch",
                                "plain f1", "plain f1", "path f2"}));
}

// The escape and enter keys take their modifiers from the key of the
// application's enter-data variables (the main stack's, else the
// runtime's own), not from the keyboard.
TEST_F(PostEvents, EscapeAndEnterTakeTheModifiersOfTheEnterDataKey) {
  edvarstype vars;
  vars.key = makekey(65, 1, 0, 1);
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {{"queue escape key", "21:-:32SC:0"}, {"queue enter key", "21:-:29SC:0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    mainStack->push(new tqcEdvars(vars));
    EXPECT_EQ(queued(c.text), list{c.expected});
  }
  // Without enter-data variables the key has no modifiers.
  EXPECT_EQ(queued("queue escape key"), list{"21:-:32:0"});
  // With none on the stack, the runtime's own record is the one read.
  struct lender : rtservice {
    edvarstype own;
    edvarstype* ownedvars() override { return &own; }
  } runtime;
  runtime.own.key = makekey(65, 0, 1, 0);
  rtservice* const before = setrtservice(&runtime);
  EXPECT_EQ(queued("queue escape key"), list{"21:-:32O:0"});
  setrtservice(before);
}

TEST_F(PostEvents, RecordedKeysAreQueuedWithABlockAfterEachTab) {
  // Plain characters keep their character (a = 97, b = 98).
  EXPECT_EQ(queued("queue keys {a shift-tab b}"), (list{"21:-:97:0", "21:-:27S:0", "block", "21:-:98:0"}));
}

TEST_F(PostEvents, TheStackDeliversTheEventsAfterTheMethodAndTheBuiltInFrameworkRefuses) {
  EXPECT_EQ(queued("queue click {f1}\nset a to 1"), (list{"109:f1:0:3", "block", "110:f1:0:0"}));
  // The method ran to its end before any event ran.
  EXPECT_EQ(num("a"), 1);
  EXPECT_TRUE(fields.delivered.empty());
  // Each block ends one run of the stack.
  int32_t code = 0;
  str255 text;
  for (int i = 0; i < 3 && !mainStack->empty(); ++i) mainStack->exec1(nullptr, nullptr, code, text);
  EXPECT_TRUE(mainStack->empty());
  EXPECT_EQ(fields.delivered, (list{"109:f1:0:3", "110:f1:0:0"}));

  // Without a field framework the field cannot be found: the command says so.
  setfieldeventservice(nullptr);
  EXPECT_EQ(storetext(1, "queue set field {f1}\nset b to 1"), "");
  EXPECT_EQ(run(1, false), kErrCmdUnavailable);
  EXPECT_EQ(num("b"), 0);
  // And an event that reaches the stack cannot be delivered: it becomes the
  // thread's error instead of vanishing.
  mainStack->forceclear();
  threadGMvars::current().errcode = 0;
  EXPECT_EQ(queued("queue close event"), (list{"31:-:0:9"}));
  for (int i = 0; i < 2 && !mainStack->empty(); ++i) mainStack->exec1(nullptr, nullptr, code, text);
  EXPECT_EQ(threadGMvars::current().errcode, 100000 + kErrCmdUnavailable);
}

// An event made without a key takes the modifiers held at that moment; one
// made with a key keeps that key's.
TEST(FieldEventKey, AnEventWithoutAKeyTakesTheModifiersHeldNow) {
  const struct {
    const char* text;
    bool shift, option, control;
  } cases[] = {{"nothing held", false, false, false},
               {"shift held", true, false, false},
               {"option and command held", false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    setkeystate(kKeyShift, c.shift);
    setkeystate(kKeyOption, c.option);
    setkeystate(kKeyControl, c.control);
    const tqcFld held(kFevKey, nullptr, nullptr, 0);
    EXPECT_EQ(held.key.getvchar(), vkNone);
    EXPECT_EQ(held.key.isshift(), c.shift);
    EXPECT_EQ(held.key.isoption(), c.option);
    EXPECT_EQ(held.key.iscontrol(), c.control);
    const qkey given = makekey(static_cast<uchar>('A'), 0, 0, 0);
    const tqcFld typed(kFevKey, nullptr, &given, 0);
    EXPECT_EQ(typed.key.character, given.character);
    EXPECT_EQ(typed.key.flags, given.flags);
  }
  setkeystate(kKeyShift, false);
  setkeystate(kKeyOption, false);
  setkeystate(kKeyControl, false);
}

}  // namespace
