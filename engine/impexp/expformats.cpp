// The exchange formats: delimited text (a separator between fields, a
// record to a line), one field per line, and the transfer format (values
// in their stored form, in tagged blocks), each written and read.

#include "engine/impexp/expformats.h"

#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/data/dfttype.h"
#include "core/iface/clientsvc.h"
#include "core/iface/locptype.h"
#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/libsetsvc.h"

namespace {

constexpr uchar kQuote = '"';
constexpr uchar kSingleQuote = '\'';

bool isnumbertype(const fldval& v) { return v.gettype() >= kSequence && v.gettype() <= kInteger; }

// ---------------------------------------------------------- delimited

// Formats 1, 2 and 5.
class tqeDelimited : public tqexport {
 public:
  tqeDelimited(efmttype format, tqappfile* lib) : tqexport(format, lib) {
    mQuoted = lib != nullptr && libsettings().quotedexport(lib);
    if (format == kFmtTab) {
      mSeparator = '\t';
    } else if (format == kFmtUserDelimited) {
      mSeparator = gEXPuserDelimiterDefault;
      fldval v;
      if (lib != nullptr && libsettings().misc(lib, kMiscDelimiter, v) == 0 && !v.isnull()) {
        str255 text;
        v.getchar(text, 0);
        text.convcset(kCsetPlatform);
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
    // Asked before the text is taken: taking it turns the value into text.
    const bool quote = mQuoted && !value.isnull() && !isnumbertype(value);
    textof(value, mText);
    mOut.clear();
    if (quote) mOut += static_cast<char>(kQuote);
    mOut += mText;
    if (quote) mOut += static_cast<char>(kQuote);
    const bool last = mField >= mPerRecord;
    if (!last) mOut += static_cast<char>(mSeparator);
    if (last) mField = 0;
    return delimitedout(reinterpret_cast<uchar*>(mOut.data()), static_cast<int32_t>(mOut.size()), last);
  }
  int16_t expendrec() override { return 0; }
  int16_t exptrailer() override { return flushdevice(); }

  int16_t impheader(const locptype*) override {
    mField = 0;
    mEndRecord = false;
    mPerRecord = mList.count;
    return 0;
  }
  int16_t impfield(short, fldval& value) override {
    if (mEndRecord) return kImpNoRecord;
    if (mEndData) return kImpEnd;
    const uchar* p = nullptr;
    int32_t n = 0;
    bool quoted = false;
    const int16_t r = delimitedin(p, n, quoted);
    if (r == kImpTimeout) {
      settimeouterror();
      return r;
    }
    if (r != 0) return r;
    valuefrom(value, p, n, quoted);
    return 0;
  }
  int16_t impendrec() override {
    fldval scratch;
    int16_t r = 0;
    while ((r = impfield(0, scratch)) == 0) {
    }
    mField = 0;
    mEndRecord = false;
    return r == kImpNoRecord ? 0 : r;
  }
  int32_t stopposition() const override { return mLineNo; }

 private:
  // One field's text out, its control characters spaces (tabs kept when
  // they separate), the line ended with the record.
  int16_t delimitedout(uchar* text, int32_t length, bool endOfRecord) {
    convertCtrlsToSpaces(text, length, mSeparator == '\t');
    return sendtext(text, length, endOfRecord);
  }
  // The next field of the record: its text in the current line.
  int16_t delimitedin(const uchar*& text, int32_t& length, bool& quoted) {
    ++mField;
    if (mField == 1) {
      impview v;
      const int16_t r = receive(0, false, v);
      if (r == kImpNoRecord) {
        mEndData = true;
        return kImpEnd;
      }
      if (r != 0) return r;
      mLine.assign(v.view());
      mPos = 0;
      ++mLineNo;
    }
    const size_t len = mLine.size();
    const char sep = static_cast<char>(mSeparator);
    quoted = false;
    text = reinterpret_cast<const uchar*>(mLine.data());
    length = 0;
    if (mPos >= len) {
      mPos = len + 1;
    } else {
      const size_t start = mPos;
      size_t sepat = mLine.find(sep, start);
      if (sepat == std::string::npos) sepat = len;
      size_t close = std::string::npos;
      if (mLine[start] == static_cast<char>(kQuote)) {
        // The closing quote is the first that the separator or the line's
        // end follows, else simply the next quote. (Quotes inside a value
        // are written as they are, so a value that holds both a quote and
        // the separator is read back whole only by looking past the first
        // separator.)
        for (size_t q = mLine.find(static_cast<char>(kQuote), start + 1); q != std::string::npos;
             q = mLine.find(static_cast<char>(kQuote), q + 1)) {
          if (q + 1 == len || mLine[q + 1] == sep) {
            close = q;
            break;
          }
        }
        if (close == std::string::npos) close = mLine.find(static_cast<char>(kQuote), start + 1);
      }
      if (close != std::string::npos) {
        quoted = true;
        text += start + 1;
        length = static_cast<int32_t>(close - start - 1);
        mPos = close + 1 >= len ? len + 1 : close + 2;
      } else {
        text += start;
        length = static_cast<int32_t>(sepat - start);
        mPos = sepat < len ? sepat + 1 : len + 1;
      }
    }
    if ((mPerRecord > 0 && mField >= mPerRecord) || mPos > len) {
      // The record ends here; a look at the next line tells whether the
      // data ends with it.
      mEndRecord = true;
      impview next;
      const int16_t r = receive(0, true, next);
      if (r == kImpNoRecord || r == kImpTimeout) {
        mEndRecord = false;
        mEndData = true;
      }
    }
    return 0;
  }

  short mPerRecord = 0;
  short mField = 0;
  uchar mSeparator = '\t';
  bool mQuoted = false;
  bool mEndRecord = false;
  bool mEndData = false;
  std::string mText, mOut, mLine;
  size_t mPos = 0;
  int32_t mLineNo = 0;
};

// ------------------------------------------------------ one per line

// Format 3: every field a line of its own.
class tqeOFPL : public tqexport {
 public:
  explicit tqeOFPL(tqappfile* lib) : tqexport(kFmtOnePerLine, lib) {}
  int16_t expheader() override { return 0; }
  int16_t expfield(short, fldval& value) override {
    textof(value, mText);
    return addline1(reinterpret_cast<uchar*>(mText.data()), static_cast<int32_t>(mText.size()));
  }
  int16_t expendrec() override { return 0; }
  int16_t exptrailer() override { return flushdevice(); }

  int16_t impheader(const locptype*) override { return 0; }
  int16_t impfield(short, fldval& value) override {
    if (mEndData) return kImpEnd;
    impview v;
    if (const int16_t r = OFPLin(v)) return r;
    const uchar* p = v.data;
    int32_t n = v.length;
    bool quoted = false;
    if (n > 1 && (p[0] == kQuote || p[0] == kSingleQuote) && p[n - 1] == p[0]) {
      ++p;
      n -= 2;
      quoted = true;
    }
    valuefrom(value, p, n, quoted);
    return 0;
  }
  int16_t impendrec() override { return mEndData ? kImpEnd : 0; }
  int32_t stopposition() const override { return mLineNo; }

 private:
  // A value's line out, its control characters spaces.
  int16_t addline1(uchar* text, int32_t length) {
    convertCtrlsToSpaces(text, length, false);
    return sendtext(text, length, true);
  }
  // The next line in: the end of the data ends the import (22), a port's
  // time-out is the current error.
  int16_t OFPLin(impview& line) {
    const int16_t r = receive(0, false, line);
    if (r == kImpNoRecord) {
      mEndData = true;
      return kImpEnd;
    }
    if (r == kImpTimeout) {
      settimeouterror();
      return r;
    }
    if (r != 0) return r;
    ++mLineNo;
    return 0;
  }

  std::string mText;
  bool mEndData = false;
  int32_t mLineNo = 0;
};

// ------------------------------------------------------------ transfer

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
  explicit tqeZad(tqappfile* lib) : tqexport(kFmtTransfer, lib) {}
  int16_t setImportDevice(impDevType device, bool owned) override {
    if (device != kImpFile && device != kImpPort) return kErrExportDevice;
    return tqexport::setImportDevice(device, owned);
  }
  int16_t setExportDevice(int32_t device, bool owned, void* job) override {
    if (device != kDevPort && device != kDevTextFile) return kErrExportDevice;
    return tqexport::setExportDevice(device, owned, job);
  }

  int16_t expheader() override {
    qfile* file = mDevice == kDevTextFile ? devicefile() : nullptr;
    if (file != nullptr) {
      if (const int16_t err = file->setlength(0)) return err;
    }
    static constexpr uchar kWord[] = {'Z', 'D', 'T', ' '};
    if (const int16_t err = sendraw(kWord, 4)) return err;
    mCount = -1;
    if (const int16_t err = ZemraMainHeader(true)) return err;
    for (short i = 1; i <= mList.count; ++i) {
      str255 name;
      mList.getfldname(i, true, name);
      if (name.len() == 0) continue;
      name.convcset(kCsetPlatform);
      if (const int16_t err = ZadOut(kTagName, name.chars(), name.len())) return err;
    }
    if (const int16_t err = ZadOut(kTagNamesEnd, nullptr, 0)) return err;
    mCount = 0;
    mWritten = false;
    return 0;
  }
  int16_t expfield(short, fldval& value) override {
    if (!mWritten) {
      if (const int16_t err = ZadOut(kTagRecord, nullptr, 0)) return err;
      ++mCount;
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
      if (!grow(mForm, n)) return kErrExpNoMemory;
      at = mForm.data();
    }
    int32_t written = 0;
    value.setupcrbval(tag, 0, n, at, written, 1);
    return ZadOut(static_cast<uchar>(tag), at, written);
  }
  int16_t expendrec() override {
    mWritten = false;
    return 0;
  }
  int16_t exptrailer() override {
    if (const int16_t err = ZadOut(kTagEnd, nullptr, 0)) return err;
    if (const int16_t err = flushdevice()) return err;
    // The file learns its record count where the main header stands; the
    // block keeps its size, so nothing after it moves.
    if (mDevice == kDevTextFile && devicefile() != nullptr) {
      if (const int16_t err = ZemraMainHeader(false)) return err;
      return flushdevice();
    }
    return 0;
  }

  int16_t impheader(const locptype* loc) override {
    impview v;
    int16_t r = receive(4, false, v);
    if (r == kImpTimeout) return r;
    if (r != 0 || v.length != 4 || std::memcmp(v.data, "ZDT ", 4) != 0) return kErrZdtDamaged;
    short tag = 0;
    int32_t len = 0;
    r = ZadIn(tag, len, false);
    if (r == kImpTimeout || r == kErrImpReadError) return r;
    if (r != 0 || tag != kTagMain || len < 8) return kErrZdtDamaged;
    const int version = (mBlock[0] << 8) | mBlock[1];
    if (version == 3) return kErrZdtVersion3;
    if (version != kVersion) return kErrZdtDamaged;
    short position = 0;
    bool found = false;
    for (;;) {
      if (ZadIn(tag, len, true) != 0) return kErrZdtDamaged;
      if (tag == kTagNamesEnd) break;
      if (tag != kTagName || position >= exportlist::kMaxFields) continue;
      ++position;
      fldfnxn ref;
      if (loc == nullptr || mText.empty()) continue;
      const str255 name(mText.c_str(), kCsetPlatform);
      if (!tqclientsvc::findname(*loc, name, ref, 0) || ref.fn == 0) continue;
      if (!found) {
        found = true;
        mList.zeroflds();
        if ((ref.fn >= 1 && ref.fn <= 99) || (ref.fn >= 256 && ref.fn <= kFnFileLast)) {
          mList.mainfile = ref;
          mList.mainfile.xn = 0;
        }
      }
      mList.fields[position] = ref;
      if (mList.count < position) mList.count = position;
    }
    if (ZadIn(tag, len, false) != 0) return kErrZdtDamaged;
    if (tag == kTagEnd) {
      mEndData = true;
      return 0;
    }
    return tag == kTagRecord ? 0 : kErrZdtDamaged;
  }
  int16_t impfield(short, fldval& value) override {
    if (mEndData) return kImpEnd;
    if (mRecordEnded) return kImpNoRecord;
    short tag = 0;
    int32_t len = 0;
    const int16_t r = ZadIn(tag, len, false);
    if (r == kImpTimeout) {
      settimeouterror();
      return r;
    }
    if (r != 0) return kErrZdtDamaged;
    if (tag == kTagRecord) {
      mRecordEnded = true;
      ++mRecordNo;
      return kImpNoRecord;
    }
    if (tag == kTagEnd) {
      mEndData = true;
      return kImpEnd;
    }
    value.setfromcrbval(static_cast<dfttype>(tag), 0, 0, mBlock.data(), len, 0);
    return 0;
  }
  int16_t impendrec() override {
    if (mRecordEnded) {
      mRecordEnded = false;
      return 0;
    }
    fldval scratch;
    for (;;) {
      const int16_t r = impfield(0, scratch);
      if (r == kImpNoRecord) {
        mRecordEnded = false;
        return 0;
      }
      if (r != 0) return r;
    }
  }
  int32_t stopposition() const override { return mRecordNo; }

 private:
  static constexpr uchar kTagMain = 240, kTagName = 241, kTagNamesEnd = 242, kTagRecord = 243, kTagEnd = 244;
  static constexpr int16_t kVersion = 2;
  static constexpr int32_t kDevPort = 7, kDevTextFile = 8;

  static bool grow(std::vector<uchar>& v, int32_t n) {
    try {
      v.resize(static_cast<size_t>(n));
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }
  // One block: the tag and the length as one piece, then the data.
  int16_t ZadOut(uchar tag, const uchar* data, int32_t n) {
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
    if (const int16_t err = sendraw(head, h)) return err;
    return n > 0 ? sendraw(data, n) : 0;
  }
  // The main header block: written where the stream stands (first), or
  // over the one written first (not first: the file only).
  int16_t ZemraMainHeader(bool first) {
    const uint32_t records = static_cast<uint32_t>(mCount);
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
    qfile* file = devicefile();
    if (!first) return file != nullptr ? file->write(b, mHeaderAt, static_cast<int32_t>(sizeof b)) : 0;
    if (const int16_t err = flushdevice()) return err;
    if (file != nullptr) mHeaderAt = file->getlength();
    return sendraw(b, static_cast<int32_t>(sizeof b));
  }
  // Reads one block into mBlock: its tag and length. 0; what the device
  // gave while reading the tag or the length (1 when the data has run
  // out); 22 when the data stops inside the block.
  int16_t ZadIn(short& tag, int32_t& len, bool astext) {
    impview v;
    int16_t r = receive(2, false, v);
    if (r != 0) return r;
    if (v.length < 2) return kImpNoRecord;
    tag = v.data[0];
    const uchar first = v.data[1];
    len = first;
    if (first == 254 || first == 255) {
      const int32_t more = first == 254 ? 2 : 4;
      r = receive(more, false, v);
      if (r != 0) return r;
      if (v.length < more) return kImpNoRecord;
      len = 0;
      for (int32_t i = 0; i < more; ++i) len = (len << 8) | v.data[i];
      if (len < 0) return kImpEnd;
    }
    mBlock.clear();
    if (len > 0) {
      r = receive(len, false, v);
      if (r == kImpNoRecord || (r == 0 && v.length < len)) return kImpEnd;
      if (r != 0) return r;
      mBlock.assign(v.data, v.data + len);
    }
    // Blocks of 8 bytes and less still leave room to read the header.
    if (mBlock.size() < 8) mBlock.resize(8, 0);
    if (astext) {
      if (len <= 254)
        mText.assign(reinterpret_cast<const char*>(mBlock.data()), static_cast<size_t>(len));
      else
        mText.clear();
    }
    return 0;
  }

  int32_t mCount = -1;
  int32_t mHeaderAt = 0;  // the file position of the main header block
  bool mWritten = false;  // a field of the current record has been written
  bool mEndData = false;
  bool mRecordEnded = false;  // a field read met the next record's start
  int32_t mRecordNo = 1;
  std::vector<uchar> mForm;   // stored forms above 256 bytes
  std::vector<uchar> mBlock;  // the last block read
  std::string mText;          // the last block read as text
};

}  // namespace

tqexport* newdelimited(efmttype format, tqappfile* lib) { return new (std::nothrow) tqeDelimited(format, lib); }
tqexport* newoneperline(tqappfile* lib) { return new (std::nothrow) tqeOFPL(lib); }
tqexport* newtransfer(tqappfile* lib) { return new (std::nothrow) tqeZad(lib); }
