// SQL groups and channels: the chain of channels with the current channel
// and group, opening and naming channels, starting a group's external,
// logging on and off, closing channels and groups, the mapping of error
// numbers, and the listings of channels and cursors.

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/iface/appsvc.h"
#include "core/text/charconvert.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "library/filefmt.h"
#include "platform/qfile.h"
#include "sql/channels/sqlbrowser.h"
#include "sql/channels/sqlchan.h"

// The chain runs from the newest channel at fstChan to the oldest at the tail. gChan and gGroup
// are a snapshot of curChan and its group, taken by LockChan; code that moves curChan must call
// LockChan(1) again, or messages and values still go to the earlier channel.
SQLChannel* fstChan = nullptr;
SQLChannel* curChan = nullptr;
SQLChannel* gChan = nullptr;
SQLGroup* gGroup = nullptr;

namespace {

constexpr short kMaxChannelName = 15;
constexpr uchar kFirstNameCode = 64;

// Sets the message string or a text's characters.
void cstring(const strxxx& s, std::string& out) {
  // The conversion works on a copy, so the caller's text keeps its own character set.
  str255 p(s);
  p.convcset(kCsetPlatform);
  out.assign(reinterpret_cast<const char*>(p.chars()), static_cast<size_t>(p.len()));
}

}  // namespace

// --- small shared helpers ---

sqlcommandstate& sqlcommandstate::current() {
  // Each thread has its own state, so the broken flag set by TestErr on one thread isn't seen by
  // another.
  static thread_local sqlcommandstate state;
  return state;
}

std::string sqlresource(int32_t n) {
  str255 s;
  rstr(n, s, kCsetNative);
  return std::string(s.view());
}

// A null value gives an empty string. Any other type is converted in a copy, which leaves the
// caller's value with its type. The pointer is good only while the lock holds, so the string is
// built before either goes out of scope.
std::string sqlchars(fldval& v) {
  if (v.isnull()) return {};
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  if (v.gettype() != kCharacter) {
    fldval copy(v);
    copy.conv(kCharacter, 0);
    copy.getchar(kCsetNative, p, n, lock, 0);
    return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
  }
  v.getchar(kCsetNative, p, n, lock, 0);
  return p && n > 0 ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
}

void sqlsetchars(fldval& v, const std::string& s, uchar cset) {
  v.setchar(cset, reinterpret_cast<const uchar*>(s.data()), static_cast<int32_t>(s.size()), 0);
}

std::string upper(std::string s) {
  csetclass::convcase(kCsetNative, reinterpret_cast<uchar*>(s.data()), static_cast<int32_t>(s.size()), 1);
  return s;
}

// Puts the channel's thousands and decimal separators into the globals for as long as the object
// lives; the destructor brings the earlier ones back. With a null channel nothing changes.
septorscope::septorscope(SQLChannel* chan) : mCoch(coch), mDpch(dpch) {
  if (chan) {
    coch = chan->thousands;
    dpch = chan->point;
  }
}
septorscope::~septorscope() {
  coch = mCoch;
  dpch = mDpch;
}

// --- groups ---

SQLGroup::SQLGroup() : types(std::make_unique<SQLTypeTable>()) {}

SQLGroup::~SQLGroup() {
  DropExternal();
  if (gGroup == this) gGroup = nullptr;
}

// Compares settings and state, not identity, and leaves out the external and the character set
// mode. Two groups with the same settings are therefore equal, which is why PerformStart also
// compares the pointers.
bool SQLGroup::operator==(const SQLGroup& o) const {
  return started == o.started && loggedon == o.loggedon && autocommit == o.autocommit && loaded == o.loaded &&
         host.view() == o.host.view() && user.view() == o.user.view() && password.view() == o.password.view() &&
         lasterror == o.lasterror && dbversion.view() == o.dbversion.view();
}

SQLGroup& SQLGroup::operator=(const SQLGroup& o) {
  if (this == &o) return *this;
  started = o.started;
  loggedon = o.loggedon;
  autocommit = o.autocommit;
  loaded = o.loaded;
  host = o.host;
  user = o.user;
  password = o.password;
  lasterror = o.lasterror;
  dbversion = o.dbversion;
  external = o.external;
  csetmode = o.csetmode;
  return *this;
}

