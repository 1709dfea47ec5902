// The file class of a slot, the test of a slot against it, the state a
// slot line shows, and the IDE library's slot list.

#include "ide/dfbreorg.h"

#include <mutex>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lstcells.h"
#include "core/data/lsttype.h"
#include "core/data/rdeftype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/client.h"
#include "data/dbase.h"
#include "data/dmclient.h"
#include "data/slotdir.h"
#include "data/slotreorg.h"
#include "data/tqchan.h"
#include "engine/method/gnum.h"
#include "engine/notation/classline.h"
#include "engine/notation/rootsvc.h"
#include "engine/stacks.h"
#include "ide/dfbrowser.h"
#include "ide/dfbslots.h"
#include "library/appfile.h"
#include "library/appfmt.h"
#include "library/applist.h"
#include "platform/userbreak.h"

namespace {

// The class of that name in one library when it is a file class.
bool fileclassin(tqappfile* lib, const strxxx& name, int32_t& cls) {
  fmtty type = 0;
  cls = 0;
  // A name that belongs to a class of another type counts as not found, so callers go by the
  // result and leave cls alone when it is false.
  return lib->find(name, cls, type, 1, 1) && type == kFmtFile && cls >= 1;
}

// The transaction the slot list and the test read in: the thread's, or one
// of their own.
struct readtrans {
  ttrans own;
  // Members are initialised in the order they are declared, so own must stay above tr, which may
  // take its transaction from it. When it does, tr must not be used after the struct has gone.
  tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
};

str255 numbertext(int32_t n) { return str255(std::to_string(n).c_str(), kCsetNative); }

// The IDE library's browser tool and the data file browser window: the
// reorganisation state of the slot may have changed.
void tellbrowsers(tqchan* chan, int32_t slot, tqappfile* lib, int32_t cls) {
  announcetobrowser(chan->dbase(), "$v4_checkreorg");
  if (tqfDataFileBrowser* browser = tqfDataFileBrowser::find()) browser->checkReorgStatus(chan, slot, lib, cls);
}

// The file class of a connection, looked for from the library of the slot's
// own class: a connected slot the data file lacks is made from it.
class connectedclasses final : public reorgclasses {
 public:
  explicit connectedclasses(tqappfile* lib) : mLib(lib) {}
  rdeftype* classdef(const strxxx& name) override {
    tqappfile* found = nullptr;
    int32_t cls = 0;
    rdeftype* def = nullptr;
    // The lookup can succeed and the definition still fail to load, so def is deleted here too;
    // deleting null does nothing.
    if (!findslotname(name, mLib, found, cls) || !found->getffmt(cls, def)) {
      delete def;
      return nullptr;
    }
    // The definition is handed over with the return; this class keeps no pointer to it and does
    // not delete it.
    return def;
  }

 private:
  tqappfile* mLib;
};

constexpr int32_t kMsgReorgFailed = 12504;   // "$": the engine's message
constexpr int32_t kMsgNoFileClass = 14678;   // "$": the slot's name
constexpr int16_t kErrMessageInErrstring = 101;

}  // namespace

bool findslotname(const strxxx& slotName, tqappfile* library, tqappfile*& foundLibrary, int32_t& foundClass) {
  foundLibrary = nullptr;
  foundClass = 0;
  tqappfile* firstlib = nullptr;
  int32_t firstcls = 0;
  // A file class of data mode 0 or 1 ends the search; the first of any mode
  // is kept for the end.
  auto look = [&](tqappfile* lib) {
    // The lambda works on its own cls, so a class that is found but not taken leaves foundClass at
    // 0 until the search ends.
    int32_t cls = 0;
    if (!fileclassin(lib, slotName, cls)) return false;
    dmdtype mode = 0;
    lib->getdmd(nullptr, cls, mode);
    // With a class of mode 2 in library and one of mode 0 in a library looked at later, the later
    // one is returned. Were there no such later one, the class of mode 2 would come back through
    // firstlib.
    if (mode < kDmdMemory) {
      foundLibrary = lib;
      foundClass = cls;
      return true;
    }
    if (!firstlib) {
      firstlib = lib;
      firstcls = cls;
    }
    return false;
  };
  if (library && look(library)) return true;
  for (int pass = 0; pass < 2; ++pass) {
    for (tqappfile* lib = nullptr; gNextApp(lib);) {
      // Pass 0 takes the libraries whose getcannotclose() is false, pass 1 the others. library
      // itself is skipped in both, because it was looked at before the loop.
      if (lib == library || lib->getcannotclose() != (pass == 1)) continue;
      if (look(lib)) return true;
    }
  }
  foundLibrary = firstlib;
  foundClass = firstcls;
  return firstlib != nullptr;
}

