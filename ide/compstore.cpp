// The component store window: the design context of the front window and
// opening the store for an owner.

#include "ide/compstore.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <strings.h>
#include <tuple>
#include <utility>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "fields/fieldicons.h"
#include "fields/fldtipmsg.h"
#include "fields/tqfextcomp.h"
#include "fields/tqftabpane.h"
#include "ide/classbrowser.h"
#include "ide/classbrowserlib.h"
#include "ide/complibwindows.h"
#include "ide/fnmgroups.h"
#include "ide/idedialog.h"
#include "ide/idetips.h"
#include "ide/repmod.h"
#include "ide/wndmod.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "menus/toolgroupinst.h"
#include "platform/dlgdraw.h"
#include "platform/gdicolor.h"
#include "platform/hwnd.h"
#include "platform/pixdraw.h"
#include "platform/screen.h"
#include "platform/textdraw.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "plugins/compicons.h"
#include "plugins/compmanager.h"
#include "ide/cstlibrary.h"
#include "windows/ownwindow.h"

namespace {

constexpr CFGgroup kStoreSettings = static_cast<CFGgroup>(8);
constexpr int32_t kDisplayedGroups = 1012;
constexpr int32_t kNoDesignContext = 512;
// A child window's float bits: its right and bottom edges follow the
// parent's size.
constexpr uint32_t kGrowAcross = 0x2, kGrowDown = 0x8;

// The groups each kind of design window asks for; 0 for a window the walk
// passes over (the tool windows that serve design windows); -1 for any
// other window.
int32_t contextof(int32_t gnum) {
  switch (gnum) {
    case kEditWindow: return 23;
    case kEditRemoteForm: return 16;
    case kEditReport: return 448;
    case 1500: return kCSTcontextBrowser;
    case kEditToolbar: return 32;
    case 60: case 63: case 402: case 403: case tqfComponentStore::kKind: case 32007:
      return 0;
    default:
      return -1;
  }
}

// The wizard categories of the class kinds, in menu order: the command
// (24000 plus the kind), its text, and whether it is offered only with
// classes of every kind.
constexpr int32_t kWizardKindBase = 24000;
constexpr int32_t kWizardCustomBase = 24500;
struct wizardkind {
  int32_t kind;
  int32_t text;
  bool allkinds;
};
constexpr wizardkind kWizardKinds[] = {
    {2, 15211, false},  {5, 15212, false},  {8, 15213, false},  {3, 15214, true},  {7, 15215, true},
    {6, 15216, true},   {9, 15217, true},   {12, 15218, true},  {10, 15219, true}, {1, 15220, true},
    {4, 15221, true},   {11, 15222, true},  {32, 15223, true},  {33, 15224, false},
};
// The store flags of model classes: wizards, templates, and the edition's
// own classes.
constexpr int32_t kFlagWizard = 0x200;
constexpr int32_t kFlagTemplate = 0x100;
constexpr int32_t kFlagEdition = 0x80;

void addcolumn(lsttype* list, ffttype type) {
  finfotype info;
  info.type = type;
  info.length = type == kCharacter ? 255 : 0;
  list->addcol(static_cast<short>(list->colcnt() + 1), info, nullptr);
}

void putcell(lsttype* list, int32_t line, short col, fldval v) { list->putcval(line, col, v); }

// The entry list a category's command names; null for none.
std::vector<compObj>* entriesof(int32_t command) {
  if (gCSTlibrary == nullptr) return nullptr;
  const int32_t custom = gCSTlibrary->customcount();
  if (command > kWizardCustomBase || command <= kWizardCustomBase - custom)
    return gCSTlibrary->getClassCompList(static_cast<fmtty>(command - kWizardKindBase), nullptr);
  return &gCSTlibrary->custom(kWizardCustomBase - command).entries;
}


// The built-in field and background object kinds: field type, design
// kind and the entry's name.
struct entryrow {
  int32_t fieldtype;
  int32_t fieldkind;
  int32_t name;
};
constexpr entryrow builtInCompData[] = {
    {0, 1028, 18900},
    {15, 1029, 18901},
    {16, 1030, 18902},
    {3, 1031, 18903},
    {1, 1032, 18904},
    {2, 1033, 18905},
    {4, 1034, 18906},
    {24, 1037, 18907},
    {5, 1038, 18908},
    {30, 1082, 18909},
    {6, 1040, 18910},
    {8, 1041, 18911},
    {11, 1042, 18912},
    {9, 1043, 18913},
    {7, 1044, 18914},
    {12, 1046, 18915},
    {18, 1047, 18916},
    {13, 1051, 18917},
    {17, 1060, 18918},
    {26, 1062, 18919},
    {21, 1063, 18920},
    {22, 1066, 18921},
    {32, 1086, 18922},
    {64, 1064, 18923},
    {74, 1064, 18924},
    {69, 1064, 18925},
    {68, 1064, 18926},
    {71, 1064, 18927},
    {70, 1064, 18928},
    {72, 1064, 18929},
    {73, 1064, 18930},
};
constexpr int32_t kFirstBackgroundType = 64;
// The names of the toolbar components, from that of the separator on.
constexpr int32_t kResFirstToolName = 6073;
// The entries' cells in the window: a grid of named tiles (taller with
// large icons, the icon above the name), or in the text view lines across
// the window.
constexpr int32_t kTileWidth = 130, kTileHeight = 24, kLargeTileHeight = 56, kTileGap = 4, kMargin = 6;
constexpr int32_t kTextLineHeight = 20, kLargeTextLineHeight = 36;
// A tile's icon: its size (small and large), and its inset from the
// tile's left and the text's from the icon.
constexpr int32_t kTileIcon = 16, kLargeTileIcon = 32, kIconInset = 4, kTextGap = 4;
// A picture id asks for 32 pixels with its size bits 29 and 31 (in place
// of the 16-pixel bits the entries' icons carry).
constexpr uint32_t kIconNumberBits = 0x0FFFFFFFu, kLargeIconBits = 0xA0000000u;
// The text view's background: the window background system colour.
constexpr int32_t kTextViewColour = 5;
constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr qrect kDefaultRect{60, 640, 60 + 459, 640 + 287};
constexpr uint32_t kTileFill = 0xFAFAFA, kTileEdge = 0xA0A0A0, kTilePressed = 0xD6E4F5;
constexpr int32_t kResTitle = 18931;
// The category strip along the top: its height, its scroll buttons' width
// and one category icon's cell; the status line along the bottom.
constexpr int32_t kStripHeight = 32, kScrollWidth = 16, kCategoryWidth = 30, kCategoryIcon = 16,
                  kStatusHeight = 20;
constexpr uint32_t kStripFill = 0xE0E0E0, kCategoryChosen = 0xC4D8F0, kButtonOff = 0xA8A8A8;
// The store's settings: the bar flags, sorting and the classes of every
// kind.
constexpr int32_t kCfgIconView = 2, kCfgBarFlags = 3, kCfgTextView = 1000, kCfgSort = 1100, kCfgAllKinds = 1101;
// The texts: the entries counted (plural, singular), the default classes
// category's name and description, the pointer's name, the categories'
// names and the menus' lines.
constexpr int32_t kResEntries = 15540, kResEntry = 15541, kResDefaults = 15544, kResDefaultsDesc = 15545;
constexpr int32_t kResPointer = 19000, kResStatusBar = 19014, kResSort = 19019, kResAllKinds = 19020,
                  kResMakeDefault = 19021, kResSaveSettings = 18939, kResLargeIcons = 19010, kResSmallIcons = 19011,
                  kResTextView = 17450, kResMenuBar = 17451, kResComponentLibraries = 17452,
                  kResComponentInfo = 17453, kResShowStoreLibrary = 17454;
// Entry tips: the word a component's background object names carry, and
// the group of the built-in constants holding the background objects'
// (the text object's constant).
constexpr int32_t kResComponentWord = 16726, kResBackTextConstant = 31106;
// The groups of the strip's categories in its order, each one's name and
// whether its first tile is the pointer.
struct categoryrow {
  int32_t group;
  int32_t name;
  bool pointer;
};
constexpr categoryrow kCategoryRows[] = {
    {kCSTgroupWindowFields, 19001, true}, {kCSTgroupBackground, 19002, true}, {kCSTgroupSubwindows, 19003, true},
    {kCSTgroupClasses, 19004, false},     {kCSTgroupRemoteForm, 19005, true}, {kCSTgroupToolbar, 19006, false},
    {kCSTgroupReport, 19007, true},
};
// The setting that keeps each class kind's default class.
struct defaultrow {
  int32_t kind;
  int32_t item;
};
constexpr defaultrow kDefaultRows[] = {
    {7, 1001}, {1, 1002}, {5, 1003},  {3, 1004},  {9, 1005},  {4, 1006},  {10, 1007},
    {6, 1008}, {8, 1009}, {2, 1010}, {11, 1011}, {12, 1013}, {32, 1014}, {33, 1015},
};
int32_t defaultitem(int32_t kind) {
  for (const defaultrow& r : kDefaultRows)
    if (r.kind == kind) return r.item;
  return 0;
}
std::string text(int32_t resource) {
  str255 t;
  rstr(resource, t, kCsetPlatform);
  return std::string(t.view());
}

// The class editors a double-clicked tile adds its field to, and the
// point it is added at (a field is placed about the point, across it).
constexpr qpoint kAddedAt{20, 70};
// What takes the store's drags (design mode's handler).
compStoreDropHandler sDropHandler = nullptr;
compStoreDragOverHandler sDragOverHandler = nullptr;

// The visible window under a desktop point, the store's own aside.
tqwnd* windowunder(const qpoint& desktop, const tqwnd* store) {
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (!w->isvisible() || w == store) continue;
    qrect r;
    w->getwrect(r);
    if (dlgdraw::inside(r, desktop.h, desktop.v)) return w;
  }
  return nullptr;
}

