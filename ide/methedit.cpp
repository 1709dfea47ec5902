// The method editor window over its panes: opening it on a class, the
// method list (own, inherited and overriding methods), the current method
// and its lines, typing a line as command text and storing it, and saving
// the class into its library.

#include "ide/methedit.h"

#include "ide/dbgpane.h"
#include "ide/dbgwatch.h"
#include "ide/farfound.h"

#include <algorithm>
#include <cassert>

#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/method/instfmt.h"
#include "engine/method/sqcnums.h"
#include "engine/method/sqctype.h"
#include "library/appfmt.h"
#include "library/instlib.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tqcmd.h"
#include "fields/editcmds.h"
#include "fields/tqfstatusbar.h"
#include "ide/methexpand.h"
#include "ide/methicons.h"
#include "ide/methstore.h"
#include "ide/methunused.h"
#include "ide/optclick.h"
#include "library/appfile.h"
#include "library/instance.h"
#include "library/inherit.h"
#include "library/memberlist.h"
#include "menus/menumsg.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kPaneGap = 2;
constexpr int32_t kEntryHeight = 22;
constexpr int32_t kStatusHeight = 22;
constexpr int32_t kTabHeight = 24;
constexpr int32_t kPaletteWidth = 180;
constexpr int32_t kLinesHeight = 250;
// The least the lines and the lower panes (tabs and a few grid rows) keep.
constexpr int32_t kLeastLines = 100, kLeastLower = 80;
constexpr int16_t kPaneFontSize = 11;
constexpr uint32_t kWindowBack = 0xF0F0F0;
constexpr uint32_t kPaneBack = 0xFFFFFF;
// The title of an editor whose method list is hidden names the method.
constexpr int32_t kResPrivateClass = 2875;
// A menu, tool or context-menu command for the window; a command of the
// File (kind 1) or Edit menu (kind 2, code 1 undo).
constexpr int32_t kMsgMenuCommand = tqcLocmenu::kLocmenuMessage;
constexpr int32_t kMsgMenuRun = tqfld::kMsgEditCommand;
constexpr intptr_t kMenuFile = 1, kMenuEdit = 2;
constexpr size_t kEditUndo = 1;

// An event-test line (one that names its events) whose events are given
// by name: the first name that is no event constant (an external
// component's event, or a slip), empty when every one is.
constexpr short kFirstEventConstant = 900, kLastEventConstant = 1049;
constexpr int32_t kResNamedEvent = 22380;
std::string namedevent(sqctype& line) {
  if (line.getsqc() != kSqcOnEvent) return std::string();
  short kind = 0;
  uchar* data = nullptr;
  int32_t length = 0;
  hptrlock lock;
  line.sqs(0, kind, data, length, lock, 0);
  if (kind != kCalcEventList || data == nullptr) return std::string();
  // Entries: 0 and a 16-bit event code, or a name after its length (a
  // byte, or 0xFF and 16 bits).
  for (int32_t i = 0; i < length;) {
    if (data[i] == 0) {
      i += 3;
      continue;
    }
    const bool wide = data[i] == 0xFF && i + 2 < length;
    const int32_t n = wide ? (data[i + 1] << 8) | data[i + 2] : data[i];
    const int32_t start = i + (wide ? 3 : 1);
    if (start + n > length) break;
    const std::string name(reinterpret_cast<const char*>(data + start), static_cast<size_t>(n));
    short constant = 0;
    if (!fldval::ctopreconst(kFirstEventConstant, kLastEventConstant, str255(name.c_str(), kCsetNative), constant))
      return name;
    i = start + n;
  }
  return std::string();
}

GDItextSpecStruct panefont() {
  return GDItextSpecStruct{qfnt{kPaneFontSize, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0x000000};
}

std::string text255(const strxxx& s) { return std::string(s.view()); }

}  // namespace

bool tqfMethodEditor::smShowMethodNumbers = false;
bool tqfMethodEditor::smEditQuorvelCode = false;
bool tqfMethodEditor::smShowVariableTips = true;

bool tqfMethodEditor::paneTip(tqfld* pane, const qpoint& at, FLDtoolTip& tip) {
  return pane == mCommsList && smShowVariableTips && optclick::valuetip(pane, at, tip);
}

// ---------------------------------------------------------------- making the window

tqfMethodEditor::tqfMethodEditor(const fmtref& cls, short group, short method) : tqfMmenumod(cls, group, -1) {
  mMethodRecord = qnil;
  // The place the editor had when one last closed, no smaller than the
  // smallest.
  qrect content = windowplace(cfgMethodEditor, kWidth, kHeight, kMinWidth, kMinHeight);
  getwnd()->setcrect(content);
  setupInWindow();
  setBackgroundFill(0, 0, kWindowBack);
  mDebugHeight = tqfDebug::kHeight;
  loadlayout();
  makepanes();
  layout();
  if (mPalettePinned) switchpalettemode(mPinnedMode, true);
  loadFonts();
  dlist0(0);
  showtab(1 + (instfmt(mRef).gettype() == kClassTypeCode ? 1 : 2));
  // No method asked for: the first the class defines itself, else the
  // first inherited one.
  short node = method >= 0 ? findcf0(group, method) : 0;
  for (short n = 1; node == 0 && n <= nodecount(); ++n)
    if (!isinherited(n)) node = n;
  if (node == 0 && nodecount() > 0) node = 1;
  setcf0(node);
  settitle();
}

tqfMethodEditor::~tqfMethodEditor() {
  // Deleted without its window's close (a library closing its editors):
  // the debugger lets go of it here too.
  setwhdebug(this, false);
  if (!mClosing) {
    keepplace();
    dosave(1);
  }
  mUndo.alloc(0);
  mUndoTable.alloc(0);
  mDebugTable.alloc(0);
  // The operands' name context ends with the method it was made for.
  mNameContext.reset();
  // The expansion editor of this editor goes first, its text kept.
  if (tqfExpandCalc* shown = tqfExpandCalc::open(); shown != nullptr && shown->editor() == this) {
    shown->savefld();
    delete shown;
  }
  if (tqfDeleteSelectedVariables* shown = tqfDeleteSelectedVariables::open();
      shown != nullptr && shown->editor() == this)
    delete shown;
  // The panes go with the window's fields, before the node lists.
  tqfld::setCurField(nullptr);
  tqfld::setFocusField(nullptr);
}

void tqfMethodEditor::place(tqfld* f, const qrect& r) {
  (void)r;
  f->setTextSpec(panefont());
  f->setBackgroundFill(0, 0, kPaneBack);
}

namespace {

// Where the panes stand in a window of w by h: the method list's column
// (when shown) on the left; on the right the lines, the entry line under
// them, and under those the command palette (when shown) beside the
// variable pane's tabs and grid; the status bar along the bottom. The
// command's slots stand in a strip under the entry line.
struct paneplaces {
  qrect procs, comms, entry, slots, palette, tabs, grid, strip, status, debug;
};

paneplaces placesfor(int32_t w, int32_t h, bool methodlist, bool palette, bool debug = false,
                     int32_t listwidth = tqfMethodEditor::kListWidth, int32_t debugheight = tqfDebug::kHeight,
                     int32_t varheight = 0) {
  paneplaces p;
  const int32_t right = w - 1, bottom = h - 1;
  const int32_t statusTop = bottom - kStatusHeight + 1;
  // The debugger pane, when shown, stands above the status bar.
  const int32_t debugTop = debug ? statusTop - kPaneGap - debugheight : statusTop;
  p.debug = debug ? qrect{debugTop, 0, statusTop - kPaneGap - 1, right} : qrect{0, 0, -1, -1};
  const int32_t lowerBottom = debugTop - kPaneGap - 1;
  // The strip's buttons at the left of the bottom row, the status bar
  // after them.
  const int32_t stripRight = tqfMethodEditor::kStripButtons * tqfPaletteButton::kWidth - 1;
  p.strip = qrect{statusTop, 0, bottom, stripRight};
  p.status = qrect{statusTop, stripRight + 1 + kPaneGap, bottom, right};
  const int32_t x = methodlist ? listwidth + kPaneGap : 0;
  p.procs = methodlist ? qrect{0, 0, lowerBottom, listwidth - 1} : qrect{0, 0, -1, -1};
  // The lines take what the lower panes leave, at least their own share,
  // unless the lower panes (under the debugger) would have less than
  // their least.
  // A variable pane height to restore gives the lines what it leaves.
  const int32_t between = kEntryHeight + methslotview::kHeight + 3 * kPaneGap;
  const int32_t below = between + kLeastLower;
  const int32_t share = varheight > 0 ? lowerBottom + 1 - between - varheight
                                      : std::max(kLinesHeight, (lowerBottom + 1) * 45 / 100);
  const int32_t linesHeight = std::max(kLeastLines, std::min(share, lowerBottom + 1 - below));
  p.comms = qrect{0, x, linesHeight - 1, right};
  const int32_t entryTop = linesHeight + kPaneGap;
  p.entry = qrect{entryTop, x, entryTop + kEntryHeight - 1, right};
  const int32_t slotsTop = entryTop + kEntryHeight + kPaneGap;
  p.slots = qrect{slotsTop, x, slotsTop + methslotview::kHeight - 1, right};
  const int32_t lowerTop = slotsTop + methslotview::kHeight + kPaneGap;
  p.palette = palette ? qrect{lowerTop, x, lowerBottom, x + kPaletteWidth - 1} : qrect{0, 0, -1, -1};
  const int32_t varsLeft = palette ? x + kPaletteWidth + kPaneGap : x;
  p.tabs = qrect{lowerTop, varsLeft, lowerTop + kTabHeight - 1, right};
  p.grid = qrect{lowerTop + kTabHeight, varsLeft, lowerBottom, right};
  return p;
}

// The variable pane's place: its tabs' and its grid's together.
qrect varpaneplace(const paneplaces& p) { return qrect{p.tabs.top, p.tabs.left, p.grid.bottom, p.grid.right}; }

}  // namespace

