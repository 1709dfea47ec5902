#pragma once
// The subwindow field: a window-format field that shows another window
// class inside a window. Its class is named by a calculation of its record
// (evaluated where the field is made, and again when a method changes it);
// it has an instance of that class of its own (instance type 24), in which
// its fields' data names and methods run, constructed with the values of
// its parameters calculation when the window constructs its fields, and
// the class's fields as its children. Its record says whether it is
// transparent, keeps the instances of classes it showed (and brings one
// back when its class is shown again) and keeps its size when its class
// changes.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "library/instance.h"
#include "windows/tqfwrfmt.h"

class crbtype;
class tqfSubwindow;
class linktabtype;
class tqfWndopen;
struct FLDcreateStruct;

// The instance of the class a subwindow shows.
class subwininst : public appinst {
 public:
  subwininst(tqfSubwindow* field, const fmtref& cls, strxxx* name);
  ~subwininst() override;
  tqfSubwindow* field() const { return mField; }
  void release() { mField = nullptr; }
  // The item the instance names itself by (as the current instance, the
  // instance of an event): its subwindow field's item in the
  // window-format field above, marked as naming the instance; made again
  // when the field moves into another. Nothing while the field lies in
  // no window-format field.
  void makeNotation();

  // Its current window is the open window that holds the subwindow.
  appinst* getCwind() override;
  // The names of the subwindow's fields, and finding one by name.
  void getFieldName(short field, strxxx& name) override;
  short findField(const strxxx& name) override;
  // Its fields' methods live where the subwindow recorded them.
  bool fieldmethods(short field, int32_t& place) override;
  void setfieldmethods(short field, int32_t place) override;
  // The item of the subwindow's field of that number (or ident).
  tqitemref* getFieldNotation(short field) override;
  // Closing the instance of a subwindow closes the window that holds it;
  // once its field has let it go (or while that window closes) it closes
  // as any instance.
  void forceclose(uchar destruct) override;

 private:
  tqfSubwindow* mField;
  int32_t mFieldUnique;
};

class tqfSubwindow : public tqfWrfmt {
 public:
  static constexpr int32_t kKind = 1051;
  static constexpr int32_t kFieldType = 13;
  // The class calculation names no window class (at run time), or the
  // class the subwindow's own record belongs to.
  static constexpr int16_t kErrNoClass = 4079;
  static constexpr int16_t kErrOwnClass = 4080;
  static constexpr int16_t kErrTooDeep = 4077;
  // The methods a shown instance is sent as it is put aside (kept) and as
  // it is brought back.
  static constexpr short kMsgSuspend = 1110;
  static constexpr short kMsgResume = 1109;
  // The width a scroll bar adds to the class's size.
  static constexpr int32_t kScrollBarSize = 14;

  // The subwindow of record, a field of class owner, made under create's
  // parent: the class its class calculation names, evaluated at loc. The
  // error (out null) when the calculation names no window class or the
  // owner itself.
  static int16_t makefld(const fmtref& owner, crbtype* record, FLDcreateStruct& create, const locptype& loc,
                         tqfld*& out);
  // A link table applied to record's class calculation: true when it
  // changed (the table may change the class).
  static bool applyLinkTab(const locptype& loc, linktabtype& table, crbtype* record);

  tqfSubwindow(FLDcreateStruct* create, const fmtref& cls, uint32_t flags);
  // The shown instance and the kept ones go with the field.
  ~tqfSubwindow() override;

  appinst* getwinst() const override;
  // It places fields of its own.
  bool isContainer() const override { return true; }
  // Its fields show their data.
  void udSetData(uchar redraw) override;
  // Outside design it is shown and enabled as it and the fields it is in
  // say, and its fields follow.
  void udVisChanged() override;
  // Makes the instance of the class, named name, and its fields; nothing
  // for an empty class or when an instance is there.
  void init(const strxxx& name);
  // The instance inst goes without closing the field.
  void instancegone(const subwininst* inst);
  // The open window the subwindow sits in (null: none).
  tqfWndopen* openwindow() const;
  // Closing the subwindow's window closes the window it sits in.
  bool wClose(uchar restart, uchar ask) override;

