// The web-service index of a library (library/wsindex.h): building it from
// the remote task classes, keeping it in step with class changes, and the
// lists the web server and the IDE read.

#include "library/wsindex.h"

#include <algorithm>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/text/machine.h"
#include "core/text/unicode.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/util/service.h"
#include "core/value/fldval.h"
#include "engine/method/handlers.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/tqcmd.h"
#include "engine/tstack.h"
#include "library/appfile.h"
#include "library/instlib.h"
#include "platform/errors.h"

namespace {

// The slot is built on the first call, so a service can be installed while other files are still
// setting up their statics, whatever order they start in.
serviceslot<wsclassservice>& wsslot() {
  static serviceslot<wsclassservice> slot;
  return slot;
}

serviceslot<wseditorservice>& editorslot() {
  static serviceslot<wseditorservice> slot;
  return slot;
}

constexpr int16_t kErrNoSuchLine = 1;
constexpr int16_t kErrNoClass = 230;

constexpr short kClassMethods = 0;

// Data-type constants of definitions as the index keeps them: lists and
// rows have constant forms of their own; other types become binary.
int32_t mapConstantTypeToFft(int32_t t) {
  // Whatever this returns maps to itself, so a type taken from a stored line can be mapped again
  // with the same result. A type that no test matches ends as 28.
  if ((t >= kCharacter && t <= kInteger) || t == 28) return t;
  if (t == 129 || t == kList) return kList;
  if (t == 229 || t == kRow) return kRow;
  return 28;
}

// The name the IDE shows for a type: the type's text up to its details.
void typetext(int32_t t, str255& out) {
  static const struct {
    int32_t type, res;
  } kNames[] = {{21, 3010}, {22, 3011}, {23, 3012}, {24, 3027}, {25, 3014},
                {26, 3022}, {28, 3025}, {29, 3026}, {36, 3033}};
  // Cleared first, so a type that is not in the table leaves an empty text and not the caller's
  // old one.
  out.clear();
  for (const auto& n : kNames)
    if (n.type == t) {
      rstr(n.res, out);
      const std::string_view v = out.view();
      // The text ends before its first backslash: "Abc\def" gives "Abc", and a text without one
      // stays whole.
      const size_t cut = v.find('\\');
      if (cut != std::string_view::npos) out.set(out.chars(), static_cast<short>(cut), out.cset());
    }
}

bool isschematype(int32_t t) { return t == kList || t == kRow; }

// The column layouts of the lists (name resource, type).
using column = std::pair<int32_t, ffttype>;
using layout = std::initializer_list<column>;
// The order of entries is a contract: newlist numbers the columns from 1 as they stand here, and
// the query methods fill them by number. An entry added or moved needs the matching setcell calls
// changed with it.
constexpr layout kServiceCols = {{27161, kCharacter}};
constexpr layout kMethodCols = {{26001, kCharacter}, {26025, kInteger}, {26004, kInteger},
                                {16723, kList},      {26002, kCharacter}, {26028, kInteger}};
constexpr layout kDefinitionCols = {{26001, kCharacter}, {26004, kCharacter}, {26005, kCharacter}, {26002, kCharacter},
                                    {26025, kInteger},   {26441, kInteger},   {26600, kInteger},   {26601, kInteger}};
constexpr layout kSchemaCols = {{26001, kCharacter}, {26025, kInteger}, {19813, kList}, {17293, kList}, {26028, kInteger}};
constexpr layout kUserCols = {{26025, kInteger}};
constexpr layout kErrorCols = {{26363, kCharacter}, {26025, kCharacter}, {26018, kCharacter},
                               {19812, kCharacter}, {26137, kCharacter}, {26138, kCharacter},
                               {26021, kInteger},   {26028, kInteger},   {26550, kInteger}};

// A list of the given columns with no lines.
lsttype* newlist(layout cols) {
  short err = 0;
  auto* d = new (std::nothrow) rdeftype(err);
  if (!d || err) merror();
  short n = 0;
  for (const auto& [res, type] : cols) {
    ++n;
    finfotype f;
    f.type = type;
    // Character columns need a length; the other types are given 0.
    f.length = type == kCharacter ? 10000000 : 0;
    d->setfinfo(n, f);
    // Attribute texts are "name:description": the column takes the name.
    str255 name;
    rstr(res, name);
    const size_t colon = name.view().find(':');
    if (colon != std::string_view::npos) name.set(name.chars(), static_cast<short>(colon), name.cset());
    d->setname(n, name);
  }
  auto* l = new (std::nothrow) lsttype(listVariable, d, 1, 0, err);
  if (!l || err) merror();
  return l;
}

int32_t addline(lsttype* l) {
  int32_t n = l->linecnt() + 1;
  if (l->insline(n) != 0) merror();
  return n;
}

void setcell(lsttype* l, int32_t line, short col, const strxxx& s) {
  fldval* v = nullptr;
  l->getcvalp(line, col, v, 1);
  if (v) v->setchar(s, 0);
}
void setcell(lsttype* l, int32_t line, short col, int32_t x) {
  fldval* v = nullptr;
  l->getcvalp(line, col, v, 1);
  if (v) v->setlong(x);
}
void setcell(lsttype* l, int32_t line, short col, lsttype* list) {
  // The caller hands its list over. When there is no cell to take it, it is deleted here, so the
  // pointer must not be used after the call in either case.
  fldval* v = nullptr;
  l->getcvalp(line, col, v, 1);
  if (v) v->setlist(list, 1, 0);
  else delete list;
}

lsttype* deflist(const std::vector<WSindex::defline>& lines) {
  lsttype* l = newlist(kDefinitionCols);
  for (const WSindex::defline& d : lines) {
    const int32_t n = addline(l);
    setcell(l, n, 1, d.name);
    setcell(l, n, 2, d.typetext);
    setcell(l, n, 3, d.subtext);
    setcell(l, n, 4, d.desc);
    setcell(l, n, 5, d.schema);
    setcell(l, n, 6, d.type);
    setcell(l, n, 7, d.subtype);
    setcell(l, n, 8, d.length);
  }
  return l;
}

void classname(tqappfile* lib, int32_t cls, str255& out) {
  // A closed library or class number 0 gives an empty name. The error log relies on this for lines
  // whose library has gone.
  out.clear();
  if (tqappfile::isvalid(lib) && cls) instclassname(fmtref{lib, cls}, out);
}

// Both strings equal, case ignored.
bool same(const strxxx& a, const strxxx& b) { return a.compare(b, 1) == 0; }

// The name the index gives another library: its internal name, else the
// name of its file.
void nameoflibrary(tqappfile* lib, str255& out) {
  out.assign(lib->getinternalname());
  if (out.empty()) out.set(libraryname(lib).c_str(), kCsetNative);
}

// A class's full name in upper case, as the bad schema list keeps it.
void fullname(const fmtref& ref, str255& out) {
  // The name is compared exactly with the entries of badschemas, so both sides must be built the
  // same way: library, separator, class, all in upper case. Class sItem of library Shop becomes
  // SHOP, the separator and SITEM.
  nameoflibrary(ref.app, out);
  out.concat(sepch, kCsetNative);
  str255 cname;
  classname(ref.app, ref.cls, cname);
  out.concat(cname.chars(), static_cast<short>(cname.len()), cname.cset());
  out.convcase(1);
}

// The open library of that name (case ignored), null when none.
tqappfile* libraryofname(const strxxx& name) {
  // The open libraries are compared by the name the index itself gives them, so a name taken from
  // an index line finds its library again. The first match wins, and findlibrary is asked when
  // there is none.
  for (tqappfile* lib : openlibraries()) {
    str255 n;
    nameoflibrary(lib, n);
    if (same(n, name)) return lib;
  }
  return findlibrary(name);
}

}  // namespace

