// What calculations read of the SQL channels: the SQL system values (130
// to 139) from the channel information record, and the server value,
// which asks the current group's external (or answers its folder, file and
// name itself).

#include <cstring>
#include <memory>
#include <string>

#include "core/iface/appsvc.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "sql/channels/sqlchan.h"
#include "sql/engine/sqlengine.h"

namespace {

// Answers what a calculation asks about the SQL layer, writing the result into the caller's
// fldval. For a system value, evalsysremote has MultiplexInfo fill a fresh record and picks one
// field by number. For the server value, evalserver holds the channel lock throughout and compares
// the argument with a list of names from resources; a match is answered from the group's external
// record, and other text is sent to the external.
constexpr int16_t kOutside = 1;
constexpr int kMaxServerNames = 20;

// strnlen stops at max, so a field that fills its array without a NUL is not read past its end.
void platformtext(fldval& out, const char* p, size_t max) {
  out.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(p), static_cast<int32_t>(strnlen(p, max)), 0);
}

}  // namespace

int16_t evalsysremote(int32_t n, fldval& out) {
  if (n < 130 || n > 139) {
    out.setchar(qnil, 0);
    return kOutside;
  }
  auto info = std::make_unique<S_MPXInfoType>();
  MultiplexInfo(*info, n == 136 || n == 137 || n == 139 ? 0 : 1);
  switch (n) {
    case 130: platformtext(out, info->text, sizeof info->text); break;
    case 131: out.setlong(info->third); break;
    case 132: platformtext(out, info->message, sizeof info->message); break;
    case 133: out.setlong(info->columns); break;
    case 134: out.setlong(info->processed); break;
    case 135: out.setlong(info->rows); break;
    case 136: platformtext(out, info->channel, 256); break;
    case 137: platformtext(out, info->session, 256); break;
    // This value comes from the thread's variables, not from the record filled above.
    case 138: out.setlong(info->number); break;
    case 139: out.setlong(threadSQLvars::current().procresult); break;
    default: break;
  }
  return 0;
}

void evalserver(const locptype&, fldval& value) {
  SQLChannel::LockChan(1);
  const std::string asked = upper(sqlchars(value));
  int i = 0;
  // The list ends at the first empty resource, so the names must be numbered without gaps from 1.
  // The position found is what the switch below selects on.
  for (int k = 1; k <= kMaxServerNames; ++k) {
    const std::string name = upper(sqlresource(kResServerNameBase + k));
    if (name.empty()) break;
    // The whole argument names the field (a text that merely holds the
    // name is asked of the external).
    if (asked == name) {
      i = k;
      break;
    }
  }
  if (!gGroup) {
    value.setchar(qnil, 0);
    str255 text;
    rstr(kResNoGroup, text);
    setrterror(kErrSqlServer, text);
    SQLChannel::LockChan(0);
    return;
  }
  if (i == 0) {
    // Converted on a copy, so value keeps its own character set until the answer replaces it.
    fldval t(value);
    t.ctoCharacterWithCset(kCsetPlatform, 0);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    uchar cs = 0;
    t.getchar(p, n, lock, cs, 0);
    const std::string text(reinterpret_cast<const char*>(p), static_cast<size_t>(n > 0 ? n : 0));
    auto rec = std::make_unique<mpxtextcall>();
    int32_t length = static_cast<int32_t>(text.size());
    rec->length = &length;
    rec->text = text.c_str();
    const short r = gGroup->MPXExtcall(kMpxServer, rec.get());
    // The external can change length through rec->length, so it is brought into 0 to kMpxAnswerMax
    // before it is used to read rec->answer.
    if (length < 0) length = 0;
    if (length > kMpxAnswerMax) length = kMpxAnswerMax;
    value.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(rec->answer), length, 0);
    // A failure raises the error but leaves value holding the answer text set above.
    if (r) {
      str255 msg;
      rstr(kResServerFailed, msg);
      setrterror(kErrSqlServer, msg);
    }
  } else if (SQLExternal* e = gGroup->external) {
    // A match at position 5 or later fits no case and leaves value holding the argument.
    switch (i) {
      case 1: sqlsetchars(value, e->folder, kCsetPlatform); break;
      case 3: sqlsetchars(value, e->file, kCsetPlatform); break;
      case 2: case 4: sqlsetchars(value, e->name); break;
      default: break;
    }
  } else {
    value.setchar(qnil, 0);
  }
  SQLChannel::LockChan(0);
}
