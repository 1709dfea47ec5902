// The File menu's destination field and the menu message sent to it.

#include "menus/menumsg.h"

#include "fields/tqfld.h"
#include "fields/tqwfld.h"
#include "platform/tqwnd.h"

namespace {

constexpr int32_t kMsgMenuCommand = 1039;
constexpr int32_t kComponentStore = 1600;
constexpr int32_t kPropertyInspector = 63;

bool passeson(const tqwnd* w) { return w->gnum == kComponentStore || w->gnum == kPropertyInspector; }

}  // namespace

tqfld* sMENgetFileMenuMsgDest() {
  tqwnd* const top = tqwnd::topWindow();
  if (top == nullptr) return nullptr;
  tqfld* dest = top->wfld;
  tqfld* const cur = tqfld::smCurField;
  if (tqfld::isValid(cur)) {
    tqwfld* wf = cur->getWrfmtField();
    if (wf != nullptr && wf->getwnd() == top) dest = cur;
  }
  if (!passeson(top)) return dest;
  tqwnd* next = top;
  if (tqwnd::nextWindow(next) && passeson(next)) tqwnd::nextWindow(next);
  return next != nullptr ? next->wfld : dest;
}

intptr_t SendMenuMessage(int16_t kind, int16_t line) {
  tqfld* dest = sMENgetFileMenuMsgDest();
  if (dest == nullptr) return 0;
  if (const intptr_t r = dest->WndProc(kMsgMenuCommand, kind, line)) return r;
  tqwfld* wf = dest->getWrfmtField();
  if (wf == nullptr || wf == dest || !tqfld::isValid(wf)) return 0;
  return wf->WndProc(kMsgMenuCommand, kind, line);
}
