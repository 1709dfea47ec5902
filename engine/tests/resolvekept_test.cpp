// Resolution of a chain resolved before: the chain it resolved to is kept
// and copied out, so every later resolution must equal a fresh one, and
// every change of the chain (an attribute number, a flag, an item replaced
// or deleted) must give what resolving the changed chain afresh gives.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/iface/locptype.h"
#include "engine/notation/tqitemref.h"
#include "core/text/strxxx.h"
#include "engine/notation/attnums.h"

namespace {

locptype noloc;

// Everything resolution decides about an item, from the leaf up.
struct shape {
  std::string cls;
  int32_t kind;
  short anum;
  short* table;
  int implied, bynumber, utf8;
  bool operator==(const shape&) const = default;
};

struct outcome {
  bool ok = false;
  short error = 0;
  std::vector<shape> items;
  bool operator==(const outcome&) const = default;
};

std::ostream& operator<<(std::ostream& os, const outcome& o) {
  os << "ok " << o.ok << " error " << o.error << ":";
  for (const shape& s : o.items) os << " [" << s.cls << " " << s.kind << " " << s.anum << " " << s.implied << "]";
  return os;
}

tqitemref* parse(const char* text) {
  attnums::initialise();
  tqitemref* chain = nullptr;
  int32_t end = static_cast<int32_t>(std::strlen(text));
  int32_t errstart = 0, errend = 0;
  EXPECT_EQ(tqitemref::setfromfullname(nullptr, chain, noloc, kCsetNative, reinterpret_cast<const uchar*>(text), 0,
                                       end, nullptr, errstart, errend, 0),
            0)
      << text;
  return chain;
}

// Resolves the chain; the resolved chain is checked to be new and is freed.
outcome resolved(const tqitemref* chain, std::vector<int32_t>* idents = nullptr) {
  outcome o;
  tqitemref* result = nullptr;
  str255 errtext;
  o.ok = chain->resolve(noloc, result, o.error, errtext);
  for (tqitemref* p = result; p != nullptr; p = p->validparent()) {
    o.items.push_back({typeid(*p).name(), p->kind(), p->anum(), p->attnumtable(), p->implied(), p->bynumber(),
                       p->utf8()});
    if (idents) idents->push_back(p->ident());
  }
  delete result;
  return o;
}

// The item n levels above the leaf.
tqitemref* up(tqitemref* leaf, int n) {
  while (n-- > 0 && leaf) leaf = leaf->validparent();
  return leaf;
}

const char kPath[] = "$root.$libs.$count.$desc";

TEST(KeptResolution, RepeatedResolutionsEqualAFreshOne) {
  tqitemref* fresh = parse(kPath);
  ASSERT_NE(fresh, nullptr);
  const outcome expected = resolved(fresh);
  delete fresh;
  ASSERT_TRUE(expected.ok);
  ASSERT_EQ(expected.items.size(), 4u);
  tqitemref* chain = parse(kPath);
  ASSERT_NE(chain, nullptr);
  std::vector<int32_t> seen;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(resolved(chain, &seen), expected) << "resolution " << i + 1;
  // Every resolution hands out items of its own.
  std::sort(seen.begin(), seen.end());
  EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end());
  delete chain;
}

TEST(KeptResolution, AChangedChainResolvesAsAFreshOne) {
  const short descnum = 2, namenum = 1, libsnum = 68;
  struct change {
    const char* what;
    std::function<void(tqitemref*)> apply;
  };
  const change changes[] = {
      {"the leaf's attribute", [&](tqitemref* c) { c->setanum(namenum); }},
      {"an attribute the parent lacks", [&](tqitemref* c) { c->setanum(libsnum); }},
      {"a middle item's attribute", [&](tqitemref* c) { up(c, 1)->setanum(descnum); }},
      {"a hidden flag", [](tqitemref* c) { up(c, 2)->setimplied(1); }},
      {"the by-ident flag of the root", [](tqitemref* c) { up(c, 3)->setbynumber(1); }},
      {"the upper chain replaced by a like one",
       [](tqitemref* c) {
         // Freed first, so the new items may well take the old addresses.
         tqitemref* other = parse("$root.$libs.$first");
         c->setparent(nullptr, 1);
         c->setparent(other, 0);
       }},
      {"the upper chain cut off", [](tqitemref* c) { c->setparent(nullptr, 1); }},
      {"a parent added above the top", [](tqitemref* c) { up(c, 3)->setparent(parse("$root"), 0); }},
  };
  bool failing = false;
  for (const change& ch : changes) {
    tqitemref* fresh = parse(kPath);
    tqitemref* chain = parse(kPath);
    ASSERT_NE(fresh, nullptr);
    ASSERT_NE(chain, nullptr);
    // Resolved often enough to be kept before the change.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(resolved(chain).ok) << ch.what;
    ch.apply(chain);
    ch.apply(fresh);
    const outcome expected = resolved(fresh);
    failing |= !expected.ok;
    EXPECT_EQ(resolved(chain), expected) << ch.what;
    EXPECT_EQ(resolved(chain), expected) << ch.what << ", again";
    delete fresh;
    delete chain;
  }
  // The changes include one that makes resolution fail.
  EXPECT_TRUE(failing);
}

// A reference name stands for the thread's item at the moment the path
// runs, so its resolution is never kept.
TEST(KeptResolution, ReferenceNamesFollowTheThread) {
  tqitemref a(tqitemref::kVarItem, nullptr, 12);
  tqitemref b(tqitemref::kAppfileItem, nullptr, 0);
  tqitemref chain(tqitemref::kPlainItem, nullptr, tqitemref::kAttParmref);
  tqitemref* saved = tqitemref::setparmrefitem(&a);
  for (int i = 0; i < 3; ++i) {
    const outcome o = resolved(&chain);
    ASSERT_EQ(o.items.size(), 1u);
    EXPECT_EQ(o.items[0].kind, tqitemref::kVarItem);
  }
  tqitemref::setparmrefitem(&b);
  const outcome o = resolved(&chain);
  ASSERT_EQ(o.items.size(), 1u);
  EXPECT_EQ(o.items[0].kind, tqitemref::kAppfileItem);
  tqitemref::setparmrefitem(saved);
}

}  // namespace
