#pragma once
// What the JDBC module's tests share: a program folder holding the module
// and its Java archive, the drivers on the Java class path before the one
// virtual machine of the test binary starts, and the two servers the tests
// reach (MariaDB through the MariaDB driver, PostgreSQL through the
// PostgreSQL driver), named by the environment. A server that is not named
// or cannot be reached fails its tests, saying why.

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "engine/tests/progfolder.h"
#include "plugins/compmanager.h"
#include "plugins/tests/conformrun.h"

namespace jdbctest {

namespace fs = std::filesystem;

// One database server and its driver.
struct server {
  const char* name;    // MariaDB or PostgreSQL
  const char* env;     // the prefix of its environment variables
  const char* driver;  // the driver's class
  const char* scheme;  // the address without host and port
  const char* path;    // the database part of the address
};

inline const server kMariaDB{"MariaDB", "ZEMRA_MARIADB", "org.mariadb.jdbc.Driver", "jdbc:mariadb://",
                             "/zjdbc?createDatabaseIfNotExist=true"};
inline const server kPostgreSQL{"PostgreSQL", "ZEMRA_PG", "org.postgresql.Driver", "jdbc:postgresql://",
                                "/postgres"};

inline std::string envof(const server& s, const char* what) {
  const char* v = std::getenv((std::string(s.env) + "_" + what).c_str());
  return v ? v : "";
}

// The text of a single-quoted literal of the method language.
inline std::string literal(const std::string& s) {
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += "''";
    else out += c;
  }
  return out + "'";
}

class jdbcfx : public roottest::rootfx, public ::testing::WithParamInterface<const server*> {
 public:
  static void SetUpTestSuite() {
    // The drivers join the class path of the virtual machine, which starts
    // once for the whole binary.
    setenv("CLASSPATH", ZEMRA_JDBC_DRIVERS, 1);
  }

 protected:
  void SetUp() override {
    prog = std::make_unique<enginetest::progfolder>("jdbcdam");
    fs::create_directories(prog->dir / "components");
    fs::create_directories(prog->dir / "xcomp");
    fs::copy(fs::path(ZEMRA_DAMS) / "JDBCDAM.comp", prog->dir / "components" / "JDBCDAM.comp",
             fs::copy_options::recursive);
    fs::copy_file(ZEMRA_JDBC_JAR, prog->dir / "xcomp" / "jdbcdam.jar");
    saved = gEXTCompManager;
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
    rootfx::SetUp();
  }
  void TearDown() override {
    dropmade();
    rootfx::TearDown();
    delete gEXTCompManager;
    gEXTCompManager = saved;
    prog.reset();
  }

  const server& srv() const { return *GetParam(); }
  std::string host() const { return envof(srv(), "HOST"); }
  std::string port() const { return envof(srv(), "PORT"); }
  std::string user() const { return envof(srv(), "USER"); }
  std::string password() const { return envof(srv(), "PASSWORD"); }
  // The database the test command's servers made for the tests, else the
  // server's own one.
  std::string url() const {
    const std::string database = envof(srv(), "DATABASE");
    if (&srv() == &kPostgreSQL && !database.empty())
      return std::string(srv().scheme) + host() + ":" + port() + "/" + database + urlextra;
    return std::string(srv().scheme) + host() + ":" + port() + srv().path;
  }
  // Whether the server is named; a test that needs it fails when not.
  bool named() const { return !host().empty() && !port().empty(); }

  // The method text that logs db on (r2 its answer).
  std::string logon(const std::string& pw) const {
    return "set db.$driver to '" + std::string(srv().driver) + "'\nset r2 to db.$logon(" + literal(url()) + "," +
           literal(user()) + "," + literal(pw) + ",'')\n";
  }
  // SQL run by statement st (prepared and executed; code collects answers).
  static std::string sql(const std::string& text) {
    return "set code to code+st.$prepare(" + literal(text) + ")+st.$execute()\n";
  }
  roottest::vars session(const std::string& text) {
    notemade(text);
    std::vector<std::pair<const char*, ffttype>> locals = conformrun::bindlocals();
    locals.insert(locals.end(), {{"db", kObject}, {"db2", kObject}, {"st", kObject}, {"st2", kObject}, {"r2", kNumber},
                                 {"x", kInteger}, {"y", kCharacter}, {"z", kNumber}, {"d", kDate}, {"b", kBoolean},
                                 {"l", kList}, {"l2", kList}, {"l3", kList}, {"t", kList}, {"w", kRow}, {"o", kRow}});
    return runin(ran = runner(), logon(password()) + "set st to db.$newstatement('st')\n" + text, locals,
                 {{"db", ".JDBCDAM.JDBCSESS"}, {"db2", ".JDBCDAM.JDBCSESS"}});
  }
  // The class the last session ran in (its list lst holds fetched rows).
  int32_t ran = 0;

  // The server objects a session's text creates (kind, name), dropped
  // again when the test ends: views first, then tables, then routines.
  void notemade(const std::string& text) {
    static const std::regex create(R"(CREATE\s+(?:OR\s+REPLACE\s+)?(VIEW|TABLE|FUNCTION|PROCEDURE)\s+(zj_\w+))",
                                   std::regex::icase);
    for (std::sregex_iterator m(text.begin(), text.end(), create), end; m != end; ++m)
      made.insert({order((*m)[1].str()), (*m)[2].str()});
  }
  static std::string order(std::string kind) {
    for (char& c : kind) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return kind == "VIEW" ? "1VIEW" : kind == "TABLE" ? "2TABLE" : "3" + kind;
  }
  void dropmade() {
    if (made.empty() || !named()) return;
    std::string drops;
    for (const auto& [kind, name] : made) drops += sql("DROP " + kind.substr(1) + " IF EXISTS " + name);
    made.clear();
    session(drops);
  }
  std::set<std::pair<std::string, std::string>> made;

  std::unique_ptr<enginetest::progfolder> prog;
  EXTCompManager* saved = nullptr;
  // Added to a PostgreSQL address (a schema of a test's own).
  std::string urlextra;
};

// Fails the test, saying why, when the server is not named.
#define JDBC_NEED_SERVER()                                                                                 \
  do {                                                                                                     \
    if (!named())                                                                                          \
      FAIL() << srv().name << " is not running for these tests: " << srv().env                             \
             << "_HOST and _PORT are not set (tools/dbservers starts one and sets them)";                  \
  } while (0)

}  // namespace jdbctest
