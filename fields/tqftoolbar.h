#pragma once
// Toolbars: the bar that holds tool groups. The program's own bars (kind
// 1054: one per screen edge and the floating one) have no window here and
// keep only their display options and flags; a window's toolbar (kind
// 1071, 1083 for the class editor's design bar) is a field of its window
// whose tool groups are its children, laid out left to right in one row.

#include <cstdint>
#include <vector>

#include "fields/tqfld.h"

class tqfToolGroup;
class tqfToolObj;

// Set while a toolbar button tracks a press (the current-field checks
// then leave the capture alone). Main thread only.
extern bool gStyle97Tracking;

class tqfToolbar : public tqfld {
 public:
  static constexpr int32_t kProgramKind = 1054, kWindowKind = 1071, kDesignKind = 1083;
  // Positions: the four edges and the floating container.
  static constexpr int16_t kTop = 0, kBottom = 1, kLeft = 2, kRight = 3, kFloating = 4;
  // Toolbar options in the configuration (group 37, item 1100): a nibble
  // each for the docked program bars (bits 0 to 3), the floating one (4 to
  // 7) and window toolbars (8 to 11); bits 1 to 3 of a nibble are the three
  // options.
  static constexpr int32_t kOptionsItem = 1100;
  static constexpr int32_t kOptionsDefault = 3857;
  // The gap between groups on the bar, and the room before the first.
  static constexpr int32_t kGroupGap = 4, kBarInset = 2;

  // With a creation record, a window toolbar under its parent (set up by
  // the caller); without one, a program toolbar with no window.
  explicit tqfToolbar(FLDcreateStruct* create, int16_t position = kTop, uchar edgeMask = 0, uchar flag = 0);
  ~tqfToolbar() override;

  int16_t position() const { return mPosition; }
  bool isWindowToolbar() const { return kind() == kWindowKind || kind() == kDesignKind; }
  uchar edgeMask() const { return mEdgeMask; }

  // The three display options (show text, large icons, selective text);
  // the third is always off on the left and right bars.
  void setOptions(uchar first, uchar second, uchar third, uchar redraw);
  void getDefaultOptions(uchar& first, uchar& second, uchar& third) const;
  uchar option(int which) const { return which >= 0 && which < 3 ? mOptions[which] : 0; }

  // The flag byte; bit 0 is the constructor's flag, bit 1 (value 2) the
  // one the notation sets.
  uchar flags() const { return mFlags; }
  void setflags(uchar flags) { mFlags = flags; }

  // Marks the bar for repainting (a bar with a window is invalidated); a
  // windowless bar keeps the mark until it is taken.
  void inval();
  using tqfld::inval;
  bool takerepaint() {
    const bool was = mRepaint;
    mRepaint = false;
    return was;
  }

  // The groups on the bar, left to right.
  const std::vector<tqfToolGroup*>& toolgroups() const { return mGroups; }
  // Puts a group (a child field of the bar) in the row before the group
  // before (null, or one not on the bar: at the end) and lays the bar out;
  // false when it is not the bar's child or already on it.
  bool addToolGroup(tqfToolGroup* group, tqfToolGroup* before = nullptr);
  // Takes a group off the bar and deletes it; the groups after it close
  // up. False when it is not on the bar.
  bool removeToolgroup(tqfToolGroup* group);
  // A group that goes takes itself off the bar.
  void removeFromChains(tqfToolGroup* group);
  // The first group of that built-in number (null: none).
  tqfToolGroup* findToolgroup(int16_t number) const;
  // Whether the bar's tools take clicks; groups added later follow it.
  void setEnabled(uchar on);
  uchar enabled() const { return mEnabled; }
  // Places the groups in the row again, each as wide as its tools; a
  // window's toolbar along the top or the bottom then moves the tools
  // that do not fit into its overflow.
  void rebuildToolGroups();

  // A window's toolbar: the tools past its right edge stand in the
  // overflow menu (menu 256) behind an arrows button at that edge; the
  // button is as wide as kArrowsWidth, and an object reaching into it
  // goes too.
  static constexpr int32_t kArrowsWidth = 18;
  static constexpr int32_t kOverflowMenu = 256;
  // The tools in the overflow, in order.
  std::vector<tqfToolObj*> overflowtools() const;
  // The arrows button's place in the bar's client area (empty: none).
  qrect arrowsrect() const;
  // The overflow menu at the arrows button; the tool picked is clicked.
  // False when there is nothing in the overflow.
  bool popupoverflow(const qkey& key, uchar mayRunMethods);

  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  // A window's toolbar whose width changes fits its tools again.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfld::WndProc;
  // The bar never takes the focus.
  void setFlags() override;

 private:
  // Step of rebuildToolGroups: the overflow against the client area.
  void checkOverflow(const qrect& client);

  std::vector<tqfToolGroup*> mGroups;
  int16_t mPosition;
  int16_t mOverflowCount = 0;
  int32_t mLaidWidth = -1;  // the client width the groups were placed in
  uchar mEdgeMask;
  uchar mOptions[3] = {0, 0, 0};
  uchar mFlags;
  uchar mEnabled = 1;
  bool mRepaint = false;
};