// The groups doComponentStore opened the store for last, and its guard.
int32_t sLastGroups = 0;
bool sRunning = false;

}  // namespace

uchar tqfComponentStore::smShowZemraClasses = 1;
uchar tqfComponentStore::smSortObjects = 1;

const std::vector<compStoreEntry>& compStoreFieldEntries() {
  static const std::vector<compStoreEntry> entries = [] {
    std::vector<compStoreEntry> out;
    for (const entryrow& r : builtInCompData) {
      compStoreEntry e;
      e.fieldtype = r.fieldtype;
      e.fieldkind = r.fieldkind;
      str255 name;
      rstr(r.name, name, kCsetPlatform);
      e.name.assign(name.view());
      const bool background = r.fieldtype >= kFirstBackgroundType;
      e.iconid = static_cast<int32_t>(ICNfieldIconId16(r.fieldtype));
      e.groups = background ? kCSTgroupBackground | kCSTgroupReport : kCSTgroupWindowFields | kCSTgroupRemoteForm;
      out.push_back(std::move(e));
    }
    return out;
  }();
  return entries;
}

std::vector<compStoreEntry> compStoreSubwindowEntries() {
  constexpr int32_t kSubwindowType = 13;
  const compStoreEntry* plain = compStoreEntryOfType(kSubwindowType);
  std::vector<compStoreEntry> out;
  if (gCSTlibrary == nullptr || plain == nullptr) return out;
  for (const compObj& o : *gCSTlibrary->getSubwindows()) {
    if (o.library == nullptr || o.classid == 0) continue;
    compStoreEntry e = *plain;
    e.name.assign(o.name.view());
    e.iconid = o.iconid;
    e.groups = kCSTgroupSubwindows;
    e.library = o.library;
    e.classnumber = o.classid;
    out.push_back(std::move(e));
  }
  return out;
}

const std::vector<compStoreEntry>& compStoreToolEntries() {
  static const std::vector<compStoreEntry> entries = [] {
    std::vector<compStoreEntry> out;
    for (int32_t type = kToolSeparator; type <= kToolPatternPicker; ++type) {
      compStoreEntry e;
      e.fieldtype = type;
      e.fieldkind = kCSTtoolKind;
      str255 name;
      rstr(kResFirstToolName + type, name, kCsetPlatform);
      e.name.assign(name.view());
      e.groups = kCSTgroupToolbar;
      out.push_back(std::move(e));
    }
    return out;
  }();
  return entries;
}

std::vector<const compStoreEntry*> compStoreClassEntries() {
  // The kinds in the order of the store's class categories, and whether
  // a kind is offered only with classes of every kind.
  struct classrow {
    int32_t kind;
    bool allkinds;
  };
  static constexpr classrow kClassRows[] = {
      {kFmtWindow, false}, {kFmtMenu, false}, {kFmtToolbar, false}, {kFmtReport, false}, {7, true},
      {6, true},           {9, true},         {12, true},           {10, true},         {1, true},
      {4, true},           {11, true},        {32, true},           {kFmtRemoteForm, false},
  };
  static const std::vector<compStoreEntry> entries = [] {
    std::vector<compStoreEntry> out;
    for (const classrow& r : kClassRows) {
      compStoreEntry e;
      e.classkind = r.kind;
      e.name = cbrtypes::getClassTypeText(static_cast<fmtty>(r.kind));
      e.iconid = cbrtypes::icon(static_cast<fmtty>(r.kind));
      e.groups = kCSTgroupClasses;
      out.push_back(std::move(e));
    }
    return out;
  }();
  std::vector<const compStoreEntry*> shown;
  for (size_t i = 0; i < entries.size(); ++i)
    if (!kClassRows[i].allkinds || tqfComponentStore::smShowZemraClasses) shown.push_back(&entries[i]);
  return shown;
}

const compStoreEntry* compStoreEntryOfType(int32_t fieldtype) {
  for (const compStoreEntry& e : compStoreFieldEntries())
    if (e.fieldtype == fieldtype) return &e;
  return nullptr;
}

namespace {

// The component entries made so far, each kept where it was made.
std::deque<compStoreEntry>& componententries() {
  static std::deque<compStoreEntry> made;
  return made;
}

// The field types of a component field and a background component.
constexpr int32_t kComponentFieldType = 14, kBackComponentFieldType = 75;
// The design kind of both: the component field's.
constexpr int32_t kComponentKind = tqfBaseExtcomp::kKind;

const compStoreEntry& componententry(const std::string& library, const std::string& control, bool background,
                                     const std::string& category) {
  std::deque<compStoreEntry>& made = componententries();
  const int32_t type = background ? kBackComponentFieldType : kComponentFieldType;
  for (const compStoreEntry& e : made)
    if (e.complibrary == library && e.control == control && e.fieldtype == type) return e;
  compStoreEntry e;
  e.fieldtype = type;
  e.fieldkind = kComponentKind;
  e.name = control;
  // A component's own icon is its library's: the field type gives none.
  e.iconid = static_cast<int32_t>(ICNfieldIconId16(type));
  e.groups = background ? kCSTgroupBackground : kCSTgroupWindowFields;
  e.complibrary = library;
  e.control = control;
  e.category = category;
  return made.emplace_back(std::move(e));
}

}  // namespace

namespace {

// The web client's entries made so far, in the same list as the desktop
// components' (a drag names an entry by its place there).
const compStoreEntry& webentry(compStoreEntry e) {
  std::deque<compStoreEntry>& made = componententries();
  e.web = true;
  e.groups = kCSTgroupRemoteForm;
  for (const compStoreEntry& m : made)
    if (m == e) return m;
  return made.emplace_back(std::move(e));
}

// The element flag of a window component, and the texts naming a web
// component library's category without a store group and the two kinds
// its first category offers besides (up to a colon).
constexpr uint8_t kWindowComponentFlag = kExtKindWindow;
constexpr int32_t kResWebCategory = 15649, kResPagePane = 15577, kResSubform = 15581;
constexpr int32_t kSubformType = 13;

std::string beforecolon(const std::string& t) { return t.substr(0, t.find(':')); }

// The category of a library's components: its store group, else the web
// components', the components' or (a library of background components)
// the background components' category.
constexpr int32_t kResComponentsCategory = 15650, kResBackComponentsCategory = 15535;
constexpr int32_t kComponentsIcon = 1652, kBackComponentsIcon = 1848;
std::string storecategory(const EXTCompItem& item, bool background) {
  std::string group;
  if (item.getCompStoreGrp(group) && !group.empty()) return group;
  if (item.webclient()) return text(kResWebCategory);
  return text(background ? kResBackComponentsCategory : kResComponentsCategory);
}

}  // namespace

std::vector<const compStoreEntry*> compStoreWebEntries() {
  std::vector<const compStoreEntry*> out;
  if (gEXTCompManager == nullptr) return out;
  std::string first;
  for (EXTCompItem* item = gEXTCompManager->nextWebLibrary(nullptr); item != nullptr;
       item = gEXTCompManager->nextWebLibrary(item)) {
    if (item->flags() & kCompHidden) continue;
    const std::string category = storecategory(*item, false);
    for (EXTCompElement* e = item->firstElement(); e != nullptr; e = e->next()) {
      if (e->name().empty() || !(e->kind() & kWindowComponentFlag)) continue;
      compStoreEntry w;
      w.fieldtype = kComponentFieldType;
      w.fieldkind = kComponentKind;
      w.name = e->name();
      w.iconid = static_cast<int32_t>(ICNfieldIconId16(kComponentFieldType));
      w.complibrary = item->libname();
      w.control = e->name();
      w.category = category;
      out.push_back(&webentry(std::move(w)));
      if (first.empty()) first = category;
    }
  }
  if (first.empty()) return out;
  // The page pane and the subform, made as the program's own kinds.
  for (const auto& [type, kind, name] : {std::tuple{tqfTabPane::kPageFieldType, tqfTabPane::kPageKind, kResPagePane},
                                         std::tuple{kSubformType, int32_t{0}, kResSubform}}) {
    compStoreEntry b;
    b.fieldtype = type;
    const compStoreEntry* own = compStoreEntryOfType(type);
    b.fieldkind = own != nullptr ? own->fieldkind : kind;
    b.name = beforecolon(text(name));
    b.iconid = static_cast<int32_t>(ICNfieldIconId16(type));
    b.category = first;
    out.push_back(&webentry(std::move(b)));
  }
  return out;
}

