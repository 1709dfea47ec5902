// The report class editor's paper: its margins, labels and page edges,
// and the drawing of the page and what lies on it under the objects.

#include "ide/repmodpaper.h"

#include <algorithm>
#include <functional>
#include <tuple>
#include <utility>
#include <vector>

#include "ide/repdesign.h"
#include "ide/repdesignparts.h"
#include "ide/repsections.h"
#include "library/inherit.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/storedpict.h"
#include "platform/wndtheme.h"
#include "print/pictsvc.h"
#include "print/prihdc.h"
#include "windows/wrrecords.h"

namespace {

// The paper shown, and the area around it or without it.
constexpr uint32_t kPaperColour = 0xFFFFFF;
// The paper's border: a pen a pixel wide, with a shadow of two.
constexpr int16_t kBorderPenShadow = 8;
constexpr int32_t kBorderPenWidth = 1, kBorderShadow = 2;

// r moved by d right and down.
qrect moved(const qrect& r, int32_t d) { return qrect{r.top + d, r.left + d, r.bottom + d, r.right + d}; }
// The margins' frame and the page edges.
constexpr uint16_t kDottedPen = 20;
// The band of the selected lines, and the part of a section below its
// print height.
constexpr uint32_t kSelectedLinesColour = 0xFFE6CC, kNotPrintedColour = 0xE7E7E7, kInheritedColour = 0xE7E7E7;
// The labels after the first are shaded, the band past the last hatched.
constexpr uint32_t kLabelBackColour = 0x80000005;
constexpr uint16_t kOtherLabelsPattern = 14, kPastLabelsPattern = 11;
// The background picture: scaled, tiled, its alignment; its resolution
// when it names none, and the pages it is drawn on without the paper.
constexpr int32_t kPictureScaled = 0x40, kPictureTiled = 0x80, kPictureAlignment = 0x3F;
constexpr int32_t kScreenDpi = 72, kHiddenPaperPictures = 4;

}  // namespace

using namespace repdesignparts;

tqfRepModPaper::tqfRepModPaper(FLDcreateStruct* create, const tqfRepModClient& client, bool showPaper, bool embedded)
    : tqfld(kKind, create), mClient(client), mFlags((showPaper ? kShown : 0) | (embedded ? kEmbedded : 0)) {}

bool tqfRepModPaper::setup(FLDcreateStruct* create) {
  if (create != nullptr) create->rect = moved(create->rect, kSetupOffset);
  return tqfld::setup(create);
}

WNDborderStruct tqfRepModPaper::paperborder(bool shown) {
  if (!shown) return WNDborderStruct{};
  WNDborderPen pen;
  pen.width = kBorderPenWidth;
  pen.colour = kFrameColour;
  return WNDborderStruct{kBorderPenShadow, pen, kBorderShadow, kBorderShadow, kPaperEdgeColour};
}

void tqfRepModPaper::setupwindow(const qrect& place) {
  if (!mClient.haswindow() || place.right < place.left || place.bottom < place.top) return;
  WNDborderStruct border = paperborder(showPaper());
  qrect window = place;
  doInsetBorderRect(nullptr, &window, &border, 1);
  if (!haswindow()) {
    FLDcreateStruct c;
    c.flags = kDesignMode;
    c.rect = window;
    c.rect = moved(c.rect, -kSetupOffset);
    c.border = border;
    c.exstyle = kWSEredrawWhole;
    setup(&c);
    mPlace = place;
    return;
  }
  WNDborderStruct had{};
  WNDgetBorderSpec(hwnd(), &had);
  if (had.style != border.style) WNDsetBorderSpec(hwnd(), &border, 0);
  if (place.top != mPlace.top || place.left != mPlace.left || place.bottom != mPlace.bottom ||
      place.right != mPlace.right || had.style != border.style)
    WNDmoveWindow(hwnd(), window.left, window.top, window.right - window.left + 1, window.bottom - window.top + 1, 1);
  mPlace = place;
  WNDinvalidateRect(hwnd(), nullptr);
}

void tqfRepModPaper::deleteFields() {
  // Children take themselves off the list as they go.
  while (tqfld* child = firstchild()) delete child;
}

