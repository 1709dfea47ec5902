// The class above the current instance's item, made only when a walk first
// reaches it: before that the walks that only ask what the chain holds
// answer for it, every walk that goes up makes the chain the class service
// makes, copies carry it, and a library closed in between still gives the
// chain made while it was open.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/notation/shellclasssvc.h"
#include "engine/notation/tqiappfile.h"
#include "engine/notation/tqiroot.h"
#include "library/tests/instfixture.h"
#include "library/tqiappinst.h"

namespace libtest {
namespace {

// The installed class service, counting the class chains it makes later.
struct countingservice : shellclassservice {
  explicit countingservice(shellclassservice& real) : real(real) {}
  tqitemref* maketaskitem(appinst* task, tqitemref* parent, short attnum) override {
    return real.maketaskitem(task, parent, attnum);
  }
  bool classofitem(tqitemref* item, classref& cls, short& type) override { return real.classofitem(item, cls, type); }
  bool classofclassitem(tqiAppfmt* item, classref& cls, short& type) override {
    return real.classofclassitem(item, cls, type);
  }
  tqitemref* makeclassitem(const locptype& loc, const classref& cls, short type) override {
    return real.makeclassitem(loc, cls, type);
  }
  bool makesclassitemslater() override { return real.makesclassitemslater(); }
  tqitemref* makeclassitemlater(const classref& cls, short type) override {
    ++made;
    return real.makeclassitemlater(cls, type);
  }
  shellclassservice& real;
  int made = 0;
};

class LaterParent : public InstChain {
 protected:
  void SetUp() override {
    InstChain::SetUp();
    ASSERT_TRUE(shellclasses().makesclassitemslater()) << "the program's class service makes class items later";
    previous = setshellclassservice(&counting);
  }
  void TearDown() override {
    setshellclassservice(previous);
    InstChain::TearDown();
  }
  // The chain "$cinst" resolves to where the instance's methods run.
  std::unique_ptr<tqitemref> currentinstance() {
    static const char kText[] = "$cinst";
    tqitemref* chain = nullptr;
    int32_t end = static_cast<int32_t>(sizeof kText - 1);
    int32_t errstart = 0, errend = 0;
    EXPECT_EQ(tqitemref::setfromfullname(nullptr, chain, inst->getloc(), kCsetNative,
                                         reinterpret_cast<const uchar*>(kText), 0, end, nullptr, errstart, errend, 0),
              0);
    std::unique_ptr<tqitemref> text(chain);
    tqitemref* out = nullptr;
    short error = 0;
    str255 errtext;
    EXPECT_TRUE(text && text->resolve(inst->getloc(), out, error, errtext));
    return std::unique_ptr<tqitemref>(out);
  }
  // The same instance item with the class chain made at once.
  std::unique_ptr<tqitemref> eagerinstance() {
    std::unique_ptr<tqitemref> item(tqiAppinst::make(inst));
    item->setparent(shellclasses().makeclassitem(inst->getloc(), leaf, kFmtObject), 1);
    return item;
  }
  // Two chains side by side: the same kinds and attribute numbers, each
  // item equal to its partner as its own class compares them (a class item
  // by library and class number, a library item by library).
  static void expectsamechain(tqitemref* a, tqitemref* b) {
    locptype none;
    for (int level = 0; a != nullptr && b != nullptr; a = a->validparent(), b = b->validparent(), ++level) {
      SCOPED_TRACE("level " + std::to_string(level));
      EXPECT_EQ(a->kind(), b->kind());
      EXPECT_EQ(a->anum(), b->anum());
      EXPECT_TRUE(a->isequal(none, b));
    }
    EXPECT_EQ(a, nullptr);
    EXPECT_EQ(b, nullptr);
  }
  static std::string text(fldval& v) {
    str255 s;
    v.getchar(s, 0);
    return std::string(s.view());
  }

