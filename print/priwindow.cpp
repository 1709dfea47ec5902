// Printing a window: a one-object job holding a picture of the window,
// owned by the job's callback until the job goes.
//
// The machines this runs on have no display: the window manager keeps a
// window's state and draws nothing, so the copy of the window's screen
// area holds no pixels of its own. The job still carries a bitmap of the
// window's size, so that the window prints where and as large as it is.

#include <memory>

#include "library/fmtref.h"
#include "platform/pixmap.h"
#include "platform/tqwnd.h"
#include "print/pagesetup.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prilist.h"
#include "print/prioutput.h"

namespace {

constexpr int16_t kErrNoMemory = 1109;
constexpr uchar kFrameFlag = 0x80;

// The job's callback: owns the window's bitmap while the job lives.
class printWindowProcClass final : public PRIprocClass {
 public:
  explicit printWindowProcClass(HPIXMAP pm) : bitmap(pm) {}
  ~printWindowProcClass() override { GDIdeleteHPIXMAP(bitmap); }
  int32_t PriProc(PRIjobStruct* job, uint32_t message, uintptr_t, void* lparam) override {
    if (message == kPriMsgDestroy) {
      delete this;
      return 0;
    }
    if (message >= kPriCmdPrint && message <= kPriCmdShow)
      return static_cast<int32_t>(PRIdefOutputProc(job, nullptr, message, reinterpret_cast<uintptr_t>(lparam), 0, 0));
    return 0;
  }

  HPIXMAP bitmap = nullptr;
};

}  // namespace

int16_t gPrintWindow(tqwnd* window) {
  if (window == nullptr || !tqwnd::isValid(window)) return 1;
  qrect r;
  window->getwrect(r);
  HPIXMAP bitmap = GDIcreateHPIXMAP(r.right - r.left + 1, r.bottom - r.top + 1, 8);
  if (bitmap == nullptr) return kErrNoMemory;
  auto* printer = new printWindowProcClass(bitmap);
  PRIopen();
  PRIdestParmStruct dest = gPriCurDest();
  dest.mPageSetup = nullptr;
  dest.mFlags |= kFrameFlag;
  PRIparmStruct parms;
  parms.dest = &dest;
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
  if (dest.mDevice == kDevPrinter) {
    // The job setup dialog belongs to the printer device, which is not
    // built: the job ends without output.
    err = kErrNoDevice;
    PRIendJob(job);
  } else {
    // One bitmap at the top left of the job, as large as the window. No
    // device draws bitmaps yet; the value numbers the job's one bitmap.
    fldval value;
    value.setlong(1);
    PRIobjectStruct o;
    o.kind = kPriBitmap;
    o.value = &value;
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
