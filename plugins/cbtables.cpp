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

constexpr int32_t kResFilledTwice = 9504;

void* sHWND[kHWNDslots];
void* sGDI[kGDIslots];
void* sFVAL[kFVALslots];
void* sQLIST[kQLISTslots];
void* sBMP[kBMPslots];
void* sECO[kECOslots];
void* sCRB[kCRBslots];
void* sPRI[kPRIslots];
void* sQFILE[kQFILEslots];
void* sDAM[kDAMslots];
void* sJPI[kJPIslots];

bool sInited = false;

struct tableinfo {
  void** slots;
  int count;
};

tableinfo info(cbgroup g) {
  switch (g) {
    case cbgroup::hwnd: return {sHWND, kHWNDslots};
    case cbgroup::gdi: return {sGDI, kGDIslots};
    case cbgroup::fval: return {sFVAL, kFVALslots};
    case cbgroup::qlist: return {sQLIST, kQLISTslots};
    case cbgroup::bmp: return {sBMP, kBMPslots};
    case cbgroup::eco: return {sECO, kECOslots};
    case cbgroup::crb: return {sCRB, kCRBslots};
    case cbgroup::pri: return {sPRI, kPRIslots};
    case cbgroup::qfile: return {sQFILE, kQFILEslots};
    case cbgroup::dam: return {sDAM, kDAMslots};
    case cbgroup::jpi: return {sJPI, kJPIslots};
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
  initHWNDcallbacks(sHWND);
  initGDIcallbacks(sGDI);
  initFVALcallbacks(sFVAL);
  initQLISTcallbacks(sQLIST);
  initBMPcallbacks(sBMP);
  initECOcallbacks(sECO);
  initCRBcallbacks(sCRB);
  initPRIcallbacks(sPRI);
  initFILEcallbacks(sQFILE);
  initDAMcallbacks(sDAM);
  initJPIcallbacks(sJPI);
  {
    std::lock_guard lock(sInstalledMutex);
    for (const installed& at : installs()) info(at.group).slots[at.slot] = at.fn;
  }
  sInited = true;
}

void deleteCallbacks() { sInited = false; }
