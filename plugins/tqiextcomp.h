#pragma once
// The notation items of an external component library (item kind 67), the
// member of the root's group of component libraries (attribute 850), of
// one of its controls (68, a member of the library's group 234) and of one
// property, event or method of a control (69, a member of the control's
// groups 857, 858 and 859). A file of its own: they are the plug-in host's
// view of a library for methods. They refer to the library without owning
// it; a library the manager has let go since reads as none, and every
// request reads the library's element table afresh. A library item also
// sends the library a call with any parameters (247) and finds the text of
// one of its constants (1047).

#include <cstdint>
#include <string>

#include "engine/notation/tqitemref.h"

class EXTCompItem;

class tqiEXTCompLib : public tqitemref {
 public:
  // Filled once, by the first thread to make such an item (a function-local
  // static; the others wait for it), then only read.
  static short attnum0[];

  tqiEXTCompLib(EXTCompItem* lib, tqitemref* parent, short anum, int32_t* check);
  // The item of lib under parent (null: under a new root's attribute 850
  // item).
  static tqiEXTCompLib* make(const locptype& loc, EXTCompItem* lib, tqitemref* parent, short anum);
  // A new root's attribute 850 item.
  static tqitemref* makegroup(const locptype& loc);

  tqitemref* dup1(int32_t* check) const override;
  // Same kind and same library, whatever the parents.
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;

  // The library, null when it has none or the manager has let it go.
  EXTCompItem* library() const;

 private:
  bool controls(short a, short b, short c, valpasstype& vp, fldval& result);
  void librarycall(EXTCompItem* lib, valpasstype& vp, fldval& result);
  void librarycalled(EXTCompItem* lib, valpasstype& vp, fldval& result);
  void constanttext(EXTCompItem* lib, valpasstype& vp, fldval& result);
  EXTCompItem* mLib;
};

class tqiEXTCompControl : public tqitemref {
 public:
  // Filled once, by the first thread to make such an item (a function-local
  // static; the others wait for it), then only read.
  static short attnum0[];
  tqiEXTCompControl(EXTCompItem* lib, int32_t id, tqitemref* parent, short anum, int32_t* check);
  // The item of control id of lib under parent (null: under a new library
  // item's group 234).
  static tqiEXTCompControl* make(const locptype& loc, EXTCompItem* lib, int32_t id, tqitemref* parent, short anum);
  static tqitemref* makegroup(const locptype& loc, EXTCompItem* lib);
  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  EXTCompItem* library() const;
  int32_t id() const { return mId; }

 private:
  bool elements(short a, short b, short c, valpasstype& vp, fldval& result);
  EXTCompItem* mLib;
  int32_t mId;
};

class tqiEXTCompCtrlElement : public tqitemref {
 public:
  // Filled once, by the first thread to make such an item (a function-local
  // static; the others wait for it), then only read.
  static short attnum0[];
  // Element groups: properties, events, methods.
  static constexpr int32_t kProperties = 0, kEvents = 1, kMethods = 2;
  tqiEXTCompCtrlElement(EXTCompItem* lib, int32_t control, int32_t id, int32_t group, tqitemref* parent, short anum,
                        int32_t* check);
  // The item of element id of group of control of lib under parent (null:
  // under a new control item's group 857 + group).
  static tqiEXTCompCtrlElement* make(const locptype& loc, EXTCompItem* lib, int32_t control, int32_t id,
                                     int32_t group, tqitemref* parent, short anum);
  static tqitemref* makegroup(const locptype& loc, EXTCompItem* lib, int32_t control, int32_t group);
  tqitemref* dup1(int32_t* check) const override;
  bool isequal(const locptype& loc, tqitemref* other) override;
  bool value1(short a, short b, short c, valpasstype& vp, fldval& result) override;
  EXTCompItem* library() const;
  int32_t id() const { return mId; }
  int32_t group() const { return mGroup; }
  int32_t control() const { return mControl; }

 private:
  // The element's whole text (name, colon, description), empty when it is
  // not in its group's lines.
  std::string text(EXTCompItem* lib) const;
  EXTCompItem* mLib;
  int32_t mControl;
  int32_t mId;
  int32_t mGroup;
};
