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
#include "fields/fldhelps.h"
#include "ide/farwindow.h"
#include "library/appfile.h"
#include "library/applist.h"
#include "menus/qmenu.h"
#include "core/util/keys.h"
#include "ide/idedialog.h"
#include "ide/toolpaint.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/wndtheme.h"

namespace {

// Several of these numbers are the first of a run and are used with an offset: paint reads
// kResButtons + n for four buttons, kResLogHeadings + k for three columns and kResPaneCaptions + n
// for two tabs. The texts must therefore stay consecutive and in the order of the arrays they are
// paired with.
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
  kResPaneCaptions = 15944,  // the find pane, the library and class pane
  kResLibraries = 20012,
  kResClasses = 20013,
  kResSelectTip = 15890,     // then the deselect button's
  kMenuClassTypes = 15850,
};
constexpr int32_t kMargin = 12, kLabelWidth = 92, kBoxHeight = 22, kButtonWidth = 104, kButtonHeight = 24;
// The tabs of the two panes above them, and where the panes begin.
constexpr int32_t kTabHeight = 22, kTabWidth = 170, kPaneTop = 28;
// The offsets of the log's three columns count from the log's left edge. With that edge at 12 and
// the 6 of padding added in paint, the texts start at 18, 198 and 318.
constexpr int32_t kCheckRow = 22, kHeadingHeight = 20, kLogColumn[] = {0, 180, 300};
constexpr uint32_t kBoxEdge = 0x9A9A9A;

// The rectangles of the layout, in the window's content.
qrect tabrect(int n) { return {4, kMargin + n * (kTabWidth + 4), 4 + kTabHeight, kMargin + n * (kTabWidth + 4) + kTabWidth}; }
qrect findrect() { return {kPaneTop + kMargin, kMargin + kLabelWidth, kPaneTop + kMargin + kBoxHeight, 420}; }
// Sits 32 below the find box, which leaves a gap of 10 between two boxes of height 22: the find
// box covers 40 to 62, this one 72 to 94.
qrect replacerect() {
  return {kPaneTop + kMargin + 32, kMargin + kLabelWidth, kPaneTop + kMargin + 32 + kBoxHeight, 420};
}
// Lays the boxes out in two columns, filled row by row: n / 2 is the row and n % 2 the column. Box
// 3 is in the second row and column, so its top is 28 + 84 + 22 = 134 and its left 12 + 200 = 212.
// The rectangle takes in the label too, so a click on the label counts as one on the box.
qrect checkbox(int n) {
  const int32_t top = kPaneTop + 84 + (n / 2) * kCheckRow, left = kMargin + (n % 2) * 200;
  return {top, left, top + kCheckRow - 4, left + 196};
}
// The buttons stand in one column right of the text boxes, 30 apart: button 0 starts at 40, button
// 3 at 130.
qrect buttonrect(int n) {
  const int32_t top = kPaneTop + kMargin + n * (kButtonHeight + 6);
  return {top, 436, top + kButtonHeight, 436 + kButtonWidth};
}
// Must stay below the last row of option boxes. Six boxes make three rows, the last ending at 174,
// and this line starts at 180; a fourth row would run into it.
constexpr int32_t kSearchedTop = kPaneTop + 152;
constexpr qrect kLog{kPaneTop + 172, kMargin, kPaneTop + 370, 548};
// The library and class pane: the library list at the left, the class list
// at the right with its two buttons (select and deselect the classes of a
// type) in the top right corner of its heading.
constexpr qrect kLibraries{kPaneTop + kMargin, kMargin, kPaneTop + 370, 270};
constexpr qrect kClasses{kPaneTop + kMargin, 282, kPaneTop + 370, 548};
constexpr int32_t kTypeButton = 16;
// The part of a list below its heading. Painting, hit testing and the line rectangles all go
// through it, so a row is clicked where it is drawn.
qrect rowsof(const qrect& list) { return {list.top + kHeadingHeight, list.left, list.bottom, list.right}; }
// The select button stands left of the deselect button: with the class list ending at 548, select
// spans 514 to 529 and deselect 532 to 547. Both lie within the heading's height of 20, so they do
// not cover a row.
qrect typebutton(bool select) {
  const int32_t right = kClasses.right - (select ? 19 : 1);
  return {kClasses.top + 1, right - kTypeButton + 1, kClasses.top + 1 + kTypeButton, right};
}

