// The web client's control download list: read once at start-up from the
// controls data file (one record per control and client platform), kept
// as seven lists in their stored form, one for each kind of client, and an
// entry for each platform record, through which a client later asks for a
// control's file data.

#include <array>
#include <string>
#include <vector>

#include "core/data/cdeftype.h"
#include "core/data/finfotype.h"
#include "core/data/qlist.h"
#include "core/data/rdeftype.h"
#include "core/iface/dmc.h"
#include "core/iface/dmrhooks.h"
#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/fldfnxn.h"
#include "core/util/handle.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "data/dbase.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmctables.h"
#include "data/tqchan.h"
#include "data/tqclf.h"
#include "engine/tstack.h"
#include "platform/qfile.h"
#include "server/rtask.h"

namespace {

constexpr int32_t kResControlsFile = 15548;
constexpr int32_t kResOldControl = 5051;  // a control of major version 3 or less
constexpr int16_t kErrNoBlock = 1249;
constexpr int16_t kEndOfTable = 22;
// The file number the controls slot is bound to while the list is read,
// at the location of control downloads.
constexpr int32_t kControlsFile = 1;
// Platform rows are 1 to 7; which rows each of the seven client lists
// keeps (the others are emptied, their line numbers stay).
constexpr short kPlatformRows = 7;
constexpr std::array<std::array<bool, kPlatformRows + 1>, rtaskinst::kControlLists> kKeeps = {{
    {false, true, false, false, false, false, false, false},  // 0: Windows, Mac with Unicode, unknown
    {false, false, true, false, false, false, false, false},  // 1: Mac
    {false, false, false, false, true, false, false, true},   // 2: X
    {false, false, false, true, false, true, true, false},    // 3: Unix
    {false, true, false, false, false, false, false, false},  // 4: Windows with Unicode
    {false, false, false, false, true, false, false, true},   // 5: X with Unicode
    {false, false, false, false, false, true, true, false},   // 6: Unix with Unicode
}};
constexpr size_t kFirstEntries = 30;

// One platform record of a control: the line of its row in the control's
// sublist.
struct platformline {
  bool filled = false;
  int32_t first = 0, second = 0;
  str255 version;
  int32_t entry = 0;
};
// One control: its name and the lines of its sublist (index = row).
struct control {
  str255 name;
  short lines = 0;
  bool warned = false;  // noted in the trace log as an old control
  std::array<platformline, kPlatformRows + 1> rows;
};

struct controlstate {
  tqchan* chan = nullptr;
  std::vector<rtaskinst::controlentry> entries;
  std::array<handle, rtaskinst::kControlLists> blocks;
};
controlstate& state() {
  static controlstate s;
  return s;
}

locptype downloads() {
  locptype loc;
  loc.app = appControlDownload();
  return loc;
}

// The major number of a version text ("major.minor").
int32_t majorversion(const str255& version) {
  std::string s(version.view());
  const size_t dot = s.find('.');
  if (dot != std::string::npos) s.resize(dot);
  int32_t major = 0;
  for (char ch : s) {
    if (ch < '0' || ch > '9') break;
    major = major * 10 + (ch - '0');
    if (major > 100000) break;
  }
  return major;
}

// Binds the controls slot to the file number at the download location;
// false when the file has no such slot.
bool bindslot(tqtrans* trans, tqchan* chan) {
  const str255 name("fTwexWebClientControls", kCsetNative);
  int32_t number = 0;
  tqdbase* db = chan->dbase();
  if (db == nullptr || !db->findslot(trans, name, number)) return false;
  rdeftype* def = nullptr;
  db->getslotffmt(trans, number, def);
  if (def == nullptr) return false;
  const locptype loc = downloads();
  if (dmcSetfileno(loc, kControlsFile, name, kDmdReadOnly, chan, 1) != 0) {
    delete def;
    return false;
  }
  dmcSetfilechan(loc, kControlsFile, chan, 1);
  tqclf* clf = dmcFindclf(loc, kControlsFile);
  if (clf == nullptr) {
    delete def;
    dmcDelclfno(loc, kControlsFile);
    return false;
  }
  clf->setffmt(def);
  return true;
}

// Reads every record in name order into controls and the entry array; 0
// at the end of the records, else the error.
int16_t readcontrols(std::vector<control>& controls, std::vector<rtaskinst::controlentry>& entries) {
  const locptype loc = downloads();
  fldfnxn name, row, data, first, version, ident, second;
  name.set(loc, kControlsFile, 1);
  row.set(loc, kControlsFile, 2);
  first.set(loc, kControlsFile, 4);
  version.set(loc, kControlsFile, 5);
  ident.set(loc, kControlsFile, 6);
  second.set(loc, kControlsFile, 8);
  stfldtype sort;
  sort.count = 1;
  sort.items[0].ref = name;
  // The name need not be an indexed field: the table sorts by it.
  fldfnxn anyorder;
  handle none;
  int32_t table = 0;
  int16_t err = dmcBuildtable(0, name, anyorder, 0, none, &sort, table, 0, 0);
  if (err != 0) return err;
  for (fpmode mode = 0;; mode = 2) {
    err = dmcFetch(table, mode, 0, 0);
    if (err != 0) break;
    fldval v;
    dmcGetfval(name, kCharacter, 0, v);
    str255 text;
    v.getchar(text, 0);
    if (controls.empty() || controls.back().name.compare(text, 0) != 0) {
      controls.emplace_back();
      controls.back().name = text;
    }
    control& c = controls.back();
    dmcGetfval(row, kInteger, 0, v);
    const int32_t r = v.getlong();
    // Row 0 is no platform; a row beyond the seven platforms would be
    // kept by no client's list.
    if (r <= 0 || r > kPlatformRows) continue;
    if (c.lines < r) c.lines = static_cast<short>(r);
    platformline& line = c.rows[static_cast<size_t>(r)];
    // The values are copied out: the record buffer they are read from
    // holds the next record after the next fetch.
    line.filled = true;
    dmcGetfval(first, kInteger, 0, v);
    line.first = v.getlong();
    dmcGetfval(second, kInteger, 0, v);
    line.second = v.getlong();
    dmcGetfval(version, kCharacter, 0, v);
    v.getchar(line.version, 0);
    line.entry = static_cast<int32_t>(entries.size());
    if (!c.warned && majorversion(line.version) <= 3) {
      c.warned = true;
      str255 warning;
      rstr(kResOldControl, warning);
      warning.insertstr(c.name);
      traceAdd(std::string(warning.view()));
    }
    if (entries.size() == entries.capacity()) entries.reserve(entries.size() + 31);
    rtaskinst::controlentry entry;
    dmcGetfval(ident, kInteger, 0, v);
    entry.ident = v.getlong();
    entry.row = static_cast<short>(r);
    entry.name = c.name;
    entries.push_back(std::move(entry));
  }
  dmcDisposetable(table);
  return err == kEndOfTable ? 0 : err;
}

// The list of client kind n in its stored form, in block.
int16_t storelist(const std::vector<control>& controls, size_t n, handle& block) {
  qlist master;
  if (master.clear(listVariable) != 0) return kErrNoBlock;
  finfotype type;
  type.type = kCharacter;
  type.length = 255;
  short err = master.addcol(1, type, nullptr) == 1 ? 0 : kErrNoBlock;
  type.type = kList;
  type.length = 0;
  if (err == 0 && master.addcol(2, type, nullptr) != 2) err = kErrNoBlock;
  for (const control& c : controls) {
    if (err != 0) break;
    qlist sub;
    if (sub.clear(listVariable) != 0) {
      err = kErrNoBlock;
      break;
    }
    const ffttype types[] = {kInteger, kInteger, kCharacter, kInteger};
    for (short col = 1; col <= 4 && err == 0; ++col) {
      finfotype t;
      t.type = types[col - 1];
      t.length = col == 3 ? 15 : 0;
      if (sub.addcol(col, t, nullptr) != col) err = kErrNoBlock;
    }
    for (short r = 1; r <= c.lines && err == 0; ++r) {
      if (sub.insline(0, nullptr, 0) != r) {
        err = kErrNoBlock;
        break;
      }
      const platformline& line = c.rows[static_cast<size_t>(r)];
      if (!line.filled || !kKeeps[n][static_cast<size_t>(r)]) continue;
      fldval v;
      v.setlong(line.first);
      sub.putcval(r, 1, v);
      v.setlong(line.second);
      sub.putcval(r, 2, v);
      v.setchar(line.version, 0);
      sub.putcval(r, 3, v);
      v.setlong(line.entry);
      sub.putcval(r, 4, v);
    }
    const int32_t at = err == 0 ? master.insline(0, nullptr, 0) : 0;
    if (err == 0 && at <= 0) err = kErrNoBlock;
    if (err == 0) {
      fldval v;
      v.setchar(c.name, 0);
      master.putcval(at, 1, v);
      v.setlist(sub.getlist(), 0, 0);
      master.putcval(at, 2, v);
    }
    sub = qnil;
  }
  if (err == 0) {
    const int32_t length = master.getdisklen();
    if (length <= 0 || !block.alloc(length)) {
      err = kErrNoBlock;
    } else {
      master.todisk(block.data());
      block.setused(length);
    }
  }
  master = qnil;
  return err;
}

}  // namespace

