// The data file browser's commands on the selected slots of a slot list.

#include "ide/dfbslots.h"

#include <memory>
#include <string>
#include <vector>

#include "core/data/lsttype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dmclient.h"
#include "data/slotreorg.h"
#include "data/tqchan.h"
#include "engine/notation/rootsvc.h"
#include "ide/dfbreorg.h"
#include "ide/repairlog.h"
#include "print/prilist.h"

namespace {

constexpr int32_t kMsgNoSingleUser = 1278;
constexpr int32_t kMsgNoSlotChosen = 12502;
constexpr int32_t kMsgAskCommand = 12520;
constexpr int32_t kMsgAskCheck = 12533;
constexpr int32_t kMsgCheckSlots = 12527;
constexpr int32_t kMsgRepairSlots = 12528;
constexpr int32_t kMsgCheckFile = 12530;
constexpr int32_t kMsgChecking = 12547;
constexpr int32_t kMsgRepairing = 12548;
constexpr int32_t kMsgAskDelete = 14001;
constexpr int32_t kMsgDeleting = 14002;
constexpr int32_t kMsgConnectedSlot = 14015;
// Unlike the message ids around it, this is an error code: candeleteslots returns it when a
// connection holds one of the slots.
constexpr int16_t kErrSlotIsConnected = 1237;
constexpr int32_t kMsgReorgSlots = 12521;
constexpr int32_t kMsgReinsertSlots = 12522;
constexpr int32_t kMsgUpdating = 12546;
constexpr int32_t kMsgNoLibrary = 14677;
constexpr int32_t kMsgNameEmpty = 14661;
constexpr int32_t kMsgNameTaken = 14662;

// The one number both picks the resource text and identifies the message box, so the two cannot
// drift apart.
void show(int32_t message) {
  str255 text;
  rstr(message, text);
  okText(message, text);
}

// The reorganisations of the selected slots (1130 the data dictionary, 1180
// every record rewritten, 1181 every record moved), each against the file
// class its line names, after the user's confirmation (not for 1130).
void reorganiseselected(tqfld* field, int32_t command, tqchan* chan, lsttype* list, uchar option, uchar fromBrowser) {
  // Copies of a line's three values, taken for all selected lines before any work starts. The
  // reorganisation loop therefore never reads the list, whatever happens to its lines meanwhile.
  struct chosen {
    int32_t slot;
    tqappfile* lib;
    int32_t cls;
  };
  std::vector<chosen> slots;
  const short slotcol = fromBrowser ? kBrowserSlotColumn : kIdeSlotColumn;
  const short libcol = fromBrowser ? kBrowserLibraryColumn : kIdeLibraryColumn;
  const short clscol = fromBrowser ? kBrowserClassColumn : kIdeClassColumn;
  auto number = [&](int32_t line, short col) {
    fldval v;
    list->getcval(line, col, kInteger, 0, v);
    return v.getlong();
  };
  // A null list counts as one with no selection and ends at the "no slot chosen" message.
  for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
    if (!list->islinesel(line, 0)) continue;
    // The line holds a library number, which has to resolve to a library. One line that fails
    // abandons the whole command, even when earlier lines were good; no slot has been touched by
    // then.
    tqappfile* lib = slotlistlibrary(number(line, libcol));
    if (!lib) {
      show(kMsgNoLibrary);
      return;
    }
    slots.push_back(chosen{number(line, slotcol), lib, number(line, clscol)});
  }
  if (slots.empty()) {
    show(kMsgNoSlotChosen);
    return;
  }
  // This happens before the question below, so the current records are let go even if the user
  // then answers no.
  for (const chosen& c : slots) dmcDeletecrb(c.slot, chan);
  const int32_t title = command == kDfbReorganise ? kMsgUpdating : command == kDfbReorganiseData ? kMsgReorgRewrite
                                                                                                 : kMsgReorgRebuild;
  if (command != kDfbReorganise) {
    str255 what, ask;
    rstr(command == kDfbReorganiseData ? kMsgReorgSlots : kMsgReinsertSlots, what);
    // The texts nest: with three slots selected, "3" goes into the text of 12521 or 12522, and
    // that phrase goes into the question 12520.
    what.insertstr(str255(std::to_string(slots.size()).c_str(), kCsetNative));
    rstr(kMsgAskCommand, ask);
    ask.insertstr(what);
    // The return comes before workwind, so there is no working window to close here.
    if (!noyesText(kMsgAskCommand, ask, 1)) return;
  }
  const reorgmode mode = command == kDfbReorganise ? kReorgDictionary
                         : command == kDfbReorganiseData ? kReorgAll
                                                         : kReorgRebuild;
  workwind(field, 0, 0, title, nullptr, 0, 0, nullptr);
  int16_t code = 0;
  // The first code other than 0 ends the loop: if the second of four slots fails, the third and
  // fourth are not tried.
  for (size_t i = 0; i < slots.size() && code == 0; ++i)
    code = reorg(chan, slots[i].slot, mode, slots[i].lib, slots[i].cls, option, 1);
  workclose();
  // A code from 1 to 99 stops the work without a message. For 101 the text in errstring, when
  // there is one, is shown in place of the resource text.
  if (code >= 100) {
    str255 text;
    if (code == 101 && !errstring.empty())
      text.assign(errstring);
    else
      rstr(code, text);
    okText(code, text);
  }
}

}  // namespace

