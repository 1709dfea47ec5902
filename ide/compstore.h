#pragma once
// The component store window (window number 1600): the IDE tool window
// from which the developer picks what to make, serving one design window
// (its owner) at a time with the category groups of the owner's kind.
// Headless, the window is its state: the owner, the groups it shows and
// its place behind the owner's window. The catalogue it shows is the
// component store library's (gCSTlibrary).
//
// Built so far: the design context of the front window, opening and
// re-targeting the store for an owner, the displayed groups (kept in the
// store's settings), the lists of the wizard categories and of their model
// classes that the IDE's notation is given. Not yet: the category strip and the entry arrays, the
// View and context menus, point-and-click placing and the default class of
// each kind.

#include <cstdint>

#include "fields/tqwfld.h"
#include "platform/types.h"

class fldval;

// The category groups a design context asks for.
inline constexpr int32_t kCSTcontextBrowser = 8;
inline constexpr int32_t kCSTcontextNone = 520;  // classes, and no design context (512)
inline constexpr int32_t kCSTallGroups = 511;

class tqfComponentStore : public tqwfld {
 public:
  static constexpr int32_t kKind = 1600;

  // Makes the window (hidden, at the stored rectangle).
  tqfComponentStore();
  ~tqfComponentStore() override;

  // The open store, or null.
  static tqfComponentStore* find();
  // Makes the store serve owner with the groups: the store window is made
  // when there is none, the groups are shown, and unless they carry 512
  // the window is placed behind the owner's and shown. 0.
  static int16_t open(tqwfld* owner, int32_t groups);
  // The groups of the design context of the front window and its top
  // field (null, and 0, with no window).
  static int32_t context(tqwfld*& owner);

  // Classes of every kind are offered (else only windows, menus, toolbars
  // and remote forms, and no custom category).
  static uchar smShowZemraClasses;
  // The wizard categories as a list of three columns (flags, the
  // category's command: 24000 plus a class kind, or 24500 minus a custom
  // category's index; its text): a kind whose list holds more than one
  // entry, then the custom categories. Empty without a store library.
  static void getWizardList(fldval& result, int32_t flags);

  // Shows the groups (below 1: all); stored in the store's settings.
  void setCatGroup(int32_t groups);
  int32_t groups() const { return mGroups; }
  tqwfld* owner() const { return mOwner; }

 private:
  tqwfld* mOwner = nullptr;
  int32_t mGroups = 0;
};

// Opens, re-targets or refreshes the store for the design context of the
// front window (follow 0: the explicit command; 1: following the front
// window). 0.
int16_t doComponentStore(uchar follow);

// The model classes of the category a command names, one line each (icon,
// name, description, the entry's line in the category, 1, the library
// holding it): selector 1 the user libraries' classes, 2 the wizards, 3
// the templates of the store library. The result is left as it was for a
// command that names no category.
void sBuildWizardClassList(fldval& result, int32_t command, int32_t selector);

struct compObj;
// The entry at line (from 1) of the category a command names (as for
// sBuildWizardClassList); false when there is none.
bool getCompDetails(int32_t command, int32_t line, compObj& details);
