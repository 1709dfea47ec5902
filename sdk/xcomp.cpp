// The plug-in's start-up and shut-down exports, the set-up of every call,
// the default message handler, the release of the plug-in's records, and
// the first call's standard fonts and number characters.

#include "sdk/xcomp.h"

#include <cstring>
#include <string>

// Keeps the plug-in's library record and the callback tables of the current call, and reaches the
// program through slots of those tables. Start-up fills the record; after that ECOsetupCallbacks
// has to run ahead of other work in a call, because the default handler, the release of records
// and the font constructor read the tables it stores in globals. Its first run with call data also
// builds the standard fonts and reads the number characters. Where a needed table or slot is
// missing, the function falls back to a default result.
HINSTANCEstruct hInstLibRef;
HINSTANCEstruct* gInstLib = nullptr;
HWNDstruct* gCompHwnd = nullptr;
EXTcallbacks gHWNDcallbacks = nullptr, gGDIcallbacks = nullptr, gFVALcallbacks = nullptr,
             gQLISTcallbacks = nullptr, gBMPcallbacks = nullptr, gECOcallbacks = nullptr, gCRBcallbacks = nullptr,
             gPRIcallbacks = nullptr, gQFILEcallbacks = nullptr, gDAMcallbacks = nullptr, gJPIcallbacks = nullptr;
uint8_t gREZInited = 0;
uint8_t gGDIInited = 0;

qfnt fntNone, fntChicago, fntSystem, fntGen, fntList, fntSlist, fntFix, fntAdhoc, fntButt, fntEdit, fntLabel,
    fntPromptRS, fntFindRep, fntFmtList, fntSmallFnt, fnt6Gen, fnt6Mon, fntMenubar, fntStatusBar, fntPush, fntPalette,
    fntAutoPush, fntAutoWin, fntAutoRep, fntAutoRepHead;