// These base answers describe a library without web services: with no service name,
// buildServiceLists and remoteTaskSaveOrDelete pass over the class.
void wsclassservice::webservicename(const fmtref&, strxxx& name) { name.clear(); }
rdeftype* wsclassservice::schemacolumns(const fmtref&) { return nullptr; }
int32_t wsclassservice::schemacreateflag(const fmtref&) { return 0; }
void wsclassservice::notify(int32_t kind, tqappfile* lib, const strxxx& service) {
  // The notice carries the service's library in its class reference.
  const classref library{lib, 0};
  tqcWSSnotif::doNotifyWSS(kind, &library, &service, 0, nullptr);
}
void wsclassservice::classnotify(int32_t kind, const fmtref& cls) {
  tqcWSSnotif::doNotifyWSS(kind, &cls, nullptr, 0, nullptr);
}
int16_t wseditorservice::openForEdit(const fmtref&, const strxxx&, const strxxx&) { return kErrCmdUnavailable; }
wseditorservice* setwseditorservice(wseditorservice* service) { return editorslot().set(service); }
wseditorservice& wseditor() { return editorslot().get(); }

wsclassservice* setwsclassservice(wsclassservice* service) { return wsslot().set(service); }
wsclassservice& wsclasses() { return wsslot().get(); }

// One counter serves the indexes of all libraries. It is raised before use, so the first service
// gets 1, and a service deleted and made again under the same name gets a new number.
uint32_t WSindex::smNextServiceUnq = 0;

bool WSindex::errline::operator==(const errline& o) const {
  // Decides what logError treats as a repeat. The line member is not compared, so errors that
  // differ in nothing else count as one.
  return text.compare(o.text) == 0 && cls == o.cls && method.compare(o.method) == 0 &&
         parm.compare(o.parm) == 0 && schemacls == o.schemacls && schemalib == o.schemalib &&
         column.compare(o.column) == 0 && rtask == o.rtask;
}

WSindex::WSindex(tqappfile* lib) : mLib(lib) {}
WSindex::~WSindex() = default;

WSindex* WSindex::of(tqappfile* lib) { return tqappfile::isvalid(lib) ? lib->getWebServiceIndex() : nullptr; }

void WSindex::clear() {
  threadCritical crit;
  mServices.clear();
}

void WSindex::resetworking() {
  // These fields are the context of the walk: logError copies them into each error, and
  // addSchemaToSchemaList takes the schema's user from mCurRtask. Both ways out of addRemoteTask
  // therefore come through here.
  mCurClass = mCurRtask = 0;
  mCurMethod.clear();
  mCurParm.clear();
}

std::vector<std::unique_ptr<WSindex::service>>::iterator WSindex::find(const strxxx& name) {
  // Takes no critical region of its own, so the caller must hold one for as long as it uses the
  // iterator. Names are compared without regard to case.
  return std::find_if(mServices.begin(), mServices.end(),
                      [&](const std::unique_ptr<service>& s) { return same(s->name, name); });
}

// ---------------------------------------------------------------- queries

WSindex::service* WSindex::isService(const strxxx& name) {
  // Callers that already hold the critical region enter it again here. The pointer returned
  // survives additions to mServices, which holds unique_ptrs, but not the removal of that service
  // or a rebuild, so it must not be kept outside the region without its unq.
  threadCritical crit;
  auto it = find(name);
  return it == mServices.end() ? nullptr : it->get();
}

bool WSindex::isService(const service* s, uint32_t unq) {
  threadCritical crit;
  // The address is looked for in the list before anything is read through it, so a pointer to a
  // deleted service is not followed. The number then tells a new service at the same address from
  // the old one.
  for (const auto& p : mServices)
    if (p.get() == s) return s->unq == unq;
  return false;
}

