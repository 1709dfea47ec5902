// Messages to instances: a message (a class method reached by attribute
// number or name) is offered to the levels of an instance from the level
// it was sent to down the superclass chain; the first level whose class has
// a method for it runs that method in the level's location.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

#include "core/value/fldval.h"
#include "engine/method/decodedseqn.h"
#include "engine/method/instfmt.h"
#include "engine/notation/valpass.h"
#include "library/appfile.h"
#include "library/instlib.h"
#include "library/tqiappinst.h"

bool superinst::customattrib(short attnum) {
  return customattrib(nullptr, 0, nullptr, attnum, nullptr, nullptr, 0, nullptr);
}

namespace {

// A message that a walk found answered at some level, kept so that the
// next walk of the same message from the same level passes the levels
// below it without asking their classes for the method again. Kept while
// no method has changed since (every change of a class counts as one),
// and only for the levels passed as they were: each is asked again unless
// its class and method group are the ones the kept walk passed.
// Each on cache lines of its own.
struct alignas(64) walkmemo {
  static constexpr int kLevels = 8;  // a deeper chain is walked in full
  // Left unset where it is made (a walk's own list sets each level as it
  // passes it); the memo's own are cleared.
  struct passed {
    const tqappfile* app;
    int32_t cls;
    short group;
    bool operator==(const passed&) const = default;
  };
  const superinst* from = nullptr;
  int32_t ident = 0;
  uint64_t changes = 0;
  // Told apart from every other walk kept by any thread (walkmark): set
  // anew whenever the memo is made to keep another walk.
  uint64_t serial = 0;
  // The level that answered and the group it answered in, with the counts
  // of level changes and of libraries opened and closed when it did: while
  // both stand, a walk of the class methods reaches that level again.
  superinst* at = nullptr;
  short group = 0;
  uint64_t chain = 0;
  uint64_t opened = 0;
  short field = 0, attnum = 0, op = 0, sub = 0;
  bool named = false;
  str255 name;
  int count = 0;  // the levels passed before the one that answered
  passed levels[kLevels]{};
  passed answered{};  // the level that answered, with the method it had
  instfmt::attribmethod method;

  // chars (n of them) are the message's name as text, null for none.
  bool matches(const superinst* at, uint64_t now, short f, const uchar* chars, int32_t n, short a, short o,
               short s) const {
    return from == at && ident == at->ident() && changes == now && field == f && attnum == a && op == o &&
           sub == s && named == (chars != nullptr) &&
           (chars == nullptr || (name.len() == n && std::memcmp(name.chars(), chars, n) == 0));
  }
};
constexpr int kWalkMemos = 8;
thread_local walkmemo tWalks[kWalkMemos];
thread_local int tWalkNext = 0;
std::atomic<uint64_t> gWalkSerials{0};

walkmemo* findwalk(const superinst* from, uint64_t changes, short field, const uchar* chars, int32_t n,
                   short attnum, short op, short sub) {
  for (walkmemo& m : tWalks)
    if (m.matches(from, changes, field, chars, n, attnum, op, sub)) return &m;
  return nullptr;
}

// The characters of a message's name as getchar would make them into text:
// read where they lie in a text value of its own, else made into text.
// text holds them once made (asked for through madetext).
struct namechars {
  const uchar* chars = nullptr;
  int32_t n = 0;
  str255 text;
  hptrlock lock;
  fldval* name = nullptr;

