// The base output device and the table of devices with its functions.

#include "print/prioutput.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/util/resources.h"
#include "platform/pixmap.h"
#include "plugins/compicons.h"
#include "print/pricurdest.h"
#include "print/prioutex.h"
#include "print/pridevices.h"
#include "print/prijob.h"
#include "print/pristore.h"
#include "print/prisave.h"
#include "print/prisetupdlg.h"
#include "print/pritextdev.h"
#include "print/tqprint.h"

namespace {

// The resource texts of the built-in devices' names: 1620 + number.
constexpr int32_t kDeviceNameBase = 1620;

// Indexed by device number; entry 0 is never used. Process-wide and read
// without a lock: only the stack that holds the execution turn prints.
std::array<PRIoutput*, kDevLast + 1>& entries() {
  // Hands out the table as it stands, without filling it. PRIOUT_init, PRIOUT_term and construct
  // come through here: going through table() while its static is still being set would re-enter
  // that initialisation.
  static std::array<PRIoutput*, kDevLast + 1> table{};
  return table;
}

// The table, filled with the built-in devices on first use.
std::array<PRIoutput*, kDevLast + 1>& table() {
  // The static's initialiser runs PRIOUT_init once, on the first call. Later calls don't fill the
  // table again, so entries emptied by PRIOUT_term stay empty until PRIOUT_init is called
  // directly.
  static const bool filled = (PRIOUT_init(), true);
  (void)filled;
  return entries();
}

// The table's device n; null out of range or for an empty entry.
PRIoutput* tabledevice(int32_t n) { return n >= 1 && n <= kDevLast ? table()[static_cast<size_t>(n)] : nullptr; }

}  // namespace

const PRIoutput* PRItableDevice(int32_t n) { return tabledevice(n); }

PRIoutput::PRIoutput() : mName(kCsetNative), mTitle(kCsetNative) {}

// A device destroyed while it is still open leaves its job's chain here. The call is the base
// close: derived parts are already gone in this destructor, so work of a derived close has to be
// done before.
PRIoutput::~PRIoutput() {
  if (!(mFlags & kClosed)) PRIoutput::close();
}

// Makes a new device object for number n, owned by the caller and separate from the table's entry.
// Where a plug-in's device is registered, the new object repeats its kind and procedure; otherwise
// it is the built-in one, or null.
PRIoutput* PRIoutput::construct(int32_t n) {
  // The table is read as it stands: construct also fills it.
  if (n >= 1 && n <= kDevLast) {
    PRIoutput* entry = entries()[static_cast<size_t>(n)];
    if (entry != nullptr && (entry->mFlags2 & kCustom)) {
      auto* registered = static_cast<PRIoutputEx*>(entry);
      PRIdeviceInfoStruct info;
      // This call goes through table(). It is not reached while PRIOUT_init fills the table,
      // because that empties every entry before it constructs the first.
      PRIgetDeviceInfo(n, &info);
      // The bitmap is only lent: mOwnsIcon stays false on the new device, so the registered device
      // alone frees it.
      info.mIcon = registered->mIcon;
      uint32_t error = 0;
      // The mDevice of a plug-in's device holds the registration's kind, not its table number; the
      // number is in mSlot and is copied over separately.
      auto* device = new PRIoutputEx(&info, registered->mDevice, registered->mProc, &error);
      device->mSlot = registered->mSlot;
      // With a kind refused the constructor returned before the device counted as live, so
      // deleting it sends the plug-in no destruct message.
      if (error != 0) {
        delete device;
        return nullptr;
      }
      return device;
    }
  }
  return constructBuiltin(n);
}

