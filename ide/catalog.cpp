// The catalog window: its tabs, group and item lists from the grouped
// texts and the classes of the open libraries, and the names it sends to
// the entry field behind it.

#include "ide/catalog.h"
#include "ide/idedialog.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <memory>
#include <strings.h>

#include "core/data/finfotype.h"
#include "core/data/rdeftype.h"
#include "core/text/machine.h"
#include "core/util/keys.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/util/config.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "engine/calc/cecheck.h"
#include "engine/calc/names.h"
#include "engine/method/instfmt.h"
#include "engine/notation/rootsvc.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldtipmsg.h"
#include "fields/tqfedit.h"
#include "ide/classbrowser.h"
#include "ide/fnmgroups.h"
#include "ide/idetips.h"
#include "ide/methedit.h"
#include "ide/notationdrag.h"
#include "ide/optclick.h"
#include "ide/tqfvlist.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "library/filefmt.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "sql/schemafmt.h"
#include "windows/ownwindow.h"

namespace {

constexpr CFGgroup kCatalogSettings = static_cast<CFGgroup>(7);
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
// The edges run top, left, bottom, right and both ends count, so the first window is 380 high (120
// to 499) and 640 wide (300 to 939).
constexpr qrect kDefaultRect{120, 300, 120 + 379, 300 + 639};
constexpr int32_t kStatusHeight = 22, kGroupWidth = 170;
// The settings' items: the group list's width and the tabs shown (bit n
// for tab n; all at first).
constexpr int32_t kCfgGroupWidth = 1000, kCfgVisibleTabs = 1003;
// The value -1 sets every bit. The mask 0x1FE covers bits 1 to 8; bit 0 is left out because tabs
// are numbered from 1.
constexpr int32_t kAllTabs = -1, kTabBits = 0x1FE;
// The window's menu: save the settings, then a line per tab.
constexpr int32_t kCatalogMenu = 21012, kResSaveSettings = 18939;
// The tabs' captions (21031 on, each cut before its "~") and the title.
constexpr int32_t kResTabCaptions = 21031, kResTitle = 18936;





// The variables tab's groups: their kind, caption and variable kind.
struct vargroup {
  // The kind marks a group as one of variables: setgroup finds its row here again by it, and a
  // group of kind 0 is a class or a numbered group instead.
  int32_t kind;
  int32_t caption;
  int32_t varkind;
  bool parameters;
};
// The rows stand in the order the group list shows them. Local variables and parameters share one
// variable kind, because both come from the same definition; the last member tells loadVariables
// which half to keep.
constexpr vargroup kVarGroups[] = {
    {tqfCatalog::kGroupTaskVars, 21010, kDmrTaskVars, false},
    {tqfCatalog::kGroupClassVars, 21011, kDmrClassVars, false},
    {tqfCatalog::kGroupInstVars, 21014, kDmrInstVars, false},
    {tqfCatalog::kGroupLocalVars, 21012, kDmrLocalVars, false},
    {tqfCatalog::kGroupParameters, 21015, kDmrLocalVars, true},
    {tqfCatalog::kGroupEventParms, 21016, kDmrEventParms, false},
};
// How many superclasses beyond the class give their variables.
constexpr int32_t kMostSuperLevels = 9;
// The windows the catalog looks through for its context: itself, the
// property inspector and the component store.
constexpr int32_t kInspectorKind = 63, kComponentStoreKind = 1600;

// The hash variables' definition, by its file number.
constexpr int32_t kHashVariables = 100;

// Where a list box's text starts in its row.
constexpr int32_t kListTextInset = 4;
// A field's drag mode that drags its data.
constexpr uchar kDragModeData = 1;

// The data type of a definition's field n.
ffttype fieldtypeof(rdeftype* def, short n) {
  finfotype info;
  def->getfinfo(n, info);
  return info.type;
}

// The item list: a line dragged out of it carries the item's name and
// the kind of field its drop on a design makes.
// A list's context menu request: the line under the click (from the
// keys, the current line, the menu below it) asked of the catalog.
int32_t listmenu(tqfExplist* list, FLDcontextMenuRequest& request, bool groups) {
  auto* catalog = dynamic_cast<tqfCatalog*>(list->getWField());
  if (catalog == nullptr) return kCtxAskParent;
  // A point of -1, -1 stands for a request made from the keyboard, which has no click to look
  // under.
  const bool fromKeys = request.point.h == -1 && request.point.v == -1;
  int32_t line = fromKeys ? list->current() : 0;
  qpoint at = request.point;
  for (int32_t n = list->firstshown(); !fromKeys && n <= static_cast<int32_t>(list->lines().size()); ++n) {
    const qrect r = list->linerect(n);
    // A rectangle whose bottom is above its top marks a line that is not on show, so the search
    // ends at the first one.
    if (r.bottom < r.top) break;
    if (dlgdraw::inside(r, at.h, at.v)) line = n;
  }
  // A request that hits no line goes to the parent, which can then offer a menu of its own.
  if (line < 1 || line > static_cast<int32_t>(list->lines().size())) return kCtxAskParent;
  if (fromKeys) {
    list->setcurrent(line);
    const qrect r = list->linerect(line);
    // A qpoint takes the vertical position first: the menu opens one pixel under the line, at its
    // left edge.
    at = qpoint{static_cast<int16_t>(r.bottom + 1), r.left};
  }
  const bool shown = groups ? catalog->groupListOptDown(list, line, at) : catalog->itemListOptDown(list, line, at);
  return shown ? kCtxFilled : kCtxAskParent;
}

// One drag runs over several messages. The line found when the mouse first moves is kept in
// mDragged, and the later messages for the data and the image read it, falling back on the current
// line when it is 0.
class tqfCatalogItems : public tqfExplist {
 public:
  explicit tqfCatalogItems(FLDcreateStruct* create) : tqfExplist(create) { setdragmode(kDragModeData); }
  bool dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam, uchar mayRun) override;
  // A press chooses the line and holds the mouse: a drag may start from
  // it once the mouse moves.
  // On the schemas tab control adds or takes away the line pressed and
  // shift selects up to it from the current line.
  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override {
    auto* catalog = dynamic_cast<tqfCatalog*>(getWField());
    // Taken before the base class handles the press, because that makes the pressed line current,
    // and clickitem needs the earlier line as the start of a control or shift selection.
    const int32_t before = current();
    const int32_t line = msg == kWMlButtonDown && point != nullptr ? lineat(*point) : 0;
    const bool done = tqfExplist::mouse(hwnd, msg, key, point, mayRunMethods);
    // The list is tested again after the base call, before its members and the catalog are used
    // for the selection and the drag.
    if (msg == kWMlButtonDown && isValid(this)) {
      if (catalog != nullptr && line > 0)
        catalog->clickitem(line, before, key != nullptr && key->iscontrol(), key != nullptr && key->isshift());
      holdMouseForDrag(hwnd);
    }
    return done;
  }
  // A context click on a line: the item's variable's field menu.
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override { return listmenu(this, request, false); }
  // A tip request over a line gets the item's tip, over the line.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfExplist::WndProc;
  // The other selected lines are drawn selected too.
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override {
    // The base class draws the whole list first; the extra selected lines are then painted over
    // it, so the order matters.
    tqfExplist::paint(hwnd, ps);
    auto* catalog = dynamic_cast<tqfCatalog*>(getWField());
    if (ps == nullptr || ps->dc == nullptr || catalog == nullptr) return true;
    for (const int32_t line : catalog->selecteditems()) {
      const qrect r = linerect(line);
      // The current line is already drawn by the base class. Lines scrolled out of view and lines
      // beyond the present list are passed over, which also keeps the index into lines() within
      // range.
      if (line == current() || r.bottom < r.top || line > static_cast<int32_t>(lines().size())) continue;
      theme::fill(ps->dc, r, dlgdraw::kSelection);
      dlgdraw::text(ps->dc, r.left + kListTextInset, r.top + 2, lines()[static_cast<size_t>(line - 1)]);
    }
    return true;
  }

