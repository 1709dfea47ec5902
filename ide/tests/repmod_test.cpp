// The report class editor: a report class opens on its paper with its
// sections and objects, a drag with the creation tool makes an object in
// the class, and the class is stored when the editor closes.

#include <SDL2/SDL.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

#include "core/util/keys.h"
#include "engine/notation/attcodes.h"
#include "engine/stacks.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfextcompkinds.h"
#include "fields/tqfrepfields.h"
#include "core/data/finfotype.h"
#include "ide/catalog.h"
#include "ide/repdesign.h"
#include "ide/repfld.h"
#include "ide/repmod.h"
#include "ide/tests/repdesignfx.h"
#include "ide/compstore.h"
#include "ide/designctx.h"
#include "ide/repfieldlist.h"
#include "ide/repmarker.h"
#include "ide/repsections.h"
#include "ide/repsortdialog.h"
#include "ide/tqcfmtref.h"
#include "ide/tqfmmenumod.h"
#include "library/memberlist.h"
#include "ide/tests/editorfx.h"
#include "ide/tests/textprint.h"
#include "platform/pixmap.h"
#include "platform/storedpict.h"
#include "windows/wrprops.h"
#include "platform/hwnd.h"
#include "platform/gdi.h"
#include "platform/gdicolor.h"
#include "platform/tqwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/wndtheme.h"
#include "platform/textdraw.h"
#include "platform/wndevents.h"
#include "fields/flddrag.h"
#include "core/util/config.h"
#include "core/data/crbtype.h"
#include "library/appfmt.h"
#include "library/tests/fileclass.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "windows/wrrecords.h"
#include "menus/qmenu.h"
#include "print/pricurdest.h"
#include "plugins/tests/componentfolder.h"
#include "plugins/compattrib.h"
#include "plugins/compmanager.h"
#include "plugins/compprops.h"
#include "windows/wrcomp.h"
#include "print/prioutput.h"
#include <cstdio>

namespace {

// A pixel of a window's back buffer as 0x00RRGGBB.
uint32_t pixelof(cairo_surface_t* s, const qpoint& p) {
  cairo_surface_flush(s);
  const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                      p.v * cairo_image_surface_get_stride(s));
  return row[p.h] & 0xFFFFFF;
}

class ReportClassEditor : public editortest::designfx {
 protected:
  // The field list's lines once the method stack has run what the
  // editors posted to it (the list reloads from there).
  template <class L>
  static const std::vector<tqfReportFieldList::line>& linesnow(const L& list) {
    for (int k = 0; k < 20 && eventpass(); ++k) {
    }
    return list->lines();
  }
  void SetUp() override {
    designfx::SetUp();
    rep = newclass("Invoice", kFmtReport);
    run("Do $clib.$classes.Invoice.$objs.$add(kEntry,2,0.5,0.25,1)");
    run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kRecordSection,4,0,0,0)");
    run("Do $clib.$classes.Invoice.$objs.$add(kEntry,6,0.5,0.25,1)");
  }
  void TearDown() override {
    delete tqfRepMod::find(fmtref{host.get(), rep});
    designfx::TearDown();
  }
  // The editor of the class opened, with its designer.
  tqfRepMod* open() {
    const fmtref cls{host.get(), rep};
    if (tqcFmtref(kEditReport, cls).run() != 0) return nullptr;
    tqfRepMod* editor = tqfRepMod::find(cls);
    return editor != nullptr && editor->designer() != nullptr ? editor : nullptr;
  }
  // The editor of the class opened with its report field list, which the
  // caller owns (null when either cannot be had).
  std::unique_ptr<tqfReportFieldList> openlist(tqfRepMod*& editor) {
    editor = open();
    if (editor == nullptr || !editor->doLocMenu(tqfRepMod::kCmdFieldList)) return nullptr;
    return std::unique_ptr<tqfReportFieldList>(tqfReportFieldList::smReportFieldList);
  }
  // The editor's window as drawn matches the golden picture of that name.
  static void shownas(tqfRepMod* editor, const char* picture) {
    wndevents::updateWindows();
    OSwindow* os = editor->getwnd()->window();
    ASSERT_NE(os, nullptr);
    EXPECT_TRUE(golden::matches(os->backbuffer(), picture, golden::tolerance{8, 60}));
  }
  // The editor of a second report class, Letters (its record section
  // holding one entry), opened; null when it cannot be had.
  tqfRepMod* openletters() {
    const int32_t other = newclass("Letters", kFmtReport);
    run("Do $clib.$classes.Letters.$objs.$add(kSectionMarker,kRecordSection,2,0,0,0)");
    run("Do $clib.$classes.Letters.$objs.$add(kEntry,3,1,0.25,2)");
    const fmtref from{host.get(), other};
    if (tqcFmtref(kEditReport, from).run() != 0) return nullptr;
    tqfRepMod* source = tqfRepMod::find(from);
    return source != nullptr && source->designer() != nullptr ? source : nullptr;
  }
  // The index of the last object that is not a section (-1: none), and of
  // the record section's marker.
  static int32_t lastobject(const tqfRepModClient* d) {
    int32_t found = -1;
    for (size_t i = 0; i < d->objects().size(); i++)
      if (!d->objects()[i].section) found = static_cast<int32_t>(i);
    return found;
  }
  static int32_t recordsection(const tqfRepModClient* d) {
    int32_t found = -1;
    for (size_t i = 0; i < d->objects().size(); i++)
      if (d->objects()[i].section && d->objects()[i].marker.sectionType() == REPfmtObjInfo::kRecord)
        found = static_cast<int32_t>(i);
    return found;
  }
  // The catalog showing the fields of the file class Shop, made with the
  // fields given in a library of its own (which the catalog lists); null
  // when it cannot be had.
  tqfCatalog* catalogofshop(std::initializer_list<libtest::filefield> fields) {
    auto shoplib = make("shop.lbs");
    if (libtest::addfileclass(shoplib.get(), "Shop", fields) == 0) return nullptr;
    shoplib->close();
    run("make r refer to $root.$libs.$add('" + path("shop.lbs") + "',0,'','',code)");
    if (doFieldnames() != 0 || tqfCatalog::find() == nullptr) return nullptr;
    tqfCatalog* catalog = tqfCatalog::find();
    catalog->setGroupTab(tqfCatalog::kTabVariables);
    const auto& groups = catalog->groups();
    const auto shop = std::find_if(groups.begin(), groups.end(),
                                   [](const tqfCatalog::group& g) { return g.classname == "Shop"; });
    if (shop == groups.end()) return nullptr;
    catalog->setgroup(static_cast<int32_t>(shop - groups.begin()) + 1);
    return catalog;
  }
  int32_t rep = 0;
};

// A data name dragged over the paper drops into a section's body as a new
// entry object showing that data name, selected; it may not drop on a
// section's bar or above the margins, nor without a name.
TEST_F(ReportClassEditor, ADataNameDroppedOnThePaperMakesItsEntry) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  const auto screenat = [&](int32_t v, int32_t h) {
    qpoint p{static_cast<int16_t>(v), static_cast<int16_t>(h)};
    WNDmapWindowPoint(d->hwnd(), kHWNDscreen, &p);
    return p;
  };
  FLDdragDrop drag;
  drag.getDragValue(1).setchar(str255("#S1", kCsetNative), 0);
  const auto maydrop = [&](const qpoint& at) {
    drag.droppoint = at;
    return WNDsendMessage(d->hwnd(), kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag)) != 0;
  };
  // The record section's line 5, between its bar and its entry.
  const qpoint body = screenat(d->linetop(5) + 2, d->marginrect().left + 200);
  EXPECT_FALSE(maydrop(body)) << "not a notation drag";
  drag.state |= FLDdragDrop::kNotation;
  EXPECT_TRUE(maydrop(body));
  int32_t bar = -1;
  for (size_t i = 0; i < d->objects().size(); i++)
    if (d->objects()[i].section) bar = static_cast<int32_t>(i);
  ASSERT_GE(bar, 0);
  const qrect barrect = d->objects()[static_cast<size_t>(bar)].shown();
  EXPECT_FALSE(maydrop(screenat(barrect.top + 1, d->marginrect().left + 200))) << "on the bar";
  EXPECT_FALSE(maydrop(screenat(d->marginrect().top - 2, d->marginrect().left + 200))) << "above the margin";

  const size_t before = d->objects().size();
  drag.current = body;
  WNDsendMessage(d->hwnd(), kMsgDragDrop, kDragMoveFields, reinterpret_cast<unsigned long>(&drag));
  ASSERT_EQ(d->objects().size(), before + 1);
  ASSERT_EQ(d->selected().size(), 1u);
  const tqfRepModClient::object& made = d->objects()[static_cast<size_t>(d->selected()[0])];
  EXPECT_EQ(made.type, 0) << "an entry";
  EXPECT_EQ(run("set s to $clib.$classes.Invoice.$objs." + made.name + ".$fieldname").s, "#S1");
  EXPECT_EQ(d->shownText(made), made.name);

  drag.getDragValue(1).setchar(str255("", kCsetNative), 0);
  EXPECT_FALSE(maydrop(body)) << "no name";
}

// A line of the catalog dragged onto the paper: a file class field of a
// character or boolean type drops as an entry, a picture field as a
// picture, each named by the field with its class; a list field and a
// function name (which make no object on a report) are refused, as are
// places a data name may not drop. The section's frame shows for a drag
// the paper takes.
TEST_F(ReportClassEditor, CatalogFieldsDropAsTheObjectsTheirKindsMake) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  tqfCatalog* catalog =
      catalogofshop({{"town", kCharacter, 30}, {"paid", kBoolean}, {"logo", kPicture}, {"lines", kList}});
  ASSERT_NE(catalog, nullptr);
  ASSERT_EQ(catalog->items(), (std::vector<std::string>{"town", "paid", "logo", "lines"}));
  tqfld* items = catalog->findChild(tqfCatalog::kItems, 0, tqfld::kAnyLevel);
  ASSERT_NE(items, nullptr);

  const auto screenat = [&](int32_t v, int32_t h) {
    qpoint p{static_cast<int16_t>(v), static_cast<int16_t>(h)};
    WNDmapWindowPoint(d->hwnd(), kHWNDscreen, &p);
    return p;
  };
  const qpoint body = screenat(d->linetop(5) + 2, d->marginrect().left + 200);
  const auto send = [&](FLDdragDrop& drag, unsigned long code) {
    return WNDsendMessage(d->hwnd(), kMsgDragDrop, code, reinterpret_cast<unsigned long>(&drag)) != 0;
  };
  const struct {
    int32_t item;
    int16_t kind;
    int32_t type;  // the object made, -1: refused
  } cases[] = {{1, tqfCatalog::kDragEntry, 0},
               {2, tqfCatalog::kDragCheckBox, 0},
               {3, tqfCatalog::kDragPicture, 6},
               {4, tqfCatalog::kDragList, -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(catalog->items()[static_cast<size_t>(c.item - 1)]);
    FLDdragDrop drag;
    drag.sourcefield = items;
    ASSERT_TRUE(catalog->filldrag(drag, c.item));
    EXPECT_TRUE(tqfCatalog::isdragfrom(&drag));
    EXPECT_EQ(drag.designkind, c.kind);
    EXPECT_TRUE(drag.state & FLDdragDrop::kNotation);
    drag.droppoint = drag.current = body;
    const size_t before = d->objects().size();
    if (c.type < 0) {
      EXPECT_FALSE(send(drag, kDragCanDrop));
      send(drag, kDragMoveFields);
      EXPECT_EQ(d->objects().size(), before) << "nothing made";
      continue;
    }
    ASSERT_TRUE(send(drag, kDragCanDrop));
    send(drag, kDragShowFrame);
    EXPECT_TRUE(drag.state & FLDdragDrop::kTargetFrame);
    send(drag, kDragHideFrame);
    EXPECT_FALSE(drag.state & FLDdragDrop::kTargetFrame);
    drag.droppoint = screenat(d->marginrect().top - 2, d->marginrect().left + 200);
    EXPECT_FALSE(send(drag, kDragCanDrop)) << "above the margin";
    send(drag, kDragMoveFields);
    ASSERT_EQ(d->objects().size(), before + 1);
    ASSERT_EQ(d->selected().size(), 1u);
    const tqfRepModClient::object& made = d->objects()[static_cast<size_t>(d->selected()[0])];
    EXPECT_EQ(made.type, c.type);
    const std::string field = catalog->items()[static_cast<size_t>(c.item - 1)];
    EXPECT_EQ(run("set s to $clib.$classes.Invoice.$objs." + made.name + ".$fieldname").s, "shop.Shop." + field);
  }

  // A field of the report's own library is named without the library.
  tqappfile* listed = app->findapp(str255("shop", kCsetNative));
  ASSERT_NE(listed, nullptr);
  EXPECT_EQ(tqfCatalog::datanamefor("shop.Shop.town", listed), "Shop.town");
  EXPECT_EQ(tqfCatalog::datanamefor("shop.Shop.town", host.get()), "shop.Shop.town");
  EXPECT_EQ(tqfCatalog::datanamefor("#S1", listed), "#S1");

  // A function's name goes out as text, making nothing on a design.
  catalog->setGroupTab(tqfCatalog::kTabFunctions);
  catalog->setgroup(1);
  ASSERT_FALSE(catalog->items().empty());
  FLDdragDrop drag;
  drag.sourcefield = items;
  ASSERT_TRUE(catalog->filldrag(drag, 1));
  EXPECT_EQ(drag.designkind, tqfCatalog::kNotDraggable);
  fldval& value = drag.getDragValue(0);
  str255 text;
  value.getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), catalog->getNameText(1));
  drag.droppoint = body;
  EXPECT_FALSE(send(drag, kDragCanDrop));
  EXPECT_FALSE(catalog->filldrag(drag, 0)) << "not a line";
  delete catalog;
}

