// The row, file and database-service entries of the callback tables: rows
// checked before every operation, files of the file layer that a plug-in
// opens and owns, and the data type texts and character set conversions of
// the database access modules (the Java bridge's are in javabridge.cpp).

#include <algorithm>
#include <cstring>
#include <new>
#include <string>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/iface/dmc.h"
#include "core/text/csetclass.h"
#include "core/text/dates.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "platform/ostext.h"
#include "platform/qfile.h"
#include "plugins/cbdam.h"
#include "plugins/cbfill.h"

using namespace extslot;

namespace {

// Stands for more than a closed file: the file entries also return it for a null file, a null
// buffer, a negative length and a file dialog that can't be shown.
constexpr int16_t kErrNotOpen = -1;
constexpr int16_t kErrBadPosition = -40;

// ---------------------------------------------------------------- rows

bool valid(crbtype* row) { return row && crbtype::isvalid(row); }

// The constructor reports failure through err, so a row that was allocated but not set up is
// deleted here. The plug-in gets either a row that came up without error or null, also when memory
// runs out.
crbtype* CRBcreate() {
  short err = 0;
  auto* row = new (std::nothrow) crbtype(err);
  if (row && err != 0) {
    delete row;
    return nullptr;
  }
  return row;
}
void CRBdestroy(crbtype* row) {
  if (valid(row)) delete row;
}
// The copy starts as a new row and is filled by dup; a failure in either step deletes it, so no
// partly filled row gets out. The result is separate from the source and is given back through
// CRBdestroy.
crbtype* CRBduplicate(crbtype* row) {
  if (!valid(row)) return nullptr;
  short err = 0;
  auto* copy = new (std::nothrow) crbtype(err);
  if (!copy) return nullptr;
  if (err != 0 || copy->dup(row, 1) != 0) {
    delete copy;
    return nullptr;
  }
  return copy;
}
// Asks the same recunset(0, 0) as CRBflatten, so a buffer of this size is large enough as long as
// the row isn't changed between the two calls.
int32_t CRBgetFlatSize(crbtype* row) {
  if (!valid(row)) return 0;
  return row->recunset(0, 0);
}
// Returns the number of bytes written, or 0 with the buffer untouched. With a flat size of 120, a
// buffer of 100 gives 0, while one of 200 receives 120 bytes and the result is 120.
int32_t CRBflatten(crbtype* row, uint8_t* buffer, int32_t size) {
  if (!valid(row) || !buffer) return 0;
  const int32_t n = row->recunset(0, 0);
  if (n <= 0 || size < n) return 0;
  hptr at;
  int32_t len = 0;
  row->getrec(at, len);
  // The record has to hold at least the n bytes announced, or the copy below would read past its
  // end.
  if (len < n || !at.address()) return 0;
  std::memcpy(buffer, at.address(), static_cast<size_t>(n));
  return n;
}
// The bytes are the ones CRBflatten produced. recset follows only when setrec took them, so a
// refused record returns 0 before that step.
uint8_t CRBunflatten(crbtype* row, uint8_t* bytes, int32_t length) {
  if (!valid(row) || !bytes || length < 0) return 0;
  if (!row->setrec(bytes, length, 0)) return 0;
  row->recset(1);
  return 1;
}
// Counts by walking the linked list of indexes; a row without any gives 0, the same answer as an
// invalid row.
int16_t CRBgetIndexCount(crbtype* row) {
  if (!valid(row)) return 0;
  int16_t n = 0;
  for (crbind* at = row->indexes(); at; at = at->next) ++n;
  return n;
}
void CRBgetData(crbtype* row, int16_t n, int32_t type, int16_t sub, fldval* value) {
  if (valid(row) && value) row->getfval(n, type, sub, *value, 0, nullptr);
}
void CRBsetData(crbtype* row, int16_t n, fldval* value) {
  if (valid(row) && value) row->putfval(n, *value, 0, 0, 0, nullptr);
}
int32_t CRBgetLong(crbtype* row, int16_t n) { return valid(row) ? row->libgetlong(n) : 0; }
void CRBsetLong(crbtype* row, int16_t n, int32_t v) {
  if (valid(row)) row->setlong(n, v);
}
double CRBgetReal(crbtype* row, int16_t n) { return valid(row) ? row->libgetnum(n) : 0.0; }
void CRBsetReal(crbtype* row, int16_t n, double v) {
  if (valid(row)) row->setnum(n, v);
}
// Hands out a pointer instead of a copy as CRBgetData does. It starts as null, so a getfvalp that
// sets nothing yields null.
fldval* CRBgetDataRef(crbtype* row, int16_t n, uint8_t forwrite) {
  if (!valid(row)) return nullptr;
  fldval* out = nullptr;
  row->getfvalp(n, out, forwrite, nullptr);
  return out;
}
// Without flag, libgetcrbptr gets the field and the row passed as into. With flag, the field is
// fetched for writing, as in CRBgetDataRef, and its own row pointer is returned; into is then
// unused but must still be a valid row.
crbtype* CRBgetCrbRef(crbtype* row, crbtype* into, int16_t n, uint8_t flag) {
  if (!valid(row) || !valid(into)) return nullptr;
  if (!flag) return row->libgetcrbptr(n, into);
  fldval* v = nullptr;
  row->getfvalp(n, v, 1, nullptr);
  return v ? v->getcrbptr(0) : nullptr;
}

// ---------------------------------------------------------------- files

// A file a plug-in owns: the file layer's file and its position.
struct pluginfile : public qfile {
  // Reads and writes pass an explicit offset to the file layer, so the running position lives
  // here. A negative position in a call means "go on from here", and only a successful transfer
  // moves it.
  int32_t position = 0;
};

// An unchecked downcast: f must come from doQfile_construct. A plain qfile, such as the probe in
// doQfile_exists, must not be passed, as it has no position member.
pluginfile* fileof(qfile* f) { return static_cast<pluginfile*>(f); }

qfile* doQfile_construct() { return new (std::nothrow) pluginfile(); }
// Deletes as pluginfile, the type that was allocated; null does nothing.
void doQfile_destruct(qfile* f) { delete fileof(f); }
int16_t doQfile_createFile(qfile* f, strxxx& path, uint8_t exclusive) {
  if (!f) return kErrNotOpen;
  return f->createpath(EXTposixpath(path), exclusive, 0, 0);
}
int16_t doQfile_createTemp(qfile* f) {
  if (!f) return kErrNotOpen;
  std::string temp;
  return f->createbeside(qfile::programFolder() + "/plugin.tmp", temp);
}
// The position is reset before opening, so an object used again doesn't carry the old file's
// position into the new one. It is 0 even if the open fails.
int16_t doQfile_openFile(qfile* f, strxxx& path, uint8_t readonly, uint8_t) {
  if (!f) return kErrNotOpen;
  fileof(f)->position = 0;
  return f->openpath(EXTposixpath(path), readonly);
}
// Files here have no resource fork: the file's answer, nothing opened.
int16_t doQfile_openResources(qfile* f, strxxx& path, uint8_t readonly, uint8_t exclusive) {
  if (!f) return kErrNotOpen;
  return f->openResources(EXTposixpath(path), readonly, exclusive);
}
int16_t doQfile_closeFile(qfile* f) { return f ? f->close() : kErrNotOpen; }
int16_t doQfile_deleteFile(strxxx& path) { return qfile::deleetpath(EXTposixpath(path)); }
int16_t doQfile_setMacTypeCreator(qfile* f, int32_t, int32_t) {
  // Files of this platform carry no type and creator codes.
  return f ? 0 : kErrNotOpen;
}
// A name made a full path in a folder (a bare or relative name goes after
// the folder's path; a path stays): in place, in the program's set.
void doQfile_fullname(strxxx& name, filevref_struct folder) {
  // EXTposixpath would be wrong here: it puts a slash before a bare name, and fullfnam could no
  // longer tell it from a full path.
  std::string path = EXTutf8text(name);
  qfile::fullfnam(path, folder);
  EXTplatformtext(path, name);
}
// Tests by opening the file read-only, so a file that is there but can't be opened counts as
// missing.
uint8_t doQfile_exists(strxxx& path, uint8_t) {
  qfile probe;
  const std::string p = EXTposixpath(path);
  if (probe.openpath(p, 1) != 0) return 0;
  probe.close();
  return 1;
}
// A short read is no error here; count tells how much came. In a file of 100 bytes, position 90
// and length 20 give 10 available, so count is 10, the result 0 and the new position 100.
int16_t doQfile_readFile2(qfile* f, void* buffer, int32_t position, int32_t length, int32_t& count) {
  count = 0;
  if (!f || !f->isopen() || !buffer || length < 0) return kErrNotOpen;
  pluginfile* pf = fileof(f);
  if (position < 0) position = pf->position;
  // A position past the end would make this negative: length 100 and position 150 give -50, raised
  // to 0. The call then succeeds with count 0 without reading.
  const int32_t available = std::max<int32_t>(0, f->getlength() - position);
  const int32_t n = std::min(length, available);
  const int16_t err = n > 0 ? f->read(buffer, position, n) : 0;
  if (err == 0) {
    count = n;
    pf->position = position + n;
  }
  return err;
}
// The strict form: fewer bytes than asked for become kErrBadPosition. The bytes that were there
// are in the buffer all the same, and the position has moved past them.
int16_t doQfile_readFile1(qfile* f, void* buffer, int32_t position, int32_t length) {
  int32_t count = 0;
  const int16_t err = doQfile_readFile2(f, buffer, position, length, count);
  return err == 0 && count < length ? kErrBadPosition : err;
}
int16_t doQfile_writeFile(qfile* f, void* buffer, int32_t position, int32_t length) {
  if (!f || !f->isopen() || !buffer || length < 0) return kErrNotOpen;
  pluginfile* pf = fileof(f);
  if (position < 0) position = pf->position;
  const int16_t err = f->write(buffer, position, length);
  if (err == 0) pf->position = position + length;
  return err;
}
int32_t doQfile_getPosition(qfile* f) { return f ? fileof(f)->position : 0; }
// The position isn't compared with the file's length, nor must the file be open. One past the end
// is accepted, and a read there returns no bytes.
int16_t doQfile_setPosition(qfile* f, int32_t position) {
  if (!f || position < 0) return kErrBadPosition;
  fileof(f)->position = position;
  return 0;
}
int32_t doQfile_getLength(qfile* f) { return f && f->isopen() ? f->getlength() : 0; }
// Leaves the running position alone. After a cut it may lie past the end, which doQfile_readFile2
// covers by limiting the available bytes to 0 or more.
int16_t doQfile_setLength(qfile* f, int32_t length) { return f && f->isopen() ? f->setlength(length) : kErrNotOpen; }
int16_t doQfile_setEmpty(qfile* f) { return doQfile_setLength(f, 0); }
int16_t doQfile_getName(qfile* f, strxxx& name, uint8_t full) {
  if (!f) return kErrNotOpen;
  std::string n;
  f->getname(n, full);
  EXTplatformtext(n, name);
  return 0;
}
int16_t doQfile_navigate(int32_t operation, void*) {
  // No file dialog can be shown on this machine: asked whether dialogs
  // are there, the answer is no; any dialog asked for fails.
  constexpr int32_t kAvailable = 255;
  return operation == kAvailable ? 0 : kErrNotOpen;
}
int16_t doQfile_getZemraFolder(qfile*, strxxx& path) {
  EXTplatformtext(qfile::programFolder(), path);
  return 0;
}

// ---------------------------------------------------------------- database services

void doDAM_getDataTypeText(int32_t type, int16_t sub, int32_t length, strxxx* text) {
  if (!text) return;
  finfotype info;
  info.type = type;
  info.subtype = sub;
  info.length = length;
  str255 t;
  ffttext(info, nullptr, t);
  // Converted in the local string first, so the plug-in's string is assigned only the finished
  // text.
  t.convcset(kCsetPlatform);
  *text = t;
}

// A date as text by a format, which is coded in place first (the caller's
// format stays coded).
void doDAM_getDateString(datestamptype* date, strxxx* format, strxxx* text) {
  if (!date || !format || !text) return;
  fldval::convdfstr(*format, 0);
  datestr(*date, *format, *text);
}

uint8_t doDAM_convcset(uint8_t from, uint8_t to, uint8_t* bytes, int32_t length) {
  // Tested before the pointer and the set numbers: with nothing to convert, even null bytes or an
  // unknown set count as success.
  if (from == to || length <= 0) return 1;
  if (!bytes || from < kCsetNative || from > kCsetPlatform || to < kCsetNative || to > kCsetPlatform) return 0;
  uchar* out = nullptr;
  int32_t outlen = 0;
  tempbuf buf;
  // The result goes back over the caller's bytes, so it must have exactly their length; 10 bytes
  // that became 11 would overrun the buffer and are refused.
  if (!csetclass::convcset(from, bytes, length, to, out, outlen, buf, 0) || outlen != length) return 0;
  std::memcpy(bytes, out, static_cast<size_t>(length));
  return 1;
}

}  // namespace