std::vector<const compStoreEntry*> compStoreComponentEntries() {
  std::vector<const compStoreEntry*> out;
  if (gEXTCompManager == nullptr) return out;
  for (EXTCompItem* item = gEXTCompManager->first(); item != nullptr; item = item->next()) {
    const bool background = (item->flags() & kCompSecondKind) != 0;
    const std::string category = storecategory(*item, background);
    for (EXTCompElement* e = item->firstElement(); e != nullptr; e = e->next())
      if (!e->name().empty()) out.push_back(&componententry(item->libname(), e->name(), background, category));
  }
  return out;
}

compStoreDrag compStoreDragOf(const compStoreEntry& entry) {
  compStoreDrag drag;
  drag.fieldtype = entry.fieldtype;
  drag.fieldkind = entry.fieldkind;
  drag.library = entry.library;
  drag.classnumber = entry.classnumber;
  const std::deque<compStoreEntry>& made = componententries();
  for (size_t i = 0; i < made.size(); ++i)
    if (&made[i] == &entry) drag.component = static_cast<int32_t>(i + 1);
  return drag;
}

const compStoreEntry* compStoreEntryOfDrag(const compStoreDrag& drag) {
  if (drag.dragtype != compStoreDrag::kDragType) return nullptr;
  if (drag.component > 0) {
    const std::deque<compStoreEntry>& made = componententries();
    return static_cast<size_t>(drag.component) <= made.size() ? &made[static_cast<size_t>(drag.component) - 1]
                                                               : nullptr;
  }
  if (drag.fieldkind == kCSTtoolKind) {
    for (const compStoreEntry& e : compStoreToolEntries())
      if (e.fieldtype == drag.fieldtype) return &e;
    return nullptr;
  }
  const compStoreEntry* e = compStoreEntryOfType(drag.fieldtype);
  return e && e->fieldkind == drag.fieldkind ? e : nullptr;
}

tqfComponentStore::tqfComponentStore() : tqwfld(kKind) {
  qrect r;
  CFGgetConfigRect(kStoreSettings, r);
  if (r.right <= r.left || r.bottom <= r.top) r = kDefaultRect;
  setWind(new tqwnd(this, r, kWindowStyle, 0));
  str255 title;
  rstr(kResTitle, title, kCsetPlatform);
  mWnd->settitle(std::string(title.view()));
  if (setupInWindow()) {
    setBackgroundFill(0, 0, dlgdraw::kBackground);
    FLDcreateStruct c = idedialog::child(this, tqfCSTdisplayArea::kFieldNumber, 0, idedialog::client(hwnd()));
    // It grows and shrinks with the store's window.
    c.exstyle = kWSEredrawWhole | kGrowAcross | kGrowDown;
    mDisplayArea = static_cast<tqfCSTdisplayArea*>(idedialog::place(new tqfCSTdisplayArea(&c, *this), c));
  }
  CFGgetConfigLong(kStoreSettings, kCfgBarFlags, mBarFlags, 0);
  CFGgetConfigLong(kStoreSettings, kCfgIconView, mIconView, kCSTsmallIcons);
  if (mIconView != kCSTlargeIcons) mIconView = kCSTsmallIcons;
  CFGgetConfigLong(kStoreSettings, kCfgTextView, mTextView, 0);
}

std::vector<const compStoreEntry*> tqfComponentStore::offeredentries(int32_t groups, int32_t windownumber) {
  std::vector<const compStoreEntry*> out;
  for (const compStoreEntry& e : compStoreFieldEntries())
    if (e.groups & groups) out.push_back(&e);
  for (const compStoreEntry* e : compStoreComponentEntries())
    if (e->groups & groups) out.push_back(e);
  // The web client's components go on remote forms, never on windows.
  if ((groups & kCSTgroupRemoteForm) && windownumber != kEditWindow)
    for (const compStoreEntry* e : compStoreWebEntries()) out.push_back(e);
  if (groups & kCSTgroupToolbar)
    for (const compStoreEntry& e : compStoreToolEntries()) out.push_back(&e);
  if (groups & kCSTgroupClasses)
    for (const compStoreEntry* e : compStoreClassEntries()) out.push_back(e);
  return out;
}

int32_t tqfComponentStore::groupsof(int32_t windownumber) {
  const int32_t groups = contextof(windownumber);
  return groups < 0 ? kCSTcontextNone : groups;
}

qrect tqfComponentStore::tileof(int32_t windownumber, int32_t fieldtype, const qrect& client) {
  const compStoreEntry* entry = compStoreEntryOfType(fieldtype);
  const std::vector<const compStoreEntry*> shown = offeredentries(groupsof(windownumber), windownumber);
  const auto at = std::find(shown.begin(), shown.end(), entry);
  if (entry == nullptr || at == shown.end()) return qrect{0, 0, 0, 0};
  int32_t iconview = kCSTsmallIcons, textview = 0;
  CFGgetConfigLong(kStoreSettings, kCfgIconView, iconview, kCSTsmallIcons);
  CFGgetConfigLong(kStoreSettings, kCfgTextView, textview, 0);
  return tilerect(static_cast<int32_t>(at - shown.begin()), client, iconview, textview != 0);
}

std::vector<const compStoreEntry*> tqfComponentStore::shownentries() const {
  const int32_t groups = mGroups == 0 ? kCSTallGroups : mGroups;
  const tqwnd* served = mOwner != nullptr && mOwner->haswindow() ? mOwner->getwnd() : nullptr;
  std::vector<const compStoreEntry*> out = offeredentries(groups, served != nullptr ? served->gnum : 0);
  if (groups & kCSTgroupSubwindows) {
    // Made afresh only when the libraries' flagged classes changed, so
    // that an entry pressed stays where it was.
    std::vector<compStoreEntry> now = compStoreSubwindowEntries();
    if (now != mSubwindows) {
      const bool pressedgone =
          mPressed != nullptr && !mSubwindows.empty() && mPressed >= &mSubwindows.front() && mPressed <= &mSubwindows.back();
      if (pressedgone) mPressed = nullptr;
      mSubwindows = std::move(now);
    }
    for (const compStoreEntry& e : mSubwindows) out.push_back(&e);
  }
  return out;
}

bool tqfComponentStore::adddesigned(const compStoreEntry& entry) {
  // A tool goes only where it is dragged to.
  if (entry.classkind != 0 || entry.fieldkind == kCSTtoolKind || sDropHandler == nullptr) return false;
  // The frontmost window or remote form class editor takes it, near its
  // top left corner; other windows are passed over.
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (!w->isvisible() || (w->gnum != kEditWindow && w->gnum != kEditRemoteForm)) continue;
    if (w->wfld == nullptr || !w->wfld->haswindow()) return false;
    qpoint at = kAddedAt;
    WNDmapWindowPoint(w->wfld->hwnd(), kHWNDdesktop, &at);
    return sDropHandler(w, at, compStoreDragOf(entry));
  }
  return false;
}

bool tqfComponentStore::makeclass(const compStoreEntry& entry, tqwfld* browser) {
  if (entry.classkind == 0) return false;
  auto* target = dynamic_cast<tqfClassBrowser*>(browser ? browser : mOwner);
  if (target == nullptr || target->getCurrentLib() == nullptr) return false;
  // The browser comes forward to take the new class's name in place.
  if (target->haswindow()) target->getwnd()->tofront(1, 1);
  fmtref before = target->currentclass();
  if (target->createNewClass(static_cast<fmtty>(entry.classkind)) != 0) return false;
  const fmtref made = target->currentclass();
  return made.cls != before.cls || made.app != before.app;
}

qrect tqfComponentStore::entryrect(int32_t n) const {
  qrect client{0, 0, 0, 0};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  return tilerect(n, client, mIconView, textview());
}

