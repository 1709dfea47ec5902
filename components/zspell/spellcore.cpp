// The spell checker's core: the engine session and its options row (the
// defaults, the flat form in values and files, applying it to the engine),
// the two lexicon lists and the static methods that open, close, read and
// write lexicons, and the character tables between host and engine.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "components/zspell/spell.h"

// Keeps one engine session in step with an options row whose columns 31 and 32 hold the main and
// user lexicon lists. Calls enter through staticMethodCall, which reads parameters, runs a member
// function and sends negative results to the handlers. Nothing opens the session until
// applyOptions first runs, so options must be applied before any lexicon is opened, read or
// written. Methods, lists and members deal in lexicon numbers, the engine id plus 1, leaving 0
// free for none. Text is converted between the host and engine sets on its way in and out.
tObjSpll* gObjSpll = nullptr;

namespace {

// Engine characters of the host characters 0x80-0xFF; ansiToMac is its
// inverse, made once.
constexpr uint8_t kMacToAnsi[128] = {
    0xC4, 0xC5, 0xC7, 0xC9, 0xD1, 0xD6, 0xDC, 0xE1, 0xE0, 0xE2, 0xE4, 0xE3, 0xE5, 0xE7, 0xE9, 0xE8,
    0xEA, 0xEB, 0xED, 0xEC, 0xEE, 0xEF, 0xF1, 0xF3, 0xF2, 0xF4, 0xF6, 0xF5, 0xFA, 0xF9, 0xFB, 0xFC,
    0x8A, 0xB0, 0xA2, 0xA3, 0xA7, 0xAF, 0xB6, 0xDF, 0xAE, 0xA9, 0x81, 0xB4, 0xA8, 0x82, 0xC6, 0xD8,
    0x83, 0xB1, 0x84, 0x85, 0xA5, 0xB5, 0xF0, 0x86, 0x87, 0x88, 0x89, 0xAA, 0xBA, 0x8B, 0xE6, 0xF8,
    0xBF, 0xA1, 0xAC, 0x8C, 0x8D, 0x8E, 0x8F, 0xAB, 0xBB, 0x90, 0xA0, 0xC0, 0xC3, 0xD5, 0x94, 0x95,
    0xAD, 0x96, 0x97, 0x98, 0x91, 0x92, 0xF7, 0xA4, 0xFF, 0x93, 0xA6, 0x80, 0xB2, 0xB3, 0xB7, 0xB8,
    0xB9, 0xBC, 0xBD, 0xBE, 0xC1, 0xC2, 0xC8, 0xCA, 0xCB, 0xCC, 0xCD, 0xCE, 0xCF, 0xD0, 0xD2, 0xD3,
    0xD4, 0xD9, 0xDA, 0xDB, 0xDD, 0xDE, 0xFD, 0xFE, 0xD7, 0x9B, 0x9C, 0x9D, 0x9E, 0x9F, 0x9A, 0x99,
};

// Built by walking the forward table once: entry i gives the engine byte, and 0x80 + i is stored
// under it. For example, i = 0 holds 0xC4, so at[0x44] becomes 0x80. Every forward entry is 0x80
// or above, which keeps the index within 0-127.
struct inversetable {
  uint8_t at[128] = {};
  inversetable() {
    for (int i = 0; i < 128; ++i) at[kMacToAnsi[i] - 0x80] = static_cast<uint8_t>(0x80 + i);
  }
};
const inversetable kAnsiToMac;

// Each character is one byte in both sets, so the length never changes and the work can be done in
// place. Bytes below 0x80 are the same in both and stay as they are. A count of 0 means the text
// must end in a NUL.
void convert(uint8_t* text, int32_t count, const uint8_t* table) {
  if (!text) return;
  for (int32_t i = 0; count ? i < count : text[i] != 0; ++i)
    if (text[i] >= 0x80) text[i] = table[text[i] - 0x80];
}

// Option columns 2-22 with their defaults and the engine option each sets
// (0: not an engine option) under its mask bit.
struct optioncolumn {
  int16_t column;
  int32_t fallback;
  int32_t engineOption;
  int32_t maskBit;
};
// Where an engine option is given, its mask bit has the same value. Columns 12 and 13 have engine
// option 0, so applyOptions never passes them to the engine and they live in the row alone.
constexpr optioncolumn kOptionColumns[] = {
    {2, 0, 0x1, 0x1},          {3, 1, 0x8, 0x8},          {4, 1, 0x4, 0x4},          {5, 0, 0x2, 0x2},
    {6, 1, 0x40000, 0x40000},  {7, 1, 0x100, 0x100},      {8, 0, 0x200, 0x200},      {9, 1, 0x4000, 0x4000},
    {10, 1, 0x8000, 0x8000},   {11, 1, 0x2000, 0x2000},   {12, 1, 0, 0x100000},      {13, 1, 0, 0},
    {14, 1, 0x10, 0x10},       {15, 0, 0x20, 0x20},       {16, 0, 0x40, 0x40},       {17, 1, 0x80, 0x80},
    {18, 1, 0x400, 0x400},     {19, 0, 0x800, 0x800},     {20, 0, 0x1000, 0x1000},   {21, 1, 0x10000, 0x10000},
    {22, 1, 0x20000, 0x20000},
};
// One entry for each column from 2 to 22, that is 21. A column added to the range without a
// default here stops the build.
static_assert(sizeof kOptionColumns / sizeof kOptionColumns[0] == kOptLast - kOptFirst + 1);

bool englishVariant(int32_t language) { return language == kSSCEAmerican || language == kSSCEBritish; }

// The action numbers of methods and the engine's letters.
constexpr char kActionLetters[] = {'a', 'A', 'c', 'C', 'i', 'e'};
constexpr int32_t kActionIgnore = 4;
// The number is the index into the letters: 4 gives 'i', and 2 gives 'c'. A number outside 0-5
// falls back to 'a' instead of reading past the array.
char sLongToAction(int32_t number) {
  return number >= 0 && number < 6 ? kActionLetters[number] : 'a';
}
// The inverse of sLongToAction; a letter not in the table answers 0, the number of 'a'.
int32_t sActionToLong(char letter) {
  for (int32_t i = 0; i < 6; ++i)
    if (kActionLetters[i] == letter) return i;
  return 0;
}

// The length of one field of a lexicon image, up to a tab or NUL; steps
// the pointer behind the terminator.
int32_t sGetWordLen(const char*& at) {
  const char* start = at;
  while (*at && *at != '\t') ++at;
  const int32_t n = static_cast<int32_t>(at - start);
  // Steps over the tab or NUL without looking which it was, so the caller must know that another
  // field or byte follows.
  ++at;
  return n;
}

// A text of the host as a NUL-ended engine string of at most max bytes.
std::string toEngine(const str255& text, int32_t max) {
  std::string s(reinterpret_cast<const char*>(text.chars()), std::min<int32_t>(text.len(), max));
  // An empty text passes count 0, which means up to a NUL; the string's own terminator then ends
  // the loop at once.
  convert(reinterpret_cast<uint8_t*>(s.data()), static_cast<int32_t>(s.size()), kMacToAnsi);
  return s;
}

// The path of a lexicon: the folder and the name, in the POSIX form.
std::string lexPath(const str255& folder, const str255& name) {
  // The two parts are joined as they stand with no separator put between them, so the folder has
  // to bring its own at the end.
  str255 hfs = folder;
  hfs.concat(name);
  str255 posix;
  ECOconvertHFSToPosix(hfs, posix);
  // Room for 255 characters at three UTF-8 bytes each, plus one byte.
  uint8_t utf8[3 * 255 + 1];
  const int32_t n = CHRromanToUtf8(posix.chars(), posix.len(), utf8, sizeof utf8);
  // A negative length from the conversion becomes 0, giving an empty path rather than a huge size.
  return std::string(reinterpret_cast<const char*>(utf8), static_cast<size_t>(std::max<int32_t>(n, 0)));
}

// Turns a lexicon number back into the engine's id: number 5 is engine id 4. Number 0 means no
// lexicon and must not get here.
int32_t lexId(int32_t number) { return number - 1; }

void setListCell(EXTqlist& list, int32_t row, int16_t col, int32_t value) {
  EXTfldval v;
  v.setLong(value);
  list.putColVal(row, col, v);
}
void setListCell(EXTqlist& list, int32_t row, int16_t col, const str255& text) {
  EXTfldval v;
  v.setChar(text, 0);
  list.putColVal(row, col, v);
}
// A cell that can't be read answers 0, which for the number column reads the same as a lexicon
// that is not open.
int32_t listLong(EXTqlist& list, int32_t row, int16_t col) {
  EXTfldval v;
  return list.getColVal(row, col, v) ? v.getLong() : 0;
}
str255 listText(EXTqlist& list, int32_t row, int16_t col) {
  EXTfldval v;
  str255 s;
  if (list.getColVal(row, col, v)) v.getChar(s);
  return s;
}

}  // namespace