// The mouse pressed on a catalog field, moved and let go over the paper
// drops the field there: the catalog's item list starts the drag once the
// mouse moves.
TEST_F(ReportClassEditor, ACatalogFieldDraggedWithTheMouseDropsOnThePaper) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  tqfCatalog* catalog = catalogofshop({{"logo", kPicture}});
  ASSERT_NE(catalog, nullptr);
  auto* items = dynamic_cast<tqfExplist*>(catalog->findChild(tqfCatalog::kItems, 0, tqfld::kAnyLevel));
  ASSERT_NE(items, nullptr);
  wndevents::updateWindows();
  OSwindow* os = catalog->getwnd()->window();
  ASSERT_NE(os, nullptr);
  // Points of the catalog's own window: the first item's line, and the
  // paper's record body.
  const qrect line = items->linerect(1);
  qpoint press{static_cast<int16_t>((line.top + line.bottom) / 2), static_cast<int16_t>(line.left + 10)};
  WNDmapWindowPoint(items->hwnd(), kHWNDscreen, &press);
  // Near the margin, where the catalog does not cover the paper.
  qpoint over{static_cast<int16_t>(d->linetop(5) + 2), static_cast<int16_t>(d->marginrect().left + 20)};
  WNDmapWindowPoint(d->hwnd(), kHWNDscreen, &over);
  qrect covered;
  WNDgetWindowRect(catalog->hwnd(), &covered);
  ASSERT_LT(over.h, covered.left) << "the paper's point shows";
  HWNDstruct* frame = catalog->hwnd();
  WNDmapWindowPoint(kHWNDscreen, frame, &press);
  WNDmapWindowPoint(kHWNDscreen, frame, &over);
  const auto event = [&](uint32_t type, const qpoint& at) {
    SDL_Event e;
    SDL_zero(e);
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = os->id();
      e.motion.state = SDL_BUTTON_LMASK;
      e.motion.x = at.h;
      e.motion.y = at.v;
    } else {
      e.button.windowID = os->id();
      e.button.button = SDL_BUTTON_LEFT;
      e.button.clicks = 1;
      e.button.x = at.h;
      e.button.y = at.v;
    }
    SDL_PushEvent(&e);
    wndevents::dispatchEvents(0);
  };
  // The fields take the mouse's events as they come.
  stacksStart();
  const uchar atonce = tqfld::smSendEventsAtOnce;
  tqfld::smSendEventsAtOnce = 1;
  const size_t before = d->objects().size();
  event(SDL_MOUSEBUTTONDOWN, press);
  EXPECT_EQ(items->current(), 1) << "the press chooses the line";
  event(SDL_MOUSEMOTION, qpoint{press.v, static_cast<int16_t>(press.h + 8)});
  ASSERT_TRUE(FLDdragDrop::isValid(tqfld::smDragDrop)) << "the drag started";
  EXPECT_EQ(tqfld::smDragDrop->designkind, tqfCatalog::kDragPicture);
  event(SDL_MOUSEMOTION, over);
  event(SDL_MOUSEBUTTONUP, over);
  ASSERT_EQ(d->objects().size(), before + 1);
  ASSERT_EQ(d->selected().size(), 1u);
  const tqfRepModClient::object& made = d->objects()[static_cast<size_t>(d->selected()[0])];
  EXPECT_EQ(made.type, 6) << "a picture";
  EXPECT_EQ(run("set s to $clib.$classes.Invoice.$objs." + made.name + ".$fieldname").s, "shop.Shop.logo");
  tqfld::smSendEventsAtOnce = atonce;
  delete catalog;
}

// Objects selected in another report class editor and dragged onto the
// paper drop into the section's body under the point, each keeping its
// offset from where it was grabbed, selected; the section's body frame is
// inverted while the drag is over it, and moves with the drag into another
// section. A drop reaching past its section's end grows the section.
// Before, only data names dropped, and the whole paper was framed.
TEST_F(ReportClassEditor, ObjectsFromAnotherEditorDropWhereTheyAreLetGo) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  tqfRepMod* source = openletters();
  ASSERT_NE(source, nullptr);
  tqfRepModClient* s = source->designer();
  const int32_t entry = lastobject(s);
  ASSERT_GE(entry, 0);
  s->selectobject(entry, true);
  const qrect given = s->objects()[static_cast<size_t>(entry)].shown();
  const size_t sourcecount = s->objects().size();

  FLDdragDrop drag;
  drag.sourcefield = s;
  drag.sourcewnd = s->hwnd();
  drag.source = qpoint{static_cast<int16_t>(given.top + 3), static_cast<int16_t>(given.left + 5)};
  const auto screenat = [&](int32_t v, int32_t h) {
    qpoint p{static_cast<int16_t>(v), static_cast<int16_t>(h)};
    WNDmapWindowPoint(d->hwnd(), kHWNDscreen, &p);
    return p;
  };
  const auto send = [&](unsigned long code) {
    return WNDsendMessage(d->hwnd(), kMsgDragDrop, code, reinterpret_cast<unsigned long>(&drag)) != 0;
  };
  const int32_t record = recordsection(d);
  ASSERT_GE(record, 0);
  const int32_t left = d->marginrect().left + 150;
  const int32_t bodyline = d->objects()[static_cast<size_t>(record)].recline + 1;
  drag.droppoint = screenat(d->linetop(bodyline) + 3, left);
  ASSERT_TRUE(send(kDragCanDrop));
  const int32_t part = drag.foundpart;
  EXPECT_EQ(part, record + 1) << "the record section's body";
  drag.droppoint = screenat(d->marginrect().top - 2, left);
  EXPECT_FALSE(send(kDragCanDrop)) << "above the margin";
  int32_t next = -1;
  for (const auto& o : d->objects())
    if (o.section && o.recline > bodyline && (next < 0 || o.recline < next)) next = o.recline;
  ASSERT_GT(next, 0);
  drag.droppoint = screenat(d->linetop(next + 1) + 3, left);
  EXPECT_TRUE(send(kDragCanDrop));
  EXPECT_NE(drag.foundpart, part) << "another section's body";

  // The frame while over the record section's body, gone again after.
  wndevents::updateWindows();
  const qrect body{d->linetop(bodyline), d->marginrect().left, d->linetop(next) - 1, d->marginrect().right};
  qpoint corner{static_cast<int16_t>(body.top), static_cast<int16_t>(body.left + 40)};
  HWNDstruct* top = d->hwnd();
  while (WNDgetParent(top) != nullptr) top = WNDgetParent(top);
  WNDmapWindowPoint(d->hwnd(), top, &corner);
  OSwindow* os = editor->getwnd()->window();
  ASSERT_NE(os, nullptr);
  const uint32_t plain = pixelof(os->backbuffer(), corner);
  drag.foundpart = part;
  ASSERT_TRUE(send(kDragShowFrame));
  EXPECT_TRUE(drag.state & FLDdragDrop::kTargetFrame);
  shownas(editor, "report_editor_dropframe");
  EXPECT_NE(pixelof(os->backbuffer(), corner), plain);
  ASSERT_TRUE(send(kDragHideFrame));
  EXPECT_FALSE(drag.state & FLDdragDrop::kTargetFrame);
  wndevents::updateWindows();
  EXPECT_EQ(pixelof(os->backbuffer(), corner), plain);

  const size_t before = d->objects().size();
  drag.current = screenat(d->linetop(bodyline) + 3, left);
  send(kDragMoveFields);
  ASSERT_EQ(d->objects().size(), before + 1);
  ASSERT_EQ(d->selected().size(), 1u);
  const tqfRepModClient::object& made = d->objects()[static_cast<size_t>(d->selected()[0])];
  EXPECT_EQ(made.type, s->objects()[static_cast<size_t>(entry)].type);
  EXPECT_NEAR(made.shown().left, left - 5, 1) << "keeps its offset from the grab point";
  EXPECT_EQ(made.recline, bodyline) << "an entry stands at the top of the line it lands on";
  EXPECT_EQ(s->objects().size(), sourcecount) << "copied, not moved";

  // Let go at the record section's last line: the section grows.
  next = -1;
  for (const auto& o : d->objects())
    if (o.section && o.recline > bodyline && (next < 0 || o.recline < next)) next = o.recline;
  ASSERT_GT(next, 0);
  const int32_t nexttop = d->linetop(next);
  drag.current = screenat(nexttop - 2, left);
  send(kDragMoveFields);
  ASSERT_EQ(d->objects().size(), before + 2);
  const tqfRepModClient::object& low = d->objects()[static_cast<size_t>(d->selected()[0])];
  int32_t moved = -1;
  for (const auto& o : d->objects())
    if (o.section && o.recline > low.recline && (moved < 0 || o.recline < moved)) moved = o.recline;
  EXPECT_GT(moved, next) << "the next section moved down";
  EXPECT_LE(low.shown().bottom, d->linetop(moved));
  delete source;
}

// The selection dragged with the mouse out of one report class editor and
// over another's paper frames the body under the mouse there and, let
// go, is copied there; it stays where it was in its own editor.
TEST_F(ReportClassEditor, ASelectionDraggedToAnotherEditorIsCopiedThere) {
  tqfRepMod* source = openletters();
  ASSERT_NE(source, nullptr);
  tqfRepModClient* s = source->designer();
  tqfRepMod* editor = open();  // in front of the other
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  wndevents::updateWindows();
  const int32_t entry = lastobject(s);
  ASSERT_GE(entry, 0);
  const qrect given = s->objects()[static_cast<size_t>(entry)].shown();
  const int32_t record = recordsection(d);
  ASSERT_GE(record, 0);
  const int32_t bodyline = d->objects()[static_cast<size_t>(record)].recline + 1;
  // The target point, in the source's own coordinates (the mouse is its).
  qpoint over{static_cast<int16_t>(d->linetop(bodyline) + 3), static_cast<int16_t>(d->marginrect().left + 150)};
  WNDmapWindowPoint(d->hwnd(), kHWNDscreen, &over);
  WNDmapWindowPoint(kHWNDscreen, s->hwnd(), &over);
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint down{static_cast<int16_t>(given.top + 2), static_cast<int16_t>(given.left + 4)};
  const size_t before = d->objects().size();
  s->mouse(s->hwnd(), kWMlButtonDown, &k, &down, 1);
  s->mouse(s->hwnd(), kWMmouseMove, &k, &over, 1);
  shownas(editor, "report_editor_handoverframe");
  s->mouse(s->hwnd(), kWMlButtonUp, &k, &over, 1);
  ASSERT_EQ(d->objects().size(), before + 1);
  ASSERT_EQ(d->selected().size(), 1u);
  const tqfRepModClient::object& made = d->objects()[static_cast<size_t>(d->selected()[0])];
  EXPECT_EQ(made.recline, bodyline);
  EXPECT_NEAR(made.shown().left, d->marginrect().left + 150 - 4, 1);
  EXPECT_EQ(s->objects()[static_cast<size_t>(entry)].shown().top, given.top) << "it stays in its own editor";
  EXPECT_EQ(s->objects()[static_cast<size_t>(entry)].shown().left, given.left);
  wndevents::updateWindows();
  shownas(editor, "report_editor_droppedcopy");
  delete source;
}

TEST_F(ReportClassEditor, TheClassIsLaidOutAndStored) {
  const fmtref cls{host.get(), rep};
  ASSERT_EQ(tqcFmtref(kEditReport, cls).run(), 0);
  tqfRepMod* editor = tqfRepMod::find(cls);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->getwnd()->gnum, kEditReport);
  ASSERT_NE(editor->designer(), nullptr);
  EXPECT_EQ(editor->designer()->shownclass().cls, rep);
  ASSERT_EQ(editor->designer()->objects().size(), 4u);
  // The creation tool (attribute 201) and a drag over line 1 make an
  // entry field there.
  tqitemref item;
  fldval tool;
  tool.setlong(0);
  fldval* parms[1] = {&tool};
  locptype at;
  valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -1);
  fldval result;
  ASSERT_TRUE(editor->designfield()->udAttrib(&item, 201, tqfld::kOpAssign, 0, vp, result));
  tqfRepModClient* d = editor->designer();
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  // From the paper's origin, right of the strip and in from the margins.
  const qpoint o = d->paperorigin();
  qpoint from{static_cast<int16_t>(o.v + 16), static_cast<int16_t>(o.h + 100)},
      to{static_cast<int16_t>(o.v + 30), static_cast<int16_t>(o.h + 200)};
  d->mouse(d->hwnd(), kWMlButtonDown, &k, &from, 1);
  d->mouse(d->hwnd(), kWMlButtonUp, &k, &to, 1);
  ASSERT_EQ(d->objects().size(), 5u);
  delete editor;
  host->release(rep);
  EXPECT_EQ(run("set n to $clib.$classes.Invoice.$objs.$count()").n, 5);
}

// A double click on an object of the paper opens the method editor on
// that object's methods; on a section bar off its button, on the
// section's.
TEST_F(ReportClassEditor, ADoubleClickOpensTheObjectsMethods) {
  const fmtref cls{host.get(), rep};
  ASSERT_EQ(tqcFmtref(kEditReport, cls).run(), 0);
  tqfRepMod* editor = tqfRepMod::find(cls);
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  ASSERT_NE(d, nullptr);
  ASSERT_EQ(d->objects().size(), 4u);
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  // The entry's line in the method editor shows its name; the section's
  // group is its record's.
  struct row {
    size_t object;
    int16_t h;
    const char* listed;
  };
  // Across from the left of the entry, and of the bar.
  for (const row& r : {row{0, 14, "invoice_kentry_1001"}, row{1, 200, nullptr}}) {
    const tqfRepModClient::object& o = d->objects()[r.object];
    qpoint at{static_cast<int16_t>(o.shown().top + 2), static_cast<int16_t>(o.shown().left + r.h)};
    d->mouse(d->hwnd(), kWMlButtonDblClk, &k, &at, 1);
    // The method editor open on the class.
    tqfFmtref* open = nullptr;
    tqfMmenumod* methods = nullptr;
    while (methods == nullptr && next(open, cls, 0, 1)) methods = dynamic_cast<tqfMmenumod*>(open);
    ASSERT_NE(methods, nullptr) << r.object;
    EXPECT_EQ(methods->getgroup(), o.number);
    instMVlist* list = methods->fieldlist();
    ASSERT_NE(list, nullptr);
    str255 current;
    list->getName(list->curline(), current);
    if (r.listed != nullptr) {
      EXPECT_EQ(std::string(current.view()), r.listed) << "the object's line is current";
    }
    delete methods;
  }
}

