// The enter-data wait command: handler methods written as text, found level
// by level through a test implementation of the recipients' service; event
// tests and end-of-handling lines; waits with delayed and forced default
// actions; the event parameters that calculations read; the report of an
// error that does not end the run, which the main stack shares.

#include "engine/tests/buildfixture.h"
#include "engine/tests/flowfixture.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/finfotype.h"
#include "core/iface/appsvc.h"
#include "engine/edwc.h"
#include "engine/method/handlers.h"
#include "engine/notation/tqitemref.h"
#include "library/instance.h"

using namespace flowtest;

namespace {

// A field of the test: the field layer does not exist, so a field is only a
// pointer the service recognises.
int gFieldStorage = 0;
tqfld* const kField = reinterpret_cast<tqfld*>(&gFieldStorage);
constexpr int32_t kFieldIdent = 77;

// The recipients: each level offers one handler method of the fixture's
// class (0: the level has none); the walk ends after the last level.
class testrecipients : public edwcservice {
 public:
  bool insthandler(appinst* inst, short, int32_t, edwchandler& out, short& message, short& state) override {
    return walk(inst, out, message, state);
  }
  bool fieldhandler(tqfld*, int32_t, edwchandler& out, short& message, short& state) override {
    return walk(nullptr, out, message, state);
  }
  int32_t fieldident(tqfld*) override { return kFieldIdent; }
  bool fieldvalid(tqfld* f, int32_t ident) override { return fieldalive && f == kField && ident == kFieldIdent; }
  bool rowparameter(tqfld*, fldval& out) override {
    if (!tablerow) return false;
    out.setlong(42);
    return true;
  }
  void fieldevent(tqfld*, int32_t code) override { actions.push_back("event " + std::to_string(code)); }
  void closewindow(tqfld*, uchar flag) override { actions.push_back("close " + std::to_string(flag)); }
  void edatatest(tqcmd*, uchar flag) override { actions.push_back("edata " + std::to_string(flag)); }

  std::vector<short> levels;
  fmtref cls;
  bool fieldalive = true;
  bool tablerow = false;
  std::vector<std::string> actions;

 private:
  bool walk(superinst* level, edwchandler& out, short& message, short& state) {
    const auto n = static_cast<short>(levels.size());
    while (state < n && levels[state] == 0) ++state;
    if (state >= n) {
      state = tqcEdwc::kLastLevel;
      return false;
    }
    out.level = level;
    out.cls = cls;
    out.method = levels[state];
    message = static_cast<short>(300 + state);
    ++state;
    if (state >= n) state = tqcEdwc::kLastLevel;
    return true;
  }
};

class recordingshell : public appservice {
 public:
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  std::vector<int32_t> shown;
};

class testinst : public appinst {};

class Edwc : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    recipients.cls = ref;
    previous = setedwcservice(&recipients);
    previousshell = setappservice(&shell);
  }
  void TearDown() override {
    gDebuggerStopped = 0;
    setappservice(previousshell);
    setedwcservice(previous);
    gEMreleaseMem();
    FlowFixture::TearDown();
  }
  // A handler method: parameter 1 (the event code) in p1, parameter 2 in p2.
  void handler(short m, const std::string& text) {
    EXPECT_EQ(storetext(m, text, {{"p1", kCharacter, 1}, {"p2", kNumber, 2}}), "") << text;
  }
  // Runs the main stack until nothing can run; the error it reported.
  int32_t drain() {
    int32_t code = 0;
    mainStack->exec1(nullptr, nullptr, code, lasttext);
    return code;
  }

  testrecipients recipients;
  recordingshell shell;
  edwcservice* previous = nullptr;
  appservice* previousshell = nullptr;
  testinst inst;
};