// The option boxes in their order on the window, with their labels.
struct optionbox {
  short field;
  int32_t label;
};
// An entry's position here is also its position on the window, since paint and fieldat both pass
// the index to checkbox. Reordering the entries moves the boxes without changing what a click on
// one does.
constexpr optionbox kBoxes[] = {{tqfFindAndReplace::kBoxCaseSensitive, kResCaseSensitive},
                                {tqfFindAndReplace::kBoxWholeWord, kResWholeWord},
                                {tqfFindAndReplace::kBoxRegex, kResRegex},
                                {tqfFindAndReplace::kBoxReplaceAtLog, kResReplaceAtLog},
                                {tqfFindAndReplace::kBoxMethodEditor, kResMethodEditor},
                                {tqfFindAndReplace::kBoxSelectedLines, kResSelectedLines}};
constexpr int kBoxCount = static_cast<int>(std::size(kBoxes));
constexpr uint32_t kGreyText = 0x8A8A8A;
// Runs parallel to the button texts from kResButtons on and to the enabled array in paint; the
// three must keep the same order.
constexpr short kButtons[] = {tqfFindAndReplace::kFind, tqfFindAndReplace::kFindAll, tqfFindAndReplace::kReplace,
                              tqfFindAndReplace::kReplaceAll};

// The focus ring is drawn after the frame, around the box that typing goes to.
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

// Gives the field number of the option box or button at the point, or 0 when there is neither. It
// does not look at whether the field is enabled; the caller has to.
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
  for (int n = 0; n < 2; ++n) {
    std::string caption = idedialog::text(kResPaneCaptions + n);
    // Only the part of the caption before the first '~' is shown on the tab.
    if (const size_t tilde = caption.find('~'); tilde != std::string::npos) caption.erase(tilde);
    // Only the second tab can be greyed. tabpane counts from 1 while n counts from 0, hence the n
    // + 1 in the comparison below.
    const bool on = n != 1 || paneenabled();
    dlgdraw::button(dc, tabrect(n), caption, false, tabpane == n + 1);
    if (!on) theme::frame(dc, tabrect(n), kGreyText);
  }
  // The second pane replaces everything below the tabs, so nothing of the first pane may be drawn
  // after this point.
  if (tabpane == 2) {
    paintlibraries(dc);
    return true;
  }
  dlgdraw::text(dc, kMargin, findrect().top + 4, idedialog::text(kResFind));
  entry(dc, findrect(), findbox.text, typingbox == 0);
  dlgdraw::text(dc, kMargin, replacerect().top + 4, idedialog::text(kResReplace));
  entry(dc, replacerect(), replacebox.text, typingbox == 1);
  for (int n = 0; n < kBoxCount; ++n) {
    const qrect r = checkbox(n);
    const short field = kBoxes[n].field;
    // Two boxes depend on the state of the window; the others are drawn active at all times. A
    // greyed box still shows its tick, because the value is taken from boxes whatever the state.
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
  // In the order of kButtons, whose index also picks the rectangle and the text.
  const bool enabled[] = {findEnabled, findAllEnabled, replaceEnabled, replaceAllEnabled};
  for (int n = 0; n < 4; ++n)
    toolpaint::button(dc, buttonrect(n), idedialog::text(kResButtons + n), enabled[n], defaultbutton == kButtons[n]);
  // What is searched, then the log with its headings.
  str255 where;
  // These two counts are filled in by the call but not used here. The local name libraries hides
  // the member list of the same name for the rest of the method.
  int32_t libraries = 0, classes = 0;
  getSearchLocationString(where, libraries, classes, false);
  std::string searched = idedialog::text(kResSearchIn);
  // The location takes the place of the first '$' in the text; a text without one is drawn as it
  // is.
  if (const size_t dollar = searched.find('$'); dollar != std::string::npos)
    searched.replace(dollar, 1, idedialog::platform(where));
  dlgdraw::text(dc, kMargin, kSearchedTop, searched);
  const qrect heading{kLog.top, kLog.left, kLog.top + kHeadingHeight, kLog.right};
  theme::drawListViewHeader(dc, heading);
  for (int k = 0; k < 3; ++k) dlgdraw::text(dc, kLog.left + kLogColumn[k] + 6, heading.top + 3, idedialog::text(kResLogHeadings + k));
  const qrect rows{heading.bottom, kLog.left, kLog.bottom, kLog.right};
  const int32_t count = gFALlogList ? gFALlogList->linecnt() : 0;
  // The list box gets as many empty rows as the log has lines and draws just the background. The
  // cells are written over it below, since each line has three columns.
  dlgdraw::listbox(dc, rows, std::vector<std::string>(static_cast<size_t>(count)), 0, -1, false);
  // Log lines count from 1 and list rows from 0, hence line - 1. The loop stops at the first row
  // that starts below the box, so a long log does not cost a read of every line.
  for (int32_t line = 1; line <= count; ++line) {
    const qrect r = dlgdraw::listrow(rows, line - 1, 0);
    if (r.top >= rows.bottom) break;
    for (short k = 0; k < 3; ++k)
      dlgdraw::text(dc, rows.left + kLogColumn[k] + 6, r.top + 2, cell(line, static_cast<short>(kFALcolWhere + k)));
  }
  return true;
}