void charsToAnsi(uint8_t* text, int32_t count) { convert(text, count, kMacToAnsi); }
void charsToApi(uint8_t* text, int32_t count) { convert(text, count, kAnsiToMac.at); }

// The order of the tests is the priority. Flags 4 + 64 give 4, and 64 + 128 give 128, because 128
// is tested before 64. Flags with none of these bits, such as 256, come back unchanged.
int32_t reduceResult(int32_t flags) {
  if (flags <= 0) return flags;
  for (int32_t bit = 1; bit <= 32; bit <<= 1)
    if (flags & bit) return bit;
  if (flags & 128) return 128;
  if (flags & 64) return 64;
  return flags;
}

// ---------------------------------------------------------------- the core and its options

tObjSpll::tObjSpll() : mOptions(new EXTcrb()) { setDefOptions(*mOptions); }

tObjSpll::~tObjSpll() {
  if (mSession >= 0) SSCE_CloseSession(mSession);
  delete mOptions;
}

// Sets the format, columns 2-22 and the language; the lexicon lists in columns 31 and 32 are not
// touched.
void tObjSpll::setDefOptions(EXTcrb& row) {
  row.setLong(kOptFormat, kOptionsFormat);
  for (const optioncolumn& c : kOptionColumns) row.setLong(c.column, c.fallback);
  row.setLong(kOptLanguage, 0);
}

