#pragma once
// The content of the component library window of a library: its tree of
// the loaded component libraries (bundles of several libraries with their
// libraries, the others grouped by component folder and kind), how each
// library is loaded (not at all, at every start through the preferences
// list, or with this library through its table #EXTCOMPLIBS) with the
// changes pending until they are stored, and removing a library from the
// manager. And the component information window's description of an
// element. What the windows show of this waits for the window layer.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "plugins/extliblist.h"

class EXTCompItem;
class tqappfile;

// Load kinds.
inline constexpr int16_t kLoadNone = 0;       // none shown (a library made usable at every start)
inline constexpr int16_t kLoadNot = 7;        // not loaded
inline constexpr int16_t kLoadAtStartup = 8;  // at every start, for every library
inline constexpr int16_t kLoadWithLib = 9;    // with this library

struct EXTcompTreeNode {
  std::string text;
  EXTCompItem* item = nullptr;  // null for a group
  bool usable = false;
  std::vector<EXTcompTreeNode> children;
};

class EXTcompLibsWindow {
 public:
  explicit EXTcompLibsWindow(tqappfile* lib) : mLib(lib) {}

  // The tree of libraries, made again.
  std::vector<EXTcompTreeNode> loadCompLibList() const;
  // The load kind shown for a library (a pending change first).
  int16_t loadKind(EXTCompItem* item) const;
  // A pending change of a library's load kind (none for a library made
  // usable at every start by its own flag).
  bool setLoadType(EXTCompItem* item, int16_t kind);
  const EXTliblist& pending() const { return mPending; }
  // Applies the pending changes: the library's table and the preferences
  // list; 0 or the error of writing the table.
  int16_t storeCompLibs();
  // Removes a library of no bundle from the manager (it comes back at the
  // next start): false, with the message, while it is in use.
  bool uninstallCompLib(EXTCompItem* item);
  // The components and objects of a library as the control list shows
  // them, sorted: a line's name, a column break and the icons of its
  // kinds (an object's: the object icon).
  static std::vector<std::string> loadCtrlList(EXTCompItem* item);
  // The description of an element line of a library (component
  // information window): for a property its name and data type, for an
  // event or method its parameters, then its own description.
  static std::string loadText(EXTCompItem* item, int32_t line, int16_t kind);
  // The lines of the library window about a library: its name with, for
  // a library of no bundle, its version; its state (the bundle it comes
  // from, whether it is a start-up library, usable or not loaded).
  static std::string nameLine(EXTCompItem* item);
  static std::string stateLine(EXTCompItem* item);
  // An element line's name as the information window lists it: the text
  // before its colon without a dollar sign; for a constant without what
  // comes before the first tilde.
  static std::string elementName(EXTCompItem* item, int32_t line, int16_t kind);
  // The name of a data type as that window shows it.
  static std::string getDataString(int32_t type);

 private:
  tqappfile* mLib;
  EXTliblist mPending{false};
};