int16_t testreorg(uchar quiet, tqchan* chan, int32_t slot, reorginfo& info, tqappfile* library, int32_t cls) {
  // The caller's info is reset before the first return, so a test that ends early never leaves the
  // result of an earlier slot in it.
  info = reorginfo{};
  if (!chan || !chan->dbase()) return kErrFileNotFound;
  tqappfile* lib = library;
  if (cls == 0) {
    // The transaction lives only in this block. It is gone before the engine's test starts, unless
    // the thread had one of its own.
    readtrans rt;
    str255 name;
    chan->dbase()->getslotname(rt.tr, slot, name);
    if (name.empty() || !findslotname(name, library, lib, cls)) return 1;
  }
  rdeftype* def = nullptr;
  if (!lib || !lib->getffmt(cls, def) || !def) return 1;
  int16_t code = dmcTestreorg(chan, slot, def, info);
  delete def;
  // Only a nonzero code is translated, so 0 keeps its meaning of a finished test.
  if (code) code = dmcFileerr(code);
  // The browsers are told after a test that failed as well. lib and cls are by now the pair that
  // was really used, which the browser window compares with its slot lines.
  if (!quiet) tellbrowsers(chan, slot, lib, cls);
  return code;
}

int16_t reorg(tqchan* chan, int32_t slot, reorgmode mode, tqappfile* library, int32_t cls, uchar option, uchar ask) {
  if (!chan || !chan->dbase()) return kErrFileNotFound;
  str255 name;
  {
    // The name is read even when the caller gives a class, because the question at the end needs
    // it. The inner block ends the reading transaction before the reorganisation begins.
    readtrans rt;
    chan->dbase()->getslotname(rt.tr, slot, name);
  }
  tqappfile* lib = library;
  if (cls == 0 && !findslotname(name, library, lib, cls)) lib = nullptr;
  rdeftype* def = nullptr;
  if (lib && cls && lib->getffmt(cls, def) && def) {
    // This object only has to last for the call below. It starts each of its searches from lib,
    // the library where the slot's own class was found.
    connectedclasses classes(lib);
    int16_t code = dmcReorg(chan, slot, def, mode, option, &classes);
    delete def;
    // The engine's refusals of 100 and above are reported as they are: a
    // duplicate key that stopped the work is no success.
    if (code) code = dmcFileerr(code);
    tellbrowsers(chan, slot, lib, cls);
    // A code below 100, 101 and the read-only code go back unchanged. Another one, say 150, has
    // its text put into message 12504, the whole is left in errstring and the caller gets 101.
    if (code < 100 || code == kErrMessageInErrstring || code == kErrDbReadOnly) return code;
    str255 text, message;
    rstr(kMsgReorgFailed, text);
    rstr(code, message);
    text.insertstr(message);
    errstring.assign(text);
    return kErrMessageInErrstring;
  }
  // This point is also reached when getffmt failed, and whatever definition it left is released
  // here.
  delete def;
  if (!ask) return 1;
  str255 question;
  rstr(kMsgNoFileClass, question);
  question.insertstr(name);
  return noyesText(kMsgNoFileClass, question, 1) ? 0 : 1;
}

namespace {

constexpr int32_t kMsgAskReorgAll = 12000;
constexpr int32_t kMsgAskReorgSure = 12001;
constexpr int32_t kMsgReorgDone = 12003;
constexpr int32_t kMsgReorgNothing = 12004;
constexpr int32_t kMsgAskReorgClass = 12008;
constexpr int32_t kMsgReorgSlot = 12011;
constexpr int16_t kErrNoSingleUser = 1278;
constexpr int32_t kMsgLibraryClosed = 4081;

void tell(int32_t message) {
  str255 text;
  rstr(message, text);
  okText(message, text);
}

str255 classname(tqappfile* lib, int32_t cls) {
  str255 name;
  fmtty type = 0;
  // The walk goes on until the class numbers meet. A null library ends it before the first step,
  // and a number that does not turn up gives an empty name.
  for (int32_t n = 0; lib && lib->next(n, &name, type, 1, 1);)
    if (n == cls) return name;
  return str255();
}

}  // namespace