// Fills only columns 14-22, so a format 1 row keeps the values it brought in columns 2-13.
void tObjSpll::setDefOptionsV2(EXTcrb& row) {
  for (const optioncolumn& c : kOptionColumns)
    if (c.column >= kOptFirstOfFormat2) row.setLong(c.column, c.fallback);
}

// On success the caller owns the handle and must free it or pass it on.
int32_t tObjSpll::flattenOptions(qHandleInfo**& out) {
  const int32_t size = mOptions->getFlatSize();
  out = HANglobalAlloc(size, 1);
  if (!out) return kSpellNoMemory;
  mOptions->flatten(HANglobalData(out), size);
  setOptionsChanged(false);
  return 0;
}

int32_t tObjSpll::unflattenOptions(qHandleInfo** handle) {
  if (!handle) return kSpellBadOptions;
  EXTcrb fresh;
  // Read into a local row first: data that does not unflatten returns here with the present
  // options and lexicons untouched.
  if (!fresh.unflatten(HANglobalData(handle), HANglobalLength(handle))) return kSpellBadOptions;
  // The row read becomes the options row. The lexicons of the old lists
  // are closed first: the new lists open theirs, and a lexicon no list
  // names any more must not go on answering checks.
  if (mSession >= 0) {
    closeLexAll(kOptUserLexicons);
    closeLexAll(kOptMainLexicons);
    // applyOptions sets the current user lexicon only when it gets a number of 1 or more, so the
    // old number would otherwise outlive its lexicon.
    if (mCurUserLex) mCurUserLex = 0;
  }
  delete mOptions;
  // release() takes the row out of the local object, which is destroyed at the end of this
  // function while the row lives on as the options.
  mOptions = new EXTcrb(fresh.release(), 1);
  setOptionsChanged(false);
  // A format 1 row is raised to format 2 before it is applied, because the engine options of
  // columns 14-22 are read from the row next.
  if (mOptions->getLong(kOptFormat) == 1) {
    setDefOptionsV2(*mOptions);
    mOptions->setLong(kOptFormat, kOptionsFormat);
    setOptionsChanged(true);
  }
  return applyOptions(kMaskAll, true);
}

int32_t tObjSpll::methodGetOptions(EXTfldval& value) {
  qHandleInfo** h = nullptr;
  const int32_t r = flattenOptions(h);
  if (r != 0) {
    if (h) HANglobalFree(h);
    return r;
  }
  // Flag 0: the value adopts the handle.
  value.setHandle(kExtTypeBinary, h, 0, 0);
  return 0;
}

int32_t tObjSpll::methodSetOptions(EXTfldval& value) {
  qHandleInfo** h = value.getHandle(1);
  const int32_t r = unflattenOptions(h);
  // The handle obtained above belongs to this function and is freed whether or not the options
  // were accepted.
  if (h) HANglobalFree(h);
  return r;
}

int32_t tObjSpll::methodSaveOptions(str255& path) {
  qHandleInfo** h = nullptr;
  int32_t r = flattenOptions(h);
  if (r != 0) return r;
  EXTfile file;
  // An existing file is deleted and made anew. Each later step runs only while mFileError is 0, so
  // the first error is the one kept.
  if (FILEexists(path, 0)) mFileError = FILEdelete(path);
  else mFileError = 0;
  if (!mFileError) mFileError = file.create(path);
  if (!mFileError) {
    const int32_t length = HANglobalLength(h);
    mFileError = FILEwrite(file.file(), HANglobalData(h), 0, length);
    if (!mFileError) mFileError = FILEsetLength(file.file(), length);
    // The file is closed even after a failed write, but the close error counts only when nothing
    // failed before it.
    const int16_t closed = file.close();
    if (!mFileError) mFileError = closed;
  }
  HANglobalFree(h);
  return mFileError ? kSpellFileError : 0;
}

