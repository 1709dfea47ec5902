// The root's groups of the SQL layer: the session pools (find by name, the
// first, the next, close) and the registered sessions (find by name or
// ident, the first, the next), each member an item of its own under a copy
// of the group item.

#include <memory>

#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "engine/notation/group1.h"
#include "engine/notation/rootsvc.h"
#include "engine/notation/valpass.h"
#include "sql/objects/sessionlist.h"
#include "sql/objects/sessionpool.h"
#include "sql/objects/sessionpoolitem.h"
#include "sql/tables/tableinst.h"

namespace {

using namespace groupops;

// Described as a close method when asked about with another question.
constexpr short kCloseDesc = 2000;

// The group item a member's item goes under: a copy of the request's group
// item, or a new one under the root.
tqitemref* memberparent(short group, valpasstype& vp) {
  tqitemref* at = vp.item ? vp.item->findparent(group, group) : nullptr;
  if (at) return at->dup(nullptr);
  tqitemref* root = tqitemref::makeroot();
  if (root == nullptr) return nullptr;
  const locptype none;
  return root->makeattitem(none, group, 0);
}

std::string parmtext(tqitemref& root, valpasstype& vp) {
  fldval v;
  if (root.getparmcount(vp) < 1 || !root.getparmval(1, vp, v) || v.isnull()) return {};
  return textof(v);
}

// The item parameter 1 refers to, of kind (null when it is none).
tqitemref* parmitem(tqitemref& root, valpasstype& vp, fldval& holder, itemtype kind) {
  if (root.getparmcount(vp) < 1 || !root.getparmval(1, vp, holder)) return nullptr;
  tqitemref* item = holder.getliveitem();
  return item != nullptr && item->kind() == kind ? item : nullptr;
}

// The pool of a pool item parameter while it is still open.
tqSessionpool* parmpool(tqitemref& root, valpasstype& vp, fldval& holder) {
  auto* item = static_cast<tqiSessionpool*>(parmitem(root, vp, holder, tqitemref::kSessionpoolItem));
  return item ? item->pool() : nullptr;
}

class sqlgroups final : public sqlrootservice {
 public:
  bool sessionpools(tqitemref& root, short a, short b, short c, valpasstype& vp, fldval& result) override {
    if (c != 0) {
      root.group1(tqitemref::kSessionpoolItem, 0, 0, b == kOpRemove ? kCloseDesc : 0, a, b, c, vp, result);
      return true;
    }
    tqSessionpool* found = nullptr;
    fldval holder;
    switch (b) {
      case kOpGroup:
        result.setitemref(vp.item ? vp.item->findparent(a, a) : nullptr, 0);
        return true;
      case kOpFindName:
        found = tqSessionpool::find(parmtext(root, vp));
        break;
      case kOpFirst:
        tqSessionpool::next(found);
        break;
      case kOpNext:
        found = parmpool(root, vp, holder);
        if (found && !tqSessionpool::next(found)) found = nullptr;
        break;
      case kOpRemove: {
        tqSessionpool* pool = parmpool(root, vp, holder);
        if (pool) delete pool;
        result.setlong(pool ? 1 : 0);
        return true;
      }
      default:
        break;
    }
    if (found == nullptr) {
      root.group1(tqitemref::kSessionpoolItem, 0, 0, 0, a, b, c, vp, result);
      return true;
    }
    result.setitemref(tqiSessionpool::make(found, memberparent(a, vp), 0), 1);
    return true;
  }

  bool sessions(tqitemref& root, short a, short b, short c, valpasstype& vp, fldval& result) override {
    if (c != 0) {
      root.group1(tqitemref::kSessionItem, 0, 0, 0, a, b, c, vp, result);
      return true;
    }
    int32_t found = 0;
    bool byident = false;
    fldval holder;
    switch (b) {
      case kOpGroup:
        result.setitemref(vp.item ? vp.item->findparent(a, a) : nullptr, 0);
        return true;
      case kOpFindName:
        found = tqSessionList::findSessionByName(str255(parmtext(root, vp).c_str(), kCsetNative));
        break;
      case kOpFindNumber: {
        fldval v;
        if (root.getparmcount(vp) >= 1 && root.getparmval(1, vp, v)) {
          found = tqSessionList::findSessionByIdent(v.getlong()) ? v.getlong() : 0;
          byident = true;
        }
        break;
      }
      case kOpFirst:
        found = tqSessionList::firstSession();
        break;
      case kOpNext: {
        auto* item = static_cast<tqiSession*>(parmitem(root, vp, holder, tqitemref::kSessionItem));
        if (item && item->sessionident() != 0) found = tqSessionList::nextSession(item->sessionident());
        break;
      }
      default:
        break;
    }
    if (found == 0) {
      root.group1(tqitemref::kSessionItem, 0, 0, 0, a, b, c, vp, result);
      return true;
    }
    tqiSession* item = tqiSession::make(found, memberparent(a, vp), 0);
    // Found by its ident, the item shows its ident in full names.
    if (byident) item->setbynumber(1);
    result.setitemref(item, 1);
    return true;
  }
};

const bool kInstalled = [] {
  static sqlgroups service;
  setsqlrootservice(&service);
  return true;
}();

}  // namespace
