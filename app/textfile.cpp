// Text line files: opening, reading into lines, writing lines back, and the
// data bridge server file.

#include "app/textfile.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "core/value/fvbytes.h"
#include "platform/errors.h"

namespace {

constexpr uchar kCR = 13;
constexpr uchar kLF = 10;

// The first place at or after from where the byte (or, with pair, CR LF)
// stands, or npos. Each search starts where the last one for the same
// thing ended, so splitting a whole file stays linear.
struct finder {
  const std::vector<uchar>& text;
  size_t at = 0;  // the last answer (valid while it is not behind from)
  bool known = false;
  size_t next(size_t from, uchar byte, bool pair) {
    if (known && (at == std::string::npos || at >= from)) return at;
    at = std::string::npos;
    for (size_t i = from; i < text.size(); ++i)
      if (text[i] == byte && (!pair || (i + 1 < text.size() && text[i + 1] == kLF))) {
        at = i;
        break;
      }
    known = true;
    return at;
  }
};

}  // namespace

FILtextFile::FILtextFile() = default;

FILtextFile::~FILtextFile() {
  if (isopen()) close();
}

lsttype* FILtextFile::createLineList() {
  short err = 0;
  auto* list = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype type;
  type.type = kCharacter;
  type.length = finfotype::kMaxVarLength;
  if (err || list->addcol(0, type, nullptr) != 1) merror();
  return list;
}

lsttype* FILtextFile::getLineList() {
  if (!mLines) mLines.reset(createLineList());
  return mLines.get();
}

void FILtextFile::setLineList(lsttype* list) { mLines.reset(list); }

void FILtextFile::addLine(const strxxx& text) {
  lsttype* list = getLineList();
  int32_t line = 0;
  if (list->insline(line) != 0) merror();
  fldval value;
  value.setchar(text, kSimplechar);
  list->putcval(line, 1, value);
}

uchar FILtextFile::processLine(int32_t, fldval&) { return 1; }

int16_t FILtextFile::openFile(uchar forWriting, uchar create) {
  int16_t err = open(mPath, filevref_struct{}, forWriting ? 0 : 1, 0);
  if (err) err = openpath(mPath, forWriting ? 0 : 1);
  if (err && forWriting && create) {
    err = createpath(mPath, 0, 0, 0);
    if (!err) {
      close();
      err = openpath(mPath, 0);
    }
  }
  return err;
}

int16_t FILtextFile::readFile() {
  int16_t err = openFile(0, 0);
  if (err) return err;
  err = readIntoLineList();
  close();
  return err;
}

int16_t FILtextFile::writeFile(uchar create) {
  int16_t err = openFile(1, create);
  if (err) return err;
  err = writeFromLineList();
  const int16_t closed = close();
  return err ? err : closed;
}

int16_t FILtextFile::readIntoLineList() {
  if (!isopen()) return kErrFileNotOpen;
  setLineList(createLineList());
  mEmptyFile = 0;
  const int32_t length = getlength();
  if (length <= 0) {
    mEmptyFile = 1;
    return 0;
  }
  std::vector<uchar> text(static_cast<size_t>(length));
  if (const int16_t err = read(text.data(), 0, length)) return err;

  finder crlf{text}, cr{text}, lf{text};
  lsttype* list = mLines.get();
  size_t pos = 0;
  for (int32_t number = 1; pos < text.size(); ++number) {
    size_t end = crlf.next(pos, kCR, true);
    size_t endlen = 2;
    if (end == std::string::npos) {
      end = cr.next(pos, kCR, false);
      if (end == std::string::npos) end = lf.next(pos, kLF, false);
      endlen = 1;
    }
    if (end == std::string::npos) {
      end = text.size();
      endlen = 0;
    }
    int32_t row = 0;
    if (list->insline(row) != 0) merror();
    fldval line;
    line.setchar(kCsetPlatform, text.data() + pos, static_cast<int32_t>(end - pos), kSimplechar);
    if (!processLine(number, line)) break;
    list->putcval(row, 1, line);
    pos = end + endlen;
  }
  return 0;
}

int32_t FILtextFile::lineCount() { return getLineList()->linecnt(); }

std::string FILtextFile::lineBytes(int32_t n) {
  fldval* cell = nullptr;
  getLineList()->getcvalp(n, 1, cell, 0);
  return cell ? textbytes(*cell, kCsetPlatform) : std::string();
}

int16_t FILtextFile::writeFromLineList() {
  if (!isopen()) return kErrFileNotOpen;
  if (const int16_t err = setlength(0)) return err;
  if (!mLines) return 0;
  std::string out;
  // Lines end with a line feed, as text files do here (reading takes CR LF
  // and CR too).
  for (int32_t n = 1; n <= mLines->linecnt(); ++n) out += lineBytes(n) + static_cast<char>(kLF);
  if (out.empty()) return 0;
  const int32_t len = static_cast<int32_t>(out.size());
  return writeCharsToFile(0, reinterpret_cast<const uchar*>(out.data()), len) == len ? int16_t{0} : kErrWriteFailed;
}

int32_t FILtextFile::writeCharsToFile(int32_t offset, const uchar* bytes, int32_t length) {
  if (length <= 0 || !bytes) return 0;
  return write(bytes, offset, length) == 0 ? length : 0;
}

// ------------------------------------------------------ the data bridge server

namespace {
const str255 sServerKey("server=", kCsetPlatform);
}

ZDBtextFile::ZDBtextFile() {
  str255 name;
  rstr(20950, name);
  std::string path;
  if (qfile::insertZemraFolder(name.view(), path)) setPath(path);
}

uchar ZDBtextFile::processLine(int32_t, fldval& line) {
  str255 text;
  line.getchar(text, 0);
  stripblank(text, 1, 1);
  const uchar keylen = sServerKey.len();
  if (text.len() < keylen) return 1;
  for (uchar i = 1; i <= keylen; ++i)
    if (lowc(text[i], kCsetPlatform) != sServerKey[i]) return 1;
  mAddress.copy(text, static_cast<short>(keylen + 1), 255);
  return 0;
}

bool readZDBServer(strxxx& address) {
  ZDBtextFile file;
  if (file.path().empty() || file.readFile() != 0) return false;
  address = file.serverAddress();
  return true;
}

bool setZDBServer(strxxx& current, const strxxx& address) {
  if (current.view() == address.view()) return true;
  // The file holds the address on its one line: an address with a line end
  // in it would be written as two lines and read back cut at the first, so
  // it is refused, the address and the file left as they were.
  if (address.view().find_first_of("\r\n") != std::string_view::npos) return false;
  current = address;
  ZDBtextFile file;
  if (file.path().empty()) return false;
  str255 line(sServerKey);
  line.concat(address);
  file.setLineList(FILtextFile::createLineList());
  file.addLine(line);
  return file.writeFile(1) == 0;
}