void tqfMethodEditor::makepanes() {
  auto at = [this](int32_t number, const qrect& r, uint32_t style) { return panerecord(this, number, r, style); };
  auto made = [this](tqfld* f, FLDcreateStruct& c) {
    f->setTextSpec(panefont());
    f->setBackgroundFill(0, 0, kPaneBack);
    const bool ok = f->setup(&c);
    assert(ok);
    (void)ok;
  };
  const paneplaces p = placesfor(kWidth, kHeight, true, true);
  {
    FLDcreateStruct c = at(kProcsList, p.procs, kWSvScroll);
    mProcsList = new tqfProcslist(&c, this);
    mProcsList->setoption(tqfListField::kMultipleSelect, true);
    made(mProcsList, c);
  }
  {
    FLDcreateStruct c = at(kCommsList, p.comms, kWSvScroll);
    mCommsList = new tqfCommslist(&c, this);
    made(mCommsList, c);
    if (mCommsList != nullptr) {
      mCommsList->showcolumns(mShowColumns);
      mCommsList->setcolumn(mCommentColumn);
      for (int32_t slot = 0; slot < tqfCommslist::kSlots; ++slot) {
        int32_t colour = 0, style = 0;
        CFGgetConfigLong(cfgMethodEditor, kItemSlotColours + slot, colour, mCommsList->slotcolour(slot));
        CFGgetConfigLong(cfgMethodEditor, kItemSlotStyles + slot, style, mCommsList->slotstyle(slot));
        mCommsList->setslot(slot, colour, static_cast<uchar>(style));
      }
    }
  }
  {
    FLDcreateStruct c = at(kEntry, p.entry, 0);
    c.kind = tqfEdit::kKind;
    mEntry = new tqfMethEntry(&c, this);
    made(mEntry, c);
    mEntry->setMaxChars(kMethodNameMax * 8);
  }
  mSlots.make(this, this, panefont(), kPaneBack, kWindowBack);
  mSlots.attach(&mPane);
  {
    FLDcreateStruct c = at(kPalette, p.palette, kWSvScroll);
    mPalette = new tqfMethPalette(&c, this);
    made(mPalette, c);
  }
  {
    // The variable pane's holder: the grid fills it, the tabs run along
    // its bottom.
    FLDcreateStruct c = at(tqfStubVG::kField, varpaneplace(p), 0);
    mVarHolder = new tqfStubVG(&c);
    mVarHolder->setBackgroundFill(0, tqfStubVG::kEraseFore, kPaneBack);
    const bool ok = mVarHolder->setup(&c);
    assert(ok);
    (void)ok;
  }
  const auto inholder = [this](int32_t number, int32_t component, int32_t thickness) {
    FLDcreateStruct c = panerecord(mVarHolder, number, qrect{0, 0, thickness - 1, 0}, 0);
    c.componentid = component;
    return c;
  };
  {
    FLDcreateStruct c = inholder(kVarsGrid, kCompBody, 1);
    mVarsGrid = new tqfVarsGrid(&c, this);
    made(mVarsGrid, c);
    for (short col = tqfVarsGrid::kColName; col <= tqfVarsGrid::kColDesc; ++col) {
      int16_t width = 0;
      const std::string h = gridheading(22301 + col - 2, width, tqfVarsGrid::kDefaultWidth);
      mVarsGrid->setCellWidth(col - 1, width, 0);
      mVarsGrid->setrows(1);
      mVarsGrid->setcell(1, col, h);
    }
    mVarsGrid->setCellWidth(tqfVarsGrid::kColNumber - 1, 25, 0);
    takecolumnedges(*mVarsGrid, kItemVarColumns);
  }
  {
    FLDcreateStruct c = inholder(kTabStrip, kCompStatusBar, kTabHeight);
    c.border = WNDborderStruct(0);
    mTabStrip = new tqfMmodTabStrip(&c, this);
    // The strip keeps its own font and colours.
    const bool ok = mTabStrip->setup(&c);
    assert(ok);
    (void)ok;
  }
  {
    FLDcreateStruct c = at(kStatusBar, p.status, 0);
    c.border = WNDborderStruct(0);
    mStatus = new tqfStatusbar(&c);
    made(mStatus, c);
    mStatus->setBackgroundFill(0, 0, kWindowBack);
    mStatus->setPaneCount(1, kWidth, 0);
  }
  for (int32_t i = 0; i < kStripButtons; ++i) {
    const int32_t number = tqfPaletteButton::kHidden + i;
    const qrect r{p.strip.top, p.strip.left + i * tqfPaletteButton::kWidth, p.strip.bottom,
                  p.strip.left + (i + 1) * tqfPaletteButton::kWidth - 1};
    FLDcreateStruct c = at(number, r, 0);
    c.border = WNDborderStruct(0);
    auto action = number == tqfPaletteButton::kPin
                      ? std::function<void()>([this] { setpalettepinned(!mPalettePinned); })
                      : std::function<void()>([this, number] { switchpalettemode(static_cast<short>(number), true); });
    mStripButtons[i] = new tqfPaletteButton(&c, std::move(action));
    made(mStripButtons[i], c);
  }
  {
    // The debugger pane, hidden until the debugger shows a method here.
    FLDcreateStruct c = at(tqfDebug::kField, qrect{0, 0, tqfDebug::kHeight - 1, kWidth - 1}, 0);
    c.border = WNDborderStruct(0);
    mDebugPane = new tqfDebug(&c, this);
    made(mDebugPane, c);
    mDebugPane->makepanes();
    mDebugPane->setVisible(false);
  }
  // The tabs: the scopes of the class (a code class has no instances).
  str255 tabs;
  rstr(22300, tabs);
  std::string t = text255(tabs);
  if (instfmt(mRef).gettype() == kClassTypeCode) {
    const size_t second = t.find(',', t.find(',') + 1);
    const size_t third = second == std::string::npos ? std::string::npos : t.find(',', second + 1);
    if (third != std::string::npos) t.erase(second, third - second);
  }
  mTabStrip->setupTabsFromString(t, 0);
}

void tqfMethodEditor::layout() {
  if (!haswindow() || mStatus == nullptr) return;
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  const paneplaces p = placesfor(client.right - client.left + 1, client.bottom - client.top + 1, mShowMethodList,
                                 mShowPalette, mShowDebug, mListWidth, mDebugHeight,
                                 mRestoreVarPane ? mVarPaneHeight : 0);
  mRestoreVarPane = false;
  auto move = [](tqfld* f, const qrect& r) {
    if (f == nullptr || !f->haswindow()) return;
    const bool shown = r.right >= r.left;
    f->setVisible(shown);
    if (shown) WNDmoveWindow(f->frameHwnd(), r.left, r.top, r.right - r.left + 1, r.bottom - r.top + 1, 1);
  };
  move(mProcsList, p.procs);
  move(mCommsList, p.comms);
  move(mEntry, p.entry);
  mSlots.show(mPane, p.slots, lineeditable());
  move(mPalette, p.palette);
  const qrect none{0, 0, -1, -1};
  move(mVarHolder, mShowVariables ? varpaneplace(p) : none);
  move(mStatus, p.status);
  const short mode = palettemode();
  for (int32_t i = 0; i < kStripButtons; ++i) {
    tqfPaletteButton* b = mStripButtons[i];
    if (b == nullptr) continue;
    move(b, qrect{p.strip.top, p.strip.left + i * tqfPaletteButton::kWidth, p.strip.bottom,
                  p.strip.left + (i + 1) * tqfPaletteButton::kWidth - 1});
    b->setpressed(b->fieldnumber() == tqfPaletteButton::kPin ? mPalettePinned : b->fieldnumber() == mode);
  }
  move(mDebugPane, p.debug);
  if (mDebugPane && mShowDebug) mDebugPane->layout();
  if (mCommsList) mCommsList->setUpScrollRange(1);
  if (mProcsList) mProcsList->setUpScrollRange(1);
  if (mPalette) mPalette->setUpScrollRange(1);
}

void tqfMethodEditor::showmethodlist(bool on) {
  mShowMethodList = on;
  layout();
  settitle();
}

void tqfMethodEditor::showvariables(bool on) {
  mRestoreVarPane = on && !mShowVariables && mVarPaneHeight > 0;
  mShowVariables = on;
  layout();
}

bool tqfMethodEditor::showTool(long tool, eCMEshowFlag mode) {
  if (tool == kToolColumns) {
    if (mCommsList == nullptr) return false;
    if (mode == kCMEhide || mode == kCMEshow || mode == kCMEtoggle) {
      mCommsList->showcolumns(mode == kCMEtoggle ? !mCommsList->columnsshown() : mode == kCMEshow);
    }
    return mCommsList->columnsshown();
  }
  const bool* state = tool == kToolMethodList ? &mShowMethodList : tool == kToolVarPane ? &mShowVariables : nullptr;
  if (state == nullptr) return false;
  if (mode == kCMEquery) return *state;
  const bool on = mode == kCMEtoggle ? !*state : mode == kCMEshow;
  if (tool == kToolMethodList)
    showmethodlist(on);
  else
    showvariables(on);
  return *state;
}

void tqfMethodEditor::showpalette(bool on) {
  mShowPalette = on;
  mPaletteHiddenReadOnly = false;
  layout();
}

void tqfMethodEditor::setpalettepinned(bool on) {
  mPalettePinned = on;
  if (tqfPaletteButton* pin = stripbutton(tqfPaletteButton::kPin)) pin->setpressed(on);
}

tqfPaletteButton* tqfMethodEditor::stripbutton(int32_t number) const {
  const int32_t i = number - tqfPaletteButton::kHidden;
  return i >= 0 && i < kStripButtons ? mStripButtons[i] : nullptr;
}

short tqfMethodEditor::palettemode() const {
  if (mShowDebug) return kPaletteDebugger;
  return mShowPalette ? kPaletteEntry : kPaletteHidden;
}