int32_t tObjSpll::methodLoadOptions(str255& path) {
  EXTfile file;
  mFileError = file.open(path, 1);
  if (mFileError) return 0;
  const int32_t length = file.getLength();
  qHandleInfo** h = HANglobalAlloc(length, 0);
  if (!h) {
    file.close();
    return kSpellNoMemory;
  }
  mFileError = FILEread(file.file(), HANglobalData(h), 0, length);
  file.close();
  int32_t r = 0;
  if (!mFileError) r = unflattenOptions(h);
  // unflattenOptions only reads from the handle, so it is freed here in either case.
  HANglobalFree(h);
  return r;
}

// With replace, the whole row is duplicated, lexicon lists included, and the lexicons are opened;
// the caller keeps its own row. Without it, only columns 2-22 are copied, and the present
// language, lists and open lexicons stay.
int32_t tObjSpll::setOptions(crbtype* row, int32_t mask, bool replace) {
  if (replace) {
    delete mOptions;
    mOptions = new EXTcrb(CRBduplicate(row), 1);
  } else {
    EXTcrb from(row);
    for (int16_t c = kOptFirst; c <= kOptLast; ++c) mOptions->setLong(c, from.getLong(c));
  }
  setOptionsChanged(true);
  return applyOptions(mask, replace);
}

// Brings the engine in line with the row for the options named in mask. Returns 0 or the negative
// engine result of a lexicon that would not open.
int32_t tObjSpll::applyOptions(int32_t mask, bool openLexicons) {
  // 1. The session and its two temporary lexicons, the first time.
  if (mSession < 0) {
    mSession = SSCE_OpenSession();
    // Both are created without a path and for any language. They are in neither lexicon list, so
    // isListed has to test for them by number.
    mIgnoreAll = SSCE_CreateLex(mSession, nullptr, kSSCEAnyLanguage) + 1;
    mChangeAll = SSCE_CreateLex(mSession, nullptr, kSSCEAnyLanguage) + 1;
  }
  // 2. The other-variant option holds for the English variants alone.
  const int32_t language = mOptions->getLong(kOptLanguage);
  bool variantOff = false;
  if ((mask & kMaskLanguage) && !englishVariant(language)) {
    // The bit is added so that the engine option is switched off even when the caller asked for
    // the language alone. Mask 0x80000 with a non-English language becomes 0x84000, and the loop
    // below then sets column 9 alone, to 0. The row keeps its own value.
    mask |= kMaskOtherVariant;
    variantOff = true;
  }
  // 3. The flag options of the mask.
  for (const optioncolumn& c : kOptionColumns) {
    if (!c.engineOption || !(mask & c.maskBit)) continue;
    const int32_t value = c.column == kOptOtherVariant && variantOff ? 0 : mOptions->getLong(c.column);
    SSCE_SetOption(mSession, c.engineOption, value);
  }
  // 4. The language.
  if (mask & kMaskLanguage) SSCE_SetOption(mSession, kSSCELanguage, language);
  // 5. The lexicons of both lists.
  int32_t result = 0;
  if (openLexicons) {
    // User lexicons come first; if one fails, the main ones are not opened and the handlers get no
    // language event.
    const int32_t user = openLexAll(kOptUserLexicons, mUserFolder);
    if (user < 0) return user;
    // A positive result is the number of the list's current row. With 0 there is none to take
    // over, and the earlier number stays.
    if (user >= 1) mCurUserLex = user;
    const int32_t main = openLexAll(kOptMainLexicons, mMainFolder);
    // The main list's current number is of no use to callers, so success is reduced to 0.
    result = main < 0 ? main : 0;
  }
  // 6. The handlers hear of the language.
  if ((mask & kMaskLanguage) && handlers) sendSetLangOptions(language);
  return result;
}

void tObjSpll::closeTemporaries() {
  for (int32_t* lex : {&mCurUserLex, &mChangeAll, &mIgnoreAll}) {
    if (*lex) SSCE_CloseLex(mSession, static_cast<int16_t>(lexId(*lex)));
    *lex = 0;
  }
}

