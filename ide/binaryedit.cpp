// The binary value editor: its model of the bytes and the grid over it.

#include "ide/binaryedit.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <initializer_list>
#include <new>

#include "core/iface/appsvc.h"
#include "core/text/unicode.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "fields/editcmds.h"
#include "fields/fldevent.h"
#include "ide/dbgprompt.h"
#include "ide/fvalwindow.h"
#include "menus/qmenu.h"
#include "platform/textdraw.h"
#include "platform/hwnd.h"
#include "platform/navigate.h"
#include "platform/qfile.h"

namespace {

// Pads with zeros to the asked width in capitals, so hex(31, 8) gives "0000001F". The buffer holds
// at most eleven digits; the callers here ask for two or eight.
std::string hex(uint32_t v, int digits) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%0*X", digits, v);
  return buf;
}

// Gives -1 for anything but a hex digit, and the callers treat that differently: sValidateOffset
// rejects the text, bytekey beeps, and getByte counts the digit as 0.
int hexdigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

constexpr uint32_t kSelectedColour = 0x8000002B;  // system colour 43

// The questions the editor asks before it changes the bytes (No is each
// one's default), the text of the box that stops a question being asked,
// and the value settings' items that remember it was ticked.
constexpr int32_t kAskReplace = 10646, kAskMove = 10648, kAskExtend = 10651, kAskExtendFar = 10654,
                  kAskDeleteRange = 10656, kAskDeleteByte = 10657, kResDontAskAgain = 15024;
constexpr CFGgroup kValueSettings = static_cast<CFGgroup>(10);
constexpr int32_t kItemNoReplaceQuestion = 2001, kItemNoLoadQuestion = 2002;
// The file dialog's title and the question before a file's bytes replace
// a value's. (A saved file has no type or creator here.)
constexpr int32_t kResChooseFile = 10677, kAskLoad = 10678;

str255 offsettext(int32_t offset) { return str255(hex(static_cast<uint32_t>(offset), 8).c_str(), kCsetNative); }

// A question whose "$"s take the texts in turn: true on Yes.
bool ask(int32_t message, std::initializer_list<str255> inserts = {}) {
  str255 question;
  rstr(message, question);
  for (const str255& t : inserts) question.insertstr(t);
  return noyesText(message, question, 1);
}

// A question the user can stop being asked: once the box was ticked, the
// answer is Yes without asking.
// The file for the bytes: the one given, else the one the user chooses
// (false when none is).
bool filefor(bool save, const std::string& given, std::string& path) {
  path = given;
  // A given path skips the dialog, so a command that carries its answer runs without the user
  // choosing a file.
  if (!path.empty()) return true;
  tXNavInfo info;
  str255 title;
  rstr(kResChooseFile, title);
  info.title = std::string(title.view());
  if (XNavigate(save ? kNavSave : kNavOpen, info, 0) != 0 || !(info.flags & tXNavInfo::kNavConfirmed)) return false;
  path = info.path;
  // The folder and the name come back separately, so a slash is added when the folder does not end
  // in one.
  if (!path.empty() && path.back() != '/') path += '/';
  path += info.name;
  return true;
}

bool askunlessstopped(int32_t message, int32_t item) {
  int32_t stopped = 0;
  CFGgetConfigLong(kValueSettings, item, stopped, 0);
  if (stopped != 0) return true;
  str255 question;
  rstr(message, question);
  bool ticked = false;
  const bool yes = noyesBox(message, question, 1, kResDontAskAgain, ticked);
  // The tick is stored apart from the answer: this call still returns what the user chose, and
  // only later calls find the setting and return true.
  if (ticked) CFGsetConfigLong(kValueSettings, item, 1);
  return yes;
}

}  // namespace

// ---------------------------------------------------------------- the model

void binaryedit::set(const uchar* bytes, int32_t n) {
  // A negative length counts as zero and leaves an empty value.
  mData.assign(bytes, bytes + std::max(n, 0));
  mPage = 0;
  clearselection();
  mChanged = false;
}

// Rounds the bytes on the page up to whole rows: with 16-byte rows, 17 bytes on the first page
// give (17 + 15) / 16 = 2. A later page that is not full still shows all its rows, and an empty
// value keeps one row so that there is a cell to type in.
int32_t binaryedit::rows() const {
  const int32_t left = std::min(kPage, std::max(length() - mPage, 0));
  const int32_t r = (left + kRowBytes - 1) / kRowBytes;
  if (mPage > 0 && left < kPage) return kPage / kRowBytes;
  return std::max(r, 1);
}

// Rows and columns count from 1 and rows are relative to the page shown. Column 1 holds the
// offset, 2 to 17 the bytes and 18 the characters; the offset and character columns stand for the
// row's first byte. On the first page, row 2, column 5 is 16 + 3 = 19.
int32_t binaryedit::cellToByteOffset(int32_t row, int32_t col) const {
  const int32_t first = mPage + kRowBytes * (row - 1);
  return col >= 2 && col <= 17 ? first + (col - 2) : first;
}

// The inverse of cellToByteOffset for the byte columns: on the first page, offset 19 gives row 2,
// column 5. It fails, leaving row and col alone, when the offset is on another page. The length is
// not tested, so a blank cell past the last byte can be found too.
bool binaryedit::byteOffsetToCell(int32_t offset, int32_t& row, int32_t& col) const {
  if (offset < mPage || offset >= mPage + kPage) return false;
  row = (offset - mPage) / kRowBytes + 1;
  col = (offset - mPage) % kRowBytes + 2;
  return true;
}

