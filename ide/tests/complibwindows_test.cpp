// The component library windows: a library's window (its tree of
// libraries, the components and state of the one chosen, the load kinds
// pending until OK, a read-only table, installing from a chosen bundle),
// the bundle window's lines, and the component information window's
// components, services, elements and descriptions.

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <memory>
#include <stdlib.h>
#include <string>
#include <vector>

#include "engine/method/gnum.h"
#include "app/sysvals.h"
#include "core/iface/locptype.h"
#include "core/util/config.h"
#include "core/value/fldval.h"
#include "fields/fldhelps.h"
#include "fields/tqfhlist.h"
#include "fields/tqficonarray.h"
#include "platform/textdraw.h"
#include "ide/complibwindows.h"
#include "ide/tests/editorfx.h"
#include "ide/tests/menufakefx.h"
#include "platform/navigate.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "plugins/compmanager.h"
#include "plugins/extliblist.h"
#include "plugins/tests/componentfolder.h"

namespace {

namespace fs = std::filesystem;

// What a scripted file dialog chooses, and whether it was asked.
std::string gChosen;
bool gAsked = false;
bool answerNav(const navshown&, std::vector<std::string>& chosen) {
  gAsked = true;
  if (gChosen.empty()) return false;
  chosen.push_back(gChosen);
  return true;
}

class CompLibWindows : public editortest::designfx {
 protected:
  void SetUp() override {
    designfx::SetUp();
    components = std::make_unique<plugintest::componentfolder>(
        std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "samplegauge.comp"}});
    gChosen.clear();
    gAsked = false;
    setnavanswer(answerNav);
  }
  void TearDown() override {
    setnavanswer(nullptr);
    delete tqfModExtComps::of(host.get());
    delete tqfLoadExtCompDlg::find();
    delete tqfExtCompsInfo::find();
    components.reset();
    designfx::TearDown();
  }
  static EXTCompItem* item(const char* name) { return gEXTCompManager->find(name, 1, 0, 0); }
  static void click(tqwfld* w, expformfields* form, int32_t number) {
    tqfld* f = w->findChild(number, 0, tqfld::kAnyLevel);
    ASSERT_NE(f, nullptr) << number;
    form->fieldevent(f, expformfields::kClick, 0);
  }
  static std::vector<std::string> texts(const nodeItem* node) {
    std::vector<std::string> out;
    for (const nodeItem* c : node->children) out.push_back(c->text);
    return out;
  }
  std::unique_ptr<plugintest::componentfolder> components;
};

TEST_F(CompLibWindows, TheWindowShowsTheChosenLibrarysComponentsAndState) {
  // The command opens it for its library.
  ASSERT_EQ(tqcGnum(kGnumExternalComponents, host.get()).run(), 0);
  tqfModExtComps* w = tqfModExtComps::of(host.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->getwnd()->gettitle(), "component libraries of host.lbs");
  // Asked again, the same window comes forward.
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  EXPECT_EQ(tqfModExtComps::of(host.get()), w);
  const std::vector<nodeItem*>& roots = w->tree()->tops();
  ASSERT_EQ(roots.size(), 1u);
  EXPECT_EQ(roots[0]->text, "Components");
  EXPECT_EQ(texts(roots[0]), (std::vector<std::string>{"SampleGauge"}));
  // Nothing chosen: no kind, no lines.
  EXPECT_EQ(w->selected(), nullptr);
  EXPECT_EQ(w->shownKind(), kLoadNone);
  EXPECT_TRUE(w->nameLine().empty());
  item("SampleGauge")->makeUsable();
  ASSERT_TRUE(w->select(item("SampleGauge")));
  EXPECT_EQ(w->nameLine(), "SampleGauge (1.0)");
  EXPECT_EQ(w->stateLine(), "usable");
  EXPECT_NE(w->pathLine().find("samplegauge.comp"), std::string::npos) << w->pathLine();
  EXPECT_EQ(w->shownKind(), kLoadNot);
  auto* ctrl = dynamic_cast<tqfHList*>(w->findChild(tqfModExtComps::kCtrlList, 0, tqfld::kAnyLevel));
  ASSERT_NE(ctrl, nullptr);
  ASSERT_EQ(ctrl->columnCount(), 2);
  ASSERT_EQ(ctrl->lineCnt(), 2);
  EXPECT_EQ(ctrl->celltext(1, 1), "Gauge");
  EXPECT_EQ(ctrl->celltext(2, 1), "SealedGauge");
  wndevents::updateWindows();
  ASSERT_NE(w->getwnd()->window(), nullptr);
  // The path's line names the test's own temporary folder: covered.
  cairo_surface_t* picture = w->getwnd()->window()->backbuffer();
  cairo_t* cr = cairo_create(picture);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 218, 27, 340, 19);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_flush(picture);
  EXPECT_TRUE(golden::matches(picture, "complib_window", golden::tolerance{8, 60}));
}

