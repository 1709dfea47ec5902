// The set-calculation dialog of variable breakpoints.

#include "ide/dbgsetcalc.h"

#include <vector>

#include "core/iface/calcsvc.h"
#include "core/iface/dmc.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "engine/calc/tokens.h"
#include "engine/debugger.h"
#include "ide/idedialog.h"
#include "ide/methpanes.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {
// The dialog's entry line: Return, Enter and Escape end the dialog.
class setcalcentry : public tqfEdit {
 public:
  setcalcentry(FLDcreateStruct* create, tqfDbsetcalc* dialog) : tqfEdit(create), mDialog(dialog) {}
  // Key-downs go to the dialog first. A key it does not take, like any other message, falls
  // through to the normal edit handling, so typing still works.
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) override {
    if (msg == kWMkeyDown && k != nullptr && mDialog->entrykey(*k)) return true;
    return tqfEdit::key(hwnd, msg, k, mayRunMethods);
  }

 private:
  tqfDbsetcalc* mDialog;
};

constexpr int32_t kDocumentStyle = 0x100;
constexpr int32_t kWidth = 380, kHeight = 60;
constexpr int32_t kResTitle = 20056;
}  // namespace

tqfDbsetcalc::tqfDbsetcalc(const fldfnxn& ref) : tqwfld(kKind), mRef(ref) {
  setWind(new tqwnd(this, windowplace(0, kWidth, kHeight, kWidth, kHeight), kDocumentStyle, 0));
  setupInWindow();
  FLDcreateStruct c = panerecord(this, kEntryField, qrect{10, 10, 33, kWidth - 11}, 0);
  c.kind = tqfEdit::kKind;
  mEntry = new setcalcentry(&c, this);
  const bool ok = mEntry->setup(&c);
  (void)ok;
  // The calculation the variable breaks on, when it has one.
  vbrkpttype e;
  // With no breakpoint, or one without tokens, the entry simply starts empty.
  if (qdebugger::getvbrkpt(mRef, e) && !e.calctokens.empty()) {
    fldval text;
    // Tokens become text at mRef.loc, the same place save() tokenises for, so names read back as
    // they were typed.
    calcsvc::untokcalc(mRef.loc, kTokCalc, e.calctokens.data(), static_cast<int32_t>(e.calctokens.size()), text);
    text.ctoCharacter(255, 0);
    uchar* p = nullptr;
    int32_t n = 0;
    // The lock stays in scope until the string has copied the n bytes at p.
    hptrlock lock;
    text.getbinary(p, n, lock);
    if (p && n > 0) mEntry->settext(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)));
  }
  str255 name;
  dmcGetname(mRef, 1, name);
  rstr(kResTitle, mTitle);
  mTitle.insertstr(name);
  mWnd->settitle(std::string(mTitle.view()));
  mWnd->tofront(1, 1);
}

tqfDbsetcalc::~tqfDbsetcalc() { deleteownwindow(this); }

void tqfDbsetcalc::windowWillClose() {
  // Storing hangs on mSave alone; clearing it afterwards makes a second call store nothing.
  if (mSave) save();
  mSave = 0;
  tqwfld::windowWillClose();
}

void tqfDbsetcalc::cancel() {
  // This has to come before wClose, since closing is what stores the entry.
  mSave = 0;
  wClose(0, 0);
}

void tqfDbsetcalc::groupFieldChanged(uchar became) {
  // Losing the focus leaves mSave as it is: normally the entry is stored, but after an Escape it
  // stays unstored.
  if (!became) idedialog::closesoon(this);
}

bool tqfDbsetcalc::getLocp(locptype& loc, uchar) const {
  loc = mRef.loc;
  return true;
}

bool tqfDbsetcalc::entrykey(const qkey& key) {
  const vchar v = key.getvchar();
  if (v != vkReturn && v != vkEnter && v != vkEscape) return false;
  // Closed between events: the key's own handling is still under way.
  if (v == vkEscape) mSave = 0;
  idedialog::closesoon(this);
  return true;
}

int16_t tqfDbsetcalc::save() {
  vbrkpttype e;
  const int32_t n = qdebugger::getvbrkpt(mRef, e);
  // A breakpoint removed while the dialog was open is not created again.
  if (n == 0 || mEntry == nullptr) return 0;  // the entry went meanwhile
  const std::string text = mEntry->gettext();
  std::vector<uchar> tokens;
  if (!text.empty()) {
    handle h;
    int32_t es = 0, el = 0;
    // The text is tokenised before the breakpoint is touched, so an error returns with the old
    // calculation still in place.
    const int16_t err = dmcTokcalc(mRef.loc, kTokCalc, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                                   static_cast<int32_t>(text.size()), h, es, el);
    if (err != 0) {
      h = qnil;
      return err;
    }
    tokens.assign(h.data(), h.data() + h.used());
    h = qnil;
  }
  // The option first: an entry left with no option goes.
  qdebugger::selfldmenu(tokens.empty() ? 104 : 103, nullptr, mRef);
  // An empty entry sends 104 alone. A text that gives tokens sends 103 and then 199, which carries
  // them.
  if (!tokens.empty()) qdebugger::selfldmenu(199, &tokens, mRef);
  return 0;
}

tqfDbsetcalc* tqfDbsetcalc::find() { return findwindowfield<tqfDbsetcalc>(); }

int16_t doDbsetcalc(const fldfnxn& ref) {
  // The open dialog is closed, not cancelled, so what was typed there is kept for its own
  // variable.
  if (tqfDbsetcalc* open = tqfDbsetcalc::find()) open->wClose(0, 0);
  new tqfDbsetcalc(ref);
  return 0;
}