// The editor's commands: paper and narrow sections turned, the method
// editor on the selected object or the class, the sort fields dialog
// opened once.
TEST_F(ReportClassEditor, TheEditorsCommandsTurnItsSettingsAndOpenItsTools) {
  const fmtref cls{host.get(), rep};
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  const uchar paper = editor->designfield()->settings().paper;
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdPaper));
  EXPECT_NE(editor->designfield()->settings().paper, paper);
  EXPECT_EQ(d->settings().paper, editor->designfield()->settings().paper) << "the designer shows it";
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdNarrow));
  EXPECT_EQ(d->settings().narrow, 1);
  ASSERT_NE(editor->vertRuler(), nullptr) << "a new editor shows its rulers";
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdRulers));
  EXPECT_EQ(editor->vertRuler(), nullptr);
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdRulers));
  EXPECT_NE(editor->vertRuler(), nullptr);
  // The connections the strip shows, its width, and the strip taken away
  // with the rulers kept: each lands in the design field's settings and
  // the designer follows them.
  const struct {
    int32_t command;
    uchar current, all;
  } connections[] = {
      {tqfRepMod::kCmdCurrentConnections, 1, 0},
      {tqfRepMod::kCmdAllConnections, 0, 1},
      {tqfRepMod::kCmdNoConnections, 0, 0},
      {tqfRepMod::kCmdConnections, 0, 1},
  };
  for (const auto& c : connections) {
    SCOPED_TRACE(c.command);
    ASSERT_TRUE(editor->doLocMenu(c.command));
    EXPECT_EQ(editor->designfield()->settings().firstConnections, c.current);
    EXPECT_EQ(editor->designfield()->settings().secondConnections, c.all);
    EXPECT_EQ(d->settings().secondConnections, c.all);
  }
  editor->setVertWidth(120);
  EXPECT_EQ(editor->designfield()->settings().connectionsWidth, 120);
  EXPECT_EQ(d->stripwidth(), 120);
  editor->showRulersConns(true, false);
  EXPECT_NE(editor->vertRuler(), nullptr);
  EXPECT_EQ(d->settings().secondConnections, 0) << "no strip, no connections";
  EXPECT_EQ(d->stripwidth(), 0);
  editor->doShowPaper(true);
  EXPECT_EQ(d->settings().paper, 1);

  // The method editor: nothing selected opens nothing for an object.
  EXPECT_FALSE(editor->doLocMenu(tqfRepMod::kCmdObjectMethods));
  const auto methods = [&]() {
    tqfFmtref* open = nullptr;
    tqfMmenumod* found = nullptr;
    while (found == nullptr && next(open, cls, 0, 1)) found = dynamic_cast<tqfMmenumod*>(open);
    return found;
  };
  // A click selects the entry on line 2; its methods open.
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  const tqfRepModClient::object& entry = d->objects()[0];
  qpoint at{static_cast<int16_t>(entry.shown().top + 2), static_cast<int16_t>(entry.shown().left + 4)};
  d->mouse(d->hwnd(), kWMlButtonDown, &k, &at, 1);
  d->mouse(d->hwnd(), kWMlButtonUp, &k, &at, 1);
  ASSERT_EQ(d->selected().size(), 1u);
  EXPECT_EQ(WNDgetCapture(kCaptureKey), d->hwnd()) << "the click gives the design the keys";
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdObjectMethods));
  ASSERT_NE(methods(), nullptr);
  EXPECT_EQ(methods()->getgroup(), entry.number);
  delete methods();
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdClassMethods));
  ASSERT_NE(methods(), nullptr);
  EXPECT_EQ(methods()->getgroup(), 0) << "the class's own methods";
  delete methods();

  // The design field's $sortfields opens the dialog too.
  tqitemref item;
  locptype here;
  valpasstype vp(&item, here, nullptr, 0);
  fldval result;
  ASSERT_TRUE(editor->designfield()->udAttrib(&item, 202, tqfld::kOpGet, 0, vp, result));
  tqfSortField* sorts = editor->sortdialog();
  ASSERT_NE(sorts, nullptr);
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdSortFields));
  EXPECT_EQ(editor->sortdialog(), sorts) << "one dialog per editor";
  EXPECT_FALSE(editor->doLocMenu(999));
}


// A new editor shows the paper (the page of the page setup, 5 pixels in
// from the strip and the top, framed, its margins dotted), the strip
// with the sections' names and all connections, and the rulers. Margins
// of half an inch each side leave the page's width less 72 pixels, plus
// one, between them; objects stand from the left margin.
TEST_F(ReportClassEditor, ANewEditorShowsItsPaperStripAndRulers) {
  for (const char* side : {"top", "left", "bottom", "right"})
    run((std::string("Do $clib.$classes.Invoice.$") + side + "margin.$assign(0.5)").c_str());
  run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kReportHeading,1,0,0,0)");
  run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kTotals,8,0,0,0)");
  // The grid shown every half inch; the heading prints a tenth of an
  // inch of its body, the record section is filled pale.
  run("Do $clib.$classes.Invoice.$gridoption1.$assign(kTrue)");
  run("Do $clib.$classes.Invoice.$gridhspacing.$assign(0.5)");
  {
    const fmtref cls{host.get(), rep};
    classholder c(cls);
    ASSERT_NE(c.get(), nullptr);
    for (short n = 1; n <= c.get()->getownfldcnt(); ++n) {
      crbtype* r = wrrec::recordof(*c.get(), n, 1);
      if (r == nullptr || r->getlong(convrec::kObjType) != 80) continue;
      const auto kind = r->getlong(convrec::kObjSection);
      if (kind == 1) r->setlong(62, 100);
      if (kind == 13) {
        r->setlong(convrec::kObjBorder, 15);  // solid: stored as 15 less the pattern
        r->setlong(convrec::kObjBackground, 0xCCFFFF);
        r->setlong(convrec::kObjForeground, 0xCCFFFF);
      }
    }
    c.get()->setalt(kFmtColFields);
  }
  ASSERT_TRUE(wrrec::store(fmtref{host.get(), rep}));
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  const FLDrepSettings& shown = d->settings();
  EXPECT_EQ(shown.paper, 1);
  EXPECT_EQ(shown.secondConnections, 1) << "all connections";
  EXPECT_EQ(shown.firstConnections, 0);
  EXPECT_EQ(shown.narrow, 0);
  EXPECT_NE(editor->vertRuler(), nullptr);
  EXPECT_EQ(d->stripwidth(), 152);
  const qrect& page = d->page();
  const qrect& margins = d->marginrect();
  EXPECT_EQ(d->rulerinset(), 20) << "the rulers lie over the window's edges";
  // The paper's window stands 5 pixels in; the page is inside its border.
  EXPECT_EQ(page.left, 20 + 152 + 5 + 1);
  EXPECT_EQ(page.top, 20 + 5 + 1);
  EXPECT_GE(page.right - page.left + 1, 595) << "A4 or letter";
  EXPECT_EQ(margins.left, page.left + 36);
  EXPECT_EQ(margins.top, page.top + 36);
  EXPECT_EQ(margins.right - margins.left + 1, page.right - page.left + 1 - 72 + 1 - 1);
  EXPECT_EQ(page.bottom, margins.bottom + 36) << "as tall as the lines and the margins";
  EXPECT_EQ(margins.bottom - margins.top + 1, d->linetop(d->objects().back().recline + 1) - d->linetop(0));
  const tqfRepModClient::object& entry = d->objects()[1];
  ASSERT_FALSE(entry.section);
  EXPECT_EQ(entry.shown().left, margins.left + 36) << "half an inch from the left margin";
  EXPECT_EQ(d->objects()[0].shown().left, 20 + 152) << "a bar from the strip's edge";
  // The report heading's bracket ends at the totals' last line; the
  // record section's at its own body's.
  EXPECT_TRUE(d->highlighted(0)) << "the heading is the current section";
  // Painted: the record section's body in its fill, the heading's body
  // grey below its print height (7 pixels), a grid dot at the margin.
  paintdesigner(d, 800, 300, [&](HDCstruct* dc) {
    const auto bar = [&](short kind) {
      for (const tqfRepModClient::object& o : d->objects())
        if (o.section && o.marker.sectionType() == kind) return o.shown();
      return qrect{};
    };
    const qrect heading = bar(1), record = bar(13);
    const int32_t x = margins.left + 300;
    EXPECT_EQ(GDIgetPixel(dc, x, record.bottom + 6) & 0xFFFFFFu, 0xCCFFFFu) << "the record section's fill";
    EXPECT_EQ(GDIgetPixel(dc, x, heading.bottom + 3) & 0xFFFFFFu, 0xFFFFFFu) << "the heading prints here";
    EXPECT_EQ(GDIgetPixel(dc, x, heading.bottom + 12) & 0xFFFFFFu, 0xE7E7E7u) << "and not here";
    EXPECT_EQ(GDIgetPixel(dc, margins.left + 36, record.bottom + 1) & 0xFFFFFFu, 0x000000u) << "a grid dot";
  });
  wndevents::updateWindows();
  OSwindow* os = editor->getwnd()->window();
  ASSERT_NE(os, nullptr);
  EXPECT_TRUE(golden::matches(os->backbuffer(), "report_editor_paper", golden::tolerance{8, 60}));
}

// Margins that leave no paper are both reset to 28 thousandths of an
// inch, and the class keeps the reset; a margin that would leave nine
// pixels or less is refused by the margin test.
TEST_F(ReportClassEditor, MarginsThatLeaveNoPaperAreReset) {
  run("Do $clib.$classes.Invoice.$leftmargin.$assign(4.5)");
  run("Do $clib.$classes.Invoice.$rightmargin.$assign(4.5)");
  run("Do $clib.$classes.Invoice.$topmargin.$assign(1)");
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  const reppaper::margins& m = editor->designer()->margins();
  EXPECT_EQ(m.left, 28);
  EXPECT_EQ(m.right, 28);
  EXPECT_EQ(m.top, 1000) << "top and bottom leave paper";
  delete editor;
  host->release(rep);
  EXPECT_EQ(run("set n to $clib.$classes.Invoice.$leftmargin*1000").n, 28);
  const qrect page{0, 0, 842, 595};
  struct row {
    short attribute;
    int32_t value;
    bool ok;
  };
  // 595 - 9 = 586 pixels across: a left margin of 8 inches (576 pixels)
  // leaves room beside a right margin of 0.1 inch (7), one of 8.1 inches
  // (583) does not; a right margin of 8.2 inches (590) alone does not;
  // down, 842 - 9 = 833.
  const reppaper::margins now{0, 0, 100, 0};
  for (const row& r : {row{521, 8000, true}, row{521, 8100, false}, row{568, 8200, false}, row{520, 11000, true},
                       row{522, 11700, false}, row{1, 99999, true}}) {
    EXPECT_EQ(reppaper::isNewMarginOk(page, now, r.attribute, r.value), r.ok) << r.attribute << " " << r.value;
  }
}

// The strip of connections: 24 shows it with all connections and hides
// it again with none; 44 to 46 choose none, the current section's or
// all. 29 keeps the layout as the next editor's.
TEST_F(ReportClassEditor, TheConnectionsAndTheLayoutKept) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  struct row {
    int32_t command;
    uchar current, all;
    int32_t strip;
  };
  for (const row& r : {row{24, 0, 0, 0}, row{24, 0, 1, 152}, row{45, 1, 0, 152}, row{24, 0, 0, 0},
                       row{46, 0, 1, 152}, row{44, 0, 0, 0}}) {
    ASSERT_TRUE(editor->doLocMenu(r.command));
    EXPECT_EQ(d->settings().firstConnections, r.current) << r.command;
    EXPECT_EQ(d->settings().secondConnections, r.all) << r.command;
    EXPECT_EQ(d->stripwidth(), r.strip) << r.command;
  }
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdCurrentConnections));
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdNarrow));
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdPaper));
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdSaveSetup));
  int32_t layout = 0;
  CFGgetConfigLong(cfgReportClassEditor, tqfRepMod::kItemLayout, layout, 0);
  EXPECT_EQ(layout, tqfRepMod::kLayoutRulers | tqfRepMod::kLayoutStrip | tqfRepMod::kLayoutNarrow |
                        tqfRepMod::kLayoutCurrent);
  qrect kept{};
  editor->getwnd()->getwrect(kept);
  delete editor;
  editor = open();
  ASSERT_NE(editor, nullptr);
  qrect now{};
  editor->getwnd()->getwrect(now);
  EXPECT_EQ(now.left, kept.left) << "where the kept layout put it";
  EXPECT_EQ(now.right - now.left, kept.right - kept.left);
  EXPECT_EQ(editor->designer()->settings().narrow, 1);
  EXPECT_EQ(editor->designer()->settings().paper, 0);
  EXPECT_EQ(editor->designer()->settings().firstConnections, 1);
  EXPECT_EQ(editor->designer()->settings().secondConnections, 0);
  // The next editors start from the defaults again.
  CFGsetConfigLong(cfgReportClassEditor, tqfRepMod::kItemLayout, tqfRepMod::kDefaultLayout);
  CFGsetConfigRect(cfgReportClassEditor, qrect{0, 0, 0, 0});
}


// The context menu (5200) opens with the views checked and the lines
// that cannot run now disabled: the methods, delete and the order lines
// want a selection (the order lines one of background objects), the
// line commands a selection of lines.
TEST_F(ReportClassEditor, TheContextMenuShowsWhatCanRunNow) {
  run("Do $clib.$classes.Invoice.$objs.$add(kBackRect,2,3,0.5,0.5)");
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  const auto states = [&]() {
    qmenu menu;
    editor->contextmenu(menu);
    std::string out;
    for (int32_t id : {1, 2, 3, 4212, 21, 22, 23, 24, 26, 47, 48, 49}) {
      out += std::to_string(id) + (menu.isenabled(id) ? "e" : "-") + (menu.ischecked(id) ? "c" : "") + " ";
    }
    str255 text;
    menu.gettext(21, text);
    out += std::string(text.view());
    menu.close(0, 0);
    return out;
  };
  EXPECT_EQ(states(), "1- 2- 3- 4212- 21ec 22ec 23e 24ec 26- 47e 48- 49- Rulers") << "nothing selected";
  const auto pick = [&](int32_t type) {
    for (size_t i = 0; i < d->objects().size(); i++)
      if (!d->objects()[i].section && d->objects()[i].type == type) {
        const qrect& r = d->objects()[i].shown();
        qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
        qpoint at{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 4)};
        d->mouse(d->hwnd(), kWMlButtonDown, &k, &at, 1);
        d->mouse(d->hwnd(), kWMlButtonUp, &k, &at, 1);
      }
  };
  pick(0);
  EXPECT_EQ(states(), "1- 2e 3e 4212- 21ec 22ec 23e 24ec 26e 47e 48- 49- Rulers") << "an entry";
  pick(71);
  EXPECT_EQ(states(), "1- 2e 3e 4212e 21ec 22ec 23e 24ec 26- 47e 48- 49- Rulers") << "a rectangle";
  d->selectlines(1, 2);
  const std::string withlines = states();
  EXPECT_NE(withlines.find("48e 49e "), std::string::npos) << "lines selected: " << withlines;
  // The selected lines' band runs from the first's top to the last's
  // bottom across the margins; select-all clears it, and the lines'
  // commands with it.
  const qrect band = d->getSelectedLinesRect();
  EXPECT_EQ(band.top, d->linetop(1));
  EXPECT_EQ(band.bottom, d->linetop(3) - 1);
  EXPECT_EQ(band.left, d->marginrect().left);
  EXPECT_EQ(band.right, d->marginrect().right);
  d->selectall();
  EXPECT_LT(d->getSelectedLinesRect().bottom, d->getSelectedLinesRect().top);
  EXPECT_EQ(d->firstline(), 0);
  EXPECT_NE(states().find("48- 49- "), std::string::npos) << states();
}

