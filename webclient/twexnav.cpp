// The file dialogs of web components: a component's dialog record turned
// into a request of the platform's file dialog, the host told that a dialog
// is up while it runs, the reply written back as colon paths, a refused
// place told to the user, and the components' file services with this
// driver in place.

#include "webclient/twexnav.h"

#include <cstring>
#include <string>

#include "platform/navigate.h"
#include "platform/ostext.h"
#include "plugins/cbfill.h"
#include "plugins/cbtables.h"
#include "webclient/twexapi.h"
#include "webclient/twexextobj.h"
#include "webclient/twexinst.h"

// The record crosses into components: its layout is theirs.
static_assert(sizeof(str255) == 259, "a string of the record holds its header and 256 characters");
static_assert(sizeof(twexNavRecord) == 1648, "the record is as long as the components' (the test checks its fields)");

namespace {

// The framework's texts: the creator of saved files, and what the user is
// told when a choice lies where no file may be chosen.
constexpr int32_t kTextCreator = 60, kTextRefused = 17302;
// The stop icon of the host's question.
constexpr int32_t kAlertStop = 8;
constexpr size_t kFourCharCode = 4;

using filterProc = bool (*)(const strxxx& path, bool folder, uint32_t type, uint32_t creator);

std::string utf8(const strxxx& s) {
  str255 p(s);
  p.convcset(kCsetPlatform);
  return ostext::macRomanToUtf8(reinterpret_cast<const unsigned char*>(p.chars()), p.len());
}

// The record's extensions (".txt.lbs", or split by bars, commas, spaces
// or semicolons) as the platform filter's ".txt|.lbs".
std::string platformFilter(const strxxx& extensions) {
  std::string out, one;
  const auto flush = [&] {
    if (one.size() > 1) out += (out.empty() ? "" : "|") + one;
    one.clear();
  };
  for (char c : utf8(extensions)) {
    if (c == '.') flush();
    if (c == '|' || c == ',' || c == ';' || c == ' ') {
      flush();
      continue;
    }
    one.push_back(c);
  }
  flush();
  return out;
}

// A platform path as the program's colon path (its own conversion for
// components: a folder keeps its closing ":").
void colonPath(const std::string& posix, strxxx& out) {
  auto convert = reinterpret_cast<extslot::EcoPosixToHFS>(cbtable(cbgroup::eco)[kEcoPosixToHFS]);
  std::string bytes = posix;
  if (convert) convert(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<uint32_t>(bytes.size()), out);
}

void setText(strxxx& s, const std::string& utf8text) { EXTplatformtext(utf8text, s); }

uint32_t fourCharCode(const std::string& text) {
  uint32_t code = 0;
  for (size_t i = 0; i < kFourCharCode; ++i)
    code = code << 8 | static_cast<uint8_t>(i < text.size() ? text[i] : ' ');
  return code;
}

// The record as the platform dialog's request.
tXNavInfo request(const twexNavRecord& rec) {
  tXNavInfo info;
  if (!rec.folder.empty()) info.path = EXTposixpath(rec.folder);
  info.name = utf8(rec.fileName);
  info.title = utf8(rec.title);
  info.message = utf8(rec.message);
  info.filter = platformFilter(rec.extensions);
  info.creator = rec.creator;
  for (int32_t i = 0; rec.fileTypes && i < rec.typeCount; ++i) info.types.push_back(rec.fileTypes[i]);
  return info;
}

// The platform's reply written into the record: the folder (ending with
// ":") and the name. false when the component's own test refuses the file.
bool writeReply(int32_t kind, const tXNavInfo& info, twexNavRecord& rec) {
  if (kind == kTWEXnavSave || kind == kTWEXnavChooseFolder) {
    colonPath(info.path, rec.folder);
    if (rec.folder.empty() || rec.folder[rec.folder.len()] != ':') rec.folder.concat(':', rec.folder.cset());
    if (kind == kTWEXnavSave) setText(rec.fileName, info.name);
  } else {
    str255 whole;
    colonPath(info.path + info.name, whole);
    const std::string w(whole.view());
    const size_t colon = w.rfind(':');
    const size_t nameAt = colon == std::string::npos ? 0 : colon + 1;
    const std::string folder = colon == std::string::npos ? std::string(":") : w.substr(0, nameAt);
    rec.folder.set(folder.data(), static_cast<short>(folder.size()), whole.cset());
    rec.fileName.set(w.data() + nameAt, static_cast<short>(w.size() - nameAt), whole.cset());
    if (rec.filterProc && !reinterpret_cast<filterProc>(rec.filterProc)(whole, false, 0, 0)) return false;
  }
  rec.directory = info.vref.folder;
  rec.volume = info.vref.volume;
  return true;
}

void tellRefused() {
  tTWEXinst* inst = tTWEXinst::lastConnected();
  if (!inst || !tTWEXinst::isValid(inst)) return;
  TWEX_SetDialogUpdate(1);
  inst->askUser(" ", twexText(kTextRefused), kAlertStop);
  TWEX_SetDialogUpdate(0);
}

int16_t navigateSlot(int32_t kind, void* record) { return twexNavigate(kind, record); }

}  // namespace

int16_t twexNavigate(int32_t kind, void* record) {
  if (kind == kTWEXnavAvailable) return 1;
  auto* rec = static_cast<twexNavRecord*>(record);
  if (!rec || kind < kTWEXnavFirstKind || kind > kTWEXnavLastKind) return kTWEXnavBadKind;
  rec->flags = static_cast<uint8_t>(rec->flags & ~kTWEXnavAccepted);
  if (kind == kTWEXnavSave && rec->creator == 0) rec->creator = fourCharCode(twexText(kTextCreator));
  tXNavInfo info = request(*rec);
  TWEX_SetDialogUpdate(1);
  const int16_t rc = XNavigate(static_cast<eXNavigate>(kind), info, 0);
  TWEX_SetDialogUpdate(0);
  if (rc == kErrNavRefused) {
    tellRefused();
    return rc;
  }
  if (rc != 0 || !(info.flags & tXNavInfo::kNavConfirmed)) return rc;
  // A cancelled or refused choice leaves the component's paths as they were.
  twexNavRecord reply = *rec;
  if (!writeReply(kind, info, reply)) return 0;
  *rec = reply;
  rec->flags |= kTWEXnavAccepted;
  return 0;
}

EXTcallbacks twexFileTable() {
  static void* table[kQFILEslots] = {};
  static bool filled = false;
  return twexOwnTable(table, filled, cbgroup::qfile, kQFILEslots,
                      {{kFileNavigate, reinterpret_cast<void*>(static_cast<extslot::FileNavigate>(&navigateSlot))}});
}

FILE* FSRef_fopen(const twexFileRef* ref, const char* mode) {
  if (!ref || !mode) return nullptr;
  // A path fills the reference at most up to its last byte, the zero.
  const size_t length = strnlen(ref->path, sizeof ref->path);
  if (length == 0 || length == sizeof ref->path) return nullptr;
  return std::fopen(ref->path, mode);
}

FILE* FSp_fopen(const void*, const char*) { return nullptr; }

FILE* FSRefParentAndFilename_fopen(const twexFileRef*, const char32_t*, const char*) { return nullptr; }
