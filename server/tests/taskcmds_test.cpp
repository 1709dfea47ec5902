// The commands that open and close a task instance by name, from methods
// over a real library and the application shell: the flag they set, the
// error of a name an open task has, and the root's group of open tasks,
// which opens tasks the same way but reports nothing of an open that fails.

#include <memory>
#include <string>
#include <vector>

#include "app/tests/rootfixture.h"
#include "core/iface/appsvc.h"
#include "core/iface/gmvars.h"
#include "library/appfile.h"
#include "library/appstartup.h"
#include "library/classdir.h"
#include "library/tqiappinst.h"
#include "menus/menuinst.h"
#include "menus/toolbars.h"
#include "menus/toolgroupinst.h"
#include "platform/tqwnd.h"
#include "server/taskinst.h"
#include "windows/wndopen.h"

namespace {

using roottest::vars;

class TaskCommands : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    ASSERT_EQ(classdir(host.get()).insert(str255("Worker", kCsetNative), kFmtTask, worker), 0);
    addvar(host.get(), worker, 121, "got", kCharacter);
    storetext(host.get(), worker, 0, 0, "$construct", "set got to concat(got,$cinst.$name,'=',p,';')",
              {{"p", kCharacter}});
  }
  std::string got() {
    fldval v = classvalue(worker, 1);
    return libtest::textval(v);
  }
  static int tasks() {
    int n = 0;
    for (appinst* at = nullptr; appinst::next(at, static_cast<fmtty>(kInstTask), 0);)
      if (at != appinst::builtintask) ++n;
    return n;
  }
  int32_t worker = 0;
};

TEST_F(TaskCommands, AnOpenTaskNameIsRefusedWithItsError) {
  threadGMvars& gm = threadGMvars::current();
  vars v = run("open task Worker/t1(7)\nset n to #F");
  EXPECT_EQ(v.n, 1);
  ASSERT_NE(taskof("t1"), nullptr);
  EXPECT_EQ(got(), "t1=7;") << "constructed with the parameters after the class";

  // The same name again: the line fails with 1579 and nothing opens.
  gm.errcode = 0;
  v = run("open task Worker/t1\nset n to 5");
  EXPECT_EQ(v.n, 0) << "the method stops at the line";
  EXPECT_EQ(gm.errcode, 100000 + kErrTaskNameOpen) << gm.errtext.view();
  EXPECT_EQ(tasks(), 1);

  // Without an instance name the task takes the class's name, so a second
  // open of the class alone is refused too.
  gm.errcode = 0;
  v = run("open task Worker\nset n to #F");
  EXPECT_EQ(v.n, 1);
  EXPECT_NE(taskof("Worker"), nullptr);
  v = run("open task Worker\nset n to 5");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(gm.errcode, 100000 + kErrTaskNameOpen);

  // The group opens through the same open and reports nothing: no member,
  // no error, no second task.
  v = run("set #ERRCODE to 0\nmake r refer to $root.$tasks.$add('Worker','t1')\nset code to #ERRCODE\n"
          "set s to r.$name\nset n to 1");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(v.s, "#???") << "an empty reference";
  EXPECT_EQ(tasks(), 2);
  EXPECT_EQ(got(), "t1=7;Worker=;");
}