// Two steps: a copy is brought into the platform set, then its bytes are read as Mac Roman and
// turned into UTF-8. The caller's string isn't changed.
std::string EXTutf8text(const strxxx& text) {
  str255 p(text);
  p.convcset(kCsetPlatform);
  const std::string roman(p.view());
  return ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(roman.data()), roman.size());
}

std::string EXTposixpath(const strxxx& path) {
  std::string p = EXTutf8text(path);
  if (p.empty() || p[0] != '/') {
    // Only a path without a leading slash is taken as a colon path: "Disk:Folder:file" becomes
    // "/Disk/Folder/file", and an empty one becomes "/". In a POSIX path a colon may be part of a
    // name, so it stays.
    for (char& c : p)
      if (c == ':') c = '/';
    p = std::string("/") + p;
  }
  return p;
}

void EXTplatformtext(const std::string& utf8, strxxx& out) {
  std::string roman;
  // Text that can't be converted is passed on with its UTF-8 bytes as they are, instead of
  // failing, since the function has no result to report it.
  if (!ostext::utf8ToMacRoman(utf8, roman, 0xC0)) roman = utf8;
  str255 s(roman.c_str(), kCsetPlatform);
  out = s;
}

// The compiler checks each function against the slot type named in the angle brackets, but nothing
// ties that type to the slot number beside it. Keep the two in step when adding an entry, because
// the table itself holds untyped pointers.
void initCRBcallbacks(slotarray t) {
  fill<CrbCreate>(t, kCrbCreate, &CRBcreate);
  fill<CrbDestroy>(t, kCrbDestroy, &CRBdestroy);
  fill<CrbDuplicate>(t, kCrbDuplicate, &CRBduplicate);
  fill<CrbFlatten>(t, kCrbFlatten, &CRBflatten);
  fill<CrbUnflatten>(t, kCrbUnflatten, &CRBunflatten);
  fill<CrbGetFlatSize>(t, kCrbGetFlatSize, &CRBgetFlatSize);
  fill<CrbGetIndexCount>(t, kCrbGetIndexCount, &CRBgetIndexCount);
  fill<CrbGetData>(t, kCrbGetData, &CRBgetData);
  fill<CrbSetData>(t, kCrbSetData, &CRBsetData);
  fill<CrbGetLong>(t, kCrbGetLong, &CRBgetLong);
  fill<CrbSetLong>(t, kCrbSetLong, &CRBsetLong);
  fill<CrbGetReal>(t, kCrbGetReal, &CRBgetReal);
  fill<CrbSetReal>(t, kCrbSetReal, &CRBsetReal);
  fill<CrbGetDataRef>(t, kCrbGetDataRef, &CRBgetDataRef);
  fill<CrbGetCrbRef>(t, kCrbGetCrbRef, &CRBgetCrbRef);
}