 private:
  // The line under a point of the list's window (0: none).
  int32_t lineat(const qpoint& at) const;
  // The line the drag goes out from: the current line.
  int32_t mDragged = 0;
};

// The group list: a context click on a line opens the group's menu.
class tqfCatalogGroups : public tqfExplist {
 public:
  explicit tqfCatalogGroups(FLDcreateStruct* create) : tqfExplist(create) {}
  int32_t contextMenuRequest(FLDcontextMenuRequest& request) override { return listmenu(this, request, true); }
};

// Searches from the first line on show and counts all four edges of a line's rectangle as inside.
// Blank space below the last line gives 0.
int32_t tqfCatalogItems::lineat(const qpoint& at) const {
  for (int32_t line = firstshown(); line <= static_cast<int32_t>(lines().size()); ++line) {
    const qrect r = linerect(line);
    if (r.bottom < r.top) break;
    if (at.v >= r.top && at.v <= r.bottom && at.h >= r.left && at.h <= r.right) return line;
  }
  return 0;
}

uint32_t tqfCatalogItems::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                  unsigned long extra) {
  auto* catalog = dynamic_cast<tqfCatalog*>(getWField());
  if (msg != kMsgToolTip || wParam != kTipFill || lParam == 0 || catalog == nullptr || !tqfld::smToolTipsOn)
    return tqfExplist::WndProc(hwnd, msg, wParam, lParam, extra);
  auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
  // The tip's position is turned into a qpoint, vertical part first, in the list's coordinates as
  // lineat expects.
  const int32_t line = lineat(qpoint{static_cast<int16_t>(tip->v), static_cast<int16_t>(tip->h)});
  const std::string text = catalog->itemtip(line);
  // A line without a tip, or no line at all (0 gives an empty text), leaves the request to the
  // base class.
  if (text.empty()) return tqfExplist::WndProc(hwnd, msg, wParam, lParam, extra);
  return idetips::fillbelow(*tip, text, linerect(line));
}

bool tqfCatalogItems::dragDrop(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                               uchar mayRun) {
  if (msg != kMsgDragDrop) return tqfExplist::dragDrop(hwnd, msg, wParam, lParam, mayRun);
  auto* drag = reinterpret_cast<FLDdragDrop*>(lParam);
  auto* catalog = dynamic_cast<tqfCatalog*>(getWField());
  switch (wParam) {
    case kDragMayStart:
      // Only once the mouse moves: a press chooses the line.
      return false;
    case kDragMayStartMoved:
      if (!isActive() || lParam == 0 || catalog == nullptr) return false;
      // For this message lParam points to the mouse position, not to a drag record, so the drag
      // pointer made above must not be used here.
      mDragged = lineat(*reinterpret_cast<const qpoint*>(lParam));
      // The icon of the field a drop on a design makes, or none.
      setdragicon(tqfCatalog::dragiconof(catalog->dragkind(mDragged)));
      return mDragged != 0;
    case kDragSetType:
      if (!FLDdragDrop::isValid(drag) || catalog == nullptr) return false;
      drag->setDragType(kDragModeData);
      return catalog->filldrag(*drag, mDragged != 0 ? mDragged : current());
    case kDragMakeImage:
      if (FLDdragDrop::isValid(drag) && catalog != nullptr) {
        const str255 shown(catalog->getNameText(mDragged != 0 ? mDragged : current()).c_str(), kCsetPlatform);
        // When no image could be made, control falls out of the switch and the base class handles
        // the message.
        if (setDragIcon(hwnd, drag, &shown)) return true;
      }
      break;
    case kDragCanDrop:
      // Nothing drops on the catalog.
      return false;
    default:
      break;
  }
  return tqfExplist::dragDrop(hwnd, msg, wParam, lParam, mayRun);
}

// The grouped texts of a tab (null: the tab lists classes).
const FNMgroupedResources* groupedof(int32_t tab) {
  switch (tab) {
    case tqfCatalog::kTabConstants: return &FNMgroupedResources::constants();
    case tqfCatalog::kTabEvents: return &FNMgroupedResources::events();
    case tqfCatalog::kTabFunctions: return &FNMgroupedResources::functions();
    default: return nullptr;
  }
}

// The class type a tab lists (0: none).
fmtty classtypeof(int32_t tab) {
  switch (tab) {
    case tqfCatalog::kTabVariables: return kFmtFile;
    case tqfCatalog::kTabSchemas: return kFmtSchema;
    case tqfCatalog::kTabQueries: return kFmtQuery;
    default: return 0;
  }
}

// The description of an entry of the grouped texts: what follows its name.
std::string describe(int32_t resource) {
  // An entry reads "name~description": "abc~Some text" gives "Some text", and a text without "~"
  // is returned whole.
  std::string t = idedialog::text(resource);
  if (const size_t tilde = t.find('~'); tilde != std::string::npos) t = t.substr(tilde + 1);
  return t;
}

// What follows the first ":" of a text (empty: none).
std::string afterfirstcolon(const std::string& t) {
  const size_t colon = t.find(':');
  return colon == std::string::npos ? std::string() : t.substr(colon + 1);
}

// The tip of an entry of the grouped texts: a built-in function's call
// (in lower case up to its ")", the commas the parameter separator), a
// constant's or event's description ("name:number:value:description");
// a component's entry the text after its name.
// An old-style external function's description: its name as its entry
// gives it, with "(", looked up among the externals' descriptions.
bool externaldescription(const FNMgroupedResources& grouped, const FNMitem& item, std::string& out) {
  // The cast keeps the low 16 bits of the negative item value as the function's code. Items that
  // are not functions, have a value of 0 or more, or lie in the component range are refused.
  const auto code = static_cast<uint16_t>(item.value);
  std::string entry;
  if (grouped.kind() != kFNMfunctions || item.value >= 0 || code >= kFNMcomponentMember ||
      !FNMgroupedResources::getExternalFunctionText(code, entry, false))
    return false;
  // An entry such as "x~Name" is looked up as "Name("; without a "~" the search starts from the
  // entry's first character.
  const size_t tilde = entry.find('~');
  FNMgroupedResources::getExternalFunctionDesc(entry.substr(tilde == std::string::npos ? 0 : tilde + 1) + "(", out);
  if (const size_t t = out.find('~'); t != std::string::npos) out.erase(0, t + 1);
  return true;
}