// Tests the tabs first, then hands the click to the pane that is showing. A left click that hits
// nothing on the first pane, and any other message, goes on to the base class.
bool tqfFindAndReplace::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg == kWMlButtonDown && point != nullptr) {
    for (int n = 0; n < 2; ++n) {
      if (!dlgdraw::inside(tabrect(n), point->h, point->v)) continue;
      // The library and class pane has nothing to choose while the method
      // editor's method is searched.
      if (n == 0 || paneenabled()) tabpane = n + 1;
      WNDinvalidateRect(hwnd, nullptr);
      return true;
    }
    if (tabpane == 2) {
      // Shift or control extends the selection; without a key object the click is a plain one. The
      // click is used up either way, and the window is redrawn only when clicklibraries reports a
      // hit.
      if (clicklibraries(*point, key && (key->isshift() || key->iscontrol()))) WNDinvalidateRect(hwnd, nullptr);
      return true;
    }
    if (dlgdraw::inside(findrect(), point->h, point->v) || dlgdraw::inside(replacerect(), point->h, point->v)) {
      typingbox = dlgdraw::inside(findrect(), point->h, point->v) ? 0 : 1;
      WNDinvalidateRect(hwnd, nullptr);
      return true;
    }
    const short field = fieldat(*point);
    const bool enabled = (field == kFind && findEnabled) || (field == kFindAll && findAllEnabled) ||
                         (field == kReplace && replaceEnabled) || (field == kReplaceAll && replaceAllEnabled);
    // Option boxes are told from buttons by number: this relies on kBoxCaseSensitive being the
    // lowest box number and on the button numbers lying below it. A box is passed its opposite
    // value, a button no value.
    if (field >= kBoxCaseSensitive) {
      click(field, !boxes[field]);
    } else if (enabled) {
      click(field);
    }
    // A click on a greyed button ends here as well: it does nothing but is not passed on.
    if (field != 0) {
      WNDinvalidateRect(hwnd, nullptr);
      return true;
    }
  }
  return tqwfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

