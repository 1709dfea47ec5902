#pragma once
// The property inspector: the one IDE tool window (window number 63) that
// shows the objects the rest of the IDE hands it (classes, libraries,
// notation items), with the owner token of whoever handed them, and the
// global functions that drive it. Headless, the inspector is its state:
// the objects it shows (each a copy of its notation item and the item's
// full name), the owner, the batch being added, and its status line.
//
// Built so far: the window and its place, the objects and their owner,
// batches, clearing by owner, the status line. Not yet: the property
// tables and the property list with its tabs, the options menu and the
// configuration beyond the window's rectangle.

#include <memory>
#include <vector>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "fields/tqwfld.h"

class tqappfile;
class tqitemref;

class tqfPropertyInspector : public tqwfld {
 public:
  static constexpr int32_t kKind = 63;

  // An object shown: its own copy of the item, the item's library and its
  // full name at the location it was handed from.
  struct object {
    fldval item;
    tqappfile* library = nullptr;
    str255 name;
  };

  // Makes the window (from the stored rectangle, else a column 250 wide
  // at the right edge of the screen) and brings it to the front;
  // gPropInspector points to it.
  tqfPropertyInspector();
  // Deletes the window; gPropInspector becomes null.
  ~tqfPropertyInspector() override;

  // Adds an object (clear: the ones shown go first, unless a batch is
  // being added).
  void add(const locptype& loc, tqappfile* library, tqitemref* item, uchar clear);
  // Forgets every object and the owner.
  void clear();
  // Starts and ends a batch; the status line is rewritten at the end.
  void startAdd(uchar clear);
  void endAdd();
  // Rewrites the status line: resource 21234 for one object, 21233 for any
  // other count, the count in place of "$".
  void updateStatus();
  // Marks every line for redrawing.
  void updateAll() {
    ++mRedraws;
    mRedrawLines.clear();
    mForcedLines.clear();
  }
  // Marks the line of an attribute for redrawing (the lines themselves are
  // not built yet: the marks are kept until every line is redrawn); force:
  // the line is redrawn even when its value looks unchanged.
  void updateAnum(short attribute, uchar force = 0) {
    mRedrawLines.push_back(attribute);
    if (force) mForcedLines.push_back(attribute);
  }
  const std::vector<short>& redrawlines() const { return mRedrawLines; }
  const std::vector<short>& forcedlines() const { return mForcedLines; }

  const std::vector<object>& objects() const { return mObjects; }
  void* owner() const { return mOwner; }
  void setowner(void* owner) { mOwner = owner; }
  bool adding() const { return mAdding; }
  const str255& status() const { return mStatusText; }
  void setstatus(const strxxx& text) { mStatusText = text; }
  int32_t redraws() const { return mRedraws; }

 private:
  std::vector<object> mObjects;
  void* mOwner = nullptr;
  bool mAdding = false;
  str255 mStatusText;
  int32_t mRedraws = 0;
  std::vector<short> mRedrawLines;
  std::vector<short> mForcedLines;
};

// The open inspector, or null.
extern tqfPropertyInspector* gPropInspector;

// Brings the inspector to the front, or makes it: 0.
int16_t doPropertyInspector();
// Shows an item for owner (opening the inspector when it is closed); clear:
// the objects shown go first. The owner becomes the inspector's owner;
// outside a batch the status line is rewritten.
void doPropInspector(const locptype& loc, void* owner, tqappfile* library, tqitemref* item, uchar clear);
// A batch of objects: opens the inspector when needed.
void gPropertyInspectorStartAdd(uchar clear);
void gPropertyInspectorEndAdd();
// Empties the inspector when owner is the owner of what it shows.
void gPropertyInspectorClearAll(void* owner);
// The owner of what the inspector shows (null when closed).
void* gPropertyInspectorGetLastOwner();
// Marks every line of the inspector for redrawing.
void gPropInspectorUpdateAll();
// Marks the line of one attribute for redrawing (force: even when its
// value looks unchanged).
void gPropertyInspectorUpdateAnum(short attribute, uchar force = 0);
// The inspector's status line becomes text (nothing when it is closed).
void gPropertyInspectorUpdateStatus(const strxxx& text);
