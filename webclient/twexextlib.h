#pragma once
// The web component libraries: a bundle "<name>.webclient" in the folder of
// web components, loaded once on first use and shared by its objects with a
// use count, accepted only when it answers the web component test, and
// described by its controls (ids and names with their events, properties
// and methods). The manager is the process-wide list of them.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sdk/extcomp.h"

class qbundle;
class tTWEXinst;

class tTWEXextLib {
 public:
  // One control of the library: id, name, and its events (id, name with
  // "ev" in front and its parameters' names), properties and methods.
  struct ctrlInfo {
    int32_t id = 0;
    std::string name;
    struct event {
      int32_t id = 0;
      std::string name;
      std::vector<std::string> params;
    };
    std::vector<event> events;
    std::vector<std::pair<int32_t, std::string>> properties, methods;
  };

  // Loads the library of that name unless it is missing; in load-only mode
  // no control is described and no error is reported.
  tTWEXextLib(tTWEXinst* inst, const std::string& name, bool loadOnly);
  ~tTWEXextLib();
  tTWEXextLib(const tTWEXextLib&) = delete;
  tTWEXextLib& operator=(const tTWEXextLib&) = delete;

  // Loads the bundle at a platform path: true when loaded (or already).
  bool load(const std::string& path);
  void unload();
  bool loaded() const { return mEntry != nullptr; }
  bool rejected() const { return mRejected; }
  int32_t status() const { return mStatus; }
  const std::string& name() const { return mName; }
  // A message to the entry procedure (0 when nothing is loaded).
  intptr_t call(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci);
  // Hands the library back the records it made for a call, while loaded.
  void freeRecords(EXTCompInfo& info);

  int32_t getCtrlNum(const std::string& name) const;
  int32_t findPropertyOrMethod(int32_t ctrlId, const std::string& name, bool method) const;
  bool getEventName(int32_t ctrlId, int32_t eventId, std::string& out) const;
  bool getParameterName(int32_t ctrlId, int32_t eventId, int32_t index, std::string& out) const;
  const std::vector<ctrlInfo>& controls() const { return mControls; }
  // The library's constants (its prefix and list) handed to the
  // instance's executor; nothing without one holding its core data.
  void loadConstants(tTWEXinst* inst);

  // The bundle path of a library name (the folder of web components, the
  // name and the suffix); empty for a name that is no plain file name.
  static std::string getPath(const std::string& name, const std::string& suffix);
  // The version text of a bundle ("major.minor"); 0, or the file error.
  static int32_t readVersion(const std::string& path, std::string& version);
  static void stripToBasicVersion(std::string& version);
  // The event name a library's name becomes: "ev" and its first letter in
  // upper case.
  static std::string eventName(const std::string& name);

  int32_t useCount = 0;

 private:
  void describe();
  const ctrlInfo* control(int32_t id) const;
  tTWEXinst* mInst;
  std::string mName;
  std::unique_ptr<qbundle> mBundle;
  std::string mFolder;
  std::unique_ptr<EXTbundleRef> mRef;
  EXTentryproc mEntry = nullptr;
  intptr_t mLibWord = 0;
  int32_t mStatus = -1;
  bool mRejected = false;
  bool mLoadOnly = false;
  std::vector<ctrlInfo> mControls;
};

class tTWEXextLibManager {
 public:
  // The library of a name (found, else loaded), its use count raised.
  static tTWEXextLib* getLib(tTWEXinst* inst, const std::string& name);
  static tTWEXextLib* findLib(const std::string& name);
  // Lowers the use count; at 0 the library is unloaded and destroyed.
  static void freeLib(tTWEXextLib* lib);
  // Takes the library off the list and destroys it.
  static void unloadLib(tTWEXextLib* lib);
  // Destroys every library (the framework is let go).
  static void clear();
  // The folder the web component bundles lie in (a platform path): the
  // host's choice, else "webcomponents" beside the running program.
  static void setFolder(const std::string& folder);
  static std::string folder();
  static size_t count();
};

// Every loaded library's constants given to the instance's executor (once
// the core data came, which the constants are added to).
void gTWEXloadExtConstants(tTWEXinst* inst);
