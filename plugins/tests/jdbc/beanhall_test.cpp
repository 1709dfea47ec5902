// The Java objects library from method text: a java.util.ArrayList and an
// object of a class of the tests' archive made as object variables, their
// overloaded methods called with each kind of argument, objects passed and
// given back, results as values or objects as the conversion asks, an
// exception as the runtime's error; the class cache written at the last
// unload, read at the next start, and built again from Java when the file
// is damaged.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/tests/rootfixture.h"
#include "engine/tests/progfolder.h"
#include "plugins/compmanager.h"
#include "plugins/tests/jdbc/jdbcfixture.h"

namespace {

namespace fs = std::filesystem;

const char kArrayList[] = ".Beanhall.Beanhall\\System\\java\\util\\ArrayList";
const char kStringBuilder[] = ".Beanhall.Beanhall\\System\\java\\lang\\StringBuilder";
const char kJavaDate[] = ".Beanhall.Beanhall\\System\\java\\util\\Date";
const char kCounter[] = ".Beanhall.Beanhall\\ClassPath\\beantest.jar\\beantest\\Counter";

class Beanhall : public roottest::rootfx {
 protected:
  static void SetUpTestSuite() { jdbctest::jdbcfx::SetUpTestSuite(); }
  void SetUp() override {
    prog = std::make_unique<enginetest::progfolder>("beanhall");
    fs::create_directories(prog->dir / "components");
    fs::create_directories(prog->dir / "java" / "JavaCode");
    fs::copy(fs::path(ZEMRA_JAVA_COMPONENTS) / "beanhall.comp", prog->dir / "components" / "beanhall.comp",
             fs::copy_options::recursive);
    fs::copy_file(fs::path(ZEMRA_JAVA_COMPONENTS) / "java" / "JavaCore.jar", prog->dir / "java" / "JavaCore.jar");
    fs::copy_file(ZEMRA_BEANTEST_JAR, prog->dir / "java" / "JavaCode" / "beantest.jar");
    saved = gEXTCompManager;
    start();
    rootfx::SetUp();
    // Results of the classes the bridge knows come back as values.
    host->setconvertknownjavaobjects(1);
  }
  void TearDown() override {
    rootfx::TearDown();
    stop();
    gEXTCompManager = saved;
    prog.reset();
  }
  // The program's component manager loading the library, and its end,
  // which unloads it.
  void start() {
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
  }
  void stop() {
    delete gEXTCompManager;
    gEXTCompManager = nullptr;
  }
  fs::path cache() const { return prog->dir / "java" / "jcache1.dat"; }
  // Method text with object variables of those classes, each first made
  // by its constructor of no arguments unless construct is false.
  roottest::vars withObjects(const std::string& text,
                             std::vector<std::pair<const char*, const char*>> classes = {{"a", kArrayList}},
                             bool construct = true) {
    std::vector<std::pair<const char*, ffttype>> locals;
    std::string made;
    for (const auto& c : classes) {
      locals.push_back({c.first, kObject});
      if (construct) made += std::string("do ") + c.first + ".$createobject()\n";
    }
    locals.push_back({"x", kInteger});
    locals.push_back({"l", kList});
    locals.push_back({"t", kDate});
    locals.push_back({"b", kBoolean});
    locals.push_back({"w", kCharacter});
    return runin(runner(), made + text, locals, classes);
  }