TEST_F(Edwc, LevelsRunUntilAHandlerStopsPassingOn) {
  handler(2, "on event 5\nset a to 1");
  handler(3, "set b to 1");
  handler(4, "on event 5\nset a to 1\nend event handling (pass on)");
  resetvars();
  recipients.levels = {2, 3};
  {
    tqcEdwc e(5, &inst, 0, nullptr, 0);
    uchar contained = 9;
    int32_t err = 9;
    str255 text;
    EXPECT_EQ(e.execute(contained, err, text), 1);
    EXPECT_EQ(contained, 0);
    EXPECT_EQ(err, 0);
  }
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_DOUBLE_EQ(num("b"), 0) << "the matched test stopped the walk";

  recipients.levels = {4, 3};
  resetvars();
  (new tqcEdwc(5, &inst, 0, nullptr, 0))->exec();
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_DOUBLE_EQ(num("b"), 1) << "passed on to the next level";
  EXPECT_TRUE(mainStack->empty());
}

TEST_F(Edwc, EventTestsChooseThePartThatRuns) {
  handler(2, "on event 4\nset a to 1\non event 5,6\nset b to 1\non default event\nset c to 1");
  recipients.levels = {2};
  const struct {
    int32_t code;
    double a, b, c;
  } table[] = {{4, 1, 0, 0}, {6, 0, 1, 0}, {9, 0, 0, 1}};
  for (const auto& t : table) {
    resetvars();
    (new tqcEdwc(t.code, &inst, 0, nullptr, 0))->exec();
    EXPECT_DOUBLE_EQ(num("a"), t.a) << t.code;
    EXPECT_DOUBLE_EQ(num("b"), t.b) << t.code;
    EXPECT_DOUBLE_EQ(num("c"), t.c) << t.code << ": a second event-test line ends the method";
  }
  // No line for the event: the handler ends without running anything.
  handler(2, "on event 4\nset a to 1");
  resetvars();
  (new tqcEdwc(7, &inst, 0, nullptr, 0))->exec();
  EXPECT_DOUBLE_EQ(num("a"), 0);
}

TEST_F(Edwc, EventTestsOfAMethodRunForTheStacksEvent) {
  // A method started without an event of its own tests the stack's topmost
  // one, from its stored lines and from its fast form.
  handler(2, "on event 4\nset a to 1\non event 6\nset b to 1\non default event\nset c to 1");
  for (bool fast : {false, true}) {
    resetvars();
    mainStack->push(new tqcEdwc(6, &inst, 0, nullptr, 0));
    EXPECT_EQ(run(2, fast), 0);
    EXPECT_DOUBLE_EQ(num("a"), 0) << fast;
    EXPECT_DOUBLE_EQ(num("b"), 1) << fast;
    EXPECT_DOUBLE_EQ(num("c"), 0) << fast;
    // The event itself ran after the method and is gone.
    EXPECT_TRUE(mainStack->empty());
  }
  // Without any event the method ends at its first event test.
  resetvars();
  EXPECT_EQ(run(2, false), 0);
  EXPECT_DOUBLE_EQ(num("a") + num("b") + num("c"), 0);
}

TEST_F(Edwc, DiscardAndErrors) {
  handler(2, "on event 5\nend event handling (discard event)\nset a to 1");
  recipients.levels = {2};
  resetvars();
  uchar contained = 0;
  int32_t err = 0;
  str255 text;
  {
    tqcEdwc e(5, &inst, 0, nullptr, 0);
    EXPECT_EQ(e.execute(contained, err, text), 0);
    EXPECT_EQ(e.outcome, tqcEdwc::kDiscard);
  }
  EXPECT_DOUBLE_EQ(num("a"), 1) << "ending the handling does not end the method";

  // An event test inside a block, and a failing line: the event is discarded
  // and the error reported.
  handler(2, "while a<1\non event 5\nend while");
  resetvars();
  {
    tqcEdwc e(5, &inst, 0, nullptr, 0);
    EXPECT_EQ(e.execute(contained, err, text), 0);
    EXPECT_EQ(err, 100000 + kErrEventBlockNested);
    EXPECT_EQ(e.outcome, tqcEdwc::kDiscard);
  }
  handler(2, "on event 5\ncall nosuchmethod");
  (new tqcEdwc(5, &inst, 0, nullptr, 0))->exec();
  EXPECT_EQ(shell.shown, std::vector<int32_t>{101});
  EXPECT_TRUE(mainStack->empty());
}

