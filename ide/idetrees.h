#pragma once
// The two tree windows of the IDE: the inheritance tree (window number
// 1520), one window that shows the classes of the open libraries by
// inheritance and selects the class it is asked to show, and the notation
// inspector (window number 1503), numbered 1 to 100, that browses the
// notation tree from its root or from a notation item. Headless, each is
// its state: the class selected, and the item the tree starts at.
//
// Built so far: opening, bringing forward, the class selected in the
// inheritance tree, the start item and the numbering of the notation
// inspectors. Not yet: the trees' nodes, their menus, toolbars and status
// bars, picking and the notifications of class changes.

#include <cstdint>

#include "core/value/fldval.h"
#include "fields/tqwfld.h"
#include "library/fmtref.h"

class tqitemref;

class tqfInheritanceTree : public tqwfld {
 public:
  static constexpr int32_t kKind = 1520;
  tqfInheritanceTree();
  ~tqfInheritanceTree() override;
  // The open tree, or null.
  static tqfInheritanceTree* find();
  // Selects the class (a class that is not valid is not selected).
  void select(const fmtref& cls);
  const fmtref& selected() const { return mSelected; }
  // A class was made, renamed or deleted: the tree is built again when
  // next shown.
  void classeschanged() { ++mChanges; }
  int32_t changes() const { return mChanges; }

 private:
  fmtref mSelected;
  int32_t mChanges = 0;
};

// Opens the inheritance tree or brings it forward, selecting cls when
// given. 0.
int16_t doInheritanceTree(const fmtref* cls);

class tqfNotationInspector : public tqwfld {
 public:
  static constexpr int32_t kKind = 1503;
  // An inspector whose tree starts at item (null: the notation root),
  // numbered with the smallest number from 1 that no open one uses.
  explicit tqfNotationInspector(tqitemref* item);
  ~tqfNotationInspector() override;
  // Starts the tree at item (null: the notation root).
  void setroot(tqitemref* item);
  // The item the tree starts at: null for the notation root.
  tqitemref* root() { return mRoot.isnull() ? nullptr : mRoot.getitemref(0, 1); }
  int32_t number() const { return mNumber; }
  // At most one inspector: a second opening reuses it.
  static uchar smSingleWindowMode;

 private:
  fldval mRoot;
  int32_t mNumber = 0;
};

// Opens a notation inspector on item (null: the notation root), or in
// single-window mode reuses the open one. 0, or 1249 when 100 are open.
int16_t doNotationInspector(tqitemref* item);