PRIoutput* PRIoutput::constructBuiltin(int32_t n) {
  switch (n) {
    case kDevPrinter:
      return new PRIoutputPrinter;
    case kDevPreview:
      return new PRIoutputScreen(true);
    case kDevScreen:
      return new PRIoutputScreen(false);
    case kDevPort:
      return new PRIoutputPort;
    case kDevDisk:
      return new PRIoutputSaveFile;
    case kDevMemory:
      return new PRIoutputSaveMemory;
    case kDevClipboard:
      return new PRIoutputClipboard;
    case kDevTextFile:
      return new PRIoutputTextFile;
    case kDevBase:
      return new PRIoutput;
    default:
      // Devices 11 to 32 are the plug-ins' to register.
      return nullptr;
  }
}

// Marks the device open for the job and appends it to the job's chain, whose newest device is
// job->device. Opening twice without a close is refused. A device without an owner needs a job
// that is not null.
uint32_t PRIoutput::open(PRIjobStruct* job, PRIdestParmStruct* dest) {
  if (!(mFlags & kClosed)) return kPriErrDeviceBusy;
  mFlags &= static_cast<uchar>(~kClosed);
  mJob = job;
  mDest = dest;
  // The inner device of a plug-in's device: the job's chain holds the
  // plug-in's device in its place.
  if (mOwner != nullptr) return 0;
  mPrev = job->device;
  mNext = nullptr;
  if (mPrev != nullptr) mPrev->mNext = this;
  job->device = this;
  return 0;
}

// Undoes open: takes the device out of the chain and forgets job and destination. The result is 0
// unless the device was already closed or ending a kept-alive job gave an error.
uint32_t PRIoutput::close() {
  if (mFlags & kClosed) return kPriErrDeviceBusy;
  uint32_t result = 0;
  PRIjobStruct* job = mJob;
  if (job != nullptr && mOwner == nullptr) {
    // This must come before the links are cleared below, as the job's new device is read from
    // them. With A and B opened in that order, closing B makes A the job's device, while closing A
    // leaves B.
    if (job->device == this) job->device = mNext != nullptr ? mNext : mPrev;
    if (mNext != nullptr) mNext->mPrev = mPrev;
    if (mPrev != nullptr) mPrev->mNext = mNext;
    mNext = mPrev = nullptr;
    // A kept-alive job ends when its last device closes. For another job that has not ended, the
    // loss of the last device is recorded as an error in the job instead.
    if (job->state & PRIjobStruct::kKeptAlive) {
      if (job->device == nullptr) result = iPRIendJob(job, false);
    } else if (job->device == nullptr && !(job->state & PRIjobStruct::kEnded)) {
      // The last device of a running job went away: a silent cancel.
      job->error = kPriErrCancel;
    }
  }
  mJob = nullptr;
  mDest = nullptr;
  mFlags |= kClosed;
  return result;
}

// The base device has nothing to open or send to. A plug-in of the plain kind that hands these
// messages back outside a job gets this error as the answer.
uint32_t PRIoutput::openDevice(PRIdestParmStruct*) { return kPriErrNoDevice; }
uint32_t PRIoutput::sendDevice(const uchar*, int32_t, uchar, uchar) { return kPriErrNoDevice; }
uint32_t PRIoutput::sendDevice(const uchar*, int32_t) { return kPriErrNoDevice; }

// Brings the destination's flags in line with the device. Without kCharDevice the output is made
// paged; a character device without kPaged makes it unpaged; a character device with kPaged leaves
// the caller's choice as it was.
uint32_t PRIoutput::validateParms(PRIdestParmStruct* dest) {
  const bool chars = (mFlags & kCharDevice) != 0;
  if (chars)
    dest->mFlags |= PRIdestParmStruct::kCharOutput;
  else
    dest->mFlags &= static_cast<uchar>(~PRIdestParmStruct::kCharOutput);
  // A device that keeps the pages takes the whole job, so a range typed earlier is emptied.
  if (mFlags & kKeepsPages) dest->mPageRange.setlen(0);
  if (!chars)
    dest->mFlags |= PRIdestParmStruct::kPaged;
  else if (!(mFlags & kPaged))
    dest->mFlags &= static_cast<uchar>(~PRIdestParmStruct::kPaged);
  return 0;
}

uint32_t PRIoutput::addPage(const qpripage*) { return 0; }

