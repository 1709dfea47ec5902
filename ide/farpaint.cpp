// The find and replace window's drawing and its clicks: the find and
// replace texts in their boxes, the option boxes, the four action buttons
// (greyed while they cannot run), what is searched, and the log of the
// runs below them. A click on a box or an enabled button is the pane's
// click on that field.

#include <iterator>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/value/fldval.h"
#include "ide/farlog.h"
#include "ide/farwindow.h"
#include "core/util/keys.h"
#include "ide/idedialog.h"
#include "ide/toolpaint.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

enum : int32_t {
  kResFind = 19950,
  kResReplace = 19951,
  kResCaseSensitive = 19952,
  kResWholeWord = 19953,
  kResReplaceAtLog = 19954,
  kResRegex = 19955,
  kResButtons = 19956,  // Find, Find all, Replace, Replace all
  kResLogHeadings = 19960,  // Where, What, Text
  kResSearchIn = 19963,
  kResMethodEditor = 19940,
  kResSelectedLines = 19941,
};
constexpr int32_t kMargin = 12, kLabelWidth = 92, kBoxHeight = 22, kButtonWidth = 104, kButtonHeight = 24;
constexpr int32_t kCheckRow = 22, kHeadingHeight = 20, kLogColumn[] = {0, 180, 300};
constexpr uint32_t kBoxEdge = 0x9A9A9A;

// The rectangles of the layout, in the window's content.
qrect findrect() { return {kMargin, kMargin + kLabelWidth, kMargin + kBoxHeight, 420}; }
qrect replacerect() { return {kMargin + 32, kMargin + kLabelWidth, kMargin + 32 + kBoxHeight, 420}; }
qrect checkbox(int n) {
  const int32_t top = 84 + (n / 2) * kCheckRow, left = kMargin + (n % 2) * 200;
  return {top, left, top + kCheckRow - 4, left + 196};
}
qrect buttonrect(int n) {
  const int32_t top = kMargin + n * (kButtonHeight + 6);
  return {top, 436, top + kButtonHeight, 436 + kButtonWidth};
}
constexpr int32_t kSearchedTop = 152;
constexpr qrect kLog{172, kMargin, 370, 548};

// The option boxes in their order on the window, with their labels.
struct optionbox {
  short field;
  int32_t label;
};
constexpr optionbox kBoxes[] = {{tqfFindAndReplace::kBoxCaseSensitive, kResCaseSensitive},
                                {tqfFindAndReplace::kBoxWholeWord, kResWholeWord},
                                {tqfFindAndReplace::kBoxRegex, kResRegex},
                                {tqfFindAndReplace::kBoxReplaceAtLog, kResReplaceAtLog},
                                {tqfFindAndReplace::kBoxMethodEditor, kResMethodEditor},
                                {tqfFindAndReplace::kBoxSelectedLines, kResSelectedLines}};
constexpr int kBoxCount = static_cast<int>(std::size(kBoxes));
constexpr uint32_t kGreyText = 0x8A8A8A;
constexpr short kButtons[] = {tqfFindAndReplace::kFind, tqfFindAndReplace::kFindAll, tqfFindAndReplace::kReplace,
                              tqfFindAndReplace::kReplaceAll};

void entry(HDCstruct* dc, const qrect& r, const strxxx& text, bool typing) {
  theme::fill(dc, r, dlgdraw::kListBack);
  theme::frame(dc, r, kBoxEdge);
  if (typing) theme::drawFocusRing(dc, r);
  dlgdraw::text(dc, r.left + 4, r.top + 4, idedialog::platform(text));
}

// A log cell without its escapes (icons and positions).
std::string cell(int32_t line, short column) {
  const std::string text = FALcellText(line, column);
  str255 s(static_cast<short>(text.size()), text.data(), kCsetNative);
  return idedialog::platform(s);
}

}  // namespace

short tqfFindAndReplace::fieldat(const qpoint& p) {
  for (int n = 0; n < kBoxCount; ++n)
    if (dlgdraw::inside(checkbox(n), p.h, p.v)) return kBoxes[n].field;
  for (int n = 0; n < 4; ++n)
    if (dlgdraw::inside(buttonrect(n), p.h, p.v)) return kButtons[n];
  return 0;
}