int32_t tObjSpll::methodUnload() {
  if (mSession >= 0) {
    closeLexAll(kOptUserLexicons);
    closeLexAll(kOptMainLexicons);
    closeTemporaries();
    SSCE_CloseSession(mSession);
  }
  setOptionsChanged(false);
  // With -1 the next applyOptions opens a new session and creates both temporary lexicons again.
  mSession = -1;
  return 0;
}

// ---------------------------------------------------------------- lexicon lists

EXTqlist* tObjSpll::lexList(int16_t column) {
  // Works on the cell inside the options row, so a list made here becomes part of the options. The
  // returned object is the caller's to delete, which the callers do through unique_ptr; it is null
  // when the row gives no cell.
  fldval* cell = mOptions->getDataRef(column, 1);
  if (!cell) return nullptr;
  EXTfldval value(cell);
  if (!value.isList()) {
    EXTqlist fresh(kListStandard);
    value.setList(&fresh, 1);
  }
  return value.getList(0);
}

void tObjSpll::addLexColumns(EXTqlist& list) {
  // A list that already has columns is left alone, since clearing it would lose its rows. The
  // column order matters: cells are addressed as 1 for name, 2 for number and 3 for type.
  if (list.colCnt() > 0) return;
  list.clear(kListStandard);
  str255 name("'lexName'"), id("'lexID'"), type("'lexType'");
  list.addCol(kExtTypeCharacter, 0, 255, &name);
  list.addCol(kExtTypeInteger, 0, 0, &id);
  list.addCol(kExtTypeInteger, 0, 0, &type);
}

// Answers the number of the first row with this name. That can be 0 for a listed lexicon that is
// not open, so only kSpellNoLexicon means the name is missing. type is written only on a match.
int32_t tObjSpll::getLexID(int16_t column, const str255& name, int32_t* type) {
  std::unique_ptr<EXTqlist> list(lexList(column));
  if (!list) return kSpellNoLexicon;
  for (int32_t r = 1; r <= list->rowCnt(); ++r) {
    if (listText(*list, r, 1).compare(name) != 0) continue;
    if (type) *type = listLong(*list, r, 3);
    return listLong(*list, r, 2);
  }
  return kSpellNoLexicon;
}

int32_t tObjSpll::getLexName(int16_t column, int32_t number, str255& name, int32_t* type) {
  std::unique_ptr<EXTqlist> list(lexList(column));
  if (!list) return kSpellNoLexicon;
  for (int32_t r = 1; r <= list->rowCnt(); ++r) {
    if (listLong(*list, r, 2) != number) continue;
    name = listText(*list, r, 1);
    if (type) *type = listLong(*list, r, 3);
    return 0;
  }
  return kSpellNoLexicon;
}

void tObjSpll::sendMemLexEvent(bool load, const str255& name, int32_t number) {
  if (!handlers) return;
  if (load) {
    // While a handler fills the lexicon, its own writes come back through writeUserLex or
    // addEntry. The flag keeps those from raising a save event for content that is just being
    // loaded.
    mFlags |= kLoadingMemLex;
    sendLoadMemLex(name, number);
    mFlags &= ~kLoadingMemLex;
  } else if (!(mFlags & kLoadingMemLex)) {
    sendSaveMemLex(name, number);
  }
}

// Returns the new lexicon's number, 0 when the name is already in the list, or a negative error.
// Opening the same name twice therefore makes neither a second row nor a second engine lexicon.
int32_t tObjSpll::openLex(int16_t column, const str255& folder, const str255& name, bool create, bool memory) {
  // 1. A name already listed.
  if (getLexID(column, name) != kSpellNoLexicon) return 0;
  // 2-3. Open or create it.
  const std::string path = lexPath(folder, name);
  const int16_t id = create ? SSCE_CreateLex(mSession, memory ? nullptr : path.c_str(), kSSCEAnyLanguage)
                            : SSCE_OpenLex(mSession, path.c_str(), 0);
  if (id < 0) return id;
  const int32_t number = id + 1;
  // 4. Its row, the list's current row kept.
  std::unique_ptr<EXTqlist> list(lexList(column));
  int32_t type = kLexMemory;
  // A file lexicon's type is the format the engine reports; a memory lexicon has its own type, by
  // which openLexAll later knows to create it rather than look for a file.
  if (!memory) {
    int16_t format = 0;
    SSCE_GetLexInfo(mSession, id, nullptr, &format, nullptr, nullptr);
    type = format;
  }
  const int32_t current = list ? list->getCurRow() : 0;
  if (list) addLexColumns(*list);
  const int32_t row = list ? list->insertRow(0) : 0;
  if (!row) {
    // Without a row nobody could find the lexicon to close it, so it is closed again at once.
    SSCE_CloseLex(mSession, id);
    return kSpellNoMemory;
  }
  setListCell(*list, row, 1, name);
  setListCell(*list, row, 2, number);
  setListCell(*list, row, 3, type);
  list->setCurRow(current);
  // 5. A memory lexicon asks to be filled.
  if (memory) sendMemLexEvent(true, name, number);
  return number;
}