// Three sources are tried in turn: the entry's own resource, the description of an external
// function, and last the item's text after its first colon. The last one returns at once, without
// the changes made below.
std::string groupedtip(const FNMgroupedResources& grouped, const FNMitem& item) {
  const int32_t resource = grouped.resourceof(item.value);
  std::string t;
  if (resource != 0) t = describe(resource);
  else if (!externaldescription(grouped, item, t)) return afterfirstcolon(std::string(item.text.view()));
  if (grouped.kind() != kFNMfunctions) {
    // For "kName:1:1:Some text" the tip is "Some text", the part after the last colon. A
    // description without a colon gives no tip.
    const size_t last = t.rfind(':');
    return last == std::string::npos ? std::string() : t.substr(last + 1);
  }
  // Without a ")" the position is the largest size_t, so the loop runs over the whole text.
  // "MID(STRING,POS) Returns" becomes "mid(string,pos) Returns": what follows the bracket keeps
  // its case.
  const size_t close = t.find(')');
  for (size_t i = 0; i < t.size() && i <= close; ++i) {
    t[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(t[i])));
    if (t[i] == ',' && fsch != ',') t[i] = static_cast<char>(fsch);
  }
  return t;
}

// An event parameter's tip: the description of the numbered parameters'
// text that names it ("name:description", numbers below 100).
constexpr int32_t kResEventParms = 29100, kNumberedEventParms = 100;

}  // namespace

tqfCatalog::tqfCatalog(bool schemas) : tqwfld(kKind) {
  qrect r;
  CFGgetConfigRect(kCatalogSettings, r);
  // Missing or unusable settings show as a rectangle without width or height, and the default is
  // taken instead.
  if (r.right <= r.left || r.bottom <= r.top) r = kDefaultRect;
  setWind(new tqwnd(this, r, kWindowStyle, 0));
  getwnd()->settitle(idedialog::text(kResTitle));
  CFGgetConfigLong(kCatalogSettings, kCfgVisibleTabs, mVisibleTabs, kAllTabs);
  // Settings that hide every tab show them all.
  if ((mVisibleTabs & kTabBits) == 0) mVisibleTabs = kAllTabs;
  // The fields must exist before a tab is set, because setGroupTab fills the two lists by finding
  // them as children of the window.
  makefields();
  const int32_t tab = schemas ? kTabSchemas : mCurrentlyDisplayed;
  // The tab asked for is used when it is shown, else the one last displayed, else the first one
  // shown. setGroupTab refuses a hidden tab, so passing one on would leave the lists empty.
  setGroupTab(tabshown(tab) ? tab : tabshown(mCurrentlyDisplayed) ? mCurrentlyDisplayed : firstshowntab());
}

void tqfCatalog::selectSchemas() {
  if (tabshown(kTabSchemas) && mTab != kTabSchemas) setGroupTab(kTabSchemas);
}

// The range is tested before the shift. With a mask of 0xC, tabs 2 and 3 are shown.
bool tqfCatalog::tabshown(int32_t tab) const { return tab >= 1 && tab <= kTabs && (mVisibleTabs & (1 << tab)) != 0; }

int32_t tqfCatalog::firstshowntab() const {
  for (int32_t t = 1; t <= kTabs; ++t)
    if (tabshown(t)) return t;
  // Reached only when no tab's bit is set; the constructor and doLocMenu keep at least one of the
  // masked bits on.
  return kTabVariables;
}

// The commands run on from kCmdFirstTab in tab order, which is what doLocMenu counts back from;
// the last member of each line is its check mark, set for a tab that is shown.
std::vector<fldmenuservice::menuline> tqfCatalog::windowmenu() const {
  std::vector<fldmenuservice::menuline> lines{{kCmdSaveSettings, idedialog::text(kResSaveSettings), true, false}};
  for (int32_t n = 1; n <= kTabs; ++n) {
    std::string caption = idedialog::text(kResTabCaptions + n - 1);
    if (const size_t tilde = caption.find('~'); tilde != std::string::npos) caption.resize(tilde);
    lines.push_back({kCmdFirstTab + n - 1, caption, true, tabshown(n)});
  }
  return lines;
}

bool tqfCatalog::doLocMenu(int32_t command) {
  if (command == kCmdSaveSettings) {
    qrect r;
    getwnd()->getwrect(r);
    CFGsetConfigRect(kCatalogSettings, r);
    if (tqfld* groups = findChild(kGroups, 0, kAnyLevel)) {
      qrect g;
      groups->getHwndRect(&g);
      // The width is stored as right minus left, the same measure makefields adds to the left edge
      // to place the list again.
      CFGsetConfigLong(kCatalogSettings, kCfgGroupWidth, g.right - g.left);
    }
    CFGsetConfigLong(kCatalogSettings, kCfgVisibleTabs, mVisibleTabs);
    CFGsave();
    return true;
  }
  // Undoes the numbering of windowmenu: kCmdFirstTab is tab 1 and kCmdFirstTab + 2 is tab 3.
  const int32_t tab = command - kCmdFirstTab + 1;
  if (tab < 1 || tab > kTabs) return false;
  if (tabshown(tab)) {
    // The last tab shown stays.
    if ((mVisibleTabs & kTabBits & ~(1 << tab)) == 0) return false;
    // The bit is cleared before another tab is chosen, so that firstshowntab cannot return the tab
    // being hidden. With tabs 2 and 3 shown (0xC), hiding tab 2 leaves 0x8 and the window moves to
    // tab 3.
    mVisibleTabs &= ~(1 << tab);
    if (tab == mTab) setGroupTab(firstshowntab());
  } else {
    mVisibleTabs |= 1 << tab;
  }
  // The strip's tabs come from toolbarmenu, which reads the mask just changed, so it has to be
  // drawn again.
  if (tqfld* strip = findChild(kTabStrip, 0, kAnyLevel)) strip->inval(nullptr);
  return true;
}

int32_t tqfCatalog::contextMenuRequest(FLDcontextMenuRequest& request) {
  bool opened = false;
  // The pick is carried out here, after the menu has closed. The result below reports whether a
  // menu opened, not whether a line was picked.
  const int32_t picked = fldmenusvc().popuplines(kCatalogMenu, hwnd(), request.point, windowmenu(), opened);
  if (picked != 0) doLocMenu(picked);
  return opened ? kCtxFilled : kCtxNone;
}

// The position on the tab is saved first, while the item list can still be found; after the window
// is gone its current line could not be read.
tqfCatalog::~tqfCatalog() {
  saveGroupTab();
  deleteownwindow(this);
}

tqfCatalog* tqfCatalog::find() { return findwindowfield<tqfCatalog>(); }