// The line end is a single carriage return, for devices that don't override this.
void PRIoutput::getEOL(strxxx& eol) { eol.set(static_cast<uchar>(13), kCsetNative); }

namespace {

// The device that answers for a device: its custom wrapper when it has one.
PRIoutput* answering(PRIoutput* device) {
  // Lets a plug-in see each object even when its inner device runs the page: the inner drawPage
  // calls the owner, the owner sends the message, and if the plug-in hands it back
  // PRIdefCustomMessage calls the inner device's own drawObject.
  return device->mOwner != nullptr ? device->mOwner : device;
}

// One point, by which a line's box is widened on every side.
constexpr int32_t kLineSlack = 352;

}  // namespace

// Draws the objects listed for the page's vertical number, each one placed and clipped by
// adjPosForOutput first. The first error stops the page; a page without a list is no error.
uint32_t PRIoutput::drawPage(const qpripage* page) {
  mPage = PRIpageStruct();
  mPage.page = *page;
  iPRIgetPageInfo(mJob, &mPage);
  // Set once more so that the page asked for stands in mPage whatever the call above left there;
  // the page test below and drawPageCount rely on it.
  mPage.page = *page;
  std::vector<PRIobjectRow>* objects = iPRIgetObjectsList(mJob, page->v);
  if (objects == nullptr) return 0;
  PRIoutput* device = answering(this);
  for (size_t i = 0; i < objects->size(); ++i) {
    PRIobjectRow& row = (*objects)[i];
    // A copy is adjusted, so the stored row keeps its position for the next page or the next
    // device.
    qpripos pos = row.rec.pos;
    qprirect clip{0, 0, 0, 0};
    if (const uint32_t err = device->adjPosForOutput(&mPage, &pos, &clip)) return err;
    PRIobjectStruct object = row.rec;
    object.value = row.hasvalue ? &row.value : nullptr;
    qprirect box = pos.rect;
    // A line's ends may come in either order, and a level or upright line has no height or width
    // to intersect. A line from left 5000 to right 1000 at top 2000 is tested as 648 to 5352
    // across and 1648 to 2352 down. Only the test uses this box; the object keeps its own
    // position.
    if (object.kind == kPriLine) {
      box = qprirect(std::min(pos.rect.left, pos.rect.right) - kLineSlack,
                     std::min(pos.rect.top, pos.rect.bottom) - kLineSlack,
                     std::max(pos.rect.left, pos.rect.right) + kLineSlack,
                     std::max(pos.rect.top, pos.rect.bottom) + kLineSlack);
    }
    qprirect seen;
    if (!seen.intersect(box, clip)) continue;
    // Compared only now because adjPosForOutput may have moved the object to this page, as it does
    // for job positions and for headers and footers.
    if (!(pos.page == mPage.page)) continue;
    object.pos = pos;
    if (const uint32_t err = device->drawObject(&object, &clip)) return err;
  }
  return 0;
}

// Sends the object to the drawing method of its kind. The clip is not used here, and an unknown
// kind counts as drawn so that the rest of the page goes on.
uint32_t PRIoutput::drawObject(PRIobjectStruct* object, qprirect*) {
  switch (object->kind) {
    case kPriLine: return drawLine(object);
    case kPriRect: return drawRect(object);
    case kPriRoundRect: return drawRoundRect(object);
    case kPriOval: return drawOval(object);
    case kPriBorder: return drawBorder(object);
    case kPriBitmap: return drawBitmap(object);
    case kPriPicture: return drawPicture(object);
    case kPriPixmap: return drawPixmap(object);
    case kPriText: return drawText(object);
    case kPriPageCount: return drawPageCount(object);
    case kPriExternal: return drawExternal(object);
    default: return 0;
  }
}

