// The select-object dialog's tree: the object classes of the open
// libraries and the objects of the component libraries, the names it
// gives and finds, and the library-prefix check box; and its window, used
// through SDL's events as a display sends them.

#include <filesystem>
#include <string>

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "core/util/config.h"
#include "engine/tests/progfolder.h"
#include "fields/fldhelps.h"
#include "fields/tqfld.h"
#include "ide/selobjwnd.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "library/appfmt.h"
#include "library/classdir.h"
#include "library/fmtref.h"
#include "library/instlib.h"
#include "library/tests/libfixture.h"
#include "plugins/compmanager.h"
#include "plugins/selectobj.h"

namespace {

namespace fs = std::filesystem;

class SelectObj : public libtest::libfx {
 protected:
  void SetUp() override {
    libfx::SetUp();
    prog = std::make_unique<enginetest::progfolder>("compselect");
    fs::create_directories(prog->dir / "components");
    fs::copy(fs::path(ZEMRA_SAMPLE_COMPONENTS) / "sampleobjects.comp", prog->dir / "components" / "sampleobjects.comp",
             fs::copy_options::recursive);
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
    shop = make("shop.lbs");
    stock = make("stock.lbs");
    for (const char* n : {"basket", "till", "edited"}) add(shop.get(), n);
    add(stock.get(), "shelf");
    int32_t number = 0;
    ASSERT_EQ(classdir(shop.get()).insert(str255("aWindow", kCsetNative), kFmtWindow, number), 0);
  }
  void TearDown() override {
    if (tqfSelectObj* w = tqfSelectObj::smSelectObj) w->getwnd()->wclose(0, 0);
    tqwnd::checkwclosed();
    delete EXTselectObjects::smSelectObj;
    EXTselectObjects::smDefaultIncludeLibPrefix = 0;
    shop->close();
    stock->close();
    delete gEXTCompManager;
    gEXTCompManager = nullptr;
    prog.reset();
    libfx::TearDown();
  }
  int32_t add(tqappfile* lib, const char* name) {
    int32_t number = 0;
    EXPECT_EQ(classdir(tqappfileStd::openstore(lib)).insert(str255(name, kCsetNative), kFmtObject, number), 0);
    return number;
  }
  fmtref edited() {
    int32_t number = 0;
    fmtty type = 0;
    classdir(shop.get()).find(str255("edited", kCsetNative), number, type, 1, 1);
    return fmtref{shop.get(), number};
  }
  std::unique_ptr<enginetest::progfolder> prog;
  std::unique_ptr<tqappfileStd> shop, stock;
};

TEST_F(SelectObj, TheTreeHoldsTheObjectClassesAndTheComponentObjects) {
  const fmtref skip = edited();
  EXTselectObjects* d = EXTselectObjects::open(shop.get(), "", &skip, 0, 0);
  ASSERT_NE(d, nullptr);
  const EXTselNode& t = d->tree();
  ASSERT_EQ(t.children.size(), 4u);
  EXPECT_EQ(t.children[0]->text, "(none)");
  EXPECT_EQ(t.children[1]->text, "shop objects");
  EXPECT_EQ(t.children[2]->text, "stock objects");
  EXPECT_EQ(t.children[3]->text, "External objects");
  EXPECT_EQ(d->libraryNodes(), 2);
  // The edited class is left out, and so is every class of another kind.
  ASSERT_EQ(t.children[1]->children.size(), 2u);
  EXPECT_EQ(t.children[1]->children[0]->text, "basket");
  EXPECT_EQ(t.children[1]->children[1]->text, "till");
  // A component's object under its group.
  const EXTselNode* group = t.children[3]->child("Samples");
  ASSERT_NE(group, nullptr);
  ASSERT_NE(group->child("Counter"), nullptr);
  EXPECT_EQ(d->getClass(group->child("Counter")), ".SampleObjects.Samples\\Counter");
  // An empty name selects the entry for no class, which names nothing.
  EXPECT_EQ(d->current(), t.children[0].get());
  EXPECT_EQ(d->choose(), "");
}

// A class of the dialog's library keeps the box as it was last left; a
// class of another library shows it checked and fixed; the prefix follows.
TEST_F(SelectObj, TheLibraryPrefixFollowsTheCheckBox) {
  EXTselectObjects* d = EXTselectObjects::open(shop.get(), "till", nullptr, 0, 0);
  ASSERT_NE(d->current(), nullptr);
  EXPECT_EQ(d->current()->text, "till");
  EXPECT_FALSE(d->prefixChecked());
  EXPECT_TRUE(d->prefixEnabled());
  EXPECT_EQ(d->choose(), "till");
  d->setPrefixChecked(true);
  EXPECT_EQ(d->choose(), "shop.till");
  // The reused dialog, for a class of the other library.
  EXPECT_EQ(EXTselectObjects::open(shop.get(), "stock.shelf", nullptr, 0, 0), d);
  EXPECT_EQ(d->current()->text, "shelf");
  EXPECT_TRUE(d->prefixChecked());
  EXPECT_FALSE(d->prefixEnabled());
  d->setPrefixChecked(false);
  EXPECT_EQ(d->choose(), "stock.shelf");
  // The box of the own library's classes was remembered as checked: a name
  // given with the library part keeps it so.
  EXPECT_EQ(EXTselectObjects::open(shop.get(), "shop.basket", nullptr, 0, 0)->choose(), "shop.basket");
  // A name not found leaves the current line.
  EXPECT_FALSE(d->findNode("shop.nothing"));
  EXPECT_EQ(d->current()->text, "basket");
}

TEST_F(SelectObj, AnExternalObjectIsFoundAndItsLibraryCanGo) {
  EXTselectObjects* d = EXTselectObjects::open(shop.get(), ".SampleObjects.Samples\\Counter", nullptr, 0, 0);
  ASSERT_NE(d->current(), nullptr);
  EXPECT_EQ(d->current()->text, "Counter");
  EXPECT_TRUE(d->current()->parent->expanded);
  EXPECT_EQ(d->choose(), ".SampleObjects.Samples\\Counter");
  // The library goes: its nodes leave the reused dialog, and the external
  // objects root, left empty, with them.
  ASSERT_TRUE(gEXTCompManager->removeItem(gEXTCompManager->find("SampleObjects", 1, 0, 0)));
  EXPECT_EQ(d->tree().children.back()->text, "stock objects");
  EXPECT_EQ(d->current(), nullptr);
}

// A database access module publishes its session and statement objects
// side by side under the root; the session gets a statement entry when
// asked. When the module goes, every node of it leaves every dialog,
// the one of its own names too.
TEST_F(SelectObj, ALibraryThatGoesTakesAllItsNodes) {
  fs::copy(fs::path(ZEMRA_DAMS) / "ZMSQLDAM.comp", prog->dir / "components" / "ZMSQLDAM.comp",
           fs::copy_options::recursive);
  delete gEXTCompManager;
  gEXTCompManager = new EXTCompManager();
  gEXTCompManager->loadAll();
  EXTselectObjects* d = EXTselectObjects::open(shop.get(), ".ZMSQLDAM.ZMSQLSTAT", nullptr, 0, 1);
  ASSERT_NE(d->current(), nullptr);
  EXPECT_EQ(d->current()->text, "ZMSQLSTAT");
  const EXTselNode* root = d->current()->parent;
  ASSERT_NE(root->child("ZMSQLSESS"), nullptr);
  ASSERT_EQ(root->child("ZMSQLSESS")->children.size(), 1u);
  EXPECT_EQ(d->getClass(root->child("ZMSQLSESS")->children[0].get()), ".ZMSQLDAM.ZMSQLSESS\\\\Statement");
  EXPECT_TRUE(root->child("ZMSQLSTAT")->children.empty());
  // The next opening without the switch takes the entry away.
  EXPECT_EQ(EXTselectObjects::open(shop.get(), "", nullptr, 0, 0), d);
  EXPECT_TRUE(root->child("ZMSQLSESS")->children.empty());
  std::unique_ptr<EXTselectObjects> own(EXTselectObjects::open(shop.get(), "ZMSQLDAM", nullptr, 1, 1));
  ASSERT_EQ(own->tree().children.size(), 1u);
  EXPECT_EQ(own->tree().children[0]->children.size(), 2u);

  ASSERT_TRUE(gEXTCompManager->removeItem(gEXTCompManager->find("ZMSQLDAM", 1, 0, 0)));
  ASSERT_EQ(d->tree().children.back()->text, "External objects");
  ASSERT_EQ(d->tree().children.back()->children.size(), 1u);
  EXPECT_EQ(d->tree().children.back()->children[0]->text, "Samples");
  ASSERT_EQ(own->tree().children.size(), 1u);
  EXPECT_EQ(own->tree().children[0]->text, "there are no objects to choose from");
  EXPECT_EQ(own->choose(), "");
}

// For a component library's own names: only its objects, no entry for no
// class and no check box, a dialog of its own each time.
TEST_F(SelectObj, ComponentModeListsOneLibrarysObjects) {
  EXTselectObjects* d = EXTselectObjects::open(shop.get(), "SampleObjects", nullptr, 1, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d, EXTselectObjects::smSelectObj);
  EXPECT_FALSE(d->prefixVisible());
  ASSERT_EQ(d->tree().children.size(), 1u);
  EXPECT_EQ(d->tree().children[0]->text, "External objects");
  const EXTselNode* counter = d->tree().children[0]->child("Samples")->child("Counter");
  EXPECT_EQ(d->getClass(counter), "Samples\\Counter");
  delete d;
}

// The field that opened the dialog: the names it was sent (message 1025),
// "-" for a message without a name.
class targetfield : public tqfld {
 public:
  explicit targetfield(FLDcreateStruct* c) : tqfld(c) {}
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
    if (message != tqfSelectObj::kMsgClassChosen || wParam != 1) return tqfld::WndProc(message, wParam, lParam);
    got.push_back(lParam ? std::string(reinterpret_cast<str255*>(lParam)->view()) : "-");
    return 1;
  }
  std::vector<std::string> got;
};

