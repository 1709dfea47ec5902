#pragma once
// Tool groups: the field a toolbar shows for one instance of a toolbar
// class, holding its tools in a row: tool buttons (push buttons whose
// completed press is the tool's click) and other fields (drop lists, combo
// boxes) standing as tools. A click on a tool raises the click event for
// the group with the tool's method and ident swapped in while it runs, so
// that the group's event method hears which tool it was; the tools' tips
// show under their tools by the tool group tips option. Radio tools stand
// in runs (radio groups) of which one is selected; pickers show a sample
// of their colour, line style or pattern.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/tqcfld.h"
#include "fields/tqfpush.h"
#include "fields/tqwfld.h"

class appinst;
class tqfToolbar;
class tqfToolGroup;
class tqfToolRadioGroup;
class tqiToolgroupinst;
struct FLDtoolTip;

// One tool of a tool group: its ident in the toolbar class (16-bit), the
// field that shows it (owned by the field tree, a child of the group), the
// method its click runs (0: none), its tip text and its selected state.
class tqfToolObj {
 public:
  tqfToolObj(tqfToolGroup* group, int16_t ident, tqfld* field, int32_t method, std::string tip);

  int16_t ident() const { return mIdent; }
  // The tool's field while it is there (null once it went).
  tqfld* field() const { return live() ? mField : nullptr; }
  tqfToolGroup* group() const { return mGroup; }
  int32_t method() const { return mMethod; }
  const std::string& tooltip() const { return mTip; }
  void settooltip(std::string tip) { mTip = std::move(tip); }
  // The tool's rectangle in the group's client coordinates.
  qrect getRect() const;
  bool selected() const { return mSelected != 0; }
  void setSelected(uchar on);
  // Whether the tool itself takes clicks (its field is active while the
  // tool and its group are enabled).
  bool isEnabled() const { return mEnabled != 0; }
  void setEnabled(uchar on);
  // The radio group of a radio tool (null: the tool is no radio).
  tqfToolRadioGroup* radioGroup() const { return mRadioGroup; }
  void setRadioGroup(tqfToolRadioGroup* radios) { mRadioGroup = radios; }
  // Redraws the tool.
  void inval();
  // Whether the tool stands in its bar's overflow menu (its field hidden)
  // rather than on the bar; moving it there or back.
  bool isOverflow() const { return mOverflow != 0; }
  void setIsOverflow(uchar on);

  // The tool clicked last (null: none, or it went); main thread only.
  static tqfToolObj* smClickedObject;

 private:
  bool live() const;

  tqfToolGroup* mGroup;
  int16_t mIdent;
  tqfld* mField;
  int32_t mUnique;
  int32_t mMethod;
  std::string mTip;
  tqfToolRadioGroup* mRadioGroup = nullptr;
  uchar mSelected = 0;
  uchar mEnabled = 1;
  uchar mOverflow = 0;
};

// A run of radio tools next to each other in a group, one of them
// selected; it takes the ident of its first radio.
class tqfToolRadioGroup {
 public:
  explicit tqfToolRadioGroup(int16_t ident) : mIdent(ident) {}
  int16_t ident() const { return mIdent; }
  // The radios, in order.
  const std::vector<tqfToolObj*>& radios() const { return mRadios; }
  short nosOfObjs() const { return static_cast<short>(mRadios.size()); }
  void add(tqfToolObj* radio);
  // Takes a radio out; the selection goes with it.
  void remove(tqfToolObj* radio);
  tqfToolObj* getToolControl(int16_t ident) const;
  tqfToolObj* selected() const { return mSelected; }
  // The old radio shows unselected, the new one selected.
  void setSelected(tqfToolObj* radio);
  // Nothing when no radio has the ident.
  void setSelected(int16_t ident);

 private:
  int16_t mIdent;
  std::vector<tqfToolObj*> mRadios;
  tqfToolObj* mSelected = nullptr;
};

// A tool button: a push button with the tool-bar toggle background, sunk
// while pressed or selected.
class tqfToolButt : public tqfPush {
 public:
  static constexpr int32_t kToolStyle = 21;
  explicit tqfToolButt(FLDcreateStruct* create);

  // The completed press clicks the tool in its group.
  void buttNotify(const qkey& key, uchar mayRunMethods) override;
  // The tip request (1035) answers with the tool's tip under the tool. A
  // group that holds its tools' presses has them, and the drags over the
  // tool look to it.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfPush::WndProc;

  tqfToolObj* tool() const;

  // A press holds gStyle97Tracking until it ends.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;

 protected:
  bool drawpressed() const override;
};

