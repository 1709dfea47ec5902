// The method name index: parsing method names into keys, and the key
// searches the method lookups of instfmt use.

#include "engine/method/procindex.h"

#include <cstring>

#include "core/text/machine.h"
#include "core/text/strxxx.h"
#include "core/util/encodings.h"
#include "engine/notation/attnums.h"

namespace {

// The last name parts looked up by this thread, with their attribute
// numbers: a call through notation parses the same method name on every
// call, at each level of the instance, and the table of all attributes
// never changes once it is built.
struct knownpart {
  static constexpr int32_t kMaxLength = 48;
  int32_t n = 0;
  uchar chars[kMaxLength] = {};
  short att = 0;
};
constexpr size_t kKnownParts = 4;

// The attribute number of a name part ("$" first) among all attributes; 0
// when it names none.
short knownattrib(const uchar* p, int32_t n) {
  if (n < 2 || p[0] != '$') return 0;
  if (n > knownpart::kMaxLength) return attnums::findatt(kCsetNative, p, n, attnums::attnumall0);
  thread_local knownpart parts[kKnownParts];
  thread_local size_t next = 0;
  for (const knownpart& k : parts)
    if (k.n == n && std::memcmp(k.chars, p, static_cast<size_t>(n)) == 0) return k.att;
  knownpart& k = parts[next];
  next = (next + 1) % kKnownParts;
  k.att = attnums::findatt(kCsetNative, p, n, attnums::attnumall0);
  k.n = n;
  std::memcpy(k.chars, p, static_cast<size_t>(n));
  return k.att;
}

int32_t findbyte(const uchar* p, int32_t n, uchar b) {
  for (int32_t i = 0; i < n; ++i)
    if (p[i] == b) return i;
  return -1;
}

}  // namespace

procname parseprocname(const uchar* p, int32_t n) {
  procname out;
  if (p == nullptr || n <= 0) return out;
  const int32_t bracket = findbyte(p, n, '[');
  if (bracket >= 0) {
    out.keyed = bracket + 1;
  } else if (n >= 2 && p[n - 2] == '(' && p[n - 1] == ')') {
    out.keyed = n - 2;
    out.parens = true;
  } else {
    out.keyed = n;
  }
  if (out.keyed > 0 && p[0] == '$') {
    const int32_t sep = findbyte(p, out.keyed, sepch);
    const int32_t firstlen = sep >= 0 ? sep : out.keyed;
    const short att = knownattrib(p, firstlen);
    if (att != 0) {
      if (sep < 0) {
        out.attrib = true;
        out.att = att;
        out.second = out.parens ? -1 : 0;
      } else if (const short second = knownattrib(p + sep + 1, out.keyed - sep - 1); second != 0) {
        out.attrib = true;
        out.att = att;
        out.second = second;
        out.hassecond = true;
      }
    }
  }
  return out;
}

void procnameindex::setattrib(short att, short second, int32_t methodno) {
  mKey[0] = kAttribMark;
  mKey[1] = 0;
  ctoxshortC(att, mKey + 2);
  ctoxshortC(second, mKey + 4);
  setitemno(methodno);
}

void procnameindex::setname(const uchar* p, int32_t n, int32_t methodno) {
  setname(p, parseprocname(p, n), methodno);
}

void procnameindex::setname(const uchar* p, const procname& pn, int32_t methodno) {
  if (pn.attrib) {
    setattrib(pn.att, pn.second, methodno);
    return;
  }
  int32_t keyed = pn.keyed;
  if (const int32_t sep = findbyte(p, keyed, sepch); sep >= 0) keyed = sep;
  setchars(p, keyed, mKey, kKeylen, 1);
  setitemno(methodno);
}

void procnameindex::setname(const strxxx& name, int32_t methodno) { setname(name.chars(), name.len(), methodno); }

void procnameindex::addname(const strxxx& name, int32_t methodno) {
  if (name.empty()) return;
  setname(name, methodno);
  ramindex::addindex();
}

void procnameindex::delname(const strxxx& name, int32_t methodno) {
  if (name.empty()) return;
  setname(name, methodno);
  ramindex::delindex();
}

int32_t procnameindex::findattrib(short att, short second) {
  setattrib(att, second, 0);
  int32_t item = -1;
  return ramindex::findindex(0, item) ? item : -1;
}

bool procnameindex::nextwithkey(int32_t& pos, int32_t& methodno) {
  if (mHan.isnull() || mCount == 0) return false;
  uchar* entries = mHan.data() + 8;
  if (pos < 0) {
    uchar* entry = nullptr;
    if (!ramindex::findindex(entries, 0, pos, entry)) return false;
  } else {
    // Items of one key stand together: the next one has the key or none does.
    if (pos + 1 >= mCount || std::memcmp(entries + static_cast<int64_t>(pos + 1) * mEntrysize, mKey, kKeylen) != 0) {
      pos = mCount;
      return false;
    }
    ++pos;
  }
  methodno = getitemno(entries + static_cast<int64_t>(pos) * mEntrysize);
  return true;
}