void SQLGroup::SetToNull(uchar) {
  started = 0;
  loggedon = 0;
  loaded = 0;
  host.clear();
  user.clear();
  password.clear();
  lasterror = 0;
  dbversion.clear();
  // 1 is the mode DoLogging takes as the default: it sends the auto-commit message after a logon
  // only for other values.
  autocommit = 1;
}

namespace {
void platformcopy(const strxxx& from, str255& to) {
  to = from;
  to.convcset(kCsetPlatform);
}
}  // namespace

void SQLGroup::SetHostName(const strxxx& s) { platformcopy(s, host); }
void SQLGroup::SetUserName(const strxxx& s) { platformcopy(s, user); }
void SQLGroup::SetPassword(const strxxx& s) { platformcopy(s, password); }

// Turns a result code into the error number kept in lasterror and returned. The named codes are
// tested first; after them -9000 to -1000 changes sign, so -1054 becomes 1054. Anything else,
// including 0 for success and numbers already positive, passes unchanged.
short SQLGroup::TestErr(int32_t code) {
  int32_t n = code;
  if (code == kSqlFailed) n = kErrSqlExternal;
  else if (code == kSqlBroken) {
    n = kErrSqlExternal;
    setrterror(kErrSqlBreak);
    sqlcommandstate::current().broken = 1;
  } else if (code == kSqlMemory) n = kErrSqlNoMemory;
  else if (code == kSqlNotLoaded) n = 8742;
  else if (code >= -9000 && code <= -1000) n = -code;
  lasterror = static_cast<uint16_t>(n);
  return static_cast<short>(n);
}

// --- channels ---

SQLChannel::SQLChannel()
    : defines(std::make_unique<S_MPXDefinesList>()),
      saveddefines(std::make_unique<S_MPXDefinesList>()),
      thousands(coch),
      point(dpch),
      importfile(std::make_unique<qfile>()) {}

// Clears the globals that point here, but neither takes the channel out of the chain nor deletes
// its group. Whoever deletes a linked channel must unlink it first, as destroychannel and
// termremote do.
SQLChannel::~SQLChannel() {
  CloseImportFile();
  ResetDA();
  DeleteInternalFetch();
  if (gChan == this) gChan = nullptr;
  if (curChan == this) curChan = nullptr;
}

void S_MPXDefinesList::clear() {
  for (int16_t i = 0; i < count; ++i) entries[i] = S_DefineField{};
  count = 0;
}

// The objects a channel owns are compared by address, not by content, so separate lists with equal
// defines still make the channels differ.
bool SQLChannel::operator==(const SQLChannel& o) const {
  return name.view() == o.name.view() && prev == o.prev && next == o.next && group == o.group && mode == o.mode &&
         defines.get() == o.defines.get() && chanlisting == o.chanlisting && curslisting == o.curslisting &&
         listpos == o.listpos && rowcount == o.rowcount && text == o.text && importname.view() == o.importname.view() &&
         importfile.get() == o.importfile.get() && inmap.get() == o.inmap.get() && outmap.get() == o.outmap.get() &&
         nulltext.view() == o.nulltext.view() && notnulltext.view() == o.notnulltext.view();
}

void SQLChannel::SetName(const strxxx& s) {
  str255 n(s);
  n.convcset(kCsetPlatform);
  name = n;
}

void SQLChannel::AllocGroup() { group = new SQLGroup(); }

// Locking copies the current channel and its group into the globals; unlocking, or locking with no
// current channel, clears both. It is no mutex and doesn't nest: one unlock undoes any number of
// locks.
void SQLChannel::LockChan(uchar on) {
  if (on && curChan) {
    gChan = curChan;
    gGroup = curChan->group;
  } else {
    gChan = nullptr;
    gGroup = nullptr;
  }
}