  std::unique_ptr<enginetest::progfolder> prog;
  EXTCompManager* saved = nullptr;
};

// A list of the platform made by the library: elements of each kind added,
// counted and read back (an element is an Object in Java: it comes back
// as an object, whose value the value method gives).
TEST_F(Beanhall, AnArrayListTakesAndGivesBackValues) {
  std::string readBack;
  for (int k = 0; k < 4; ++k)
    readBack += "set e to a.$get(" + std::to_string(k) + ")\ndo e.$javavalue(w)\nset s to concat(s,'/',w)\n";
  const roottest::vars v = withObjects(
      "do a.$jadd('apple')\ndo a.$jadd(42)\ndo a.$jadd(0.5)\ndo a.$jadd(kTrue)\n"
      "set n to a.$size()\n" + readBack + "set msg to a.$tostring()",
      {{"a", kArrayList}, {"e", kStringBuilder}}, true);
  EXPECT_EQ(v.n, 4);
  EXPECT_EQ(v.s, "/apple/42/0.5/yes");
  EXPECT_EQ(v.msg, "[apple, 42, 0.5, true]");
}

// A number reaches Java as the very double the method has, however it
// travels (a literal, a calculation), with no last bit lost.
TEST_F(Beanhall, NumbersReachJavaBitForBit) {
  const roottest::vars v =
      withObjects("do a.$jadd(1.25)\ndo a.$jadd(1.25+0)\ndo a.$jadd(2.675)\ndo a.$jadd(-0.1)\nset msg to a.$tostring()");
  EXPECT_EQ(v.msg, "[1.25, 1.25, 2.675, -0.1]");
}

// Overloads of one name are chosen by the kinds of the arguments: an
// integer, a number, a text, a one-character text, a boolean and an object
// each reach their own method; a static method answers through any object.
TEST_F(Beanhall, OverloadsAreChosenByTheArgumentsKinds) {
  const roottest::vars v = withObjects(
      "set s to concat(c.$jadd(5),',',c.$jadd(2.0),',',c.$jadd(' 12'),',',c.$jadd('x'),',',c.$jadd(kTrue))\n"
      "do d.$jadd(100)\nset msg to c.$jadd(d)\n"
      "set n to c.$total()\nset code to c.$twice(21)",
      {{"c", kCounter}, {"d", kCounter}});
  EXPECT_EQ(v.s, "int,double,String,char,boolean");
  EXPECT_EQ(v.msg, "Counter");
  EXPECT_EQ(v.n, 5 + 2 + 12 + 1 + 100);
  EXPECT_EQ(v.code, 42);
  const roottest::vars list =
      withObjects("set l to c.$digits()\nset l.$line to 2\nset s to concat(l.$linecount,':',l.C1)", {{"c", kCounter}});
  EXPECT_EQ(list.s, "3:1") << "an array of integers comes back as a list";
}

// A result that is a Java object becomes an object of its class whose
// methods reach that object; an object given as an argument is the same
// Java object, and comes back as it (a text or number comes back as a
// value).
TEST_F(Beanhall, ObjectResultsAreObjectsOfTheirClass) {
  const roottest::vars v = withObjects(
      "do c.$jadd(7)\nset d to c.$copy()\ndo d.$jadd(3)\n"
      "set n to d.$total()\nset code to c.$total()\n"
      "do b.$append('ab')\ndo a.$jadd(b)\ndo b.$append('cd')\nset e to a.$get(0)\nset s to e.$tostring()",
      {{"a", kArrayList}, {"b", kStringBuilder}, {"c", kCounter}, {"d", kCounter}, {"e", kStringBuilder}});
  EXPECT_EQ(v.n, 10);
  EXPECT_EQ(v.code, 7);
  EXPECT_EQ(v.s, "abcd");
}

// The object's two properties read back as integers: the pass-through
// flag 1 for any value other than 0, the conversion mode as it was set
// (2, as the library prefers, at first).
TEST_F(Beanhall, ThePropertiesReadAsIntegers) {
  const roottest::vars v = withObjects(
      "set s to concat(c.$passthrough,'/',c.$conversion)\n"
      "set c.$passthrough to 5\nset c.$conversion to 1\n"
      "set msg to concat(c.$passthrough,'/',c.$conversion,'/',c.$twice(3))",
      {{"c", kCounter}});
  EXPECT_EQ(v.s, "0/2");
  EXPECT_EQ(v.msg, "1/1/6") << "a call still answers with pass-through on";
}

// The value method fills the variable it is given with the Java object's
// value and answers the bridge's code; without a variable it answers -51.
TEST_F(Beanhall, TheValueMethodFillsItsVariable) {
  const roottest::vars v = withObjects(
      "do b.$append('beans')\nset n to b.$javavalue(s)\nset code to b.$javavalue()",
      {{"b", kStringBuilder}});
  EXPECT_EQ(v.s, "beans");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, -51);
}