void tqfMethodEditor::switchpalettemode(short mode, bool force) {
  if (mPalettePinned && !force) return;
  if (mode == kPaletteDefault) {
    const bool writable = !mReadOnly && !mRef.isReadOnlyClass();
    mode = writable ? kPaletteEntry : mShowDebug ? kPaletteDebugger : kPaletteHidden;
  }
  if (mode == kPaletteDebugger) {
    showdebug(true);
    return;
  }
  if (mode != kPaletteEntry && mode != kPaletteHidden) return;
  showdebug(false);
  if (mShowPalette != (mode == kPaletteEntry)) showpalette(mode == kPaletteEntry);
}

tqfMethodEditor* tqfMethodEditor::ofwindow(tqwnd* w) { return windowfieldof<tqfMethodEditor>(w); }

// ---------------------------------------------------------------- the method list

short tqfMethodEditor::dlist0(short keep) {
  fmtref keptcls;
  short keptgroup = 0, keptmethod = -1;
  const bool had = mNodeList && keep > 0 && mNodeList->getMethod(keep, keptcls, keptgroup, keptmethod);
  locptype loc;
  getLocp(loc);
  mNodeList.reset(tqappfile::isvalid(mRef.app)
                      ? instMVlist::makeMethodsList(loc, getgroup(), 1, 0, nullptr, 0, 1)
                      : nullptr);
  showmethods();
  if (!had || !mNodeList) return 0;
  for (int32_t n = 1; n <= mNodeList->linecnt(); ++n) {
    fmtref cls;
    short g = 0, m = -1;
    if (mNodeList->getMethod(n, cls, g, m) && sameclass(cls, keptcls) && g == keptgroup && m == keptmethod)
      return static_cast<short>(n);
  }
  return 0;
}

void tqfMethodEditor::shownodeicons(bool on) {
  mShowNodeIcons = on;
  showmethods();
}

void tqfMethodEditor::showmethods() {
  std::vector<std::string> names;
  std::vector<uint32_t> colours;
  // Every line's picture; they show while node icons are on or an owner
  // is an orphan.
  std::vector<methicons::picture> icons;
  bool orphans = false;
  instfmt view(mRef);
  std::unique_ptr<instMVlist> above = inheritedmethods();
  for (short n = 1; n <= nodecount(); ++n) {
    names.push_back(nodename(n));
    fmtref owner;
    short mg = 0, mm = -1;
    icons.push_back({!mShowNodeIcons                         ? 0
                     : mNodeList->getMethod(n, owner, mg, mm) ? methicons::methodicon(owner, mg, mm)
                                                              : methicons::kDefaultIcon});
    short g = 0, m = -1;
    if (smShowMethodNumbers && convsfldmode(n, g, m)) names.back() += " (" + std::to_string(m) + ")";
    uint32_t colour = 0;
    if (isinherited(n)) colour = tqfProcslist::kInheritedColour;
    else if (convsfldmode(n, g, m) && view.isClientExec(g, m)) colour = tqfProcslist::kClientExecColour;
    else if (above && above->findName(str255(names.back().c_str(), kCsetNative)) > 0)
      colour = tqfProcslist::kOverridingColour;
    colours.push_back(colour);
  }
  // The owners, when the class has fields: the methods under the one
  // shown, indented.
  mOwners.clear();
  mNodeBase = 0;
  instMVlist* fields = fieldlist();
  if (fields != nullptr && fields->linecnt() > 1) {
    for (int32_t line = 1; line <= fields->linecnt(); ++line) {
      fmtref cls;
      short field = 0;
      str255 name;
      fields->getName(line, name);
      if (fields->getField(line, cls, field))
        mOwners.push_back(owner{std::string(name.view()), field, fields->isOrphanField(line)});
    }
    const auto at = std::find_if(mOwners.begin(), mOwners.end(), [this](const owner& o) { return o.group == getgroup(); });
    const auto before = static_cast<int32_t>(at == mOwners.end() ? mOwners.size() : at - mOwners.begin() + 1);
    constexpr const char* kIndent = "    ";
    for (std::string& n : names) n = kIndent + n;
    std::vector<std::string> lines;
    std::vector<uint32_t> shades;
    std::vector<methicons::picture> pictures;
    const auto ownerline = [&](const owner& o) {
      lines.push_back(o.name);
      shades.push_back(0);
      orphans = orphans || o.orphan;
      pictures.push_back(o.orphan         ? methicons::picture{methicons::kOrphan}
                         : mShowNodeIcons ? methicons::ownericon(mRef, o.group)
                                          : methicons::picture{});
    };
    for (int32_t k = 0; k < before; ++k) ownerline(mOwners[static_cast<size_t>(k)]);
    lines.insert(lines.end(), names.begin(), names.end());
    shades.insert(shades.end(), colours.begin(), colours.end());
    pictures.insert(pictures.end(), icons.begin(), icons.end());
    for (size_t k = static_cast<size_t>(before); k < mOwners.size(); ++k) ownerline(mOwners[k]);
    mNodeBase = before;
    names = std::move(lines);
    colours = std::move(shades);
    icons = std::move(pictures);
  }
  if (!mShowNodeIcons && !orphans) icons.clear();
  if (mProcsList) {
    mProcsList->setlines(names, colours);
    mProcsList->seticons(std::move(icons));
    if (mCurrentNode > 0 && mCurrentNode <= nodecount()) {
      mProcsList->setcline(lineofnode(mCurrentNode), 1, 1, 0);
      // The current method is the one selected.
      if (mProcsList->multiple()) mProcsList->selectLine(lineofnode(mCurrentNode), 1);
    }
  }
}

int32_t tqfMethodEditor::nodecount() const { return mNodeList ? mNodeList->linecnt() : 0; }

std::string tqfMethodEditor::nodename(short node) const {
  if (!mNodeList || node < 1 || node > nodecount()) return std::string();
  str255 name;
  mNodeList->getName(node, name);
  return text255(name);
}

bool tqfMethodEditor::isinherited(short node) const {
  return mNodeList && node >= 1 && node <= nodecount() && mNodeList->isInherited(node);
}

std::unique_ptr<instMVlist> tqfMethodEditor::inheritedmethods() const {
  // A class without a superclass inherits none.
  if (classchain(mRef, 2).size() < 2) return nullptr;
  locptype loc;
  getLocp(loc);
  return std::unique_ptr<instMVlist>(instMVlist::makeMethodsList(loc, getgroup(), 1, 1, nullptr, 0, 0));
}

bool tqfMethodEditor::overrides(short node) const {
  if (!mNodeList || node < 1 || node > nodecount() || isinherited(node)) return false;
  std::unique_ptr<instMVlist> above = inheritedmethods();
  if (!above) return false;
  str255 name;
  mNodeList->getName(node, name);
  return above->findName(name) > 0;
}

bool tqfMethodEditor::convsfldmode(short node, short& group, short& method) const {
  group = getgroup();
  method = -1;
  if (node < 1) return true;
  if (!mNodeList || node > nodecount() || mNodeList->isInherited(node)) return false;
  fmtref cls;
  return mNodeList->getMethod(node, cls, group, method);
}

short tqfMethodEditor::findcf0(short group, short method) const {
  for (short n = 1; n <= nodecount(); ++n) {
    fmtref cls;
    short g = 0, m = -1;
    if (mNodeList->getMethod(n, cls, g, m) && sameclass(cls, mRef) && g == group && m == method) return n;
  }
  return 0;
}

short tqfMethodEditor::nodeofline(int32_t line) const {
  const int32_t node = line - mNodeBase;
  return node >= 1 && node <= nodecount() ? static_cast<short>(node) : 0;
}

int16_t tqfMethodEditor::showgroup(short group) {
  if (group == getgroup()) return 0;
  if (const int16_t err = setcf0(0); err != 0) return err;
  tqfMmenumod::select(group, -1);
  dlist0(0);
  settitle();
  return setcf0(nodecount() > 0 ? 1 : 0);
}

std::vector<short> tqfMethodEditor::selectednodes() const {
  std::vector<short> out;
  for (short n = 1; n <= nodecount(); ++n)
    if (mProcsList && mProcsList->isLineSelected(lineofnode(n))) out.push_back(n);
  if (out.empty() && mCurrentNode > 0) out.push_back(mCurrentNode);
  return out;
}

// ---------------------------------------------------------------- the current method

bool tqfMethodEditor::editable() const {
  return tqappfile::isvalid(mRef.app) && !mReadOnly && !mRef.isprivate() && mCurrentNode > 0 &&
         !isinherited(mCurrentNode);
}

int16_t tqfMethodEditor::commitmethod() {
  if (!mMethodChanged || mCurrentNode <= 0 || isinherited(mCurrentNode)) return 0;
  short g = 0, m = -1;
  if (!convsfldmode(mCurrentNode, g, m)) return 0;
  const int16_t err = methstore::putmethod(mRef, g, m, mMethodRecord);
  if (err == 0) {
    mMethodChanged = false;
    mNeedsSave = true;
    // The instances of the class run the method as it is now.
    mRef.redrawmods(1);
  }
  return err;
}

int16_t tqfMethodEditor::setcf0(short node, short line) {
  closecelledit();
  // The line being typed first: refused, the method stays current.
  if (const int16_t typed = commitentry(); typed != 0) return typed;
  const int16_t err = commitmethod();
  if (err != 0) {
    refuse(err, std::string());
    return err;
  }
  if (node < 0 || node > nodecount()) node = 0;
  mCurrentNode = node;
  mMethodRecord = qnil;
  bool readonly = false;
  if (node > 0) {
    fmtref owner;
    short g = 0, m = -1;
    mNodeList->getMethod(node, owner, g, m);
    if (isinherited(node)) {
      // An inherited method shows its comments, read-only.
      instfmt(owner).getComments(g, m, true, mMethodRecord);
      readonly = true;
    } else {
      instfmt(mRef).getseqnrec1(g, m, mMethodRecord);
      select(g, m);
    }
    mMethodRecord.buildsqoff();
    if (!readonly) markrecord();
    if (mProcsList) {
      if (mProcsList->multiple()) mProcsList->setAllSelected(0);
      mProcsList->setcline(lineofnode(node), 1, 1, 0);
      if (mProcsList->multiple()) mProcsList->selectLine(lineofnode(node), 1);
    }
  }
  if (mCommsList) mCommsList->setreadonlylist(readonly || mReadOnly);
  mCurrentLine = 0;
  dlist1(1, kMaxMethodLines, 0);
  showline(node > 0 && !readonly ? std::max<short>(line, 1) : line);
  if (mScope == kScopeLocal) loadvariables();
  settitle();
  // The method's description, while nothing was refused.
  if (mLastErrorCode == 0) updateMethodDesc();
  return 0;
}

