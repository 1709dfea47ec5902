// The result column descriptions of call 10: a bind marker among the
// select items has none (8801), while the statement runs and fetches.

#include <string>

#include "sql/tests/sqlfixture.h"

namespace {

using namespace sqltest;

class Describe : public engine {
 protected:
  // Call 10's answer for column c of an open statement.
  static short describe(uint32_t handle, int c, std::string& name) {
    ResultColCall rc;
    rc.type = c;
    rc.handle = handle;
    const short r = CallBackSQL(kSqlColInfo, &rc);
    name = r == 0 ? sqlhandletext(rc.name) : "";
    return r;
  }
};

TEST_F(Describe, ABindMarkerInTheSelectListHasNoDescription) {
  ok("CREATE TABLE t (a INTEGER, b CHAR(5))");
  ok("INSERT INTO t VALUES (1, 'x')");
  for (const char* sql : {"SELECT [][], b FROM t", "SELECT b, [][] + 1 FROM t", "SELECT b, UPPER([][]) FROM t"}) {
    SCOPED_TRACE(sql);
    uint32_t handle = 0;
    const result r = run(sql, {text("v")}, &handle);
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.data.size(), 1u);
    std::string name;
    EXPECT_EQ(describe(handle, 1, name), 8801);
    EXPECT_EQ(describe(handle, 2, name), 8801);
    CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
  }
  // A bind marker in WHERE leaves the descriptions.
  uint32_t handle = 0;
  EXPECT_EQ(run("SELECT a, b FROM t WHERE a = [][]", {num(1)}, &handle).code, 0);
  std::string name;
  EXPECT_EQ(describe(handle, 2, name), 0);
  EXPECT_EQ(name, "b");
  CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(handle)));
}

}  // namespace
