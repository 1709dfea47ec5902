#pragma once
// Window resources: the program's own dialogs, palettes and panes are laid
// out in window resources, each a tree of controls with properties: the
// description control (the window's rectangle, style and title) and below
// it the fields to make, in depth-first order. WNDresource reads one and
// gives the window's description and then each field's; loadFields turns
// each field description into the creation record of a field of its kind
// and hands it to the field layer's maker.
//
// The stored form (this program's own; everything big-endian, bounds in
// 16 bits with right and bottom exclusive):
//
//   offset  size  meaning
//        0     4  "ZWR1"
//        4     4  top and left of the window's structure (16 bits each)
//        8     -  the description control
//
//   a control:   top, left, bottom, right (4 x 16 bits)
//                property count (16 bits), then each: tag (4 bytes),
//                  length (32 bits), that many bytes
//                sub-control count (16 bits), then each sub-control
//
// Properties: 'ZMTL' the title (UTF-16, big-endian), 'ZMST' the style
// word, 'ZMID' the field id, 'ZMFT' the field type, 'ZMLF', 'ZMTP', 'ZMRT',
// 'ZMBT' explicit sides (style bit 0x8000); each of these but the title
// 4 bytes. A resource is read whole when it is opened and checked against
// its length: one that is cut short, claims more than it holds, nests
// deeper than kMaxNesting, holds more than kMaxControls or gives explicit
// sides beyond 16 bits does not open.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/hwnd.h"

class tqfld;

// The window a resource describes.
struct WNDwindowInfo {
  qrect rect;           // outer rectangle, global coordinates
  uint32_t style = 0;   // the window style word
  std::string title;    // platform set
};

// One field a resource describes.
struct WNDfieldInfo {
  int16_t kind = 0;
  qrect rect;           // the window's client coordinates
  int32_t id = 0;
  uint32_t flags = 0;
  std::string text;     // platform set
};

// Field kinds with a meaning to the reader.
inline constexpr int16_t kResDescription = 3000, kResGroupBox = 2018, kResEndGroup = 2026;
// A group box's window stands this much above its resource's place; the
// fields in it keep theirs, given from the resource's top-left.
inline constexpr int32_t kResGroupRaise = 5;
// Window style word bits the description sets.
inline constexpr uint32_t kWndCloseBox = 0x100, kWndResizable = 0x200, kWndZoomBox = 0x400, kWndTitle = 0x800;
inline constexpr uint32_t kWndCollapseBox = 0x4000;

class WNDresource {
 public:
  static constexpr int32_t kMaxNesting = 32;
  static constexpr int32_t kMaxControls = 4096;

  // Resource resNum of the program's window resources (bundle: a component
  // bundle's folder; empty: the program's); ok tells whether it opened.
  WNDresource(long resNum, unsigned char& ok, long dh, long dv, short value, const std::string& bundle = {});
  // A resource in memory (from a library or a file read by the caller).
  WNDresource(const uint8_t* bytes, size_t length, unsigned char& ok, long dh = 0, long dv = 0, short value = 0);
  ~WNDresource();
  WNDresource(const WNDresource&) = delete;
  WNDresource& operator=(const WNDresource&) = delete;

  void getWindowInfo(WNDwindowInfo& info) const;
  bool getNextField(WNDfieldInfo& info);
  // Makes the fields of the resource under a parent field through the
  // field layer's maker; answers the reader's last answer.
  bool loadFields(tqfld* window, HWNDstruct* parent);
  short value() const { return mValue; }

  // The folder of the program's window resources (DIALOG<n>.zwr files);
  // none opens while it is not set.
  static void setFolder(const std::string& folder);
  static const std::string& folder();
  // The program's own resource folder, "resources" beside the program (the
  // folder its start-up sets); empty when the program's path is too long.
  static std::string besideProgram();

  struct control;

