// The clipboard of the value layer: the pending entries, the commit that
// writes them with their derived representations, reading back, and the
// platform primitives over platform/clipboard.h.

#include "core/util/clipbd.h"

#include <cstring>
#include <mutex>
#include <string>

#include "core/util/service.h"
#include "core/value/fldval.h"
#include "platform/clipboard.h"
#include "platform/errors.h"
#include "platform/ostext.h"

// ---------------------------------------------------------------- the class service

int16_t clipclassservice::prepare(fmtty, tqappfile*, handle&, uchar, uchar) { return kErrClipIo; }
bool clipclassservice::derive(fmtty, tqappfile*, const handle&, fmtty&, handle& out) {
  out.alloc(0);
  return false;
}
void clipclassservice::clipboardchanged() {}

namespace {

serviceslot<clipclassservice> gClassService;

// The platform flavour of a format: text and pictures under the common
// flavours, every other format under a private one that carries its number.
clipflavour flavourof(fmtty fmt) {
  if (fmt == kClipFmtText) return kClipText;
  if (fmt == kClipFmtPicture) return kClipPicture;
  const int n = fmt < 0 ? 0 : fmt % 100;
  return clipcode('Z', 'M', static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10));
}

// ---- pending entries ----

struct pendingentry {
  fmtty fmt = 0;
  tqappfile* lib = nullptr;
  handle data;  // owned
};

// The pending entries and their count. Staging runs on behalf of the user
// interface and of methods; the lock keeps two threads from corrupting the
// array (callers still must not interleave two staging sequences). It is
// recursive because a commit adds derived entries through setClipboard.
std::recursive_mutex gPendingLock;
pendingentry gPending[kClipMaxPending];
short gPendingCount = 0;

void releasepending() {
  for (short i = 0; i < gPendingCount; ++i) {
    gPending[i].data.alloc(0);
    gPending[i] = pendingentry{};
  }
  gPendingCount = 0;
}

// Adds an entry, taking over the handle; false when the array is full (the
// handle is then left with the caller).
bool addpending(fmtty fmt, tqappfile* lib, handle& data) {
  if (gPendingCount >= kClipMaxPending) return false;
  pendingentry& e = gPending[gPendingCount++];
  e.fmt = fmt;
  e.lib = lib;
  e.data = data;
  data = handle();
  return true;
}

// Writes every pending entry: chooses one entry of each kind (text,
// picture, menu lines, other), derives a text and a picture when none is
// pending, and writes the chosen entries. 0 or the first error.
int16_t commitpending(uchar flag) {
  short text = -1, pict = -1, menu = -1, other = -1;
  for (short i = 0; i < gPendingCount; ++i) {
    const fmtty f = gPending[i].fmt;
    short& slot = (f == kClipFmtText || f == kClipFmtStyled)          ? text
                  : (f == kClipFmtPicture || f == kClipFmtPicture2) ? pict
                  : f == kClipFmtMenuLines                          ? menu
                                                                    : other;
    if (slot < 0) slot = i;
  }

  // Derived representations. Entries added here are visited too. A derived
  // copy is an extra: when the array is full it is not made, and what the
  // caller staged is written as it is (rather than releasing everything and
  // leaving the clipboard empty).
  for (short i = 0; i < gPendingCount; ++i) {
    for (fmtty want : {kClipFmtText, kClipFmtPicture}) {
      short& slot = want == kClipFmtText ? text : pict;
      if (slot >= 0 || gPendingCount >= kClipMaxPending) continue;
      fmtty to = want;
      tqappfile* outlib = nullptr;
      handle out;
      const int16_t r = convClipboard(gPending[i].fmt, gPending[i].lib, gPending[i].data, to, outlib, out);
      if (r == kErrNoMemory) return r;
      if (r != 0) continue;
      if (addpending(to, outlib, out)) slot = static_cast<short>(gPendingCount - 1);
      out.alloc(0);
    }
  }

  if (text < 0 && pict < 0 && other < 0) return 0;

  // The plain-text companion of styled text.
  handle companion;
  if (text >= 0 && gPending[text].fmt == kClipFmtStyled) {
    fmtty to = kClipFmtText;
    tqappfile* outlib = nullptr;
    const int16_t r = convClipboard(kClipFmtStyled, gPending[text].lib, gPending[text].data, to, outlib, companion);
    if (r == kErrNoMemory) return r;
  }

  int16_t err = xstartsetClipboard();
  for (short i = 0; i < gPendingCount && err == 0; ++i) {
    if (i != text && i != pict && i != menu && i != other) continue;
    pendingentry& e = gPending[i];
    err = convtoClipboard(e.fmt, e.lib, e.data);
    if (err == 0) err = xsetClipboard(e.fmt, e.data, flag);
  }
  if (err == 0 && !companion.isnull()) err = xsetClipboard(kClipFmtText, companion, flag);
  companion.alloc(0);
  // A write that failed half-way is dropped: the clipboard keeps what it
  // held instead of a part of the new set.
  const int16_t ended = xendsetClipboard(err == 0 ? 1 : 0);
  return err != 0 ? err : ended;
}

}  // namespace

clipclassservice* setclipclassservice(clipclassservice* service) { return gClassService.set(service); }

// ---------------------------------------------------------------- platform primitives

int16_t xstartsetClipboard() { return clipboardclear() ? 0 : kErrClipIo; }

