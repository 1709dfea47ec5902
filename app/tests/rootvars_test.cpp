// The root's groups of variables as methods use them: counting, finding by
// name and number and walking the local, class, instance, task and hash
// variables a running method sees, through method text run by the shell.

#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"

#include "app/tests/rootfixture.h"
#include "library/classdir.h"
#include "library/filefmt.h"

namespace {

class RootVars : public roottest::rootfx {
 protected:
  // The names of the stored class variables of a class of the host
  // library, by column ("" for an unused column); types, when asked, gets
  // their types.
  std::vector<std::string> storednames(int32_t cls, std::vector<int>* types = nullptr, int32_t kind = 121) {
    std::vector<std::string> out;
    rdeftype* def = nullptr;
    uchar owned = 0;
    if (!dmrGetlibffmt(classloc(host.get(), cls), kind, -1, -1, def, owned) || def == nullptr) return out;
    for (short f = 1; f <= def->fldcnt(); ++f) {
      str255 name;
      def->getname(f, name);
      out.emplace_back(name.view());
      finfotype info;
      def->getfinfo(f, info);
      if (types != nullptr) types->push_back(info.type);
    }
    if (owned) delete def;
    return out;
  }
};

// The runner's class variables are r, n, code, s, msg and lst (numbers 1 to
// 6); its method has the locals alpha and beta.
TEST_F(RootVars, GroupsOfTheRunningMethodAnswerTheirMembers) {
  const struct {
    const char* what;
    const char* text;
    const char* s;
  } cases[] = {
      {"local by name", "set s to $localvars.$findname('beta').$name", "beta"},
      {"local by name in the path", "set beta to 'b'\nset s to $localvars.beta", "b"},
      {"local in another case", "set s to $localvars.$findname('ALPHA').$name", "alpha"},
      {"no such local", "set s to $localvars.$findname('gamma').$name", ""},
      {"first local by name order", "set s to $localvars.$first().$name", "alpha"},
      {"next local", "set s to $localvars.$next($localvars.alpha).$name", "beta"},
      {"after the last local", "set s to $localvars.$next($localvars.beta).$name", ""},
      // A member given as a path that ends in a call of the group.
      {"next after the first local", "set s to $localvars.$next($localvars.$first()).$name", "beta"},
      {"next after one found by name", "set s to $classvars.$next($classvars.$findname('code')).$name", "lst"},
      {"class variable by name", "set s to $classvars.$findname('msg').$name", "msg"},
      {"class variable by number", "set s to $classvars.$findident(3).$name", "code"},
      {"first class variable", "set s to $classvars.$first().$name", "code"},
      {"next class variable", "set s to $classvars.$next($classvars.code).$name", "lst"},
      {"a local is no class variable", "set s to $classvars.$findname('alpha').$name", ""},
      // Calls of a group as parameters of a function.
      {"a member's name in a function", "set s to concat('<',$classvars.$findident(3).$name,'>')", "<code>"},
      {"no member in a function", "set s to concat('<',$classvars.$findident(401),'>')", "<>"},
      // The numbered hash variables by their own forms, without the names.
      {"a numbered hash variable", "set #12 to 42\nset s to $hashvars.$findname('#12')", "42"},
      {"with decimal places", "set s to $hashvars.$findname('#7D2').$name", "#7"},
      {"as a floating number", "set s to $hashvars.$findname('#9f').$name", "#9"},
      {"beyond the numbered ones", "set s to $hashvars.$findname('#61').$name", ""},
      {"number 0", "set s to $hashvars.$findname('#0').$name", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // s starts as "x": an empty answer was given, not left out.
    const roottest::vars v = run(std::string("set s to 'x'\n") + c.text, {{"alpha", kCharacter}, {"beta", kCharacter}});
    EXPECT_EQ(v.s, c.s);
  }
}

// The counts of the groups (each a walk from the first member on).
TEST_F(RootVars, CountsAndWalks) {
  roottest::vars v = run("set n to $localvars.$count()", {{"alpha", kCharacter}, {"beta", kNumber}});
  EXPECT_EQ(v.n, 2);
  v = run("set n to $classvars.$count()");
  EXPECT_EQ(v.n, 6);
  v = run("set n to $instvars.$count()+$taskvars.$count()*100");
  EXPECT_EQ(v.n, 0);
  v = run("set n to $localvars.$count()");
  EXPECT_EQ(v.n, 0);
}

// A walk that keeps its place in an item reference variable: the variable
// stands for the member it refers to, not for itself (r is a class
// variable, so its own place is among the class variables and no local's).
TEST_F(RootVars, AWalkKeepsItsPlaceInAReference) {
  const struct {
    const char* group;
    const char* names;
  } cases[] = {
      {"$classvars", "code,lst,msg,n,r,s,"},
      {"$localvars", "alpha,beta,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    const std::string g = c.group;
    const roottest::vars v = run("make r refer to " + g + ".$first()\nset s to ''\nfor code from 1 to " + g +
                                     ".$count() step 1\nset s to concat(s,r.$name,',')\nmake r refer to " + g +
                                     ".$next(r)\nend for\nmake r refer to " + g +
                                     ".$findname('lst')\nset msg to concat('<'," + g + ".$next(r).$name,'>')",
                                 {{"alpha", kCharacter}, {"beta", kCharacter}});
    EXPECT_EQ(v.s, c.names);
    // From a reference to a member in the middle the walk goes on from
    // there; from a reference to nothing it finds nothing.
    EXPECT_EQ(v.msg, g == "$classvars" ? "<msg>" : "<>");
  }
  // A local that holds a reference of its own is the member a reference to
  // it names, not what it refers to.
  const roottest::vars v = run(
      "make alpha refer to $classvars.code\nmake r refer to $localvars.alpha\nset s to $localvars.$next(r).$name",
      {{"alpha", kItemref}, {"beta", kCharacter}});
  EXPECT_EQ(v.s, "beta");
}

// Numbers from 1 to 400 give a member without looking at the variables.
TEST_F(RootVars, FindByNumberTakesOneTo400) {
  const struct {
    int number;
    bool found;
  } cases[] = {{1, true}, {400, true}, {401, false}, {0, false}, {-3, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    const roottest::vars v =
        run("set s to $classvars.$findident(" + std::to_string(c.number) + ").$group().$name");
    EXPECT_EQ(v.s, c.found ? "$classvars" : "");
  }
}

// A class variable of the superclass is found through the group of the
// subclass, and counted with it; one of the same name in the subclass hides
// it.
TEST_F(RootVars, ClassVariablesOfTheSuperclass) {
  int32_t base = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("base", kCsetNative), kFmtCode, base), 0);
  addvar(host.get(), base, 121, "inherited", kNumber);
  addvar(host.get(), base, 121, "msg", kNumber);
  roottest::vars v = run("set s to $classvars.$findname('inherited').$name\nset n to $classvars.$count()", {}, "base");
  EXPECT_EQ(v.s, "inherited");
  EXPECT_EQ(v.n, 7);
}

// The instance variables of an object whose class has none of its own:
// its superclass's, found, walked and counted.
TEST_F(RootVars, InstanceVariablesOfAnObjectAndItsSuperclass) {
  int32_t base = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("thing", kCsetNative), kFmtObject, base), 0);
  addvar(host.get(), base, 126, "weight", kNumber);
  addvar(host.get(), base, 126, "colour", kCharacter);
  const roottest::vars v = run(
      "set n to $instvars.$count()\nset s to $instvars.$first().$name\nset msg to "
      "$instvars.$findname('Weight').$name",
      {}, "thing", kFmtObject);
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.s, "colour");
  EXPECT_EQ(v.msg, "weight");
}

