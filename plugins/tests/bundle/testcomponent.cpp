// A tiny component library for the plug-in host's tests, built with the
// component SDK in several variants (TC_VARIANT): it answers the start-up
// messages its own way and writes every message it gets as a line to the
// file named by ZEMRA_TESTCOMP_LOG. Variant 5 is built without the SDK and
// without a start-up export, as a bundle that lacks one. Variants 7 and 8
// misbehave: 7 answers a component count no library can have, 8 describes
// its one component with declaration lists of the wrong shape (texts where
// numbers belong, results that are no lists, an id given twice) and a name
// with a zero byte inside. Variant 9 converts the picture format TESTFMT
// (the four bytes TFMT, then a picture in the program's form) through the
// program's pixmaps, and names its component store group. Variant 10 registers an output device of its own.
// Variant 1 answers the library call (0x330000): the sum of its numbers,
// with parameter 2 doubled and handed back as changed.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#if TC_VARIANT == 5
#define ZEMRA_COMPONENT_SIDE 1
#include "sdk/extcomp.h"
#define ZEMRA_EXPORT extern "C" __attribute__((visibility("default")))
#else
#include "sdk/zemrasdk.h"
#endif

#if TC_VARIANT == 1
#define TC_NAME "alpha"
#define TC_PREFIX "alp"
#define TC_VERSION 0x20003
#define TC_COUNT 2
#define TC_FLAGS 1
#define TC_CANRUN 0
#elif TC_VARIANT == 2
#define TC_NAME "beta"
#define TC_PREFIX ""
#define TC_VERSION 0
#define TC_COUNT 1
#define TC_FLAGS 0x10  // hidden
#define TC_CANRUN 0
#elif TC_VARIANT == 3
#define TC_NAME "refuser"
#define TC_PREFIX ""
#define TC_VERSION 0
#define TC_COUNT 1
#define TC_FLAGS 1
#define TC_CANRUN 5
#elif TC_VARIANT == 4
#define TC_NAME "empty"
#define TC_PREFIX ""
#define TC_VERSION 0
#define TC_COUNT 0
#define TC_FLAGS 1
#define TC_CANRUN 0
#elif TC_VARIANT == 5
#define TC_NAME "gamma"
#elif TC_VARIANT == 6
#define TC_NAME "delta"
#define TC_PREFIX ""
#define TC_VERSION 0x10002
#define TC_COUNT 3
#define TC_FLAGS 1
#define TC_CANRUN 0
#elif TC_VARIANT == 7
#define TC_NAME "liar"
#define TC_PREFIX ""
#define TC_VERSION 0
#define TC_COUNT 100000
#define TC_FLAGS 1
#define TC_CANRUN 0
#elif TC_VARIANT == 8
#define TC_NAME "garbled"
#define TC_PREFIX ""
#define TC_VERSION 0
#define TC_COUNT 1
#define TC_FLAGS 1
#define TC_CANRUN 0
#elif TC_VARIANT == 9
#define TC_NAME "pictfmt"
#define TC_PREFIX ""
#define TC_VERSION 0
#define TC_COUNT 0
#define TC_FLAGS (1 | kExtLibCountsEmpty)
#define TC_CANRUN 0
#elif TC_VARIANT == 10
#define TC_NAME "printdev"
#define TC_PREFIX ""
#define TC_VERSION 0
#define TC_COUNT 0
#define TC_FLAGS (1 | kExtLibCountsEmpty)
#define TC_CANRUN 0
#elif TC_VARIANT == 11
// A bundle of libraries with a handler icon whose every library answers
// the bundle's own name and handle again.
#define TC_NAME "iconbundle"
#define TC_PREFIX ""
#define TC_VERSION 0
#define TC_COUNT 1
#define TC_FLAGS (1 | kExtLibBundleOfLibs)
#define TC_CANRUN 0
#define TC_HANDLER_ICON 0x7e57
#endif