// A kind chosen by its radio button or the tree's menu is pending: OK
// writes it into the library's table, Cancel forgets it.
TEST_F(CompLibWindows, AKindChosenIsStoredByOKAndForgottenByCancel) {
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  tqfModExtComps* w = tqfModExtComps::of(host.get());
  ASSERT_TRUE(w->select(item("SampleGauge")));
  click(w, w, tqfModExtComps::kWithLibrary);
  EXPECT_EQ(w->shownKind(), kLoadWithLib);
  click(w, w, tqfModExtComps::kCancel);
  tqwnd::checkwclosed();
  ASSERT_EQ(tqfModExtComps::of(host.get()), nullptr);
  EXPECT_EQ(EXTliblist::of(host.get())->findLib("SampleGauge"), nullptr) << "cancelled";
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  w = tqfModExtComps::of(host.get());
  ASSERT_TRUE(w->select(item("SampleGauge")));
  EXPECT_EQ(w->shownKind(), kLoadNot);
  w->runmenu(tqfModExtComps::kMenuWithLibrary);
  EXPECT_EQ(w->shownKind(), kLoadWithLib);
  click(w, w, tqfModExtComps::kOK);
  tqwnd::checkwclosed();
  EXPECT_EQ(tqfModExtComps::of(host.get()), nullptr);
  EXPECT_NE(EXTliblist::of(host.get())->findLib("SampleGauge"), nullptr);
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  w = tqfModExtComps::of(host.get());
  ASSERT_TRUE(w->select(item("SampleGauge")));
  EXPECT_EQ(w->shownKind(), kLoadWithLib) << "read back from the table";
}

// The development environment's library call opens it for its library
// (and answers false), as the users window's call does.
TEST_F(CompLibWindows, TheLibraryCallOpensTheWindow) {
  host->setidelibrary(1);
  EXPECT_EQ(run("set n to $root.$modes.$idecall(kIdeBrowser,43,$clib)").n, 0);
  EXPECT_NE(tqfModExtComps::of(host.get()), nullptr);
}

// The tree's menu: a context click makes the line under it current and
// shows the library's menu with its load kind checked; a line picked
// runs. A group's line shows the other menu.
using idetest::menufake;

TEST_F(CompLibWindows, TheTreesMenuActsOnTheLineClicked) {
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  tqfModExtComps* w = tqfModExtComps::of(host.get());
  tqfXCompTree* tree = w->tree();
  menufake menus;
  fldmenuservice* before = setfldmenuservice(&menus);
  const auto at = [&](int32_t line) {
    FLDcontextMenuRequest r;
    r.field = tree;
    r.point = qpoint{static_cast<int16_t>((line - 1) * tree->lineheight() + tree->lineheight() / 2), 30};
    return r;
  };
  FLDcontextMenuRequest library = at(2);
  menus.pick = tqfModExtComps::kMenuAtStartup;
  EXPECT_EQ(tree->contextMenuRequest(library), kCtxFilled);
  EXPECT_EQ(w->selected(), item("SampleGauge"));
  EXPECT_EQ(menus.title, 14820);
  std::vector<int32_t> ids, checked;
  for (const fldmenuservice::menuline& l : menus.lines) {
    ids.push_back(l.id);
    if (l.checked) checked.push_back(l.id);
  }
  EXPECT_EQ(ids, (std::vector<int32_t>{1000, 1001, 1002, 1003, 1004}));
  EXPECT_EQ(checked, (std::vector<int32_t>{tqfModExtComps::kMenuNotLoaded}));
  EXPECT_EQ(menus.lines[3].text, "Loaded with host.lbs");
  EXPECT_EQ(w->shownKind(), kLoadAtStartup) << "the line picked ran";
  FLDcontextMenuRequest group = at(1);
  menus.pick = 0;
  EXPECT_EQ(tree->contextMenuRequest(group), kCtxFilled);
  EXPECT_EQ(menus.title, 14830);
  EXPECT_EQ(w->selected(), nullptr);
  setfldmenuservice(before);
}