std::vector<uchar> WSindex::makeServiceUri(const strxxx& name) const {
  str255 base, lname;
  CFGgetConfigString(cfgPrefs, cfgPrefWebServiceBase, base, str255());
  // The library's name is part of the address, so the stored uri has to be made again when either
  // the configured base or the name changes; newWebServiceUrl and renameLibrary do that. Base Web,
  // library Shop and service Orders give web/shop/orders.wsdl.
  if (mLib) nameoflibrary(mLib, lname);
  // Each part lower-cased in the system's character set (the whole may be
  // longer than one string holds), then the whole converted.
  std::vector<uchar> text;
  auto add = [&](const strxxx& part) {
    str255 low(part);
    low.convcase(0);
    text.insert(text.end(), low.chars(), low.chars() + low.len());
  };
  add(base);
  text.push_back('/');
  add(lname);
  text.push_back('/');
  add(name);
  for (char c : std::string_view(".wsdl")) text.push_back(static_cast<uchar>(c));
  CHRconvToUnicodeEncoding utf8(kEncUtf8, text.data(), static_cast<int32_t>(text.size()), 0);
  std::vector<uchar> out(utf8.data(), utf8.data() + utf8.length());
  // The closing zero lets the bytes be read as a C string; the size of the vector counts it too.
  out.push_back(0);
  return out;
}

WSindex::service* WSindex::addServiceIfNecessary(const strxxx& name) {
  threadCritical crit;
  auto it = find(name);
  // An existing service is returned as it is, with its number, methods and errors, because several
  // remote tasks may share one service name.
  if (it != mServices.end()) return it->get();
  auto s = std::make_unique<service>();
  s->name.assign(name);
  s->uri = makeServiceUri(name);
  s->unq = ++smNextServiceUnq;
  // Inserting at the front moves the other entries one place up and makes earlier iterators into
  // mServices invalid. The service objects themselves do not move.
  mServices.insert(mServices.begin(), std::move(s));
  return mServices.front().get();
}

void WSindex::getServiceList(fldval& out) {
  threadCritical crit;
  // Pointers to the names are sorted and not the services, so the order of mServices stays as it
  // was. They hold because the critical region is kept until the list is filled.
  std::vector<const str255*> names;
  for (const auto& s : mServices) names.push_back(&s->name);
  std::sort(names.begin(), names.end(), [](const str255* a, const str255* b) { return a->compare(*b, 1) < 0; });
  lsttype* l = newlist(kServiceCols);
  for (const str255* n : names) setcell(l, addline(l), 1, *n);
  out.setlist(l, 1, 0);
}

void WSindex::getServiceMethodList(const strxxx& name, fldval& out) {
  threadCritical crit;
  // Made before the service is looked up, so an unknown name yields a list with its columns and no
  // lines.
  lsttype* l = newlist(kMethodCols);
  if (service* s = isService(name)) {
    // Methods are sorted when first asked for and not on each addition. addRemoteTask sets the
    // flag when it has added some; removing methods keeps the order, so deleteRemoteTask need not.
    if (s->unsorted) {
      std::stable_sort(s->methods.begin(), s->methods.end(),
                       [](const method& a, const method& b) { return a.name.compare(b.name, 1) < 0; });
      s->unsorted = false;
    }
    for (const method& m : s->methods) {
      const int32_t n = addline(l);
      setcell(l, n, 1, m.name);
      setcell(l, n, 2, m.cls);
      setcell(l, n, 3, m.wstype);
      setcell(l, n, 4, deflist(m.parms));
      setcell(l, n, 5, m.desc);
      setcell(l, n, 6, m.rtask);
    }
  }
  out.setlist(l, 1, 0);
}

void WSindex::getSchemas(const strxxx& name, fldval& out) {
  threadCritical crit;
  lsttype* l = newlist(kSchemaCols);
  if (service* s = isService(name))
    for (const schema& sc : s->schemas) {
      const int32_t n = addline(l);
      setcell(l, n, 1, sc.lib);
      setcell(l, n, 2, sc.cls);
      setcell(l, n, 3, deflist(sc.columns));
      lsttype* users = newlist(kUserCols);
      for (int32_t u : sc.users) setcell(users, addline(users), 1, u);
      setcell(l, n, 4, users);
      setcell(l, n, 5, sc.createflag);
    }
  out.setlist(l, 1, 0);
}

void WSindex::getServiceErrorLog(const strxxx& name, fldval& out) {
  threadCritical crit;
  lsttype* l = newlist(kErrorCols);
  if (service* s = isService(name))
    for (const errline& e : s->errors) {
      // Errors are listed in the order they are stored and must stay so: gotoError takes a line
      // number of this list and uses it, less one, as the index into errors.
      const int32_t n = addline(l);
      str255 cname;
      classname(mLib, e.cls, cname);
      setcell(l, n, 1, e.text);
      setcell(l, n, 2, cname);
      setcell(l, n, 3, e.method);
      setcell(l, n, 4, e.parm);
      str255 sname;
      // A schema of this library is shown by its class name, one of another open library by its
      // full name. If that library has closed since the error was logged, a fixed text stands in
      // for the name.
      if (e.schemacls && e.schemalib == mLib) {
        classname(mLib, e.schemacls, sname);
      } else if (e.schemacls) {
        if (tqappfile::isvalid(e.schemalib))
          instfullname(fmtref{e.schemalib, e.schemacls}, sname);
        else
          rstr(230, sname);
      }
      setcell(l, n, 5, sname);
      setcell(l, n, 6, e.column);
      setcell(l, n, 7, 0);
      setcell(l, n, 8, e.rtask);
      setcell(l, n, 9, e.line);
    }
  out.setlist(l, 1, 0);
}

// ---------------------------------------------------------------- WSDL

void WSindex::needNewWSDL(const strxxx& name) {
  threadCritical crit;
  // Both forms are made from the same methods and schemas, so they go stale together. The old
  // bytes stay until setNewWSDL replaces them.
  if (service* s = isService(name)) s->stale[0] = s->stale[1] = true;
}

void WSindex::needNewWSDLAll() {
  threadCritical crit;
  for (tqappfile* lib : openlibraries())
    for (auto& s : lib->getWebServiceIndex()->mServices) s->stale[0] = s->stale[1] = true;
}

void WSindex::newWebServiceUrl() {
  threadCritical crit;
  for (tqappfile* lib : openlibraries()) {
    WSindex* x = lib->getWebServiceIndex();
    // Each index makes its own addresses, since makeServiceUri puts in the name of the library the
    // index belongs to.
    for (auto& s : x->mServices) s->uri = x->makeServiceUri(s->name);
  }
}