// The steps of an error report, in order: the error event as the runtime
// layer hears it, the message shown and the runtime's error code set, each
// with its number and text. Recording from construction to destruction.
class reportrecorder : public appservice {
 public:
  reportrecorder() : mBefore(setappservice(this)) {
    std::copy(std::begin(tqcEv::smLayers), std::end(tqcEv::smLayers), mLayers);
    sRecorder = this;
    tqcEv::smLayers[tqcEv::kLayerRuntime] = [](tqcEv* event) -> tqcmd* {
      sRecorder->steps.push_back(eventstep(event->code));
      return cmdHandled();
    };
  }
  ~reportrecorder() override {
    std::copy(std::begin(mLayers), std::end(mLayers), tqcEv::smLayers);
    sRecorder = nullptr;
    setappservice(mBefore);
  }
  void oktext(int32_t message, const strxxx& text) override { steps.push_back(shownstep(message, text.view())); }
  void seterrcodetext(int32_t code, const strxxx& text) override { steps.push_back(codestep(code, text.view())); }

  static std::string eventstep(int32_t code) { return "event " + std::to_string(code); }
  static std::string shownstep(int32_t message, std::string_view text) {
    return "shown " + std::to_string(message) + " " + std::string(text);
  }
  static std::string codestep(int32_t code, std::string_view text) {
    return "code " + std::to_string(code) + " " + std::string(text);
  }
  std::vector<std::string> steps;

 private:
  static inline reportrecorder* sRecorder = nullptr;
  appservice* mBefore;
  tqcEv::layerfn mLayers[4];
};

constexpr int32_t kRuntimeBase = 100000;

// An error of the handlers does not end the run: the error event goes
// first, then the message of the error's number, then the error stays the
// runtime's current one (its number plus 100000), whether it came with
// the base or without. No error reports nothing.
TEST_F(Edwc, AnErrorIsReportedAsTheRuntimesCurrentError) {
  constexpr int32_t kNumber = 8928;
  reportrecorder reports;
  const std::string text = "no such method";
  const std::string ev = reportrecorder::eventstep(tqcEv::kErrorEvent);
  const std::string shown = reportrecorder::shownstep(kNumber, text);
  const std::string code = reportrecorder::codestep(kRuntimeBase + kNumber, text);
  const struct {
    int32_t given;
    std::vector<std::string> steps;
  } cases[] = {{kRuntimeBase + kNumber, {ev, shown, code}}, {kNumber, {ev, shown, code}}, {0, {}}};
  for (const auto& c : cases) {
    reports.steps.clear();
    tqcEdwc::reporterror(c.given, str255(text.c_str(), kCsetNative));
    EXPECT_EQ(reports.steps, c.steps) << c.given;
  }
}

// A method of the main stack that fails is reported as an error of an
// event's handlers is, with the text the main stack gave it: after the
// failing line recorded its error, the error event, the message of the
// error's number, then the runtime's error code. The method ends at the
// failing line.
TEST_F(Edwc, TheMainStacksErrorIsReportedAsAHandlersErrorIs) {
  handler(2, "set a to 1\ncall nosuchmethod\nset b to 1");
  resetvars();
  mainStack->lastReported = 0;
  reportrecorder reports;
  mainStack->push(new tqcSeqn(ref, 0, 2));
  mainStack->exec();
  const int32_t reported = mainStack->lastReported;
  ASSERT_NE(reported, 0);
  const int32_t number = reported >= kRuntimeBase ? reported - kRuntimeBase : reported;
  const std::string text(mainStack->lastReportedText.view());
  const std::vector<std::string> report{reportrecorder::eventstep(tqcEv::kErrorEvent),
                                        reportrecorder::shownstep(number, text),
                                        reportrecorder::codestep(kRuntimeBase + number, text)};
  ASSERT_GE(reports.steps.size(), report.size());
  EXPECT_EQ(std::vector<std::string>(reports.steps.end() - static_cast<std::ptrdiff_t>(report.size()),
                                     reports.steps.end()),
            report);
  EXPECT_EQ(std::count(reports.steps.begin(), reports.steps.end(), report[0]), 1);
  EXPECT_TRUE(mainStack->empty());
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_DOUBLE_EQ(num("b"), 0);
  mainStack->lastReported = 0;
}

