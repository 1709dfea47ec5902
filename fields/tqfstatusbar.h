#pragma once
// The status bar: a strip of up to 20 panes along the top or bottom of a
// window, each showing the result of a text calculation, optionally as a
// progress bar, framed by an edge and separated by bars. Panes belong to a
// group (left, right or centre) and may stretch to share the free width.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqfld.h"

// Where a status bar belongs: the component id of the place the window
// it is designed in gives its status bar. Until the window layer installs
// its own, every bar belongs at the bottom (kCompStatusBar).
class fldstatusbarview {
 public:
  virtual ~fldstatusbarview() = default;
  virtual uint32_t placeof(tqfld* bar);
};
fldstatusbarview* setfldstatusbarview(fldstatusbarview* view);
fldstatusbarview& fldstatusbars();

class tqfStatusbar : public tqfld {
 public:
  static constexpr int32_t kKind = 1067;
  static constexpr int16_t kMostPanes = 20;
  // Pane flags.
  static constexpr uint32_t kEdge = 0x40000000;
  static constexpr uint32_t kEdgeKindMask = 0x0F;
  // The bevelled edge kinds run 0 to this; a pane without an edge is
  // passed to the content rectangle as kNoEdgeKind.
  static constexpr uint32_t kLastBevel = 2;
  static constexpr uint32_t kNoEdgeKind = 255;
  static constexpr uint32_t kStretchMask = 0x70;
  static constexpr uint32_t kStretch = 0x10;
  static constexpr uint32_t kGroupMask = 0x380;
  static constexpr int kGroupShift = 7;
  static constexpr uint32_t kNewPaneFlags = 0x40000001;
  static constexpr int32_t kNewPaneWidth = 60;

  explicit tqfStatusbar(FLDcreateStruct* create);
  void setDefaults() override;

  // --- the panes ---
  int16_t panecount() const { return static_cast<int16_t>(mPanes.size()); }
  // Makes count panes (-1: one more); new ones get the width and flags.
  void setPaneCount(int16_t count, int32_t width, uint32_t flags);
  // A pane's state back to a new pane's: bar colour, range and value,
  // no icon, left aligned, no progress bar, no text (its flags, width,
  // separator and background stay).
  void initPane(int16_t pane);
  // Whether any pane has an edge.
  bool hasBorders() const;
  // Builds the panes from a description "w{A|B},w,...": each a width
  // (10 when not a number) and flag words.
  void setupFromDescription(const std::string& text);
  bool setPaneFlags(int16_t pane, uint32_t flags);
  int32_t getPaneFlags(int16_t pane) const;  // -1: no pane
  bool setPaneWidth(int16_t pane, int32_t width);
  int32_t getPaneWidth(int16_t pane) const;
  bool setSeparator(int16_t pane, int32_t separator);
  int32_t getSeparator(int16_t pane) const;
  // Takes a pane off, the panes after it moving up; the help pane goes
  // with it, or moves up with the panes after it. False for no pane.
  bool removePane(int16_t pane);

  // The pane's text: a text with calculations in square brackets,
  // evaluated whenever the pane is drawn or read (loc: where).
  bool setText(int16_t pane, const std::string& text, uchar deferRedraw);
  std::string getText(int16_t pane);
  void setlocation(const locptype& loc) { mLoc = loc; }
  bool setTextAlign(int16_t pane, int32_t jst);
  int32_t getTextAlign(int16_t pane) const;
  // Progress bars: a pane shows value within min..max; its text "%"
  // shows the percentage, "$" the value.
  bool setPBar(int16_t pane, uchar on);
  bool isProgressBar(int16_t pane) const;
  bool setPBarMin(int16_t pane, int32_t v);
  bool setPBarMax(int16_t pane, int32_t v);
  int32_t getPBarMin(int16_t pane) const;
  int32_t getPBarMax(int16_t pane) const;
  bool setPBarVal(int16_t pane, int32_t v);
  int32_t getPBarVal(int16_t pane) const;
  // The percentage a progress pane shows (rounded half away from 0,
  // kept within 0 to 100), and the label it draws.
  int32_t percentage(int16_t pane) const;
  std::string progresslabel(int16_t pane);
  void setsegmented(uchar on) { segmentedBar = on; }
  void setHelpMsgPane(int16_t pane);
  int16_t helppane() const { return mHelpPane; }
  // The help pane's text put aside while a help message shows, and put
  // back (drawn at once) when it is over.
  void saveHelpPaneText();
  void restoreHelpPaneText();
  // Whether the pane's text was wider than the pane when last drawn.
  bool textclipped(int16_t pane) const;
  void setPaneTextColour(uint32_t c) { paneTextColour = c; }

