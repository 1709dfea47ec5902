// A report run that exports its data: every record section printed becomes
// one record of the exporter of the run's export format, its fields the
// values of the section's field objects, between the exporter's header and
// trailer; nothing else of the report is printed.

#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dmcparms.h"
#include "engine/impexp/tqexport.h"
#include "engine/notation/devicesvc.h"
#include "platform/fonts.h"
#include "print/pricurdest.h"
#include "print/prijob.h"
#include "print/prioutput.h"
#include "print/pritextdev.h"
#include "print/repinst.h"
#include "print/tqprintrep.h"

namespace {

// Results from this number on are message numbers too.
constexpr int32_t kFirstMessage = 100;
// A field's value read in its own type.
constexpr ffttype kOwnType = 127;

// The decimal point of the program's own number text in place of the
// locale's for the life of the object, so that exported numbers read the
// same everywhere. The point is program-wide, which holds because one
// method stack runs at a time.
class internalpoint {
 public:
  internalpoint() : mKeep(dpch) { dpch = idpch; }
  ~internalpoint() { dpch = mKeep; }
  internalpoint(const internalpoint&) = delete;
  internalpoint& operator=(const internalpoint&) = delete;

 private:
  uchar mKeep;
};

// The standard font that exported text takes on a destination of pages.
constexpr int kExportFont = 4;
// The format whose every field is a line: its fields end their lines.
constexpr int16_t kFieldPerLine = 3;

bool exportedtype(short type) { return type == kRepField || type == kRepPictureField || type == kRepComponentField; }

}  // namespace

void tqprintRep::showmessage(int32_t number) {
  str255 text;
  rstr(number, text);
  okText(number, text);
}

int32_t tqprintRep::expstart(int32_t marker) {
  if (const int16_t err = tqexport::makeqexport(mExporter, mParms.expformat, owner.app)) return err;
  mExporter->set(0, nullptr, this);
  if (const int16_t err =
          mExporter->setExportDevice(destParms.mDevice, false, jobParms.job))
    return err;
  if (marker > 0) {
    // The fields the section exports, so that a format that needs their
    // number (a record to a line) knows where a record ends.
    exportlist& list = mExporter->fields();
    for (int32_t i = marker + 1; i <= mObjs.count() && list.count < exportlist::kMaxFields; ++i) {
      const wrinfotype& o = mObjs.objs[static_cast<size_t>(i)];
      if (o.issection() && o.section != kSecPositioned) break;
      if (exportedtype(o.type) && !o.opt(kOptHidden)) list.fields[++list.count] = o.data;
    }
  }
  PRIdeviceInfoStruct info;
  if (PRIgetDeviceInfo(destParms.mDevice, &info) == 0) {
    if ((info.mFlags & PRIdeviceInfoStruct::kCanOpen) && !(info.mFlags & PRIdeviceInfoStruct::kOpen)) {
      if (const uint32_t err = PRIopenDevice(&destParms)) return static_cast<int32_t>(err);
      mExpOpenedDevice = true;
    }
    if (!(info.mFlags & PRIdeviceInfoStruct::kAcceptsText)) {
      if (const uint32_t err = PRIstartPage(jobParms.job)) return static_cast<int32_t>(err);
    }
  }
  return mExporter->expheader();
}

int32_t tqprintRep::expdet(int32_t marker) {
  if (marker == 0) return 0;
  f101calc();
  if (mExporter == nullptr) {
    if (const int32_t err = expstart(marker)) return err;
  }
  const wrinfotype& o = mObjs.objs[static_cast<size_t>(marker)];
  if (o.issection()) {
    mExpError = 0;
    if (mCallPrintOnExport && hasprintmethod(marker)) {
      fldval answer;
      if (!customattrib(marker, kMsgPrintObject, nullptr, 0, &answer) || answer.getbool() != kBoolTrue) {
        if (!isvalid(this) || mExporter == nullptr) return 0;
        expSection(marker);
      }
    } else {
      expSection(marker);
    }
    if (mExpError != 0) return expfailed(mExpError);
  }
  if (iscancelled()) return 0;
  if (const int16_t err = mExporter->expendrec()) return expfailed(err);
  // The destination is flushed once, by the trailer at the end of the
  // export (or here when a record fails), not after every record: a sync
  // per record made a large export wait on the disk for each one.
  return 0;
}