// A picker: a tool button showing a sample of its value, a colour (kind
// 11), a line style (12) or a pattern (13).
class tqfToolPicker : public tqfToolButt {
 public:
  static constexpr int16_t kColour = 11, kLineStyle = 12, kPattern = 13;
  // The sample's box, centred on the button.
  static constexpr int32_t kSampleSize = 15;
  // The values that show the cross: no colour, no pattern (no line is the
  // line style of no pen).
  static constexpr uint32_t kNoColour = 0x80000031, kNoPattern = 15;

  tqfToolPicker(FLDcreateStruct* create, int16_t pickerKind, uint32_t value);

  int16_t pickerKind() const { return mKind; }
  uint32_t value() const { return mValue; }
  // Redraws the sample when the value changed.
  void setValue(uint32_t value);

  // Paints the sample of a value of a picker kind in box: a frame, then
  // the colour, the line or the pattern (the cross for none), greyed when
  // inactive.
  static void paintSample(HDCstruct* dc, int16_t kind, qrect box, uint32_t value, uchar inactive);

  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;

 private:
  int16_t mKind;
  uint32_t mValue;
};

class tqfToolGroup : public tqwfld {
 public:
  static constexpr int32_t kKind = kToolGroupKind;  // 1055
  static constexpr int32_t kDesignKind = kDesignToolGroupKind;
  // The toolbars a tool group stands on.
  static constexpr int32_t kToolbarKind = 1071, kToolbarKind2 = 1083;
  // The row: the grip at the left, the gap between tools and the margin
  // above and below them.
  static constexpr int32_t kGripWidth = 6, kToolGap = 2, kToolMargin = 2;
  // Where a tool's tip shows: its top left below the tool.
  static constexpr int16_t kTipBelow = 0;

  // Linked under the record's parent (null: standing alone). The design
  // variant (1068) is the group as the class editor shows it: its tools
  // take no clicks.
  explicit tqfToolGroup(FLDcreateStruct* create, uchar design = 0);
  ~tqfToolGroup() override;

  // The bar the group stands on (null: none); the bar sets it.
  tqfToolbar* toolbar() const { return mBar; }
  void setToolbar(tqfToolbar* bar) { mBar = bar; }
  // The number of a built-in group of the program (0: a class's group).
  int16_t builtinNumber() const { return mBuiltin; }
  void setBuiltinNumber(int16_t number) { mBuiltin = number; }
  // The group's width on its bar: the grip and its tools.
  int32_t getTotalWidth() const;

  // The instance of the toolbar class the group shows (null: none; not
  // owned).
  appinst* instance() const { return mInstance; }
  void setinstance(appinst* inst) { mInstance = inst; }

  // The current tool and its method: set while the click event of a tool
  // runs (0 otherwise).
  int16_t currentTool() const { return mCurTool; }
  int32_t currentMethod() const { return mCurMethod; }
  void setcurrent(int32_t method, int16_t tool) { mCurMethod = method, mCurTool = tool; }

  // Whether the tools take clicks and keys: their fields are made active
  // or inactive (a window in design shows its toolbar's groups disabled).
  void setEnabled(uchar on);
  uchar enabled() const { return mEnabled; }

  // The rectangle (group client coordinates) the next tool of width w
  // takes in the row.
  qrect nextrect(int32_t width) const;
  // Adds a tool button of width w at the end of the row; null when its
  // field cannot be made or the ident is taken.
  tqfToolButt* addButton(int16_t ident, const std::string& text, int32_t width, int32_t method,
                         const std::string& tip);
  // Adds a radio tool: it joins the run of radios the row ends with, or
  // starts a radio group of its own; the first radio of a run is
  // selected.
  tqfToolButt* addRadio(int16_t ident, const std::string& text, int32_t width, int32_t method,
                        const std::string& tip);
  // Adds a picker of a kind with its first value.
  tqfToolPicker* addPicker(int16_t ident, int16_t pickerKind, uint32_t value, int32_t width, int32_t method,
                           const std::string& tip);
  // Makes a field already set up under the group (at nextrect) a tool at
  // the end of the row; false when the ident is taken or the field is not
  // the group's child.
  bool addTool(int16_t ident, tqfld* field, int32_t method, const std::string& tip);
  // Removes a tool and its field; the tools after it move left. False
  // when there is none of that ident.
  bool removeToolObj(int16_t ident);
  // The tool of an ident (null: none); with visibleOnly only one whose
  // field shows.
  tqfToolObj* getToolControlFromId(int16_t ident, uchar visibleOnly) const;
  // The tool whose rectangle holds a point of the group's client area
  // (null: none), its ident in ident.
  tqfToolObj* getEveryToolControlFromPt(const qpoint& point, int16_t* ident = nullptr) const;
  // The tool of a field of the group (the field itself or one inside it).
  tqfToolObj* toolOfField(const tqfld* field) const;
  const std::vector<std::unique_ptr<tqfToolObj>>& tools() const { return mTools; }
  // Where a tool's tip goes: the tool's rectangle, the tip's anchor point
  // (both in the group's client coordinates) and its placement code.
  void getToolTipRectPtAndAlign(const tqfToolObj* tool, qrect& rect, qpoint& point, int16_t& align) const;
  // Fills a tip request (1035) of a field's window hwnd with the place of
  // a tool's tip: the tool's rectangle and the anchor point mapped into
  // that window; the request is marked filled.
  void placetip(const tqfToolObj* tool, HWNDstruct* hwnd, FLDtoolTip& tip) const;
  // A field of a tool group filled a tip request asked at a point of its
  // window: the tip goes under the group's tool at that point.
  static void placefieldtip(const tqfld* field, HWNDstruct* hwnd, const qpoint& asked, FLDtoolTip& tip);