// Turns a stored position into one relative to the corner of the page's printable area, and gives
// the clip of the area the object belongs to in the same coordinates.
uint32_t PRIoutput::adjPosForOutput(PRIpageStruct* page, qpripos* pos, qprirect* clip) {
  PRInormPos(mJob, pos);
  switch (pos->kind) {
    case kPosJob:
      // A position in the whole job becomes one in this page's content: with the page's job area
      // starting at left 10000, an object at 12500 lands at 2500. The object then passes as this
      // page's whichever page it starts on, and the clip decides what shows.
      pos->rect.offset(-page->job.left, -page->job.top);
      pos->page = page->page;
      pos->kind = kPosContent;
      *clip = page->content;
      break;
    case kPosContent:
      *clip = page->content;
      break;
    case kPosHeader:
    case kPosFooter: {
      const bool header = pos->kind == kPosHeader;
      *clip = header ? page->header : page->footer;
      const uchar each = header ? PRIparmStruct::kHeaderEach : PRIparmStruct::kFooterEach;
      // With a header 5000 wide, an object of horizontal page 1 asked for on page 3 moves by 5000
      // * (1 - 3) = -10000, so a left edge of 12000 becomes 2000. With the option set the object
      // keeps its own page, and drawPage skips it on the others.
      if (!(mJob->options & each) && pos->page.v == page->page.v && pos->page.h != page->page.h) {
        // Header and footer objects are repeated on every horizontal page.
        const int32_t dx = clip->width() * (pos->page.h - page->page.h);
        pos->rect.left += dx;
        pos->rect.right += dx;
        pos->page.h = page->page.h;
      }
      break;
    }
    default:
      *clip = page->printable;
      break;
  }
  // Position and clip have to end in the same coordinates, or drawPage would intersect unlike
  // rectangles. With printable left at 500 and content left at 800, the clip starts at 300.
  PRIconvPos(mJob, pos, kPosPrintable);
  clip->offset(-page->printable.left, -page->printable.top);
  return 0;
}

// Draws a text in which character 1 stands for the number of pages and character 2 for the current
// vertical page: on page 3 of 12, a text of character 2, a slash and character 1 reads 3/12. It
// needs mPage as drawPage sets it.
uint32_t PRIoutput::drawPageCount(PRIobjectStruct* object) {
  if (object->value == nullptr) return 0;
  // The replacing is done in a local value, since the stored one must keep its placeholders for
  // the other pages.
  fldval text = *object->value;
  text.makemine1();
  text.ctoCharacter(0, 0);
  str15 one, two, count, current;
  one.set(static_cast<uchar>(1), kCsetNative);
  two.set(static_cast<uchar>(2), kCsetNative);
  count.set(std::to_string(iPRIgetPageCount(mJob)).c_str(), kCsetNative);
  current.set(std::to_string(mPage.page.v).c_str(), kCsetNative);
  // The order of the two replacements doesn't matter: the texts put in are digits and can't
  // contain either placeholder.
  text.replacestr(one, count, 0);
  text.replacestr(two, current, 0);
  PRIobjectStruct copy = *object;
  copy.value = &text;
  return drawText(&copy);
}

// Empties the whole table, plug-ins' devices included, and puts a fresh built-in device at each
// number. It works on entries() because table() calls it.
void PRIOUT_init() {
  auto& t = entries();
  for (PRIoutput*& entry : t) {
    PRIoutput::destruct(entry);
    entry = nullptr;
  }
  for (int32_t n = 1; n <= kDevLastBuiltin; ++n) {
    PRIoutput* device = PRIoutput::construct(n);
    if (device == nullptr) continue;
    rstr(kDeviceNameBase + n, device->mTitle);
    // Name and title start out equal. PRIsetDeviceInfo later changes only the title, which
    // PRIgetDeviceInfo reports, while PRIgetDeviceName goes on giving the name.
    device->mName = device->mTitle;
    t[static_cast<size_t>(n)] = device;
  }
}

