// The painting of the report design fields' design area: the paper and
// its bands and labels, and the strip of the current section's
// connections beside the page (the objects and the section bars are their
// fields' own).

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "ide/repdesign.h"
#include "ide/repdesignparts.h"
#include "ide/repsections.h"
#include "library/inherit.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/storedpict.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"
#include "print/pictsvc.h"
#include "print/prihdc.h"
#include "windows/wrrecords.h"

using namespace repdesignparts;

namespace {

// The paper shown, and the area around it or without it; the ink of the
// strip's brackets and names.
constexpr uint32_t kPaperColour = 0xFFFFFF, kNoPaperColour = 0x80000036;
constexpr uint32_t kFrameColour = 0x000000;
// The gap of a name from its frame or line.
constexpr int32_t kNameInset = 2;
// The edges of the page and its margins, the strip beside it, and the
// brackets of the current section's connections while all show.
constexpr uint32_t kPaperEdgeColour = 0x80000034, kLitColour = 0x0000FF;
// The design area around the page, and the strip.
constexpr uint32_t kDesignAreaColour = 0x80000033, kStripColour = kDesignAreaColour;
constexpr uint16_t kDottedPen = 20;
// The band of the selected lines, and the part of a section below its
// print height.
constexpr uint32_t kSelectedLinesColour = 0xFFE6CC, kNotPrintedColour = 0xE7E7E7, kInheritedColour = 0xE7E7E7;
// The labels after the first are shaded, the band past the last hatched.
constexpr uint32_t kLabelBackColour = 0x80000005;
constexpr uint16_t kOtherLabelsPattern = 14, kPastLabelsPattern = 11;
// Where the first bracket runs down the strip, and the step to the next.
constexpr int32_t kBracketStart = 4, kBracketStep = 8;

// Draws with a pen of a colour and pattern selected.
template <typename F>
void penline(HDCstruct* dc, uint32_t colour, uint16_t pattern, F draw) {
  HPENstruct* pen = GDIcreatePen(1, GDIresolveColor(colour), pattern);
  HPENstruct* old = GDIselectObject(dc, pen);
  draw(dc);
  GDIselectObject(dc, old);
  GDIdeleteObject(pen);
}

}  // namespace

std::vector<reppaper::section> tqfRepModClient::stripsections(std::vector<int32_t>& indexes) const {
  std::vector<reppaper::section> sections;
  indexes.clear();
  for (size_t i = 0; i < mObjects.size(); i++) {
    const object& o = mObjects[i];
    if (!o.section || o.marker.sectionType() == REPfmtObjInfo::kPosition) continue;
    sections.push_back(reppaper::section{o.marker.sectionType(), o.recline});
    indexes.push_back(static_cast<int32_t>(i));
  }
  return sections;
}

bool tqfRepModClient::highlighted(int32_t o) const {
  int32_t current = currentsection();
  // A position section counts as the section it lies in.
  if (current >= 0 && mObjects[static_cast<size_t>(current)].marker.sectionType() == REPfmtObjInfo::kPosition)
    current = enclosingsection(current);
  if (current < 0 || o < 0) return false;
  if (o == current) return true;
  std::vector<int32_t> indexes;
  const std::vector<reppaper::section> sections = stripsections(indexes);
  // Joined either way: one's bracket ends at the other.
  const auto partnerof = [&](int32_t object) {
    for (size_t i = 0; i < indexes.size(); i++) {
      if (indexes[i] != object) continue;
      int32_t partner = -1;
      reppaper::connectionend(sections, i, mLastLine, partner);
      return partner >= 0 ? indexes[static_cast<size_t>(partner)] : -1;
    }
    return -1;
  };
  return partnerof(o) == current || partnerof(current) == o;
}