qrect tqfComponentStore::tilerect(int32_t n, const qrect& client, int32_t iconview, bool textview) {
  const bool large = iconview == kCSTlargeIcons;
  const int32_t first = client.top + kStripHeight + kMargin;
  if (textview) {
    const int32_t height = large ? kLargeTextLineHeight : kTextLineHeight;
    const int32_t top = first + n * height;
    return qrect{top, client.left + kMargin, top + height - 1, std::max<int32_t>(client.right - kMargin, client.left + kMargin)};
  }
  const int32_t height = large ? kLargeTileHeight : kTileHeight;
  const int32_t across = std::max<int32_t>(1, (client.right - client.left - kMargin) / (kTileWidth + kTileGap));
  const int32_t left = client.left + kMargin + (n % across) * (kTileWidth + kTileGap);
  const int32_t top = first + (n / across) * (height + kTileGap);
  return qrect{top, left, top + height - 1, left + kTileWidth - 1};
}

const compStoreEntry* tqfComponentStore::entryat(const qpoint& at) const {
  const std::vector<const compStoreEntry*> shown = displayedentries();
  for (size_t i = 0; i < shown.size(); ++i)
    if (dlgdraw::inside(entryrect(static_cast<int32_t>(i)), at.h, at.v)) return shown[i];
  return nullptr;
}

bool tqfComponentStore::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  theme::fill(ps->dc, client, dlgdraw::kBackground);
  return true;
}

void tqfComponentStore::inval(const qrect* r) {
  tqwfld::inval(r);
  // The display area lies over the whole client area, at its origin.
  if (mDisplayArea != nullptr) mDisplayArea->inval(r);
}

tqfCSTdisplayArea::tqfCSTdisplayArea(FLDcreateStruct* create, tqfComponentStore& store)
    : tqfld(create), mStore(store) {}

bool tqfCSTdisplayArea::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  qrect client;
  WNDgetClientRect(hwnd, &client);
  paint(ps->dc, client);
  return true;
}

uint32_t tqfCSTdisplayArea::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                    unsigned long extra) {
  const tqfComponentStore& store = mStore;
  // No tip while a tile is pressed or dragged: it would stand over the
  // design the tile is dragged to.
  if (msg != kMsgToolTip || wParam != kTipFill || lParam == 0 || hwnd != this->hwnd() || store.mDragging ||
      WNDmouseLeftButtonDown())
    return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
  auto* tip = reinterpret_cast<FLDtoolTip*>(lParam);
  const qpoint at{static_cast<int16_t>(tip->v), static_cast<int16_t>(tip->h)};
  const std::vector<const compStoreEntry*> shown = store.displayedentries();
  for (size_t i = 0; i < shown.size(); ++i) {
    const qrect r = store.entryrect(static_cast<int32_t>(i));
    if (!dlgdraw::inside(r, at.h, at.v)) continue;
    const std::string text = store.tiptext(*shown[i]);
    if (text.empty()) break;
    return idetips::fillbelow(*tip, text, r);
  }
  return tqfld::WndProc(hwnd, msg, wParam, lParam, extra);
}

int32_t tqfCSTdisplayArea::getDisplayedCatGroups() const { return mStore.groups(); }

bool tqfCSTdisplayArea::getFieldDetails(int32_t group, int16_t type, const compStoreEntry*& details) {
  details = nullptr;
  for (const compStoreEntry& e : compStoreFieldEntries())
    if ((e.groups & group) && e.fieldtype == type) {
      details = &e;
      return true;
    }
  return false;
}

namespace {

// The web client's library of the standard form fields, and the
// component of each field type it stands for.
constexpr const char* kFormFieldsLibrary = "FORMFLDS";
struct formfield {
  int16_t type;
  const char* component;
};
constexpr formfield kFormFields[] = {{0, "Single Line Edit"}, {1, "Check Box"}, {5, "List"}, {6, "Picture"}};

}  // namespace

bool tqfCSTdisplayArea::getRemoteFormFieldDetails(int16_t type, const compStoreEntry*& details) {
  details = nullptr;
  const auto field = std::find_if(std::begin(kFormFields), std::end(kFormFields),
                                  [type](const formfield& f) { return f.type == type; });
  if (field == std::end(kFormFields)) return false;
  for (const compStoreEntry* e : compStoreWebEntries())
    if (e->complibrary == kFormFieldsLibrary && e->name == field->component) {
      details = e;
      return true;
    }
  return false;
}

void tqfCSTdisplayArea::paint(HDCstruct* dc, const qrect& client) const {
  const tqfComponentStore& store = mStore;
  theme::fill(dc, client, dlgdraw::kBackground);
  paintstrip(dc, client);
  if (store.statusbar()) {
    const qrect bar{static_cast<int16_t>(client.bottom - kStatusHeight + 1), client.left, client.bottom, client.right};
    theme::fill(dc, bar, kStripFill);
    dlgdraw::text(dc, bar.left + kMargin, bar.top + 3, store.statustext());
  }
  const std::vector<const compStoreEntry*> shown = store.displayedentries();
  if (store.textview()) {
    // The text view's lines stand on the window's background colour.
    const qrect area{static_cast<int16_t>(client.top + kStripHeight), client.left,
                     static_cast<int16_t>(client.bottom - (store.statusbar() ? kStatusHeight : 0)), client.right};
    theme::fill(dc, area, GDIsysColorValue(kTextViewColour));
  }
  for (size_t i = 0; i < shown.size(); ++i) painttile(dc, *shown[i], store.entryrect(static_cast<int32_t>(i)));
}

namespace {

// The control icon of a component entry drawn in icon: its cell of the
// icon cache's strip, stretched to the icon's size. False when the entry
// is none of a component's or its control has no icon.
bool drawcontrolicon(HDCstruct* dc, const compStoreEntry& entry, const qrect& icon) {
  if (entry.complibrary.empty() || gEXTCompManager == nullptr) return false;
  EXTCompItem* item = entry.web ? gEXTCompManager->findWebLibrary(entry.complibrary)
                                : gEXTCompManager->find(entry.complibrary, 1, 0, 0);
  int32_t cell = 0;
  HPIXMAPstruct* strip = item != nullptr ? item->getControlIconOf(entry.control, cell) : nullptr;
  if (strip == nullptr) return false;
  constexpr int32_t kCell = tqfBitmapCache::kCell;
  const int32_t row = cell >> 16, column = cell & 0xFFFF;
  const qrect part{static_cast<int16_t>(row * kCell), static_cast<int16_t>(column * kCell),
                   static_cast<int16_t>(row * kCell + kCell - 1), static_cast<int16_t>(column * kCell + kCell - 1)};
  GDIdrawHPIXMAP(dc, strip, &part, &icon, true);
  return true;
}

}  // namespace

void tqfCSTdisplayArea::painttile(HDCstruct* dc, const compStoreEntry& entry, const qrect& r) const {
  const bool lit = &entry == mStore.mPressed || (&entry == mStore.mChosen && mStore.mChosen != nullptr);
  if (!mStore.textview()) {
    theme::fill(dc, r, lit ? kTilePressed : kTileFill);
    theme::frame(dc, r, kTileEdge);
  } else if (lit) {
    theme::fill(dc, r, kTilePressed);
  }
  // The entry's icon (from its library for a subwindow), then its name:
  // beside a small icon, below a large one in a tile.
  const bool large = mStore.mIconView == kCSTlargeIcons;
  const int32_t side = large ? kLargeTileIcon : kTileIcon;
  const bool above = large && !mStore.textview();
  const int32_t height = r.bottom - r.top + 1, width = r.right - r.left + 1;
  const int32_t top = above ? r.top + kIconInset : r.top + (height - side) / 2;
  const int32_t left = above ? r.left + (width - side) / 2 : r.left + kIconInset;
  qrect icon{static_cast<int16_t>(top), static_cast<int16_t>(left), static_cast<int16_t>(top + side - 1),
             static_cast<int16_t>(left + side - 1)};
  const int32_t id = large && entry.iconid != 0
                         ? static_cast<int32_t>((static_cast<uint32_t>(entry.iconid) & kIconNumberBits) | kLargeIconBits)
                         : entry.iconid;
  // A component shows its control's own bitmap (a web component its
  // bundle's), else the entry's icon.
  const bool drawn =
      drawcontrolicon(dc, entry, icon) ||
      (id != 0 && GDIdrawManagedPicture(dc, id, icon, kJstCentre, kJstCentre, false, true, entry.library, nullptr));
  const int32_t texttop = r.top + (height - dlgdraw::lineheight()) / 2;
  if (above && drawn) {
    const int32_t textleft = std::max<int32_t>(r.left + 2, r.left + (width - dlgdraw::textwidth(entry.name)) / 2);
    dlgdraw::text(dc, textleft, r.top + kIconInset + side + 2, entry.name);
  } else {
    dlgdraw::text(dc, drawn ? r.left + kIconInset + side + kTextGap : r.left + 6, large ? texttop : r.top + 4, entry.name);
  }
}

