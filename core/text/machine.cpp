// The machine layer's state: the localised punctuation and name characters
// set by xmachine::Start and the machine object; also rounding and scaling
// doubles by decimal places.

#include "core/text/machine.h"

#include <cmath>

#include "core/util/resources.h"
#include "platform/qfile.h"

uchar dpch = '.';
uchar coch = ',';
uchar fsch = ',';
uchar idpch = '.';
uchar imsep = '\t';
uchar sepch = '.';
str15 dslash;
set255 valch = set255::make('0', -'9', 'A', -'Z', 'a', -'z', '_', 128, -255);
bool incolor = true;
bool inback = false;

namespace {
constexpr int32_t kResPunctuation = 712;
// The decimal point and the field separator of imported data.
constexpr int32_t kResImportPunctuation = 660;
// The folder under which volumes that are not mounted appear.
constexpr int32_t kResOtherVolumes = 17300;
}

namespace {
// The plain machine object that stands in until the application object
// installs itself.
xmachine& plainmachine() {
  static xmachine machine;
  return machine;
}
// The installed one (null: the plain one). Set by the main thread while no
// thread stack exists (the application object's construction and
// destruction).
xmachine* sMachine = nullptr;
}  // namespace

xmachine& gxmachine() {
  // Its conversion pair is set by csetclass::initialise at start-up, before
  // any thread stack exists; read-only afterwards.
  return sMachine ? *sMachine : plainmachine();
}

xmachine* setgxmachine(xmachine* m) {
  xmachine& before = gxmachine();
  xmachine& after = m ? *m : plainmachine();
  if (&after != &before) {
    after.toPlatform = before.toPlatform;
    after.fromPlatform = before.fromPlatform;
  }
  sMachine = m;
  return &before;
}

void xmachine::Start() {
  valch = set255::make('0', -'9', 'A', -'Z', 'a', -'z', '_', 128, -255);
  str255 punct;
  rstr(kResPunctuation, punct);
  if (punct.len() >= 1) dpch = punct[1];
  if (punct.len() >= 2) coch = punct[2];
  if (punct.len() >= 3) fsch = punct[3];
  if (punct.len() >= 4) sepch = punct[4];
  if (punct.len() >= 5)
    dslash.copy(punct, 5, static_cast<short>(punct.len() - 4));
  else
    dslash.set("//", kCsetPlatform);
  str15 import;
  rstr(kResImportPunctuation, import);
  if (import.len() >= 1) idpch = import[1];
  if (import.len() >= 2) imsep = import[2];
  // The default folder a bare file name is looked for in, and the folder
  // under which a colon path's volume that is not mounted lies.
  qfile::xfile_init();
  str255 others;
  rstr(kResOtherVolumes, others, kCsetPlatform);
  qfile::setOtherVolumes(std::string(others.view()));
}

void GDIgetGrayBounds(Rect* r) {
  // The window layer is not open yet, so the desktop has no area.
  *r = Rect{};
}
