// Choosing the file or the port a destination writes. This platform has
// no file dialog to ask with: a disk or text file without a name takes the
// default name, as it does where the dialog is switched off. The port is
// chosen in the destination dialog.

#include "core/util/resources.h"
#include "print/pickdest.h"
#include "print/pridest.h"
#include "print/prioutex.h"
#include "print/prioutput.h"

namespace {
constexpr int32_t kDefaultTextFile = 405;
constexpr int32_t kDefaultDiskFile = 418;
}  // namespace

bool xPRIbrowseOutput(PRIdestParmStruct* dest, strxxx* prompt, strxxx* title) {
  if (dest == nullptr) return false;
  if (PRIoutputEx* custom = PRIcustomDevice(dest->mDevice)) {
    // A plug-in's device chooses its output itself, with its stored
    // parameters at hand.
    sSaveLoadCustomParms(custom, kPriDevLoadParms, dest);
    const uint32_t result = custom->send(kPriDevBrowse, reinterpret_cast<uintptr_t>(dest),
                                         reinterpret_cast<uintptr_t>(prompt), reinterpret_cast<uintptr_t>(title));
    sSaveLoadCustomParms(custom, kPriDevSaveParms, dest);
    return result == 0;
  }
  switch (dest->mDevice) {
    case kDevDisk:
      if (dest->mDiskFile.empty()) rstr(kDefaultDiskFile, dest->mDiskFile);
      return true;
    case kDevTextFile:
      if (dest->mTextFile.empty()) rstr(kDefaultTextFile, dest->mTextFile);
      return true;
    case kDevPort: {
      // The port is chosen in the destination dialog, its settings only.
      uchar ok = 0;
      return PRIopenDestinationDialog(dest, 1, &ok) == 0 && ok != 0;
    }
    case kDevBase:
      return false;
    default:
      return true;
  }
}
