#pragma once
// The module side of the SQL access module benchmarks: a session object
// of a DAM bundle of the build, made from its class name as an object
// variable is, its properties assigned and its methods called through
// their notation items, a statement prepared once with "@[#1]" and
// "@[#S1]" and executed per row with the two hash variables set, and a
// SELECT whose rows one $fetch puts into a list value.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/benchlines.h"
#include "core/data/lsttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/fldfnxn.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/calc/names.h"
#include "engine/notation/notparse.h"
#include "engine/notation/valpass.h"
#include "engine/stacks.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"
#include "platform/qfile.h"
#include "plugins/compmanager.h"

namespace benchdam {

inline fldval text(const std::string& s) {
  fldval v;
  v.setchar(kCsetNative, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
  return v;
}

// The text of row i: 20 characters.
inline std::string textof(int32_t i) {
  char b[24];
  std::snprintf(b, sizeof b, "row %016d", static_cast<int>(i));
  return b;
}

// A notation item under an object, called with value parameters.
struct caller {
  objectinst* object = nullptr;
  std::unique_ptr<tqitemref> start;
  tqitemref* item = nullptr;
  bool bind(objectinst* o, const char* name) {
    object = o;
    start.reset(tqiAppinst::make(o));
    int32_t end = static_cast<int32_t>(std::string(name).size()), es = 0, ee = 0;
    return notparse::setfromfullname(start.get(), item, o->getloc(), kCsetNative,
                                     reinterpret_cast<const uchar*>(name), 0, end, nullptr, es, ee, 0, 0) == 0 &&
           item;
  }
  void call(fldval& result, fldval** parms = nullptr, int count = 0) {
    item->value(0, 0, 0, object->getloc(), valpasstype::kAnyType, 0, reinterpret_cast<uchar*>(parms), -count,
                result, 0);
  }
  // The call's result as a whole number.
  int32_t call(fldval** parms = nullptr, int count = 0) {
    fldval result;
    call(result, parms, count);
    return result.getlong();
  }
  void assign(fldval& value) {
    fldval answer;
    fldval* parms[] = {&value};
    item->value(9, 0, 0, object->getloc(), valpasstype::kAnyType, 0, reinterpret_cast<uchar*>(parms), -1, answer, 0);
  }
};

inline std::string plain(fldval& v) {
  char b[512];
  int32_t n = 0;
  uchar cs = 0;
  v.getchar(static_cast<int32_t>(sizeof b - 1), reinterpret_cast<uchar*>(b), n, cs, 0);
  return std::string(b, static_cast<size_t>(n));
}

struct module {
  objectinst* session = nullptr;
  objectinst* statement = nullptr;
  caller execute, execdirect, fetch, prepare, rowsfetched;
  fldval* hashnum = nullptr;
  fldval* hashtext = nullptr;
  bool ready = false;

  // Loads the bundles of the build's component folder (dams, the folder of
  // the DAM bundles), makes a session of className, assigns the properties
  // and logs on.
  module(const char* dams, const char* className, const std::vector<std::pair<const char*, fldval>>& properties,
         const std::string& host, const std::string& user, const std::string& password) {
    if (csetclass::initialise() != 0) return;
    gxmachine().Start();
    setclientservice(namesclientservice());
    setdmcservice(namesdmcservice());
    stacksStart();
    qfile::setProgramFolder(std::filesystem::path(dams).parent_path().string());
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
    short err = 0;
    session = objectinst::make(str255(className, kCsetNative), nullptr, err);
    if (!session) { fail("no session object"); return; }
    for (const auto& p : properties) {
      caller c;
      if (!c.bind(session, p.first)) { fail("no property"); return; }
      fldval v = p.second;
      c.assign(v);
    }
    caller logon, newstatement;
    if (!logon.bind(session, "$logon") || !newstatement.bind(session, "$newstatement")) { fail("no methods"); return; }
    fldval h = text(host), u = text(user), pw = text(password), empty = text(""), r;
    fldval* lp[] = {&h, &u, &pw, &empty};
    logon.call(r, lp, 4);
    if (r.getlong() != 1) { fail("logon"); return; }
    fldval name = text("bench");
    fldval* np[] = {&name};
    fldval st;
    newstatement.call(st, np, 1);
    statement = st.getobjectinst();
    if (!statement) { fail("no statement"); return; }
    statement = statement->duplicate();
    if (!execute.bind(statement, "$execute") || !execdirect.bind(statement, "$execdirect") ||
        !fetch.bind(statement, "$fetch") || !prepare.bind(statement, "$prepare") ||
        !rowsfetched.bind(statement, "$rowsfetched"))
      { fail("no statement methods"); return; }
    fldfnxn n1, s1;
    if (!tqclientsvc::findname(locptype{}, str255("#1", kCsetNative), n1, 0) ||
        !tqclientsvc::findname(locptype{}, str255("#S1", kCsetNative), s1, 0) || !dmcGetfvalp(n1, hashnum) ||
        !dmcGetfvalp(s1, hashtext))
      { fail("hash variables"); return; }
    ready = true;
  }
  void fail(const char* what) { std::fprintf(stderr, "setup: %s\n", what); }
  // Says why the statement's last call failed.
  bool failed(const char* what) {
    caller code, native;
    fldval a, b;
    if (code.bind(statement, "$errortext") && native.bind(statement, "$nativeerrortext")) {
      code.call(a);
      native.call(b);
      std::fprintf(stderr, "%s: %s %s\n", what, plain(a).c_str(), plain(b).c_str());
    }
    return false;
  }

  bool direct(const std::string& sql) {
    fldval t = text(sql), r;
    fldval* p[] = {&t};
    execdirect.call(r, p, 1);
    return r.getlong() == 1 || failed(sql.c_str());
  }
  bool set(const char* property, fldval value) {
    caller c;
    if (!c.bind(statement, property)) return false;
    c.assign(value);
    return true;
  }
  // n rows of a number and a text, through one prepared statement.
  bool insert(const char* sql, int32_t n) {
    fldval t = text(sql), r;
    fldval* p[] = {&t};
    prepare.call(r, p, 1);
    if (r.getlong() != 1) return failed("prepare");
    for (int32_t i = 0; i < n; ++i) {
      hashnum->setnum(i, 0);
      const std::string b = textof(i);
      hashtext->setchar(kCsetNative, reinterpret_cast<const uchar*>(b.data()), static_cast<int32_t>(b.size()), 0);
      execute.call(r);
      if (r.getlong() != 1) return failed("execute");
    }
    return true;
  }
  // Every row of the SELECT into one list value: true when n came.
  bool fetchall(const char* sql, int32_t n) {
    if (!direct(sql)) return false;
    fldval list, rows, r;
    short err = 0;
    list.setlist(new lsttype(listVariable, static_cast<crbtype*>(nullptr), err), 1, 0);
    rows.setlong(n + 1);
    fldval* p[] = {&list, &rows};
    fetch.call(r, p, 2);
    fldval count;
    rowsfetched.call(count);
    return count.getlong() == n;
  }
};

using benchlines::addpair;
using benchlines::pairlist;

}  // namespace benchdam
