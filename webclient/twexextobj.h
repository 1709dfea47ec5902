#pragma once
// A client object's handle on the control of a web component library that
// shows it: the library and control, the object's own component window
// (a window of the window layer over a hidden top-level window, painted
// into the form), the call block of every message, and the component
// messages behind the object's properties, methods and data. Without its
// library the object draws a placeholder naming library and control.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/screen.h"
#include "sdk/extcomp.h"

#include <initializer_list>
#include <utility>

enum class cbgroup : uint8_t;
class OSwindow;
class fldval;
class tTWEXextLib;
class tTWEXinst;
class tTWEXobj;
struct _cairo;

class tTWEXextObj {
 public:
  tTWEXextObj(tTWEXobj* obj, const std::string& library, const std::string& control);
  ~tTWEXextObj();
  tTWEXextObj(const tTWEXextObj&) = delete;
  tTWEXextObj& operator=(const tTWEXextObj&) = delete;

  // A message to the component: the call block made for the object
  // (params attached and detached again, they stay the caller's).
  // result, when given, takes the first record numbered 0 the component
  // added (an empty character value without one).
  intptr_t call(uint32_t message, uintptr_t wParam, intptr_t lParam, tag_EXTParamInfo* params, bool fromFramework,
                fldval* result = nullptr);
  // Construction: the window, 0xe0000, the stored properties between the
  // two 0x260000 messages; then the object's data.
  int32_t construct();
  int32_t destruct();
  // Properties and methods by id, or by name from the control's lists
  // (a name written "$::name" loses its "::"); true when answered above 0.
  bool getProperty(int16_t id, fldval& result);
  bool setProperty(int16_t id, const fldval& value);
  bool getProperty(const std::string& name, fldval& result);
  bool setProperty(const std::string& name, const fldval& value);
  bool callMethod(int16_t id, const std::string* name, tag_EXTParamInfo* params, fldval& result);
  // The change state the component reports; with 2 to 5 the value it
  // holds is put into value.
  int32_t getData(fldval& value);
  void setData(const fldval& value);
  // Takes the first record numbered 0 as the result (empty character
  // value without one).
  static void setReturnValue(tag_EXTParamInfo* params, fldval& result);

  // Painting into the form at the object's place, the component's child
  // windows over its window; input at a point of the object (to the child
  // window there, or to the window of the tree holding the mouse capture)
  // and keys while it has the focus (to the window of the tree showing the
  // caret, else to the component's window).
  void paint(_cairo* cr);
  // The windows of the tree that reach beyond the object (a list dropped
  // below a cell) drawn over the whole form, after every object; and
  // whether one of them lies at a point of the object (outside it too).
  void paintOverflow(_cairo* cr);
  bool overflowAt(int32_t x, int32_t y) const;
  bool mouse(uint32_t message, int32_t x, int32_t y);
  // The mouse rests at a point of the window: true when the component set
  // the cursor itself there (a border it drags, say).
  bool setCursorAt(int32_t x, int32_t y);
  bool key(uint8_t character, uint16_t flags);
  void focus(bool on);
  // The object became effectively enabled (message 1026) or not (1027).
  void enabledState(bool on);
  // The object's colours changed (message 1028): the component reads them
  // again.
  void appearanceChanged();
  // Its font or text colour changed (message 1029): the component takes
  // the text description.
  void textSpecChanged(const GDItextSpecStruct& spec);
  // A notice about the current field (0x4D0000 it became it, 0x4E0000 it
  // leaves it): the component's answer.
  bool currentNotice(uint32_t message);
  bool loaded() const;
  bool hasCapture() const;
  const std::string& libraryName() const { return mLibraryName; }
  const std::string& controlName() const { return mControl; }
  int32_t controlId() const { return mCtrlId; }
  tTWEXextLib* library() const { return mLib; }
  tTWEXobj* object() const { return mObj; }
  HWNDstruct* window() const { return mWindow; }

  // The object whose component window a window is, or the window one of
  // its child windows belongs to (null: none).
  static tTWEXextObj* fromWindow(HWNDstruct* window);
  // A call block for an instance's object (null for library messages):
  // the framework's callback tables and the control id.
  static void fillCallBlock(EXTCompInfo& info, tTWEXinst* inst, tTWEXextObj* obj, int32_t compid);
  // The placeholder text of a library and control ("???" for an empty name).
  static std::string placeholderText(const std::string& library, const std::string& control);

  class procAdapter;

 private:
  void makeWindow();
  // A message to the component for one window of its tree.
  intptr_t callFor(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                   tag_EXTParamInfo* params, bool fromFramework, fldval* result);
  // The child windows of parent painted into dc from the bottom up, each
  // clipped to its parent's client area within clip.
  void paintChildren(HWNDstruct* parent, HDCstruct* dc, const qrect& clip);
  // The window of the tree a point of the object falls in (the deepest
  // shown child there, else the component's window), the point made its.
  HWNDstruct* windowAt(int32_t x, int32_t y, qpoint& local) const;
  // The shown windows of the tree whose rectangles reach beyond the
  // component's window, and the one of them at a point of the host's.
  std::vector<HWNDstruct*> overflowing() const;
  HWNDstruct* overflowAtPort(const qpoint& port) const;
  // True when window is the component's window or one of its children.
  bool inTree(HWNDstruct* window) const;
  // A scroll bar of a window of the tree: its rectangle in the host's
  // coordinates and its range (false when the window has no such bar).
  struct barState {
    HWNDstruct* window = nullptr;
    bool vertical = false;
    qrect rect{};
    int32_t min = 0, last = 0, page = 0, pos = 0;
  };
  static bool barOf(HWNDstruct* window, bool vertical, barState& bar);
  // The mouse on the bars of the tree's windows: a press on an arrow or
  // the track scrolls by a line or a page, one on the thumb drags it until
  // the button comes up; true when the bars took the message.
  bool barMouse(uint32_t message, qpoint port);
  // The bars of the tree's shown windows drawn over what they painted.
  void paintBars(HWNDstruct* parent, HDCstruct* dc);
  // The thumb being dragged: its bar, where it started and from where.
  barState mThumb;
  int32_t mThumbFrom = 0, mThumbValue = 0;
  tTWEXobj* mObj;
  tTWEXextLib* mLib = nullptr;
  int32_t mCtrlId = 0;
  std::string mLibraryName, mControl;
  std::unique_ptr<OSwindow> mHost;
  HWNDstruct* mWindow = nullptr;
  std::unique_ptr<procAdapter> mProc;
  bool mConstructed = false;
};

// A callback table of the framework's own: the program's table of a group
// (slots entries) with the given slots taken by the framework, filled the
// first time. The table stays for the process.
EXTcallbacks twexOwnTable(void** table, bool& filled, cbgroup group, int slots,
                          std::initializer_list<std::pair<int, void*>> own);
