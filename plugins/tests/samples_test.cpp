// The sample components built from components/, loaded from a component
// folder as the program loads them: the non-visual Counter made as an
// object of a method's variable, the visual Gauge made as a field of an
// open window, each reached through the notation of method text.

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "core/util/config.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "engine/tests/progfolder.h"
#include "fields/tqfextcomp.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "library/convrecords.h"
#include "core/util/handle.h"
#include "engine/notation/valpass.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"
#include "plugins/cbtables.h"
#include "sdk/extcomp.h"
#include "plugins/compmanager.h"
#include "plugins/extobj.h"
#include "plugins/tests/componentfolder.h"
#include "windows/tests/windowsfx.h"

namespace {

namespace fs = std::filesystem;

// The samples copied into the component folder of a program folder, and a
// manager that loaded them.
class samplefolder : public plugintest::componentfolder {
 public:
  samplefolder() : samplefolder({{ZEMRA_SAMPLE_COMPONENTS, "sampleobjects.comp"},
                                  {ZEMRA_SAMPLE_COMPONENTS, "samplegauge.comp"}}) {}
  explicit samplefolder(std::vector<std::pair<const char*, const char*>> bundles)
      : componentfolder(std::move(bundles)) {}
};

class Samples : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<samplefolder>();
    fieldsfx::SetUp();
  }
  void TearDown() override {
    fieldsfx::TearDown();
    folder.reset();
  }

  // Runs method text with a local variable o of the object class cls (and
  // local variables of other types), in a class of the host library with
  // the variables of run.
  roottest::vars runwith(const std::string& text, const char* cls,
                         std::vector<std::pair<const char*, ffttype>> locals = {}) {
    locals.insert(locals.begin(), {"o", kObject});
    return runin(runner(), text, locals, {{"o", cls}});
  }

  // A component field n of the window class, of the library and component.
  void addcomponentfield(short n, const char* name, const char* library, const char* component) {
    addfield(n, name, nullptr, 0, 0, tqfBaseExtcomp::kFieldType, 0, 0, [&](crbtype* record) {
      record->setlong(convrec::kObjWidth, 120);
      record->setlong(convrec::kObjHeight, 20);
      fldval v;
      v.setchar(str255(library, kCsetNative), 0);
      record->putfval(tqfBaseExtcomp::kColLibrary, v);
      v.setchar(str255(component, kCsetNative), 0);
      record->putfval(tqfBaseExtcomp::kColComponent, v);
    });
  }
  // The component field of an open window.
  static tqfBaseExtcomp* gaugeof(tqfWndopen* w, short n) {
    return w ? dynamic_cast<tqfBaseExtcomp*>(w->fldfromnum(n)) : nullptr;
  }

  // An object of a new object class of the host library (its number in
  // cls) whose method $go adds 1 to the class variable n.
  std::unique_ptr<objectinst> goobject(int32_t& cls) {
    cls = runner(nullptr, kFmtObject);
    storetext(host.get(), cls, 0, 1, "$go", "set n to n+1");
    short err = 0;
    const std::string name = "runner" + std::to_string(runs);
    std::unique_ptr<objectinst> inst(objectinst::make(str255(name.c_str(), kCsetNative), host.get(), err));
    return err ? nullptr : std::move(inst);
  }
  // The class variable n of the class.
  double classvar(int32_t cls) {
    crbtype* row = vtGetcrb(classloc(host.get(), cls), 121);
    fldval v;
    double x = 0;
    short dp = 0;
    if (row) row->getfval(2, 127, 255, v);
    v.getnum(x, dp);
    return x;
  }

  std::unique_ptr<samplefolder> folder;
};

TEST_F(Samples, BothLibrariesLoadAndDescribeThemselves) {
  EXTCompItem* objects = gEXTCompManager->find("SampleObjects", 1, 0, 0);
  EXTCompItem* gauge = gEXTCompManager->find("SampleGauge", 1, 0, 0);
  ASSERT_NE(objects, nullptr);
  ASSERT_NE(gauge, nullptr);
  int16_t major = 0, minor = 0;
  objects->getVersion(&major, &minor);
  EXPECT_EQ(major, 1);
  EXPECT_EQ(minor, 2);
  EXPECT_EQ(gauge->prefix(), "gauge");
  int32_t id = 0;
  ASSERT_TRUE(gauge->getCompId("Gauge", id));
  EXPECT_EQ(id, 2000);
  // The object kind is found by its separator-form name.
  EXTCompItem* item = nullptr;
  int32_t objectId = 0, line = 0;
  EXPECT_TRUE(findExtLib(str255(".SampleObjects.Samples\\Counter", kCsetNative), item, objectId, line, 0, 0));
  EXPECT_EQ(item, objects);
  EXPECT_EQ(objectId, 1);
  EXPECT_FALSE(findExtLib(str255(".SampleObjects.Samples\\Nothing", kCsetNative), item, objectId, line, 0, 0));
}