// OK keeps the window's place and its columns' widths; the next window
// opens there with them.
TEST_F(CompLibWindows, TheWindowOpensWhereItWasLeft) {
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  tqfModExtComps* w = tqfModExtComps::of(host.get());
  qrect r;
  w->getwnd()->getwrect(r);
  // Moved off the centre it opened at.
  r = qrect{r.top + 37, r.left - 41, r.bottom + 37, r.right - 41};
  w->getwnd()->setwrect(r, 1);
  w->getwnd()->getwrect(r);
  auto* list = dynamic_cast<tqfHList*>(w->findChild(tqfModExtComps::kCtrlList, 0, tqfld::kAnyLevel));
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->setwidthstext("130,70"));
  click(w, w, tqfModExtComps::kOK);
  tqwnd::checkwclosed();
  qrect kept;
  CFGgetConfigRect(cfgExtComponentsWindow, kept);
  EXPECT_EQ(kept.top, r.top);
  EXPECT_EQ(kept.left, r.left);
  EXPECT_EQ(kept.bottom, r.bottom);
  EXPECT_EQ(kept.right, r.right);
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  qrect again;
  tqfModExtComps::of(host.get())->getwnd()->getwrect(again);
  EXPECT_EQ(again.top, r.top);
  EXPECT_EQ(again.left, r.left);
  // And its columns as wide as they were left.
  list = dynamic_cast<tqfHList*>(tqfModExtComps::of(host.get())->findChild(tqfModExtComps::kCtrlList, 0, tqfld::kAnyLevel));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->widthstext(), "130,70");
}

// A read-only table class: the title says so, and nothing can be
// installed, removed or changed, by button or menu.
TEST_F(CompLibWindows, AReadOnlyWindowChangesNothing) {
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  tqfModExtComps* w = tqfModExtComps::of(host.get());
  const std::string title = w->getwnd()->gettitle();
  ASSERT_TRUE(w->select(item("SampleGauge")));
  w->WndProc(static_cast<int32_t>(tqfld::kMsgDesign), 41, 1);
  EXPECT_TRUE(w->readOnly());
  EXPECT_NE(w->getwnd()->gettitle(), title);
  for (int32_t n : {tqfModExtComps::kInstall, tqfModExtComps::kUninstall, tqfModExtComps::kNotLoaded,
                    tqfModExtComps::kWithLibrary, tqfModExtComps::kAtStartup})
    EXPECT_FALSE(w->findChild(n, 0, tqfld::kAnyLevel)->isActive()) << n;
  for (const expformfields::menuline& line : w->locmenu()) EXPECT_FALSE(line.enabled) << line.item;
  w->runmenu(tqfModExtComps::kMenuWithLibrary);
  click(w, w, tqfModExtComps::kWithLibrary);
  click(w, w, tqfModExtComps::kUninstall);
  EXPECT_EQ(w->content().pending().names().size(), 0u);
  EXPECT_NE(item("SampleGauge"), nullptr);
  // And back.
  w->WndProc(static_cast<int32_t>(tqfld::kMsgDesign), 41, 0);
  EXPECT_EQ(w->getwnd()->gettitle(), title);
  EXPECT_TRUE(w->findChild(tqfModExtComps::kWithLibrary, 0, tqfld::kAnyLevel)->isActive());
}

