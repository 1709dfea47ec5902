// The Java objects of the program: each object instance of a Java class
// holds the handle of its Java object (shared by its copies); its methods
// are the Java object's, listed from Java, published with identifiers from
// 4096, and called with arguments whose kinds choose among overloads; a
// result that is an object becomes a new object instance of its class.

#include <algorithm>
#include <memory>

#include "components/beanhall/beanhall.h"
#include "components/beanhall/jcalls.h"

namespace beanhall {

namespace {

constexpr int32_t kPropPassThrough = 1, kPropConversion = 2;
constexpr int16_t kNoSubtype = 255;
// Names of the program's own methods of a group that a Java method named
// alike would hide: such Java methods get one more leading "j".
const char* const kGroupNames[] = {"add", "remove", "first", "next", "count", "insert", "makelist", "sendall",
                                   "findname", "addbefore", "addafter"};
// The library's own methods of every Java object, after the Java ones.
constexpr int32_t kResDateClass = 3500, kResDateMethod = 3501, kResValueMethod = 3502, kResErrorMethod = 3504;
constexpr int32_t kResNoValue = 9010;

intptr_t sAdopt = 0;  // the handle a result's new object instance takes
// The result of the last Java call or of the last failure: 1 for
// success, else the error's code.
int32_t sLastCode = 0;

int32_t typeOfKind(char kind) {
  switch (kind) {
    case 'I': return kTypeInteger;
    case 'J':
    case 'D': return kTypeNumber;
    case 'Z': return kTypeBoolean;
    case 'S':
    case 'C': return kTypeCharacter;
    case 'B': return kTypeBinary;
    case 'T': return kTypeDate;
    case 'A': return kTypeList;
    case 'O': return kTypeObject;
    default: return 0;
  }
}

std::string resText(int32_t res) {
  str255 t;
  RESloadString(gInstLib, res, t);
  return std::string(reinterpret_cast<const char*>(t.chars()), t.len());
}
// A method's name from its text: what stands before the description.
std::string resName(int32_t res) {
  const std::string t = resText(res);
  return t.substr(0, t.find(':'));
}

}  // namespace

// ---------------------------------------------------------------- the bridge

// The task's session; without a task (the library's classes are listed
// when it loads, before any task runs) a session of the library's own.
intptr_t sOwnSession = 0;
intptr_t session() {
  if (const intptr_t s = JPIgetCurrentJavaSession()) return s;
  if (!sOwnSession && (JPIisJVMrunning() || JPIstartJVM())) sOwnSession = JPIcreateJavaSession();
  return sOwnSession;
}
void endOwnSession() {
  if (sOwnSession) JPIdisposeJavaSession(&sOwnSession);
  sOwnSession = 0;
}

void reportError(int32_t code, const std::string& text) {
  sLastCode = code;
  str255 t(static_cast<int32_t>(std::min<size_t>(text.size(), 255)), text.c_str());
  ECOsetError(code, &t);
}

void reportJavaError(intptr_t s, int32_t code) {
  EXTfldval text;
  JPIgetLastErrorText(s, &text);
  str255 t;
  text.getChar(t);
  reportError(code, std::string(reinterpret_cast<const char*>(t.chars()), t.len()));
}

arglist::arglist() : mList(kListStandard) {
  mList.addCol(kTypeNone, kNoSubtype, 0, nullptr);
  mList.addCol(kTypeNone, kNoSubtype, 0, nullptr);
}
void arglist::add(EXTfldval& value, const char* type) {
  const int32_t row = mList.insertRow(0, nullptr, 0);
  EXTfldval name;
  name.setChar(str255(type));
  mList.putColVal(row, 1, value);
  mList.putColVal(row, 2, name);
}
void arglist::add(const std::string& text, const char* type) {
  EXTfldval v;
  v.setChar(str255(static_cast<int32_t>(std::min<size_t>(text.size(), 255)), text.c_str()));
  add(v, type);
}
void arglist::addHandle(intptr_t handle) {
  EXTfldval v;
  v.setLong(static_cast<int32_t>(handle));
  add(v, "OBJECT");
}

jhelper::jhelper(intptr_t s, const char* className) : mSession(s) {
  str255 name(className), archive((cacheManager::javaFolder() + "/JavaCore.jar").c_str());
  intptr_t cls = JPIcreateJavaClass(s, name, archive);
  if (!cls) return;
  if (JPIconstructJavaObject(s, cls, &mObject) != 1) mObject = 0;
  JPIdisposeJavaClass(s, &cls);
}
jhelper::~jhelper() {
  if (mObject) JPIdisposeJavaObject(mSession, &mObject);
}
bool jhelper::call(const char* method, arglist& args, EXTfldval& result) {
  str255 m(method);
  int32_t thrown = 0;
  return mObject && JPIcallJavaMethod(mSession, mObject, m, args.list(), &result, &thrown, false) == 1;
}

// ---------------------------------------------------------------- the registry

void autoManager::hold(intptr_t handle) {
  if (handle) ++mHolds[handle];
}
void autoManager::release(intptr_t handle) {
  if (!handle) return;
  auto it = mHolds.find(handle);
  if (it == mHolds.end() || --it->second > 0) return;
  mHolds.erase(it);
  intptr_t h = handle;
  JPIdisposeJavaObject(session(), &h);
}

intptr_t autoManager::classHandle(int32_t classId) {
  if (auto it = mClasses.find(classId); it != mClasses.end()) return it->second;
  const classrow* row = cache.byId(classId);
  std::string name, archive;
  if (!row || !cacheManager::javaNameOf(*row, name, archive)) return 0;
  str255 n(name.c_str()), a(archive.c_str());
  const intptr_t s = session();
  const intptr_t k = s ? JPIcreateJavaClass(s, n, a) : 0;
  if (k) mClasses[classId] = k;
  return k;
}

// The class's methods from the Java helper: "name TAB static TAB result TAB
// parameters" texts, one for each name and number of parameters.
const std::vector<jmethod>* autoManager::methodsOf(int32_t classId) {
  if (auto it = mMethods.find(classId); it != mMethods.end()) return &it->second;
  const intptr_t s = session();
  if (!s) {
    reportError(JPIisJVMrunning() ? kErrNoJVM : kErrNoSession, "no Java session");
    return nullptr;
  }
  const intptr_t k = classHandle(classId);
  if (!k) {
    reportError(kErrNoClass, "the Java class could not be loaded");
    return nullptr;
  }
  jhelper lister(s, "JavaCore.listmethods");
  arglist args;
  args.addHandle(k);
  EXTfldval listing;
  if (!lister.object() || !lister.call("listAllMethods1", args, listing)) {
    reportJavaError(s, kErrNoClass);
    return nullptr;
  }
  std::vector<jmethod> out;
  EXTqlist* list = listing.getList(0);
  int32_t id = kFirstClass;
  for (int32_t r = 1; list && r <= list->rowCnt(); ++r) {
    EXTfldval cell;
    list->getColVal(r, 1, cell);
    str255 t;
    cell.getChar(t);
    const std::string text(reinterpret_cast<const char*>(t.chars()), t.len());
    const size_t a = text.find('\t'), b = text.find('\t', a + 1), c = text.find('\t', b + 1);
    if (a == std::string::npos || b == std::string::npos || c == std::string::npos) continue;
    jmethod m;
    m.id = id++;
    m.javaName = text.substr(0, a);
    m.isStatic = text[a + 1] == '1';
    m.result = text[b + 1];
    m.params = text.substr(c + 1);
    const bool clashes = std::find(std::begin(kGroupNames), std::end(kGroupNames), m.javaName) != std::end(kGroupNames);
    m.published = std::string("$") + (clashes ? "j" : "") + m.javaName;
    out.push_back(m);
  }
  delete list;
  // The library's own: a date constructor for the one class of dates,
  // the object's value and the last error's text.
  const classrow* row = cache.byId(classId);
  std::string javaName, archive;
  if (row && cacheManager::javaNameOf(*row, javaName, archive) && javaName == resText(kResDateClass)) {
    jmethod date;
    date.id = id + 1;
    date.published = resName(kResDateMethod);
    date.params = "T";
    date.own = 'd';
    out.push_back(date);
  }
  jmethod value, error;
  value.id = id + 2;
  value.published = resText(kResValueMethod);
  value.result = 'I';
  value.own = 'v';
  error.id = id + 3;
  error.published = resText(kResErrorMethod);
  error.result = 'I';
  error.own = 'e';
  out.push_back(value);
  out.push_back(error);
  return &(mMethods[classId] = std::move(out));
}

intptr_t publishMethods(EXTCompInfo* eci, int32_t classId) {
  const std::vector<jmethod>* methods = registry().methodsOf(classId);
  if (!methods) return 0;
  std::vector<ECOnamedMethod> rows;
  for (const jmethod& m : *methods) {
    ECOnamedMethod row{m.id, m.published, typeOfKind(m.result), 0, 0, {}};
    if (m.own == 'd') {
      // The date constructor takes one date.
      row.params.push_back({"zemradate", kTypeDate, 0, 0});
      rows.push_back(std::move(row));
      continue;
    }
    if (m.own == 'v') {
      // The value method fills the variable it is given.
      row.params.push_back({"value", kTypeNone, kParamByReference, 0});
      rows.push_back(std::move(row));
      continue;
    }
    // Parameters of no fixed type: each value keeps its own kind, which
    // chooses among the overloads.
    for (size_t k = 0; k < m.params.size(); ++k) row.params.push_back({"p" + std::to_string(k + 1), kTypeNone, 0, 0});
    rows.push_back(std::move(row));
  }
  return ECOreturnNamedMethods(eci, rows);
}

// ---------------------------------------------------------------- objects

jcontainer* containerOf(EXTCompInfo* eci, objectinst* object) {
  return object ? static_cast<jcontainer*>(ECOfindNVObject(ECOlibInstance(eci), reinterpret_cast<uintptr_t>(object)))
                : nullptr;
}

// A new object instance: the Java object made by the constructor of no
// arguments, or the one a result hands over.
intptr_t objConstruct(EXTCompInfo* eci, objectinst* object) {
  if (!object || containerOf(eci, object)) return 1;
  auto* c = new jcontainer;
  c->classId = eci->compid;
  if (sAdopt) {
    c->handle = sAdopt;
    sAdopt = 0;
  } else if (const intptr_t k = registry().classHandle(c->classId)) {
    const intptr_t s = session();
    if (JPIconstructJavaObject(s, k, &c->handle) != 1) {
      c->handle = 0;
      reportJavaError(s, kErrNoObject);
    }
  }
  registry().hold(c->handle);
  ECOinsertNVObject(ECOlibInstance(eci), reinterpret_cast<uintptr_t>(object), c);
  return 1;
}

intptr_t objDestruct(EXTCompInfo* eci, objectinst* object, uintptr_t gone) {
  if (gone != 1 || !object) return 1;
  auto* c = static_cast<jcontainer*>(ECOremoveNVObject(ECOlibInstance(eci), reinterpret_cast<uintptr_t>(object)));
  if (c) registry().release(c->handle);
  delete c;
  return 1;
}

// A copy shares the Java object of its source.
void objCopy(EXTCompInfo* eci, const EXTobjectCopy* pair) {
  if (!pair) return;
  jcontainer* from = containerOf(eci, pair->source);
  jcontainer* to = containerOf(eci, pair->copy);
  if (!from || !to || from == to) return;
  registry().release(to->handle);
  *to = *from;
  registry().hold(to->handle);
}

// A copy of an object that shares its binding (the library's objects are
// shared as a session's are): the copy's instance reaches the same Java
// object until it goes.
void objShare(EXTCompInfo* eci, const EXTsqlObjectCopy* pair, bool deleting) {
  if (!pair || !pair->copy || pair->copy == pair->owner) return;
  const intptr_t lib = ECOlibInstance(eci);
  const auto key = reinterpret_cast<uintptr_t>(pair->copy);
  if (deleting) {
    auto* c = static_cast<jcontainer*>(ECOremoveNVObject(lib, key));
    if (c) registry().release(c->handle);
    delete c;
    return;
  }
  jcontainer* owner = containerOf(eci, pair->owner);
  if (!owner || containerOf(eci, pair->copy)) return;
  auto* c = new jcontainer(*owner);
  registry().hold(c->handle);
  ECOinsertNVObject(lib, key, c);
}

namespace {

bool addArgument(EXTCompInfo* eci, arglist& args, EXTfldval& v);

// A list as a Java array: its first column's values, integers, numbers,
// booleans, objects or lists again (an array of arrays); a list without
// lines or with a value of another kind is no array.
bool addArray(EXTCompInfo* eci, arglist& args, EXTfldval& v) {
  std::unique_ptr<EXTqlist> list(v.getList(0));
  if (!list || list->rowCnt() == 0) return false;
  arglist elements;
  for (int32_t r = 1; r <= list->rowCnt(); ++r) {
    // The line's own value, not a copy of it.
    EXTfldval cell;
    if (!list->getColValRef(r, 1, cell, false)) return false;
    int32_t type = 0;
    cell.getType(type);
    const bool element = type == kTypeInteger || type == kTypeNumber || type == kTypeBoolean || type == kTypeObject ||
                         type == kTypeObjectRef || type == kTypeList;
    if (!element || !addArgument(eci, elements, cell)) return false;
  }
  EXTfldval packed;
  packed.setList(elements.list(), 0);
  args.add(packed, kTypeArray);
  return true;
}

// An argument's value and the type name its kind gives: the kinds of the
// actual arguments choose the overload.
bool addArgument(EXTCompInfo* eci, arglist& args, EXTfldval& v) {
  int32_t type = 0;
  v.getType(type);
  switch (type) {
    case kTypeList: return addArray(eci, args, v);
    case kTypeCharacter: args.add(v, "CSTRING"); return true;
    case kTypeBoolean: args.add(v, "BOOLEAN"); return true;
    case kTypeConstant: {
      // kTrue and kFalse: the program's constants of a boolean.
      EXTfldval b;
      b.setBool(v.getLong() != 0 ? 2 : 1);
      args.add(b, "BOOLEAN");
      return true;
    }
    case kTypeDate: args.add(v, "CDATE"); return true;
    case kTypeNumber: args.add(v, "CDOUBLE"); return true;
    case kTypeInteger: args.add(v, "INTEGER"); return true;
    case kTypeBinary: args.add(v, "[BYTE"); return true;
    case kTypeObject:
    case kTypeObjectRef: {
      jcontainer* c = containerOf(eci, v.getObjInst(0));
      if (!c || !c->handle) return false;
      args.addHandle(c->handle);
      return true;
    }
    default: return false;
  }
}

// A result the bridge converts (a text, a number, a boolean, a character):
// its value, and the Java object let go.
bool valueOf(intptr_t s, intptr_t handle, EXTfldval& out) {
  EXTfldval name;
  JPIgetClassName(s, handle, &name);
  str255 n;
  name.getChar(n);
  const std::string cls(reinterpret_cast<const char*>(n.chars()), n.len());
  if (!JPIisPrimitive(s, handle) && cls != "java.lang.String") return false;
  JPIgetObjectValue(s, handle, &out, false);
  intptr_t h = handle;
  JPIdisposeJavaObject(s, &h);
  return true;
}

// A Java object a call answered as a new object instance of its class.
bool wrapObject(EXTCompInfo* eci, intptr_t s, intptr_t handle, EXTfldval& out) {
  EXTfldval className;
  JPIgetClassName(s, handle, &className);
  str255 n;
  className.getChar(n);
  const int32_t id = registry().cache.findIdByName(std::string(reinterpret_cast<const char*>(n.chars()), n.len()));
  if (!id) {
    intptr_t h = handle;
    JPIdisposeJavaObject(s, &h);
    reportError(kErrNoResultClass, "the result's class is not one of the library's: " +
                                       std::string(reinterpret_cast<const char*>(n.chars()), n.len()));
    return false;
  }
  // The new instance's construct message takes the handle over.
  const int32_t was = eci->compid;
  eci->compid = id;
  sAdopt = handle;
  objectinst* inst = EXTobjinst(eci);
  eci->compid = was;
  if (sAdopt) {
    sAdopt = 0;
    intptr_t h = handle;
    JPIdisposeJavaObject(s, &h);
    return false;
  }
  if (!inst) return false;
  out.setObjInst(inst, 1);
  return true;
}

// The object made from a date: the Java constructor of year - 1900,
// month - 1 and day, and hour, minute and second when the date has a time.
// Anything but a date as the argument leaves the object as it is.
intptr_t constructFromDate(EXTCompInfo* eci, jcontainer& c) {
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (!p || !p->value) return 1;
  EXTfldval v(p->value);
  int32_t type = 0;
  v.getType(type);
  if (type != kTypeDate) return 1;
  datestamptype d{};
  v.getDate(d, 0);
  const intptr_t s = session();
  const intptr_t k = registry().classHandle(c.classId);
  if (!s || !k) {
    reportError(kErrNoSession, "no Java session");
    return 0;
  }
  std::vector<int32_t> items = {d.year - 1900, d.month - 1, d.day};
  if (d.hastime) items.insert(items.end(), {d.hour, d.minute, d.hasseconds ? d.second : 0});
  arglist args;
  for (const int32_t item : items) {
    EXTfldval n;
    n.setLong(item);
    args.add(n, "INTEGER");
  }
  intptr_t made = 0;
  if (JPIconstructJavaObject(s, k, args.list(), &made) != 1) {
    reportJavaError(s, kErrJava);
    return 0;
  }
  registry().release(c.handle);
  c.handle = made;
  registry().hold(made);
  return 1;
}

// The value method: the Java object's value into the variable of
// parameter 1, the code as the result (-51 without the variable, -50
// without a Java object).
intptr_t valueMethod(EXTCompInfo* eci, jcontainer& c, intptr_t s) {
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  int32_t code = kErrNoMethod;
  if (p && p->value) {
    code = kErrNoObject;
    if (s && c.handle) {
      EXTfldval into(p->value);
      code = JPIgetObjectValue(s, c.handle, &into, false);
    }
    ECOsetParameterChanged(eci, 1);
  }
  EXTfldval result;
  result.setLong(code);
  ECOaddParam(eci, &result, 0, 0, 0, kParmResult);
  return 1;
}

}  // namespace

intptr_t invokeMethod(EXTCompInfo* eci, jcontainer& c) {
  const int32_t id = eci->parms ? eci->parms->id : 0;
  const std::vector<jmethod>* methods = registry().methodsOf(c.classId);
  if (!methods) return 0;
  const auto it = std::find_if(methods->begin(), methods->end(), [&](const jmethod& m) { return m.id == id; });
  // A number the class does not publish: nothing to call, nothing to report.
  if (it == methods->end()) return 0;
  const jmethod& m = *it;
  const intptr_t s = session();
  EXTfldval result;
  if (m.own == 'd') return constructFromDate(eci, c);
  if (m.own == 'v') return valueMethod(eci, c, s);
  if (m.own) {
    // The library's own error method: the last call's result code.
    result.setLong(sLastCode);
    ECOaddParam(eci, &result, 0, 0, 0, kParmResult);
    return 1;
  }
  if (!m.isStatic && !c.handle) {
    reportError(kErrNoObject, "the object holds no Java object");
    return 0;
  }
  arglist args;
  const int16_t count = ECOgetParamCount(eci);
  for (int16_t n = 1; n <= count; ++n) {
    tag_EXTParamInfo* p = ECOfindParamNum(eci, n);
    if (!p || !p->value) continue;
    EXTfldval v(p->value);
    if (!addArgument(eci, args, v)) {
      reportError(kErrBadArgument, "an argument of a kind Java cannot take");
      return 0;
    }
  }
  str255 name(m.javaName.c_str());
  int32_t thrown = 0;
  const intptr_t target = m.isStatic ? registry().classHandle(c.classId) : c.handle;
  if (m.result == 'O') {
    intptr_t made = 0;
    if (JPIcallJavaMethodKeep(s, target, name, args.list(), &made, &thrown, m.isStatic) < 0) {
      reportJavaError(s, kErrJava);
      return 0;
    }
    if (made && !valueOf(s, made, result) && !wrapObject(eci, s, made, result)) return 0;
  } else {
    const bool pass = c.passThrough != 0;
    const int32_t status = m.isStatic ? JPIcallStaticJavaMethod(s, target, name, args.list(), &result, &thrown, pass)
                                      : JPIcallJavaMethod(s, target, name, args.list(), &result, &thrown, pass);
    if (status < 0) {
      reportJavaError(s, kErrJava);
      return 0;
    }
  }
  sLastCode = 1;
  if (m.result != 'V') ECOaddParam(eci, &result, 0, 0, 0, kParmResult);
  return 1;
}

intptr_t propertyAttrib(uint32_t message, EXTCompInfo* eci, jcontainer& c) {
  const int32_t id = eci->parms ? eci->parms->id : 0;
  if (id != kPropPassThrough && id != kPropConversion) return 0;
  if (message == kCompCanAssign) return 1;
  if (message == kCompGetProperty) {
    EXTfldval v;
    v.setLong(id == kPropPassThrough ? c.passThrough : c.conversion);
    ECOaddParam(eci, &v, 0, 0, 0, kParmResult);
    return 1;
  }
  tag_EXTParamInfo* p = ECOfindParamNum(eci, 1);
  if (!p || !p->value) return 0;
  EXTfldval v(p->value);
  if (id == kPropPassThrough)
    c.passThrough = v.getLong() != 0 ? 1 : 0;
  else
    c.conversion = v.getLong();
  return 1;
}

}  // namespace beanhall