void tqfCatalog::makefields() {
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  FLDcreateStruct t = idedialog::child(this, kTabStrip, tqfExptoolbar::kKind,
                             qrect{client.top, client.left, client.top + tqfExptoolbar::kHeight - 1, client.right});
  idedialog::place(new tqfCBRtoolbar(&t), t);
  // The two lists fill the height between the tab strip and the status line, and their bottom edge
  // is the pixel just above the status line.
  const int32_t top = client.top + tqfExptoolbar::kHeight, bottom = client.bottom - kStatusHeight;
  int32_t width = kGroupWidth;
  CFGgetConfigLong(kCatalogSettings, kCfgGroupWidth, width, kGroupWidth);
  // Keeps at least 20 pixels for each list: in a client 300 wide a stored 5 becomes 20 and 290
  // becomes 280. The inner max holds the upper bound at 20 in a very narrow window, since
  // std::clamp needs its low bound not to exceed the high one.
  width = std::clamp<int32_t>(width, 20, std::max<int32_t>(20, client.right - client.left - 20));
  FLDcreateStruct g = idedialog::child(this, kGroups, tqfExplist::kKind, qrect{top, client.left, bottom, client.left + width});
  g.border = WNDborderStruct(1);
  idedialog::place(new tqfCatalogGroups(&g), g);
  // The item list starts one pixel past the group list's right edge, so that the two do not
  // overlap.
  FLDcreateStruct i = idedialog::child(this, kItems, tqfExplist::kKind, qrect{top, client.left + width + 1, bottom, client.right});
  i.border = WNDborderStruct(1);
  idedialog::place(new tqfCatalogItems(&i), i);
  FLDcreateStruct s = idedialog::child(this, kStatus, 1067, qrect{bottom + 1, client.left, client.bottom, client.right});
  idedialog::place(new tqfCBRstatus(&s), s);
}

std::vector<expformfields::menuline> tqfCatalog::toolbarmenu() {
  std::vector<menuline> tabs;
  for (int32_t n = 1; n <= kTabs; ++n) {
    if (!tabshown(n)) continue;
    std::string caption = idedialog::text(kResTabCaptions + n - 1);
    if (const size_t tilde = caption.find('~'); tilde != std::string::npos) caption.resize(tilde);
    // The entry carries the tab's own number, so hidden tabs leave gaps in the numbers but not in
    // the strip. The last member is false for the tab now displayed.
    tabs.push_back(menuline{n, caption, n != mTab});
  }
  return tabs;
}

// Fills mGroups from one of three sources: the numbered groups of the grouped texts, the numbered
// hash variable groups, or variable groups and classes. A numbered group has no class, a class has
// number 0, and a variable group is known by its kind; setgroup tells them apart by these.
void tqfCatalog::loadGroupList() {
  mGroups.clear();
  if (const FNMgroupedResources* grouped = groupedof(mTab)) {
    int32_t number = 0;
    for (const FNMgroup& g : grouped->groups()) mGroups.push_back(group{idedialog::platform(g.name), fmtref{nullptr, 0}, ++number, {}});
  } else if (mTab == kTabHashVariables) {
    // The groups of the variable list's hash variable tabs.
    int32_t number = 0;
    for (const std::string& name : tqfVlist::hashgroupnames()) mGroups.push_back(group{name, fmtref{nullptr, 0}, ++number, {}});
  } else if (const fmtty type = classtypeof(mTab)) {
    // Client-executed code has no task or class variables, nor files.
    const bool client = mTab == kTabVariables && clientexec();
    // The variables tab has a class type too (files), so its fixed groups come first and the file
    // classes of the libraries follow in the same list.
    if (mTab == kTabVariables)
      for (const vargroup& v : kVarGroups) {
        if (client && (v.kind == kGroupTaskVars || v.kind == kGroupClassVars)) continue;
        group g{idedialog::text(v.caption), fmtref{nullptr, 0}, 0, {}, v.kind};
        mGroups.push_back(std::move(g));
      }
    if (!client) loadFormats(type);
  }
  // The list gets one line for each entry of mGroups in the same order, so line n is mGroups[n -
  // 1]; the other methods count on this.
  std::vector<std::string> lines;
  for (const group& g : mGroups) lines.push_back(g.text);
  if (auto* list = dynamic_cast<tqfExplist*>(findChild(kGroups, 0, kAnyLevel))) list->setlines(std::move(lines));
}

void tqfCatalog::loadFormats(short type) {
  tqappfile* lib = nullptr;
  while (gNextApp(lib)) {
    if (!tqfClassBrowser::lists(lib)) continue;
    // The number starts again from 0 for each library, since next() goes on from the class it is
    // given.
    int32_t number = 0;
    str255 name;
    while (lib->next(number, type, &name, 0, 1))
      mGroups.push_back(group{idedialog::platform(lib->getinternalname()) + "." + idedialog::platform(name),
                              fmtref{lib, number}, 0, idedialog::platform(name)});
  }
}

// These three are static: they outlive a closed catalog, so that the next one opens on the same
// tab, group and item for the rest of the run.
int32_t tqfCatalog::mCurrentlyDisplayed = kTabVariables;
// Indexed by tab number, with entry 0 unused. A stored group of 0 is raised to 1 by setGroupTab
// when the tab has groups, while a stored item of 0 leaves no item current.
std::array<int16_t, tqfCatalog::kTabs + 1> tqfCatalog::mCurrentGroup = {0, 1, 1, 1, 1, 1, 1, 1, 0};
std::array<int16_t, tqfCatalog::kTabs + 1> tqfCatalog::mCurrentItem = {0, 1, 1, 1, 1, 1, 1, 1, 0};

void tqfCatalog::setGroupTab(int32_t tab) {
  if (tab < 1 || tab > kTabs || !tabshown(tab)) return;
  // Must run before mTab changes, because saveGroupTab files the current lines under mTab. Before
  // the first tab is shown there is nothing to save, and saving would spoil the remembered lines.
  if (mShown) saveGroupTab();
  mTab = mCurrentlyDisplayed = tab;
  mShown = true;
  loadGroupList();
  // The group and item last chosen on the tab, where it still has them.
  const int32_t groupline = mCurrentGroup[static_cast<size_t>(tab)];
  setgroup(mGroups.empty() ? 0 : std::clamp<int32_t>(groupline, 1, static_cast<int32_t>(mGroups.size())));
  // Comes after setgroup, which loads the items and leaves none current. A remembered item the
  // group no longer has is ignored by setitem.
  setitem(mCurrentItem[static_cast<size_t>(tab)]);
  if (tqfld* strip = findChild(kTabStrip, 0, kAnyLevel)) strip->inval(nullptr);
}

void tqfCatalog::setitem(int32_t line) {
  if (line < 1 || line > static_cast<int32_t>(mItems.size())) return;
  if (auto* list = dynamic_cast<tqfExplist*>(findChild(kItems, 0, kAnyLevel))) list->setcurrent(line);
  mCurrentItem[static_cast<size_t>(mTab)] = static_cast<int16_t>(line);
}

void tqfCatalog::saveGroupTab() {
  if (mTab < 1 || mTab > kTabs) return;
  // A group or item of 0 means nothing is chosen and is not stored, so the earlier remembered line
  // stays.
  if (mGroup > 0) mCurrentGroup[static_cast<size_t>(mTab)] = static_cast<int16_t>(mGroup);
  if (auto* list = dynamic_cast<tqfExplist*>(findChild(kItems, 0, kAnyLevel)); list != nullptr && list->current() > 0)
    mCurrentItem[static_cast<size_t>(mTab)] = static_cast<int16_t>(list->current());
}