// Without bundles of several libraries, Install asks for a bundle: one
// outside the component folders is refused with its message; one inside
// joins the tree, chosen; Uninstall asks and takes it off again.
TEST_F(CompLibWindows, InstallingTakesABundleOfTheComponentFoldersOnly) {
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  tqfModExtComps* w = tqfModExtComps::of(host.get());
  const fs::path outside = components->prog.dir / "elsewhere" / "sampleobjects.comp";
  fs::create_directories(outside.parent_path());
  fs::copy(fs::path(ZEMRA_SAMPLE_COMPONENTS) / "sampleobjects.comp", outside, fs::copy_options::recursive);
  gChosen = outside.string();
  click(w, w, tqfModExtComps::kInstall);
  EXPECT_TRUE(gAsked);
  EXPECT_EQ(svc.shown, (std::vector<int32_t>{18430}));
  EXPECT_EQ(item("SampleObjects"), nullptr);
  const fs::path inside = components->prog.dir / "components" / "sampleobjects.comp";
  fs::copy(outside, inside, fs::copy_options::recursive);
  gChosen = inside.string();
  click(w, w, tqfModExtComps::kInstall);
  ASSERT_NE(item("SampleObjects"), nullptr);
  EXPECT_EQ(w->selected(), item("SampleObjects"));
  EXPECT_EQ(texts(w->tree()->tops()[0]), (std::vector<std::string>{"SampleGauge", "SampleObjects"}));
  click(w, w, tqfModExtComps::kUninstall);
  EXPECT_EQ(svc.asked, (std::vector<int32_t>{24992}));
  EXPECT_EQ(item("SampleObjects"), nullptr);
  EXPECT_EQ(texts(w->tree()->tops()[0]), (std::vector<std::string>{"SampleGauge"}));
}

// A bundle of several libraries asked which to add or remove: one that
// answers none says so, and the tree stays as it was.
TEST_F(CompLibWindows, ABundleThatOffersNoLibrarySaysSo) {
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  tqfModExtComps* w = tqfModExtComps::of(host.get());
  EXTCompItem* bundle = item("SampleGauge");
  ASSERT_NE(bundle, nullptr);
  const uint16_t flags = bundle->flags();
  bundle->setflags(static_cast<uint16_t>(flags | kCompBundleOfLibs));
  EXPECT_FALSE(w->loadExtComp("SampleGauge"));
  EXPECT_EQ(svc.shown, (std::vector<int32_t>{24997}));
  EXPECT_FALSE(gAsked) << "a named bundle is asked, not the user";
  bundle->setflags(flags);
}

// The tree's menu checks the kind shown, a pending one first; a start-up
// library shows no check and its kinds cannot be chosen.
TEST_F(CompLibWindows, TheMenusChecksFollowTheKindShown) {
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  tqfModExtComps* w = tqfModExtComps::of(host.get());
  ASSERT_TRUE(w->select(item("SampleGauge")));
  menufake menus;
  fldmenuservice* before = setfldmenuservice(&menus);
  const auto shown = [&] {
    menus.pick = 0;
    menus.lines.clear();
    EXPECT_TRUE(w->showLocMenu(qpoint{4, 4}));
    std::vector<int32_t> checked, enabled;
    for (const fldmenuservice::menuline& l : menus.lines) {
      if (l.checked) checked.push_back(l.id);
      if (l.enabled && l.id >= tqfModExtComps::kMenuNotLoaded) enabled.push_back(l.id);
    }
    return std::make_pair(checked, enabled);
  };
  const std::vector<int32_t> kinds{tqfModExtComps::kMenuNotLoaded, tqfModExtComps::kMenuWithLibrary,
                                   tqfModExtComps::kMenuAtStartup};
  EXPECT_EQ(shown(), std::make_pair(std::vector<int32_t>{tqfModExtComps::kMenuNotLoaded}, kinds));
  w->setLoadType(kLoadWithLib);
  EXPECT_EQ(shown().first, (std::vector<int32_t>{tqfModExtComps::kMenuWithLibrary})) << "the pending kind";
  EXTCompItem* lib = item("SampleGauge");
  const uint16_t flags = lib->flags();
  lib->setflags(static_cast<uint16_t>(flags | kCompStartup));
  w->loadCtrlList();
  EXPECT_EQ(shown(), std::make_pair(std::vector<int32_t>{}, std::vector<int32_t>{}));
  lib->setflags(flags);
  setfldmenuservice(before);
}