// Printing from the editor: the report is saved and printed to the
// current destination (here a job file).
TEST_F(ReportClassEditor, PrintingFromTheEditorPrintsTheReport) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  const std::string saved = ::testing::TempDir() + "editor.job";
  std::remove(saved.c_str());
  run("set n to $root.$thisdevice.$assign(4)\nset code to $root.$prefs.$destfile.$assign('" + saved + "')");
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdPrint));
  std::FILE* job = std::fopen(saved.c_str(), "rb");
  ASSERT_NE(job, nullptr) << "the job was written";
  char head[4] = {};
  EXPECT_EQ(std::fread(head, 1, 4, job), 4u);
  std::fclose(job);
  EXPECT_EQ(std::string(head, 4), "PRI2");
  std::remove(saved.c_str());
  // To the screen for the one run: the job file stays unwritten and the
  // destination is the job file again afterwards.
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdPrintScreen));
  EXPECT_EQ(gPriCurDest().mDevice, kDevDisk);
  EXPECT_EQ(std::fopen(saved.c_str(), "rb"), nullptr);
  gPriSetDest(kDevScreen);
}


// While the editor is open on the class, a margin that would leave nine
// pixels or less of its page is refused; a change of the class, as the
// property inspector tells it, shows the new margins at once.
TEST_F(ReportClassEditor, AnOpenEditorRefusesAMarginThatLeavesNoPaper) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  EXPECT_EQ(run("set n to $clib.$classes.Invoice.$leftmargin.$assign(4)").n, 1);
  EXPECT_EQ(run("set n to $clib.$classes.Invoice.$rightmargin.$assign(4.5)").n, 0) << "612 pixels of margins";
  EXPECT_EQ(run("set n to $clib.$classes.Invoice.$rightmargin*1000").n, 0) << "nothing changed";
  EXPECT_EQ(run("set n to $clib.$classes.Invoice.$topmargin.$assign(1)").n, 1);
  tqfMmenumod::objectChanged(fmtref{host.get(), rep}, 520, 0);
  EXPECT_EQ(d->marginrect().top, d->page().top + 72) << "shown at once";
  EXPECT_EQ(d->marginrect().left, d->page().left + 288);
  delete editor;
  EXPECT_EQ(run("set n to $clib.$classes.Invoice.$rightmargin.$assign(4.5)").n, 1) << "no editor: taken";
}


// A component store entry let go over the editor makes an object of its
// type at its own size with its top left corner there, selected; nothing
// on a bar, left of the margins, or for a type reports do not have.
TEST_F(ReportClassEditor, AStoreEntryDroppedOnThePaperMakesAnObject) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  const size_t before = d->objects().size();
  // The store's handler, as design mode installs it.
  const compStoreDropHandler dropped = setCompStoreDropHandler(nullptr);
  setCompStoreDropHandler(dropped);
  ASSERT_NE(dropped, nullptr);
  const compStoreEntry* rect = compStoreEntryOfType(71);
  ASSERT_NE(rect, nullptr);
  const auto desktop = [&](int32_t h, int32_t v) {
    qpoint p{static_cast<int16_t>(v), static_cast<int16_t>(h)};
    WNDmapWindowPoint(d->hwnd(), kHWNDdesktop, &p);
    return p;
  };
  const qpoint origin = d->paperorigin();
  // Line 1 (pixels 12 to 23 of the paper), an inch in.
  EXPECT_TRUE(dropped(editor->getwnd(), desktop(origin.h + 72, origin.v + 14), compStoreDragOf(*rect)));
  ASSERT_EQ(d->objects().size(), before + 1);
  ASSERT_EQ(d->selected().size(), 1u);
  const tqfRepModClient::object& made = d->objects()[static_cast<size_t>(d->selected().front())];
  EXPECT_EQ(made.type, 71);
  EXPECT_EQ(made.shown().left, origin.h + 72);
  EXPECT_EQ(made.shown().right - made.shown().left + 1, 100) << "1389 thousandths of an inch";
  qrect bar{};
  for (const tqfRepModClient::object& o : d->objects())
    if (o.section && bar.bottom <= bar.top) bar = o.shown();
  ASSERT_GT(bar.bottom, bar.top);
  EXPECT_EQ(editor->dropStoreTile(71, desktop(bar.left + 300, bar.top + 2)), 0) << "on a bar";
  EXPECT_EQ(editor->dropStoreTile(71, desktop(origin.h - 10, origin.v + 14)), 0) << "left of the margins";
  EXPECT_EQ(editor->dropStoreTile(30, desktop(origin.h + 72, origin.v + 14)), 0) << "no report object";
  EXPECT_EQ(d->objects().size(), before + 1);
}


// While a store entry is dragged over the paper the drop shows: a section
// (a position section's drop) as an inverted band three pixels high at
// the top of the line under the mouse, another object as the frame of the
// section body there; the feedback goes when the drag leaves or ends.
TEST_F(ReportClassEditor, AStoreDragOverThePaperShowsWhereItWouldDrop) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  const compStoreDragOverHandler over = setCompStoreDragOverHandler(nullptr);
  setCompStoreDragOverHandler(over);
  ASSERT_NE(over, nullptr);
  // A section comes from a component library's report template (a
  // position section there), a rectangle from the store's own entries.
  compStoreDrag section;
  section.fieldtype = 80;
  const compStoreEntry* rect = compStoreEntryOfType(71);
  ASSERT_NE(rect, nullptr);
  const qpoint origin = d->paperorigin();
  // Line 3, an inch in.
  const int32_t y = d->linetop(3) + 4;
  qpoint at{static_cast<int16_t>(y), static_cast<int16_t>(origin.h + 72)};
  WNDmapWindowPoint(d->hwnd(), kHWNDdesktop, &at);
  wndevents::updateWindows();
  OSwindow* os = editor->getwnd()->window();
  ASSERT_NE(os, nullptr);
  qpoint inband{static_cast<int16_t>(d->linetop(3) + 1), static_cast<int16_t>(origin.h + 150)};
  WNDmapWindowPoint(d->hwnd(), editor->hwnd(), &inband);
  const uint32_t plain = pixelof(os->backbuffer(), inband);

  over(editor->getwnd(), at, section);
  EXPECT_TRUE(d->droponline());
  EXPECT_EQ(d->dropband().top, d->linetop(3));
  EXPECT_EQ(d->dropband().bottom - d->dropband().top + 1, tqfRepModClient::kLineBandHeight);
  EXPECT_EQ(d->dropband().left, d->marginrect().left);
  wndevents::updateWindows();
  EXPECT_EQ(pixelof(os->backbuffer(), inband), ~plain & 0xFFFFFF) << "the band is inverted";

  // In the record section's body (line 6).
  qpoint inbody{static_cast<int16_t>(d->linetop(6) + 4), static_cast<int16_t>(origin.h + 72)};
  WNDmapWindowPoint(d->hwnd(), kHWNDdesktop, &inbody);
  over(editor->getwnd(), inbody, compStoreDragOf(*rect));
  EXPECT_FALSE(d->droponline());
  EXPECT_GT(d->dropband().bottom - d->dropband().top, tqfRepModClient::kLineBandHeight) << "the body's frame";

  over(nullptr, at, compStoreDragOf(*rect));
  EXPECT_LT(d->dropband().bottom, d->dropband().top) << "the drag went";
  wndevents::updateWindows();
  EXPECT_EQ(pixelof(os->backbuffer(), inband), plain);
}

// A report class's section attributes: read, whether it has a section of
// the kind; assigned, the section comes with four empty lines at the
// first section of a later kind, or goes with its marker line and the
// empty lines below it; the record section stays. The open editor shows
// the change once it is told.
TEST_F(ReportClassEditor, TheSectionAttributesAddAndTakeAwaySections) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  const auto kinds = [&]() {
    tqfMmenumod::objectChanged(fmtref{host.get(), rep}, 0, 0);
    std::string out;
    for (const tqfRepModClient::object& o : d->objects())
      out += (o.section ? "s" + std::to_string(o.marker.sectionType()) : std::string("f")) + "@" +
             std::to_string(o.recline) + " ";
    return out;
  };
  const std::string cls = "$clib.$classes.Invoice.";
  ASSERT_EQ(kinds(), "f@2 s13@4 f@6 s25@7 ");
  EXPECT_EQ(run("set n to " + cls + "$pageheading").n, 0);
  EXPECT_EQ(run("set n to " + cls + "$recordsection").n, 1);
  EXPECT_EQ(run("set n to " + cls + "$pageheading.$assign(kTrue)").n, 1);
  EXPECT_EQ(run("set n to " + cls + "$pageheading").n, 1);
  EXPECT_EQ(kinds(), "f@2 s2@4 s13@8 f@10 s25@11 ") << "four lines at the record section";
  EXPECT_EQ(run("set n to " + cls + "$recordsection.$assign(kFalse)").n, 0);
  EXPECT_EQ(run("set n to " + cls + "$pageheading.$assign(kFalse)").n, 1);
  EXPECT_EQ(kinds(), "f@2 s13@4 f@6 s25@7 ") << "its line and the empty lines below it went";
  EXPECT_EQ(run("set n to " + cls + "$totalssection.$assign(kTrue)").n, 1);
  EXPECT_EQ(kinds(), "f@2 s13@4 f@6 s24@7 s25@11 ") << "before the end";
  EXPECT_EQ(run("set n to " + cls + "$totalssection.$assign(kTrue)").n, 1) << "there already";
}


// A report printed in columns (labels) shows its record section's body
// as the labels across: the first plain, the next shaded, each ended by a
// line, and the rest of the band hatched to the page's edge.
TEST_F(ReportClassEditor, LabelsShowAcrossTheRecordSection) {
  run("Do $clib.$classes.Invoice.$incolumns.$assign(kTrue)");
  run("Do $clib.$classes.Invoice.$columns.$assign(2)");
  run("Do $clib.$classes.Invoice.$columnwidth.$assign(2)");
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  qrect bar{};
  for (const tqfRepModClient::object& o : d->objects())
    if (o.section && o.marker.sectionType() == 13) bar = o.shown();
  const qrect& m = d->marginrect();
  paintdesigner(d, 800, 300, [&](HDCstruct* dc) {
    const int32_t y = bar.bottom + 3;
    EXPECT_EQ(GDIgetPixel(dc, m.left + 143, y) & 0xFFFFFFu, 0x808080u) << "the first label's end";
    EXPECT_EQ(GDIgetPixel(dc, m.left + 288, y) & 0xFFFFFFu, 0x808080u) << "the second label's end";
    // Shaded and hatched bands hold both colours.
    const auto mixed = [&](int32_t from, int32_t to) {
      bool ink = false, paper = false;
      for (int32_t x = from; x < to; x++)
        for (int32_t dy = 0; dy < 4; dy++) {
          const uint32_t p = GDIgetPixel(dc, x, y + dy) & 0xFFFFFFu;
          ink = ink || p == 0x808080u;
          paper = paper || p == 0xFFFFFFu;
        }
      return ink && paper;
    };
    EXPECT_FALSE(mixed(m.left + 2, m.left + 140)) << "the first label is plain";
    EXPECT_TRUE(mixed(m.left + 150, m.left + 280)) << "the second is shaded";
    EXPECT_TRUE(mixed(m.left + 300, m.left + 400)) << "past the labels, hatched";
  });
}


// The paper keeps the margins the lines start in, the labels and the page
// edges: margins of half an inch (36 pixels) on a page of 595 pixels leave
// 595 - 36 - 36 + 1 = 524 pixels from one page edge to the next; with the
// paper hidden the lines start at the strip and the page edges stand that
// far apart, down the whole design area.
TEST_F(ReportClassEditor, ThePaperKeepsItsMarginsLabelsAndPageEdges) {
  run("Do $clib.$classes.Invoice.$leftmargin.$assign(0.5)");
  run("Do $clib.$classes.Invoice.$rightmargin.$assign(0.5)");
  run("Do $clib.$classes.Invoice.$incolumns.$assign(kTrue)");
  run("Do $clib.$classes.Invoice.$columns.$assign(3)");
  run("Do $clib.$classes.Invoice.$columnwidth.$assign(2)");
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  const tqfRepModPaper& paper = d->paper();
  // The page of the page setup here (595 pixels for A4).
  const int32_t across = d->pagesize().right - d->pagesize().left;
  const int32_t spacing = across - 36 - 36 + 1;
  EXPECT_TRUE(paper.showPaper());
  EXPECT_EQ(paper.marginRect().left, d->page().left + 36);
  EXPECT_EQ(paper.marginRect().right, d->page().right - 36);
  EXPECT_EQ(paper.pageEdgeSpacing(), spacing);
  EXPECT_EQ(paper.labels().count, 3);
  EXPECT_EQ(paper.labels().width, 2000);
  FLDrepSettings hidden = d->settings();
  hidden.paper = 0;
  d->setsettings(hidden);
  EXPECT_FALSE(paper.showPaper());
  const qrect& m = paper.getMarginsClient();
  EXPECT_EQ(m.left, d->stripwidth() + d->rulerinset());
  EXPECT_EQ(m.right - m.left + 1, 2160) << "the whole paper";
  paintdesigner(d, 1200, 300, [&](HDCstruct* dc) {
    for (const int32_t y : {20, 150, 290}) {
      SCOPED_TRACE(y);
      bool edge = false;
      // The edge is dotted: some of a few pixels down it are drawn.
      for (int32_t x = m.left + spacing - 1; x <= m.left + spacing + 1; x++)
        for (int32_t dy = 0; dy < 4; dy++) edge = edge || (GDIgetPixel(dc, x, y + dy) & 0xFFFFFFu) == 0x808080u;
      EXPECT_TRUE(edge) << "a page edge a page's usable width in";
      bool between = false;
      for (int32_t x = m.left + 200; x <= m.left + 300; x++)
        between = between || (GDIgetPixel(dc, x, y) & 0xFFFFFFu) == 0x808080u;
      EXPECT_FALSE(between);
    }
  });
}