// A Java exception is the runtime's error, with the exception's text; the
// library's error method gives the last call's code, 1 after a call that
// succeeded.
TEST_F(Beanhall, AnExceptionIsTheRuntimesError) {
  const roottest::vars v = withObjects(
      "do c.$fail('out of beans')\nset s to #ERRTEXT\nset code to #ERRCODE\nset n to c.$javaerror()\n"
      "do c.$twice(2)\nset msg to c.$javaerror()",
      {{"c", kCounter}});
  EXPECT_NE(v.s.find("IllegalStateException: out of beans"), std::string::npos) << v.s;
  EXPECT_EQ(v.code, -114);
  EXPECT_EQ(v.n, -114);
  EXPECT_EQ(v.msg, "1");
}

// The class of dates has a constructor from a date of the program: a date
// alone gives midnight of that day, a date and time that moment; anything
// but a date leaves the object as it was made.
TEST_F(Beanhall, ADateObjectIsMadeFromAProgramDate) {
  const roottest::vars v = withObjects(
      "set t to '4 JUL 2031'\ndo d.$jdateconstruct(t)\n"
      "set s to concat(d.$getyear(),'/',d.$getmonth(),'/',d.$getdate(),' ',d.$gethours(),':',d.$getminutes())\n"
      "set n to f.$gettime()\ndo f.$jdateconstruct('4 JUL 2031')\nset code to f.$gettime()-n",
      {{"d", kJavaDate}, {"f", kJavaDate}});
  EXPECT_EQ(v.s, "131/6/4 0:0");
  EXPECT_EQ(v.code, 0) << "a text is not a date: the object keeps the moment it was made";
  // The current date and time (#D) to the second, with no milliseconds:
  // read after the object made by the plain constructor, it is at most the
  // milliseconds it drops before that object's moment.
  const roottest::vars now = withObjects(
      "do e.$jdateconstruct(#D)\nset n to e.$gettime()-f.$gettime()\nset code to mod(e.$gettime(),1000)",
      {{"e", kJavaDate}, {"f", kJavaDate}});
  EXPECT_GT(now.n, -1000);
  EXPECT_LT(now.n, 2000);
  EXPECT_EQ(now.code, 0);
}

// A list argument is a Java array of its values' kind, and the kind of
// the array chooses the overload: integers, numbers, booleans, objects of
// one class, objects of several (references to them, as an array result
// gives them), lists of lists. A list without lines, or one of texts, is
// no array Java takes.
TEST_F(Beanhall, ListArgumentsAreArraysOfTheirKind) {
  const roottest::vars v = withObjects(
      "do l.$define(x)\ndo l.$add(3)\ndo l.$add(4)\nset s to c.$sum(l)\n"
      "do lst.$define(l)\ndo lst.$add(l)\ndo lst.$add(l)\nset s to concat(s,',',c.$sum(lst))\n"
      "do l.$define()\ndo l.$cols.$add('f',kNumber,kFloatdp)\ndo l.$add(0.5)\ndo l.$add(0.25)\n"
      "set s to concat(s,',',c.$sum(l))\n"
      "do l.$define(b)\ndo l.$add(kTrue)\ndo l.$add(kFalse)\ndo l.$add(kTrue)\nset s to concat(s,',',c.$sum(l))\n"
      "set d.$conversion to 0\nset l to d.$pair()\n"
      "set s to concat(s,',',c.$sum(l))\nset l to d.$both()\nset s to concat(s,',',c.$sum(l))\n"
      "do l.$define(x)\nset msg to c.$sum(l)\nset code to #ERRCODE\n"
      "do l.$define(msg)\ndo l.$add('one')\nset msg to c.$sum(l)\nset n to #ERRCODE",
      {{"a", kArrayList}, {"c", kCounter}, {"d", kCounter}, {"e", kCounter}});
  EXPECT_EQ(v.s, "int[]:7,int[][]:14,double[]:0.75,boolean[]:2,Counter[]:2,Object[]:2");
  EXPECT_EQ(v.code, -52) << "a list without lines";
  EXPECT_EQ(v.n, -52) << "a list of texts";
}

