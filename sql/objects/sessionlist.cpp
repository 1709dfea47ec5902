// The registered SQL sessions, the items of sessions and statements, and
// the session or statement object behind an item.

#include "sql/objects/sessionlist.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <vector>

#include "core/text/strxxx.h"
#include "core/util/resources.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqivar.h"
#include "engine/notation/valpass.h"
#include "library/objectinst.h"
#include "library/tqiappinst.h"
#include "sql/channels/sqlchan.h"
#include "sql/objects/sqlobjects.h"

namespace {

constexpr short kAttValue = attnums::kOwnValue;
constexpr short kAttType = attnums::kType;
constexpr short kAttLength = attnums::kLength;
constexpr short kAttCopy = kAttSessionObject;
constexpr short kSessionsGroup = 1010;
// Passed as b, this asks whether an attribute exists. The group and ident cases of
// tqiSession::value1 answer it with 1 without looking the session up, so even an item whose
// session is gone says yes.
constexpr short kOpExists = 11;
constexpr int32_t kNameLength = 255;
constexpr int32_t kStatementSuffix = 16742;  // the text after a statement's session name

struct line {
  std::string name;
  objectinst* inst = nullptr;  // the session object (its top level), not owned
  int32_t instIdent = 0;       // its unique number, so that a freed object is never read
  // The line's lasting key, taken from lastIdent and not from its position, so erasing other lines
  // does not change it. Items keep this number instead of a pointer to the line.
  int32_t ident = 0;
};

// The lines stay in the order of registration, which firstSession and nextSession walk. The mutex
// is not recursive: a method that holds it must not call another method that takes it, which is
// why addSession calls findSessionByName before it locks.
struct sessionlist {
  std::mutex lock;
  std::vector<line> lines;
  bool made = false;  // no list before the first registration
  // Only ever counts up, and freeList leaves it as it is. After idents 1 and 2 and a freeList, the
  // next session gets 3, so an old item cannot come to name a new session.
  int32_t lastIdent = 0;
};

sessionlist& list() {
  // Never freed: session objects may log off from static destructors.
  static auto* l = new sessionlist;
  return *l;
}

std::string nameof(const strxxx& s) { return std::string(s.view()); }

bool sameignoringcase(const std::string& a, const std::string& b) {
  // The sizes are compared first because std::equal reads as many characters of b as a has. The
  // casts are needed because std::tolower is undefined for a negative char other than EOF.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// An open SQL channel of exactly that name.
bool channelnamed(const std::string& name) {
  for (SQLChannel* c = fstChan; c != nullptr; c = c->next)
    if (std::string(c->name.view()) == name) return true;
  return false;
}

// The first level of inst, its own first, that is a session object of a
// database access module.
bool hassessionlevel(objectinst* inst) {
  // Levels that are not an objectinst fail the cast and are passed over; the walk goes on to the
  // levels after them.
  for (superinst* at = inst; at != nullptr; at = at->getnext()) {
    auto* level = dynamic_cast<objectinst*>(at);
    if (level != nullptr && level->isSQLsession()) return true;
  }
  return false;
}

// The channel layer asks before it opens a channel: sessions and channels
// share one name space.
bool sessionnamed(const strxxx& name) { return tqSessionList::findSessionByName(name) != 0; }

// The constant exists for its initialiser: the comma expression installs the finder while the
// program's statics are set up, then yields true.
const bool kInstalled = (setsessionnamefinder(&sessionnamed), true);

// The root's sessions group item, for an item made without a parent.
tqitemref* sessionsgroup() {
  tqitemref* root = tqitemref::makeroot();
  if (root == nullptr) return nullptr;
  const locptype none;
  return root->makeattitem(none, kSessionsGroup, 0);
}

}  // namespace

// ---------------------------------------------------------------- the list

int32_t tqSessionList::addSession(objectinst* inst, const strxxx& name) {
  if (inst == nullptr || !hassessionlevel(inst)) return 0;
  const std::string n = nameof(name);
  if (findSessionByName(name) != 0 || channelnamed(n)) return 0;
  sessionlist& l = list();
  std::lock_guard guard(l.lock);
  l.made = true;
  line entry;
  entry.name = n;
  entry.inst = inst;
  entry.instIdent = inst->ident();
  // Incremented before use, so the first ident is 1 and 0 stays free to mean "refused" or "none".
  entry.ident = ++l.lastIdent;
  l.lines.push_back(entry);
  return entry.ident;
}

void tqSessionList::removeSession(const strxxx& name) {
  sessionlist& l = list();
  std::lock_guard guard(l.lock);
  const std::string n = nameof(name);
  // Case counts here, unlike in findSessionByName: with "Sales" registered, removing "sales" finds
  // no line and changes nothing. Only the line goes; the session object is left to its owner.
  auto at = std::find_if(l.lines.begin(), l.lines.end(), [&](const line& e) { return e.name == n; });
  if (at != l.lines.end()) l.lines.erase(at);
}

int32_t tqSessionList::findSessionByName(const strxxx& name) {
  sessionlist& l = list();
  std::lock_guard guard(l.lock);
  const std::string n = nameof(name);
  for (const line& e : l.lines)
    if (sameignoringcase(e.name, n)) return e.ident;
  return 0;
}

int32_t tqSessionList::firstSession() {
  sessionlist& l = list();
  std::lock_guard guard(l.lock);
  return l.lines.empty() ? 0 : l.lines.front().ident;
}

int32_t tqSessionList::nextSession(int32_t ident) {
  sessionlist& l = list();
  std::lock_guard guard(l.lock);
  for (size_t i = 0; i < l.lines.size(); ++i)
    if (l.lines[i].ident == ident) return i + 1 < l.lines.size() ? l.lines[i + 1].ident : 0;
  return 0;
}

int32_t tqSessionList::findSessionByObject(const objectinst* inst) {
  sessionlist& l = list();
  std::lock_guard guard(l.lock);
  // Compares pointers without reading either object, so inst has to be the very pointer given to
  // addSession; another level of the same object does not match.
  for (const line& e : l.lines)
    if (e.inst == inst) return e.ident;
  return 0;
}

bool tqSessionList::findSessionByIdent(int32_t ident, std::string* name) {
  sessionlist& l = list();
  std::lock_guard guard(l.lock);
  for (const line& e : l.lines) {
    if (e.ident != ident) continue;
    if (name) *name = e.name;
    return true;
  }
  return false;
}

objectinst* tqSessionList::liveSession(int32_t ident) {
  sessionlist& l = list();
  std::lock_guard guard(l.lock);
  for (const line& e : l.lines) {
    if (e.ident != ident) continue;
    // A line can outlast its object. Its name and ident are then still found, but the number no
    // longer matches and the answer is null, even if a new object has taken the same address.
    return superinst::isvalid(e.inst, e.instIdent) ? e.inst : nullptr;
  }
  return nullptr;
}

void tqSessionList::freeList() {
  sessionlist& l = list();
  std::lock_guard guard(l.lock);
  l.lines.clear();
  l.made = false;
}

// ---------------------------------------------------------------- session items

short tqiSession::attnum0[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11, 13,  14, 15,  12, 31, 16,
                               17, 18, 19, 28, 20, 21, 22, 23, 24, 25, 26,  27, 42,  47, 40,  41, 44, 45,
                               46, 49, 50, 51, 53, 52, 830, 54, 690, 57, 983, 996, 0};

// The item keeps only the ident and looks the object up at each use, so it may outlive the
// session.
tqiSession::tqiSession(int32_t ident, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kSessionItem, parent, anum, attnum0, check), mIdent(ident) {}

tqiSession* tqiSession::make(int32_t ident, tqitemref* parent, short anum) {
  return new tqiSession(ident, parent ? parent : makegroup(), anum, nullptr);
}

tqitemref* tqiSession::makegroup() { return sessionsgroup(); }

tqitemref* tqiSession::dup1(int32_t* check) const {
  auto* copy = new tqiSession(mIdent, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiSession::isequal(const locptype&, tqitemref* other) {
  // The kind is compared before the cast, which is valid only for another session item. Parents
  // and loc play no part.
  return other != nullptr && other->kind() == kind() && static_cast<tqiSession*>(other)->mIdent == mIdent;
}

objectinst* tqiSession::getSessionObj() const { return tqSessionList::liveSession(mIdent); }

bool tqiSession::hascustomatt(superinst** inst, seqpt* where, uchar flag) {
  // A flag other than 0 skips the lookup and so answers false. Both outputs are written only when
  // a live session is found, and either pointer may be null.
  objectinst* session = flag == 0 ? getSessionObj() : nullptr;
  if (session == nullptr) return false;
  if (inst) *inst = session;
  if (where) {
    *where = seqpt{};
    where->app = session->getfref().app;
    where->cls = session->getfref().cls;
  }
  return true;
}

// A case that can answer sets result and returns true; every break falls through to the base
// class's value1. session may be null here: name, group and ident do without it, while the copy,
// the schema and the forwarded attributes need it.
bool tqiSession::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  objectinst* session = getSessionObj();
  switch (a) {
    case kAttValue:
      if (b != 0) break;
      result.setitemref(dup(nullptr), 1);
      return true;
    case kAttName: {
      if (b >= kAttType && b <= kAttLength) {
        finfotofval(b, kCharacter, 0, kNameLength, result);
        return true;
      }
      std::string name;
      // The name comes from the list and not from the object, so it is still answered after the
      // object has gone, as long as the line remains.
      if (b != 0 || !tqSessionList::findSessionByIdent(mIdent, &name)) break;
      result.setchar(str255(name.c_str(), kCsetNative), 0);
      return true;
    }
    case kAttType:
    case 5:
    case kAttLength:
      if (b != 0) break;
      finfotofval(a, kItemref, kind(), 0, result);
      return true;
    case kAttGroup:
      if (b == kOpExists) {
        result.setlong(1);
        return true;
      }
      if (b != 0) break;
      // A group among the parents is handed out as a duplicate, since this item still hangs under
      // it. Without one, a new group item is made.
      if (tqitemref* group = findparent(kSessionsGroup, kSessionsGroup)) {
        result.setitemref(group->dup(nullptr), 1);
      } else {
        result.setitemref(makegroup(), 1);
      }
      return true;
    case kAttIdent:
      if (b == kOpExists) {
        result.setlong(1);
        return true;
      }
      if (b != 0) break;
      result.setlong(mIdent);
      return true;
    case kAttCopy:
    case kAttMakeSchema: {
      if (b != 0 || session == nullptr) break;
      short err = 0;
      // Both attributes work on a duplicate, so the registered object itself is neither handed out
      // nor used to make the schema.
      objectinst* copy = objectinst::makeduplicate(session, err);
      if (copy == nullptr) break;
      if (a == kAttCopy) {
        result.setobject(copy, 1);
        return true;
      }
      // The outcome is kept so that the temporary duplicate is let go on success and failure
      // alike. In the copy case above, the duplicate goes to result instead and must not be let go
      // here.
      const bool done = sqlobjects::makeschemaattrib(copy, this, vp, result);
      copy->deleteOrReuse();
      if (done) return true;
      break;
    }
    default:
      // Attributes not handled above go to the session object first; the base class is asked only
      // when there is no live session or it does not answer.
      if (session != nullptr && session->customattrib(this, 0, nullptr, a, b, c, vp, result)) return true;
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// ---------------------------------------------------------------- statement items

short tqiStatement::attnum0[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,  11, 13,  14, 15, 12, 31,
                                 16, 17, 18, 19, 28, 20, 21, 22, 23, 24, 25,  26, 27,  42, 47, 40, 41,
                                 44, 45, 46, 49, 50, 51, 53, 52, 830, 54, 690, 57, 0};

// The statement's number is read while stmt is at hand, and getStatementObj later checks the
// pointer against it. A null stmt gets number 0.
tqiStatement::tqiStatement(objectinst* stmt, int32_t ident, tqitemref* parent, short anum, int32_t* check)
    : tqitemref(kStatementItem, parent, anum, attnum0, check),
      mStatement(stmt),
      mStatementIdent(stmt ? stmt->ident() : 0),
      mIdent(ident) {}

tqiStatement* tqiStatement::make(objectinst* stmt, int32_t ident, tqitemref* parent, short anum) {
  return new tqiStatement(stmt, ident, parent ? parent : tqitemref::makeroot(), anum, nullptr);
}

tqitemref* tqiStatement::dup1(int32_t* check) const {
  auto* copy = new tqiStatement(mStatement, mIdent, nullptr, anum(), check);
  copyflags(copy);
  return copy;
}

bool tqiStatement::isequal(const locptype&, tqitemref* other) {
  if (other == nullptr || other->kind() != kind()) return false;
  auto* that = static_cast<tqiStatement*>(other);
  return that->mStatement == mStatement && that->mIdent == mIdent;
}

objectinst* tqiStatement::getStatementObj() const {
  return superinst::isvalid(mStatement, mStatementIdent) ? mStatement : nullptr;
}

bool tqiStatement::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  switch (a) {
    case kAttValue:
      if (b != 0) break;
      result.setitemref(dup(nullptr), 1);
      return true;
    case kAttName: {
      if (b >= kAttType && b <= kAttLength) {
        finfotofval(b, kCharacter, 0, kNameLength, result);
        return true;
      }
      if (b != 0) break;
      std::string name;
      // The lookup's result can be ignored: with ident 0 or an unregistered session, name stays
      // empty and the item is called by the suffix alone.
      if (mIdent != 0) tqSessionList::findSessionByIdent(mIdent, &name);
      str255 suffix;
      rstr(kStatementSuffix, suffix);
      // Converted before joining, because the whole name is labelled as native characters below.
      // No separator is added here between the session name and the suffix.
      suffix.convcset(kCsetNative);
      name += std::string(suffix.view());
      result.setchar(str255(name.c_str(), kCsetNative), 0);
      return true;
    }
    case kAttType:
    case 5:
    case kAttLength:
      if (b != 0) break;
      finfotofval(a, kItemref, kind(), 0, result);
      return true;
    default:
      // Unlike a session item, a statement item does not forward other attributes to its object;
      // they go to the base class.
      break;
  }
  return tqitemref::value1(a, b, c, vp, result);
}

// ---------------------------------------------------------------- objects behind items

objectinst* gGetSqlObject(tqitemref* item) {
  // The item's liveness is tested before kind() reads it, so the order of these two steps matters.
  if (item == nullptr || tqitemref::liveident(item) == 0) return nullptr;
  switch (item->kind()) {
    case tqitemref::kSessionItem:
      return static_cast<tqiSession*>(item)->getSessionObj();
    case tqitemref::kStatementItem:
      return static_cast<tqiStatement*>(item)->getStatementObj();
    case tqitemref::kAppinstItem: {
      auto* inst = dynamic_cast<objectinst*>(static_cast<tqiAppinst*>(item)->level());
      // Only the top level of an instance counts: an item standing for a lower level gives null,
      // as does a level that is not an objectinst.
      if (inst == nullptr || inst->gettop() != inst || !inst->isSQLsession()) return nullptr;
      return inst;
    }
    default:
      return nullptr;
  }
}
