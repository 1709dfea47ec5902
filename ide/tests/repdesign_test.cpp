// The report design field's least editor: a report class's objects shown
// over the field, selected by clicks, answering attributes as the class's
// objects and changing the class when assigned.

#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>

#include <memory>
#include <string>

#include "app/tests/rootfixture.h"
#include "core/data/crbtype.h"
#include "core/data/qlist.h"
#include "engine/notation/attcodes.h"
#include "core/iface/appsvc.h"
#include "engine/notation/attnums.h"
#include "engine/notation/tqitemref.h"
#include "fields/editcmds.h"
#include "fields/fieldstyles.h"
#include "fields/tqfrepfields.h"
#include "fields/tqwfld.h"
#include "fields/linepen.h"
#include "fields/tqfpopupedit.h"
#include "ide/repdesign.h"
#include "ide/repfld.h"
#include "ide/repmove.h"
#include "core/util/designmove.h"
#include "ide/repsections.h"
#include "ide/tests/repdesignfx.h"
#include "ide/tqfmmenumod.h"
#include "library/memberlist.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/gdi.h"
#include "platform/hwnd.h"
#include "platform/gdicolor.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/textdraw.h"
#include "platform/wndtheme.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "print/pagesetup.h"
#include "print/pagesetupdlg.h"
#include "print/tqprintrep.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"

namespace {

class ReportDesigner : public roottest::rootfx {
 protected:
  void SetUp() override {
    rootfx::SetUp();
    rep = newclass("Invoice", kFmtReport);
    // Entry fields on lines 2 and 6 with a section on line 4 between them
    // (left, height and width in inches).
    run("Do $clib.$classes.Invoice.$objs.$add(kEntry,2,0.5,0.25,1)");
    run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kRecordSection,4,0,0,0)");
    run("Do $clib.$classes.Invoice.$objs.$add(kEntry,6,0.5,0.25,1)");
    WND_init();
    locptype at;
    at.set(fmtref{host.get(), rep});
    window = std::make_unique<repdesignwindow>();
    ASSERT_TRUE(window->make(qrect{100, 50, 399, 449}, at));
    os = window->os;
    top = window->top;
    field = window->field;
    designer = window->designer;
  }
  void TearDown() override {
    window.reset();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    rootfx::TearDown();
  }
  // The report class named by text.
  void name(const char* text) {
    fldval v;
    v.setchar(str255(text, kCsetNative), 0);
    fldval* parms[1] = {&v};
    locptype at;
    at.set(fmtref{host.get(), rep});
    valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    ASSERT_TRUE(field->udAttrib(&item, 539, tqfld::kOpAssign, 0, vp, result));
  }
  fldval attribute(short a, short operation, fldval* value = nullptr) {
    fldval* parms[1] = {value};
    locptype at;
    valpasstype vp(&item, at, value ? reinterpret_cast<uchar*>(parms) : nullptr, value ? -1 : 0);
    fldval result;
    EXPECT_TRUE(field->udAttrib(&item, a, operation, 0, vp, result));
    return result;
  }
  // The designer painted into a bitmap 400 wide and height high, which
  // check looks at.
  template <typename F>
  void painted(int32_t height, F check) {
    paintdesigner(designer, 400, height, check);
  }
  void clickat(int32_t x, int32_t y, bool shift = false) {
    qkey k = makekey(static_cast<uchar>(0), shift ? 1 : 0, 0, 0);
    qpoint p{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    designer->mouse(designer->hwnd(), kWMlButtonDown, &k, &p, 1);
    designer->mouse(designer->hwnd(), kWMlButtonUp, &k, &p, 1);
  }
  // A press at one point, a move to another and the release there.
  void dragfrom(int32_t x, int32_t y, int32_t toX, int32_t toY) {
    qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
    qpoint from{static_cast<int16_t>(y), static_cast<int16_t>(x)}, to{static_cast<int16_t>(toY), static_cast<int16_t>(toX)};
    designer->mouse(designer->hwnd(), kWMlButtonDown, &k, &from, 1);
    designer->mouse(designer->hwnd(), kWMmouseMove, &k, &to, 1);
    designer->mouse(designer->hwnd(), kWMlButtonUp, &k, &to, 1);
  }

  // The index in the designer of the object of an ident (-1: none).
  int32_t indexof(int32_t ident) {
    for (size_t i = 0; i < designer->objects().size(); i++)
      if (designer->objects()[i].ident == ident) return static_cast<int32_t>(i);
    return -1;
  }
  // Column c of record n of the class (its offset, 8, included).
  int32_t column(short n, short c) {
    classholder h(fmtref{host.get(), rep});
    crbtype* record = h.get() != nullptr ? wrrec::recordof(*h.get(), n, 0) : nullptr;
    EXPECT_NE(record, nullptr) << "record " << n;
    return record != nullptr ? static_cast<int32_t>(record->getlong(c)) : INT32_MIN;
  }

  int32_t rep = 0;
  tqitemref item;
  std::unique_ptr<repdesignwindow> window;
  OSwindow* os = nullptr;
  tqwfld* top = nullptr;
  tqfURepMod* field = nullptr;
  tqfRepModClient* designer = nullptr;
};

TEST_F(ReportDesigner, TheFieldsEditorShowsTheClassAndItsSelectionAnswers) {
  ASSERT_NE(designer, nullptr) << "the design field hosts an editor";
  EXPECT_TRUE(designer->temporary()) << "no class named yet";
  name("Invoice");
  ASSERT_FALSE(designer->temporary());
  ASSERT_EQ(designer->objects().size(), 4u);
  EXPECT_TRUE(designer->objects()[1].section);
  const qrect first = designer->objects()[0].shown(), second = designer->objects()[2].shown();
  // Clicks select: one object, a second with shift, a section alone.
  clickat(first.left + 2, first.top + 2);
  clickat(second.left + 2, second.top + 2, true);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{0, 2}));
  // The design notices of a changed selection have the editor redraw its
  // knobs; others do not.
  // (A spot painted over the editor behind its back stays until the
  // editor is drawn again.)
  WNDshowTopLevel(os, true);
  const auto redrawn = [&](unsigned long notice) {
    wndevents::updateWindows();
    cairo_surface_t* surface = os->backbuffer();
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 0, 1);
    cairo_rectangle(cr, 380, 280, 4, 4);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_mark_dirty(surface);
    field->WndProc(field->hwnd(), 1037, notice, 0, 0);
    wndevents::updateWindows();
    cairo_surface_flush(surface);
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                                        281 * cairo_image_surface_get_stride(surface));
    return (row[381] & 0xFFFFFF) != 0xFF00FFu;
  };
  for (unsigned long notice : {1ul, 2ul, 37ul}) EXPECT_TRUE(redrawn(notice)) << notice;
  EXPECT_FALSE(redrawn(24));
  fldval on;
  on.setlong(1);
  attribute(569, tqfld::kOpAssign, &on);
  // Both objects share their left edge and width, not their top.
  fldval left = attribute(402, tqfld::kOpGet);
  EXPECT_FALSE(left.isempty());
  EXPECT_TRUE(attribute(401, tqfld::kOpGet).isempty());
  // Assigned, the objects of the class change.
  fldval wider;
  wider.setlong(2);
  attribute(404, tqfld::kOpAssign, &wider);
  EXPECT_GT(designer->objects()[0].shown().right - designer->objects()[0].shown().left, first.right - first.left);
  EXPECT_GT(designer->objects()[2].shown().right - designer->objects()[2].shown().left, second.right - second.left);
  // A section is selected alone and answers alone.
  const qrect line = designer->objects()[1].shown();
  clickat(200, line.top);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{1}));
  bool section = false;
  EXPECT_EQ(fldrepeditors().selection(field->editor(), section), 1);
  EXPECT_TRUE(section);
  // A click on no object clears the selection; a name of no report class
  // shows an empty paper.
  clickat(390, 290);
  EXPECT_TRUE(designer->selected().empty());
  fldval off;
  off.setlong(0);
  attribute(569, tqfld::kOpAssign, &off);
  name("Nothing");
  EXPECT_TRUE(designer->temporary());
  EXPECT_EQ(designer->objects().size(), 2u) << "the record and end sections every class has";
}

// The lock and group commands of the selection, through attributes 723
// and 722 of the field while it routes attributes to the selection: each
// runs once for the whole selection, whatever the value, and toggles; a
// locked object cannot be grouped.
TEST_F(ReportDesigner, TheSelectionIsLockedAndGroupedAsAWhole) {
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 4u);
  const qrect first = designer->objects()[0].shown(), second = designer->objects()[2].shown();
  clickat(first.left + 2, first.top + 2);
  clickat(second.left + 2, second.top + 2, true);
  fldval on;
  on.setlong(1);
  attribute(569, tqfld::kOpAssign, &on);
  constexpr short kGrouped = 722, kLocked = 723;
  EXPECT_EQ(attribute(kGrouped, tqfld::kOpGet).getlong(), 0);
  EXPECT_EQ(attribute(kGrouped, tqfld::kOpCanAssign).getlong(), 1);
  attribute(kGrouped, tqfld::kOpAssign, &on);
  EXPECT_EQ(attribute(kGrouped, tqfld::kOpGet).getlong(), 1);
  EXPECT_NE(designer->objects()[0].group, 0);
  EXPECT_EQ(designer->objects()[2].group, designer->objects()[0].group) << "both share a new group id";
  attribute(kGrouped, tqfld::kOpAssign, &on);
  EXPECT_EQ(attribute(kGrouped, tqfld::kOpGet).getlong(), 0) << "grouped already, the command ungroups";
  EXPECT_EQ(designer->objects()[2].group, 0);

  attribute(kLocked, tqfld::kOpAssign, &on);
  EXPECT_EQ(attribute(kLocked, tqfld::kOpGet).getlong(), 1);
  EXPECT_TRUE(designer->objects()[0].locked && designer->objects()[2].locked);
  EXPECT_FALSE(designer->objects()[1].locked) << "the section was not selected";
  EXPECT_EQ(attribute(kGrouped, tqfld::kOpCanAssign).getlong(), 0) << "locked objects are not grouped";
  attribute(kLocked, tqfld::kOpAssign, &on);
  EXPECT_EQ(attribute(kLocked, tqfld::kOpGet).getlong(), 0) << "all locked, the command unlocks";
  // One object of two locked: the command locks both.
  clickat(first.left + 2, first.top + 2);
  attribute(kLocked, tqfld::kOpAssign, &on);
  clickat(second.left + 2, second.top + 2, true);
  EXPECT_TRUE(attribute(kLocked, tqfld::kOpGet).isnull()) << "the objects differ";
  attribute(kLocked, tqfld::kOpAssign, &on);
  EXPECT_EQ(attribute(kLocked, tqfld::kOpGet).getlong(), 1);
}

// With a creation tool set (attribute 201), a drag on the paper makes an
// object of the tool's type over the dragged rectangle, selects it, and
// the tool is used up: the next drag makes nothing and the field's tool
// reads null again.
TEST_F(ReportDesigner, ADragWithTheCreationToolMakesOneObject) {
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 4u);
  fldval entry;
  entry.setlong(0);
  attribute(kAttTool, tqfld::kOpAssign, &entry);
  EXPECT_EQ(field->creationtool(), 0);
  auto drag = [&](int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
    qpoint from{static_cast<int16_t>(y0), static_cast<int16_t>(x0)}, to{static_cast<int16_t>(y1), static_cast<int16_t>(x1)};
    designer->mouse(designer->hwnd(), kWMlButtonDown, &k, &from, 1);
    designer->mouse(designer->hwnd(), kWMlButtonUp, &k, &to, 1);
  };
  // Dragged over line 1 (pixels 12 to 23), from right to left.
  drag(200, 16, 100, 30);
  ASSERT_EQ(designer->objects().size(), 5u);
  ASSERT_EQ(designer->selected().size(), 1u);
  const tqfRepModClient::object& made = designer->objects()[static_cast<size_t>(designer->selected()[0])];
  EXPECT_EQ(made.shown().left, 100) << "the dragged rectangle, whichever way it was dragged";
  EXPECT_EQ(made.shown().right, 200);
  EXPECT_EQ(made.shown().top, 12) << "at the top of the line the drag began on";
  EXPECT_EQ(made.shown().bottom - made.shown().top + 1, 15);
  EXPECT_FALSE(made.section);
  EXPECT_EQ(field->creationtool(), tqfURepMod::kNoTool);
  EXPECT_TRUE(attribute(kAttTool, tqfld::kOpGet).isempty());
  drag(200, 40, 250, 45);
  EXPECT_EQ(designer->objects().size(), 5u) << "the tool makes one object";
}

