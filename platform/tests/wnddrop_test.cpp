// Dropped files: SDL's drop events turned into message 563 for the
// accepting window under the mouse, the paths in the platform set with
// types from their extensions, refusals, and the move between targets.

#include <cstring>

#include "platform/tests/wndfx.h"
#include "platform/wnddrop.h"

namespace {

using namespace wndfx;

// The tests reach the drop code in two ways: push and mouseAt go through SDL's queue and the mouse
// state, while others call WNDdropBegin, WNDdropFile, WNDdragMove and WNDdropComplete directly.
// Both are judged by the wParam sequence that drops reads from a recorder's log: 1 asks the
// window, 3 highlights it, 4 leaves it and 2 delivers the files.
class Drops : public WindowTest {
 protected:
  void push(uint32_t type, const char* text = nullptr) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    e.drop.windowID = os->id();
    // SDL2 hands a drop event's string to whoever takes the event, to be released with SDL_free,
    // so a literal must be duplicated with SDL's own allocator.
    e.drop.file = text ? SDL_strdup(text) : nullptr;
    SDL_PushEvent(&e);
  }
  void mouseAt(HWNDstruct* h, int32_t v, int32_t hz) {
    qpoint p{v, hz};
    WNDmapWindowPoint(h, kHWNDscreen, &p);
    WNDsetMouseState(p, false, false);
  }
  static std::vector<unsigned long> drops(const recorder& r) {
    std::vector<unsigned long> out;
    for (const message& m : r.log)
      if (m.msg == kWMdropFiles) out.push_back(m.wParam);
    return out;
  }
};

TEST_F(Drops, FilesFromSdlReachTheAcceptingWindowInThePlatformSet) {
  recorder& p = proc();
  p.answers[kWMdropFiles] = 1;
  std::vector<std::string> names, types;
  int32_t count = -1;
  // The recorder logs a message before it calls the hook, and a hook that returns false lets the
  // answers map reply. This one therefore only copies the data out, and the window still answers
  // 1.
  p.hook = [&](HWNDstruct*, unsigned msg, unsigned long w, unsigned long l, uint32_t&) {
    if (msg != kWMdropFiles || w != 2) return false;
    const auto* d = reinterpret_cast<const WNDdragFiles*>(l);
    count = d->count;
    // The names lie end to end, each closed by a zero byte, and an empty name ends the list.
    for (const uchar* n = d->names; *n; n += std::strlen(reinterpret_cast<const char*>(n)) + 1)
      names.emplace_back(reinterpret_cast<const char*>(n));
    // A type takes five bytes, four characters and a zero, so a zero where the next would start
    // ends the list.
    for (const uchar* t = d->types; *t; t += 5) types.emplace_back(reinterpret_cast<const char*>(t), 4);
    return false;
  };
  HWNDstruct* w = child(root, p, rect(10, 10, 59, 99));
  WNDdragAcceptFiles(w, 1);
  EXPECT_TRUE(WNDacceptsDrops(os));
  mouseAt(w, 5, 5);
  push(SDL_DROPBEGIN);
  push(SDL_DROPFILE, "/home/ana/caf\xc3\xa9.txt");
  push(SDL_DROPTEXT, "some words");  // not a file
  push(SDL_DROPFILE, "/tmp/\xe4\xb8\xad.txt");  // not in the platform set: left out, not counted
  push(SDL_DROPFILE, "/tmp/Rapport");
  push(SDL_DROPCOMPLETE);
  wndevents::dispatchEvents(0);  // the drag: asked and highlighted
  EXPECT_EQ(drops(p), (std::vector<unsigned long>{1, 3}));
  wndevents::dispatchEvents(0);  // the posted leave and drop
  EXPECT_EQ(drops(p), (std::vector<unsigned long>{1, 3, 4, 2}));
  EXPECT_EQ(count, 2);
  // The two UTF-8 bytes C3 A9 arrive as the single byte 8E.
  EXPECT_EQ(names, (std::vector<std::string>{"/home/ana/caf\x8E.txt", "/tmp/Rapport"}));
  EXPECT_EQ(types, (std::vector<std::string>{"TXT ", "    "}));
}