// The result says whether the command was taken, not whether it succeeded: it is true even when
// single use was refused, the user declined or the work failed. False means another command, or no
// channel or data file.
bool dataFileBrowserCommand(tqfld* field, int32_t command, tqchan* chan, lsttype* list, uchar option,
                            uchar fromBrowser) {
  if (command == kDfbReorganise || command == kDfbReorganiseData || command == kDfbReorganiseMoving) {
    if (!chan || !chan->dbase()) return false;
    // Single use is taken and released here, around the call, because reorganiseselected returns
    // early in several places and would otherwise have to release it at each of them.
    if (chan->client()->setoneuser(chan) != 0) {
      show(kMsgNoSingleUser);
      return true;
    }
    reorganiseselected(field, command, chan, list, option, fromBrowser);
    chan->client()->clearoneuser(chan, 0);
    return true;
  }
  if ((command != kDfbCheck && command != kDfbRepair) || !chan || !chan->dbase()) return false;
  if (chan->client()->setoneuser(chan) != 0) {
    show(kMsgNoSingleUser);
    return true;
  }
  // The slots of the selected lines, their count first; their file
  // classes' current records are let go (a repair may move them).
  std::vector<int32_t> slots{0};
  const short column = fromBrowser ? kBrowserSlotColumn : kIdeSlotColumn;
  for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
    if (!list->islinesel(line, 0)) continue;
    fldval v;
    list->getcval(line, column, kInteger, 0, v);
    const int32_t slot = v.getlong();
    // Lines without a positive slot number are left out, so count can be smaller than the number
    // of selected lines.
    if (slot <= 0) continue;
    slots.push_back(slot);
    dmcDeletecrb(slot, chan);
  }
  const int32_t count = static_cast<int32_t>(slots.size()) - 1;
  // Element 0 was reserved for the count: slots 7 and 9 give {2, 7, 9}, the form the engine calls
  // take.
  slots[0] = count;
  int16_t code = 0;
  // Without a selection a check covers the whole data file, but a repair needs slots to be chosen.
  if (count == 0 && command != kDfbCheck) {
    show(kMsgNoSlotChosen);
  } else {
    str255 what;
    rstr(command == kDfbRepair ? kMsgRepairSlots : count ? kMsgCheckSlots : kMsgCheckFile, what);
    what.insertstr(str255(std::to_string(count).c_str(), kCsetNative));
    const int32_t question = command == kDfbCheck ? kMsgAskCheck : kMsgAskCommand;
    str255 ask;
    rstr(question, ask);
    ask.insertstr(what);
    if (noyesText(question, ask, 1)) {
      // The log is opened only once the user has agreed, so a declined question leaves it alone.
      openRepairlog();
      workwind(field, 0, 0, command == kDfbRepair ? kMsgRepairing : kMsgChecking, nullptr, 0, 0, nullptr);
      // Null stands for the whole data file. Only a check can get here with a count of 0.
      const int32_t* chosen = count ? slots.data() : nullptr;
      code = command == kDfbRepair ? dmcRepairall(chan, chosen) : dmcCheckdata(chan, chosen, 1, 1, 1, 0);
      // Results 0 and 1 are kept as they are; higher ones are translated first, and the test for
      // 100 below applies to the translated code.
      if (code > 1) code = dmcFileerr(code);
      workclose();
    }
  }
  // No path returns between setoneuser and this line, which keeps the two paired. A return added
  // above would leave the data file in single use.
  chan->client()->clearoneuser(chan, 0);
  if (code >= 100) {
    str255 text;
    rstr(code, text);
    okText(code, text);
  }
  return true;
}