// Shown, a class lacking its record or end section gets it: the end on
// the line after its last, the record section at the first later
// section's line (line 0 without one) with four empty lines below it,
// which push what stood there down. A class with both keeps its records.
// (A read-only class is left as it is: AReadOnlyClassIsSelectedButNotChanged.)
TEST_F(ReportDesigner, AClassShownGetsItsRecordAndEndSections) {
  struct made {
    short kind;  // 0: the entry field
    int32_t line;
  };
  struct row {
    const char* what;
    std::vector<std::string> adds;
    std::vector<made> records;  // in record order
  };
  const row rows[] = {
      {"no sections", {"kEntry,3,0.5,0.25,1"}, {{13, 0}, {0, 7}, {25, 8}}},
      {"a footer on line 5",
       {"kEntry,2,0.5,0.25,1", "kSectionMarker,kPageFooter,5,0,0,0"},
       {{0, 2}, {13, 5}, {23, 9}, {25, 10}}},
      {"both there", {"kSectionMarker,kRecordSection,1,0,0,0", "kEntry,2,0.5,0.25,1", "kSectionMarker,kEndOfReport,4,0,0,0"},
       {{13, 1}, {0, 2}, {25, 4}}},
  };
  int n = 0;
  for (const row& r : rows) {
    const std::string cls = "Shown" + std::to_string(++n);
    rep = newclass(cls.c_str(), kFmtReport);
    for (const std::string& a : r.adds) run(("Do $clib.$classes." + cls + ".$objs.$add(" + a + ")").c_str());
    name(cls.c_str());
    ASSERT_EQ(designer->objects().size(), r.records.size()) << r.what;
    for (size_t i = 0; i < r.records.size(); i++) {
      const tqfRepModClient::object& o = designer->objects()[i];
      EXPECT_EQ(o.section ? o.marker.sectionType() : 0, r.records[i].kind) << r.what << ", record " << i;
      EXPECT_EQ(column(o.number, convrec::kObjTop), r.records[i].line) << r.what << ", record " << i;
    }
  }
}

// A click with the creation tool, rather than a drag, gives the object
// its type's own size: text a line high, pictures and components 150
// pixels, other shapes 50; 2083 thousandths of an inch wide (1389 for
// the shapes).
TEST_F(ReportDesigner, AClickedObjectTakesItsTypesOwnSize) {
  name("Invoice");
  struct row {
    int32_t type, width, height;
  };
  for (const row& r : {row{0, 2083, -1}, row{64, 2083, -1}, row{6, 2083, 150}, row{68, 1389, 50}, row{70, 1389, 50}}) {
    fldval tool;
    tool.setlong(r.type);
    attribute(kAttTool, tqfld::kOpAssign, &tool);
    clickat(150, 16);
    ASSERT_EQ(designer->selected().size(), 1u) << r.type;
    const short made = designer->objects()[static_cast<size_t>(designer->selected()[0])].number;
    EXPECT_EQ(column(made, convrec::kObjType), r.type);
    EXPECT_EQ(column(made, convrec::kObjWidth), r.width) << r.type;
    EXPECT_EQ(column(made, convrec::kObjHeight), r.height) << r.type;
    EXPECT_EQ(column(made, convrec::kObjLeft), 2083) << "at the click: 150 pixels";
  }
}

// Lines are selected by a drag with Control held on the paper, a marker
// line at either end left out; an empty line goes in at the first of
// them, and deleting them deletes what stands on them but the markers.
TEST_F(ReportDesigner, LinesAreSelectedInsertedAndDeleted) {
  name("Invoice");
  // Lines: 1 at 12, 2 (the entry's, 18 high) at 24, 3 at 42, the record
  // bar's 4 at 54, 5 at 70, 6 at 82, the end bar's 7 at 100.
  const auto ctrldrag = [&](int32_t fromY, int32_t toY) {
    qkey k = makekey(static_cast<uchar>(0), 0, 0, 1);
    qpoint from{static_cast<int16_t>(fromY), 300}, to{static_cast<int16_t>(toY), 300};
    designer->mouse(designer->hwnd(), kWMlButtonDown, &k, &from, 1);
    designer->mouse(designer->hwnd(), kWMmouseMove, &k, &to, 1);
    designer->mouse(designer->hwnd(), kWMlButtonUp, &k, &to, 1);
  };
  struct row {
    int32_t fromY, toY, first, last;
  };
  for (const row& r : {row{16, 90, 1, 6}, row{90, 16, 1, 6}, row{30, 60, 2, 3}, row{72, 60, 5, 5}, row{45, 45, 3, 3}}) {
    ctrldrag(r.fromY, r.toY);
    EXPECT_EQ(designer->firstline(), r.first) << r.fromY << " to " << r.toY;
    EXPECT_EQ(designer->lastline(), r.last) << r.fromY << " to " << r.toY;
  }
  // A press on a bar, Control held or not, selects the bar: the lines go.
  clickat(300, 60);
  EXPECT_EQ(designer->firstline(), 0);
  EXPECT_TRUE(designer->sectionselected());
  ctrldrag(30, 60);
  ASSERT_EQ(designer->firstline(), 2);
  EXPECT_TRUE(designer->selected().empty()) << "objects are deselected";
  const short entry = designer->objects()[0].number;
  ASSERT_TRUE(designer->insertline());
  EXPECT_EQ(column(entry, convrec::kObjTop), 3) << "pushed down by the empty line";
  EXPECT_EQ(designer->firstline(), 3);
  EXPECT_EQ(designer->lastline(), 4);
  // Lines 3 (the entry's) and 4 (empty): the record bar is now on 5.
  ASSERT_TRUE(designer->deletelines());
  ASSERT_EQ(designer->objects().size(), 3u) << "the entry went with its line";
  EXPECT_EQ(designer->objects()[0].marker.sectionType(), 13);
  EXPECT_EQ(column(designer->objects()[0].number, convrec::kObjTop), 3);
  EXPECT_EQ(designer->firstline(), 0);
  EXPECT_FALSE(designer->insertline()) << "no lines selected";
}

// Delete takes the selected objects that are not locked, and a section
// with its marker line; the record section and the end stay.
TEST_F(ReportDesigner, DeleteTakesTheSelectionButTheSectionsEveryReportHas) {
  run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kPageFooter,8,0,0,0)");
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 5u);
  clickat(10 + 300, 55);
  ASSERT_TRUE(designer->sectionselected());
  EXPECT_FALSE(designer->doClear()) << "the record section stays";
  // The footer's bar is on line 8, above the end's on 9.
  const int32_t footer = indexof(designer->objects()[3].ident);
  ASSERT_EQ(designer->objects()[static_cast<size_t>(footer)].marker.sectionType(), 23);
  clickat(300, designer->objects()[static_cast<size_t>(footer)].shown().top + 4);
  ASSERT_TRUE(designer->doClear());
  ASSERT_EQ(designer->objects().size(), 4u);
  EXPECT_EQ(column(designer->objects()[3].number, convrec::kObjTop), 8) << "the end moves up into the footer's line";
  clickat(50, 30);
  designer->lockselection();
  clickat(50, 90, true);
  ASSERT_EQ(designer->selected().size(), 2u);
  ASSERT_TRUE(designer->doClear());
  ASSERT_EQ(designer->objects().size(), 3u) << "the locked entry stays";
  EXPECT_TRUE(designer->objects()[0].locked);
}

// The order commands move a selected background object among the
// background objects next to it in the records, which is the order they
// are drawn in: to the first or the last of them, or one place.
TEST_F(ReportDesigner, TheOrderCommandsMoveBackgroundObjectsAmongTheirNeighbours) {
  for (const char* at : {"0.5", "1.5", "2.5"}) run(std::string("Do $clib.$classes.Invoice.$objs.$add(kBackRect,5,") + at + ",0.1,0.5)");
  run("Do $clib.$classes.Invoice.$objs.$add(kEntry,5,3.5,0.25,1)");
  name("Invoice");
  // The order of the rectangles by their left edges (in pixels) as the
  // records hold them.
  const auto order = [&]() {
    std::vector<int32_t> lefts;
    for (const tqfRepModClient::object& o : designer->objects())
      if (o.type == 71) lefts.push_back(o.shown().left);
    return lefts;
  };
  ASSERT_EQ(order(), (std::vector<int32_t>{36, 108, 180}));
  const auto select = [&](int32_t left) {
    for (const tqfRepModClient::object& o : designer->objects())
      if (o.type == 71 && o.shown().left == left) clickat(o.shown().left + 4, o.shown().top + 2);
  };
  struct row {
    int32_t left, command;
    std::vector<int32_t> after;
    bool moved;
  };
  const row rows[] = {
      {180, 601, {180, 36, 108}, true},  {180, 601, {180, 36, 108}, false}, {108, 602, {180, 36, 108}, false},
      {180, 604, {36, 180, 108}, true},  {108, 603, {36, 108, 180}, true},
  };
  for (const row& r : rows) {
    select(r.left);
    ASSERT_EQ(designer->selected().size(), 1u);
    EXPECT_EQ(designer->reorder(r.command), r.moved) << r.left << " " << r.command;
    EXPECT_EQ(order(), r.after) << r.left << " " << r.command;
  }
  // An entry field keeps its place by position: nothing to order.
  clickat(designer->objects().back().shown().left + 4, designer->objects().back().shown().top + 2);
  EXPECT_FALSE(designer->reorder(601));
}

// The arrow keys move the selected objects: across a pixel at a time,
// or a grid step with Shift; an entry (which does not float) up or down a
// whole line, not onto a marker's line; with Control they size it, a
// height in lines of text first becoming pixels. Locked objects stay.
TEST_F(ReportDesigner, TheArrowKeysMoveAndSizeTheSelection) {
  name("Invoice");
  clickat(50, 30);
  ASSERT_EQ(designer->selected(), (std::vector<int32_t>{0}));
  const short entry = designer->objects()[0].number;
  const auto press = [&](vchar vk, bool shift = false, bool control = false) {
    qkey k = makekey(vk, shift ? 1 : 0, 0, control ? 1 : 0);
    EXPECT_TRUE(designer->key(designer->hwnd(), kWMkeyDown, &k, 1));
  };
  struct row {
    const char* what;
    vchar vk;
    bool shift, control;
    int32_t left, line, width, height;
  };
  const row rows[] = {
      {"right a pixel", vkRight, false, false, 514, 2, 1000, 18},
      {"left a pixel", vkLeft, false, false, 501, 2, 1000, 18},
      {"right a grid step of 0.2 inch (14 pixels)", vkRight, true, false, 695, 2, 1000, 18},
      {"down a line", vkDown, false, false, 695, 3, 1000, 18},
      {"not onto the record section's line", vkDown, false, false, 695, 3, 1000, 18},
      {"up a line", vkUp, false, false, 695, 2, 1000, 18},
      {"wider", vkRight, false, true, 695, 2, 1014, 18},
      {"taller", vkDown, false, true, 695, 2, 1014, 19},
  };
  for (const row& r : rows) {
    press(r.vk, r.shift, r.control);
    EXPECT_EQ(column(entry, convrec::kObjLeft), r.left) << r.what;
    EXPECT_EQ(column(entry, convrec::kObjTop), r.line) << r.what;
    EXPECT_EQ(column(entry, convrec::kObjWidth), r.width) << r.what;
    EXPECT_EQ(column(entry, convrec::kObjHeight), r.height) << r.what;
  }
  // In the report class editor a click gives the design the keys; here,
  // the keys are given as the window layer hands them on.
  clickat(50, 30);
  WNDsetCapture(designer->hwnd(), kCaptureKey);
  {
    qkey k = makekey(vkLeft, 0, 0, 0);
    WNDdoKeyMessage(&k, kWMkeyDown);
  }
  EXPECT_EQ(column(entry, convrec::kObjLeft), 682) << "a pixel left, by the window layer";
  // A pixel right again: 14 thousandths one way, 13 the other.
  press(vkRight);
  // A height of one line of text: its font's height, and a pixel more.
  {
    classholder c(fmtref{host.get(), rep});
    wrrec::recordof(*c.get(), entry, 1)->setlong(convrec::kObjHeight, -1);
    c.get()->setalt(kFmtColFields);
  }
  designer->reload();
  const int32_t lineheight = designer->objects()[0].shown().bottom - designer->objects()[0].shown().top + 1;
  press(vkDown, false, true);
  EXPECT_EQ(column(entry, convrec::kObjHeight), lineheight + 1);
  designer->lockselection();
  press(vkRight);
  EXPECT_EQ(column(entry, convrec::kObjLeft), 696) << "locked";
  // Delete takes an unlocked selection.
  designer->lockselection();
  press(vkDelete);
  EXPECT_EQ(designer->objects().size(), 3u);
}