void PRIOUT_term() {
  auto& t = entries();
  // The text file and the port may be open outside any job.
  for (int32_t n : {kDevPort, kDevTextFile}) {
    // Closed while the object is still whole: the base destructor ends a job's use of a device but
    // does not call closeDevice.
    PRIoutput* device = t[static_cast<size_t>(n)];
    if (device != nullptr && device->isDeviceOpen()) device->closeDevice();
  }
  for (int32_t n = 1; n <= kDevLastBuiltin; ++n) {
    PRIoutput::destruct(t[static_cast<size_t>(n)]);
    t[static_cast<size_t>(n)] = nullptr;
  }
}

// Fills the record from the table's device; on an error the record is left alone. The flags are
// carried over one by one because the record and the device have flag sets of their own.
int16_t PRIgetDeviceInfo(int32_t n, PRIdeviceInfoStruct* info) {
  PRIoutput* device = tabledevice(n);
  if (device == nullptr || info == nullptr) return kPriErrNoDevice;
  using rec = PRIdeviceInfoStruct;
  const uchar f = device->mFlags;
  uchar flags = 0;
  // For a plug-in's device this question is a message to its procedure, so merely reading the info
  // runs plug-in code.
  if (device->isDeviceOpen()) flags |= rec::kOpen;
  if (f & PRIoutput::kCharDevice) flags |= rec::kCharDevice;
  if (f & PRIoutput::kCanOpen) flags |= rec::kCanOpen;
  if (f & PRIoutput::kMustBeOpen) flags |= rec::kMustBeOpen;
  if (f & PRIoutput::kAcceptsText) flags |= rec::kAcceptsText;
  if (device->mFlags2 & PRIoutput::kAcceptsData) flags |= rec::kAcceptsData;
  if (f & PRIoutput::kPaged) flags |= rec::kPaged;
  if (f & PRIoutput::kKeepsPages) flags |= rec::kKeepsPages;
  info->mDevice = n;
  info->mIcon = nullptr;
  // Only a plug-in's device carries values of its own.
  info->mValue1 = 0;
  info->mValue2 = 0;
  if (PRIoutputEx* custom = PRIcustomDevice(n)) {
    // The record gets the device's own pointer; the bitmap still belongs to the device.
    info->mIcon = custom->mIcon;
    info->mValue1 = custom->mValue1;
    info->mValue2 = custom->mValue2;
  }
  info->mFlags = flags;
  info->mIconId = device->mIconId;
  info->mName = device->mTitle;
  info->mFlags2 = (f & PRIoutput::kAvailable) ? rec::kAvailable : 0;
  return 0;
}

// Takes only the availability, the icon number and the title from the record; its other fields are
// ignored.
int16_t PRIsetDeviceInfo(int32_t n, PRIdeviceInfoStruct* info) {
  constexpr int32_t kIconNumberBits = 0x0FFFFFFF;
  PRIoutput* device = tabledevice(n);
  if (device == nullptr || info == nullptr) return kPriErrNoDevice;
  if (info->mFlags2 & PRIdeviceInfoStruct::kAvailable)
    device->mFlags |= PRIoutput::kAvailable;
  else
    device->mFlags &= static_cast<uchar>(~PRIoutput::kAvailable);
  // An id whose low 28 bits are zero, such as 0x10000000, names no icon and is cleared, in the
  // caller's record too.
  if ((info->mIconId & kIconNumberBits) == 0) info->mIconId = 0;
  device->mIconId = info->mIconId;
  // An empty name means no change, so a title can't be blanked this way.
  if (!info->mName.empty()) device->mTitle = info->mName;
  return 0;
}

int16_t PRIgetDeviceName(int32_t n, strxxx& name) {
  PRIoutput* device = tabledevice(n);
  if (device == nullptr) {
    name.setlen(0);
    return kPriErrNoDevice;
  }
  name = device->mName;
  return 0;
}

bool PRIisDeviceOpen(int32_t n) {
  PRIoutput* device = tabledevice(n);
  return device != nullptr && device->isDeviceOpen();
}

// The flag has to be asked, not the number: a plug-in may also have taken the place of a built-in
// device.
bool PRIisCustomDevice(int32_t n) {
  PRIoutput* device = tabledevice(n);
  return device != nullptr && (device->mFlags2 & PRIoutput::kCustom) != 0;
}

