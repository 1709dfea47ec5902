#pragma once
// The component library windows: the component library window of a
// library (its tree of component libraries, the components of the one
// chosen, installing and removing libraries and choosing how each is
// loaded, the choices stored by OK), the small window that picks the
// bundle of several libraries to install from, and the component
// information window, which describes every property, event, method and
// constant of every usable component.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqftreelist.h"
#include "fields/tqwfld.h"
#include "ide/expfields.h"
#include "plugins/compdialogs.h"

class EXTCompItem;
class tqappfile;
class tqfIconArray;
class tqfModExtComps;

// The tree of component libraries (field 1 of the library window): the
// bundles of several libraries with theirs below, the others grouped by
// folder and kind. A click or a key that moves the current line tells the
// window, which shows the components of the library now current.
class tqfXCompTree : public tqfTreeList {
 public:
  tqfXCompTree(FLDcreateStruct* create, tqfModExtComps* owner);
  // Clears the tree and adds every root with the libraries below it.
  void addRoots(const std::vector<EXTcompTreeNode>& roots);
  // One root: a bundle, or a group of libraries.
  nodeItem* addRootGroup(const EXTcompTreeNode& root);
  // The libraries below a root.
  void addComponents(nodeItem* parent, const std::vector<EXTcompTreeNode>& libraries);
  // A line of the tree's context menu chosen (1000 to 1004).
  void doLocMenu(int32_t line);
  void setDefaults() override;
  // The library of a node (null for a group, and for an ident none has).
  EXTCompItem* itemOf(const nodeItem* node) const;
  nodeItem* nodeOf(const EXTCompItem* item);
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) override;
  // A context click makes the line under it current (from the keyboard
  // the current line stays), then the window shows the tree's menu.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override;

 private:
  tqfModExtComps* mOwner;
  std::vector<EXTCompItem*> mItems;  // by node ident less one
};

class tqfModExtComps : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 6005;
  enum : int32_t {
    kTree = 1,
    kCtrlList = 2,
    kInstall = 3,
    kUninstall = 5,
    kNotLoaded = 7,  // the radio buttons' numbers are the load kinds
    kAtStartup = 8,
    kWithLibrary = 9,
    kOK = 90,
    kCancel = 91,
  };
  // The context menu's lines.
  enum : int32_t { kMenuInstall = 1000, kMenuUninstall, kMenuNotLoaded, kMenuWithLibrary, kMenuAtStartup };

  // The library's open window (null: none).
  static tqfModExtComps* of(const tqappfile* library);
  explicit tqfModExtComps(tqappfile* library);
  ~tqfModExtComps() override;

  void loadCompLibList();
  void loadCtrlList();
  void setTitle();
  void setReadOnlyControls();
  // Installs a library: through the bundle window when bundles of several
  // libraries exist, else from a bundle the user chooses.
  void installCompLib();
  void uninstallCompLib();
  // Installs from the bundle of that library name, or (empty) from a
  // bundle the user chooses; true when something changed.
  bool loadExtComp(const std::string& name);
  void setLoadType(int16_t kind);
  // OK: the pending changes into the library's table and the preferences.
  int16_t storeCompLibs();
  bool needsApp(const tqappfile* lib) const override { return lib == mLibrary; }
  void showLoaded() {}

  tqappfile* library() const { return mLibrary; }
  tqfXCompTree* tree() const { return mTree; }
  // The library of the current node (null: none, or a group or bundle).
  EXTCompItem* selected() const;
  // Makes a library's node current and shows its components.
  bool select(const EXTCompItem* item);
  const EXTcompLibsWindow& content() const { return mContent; }
  // The lines of fields 990 (name and version), 936 (the bundle's path)
  // and 937 (the library's state).
  const std::string& nameLine() const { return mNameLine; }
  const std::string& pathLine() const { return mPathLine; }
  const std::string& stateLine() const { return mStateLine; }
  // The load kind the radio buttons show (0: none).
  int16_t shownKind() const { return mShownKind; }
  bool readOnly() const { return mReadOnly; }
  void setReadOnly(bool readonly);
  // The context menu's lines for the current node, and showing it at a
  // point of the tree (the line picked runs): whether a menu opened.
  std::vector<menuline> locmenu();
  bool showLocMenu(const qpoint& at);
  // Keeps the window's place in the configuration.
  void saveSetup();

  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override { return locmenu(); }
  void runmenu(int32_t item) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  bool closeInstance(uchar ask) override;
  void windowDeleted() override;

 private:
  void makefields();
  tqfld* child(int32_t number) const;
  tqappfile* mLibrary;
  EXTcompLibsWindow mContent;
  tqfXCompTree* mTree = nullptr;
  bool mReadOnly = false;
  int16_t mShownKind = 0;
  std::string mNameLine, mPathLine, mStateLine;
};