// The design area scrolls: down, the bars and the objects move up with
// the paper; across, the objects move and the bars stay.
TEST_F(ReportDesigner, TheDesignAreaScrollsThePaperAndTheBars) {
  run("Do $clib.$classes.Invoice.$objs.$add(kEntry,60,0.5,0.25,1)");
  name("Invoice");
  const qrect entry = designer->objects()[0].shown(), bar = designer->objects()[1].shown();
  const int32_t top = designer->linetop(0);
  ASSERT_TRUE(designer->scroll(designer->hwnd(), kWMvScroll, kSBlineDown, 0, 0));
  EXPECT_EQ(designer->scrolled().v, 12);
  EXPECT_EQ(designer->linetop(0), top - 12);
  EXPECT_EQ(designer->objects()[0].shown().top, entry.top - 12);
  EXPECT_EQ(designer->objects()[1].shown().top, bar.top - 12) << "the bar with the paper";
  ASSERT_TRUE(designer->scroll(designer->hwnd(), kWMhScroll, kSBlineDown, 0, 0));
  EXPECT_EQ(designer->scrolled().h, 12);
  EXPECT_EQ(designer->objects()[0].shown().left, entry.left - 12);
  EXPECT_EQ(designer->objects()[1].shown().left, bar.left) << "bars stay across";
  // A click finds the object where it is drawn now.
  clickat(entry.left - 12 + 4, entry.top - 12 + 2);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{0}));
  // Codes 6 and 7: to the start and to the end.
  constexpr unsigned long kToStart = 6, kToEnd = 7;
  ASSERT_TRUE(designer->scroll(designer->hwnd(), kWMvScroll, kToStart, 0, 0));
  EXPECT_EQ(designer->linetop(0), top);
  ASSERT_TRUE(designer->scroll(designer->hwnd(), kWMvScroll, kToEnd, 0, 0));
  EXPECT_GT(designer->scrolled().v, 600) << "down to the entry on line 60";
}

// An object's rectangle is in the paper's own pixels: half an inch in
// from the left margin, wherever the design area is scrolled; where it is
// shown is that rectangle where the paper stands in the area now.
TEST_F(ReportDesigner, AnObjectsRectangleIsInThePapersOwnPixels) {
  run("Do $clib.$classes.Invoice.$objs.$add(kEntry,60,0.5,0.25,1)");
  name("Invoice");
  const tqfRepModClient::object& entry = designer->objects()[0];
  const qrect paper = entry.inpaper;
  const qrect& margins = designer->marginrect();
  const qrect& place = designer->paper().place();
  EXPECT_EQ(paper.left, margins.left - place.left + 36) << "half an inch from the margin";
  EXPECT_EQ(paper.top, designer->linetop(entry.recline) - place.top) << "at the top of its line";
  for (const unsigned msg : {kWMvScroll, kWMhScroll}) {
    SCOPED_TRACE(msg);
    ASSERT_TRUE(designer->scroll(designer->hwnd(), msg, kSBlineDown, 0, 0));
    const tqfRepModClient::object& now = designer->objects()[0];
    const auto corners = [](const qrect& r) { return std::vector<int32_t>{r.top, r.left, r.bottom, r.right}; };
    EXPECT_EQ(corners(now.inpaper), corners(paper)) << "the same on the paper";
    const qrect& at = designer->paper().place();
    EXPECT_EQ(corners(now.shown()), corners(qrect{paper.top + at.top, paper.left + at.left, paper.bottom + at.top,
                                                  paper.right + at.left}));
  }
  // Scrolled, a drag half an inch right, where the object is shown, moves
  // it half an inch on the paper.
  const qrect shown = designer->objects()[0].shown();
  dragfrom(shown.left + 4, shown.top + 2, shown.left + 4 + 36, shown.top + 2);
  EXPECT_EQ(designer->objects()[0].inpaper.left, paper.left + 36);
  EXPECT_EQ(designer->objects()[0].inpaper.top, paper.top) << "on its line";
}

// The sections above and below a place on the paper are the shown bars
// whose tops lie nearest beyond it, position sections only when asked;
// a section's previous and next are those above and below its own top.
TEST_F(ReportDesigner, TheSectionsAboveAndBelowAPlaceOnThePaper) {
  run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,26,3,0,0,0)");
  name("Invoice");
  std::vector<int32_t> bars, plain;
  for (int32_t i = 0; i < static_cast<int32_t>(designer->objects().size()); i++)
    if (designer->objects()[static_cast<size_t>(i)].section) bars.push_back(i);
  std::sort(bars.begin(), bars.end(), [&](int32_t a, int32_t b) {
    return designer->objects()[static_cast<size_t>(a)].inpaper.top <
           designer->objects()[static_cast<size_t>(b)].inpaper.top;
  });
  int32_t position = -1;
  for (const int32_t b : bars)
    if (designer->objects()[static_cast<size_t>(b)].marker.sectionType() == REPfmtObjInfo::kPosition) position = b;
    else plain.push_back(b);
  ASSERT_GE(position, 0) << "the position section";
  ASSERT_GE(plain.size(), 2u);
  const auto top = [&](int32_t i) { return designer->objects()[static_cast<size_t>(i)].inpaper.top; };
  for (size_t n = 0; n < bars.size(); n++) {
    SCOPED_TRACE(n);
    EXPECT_EQ(designer->findBelowSection(top(bars[n]) + 1, true), bars[n]);
    EXPECT_EQ(designer->findAboveSection(top(bars[n]) - 1, true), bars[n]);
    EXPECT_EQ(designer->prevNextSection(bars[n], true, true), n > 0 ? bars[n - 1] : -1);
    EXPECT_EQ(designer->prevNextSection(bars[n], false, true), n + 1 < bars.size() ? bars[n + 1] : -1);
  }
  // Without position sections the one above the position section is its
  // enclosing one: the nearest plain bar above it, or none when it stands
  // above them all (as here, over the record section).
  int32_t expected = -1;
  for (const int32_t b : plain)
    if (top(b) <= top(position)) expected = b;
  const int32_t enclosing = designer->findBelowSection(top(position) + 1, false);
  EXPECT_NE(enclosing, position);
  EXPECT_EQ(enclosing, expected);
  EXPECT_EQ(enclosing, designer->enclosingsection(position));
  if (enclosing >= 0) {
    EXPECT_LT(top(enclosing), top(position));
  }
  EXPECT_EQ(designer->findBelowSection(top(plain[1]), false), plain[0]) << "position sections passed over";
  EXPECT_EQ(designer->findAboveSection(top(position) - 1, false) == position, false);
  EXPECT_EQ(designer->findBelowSection(top(bars.front()), true), -1) << "nothing above the first";
  // A section's body runs from below its bar to above the next, across
  // the margins: on the paper, or from the margins' corner.
  const tqfRepModClient::object& first = designer->objects()[static_cast<size_t>(plain[0])];
  qrect body{}, frommargins{};
  ASSERT_TRUE(designer->calcSectionRect(first.ident, body, true));
  ASSERT_TRUE(designer->calcSectionRect(first.ident, frommargins, false));
  EXPECT_EQ(body.top, first.inpaper.bottom + 1);
  EXPECT_EQ(body.bottom, top(plain[1]) - 1) << "above the next bar";
  const qrect& m = designer->marginrect();
  const qrect& place = designer->paper().place();
  EXPECT_EQ(body.left, m.left - place.left);
  EXPECT_EQ(body.right, m.right - place.left);
  EXPECT_EQ(frommargins.top, body.top - (m.top - place.top));
  EXPECT_EQ(frommargins.left, 0);
  EXPECT_FALSE(designer->calcSectionRect(-5, body, true)) << "no such section";
}

// Copied objects paste into the current section's body from its top,
// keeping their places to one another; a body too short for them grows
// by empty lines above the next section. The pasted objects take names
// of their own and are selected; cut takes the selection away.
TEST_F(ReportDesigner, CopiedObjectsPasteIntoTheCurrentSection) {
  name("Invoice");
  const auto command = [&](char c) {
    qkey k = makekey(static_cast<uchar>(c), 0, 0, 1);
    EXPECT_TRUE(designer->key(designer->hwnd(), kWMkeyDown, &k, 1)) << c;
  };
  clickat(50, 30);
  clickat(50, 90, true);
  ASSERT_EQ(designer->selected().size(), 2u);
  command('c');
  // Into the record section, whose body (lines 5 and 6, 30 pixels) is too
  // short for the 76 pixels from the first entry's top to the second's
  // bottom: four empty lines go in above the end.
  clickat(300, 60);
  ASSERT_TRUE(designer->sectionselected());
  command('v');
  ASSERT_EQ(designer->objects().size(), 6u);
  ASSERT_EQ(designer->selected().size(), 2u);
  std::vector<int32_t> lines;
  std::vector<std::string> names;
  for (const int32_t i : designer->selected()) {
    lines.push_back(column(designer->objects()[static_cast<size_t>(i)].number, convrec::kObjTop));
    names.push_back(designer->objects()[static_cast<size_t>(i)].name);
  }
  EXPECT_EQ(lines, (std::vector<int32_t>{5, 9})) << "the second 58 pixels below the first, past the old end";
  EXPECT_EQ(column(designer->objects().back().number, convrec::kObjTop), 11) << "the end four lines lower";
  EXPECT_NE(names[0], designer->objects()[0].name) << "a name of its own";
  EXPECT_NE(names[0], names[1]);
  // Cut: the pasted ones go, and paste again brings them back.
  command('x');
  EXPECT_EQ(designer->objects().size(), 4u);
  clickat(300, 60);
  command('v');
  EXPECT_EQ(designer->objects().size(), 6u);
}

// The Edit menu reaches the designer through its design field: its state
// follows the selection and the clipboard, and its commands select all,
// copy, paste into the current section and clear.
TEST_F(ReportDesigner, TheEditMenuWorksOnTheSelection) {
  name("Invoice");
  constexpr intptr_t kEditMenu = 2, kPaste = 3, kCopy = 4, kClear = 5, kSelectAll = 6;
  clipboardclear();
  clipboardfinish();
  const auto state = [&] {
    FLDeditFlags flags;
    EXPECT_EQ(field->WndProc(kMsgEditState, kEditMenu, reinterpret_cast<intptr_t>(&flags)), 1);
    std::string on;
    for (int32_t k : {FLDeditFlags::kCut, FLDeditFlags::kCopy, FLDeditFlags::kPaste, FLDeditFlags::kClear,
                      FLDeditFlags::kSelectAll})
      on += flags.on[k] ? '1' : '0';
    return on;
  };
  const auto command = [&](intptr_t c) { return field->WndProc(tqfld::kMsgEditCommand, kEditMenu, c); };
  designer->selectnone();
  EXPECT_EQ(state(), "00001") << "select all only: nothing selected, nothing copied";
  EXPECT_EQ(command(kSelectAll), 1);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{0, 2})) << "the two entries, no bar";
  EXPECT_EQ(state(), "11011");
  EXPECT_EQ(command(kCopy), 1);
  // The record section current: a paste goes there.
  clickat(300, 60);
  ASSERT_TRUE(designer->sectionselected());
  EXPECT_EQ(state(), "00101") << "a section but the position ones is not cleared";
  EXPECT_EQ(command(kPaste), 1);
  EXPECT_EQ(designer->objects().size(), 6u);
  EXPECT_EQ(designer->selected().size(), 2u) << "the pasted ones";
  EXPECT_EQ(command(kClear), 1);
  EXPECT_EQ(designer->objects().size(), 4u);
  EXPECT_EQ(command(1), 0) << "undo is not the designer's";
  // Asked of the designer itself, the field the menu finds current.
  designer->selectnone();
  EXPECT_EQ(designer->WndProc(tqfld::kMsgEditCommand, kEditMenu, kSelectAll), 1);
  EXPECT_EQ(designer->selected().size(), 2u);
}

// Over a section's body the paper tells where the pointer is from the
// body's top left corner in the user's unit (inches here); off the bodies
// it tells nothing.
TEST_F(ReportDesigner, ThePaperTellsWhereThePointerIsInItsSection) {
  name("Invoice");
  const qrect bar = designer->objects()[1].shown();  // the record section's
  const int32_t left = designer->marginrect().left;
  std::string text;
  ASSERT_TRUE(designer->positiontext(qpoint{bar.bottom + 1 + 18, left + 72}, text));
  EXPECT_EQ(text, "Left        1.000, top        0.250");
  EXPECT_TRUE(designer->positiontext(qpoint{bar.bottom + 1, left}, text));
  EXPECT_EQ(text, "Left        0.000, top        0.000") << "the body's top left corner";
  EXPECT_FALSE(designer->positiontext(qpoint{(bar.top + bar.bottom) / 2, left + 72}, text)) << "on the bar";
  EXPECT_TRUE(text.empty());
  EXPECT_FALSE(designer->positiontext(qpoint{bar.top - 5, left + 72}, text)) << "above the first section";
  EXPECT_FALSE(designer->positiontext(qpoint{bar.bottom + 10, left - 2}, text)) << "left of the margin";
}

