#pragma once
// The select-object dialog's content: the tree in which a developer picks
// an object class (a class of an object kind of an open library, or an
// object of a loaded component library; for the session objects of SQL
// session libraries, their statement object), the names it gives and
// finds, and the rule of the check box that puts the library's name in
// front of a class of the dialog's own library. The dialog opened for a
// superclass or a variable's class is made once and reused; one opened
// for a component library's own names (the filter) is made for one use.
// The window that shows it is the development environment's
// (ide/selobjwnd.h).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "library/fmtref.h"

class EXTCompItem;
class tqappfile;

// Node kinds.
inline constexpr int32_t kSelNoClass = -3;     // the entry for no class
inline constexpr int32_t kSelLibrary = 0;      // a library's node, the external root, "nothing to choose"
inline constexpr int32_t kSelClass = -1;       // a class of a library
inline constexpr int32_t kSelStatement = 1;    // the statement entry of a session object
// Minus (line + 1): an object of a component library, and its group nodes.

struct EXTselNode {
  int32_t kind = 0;
  std::string text;
  tqappfile* lib = nullptr;
  EXTCompItem* comp = nullptr;
  EXTselNode* parent = nullptr;
  bool expanded = false;
  std::vector<std::unique_ptr<EXTselNode>> children;

  EXTselNode* add(int32_t kind, const std::string& text, tqappfile* lib, EXTCompItem* comp);
  EXTselNode* child(const std::string& text) const;
};

class EXTselectObjects {
 public:
  // Opens the dialog for a library with the current name: the reused
  // dialog (refreshed) unless in component-library mode (the name is the
  // library filter then). Null without a library.
  static EXTselectObjects* open(tqappfile* lib, const std::string& name, const fmtref* excluded,
                                uint8_t componentMode, uint8_t statements);
  // The reused dialog (null: none): opened and deleted only by the
  // select-objects window (ide/selobjwnd.cpp), on the main thread.
  static EXTselectObjects* smSelectObj;

  // The remembered check box state of classes of the dialog's own library.
  static uint8_t smDefaultIncludeLibPrefix;
  // A component library goes: every node of it leaves the tree of each
  // dialog there is (the reused one and any of a library's own names).
  static void eciDeleted(EXTCompItem* item);

  ~EXTselectObjects();
  // A tree of its own for lib, as the dialog fills it (not the reused
  // dialog), excluded (null: none) left out; the no-class entry current.
  static std::unique_ptr<EXTselectObjects> build(tqappfile* lib, const fmtref* excluded);

  // Fills the tree again (full: every node made afresh; otherwise the
  // external subtree keeps its nodes, expanded ones included) and selects
  // the name.
  void setDetails(bool full, tqappfile* lib, const std::string& name, const fmtref* excluded,
                  uint8_t componentMode, uint8_t statements);

  // The tree made afresh on the same settings, the current line kept.
  void rebuild();

  const EXTselNode& tree() const { return mTree; }
  EXTselNode* current() const { return mCurrent; }
  // A line made current: the check box follows it (not in component-library
  // mode, which has none).
  void setCurrent(EXTselNode* node);
  // Whether choosing the node sends its name: the no-class entry, and a
  // node of a library or component library that is no library's node.
  static bool choosable(const EXTselNode* node);
  // Told when a component library going took nodes out of a dialog's
  // tree (the window showing it shows it again). Its owner is the select
  // objects window (ide/selobjwnd.cpp), whose constructor installs it on
  // the main thread; a component item's destructor calls it.
  static void (*smChanged)(EXTselectObjects* dialog);
  // The name of a node (empty for none and for nodes that name nothing).
  std::string getClass(const EXTselNode* node) const;
  // Makes the node of a name current (a name not found leaves it).
  bool findNode(const std::string& name);
  // The check box: checked, and whether it can be changed.
  bool prefixChecked() const { return mPrefixChecked; }
  bool prefixEnabled() const { return mPrefixEnabled; }
  bool prefixVisible() const { return mFilter.empty(); }
  void setPrefixChecked(bool on);
  // The name of the current node as the target receives it.
  std::string choose() const { return getClass(mCurrent); }
  // The library nodes the last build added.
  int32_t libraryNodes() const { return mLibraryNodes; }

 private:
  EXTselectObjects();
  // Every dialog there is, so that a library going leaves none of them
  // holding its nodes.
  static std::vector<EXTselectObjects*>& live();
  // Takes the library's nodes out of the tree; whether there were any.
  bool dropLibrary(EXTCompItem* item);
  void addRoots(bool reuse);
  // A root of the tree for external objects, by its name.
  EXTselNode* addExternalRoot(const std::string& name);
  void addLibObjects();
  void addExtLibObjs(EXTCompItem* item, EXTselNode* root);
  void handleDamStatementObjects(bool add);
  // The statement entry under a session component's node.
  void addDamStatementNode(EXTselNode* session);
  void setIncludeLibPrefixState(const std::string* name);
  EXTselNode* externalRoot() const;

  EXTselNode mTree;
  EXTselNode* mCurrent = nullptr;
  tqappfile* mLib = nullptr;
  fmtref mExcluded{};
  std::string mFilter;  // component-library mode: the library's name
  uint8_t mStatements = 0;
  int32_t mLibraryNodes = 0;
  bool mPrefixChecked = false;
  bool mPrefixEnabled = false;
  // The external subtree, parked while the rest is rebuilt.
  std::unique_ptr<EXTselNode> mParked;
};

// A component library goes: its nodes leave every dialog's tree.
void EXTtellDeleted(EXTCompItem* item);