// The task variables of the running task: a task class's, its superclass's
// among them.
TEST_F(RootVars, TaskVariablesOfTheRunningTask) {
  int32_t chores = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("chores", kCsetNative), kFmtTask, chores), 0);
  addvar(host.get(), chores, 125, "tv", kNumber);
  const roottest::vars v = run("set n to $taskvars.$count()\nset s to $taskvars.$findname('TV').$name", {}, "chores",
                               kFmtTask);
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "tv");
}

// A class item's class variables are added and removed in the class's
// stored definition: a new one takes the first unused column, a name
// already there (in any case) or an empty one adds nothing, and the
// removed one leaves its column unused.
TEST_F(RootVars, ClassVariablesOfAClassAreAddedAndRemoved) {
  int32_t store = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("store", kCsetNative), kFmtObject, store), 0);
  addvar(host.get(), store, 121, "cv1", kNumber);
  addvar(host.get(), store, 121, "cv2", kNumber);
  const std::string g = "$clib.$classes.store.$cvars";
  roottest::vars v = run("set s to " + g + ".$add('cv3').$name\nset n to " + g + ".$count()");
  EXPECT_EQ(v.s, "cv3");
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(storednames(store), (std::vector<std::string>{"cv1", "cv2", "cv3"}));

  // Refused: a name there in another case, an empty name; the positional
  // forms read the name after the position.
  v = run("set s to 'x'\nset s to " + g + ".$add('CV2').$name\nset msg to 'x'\nset msg to " + g +
          ".$add('').$name\nset code to 'x'\nset code to " + g + ".$count()");
  EXPECT_EQ(v.s, "");
  EXPECT_EQ(v.msg, "");
  EXPECT_EQ(v.code, 3);
  v = run("set msg to " + g + ".$addafter(0,'cv4').$name");
  EXPECT_EQ(v.msg, "cv4");

  v = run("set n to " + g + ".$remove(" + g + ".cv1)\nset code to " + g + ".$remove(" + g + ".$findident(9))");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 0);
  EXPECT_EQ(storednames(store), (std::vector<std::string>{"", "cv2", "cv3", "cv4"}));
  v = run("set s to " + g + ".$add('cv5').$name");
  EXPECT_EQ(v.s, "cv5");
  EXPECT_EQ(storednames(store), (std::vector<std::string>{"cv5", "cv2", "cv3", "cv4"}));

  // Character unless a type is given; a type that does not convert stores
  // nothing.
  v = run("set s to " + g + ".$add('qty',kInteger).$name\nset msg to 'x'\nset msg to " + g +
          ".$add('odd','nonsense').$name");
  EXPECT_EQ(v.s, "qty");
  EXPECT_EQ(v.msg, "");
  std::vector<int> types;
  EXPECT_EQ(storednames(store, &types), (std::vector<std::string>{"cv5", "cv2", "cv3", "cv4", "qty"}));
  EXPECT_EQ(types.front(), kCharacter);
  EXPECT_EQ(types.back(), kInteger);

  // Through a reference to the member.
  v = run("make r refer to " + g + ".cv3\nset n to " + g + ".$remove(r)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(storednames(store), (std::vector<std::string>{"cv5", "cv2", "", "cv4", "qty"}));

  // A name no variable can have is refused with the bad name error: "$"
  // first names an attribute; a name the group takes has none.
  const struct {
    const char* name;
    double error;
  } names[] = {{"$cv9", 1546}, {"9cv", 1546}, {"cv.9", 1546}, {"cv 9", 0}};
  for (const auto& c : names) {
    SCOPED_TRACE(c.name);
    v = run("set #ERRCODE to 0\nset s to 'x'\nset s to " + g + ".$add('" + c.name + "').$name\nset code to #ERRCODE");
    EXPECT_EQ(v.code, c.error);
    EXPECT_EQ(v.s.empty(), c.error != 0) << v.s;
  }
  EXPECT_EQ(storednames(store), (std::vector<std::string>{"cv5", "cv2", "cv 9", "cv4", "qty"}));
}