namespace {

// The program's localisation items the first call reads.
constexpr int16_t kItemDecimalPoint = 3;
constexpr int16_t kItemThousands = 4;
constexpr int16_t kItemSeparator = 6;
// A calculation of one token: 45, then the item number, high byte first.
constexpr uint8_t kTokenLocalisation = 45;
constexpr int32_t kCalculation = 34;
constexpr int16_t kNoSubtype = 255;

// Classic font numbers of the standard fonts.
constexpr int16_t kSystemFont = 0;
constexpr int16_t kNewYork = 2;
constexpr int16_t kGeneva = 3;
constexpr int16_t kMonaco = 4;
constexpr uint8_t kThemeFont = 1;

// The stem of the bundle's module: the folder's name up to its first ".".
void executablepath(const char* folder, char* out, size_t capacity) {
  // The path is built from the folder's text alone, without a look at the disk: "/opt/Foo.bundle/"
  // loses its trailing slash, gives the stem "Foo" and so "/opt/Foo.bundle/Foo.so". A null or
  // empty folder leaves out empty, and a longer result is cut to capacity - 1 characters.
  out[0] = 0;
  if (!folder || !*folder) return;
  std::string path(folder);
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  const size_t slash = path.rfind('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  const std::string exe = path + "/" + name + ".so";
  std::strncpy(out, exe.c_str(), capacity - 1);
  out[capacity - 1] = 0;
}

int32_t initialise(EXTbundleRef* bundle, uint8_t dam) {
  // 1 to 3.
  gInstLib = nullptr;
  ECOinitCriticalSection();
  gInstLib = &hInstLibRef;
  // A record smaller than this build's EXTbundleRef counts as no bundle, and the folder and
  // executable below then end up empty. The pointer is stored, not the contents, so the record has
  // to outlive its use through hInstLibRef.
  hInstLibRef.bundle = bundle && bundle->size >= sizeof(EXTbundleRef) ? bundle : nullptr;
  hInstLibRef.isDAM = dam;
  // 4. The module's path stands for the platform's file reference.
  const char* folder = hInstLibRef.bundle ? hInstLibRef.bundle->folder : nullptr;
  // strncpy fills the rest of its range with zeros, so a second start leaves no tail of a longer
  // earlier path. The last byte is not written here and stays 0 from the record's initialiser.
  std::strncpy(hInstLibRef.folder, folder ? folder : "", kExecPathMax - 1);
  executablepath(folder, hInstLibRef.executable, kExecPathMax);
  // 5.
  hInstLibRef.resourceRef = 0;
  hInstLibRef.resourceCount = 0;
  hInstLibRef.reserved = 0;
  return 0;
}

// Copies the table pointers, not their contents, and replaces all eleven even where the new one is
// null; ECOslot then answers null for that table.
void copytables(EXTCompInfo* eci) {
  gHWNDcallbacks = eci->hwnd;
  gGDIcallbacks = eci->gdi;
  gFVALcallbacks = eci->fval;
  gQLISTcallbacks = eci->qlist;
  gBMPcallbacks = eci->bmp;
  gECOcallbacks = eci->eco;
  gCRBcallbacks = eci->crb;
  gPRIcallbacks = eci->pri;
  gQFILEcallbacks = eci->qfile;
  gDAMcallbacks = eci->dam;
  gJPIcallbacks = eci->jpi;
}

void firstcall(EXTCompInfo* eci) {
  initGDI();
  // Set before the localisation items are read, so they are tried once: an item that cannot be
  // read or is empty leaves its character at the value it had, and later calls do not ask again.
  gGDIInited = 1;
  const struct {
    int16_t item;
    uint8_t* target;
  } items[] = {{kItemDecimalPoint, &gEXTdpch}, {kItemThousands, &gEXTcoch}, {kItemSeparator, &gEXTsepch}};
  for (const auto& it : items) {
    str255 text;
    if (ECOreadLocalisationItem(eci, it.item, text) && text.len() > 0) *it.target = text[1];
  }
}

}  // namespace

// ---------------------------------------------------------------- exports

ZEMRA_EXPORT int32_t __ExtInitialize(EXTbundleRef* bundle) { return initialise(bundle, 0); }
ZEMRA_EXPORT int32_t __ExtDAMInitialize(EXTbundleRef* bundle) { return initialise(bundle, 1); }
// Drops the pointer only; hInstLibRef keeps its contents until the next start-up fills it again.
ZEMRA_EXPORT void __ExtTerminate() { gInstLib = nullptr; }

// ---------------------------------------------------------------- every call

void ECOsetupCallbacks(HWNDstruct* window, EXTCompInfo* eci, HINSTANCEstruct* inst) {
  // A null window or library keeps what an earlier call stored.
  if (window) gCompHwnd = window;
  if (inst) gInstLib = inst;
  ECOinitCriticalSection();
  if (!gREZInited && hasThreadSafeResources(gInstLib)) {
    threadCritical region;
    if (eci && eci->program) loadDAMThreadSafeResources(gInstLib);
    gREZInited = 1;
  }
  if (!eci) return;
  // The tables must be in place before firstcall, whose font constructor and localisation reads go
  // through them. In the other order the fonts would stay zero, and with gGDIInited set they would
  // not be built again.
  copytables(eci);
  if (!gGDIInited) firstcall(eci);
}

intptr_t WNDdefWindowProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                          EXTCompInfo* eci) {
  // Messages below kCompMsgFirst are passed on to the program's own default procedure; those from
  // it upwards are answered here, with 0 for the ones not listed.
  if (message < kCompMsgFirst) {
    auto proc = ECOslot<extslot::DefWindowProc>(gHWNDcallbacks, kHwndDefWindowProc);
    return proc ? proc(window, message, wParam, lParam, eci) : 0;
  }
  switch (message) {
    case kCompUnload:
      gStrFreeMem();
      if (gInstLib) freeThreadSafeResourceTable(gInstLib);
      return 1;
    case kCompFreeRecords:
      if (eci) ECOmemoryDeletion(eci);
      return 1;
    case kCompLoadFlags:
      return 1;
    case kCompCanFocus:
    case kCompCanClick:
      // The caller's wParam goes back unchanged as the answer.
      return static_cast<intptr_t>(wParam);
    default:
      return 0;
  }
}

void ECOmemoryDeletion(EXTCompInfo* eci) {
  // link is the address of the pointer that leads to the current record, so the head of the chain
  // needs no special case. With A and C from the program and B made by the library, A is stepped
  // over, B is taken out by writing C into A's next, and link stays there so that C is examined
  // next.
  tag_EXTParamInfo** link = &eci->parms;
  auto destruct = ECOslot<extslot::FvalDestruct>(gFVALcallbacks, kFvalDestruct);
  while (tag_EXTParamInfo* p = *link) {
    if (!(p->flags & kParmLibraryMade)) {
      link = &p->next;
      continue;
    }
    if (p->value && destruct) destruct(p->value);
    p->value = nullptr;
    *link = p->next;
    ECOfree(p);
  }
}

