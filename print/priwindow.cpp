// Printing a window: a one-object job holding a picture of the window's
// pixels, as its platform window's back buffer holds them, at the window's
// size. The object is a bitmap whose value is the stored picture of those
// pixels (a handle would not outlive the process in a saved job); the
// job's callback lives as long as the job.

#include <memory>
#include <vector>

#include "library/fmtref.h"
#include "platform/gdi.h"
#include "platform/osstring.h"
#include "platform/oswindow.h"
#include "platform/pixdraw.h"
#include "platform/pixmap.h"
#include "platform/storedpict.h"
#include "platform/tqwnd.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prilist.h"
#include "print/prioutput.h"
#include "print/prisetupdlg.h"

namespace {

constexpr int16_t kErrNoMemory = 1109;
constexpr uchar kFrameFlag = 0x80;

// The job's callback: lives as long as the job.
class printWindowProcClass final : public PRIprocClass {
 public:
  int32_t PriProc(PRIjobStruct* job, uint32_t message, uintptr_t, void* lparam) override {
    if (message == kPriMsgDestroy) {
      delete this;
      return 0;
    }
    if (message >= kPriCmdPrint && message <= kPriCmdShow)
      return static_cast<int32_t>(PRIdefOutputProc(job, nullptr, message, reinterpret_cast<uintptr_t>(lparam), 0, 0));
    return 0;
  }
};

// The window's pixels as a stored picture: its platform window's back
// buffer from the top left, white where the buffer has none.
bool windowPicture(tqwnd* window, int32_t width, int32_t height, std::vector<uint8_t>& picture) {
  HBITMAP bitmap = GDIcreateBitmap(width, height, 32);
  if (bitmap == nullptr) return false;
  HDCstruct* dc = nullptr;
  GDIcreateScreenDC(&dc);
  GDIselectBitmap(dc, bitmap);
  const qrect all{0, 0, height - 1, width - 1};
  GDIsetTextColor(dc, 0xFFFFFF);
  GDIfillRect(dc, &all, GDIgetStockBrush(0));
  if (OSwindow* os = window->window(); os != nullptr && os->dc() != nullptr) {
    qrect to = all;
    GDIcopyBits(os->dc(), dc, &all, &to, false);
  }
  dc->syncBitmap();
  const bool made = GDIbitmapToColorShared(bitmap, picture, true, GDIgetMacColorTable(8));
  GDIselectBitmap(dc, nullptr);
  GDIdeleteScreenDC(dc);
  GDIdeleteBitmap(bitmap);
  return made;
}

}  // namespace

int16_t gPrintWindow(tqwnd* window) {
  if (window == nullptr || !tqwnd::isValid(window)) return 1;
  qrect r;
  window->getwrect(r);
  std::vector<uint8_t> picture;
  if (!windowPicture(window, r.right - r.left + 1, r.bottom - r.top + 1, picture)) return kErrNoMemory;
  auto* printer = new printWindowProcClass;
  PRIopen();
  PRIdestParmStruct dest = gPriCurDest();
  dest.mPageSetup = nullptr;
  dest.mFlags |= kFrameFlag;
  // The job's title is the window's.
  str255 title;
  osstring named;
  if (osstring::fromUtf8(window->gettitle(), named)) title.set(named.toMacRoman('?').c_str(), kCsetNative);
  PRIparmStruct parms;
  parms.dest = &dest;
  parms.title = &title;
  parms.options |= PRIparmStruct::kEjectAtEnd;
  parms.owner = printer;
  uint32_t err = PRIstartJob(&parms);
  if (err != 0) {
    delete printer;
    PRIclose();
    PRIshowError(err);
    return 1;
  }
  // From here the job owns the printer (message 65 frees it).
  PRIjobStruct* job = parms.job;
  uchar accepted = 0;
  if (dest.mDevice == kDevPrinter && ((err = xPRIopenJobSetupDialog(job, &accepted)) != 0 || !accepted)) {
    // The user cancelled the job setup: the job ends without output.
    if (err == 0) err = kPriErrCancel;
    PRIendJob(job);
  } else {
    // One bitmap at the top left of the job, as large as the window.
    fldval value;
    value.setbinary(kPicture, picture.data(), static_cast<int32_t>(picture.size()), 0);
    PRIobjectStruct o;
    o.kind = kPriBitmap;
    o.value = &value;
    o.flags3 |= PRIobjectStruct::k3KeepSize;
    const qrect size{0, 0, r.bottom - r.top, r.right - r.left};
    qprirect rect;
    PRIconvRectFromScreen(size, rect);
    o.pos = qpripos(kPosJob, qpripage(), rect);
    err = PRIaddObject(job, &o);
    const uint32_t ended = PRIendJob(job);
    if (err == 0) err = ended;
  }
  PRIclose();
  if (err == 0) return 0;
  PRIshowError(err);
  return 1;
}