// A class that has no variables of a kind yet takes its first one.
TEST_F(RootVars, AClassWithoutVariablesTakesItsFirst) {
  const struct {
    const char* cls;
    fmtty type;
    int32_t kind;
    const char* group;
  } cases[] = {
      {"leaf", kFmtObject, 126, "$ivars"},
      {"leaf2", kFmtObject, 121, "$cvars"},
      {"errands", kFmtTask, 125, "$tvars"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    int32_t cls = 0;
    ASSERT_EQ(classdir(host.get()).insert(str255(c.cls, kCsetNative), c.type, cls), 0);
    const std::string g = std::string("$clib.$classes.") + c.cls + "." + c.group;
    const roottest::vars v =
        run("set s to " + g + ".$add('iv',kCharacter,kSimplechar,10).$name\nset n to " + g + ".$count()");
    EXPECT_EQ(v.s, "iv");
    EXPECT_EQ(v.n, 1);
    std::vector<int> types;
    EXPECT_EQ(storednames(cls, &types, c.kind), (std::vector<std::string>{"iv"}));
    EXPECT_EQ(types, (std::vector<int>{kCharacter}));
  }
}

// A class's groups of definitions walk its columns in order, over the ones
// a removal left unnamed, from a member given as a path that ends in a call
// of the group.
TEST_F(RootVars, AClasssDefinitionsAreWalkedInColumnOrder) {
  const struct {
    const char* cls;
    fmtty type;
    int32_t kind;
    const char* group;
  } cases[] = {
      {"stock", kFmtObject, 121, "$cvars"},
      {"stock2", kFmtObject, 126, "$ivars"},
      {"chores", kFmtTask, 125, "$tvars"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.group);
    int32_t cls = 0;
    ASSERT_EQ(classdir(host.get()).insert(str255(c.cls, kCsetNative), c.type, cls), 0);
    for (const char* name : {"zeta", "alpha", "mid", "last"}) addvar(host.get(), cls, c.kind, name, kNumber);
    const std::string g = std::string("$clib.$classes.") + c.cls + "." + c.group;
    const roottest::vars v = run("set n to " + g + ".$remove(" + g + ".alpha)\nset s to concat(" + g +
                                 ".$first().$name,','," + g + ".$next(" + g + ".$first()).$name,','," + g +
                                 ".$next(" + g + ".$findname('mid')).$name,','," + g + ".$next(" + g +
                                 ".last).$name)\nset code to " + g + ".$count()");
    EXPECT_EQ(v.n, 1);
    EXPECT_EQ(v.s, "zeta,mid,last,");
    EXPECT_EQ(v.code, 3);
  }
}

// A file class "orders" of the fields ORD_NUM, ORD_DATE and ORD_QTY; with
// typed, integers with indexes on the first and the last.
void addorders(tqappfileStd* lib, bool typed) {
  int32_t orders = 0;
  ASSERT_EQ(classdir(lib).insert(str255("orders", kCsetNative), kFmtFile, orders), 0);
  short err = 0;
  filefmt fmt(fmtref{lib, orders}, &err);
  ASSERT_EQ(err, 0);
  const char* fields[] = {"ORD_NUM", "ORD_DATE", "ORD_QTY"};
  for (short i = 0; i < 3; ++i) {
    fmt.setnum(static_cast<short>(i + 1));
    fmt.setname(str255(fields[i], kCsetNative));
    if (typed) {
      finfotype info;
      info.type = kInteger;
      info.indexed = i != 1 ? 1 : 0;
      fmt.setfinfo(info);
    }
  }
  ASSERT_EQ(fmt.save(1), 0);
}

// A file class's fields are counted and walked in their order from a
// member given as a path (by number: a field's name is read through the
// file's data, which the test has none of).
TEST_F(RootVars, AFileClasssFieldsAreWalkedInOrder) {
  ASSERT_NO_FATAL_FAILURE(addorders(host.get(), false));
  const std::string g = "$clib.$classes.orders.$filefields";
  const roottest::vars v = run("set n to " + g + ".$count()\nset code to " + g + ".$next(" + g +
                               ".$first()).$ident*100+" + g + ".$next(" + g + ".$findname('ORD_DATE')).$ident*10+" +
                               g + ".$next(" + g + ".ORD_NUM).$ident");
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(v.code, 232);
}

// A file class or an object class has nothing that opening makes: the
// open methods answer no item and say why, rather than a value.
TEST_F(RootVars, OpeningAClassThatHasNoOpenInstanceIsAnError) {
  ASSERT_NO_FATAL_FAILURE(addorders(host.get(), false));
  int32_t leaf = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("leaf", kCsetNative), kFmtObject, leaf), 0);
  for (const char* call : {"orders.$open('o1')", "orders.$openonce('o1')", "leaf.$open('l1')"}) {
    SCOPED_TRACE(call);
    const roottest::vars v = run(std::string("set s to 'x'\nset s to $clib.$classes.") + call +
                                 ".$name\nset code to #ERRCODE\nset msg to #ERRTEXT");
    EXPECT_EQ(v.s, "");
    EXPECT_EQ(v.code, kErrInstNotMade);
    EXPECT_NE(v.msg.find(std::string(call).substr(0, std::string(call).find('.'))), std::string::npos) << v.msg;
  }
}