int16_t rtaskinst::createControlDownloadList() {
  // A list made before (a second start-up) goes first, with its file.
  freeControlDownloadList();
  controlstate& s = state();
  ttrans trans;
  if (trans.err()) return trans.err();
  settrans scope(trans);
  str255 relative;
  rstr(kResControlsFile, relative);
  std::string full;
  if (relative.empty() || !qfile::insertZemraFolder(relative.view(), full)) return 0;
  str255 path(full.c_str(), kCsetPlatform);
  // The program's folder is put in, so the name is a full path: the search
  // and the preferences locations are the one file, opened once. Without
  // the file (none is made with the program) there is no list, and a start
  // asks the system about it once, not in each step of an open.
  if (!qfile::exists(path.view(), vrefSearch)) return 0;
  tqchan* chan = nullptr;
  if (dmcOpen(chan, path, vrefSearch, 0, 0, 0, nullptr) != 0) return 0;
  if (!bindslot(trans.trans(), chan)) {
    dmcClose(chan);
    return 0;
  }
  s.chan = chan;
  std::vector<control> controls;
  s.entries.reserve(kFirstEntries);
  int16_t err = readcontrols(controls, s.entries);
  dmcDelclfno(downloads(), kControlsFile);
  for (size_t n = 0; err == 0 && !s.entries.empty() && n < s.blocks.size(); ++n)
    err = storelist(controls, n, s.blocks[n]);
  if (err != 0) freeControlDownloadList();
  return err;
}

