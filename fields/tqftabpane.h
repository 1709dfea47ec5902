#pragma once
// The tab pane and the page pane: a container whose fields stand on
// panes, one pane shown at a time under one or more rows of tabs (the page
// pane has no tabs: its pages change by notation only). The panes are
// numbered two ways: the pane number counts every pane, the shown-tab
// number only the panes that are not hidden. This holds the panes and
// their records, the tab geometry, the painting, the mouse and keys with
// the tab-selected event (43), the class record (field types 23 and 27)
// and the notation.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/data/qlist.h"
#include "core/iface/locptype.h"
#include "fields/evcodes.h"
#include "fields/tqfld.h"

class crbtype;
class FLDrecordStore;
class tqbobj;
class FLDdragDrop;

// What a pane holds: its fields, made as the pane is shown (loadFields)
// and let go as it is left (saveFields). Several pane records may name the
// same pane object.
class linktabtype;

class TPCpane {
 public:
  virtual ~TPCpane() = default;
  virtual void loadFields() {}
  virtual void saveFields() {}
};

// A pane's record.
struct TPCpaneInfo {
  std::string caption, tooltip, pageName;
  int32_t iconId = 0;
  // The program's own dialogs: the window resource whose fields fill the
  // pane each time it is shown, and the help context its title gives.
  int32_t resourceId = 0;
  std::string helpId;
  int16_t tabWidth = 0, textWidth = 0;
  uchar row = 1;
  uchar tabState = 0;  // 0x01 hidden, 0x02 disabled
  bool hidden() const { return (tabState & 0x01) != 0; }
  bool disabled() const { return (tabState & 0x02) != 0; }
  // What the pane holds (not owned; null: only its fields).
  TPCpane* pane = nullptr;
  // The tab's tip as a text calculation, worked out each time the tip
  // shows (no calculation: the tooltip text is the tip).
  fldval toolTipCalc;
  // The tip's calculation from its text tokenised at loc: false, and no
  // tip, when the text does not tokenise.
  bool setToolTipCalcFromText(const locptype& loc, const std::string& text);
};

class tqfTabPane : public tqfld {
 public:
  static constexpr int32_t kKind = 1053, kPageKind = 1081;
  static constexpr int32_t kFieldType = 23, kPageFieldType = 27;
  static constexpr int16_t kMostPanes = 32;
  static constexpr int32_t kEvTabSelected = ::kEvTabSelected;
  // mTabFlags.
  enum : uint32_t {
    kPosMask = 0x0000000F,
    kPosBottom = 0x00000004,
    kShapeMask = 0x000000F0,
    kShapeTriangle = 0x20,
    kShapeRound = 0x40,
    kShapeTheme = 0x80,
    kIcons = 0x00000100,
    kOneRow = 0x00000200,
    kTakesFocus = 0x00000800,
    kKeepTabColour = 0x00001000,
    kKeepCurColour = 0x00002000,
    kPaneVScroll = 0x02000000,
    kPaneHScroll = 0x04000000,
    kErasingStrip = 0x08000000,
    kIdeStyle = 0x10000000,
  };
  // mPaneState.
  enum : uchar {
    kCentred = 0x01,
    kButtons = 0x02,
    kLeftPressed = 0x04,
    kRightPressed = 0x08,
    kIconsOnly = 0x10,
    kRecalc = 0x20,
    kIsPage = 0x40,
    kTracking = 0x80,
  };
  explicit tqfTabPane(FLDcreateStruct* create, bool pagePane = false);
  ~tqfTabPane() override;
  bool setup(FLDcreateStruct* create) override;
  void setDefaults() override;
  bool isContainer() const override { return true; }
  bool isPage() const { return (mPaneState & kIsPage) != 0; }

  // --- numbering ---
  int16_t panecount() const { return mPaneCount; }
  int16_t curtab() const { return mCurTab; }
  TPCpaneInfo* getTabPane(int16_t n, bool shownOnly);
  int16_t getRealPaneNum(int16_t shown) const;
  int16_t getTabFromRealNum(int16_t n) const;
  int16_t getSimTab(int16_t n) const;
  bool canSelTab(int16_t n) const;
  int16_t getPaneShownCount() const;
  // The pane number of the current tab, 0 for none.
  int16_t currentPane() const { return mCurTab ? getRealPaneNum(mCurTab) : 0; }

