// A bundle of several component libraries for the library window's tests:
// it holds no library of its own to list and answers the handler icon
// message with picture 1 of its resources, so that its tree root shows it.

#include "sdk/zemrasdk.h"

namespace {

// The handle the bundle gives itself; its libraries are asked with it.
constexpr intptr_t kBundleHandle = 0x1c0;
constexpr int32_t kIconPicture = 1;

void givetext(EXTCompInfo* info, const char* text) {
  EXTfldval value;
  value.setChar(str255(text), 0);
  ECOaddParam(info, &value, 0, 0, 0, 1);
}

}  // namespace

ZEMRA_EXPORT intptr_t IconBundleProc(HWNDstruct* window, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                     EXTCompInfo* info) {
  ECOsetupCallbacks(window, info);
  switch (message) {
    case kCompLoadFlags: return kExtLibBundleOfLibs;
    case kCompLibraryInfo:
      // The bundle itself: its name and one component; asked for a library
      // of its own, none.
      if (info->libhandle == kBundleHandle) return 0;
      info->libhandle = kBundleHandle;
      givetext(info, "IconBundle");
      return 1;
    case kCompComponentInfo:
      givetext(info, "IconGauge");
      info->compid = 1;
      return kExtKindField;
    case kCompHandlerIcon:
      // The address of a bitmap the program made for the bundle.
      return reinterpret_cast<intptr_t>(RESloadBitMap(gInstLib, kIconPicture));
    default: return WNDdefWindowProc(window, message, wParam, lParam, info);
  }
}
