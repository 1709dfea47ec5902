// Functions that reach outside the calculation: the process environment
// (199, 200, 201), old-style external functions (84), component bundles and
// their archives (170, 192, 193, 195) and web-client messages (173).

#include <cstdlib>
#include <cstring>
#include <string>

#include "core/data/cdeftype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/text/natorder.h"
#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/calc/calchead.h"
#include "engine/calc/calcrec.h"
#include "engine/calc/fnhost.h"
#include "engine/calc/funcnames.h"
#include "platform/errors.h"
#include "platform/locale.h"
#include "platform/ostext.h"

// The process environment. Only touched by the stack that holds the
// execution turn (see threadCritical): setenv is not safe against a
// concurrent getenv.
extern char** environ;

namespace {

// The columns of the environment list: the name and the value.
DMRcolumnDefn sListenvDefn[] = {
    {kCharacter, 0, 255, 26001},
    {kCharacter, 0, finfotype::kMaxVarLength, 26796},
    {fftNone, 0, 0, 0},
};

constexpr int32_t kMessageHead = 22;
constexpr char kMessageMagic[] = "ZEMRA_TWEX";
constexpr int32_t kMessageMagicLength = 10;

// The text of a value in the platform set, as the system writes it.
std::string ostextof(fldval& v) {
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  v.getchar(kCsetPlatform, p, n, lock, 0);
  return ostext::macRomanToUtf8(p, static_cast<std::size_t>(n > 0 ? n : 0));
}

// The path text of a value.
std::string pathof(fldval& v) { return ostextof(v); }

void setpath(fldval& v, const std::string& path) { sStoreEnvInFval(path.data(), static_cast<int32_t>(path.size()), &v); }

int32_t be32(const uchar* p) {
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
                              static_cast<uint32_t>(p[2]) << 8 | p[3]);
}
int16_t be16(const uchar* p) { return static_cast<int16_t>(p[0] << 8 | p[1]); }

}  // namespace

void sStoreEnvInFval(const char* text, int32_t length, fldval* value) {
  value->setchar(qnil, 0);
  if (length <= 0) return;
  // The system's text is UTF-8; inside, platform text has its own set.
  std::string platform;
  if (!ostext::utf8ToMacRoman(std::string_view(text, static_cast<std::size_t>(length)), platform, 0xC0))
    platform.assign(text, static_cast<std::size_t>(length));
  value->setchar(kCsetPlatform, reinterpret_cast<const uchar*>(platform.data()), static_cast<int32_t>(platform.size()),
                 0);
}

bool evalOpenWindow(uchar mode, fldval& value) {
  int32_t res = 0;
  switch (mode) {
    case 39: res = 8211; break;
    case 40: res = 8210; break;
    case 41: res = 8212; break;
    case 42: res = 8217; break;
    default: return false;
  }
  str255 word;
  rstr(res, word, kCsetNative);
  str255 text;
  value.getchar(text, 0);
  text.concat('/', kCsetNative);
  text.concat(word);
  value.setchar(text, 0);
  return true;
}

int16_t calcrec::evalEnvFunction(int16_t number, int16_t first) {
  exfldval& p1 = mValues[first];
  mRefs[first] = nullptr;
  switch (number) {
    case 199: {
      const std::string name = ostextof(p1);
      const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
      sStoreEnvInFval(value ? value : "", value ? static_cast<int32_t>(std::strlen(value)) : 0, &p1);
      return 0;
    }
    case 200: {
      const std::string name = ostextof(p1);
      std::string value;
      if (first + 1 <= *mTop) value = ostextof(mValues[first + 1]);
      // A name the system cannot hold (empty, with "=" or a zero byte) is
      // refused rather than cut.
      const bool ok = !name.empty() && name.find('=') == std::string::npos &&
                      name.find('\0') == std::string::npos && value.find('\0') == std::string::npos &&
                      ::setenv(name.c_str(), value.c_str(), 1) == 0;
      p1.setlong(ok ? 1 : 0);
      return 0;
    }
    case 201: {
      lsttype* list = lsttype::create(sListenvDefn);
      if (!list) {
        p1.setnull(kCharacter, 0);
        return 0;
      }
      for (char** e = environ; e && *e; ++e) {
        const char* entry = *e;
        const char* eq = std::strchr(entry, '=');
        if (!eq || eq == entry) continue;
        int32_t line = 0;
        if (list->insline(line) != 0) gerror(kErrNoMemory);
        fldval v;
        sStoreEnvInFval(entry, static_cast<int32_t>(eq - entry), &v);
        list->putcval(line, 1, v);
        sStoreEnvInFval(eq + 1, static_cast<int32_t>(std::strlen(eq + 1)), &v);
        list->putcval(line, 2, v);
      }
      cdeftype byname;
      byname.setnatorder(NATordering::getdefault());
      finfotype col;
      list->getctyp(1, col);
      byname.additem(nullptr, 1, col, 255, 0, 0, 0, 0);
      list->sort(byname, 0);  // the user may not break this sort off
      p1.setlist(list, 1, 0);
      return 0;
    }
    default:
      return kErrCalcNoFunction;
  }
}