void tqfRepModClient::paintstrip(HDCstruct* dc, const qrect& client) const {
  const qrect strip{client.top, client.left + mRulerInset, client.bottom, client.left + mStrip - 1};
  theme::fill(dc, strip, GDIresolveColor(kStripColour));
  penline(dc, kPaperEdgeColour, 0, [&](HDCstruct* d) {
    GDImoveTo(d, strip.right, strip.top);
    GDIlineTo(d, strip.right, strip.bottom);
  });
  std::vector<int32_t> indexes;
  const std::vector<reppaper::section> sections = stripsections(indexes);
  const bool all = mSettings.secondConnections != 0;
  const int32_t drop = mSettings.narrow ? 0 : kMarkerHeight / 2;
  GDItextSpecStruct spec = textspec();
  GDIstartText(dc, &spec);
  const int32_t fontheight = GDIfontHeight(&spec.font);
  qrect kept{};
  GDIgetClipRect(dc, &kept);
  GDIsetClipRect(dc, &strip);
  int32_t column = strip.left + kBracketStart;
  for (size_t i = 0; i < sections.size(); i++) {
    const object& o = mObjects[static_cast<size_t>(indexes[i])];
    const int32_t top = linetop(sections[i].line);
    int32_t partner = -1;
    const int32_t end = reppaper::connectionend(sections, i, mLastLine, partner);
    const bool lit = highlighted(indexes[i]);
    if (end >= 0 && (all || lit)) {
      // From the strip's edge at the section's line, across to the
      // bracket's column, down to the end of its last line and back.
      const int32_t bottom = linetop(end + 1) - 1 + drop;
      penline(dc, all && lit ? kLitColour : kFrameColour, 0, [&](HDCstruct* d) {
        GDImoveTo(d, strip.right - 1, top + drop);
        GDIlineTo(d, column, top + drop);
        GDIlineTo(d, column, bottom);
        GDIlineTo(d, strip.right - 1, bottom);
      });
      column += kBracketStep;
    }
    if (i == 0) continue;
    // The name of the section above, half way down its body; the last
    // section's name is never reached.
    const object& above = mObjects[static_cast<size_t>(indexes[i - 1])];
    const int32_t abovetop = linetop(sections[i - 1].line);
    const int32_t y = abovetop + (top - abovetop) / 2 - fontheight / 2 + drop;
    GDIsetTextColor(dc, above.inherited() ? inheritedColour()
                                          : GDIresolveColor(all && highlighted(indexes[i - 1]) ? kLitColour : kFrameColour));
    GDIdrawText(dc, column + kNameInset, y, reinterpret_cast<const uchar*>(above.name.data()),
                static_cast<int16_t>(std::min<size_t>(above.name.size(), INT16_MAX)), kJstLeft);
    (void)o;
  }
  GDIsetClipRect(dc, &kept);
  GDIendText(dc, &spec);
}

void tqfRepModClient::fillwith(HDCstruct* dc, const qrect& r, const repfill& fill) {
  if (fill.pattern == kFillNone) return;
  GDIsetBkColor(dc, GDIresolveColor(fill.back));
  GDIsetForeColor(dc, GDIresolveColor(fill.fore));
  // A pattern's ink is the text colour.
  GDIsetTextColor(dc, GDIresolveColor(fill.fore));
  HBRUSHstruct* brush = GDIcreateBrush(fill.pattern);
  GDIfillRect(dc, &r, brush);
  GDIdeleteObject(brush);
}

qrect tqfRepModClient::pagefillrect(const qrect& client) const {
  qrect r = mMarginRect;
  r.bottom = linetop(mLastLine + 1) - 1;
  if (mPageFillMode == kFillPaper && mSettings.paper) return mPage;
  if (!mSettings.paper) r.right = client.right;
  if (mPageFillMode != kFillContent) return r;
  // Between the page's heading section and its footer section.
  std::vector<int32_t> indexes;
  const std::vector<reppaper::section> sections = stripsections(indexes);
  for (size_t i = 0; i < sections.size(); i++) {
    if (sections[i].kind == REPfmtObjInfo::kPageHeading && i + 1 < sections.size())
      r.top = linetop(sections[i + 1].line);
    if (sections[i].kind == REPfmtObjInfo::kPageFooter) r.bottom = linetop(sections[i].line) - 1;
  }
  return r;
}

void tqfRepModClient::paintpagefill(HDCstruct* dc, const qrect& client) const {
  if (mPageFillMode == kNoPageFill) return;
  qrect r = pagefillrect(client);
  if (r.bottom < r.top || r.right < r.left) return;
  if (mPageFill.border.style != 0) {
    WNDborderStruct border = PRIwindowBorder(dc, mPageFill.border);
    WNDpaintBorder(nullptr, dc, &r, &border);
    doInsetBorderRect(nullptr, &r, &border, 0);
  }
  fillwith(dc, r, mPageFill);
}

void tqfRepModClient::paintBackPict(HDCstruct* dc) const {
  const std::vector<uchar>& data = mBackPicture.data;
  qrect bounds{};
  const auto length = static_cast<int32_t>(data.size());
  if (data.empty()) return;
  GDIpictGetBounds(data.data(), length, bounds);
  if (bounds.right < bounds.left || bounds.bottom < bounds.top || (bounds.right == 0 && bounds.bottom == 0)) return;
  // Once over the lines inside the margins; without the paper, on four
  // pages side by side, each a page's usable width.
  qrect area = mMarginRect;
  area.bottom = linetop(mLastLine + 1) - 1;
  const int32_t width = mSettings.paper ? area.right - area.left + 1
                                        : (mPageSize.right - mPageSize.left) - reppaper::topixels(mMargins.left) -
                                              reppaper::topixels(mMargins.right);
  if (area.bottom < area.top || width <= 0) return;
  const int32_t pages = mSettings.paper ? 1 : kHiddenPaperPictures;
  qrect kept{};
  GDIgetClipRect(dc, &kept);
  for (int32_t n = 0; n < pages; n++) {
    qrect r = area;
    r.left += n * (width + 1);
    r.right = r.left + width - 1;
    qrect clip{std::max(r.top, kept.top), std::max(r.left, kept.left), std::min(r.bottom, kept.bottom),
               std::min(r.right, kept.right)};
    if (clip.bottom < clip.top || clip.right < clip.left) continue;
    GDIsetClipRect(dc, &clip);
    drawbackpicture(dc, r, bounds);
  }
  GDIsetClipRect(dc, &kept);
}