TEST_F(Edwc, RecipientGoneRunsNoHandler) {
  handler(2, "set a to 1");
  recipients.levels = {2};
  resetvars();
  auto* gone = new testinst;
  tqcEdwc e(5, gone, 0, nullptr, 0);
  delete gone;
  uchar contained = 0;
  int32_t err = 0;
  str255 text;
  EXPECT_EQ(e.execute(contained, err, text), 1);
  EXPECT_DOUBLE_EQ(num("a"), 0);
  EXPECT_EQ(e.getInst(), nullptr);
  recipients.fieldalive = false;
  tqcEdwc f(5, kField, nullptr, nullptr);
  EXPECT_EQ(f.execute(contained, err, text), 1);
  EXPECT_DOUBLE_EQ(num("a"), 0);
}

TEST_F(Edwc, WaitingHandlerDelaysTheDefaultAction) {
  // The debugger stops the handler before its first line: it stays on the
  // stack and the event stops waiting for it.
  handler(2, "on event 5\nset a to p2");
  recipients.levels = {2};
  resetvars();
  fldval given;
  given.setlong(3);
  auto* e = new tqcEdwc(5, kField, nullptr, nullptr);
  e->addParameter(2, given, 0);
  gDebuggerStopped = 1;
  uchar contained = 0;
  int32_t err = 0;
  str255 text;
  EXPECT_EQ(e->execute(contained, err, text), 0);
  EXPECT_EQ(contained, 1);
  EXPECT_EQ(e->waiting, 0);
  EXPECT_EQ(e->delayedDefault, 1);
  EXPECT_EQ(e->owned[1], 1) << "the parameters outlive their giver";
  given.setlong(99);
  EXPECT_TRUE(recipients.actions.empty());
  // The wait ends: the handler runs with the copied parameter, then the
  // event performs its delayed action (field event 116 for a click).
  gDebuggerStopped = 0;
  EXPECT_EQ(drain(), 0);
  EXPECT_DOUBLE_EQ(num("a"), 3);
  EXPECT_EQ(recipients.actions, std::vector<std::string>{"event 116"});
  EXPECT_TRUE(mainStack->empty());

  // The same, discarded by the handler: no action.
  handler(2, "on event 5\nend event handling (discard event)");
  recipients.actions.clear();
  gDebuggerStopped = 1;
  e = new tqcEdwc(5, kField, nullptr, nullptr);
  e->execute(contained, err, text);
  gDebuggerStopped = 0;
  EXPECT_EQ(drain(), 0);
  EXPECT_TRUE(recipients.actions.empty());
  EXPECT_TRUE(mainStack->empty());
}

TEST_F(Edwc, ProcessEventNowLetsTheEventGoFirst) {
  handler(2, "on event 5\nprocess event now\nset a to 1");
  recipients.levels = {2};
  resetvars();
  auto* e = new tqcEdwc(5, kField, nullptr, nullptr);
  uchar contained = 0;
  int32_t err = 0;
  str255 text;
  // The handler waits for the event: the default action may happen now.
  EXPECT_EQ(e->execute(contained, err, text), 1);
  EXPECT_EQ(contained, 1);
  EXPECT_EQ(e->forced, 1);
  EXPECT_EQ(e->delayedDefault, 0);
  EXPECT_DOUBLE_EQ(num("a"), 0);
  // Then the handler goes on.
  EXPECT_EQ(drain(), 0);
  EXPECT_DOUBLE_EQ(num("a"), 1);
  EXPECT_TRUE(recipients.actions.empty());
  EXPECT_TRUE(mainStack->empty());
}

