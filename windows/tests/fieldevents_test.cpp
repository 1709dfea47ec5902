// The fields of an open window instance: made from the records of its
// class with the field or variable each shows, the handlers their events
// run level by level (field, container, window, task), discarding, the
// delayed default action of a close, the redraw of every field that
// shows a changed field or variable, the class's objects group over
// the field records, the current field the top window gives with the
// commands that act on it, and the item that names a field.

#include "engine/notation/valpass.h"
#include "fields/tblconvert.h"
#include "windows/tests/windowsfx.h"
#include "windows/tqiwndopenobj.h"

namespace {

using roottest::vars;

using namespace windowstest;

using WindowFields = fieldsfx;

// The fields come from the class's records in order, the contained one in
// its container, each showing its data once the window is open.
TEST_F(WindowFields, FieldsAreMadeFromTheRecordsAndShowTheirData) {
  storetext(host.get(), win, 0, 1, "$construct", "set v to 7\nset w to 8");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  std::vector<int32_t> walked;
  for (tqfld* f = nullptr; w->belowChild(f, 1, 0);) walked.push_back(f->udnumber());
  EXPECT_EQ(walked, (std::vector<int32_t>{kFa, kFb, kBox, kInner}));
  ASSERT_NE(w->fldfromnum(kInner), nullptr);
  EXPECT_EQ(w->fldfromnum(kInner)->parent(), w->fldfromnum(kBox));
  EXPECT_EQ(w->fldfromnum(kFa)->parent(), w);
  EXPECT_EQ(w->fldfromnum(kFa)->getWrfmtField(), w);
  EXPECT_EQ(w->fldfromnum(kFa)->getUdField(), w->fldfromnum(kFa));
  EXPECT_DOUBLE_EQ(shown(w, kFa), 7);
  EXPECT_DOUBLE_EQ(shown(w, kFb), 8);
  EXPECT_DOUBLE_EQ(shown(w, kInner), 7);
  fldfnxn none;
  EXPECT_FALSE(w->fldfromnum(kBox)->udGetFnXn(none));
}

// A field's event tries its event method, its container's control method,
// the window's control method and the task's control method in that
// order, each passing it on; the window's and the task's take only the
// events their event lines name. A handler that discards the event ends
// the walk and the event does not go on.
TEST_F(WindowFields, FieldEventsRunTheirHandlersLevelByLevel) {
  const std::string pass = "\nend event handling (pass on)";
  method(win, kFa, "$event", "on event 10\nset #S1 to concat(#S1,'F')" + pass);
  method(win, kInner, "$event", "on event 10,11\nset #S1 to concat(#S1,'I')" + pass);
  method(win, kBox, "$fieldevents", "set #S1 to concat(#S1,'C')" + pass);
  method(win, kFb, "$event", "on event 10\nset #S1 to concat(#S1,'B')\nend event handling (discard event)");
  method(win, 0, "$fieldevents", "on event 10\nset #S1 to concat(#S1,'W')" + pass);
  method(worker, 0, "$fieldevents", "on event 10\nset #S1 to concat(#S1,'T')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  const struct {
    short field;
    int32_t code;
    const char* order;
    uchar goes;
  } table[] = {
      {kFa, kClick, "FWT", 1},
      {kInner, kClick, "ICWT", 1},
      // The window and the task name no event 11.
      {kInner, 11, "IC", 1},
      {kFa, 11, "", 1},
      {kFb, kClick, "B", 0},
  };
  for (const auto& t : table) {
    EXPECT_EQ(doFieldEdwc(t.code, w->fldfromnum(t.field), nullptr), t.goes) << t.field << "/" << t.code;
    EXPECT_EQ(log(), t.order) << t.field << "/" << t.code;
  }
  // A field whose window has gone runs nothing.
  tqfld* gone = w->fldfromnum(kFa);
  run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
  EXPECT_EQ(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);
  EXPECT_FALSE(tqfld::isValid(gone));
  EXPECT_EQ(doFieldEdwc(kClick, gone, nullptr), 1);
  EXPECT_EQ(log(), "");
}

// The task commands choose the current task's control method: the method
// they name takes the task's part of the events in place of the one the
// task's class marks, and after a clear the task takes none; a name that
// is no method of the class is refused with its error.
TEST_F(WindowFields, TheTaskCommandsChooseTheTasksControlMethod) {
  method(worker, 0, "$fieldevents", "on event 10\nset #S1 to concat(#S1,'T')");
  method(worker, 0, "$other", "on event 10\nset #S1 to concat(#S1,'O')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  const auto click = [&] {
    EXPECT_EQ(doFieldEdwc(kClick, w->fldfromnum(kFa), nullptr), 1);
    return log();
  };
  const auto intask = [&](const std::string& text) {
    superinst* before = threadGMvars::current().curtask;
    threadGMvars::current().curtask = task;
    const roottest::vars v = run("set n to 1\n" + text + "\nset n to 2");
    threadGMvars::current().curtask = before;
    return v.n;
  };
  EXPECT_EQ(click(), "T");
  EXPECT_EQ(intask("set task method Worker/$other"), 2);
  EXPECT_EQ(click(), "O");
  threadGMvars::current().errcode = 0;
  EXPECT_EQ(intask("set task method Worker/$nosuch"), 1) << "the line fails";
  EXPECT_NE(threadGMvars::current().errcode, 0);
  threadGMvars::current().errcode = 0;
  EXPECT_EQ(click(), "O") << "a refused line changes nothing";
  EXPECT_EQ(intask("clear task method"), 2);
  EXPECT_EQ(click(), "");
  EXPECT_EQ(intask("set task method Worker/$fieldevents"), 2);
  EXPECT_EQ(click(), "T");
}

// The method the task commands chose follows the changes of its class:
// renamed, or moved by a method inserted before it, it is still the one
// that runs; deleted, or replaced by another, it runs no more, and the
// method the task's class marks takes the events again.
TEST_F(WindowFields, TheChosenControlMethodFollowsTheClassesChanges) {
  const fmtref cls{host.get(), worker};
  method(worker, 0, "$fieldevents", "on event 10\nset #S1 to concat(#S1,'T')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const auto click = [&] {
    EXPECT_EQ(doFieldEdwc(kClick, w->fldfromnum(kFa), nullptr), 1);
    return log();
  };
  const auto choose = [&](const char* name, const std::string& text) {
    method(worker, 0, name, text);
    superinst* before = threadGMvars::current().curtask;
    threadGMvars::current().curtask = task;
    EXPECT_EQ(run(std::string("set n to 1\nset task method Worker/") + name + "\nset n to 2").n, 2);
    threadGMvars::current().curtask = before;
    return static_cast<short>(instfmt(cls).fastfindname(0, str255(name, kCsetNative)));
  };
  log();
  // Renamed.
  short n = choose("$a", "on event 10\nset #S1 to concat(#S1,'A')");
  EXPECT_EQ(click(), "A");
  instfmt view(cls);
  view.setsqnum(0, n);
  ASSERT_EQ(view.setseqnname(str255("$renamed", kCsetNative)), 0);
  EXPECT_EQ(click(), "A");
  // Moved down by a method inserted before it, in whose place it stood.
  ASSERT_EQ(view.insert(0, n), n);
  storetext(host.get(), worker, 0, n, "$inserted", "on event 10\nset #S1 to concat(#S1,'I')");
  EXPECT_EQ(click(), "A");
  // Deleted.
  n = static_cast<short>(view.fastfindname(0, str255("$renamed", kCsetNative)));
  ASSERT_GT(n, 0);
  view.setempty(0, n);
  EXPECT_EQ(click(), "T");
  // Replaced by another method in its place.
  n = choose("$b", "on event 10\nset #S1 to concat(#S1,'B')");
  EXPECT_EQ(click(), "B");
  storetext(host.get(), worker, 0, n, "$other", "on event 10\nset #S1 to concat(#S1,'O')");
  EXPECT_EQ(click(), "T");
}

// The window's own event: a close whose handler waits closes the window
// when the wait ends, unless the handler discarded it; the handler gets
// the event's parameters.
TEST_F(WindowFields, DelayedCloseHappensUnlessDiscarded) {
  for (bool discard : {false, true}) {
    // The same method each time (the class's method 1).
    storetext(host.get(), win, 0, 1, "$event",
              std::string("on event 23\nset #S1 to concat(#S1,'E')") +
               (discard ? "\nend event handling (discard event)" : ""));
    tqfWndopen* w = open("w1");
    ASSERT_NE(w, nullptr);
    log();
    // The debugger holds the handler before its first line: it waits on
    // the main stack and the event's default action is delayed.
    gDebuggerStopped = 1;
    EXPECT_EQ(doFieldEdwc(kClose, w, nullptr), 0) << discard;
    EXPECT_NE(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);
    gDebuggerStopped = 0;
    int32_t code = 0;
    str255 text;
    mainStack->exec1(nullptr, nullptr, code, text);
    EXPECT_EQ(code, 0);
    EXPECT_TRUE(mainStack->empty());
    EXPECT_EQ(log().substr(0, 1), "E") << discard;
    tqfWndopen* after = tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0);
    EXPECT_EQ(after != nullptr, discard) << "the close is the delayed default action";
    if (after) run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
  }
}