// An object variable of the external class is an instance of the
// component's object: its properties read and assign, its methods take
// their optional parameters, and a parameter by reference comes back.
TEST_F(Samples, ACounterObjectAnswersItsNotation) {
  const roottest::vars v = runwith(
      "set o.$value to 5\n"
      "set n to o.$increment()\n"
      "set n to o.$increment(10)\n"
      "set o.$label to 'apples'\n"
      "set s to o.$describe('count')\n"
      "set code to o.$take(r2)+r2\n"
      "set msg to concat(o.$value,'/',o.$step,'/',r2)",
      ".SampleObjects.Samples\\Counter", {{"r2", kNumber}});
  EXPECT_EQ(v.n, 16);
  EXPECT_EQ(v.s, "count: apples=16");
  // $take answers the value and writes it into its parameter.
  EXPECT_EQ(v.code, 32);
  EXPECT_EQ(v.msg, "0/1/16");
}

// The library's own function is called through the library's item, found
// by the library's name in any capitals; its index is made at the first
// call and kept.
TEST_F(Samples, TheLibrarysFunctionIsCalledThroughItsItem) {
  EXTCompItem* objects = gEXTCompManager->find("SampleObjects", 1, 0, 0);
  ASSERT_NE(objects, nullptr);
  const roottest::vars v = runwith(
      "set n to $root.$externals.SampleObjects.$twice(21)\n"
      "set n to n*10+$root.$externals.SAMPLEOBJECTS.$twice(o.$increment(2))",
      ".SampleObjects.Samples\\Counter");
  EXPECT_EQ(v.n, 424);
  EXPECT_NE(objects->functionIndex(), nullptr);
}

// A component calls a method of an object by name: mode 1 runs it at once;
// mode 2 queues it on the current stack and mode 0 pushes it, both running
// when the stack next executes; a name no class level has is not done.
TEST_F(Samples, AComponentCallsAnObjectsMethodByName) {
  initCallbacks();
  auto domethod = reinterpret_cast<extslot::EcoDoMethod>(cbtable(cbgroup::eco)[kEcoDoMethod]);
  ASSERT_NE(domethod, nullptr);
  int32_t cls = 0;
  std::unique_ptr<objectinst> inst = goobject(cls);
  ASSERT_NE(inst, nullptr);
  const auto count = [&] { return classvar(cls); };
  str255 go("$go", kCsetNative);
  EXPECT_EQ(domethod(inst.get(), &go, nullptr, 1), 0);
  EXPECT_EQ(count(), 1) << "mode 1 runs at once";
  EXPECT_EQ(domethod(inst.get(), &go, nullptr, 2), 0);
  EXPECT_EQ(domethod(inst.get(), &go, nullptr, 0), 0);
  EXPECT_EQ(count(), 1) << "the others wait for the stack";
  int32_t code = 0;
  str255 why;
  mainStack->exec1(nullptr, nullptr, code, why);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(count(), 3);
  str255 none("$nothing", kCsetNative);
  EXPECT_EQ(domethod(inst.get(), &none, nullptr, 2), 1);
  EXPECT_EQ(domethod(inst.get(), &none, nullptr, 1), 1);
  // The instance's own entry is the same call.
  EXPECT_EQ(inst->doMethod(&go, nullptr, 1), 0);
  EXPECT_EQ(count(), 4);
  EXPECT_EQ(inst->doMethod(&none, nullptr, 1), 1);
}

