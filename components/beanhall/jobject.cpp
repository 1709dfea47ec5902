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
// Texts of the failures of a call.
constexpr int32_t kResNoValue = 9000, kResNotValueArray = 9001, kResNestedArray = 9002, kResElement = 9003,
                  kResNoList = 9004, kResNoOverload = 9005, kResNoJVM = 9007, kResNoSession = 9008,
                  kResNoClass = 9009;
// The bridge's code of a Java exception, and the code the runtime gets.
constexpr int32_t kBridgeFailed = -1;
// The published name of the constructors: "createobject" after the
// published names' leading character.
constexpr char kConstructorName[] = "createobject";

intptr_t sAdopt = 0;  // the handle a result's new object instance takes
// The result of the last Java call or of the last failure: 1 for
// success, else the error's code.
int32_t sLastCode = 0;

// The type a method is published with: an object's, or a value's the
// bridge always converts; a list for an array of values; else no fixed
// type, since the object's conversion decides whether a value or an
// object comes back.
int32_t typeOfKind(char kind);
int32_t resultType(const jmethod& m) {
  if (m.own) return m.own == 'e' ? kTypeInteger : kTypeNone;
  if (m.result == 'O' || m.converted) return typeOfKind(m.result);
  return m.result == 'A' ? kTypeList : kTypeNone;
}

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

std::string textOf(EXTfldval& v) {
  str255 t;
  v.getChar(t);
  return std::string(reinterpret_cast<const char*>(t.chars()), t.len());
}

int32_t reportResult(intptr_t s, int32_t code, int32_t res) {
  std::string text;
  if (res > 0 && code != 1) {
    text = resText(res);
  } else if (code != 1 && s > 0) {
    EXTfldval t;
    if (code == kErrJava || code == kErrJVMStart) JPIgetLastJVMErrorText(s, &t);
    text = textOf(t);
    if (text.empty()) {
      JPIgetLastErrorText(s, &t);
      text = textOf(t);
    }
  }
  // A call the Java side refused (it threw, or had no such method) is the
  // runtime's Java error. A success is the error method's answer only: the
  // runtime's error stays as it was.
  if (code == kBridgeFailed) code = kErrJava;
  if (code == 1)
    sLastCode = code;
  else
    reportError(code, text);
  return code;
}

int32_t reportNoSession() {
  return JPIisJVMrunning() ? reportResult(0, kErrNoSession, kResNoSession) : reportResult(0, kErrNoJVM, kResNoJVM);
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
    reportNoSession();
    return nullptr;
  }
  const intptr_t k = classHandle(classId);
  if (!k) {
    reportResult(s, kErrNoClass, kResNoClass);
    return nullptr;
  }
  jhelper lister(s, "JavaCore.listmethods");
  arglist args;
  args.addHandle(k);
  EXTfldval listing;
  if (!lister.object() || !lister.call("listAllMethods1", args, listing)) {
    reportResult(s, kErrNoClass, 0);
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
    m.converted = c > b + 2 && text[b + 2] == '*';
    m.params = text.substr(c + 1);
    const bool clashes = std::find(std::begin(kGroupNames), std::end(kGroupNames), m.javaName) != std::end(kGroupNames);
    m.published = std::string("$") + (clashes ? "j" : "") + m.javaName;
    if (m.published.compare(1, std::string::npos, kConstructorName) == 0) m.own = 'c';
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
    ECOnamedMethod row{m.id, m.published, resultType(m), 0, 0, {}};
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

jproxy::~jproxy() { take(0); }

void jproxy::take(intptr_t made) {
  registry().release(handle);
  handle = made;
  registry().hold(handle);
}

// A new object instance: no Java object until a constructor of the class
// runs, or the one a result hands over.
intptr_t objConstruct(EXTCompInfo* eci, objectinst* object) {
  if (!object || containerOf(eci, object)) return 1;
  auto* c = new jcontainer{std::make_shared<jproxy>()};
  c->proxy->classId = eci->compid;
  c->proxy->take(sAdopt);
  sAdopt = 0;
  ECOinsertNVObject(ECOlibInstance(eci), reinterpret_cast<uintptr_t>(object), c);
  return 1;
}

intptr_t objDestruct(EXTCompInfo* eci, objectinst* object, uintptr_t gone) {
  if (gone != 1 || !object) return 1;
  delete static_cast<jcontainer*>(ECOremoveNVObject(ECOlibInstance(eci), reinterpret_cast<uintptr_t>(object)));
  return 1;
}

// A copy shares the proxy of its source: a constructor run on either
// makes the Java object of both.
void objCopy(EXTCompInfo* eci, const EXTobjectCopy* pair) {
  if (!pair) return;
  jcontainer* from = containerOf(eci, pair->source);
  jcontainer* to = containerOf(eci, pair->copy);
  if (!from || !to || from == to) return;
  to->proxy = from->proxy;
}

// A copy of an object that shares its binding (the library's objects are
// shared as a session's are): the copy's instance reaches the same Java
// object until it goes.
void objShare(EXTCompInfo* eci, const EXTsqlObjectCopy* pair, bool deleting) {
  if (!pair || !pair->copy || pair->copy == pair->owner) return;
  const intptr_t lib = ECOlibInstance(eci);
  const auto key = reinterpret_cast<uintptr_t>(pair->copy);
  if (deleting) {
    delete static_cast<jcontainer*>(ECOremoveNVObject(lib, key));
    return;
  }
  jcontainer* owner = containerOf(eci, pair->owner);
  if (!owner || containerOf(eci, pair->copy)) return;
  ECOinsertNVObject(lib, key, new jcontainer{owner->proxy});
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
      jcontainer* c = containerOf(eci, type == kTypeObjectRef ? v.getObjRef() : v.getObjInst(0));
      if (!c || !c->proxy || !c->proxy->handle) return false;
      args.addHandle(c->proxy->handle);
      return true;
    }
    default: return false;
  }
}