class SelectObjWindow : public SelectObj {
 protected:
  void SetUp() override {
    SelectObj::SetUp();
    FLDcreateStruct c;
    target = std::make_unique<targetfield>(&c);
  }
  void TearDown() override {
    target.reset();
    SelectObj::TearDown();
  }
  // A press of the left button (or another) on a line of the tree
  // (clicks 2: the second of a double click), and a key to the tree.
  static void clickat(tqfSelectObj* d, qpoint p, uint8_t clicks = 1, uint8_t button = SDL_BUTTON_LEFT) {
    qrect at;
    d->tree()->getHwndRect(&at);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = d->getwnd()->window()->id();
    e.button.button = button;
    e.button.clicks = clicks;
    e.button.x = at.left + p.h;
    e.button.y = at.top + p.v;
    wndevents::dispatch(e);
    e.type = SDL_MOUSEBUTTONUP;
    wndevents::dispatch(e);
  }
  // On a line's text (past any mark).
  static void press(tqfSelectObj* d, int32_t line, uint8_t clicks = 1) {
    tqfSelObjectTree* t = d->tree();
    ASSERT_NE(t, nullptr);
    const qrect r = t->linerect(line);
    ASSERT_LE(r.top, r.bottom) << "line " << line << " is shown";
    clickat(d, qpoint{(r.top + r.bottom) / 2, r.right - 20}, clicks);
  }
  static void doubleclick(tqfSelectObj* d, int32_t line) {
    press(d, line);
    press(d, line, 2);
  }
  static int32_t lineof(tqfSelectObj* d, const std::string& text) {
    const std::vector<std::string>& lines = d->tree()->lines();
    for (size_t n = 0; n < lines.size(); ++n)
      if (d->tree()->nodeat(static_cast<int32_t>(n) + 1)->text == text) return static_cast<int32_t>(n) + 1;
    return 0;
  }
  std::unique_ptr<targetfield> target;
};