// The window that picks the bundle of several libraries to install from:
// the bundles' library names and, last, the line that chooses a bundle
// file. OK or a double click installs the line's choice and closes.
class tqfLoadExtCompDlg : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 6006;
  enum : int32_t { kList = 1, kOK = 90, kCancel = 91 };
  tqfLoadExtCompDlg(std::vector<std::string> names, tqfModExtComps* window, tqappfile* library);
  ~tqfLoadExtCompDlg() override;
  static tqfLoadExtCompDlg* find();
  tqfExplist* list() const;
  // Installs the current line's choice (the last line: a bundle file).
  void choose();

  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // It closes once another window comes to the front.
  void groupFieldChanged(uchar became) override;
  void windowDeleted() override;

 private:
  std::vector<std::string> mNames;
  tqfModExtComps* mWindow;
  tqappfile* mLibrary;
};

// The component information window: the components (field 1), the
// services the chosen one declares (field 4), the service's elements
// (field 2) and the chosen element's description (field 900), with a help
// button (field 3) for an element that has help.
class tqfExtCompsInfo : public tqwfld, public expformfields {
 public:
  static constexpr int32_t kKind = 6008;
  enum : int32_t { kComponents = 1, kElements = 2, kHelp = 3, kServices = 4, kDescription = 900 };
  explicit tqfExtCompsInfo(tqappfile* library);
  ~tqfExtCompsInfo() override;
  static tqfExtCompsInfo* find();

  void loadCompList();
  void loadServicesList();
  void loadCurServiceList();
  void loadText();
  static std::string getDataString(int32_t type) { return EXTcompLibsWindow::getDataString(type); }
  bool needsApp(const tqappfile* lib) const override { return lib != nullptr && lib == mLibrary; }

  // Field 1, the icon array of the components, and its current line (from
  // 1; 0: none chosen); the names it shows, in order.
  tqfIconArray* componentarray() const;
  int32_t currentComponent() const;
  std::vector<std::string> componentnames() const;
  // Field 4 or 2.
  tqfExplist* listfield(int32_t number) const;
  // Chooses a line of field 1, 4 or 2 as a click does.
  void choose(int32_t field, int32_t line);
  const std::string& description() const { return mDescription; }
  bool helpShown() const;

  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // It closes once another window comes to the front.
  void groupFieldChanged(uchar became) override;
  void windowDeleted() override;

 private:
  struct component {
    std::string name;
    EXTCompItem* item;
    int32_t index;  // from 1 in its library
    int32_t id;
  };
  struct element {
    std::string name;
    int32_t line;  // in its library's element table
  };
  void makefields();
  tqappfile* mLibrary;
  std::vector<component> mComponents;
  std::vector<int16_t> mServices;  // the element kinds listed
  std::vector<element> mElements;
  std::string mDescription;
};

// Asks the user for a bundle (a bundle is a folder): its path, without a
// closing "/"; false when none was chosen.
bool GetExtCompFile(std::string& path);

// Opens the library's component library window, or brings it forward:
// the error when the library's table of component libraries cannot be
// written, else 0.
int16_t doChangeExtComps(tqappfile* library);
// Opens the component information window, or brings it forward: 0.
int16_t doExtCompsInformation(tqappfile* library);
