// The class wizard dialog: its model lists from the store's catalogue and
// the class made from the model picked.

#include "ide/wizards.h"
#include "ide/idedialog.h"

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "ide/classbrowser.h"
#include "ide/classbrowserlib.h"
#include "ide/compstore.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "menus/messwind.h"
#include "platform/dlgdraw.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kWindowStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
constexpr int32_t kWidth = 460, kHeight = 380, kMargin = 8, kButtonWidth = 80, kButtonHeight = 24, kLine = 22;
// The texts: the title ("new $"), the lists' captions, the messages, OK
// and Cancel.
constexpr int32_t kResTitle = 15106, kResCaptions = 15138, kMsgNameUsed = 15108, kMsgNoName = 15109,
                  kMsgHiddenKind = 15137, kResOK = 18946, kResCancel = 18947;
constexpr int32_t kFlagWizard = 0x200;
// A command from 24001 to 24099 stands for the class kind command - 24000. Custom categories count
// down from 24500 instead: 24500 is custom category 0, 24499 is 1, up to the catalogue's
// customcount().
constexpr int32_t kKindBase = 24000;




void message(int32_t number) {
  str255 text;
  rstr(number, text);
  idedialog::message(number, text);
}

}  // namespace

// The order matters: the window comes first, then the lists, then the fields, and showlist last,
// because it looks its fields up by number and skips those that are not there.
tqfWizardTemplate::tqfWizardTemplate(tqfClassBrowser* browser, int32_t command)
    : tqwfld(kKind), mBrowser(browser), mCommand(command) {
  if (browser && browser->getCurrentLib()) mLibrary = browser->getCurrentLib()->library();
  qrect screen{0, 0, kHeight - 1, kWidth - 1};
  setWind(new tqwnd(this, screen, kWindowStyle, 0));
  // The title: "new" and the kind's name, or the custom category's name.
  std::string title;
  if (command > kKindBase && command < kKindBase + 100) {
    title = idedialog::text(kResTitle);
    // Only the first "$" is replaced; a title text without one is shown as it is.
    if (const size_t dollar = title.find('$'); dollar != std::string::npos)
      title.replace(dollar, 1, cbrtypes::getClassTypeText(static_cast<fmtty>(command - kKindBase)));
  } else if (gCSTlibrary != nullptr && 24500 - command >= 0 && 24500 - command < gCSTlibrary->customcount()) {
    title = idedialog::platform(gCSTlibrary->custom(24500 - command).name);
  }
  getwnd()->settitle(title);
  // The models sorted into the three lists, in entry order.
  compDetails entry;
  for (int32_t line = 1; getCompDetails(command, line, entry); ++line) {
    if (entry.builtin) continue;
    // An entry that names no library is looked up in the store's own. Without a valid library, or
    // when the name is not found there, the entry is left out of the dialog.
    tqappfile* holder = entry.library ? entry.library : (gCSTlibrary ? gCSTlibrary->library() : nullptr);
    int32_t number = 0;
    fmtty type = 0;
    if (holder == nullptr || !tqappfile::isvalid(holder) || !holder->find(entry.name, number, type, 1, 1)) continue;
    // A library of its own makes the entry a user class, whatever its flags say.
    if (entry.library != nullptr) {
      mLists[kUserClasses].push_back(model{entry, line});
      continue;
    }
    const int32_t flags = holder->getflag(number);
    // The wizard flag is tested first, so a flagged entry never lands among the templates; one
    // that passes neither test is in no list.
    if (flags & kFlagWizard) mLists[kWizards].push_back(model{entry, line});
    else if (compStoreIsModel(3, type, flags)) mLists[kTemplates].push_back(model{entry, line});
  }
  makefields();
  // The first list with models opens. When all three are empty, mShown stays -1 and mPicked 0, and
  // doCreateClass then makes nothing and lets the dialog close.
  for (int32_t list : {kWizards, kTemplates, kUserClasses})
    if (!mLists[list].empty()) {
      showlist(list);
      break;
    }
  getwnd()->centreWindow();
  getwnd()->tofront(1, 1);
}