void tqfRepModPaper::invalarea(const qrect& r) {
  if (!haswindow()) return;
  qrect own{r.top - mPlace.top, r.left - mPlace.left, r.bottom - mPlace.top, r.right - mPlace.left};
  WNDinvalidateRect(hwnd(), &own);
}

bool tqfRepModPaper::paint(HWNDstruct*, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  // The drawing is in the design area's pixels: the window's top left
  // corner is its place there, and the clip moves with the origin.
  HDCstruct* dc = ps->dc;
  dc->portclip.offset(mPlace.left, mPlace.top);
  GDIsetViewportOrg(dc, mPlace.left, mPlace.top);
  paint(dc, mPlace);
  dc->portclip.offset(-mPlace.left, -mPlace.top);
  GDIsetViewportOrg(dc, 0, 0);
  return true;
}

bool tqfRepModPaper::eraseBackGround(HWNDstruct*, HDCstruct*) { return true; }

uint32_t tqfRepModPaper::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                 unsigned long extra) {
  auto* area = const_cast<tqfRepModClient*>(&mClient);
  if (uint32_t result = 0; repdesignparts::todesigner(area, hwnd, msg, wParam, lParam, extra, result)) return result;
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

void tqfRepModPaper::setShowPaper(bool on) { mFlags = on ? (mFlags | kShown) : (mFlags & ~kShown); }

bool tqfRepModPaper::showPaperEdge(int32_t spacing, bool on) {
  const uint32_t flags = on ? (mFlags | kPageEdges) : (mFlags & ~kPageEdges);
  if (flags == mFlags && spacing == mPageEdgeSpacing) return false;
  mFlags = flags;
  mPageEdgeSpacing = spacing;
  return true;
}

bool tqfRepModPaper::setLabelSize(const reppaper::labels& labels) {
  if (labels.count == mLabels.count && labels.width == mLabels.width) return false;
  mLabels = labels;
  return true;
}

void tqfRepModPaper::fillwith(HDCstruct* dc, const qrect& r, const repfill& fill) {
  if (fill.pattern == kFillNone) return;
  GDIsetBkColor(dc, GDIresolveColor(fill.back));
  GDIsetForeColor(dc, GDIresolveColor(fill.fore));
  // A pattern's ink is the text colour.
  GDIsetTextColor(dc, GDIresolveColor(fill.fore));
  HBRUSHstruct* brush = GDIcreateBrush(fill.pattern);
  GDIfillRect(dc, &r, brush);
  GDIdeleteObject(brush);
}


qrect tqfRepModPaper::calcBorder(const qrect& client) const {
  qrect r = mMarginRect;
  r.bottom = mClient.linetop(mClient.mLastLine + 1) - 1;
  if (mClient.mPageFillMode == tqfRepModClient::kFillPaper && showPaper()) return mClient.mPage;
  if (!showPaper()) r.right = client.right;
  if (mClient.mPageFillMode != tqfRepModClient::kFillContent) return r;
  // Between the page's heading section and its footer section.
  std::vector<int32_t> indexes;
  const std::vector<reppaper::section> sections = mClient.stripsections(indexes);
  for (size_t i = 0; i < sections.size(); i++) {
    if (sections[i].kind == REPfmtObjInfo::kPageHeading && i + 1 < sections.size())
      r.top = mClient.linetop(sections[i + 1].line);
    if (sections[i].kind == REPfmtObjInfo::kPageFooter) r.bottom = mClient.linetop(sections[i].line) - 1;
  }
  return r;
}


void tqfRepModPaper::paintpagefill(HDCstruct* dc, const qrect& client) const {
  if (mClient.mPageFillMode == tqfRepModClient::kNoPageFill) return;
  qrect r = calcBorder(client);
  if (r.bottom < r.top || r.right < r.left) return;
  if (mClient.mPageFill.border.style != 0) {
    WNDborderStruct border = PRIwindowBorder(dc, mClient.mPageFill.border);
    WNDpaintBorder(nullptr, dc, &r, &border);
    doInsetBorderRect(nullptr, &r, &border, 0);
  }
  fillwith(dc, r, mClient.mPageFill);
}


void tqfRepModPaper::paintBackPict(HDCstruct* dc) const {
  const std::vector<uchar>& data = mClient.mBackPicture.data;
  qrect bounds{};
  const auto length = static_cast<int32_t>(data.size());
  if (data.empty()) return;
  GDIpictGetBounds(data.data(), length, bounds);
  if (bounds.right < bounds.left || bounds.bottom < bounds.top || (bounds.right == 0 && bounds.bottom == 0)) return;
  // Once over the lines inside the margins; without the paper, on four
  // pages side by side, each a page's usable width.
  qrect area = mMarginRect;
  area.bottom = mClient.linetop(mClient.mLastLine + 1) - 1;
  const int32_t width = showPaper() ? area.right - area.left + 1
                                        : (mClient.mPageSize.right - mClient.mPageSize.left) - reppaper::topixels(mClient.mMargins.left) -
                                              reppaper::topixels(mClient.mMargins.right);
  if (area.bottom < area.top || width <= 0) return;
  const int32_t pages = showPaper() ? 1 : kHiddenPaperPictures;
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


void tqfRepModPaper::drawbackpicture(HDCstruct* dc, const qrect& r, const qrect& bounds) const {
  const wrprops::tWHBackPicture& p = mClient.mBackPicture;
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


std::pair<int32_t, int32_t> tqfRepModPaper::sectionbody(const std::vector<reppaper::section>& sections,
                                                         size_t i) const {
  const int32_t next = i + 1 < sections.size() ? sections[i + 1].line : mClient.mLastLine + 1;
  return {mClient.linetop(sections[i].line + 1), mClient.linetop(next) - 1};
}

void tqfRepModPaper::eachsectionbody(const sectionvisit& visit) const {
  std::vector<int32_t> indexes;
  const std::vector<reppaper::section> sections = mClient.stripsections(indexes);
  for (size_t i = 0; i < sections.size(); i++) {
    const auto [top, bottom] = sectionbody(sections, i);
    if (bottom >= top) visit(static_cast<size_t>(indexes[i]), sections, i, top, bottom);
  }
}

void tqfRepModPaper::paintBackgrounds(HDCstruct* dc, const qrect& client) const {
  paintpagefill(dc, client);
  const int32_t right = std::min(mMarginRect.right, client.right);
  eachsectionbody([&](size_t object, const std::vector<reppaper::section>&, size_t, int32_t top, int32_t bottom) {
    const tqfRepModClient::object& o = mClient.mObjects[object];
    if (o.marker.markerFlags() & repmarker::kFilled)
      fillwith(dc, qrect{top, mMarginRect.left, bottom, right}, o.marker.fill());
  });
}

void tqfRepModPaper::paintSectionGrayAreas(HDCstruct* dc, const qrect& client) const {
  const int32_t right = std::min(mMarginRect.right, client.right);
  eachsectionbody([&](size_t object, const std::vector<reppaper::section>& sections, size_t i, int32_t top,
                      int32_t bottom) {
    const tqfRepModClient::object& o = mClient.mObjects[object];
    // Below a print height the section does not print; a position
    // section inside it may take it further.
    bool positioned = false;
    for (const tqfRepModClient::object& p : mClient.mObjects)
      positioned = positioned || (p.section && p.marker.sectionType() == REPfmtObjInfo::kPosition &&
                                  p.recline > sections[i].line &&
                                  (i + 1 >= sections.size() || p.recline < sections[i + 1].line));
    const int32_t height = o.marker.printHeight();
    if (height > 0 && !positioned && top + reppaper::topixels(height) <= bottom)
      theme::fill(dc, qrect{top + reppaper::topixels(height), mMarginRect.left, bottom, right},
                  GDIresolveColor(kNotPrintedColour));
  });
  // The superclass's lines lie under a grey band.
  for (int32_t n = 0; n <= mClient.mLastLine; n++) {
    if (!mClient.inheritedline(n)) continue;
    int32_t last = n;
    while (last < mClient.mLastLine && mClient.inheritedline(last + 1)) last++;
    if (mClient.linetop(last + 1) > mClient.linetop(n))
      theme::fill(dc, qrect{mClient.linetop(n), mMarginRect.left, mClient.linetop(last + 1) - 1, right},
                  GDIresolveColor(kInheritedColour));
    n = last;
  }
}

void tqfRepModPaper::paintGrid(HDCstruct* dc, const qrect& client) const {
  // The selected lines' band across the margins.
  if (const qrect band = mClient.getSelectedLinesRect(); band.bottom >= band.top)
    theme::fill(dc, band, GDIresolveColor(kSelectedLinesColour));
  wrprops::grid g{};
  {
    classholder c(mClient.mClass);
    if (c.get() == nullptr) return;
    g = wrprops::getgrid(*c.get());
  }
  if (!g.flags[0] || g.h <= 0) return;
  const int32_t right = std::min(mMarginRect.right, client.right);
  std::vector<int32_t> indexes;
  const std::vector<reppaper::section> sections = mClient.stripsections(indexes);
  // Down to the last marker; the dots of the superclass's lines in the
  // colour of inherited items.
  const int32_t lastmarker = sections.empty() ? 0 : sections.back().line;
  const uint32_t dot = GDIresolveColor(kFrameColour), inheriteddot = tqfld::inheritedColour();
  for (int32_t n = 0; n <= lastmarker; n++) {
    if (mClient.markerline(n)) continue;
    const int32_t y = mClient.linetop(n);
    for (int32_t t = 0;; t += g.h) {
      const int32_t x = mMarginRect.left + reppaper::topixels(t);
      if (x > right) break;
      GDIsetPixel(dc, x, y, mClient.inheritedline(n) ? inheriteddot : dot);
    }
  }
}

void tqfRepModPaper::paintlabels(HDCstruct* dc, const qrect& client) const {
  if (mLabels.count <= 0) return;
  std::vector<int32_t> indexes;
  const std::vector<reppaper::section> sections = mClient.stripsections(indexes);
  // The record section's body.
  int32_t top = -1, bottom = -1;
  for (size_t i = 0; i < sections.size(); i++) {
    if (sections[i].kind != REPfmtObjInfo::kRecord) continue;
    std::tie(top, bottom) = sectionbody(sections, i);
  }
  if (top < 0 || bottom < top) return;
  const int32_t width = reppaper::topixels(mLabels.width);
  const int32_t edge = showPaper() ? mClient.mPage.right : client.right;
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


void tqfRepModPaper::paintPage(HDCstruct* dc, const qrect& client) const {
  theme::fill(dc, client, GDIresolveColor(showPaper() ? kDesignAreaColour : kNoPaperColour));
  if (showPaper()) theme::fill(dc, mClient.mPage, GDIresolveColor(kPaperColour));
}

void tqfRepModPaper::paintmargins(HDCstruct* dc, const qrect& client) const {
  if (showPaper()) {
    // The margins dotted; the window's border frames the page.
    penline(dc, kPaperEdgeColour, kDottedPen, [&](HDCstruct* d) {
      const qrect& m = mMarginRect;
      GDImoveTo(d, m.left, m.top);
      GDIlineTo(d, m.right, m.top);
      GDIlineTo(d, m.right, m.bottom);
      GDIlineTo(d, m.left, m.bottom);
      GDIlineTo(d, m.left, m.top);
    });
    return;
  }
  if (!pageEdges() || mPageEdgeSpacing <= 0) return;
  // Page edges a page's usable width apart.
  penline(dc, kPaperEdgeColour, kDottedPen, [&](HDCstruct* d) {
    for (int32_t x = mMarginRect.left + mPageEdgeSpacing; x <= client.right; x += mPageEdgeSpacing) {
      GDImoveTo(d, x, client.top);
      GDIlineTo(d, x, client.bottom);
    }
  });
}

void tqfRepModPaper::paint(HDCstruct* dc, const qrect& client) const {
  paintPage(dc, client);
  // The grey bands first: the fills lie over them.
  paintSectionGrayAreas(dc, client);
  paintBackPict(dc);
  paintmargins(dc, client);
  paintBackgrounds(dc, client);
  paintGrid(dc, client);
  paintlabels(dc, client);
  // The frame of the section's body a drag would drop into, inverted.
  for (const qrect& strip : mClient.dropframestrips()) GDIinvertRect(dc, &strip);
}