void tqfRepModClient::drawbackpicture(HDCstruct* dc, const qrect& r, const qrect& bounds) const {
  const wrprops::tWHBackPicture& p = mBackPicture;
  const uchar* data = p.data.data();
  const auto length = static_cast<int32_t>(p.data.size());
  const auto draw = [&](const qrect& at) { GDIdrawPicture(dc, data, length, 0, &at, false, true); };
  // Its own size at its resolutions.
  const auto across = [](int32_t n, int32_t dpi) { return n * kScreenDpi / (dpi > 0 ? dpi : kScreenDpi); };
  const int32_t w = std::max(1, across(bounds.right - bounds.left + 1, p.hres));
  const int32_t h = std::max(1, across(bounds.bottom - bounds.top + 1, p.vres));
  // The tile bit wins over the scale bit, as on the printed page.
  if (p.mode & kPictureTiled) {
    for (int32_t y = r.top; y <= r.bottom; y += h)
      for (int32_t x = r.left; x <= r.right; x += w) draw(qrect{y, x, y + h - 1, x + w - 1});
    return;
  }
  if (p.mode & kPictureScaled) return draw(r);
  // Aligned as the picture manager aligns pictures (top left without it).
  qrect frame = r;
  if (!printpictures().align(frame, qrect{0, 0, h - 1, w - 1}, p.mode & kPictureAlignment))
    frame = qrect{r.top, r.left, r.top + h - 1, r.left + w - 1};
  const int32_t dh = reppaper::topixels(p.length1), dv = reppaper::topixels(p.length2);
  frame.left += dh, frame.right += dh, frame.top += dv, frame.bottom += dv;
  draw(frame);
}

void tqfRepModClient::paintbands(HDCstruct* dc, const qrect& client) const {
  paintpagefill(dc, client);
  paintBackPict(dc);
  const int32_t right = std::min(mMarginRect.right, client.right);
  std::vector<int32_t> indexes;
  const std::vector<reppaper::section> sections = stripsections(indexes);
  for (size_t i = 0; i < sections.size(); i++) {
    const object& o = mObjects[static_cast<size_t>(indexes[i])];
    const int32_t top = linetop(sections[i].line + 1);
    const int32_t bottom = (i + 1 < sections.size() ? linetop(sections[i + 1].line) : linetop(mLastLine + 1)) - 1;
    if (bottom < top) continue;
    if (o.marker.markerFlags() & repmarker::kFilled) fillwith(dc, qrect{top, mMarginRect.left, bottom, right}, o.marker.fill());
    // Below a print height the section does not print; a position
    // section inside it may take it further.
    bool positioned = false;
    for (const object& p : mObjects)
      positioned = positioned || (p.section && p.marker.sectionType() == REPfmtObjInfo::kPosition &&
                                  p.recline > sections[i].line &&
                                  (i + 1 >= sections.size() || p.recline < sections[i + 1].line));
    const int32_t height = o.marker.printHeight();
    if (height > 0 && !positioned && top + reppaper::topixels(height) <= bottom)
      theme::fill(dc, qrect{top + reppaper::topixels(height), mMarginRect.left, bottom, right},
                  GDIresolveColor(kNotPrintedColour));
  }
  // The superclass's lines lie under a grey band.
  for (int32_t n = 0; n <= mLastLine; n++) {
    if (!inheritedline(n)) continue;
    int32_t last = n;
    while (last < mLastLine && inheritedline(last + 1)) last++;
    if (linetop(last + 1) > linetop(n))
      theme::fill(dc, qrect{linetop(n), mMarginRect.left, linetop(last + 1) - 1, right},
                  GDIresolveColor(kInheritedColour));
    n = last;
  }
  paintlabels(dc, client);
  wrprops::grid g{};
  {
    classholder c(mClass);
    if (c.get() == nullptr) return;
    g = wrprops::getgrid(*c.get());
  }
  if (!g.flags[0] || g.h <= 0) return;
  // A dot at each grid step from the left margin, at the top of each line
  // but marker lines, down to the last marker.
  const int32_t lastmarker = sections.empty() ? 0 : sections.back().line;
  // The dots of the superclass's lines in the colour of inherited items.
  const uint32_t dot = GDIresolveColor(kFrameColour), inheriteddot = inheritedColour();
  for (int32_t n = 0; n <= lastmarker; n++) {
    if (markerline(n)) continue;
    const int32_t y = linetop(n);
    for (int32_t t = 0;; t += g.h) {
      const int32_t x = mMarginRect.left + reppaper::topixels(t);
      if (x > right) break;
      GDIsetPixel(dc, x, y, inheritedline(n) ? inheriteddot : dot);
    }
  }
}

