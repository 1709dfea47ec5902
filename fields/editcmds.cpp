// The Edit menu's commands on a field, and bringing the Edit menu up to
// date for one.

#include "fields/editcmds.h"

#include <utility>

#include "core/util/service.h"

#include "engine/method/handlers.h"
#include "engine/stacks.h"
#include "engine/tqcfld.h"
#include "engine/tqcmd.h"
#include "fields/tqfld.h"
#include "fields/tqwfld.h"

int32_t editcommandof(int32_t code) {
  switch (code) {
    case kFevUndo: return 1;
    case kFevCut: return 2;
    case kFevPaste: return 3;
    case kFevCopy: return 4;
    case kFevClear: return 5;
    case kFevSelectAll: return 6;
    default: return 0;
  }
}

void sSendClipEvent(tqfld* field, int32_t code) {
  if (code != kFevCut && code != kFevPaste && code != kFevClear && code != kFevUndo) return;
  if (gstack == nullptr || !tqfld::isValid(field)) return;
  gstack->queue(new tqcFld(kFevClipboardChanged, field, nullptr, 0));
}

int16_t doEditEvent(int32_t code, tqfld* field) {
  const int32_t command = editcommandof(code);
  tqfld* const target = field ? (tqfld::isValid(field) ? field : nullptr) : tqfld::smCurField;
  if (command == 0 || target == nullptr) return 0;
  constexpr intptr_t kEditMenu = 2;
  if (target->WndProc(tqfld::kMsgEditCommand, kEditMenu, command) != 0) {
    sSendClipEvent(target, code);
    return 0;
  }
  tqfld* const top = target->getWrfmtField();
  if (top && top != target && top->WndProc(tqfld::kMsgEditCommand, kEditMenu, command) != 0) {
    sSendClipEvent(top, code);
    return 0;
  }
  return kErrCmdUnavailable;
}

// ---------------------------------------------------------------- the edit context menu

bool cancopylink(const fldfnxn&) { return false; }

int32_t contextlineof(intptr_t wParam, intptr_t lParam) {
  if (wParam != tqcLocmenu::kLocmenuRecord) return static_cast<int32_t>(lParam);
  const auto* record = reinterpret_cast<const int32_t*>(lParam);
  return record != nullptr && record[0] == tqcLocmenu::kLocmenuMessage ? record[1] : 0;
}

int32_t fldeditmenuview::popup(tqfld*, const qpoint&, const FLDeditFlags&, uchar, bool& shown) {
  shown = false;
  return 0;
}

int32_t fldeditmenuview::popupcell(tqfld*, const qpoint&, const FLDeditFlags*, bool& shown) {
  shown = false;
  return 0;
}

namespace {
serviceslot<fldeditmenuview> gEditMenuSlot;
}  // namespace

fldeditmenuview* setfldeditmenuview(fldeditmenuview* view) { return gEditMenuSlot.set(view); }
fldeditmenuview& fldeditmenus() { return gEditMenuSlot.get(); }

namespace {
// The menus layer's procedures (null until it installs them).
editmenuproc sEditMenu = nullptr;
filemenuproc sFileMenu = nullptr;
}  // namespace

editmenuproc setEditMenuProc(editmenuproc proc) { return std::exchange(sEditMenu, proc); }
filemenuproc setFileMenuProc(filemenuproc proc) { return std::exchange(sFileMenu, proc); }

void doFileMenuUpdate() {
  if (sFileMenu) sFileMenu();
}

int16_t doEditMenuEvent(tqfld* field) {
  tqfld* const target = field ? (tqfld::isValid(field) ? field : nullptr) : tqfld::smCurField;
  if (sEditMenu) sEditMenu(target);
  return 0;
}
