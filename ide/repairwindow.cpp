// The repair log window: its buttons (repair, clear, print, close), the
// deletion of selected lines and the current line.

#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/client.h"
#include "core/iface/dmsearch.h"
#include "core/util/resources.h"
#include "data/dbcheck.h"
#include "data/tqchan.h"
#include "engine/method/datafiles.h"
#include "engine/notation/rootsvc.h"
#include "ide/repairlog.h"
#include "platform/tqwnd.h"

namespace {

constexpr int32_t kMsgNothingToRepair = 12506;
constexpr int32_t kMsgAllRepaired = 12507;
constexpr int32_t kMsgSomeNotRepaired = 12508;
constexpr int32_t kMsgAskCommand = 12520;
constexpr int32_t kMsgRepairWhat = 12532;
constexpr int32_t kMsgRepairing = 12548;
constexpr int32_t kMsgNoSingleUser = 1278;

void show(int32_t message) {
  str255 text;
  rstr(message, text);
  okText(message, text);
}

// The open data files whose log entries need repair (dmcTestlog gives 0
// while one does).
std::vector<tqchan*> needingrepair() {
  std::vector<tqchan*> out;
  for (tqchan* chan = nullptr; dfNext(chan);)
    if (chan->dbase() && dmcTestlog(chan) == 0) out.push_back(chan);
  return out;
}

}  // namespace

tqfRepairlog::tqfRepairlog() : tqwfld(kKind) {
  setWind(new tqwnd(this, qrect{}, 0, 0));
  rlog();
  mWnd->tofront(1, 1);
}

tqfRepairlog::~tqfRepairlog() {
  tqwnd* w = mWnd;
  mWnd = nullptr;
  delete w;
}

tqfRepairlog* tqfRepairlog::find() {
  tqwnd* w = tqwnd::findWindowOfgnum(kKind);
  return w ? static_cast<tqfRepairlog*>(w->wfld) : nullptr;
}

void tqfRepairlog::click(short button) {
  switch (button) {
    case kRepairButton:
      repair();
      return;
    case kClearButton:
      clearlog();
      mCurrent = 0;
      return;
    case kPrintButton:
      // Lists are not printed in this build: the user is told so.
      show(kErrShellNotBuilt);
      return;
    case kCloseButton:
      delete this;
      return;
    default:
      return;
  }
}

bool tqfRepairlog::editcommand(short command) {
  if (command != 2 && command != 5) return false;
  lsttype* list = rlog();
  for (int32_t line = list->linecnt(); line >= 1; --line)
    if (list->islinesel(line, 0)) list->delline(line);
  if (mCurrent > list->linecnt()) mCurrent = list->linecnt();
  return true;
}

void tqfRepairlog::stdMess11(int32_t line, uchar all) {
  const int32_t count = rlog()->linecnt();
  if (!all && line >= 1 && line <= count) mCurrent = line;
  if (mCurrent > count) mCurrent = count;
}

void tqfRepairlog::repair() {
  std::vector<tqchan*> files = needingrepair();
  if (files.empty()) {
    show(kMsgNothingToRepair);
    return;
  }
  str255 what, ask;
  rstr(kMsgRepairWhat, what);
  rstr(kMsgAskCommand, ask);
  ask.insertstr(what);
  if (!noyesText(kMsgAskCommand, ask, 1)) return;
  workwind(nullptr, 0, 0, kMsgRepairing, nullptr, 0, 0, nullptr);
  // A refused single-user mode or an error stops the repairs.
  for (tqchan* chan : files) {
    if (chan->client()->setoneuser(chan) != 0) {
      show(kMsgNoSingleUser);
      break;
    }
    int16_t code = dmcRepairlog(chan);
    chan->client()->clearoneuser(chan, 0);
    if (code > 1) {
      code = dmcFileerr(code);
      str255 text;
      rstr(code, text);
      okText(code, text);
      break;
    }
  }
  workclose();
  show(needingrepair().empty() ? kMsgAllRepaired : kMsgSomeNotRepaired);
}

int16_t openRepairlog() {
  if (tqfRepairlog* open = tqfRepairlog::find())
    open->getwnd()->tofront(1, 1);
  else
    new tqfRepairlog();
  return 0;
}