bool needsThreadSafeResources(HINSTANCEstruct*) { return false; }
bool hasThreadSafeResources(HINSTANCEstruct*) { return false; }
void loadThreadSafeResourceTable(HINSTANCEstruct*) {}
void loadDAMThreadSafeResources(HINSTANCEstruct*) {}
void freeThreadSafeResourceTable(HINSTANCEstruct*) {}

// ---------------------------------------------------------------- the first call

qfnt::qfnt(int16_t s, int16_t f, int16_t st, uint8_t theme) {
  // Without the GDI slot the members keep their default zeros, so a font made before the first
  // set-up is an empty one.
  if (auto fill = ECOslot<extslot::Qfnt>(gGDIcallbacks, kGdiQfnt)) fill(this, s, f, st, theme);
}

void initGDI() {
  fntChicago = qfnt(12, kSystemFont, 0, kThemeFont);
  // These are copies of the whole record, so a later change to one leaves the others alone.
  // fntNone is not assigned in this function and stays empty.
  fntSystem = fntMenubar = fntAutoPush = fntChicago;
  fntGen = qfnt(9, kGeneva, 0, kThemeFont);
  fntStatusBar = fntAutoWin = fntAutoRep = fntGen;
  fntList = qfnt(10, kGeneva, 0, kThemeFont);
  fntSlist = qfnt(9, kGeneva, 0, kThemeFont);
  fntFix = qfnt(9, kMonaco, 0, kThemeFont);
  fntAdhoc = qfnt(10, kGeneva, 0, kThemeFont);
  fntButt = qfnt(10, kGeneva, 0, kThemeFont);
  fntEdit = qfnt(9, kGeneva, 0, kThemeFont);
  fntLabel = qfnt(9, kGeneva, 0, kThemeFont);
  fntPromptRS = qfnt(12, kSystemFont, 0, kThemeFont);
  fntFindRep = qfnt(12, kSystemFont, 0, kThemeFont);
  fntFmtList = qfnt(12, kSystemFont, 0, kThemeFont);
  fntSmallFnt = qfnt(9, kGeneva, 0, kThemeFont);
  fnt6Gen = qfnt(6, kGeneva, 0, kThemeFont);
  fnt6Mon = qfnt(6, kMonaco, 0, kThemeFont);
  fntPush = qfnt(10, kGeneva, 0, kThemeFont);
  fntPalette = qfnt(14, kNewYork, 0, kThemeFont);
  fntAutoRepHead = qfnt(12, kGeneva, 0, kThemeFont);
}

bool ECOreadLocalisationItem(EXTCompInfo* eci, int16_t item, strxxx& text) {
  auto construct = ECOslot<extslot::FvalConstruct>(gFVALcallbacks, kFvalConstruct);
  auto destruct = ECOslot<extslot::FvalDestruct>(gFVALcallbacks, kFvalDestruct);
  auto setbinary = ECOslot<extslot::FvalSetBinary>(gFVALcallbacks, kFvalSetBinary);
  auto eval = ECOslot<extslot::FvalEvalCalculation>(gFVALcallbacks, kFvalEvalCalculation);
  auto isempty = ECOslot<extslot::FvalTest>(gFVALcallbacks, kFvalIsEmpty);
  auto getchar = ECOslot<extslot::FvalGetChar1>(gFVALcallbacks, kFvalGetChar1);
  // All six slots are checked before anything is constructed, so this return has nothing to
  // release.
  if (!construct || !destruct || !setbinary || !eval || !isempty || !getchar) return false;
  fldval* calc = construct();
  // Item 3 becomes the bytes 45, 0, 3.
  uint8_t tokens[3] = {kTokenLocalisation, static_cast<uint8_t>(uint16_t(item) >> 8),
                       static_cast<uint8_t>(item & 0xff)};
  setbinary(calc, kCalculation, tokens, sizeof tokens, kNoSubtype);
  // The answer is the program's own value (a reference): not freed here.
  fldval* answer = eval(calc, eci ? eci->calling : nullptr, 0, nullptr);
  bool ok = false;
  if (answer && !isempty(answer)) {
    getchar(answer, text, 0);
    ok = true;
  }
  // Reached for an empty answer too, so the calculation made above is released either way.
  destruct(calc);
  return ok;
}