// A group copied and pasted is a group of its own: the pasted objects
// share a new id, neither the one they were copied from nor that of an
// earlier paste, so selecting one takes only its own group along.
TEST_F(ReportDesigner, APastedGroupTakesAGroupIdOfItsOwn) {
  name("Invoice");
  const auto command = [&](char c) {
    qkey k = makekey(static_cast<uchar>(c), 0, 0, 1);
    EXPECT_TRUE(designer->key(designer->hwnd(), kWMkeyDown, &k, 1)) << c;
  };
  constexpr short kGrouped = 722;
  fldval on;
  on.setlong(1);
  const qrect first = designer->objects()[0].shown(), second = designer->objects()[2].shown();
  clickat(first.left + 2, first.top + 2);
  clickat(second.left + 2, second.top + 2, true);
  attribute(569, tqfld::kOpAssign, &on);
  attribute(kGrouped, tqfld::kOpAssign, &on);
  const int32_t original = designer->objects()[0].group;
  ASSERT_NE(original, 0);
  command('c');
  std::vector<int32_t> pasted;
  for (int round = 0; round < 2; ++round) {
    clickat(300, 60);
    command('v');
    ASSERT_EQ(designer->selected().size(), 2u) << round;
    const int32_t a = designer->objects()[static_cast<size_t>(designer->selected()[0])].group;
    const int32_t b = designer->objects()[static_cast<size_t>(designer->selected()[1])].group;
    EXPECT_EQ(a, b) << round;
    pasted.push_back(a);
  }
  EXPECT_NE(pasted[0], original);
  EXPECT_NE(pasted[1], original);
  EXPECT_NE(pasted[1], pasted[0]);
  EXPECT_NE(pasted[0], 0);
  // The originals keep theirs.
  EXPECT_EQ(designer->objects()[0].group, original);
}

// Objects copied out of one library and pasted into a report class of
// another bring their field style along: the target library gains a
// style of its name, under its own number, which the pasted object takes.
TEST_F(ReportDesigner, APasteIntoAnotherLibraryBringsTheObjectsStyle) {
  STYfieldstyles* here = gSTYgetStyleTable(host.get());
  ASSERT_NE(here, nullptr);
  int32_t line = 0;
  ASSERT_EQ(here->addstyle(str255("Big", kCsetNative), line, 1), 1);
  const int32_t number = here->getstylehead(line, STYfieldstyles::kColNumber);
  name("Invoice");
  const short first = designer->objects()[0].number;
  {
    classholder c(fmtref{host.get(), rep});
    wrrec::recordof(*c.get(), first, 1)->setlong(convrec::kObjFieldStyle, number);
    wrrec::store(fmtref{host.get(), rep});
  }
  name("Invoice");
  const qrect at = designer->objects()[0].shown();
  clickat(at.left + 2, at.top + 2);
  qkey copy = makekey(static_cast<uchar>('c'), 0, 0, 1);
  ASSERT_TRUE(designer->key(designer->hwnd(), kWMkeyDown, &copy, 1));

  auto other = make("other.lbs");
  STYfieldstyles* there = gSTYgetStyleTable(other.get());
  ASSERT_NE(there, nullptr);
  int32_t taken = 0;
  for (const char* style : {"First", "Second"}) ASSERT_EQ(there->addstyle(str255(style, kCsetNative), taken, 1), 1);
  int32_t bill = 0;
  ASSERT_EQ(classdir(other.get()).insert(str255("Bill", kCsetNative), kFmtReport, bill), 0);
  locptype loc;
  loc.set(fmtref{other.get(), bill});
  repdesignwindow second;
  ASSERT_TRUE(second.make(qrect{100, 500, 399, 899}, loc));
  {
    fldval v;
    v.setchar(str255("Bill", kCsetNative), 0);
    fldval* parms[1] = {&v};
    valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    ASSERT_TRUE(second.field->udAttrib(&item, 539, tqfld::kOpAssign, 0, vp, result));
  }
  tqfRepModClient* into = second.designer;
  int32_t section = -1;
  for (size_t i = 0; i < into->objects().size() && section < 0; i++)
    if (into->objects()[i].section) section = static_cast<int32_t>(i);
  ASSERT_GE(section, 0);
  const qrect bar = into->objects()[static_cast<size_t>(section)].shown();
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint p{static_cast<int16_t>(bar.top + 1), static_cast<int16_t>(bar.left + 40)};
  into->mouse(into->hwnd(), kWMlButtonDown, &k, &p, 1);
  into->mouse(into->hwnd(), kWMlButtonUp, &k, &p, 1);
  ASSERT_TRUE(into->sectionselected());
  qkey paste = makekey(static_cast<uchar>('v'), 0, 0, 1);
  ASSERT_TRUE(into->key(into->hwnd(), kWMkeyDown, &paste, 1));
  ASSERT_EQ(into->selected().size(), 1u);
  const short made = into->objects()[static_cast<size_t>(into->selected()[0])].number;
  const int32_t big = there->findstyleln(str255("Big", kCsetNative));
  ASSERT_NE(big, 0) << "the style came along";
  classholder pasted(fmtref{other.get(), bill});
  crbtype* record = wrrec::recordof(*pasted.get(), made, 0);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->getlong(convrec::kObjFieldStyle), there->getstylehead(big, STYfieldstyles::kColNumber));
  EXPECT_NE(record->getlong(convrec::kObjFieldStyle), number) << "the other library numbers it its own way";
  fldval* carried = nullptr;
  record->getfvalp(convrec::kObjStyleRow, carried, 0);
  EXPECT_TRUE(carried == nullptr || carried->isempty()) << "the carried copy is gone";
}

// The section tool makes a position section on a line of its own where
// the drag began: an empty line goes in there first, so what stood on
// that line and below moves down one line, and the sections above keep
// theirs.
TEST_F(ReportDesigner, TheSectionToolMakesAPositionSectionOnANewLine) {
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 4u);
  const std::string objs = "$clib.$classes.Invoice.$objs.";
  const int32_t below = designer->objects()[2].ident, marker = designer->objects()[1].ident;
  fldval tool;
  tool.setlong(80);
  attribute(kAttTool, tqfld::kOpAssign, &tool);
  ASSERT_EQ(field->creationtool(), 80);
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  // Line 5 (pixels 70 to 81) lies between the marker and the second field.
  qpoint from{72, 40}, to{78, 200};
  designer->mouse(designer->hwnd(), kWMlButtonDown, &k, &from, 1);
  designer->mouse(designer->hwnd(), kWMlButtonUp, &k, &to, 1);
  ASSERT_EQ(designer->objects().size(), 5u);
  ASSERT_EQ(designer->selected().size(), 1u);
  const tqfRepModClient::object& made = designer->objects()[static_cast<size_t>(designer->selected()[0])];
  ASSERT_TRUE(made.section);
  EXPECT_EQ(made.marker.sectionType(), REPfmtObjInfo::kPosition);
  EXPECT_EQ(made.shown().top, 70);
  const std::string section = objs + std::to_string(made.ident) + ".";
  EXPECT_EQ(run("set s to " + section + "$sectiontype").s, "26");
  EXPECT_EQ(run("set s to " + section + "$linenumber").s, "5");
  EXPECT_EQ(run("set s to " + objs + std::to_string(below) + ".$linenumber").s, "7") << "moved down a line";
  EXPECT_EQ(run("set s to " + objs + std::to_string(marker) + ".$linenumber").s, "4") << "above: kept";
  EXPECT_EQ(field->creationtool(), tqfURepMod::kNoTool);
}

// The paper shows the records' own units at 72 pixels an inch: lengths
// across in thousandths of an inch, heights in points, and each object on
// its line, where an empty line is 12 pixels high, a section marker 16 and
// a line of text as tall as its tallest object. Clicks hit the objects
// where they are drawn.
TEST_F(ReportDesigner, ObjectsStandOnTheirLinesInTheStoredUnits) {
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 4u);
  // Lines 0 and 1 empty (12 each), line 2 the first field (0.25 inch, 18
  // points), line 3 empty, line 4 the marker, line 5 empty, line 6 the
  // second field.
  struct row {
    size_t object;
    qrect rect;
  };
  const row rows[] = {
      {0, qrect{24, 36, 41, 107}},
      {2, qrect{82, 36, 99, 107}},
  };
  for (const row& r : rows) {
    const qrect at = designer->objects()[r.object].shown();
    EXPECT_EQ(at.top, r.rect.top) << "object " << r.object;
    EXPECT_EQ(at.left, r.rect.left) << "object " << r.object;
    EXPECT_EQ(at.bottom, r.rect.bottom) << "object " << r.object;
    EXPECT_EQ(at.right, r.rect.right) << "object " << r.object;
  }
  EXPECT_EQ(designer->objects()[1].shown().top, 54) << "the marker line";
  EXPECT_EQ(designer->objects()[1].shown().bottom, 69);
  EXPECT_EQ(designer->linetop(7), 100) << "the end bar's line";
  EXPECT_EQ(designer->linetop(9), 128) << "past the end bar's 16 pixels, further lines are empty lines";
  int32_t line = 0, offset = 0;
  designer->getLineAndOffsetFromPt(60, line, offset);
  EXPECT_EQ(line, 4);
  EXPECT_EQ(offset, 6);
  // Clicks inside the field's area, where each object is drawn.
  clickat(40, 30);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{0}));
  clickat(300, 60);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{1})) << "a marker spans the paper";
  clickat(100, 95);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{2}));
  clickat(120, 95);
  EXPECT_TRUE(designer->selected().empty()) << "right of the second field";
  // The picture matches: the paper white, the first field's frame at its
  // own place.
  painted(300, [](HDCstruct* dc) {
    EXPECT_TRUE(greyframeat(dc, 36, 30, 40)) << "the frame's left edge";
    EXPECT_EQ(GDIgetPixel(dc, 200, 35) & 0xFFFFFFu, 0xFFFFFFu) << "the paper";
    EXPECT_EQ(GDIgetPixel(dc, 300, 69) & 0xFFFFFFu, GDIresolveColor(0x80000034) & 0xFFFFFFu) << "the marker's edge";
  });
}

// The button at a section bar's left end collapses the section: its lines
// up to the next bar take no room and their objects are hidden, until it
// is clicked again; the class keeps the state. A click right of the
// button selects the section.
TEST_F(ReportDesigner, TheCollapseButtonHidesTheSectionsLines) {
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 4u);
  EXPECT_EQ(designer->linetop(7), 100);
  clickat(30, 60);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{1})) << "the name box selects";
  clickat(10, 60);
  EXPECT_TRUE(designer->selected().empty()) << "the button deselects";
  EXPECT_TRUE(designer->objects()[2].hidden);
  EXPECT_FALSE(designer->objects()[0].hidden) << "above the section";
  EXPECT_EQ(designer->linetop(7), 70) << "lines 5 and 6 take no room";
  clickat(100, 70);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{3})) << "the end bar below, not the hidden object";

  painted(120, [](HDCstruct* dc) {
    EXPECT_TRUE(golden::matches(dc, "report_marker_collapsed", golden::tolerance{40, 300}));
  });

  // The class keeps what is collapsed: shown again, it is as it was left.
  name("Invoice");
  EXPECT_TRUE(designer->objects()[2].hidden) << "kept in the class";
  clickat(10, 60);
  EXPECT_FALSE(designer->objects()[2].hidden);
  EXPECT_EQ(designer->linetop(7), 100);
  name("Invoice");
  EXPECT_FALSE(designer->objects()[2].hidden);
}

// 1146 lists the selected objects' values of the properties its
// parameters name as notation items: a line per object, a column per
// parameter; a parameter that names no property leaves its cells empty.
TEST_F(ReportDesigner, ThePropertyListHasALinePerSelectedObject) {
  name("Invoice");
  const qrect first = designer->objects()[0].shown(), second = designer->objects()[2].shown();
  clickat(first.left + 2, first.top + 2);
  clickat(second.left + 2, second.top + 2, true);
  fldval on;
  on.setlong(1);
  attribute(569, tqfld::kOpAssign, &on);
  constexpr short kAttLine = 550;
  fldval left, line, plain;
  left.setitemref(new tqitemref(tqitemref::kPlainItem, nullptr, kAttLeft), 1);
  line.setitemref(new tqitemref(tqitemref::kPlainItem, nullptr, kAttLine), 1);
  plain.setlong(7);
  fldval* parms[3] = {&left, &line, &plain};
  locptype at;
  valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -3);
  fldval result;
  ASSERT_TRUE(field->udAttrib(&item, 1146, tqfld::kOpGet, 0, vp, result));
  ASSERT_EQ(result.gettype(), kList);
  qlist list(result.getlist(0, 1, 0));
  ASSERT_EQ(list.linecnt(), 2);
  ASSERT_EQ(list.getlist()->colcnt(), 3);
  constexpr ffttype kAny = 127;
  constexpr short kAnySub = 255;
  fldval v;
  list.getcval(1, 1, kAny, kAnySub, v);
  double x = 0;
  short dp = 0;
  v.getnum(x, dp);
  EXPECT_DOUBLE_EQ(x, 0.5) << "the first object's left edge";
  list.getcval(2, 2, kAny, kAnySub, v);
  EXPECT_EQ(v.getlong(), 6) << "the second object's line";
  list.getcval(1, 3, kAny, kAnySub, v);
  EXPECT_TRUE(v.isempty());
}

