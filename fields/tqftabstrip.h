#pragma once
// The tab strip: a row of slanted tabs, one per text, hanging from a line
// along the field's top edge, the current one drawn raised into the line.
// Clicking another tab makes it current once the tab-change event (43) has
// agreed; the field that owns the strip hears of it. The user class keeps
// its colours, margins and current tab in a property row of its class
// record and its texts as a comma-separated calculation.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqfld.h"

class crbtype;

class tqfTabStrip : public tqfld {
 public:
  static constexpr int32_t kKind = 1047;
  static constexpr int16_t kDefaultMargin = 5;
  static constexpr int16_t kDefaultOverlap = 5;
  static constexpr int16_t slant = 6;
  // The tab texts travel as one text of at most this many characters.
  static constexpr size_t kMostText = 255;
  // The message the owner field gets after a change (lParam the tab).
  static constexpr int32_t kMsgTabChanged = 1034;

  explicit tqfTabStrip(FLDcreateStruct* create);
  void setDefaults() override;

  int32_t tabcount() const { return static_cast<int32_t>(mTabs.size()); }
  const std::string& tabtext(int32_t n) const { return mTabs[static_cast<size_t>(n - 1)]; }
  int32_t getCurrentTab() const { return mCurrent; }
  // A number above the count, or the current tab, changes nothing.
  void setCurrentTab(int32_t n);
  // Makes tab n current after event 43 agreed: 1 changed, 0 refused.
  int32_t changeCurrentTab(int32_t n);
  void addTab(const std::string& text, uchar redraw);
  bool removeTab(int32_t n);
  // Every tab from a comma-separated text (platform set); keepCurrent
  // keeps the current number when it still names a tab, else makes tab 1
  // current through event 43.
  void setupTabsFromString(const std::string& text, uchar keepCurrent);
  std::string getAllTabsAsText() const;
  // Tab n's span (client coordinates; top and bottom the client's) and
  // its text width; with no tabs the rectangle is empty and the answer 0.
  int32_t getTabRect(int32_t n, qrect* rect);

  int16_t leftmargin() const { return mLeftMargin; }
  int16_t overlap() const { return tabOverlap; }
  bool showedge() const { return showEdge != 0; }
  void setowner(tqfld* owner) { ownerField = owner; }

  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  void setFlags() override;
  // The tip of the tab under the point: the tips are the tooltip's
  // result cut at single commas (",," stands for a comma).
  static std::vector<std::string> splittips(const std::string& text);
  // A tooltip request (1035, question 1) over the tab row gets the tip of
  // the tab under the point, placed over that tab; elsewhere none.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;

 protected:
  // The current tab without event 43 (a stored or restored number).
  void setcurrentquiet(int32_t n) { mCurrent = n; }
  uchar mMayRun = 1;
  uchar showEdge = 1;
  uchar spareFlag = 1;
  int16_t mLeftMargin = kDefaultMargin;
  int16_t tabOverlap = kDefaultOverlap;
  uint32_t selectedFillColour = kColourDefault;
  uint32_t unselectedFillColour = kColourDefault;
  uint32_t selectedTextColour = kColourDefault;
  uint32_t unselectedTextColour = kColourDefault;

 private:
  // The painting steps: the edge along the top, then the tabs (the
  // current one last), each tab alone.
  void paintEdge(HDCstruct* dc, const qrect& client);
  void paintTabs(HDCstruct* dc, const qrect& client);
  void paintTab(HDCstruct* dc, int32_t n, bool selected, const qrect& client, int32_t lineHeight);
  int32_t textwidth(HDCstruct* dc, int32_t n);
  // getTabRect with a context whose text settings are the field's.
  int32_t tabspan(HDCstruct* dc, int32_t n, qrect* rect);
  std::vector<std::string> mTabs;
  int32_t mCurrent = 0;
  tqfld* ownerField = nullptr;
};

class tqfUTabStrip : public tqfTabStrip {
 public:
  static constexpr int32_t kType = 18;

  explicit tqfUTabStrip(FLDcreateStruct* create);
  // The property row of column 3, the texts of column 11 evaluated at loc.
  static tqfUTabStrip* makefld(crbtype* row, FLDcreateStruct& create, const locptype& loc);
  // The field base's columns, then the field's own.
  void udSaveField(crbtype* row) override;
  // The field's own columns only (a class record's attribute change leaves
  // the others as they are).
  void saveowncolumns(crbtype* row);
  void udVisChanged() override;
  // 831 the texts, 832 to 835 the colours, 836 the edge, 837 the spare
  // flag, 838 the overlap, 839 the margin, 864 the current tab.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;

 private:
  locptype mLoc;
};
