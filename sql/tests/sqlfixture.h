#pragma once
// What the engine's tests share: a data file of their own in a folder of
// its own, an SQL group logged on to it through the call interface, and
// statements run as a caller of the engine runs them (parse, call 3, calls
// 4 and 5 for the rows, call 6), their rows as texts.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dmanager.h"
#include "platform/tests/tempdir.h"
#include "sql/engine/sqlengine.h"
#include "sql/engine/sqlparse.h"

namespace sqltest {

// The bytes of a file as they lie on disk (empty when it cannot be read).
inline std::string bytesof(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of a value as the tables compare it: NULL, an integer without
// decimals, a number with at most 9 significant digits, or the text.
inline std::string show(fldval& v) {
  if (v.isnull()) return "NULL";
  const ffttype t = v.gettype();
  if (t == kInteger || t == kNumber || t == kSequence || t == kBoolean) {
    double x = 0;
    short dp = 0;
    v.getnum(x, dp);
    char buf[64];
    if (x == std::floor(x) && std::fabs(x) < 1e15) std::snprintf(buf, sizeof buf, "%.0f", x);
    else std::snprintf(buf, sizeof buf, "%.9g", x);
    return buf;
  }
  str255 s;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  uchar cs = 0;
  v.getchar(p, n, lock, cs, 0);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

struct result {
  int16_t code = 0;       // 0, or the thread's error code after the failed call
  int32_t pos = -1;       // where the error was found
  int32_t rows = 0;       // rows affected
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> data;
};

// A value of a test: kept as plain data, made a value where it is used
// (a value borrows what it is copied from).
struct val {
  enum kind : uint8_t { kNum, kText, kNull } k = kNull;
  double x = 0;
  std::string s;
};
using values = std::vector<val>;

inline val num(double x) { return {val::kNum, x, {}}; }
inline val text(const std::string& s) { return {val::kText, 0, s}; }
inline val null() { return {}; }

// Sets v to a value of its own.
inline void setval(fldval& v, const val& from) {
  if (from.k == val::kNull) v.setnull(kCharacter, 0);
  else if (from.k == val::kText)
    v.setchar(kCsetNative, reinterpret_cast<const uchar*>(from.s.data()), static_cast<int32_t>(from.s.size()), 0);
  else if (from.x == std::floor(from.x) && std::fabs(from.x) < 2e9) v.setlong(static_cast<int32_t>(from.x));
  else v.setnum(from.x, 255);
}

class engine : public ::testing::Test {
 protected:
  void SetUp() override {
    folder = maketempdir("sqleng");
    ASSERT_FALSE(folder.empty());
    path = folder + "/engine.df";
    tqclient* client = nullptr;
    ASSERT_EQ(dmConnect(client), 0);
    ASSERT_EQ(dmCreateDbase(client, str255(path.c_str(), kCsetPlatform), filevref_struct{}, 0, 0, nullptr), 0);
    dmDisconnect(client);
    group = std::make_unique<sqlgroup>();
    group->channelname = "CHAN1";
    group->multiuser = multiuser;
    sqlsetgroup(group.get());
    ASSERT_EQ(CallBackSQL(kSqlLogon, const_cast<char*>(path.c_str())), 0);
  }
  void TearDown() override {
    sqlsetgroup(nullptr);
    group.reset();
    const std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }

  static int16_t lasterror() {
    sqlErrRecord rec;
    CallBackSQL(kSqlGetErr, &rec);
    return rec.code;
  }

  // Parses and runs a statement; a SELECT's rows are fetched and its
  // statement ended. keep: the open statement is left for the caller.
  result run(const std::string& sql, values binds = {}, uint32_t* keep = nullptr, uint32_t cursor = 0) {
    result out;
    sqlptr tree = 0;
    sqlmemlist* mem = nullptr;
    int32_t pos = -1;
    if (DoParse(sql.data(), static_cast<int32_t>(sql.size()), &tree, &mem, nullptr, &pos) != 0) {
      out.code = threadSQLvars::current().errcode;
      out.pos = pos;
      return out;
    }
    sqlbinds area;
    area.vars.resize(binds.size());
    for (size_t i = 0; i < binds.size(); ++i) setval(area.vars[i], binds[i]);
    statementInfo info;
    info.tree = tree;
    info.zemraDA = sqlregister(&area);
    info.handle = cursor;
    if (CallBackSQL(kSqlStatement, &info) != 0) {
      out.code = lasterror();
      out.pos = threadSQLvars::current().errpos;
    }
    out.rows = info.rows;
    if (!out.code && info.handle && !cursor) {
      sqlColCountRecord cc;
      cc.handle = info.handle;
      CallBackSQL(kSqlColCount, &cc);
      for (int c = 1; c <= cc.count; ++c) {
        ResultColCall rc;
        rc.type = c;
        rc.handle = info.handle;
        rc.tree = tree;
        out.names.push_back(CallBackSQL(kSqlColInfo, &rc) == 0 ? sqlhandletext(rc.name) : "");
      }
      sqlrowvars vars;
      sqlFetchRecord f;
      f.handle = info.handle;
      f.sqlda = sqlregister(&vars);
      short r = CallBackSQL(kSqlFetchFirst, &f);
      while (r == 0 && out.data.size() < 2000000) {
        std::vector<std::string> row;
        for (fldval* v : vars.vars) row.push_back(show(*v));
        out.data.push_back(std::move(row));
        r = CallBackSQL(kSqlFetchNext, &f);
      }
      if (!f.endOfData) out.code = lasterror();
      sqlunregister(f.sqlda);
      if (keep) *keep = info.handle;
      else CallBackSQL(kSqlEndStatement, reinterpret_cast<void*>(static_cast<uintptr_t>(info.handle)));
    }
    sqlunregister(info.zemraDA);
    disposeparsemem(mem);
    return out;
  }
  // Runs a statement that must succeed.
  result ok(const std::string& sql, values binds = {}) {
    result r = run(sql, std::move(binds));
    EXPECT_EQ(r.code, 0) << sql << " (at " << r.pos << ")";
    return r;
  }

  std::string folder;
  std::string path;
  std::unique_ptr<sqlgroup> group;
  // The file is logged on to shared (0: for this program alone), set
  // before SetUp.
  uchar multiuser = 1;
};

}  // namespace sqltest