  // --- layout ---
  // Pane n's frame within the client rectangle; (-1, -1, -1, -1) for no
  // pane, a pane of no width, or one hidden by the panes before it.
  qrect getPaneFrame(int16_t pane, const qrect& client) const;
  // The pane under a point (0: none).
  int16_t findPane(const qpoint& p, const qrect& client) const;
  // Pane n's content within its frame: inset by 1 for edge kinds 0 to 2
  // (a pane without an edge is passed as 255), its bottom 1 further up.
  qrect getPaneCrect(int16_t pane, const qrect& client, uint32_t edgeKind) const;

  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // The bar never takes the focus.
  void setFlags() override;
  // Design mode: 895 the pane count; 404/896 width, 449/897 edge,
  // 494/898 edge kind, 802 stretch, 810 group of the active pane; 803
  // the help pane.
  bool udAttrib(tqitemref* item, short attribute, short operation, short subItem, valpasstype& params,
                fldval& result) override;
  void setactivepane(int16_t pane) { activePane = pane; }
  int16_t activepane() const { return activePane; }
  // A new text font (1029) makes the bar as wide as its window and its
  // font's height and 11 high. Design mode: a press selects a pane, or
  // on the active pane's edge starts resizing it; the drag sets its
  // width, the release ends it.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // The bar's own border on the side it meets its window: 0 none, 1 one
  // line, 3 and 6 two lines (the window layer asks the bar to size and
  // paint it).
  void edgeStyle(int16_t style);
  int16_t edgestyle() const { return mEdgeStyle; }
  // The code that lets pane 1 be edited in place (0: not); with it a
  // tooltip shows pane 1's text when it is clipped.
  void seteditlink(int32_t code) { editLink = code; }
  int32_t editlink() const { return editLink; }
  // Editing pane 1 in place (a left button release on the bar starts it):
  // only with an edit link, when the owner, asked with kMsgEditPane (the
  // link, kEditAsk), agrees; the owner then opens its editor over pane 1
  // and answers 1. False when editing did not start.
  static constexpr int32_t kMsgEditPane = msgcodes::kMsgClassOwn;
  static constexpr intptr_t kEditAsk = 2;
  bool editText();
  uint32_t panetextcolour() const { return paneTextColour; }
  // The icon tiled across a progress bar pane's filled part (-1 none) and
  // a pane's background colour.
  bool setIconId(int16_t pane, int32_t id, uchar redraw);
  int32_t getIconId(int16_t pane) const;
  bool setBackCol(int16_t pane, uint32_t colour, uchar redraw);
  uint32_t getBackCol(int16_t pane) const;

 private:
  struct pane {
    uint32_t flags = kNewPaneFlags;
    int32_t width = kNewPaneWidth;
    int32_t separator = 0;
    std::string paneText;  // as given
    fldval calc;           // its calculation (empty: the text is shown as it is)
    uint8_t progress = 0;
    uint32_t barColour = 0x80000008;
    int32_t barMin = 0, barMax = 0, barValue = 0;
    int32_t paneAlign = 0;
    uint8_t textClipped = 0;
    int32_t paneIcon = -1;
    uint32_t backColour = 0x8000000F;
  };
  bool valid(int16_t p) const { return p >= 1 && p <= panecount(); }
  // Pane p drawn again at once (with defer only invalidated).
  void drawPane(int16_t p, uchar defer);
  void paintpane(HDCstruct* dc, int16_t p, const qrect& client);
  // The steps of painting a pane: its text (clipped to its area, and
  // noted when cut) or its progress bar.
  void drawPaneText(HDCstruct* dc, int16_t p, const qrect& text);
  void drawProgressBar(HDCstruct* dc, int16_t p, const qrect& r);
  void painticons(HDCstruct* dc, int32_t id, const qrect& bar, const qrect& filled);
  int32_t labelx(int16_t p, const std::string& label, HDCstruct* dc, const qrect& area, const qrect& bar) const;
  void paintdesign(HDCstruct* dc, int16_t p, const qrect& frame, bool edge);
  // The edge of the active pane under x (1 left, 2 right, 0 none).
  uchar edgeat(int32_t x) const;
  void designpress(const qpoint& p);
  // The design's selection notice: a bar not yet selected is selected
  // (the rest of the selection kept); a selected one keeps only the
  // fields beside it selected.
  void designselect();
  void sizepane(const qpoint& p);
  qrect clientrect() const;
  // The left side of the size grip of the bar's window or an ancestor,
  // mapped into `to`'s coordinates; false when none has one.
  bool gripleft(HWNDstruct* to, int32_t& left) const;
  // Pulls r's right side left of the size grip (r in the bar's client
  // coordinates), keeping it right of r's left.
  void adjustRectForSizeGrip(qrect& r) const;
  void fittofont();
  // The own border: its thickness, the side it lies on, and its lines.
  int32_t edgethickness() const;
  bool edgeatbottom() const;
  void sizeedge(qrect& r, bool outset) const;
  void paintedge(HDCstruct* dc, const qrect& r);
  // The kind of the window the bar is in (0 when none).
  int32_t windowkind();
  int16_t mEdgeStyle = 0;
  int32_t editLink = 0;
  std::vector<pane> mPanes;
  int16_t paneGap = 5;
  int16_t marginV = 1;
  int16_t marginH = 3;
  uchar segmentedBar = 0;
  uint32_t paneTextColour = 0;
  int16_t mHelpPane = 0;
  int16_t activePane = 0;
  uchar sizingEdge = 0;
  qpoint lastPoint{0, 0};
  bool mHasSavedHelp = false;
  std::string savedHelpText;
  locptype mLoc;
};