namespace {

void note(const char* what, unsigned long n) {
  const char* file = std::getenv("ZEMRA_TESTCOMP_LOG");
  if (!file) return;
  if (FILE* f = std::fopen(file, "a")) {
    std::fprintf(f, "%s %s %lx\n", TC_NAME, what, n);
    std::fclose(f);
  }
}

#if TC_VARIANT != 5
// A text result of the library's own.
void givetext(EXTCompInfo* info, const char* text) {
  EXTfldval value;
  value.setChar(str255(text), 0);
  ECOaddParam(info, &value, 0, 0, 0, 1);
}

#if TC_VARIANT == 8
// A list of columns of the types given ("c" text, "n" number).
void declare(EXTqlist& list, const char* columns) {
  for (const char* c = columns; *c; ++c) list.addCol(*c == 'c' ? 21 : 26, 0, *c == 'c' ? 255 : 0, nullptr);
}

// A row of texts; "#" stands for a value that is a number.
void textrow(EXTqlist& list, std::initializer_list<const char*> cells) {
  const int32_t row = list.insertRow(0, nullptr, 0);
  int16_t col = 0;
  for (const char* c : cells) {
    EXTfldval cell;
    if (!list.getColValRef(row, ++col, cell, true)) continue;
    if (c[0] == '#')
      cell.setLong(std::atoi(c + 1));
    else
      cell.setChar(str255(c), 0);
  }
}

// The declarations of the one component, each of a wrong shape.
intptr_t garbled(uint32_t message, EXTCompInfo* info) {
  switch (message) {
    case kCompComponentInfo: {
      givetext(info, "Widget");
      info->compid = 7;
      return kExtKindField;
    }
    case kCompProperties: {
      // Texts for ids and types, an empty name, and id 3 twice.
      EXTqlist list(kListStandard);
      declare(list, "cccnnnn");
      textrow(list, {"one", "$first:a property", "notatype"});
      textrow(list, {"#3", "", "#26"});
      textrow(list, {"#3", "$third", "#26", "#0", "#0", "#99999", "#-5"});
      // The value takes the list the wrapper made.
      EXTfldval value;
      value.setList(&list, 1);
      ECOaddParam(info, &value);
      return 1;
    }
    case kCompEvents: {
      // A number where the list belongs.
      EXTfldval value;
      value.setLong(42);
      ECOaddParam(info, &value);
      return 1;
    }
    case kCompMethods: {
      // The parameter column holds a number, not a list.
      EXTqlist list(kListStandard);
      declare(list, "ncnnnn");
      textrow(list, {"#5", "$go", "#26", "#0", "#0", "#77"});
      // The value takes the list the wrapper made.
      EXTfldval value;
      value.setList(&list, 1);
      ECOaddParam(info, &value);
      return 1;
    }
    case kCompConstants: return 1;  // answered with no record at all
    default: return -1;
  }
}
#endif

#if TC_VARIANT == 9
constexpr uint8_t kMark[4] = {'T', 'F', 'M', 'T'};

// The bytes of parameter 1.
int32_t picturebytes(EXTCompInfo* info, uint8_t* buffer, int32_t capacity) {
  tag_EXTParamInfo* p = ECOfindParamNum(info, 1);
  if (!p || !p->value) return 0;
  EXTfldval v(p->value);
  int32_t n = 0;
  v.getBinary(capacity, buffer, n);
  return n;
}

void giveresult(EXTCompInfo* info, uint8_t* bytes, int32_t n) {
  EXTfldval value;
  value.setBinary(kExtTypePicture, bytes, n, 0);
  ECOaddParam(info, &value, 0, 0, 0, kParmResult);
}

intptr_t pictures(uint32_t message, intptr_t lParam, EXTCompInfo* info) {
  static uint8_t buffer[1 << 16];
  switch (message) {
    case kCompPictFormat: givetext(info, "TESTFMT"); return 1;
    case kCompStoreGroup: givetext(info, "Test pictures"); return 1;
    case kCompPictFormatName: {
      EXTfldval value;
      value.setChar(str255("Test pictures"), 0);
      ECOaddParam(info, &value, 0, 0, 0, kParmResult);
      return 1;
    }
    case kCompIsPictFormat: {
      const int32_t n = picturebytes(info, buffer, sizeof buffer);
      return n > 4 && std::memcmp(buffer, kMark, 4) == 0 ? 1 : 0;
    }
    case kCompPictToShared: {
      const int32_t n = picturebytes(info, buffer, sizeof buffer);
      if (n <= 4 || std::memcmp(buffer, kMark, 4) != 0) return 0;
      giveresult(info, buffer + 4, n - 4);
      return 1;
    }
    case kCompPictToBitmap: {
      const int32_t n = picturebytes(info, buffer, sizeof buffer);
      if (n <= 4 || std::memcmp(buffer, kMark, 4) != 0) return 0;
      return reinterpret_cast<intptr_t>(GDIHPIXMAPfromSharedPicture(buffer + 4, n - 4));
    }
    case kCompBitmapToPict: {
      EXTfldval shared;
      if (!GDIpixmapToColorShared(reinterpret_cast<HPIXMAPstruct*>(lParam), shared, 1)) return 0;
      int32_t n = 0;
      shared.getBinary(static_cast<int32_t>(sizeof buffer - 4), buffer + 4, n);
      std::memcpy(buffer, kMark, 4);
      giveresult(info, buffer, n + 4);
      return 1;
    }
    default: return -1;
  }
}
#endif

#if TC_VARIANT == 10
// An output device: message kTestRegister registers one (wParam: its kind,
// lParam: the number asked for, 0 for any) and answers the number given or
// the error negated; kTestFailOpen makes its opening fail with the device's own code 5 (or
// not, wParam 0); kTestOwnSetup makes its job setup ask for the program's. The device writes each message it gets to the log and
// hands it back to the program, except that it runs a job setup of its own
// (confirmed), names its own error texts and writes the text pages it gets
// to the log. It keeps parameters 1 to 3 as texts of its own, stored in
// columns 1 to 3 of its line of a destination's list of stored parameters
// (as far as the list has columns; a list with none gets them); kTestForget
// drops the ones it holds.
// kTestContext gives it a drawing context (wParam): it hands the context to
// the program as each job opens its device, and draws each page it is
// given through the program's drawing of the page into it.
constexpr uint32_t kTestRegister = 0x7E0100, kTestFailOpen = 0x7E0102, kTestOwnSetup = 0x7E0103,
                   kTestForget = 0x7E0104, kTestContext = 0x7E0105, kTestIcon = 0x7E0106;
uintptr_t gContext = 0;
// The icon of the devices it registers next (kTestIcon, wParam): none (0),
// a bitmap the program makes for it (1) or an address of its own (2); the
// answer is the icon.
void* gIcon = nullptr;
int gNotABitmap = 0;
constexpr uint32_t kOwnOpenError = kPriDevOwnCode1 | 5;
constexpr uint32_t kUnknownParm = kPriDevOwnCode1 | 6;
constexpr int16_t kParmCount = 3;
str255 gParms[kParmCount];
bool knownparm(uintptr_t n) { return n >= 1 && n <= kParmCount; }
void readparm(uintptr_t n, const EXTfldval& value) { value.getChar(gParms[n - 1]); }
void giveparm(uintptr_t n, EXTfldval& value) { value.setChar(gParms[n - 1]); }
// The stored parameters of the device's line of the list in value (p1 of
// the load and save messages): read into the device's, or written from them.
void storedparms(uintptr_t value, bool save) {
  EXTqlist* list = EXTfldval(reinterpret_cast<fldval*>(value)).getList(0);
  if (!list) return;
  const int32_t row = list->getCurRow();
  if (save && list->colCnt() == 0) {
    // A list with no columns holds nothing yet: it gets the text columns,
    // and its lines again up to the device's.
    for (int16_t col = 0; col < kParmCount; ++col) list->addCol(kExtTypeCharacter, 0, 255, nullptr);
    while (list->rowCnt() < row) list->insertRow();
    list->setCurRow(row);
  }
  for (int16_t col = 1; col <= kParmCount && col <= list->colCnt(); ++col) {
    EXTfldval cell;
    const auto n = static_cast<uintptr_t>(col);
    if (save) {
      giveparm(n, cell);
      list->putColVal(row, col, cell);
    } else {
      list->getColVal(row, col, cell);
      readparm(n, cell);
    }
  }
  delete list;
}
bool gFailOpen = false;
// Whether the job setup is the program's own dialog, asked for from the
// device's answer (wParam of kTestOwnSetup: 1), rather than confirmed.
bool gProgramsSetup = false;

uint32_t device(void* job, void* dev, uintptr_t, uint32_t message, uintptr_t p1, uintptr_t p2, uintptr_t p3) {
  note("device", message);
  switch (message) {
    case kPriDevOpen:
      if (gFailOpen) return kOwnOpenError;
      if (gContext) note("context", PRIdefOutputProc(job, dev, kPriDevSetContext, gContext, 0, 0));
      break;
    case kPriDevAddPage:
      if (gContext) return PRIdefOutputProc(job, dev, kPriDevDrawPage, p1, 0, 0);
      break;
    case kPriDevJobSetup:
      if (gProgramsSetup) {
        auto dialog = reinterpret_cast<extslot::PriJobSetupDialog>(gPRIcallbacks[kPriOpenJobSetupDialog]);
        return dialog ? dialog(reinterpret_cast<void*>(p1), reinterpret_cast<uint8_t*>(p3)) : kPriDevOwnCode1;
      }
      if (p3) *reinterpret_cast<uint8_t*>(p3) = 1;
      return 0;
    case kPriDevTextPage: {
      // The page's text, its line ends shown as "|".
      uint8_t text[512];
      int32_t n = 0;
      EXTfldval(reinterpret_cast<fldval*>(p2)).getChar(static_cast<int32_t>(sizeof text - 1), text, n);
      for (int32_t i = 0; i < n; ++i)
        if (text[i] == '\n' || text[i] == '\r') text[i] = '|';
      text[n] = 0;
      if (FILE* f = std::getenv("ZEMRA_TESTCOMP_LOG") ? std::fopen(std::getenv("ZEMRA_TESTCOMP_LOG"), "a") : nullptr) {
        std::fprintf(f, "%s page %s\n", TC_NAME, reinterpret_cast<const char*>(text));
        std::fclose(f);
      }
      return 0;
    }
    case kPriDevGetParm: {
      if (!knownparm(p1)) return kUnknownParm;
      EXTfldval out(reinterpret_cast<fldval*>(p2));
      giveparm(p1, out);
      return 0;
    }
    case kPriDevSetParm: {
      if (!knownparm(p1)) return kUnknownParm;
      readparm(p1, EXTfldval(reinterpret_cast<fldval*>(p2)));
      return 0;
    }
    case kPriDevLoadParms:
    case kPriDevSaveParms:
      storedparms(p1, message == kPriDevSaveParms);
      return 0;
    case kPriDevErrorText: {
      char text[32];
      std::snprintf(text, sizeof text, "test device code %lu", static_cast<unsigned long>(p1));
      if (p2) reinterpret_cast<strxxx*>(p2)->assign(str255(text));
      return 0;
    }
    default:
      break;
  }
  return PRIdefOutputProc(job, dev, message, p1, p2, p3);
}

intptr_t printdevice(uint32_t message, uintptr_t wParam, intptr_t lParam) {
  switch (message) {
    case kTestRegister: {
      PRIdeviceInfo info;
      info.mDevice = static_cast<int32_t>(lParam);
      info.mName = str31("Test device");
      info.mValue1 = 41;
      info.mValue2 = 42;
      info.mFlags = PRIdeviceInfo::kCharDevice | PRIdeviceInfo::kPaged | PRIdeviceInfo::kAcceptsText;
      info.mFlags2 = PRIdeviceInfo::kAvailable;
      info.mIcon = gIcon;
      const uint32_t err = PRIregisterOutput(info, static_cast<int32_t>(wParam), &device);
      return err ? -static_cast<intptr_t>(err) : info.mDevice;
    }
    case kTestFailOpen: gFailOpen = wParam != 0; return 0;
    case kTestOwnSetup: gProgramsSetup = wParam != 0; return 0;
    case kTestForget:
      for (str255& text : gParms) text = str255();
      return 0;
    case kTestContext: gContext = wParam; return 0;
    case kTestIcon: {
      auto make = reinterpret_cast<extslot::CreateBitmap>(gGDIcallbacks[kGdiCreateBitmap]);
      gIcon = wParam == 1 && make ? static_cast<void*>(make(16, 16, 32, nullptr))
              : wParam == 2       ? static_cast<void*>(&gNotABitmap)
                                  : nullptr;
      return reinterpret_cast<intptr_t>(gIcon);
    }
    default: return -1;
  }
}
#endif

#if TC_VARIANT == 1
constexpr uint32_t kLibraryCall = 0x330000;
intptr_t librarycall(EXTCompInfo* info) {
  int32_t sum = 0;
  for (tag_EXTParamInfo* p = info->parms; p; p = p->next)
    if (p->number >= 1 && p->value) sum += EXTfldval(p->value).getLong();
  if (tag_EXTParamInfo* second = ECOfindParamNum(info, 2); second && second->value) {
    EXTfldval doubled(second->value);
    doubled.setLong(2 * doubled.getLong());
    ECOsetParameterChanged(info, 2);
  }
  EXTfldval result;
  result.setLong(sum);
  ECOaddParam(info, &result, 0, 0, 0, kParmResult);
  return 1;
}
#endif

#if TC_VARIANT != 5
// Procedures and procedure objects a test hands to the program's window
// and drawing slots, which take them only from a loaded bundle's code. The
// entry gives their addresses for message kTestProcedures (wParam: which),
// so that the bundle still exports nothing but its entry; each counts its
// calls, given for which 0.
constexpr uint32_t kTestProcedures = 0x7E0000;
// which: gives back the object of lParam that 6 made.
constexpr uintptr_t kDropObject = 99;
int gCalls = 0;
struct procobject final {
  virtual uint32_t WndProc(HWNDstruct*, unsigned, unsigned long, unsigned long, unsigned long) {
    ++gCalls;
    return 0;
  }
};
procobject gProcObject;
void timerproc(HWNDstruct*, unsigned, unsigned, unsigned long) { ++gCalls; }
unsigned char eachchild(HWNDstruct*, unsigned long) {
  ++gCalls;
  return 1;
}
unsigned char maysetcursor() {
  ++gCalls;
  return 0;
}
void optionclick(HDCstruct*, int32_t, int32_t, uint8_t*, int16_t) { ++gCalls; }
intptr_t procedure(uintptr_t which) {
  switch (which) {
    case 0: return gCalls;
    case 1: return reinterpret_cast<intptr_t>(&timerproc);
    case 2: return reinterpret_cast<intptr_t>(&eachchild);
    case 3: return reinterpret_cast<intptr_t>(&maysetcursor);
    case 4: return reinterpret_cast<intptr_t>(&optionclick);
    case 5: return reinterpret_cast<intptr_t>(&gProcObject);
    case 6: return reinterpret_cast<intptr_t>(new procobject);
    default: return 0;
  }
}
// Gives back an object procedure(6) made.
intptr_t dropobject(intptr_t object) {
  delete reinterpret_cast<procobject*>(object);
  return 1;
}
#endif

intptr_t entry(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam, EXTCompInfo* info) {
  if (message == kTestProcedures) return wParam == kDropObject ? dropobject(lParam) : procedure(wParam);
  ECOsetupCallbacks(window, info);
  // The start-up export ran before the first message of each load.
  static const HINSTANCEstruct* initialised = nullptr;
  // "init 1" when it was started as a database access module.
  if (message == kCompCanRun)
    note(gInstLib && gInstLib != initialised ? "init" : "noinit", gInstLib ? gInstLib->isDAM : 0);
  if (message == kCompCanRun) initialised = gInstLib;
  note("message", message);
  switch (message) {
    case kCompCanRun: {
      // The refusing variant answers ZEMRA_TESTCOMP_REFUSAL when it is set.
      const char* refusal = TC_CANRUN ? std::getenv("ZEMRA_TESTCOMP_REFUSAL") : nullptr;
      return refusal ? std::atoi(refusal) : TC_CANRUN;
    }
    case kCompLoadFlags: return TC_FLAGS;
    case kCompVersion: return TC_VERSION;
    case kCompLibraryInfo:
      info->libhandle = 0x5150;
#if TC_VARIANT == 8
      {
        // The name runs on past a zero byte.
        static const char named[] = "garbled\0and more";
        EXTfldval value;
        value.setChar(str255(static_cast<int32_t>(sizeof named - 1), named), 0);
        ECOaddParam(info, &value, 0, 0, 0, 1);
      }
#else
      givetext(info, TC_NAME);
#endif
      return TC_COUNT;
    case kCompConstPrefix:
      if (*TC_PREFIX) givetext(info, TC_PREFIX);
      return 0;
#ifdef TC_HANDLER_ICON
    case kCompHandlerIcon: return TC_HANDLER_ICON;
#endif
    case kCompUnload:
      initialised = nullptr;
      return WNDdefWindowProc(window, message, wParam, lParam, info);
    default:
#if TC_VARIANT == 1
      if (message == kLibraryCall) return librarycall(info);
#endif
#if TC_VARIANT == 8
      if (const intptr_t answer = garbled(message, info); answer >= 0) return answer;
#endif
#if TC_VARIANT == 9
      if (const intptr_t answer = pictures(message, lParam, info); answer >= 0) return answer;
#endif
#if TC_VARIANT == 10
      if (const intptr_t answer = printdevice(message, wParam, lParam); answer != -1) return answer;
#endif
      return WNDdefWindowProc(window, message, wParam, lParam, info);
  }
}
#else
intptr_t entry(HWNDstruct*, uint32_t message, uintptr_t, intptr_t, EXTCompInfo*) {
  note("message", message);
  return 0;
}
#endif

}  // namespace

ZEMRA_EXPORT intptr_t testentry(HWNDstruct* w, uint32_t m, uintptr_t wp, intptr_t lp, EXTCompInfo* info) {
  return entry(w, m, wp, lp, info);
}
ZEMRA_EXPORT intptr_t compentry(HWNDstruct* w, uint32_t m, uintptr_t wp, intptr_t lp, EXTCompInfo* info) {
  return entry(w, m, wp, lp, info);
}