std::string tqfMethodEditor::methoddesc(short node) const {
  fmtref owner;
  short g = 0, m = -1;
  if (!mNodeList || node < 1 || node > nodecount() || !mNodeList->getMethod(node, owner, g, m) || m < 0)
    return std::string();
  instfmt view(owner);
  view.setsqnum(g, m);
  str255 desc;
  view.getseqndesc(desc);
  return text255(desc);
}

short tqfMethodEditor::singleMethodSelected() const {
  const std::vector<short> chosen = selectednodes();
  return chosen.size() == 1 ? chosen.front() : 0;
}

void tqfMethodEditor::updateMethodDesc(bool keepDebugText) {
  mDescEditable = false;
  if (keepDebugText && whdebug() == this && gHaveDebugText()) {
    if (mDebugPane) mDebugPane->dodispalt(0, nullptr, false);
    else setstatus(std::string(qdebugger::dispstr.view()));
    return;
  }
  const short node = singleMethodSelected();
  const std::string text = node > 0 ? methoddesc(node) : std::string();
  const bool inherited = node > 0 && isinherited(node);
  mDescEditable = node > 0 && !inherited;
  if (mDebugPane) mDebugPane->dodispalt(0, &text, inherited);
  else setstatus(text);
}

bool tqfMethodEditor::descEditable() const {
  short g = 0, m = -1;
  const short node = singleMethodSelected();
  return mDescEditable && node > 0 && !mReadOnly && convsfldmode(node, g, m) && m >= 0;
}

int16_t tqfMethodEditor::setMethodDesc(short node, const std::string& text) {
  short g = 0, m = -1;
  if (!tqappfile::isvalid(mRef.app) || mReadOnly || !convsfldmode(node, g, m) || m < 0) {
    bellp();
    return 1;
  }
  dosundo();
  instfmt view(mRef);
  view.setsqnum(g, m);
  const int16_t err = view.setseqndesc(str255(text.substr(0, kMethodNameMax).c_str(), kCsetNative));
  if (err == 0) {
    mNeedsSave = true;
    if (node == mCurrentNode) updateMethodDesc();
  }
  return err;
}

// ---------------------------------------------------------------- the lines

short tqfMethodEditor::linecount() const { return mMethodRecord.getccnt(); }

std::string tqfMethodEditor::linetext(short n) {
  if (n < 1 || n > linecount()) return std::string();
  methstore::linecontext context(mRef, mMethodRecord);
  return context.text(mMethodRecord, n, nullptr, nullptr);
}

void tqfMethodEditor::dlist1(short first, short last, short current) {
  if (mCommsList == nullptr) return;
  const short count = linecount();
  // The row after the last line is where a new line is typed.
  const short rows = mCurrentNode > 0 && !mCommsList->readonlylist() ? static_cast<short>(count + 1) : count;
  mCommsList->setrowcount(rows);
  methstore::linecontext context(mRef, mMethodRecord);
  for (short n = std::max<short>(first, 1); n <= std::min(last, count); ++n) {
    std::string runs;
    uint16_t command = 0;
    const std::string text = context.text(mMethodRecord, n, &runs, &command);
    tqfCommslist::row r = tqfCommslist::makerow(text, runs, mMethodRecord.indent(n));
    if (command != 0 && !tqfCommslist::stringsuncoloured(command)) tqfCommslist::parseLine(r.text, r.runs);
    r.greyed = mMethodRecord.sqro[n] != 0;
    mCommsList->setrow(n, r);
  }
  if (rows > count) mCommsList->setrow(rows, tqfCommslist::row{});
  setmarks();
  mCommsList->setUpScrollRange(0);
  if (current > 0) mCommsList->setcline(current, 1, 1, 0);
  mCommsList->inval(nullptr);
}

void tqfMethodEditor::setcf1(short line) {
  // The text typed into the line left is stored first; a text that does
  // not build keeps the line current, refused.
  if (line != mCurrentLine && commitentry() != 0) return;
  // So are the slots' values changed on the line left.
  if (line != mCurrentLine) mSlots.read(mPane);
  if (line != mCurrentLine && lineeditable() && mPane.changed() && mPane.command() > 0 && storefields() != 0) return;
  showline(line);
}

int16_t tqfMethodEditor::commitentry() {
  if (mEntry == nullptr || !editable() || mCurrentLine < 1) return 0;
  const std::string typed = mEntry->gettext();
  if (typed.empty() || typed == linetext(mCurrentLine)) return 0;
  return storeline(typed);
}

void tqfMethodEditor::showline(short line) {
  const short rows = static_cast<short>(linecount() + 1);
  mCurrentLine = std::clamp<short>(line, 0, std::min<short>(rows, kMaxMethodLines));
  if (mCommsList && mCurrentLine > 0 && mCurrentLine <= mCommsList->lineCnt())
    mCommsList->setcline(mCurrentLine, 1, 1, 0);
  else if (mCommsList && mCurrentLine == 0)
    mCommsList->setcline(0, 1, 0, 0);  // no line current (an inherited method's)
  if (mEntry) {
    mEntry->settext(linetext(mCurrentLine));
    mEntry->setReadOnly(!editable() || mCurrentLine == 0);
    mEntry->inval(nullptr);
  }
  sqctype shown;
  if (mCurrentLine >= 1 && mCurrentLine <= linecount()) mMethodRecord.getsqc(mCurrentLine, shown);
  const bool inherited = mCurrentNode > 0 && isinherited(mCurrentNode);
  if (tqappfile::isvalid(mRef.app)) {
    methstore::linecontext run(mRef, mMethodRecord);
    mPane.setclass(mRef);
    short group = 0, method = 0;
    mPane.setfield(convsfldmode(mCurrentNode, group, method) && group != kAllFieldsGroup ? group : 0);
    mPane.setflds(shown, run.loc(), lineeditable(), inherited);
    mNameContext.reset();
    mNameContext = std::make_unique<methstore::linecontext>(mRef, mMethodRecord);
    mSlots.setnamelocation(mNameContext->loc());
  }
  mSlots.refresh(mPane, lineeditable());
  if (mDebugPane) mDebugPane->lineShown();
}

void tqfMethodEditor::markrecord() {
  methstore::linecontext context(mRef, mMethodRecord);
  mMethodRecord.setReadOnlyMethodLines(context.loc(), smEditQuorvelCode ? 1 : 0);
}

void tqfMethodEditor::marklines() {
  if (mCurrentNode < 1 || isinherited(mCurrentNode)) return;
  markrecord();
  dlist1(1, kMaxMethodLines, 0);
  showline(mCurrentLine);
}

bool tqfMethodEditor::insidegenerated(short n) const {
  return n > 1 && n <= kMaxMethodLines && mMethodRecord.sqro[n - 1] == kMarkInBlock &&
         mMethodRecord.sqro[n] == kMarkInBlock;
}

bool tqfMethodEditor::lineeditable() const {
  return editable() && mCurrentLine >= 1 && mMethodRecord.sqro[mCurrentLine] == 0;
}

void tqfMethodEditor::pickcommand(short command) {
  mSlots.read(mPane);
  mPane.csqcset(command, 0, false, true, lineeditable(), mCurrentNode > 0 && isinherited(mCurrentNode));
  mSlots.refresh(mPane, lineeditable());
}

int16_t tqfMethodEditor::storefields(bool advance) {
  if (!lineeditable()) {
    bellp();
    return 1;
  }
  const short n = mCurrentLine;
  seqnrec1 work = mMethodRecord;
  sqctype1 line;
  if (n <= linecount()) work.getsqc(n, line);
  int32_t errstart = 0, errend = 0;
  int16_t err = 0;
  {
    methstore::linecontext run(mRef, work);
    err = mPane.getflds(line, run.loc(), errstart, errend);
  }
  std::string message;
  if (err != 0) {
    // The calculation's fault and where it starts in the calculation.
    str255 why;
    errortext(err, why);
    message = text255(why) + " (" + std::to_string(errstart + 1) + ")";
  } else {
    uchar changed = 0;
    err = work.setsqc(n, line, changed);
  }
  return takework(work, err, message, advance ? static_cast<short>(std::min<int>(n + 1, kMaxMethodLines)) : n);
}

void tqfMethodEditor::refuse(int16_t code, const std::string& text) {
  mLastErrorCode = code;
  if (!text.empty()) {
    mLastError = text;
  } else {
    str255 t;
    rstr(code, t);
    mLastError = text255(t);
  }
  setstatus(mLastError);
}

int16_t tqfMethodEditor::linechanged(short current) {
  keepsavedbreakpoints();
  mMethodChanged = true;
  ++mChangeCount;
  mLastError.clear();
  mLastErrorCode = 0;
  setstatus(std::string());
  const int16_t err = commitmethod();
  // The breakpoints, the go point and the running lines follow their lines
  // (the panes told when any of them may have moved).
  if (qdebugger::isdebugger) {
    const std::vector<seqpt> before = qdebugger::brkpts;
    const seqpt gopt = qdebugger::gopt;
    bool running = false;
    for (tqcmd* c = mainStack ? mainStack->top() : nullptr; c && !running; c = c->next)
      running = c->kind == kCmdSeqn && static_cast<tqcSeqn*>(c)->cref.app == mRef.app &&
                static_cast<tqcSeqn*>(c)->cref.cls == mRef.cls;
    dbtabsend(1, nullptr);
    const auto alike = [](const seqpt& a, const seqpt& b) {
      return qdebugger::same(a, b) && a.onetime == b.onetime && a.disabled == b.disabled;
    };
    if (running || !qdebugger::same(gopt, qdebugger::gopt) ||
        !std::equal(before.begin(), before.end(), qdebugger::brkpts.begin(), qdebugger::brkpts.end(), alike))
      tqfld::stdMessAll(kDbgMsgBreakpoints, 0, 0);
  }
  dlist1(1, kMaxMethodLines, 0);
  showline(current);
  return err;
}