namespace {

bool validname(const str255& n, short& err) {
  if (n.len() < 1 || n.len() > kMaxChannelName) {
    err = -kErrSqlChannelName;
    return false;
  }
  for (short i = 1; i <= n.len(); ++i) {
    const uchar c = n[i];
    // The first character must have a code above 64: 'A' (65) passes, while '2' (50) and '@' (64)
    // are refused. Later characters need only be in the valid set.
    if (!(valch & c) || (i == 1 && c <= kFirstNameCode)) {
      err = -kErrSqlChannelChars;
      return false;
    }
  }
  return true;
}

bool (*gSessionNamed)(const strxxx&) = nullptr;

// The comparison is exact, so callers put the name in upper case first, as Open and useChannel do.
SQLChannel* findchannel(const str255& name) {
  str255 want(name);
  want.convcset(kCsetPlatform);
  for (SQLChannel* c = fstChan; c; c = c->next)
    if (c->name.view() == want.view()) return c;
  return nullptr;
}

void link(SQLChannel* c) {
  c->next = fstChan;
  c->prev = nullptr;
  if (fstChan) fstChan->prev = c;
  fstChan = c;
}

void unlink(SQLChannel* c) {
  // The head moves only if it is this channel, so unlinking one that was never linked leaves the
  // chain alone.
  if (c->prev) c->prev->next = c->next;
  else if (fstChan == c) fstChan = c->next;
  if (c->next) c->next->prev = c->prev;
  c->prev = c->next = nullptr;
}

// How many channels of the chain share a group.
int sharers(const SQLGroup* g) {
  int n = 0;
  for (SQLChannel* c = fstChan; c; c = c->next) n += c->group == g ? 1 : 0;
  return n;
}

}  // namespace

void setsessionnamefinder(bool (*finder)(const strxxx&)) { gSessionNamed = finder; }

// Selects the channel of that name, or makes it unless mustexist is set. With samegroup a new
// channel joins the group of the current one, or of the chain's head if none is current; with no
// channels at all it gets a group of its own. A name that already exists is selected whatever its
// group.
short SQLChannel::Open(uchar samegroup, const strxxx& given, uchar mustexist, uchar hidden) {
  SQLChannel* remembered = curChan;
  LockChan(0);
  str255 n(given);
  upps(n);
  SQLChannel* reference = nullptr;
  if (samegroup) {
    if (!curChan && fstChan) curChan = remembered = fstChan;
    reference = curChan;
    if (!reference) samegroup = 0;
  }
  short err = 0;
  // Every early return passes through here, so an error leaves the earlier channel current and
  // locked again. A successful path changes remembered first, and the same code then selects the
  // new channel.
  auto finish = [&](short r) {
    curChan = remembered;
    LockChan(1);
    return r;
  };
  if (!validname(n, err)) return finish(err);
  if (gSessionNamed && gSessionNamed(n)) return finish(-kErrSqlSessionName);
  if (SQLChannel* found = findchannel(n)) {
    remembered = found;
    return finish(0);
  }
  if (mustexist) return finish(-kErrSqlNoChannel);
  auto made = std::make_unique<SQLChannel>();
  made->hidden = hidden;
  made->SetName(n);
  if (samegroup) {
    made->group = reference->group;
    if (made->group && made->group->started) {
      SQLChannel* c = made.get();
      link(c);
      // The new channel has to be linked, current and locked before the message goes out, because
      // MPXExtcall stores the context in the locked channel. The reference channel's context goes
      // along as data, so the external can tell whose connection to share.
      curChan = c;
      LockChan(1);
      void* refcontext = reference->context;
      const short r = made->group->MPXExtcall(kMpxOpen, refcontext);
      if (r < 0) {
        // Undone by hand: the channel leaves the chain and lets go of the shared group, which the
        // reference channel still uses. Only then does the unique pointer delete it.
        unlink(c);
        made->group = nullptr;
        curChan = remembered;
        LockChan(1);
        return r;
      }
      made.release();
      SQLChannel::informBrowserChannelCreated(c, reference);
      remembered = c;
      return finish(0);
    }
  } else {
    made->AllocGroup();
    if (!made->group) return finish(kSqlMemory);
  }
  SQLChannel* c = made.release();
  link(c);
  SQLChannel::informBrowserChannelCreated(c, samegroup ? reference : nullptr);
  remembered = c;
  return finish(0);
}

short SQLGroup::SQLSetChannel(short kind, const strxxx& name, uchar mustexist) {
  short r = 0;
  if (name.empty()) r = -kErrSqlChannelName;
  else r = SQLChannel::Open(kind == kKeySameGroupChannel ? 1 : 0, name, mustexist, 0);
  // The channel selected has the group errors are kept by.
  SQLGroup* g = gGroup ? gGroup : this;
  return g->TestErr(r);
}