// A name of no report class shows a temporary empty class of the field's
// library, which the user may lay out; it goes as soon as another class is
// shown.
TEST_F(ReportDesigner, NoClassNamedShowsATemporaryClassToLayOut) {
  name("Nothing");
  ASSERT_TRUE(designer->temporary());
  const fmtref temp = designer->shownclass();
  ASSERT_NE(temp.cls, 0) << "a class of its own";
  EXPECT_TRUE(host->istempfmt(temp.cls));
  fldval entry;
  entry.setlong(0);
  attribute(201, tqfld::kOpAssign, &entry);
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint from{20, 100}, to{30, 600};
  designer->mouse(designer->hwnd(), kWMlButtonDown, &k, &from, 1);
  designer->mouse(designer->hwnd(), kWMlButtonUp, &k, &to, 1);
  // Its record section on line 0 with four empty lines, its end on line
  // 5, and the object.
  EXPECT_EQ(designer->objects().size(), 3u) << "the temporary class takes an object";
  name("Invoice");
  EXPECT_FALSE(designer->temporary());
  // The temporary class went: the next one takes its number again.
  name("Nothing");
  EXPECT_EQ(designer->shownclass().cls, temp.cls);
  EXPECT_EQ(designer->objects().size(), 2u) << "a fresh class: its two sections alone";
}

}  // namespace

namespace {

// Page setup (203) opens the dialog on the class's page setup; confirmed,
// the class keeps what was chosen, and the next opening starts from it;
// cancelled, the class keeps what it had.
TEST_F(ReportDesigner, PageSetupKeepsTheChosenSetupInTheClass) {
  static int32_t copies = 0;
  static int32_t shownCopies = 0;
  static bool confirm = true;
  pagesetupanswer before = setpagesetupanswer([](PRIpageSetup& shown) {
    shownCopies = PRIgetPageSetupItem(&shown, kPageCopies);
    PRIsetPageSetupItem(&shown, kPageCopies, copies);
    return confirm;
  });
  name("Invoice");
  const fmtref cls{host.get(), rep};
  ASSERT_EQ(designer->shownclass().cls, rep);
  const auto kept = [&cls] {
    PRIopen();
    PRIpageSetup* setup = nullptr;
    EXPECT_TRUE(tqprintRep::classpagesetup(cls, setup));
    const int32_t n = setup ? PRIgetPageSetupItem(setup, kPageCopies) : 0;
    PRIdestroyPageSetup(setup);
    PRIclose();
    return n;
  };
  EXPECT_EQ(kept(), 0) << "a new class keeps no page setup";
  const struct {
    int32_t copies;
    bool confirm;
    int32_t shown;  // what the dialog showed at its opening
    int32_t kept;
  } steps[] = {{3, true, -1, 3}, {5, false, 3, 3}, {7, true, 3, 7}};
  for (const auto& s : steps) {
    copies = s.copies;
    confirm = s.confirm;
    shownCopies = 0;
    EXPECT_EQ(attribute(203, tqfld::kOpGet).getlong(), 1);
    if (s.shown >= 0) {
      EXPECT_EQ(shownCopies, s.shown) << s.copies;
    }
    EXPECT_EQ(kept(), s.kept) << s.copies;
  }
  setpagesetupanswer(before);
}

}  // namespace

// A moved or sized object's record takes its place in the report's units:
// left and width in thousandths of an inch, its top as a line with an
// offset that only floating objects keep, heights in points with text
// below two lines kept as one line, and lines keeping their direction.
TEST_F(ReportDesigner, AMovedObjectsRecordTakesItsLineAndSize) {
  run("Do $clib.$classes.Invoice.$objs.$add(kBackText,2,0,0.25,1)");
  run("Do $clib.$classes.Invoice.$objs.$add(kBackLine,2,1,0,1)");
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 6u);
  // The class keeps its records in the order of their lines: each is
  // found by its type.
  const auto oftype = [&](int32_t type) {
    for (const tqfRepModClient::object& o : designer->objects())
      if (!o.section && column(o.number, convrec::kObjType) == type) return o.number;
    ADD_FAILURE() << "no object of type " << type;
    return static_cast<short>(0);
  };
  const short entry = oftype(0), text = oftype(64), line = oftype(70);
  // Text of 10 points: two lines take 24.
  for (short n : {entry, text}) {
    fldval size;
    size.setlong(10);
    fldval* parms[1] = {&size};
    locptype at;
    at.set(fmtref{host.get(), rep});
    valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    ASSERT_TRUE(wrrec::reportattrib(&item, fmtref{host.get(), rep}, n, 466, tqfld::kOpAssign, 0, vp, result));
  }
  constexpr short kOffset = 8;
  constexpr int32_t kFloatingOption = 1 << 26;
  // The lines as laid out: 2 from 24, 4 (the marker) from 54 to 69.
  struct row {
    const char* what;
    short object;
    int32_t lineBefore;
    bool floats, flippedH, flippedV;
    qrect rect;
    int32_t left, top, width, height, offset;  // columns 4, 5, 6, 7, 8
    bool relaid;
  };
  const row rows[] = {
      {"to another line", entry, 2, false, false, false, {60, 36, 119, 107}, 500, 4, 1000, 60, 0, true},
      {"within its line", entry, 4, false, false, false, {56, 72, 115, 143}, 1000, 4, 1000, 60, 0, false},
      {"given upside down", entry, 4, false, false, false, {115, 143, 56, 72}, 1000, 4, 1000, 60, 0, false},
      {"above the first line", entry, 4, false, false, false, {5, 0, 64, 71}, 0, 1, 1000, 60, 0, true},
      {"above the paper", entry, 1, false, false, false, {-10, 0, 49, 71}, 0, 1, 1000, 60, 0, false},
      {"floating", entry, 4, true, false, false, {60, 36, 119, 107}, 500, 4, 1000, 60, 6, false},
      {"below two lines", entry, 4, false, false, false, {60, 36, 69, 107}, 500, 4, 1000, -1, 0, false},
      {"a small text object", text, 2, false, false, false, {24, 0, 29, 71}, 0, 2, 1000, -1, 0, false},
      {"a line right to left", line, 2, false, true, false, {30, 100, 30, 172}, 2389, 2, -999, 0, 6, false},
      {"a line bottom to top", line, 2, false, false, true, {30, 100, 60, 100}, 1389, 4, 0, -30, 6, false},
  };
  const repmove::lineat lines = [&](int32_t top, int32_t& l, int32_t& offset) { designer->getLineAndOffsetFromPt(top, l, offset); };
  for (const row& r : rows) {
    bool relaid = false;
    {
      classholder h(fmtref{host.get(), rep});
      ASSERT_NE(h.get(), nullptr);
      crbtype* record = wrrec::recordof(*h.get(), r.object, 1);
      ASSERT_NE(record, nullptr) << r.what;
      record->setlong(convrec::kObjTop, r.lineBefore);
      const auto flags = static_cast<int32_t>(record->getlong(convrec::kObjFlags));
      record->setlong(convrec::kObjFlags, r.floats ? flags | kFloatingOption : flags & ~kFloatingOption);
      locptype at;
      at.set(fmtref{host.get(), rep});
      REPfmtObjInfo info(record, &at, false, host.get());
      relaid = repmove::store(*record, info, r.rect, r.flippedH, r.flippedV, lines);
    }
    EXPECT_EQ(relaid, r.relaid) << r.what;
    EXPECT_EQ(column(r.object, convrec::kObjLeft), r.left) << r.what;
    EXPECT_EQ(column(r.object, convrec::kObjTop), r.top) << r.what;
    EXPECT_EQ(column(r.object, convrec::kObjWidth), r.width) << r.what;
    EXPECT_EQ(column(r.object, convrec::kObjHeight), r.height) << r.what;
    EXPECT_EQ(column(r.object, kOffset), r.offset) << r.what;
  }
  qrect odd{40, 30, 10, 20};
  EXPECT_EQ(repmove::normRect(&odd), &odd);
  EXPECT_EQ(odd.top, 10);
  EXPECT_EQ(odd.left, 20);
  EXPECT_EQ(odd.bottom, 40);
  EXPECT_EQ(odd.right, 30);
}

// Each object has a design field of its record type's kind (a section its
// marker field), numbered as its record, locked and grouped as it is. A move sent to a
// field (design message 1037 with 6) stores the moved rectangle in the
// record as the designer's own drag does; a locked field stays; the lock
// message writes the record. (Grouping goes through the fields too: the
// selection's group test.)
TEST_F(ReportDesigner, EachObjectsDesignFieldStoresItsMoves) {
  run("Do $clib.$classes.Invoice.$objs.$add(kBackText,2,3,0.25,1)");
  run("Do $clib.$classes.Invoice.$objs.$add(kPictureField,6,3,0.5,1)");
  name("Invoice");
  const auto fieldoftype = [&](int32_t type) -> tqfRepFld* {
    for (const tqfRepModClient::object& o : designer->objects())
      if (!o.section && o.type == type) return o.field;
    return nullptr;
  };
  const struct {
    int32_t type, kind;
  } kinds[] = {{0, tqfRepFld::kEditKind}, {64, tqfRepFld::kBobjKind}, {6, tqfRepFld::kPictureKind}};
  for (const auto& k : kinds) {
    tqfRepFld* f = fieldoftype(k.type);
    ASSERT_NE(f, nullptr) << k.type;
    EXPECT_EQ(f->kind(), k.kind);
    EXPECT_EQ(f->parent(), designer->paperfield()) << "the objects lie on the paper";
  }
  for (const tqfRepModClient::object& o : designer->objects()) {
    EXPECT_EQ(o.field == nullptr, o.section) << o.name;
    EXPECT_EQ(o.markerfield != nullptr, o.section) << o.name;
    tqfld* f = o.section ? static_cast<tqfld*>(o.markerfield) : o.field;
    ASSERT_NE(f, nullptr) << o.name;
    EXPECT_EQ(f->fieldnumber(), o.number) << o.name;
    EXPECT_EQ(f->kind(), o.section ? tqfRepSection::kKind : tqfRepFld::kindof(o.type)) << o.name;
  }
  // A section's marker field: its click selects the section alone, and its
  // kind rules its attributes (a section's type is never assigned; only
  // the record section has record spacing).
  for (size_t i = 0; i < designer->objects().size(); i++) {
    const tqfRepModClient::object& o = designer->objects()[i];
    if (!o.section) continue;
    o.markerfield->clickOnSection();
    ASSERT_EQ(designer->selected().size(), 1u);
    EXPECT_EQ(designer->selected().front(), static_cast<int32_t>(i));
    locptype at;
    at.set(fmtref{host.get(), rep});
    valpasstype none(&item, at, nullptr, 0);
    const struct {
      short attribute;
      bool can;
    } rules[] = {{558, false}, {563, o.marker.sectionType() == REPfmtObjInfo::kRecord}};
    for (const auto& r : rules) {
      fldval can;
      ASSERT_TRUE(o.markerfield->udAttrib(&item, r.attribute, tqfld::kOpCanAssign, 0, none, can)) << r.attribute;
      EXPECT_EQ(can.getlong() != 0, r.can) << o.name << " " << r.attribute;
    }
  }
  designer->selectnone();
  const auto moveby = [&](tqfRepFld* f, int32_t dv, int32_t dh) {
    DSGNmoveSizeInfoStruct m;
    m.dtop = m.dbottom = dv;
    m.dleft = m.dright = dh;
    m.flags = DSGNmoveSizeInfoStruct::kApplySize;
    return f->WndProc(nullptr, tqfld::kMsgDesign, tqfld::kDesignMoveSize, reinterpret_cast<unsigned long>(&m), 0);
  };
  // 36 points across are half an inch; the entry keeps its line.
  tqfRepFld* entry = fieldoftype(0);
  const short number = static_cast<short>(entry->fieldnumber());
  const int32_t left = column(number, convrec::kObjLeft), line = column(number, convrec::kObjTop);
  const qrect before = entry->paperrect();
  EXPECT_EQ(moveby(entry, 0, 36), 1u);
  EXPECT_EQ(column(number, convrec::kObjLeft), left + 500);
  EXPECT_EQ(column(number, convrec::kObjTop), line);
  EXPECT_EQ(entry->paperrect().left, before.left + 36) << "the field stands where it moved";

  // Locked through its field: the record says so, and a move leaves it.
  entry->WndProc(nullptr, tqfld::kMsgDesign, tqfRepFld::kDesignLock, 1, 0);
  EXPECT_TRUE(entry->locked());
  designer->reload();
  entry = fieldoftype(0);
  ASSERT_NE(entry, nullptr);
  EXPECT_TRUE(entry->locked()) << "read from the record again";
  EXPECT_EQ(moveby(entry, 0, 36), 0u);
  EXPECT_EQ(column(number, convrec::kObjLeft), left + 500);
  entry->WndProc(nullptr, tqfld::kMsgDesign, tqfRepFld::kDesignLock, 0, 0);
  EXPECT_FALSE(entry->locked());

  // The object's attributes are the field's: its top below its section
  // assigned through it.
  {
    locptype at;
    at.set(fmtref{host.get(), rep});
    fldval top;
    top.setnum(0, 3);
    fldval* parms[1] = {&top};
    valpasstype given(&item, at, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    ASSERT_TRUE(entry->udAttrib(&item, 401, tqfld::kOpAssign, 0, given, result));
    EXPECT_EQ(result.getlong(), 1);
    EXPECT_EQ(column(number, convrec::kObjTop), 1) << "the top of the section is line 1";
  }

}

// Each design field has a window of its own on the designer's paper: an
// object's over the object, a section's across its bar right of the
// strip. The windows follow a drag while it goes on, a press on one is the
// designer's (it selects the object under it), and the objects of a
// collapsed section hide their windows.
TEST_F(ReportDesigner, TheDesignFieldsWindowsStandOnThePaperAndFollowADrag) {
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 4u);
  qrect area{};
  WNDgetWindowRect(designer->hwnd(), &area);
  qrect client{};
  WNDgetClientRect(designer->hwnd(), &client);
  // Where a field's window stands in the designer.
  const auto placed = [&](tqfld* f) {
    qrect r{};
    if (f == nullptr || !f->haswindow()) return qrect{0, 0, -1, -1};
    WNDgetWindowRect(f->hwnd(), &r);
    return qrect{r.top - area.top, r.left - area.left, r.bottom - area.top, r.right - area.left};
  };
  const auto same = [](const qrect& a, const qrect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
  };
  for (const tqfRepModClient::object& o : designer->objects()) {
    if (o.section) {
      const qrect bar = placed(o.markerfield);
      EXPECT_TRUE(same(bar, qrect{o.shown().top, designer->rulerinset() + designer->stripwidth(), o.shown().bottom,
                                  client.right}))
          << o.name;
    } else {
      EXPECT_TRUE(same(placed(o.field), o.shown())) << o.name;
    }
  }
  // A press and a release on the second entry's window select it (the
  // click events at once, as the event loop would run them).
  tqfRepFld* second = designer->objects()[2].field;
  ASSERT_NE(second, nullptr);
  {
    const uchar was = tqfld::smSendEventsAtOnce;
    tqfld::smSendEventsAtOnce = 1;
    WNDsendMessage(second->hwnd(), kWMlButtonDown, 0, WNDpackPoint(3, 3));
    WNDsendMessage(second->hwnd(), kWMlButtonUp, 0, WNDpackPoint(3, 3));
    tqfld::smSendEventsAtOnce = was;
  }
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{2}));
  // Dragged 20 points right: the window goes with the pointer, and stands
  // at the object's new place once the records took it.
  const int32_t ident = designer->objects()[2].ident;
  const qrect before = designer->objects()[2].shown();
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint from{static_cast<int16_t>(before.top + 3), static_cast<int16_t>(before.left + 3)};
  qpoint to{from.v, static_cast<int16_t>(from.h + 20)};
  designer->mouse(designer->hwnd(), kWMlButtonDown, &k, &from, 1);
  designer->mouse(designer->hwnd(), kWMmouseMove, &k, &to, 1);
  EXPECT_EQ(placed(second).left, before.left + 20) << "during the drag";
  EXPECT_EQ(designer->objects()[2].shown().left, before.left) << "the object itself stays until the drag ends";
  designer->mouse(designer->hwnd(), kWMlButtonUp, &k, &to, 1);
  const tqfRepModClient::object& moved = designer->objects()[static_cast<size_t>(indexof(ident))];
  EXPECT_EQ(moved.shown().left, before.left + 20);
  EXPECT_TRUE(same(placed(moved.field), moved.shown()));
  // The record section collapsed: its entry's window goes out of sight.
  clickat(designer->rulerinset() + designer->stripwidth() + 10, designer->objects()[1].shown().top + 8);
  const tqfRepModClient::object& hidden = designer->objects()[static_cast<size_t>(indexof(ident))];
  ASSERT_TRUE(hidden.hidden);
  ASSERT_NE(hidden.field, nullptr);
  EXPECT_FALSE(WNDgetWindowLong(hidden.field->hwnd(), -16) & kWSvisible);
}