namespace {

// The name of the built-in constant standing for a background object
// type: one of the group holding the text object's (empty: none).
std::string backgroundconstant(int32_t fieldtype) {
  for (const FNMgroup& g : FNMgroupedResources::constants().groups()) {
    if (std::find(g.members.begin(), g.members.end(), kResBackTextConstant) == g.members.end()) continue;
    for (const uint16_t member : g.members) {
      if (member >= kFNMcomponentMember) continue;
      // "group~name:number:value:description", the group on the first only.
      std::string line = text(member);
      if (const size_t tilde = line.find('~'); tilde != std::string::npos) line.erase(0, tilde + 1);
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      const size_t next = line.find(':', colon + 1);
      if (line.substr(colon + 1, next == std::string::npos ? std::string::npos : next - colon - 1) ==
          std::to_string(fieldtype))
        return line.substr(0, colon);
    }
  }
  return {};
}

constexpr int32_t kLastBackgroundType = 79;

}  // namespace

std::string tqfComponentStore::tiptext(const compStoreEntry& entry) const {
  if (entry.library != nullptr || entry.classkind != 0) return {};
  std::string tip = entry.name;
  if (entry.fieldtype == kBackComponentFieldType && !entry.complibrary.empty()) {
    const std::string word = text(kResComponentWord);
    for (size_t at; !word.empty() && (at = tip.find(word)) != std::string::npos;) tip.erase(at, word.size());
    const size_t first = tip.find_first_not_of(' '), last = tip.find_last_not_of(' ');
    tip = first == std::string::npos ? std::string() : tip.substr(first, last - first + 1);
  } else if (entry.complibrary.empty() && entry.fieldtype >= kFirstBackgroundType &&
             entry.fieldtype <= kLastBackgroundType && entry.fieldkind != kCSTtoolKind) {
    if (const std::string constant = backgroundconstant(entry.fieldtype); !constant.empty()) tip = constant;
  }
  // Serving a class editor: the kind of class the entry goes into.
  uchar design = 0, method = 0, instance = 0;
  if (mOwner != nullptr && mOwner->haswindow() && isfmtwnd(mOwner->getwnd(), design, method, instance)) {
    const fmtref cls = classofwindow(mOwner->getwnd());
    if (cls.app != nullptr) {
      fmtty type = 0;
      cls.app->getty(cls.cls, type);
      std::string kind = cbrtypes::getClassTypeText(type);
      for (char& c : kind) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      if (!kind.empty()) tip += " (" + kind + ")";
    }
  }
  return tip;
}

intptr_t tqfComponentStore::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kStdMessage + kStdComponentsReloaded) updateEciComps();
  return tqwfld::WndProc(message, wParam, lParam);
}

void tqfComponentStore::updateEciComps() {
  // The category shown is found again by its name among those the
  // libraries give now.
  if (mCategory != 0) {
    const std::vector<catObj> now = categories();
    const auto at = std::find_if(now.begin(), now.end(),
                                 [this](const catObj& c) { return c.name == mCategoryName; });
    mCategory = at == now.end() ? 0 : static_cast<int32_t>(at - now.begin()) + 1;
    if (mStripFirst > std::max<int32_t>(1, static_cast<int32_t>(now.size()))) mStripFirst = 1;
  }
  mPressed = nullptr;
  selectFirstComponent();
  fitentries();
}

compStoreDragOverHandler setCompStoreDragOverHandler(compStoreDragOverHandler handler) {
  const compStoreDragOverHandler before = sDragOverHandler;
  sDragOverHandler = handler;
  return before;
}

compStoreDropHandler setCompStoreDropHandler(compStoreDropHandler handler) {
  const compStoreDropHandler before = sDropHandler;
  sDropHandler = handler;
  return before;
}

bool tqfCSTdisplayArea::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  tqfComponentStore& store = mStore;
  if (point == nullptr) return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
  if (msg == kWMlButtonDown) {
    if (store.stripclick(*point)) return true;
    store.setpressed(store.entryat(*point));
    store.mPressAt = *point;
    store.mDragging = false;
    store.inval(nullptr);
    return true;
  }
  if (msg == kWMlButtonDblClk) {
    if (const compStoreEntry* e = store.entryat(*point); e != nullptr && e != &compStorePointerEntry()) {
      if (e->classkind != 0) store.makeclass(*e);
      else store.adddesigned(*e);
      store.choose(nullptr);
      store.setpressed(nullptr);
    }
    return true;
  }
  if (msg == kWMrButtonDown) {
    const compStoreEntry* e = store.entryat(*point);
    qpoint at = *point;
    if (e != nullptr && e->classkind != 0 && store.entrymenu(*e, at)) return true;
    std::vector<fldmenuservice::menuline> lines = store.viewmenu();
    bool opened = false;
    const int32_t picked = fldmenusvc().popuplines(kCSTviewMenu, hwnd, at, lines, opened);
    if (picked != 0) store.doLocMenu(picked);
    return true;
  }
  if (msg == kWMlButtonUp && !store.mDragging && store.mPressed != nullptr && store.entryat(*point) == store.mPressed) {
    // A click: a field or object tile is the one a click on the design
    // makes; the pointer and the class tiles choose nothing.
    store.choose(store.mPressed);
    return true;
  }
  if (msg == kWMmouseMove && store.mPressed != nullptr && !store.mDragging) {
    // Beyond a few pixels the press is a drag of its entry.
    if (std::abs(point->h - store.mPressAt.h) + std::abs(point->v - store.mPressAt.v) > 4) {
      store.mDragging = true;
      WNDsetCapture(hwnd, kCaptureMouse);
    }
    return true;
  }
  if (msg == kWMmouseMove && store.mPressed != nullptr && store.mDragging && sDragOverHandler != nullptr) {
    qpoint screen = *point;
    WNDmapWindowPoint(hwnd, kHWNDdesktop, &screen);
    sDragOverHandler(windowunder(screen, store.getwnd()), screen, compStoreDragOf(*store.mPressed));
    return true;
  }
  if (msg == kWMlButtonUp && store.mDragging) {
    store.mDragging = false;
    WNDreleaseCapture(kCaptureMouse);
    qpoint screen = *point;
    WNDmapWindowPoint(hwnd, kHWNDdesktop, &screen);
    tqwnd* target = windowunder(screen, store.getwnd());
    if (sDragOverHandler != nullptr && store.mPressed != nullptr) sDragOverHandler(nullptr, screen, compStoreDragOf(*store.mPressed));
    if (target != nullptr && store.mPressed != nullptr && store.mPressed->classkind != 0) {
      // A class entry dropped on a class browser makes a class there.
      if (auto* browser = windowfieldof<tqfClassBrowser>(target)) store.makeclass(*store.mPressed, browser);
    } else if (target != nullptr && store.mPressed != nullptr && sDropHandler != nullptr) {
      sDropHandler(target, screen, compStoreDragOf(*store.mPressed));
    }
    return true;
  }
  return tqfld::mouse(hwnd, msg, key, point, mayRunMethods);
}

tqfComponentStore::~tqfComponentStore() {
  // A store made again shows what it is opened for, so the next follow
  // compares with nothing remembered from this one.
  sLastGroups = 0;
  delete mDisplayArea;
  mDisplayArea = nullptr;
  deleteownwindow(this);
}

tqfComponentStore* gGetStore() {
  return findwindowfield<tqfComponentStore>();
}

void tqfComponentStore::ownerclosed(tqwfld* owner) {
  tqfComponentStore* store = gGetStore();
  if (store == nullptr || owner == nullptr) return;
  // A store that serves another window (the class browser) stays.
  if (store->mOwner != owner && store->mOwner != nullptr) return;
  store->mOwner = nullptr;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    tqwfld* field = w->wfld;
    if (field == owner || w->isclosing()) continue;
    if (windowfieldof<tqfWndMod>(w) != nullptr || windowfieldof<tqfRepMod>(w) != nullptr) return;
  }
  store->getwnd()->wclose(1, 0);
}

int32_t sGetCompStoreContext(tqwfld*& owner) {
  owner = nullptr;
  tqwnd* w = nullptr;
  while (tqwnd::nextWindow(w)) {
    if (!w->isvisible()) continue;
    const int32_t groups = tqfComponentStore::groupsof(w->gnum);
    if (groups == 0) continue;
    owner = w->wfld;
    return groups;
  }
  // No window, or only the tool windows that serve design windows.
  return 0;
}

void tqfComponentStore::setCatGroup(int32_t groups) {
  if (groups < 1) groups = kCSTallGroups;
  if (groups == mGroups) return;
  // A mask of no category group at all (512 alone) changes nothing shown.
  if ((groups & kCSTallGroups) == 0) return;
  mGroups = groups;
  // Other groups, other categories: none chosen, and the pointer.
  mCategory = 0;
  mStripFirst = 1;
  mChosen = nullptr;
  CFGsetConfigLong(kStoreSettings, kDisplayedGroups, groups);
  inval(nullptr);
}