// Switches for a while: hands back the name and group of the channel in use so restoreChannel can
// return to it. A name not in the chain gives 14253 and creates nothing, though Open by itself
// would.
short SQLChannel::useChannel(const strxxx& name, str15& previous, SQLGroup*& previousgroup) {
  previous.clear();
  previousgroup = nullptr;
  if (curChan) {
    previous = curChan->name;
    previousgroup = curChan->group;
  }
  str255 n(name);
  upps(n);
  SQLChannel* c = findchannel(n);
  if (!c) return 14253;
  return c->group ? c->group->SQLSetChannel(kKeyChannel, n, 0) : Open(0, n, 0, 0);
}

void SQLChannel::restoreChannel(const str15& name, SQLGroup* group) {
  // Without a group there was nothing to remember, and the channel selected since then stays
  // current.
  if (group) group->SQLSetChannel(kKeyChannel, name, 0);
}

// --- starting ---

namespace {

// The start record's strings live as long as the call.
struct startstrings {
  std::string library, folder, file;
};

}  // namespace

// Starts the external for this group in a fixed order: find, init, open, chunk mode, version, then
// a context for each further channel. Only a new external gets the init and version messages; a
// shared one has been through them already.
short SQLGroup::PerformStart(const std::string& given, const std::string& library) {
  // Closes the channels of the current channel's group and drops its external, but keeps the
  // channels themselves so they can be used with the new one.
  PerformQuit(1, 0);
  const std::string n = upper(given);
  const short set = SetExternal(n);
  if (set == 2) return kSqlNotFound;
  if (set == 3) return kSqlNotLoaded;
  // Set before the first message, because MPXExtcall refuses a group that isn't loaded.
  loaded = 1;
  const bool shared = set == 4;
  startstrings s;
  s.library = library;
  if (!shared) {
    mpxstart start;
    start.callbacks = &hostcallbacks();
    start.entry = external->entry;
    s.folder = external->folder;
    s.file = external->file;
    start.library = s.library.c_str();
    start.folder = s.folder.c_str();
    start.file = s.file.c_str();
    start.convtable = &ExtSetConvTable;
    MPXExtcall(kMpxInit, &start);
  }
  const short opened = MPXExtcall(kMpxOpen, nullptr);
  if (opened < 0) {
    // Gives back the share taken by SetExternal; if this was the only group, the external is also
    // sent its unload message.
    DropExternal();
    return opened;
  }
  // A positive answer gives mode 1; 0 and failures alike give mode 2.
  chunkmode = MPXExtcall(kMpxChunkMode, nullptr) > 0 ? 1 : 2;
  if (!shared) {
    const short version = MPXExtcall(kMpxVersion, nullptr);
    external->version = version;
    if (version != kMpxInterfaceVersion) {
      // The context the open made goes back before the external does.
      MPXExtcall(kMpxClose, nullptr);
      DropExternal();
      return kSqlFailed;
    }
  }
  // Every other channel on this group gets a context of its own on the
  // same connection.
  SQLChannel* current = curChan;
  for (SQLChannel* c = fstChan; c; c = c->next) {
    // The current channel is skipped since the open above has already given it a context; the
    // pointer test confines the loop to this very group.
    if (c == current || !c->group || !(*c->group == *this) || c->group != this) continue;
    curChan = c;
    SQLChannel::LockChan(1);
    MPXExtcall(kMpxOpen, current ? current->context : nullptr);
  }
  curChan = current;
  SQLChannel::LockChan(1);
  // Set last, since closechannel and Open send messages only to a started group. That is also why
  // the version failure above has to send its close message itself.
  started = 1;
  return 0;
}

// --- closing ---