int16_t tqfMethodEditor::storeline(const std::string& text) {
  if (!editable()) {
    bellp();
    return 1;
  }
  short n = mCurrentLine > 0 ? mCurrentLine : static_cast<short>(linecount() + 1);
  if (n <= kMaxMethodLines && mMethodRecord.sqro[n] != 0) {
    bellp();
    return 1;
  }
  if (n > kMaxMethodLines) {
    refuse(kErrMethodFull, std::string());
    return kErrMethodFull;
  }
  // Built and stored in a copy: a refusal leaves the method as it was.
  seqnrec1 work = mMethodRecord;
  sqctype1 line;
  std::string message;
  int16_t err = methstore::buildline(mRef, work, text, line, message);
  if (err == 0) {
    uchar changed = 0;
    err = work.setsqc(n, line, changed);
    if (err != 0) message.clear();
  }
  const int16_t done = takework(work, err, message, static_cast<short>(std::min<int>(n + 1, kMaxMethodLines)));
  // Stored, a line testing an event that no event constant names says so:
  // the event it waits for is one of that name.
  if (done == 0)
    if (const std::string name = namedevent(line); !name.empty()) {
      str255 said;
      rstr(kResNamedEvent, said);
      said.insertstr(str255(name.c_str(), kCsetNative));
      setstatus(std::string(said.view()));
    }
  return done;
}

int16_t tqfMethodEditor::takework(seqnrec1& work, int16_t err, const std::string& message, short current) {
  if (err != 0) {
    refuse(err, message);
    return err;
  }
  dosundo();
  mMethodRecord = work;
  mMethodRecord.buildsqoff();
  markrecord();
  return linechanged(current);
}

int16_t tqfMethodEditor::insertline(short n) {
  if (!editable() || n < 1 || n > linecount() + 1 || insidegenerated(n)) {
    bellp();
    return 1;
  }
  seqnrec1 work = mMethodRecord;
  return takework(work, work.insert(n), std::string(), n);
}

int16_t tqfMethodEditor::replacemethod(seqnrec1& rec) {
  if (!editable()) {
    bellp();
    return 1;
  }
  return takework(rec, 0, std::string(), 1);
}

int16_t tqfMethodEditor::buildmethod(const std::string& text, const rdeftype* locals, seqnrec1& rec) {
  seqnrec source;
  if (locals != nullptr) {
    short err = 0;
    source.locvars = new rdeftype(const_cast<rdeftype*>(locals), err);
    if (err != 0) return 1109;
  }
  fmtref temp;
  str255 message;
  const int16_t err = instfmt::buildscript(mRef.app, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                           static_cast<int32_t>(text.size()), temp, message, &mRef, &source,
                                           nullptr, 1, 0);
  if (temp.app != nullptr) {
    if (err == 0) instfmt(temp).getseqnrec1(0, 0, rec);
    instfmt::release(temp);
  }
  return err;
}

int16_t tqfMethodEditor::deleteline(short n) {
  if (!editable() || n < 1 || n > linecount() || mMethodRecord.sqro[n] != 0) {
    bellp();
    return 1;
  }
  dosundo();
  mMethodRecord.deleet(n);
  mMethodRecord.buildsqoff();
  markrecord();
  return linechanged(std::min<short>(n, static_cast<short>(linecount() + 1)));
}

int16_t tqfMethodEditor::moveline(short from, short to) {
  const short count = linecount();
  if (!editable() || from < 1 || from > count || to < 1 || to == from || mMethodRecord.sqro[from] != 0 ||
      insidegenerated(std::min<short>(to, static_cast<short>(count + 1)))) {
    bellp();
    return 1;
  }
  to = std::min<short>(to, static_cast<short>(count + 1));
  seqnrec1 work = mMethodRecord;
  sqctype1 line;
  work.getsqc(from, line);
  const int16_t marks = work.sqdbg[from];
  work.deleet(from);
  const short at = to > from ? static_cast<short>(to - 1) : to;
  uchar changed = 0;
  int16_t err = at <= work.getccnt() ? work.insert(at) : 0;
  if (err == 0) err = work.setsqc(at, line, changed);
  // The line's breakpoint and running methods go with it.
  if (err == 0) work.sqdbg[at] = marks;
  return takework(work, err, std::string(), at);
}

bool tqfMethodEditor::revert() {
  if (!tqappfile::isvalid(mRef.app) || tqappfile::istempnumber(mRef.cls)) {
    bellp();
    return false;
  }
  if (mReadOnly || mRef.isprivate() || !noyesWithIcon(kAskRevert, 1)) return false;
  closecelledit();
  // Nothing of the method shown is stored on the way.
  mMethodChanged = false;
  mNeedsSave = false;
  mChangeCount = 0;
  if (mEntry) mEntry->settext(std::string());
  mRef.app->release(mRef.cls);
  // The lines go back to their saved places: what runs in the class cannot
  // go on, and the breakpoints go back with the lines.
  if (qdebugger::isdebugger) qdebugger::clrbnum(mRef);
  putbacksavedbreakpoints();
  mCurrentNode = 0;
  mCurrentLine = 0;
  mMethodRecord = qnil;
  dlist0(0);
  setcf0(nodecount() > 0 ? 1 : 0, 1);
  mRef.redrawmods(1);
  return true;
}

void tqfMethodEditor::keepsavedbreakpoints() {
  if (mSavedBreakpointsKept || mNeedsSave || mMethodChanged) return;
  mSavedBreakpointsKept = true;
  mSavedBreakpoints.clear();
  for (const seqpt& b : qdebugger::brkpts)
    if (b.app == mRef.app && b.cls == mRef.cls) mSavedBreakpoints.push_back(b);
}

void tqfMethodEditor::putbacksavedbreakpoints() {
  if (!mSavedBreakpointsKept) return;
  mSavedBreakpointsKept = false;
  if (qdebugger::isdebugger) {
    for (int32_t n = qdebugger::brkcnt() - 1; n >= 0; --n) {
      const seqpt& b = qdebugger::brkpts[static_cast<size_t>(n)];
      if (b.app == mRef.app && b.cls == mRef.cls) qdebugger::removebrk(n + 1);
    }
    for (const seqpt& b : mSavedBreakpoints) qdebugger::addbrk(b, b.onetime, b.disabled);
    mDebugTable.alloc(0);
    tqfld::stdMessAll(kDbgMsgBreakpoints, 0, 0);
  }
  mSavedBreakpoints.clear();
}

// ---------------------------------------------------------------- methods of the group

int16_t tqfMethodEditor::newmethod(const std::string& wanted) {
  if (!tqappfile::isvalid(mRef.app) || mReadOnly || mRef.isprivate()) {
    bellp();
    return 1;
  }
  if (const int16_t err = setcf0(mCurrentNode, mCurrentLine); err != 0) return err;
  instfmt view(mRef);
  const short g = getgroup();
  std::string name = wanted;
  if (name.empty()) {
    str255 base, what;
    rstr(15106, base);
    rstr(22319, what);
    base.insertstr(what);
    const std::string stem = text255(base);
    name = stem;
    for (int k = 2; view.fastfindname(g, str255(name.c_str(), kCsetNative)) >= 0; ++k) name = stem + std::to_string(k);
  } else if (view.fastfindname(g, str255(name.c_str(), kCsetNative)) >= 0) {
    refuse(kErrMethodNameInUse, std::string());
    return kErrMethodNameInUse;
  }
  // The positions dense first, so that the new method takes the next.
  saveMethodOrder();
  dosundo();
  const short m = view.findempty(g);
  if (m < 0) {
    bellp();
    return 1;
  }
  view.setsqnum(g, m);
  seqnrec1 empty;
  empty = qnil;
  view.setseqnrec(empty, 1);
  view.setseqnname(str255(name.c_str(), kCsetNative));
  mNeedsSave = true;
  // After the current node: the order of the group follows.
  const short after = mCurrentNode;
  dlist0(0);
  short node = findcf0(g, m);
  if (after > 0 && node > after + 1) {
    if (mProcsList) {
      mProcsList->setAllSelected(0);
      mProcsList->selectLine(lineofnode(node), 1);
      mProcsList->setcline(lineofnode(node), 0, 0, 0);
    }
    mCurrentNode = node;
    reorderMethods(static_cast<short>(after + 1));
    node = findcf0(g, m);
  }
  mCurrentNode = 0;
  return setcf0(node);
}

int16_t tqfMethodEditor::renamemethod(short node, const std::string& wanted) {
  short g = 0, m = -1;
  if (!tqappfile::isvalid(mRef.app) || mReadOnly || !convsfldmode(node, g, m) || m < 0) {
    bellp();
    return 1;
  }
  std::string name = wanted;
  name.erase(0, name.find_first_not_of(' '));
  name.erase(name.find_last_not_of(' ') + 1);
  if (name.empty()) {
    refuse(kErrMethodNameEmpty, std::string());
    return kErrMethodNameEmpty;
  }
  instfmt view(mRef);
  const short other = view.fastfindname(g, str255(name.c_str(), kCsetNative));
  if (other >= 0 && other != m) {
    refuse(kErrMethodNameInUse, std::string());
    return kErrMethodNameInUse;
  }
  if (const int16_t err = commitmethod(); err != 0) return err;
  dosundo();
  view.setsqnum(g, m);
  view.setseqnname(str255(name.c_str(), kCsetNative));
  mNeedsSave = true;
  const short kept = dlist0(node);
  mCurrentNode = kept;
  showmethods();
  settitle();
  return 0;
}