// Opens the lexicon of each named row and writes its new number into the row, since numbers from
// an earlier session no longer hold. Returns the number of the current row, or of row 1 when none
// is current; 0 when that row has no name.
int32_t tObjSpll::openLexAll(int16_t column, const str255& folder) {
  std::unique_ptr<EXTqlist> list(lexList(column));
  if (!list) return 0;
  const int32_t current = list->getCurRow() ? list->getCurRow() : 1;
  int32_t result = 0;
  for (int32_t r = 1; r <= list->rowCnt(); ++r) {
    const str255 name = listText(*list, r, 1);
    if (name.empty()) continue;
    const bool memory = listLong(*list, r, 3) == kLexMemory;
    const int16_t id = memory ? SSCE_CreateLex(mSession, nullptr, kSSCEAnyLanguage)
                              : SSCE_OpenLex(mSession, lexPath(folder, name).c_str(), 0);
    // The first failure ends the loop with the engine's error as the result. Lexicons opened in
    // earlier rows stay open and listed.
    if (id < 0) {
      result = id;
      break;
    }
    setListCell(*list, r, 2, id + 1);
    if (r == current) result = id + 1;
    if (memory) sendMemLexEvent(true, name, id + 1);
  }
  list->setCurRow(current);
  return result;
}

int32_t tObjSpll::closeLex(int16_t column, int32_t number) {
  std::unique_ptr<EXTqlist> list(lexList(column));
  if (list) {
    for (int32_t r = 1; r <= list->rowCnt(); ++r) {
      if (listLong(*list, r, 2) != number) continue;
      int32_t current = list->getCurRow();
      list->deleteRow(r);
      // Keeps the same lexicon current when a row above it goes: current 3, row 2 deleted, gives
      // 2. If the current row itself goes, the next one moves into its place, or the new last one:
      // row 3 of 3 deleted gives 2. An emptied list gives 0.
      current = r < current ? current - 1 : std::min(current, list->rowCnt());
      list->setCurRow(current);
      // When the current user lexicon is the one closed, the list's new current row takes over, or
      // none.
      if (number == mCurUserLex) mCurUserLex = current ? listLong(*list, current, 2) : 0;
      break;
    }
  }
  // Runs for a number found in no row as well, so the engine closes what the caller named.
  SSCE_CloseLex(mSession, static_cast<int16_t>(lexId(number)));
  return 0;
}

void tObjSpll::closeLexAll(int16_t column) {
  std::unique_ptr<EXTqlist> list(lexList(column));
  if (!list) return;
  for (int32_t r = 1; r <= list->rowCnt(); ++r) {
    // Rows with number 0 have no open lexicon and need no engine call.
    if (const int32_t n = listLong(*list, r, 2)) SSCE_CloseLex(mSession, static_cast<int16_t>(lexId(n)));
    setListCell(*list, r, 2, 0);
  }
  list->setFinalRow(0);
}

// The list's current row and mCurUserLex change together; a number not in the user list changes
// neither.
int32_t tObjSpll::setCurUserLex(int32_t number) {
  std::unique_ptr<EXTqlist> list(lexList(kOptUserLexicons));
  for (int32_t r = 1; list && r <= list->rowCnt(); ++r) {
    if (listLong(*list, r, 2) != number) continue;
    list->setCurRow(r);
    mCurUserLex = number;
    return 0;
  }
  return kSpellNoLexicon;
}

// Accepts the two temporary lexicons and the user list. A main lexicon is refused, so its words
// can be neither read nor written through the two methods below.
bool tObjSpll::isListed(int32_t number) {
  str255 name;
  return number == mChangeAll || number == mIgnoreAll || getLexName(kOptUserLexicons, number, name) == 0;
}