// A file class reached through $clib answers its own groups, the indexes
// and the connections, by name: they are resolved only where the path
// runs, like every other attribute below $clib.
TEST_F(RootVars, AFileClassAnswersItsIndexesAndConnections) {
  ASSERT_NO_FATAL_FAILURE(addorders(host.get(), true));
  const std::string c = "$clib.$classes.orders.";
  const roottest::vars v = run("set n to " + c + "$indexes.$count()\nset s to concat(" + c + "$indexes.$name,','," +
                               c + "$connections.$name)\nset code to " + c + "$connections.$count()+10");
  EXPECT_EQ(v.n, 2);
  EXPECT_EQ(v.s, "$indexes,$connections");
  EXPECT_EQ(v.code, 10);
}

// No add in the groups of variables (the running method's view) nor in
// a class with 399 variables and no unused column.
TEST_F(RootVars, AddIsRefusedWhereNoColumnCanBeTaken) {
  int32_t wide = 0;
  ASSERT_EQ(classdir(host.get()).insert(str255("wide", kCsetNative), kFmtObject, wide), 0);
  for (int i = 1; i <= 399; ++i) addvar(host.get(), wide, 121, ("v" + std::to_string(i)).c_str(), kNumber);
  ASSERT_EQ(storednames(wide).size(), 399u);
  const roottest::vars v = run("set s to 'x'\nset s to $clib.$classes.wide.$cvars.$add('more').$name");
  EXPECT_EQ(v.s, "");
  // The groups of variables offer no add (and a method that asks for one
  // does not build); a class's group of definitions offers only the plain
  // one.
  const roottest::vars can = run(
      "set n to $classvars.$add.$cando*100+$hashvars.$add.$cando*10+$localvars.$remove.$cando\nset code to "
      "$clib.$classes.wide.$cvars.$add.$cando*100+$clib.$classes.wide.$cvars.$addafter.$cando*10+"
      "$clib.$classes.wide.$cvars.$remove.$cando");
  EXPECT_EQ(can.n, 0);
  EXPECT_EQ(can.code, 101);
  EXPECT_NE(buildmessage("set s to $classvars.$add('x').$name"), "");
  EXPECT_EQ(storednames(wide).size(), 399u);
}

}  // namespace