  // The panes of a dialog's tab pane from its data text: items apart by
  // ",", each a window resource number, optionally "!" and an icon id;
  // the resource's title gives the caption (before a "!") and the tip
  // (after it). Items naming no resource make no pane. The panes made.
  int16_t setPanesFromText(const std::string& text);

  // --- changing panes ---
  // A new pane record after pane after (0: at the end): its number.
  int16_t insertTabPane(int16_t after);
  void removeTab(int16_t n);
  // Makes shown tab current: the old pane's objects hidden, the new one's
  // shown (only recorded with justRecord).
  void setTabPane(int16_t shown, bool justRecord);
  int32_t setPaneHidden(int16_t n, bool hide);
  int32_t setPaneDisabled(int16_t n, bool disable);
  // The user's choice of a tab: event 43 first; true when it changed.
  bool selectByUser(int16_t shown);
  // Objects on every pane.
  void setAllPanes(tqfld* object, bool on, int16_t homePane);
  bool isAllPanes(const tqfld* object) const;
  // The pane a field stands on (0 none), or with pane it is moved there.
  int16_t paneNumber(tqfld* object) const;
  void movetopane(tqfld* object, int16_t pane);
  void setCaption(int16_t n, const std::string& text);
  void setIcon(int16_t n, int32_t iconId, bool redraw);

  // --- geometry ---
  uint32_t tabflags() const { return mTabFlags; }
  void settabflags(uint32_t f) {
    mTabFlags = f;
    mPaneState |= kRecalc;
  }
  uchar panestate() const { return mPaneState; }
  int16_t rowheight() const { return mRowHeight; }
  uchar rowcount() const { return mRowCount; }
  int16_t firsttab() const { return mFirstTab; }
  // The shown tab under the mouse where the theme tracks it, 0 for none.
  int16_t hottab() const { return mHotTab; }
  int16_t leftedge() const { return mLeftEdge; }
  void doRecalc();
  void recalcTabWidth();
  void recalcTabRows();
  bool centerTabs();
  void initContainRect();
  struct posninfo {
    bool inLastRow = false, firstInRow = false;
  };
  // The shown tab's rectangles; true when the scroll buttons clip it.
  bool getTabRect(int16_t shown, qrect* tab, qrect* text, qrect* icon, qrect* visible, posninfo* posn);
  // 0 the strip, 1 both scroll buttons, 2 the left one, 3 the right one;
  // false for the buttons while they are not shown.
  bool getTabButtonRect(int item, qrect* r);
  const qrect& paneRect() const { return mPaneRect; }
  // The shown tab under a point of the client area, 0 for none.
  int16_t tabAtPoint(const qpoint& p);

  // --- painting and input ---
  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;
  void udVisChanged() override;
  // The design menu's commands: 31900 + n shows pane n, 31990 deletes the
  // current pane, 31991 puts the selected fields on every pane (or takes
  // them all off); false for any other item.
  static constexpr int32_t kCmdSelectPane = 31900, kCmdDeletePane = 31990, kCmdAllPanes = 31991;
  bool designCommand(int32_t item);
  // A drag resting over a tab in a design (dragOver; false: it left):
  // the first other tab it rests on is shown, no further one that drag.
  void setDropTab(const FLDdragDrop& drag, bool dragOver);
  // The question before a pane is deleted (the pane number); none: deleted.
  std::function<bool(int16_t)> confirmDelete;