// Loads the items of a group into four parallel vectors: mItems, mDescriptions, mTips and mTypes.
// Each branch must add one entry to all four for every item, since the same line number indexes
// them all. A line outside the list, such as 0, just clears everything.
void tqfCatalog::setgroup(int32_t line) {
  mSelectedItems.clear();
  mItems.clear();
  mDescriptions.clear();
  mTips.clear();
  mTypes.clear();
  mGroup = line;
  if (line >= 1 && line <= static_cast<int32_t>(mGroups.size())) {
    const group& g = mGroups[static_cast<size_t>(line - 1)];
    if (const FNMgroupedResources* grouped = groupedof(mTab)) {
      std::vector<FNMitem> items;
      grouped->loadItemList(items, g.number, mTab == kTabFunctions && clientexec());
      for (const FNMitem& i : items) {
        mItems.push_back(idedialog::platform(i.text));
        mDescriptions.push_back(describe(grouped->resourceof(i.value)));
        mTips.push_back(groupedtip(*grouped, i));
        mTypes.push_back(fftNone);
      }
    } else if (mTab == kTabHashVariables) {
      // The group's named hash variables.
      locptype loc;
      rdeftype* def = nullptr;
      uchar owned = 0;
      // The definition may be handed over to the caller: owned tells, and the delete after the
      // loop goes by it.
      tqclientnames::gettokenffmt(loc, kHashVariables, def, owned, nullptr);
      const bool client = clientexec();
      for (const int16_t n : tqfVlist::hashgroupnamed(static_cast<int16_t>(g.number), def)) {
        // When the method behind runs on the client, the hash variables that are not valid there
        // are left out.
        if (client && !isHashCEvalid(n)) continue;
        str255 name;
        def->getname(n, name);
        mItems.push_back(idedialog::platform(name));
        mDescriptions.push_back(g.text);
        mTips.emplace_back();
        mTypes.push_back(fieldtypeof(def, n));
      }
      if (owned) delete def;
    } else if (g.kind != 0) {
      // The variables of the group's kind where the catalog looks.
      const vargroup* v = nullptr;
      for (const vargroup& each : kVarGroups)
        if (each.kind == g.kind) v = &each;
      assert(v != nullptr);
      locptype loc;
      getLocp(loc, 0);
      // Both stay -1 when no method is open behind the catalog; loadVariables passes them on when
      // it reads local variables from the library.
      short method[2] = {-1, -1};
      methodbehind(method[0], method[1]);
      for (const variable& var : loadVariables(loc, v->varkind, v->parameters, method[0], method[1])) {
        mItems.push_back(var.name);
        mDescriptions.push_back(g.text);
        mTips.push_back(v->kind == kGroupEventParms ? eventparmdescription(var.name) : std::string());
        mTypes.push_back(var.type);
      }
    } else if (fmtref::isvalid(g.cls)) {
      // The fields of a file class, the columns of a schema.
      short err = 0;
      std::unique_ptr<rdeftype> columns;
      rdeftype* def = nullptr;
      // Declared outside the branch so that the file format lives until the loop below has
      // finished with the definition taken from it.
      std::unique_ptr<filefmt> file;
      if (mTab == kTabSchemas) {
        schemafmt schema(g.cls, &err);
        // The columns are held by the unique_ptr outside this block, because the schema object
        // itself ends with the block.
        if (!err) columns.reset(schema.columnsdef());
        def = columns.get();
      } else {
        file = std::make_unique<filefmt>(g.cls, &err);
        def = err ? nullptr : file->getrdef(0);
      }
      // A class that could not be read leaves def null, and the group shows no items. Fields are
      // numbered from 1.
      for (short n = 1; def && n <= def->fldcnt(); ++n) {
        str255 name;
        def->getname(n, name);
        mItems.push_back(idedialog::platform(name));
        mDescriptions.push_back(g.text);
        str255 desc;
        def->getdesc(n, desc);
        mTips.push_back(idedialog::platform(desc));
        mTypes.push_back(fieldtypeof(def, n));
      }
    }
  }
  if (auto* groups = dynamic_cast<tqfExplist*>(findChild(kGroups, 0, kAnyLevel))) groups->setcurrent(line);
  if (auto* list = dynamic_cast<tqfExplist*>(findChild(kItems, 0, kAnyLevel))) {
    list->setlines(mItems);
    // No item is current after a change of group; the callers choose one with setitem afterwards.
    list->setcurrent(0);
  }
  // The status line shows how many items the group has until an item is clicked, when processClick
  // puts its description there.
  if (auto* bar = dynamic_cast<tqfCBRstatus*>(findChild(kStatus, 0, kAnyLevel)))
    bar->settext(line >= 1 ? std::to_string(mItems.size()) : std::string());
}

// Builds the text to insert for an item, by tab. Control puts it in quotes and shift adds the
// parameter separator after that, so with both and a comma as separator NAME gives 'NAME', with
// the comma outside the quotes.
std::string tqfCatalog::getNameText(int32_t item, bool shift, bool control) const {
  if (item < 1 || item > static_cast<int32_t>(mItems.size())) return {};
  std::string text = mItems[static_cast<size_t>(item - 1)];
  const char sep = static_cast<char>(sepch);
  if (mGroup >= 1 && mGroup <= static_cast<int32_t>(mGroups.size())) {
    const group& g = mGroups[static_cast<size_t>(mGroup - 1)];
    if (mTab == kTabStringTables && !text.empty()) {
      // With "." as the separator, item "Title" of group "Main" gives
      // StringTable.$gettext("Main.Title").
      text = "StringTable.$gettext(\"" + g.text + sep + text + "\")";
    } else if (mTab == kTabFunctions) {
      // A function whose name starts with "$" gets its group's name in front; the others stand
      // alone. The parameters are then added from the description.
      if (!text.empty() && text[0] == '$') text = g.text + sep + text;
      text += functionparameters(mDescriptions[static_cast<size_t>(item - 1)]);
    } else if (fmtref::isvalid(g.cls) && mTab != kTabSchemas && mTab != kTabQueries) {
      // The fields of another library's class keep its names in front;
      // field names are unique within a library.
      locptype at;
      getLocp(at, 0);
      // Compares the item's library with that of the window behind the catalog, so the same field
      // can come out with or without its prefix depending on where the developer is working.
      if (g.cls.app != at.app) text = g.text + sep + text;
    } else if (mTab == kTabConstants) {
      // Keeps the name up to the first space or "=": "kName=1" gives "kName". With neither, the
      // whole text stays.
      text = text.substr(0, text.find_first_of(" ="));
    }
  }
  if (control) text = "'" + text + "'";
  if (shift) text += static_cast<char>(fsch);
  return text;
}

