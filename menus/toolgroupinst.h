#pragma once
// Toolbar instances: an open instance of a toolbar class, with its own copy
// of the class record, standing on one of the program's toolbars of the
// toolbar manager. Toolbars of windows come with the windows.

#include <cstdint>

#include "library/instance.h"

class toolgroupinst : public appinst {
 public:
  // A new instance of cls named name (null: the instance layer names it),
  // placed on toolbar 0 to 4 (-1: the class's initial owner). It stands
  // on none when the manager is not there or refuses it.
  toolgroupinst(const fmtref& cls, strxxx* name, int16_t toolbar);
  ~toolgroupinst() override;

  // Opens an instance on toolbar (-1: the class's initial owner); with
  // construct its construction runs (at loc with the tokenised parameters
  // parms, else in its own location without any). 0 and the instance in
  // out; 0 with out null when no toolbar took it; 1 when the construction
  // failed.
  static int16_t open(const fmtref& cls, strxxx* name, int16_t toolbar, uchar construct, const locptype* loc,
                      uchar* parms, int32_t len, toolgroupinst** out);
  // By instance name among the toolbar instances the current task may see.
  static toolgroupinst* find(const locptype& loc, const strxxx& name);
  // The first instance of cls not private to another task; with named,
  // only one whose name is the class's name.
  static toolgroupinst* find(const fmtref& cls, uchar named);
  // The toolbar a toolbar class first stands on: its stored owner 1 to 5
  // names toolbars 0 to 4; any other value gives toolbar 0.
  static int16_t initialowner(const fmtref& cls);

  // Moves the instance to another toolbar; false when it cannot stand there.
  bool setDockArea(int16_t toolbar);
  // The toolbar it stands on, -1 for none.
  int16_t dockarea() const;

  // The destruct sequence runs only for an instance that was constructed.
  void forceclose(uchar destruct) override;

  // Hidden while its task is not the active task: it keeps its place on
  // its toolbar, which shows it again when it is shown.
  bool hidden() const { return mHidden != 0; }
  void sethidden(uchar hidden) { mHidden = hidden; }

 private:
  uchar mHidden = 0;
};