void rtaskinst::freeControlDownloadList() {
  controlstate& s = state();
  for (handle& block : s.blocks) block.alloc(0);
  s.entries.clear();
  s.entries.shrink_to_fit();
  if (s.chan != nullptr) {
    dmcClose(s.chan);
    s.chan = nullptr;
  }
}

const handle& rtaskinst::controlDownloadBlock(short n) {
  static const handle none;
  controlstate& s = state();
  return n >= 0 && n < kControlLists ? s.blocks[static_cast<size_t>(n)] : none;
}

const std::vector<rtaskinst::controlentry>& rtaskinst::controlEntries() { return state().entries; }

// ---------------------------------------------------------------- downloads

#include <memory>

#include "server/wirelist.h"

void rtaskinst::execDownloadControl(COMMmsgInfo* info, lsttype* request) {
  controlstate& s = state();
  if (s.entries.empty()) {
    setRemoteError(kErrNoControls);
    sendRemoteError(info, 1);
    return;
  }
  TSKdisableTimeoutHandler handler;
  int32_t entry = -1;
  for (int32_t line = 1; request && line <= request->linecnt() && !haveRemoteError(); ++line) {
    const int32_t kind = wire::kind(request, line);
    if (kind == eTWEXparamConnection) {
      if (!connArrClass::getConnectionTask(wire::getlong(request, line, 2), wire::getlong(request, line, 3), handler))
        setRemoteError(kErrRemoteNoConnection);
    } else if (kind == eTWEXparamControlRequest) {
      const int32_t n = wire::getlong(request, line, 2);
      if (n < 0 || static_cast<size_t>(n) >= s.entries.size()) {
        setRemoteError(kErrControlEntry);
        break;
      }
      const controlentry& e = s.entries[static_cast<size_t>(n)];
      if (wire::getlong(request, line, 3) != e.row) {
        setRemoteError(kErrControlPlatform);
        break;
      }
      if (wire::text(request, line, 4) != std::string(str255(e.name).view())) {
        setRemoteError(kErrControlName);
        break;
      }
      entry = n;
    }
  }
  if (!haveRemoteError() && entry < 0) setRemoteError(kErrNoControlRequest);
  if (haveRemoteError()) {
    sendRemoteError(info, 1);
    return;
  }
  controlentry& e = s.entries[static_cast<size_t>(entry)];
  if (e.data.isnull() || e.data.getbinlen() == 0) {
    // The file data is read on the first download and kept.
    ttrans trans;
    settrans scope(trans);
    const locptype loc = downloads();
    const str255 name("fTwexWebClientControls", kCsetNative);
    bool found = false;
    if (s.chan && bindslot(trans.trans(), s.chan)) {
      fldfnxn ident, data;
      ident.set(loc, kControlsFile, 6);
      data.set(loc, kControlsFile, 3);
      fldval key;
      key.setlong(e.ident);
      const int16_t r = dmcSinglefind(ident, 0, &key, 0);
      if (r == 21) {
        dmcGetfval(data, kBinary, 0, e.data);
        e.data.makemine1();
        found = true;
      }
      dmcDelclfno(loc, kControlsFile);
    }
    if (!found) {
      setRemoteError(kErrControlRecord);
      sendRemoteError(info, 1);
      return;
    }
  }
  std::unique_ptr<lsttype> reply(wire::newlist(2));
  const int32_t r = wire::addrow(reply.get(), eTWEXparamControlData);
  fldval copy = e.data;
  copy.makemine1();
  wire::set(reply.get(), r, 2, copy);
  sendResult(nullptr, eTWEXmessRDownloadControl, info, reply.get());
}
