#pragma once
// The web-service index of a library: the SOAP services its remote task
// classes publish, each with its operations and their parameter lists, the
// schema classes those parameters use, the rejected schemas, an error log,
// the service address and the two stored WSDL forms. A file of its own
// because the web server's threads and the IDE both read it.
//
// Every operation takes the process-wide critical region. getWSDL leaves it
// while the IDE builds a stale WSDL, and checks afterwards that the library
// and the service are still there.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/text/strxxx.h"
#include "library/fmtref.h"
#include "platform/types.h"

class fldval;
class lsttype;
class rdeftype;
class tqappfile;

// Error codes and texts of the index.
inline constexpr int16_t kErrWSSuperOtherLib = 8938;   // a superclass of another library
inline constexpr int16_t kErrWSNoSchemaName = 8940;    // empty schema name, or separator first
inline constexpr int16_t kErrWSNoSchemaLib = 8941;     // the prefix names no open library
inline constexpr int16_t kErrWSNoSchemaClass = 8942;   // no class of that name
inline constexpr int16_t kErrWSNotSchema = 8943;       // the class is not a schema class
inline constexpr int16_t kErrWSTooManyParms = 8944;    // "$" gets the highest parameter count
inline constexpr int16_t kErrWSReturnType = 8945;      // the return type cannot be read
inline constexpr int16_t kErrWSDuplicate = 8946;       // "$" gets the class that published it first
inline constexpr int16_t kErrWSInitialValue = 8950;    // a parameter with an initial value
inline constexpr int16_t kErrWSNotMainStack = 19814;   // WSDL asked for off the main stack
inline constexpr int32_t kResWSReturnName = 17292;     // the name of the return value line
// Parameter lists hold the return value and at most this many parameters.
inline constexpr int32_t kWSMaxParameters = 32;

// Notifications the IDE's web-service browser receives.
enum : int32_t {
  kWSNotifySavedRemoteTask = 1,
  kWSNotifyWSDL0 = 5,
  kWSNotifyRefresh = 6,
  kWSNotifyDeleted = 7,
  kWSNotifyAdded = 8,
  kWSNotifyWSDL1 = 10,
};

// What the index needs of remote task and schema classes that their own
// layers keep: the web-service name a remote task class publishes under and
// a schema class's columns. Until a layer installs one, no class names a
// service and no schema has columns.
class wsclassservice {
 public:
  virtual ~wsclassservice() = default;
  // The web-service name of a remote task class (empty: none).
  virtual void webservicename(const fmtref& cls, strxxx& name);
  // The columns of a schema class (null: none), owned by the caller, and
  // its create-instance-when-subtype flag.
  virtual rdeftype* schemacolumns(const fmtref& cls);
  virtual int32_t schemacreateflag(const fmtref& cls);
  // A notification for the IDE (service name, library); the base does what
  // the task layer does with one: nothing without a web-services server.
  virtual void notify(int32_t kind, tqappfile* lib, const strxxx& service);
  // A notification about a class (a remote task class saved): the base
  // hands it to the web-services server task, as notify does.
  virtual void classnotify(int32_t kind, const fmtref& cls);
};
wsclassservice* setwsclassservice(wsclassservice* service);
wsclassservice& wsclasses();

// What the index asks of the method editor: to open a class at a method
// (empty: none) and an item in it, a variable of that method or a column of
// a schema class (empty: none). The method editor installs it; until then
// the built-in one answers 8261, there being no editor to open.
class wseditorservice {
 public:
  virtual ~wseditorservice() = default;
  // 0 or an error.
  virtual int16_t openForEdit(const fmtref& cls, const strxxx& method, const strxxx& item);
};
wseditorservice* setwseditorservice(wseditorservice* service);
wseditorservice& wseditor();

class WSindex {
 public:
  // One definition line: the return value, a parameter or a schema column.
  struct defline {
    str255 name, typetext, subtext, desc;
    int32_t schema = 0, type = 0, subtype = 0, length = 0;
  };
  struct method {
    str255 name, desc;
    int32_t cls = 0, wstype = 0, rtask = 0;
    std::vector<defline> parms;
  };
  struct schema {
    str255 lib;  // empty for this library
    int32_t cls = 0;
    std::vector<defline> columns;
    std::vector<int32_t> users;
    int32_t createflag = 0;
  };
  struct errline {
    str255 text, method, parm, column;
    int32_t cls = 0, schemacls = 0, rtask = 0, line = 0;
    tqappfile* schemalib = nullptr;
    bool operator==(const errline& o) const;
  };
  struct service {
    str255 name;
    std::vector<uchar> uri;  // UTF-8 with a final NUL
    std::vector<schema> schemas;
    std::vector<str255> badschemas;
    std::vector<errline> errors;
    std::vector<uchar> wsdl[2];
    bool wsdlnull[2] = {true, true};
    uint32_t unq = 0;
    bool unsorted = true, errorsadded = false, stale[2] = {true, true};
    std::vector<method> methods;
  };