// A Java object a call answered as a new object instance of its class:
// the value holds the instance, or for a line of a list a reference to it
// (a line keeps the instance itself, not a copy made from its bytes).
bool wrapObject(EXTCompInfo* eci, intptr_t s, intptr_t handle, EXTfldval& out, bool asReference = false) {
  EXTfldval className;
  JPIgetClassName(s, handle, &className);
  str255 n;
  className.getChar(n);
  const int32_t id = registry().cache.findIdByName(std::string(reinterpret_cast<const char*>(n.chars()), n.len()));
  if (!id) {
    intptr_t h = handle;
    JPIdisposeJavaObject(s, &h);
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
  if (asReference)
    out.setObjRef(inst);
  else
    out.setObjInst(inst, 1);
  return true;
}

// The object made from a date: the Java constructor of year - 1900,
// month - 1 and day, and hour, minute and second when the date has a time.
// Anything but a date as the argument leaves the object as it is.
intptr_t constructFromDate(EXTCompInfo* eci, jproxy& c) {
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
  if (!s) return reportNoSession(), 0;
  if (!k) return reportResult(s, kErrNoClass, kResNoClass), 0;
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
    reportResult(s, kErrJava, 0);
    return 0;
  }
  c.take(made);
  return 1;
}

// The value method: the Java object's value into the variable of
// parameter 1, the code as the result (-51 without the variable, -50
// without a Java object).
intptr_t valueMethod(EXTCompInfo* eci, jproxy& c, intptr_t s) {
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

// An array a call answered as a list of one column: an object of its
// class for each element, a list again for an element that is an array,
// an empty line for a null one. The array and, on a failure, the elements
// not yet taken are let go.
bool listFromArray(EXTCompInfo* eci, intptr_t s, intptr_t array, EXTfldval& out) {
  EXTqlist elements(kListStandard);
  const int32_t status = JPIcreateObjectsFromArray(s, array, &elements);
  intptr_t gone = array;
  JPIdisposeJavaObject(s, &gone);
  if (status != 1 || elements.rowCnt() == 0) {
    reportResult(s, kErrBadArgument, kResNoList);
    return false;
  }
  EXTqlist made(kListStandard);
  made.addCol(kTypeNone, kNoSubtype, 0, nullptr);
  for (int32_t r = 1; r <= elements.rowCnt(); ++r) {
    EXTfldval cell, item;
    elements.getColVal(r, 1, cell);
    const intptr_t element = cell.getLong();
    const bool nested = element > 0 && JPIisArray(s, element);
    if (element > 0 && !(nested ? listFromArray(eci, s, element, item) : wrapObject(eci, s, element, item, true))) {
      for (int32_t rest = r + 1; rest <= elements.rowCnt(); ++rest) {
        elements.getColVal(rest, 1, cell);
        intptr_t h = cell.getLong();
        if (h > 0) JPIdisposeJavaObject(s, &h);
      }
      reportResult(s, kErrBadArgument, nested ? kResNestedArray : kResElement);
      return false;
    }
      if (element <= 0) item.setNull(kTypeObjectRef, 0);
    made.putColVal(made.insertRow(0, nullptr, 0), 1, item);
  }
  out.setList(&made, 0);
  return true;
}

// The arguments of the call, from parameter 1 on; false (and the error
// reported) for a value Java cannot take.
bool callArguments(EXTCompInfo* eci, arglist& args) {
  const int16_t count = ECOgetParamCount(eci);
  for (int16_t n = 1; n <= count; ++n) {
    tag_EXTParamInfo* p = ECOfindParamNum(eci, n);
    if (!p || !p->value) continue;
    EXTfldval v(p->value);
    if (!addArgument(eci, args, v)) {
      reportError(kErrBadArgument, "an argument of a kind Java cannot take");
      return false;
    }
  }
  return true;
}

// A constructor of the class: the Java object made from the arguments,
// in place of any the object held (its copies keep theirs).
intptr_t constructJavaObject(EXTCompInfo* eci, jproxy& c) {
  const intptr_t s = session();
  if (!s) return reportNoSession(), 0;
  const intptr_t k = registry().classHandle(c.classId);
  if (!k) return reportResult(s, kErrNoClass, kResNoClass), 0;
  arglist args;
  if (!callArguments(eci, args)) return 0;
  c.take(0);
  intptr_t made = 0;
  const int32_t status = JPIconstructJavaObject(s, k, args.list(), &made);
  reportResult(s, status, 0);
  if (status != 1) return 0;
  c.take(made);
  return 1;
}

// Whether a call's result comes back as a value of the program: always
// when the bridge converts its class; never for an object; else when the
// object's conversion asks (at 2, the calling library's preference).
bool asValue(EXTCompInfo* eci, const jproxy& c, const jmethod& m) {
  if (m.converted) return true;
  if (m.result == 'O') return false;
  int32_t conversion = c.conversion;
  if (conversion == kConvertAsLibrary) {
    conversion = 0;
    if (eci->calling) ECOconvKnownBeanhall(ECOgetApp(eci->calling), conversion);
  }
  return conversion != 0;
}

// A Java method: on the object, or on the class while the object holds
// no Java object (or the method is static). Its result as a value, an
// object of the result's class, or for an array a list of them.
intptr_t callJavaMethod(EXTCompInfo* eci, jproxy& c, const jmethod& m) {
  const intptr_t s = session();
  if (!s) return reportNoSession(), 0;
  const bool onClass = m.isStatic || !c.handle;
  const intptr_t target = onClass ? registry().classHandle(c.classId) : c.handle;
  if (!target) return reportResult(s, kErrNoClass, kResNoClass), 0;
  arglist args;
  if (!callArguments(eci, args)) return 0;
  str255 name(m.javaName.c_str());
  int32_t thrown = 0;
  EXTfldval result;
  if (m.result == 'V' || asValue(eci, c, m)) {
    const bool pass = c.passThrough != 0;
    const int32_t status = onClass ? JPIcallStaticJavaMethod(s, target, name, args.list(), &result, &thrown, pass)
                                   : JPIcallJavaMethod(s, target, name, args.list(), &result, &thrown, pass);
    if (reportResult(s, status < 0 ? status : 1, 0) != 1) return 0;
    if (m.result != 'V') ECOaddParam(eci, &result, 0, 0, 0, kParmResult);
    return 1;
  }
  intptr_t made = 0;
  const int32_t status = JPIcallJavaMethodKeep(s, target, name, args.list(), &made, &thrown, onClass);
  if (reportResult(s, status < 0 ? status : 1, 0) != 1) return 0;
  if (made <= 0) return 1;
  if (JPIisArray(s, made)) {
    // The list, or an empty value when an element failed.
    listFromArray(eci, s, made, result);
    ECOaddParam(eci, &result, 0, 0, 0, kParmResult);
  } else if (wrapObject(eci, s, made, result)) {
    ECOaddParam(eci, &result, 0, 0, 0, kParmResult);
  }
  return 1;
}

}  // namespace

intptr_t invokeMethod(EXTCompInfo* eci, jproxy& c) {
  const int32_t id = eci->parms ? eci->parms->id : 0;
  const std::vector<jmethod>* methods = registry().methodsOf(c.classId);
  if (!methods) return 0;
  const auto it = std::find_if(methods->begin(), methods->end(), [&](const jmethod& m) { return m.id == id; });
  // A number the class does not publish: nothing to call, nothing to report.
  if (it == methods->end()) return 0;
  const jmethod& m = *it;
  switch (m.own) {
    case 'c': return constructJavaObject(eci, c);
    case 'd': return constructFromDate(eci, c);
    case 'v': return valueMethod(eci, c, session());
    case 'e': {
      // The library's own error method: the last call's result code.
      EXTfldval result;
      result.setLong(sLastCode);
      ECOaddParam(eci, &result, 0, 0, 0, kParmResult);
      return 1;
    }
    default: return callJavaMethod(eci, c, m);
  }
}

intptr_t propertyAttrib(uint32_t message, EXTCompInfo* eci, jproxy& c) {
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