std::string binaryedit::celltext(int32_t row, int32_t col) const {
  const int32_t first = cellToByteOffset(row, 1);
  // Rows wholly past the end are blank, except that an empty value still shows offset 00000000 in
  // its first row.
  if (first >= length() && !(col == 1 && first == 0)) return std::string();
  if (col == 1) return hex(static_cast<uint32_t>(first), 8);
  if (col >= 2 && col <= 17) {
    const int32_t at = first + col - 2;
    return at < length() ? hex(mData[static_cast<size_t>(at)], 2) : std::string();
  }
  // Exactly one character per byte, with a dot for what is not printable ASCII. clickedbyte relies
  // on this to turn a character's position into a byte's.
  std::string chars;
  for (int32_t at = first; at < std::min(first + kRowBytes, length()); ++at) {
    const uchar b = mData[static_cast<size_t>(at)];
    chars += b >= 32 && b <= 126 ? static_cast<char>(b) : '.';
  }
  return chars;
}

// Rounds down to the start of the page that holds the offset, so mPage stays a multiple of kPage;
// a negative offset gives the first page.
void binaryedit::setCurrentPageOffset(int32_t offset) { mPage = std::max(offset, 0) / kPage * kPage; }

// Moves one end of the selection and leaves the other, then puts the two in order. With 4 to 10
// selected, marking the start at 20 gives 20 and 10, which are swapped to select 10 to 20.
void binaryedit::mark(int32_t offset, bool end) {
  (end ? mEnd : mStart) = offset;
  normalizeSelection();
}

// A negative end is one not yet set. It takes the value of the other, so a first mark selects a
// single byte; after this the start is not above the end, and both ends are inclusive.
void binaryedit::normalizeSelection() {
  if (mEnd < 0) mEnd = mStart;
  if (mStart < 0) mStart = mEnd;
  if (mEnd < mStart) std::swap(mStart, mEnd);
}

// Returns where the current position should be afterwards. It stays the same number unless the
// value is now too short: with 20 bytes and 5 to 9 deleted, 18 becomes 14, the last byte left,
// while 12 stays 12.
int32_t binaryedit::deleteselection(int32_t current) {
  if (!hasselection()) return current;
  // Blank cells can be marked as well, so the inclusive end is cut back to the last byte that
  // exists.
  const int32_t end = std::min(mEnd, length() - 1);
  if (mStart <= end) mData.erase(mData.begin() + mStart, mData.begin() + end + 1);
  mChanged = true;
  clearselection();
  if (current >= length()) current = std::max(length() - 1, 0);
  return current;
}

// Gives 0 when the selection may go before target, else the number of the error text. A target
// equal to the length is allowed and means moving to the very end.
int32_t binaryedit::checkmove(int32_t target) const {
  if (target > length()) return kErrBeyondEnd;
  if (inselection(target)) return kErrIntoItself;
  return 0;
}

void binaryedit::moveselection(int32_t target) {
  if (!hasselection() || checkmove(target) != 0) return;
  const int32_t end = std::min(mEnd, length() - 1);
  std::vector<uchar> moved(mData.begin() + mStart, mData.begin() + end + 1);
  mData.erase(mData.begin() + mStart, mData.begin() + end + 1);
  // The target was counted with the selection still in place, so taking out bytes before it shifts
  // it down. Moving 2 to 4 of ten bytes to 8 removes three, inserts at 5, and leaves 5 to 7
  // selected, just before the byte that was at 8.
  if (mStart < target) target -= static_cast<int32_t>(moved.size());
  mData.insert(mData.begin() + target, moved.begin(), moved.end());
  mStart = target;
  mEnd = target + static_cast<int32_t>(moved.size()) - 1;
  mChanged = true;
}

// The new bytes may be more or fewer than the old, and the selection is set to cover them: three
// bytes put over 4 to 5 leave 4 to 6 selected.
void binaryedit::replaceselection(const std::vector<uchar>& with) {
  if (!hasselection()) return;
  const int32_t end = std::min(mEnd, length() - 1);
  mData.erase(mData.begin() + mStart, mData.begin() + std::max(end + 1, mStart));
  mData.insert(mData.begin() + mStart, with.begin(), with.end());
  mEnd = mStart + static_cast<int32_t>(with.size()) - 1;
  // With no new bytes the end would fall one below the start, which is no valid selection, so it
  // is cleared instead.
  if (with.empty()) clearselection();
  mChanged = true;
}

// The native command takes the text's bytes unconverted and ignores bom. The others go through the
// converter, where UTF-8 has no case of its own because it is the starting value of code.
std::vector<uchar> binaryedit::encode(int32_t command, const std::string& text, bool bom) {
  const auto* p = reinterpret_cast<const uchar*>(text.data());
  if (command == kReplaceNative) return std::vector<uchar>(p, p + text.size());
  int16_t code = kEncUtf8;
  switch (command) {
    case kReplaceUtf16LE: code = kEncUtf16LE; break;
    case kReplaceUtf16BE: code = kEncUtf16BE; break;
    case kReplaceUtf32LE: code = kEncUtf32LE; break;
    case kReplaceUtf32BE: code = kEncUtf32BE; break;
    default: break;
  }
  CHRconvToUnicodeEncoding conv(code, p, static_cast<int32_t>(text.size()), bom ? 1 : 0);
  return std::vector<uchar>(conv.data(), conv.data() + conv.length());
}