bool tqfFindAndReplace::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  HDCstruct* dc = ps->dc;
  toolpaint::background(hwnd, dc);
  dlgdraw::text(dc, kMargin, findrect().top + 4, idedialog::text(kResFind));
  entry(dc, findrect(), findbox.text, typingbox == 0);
  dlgdraw::text(dc, kMargin, replacerect().top + 4, idedialog::text(kResReplace));
  entry(dc, replacerect(), replacebox.text, typingbox == 1);
  for (int n = 0; n < kBoxCount; ++n) {
    const qrect r = checkbox(n);
    const short field = kBoxes[n].field;
    const bool on = field == kBoxMethodEditor ? methodboxenabled()
                    : field == kBoxSelectedLines ? selectedboxenabled()
                                                 : true;
    theme::button b;
    b.kind = theme::kCheck;
    b.value = boxes[field] ? 1 : 0;
    b.state = on ? theme::kActive : theme::kInactive;
    theme::drawButton(dc, qrect{r.top + 2, r.left, r.top + 2 + theme::kCheckSize, r.left + theme::kCheckSize}, b);
    dlgdraw::text(dc, r.left + theme::kCheckSize + 6, r.top + 2, idedialog::text(kBoxes[n].label), dlgdraw::kFontSize,
                  on ? dlgdraw::kText : kGreyText);
  }
  const bool enabled[] = {findEnabled, findAllEnabled, replaceEnabled, replaceAllEnabled};
  for (int n = 0; n < 4; ++n)
    toolpaint::button(dc, buttonrect(n), idedialog::text(kResButtons + n), enabled[n], defaultbutton == kButtons[n]);
  // What is searched, then the log with its headings.
  str255 where;
  int32_t libraries = 0, classes = 0;
  getSearchLocationString(where, libraries, classes, false);
  std::string searched = idedialog::text(kResSearchIn);
  if (const size_t dollar = searched.find('$'); dollar != std::string::npos)
    searched.replace(dollar, 1, idedialog::platform(where));
  dlgdraw::text(dc, kMargin, kSearchedTop, searched);
  const qrect heading{kLog.top, kLog.left, kLog.top + kHeadingHeight, kLog.right};
  theme::drawListViewHeader(dc, heading);
  for (int k = 0; k < 3; ++k) dlgdraw::text(dc, kLog.left + kLogColumn[k] + 6, heading.top + 3, idedialog::text(kResLogHeadings + k));
  const qrect rows{heading.bottom, kLog.left, kLog.bottom, kLog.right};
  const int32_t count = gFALlogList ? gFALlogList->linecnt() : 0;
  dlgdraw::listbox(dc, rows, std::vector<std::string>(static_cast<size_t>(count)), 0, -1, false);
  for (int32_t line = 1; line <= count; ++line) {
    const qrect r = dlgdraw::listrow(rows, line - 1, 0);
    if (r.top >= rows.bottom) break;
    for (short k = 0; k < 3; ++k)
      dlgdraw::text(dc, rows.left + kLogColumn[k] + 6, r.top + 2, cell(line, static_cast<short>(kFALcolWhere + k)));
  }
  return true;
}

bool tqfFindAndReplace::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonDown && point != nullptr) {
    if (dlgdraw::inside(findrect(), point->h, point->v) || dlgdraw::inside(replacerect(), point->h, point->v)) {
      typingbox = dlgdraw::inside(findrect(), point->h, point->v) ? 0 : 1;
      WNDinvalidateRect(hwnd, nullptr);
      return true;
    }
    const short field = fieldat(*point);
    const bool enabled = (field == kFind && findEnabled) || (field == kFindAll && findAllEnabled) ||
                         (field == kReplace && replaceEnabled) || (field == kReplaceAll && replaceAllEnabled);
    if (field >= kBoxCaseSensitive) {
      click(field, !boxes[field]);
    } else if (enabled) {
      click(field);
    }
    if (field != 0) {
      WNDinvalidateRect(hwnd, nullptr);
      return true;
    }
  }
  return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

bool tqfFindAndReplace::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr || k->iscontrol()) return tqwfld::key(hwnd, msg, k, mayRunMethods);
  FARcomboBox& box = typingbox == 0 ? findbox : replacebox;
  const vchar vk = k->getvchar();
  if (vk == vkTab) {
    typingbox = 1 - typingbox;
  } else if (vk == vkBackspace) {
    if (box.text.len() > 0) box.text.setlen(static_cast<short>(box.text.len() - 1));
  } else if (const uchar c = k->getpchar(); c >= ' ') {
    str255 one;
    one.set(c, kCsetPlatform);
    one.convcset(box.text.cset());
    box.text.concat(one);
  } else {
    return tqwfld::key(hwnd, msg, k, mayRunMethods);
  }
  WNDinvalidateRect(hwnd, nullptr);
  return true;
}