// A component asks for a method only its object has: it runs at once in
// every mode, taking the call's parameters and giving its result in
// parameter 0; a call without a parameter 0 keeps its parameters as they
// were.
TEST_F(Samples, AComponentObjectsOwnMethodRunsAtOnceInEveryMode) {
  initCallbacks();
  short err = 0;
  std::unique_ptr<objectinst> counter(
      objectinst::make(str255(".SampleObjects.Samples\\Counter", kCsetNative), host.get(), err));
  ASSERT_NE(counter, nullptr);
  instExtObj* binding = EXTbindingOf(counter.get());
  ASSERT_NE(binding, nullptr);
  str255 increment("$increment", kCsetNative);
  const locptype loc;
  EXTCompInfo info(nullptr, nullptr, nullptr, 0);
  info.pushFldVal(loc, kParmResult, new fldval);
  auto* step = new fldval;
  step->setlong(10);
  info.pushFldVal(loc, 1, step);
  const auto result = [&] { return info.findParam(kParmResult)->value->getlong(); };
  EXPECT_EQ(gObjInstdoMethod(counter.get(), &increment, &info, 1), 0);
  EXPECT_EQ(result(), 10);
  EXPECT_EQ(counter->doMethod(&increment, &info, 2), 0) << "no method of a class to queue";
  EXPECT_EQ(result(), 20);
  EXPECT_EQ(binding->doMethod(counter.get(), &increment, &info, 0), 0);
  EXPECT_EQ(result(), 30);
  EXTCompInfo bare(nullptr, nullptr, nullptr, 0);
  EXPECT_EQ(counter->doMethod(&increment, &bare, 1), 0);
  EXPECT_EQ(bare.firstParam(), nullptr);
  EXPECT_TRUE(binding->doExtMethod(counter.get(), &increment, &info));
  EXPECT_EQ(result(), 41) << "the bare call counted one";
  str255 none("$nothing", kCsetNative);
  EXPECT_EQ(counter->doMethod(&none, &info, 1), 1);
}

