// The method manager window: a class's interface in its panes.

#include "ide/methmanager.h"

#include <algorithm>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/clipbd.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "core/util/keys.h"
#include "engine/method/instfmt.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "engine/tqcmd.h"
#include "fields/tqfstatusbar.h"
#include "ide/methcomp.h"
#include "ide/methedit.h"
#include "library/appfile.h"
#include "library/objectinst.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"

namespace {

// Runs a window that lists the methods of one class or external object and keeps four panes in
// step with the chosen line. Entries come from methiface for a class and from methcomp for an
// object, and either way showentries stores them in mEntries and fills the list. From there
// newMethodSelected sets mCurrent, on which opening, copying and description editing all act. Pane
// events and window messages arrive through the pane callbacks and WndProc. The two
// openMethManager functions choose between reusing a window and creating one.
constexpr int32_t kMsgMenuCommand = tqcLocmenu::kLocmenuMessage;
constexpr intptr_t kMenuFile = 1, kFilePrint = 2, kMenuEdit = 2, kEditCopy = 4;
constexpr int32_t kGap = 2, kStatusHeight = 22, kListWidth = 300, kDescHeight = 60, kTabsHeight = 20;
// The tabs of an external object: its methods, its properties.
constexpr int32_t kResTabs = 20766;
constexpr uint32_t kWindowBack = 0xF0F0F0;
// The title: the interface's name in the methods tab's title text.
constexpr int32_t kResTitle = 20780;

GDItextSpecStruct panefont() {
  return GDItextSpecStruct{qfnt{11, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0x000000};
}

}  // namespace

tqfMethManager::tqfMethManager(const fmtref& cls) : tqfMethodManager(cls) {
  // The default 28 is 4 + 8 + 16: panes, built-ins and description editing on, single window mode
  // off. That mode is held in a static member, so it governs the reuse of every manager window,
  // while the other three flags belong to this window.
  int32_t options = kDefaultOptions;
  CFGgetConfigLong(cfgMethodManager, kOptionsItem, options, kDefaultOptions);
  smSingleWindowMode = (options & kOptSingleWindow) != 0;
  mPanes = (options & kOptPanes) != 0;
  mBuiltins = (options & kOptBuiltins) != 0;
  mEditDescriptions = (options & kOptEditDescriptions) != 0;
  qrect content = windowplace(cfgMethodManager, kWidth, kHeight, kWidth, kHeight);
  getwnd()->setcrect(content);
  setupInWindow();
  setBackgroundFill(0, 0, kWindowBack);
  // The panes must exist before show runs, because showentries and newMethodSelected use the list,
  // parameter, description and status panes without a null check.
  makepanes();
  show(cls, 1);
}

tqfMethManager::~tqfMethManager() {
  if (tqwnd::isValid(getwnd())) {
    qrect r;
    getwnd()->getcrect(r);
    CFGsetConfigRect(cfgMethodManager, r);
  }
  // The current field pointer is shared by all windows, so it is cleared if it refers to one of
  // this window's fields; otherwise it would outlive the field.
  if (tqfld::smCurField != nullptr && tqfld::smCurField->getWrfmtField() == this) tqfld::setCurField(nullptr);
}

void tqfMethManager::makepanes() {
  const int32_t right = kWidth - 1, bottom = kHeight - 1;
  // Rectangles are top, left, bottom, right with inclusive edges. With a height of 420, bottom is
  // 419 and the status bar takes rows 398 to 419. The list then ends at row 395, the parameters at
  // 333, and the description fills rows 336 to 395, which leaves two free rows between neighbours.
  const int32_t statusTop = bottom - kStatusHeight + 1;
  const int32_t x = kListWidth + kGap;
  auto made = [](tqfld* f, FLDcreateStruct& c) {
    f->setTextSpec(panefont());
    f->setBackgroundFill(0, 0, 0xFFFFFF);
    f->setup(&c);
  };
  {
    FLDcreateStruct c = panerecord(this, kTabStrip, qrect{0, 0, kTabsHeight - 1, kListWidth - 1}, 0);
    c.border = WNDborderStruct(0);
    mTabs = new tqfMmodTabStrip(&c, this);
    mTabs->setup(&c);
    str255 tabs;
    rstr(kResTabs, tabs);
    mTabs->setupTabsFromString(std::string(tabs.view()), 0);
    // The strip starts hidden and lies over the top of the list's area; showtabs makes room for it
    // when an object is shown.
    WNDshowWindow(mTabs->hwnd(), 0);
  }
  {
    FLDcreateStruct c = panerecord(this, kMethodList, qrect{0, 0, statusTop - kGap - 1, kListWidth - 1}, kWSvScroll);
    mMethods = new tqfProcslist(&c, this);
    made(mMethods, c);
  }
  {
    FLDcreateStruct c =
        panerecord(this, kParamList, qrect{0, x, statusTop - kDescHeight - 2 * kGap - 1, right}, kWSvScroll);
    mParams = new tqfListField(&c);
    made(mParams, c);
  }
  {
    FLDcreateStruct c = panerecord(this, kDescription, qrect{statusTop - kDescHeight - kGap, x, statusTop - kGap - 1, right}, 0);
    c.kind = tqfEdit::kKind;
    mDesc = new tqfMethEntry(&c, this);
    made(mDesc, c);
    mDesc->setReadOnly(true);
  }
  {
    FLDcreateStruct c = panerecord(this, kStatusBar, qrect{statusTop, 0, bottom, right}, 0, 0);
    mStatus = new tqfStatusbar(&c);
    made(mStatus, c);
    mStatus->setBackgroundFill(0, 0, kWindowBack);
    mStatus->setPaneCount(1, kWidth, 0);
  }
}

void tqfMethManager::showtabs(bool on) {
  if (mTabs == nullptr || mMethods == nullptr || !mTabs->haswindow() || !mMethods->haswindow()) return;
  WNDshowWindow(mTabs->hwnd(), on ? 1 : 0);
  const int32_t top = on ? kTabsHeight + kGap : 0;
  // The list gives up at the top what the strip needs, so its lower edge stays put: without tabs
  // it is 396 high from row 0, with tabs 374 high from row 22.
  WNDmoveWindow(mMethods->hwnd(), 0, top, kListWidth, kHeight - kStatusHeight - kGap - top, 1);
}

void tqfMethManager::paneTab(tqfld* pane, int32_t tab) {
  // Tabs have a meaning only while an object is shown, since the entries are fetched again from
  // mObject.
  if (pane != mTabs || !mObjectShown) return;
  mProperties = tab == kTabProperties;
  showentries(mProperties ? methcomp::objectproperties(mObject) : methcomp::objectinterface(mObject), mName);
}

void tqfMethManager::show(const fmtref& cls, uchar force) {
  // A nonzero result from setFref ends the call unless the caller forces a refresh. A window that
  // shows an object goes on regardless, because its entries must be replaced by those of the
  // class.
  if (setFref(cls, force) != 0 && !force && !mObjectShown) return;
  mObjectShown = false;
  mProperties = false;
  mObject = nullptr;
  showtabs(false);
  showentries(methiface::classinterface(cls, 0), tqappfile::isvalid(cls.app) ? methiface::interfacename(cls) : "");
}

bool tqfMethManager::showobject(objectinst* object) {
  // The name is settled before any member changes, so a false return leaves the window as it was.
  // An object without a component name falls back to its own name, provided infoof recognises it.
  std::string name = methcomp::objectname(object);
  if (name.empty()) {
    methcomp::compinfo info;
    if (!methcomp::infoof(object, info)) return false;
    str255 own;
    object->getname(own);
    name = std::string(own.view());
  }
  // The window's class is reset to an empty reference, as the entries now come from the object.
  setFref(fmtref(), 1);
  mObjectShown = true;
  mObject = object;
  mProperties = false;
  if (mTabs != nullptr) mTabs->setCurrentTab(kTabMethods);
  showtabs(true);
  showentries(methcomp::objectinterface(object), name);
  return true;
}

void tqfMethManager::showentries(std::vector<methiface::entry> entries, const std::string& name) {
  mEntries = std::move(entries);
  mName = name;
  // Inherited methods in their colour, as the method editor lists them.
  std::vector<std::string> lines;
  std::vector<uint32_t> colours;
  // Lines and colours are built in parallel with mEntries, so list line n stands for mEntries[n -
  // 1].
  for (const methiface::entry& e : mEntries) {
    lines.push_back(e.calltext());
    colours.push_back(e.inherited ? tqfProcslist::kInheritedColour : 0);
  }
  mMethods->setlines(lines, colours);
  str255 title;
  rstr(kResTitle, title);
  title.insertstr(str255(name.c_str(), kCsetNative));
  if (tqwnd::isValid(getwnd())) getwnd()->settitle(std::string(title.view()));
  newMethodSelected(mEntries.empty() ? 0 : 1);
}

void tqfMethManager::newMethodSelected(int32_t line) {
  mCurrent = line >= 1 && line <= static_cast<int32_t>(mEntries.size()) ? line : 0;
  mParams->clear();
  std::string desc, status;
  if (mCurrent > 0) {
    const methiface::entry& e = mEntries[static_cast<size_t>(mCurrent - 1)];
    for (const methiface::parameter& p : e.params)
      mParams->insertLine(0, p.name + ": " + p.type + "(" + p.subtype + ") " + p.desc, 0);
    desc = e.desc;
    status = e.calltext();
    mMethods->setcline(mCurrent, 1, 1, 0);
  }
  mParams->setUpScrollRange(1);
  mParams->inval(nullptr);
  mDesc->settext(desc);
  // Descriptions are edited when the option is on, for a class's own
  // method of a class that is not locked.
  const bool editable = mEditDescriptions && mCurrent > 0 && !mEntries[static_cast<size_t>(mCurrent - 1)].inherited &&
                        !getfref().isprivate();
  // This flag also decides whether text is stored, because paneEntered ignores a read-only pane.
  mDesc->setReadOnly(!editable);
  mDesc->inval(nullptr);
  mStatus->setText(1, status, 0);
}

std::string tqfMethManager::statustext() const { return mStatus->getText(1); }

// True means the command was recognised, even if it had nothing to act on. False, as for command
// 5, lets WndProc pass the message on to the base class.
bool tqfMethManager::doLocMenu(int32_t command) {
  switch (command) {
    case kViewOpen: {
      if (mCurrent <= 0) return true;
      const methiface::entry& e = mEntries[static_cast<size_t>(mCurrent - 1)];
      if (!tqappfile::isvalid(e.owner.app) || e.owner.isprivate()) {
        bellp();
        return true;
      }
      openMethodEditor(e.owner, e.group, e.method);
      return true;
    }
    case kViewPanes:
      mPanes = !mPanes;
      for (tqfld* f : {static_cast<tqfld*>(mParams), static_cast<tqfld*>(mDesc)})
        if (f && f->haswindow()) f->setVisible(mPanes ? 1 : 0);
      return true;
    case kViewSingleWindow:
      smSingleWindowMode = !smSingleWindowMode;
      return true;
    case kViewSaveSetup: {
      // The built-ins flag is written back unchanged, so saving the setup keeps its bit.
      const int32_t options = (smSingleWindowMode ? kOptSingleWindow : 0) | (mPanes ? kOptPanes : 0) |
                              (mBuiltins ? kOptBuiltins : 0) | (mEditDescriptions ? kOptEditDescriptions : 0);
      CFGsetConfigLong(cfgMethodManager, kOptionsItem, options);
      if (tqwnd::isValid(getwnd())) {
        qrect r;
        getwnd()->getcrect(r);
        CFGsetConfigRect(cfgMethodManager, r);
      }
      CFGsave();
      return true;
    }
    case kViewEditDescriptions:
      mEditDescriptions = !mEditDescriptions;
      // Selecting the same line again recomputes whether the description pane is read-only.
      newMethodSelected(mCurrent);
      return true;
    default: return false;
  }
}

std::string tqfMethManager::copytext(bool shift) const {
  if (mCurrent <= 0) return std::string();
  // With Shift the call is made through the current instance.
  str255 prefix;
  if (shift) tqitemref::getanumtext(attnums::kCinst, prefix);
  // Without Shift the prefix is empty and the text begins with the separator.
  return std::string(prefix.view()) + static_cast<char>(sepch) + mEntries[static_cast<size_t>(mCurrent - 1)].calltext();
}

bool tqfMethManager::copycalltext() {
  if (mCurrent <= 0) return false;
  const std::string text = copytext(isshift());
  return setClipboard(kClipFmtText, nullptr, reinterpret_cast<const uchar*>(text.data()),
                      static_cast<int32_t>(text.size()), 1, 0) == 0;
}

uint32_t tqfMethManager::printInterface() { return methiface::printentries(mName, mEntries, mProperties); }

void tqfMethManager::paneLine(tqfld* pane, int32_t line, bool twice) {
  if (pane != mMethods) return;
  // The line is made current first, because the open command works on mCurrent and not on a line
  // passed to it.
  newMethodSelected(line);
  if (twice) doLocMenu(kViewOpen);
}

void tqfMethManager::paneEntered(tqfld* pane, const std::string& entered) {
  if (pane != mDesc || mCurrent <= 0 || mDesc->isReadOnly()) return;
  const std::string text = entered;
  methiface::entry& e = mEntries[static_cast<size_t>(mCurrent - 1)];
  instfmt view(e.owner);
  view.setsqnum(e.group, e.method);
  // The entry held here and the class's altered mark change only after the description has been
  // stored, which a result of 0 reports.
  if (view.setseqndesc(str255(text.substr(0, kMethodNameMax).c_str(), kCsetNative)) == 0) {
    e.desc = text;
    e.owner.app->setaltered(e.owner.cls, 1);
  }
}

intptr_t tqfMethManager::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgMenuCommand && doLocMenu(static_cast<int32_t>(wParam))) return 1;
  if (message == kMsgEditCommand && wParam == kMenuEdit && lParam == kEditCopy) return copycalltext() ? 1 : 0;
  if (message == kMsgEditCommand && wParam == kMenuFile && lParam == kFilePrint) {
    const uint32_t err = printInterface();
    if (err != 0) {
      str255 text;
      // The print error's number doubles as the number of its message text. The command counts as
      // handled whether or not printing succeeded.
      rstr(static_cast<int32_t>(err), text);
      okText(static_cast<int32_t>(err), text);
    }
    return 1;
  }
  return tqfMethodManager::WndProc(message, wParam, lParam);
}