// An object shows its name on the paper, and its data name when it has
// no name.
TEST_F(ReportDesigner, AnObjectWithoutANameShowsItsDataName) {
  name("Invoice");
  const std::string entry = "$clib.$classes.Invoice.$objs." + designer->objects()[0].name + ".";
  EXPECT_EQ(run("set n to " + entry + "$fieldname.$assign('#S1')").n, 1);
  designer->reload();
  EXPECT_EQ(designer->shownText(designer->objects()[0]), designer->objects()[0].name);
  EXPECT_EQ(run("set n to " + entry + "$name.$assign('')").n, 1);
  designer->reload();
  ASSERT_TRUE(designer->objects()[0].name.empty());
  EXPECT_EQ(designer->shownText(designer->objects()[0]), "#S1");
}

// A drag from inside a selected object moves the whole selection, drawn
// at its new place while the drag goes on, and the records keep where it
// was let go; one from the bottom right knob sizes the object; locked
// objects stay.
TEST_F(ReportDesigner, DraggingTheSelectionMovesAndSizesItsObjects) {
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 4u);
  // The records are put in order after the move: the objects are found
  // by their idents.
  const int32_t firstident = designer->objects()[0].ident, secondident = designer->objects()[2].ident;
  const auto first = [&]() { return designer->objects()[static_cast<size_t>(indexof(firstident))].number; };
  const auto second = [&]() { return designer->objects()[static_cast<size_t>(indexof(secondident))].number; };
  const auto objectof = [&](int32_t ident) { return designer->objects()[static_cast<size_t>(indexof(ident))]; };
  ASSERT_EQ(designer->objects()[0].shown().left, 36);
  clickat(50, 30);
  clickat(50, 90, true);
  ASSERT_EQ(designer->selected(), (std::vector<int32_t>{0, 2}));
  // Pressed on the first and moved half an inch right and 60 points down:
  // both are drawn there before the button goes up.
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint from{30, 50}, to{90, 86};
  designer->mouse(designer->hwnd(), kWMlButtonDown, &k, &from, 1);
  designer->mouse(designer->hwnd(), kWMmouseMove, &k, &to, 1);
  painted(300, [](HDCstruct* dc) {
    EXPECT_TRUE(greyframeat(dc, 72, 90, 100)) << "the first frame's left edge, moved";
    EXPECT_FALSE(greyframeat(dc, 36, 30, 40)) << "not at its old place";
    EXPECT_EQ(GDIgetPixel(dc, 36, 30) & 0xFFFFFFu, 0xFFFFFFu) << "its old place is empty";
    EXPECT_TRUE(golden::matches(dc, "report_selection_dragged", golden::tolerance{40, 300}));
  });
  EXPECT_EQ(column(first(), convrec::kObjLeft), 500) << "nothing stored during the drag";
  designer->mouse(designer->hwnd(), kWMlButtonUp, &k, &to, 1);
  // The first lands on line 6, the second on line 10 (empty lines from
  // 100 on), each at its line's top; both an inch from the left.
  EXPECT_EQ(column(first(), convrec::kObjTop), 6);
  EXPECT_EQ(column(first(), 8), 0);
  EXPECT_EQ(column(first(), convrec::kObjLeft), 1000);
  EXPECT_EQ(column(second(), convrec::kObjTop), 10);
  EXPECT_EQ(column(second(), convrec::kObjLeft), 1000);
  EXPECT_EQ(column(first(), convrec::kObjWidth), 1000) << "a move keeps the width";
  EXPECT_EQ(objectof(firstident).shown().left, 72) << "drawn where it was stored";
  EXPECT_EQ(objectof(firstident).shown().top, designer->linetop(6));
  // In order, the first comes after the record section and the second
  // after the end's bar.
  EXPECT_EQ(indexof(firstident), 1);
  EXPECT_EQ(indexof(secondident), 3);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{1, 3})) << "the selection follows its objects";

  // A click on one of them without a drag selects it alone; its knob then
  // sizes it half an inch wider.
  const qrect r = objectof(secondident).shown();
  clickat(r.left + 5, r.top + 2);
  ASSERT_EQ(designer->selected(), (std::vector<int32_t>{indexof(secondident)}));
  dragfrom(r.right, r.bottom, r.right + 36, r.bottom);
  EXPECT_EQ(column(second(), convrec::kObjWidth), 1500);
  EXPECT_EQ(column(second(), convrec::kObjLeft), 1000) << "sizing keeps the left";
  EXPECT_EQ(column(second(), convrec::kObjTop), 10);
  // Sized far to the left, it keeps 4 points of width.
  const qrect wide = objectof(secondident).shown();
  dragfrom(wide.right, wide.bottom, wide.right - 300, wide.bottom);
  EXPECT_EQ(column(second(), convrec::kObjWidth), 56) << "4 points";
  EXPECT_EQ(column(second(), convrec::kObjLeft), 1000);

  // Locked, it stays where it is.
  designer->lockselection();
  ASSERT_TRUE(objectof(secondident).locked);
  const qrect locked = objectof(secondident).shown();
  dragfrom(locked.left + 5, locked.top + 2, locked.left + 100, locked.top + 40);
  EXPECT_EQ(column(second(), convrec::kObjLeft), 1000);
  EXPECT_EQ(column(second(), convrec::kObjTop), 10);
}

// The selected object's top (401, also as 1029) counts from the top of its
// section, below the bar above it or from the paper's top, in the user's
// unit; assigned, it lands on the line at that distance, no further down
// than the section's bottom.
TEST_F(ReportDesigner, TheTopOfAnObjectCountsFromItsSection) {
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 4u);
  const short first = designer->objects()[0].number, second = designer->objects()[2].number;
  fldval on;
  on.setlong(1);
  attribute(569, tqfld::kOpAssign, &on);
  const auto distance = [&](double inches) {
    fldval v;
    v.setnum(inches, 3);
    return v;
  };
  // The first at 24 points on a paper with no bar above it; the second 12
  // points below the bar that ends at 69.
  const auto number = [](fldval v) {
    double x = 0;
    short dp = 0;
    uchar ok = 0;
    v.getnum(x, dp, &ok);
    EXPECT_TRUE(ok);
    return x;
  };
  clickat(50, 30);
  EXPECT_NEAR(number(attribute(401, tqfld::kOpGet)), 0.333, 1e-9);
  EXPECT_EQ(attribute(401, tqfld::kOpCanAssign).getlong(), 1);
  clickat(50, 90);
  EXPECT_NEAR(number(attribute(1029, tqfld::kOpGet)), 0.166, 1e-9);

  struct row {
    const char* what;
    short object;
    double given;
    int32_t result, line;
  };
  const row rows[] = {
      // 70 + 7 points: line 5 runs from 70 to 81.
      {"a tenth of an inch into the section", second, 0.1, 1, 5},
      // 70 + 36 points lies past the end bar on line 7, at 100: the
      // section's last line.
      {"half an inch, past the section's end", second, 0.5, 1, 6},
      // The bar at 54 ends the first section: its last line is 3 (42-53).
      {"below the section", first, 5, 1, 3},
      {"a negative distance", first, -1, 0, 3},
  };
  for (const row& r : rows) {
    // Clicked where it is drawn now.
    for (const tqfRepModClient::object& o : designer->objects())
      if (o.number == r.object) clickat(o.shown().left + 5, o.shown().top + 2);
    ASSERT_EQ(designer->selected().size(), 1u) << r.what;
    fldval v = distance(r.given);
    EXPECT_EQ(attribute(401, tqfld::kOpAssign, &v).getlong(), r.result) << r.what;
    EXPECT_EQ(column(r.object, convrec::kObjTop), r.line) << r.what;
    EXPECT_EQ(column(r.object, 8), 0) << r.what << ": text that does not float keeps no offset";
  }
}

// The collapse button acts where the mouse button goes up: let go off the
// button it leaves the section as it was; either way nothing stays
// selected. Right of the button a click, or a context click anywhere on
// the bar, selects the section. Over the button the cursor is the
// button's, over the rest of the bar's left end the arrow.
TEST_F(ReportDesigner, TheCollapseButtonActsWhereItIsLetGo) {
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 4u);
  ASSERT_TRUE(designer->objects()[1].section);
  const qrect bar = designer->objects()[1].shown();  // 54 to 69
  clickat(30, 60);
  ASSERT_EQ(designer->selected(), (std::vector<int32_t>{1}));
  dragfrom(19, 60, 25, 60);
  EXPECT_FALSE(designer->objects()[2].hidden) << "let go right of the button";
  EXPECT_TRUE(designer->selected().empty());
  dragfrom(10, 60, 10, bar.top + 1);
  EXPECT_FALSE(designer->objects()[2].hidden) << "let go above the button, within the bar";
  dragfrom(19, 60, 2, bar.bottom - 2);
  EXPECT_TRUE(designer->objects()[2].hidden) << "let go at the button's other corner";
  clickat(20, 60);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{1})) << "at 20 the name box begins";
  EXPECT_TRUE(designer->objects()[2].hidden);

  clickat(200, 200);
  ASSERT_TRUE(designer->selected().empty());
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint p{60, 300};
  designer->mouse(designer->hwnd(), kWMrButtonDown, &k, &p, 1);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{1})) << "a context click on the summary";

  // The cursor where the pointer is moved to, in the designer's window
  // (the start-up's hold on the cursor let go meanwhile).
  struct freecursor {
    cursorhook kept = WNDcanSetCursor;
    freecursor() { WNDcanSetCursor = nullptr; }
    ~freecursor() { WNDcanSetCursor = kept; }
  } free;
  WNDshowTopLevel(os, true);
  // Asked of the window under the pointer: the bar's own over the bar,
  // the designer's off it.
  const auto cursorat = [&](int32_t x, int32_t y, tqfld* under) {
    qpoint at{static_cast<int16_t>(y), static_cast<int16_t>(x)};
    WNDmapWindowPoint(designer->hwnd(), top->hwnd(), &at);
    SDL_Event e;
    SDL_zero(e);
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = os->id();
    e.motion.x = at.h;
    e.motion.y = at.v;
    SDL_PushEvent(&e);
    wndevents::dispatchEvents(0);
    doSetCursor(stdcursor::kCross);
    WNDsendMessage(under->hwnd(), kWMsetCursor, reinterpret_cast<unsigned long>(under->hwnd()), kHTclient);
    return doGetCursor();
  };
  tqfld* const marker = designer->objects()[1].markerfield;
  ASSERT_NE(marker, nullptr);
  EXPECT_EQ(cursorat(10, 60, marker), stdcursor::kLast) << "on the button";
  EXPECT_EQ(cursorat(10, bar.top + 1, marker), kCursorArrow) << "beside the button";
  EXPECT_EQ(cursorat(100, 60, marker), stdcursor::kSizeV) << "on the name box of a bar a drag moves";
  EXPECT_EQ(cursorat(300, 60, marker), stdcursor::kSizeV) << "on its summary";
  EXPECT_NE(cursorat(100, 200, designer), stdcursor::kSizeV) << "off the bars";
}