// A component object is its component's own field on the paper, loaded
// from its library with the values its record keeps, its window under
// the design field that selects it; moved with the object, and gone with
// the paper's fields when the editor makes them again.
TEST_F(ReportClassEditor, AComponentObjectIsItsComponentsFieldOnThePaper) {
  plugintest::componentfolder folder(std::vector<std::pair<const char*, const char*>>{{ZEMRA_SAMPLE_COMPONENTS, "graph.comp"}});
  {
    classholder c(fmtref{host.get(), rep});
    ASSERT_NE(c.get(), nullptr);
    crbtype* record = wrrec::recordof(*c.get(), 1, 1);
    ASSERT_NE(record, nullptr);
    record->setlong(convrec::kObjType, wrrec::kComponentType);
    // An inch and a half across.
    record->setlong(convrec::kObjWidth, record->getlong(convrec::kObjLeft) + 1500);
    fldval v;
    v.setchar(str255("Graph", kCsetNative), 0);
    record->putfval(tqfBaseExtcomp::kColLibrary, v);
    v.setchar(str255("Graph Control", kCsetNative), 0);
    record->putfval(tqfBaseExtcomp::kColComponent, v);
    c->setalt(kFmtColFields);
  }
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  const auto componentof = [&]() -> std::pair<tqfRepFld*, tqfBaseExtcomp*> {
    for (const tqfRepModClient::object& o : d->objects())
      if (o.type == wrrec::kComponentType)
        if (tqfRepFld* f = d->fieldof(o)) return {f, dynamic_cast<tqfBaseExtcomp*>(f->component())};
    return {nullptr, nullptr};
  };
  auto [design, made] = componentof();
  ASSERT_NE(design, nullptr);
  ASSERT_NE(made, nullptr) << "a component field";
  EXPECT_NE(made->component(), nullptr) << "its library loaded";
  EXPECT_EQ(made->parent(), &d->paper());
  ASSERT_TRUE(made->haswindow());
  EXPECT_EQ(WNDgetParent(made->hwnd()), d->paper().hwnd());
  // Under the design field: the paper's children in order, the
  // component's first.
  bool before = false;
  for (tqfld* f = d->paper().firstchild(); f != nullptr && f != static_cast<tqfld*>(design); f = f->nextsibling()) before |= f == made;
  EXPECT_TRUE(before);
  qrect at{}, frame{};
  WNDgetWindowRect(made->hwnd(), &at);
  WNDgetWindowRect(design->hwnd(), &frame);
  EXPECT_GE(at.left, frame.left);
  EXPECT_LE(at.right, frame.right);
  // The chart draws itself inside the object's frame: its field is the
  // object's size, and its white paper (its frame lies under the design
  // frame) shows there, no dark block.
  EXPECT_EQ(made->width(), at.right - at.left + 1);
  EXPECT_EQ(made->height(), at.bottom - at.top + 1);
  shownas(editor, "report_editor_component");
  {
    cairo_surface_t* picture = editor->getwnd()->window()->backbuffer();
    cairo_surface_flush(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    const qrect win = editor->getwnd()->window()->bounds();
    const auto pixel = [&](int32_t x, int32_t y) {
      return *(reinterpret_cast<const uint32_t*>(data + (y - win.top) * stride) + (x - win.left)) & 0xFFFFFFu;
    };
    int32_t white = 0, all = 0;
    for (int32_t y = at.top + 2; y <= at.bottom - 2; ++y)
      for (int32_t x = at.left + 2; x <= at.right - 2; ++x, ++all) white += pixel(x, y) == 0xFFFFFFu ? 1 : 0;
    EXPECT_GT(white, all * 9 / 10) << "the chart's paper";
  }
  // Made again, the old fields go with the paper's.
  const int32_t unique = made->uniqueid();
  d->reload();
  EXPECT_FALSE(tqfld::isValid(made, unique));
  std::tie(design, made) = componentof();
  EXPECT_NE(made, nullptr);
  delete editor;
}

// Report object 1 of the class made a stamp component object of type
// type (14 a component field, 75 a background component's), its data
// name #S1; control names the stamp.
void stampobject(tqappfile* lib, int32_t cls, int32_t type, const char* control = "Stamp") {
  classholder c(fmtref{lib, cls});
  ASSERT_NE(c.get(), nullptr);
  crbtype* record = wrrec::recordof(*c.get(), 1, 1);
  ASSERT_NE(record, nullptr);
  record->setlong(convrec::kObjType, type);
  record->setlong(convrec::kObjWidth, record->getlong(convrec::kObjLeft) + 1500);
  fldval v;
  v.setchar(str255("Reportstamp", kCsetNative), 0);
  record->putfval(tqfBaseExtcomp::kColLibrary, v);
  v.setchar(str255(control, kCsetNative), 0);
  record->putfval(tqfBaseExtcomp::kColComponent, v);
  c->setalt(kFmtColFields);
}

// The hash variable a data name names (0: none).
int32_t hashnumber(fldfnxn ref) {
  locptype at;
  int32_t number = 0;
  int16_t column = 0;
  tqchan* channel = nullptr;
  return ref.getsimplefnxn(at, number, column, channel) ? number * 1000 + column : 0;
}

// The stamp's property of name as the field's notation numbers it.
short stampattnum(tqfBaseExtcomp* made, const std::string& name) {
  EXTCompItem* library = made->component();
  EXTCompElement* entry = library != nullptr ? library->findElementList(made->compid(), 0, 1) : nullptr;
  if (entry == nullptr) return 0;
  for (int32_t line = entry->first(kElemProperties); line > 0 && line <= entry->last(kElemProperties); ++line) {
    std::string text;
    library->getElementName(line, text, 1, 0);
    if (text == name) return static_cast<short>(-line);
  }
  return 0;
}

// Assigns value to the property attnum of a component field through its
// notation: whether it was answered, and its answer.
bool assignthrough(tqfld* made, short attnum, int32_t value, const locptype& at, fldval& result) {
  fldval given;
  given.setlong(value);
  fldval* parms[1] = {&given};
  tqitemref item(tqitemref::kPlainItem, nullptr, 0);
  valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -1);
  return made->udAttrib(&item, attnum, tqfld::kOpAssign, 0, vp, result);
}

// The report editor's component field of object 1 (null: none).
tqfBaseExtcomp* stampfield(tqfRepModClient* d) {
  for (const tqfRepModClient::object& o : d->objects())
    if (tqfRepFld* f = d->fieldof(o))
      if (auto* made = dynamic_cast<tqfBaseExtcomp*>(f->component())) return made;
  return nullptr;
}

// A component object's field in the report class editor lives in the
// editor's report mode: its data name is the one its object's record
// holds now (column 9), its library the edited class's, its look every
// field's; a value assigned to one of its component's properties through
// its notation, or edited by the property's picker, is in its object's
// record at once (and the field is not merely marked modified).
TEST_F(ReportClassEditor, AComponentFieldFollowsItsObjectsRecordAndKeepsWhatIsAssigned) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_TEST_COMPONENTS, "reportstamp.comp"}});
  stampobject(host.get(), rep, wrrec::kComponentType);
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  tqfBaseExtcomp* made = stampfield(d);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->component(), nullptr);
  EXPECT_EQ(made->reportmode(), tqfBaseExtcomp::kReportDesign);
  EXPECT_EQ(tqfBaseExtcomp::reportmodeof(made), tqfBaseExtcomp::kReportDesign);
  EXPECT_EQ(made->getApp(), host.get());
  const locptype at = classloc(host.get(), rep);
  {
    // The component asks its field whether it is a report's object.
    fldval name, result;
    name.setchar(str255("$inreport", kCsetNative), 0);
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    valpasstype vp(&item, at, nullptr, valpasstype::kEmptyList);
    ASSERT_TRUE(made->udComponentAttrib(&item, name, kReqValue, 0, vp, result));
    EXPECT_EQ(result.getlong(), 1);
  }
  const auto named = [&](const char* name) {
    fldfnxn ref;
    int32_t errpos = 0, errlen = 0;
    const std::string text = name;
    EXPECT_EQ(ref.setfromname(at, kCsetNative, reinterpret_cast<const uchar*>(text.data()),
                              static_cast<int32_t>(text.size()), errpos, errlen, 0),
              0);
    return ref;
  };
  // The record's data name as it is now, not the one the field was made
  // with.
  for (const char* name : {"#S1", "#S2"}) {
    SCOPED_TRACE(name);
    {
      classholder c(fmtref{host.get(), rep});
      crbtype* record = wrrec::recordof(*c.get(), 1, 1);
      ASSERT_NE(record, nullptr);
      fldfnxn ref = named(name);
      record->setfnxn(convrec::kObjDataName, at, ref);
      c->setalt(kFmtColFields);
    }
    fldfnxn ref;
    ASSERT_TRUE(made->udGetFnXn(ref));
    EXPECT_EQ(hashnumber(ref), hashnumber(named(name)));
  }
  const short colour = stampattnum(made, "$colour");
  ASSERT_NE(colour, 0);
  const int32_t id = made->component()->getIdFromListLn(-colour);
  const auto stored = [&]() -> int32_t {
    classholder c(fmtref{host.get(), rep});
    crbtype* record = wrrec::recordof(*c.get(), 1, 0);
    fldval v;
    return record != nullptr && wrcomp::getstored(*record, id, v) ? static_cast<int32_t>(v.getlong()) : -1;
  };
  // Assigned through its notation: kept in the record at once.
  {
    fldval result;
    ASSERT_TRUE(assignthrough(made, colour, 0x0000FF, at, result));
    EXPECT_EQ(result.getlong(), 1);
  }
  EXPECT_EQ(stored(), 0x0000FF);
  // The component told a value without its notation (loading does so),
  // then its picker run: what it holds is kept.
  {
    fldval given, result;
    given.setlong(0xFF0000);
    fldval* parms[1] = {&given};
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -1);
    fldval name;
    name.setchar(str255("$colour", kCsetNative), 0);
    ASSERT_TRUE(made->udComponentAttrib(&item, name, kReqAssign, 0, vp, result));
  }
  EXPECT_EQ(stored(), 0x0000FF) << "a component's own assignment is no edit";
  made->modified(0);
  ASSERT_TRUE(gATTNUM_anumExtComponent(made, 0, colour, nullptr));
  EXPECT_EQ(stored(), 0xFF0000);
  delete editor;
}

// A report object's record keeps its back colour in column 14 and its
// fore colour in 15: the component field shows them as the record says,
// and saving the field into its object's record keeps them where they were.
TEST_F(ReportClassEditor, AComponentFieldTakesItsObjectsColoursTheReportWay) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_TEST_COMPONENTS, "reportstamp.comp"}});
  constexpr int32_t kBack = 0x203040, kFore = 0x506070;
  constexpr short kColBack = 14, kColFore = 15;
  stampobject(host.get(), rep, wrrec::kComponentType);
  {
    classholder c(fmtref{host.get(), rep});
    crbtype* record = wrrec::recordof(*c.get(), 1, 1);
    ASSERT_NE(record, nullptr);
    record->setlong(kColBack, kBack);
    record->setlong(kColFore, kFore);
    c->setalt(kFmtColFields);
  }
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfBaseExtcomp* made = stampfield(editor->designer());
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->backcolour(), static_cast<uint32_t>(kBack));
  EXPECT_EQ(made->forecolour(), static_cast<uint32_t>(kFore));
  ASSERT_TRUE(tqfBaseExtcomp::saveReportObject(made));
  {
    classholder c(fmtref{host.get(), rep});
    crbtype* record = wrrec::recordof(*c.get(), 1, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->getlong(kColBack), kBack);
    EXPECT_EQ(record->getlong(kColFore), kFore);
  }
  delete editor;
}

// A component that builds on the picture field is, in the report class
// editor, a placeholder: the picture field's icon centred (its control
// has no icon of its own) in a 1-pixel frame, or in the border its
// object's record gives (column 42) in the design border colour, and the
// field's name; the component draws nothing there.
TEST_F(ReportClassEditor, APictureComponentIsAPlaceholderInTheEditor) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_TEST_COMPONENTS, "reportstamp.comp"}});
  stampobject(host.get(), rep, wrrec::kComponentType, "PictureStamp");
  // The program's pictures: each a 16-pixel green square.
  greensquares pictures;
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  tqfPictureExtComp* made = nullptr;
  for (const tqfRepModClient::object& o : d->objects())
    if (tqfRepFld* f = d->fieldof(o))
      if (auto* p = dynamic_cast<tqfPictureExtComp*>(f->component())) made = p;
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->reportmode(), tqfBaseExtcomp::kReportDesign);
  EXPECT_EQ(made->getApp(), host.get());
  ASSERT_TRUE(made->haswindow());
  qrect client{};
  WNDgetClientRect(made->hwnd(), &client);
  ASSERT_GT(client.right - client.left, 40);
  ASSERT_GT(client.bottom - client.top, 16);
  // Painted into a white picture of the field's size.
  const auto painted = [&](const std::function<void(HDCstruct*)>& look) {
    HBITMAP bm = GDIcreateBitmap(client.right + 1, client.bottom + 1, 32);
    HDCstruct* dc = nullptr;
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, bm);
    GDIsetTextColor(dc, 0xFFFFFF);
    GDIfillRect(dc, &client, GDIgetStockBrush(0));
    WNDpaintStruct ps{};
    ps.dc = dc;
    made->paint(made->hwnd(), &ps);
    look(dc);
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(bm);
  };
  const int32_t v = (client.top + client.bottom) / 2, h = (client.left + client.right) / 2;
  const auto inked = [](HDCstruct* dc, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    int32_t n = 0;
    for (int32_t y = top; y <= bottom; ++y)
      for (int32_t x = left; x <= right; ++x) n += (GDIgetPixel(dc, x, y) & 0xFFFFFFu) != 0xFFFFFFu ? 1 : 0;
    return n;
  };
  uint32_t framed = 0;
  painted([&](HDCstruct* dc) {
    framed = GDIgetPixel(dc, client.left, v) & 0xFFFFFFu;
    EXPECT_NE(framed, 0xFFFFFFu) << "the frame";
    EXPECT_EQ(GDIgetPixel(dc, client.left + 3, v) & 0xFFFFFFu, 0xFFFFFFu) << "one pixel wide";
    EXPECT_EQ(GDIgetPixel(dc, h, v) & 0xFFFFFFu, 0x00FF00u) << "the picture field's icon in the middle";
    EXPECT_EQ(GDIgetPixel(dc, client.right - 1, v) & 0xFFFFFFu, 0xFFFFFFu);
    EXPECT_GT(inked(dc, client.top + 1, client.left + 1, client.top + 12, h - 9), 0) << "the name at the top left";
  });
  {
    classholder c(fmtref{host.get(), rep});
    crbtype* record = wrrec::recordof(*c.get(), 1, 1);
    ASSERT_NE(record, nullptr);
    // A black pen with a 2-pixel shadow.
    record->setlong(convrec::kObj3DKind, 8);
    c->setalt(kFmtColFields);
  }
  painted([&](HDCstruct* dc) {
    EXPECT_NE(GDIgetPixel(dc, client.right - 1, v) & 0xFFFFFFu, 0xFFFFFFu) << "the border's shadow";
    EXPECT_EQ(GDIgetPixel(dc, h, v) & 0xFFFFFFu, 0x00FF00u) << "the icon inside it";
  });
  EXPECT_EQ(pictures.asked, (std::vector<int32_t>{1818, 1818}));
  delete editor;
}