tqfWizardTemplate::~tqfWizardTemplate() { deleteownwindow(this); }

tqfWizardTemplate* tqfWizardTemplate::find() { return findwindowfield<tqfWizardTemplate>(); }

// The rows are laid out from the bottom up and the model list takes what remains. With a client
// bottom of 379 the buttons start at 347, the name at 317, the description at 287, and the model
// list ends at 279.
void tqfWizardTemplate::makefields() {
  if (!setupInWindow()) return;
  setBackgroundFill(0, 0, dlgdraw::kBackground);
  qrect client;
  WNDgetClientRect(hwnd(), &client);
  FLDcreateStruct t = idedialog::child(this, kTabs, tqfExptoolbar::kKind,
                             qrect{client.top, client.left, client.top + tqfExptoolbar::kHeight - 1, client.right});
  idedialog::place(new tqfCBRtoolbar(&t), t);
  const int32_t buttons = client.bottom - kMargin - kButtonHeight;
  const int32_t name = buttons - kMargin - kLine;
  const int32_t desc = name - kMargin - kLine;
  FLDcreateStruct m = idedialog::child(this, kModels, tqfExplist::kKind,
                             qrect{client.top + tqfExptoolbar::kHeight + kMargin, client.left + kMargin, desc - kMargin,
                                   client.right - kMargin});
  m.border = WNDborderStruct(1);
  idedialog::place(new tqfExplist(&m), m);
  FLDcreateStruct d = idedialog::child(this, kDescription, 1067, qrect{desc, client.left + kMargin, desc + kLine - 1, client.right - kMargin});
  idedialog::place(new tqfCBRstatus(&d), d);
  FLDcreateStruct n = idedialog::child(this, kName, tqfEdit::kKind, qrect{name, client.left + kMargin, name + kLine - 1, client.right - kMargin});
  n.border = WNDborderStruct(1);
  idedialog::place(new tqfExpentry(&n), n);
  for (int32_t b : {kCancel, kOK}) {
    // OK stands at the right margin and Cancel one button and one margin to its left: with a
    // client right of 459, OK spans 371 to 451 and Cancel 283 to 363.
    const int32_t right = client.right - kMargin - (b == kCancel ? kButtonWidth + kMargin : 0);
    FLDcreateStruct c = idedialog::child(this, b, tqfPush::kKind, qrect{buttons, right - kButtonWidth, buttons + kButtonHeight, right});
    auto* button = new tqfExpbutton(&c);
    button->setlabel(idedialog::text(b == kOK ? kResOK : kResCancel));
    idedialog::place(button, c);
  }
}

std::vector<expformfields::menuline> tqfWizardTemplate::toolbarmenu() {
  std::vector<menuline> tabs;
  // The item number is the list's own number, which runmenu hands straight to showlist. Captions
  // follow the same order, 15138 to 15140, so the list constants and the texts must stay in step.
  for (int32_t list : {kWizards, kTemplates, kUserClasses})
    if (!mLists[list].empty()) tabs.push_back(menuline{list, idedialog::text(kResCaptions + list), list != mShown});
  return tabs;
}

void tqfWizardTemplate::showlist(int32_t list) {
  if (list < kWizards || list > kUserClasses || mLists[list].empty()) return;
  mShown = list;
  std::vector<std::string> lines;
  for (const model& m : mLists[list]) lines.push_back(idedialog::platform(m.entry.name));
  if (auto* l = dynamic_cast<tqfExplist*>(findChild(kModels, 0, kAnyLevel))) l->setlines(std::move(lines));
  // mPicked counts within the list shown, so a pick left from the previous list would point at
  // another model or past the end.
  pick(1);
  if (tqfld* tabs = findChild(kTabs, 0, kAnyLevel)) tabs->inval(nullptr);
}

// A line outside the list leaves the earlier pick and its description standing.
void tqfWizardTemplate::pick(int32_t line) {
  if (mShown < 0 || line < 1 || line > static_cast<int32_t>(mLists[mShown].size())) return;
  mPicked = line;
  if (auto* l = dynamic_cast<tqfExplist*>(findChild(kModels, 0, kAnyLevel))) l->setcurrent(line);
  updateDescription();
}