// Accepts one to eight hex digits in either case: "1f" is padded to "0000001F" and gives 31. On
// failure offset is left unchanged, and there is no room for spaces or a prefix.
bool sValidateOffset(const std::string& typed, int32_t& offset) {
  std::string t = typed;
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (t.empty() || t.size() > 8) return false;
  t.insert(0, 8 - t.size(), '0');
  uint32_t v = 0;
  for (char c : t) {
    const int d = hexdigit(c);
    if (d < 0) return false;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  // Eight digits fit the unsigned sum, but offsets are signed 32-bit numbers, so anything above
  // 7FFFFFFF is refused before the cast.
  if (v > 0x7FFFFFFFu) return false;
  offset = static_cast<int32_t>(v);
  return true;
}

// Makes offset a valid position by adding zero bytes up to and including it; it does not shorten
// the value. When memory runs out it returns false and the bytes stay as they were.
bool binaryedit::extendto(int32_t offset) {
  try {
    if (offset + 1 > length()) mData.resize(static_cast<size_t>(offset) + 1, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  mChanged = true;
  return true;
}

// Writing past the end first fills the gap with zeros: with 5 bytes, a byte put at 9 makes the
// length 10 and leaves 5 to 8 zero. If the value can't grow, the byte is dropped.
void binaryedit::putbyte(int32_t offset, uchar value) {
  if (offset >= length() && !extendto(offset)) return;
  mData[static_cast<size_t>(offset)] = value;
  mChanged = true;
}

// ---------------------------------------------------------------- the grid

tqfFldvalBinary::tqfFldvalBinary(FLDcreateStruct* create, tqfFval* owner)
    : tqfStringGrid(create, binaryedit::kColumns), mOwner(owner) {
  // The offsets stay in view; there is no heading row.
  fixedCols = 1;
  fixedRows = 0;
}

bool tqfFldvalBinary::setup(FLDcreateStruct* create) {
  if (!tqfStringGrid::setup(create)) return false;
  constexpr int32_t kOffsetWs = 9, kByteWs = 3, kCharsWs = 17;
  const int32_t w = GDIcharWidth('W', &textspec());
  // setCellWidth counts columns from 0, while the model and the cell calls count from 1, so index
  // 0 is the offsets, 1 to 16 the bytes and the last one the characters.
  setCellWidth(0, kOffsetWs * w, 0);
  for (int32_t c = 1; c <= binaryedit::kRowBytes; ++c) setCellWidth(c, kByteWs * w, 0);
  setCellWidth(binaryedit::kColumns - 1, kCharsWs * w, 1);
  return true;
}

int32_t tqfFldvalBinary::fullwidth() const {
  int32_t width = kScrollBarWidth + 2;
  for (int32_t c = 0; c < binaryedit::kColumns; ++c) width += getCellWidth(c);
  return width;
}

void tqfFldvalBinary::setHandle(const uchar* bytes, int32_t n) {
  // While mSetting is on, cellmove does not save the editor's text. Without it, moving to the
  // first cell could write what was typed for the old value into the new one.
  mSetting = true;
  mModel.set(bytes, n);
  if (tqfBinaryEdit* e = celledit()) e->setmodified(false);
  refill();
  setCurrentCell(1, 2, 1, 1);
  mSetting = false;
}

// Copies the model's current page into the grid's cells as text. The grid keeps no bytes of its
// own, so this must run after each change of the bytes or the page.
void tqfFldvalBinary::refill() {
  const int32_t rows = mModel.rows();
  setrows(rows);
  for (int32_t r = 1; r <= rows; ++r)
    for (int32_t c = 1; c <= binaryedit::kColumns; ++c) setcell(r, c, mModel.celltext(r, c));
  inval(nullptr);
}

// In the offset and character columns this is the first byte of the row, and in a blank cell it
// can lie at or past the end.
int32_t tqfFldvalBinary::currentoffset() const { return mModel.cellToByteOffset(currow(), curcol()); }

void tqfFldvalBinary::gotoOffset(int32_t offset) {
  // The page has to be turned first, since byteOffsetToCell finds only offsets on the page shown,
  // and the rows refilled before one of them is made current.
  mModel.setCurrentPageOffset(offset);
  refill();
  int32_t row = 1, col = 2;
  if (mModel.byteOffsetToCell(offset, row, col)) setCurrentCell(row, col);
}

// Passes the digit to the editor as a key press, so it gets the same checks and the same step to
// the next byte as real typing. False means there is no editor or the character is no hex digit.
bool tqfFldvalBinary::typedigit(char digit) {
  tqfBinaryEdit* e = celledit();
  if (e == nullptr || !std::isxdigit(static_cast<unsigned char>(digit))) return false;
  qkey k = makekey(static_cast<uchar>(digit), 0, 0, 0);
  return e->key(e->hwnd(), kWMkeyDown, &k, 1);
}

// Runs the command and shows any error. The error number is also the number of the text to show,
// and the caller gets it back as well.
int32_t tqfFldvalBinary::binaryCommand(int32_t command, const std::string& answer) {
  const int32_t err = runBinaryCommand(command, answer);
  if (err != 0) {
    str255 text;
    rstr(err, text);
    okText(err, text);
  }
  return err;
}

// Returns 0 both when the file was loaded and when the user backed out; other results are errors.
// An empty value is replaced without a question.
int32_t tqfFldvalBinary::loadfile(const std::string& given) {
  std::string path;
  if (!filefor(false, given, path)) return 0;
  if (mModel.length() > 0 && !askunlessstopped(kAskLoad, kItemNoLoadQuestion)) return 0;
  qfile file;
  if (const int16_t err = file.open(path, filevref_struct{}, 1, 0)) return err;
  const int32_t length = file.getlength();
  // The whole file is read into a separate buffer first, so a failed open or read leaves the value
  // as it was.
  std::vector<uchar> data(static_cast<size_t>(std::max(length, 0)));
  if (length > 0)
    if (const int16_t err = file.read(data.data(), 0, length)) return err;
  mSetting = true;
  mModel.set(data.data(), length);
  if (tqfBinaryEdit* e = celledit()) e->setmodified(false);
  mSetting = false;
  // set has just cleared the changed mark, but loading a file is a change to the value, so it is
  // set again here.
  changedHanLen();
  gotoOffset(0);
  return 0;
}

// Backing out of the dialog counts as success. A file already at the path is deleted first, and
// the result of that is ignored because there may be none.
int32_t tqfFldvalBinary::savefile(const std::string& given) {
  std::string path;
  if (!filefor(true, given, path)) return 0;
  (void)qfile::deleet(path, filevref_struct{});
  qfile file;
  if (const int16_t err = file.create(path, filevref_struct{}, 1, 0, 0)) return err;
  return file.write(mModel.bytes().data(), 0, mModel.length());
}

void tqfFldvalBinary::changedHanLen() {
  mModel.setchanged(true);
  refill();
}

// The answer, when not empty, stands in for what the user would type: an offset, the replacement
// characters or a file's path. A command the user declines returns 0, just like one that worked.
int32_t tqfFldvalBinary::runBinaryCommand(int32_t command, const std::string& answer) {
  const int32_t at = currentoffset();
  switch (command) {
    case binaryedit::kNextPage:
      if (mModel.cannextpage()) gotoOffset(mModel.pageoffset() + binaryedit::kPage);
      break;
    case binaryedit::kPrevPage:
      if (mModel.canprevpage()) gotoOffset(mModel.pageoffset() - binaryedit::kPage);
      break;
    case binaryedit::kFirstPage: gotoOffset(0); break;
    // Whole pages are counted, so a length that is an exact multiple of kPage leads to the blank
    // page just after the data.
    case binaryedit::kLastPage: gotoOffset(binaryedit::kPage * (mModel.length() / binaryedit::kPage)); break;
    case binaryedit::kGotoOffset: {
      int32_t offset = 0;
      // typedoffset returns false for a bad given answer as well as for a cancelled prompt.
      // Checking here first lets the bad answer be reported while a cancel ends quietly.
      if (!answer.empty() && !sValidateOffset(answer, offset)) return binaryedit::kErrBadOffset;
      if (!typedoffset(answer, offset)) break;
      // An offset equal to the length is already one past the last byte, so it needs the value
      // extended. Beyond kMostExtent a second Yes is needed before any memory is taken.
      if (offset >= mModel.length()) {
        if (!ask(kAskExtend)) break;
        if (offset + 1 > binaryedit::kMostExtent && !ask(kAskExtendFar)) break;
        if (!mModel.extendto(offset)) return binaryedit::kErrNoMemory;
      }
      gotoOffset(offset);
      break;
    }
    case binaryedit::kMarkStart: case binaryedit::kMarkEnd:
      mModel.mark(at, command == binaryedit::kMarkEnd);
      // The bytes are the same, but the cells have to be drawn again for getCellForeColor to show
      // the new selection.
      refill();
      break;
    case binaryedit::kClearSelection: mModel.clearselection(); refill(); break;
    case binaryedit::kDeleteSelection:
      if (!mModel.hasselection()) break;
      // The question names one offset when a single byte is selected, and both ends otherwise.
      if (mModel.selstart() == mModel.selend() ? !ask(kAskDeleteByte, {offsettext(mModel.selstart())})
                                               : !ask(kAskDeleteRange, {offsettext(mModel.selstart()),
                                                                        offsettext(mModel.selend())}))
        break;
      gotoOffset(mModel.deleteselection(at));
      break;
    case binaryedit::kMoveSelection: {
      // The target is checked before the question, so the user is not asked to confirm a move that
      // can't be made.
      if (const int32_t err = mModel.checkmove(at)) return err;
      if (!mModel.hasselection() || !ask(kAskMove, {offsettext(at)})) break;
      mModel.moveselection(at);
      gotoOffset(mModel.selstart());
      break;
    }
    case binaryedit::kReplaceNative: case binaryedit::kReplaceUtf8: case binaryedit::kReplaceUtf16LE:
    case binaryedit::kReplaceUtf16BE: case binaryedit::kReplaceUtf32LE: case binaryedit::kReplaceUtf32BE:
    {
      std::string text;
      if (!typedcharacters(answer, text) || !askunlessstopped(kAskReplace, kItemNoReplaceQuestion)) break;
      mModel.replaceselection(binaryedit::encode(command, text, mModel.bom()));
      // Replacing can leave no selection, in which case the start may be negative and the view
      // goes to offset 0.
      gotoOffset(std::max(mModel.selstart(), 0));
      break;
    }
    // This changes no bytes now; the setting is read when a later replace command encodes its
    // text.
    case binaryedit::kToggleBom: mModel.setbom(!mModel.bom()); break;
    case binaryedit::kLoadFile: return loadfile(answer);
    case binaryedit::kSaveFile: return savefile(answer);
    default: break;
  }
  return 0;
}

// These are static, so the last offset and the last characters are shared by all grids of this
// class, and a given answer is remembered like a typed one.
fldval tqfFldvalBinary::smLastOffsetFval;
fldval tqfFldvalBinary::smLastCharactersFval;

namespace {
constexpr int32_t kAskOffset = 10652, kAskCharacters = 10647;

void remember(fldval& last, const std::string& typed) { last.setchar(str255(typed.c_str(), kCsetNative), 0); }
}  // namespace

// A given offset gets one try. A typed one is asked for again after each bad entry, until it is
// valid or the prompt returns false.
bool tqfFldvalBinary::typedoffset(const std::string& given, int32_t& offset) {
  if (!given.empty()) {
    remember(smLastOffsetFval, given);
    return sValidateOffset(given, offset);
  }
  std::string typed;
  while (dbgPromptForValue(kAskOffset, smLastOffsetFval, typed)) {
    if (sValidateOffset(typed, offset)) return true;
    str255 text;
    rstr(binaryedit::kErrBadOffset, text);
    okText(binaryedit::kErrBadOffset, text);
  }
  return false;
}

// Empty text counts as no answer, so a replace command with nothing typed leaves the selection in
// place.
bool tqfFldvalBinary::typedcharacters(const std::string& given, std::string& text) {
  text = given;
  if (!given.empty()) remember(smLastCharactersFval, given);
  else if (!dbgPromptForValue(kAskCharacters, smLastCharactersFval, text)) return false;
  return !text.empty();
}

void tqfFldvalBinary::concatOffsetToStatus(str255& text) const {
  str255 offset;
  rstr(kResOffsetStatus, offset);
  offset.insertstr(str255(hex(static_cast<uint32_t>(currentoffset()), 8).c_str(), kCsetNative));
  text.concat(offset);
}

uint32_t tqfFldvalBinary::getCellForeColor(int32_t row, int32_t col) {
  // The column test is needed because cellToByteOffset gives the row's first byte for the other
  // columns, which would otherwise be coloured whenever that byte is selected.
  if (col >= 2 && col <= 17 && mModel.inselection(mModel.cellToByteOffset(row, col))) return kSelectedColour;
  return tqfStringGrid::getCellForeColor(row, col);
}

void tqfFldvalBinary::setupBinaryMenu(qmenu& menu) {
  const binaryedit& m = mModel;
  const int32_t at = currentoffset();
  const bool selected = m.hasselection();
  struct entry {
    int32_t command;
    bool enabled, checked;
  };
  // The commands that need no answer typed by the user.
  const entry entries[] = {
      {binaryedit::kNextPage, m.cannextpage(), false},
      {binaryedit::kPrevPage, m.canprevpage(), false},
      {binaryedit::kFirstPage, true, false},
      {binaryedit::kLastPage, true, false},
      {binaryedit::kMarkStart, true, false},
      {binaryedit::kMarkEnd, selected, false},
      {binaryedit::kClearSelection, selected, false},
      {binaryedit::kDeleteSelection, selected, false},
      {binaryedit::kMoveSelection, selected && m.checkmove(at) == 0, false},
      {binaryedit::kToggleBom, true, m.bom()},
      {binaryedit::kLoadFile, true, false},
      {binaryedit::kSaveFile, true, false},
  };
  const auto line = [](qmenu& m, int32_t command, int32_t res, bool enabled, bool checked) {
    str255 text;
    rstr(res, text);
    m.addline(command, text, qkey{}, enabled ? 1 : 0, checked ? 1 : 0, 0, 0);
    m.enable(command, enabled ? 1 : 0);
  };
  menu.addline(0, str255("-", kCsetNative), qkey{}, 0, 0, 0, 0);
  for (size_t n = 0; n < std::size(entries); ++n) {
    const entry& e = entries[n];
    // The text comes from the entry's place in the table, so the table and the resources from
    // kResBinaryLines on must keep the same order; an entry put in the middle shifts the texts of
    // all after it.
    line(menu, e.command, kResBinaryLines + static_cast<int32_t>(n), e.enabled, e.checked);
  }
  // The commands that ask for what the user types.
  line(menu, binaryedit::kGotoOffset, kResGotoLine, true, false);
  // One number serves as the line's command, its text and the submenu's id, and sethier uses it to
  // hang the submenu on this line.
  line(menu, kReplaceMenu, kReplaceMenu, selected, false);
  qmenu sub;
  str255 title;
  rstr(kReplaceMenu, title);
  if (!sub.opennew(kReplaceMenu, title)) return;
  sub.clear();
  // Counts through the commands, so the replace commands must be consecutive numbers and their
  // texts must follow in the same order.
  for (int32_t c = binaryedit::kReplaceNative; c <= binaryedit::kReplaceUtf32BE; ++c)
    line(sub, c, kResReplaceLines + c - binaryedit::kReplaceNative, selected, false);
  menu.sethier(kReplaceMenu, sub);
  sub.close(0, 0);
}

// ---------------------------------------------------------------- the cell editor

namespace {
constexpr int32_t kFirstByteCol = 2, kLastByteCol = 17, kCharCol = 18;
bool isbytecol(int32_t col) { return col >= kFirstByteCol && col <= kLastByteCol; }
// The editor sits two pixels below its cell's top.
constexpr int32_t kEditorDrop = 2;
// The Edit menu's requests of a field (the edit state, a command) carry 2.
constexpr intptr_t kOfEditMenu = 2;
// The row and column of a move the grid announces, packed in one argument.
int32_t packedrow(intptr_t v) { return static_cast<int32_t>(v >> 32); }
// The row is in the upper 32 bits and the column in the lower, which needs a 64-bit intptr_t. Row
// 3, column 18 arrives as 0x0000000300000012.
int32_t packedcol(intptr_t v) { return static_cast<int32_t>(v & 0xFFFFFFFF); }
}  // namespace

// A single digit is the low half of the byte, so "A" gives 10 and "3F" gives 63. Empty text gives
// 0, and whatever follows the second digit is ignored.
uchar tqfBinaryEdit::getByte(const std::string& text) {
  if (text.empty()) return 0;
  const int hi = hexdigit(text[0]);
  if (text.size() == 1) return static_cast<uchar>(std::max(hi, 0));
  const int lo = hexdigit(text[1]);
  return static_cast<uchar>((std::max(hi, 0) << 4) | std::max(lo, 0));
}

tqfBinaryEdit::tqfBinaryEdit(FLDcreateStruct* create, tqfFldvalBinary* grid)
    : tqfStringGridEdit(create, grid), mBinary(grid), mBinaryUnique(grid ? grid->uniqueid() : 0) {}

// The grid is reached through its pointer only when isValid accepts it with the id noted at
// construction, so callers must be ready for null.
tqfFldvalBinary* tqfBinaryEdit::binary() const { return tqfld::isValid(mBinary, mBinaryUnique) ? mBinary : nullptr; }

BINEDITcheckValue::BINEDITcheckValue(tqfBinaryEdit* edit) : mEdit(edit), mUnique(edit ? edit->uniqueid() : 0) {
  note();
}

// Takes a picture of the current cell: its offset, the byte in the editor and the length of the
// text. Without a grid the offset is -1.
void BINEDITcheckValue::note() {
  tqfFldvalBinary* g = tqfld::isValid(mEdit, mUnique) ? mEdit->binary() : nullptr;
  mOffset = g ? g->currentoffset() : -1;
  mByte = mEdit && g ? mEdit->getByte() : 0;
  mLength = mEdit && g ? mEdit->gettext().size() : 0;
}

// Marks the editor modified when the text has changed since the last note, but only while the same
// cell is current, as another cell has other text without any typing. The length matters too:
// typing 0 in an empty cell leaves the byte 0 and only makes the text longer. The closing note
// starts the next comparison afresh.
void BINEDITcheckValue::check() {
  if (!tqfld::isValid(mEdit, mUnique)) return;
  tqfFldvalBinary* g = mEdit->binary();
  if (g && g->currentoffset() == mOffset && (mEdit->getByte() != mByte || mEdit->gettext().size() != mLength))
    mEdit->setmodified(true);
  note();
}

bool tqfBinaryEdit::key(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown || k == nullptr || binary() == nullptr || !isActive() || isReadOnly())
    return tqfStringGridEdit::key(hwnd, msg, k, mayRunMethods);
  BINEDITcheckValue guard(this);
  return bytekey(hwnd, msg, k, mayRunMethods, guard);
}

bool tqfBinaryEdit::bytekey(HWNDstruct* hwnd, unsigned msg, qkey* k, uchar mayRunMethods, BINEDITcheckValue& guard) {
  tqfFldvalBinary* g = binary();
  const vchar vk = k->getvchar();
  switch (vk) {
    case vkHelp: return true;
    case vkPageUp: case vkPageDown: case vkHome: case vkEnd: return g->pagekey(vk);
    case vkTab:
      // Control-Tab is not a move between bytes; it leaves the switch and goes to the base class
      // with the other control keys.
      if (k->iscontrol()) break;
      guard.check();
      return g->tabkey(k->isshift());
    case vkUp: case vkDown:
      // The editor that hears the key moves, whether or not its window
      // has the focus yet.
      g->movebykey(vk, false);
      return true;
    default: break;
  }
  const uchar ch = k->getpchar();
  if (ch == 0 || k->iscontrol()) return tqfStringGridEdit::key(hwnd, msg, k, mayRunMethods);
  // Characters that are not hex digits are swallowed with a beep, so they don't reach the text.
  if (hexdigit(static_cast<char>(ch)) < 0) {
    bellp();
    return true;
  }
  // The digit is changed in a copy, leaving the caller's key alone, and becomes a capital to match
  // what celltext shows.
  qkey upper = *k;
  upper.character = static_cast<uchar>(std::toupper(ch));
  const bool used = tqfStringGridEdit::key(hwnd, msg, &upper, mayRunMethods);
  // Two digits with the caret after them: on to the next byte.
  if (gettext().size() >= 2 && caretpos() >= static_cast<int32_t>(gettext().size())) {
    // saveFieldData skips an editor that is not marked modified, so the change must be noted
    // before the move. Typing 4 and then F makes the text "4F" with the caret at 2; check marks
    // it, and tabkey's move stores 0x4F.
    guard.check();
    g->tabkey(false);
  }
  return used;
}

// Saves only when no command replaces the event, neither before the base class has seen it nor
// after. The byte being edited goes into the model first, then the owner saves its field.
void tqfBinaryEdit::sendc(int32_t code, const qkey& k, tqcmd*& replacement) {
  const bool leaving = code == kEvAfter && replacement == nullptr;
  tqfStringGridEdit::sendc(code, k, replacement);
  if (!leaving || replacement != nullptr) return;
  if (tqfFldvalBinary* g = binary()) {
    g->saveFieldData();
    if (g->owner()) g->owner()->saveField(0);
  }
}

intptr_t tqfBinaryEdit::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message == kMsgEditState && wParam == kOfEditMenu && lParam != 0) {
    const intptr_t answer = tqfStringGridEdit::WndProc(message, wParam, lParam);
    // Turned off after the base class has filled in the flags, so that its answer for paste does
    // not stand.
    reinterpret_cast<FLDeditFlags*>(lParam)->on[FLDeditFlags::kPaste] = 0;
    return answer;
  }
  if (message == kMsgEditCommand && wParam == kOfEditMenu) {
    // A menu command can change the text without a key press, so the value before it is noted here
    // too.
    BINEDITcheckValue guard(this);
    return tqfStringGridEdit::WndProc(message, wParam, lParam);
  }
  return tqfStringGridEdit::WndProc(message, wParam, lParam);
}