// Each group of variables named from its container (the instance, class
// and task a method runs in) and the method's own counts, walks and lists
// its members.
TEST_F(RootVars, EachContainersVariablesAreCountedWalkedAndListed) {
  const int32_t cls = runner(nullptr, kFmtTask);
  addvar(host.get(), cls, 126, "iv", kNumber);
  addvar(host.get(), cls, 125, "tv", kNumber);
  const struct {
    const char* group;
    const char* count;
    const char* first;
  } cases[] = {
      {"$cinst.$ivars", "1", "iv"},
      {"$cclass.$cvars", "6", "#???"},  // r refers to nothing: it names that
      {"$cclass.$ivars", "1", "iv"},
      {"$cclass.$tvars", "1", "tv"},
      {"$thistask.$taskvars", "1", "tv"},
      {"$cmethod.$localvars", "1", "alpha"},
      {"$cinst.$instvars", "1", "iv"},
      {"$localvars", "1", "alpha"},
  };
  for (const auto& c : cases) {
    const std::string g = c.group;
    const std::pair<std::string, const char*> asks[] = {
        {g + ".$count()", c.count},
        {g + ".$first().$name", c.first},
        {g + ".$makelist($ref.$name).$linecount", c.count},
    };
    for (const auto& [calc, answer] : asks)
      EXPECT_EQ(runin(cls, "set s to " + calc, {{"alpha", kCharacter}}).s, answer) << calc;
  }
}