PRIoutputEx* PRIcustomDevice(int32_t n) {
  PRIoutput* device = tabledevice(n);
  // The cast rests on kCustom, which the constructor of PRIoutputEx sets on itself.
  return device != nullptr && (device->mFlags2 & PRIoutput::kCustom) ? static_cast<PRIoutputEx*>(device) : nullptr;
}

// The record's mDevice goes both ways: a built-in number asks to replace that device, any other
// value asks for the first free plug-in number. It comes back as the number given, or 0 when no
// number is free or the kind is refused.
uint32_t PRIregisterOutput(PRIdeviceInfoStruct* info, int32_t kind, PriDeviceProc proc) {
  if (info == nullptr) return kPriErrNoDevice;
  auto& t = table();
  int32_t n = info->mDevice;
  if (n >= 1 && n <= kDevLastBuiltin) {
    // A replacement: a plug-in's device there goes first (the built-in one
    // comes back), and the built-in one gives way.
    if (PRIcustomDevice(n)) PRIunregisterOutput(n);
    // After the unregistering above the entry holds a built-in device again, so this serves both
    // cases.
    PRIoutput::destruct(t[static_cast<size_t>(n)]);
    t[static_cast<size_t>(n)] = nullptr;
  } else {
    constexpr int32_t kFirstPluginDevice = 11;
    n = 0;
    // The loop stops at the first empty entry: with 11 and 12 taken, n becomes 13.
    for (int32_t i = kFirstPluginDevice; i <= kDevLast && n == 0; ++i)
      if (t[static_cast<size_t>(i)] == nullptr) n = i;
    if (n == 0) {
      info->mDevice = 0;
      return kPriErrNoFreeDevice;
    }
  }
  uint32_t error = 0;
  // The constructor already sends the plug-in its first messages. At that time the device is not
  // yet in the table and its mSlot is still 0.
  auto* device = new PRIoutputEx(info, kind, proc, &error);
  if (error != 0) {
    delete device;
    info->mDevice = 0;
    return error;
  }
  // Only a bitmap the program made for the plug-in is taken as its icon.
  auto* icon = static_cast<HPIXMAPstruct*>(info->mIcon);
  // Taken only once the device has been accepted, so a refused registration leaves the bitmap with
  // the plug-in.
  device->mOwnsIcon = icon != nullptr && EXTpixmapTake(icon);
  if (!device->mOwnsIcon) device->mIcon = nullptr;
  device->mSlot = n;
  t[static_cast<size_t>(n)] = device;
  info->mDevice = n;
  return 0;
}

uint32_t PRIunregisterOutput(int32_t n) {
  if (PRIcustomDevice(n) == nullptr) return kPriErrNoDevice;
  auto& t = table();
  // For a live device the destructor sends the plug-in its destruct message. Devices that
  // construct made for jobs are objects of their own and are not destroyed here.
  PRIoutput::destruct(t[static_cast<size_t>(n)]);
  t[static_cast<size_t>(n)] = nullptr;
  if (n <= kDevLastBuiltin) {
    PRIoutput* builtin = PRIoutput::constructBuiltin(n);
    rstr(kDeviceNameBase + n, builtin->mTitle);
    builtin->mName = builtin->mTitle;
    t[static_cast<size_t>(n)] = builtin;
  }
  return 0;
}