// A window whose construct method stops on an error is not left open half
// made: it closes (its destruct method runs, as for a window closed while it
// was being constructed) and the line that opened it fails with the error.
TEST_F(WindowFields, AWindowWhoseConstructMethodFailsCloses) {
  method(win, 0, "$construct",
         "set #S1 to concat(#S1,'C')\nif #1=1\nraise error 1234,'cannot open'\nend if\nset #S1 to concat(#S1,'c')");
  method(win, 0, "$destruct", "set #S1 to concat(#S1,'D')");
  run("set #1 to 1");
  log();
  threadGMvars::current().errcode = 0;
  superinst* before = threadGMvars::current().curtask;
  threadGMvars::current().curtask = task;
  const roottest::vars v = run("set n to 1\nmake r refer to $root.$windows.$add('Win','w1')\nset n to 2");
  threadGMvars::current().curtask = before;
  EXPECT_EQ(v.n, 1) << "the line that opened it failed";
  EXPECT_EQ(threadGMvars::current().errcode, 101234);
  EXPECT_EQ(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);
  EXPECT_EQ(log(), "CD");
  threadGMvars::current().errcode = 0;
  // The same window opens once its construct method succeeds.
  run("set #1 to 0");
  ASSERT_NE(open("w1"), nullptr);
  EXPECT_EQ(log(), "Cc");
  run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
  EXPECT_EQ(log(), "D");
}

// Command number 42 closes the top window as if by its close box: the
// window's close event comes first, and a handler that discards it keeps
// the window open.
TEST_F(WindowFields, TheCloseBoxCommandSendsTheCloseEventFirst) {
  method(win, 0, "$event", "on event 23\nset #S1 to concat(#S1,'E')\nif v=1\nend event handling (discard event)\nend if");
  method(win, 0, "$construct", "set v to 1");
  ASSERT_NE(open("w1"), nullptr);
  log();
  EXPECT_EQ(tqcGnum(42).run(), 0);
  EXPECT_EQ(log(), "E");
  EXPECT_NE(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);
  run("set n to $root.$windows.w1.$setv(2)");
  EXPECT_EQ(tqcGnum(42).run(), 0);
  EXPECT_EQ(log(), "E");
  EXPECT_EQ(tqfWndopen::udfind(locptype{}, str255("w1", kCsetNative), 0), nullptr);
}

// Redrawing a class variable shows its new value in every field of the top
// window instance that shows it (contained fields too), or in every
// window's with all windows; other fields keep theirs.
TEST_F(WindowFields, RedrawShowsTheNewValueInTheFieldsThatShowIt) {
  storetext(host.get(), win, 0, 1, "$construct", "set v to 1\nset w to 2");
  tqfWndopen* back = open("w1");
  tqfWndopen* front = open("w2");
  ASSERT_NE(back, nullptr);
  ASSERT_NE(front, nullptr);
  ASSERT_EQ(tqwnd::topWindow(), front->getwnd());
  run("set n to $root.$windows.w2.$setv(5)");
  EXPECT_DOUBLE_EQ(shown(front, kFa), 1) << "nothing redrew yet";
  fldfnxn v = classvar("v");
  sqcredrawfield(v, 0);
  EXPECT_DOUBLE_EQ(shown(front, kFa), 5);
  EXPECT_DOUBLE_EQ(shown(front, kInner), 5);
  EXPECT_DOUBLE_EQ(shown(front, kFb), 2);
  EXPECT_DOUBLE_EQ(shown(back, kFa), 1) << "only the top window instance";
  sqcredrawfield(v, 1);
  EXPECT_DOUBLE_EQ(shown(back, kFa), 5);
  EXPECT_DOUBLE_EQ(shown(back, kInner), 5);
  EXPECT_DOUBLE_EQ(shown(back, kFb), 2);
}