std::string tqfCatalog::functionparameters(const std::string& tip) {
  // The tip's call up to its first ")", in lower case, its commas the
  // parameter separator.
  const size_t close = tip.find(')');
  const size_t open = tip.find('(');
  // A description without a proper pair of brackets gives just the closing one.
  if (close == std::string::npos || open == std::string::npos || open > close) return ")";
  // The opening bracket is left out and the closing one kept: "mid(STRING,POS) text" gives
  // "string,pos)".
  std::string params = tip.substr(open + 1, close - open);
  for (char& c : params) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c == ',' && fsch != ',') c = static_cast<char>(fsch);
  }
  return params;
}

// Maps a data type to the kind of field a drop makes: characters, dates and numbers an entry
// field, a boolean a check box, lists and rows a list, a picture a picture field. A type missing
// from the table cannot be dragged onto a design.
int16_t tqfCatalog::dragkindof(ffttype type) {
  static constexpr struct {
    ffttype type;
    int16_t kind;
  } kKinds[] = {{kCharacter, kDragEntry}, {kDate, kDragEntry},     {kNumber, kDragEntry}, {kInteger, kDragEntry},
                {kBoolean, kDragCheckBox}, {kPicture, kDragPicture}, {kList, kDragList},    {kRow, kDragList}};
  for (const auto& k : kKinds)
    if (k.type == type) return k.kind;
  return kNotDraggable;
}

// The icons for the kinds dragkindof returns; a kind without one gives 0. A new draggable kind
// needs a row in both tables.
int32_t tqfCatalog::dragiconof(int16_t kind) {
  static constexpr struct {
    int16_t kind;
    int32_t icon;
  } kIcons[] = {{kDragEntry, 1803}, {kDragCheckBox, 1806}, {kDragList, 1808}, {kDragPicture, 1818}};
  for (const auto& i : kIcons)
    if (i.kind == kind) return i.icon;
  return 0;
}

// An item that fails here can still be dragged as text: filldrag only records the kind, and
// dragvalue then takes the plain name.
int16_t tqfCatalog::dragkind(int32_t item) const {
  if (item < 1 || item > static_cast<int32_t>(mTypes.size())) return kNotDraggable;
  if (mTab != kTabVariables && mTab != kTabHashVariables) return kNotDraggable;
  // Local variables, parameters and event parameters live only while
  // their method runs: a design cannot show them.
  if (mTab == kTabVariables && mGroup >= 1 && mGroup <= static_cast<int32_t>(mGroups.size())) {
    const int32_t kind = mGroups[static_cast<size_t>(mGroup - 1)].kind;
    if (kind == kGroupLocalVars || kind == kGroupParameters || kind == kGroupEventParms) return kNotDraggable;
  }
  return dragkindof(mTypes[static_cast<size_t>(item - 1)]);
}

std::string tqfCatalog::dataname(int32_t item) const {
  if (dragkind(item) == kNotDraggable) return {};
  const std::string& name = mItems[static_cast<size_t>(item - 1)];
  if (mTab != kTabVariables || mGroup < 1 || mGroup > static_cast<int32_t>(mGroups.size())) return name;
  // A variable is named alone, a field with its file class.
  if (mGroups[static_cast<size_t>(mGroup - 1)].kind != 0) return name;
  // Field NAME in the group MYLIB.FCUST gives MYLIB.FCUST.NAME; datanamefor can take the library
  // off again.
  return mGroups[static_cast<size_t>(mGroup - 1)].text + "." + name;
}

std::vector<int32_t> tqfCatalog::selecteditems() const {
  if (auto* list = dynamic_cast<tqfExplist*>(const_cast<tqfCatalog*>(this)->findChild(kItems, 0, kAnyLevel))) {
    // The stored selection counts on the schemas tab alone. When it is empty, or on another tab,
    // the current line is the whole selection.
    if (mTab == kTabSchemas && !mSelectedItems.empty()) return mSelectedItems;
    if (list->current() > 0) return {list->current()};
  }
  return {};
}

// Takes the line pressed and the line that was current before the press. Off the schemas tab it
// drops the selection, so that no other tab inherits one.
void tqfCatalog::clickitem(int32_t line, int32_t from, bool control, bool shift) {
  if (mTab != kTabSchemas || line < 1 || line > static_cast<int32_t>(mItems.size())) {
    mSelectedItems.clear();
    return;
  }
  if (control) {
    // The press has made the line current: the selection before it is
    // the one kept, or the line that was current.
    std::vector<int32_t> now = mSelectedItems;
    if (now.empty() && from > 0) now.push_back(from);
    const auto at = std::find(now.begin(), now.end(), line);
    if (at != now.end()) now.erase(at);
    else now.push_back(line);
    // Kept in line order, so that dragvalue joins the columns as they are listed and not as they
    // were clicked.
    std::sort(now.begin(), now.end());
    mSelectedItems = std::move(now);
  } else if (shift && from > 0) {
    mSelectedItems.clear();
    for (int32_t l = std::min(from, line); l <= std::max(from, line); ++l) mSelectedItems.push_back(l);
  } else {
    mSelectedItems = {line};
  }
  if (tqfld* list = findChild(kItems, 0, kAnyLevel)) list->inval(nullptr);
}

std::string tqfCatalog::dragvalue(int32_t item, bool shift, bool control) const {
  // A name that can go on a design is sent as its data name, which shift and control do not
  // change; they act on the other names, through getNameText.
  if (mTab != kTabSchemas) return dragkind(item) == kNotDraggable ? getNameText(item, shift, control) : dataname(item);
  // The schema's columns selected, joined by the parameter separator.
  std::string joined;
  for (const int32_t line : selecteditems()) {
    if (!joined.empty()) joined += static_cast<char>(fsch);
    // Control quotes each column by itself, while shift adds one separator at the very end: A and
    // B with both give 'A','B', when the separator is a comma.
    joined += control ? "'" + getNameText(line) + "'" : getNameText(line);
  }
  if (shift) joined += static_cast<char>(fsch);
  return joined;
}

// Gives the drag both the kind of field a design would make and the text for other targets. The
// keys are read at this moment, so shift and control count as they are held when the data is asked
// for.
bool tqfCatalog::filldrag(FLDdragDrop& drag, int32_t item) const {
  if (item < 1 || item > static_cast<int32_t>(mItems.size())) return false;
  drag.designkind = dragkind(item);
  const std::string name = dragvalue(item, isshift(), iscontrol());
  putNotationDrag(drag, name);
  return true;
}

std::string tqfCatalog::datanamefor(const std::string& name, tqappfile* lib) {
  if (lib == nullptr) return name;
  const std::string own = idedialog::platform(lib->getinternalname()) + ".";
  // With library MYLIB, "MYLIB.FCUST.NAME" becomes "FCUST.NAME". The name must be longer than the
  // prefix, so the result is never empty for that reason, and a name from another library stays
  // whole.
  return name.size() > own.size() && name.compare(0, own.size(), own) == 0 ? name.substr(own.size()) : name;
}

bool tqfCatalog::isdragfrom(const FLDdragDrop* drag) {
  // The source field is checked to be still valid before the cast below looks at its type.
  if (!FLDdragDrop::isValid(drag) || !tqfld::isValid(drag->sourcefield)) return false;
  return dynamic_cast<tqfCatalogItems*>(drag->sourcefield) != nullptr;
}