TEST_F(Edwc, ForcedDefaultActions) {
  // An instance event does not wait: a delayed action is performed at once.
  auto* edata = new tqcmd(kCmdEdata);
  mainStack->push(edata);
  {
    tqcEdwc e(24, &inst, 0, nullptr, 0);
    e.delayedDefault = 1;
    e.forceEvent(0, 1, 0);
    EXPECT_TRUE(recipients.actions.empty()) << "kept delayed";
    e.forceEvent(0, 0, 0);
    EXPECT_EQ(recipients.actions, std::vector<std::string>{"edata 1"});
    EXPECT_EQ(e.delayedDefault, 0);
    e.delayedDefault = 1;
    e.forceEvent(1, 0, 0);
    EXPECT_EQ(e.delayedDefault, 0) << "discarded";
    EXPECT_EQ(recipients.actions.size(), 1u);
  }
  // A waiting field event is forced: its outcome, and a kept delay.
  tqcEdwc f(23, kField, nullptr, nullptr);
  f.forceEvent(0, 1, 1);
  EXPECT_EQ(f.outcome, tqcEdwc::kPass);
  EXPECT_EQ(f.forced, 1);
  EXPECT_EQ(f.forcedValue, 1);
  EXPECT_EQ(f.delayedDefault, 1);
  f.sendDelayedEvent();
  EXPECT_EQ(recipients.actions.back(), "close 1");
  tqcEdwc g(42, kField, nullptr, nullptr);
  g.forceEvent(1, 1, 0);
  EXPECT_EQ(g.outcome, tqcEdwc::kDiscard);
  EXPECT_EQ(g.delayedDefault, 0);
  const struct {
    int32_t code;
    bool delay;
  } delays[] = {{5, true}, {23, true}, {24, true}, {25, true}, {42, true}, {4, false}, {26, false}};
  for (const auto& d : delays) EXPECT_EQ(tqcEdwc(d.code, &inst, 0, nullptr, 0).canDelayEvent(), d.delay) << d.code;
}

TEST_F(Edwc, EventParametersForCalculations) {
  fldval two, item;
  two.setlong(2);
  auto* e = new tqcEdwc(5, kField, nullptr, nullptr);
  e->addParameter(2, two, 1);
  mainStack->push(e);

  fldval* p = nullptr;
  ASSERT_TRUE(tqcEdwc::evparmsGetfvalp(2, p, 0, 0));
  EXPECT_EQ(p->getlong(), 2);
  EXPECT_FALSE(tqcEdwc::evparmsGetfvalp(3, p, 0, 0));
  ASSERT_NE(p, nullptr) << "the shared null value";
  EXPECT_FALSE(tqcEdwc::evparmsGetfvalp(3, p, 0, 1));
  EXPECT_EQ(p, nullptr);
  // Number 18: the row parameter of a table field.
  recipients.tablerow = true;
  ASSERT_TRUE(tqcEdwc::evparmsGetfvalp(18, p, 0, 1));
  EXPECT_EQ(p->getlong(), 42);

  fldval v;
  threadGMvars::current().errcode = 0;
  tqcEdwc::evparmsGetfval(2, kCharacter, 0, v);
  EXPECT_EQ(buildtest::chars(v), "2");
  tqcEdwc::evparmsGetfval(7, fftAnyChar, 0, v);
  EXPECT_EQ(threadGMvars::current().errcode, 100000 + kErrEvparmMissing);
  threadGMvars::current().errcode = 0;

  finfotype info;
  tqcEdwc::evparmsGetftyp(2, info);
  EXPECT_EQ(info.type, two.gettype());
  recipients.tablerow = false;
  tqcEdwc::evparmsGetftyp(18, info);
  EXPECT_EQ(info.type, kItemref);
  tqcEdwc::evparmsGetftyp(9, info);
  EXPECT_EQ(info.type, fftNone);

  // Parameters 0 and 1 cannot be changed; 2 can.
  fldval nine;
  nine.setlong(9);
  fldval before = e->codevalue;
  tqcEdwc::evparmsPutfval(1, nine, 0);
  EXPECT_EQ(e->codevalue.compare(before), 0);
  tqcEdwc::evparmsPutfval(2, nine, 0);
  ASSERT_TRUE(tqcEdwc::evparmsGetfvalp(2, p, 0, 1));
  EXPECT_EQ(p->getlong(), 9);

  // The text of the parameters: the code's constant, then the value.
  fldval t;
  tqcEdwc::eventText(cloc, t);
  const std::string text = buildtest::chars(t);
  fldval code;
  code.setconstant(900, 1049, 5);
  str255 codetext;
  uchar cut = 0;
  code.fvaltext(200, codetext, cut, nullptr);
  EXPECT_EQ(text.substr(0, codetext.len()), std::string(codetext.view()));
  EXPECT_EQ(text.substr(text.size() - 3), std::string(1, static_cast<char>(fsch)) + " 9");

  // An item reference parameter gives a reference chain to its item; any
  // other value, or a missing parameter, gives none.
  fldval target;
  target.setlong(4);
  item.setitemref(tqitemref::makefldval(target), 1);
  e->addParameter(4, item, 1);
  fldfnxn chain;
  ASSERT_EQ(tqcEdwc::evparmsGetchain(4, chain), 1);
  EXPECT_NE(chain.getitemref(), nullptr);
  fldfnxn none;
  EXPECT_EQ(tqcEdwc::evparmsGetchain(2, none), 0);
  EXPECT_EQ(tqcEdwc::evparmsGetchain(6, none), 0);
  EXPECT_EQ(none.getitemref(), nullptr);
  mainStack->forceclear();
}