namespace {

// The job commands that send the job on: to the disk file the user names,
// to the page view from a page, or to the printer (one page, or all) once
// the job setup is confirmed. The job redirected to a copy of its
// destination.
uint32_t sendJobOn(PRIjobStruct* job, PRIoutput* device, uint32_t message, uintptr_t p1) {
  constexpr uint32_t kNeedsScreen = 7;
  auto* screen = dynamic_cast<PRIoutputScreen*>(device);
  // Page 0 means the page now shown, which only a screen device can tell.
  if (message == kPriCmdPrintShown && p1 == 0 && screen == nullptr) return kNeedsScreen;
  if (!PRIisLiveJob(job)) return kPriErrBadJob;
  PRIdestParmStruct copy = *job->dest;
  copy.mPageSetup = nullptr;
  const auto pagetext = [](uintptr_t page, str255& range) {
    const std::string text = std::to_string(page);
    range.set(text.c_str(), kCsetNative);
  };
  if (message == kPriCmdSave) {
    copy.mDevice = kDevDisk;
    // The device number is set first because the file dialog goes by it. Leaving the dialog
    // without a file is no error here, unlike a job setup that is not accepted, which gives
    // kPriErrCancel.
    if (!xPRIbrowseOutput(&copy, nullptr, nullptr)) return 0;
  } else if (message == kPriCmdShow) {
    copy.mDevice = kDevPreview;
    pagetext(p1, copy.mPageRange);
  } else {
    if (message == kPriCmdPrintShown) {
      uintptr_t page = p1;
      if (page == 0) {
        qpripage seen;
        screen->visPage(&seen);
        page = static_cast<uintptr_t>(seen.v);
      }
      // The range goes into the job's own destination, not the copy, because the setup dialog is
      // opened on the job.
      pagetext(page, job->dest->mPageRange);
    } else {
      job->dest->mPageRange.setlen(0);
    }
    uchar accepted = 0;
    if (const uint32_t err = xPRIopenJobSetupDialog(job, &accepted)) return err;
    if (!accepted) return kPriErrCancel;
    // Copied again so that the choices confirmed in the dialog are in it; the device is set
    // afterwards and so is the printer in any case.
    copy = *job->dest;
    copy.mPageSetup = nullptr;
    copy.mDevice = kDevPrinter;
  }
  return PRIredirectJob(job, &copy);
}

}  // namespace

// The program's own handling of a job's output messages: the job commands are carried out here,
// and the rest goes to PRIdefCustomMessage with the device if it is a plug-in's, or with null.
uint32_t PRIdefOutputProc(PRIjobStruct* job, PRIoutput* device, uint32_t message, uintptr_t p1, uintptr_t p2,
                          uintptr_t p3) {
  constexpr uint32_t kNeedsScreen = 7;
  switch (message) {
    case kPriCmdClose:
      if (device == nullptr) return kNeedsScreen;
      device->close();
      return 0;
    case kPriCmdZoom: {
      auto* screen = dynamic_cast<PRIoutputScreen*>(device);
      // Zoom belongs to the page view alone; the other screen device shares the class, so its
      // number is checked as well.
      if (screen == nullptr || screen->mDevice != kDevPreview) return kNeedsScreen;
      // p1 is the state wanted, not a request to switch, so asking for the present state does
      // nothing.
      if (screen->zoomed() != (p1 != 0)) screen->toggleZoom();
      return 0;
    }
    case kPriCmdPrintShown:
    case kPriCmdPrint:
    case kPriCmdSave:
    case kPriCmdShow: {
      // sendJobOn has many ways out; with the pair kept around the call, each PRIopen meets its
      // PRIclose.
      PRIopen();
      const uint32_t err = sendJobOn(job, device, message, p1);
      PRIclose();
      return err;
    }
    default: {
      PRIoutputEx* custom = device != nullptr && (device->mFlags2 & PRIoutput::kCustom)
                                ? static_cast<PRIoutputEx*>(device) : nullptr;
      return PRIdefCustomMessage(custom, message, p1, p2, p3);
    }
  }
}

uint32_t PRIvalidateDest(PRIdestParmStruct* dest) {
  PRIoutput* device = tabledevice(dest->mDevice);
  return device == nullptr ? kPriErrNoDevice : device->validateParms(dest);
}

// Opens the table's own device, not one made for a job, so it stays open between calls for the
// send functions below until PRIcloseDevice.
uint32_t PRIopenDevice(PRIdestParmStruct* dest) {
  PRIoutput* device = tabledevice(dest->mDevice);
  return device == nullptr ? kPriErrNoDevice : device->openDevice(dest);
}

