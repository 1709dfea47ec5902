// The painting of the report design fields' design area: its paper (the
// paper's own drawing), and the strip of the sections' names and
// connections beside the page (the objects and the section bars are their
// fields' own).

#include <algorithm>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "ide/repdesign.h"
#include "ide/repdesignparts.h"
#include "ide/repsections.h"
#include "platform/fontmetrics.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"
#include "windows/wrrecords.h"

using namespace repdesignparts;

namespace {

// The gap of a name from its bracket.
constexpr int32_t kNameInset = 2;
// The strip, in the design area's colour; the brackets of the current
// section's connections while all show.
constexpr uint32_t kStripColour = kDesignAreaColour, kLitColour = 0x0000FF;
// Where the first bracket runs down the strip, and the step to the next.
constexpr int32_t kBracketStart = 4, kBracketStep = 8;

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

bool tqfRepModClient::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  // The paper draws itself in its own window; until it has one, here.
  if (!mPaper->haswindow()) mPaper->paint(ps->dc, client);
  else theme::fill(ps->dc, client, GDIresolveColor(mSettings.paper ? kDesignAreaColour : kNoPaperColour));
  // The strip last, over what the paper scrolled across under it.
  if (mStrip > mRulerInset) paintstrip(ps->dc, client);
  return true;
}
