// The exporters of the delimited formats (a separator between fields, a
// record to a line), of one field per line and of the transfer format
// (values in their stored form, in tagged blocks), and the choice of one by
// format number.

#include "print/tqexport.h"

#include <vector>

#include "core/data/dfttype.h"
#include "core/iface/dmc.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "library/appfile.h"
#include "platform/qfile.h"
#include "print/pricurdest.h"
#include "print/prioutput.h"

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


// Format 4, the transfer format: the values travel in their stored form,
// so every data type survives, with the fields' names ahead of them. The
// stream, every number in it most significant byte first:
//
//   "ZDT "                      the header word
//   240 [8] version 2, field count (16 bits), record count (32 bits;
//           -1 until known, and for good on a port)
//   241 [n] a field's full name, for each field that has one
//   242 [0] the end of the names
//   243 [0] a record starts; a field block per field follows, its tag the
//           stored type of the value, its data the value's stored form
//   244 [0] the end of the data
//
// A block is its tag byte, its length (one byte up to 252; else 254 and
// 16 bits up to 65534, or 255 and 32 bits) and its data. Only the text file
// and the port take the raw bytes.
class tqeZad : public tqexport {
 public:
  tqeZad() : tqexport(4) {}
  int16_t setExportDevice(int32_t device, qfile* file, void* job) override {
    if (device != kDevPort && device != kDevTextFile) return kErrExportDevice;
    return tqexport::setExportDevice(device, file, job);
  }
  int16_t expheader() override {
    if (mDevice == kDevTextFile && mFile != nullptr) {
      if (const int16_t err = mFile->setlength(0)) return err;
    }
    static constexpr uchar kWord[] = {'Z', 'D', 'T', ' '};
    if (const int16_t err = raw(kWord, 4)) return err;
    mRecords = -1;
    if (const int16_t err = mainheader(true)) return err;
    for (short i = 1; i <= mList.count; ++i) {
      str255 name;
      if (!dmcGetname(mList.fields[i], 1, name) || name.len() == 0) continue;
      if (const int16_t err = block(kTagName, name.chars(), name.len())) return err;
    }
    if (const int16_t err = block(kTagNamesEnd, nullptr, 0)) return err;
    mRecords = 0;
    mWritten = false;
    return 0;
  }
  int16_t expfield(short, fldval& value) override {
    if (!mWritten) {
      if (const int16_t err = block(kTagRecord, nullptr, 0)) return err;
      ++mRecords;
      mWritten = true;
    }
    const ffttype type = value.gettype();
    const dfttype tag = type == kInteger ? dftLong : type == kNumber ? dftNumber : ffttodft(type, value.getsubtype());
    int32_t n = 0;
    value.setupcrbval(tag, 0, 0, nullptr, n, 1);
    if (n < 0) n = 0;
    uchar local[256];
    uchar* at = local;
    if (n > static_cast<int32_t>(sizeof local)) {
      mForm.resize(static_cast<size_t>(n));
      at = mForm.data();
    }
    int32_t written = 0;
    value.setupcrbval(tag, 0, n, at, written, 1);
    return block(static_cast<uchar>(tag), at, written);
  }
  int16_t expendrec() override {
    mWritten = false;
    return 0;
  }
  int16_t exptrailer() override {
    if (const int16_t err = block(kTagEnd, nullptr, 0)) return err;
    if (const int16_t err = flush()) return err;
    // The file learns its record count where the main header stands; the
    // block keeps its size, so nothing after it moves.
    if (mDevice == kDevTextFile && mFile != nullptr) {
      if (const int16_t err = mainheader(false)) return err;
      return flush();
    }
    return 0;
  }

 private:
  static constexpr uchar kTagMain = 240, kTagName = 241, kTagNamesEnd = 242, kTagRecord = 243, kTagEnd = 244;
  static constexpr int16_t kVersion = 2;

  int16_t flush() { return static_cast<int16_t>(gPriFlush(mDevice, mJob)); }
  int16_t raw(const uchar* data, int32_t n) { return static_cast<int16_t>(gPriTransmit(mDevice, data, n)); }
  // One block: the tag and the length as one piece, then the data.
  int16_t block(uchar tag, const uchar* data, int32_t n) {
    uchar head[6];
    int32_t h = 0;
    head[h++] = tag;
    if (n <= 252) {
      head[h++] = static_cast<uchar>(n);
    } else if (n <= 65534) {
      head[h++] = 254;
      head[h++] = static_cast<uchar>(n >> 8);
      head[h++] = static_cast<uchar>(n);
    } else {
      head[h++] = 255;
      for (int shift = 24; shift >= 0; shift -= 8) head[h++] = static_cast<uchar>(static_cast<uint32_t>(n) >> shift);
    }
    if (const int16_t err = raw(head, h)) return err;
    return n > 0 ? raw(data, n) : 0;
  }
  // The main header block: written where the stream stands (first), or
  // over the one written first (not first: the file only).
  int16_t mainheader(bool first) {
    const uint32_t records = static_cast<uint32_t>(mRecords);
    const uchar b[10] = {kTagMain,
                         8,
                         static_cast<uchar>(kVersion >> 8),
                         static_cast<uchar>(kVersion),
                         static_cast<uchar>(static_cast<uint16_t>(mList.count) >> 8),
                         static_cast<uchar>(mList.count),
                         static_cast<uchar>(records >> 24),
                         static_cast<uchar>(records >> 16),
                         static_cast<uchar>(records >> 8),
                         static_cast<uchar>(records)};
    if (!first) return mFile->write(b, mHeaderAt, static_cast<int32_t>(sizeof b));
    if (const int16_t err = flush()) return err;
    if (mFile != nullptr) mHeaderAt = mFile->getlength();
    return raw(b, static_cast<int32_t>(sizeof b));
  }

  int32_t mRecords = -1;
  int32_t mHeaderAt = 0;  // the file position of the main header block
  bool mWritten = false;  // a field of the current record has been written
  std::vector<uchar> mForm;  // stored forms above 256 bytes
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
    case 4: out = new tqeZad(); return 0;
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

int16_t tqexport::setExportDevice(int32_t device, qfile* file, void* job) {
  mDevice = device;
  mFile = file;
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