// The window shows the tree with the name's line current; a double click
// on a class sends its name and hides the window, which the next opening
// shows again as it was; one on a library's line opens or closes it.
TEST_F(SelectObjWindow, ADoubleClickSendsTheNameAndHidesTheReusedWindow) {
  tqfSelectObj* d = tqfSelectObj::doSelectObjectDlg(shop.get(), target.get(), "basket", 0, 0, nullptr, 0, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d, tqfSelectObj::smSelectObj);
  EXPECT_TRUE(d->getwnd()->isvisible());
  tqfSelObjectTree* t = d->tree();
  ASSERT_NE(t, nullptr);
  // The tree finds its dialog; a field of another window, or none, finds
  // none.
  EXPECT_EQ(sGetSelectObj(t), d);
  EXPECT_EQ(sGetSelectObj(target.get()), nullptr);
  EXPECT_EQ(sGetSelectObj(nullptr), nullptr);
  ASSERT_NE(t->nodeat(t->current()), nullptr);
  EXPECT_EQ(t->nodeat(t->current())->text, "basket");
  EXPECT_EQ(t->lines()[static_cast<size_t>(t->current() - 1)], "    basket") << "indented under its library";
  EXPECT_EQ(t->lines()[static_cast<size_t>(lineof(d, "shop objects") - 1)], "- shop objects");
  EXPECT_EQ(t->lines()[static_cast<size_t>(lineof(d, "stock objects") - 1)], "+ stock objects");
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(d->getwnd()->window()->backbuffer(), "selectobj_window", {32, 200}));
  doubleclick(d, lineof(d, "till"));
  EXPECT_EQ(target->got, std::vector<std::string>{"till"});
  EXPECT_FALSE(d->getwnd()->isvisible());
  // Reopened: the same window, shown again.
  EXPECT_EQ(tqfSelectObj::doSelectObjectDlg(shop.get(), target.get(), "till", -1, -1, nullptr, 0, 0), d);
  EXPECT_TRUE(d->getwnd()->isvisible());
  // A library's line opens on a double click and names nothing.
  const size_t shown = t->lines().size();
  doubleclick(d, lineof(d, "stock objects"));
  EXPECT_EQ(t->lines().size(), shown + 1);
  EXPECT_NE(lineof(d, "shelf"), 0);
  EXPECT_EQ(target->got.size(), 1u);
  EXPECT_TRUE(d->getwnd()->isvisible());
  // The arrow keys close and open the current line's node.
  qkey left = makekey(vkLeft, 0, 0, 0);
  t->key(t->hwnd(), kWMkeyDown, &left, 0);
  EXPECT_EQ(t->lines().size(), shown);
  qkey right = makekey(vkRight, 0, 0, 0);
  t->key(t->hwnd(), kWMkeyDown, &right, 0);
  EXPECT_EQ(t->lines().size(), shown + 1);
  // Closed, it sends nothing, and the dialog goes with its window.
  d->getwnd()->wclose(0, 1);
  tqwnd::checkwclosed();
  EXPECT_EQ(target->got.back(), "-");
  EXPECT_EQ(tqfSelectObj::smSelectObj, nullptr);
  EXPECT_EQ(EXTselectObjects::smSelectObj, nullptr);
}