void initFILEcallbacks(slotarray t) {
  fill<FileCreateInst>(t, kFileCreateInst, &doQfile_construct);
  fill<FileDestroyInst>(t, kFileDestroyInst, &doQfile_destruct);
  fill<FileCreate>(t, kFileCreate, &doQfile_createFile);
  fill<FileCreateTemp>(t, kFileCreateTemp, &doQfile_createTemp);
  fill<FileOpen>(t, kFileOpen, &doQfile_openFile);
  fill<FileClose>(t, kFileClose, &doQfile_closeFile);
  fill<FileDelete>(t, kFileDelete, &doQfile_deleteFile);
  fill<FileSetTypeCreator>(t, kFileSetTypeCreator, &doQfile_setMacTypeCreator);
  fill<FileFullName>(t, kFileFullName, &doQfile_fullname);
  fill<FileExists>(t, kFileExists, &doQfile_exists);
  fill<FileRead1>(t, kFileRead1, &doQfile_readFile1);
  fill<FileRead2>(t, kFileRead2, &doQfile_readFile2);
  fill<FileWrite>(t, kFileWrite, &doQfile_writeFile);
  fill<FileGetPosition>(t, kFileGetPosition, &doQfile_getPosition);
  fill<FileSetPosition>(t, kFileSetPosition, &doQfile_setPosition);
  fill<FileGetLength>(t, kFileGetLength, &doQfile_getLength);
  fill<FileSetLength>(t, kFileSetLength, &doQfile_setLength);
  fill<FileSetEmpty>(t, kFileSetEmpty, &doQfile_setEmpty);
  fill<FileGetName>(t, kFileGetName, &doQfile_getName);
  fill<FileNavigate>(t, kFileNavigate, &doQfile_navigate);
  // Uses the slot type of FileOpen, as opening resources takes the same parameters; only the slot
  // number differs.
  fill<FileOpen>(t, kFileOpenResources, &doQfile_openResources);
  fill<FileGetZemraFolder>(t, kFileGetZemraFolder, &doQfile_getZemraFolder);
}

void initDAMcallbacks(slotarray t) {
  fill<DamGetDataTypeText>(t, kDamGetDataTypeText, &doDAM_getDataTypeText);
  fill<DamConvCset>(t, kDamConvCset, &doDAM_convcset);
  fill<DamGetDateString>(t, kDamGetDateString, &doDAM_getDateString);
  // Runs last, so its entry would win in any slot that is also filled above.
  initDAMcallbacksOfEngine(t);
}

// The print engine lies above the plug-in host: it fills its own slots.
void initPRIcallbacks(slotarray) {}