// An object holds no Java object until a constructor of its class runs:
// before that a call goes to the class (a static method answers, any
// other is the runtime's Java error) and the value method answers -50. A
// constructor takes arguments, and run again makes a new Java object in
// place of the old.
TEST_F(Beanhall, TheJavaObjectIsMadeOnlyByAConstructor) {
  const roottest::vars v = withObjects(
      "set n to c.$twice(4)\nset x to c.$total()\nset code to #ERRCODE\nset msg to #ERRTEXT\n"
      "set x to c.$javavalue(w)\nset s to concat(x,'/',c.$javaerror())\n"
      "do c.$createobject(5)\ndo c.$jadd(2)\nset s to concat(s,'/',c.$total())\n"
      "do c.$createobject()\nset s to concat(s,'/',c.$total(),'/',c.$javaerror())",
      {{"c", kCounter}}, false);
  EXPECT_EQ(v.n, 8) << "a static method on the class";
  EXPECT_EQ(v.code, -114);
  EXPECT_NE(v.msg.find("total is not static"), std::string::npos) << v.msg;
  EXPECT_EQ(v.s, "-50/-114/7/0/1");
}

// A copy of an object shares its proxy: what one does the other sees, a
// constructor run on the copy makes the original's Java object too, and
// the properties are the same.
TEST_F(Beanhall, ACopySharesTheJavaObjectAndItsProperties) {
  const roottest::vars v = withObjects(
      "do c.$createobject(4)\nset d to c\ndo d.$jadd(3)\nset n to c.$total()\n"
      "do d.$createobject(10)\nset code to c.$total()\nset c.$passthrough to 1\nset s to d.$passthrough",
      {{"c", kCounter}, {"d", kCounter}}, false);
  EXPECT_EQ(v.n, 7);
  EXPECT_EQ(v.code, 10) << "the copy's constructor made the original's Java object";
  EXPECT_EQ(v.s, "1");
}

// How a result comes back: as a value when the object's conversion is 1,
// or 2 with the calling library preferring values; as an object of its
// class (whose value the value method gives) when it is 0, or 2 with the
// library preferring objects. A boxed primitive is a value whatever the
// conversion; a result Java declares as an Object is an object whatever
// it is.
TEST_F(Beanhall, TheConversionDecidesWhetherResultsAreValuesOrObjects) {
  struct conversioncase {
    int conversion;
    bool libraryPrefersValues;
    bool values;
  };
  const conversioncase cases[] = {{0, true, false}, {1, false, true}, {2, true, true}, {2, false, false}};
  for (const conversioncase& k : cases) {
    host->setconvertknownjavaobjects(k.libraryPrefersValues ? 1 : 0);
    const roottest::vars v = withObjects(
        "set c.$conversion to " + std::to_string(k.conversion) +
            "\nset s to concat(c.$jadd(5),'/',c.$twice(3),'/',c.$boxed(4))\n"
            "set e to c.$jadd(6)\nset n to e.$javavalue(w)\nset msg to w\n"
            "do a.$jadd('pea')\nset s to concat(s,'/',a.$get(0))\n"
            "set l to c.$digits()\nset code to l.$linecount",
        {{"a", kArrayList}, {"c", kCounter}, {"e", kStringBuilder}});
    const std::string at = "conversion " + std::to_string(k.conversion) + (k.libraryPrefersValues ? " values" : "");
    EXPECT_EQ(v.s, k.values ? "int/6/4/" : "//4/") << at;
    EXPECT_EQ(v.msg, k.values ? "" : "int") << at << ": the value of the object a text came back as";
    EXPECT_EQ(v.code, 3) << at << ": three values or three objects";
  }
}