// The check box follows the current line: a class of the dialog's library
// may have the library's name put in front, another library's always has.
TEST_F(SelectObjWindow, TheCheckBoxPutsTheLibraryInFront) {
  tqfSelectObj* d = tqfSelectObj::doSelectObjectDlg(shop.get(), target.get(), "", 0, 0, nullptr, 0, 0);
  ASSERT_NE(d, nullptr);
  tqfExpcheck* box = d->prefix();
  ASSERT_NE(box, nullptr);
  EXPECT_FALSE(box->isActive()) << "the entry for no class";
  doubleclick(d, lineof(d, "shop objects"));
  press(d, lineof(d, "basket"));
  EXPECT_TRUE(box->isActive());
  EXPECT_FALSE(box->isChecked());
  box->buttNotify(qkey(), 0);
  EXPECT_TRUE(box->isChecked());
  doubleclick(d, lineof(d, "basket"));
  ASSERT_EQ(target->got.size(), 1u);
  EXPECT_EQ(target->got[0], "shop.basket");
  tqfSelectObj::doSelectObjectDlg(shop.get(), target.get(), "stock.shelf", -1, -1, nullptr, 0, 0);
  EXPECT_TRUE(box->isChecked());
  EXPECT_FALSE(box->isActive());
  // The entry for no class sends an empty name.
  doubleclick(d, lineof(d, "(none)"));
  EXPECT_EQ(target->got.back(), "");
}