// A component's call of a method from a thread stack that runs in
// continuous mode (beside the executing stack) leaves that mode and waits
// until the stack has its turn: the method runs only then, on that stack.
TEST_F(Samples, AComponentsCallFromAContinuousStackWaitsForItsTurn) {
  initCallbacks();
  auto domethod = reinterpret_cast<extslot::EcoDoMethod>(cbtable(cbgroup::eco)[kEcoDoMethod]);
  ASSERT_NE(domethod, nullptr);
  int32_t cls = 0;
  std::unique_ptr<objectinst> inst = goobject(cls);
  ASSERT_NE(inst, nullptr);
  const auto count = [&] { return classvar(cls); };
  int32_t stacks = 0;
  CFGgetConfigLong(cfgPrefs, cfgPrefThreadStacks, stacks, 0);
  CFGsetConfigLong(cfgPrefs, cfgPrefThreadStacks, 1);
  ASSERT_EQ(tqcTstack::constructStacks(), 0);
  struct pool {
    int32_t saved;
    ~pool() {
      tqcTstack::destructStacks();
      mainStack->makeCurrent(0);
      CFGsetConfigLong(cfgPrefs, cfgPrefThreadStacks, saved);
    }
  } guard{stacks};
  struct probe : tqcmd {
    explicit probe(std::function<void()> f) : tqcmd(33), body(std::move(f)) {}
    void exec() override {
      body();
      delete this;
    }
    std::function<void()> body;
  };
  std::atomic<bool> started{false}, done{false}, onitsturn{false};
  std::atomic<int16_t> result{-1};
  str255 go("$go", kCsetNative);
  tqcTstack* t = tqcTstack::mFirst;
  ASSERT_EQ(tqcTstack::threadedPush(new probe([&] {
                                      tqcSstack* self = tqcSstack::getStackForCurrentThread();
                                      self->setContinuousThread(1, 1);
                                      {
                                        threadCritical crit;
                                        mainStack->makeCurrent(0);
                                      }
                                      // The call comes once the main stack has stopped handing out turns.
                                      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                                      while (!started && std::chrono::steady_clock::now() < until)
                                        std::this_thread::sleep_for(std::chrono::milliseconds(1));
                                      result = domethod(inst.get(), &go, nullptr, 1);
                                      onitsturn = tqcSstack::getExecutingStack() == self;
                                      done = true;
                                    }),
                                    0, 0),
            t);
  // The stack runs the probe, which goes on beside the main stack.
  tqcTstack::runStacks();
  started = true;
  // Bounded waits: a call that goes wrong fails the test, never hangs it.
  const auto waitfor = [](const std::function<bool()>& cond) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
      {
        threadCritical crit;
        if (cond()) return true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  EXPECT_TRUE(waitfor([&] { return done || (t->ready && !t->continuous); }));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(done) << "the call waits for the stack's turn";
  EXPECT_EQ(count(), 0);
  // Its turn: the method runs, and the stack hands the turn back.
  tqcTstack::runStacks();
  EXPECT_TRUE(waitfor([&] { return done.load(); }));
  EXPECT_EQ(result, 0);
  EXPECT_TRUE(onitsturn);
  EXPECT_EQ(count(), 1);
  {
    threadCritical crit;
    t->continuous = 0;  // a probe that did not wait leaves it set
  }
}

// A component object's stored form names its object and keeps its
// properties: read back, it is an object of the same kind with the same
// property values.
TEST_F(Samples, AComponentObjectIsStoredWithItsProperties) {
  short err = 0;
  const str255 kind(".SampleObjects.Samples\\Counter", kCsetNative);
  std::unique_ptr<objectinst> counter(objectinst::make(kind, host.get(), err));
  ASSERT_NE(counter, nullptr);
  const auto property = [](objectinst* o, const char* name, fldval* assign) {
    std::unique_ptr<tqitemref> item(tqiAppinst::make(o));
    fldval named, result;
    named.setchar(str255(name, kCsetNative), 0);
    fldval* parms[1] = {assign};
    valpasstype vp(item.get(), o->getloc(), assign ? reinterpret_cast<uchar*>(parms) : nullptr,
                   assign ? -1 : valpasstype::kEmptyList);
    o->customattrib(item.get(), 0, &named, 0, assign ? 9 : 0, 0, vp, result);
    return result;
  };
  fldval v;
  v.setlong(7);
  property(counter.get(), "$value", &v);
  v.setchar(str255("pears", kCsetNative), 0);
  property(counter.get(), "$label", &v);
  str255 before;
  property(counter.get(), "$label", nullptr).getchar(before, 0);
  ASSERT_EQ(std::string(before.view()), "pears");
  handle form;
  counter->todisk(form);
  ASSERT_GT(form.used(), 0);
  std::unique_ptr<objectinst> back(objectinst::makefromdisk(locptype{}, form.data(), form.used(), err));
  ASSERT_NE(back, nullptr);
  str255 name;
  back->getname(name);
  EXPECT_EQ(std::string(name.view()), ".SampleObjects.Samples\\Counter");
  EXPECT_EQ(property(back.get(), "$value", nullptr).getlong(), 7);
  str255 label;
  property(back.get(), "$label", nullptr).getchar(label, 0);
  EXPECT_EQ(std::string(label.view()), "pears");
  form.alloc(0);
}

// The library's constants are the program's constants; a property value
// the component refuses leaves the property as it was; a copy of the
// object has a counter of its own, copied from the original.
TEST_F(Samples, ConstantsRefusalsAndCopies) {
  struct one {
    const char* text;
    double n;
    const char* s;
  };
  const one cases[] = {
      {"set o.$direction to kCounterDown\nset n to o.$increment(3)\nset s to o.$direction=kCounterDown", -3, "1"},
      {"set s to o.$direction.$assign(7)\nset n to o.$direction", 1, "0"},
      {"set o.$value to 4\nset p to o\nset n to p.$increment()\nset s to o.$value", 5, "4"},
      {"set s to o.$nosuch", 0, ""},
  };
  for (const one& c : cases) {
    const roottest::vars v = runwith(c.text, ".SampleObjects.Samples\\Counter", {{"p", kObject}});
    EXPECT_EQ(v.n, c.n) << c.text;
    EXPECT_EQ(v.s, c.s) << c.text;
  }
}

// The same objects built to ignore their copy message: a copy of an object
// still gets the source's properties, set on it by the host, and stays an
// object of its own.
TEST_F(Samples, ACopyGetsItsSourcesPropertiesFromTheHost) {
  folder.reset();
  folder = std::make_unique<samplefolder>(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_TEST_COMPONENTS, "hostcopyobjects.comp"}});
  const roottest::vars v = runwith(
      "set o.$value to 4\n"
      "set o.$step to 3\n"
      "set o.$label to 'pears'\n"
      "set o.$direction to kCounterDown\n"
      "set p to o\n"
      "set s to p.$describe('copy')\n"
      "set n to p.$increment()\n"
      "set msg to concat(o.$value,'/',p.$step,'/',p.$direction)",
      ".SampleObjects.Samples\\Counter", {{"p", kObject}});
  EXPECT_EQ(v.s, "copy: pears=4");
  // The copy counts down by its copied step; the source keeps its value.
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.msg, "4/3/2");
}