int16_t tqfMethodEditor::deletemethod(short node, uchar ask) {
  short g = 0, m = -1;
  if (!tqappfile::isvalid(mRef.app) || mReadOnly || !convsfldmode(node, g, m) || m < 0) {
    bellp();
    return 1;
  }
  if (ask) {
    str255 name(nodename(node).c_str(), kCsetNative);
    if (!noyesText(kAskDelete, name, 1)) return 1;
  }
  if (node == mCurrentNode) {
    mMethodChanged = false;
    mCurrentNode = 0;
  } else if (const int16_t err = commitmethod(); err != 0) {
    return err;
  }
  dosundo();
  instfmt view(mRef);
  view.setempty(g, m);
  view.checkscnt(g);
  mNeedsSave = true;
  dropmethodmarks(g, m);
  const short keep = mCurrentNode;
  const short kept = dlist0(keep);
  mCurrentNode = 0;
  return setcf0(kept > 0 ? kept : std::min<short>(node, static_cast<short>(nodecount())));
}

void tqfMethodEditor::dropmethodmarks(short group, short method) {
  if (!qdebugger::isdebugger) return;
  qdebugger::getdbtable(mRef, mDebugTable);
  dbtable table(mDebugTable);
  bool removed = false;
  for (int32_t k = table.count(); k >= 1; --k)
    if (table.mark(k).group == group && table.mark(k).method == method) {
      table.remove(k);
      removed = true;
    }
  if (!removed) return;
  dbtabsend(0, nullptr);
  tqfld::stdMessAll(kDbgMsgBreakpoints, 0, 0);
}

// ---------------------------------------------------------------- undo

void tqfMethodEditor::dosundo() {
  if (!tqappfile::isvalid(mRef.app) || mReadOnly) return;
  keepsavedbreakpoints();
  commitmethod();
  handle copy;
  if (mRef.getbinary(copy) != 0) {
    // No undo copy: the change goes on without one.
    copy.alloc(0);
    return;
  }
  mUndo.alloc(0);
  mUndo = copy;
  mUndoTable.alloc(0);
  if (qdebugger::isdebugger && dbtable(mDebugTable).valid() && !mUndoTable.dup(mDebugTable)) mUndoTable.alloc(0);
}

void tqfMethodEditor::undodbtable() {
  if (!qdebugger::isdebugger || mUndoTable.isnull()) return;
  // The runs stand where the change moved them: the same stack points,
  // numbered alike from the top of the stack, at their places now.
  ownedhandle now;
  qdebugger::getdbtable(mRef, now.h);
  dbtable back(mUndoTable);
  const dbtable current(now.h);
  if (!back.valid() || back.head().version != current.head().version) {
    mUndoTable.alloc(0);
    return;
  }
  for (int32_t k = 0; k < kDbtabStackPoints; ++k) back.head().stack[k] = current.head().stack[k];
  handle restored = mUndoTable;
  mUndoTable = now.release();
  mDebugTable.alloc(0);
  mDebugTable = restored;
  qdebugger::setdbtable(mDebugTable);
  tqfld::stdMessAll(kDbgMsgBreakpoints, 0, 0);
}

bool tqfMethodEditor::doundo() {
  if (mUndo.isnull() || !tqappfile::isvalid(mRef.app) || mReadOnly) return false;
  closecelledit();
  commitmethod();
  handle now;
  if (mRef.getbinary(now) != 0) return false;
  fmtref cls = mRef;
  if (cls.setbinary(mUndo) != 0) {
    now.alloc(0);
    return false;
  }
  mUndo.alloc(0);
  mUndo = now;
  undodbtable();
  mNeedsSave = true;
  ++mChangeCount;
  // The class as it is now: its methods, the current one and its lines.
  const short node = mCurrentNode, line = mCurrentLine;
  mMethodChanged = false;
  mCurrentNode = 0;
  dlist0(0);
  setcf0(std::min<short>(node, static_cast<short>(nodecount())), line);
  loadvariables();
  return true;
}

void tqfMethodEditor::getfccodeset(set255& codes, uchar& noList, uchar& defaultBlock) {
  noList = 1;
  defaultBlock = 0;
  if (mCurrentNode <= 0 || mCurrentLine < 1) return;
  for (short n = std::min<short>(mCurrentLine, linecount()); n >= 1; --n) {
    sqctype line;
    mMethodRecord.getsqc(n, line);
    const uint16_t command = line.getsqc();
    if (command == kOnAllEventsCommand) {
      noList = 0;
      defaultBlock = 1;
      return;
    }
    if (command != kOnEventCommand) continue;
    short kind = 0;
    uchar* data = nullptr;
    int32_t len = 0;
    hptrlock lock;
    line.sqs(0, kind, data, len, lock, 0);
    if (kind != kCalcEventList) return;
    set255 found;
    instfmt::eventcodes(data, len, found);
    // A remote form's client sends no events 3 and 4.
    if (instclasstype(mRef) == kFmtRemoteForm) found -= 3, found -= 4;
    if (!!found) noList = 0;
    codes += found;
    return;
  }
}

bool tqfMethodEditor::lineOkForBreak(short n) const { return n >= 1 && n <= linecount() + 1; }

// ---------------------------------------------------------------- saving

int16_t tqfMethodEditor::dosave(uchar store) {
  closecelledit();
  // A line typed and not stored goes in when it builds (its refusal shows).
  commitentry();
  if (const int16_t err = commitmethod(); err != 0) return err;
  if (!store || !mNeedsSave || !tqappfile::isvalid(mRef.app) || mRef.app->istempfmt(mRef.cls)) return 0;
  const int16_t err = methstore::writeclass(mRef);
  if (err == 0) {
    mNeedsSave = false;
    mChangeCount = 0;
    mSavedBreakpointsKept = false;
  } else {
    refuse(err, std::string());
  }
  return err;
}

void tqfMethodEditor::flushclass(tqappfile* app, int32_t cls) {
  if (app == mRef.app && cls == mRef.cls) commitmethod();
  tqfMmenumod::flushclass(app, cls);
}

void tqfMethodEditor::settitle() {
  tqfMmenumod::settitle();
  if (mRef.isprivate()) {
    str255 mark;
    rstr(kResPrivateClass, mark);
    mTitle.concat(mark);
  }
  if (tqwnd::isValid(getwnd())) getwnd()->settitle(text255(mTitle));
}

// ---------------------------------------------------------------- the status bar

std::string tqfMethodEditor::statustext() const { return mStatus ? mStatus->getText(1) : std::string(); }

void tqfMethodEditor::setstatus(const std::string& text) {
  if (mStatus == nullptr) return;
  mStatus->seteditlink(0);
  mStatus->setPaneTextColour(tqfDebug::kStatusTextColour);
  mStatus->setText(1, text, 0);
}

// ---------------------------------------------------------------- what the panes tell

void tqfMethodEditor::paneLine(tqfld* pane, int32_t line, bool twice) {
  if (mSlots.picked(mPane, pane, line)) {
    // A numbered choice commits the line.
    if (mSlots.slotof(pane) == methentrypane::kConstList) {
      mSlots.read(mPane);
      storefields(false);
    }
    return;
  }
  if (pane == mProcsList) {
    const short node = nodeofline(line);
    if (node == 0) {
      // An owner line: its methods are shown.
      const int32_t k = line <= mNodeBase ? line - 1 : line - nodecount() - 1;
      if (k >= 0 && k < static_cast<int32_t>(mOwners.size())) showgroup(mOwners[static_cast<size_t>(k)].group);
      return;
    }
    if (node != mCurrentNode) setcf0(node);
    else if (twice && editable()) editname(node);
    else updateMethodDesc();  // the selection may have changed
  } else if (pane == mCommsList) {
    setcf1(static_cast<short>(line));
    // An inherited method's lines are edited in its own class's editor.
    if (twice && mCurrentNode > 0 && isinherited(mCurrentNode)) {
      fmtref owner;
      short g = 0, m = -1;
      if (!mNodeList || !mNodeList->getMethod(mCurrentNode, owner, g, m) || sameclass(owner, mRef)) {
        bellp();
        return;
      }
      if (tqfMethodEditor* other = openMethodEditor(owner, g, m)) other->setcf1(static_cast<short>(line));
      return;
    }
    // With the debugger's controls shown, a double click sets the go point
    // at a line that can hold one.
    if (twice && qdebugger::isdebugger && mShowDebug && mCurrentNode > 0) {
      if (lineOkForBreak(static_cast<short>(line))) {
        setwhdebug(this, true);
        qdebugger::setgopt();
        refreshmarks();
      } else {
        bellp();
      }
      return;
    }
    if (twice && mEntry && editable()) {
      tqfld::setCurField(mEntry);
      mEntry->setSelection(0, static_cast<int32_t>(mEntry->gettext().size()));
    }
  } else if (pane == mPalette) {
    // A command chosen: the entry line starts with its name.
    if ((!editable() && mTypeTarget == 0) || mEntry == nullptr) {
      bellp();
      return;
    }
    if (mPalette->namesshown()) {
      // The first line goes back to the commands; a name goes into the
      // entry at its caret, a type to the variable it was offered for.
      if (line == 1) {
        closecelledit();
        mPalette->showcommands();
        return;
      }
      if (mTypeTarget != 0) {
        const int32_t target = mTypeTarget;
        const std::string type = mPalette->getLine(line);
        closecelledit();
        settype(target, type);
        return;
      }
      std::string name = mPalette->getLine(line);
      std::string text = mEntry->gettext();
      const auto at = static_cast<size_t>(std::clamp<int32_t>(mEntry->sellast(), 0, static_cast<int32_t>(text.size())));
      if (at > 0 && text[at - 1] != ' ' && text[at - 1] != '(' && text[at - 1] != '/') name = " " + name;
      text.insert(at, name);
      mEntry->settext(text);
      const auto after = static_cast<int32_t>(at + name.size());
      mEntry->setSelection(after, after);
      mEntry->inval(nullptr);
      if (twice) tqfld::setCurField(mEntry);
      return;
    }
    const int32_t command = mPalette->getLineValue(line);
    pickcommand(static_cast<short>(command));
    for (const auto& [name, number] : tqfMethPalette::commands()) {
      if (number != command) continue;
      const std::string words = tqfMethPalette::leadingwords(name) + " ";
      mEntry->settext(words);
      mEntry->setSelection(static_cast<int32_t>(words.size()), static_cast<int32_t>(words.size()));
      mEntry->inval(nullptr);
      // The names the line can go on with.
      mPalette->shownames(choicenames());
      if (twice) tqfld::setCurField(mEntry);
      break;
    }
  }
}