  // --- the class record and the notation ---
  static tqfTabPane* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc, bool pagePane);
  // A link table applied to the captions and tool tips of row's panes that
  // are calculations: true when one changed (the table may change the
  // class).
  static bool applyLinkTab(const locptype& loc, linktabtype& table, crbtype* row);
  void udSaveField(crbtype* row) override;
  void udSaveChildren(int32_t container, FLDrecordStore& store) override;
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  // The default caption of pane n.
  static std::string defaultCaption(int16_t n);
  int16_t selectingTab() const { return mSelectingTab; }
  uint32_t curtabcolour() const { return mCurTabColor; }
  uint32_t tabcolour() const { return mTabColor; }
  // A child made from its class record: it goes on the pane the record
  // names (the high word of its container column).
  void childFromRecord(tqfld* child, crbtype* record);
  // The background objects inside the pane stand on panes too: one made
  // from its record goes on the pane the record names (the last for a
  // pane beyond the count); the pane of an object (0 for none of the
  // pane's objects), or with pane it is moved there.
  // The object's identifier must be set: the all-panes list names it.
  void bobjFromRecord(tqbobj* object, crbtype* record);
  int16_t paneNumber(const tqbobj* object) const;
  bool movetopane(tqbobj* object, int16_t pane);
  // A background object on every pane keeps its pane as its home, where
  // it stays when taken off; false for an object on no pane.
  bool setAllPanes(tqbobj* object, bool on);
  bool isAllPanes(const tqbobj* object) const;

 private:
  struct allpanes {
    int32_t unique;
    tqfld* object;
    int16_t homePane;
  };
  struct placement {
    int32_t unique;
    tqfld* object;
    int16_t pane;
  };
  // Shows the objects of the current pane (and those on every pane),
  // hides the others.
  void showPaneObjects();
  // A child that leaves the tab pane stands on no pane any more.
  void forgetChild(const tqfld* child);
  // The least size (message 72) holds the fields of every pane, not only
  // the current one's: the largest pane's least width and height, and
  // for a tab pane the room of its tabs.
  void leastSize(WNDminMaxInfo& info);
  // A dialog pane's fields, made from its window resource when it is shown
  // and deleted when it is left (a user's pane keeps its own).
  void loadPaneFields(int16_t pane);
  void savePaneFields(int16_t pane);
  void dropGoneObjects();
  void paintTab(HDCstruct* dc, int16_t shown, bool current);
  void paintFrame(HDCstruct* dc);
  void paintButtons(HDCstruct* dc);
  uint32_t facecolour(uint32_t c) const;
  // The face of a tab under the mouse, from the tabs' colour.
  static uint32_t hotcolour(uint32_t colour);
  // A move over the strip: the enabled tab under it becomes hot (the mouse
  // held while it is), off the tabs none is; false when the move is not
  // the hot tab's.
  bool trackHotTab(HWNDstruct* h, const qpoint& p);
  void dropHotTab();
  bool attribPanes(short attribute, short operation, valpasstype& params, tqitemref* item, fldval& result);
  // The panes as a list of caption, tool tip and icon (with page names,
  // a fourth column); the caller owns it.
  qlist paneList(bool pages) const;
  // 936 (on every pane) and 937 (pane number) of the field parameter 1
  // names: read with one parameter, set with a second.
  int32_t objectOnPanes(short attribute, tqitemref* item, valpasstype& params);
  bool selectPaneNumber(int16_t n);
  // The scroll buttons: the one under a point (0 none), a step of the
  // first shown tab by one (false when it cannot go further), and the
  // repeat while one is held.
  enum : uchar { kButtonLeft = 1, kButtonRight = 2 };
  static constexpr unsigned kRepeatTimer = 1001;
  static constexpr unsigned long kRepeatMs = 1000 * 10 / 60;  // 10 ticks
  uchar buttonAt(const qpoint& p);
  bool stepTabs(uchar button);
  void repeatStep(HWNDstruct* h);

  uint32_t mTabFlags = 0;
  int16_t mSelectingTab = 0;
  qrect mPaneRect{0, 0, -1, -1};
  uint32_t mCurTabColor = 0x80000033u, mTabColor = 0x80000033u, mExtraColor1 = 0, mExtraColor2 = 0;
  int16_t mCurTab = 0, mAttribTab = 0, mPaneCount = 0, mRowHeight = 0, mLeftEdge = 0, mDefLeftEdge = 0,
          mFirstTab = 1, mHotTab = 0;
  std::vector<TPCpaneInfo> mPanes;  // every record, those beyond mPaneCount kept
  uchar mRowCount = 1;
  uchar mPaneState = 0;
  uchar mHeldButton = 0;
  bool mDropSwitched = false;  // a design drag has shown another pane  // the scroll button pressed first while held
  std::vector<allpanes> mAllPanes;
  std::vector<placement> mPlaced;
  std::vector<placement> mResourceFields;  // made by loadPaneFields
  std::vector<int32_t> mAllPaneIdents;
  struct bobjplacement {
    const tqbobj* object;
    int16_t pane;
    bool everyPane;
  };
  // The record of an object inside the pane (null: none), the records of
  // objects gone dropped first.
  bobjplacement* placed(const tqbobj* object);
  std::vector<bobjplacement> mPlacedBobjs;  // only those still inside the pane count  // read from the record, until the objects are made
  locptype mLoc;
};
