#pragma once
// The paper of the report class editor, a field of the design area with
// a window of its own under the objects: the margins and labels it lays
// the report's lines out in, its page edges, and its drawing (page, page
// fill, background picture, section fills, grey bands, grid and labels).

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "fields/tqfld.h"
#include "ide/reppaper.h"
#include "platform/gdi.h"
#include "platform/screen.h"

class tqfRepModClient;
struct repfill;

class tqfRepModPaper : public tqfld {
 public:
  static constexpr int32_t kKind = 1077;
  // Flags: the paper shown, its page edges drawn, in an embedded editor.
  static constexpr uint32_t kShown = 1, kPageEdges = 4, kEmbedded = 8;

  // Its window stands this far right of and below the design area's
  // corner: setup moves the rectangle it is made at there.
  static constexpr int32_t kSetupOffset = 5;

  // A child of the design area client (first among its children); its
  // window is made by setupwindow once the area has one.
  tqfRepModPaper(FLDcreateStruct* create, const tqfRepModClient& client, bool showPaper, bool embedded);
  bool setup(FLDcreateStruct* create) override;
  // The border of the paper shown: a black pen with a shadow right and
  // below; without the paper, none.
  static WNDborderStruct paperborder(bool shown);
  // The paper's window with its client area over place (the design area's
  // pixels), its border outside it: made when missing, else moved there;
  // the paper then draws itself in it.
  void setupwindow(const qrect& place);
  // Where its window's client area stands in the design area (empty: it
  // has none).
  const qrect& place() const { return mPlace; }
  // Destroys every child of the paper: the report objects' fields.
  void deleteFields();
  // A part of the design area (its pixels) drawn again where the paper
  // shows it.
  void invalarea(const qrect& r);

  // The margins' rectangle (the design area's pixels) the lines start in;
  // with the paper hidden, the paper's whole rectangle.
  void setPaperSizes(const qrect& marginRect) { mMarginRect = marginRect; }
  const qrect& marginRect() const { return mMarginRect; }
  qrect getMarginsClient() const { return mMarginRect; }
  void setShowPaper(bool on);
  bool showPaper() const { return (mFlags & kShown) != 0; }
  bool embedded() const { return (mFlags & kEmbedded) != 0; }
  // Page edges every spacing pixels while the paper is hidden; true when
  // that changed.
  bool showPaperEdge(int32_t spacing, bool on);
  int32_t pageEdgeSpacing() const { return mPageEdgeSpacing; }
  bool pageEdges() const { return (mFlags & kPageEdges) != 0; }
  // The labels across (0: none) and the first one's width in thousandths
  // of an inch; true when they changed.
  bool setLabelSize(const reppaper::labels& labels);
  const reppaper::labels& labels() const { return mLabels; }
  // The type of the object the next click or drag makes (0: none).
  void setNewObjectType(int32_t type) { mNewObjectType = type; }
  int32_t newObjectType() const { return mNewObjectType; }

  // The paper over the design area's client rectangle: the page framed
  // with its margins dotted (or the page edges), the page fill and the
  // background picture, the sections' fills and grey bands, the labels,
  // the grid, and the selected lines' band.
  void paint(HDCstruct* dc, const qrect& client) const;
  // In its own window: drawn in the design area's pixels.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // Its paint covers its window: nothing is erased first.
  bool eraseBackGround(HWNDstruct* hwnd, HDCstruct* dc) override;
  // The mouse and the cursor of its window are the design area's.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;

 private:
  // The page white on the area's colour (without the paper, the area's
  // colour for it); then, over the grey bands and the picture, the
  // margins framed dotted, or the page edges while the paper is hidden.
  void paintPage(HDCstruct* dc, const qrect& client) const;
  void paintmargins(HDCstruct* dc, const qrect& client) const;
  // The class's page fill: its border, then its pattern inside, over the
  // margins, the paper, or the lines between the page's heading and
  // footer sections.
  qrect calcBorder(const qrect& client) const;
  void paintpagefill(HDCstruct* dc, const qrect& client) const;
  // The class's background picture over the page fill: tiled from the top
  // left corner of the lines inside the margins (mode bit 0x80, also with
  // 0x40), scaled to them (0x40), or at its size at its resolutions,
  // aligned by the mode's low bits and moved by its two lengths.
  void paintBackPict(HDCstruct* dc) const;
  void drawbackpicture(HDCstruct* dc, const qrect& r, const qrect& bounds) const;
  // The page fill, then each section's body across the margins in the
  // section's fill; the grey bands: the part of a section below a print
  // height, and the superclass's lines.
  void paintBackgrounds(HDCstruct* dc, const qrect& client) const;
  void paintSectionGrayAreas(HDCstruct* dc, const qrect& client) const;
  // A dot at each grid step from the left margin, at the top of each line
  // but marker lines, while the class shows its grid.
  void paintGrid(HDCstruct* dc, const qrect& client) const;
  // With labels, the record section's body as the labels across: the
  // first as it is, the others shaded, each ended by a line, and the rest
  // of the band to the paper's edge hatched.
  void paintlabels(HDCstruct* dc, const qrect& client) const;
  // The body of section i of the strip's sections: from below its bar to
  // above the next (the report's last line without one); top and bottom.
  std::pair<int32_t, int32_t> sectionbody(const std::vector<reppaper::section>& sections, size_t i) const;
  // Each section's body that has any height, with the index of the
  // section's object, the sections and its index among them.
  using sectionvisit =
      std::function<void(size_t object, const std::vector<reppaper::section>&, size_t, int32_t top, int32_t bottom)>;
  void eachsectionbody(const sectionvisit& visit) const;
  // Fills r with a fill's pattern in its colours (nothing for no pattern).
  static void fillwith(HDCstruct* dc, const qrect& r, const repfill& fill);

  const tqfRepModClient& mClient;
  qrect mPlace{0, 0, -1, -1};
  qrect mMarginRect{};
  reppaper::labels mLabels;
  int32_t mPageEdgeSpacing = 0;
  uint32_t mFlags = 0;
  int32_t mNewObjectType = 0;
};