// Collects the variables of one kind, from the given location and, for task, class and instance
// variables, from its superclasses. Works on its own copy of the location, which it moves up the
// classes. A location that leads to no library gives an empty list.
std::vector<tqfCatalog::variable> tqfCatalog::loadVariables(const locptype& from, int32_t varkind, bool parametersOnly,
                                                           short group, short method) {
  std::vector<variable> out;
  locptype loc = from;
  if (varkind == kDmrTaskVars && !loc.maketasklocp()) {
    // With no live task the class that holds the task variables.
    classref task;
    loc.gettvarsfref(task);
    if (task.app == nullptr) return out;
    loc = locptype(nullptr, task);
  }
  if (loc.app == nullptr) return out;
  const bool withsupers = varkind == kDmrTaskVars || varkind == kDmrClassVars || varkind == kDmrInstVars;
  const auto lower = [](std::string t) {
    for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  // Level 0 is the class itself, so up to 10 classes are read; local variables and event
  // parameters take one pass.
  for (int32_t level = 0; level <= (withsupers ? kMostSuperLevels : 0); ++level) {
    rdeftype* def = nullptr;
    uchar owned = 0;
    // The definition from dmcGetffmt is tried first and the one from the library second. Only the
    // second call can set owned, and the delete at the end of each level depends on it.
    if (!dmcGetffmt(loc, varkind, def) || def == nullptr) {
      def = nullptr;
      const bool local = varkind == kDmrLocalVars;
      if (!dmrGetlibffmt(loc, varkind, local ? group : -1, local ? method : -1, def, owned)) def = nullptr;
    }
    for (short n = 1; def != nullptr && n <= def->fldcnt(); ++n) {
      short flags = 0;
      const short parm = varkind == kDmrLocalVars ? def->getparmno(n, flags) : 0;
      // A parameter number of 0 marks an ordinary local variable, so this keeps either the
      // parameters or the other locals, never both.
      if (varkind == kDmrLocalVars && (parm != 0) != parametersOnly) continue;
      str255 name;
      def->getname(n, name);
      // Where superclasses are read too the number is 0, since field numbers of different classes'
      // definitions could coincide.
      variable v{idedialog::platform(name), withsupers ? 0 : n, fieldtypeof(def, n)};
      if (v.name.empty()) continue;
      // Names are compared without regard to case. The class nearest the start is read first, so
      // its variable stays and one of the same name in a superclass is dropped.
      const bool listed = std::any_of(out.begin(), out.end(),
                                      [&](const variable& o) { return lower(o.name) == lower(v.name); });
      if (listed) continue;
      if (parametersOnly) {
        // Each parameter on the line of its number.
        if (out.size() < static_cast<size_t>(parm)) out.resize(static_cast<size_t>(parm));
        out[static_cast<size_t>(parm - 1)] = std::move(v);
      } else {
        out.push_back(std::move(v));
      }
    }
    if (owned) delete def;
    // Moves loc to the superclass for the next round, and ends the search when there is none.
    if (!withsupers || !loc.nextsuper(1)) break;
  }
  // Parameters keep the order of their numbers, and blank entries left between them are removed.
  // Everything else is sorted by name, ignoring case.
  if (parametersOnly)
    out.erase(std::remove_if(out.begin(), out.end(), [](const variable& v) { return v.name.empty(); }), out.end());
  else
    std::sort(out.begin(), out.end(), [&](const variable& a, const variable& b) { return lower(a.name) < lower(b.name); });
  return out;
}

// Finds the first visible window, apart from the catalog and the two tool windows, that can give a
// location. Windows without one are passed over, so this may be further back than the window
// target() uses.
tqwfld* tqfCatalog::behind() const {
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (!w->isvisible() || w->wfld == nullptr || w->wfld == this || w->gnum == kKind || w->gnum == kInspectorKind ||
        w->gnum == kComponentStoreKind)
      continue;
    locptype at;
    if (w->wfld->getLocp(at, 0)) return w->wfld;
  }
  return nullptr;
}

bool tqfCatalog::getLocp(locptype& loc, uchar) const {
  loc = locptype();
  // The window behind decides the location. Without one the shell's top library is used with no
  // class, and with no library either the location stays empty and the result is false.
  if (tqwfld* w = behind()) return w->getLocp(loc, 0);
  if (tqappfile* lib = rootshell().topapp()) loc.setfref(lib, 0);
  return loc.app != nullptr;
}

bool tqfCatalog::methodbehind(short& group, short& method) const {
  // Both are reset first, so a caller that ignores the result still gets -1 for no method. The
  // cast gives null for no window as well as for one that is not a method editor.
  group = method = -1;
  auto* editor = dynamic_cast<tqfMethodEditor*>(behind());
  return editor != nullptr && editor->convsfldmode(editor->currentnode(), group, method);
}

std::string tqfCatalog::eventparmdescription(const std::string& name) {
  for (int32_t n = 1; n < kNumberedEventParms; ++n) {
    const std::string t = idedialog::text(kResEventParms + n);
    // The length is tested before the character after the name is read. Asking for a colon there
    // stops a short name from matching a longer one: "pRow" does not match "pRowNumber:".
    if (t.size() > name.size() && t[name.size()] == ':' && strncasecmp(t.c_str(), name.c_str(), name.size()) == 0)
      return t.substr(name.size() + 1);
  }
  return {};
}

std::string tqfCatalog::itemtip(int32_t line) const {
  return line >= 1 && line <= static_cast<int32_t>(mTips.size()) ? mTips[static_cast<size_t>(line - 1)] : std::string();
}

namespace {

// The variables a variable group holds, and the text of its scope's
// line in the group list's menu.
struct scoperow {
  // The fldfnxn kind here differs from the kind in kVarGroups: this one names the scope for the
  // field menu and the variable list, that one selects the definition loadVariables reads.
  int32_t kind;
  int32_t varkind;
  int32_t text;
};
constexpr scoperow kScopeRows[] = {
    {tqfCatalog::kGroupTaskVars, kFnTaskVar, 20039},    {tqfCatalog::kGroupClassVars, kFnClassVar, 20041},
    {tqfCatalog::kGroupInstVars, kFnInstVar, 20081},    {tqfCatalog::kGroupLocalVars, kFnLocalVar, 20040},
    {tqfCatalog::kGroupParameters, kFnLocalVar, 17455}, {tqfCatalog::kGroupEventParms, kFnEventParm, 20088},
};
constexpr int32_t kResHashScope = 20043, kResConstantsScope = 20038;
// The group list's menu and its one line.
constexpr int32_t kScopeMenu = 60, kScopeLine = 1;

const scoperow* scopeof(int32_t kind) {
  for (const scoperow& r : kScopeRows)
    if (r.kind == kind) return &r;
  return nullptr;
}

}  // namespace

