// The slot work of the data file maintenance commands 434 to 437: the
// file class names resolved at the method's location, their slots found in
// each open data file, and the engine's work on them in single-user mode.

#include "ide/dataexam.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/iface/appfile.h"
#include "core/iface/appsvc.h"
#include "core/iface/client.h"
#include "core/iface/dmsearch.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/iface/locptype.h"
#include "core/iface/tqclf.h"
#include "core/text/strxxx.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dfengine.h"
#include "data/dmclient.h"
#include "data/slotreorg.h"
#include "data/tqchan.h"
#include "engine/method/datafiles.h"
#include "ide/dfbreorg.h"
#include "library/appfmt.h"

namespace {

enum class slotwork { reorganise, test, drop, build };

// A slot taken for the work, with the file class it follows.
struct taken {
  int32_t slot;
  tqappfile* lib;
  int32_t cls;
};

std::string trimmed(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return std::string();
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// The slot of a data file with a name; 0 when none.
int32_t slotnamed(tqchan* chan, const std::string& name) {
  ttrans own;
  tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
  int32_t number = 0;
  const str255 n(name.c_str(), kCsetNative);
  return chan->dbase()->findslot(tr, n, number) ? number : 0;
}

// The work of one command over every open data file. names: the text of
// the first parameter; single: it is one name (not a list); needsname: an
// empty text is refused.
int16_t run(const locptype& loc, const strxxx& names, slotwork work, reorgmode mode, uchar pictures, bool single,
            uchar& flag) {
  flag = 0;
  const std::string text(names.view());
  if (single && trimmed(text).empty()) return kErrDataexamNoClass;
  std::vector<std::string> parts;
  if (single) {
    parts.push_back(trimmed(text));
  } else {
    size_t from = 0;
    for (size_t at; (at = text.find(',', from)) != std::string::npos; from = at + 1)
      parts.push_back(trimmed(text.substr(from, at - from)));
    parts.push_back(trimmed(text.substr(from)));
    parts.erase(std::remove(parts.begin(), parts.end(), std::string()), parts.end());
  }
  tqchan* current = threadGMvars::current().curdata;
  bool needed = false;
  bool remembered = false;
  for (tqchan* chan = nullptr; dfNext(chan);) {
    if (!chan->dbase()) continue;
    std::vector<taken> slots;
    auto take = [&](int32_t slot, tqappfile* lib, int32_t cls) {
      for (const taken& t : slots)
        if (t.slot == slot) return;
      slots.push_back(taken{slot, lib, cls});
    };
    if (parts.empty()) {
      // Every slot of the current data file whose file class is found.
      if (chan != current) continue;
      ttrans own;
      tqtrans* tr = threadDMvars::current().currtrans ? threadDMvars::current().currtrans : own.trans();
      for (int32_t slot = 0; chan->dbase()->nextslot(tr, slot);) {
        if (chan->dbase()->slotIssystem(tr, slot)) continue;
        str255 name;
        chan->dbase()->getslotname(tr, slot, name);
        tqappfile* lib = nullptr;
        int32_t cls = 0;
        if (findslotname(name, loc.app, lib, cls)) take(slot, lib, cls);
      }
    }
    for (const std::string& part : parts) {
      // A file class of the location's library, whose data file is the
      // library's data file (the current one).
      const str255 name(part.c_str(), kCsetNative);
      int32_t cls = 0;
      fmtty type = 0;
      if (!loc.app || !loc.app->find(name, cls, type, 1, 1) || type != kFmtFile || cls < 1) {
        // Reorganising refuses a name that is no file class; the index
        // commands have no slot to work on.
        if (single) continue;
        return kErrDataexamNoClass;
      }
      dmdtype dmd = 0;
      loc.app->getdmd(nullptr, cls, dmd);
      if (dmd > kDmdReadOnly) {
        setrterror(kErrDataexamNotNative);
        flag = 0;
        return 0;
      }
      tqchan* own = dmrGetappchan(loc.app);
      if ((own ? own : current) != chan) continue;
      if (const int32_t slot = slotnamed(chan, part)) take(slot, loc.app, cls);
    }
    if (slots.empty()) continue;
    for (const taken& t : slots) dmcDeletecrb(t.slot, chan);
    if (chan->client()->setoneuser(chan) != 0) {
      setrterror(kErrDataexamSingleUser);
      flag = 0;
      return 0;
    }
    int16_t failed = 0;
    for (const taken& t : slots) {
      int16_t r = 0;
      switch (work) {
        case slotwork::test: {
          reorginfo info;
          r = testreorg(0, chan, t.slot, info, t.lib, t.cls);
          if (r == 0 && info.mode != kReorgNone) needed = true;
          break;
        }
        case slotwork::reorganise:
          r = reorg(chan, t.slot, mode, t.lib, t.cls, pictures, 0);
          break;
        case slotwork::drop:
          r = dmcDropindexes(chan, t.slot);
          break;
        case slotwork::build:
          r = dmcBuildindexes(chan, t.slot);
          break;
      }
      if (r == 1) remembered = true;
      if (r > 1) {
        failed = dmcDataerr(r);
        if (!failed) failed = r;
        break;
      }
    }
    chan->client()->clearoneuser(chan, 0);
    if (failed) return failed;
  }
  flag = work == slotwork::test ? (needed ? 1 : 0) : (remembered ? 0 : 1);
  return 0;
}

}  // namespace

int16_t dataexamReorganise(const locptype& loc, const strxxx& names, uchar testOnly, uchar rebuild,
                           uchar convertPictures, uchar secondForm, uchar& flag) {
  const uchar pictures = convertPictures ? (secondForm ? 2 : 1) : 0;
  return run(loc, names, testOnly ? slotwork::test : slotwork::reorganise, rebuild ? kReorgRebuild : kReorgAll,
             pictures, false, flag);
}

int16_t dataexamUpdateDictionary(const locptype& loc, const strxxx& names, uchar& flag) {
  return run(loc, names, slotwork::reorganise, kReorgDictionary, 0, false, flag);
}

int16_t dataexamDropindexes(const locptype& loc, const strxxx& name, uchar& flag) {
  return run(loc, name, slotwork::drop, kReorgNone, 0, true, flag);
}

int16_t dataexamBuildindexes(const locptype& loc, const strxxx& name, uchar& flag) {
  return run(loc, name, slotwork::build, kReorgNone, 0, true, flag);
}