// Edits the text of the box typingbox names, at its end only: there is no insertion point. Control
// combinations and keys without a printable character go to the base class.
bool tqfFindAndReplace::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr || k->iscontrol()) return tqwfld::key(hwnd, msg, k, mayRunMethods);
  FARcomboBox& box = typingbox == 0 ? findbox : replacebox;
  const vchar vk = k->getvchar();
  // With two boxes, 1 - typingbox swaps 0 (find) and 1 (replace), so Tab goes round between them
  // and does not leave the window.
  if (vk == vkTab) {
    typingbox = 1 - typingbox;
  } else if (vk == vkBackspace) {
    if (box.text.len() > 0) box.text.setlen(static_cast<short>(box.text.len() - 1));
  } else if (const uchar c = k->getpchar(); c >= ' ') {
    str255 one;
    one.set(c, kCsetPlatform);
    // The character arrives in the platform's set and the box may hold another, so it is converted
    // before it is appended.
    one.convcset(box.text.cset());
    box.text.concat(one);
  } else {
    return tqwfld::key(hwnd, msg, k, mayRunMethods);
  }
  WNDinvalidateRect(hwnd, nullptr);
  return true;
}

bool tqfFindAndReplace::paneenabled() const { return !boxes[kBoxMethodEditor]; }

// The class list can show the classes of one library at a time, so this gives the selected library
// only when exactly one is selected, and null for none or for several. The pointer leads into
// libraries and is good only until that list changes.
tqfFindAndReplace::libline* tqfFindAndReplace::shownlibrary() {
  libline* shown = nullptr;
  for (libline& l : libraries) {
    if (!l.selected) continue;
    if (shown != nullptr) return nullptr;
    shown = &l;
  }
  return shown;
}

void tqfFindAndReplace::paintlibraries(HDCstruct* dc) {
  // Draws one list with its heading; rows and selected must have the same length. A greyed list
  // shows no selection.
  const auto list = [&](const qrect& box, int32_t heading, const std::vector<std::string>& rows,
                        const std::vector<bool>& selected, bool greyed) {
    const qrect head{box.top, box.left, box.top + kHeadingHeight, box.right};
    theme::drawListViewHeader(dc, head);
    dlgdraw::text(dc, head.left + 6, head.top + 3, idedialog::text(heading));
    const qrect rowsbox = rowsof(box);
    dlgdraw::listbox(dc, rowsbox, std::vector<std::string>(rows.size()), 0, -1, false);
    for (size_t n = 0; n < rows.size(); ++n) {
      const qrect r = dlgdraw::listrow(rowsbox, static_cast<int32_t>(n), 0);
      if (r.top >= rowsbox.bottom) break;
      if (selected[n] && !greyed) theme::fill(dc, r, dlgdraw::kSelection);
      dlgdraw::text(dc, r.left + 6, r.top + 2, rows[n], dlgdraw::kFontSize,
                    greyed ? kGreyText : selected[n] ? 0xFFFFFF : dlgdraw::kText);
    }
  };
  std::vector<std::string> names;
  std::vector<bool> chosen;
  for (const libline& l : libraries) {
    str255 name;
    // A library that is no longer open keeps its row, with an empty name. Leaving it out would
    // shift the rows against libraries, and clicklibraries uses the row as the index.
    if (gIsOpenApp(l.library)) l.library->getappname(name, 0);
    names.push_back(idedialog::platform(name));
    chosen.push_back(l.selected);
  }
  list(kLibraries, kResLibraries, names, chosen, false);
  names.clear();
  chosen.clear();
  const libline* shown = shownlibrary();
  if (shown != nullptr)
    for (const classline& c : shown->classes) {
      str255 name;
      shown->library->getname(c.cls, name);
      names.push_back(idedialog::platform(name));
      chosen.push_back(c.selected);
    }
  list(kClasses, kResClasses, names, chosen, shown == nullptr);
  // The two buttons: select (+) and deselect (-) the classes of a type.
  for (bool select : {true, false}) {
    const qrect b = typebutton(select);
    theme::fill(dc, b, dlgdraw::kListBack);
    theme::frame(dc, b, kBoxEdge);
    const uint32_t ink = shown ? dlgdraw::kText : kGreyText;
    const int32_t mid = (b.top + b.bottom) / 2, centre = (b.left + b.right) / 2;
    theme::line(dc, b.left + 4, mid, b.right - 4, mid, ink);
    if (select) theme::line(dc, centre, b.top + 4, centre, b.bottom - 4, ink);
  }
}