  explicit WSindex(tqappfile* lib);
  ~WSindex();
  WSindex(const WSindex&) = delete;
  WSindex& operator=(const WSindex&) = delete;

  tqappfile* library() const { return mLib; }

  // --- building ---
  void buildServiceLists();
  void addRemoteTask(const strxxx& name, int32_t rtask);
  // Resolves a schema class name; 0 or one of 8940 to 8943. libname is
  // empty for this library.
  int16_t getSchemaIdentAndLib(const strxxx& name, int32_t& number, str255& libname, tqappfile*& lib);

  // --- changes ---
  void remoteTaskSaveOrDelete(int32_t cls, bool saved);
  void serviceNameChanged(const strxxx& oldname, const strxxx& newname, int32_t rtask);
  void deleteRemoteTask(const strxxx& name, int32_t rtask);
  bool deleteServiceIfEmpty(const strxxx& name, bool notify);
  void renameLibrary(const strxxx& oldname, const strxxx& newname);
  // A schema class was saved: services that named it as bad are rebuilt,
  // those that use it re-index the remote tasks that use it.
  static void schemaSaved(tqappfile* lib, int32_t number);
  // A library opened (closing clear) or is closing: services of the other
  // libraries whose schemas depend on it are rebuilt.
  static void checkSchemas(const strxxx& libname, bool closing);
  static void newWebServiceUrl();
  static void needNewWSDLAll();
  void needNewWSDL(const strxxx& name);
  bool setNewWSDL(const strxxx& name, fldval& value, int form);

  // --- queries ---
  service* isService(const strxxx& name);
  bool isService(const service* s, uint32_t unq);
  void getServiceList(fldval& out);
  void getServiceMethodList(const strxxx& name, fldval& out);
  void getSchemas(const strxxx& name, fldval& out);
  void getServiceErrorLog(const strxxx& name, fldval& out);
  // 0, or 19814 when the WSDL is stale and the caller is not the main stack.
  int16_t getWSDL(const strxxx& name, fldval* out, int form);
  service* addServiceIfNecessary(const strxxx& name);
  void refreshBrowser(bool all);

  // --- the method editor ---
  // Opens the editor at the place line (from 1) of a service's error log
  // names: the class and method that logged it and, unless methodonly is
  // set, its parameter; for a fault in a schema (and methodonly clear) the
  // schema class at its column. 1 when the service has no such line, 230
  // when the schema's library is no longer open, else the editor's answer.
  int16_t gotoError(const strxxx& name, int32_t line, bool methodonly);
  // Opens a method of a remote task class of an open library by name; 230
  // when the library has no class of that name, else the editor's answer.
  static int16_t gotoMethod(tqappfile* lib, const strxxx& rtask, const strxxx& method);
  void clear();

  // The address of a service: base/library/service.wsdl, lower case, UTF-8
  // with a final NUL.
  std::vector<uchar> makeServiceUri(const strxxx& name) const;

  // The index of an open library (made on first use); null when none is open.
  static WSindex* of(tqappfile* lib);

 private:
  void logError(service& s, const strxxx& text, const fmtref* schemaref, const strxxx* column);
  void logError(service& s, int32_t message, const fmtref* schemaref, const strxxx* column);
  bool makeParameterList(service& s, int32_t cls, short methodno, std::vector<defline>& out);
  bool storeDefinitionLine(service& s, std::vector<defline>& list, size_t line, const strxxx& name,
                           const strxxx& desc, int32_t type, int32_t subtype, int32_t length, const strxxx& schemaname,
                           const fmtref* schemaref);
  bool addSchemas(service& s, const std::vector<defline>& list, const fmtref* schemaref);
  bool addSchemaToSchemaList(service& s, int32_t number, const str255& libname, tqappfile* lib);
  bool makeSchemaDefinitionList(service& s, int32_t number, tqappfile* lib, std::vector<defline>& out);
  void removeUser(service& s, int32_t rtask);
  bool chaincontains(int32_t rtask, int32_t cls);
  void resetworking();
  std::vector<std::unique_ptr<service>>::iterator find(const strxxx& name);

  tqappfile* mLib;
  std::vector<std::unique_ptr<service>> mServices;  // newest first
  int32_t mCurClass = 0, mCurRtask = 0;
  // Whether a remote task's methods are being listed (addRemoteTask).
  bool walking() const { return mCurRtask != 0; }
  str255 mCurMethod, mCurParm;
  // The last service's number: raised inside the critical region
  // (threadCritical) only, by whichever stack adds a service.
  static uint32_t smNextServiceUnq;
};