  // --- the class and the parameters ---
  // The class the class calculation names now: 0 found, 1 none (cls
  // empty), else the lookup's error (cls empty).
  int16_t getClass(fmtref& cls);
  // The class calculation as text (empty when there is none).
  void getclasstext(str255& text);
  // Stores text as the class calculation (text that is no calculation
  // stores none) and, unless noRebuild, shows the class it names.
  void setClass(const strxxx& text, bool noRebuild);
  void setclasscalc(const fldval& calc, const locptype& loc);
  void setparms(const fldval& calc, const locptype& loc);
  // Shows the class the class calculation names now (nothing when it
  // names the class shown, or the lookup fails).
  void rebuildFromClass();
  // Takes the size of the class shown, with room for its scroll bars and
  // border.
  void setSizeFromClass(uchar redraw);
  // What the subwindow hands the fields and objects it makes: its text
  // settings and, while init makes the class's fields and objects, how
  // much larger (or smaller) it is than the class it shows, so that their
  // floating edges stand where the change of size would have moved them.
  subwindowstyle enclosingstyle() const;

  // --- constructing and keeping ---
  // Constructs (destruct clear) or destructs what the subwindow shows: the
  // instance's destruct method, its fields' messages, the instance's
  // construct method with the parameters. When the window is closing the
  // kept contents are destructed first. Outside an open window: error
  // 1066 (fatal).
  void constructcontent(uchar destruct);
  // With keep instances (at run time), puts the shown content aside, or
  // brings back a kept content of the present class (false: none kept).
  void saveInstance(bool hide);
  bool restoreInstance(bool show);
  // Destructs and deletes every kept content; the shown one stays.
  void destructSavedInstances();
  size_t keptcount() const { return mKept.size(); }

  bool transparent() const { return mTransparent; }
  bool keepsinstances() const { return mKeepInstances; }
  bool keepssize() const { return mKeepSize; }

  // --- notation and saving ---
  // 151 and 152 (the groups of its fields and background objects), 443
  // the data name, 444 and 579 the parameters calculation, 536
  // transparent, 539 the class calculation, 1042 keep instances, 1087 keep
  // size, 1094 its instance; the attributes a transparent subwindow cannot
  // take refused; the rest as any field.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  void udSaveField(crbtype* record) override;
  // The fields a subwindow shows belong to its class: the window that
  // holds it saves none of them.
  void udSaveChildren(int32_t, FLDrecordStore&) override {}
  // Field 0 of a subwindow never becomes current: its fields do.
  void setFlags() override;
  // In design its window is redrawn whole as it is sized.
  bool setup(FLDcreateStruct* create) override;
  // In design it shows the design look, and a grey frame round its client
  // area where neither a scroll bar nor a border line shows its edge.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Its text settings changed (1029): the fields that follow its text
  // take them too. Moved into another field (1077), the item its
  // instance names itself by is made again.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfWrfmt::WndProc;
  // A transparent subwindow's border: none at run time, plain in design.
  void recordApplied() override;
  // A transparent subwindow (outside design mode) passes its mouse
  // messages to the field it sits in, the point mapped to that field's
  // window, and lets drops through to it: no drop goes on the subwindow,
  // and the search for a target goes on to its parent.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                uchar mayRunMethods) override;

 private:
  // A content put aside: its class, instance, fields (detached from the
  // tree) with their names, and which of them it hid.
  struct kept {
    fmtref cls;
    subwininst* inst = nullptr;
    std::vector<tqfld*> fields;
    std::vector<str255> names;
    std::vector<bool> hidden;
    // Each field's place as a component of the subwindow's window while
    // it is put aside as an ordinary one.
    std::vector<uint32_t> components;
  };
  // Takes the window of the field it sits in as its own (embedded).
  void embed();
  // The size the class shown takes in the subwindow: its bounds, scaled
  // as the application scales its windows (and by the library's own
  // factor with resolution), with room for the scroll bars and the
  // border. False when the class cannot be read.
  bool classextent(bool resolution, int32_t& width, int32_t& height) const;
  // Deletes the fields (released from the default and cancel button
  // roles) and the instance shown.
  void clearcontent();
  void settransparent(bool on);
  // Hides or shows the fields (those it hid).
  static void showhide(kept& k, bool show);
  void dropkept(kept& k, tqfWndopen* window);

  subwininst* mInst = nullptr;
  bool mTransparent, mKeepInstances, mKeepSize;
  bool mDestroyingKept = false;
  fldval classCalc;
  locptype mClassLoc;
  fldval mParmsCalc;
  locptype mParmsLoc;
  std::vector<std::unique_ptr<kept>> mKept;  // newest first
  int32_t mWidthChange = 0, mHeightChange = 0;  // set only while init makes the content
};
