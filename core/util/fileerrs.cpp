// The messages of file errors, by code.

#include "core/util/fileerrs.h"

#include <string>

#include "core/util/resources.h"
#include "platform/zmdsfile.h"

namespace {

// The messages: when opening or creating fails with a read or write error,
// and for each of the other codes that has one.
constexpr int32_t kResOpenFailed = 221;
constexpr int32_t kResCreateFailed = 222;
constexpr int32_t kResCannotDelete = 226;
constexpr int32_t kResNotFound = 227;
constexpr int32_t kResPermission = 228;
constexpr int32_t kResOpenForWriting = 229;
constexpr int32_t kResLockedCreating = 231;
constexpr int32_t kResLocked = 232;
constexpr int32_t kResAliasTarget = 234;
constexpr int32_t kResAliasFolder = 235;

int16_t sLastCode = 0;

// The message of a code, 0 for none.
int32_t messageof(int16_t code, uchar opening, uchar creating) {
  switch (code) {
    case 1001:
    case 1002:
    case 1207:
    case 1208:
      return creating ? kResCreateFailed : opening ? kResOpenFailed : 0;
    case 1201:
      return kResNotFound;
    case 1203:
      return kResPermission;
    case 1204:
      return kResOpenForWriting;
    case 1205:
      return creating ? kResLockedCreating : kResLocked;
    case 1216:
      return kResCannotDelete;
    case 1222:
      return kResAliasTarget;
    case 1223:
      return kResAliasFolder;
    default:
      return 0;
  }
}

}  // namespace

void fileerrstring(int16_t& code, const strxxx& name, uchar opening, uchar creating) {
  // The remote client's failures have its own message, with its detail.
  const int16_t incoming = code;
  if (qZMDSFile::seterrstring(code, std::string(name.view()))) {
    sLastCode = incoming;
    return;
  }
  const int32_t message = messageof(code, opening, creating);
  if (message == 0) return;
  str255 text;
  rstr(message, text);
  const short mark = text.pos('$', text.cset());
  if (mark > 0) {
    str255 rest;
    rest.copy(text, static_cast<short>(mark + 1), text.len());
    text.setlen(static_cast<short>(mark - 1));
    text.concat(name);
    text.concat(rest);
  }
  errstring = text;
  sLastCode = code;
  code = kErrMessageInText;
}

int16_t fileerrcode() { return sLastCode; }
