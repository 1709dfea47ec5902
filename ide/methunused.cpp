// The dialog that deletes the variables no method uses.

#include "ide/methunused.h"

#include <algorithm>

#include "core/iface/appsvc.h"
#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "ide/methedit.h"
#include "ide/methpanes.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

constexpr int32_t kDocumentStyle = 0x100;
constexpr int32_t kWidth = 300, kHeight = 260;
constexpr int32_t kButtonHeight = 22, kMargin = 8;
// The buttons' labels.
constexpr int32_t kResSelectAll = 22352, kResSelectNone = 22353, kResOK = 22354, kResCancel = 22355;
constexpr int32_t kResTitle = 22350;

std::string res(int32_t n) {
  str255 s;
  rstr(n, s);
  return std::string(s.view());
}

}  // namespace

tqfDeleteSelectedVariables::tqfDeleteSelectedVariables(tqfMethodEditor* editor) : tqwfld(kKind), mEditor(editor) {
  // Over the variable grid's top left corner.
  qrect place{0, 0, kHeight - 1, kWidth - 1};
  if (editor != nullptr && editor->varsgrid() != nullptr && editor->varsgrid()->haswindow()) {
    qpoint corner{0, 0};
    WNDmapWindowPoint(editor->varsgrid()->hwnd(), kHWNDscreen, &corner);
    place = qrect{corner.v, corner.h, corner.v + kHeight - 1, corner.h + kWidth - 1};
  }
  auto* w = new tqwnd(this, place, kDocumentStyle, 0);
  setWind(w);
  w->settitle(res(kResTitle));
  w->setgrpfld(editor, 1);
  setupInWindow();
  setBackgroundFill(0, 0, 0xF0F0F0);
  auto at = [this](int32_t number, const qrect& r) { return panerecord(this, number, r, 0); };
  const GDItextSpecStruct font{qfnt{11, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}, 0, 0, 0x000000};
  // 260 - 8 - 22 puts the lower button row at 230. The list then ends at 230 - 22 - 16 = 192,
  // which leaves room for the upper row at 200 with a margin on both sides.
  const int32_t buttonsTop = kHeight - kMargin - kButtonHeight;
  {
    FLDcreateStruct c = at(kList, qrect{kMargin, kMargin, buttonsTop - kButtonHeight - 2 * kMargin, kWidth - kMargin - 1});
    c.style |= kWSvScroll;
    mList = new tqfListField(&c);
    mList->setoption(tqfListField::kMultipleSelect, true);
    mList->setTextSpec(font);
    mList->setBackgroundFill(0, 0, 0xFFFFFF);
    mList->setup(&c);
  }
  // row 0 is the upper row and slot 0 the left place, so Cancel stands to the left of OK.
  struct button {
    int32_t number, text, row, slot;
  } const buttons[] = {{kSelectAll, kResSelectAll, 0, 0}, {kSelectNone, kResSelectNone, 0, 1},
                       {kCancel, kResCancel, 1, 0}, {kOK, kResOK, 1, 1}};
  // (300 - 24) / 2 = 138: slot 0 covers 8 to 145 and slot 1 covers 154 to 291, level with the
  // list's right edge.
  const int32_t width = (kWidth - 3 * kMargin) / 2;
  for (const button& b : buttons) {
    const int32_t top = b.row == 0 ? buttonsTop - kButtonHeight - kMargin : buttonsTop;
    const int32_t left = kMargin + b.slot * (width + kMargin);
    FLDcreateStruct c = at(b.number, qrect{top, left, top + kButtonHeight - 1, left + width - 1});
    c.kind = tqfPush::kKind;
    c.border = WNDborderStruct(0);
    auto* f = new tqfPaneButton(&c, [this](int32_t n) { clicked(n); });
    f->setlabel(res(b.text));
    f->setTextSpec(font);
    f->setup(&c);
  }
  // Needs mList, so it comes after the list is set up; the window is raised once it has its lines.
  loadVariables();
  w->tofront(1, 1);
}

