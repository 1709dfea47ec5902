// A class's interface as the method manager gathers and prints it: its
// methods in order with call texts and parameters (name, type, subtype,
// description), inherited ones marked, printed in columns to the text file
// device.

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/rdeftype.h"
#include "core/text/machine.h"
#include "ide/methcomp.h"
#include "ide/methiface.h"
#include "core/util/clipbd.h"
#include "core/util/config.h"
#include "ide/methmanager.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "ide/tests/methfixture.h"
#include "ide/tests/textdest.h"

namespace methtest {
namespace {

using libtest::nm;

class MethInterface : public methfx {
 protected:
  void SetUp() override {
    methfx::SetUp();
    dest = std::make_unique<textdest>(path("interface.txt"));
    out = dest->file();
  }
  void TearDown() override {
    dest.reset();
    methfx::TearDown();
  }
  // A class whose methods have parameters, one of them a subclass's.
  int32_t classes() {
    const int32_t base = add("Ibase", kFmtObject);
    storetext(host.get(), base, 0, 0, "$inherited", "return 1");
    const int32_t cls = add("Iface", kFmtObject);
    fldval v;
    v.setchar(nm("Ibase"), 0);
    EXPECT_EQ(classdir(host.get()).setinfo(cls, 9, v), 0);
    storetext(host.get(), cls, 0, 0, "$add", "return pa+pb", {{"pa", kInteger}, {"pb", kNumber}, {"%1", kNumber}}, 3);
    storetext(host.get(), cls, 0, 1, "$plain", "return 0");
    instfmt view(ref(cls));
    view.setsqnum(0, 0);
    view.setseqndesc(nm("adds two numbers"));
    return cls;
  }
  // What the destination's file holds.
  std::string printed() const {
    std::ifstream in(out);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::unique_ptr<textdest> dest;
  std::string out;
};

TEST_F(MethInterface, MethodsWithTheirParameters) {
  const int32_t cls = classes();
  const std::vector<methiface::entry> got = methiface::classinterface(ref(cls), 0);
  ASSERT_EQ(got.size(), 3u);
  const methiface::entry* add = nullptr;
  const methiface::entry* inherited = nullptr;
  for (const methiface::entry& e : got) {
    if (e.name == "$add") add = &e;
    if (e.name == "$inherited") inherited = &e;
  }
  ASSERT_NE(add, nullptr);
  ASSERT_NE(inherited, nullptr);
  EXPECT_TRUE(inherited->inherited);
  EXPECT_FALSE(add->inherited);
  EXPECT_EQ(add->desc, "adds two numbers");
  // "%1" is the method's own, not a parameter shown.
  ASSERT_EQ(add->params.size(), 2u);
  EXPECT_EQ(add->params[0].name, "pa");
  EXPECT_EQ(add->params[0].type, "Integer");
  EXPECT_EQ(add->params[1].name, "pb");
  EXPECT_EQ(add->calltext(), std::string("$add(pa") + static_cast<char>(fsch) + "pb)");
  EXPECT_EQ(inherited->calltext(), "$inherited()");
}

TEST_F(MethInterface, PrintedInColumns) {
  const int32_t cls = classes();
  ASSERT_EQ(methiface::printinterface(ref(cls), 0), 0u);
  const std::string printed = this->printed();
  EXPECT_NE(printed.find("Methods of " + methiface::interfacename(ref(cls))), std::string::npos) << printed;
  EXPECT_NE(printed.find("Adds two numbers"), std::string::npos) << printed;
  EXPECT_NE(printed.find("pa: Integer("), std::string::npos) << printed;
  EXPECT_NE(printed.find("$inherited()"), std::string::npos) << printed;
  EXPECT_NE(printed.find("(none)"), std::string::npos) << printed;
}

// A component object's interface prints under its name as the manager
// shows it: each method's call text, return type, description and
// parameters, a by-reference one with its "&".
TEST_F(MethInterface, AComponentObjectsInterfacePrintsUnderItsName) {
  methiface::entry take;
  take.name = "$take";
  take.inherited = true;
  take.method = 4;
  take.returns = "Integer";
  take.desc = "moves the value into the variable given";
  take.params.push_back(methiface::parameter{"&iArget", "Integer", "", "The variable that receives the value"});
  methiface::entry reset;
  reset.name = "$reset";
  reset.inherited = true;
  reset.method = 2;
  reset.returns = "Integer";
  ASSERT_EQ(methiface::printentries("Counter", {reset, take}), 0u);
  const std::string printed = this->printed();
  EXPECT_NE(printed.find("Methods of Counter"), std::string::npos) << printed;
  EXPECT_NE(printed.find("$reset()"), std::string::npos) << printed;
  EXPECT_NE(printed.find("$take(&iArget)"), std::string::npos) << printed;
  EXPECT_NE(printed.find("Moves the value into the variable given"), std::string::npos) << printed;
  EXPECT_NE(printed.find("&iArget: Integer() The variable that receives the value"), std::string::npos) << printed;
  EXPECT_LT(printed.find("$reset()"), printed.find("$take(")) << "in the manager's order";
}

// A class with a component class behind it lists its methods without the
// suffix their names carry from "{"; another class keeps the whole name.
TEST_F(MethInterface, AComponentClasssNamesAreCutBeforeTheBrace) {
  const std::string sep(1, static_cast<char>(sepch ? sepch : '.'));
  for (const bool component : {true, false}) {
    const int32_t cls = add(component ? "Wrapped" : "Plain", kFmtObject);
    if (component) {
      fldval v;
      v.setchar(nm(sep + "SampleObjects" + sep + "Counter"), 0);
      ASSERT_EQ(classdir(host.get()).setinfo(cls, 9, v), 0);
    }
    storetext(host.get(), cls, 0, 0, "$open{1}", "return 1");
    std::vector<std::string> names;
    for (const methiface::entry& e : methiface::classinterface(ref(cls), 0))
      if (!e.inherited) names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{component ? "$open" : "$open{1}"})) << component;
  }
}

// A component object's properties print under their own title, each its
// name, type and description on one line.
TEST_F(MethInterface, AComponentObjectsPropertiesPrintInTheirColumns) {
  methiface::entry step;
  step.name = "$step";
  step.inherited = true;
  step.returns = "Integer";
  step.desc = "What $increment adds";
  methiface::entry label = step;
  label.name = "$label";
  label.returns = "Character";
  label.desc = "A text kept with the counter";
  ASSERT_EQ(methiface::printentries("Counter", {step, label}, true), 0u);
  const std::string printed = this->printed();
  EXPECT_NE(printed.find("Properties of Counter"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("Methods of"), std::string::npos) << printed;
  const size_t at = printed.find("$step");
  ASSERT_NE(at, std::string::npos) << printed;
  const std::string line = printed.substr(at, printed.find('\n', at) - at);
  EXPECT_NE(line.find("Integer"), std::string::npos) << line;
  EXPECT_NE(line.find("What $increment adds"), std::string::npos) << "the description on the same line: " << line;
  EXPECT_NE(printed.find("A text kept with the counter"), std::string::npos) << printed;
}

// A component's parameter names take the letter of their type in place
// of their first character, the rest in lower case but the second; an
// entry name loses the suffix from its first "{".
TEST(MethComponentNames, ParametersAreRecasedAndEntriesCutBeforeTheBrace) {
  const struct {
    const char* named;
    int32_t type;
    const char* shown;
  } kParams[] = {{"pTARGET:the variable", 24, "iTarget"}, {"target", 24, "iArget"}, {"xName", 20, "vName"},
                 {"pList:rows", 29, "lList"}, {"p", 25, "n"}, {"", 25, ""}, {"cText", 99, "cText"}};
  for (const auto& c : kParams) EXPECT_EQ(methcomp::paramname(c.named, c.type), c.shown) << c.named;
  EXPECT_EQ(methcomp::entryname("$open{1}"), "$open");
  EXPECT_EQ(methcomp::entryname("$close"), "$close");
  EXPECT_EQ(methcomp::entryname("{x}"), "");
}

// The method editor prints the methods selected in its method list, with
// their lines.
TEST_F(MethInterface, TheEditorPrintsTheSelectedMethods) {
  const int32_t cls = classes();
  tqfMethodEditor* e = open(cls);
  ASSERT_NE(e, nullptr);
  short plain = 0;
  for (short n = 1; n <= e->nodecount(); ++n)
    if (e->nodename(n) == "$plain") plain = n;
  ASSERT_GT(plain, 0);
  e->setcf0(plain);
  ASSERT_TRUE(e->command(2209));
  std::ifstream in(out);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_NE(s.str().find("return 0"), std::string::npos) << s.str();
  EXPECT_EQ(s.str().find("return pa+pb"), std::string::npos) << s.str();
}

// The method manager shows the class's interface: its methods' call
// texts, the chosen one's parameters, description and call text; it opens
// a method in the method editor, edits descriptions when the option is on,
// and prints what it shows.
TEST_F(MethInterface, TheMethodManagerShowsTheInterface) {
  const int32_t cls = classes();
  ASSERT_EQ(classeditors().openmethodmanager(ref(cls)), 0);
  auto* m = dynamic_cast<tqfMethManager*>(tqfMethodManager::ofwindow(tqwnd::topWindow()));
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->entries().size(), 3u);
  int32_t add = 0;
  for (int32_t n = 1; n <= 3; ++n)
    if (m->entries()[static_cast<size_t>(n - 1)].name == "$add") add = n;
  ASSERT_GT(add, 0);
  m->paneLine(m->methodlist(), add, false);
  ASSERT_EQ(m->paramlist()->lineCnt(), 2);
  EXPECT_EQ(m->paramlist()->getLine(1).rfind("pa: Integer(", 0), 0u);
  EXPECT_EQ(m->description()->gettext(), "adds two numbers");
  EXPECT_EQ(m->statustext(), m->entries()[static_cast<size_t>(add - 1)].calltext());
  // Descriptions are edited while the option (on by default) allows.
  EXPECT_FALSE(m->description()->isReadOnly());
  EXPECT_EQ(m->WndProc(1031, tqfMethManager::kViewEditDescriptions, 0), 1);
  EXPECT_TRUE(m->description()->isReadOnly());
  EXPECT_EQ(m->WndProc(1031, tqfMethManager::kViewEditDescriptions, 0), 1);
  EXPECT_FALSE(m->description()->isReadOnly());
  m->paneEntered(m->description(), "adds them");
  instfmt view(ref(cls));
  view.setsqnum(0, 0);
  str255 desc;
  view.getseqndesc(desc);
  EXPECT_EQ(std::string(desc.view()), "adds them");
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(m->getwnd()->window()->backbuffer(), "method_manager", golden::kIdeWindows));
  // The same class again: the same window.
  ASSERT_EQ(classeditors().openmethodmanager(ref(cls)), 0);
  EXPECT_EQ(tqfMethodManager::ofwindow(tqwnd::topWindow()), m);
  // Printed from the File menu.
  EXPECT_EQ(m->WndProc(1039, 1, 2), 1);
  std::ifstream in(out);
  std::stringstream printed;
  printed << in.rdbuf();
  EXPECT_NE(printed.str().find("Adds them"), std::string::npos) << printed.str();
  // Copy puts the method's call text on the clipboard.
  EXPECT_EQ(m->WndProc(1039, 2, 4), 1);
  handle copied;
  ASSERT_EQ(getClipboard(kClipFmtText, nullptr, copied, 0, nullptr, 0), 0);
  const std::string call = m->entries()[static_cast<size_t>(add - 1)].calltext();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(copied.data()), static_cast<size_t>(copied.used())),
            "." + call);
  copied.alloc(0);
  EXPECT_EQ(m->copytext(true), "$cinst." + call);
  // The panes hidden and shown again; the setup kept: single window mode
  // and the options are read by the next window.
  EXPECT_EQ(m->WndProc(1031, tqfMethManager::kViewPanes, 0), 1);
  EXPECT_FALSE(m->panesshown());
  EXPECT_EQ(m->WndProc(1031, tqfMethManager::kViewSingleWindow, 0), 1);
  EXPECT_EQ(m->WndProc(1031, tqfMethManager::kViewEditDescriptions, 0), 1);
  EXPECT_EQ(m->WndProc(1031, tqfMethManager::kViewSaveSetup, 0), 1);
  int32_t options = 0;
  CFGgetConfigLong(cfgMethodManager, tqfMethManager::kOptionsItem, options, 0);
  EXPECT_EQ(options, tqfMethManager::kOptSingleWindow | tqfMethManager::kOptBuiltins);
  EXPECT_EQ(m->WndProc(1031, tqfMethManager::kViewPanes, 0), 1);
  EXPECT_TRUE(m->panesshown());
  // In single window mode another class is shown in the same window.
  const int32_t other = methfx::add("Iother", kFmtObject);
  ASSERT_EQ(classeditors().openmethodmanager(ref(other)), 0);
  EXPECT_EQ(tqfMethodManager::ofwindow(tqwnd::topWindow()), m);
  EXPECT_EQ(m->getfref().cls, other);
  tqfMethodManager::smSingleWindowMode = false;
  ASSERT_EQ(classeditors().openmethodmanager(ref(cls)), 0);
  m = dynamic_cast<tqfMethManager*>(tqfMethodManager::ofwindow(tqwnd::topWindow()));
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->description()->isReadOnly());
  m->paneLine(m->methodlist(), add, false);
  // View command 1: the method in the method editor.
  m->paneLine(m->methodlist(), add, true);
  tqfMethodEditor* e = tqfMethodEditor::ofwindow(tqwnd::topWindow());
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->nodename(e->currentnode()), "$add");
}

}  // namespace
}  // namespace methtest