bool WSindex::setNewWSDL(const strxxx& name, fldval& value, int form) {
  threadCritical crit;
  service* s = isService(name);
  if (!s || form < 0 || form > 1) return false;
  const int f = form;
  s->wsdl[f].clear();
  // A null value is noted apart from the bytes, so that getWSDL can tell it from a WSDL that was
  // set but is empty.
  s->wsdlnull[f] = value.isnull();
  if (!value.isnull()) {
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    value.getbinary(p, n, lock);
    if (p && n > 0) s->wsdl[f].assign(p, p + n);
  }
  // This is what ends the stale state, and for this form alone: setting form 0 leaves form 1 to be
  // made on its own.
  s->stale[f] = false;
  return true;
}

int16_t WSindex::getWSDL(const strxxx& name, fldval* out, int form) {
  const int f = form ? 1 : 0;
  // Set to an empty binary first, so every early return leaves a defined value. A result of 0 thus
  // does not mean that a WSDL was found: an unknown service also answers 0, with empty data.
  if (out) out->setbinary(kBinary, qnil, 0);
  threadCritical crit;
  if (!tqappfile::isvalid(mLib) || mLib->getWebServiceIndex() != this) return 0;
  service* s = isService(name);
  if (!s) return 0;
  if (s->stale[f]) {
    // Making a WSDL is left to the main stack. Other stacks get this error while the form is
    // stale, and the stored bytes once it is fresh.
    if (tqcSstack::getStackForCurrentThread() != mainStack) return kErrWSNotMainStack;
    const uint32_t unq = s->unq;
    tqappfile* lib = mLib;
    str255 sname(s->name);
    // The notice is sent outside the critical region, so the library, the index or the service may
    // be gone when it returns. What is needed afterwards is copied to locals before this point.
    crit.clear();
    wsclasses().notify(f ? kWSNotifyWSDL1 : kWSNotifyWSDL0, lib, sname);
    crit.set();
    // The index's address is compared with the library's before any member is read, since the
    // object itself may have been deleted. The unq test below then turns away a service that was
    // removed and made again under the same name. If all holds, whatever bytes are stored now are
    // returned.
    if (!tqappfile::isvalid(lib) || lib->getWebServiceIndex() != this) return 0;
    s = isService(sname);
    if (!s || s->unq != unq) return 0;
  }
  if (out && !s->wsdlnull[f]) out->setbinary(kBinary, s->wsdl[f].data(), static_cast<int32_t>(s->wsdl[f].size()), 0);
  return 0;
}

// ---------------------------------------------------------------- errors

void WSindex::logError(service& s, const strxxx& msg, const fmtref* schemaref, const strxxx* column) {
  errline e;
  e.text.assign(msg);
  e.cls = mCurClass;
  e.method.assign(mCurMethod);
  e.parm.assign(mCurParm);
  if (schemaref) {
    e.schemacls = schemaref->cls;
    e.schemalib = schemaref->app;
  }
  if (column) e.column.assign(*column);
  e.rtask = mCurRtask;
  // The same fault can be met more than once in a walk, for instance by storeDefinitionLine and
  // again by addSchemas. A repeat is dropped here and does not set errorsadded, so it causes no
  // refresh by itself.
  for (const errline& x : s.errors)
    if (x == e) return;
  s.errors.push_back(e);
  s.errorsadded = true;
}

void WSindex::logError(service& s, int32_t message, const fmtref* schemaref, const strxxx* column) {
  str255 t;
  rstr(message, t);
  logError(s, t, schemaref, column);
}

// ---------------------------------------------------------------- building

void WSindex::buildServiceLists() {
  threadCritical crit;
  // Everything is made afresh, and the services come back with new unq numbers. A getWSDL call
  // that is waiting for its notice sees the change and gives up.
  mServices.clear();
  int32_t n = 0;
  str255 cname;
  while (mLib->next(n, static_cast<fmtty>(kClassTypeRemoteTask), &cname, 1, 1)) {
    str255 ws;
    wsclasses().webservicename(fmtref{mLib, n}, ws);
    if (!ws.empty()) addRemoteTask(ws, n);
  }
  // Runs from the back so that an erase does not move entries still to be visited. It drops
  // services whose remote tasks gave neither a method nor an error; a service with errors alone
  // stays so that they can be read.
  for (size_t i = mServices.size(); i-- > 0;)
    if (mServices[i]->methods.empty() && mServices[i]->errors.empty()) mServices.erase(mServices.begin() + static_cast<long>(i));
  refreshBrowser(false);
}