int16_t doDatareorg(tqappfile* library, int32_t cls) {
  tqchan* chan = threadGMvars::current().curdata;
  if (!chan || !chan->dbase()) {
    if (cls) return 1;
    // The default data file is opened (or asked for) first; then this
    // command runs again.
    if (!gstack) return 1;
    // The two commands go on in reverse order: the one that opens the default data file is pushed
    // last, so that it runs first.
    gstack->push(new tqcGnum(kGnumReorganiseData));
    gstack->push(new tqcGnum(kGnumDefaultData));
    return 0;
  }
  // From here on single-user mode is held, and each way out has to give it back. The loop below
  // therefore leaves with break and not with return, so that it reaches the clearoneuser call at
  // the end.
  if (chan->client()->setoneuser(chan) != 0) return kErrNoSingleUser;
  if (!library) library = rootshell().topapp();
  const str255 wanted = cls ? classname(library, cls) : str255();
  bool working = false;
  if (!cls) {
    if (!noyesWithIcon(kMsgAskReorgAll, 1) || !noyesWithIcon(kMsgAskReorgSure, 1)) {
      chan->client()->clearoneuser(chan, 0);
      return 1;
    }
    workwind(nullptr, 1, 1, kMsgReorgRewrite, nullptr, 0, 0, nullptr);
    working = true;
  }
  // result starts at 1, nothing reorganised. 0 means a slot was done, 3 that the user stopped,
  // which gets no message at the end, and other values are error codes to be shown.
  int16_t result = 1;
  tqdbase* db = chan->dbase();
  // The slot numbers are collected first and the transaction is closed, so that the
  // reorganisations do not run inside the walk over the slots they change.
  std::vector<int32_t> slots;
  {
    readtrans rt;
    for (int32_t slot = 0; db->nextslot(rt.tr, slot);)
      if (!db->slotIssystem(rt.tr, slot)) slots.push_back(slot);
  }
  for (int32_t slot : slots) {
    str255 name;
    {
      readtrans rt;
      db->getslotname(rt.tr, slot, name);
    }
    tqappfile* lib = library;
    int32_t c = cls;
    if (cls) {
      // With a class given, its slot is recognised by name alone; lib and c already hold the
      // caller's library and class.
      if (name.compare(wanted, 1) != 0) continue;
    } else {
      if (!findslotname(name, library, lib, c)) continue;
      if (working && isworkwind()) {
        str255 line, title, detail;
        rstr(kMsgReorgLine, line);
        rstr(kMsgReorgRewrite, title);
        rstr(kMsgReorgSlot, detail);
        detail.insertstr(name);
        line.insertstr(title);
        line.insertstr(detail);
        workmess(line, nullptr);
        if (workinc(1, 1, 0) || timedesc(1, 0, 0)) {
          result = 3;
          break;
        }
      }
    }
    dmcDeletecrb(slot, chan);
    reorginfo info;
    // A slot whose test gives a nonzero code is passed over, and result keeps what the slots
    // before it left there.
    if (testreorg(0, chan, slot, info, lib, c) == 0) {
      // The mode is looked at first: when data must be reorganised, that request goes out alone.
      // The dictionary mode is for a slot where only the definition differs.
      if (info.mode != kReorgNone) {
        if (cls) {
          if (!noyesWithIcon(kMsgAskReorgClass, 1)) {
            result = 3;
            break;
          }
          workwind(nullptr, 1, 1, kMsgReorgRewrite, nullptr, 0, 0, nullptr);
          working = true;
        }
        result = reorg(chan, slot, kReorgAsNeeded, lib, c, 0, 0);
      } else if (info.defchanged) {
        result = reorg(chan, slot, kReorgDictionary, lib, c, 0, 0);
      }
    }
    // 0 and 1 go on to the next slot, while 3 or an error code ends the loop. With a class, the
    // first slot of its name is the last one handled.
    if (result >= 2 || cls) break;
  }
  // The working message is closed before a result is shown.
  if (working) workclose();
  chan->client()->clearoneuser(chan, 0);
  if (result == 1) {
    if (!cls) tell(kMsgReorgNothing);
  } else if (result == 0) {
    if (!cls) tell(kMsgReorgDone);
  } else if (result != 3) {
    str255 text;
    // 101 means that reorg has already put the full text into errstring, so the text is taken from
    // there; another code is looked up as a resource.
    if (result == kErrMessageInErrstring && !errstring.empty())
      text.assign(errstring);
    else
      rstr(result, text);
    okText(result, text);
  }
  return 0;
}