// True means the name on the line may stand, either unchanged or stored. False means it was
// refused, after a message except when the arguments themselves were unusable. The list is not
// written here.
bool sDFB_newEditText(int32_t line, const strxxx& newName, tqchan* chan, lsttype* list, uchar fromBrowser) {
  if (!chan || !chan->dbase() || !list || line < 1 || line > list->linecnt()) return false;
  fldval v;
  list->getcval(line, kSlotNameColumn, kCharacter, 0, v);
  str255 old;
  if (!v.isnull()) v.getchar(old, 0);
  // An unchanged name ends here, before a transaction is needed or the name is looked up.
  if (old.compare(newName) == 0) return true;
  if (newName.empty()) {
    show(kMsgNameEmpty);
    return false;
  }
  list->getcval(line, fromBrowser ? kBrowserSlotColumn : kIdeSlotColumn, kInteger, 0, v);
  const int32_t slot = v.getlong();
  // The engine's work runs in the thread's transaction, or one of its own.
  ttrans own;
  tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
  tqdbase* db = chan->dbase();
  const str255 name(newName);
  int32_t other = 0;
  // Finding the slot being renamed under the new name is no clash; only another slot's number is.
  if (db->findslot(tr, name, other) && other != slot) {
    show(kMsgNameTaken);
    return false;
  }
  if (const int16_t code = db->setslotname(tr, slot, name)) {
    str255 text;
    rstr(code, text);
    okText(code, text);
    return false;
  }
  return true;
}

// The browser argument also selects the list's layout: null means the IDE's list, with its own
// slot column and a unique column to update. True means at least one slot was changed, even if a
// later one failed.
bool sDFB_toggleUniqueBlocks(tqfld* browser, tqchan* chan, lsttype* list) {
  if (!chan || !chan->dbase() || !list) return false;
  if (chan->client()->setoneuser(chan) != 0) {
    show(kMsgNoSingleUser);
    return false;
  }
  ttrans own;
  tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
  tqdbase* db = chan->dbase();
  const short column = browser ? kBrowserSlotColumn : kIdeSlotColumn;
  bool changed = false;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    if (!list->islinesel(line, 0)) continue;
    fldval v;
    list->getcval(line, column, kInteger, 0, v);
    const int32_t slot = v.getlong();
    str255 name;
    int32_t fields = 0, records = 0, average = 0, longest = 0, blocks = 0;
    uchar system = 0, unique = 0;
    // The setting comes from the data file, not from the list, and each slot is turned over by
    // itself: one locked and one unlocked slot swap states. The other values are fetched only
    // because the call returns them together.
    db->getslotinfo(tr, slot, name, fields, records, average, longest, blocks, system, unique);
    if (const int16_t code = db->setuniquelock(tr, slot, unique ? 0 : 1)) {
      str255 text;
      rstr(code, text);
      okText(code, text);
      // Leaves the loop rather than the function, so that single use is still released. Slots
      // before this one keep their new setting.
      break;
    }
    changed = true;
    if (browser) continue;
    // The predefined constants 1 and 2 name the two settings.
    str255 setting;
    // The variable unique still holds the old state: a slot that had 0 was just set to 1 and gets
    // constant 2, one that was locked gets constant 1.
    fldval::getpreconst(unique ? 1 : 2, setting);
    fldval t;
    t.setchar(setting, 0);
    list->putcval(line, kIdeUniqueColumn, t);
  }
  chan->client()->clearoneuser(chan, 0);
  return changed;
}

