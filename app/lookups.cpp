// The runtime's lookups: the list, opening and closing, the lookup itself,
// commands 167 and 168 with their termination action, and the hooks that
// give the commands and the lookup() function to the lower layers.

#include "app/lookups.h"

#include <algorithm>
#include <bitset>
#include <new>
#include <string>

#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/util/fldfnxn.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/tqchan.h"
#include "data/tqclf.h"
#include "engine/method/dispatch.h"
#include "engine/method/handlers.h"
#include "engine/method/sqctype.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "engine/tstack.h"

namespace {

// A key field text is read from at most this many characters.
constexpr short kKeyTextMax = 15;

bool samename(const tqlookup& l, const strxxx& name) { return l.name.compare(name) == 0; }

}  // namespace

lookuplist& gLookups() {
  // Never freed: lookups may still close from static destructors at exit.
  static auto* l = new lookuplist;
  return *l;
}

int16_t lookuplist::openlookup(const locptype& loc, const strxxx& name, tqchan* chan, short keyfield,
                               int32_t& fileno) {
  fileno = 0;
  // The lowest number no open lookup uses (one pass over the list).
  constexpr size_t kCount = kLookupLastFileno - kLookupFirstFileno + 1;
  std::bitset<kCount> used;
  for (const tqlookup& l : mList)
    if (l.fileno >= kLookupFirstFileno && l.fileno <= kLookupLastFileno)
      used.set(static_cast<size_t>(l.fileno - kLookupFirstFileno));
  size_t free = 0;
  while (free < kCount && used.test(free)) ++free;
  if (free == kCount) return kErrLookupNoNumber;
  const int32_t candidate = kLookupFirstFileno + static_cast<int32_t>(free);
  try {
    tqlookup& l = mList.emplace_back();
    l.name.set(name);
    l.chan = chan;
    l.fileno = candidate;
    l.keyfield = keyfield;
    // Only the library and class: the method and instance may end first.
    l.loc.app = loc.app;
    l.loc.cls = loc.cls;
  } catch (const std::bad_alloc&) {
    return kErrClientNoMemory;
  }
  fileno = candidate;
  return 0;
}

void lookuplist::close(std::list<tqlookup>::iterator it) {
  {
    switchStack onmain(mainStack);
    dmcDelfileno(it->loc, it->fileno);
    if (it->chan) dmcClose(it->chan);
  }
  mList.erase(it);
}

int16_t lookuplist::closelookup(const strxxx& name) {
  auto it = std::find_if(mList.begin(), mList.end(), [&](const tqlookup& l) { return samename(l, name); });
  if (it == mList.end()) return 1;
  close(it);
  return 0;
}

void lookuplist::closelookups(tqappfile* lib) {
  for (auto it = mList.begin(); it != mList.end();) {
    auto next = std::next(it);
    if (!lib || it->loc.app == lib) close(it);
    it = next;
  }
}

int16_t lookuplist::performlookup(const strxxx& name, fldval& key, short fieldno, fldval& result) {
  result.setempty(kCharacter, 0);
  auto it = std::find_if(mList.begin(), mList.end(), [&](const tqlookup& l) { return samename(l, name); });
  if (it == mList.end()) {
    if (!name.empty() || mList.empty()) return kErrLookupNotOpen;
    it = mList.begin();
  }
  switchStack onmain(mainStack);
  fldfnxn keyref;
  keyref.set(it->loc, it->fileno, it->keyfield);
  keyref.chan = it->chan;
  if (dmcSinglefind(keyref, 0, &key, 0) != 21) return 0;
  fldfnxn field;
  field.set(it->loc, it->fileno, fieldno);
  field.chan = it->chan;
  if (dmcGetfval(field, 127, 255, result) != 0) result.setempty(kCharacter, 0);
  return 0;
}

// ---------------------------------------------------------------- commands

namespace {

void setflag(bool on) { threadGMvars::current().flag = on ? 1 : 0; }

// The text up to the next parameter delimiter (the rest stays in text);
// the whole text when there is none.
std::string nextpart(std::string& text) {
  const size_t at = text.find(',');  // the parameter delimiter
  std::string part = text.substr(0, at);
  text = at == std::string::npos ? std::string() : text.substr(at + 1);
  return part;
}

// The key field of the command's text; false when it is no number from 1
// to kLookupMaxField.
bool keyfieldof(const str255& text, short& keyfield) {
  std::string digits(text.view().substr(0, kKeyTextMax));
  while (!digits.empty() && digits.back() == ' ') digits.pop_back();
  size_t a = 0;
  while (a < digits.size() && digits[a] == ' ') ++a;
  digits = digits.substr(a);
  if (digits.empty()) return false;
  int32_t n = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = std::min<int32_t>(n * 10 + (c - '0'), kLookupMaxField + 1);
  }
  if (n < 1 || n > kLookupMaxField) return false;
  keyfield = static_cast<short>(n);
  return true;
}