// ---------------------------------------------------------------- the grid's cell editor

tqfBinaryEdit* tqfFldvalBinary::celledit() const { return tqfld::isValid(mEdit, mEditUnique) ? mEdit : nullptr; }

void tqfFldvalBinary::makeCellEditor() {
  // A living editor is kept, which makes repeated requests harmless; in design mode there is none,
  // so the other methods must cope with celledit returning null.
  if (celledit() != nullptr || inDesign()) return;
  FLDcreateStruct c;
  c.parent = this;
  c.insertafter = lastchild();
  c.rect = qrect{0, 0, 1, 1};
  c.style = kWSchild;
  auto* e = new tqfBinaryEdit(&c, this);
  if (!e->setup(&c)) {
    delete e;
    return;
  }
  // The grid's font, no border, hidden until a cell takes it.
  e->setTextSpec(textspec());
  e->setBackgroundFill(0, backcolour(), backcolour());
  if (e->haswindow()) e->setVisible(0);
  mEdit = e;
  mEditUnique = e->uniqueid();
}

void tqfFldvalBinary::loadCellEditor() {
  tqfBinaryEdit* e = celledit();
  if (e == nullptr) return;
  fldval v;
  const std::string text = isbytecol(curcol()) ? cell(currow(), curcol()) : std::string();
  v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size()), 0);
  e->setData(v, 0);
  e->loaded = 1;
  // Selecting all the text lets the first digit typed replace the old byte instead of adding to
  // it.
  e->setSelection(0, static_cast<int32_t>(text.size()));
  // Loading the text is not an edit. Were the mark left on, just passing through a cell would
  // store its byte and set the value as changed.
  e->setmodified(false);
  GDItextSpecStruct spec = textspec();
  spec.colour = getCellTextColor(currow(), curcol());
  e->setTextSpec(spec);
  // The cell's colour from getCellForeColor becomes the editor's background, so a selected byte
  // still looks selected under the editor.
  e->setBackgroundFill(0, getCellForeColor(currow(), curcol()), getCellForeColor(currow(), curcol()));
  if (mOwner) mOwner->hoststatus();
}