// A background component's object (type 75) asks, as a background
// object does, to be drawn again after a change; while its field calls it
// (a property assigned through the field), and while a design-time
// change to its object reaches it, that is its field's redraw.
TEST_F(ReportClassEditor, ABackgroundComponentsRedrawIsItsFieldsWhileItsFieldCallsIt) {
  plugintest::componentfolder folder(
      std::vector<std::pair<const char*, const char*>>{{ZEMRA_TEST_COMPONENTS, "reportstamp.comp"}});
  stampobject(host.get(), rep, wrrec::kBackComponentType);
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  tqfBaseExtcomp* made = stampfield(d);
  ASSERT_NE(made, nullptr);
  ASSERT_NE(made->component(), nullptr);
  ASSERT_TRUE(made->haswindow());
  const locptype at = classloc(host.get(), rep);
  const auto paints = [&]() {
    fldval name, result;
    name.setchar(str255("$paints", kCsetNative), 0);
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    valpasstype vp(&item, at, nullptr, valpasstype::kEmptyList);
    EXPECT_TRUE(made->udComponentAttrib(&item, name, kReqValue, 0, vp, result));
    return result.getlong();
  };
  const auto settle = [&]() { wndevents::updateWindows(); };
  settle();
  const short colour = stampattnum(made, "$colour");
  ASSERT_NE(colour, 0);
  {
    const auto before = paints();
    fldval result;
    ASSERT_TRUE(assignthrough(made, colour, 0x0000FF, at, result));
    settle();
    EXPECT_GT(paints(), before) << "drawn again through its field";
  }
  {
    const auto before = paints();
    classholder c(fmtref{host.get(), rep});
    ASSERT_NE(c.get(), nullptr);
    fldval given, result;
    given.setlong(0x00FF00);
    ASSERT_TRUE(wrcomp::designattrib(*c.get(), 1, "$colour", tqfld::kOpAssign, &given, result));
    settle();
    EXPECT_GT(paints(), before) << "a design-time change drawn again in its field";
  }
  EXPECT_EQ(tqfBaseExtcomp::callingfield(), nullptr) << "no call running";
  delete editor;
}

// The paper is a field of the design area with a window of its own, the
// page and its frame, under the objects' windows. Scrolled across, the
// paper's window moves with the page.
TEST_F(ReportClassEditor, ThePaperIsAFieldWithAWindowUnderTheObjects) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  const tqfRepModPaper& paper = d->paper();
  EXPECT_EQ(paper.kind(), tqfRepModPaper::kKind);
  EXPECT_EQ(paper.parent(), d);
  ASSERT_TRUE(paper.haswindow());
  const qrect page = d->page();
  qrect place{};
  WNDgetWindowRect(paper.hwnd(), &place);
  qrect area{};
  WNDgetWindowRect(d->hwnd(), &area);
  // Its border: a black pen round the page, a shadow of 2 right and below.
  WNDborderStruct border{};
  WNDgetBorderSpec(paper.hwnd(), &border);
  EXPECT_EQ(border.style, 8);
  EXPECT_EQ(border.pen.width, 1);
  EXPECT_EQ(border.widthA, 2);
  EXPECT_EQ(border.widthB, 2);
  EXPECT_EQ(place.left - area.left, page.left - 1);
  EXPECT_EQ(place.top - area.top, page.top - 1);
  EXPECT_EQ(place.right - place.left, page.right - page.left + 1 + 3);
  EXPECT_EQ(place.bottom - place.top, page.bottom - page.top + 1 + 3);
  const int32_t left = place.left;
  d->scroll(d->hwnd(), 276, 1, 0, 0);
  WNDgetWindowRect(paper.hwnd(), &place);
  EXPECT_EQ(place.left - left, d->page().left - page.left) << "across, the paper moves";
  EXPECT_LT(place.left, left);
}

}  // namespace

namespace {

// The class's page fill lies under its sections: inside the margins, or
// over the whole paper; its border is drawn round it.
TEST_F(ReportClassEditor, ThePageFillLiesUnderTheSections) {
  constexpr uint32_t kFore = 0x0000C000;  // a solid green (pattern bits 15)
  constexpr short kColBack = 12, kColPattern = 13, kColFore = 18, kColBorderStyle = 32, kColExtent = 53,
                  kColLineStyle = 54, kColBorderColour = 55;
  struct row {
    const char* what;
    int32_t extent;
    bool paperFilled;
  } rows[] = {{"inside the margins", 0, false}, {"the whole paper", 1, true}};
  for (const char* side : {"top", "left"})
    run((std::string("Do $clib.$classes.Invoice.$") + side + "margin.$assign(0.5)").c_str());
  for (const row& r : rows) {
    {
      classholder c(fmtref{host.get(), rep});
      ASSERT_NE(c.get(), nullptr);
      crbtype* head = wrhead::head(*c.get());
      ASSERT_NE(head, nullptr);
      for (const auto& [column, value] : std::vector<std::pair<short, int32_t>>{
               {kColPattern, 15}, {kColFore, kFore}, {kColBack, kFore}, {kColBorderStyle, r.paperFilled ? 1 : 0},
               {kColLineStyle, 2}, {kColBorderColour, 0x000000FF}, {kColExtent, r.extent}})
        head->setlong(column, value);
      wrhead::headchanged(*c.get(), head, kColPattern);
    }
    tqfRepMod* editor = open();
    ASSERT_NE(editor, nullptr) << r.what;
    tqfRepModClient* d = editor->designer();
    const qrect& m = d->marginrect();
    const qrect& page = d->page();
    const uint32_t green = GDIresolveColor(kFore) & 0xFFFFFFu;
    paintdesigner(d, 900, 400, [&](HDCstruct* dc) {
      EXPECT_EQ(GDIgetPixel(dc, m.left + 3, m.top + 3) & 0xFFFFFFu, green) << r.what << ": inside the margins";
      EXPECT_EQ((GDIgetPixel(dc, page.left + 3, m.top + 3) & 0xFFFFFFu) == green, r.paperFilled)
          << r.what << ": the paper left of the margin";
    });
    // The paper framed by the fill's border, the sections over the fill.
    if (r.paperFilled) shownas(editor, "report_editor_pagefill");
    delete editor;
  }
}

}  // namespace

namespace {

// The events pop-up: a line of designer classes only; with several
// objects selected, or one that is not an entry field, a message says why
// nothing is shown.
TEST_F(ReportClassEditor, TheEventsPopUpWantsOneEntryOrNone) {
  run("Do $clib.$classes.Invoice.$objs.$add(kBackRect,2,3,0.5,0.5)");
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  {
    qmenu menu;
    editor->contextmenu(menu);
    str255 text;
    menu.gettext(tqfRepMod::kCmdEvents, text);
    EXPECT_TRUE(text.empty()) << "not a designer class: no events line";
    menu.close(0, 0);
  }
  tqfRepModClient* d = editor->designer();
  // A click on each object of a type, the later ones with shift: they
  // are selected together.
  const auto selectType = [&](int32_t type) {
    bool first = true;
    for (size_t i = 0; i < d->objects().size(); i++)
      if (!d->objects()[i].section && d->objects()[i].type == type) {
        const qrect& r = d->objects()[i].shown();
        qkey k = makekey(static_cast<uchar>(0), first ? 0 : 1, 0, 0);
        qpoint at{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 4)};
        d->mouse(d->hwnd(), kWMlButtonDown, &k, &at, 1);
        d->mouse(d->hwnd(), kWMlButtonUp, &k, &at, 1);
        first = false;
      }
  };
  // A click on the paper below every line selects nothing.
  const auto selectNone = [&] {
    qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
    qpoint at{static_cast<int16_t>(d->marginrect().top + 300), static_cast<int16_t>(d->marginrect().left + 300)};
    d->mouse(d->hwnd(), kWMlButtonDown, &k, &at, 1);
    d->mouse(d->hwnd(), kWMlButtonUp, &k, &at, 1);
  };
  struct row {
    const char* what;
    std::function<void()> select;
    size_t selected;
    std::vector<int32_t> shown;
  } rows[] = {
      {"the two entries", [&] { selectType(0); }, 2, {22563}},
      {"a rectangle", [&] { selectType(71); }, 1, {22572}},
      {"nothing: the class", selectNone, 0, {}},
  };
  for (const row& r : rows) {
    svc.shown.clear();
    r.select();
    ASSERT_EQ(d->selected().size(), r.selected) << r.what;
    editor->doLocMenu(tqfRepMod::kCmdEvents);
    EXPECT_EQ(svc.shown, r.shown) << r.what;
  }
}

}  // namespace

namespace {

// The class's background picture over the lines inside the margins:
// scaled to them, tiled from their corner, or at its own size in the
// corner moved by its lengths.
TEST_F(ReportClassEditor, TheBackgroundPictureIsScaledTiledOrPlaced) {
  // A picture of 10 by 10 red pixels, stored as the library stores PNG
  // pictures.
  constexpr uint32_t kRed = 0x0000FFu;
  HPIXMAP pm = GDIcreateHPIXMAP(10, 10, 32);
  for (int32_t y = 0; y < 10; y++)
    for (int32_t x = 0; x < 10; x++) GDIsetPixelColour(*pm, x, y, kRed);
  std::vector<uint8_t> png;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, png, true, GDIgetMacColorTable(8)));
  GDIdeleteHPIXMAP(pm);
  // The same picture red in its top left quarter only, so that a tiled
  // picture shows where one tile ends and the next begins.
  pm = GDIcreateHPIXMAP(10, 10, 32);
  for (int32_t y = 0; y < 10; y++)
    for (int32_t x = 0; x < 10; x++) GDIsetPixelColour(*pm, x, y, x < 5 && y < 5 ? kRed : 0xFFFFFFu);
  std::vector<uint8_t> quarter;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, quarter, true, GDIgetMacColorTable(8)));
  GDIdeleteHPIXMAP(pm);
  for (const char* side : {"top", "left"})
    run((std::string("Do $clib.$classes.Invoice.$") + side + "margin.$assign(0.5)").c_str());
  struct row {
    const char* what;
    int32_t mode, across;  // across: the lengths moved, thousandths of an inch
    std::vector<std::pair<qpoint, bool>> red;  // points from the margins' corner: red there?
    const std::vector<uint8_t>* picture = nullptr;  // the red square when not given
  } rows[] = {
      {"scaled", 0x40, 0, {{{3, 3}, true}, {{40, 300}, true}}},
      {"tiled", 0x80, 0, {{{3, 3}, true}, {{15, 15}, true}, {{40, 300}, true}}},
      {"placed", 0, 0, {{{3, 3}, true}, {{15, 15}, false}}},
      {"placed a quarter inch across", 0, 250, {{{3, 3}, false}, {{3, 20}, true}}},
      // Tiled as the printed page tiles it, also with the scale bit set:
      // the quarter repeats every ten pixels.
      {"quarter tiled", 0x80, 0, {{{3, 3}, true}, {{7, 7}, false}, {{13, 13}, true}, {{3, 17}, false}}, &quarter},
      {"quarter tiled and scaled", 0xC0, 0, {{{3, 3}, true}, {{7, 7}, false}, {{13, 13}, true}}, &quarter},
  };
  for (const row& r : rows) {
    {
      classholder c(fmtref{host.get(), rep});
      ASSERT_NE(c.get(), nullptr);
      wrprops::tWHBackPicture p;
      p.mode = r.mode;
      p.length1 = r.across;
      const std::vector<uint8_t>& picture = r.picture != nullptr ? *r.picture : png;
      p.data.assign(picture.begin(), picture.end());
      wrprops::setbackpicture(*c.get(), p);
    }
    tqfRepMod* editor = open();
    ASSERT_NE(editor, nullptr) << r.what;
    tqfRepModClient* d = editor->designer();
    const qrect& m = d->marginrect();
    paintdesigner(d, 900, 400, [&](HDCstruct* dc) {
      for (const auto& [at, red] : r.red) {
        const uint32_t pixel = GDIgetPixel(dc, m.left + at.h, m.top + at.v) & 0xFFFFFFu;
        EXPECT_EQ(pixel == kRed, red) << r.what << " at " << at.v << "," << at.h << ": " << std::hex << pixel;
      }
    });
    // The picture a quarter inch in from the margins' corner, under the
    // objects and the section bars.
    if (r.mode == 0 && r.across != 0) shownas(editor, "report_editor_backpicture");
    delete editor;
  }
}

}  // namespace