// A list field redrawn with its data shows it again, and so do the fields
// after it that show its current line; a field elsewhere that shows the
// same variable is not redrawn, nor is any with the data flag false.
TEST_F(WindowFields, RedrawingAListFieldShowsItsCurrentLinesFieldsAgain) {
  enum : short { kList1 = 5, kLine1 = 6 };
  addlistandline(kList1, "list1", "l1", kLine1, "line1", "v");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  const struct {
    const char* parms;
    bool shown;
  } cases[] = {{"(kFalse)", false}, {"(kTrue)", true}, {"(kFalse,kTrue,kTrue)", false}, {"(kTrue,kFalse)", true}};
  double value = 0;
  const double fa = shown(w, kFa);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parms);
    const double before = shown(w, kLine1);
    ++value;
    run("set n to $root.$windows.w1.$setv(" + std::to_string(static_cast<int>(value)) + ")");
    EXPECT_EQ(run(std::string("set s to $root.$windows.w1.$objs.list1.$redraw") + c.parms).s, "1");
    EXPECT_DOUBLE_EQ(shown(w, kLine1), c.shown ? value : before);
    EXPECT_DOUBLE_EQ(shown(w, kFa), fa) << "not after the list";
  }
}

// A record whose link names no record of the class, and two records that
// name each other, are placed as the open window places them: the first
// in the window, the second of the loop in the window with the first
// inside it. The objects group holds just the fields the window shows
// outside containers.
TEST_F(WindowFields, TheObjectsGroupHoldsWhatTheWindowShowsOutsideContainers) {
  enum : short { kLost = 5, kP = 6, kQ = 7 };
  addfield(kLost, "lost", nullptr, 40);
  addfield(kP, "p", nullptr, kQ);
  addfield(kQ, "q", nullptr, kP);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  ASSERT_NE(w->fldfromnum(kQ), nullptr);
  EXPECT_EQ(w->fldfromnum(kLost)->parent(), w);
  EXPECT_EQ(w->fldfromnum(kQ)->parent(), w);
  EXPECT_EQ(w->fldfromnum(kP)->parent(), w->fldfromnum(kQ));
  std::string shown;
  for (tqfld* f = w->firstchild(); f != nullptr; f = f->nextsibling()) {
    str255 name;
    classholder(fmtref{host.get(), win})->getfldname(f->udnumber(), name);
    shown += std::string(name.view()) + "/";
  }
  EXPECT_EQ(shown, "fa/fb/box/lost/q/");
  const std::string objs = "$clib.$classes.Win.$objs";
  // One step past the last member reaches nothing.
  EXPECT_EQ(run("set s to ''\nset n to 0\nmake r refer to " + objs + ".$first()\nwhile n<6\n"
                "set s to concat(s,r.$name,'/')\nmake r refer to " + objs + ".$next(r)\nset n to n+1\nend while")
                .s,
            shown + "#\?\?\?/");
  EXPECT_EQ(run("set s to concat(" + objs + ".$count(),'/'," + objs + ".LOST.$ident,'/'," + objs + ".q.$ident,'/',isnull(" +
                objs + ".p))")
                .s,
            "5/1005/1007/1");
}

// The objects group of the window class holds the fields that lie in no
// container, found by ident and by name (case ignored) and walked in record
// order; a contained field is not a member, and removing is refused. A
// report class's objects are reached the same way.
TEST_F(WindowFields, TheClassObjectsGroupHoldsTheFieldsOutsideContainers) {
  const std::string objs = "$clib.$classes.Win.$objs";
  const struct {
    std::string expr;
    std::string expected;
  } cases[] = {
      {objs + ".$count()", "3"},
      {objs + ".FB.$name", "fb"},
      {objs + ".1003.$name", "box"},
      {objs + ".fa.$ident", "1001"},
      {objs + ".$first().$name", "fa"},
      {objs + ".$next(" + objs + ".fb).$name", "box"},
      {"isnull(" + objs + ".$next(" + objs + ".box))", "1"},
      {"isnull(" + objs + ".inner)", "1"},
      {"isnull(" + objs + ".1004)", "1"},
      {objs + ".2.$name", "fb"},
      {"isnull(" + objs + ".4)", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to " + c.expr).s, c.expected) << c.expr;
  // A contained field is no member to remove (reached through its group
  // box's group).
  addfield(kBox, "box", nullptr, 0, 0, 24);
  EXPECT_EQ(run("make r refer to $clib.$classes.Win.$objs.box.$objs.inner\nset n to " + objs +
                ".$remove(r)\nset s to concat(n,'/'," + objs + ".$count())")
                .s,
            "0/3");
  // A report class's objects the same way.
  int32_t rep = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("Rep", kCsetNative), kFmtReport, rep), 0);
  addfield(1, "total", nullptr, 0, rep);
  addfield(2, "detail", nullptr, 0, rep);
  EXPECT_EQ(run("set s to concat($clib.$classes.Rep.$objs.$count(),'/',$clib.$classes.Rep.$objs.Detail.$ident)").s,
            "2/1002");
}