// A field style is given to the selected object by name (887): a name of
// none of the library's styles, or an empty one, leaves it with none.
// While the style rules the font or size, they cannot be assigned: the
// font given is taken and the record keeps its own; a property the style
// does not rule is assigned as before.
TEST_F(ReportDesigner, AFieldStyleRulesTheTextPropertiesItSets) {
  STYfieldstyles* t = gSTYgetStyleTable(host.get());
  ASSERT_NE(t, nullptr);
  int32_t line = 0;
  ASSERT_EQ(t->addstyle(str255("Heading", kCsetNative), line, 1), 1);
  fldval mask;
  mask.setlong(static_cast<int32_t>(STYfieldstyles::kPropFont | STYfieldstyles::kPropSize));
  t->styles()->putcval(line, STYfieldstyles::kColMask, mask);
  const int32_t number = t->getstylehead(line, STYfieldstyles::kColNumber);
  ASSERT_NE(number, 0);

  name("Invoice");
  const short entry = designer->objects()[0].number;
  fldval on;
  on.setlong(1);
  attribute(569, tqfld::kOpAssign, &on);
  clickat(50, 30);
  ASSERT_EQ(designer->selected(), (std::vector<int32_t>{0}));
  const auto text = [](const char* s) {
    fldval v;
    v.setchar(str255(s, kCsetNative), 0);
    return v;
  };
  const auto styled = [&](const char* s) {
    fldval v = text(s);
    return attribute(887, tqfld::kOpAssign, &v).getlong();
  };
  EXPECT_EQ(styled("Heading"), 1);
  EXPECT_EQ(column(entry, convrec::kObjFieldStyle), number);
  str255 got;
  attribute(887, tqfld::kOpGet).getchar(got, 0);
  EXPECT_EQ(got.view(), "Heading");

  struct row {
    short attribute;
    int32_t canAssign;
  };
  for (const row& r : {row{465, 0}, row{466, 0}, row{467, 1}, row{721, 1}})
    EXPECT_EQ(attribute(r.attribute, tqfld::kOpCanAssign).getlong(), r.canAssign) << r.attribute;
  const int32_t font = column(entry, convrec::kObjFont);
  fldval second;
  second.setlong(2);
  EXPECT_EQ(attribute(465, tqfld::kOpAssign, &second).getlong(), 1) << "the font given is taken";
  EXPECT_EQ(column(entry, convrec::kObjFont), font) << "and changes nothing";

  EXPECT_EQ(styled(""), 1);
  EXPECT_EQ(column(entry, convrec::kObjFieldStyle), 0) << "an empty name only clears the style";
  EXPECT_EQ(attribute(465, tqfld::kOpCanAssign).getlong(), 1);
  EXPECT_EQ(styled("Heading"), 1);
  EXPECT_EQ(styled("Nothing such"), 0);
  EXPECT_EQ(column(entry, convrec::kObjFieldStyle), 0) << "the old style went first";
}

// A selected section answers by its kind: the end of the report has no
// fill or border, a position section shows those of the section it lies
// in and takes none of its own, and the modes, their distances and the
// record spacing can be assigned only where the kind and modes use them.
// Shown, the class is put in order: a second section of a kind goes, and
// the records follow their sections.
TEST_F(ReportDesigner, ShowingAClassPutsItsRecordsInOrder) {
  run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kRecordSection,8,0,0,0)");
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 4u) << "the second record section is deleted";
  const std::vector<int32_t> lines = {column(1, convrec::kObjTop), column(2, convrec::kObjTop),
                                      column(3, convrec::kObjTop)};
  EXPECT_EQ(lines, (std::vector<int32_t>{2, 4, 6}));
  EXPECT_EQ(column(2, convrec::kObjType), 80);
}

TEST_F(ReportDesigner, ASectionsAttributesFollowItsKind) {
  run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kRecordSection,8,0,0,0)");
  run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kRecordSection,10,0,0,0)");
  run("Do $clib.$classes.Invoice.$objs.$add(kSectionMarker,kRecordSection,12,0,0,0)");
  const fmtref cls{host.get(), rep};
  locptype at;
  at.set(cls);
  // The record numbers of the markers by their lines, and a value given
  // to one through its record. The kinds are given before the class is
  // shown, in the order of their lines, as the editor keeps sections.
  const auto marker = [&](int32_t line) {
    classholder c(cls);
    for (short n = 1; c.get() != nullptr && n <= c->getownfldcnt(); ++n)
      if (column(n, convrec::kObjType) == 80 && column(n, convrec::kObjTop) == line) return n;
    ADD_FAILURE() << "no marker on line " << line;
    return static_cast<short>(0);
  };
  const auto give = [&](short number, short a, int32_t value) {
    fldval v;
    v.setlong(value);
    fldval* parms[1] = {&v};
    valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    ASSERT_TRUE(wrrec::reportattrib(&item, cls, number, a, tqfld::kOpAssign, 0, vp, result)) << a;
    ASSERT_EQ(result.getlong(), 1) << a;
  };
  const short record = marker(4), position = marker(8), footer = marker(10), end = marker(12);
  give(position, 558, 26);
  give(footer, 558, 23);
  give(end, 558, 25);
  give(record, 416, 0xFF0000);
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 6u);
  EXPECT_EQ(marker(12), end) << "sections in kind order keep their records";

  // Object n of the selection asked attribute a (op); false: not answered.
  const auto ask = [&](short number, short a, short op, fldval& result, fldval* given = nullptr) {
    for (size_t i = 0; i < designer->objects().size(); i++)
      if (designer->objects()[i].number == number) {
        const qrect r = designer->objects()[i].shown();
        clickat(200, r.top + 2);
      }
    EXPECT_TRUE(designer->sectionselected()) << number;
    fldval* parms[1] = {given};
    valpasstype vp(&item, at, given ? reinterpret_cast<uchar*>(parms) : nullptr, given ? -1 : 0);
    return designer->selectedattrib(0, &item, a, op, vp, result);
  };
  fldval got;
  ASSERT_TRUE(ask(position, 416, tqfld::kOpGet, got));
  EXPECT_EQ(static_cast<uint32_t>(got.getlong()), 0xFF0000u) << "the fill of the record section above";
  fldval blue;
  blue.setlong(0x0000FF);
  EXPECT_FALSE(ask(position, 416, tqfld::kOpAssign, got, &blue)) << "a position section takes no fill";
  EXPECT_FALSE(ask(end, 416, tqfld::kOpGet, got)) << "the end of the report has no fill";
  EXPECT_FALSE(ask(end, 494, tqfld::kOpGet, got)) << "nor a border";

  struct row {
    short section, attribute;
    int32_t can;
  };
  const row rows[] = {
      {record, 558, 0},   {record, 559, 1},   {footer, 559, 0}, {end, 559, 0}, {record, 561, 1},
      {footer, 561, 0},   {record, 563, 1},   {footer, 563, 0}, {record, 560, 0} /* page mode 0 */,
      {record, 562, 0} /* start mode 0 */,
  };
  for (const row& r : rows) {
    fldval can;
    ASSERT_TRUE(ask(r.section, r.attribute, tqfld::kOpCanAssign, can)) << r.section << " " << r.attribute;
    EXPECT_EQ(can.getlong(), r.can) << "section " << r.section << ", attribute " << r.attribute;
  }
  // With page mode 2 and a start mode the distances can be given.
  give(record, 559, 2);
  give(record, 561, 1);
  name("Invoice");
  for (short a : {560, 562}) {
    fldval can;
    ASSERT_TRUE(ask(record, a, tqfld::kOpCanAssign, can));
    EXPECT_EQ(can.getlong(), 1) << a;
  }
}

// The selected object takes a name as the class's objects do, and the
// class's method editor lists it under the new name at once.
TEST_F(ReportDesigner, ARenamedObjectReachesTheMethodEditor) {
  name("Invoice");
  tqfMmenumod editor(fmtref{host.get(), rep}, 0, -1);
  const auto listed = [&](const char* wanted) {
    instMVlist* list = editor.fieldlist();
    for (int32_t line = 1; list && line <= list->linecnt(); ++line) {
      str255 text;
      list->getName(line, text);
      if (text.view() == wanted) return true;
    }
    return false;
  };
  ASSERT_TRUE(listed("invoice_kentry_1001"));
  fldval on;
  on.setlong(1);
  attribute(569, tqfld::kOpAssign, &on);
  clickat(50, 30);
  fldval amount;
  amount.setchar(str255("amount", kCsetNative), 0);
  attribute(kAttName, tqfld::kOpAssign, &amount);
  EXPECT_EQ(designer->objects()[0].name, "amount");
  EXPECT_TRUE(listed("amount"));
  EXPECT_FALSE(listed("invoice_kentry_1001"));
}

// With narrow sections (206) each bar is one line across its own short
// line of the paper, with no button: a click on it selects the section,
// and a section collapsed before is shown whole.
TEST_F(ReportDesigner, NarrowSectionsAreOneLineAcross) {
  name("Invoice");
  clickat(10, 60);
  ASSERT_TRUE(designer->objects()[2].hidden) << "collapsed";
  fldval on;
  on.setlong(1);
  attribute(206, tqfld::kOpAssign, &on);
  EXPECT_TRUE(designer->settings().narrow);
  EXPECT_FALSE(designer->objects()[2].hidden) << "shown while the bars are narrow";
  const qrect bar = designer->objects()[1].shown();
  EXPECT_EQ(bar.top, 54);
  EXPECT_EQ(bar.bottom, 57) << "four pixels high";
  EXPECT_EQ(designer->linetop(7), 88) << "twelve less than with full bars";
  clickat(10, 55);
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{1})) << "no button: the click selects";
  EXPECT_FALSE(designer->objects()[2].hidden);
  painted(120, [](HDCstruct* dc) {
    EXPECT_EQ(GDIgetPixel(dc, 300, 54) & 0xFFFFFFu, 0x000000u) << "the bar's line";
    EXPECT_EQ(GDIgetPixel(dc, 300, 56) & 0xFFFFFFu, 0xFFFFFFu) << "paper below it";
    EXPECT_TRUE(golden::matches(dc, "report_sections_narrow", golden::tolerance{40, 300}));
  });
  fldval off;
  off.setlong(0);
  attribute(206, tqfld::kOpAssign, &off);
  EXPECT_TRUE(designer->objects()[2].hidden) << "full bars: collapsed again";
}