void WSindex::addRemoteTask(const strxxx& name, int32_t rtask) {
  threadCritical crit;
  // The service is made before it is known whether the task has any methods for it, since errors
  // need somewhere to go. Callers must therefore remove it afterwards if it stayed empty.
  service& s = *addServiceIfNecessary(name);
  s.stale[0] = s.stale[1] = true;
  resetworking();
  mCurRtask = mCurClass = rtask;
  // The chain, every class of it in this library.
  std::vector<int32_t> chain{rtask};
  for (fmtref at{mLib, rtask};;) {
    fmtref super;
    str255 sname;
    const bool found = instsuperclass(at, super, sname);
    // Three ways to end: a superclass without a library is the top of the chain, a missing one or
    // one in another library is an error that leaves out all methods of the task, and a class
    // already in the chain stops a loop.
    if (found && super.app == nullptr) break;
    if (!found || super.app != mLib) {
      logError(s, kErrWSSuperOtherLib, nullptr, nullptr);
      resetworking();
      return;
    }
    if (std::find(chain.begin(), chain.end(), super.cls) != chain.end()) break;
    chain.push_back(super.cls);
    at = super;
  }
  const size_t before = s.methods.size();
  for (int32_t cls : chain) {
    mCurClass = cls;
    instfmt view(mLib, cls);
    const short count = view.getscnt(kClassMethods);
    for (short m = 0; m < count; ++m) {
      const short wstype = view.getWebServiceMethodType(kClassMethods, m, true);
      str255 mname;
      view.getseqnname(kClassMethods, m, mname);
      // Wanted are methods with a web service type whose name has '$' at this place and at least
      // two characters, so a lone "$" is passed over.
      if (wstype == 0 || mname.len() < 2 || mname[1] != '$') continue;
      mCurMethod.assign(mname);
      mCurParm.clear();
      // The first method of a name keeps it, whether the second comes from further up the chain or
      // from another remote task of the service. The error text names the remote task that has it
      // already.
      auto dup = std::find_if(s.methods.begin(), s.methods.end(), [&](const method& x) { return same(x.name, mname); });
      if (dup != s.methods.end()) {
        str255 t, first;
        rstr(kErrWSDuplicate, t);
        classname(mLib, dup->rtask, first);
        t.insertstr(first);
        logError(s, t, nullptr, nullptr);
        continue;
      }
      method line;
      // The order matters: addSchemas reads the lines that makeParameterList has filled. Either
      // one logs its own reason before it fails, so the method is simply left out and the walk
      // goes on to the next.
      if (!makeParameterList(s, cls, m, line.parms) || !addSchemas(s, line.parms, nullptr)) continue;
      line.name.assign(mname);
      line.cls = cls;
      line.wstype = wstype;
      view.setsqnum(kClassMethods, m);
      view.getseqndesc(line.desc);
      // Both classes are kept: cls is where the method stands in the chain, rtask is the task it
      // was listed for, by which deleteRemoteTask finds it again.
      line.rtask = rtask;
      s.methods.push_back(std::move(line));
    }
  }
  if (s.methods.size() != before) s.unsorted = true;
  resetworking();
}

bool WSindex::makeParameterList(service& s, int32_t cls, short methodno, std::vector<defline>& out) {
  out.clear();
  instfmt view(mLib, cls);
  view.setsqnum(kClassMethods, methodno);
  bool ok = true;
  int32_t type = 0, length = 0;
  short subtype = 0;
  str255 retname;
  rstr(kResWSReturnName, retname);
  if (view.getReturnInfo(type, subtype, length) != 0) {
    logError(s, kErrWSReturnType, nullptr, nullptr);
    ok = false;
  } else {
    storeDefinitionLine(s, out, 0, retname, str255(), type, subtype, length, str255(), nullptr);
  }
  if (rdeftype* locals = view.getlocvars()) {
    struct parm {
      short field, number;
    };
    std::vector<parm> parms;
    for (short f = 1; f <= locals->fldcnt(); ++f) {
      short flags = 0;
      const short p = locals->getparmno(f, flags);
      if (p > 0) parms.push_back({f, p});
    }
    // Fields need not stand in the order of their parameter numbers, so they are sorted: with
    // fields 1 and 2 holding parameters 2 and 1, field 2 is stored first.
    std::sort(parms.begin(), parms.end(), [](const parm& a, const parm& b) { return a.number < b.number; });
    for (const parm& p : parms) {
      str255 name, desc, schemaname;
      locals->getname(p.field, name);
      mCurParm.assign(name);
      locals->getdesc(p.field, desc);
      locals->getclass(p.field, schemaname, 0);
      finfotype info;
      locals->getfinfo(p.field, info);
      short kind = 0;
      uchar* tokens = nullptr;
      int32_t len = 0;
      hptrlock lock;
      locals->getinitval(p.field, kind, tokens, len, lock);
      if (tokens && len > 0) {
        logError(s, kErrWSInitialValue, nullptr, nullptr);
        ok = false;
        // The loop goes on after a fault, so one walk logs the errors of all parameters and not
        // just the first.
        continue;
      }
      if (!storeDefinitionLine(s, out, static_cast<size_t>(p.number), name, desc, info.type, info.subtype,
                               info.length, schemaname, nullptr))
        ok = false;
    }
    mCurParm.clear();
  }
  // The one added is for the return value. The size follows from the highest parameter number, so
  // it is that number which is limited.
  if (out.size() > static_cast<size_t>(kWSMaxParameters) + 1) {
    str255 t, most;
    rstr(kErrWSTooManyParms, t);
    most.set(std::to_string(kWSMaxParameters).c_str(), kCsetNative);
    t.insertstr(most);
    logError(s, t, nullptr, nullptr);
    ok = false;
  }
  if (!ok) out.clear();
  return ok;
}

bool WSindex::storeDefinitionLine(service& s, std::vector<defline>& list, size_t line, const strxxx& name,
                                  const strxxx& desc, int32_t type, int32_t subtype, int32_t length,
                                  const strxxx& schemaname, const fmtref* schemaref) {
  // The list grows before the reference below is taken, because a resize may move its lines.
  if (list.size() <= line) list.resize(line + 1);
  defline& d = list[line];
  d.name.assign(name);
  d.desc.assign(desc);
  d.type = mapConstantTypeToFft(type);
  typetext(d.type, d.typetext);
  d.subtype = subtype;
  d.length = length;
  d.schema = 0;
  d.subtext.clear();
  // Other types are complete at this point, with schema 0 and an empty subtext. Lists and rows go
  // on, since they need a schema that describes their columns.
  if (!isschematype(d.type)) return true;
  d.subtext.assign(schemaname);
  int32_t number = 0;
  str255 libname;
  // A schema name without a library is looked up where it was written: in the library of the
  // schema whose column this is, or in this index's own library for a method's parameters.
  tqappfile* lib = schemaref && schemaref->app ? schemaref->app : mLib;
  const int16_t err = getSchemaIdentAndLib(schemaname, number, libname, lib);
  if (err != 0) {
    logError(s, err, schemaref, schemaref && !name.empty() ? &name : nullptr);
    if (!schemaname.empty()) {
      // Kept as a full name, so that saving a schema of that name later
      // finds the service to rebuild.
      str255 up;
      if (schemaname.view().find(static_cast<char>(sepch)) == std::string_view::npos && tqappfile::isvalid(lib)) {
        nameoflibrary(lib, up);
        up.concat(sepch, kCsetNative);
      }
      up.concat(schemaname.chars(), static_cast<short>(schemaname.len()), schemaname.cset());
      up.convcase(1);
      if (std::none_of(s.badschemas.begin(), s.badschemas.end(), [&](const str255& b) { return b.compare(up) == 0; }))
        s.badschemas.push_back(up);
    }
    return false;
  }
  // A schema of another library named without its library gets the name.
  if (!libname.empty() && std::find(schemaname.view().begin(), schemaname.view().end(), sepch) ==
                              schemaname.view().end()) {
    // libname is filled for a schema of another library only. With schema sItem found in library
    // Shop, the line shows Shop, the separator and sItem.
    str255 full(libname);
    full.concat(sepch, kCsetNative);
    full.concat(schemaname.chars(), static_cast<short>(schemaname.len()), schemaname.cset());
    d.subtext.assign(full);
  }
  d.schema = number;
  return true;
}