void tqfComponentStore::fitentries() {
  const std::vector<const compStoreEntry*> shown = displayedentries();
  if (shown.empty() || !haswindow()) return;
  qrect client{0, 0, 0, 0};
  WNDgetClientRect(hwnd(), &client);
  const int32_t short_by = entryrect(static_cast<int32_t>(shown.size()) - 1).bottom + kMargin +
                           (statusbar() ? kStatusHeight : 0) - client.bottom;
  if (short_by <= 0) return;
  qrect r{};
  mWnd->getcrect(r);
  qrect screen{};
  GDIgetScreenRect(kScreenLessTop | kScreenLessBottom | kScreenLessLeft | kScreenLessRight, &screen);
  const int32_t bottom = std::min<int32_t>(r.bottom + short_by, screen.bottom);
  if (bottom <= r.bottom) return;
  r.bottom = static_cast<int16_t>(bottom);
  mWnd->setcrect(r);
}

int16_t tqfComponentStore::open(tqwfld* owner, int32_t groups) {
  tqfComponentStore* store = gGetStore();
  if (store == nullptr) store = new tqfComponentStore();
  store->mOwner = owner;
  store->setCatGroup(groups);
  if (groups & kNoDesignContext) return 0;
  store->fitentries();
  tqwnd* mine = store->getwnd();
  tqwnd* theirs = owner ? owner->getwnd() : nullptr;
  if (tqwnd::isValid(theirs) && theirs == tqwnd::topWindow()) {
    // Just behind the owner's window.
    mine->tofront(0, 1);
    theirs->tofront(0, 0);
  } else {
    mine->toback();
    mine->setvisible(1);
  }
  return 0;
}

int16_t doComponentStore(uchar follow) {
  if (sRunning) return 0;
  sRunning = true;
  tqwfld* owner = nullptr;
  const int32_t groups = sGetCompStoreContext(owner);
  tqfComponentStore* store = gGetStore();
  if (groups != 0) {
    if (!follow) {
      if (store == nullptr) {
        tqfComponentStore::open(owner, groups);
        sLastGroups = groups;
      } else if (!(groups & kNoDesignContext)) {
        store->getwnd()->tofront(1, 1);
      }
    } else if (groups != sLastGroups) {
      tqfComponentStore::open(owner, groups);
      sLastGroups = groups;
      // With no design window in front the store stands aside.
      if ((groups & kNoDesignContext) && store != nullptr && isdevelopment()) store->getwnd()->setvisible(0);
    }
  }
  sRunning = false;
  return 0;
}

void followComponentStore() {
  if (gGetStore() != nullptr) doComponentStore(1);
}

void tqfComponentStore::getWizardList(fldval& result, int32_t flags) {
  result.setnull(kList, 0);
  lsttype* list = result.getlist(0, 0, 0);
  addcolumn(list, kInteger);
  addcolumn(list, kInteger);
  addcolumn(list, kCharacter);
  if (gCSTlibrary == nullptr || gCSTlibrary->library() == nullptr) return;
  auto add = [&](int32_t command, str255 text) {
    // The menu's text without its first "&", and "...".
    const int32_t amp = text.pos(str255("&", kCsetNative));
    if (amp > 0) text.deleet(static_cast<short>(amp), 1);
    text.concat("...", kCsetNative);
    int32_t line = 0;
    if (list->insline(line) != 0) return;
    fldval v;
    v.setlong(flags);
    putcell(list, line, 1, v);
    v.setlong(command);
    putcell(list, line, 2, v);
    v.setchar(text, 0);
    putcell(list, line, 3, v);
  };
  for (const wizardkind& k : kWizardKinds) {
    if (k.allkinds && !smShowZemraClasses) continue;
    const std::vector<compObj>* entries = gCSTlibrary->getClassCompList(static_cast<fmtty>(k.kind), nullptr);
    if (entries == nullptr || entries->size() <= 1) continue;
    str255 text;
    rstr(k.text, text);
    add(kWizardKindBase + k.kind, text);
  }
  if (smShowZemraClasses)
    for (int32_t n = 0; n < gCSTlibrary->customcount(); ++n) add(kWizardCustomBase - n, gCSTlibrary->custom(n).name);
}

bool compStoreIsModel(int32_t selector, int32_t kind, int32_t flags) {
  if ((selector == 2 && (flags & kFlagWizard)) || (selector == 3 && (flags & kFlagTemplate))) return true;
  const bool designkind = kind == kFmtWindow || kind == kFmtReport || kind == kFmtMenu || kind == kFmtToolbar ||
                          kind == kFmtRemoteForm;
  return isquorvel() && designkind && (flags & kFlagEdition);
}

bool getCompDetails(int32_t command, int32_t line, compDetails& details) {
  std::vector<compObj>* entries = entriesof(command);
  if (entries == nullptr || line < 1 || line > static_cast<int32_t>(entries->size())) return false;
  details = compDetails((*entries)[static_cast<size_t>(line - 1)]);
  return true;
}

void sBuildWizardClassList(fldval& result, int32_t command, int32_t selector) {
  std::vector<compObj>* entries = entriesof(command);
  if (entries == nullptr) return;
  tqappfile* store = gCSTlibrary->library();
  result.setnull(kList, 0);
  lsttype* list = result.getlist(0, 0, 0);
  for (const ffttype t : {ffttype{kInteger}, ffttype{kCharacter}, ffttype{kCharacter}, ffttype{kInteger}, ffttype{kInteger}, ffttype{kCharacter}}) addcolumn(list, t);
  for (size_t i = 0; i < entries->size(); ++i) {
    const compObj& e = (*entries)[i];
    if (e.builtin) continue;
    tqappfile* holder = e.library ? e.library : store;
    if (!tqappfile::isvalid(holder)) continue;
    int32_t number = 0;
    fmtty kind = 0;
    if (!holder->find(e.name, number, kind, 1, 1)) continue;
    if (!(selector == 1 && e.library) && !(e.library == nullptr && compStoreIsModel(selector, kind, holder->getflag(number))))
      continue;
    // (The catalogue keeps a store class's description without the
    // category before its tilde.)
    int32_t line = 0;
    if (list->insline(line) != 0) break;
    fldval v;
    v.setlong(e.iconid);
    putcell(list, line, 1, v);
    v.setchar(e.name, 0);
    putcell(list, line, 2, v);
    v.setchar(e.desc, 0);
    putcell(list, line, 3, v);
    v.setlong(static_cast<int32_t>(i + 1));
    putcell(list, line, 4, v);
    v.setlong(1);
    putcell(list, line, 5, v);
    v.setchar(holder->getinternalname(), 0);
    putcell(list, line, 6, v);
  }
  if (list->linecnt() > 0) list->setcurline(1);
}

// ---------------------------------------------------------------- categories

const compStoreEntry& compStorePointerEntry() {
  static const compStoreEntry pointer = [] {
    compStoreEntry e;
    e.fieldtype = -1;
    e.name = text(kResPointer);
    return e;
  }();
  return pointer;
}

namespace {

// Whether the store's tiles are sorted by name within their categories.
bool sortedbyname() { return tqfComponentStore::smSortObjects != 0; }

// The row of the first group of the mask an entry is offered in.
const categoryrow* rowof(const compStoreEntry& e, int32_t groups) {
  for (const categoryrow& r : kCategoryRows)
    if (e.groups & groups & r.group) return &r;
  return nullptr;
}

// The list a shown entry's category is filed in.
CSTlistType listof(const compStoreEntry& e, const categoryrow& row) {
  if (row.group == kCSTgroupClasses) return kCSTlistClasses;
  if (row.group == kCSTgroupSubwindows) return kCSTlistLibrary;
  if (!e.complibrary.empty() || !e.category.empty() || row.group == kCSTgroupRemoteForm) return kCSTlistWindowComps;
  return kCSTlistInternal;
}

}  // namespace

void tqfCSTdisplayArea::createDefaultCat(std::vector<catObj>& out) const {
  // Each class kind's default class, its tile making a class of the kind.
  std::deque<compStoreEntry> now;
  for (const compStoreEntry* e : compStoreClassEntries()) {
    compDetails details;
    if (!tqfComponentStore::getDefaultComp(e->classkind, details)) continue;
    compStoreEntry d = *e;
    d.name.assign(details.name.view());
    if (details.iconid != 0) d.iconid = details.iconid;
    now.push_back(std::move(d));
  }
  if (now != mStore.mDefaults) mStore.mDefaults = std::move(now);
  if (!mStore.mDefaults.empty()) {
    catObj& c = out.emplace_back();
    c.name = text(kResDefaults);
    c.group = kCSTgroupClasses;
    c.defaults = true;
    for (const compStoreEntry& e : mStore.mDefaults) c.entries.push_back(&e);
  }
}