// The file class of a name in the file of a channel, with its stored
// record definition (a copy the caller owns); false when there is none.
bool findslot(tqchan* chan, const str255& name, int32_t& slot, rdeftype*& def) {
  def = nullptr;
  tqtrans* trans = threadDMvars::current().currtrans;
  if (!chan || !chan->dbase() || !chan->dbase()->findslot(trans, name, slot)) return false;
  chan->dbase()->getslotffmt(trans, slot, def);
  return def != nullptr;
}

int16_t openlookupcmd(sqctype& line, const locptype& loc) {
  // The text is taken whole: the data file's path can be longer than a
  // short text with the names around it, and cut short it names another.
  std::string text;
  if (const int16_t err = line.evalsqs(loc, text)) return err;
  str255 name(nextpart(text).c_str(), kCsetNative);
  const std::string path = nextpart(text);
  const str255 cls(nextpart(text).c_str(), kCsetNative);
  short keyfield = 1;
  if (!text.empty() && !keyfieldof(str255(text.c_str(), kCsetNative), keyfield)) return kErrLookupBadKey;
  if (path.empty()) return kErrLookupNoFile;
  upps(name);
  // A longer path than a path holds is no file that can be opened.
  if (path.size() > 255) {
    setflag(false);
    return 0;
  }

  tqchan* chan = nullptr;
  str255 file(path.c_str(), kCsetNative);
  file.convcset(kCsetPlatform);
  if (dmcOpen(chan, file, vrefSearch, 1, 0, 0, nullptr) != 0 && dmcOpen(chan, file, vrefSearch, 1, 1, 0, nullptr) != 0) {
    setflag(false);
    return 0;
  }
  int32_t slot = 0;
  rdeftype* def = nullptr;
  int32_t fileno = 0;
  lookuplist& all = gLookups();
  if (!findslot(chan, cls, slot, def)) {
    dmcClose(chan);
    setflag(false);
    return 0;
  }
  all.closelookup(name);
  if (all.openlookup(loc, name, chan, keyfield, fileno) != 0) {
    delete def;
    dmcClose(chan);
    setflag(false);
    return 0;
  }
  bool indexed = false;
  {
    switchStack onmain(mainStack);
    dmcSetfileno(loc, fileno, cls, kDmdReadOnly, chan, 1);
    if (tqclf* c = dmcFindclf(loc, fileno)) {
      c->setffmt(def);
      def = nullptr;
      fldfnxn keyref;
      keyref.set(loc, fileno, keyfield);
      keyref.chan = chan;
      indexed = dmcIsindexed(keyref);
    }
  }
  delete def;
  if (!indexed) {
    all.closelookup(name);
    return kErrLookupBadKey;
  }
  if (loc.seqn) {
    str255 payload(name);
    payload.convcset(kCsetPlatform);
    if (const int16_t err = loc.seqn->addterm(&sqcLookupTerm, 167, 0, payload.chars(), payload.len(), 1, nullptr)) {
      all.closelookup(name);
      return err;
    }
  }
  setflag(true);
  return 0;
}

}  // namespace

int16_t sqcLookupCommand(sqctype& line, const locptype& loc, tqcSstack* stack) {
  if (!onmainstack(stack)) return kErrNotMainStack;
  if (line.getsqc() == 167) return openlookupcmd(line, loc);
  str255 name;
  if (const int16_t err = line.evalsqs(loc, name)) return err;
  upps(name);
  setflag(gLookups().closelookup(name) == 0);
  return 0;
}

int16_t sqcLookupTerm(const locptype&, tqcSstack*, int32_t, int32_t, unsigned char* data, int32_t length) {
  if (!data || length <= 0) return 0;
  str255 name;
  name.set(data, static_cast<short>(std::min<int32_t>(length, 255)), kCsetPlatform);
  name.convcset(kCsetNative);
  gLookups().closelookup(name);
  return 0;
}

// ----------------------------------------------------------------- hooks

namespace {

class runtimelookups : public dmrlookupservice {
 public:
  int16_t performlookup(strxxx& name, fldval& key, short field, fldval& result) override {
    return gLookups().performlookup(name, key, field, result);
  }
};

// Filled when the program is loaded, before any method runs.
const bool gInstalled = (setdmrlookupservice(new runtimelookups), installsqcgroup(sqcLookup, sqcLookupCommand), true);

}  // namespace
