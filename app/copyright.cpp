// The start-up window: opening it centred in the working area, its
// progress bar, closing it.

#include "app/copyright.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "platform/qfile.h"
#include "platform/tqwnd.h"
#include "plugins/compmanager.h"

namespace {

constexpr int32_t kMaxCounted = 10000;

// A plain borderless window.
constexpr int32_t kPlainStyle = 3;

// The entries of a pass's component folder, at most kMaxCounted.
int32_t countentries(int16_t pass) {
  std::string folder;
  if (!EXTCompManager::componentFolder(pass, folder)) return 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  int32_t n = 0;
  for (; !ec && it != std::filesystem::directory_iterator() && n < kMaxCounted; it.increment(ec)) ++n;
  return n;
}

}  // namespace

tqfCopyright::tqfCopyright(uchar startup) : tqwfld(kKind), mStartup(startup) {
  // The start-up picture is a picture resource of the program; there are
  // none yet, so it has the size of a missing one.
  const int32_t size = kMissingPictureSize;
  mPicture = qrect{0, 0, size - 1, size - 1};
  mBar = qrect{mPicture.bottom - 30, mPicture.left + 14, mPicture.bottom - 22, mPicture.left + 114};
  // The content centred in the working area (sizes counted inclusively),
  // 3 pixels wider and taller than the picture.
  const qrect& area = tqwnd::smCurrentWorkingRect;
  const int32_t height = mPicture.bottom - mPicture.top + 1;
  const int32_t width = mPicture.right - mPicture.left + 1;
  qrect content;
  content.top = (area.bottom - area.top + 1) / 2 - height / 2;
  content.left = (area.right - area.left + 1) / 2 - width / 2;
  content.bottom = content.top + height - 1 + 3;
  content.right = content.left + width - 1 + 3;
  setWind(new tqwnd(this, content, kPlainStyle, 0));
}

tqfCopyright::~tqfCopyright() {
  tqwnd* w = mWnd;
  mWnd = nullptr;
  delete w;
}

tqfCopyright* tqfCopyright::find() {
  tqwnd* w = tqwnd::findWindowOfgnum(kKind);
  return w ? dynamic_cast<tqfCopyright*>(w->wfld) : nullptr;
}

int32_t tqfCopyright::calcStartup() { return countentries(0) + countentries(1); }

void tqfCopyright::updateProgress(uchar done) {
  if (mTotal < 0) return;
  if (done)
    mPosition = mTotal;
  else if (mPosition < mTotal)
    ++mPosition;
}

int16_t doCopyright(uchar startUp) {
  tqfCopyright* open = tqfCopyright::find();
  if (open == nullptr) open = new tqfCopyright(startUp);
  open->getwnd()->tofront(1, 1);
  return 0;
}

void doStartupProgress() {
  if (tqfCopyright* open = tqfCopyright::find()) open->setprogress(tqfCopyright::calcStartup(), 0);
}

void doUpdateStartupProgress(strxxx*, strxxx*, strxxx*) {
  if (tqfCopyright* open = tqfCopyright::find()) open->updateProgress(0);
}

void doEndStartupProgress() {
  if (tqfCopyright* open = tqfCopyright::find()) {
    open->updateProgress(1);
    delete open;
  }
}
