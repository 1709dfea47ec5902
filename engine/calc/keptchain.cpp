// The notation chain kept by an evaluation slot between readings of the
// same token: when a kept chain may be taken again, and which chains are
// kept at all.

#include "engine/calc/keptchain.h"

#include <cstring>
#include <typeinfo>

#include "core/data/rdeftype.h"
#include "core/util/fldfnxn.h"
#include "engine/livelevels.h"
#include "engine/method/decodedseqn.h"
#include "engine/notation/messageitem.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/tqiunres.h"

namespace {

// Chains longer than this are read afresh: a chain written in a
// calculation is a handful of names.
constexpr size_t kMaxKeptToken = 256;

bool sameloc(const locptype& a, const locptype& b) {
  return a.app == b.app && a.seqn == b.seqn && a.cls == b.cls && a.seqnum == b.seqnum && a.inst == b.inst &&
         a.stack == b.stack && a.flags == b.flags && a.inherited == b.inherited;
}

// True when every item of the chain is looked up afresh whenever it is
// resolved: unresolved items, and plain attribute items and roots, whose
// resolution the attribute tables alone decide.
bool statelesschain(const tqitemref* leaf) {
  for (const tqitemref* p = leaf; p != nullptr; p = p->validparent()) {
    const itemtype kind = p->kind();
    if (kind >= tqitemref::kFirstUnresolved && kind <= tqitemref::kLastUnresolved) continue;
    const std::type_info& t = typeid(*p);
    if (t != typeid(tqitemref) && t != typeid(tqiRoot)) return false;
  }
  return true;
}

}  // namespace

keptchain::keptchain() = default;
keptchain::~keptchain() = default;
keptchain::keptchain(keptchain&&) noexcept = default;
keptchain& keptchain::operator=(keptchain&&) noexcept = default;

[[gnu::hot]] bool keptchain::reuse(fldfnxn& ref, const locptype& at, const uchar* text, int32_t pos, int32_t& end) const {
  if (item == nullptr || ref.item != item || ref.itemIdent != ident || !ref.itemOwned) return false;
  const size_t n = token.size();
  if (static_cast<int64_t>(pos) + static_cast<int64_t>(n) > end) return false;
  if (std::memcmp(text + pos, token.data(), n) != 0) return false;
  if (!sameloc(loc, at) || methods != methodchanges() || names != rdefnamechanges()) return false;
  if (!ref.irefset()) return false;
  ref.loc = at;
  end = pos + static_cast<int32_t>(n);
  return true;
}

void keptchain::keep(const fldfnxn& ref, const locptype& at, const uchar* text, int32_t pos, int32_t end) {
  item = nullptr;
  ident = 0;
  mMessage = message();
  mNoMessage = false;
  const int64_t n = static_cast<int64_t>(end) - pos;
  if (n <= 0 || static_cast<size_t>(n) > kMaxKeptToken || !ref.itemOwned || !ref.irefset()) return;
  if (!statelesschain(ref.item)) return;
  token.assign(reinterpret_cast<const char*>(text + pos), static_cast<size_t>(n));
  loc = at;
  item = ref.item;
  ident = ref.itemIdent;
  methods = methodchanges();
  names = rdefnamechanges();
}

[[gnu::hot]] bool keptchain::send(const fldfnxn& ref, const locptype& at, fldval& out) {
  if (mNoMessage || item == nullptr || ref.item != item || ref.itemIdent != ident) return false;
  // A level lives as long as its instance, and an instance that goes moves
  // every run on any of its levels to another instance, so the location
  // check of reuse drops the chain before this is reached. The level is
  // checked all the same so that a level gone some other way is never
  // sent a message: in the registry once after any level has gone.
  const uint64_t chain = levelchainchanges();
  if (mMessage.item != nullptr && mMessage.chain != chain) {
    if (islivelevel(mMessage.level, mMessage.ident))
      mMessage.chain = chain;
    else
      mMessage = message();
  }
  if (mMessage.item == nullptr) {
    auto* list = dynamic_cast<tqiUnresPlist*>(ref.item);
    if (list == nullptr) {
      mNoMessage = true;
      return false;
    }
    superinst* level = nullptr;
    std::unique_ptr<tqitemref> made(list->resolvemessage(at, level));
    // A change made while the names were looked up leaves the chain to be
    // read afresh next time: the message is not kept over it.
    if (made == nullptr || methods != methodchanges() || names != rdefnamechanges()) {
      mNoMessage = made == nullptr;
      return false;
    }
    auto* custom = dynamic_cast<messageitem*>(made.get());
    if (custom != nullptr && (!custom->isresolved(0) || custom->builtinonly())) custom = nullptr;
    mMessage = message{std::move(made), level, levelidents().ident(level), chain, list, custom, walkmark{}};
  }
  // The method may end this chain (a line that replaces what holds it): the
  // item is held here for the call and kept again only if the chain still
  // stands.
  message held = std::move(mMessage);
  mMessage = message();
  const void* const sent = item;
  const int32_t sentident = ident;
  fldval answer;
  // A message no level takes is read in full, which reports it: offering
  // it ran nothing.
  if (held.direct == nullptr || !held.list->sendtolevels(at, *held.direct, held.level, answer, &held.walk))
    held.list->sendto(at, held.item.get(), answer);
  if (item == sent && ident == sentident && mMessage.item == nullptr && !mNoMessage) mMessage = std::move(held);
  tqiUnresPlist::answervalue(at, answer, out);
  return true;
}