namespace {

// Closes one channel at its external and clears what it holds.
void closechannel(SQLChannel* c) {
  SQLChannel* saved = curChan;
  curChan = c;
  SQLChannel::LockChan(1);
  if (c->group && c->group->started) c->group->MPXExtcall(kMpxClose, nullptr);
  c->CloseImportFile();
  c->DisposeText();
  c->ClearBinds();
  c->DropBindMem();
  c->ResetDA();
  c->context = nullptr;
  c->chanlisting = c->curslisting = 0;
  c->rowcount = 0;
  curChan = saved;
  SQLChannel::LockChan(1);
}

void destroychannel(SQLChannel* c) {
  // The browser is told while the channel is still linked and whole; after that it leaves the
  // chain and the globals, and only then is it deleted.
  SQLChannel::informBrowserChannelDeleted(c);
  unlink(c);
  if (curChan == c) curChan = nullptr;
  if (gChan == c) gChan = nullptr;
  delete c;
}

void destroygroup(SQLGroup* g) {
  // Channels still in the chain lose their pointer first, so none is left pointing at a deleted
  // group.
  for (SQLChannel* c = fstChan; c; c = c->next)
    if (c->group == g) c->group = nullptr;
  delete g;
}

}  // namespace

// Mode 0 closes the current channel, mode 1 its group, and any other value all groups. With
// destroy the channels, and groups nobody uses any more, are deleted; without it they stay in the
// chain, closed. Hidden channels are passed over in every mode.
void PerformQuit(short mode, uchar destroy) {
  SQLChannel* before = curChan;
  if (mode == 0) {
    SQLChannel* c = curChan;
    if (c && !c->hidden) {
      SQLGroup* g = c->group;
      closechannel(c);
      // Counted while the channel is still in the chain, so 1 means it is the group's only one.
      // With three channels on the group, closing one leaves the external and the group to the
      // other two.
      const bool alone = sharers(g) <= 1;
      if (destroy) {
        destroychannel(c);
        before = nullptr;
      }
      if (g && alone) {
        g->DropExternal();
        if (destroy) destroygroup(g);
      }
    }
  } else {
    // Group by group: mode 1 the current channel's group only.
    SQLGroup* only = mode == 1 && curChan ? curChan->group : nullptr;
    if (mode == 1 && !curChan) {
      SQLChannel::LockChan(1);
      return;
    }
    for (;;) {
      SQLGroup* g = nullptr;
      bool found = false;
      // Each round searches again from the head, because the round before may have deleted any of
      // the channels.
      for (SQLChannel* c = fstChan; c; c = c->next) {
        if (c->hidden) continue;
        if (mode == 1 && c->group != only) continue;
        g = c->group;
        found = true;
        break;
      }
      if (!found) break;
      for (SQLChannel* c = fstChan; c;) {
        // The next channel is read first, since c may be deleted below.
        SQLChannel* nextc = c->next;
        if (!c->hidden && c->group == g) {
          closechannel(c);
          if (destroy) {
            if (c == before) before = nullptr;
            destroychannel(c);
          }
        }
        c = nextc;
      }
      // A hidden channel keeps its group.
      const bool kept = sharers(g) > 0;
      if (g) {
        // With destroy, a channel still counted is a hidden one, and its group keeps the external.
        // Without destroy the closed channels are all still counted, so the count says nothing and
        // the external is dropped regardless.
        if (!kept || !destroy) g->DropExternal();
        if (destroy && !kept) delete g;
      }
      // Without destroy the channels stay in the chain, and another round would find the same
      // group for ever.
      if (!destroy || mode == 1) break;
    }
  }
  // The earlier channel becomes current again unless it was destroyed, in which case before is
  // null by now.
  curChan = destroy && !before ? nullptr : before;
  SQLChannel::LockChan(1);
}

// PerformQuit may delete the very group this runs on, so nothing after the switch may touch a
// member; only the globals are used there.
short SQLGroup::DoSQLQuit(short kind) {
  switch (kind) {
    case kDoChannel: PerformQuit(0, 1); break;
    case kDoGroup: PerformQuit(1, 1); break;
    case kDoAll: PerformQuit(2, 1); break;
    default: return TestErr(kErrSqlOption);
  }
  if (kind != kDoAll) {
    // The newest channel left takes the place of the one closed; with an empty chain this is null,
    // and the lock below clears the globals.
    curChan = fstChan;
    SQLChannel::LockChan(1);
  }
  return 0;
}

// The words for all and group come from the resources and are compared without regard to case.
// Empty text means the current channel only, and any other word is an error that closes nothing.
short SQLGroup::SQLQuit(const strxxx& text) {
  const std::string t = upper(std::string(text.view()));
  if (t == upper(sqlresource(kResAll))) return DoSQLQuit(kDoAll);
  if (t == upper(sqlresource(kResGroup))) return DoSQLQuit(kDoGroup);
  if (t.empty()) return DoSQLQuit(kDoChannel);
  return TestErr(kErrSqlQuitWord);
}