// A window class's component field is made with the window: it is bound
// to its component, whose instance is made with it and reached through
// the field's notation; the component asks its field through the control
// codes, and the field goes with the window.
TEST_F(Samples, AGaugeFieldIsMadeWithItsWindowAndAnswersItsNotation) {
  constexpr short kGauge = 5;
  addcomponentfield(kGauge, "g", "SampleGauge", "Gauge");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  tqfBaseExtcomp* g = gaugeof(w, kGauge);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->kind(), tqfBaseExtcomp::kKind);
  EXPECT_NE(g->component(), nullptr);
  EXPECT_TRUE(g->constructed());
  EXPECT_EQ(g->compkind() & kExtKindMask, kExtKindField);
  EXPECT_EQ(g->component()->loadcount(), 1);
  const std::string path = "$root.$windows.w1.$objs.g";
  roottest::vars v = run("set " + path + ".$gaugemax to 50\nset " + path + ".$caption to 'level'\n" +
                         "set n to " + path + ".$bump(20)\nset code to " + path + ".$gaugevalue\n" +
                         "set s to concat(" + path + ".$caption,'/'," + path + ".$full,'/'," + path +
                         ".$isdesign())");
  EXPECT_EQ(v.n, 20);
  EXPECT_EQ(v.code, 20);
  EXPECT_EQ(v.s, "level/no/no");
  // A read-only property refuses an assignment; a refused value leaves
  // the property alone.
  v = run("set n to " + path + ".$full.$assign(1)\nset code to " + path + ".$gaugemax.$assign(0)\nset s to " +
          path + ".$gaugemax");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "50");
  // A paint message reaches the component, which paints the field's
  // device context: 20 of 50 is a black bar over two fifths of the width
  // (the field is 120 wide) on white, in a black frame.
  EXPECT_EQ(g->WndProc(15, 0, 0), 1);
  HDCstruct* dc = g->paintdc();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GDIgetPixel(dc, 20, 10) & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(GDIgetPixel(dc, 100, 10) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(GDIgetPixel(dc, 119, 10) & 0xFFFFFF, 0x000000u);
  // Asked for its record, the field writes its whole address where the
  // component says (the window message's answer is 32 bits wide); with
  // nowhere to write it, it answers 0.
  void* record = nullptr;
  EXPECT_EQ(WNDsendMessage(g->window(), kMsgCompControl, kCtlFieldInfo, reinterpret_cast<unsigned long>(&record)), 1u);
  EXPECT_EQ(record, static_cast<void*>(g));
  EXPECT_EQ(WNDsendMessage(g->window(), kMsgCompControl, kCtlFieldInfo, 0), 0u);
  // The window goes: the component's instance and its use of the library
  // go with it.
  EXTCompItem* item = g->component();
  EXPECT_EQ(run("set s to $root.$windows.w1.$close()").s, "1");
  EXPECT_EQ(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);
  EXPECT_EQ(item->loadcount(), 0);
}

// The component's event reaches the field's event method with its
// parameter, once, when the value reaches the maximum. (The method reads
// the parameter through eval: the script builder finds event parameters
// only while a method runs.)
TEST_F(Samples, AGaugeSendsItsFieldAnEvent) {
  constexpr short kGauge = 5;
  addcomponentfield(kGauge, "g", "SampleGauge", "Gauge");
  method(win, kGauge, "$event", "set w to w+eval('pValue')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(gaugeof(w, kGauge), nullptr);
  const std::string path = "$root.$windows.w1.$objs.g";
  run("set " + path + ".$gaugemax to 30\nset n to " + path + ".$bump(10)\nset n to " + path + ".$bump(25)\n" +
      "set n to " + path + ".$bump(1)");
  fldval v = classvalue(win, 2);
  EXPECT_EQ(v.getlong(), 35);
}

// A field whose library is not loaded keeps the names it was made with
// and has no component: its notation has none of the component's names.
TEST_F(Samples, AFieldOfAMissingComponentKeepsItsNames) {
  constexpr short kGauge = 5;
  addcomponentfield(kGauge, "g", "SampleGauge", "NoSuchGauge");
  tqfWndopen* w = open("w1");
  tqfBaseExtcomp* g = gaugeof(w, kGauge);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->component(), nullptr);
  EXPECT_EQ(g->libraryname(), "SampleGauge");
  EXPECT_EQ(g->componentname(), "NoSuchGauge");
  EXPECT_EQ(g->compkind(), 1);
  EXPECT_FALSE(g->constructed());
}

}  // namespace

namespace {
// An object class whose superclass is a component's object makes its
// objects with $new(): the object answers the component's notation, and
// the method goes on.
TEST_F(Samples, NewMakesAnObjectOfAClassWhoseSuperclassIsAnExternalObject) {
  const int32_t sub = runner(".SampleObjects.Samples\\Counter", kFmtObject);
  std::string name;
  {
    str255 n;
    host->getname(sub, n);
    name.assign(n.view());
  }
  const roottest::vars v = runwith("set o to $clib.$classes." + name +
                                       ".$new()\nset o.$value to 5\nset n to o.$increment()\nset msg to 'went on'",
                                   ".SampleObjects.Samples\\Counter");
  EXPECT_EQ(v.msg, "went on");
  EXPECT_EQ(v.n, 6);
}
}  // namespace