// True only when the slots were really deleted. A read-only data file is refused before single use
// is taken, and an empty selection returns false without a message.
bool sDFB_deleteSelectedSlots(tqfld* field, tqchan* chan, lsttype* list, uchar fromBrowser) {
  if (!chan || !chan->dbase() || !list || chan->dbase()->isreadonly()) return false;
  if (chan->client()->setoneuser(chan) != 0) {
    show(kMsgNoSingleUser);
    return false;
  }
  std::vector<int32_t> slots{0};
  const short column = fromBrowser ? kBrowserSlotColumn : kIdeSlotColumn;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    if (!list->islinesel(line, 0)) continue;
    fldval v;
    list->getcval(line, column, kInteger, 0, v);
    slots.push_back(v.getlong());
    dmcDeletecrb(slots.back(), chan);
  }
  const int32_t count = static_cast<int32_t>(slots.size()) - 1;
  slots[0] = count;
  bool deleted = false;
  if (count > 0) {
    ttrans own;
    tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
    tqdbase* db = chan->dbase();
    int32_t blocked = 0;
    int32_t blocking = 0;
    // Tested before the question, so the user is not asked to confirm a deletion that would be
    // refused. For a connected slot, blocked and blocking receive the two slot numbers the message
    // needs.
    int16_t code = db->candeleteslots(tr, slots.data(), blocked, blocking);
    str255 text;
    if (code == kErrSlotIsConnected) {
      // The slot chosen and the one whose connection holds it, by name.
      rstr(kMsgConnectedSlot, text);
      str255 name;
      db->getslotname(tr, blocked, name);
      text.insertstr(name);
      db->getslotname(tr, blocking, name);
      text.insertstr(name);
      okText(kMsgConnectedSlot, text);
    } else if (code == 0) {
      str255 ask;
      rstr(kMsgAskDelete, ask);
      ask.insertstr(str255(std::to_string(count).c_str(), kCsetNative));
      if (noyesText(kMsgAskDelete, ask, 1)) {
        workwind(field, 0, 0, kMsgDeleting, nullptr, 0, 0, nullptr);
        code = db->deleteslots(tr, slots.data());
        workclose();
        deleted = code == 0;
      }
    }
    // The connected slot has already been reported by name, so it is kept out of the general error
    // message.
    if (code && code != kErrSlotIsConnected) {
      code = dmcFileerr(code);
      if (code >= 100) {
        rstr(code, text);
        okText(code, text);
      }
    }
  }
  chan->client()->clearoneuser(chan, 0);
  return deleted;
}

namespace {
constexpr int32_t kSlotListPrint = 14741;  // title, then headings and columns
constexpr int32_t kLongText = 100000000;
}  // namespace

// Copies the selected lines into a temporary list laid out for the print and prints that; the
// caller's list is only read.
bool gPrintDFList(lsttype* list) {
  if (list == nullptr) return false;
  // Nine columns for columns 2 to 10 of the source, closed by the fftNone entry. The types must
  // agree with the test for number in the loop below: source columns 4 to 8 are the integers here
  // in places 3 to 7.
  DMRcolumnDefn cols[] = {{kCharacter, 0, kLongText, 0}, {kCharacter, 0, kLongText, 0}, {kInteger, 0, 0, 0},
                          {kInteger, 0, 0, 0},           {kInteger, 0, 0, 0},           {kInteger, 0, 0, 0},
                          {kInteger, 0, 0, 0},           {kCharacter, 0, kLongText, 0}, {kCharacter, 0, kLongText, 0},
                          {fftNone, 0, 0, 0}};
  std::unique_ptr<lsttype> out(lsttype::create(cols));
  if (!out) return false;
  for (int32_t line = 1; line <= list->linecnt(); ++line) {
    if (!list->islinesel(line, 0)) continue;
    int32_t at = 0;
    if (out->insline(at) != 0) break;
    // Columns 2 to 10 of the slot list, the numbers as numbers.
    for (short col = 2; col <= 10; ++col) {
      fldval v;
      const bool number = col >= 4 && col <= 8;
      list->getcval(line, col, number ? kInteger : kCharacter, 0, v);
      // The icon column is dropped, so everything moves one place left: the slot name from column
      // 2 lands in column 1.
      out->putcval(at, static_cast<short>(col - 1), v);
    }
  }
  return gPrintList(qlist(out.get()), kSlotListPrint, 0, 0, nullptr);
}