short SQLGroup::Reset(const strxxx& text) {
  const std::string t = upper(std::string(text.view()));
  if (t == upper(sqlresource(kResAll))) return DoReset(kDoAll);
  if (t == upper(sqlresource(kResGroup))) return DoReset(kDoGroup);
  if (t.empty()) return DoReset(kDoChannel);
  return TestErr(kErrSqlResetWord);
}

// --- logging on and off ---

void SQLGroup::DoLogging(short& result, short kind, short option) {
  result = 0;
  if (!started) {
    result = TestErr(kSqlFailed);
    return;
  }
  if (loggedon) {
    MPXExtcall(kMpxLogoff, nullptr);
    loggedon = 0;
    for (SQLChannel* c = fstChan; c; c = c->next)
      if (c->group == this) {
        // Listings under way on the group's channels end with the session, and their row counts
        // start again at 0.
        c->chanlisting = c->curslisting = 0;
        c->rowcount = 0;
      }
  }
  if (kind == kKeyLogon) {
    csetmode = option == kDoGroup ? 2 : 1;
    std::string h, u, p;
    cstring(host, h);
    cstring(user, u);
    cstring(password, p);
    mpxlogon rec;
    // The record only points into the three local strings, so they must stay unchanged until the
    // logon call has returned.
    rec.host = h.c_str();
    rec.user = u.c_str();
    rec.password = p.c_str();
    rec.breakproc = &MPXBreakproc;
    // Logging on is the one message a group not logged on may send beyond
    // the start messages.
    loggedon = 1;
    const short r = MPXExtcall(kMpxLogon, &rec);
    // Taken back at once, so that a refused logon leaves the group logged off; it is set again
    // only when the result was 0.
    loggedon = 0;
    std::fill(p.begin(), p.end(), '\0');
    if (r != 0) result = TestErr(r);
    else loggedon = 1;
    // A mode set before the logon goes to the new session.
    if (loggedon && autocommit != 1)
      if (const short a = MPXExtcall(kMpxAutoCommit, reinterpret_cast<void*>(static_cast<intptr_t>(autocommit))))
        result = TestErr(a);
  }
  // Reports the state finally reached, so a failed logon is announced as logged off.
  informBrowserGroupLoggedOnOrOff(loggedon != 0);
}

// --- listings ---

void SQLChannel::SQLGetChannels() {
  // The two kinds of listing exclude each other. A null position means that the first fetch begins
  // at the end of the chain where that listing starts.
  chanlisting = 1;
  curslisting = 0;
  listpos = nullptr;
  rowcount = 0;
}

void SQLChannel::SQLGetCursors() {
  curslisting = 1;
  chanlisting = 0;
  listpos = nullptr;
  rowcount = 0;
}

namespace {

// The group's character set mode 2 and no input map while values of a
// listing pass.
class prepareForPassValue {
 public:
  explicit prepareForPassValue(SQLChannel* c) : mChan(c) {
    if (c->group) {
      mMode = c->group->csetmode;
      c->group->csetmode = 2;
    }
    // The input map is moved out of the channel, so values pass without it, and the destructor
    // moves it back. This holds on every return, including one in the middle of a row.
    mMap = std::move(c->inmap);
  }
  ~prepareForPassValue() {
    if (mChan->group) mChan->group->csetmode = mMode;
    mChan->inmap = std::move(mMap);
  }

 private:
  SQLChannel* mChan;
  uchar mMode = 1;
  std::unique_ptr<charConvert> mMap;
};

short passtext(int32_t column, const std::string& s) {
  return xPassValue(column, reinterpret_cast<const uint8_t*>(s.data()), static_cast<int32_t>(s.size()), 0, 0);
}

std::string platformtext(const strxxx& s) {
  std::string out;
  cstring(s, out);
  return out;
}

}  // namespace