int16_t xsetClipboard(fmtty fmt, handle& data, uchar) {
  const uchar* p = data.data();
  const int32_t n = p == nullptr ? 0 : data.used();
  std::string bytes;
  if (fmt == kClipFmtText)
    bytes = ostext::macRomanToUtf8(p, static_cast<size_t>(n));
  else if (n > 0)
    bytes.assign(reinterpret_cast<const char*>(p), static_cast<size_t>(n));
  return clipboardput(flavourof(fmt), bytes) ? 0 : kErrClipIo;
}

int16_t xendsetClipboard(uchar ok) {
  if (!ok) {
    clipboardabandon();
    return 0;
  }
  return clipboardfinish() ? 0 : kErrClipIo;
}

int16_t xgetClipboard(fmtty fmt, tqappfile*, handle& data, uchar, fldfnxn*) {
  data.alloc(0);
  std::string bytes;
  if (!clipboardget(flavourof(fmt), bytes)) return kErrClipIo;
  if (fmt == kClipFmtText) {
    std::string text;
    // Characters the platform set lacks become the native stand-in 0xC0.
    if (!ostext::utf8ToMacRoman(bytes, text, 0xC0)) return kErrClipIo;
    bytes.swap(text);
  }
  const int32_t n = static_cast<int32_t>(bytes.size());
  if (!data.alloc(static_cast<int64_t>(n) + 2)) return kErrNoMemory;
  if (n > 0) std::memcpy(data.data(), bytes.data(), static_cast<size_t>(n));
  data.setused(n);
  return 0;
}

bool isClipbardFormatAvail(fmtty fmt) { return clipboardhas(flavourof(fmt)); }

bool textOnClipboard() { return isClipbardFormatAvail(kClipFmtText); }

bool pictureOnClipboard() { return isClipbardFormatAvail(kClipFmtPicture); }

bool testifcanpaste(int32_t type) { return type == kPicture ? pictureOnClipboard() : textOnClipboard(); }

// ---------------------------------------------------------------- staging and reading

int16_t setClipboard(fmtty fmt, tqappfile* lib, handle& data, uchar commit, uchar flag) {
  int16_t err = 0;
  {
    std::lock_guard<std::recursive_mutex> g(gPendingLock);
    // Only a representation that would be added can find the array full: a
    // commit with format 0 writes the seven that are pending.
    if (fmt != 0 && gPendingCount >= kClipMaxPending) {
      err = kErrClipFull;
    } else if (fmt != 0) {
      addpending(fmt, lib, data);
    }
    data.alloc(0);
    if (err == 0 && commit && gPendingCount > 0) err = commitpending(flag);
    if (err != 0 || commit) releasepending();
  }
  gClassService.get().clipboardchanged();
  return err;
}

int16_t setClipboard(fmtty fmt, tqappfile* lib, const uchar* p, int32_t n, uchar commit, uchar flag) {
  if (n < 0) n = 0;
  handle h;
  if (!h.alloc(static_cast<int64_t>(n) + 2)) {
    // Nothing can be staged; the pending entries stay as they were.
    return kErrNoMemory;
  }
  if (n > 0 && p != nullptr) std::memcpy(h.data(), p, static_cast<size_t>(n));
  h.setused(n);
  return setClipboard(fmt, lib, h, commit, flag);
}

int16_t getClipboard(fmtty fmt, tqappfile* lib, handle& data, uchar flag, fldfnxn* ref, uchar convert) {
  (void)convert;
  data.alloc(0);
  int16_t err = xgetClipboard(fmt, lib, data, flag, ref);
  if (err == 0) err = convfromClipboard(fmt, lib, data, 1);
  if (err == 0) return 0;
  data.alloc(0);
  if (fmt == kClipFmtStyled) return getClipboard(kClipFmtText, lib, data, 0, nullptr, 1);
  return err;
}

int16_t convClipboard(fmtty from, tqappfile* lib, handle& data, fmtty& to, tqappfile*& outlib, handle& out) {
  out = handle();
  if (from == 2 || from == 3 || from == 33) {
    handle made;
    if (!gClassService.get().derive(from, lib, data, to, made)) {
      made.alloc(0);
      return 1;
    }
    outlib = nullptr;
    out = made;
    return 0;
  }
  if (from == kClipFmtStyled && to == kClipFmtText) {
    handle copy;
    if (!copy.dup(data)) return kErrNoMemory;
    convRichText(copy);
    outlib = nullptr;
    out = copy;
    return 0;
  }
  return 1;
}

namespace {

int16_t prepareclass(fmtty fmt, tqappfile* lib, handle& data, uchar toclipboard, uchar resolve) {
  if (fmt == kClipFmtMenuLines) fmt = kClipFmtCodeClass;
  if (!isclassformat(fmt)) return 0;
  return gClassService.get().prepare(fmt, lib, data, toclipboard, resolve);
}

}  // namespace

bool gEmbedStyles = false;

int16_t convtoClipboard(fmtty fmt, tqappfile* lib, handle& data) { return prepareclass(fmt, lib, data, 1, 0); }

int16_t convfromClipboard(fmtty fmt, tqappfile* lib, handle& data, uchar resolve) {
  return prepareclass(fmt, lib, data, 0, resolve);
}

short pendingClipboardCount() {
  std::lock_guard<std::recursive_mutex> g(gPendingLock);
  return gPendingCount;
}

void convRichText(handle& text) {
  uchar* p = text.data();
  if (p == nullptr) return;
  const int32_t n = text.used();
  int32_t out = 0;
  for (int32_t i = 0; i < n;) {
    if (p[i] == 27 && i + 10 < n && p[i + 10] == '#') {
      i += 11;
      continue;
    }
    p[out++] = p[i++];
  }
  text.setused(out);
}
