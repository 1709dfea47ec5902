#pragma once
// A built-in field a component builds on (its kind byte names the field):
// the field with all its own behaviour, the component constructed on its
// window, every window message relayed to the component first (what it
// passes on comes back to the field), the line height it may fix, its
// properties and methods answered through the field's notation, and the
// field saved as a component field. The list, the drop list and the icon
// array kinds add their own drawing.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "core/iface/locptype.h"
#include "platform/screen.h"
#include "plugins/compfldinfo.h"

class EXTCompItem;
class HDCstruct;
class tqfld;
struct FLDcreateStruct;
struct HWNDstruct;
class crbtype;
class qlist;
class fldval;
class tqitemref;
class valpasstype;
class tqcmd;
struct qkey;

// What the component's host asks of any built-in field a component builds
// on, found by its window.
class tqfExtCompBuilt {
 public:
  virtual ~tqfExtCompBuilt() = default;
  // The live field of any kind that owns a window, else null.
  static tqfExtCompBuilt* ofwindow(HWNDstruct* window);
  // The record of a library is about to go: the fields of it let their
  // components go and hold the library no more.
  static void libraryGoing(EXTCompItem* item);
  virtual void letgo() = 0;
  virtual tqfld* field() = 0;
  virtual EXTCompItem* component() const = 0;
  virtual int32_t compid() const = 0;
  // The kind byte the field was made with (the field it builds on in the
  // low six bits).
  virtual uint8_t kindbyte() const = 0;
  virtual const locptype& location() const = 0;
  // The field's own handling of a message the component passed on.
  virtual intptr_t defaultproc(uint32_t message, uintptr_t wParam, intptr_t lParam) = 0;
  // Whether the component has been constructed on the field's window.
  virtual bool constructed() const = 0;
  // What loads the field's stored component properties: run at once when
  // the component is constructed, else when it is (a built-in field gets
  // its window, and with it its component, only at its set-up).
  void loadwhenconstructed(std::function<void()> load);
  // The field's component record, its binding as it stands now (the kind
  // the field builds on kept when the library is not loaded).
  EXTcompFldInfo* fldinfo();

 protected:
  static std::set<tqfExtCompBuilt*>& live();
  // The record as it stands, its input state kept between calls.
  EXTcompFldInfo& record() { return mFldInfo; }
  // Runs the pending load, once.
  void runpendingload();
  // The list a drawing record hands the component: the address of a cell
  // holding the address of a cell holding the list.
  struct listreference {
    explicit listreference(qlist* list) : cell(list), outer(&cell) {}
    qlist* cell;
    qlist** outer;
  };

 private:
  std::function<void()> mPendingLoad;
  EXTcompFldInfo mFldInfo;
};

template <class Base>
class tqfExtCompOn : public Base, public tqfExtCompBuilt {
 public:
  ~tqfExtCompOn() override;

  // The field's own setup, then the component constructed on its window.
  bool setup(FLDcreateStruct* create) override;

  tqfld* field() override { return this; }
  EXTCompItem* component() const override;
  int32_t compid() const override { return mCompId; }
  uint8_t kindbyte() const override { return mKind; }
  const locptype& location() const override { return mLoc; }
  const std::string& componentname() const { return mCompName; }
  // Whether the component fixed the line height.
  bool linesfixed() const { return mLinesFixed; }
  bool constructed() const override { return mConstructed; }

  // The mouse and keys (and design code 10) to the field's own handling;
  // every other message first to the component; code 30010 of message
  // 1025 fixes the line height, the others of 1025 are the component
  // fields'.
  // While the line height is fixed, a font change (1029) the fixed height
  // still holds (the font no taller) is answered without the component.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // Outside design mode, with the component constructed, the framework's
  // data messages (1046 to 1049) go to the component's primary data, of
  // the kind's fixed type; the others to the field's own.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // What the component passes on: a key or mouse message it was given as
  // input to the field's own key or mouse handling, any other to the
  // field's window procedure.
  intptr_t defaultproc(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
  // A key to the field's own window, or the mouse in any of its windows,
  // is offered the component first (lParam the key record's address, or
  // the point packed as in the window message): a key the component
  // answers 0 to, or a mouse message it answers not 0 to, is taken.
  // Without a component the field's own handling.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

  bool udHasComponentAttributes() const override;
  bool udComponentAttrib(tqitemref* item, const fldval& name, short a, short b, valpasstype& params,
                         fldval& result) override;
  // The field's own columns, then the component's names and field type 14.
  void udSaveField(crbtype* row) override;
  // The component hears the field's focus and its events (the plain
  // component field's), then the field handles them.
  void setFocus() override;
  void killFocus() override;
  void sendc(int32_t code, const qkey& key, tqcmd*& replacement) override;
  void letgo() override;

  // The field's own arguments after the creation record (a push button's
  // mode and flags) follow the component's.
  template <class... Own>
  tqfExtCompOn(FLDcreateStruct* create, const locptype& loc, EXTCompItem* item, int32_t compid, uint8_t kind,
               const std::string& library, const std::string& component, Own... own)
      : Base(create, own...), mLoc(loc), mLibName(library), mCompName(component), mItem(item), mCompId(compid),
        mKind(kind) {
    live().insert(this);
  }

 protected:
  // Whether the component is there to be asked.
  bool asks() const { return mConstructed && component() != nullptr; }
  intptr_t callcomponent(uint32_t message, uintptr_t wParam, intptr_t lParam, fldval* parameter = nullptr);
  // result, when given, receives parameter 0 of the answer and had
  // whether there was one.
  intptr_t callcomponent(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                         fldval* parameter = nullptr, fldval* result = nullptr, bool* had = nullptr);
  // The line height the component fixed, in pixels, and the height now
  // kept: a field of lines keeps it, the others have none to fix.
  virtual void fixlines(int32_t pixels) { (void)pixels; }
  virtual int32_t fixedlines() const { return 0; }
  // Asks the component to draw a line of list (message 0x220000 for a
  // list's line, 0x280000 for a closed drop list's) in r with its text;
  // true when it drew it.
  bool componentdraws(uint32_t message, HDCstruct* dc, const qrect& r, int32_t line, bool selected, bool current,
                      qlist* list, const std::string& text);

 private:
  // The component loaded and told the field is made (the construct
  // message), once the field has its window.
  void initExtObj();
  // The component's objects are filed under the field's window, which the
  // field's own handling of its destruction has already let go of.
  void destruct(HWNDstruct* window);
  intptr_t control(uintptr_t code, intptr_t lParam, bool& answered);

  locptype mLoc;
  std::string mLibName;
  std::string mCompName;
  EXTCompItem* mItem = nullptr;
  int32_t mCompId = 0;
  uint8_t mKind = 0;
  bool mLoaded = false;
  bool mConstructed = false;
  bool mLinesFixed = false;
};