// Passes one channel per call, oldest first: for channels opened as A, B, C the chain is C, B, A
// and the rows come as A, B, C. After the newest, the listing ends with kSqlEnd. The position is a
// pointer into the chain, not a copy.
short SQLChannel::FetchChannel() {
  // From the oldest (the tail) to the newest.
  SQLChannel* tail = fstChan;
  while (tail && tail->next) tail = tail->next;
  SQLChannel* c = nullptr;
  if (!listpos) c = tail;
  else c = listpos->prev;
  if (!c) {
    chanlisting = 0;
    return kSqlEnd;
  }
  listpos = c;
  auto info = std::make_unique<S_MPXInfoType>();
  SQLChannel* saved = curChan;
  // The listed channel is made current so that the info message carries its context and is
  // answered for it.
  curChan = c;
  LockChan(1);
  if (c->group && c->group->started) c->group->MPXExtcall(kMpxInfo, info.get());
  const std::string session = sqlbrowser::sessionname(c);
  const std::string extname = c->group && c->group->external ? c->group->external->name : std::string();
  const std::string version = c->group ? platformtext(c->group->dbversion) : std::string();
  const std::string logged = c->group && c->group->loggedon ? "1" : "0";
  // The length is bounded by the buffer, so text that fills it without a terminator is still read
  // within its limits.
  const std::string text(info->text, strnlen(info->text, sizeof info->text));
  // The listing channel has to be current again before any value passes, because PassValue
  // delivers to the locked channel. Everything needed from the listed one has been copied into
  // strings by then.
  curChan = saved;
  LockChan(1);
  prepareForPassValue guard(this);
  const std::string values[] = {platformtext(c->name), session, text, extname, version, logged};
  for (int32_t i = 0; i < 6; ++i)
    if (const short r = passtext(i + 1, values[i])) return r;
  return 0;
}

short SQLChannel::FetchCursor() {
  // Runs from the newest to the oldest, the opposite way to FetchChannel, and skips channels of
  // other groups.
  SQLChannel* c = listpos ? listpos->next : fstChan;
  while (c && c->group != group) c = c->next;
  if (!c) {
    curslisting = 0;
    return kSqlEnd;
  }
  listpos = c;
  prepareForPassValue guard(this);
  return passtext(1, platformtext(c->name));
}

// Replaces control characters, codes 0 to 31, in the statement text with spaces, so its length and
// the positions in it stay the same. A tab (9) becomes a space; 13 and 10 stay if either line flag
// is set.
void SQLChannel::NoControl() {
  const bool keeplines = crflag || lfflag;
  constexpr uchar kRefMark = 255;
  constexpr size_t kRefLength = 6;
  for (size_t i = 0; i < text.size(); ++i) {
    // The number bytes of a bind reference are no control characters.
    if (text[i] == '@' && i + kRefLength <= text.size() && text[i + 1] == '[' &&
        static_cast<uchar>(text[i + 2]) == kRefMark && text[i + 5] == ']') {
      // A reference takes six characters: '@', '[', the mark 255, two number bytes and ']'. Adding
      // 5 here and 1 in the loop goes from 10 to 16, past the whole of it; otherwise a number byte
      // such as 9 would be overwritten.
      i += kRefLength - 1;
      continue;
    }
    const uchar c = static_cast<uchar>(text[i]);
    if (c >= 32) continue;
    if (keeplines && (c == 13 || c == 10)) continue;
    text[i] = ' ';
  }
}

// --- start and stop ---

void initremote() {
  // Only resets the pointers and frees nothing, so it belongs before the first channel is made;
  // termremote is what takes a chain down.
  gGroup = nullptr;
  gChan = nullptr;
  curChan = nullptr;
  fstChan = nullptr;
}

void termremote() {
  // Takes the visible channels and their groups; the loop below then meets only those that
  // PerformQuit passed over.
  PerformQuit(2, 1);
  // Hidden channels and what they hold go last, each with its group.
  while (fstChan) {
    SQLChannel* c = fstChan;
    SQLGroup* g = c->group;
    unlink(c);
    // The channel is already unlinked, so the count covers the others. With two hidden channels on
    // one group, the first round finds 1 and keeps the group, and the second finds 0 and deletes
    // it.
    if (g && sharers(g) == 0) {
      g->DropExternal();
      delete g;
    }
    c->group = nullptr;
    delete c;
  }
  curChan = nullptr;
  gChan = nullptr;
  gGroup = nullptr;
  sqlbrowser::release();
}
