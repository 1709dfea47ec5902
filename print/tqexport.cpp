// The exporters of the delimited formats (a separator between fields, a
// record to a line) and of one field per line, and the choice of one by
// format number.

#include "print/tqexport.h"

#include "core/iface/appfile.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "print/pricurdest.h"

namespace {

constexpr int32_t kResNullText = 25015;
// The library's delimiter of format 5 (a header item) and its default.
constexpr short kMiscDelimiter = 39;
constexpr uchar kDefaultDelimiter = ';';

bool isnumbertype(const fldval& v) { return v.gettype() >= kSequence && v.gettype() <= kInteger; }

// Formats 1, 2 and 5: fields with a separator between them, a record to a
// line.
class tqeDelimited : public tqexport {
 public:
  tqeDelimited(efmttype format, tqappfile* lib) : tqexport(format) {
    mQuoted = lib != nullptr && lib->quotedExport();
    if (format == 2) {
      mSeparator = '\t';
    } else if (format == 5) {
      mSeparator = kDefaultDelimiter;
      fldval v;
      if (lib != nullptr && lib->getmisc(kMiscDelimiter, v) == 0 && !v.isnull()) {
        str255 text;
        v.getchar(text, 0);
        if (text.len() > 0) mSeparator = text.chars()[0];
      }
    } else {
      mSeparator = imsep;
    }
  }
  int16_t expheader() override {
    mPerRecord = mList.count;
    mField = 0;
    return 0;
  }
  int16_t expfield(short, fldval& value) override {
    ++mField;
    str255 text;
    textof(value, text);
    if (mQuoted && !value.isnull() && !isnumbertype(value)) {
      str255 quoted;
      quoted.setcset(text.cset());
      quoted.concat('"', text.cset());
      quoted.concat(text);
      quoted.concat('"', text.cset());
      text.assign(quoted);
    }
    const bool last = mField >= mPerRecord;
    if (!last) text.concat(mSeparator, text.cset());
    if (last) mField = 0;
    return send(text, mSeparator == '\t', last);
  }
  int16_t expendrec() override { return 0; }
  int16_t exptrailer() override { return static_cast<int16_t>(gPriFlush(mDevice, mJob)); }

 private:
  short mPerRecord = 0;
  short mField = 0;
  uchar mSeparator = '\t';
  bool mQuoted = false;
};

// Format 3: every field a line of its own.
class tqeOFPL : public tqexport {
 public:
  tqeOFPL() : tqexport(3) {}
  int16_t expheader() override { return 0; }
  int16_t expfield(short, fldval& value) override {
    str255 text;
    textof(value, text);
    return send(text, false, true);
  }
  int16_t expendrec() override { return 0; }
  int16_t exptrailer() override { return static_cast<int16_t>(gPriFlush(mDevice, mJob)); }
};

}  // namespace

bool tqexport::mExportNullsAsEmpty = false;

int16_t tqexport::makeqexport(tqexport*& out, efmttype format, tqappfile* lib) {
  out = nullptr;
  switch (format) {
    case 1:
    case 2:
    case 5: out = new tqeDelimited(format, lib); return 0;
    case 3: out = new tqeOFPL(); return 0;
    default: return kErrUnknownFormat;
  }
}

int16_t tqexport::set(impexpmode mode, exportlist* list, void* owner) {
  mMode = mode;
  if (list != nullptr) {
    const efmttype format = mList.format;
    mList.count = list->count;
    for (short i = 1; i <= exportlist::kMaxFields; ++i) mList.fields[i] = list->fields[i];
    mList.format = format;
  }
  mOwner = owner;
  return 0;
}

int16_t tqexport::setExportDevice(int32_t device, void* job) {
  mDevice = device;
  mJob = job;
  return 0;
}

void tqexport::textof(fldval& value, strxxx& out) {
  if (value.isnull() && !mExportNullsAsEmpty)
    rstr(kResNullText, out);
  else
    value.getchar(out, 0);
}

int16_t tqexport::send(strxxx& text, bool keepTabs, bool endOfRecord) {
  uchar* p = text.chars();
  for (short i = 0; i < text.len(); ++i)
    if (p[i] < ' ' && !(keepTabs && p[i] == '\t')) p[i] = ' ';
  return static_cast<int16_t>(gPriTransmit(mDevice, mJob, p, text.len(), endOfRecord ? 1 : 0, 0));
}
