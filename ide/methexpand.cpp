// The method editor's expansion editor: window 1946 over the entry line's
// text, opened, brought forward and closed by command 2224.

#include "ide/methexpand.h"

#include <algorithm>

#include "core/util/keys.h"
#include "core/util/resources.h"
#include "ide/methedit.h"
#include "ide/methpanes.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kDocumentStyle = 0x100;  // a document window with a close box
constexpr int32_t kEditNumber = 1;
constexpr int32_t kMargin = 6;

}  // namespace

bool tqfExpandEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  // Return makes no new line: the text is one line of a method.
  if (k != nullptr && (k->getvchar() == vkReturn || k->getvchar() == vkEnter)) return true;
  return tqfEditMul::key(hwnd, msg, k, mayRunMethods);
}

tqfExpandCalc::tqfExpandCalc(tqfMethodEditor* editor, const std::string& title) : tqwfld(kKind), mEditor(editor) {
  auto* w = new tqwnd(this, windowplace(0, kWidth, kHeight, kWidth, kHeight), kDocumentStyle, 0);
  setWind(w);
  w->settitle(title);
  // It closes with the method editor.
  w->setgrpfld(editor, 1);
  setupInWindow();
  setBackgroundFill(0, 0, 0xF0F0F0);
  FLDcreateStruct c =
      panerecord(this, kEditNumber, qrect{kMargin, kMargin, kHeight - kMargin - 1, kWidth - kMargin - 1}, kWSvScroll);
  c.kind = tqfEditMul::kKind;
  mEdit = new tqfExpandEdit(&c);
  if (editor->entry() != nullptr) mEdit->setTextSpec(editor->entry()->textspec());
  mEdit->setBackgroundFill(0, 0, 0xFFFFFF);
  mEdit->setup(&c);
  showfld();
  tqfld::setCurField(mEdit);
  tqfld::setFocusField(mEdit);
}

tqfExpandCalc::~tqfExpandCalc() {
  if (tqfld::smCurField == mEdit) tqfld::setCurField(nullptr);
  deleteownwindow(this);
}

void tqfExpandCalc::showfld() {
  if (mEditor == nullptr || mEditor->entry() == nullptr || mEdit == nullptr) return;
  const std::string& text = mEditor->entry()->gettext();
  if (!text.empty()) mEdit->settext(text);
  mEdit->inval(nullptr);
}

void tqfExpandCalc::savefld() {
  if (mSaved || mEditor == nullptr || mEditor->entry() == nullptr || mEdit == nullptr) return;
  mSaved = true;
  // An emptied text leaves the entry as it was.
  if (mEdit->gettext().empty()) return;
  mEditor->entry()->settext(mEdit->gettext());
  mEditor->entry()->inval(nullptr);
}

bool tqfExpandCalc::closeInstance(uchar ask) {
  savefld();
  return tqwfld::closeInstance(ask);
}

void tqfExpandCalc::windowDeleted() {
  savefld();
  tqwfld::windowDeleted();
  delete this;
}

tqfExpandCalc* tqfExpandCalc::open() { return windowfieldof<tqfExpandCalc>(tqwnd::findWindowOfgnum(kKind)); }

tqfExpandCalc* tqfExpandCalc::expandcalc(tqfMethodEditor* editor) {
  if (editor == nullptr || editor->entry() == nullptr) return nullptr;
  // The title: the command the entry's text starts with.
  const std::string text = editor->entry()->gettext();
  std::string title;
  for (const auto& [name, command] : tqfMethPalette::commands()) {
    (void)command;
    const std::string words = tqfMethPalette::leadingwords(name);
    if (!words.empty() && text.size() >= words.size() && text.compare(0, words.size(), words) == 0 &&
        (text.size() == words.size() || text[words.size()] == ' ') && words.size() > title.size())
      title = words;
  }
  if (title.empty()) {
    // No command to expand.
    bellp();
    return nullptr;
  }
  if (tqfExpandCalc* shown = open()) {
    if (shown->getwnd() == tqwnd::topWindow()) {
      shown->savefld();
      delete shown;
      return nullptr;
    }
    shown->getwnd()->settitle(title);
    shown->getwnd()->tofront(1, 1);
    return shown;
  }
  auto* made = new tqfExpandCalc(editor, title);
  made->getwnd()->tofront(1, 1);
  return made;
}