  explicit namechars(fldval* from) : name(from) {
    if (name == nullptr) return;
    if (name->gettype() == kCharacter && !name->isext() && name->getkind() > fvNull) {
      uchar* p = nullptr;
      name->getbinary(p, n, lock);
      chars = p;
      n = std::min<int32_t>(n, kMaxName);
      return;
    }
    name->getchar(text, 0);
    chars = text.chars();
    n = text.len();
  }
  // The name as text, null for none.
  const str255* madetext() {
    if (name == nullptr) return nullptr;
    if (chars != text.chars()) {
      text.set(chars, static_cast<short>(n), name->getcset());
      chars = text.chars();
    }
    return &text;
  }
  static constexpr int32_t kMaxName = 255;  // as much as a text of getchar holds
};

// The counts a kept walk stands on, read as the walk began.
struct walkcounts {
  uint64_t changes, chain, opened;
};
// A level with the group a message was asked in there.
struct levelgroup {
  superinst* level;
  short group;
};

void keepwalk(const superinst* from, const walkcounts& counts, short field, const str255* text, short attnum,
              short op, short sub, const walkmemo::passed* levels, int count, const levelgroup& at,
              const walkmemo::passed& answered, const instfmt::attribmethod& method) {
  walkmemo& m = tWalks[tWalkNext];
  tWalkNext = (tWalkNext + 1) % kWalkMemos;
  m.serial = gWalkSerials.fetch_add(1, std::memory_order_relaxed) + 1;
  m.from = from;
  m.ident = from->ident();
  m.changes = counts.changes;
  m.at = at.level;
  m.group = at.group;
  m.chain = counts.chain;
  m.opened = counts.opened;
  m.field = field;
  m.attnum = attnum;
  m.op = op;
  m.sub = sub;
  m.named = text != nullptr;
  if (text != nullptr) m.name = *text;
  m.count = count;
  std::copy(levels, levels + count, m.levels);
  m.answered = answered;
  m.method = method;
}

// Offers a message to the levels from the one it was sent to (on the top
// level: where the field's methods live) down the superclass chain; the
// first level whose class has the method answers. Levels a kept walk of
// the same message found without the method are passed without asking.
bool walklevels(superinst* from, tqitemref* item, short field, fldval* name, short attnum, short op, short sub,
                valpasstype& block, fldval& out) {
  // Read before any class is asked: a change made meanwhile leaves what is
  // kept below stale, never the other way round.
  const uint64_t changes = methodchanges();
  const uint64_t chain = superinst::chainchanges();
  const uint64_t opened = tqappfile::opengeneration();
  // The name as it comes, asked of what is kept; made into text only for a
  // class to be asked.
  namechars named(name);
  walkmemo* kept = findwalk(from, changes, field, named.chars, named.n, attnum, op, sub);
  // The class methods' walk depends on nothing else than the levels, their
  // classes and libraries: unchanged, it ends where it ended.
  if (kept != nullptr && field == 0 && kept->chain == chain && kept->opened == opened) {
    // A copy: the run may keep walks of its own over this one.
    const instfmt::attribmethod method = kept->method;
    superinst* at = kept->at;
    int16_t err = 0;
    return instfmt(at->getfref()).runattrib(item, at, field, kept->group, name, attnum, method, block, out, err);
  }
  appinst* top = from->gettop();
  superinst* level = from;
  short group = field;
  if (top != nullptr && static_cast<superinst*>(top) == from) top->getsfldno(field, level, group, 0);
  walkmemo::passed passed[walkmemo::kLevels];
  int count = 0;
  // The library a level's class was last found open in, while the count of
  // libraries opened and closed stood at openat: the levels of a chain
  // mostly share one, asked once.
  const tqappfile* openlib = nullptr;
  uint64_t openat = 0;
  const auto isopen = [&](const tqappfile* app) {
    const uint64_t now = tqappfile::opengeneration();
    if (app == openlib && now == openat) return true;
    if (!tqappfile::isvalid(app)) return false;
    openlib = app;
    openat = now;
    return true;
  };
  while (level != nullptr) {
    const fmtref& cls = level->getfref();
    if (cls.app != nullptr && isopen(cls.app)) {
      const walkmemo::passed here{cls.app, cls.cls, group};
      int16_t err = 0;
      // A copy: the run may keep walks of its own over this one.
      if (kept != nullptr && count == kept->count && kept->answered == here) {
        // The walk is confirmed as it stands now: kept with the counts read
        // as it began, the next one jumps (a change made meanwhile leaves
        // them behind, and it does not).
        kept->at = level;
        kept->group = group;
        kept->chain = chain;
        kept->opened = opened;
        const instfmt::attribmethod method = kept->method;
        return instfmt(cls).runattrib(item, level, field, group, name, attnum, method, block, out, err);
      }
      if (kept == nullptr || count >= kept->count || !(kept->levels[count] == here)) {
        kept = nullptr;
        instfmt at(cls);
        instfmt::attribmethod method;
        const str255* text = named.madetext();
        if (at.findattrib(group, text, attnum, op, sub, method)) {
          if (count <= walkmemo::kLevels)
            keepwalk(from, {changes, chain, opened}, field, text, attnum, op, sub, passed, count, {level, group},
                     here, method);
          return at.runattrib(item, level, field, group, name, attnum, method, block, out, err);
        }
      }
      if (count < walkmemo::kLevels) passed[count] = here;
      ++count;
    }
    if (top == nullptr || !top->nextinherited(field, level, group)) break;
  }
  return false;
}

}  // namespace