TEST_F(TaskCommands, CloseFindsTheTaskByNameOrByItsClass) {
  run("open task Worker/t1\nopen task Worker");
  ASSERT_EQ(tasks(), 2);
  const struct {
    const char* name;
    double flag;
    int left;
  } cases[] = {{"t1", 1, 1}, {"t1", 0, 1}, {"Worker", 1, 0}, {"Worker", 0, 0}, {"nosuch", 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vars v = run(std::string("set n to 5\nclose task ") + c.name + "\nset n to #F");
    EXPECT_EQ(v.n, c.flag);
    EXPECT_EQ(tasks(), c.left);
  }
}

TEST_F(TaskCommands, AClassThatIsNoTaskClassOpensNothing) {
  int32_t shop = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Shop", kCsetNative), kFmtObject, shop), 0);
  threadGMvars& gm = threadGMvars::current();
  // A class of another type or of no name: the resolution's error with
  // its text; no class named at all: 8114.
  const struct {
    const char* text;
    int32_t errcode;
  } cases[] = {{"open task Shop/s1", 0}, {"open task Nosuch", 0}, {"open task {[\"\"]}", 108114}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    gm.errcode = 0;
    gm.errtext.setlen(0);
    vars v = run(std::string(c.text) + "\nset n to 5");
    EXPECT_EQ(v.n, 0);
    if (c.errcode != 0)
      EXPECT_EQ(gm.errcode, c.errcode);
    else
      EXPECT_GT(gm.errcode, 100000);
    EXPECT_EQ(tasks(), 0);
  }
}

// A task's method calls another of its methods through the current task:
// the line builds whichever task is current while it is built (here the
// built-in task, which has no methods), and when it runs the call reaches
// the method of the task that is current then. A current task without
// such a method refuses the call with the error of a message nobody takes.
TEST_F(TaskCommands, TheCurrentTasksMethodsAnswerWhenThePathRuns) {
  storetext(host.get(), worker, 0, 1, "$mymethod", "set got to concat(got,'m;')\nReturn 7");
  storetext(host.get(), worker, 0, 2, "$go", "Return $thistask.$mymethod()+1");
  threadGMvars& gm = threadGMvars::current();
  for (superinst* building : {static_cast<superinst*>(nullptr), static_cast<superinst*>(appinst::builtintask)}) {
    gm.curtask = building;
    EXPECT_EQ(buildmessage("set n to $thistask.$mymethod()"), "") << (building ? "built-in task" : "no task");
  }
  gm.curtask = appinst::builtintask;
  run("open task Worker/t1");
  appinst* t1 = taskof("t1");
  ASSERT_NE(t1, nullptr);
  gm.curtask = t1;
  vars v = run("set n to $thistask.$mymethod()\nset code to $root.$tasks.t1.$go()");
  gm.curtask = appinst::builtintask;
  EXPECT_EQ(v.n, 7);
  EXPECT_EQ(v.code, 8);
  EXPECT_EQ(got(), "t1=;m;m;");
  gm.errcode = 0;
  v = run("set n to 5\nset n to $thistask.$mymethod()");
  EXPECT_EQ(gm.errcode % 100000, tqiCustomatt::kErrNotTaken) << gm.errtext.view();
  EXPECT_EQ(got(), "t1=;m;m;");
  gm.errcode = 0;
}

// A task's related task goes on as the path to that task: its name, and
// the same through a copy of the task's item and through a call of the
// attribute.
TEST_F(TaskCommands, TheRelatedTaskIsThePathToThatTask) {
  run("open task Worker/t1\nopen task Worker/t2");
  appinst* t1 = taskof("t1");
  ASSERT_NE(t1, nullptr);
  EXPECT_EQ(run("set s to $root.$tasks.t1.$relatedtask.$name").s, "t1") << "at first the task itself";
  threadGMvars& gm = threadGMvars::current();
  gm.curtask = t1;
  vars v = run("set n to $root.$tasks.t1.$relatedtask.$assign($root.$tasks.t2)");
  gm.curtask = appinst::builtintask;
  EXPECT_EQ(v.n, 1);
  const char* paths[] = {"set s to $root.$tasks.t1.$relatedtask.$name",
                         "set s to $root.$tasks.t1.$relatedtask().$name",
                         "make r refer to $root.$tasks.t1\nset s to r.$relatedtask.$name"};
  for (const char* text : paths) EXPECT_EQ(run(text).s, "t2") << text;
}

// The active task's item assigned a task makes it the active task; it
// says it can be assigned, and anything but a live task leaves the active
// task as it was.
TEST_F(TaskCommands, TheActiveTasksItemMakesTheTaskItIsGivenActive) {
  run("open task Worker/t1\nopen task Worker/t2");
  appinst* t1 = taskof("t1");
  appinst* t2 = taskof("t2");
  ASSERT_NE(t1, nullptr);
  ASSERT_NE(t2, nullptr);
  appinst* before = appinst::activetask;
  EXPECT_EQ(run("set n to $root.$activetask.$canassign()").n, 1);
  const struct {
    const char* value;
    double answer;
    appinst* active;
  } cases[] = {{"$root.$tasks.t1", 1, t1}, {"$root.$tasks.t2", 1, t2}, {"$clib", 0, t2}, {"0", 0, t2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(run(std::string("set n to $root.$activetask.$assign(") + c.value + ")").n, c.answer);
    EXPECT_EQ(appinst::activetask, c.active);
  }
  EXPECT_EQ(run("set s to $root.$activetask.$name").s, "t2");
  taskinst::checkactivetask(before, 0);
}

// A task made the active one brings its first window to the front, over
// the window of another task opened after it.
TEST_F(TaskCommands, TheActiveTasksFirstWindowComesToTheFront) {
  int32_t win = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Win", kCsetNative), kFmtWindow, win), 0);
  run("open task Worker/t1");
  appinst* t1 = taskof("t1");
  ASSERT_NE(t1, nullptr);
  threadGMvars& gm = threadGMvars::current();
  appinst* before = appinst::activetask;
  gm.curtask = t1;
  run("make r refer to $root.$windows.$add('Win','w1')");
  gm.curtask = appinst::builtintask;
  run("make r refer to $root.$windows.$add('Win','w2')");
  const locptype none;
  tqfWndopen* w1 = tqfWndopen::udfind(none, str255("w1", kCsetNative), 0);
  tqfWndopen* w2 = tqfWndopen::udfind(none, str255("w2", kCsetNative), 0);
  ASSERT_NE(w1, nullptr);
  ASSERT_NE(w2, nullptr);
  ASSERT_EQ(tqwnd::topWindow(), w2->getwnd()) << "the newer window is in front";
  EXPECT_EQ(run("set n to $root.$activetask.$assign($root.$tasks.t1)").n, 1);
  EXPECT_EQ(tqwnd::topWindow(), w1->getwnd());
  taskinst::checkactivetask(before, 0);
  run("do $root.$windows.$remove($root.$windows.w1)\ndo $root.$windows.$remove($root.$windows.w2)");
}

// Opened for a library, a task becomes the library's start-up task; a
// library the built-in task started becomes private to the new task.
TEST_F(TaskCommands, ATaskOpenedForALibraryIsItsStartUpTask) {
  const struct {
    appinst* startup;
    bool becomesprivate;
  } cases[] = {{nullptr, false}, {appinst::builtintask, true}};
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(n);
    host->setstartuptask(c.startup);
    host->setprivate(nullptr);
    str255 name(("s" + std::to_string(++n)).c_str(), kCsetNative);
    appinst* task = nullptr;
    ASSERT_EQ(taskinst::open(fmtref{host.get(), worker}, &name, nullptr, nullptr, 0, task, nullptr, host.get()), 0);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(host->getstartuptask(), task);
    EXPECT_EQ(host->getprivate(), c.becomesprivate ? task : nullptr);
    host->setprivate(nullptr);
    host->setstartuptask(nullptr);
    task->forceclose(0);
  }
}

// A library's start-up task opens as every task opens, named after the
// library: a task instance of the task layer, the library's start-up task,
// current once open. A second start-up under a name an open task holds is
// refused with that error and opens nothing.
TEST_F(TaskCommands, ALibrarysStartUpTaskOpensAsATask) {
  struct shown : appservice {
    void oktext(int32_t message, const strxxx&) override { messages.push_back(message); }
    std::vector<int32_t> messages;
  } svc;
  appservice* was = setappservice(&svc);
  fldval v;
  v.setchar(str255("Worker", kCsetNative), 0);
  ASSERT_EQ(host->setmisc(36, v, 1), 0);
  host->setinternalname(str255("Main", kCsetNative));
  host->setcuruser(0);
  appinst* task = dostartup(host.get(), 1, 1, nullptr, nullptr, 0);
  ASSERT_NE(task, nullptr);
  EXPECT_NE(dynamic_cast<taskinst*>(task), nullptr);
  EXPECT_EQ(host->getstartuptask(), task);
  EXPECT_EQ(threadGMvars::current().curtask, task);
  EXPECT_EQ(got(), "Main=;");
  const int before = tasks();
  EXPECT_EQ(dostartup(host.get(), 1, 1, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(tasks(), before);
  EXPECT_EQ(svc.messages, std::vector<int32_t>{kErrTaskNameOpen});
  setappservice(was);
  host->setstartuptask(nullptr);
  task->forceclose(0);
}

// A task's menus leave the bar when it is deactivated and come back at
// their places when it is activated again; one taken out of the bar
// meanwhile comes back at the end of the bar. The built-in task's menus
// stay where they are. Its toolbars that hide while it is inactive are
// hidden and shown where they stand; the others stay.
TEST_F(TaskCommands, ATasksMenusAndToolbarsFollowItsActivation) {
  int32_t menucls = 0, barcls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Mnu", kCsetNative), kFmtMenu, menucls), 0);
  ASSERT_EQ(classdir(host.get()).insert(str255("Bar", kCsetNative), kFmtToolbar, barcls), 0);
  const fmtref cls{host.get(), menucls};
  toolbarManager* manager = gTLBmanager;
  std::unique_ptr<toolbarManager> own_manager;
  if (manager == nullptr) {
    own_manager = std::make_unique<toolbarManager>();
    gTLBmanager = own_manager.get();
  }
  run("open task Worker/t1");
  appinst* t1 = taskof("t1");
  ASSERT_NE(t1, nullptr);
  threadGMvars& gm = threadGMvars::current();
  menuinst* own = nullptr;
  menuinst* other = nullptr;
  menuinst* taken = nullptr;
  ASSERT_EQ(menuinst::open(cls, nullptr, menuinst::kBarEnd, 0, nullptr, nullptr, 0, &other), 0);
  gm.curtask = t1;
  ASSERT_EQ(menuinst::open(cls, nullptr, menuinst::kBarEnd, 0, nullptr, nullptr, 0, &own), 0);
  ASSERT_EQ(menuinst::open(cls, nullptr, menuinst::kBarEnd, 0, nullptr, nullptr, 0, &taken), 0);
  toolgroupinst* tools = nullptr;
  toolgroupinst* staying = nullptr;
  ASSERT_EQ(toolgroupinst::open(fmtref{host.get(), barcls}, nullptr, 0, 0, nullptr, nullptr, 0, &tools), 0);
  ASSERT_EQ(toolgroupinst::open(fmtref{host.get(), barcls}, nullptr, 0, 0, nullptr, nullptr, 0, &staying), 0);
  ASSERT_NE(tools, nullptr);
  ASSERT_NE(staying, nullptr);
  tools->sethideinactive(1);
  gm.curtask = appinst::builtintask;
  ASSERT_EQ(own->gettaskinst(), t1);
  ASSERT_EQ(other->gettaskinst(), appinst::builtintask);
  const int32_t first = menuinst::kFirstUser;
  ASSERT_EQ(taskinst::checkactivetask(t1, 0), 1);
  taken->setposn(menuinst::kListed, 0);
  EXPECT_EQ(own->getposn(), first + 1);

  gTLBmanager->toolbar(0)->takerepaint();
  ASSERT_EQ(taskinst::checkactivetask(appinst::builtintask, 0), 1);
  EXPECT_EQ(own->getposn(), menuinst::kListed);
  EXPECT_EQ(taken->getposn(), menuinst::kListed);
  EXPECT_EQ(own->taskposn(), first + 1) << "it keeps the place it stood at";
  EXPECT_EQ(taken->taskposn(), menuinst::kBarEnd);
  EXPECT_EQ(other->getposn(), first);
  EXPECT_TRUE(tools->hidden());
  EXPECT_FALSE(staying->hidden()) << "it does not hide while its task is inactive";
  EXPECT_EQ(tools->dockarea(), 0) << "it keeps its place";
  EXPECT_TRUE(gTLBmanager->toolbar(0)->takerepaint());

  ASSERT_EQ(taskinst::checkactivetask(t1, 0), 1);
  EXPECT_FALSE(tools->hidden());
  EXPECT_EQ(other->getposn(), first);
  EXPECT_EQ(own->getposn(), first + 1);
  EXPECT_EQ(taken->getposn(), first + 2) << "at the end of the bar";
  taskinst::checkactivetask(appinst::builtintask, 0);
  other->forceclose(0);
  tools->forceclose(0);
  staying->forceclose(0);
  gTLBmanager = manager;
}

// Installing a menu of the running method's task remembers where it
// stands: it stands there while its task is active and out of the bar
// otherwise. Another task's methods cannot install it; uninstalling
// forgets the place, and the menu no longer leaves with its task.
TEST_F(TaskCommands, InstallingATasksMenuMakesItFollowItsTask) {
  int32_t menucls = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Mnu", kCsetNative), kFmtMenu, menucls), 0);
  run("open task Worker/t1");
  appinst* t1 = taskof("t1");
  ASSERT_NE(t1, nullptr);
  threadGMvars& gm = threadGMvars::current();
  gm.curtask = t1;
  str255 name("Mx", kCsetNative);
  menuinst* menu = nullptr;
  ASSERT_EQ(menuinst::open(fmtref{host.get(), menucls}, &name, menuinst::kBarEnd, 0, nullptr, nullptr, 0, &menu), 0);
  ASSERT_EQ(menu->gettaskinst(), t1);
  ASSERT_EQ(taskinst::checkactivetask(t1, 0), 1);
  const int32_t place = menu->getposn();
  ASSERT_GT(place, menuinst::kListed);
  auto installed = [&] { return run("set n to $root.$menus.Mx.$installed").n; };
  auto assign = [&](int on) {
    return run("set n to $root.$menus.Mx.$installed.$assign(" + std::to_string(on) + ")").n;
  };
  EXPECT_EQ(installed(), 1);
  EXPECT_EQ(run("set n to $root.$menus.Mx.$installed.$canassign").n, 1);
  gm.curtask = appinst::builtintask;
  EXPECT_EQ(assign(0), 0) << "another task's methods";
  EXPECT_EQ(menu->taskposn(), place);
  gm.curtask = t1;
  EXPECT_EQ(assign(0), 1);
  EXPECT_EQ(installed(), 0);
  ASSERT_EQ(taskinst::checkactivetask(appinst::builtintask, 0), 1);
  EXPECT_EQ(menu->getposn(), place) << "an uninstalled menu stays where it stands";
  // Installed while its task is not the active one, it leaves the bar and
  // comes back with its task.
  gm.curtask = t1;
  EXPECT_EQ(assign(1), 1);
  EXPECT_EQ(menu->getposn(), menuinst::kListed);
  EXPECT_EQ(menu->taskposn(), place);
  ASSERT_EQ(taskinst::checkactivetask(t1, 0), 1);
  EXPECT_EQ(menu->getposn(), place);
  taskinst::checkactivetask(appinst::builtintask, 0);
  menu->forceclose(0);
}

}  // namespace