// When memory is short this returns null instead of throwing. The copy shares the library pointer,
// which neither command owns.
tqcmd* tqcReorg::dup() const { return new (std::nothrow) tqcReorg(mLibrary, mFile); }

void tqcReorg::exec() {
  // The pointer may be stale by now, so it is only handed to gIsOpenApp before anything is called
  // on the library. Null passes on to doDatareorg, which puts the top library in its place.
  if (mLibrary && !gIsOpenApp(mLibrary)) {
    str255 text;
    rstr(kMsgLibraryClosed, text);
    okText(kMsgLibraryClosed, text);
  } else {
    doDatareorg(mLibrary, mFile);
  }
  // The command must have been made with new, and nothing may touch it after exec returns.
  delete this;
}

short reorgstate(const reorginfo& info) {
  if (info.mode != kReorgNone) return info.defchanged ? 2 : 1;
  return info.defchanged ? 3 : 0;
}

int32_t reorgstateicon(short state) {
  switch (state) {
    case 1: return kIconReorgNeeded;
    case 2: return kIconReorgAndDictionary;
    case 3: return kIconDictionaryOnly;
    default: return 0;
  }
}

void addReorgAndDataDictIcon(tqchan* chan, int32_t slot, int32_t& icon, tqappfile* library, int32_t cls) {
  // The mask 7 << 16 clears just the three state bits, so the base icon in the lower bits stays
  // and an old state cannot mix with the new one.
  icon &= ~(7 << 16);
  if (!library || cls == 0) return;
  reorginfo info;
  // The test has to be quiet. A loud one would tell the browser window, which restates the line
  // through this function, and so on without end. For icon 1661 and state 2 the result is 1661 +
  // 131072 = 132733; a failed test leaves the bits clear, as for state 0.
  if (testreorg(1, chan, slot, info, library, cls) == 0) icon |= reorgstate(info) << 16;
}

void addRangeToString(int32_t first, int32_t last, strxxx& text) {
  std::string run = text.empty() ? "" : " ";
  run += std::to_string(first);
  if (last != first) run += "-" + std::to_string(last);
  text.concat(run.c_str(), kCsetNative);
}

void accessMaskToString(int32_t mask, strxxx& text) {
  text.clear();
  // The mask is handled unsigned so that bit 31 can be tested like the others; a mask of -1 gives
  // "1-32".
  const uint32_t bits = static_cast<uint32_t>(mask);
  for (int32_t bit = 0; bit < 32;) {
    if (!(bits & (1u << bit))) {
      ++bit;
      continue;
    }
    const int32_t first = bit;
    while (bit < 32 && (bits & (1u << bit))) ++bit;
    // After the inner loop bit is one past the run, which is also the number of the run's last bit
    // counted from 1. For mask 0x17 the first run is bits 0 to 2 and calls with 1 and 3, the
    // second is bit 4 and calls with 5 and 5.
    addRangeToString(first + 1, bit, text);
  }
}

namespace {

// The fifteen columns: ten of text, five of integers.
void definecolumns(lsttype* list) {
  for (short c = 1; c <= 15; ++c) {
    finfotype t;
    t.type = c <= 10 ? kCharacter : kInteger;
    t.length = c <= 10 ? 255 : 0;
    list->addcol(c, t, nullptr);
  }
}

}  // namespace

