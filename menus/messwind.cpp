// Message boxes over the window layer's message sheets: the kind's sheet
// style and button captions, the sheet's answer turned into the button
// chosen, and a dialog window of their own for the messages without a
// window to stand on.

#include "menus/messwind.h"

#include <memory>
#include <string>

#include "core/text/locdata.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "engine/debugger.h"
#include "fields/fldtip.h"
#include "fields/tqfpush.h"
#include "menus/qmenu.h"
#include "platform/hwnd.h"
#include "platform/msgsheet.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"

namespace {

constexpr int32_t kNoButton = -1;

bool gCancelled = false;
// The kind of the message on show (kNoMessage: none), kept for the one
// shown from inside it.
constexpr int16_t kNoMessage = -1;
int16_t gShowing = kNoMessage;

// While a message shows, the mouse and the keys are nobody's but the
// box's: the windows that held them get them back afterwards (those that
// are still there).
class capturesheld {
 public:
  capturesheld() : mMouse(WNDgetCapture(kCaptureMouse)), mKeys(WNDgetCapture(kCaptureKey)) {
    WNDreleaseCapture(kCaptureMouse | kCaptureKey);
  }
  ~capturesheld() {
    if (mMouse != nullptr && WNDisValid(mMouse)) WNDsetCapture(mMouse, kCaptureMouse);
    if (mKeys != nullptr && WNDisValid(mKeys)) WNDsetCapture(mKeys, kCaptureKey);
  }
  capturesheld(const capturesheld&) = delete;
  capturesheld& operator=(const capturesheld&) = delete;

 private:
  HWNDstruct* mMouse;
  HWNDstruct* mKeys;
};

std::string caption(short item) {
  str255 s;
  gLOCdata().readDataItem(item, s, kCsetNative, 1);
  std::string t(s.view());
  // Captions show no shortcut marks.
  for (size_t at; (at = t.find('&')) != std::string::npos;) t.erase(at, 1);
  return t;
}

eSheetStyle styleof(int16_t kind, bool withcancel) {
  switch (kind) {
    case kMessYesNo: return withcancel ? kSheetThree : kSheetOkCancel2;
    case kMessNoYes: return withcancel ? kSheetThreeCancelDefault : kSheetCancelDefault;
    default: return withcancel ? kSheetOkCancel : kSheetOk;
  }
}

// The button (1 to 3) a sheet's answer stands for; Escape is button 1 of a
// kind 2 question and button 2 otherwise.
int32_t buttonof(int32_t answer, int16_t kind, eSheetStyle style) {
  switch (answer) {
    case 0: return kind == kMessNoYes ? 2 : 1;
    case 1: return style == kSheetOkCancel ? 3 : (kind == kMessNoYes ? 1 : 2);
    case 2: return 3;
    default: return kind == kMessNoYes ? 1 : 2;
  }
}

// A modal window of the sheet's size centred in the working area, for a
// message that has no window to stand on.
std::unique_ptr<tqwnd> dialogwindow(const strxxx& title, const qpoint& size) {
  const qrect r{0, 0, size.v - 1, size.h - 1};
  const int32_t style = title.empty() ? tqwnd::kKindModal : tqwnd::kKindModal | tqwnd::kStyleMovable;
  auto w = std::make_unique<tqwnd>(nullptr, r, style, 0);
  w->settitle(std::string(title.view()));
  w->centreWindow();
  w->tofront(1, 1);
  return w;
}

}  // namespace

namespace {

// A message, with a check box under its text when box names its caption.
bool showmessage(int16_t kind, const strxxx& title, int32_t msgno, const strxxx* text, uchar iconkind, int16_t bell,
                 uchar withcancel, tqwnd* parent, const char* box, bool* ticked) {
  gCancelled = false;
  str255 whole;
  if (text != nullptr) whole.set(*text);
  else rstr(msgno, whole);
  // No box can open while a window paints: the trace log keeps it.
  if (gHwndInPaint()) {
    gCancelled = withcancel != 0;
    return gDEBmessageWhenPainting(kind, whole, withcancel);
  }
  std::string message(whole.view()), explanation;
  if (const size_t cut = message.find("//"); cut != std::string::npos) {
    explanation = message.substr(cut + 2);
    message.erase(cut);
  }
  const eSheetStyle style = styleof(kind, withcancel != 0);
  message_sheet_info_struct info(style, message.c_str(), explanation.empty() ? nullptr : explanation.c_str(),
                                 iconkind, bell != 0, 0);
  const std::string b1 = caption(kind == kMessOk ? kLocOk : kLocYes);
  const std::string b2 = caption(kind == kMessOk && withcancel ? kLocCancel : kLocNo);
  const std::string b3 = caption(kLocCancel);
  info.setButtonText(b1.c_str(), b2.c_str(), b3.c_str());
  if (box != nullptr) info.setCheckBox(box, ticked);
  const int16_t outer = gShowing;
  gShowing = kind;
  // A tip closes as for a press; the captures and the front window's
  // default button wait for the answer.
  FLDtip::checkClose(kWMlButtonDown);
  const capturesheld captures;
  const defaultButtonController defaultbutton;
  qmenu::mbardraw(0);
  wndevents::updateWindows();
  // A window that carries a sheet already takes no second one.
  std::unique_ptr<tqwnd> dialog;
  if (parent == nullptr || !tqwnd::isValid(parent) || tqwnd::modalSheetParent() == parent) {
    dialog = dialogwindow(title, msgsheet::size(info));
    parent = dialog.get();
  }
  const int32_t answer = openMessageSheet(*parent, info);
  dialog.reset();
  qmenu::mbardraw(0);
  const int32_t button = buttonof(answer == kNoButton ? kNoButton : answer, kind, style);
  gCancelled = button == 3;
  gShowing = outer;
  return kind == kMessNoYes ? button == 2 : button == 1;
}

}  // namespace

bool messwind(int16_t kind, const strxxx& title, int32_t msgno, const strxxx* text, uchar iconkind, int16_t bell,
              uchar withcancel, tqwnd* parent) {
  return showmessage(kind, title, msgno, text, iconkind, bell, withcancel, parent, nullptr, nullptr);
}

bool messwindbox(int16_t kind, const strxxx& text, uchar iconkind, int32_t boxtext, bool& ticked) {
  str255 caption;
  rstr(boxtext, caption);
  const std::string box(caption.view());
  ticked = false;
  return showmessage(kind, str255(), 0, &text, iconkind, 0, 0, nullptr, box.c_str(), &ticked);
}

bool messcancelled() { return gCancelled; }

int16_t messshowing() { return gShowing; }