TEST_F(Drops, ARefusingWindowIsNotHighlightedAndTheDropIsRefused) {
  recorder& p = proc();
  // An explicit 0 is needed: without an entry the recorder would pass the message on to
  // DefWindowProc.
  p.answers[kWMdropFiles] = 0;
  HWNDstruct* w = child(root, p, rect(10, 10, 59, 99));
  WNDdragAcceptFiles(w, 1);
  mouseAt(w, 5, 5);
  WNDdropBegin(os);
  WNDdropFile("/tmp/a");
  qpoint g{5, 5};
  WNDmapWindowPoint(w, kHWNDscreen, &g);
  EXPECT_FALSE(WNDdropComplete(g));
  // This pass would deliver anything the drop had posted; the log still holds only the question.
  wndevents::dispatchEvents(0);
  EXPECT_EQ(drops(p), (std::vector<unsigned long>{1}));
}

TEST_F(Drops, MovingBetweenTargetsAndOverWindowsThatDoNotAccept) {
  recorder& outer = proc();
  recorder& a = proc();
  recorder& b = proc();
  a.answers[kWMdropFiles] = 1;
  b.answers[kWMdropFiles] = 1;
  HWNDstruct* box = child(root, outer, rect(0, 0, 139, 189));
  HWNDstruct* wa = child(box, a, rect(10, 10, 39, 59));
  HWNDstruct* wb = child(box, b, rect(10, 80, 39, 129));
  WNDdragAcceptFiles(wa, 1);
  WNDdragAcceptFiles(wb, 1);
  WNDdropBegin(os);
  WNDdropFile("/tmp/x.png");
  const auto at = [&](HWNDstruct* h, int32_t v, int32_t hz) {
    qpoint p{v, hz};
    WNDmapWindowPoint(h, kHWNDscreen, &p);
    return p;
  };
  WNDdragMove(at(wa, 5, 5));
  WNDdragMove(at(wa, 6, 6));  // the same target: nothing new
  WNDdragMove(at(wb, 5, 5));
  EXPECT_EQ(drops(a), (std::vector<unsigned long>{1, 3, 4}));
  EXPECT_EQ(drops(b), (std::vector<unsigned long>{1, 3}));
  // Over the outer window, which does not accept: no target.
  WNDdragMove(at(box, 100, 170));
  EXPECT_EQ(drops(b), (std::vector<unsigned long>{1, 3, 4}));
  EXPECT_TRUE(drops(outer).empty());
  EXPECT_FALSE(WNDdropComplete(at(box, 100, 170)));
  // One of two accepting windows switched off leaves the other accepting.
  WNDdragAcceptFiles(wa, 0);
  EXPECT_TRUE(WNDacceptsDrops(os));
  WNDdragAcceptFiles(wb, 0);
  EXPECT_FALSE(WNDacceptsDrops(os));
}

TEST_F(Drops, TypesComeFromExtensionsAndTheProgramKnowsItsOwn) {
  // The first letter is in the highest byte: 4C, 42, 53 are L, B, S, raised to capitals and padded
  // with the space 20.
  EXPECT_EQ(WNDfileTypeOf("/a/b.lbs"), 0x4C425320u);  // "LBS "
  // The dot belongs to the folder, so the name has no extension and the type is four spaces.
  EXPECT_EQ(WNDfileTypeOf("/a.b/c"), 0x20202020u);
  EXPECT_EQ(WNDfileTypeOf("x.jpeg"), 0x4A504547u);
  const uint32_t own[] = {0x4C425320u};
  WNDsetZemraTypes(own, 1);
  EXPECT_TRUE(checkForZemraType(0x4C425320u));
  EXPECT_FALSE(checkForZemraType(0x54585420u));
  // The list is not part of the fixture, so it is emptied here for the tests that follow.
  WNDsetZemraTypes(nullptr, 0);
}

}  // namespace
