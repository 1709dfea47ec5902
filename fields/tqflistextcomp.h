#pragma once
// The list field a component builds on (its kind byte's field 3): the
// window's list field with all its own behaviour, whose window messages go
// to the component first (what it passes on comes back to the list), which
// asks the component to draw each line and lets it fix the line height,
// and whose component answers its properties and methods through the
// field's notation.

#include <cstdint>
#include <set>
#include <string>

#include "core/iface/locptype.h"
#include "fields/tqfulist.h"

class EXTCompItem;
class crbtype;

class tqfListExtComp : public tqfUList {
 public:
  // The field a component's kind byte names in its low six bits.
  static constexpr uint8_t kBuildsOn = 3;

  // The list field of a component field's record (its list columns as a
  // list field's) for component id of item.
  static tqfListExtComp* makefld(crbtype* record, FLDcreateStruct& create, const locptype& loc, EXTCompItem* item,
                                 int32_t compid, uint8_t kind, const std::string& library,
                                 const std::string& component);
  ~tqfListExtComp() override;

  // The list's own setup, then the component constructed on its window.
  bool setup(FLDcreateStruct* create) override;

  EXTCompItem* component() const;
  int32_t compid() const { return mCompId; }
  const locptype& location() const { return mLoc; }
  // Whether the component fixed the line height.
  bool linesfixed() const { return mLinesFixed; }

  // The live list component field of a window, else null.
  static tqfListExtComp* ofwindow(HWNDstruct* window);

  // Every message first to the component; code 30010 of message 1025
  // fixes the line height, the others of 1025 are the component fields'.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfUList::WndProc;
  // The list's own handling of a message the component passed on.
  intptr_t defaultproc(uint32_t message, uintptr_t wParam, intptr_t lParam);

  bool udHasComponentAttributes() const override;
  bool udComponentAttrib(tqitemref* item, const fldval& name, short a, short b, valpasstype& params,
                         fldval& result) override;
  // The list's columns, then the component's names and field type 14.
  void udSaveField(crbtype* row) override;

 protected:
  // The component draws the line when it answers not 0 to 0x220000; else
  // the list draws it.
  void drawSingleLine(HDCstruct* dc, const qrect& r, int32_t line, bool hilite) override;

 private:
  tqfListExtComp(FLDcreateStruct* create, const locptype& loc, EXTCompItem* item, int32_t compid, uint8_t kind,
                 const std::string& library, const std::string& component);
  intptr_t callcomponent(uint32_t message, uintptr_t wParam, intptr_t lParam, fldval* parameter = nullptr);
  intptr_t callcomponent(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                         fldval* parameter = nullptr);
  void construct();
  // The component's objects are filed under the field's window, which the
  // list's own handling of its destruction has already let go of.
  void destruct(HWNDstruct* window);
  intptr_t control(uintptr_t code, intptr_t lParam, bool& answered);

  static std::set<const tqfListExtComp*>& live();

  locptype mLoc;
  std::string mLibName;
  std::string mCompName;
  EXTCompItem* mItem = nullptr;
  int32_t mCompId = 0;
  uint8_t mKind = 0;
  bool mLoaded = false;
  bool mConstructed = false;
  bool mLinesFixed = false;
  // The extra word of the message being passed through the component, for
  // the list when it comes back.
  unsigned long mExtra = 0;
};
