#pragma once
// The Java objects library: Java classes published as object classes of
// the program (identifiers from 4096), kept in a class cache with a file
// of its own, and objects whose methods are the Java object's, called
// through the program's Java bridge.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "sdk/zemrasdk.h"

namespace beanhall {

inline constexpr int32_t kFirstClass = 4096;
// Kinds of archives whose classes are added: the web services', their
// clients', any other the class path's.
inline constexpr int32_t kKindWebServices = 3, kKindClients = 4;
// Errors of the library, as the runtime reports them.
enum : int32_t {
  kErrNoObject = -50, kErrNoMethod = -51, kErrBadArgument = -52, kErrNoResultClass = -53, kErrNoJVM = -54,
  kErrNoSession = -55, kErrNoClass = -56, kErrOutsideFolder = -57, kErrNoClassesFound = -58, kErrWrongType = -59,
  kErrJVMStart = -111, kErrJava = -114,
};

// One class of the cache: identifier, name, flags and group (the system's
// classes under "Beanhall\System\" and the package path, those of an
// archive of the class path under "Beanhall\ClassPath\", the archive's
// name and the package path).
struct classrow {
  int32_t id = 0;
  std::string name;
  int32_t flags = 0;
  std::string group;
  std::string key() const { return group + "::" + name; }
};

// The session of the program's Java bridge, and its error as the runtime's.
intptr_t session();
void endOwnSession();
void reportError(int32_t code, const std::string& text);
// The code of a call as the runtime's error, with the library's text of
// that number (the bridge's own text when res is 0 and it has one); 1, a
// success, with no text.
int32_t reportResult(intptr_t s, int32_t code, int32_t res);
// No session: -55 while the Java virtual machine runs, else -54.
int32_t reportNoSession();
// The library's text of that number; a value's text.
std::string resText(int32_t res);
std::string textOf(EXTfldval& v);

class cacheManager {
 public:
  static constexpr int32_t kRebuilt = static_cast<int32_t>(0x80000000u);
  // The program's java folder and the cache file in it.
  static std::string javaFolder();
  std::string cacheFile() const { return javaFolder() + "/jcache1.dat"; }
  // Loads the cache file, or lists the classes from Java when there is no
  // file or it cannot be read back whole.
  bool createCache();
  bool saveCache();
  void resetClassCache();
  int32_t addClass(int32_t kind, const std::string& path, const std::string& folder);
  const classrow* byId(int32_t id) const;
  int32_t findIdByName(const std::string& javaName) const;
  int32_t rebuild(int32_t id);
  const std::vector<classrow>& classes() const { return mRows; }
  // The class's dotted Java name and the archive it comes from ("" for the
  // platform's).
  static bool javaNameOf(const classrow& row, std::string& name, std::string& archive);
  bool built() const { return !mEmpty; }
  // The names of the web services' archives, in the order of their
  // identifiers (from 9001).
  const std::vector<std::string>& jars() const { return mJars; }

 private:
  bool loadCache();
  bool buildFromJava();
  void buildJarList();
  void addJar(const std::string& name);
  void number();
  // The texts "group::name" of a helper's listing as rows.
  static std::vector<classrow> rowsOf(EXTfldval& listing);

  std::vector<classrow> mRows;
  std::vector<std::string> mJars;
  bool mEmpty = true;
  bool mDirty = false;
  bool mReset = false;
};

// One published method: its Java name, whether it is static, the kind of
// its result (V none, I J D Z S C B T values, A a list, O an object kept in
// Java) and of its parameters.
struct jmethod {
  int32_t id = 0;
  std::string javaName;
  std::string published;
  bool isStatic = false;
  char result = 'V';
  // The result's declared class is one the bridge always turns into a
  // value (a boxed primitive).
  bool converted = false;
  std::string params;
  // The library's own methods of every object have no Java name: 'c' the
  // constructor, 'd' the date constructor, 'v' the value method, 'e' the
  // error method.
  char own = 0;
};

// How results become values: 0 as objects, 1 as values where the bridge
// converts them, 2 as the calling library prefers.
inline constexpr int32_t kConvertAsLibrary = 2;

// The proxy of a Java object: its handle (0 until a constructor runs),
// the class, and the two properties. Copies of an object instance share
// it; the Java object goes with the last of them.
struct jproxy {
  jproxy() = default;
  jproxy(const jproxy&) = delete;
  jproxy& operator=(const jproxy&) = delete;
  ~jproxy();
  // The proxy's Java object from now on (0: none), the one before let go.
  void take(intptr_t made);
  int32_t classId = 0;
  intptr_t handle = 0;
  uint8_t passThrough = 0;
  int32_t conversion = kConvertAsLibrary;
};
// What an object instance of a Java class keeps: its share of the proxy.
struct jcontainer {
  std::shared_ptr<jproxy> proxy;
};

class autoManager {
 public:
  cacheManager cache;
  // The methods of a class, listed from Java on first use.
  const std::vector<jmethod>* methodsOf(int32_t classId);
  intptr_t classHandle(int32_t classId);
  // Handles of Java objects and how many containers hold each.
  void hold(intptr_t handle);
  void release(intptr_t handle);

 private:
  std::map<int32_t, std::vector<jmethod>> mMethods;
  std::map<int32_t, intptr_t> mClasses;
  std::map<intptr_t, int> mHolds;
};

autoManager& registry();
bool registryLoaded();
void loadRegistry();
void unloadRegistry();

// The calls of an object: construction, its methods, its properties.
intptr_t objConstruct(EXTCompInfo* eci, objectinst* object);
intptr_t objDestruct(EXTCompInfo* eci, objectinst* object, uintptr_t gone);
void objCopy(EXTCompInfo* eci, const EXTobjectCopy* pair);
void objShare(EXTCompInfo* eci, const EXTsqlObjectCopy* pair, bool deleting);
intptr_t invokeMethod(EXTCompInfo* eci, jproxy& c);
intptr_t propertyAttrib(uint32_t message, EXTCompInfo* eci, jproxy& c);
jcontainer* containerOf(EXTCompInfo* eci, objectinst* object);
intptr_t publishMethods(EXTCompInfo* eci, int32_t classId);

}  // namespace beanhall