// A tooltip request over a class's line gives the class's description and
// the line's rectangle; a library's line has none.
TEST_F(SelectObjWindow, AClassLineTipsItsDescription) {
  int32_t number = 0;
  fmtty type = 0;
  classdir dir(tqappfileStd::openstore(shop.get()));
  ASSERT_TRUE(dir.find(str255("till", kCsetNative), number, type, 1, 1));
  ASSERT_EQ(dir.setdesc(number, str255("takes the money", kCsetNative)), 0);
  tqfSelectObj* d = tqfSelectObj::doSelectObjectDlg(shop.get(), target.get(), "till", 0, 0, nullptr, 0, 0);
  ASSERT_NE(d, nullptr);
  tqfSelObjectTree* t = d->tree();
  const auto ask = [&](int32_t line, FLDtoolTip& tip) {
    const qrect r = t->linerect(line);
    tip.h = r.left + 30;
    tip.v = (r.top + r.bottom) / 2;
    return WNDsendMessage(t->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip));
  };
  FLDtoolTip tip;
  const int32_t till = lineof(d, "till");
  ASSERT_EQ(ask(till, tip), 1u);
  EXPECT_EQ(tip.filled, 1);
  EXPECT_EQ(std::string(tip.text.view()), "takes the money");
  EXPECT_EQ(tip.rect.top, t->linerect(till).top);
  FLDtoolTip none;
  EXPECT_EQ(ask(lineof(d, "shop objects"), none), 0u);
  EXPECT_EQ(none.filled, 0);
}

// The window's commands: its place kept in the configuration (the next
// window opens there), and the tree built again with its line kept.
TEST_F(SelectObjWindow, ItsPlaceIsKeptAndItsTreeRebuilt) {
  tqfSelectObj* d = tqfSelectObj::doSelectObjectDlg(shop.get(), target.get(), "till", 40, 50, nullptr, 0, 0);
  ASSERT_NE(d, nullptr);
  qrect at;
  d->getwnd()->getwrect(at);
  EXPECT_EQ(at.left, 40);
  EXPECT_EQ(at.top, 50);
  constexpr int32_t kMenuCommand = 1031, kKeepPlace = 1012, kRebuild = 1013;
  EXPECT_EQ(d->WndProc(kMenuCommand, kRebuild, 0), 1);
  ASSERT_NE(d->model().current(), nullptr);
  EXPECT_EQ(d->model().current()->text, "till");
  EXPECT_EQ(d->tree()->nodeat(d->tree()->current()), d->model().current());
  EXPECT_EQ(d->WndProc(kMenuCommand, kKeepPlace, 0), 1);
  qrect kept;
  CFGgetConfigRect(cfgSelectObject, kept);
  EXPECT_EQ(kept.left, at.left);
  EXPECT_EQ(kept.bottom, at.bottom);
  d->getwnd()->wclose(0, 1);
  tqwnd::checkwclosed();
  d = tqfSelectObj::doSelectObjectDlg(shop.get(), target.get(), "till", -1, -1, nullptr, 0, 0);
  ASSERT_NE(d, nullptr);
  qrect reopened;
  d->getwnd()->getwrect(reopened);
  EXPECT_EQ(reopened.left, at.left);
  EXPECT_EQ(reopened.top, at.top);
  CFGsetConfigRect(cfgSelectObject, qrect{0, 0, -1, -1});
  CFGsave();
}