// An array of objects with the conversion off is a list of one reference
// for each element, reaching the element's own Java object; an element
// that is an array is a list again, a null one an empty line.
TEST_F(Beanhall, AnArrayOfObjectsIsAListOfReferences) {
  const roottest::vars v = withObjects(
      "set c.$conversion to 0\nset l to c.$mixed()\nset n to l.$linecount\n"
      "set l.$line to 1\nset code to l.C1.$total()\nset l.$line to 2\nset s to l.C1.$linecount\n"
      "set l.$line to 3\nset x to l.C1.$javavalue(w)\nset msg to concat(w,'/',isnull(l.4.C1))",
      {{"c", kCounter}});
  EXPECT_EQ(v.n, 4);
  EXPECT_EQ(v.code, 1) << "the first element's own Counter";
  EXPECT_EQ(v.s, "2") << "the nested array";
  EXPECT_EQ(v.msg, "x/1");
}

// The class cache: written at the last unload, read at the next start
// without Java's listing; a damaged file is listed again and written anew;
// a reset leaves no file.
TEST_F(Beanhall, TheClassCacheSurvivesARestartAndADamagedOneIsRebuilt) {
  EXPECT_EQ(withObjects("set n to a.$size()").n, 0);
  stop();
  ASSERT_TRUE(fs::exists(cache()));
  const auto written = fs::file_size(cache());
  EXPECT_GT(written, 1000u);
  start();
  EXPECT_EQ(withObjects("do a.$jadd(1)\nset n to a.$size()").n, 1);
  stop();
  {
    std::ofstream damage(cache(), std::ios::binary | std::ios::trunc);
    damage << "not a row";
  }
  start();
  EXPECT_EQ(withObjects("do a.$jadd(1)\nset n to a.$size()").n, 1) << "listed again from Java";
  stop();
  EXPECT_EQ(fs::file_size(cache()), written) << "written anew";
  start();
  EXPECT_EQ(run("set n to $root.$externals.Beanhall.$resetclasscache()").n, 1);
  stop();
  EXPECT_FALSE(fs::exists(cache()));
  start();
}