void tqfRepModClient::paintlabels(HDCstruct* dc, const qrect& client) const {
  if (mLabels.count <= 0) return;
  std::vector<int32_t> indexes;
  const std::vector<reppaper::section> sections = stripsections(indexes);
  // The record section's body.
  int32_t top = -1, bottom = -1;
  for (size_t i = 0; i < sections.size(); i++) {
    if (sections[i].kind != REPfmtObjInfo::kRecord) continue;
    top = linetop(sections[i].line + 1);
    bottom = (i + 1 < sections.size() ? linetop(sections[i + 1].line) : linetop(mLastLine + 1)) - 1;
  }
  if (top < 0 || bottom < top) return;
  const int32_t width = reppaper::topixels(mLabels.width);
  const int32_t edge = mSettings.paper ? mPage.right : client.right;
  GDIsetBkColor(dc, GDIresolveColor(kLabelBackColour));
  GDIsetForeColor(dc, GDIresolveColor(kPaperEdgeColour));
  GDIsetTextColor(dc, GDIresolveColor(kPaperEdgeColour));
  const auto hatch = [&](const qrect& r, uint16_t pattern) {
    if (r.right < r.left) return;
    HBRUSHstruct* brush = GDIcreateBrush(pattern);
    GDIfillRect(dc, &r, brush);
    GDIdeleteObject(brush);
  };
  int32_t left = mMarginRect.left;
  for (int32_t n = 0; n < mLabels.count && left <= edge; n++) {
    const int32_t right = std::min(left + width - 1, edge);
    if (n > 0) hatch(qrect{top, left, bottom, right}, kOtherLabelsPattern);
    penline(dc, kPaperEdgeColour, 0, [&](HDCstruct* d) {
      GDImoveTo(d, right, top);
      GDIlineTo(d, right, bottom);
    });
    left = right + 2;
  }
  hatch(qrect{top, left, bottom, edge}, kPastLabelsPattern);
}

bool tqfRepModClient::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  theme::fill(ps->dc, client, GDIresolveColor(mSettings.paper ? kDesignAreaColour : kNoPaperColour));
  if (mSettings.paper) {
    // The page, framed, and its margins dotted.
    theme::fill(ps->dc, mPage, GDIresolveColor(kPaperColour));
    theme::frame(ps->dc, qrect{mPage.top - 1, mPage.left - 1, mPage.bottom + 1, mPage.right + 1},
                 GDIresolveColor(kPaperEdgeColour));
    penline(ps->dc, kPaperEdgeColour, kDottedPen, [&](HDCstruct* dc) {
      const qrect& m = mMarginRect;
      GDImoveTo(dc, m.left, m.top);
      GDIlineTo(dc, m.right, m.top);
      GDIlineTo(dc, m.right, m.bottom);
      GDIlineTo(dc, m.left, m.bottom);
      GDIlineTo(dc, m.left, m.top);
    });
  } else if (mClass.cls != 0) {
    // Page edges a page's usable width apart.
    const int32_t spacing = (mPageSize.right - mPageSize.left) - reppaper::topixels(mMargins.left) -
                            reppaper::topixels(mMargins.right) + 1;
    penline(ps->dc, kPaperEdgeColour, kDottedPen, [&](HDCstruct* dc) {
      for (int32_t x = mMarginRect.left + spacing; spacing > 0 && x <= client.right; x += spacing) {
        GDImoveTo(dc, x, client.top);
        GDIlineTo(dc, x, client.bottom);
      }
    });
  }
  paintbands(ps->dc, client);
  // The selected lines' band across the margins.
  if (const qrect band = getSelectedLinesRect(); band.bottom >= band.top)
    theme::fill(ps->dc, band, GDIresolveColor(kSelectedLinesColour));
  // The frame of the section's body a drag would drop into, inverted.
  for (const qrect& strip : dropframestrips()) GDIinvertRect(ps->dc, &strip);
  // The strip last, over what the paper scrolled across under it.
  if (mStrip > mRulerInset) paintstrip(ps->dc, client);
  return true;
}