int16_t openMethManager(const fmtref& cls) {
  tqfMethManager* reuse = nullptr;
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w) && reuse == nullptr;) {
    auto* m = dynamic_cast<tqfMethManager*>(tqfMethodManager::ofwindow(w));
    // In single window mode the first manager found is taken whatever it shows. Otherwise it must
    // show this same class, and a window showing an object is passed over.
    if (m != nullptr && (tqfMethodManager::smSingleWindowMode || (!m->objectshown() && sameclass(m->getfref(), cls))))
      reuse = m;
  }
  if (reuse == nullptr) reuse = new tqfMethManager(cls);
  else reuse->show(cls, 0);
  reuse->getwnd()->tofront(1, 1);
  return 0;
}

int16_t openMethManager(objectinst* object) {
  methcomp::compinfo info;
  // Checking the object first means a refused one neither opens a window nor disturbs an existing
  // one.
  if (!methcomp::infoof(object, info)) return 1;
  tqfMethManager* reuse = nullptr;
  // Outside single window mode the loop body never runs, so each object gets a new window.
  for (tqwnd* w = nullptr; tqwnd::nextWindow(w) && reuse == nullptr && tqfMethodManager::smSingleWindowMode;)
    reuse = dynamic_cast<tqfMethManager*>(tqfMethodManager::ofwindow(w));
  // The new window starts on an empty class reference, and showobject then supplies its contents.
  if (reuse == nullptr) reuse = new tqfMethManager(fmtref());
  reuse->showobject(object);
  reuse->getwnd()->tofront(1, 1);
  return 0;
}