namespace {

// The records of a report class as name@line, in record order, and its
// number of records.
std::string layoutof(const fmtref& cls) {
  classholder c(cls);
  std::string out;
  if (c.get() == nullptr) return out;
  for (short n = 1; n <= c.get()->getownfldcnt(); ++n) {
    crbtype* r = wrrec::recordof(*c.get(), n, 0);
    str255 name;
    c.get()->getfldname(n, name);
    out += std::string(name.view()) + "@" + (r != nullptr ? std::to_string(r->getlong(convrec::kObjTop)) : "?") + " ";
  }
  return out;
}

// A subclass of a report that has a page header it does not have itself:
// the editor shows the header's lines from the superclass, grey, between
// the class's own; they are not changed here, and what is changed goes to
// the class alone, on its own lines.
TEST_F(ReportClassEditor, TheInheritedSectionIsShownGreyAndLeftAsItIs) {
  const int32_t base = newclass("Base", kFmtReport);
  run("Do $clib.$classes.Base.$objs.$add(kSectionMarker,kPageHeader,0,0,0,0)");
  run("Do $clib.$classes.Base.$objs.$add(kEntry,1,0.5,0.25,1)");
  run("Do $clib.$classes.Base.$objs.$add(kSectionMarker,kRecordSection,2,0,0,0)");
  run("Do $clib.$classes.Invoice.$superclass.$assign('Base')");
  const fmtref cls{host.get(), rep}, super{host.get(), base};
  {
    // The class inherits the page header.
    constexpr short kPageHeaderAttribute = 214;
    classholder c(cls);
    ASSERT_NE(c.get(), nullptr);
    c.get()->setInherited(kPageHeaderAttribute, 1, 0);
  }
  ASSERT_TRUE(wrrec::store(cls));
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  ASSERT_TRUE(d->combined());
  EXPECT_EQ(d->shownclass().cls, rep);
  const std::string above = layoutof(super);
  // The header's lines come in front of the record section.
  EXPECT_EQ(layoutof(d->displayedclass()),
            "invoice_kentry_1001@2 @4 base_kentry_1002@5 @6 invoice_kentry_1003@8 @9 ");
  for (int32_t n = 0; n <= 9; n++) EXPECT_EQ(d->inheritedline(n), n == 4 || n == 5) << "line " << n;
  const auto indexof = [&](const char* name) {
    for (size_t i = 0; i < d->objects().size(); i++)
      if (d->objects()[i].name == name) return static_cast<int32_t>(i);
    return -1;
  };
  const int32_t inherited = indexof("base_kentry_1002");
  ASSERT_GE(inherited, 0);
  EXPECT_EQ(d->objects()[static_cast<size_t>(inherited)].level, 1);
  {
    // The class keeps the methods it gives the superclass's entry under a
    // number of its own; its own objects under their numbers in it.
    fmtref owner;
    short number = 0;
    ASSERT_TRUE(d->methodsof(d->objects()[static_cast<size_t>(inherited)], owner, number));
    EXPECT_EQ(owner.cls, rep);
    EXPECT_GE(number, 8192);
    ASSERT_TRUE(d->methodsof(d->objects()[static_cast<size_t>(indexof("invoice_kentry_1003"))], owner, number));
    EXPECT_EQ(owner.cls, rep);
    EXPECT_EQ(number, 3);
  }
  // Grey under the superclass's lines, left of its entry; white paper on
  // the class's own empty line 3.
  paintdesigner(d, 500, 300, [&](HDCstruct* dc) {
    const int32_t x = d->marginrect().left + 4;
    EXPECT_EQ(GDIgetPixel(dc, x, d->linetop(5) + 6) & 0xFFFFFFu, 0xE7E7E7u);
    EXPECT_EQ(GDIgetPixel(dc, x, d->linetop(3) + 6) & 0xFFFFFFu, 0xFFFFFFu);
  });

  const auto press = [&](unsigned msg, int32_t x, int32_t y) {
    qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
    qpoint at{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    d->mouse(d->hwnd(), msg, &k, &at, 1);
  };
  const auto drag = [&](int32_t index, int32_t dy) {
    const qrect r = d->objects()[static_cast<size_t>(index)].shown();
    press(kWMlButtonDown, r.left + 4, r.top + 2);
    press(kWMmouseMove, r.left + 4, r.top + 2 + dy);
    press(kWMlButtonUp, r.left + 4, r.top + 2 + dy);
  };
  // The inherited entry is selected but neither moved, deleted, assigned
  // nor given an events pop-up; the record section's bar right below the
  // header stays too, and no line goes in among the header's.
  const std::string before = layoutof(cls);
  drag(inherited, 24);
  ASSERT_EQ(d->selected(), (std::vector<int32_t>{inherited}));
  EXPECT_FALSE(d->doClear());
  {
    tqitemref item;
    locptype at;
    valpasstype vp(&item, at, nullptr, 0);
    fldval can;
    ASSERT_TRUE(d->selectedattrib(0, &item, kAttName, tqfld::kOpCanAssign, vp, can));
    EXPECT_EQ(can.getlong(), 0);
  }
  svc.shown.clear();
  editor->doLocMenu(tqfRepMod::kCmdEvents);
  EXPECT_EQ(svc.shown, (std::vector<int32_t>{22564}));
  drag(indexof("Record"), 30);
  d->selectlines(5, 5);
  EXPECT_FALSE(d->insertline());
  EXPECT_EQ(layoutof(cls), before);
  EXPECT_EQ(layoutof(super), above);
  EXPECT_EQ(layoutof(d->displayedclass()),
            "invoice_kentry_1001@2 @4 base_kentry_1002@5 @6 invoice_kentry_1003@8 @9 ");

  // Nor does the class's own entry go onto the superclass's lines.
  drag(indexof("invoice_kentry_1003"), d->linetop(5) - d->linetop(8));
  EXPECT_EQ(layoutof(cls), before);
  // The class's own entry moved up a line lands on the class's line 5;
  // an object made on the record section's empty line 7 goes to line 5
  // of the class, and deleted goes from it. The superclass keeps its
  // records and the class takes no copy of them.
  drag(indexof("invoice_kentry_1003"), -12);
  EXPECT_EQ(layoutof(cls), "invoice_kentry_1001@2 @4 invoice_kentry_1003@5 @7 ");
  EXPECT_EQ(layoutof(d->displayedclass()),
            "invoice_kentry_1001@2 @4 base_kentry_1002@5 @6 invoice_kentry_1003@7 @9 ");
  const short made = d->drop(0, qpoint{static_cast<int16_t>(d->linetop(7) + 2),
                                        static_cast<int16_t>(d->marginrect().left + 200)});
  ASSERT_NE(made, 0);
  {
    classholder c(cls);
    ASSERT_NE(c.get(), nullptr);
    ASSERT_EQ(c.get()->getownfldcnt(), 5);
  }
  // Named as the class names its new objects.
  EXPECT_NE(layoutof(cls).find("@5 invoice_kentry_"), std::string::npos) << layoutof(cls);
  ASSERT_EQ(d->selected().size(), 1u);
  EXPECT_TRUE(d->doClear());
  EXPECT_EQ(layoutof(cls), "invoice_kentry_1001@2 @4 invoice_kentry_1003@5 @7 ");
  EXPECT_EQ(layoutof(super), above);
  // A change the class takes elsewhere is kept when the editor next
  // writes the class.
  run("Do $clib.$classes.Invoice.$objs.invoice_kentry_1001.$name.$assign('renamed')");
  drag(indexof("invoice_kentry_1003"), 12);
  EXPECT_EQ(layoutof(cls), "renamed@2 @4 invoice_kentry_1003@6 @7 ");
  shownas(editor, "report_editor_inherited");
}

}  // namespace

namespace {

// The report field list, made by the editor's command 25: the class, its
// sections in line order with their objects, the objects above the first
// section last; it follows renames and deletions and shows nothing once
// its editor closes.
TEST_F(ReportClassEditor, TheFieldListShowsTheSectionsWithTheirObjects) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  ASSERT_EQ(tqfReportFieldList::smReportFieldList, nullptr);
  ASSERT_EQ(tqfReportFieldList::open(editor, false), nullptr) << "made only when asked to come forward";
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdFieldList));
  std::unique_ptr<tqfReportFieldList> list(tqfReportFieldList::smReportFieldList);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->editor(), editor);
  str255 title;
  list->title(title);
  EXPECT_EQ(std::string(title.view()), "Report field list: Invoice");
  const auto texts = [&] {
    std::string out;
    for (const tqfReportFieldList::line& l : linesnow(list)) out += std::to_string(l.level) + ":" + l.text + " ";
    return out;
  };
  EXPECT_EQ(texts(), "0:Invoice 1:Record 2:invoice_kentry_1003 1:Section 1:Outside the sections "
                     "2:invoice_kentry_1001 ");

  // Renamed through the designer, the object's line takes the new name.
  tqfRepModClient* d = editor->designer();
  int32_t entry = -1;
  for (size_t i = 0; i < d->objects().size(); i++)
    if (d->objects()[i].name == "invoice_kentry_1003") entry = static_cast<int32_t>(i);
  ASSERT_GE(entry, 0);
  const qrect r = d->objects()[static_cast<size_t>(entry)].shown();
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint at{static_cast<int16_t>(r.top + 2), static_cast<int16_t>(r.left + 4)};
  d->mouse(d->hwnd(), kWMlButtonDown, &k, &at, 1);
  d->mouse(d->hwnd(), kWMlButtonUp, &k, &at, 1);
  ASSERT_EQ(d->selected().size(), 1u);
  {
    fldval name;
    name.setchar(str255("total", kCsetNative), 0);
    fldval* parms[1] = {&name};
    tqitemref item;
    locptype loc;
    loc.set(fmtref{host.get(), rep});
    valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    ASSERT_TRUE(d->selectedattrib(0, &item, kAttName, tqfld::kOpAssign, vp, result));
  }
  EXPECT_EQ(texts(), "0:Invoice 1:Record 2:total 1:Section 1:Outside the sections 2:invoice_kentry_1001 ");
  ASSERT_EQ(d->selected().size(), 1u);
  ASSERT_TRUE(d->doClear());
  EXPECT_EQ(texts(), "0:Invoice 1:Record 1:Section 1:Outside the sections 2:invoice_kentry_1001 ");

  // Another editor opened, and this one brought forward again: the list
  // follows each.
  const fmtref other{host.get(), newclass("Other", kFmtReport)};
  ASSERT_EQ(tqcFmtref(kEditReport, other).run(), 0);
  tqfRepMod* second = tqfRepMod::find(other);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(list->editor(), second);
  ASSERT_EQ(tqcFmtref(kEditReport, fmtref{host.get(), rep}).run(), 0);
  EXPECT_EQ(list->editor(), editor);
  delete second;
  EXPECT_EQ(list->editor(), editor) << "another editor closing leaves the list as it is";

  delete editor;
  EXPECT_EQ(list->editor(), nullptr);
  EXPECT_TRUE(linesnow(list).empty());
  list->title(title);
  EXPECT_EQ(std::string(title.view()), "Report field list");
}

// Clicks in the field list select in the editor; each row of the table
// is one click after the one above it, with the selection it leaves (s
// for the record section) and whether the class's line is marked.
TEST_F(ReportClassEditor, AClickInTheFieldListSelectsInTheEditor) {
  tqfRepMod* editor = nullptr;
  std::unique_ptr<tqfReportFieldList> list = openlist(editor);
  ASSERT_NE(list, nullptr);
  tqfRepModClient* d = editor->designer();
  // 0 Invoice, 1 Record, 2 invoice_kentry_1003, 3 Section, 4 Outside the
  // sections, 5 invoice_kentry_1001.
  ASSERT_EQ(linesnow(list).size(), 6u);
  const auto selection = [&] {
    std::vector<std::string> names;
    for (const int32_t i : d->selected()) {
      const tqfRepModClient::object& o = d->objects()[static_cast<size_t>(i)];
      names.push_back(o.section ? "s" : o.name.substr(o.name.size() - 4));
    }
    std::sort(names.begin(), names.end());
    std::string out;
    for (const std::string& n : names) out += n + " ";
    return out;
  };
  // The marks of lines 0 to 5: m marked, . not.
  const auto marks = [&] {
    std::string out;
    for (size_t n = 0; n < linesnow(list).size(); n++) out += (n == 0 ? list->rootmarked() : list->marked(n)) ? "m" : ".";
    return out;
  };
  const struct {
    size_t line;
    bool shift, control;
    const char* selected;
    const char* marked;
  } clicks[] = {
      {2, false, false, "1003 ", "..m..."},      {5, true, false, "1001 1003 ", "..m..m"},
      {2, true, false, "1001 ", ".....m"},       {5, false, false, "", "m....."},
      {1, false, false, "s ", ".m...."},         {2, false, true, "1003 ", "..m..."},
      {3, true, false, "1003 ", "..m..."},       {4, false, false, "1003 ", "..m..."},
      {9, false, false, "1003 ", "..m..."},      {5, false, true, "1001 1003 ", "..m..m"},
      {0, false, false, "", "m....."},
  };
  for (const auto& c : clicks) {
    list->clickline(c.line, c.shift, c.control);
    EXPECT_EQ(selection(), c.selected) << "line " << c.line;
    EXPECT_EQ(marks(), c.marked) << "line " << c.line;
  }
  // Backspace deletes what is selected; the list loses its line.
  list->clickline(2, false, false);
  EXPECT_TRUE(list->backspace());
  EXPECT_EQ(linesnow(list).size(), 5u);
  EXPECT_FALSE(list->backspace()) << "nothing selected";
}

// The lines of the field list open and close: a new list shows the
// class's line open; expand all opens the rest, but a section collapsed in
// the editor stays closed, and collapsing one there closes its line; a
// rebuild keeps the lines that were open.
TEST_F(ReportClassEditor, TheFieldListsLinesFollowTheCollapsedSections) {
  tqfRepMod* editor = nullptr;
  std::unique_ptr<tqfReportFieldList> list = openlist(editor);
  ASSERT_NE(list, nullptr);
  tqfRepModClient* d = editor->designer();
  // 0 Invoice, 1 Record, 2 invoice_kentry_1003, 3 Section, 4 Outside the
  // sections, 5 invoice_kentry_1001: o open, . closed.
  const auto opened = [&] {
    std::string out;
    for (const tqfReportFieldList::line& l : linesnow(list)) out += l.open ? "o" : ".";
    return out;
  };
  EXPECT_EQ(opened(), "o.....");
  EXPECT_FALSE(list->setopen(2, true)) << "an object's line has nothing below it";
  list->doExpandAll();
  EXPECT_EQ(opened(), "oo.oo.");
  // The record section collapsed with its button.
  const int32_t record = recordsection(d);
  ASSERT_GE(record, 0);
  const qrect bar = d->objects()[static_cast<size_t>(record)].shown();
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint at{static_cast<int16_t>((bar.top + bar.bottom) / 2), static_cast<int16_t>(bar.left + 10)};
  d->mouse(d->hwnd(), kWMlButtonDown, &k, &at, 1);
  d->mouse(d->hwnd(), kWMlButtonUp, &k, &at, 1);
  ASSERT_TRUE(d->objects()[static_cast<size_t>(record)].marker.markerFlags() & repmarker::kCollapsed);
  EXPECT_EQ(opened(), "o..oo.");
  EXPECT_FALSE(list->setopen(1, true)) << "collapsed in the editor";
  list->doExpandAll();
  EXPECT_EQ(opened(), "o..oo.");
  // A new object rebuilds the list; what was open stays open.
  EXPECT_TRUE(list->setopen(4, false));
  run("Do $clib.$classes.Invoice.$objs.$add(kEntry,1,0.5,0.25,1)");
  tqfMmenumod::objectChanged(fmtref{host.get(), rep}, 0, 0);
  ASSERT_EQ(linesnow(list).size(), 7u);
  EXPECT_EQ(opened(), "o..o...");
}

// The field list's context commands: the icons and the data view turn on
// and off and their settings are kept for the next list; the methods of a
// line's object, or of the class on the class's line, open; expand all.
TEST_F(ReportClassEditor, TheFieldListsContextCommandsRun) {
  tqfRepMod* editor = nullptr;
  std::unique_ptr<tqfReportFieldList> list = openlist(editor);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->icons()) << "on without settings";
  EXPECT_FALSE(list->dataview()) << "a designer class's only";
  EXPECT_TRUE(list->doLocMenu(tqfReportFieldList::kCmdIcons, 0));
  EXPECT_FALSE(list->icons());
  ASSERT_TRUE(list->doLocMenu(tqfReportFieldList::kCmdExpandAll, 0));
  EXPECT_TRUE(linesnow(list)[1].open);
  EXPECT_TRUE(list->doLocMenu(tqfReportFieldList::kCmdDataView, 0));
  EXPECT_FALSE(list->dataview()) << "off again as the class is read";
  EXPECT_FALSE(linesnow(list)[1].open) << "read again without the lines kept open";
  EXPECT_TRUE(linesnow(list)[0].open);
  ASSERT_TRUE(list->doLocMenu(tqfReportFieldList::kCmdSaveSettings, 0));
  list.reset();
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdFieldList));
  list.reset(tqfReportFieldList::smReportFieldList);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->icons());
  EXPECT_FALSE(list->dataview());
  // The settings as they were, for the lists that follow.
  list->doLocMenu(tqfReportFieldList::kCmdIcons, 0);
  ASSERT_TRUE(list->doLocMenu(tqfReportFieldList::kCmdSaveSettings, 0));
  CFGsetConfigLong(static_cast<CFGgroup>(42), 1002, 1);
  ASSERT_EQ(CFGsave(), 0);

  // Methods: line 2 is invoice_kentry_1003, line 0 the class.
  const fmtref cls{host.get(), rep};
  const auto methodeditor = [&]() -> tqfMmenumod* {
    tqfFmtref* at = nullptr;
    tqfMmenumod* methods = nullptr;
    while (methods == nullptr && next(at, cls, 0, 1)) methods = dynamic_cast<tqfMmenumod*>(at);
    return methods;
  };
  ASSERT_EQ(linesnow(list)[2].text, "invoice_kentry_1003");
  ASSERT_TRUE(list->doLocMenu(tqfReportFieldList::kCmdMethods, 2));
  tqfMmenumod* methods = methodeditor();
  ASSERT_NE(methods, nullptr);
  int32_t entry = -1;
  for (size_t i = 0; i < editor->designer()->objects().size(); i++)
    if (editor->designer()->objects()[i].name == "invoice_kentry_1003") entry = static_cast<int32_t>(i);
  ASSERT_GE(entry, 0);
  EXPECT_EQ(methods->getgroup(), editor->designer()->objects()[static_cast<size_t>(entry)].number);
  delete methods;
  ASSERT_TRUE(list->doLocMenu(tqfReportFieldList::kCmdMethods, 0));
  methods = methodeditor();
  ASSERT_NE(methods, nullptr);
  EXPECT_EQ(methods->getgroup(), 0) << "the class's methods";
  delete methods;
  EXPECT_FALSE(list->doLocMenu(996, 0));
}