// A container's records are its objects group, and the background objects
// are a group of their own (those inside a container in the container's);
// a group holds no member of another, and walks on from any field.
TEST_F(WindowFields, ContainersAndBackgroundObjectsHaveGroupsOfTheirOwn) {
  enum : short { kDeep = 5 };
  addfield(kBox, "box", nullptr, 0, 0, 24);
  addfield(kDeep, "deep", nullptr, kBox);
  addback(1, 0);
  addback(2, kBox);
  addback(3, 0);
  const std::string objs = "$clib.$classes.Win.$objs";
  const std::string box = objs + ".box.$objs";
  const std::string back = "$clib.$classes.Win.$bobjs";
  const struct {
    std::string expr;
    std::string expected;
  } cases[] = {
      {box + ".$count()", "2"},
      {box + ".$first().$name", "inner"},
      {box + ".$next(" + box + ".inner).$name", "deep"},
      {box + ".DEEP.$ident", "1005"},
      {box + ".1004.$name", "inner"},
      {"isnull(" + box + ".fa)", "1"},
      {"isnull(" + box + ".1001)", "1"},
      // After any field of the class, the next in the group.
      {box + ".$next(" + objs + ".fa).$name", "inner"},
      {objs + ".$count()", "3"},
      {back + ".$count()", "2"},
      {back + ".$first().$ident", "2001"},
      {back + ".$next(" + back + ".2001).$ident", "2003"},
      {"isnull(" + back + ".2002)", "1"},
      {objs + ".box.$bobjs.$first().$ident", "2002"},
      {objs + ".box.$bobjs.$count()", "1"},
      // A field is no member of the background group.
      {"isnull(" + back + ".$next(" + objs + ".fa))", "1"},
      // A field that holds none has no group of its own.
      {"isnull(" + objs + ".fa.$objs.$first())", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to " + c.expr).s, c.expected) << c.expr;
}

// Records added to a container's groups lie in it: a group box takes them
// as they are, a tab pane on the page the call gives first (from 1). A new
// field before others moves the links to them on, its own too.
TEST_F(WindowFields, RecordsAreAddedInsideContainers) {
  addfield(kFa, "fa", nullptr, 0, 0, 23);
  addfield(kBox, "box", nullptr, 0, 0, 24);
  const std::string objs = "$clib.$classes.Win.$objs";
  const std::string box = objs + ".box.$objs";
  const struct {
    std::string expr;
    std::string expected;
  } cases[] = {
      {box + ".$add(kEntry,1,2,3,4).$ident", "1005"},
      {box + ".$addbefore(" + box + ".inner,kCheckbox,1,1,1,1).$ident", "1006"},
      {box + ".$count()", "3"},
      {objs + ".fa.$objs.$add(2,kEntry,0,0,0,0).$ident", "1007"},
      {"isnull(" + objs + ".fa.$objs.$add(0,kEntry,0,0,0,0))", "1"},
      {objs + ".fa.$objs.$count()", "1"},
      {objs + ".box.$bobjs.$add(kBackText,1,2,3,4).$ident", "1008"},
      {objs + ".box.$bobjs.$count()", "1"},
      {"isnull(" + objs + ".fb.$objs.$add(kEntry,1,1,1,1))", "1"},
      {objs + ".$count()", "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to " + c.expr).s, c.expected) << c.expr;
  // fa, fb, box, the check box, inner, the entry in box, the entry on fa's
  // second page.
  EXPECT_EQ(link(4), kBox);
  EXPECT_EQ(link(5), kBox);
  EXPECT_EQ(link(6), kBox);
  EXPECT_EQ(link(7), (2 << 16) | kFa);
  EXPECT_EQ(link(kFirstBackground + 1), kBox);
  // A field put in front of box moves box on, and the links to it.
  EXPECT_EQ(run("set s to " + objs + ".$addbefore(" + objs + ".fb,kEntry,0,0,0,0).$ident").s, "1009");
  EXPECT_EQ(link(5), kBox + 1);
  EXPECT_EQ(link(kFirstBackground + 1), kBox + 1);
  EXPECT_EQ(run("set s to " + box + ".$count()").s, "3");
}

// A complex grid takes records in one of its parts and columns: the part
// (none, header, heading or rows) and a column from 0 to one past its
// last grid line, or to 2 when it has no list of grid lines, go into the
// new record's link. Another part or column adds nothing.
TEST_F(WindowFields, RecordsAreAddedInAComplexGridsPartsAndColumns) {
  addfield(kFa, "fa", nullptr, 0, 0, 12);
  addfield(kFb, "fb", nullptr, 0, 0, 12);
  {
    // fa's format has two grid lines; fb has none.
    classholder c(fmtref{host.get(), win});
    ASSERT_NE(c.get(), nullptr);
    crbtype* grid = convrec::definitionrow(c->getfldcrb(kFa, 1), kFa, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(grid, nullptr);
    short err = 0;
    auto* format = new crbtype(tblformatdef(), 0, 0, err);
    ASSERT_EQ(err, 0);
    format->initrec(0);
    auto* lines = new lsttype(listVariable, tblgridlinedef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    lines->lstexp(2, 0);
    fldval v;
    v.setlist(lines, 1, 0);
    format->putfval(kTblGridLines, v);
    fldval* style = nullptr;
    grid->getfvalp(convrec::kObjStyle, style, 1);
    ASSERT_NE(style, nullptr);
    style->setcrbptr(format, 1);
    c->setalt(kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  const std::string fa = "$clib.$classes.Win.$objs.fa.$objs";
  const std::string fb = "$clib.$classes.Win.$objs.fb.$objs";
  const struct {
    std::string expr;
    std::string expected;
  } cases[] = {
      {fa + ".$add(kGridRow,3,kEntry,1,2,3,4).$ident", "1005"},
      {fa + ".$add(kGridHeader,0,kEntry,1,2,3,4).$ident", "1006"},
      {"isnull(" + fa + ".$add(kGridRow,4,kEntry,1,2,3,4))", "1"},
      {"isnull(" + fa + ".$add(3,1,kEntry,1,2,3,4))", "1"},
      {"isnull(" + fa + ".$add(kGridRow,-1,kEntry,1,2,3,4))", "1"},
      {"isnull(" + fa + ".$add(kGridRow))", "1"},
      {fa + ".$count()", "2"},
      {fb + ".$add(kGridHeading,2,kEntry,1,2,3,4).$ident", "1007"},
      {"isnull(" + fb + ".$add(kGridHeading,3,kEntry,1,2,3,4))", "1"},
      {"$clib.$classes.Win.$bobjs.$count()", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to " + c.expr).s, c.expected) << c.expr;
  // fa, fb, box, inner, then the three added.
  EXPECT_EQ(link(5), (3 << 24) | (4 << 16) | kFa);
  EXPECT_EQ(link(6), (1 << 16) | kFa);
  EXPECT_EQ(link(7), (2 << 24) | (2 << 16) | kFb);
}

// Removing a field record moves the records after it up by one and their
// links with them: a link to a record after it names that record's new
// number (its position in the container kept), a link to the removed
// record is cleared. Removing a background object changes no link.
TEST_F(WindowFields, RemovingARecordKeepsTheLinksOfTheOthersRight) {
  enum : short { kDeep = 5 };
  addfield(kBox, "box", nullptr, 0, 0, 24);
  addfield(kDeep, "deep", nullptr, (2 << 16) | kInner);
  addback(1, kBox);
  addback(2, 0);
  storetext(host.get(), win, kInner, 1, "$event", "on event 10\nset #S1 to 'inner'");
  const std::string objs = "$clib.$classes.Win.$objs";
  EXPECT_EQ(run("make r refer to " + objs + ".fb\nset n to " + objs + ".$remove(r)\nset s to concat(n,'/'," +
                objs + ".$count(),'/'," + objs + ".box.$objs.inner.$ident,'/'," + objs + ".$remove(r))")
                .s,
            "1/2/1004/0");
  EXPECT_EQ(link(2), 0);
  EXPECT_EQ(link(3), 2);
  EXPECT_EQ(link(4), (2 << 16) | 3);
  EXPECT_EQ(link(kFirstBackground + 1), 2);
  // The method goes with its field.
  str255 name;
  instfmt(fmtref{host.get(), win}).getseqnname(3, 1, name);
  EXPECT_EQ(std::string(name.view()), "$event");

  EXPECT_EQ(run("set n to " + objs + ".$remove(" + objs + ".box)\nset s to concat(n,'/'," + objs + ".$count())").s,
            "1/2");
  EXPECT_EQ(link(2), 0) << "the box's field is in the window now";
  EXPECT_EQ(link(3), (2 << 16) | 2);
  EXPECT_EQ(link(kFirstBackground + 1), 0);
  const std::string back = "$clib.$classes.Win.$bobjs";
  EXPECT_EQ(run("set n to " + back + ".$remove(" + back + ".2002)\nset s to concat(n,'/'," + back + ".$count(),'/'," +
                back + ".$first().$ident)")
                .s,
            "1/1/2001");
  EXPECT_EQ(link(3), (2 << 16) | 2);
}

// Fields and background objects added to a window class: before a member,
// after one or at the end, with the next ident, a default name for a
// field, the bounds given (16 for a size of 0, but a line keeps its end);
// links to the records after a new field follow them. A type of the other
// group, or an external component, adds nothing.
TEST_F(WindowFields, FieldsAndBackgroundObjectsAreAddedToTheWindowClass) {
  addback(1, 0);
  const std::string objs = "$clib.$classes.Win.$objs";
  const std::string back = "$clib.$classes.Win.$bobjs";
  const struct {
    std::string expr;
    std::string expected;
  } cases[] = {
      {objs + ".$addbefore(" + objs + ".fb,kCheckbox,10,20,0,100).$ident", "2002"},
      {objs + ".$addafter(" + objs + ".box,kPushButton,1,2,3,4).$ident", "2003"},
      {objs + ".$add(kEntry,5,6,7,8).$ident", "2004"},
      {back + ".$addbefore(" + back + ".2001,kBackLine,1,2,0,0).$ident", "2005"},
      {back + ".$add(kBackText,3,4,5,6).$ident", "2006"},
      {"isnull(" + objs + ".$add(kBackText,1,1,1,1))", "1"},
      {"isnull(" + back + ".$add(kEntry,1,1,1,1))", "1"},
      {"isnull(" + objs + ".$add(14,1,1,1,1))", "1"},
      {objs + ".$count()", "6"},
      {back + ".$count()", "3"},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to " + c.expr).s, c.expected) << c.expr;
  classholder c(fmtref{host.get(), win});
  ASSERT_NE(c.get(), nullptr);
  // fa, the check box, fb, box, the push button, inner (in box), the entry.
  ASSERT_EQ(c->getfldcnt(0), 7);
  EXPECT_EQ(c->getfldident(4), 1003);
  EXPECT_EQ(link(6), 4) << "inner follows its box";
  str255 name;
  c->getfldname(2, name);
  EXPECT_FALSE(name.empty());
  const struct {
    short n;
    int32_t type, top, left, height, width;
  } records[] = {
      {2, 1, 10, 20, 16, 100},
      {5, 3, 1, 2, 3, 4},
      {kFirstBackground + 1, 70, 1, 2, 0, 0},
      {kFirstBackground + 3, 64, 3, 4, 5, 6},
  };
  for (const auto& r : records) {
    const int32_t line = r.n > kFirstBackground ? r.n - kFirstBackground : r.n;
    crbtype* record = convrec::definitionrow(c->getfldcrb(r.n, 0), line, convrec::objectdef(), convrec::kObjColumns);
    ASSERT_NE(record, nullptr) << r.n;
    EXPECT_EQ(record->getlong(convrec::kObjType), r.type) << r.n;
    EXPECT_EQ(record->getlong(convrec::kObjTop), r.top) << r.n;
    EXPECT_EQ(record->getlong(convrec::kObjLeft), r.left) << r.n;
    EXPECT_EQ(record->getlong(convrec::kObjHeight), r.height) << r.n;
    EXPECT_EQ(record->getlong(convrec::kObjWidth), r.width) << r.n;
  }
}

// A record answers its field type, its number (fields only: its place in
// the tab order, which it can change), whether it is a background object,
// its data name, and its bounds, which take values within their ranges
// only; a field's name is assigned, a background object's is not.
TEST_F(WindowFields, ARecordAnswersItsTypeNumberAndBounds) {
  addfield(kBox, "box", nullptr, 0, 0, 24);
  addback(1, 0);
  const std::string box = "$clib.$classes.Win.$objs.box";
  const std::string text = "$clib.$classes.Win.$bobjs.2001";
  const struct {
    std::string expr;
    std::string expected;
  } cases[] = {
      {box + ".$fieldtype", "24"},
      {box + ".$fieldtype.$canassign()", "0"},
      {box + ".$top.$canassign()", "1"},
      {text + ".$fieldtype", "64"},
      {box + ".$top.$assign(-30000)", "1"},
      {box + ".$top", "-30000"},
      {box + ".$top.$assign(-30001)", "0"},
      {box + ".$top", "-30000"},
      {box + ".$height.$assign(-10)", "1"},
      {box + ".$height.$assign(-11)", "0"},
      {box + ".$height", "-10"},
      {box + ".$width.$assign(-1)", "0"},
      {text + ".$width.$assign(30000)", "1"},
      {text + ".$width", "30000"},
      {box + ".$left.$assign(12)", "1"},
      {box + ".$name.$assign('frame')", "1"},
      {"$clib.$classes.Win.$objs.frame.$left", "12"},
      {text + ".$name.$assign('words')", "0"},
      // The data name: a name the class knows, or none.
      {"$clib.$classes.Win.$objs.fa.$fieldname", "v"},
      {"$clib.$classes.Win.$objs.fa.$fieldname.$assign('w')", "1"},
      {"$clib.$classes.Win.$objs.fa.$fieldname.$assign('nosuch')", "0"},
      {"$clib.$classes.Win.$objs.fa.$fieldname", "w"},
      {"$clib.$classes.Win.$objs.fa.$fieldname.$canassign()", "1"},
      {box + ".$fieldname", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(run("set s to " + c.expr).s, c.expected) << c.expr;
  // The record number and the background flag have no names.
  const locptype at = classloc(host.get(), win);
  const fmtref cls{host.get(), win};
  std::unique_ptr<tqitemref> field(tqiAppfmtobj::make(at, cls, kFmtWindow, kBox, 0, nullptr, 0));
  std::unique_ptr<tqitemref> back(tqiAppfmtobj::make(at, cls, kFmtWindow, 1, 1, nullptr, 0));
  EXPECT_EQ(libtest::askitem(field.get(), at, 440, 0, 0, {}, false, nullptr).getlong(), kBox);
  EXPECT_EQ(libtest::askitem(field.get(), at, 442, 0, 0, {}, false, nullptr).getlong(), 0);
  EXPECT_EQ(libtest::askitem(back.get(), at, 442, 0, 0, {}, false, nullptr).getlong(), 1);
  // A field takes another place in the tab order: it and the field there
  // change places with their methods, and the links follow them.
  storetext(host.get(), win, kFa, 1, "$event", "on event 10\nset #S1 to 'fa'");
  EXPECT_EQ(libtest::askitem(field.get(), at, 440, 10, 0, {}, false, nullptr).getlong(), 1);
  EXPECT_EQ(libtest::askitem(field.get(), at, 440, 9, 0, {libtest::numparm(1)}, true, nullptr).getlong(), 1);
  EXPECT_EQ(libtest::askitem(field.get(), at, 440, 0, 0, {}, false, nullptr).getlong(), 1);
  EXPECT_EQ(libtest::askitem(field.get(), at, 440, 9, 0, {libtest::numparm(5)}, true, nullptr).getlong(), 0);
  EXPECT_EQ(link(kInner), 1);
  str255 method;
  instfmt(cls).getseqnname(kBox, 1, method);
  EXPECT_EQ(std::string(method.view()), "$event");
  EXPECT_EQ(run("set s to $clib.$classes.Win.$objs.frame.$objs.inner.$ident").s, "1004");
  // What was assigned is in the class, with the record now first.
  classholder held(cls);
  crbtype* record = convrec::definitionrow(held->getfldcrb(1, 0), 1, convrec::objectdef(), convrec::kObjColumns);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getlong(convrec::kObjTop), -30000);
}

// Checking the current field (command 8001) follows the top window: its
// first field in tab order becomes current, or the field it remembers when
// it comes back to the top; the window's to-top event comes first, the
// field's before-field event at the next check, each once per change.
// Opening a window checks it once the open is over: its to-top event and
// its first field's before-field event have come by then.
TEST_F(WindowFields, TheTopWindowGivesTheCurrentFieldAndItsEvents) {
  method(win, 0, "$event", "on event 1\nset #S1 to concat(#S1,'T')");
  method(win, kFa, "$event", "on event 3\nset #S1 to concat(#S1,'A')");
  method(win, kFb, "$event", "on event 3\nset #S1 to concat(#S1,'B')");
  tqfld::setCurField(nullptr);
  tqfWndopen* w1 = open("w1");
  ASSERT_NE(w1, nullptr);
  auto check = [this] {
    EXPECT_EQ(tqcGnum(8001).run(), 0);
    return log();
  };
  EXPECT_EQ(log(), "TA");
  EXPECT_EQ(tqfld::smCurField, w1->fldfromnum(kFa)) << "the first field made is first in tab order";
  EXPECT_EQ(check(), "") << "nothing changed";
  // A field made current by hand keeps its place and gets its event.
  tqfld::setCurField(w1->fldfromnum(kFb));
  EXPECT_EQ(check(), "B");
  tqfWndopen* w2 = open("w2");
  ASSERT_NE(w2, nullptr);
  EXPECT_EQ(log(), "TA");
  EXPECT_EQ(tqfld::smCurField, w2->fldfromnum(kFa));
  run("set n to $root.$windows.$remove($root.$windows.$findname('w2'))");
  log();
  EXPECT_EQ(check(), "T");
  EXPECT_EQ(tqfld::smCurField, w1->fldfromnum(kFb)) << "the window remembers its current field";
  EXPECT_EQ(check(), "B");
  run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
  EXPECT_EQ(check(), "");
  EXPECT_EQ(tqfld::smCurField, nullptr) << "no window, no current field";
  // The idle pass checks it as well.
  tqfWndopen* w3 = open("w3");
  ASSERT_NE(w3, nullptr);
  EXPECT_EQ(log(), "TA");
  tqfld::setCurField(w3->fldfromnum(kFb));
  for (const char* events : {"B", ""}) {
    tqcEv idle(kEvIdle, nullptr);
    tqcmd* next = nullptr;
    grtime().send(&idle, next);
    EXPECT_EQ(log(), events);
  }
  EXPECT_EQ(tqfld::smCurField, w3->fldfromnum(kFb));
}

// The Edit menu's command numbers are field commands on the current field:
// an entry field performs them on its text and selection through the
// clipboard. A field whose kind is not built yet performs none, which the
// command says (it is shown in the error message box); with no current
// field there is nothing to do. The edition operations on the current
// field sound the bell: no library has editions on this platform.
TEST_F(WindowFields, EditCommandsActOnTheCurrentField) {
  enum : short { kText = 5, kPush = 6 };
  enum : int32_t { kUndo = 1, kCut = 2, kCopy = 3, kPaste = 4, kClear = 5, kSelectAll = 6 };
  addvar(host.get(), win, 121, "t", kCharacter);
  addfield(kText, "ft", "t", 0);
  addfield(kPush, "ok", nullptr, 0, 0, 3);
  method(win, 0, "$construct", "set t to 'hello world'");
  method(win, kText, "$event", "on event 85\nset #S1 to concat(#S1,'c')");
  tqfld::setCurField(nullptr);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  for (int32_t n = kUndo; n <= kSelectAll; ++n) EXPECT_EQ(tqcGnum(n).run(), 0) << n << ": no current field yet";
  // Acting on the enter-data result checks the current field too.
  EXPECT_EQ(tqcGnum(kGnumTestEdwc).run(), 0);
  ASSERT_EQ(tqfld::smCurField, w->fldfromnum(kFa));
  // Entry fields take typing only while their window enters data.
  w->setedenabled(1);
  auto* edit = dynamic_cast<tqfEdit*>(w->fldfromnum(kText));
  ASSERT_NE(edit, nullptr) << "field type 0 is an entry field";
  tqfld::setCurField(edit);
  EXPECT_EQ(edit->gettext(), "hello world");
  auto clip = [] {
    std::string text;
    clipboardget(kClipText, text);
    return text;
  };
  const struct {
    int32_t number;
    int32_t first, last;  // the selection made first (-1: as it is)
    const char* text;
    const char* clipboard;
  } steps[] = {
      {kSelectAll, -1, -1, "hello world", ""},
      {kCopy, -1, -1, "hello world", "hello world"},
      {kClear, -1, -1, "", "hello world"},
      {kUndo, -1, -1, "hello world", "hello world"},
      {kUndo, -1, -1, "", "hello world"},  // a second undo redoes
      {kPaste, -1, -1, "hello world", "hello world"},
      {kPaste, 5, 11, "hellohello world", "hello world"},
      {kCut, 0, 5, "hello world", "hello"},
      {kCut, 3, 3, "hello world", "hello"},  // nothing selected: nothing cut
      {kPaste, 11, 11, "hello worldhello", "hello"},
  };
  clipboardclear();
  clipboardput(kClipText, "");
  clipboardfinish();
  log();
  for (const auto& t : steps) {
    if (t.first >= 0) edit->setSelection(t.first, t.last);
    EXPECT_EQ(tqcGnum(t.number).run(), 0) << t.number;
    EXPECT_EQ(edit->gettext(), t.text) << t.number;
    EXPECT_EQ(clip(), t.clipboard) << t.number;
    // A command that may have changed the text is told to the field's
    // handlers once what was waiting ran; copy and select all tell nothing.
    while (eventpass()) {
    }
    const bool changes = t.number != kCopy && t.number != kSelectAll;
    EXPECT_EQ(log(), changes ? "c" : "") << t.number;
  }
  edit->setSelection(0, 99);
  EXPECT_EQ(edit->sellast(), 16) << "the selection stays within the text";
  // Read-only, the field copies but its text stays.
  edit->state(2) |= tqfld::kState2ReadOnly;
  edit->setSelection(0, 5);
  for (int32_t n : {kCut, kPaste, kClear, kUndo}) EXPECT_EQ(tqcGnum(n).run(), 0) << n;
  EXPECT_EQ(edit->gettext(), "hello worldhello");
  EXPECT_EQ(tqcGnum(kCopy).run(), 0);
  EXPECT_EQ(clip(), "hello");
  // The seventh command is not the field's: the sender performs it.
  EXPECT_EQ(edit->WndProc(tqfld::kMsgEditCommand, 2, 7), 0);
  // A push button is not built yet: nothing performs the commands.
  tqfld::setCurField(w->fldfromnum(kPush));
  ASSERT_EQ(dynamic_cast<tqfEdit*>(w->fldfromnum(kPush)), nullptr);
  for (int32_t n = kUndo; n <= kSelectAll; ++n) EXPECT_EQ(tqcGnum(n).run(), kErrCmdUnavailable) << n;
  for (int32_t n : {134, 9000}) {
    EXPECT_EQ(tqcGnum(n).run(), kGnumBeep) << n;
    EXPECT_TRUE(gnumavailable(n)) << n;
  }
  run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
}

// Queueing a field to be made current: the field of that name in the top
// window instance becomes current once the field that loses the current
// status has had its after event, unless that event's handler discards
// it; the field's before-field event follows. A field that is not enabled
// is not made current.
TEST_F(WindowFields, QueueSetFieldMakesTheNamedFieldCurrentAfterTheAfterEvent) {
  method(win, kFa, "$event", "on event 4\nset #S1 to concat(#S1,'a')\nif w=1\nend event handling (discard event)\nend if");
  method(win, kFb, "$event", "on event 3\nset #S1 to concat(#S1,'B')");
  storetext(host.get(), win, 0, instfmt(fmtref{host.get(), win}).getscnt(0), "$queue",
            "set w to p1\nqueue set field {FB}", {{"p1", kNumber}});
  tqfld::setCurField(nullptr);
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(tqcGnum(8001).run(), 0);
  EXPECT_EQ(tqcGnum(8001).run(), 0);
  ASSERT_EQ(tqfld::smCurField, w->fldfromnum(kFa));
  log();
  auto queue = [&](int held) {
    run("set n to $root.$windows.w1.$queue(" + std::to_string(held) + ")");
    int32_t code = 0;
    str255 text;
    while (!mainStack->empty()) mainStack->exec1(nullptr, nullptr, code, text);
    EXPECT_EQ(code, 0);
    return log();
  };
  EXPECT_EQ(queue(1), "a");
  EXPECT_EQ(tqfld::smCurField, w->fldfromnum(kFa)) << "the after event was discarded";
  EXPECT_EQ(queue(0), "a");
  EXPECT_EQ(tqfld::smCurField, w->fldfromnum(kFb));
  EXPECT_EQ(tqcGnum(8001).run(), 0);
  EXPECT_EQ(log(), "B");
  // A disabled field is not found, so nothing is queued.
  tqfld::setCurField(w->fldfromnum(kFa));
  w->fldfromnum(kFb)->state(2) &= static_cast<uchar>(~0x10);
  EXPECT_EQ(queue(0), "");
  EXPECT_EQ(tqfld::smCurField, w->fldfromnum(kFa));
  run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
}

// A queued click at positions of an entry field's text puts the caret at
// the first and, with the second, selects up to it.
TEST_F(WindowFields, AQueuedClickAtPositionsSelectsInTheEntryFieldsText) {
  storetext(host.get(), win, 0, instfmt(fmtref{host.get(), win}).getscnt(0), "$queue",
            "set w to p1\nif w=1\nqueue click {FA(4)}\nelse\nqueue click {FA(2,7)}\nend if", {{"p1", kNumber}});
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  auto* edit = dynamic_cast<tqfEdit*>(w->fldfromnum(kFa));
  ASSERT_NE(edit, nullptr);
  tqfld::setCurField(edit);
  edit->settext("hello world");
  auto queue = [&](int which) {
    run("set n to $root.$windows.w1.$queue(" + std::to_string(which) + ")");
    int32_t code = 0;
    str255 text;
    while (!mainStack->empty()) mainStack->exec1(nullptr, nullptr, code, text);
    EXPECT_EQ(code, 0);
  };
  queue(1);
  EXPECT_EQ(edit->selfirst(), 4);
  EXPECT_EQ(edit->sellast(), 4);
  queue(0);
  EXPECT_EQ(edit->selfirst(), 2);
  EXPECT_EQ(edit->sellast(), 7);
  EXPECT_EQ(edit->caretpos(), 7);
  tqfld::setCurField(nullptr);
  run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
}

// The clipboard commands that name no field act on the current field: an
// editable entry field on its selection, any other field on its data, and
// with a field that shows nothing the command fails.
TEST_F(WindowFields, ClipboardCommandsWithoutAFieldUseTheCurrentField) {
  enum : short { kText = 5, kPush = 6 };
  addvar(host.get(), win, 121, "t", kCharacter);
  addfield(kText, "ft", "t", 0);
  addfield(kPush, "ok", nullptr, 0, 0, 3);
  method(win, 0, "$construct", "set t to 'hello world'");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  // Entry fields take typing only while their window enters data.
  w->setedenabled(1);
  auto* edit = dynamic_cast<tqfEdit*>(w->fldfromnum(kText));
  ASSERT_NE(edit, nullptr);
  tqfld::setCurField(edit);
  auto command = [this](const char* text) {
    log();
    run(std::string(text) + "\nif flag true\nset #S1 to 'ok'\nelse\nset #S1 to 'no'\nend if");
    return log();
  };
  auto clip = [] {
    std::string text;
    clipboardget(kClipText, text);
    return text;
  };
  edit->setSelection(0, 5);
  EXPECT_EQ(command("cut field"), "ok");
  EXPECT_EQ(edit->gettext(), " world");
  EXPECT_EQ(clip(), "hello");
  edit->setSelection(6, 6);
  EXPECT_EQ(command("paste field"), "ok");
  EXPECT_EQ(edit->gettext(), " worldhello");
  // Read-only, the entry field gives its data: the variable it shows.
  edit->state(2) |= tqfld::kState2ReadOnly;
  EXPECT_EQ(command("copy field"), "ok");
  EXPECT_EQ(clip(), "hello world");
  tqfld::setCurField(w->fldfromnum(kPush));
  EXPECT_EQ(command("copy field"), "no") << "a field that shows nothing";
  EXPECT_EQ(clip(), "hello world");
  run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
}

}  // namespace

namespace {

using namespace windowstest;

// A field's event names its field as the object whose event runs: by its
// name in the class, a contained field inside its container's group, the
// window's own event the window; the item of a field that is gone names
// nothing.
TEST_F(WindowFields, AFieldsEventNamesItsFieldAsItsObject) {
  for (short n : {kFa, kInner})
    method(win, n, "$event", "on event 5\nset #S1 to concat(#S1,$thisobj.$name,';')");
  method(win, 0, "$event", "on event 5\nset #S1 to concat(#S1,$thisobj.$name,';')");
  tqfWndopen* w = open("w1");
  ASSERT_NE(w, nullptr);
  log();
  for (short n : {kFa, kInner}) EXPECT_EQ(doFieldEdwc(5, w->fldfromnum(n), nullptr), 1);
  EXPECT_EQ(doFieldEdwc(5, w, nullptr), 1);
  EXPECT_EQ(log(), "fa;inner;w1;");

  const locptype loc = w->getinst()->getloc();
  uchar flag = 0;
  tqcEdwc first(5, w->fldfromnum(kInner), nullptr, nullptr);
  tqcEdwc second(5, w->fldfromnum(kInner), nullptr, nullptr);
  tqcEdwc other(5, w->fldfromnum(kFa), nullptr, nullptr);
  auto* item = dynamic_cast<tqiWndopenobj*>(first.getRecipient(loc, flag));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->getfld(), w->fldfromnum(kInner));
  EXPECT_EQ(item->getsvar(), w);
  EXPECT_TRUE(item->isequal(loc, second.getRecipient(loc, flag)));
  EXPECT_FALSE(item->isequal(loc, other.getRecipient(loc, flag)));
  // inner lies in the fields group of box, which lies in the window's.
  tqitemref* group = item->validparent();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->anum(), 151);
  auto* box = dynamic_cast<tqiWndopenobj*>(group->validparent());
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->getfld(), w->fldfromnum(kBox));
  tqitemref* outer = box->validparent();
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(outer->validparent(), nullptr);
  EXPECT_EQ(outer->validparent()->kind(), tqitemref::kWndopenItem);
  tqcEdwc own(5, w, nullptr, nullptr);
  tqitemref* window = own.getRecipient(loc, flag);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->kind(), tqitemref::kWndopenItem);

  std::unique_ptr<tqitemref> kept(item->dup(nullptr));
  run("set n to $root.$windows.$remove($root.$windows.$findname('w1'))");
  auto* gone = dynamic_cast<tqiWndopenobj*>(kept.get());
  ASSERT_NE(gone, nullptr);
  EXPECT_EQ(gone->getfld(), nullptr);
  EXPECT_EQ(gone->getsvar(), nullptr);
  fldval name;
  valpasstype vp(gone, loc, nullptr, valpasstype::kEmptyList);
  EXPECT_TRUE(gone->value1(1, 0, 0, vp, name));
  str255 text;
  name.getchar(text, 0);
  EXPECT_EQ(text.view(), "");
}

}  // namespace