int16_t WSindex::getSchemaIdentAndLib(const strxxx& name, int32_t& number, str255& libname, tqappfile*& lib) {
  number = 0;
  libname.clear();
  const std::string_view v = name.view();
  if (v.empty() || v.front() == static_cast<char>(sepch)) return kErrWSNoSchemaName;
  std::string_view cls = v;
  const size_t dot = v.find(static_cast<char>(sepch));
  if (dot != std::string_view::npos) {
    str255 prefix;
    prefix.set(name.chars(), static_cast<short>(dot), name.cset());
    // lib works both ways: the caller passes the library to search by default, and a library named
    // in front of the separator replaces it. It becomes null when no such library is found.
    lib = libraryofname(prefix);
    if (!lib) return kErrWSNoSchemaLib;
    cls = v.substr(dot + 1);
  }
  if (!tqappfile::isvalid(lib)) return kErrWSNoSchemaLib;
  str255 cname;
  cname.set(reinterpret_cast<const uchar*>(cls.data()), static_cast<short>(cls.size()), name.cset());
  int32_t n = 0;
  fmtty type = 0;
  // A name that ends with the separator leaves an empty class name, which is refused here as a
  // class not found. A class of that name with another type gets an error of its own below.
  if (cname.empty() || !lib->find(cname, n, type, 1, 1)) return kErrWSNoSchemaClass;
  if (type != kClassTypeSchema) return kErrWSNotSchema;
  number = n;
  // An empty libname means this index's own library. The schema lines keep that convention, and
  // schemaSaved and renameLibrary depend on it.
  if (lib != mLib) nameoflibrary(lib, libname);
  return 0;
}

bool WSindex::addSchemas(service& s, const std::vector<defline>& list, const fmtref* schemaref) {
  for (const defline& d : list) {
    if (!isschematype(d.type)) continue;
    int32_t number = 0;
    str255 libname;
    tqappfile* lib = schemaref && schemaref->app ? schemaref->app : mLib;
    const int16_t err = getSchemaIdentAndLib(d.subtext, number, libname, lib);
    if (err != 0) {
      logError(s, err, schemaref, schemaref ? &d.name : nullptr);
      return false;
    }
    // This goes round in a circle: listing a schema reads its columns, and those come back to
    // addSchemas with the schema as schemaref. One failure anywhere below fails the whole list.
    if (!addSchemaToSchemaList(s, number, libname, lib)) return false;
  }
  return true;
}

bool WSindex::addSchemaToSchemaList(service& s, int32_t number, const str255& libname, tqappfile* lib) {
  auto at = std::find_if(s.schemas.rbegin(), s.schemas.rend(),
                         [&](const schema& x) { return x.cls == number && x.lib.compare(libname, 1) == 0; });
  size_t index;
  if (at != s.schemas.rend()) {
    // base() of a reverse iterator points one past the element found, hence the 1 taken off: for
    // element 2 it stands at 3. An index is kept because adding a schema may move the elements.
    index = static_cast<size_t>(std::distance(s.schemas.begin(), at.base()) - 1);
    if (std::find(at->users.begin(), at->users.end(), mCurRtask) != at->users.end()) return true;
    at->users.push_back(mCurRtask);
  } else {
    schema sc;
    sc.lib.assign(libname);
    sc.cls = number;
    sc.users.push_back(mCurRtask);
    s.schemas.push_back(std::move(sc));
    index = s.schemas.size() - 1;
  }
  const fmtref ref{lib, number};
  s.schemas[index].createflag = wsclasses().schemacreateflag(ref);
  std::vector<defline> columns;
  bool ok = makeSchemaDefinitionList(s, number, lib, columns);
  // The schemas its columns use. The line is listed for the current remote
  // task before this, so a schema that names itself (or a cycle of them)
  // answers at once when it is met again.
  if (ok) ok = addSchemas(s, columns, &ref);
  // Looked up again because the schemas listed for the columns may have added or erased entries,
  // so the earlier index may no longer fit.
  auto it = std::find_if(s.schemas.begin(), s.schemas.end(),
                         [&](const schema& x) { return x.cls == number && x.lib.compare(libname, 1) == 0; });
  if (it == s.schemas.end()) return false;
  it->columns = std::move(columns);
  if (!ok) {
    // A failed schema loses the current task as its user, and its line goes only when no other
    // task uses it.
    it->users.erase(std::remove(it->users.begin(), it->users.end(), mCurRtask), it->users.end());
    if (it->users.empty()) s.schemas.erase(it);
  }
  return ok;
}