int16_t calcrec::evalextfunc(int16_t, int16_t first) {
  exfldval& p1 = mValues[first];
  const int32_t id = p1.getlong(nullptr);
  str255 name;
  if (id <= 0 || !DMRexternalName(id, kExternalFunctionKind, name) || name.len() == 0) {
    p1.setchar(qnil, 0);
    mRefs[first] = nullptr;
    return 0;
  }
  mHead->extresult = &p1;
  mHead->extarg = static_cast<int16_t>(first + 1);
  const int16_t err = pluginhost().callExtFunction(mLoc, name);
  mHead->extresult = nullptr;
  mHead->extarg = 0;
  mRefs[first] = nullptr;
  return err;
}

void getfuncparmval(const locptype&, int16_t code, fldval& value, int16_t kind, fldfnxn** reference) {
  calchead* head = threadcalchead();
  const int16_t g = head ? head->extarg : 0;
  if (g == 0 || code == 200) {
    value.setchar(qnil, 0);
    return;
  }
  if (code == 201) {
    value.setlong(0);
    return;
  }
  if (code == 210) {
    value.setlong(head->top - g + 1);
    return;
  }
  const int32_t slot = int32_t{code} + g - 211;
  if (slot < g || slot > head->top || slot >= head->count) {
    value.setchar(qnil, 0);
    return;
  }
  if (kind == 240) {
    if (reference) *reference = head->refs[slot];
    return;
  }
  value = head->values[slot];
  value.makemine1();
  if (kind == 1 || kind == 2 || kind == 16) value.ctoCharacterWithCset(kCsetPlatform, 0);
}

int16_t calcrec::readversionFunction(int16_t first) {
  exfldval& p1 = mValues[first];
  std::string text;
  pluginhost().readBundleResource(pathof(p1), "COMP_RES_31020", text);
  if (text.compare(0, 3, "VER") == 0) text.erase(0, 3);
  const size_t mark = text.find("%%TWEX_VER%%");
  if (mark != std::string::npos) text.erase(mark);
  const size_t from = text.find_first_not_of(' ');
  text = from == std::string::npos ? std::string() : text.substr(from, text.find_last_not_of(' ') - from + 1);
  const size_t blank = text.find(' ');
  if (blank != std::string::npos) text[blank] = '.';
  setpath(p1, text);
  mRefs[first] = nullptr;
  return 0;
}

int16_t calcrec::compressBundleFunction(int16_t first) {
  exfldval& p1 = mValues[first];
  std::string archive;
  mRefs[first] = nullptr;
  if (pluginhost().createComponentArchive(pathof(p1), archive) != 1) return 1;
  setpath(p1, archive);
  return 0;
}

int16_t calcrec::extractBundleFunction(int16_t first) {
  exfldval& p1 = mValues[first];
  std::string bundle;
  mRefs[first] = nullptr;
  if (pluginhost().extractComponent(pathof(p1), bundle) != 1) return 1;
  setpath(p1, bundle);
  return 0;
}

int16_t calcrec::getCompressedBundleFilenameFunction(int16_t first) {
  exfldval& p1 = mValues[first];
  std::string name;
  mRefs[first] = nullptr;
  if (!pluginhost().getCompressedComponentName(pathof(p1), name)) return 1;
  setpath(p1, name);
  return 0;
}

int16_t calcrec::webmessageFunction(int16_t first) {
  exfldval& p1 = mValues[first];
  mRefs[first] = nullptr;
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  p1.getbinary(p, n, lock);
  if (n <= kMessageHead) {
    p1.setlong(1);
    return 0;
  }
  if (be32(p) != n) {
    p1.setlong(2);
    return 0;
  }
  if (std::memcmp(p + 4, kMessageMagic, kMessageMagicLength) != 0) {
    p1.setlong(3);
    return 0;
  }
  if (be16(p + 14) != 1) {
    p1.setlong(4);
    return 0;
  }
  const int32_t namelength = p[22];
  const int32_t bodyat = kMessageHead + 1 + namelength;
  // The name must lie within the message; the body is what follows it.
  if (bodyat > n) {
    p1.setlong(2);
    return 0;
  }
  // The message's bytes are copied: the reply goes into the same value.
  std::string copy(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  COMMmsgInfo info;
  info.kind = be16(reinterpret_cast<const uchar*>(copy.data()) + 16);
  info.identifier = be32(reinterpret_cast<const uchar*>(copy.data()) + 18);
  info.bodylength = n - bodyat;
  info.body = info.bodylength > 0 ? reinterpret_cast<const uchar*>(copy.data()) + bodyat : nullptr;
  info.ticks = TickCount();
  info.reply = &p1;
  return rtaskhost().execRemoteMessage(&info);
}