// A context click on the tree shows the development windows' menu with
// the line that builds the tree again; the line picked (keys waiting in
// the queue pick it) runs on the dialog.
TEST_F(SelectObjWindow, TheContextMenuRebuildsTheTreeOrKeepsThePlace) {
  tqfSelectObj* d = tqfSelectObj::doSelectObjectDlg(shop.get(), target.get(), "till", 40, 50, nullptr, 0, 0);
  ASSERT_NE(d, nullptr);
  add(shop.get(), "added");
  ASSERT_EQ(lineof(d, "added"), 0);
  const auto contextclick = [d](std::initializer_list<SDL_Keycode> keys) {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    for (SDL_Keycode k : keys) {
      SDL_Event e{};
      e.type = SDL_KEYDOWN;
      e.key.keysym.sym = k;
      SDL_PushEvent(&e);
    }
    clickat(d, qpoint{10, 30}, 1, SDL_BUTTON_RIGHT);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  };
  contextclick({SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
  EXPECT_NE(lineof(d, "added"), 0) << "the second line built the tree again";
  ASSERT_NE(d->model().current(), nullptr);
  EXPECT_EQ(d->model().current()->text, "till");
  contextclick({SDLK_ESCAPE});
  qrect kept;
  CFGgetConfigRect(cfgSelectObject, kept);
  EXPECT_GE(kept.top, kept.bottom) << "nothing picked, nothing kept";
  contextclick({SDLK_DOWN, SDLK_RETURN});
  CFGgetConfigRect(cfgSelectObject, kept);
  EXPECT_EQ(kept.left, 40) << "the first line keeps the place";
  CFGsetConfigRect(cfgSelectObject, qrect{0, 0, -1, -1});
  CFGsave();
}

// A right click on the check box opens the menu where the click was: a
// press and release just below and right of that point pick the menu's
// first line, which keeps the place.
TEST_F(SelectObjWindow, TheCheckBoxsMenuOpensWhereItWasClicked) {
  tqfSelectObj* d = tqfSelectObj::doSelectObjectDlg(shop.get(), target.get(), "till", 40, 50, nullptr, 0, 0);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(d->prefix()->isVisible(0));
  qrect box;
  d->prefix()->getHwndRect(&box);
  const qpoint clicked{box.top + 4, box.left + 6};
  constexpr int32_t kIntoFirstLine = 6;
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  SDL_Event e{};
  e.button.windowID = d->getwnd()->window()->id();
  e.button.clicks = 1;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = clicked.h + kIntoFirstLine;
  e.button.y = clicked.v + kIntoFirstLine;
  // The menu's own loop takes these.
  for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    e.type = type;
    SDL_PushEvent(&e);
  }
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = clicked.h;
  e.button.y = clicked.v;
  for (uint32_t type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    e.type = type;
    wndevents::dispatch(e);
  }
  SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  qrect kept;
  CFGgetConfigRect(cfgSelectObject, kept);
  EXPECT_EQ(kept.left, 40) << "the press landed on the menu's first line";
  CFGsetConfigRect(cfgSelectObject, qrect{0, 0, -1, -1});
  CFGsave();
}

// A component library's own names: a window of its own, no check box,
// closed once the choice is made.
TEST_F(SelectObjWindow, ComponentModeClosesItsWindowAfterTheChoice) {
  tqfSelectObj* d = tqfSelectObj::doSelectObjectDlg(shop.get(), target.get(), "SampleObjects", 0, 0, nullptr, 1, 0);
  ASSERT_NE(d, nullptr);
  EXPECT_NE(d, tqfSelectObj::smSelectObj);
  EXPECT_FALSE(d->prefix()->isVisible(0));
  ASSERT_EQ(d->tree()->lines().size(), 1u);
  doubleclick(d, lineof(d, "External objects"));
  const int32_t samples = lineof(d, "Samples");
  ASSERT_NE(samples, 0);
  // The group's mark opens it.
  const qrect mark = d->tree()->markrect(samples);
  ASSERT_LE(mark.left, mark.right);
  clickat(d, qpoint{(mark.top + mark.bottom) / 2, (mark.left + mark.right) / 2});
  EXPECT_TRUE(target->got.empty());
  const int32_t counter = lineof(d, "Counter");
  ASSERT_NE(counter, 0);
  doubleclick(d, counter);
  EXPECT_EQ(target->got, std::vector<std::string>{"Samples\\Counter"});
  tqwnd::checkwclosed();
  EXPECT_FALSE(tqfld::isValid(d)) << "the window closed, the dialog with it";
}

// A library going while windows show its nodes: each shows its tree again.
TEST_F(SelectObjWindow, WindowsShowTheirTreesAgainWhenALibraryGoes) {
  tqfSelectObj* reused =
      tqfSelectObj::doSelectObjectDlg(shop.get(), target.get(), ".SampleObjects.Samples\\Counter", 0, 0, nullptr, 0, 0);
  tqfSelectObj* own = tqfSelectObj::doSelectObjectDlg(shop.get(), target.get(), "SampleObjects", 0, 0, nullptr, 1, 0);
  ASSERT_NE(lineof(reused, "Counter"), 0);
  ASSERT_TRUE(gEXTCompManager->removeItem(gEXTCompManager->find("SampleObjects", 1, 0, 0)));
  EXPECT_EQ(lineof(reused, "Counter"), 0);
  EXPECT_EQ(lineof(reused, "External objects"), 0);
  EXPECT_EQ(reused->tree()->current(), 0);
  EXPECT_EQ(own->tree()->lines(), std::vector<std::string>{"  there are no objects to choose from"});
  own->getwnd()->wclose(0, 1);
  tqwnd::checkwclosed();
}

}  // namespace