tqfDeleteSelectedVariables::~tqfDeleteSelectedVariables() {
  // The current field may be the list or a button of this dialog; it is let go first so that
  // smCurField does not point at a field that is about to disappear.
  if (tqfld::smCurField != nullptr && tqfld::smCurField->getWrfmtField() == this) tqfld::setCurField(nullptr);
  deleteownwindow(this);
}

// The window went first, so the object follows it. The delete comes last because no member may be
// touched after it.
void tqfDeleteSelectedVariables::windowDeleted() {
  tqwfld::windowDeleted();
  delete this;
}

void tqfDeleteSelectedVariables::loadVariables() {
  // While OK is deleting, each deletion reloads the variable pane, which asks this dialog to
  // refill. mBusy holds that off until the selected names have been worked through.
  if (mList == nullptr || mBusy) return;
  mList->clear();
  if (mEditor != nullptr)
    for (const std::string& name : mEditor->unusedvariables()) mList->insertLine(0, name, 0);
  mList->setUpScrollRange(1);
  mList->inval(nullptr);
}

// The names are collected before anything is deleted, because every deletion rebuilds the editor's
// variables and shifts their indexes. Each name is then looked up afresh among the own variables.
// With nothing selected the result is true, so OK simply closes the dialog.
bool tqfDeleteSelectedVariables::deleteVariables() {
  std::vector<std::string> chosen;
  for (int32_t n = 1; n <= mList->lineCnt(); ++n)
    if (mList->isLineSelected(n)) chosen.push_back(mList->getLine(n));
  if (chosen.empty() || mEditor == nullptr) return true;
  int32_t dontask = 0;
  CFGgetConfigLong(cfgMethodEditor, kDontAsk, dontask, 0);
  if (dontask == 0 && !noyesWithIcon(kAskDelete, 1)) return false;
  for (const std::string& name : chosen) {
    // A name no longer there (the scope changed meanwhile) is passed over.
    for (int32_t i = 1; i <= mEditor->variablecount(); ++i)
      if (!mEditor->isinheritedvariable(i) && mEditor->variablecell(i, tqfVarsGrid::kColName) == name) {
        // Passes 0 for ask, since the one question above covers the whole selection. A variable
        // that deletevariable refuses stays, and the loop goes on to the next name.
        mEditor->deletevariable(i, 0);
        break;
      }
  }
  return true;
}

void tqfDeleteSelectedVariables::clicked(int32_t number) {
  switch (number) {
    case kSelectAll:
    case kSelectNone:
      mList->setAllSelected(number == kSelectAll ? 1 : 0);
      mList->inval(nullptr);
      break;
    case kOK: {
      mBusy = true;
      const bool done = deleteVariables();
      mBusy = false;
      // close() deletes this object, so mBusy is reset before it and no member is used after it.
      if (done) close();
      break;
    }
    case kCancel: close(); break;
    default: break;
  }
}

void tqfDeleteSelectedVariables::close() { delete this; }

tqfDeleteSelectedVariables* tqfDeleteSelectedVariables::open() {
  // The window is found by its kind rather than through a stored pointer, so there is nothing to
  // reset when the dialog goes.
  return windowfieldof<tqfDeleteSelectedVariables>(tqwnd::findWindowOfgnum(kKind));
}

tqfDeleteSelectedVariables* tqfDeleteSelectedVariables::deleteSelectedVariables(tqfMethodEditor* editor,
                                                                                 bool refresh) {
  if (tqfDeleteSelectedVariables* shown = open()) {
    // A call that arrives during a deletion gets the dialog back untouched; refilling now would
    // replace the list being worked on.
    if (shown->busy()) return shown;
    // The dialog follows the editor that called last, so a refresh from another editor's variable
    // pane retargets it. Only a call that isn't a refresh brings it to the front.
    shown->mEditor = editor;
    shown->loadVariables();
    if (!refresh) shown->getwnd()->tofront(1, 1);
    return shown;
  }
  if (refresh || editor == nullptr) return nullptr;
  return new tqfDeleteSelectedVariables(editor);
}