// OK stores the kinds with the working message open, each library made
// usable named in it, and closes it again; one the user already sees is
// left open.
TEST_F(CompLibWindows, StoringShowsItsProgressInTheWorkingMessage) {
  struct worksvc : editortest::designsvc {
    void workwind(tqfld*, uchar, uchar, int32_t, strxxx* text, int32_t, uchar, strxxx*) override {
      seen.push_back("open " + std::string(text ? text->view() : ""));
      open = true;
    }
    bool isworkwind() override { return open; }
    void workmess(const strxxx& text, const strxxx*) override { seen.push_back("text " + std::string(text.view())); }
    void workclose() override {
      seen.push_back("close");
      open = false;
    }
    std::vector<std::string> seen;
    bool open = false;
  } work;
  appservice* before = setappservice(&work);
  for (const bool alreadyShown : {false, true}) {
    SCOPED_TRACE(alreadyShown);
    ASSERT_EQ(doChangeExtComps(host.get()), 0);
    tqfModExtComps* w = tqfModExtComps::of(host.get());
    ASSERT_TRUE(w->select(item("SampleGauge")));
    w->setLoadType(alreadyShown ? kLoadNot : kLoadWithLib);
    work.seen.clear();
    work.open = alreadyShown;
    w->storeCompLibs();
    if (alreadyShown) EXPECT_EQ(work.seen, std::vector<std::string>{});
    else
      EXPECT_EQ(work.seen, (std::vector<std::string>{"open storing the component libraries",
                                                     "text loading the component library SampleGauge", "close"}));
    EXPECT_EQ(work.open, alreadyShown);
    delete w;
  }
  setappservice(before);
}

// The bundle window lists the bundles and, last, the line that asks for a
// bundle file; choosing that line asks and closes the window.
TEST_F(CompLibWindows, TheBundleWindowsLastLineAsksForAFile) {
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  tqfModExtComps* w = tqfModExtComps::of(host.get());
  auto* d = new tqfLoadExtCompDlg({"Bundle"}, w, host.get());
  ASSERT_NE(d->list(), nullptr);
  EXPECT_EQ(d->list()->lines(), (std::vector<std::string>{"Bundle", "A bundle file..."}));
  d->list()->setcurrent(2);
  d->fieldevent(d->list(), expformfields::kDoubleClick, 2);
  EXPECT_TRUE(gAsked);
  tqwnd::checkwclosed();
  EXPECT_EQ(tqfLoadExtCompDlg::find(), nullptr);
}

// The information window lists the usable libraries' components; a
// component shows the services it declares, a service its elements, an
// element its description.
TEST_F(CompLibWindows, TheInformationWindowDescribesEachElement) {
  item("SampleGauge")->makeUsable();
  // The system value 4019 opens it.
  fldval none;
  locptype loc;
  loc.app = host.get();
  EXPECT_TRUE(rtevalsys(loc, 4019, none));
  tqfExtCompsInfo* w = tqfExtCompsInfo::find();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(doExtCompsInformation(host.get()), 0);
  EXPECT_EQ(tqfExtCompsInfo::find(), w);
  EXPECT_EQ(w->componentnames(), (std::vector<std::string>{"Gauge", "SealedGauge"}));
  // An icon array of small icons, each entry as wide as fourteen W's.
  tqfIconArray* comps = w->componentarray();
  ASSERT_NE(comps, nullptr);
  EXPECT_EQ(comps->lineCount(), 2);
  EXPECT_EQ(w->currentComponent(), 0) << "none chosen yet";
  EXPECT_TRUE(comps->viewflags() & tqfIconArray::kSmallIcons);
  const GDItextSpecStruct spec = comps->textspec();
  const std::string sample(14, 'W');
  const int32_t wide = GDItextWidth(reinterpret_cast<const uchar*>(sample.data()), 14, &spec);
  EXPECT_GE(comps->cellwidth(), wide);
  EXPECT_LT(comps->cellwidth(), wide + 48);
  w->choose(tqfExtCompsInfo::kComponents, 1);
  EXPECT_EQ(w->listfield(tqfExtCompsInfo::kServices)->lines(),
            (std::vector<std::string>{"Properties", "Events", "Methods", "Constants"}));
  w->choose(tqfExtCompsInfo::kServices, 3);
  const std::vector<std::string>& methods = w->listfield(tqfExtCompsInfo::kElements)->lines();
  ASSERT_FALSE(methods.empty());
  EXPECT_EQ(methods[0], "bump");
  EXPECT_TRUE(w->description().empty()) << "no element chosen yet";
  w->choose(tqfExtCompsInfo::kElements, 1);
  const std::string integer = tqfExtCompsInfo::getDataString(kExtTypeInteger);
  EXPECT_EQ(w->description(),
            integer + " bump([" + integer + " pAmount])\n\"Adds 1, or the amount given, and returns the new value\"");
  EXPECT_FALSE(w->helpShown());
  wndevents::updateWindows();
  ASSERT_NE(w->getwnd()->window(), nullptr);
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "complib_info", golden::tolerance{8, 60}));
  // Another component clicked keeps the service chosen where it has it.
  qrect entry, icon, label;
  comps->getEntryRectangles(1, 0, entry, icon, label);
  // On its name (beside the name is the array's white space).
  qpoint at{static_cast<int16_t>((label.top + label.bottom) / 2), static_cast<int16_t>(label.left + 4)};
  qkey nokey = makekey(static_cast<uchar>(0), 0, 0, 0);
  comps->mouse(comps->hwnd(), kWMlButtonDown, &nokey, &at, 1);
  comps->mouse(comps->hwnd(), kWMlButtonUp, &nokey, &at, 1);
  EXPECT_EQ(w->currentComponent(), 2);
  EXPECT_EQ(w->listfield(tqfExtCompsInfo::kServices)->current(), 3);
  w->choose(tqfExtCompsInfo::kServices, 4);
  const std::vector<std::string>& constants = w->listfield(tqfExtCompsInfo::kElements)->lines();
  EXPECT_EQ(constants, (std::vector<std::string>{"Bar", "Dial"}));
  // Another window in front closes it.
  ASSERT_TRUE(tqfld::setGroupField(w));
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  ASSERT_TRUE(tqfld::setGroupField(tqfModExtComps::of(host.get())));
  tqwnd::checkwclosed();
  EXPECT_EQ(tqfExtCompsInfo::find(), nullptr);
}

}  // namespace