void tqfCSTdisplayArea::fileCats(int32_t groups, CSTcategories& into) const {
  // The program's kinds in the order of the groups, each component
  // library a category of its own.
  into.clear();
  std::vector<const compStoreEntry*> ordered = mStore.shownentries();
  std::stable_sort(ordered.begin(), ordered.end(), [&](const compStoreEntry* a, const compStoreEntry* b) {
    const categoryrow *ra = rowof(*a, groups), *rb = rowof(*b, groups);
    return (ra ? ra - kCategoryRows : 99) < (rb ? rb - kCategoryRows : 99);
  });
  for (const compStoreEntry* e : ordered) {
    const categoryrow* row = rowof(*e, groups);
    if (row == nullptr) continue;
    const std::string name = !e->category.empty()      ? e->category
                             : e->complibrary.empty() ? text(row->name)
                                                      : e->complibrary;
    catObj& c = into.categoryfor(listof(*e, *row), row->group, name, row->pointer ? &compStorePointerEntry() : nullptr);
    if (row->group == kCSTgroupSubwindows) c.classkind = kCSTsubwindowsKind;
    if (e->web) c.classkind = kCSTwebKind;
    // A component category shows the components' icon (the background
    // components' their own).
    if (c.iconid == 0)
      c.iconid = e->category.empty()                        ? e->iconid
                 : e->fieldtype == kBackComponentFieldType ? kBackComponentsIcon
                                                           : kComponentsIcon;
    c.entries.push_back(e);
  }
}

void tqfCSTdisplayArea::insertCompCats(int32_t groups, std::vector<catObj>& out) const {
  // The store library's lists (a list of its own without one), walked in
  // the strip's order: the internal categories, the subwindows, the
  // classes, then the report and window components.
  CSTcategories own;
  CSTcategories& cats = gCSTlibrary != nullptr ? gCSTlibrary->categories() : own;
  fileCats(groups, cats);
  for (const CSTlistType kind : {kCSTlistInternal, kCSTlistLibrary, kCSTlistClasses, kCSTlistReportComps,
                                 kCSTlistWindowComps})
  {
    catObj c;
    for (uchar restart = 1; cats.nextCat(kind, c, restart); restart = 0) out.push_back(c);
  }
}

std::vector<catObj> tqfComponentStore::categories() const {
  const int32_t groups = mGroups == 0 ? kCSTallGroups : mGroups;
  std::vector<catObj> out;
  if (mDisplayArea == nullptr) return out;
  if (groups & kCSTgroupClasses) mDisplayArea->createDefaultCat(out);
  mDisplayArea->insertCompCats(groups, out);
  if (sortedbyname())
    for (catObj& c : out) {
      // The pointer stays first; the tool types keep their order.
      if (c.group == kCSTgroupToolbar || c.defaults) continue;
      const auto from = c.entries.begin() + (!c.entries.empty() && c.entries[0] == &compStorePointerEntry() ? 1 : 0);
      std::stable_sort(from, c.entries.end(), [](const compStoreEntry* a, const compStoreEntry* b) {
        return strcasecmp(a->name.c_str(), b->name.c_str()) < 0;
      });
    }
  return out;
}

bool tqfComponentStore::selectcategory(int32_t n) {
  if (n < 1 || n > static_cast<int32_t>(categories().size()) || n == mCategory) return false;
  mCategory = n;
  mCategoryName = categories()[static_cast<size_t>(n - 1)].name;
  mChosen = nullptr;
  mPressed = nullptr;
  inval(nullptr);
  return true;
}

std::vector<const compStoreEntry*> tqfComponentStore::displayedentries() const {
  if (mCategory == 0) return shownentries();
  std::vector<catObj> all = categories();
  if (mCategory > static_cast<int32_t>(all.size())) return shownentries();
  return all[static_cast<size_t>(mCategory - 1)].entries;
}

qrect tqfComponentStore::scrollrect(bool back) const {
  qrect client{0, 0, 0, 0};
  if (haswindow()) WNDgetClientRect(hwnd(), &client);
  const int32_t left = back ? client.left : client.right - kScrollWidth + 1;
  return qrect{client.top, static_cast<int16_t>(left), static_cast<int16_t>(client.top + kStripHeight - 1),
               static_cast<int16_t>(left + kScrollWidth - 1)};
}

qrect tqfComponentStore::categoryrect(int32_t n) const {
  const qrect back = scrollrect(true);
  const int32_t left = back.right + 1 + (n - mStripFirst) * kCategoryWidth;
  return qrect{back.top, static_cast<int16_t>(left), back.bottom, static_cast<int16_t>(left + kCategoryWidth - 1)};
}

bool tqfComponentStore::stripscrolls() const {
  const int32_t width = scrollrect(false).left - scrollrect(true).right - 1;
  return mStripFirst > 1 || width / kCategoryWidth < static_cast<int32_t>(categories().size());
}

bool tqfComponentStore::scrollstrip(int32_t step) {
  const int32_t to = mStripFirst + step;
  if (!stripscrolls() || to < 1 || to > static_cast<int32_t>(categories().size())) return false;
  mStripFirst = to;
  inval(nullptr);
  return true;
}

std::string tqfComponentStore::statustext() const {
  if (mChosen != nullptr) return mChosen->name;
  const std::vector<catObj> all = categories();
  if (mCategory < 1 || mCategory > static_cast<int32_t>(all.size())) return "  ";
  const catObj& c = all[static_cast<size_t>(mCategory - 1)];
  size_t count = c.entries.size();
  if (count > 0 && c.entries[0] == &compStorePointerEntry()) --count;
  std::string t = text(count == 1 ? kResEntry : kResEntries);
  if (const size_t at = t.find('$'); at != std::string::npos) t.replace(at, 1, std::to_string(count));
  if (c.defaults) t += ": " + text(kResDefaultsDesc);
  else t += ": " + c.name;
  return t;
}

void tqfCSTdisplayArea::paintstrip(HDCstruct* dc, const qrect& client) const {
  const tqfComponentStore& store = mStore;
  const qrect strip{client.top, client.left, static_cast<int16_t>(client.top + kStripHeight - 1), client.right};
  theme::fill(dc, strip, kStripFill);
  const std::vector<catObj> all = store.categories();
  const qrect back = store.scrollrect(true), forward = store.scrollrect(false);
  for (int32_t n = store.mStripFirst; n <= static_cast<int32_t>(all.size()); ++n) {
    const qrect r = store.categoryrect(n);
    if (r.right >= forward.left) break;
    if (n == store.mCategory) theme::fill(dc, r, kCategoryChosen);
    theme::frame(dc, r, kTileEdge);
    const catObj& c = all[static_cast<size_t>(n - 1)];
    qrect icon{static_cast<int16_t>(r.top + (kStripHeight - kCategoryIcon) / 2),
               static_cast<int16_t>(r.left + (kCategoryWidth - kCategoryIcon) / 2),
               static_cast<int16_t>(r.top + (kStripHeight - kCategoryIcon) / 2 + kCategoryIcon - 1),
               static_cast<int16_t>(r.left + (kCategoryWidth - kCategoryIcon) / 2 + kCategoryIcon - 1)};
    if (c.iconid == 0 || !GDIdrawManagedPicture(dc, c.iconid, icon, kJstCentre, kJstCentre, false, true, nullptr,
                                                nullptr))
      dlgdraw::text(dc, r.left + 4, r.top + 8, c.name.substr(0, 2));
  }
  const bool on = store.stripscrolls();
  for (const auto& [r, arrow] : {std::pair{back, "<"}, std::pair{forward, ">"}}) {
    theme::fill(dc, r, kTileFill);
    theme::frame(dc, r, kTileEdge);
    dlgdraw::text(dc, r.left + 4, r.top + 8, arrow, dlgdraw::kFontSize, on ? dlgdraw::kText : kButtonOff);
  }
}

bool tqfComponentStore::stripclick(const qpoint& at) {
  if (at.v >= scrollrect(true).top + kStripHeight) return false;
  if (dlgdraw::inside(scrollrect(true), at.h, at.v)) scrollstrip(-1);
  else if (dlgdraw::inside(scrollrect(false), at.h, at.v)) scrollstrip(1);
  else
    for (int32_t n = mStripFirst; n <= static_cast<int32_t>(categories().size()); ++n)
      if (dlgdraw::inside(categoryrect(n), at.h, at.v)) selectcategory(n);
  return true;
}

// ---------------------------------------------------------------- point and click

void tqfComponentStore::choose(const compStoreEntry* entry) {
  // Classes are made in the browser, tools where they are dragged to.
  if (entry == &compStorePointerEntry() || (entry && (entry->classkind != 0 || entry->fieldkind == kCSTtoolKind)))
    entry = nullptr;
  mChosen = entry;
  inval(nullptr);
}

uchar tqfComponentStore::isPointAndClick(tqwfld* fld) {
  const tqfComponentStore* store = gGetStore();
  if (store == nullptr || fld == nullptr || store->mOwner != fld) return 1;
  return store->mChosen == nullptr ? 1 : 0;
}

