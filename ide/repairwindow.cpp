// The repair log window: its buttons (repair, clear, print, close), the
// deletion of selected lines and the current line.

#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/util/resources.h"
#include "data/client.h"
#include "data/dbcheck.h"
#include "data/tqchan.h"
#include "engine/method/datafiles.h"
#include "engine/notation/rootsvc.h"
#include "ide/repairlog.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "print/prilist.h"
#include "windows/ownwindow.h"

namespace {

// Carries out the window's commands on the shared log: finding and repairing data files, clearing,
// printing and deleting lines. Repair gathers the files first, asks the user, then takes them one
// after another in single-user mode. Whatever shortens the log also has to bring mCurrent back
// within it, because painting and later clicks rely on that number.
constexpr int32_t kMsgNothingToRepair = 12506;
constexpr int32_t kMsgAllRepaired = 12507;
constexpr int32_t kMsgSomeNotRepaired = 12508;
constexpr int32_t kMsgAskCommand = 12520;
constexpr int32_t kMsgRepairWhat = 12532;
constexpr int32_t kMsgRepairing = 12548;
constexpr int32_t kMsgNoSingleUser = 1278;

// The same number selects the resource text and is handed to okText.
void show(int32_t message) {
  str255 text;
  rstr(message, text);
  okText(message, text);
}

constexpr int32_t kLogPrint = 5180;  // title, then headings and columns
constexpr short kLogTextColumn = 1;  // of the log list
constexpr uchar kEscape = 27;
constexpr int32_t kEscapeLength = 6;  // the escape that places a line's finding

}  // namespace

// dmcTestlog gives 0 while a data file has entries that need repair.
std::vector<tqchan*> datafilesNeedingRepair() {
  std::vector<tqchan*> out;
  // A null chan starts the walk and dfNext moves it on until there are no more files. dbase() is
  // tested first, so dmcTestlog runs only for a channel that has one.
  for (tqchan* chan = nullptr; dfNext(chan);)
    if (chan->dbase() && dmcTestlog(chan) == 0) out.push_back(chan);
  return out;
}

tqfRepairlog::tqfRepairlog() : tqwfld(kKind) {
  // The size the window's drawing is laid out for.
  setWind(new tqwnd(this, qrect{120, 140, 120 + 299, 140 + 519}, 0, 0));
  if (setupInWindow()) setBackgroundFill(0, 0, 0xECECEC);
  rlog();
  mWnd->tofront(1, 1);
}

tqfRepairlog::~tqfRepairlog() {
  deleteownwindow(this);
}

tqfRepairlog* tqfRepairlog::find() {
  return findwindowfield<tqfRepairlog>();
}

// After kCloseButton the object no longer exists, so a caller must not touch it again.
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
      printLog(rlog());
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
  // A line outside 1 to count leaves the current line as it was, as does a call with all set,
  // unless the list has become shorter than it.
  if (!all && line >= 1 && line <= count) mCurrent = line;
  if (mCurrent > count) mCurrent = count;
  if (haswindow()) WNDinvalidateRect(hwnd(), nullptr);
}

void tqfRepairlog::repair() {
  std::vector<tqchan*> files = datafilesNeedingRepair();
  if (files.empty()) {
    show(kMsgNothingToRepair);
    return;
  }
  str255 what, ask;
  rstr(kMsgRepairWhat, what);
  rstr(kMsgAskCommand, ask);
  ask.insertstr(what);
  if (!noyesText(kMsgAskCommand, ask, 1)) return;
  // From here both breaks leave only the loop, so workclose is reached on each path.
  workwind(nullptr, 0, 0, kMsgRepairing, nullptr, 0, 0, nullptr);
  // A refused single-user mode or an error stops the repairs.
  for (tqchan* chan : files) {
    if (chan->client()->setoneuser(chan) != 0) {
      show(kMsgNoSingleUser);
      break;
    }
    int16_t code = dmcRepairlog(chan);
    // Single-user mode is given back before the code is looked at, so a failed repair releases it
    // too.
    chan->client()->clearoneuser(chan, 0);
    // Codes 0 and 1 let the loop go on to the next file; a higher one is turned into a message
    // number by dmcFileerr.
    if (code > 1) {
      code = dmcFileerr(code);
      str255 text;
      rstr(code, text);
      okText(code, text);
      break;
    }
  }
  workclose();
  // The files are tested anew, so the closing message reflects the log as it now stands, even
  // after an early stop.
  show(datafilesNeedingRepair().empty() ? kMsgAllRepaired : kMsgSomeNotRepaired);
}

bool tqfRepairlog::printLog(lsttype* list) {
  if (!list) return false;
  // Two character columns of 255, closed by the fftNone entry.
  DMRcolumnDefn cols[] = {{kCharacter, 0, 255, 0}, {kCharacter, 0, 255, 0}, {fftNone, 0, 0, 0}};
  std::unique_ptr<lsttype> out(lsttype::create(cols));
  if (!out) return false;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    fldval v;
    list->getcval(line, kLogTextColumn, kCharacter, 0, v);
    str255 text;
    if (!v.isnull()) v.getchar(text, 0);
    const std::string whole(text.view());
    const size_t escape = whole.find(static_cast<char>(kEscape));
    std::string state, finding = whole;
    if (escape != std::string::npos) {
      state = whole.substr(0, escape);
      finding = escape + kEscapeLength <= whole.size() ? whole.substr(escape + kEscapeLength) : std::string();
    }
    int32_t at = 0;
    // On this early return the unique_ptr frees the partly filled list.
    if (out->insline(at) != 0) return false;
    fldval c1, c2;
    // Both halves keep the character set of the text they were cut from.
    c1.setchar(str255(static_cast<short>(state.size()), state.data(), text.cset()), 0);
    c2.setchar(str255(static_cast<short>(finding.size()), finding.data(), text.cset()), 0);
    out->putcval(at, 1, c1);
    out->putcval(at, 2, c2);
  }
  return gPrintList(qlist(out.get()), kLogPrint, 0, 0, nullptr);
}

int16_t openRepairlog() {
  if (tqfRepairlog* open = tqfRepairlog::find())
    open->getwnd()->tofront(1, 1);
  else
    new tqfRepairlog();
  return 0;
}