void tqfWizardTemplate::updateDescription() {
  std::string desc;
  if (mShown >= 0 && mPicked >= 1 && mPicked <= static_cast<int32_t>(mLists[mShown].size()))
    desc = idedialog::platform(mLists[mShown][static_cast<size_t>(mPicked - 1)].entry.desc);
  // "abc~Some text" shows as "Some text"; a description without a tilde shows whole.
  if (const size_t tilde = desc.find('~'); tilde != std::string::npos) desc = desc.substr(tilde + 1);
  if (auto* d = dynamic_cast<tqfCBRstatus*>(findChild(kDescription, 0, kAnyLevel))) d->settext(desc);
}

// The result says only whether the dialog may close. It is also true when there is no valid
// library or no pick, and when sNewClassViaWizard returns a code other than 0.
bool tqfWizardTemplate::doCreateClass(const std::string& typed) {
  if (mLibrary == nullptr || !tqappfile::isvalid(mLibrary) || mShown < 0 || mPicked == 0) return true;
  str255 name(typed.c_str(), kCsetPlatform);
  // The name is converted before it is measured and looked up, so the checks and the new class use
  // the same characters.
  name.convcset(kCsetNative);
  if (name.len() == 0) {
    message(kMsgNoName);
    return false;
  }
  int32_t number = 0;
  fmtty type = 0;
  if (mLibrary->find(name, number, type, 1, 1)) {
    message(kMsgNameUsed);
    return false;
  }
  const model& m = mLists[mShown][static_cast<size_t>(mPicked - 1)];
  // A class of a kind the browser hides would not be seen once made.
  for (tqfClassBrowser* b = tqfClassBrowser::smBrowserList; b; b = b->nextBrowser())
    if (b == mBrowser && b->getCurrentLib() != nullptr && !b->isClassTypeVisible(static_cast<fmtty>(m.entry.type))) {
      message(kMsgHiddenKind);
      return false;
    }
  const int16_t code = sNewClassViaWizard(mLibrary, m.entry, name);
  // The second lookup fetches the new class's number, which the notice and the browser's selection
  // both need.
  if (code == 0 && mLibrary->find(name, number, type, 1, 1)) {
    informNewClass(fmtref{mLibrary, number});
    // mBrowser is only compared with the open browsers, never followed itself, so a browser closed
    // while the dialog was up is simply not found.
    for (tqfClassBrowser* b = tqfClassBrowser::smBrowserList; b; b = b->nextBrowser())
      if (b == mBrowser) b->selectclass(number);
  }
  return true;
}

void tqfWizardTemplate::close() {
  idedialog::closesoon(this);
}

bool tqfWizardTemplate::fieldevent(tqfld* field, int32_t what, int32_t line) {
  if (field == nullptr) return true;
  const int32_t n = field->fieldnumber();
  auto* entry = dynamic_cast<tqfExpentry*>(findChild(kName, 0, kAnyLevel));
  const std::string typed = entry ? entry->gettext() : std::string();
  if (n == kModels && what == kClick) pick(line);
  // A double click does not pick by itself: the class is made from the model picked last.
  if ((n == kModels && what == kDoubleClick) || (n == kOK && what == kClick)) {
    if (doCreateClass(typed)) close();
  }
  if (n == kCancel && what == kClick) close();
  return true;
}

void tqfWizardTemplate::windowDeleted() {
  // The window must not keep a pointer to this object, which is deleted below; a window that is
  // already gone is left alone. No member may be touched after the delete.
  if (tqwnd* w = getwnd(); tqwnd::isValid(w) && w->wfld == this) w->wfld = nullptr;
  tqwfld::windowDeleted();
  delete this;
}

// The result is 0 whether a dialog was made or not; tqfWizardTemplate::find() is the way to reach
// one.
int16_t openWizardTemplateDialog(tqfClassBrowser* browser, int32_t command) {
  if (gCSTlibrary == nullptr || browser == nullptr || browser->getCurrentLib() == nullptr) return 0;
  new tqfWizardTemplate(browser, command);
  return 0;
}
