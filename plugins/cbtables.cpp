// The eleven callback tables: their storage, their filling at start-up and
// the slots layers above fill with their own functions.

#include "plugins/cbtables.h"

#include <mutex>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "plugins/cbfill.h"
#include "plugins/compmanager.h"

namespace {

// Keeps the callback slot arrays and fills them. A group is resolved to its array and length in
// info(), which the accessors, setslotaddress and the replay in initCallbacks go through. A
// function put in by setslotaddress is written to its slot at once and also remembered.
// initCallbacks runs the built-in fillers first and replays the remembered entries after them, so
// an entry wins over a filler whichever came first. deleteCallbacks only drops the flag, so the
// next initCallbacks runs the whole sequence again over the old contents.
constexpr int32_t kResFilledTwice = 9504;

void* HWNDcallbacks[kHWNDslots];
void* GDIcallbacks[kGDIslots];
void* FVALcallbacks[kFVALslots];
void* QLISTcallbacks[kQLISTslots];
void* BMPcallbacks[kBMPslots];
void* ECOcallbacks[kECOslots];
void* CRBcallbacks[kCRBslots];
void* PRIcallbacks[kPRIslots];
void* QFILEcallbacks[kQFILEslots];
void* DAMcallbacks[kDAMslots];
void* JPIcallbacks[kJPIslots];

bool sInited = false;

struct tableinfo {
  void** slots;
  int count;
};

tableinfo info(cbgroup g) {
  switch (g) {
    case cbgroup::hwnd: return {HWNDcallbacks, kHWNDslots};
    case cbgroup::gdi: return {GDIcallbacks, kGDIslots};
    case cbgroup::fval: return {FVALcallbacks, kFVALslots};
    case cbgroup::qlist: return {QLISTcallbacks, kQLISTslots};
    case cbgroup::bmp: return {BMPcallbacks, kBMPslots};
    case cbgroup::eco: return {ECOcallbacks, kECOslots};
    case cbgroup::crb: return {CRBcallbacks, kCRBslots};
    case cbgroup::pri: return {PRIcallbacks, kPRIslots};
    case cbgroup::qfile: return {QFILEcallbacks, kQFILEslots};
    case cbgroup::dam: return {DAMcallbacks, kDAMslots};
    case cbgroup::jpi: return {JPIcallbacks, kJPIslots};
  }
  return {nullptr, 0};
}

// The slots layers above put in, kept to be put in again whenever the
// tables are filled.
struct installed {
  cbgroup group;
  int slot;
  void* fn;
};
std::mutex sInstalledMutex;
// Made on first use, so a setslot call that runs during static initialisation of another file
// finds the list ready. Callers hold sInstalledMutex.
std::vector<installed>& installs() {
  static auto* list = new std::vector<installed>;
  return *list;
}

}  // namespace

EXTcallbacks cbtable(cbgroup group) { return info(group).slots; }
int cbslots(cbgroup group) { return info(group).count; }
bool callbacksInited() { return sInited; }

void setslotaddress(cbgroup group, int slot, void* fn) {
  const tableinfo t = info(group);
  // A group outside the enum gets a count of 0 from info(), so this test refuses every slot of it
  // before the null array is touched.
  if (slot < 0 || slot >= t.count) return;
  std::lock_guard lock(sInstalledMutex);
  installs().push_back({group, slot, fn});
  t.slots[slot] = fn;
}

void initCallbacks() {
  if (sInited) {
    str255 line;
    rstr(kResFilledTwice, line);
    EXTCompManager::addTraceStr(std::string(line.view()).c_str(), nullptr);
    return;
  }
  initHWNDcallbacks(HWNDcallbacks);
  initGDIcallbacks(GDIcallbacks);
  initFVALcallbacks(FVALcallbacks);
  initQLISTcallbacks(QLISTcallbacks);
  initBMPcallbacks(BMPcallbacks);
  initECOcallbacks(ECOcallbacks);
  initCRBcallbacks(CRBcallbacks);
  initPRIcallbacks(PRIcallbacks);
  initFILEcallbacks(QFILEcallbacks);
  initDAMcallbacks(DAMcallbacks);
  initJPIcallbacks(JPIcallbacks);
  {
    std::lock_guard lock(sInstalledMutex);
    // Replayed in the order of installation: of two entries for one slot the later one stays, as
    // it did when they were first written.
    for (const installed& at : installs()) info(at.group).slots[at.slot] = at.fn;
  }
  sInited = true;
}

void deleteCallbacks() { sInited = false; }