// A class not checked out of version control is shown but not changed: a
// press on a section bar's collapse button only selects the section, a
// drag moves no object, and the cursor is the arrow on the button too.
// The first-page option describes itself.
TEST_F(ReportDesigner, AReadOnlyClassIsSelectedButNotChanged) {
  struct development : appservice {
    bool isdevelopment() override { return true; }
  } design;
  appservice* before = setappservice(&design);
  struct restore {
    appservice* kept;
    ~restore() { setappservice(kept); }
  } restored{before};
  fldval controlled;
  controlled.setchar(str255("server", kCsetNative), 0);
  constexpr short kVersionControl = 40;
  ASSERT_EQ(host->setmisc(kVersionControl, controlled, 1), 0);
  ASSERT_TRUE((fmtref{host.get(), rep}.isReadOnlyClass()));
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 3u) << "no end section is added";
  ASSERT_TRUE(designer->objects()[1].section);
  dragfrom(10, 60, 10, 60);
  EXPECT_FALSE(designer->objects()[2].hidden) << "the button does not collapse the section";
  EXPECT_EQ(designer->selected(), (std::vector<int32_t>{1})) << "the press selects the section";
  const short entry = designer->objects()[0].number;
  const int32_t left = column(entry, convrec::kObjLeft), line = column(entry, convrec::kObjTop);
  const qrect r = designer->objects()[0].shown();
  dragfrom(r.left + 5, r.top + 5, r.left + 65, r.top + 45);
  EXPECT_EQ(column(entry, convrec::kObjLeft), left);
  EXPECT_EQ(column(entry, convrec::kObjTop), line);
  EXPECT_EQ(designer->objects()[0].shown().left, r.left) << "nor is it drawn elsewhere";
  ASSERT_NE(designer->objects()[0].field, nullptr);
  EXPECT_TRUE(designer->objects()[0].field->lookslocked()) << "its knobs show it stays";

  clickat(30, 60);
  fldval described;
  {
    locptype at;
    at.set(fmtref{host.get(), rep});
    valpasstype vp(&item, at, nullptr, 0);
    ASSERT_TRUE(designer->selectedattrib(0, &item, 780, 2, vp, described));
  }
  str255 expected;
  attnums::getdescstr(780, expected);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(libtest::textval(described), std::string(expected.view()));
}

// Background objects are drawn on the paper as they print (a filled
// rectangle, a text object's text), a picture field as the picture of
// picture fields inside its frame; fields keep their frame and name.
TEST_F(ReportDesigner, BackgroundObjectsAndPictureFieldsAreDrawnAsTheyAre) {
  // The program's pictures: each a 16-pixel green square.
  greensquares pictures;
  run("Do $clib.$classes.Invoice.$objs.$add(kBackRect,8,0.5,0.5,1).$backcolor.$assign(kRed)");
  run("Do $clib.$classes.Invoice.$objs.$add(kPictureField,8,2,0.5,1)");
  run("Do $clib.$classes.Invoice.$objs.$add(kBackText,12,0.5,0.25,2).$text.$assign('Heading')");
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 7u);
  const auto oftype = [&](int32_t type) {
    for (const tqfRepModClient::object& o : designer->objects())
      if (o.type == type) return o.shown();
    ADD_FAILURE() << "no object of type " << type;
    return qrect{};
  };
  const qrect rect = oftype(71), picture = oftype(6), text = oftype(64);
  painted(300, [&](HDCstruct* dc) {
    EXPECT_EQ(GDIgetPixel(dc, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2) & 0xFFFFFFu,
              GDIresolveColor(static_cast<uint32_t>(-2147483607)) & 0xFFFFFFu)
        << "the rectangle's fill";
    EXPECT_EQ(GDIgetPixel(dc, (picture.left + picture.right) / 2, (picture.top + picture.bottom) / 2) & 0xFFFFFFu,
              0x00FF00u)
        << "the picture of picture fields in the middle of the field";
    EXPECT_TRUE(greyframeat(dc, picture.left, picture.top, picture.bottom)) << "the design frame";
    int32_t inked = 0;
    for (int32_t y = text.top; y <= text.bottom; ++y)
      for (int32_t x = text.left; x <= text.right; ++x)
        if ((GDIgetPixel(dc, x, y) & 0xFFFFFFu) != 0xFFFFFFu) ++inked;
    EXPECT_GT(inked, 20) << "the text object's text";
    EXPECT_TRUE(golden::matches(dc, "report_objects_drawn", golden::tolerance{40, 300}));
  });
  EXPECT_EQ(pictures.asked, (std::vector<int32_t>{1818}));
}

// A line object is hit within its pen's width and a pixel more on either
// side of it, so a thin line can be picked and a wide one is picked
// wherever it shows.
TEST_F(ReportDesigner, ALineIsHitAcrossItsPensWidth) {
  run("Do $clib.$classes.Invoice.$objs.$add(kBackLine,8,0.5,0,1)");
  name("Invoice");
  const auto lineobject = [&]() -> const tqfRepModClient::object* {
    for (const tqfRepModClient::object& o : designer->objects())
      if (o.line) return &o;
    return nullptr;
  };
  ASSERT_NE(lineobject(), nullptr);
  const qrect r = lineobject()->shown();
  ASSERT_EQ(r.top, r.bottom) << "a line across";
  const int32_t x = (r.left + r.right) / 2;
  // The thin pen of a new line: two pixels away hit, three not.
  clickat(x, r.top - 2);
  EXPECT_EQ(designer->selected().size(), 1u);
  clickat(x, r.top - 3);
  EXPECT_TRUE(designer->selected().empty());
  // A pen three wide: four pixels away hit.
  short wide = -1;
  for (short style = 0; style < 16 && wide < 0; ++style) {
    int32_t width = 0;
    uint16_t pattern = 0;
    uchar hairline = 0;
    penOfLineStyle(style, width, pattern, hairline, 0);
    if (width == 3) wide = style;
  }
  ASSERT_GE(wide, 0);
  const short number = lineobject()->number;
  locptype at;
  at.set(fmtref{host.get(), rep});
  fldval style;
  style.setlong(wide + 1);
  fldval* parms[1] = {&style};
  valpasstype vp(&item, at, reinterpret_cast<uchar*>(parms), -1);
  fldval result;
  ASSERT_TRUE(wrrec::reportattrib(&item, fmtref{host.get(), rep}, number, 469, tqfld::kOpAssign, 0, vp, result));
  ASSERT_EQ(result.getlong(), 1);
  name("Invoice");
  clickat(x, r.top - 4);
  EXPECT_EQ(designer->selected().size(), 1u) << "within the wide pen";
  clickat(x, r.top - 5);
  EXPECT_TRUE(designer->selected().empty());
}

// A section bar dragged down takes lines into the section above it, and
// everything below moves with it; dragged up it gives back the empty
// lines above it, no higher than the last line holding objects there.
TEST_F(ReportDesigner, DraggingABarSizesTheSectionAboveIt) {
  name("Invoice");
  ASSERT_EQ(designer->objects().size(), 4u);
  const short first = designer->objects()[0].number, bar = designer->objects()[1].number,
              last = designer->objects()[2].number;
  ASSERT_EQ(designer->objects()[1].shown().top, 54);
  // While it is dragged the bar is drawn where the pointer has taken it.
  {
    qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
    qpoint from{60, 300}, to{84, 300};
    designer->mouse(designer->hwnd(), kWMlButtonDown, &k, &from, 1);
    designer->mouse(designer->hwnd(), kWMmouseMove, &k, &to, 1);
    const uint32_t edge = GDIresolveColor(0x80000034) & 0xFFFFFFu;
    painted(300, [&](HDCstruct* dc) {
      EXPECT_EQ(GDIgetPixel(dc, 300, 69 + 24) & 0xFFFFFFu, edge) << "the bar's lower edge, 24 pixels down";
      EXPECT_NE(GDIgetPixel(dc, 300, 69) & 0xFFFFFFu, edge) << "not at its old place";
      EXPECT_TRUE(golden::matches(dc, "report_bar_dragged", golden::tolerance{40, 300}));
    });
    designer->mouse(designer->hwnd(), kWMlButtonUp, &k, &from, 1);
    EXPECT_EQ(column(designer->objects()[1].number, convrec::kObjTop), 4) << "let go where it began: unmoved";
  }
  const struct {
    const char* what;
    int32_t fromY, toY;
    int32_t firstLine, barLine, lastLine;
  } steps[] = {
      {"two lines' height down: the bar's top on line 5", 60, 84, 2, 5, 7},
      {"far up: stopped below the first field, on line 3", 0, -60, 2, 3, 5},
      {"down by less than a line's height", 0, 4, 2, 3, 5},
  };
  for (const auto& s : steps) {
    const int32_t barY = s.fromY != 0 ? s.fromY : designer->objects()[1].shown().top + 6;
    dragfrom(300, barY, 300, barY + (s.fromY != 0 ? s.toY - s.fromY : s.toY));
    EXPECT_EQ(column(first, convrec::kObjTop), s.firstLine) << s.what;
    EXPECT_EQ(column(bar, convrec::kObjTop), s.barLine) << s.what;
    EXPECT_EQ(column(last, convrec::kObjTop), s.lastLine) << s.what;
  }
}

// A double click on a text object opens the pop-up editor over it on its
// text; the text it hands back is the object's, calculations and all, and
// a text that does not tokenise is refused with the editor left open.
TEST_F(ReportDesigner, ADoubleClickEditsATextObjectInPlace) {
  run("Do $clib.$classes.Invoice.$objs.$add(kBackText,8,0.5,0.25,2).$text.$assign('Heading')");
  name("Invoice");
  short number = 0;
  qrect at{};
  for (const tqfRepModClient::object& o : designer->objects())
    if (o.type == 64) number = o.number, at = o.shown();
  ASSERT_NE(number, 0);
  qkey k = makekey(static_cast<uchar>(0), 0, 0, 0);
  qpoint p{static_cast<int16_t>(at.top + 4), static_cast<int16_t>(at.left + 4)};
  ASSERT_TRUE(designer->mouse(designer->hwnd(), kWMlButtonDblClk, &k, &p, 1));
  tqfPopupEditRich* popup = designer->textpopup();
  ASSERT_NE(popup, nullptr);
  ASSERT_NE(popup->editor(), nullptr);
  EXPECT_FALSE(popup->rich()) << "a one-line text object edits plain text";
  EXPECT_EQ(popup->editor()->gettext(), "Heading");
  const auto recordtext = [&] {
    locptype where;
    where.set(fmtref{host.get(), rep});
    valpasstype none(nullptr, where, nullptr, 0);
    fldval v;
    EXPECT_TRUE(wrrec::reportattrib(nullptr, fmtref{host.get(), rep}, number, 444, tqfld::kOpGet, 0, none, v));
    return libtest::textval(v);
  };
  popup->editor()->setdatatext("Total [2+", 0);
  tqcmd* command = nullptr;
  EXPECT_FALSE(popup->processCmd(4, popup->editor(), command, 1)) << "a calculation left open";
  delete command;
  EXPECT_EQ(recordtext(), "Heading");
  popup->editor()->setdatatext("Total [2+3]", 0);
  command = nullptr;
  EXPECT_TRUE(popup->processCmd(4, popup->editor(), command, 1));
  delete command;
  EXPECT_TRUE(popup->committed());
  EXPECT_EQ(recordtext(), "Total [2+3]");
}

namespace {

// With the class's grid snapping, a dragged object's top left corner goes
// to the nearest grid position across (0.2 inch, 14 pixels) and the top
// of the nearest line; a sized one's bottom right corner one pixel before
// them.
TEST_F(ReportDesigner, ADragSnapsToTheGridAndTheLines) {
  name("Invoice");
  {
    classholder c(fmtref{host.get(), rep});
    ASSERT_NE(c.get(), nullptr);
    wrprops::grid g = wrprops::getgrid(*c.get());
    g.flags[1] = g.flags[2] = true;
    g.h = 200;
    wrprops::setgrid(*c.get(), g);
  }
  const int32_t ident = designer->objects()[0].ident;
  const auto objectof = [&]() { return designer->objects()[static_cast<size_t>(indexof(ident))]; };
  const auto number = [&]() { return objectof().number; };
  ASSERT_EQ(objectof().shown().left, 36);
  // The grid's positions from the margin: (t x 72 + 500) / 1000 pixels
  // for t = 0, 200, 400, ...: 0, 14, 29, 43, 58, ...
  const auto ongrid = [](int32_t x) {
    for (int32_t t = 0; t <= 20000; t += 200)
      if ((t * 72 + 500) / 1000 == x) return true;
    return false;
  };
  const int32_t margin = designer->marginrect().left;
  // 36 + 17 = 53 lies within half a step (7) before 58; 5 points down
  // stays above the middle of the line, at its top.
  const qrect r = objectof().shown();
  dragfrom(r.left + 5, r.top + 2, r.left + 5 + 17, r.top + 2 + 5);
  EXPECT_EQ(objectof().shown().left, margin + 58);
  EXPECT_EQ(column(number(), convrec::kObjLeft), (58 * 1000 + 36) / 72);
  EXPECT_EQ(column(number(), 8), 0) << "at its line's top";
  EXPECT_EQ(objectof().shown().top, r.top);
  // Moved 13 points down it takes the next line's top.
  const qrect first = objectof().shown();
  dragfrom(first.left + 5, first.top + 2, first.left + 5, first.top + 2 + 13);
  EXPECT_EQ(objectof().shown().top, designer->linetop(static_cast<int32_t>(column(number(), convrec::kObjTop))));
  EXPECT_GT(objectof().shown().top, first.top);
  EXPECT_EQ(column(number(), 8), 0);
  // Sized 20 pixels wider: its right edge one pixel before a grid
  // position.
  const qrect moved = objectof().shown();
  dragfrom(moved.right, moved.bottom, moved.right + 20, moved.bottom);
  const qrect sized = objectof().shown();
  EXPECT_TRUE(ongrid(sized.right + 1 - margin)) << sized.right;
  EXPECT_GT(sized.right, moved.right) << "it grew";
}

}  // namespace