void sDFB_buildSlotList(tqchan* chan, lsttype* list, uchar system) {
  if (!chan || !chan->dbase() || !list) return;
  if (list->colcnt() == 0) definecolumns(list);
  tqdbase* db = chan->dbase();
  readtrans rt;
  tqappfile* top = rootshell().topapp();
  for (int32_t slot = 0; db->nextslot(rt.tr, slot);) {
    // Both sides are brought to 0 or 1 first, since system may be any nonzero value.
    if ((db->slotIssystem(rt.tr, slot) ? 1 : 0) != (system ? 1 : 0)) continue;
    str255 name;
    int32_t counts[5] = {};
    uchar sys = 0, unique = 0;
    db->getslotinfo(rt.tr, slot, name, counts[0], counts[1], counts[2], counts[3], counts[4], sys, unique);
    tqappfile* lib = nullptr;
    int32_t cls = 0;
    findslotname(name, top, lib, cls);
    // state begins without a base icon, so after the call it holds nothing but the state bits,
    // which the next line shifts down to 0 to 3.
    int32_t state = 0;
    addReorgAndDataDictIcon(chan, slot, state, lib, cls);
    const int32_t overlay = reorgstateicon(static_cast<short>((state >> 16) & 7));
    const int32_t base = system ? kIconSystemSlot : kIconUserSlot;
    int32_t line = 0;
    if (list->insline(line) != 0) break;
    str255 icons;
    iconescape(base, icons);
    if (overlay) {
      str255 second;
      iconescape(overlay, second);
      icons.concat(second);
    }
    puttext(list, line, 1, icons);
    puttext(list, line, kSlotNameColumn, name);
    puttext(list, line, 3, lib ? lib->getinternalname() : str255());
    for (short i = 0; i < 5; ++i) puttext(list, line, static_cast<short>(4 + i), numbertext(counts[i]));
    str255 setting;
    fldval::getpreconst(unique ? 2 : 1, setting);
    puttext(list, line, kIdeUniqueColumn, setting);
    rdeftype* def = nullptr;
    // The definition belongs to this function and is deleted once its mask is read. Without one
    // the mask counts as 0 and the column stays empty.
    db->getslotffmt(rt.tr, slot, def);
    str255 mask;
    accessMaskToString(def ? def->accessmask : 0, mask);
    delete def;
    puttext(list, line, 10, mask);
    putlong(list, line, 11, base);
    putlong(list, line, 12, overlay);
    putlong(list, line, kIdeClassColumn, cls);
    putlong(list, line, kIdeLibraryColumn, slotlistlibraryid(lib));
    putlong(list, line, kIdeSlotColumn, slot);
  }
}

// Column 14 names the library by a number, never by its address: the
// number leads back to the library only while that library is open under
// the name it had.
namespace {

struct libentry {
  tqappfile* lib;
  std::string name;
};
// This lock guards the map and the counter together; both functions below hold it while they use
// either.
std::mutex gLibLock;
std::unordered_map<int32_t, libentry> gLibById;
int32_t gLastLibId = 0;

}  // namespace

int32_t slotlistlibraryid(tqappfile* lib) {
  if (!lib) return 0;
  const std::string name(lib->getinternalname().view());
  std::lock_guard<std::mutex> g(gLibLock);
  // A library that is open under the same name keeps its number, so two numbers can be compared to
  // see whether a line's library has changed. The name is compared too, because a new library may
  // come to lie at the address of a closed one.
  for (const auto& [id, e] : gLibById)
    if (e.lib == lib && e.name == name) return id;
  // Entries of libraries no longer open go as new ones come.
  for (auto it = gLibById.begin(); it != gLibById.end();)
    it = gIsOpenApp(it->second.lib) ? std::next(it) : gLibById.erase(it);
  if (++gLastLibId <= 0) gLastLibId = 1;
  gLibById[gLastLibId] = libentry{lib, name};
  return gLastLibId;
}

tqappfile* slotlistlibrary(int32_t id) {
  std::lock_guard<std::mutex> g(gLibLock);
  auto it = gLibById.find(id);
  // The library must be known to be open before its name is asked for, as the stored pointer may
  // outlive it.
  if (it == gLibById.end() || !gIsOpenApp(it->second.lib)) return nullptr;
  if (std::string(it->second.lib->getinternalname().view()) != it->second.name) return nullptr;
  return it->second.lib;
}