uint32_t PRIcloseDevice(int32_t n) {
  PRIoutput* device = tabledevice(n);
  return device == nullptr ? kPriErrNoDevice : device->closeDevice();
}

uint32_t PRIsendTextToDevice(int32_t n, const uchar* text, int32_t length, uchar endofline, uchar formfeed) {
  PRIoutput* device = tabledevice(n);
  if (device == nullptr) return kPriErrNoDevice;
  // A closed device is refused with a code of its own, apart from a number without a device. A
  // plug-in's device is asked by message at every send.
  if (!device->isDeviceOpen()) return kPriErrNotOpenDevice;
  return device->sendDevice(text, length, endofline, formfeed);
}

uint32_t PRIsendDataToDevice(int32_t n, const uchar* data, int32_t length) {
  PRIoutput* device = tabledevice(n);
  if (device == nullptr) return kPriErrNoDevice;
  if (!device->isDeviceOpen()) return kPriErrNotOpenDevice;
  return device->sendDevice(data, length);
}

uint32_t PRIflushDevice(int32_t n) {
  PRIoutput* device = tabledevice(n);
  return device == nullptr ? kPriErrNoDevice : device->flushDevice();
}

int16_t PRIgetDeviceEOLchars(int32_t n, strxxx& eol) {
  PRIoutput* device = tabledevice(n);
  if (device == nullptr) return kPriErrNoDevice;
  answering(device)->getEOL(eol);
  return 0;
}

namespace {

// The device items' view of the table.
class tabledevices final : public printdeviceservice {
 public:
  int16_t getdeviceinfo(int32_t n, PRIdeviceInfoStruct& info) override { return PRIgetDeviceInfo(n, &info); }
  int16_t getdevicename(int32_t n, strxxx& name) override { return PRIgetDeviceName(n, name); }
  int32_t currentdevice() override { return gPriCurDest().mDevice; }
  int16_t setcurrentdevice(int32_t n) override {
    PRIdeviceInfoStruct info;
    // The info is fetched only to learn whether the number has a device; if not, the current
    // destination keeps its device.
    if (PRIgetDeviceInfo(n, &info) != 0) return kErrNoDevice;
    gPriCurDest().mDevice = n;
    return 0;
  }
  bool jobshowsprogress() override {
    // next moves client on and ends the loop after the last one; a single client with the flag is
    // enough.
    for (tqprint* client = nullptr; tqprint::next(client);)
      if (client->clientFlags & tqprint::kWorkMessage) return true;
    return false;
  }
  bool iscustomdevice(int32_t n) override { return PRIisCustomDevice(n); }
  uint32_t customparms(int32_t n, bool store) override {
    // Works on the current destination's stored parameters. For a number without a plug-in's
    // device nothing is sent and the answer is 0.
    return saveLoadCustomParms(n, store ? kPriDevSaveParms : kPriDevLoadParms, &gPriCurDest());
  }
  // (The second value is the destination dialog's; the notation gives none.)
  uint32_t getcustomparm(int32_t n, int32_t parm, fldval& value) override {
    // The plug-in gets the address of value and writes the answer there. A number that is not a
    // plug-in's gives kPriErrNoDevice.
    return sPRIsendCustom(n, kPriDevGetParm, static_cast<uintptr_t>(parm), reinterpret_cast<uintptr_t>(&value), 0);
  }
  uint32_t setcustomparm(int32_t n, int32_t parm, fldval& value) override {
    return sPRIsendCustom(n, kPriDevSetParm, static_cast<uintptr_t>(parm), reinterpret_cast<uintptr_t>(&value), 0);
  }
  void printerlist(lsttype* list) override { PRIappendPrinters(list); }
};

// Installs the service during static initialisation. That does not touch the table, which is
// filled at the first request for a device.
const bool kInstalled = (setprintdeviceservice(new tabledevices), true);

}  // namespace