  countingservice counting{shellclasses()};
  shellclassservice* previous = nullptr;
};

TEST_F(LaterParent, EveryWalkUpMakesTheChainTheClassServiceMakes) {
  const locptype loc = inst->getloc();
  // Each walk's answer, asked of the item made later and of the eager one.
  const struct {
    const char* walk;
    std::function<std::string(tqitemref&)> answer;
  } walks[] = {
      {"validparent", [](tqitemref& it) { return std::to_string(it.validparent() != nullptr); }},
      {"parent", [](tqitemref& it) { return std::to_string(tqitemref::isvaliditem(it.parent(), it.parentident())); }},
      {"fullname",
       [&](tqitemref& it) {
         fldval name;
         it.fullname(loc, name, 0, 1, 1);
         return text(name);
       }},
      {"token",
       [&](tqitemref& it) {
         uchar buffer[512];
         int32_t length = 0;
         if (!it.fulltoken(loc, sizeof buffer, buffer, length, 0)) return std::string("failed");
         return std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
       }},
      {"findparent", [](tqitemref& it) { return std::to_string(it.findparent(tqitemref::kAppfileItem) != nullptr); }},
  };
  std::unique_ptr<tqitemref> eager = eagerinstance();
  for (const auto& w : walks) {
    SCOPED_TRACE(w.walk);
    std::unique_ptr<tqitemref> later = currentinstance();
    ASSERT_EQ(later->kind(), tqitemref::kAppinstItem);
    ASSERT_TRUE(later->parentlater());
    const int before = counting.made;
    EXPECT_EQ(w.answer(*later), w.answer(*eager));
    EXPECT_FALSE(later->parentlater());
    EXPECT_EQ(counting.made, before + 1);
    expectsamechain(later.get(), eager.get());
  }
  // The full name goes up to the library and the class.
  fldval name;
  eager->fullname(loc, name, 0, 1, 1);
  EXPECT_NE(text(name).find("leaf"), std::string::npos) << text(name);
}

TEST_F(LaterParent, CopiesCarryTheParentAndDeletingMakesNone) {
  std::unique_ptr<tqitemref> later = currentinstance();
  std::unique_ptr<tqitemref> copy(later->dup(nullptr));
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(later->parentlater());
  EXPECT_TRUE(copy->parentlater());
  std::unique_ptr<tqitemref> eager = eagerinstance();
  // An instance item is compared by its level, not by what is above it.
  locptype loc = inst->getloc();
  EXPECT_TRUE(later->isequal(loc, eager.get()));
  EXPECT_TRUE(later->parentlater());
  expectsamechain(copy.get(), eager.get());
  EXPECT_TRUE(later->parentlater()) << "making the copy's parent made the original's";
  expectsamechain(later.get(), eager.get());
  // Given another parent, the one still to be made is given up.
  std::unique_ptr<tqitemref> moved = currentinstance();
  moved->setparent(tqitemref::makeroot(), 1);
  EXPECT_FALSE(moved->parentlater());
  ASSERT_NE(moved->validparent(), nullptr);
  EXPECT_EQ(moved->validparent()->kind(), tqiRoot::kRootKind);
  EXPECT_EQ(moved->validparent()->validparent(), nullptr);
  EXPECT_EQ(counting.made, 2);
  // Deleted before any walk, alone or in a chain: nothing is made on the way.
  currentinstance().reset();
  std::unique_ptr<tqitemref> holder(tqitemref::makeroot());
  holder->deletechild(currentinstance().release());
  EXPECT_EQ(counting.made, 2);
}

// A method calling the instance's methods through $cinst never goes up to
// the class, so no class chain is made for the calls.
TEST_F(LaterParent, CallsThroughTheCurrentInstanceMakeNoClassChain) {
  method(leaf, "$loop", "Set n to 0\nFor i from 0 to 9 step 1\nSet n to n+$cinst.$addup(i,1)\nEnd For\nReturn n",
         {"i", "n"}, 0);
  EXPECT_EQ(num(send("$loop")), 55);
  EXPECT_EQ(counting.made, 0);
  // What needs the class still finds it.
  method(leaf, "$myclass", "Return $cinst.$cclass().$name");
  fldval name = send("$myclass");
  EXPECT_EQ(text(name), "leaf");
}

TEST_F(LaterParent, TheWalksThatAskWhatTheChainHoldsAnswerAsTheMadeChainForEveryClassType) {
  const locptype loc = inst->getloc();
  for (fmtty type : {kFmtFile, kFmtWindow, kFmtReport, kFmtSearch, kFmtMenu, kFmtTask, kFmtCode, kFmtToolbar,
                     kFmtSchema, kFmtTable, kFmtObject, kFmtQuery, kFmtRemoteTask, kFmtRemoteForm}) {
    SCOPED_TRACE("type " + std::to_string(type));
    const fmtref cls = addclass("class" + std::to_string(type), type);
    std::unique_ptr<tqitemref> later(tqiAppinst::make(inst));
    later->setparentlater(cls.app, cls.cls, type);
    const bool resolved = later->isresolved(0), plain = !*later, builtin = later->builtinonly();
    EXPECT_TRUE(later->parentlater());
    std::unique_ptr<tqitemref> eager(shellclasses().makeclassitem(loc, cls, type));
    ASSERT_NE(eager, nullptr);
    expectsamechain(later->validparent(), eager.get());
    EXPECT_FALSE(later->parentlater());
    EXPECT_EQ(later->isresolved(0), resolved);
    EXPECT_EQ(!*later, plain);
    EXPECT_EQ(later->builtinonly(), builtin);
  }
}

TEST_F(LaterParent, ALibraryClosedBeforeTheWalkGivesTheChainMadeWhileItWasOpen) {
  std::unique_ptr<tqappfileStd> other = make("other.lib");
  ASSERT_TRUE(other->isopen());
  int32_t number = 0;
  ASSERT_EQ(classdir(other.get()).insert(str255("gone", kCsetNative), kFmtWindow, number), 0);
  const fmtref cls{other.get(), number};
  std::unique_ptr<tqitemref> eager(tqiAppinst::make(inst));
  eager->setparent(shellclasses().makeclassitem(inst->getloc(), cls, kFmtWindow), 1);
  std::unique_ptr<tqitemref> later(tqiAppinst::make(inst));
  later->setparentlater(cls.app, cls.cls, kFmtWindow);
  // Closed, the library is no more, but the two chains must not differ.
  other->close();
  other.reset();
  EXPECT_FALSE(tqappfile::isvalid(cls.app));
  expectsamechain(later.get(), eager.get());
  tqitemref* library = later->findparent(tqitemref::kAppfileItem);
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(tqiAppfile::itemof(library)->library(), nullptr);
}

}  // namespace
}  // namespace libtest
