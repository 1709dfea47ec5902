#pragma once
// The web service the SOAP tests and the web-service fuzz target post to:
// a remote task class "rtShop" of the shop library, published as service
// "shop", with a method of each kind of call (stateless, opening a
// connection, using one), one that fails, and stateless ones whose
// parameters are of every kind a request carries. Made without the test
// framework, so that a fuzz target sets up the same service; a failure
// answers what went wrong.

#include <string>
#include <utility>
#include <vector>

#include "library/appstore.h"
#include "library/classdir.h"
#include "library/tests/methodtext.h"
#include "server/rtaskfmt.h"
#include "sql/schemafmt.h"

namespace webtest {

// The call kinds of a web-service method.
enum : short { kCallStateless = 1, kCallOpens = 2, kCallUses = 3 };

struct shopmethod {
  const char* name;
  const char* text;
  std::vector<std::pair<const char*, ffttype>> locals;  // parameters first, the returned variable last
  short params;
  short call;
  std::vector<std::pair<const char*, const char*>> classes = {};  // the schema class of a list or row
};

inline const std::vector<shopmethod>& shopmethods() {
  static const std::vector<shopmethod> methods = {
      {"$add", "set r to a+b\nReturn r", {{"a", kInteger}, {"b", kInteger}, {"r", kInteger}}, 2, kCallStateless},
      {"$open", "set r to concat('opened ',who)\nReturn r", {{"who", kCharacter}, {"r", kCharacter}}, 1, kCallOpens},
      {"$whoami", "set r to 'shop'\nReturn r", {{"r", kCharacter}}, 0, kCallUses},
      {"$fail", "do method nosuchmethod\nReturn r", {{"r", kInteger}}, 0, kCallStateless},
      {"$echo",
       "set r to concat(s,' ',d,' ',x,' ',f,' ',binlength(bin))\nReturn r",
       {{"s", kCharacter}, {"d", kDate}, {"x", kNumber}, {"f", kBoolean}, {"bin", kBinary}, {"r", kCharacter}},
       5,
       kCallStateless},
      {"$rows",
       "set r to l.$linecount*10+w.$linecount\nReturn r",
       {{"l", kList}, {"w", kRow}, {"r", kInteger}},
       2,
       kCallStateless,
       {{"l", "item"}, {"w", "item"}}},
  };
  return methods;
}

// The schema class "item" of the lists and rows the service takes: a text
// and a number. False when it could not be made.
inline bool itemschema(tqappfile* shop) {
  int32_t item = 0;
  if (classdir(tqappfileStd::openstore(shop)).insert(str255("item", kCsetNative), kFmtSchema, item) != 0) return false;
  short err = 0;
  schemafmt fmt(fmtref{shop, item}, &err);
  if (err != 0 || fmt.insertColumn(str255("c", kCsetNative), kCharacter, 0, str255(), 0, 0, 60) != 0) return false;
  fmt.setColumnNumber(0);
  if (fmt.insertColumn(str255("n", kCsetNative), kInteger, 0, str255(), 1, 0, 0) != 0) return false;
  fmt.setClass(str255("item", kCsetNative));
  return fmt.save(1) == 0;
}

// Makes the classes in the shop library, stores the task's methods and
// publishes it: true with cls the task class's number, or false with why
// saying what failed.
inline bool publishshop(tqappfile* shop, int32_t& cls, std::string& why) {
  if (!itemschema(shop)) {
    why = "the schema class item could not be made";
    return false;
  }
  if (classdir(tqappfileStd::openstore(shop)).insert(str255("rtShop", kCsetNative), kFmtRemoteTask, cls) != 0) {
    why = "the class rtShop could not be made";
    return false;
  }
  short m = 0;
  for (const shopmethod& method : shopmethods()) {
    std::string message;
    if (methodtext::store(shop, cls, 0, m, method.name, method.text, method.locals, method.params, method.classes, message) !=
        methodtext::kStored) {
      why = std::string(method.name) + ": " + message;
      return false;
    }
    instfmt view(fmtref{shop, cls});
    view.setsqnum(0, m);
    // A web-service method returns a variable: its type is the result's.
    if (!view.setWebServiceMethodType(0, m, method.call, true)) {
      why = std::string(method.name) + ": not a web-service method";
      return false;
    }
    ++m;
  }
  short err = 0;
  rtaskfmt fmt(fmtref{shop, cls}, &err);
  if (err != 0) {
    why = "the class rtShop is no remote task";
    return false;
  }
  fmt.setWebService(str255("shop", kCsetNative));
  if (fmt.save(1) != 0) {
    why = "the service could not be saved";
    return false;
  }
  return true;
}

}  // namespace webtest