  // The containers the field walk is inside, innermost last: each with the
  // 0-based index of its next sub-control, its type and its place. An empty
  // stack answers null and 0, and takes no index.
  class containerStack {
   public:
    void push(const control* container, size_t index, int16_t type, int32_t x, int32_t y) {
      mNodes.push_back(node{container, index, type, x, y});
    }
    void pop() {
      if (!mNodes.empty()) mNodes.pop_back();
    }
    bool empty() const { return mNodes.empty(); }
    const control* getCurrentControl() const { return mNodes.empty() ? nullptr : mNodes.back().container; }
    size_t getCurrentIndex() const { return mNodes.empty() ? 0 : mNodes.back().next; }
    void setCurrentIndex(size_t index) {
      if (!mNodes.empty()) mNodes.back().next = index;
    }
    int16_t getCurrentType() const { return mNodes.empty() ? 0 : mNodes.back().type; }
    int32_t getX() const { return mNodes.empty() ? 0 : mNodes.back().x; }
    int32_t getY() const { return mNodes.empty() ? 0 : mNodes.back().y; }

   private:
    struct node {
      const control* container;
      size_t next;
      int16_t type;
      int32_t x, y;
    };
    std::vector<node> mNodes;
  };

 private:
  bool parse(const uint8_t* bytes, size_t length);
  // The description of one field control, placed inside the current
  // container.
  void getControlData(const control& c, WNDfieldInfo& info) const;

  std::unique_ptr<control> mRoot;  // the description control
  int16_t mStructTop = 0, mStructLeft = 0;
  containerStack mStack;
  int32_t mDh = 0, mDv = 0;
  short mValue = 0;
};

// What loadFields asks the field layer to make for one description.
struct WNDfieldCreate {
  // The field classes of the kinds.
  enum cls : int16_t {
    kNone, kList, kFontSizeCombo, kFontCombo, kCombo, kPopMenu, kColourTable, kToolbar, kMenuBar, kRuler,
    kColourPalette, kPatternPalette, kLinePalette, kDropList, kStatusBar, kButtonArea, kCheck, kTabStrip, kRadio,
    kUserPush, kPush, kGroupBox, kStatic, kTreeList, kStringGrid, kEdit, kEditMul, kExtComp, kTabPane, kIconArray,
    kDebug, kStub,
  };
  cls fieldclass = kNone;
  int16_t kind = 0;
  int32_t id = 0;
  qrect rect;                  // in the parent's client coordinates
  tqfld* parentField = nullptr;  // the window's field or the open group box
  HWNDstruct* parent = nullptr;
  uint32_t style = kWSfield;
  uint32_t exstyle = 0;
  WNDborderStruct border;
  uint32_t componentid = 0;    // 0: an ordinary field
  uint32_t theme = 0;
  uint32_t flags = 0;          // the description's own
  std::string text;            // platform set
  int32_t help = 0;            // help context id, 0 for none
  bool readonly = false;
  uint32_t floatmode = 0;
  uint32_t options = 0;        // the kind's options (toolbars: their style)
  uint32_t extra = 0;          // toolbars: the options of bits 20 to 23
  int32_t position = 0;        // toolbars and tab panes
  int32_t buttonkind = 0;      // push buttons (user push buttons: their kind)
  int32_t alignment = -1;      // text alignment, -1 unset
  int32_t orientation = 0;     // rulers
  int16_t defaultText = 0;     // 9 OK, 10 Cancel: the localised text when empty
};

// The field layer makes fields for the loader; answers the field made
// (null: none). Installed at start-up by the layer that holds the classes.
class WNDfieldMaker {
 public:
  virtual tqfld* make(const WNDfieldCreate& create) = 0;

 protected:
  ~WNDfieldMaker() = default;
};
WNDfieldMaker* WNDsetFieldMaker(WNDfieldMaker* maker);

// Writes a stored window resource (the program's own resources are made
// with it, and tests and the fuzz seeds).
struct WNDresourceControl {
  qrect bounds;  // right and bottom inclusive
  std::string title;  // UTF-8
  uint32_t style = 0;
  int32_t id = 0;
  int16_t type = 0;
  bool hasSides = false;
  qrect sides;  // the explicit sides, with style bit 0x8000
  std::vector<WNDresourceControl> children;
};
std::vector<uint8_t> WNDwriteResource(const WNDresourceControl& description, int16_t structTop, int16_t structLeft);