bool WSindex::makeSchemaDefinitionList(service& s, int32_t number, tqappfile* lib, std::vector<defline>& out) {
  out.clear();
  const fmtref ref{lib, number};
  // The definition handed back is owned here and deleted on return. A null one counts as a schema
  // without columns and is accepted.
  std::unique_ptr<rdeftype> cols(wsclasses().schemacolumns(ref));
  bool ok = true;
  if (cols)
    for (short f = 1; f <= cols->fldcnt() && ok; ++f) {
      str255 name, desc, cname;
      cols->getname(f, name);
      cols->getdesc(f, desc);
      cols->getclass(f, cname, 0);
      finfotype info;
      cols->getfinfo(f, info);
      // Fields count from 1 and the list from 0. The loop stops at the first column that fails, as
      // ok is part of its condition.
      ok = storeDefinitionLine(s, out, static_cast<size_t>(f - 1), name, desc, info.type, info.subtype, info.length,
                               cname, &ref);
    }
  // storeDefinitionLine may have noted the schema a column names; this adds the schema that holds
  // the column. Saving either one later then makes schemaSaved rebuild the service.
  if (!ok) {
    out.clear();
    str255 full;
    fullname(ref, full);
    if (std::none_of(s.badschemas.begin(), s.badschemas.end(), [&](const str255& b) { return b.compare(full) == 0; }))
      s.badschemas.push_back(full);
  }
  return ok;
}

// ---------------------------------------------------------------- changes

void WSindex::removeUser(service& s, int32_t rtask) {
  // From the back, as an erase moves the entries after it. A schema stays as long as another
  // remote task of the service uses it.
  for (size_t i = s.schemas.size(); i-- > 0;) {
    auto& u = s.schemas[i].users;
    u.erase(std::remove(u.begin(), u.end(), rtask), u.end());
    if (u.empty()) s.schemas.erase(s.schemas.begin() + static_cast<long>(i));
  }
}

void WSindex::deleteRemoteTask(const strxxx& name, int32_t rtask) {
  threadCritical crit;
  service* s = isService(name);
  if (!s) return;
  s->stale[0] = s->stale[1] = true;
  // Methods, errors and schema uses all carry the remote task, so other tasks of the same service
  // are untouched. The service itself stays, even when empty, until deleteServiceIfEmpty is
  // called; that lets a task be taken out and listed again without the service being dropped
  // between.
  std::erase_if(s->methods, [&](const method& m) { return m.rtask == rtask; });
  std::erase_if(s->errors, [&](const errline& e) { return e.rtask == rtask; });
  removeUser(*s, rtask);
}

bool WSindex::deleteServiceIfEmpty(const strxxx& name, bool notify) {
  threadCritical crit;
  auto it = find(name);
  if (it == mServices.end() || !(*it)->methods.empty() || !(*it)->errors.empty()) return false;
  // The name is copied because the notice goes out while the service is still listed, and the copy
  // serves to look the service up again for the erase.
  str255 sname((*it)->name);
  if (notify) wsclasses().notify(kWSNotifyDeleted, mLib, sname);
  mServices.erase(find(sname));
  return true;
}

bool WSindex::chaincontains(int32_t rtask, int32_t cls) {
  std::vector<int32_t> seen;
  // The task itself counts as part of its chain. With 12 under 7 under 3, asking for 3 is true and
  // for 5 false. The walk ends at a class of another library, at class 0, or at a class seen
  // before.
  for (fmtref at{mLib, rtask}; at.app == mLib && at.cls != 0;) {
    if (at.cls == cls) return true;
    if (std::find(seen.begin(), seen.end(), at.cls) != seen.end()) return false;
    seen.push_back(at.cls);
    fmtref super;
    str255 sname;
    if (!instsuperclass(at, super, sname)) return false;
    at = super;
  }
  return false;
}

void WSindex::remoteTaskSaveOrDelete(int32_t cls, bool saved) {
  threadCritical crit;
  int32_t n = 0;
  str255 cname;
  // All remote tasks are gone through, because cls may be a superclass whose methods several of
  // them list.
  while (mLib->next(n, static_cast<fmtty>(kClassTypeRemoteTask), &cname, 1, 1)) {
    str255 ws;
    wsclasses().webservicename(fmtref{mLib, n}, ws);
    if (ws.empty() || !chaincontains(n, cls)) continue;
    // Asked before the task is taken out and listed again, so that a service which was there all
    // along is not announced as added.
    const bool existed = isService(ws) != nullptr;
    deleteRemoteTask(ws, n);
    if (saved) addRemoteTask(ws, n);
    if (!deleteServiceIfEmpty(ws, true) && !existed && isService(ws)) wsclasses().notify(kWSNotifyAdded, mLib, ws);
  }
  // A class deleted (or no longer a remote task) takes its lines with it.
  if (!saved || !mLib->isvalid(cls))
    for (size_t i = mServices.size(); i-- > 0;) {
      str255 sname(mServices[i]->name);
      deleteRemoteTask(sname, cls);
      deleteServiceIfEmpty(sname, true);
    }
  refreshBrowser(false);
}

void WSindex::serviceNameChanged(const strxxx& oldname, const strxxx& newname, int32_t rtask) {
  threadCritical crit;
  deleteRemoteTask(oldname, rtask);
  deleteServiceIfEmpty(oldname, true);
  const bool existed = isService(newname) != nullptr;
  addRemoteTask(newname, rtask);
  // A new service that stayed empty was not announced yet, so it is removed without a notice; the
  // old name above is removed with one.
  if (!deleteServiceIfEmpty(newname, false) && !existed) wsclasses().notify(kWSNotifyAdded, mLib, newname);
  refreshBrowser(true);
}

void WSindex::renameLibrary(const strxxx& oldname, const strxxx& newname) {
  threadCritical crit;
  str255 oldup(oldname);
  oldup.convcase(1);
  // With the separator at the end, renaming SHOP does not touch entries of a library SHOPPING.
  oldup.concat(sepch, kCsetNative);
  str255 newup(newname);
  newup.convcase(1);
  for (tqappfile* lib : openlibraries()) {
    WSindex* x = lib->getWebServiceIndex();
    for (auto& s : x->mServices) {
      for (schema& sc : s->schemas)
        if (!sc.lib.empty() && same(sc.lib, oldname)) sc.lib.assign(newname);
      // makeServiceUri reads the library's present name, so the library must carry its new name
      // before this is called.
      if (x == this) s->uri = makeServiceUri(s->name);
      for (str255& b : s->badschemas) {
        const std::string_view v = b.view();
        if (v.size() < oldup.len() || v.compare(0, oldup.len(), oldup.view()) != 0) continue;
        str255 renamed(newup);
        // The separator is kept from the old entry, hence the 1 less. With SHOP renamed to STORE,
        // oldup is 5 long; from SHOP, separator, SITEM (10 characters) the last 6 are taken,
        // giving STORE, separator, SITEM.
        renamed.concat(reinterpret_cast<const uchar*>(v.data()) + oldup.len() - 1,
                       static_cast<short>(v.size() - oldup.len() + 1), b.cset());
        b.assign(renamed);
      }
    }
  }
}