  // A tool was clicked: it becomes the clicked object (a radio is
  // selected; the selected one does not react) and its event runs.
  // Nothing in design.
  void toolclicked(tqfToolObj* tool, const qkey& key, uchar mayRunMethods);
  // The event of a clicked tool: the click event (5) for the group with
  // the tool's method and ident swapped in while it runs; nothing for a
  // tool without a method. A group of a toolbar instance sends it to the
  // instance instead.
  virtual void doEvent(tqfToolObj* tool, const qkey& key, uchar mayRunMethods);
  // Whether the group itself takes the presses on its tools, and the drags
  // over them (a group dragged along its bar in a class editor); its tools
  // then pass them on to it.
  virtual bool holdsToolPresses() const { return false; }
  // Whether a field event is a press (code 10) on the catalog button: tool
  // 6 of the program's view group (built-in group 19115).
  static bool isCatalogButtonDown(const tqcFld* event);
  static constexpr int16_t kViewGroup = 19115, kCatalogButton = 6;

  // The notation of the group and of its tools: the item of the group's
  // toolbar instance, and for a tool (the group's current tool, or the
  // tool a field stands as) that tool's item under it. With a point, the
  // tool under it names whichever field is asked for, and a point on no
  // tool gives the instance's item. Null without an instance.
  tqitemref* makeNotation(const locptype& loc, tqfld* field, const qpoint* screen = nullptr) override;

  // The field the group's fields pass their mouse moves on to: the toolbar
  // it stands on, else the group itself.
  tqfld* toolbarfield();
  // A field inside the group passes a mouse move on to the toolbar field
  // (the point mapped into its window); the toolbar's answer.
  static bool passmove(tqfld* from, HWNDstruct* hwnd, qkey* key, qpoint* point, uchar mayRunMethods);
  // The group of a field that stands in one (as its class host), else
  // null.
  static tqfToolGroup* of(const tqfld* field);

  // The grip and the row's background.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // The fields inside a tool group take no tab.
  tqfld* needsTab(uchar descend, uchar listOrder, uchar unused) override;

 private:
  // Moves the tools into their places in the row, in order.
  void layout();
  // Makes a tool button field of a kind (a button or a picker) as the next
  // tool of the row; null when the ident is taken or it cannot be set up.
  template <class button, class... extra>
  button* makebutton(int16_t ident, const std::string& text, int32_t width, int32_t method, const std::string& tip,
                     extra... args);
  // The tools changed: the bar lays its groups out again.
  void resized();

  std::vector<std::unique_ptr<tqfToolObj>> mTools;
  std::vector<std::unique_ptr<tqfToolRadioGroup>> mRadioGroups;
  tqfToolbar* mBar = nullptr;
  appinst* mInstance = nullptr;
  int16_t mBuiltin = 0;
  uchar mEnabled = 1;
  int32_t mCurMethod = 0;
  int16_t mCurTool = 0;
};

// The click event of a tool: the field event for its group carrying the
// tool's method and ident, swapped into the group while the event runs
// and swapped back after it (when the group is still there).
class tqcFldTool : public tqcFld {
 public:
  tqcFldTool(tqfToolGroup* group, const qkey* key, int32_t method, int16_t tool);
  // Runs the event with the swap; deletes it.
  void exec() override;
  // A copy runs without the swap.
  tqcmd* dup() const override;
  // Sends the event with the swap; 0 or the framework's error.
  int16_t execute();

  int32_t savedMethod;
  int16_t savedTool;
  uchar swap = 1;

 private:
  int32_t mGroupUnique;
};