void tqfFldvalBinary::placeCellEditor(const qrect& inside) {
  tqfBinaryEdit* e = celledit();
  if (e == nullptr || !e->haswindow()) return;
  const qrect at{inside.top + kEditorDrop, inside.left, inside.bottom, inside.right};
  qrect was;
  e->getHwndRect(&was);
  if (was.left == at.left && was.top == at.top && was.right == at.right && was.bottom == at.bottom) return;
  inval(&was);
  // The rectangle's right and bottom edges belong to it, so a width or height is the difference
  // plus 1.
  WNDmoveWindow(e->hwnd(), at.left, at.top, at.right - at.left + 1, at.bottom - at.top + 1, 0);
}

void tqfFldvalBinary::saveFieldData() {
  tqfBinaryEdit* e = celledit();
  if (e == nullptr || !setupDone || !isbytecol(curcol()) || !e->modified()) return;
  const int32_t at = currentoffset();
  // A blank cell past the end that is still blank adds nothing. Inside the value, though, an
  // emptied cell is stored as 0.
  if (at >= mModel.length() && e->gettext().empty()) return;
  mModel.putbyte(at, e->getByte());
  e->setmodified(false);
  changedHanLen();
}

// Adds up character widths until they reach the click. With characters 8 wide, a click 20 past the
// start is passed at 24, giving index 2. A click beyond the text gives the last character, and an
// empty row gives 0.
int32_t tqfFldvalBinary::clickedbyte(int32_t row) const {
  const qrect r = cellRect(row, kCharCol);
  const std::string chars = mModel.celltext(row, kCharCol);
  GDItextSpecStruct spec = const_cast<tqfFldvalBinary*>(this)->textspec();
  int32_t width = r.left + 1;
  for (size_t n = 0; n < chars.size(); ++n) {
    width += GDIcharWidth(static_cast<uchar>(chars[n]), &spec);
    if (width >= mClickPoint.h) return static_cast<int32_t>(n);
  }
  return chars.empty() ? 0 : static_cast<int32_t>(chars.size()) - 1;
}