int32_t tObjSpll::readUserLex(int32_t number, int32_t& language, EXTqlist& words) {
  if (!isListed(number)) return kSpellNoLexicon;
  int32_t size = 0;
  SSCE_GetLexInfo(mSession, static_cast<int16_t>(lexId(number)), &size, nullptr, &language, nullptr);
  if (size == 0) return 0;
  std::string image(static_cast<size_t>(size), '\0');
  const int16_t r = SSCE_GetLex(mSession, static_cast<int16_t>(lexId(number)), image.data(), size);
  if (r < 0) return r;
  // The image holds NULs between its entries, so the size is passed as the count; converting up to
  // a NUL would stop after the first entry.
  charsToApi(reinterpret_cast<uint8_t*>(image.data()), size);
  if (words.colCnt() == 0) {
    str255 word("word"), other("other"), action("action");
    words.addCol(kExtTypeCharacter, 255, 100, &word);
    words.addCol(kExtTypeCharacter, 255, 100, &other);
    words.addCol(kExtTypeInteger, 0, 0, &action);
  }
  words.setFinalRow(0);
  // An entry is a word, a tab, an action letter, the other word and a NUL. For "teh", tab, "cthe",
  // NUL: wordLength is 3, letter is 'c', other is "the", and at moves 4 bytes on from other. The
  // loop ends at an empty entry or at the string's own NUL behind the image.
  for (const char* at = image.data(); *at;) {
    const char* word = at;
    const int32_t wordLength = sGetWordLen(at);
    const char letter = *at;
    const char* other = at + 1;
    const int32_t otherLength = static_cast<int32_t>(std::strlen(other));
    at = other + otherLength + 1;
    const int32_t row = words.insertRow(0);
    if (!row) return kSpellNoMemory;
    setListCell(words, row, 1, str255(std::string(word, static_cast<size_t>(wordLength)).c_str()));
    setListCell(words, row, 3, sActionToLong(letter));
    if (otherLength) setListCell(words, row, 2, str255(other));
  }
  return 0;
}

int32_t tObjSpll::writeUserLex(int32_t number, int32_t language, EXTqlist& words) {
  if (!isListed(number)) return kSpellNoLexicon;
  const int16_t id = static_cast<int16_t>(lexId(number));
  const bool temporary = number == mChangeAll || number == mIgnoreAll;
  // A user lexicon loses only its entries of the given language, while a temporary one is cleared
  // for any language. The rows of words then take their place.
  int32_t r = SSCE_ClearLexLang(mSession, id, temporary ? kSSCEAnyLanguage : language);
  if (r < 0) return r;
  for (int32_t row = words.rowCnt(); row >= 1; --row) {
    const str255 word = listText(words, row, 1);
    if (word.empty()) continue;
    // Missing columns have defaults: a list with only words gives each the letter 'i' and an empty
    // other word.
    const char letter = words.colCnt() >= 3 ? sLongToAction(listLong(words, row, 3)) : 'i';
    const str255 other = words.colCnt() >= 2 ? listText(words, row, 2) : str255();
    r = SSCE_AddToLex(mSession, id, toEngine(word, kWordMax).c_str(), letter, toEngine(other, kWordMax).c_str(),
                      row == 1);
    // Stops at the first refused entry; the clearing and the entries already added remain.
    if (r != 0) return r;
  }
  str255 name;
  int32_t type = 0;
  // Only a memory lexicon of the user list is announced for saving. The temporary ones are not in
  // that list, so getLexName fails for them.
  if (getLexName(kOptUserLexicons, number, name, &type) == 0 && type == kLexMemory) sendMemLexEvent(false, name, number);
  return 0;
}

int32_t tObjSpll::addEntry(int32_t number, const str255& word, const str255* other, int32_t action) {
  // Number 0 stands for the current user lexicon.
  if (number == 0) number = mCurUserLex;
  const int16_t r = SSCE_AddToLex(mSession, static_cast<int16_t>(lexId(number)), toEngine(word, kWordMax).c_str(),
                                  sLongToAction(action), other ? toEngine(*other, kWordMax).c_str() : "", 1);
  str255 name;
  int32_t type = 0;
  if (getLexName(kOptUserLexicons, number, name, &type) == 0 && type == kLexMemory) sendMemLexEvent(false, name, number);
  return r;
}

// ---------------------------------------------------------------- static methods