// The archives of the web services' folder are listed with the classes
// and kept in the class cache, each once; an archive added as a web
// service's joins them, and its classes are objects of the program.
TEST_F(Beanhall, TheWebServicesArchivesAreKeptInTheCache) {
  const fs::path services = prog->dir / "java" / "WebServices";
  fs::create_directories(services);
  fs::copy_file(ZEMRA_BEANTEST_JAR, services / "shop.jar");
  fs::copy_file(ZEMRA_BEANTEST_JAR, services / "alpha.jar");
  fs::copy_file(ZEMRA_BEANTEST_JAR, services / "beta.jar");
  // Listed when the cache is built from Java, as at the first start.
  stop();
  fs::remove(cache());
  start();
  EXPECT_EQ(withObjects("set n to a.$size()").n, 0);
  fs::remove(services / "beta.jar");
  stop();
  const auto count = [&](const std::string& what) {
    std::ifstream in(cache(), std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    int n = 0;
    for (size_t at = bytes.find(what); at != std::string::npos; at = bytes.find(what, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("jarlist"), 3);
  EXPECT_EQ(count("alpha.jar"), 2) << "its row and its classes' group";
  start();
  const std::string shop = (services / "shop.jar").string();
  fs::copy_file(ZEMRA_BEANTEST_JAR, services / "gamma.jar");
  const roottest::vars v = run("set n to $root.$externals.Beanhall.$addclasses(3,'" + shop + "')\n" +
                               "set code to $root.$externals.Beanhall.$addclasses(3,'" + shop + "')\n" +
                               "set s to $root.$externals.Beanhall.$addclasses(3,'" +
                               (services / "gamma.jar").string() + "')");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.code, 1);
  EXPECT_EQ(v.s, "1");
  const char service[] = ".Beanhall.Beanhall\\WebServices\\shop.jar\\beantest\\Counter";
  EXPECT_EQ(withObjects("set n to c.$twice(4)", {{"c", service}}).n, 8) << "a web service's class";
  // A web service's client comes from the clients' folder beneath.
  fs::create_directories(services / "client");
  fs::copy_file(ZEMRA_BEANTEST_JAR, services / "client" / "cl.jar");
  const roottest::vars client =
      run("set n to $root.$externals.Beanhall.$addclasses(4,'" + (services / "client" / "cl.jar").string() + "')\n" +
          "set code to $root.$externals.Beanhall.$addclasses(4,'" + shop + "')");
  EXPECT_EQ(client.n, 1);
  EXPECT_EQ(client.code, -57) << "a web service's archive is not a client's";
  const char clientClass[] = ".Beanhall.Beanhall\\WebServices\\client\\cl.jar\\beantest\\Counter";
  EXPECT_EQ(withObjects("set n to c.$twice(5)", {{"c", clientClass}}).n, 10);
  stop();
  EXPECT_EQ(count("jarlist"), 4) << "shop.jar once, gamma.jar added";
  EXPECT_EQ(count("shop.jar"), 2) << "its row and its classes' group";
  start();
}

// Built from Java, the cache lists the classes of every web service's
// archive and of every client's beside the class path's, each usable at
// once from its own folder, and numbered after the class path's and the
// platform's.
TEST_F(Beanhall, WebServicesAndTheirClientsAreListedWithTheClasses) {
  const fs::path services = prog->dir / "java" / "WebServices";
  fs::create_directories(services / "client");
  fs::copy_file(ZEMRA_BEANTEST_JAR, services / "shop.jar");
  fs::copy_file(ZEMRA_BEANTEST_JAR, services / "client" / "cl.jar");
  stop();
  fs::remove(cache());
  start();
  const char service[] = ".Beanhall.Beanhall\\WebServices\\shop.jar\\beantest\\Counter";
  const char client[] = ".Beanhall.Beanhall\\WebServices\\client\\cl.jar\\beantest\\Counter";
  const roottest::vars v =
      withObjects("set n to c.$twice(4)\nset code to d.$twice(5)\nset s to e.$twice(6)",
                  {{"c", service}, {"d", client}, {"e", kCounter}});
  EXPECT_EQ(v.n, 8) << "a web service's class";
  EXPECT_EQ(v.code, 10) << "a client's class";
  EXPECT_EQ(v.s, "12") << "the class path's still";
  // After a restart, read back from the file: the same classes.
  stop();
  ASSERT_TRUE(fs::exists(cache()));
  start();
  EXPECT_EQ(withObjects("set n to c.$twice(7)", {{"c", client}}).n, 14);
}

// Adding the classes of an archive: one outside the class path folder is
// refused (-57), arguments of the wrong kind too (-59); one inside it
// answers 1.
TEST_F(Beanhall, AddingClassesKeepsToTheClassPathFolder) {
  const std::string inside = (prog->dir / "java" / "JavaCode" / "beantest.jar").string();
  const roottest::vars v = run("set n to $root.$externals.Beanhall.$addclasses(1,'/etc/passwd')\n"
                               "set code to $root.$externals.Beanhall.$addclasses(1,'" + inside + "',5)\n"
                               "set s to $root.$externals.Beanhall.$addclasses(1,'" + inside + "')\n"
                               "set msg to $root.$externals.Beanhall.$addclasses(1,'" +
                               (prog->dir / "java" / "JavaCode" / ".." / ".." / "x.jar").string() + "')");
  EXPECT_EQ(v.n, -57);
  EXPECT_EQ(v.code, -59);
  EXPECT_EQ(v.s, "1");
  EXPECT_EQ(v.msg, "-57");
}

}  // namespace