// Returns true when the click hit a button or a row, which makes the caller redraw. The window
// title is set again after a change, as it depends on what is selected.
bool tqfFindAndReplace::clicklibraries(const qpoint& p, bool extend) {
  const auto hit = [&](const qrect& box, size_t count) {
    return dlgdraw::listhit(rowsof(box), static_cast<int32_t>(count), 0, p.h, p.v);
  };
  libline* shown = shownlibrary();
  for (bool select : {true, false}) {
    if (!dlgdraw::inside(typebutton(select), p.h, p.v)) continue;
    // Without a single shown library there are no classes to pick from, so the click is used up
    // without a menu.
    if (shown == nullptr) return true;
    qmenu menu;
    if (!menu.open(kMenuClassTypes, kMenuClassTypes)) return true;
    const qrect b = typebutton(select);
    const int32_t picked = menu.popup(hwnd(), qpoint{b.bottom, b.left});
    menu.close(0, 0);
    // A result of 0 means nothing was picked, and the selection stays as it is.
    if (picked != 0) selectClassesOfType(static_cast<short>(picked), select);
    setWindowTitle();
    return true;
  }
  if (const int32_t n = hit(kLibraries, libraries.size()); n >= 0) {
    const size_t at = static_cast<size_t>(n);
    // An extending click flips this row alone; a plain click selects it and clears all others.
    // Flipping can leave no library or several selected, and the class list is then empty.
    if (extend) libraries[at].selected = !libraries[at].selected;
    else
      for (size_t k = 0; k < libraries.size(); ++k) libraries[k].selected = k == at;
    setWindowTitle();
    return true;
  }
  if (shown != nullptr) {
    if (const int32_t n = hit(kClasses, shown->classes.size()); n >= 0) {
      const size_t at = static_cast<size_t>(n);
      // The flags belong to the library's own class lines, so they are kept while another library
      // is shown.
      if (extend) shown->classes[at].selected = !shown->classes[at].selected;
      else
        for (size_t k = 0; k < shown->classes.size(); ++k) shown->classes[k].selected = k == at;
      setWindowTitle();
      return true;
    }
  }
  return false;
}

// Lines are counted from 1 here, as panes are in tabrectof, while the layout functions count from
// 0.
qrect tqfFindAndReplace::librarylinerect(int32_t line) { return dlgdraw::listrow(rowsof(kLibraries), line - 1, 0); }
qrect tqfFindAndReplace::classlinerect(int32_t line) { return dlgdraw::listrow(rowsof(kClasses), line - 1, 0); }
qrect tqfFindAndReplace::typebuttonrect(bool select) { return typebutton(select); }
qrect tqfFindAndReplace::tabrectof(int32_t pane) { return tabrect(pane - 1); }

// Fills in the tip for the button under the point and returns true, or returns false and leaves
// the tip untouched. The buttons exist on the second pane only, so the first pane is ruled out at
// once.
bool tqfFindAndReplace::typetip(FLDtoolTip& tip) {
  if (tabpane != 2) return false;
  for (bool select : {true, false}) {
    const qrect b = typebutton(select);
    if (!dlgdraw::inside(b, tip.h, tip.v)) continue;
    tip.text.set(idedialog::text(kResSelectTip + (select ? 0 : 1)).c_str(), kCsetPlatform);
    tip.rect = b;
    tip.filled = 1;
    return true;
  }
  return false;
}