bool superinst::customattrib(tqitemref* item, short field, fldval* name, short attnum, const locptype* loc,
                             uchar* params, int32_t paramLen, fldval* result) {
  appinst* top = mTop;
  const bool istop = top != nullptr && static_cast<superinst*>(top) == this;
  // A top level that may not take messages now (a deferred error, a failed
  // lazy construction) takes the message without running anything.
  if (istop && !top->candoattrib()) return true;
  fldval scratch;
  fldval& out = result ? *result : scratch;
  // Without an item the methods still see one standing for the instance;
  // the one made here goes at the end.
  std::unique_ptr<tqitemref> made;
  if (item == nullptr) {
    made.reset(tqiAppinst::make(this, nullptr, 0));
    item = made.get();
  }
  valpasstype block(item, loc ? *loc : mLoc, params,
                    params == nullptr && paramLen == 0 ? valpasstype::kEmptyList : paramLen);
  return walklevels(this, item, field, name, attnum, 0, 0, block, out);
}

bool superinst::customattrib(tqitemref* item, short field, fldval* name, short attnum, short op, short sub,
                             valpasstype& block, fldval& result) {
  if (mTop != nullptr && static_cast<superinst*>(mTop) == this && !mTop->candoattrib()) return true;
  return walklevels(this, item, field, name, attnum, op, sub, block, result);
}

[[gnu::hot]] bool superinst::sendkept(walkmark& mark, tqitemref* item, fldval* name, valpasstype& block, fldval& result,
                         bool& taken) {
  // A top level that candoattrib would have report or construct anything
  // takes the message through customattrib.
  if (mTop != nullptr && static_cast<superinst*>(mTop) == this && !mTop->takesattribnow()) return false;
  const uint64_t changes = methodchanges();
  walkmemo* const memos = tWalks;
  walkmemo* kept =
      mark.slot >= 0 && mark.slot < kWalkMemos && memos[mark.slot].serial == mark.serial ? &memos[mark.slot] : nullptr;
  // The walk marked is the one kept for this message to this level while
  // its serial stands; otherwise (or after a change of methods) the walk
  // kept for it now, as walklevels would find it.
  if (kept == nullptr || kept->from != this || kept->ident != mIdent || kept->changes != changes) {
    namechars named(name);
    kept = findwalk(this, changes, 0, named.chars, named.n, 0, 0, 0);
    if (kept == nullptr) return false;
    mark = walkmark{static_cast<int>(kept - memos), kept->serial};
  }
  // As walklevels jumps to the end of a kept walk, while the levels and
  // the libraries stand as they were.
  if (kept->chain != chainchanges() || kept->opened != tqappfile::opengeneration()) return false;
  const instfmt::attribmethod method = kept->method;
  superinst* at = kept->at;
  int16_t err = 0;
  taken = instfmt(at->getfref()).runattrib(item, at, 0, kept->group, name, 0, method, block, result, err);
  return true;
}