// An object's line shows its data name when it has one, and its own name
// once the class has its editor show names.
TEST_F(ReportClassEditor, TheFieldListShowsDataNamesUnlessTheClassShowsNames) {
  EXPECT_EQ(run("set n to $clib.$classes.Invoice.$objs.invoice_kentry_1001.$fieldname.$assign('#S1')").n, 1);
  tqfRepMod* editor = nullptr;
  std::unique_ptr<tqfReportFieldList> list = openlist(editor);
  ASSERT_NE(list, nullptr);
  const auto texts = [&] {
    std::string out;
    for (const tqfReportFieldList::line& l : linesnow(list)) out += l.text + " ";
    return out;
  };
  EXPECT_EQ(texts(), "Invoice Record invoice_kentry_1003 Section Outside the sections #S1 ");
  {
    classholder c(fmtref{host.get(), rep});
    ASSERT_NE(c.get(), nullptr);
    crbtype* head = wrhead::head(*c.get());
    ASSERT_NE(head, nullptr);
    head->setlong(19, head->getlong(19) | 0x400);
    c.get()->setalt(0);
  }
  tqfReportFieldList::open(editor, false);
  EXPECT_EQ(texts(), "Invoice Record invoice_kentry_1003 Section Outside the sections invoice_kentry_1001 ");
}

// The field list's context menu follows the line it is asked on: methods
// for the class's line and for objects and sections that have them, not
// for a background object or the line of the objects outside the
// sections; the icons line checked while icons show; no modify line
// outside the data view. Its command acts on that line.
TEST_F(ReportClassEditor, TheFieldListsContextMenuFollowsItsLine) {
  run("Do $clib.$classes.Invoice.$objs.$add(kBackText,7,0.5,0.25,1)");
  tqfRepMod* editor = nullptr;
  std::unique_ptr<tqfReportFieldList> list = openlist(editor);
  ASSERT_NE(list, nullptr);
  std::string methods;
  for (size_t n = 0; n < linesnow(list).size(); n++) {
    qmenu menu;
    list->contextmenu(n, menu);
    methods += menu.isenabled(tqfReportFieldList::kCmdMethods) ? "m" : ".";
    EXPECT_TRUE(menu.ischecked(tqfReportFieldList::kCmdIcons));
    int32_t id = 0;
    bool modify = false;
    while (menu.nextline(id)) modify = modify || id == 997;
    EXPECT_FALSE(modify) << "not in the data view";
    menu.close(0, 0);
  }
  // Invoice, Record, invoice_kentry_1003, the text object (in the record
  // section, the end moving below it), Section, Outside the sections,
  // invoice_kentry_1001.
  ASSERT_EQ(linesnow(list).size(), 7u);
  EXPECT_EQ(linesnow(list)[3].level, 2);
  EXPECT_TRUE(linesnow(list)[4].section);
  EXPECT_EQ(methods, "mmm.m.m");
  qmenu menu;
  list->doLocMenu(tqfReportFieldList::kCmdIcons, 0);
  list->contextmenu(2, menu);
  EXPECT_FALSE(menu.ischecked(tqfReportFieldList::kCmdIcons));
  menu.close(0, 0);
  ASSERT_TRUE(list->contextcommand(tqfReportFieldList::kCmdMethods));
  tqfFmtref* at = nullptr;
  tqfMmenumod* editorOfMethods = nullptr;
  while (editorOfMethods == nullptr && next(at, fmtref{host.get(), rep}, 0, 1))
    editorOfMethods = dynamic_cast<tqfMmenumod*>(at);
  ASSERT_NE(editorOfMethods, nullptr) << "the methods of line 2's object";
  EXPECT_NE(editorOfMethods->getgroup(), 0);
  delete editorOfMethods;
}

// The printed tree: the list's title, then each line below the class,
// an object's further in than its section's, an empty line before each
// line that stands for a section or an object.
TEST_F(ReportClassEditor, TheFieldListPrintsItsTree) {
  tqfRepMod* editor = nullptr;
  std::unique_ptr<tqfReportFieldList> list = openlist(editor);
  ASSERT_NE(list, nullptr);
  std::string printed;
  {
    printtest::textprint out(testing::TempDir() + "fieldlist.txt");
    ASSERT_EQ(list->print(), 0u);
    printed = out.printed();
  }
  EXPECT_NE(printed.find("Report field list: Invoice"), std::string::npos) << printed;
  // Each line below the class in the list's order, its name at 20 points
  // (three characters) a level, a line without an icon (the objects
  // outside the sections) a level less.
  size_t at = 0;
  for (const char* line : {"\n      Record\n", "\n         invoice_kentry_1003\n", "\n      Section\n",
                           "\n   Outside the sections\n", "\n         invoice_kentry_1001\n"}) {
    const size_t found = printed.find(line, at);
    EXPECT_NE(found, std::string::npos) << line << " in " << printed;
    if (found != std::string::npos) at = found + 1;
  }
}

// Command 31 switches the editor-context option: the objects then show
// the report classes' editor-context property (the ident) in place of
// their names, and the menu line names it and carries a check mark.
TEST_F(ReportClassEditor, TheEditorContextShowsItsPropertyOnEachObject) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  const auto lineof = [&](str255& text) {
    qmenu menu;
    editor->contextmenu(menu);
    menu.gettext(tqfRepMod::kCmdEditorContext, text);
    const bool checked = menu.ischecked(tqfRepMod::kCmdEditorContext);
    menu.close(0, 0);
    return checked;
  };
  str255 text;
  EXPECT_FALSE(lineof(text));
  EXPECT_EQ(std::string(text.view()), "Editor context $ident");
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdEditorContext));
  EXPECT_TRUE(lineof(text));
  // The sections' name boxes too, and the field list's section lines.
  for (const tqfRepModClient::object& o : d->objects()) EXPECT_EQ(d->shownText(o), std::to_string(o.ident)) << o.name;
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdFieldList));
  std::unique_ptr<tqfReportFieldList> list(tqfReportFieldList::smReportFieldList);
  ASSERT_NE(list, nullptr);
  const auto sectionlines = [&] {
    std::string out;
    for (const tqfReportFieldList::line& l : linesnow(list))
      if (l.level == 1) out += l.text + " ";
    return out;
  };
  std::string idents;
  for (const tqfRepModClient::object& o : d->objects())
    if (o.section) idents += std::to_string(o.ident) + " ";
  EXPECT_EQ(sectionlines(), idents + "Outside the sections ") << "the objects outside them keep their line";
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdEditorContext));
  EXPECT_FALSE(lineof(text));
  for (const tqfRepModClient::object& o : d->objects()) EXPECT_EQ(d->shownText(o), o.name);
  EXPECT_EQ(sectionlines(), "Record Section Outside the sections ") << "the names again at once";
}

// The property inspector names another property for reports: an open
// report editor showing its context shows that one at once; naming the
// current one again changes nothing.
TEST_F(ReportClassEditor, AnotherContextPropertyShowsAtOnce) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  ASSERT_TRUE(editor->doLocMenu(tqfRepMod::kCmdEditorContext));
  EXPECT_FALSE(designctx::use(kFmtReport, designctx::property(kFmtReport))) << "the current one";
  EXPECT_FALSE(designctx::use(kFmtReport, 0));
  ASSERT_TRUE(designctx::use(kFmtReport, kAttLeft));
  EXPECT_EQ(designctx::property(kFmtWindow), 440) << "the other types keep theirs";
  for (const tqfRepModClient::object& o : d->objects()) {
    if (o.section) {
      EXPECT_NE(d->shownText(o), o.name) << "a section shows the property too";
      continue;
    }
    const std::string left = run("set s to $clib.$classes.Invoice.$objs." + o.name + ".$left").s;
    ASSERT_FALSE(left.empty()) << o.name;
    EXPECT_EQ(d->shownText(o), left) << o.name;
  }
  str255 text, attribute;
  qmenu menu;
  editor->contextmenu(menu);
  menu.gettext(tqfRepMod::kCmdEditorContext, text);
  menu.close(0, 0);
  tqitemref::getanumtext(kAttLeft, attribute);
  EXPECT_EQ(std::string(text.view()), "Editor context " + std::string(attribute.view()));
  designctx::setproperty(kFmtReport, 0);
}

}  // namespace

namespace {

// A report class given a superclass by assignment takes from it the
// sections it has none of itself (through the superclass's own
// superclass too); its own sections stay its own, its stored records are
// left as they were, and the editor shows the lent sections.
TEST_F(ReportClassEditor, ASuperclassAssignedLendsTheSectionsTheClassLacks) {
  constexpr short kPageHeader = 214, kRecord = 225, kTotals = 243, kReportHeading = 213;
  newclass("Top", kFmtReport);
  run("Do $clib.$classes.Top.$objs.$add(kSectionMarker,kReportHeading,0,0,0,0)");
  run("Do $clib.$classes.Top.$objs.$add(kSectionMarker,kRecordSection,2,0,0,0)");
  const int32_t base = newclass("Base", kFmtReport);
  run("Do $clib.$classes.Base.$objs.$add(kSectionMarker,kPageHeader,0,0,0,0)");
  run("Do $clib.$classes.Base.$objs.$add(kEntry,1,0.5,0.25,1)");
  run("Do $clib.$classes.Base.$objs.$add(kSectionMarker,kRecordSection,2,0,0,0)");
  run("Do $clib.$classes.Base.$objs.$add(kSectionMarker,kTotals,4,0,0,0)");
  run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kTotals,8,0,0,0)");
  ASSERT_EQ(run("set n to $clib.$classes.Base.$superclass.$assign('Top')").n, 1);
  const fmtref cls{host.get(), rep}, super{host.get(), base};
  {
    // Made a subclass of Top after it had sections of its own, Base lacks
    // only the report heading.
    classholder c(super);
    ASSERT_NE(c.get(), nullptr);
    EXPECT_TRUE(c.get()->isInherited(kReportHeading));
    EXPECT_FALSE(c.get()->isInherited(kPageHeader));
  }
  const std::string before = layoutof(cls);
  ASSERT_EQ(run("set n to $clib.$classes.Invoice.$superclass.$assign('Base')").n, 1);
  {
    classholder c(cls);
    ASSERT_NE(c.get(), nullptr);
    const struct {
      short attribute;
      bool inherited;
    } cases[] = {{kReportHeading, true}, {kPageHeader, true}, {kRecord, false}, {kTotals, false}, {215, false}};
    for (const auto& e : cases) EXPECT_EQ(c.get()->isInherited(e.attribute), e.inherited) << e.attribute;
  }
  EXPECT_EQ(layoutof(cls), before) << "no section of its own added or taken";
  EXPECT_EQ(run("set n to $clib.$classes.Invoice.$pageheading").n, 0);
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  ASSERT_TRUE(d->combined());
  const std::string shown = layoutof(d->displayedclass());
  EXPECT_NE(shown.find("base_kentry_"), std::string::npos) << shown;
  int32_t heading = 0, header = 0;
  for (const tqfRepModClient::object& o : d->objects()) {
    if (!o.section) continue;
    if (o.marker.sectionType() == kReportHeading - 212) heading++;
    if (o.marker.sectionType() == kPageHeader - 212) header++;
  }
  EXPECT_EQ(heading, 1);
  EXPECT_EQ(header, 1);
}

}  // namespace

namespace {

// The field list reloads after a change of the report once the method
// stack comes to it, not while the change is under way; an editor gone
// by then leaves the list as its closing left it.
TEST_F(ReportClassEditor, TheFieldListReloadsOnceTheMethodStackRuns) {
  stacksStart();
  tqfRepMod* editor = nullptr;
  std::unique_ptr<tqfReportFieldList> list = openlist(editor);
  ASSERT_NE(list, nullptr);
  const size_t before = linesnow(list).size();
  run("Do $clib.$classes.Invoice.$objs.$add(kEntry,1,0.5,0.25,1)");
  tqfMmenumod::objectChanged(fmtref{host.get(), rep}, 0, 0);
  EXPECT_EQ(list->lines().size(), before) << "not yet";
  EXPECT_EQ(linesnow(list).size(), before + 1) << "once the stack has run";
  run("Do $clib.$classes.Invoice.$objs.$add(kEntry,1,0.5,0.25,1)");
  tqfMmenumod::objectChanged(fmtref{host.get(), rep}, 0, 0);
  delete editor;
  EXPECT_TRUE(linesnow(list).empty()) << "the closed editor's list stays empty";
}

}  // namespace

namespace {

// An object dropped from the store onto the paper is listed by the
// class's method editor at once.
TEST_F(ReportClassEditor, TheMethodEditorListsAnObjectDroppedOnThePaper) {
  tqfRepMod* editor = open();
  ASSERT_NE(editor, nullptr);
  tqfRepModClient* d = editor->designer();
  tqfMmenumod methods(fmtref{host.get(), rep}, 0, -1);
  ASSERT_NE(methods.fieldlist(), nullptr);
  const int32_t listed = methods.fieldlist()->linecnt();
  const compStoreDropHandler dropped = setCompStoreDropHandler(nullptr);
  setCompStoreDropHandler(dropped);
  ASSERT_NE(dropped, nullptr);
  const compStoreEntry* entry = compStoreEntryOfType(0);
  ASSERT_NE(entry, nullptr);
  const qpoint origin = d->paperorigin();
  qpoint at{static_cast<int16_t>(origin.v + 14), static_cast<int16_t>(origin.h + 72)};
  WNDmapWindowPoint(d->hwnd(), kHWNDdesktop, &at);
  ASSERT_TRUE(dropped(editor->getwnd(), at, compStoreDragOf(*entry)));
  ASSERT_NE(methods.fieldlist(), nullptr);
  EXPECT_EQ(methods.fieldlist()->linecnt(), listed + 1);
}

}  // namespace