void tqfMethodEditor::paneEntered(tqfld* pane, const std::string& entered) {
  // A copy: the field that holds the text may go (an in-place editor closes).
  const std::string text = entered;
  if (const short s = mSlots.slotof(pane); s != 0) {
    // Return in a slot's field: the slots make the line, and the next one
    // is current; a click on a box commits the line.
    mSlots.read(mPane);
    storefields(methslotview::isfield(s));
    return;
  }
  if (pane == mEntry) {
    mSlots.read(mPane);
    // The line's text as it stands with values changed in the slots: the
    // slots make the line.
    if (mPane.changed() && mPane.command() > 0 && text == linetext(mCurrentLine)) {
      storefields();
      return;
    }
    if (text.empty() && mCurrentLine > linecount()) {
      bellp();
      return;
    }
    storeline(text);
    return;
  }
  if (pane == mCellEdit) {
    const int32_t index = mCellEdit->row - tqfVarsGrid::kHeadingRows;
    int16_t err = 0;
    switch (mCellEdit->column) {
      case kEditName: {
        const auto node = static_cast<short>(mCellEdit->row);
        closecelledit();
        if (renamemethod(node, text) != 0) editname(node);
        return;
      }
      case kEditDesc: {
        const auto node = static_cast<short>(mCellEdit->row);
        closecelledit();
        setMethodDesc(node, text);
        return;
      }
      case tqfVarsGrid::kColName:
        err = index > variablecount() ? addvariable(text) : renamevariable(index, text);
        break;
      case tqfVarsGrid::kColType: err = settype(index, text); break;
      case tqfVarsGrid::kColInit: err = setinitialvalue(index, text); break;
      case tqfVarsGrid::kColDesc: err = setdescription(index, text); break;
      default: break;
    }
    // A refusal keeps the editor on the cell.
    if (err == 0) closecelledit();
  }
}

void tqfMethodEditor::paneEscaped(tqfld* pane) {
  if (pane == mEntry || mSlots.slotof(pane) != 0) {
    setstatus(std::string());
    showline(mCurrentLine);
  }
  if (pane == mCellEdit) closecelledit();
}

void tqfMethodEditor::paneTab(tqfld* pane, int32_t tab) {
  if (pane == mTabStrip) showtab(tab);
}

void tqfMethodEditor::paneTyped(tqfld* pane, uchar c) {
  (void)pane;
  // Typing in the lines starts the current line's text in the entry.
  if (!editable() || mEntry == nullptr) {
    bellp();
    return;
  }
  mEntry->settext(std::string(1, static_cast<char>(c)));
  mEntry->setSelection(1, 1);
  tqfld::setCurField(mEntry);
  mEntry->inval(nullptr);
}

std::vector<std::string> tqfMethodEditor::choicenames() {
  std::vector<std::string> names;
  // The methods of the group, own and inherited.
  for (short n = 1; n <= nodecount(); ++n) names.push_back(nodename(n));
  // The variables of the method and of the class.
  if (mMethodRecord.locvars != nullptr)
    for (short n = 1; n <= mMethodRecord.locvars->fldcnt(); ++n) {
      str255 name;
      mMethodRecord.locvars->getname(n, name);
      if (!name.empty()) names.emplace_back(name.view());
    }
  locptype loc;
  getLocp(loc);
  for (int32_t scope : {kScopeClass, kScopeInstance, kScopeTask}) {
    std::unique_ptr<instMVlist> vars(instMVlist::makeVariablesList(loc, scope, 0, 0));
    for (int32_t line = 1; vars && line <= vars->linecnt(); ++line) {
      str255 name;
      vars->getName(line, name);
      names.emplace_back(name.view());
    }
  }
  // The classes of the library.
  for (int32_t cls = 0; instfmt::nextclass(mRef.app, cls);) {
    str255 name;
    instfmt::getclassname(fmtref{mRef.app, cls}, name);
    if (!name.empty() && name.view()[0] != '#') names.emplace_back(name.view());
  }
  names.erase(std::remove_if(names.begin(), names.end(), [](const std::string& n) { return n.empty(); }), names.end());
  return names;
}

// ---------------------------------------------------------------- window messages

uint32_t tqfMethodEditor::WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                                  unsigned long extra) {
  if (msg == kWMminMax && lParam != 0) {
    auto* info = reinterpret_cast<WNDminMaxInfo*>(lParam);
    info->mintrackh = kMinWidth;
    info->mintrackv = kMinHeight;
    return 0;
  }
  const uint32_t answer = tqwfld::WndProc(hwnd, msg, wParam, lParam, extra);
  // A window sized anew: the panes follow.
  if (msg == kWMposChanged && hwnd == this->hwnd()) layout();
  // A window that stops being the active one keeps its method in the
  // class; made active again it shows the method as the class holds it.
  if (msg == kWMncActivate && hwnd == this->hwnd()) {
    if (wParam == 0) deactivated();
    else activated();
  }
  return answer;
}

void tqfMethodEditor::activated() {
  // A method changed here and not yet written into the class is kept.
  if (mCurrentNode <= 0 || mMethodChanged || !tqappfile::isvalid(mRef.app)) return;
  const short line = mCurrentLine;
  const short node = dlist0(mCurrentNode);
  setcf0(node, line);
}

void tqfMethodEditor::deactivated() {
  // The undo copy is this activation's: another window may change the
  // class meanwhile. (The next change takes a copy of the class as read
  // again, so undo never goes back past what another window did.)
  mUndo.alloc(0);
  mUndoTable.alloc(0);
  dosave(0);
}

intptr_t tqfMethodEditor::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  // The status bar asks whether the description it shows may be edited
  // there; it may, the editor opens over it.
  if (message == tqfStatusbar::kMsgEditPane && wParam == kDescEditLink && lParam == tqfStatusbar::kEditAsk) {
    if (!descEditable()) return 0;
    editdesc(singleMethodSelected());
    return mCellEdit != nullptr ? 1 : 0;
  }
  if (message == kStdMessage + kStdDebugBreakpoints || message == kStdMessage + kStdDebugBuildMode) refreshmarks();
  // The debugger asks for the debug table back (with the point to make
  // current, when given).
  if (message == kStdMessage + kStdDebugMethodTables) {
    dbtabsend(0, reinterpret_cast<const seqpt*>(wParam));
    return 1;
  }
  if (message == kStdMessage + kStdObjectChanged) {
    const intptr_t r = tqfMmenumod::WndProc(message, wParam, lParam);
    // The method list again; the current method read again from the class
    // unless it holds changes made here and not yet written, at the same
    // line while it stays current.
    const short current = mCurrentNode, line = mCurrentLine;
    const short keep = dlist0(current);
    if (keep != current) {
      mMethodChanged = false;
      mCurrentNode = 0;
      setcf0(keep);
    } else if (!mMethodChanged) {
      setcf0(keep, line);
    }
    return r;
  }
  if (message == kMsgMenuCommand) {
    command(static_cast<int32_t>(wParam));
    return 1;
  }
  if (message == kMsgEditState && lParam != 0) {
    // The File menu's and the Edit menu's lines the editor can run now.
    const bool writable = tqappfile::isvalid(mRef.app) && !mReadOnly && !mRef.isprivate();
    if (wParam == kMenuFile) {
      auto* state = reinterpret_cast<FLDfileState*>(lParam);
      if (writable) state->flags |= FLDfileState::kSave;
      if (nodecount() > 0) state->flags |= FLDfileState::kPrint;
      return 1;
    }
    if (wParam == kMenuEdit) {
      auto& flags = *reinterpret_cast<FLDeditFlags*>(lParam);
      const bool methods = tqfld::smCurField == mProcsList;
      const bool own = mCurrentNode > 0 && !isinherited(mCurrentNode);
      const bool line = own && mCurrentLine >= 1 && mCurrentLine <= linecount();
      flags.on[FLDeditFlags::kUndo] = writable && canundo();
      flags.on[FLDeditFlags::kCopy] = methods ? own : line;
      flags.on[FLDeditFlags::kCut] = flags.on[FLDeditFlags::kClear] = writable && (methods ? own : line);
      flags.on[FLDeditFlags::kPaste] = writable && own;
      flags.on[FLDeditFlags::kEditable] = writable;
      return 1;
    }
  }
  if (message == kMsgMenuRun) {
    // The File and Edit menus' commands, by kind and code.
    static constexpr int32_t kFile[] = {0, 2202, 2209, 2203};
    static constexpr int32_t kEdit[] = {0, 0, 2250, 2252, 2251, 2214};
    // With the method list the current field, the commands act on methods.
    static constexpr int32_t kEditMethods[] = {0, 0, 2258, 2260, 2259, 8001};
    const auto code = static_cast<size_t>(lParam);
    if (wParam == kMenuEdit && tqfld::smCurField == mProcsList && code < std::size(kEditMethods) &&
        kEditMethods[code] != 0)
      return command(kEditMethods[code]) ? 1 : 0;
    if (wParam == kMenuEdit && code == kEditUndo) return doundo() ? 1 : 0;
    if (wParam == kMenuFile && code < std::size(kFile) && kFile[code] != 0) return command(kFile[code]) ? 1 : 0;
    if (wParam == kMenuEdit && code < std::size(kEdit) && kEdit[code] != 0) return command(kEdit[code]) ? 1 : 0;
    return 0;
  }
  if (message == kStdMessage + kStdSaved) {
    dosave(0);
    return 1;
  }
  if (message == kStdMessage + kStdLibraryClosed) {
    // Another library's classes leave the entry's class lists.
    mPane.libraryclosed();
    mSlots.refresh(mPane, lineeditable());
  }
  return tqfMmenumod::WndProc(message, wParam, lParam);
}