TEST_F(Edwc, HandlersReadAndChangeTheEventParametersByName) {
  handler(2, "on event 5\nset s to evcode\nset a to evrow\nset evrow to 8\nset b to evrow\nset evcode to 'x'");
  recipients.levels = {2};
  resetvars();
  const str255 name("evClick", kCsetNative);
  auto* e = new tqcEdwc(5, &inst, 0, &name, 0);
  fldval row;
  row.setlong(3);
  e->addParameter(16, row, 1);
  mainStack->push(e);
  uchar contained = 0;
  int32_t err = 0;
  str255 text;
  e->execute(contained, err, text);
  EXPECT_EQ(err, 0) << std::string(text.view());
  EXPECT_EQ(this->text("s"), "evClick");
  EXPECT_DOUBLE_EQ(num("a"), 3);
  EXPECT_DOUBLE_EQ(num("b"), 8) << "parameters from 2 on can be changed";
  EXPECT_EQ(buildtest::chars(e->codevalue), "evClick") << "the event's code cannot";
  mainStack->forceclear();
}

TEST_F(Edwc, EventTextOfParameterZeroOnly) {
  const str255 name("evClick", kCsetNative);
  auto* e = new tqcEdwc(5, &inst, 0, &name, 0);
  mainStack->push(e);
  fldval t;
  tqcEdwc::eventText(cloc, t);
  EXPECT_EQ(buildtest::chars(t), "evClick");
  mainStack->forceclear();
}

TEST_F(Edwc, ValidityAndCopies) {
  auto* e = new tqcEdwc(5, kField, nullptr, nullptr);
  fldval three;
  three.setlong(3);
  e->addParameter(4, three, 1);
  e->addParameter(6, three, 0);
  for (short n = 0; n < 30; ++n) e->addParameter(10, three, 0);
  EXPECT_EQ(e->parmcount, tqcEdwc::kMaxParms) << "parameters past 20 are ignored";
  EXPECT_TRUE(tqcEdwc::isValid(e));
  std::unique_ptr<tqcEdwc> copy(static_cast<tqcEdwc*>(e->dup()));
  EXPECT_EQ(copy->parmcount, e->parmcount);
  EXPECT_EQ(copy->waiting, 1) << "a field event";
  EXPECT_EQ(copy->owned[1], 1);
  EXPECT_NE(copy->values[1], e->values[1]) << "an owned parameter is copied";
  EXPECT_EQ(copy->values[2], &three) << "a borrowed one is shared";
  tqcmd* gone = e;
  delete e;
  EXPECT_FALSE(tqcEdwc::isValid(gone));
  tqcmd other(kCmdEdwc);
  EXPECT_FALSE(tqcEdwc::isValid(&other));
}

}  // namespace
