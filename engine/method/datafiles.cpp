// The data files the data commands opened, kept by internal name, and the
// parsing of the names the open commands are given.

#include "engine/method/datafiles.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <mutex>
#include <vector>

#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/text/strxxx.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "engine/liblistsvc.h"
#include "engine/stacks.h"
#include "engine/tstack.h"
#include "platform/qfile.h"

namespace {

struct openfile {
  std::string internal;
  tqchan* chan = nullptr;
  std::string file;  // the path it was opened by
  bool closable = true;
};

// Opened and closed by the main stack only; read by any stack, so locked.
std::mutex gLock;
std::vector<openfile>& files() {
  static auto* f = new std::vector<openfile>;
  return *f;
}

std::string trimmed(const std::string& s) {
  size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

bool samename(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// Set by the application shell while no stack runs.
dfopenedhook sOpened = nullptr;
dfclosedhook sClosed = nullptr;
dfcurrenthook sCurrent = nullptr;

// A file closes: the runtime variables of every method stack (and of the
// calling thread) that name its channel forget it. Where it was the current
// data file, the first other open one becomes current, and the file classes
// of the open libraries that were bound to the closed file follow it, fixed
// ones too: they would be left on no file. A main file named on the closing
// file goes, unless its class is bound fixed to another data file: its
// records are there, and it stays the main file, named on the data file
// current after the close.
void forget(tqchan* chan) {
  std::vector<threadGMvars*> all{&threadGMvars::current()};
  {
    threadCritical crit;
    tqcSstack* s = nullptr;
    while (tqcSstack::next(1, s))
      if (s->gmvars && std::find(all.begin(), all.end(), s->gmvars) == all.end()) all.push_back(s->gmvars);
  }
  tqchan* next = nullptr;
  dfNext(next);
  std::vector<threadGMvars*> staying;
  bool moved = false;
  for (threadGMvars* gm : all) {
    if (gm->mainfile.chan == chan) {
      if (dmcReadchan(gm->mainfile) != chan)
        staying.push_back(gm);
      else
        gm->mainfile = fldfnxn();
    }
    if (gm->curdata == chan) {
      gm->curdata = next;
      moved = true;
    }
  }
  if (moved && next)
    for (tqappfile* lib = nullptr; liblist().next(lib);) dmcSetfilechanall(lib, chan, next, 1, 1, 0, 0);
  for (threadGMvars* gm : staying) gm->mainfile.chan = gm->curdata;
}

}  // namespace

void dfSplitname(const std::string& text, std::string& file, std::string& internal) {
  // Every path here holds slashes, so only the list separators split.
  const size_t at = text.find_last_of(",;");
  if (at == std::string::npos) {
    file = trimmed(text);
    internal.clear();
    return;
  }
  file = trimmed(text.substr(0, at));
  internal = trimmed(text.substr(at + 1));
}

std::string dfDefaultinternal(const std::string& file) {
  std::string base = file;
  // A remote name's and a colon path's file name follows the last colon.
  const bool colons = qfile::isremotename(file) || qfile::iscolonpath(file);
  const size_t slash = base.find_last_of(colons ? ':' : '/');
  if (slash != std::string::npos) base = base.substr(slash + 1);
  const size_t dot = base.find_last_of('.');
  if (dot != std::string::npos && dot > 0) base = base.substr(0, dot);
  return base;
}

int16_t dfOpen(const std::string& given, const std::string& internal, uchar create, uchar closeothers,
               tqchan*& chan, uchar readonly) {
  chan = nullptr;
  // A path holds 255 characters: a longer name cannot be the file, and cut
  // short it would name another.
  if (given.size() > 255) return kErrFileNotFound;
  // A colon path: the file is known by its system path.
  std::string file;
  if (qfile::systemname(given, file) != 0) return kErrFileNotFound;
  // A new file's name holds no control character (a line end, a tab, an
  // escape): made with one, it is a file no other program names well.
  if (create && std::any_of(file.begin(), file.end(), [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return b < 32 || b == 127;
      }))
    return kErrNameTooLong;
  const std::string name = internal.empty() ? dfDefaultinternal(given) : internal;
  if (closeothers) dfClose(nullptr, 1);
  if (dfFind(name)) return kErrInternalNameUsed;
  const str255 path(file.c_str(), kCsetPlatform);
  if (create) {
    tqclient* client = &dmclient;
    if (tqtrans* t = threadDMvars::current().currtrans; t && t->client()) client = t->client();
    if (const short err = dmCreateDbase(client, path, filevref_struct{}, 0, 0, nullptr)) return err;
  }
  if (const short err = dmcOpen(chan, path, filevref_struct{}, 1, readonly, 0, nullptr)) return err;
  bool first = false;
  {
    std::lock_guard<std::mutex> g(gLock);
    first = files().empty();
    files().push_back({name, chan, file});
  }
  if (sOpened) sOpened(chan, file, first);
  return 0;
}

void dfSetcurrent(tqchan* chan) {
  threadGMvars& gm = threadGMvars::current();
  tqchan* old = gm.curdata;
  if (old == chan) return;
  gm.curdata = chan;
  for (tqappfile* lib = nullptr; liblist().next(lib);) dmcSetfilechanall(lib, old, chan, 0, 0, 0, 0);
  gm.mainfollows(chan);
  if (sCurrent) sCurrent(chan);
}

void setcurrentdatahook(dfcurrenthook hook) { sCurrent = hook; }

void setdatafilehooks(dfopenedhook opened, dfclosedhook closed) {
  sOpened = opened;
  sClosed = closed;
}

tqchan* dfFind(const std::string& internal) {
  if (internal.empty()) return nullptr;
  std::lock_guard<std::mutex> g(gLock);
  for (const openfile& f : files())
    if (samename(f.internal, internal)) return f.chan;
  return nullptr;
}

tqchan* dfFindfile(const std::string& given) {
  std::string file;
  if (qfile::systemname(given, file) != 0) return nullptr;
  std::lock_guard<std::mutex> g(gLock);
  for (const openfile& f : files()) {
    std::error_code ec;
    if (f.file == file || std::filesystem::equivalent(f.file, file, ec)) return f.chan;
  }
  return nullptr;
}

void dfClose(tqchan* chan, uchar onlyclosable) {
  std::vector<tqchan*> closing;
  {
    std::lock_guard<std::mutex> g(gLock);
    auto& all = files();
    for (auto it = all.begin(); it != all.end();) {
      if ((!chan || it->chan == chan) && (it->closable || !onlyclosable)) {
        closing.push_back(it->chan);
        it = all.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (tqchan* c : closing) {
    forget(c);
    dmcClose(c);
  }
  if (!closing.empty() && sClosed) sClosed(!dfAnyopen());
}

bool dfAnyopen() {
  std::lock_guard<std::mutex> g(gLock);
  return !files().empty();
}

bool dfNext(tqchan*& cursor) {
  std::lock_guard<std::mutex> g(gLock);
  const auto& all = files();
  auto it = all.begin();
  if (cursor) {
    it = std::find_if(all.begin(), all.end(), [cursor](const openfile& f) { return f.chan == cursor; });
    if (it != all.end()) ++it;
  }
  cursor = it == all.end() ? nullptr : it->chan;
  return cursor != nullptr;
}

bool dfName(const tqchan* chan, std::string& name) {
  name.clear();
  if (!chan) return false;
  std::lock_guard<std::mutex> g(gLock);
  for (const openfile& f : files())
    if (f.chan == chan) {
      name = f.internal;
      return true;
    }
  return false;
}

bool dfClosable(const tqchan* chan) {
  std::lock_guard<std::mutex> g(gLock);
  for (const openfile& f : files())
    if (chan && f.chan == chan) return f.closable;
  return false;
}

bool dfSetclosable(const tqchan* chan, bool closable) {
  std::lock_guard<std::mutex> g(gLock);
  for (openfile& f : files())
    if (chan && f.chan == chan) {
      f.closable = closable;
      return true;
    }
  return false;
}

int16_t dfRename(const tqchan* chan, const std::string& internal) {
  std::lock_guard<std::mutex> g(gLock);
  openfile* mine = nullptr;
  for (openfile& f : files()) {
    if (chan && f.chan == chan) mine = &f;
    else if (samename(f.internal, internal)) return kErrInternalNameUsed;
  }
  if (!mine) return kErrDataFileNotOpen;
  mine->internal = internal;
  return 0;
}
