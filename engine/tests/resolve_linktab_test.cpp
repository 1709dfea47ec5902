// Applying link tables to notation paths.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "core/util/linktab.h"
#include "engine/notation/tqiroot.h"
#include "engine/notation/tqiunres.h"

namespace {

// The attribute numbers of a chain from the leaf up.
std::vector<short> anums(tqitemref* chain) {
  // The walk stops at the item without a parent, so the root's own number, 60, closes each list
  // taken from a rooted chain.
  std::vector<short> out;
  for (tqitemref* p = chain; p != nullptr; p = p->validparent()) out.push_back(p->anum());
  return out;
}

// A plain item under a parent.
tqitemref* plain(tqitemref* parent, short anum) { return new tqitemref(tqitemref::kPlainItem, parent, anum); }

// An ident item under a parent.
tqitemref* ident(tqitemref* parent, int32_t number) {
  // The item carries its number apart from its attribute number, which stays 0. An ident level
  // therefore reads as 0 in the lists of anums.
  auto* item = new tqiUnresIdent(number, nullptr);
  item->setparent(parent, 0);
  return item;
}

int32_t identof(tqitemref* item) {
  // The kind is checked before the cast, because static_cast itself tests nothing.
  EXPECT_EQ(item->kind(), tqiUnresIdent::kKind);
  return static_cast<tqiUnresIdent*>(item)->identnum();
}

class Linktab : public ::testing::Test {
 protected:
  locptype loc;
};

TEST_F(Linktab, ToolbarConversionNeedsAToolbarPath) {
  tqitemref* chain = plain(plain(plain(tqiRoot::make(), 66), 234), 255);
  // applylinktab takes the leaf by reference and may put another item in its place, so the old
  // pointer is kept to show that here it does not.
  tqitemref* before = chain;
  linktabtype tab(8);
  // Starting from 1 shows that the call itself clears the flag when it converts nothing.
  uchar changed = 1;
  tqitemref::applylinktab(chain, loc, tab, changed);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(chain, before);
  EXPECT_EQ(anums(chain), (std::vector<short>{255, 234, 66, 60}));
  delete chain;
}

TEST_F(Linktab, ToolbarObjectPathLosesItsToolbarItem) {
  // From the root down this is 230, 234, 253, 255. The conversion drops 230 and turns the rest
  // into 153, 490, 436, so the path becomes one level shorter.
  tqitemref* chain = plain(plain(plain(plain(tqiRoot::make(), 230), 234), 253), 255);
  linktabtype tab(8);
  uchar changed = 0;
  tqitemref::applylinktab(chain, loc, tab, changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(anums(chain), (std::vector<short>{436, 490, 153, 60}));
  delete chain;
}

TEST_F(Linktab, ToolbarPathThatKeepsItsItems) {
  // With 66 above it, 230 stays in the path, and 234 below it becomes 151 instead of the 153 of
  // the test before. The leaf goes from 256 to 444.
  tqitemref* chain = plain(plain(plain(plain(tqiRoot::make(), 66), 230), 234), 256);
  linktabtype tab(8);
  uchar changed = 0;
  tqitemref::applylinktab(chain, loc, tab, changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(anums(chain), (std::vector<short>{444, 151, 230, 66, 60}));
  delete chain;

  // Without the keeping group and without a toolbar object, 230 becomes 150.
  chain = plain(plain(plain(tqiRoot::make(), 230), 109), 270);
  tqitemref::applylinktab(chain, loc, tab, changed);
  // From the root down, 230, 109, 270 become 150, 118, 400, with no level lost.
  EXPECT_EQ(anums(chain), (std::vector<short>{400, 118, 150, 60}));
  delete chain;
}

TEST_F(Linktab, ToolbarClassNameTakesItsPrefix) {
  // The class is named by a text item between group 111 and the leaf, so the conversion has to
  // change the text as well as the numbers around it.
  bsfldval name;
  name.setchar(kCsetNative, reinterpret_cast<const uchar*>("abc"), 3, 0);
  auto* text = new tqiUnresText(name, nullptr);
  text->setparent(plain(plain(tqiRoot::make(), 230), 111), 0);
  tqitemref* chain = plain(text, 255);
  linktabtype tab(8);
  uchar changed = 0;
  tqitemref::applylinktab(chain, loc, tab, changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(anums(chain), (std::vector<short>{436, 0, 118, 150, 60}));
  // The text item is fetched again through the converted chain, so the test does not depend on the
  // old item still being the one in use.
  tqitemref* renamed = chain->validparent();
  ASSERT_EQ(renamed->kind(), tqiUnresText::kKind);
  exfldval data;
  data = static_cast<tqiUnresText*>(renamed)->data();
  uchar* p = nullptr;
  int32_t n = 0;
  hptrlock lock;
  data.getbinary(p, n, lock);
  // The length n bounds the text, not a terminating zero: "T_" and "abc" make 5 bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)), "T_abc");
  delete chain;
}

TEST_F(Linktab, ClassNumberOfAnIdentIsMapped) {
  tqitemref* chain = plain(ident(plain(tqiRoot::make(), 108), 5), 1);
  linktabtype tab(0);
  // Class 5 is to become class 7. Only the number inside the ident item changes; the attribute
  // numbers 1, 0, 108, 60 stay.
  tab.set(5, 7);
  uchar changed = 0;
  tqitemref::applylinktab(chain, loc, tab, changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(identof(chain->validparent()), 7);
  EXPECT_EQ(anums(chain), (std::vector<short>{1, 0, 108, 60}));
  delete chain;

  // Recording leaves the path as it is and notes the class.
  chain = ident(plain(tqiRoot::make(), 113), 12);
  tqitemref* before = chain;
  linktabtype record(2);
  tqitemref::applylinktab(chain, loc, record, changed);
  // The flag still holds 1 from the mapping above, so 0 shows that recording clears it too.
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(chain, before);
  EXPECT_EQ(record.get(12), 12);
  delete chain;
}

TEST_F(Linktab, PathThroughANamedLibraryIsLeftAlone) {
  // The ident and the mapping of 5 to 7 are those of the test before. The library item between the
  // root and group 108 is what keeps the number at 5.
  tqitemref* library = new tqitemref(tqitemref::kAppfileItem, tqiRoot::make(), 0);
  tqitemref* chain = ident(plain(library, 108), 5);
  linktabtype tab(0);
  tab.set(5, 7);
  uchar changed = 0;
  tqitemref::applylinktab(chain, loc, tab, changed);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(identof(chain), 5);
  delete chain;
}

TEST_F(Linktab, OneVariableReplacedByAnother) {
  tqitemref* chain = ident(plain(tqiRoot::make(), 72), 5);
  linktabtype tab(5);
  // The table replaces the pair 100, 5 by 100, 9. An ident under group 72 stands for a pair with
  // first number 100, so ident 5 there matches and becomes 9.
  tab.setretokenvar(100, 5, 100, 9);
  uchar changed = 0;
  tqitemref::applylinktab(chain, loc, tab, changed);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(identof(chain), 9);
  delete chain;

  // Another variable is not touched.
  chain = ident(plain(tqiRoot::make(), 72), 6);
  tqitemref::applylinktab(chain, loc, tab, changed);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(identof(chain), 6);
  delete chain;
}

TEST_F(Linktab, PairsFromTheGroupAbove) {
  struct row {
    std::vector<short> groups;  // from the root down
    int32_t fn;
  };
  // The nearest group decides: 146 gives 126 whether it hangs from the root or from 77. An unknown
  // group such as 999 gives the pair 0, 0.
  for (const row& r : {row{{72}, 100}, row{{71}, 123}, row{{87}, 119}, row{{106}, 125}, row{{146}, 126},
                       row{{156}, 121}, row{{491}, 127}, row{{77, 146}, 126}, row{{999}, 0}}) {
    tqitemref* parent = tqiRoot::make();
    for (short g : r.groups) parent = plain(parent, g);
    tqitemref* chain = ident(parent, 4);
    // Both outputs start at -1, so that a 0 must have been written by the call.
    int32_t fn = -1;
    int16_t xn = -1;
    tqitemref::getitemfnxn(loc, chain, chain->validparent(), fn, xn);
    EXPECT_EQ(fn, r.fn) << r.groups.back();
    EXPECT_EQ(xn, r.fn ? 4 : 0) << r.groups.back();
    delete chain;
  }
  // A task-variable group reached from no root, instance or class is
  // nothing.
  tqitemref* chain = ident(plain(nullptr, 106), 4);
  int32_t fn = -1;
  int16_t xn = -1;
  tqitemref::getitemfnxn(loc, chain, chain->validparent(), fn, xn);
  // The same group 106 gave 125 in the table above, where it hung from the root.
  EXPECT_EQ(fn, 0);
  EXPECT_EQ(xn, 0);
  delete chain;
}

}  // namespace