void tqfComponentStore::setPointAndClick() {
  if (tqfComponentStore* store = gGetStore()) store->selectFirstComponent();
}

bool tqfComponentStore::placechosen(tqwfld* owner, const qpoint& desktop) {
  if (isPointAndClick(owner)) return false;
  tqfComponentStore* store = gGetStore();
  const compStoreEntry* entry = store->mChosen;
  // Back to the pointer first: making the field may bring the store here again.
  setPointAndClick();
  if (sDropHandler != nullptr && owner->haswindow()) sDropHandler(owner->getwnd(), desktop, compStoreDragOf(*entry));
  return true;
}

// ---------------------------------------------------------------- View menu and defaults

std::vector<fldmenuservice::menuline> tqfComponentStore::viewmenu() const {
  std::vector<fldmenuservice::menuline> lines{
      {kCSTcmdLargeIcons, text(kResLargeIcons), true, mIconView == kCSTlargeIcons},
      {kCSTcmdSmallIcons, text(kResSmallIcons), true, mIconView == kCSTsmallIcons},
      {kCSTcmdTextView, text(kResTextView), true, textview()},
      {kCSTcmdMenuBar, text(kResMenuBar), true, (mBarFlags & 2) != 0},
      {kCSTcmdStatusBar, text(kResStatusBar), true, statusbar()},
  };
  // The component libraries of the design's library: only for the groups
  // of a window, remote form or report class editor.
  if (mGroups == groupsof(kEditWindow) || mGroups == groupsof(kEditRemoteForm) || mGroups == groupsof(kEditReport)) {
    const bool editor = editedlibrary() != nullptr;
    lines.push_back({kCSTcmdComponentLibraries, text(kResComponentLibraries), editor, false});
    lines.push_back({kCSTcmdComponentInfo, text(kResComponentInfo), editor, false});
  }
  lines.push_back({kCSTcmdShowStoreLibrary, text(kResShowStoreLibrary), true,
                   tqfClassBrowser::smIncludeCompStoreLib != 0});
  lines.push_back({kCSTcmdSort, text(kResSort), true, sortedbyname()});
  lines.push_back({kCSTcmdAllKinds, text(kResAllKinds), true, smShowZemraClasses != 0});
  lines.push_back({kCSTcmdSaveSettings, text(kResSaveSettings), true, false});
  return lines;
}

void tqfComponentStore::setIconView(int32_t view) {
  mIconView = view == kCSTlargeIcons ? kCSTlargeIcons : kCSTsmallIcons;
  fitentries();
  inval(nullptr);
}

void tqfComponentStore::setTextView(bool on) {
  mTextView = on ? 1 : 0;
  fitentries();
  inval(nullptr);
}

tqappfile* tqfComponentStore::editedlibrary() {
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    if (!w->isvisible() || (w->gnum != kEditWindow && w->gnum != kEditRemoteForm && w->gnum != kEditReport)) continue;
    tqappfile* library = classofwindow(w).app;
    if (tqappfile::isvalid(library)) return library;
  }
  return nullptr;
}

bool tqfComponentStore::doLocMenu(int32_t item) {
  switch (item) {
    case kCSTcmdLargeIcons:
    case kCSTcmdSmallIcons:
      setIconView(item == kCSTcmdLargeIcons ? kCSTlargeIcons : kCSTsmallIcons);
      break;
    case kCSTcmdTextView:
      setTextView(!textview());
      break;
    case kCSTcmdMenuBar:
      // Kept and checked; the store shows no menu bar of its own.
      mBarFlags ^= 2;
      break;
    case kCSTcmdStatusBar:
      mBarFlags ^= 1;
      break;
    case kCSTcmdComponentLibraries:
    case kCSTcmdComponentInfo: {
      tqappfile* library = editedlibrary();
      if (library == nullptr) return false;
      if (item == kCSTcmdComponentLibraries) doChangeExtComps(library);
      else doExtCompsInformation(library);
      return true;
    }
    case kCSTcmdShowStoreLibrary:
      tqfClassBrowser::includeCompStoreLib(tqfClassBrowser::smIncludeCompStoreLib ? 0 : 1);
      break;
    case kCSTcmdSort:
      smSortObjects = smSortObjects ? 0 : 1;
      CFGsetConfigLong(kStoreSettings, kCfgSort, smSortObjects);
      break;
    case kCSTcmdAllKinds:
      smShowZemraClasses = smShowZemraClasses ? 0 : 1;
      CFGsetConfigLong(kStoreSettings, kCfgAllKinds, smShowZemraClasses);
      break;
    case kCSTcmdSaveSettings: {
      qrect r;
      getwnd()->getwrect(r);
      CFGsetConfigRect(kStoreSettings, r);
      CFGsetConfigLong(kStoreSettings, kCfgBarFlags, mBarFlags);
      CFGsetConfigLong(kStoreSettings, kCfgIconView, mIconView);
      CFGsetConfigLong(kStoreSettings, kCfgTextView, mTextView);
      CFGsetConfigLong(kStoreSettings, kCfgSort, smSortObjects);
      CFGsetConfigLong(kStoreSettings, kCfgAllKinds, smShowZemraClasses);
      CFGsave();
      return true;
    }
    default:
      return false;
  }
  // The tiles shown change: the category chosen may have gone.
  if (mCategory > static_cast<int32_t>(categories().size())) mCategory = 0;
  mChosen = nullptr;
  inval(nullptr);
  return true;
}

bool tqfComponentStore::getDefaultComp(int32_t kind, compDetails& details) {
  const int32_t item = defaultitem(kind);
  if (gCSTlibrary == nullptr || item == 0) return false;
  const std::vector<compObj>* list = gCSTlibrary->getClassCompList(static_cast<fmtty>(kind), nullptr);
  if (list == nullptr || list->empty()) return false;
  str255 name;
  CFGgetConfigString(kStoreSettings, item, name, str255());
  if (name.len() == 0) {
    details = compDetails(list->front());
    return true;
  }
  for (const compObj& o : *list)
    if (o.name.len() == name.len() && o.name.compare(name) == 0) {
      details = compDetails(o);
      return true;
    }
  // A name that is no longer in the catalogue names nothing.
  return false;
}

void tqfComponentStore::readStartupFlags() {
  int32_t sorted = 1;
  CFGgetConfigLong(kStoreSettings, kCfgSort, sorted, 1);
  smSortObjects = sorted != 0 ? 1 : 0;
  int32_t all = 0;
  if (isquorvel()) CFGgetConfigLong(kStoreSettings, kCfgAllKinds, all, 0);
  smShowZemraClasses = !isquorvel() || all != 0 ? 1 : 0;
}

bool tqfComponentStore::makedefault(const compObj& entry) {
  const int32_t item = defaultitem(entry.type);
  // Only the store library's own classes.
  if (item == 0 || entry.library != nullptr || entry.builtin) return false;
  CFGsetConfigString(kStoreSettings, item, entry.name);
  CFGsave();
  if (tqfComponentStore* store = gGetStore()) store->inval(nullptr);
  return true;
}

bool tqfComponentStore::entrymenu(const compStoreEntry& entry, const qpoint& at) {
  if (gCSTlibrary == nullptr || entry.classkind == 0) return false;
  const std::vector<compObj>* list = gCSTlibrary->getClassCompList(static_cast<fmtty>(entry.classkind), nullptr);
  if (list == nullptr || list->empty()) return false;
  // The kind's classes, the default checked: the one picked is the new
  // default; the program's own kinds are the edition's to choose.
  compDetails current;
  const bool has = getDefaultComp(entry.classkind, current);
  std::vector<fldmenuservice::menuline> lines;
  const bool editions = isquorvel() && (entry.classkind == kFmtWindow || entry.classkind == kFmtReport ||
                                        entry.classkind == kFmtMenu || entry.classkind == kFmtToolbar ||
                                        entry.classkind == kFmtRemoteForm);
  for (size_t i = 0; i < list->size(); ++i) {
    const compObj& o = (*list)[i];
    const bool isdefault = has && o.name.len() == current.name.len() && o.name.compare(current.name) == 0;
    lines.push_back({kCSTcmdMakeDefault + static_cast<int32_t>(i), text(kResMakeDefault) + ": " +
                                                                        std::string(o.name.view()),
                     o.library == nullptr && !o.builtin && !editions, isdefault});
  }
  bool opened = false;
  const int32_t picked = fldmenusvc().popuplines(kCSTentryMenu, hwnd(), at, lines, opened);
  const int32_t n = picked - kCSTcmdMakeDefault;
  if (picked != 0 && n >= 0 && n < static_cast<int32_t>(list->size())) makedefault((*list)[static_cast<size_t>(n)]);
  return opened;
}