bool tqfCatalog::groupref(int32_t line, fldfnxn& ref, bool& parameters) const {
  parameters = false;
  if (line < 1 || line > static_cast<int32_t>(mGroups.size())) return false;
  const group& g = mGroups[static_cast<size_t>(line - 1)];
  // The result is not tested here, so ref.loc may be empty even when this method returns true;
  // groupListOptDown disables its menu line in that case.
  getLocp(ref.loc, 0);
  ref.xn = 0;
  if (const scoperow* row = mTab == kTabVariables ? scopeof(g.kind) : nullptr) {
    ref.fn = row->varkind;
    parameters = g.kind == kGroupParameters;
    return true;
  }
  if (mTab == kTabHashVariables) {
    ref.fn = kFnHash;
    return true;
  }
  if (mTab == kTabConstants) {
    ref.fn = kFnConstant;
    return true;
  }
  // Classes and the groups of the other tabs have no scope to refer to.
  return false;
}

bool tqfCatalog::getFnXn(int32_t line, fldfnxn& ref) const {
  if (line < 1 || line > static_cast<int32_t>(mItems.size()) || mGroup < 1) return false;
  bool parameters = false;
  // Items whose group has no scope, such as the fields of a file class or the columns of a schema,
  // end here; no field menu is shown for them and listmenu passes the request to the parent.
  if (!groupref(mGroup, ref, parameters)) return false;
  const int32_t scope = ref.fn;
  const str255 name(mItems[static_cast<size_t>(line - 1)].c_str(), kCsetPlatform);
  if (mTab == kTabHashVariables) return ref.setfromname(ref.loc, kFnHash, name);
  return ref.setfromname(ref.loc, scope, name);
}

bool tqfCatalog::itemListOptDown(tqfld* list, int32_t line, const qpoint& at) {
  fldfnxn ref;
  if (!getFnXn(line, ref)) return false;
  return optclick::dofldmenu(list, ref, at);
}

bool tqfCatalog::groupListOptDown(tqfld* list, int32_t line, const qpoint& at) {
  if (line < 1 || line > static_cast<int32_t>(mGroups.size())) return false;
  const group& g = mGroups[static_cast<size_t>(line - 1)];
  if (fmtref::isvalid(g.cls)) {
    // A copy, because the group is const here and the menu is handed a reference it may change.
    fmtref cls = g.cls;
    return optclick::dofmtmenu(list, cls, at);
  }
  fldfnxn ref;
  bool parameters = false;
  if (!groupref(line, ref, parameters)) return false;
  const scoperow* row = mTab == kTabVariables ? scopeof(g.kind) : nullptr;
  const int32_t text = row ? row->text : mTab == kTabHashVariables ? kResHashScope : kResConstantsScope;
  // Enabled only where the scope has a place to look in.
  const std::vector<fldmenuservice::menuline> lines{
      {kScopeLine, idedialog::text(text) + "...", ref.loc.app != nullptr, false}};
  bool opened = false;
  if (fldmenusvc().popuplines(kScopeMenu, list->hwnd(), at, lines, opened) == kScopeLine)
    doVlist(ref, 0, parameters ? 1 : 0);
  // Reports that the menu opened, whether or not its line was picked, so that a dismissed menu is
  // not followed by the parent's.
  return opened;
}

bool tqfCatalog::clientexec() const {
  short group = -1, method = -1;
  if (!methodbehind(group, method)) return false;
  // The cast needs no check: methodbehind succeeds only when the window behind is a method editor.
  // It must stay after that test.
  return instfmt(static_cast<tqfMethodEditor*>(behind())->getfref()).isClientExec(group, method);
}

tqfEdit* tqfCatalog::target() {
  // The window just behind the catalog (and the other tool windows) and
  // the entry field being worked in there.
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (!w->isvisible() || w->wfld == nullptr || w->gnum == kKind || w->gnum == 63 || w->gnum == 1600) continue;
    // The first window that qualifies settles it: if its current field is not an entry field the
    // result is null, and windows further back are not tried.
    return dynamic_cast<tqfEdit*>(w->wfld->getcurfield());
  }
  return nullptr;
}

bool tqfCatalog::sendname(int32_t item, bool shift, bool control) {
  const std::string name = getNameText(item, shift, control);
  tqfEdit* edit = target();
  if (name.empty() || edit == nullptr) return false;
  const std::string& now = edit->gettext();
  // Both ends of the selection are brought within the text, from 0 to its length, because substr
  // throws when its start lies past the end.
  const size_t first = std::min<size_t>(static_cast<size_t>(std::max(0, edit->selfirst())), now.size());
  const size_t last = std::min<size_t>(static_cast<size_t>(std::max(0, edit->sellast())), now.size());
  // Replaces the selection: in "abcdef" with 2 to 4 selected, X gives "abXef" and the caret goes
  // to 3. If the end lies before the start, max makes this a plain insertion at the start.
  const std::string text = now.substr(0, first) + name + now.substr(std::max(first, last));
  edit->setdroppedtext(text);
  const auto caret = static_cast<int32_t>(first + name.size());
  edit->setSelection(caret, caret);
  return true;
}

void tqfCatalog::processClick(int32_t field, int32_t line) {
  if (field == kGroups) {
    // A group chosen shows its items from the first.
    setgroup(line);
    // Stored at once and not only when the tab is left, so the static choice is up to date while
    // the window is open.
    mCurrentGroup[static_cast<size_t>(mTab)] = static_cast<int16_t>(line);
    setitem(1);
    return;
  }
  // Clicks on the tab strip or the status line, and clicks in the item list that hit no line,
  // change nothing.
  if (field != kItems || line < 1) return;
  mCurrentItem[static_cast<size_t>(mTab)] = static_cast<int16_t>(line);
  if (line <= static_cast<int32_t>(mDescriptions.size()))
    if (auto* bar = dynamic_cast<tqfCBRstatus*>(findChild(kStatus, 0, kAnyLevel)))
      bar->settext(mDescriptions[static_cast<size_t>(line - 1)]);
}

bool tqfCatalog::fieldevent(tqfld* field, int32_t what, int32_t line) {
  const bool groups = field == findChild(kGroups, 0, kAnyLevel), items = field == findChild(kItems, 0, kAnyLevel);
  if ((groups || items) && what == kClick) processClick(groups ? kGroups : kItems, line);
  // A double click or the accept key sends the name to the entry field behind, with shift and
  // control read now for the separator and the quotes.
  if (items && (what == kDoubleClick || what == kAccept)) sendname(line, isshift(), iscontrol());
  return true;
}

void tqfCatalog::windowDeleted() {
  saveGroupTab();
  // The window's link to this field is cut when it still points here, before the object goes, so
  // that the window is not left with a pointer to a deleted field.
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  // Must be the last statement, as no member may be touched after it.
  delete this;
}

int16_t doFieldnames(uchar schemas) {
  tqfCatalog* catalog = tqfCatalog::find();
  // One catalog is reused: a second call brings the open one forward and changes its tab only when
  // the schemas are asked for. A new one takes the wish through its constructor.
  if (catalog == nullptr) catalog = new tqfCatalog(schemas != 0);
  else if (schemas != 0) catalog->selectSchemas();
  catalog->getwnd()->tofront(1, 1);
  return 0;
}