// Answers whether the grid may make this move. The old cell is still current here, so its byte can
// be saved first. The character column is not entered: a step onto it from the byte columns goes
// to the next row's first byte or the previous one's last, and a click goes to the byte clicked.
// That other move is made here, and the one asked for is refused.
bool tqfFldvalBinary::cellmove(int32_t row, int32_t col) {
  if (!mSetting) saveFieldData();
  if (col != kCharCol) return true;
  int32_t to = 0, tocol = 0;
  if (movingByKey && row == currow() && curcol() == kLastByteCol) to = row + 1, tocol = kFirstByteCol;
  else if (movingByKey && row == currow() - 1 && curcol() == kFirstByteCol) to = row, tocol = kLastByteCol;
  else if (mMouseDown) to = row, tocol = kFirstByteCol + clickedbyte(row);
  else return false;
  if (to > rowcount()) return false;
  const uchar was = movingByKey;
  // The substitute move must not itself be handled as a key move, so the flag is down while it
  // runs and is then put back for the caller.
  movingByKey = 0;
  setCurrentCell(to, tocol, 1, 0);
  movingByKey = was;
  return false;
}

// Page Up and Page Down move by the rows in view and stop at the ends of the page shown; they
// don't turn to another page. Home goes to the first byte of this page, not of the value.
bool tqfFldvalBinary::pagekey(vchar vk) {
  const int32_t page = std::max(getVisibleRows(getScrollPos(1), 1, 1), 1);
  const int32_t col = isbytecol(curcol()) ? curcol() : kFirstByteCol;
  int32_t row = currow(), tocol = col;
  switch (vk) {
    case vkPageUp: row = std::max(currow() - page, 1); break;
    case vkPageDown: row = std::min(currow() + page, rowcount()); break;
    case vkHome: row = 1, tocol = kFirstByteCol; break;
    default: {
      // The page's last byte, or on the last page the cell past the end.
      const int32_t last = mModel.cannextpage() ? mModel.pageoffset() + binaryedit::kPage - 1
                                                : std::min(mModel.length(), mModel.pageoffset() + binaryedit::kPage - 1);
      if (!mModel.byteOffsetToCell(std::max(last, mModel.pageoffset()), row, tocol)) return true;
      // The cell past the end may lie in a row not there yet: 32 bytes fill two rows, and offset
      // 32, if still on the page, is row 3, column 2.
      if (row > rowcount()) setrows(row);
      break;
    }
  }
  setCurrentCell(row, tocol, 1, 0);
  return true;
}

