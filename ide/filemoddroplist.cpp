// The file class editor's subtype picker (see filemoddroplist.h): its
// lines by the field's type, the object class's icon, and the picks and
// the dialog's choice stored in the editor's current field.

#include "ide/filemoddroplist.h"

#include "core/text/strxxx.h"
#include "ide/datatypes.h"
#include "ide/filemod.h"
#include "ide/selobjwnd.h"
#include "library/fmtref.h"
#include "platform/hwnd.h"

tqfFileModDroplist::tqfFileModDroplist(FLDcreateStruct* create, tqfMNewfilemod* editor)
    : tqfDroplist(create), mEditor(editor) {
  setdroplines(kShownLines);
}

// Every type but an object leaves mIcon at 0, and painting, clicks and picks all test it to tell a
// class line from a plain subtype list. mTypeLine is kept because a later pick must hand the
// editor the type together with the subtype.
void tqfFileModDroplist::showfor(short typeLine, short subtypeLine, const std::string& className) {
  mTypeLine = typeLine;
  mIcon = 0;
  const bool object = typeLine == datatypes::kLineObject;
  const bool shown = object || datatypes::subtypecount(typeLine) > 0;
  if (object) {
    const str255 name(className.c_str(), kCsetPlatform);
    mIcon = datatypes::gMapObjToIcon(&name, kObject);
  }
  datatypes::buildDataSubTypesList(this, shown ? typeLine : 0, className);
  if (shown) setListCurLine(object ? 1 : subtypeLine);
  setVisible(shown ? 1 : 0);
  if (haswindow()) inval(nullptr);
}

void tqfFileModDroplist::paintContents(HWNDstruct* hwnd, WNDpaintStruct* ps, qrect* textArea) {
  if (mIcon == 0 || ps == nullptr || ps->dc == nullptr || textArea == nullptr)
    return tqfDroplist::paintContents(hwnd, ps, textArea);
  qrect rest = datatypes::gPaintIcon(ps->dc, *textArea, mIcon, textspec(), mEditor->getfref().app);
  // The text gets what the icon leaves of the area; with left past right there is no room and it
  // is skipped.
  if (rest.left <= rest.right) tqfDroplist::paintContents(hwnd, ps, &rest);
}

bool tqfFileModDroplist::mouse(HWNDstruct* h, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (mIcon == 0 || msg != kWMlButtonDown || !haswindow()) return tqfDroplist::mouse(h, msg, k, point, mayRunMethods);
  // The click counts as handled, so a read-only class opens neither the dialog nor the list.
  if (mEditor->isreadonly()) return true;
  qrect place;
  WNDgetWindowRect(hwnd(), &place);
  // The picker passes itself along, and the choice comes back to it as kMsgClassChosen.
  tqfSelectObj::doSelectObjectDlg(mEditor->getfref().app, this, getLine(1), place.left, place.bottom + 1, nullptr, 0, 0);
  return true;
}

uint32_t tqfFileModDroplist::WndProc(HWNDstruct* h, unsigned msg, unsigned long wParam, unsigned long lParam,
                                     unsigned long extra) {
  // Read before the base class handles the message, as that may end the dropped state; curline()
  // is read afterwards, once the pick has been taken in.
  const bool pick = msg == static_cast<unsigned>(kMsgClosed) && isdropped() && wParam != 0;
  const uint32_t answer = tqfDroplist::WndProc(h, msg, wParam, lParam, extra);
  if (pick && mIcon == 0) mEditor->savedatatypes(mTypeLine, static_cast<short>(curline()));
  return answer;
}

intptr_t tqfFileModDroplist::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != tqfSelectObj::kMsgClassChosen || wParam != 1 || lParam == 0)
    return tqfDroplist::WndProc(message, wParam, lParam);
  const auto& name = *reinterpret_cast<const str255*>(lParam);
  // The chosen name becomes the sole line, which the next click passes to the dialog through
  // getLine(1).
  setLines(platformtext(name));
  setListCurLine(1);
  mIcon = datatypes::gMapObjToIcon(&name, kObject);
  mEditor->setFieldClass(name);
  if (haswindow()) inval(nullptr);
  return 1;
}