// A bundle of several libraries heads the tree with its own icon: the
// bitmap it answered for its handler icon, drawn where a group's icon is.
#include "ide/tests/halvesicon.h"

TEST_F(CompLibWindows, ABundlesRootShowsTheBundlesOwnIcon) {
  components.reset();
  // The built bundle with a picture for its icon, in a folder of its own.
  std::string from = (fs::temp_directory_path() / "iconbundle.XXXXXX").string();
  ASSERT_NE(mkdtemp(from.data()), nullptr);
  // Gone however the test ends.
  const std::unique_ptr<const std::string, void (*)(const std::string*)> cleanup(
      &from, [](const std::string* folder) { fs::remove_all(*folder); });
  const fs::path made = fs::path(from) / "iconbundle.comp";
  fs::copy(fs::path(ZEMRA_TEST_COMPONENTS) / "iconbundle.comp", made, fs::copy_options::recursive);
  ASSERT_TRUE(idetest::writehalvesicon(made));
  components = std::make_unique<plugintest::componentfolder>(std::vector<std::pair<const char*, const char*>>{
      {from.c_str(), "iconbundle.comp"}, {ZEMRA_SAMPLE_COMPONENTS, "samplegauge.comp"}});
  EXTCompItem* bundle = item("IconBundle");
  ASSERT_NE(bundle, nullptr);
  ASSERT_NE(bundle->flags() & kCompBundleOfLibs, 0);
  ASSERT_NE(bundle->getHandlerIcon(), nullptr);
  ASSERT_EQ(doChangeExtComps(host.get()), 0);
  tqfModExtComps* w = tqfModExtComps::of(host.get());
  const std::vector<nodeItem*>& roots = w->tree()->tops();
  ASSERT_EQ(roots.size(), 2u);
  EXPECT_EQ(roots[0]->text, "IconBundle");
  EXPECT_EQ(roots[0]->bitmap, bundle->getHandlerIcon());
  EXPECT_EQ(roots[1]->text, "Components");
  EXPECT_EQ(roots[1]->bitmap, nullptr) << "a group keeps its icon";
  wndevents::updateWindows();
  // The tree alone: the path line names the test's temporary folder.
  cairo_surface_t* whole = w->getwnd()->window()->backbuffer();
  cairo_surface_t* part = cairo_image_surface_create(cairo_image_surface_get_format(whole), 214, 120);
  cairo_t* cr = cairo_create(part);
  cairo_set_source_surface(cr, whole, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(part);
  EXPECT_TRUE(golden::matches(part, "complib_bundle_icon", golden::tolerance{8, 40}));
  cairo_surface_destroy(part);
}