bool tqfFldvalBinary::tabkey(bool shift) {
  if (!shift && currow() == rowcount() && curcol() == kLastByteCol) {
    const int32_t at = currentoffset();
    tqfBinaryEdit* e = celledit();
    // Nothing was typed in this blank last cell, so there is no reason to go further; the key is
    // used up with a beep.
    if (at >= mModel.length() && (e == nullptr || e->gettext().empty())) return bellp(), true;
    // The last byte of the page is stored, but Tab does not turn the page, so the cell stays
    // current.
    if (at == mModel.pageoffset() + binaryedit::kPage - 1) {
      saveFieldData();
      return bellp(), true;
    }
    setrows(rowcount() + 1);
  }
  movebykey(vkTab, shift);
  return true;
}

bool tqfFldvalBinary::mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) {
  if (msg != kWMlButtonDown || point == nullptr) return tqfStringGrid::mouse(hwnd, msg, key, point, mayRunMethods);
  mClickPoint = *point;
  // cellmove reads the point and this flag while the base class handles the click. The flag is
  // dropped straight after, so that later moves are not taken for clicks.
  mMouseDown = true;
  const bool used = tqfStringGrid::mouse(hwnd, msg, key, point, mayRunMethods);
  mMouseDown = false;
  return used;
}

intptr_t tqfFldvalBinary::WndProc(int32_t message, intptr_t wParam, intptr_t lParam) {
  if (message != kMsgCellEditor) return tqfStringGrid::WndProc(message, wParam, lParam);
  tqfBinaryEdit* e = celledit();
  // This says that the editor has a window to show or hide, not that it is visible at present.
  const bool shown = e != nullptr && e->haswindow();
  switch (wParam) {
    case kGridCellChanged:
      tqfStringGrid::WndProc(message, wParam, lParam);
      // Keys are handled by the editor rather than the grid, so when either of them is the current
      // field the editor is made current.
      if (e && (hasfocus() || smCurField == this || smCurField == e)) tqfld::setCurField(e);
      return 1;
    case kEdValidate:
      return cellmove(packedrow(lParam), packedcol(lParam)) ? 1 : 0;
    case kEdMake:
      makeCellEditor();
      return 0;
    case kEdPending:
      // Remembers that the editor is to become the current field when kEdShow comes; hiding it
      // goes on below.
      mShowEditorPending = true;
      [[fallthrough]];
    case kEdHide:
      // An editor that has the keys gets them back once it shows again.
      if (e && (smCurField == e || smFocusField == e)) mShowEditorPending = true;
      if (shown) e->setVisible(0);
      return 1;
    case kEdSetData:
      loadCellEditor();
      return 1;
    case kEdKillFocus:
      return 1;
    case kEdSetFocus:
      if (e) tqfld::setCurField(e);
      return 1;
    case kEdMove:
      if (lParam != 0) placeCellEditor(*reinterpret_cast<const qrect*>(lParam));
      return 1;
    case kEdShow:
      if (shown && !e->isVisible(0)) {
        e->setVisible(1);
        e->inval(nullptr);
      }
      if (e && mShowEditorPending) {
        // Cleared before the focus is passed on, so one request gives the editor the keys at most
        // once, and only if the grid still has them.
        mShowEditorPending = false;
        if (hasfocus() || smCurField == this) tqfld::setCurField(e);
      }
      return 1;
    case kEdInvalCurrent:
      return 1;
    default:
      return tqfStringGrid::WndProc(message, wParam, lParam);
  }
}