int32_t tqprintRep::expfailed(int32_t err) {
  // What the records before this one wrote is kept; the error is the one
  // the caller sees.
  gPriFlush(destParms.mDevice, jobParms.job);
  return err;
}

void tqprintRep::expSection(int32_t marker) {
  if (mExpError != 0 || mExporter == nullptr) return;
  mExpFieldNo = 0;
  for (int32_t i = marker + 1; i <= mObjs.count() && !iscancelled(); ++i) {
    wrinfotype& o = mObjs.objs[static_cast<size_t>(i)];
    if (o.issection() && o.section != kSecPositioned) break;
    if (!exportedtype(o.type) || o.opt(kOptHidden)) continue;
    if (mExpFieldNo >= exportlist::kMaxFields) break;
    fldval value;
    const bool number = o.type == kRepField;
    if (number) {
      internalpoint point;
      getf(i, 1, value);
    } else {
      fldfnxn ref(o.data);
      dmcGetfval(ref, o.type == kRepPictureField ? kPicture : kOwnType, 255, value);
    }
    if (!dmcTransok()) PRIsetError(jobParms.job, kPriErrCancel);
    ++mExpFieldNo;
    // A data field's value becomes text with the internal decimal point
    // too, where the exporter writes it.
    const auto send = [&](fldval& v) {
      if (!number) return mExporter->expfield(mExpFieldNo, v);
      internalpoint point;
      return mExporter->expfield(mExpFieldNo, v);
    };
    if (mCallPrintOnExport && hasprintmethod(i)) {
      mExpFieldWritten = false;
      fldval empty;
      fldval* parms[2] = {&empty, &value};
      fldval answer;
      const bool ran = customattrib(i, kMsgPrintObject, parms, 2, &answer);
      if (!isvalid(this) || mExporter == nullptr) return;
      if (ran && answer.getbool() == kBoolTrue) {
        // The method exported the field, or left it empty: every record
        // keeps the same number of fields.
        if (!mExpFieldWritten) {
          fldval none;
          none.setchar(str255(), 0);
          mExpError = mExporter->expfield(mExpFieldNo, none);
        }
      } else if (mExpError == 0) {
        mExpError = send(value);
        mExpFieldWritten = true;
      }
    } else if (mExpError == 0) {
      mExpError = send(value);
      mExpFieldWritten = true;
    }
    if (mExpError != 0) break;
  }
}

int16_t tqprintRep::expField(int32_t, fldval& value) {
  if (mExpError != 0 || mExporter == nullptr) return mExpError;
  mExpError = mExporter->expfield(mExpFieldNo, value);
  mExpFieldWritten = true;
  return mExpError;
}

void tqprintRep::expend() {
  if (mExporter == nullptr) return;
  const int16_t r = mExporter->exptrailer();
  if (r >= kFirstMessage) showmessage(r);
  delete mExporter;
  mExporter = nullptr;
  if (mExpOpenedDevice) {
    PRIcloseDevice(destParms.mDevice);
    mExpOpenedDevice = false;
  }
}

uint32_t tqprintRep::addtext(const uchar* text, int32_t length, uchar endofline, uchar newpage) {
  fldval value;
  value.setchar(kCsetNative, text, length, 0);
  PRIobjectStruct p;
  p.kind = kPriText;
  p.value = &value;
  p.pos = mCurLine;
  p.spec.font = xFONTstandardFont(kExportFont);
  p.flags1 = PRIobjectStruct::k1Wrap | PRIobjectStruct::k1WidthFromContent | PRIobjectStruct::k1HeightFromContent;
  if (const uint32_t err = PRIaddObject(jobParms.job, &p)) return err;
  mCurLine = p.pos;
  if (newpage) return PRIstartPage(jobParms.job);
  // Below the text, as high as it was.
  const auto down = [this] {
    const int32_t height = mCurLine.rect.height();
    mCurLine.rect.top = mCurLine.rect.bottom + 1;
    mCurLine.rect.bottom += height;
  };
  if (mParms.expformat != kFieldPerLine) down();
  if (endofline) down();
  return 0;
}