void tqfMethodEditor::loadlayout() {
  int32_t shown = getgroup() == kAllFieldsGroup ? 0 : 1, width = 0, height = 0;
  CFGgetConfigLong(cfgMethodEditor, getgroup() == kAllFieldsGroup ? kItemListShownAll : kItemListShown, shown, shown);
  CFGgetConfigLong(cfgMethodEditor, kItemDebugHeight, height, 0);
  CFGgetConfigLong(cfgMethodEditor, kItemListWidth, width, 0);
  mShowMethodList = shown != 0;
  int32_t variables = 1;
  CFGgetConfigLong(cfgMethodEditor, kItemVarsShown, variables, 1);
  mShowVariables = variables != 0;
  // Nothing stored (0) keeps the panes' own sizes.
  if (height > 0) mDebugHeight = std::clamp<int32_t>(height, kMinPaneSize, kHeight / 2);
  if (width > 0) mListWidth = std::clamp<int32_t>(width, kMinPaneSize, kWidth / 2);
  int32_t columns = 1, column = 0;
  CFGgetConfigLong(cfgMethodEditor, kItemColumnsShown, columns, 1);
  CFGgetConfigLong(cfgMethodEditor, kItemCommentColumn, column, 1);
  mShowColumns = columns != 0;
  int32_t generated = smEditQuorvelCode ? 1 : 0;
  CFGgetConfigLong(cfgMethodEditor, kItemEditQuorvelCode, generated, generated);
  smEditQuorvelCode = generated != 0;
  int32_t icons = 0;
  CFGgetConfigLong(cfgMethodEditor, kItemNodeIcons, icons, 0);
  mShowNodeIcons = icons != 0;
  int32_t tips = smShowVariableTips ? 1 : 0;
  CFGgetConfigLong(cfgMethodEditor, kItemVariableTips, tips, tips);
  smShowVariableTips = tips != 0;
  if (column > tqfCommslist::kNoColumn) mCommentColumn = column;
  int32_t pinned = 0;
  CFGgetConfigLong(cfgMethodEditor, kItemPinnedPalette, pinned, 0);
  mPalettePinned = pinned == kPaletteHidden || pinned == kPaletteEntry || pinned == kPaletteDebugger;
  mPinnedMode = mPalettePinned ? static_cast<short>(pinned) : short{kPaletteDefault};
}

void tqfMethodEditor::storelayout() {
  keepplace();
  CFGsetConfigLong(cfgMethodEditor, getgroup() == kAllFieldsGroup ? kItemListShownAll : kItemListShown,
                   mShowMethodList ? 1 : 0);
  CFGsetConfigLong(cfgMethodEditor, kItemDebugHeight, mDebugHeight);
  CFGsetConfigLong(cfgMethodEditor, kItemListWidth, mListWidth);
  CFGsetConfigLong(cfgMethodEditor, kItemPinnedPalette, mPalettePinned ? palettemode() : 0);
  CFGsetConfigLong(cfgMethodEditor, kItemVarsShown, mShowVariables ? 1 : 0);
  CFGsetConfigLong(cfgMethodEditor, kItemEditQuorvelCode, smEditQuorvelCode ? 1 : 0);
  CFGsetConfigLong(cfgMethodEditor, kItemVariableTips, smShowVariableTips ? 1 : 0);
  CFGsetConfigLong(cfgMethodEditor, kItemNodeIcons, mShowNodeIcons ? 1 : 0);
  if (mCommsList != nullptr) {
    CFGsetConfigLong(cfgMethodEditor, kItemColumnsShown, mCommsList->columnsshown() ? 1 : 0);
    CFGsetConfigLong(cfgMethodEditor, kItemCommentColumn, mCommsList->column());
    for (int32_t slot = 0; slot < tqfCommslist::kSlots; ++slot) {
      CFGsetConfigLong(cfgMethodEditor, kItemSlotColours + slot, mCommsList->slotcolour(slot));
      CFGsetConfigLong(cfgMethodEditor, kItemSlotStyles + slot, mCommsList->slotstyle(slot));
    }
  }
  if (mVarsGrid) keepcolumnedges(*mVarsGrid, kItemVarColumns);
  if (mDebugPane && mDebugPane->watchgrid()) keepcolumnedges(*mDebugPane->watchgrid(), tqfWatchGrid::kColumnsItem);
  CFGsave();
}

void tqfMethodEditor::keepplace() {
  if (!tqwnd::isValid(getwnd())) return;
  qrect r;
  getwnd()->getcrect(r);
  CFGsetConfigRect(cfgMethodEditor, r);
}

bool tqfMethodEditor::closeInstance(uchar ask) {
  keepplace();
  dosave(1);
  return tqfMmenumod::closeInstance(ask);
}

void tqfMethodEditor::windowDeleted() {
  setwhdebug(this, false);
  keepplace();
  dosave(1);
  mClosing = true;
  tqfMmenumod::windowDeleted();
}

// ---------------------------------------------------------------- opening

namespace {

tqfMethodEditor* editorof(const fmtref& cls, short group) {
  if (tqfMethodEditor* editor = tqfMethodEditor::shownfor(cls, group)) {
    editor->getwnd()->tofront(1, 1);
    return editor;
  }
  auto* editor = new tqfMethodEditor(cls, group, -1);
  if (editor->regerror() != 0) {
    delete editor;
    return nullptr;
  }
  // While the debugger is open, its option may have new editors start
  // read-only.
  uchar option = 0, readonly = 0;
  qdebugger::getdef(option, readonly);
  if (qdebugger::isdebugger && readonly) editor->setdebugreadonly(true);
  editor->getwnd()->tofront(1, 1);
  return editor;
}

}  // namespace

tqfMethodEditor* tqfMethodEditor::shownfor(const fmtref& cls, short group) {
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w);) {
    tqfMethodEditor* editor = tqfMethodEditor::ofwindow(w);
    if (editor != nullptr && sameclass(editor->getfref(), cls) && editor->getgroup() == group) return editor;
  }
  return nullptr;
}

void tqfMethodEditor::showfound(const FARfoundItem& item) {
  if (!item.inmethods) return;
  const auto focus = [](tqfld* f) {
    if (f == nullptr) return;
    tqfld::setCurField(f);
    tqfld::setFocusField(f);
  };
  int32_t scope = 0, variable = 0;
  bool params = false;
  if (item.method >= 0 && (item.done & FARfoundItem::kDoneVariables)) {
    // In a method: a line, its name or description, or one of its local
    // variables or parameters.
    if (const short node = findcf0(static_cast<short>(item.owner), static_cast<short>(item.method));
        node > 0 && node != mCurrentNode)
      setcf0(node);
    const int32_t at = item.position;
    if (at >= 1 && at <= kMaxMethodLines) {
      setcf1(static_cast<short>(at));
      focus(mCommsList);
      return;
    }
    // (A variable n is kAtDescription + n, the description itself
    // kAtDescription, the name -1 or -3.)
    constexpr int32_t kMostVariables = 0x10000;
    if (at <= FARfoundItem::kAtDescription || at >= FARfoundItem::kAtDescription + kMostVariables) {
      focus(mProcsList);
      return;
    }
    scope = kScopeLocal;
    variable = at - FARfoundItem::kAtDescription;
    params = (item.done & FARfoundItem::kVarIsParameter) != 0;
  } else {
    // In the variables: the scope is the item's group.
    scope = item.method;
    variable = item.element;
  }
  for (int32_t tab = 1; tab <= tabcount(); ++tab) {
    bool isparams = false;
    if (scopeoftab(tab, isparams) != scope || isparams != params) continue;
    showtab(tab);
    // The cell of the part found: the description or initial value, the
    // class of the variable, its name.
    const short column = (item.done2 & FARfoundItem::kDoneSecond)          ? tqfVarsGrid::kColDesc
                         : (item.done & FARfoundItem::kDoneVarClass) != 0 ? tqfVarsGrid::kColInit
                         : (item.done & FARfoundItem::kDoneVarName) != 0  ? tqfVarsGrid::kColSubtype
                                                                          : tqfVarsGrid::kColName;
    if (mVarsGrid && variable >= 1 && variable <= variablecount())
      mVarsGrid->setCurrentCell(tqfVarsGrid::kHeadingRows + variable, column, 1, 1);
    return;
  }
}

tqfMethodEditor* openMethodEditor(const fmtref& cls, short group, short method) {
  if (!tqappfile::isvalid(cls.app) || cls.cls == 0) {
    bellp();
    return nullptr;
  }
  if (cls.isprivate()) {
    cls.fcmderr(1551);
    okText(1551, errstring);
    return nullptr;
  }
  tqfMethodEditor* editor = editorof(cls, group);
  if (editor != nullptr && method >= 0) {
    const short node = editor->findcf0(group, method);
    if (node > 0 && node != editor->currentnode()) editor->setcf0(node);
    // A method the list does not show (an empty one) stays the method the
    // editor is at.
    if (node == 0) editor->tqfMmenumod::select(group, method);
  }
  return editor;
}

int16_t openMethodEditor(const fmtref& cls, const strxxx& method, const strxxx& item) {
  if (!tqappfile::isvalid(cls.app) || cls.cls == 0) {
    bellp();
    return 1;
  }
  if (cls.isprivate()) return cls.fcmderr(1551);
  tqfMethodEditor* editor = openMethodEditor(cls, 0, -1);
  return editor != nullptr ? editor->select(method, item) : 1;
}

int16_t tqfMethodEditor::select(const strxxx& method, const strxxx& item) {
  const short m = method.len() > 0 ? instfmt(mRef).fastfindname(0, method) : -1;
  const short node = m >= 0 ? findcf0(0, m) : 0;
  if (getgroup() == 0 && node != mCurrentNode) setcf0(node);
  // The method and the item chosen in it (a variable), as the class
  // editors keep them.
  return tqfMmenumod::select(method, item);
}