int32_t tObjSpll::staticMethodCall(EXTCompInfo* eci) {
  const int32_t method = eci->parms ? eci->parms->id : 0;
  spellparams p(eci);
  str255 text;
  int32_t n = 0;
  int32_t r = 0;
  // The parameters each method reads first.
  const auto needText = [&] { return r = p.getString(1, text), r == 0; };
  // Like needText, stores the error in r and answers whether the parameter was read. A case that
  // skips its work on false therefore still reports the right error.
  const auto needLong = [&] { return r = p.getLong(1, n), r == 0; };
  switch (method) {
    case 2000: if (needText()) mMainFolder = text; break;
    case 2001: if (needText()) mUserFolder = text; break;
    case 2002:
      if (needText() && (r = methodLoadOptions(text)) == 0) setOptionsChanged(false);
      break;
    case 2003:
      if (needText() && (r = methodSaveOptions(text)) == 0) setOptionsChanged(false);
      break;
    case 2004: {
      fldval* v = p.value(1);
      if (!v) { r = kSpellNoParam; break; }
      EXTfldval value(v);
      if ((r = methodSetOptions(value)) == 0) setOptionsChanged(false);
      break;
    }
    case 2005: {
      fldval* v = p.value(1);
      if (!v) { r = kSpellNoParam; break; }
      EXTfldval value(v);
      r = methodGetOptions(value);
      p.changed(1);
      if (r == 0) setOptionsChanged(false);
      break;
    }
    case 2006: r = optionsChanged() ? 1 : 0; break;
    case 2007: if (needText()) r = openLex(kOptMainLexicons, mMainFolder, text, false, false); break;
    case 2009: if (needText()) r = openLex(kOptUserLexicons, mUserFolder, text, false, false); break;
    case 2018: if (needText()) r = openLex(kOptUserLexicons, mUserFolder, text, true, false); break;
    case 2019: if (needText()) r = openLex(kOptUserLexicons, mUserFolder, text, true, true); break;
    case 2008: if (needLong()) r = closeLex(kOptMainLexicons, n); break;
    case 2010: if (needLong()) r = closeLex(kOptUserLexicons, n); break;
    case 2011: r = mOptions->getLong(kOptLanguage); break;
    case 2012:
      if (needLong()) {
        mOptions->setLong(kOptLanguage, n);
        // The lexicons stay as they are; only the language, and column 9's option where it must be
        // off, reach the engine.
        r = applyOptions(kMaskLanguage, false);
      }
      break;
    case 2013:
    case 2014: {
      fldval* v = p.value(1);
      if (!v) { r = kSpellNoParam; break; }
      std::unique_ptr<EXTqlist> list(lexList(method == 2013 ? kOptMainLexicons : kOptUserLexicons));
      EXTfldval out(v);
      if (list) out.setList(list.get(), 0);
      p.changed(1);
      break;
    }
    case 2015: r = mCurUserLex; break;
    case 2016: if (needLong()) r = setCurUserLex(n); break;
    case 2017:
      if (needText()) {
        r = getLexID(kOptUserLexicons, text);
        // A user lexicon wins over a main one of the same name. A name in neither list answers 0,
        // not an error, so no error event is sent.
        if (r == kSpellNoLexicon) r = getLexID(kOptMainLexicons, text);
        if (r == kSpellNoLexicon) r = 0;
      }
      break;
    case 2020:
    case 2021: {
      if (ECOgetParamCount(eci) < 3 || !p.value(2) || !p.value(3)) { r = kSpellNoParam; break; }
      if (!needLong()) break;
      EXTfldval language(p.value(2)), listValue(p.value(3));
      // A third parameter that is not a list is given a fresh one, and words then refers to the
      // list in the parameter, so what readUserLex fills in reaches the caller.
      std::unique_ptr<EXTqlist> words(listValue.isList() ? listValue.getList(0) : nullptr);
      if (!words) {
        EXTqlist fresh(kListStandard);
        listValue.setList(&fresh, 1);
        words.reset(listValue.getList(0));
      }
      if (method == 2020) {
        int32_t lang = 0;
        r = readUserLex(n, lang, *words);
        language.setLong(lang);
        // Both parameters were written to, so both are reported as changed; method 2021 only reads
        // them.
        p.changed(2);
        p.changed(3);
      } else {
        r = writeUserLex(n, language.getLong(), *words);
      }
      break;
    }
    case 2022: if (needLong()) r = SSCE_ClearLex(mSession, static_cast<int16_t>(lexId(n))); break;
    case 2023: r = mIgnoreAll; break;
    case 2024: r = mChangeAll; break;
    case 2025: r = methodUnload(); break;
    case 2026: {
      if (ECOgetParamCount(eci) < 2) { r = kSpellNoParam; break; }
      str255 word, other;
      if (!needLong() || (r = p.getString(2, word)) != 0) break;
      // The third and fourth parameters are optional. Without the other word addEntry passes an
      // empty one, and without an action number 4 is used, the letter 'i'.
      const bool hasOther = p.getString(3, other) == 0;
      int32_t action = kActionIgnore;
      if (p.has(4)) p.getLong(4, action);
      r = addEntry(n, word, hasOther ? &other : nullptr, p.has(4) ? action : kActionIgnore);
      break;
    }
    default: r = kSpellNoMethod; break;
  }
  // Every negative result, whichever case set it, is sent to the handlers here, along with the
  // last file error and the method's id.
  if (r < 0) sendShowError(r, mFileError, method);
  resultLong(eci, r);
  return r;
}