void WSindex::refreshBrowser(bool all) {
  threadCritical crit;
  for (auto& s : mServices)
    if (all || s->errorsadded || s->stale[0]) {
      // Cleared before the notice, so the same errors do not cause another one. The stale flag is
      // left alone: it ends when a new WSDL is set.
      s->errorsadded = false;
      wsclasses().notify(kWSNotifyRefresh, mLib, s->name);
    }
}

WSindex* tqappfile::getWebServiceIndex() {
  threadCritical crit;
  // Made on the first request, inside the critical region so that two threads cannot both make
  // one.
  if (!mWSindex) mWSindex = new WSindex(this);
  return mWSindex;
}

void WSindex::schemaSaved(tqappfile* lib, int32_t number) {
  threadCritical crit;
  if (!tqappfile::isvalid(lib)) return;
  str255 full, libname;
  fullname(fmtref{lib, number}, full);
  nameoflibrary(lib, libname);
  for (tqappfile* app : openlibraries()) {
    WSindex* x = app->getWebServiceIndex();
    // An index in the middle of listing a remote task is reading its
    // schemas now (reading one may store it): that walk sees the class as
    // stored, and a second walk begun inside it would list the task's
    // methods twice and pull its service from under it.
    if (x->walking()) continue;
    bool rebuild = false;
    std::vector<int32_t> users;
    for (auto& s : x->mServices) {
      // A service that failed on this schema may have left methods out, and no user is recorded
      // for them, so the whole index is built again. Otherwise just the tasks that use the schema
      // are listed again.
      if (std::any_of(s->badschemas.begin(), s->badschemas.end(), [&](const str255& b) { return b.compare(full) == 0; })) {
        rebuild = true;
        break;
      }
      for (const schema& sc : s->schemas) {
        const bool mine = app == lib ? sc.lib.empty() : same(sc.lib, libname);
        if (sc.cls != number || !mine) continue;
        s->stale[0] = s->stale[1] = true;
        // Collected first and handled after the loop, because listing a task again changes the
        // services and schemas being read here.
        users.insert(users.end(), sc.users.begin(), sc.users.end());
      }
    }
    if (rebuild) {
      x->buildServiceLists();
      continue;
    }
    // Sorting brings equal numbers together for unique, so a task is walked once however many
    // lines name it: 7, 3, 7 becomes 3, 7.
    std::sort(users.begin(), users.end());
    users.erase(std::unique(users.begin(), users.end()), users.end());
    for (int32_t rtask : users) x->remoteTaskSaveOrDelete(rtask, true);
  }
}

void WSindex::checkSchemas(const strxxx& libname, bool closing) {
  threadCritical crit;
  str255 prefix(libname);
  prefix.convcase(1);
  // The separator closes the library's name, so a library whose name merely begins the same is not
  // matched. Upper case fits the form in which badschemas are kept.
  prefix.concat(sepch, kCsetNative);
  for (tqappfile* app : openlibraries()) {
    str255 own;
    nameoflibrary(app, own);
    // The library's own index is left out: its schema lines have an empty library name, and the
    // question here is what other libraries take from it.
    if (same(own, libname)) continue;
    WSindex* x = app->getWebServiceIndex();
    const bool rebuild = std::any_of(x->mServices.begin(), x->mServices.end(), [&](const std::unique_ptr<service>& s) {
      if (closing)
        return std::any_of(s->schemas.begin(), s->schemas.end(), [&](const schema& sc) { return same(sc.lib, libname); });
      // When the library is not closing, the services of interest are those that failed on one of
      // its schemas, since these may be found now. On closing, it is those that use one.
      return std::any_of(s->badschemas.begin(), s->badschemas.end(), [&](const str255& b) {
        return b.len() >= prefix.len() && b.view().substr(0, prefix.len()) == prefix.view();
      });
    });
    // A rebuild of one library's index changes no other's, so one pass
    // over the libraries sees every index once.
    if (rebuild) x->buildServiceLists();
  }
}

// ---------------------------------------------------------------- the method editor

int16_t WSindex::gotoError(const strxxx& name, int32_t line, bool methodonly) {
  fmtref at;
  str255 method, item;
  {
    threadCritical crit;
    service* s = isService(name);
    if (!s || line < 1 || static_cast<size_t>(line) > s->errors.size()) return kErrNoSuchLine;
    const errline& e = s->errors[static_cast<size_t>(line) - 1];
    // An error about a schema's column leads to that column in the schema class, any other to the
    // method and parameter. With methodonly the method is chosen in both cases, without the
    // parameter.
    if (methodonly || e.schemacls == 0 || e.schemalib == nullptr) {
      at = fmtref{mLib, e.cls};
      method.assign(e.method);
      if (!methodonly) item.assign(e.parm);
    } else {
      // The library was stored when the error was logged and may have closed since, so it is
      // tested before use.
      if (!tqappfile::isvalid(e.schemalib)) return kErrNoClass;
      at = fmtref{e.schemalib, e.schemacls};
      item.assign(e.column);
    }
  }
  // The editor opens windows: it runs outside the critical region.
  return wseditor().openForEdit(at, method, item);
}

int16_t WSindex::gotoMethod(tqappfile* lib, const strxxx& rtask, const strxxx& method) {
  int32_t number = 0;
  fmtty type = 0;
  {
    threadCritical crit;
    // The class is looked up by name within the region, and its number is all that is carried out
    // of it; the editor is again called outside.
    if (!tqappfile::isvalid(lib) || !lib->find(rtask, number, type, 1, 1)) return kErrNoClass;
  }
  return wseditor().openForEdit(fmtref{lib, number}, method, str255());
}
