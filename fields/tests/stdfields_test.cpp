// The standard field classes on the window layer (offscreen driver): a
// window of check boxes, a radio group, a group box, a drop list, a tab
// strip and a button area drawn and compared with a golden picture; clicks
// and keys injected as SDL events toggling, moving and picking; the user
// classes keeping their state in data items; and their class record
// columns written back as they were read.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/data/finfotype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/tests/qlists.h"
#include "core/data/rdeftype.h"
#include "engine/notation/attcodes.h"
#include "fields/rowpaint.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmc.h"
#include "core/iface/tqtrans.h"
#include "core/text/csetclass.h"
#include "core/text/machine.h"
#include "core/util/designmove.h"
#include "core/util/keys.h"
#include "core/util/palette.h"
#include "core/iface/dmvars.h"
#include "core/iface/dmrhooks.h"
#include "engine/calc/names.h"
#include "engine/edwc.h"
#include "engine/method/instfmt.h"
#include "engine/stacks.h"
#include "engine/notation/idesvc.h"
#include "engine/notation/tqifldval.h"
#include "engine/notation/tqifonttable.h"
#include "engine/notation/tqilist.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "engine/tqcfld.h"
#include "fields/editcmds.h"
#include "fields/flddrag.h"
#include "fields/fldhelps.h"
#include "fields/fldsave.h"
#include "fields/fldevent.h"
#include "fields/stdfields.h"
#include "fields/tests/pngfx.h"
#include "fields/tqfbarea.h"
#include "fields/tqfcheck.h"
#include "fields/tqfcombo.h"
#include "fields/tqfdroplist.h"
#include "fields/tqflistfield.h"
#include "fields/tqfpopupwin.h"
#include "fields/tqfeditmask.h"
#include "fields/tqffontcombo.h"
#include "fields/tqfgroupbox.h"
#include "fields/tqfpicture.h"
#include "fields/tqfpoplist.h"
#include "fields/tqfpopmenu.h"
#include "fields/tqfrepfields.h"
#include "fields/tqfselarray.h"
#include "fields/tqfstatusbar.h"
#include "fields/tqftabstrip.h"
#include "fields/tqftoolgroup.h"
#include "fields/tqwfld.h"
#include "fields/tests/fieldwindowfx.h"
#include "library/appfile.h"
#include "library/appstore.h"
#include "library/convrecords.h"
#include "library/fmttables.h"
#include "platform/fontcache.h"
#include "platform/fontmetrics.h"
#include "platform/gdicolor.h"
#include "platform/fonts.h"
#include "platform/gdibuttons.h"
#include "platform/locale.h"
#include "platform/textdraw.h"
#include "core/iface/gmvars.h"
#include "platform/clipboard.h"
#include "platform/cursor.h"
#include "platform/oswindow.h"
#include "platform/pixmap.h"
#include "platform/tests/golden.h"
#include "platform/tests/tempdir.h"
#include "platform/storedpict.h"
#include "plugins/compmanager.h"
#include "plugins/comppict.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "platform/wndtheme.h"

namespace {

// The events that reached the event-method lookup, by code and field
// number; the code the method discards (0: none).
class recorder : public edwcservice {
 public:
  tqfld* userfield(tqfld* f) override { return f; }
  int32_t fieldident(tqfld* f) override { return tqfld::isValid(f) ? f->uniqueid() : 0; }
  bool fieldvalid(tqfld* f, int32_t ident) override { return tqfld::isValid(f, ident); }
  bool fieldhandler(tqfld* f, int32_t code, edwchandler&, short&, short& state) override {
    log.emplace_back(code, f ? f->fieldnumber() : 0);
    if (tqcEdwc* e = tqcEdwc::current(); e && code == kTabChange) tab = tabparameter(*e);
    if (tqcEdwc* e = tqcEdwc::current(); e && discard == code) e->outcome = tqcEdwc::kDiscard;
    state = tqcEdwc::kLastLevel;
    return false;
  }
  // The events of one code, by field number.
  std::vector<int32_t> fieldsof(int32_t code) const {
    std::vector<int32_t> out;
    for (auto [c, f] : log)
      if (c == code) out.push_back(f);
    return out;
  }
  std::vector<std::pair<int32_t, int32_t>> log;
  int32_t discard = 0;
  // The tab the last tab-change event named (its parameter 13; 0: none).
  int32_t tab = 0;

 private:
  static constexpr int32_t kTabChange = 43;
  static constexpr short kParmSelectedTab = 13;
  static int32_t tabparameter(tqcEdwc& e) {
    for (short i = 0; i < e.parmcount; i++)
      if (e.numbers[i] == kParmSelectedTab && e.values[i] != nullptr) return e.values[i]->getlong();
    return 0;
  }
};

// Data items: local variables by number, read through the data manager's
// service and written through the transaction.
class store : public dmcservice, public tqtrans {
 public:
  int16_t dmcGetfval(fldfnxn& ref, ffttype, short, fldval& out) override {
    if (nulls.count(ref.xn)) {
      out.setnull(kCharacter, 0);
      return 0;
    }
    if (auto d = dates.find(ref.xn); d != dates.end()) {
      out.setdate(d->second, kDatetime);
      return 0;
    }
    if (auto t = texts.find(ref.xn); t != texts.end()) {
      out.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(t->second.data()),
                  static_cast<int32_t>(t->second.size()), 0);
      return 0;
    }
    if (auto p = pictures.find(ref.xn); p != pictures.end()) {
      out.setbinary(kPicture, reinterpret_cast<const uchar*>(p->second.data()),
                    static_cast<int32_t>(p->second.size()), 0);
      return 0;
    }
    auto it = vars.find(ref.xn);
    if (it == vars.end()) out.setlong(0);
    else out.setlong(it->second);
    return 0;
  }
  int16_t getfval(fldfnxn& ref, ffttype t, short s, fldval& out) override { return dmcGetfval(ref, t, s, out); }
  int16_t putfval(fldfnxn& ref, fldval& v, uchar) override {
    writes++;
    if (v.isnull()) {
      nulls.insert(ref.xn);
      return 0;
    }
    nulls.erase(ref.xn);
    if (dates.count(ref.xn)) {
      uchar ok = 0;
      v.getdate(dates[ref.xn], kDatetime, &ok);
      return ok ? 0 : 1;
    }
    if (v.gettype() == kCharacter) {
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      v.getchar(kCsetPlatform, p, n, lock, 0);
      texts[ref.xn] = p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
      return 0;
    }
    if (v.gettype() == kPicture) {
      uchar* p = nullptr;
      int32_t n = 0;
      hptrlock lock;
      v.getbinary(p, n, lock);
      pictures[ref.xn] = p ? std::string(reinterpret_cast<const char*>(p), static_cast<size_t>(n)) : std::string();
      return 0;
    }
    vars[ref.xn] = v.getlong();
    return 0;
  }
  bool getfvalp(fldfnxn&, fldval*& out, uchar, uchar, uchar) override {
    out = nullptr;
    return false;
  }
  bool getchain(fldfnxn&, fldfnxn&, uchar) override { return false; }
  bool dmcGetname(fldfnxn& ref, uchar, strxxx& name) override {
    auto n = names.find(ref.xn);
    if (n == names.end()) return false;
    name.set(n->second.c_str(), kCsetNative);
    return true;
  }
  // The items that hold dates say so.
  bool dmcGetftyp(fldfnxn& ref, finfotype& info, strxxx*) override {
    if (!dates.count(ref.xn)) return false;
    info.type = kDate;
    info.subtype = kDatetime;
    return true;
  }
  static fldfnxn var(int16_t n) {
    fldfnxn r;
    r.fn = kFnLocalVar;
    r.xn = n;
    return r;
  }
  std::map<int16_t, int32_t> vars;
  std::map<int16_t, std::string> texts;
  std::map<int16_t, std::string> pictures;
  std::map<int16_t, datestamptype> dates;
  std::map<int16_t, std::string> names;
  std::set<int16_t> nulls;
  int32_t writes = 0;
};

using fieldtest::enterwindow;
using fieldtest::librarywindow;

qfnt sans(int16_t size) { return qfnt{size, xFONTgetFontNumber("DejaVu Sans"), 0, 0, 0}; }

// A rectangle's sides, top, left, bottom, right, for comparing.
std::vector<int32_t> sides(const qrect& r) { return {r.top, r.left, r.bottom, r.right}; }

class StandardFields : public fieldtest::fieldwindowfx<librarywindow<enterwindow>> {
 protected:
  static constexpr int32_t kWidth = 320, kHeight = 200;

  void SetUp() override {
    startevents(&events);
    previousData = setdmcservice(&data);
    previousTrans = threadDMvars::current().currtrans;
    threadDMvars::current().currtrans = &data;
    makewindow(0);
  }
  // The test window: an OS window of these attributes holding the window
  // field.
  void makewindow(uint32_t attributes) {
    fieldwindowfx::makewindow(new librarywindow<enterwindow>(), kWidth, kHeight, attributes);
  }
  void TearDown() override {
    dropwindow();
    threadDMvars::current().currtrans = previousTrans;
    setdmcservice(previousData);
    stopevents();
  }

  // A field under parent (null: the window), r in its client coordinates.
  FLDcreateStruct at(int32_t number, qrect r, tqfld* parent = nullptr) {
    if (parent == nullptr) parent = top;
    FLDcreateStruct c;
    c.parent = parent;
    c.insertafter = parent->lastchild();
    c.fieldnumber = number;
    c.rect = r;
    return c;
  }
  template <class F>
  F* styled(F* f, FLDcreateStruct& c) {
    f->setTextSpec(GDItextSpecStruct{sans(11), 0, 0, 0x000000});
    EXPECT_TRUE(f->setup(&c));
    return f;
  }
  // A font combo box (field 1) and its size box (2) side by side, the
  // fonts loaded.
  std::pair<tqfFontComboBox*, tqfFontSizeComboBox*> fontboxes() {
    FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
    auto* fonts = styled(new tqfFontComboBox(&c, 1, 1, nullptr, 0), c);
    FLDcreateStruct s = at(2, qrect{10, 160, 31, 220});
    auto* sizes = styled(new tqfFontSizeComboBox(&s, 1), s);
    fonts->loadFonts(1);
    return {fonts, sizes};
  }
  tqfEdit* entry(int32_t n, qrect r) {
    FLDcreateStruct c = at(n, r);
    return styled(new tqfEdit(&c), c);
  }
  tqfCheck* checkbox(int32_t n, qrect r, const char* label, tqfld* parent = nullptr) {
    FLDcreateStruct c = at(n, r, parent);
    auto* f = new tqfCheck(&c);
    f->setlabel(label);
    return styled(f, c);
  }
  tqfUradio* radio(int32_t n, qrect r, const char* label, int16_t var) {
    FLDcreateStruct c = at(n, r);
    auto* f = tqfUradio::makefld(nullptr, c, locptype{});
    f->setlabel(label);
    f->setdataname(store::var(var));
    f->regroup();
    f->udSetData(0);
    return styled(f, c);
  }
  // A combo box of the lines (CR-separated) at r.
  tqfComboBox* combobox(int32_t n, qrect r, const std::string& lines) {
    FLDcreateStruct c = at(n, r);
    c.border = WNDborderStruct(1);
    auto* f = new tqfComboBox(&c);
    f->setBackgroundFill(0, 0, 0xFFFFFF);
    f->setLines(lines);
    return styled(f, c);
  }
  tqfDroplist* droplist(int32_t n, qrect r, std::initializer_list<const char*> lines) {
    FLDcreateStruct c = at(n, r);
    c.border = WNDborderStruct(1);
    auto* f = new tqfDroplist(&c);
    f->setBackgroundFill(0, 0, 0xFFFFFF);
    for (const char* l : lines) f->addLine(l);
    f->setListCurLine(1);
    return styled(f, c);
  }

  // The list's pop-up opened by the keys (null: none opened).
  tqfPopupDropList* openbykeys(tqfDroplist* list) {
    focus(list);
    key(vkDown, 1);
    return tqfDroplist::openPopup();
  }
  // SDL events at a point of the window, as a display sends them.
  // After each event the program's main loop brings the focus and the
  // current field into line with the top window (with their events); the
  // offscreen window layer alone has no such pass.
  static void loopPass() { tqfld::checkCurField(1, 0, 1); }
  void down(int32_t x, int32_t y) {
    button_(SDL_MOUSEBUTTONDOWN, x, y);
    wndevents::dispatchEvents(0);
    loopPass();
  }
  void up(int32_t x, int32_t y) {
    button_(SDL_MOUSEBUTTONUP, x, y);
    wndevents::dispatchEvents(0);
    loopPass();
  }
  void move(int32_t x, int32_t y) {
    motion(x, y, SDL_BUTTON_LMASK);
    wndevents::dispatchEvents(0);
  }
  void click(int32_t x, int32_t y) {
    down(x, y);
    up(x, y);
  }
  // A key the application's key handling makes of an SDL key event (the
  // printable ones arrive as text).
  void key(vchar vk, uchar option = 0) {
    qkey k = makekey(vk, 0, option, 0);
    WNDdoKeyMessage(&k, kWMkeyDown);
    WNDdoKeyMessage(&k, kWMkeyUp);
    loopPass();
  }
  // A field drawn afresh: the pixels of its frame window.
  std::vector<uint32_t> drawn(tqfld* field) {
    field->inval(nullptr);
    return shown(field);
  }
  // The pixels of a field's frame window as they stand.
  std::vector<uint32_t> shown(tqfld* field) {
    qrect r, w;
    WNDgetWindowRect(field->frameHwnd(), &r);
    WNDgetWindowRect(top->hwnd(), &w);
    std::vector<uint32_t> out;
    for (int y = r.top - w.top; y <= r.bottom - w.top; y++)
      for (int x = r.left - w.left; x <= r.right - w.left; x++) out.push_back(pixel(x, y));
    return out;
  }
  // A pixel of the window under test, or of another top-level window (an
  // open list's).
  uint32_t pixel(int x, int y, OSwindow* of = nullptr) {
    wndevents::updateWindows();
    cairo_surface_t* s = (of != nullptr ? of : os)->backbuffer();
    cairo_surface_flush(s);
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                             y * cairo_image_surface_get_stride(s))[x] &
           0xFFFFFF;
  }

  recorder events;
  store data;
  dmcservice* previousData = nullptr;
  tqtrans* previousTrans = nullptr;
};

TEST_F(StandardFields, AWindowOfStandardFieldsDrawsAsItsGoldenPicture) {
  FLDcreateStruct g = at(1, qrect{4, 4, 95, 155});
  auto* group = new tqfGroupBox(&g);
  group->setTextSpec(GDItextSpecStruct{sans(11), 0, 0, 0x000000});
  group->settitle("Options");
  ASSERT_TRUE(group->setup(&g));
  // Placed in the box's client area, below its title band.
  checkbox(2, qrect{8, 8, 25, 136}, "Checked", group)->check(1);
  checkbox(3, qrect{28, 8, 45, 136}, "Unchecked", group);
  tqfCheck* inactive = checkbox(4, qrect{48, 8, 65, 136}, "Inactive", group);
  inactive->setActive(0);
  data.vars[1] = 1;
  radio(5, qrect{104, 12, 121, 140}, "First", 1);
  radio(6, qrect{124, 12, 141, 140}, "Second", 1);
  radio(7, qrect{144, 12, 161, 140}, "Third", 1);
  droplist(8, qrect{10, 170, 31, 300}, {"Red", "Green", "Blue"})->setListCurLine(2);
  FLDcreateStruct t = at(9, qrect{50, 165, 75, 315});
  auto* tabs = new tqfTabStrip(&t);
  tabs->setupTabsFromString("One,Two,Three", 0);
  tabs = styled(tabs, t);
  tabs->setCurrentTab(2);
  FLDcreateStruct a = at(10, qrect{100, 170, 140, 300});
  styled(new tqfButtonArea(&a), a);
  FLDcreateStruct b = at(11, qrect{178, 0, 199, kWidth - 1});
  auto* bar = styled(new tqfStatusbar(&b), b);
  bar->setupFromDescription("80{Raised},60{Sunken|Right},60{Raised|Right}");
  bar->setText(1, "Ready", 0);
  bar->setPBar(2, 1);
  bar->setPBarVal(2, 40);
  bar->setText(2, "%", 0);
  bar->setText(3, "Three", 0);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "std_fields", golden::tolerance{8, 60}));
  // Only the second radio button of the group shows checked.
  auto* second = dynamic_cast<tqfRadio*>(top->findChild(6, 0, tqfld::kAnyLevel));
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isChecked());
  tqfRadio *first = nullptr, *last = nullptr;
  second->getRadioRange(first, last);
  EXPECT_EQ(first->fieldnumber(), 5);
  EXPECT_EQ(second->isRadioButtonChecked(), second);
}

TEST_F(StandardFields, ACheckBoxClickTogglesThenSendsItsClick) {
  tqfCheck* box = checkbox(1, qrect{10, 10, 29, 150}, "Box");
  events.log.clear();
  down(15, 15);
  EXPECT_TRUE(box->ispressed()) << "pressed while the button is down";
  EXPECT_FALSE(box->isChecked());
  move(200, 100);
  EXPECT_FALSE(box->ispressed()) << "released while the mouse is outside";
  move(15, 15);
  up(15, 15);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(events.fieldsof(5), (std::vector<int32_t>{1}));
  // A release outside sends nothing and changes nothing.
  down(15, 15);
  move(200, 100);
  up(200, 100);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(events.fieldsof(5).size(), 1u);
  // The space bar clicks a focused box.
  focus(box);
  type(" ");
  EXPECT_FALSE(box->isChecked());
  EXPECT_EQ(events.fieldsof(5).size(), 2u);
  // A read-only box ignores clicks.
  box->setReadOnly(true);
  click(15, 15);
  EXPECT_FALSE(box->isChecked());
}

TEST_F(StandardFields, PushButtonMarkUpMouseAndMnemonic) {
  struct one {
    const char* text;
    uchar mnemonic;
    int32_t position;
    int32_t lines;
    const char* stored;
  };
  for (const one& t : std::vector<one>{{"&Save", 'S', 1, 1, "&Save"},
                                       {"Fish && chips", 0, 0, 1, "Fish & chips"},
                                       {"Two//lines", 0, 0, 2, "Two//lines"},
                                       {"Sa&ve//all", 'V', 3, 2, "Sa&ve//all"}}) {
    FLDcreateStruct c = at(1, qrect{10, 10, 40, 100});
    tqfPush b(&c);
    b.setlabel(t.text);
    EXPECT_EQ(b.mnemonic(), t.mnemonic) << t.text;
    EXPECT_EQ(b.mnemonicpos(), t.position) << t.text;
    EXPECT_EQ(b.linecount(), t.lines) << t.text;
    EXPECT_EQ(b.label(), t.stored) << t.text;
  }
  FLDcreateStruct c = at(1, qrect{10, 10, 40, 100});
  auto* button = new tqfPush(&c);
  button->setlabel("&Go");
  styled(button, c);
  EXPECT_EQ(button->drawnlines(), (std::vector<std::string>{"Go"})) << "the mark is not drawn";
  events.log.clear();
  down(20, 20);
  EXPECT_TRUE(button->ishilited());
  move(200, 150);
  EXPECT_FALSE(button->ishilited());
  up(200, 150);
  EXPECT_TRUE(events.fieldsof(5).empty());
  click(20, 20);
  EXPECT_EQ(events.fieldsof(5), (std::vector<int32_t>{1}));
  // Its mnemonic presses it while another field has the focus.
  tqfCheck* other = checkbox(2, qrect{60, 10, 79, 100}, "Other");
  focus(other);
  type("g");
  EXPECT_EQ(events.fieldsof(5), (std::vector<int32_t>{1, 1}));
  EXPECT_GE(button->flashes(), 1);
}

// A button's mnemonic presses it inside a container too, while a field
// outside has the focus.
TEST_F(StandardFields, AGroupBoxsFrameIsItsOwnBorderRoundItsTitleBand) {
  FLDcreateStruct g = at(1, qrect{20, 20, 119, 219});
  auto* box = styled(new tqfGroupBox(&g), g);
  HWNDstruct* const h = box->hwnd();
  // The window layer leaves the border to the box.
  WNDborderStruct spec;
  WNDgetBorderSpec(h, &spec);
  EXPECT_EQ(spec.style, 255);
  const auto inset = [&] {
    return qrect{h->crect.top - h->wrect.top, h->crect.left - h->wrect.left, h->wrect.bottom - h->crect.bottom,
                 h->wrect.right - h->crect.right};
  };
  const auto band = [&] {
    const GDItextSpecStruct t = box->textspec();
    return GDIfontPart(&t.font, t.style, kFontPartHeight);
  };
  struct row {
    int16_t kind;
    int16_t size;
    int32_t side;
  };
  // The client lies inside the frame, its top below a band as high as the
  // font, which follows a new font.
  for (const row& r : {row{6, 11, 2}, row{0, 11, 0}, row{6, 20, 2}, row{9, 8, 1}}) {
    box->setTextSpec(GDItextSpecStruct{sans(r.size), 0, 0, 0x000000});
    box->borderStyle(r.kind);
    const qrect in = inset();
    EXPECT_EQ(in.top, band()) << r.kind << " " << r.size;
    EXPECT_EQ(in.left, r.side) << r.kind;
    EXPECT_EQ(in.bottom, r.side) << r.kind;
    EXPECT_EQ(in.right, r.side) << r.kind;
    // Outward, the same rectangle comes back.
    qrect c = GDIconv(h->crect);
    const qrect whole = GDIconv(h->wrect);
    EXPECT_EQ(box->WndProc(h, 28677, 1, reinterpret_cast<unsigned long>(&c), 0), 1u);
    EXPECT_EQ(c.top, whole.top);
    EXPECT_EQ(c.left, whole.left);
    EXPECT_EQ(c.bottom, whole.bottom);
    EXPECT_EQ(c.right, whole.right);
  }
  // A border set through the window layer becomes the frame; the window's
  // own border stays the box's to draw.
  box->setTextSpec(GDItextSpecStruct{sans(11), 0, 0, 0x000000});
  WNDborderStruct one(1);
  one.pen.width = 1;
  ASSERT_TRUE(WNDsetBorderSpec(h, &one, 1));
  EXPECT_EQ(box->framekind(), 1);
  WNDgetBorderSpec(h, &spec);
  EXPECT_EQ(spec.style, 255);
  EXPECT_EQ(inset().left, 1);

  // With an empty title only the frame is drawn, its top line half a band
  // (less the line) below the box's top.
  box->settitle("");
  qrect w, at;
  WNDgetWindowRect(top->hwnd(), &w);
  WNDgetWindowRect(h, &at);
  const int x = at.left - w.left + 100, y = at.top - w.top;
  const int line = y + (band() - 1) / 2;
  const uint32_t back = pixel(x, y);
  EXPECT_NE(pixel(x, line), back) << "the top line";
  for (int above = y; above < line; above++) EXPECT_EQ(pixel(x, above), back) << above - y;
  EXPECT_EQ(pixel(x, line + 1), back);
  // A title covers the line from 5 pixels in.
  box->settitle("Title");
  EXPECT_EQ(pixel(at.left - w.left + 6, line), back) << "under the title";
  EXPECT_NE(pixel(at.left - w.left + 2, line), back) << "before the title";
  // A line wider than 4 pixels puts the title just past it.
  WNDborderStruct wide(1);
  wide.pen.width = 6;
  ASSERT_TRUE(WNDsetBorderSpec(h, &wide, 1));
  const int wideline = y + (band() - 6) / 2;
  EXPECT_NE(pixel(at.left - w.left + 6, wideline), back) << "the line's last pixel";
  EXPECT_EQ(pixel(at.left - w.left + 8, wideline), back) << "the title's place";

  // Erasing round the frame leaves the inner band, from 2 pixels below the
  // top to 3 above the bottom.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 20, 20);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  HDCstruct* dc = GDIcreateSurfaceDC(kHDCport, surface);
  qrect all{0, 0, 19, 19};
  EXPECT_EQ(box->WndProc(h, 28686, reinterpret_cast<unsigned long>(dc), reinterpret_cast<unsigned long>(&all), 0), 1u);
  GDIdeleteSurfaceDC(dc);
  cairo_surface_flush(surface);
  const auto at20 = [&](int px, int py) {
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(surface) +
                                             py * cairo_image_surface_get_stride(surface))[px] &
           0xFFFFFF;
  };
  for (int py : {0, 1, 17, 18, 19}) EXPECT_EQ(at20(10, py), back) << py;
  for (int py : {2, 10, 16}) EXPECT_EQ(at20(10, py), 0xFF0000u) << py;
  cairo_surface_destroy(surface);
}

// Designed, a scroll box with no scroll bars and no border line of its
// own shows where it lies by a grey frame; a border or a scroll bar shows
// it already.
TEST_F(StandardFields, ADesignedScrollBoxWithoutLinesShowsAGreyFrame) {
  struct row {
    int16_t border;
    uint32_t style;
    bool framed;
  };
  int32_t n = 1;
  for (const row& r : {row{0, 0, true}, row{11, 0, true}, row{1, 0, false}, row{0, 0x200000, false}}) {
    FLDcreateStruct c = at(n, qrect{20, 20 + (n - 1) * 60, 69, 69 + (n - 1) * 60});
    c.flags |= 0x01;  // designed
    c.border = WNDborderStruct(r.border);
    c.style |= r.style;
    auto* box = styled(new tqfScrollBox(&c), c);
    ++n;
    qrect w, client;
    WNDgetWindowRect(top->hwnd(), &w);
    WNDgetClientRect(box->hwnd(), &client);
    qpoint origin{0, 0};
    WNDmapWindowPoint(box->hwnd(), top->hwnd(), &origin);
    box->inval(nullptr);
    int marked = 0;
    // The top side of the client area, away from the corners.
    for (int x = client.left + 4; x < client.right - 4; ++x)
      if (pixel(origin.h + x, origin.v + client.top) != pixel(origin.h + x, origin.v + client.top + 3)) ++marked;
    EXPECT_EQ(marked > 0, r.framed) << r.border << " " << r.style;
  }
}

// A window resource's group box is a group box with its title, and the
// fields in it lie where the resource puts them in the window, inside
// the box's frame.
TEST_F(StandardFields, AResourcesGroupBoxHoldsItsFieldsWhereTheResourcePutsThem) {
  WNDresourceControl d;
  d.bounds = qrect{0, 0, 199, 299};
  d.type = kResDescription;
  WNDresourceControl group;
  group.bounds = qrect{20, 30, 99, 189};
  group.type = kResGroupBox;
  group.id = 5;
  group.title = "Options";
  WNDresourceControl check;
  check.bounds = qrect{20, 10, 40, 90};
  check.type = 2014;
  check.id = 6;
  check.title = "First";
  group.children = {check};
  d.children = {group};
  tqfld* made = fieldtest::loadresource(d, top);
  auto* box = dynamic_cast<tqfGroupBox*>(made);
  ASSERT_NE(box, nullptr) << (made ? made->kind() : 0);
  EXPECT_EQ(box->title(), "Options");
  tqfld* inside = box->firstchild();
  ASSERT_NE(inside, nullptr);
  qrect whole, field;
  WNDgetWindowRect(top->hwnd(), &whole);
  WNDgetWindowRect(inside->hwnd(), &field);
  EXPECT_EQ(field.top - whole.top, 20 + 20);
  EXPECT_EQ(field.left - whole.left, 30 + 10);
  qrect client;
  WNDgetClientRect(box->hwnd(), &client);
  qpoint origin{0, 0};
  WNDmapWindowPoint(box->hwnd(), top->hwnd(), &origin);
  EXPECT_GE(field.top - whole.top, origin.v + client.top) << "below the title band";
}

TEST_F(StandardFields, AMnemonicPressesAButtonInsideAGroupBox) {
  FLDcreateStruct g = at(1, qrect{4, 4, 95, 155});
  auto* group = styled(new tqfGroupBox(&g), g);
  FLDcreateStruct c = at(2, qrect{30, 10, 55, 100}, group);
  auto* button = new tqfPush(&c);
  button->setlabel("&Go");
  styled(button, c);
  tqfCheck* other = checkbox(3, qrect{110, 10, 129, 100}, "Other");
  focus(other);
  events.log.clear();
  type("g");
  EXPECT_EQ(events.fieldsof(5), (std::vector<int32_t>{2}));
}

// The field events as they are sent, with the window message each carries.
class sentevents : public fieldeventservice {
 public:
  sentevents() : mBefore(setfieldeventservice(this)) {}
  ~sentevents() override { setfieldeventservice(mBefore); }
  int16_t send(tqcFld& event) override {
    sent.emplace_back(event.fccode, event.message);
    return mBefore ? mBefore->send(event) : 0;
  }
  std::vector<std::pair<int32_t, int16_t>> sent;

 private:
  fieldeventservice* mBefore;
};

// A double click on a button clicks it with its click marked as a double
// click's (message 515); a single click and a later press by key are not.
TEST_F(StandardFields, ADoubleClickOnAButtonMarksItsClick) {
  FLDcreateStruct c = at(1, qrect{10, 10, 40, 100});
  auto* button = styled(new tqfPush(&c), c);
  button->setlabel("&Go");
  sentevents events;
  const auto clicks = [&] {
    std::vector<int16_t> out;
    for (auto [code, message] : events.sent)
      if (code == 5) out.push_back(message);
    events.sent.clear();
    return out;
  };
  click(20, 20);
  EXPECT_EQ(clicks(), (std::vector<int16_t>{0}));
  button_(SDL_MOUSEBUTTONDOWN, 20, 20, 2);
  wndevents::dispatchEvents(0);
  up(20, 20);
  EXPECT_EQ(clicks(), (std::vector<int16_t>{515}));
  focus(button);
  type(" ");
  EXPECT_EQ(clicks(), (std::vector<int16_t>{0}));
}

TEST_F(StandardFields, AUserCheckBoxKeepsItsStateInItsDataItem) {
  data.vars[3] = 5;
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  tqfUcheck* box = tqfUcheck::makefld(nullptr, c, locptype{});
  box->setdataname(store::var(3));
  box->udSetData(0);
  styled(box, c);
  EXPECT_TRUE(box->isChecked()) << "any value but 0 checks";
  click(15, 15);
  EXPECT_EQ(data.vars[3], 0);
  click(15, 15);
  EXPECT_EQ(data.vars[3], 1);
  // Outside enter data the box is read-only.
  top->mode = 0;
  box->udVisChanged();
  click(15, 15);
  EXPECT_EQ(data.vars[3], 1);
  EXPECT_EQ(data.writes, 2);
}

TEST_F(StandardFields, ARadioGroupSharesItsDataItemAndMovesByArrows) {
  // The arrows move the current field, which radio buttons become only
  // where buttons take the focus.
  focusablebuttons();
  data.vars[1] = 2;
  tqfUradio* a = radio(1, qrect{10, 10, 29, 150}, "A", 1);
  tqfUradio* b = radio(2, qrect{30, 10, 49, 150}, "B", 1);
  tqfUradio* c = radio(3, qrect{50, 10, 69, 150}, "C", 1);
  tqfUradio* other = radio(4, qrect{70, 10, 89, 150}, "D", 2);
  EXPECT_TRUE(a->startsgroup());
  EXPECT_FALSE(b->startsgroup());
  EXPECT_TRUE(other->startsgroup()) << "another data item starts a new group";
  EXPECT_TRUE(c->isChecked());
  EXPECT_FALSE(a->isChecked() || b->isChecked());
  events.log.clear();
  click(15, 15);
  EXPECT_EQ(data.vars[1], 0);
  EXPECT_TRUE(a->isChecked());
  EXPECT_FALSE(c->isChecked());
  // The checked button sends no click.
  click(15, 15);
  EXPECT_EQ(events.fieldsof(5), (std::vector<int32_t>{1}));
  // Down on the last button wraps to the first; a disabled one is skipped.
  data.vars[1] = 7;
  for (tqfUradio* r : {a, b, c}) r->udSetData(1);
  EXPECT_EQ(a->isRadioButtonChecked(), nullptr) << "a value that matches no button checks none";
  focus(c);
  b->setActive(0);
  key(vkDown);
  EXPECT_EQ(tqfld::smCurField, a);
  EXPECT_TRUE(a->isChecked());
  EXPECT_EQ(data.vars[1], 0);
  key(vkDown);
  EXPECT_TRUE(c->isChecked()) << "the disabled button is skipped";
  EXPECT_EQ(data.vars[1], 2);
  // Tabbing into the group lands on its checked button.
  EXPECT_EQ(a->needsTab(1, 0, 0), nullptr) << "from inside, the group is left";
  tqfld::setCurField(other);
  EXPECT_EQ(a->needsTab(1, 0, 0), c);
  EXPECT_EQ(b->needsTab(1, 0, 0), nullptr) << "only the group's first button answers";
}

TEST_F(StandardFields, AButtonAreaInvertsWhilePressedAndClicksOnRelease) {
  FLDcreateStruct c = at(1, qrect{10, 10, 49, 89});
  auto* area = new tqfUbuttonArea(&c);
  ASSERT_TRUE(area->setup(&c));
  const uint32_t below = pixel(30, 30);
  EXPECT_EQ(below, 0xF0F0F0u) << "the area paints no background";
  events.log.clear();
  down(30, 30);
  EXPECT_EQ(pixel(30, 30), (~below) & 0xFFFFFF) << "inverted while pressed";
  move(200, 150);
  EXPECT_EQ(pixel(30, 30), below);
  up(200, 150);
  EXPECT_TRUE(events.fieldsof(5).empty()) << "a release outside sends nothing";
  click(30, 30);
  EXPECT_EQ(events.fieldsof(5), (std::vector<int32_t>{1}));
  EXPECT_EQ(pixel(30, 30), below);
  area->setnoinvert(1);
  down(30, 30);
  EXPECT_EQ(pixel(30, 30), below) << "no invert: the press is not shown";
  up(30, 30);
  EXPECT_EQ(events.fieldsof(5).size(), 2u);
}

TEST_F(StandardFields, AButtonAreasRulesAndCommandMode) {
  short err = 0;
  crbtype row(convrec::objectdef(), 0, 1, err);
  row.setlong(tqfUbuttonArea::kColMode, 3);
  row.setlong(tqfUbuttonArea::kColFlags, static_cast<int32_t>(tqfUbuttonArea::activeInEnterData));
  FLDcreateStruct c = at(1, qrect{10, 10, 49, 89});
  tqfUbuttonArea* area = tqfUbuttonArea::makefld(&row, c);
  top->mode = 0;
  area->udVisChanged();
  EXPECT_TRUE(area->isReadOnly()) << "not active outside enter data";
  top->mode = 1;
  area->udVisChanged();
  EXPECT_FALSE(area->isReadOnly());
  tqcmd* r = nullptr;
  area->sendc(116, makekey(), r);
  auto* command = dynamic_cast<tqcFld*>(r);
  ASSERT_NE(command, nullptr);
  EXPECT_EQ(command->fccode, 115);
  EXPECT_EQ(command->value, 5002);
  delete r;
}

TEST_F(StandardFields, ADropListOpensPicksAndCancels) {
  tqfDroplist* list = droplist(1, qrect{10, 10, 31, 150}, {"Red", "Green", "Blue"});
  focus(list);
  events.log.clear();
  // A press on the text opens at once.
  down(30, 20);
  ASSERT_TRUE(list->isdropped());
  tqfPopupDropList* popup = tqfDroplist::openPopup();
  ASSERT_NE(popup, nullptr);
  qrect r;
  WNDgetWindowRect(popup->hwnd(), &r);
  qrect f;
  WNDgetWindowRect(list->hwnd(), &f);
  EXPECT_EQ(r.top, f.bottom + 1) << "the pop-up opens below the field";
  // A release on the third line picks it.
  const int32_t third = 32 + 2 * popup->lineheight() + popup->lineheight() / 2;
  up(30, third);
  EXPECT_FALSE(list->isdropped());
  EXPECT_EQ(list->curline(), 3);
  EXPECT_EQ(events.fieldsof(5), (std::vector<int32_t>{1}));
  // Escape restores the line current at opening and sends nothing.
  key(vkDown, 1);
  ASSERT_TRUE(list->isdropped());
  key(vkUp);
  key(vkEscape);
  EXPECT_FALSE(list->isdropped());
  EXPECT_EQ(list->curline(), 3);
  EXPECT_EQ(events.fieldsof(5).size(), 1u);
  // Closed, down at the last line sends nothing; up moves and sends.
  key(vkDown);
  EXPECT_EQ(events.fieldsof(5).size(), 1u);
  key(vkUp);
  EXPECT_EQ(list->curline(), 2);
  EXPECT_EQ(events.fieldsof(5).size(), 2u);
  // Typing finds a line by its start, case ignored.
  type("b");
  EXPECT_EQ(list->curline(), 3);
  type("x");
  EXPECT_EQ(list->curline(), 3) << "no line starts with bx";
  // A press on the button shows it pressed until the release opens.
  down(140, 20);
  EXPECT_TRUE(list->buttonpressed());
  EXPECT_FALSE(list->isdropped());
  up(140, 20);
  EXPECT_TRUE(list->isdropped());
  // Tab commits the highlighted line and moves on.
  key(vkUp);
  key(vkTab);
  EXPECT_FALSE(list->isdropped());
  EXPECT_EQ(list->curline(), 2);
  // A line wider than the field widens the pop-up to it.
  list->addLine("A much longer colour name than the field is wide");
  down(30, 20);
  ASSERT_NE(tqfDroplist::openPopup(), nullptr);
  WNDgetWindowRect(tqfDroplist::openPopup()->hwnd(), &r);
  EXPECT_GT(r.right - r.left + 1, f.right - f.left + 1);
  EXPECT_EQ(r.right - r.left + 1, tqfPopupWindow::calcWidth(list->textspec(), {"Red", "Green", "Blue",
                                                                              "A much longer colour name than the field is wide"}));
  key(vkEscape);
}

// A click that opens a drop list makes it the current field with the
// focus (the main loop's pass after the click gives it): the picked line
// comes back closed and the arrow keys move on from it.
TEST_F(StandardFields, AClickedDropListHasTheFocusAndItsKeys) {
  auto* edit = entry(2, qrect{60, 10, 79, 150});
  tqfDroplist* list = droplist(1, qrect{10, 10, 31, 150}, {"Red", "Green", "Blue"});
  focus(edit);
  down(30, 20);
  ASSERT_TRUE(list->isdropped());
  EXPECT_EQ(tqfld::smCurField, list);
  EXPECT_TRUE(list->hasfocus());
  EXPECT_FALSE(edit->hasfocus());
  tqfPopupDropList* popup = tqfDroplist::openPopup();
  ASSERT_NE(popup, nullptr);
  up(30, 32 + 2 * popup->lineheight() + popup->lineheight() / 2);
  ASSERT_FALSE(list->isdropped());
  EXPECT_EQ(list->curline(), 3);
  EXPECT_TRUE(list->hasfocus());
  key(vkUp);
  EXPECT_EQ(list->curline(), 2);
}

// A closed drop list types into the type-ahead text all lists share:
// pieces between "*"s, "+" and "-" search on and back from the current
// line, Backspace clears it; each new line sends event 5.
TEST_F(StandardFields, ADropListTypesIntoTheListsTypeAheadText) {
  tqfDroplist* list = droplist(1, qrect{10, 10, 31, 150}, {"Red", "Green", "Blue", "Grey", "Garnet"});
  focus(list);
  events.log.clear();
  type("g");
  EXPECT_EQ(list->curline(), 2);
  EXPECT_EQ(tqfListField::searchtext(), "G");
  type("*ne");
  EXPECT_EQ(list->curline(), 5) << "starts with G, holds NE";
  key(vkBackspace);
  EXPECT_EQ(tqfListField::searchtext(), "");
  type("gr");
  EXPECT_EQ(list->curline(), 2);
  type("+");
  EXPECT_EQ(list->curline(), 4);
  type("-");
  EXPECT_EQ(list->curline(), 2);
  EXPECT_EQ(tqfListField::searchtext(), "GR");
  EXPECT_EQ(events.fieldsof(5).size(), 5u);
}

TEST_F(StandardFields, AComboBoxMatchesItsEntryTextToALine) {
  tqfComboBox* combo = combobox(1, qrect{10, 10, 31, 150}, "Grey\rgreen\rGre\r\x1b" "b1#Blue");
  ASSERT_NE(combo->editpart(), nullptr);
  focus(combo->editpart());
  events.log.clear();
  // An exact match (case ignored) wins over an earlier line it begins.
  type("gre");
  combo->setLineFromEdit(1);
  EXPECT_EQ(combo->curline(), 3);
  // Only lines it begins: the first, and the entry text is completed.
  combo->setentrytext("gr");
  combo->setLineFromEdit(1);
  EXPECT_EQ(combo->curline(), 1);
  EXPECT_EQ(combo->entrytext(), "Grey");
  // A line's style escapes do not reach the entry part.
  key(vkDown);
  key(vkDown);
  key(vkDown);
  EXPECT_EQ(combo->curline(), 4);
  EXPECT_EQ(combo->entrytext(), "Blue");
  EXPECT_EQ(events.fieldsof(5).size(), 3u);
  EXPECT_EQ(tqfComboBox::sStripStyles("a\x1b" "b1#b\x1bno end"), "ab\x1bno end");
  // Open, move, escape: the line held at opening comes back, with event 5.
  key(vkDown, 1);
  ASSERT_TRUE(combo->isdropped());
  key(vkUp);
  key(vkEscape);
  EXPECT_FALSE(combo->isdropped());
  EXPECT_EQ(combo->curline(), 4);
  EXPECT_EQ(events.fieldsof(5).size(), 4u);
  // Typing changes the text and leaves no line current.
  type("x");
  EXPECT_EQ(combo->curline(), 0);
  // A line taken into the entry part can be undone back to the typing.
  key(vkDown);
  EXPECT_EQ(combo->entrytext(), "Grey");
  EXPECT_EQ(combo->editpart()->WndProc(tqfld::kMsgEditCommand, 2, 1), 1);
  EXPECT_EQ(combo->entrytext(), "x");
}

TEST_F(StandardFields, FontComboBoxesFindTheirFontAndLinkedSizes) {
  FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
  auto* fonts = new tqfFontComboBox(&c, 1, 1, nullptr, 0);
  styled(fonts, c);
  FLDcreateStruct s = at(2, qrect{10, 160, 31, 220});
  auto* sizes = new tqfFontSizeComboBox(&s, 1);
  styled(sizes, s);
  EXPECT_EQ(sizes->fontcombo(), fonts) << "side by side they find each other";
  EXPECT_EQ(fonts->sizecombo(), sizes);
  fonts->loadFonts(1);
  ASSERT_GT(fonts->linecount(), 0);
  fonts->setFont("dejavu sans");
  ASSERT_GT(fonts->curline(), 0);
  EXPECT_EQ(fonts->entrytext(), "DejaVu Sans") << "an exact match, case ignored, shows the line's own text";
  fonts->setFont("DejaVu Sans M");
  EXPECT_EQ(fonts->entrytext().rfind("DejaVu Sans M", 0), 0u) << "else the first line the name begins";
  fonts->setFont("No such font");
  EXPECT_EQ(fonts->curline(), 0);
  EXPECT_EQ(fonts->entrytext(), "No such font");
  // The candidates 6 to 10, 12 to 24 by 2 and 30 to 96 by 6.
  EXPECT_EQ(sizes->linecount(), 5 + 7 + 12);
  EXPECT_EQ(sizes->getLine(6), "12");
  EXPECT_EQ(sizes->getLine(24), "96");
  sizes->setSize(14);
  EXPECT_EQ(sizes->curline(), 7);
  // A size no line has shows as it is; the current line stays.
  sizes->setSize(11);
  EXPECT_EQ(sizes->entrytext(), "11");
  EXPECT_EQ(sizes->curline(), 7);
  // An empty name begins every line: the first is chosen.
  fonts->setFont("");
  EXPECT_EQ(fonts->curline(), 1);
  EXPECT_EQ(fonts->entrytext(), fonts->getLine(1));
  delete sizes;
  EXPECT_EQ(fonts->sizecombo(), nullptr) << "a size box that goes unlinks itself";
}

TEST_F(StandardFields, AUserComboBoxStoresItsEntryText) {
  FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
  tqfUComboBox* combo = tqfUComboBox::makefld(nullptr, c, locptype{});
  combo->setDefaultLines("Alpha\rBeta");
  styled(combo, c);
  combo->setdataname(store::var(4));
  combo->udVisChanged();
  combo->setentrytext("Be");
  combo->setLineFromEdit(1);
  tqcmd* none = nullptr;
  combo->sendc(4, makekey(), none);
  EXPECT_EQ(combo->entrytext(), "Beta");
  EXPECT_EQ(data.texts[4], "Beta");
  combo->sendc(4, makekey(), none);
  EXPECT_EQ(data.writes, 1) << "an unchanged text is not stored again";
}

TEST_F(StandardFields, AUserComboBoxLoadsItsEntryTextThroughItsEntryPart) {
  // The entry part takes the combo box's data name and shows the item as
  // an entry field does: null as text and zero shown empty are its own.
  FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
  tqfUComboBox* combo = tqfUComboBox::makefld(nullptr, c, locptype{});
  combo->setDefaultLines("Alpha\rBeta");
  styled(combo, c);
  ASSERT_NE(combo->editpart(), nullptr);
  combo->setdataname(store::var(4));
  struct row {
    const char* what;
    std::function<void()> item;
    uchar zeroempty, nullastext;
    std::string shown;
  };
  const row rows[] = {
      {"a text", [&] { data.texts[4] = "Gamma"; }, 0, 0, "Gamma"},
      {"a zero", [&] { data.texts.erase(4), data.vars[4] = 0; }, 0, 0, "0"},
      {"a zero shown empty", [&] { data.vars[4] = 0; }, 1, 0, ""},
      {"a null as text", [&] { data.nulls.insert(4); }, 0, 1, tqfEdit::nulltext()},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    r.item();
    combo->editpart()->setzeroempty(r.zeroempty);
    combo->editpart()->setnullastext(r.nullastext);
    combo->setentrytext("stale");
    combo->udSetData(1);
    EXPECT_EQ(combo->entrytext(), r.shown);
    fldfnxn ref;
    ASSERT_TRUE(combo->editpart()->udGetFnXn(ref));
    EXPECT_EQ(ref.xn, store::var(4).xn);
  }
  // Without redraw nothing is loaded.
  data.nulls.clear();
  data.texts[4] = "Delta";
  combo->udSetData(0);
  EXPECT_EQ(combo->entrytext(), tqfEdit::nulltext());
  // A refresh (event 3) loads it.
  tqcmd* none = nullptr;
  combo->sendc(3, makekey(), none);
  EXPECT_EQ(combo->entrytext(), "Delta");
}

TEST_F(StandardFields, APopupListPicksWithinOnePress) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  c.border = WNDborderStruct(255);
  auto* pop = new tqfPoplist(&c);
  pop->setLines("One\rTwo\rThree");
  pop->setListCurLine(1);
  styled(pop, c);
  events.log.clear();
  down(30, 20);
  ASSERT_NE(tqfDroplist::openPopup(), nullptr);
  const int32_t height = tqfDroplist::openPopup()->lineheight();
  EXPECT_TRUE(pop->linechecked(1)) << "the current line is marked";
  // Its open list marks the line with a check before the texts.
  wndevents::updateWindows();
  ASSERT_NE(tqfDroplist::openPopup()->window(), nullptr);
  EXPECT_TRUE(golden::matches(tqfDroplist::openPopup()->window()->backbuffer(), "poplist_open_marked",
                              golden::tolerance{8, 60}));
  up(30, 31 + height + height / 2);
  EXPECT_EQ(pop->curline(), 2);
  EXPECT_EQ(events.fieldsof(5), (std::vector<int32_t>{1}));
  // Choosing the current line again sends nothing.
  down(30, 20);
  up(30, 31 + height + height / 2);
  EXPECT_EQ(events.fieldsof(5).size(), 1u);
  // With multiple selection a choice toggles the line and always sends.
  pop->setmultiselect(1);
  down(30, 20);
  up(30, 31 + height + height / 2);
  EXPECT_TRUE(pop->isselected(2));
  down(30, 20);
  up(30, 31 + height + height / 2);
  EXPECT_FALSE(pop->isselected(2));
  EXPECT_EQ(events.fieldsof(5).size(), 3u);
  EXPECT_NE(tqfld::smCurField, pop) << "a pop-up list never becomes current";
}

// The open list of a drop list and of a combo box differ in two things:
// a first release outside a combo box's list makes the next release
// anywhere pick, where a drop list's list waits for a release inside it;
// and enter picks only in a combo box's list.
TEST_F(StandardFields, AnOpenListsReleasesAndEnterFollowItsOwnersKind) {
  struct Case {
    const char* name;
    bool combo;
  };
  for (const Case& t : {Case{"drop list", false}, Case{"combo box", true}}) {
    SCOPED_TRACE(t.name);
    tqfDroplist* list = nullptr;
    if (t.combo) {
      FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
      c.border = WNDborderStruct(1);
      auto* combo = new tqfComboBox(&c);
      combo->setBackgroundFill(0, 0, 0xFFFFFF);
      combo->setLines("Red\rGreen\rBlue");
      combo->setListCurLine(1);
      list = styled(combo, c);
      focus(combo->editpart());
    } else {
      list = droplist(1, qrect{10, 10, 31, 150}, {"Red", "Green", "Blue"});
      focus(list);
    }
    key(vkDown, 1);
    ASSERT_TRUE(list->isdropped());
    tqfPopupDropList* popup = tqfDroplist::openPopup();
    ASSERT_NE(popup, nullptr);
    const int32_t h = popup->lineheight();
    auto lineY = [h](int32_t line) { return 33 + (line - 1) * h + h / 2; };
    // The first release outside leaves both open.
    down(30, lineY(2));
    up(30, 20);
    ASSERT_TRUE(list->isdropped());
    EXPECT_EQ(popup->awaitsfirstup(), !t.combo) << "the combo box's list is armed";
    EXPECT_EQ(popup->curline(), 2);
    // The second one outside picks in a combo box only.
    down(30, lineY(3));
    up(30, 20);
    EXPECT_EQ(list->isdropped(), !t.combo);
    if (!t.combo) {
      EXPECT_EQ(tqfDroplist::openPopup()->curline(), 3);
      // A release inside picks the line under the pointer.
      down(30, lineY(1));
      up(30, lineY(1));
      EXPECT_FALSE(list->isdropped());
      EXPECT_EQ(list->curline(), 1);
    } else {
      EXPECT_EQ(list->curline(), 3);
    }
    // Enter: an ordinary key in a drop list's list, a pick in a combo box's.
    key(vkDown, 1);
    ASSERT_TRUE(list->isdropped());
    // Line 2, from line 1 or 3.
    key(tqfDroplist::openPopup()->curline() == 1 ? vkDown : vkUp);
    key(vkEnter);
    EXPECT_EQ(list->isdropped(), !t.combo);
    if (!t.combo) {
      key(vkReturn);
      EXPECT_FALSE(list->isdropped()) << "return picks in both";
    }
    EXPECT_EQ(list->curline(), 2);
    delete list;
  }
}

// Dragged beyond a combo box's open list the pointer scrolls it a line at
// a time; beyond a drop list's it changes nothing.
TEST_F(StandardFields, AComboBoxListScrollsWhileDraggedBeyondIt) {
  for (const bool isCombo : {true, false}) {
    SCOPED_TRACE(isCombo ? "combo box" : "drop list");
    FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
    c.border = WNDborderStruct(1);
    tqfDroplist* list = isCombo ? new tqfComboBox(&c) : new tqfDroplist(&c);
    list->setBackgroundFill(0, 0, 0xFFFFFF);
    list->setLines("1\r2\r3\r4\r5\r6\r7\r8\r9\r10\r11\r12");
    list->setListCurLine(1);
    styled(list, c);
    if (auto* combo = dynamic_cast<tqfComboBox*>(list)) focus(combo->editpart());
    else focus(list);
    key(vkDown, 1);
    tqfPopupDropList* popup = tqfDroplist::openPopup();
    ASSERT_NE(popup, nullptr);
    const int32_t first = 33 + popup->lineheight() / 2, below = 33 + 6 * popup->lineheight();
    down(30, first);
    EXPECT_EQ(popup->curline(), 1);
    const struct {
      int32_t y, line, top;
    } steps[] = {{below, 6, 2}, {below + 1, 7, 3}, {20, 2, 2}, {19, 1, 1}};
    for (const auto& step : steps) {
      move(30, step.y);
      EXPECT_EQ(popup->curline(), isCombo ? step.line : 1) << step.y;
      EXPECT_EQ(popup->topline(), isCombo ? step.top : 1) << step.y;
    }
    // The first release outside leaves either list open.
    up(30, 19);
    EXPECT_TRUE(list->isdropped());
    key(vkEscape);
    delete list;
  }
}

// With no button held the pointer makes the line under it current, but a
// pointer resting where it last did so leaves the line the keys chose.
TEST_F(StandardFields, AnOpenListsHoverDoesNotUndoTheKeysWhileThePointerRests) {
  // The pointer moved with no button held.
  auto hover = [this](int32_t x, int32_t y) {
    motion(x, y, 0);
    wndevents::dispatchEvents(0);
  };
  tqfDroplist* list = droplist(1, qrect{10, 10, 31, 150}, {"Red", "Green", "Blue"});
  focus(list);
  key(vkDown, 1);
  tqfPopupDropList* popup = tqfDroplist::openPopup();
  ASSERT_NE(popup, nullptr);
  const int32_t y = 33 + popup->lineheight() + popup->lineheight() / 2;
  hover(30, y);
  EXPECT_EQ(popup->curline(), 2);
  key(vkDown);
  EXPECT_EQ(popup->curline(), 3);
  hover(30, y);
  EXPECT_EQ(popup->curline(), 3) << "the same point takes nothing back";
  hover(31, y);
  EXPECT_EQ(popup->curline(), 2);
  // A new list forgets the point of the last one.
  key(vkEscape);
  key(vkDown, 1);
  ASSERT_NE(tqfDroplist::openPopup(), nullptr);
  hover(31, y);
  EXPECT_EQ(tqfDroplist::openPopup()->curline(), 2);
  key(vkEscape);
}

// Without the hover option the open list's line stays where the keys put
// it while the pointer moves with no button held; the press that opened
// the list, dragged into it, makes it follow the pointer and the release
// pick wherever it comes.
TEST_F(StandardFields, AnOpenListFollowsThePointerByTheHoverOption) {
  auto hover = [this](int32_t x, int32_t y) {
    motion(x, y, 0);
    wndevents::dispatchEvents(0);
  };
  tqfDroplist* list = droplist(1, qrect{10, 10, 31, 150}, {"Red", "Green", "Blue"});
  EXPECT_TRUE(list->hover()) << "on by default";
  list->sethover(0);
  tqfPopupDropList* popup = openbykeys(list);
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(popup->hovertracks());
  const int32_t second = 33 + popup->lineheight() + popup->lineheight() / 2;
  const int32_t third = second + popup->lineheight();
  hover(30, second);
  EXPECT_EQ(popup->curline(), 1) << "no hover: the line stays";
  key(vkEscape);
  // Pressed on the text, dragged into the list and let go below it.
  down(30, 20);
  popup = tqfDroplist::openPopup();
  ASSERT_NE(popup, nullptr);
  move(30, third);
  EXPECT_TRUE(popup->hovertracks());
  EXPECT_FALSE(popup->awaitsfirstup());
  EXPECT_EQ(popup->curline(), 3);
  events.log.clear();
  up(30, third + 3 * popup->lineheight());
  EXPECT_FALSE(list->isdropped()) << "the release picks, outside the list too";
  EXPECT_EQ(list->curline(), 3);
  EXPECT_EQ(events.fieldsof(5), (std::vector<int32_t>{1}));
  delete list;
}

// A combo box's open list starts on its current line only when the entry
// text is that line's text exactly.
TEST_F(StandardFields, AComboBoxListOpensOnALineItsTextMatchesExactly) {
  tqfComboBox* combo = combobox(1, qrect{10, 10, 31, 150}, "Grey\rGreen\r\x1b" "b1#Blue");
  focus(combo->editpart());
  struct row {
    int32_t line;
    const char* entry;
    int32_t opens;
  };
  for (const row& r : {row{2, "Green", 2}, row{2, "green", 0}, row{3, "Blue", 3}, row{0, "", 0}}) {
    combo->list()->setcurline(r.line);
    combo->setentrytext(r.entry);
    EXPECT_EQ(combo->popupline(), r.opens) << r.entry;
  }
  // Opened with the keys on a line whose case differs: none is lit.
  combo->list()->setcurline(2);
  combo->setentrytext("green");
  key(vkDown, 1);
  ASSERT_NE(tqfDroplist::openPopup(), nullptr);
  EXPECT_EQ(tqfDroplist::openPopup()->curline(), 0);
  // The open list is a list field of the combo box's lines, styles kept.
  auto* lines = dynamic_cast<tqfComboList*>(tqfDroplist::openPopup()->listfield());
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->lineCnt(), 3);
  EXPECT_EQ(lines->getLine(3), "\x1b" "b1#Blue");
  EXPECT_TRUE(lines->options() & tqfListField::kStyledText);
  // Drawn, the line whose escape is of no kind the drawer knows shows its
  // text without it.
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(tqfDroplist::openPopup()->window()->backbuffer(), "combo_open_styled",
                              golden::tolerance{8, 60}));
  key(vkEscape);
  delete combo;
}

// The list tells its owner of a choice made by a call that may not run
// methods: the line is taken, and the owner's event of it does not run.
TEST_F(StandardFields, AChoiceMadeWhereNoMethodsMayRunSendsNoEventNow) {
  for (const bool mayRun : {true, false}) {
    SCOPED_TRACE(mayRun);
    tqfDroplist* list = droplist(1, qrect{10, 10, 31, 150}, {"Red", "Green", "Blue"});
    tqfPopupDropList* popup = openbykeys(list);
    ASSERT_NE(popup, nullptr);
    const int32_t second = 1 + popup->lineheight() + popup->lineheight() / 2;
    events.log.clear();
    HWNDstruct* h = popup->hwnd();
    popup->listfield()->WndProc(h, kWMlButtonUp, 0, WNDpackPoint(second, 20), mayRun ? 0 : tqfDroplist::kExtraNoMethods);
    EXPECT_FALSE(list->isdropped());
    EXPECT_EQ(list->curline(), 2);
    EXPECT_EQ(events.fieldsof(5).size(), mayRun ? 1u : 0u);
    delete list;
  }
}

// An open list as high as the lines it shows (at most its drop lines);
// with more lines than that, a scroll bar that scrolls them and follows
// the keys.
TEST_F(StandardFields, AnOpenListWithMoreLinesThanItShowsScrollsThem) {
  struct Case {
    int32_t lines;
    bool bar;
  };
  for (const Case& t : {Case{12, true}, Case{3, false}}) {
    SCOPED_TRACE(t.lines);
    tqfDroplist* list = droplist(1, qrect{10, 10, 31, 150}, {});
    for (int32_t i = 1; i <= t.lines; i++) list->addLine("Line " + std::to_string(i));
    list->setListCurLine(1);
    focus(list);
    key(vkDown, 1);
    tqfPopupDropList* popup = tqfDroplist::openPopup();
    ASSERT_NE(popup, nullptr);
    HWNDstruct* const h = popup->hwnd();
    qrect window, client;
    WNDgetWindowRect(h, &window);
    WNDgetClientRect(h, &client);
    const int32_t shown = std::min(t.lines, 5);
    EXPECT_EQ(window.bottom - window.top + 1, shown * popup->lineheight() + 2);
    // The list's frame is a plain line on each side.
    EXPECT_EQ((window.right - window.left) - (client.right - client.left), (t.bar ? kScrollBarWidth : 0) + 2);
    if (t.bar) {
      wndevents::updateWindows();
      ASSERT_NE(popup->window(), nullptr);
      EXPECT_TRUE(golden::matches(popup->window()->backbuffer(), "droplist_open_scrolling", golden::tolerance{8, 60}));
      // The bar's arrows, pages and thumb, kept within the lines.
      const struct {
        unsigned long code;
        long pos;
        int32_t top;
      } steps[] = {{kSBlineDown, 0, 2}, {kSBpageDown, 0, 7}, {kSBpageDown, 0, 8}, {kSBlineUp, 0, 7},
                   {kSBthumbTrack, 100, 8}, {kSBthumbPosition, 3, 3}, {kSBpageUp, 0, 1}, {kSBlineUp, 0, 1}};
      for (const auto& step : steps) {
        WNDsendMessage(h, kWMvScroll, step.code, static_cast<unsigned long>(step.pos));
        EXPECT_EQ(popup->topline(), step.top) << step.code;
      }
      EXPECT_EQ(popup->curline(), 1) << "scrolling leaves the line";
      // The keys scroll the current line into view, the bar with it.
      for (int i = 0; i < 6; i++) key(vkDown);
      EXPECT_EQ(popup->curline(), 7);
      EXPECT_EQ(popup->topline(), 3);
      long pos = 0;
      WNDgetScrollPos(h, 1, &pos);
      EXPECT_EQ(pos, 3);
    }
    key(vkEscape);
    delete list;
  }
}

// A multi-column drop list's open list shows every column, each as wide
// as its widest cell and a gap; null cells show the null text, picture
// cells nothing; columns too wide together share the most a list takes.
TEST_F(StandardFields, AMultiColumnDropListShowsItsCellsInColumns) {
  short err = 0;
  auto* rows = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  ASSERT_EQ(err, 0);
  finfotype chars, number, inner;
  chars.type = kCharacter;
  chars.length = 200;
  number.type = kInteger;
  inner.type = kPicture;
  const short name = rows->addcol(0, chars, nullptr), count = rows->addcol(0, number, nullptr);
  const short sub = rows->addcol(0, inner, nullptr), note = rows->addcol(0, chars, nullptr);
  ASSERT_GT(note, 0);
  auto put = [&](int32_t line, short col, const char* text) {
    fldval v;
    v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(text), static_cast<int32_t>(strlen(text)), 0);
    rows->putcval(line, col, v);
  };
  for (int k = 0; k < 2; k++) {
    int32_t n = 0;
    ASSERT_EQ(rows->insline(n), 0);
  }
  put(1, name, "Red");
  put(2, name, "Green");
  fldval seven, none;
  seven.setlong(7);
  none.setnull(kInteger, 0);
  rows->putcval(1, count, seven);
  rows->putcval(2, count, none);
  put(1, note, "warm");
  put(2, note, "");
  fldval picture;
  const uchar bytes[] = {1, 2, 3, 4};
  picture.setbinary(kPicture, bytes, 4, 0);
  rows->putcval(1, sub, picture);
  fldval nopicture;
  nopicture.setnull(kPicture, 0);
  rows->putcval(2, sub, nopicture);

  tqfDroplist* list = droplist(1, qrect{10, 10, 31, 60}, {});
  list->setList(rows, 1);
  list->setListCurLine(1);
  list->setmulticolumn(1);
  ASSERT_FALSE(tqfEdit::nulltext().empty());
  const std::vector<std::vector<std::string>> shown{{"Red", "7", "", "warm"},
                                                   {"Green", tqfEdit::nulltext(), tqfEdit::nulltext(), ""}};
  for (int32_t line = 1; line <= 2; line++)
    for (short col = 1; col <= 4; col++)
      EXPECT_EQ(list->celltext(line, col), shown[line - 1][col - 1]) << line << "," << col;
  focus(list);
  key(vkDown, 1);
  tqfPopupDropList* popup = tqfDroplist::openPopup();
  ASSERT_NE(popup, nullptr);
  std::vector<int32_t> widths;
  const int32_t width = tqfPopupWindow::calcColumnWidths(list->textspec(), shown, widths);
  EXPECT_EQ(popup->columnwidths(), widths);
  // The lines show in a headed list without its heading, a column a cell
  // as measured.
  auto* lines = dynamic_cast<tqfDList*>(popup->listfield());
  ASSERT_NE(lines, nullptr);
  ASSERT_EQ(lines->columnCount(), 4);
  for (int32_t k = 0; k < 4; k++) EXPECT_EQ(lines->columnat(k).width, widths[static_cast<size_t>(k)]) << k;
  EXPECT_EQ(lines->lineCnt(), 2);
  EXPECT_EQ(lines->celltext(2, 3), tqfEdit::nulltext());
  EXPECT_EQ(lines->celltext(1, 4), "warm");
  EXPECT_EQ(lines->lineNumberFromPoint(qpoint{1, 5}), 1) << "no heading above the first line";
  qrect r;
  WNDgetWindowRect(popup->hwnd(), &r);
  EXPECT_EQ(r.right - r.left + 1, width);
  wndevents::updateWindows();
  ASSERT_NE(popup->window(), nullptr);
  EXPECT_TRUE(golden::matches(popup->window()->backbuffer(), "droplist_open_columns", golden::tolerance{8, 60}));
  key(vkEscape);
  // Together too wide: the first column 200, the others share 600.
  put(2, note, std::string(150, 'W').c_str());
  key(vkDown, 1);
  ASSERT_NE(tqfDroplist::openPopup(), nullptr);
  EXPECT_EQ(tqfDroplist::openPopup()->columnwidths(), (std::vector<int32_t>{200, 200, 200, 200}));
  WNDgetWindowRect(tqfDroplist::openPopup()->hwnd(), &r);
  EXPECT_EQ(r.right - r.left + 1, 821);
  key(vkEscape);
}

// The current line and its text as a dialog reads them: none (the text
// left as it was) when no line is current.
TEST_F(StandardFields, ADropListGivesItsCurrentLineAndItsText) {
  tqfDroplist* list = droplist(1, qrect{10, 10, 31, 150}, {"Red", "Green", "Blue"});
  struct linecase {
    int32_t current, line;
    const char* text;
  };
  for (const linecase& c : {linecase{2, 2, "Green"}, linecase{0, 0, "kept"}}) {
    SCOPED_TRACE(c.current);
    list->setListCurLine(c.current);
    int32_t line = -1;
    str255 text("kept", kCsetNative);
    list->getCurrentLine(line, text);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(std::string(text.view()), c.text);
  }
}

TEST_F(StandardFields, AnEmptyDropListShowsNothingAndMovesNothing) {
  tqfDroplist* list = droplist(1, qrect{10, 10, 31, 150}, {});
  focus(list);
  events.log.clear();
  key(vkDown);
  key(vkUp);
  EXPECT_EQ(list->curline(), 0);
  EXPECT_TRUE(events.fieldsof(5).empty());
  EXPECT_EQ(list->getLine(1), "");
  // Open, it is as wide as the field and only its frame high; return
  // picks nothing.
  key(vkDown, 1);
  tqfPopupDropList* popup = tqfDroplist::openPopup();
  ASSERT_NE(popup, nullptr);
  qrect r, f;
  WNDgetWindowRect(popup->hwnd(), &r);
  WNDgetWindowRect(list->hwnd(), &f);
  EXPECT_EQ(r.bottom - r.top + 1, 2);
  EXPECT_EQ(r.right - r.left, f.right - f.left);
  key(vkDown);
  key(vkReturn);
  EXPECT_FALSE(list->isdropped());
  EXPECT_EQ(list->curline(), 0);
  EXPECT_TRUE(events.fieldsof(5).empty());
}

TEST_F(StandardFields, AScrollBoxScrollsOverItsChildrensExtent) {
  FLDcreateStruct c = at(1, qrect{10, 10, 89, 109});
  c.style |= 0x300000;
  auto* box = new tqfScrollBox(&c);
  ASSERT_TRUE(box->setup(&c));
  qrect client;
  WNDgetClientRect(box->hwnd(), &client);
  qrect area = box->scrollarea();
  EXPECT_EQ(sides(area), sides(client)) << "an empty box scrolls nothing";
  FLDcreateStruct inner = at(2, qrect{10, 150, 29, 199}, box);
  inner.parentwnd = box->hwnd();
  auto* far = new tqfEdit(&inner);
  ASSERT_TRUE(far->setup(&inner));
  area = box->scrollarea();
  EXPECT_EQ(area.right, 199 + 8) << "a child beyond the right edge, and one scroll unit";
  box->setScrollranges();
  long first = 0, last = 0, page = 0;
  WNDgetScrollRange(box->hwnd(), 0, &first, &last, &page);
  EXPECT_EQ(last, (area.right - area.left + 1) / 8 - 1);
  // The design editor's notices: an object made inside (code 3) widens the
  // range at once; codes 1, 4 and 5 answer 0, the others 1.
  FLDcreateStruct further = at(3, qrect{10, 300, 29, 349}, box);
  further.parentwnd = box->hwnd();
  auto* farther = new tqfEdit(&further);
  ASSERT_TRUE(farther->setup(&further));
  const struct {
    unsigned long code;
    uint32_t answer;
  } notices[] = {{1, 0}, {2, 1}, {4, 0}, {5, 0}, {6, 1}, {3, 1}};
  for (const auto& n : notices) EXPECT_EQ(box->WndProc(box->hwnd(), 1043, n.code, 0, 0), n.answer) << n.code;
  WNDgetScrollRange(box->hwnd(), 0, &first, &last, &page);
  EXPECT_EQ(last, (349 + 8 - area.left + 1) / 8 - 1);
  EXPECT_EQ(box->WndProc(box->hwnd(), 1057, 0, 0, 0), 1u);

  // A group box answers as a container too, but a child made inside it
  // leaves its ranges as they were.
  FLDcreateStruct g = at(4, qrect{100, 10, 179, 109});
  g.style |= 0x300000;
  auto* group = new tqfGroupBox(&g);
  ASSERT_TRUE(group->setup(&g));
  EXPECT_TRUE(group->isContainer());
  group->setScrollranges();
  long before = 0;
  WNDgetScrollRange(group->hwnd(), 0, &first, &before, &page);
  FLDcreateStruct inside = at(5, qrect{10, 300, 29, 349}, group);
  inside.parentwnd = group->hwnd();
  ASSERT_TRUE((new tqfEdit(&inside))->setup(&inside));
  for (const auto& n : notices) EXPECT_EQ(group->WndProc(group->hwnd(), 1043, n.code, 0, 0), n.answer) << n.code;
  WNDgetScrollRange(group->hwnd(), 0, &first, &last, &page);
  EXPECT_EQ(last, before);
  // Both take fields dropped on them; an entry field does not.
  for (tqfld* f : std::initializer_list<tqfld*>{box, group, far})
    EXPECT_EQ(WNDsendMessage(f->hwnd(), tqfld::kMsgDesign, tqfld::kDesignTakesFields, 0), f == far ? 0u : 1u)
        << f->kind();
}

TEST_F(StandardFields, TabStripsFromTextAndTheirGeometry) {
  FLDcreateStruct c = at(1, qrect{10, 10, 35, 300});
  auto* strip = styled(new tqfTabStrip(&c), c);
  struct one {
    const char* text;
    std::vector<std::string> tabs;
  };
  for (const one& t : std::vector<one>{{"a,b,c", {"a", "b", "c"}},
                                       {"a,b,", {"a", "b"}},
                                       {"a,,b", {"a", "", "b"}},
                                       {"", {}}}) {
    strip->setupTabsFromString(t.text, 0);
    std::vector<std::string> got;
    for (int32_t n = 1; n <= strip->tabcount(); n++) got.push_back(strip->tabtext(n));
    EXPECT_EQ(got, t.tabs) << t.text;
    EXPECT_EQ(strip->getCurrentTab(), t.tabs.empty() ? 0 : 1) << t.text;
  }
  strip->setupTabsFromString("One,Two", 0);
  qrect first, second;
  const int32_t w1 = strip->getTabRect(1, &first);
  const int32_t w2 = strip->getTabRect(2, &second);
  EXPECT_EQ(first.left, 5);
  EXPECT_EQ(first.right, 5 + w1 + 12);
  EXPECT_EQ(second.left, first.right - 5);
  EXPECT_EQ(second.right, first.right + w2 + 12 - 5);
  EXPECT_EQ(tqfTabStrip::splittips("a,b,,c,"), (std::vector<std::string>{"a", "b,c"}));
}

TEST_F(StandardFields, ATabChangeWaitsForItsEvent) {
  FLDcreateStruct c = at(1, qrect{10, 10, 35, 300});
  auto* strip = new tqfTabStrip(&c);
  strip->setupTabsFromString("One,Two,Three", 0);
  styled(strip, c);
  qrect second;
  strip->getTabRect(2, &second);
  events.log.clear();
  click(10 + second.left + second.right / 2 - second.left / 2, 20);
  EXPECT_EQ(strip->getCurrentTab(), 2);
  EXPECT_EQ(events.fieldsof(43), (std::vector<int32_t>{1}));
  EXPECT_EQ(events.tab, 2) << "the event names the tab chosen";
  // A method that refuses the change keeps the old tab.
  events.discard = 43;
  strip->setCurrentTab(3);
  EXPECT_EQ(strip->getCurrentTab(), 2);
  // The current tab, or one above the count, sends nothing.
  events.discard = 0;
  events.log.clear();
  strip->setCurrentTab(2);
  strip->setCurrentTab(9);
  EXPECT_TRUE(events.fieldsof(43).empty());
  // Fewer tabs than the current number: tab 1 through the event.
  strip->setCurrentTab(3);
  strip->setupTabsFromString("A,B", 1);
  EXPECT_EQ(strip->getCurrentTab(), 1);
  EXPECT_EQ(events.fieldsof(43).size(), 2u);
}

TEST_F(StandardFields, StatusBarPanesLieInTheirGroups) {
  FLDcreateStruct c = at(1, qrect{170, 0, 189, 299});
  auto* bar = styled(new tqfStatusbar(&c), c);
  bar->setupFromDescription("60{Edge},50{Right},x{Stretch},40");
  ASSERT_EQ(bar->panecount(), 4);
  EXPECT_EQ(bar->getPaneFlags(1), 0x40000000);
  EXPECT_EQ(bar->getPaneFlags(2), 0x80) << "the right group";
  EXPECT_EQ(bar->getPaneWidth(3), 10) << "a width that is no number";
  EXPECT_EQ(bar->getPaneFlags(3), 0x10);
  const qrect client{0, 0, 19, 299};
  // Usable 3 to 296: the left group 60 + 10 + 40 and their gaps leave
  // 296 - 3 + 1 - (60 + 50 + 10 + 40 + 15) = 119 to the stretching pane.
  const qrect first = bar->getPaneFrame(1, client);
  EXPECT_EQ(first.left, 3);
  EXPECT_EQ(first.right, 63);
  const qrect right = bar->getPaneFrame(2, client);
  EXPECT_EQ(right.left, 296 - 50) << "the right group counts from the right";
  const qrect stretched = bar->getPaneFrame(3, client);
  EXPECT_EQ(stretched.left, 3 + 60 + 5);
  EXPECT_EQ(stretched.right - stretched.left, 10 + 119);
  const qrect last = bar->getPaneFrame(4, client);
  EXPECT_EQ(last.left, stretched.right + 5);
  EXPECT_EQ(bar->getPaneFrame(5, client).left, -1) << "no such pane";
  EXPECT_EQ(bar->findPane(qpoint{10, 30}, client), 1);
  // Progress: rounded half away from zero, kept within 0 to 100.
  bar->setPBar(1, 1);
  bar->setPBarMax(1, 200);
  bar->setPBarVal(1, 33);
  EXPECT_EQ(bar->percentage(1), 17);
  bar->setText(1, "%", 0);
  EXPECT_EQ(bar->progresslabel(1), "17%");
  bar->setText(1, "$", 0);
  EXPECT_EQ(bar->progresslabel(1), "33");
  bar->setPBarVal(1, 500);
  EXPECT_EQ(bar->percentage(1), 100);
  bar->setPBarMax(1, 0);
  EXPECT_EQ(bar->percentage(1), 0) << "an empty range";
  EXPECT_FALSE(bar->setText(9, "x", 0));
  bar->setHelpMsgPane(1);
  EXPECT_FALSE(bar->isProgressBar(1)) << "the help pane is no progress bar";
  bar->setPaneCount(30, 60, 0);
  EXPECT_EQ(bar->panecount(), 20);
}

TEST_F(StandardFields, AStatusBarPaneResetsAndTellsItsContentAndEdges) {
  FLDcreateStruct c = at(1, qrect{170, 0, 189, 299});
  auto* bar = styled(new tqfStatusbar(&c), c);
  bar->setupFromDescription("60{Edge},50");
  ASSERT_EQ(bar->panecount(), 2);
  EXPECT_TRUE(bar->hasBorders());
  bar->setPaneFlags(1, 0);
  EXPECT_FALSE(bar->hasBorders()) << "no pane has an edge any more";
  bar->setPaneFlags(1, tqfStatusbar::kEdge | 1);
  bar->setSeparator(1, 1);
  bar->setPBar(1, 1);
  bar->setPBarVal(1, 40);
  bar->setIconId(1, 7, 0);
  bar->setTextAlign(1, 1);
  bar->setText(1, "ready", 0);
  bar->initPane(1);
  EXPECT_FALSE(bar->isProgressBar(1));
  EXPECT_EQ(bar->getPBarMax(1), 0);
  EXPECT_EQ(bar->getPBarVal(1), 0);
  EXPECT_EQ(bar->getIconId(1), 0) << "no icon";
  EXPECT_EQ(bar->getTextAlign(1), 0);
  EXPECT_EQ(bar->getText(1), "");
  EXPECT_EQ(bar->getPaneFlags(1), static_cast<int32_t>(tqfStatusbar::kEdge | 1)) << "the pane's own columns stay";
  EXPECT_EQ(bar->getPaneWidth(1), 60);
  EXPECT_EQ(bar->getSeparator(1), 1);
  // The content: inset by 1 for a bevelled edge, then 1 off the bottom.
  const qrect client{0, 0, 19, 299};
  const qrect frame = bar->getPaneFrame(1, client);
  const qrect inset = bar->getPaneCrect(1, client, 1);
  EXPECT_EQ(inset.left, frame.left + 1);
  EXPECT_EQ(inset.top, frame.top + 1);
  EXPECT_EQ(inset.right, frame.right - 1);
  EXPECT_EQ(inset.bottom, frame.bottom - 2);
  const qrect plain = bar->getPaneCrect(2, client, tqfStatusbar::kNoEdgeKind);
  const qrect second = bar->getPaneFrame(2, client);
  EXPECT_EQ(plain.left, second.left) << "no edge, no inset";
  EXPECT_EQ(plain.bottom, second.bottom - 1);
  EXPECT_EQ(bar->getPaneCrect(3, client, 1).left, -1) << "no such pane";
}

TEST_F(StandardFields, ADescribedWidthIsHeldAtTheMostAPaneTakes) {
  FLDcreateStruct c = at(1, qrect{170, 0, 189, 299});
  auto* bar = styled(new tqfStatusbar(&c), c);
  // A run of digits too long for an int once stopped the read with an
  // exception; every such width is now held at the most.
  bar->setupFromDescription("99999999999{Edge},40000,32767,80");
  ASSERT_EQ(bar->panecount(), 4);
  EXPECT_EQ(bar->getPaneWidth(1), 32767);
  EXPECT_EQ(bar->getPaneFlags(1), 0x40000000) << "the flags after it are still read";
  EXPECT_EQ(bar->getPaneWidth(2), 32767);
  EXPECT_EQ(bar->getPaneWidth(3), 32767);
  EXPECT_EQ(bar->getPaneWidth(4), 80);
}

TEST_F(StandardFields, ADesignedStatusBarSizesItsActivePaneByItsEdges) {
  FLDcreateStruct c = at(1, qrect{170, 0, 189, 299});
  c.flags |= 0x01;  // designed
  auto* bar = styled(new tqfStatusbar(&c), c);
  bar->setupFromDescription("60{Edge},50,40{Edge}");
  const qrect client{0, 0, 19, 299};
  // Pane 1 lies from 3 to 63, pane 2 from 68 to 118, pane 3 from 123.
  ASSERT_EQ(bar->getPaneFrame(2, client).left, 68);
  // A press inside a pane makes it the active one; outside every pane
  // none is.
  down(90, 180);
  up(90, 180);
  EXPECT_EQ(bar->activepane(), 2);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "designed_status_bar", golden::tolerance{8, 60}));
  // The right edge dragged: the width follows the mouse, at least 10.
  down(118, 180);
  move(140, 180);
  EXPECT_EQ(bar->getPaneWidth(2), 72);
  move(40, 180);
  EXPECT_EQ(bar->getPaneWidth(2), 10) << "a pane keeps 10 pixels";
  up(40, 180);
  EXPECT_EQ(bar->getPaneWidth(2), 10);
  // The left edge: what pane 2 takes, pane 1 gives, down to 10 pixels.
  down(68, 180);
  move(48, 180);
  EXPECT_EQ(bar->getPaneWidth(1), 40);
  EXPECT_EQ(bar->getPaneWidth(2), 30);
  move(-20, 180);
  EXPECT_EQ(bar->getPaneWidth(1), 10);
  EXPECT_EQ(bar->getPaneWidth(2), 60);
  up(-20, 180);
  // Released, a move changes nothing.
  move(100, 180);
  EXPECT_EQ(bar->getPaneWidth(1), 10);
  EXPECT_EQ(bar->getPaneWidth(2), 60);
  // Pane 1 has no left edge to drag; outside the panes nothing is active.
  down(250, 180);
  up(250, 180);
  EXPECT_EQ(bar->activepane(), 0);
}

// In a resizable window whose frame shows a size grip the panes end left
// of the grip; the grip also bounds a designed pane's drag.
TEST_F(StandardFields, AStatusBarKeepsItsPanesLeftOfTheSizeGrip) {
  dropwindow();
  makewindow(kOSresizable);
  const auto grip = [&](bool on) {
    const unsigned long ex = WNDgetWindowLong(top->hwnd(), -20);
    WNDsetWindowLong(top->hwnd(), -20, on ? ex | kWSEgrowBox : ex & ~static_cast<unsigned long>(kWSEgrowBox));
  };
  // The bar meets the window's right side; the grip's 15 pixels start at
  // 320 - 15 = 305.
  FLDcreateStruct c = at(1, qrect{180, 0, kHeight - 1, kWidth - 1});
  auto* bar = styled(new tqfStatusbar(&c), c);
  bar->setupFromDescription("60,x{Stretch}");
  qrect client;
  WNDgetClientRect(bar->hwnd(), &client);
  ASSERT_EQ(client.right, kWidth - 1);
  // With the grip the usable row ends 2 pixels left of it, not at the
  // client's right: the stretching pane gives up the difference.
  const int32_t free = bar->getPaneFrame(2, client).right;
  grip(true);
  EXPECT_EQ(bar->getPaneFrame(2, client).right, free - ((kWidth - 1) - (305 - 2)));
  EXPECT_EQ(bar->getPaneFrame(1, client).right, 63) << "a pane clear of the grip stays";
  // A designed pane's right edge is dragged no further than the grip.
  c = at(2, qrect{150, 0, 169, kWidth - 1});
  c.flags |= 0x01;  // designed
  auto* designed = styled(new tqfStatusbar(&c), c);
  designed->setupFromDescription("60,50");
  down(90, 160);
  up(90, 160);
  ASSERT_EQ(designed->activepane(), 2);
  const int32_t right = designed->getPaneFrame(2, client).right;
  down(right, 160);
  move(kWidth - 1, 160);
  up(kWidth - 1, 160);
  EXPECT_EQ(designed->getPaneFrame(2, client).right, 305 - 1) << "the cursor stops left of the grip";
  grip(false);
}

TEST_F(StandardFields, AStatusBarPutsItsHelpTextAsideAndTellsOfClippedText) {
  FLDcreateStruct c = at(1, qrect{170, 0, 189, 299});
  auto* bar = styled(new tqfStatusbar(&c), c);
  bar->setupFromDescription("40{Edge},200");
  bar->setHelpMsgPane(2);
  bar->setText(2, "Ready", 0);
  bar->saveHelpPaneText();
  bar->setText(2, "Press to save", 0);
  bar->restoreHelpPaneText();
  EXPECT_EQ(bar->getText(2), "Ready");
  bar->setText(1, "A text far wider than its pane", 0);
  wndevents::updateWindows();
  EXPECT_TRUE(bar->textclipped(1));
  EXPECT_FALSE(bar->textclipped(2));
  bar->setText(1, "Ok", 0);
  wndevents::updateWindows();
  EXPECT_FALSE(bar->textclipped(1));
  // A new font makes the bar as high as the font and 11 more, as wide as
  // its window.
  bar->setTextSpec(GDItextSpecStruct{sans(20), 0, 0, 0x000000});
  WNDsendMessage(bar->hwnd(), 1029, 0, 0);
  qrect frame;
  bar->getHwndRect(&frame);
  EXPECT_EQ(frame.bottom - frame.top + 1, GDIfontHeight(&bar->textspec().font) + 11);
  EXPECT_EQ(frame.right - frame.left + 1, kWidth);
  EXPECT_EQ(frame.top, 170) << "not moved";
}

TEST_F(StandardFields, AMaskedFieldKeepsTheFocusUntilItsMaskIsFilled) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  c.border = WNDborderStruct(1);
  auto* masked = new tqfEditMask(&c);
  masked->setBackgroundFill(0, 0, 0xFFFFFF);
  masked->setdataname(store::var(5));
  EXPECT_TRUE(masked->setEditMask("####~DD/MM~", 0));
  EXPECT_EQ(masked->dateformat(), "DD/MM");
  EXPECT_EQ(masked->getEditMask(), "####~DD/MM~");
  masked->setDisplayFormat(tqfEditMask::kModeNumber, "#,##0.00");
  styled(masked, c);
  tqfEdit* next = nullptr;
  {
    FLDcreateStruct n = at(2, qrect{40, 10, 59, 150});
    next = styled(new tqfEdit(&n), n);
  }
  focus(masked);
  type("12");
  EXPECT_EQ(masked->displaytext(), "12__") << "the edit form, unfilled places shown";
  EXPECT_FALSE(masked->getRealData());
  key(vkTab);
  EXPECT_EQ(tqfld::smCurField, masked) << "an unfilled mask keeps the focus";
  EXPECT_EQ(data.writes, 0);
  type("34x");
  EXPECT_EQ(masked->gettext(), "1234") << "a letter does not fit a digit";
  key(vkTab);
  EXPECT_EQ(tqfld::smCurField, next);
  EXPECT_EQ(data.texts[5], "1234");
  // Without the focus the value shows through its display format.
  focus(next);
  EXPECT_FALSE(masked->hasfocus());
  EXPECT_EQ(masked->displaytext(), "1,234.00");
  // A field that may be left empty is left when nothing was typed.
  masked->settext("");
  masked->setemptyallowed(1);
  EXPECT_TRUE(masked->getRealData());
}

// Without a display format a field that lost the focus shows its value
// through its mask, with the mask's separators; an empty one shows
// nothing.
TEST_F(StandardFields, AMaskedFieldWithoutAFormatShowsItsSeparators) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* masked = new tqfEditMask(&c);
  masked->setdataname(store::var(5));
  ASSERT_TRUE(masked->setEditMask("##-##", 0));
  styled(masked, c);
  auto* next = entry(2, qrect{40, 10, 59, 150});
  EXPECT_EQ(masked->displaytext(), "");
  focus(masked);
  type("1234");
  EXPECT_EQ(masked->displaytext(), "12-34");
  focus(next);
  EXPECT_FALSE(masked->hasfocus());
  EXPECT_EQ(masked->gettext(), "1234");
  EXPECT_EQ(masked->displaytext(), "12-34");
}

// Deleting clears positions in place; a mask that keeps its literals
// stores its display form and takes the literals out again when edited
// anew; a field that may be left empty stores nothing when every
// position is unfilled.
TEST_F(StandardFields, AMaskedFieldEditsItsPositionsInPlace) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* masked = new tqfEditMask(&c);
  masked->setdataname(store::var(5));
  ASSERT_TRUE(masked->setEditMask("^(###) ##", 0));
  styled(masked, c);
  auto* next = entry(2, qrect{40, 10, 59, 150});
  focus(masked);
  type("12345");
  EXPECT_EQ(masked->displaytext(), "(123) 45");
  // A character its position refuses is counted as refused.
  const int32_t refused = masked->refused();
  masked->setSelection(0, 0);
  type("x");
  EXPECT_EQ(masked->refused(), refused + 1);
  EXPECT_EQ(masked->gettext(), "12345");
  masked->setSelection(5, 5);
  key(vkBackspace);
  key(vkBackspace);
  EXPECT_EQ(masked->gettext(), std::string("123\0\0", 5)) << "cleared, not removed";
  EXPECT_EQ(masked->selfirst(), 3) << "the caret on the position it cleared";
  EXPECT_EQ(masked->displaytext(), "(123) __") << "the literals stay in place";
  masked->setSelection(0, 0);
  key(vkDelete);
  EXPECT_EQ(masked->gettext(), std::string("\0" "23\0\0", 5));
  EXPECT_EQ(masked->selfirst(), 0);
  key(vkTab);
  EXPECT_EQ(tqfld::smCurField, masked) << "unfilled positions keep the focus";
  masked->setSelection(0, 0);
  type("1");
  masked->setSelection(3, 3);
  type("67");
  key(vkTab);
  ASSERT_EQ(tqfld::smCurField, next);
  EXPECT_EQ(data.texts[5], "(123) 67") << "stored with its literals";
  EXPECT_EQ(masked->displaytext(), "(123) 67") << "shown as its value, not through the mask again";
  focus(masked);
  EXPECT_EQ(masked->gettext(), "12367") << "edited again without them";
  // A leave its after method discards leaves the field current, edited in
  // its edit form again, not in the value form the check stored.
  events.discard = 4;
  key(vkTab);
  events.discard = 0;
  ASSERT_EQ(tqfld::smCurField, masked);
  EXPECT_EQ(masked->gettext(), "12367") << "back in its edit form before any key";
  EXPECT_EQ(masked->displaytext(), "(123) 67");
  // The same for a leave raised because another window came on top.
  {
    tqwnd other(nullptr, qrect{300, 300, 349, 349}, 0, 0);
    other.setvisible(1);
    other.tofront(1, 1);
    events.discard = 4;
    fieldevents().refocus();
    events.discard = 0;
    EXPECT_NE(tqwnd::topWindow(), &other) << "the field's window came back up";
    other.setvisible(0);
  }
  ASSERT_EQ(tqfld::smCurField, masked);
  EXPECT_EQ(masked->gettext(), "12367");
  masked->setSelection(0, 0);
  type("9");
  EXPECT_EQ(masked->gettext(), "92367");
  key(vkTab);
  ASSERT_EQ(tqfld::smCurField, next);
  EXPECT_EQ(data.texts[5], "(923) 67");
  focus(masked);
  // Every position cleared: refused, unless the field may be left empty.
  masked->setSelection(0, 5);
  key(vkDelete);
  EXPECT_TRUE(masked->isEmpty());
  EXPECT_FALSE(masked->getRealData());
  masked->setemptyallowed(1);
  key(vkTab);
  ASSERT_EQ(tqfld::smCurField, next);
  EXPECT_EQ(data.texts[5], "");
}

// A number typed into a right-justified number mask is stored as the
// number, and once left the field shows that value through its format.
TEST_F(StandardFields, ANumberMaskStoresItsNumberAndShowsItThroughItsFormat) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* masked = new tqfEditMask(&c);
  masked->setdataname(store::var(5));
  masked->setnumericfilter(tqfEdit::numbersOnly);
  ASSERT_TRUE(masked->setEditMask("###*##", 0));
  masked->setDisplayFormat(tqfEditMask::kModeNumber, "#,##0.0");
  styled(masked, c);
  GDItextSpecStruct spec = masked->textspec();
  spec.justification = kJstRight;
  masked->setTextSpec(spec);
  auto* next = entry(2, qrect{40, 10, 59, 150});
  const std::string point(1, static_cast<char>(dpch));
  focus(masked);
  type("12");
  type(point.c_str());
  type("5");
  key(vkTab);
  ASSERT_EQ(tqfld::smCurField, next);
  EXPECT_EQ(data.texts[5], "12" + point + "50");
  EXPECT_EQ(masked->gettext(), "12" + point + "50") << "the value form once left";
  EXPECT_EQ(masked->displaytext(), "12" + point + "5");
  focus(masked);
  EXPECT_EQ(masked->gettext(), std::string("\0" "1250", 5)) << "edited again in its positions";
}

TEST_F(StandardFields, TypedTextIsThePlatformsCharacterSetInside) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* edit = styled(new tqfEdit(&c), c);
  focus(edit);
  // UTF-8 at the boundary: é is held, a character the set cannot hold
  // becomes one replacement character, never part of its bytes.
  type("\xC3\xA9\xF0\x9F\x98\x80x");
  EXPECT_EQ(edit->gettext(), "\x8E?x");
}

// A field that keeps the cells its arrays choose.
class chooser : public tqfld {
 public:
  explicit chooser(FLDcreateStruct* c) : tqfld(c) {}
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
    if (message == tqfSelectArray::kMsgCellsDropped) {
      drops.push_back(*reinterpret_cast<const qcelldragdrop*>(lParam));
      return 1;
    }
    if (message != tqfSelectArray::kMsgCellChosen) return tqfld::WndProc(message, wParam, lParam);
    chosen.push_back(qselectcell{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>(lParam >> 16)});
    from = reinterpret_cast<tqfSelectArray*>(wParam);
    return 1;
  }
  using tqfld::WndProc;
  std::vector<qselectcell> chosen;
  std::vector<qcelldragdrop> drops;
  tqfSelectArray* from = nullptr;
};

// Cells dragged from one colour table to another that takes drops: the
// cell under the mouse is highlighted and chosen in the target as the
// mouse moves, and the release drops there, telling the target's notify
// field which cell of which array went where. An array that takes no
// drops is passed over, and standard message 33 selects a cell.
TEST_F(StandardFields, CellsAreDraggedBetweenSelectionArrays) {
  FLDcreateStruct n = at(1, qrect{150, 10, 169, 60});
  auto* notified = new chooser(&n);
  ASSERT_TRUE(notified->setup(&n));
  auto table = [&](int32_t number, int32_t left) {
    FLDcreateStruct c = at(number, qrect{10, static_cast<int16_t>(left), 60, static_cast<int16_t>(left + 50)});
    auto* t = new tqfColorTable(&c);
    EXPECT_TRUE(t->setup(&c));
    t->setArrayBounds(4, 4, 10, 10);
    return t;
  };
  tqfColorTable* source = table(2, 10);
  tqfColorTable* target = table(3, 100);
  tqfColorTable* closed = table(4, 200);
  source->setDragDropAttribs(1, 0);
  target->setDragDropAttribs(0, 1);
  target->setNotifyField(notified, 1);
  closed->setNotifyField(notified, 1);
  down(10 + 25, 10 + 5);
  EXPECT_EQ(source->currentcell(), (qselectcell{3, 1}));
  move(200 + 5, 10 + 15);
  EXPECT_TRUE(notified->chosen.empty()) << "an array that takes no drops";
  move(100 + 15, 10 + 25);
  EXPECT_EQ(target->dropshown(), (qselectcell{2, 3}));
  ASSERT_EQ(notified->chosen.size(), 1u);
  EXPECT_EQ(notified->from, target);
  move(100 + 35, 10 + 5);
  EXPECT_EQ(target->dropshown(), (qselectcell{4, 1})) << "the highlight moves with the mouse";
  up(100 + 35, 10 + 5);
  ASSERT_EQ(notified->drops.size(), 1u);
  EXPECT_EQ(notified->drops[0].source, source);
  EXPECT_EQ(notified->drops[0].target, target);
  EXPECT_EQ(notified->drops[0].sourceCell, (qselectcell{3, 1}));
  EXPECT_EQ(notified->drops[0].targetCell, (qselectcell{4, 1}));
  EXPECT_EQ(target->dropshown(), (qselectcell{})) << "the drop ends the highlight";
  EXPECT_EQ(source->currentcell(), (qselectcell{3, 1}));
  // Standard message 33 selects a cell, and the notify field hears of it.
  notified->chosen.clear();
  closed->WndProc(tqfSelectArray::kMsgSelectCell, 2, 2);
  EXPECT_EQ(closed->currentcell(), (qselectcell{2, 2}));
  EXPECT_EQ(notified->chosen, (std::vector<qselectcell>{{2, 2}}));
}

// An array that must not hold the mouse: a press still makes the cell
// under it current, but takes no capture.
class uncapturedtable : public tqfColorTable {
 public:
  using tqfColorTable::tqfColorTable;
  bool setCaptureOnMouseDown() override { return false; }
};

TEST_F(StandardFields, ASelectionArrayTakesTheMouseOnlyWhenItAsksTo) {
  auto table = [&](tqfColorTable* t, FLDcreateStruct& c) {
    EXPECT_TRUE(t->setup(&c));
    t->setArrayBounds(4, 4, 10, 10);
    return t;
  };
  FLDcreateStruct a = at(2, qrect{10, 10, 60, 60});
  tqfColorTable* held = table(new tqfColorTable(&a), a);
  FLDcreateStruct b = at(3, qrect{10, 100, 60, 150});
  tqfColorTable* free = table(new uncapturedtable(&b), b);
  down(10 + 25, 10 + 5);
  EXPECT_TRUE(WNDhasCapture(held->hwnd(), kCaptureMouse));
  up(10 + 25, 10 + 5);
  down(100 + 25, 10 + 5);
  EXPECT_EQ(free->currentcell(), (qselectcell{3, 1}));
  EXPECT_FALSE(WNDhasCapture(free->hwnd(), kCaptureMouse));
}

TEST_F(StandardFields, SelectionArraysWrapTrackAndNotify) {
  FLDcreateStruct n = at(1, qrect{150, 10, 169, 60});
  auto* notified = new chooser(&n);
  ASSERT_TRUE(notified->setup(&n));
  FLDcreateStruct c = at(2, qrect{10, 10, 60, 60});
  auto* colours = new tqfColorTable(&c);
  ASSERT_TRUE(colours->setup(&c));
  colours->setArrayBounds(16, 16, 10, 10);
  colours->setNotifyField(notified, 1);
  EXPECT_EQ(colours->getCellColor(qselectcell{1, 1}), static_cast<uint32_t>(currentpalette().getcolor(0)));
  EXPECT_EQ(colours->getCellColor(qselectcell{16, 16}), static_cast<uint32_t>(currentpalette().getcolor(255)));
  EXPECT_EQ(colours->getCellColor(qselectcell{0, 1}), 0x80000031u) << "outside the array: no colour";
  // Another colour map gives the colours while it is used.
  colormap map;
  const uint32_t sixteen[16] = {0xFF0000, 0x00FF00, 0x0000FF};
  map.setdefault(sixteen);
  colours->useOtherColorMap(&map);
  EXPECT_EQ(colours->getCellColor(qselectcell{2, 1}), map.getcolorfromind(1));
  EXPECT_NE(map.getcolorfromind(1), static_cast<uint32_t>(currentpalette().getcolor(1)));
  EXPECT_EQ(colours->getCellColor(qselectcell{1, 1}), colormap::kNoColour) << "the map has no colour number 0";
  colours->useOtherColorMap(nullptr);
  EXPECT_EQ(colours->getCellColor(qselectcell{2, 1}), static_cast<uint32_t>(currentpalette().getcolor(1)));
  const qrect second = colours->getCellRect(qselectcell{2, 1});
  EXPECT_EQ(second.left, 9) << "neighbouring cells share their edge";
  focus(colours);
  key(vkUp);
  EXPECT_EQ(colours->currentcell(), (qselectcell{1, 16})) << "up on the first row wraps to the last";
  key(vkLeft);
  EXPECT_EQ(colours->currentcell(), (qselectcell{16, 16}));
  key(vkRight);
  EXPECT_EQ(colours->currentcell(), (qselectcell{1, 16}));
  ASSERT_EQ(notified->chosen.size(), 3u);
  EXPECT_EQ(notified->from, colours);
  // A press and a release outside keep the cell current at the press.
  down(10 + 25, 10 + 5);
  EXPECT_EQ(colours->currentcell(), (qselectcell{3, 1}));
  move(250, 150);
  up(250, 150);
  EXPECT_EQ(colours->currentcell(), (qselectcell{1, 16}));
  // A 1 x 1 array still takes its keys.
  FLDcreateStruct one = at(3, qrect{100, 100, 120, 120});
  auto* single = new tqfPatternTable(&one);
  ASSERT_TRUE(single->setup(&one));
  single->setArrayBounds(1, 1, 20, 20);
  focus(single);
  qkey up = makekey(vkUp, 0, 0, 0);
  EXPECT_TRUE(single->key(single->hwnd(), kWMkeyDown, &up, 1));
}

// The cell variants as they draw: a colour table with a thick highlight,
// bordered colour and pattern tables (the pattern table in its own
// colours), and a line table in a colour of its own; each with its current
// cell highlighted.
TEST_F(StandardFields, SelectionArrayVariantsDrawAsTheirGoldenPicture) {
  const auto made = [this](tqfSelectArray* a, FLDcreateStruct& c, int16_t columns, int16_t side) {
    EXPECT_TRUE(a->setup(&c));
    a->setArrayBounds(columns, 2, side, side);
    return a;
  };
  FLDcreateStruct c1 = at(1, qrect{10, 10, 60, 120});
  auto* thick = new tqfColorTable(&c1);
  thick->setthickhighlight(true);
  made(thick, c1, 4, 20)->changeCell(false, qselectcell{2, 1}, false);
  FLDcreateStruct c2 = at(2, qrect{10, 150, 60, 260});
  auto* bordered = new tqfColorTable(&c2);
  bordered->setborderedcells(true);
  made(bordered, c2, 4, 20)->changeCell(false, qselectcell{3, 2}, false);
  FLDcreateStruct c3 = at(3, qrect{80, 10, 160, 140});
  auto* patterns = new tqfPatternTable(&c3);
  patterns->setborderedcells(true);
  patterns->setpatterncolours(0x0000C0, 0xFFFF80);
  made(patterns, c3, 4, 32)->changeCell(false, qselectcell{2, 2}, false);
  FLDcreateStruct c4 = at(4, qrect{80, 160, 160, 290});
  auto* lines = new tqfLineTable(&c4);
  lines->setlinecolour(0xC00000);
  lines->setTextSpec(GDItextSpecStruct{sans(9), 0, 0, 0x000000});
  made(lines, c4, 4, 32)->changeCell(false, qselectcell{1, 1}, false);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "selection_arrays", golden::tolerance{8, 60}));
  // The highlights' colours: white round a colour cell, black round a
  // pattern or line cell, black-white-black nested round a bordered one.
  const auto at_ = [this](tqfld* f, int32_t x, int32_t y) {
    qpoint p{y, x};
    WNDmapWindowPoint(f->hwnd(), top->hwnd(), &p);
    return pixel(p.h, p.v);
  };
  const qrect t = thick->getCellRect(qselectcell{2, 1});
  EXPECT_EQ(at_(thick, t.left + 1, t.top + 5), 0xFFFFFFu) << "two pixels wide";
  const qrect b = bordered->getCellRect(qselectcell{3, 2});
  EXPECT_EQ(at_(bordered, b.left, b.top + 5), 0x000000u);
  EXPECT_EQ(at_(bordered, b.left + 1, b.top + 5), 0xFFFFFFu);
  EXPECT_EQ(at_(bordered, b.left + 2, b.top + 5), 0x000000u);
}

TEST_F(StandardFields, APopupPaletteOpensAtTheFieldsRightEdge) {
  FLDcreateStruct n = at(1, qrect{10, 10, 29, 60});
  auto* notified = new chooser(&n);
  ASSERT_TRUE(notified->setup(&n));
  FLDpopupPalette palette(notified, FLDpopupPalette::kind::pattern);
  ASSERT_NE(palette.array(), nullptr);
  ASSERT_NE(palette.popup(), nullptr);
  // A pop-up window of its own, one pixel over the field's right edge and
  // top-aligned with it (the window stands at 50, 100 on the screen), 5
  // pixels larger than the array at its top left.
  tqwnd* w = palette.popup()->getwnd();
  ASSERT_TRUE(tqwnd::isValid(w));
  EXPECT_EQ(w->gnum, tqfPalettePopup::kKind);
  EXPECT_EQ(w->layer(), tqwnd::kLayerPopup);
  EXPECT_TRUE(w->isvisible());
  qrect outer, array;
  w->getwrect(outer);
  EXPECT_EQ(outer.left, 50 + 60 - 1);
  EXPECT_EQ(outer.top, 100 + 10);
  palette.array()->getHwndRect(&array);
  EXPECT_EQ(array.left, 1);
  EXPECT_EQ(array.top, 1);
  EXPECT_EQ(outer.right - outer.left, array.right - array.left + 5);
  EXPECT_EQ(outer.bottom - outer.top, array.bottom - array.top + 5);
  qrect client;
  WNDgetClientRect(palette.array()->hwnd(), &client);
  EXPECT_EQ(client.right - client.left + 1, 4 * 31 + 1) << "the cells inside the array's border";
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w->window()->backbuffer(), "popup_pattern_palette", golden::tolerance{8, 20}));
  // Holding the mouse, the array takes the release: it chooses and closes
  // the window, which the window layer deletes between events.
  WNDsetCapture(palette.array()->hwnd(), kCaptureMouse);
  qpoint p{10 + 40, 10 + 40};
  WNDmapWindowPoint(palette.array()->hwnd(), kHWNDdesktop, &p);
  down(p.h - 50, p.v - 100);
  up(p.h - 50, p.v - 100);
  ASSERT_FALSE(notified->chosen.empty());
  EXPECT_EQ(notified->chosen.back(), (qselectcell{2, 2}));
  EXPECT_EQ(dynamic_cast<tqfPatternTable*>(palette.array())->pattern(notified->chosen.back()), 5);
  ASSERT_TRUE(tqwnd::isValid(w));
  EXPECT_FALSE(w->isvisible());
  EXPECT_TRUE(w->isclosing());
  tqwnd::checkwclosed();
  EXPECT_FALSE(tqwnd::isValid(w));
  ASSERT_NE(palette.popup(), nullptr) << "the field stays the palette's";
  EXPECT_EQ(palette.popup()->getwnd(), nullptr);
}

// A pop-up palette field: a press opens its palette at its right edge with
// the mouse held there, the release over a cell chooses it and closes the
// palette, and the field keeps the choice; a release outside the cells
// keeps the cell current at the press; while the field is hidden a choice
// is not kept.
TEST_F(StandardFields, APopupPaletteFieldKeepsTheCellChosenInItsPalette) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 60});
  auto* palette = new tqfPopUpLinePalette(&c);
  ASSERT_TRUE(palette->setup(&c));
  palette->setshownvalue(2);
  down(20, 15);
  tqfSelectArray* table = palette->table();
  ASSERT_NE(table, nullptr);
  const auto shown = [](tqfSelectArray* array) {
    tqwfld* holder = array->getWrfmtField();
    tqwnd* w = holder ? holder->getwnd() : nullptr;
    return tqwnd::isValid(w) && w->gnum == tqfPalettePopup::kKind && w->isvisible() && !w->isclosing();
  };
  EXPECT_TRUE(shown(table));
  qrect outer;
  table->getWrfmtField()->getwnd()->getwrect(outer);
  EXPECT_EQ(outer.left, 50 + 60 - 1);
  EXPECT_EQ(outer.top, 100 + 10);
  qpoint cell{40, 70};
  WNDmapWindowPoint(table->hwnd(), kHWNDdesktop, &cell);
  move(cell.h - 50, cell.v - 100);
  up(cell.h - 50, cell.v - 100);
  EXPECT_EQ(palette->chosencell(), (qselectcell{3, 2}));
  EXPECT_FALSE(shown(table)) << "the release closes the palette";
  EXPECT_EQ(palette->shownvalue(), 2) << "the choice leaves the shown value";
  // Out of the cells and released there: the cell current at the press.
  down(20, 15);
  ASSERT_NE(palette->table(), nullptr);
  const qselectcell before = palette->table()->currentcell();
  move(400, 300);
  up(400, 300);
  EXPECT_EQ(palette->table()->currentcell(), before);
  // Hidden, the field keeps its choice.
  const qselectcell kept = palette->chosencell();
  palette->setVisible(0);
  palette->WndProc(tqfSelectArray::kMsgCellChosen, 0, (4 << 16) | 4);
  EXPECT_EQ(palette->chosencell(), kept);
}

// Attributes asked of a field as the notation asks them.
struct notation {
  tqitemref item;
  locptype loc;
  fldval get(tqfld* f, short attribute) {
    fldval result;
    valpasstype vp(&item, loc, nullptr, 0);
    EXPECT_TRUE(f->udAttrib(&item, attribute, tqfld::kOpGet, 0, vp, result)) << attribute;
    return result;
  }
  int32_t assign(tqfld* f, short attribute, fldval value) {
    fldval* parms[1] = {&value};
    valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    EXPECT_TRUE(f->udAttrib(&item, attribute, tqfld::kOpAssign, 0, vp, result)) << attribute;
    return result.getlong();
  }
  // A method call: handled, and its result.
  struct called {
    bool handled;
    fldval value;
  };
  called call(tqfld* f, short attribute, std::vector<fldval> values) {
    std::vector<fldval*> parms;
    for (fldval& v : values) parms.push_back(&v);
    valpasstype vp(&item, loc, parms.empty() ? nullptr : reinterpret_cast<uchar*>(parms.data()),
                   parms.empty() ? 0 : -static_cast<int32_t>(parms.size()));
    called out{false, fldval()};
    out.handled = f->udAttrib(&item, attribute, tqfld::kOpGet, 0, vp, out.value);
    return out;
  }
  static fldval number(int32_t n) {
    fldval v;
    v.setlong(n);
    return v;
  }
  static fldval text(const char* t) {
    fldval v;
    v.setchar(str255(t, kCsetNative), 0);
    return v;
  }
  static fldval constant(short from, short to, int32_t n) {
    fldval v;
    v.setconstant(from, to, n);
    return v;
  }
};

std::string textof(fldval v) {
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

// A window's record store: the object records its fields are saved into,
// made as they are asked for.
struct savedrecords : FLDrecordStore {
  int32_t fieldcount() override { return static_cast<int32_t>(rows.size()); }
  crbtype* record(int32_t number) override {
    while (static_cast<int32_t>(rows.size()) < number) {
      short err = 0;
      rows.push_back(std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err));
    }
    return number >= 1 ? rows[static_cast<size_t>(number - 1)].get() : nullptr;
  }
  void setfieldname(int32_t, const strxxx&) override {}
  void setfieldident(int32_t, int32_t) override {}
  void setuserinfo(int32_t, const fldval&) override {}
  void setmethods(int32_t, tqfld*) override {}
  std::vector<std::unique_ptr<crbtype>> rows;
};

// A field of the window moved at run time to a place, and the field type
// its record holds.
struct movedfield {
  tqfld* field;
  int32_t top, left, width, height, type;
};

// Moves each field to its place through notation, saves the window's
// fields into store as the window's record store saves them, and checks
// that each record holds its field's new place and type.
void moveandsave(tqfld* window, const std::vector<movedfield>& places, savedrecords& store) {
  notation n;
  for (const movedfield& m : places) {
    m.field->state(3) |= tqfld::kState3UserDefined;
    ASSERT_EQ(n.assign(m.field, kAttTop, notation::number(m.top)), 1) << m.type;
    ASSERT_EQ(n.assign(m.field, kAttLeft, notation::number(m.left)), 1) << m.type;
    ASSERT_EQ(n.assign(m.field, kAttWidth, notation::number(m.width)), 1) << m.type;
    ASSERT_EQ(n.assign(m.field, kAttHeight, notation::number(m.height)), 1) << m.type;
  }
  window->udSaveChildren(0, store);
  ASSERT_EQ(store.rows.size(), places.size());
  for (size_t i = 0; i < places.size(); ++i) {
    const movedfield& m = places[i];
    crbtype& row = *store.rows[i];
    EXPECT_EQ(row.getlong(convrec::kObjTop), m.top) << m.type;
    EXPECT_EQ(row.getlong(convrec::kObjLeft), m.left) << m.type;
    EXPECT_EQ(row.getlong(convrec::kObjWidth), m.width) << m.type;
    EXPECT_EQ(row.getlong(convrec::kObjHeight), m.height) << m.type;
    EXPECT_EQ(row.getlong(convrec::kObjType), m.type);
  }
}

// A window's boxes moved at run time and saved into its records (as the
// window's own record store saves them) keep their new places with their
// own columns; a class record's change writes only the box's columns.
TEST_F(StandardFields, BoxesSavedFromAWindowKeepThePlacesTheyWereMovedTo) {
  FLDcreateStruct s = at(1, qrect{10, 10, 59, 109});
  s.style |= 0x200000;
  auto* scroll = styled(new tqfScrollBox(&s), s);
  FLDcreateStruct g = at(2, qrect{70, 10, 149, 189});
  auto* group = styled(new tqfGroupBox(&g), g);
  group->borderStyle(1);
  savedrecords store;
  moveandsave(top, {{scroll, 15, 40, 120, 44, tqfScrollBox::kType}, {group, 95, 30, 160, 70, tqfGroupBox::kType}},
              store);
  ASSERT_EQ(store.rows.size(), 2u);
  EXPECT_NE(static_cast<uint32_t>(store.rows[0]->getlong(tqfScrollBox::kColFlags)) & tqfScrollBox::kFlagVScroll, 0u);
  EXPECT_EQ(store.rows[1]->getlong(tqfGroupBox::kColFrame), tqfGroupBox::kDefaultFrame) << "the class's frame";

  // Saved as a class record's change, the record's place stays.
  crbtype& kept = *store.rows[1];
  kept.setlong(convrec::kObjLeft, 77);
  kept.setlong(tqfGroupBox::kColFrame, 3);
  ASSERT_TRUE(FLDsaveStandardField(group, &kept));
  EXPECT_EQ(kept.getlong(convrec::kObjLeft), 77);
  EXPECT_EQ(kept.getlong(tqfGroupBox::kColFrame), tqfGroupBox::kDefaultFrame);
}

// Each standard field kind moved at run time and saved through the
// window's record store keeps its new place along with its own columns; a
// class record's change through the standard save writes only its own
// columns and leaves the place.
TEST_F(StandardFields, StandardFieldsSavedFromAWindowKeepTheirPlaces) {
  FLDcreateStruct c1 = at(1, qrect{10, 10, 29, 99});
  auto* check = styled(new tqfUcheck(&c1), c1);
  FLDcreateStruct c2 = at(2, qrect{40, 10, 59, 99});
  auto* radio = styled(new tqfUradio(&c2), c2);
  FLDcreateStruct c3 = at(3, qrect{70, 10, 99, 99});
  auto* area = styled(new tqfUbuttonArea(&c3), c3);
  FLDcreateStruct c4 = at(4, qrect{110, 10, 129, 99});
  auto* masked = styled(new tqfEditMask(&c4), c4);
  int32_t number = 4;
  const auto made = [&](auto* (*make)(crbtype*, FLDcreateStruct&, const locptype&)) {
    ++number;
    FLDcreateStruct c = at(number, qrect{10 + 30 * number, 120, 29 + 30 * number, 219});
    return styled(make(nullptr, c, locptype{}), c);
  };
  tqfld* picture = made(&tqfUpicture::makefld);
  tqfld* droplist = made(&tqfUDroplist::makefld);
  tqfld* popmenu = made(&tqfUpopmenu::makefld);
  tqfld* poplist = made(&tqfUpoplist::makefld);
  tqfld* combo = made(&tqfUComboBox::makefld);
  tqfld* strip = made(&tqfUTabStrip::makefld);
  tqfld* design = made(&tqfURepMod::makefld);
  tqfld* screen = made(&tqfUScreenRep::makefld);
  const std::vector<movedfield> places = {{check, 140, 20, 90, 22, checkrec::kTypeCheck},
                                          {radio, 170, 25, 95, 24, checkrec::kTypeRadio},
                                          {area, 200, 30, 60, 40, tqfUbuttonArea::kType},
                                          {masked, 250, 35, 120, 26, tqfEditMask::kType},
                                          {picture, 280, 40, 70, 50, tqfUpicture::kType},
                                          {droplist, 340, 45, 110, 22, tqfUDroplist::kType},
                                          {popmenu, 370, 50, 100, 22, tqfUpopmenu::kType},
                                          {poplist, 400, 55, 105, 60, tqfUpoplist::kType},
                                          {combo, 470, 60, 115, 22, tqfUComboBox::kType},
                                          {strip, 500, 65, 200, 26, tqfUTabStrip::kType},
                                          {design, 530, 70, 210, 90, tqfURepMod::kType},
                                          {screen, 630, 75, 220, 95, tqfUScreenRep::kType}};
  savedrecords store;
  moveandsave(top, places, store);
  ASSERT_EQ(store.rows.size(), places.size());

  // Saved as a class record's change, each record's place stays and its
  // own columns are written again.
  for (size_t i = 0; i < places.size(); ++i) {
    const movedfield& m = places[i];
    crbtype& kept = *store.rows[i];
    kept.setlong(convrec::kObjLeft, 77);
    kept.setlong(convrec::kObjType, 0);
    ASSERT_TRUE(FLDsaveStandardField(m.field, &kept)) << m.type;
    EXPECT_EQ(kept.getlong(convrec::kObjLeft), 77) << m.type;
    EXPECT_EQ(kept.getlong(convrec::kObjType), m.type);
  }
}

TEST_F(StandardFields, TheFieldsAnswerTheirNotation) {
  notation n;
  FLDcreateStruct c1 = at(1, qrect{10, 10, 29, 150});
  tqfUcheck* box = tqfUcheck::makefld(nullptr, c1, locptype{});
  styled(box, c1);
  EXPECT_EQ(n.assign(box, 500, notation::number(1)), 1);
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(n.get(box, 500).getlong(), 1);
  // The border constant for 2 selects icon 200; the stored form of the
  // constant for 1 is icon 200 too.
  EXPECT_EQ(n.assign(box, 494, notation::constant(1401, 1420, 2)), 1);
  EXPECT_EQ(box->iconid(), 200);
  EXPECT_EQ(n.assign(box, 494, notation::text("no constant")), 0);
  fldval stored = notation::constant(1401, 1420, 1);
  ASSERT_TRUE(box->udException(tqfld::kExcToStored, 494, stored));
  EXPECT_EQ(stored.getlong(), 200);

  FLDcreateStruct c2 = at(2, qrect{40, 10, 65, 300});
  auto* strip = styled(new tqfUTabStrip(&c2), c2);
  EXPECT_EQ(n.assign(strip, 831, notation::text("A,B,C")), 1);
  EXPECT_EQ(strip->tabcount(), 3);
  EXPECT_EQ(textof(n.get(strip, 831)), "A,B,C");
  events.log.clear();
  EXPECT_EQ(n.assign(strip, 864, notation::number(3)), 1);
  EXPECT_EQ(n.get(strip, 864).getlong(), 3);
  EXPECT_EQ(events.fieldsof(43), (std::vector<int32_t>{2}));
  EXPECT_EQ(n.assign(strip, 839, notation::number(9)), 1);
  EXPECT_EQ(strip->leftmargin(), 9);

  FLDcreateStruct c3 = at(3, qrect{70, 10, 91, 150});
  tqfUDroplist* list = tqfUDroplist::makefld(nullptr, c3, locptype{});
  list->setDefaultLines("Red\rGreen\rBlue");
  styled(list, c3);
  EXPECT_EQ(n.assign(list, 500, notation::text("green")), 1) << "a line found by its text, case ignored";
  EXPECT_EQ(n.get(list, 622).getlong(), 2);
  EXPECT_EQ(n.get(list, 510).getlong(), 0) << "the list is not open";
  EXPECT_EQ(textof(n.get(list, 500)), "Green");
  EXPECT_EQ(n.assign(list, 500, notation::text("Purple")), 0);
  n.assign(list, 511, notation::number(99));
  EXPECT_EQ(list->droplines(), 5) << "drop lines outside 1 to 50 give 5";

  FLDcreateStruct c4 = at(4, qrect{100, 10, 130, 150});
  auto* area = styled(new tqfUbuttonArea(&c4), c4);
  EXPECT_EQ(n.assign(area, 459, notation::number(1)), 1);
  EXPECT_TRUE(area->noinvert());
  EXPECT_EQ(n.get(area, 459).getlong(), 1);

  FLDcreateStruct c5 = at(5, qrect{140, 10, 190, 150});
  auto* group = styled(new tqfGroupBox(&c5), c5);
  EXPECT_EQ(n.assign(group, 494, notation::constant(1401, 1420, 8)), 1);
  EXPECT_EQ(group->framekind(), 8);
  EXPECT_EQ(n.assign(group, 494, notation::text("no constant")), 0);
  fldval can;
  valpasstype vp(&n.item, n.loc, nullptr, 0);
  ASSERT_TRUE(group->udAttrib(&n.item, 720, tqfld::kOpCanAssign, 0, vp, can));
  EXPECT_EQ(can.getlong(), 1) << "frame kind 8 takes a border colour";

  FLDcreateStruct c6 = at(6, qrect{10, 160, 29, 300});
  auto* masked = styled(new tqfEditMask(&c6), c6);
  EXPECT_EQ(n.assign(masked, 725, notation::text("##-##")), 1);
  EXPECT_TRUE(masked->hasmask());
  EXPECT_EQ(textof(n.get(masked, 725)), "##-##");
  EXPECT_EQ(n.assign(masked, 724, notation::text("#,##0.00")), 1);
  EXPECT_EQ(n.assign(masked, 927, notation::number(1)), 1);
  EXPECT_TRUE(masked->emptyallowed());
}


using fieldtest::pngof;

// A picture value is a stored picture with its header (a PNG, or a colour
// picture over its own table) or the bytes of a PNG as they are: each
// shows at its size and is drawn.
TEST_F(StandardFields, APictureFieldShowsStoredPicturesAndPlainPNGs) {
  const std::string png = pngof(20, 10, 1, 0, 0);
  HPIXMAP pm = GDIpixmapOfPicture(reinterpret_cast<const uint8_t*>(png.data()), static_cast<int32_t>(png.size()), false);
  ASSERT_NE(pm, nullptr);
  const qColorTable table{0, 0, {qColorEntry{0, 0, 0xFF, 0}, qColorEntry{0xFF, 0xFF, 0xFF, 0}}};
  std::vector<uint8_t> kind10, kind5;
  ASSERT_TRUE(GDIpixmapToColorShared(pm, kind10, true, table));
  ASSERT_TRUE(GDIpixmapToColorShared(pm, kind5, false, table));
  GDIdeleteHPIXMAP(pm);
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {{"a plain PNG", png},
               {"a stored PNG", std::string(kind10.begin(), kind10.end())},
               {"a stored colour picture", std::string(kind5.begin(), kind5.end())}};
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 109});
  auto* pic = styled(new tqfPicture(&c), c);
  for (const auto& k : cases) {
    pic->setpicture(std::string());
    ASSERT_NE(pixel(60, 60), 0xFF0000u) << k.what << ": an empty field shows no picture";
    pic->setpicture(k.bytes);
    EXPECT_EQ(sides(pic->getPictureRect()), sides(qrect{0, 0, 9, 19})) << k.what;
    EXPECT_EQ(pixel(60, 60), pixel(20, 20)) << k.what << ": fitted, it fills the field";
    EXPECT_EQ(pixel(60, 60), 0xFF0000u) << k.what;
  }
}

// A PNG as a stored picture (its alpha kept when it has one).
std::string storedof(const std::string& png) {
  HPIXMAP pm = GDIpixmapOfPicture(reinterpret_cast<const uint8_t*>(png.data()), static_cast<int32_t>(png.size()), false);
  std::vector<uint8_t> out;
  const bool made = pm && GDIpixmapToColorShared(pm, out, true, qColorTable{});
  if (pm) GDIdeleteHPIXMAP(pm);
  return made ? std::string(out.begin(), out.end()) : std::string();
}

// The format a picture is stored in says what draws it: none draws the
// data, "*ALL" recognises the format in the data, a PNG's bytes are
// converted before drawing, an old platform picture converts into nothing
// drawable here, and a format nobody knows draws the data as it is.
TEST_F(StandardFields, APictureIsDrawnByWhatItsFormatNames) {
  EXTCompManager* const saved = gEXTCompManager;
  EXTCompManager manager;
  gEXTCompManager = &manager;
  const std::string png = pngof(20, 10, 1, 0, 0), stored = storedof(png);
  ASSERT_FALSE(stored.empty());
  const struct {
    const char* format;
    std::string bytes;
    const char* name;
    int16_t position;
    bool drawn;
  } cases[] = {{"", stored, "", 0, true},
               {"*ALL", png, "PNG", tqfPicture::kPosPNG, true},
               {"*ALL", stored, "SHARED24", 2, true},
               {"png", png, "png", tqfPicture::kPosPNG, true},
               {"PICT", png, "PICT", tqfPicture::kPosPICT, false},
               {"NOSUCH", stored, "NOSUCH", 0, true}};
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 109});
  auto* pic = styled(new tqfPicture(&c), c);
  const uint32_t background = pixel(60, 60);
  for (const auto& k : cases) {
    SCOPED_TRACE(testing::Message() << '"' << k.format << "\" of " << k.name);
    pic->setpictformat(k.format);
    pic->setpicture(k.bytes);
    EXPECT_EQ(pic->formatname(), k.name);
    const tqfPicture::formatlookup found = tqfPicture::lookupformat(pic->formatname());
    EXPECT_EQ(found.position, k.position);
    EXPECT_EQ(found.library, nullptr);
    EXPECT_EQ(pixel(60, 60), k.drawn ? 0xFF0000u : background);
    EXPECT_EQ(sides(pic->getPictureRect()), k.drawn ? sides(qrect{0, 0, 9, 19}) : sides(qrect{0, 0, -1, -1}));
  }
  gEXTCompManager = saved;
}

// With the cache on, the picture is decoded by the first paint and later
// paints draw what it kept, until the picture or the field's size changes;
// without it nothing is kept.
TEST_F(StandardFields, ACachedPictureIsDecodedOnceUntilItChanges) {
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 109});
  auto* pic = styled(new tqfPicture(&c), c);
  pic->setpicture(pngof(20, 10, 1, 0, 0));
  EXPECT_EQ(pixel(60, 60), 0xFF0000u);
  EXPECT_EQ(pic->cachedpixmap(), nullptr) << "no cache unless asked for";
  pic->setcachepixmap(1);
  pic->inval(nullptr);
  EXPECT_EQ(pixel(60, 60), 0xFF0000u);
  HPIXMAP kept = pic->cachedpixmap();
  ASSERT_NE(kept, nullptr);
  // Paint the kept pixmap green: a paint that decoded again would show red.
  for (size_t i = 0; i + 4 <= kept->pixels.size(); i += 4) {
    const uint32_t green = 0xFF00FF00u;
    std::memcpy(&kept->pixels[i], &green, 4);
  }
  pic->inval(nullptr);
  EXPECT_EQ(pixel(60, 60), 0x00FF00u);
  EXPECT_EQ(pic->cachedpixmap(), kept);
  WNDmoveWindow(pic->hwnd(), 10, 10, 80, 80, 1);
  pic->inval(nullptr);
  EXPECT_EQ(pixel(50, 50), 0xFF0000u) << "a new size decodes again";
  EXPECT_NE(pic->cachedpixmap(), nullptr);
  pic->setpicture(pngof(20, 10, 0, 0, 1));
  EXPECT_EQ(pic->cachedpixmap(), nullptr) << "a new picture drops the old one";
  EXPECT_EQ(pixel(50, 50), 0x0000FFu);
  pic->setcachepixmap(0);
  EXPECT_EQ(pic->cachedpixmap(), nullptr);
}

// The background shows through an alpha picture, so every paint erases it
// first (a second paint over the first would darken the picture); a field
// whose picture has no alpha, or none, knows it.
TEST_F(StandardFields, AnAlphaPictureIsDrawnOverAFreshBackground) {
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 109});
  auto* pic = styled(new tqfPicture(&c), c);
  const uint32_t background = pixel(60, 60);
  for (const uchar cache : {uchar(0), uchar(1)}) {
    SCOPED_TRACE(cache ? "cached" : "not cached");
    pic->setcachepixmap(cache);
    pic->setpicture(storedof(pngof(20, 10, 1, 0, 0, 0.5)));
    EXPECT_TRUE(pic->alphaimage());
    const uint32_t first = pixel(60, 60);
    EXPECT_NE(first, background);
    EXPECT_NE(first, 0xFF0000u) << "half transparent";
    pic->inval(nullptr);
    EXPECT_EQ(pixel(60, 60), first);
    pic->setpicture(storedof(pngof(20, 10, 1, 0, 0)));
    EXPECT_FALSE(pic->alphaimage());
    pic->setpicture(std::string());
    EXPECT_FALSE(pic->alphaimage());
    EXPECT_EQ(pixel(60, 60), background);
    // An alpha picture cut short draws nothing: the old picture goes.
    pic->setpicture(storedof(pngof(20, 10, 1, 0, 0)));
    ASSERT_EQ(pixel(60, 60), 0xFF0000u);
    const std::string alpha = storedof(pngof(20, 10, 1, 0, 0, 0.5));
    pic->setpicture(alpha.substr(0, alpha.size() - 20));
    pic->inval(nullptr);
    EXPECT_EQ(pixel(60, 60), background);
    EXPECT_TRUE(pic->alphaimage()) << "the cut picture still says it has alpha";
  }
}

TEST_F(StandardFields, APictureIsPlacedAndEditedWithOneUndo) {
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 109});
  auto* pic = styled(new tqfPicture(&c), c);
  const std::string red = pngof(20, 10, 1, 0, 0);
  pic->setpicture(red);
  EXPECT_EQ(sides(pic->getPictureRect()), sides(qrect{0, 0, 9, 19}));
  const qrect frame{0, 0, 99, 99};
  EXPECT_EQ(sides(pic->placepicture(frame)), sides(frame)) << "fitted";
  pic->setkeepaspect(1);
  EXPECT_EQ(sides(pic->placepicture(frame)), sides(qrect{0, 0, 49, 99})) << "proportions kept";
  pic->setnoscale(1);
  pic->setalignment(0x11);
  EXPECT_EQ(sides(pic->placepicture(frame)), sides(qrect{45, 40, 54, 59})) << "at its size, centred";
  EXPECT_EQ(pixel(60, 60) & 0xFF0000, 0xFF0000u) << "the picture is drawn";
  EXPECT_EQ(pic->picture(), red);
  // Clear, undo, and a second undo that redoes.
  pic->doClipMenuItem(tqfPicture::kCmdClear);
  EXPECT_TRUE(pic->picture().empty());
  pic->undo();
  EXPECT_EQ(pic->picture(), red);
  pic->undo();
  EXPECT_TRUE(pic->picture().empty());
  // Paste from the clipboard; a read-only field refuses all but copy.
  const std::string blue = pngof(4, 4, 0, 0, 1);
  ASSERT_TRUE(clipboardclear() && clipboardput(kClipPicture, blue) && clipboardfinish());
  EXPECT_EQ(pic->WndProc(tqfld::kMsgEditCommand, 2, 3), 1);
  EXPECT_EQ(pic->picture(), blue);
  pic->setReadOnly(true);
  EXPECT_EQ(pic->doClipMenuItem(tqfPicture::kCmdClear), tqfPicture::kErrReadOnly);
  EXPECT_EQ(pic->picture(), blue);
  EXPECT_EQ(pic->doClipMenuItem(tqfPicture::kCmdCopy), 0);
  // Data that is no picture shows nothing and has no size.
  pic->setpicture("not a picture");
  EXPECT_EQ(sides(pic->getPictureRect()), sides(qrect{0, 0, -1, -1}));
}

// A field of a format of its own copies its picture in the first built-in
// format and stores a pasted one in its own; a paste that does not convert
// changes nothing and says so.
TEST_F(StandardFields, APictureFieldCopiesAndPastesThroughItsFormat) {
  EXTCompManager* const saved = gEXTCompManager;
  EXTCompManager manager;
  gEXTCompManager = &manager;
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 109});
  auto* pic = styled(new tqfPicture(&c), c);
  pic->setpictformat("png");
  const std::string png = pngof(20, 10, 1, 0, 0);
  pic->setpicture(png);
  // Each cursor change is asked for with the cursor before it.
  static std::vector<intptr_t> changes;
  changes.clear();
  const cursorhook hook = WNDcanSetCursor;
  WNDcanSetCursor = [] {
    changes.push_back(doGetCursor());
    return uchar{1};
  };
  doSetCursor(kCursorArrow);
  changes.clear();
  const auto upper = [](std::string name) {
    for (char& ch : name) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return name;
  };
  const auto formatof = [&](const std::string& bytes) {
    fldval v;
    v.setbinary(kPicture, reinterpret_cast<const uchar*>(bytes.data()), static_cast<int32_t>(bytes.size()), 0);
    std::string name;
    manager.getPictType(v, name);
    return upper(name);
  };
  const auto isplainpng = [](const std::string& bytes) { return bytes.compare(0, 4, "\x89PNG") == 0; };
  ASSERT_EQ(pic->doClipMenuItem(tqfPicture::kCmdCopy), 0);
  // The watch shows while the picture is converted, then the arrow again.
  EXPECT_EQ(changes, std::vector<intptr_t>({kCursorArrow, stdcursor::kWatch}));
  EXPECT_EQ(doGetCursor(), kCursorArrow);
  std::string copied;
  ASSERT_TRUE(clipboardget(kClipPicture, copied));
  EXPECT_FALSE(isplainpng(copied));
  EXPECT_EQ(formatof(copied), upper(builtinPictName(kPictShared)));
  HPIXMAP pm =
      GDIpixmapOfPicture(reinterpret_cast<const uint8_t*>(copied.data()), static_cast<int32_t>(copied.size()), false);
  ASSERT_NE(pm, nullptr);
  EXPECT_EQ(std::vector<int32_t>({pm->width, pm->height}), std::vector<int32_t>({20, 10}));
  GDIdeleteHPIXMAP(pm);

  // A stored picture pasted becomes the field's PNG bytes.
  pic->doClipMenuItem(tqfPicture::kCmdClear);
  ASSERT_TRUE(clipboardclear() && clipboardput(kClipPicture, storedof(pngof(4, 4, 0, 0, 1))) && clipboardfinish());
  EXPECT_EQ(pic->doClipMenuItem(tqfPicture::kCmdPaste), 0);
  EXPECT_TRUE(isplainpng(pic->picture()));
  EXPECT_EQ(sides(pic->getPictureRect()), sides(qrect{0, 0, 3, 3}));
  const std::string kept = pic->picture();
  ASSERT_TRUE(clipboardclear() && clipboardput(kClipPicture, "not a picture") && clipboardfinish());
  changes.clear();
  EXPECT_EQ(pic->doClipMenuItem(tqfPicture::kCmdPaste), tqfPicture::kErrClipboard);
  EXPECT_EQ(pic->picture(), kept);
  EXPECT_EQ(changes, std::vector<intptr_t>({kCursorArrow, stdcursor::kWatch})) << "a refused paste shows it too";
  EXPECT_EQ(doGetCursor(), kCursorArrow);
  WNDcanSetCursor = hook;

  // Recognised from the data, the picture goes and comes as it is.
  pic->setpictformat(tqfPicture::kAnyFormat);
  ASSERT_EQ(pic->doClipMenuItem(tqfPicture::kCmdCopy), 0);
  ASSERT_TRUE(clipboardget(kClipPicture, copied));
  EXPECT_EQ(copied, kept);
  gEXTCompManager = saved;
}

// A designed picture field selected with knobs of its own shows them at
// its corners; unselected it shows none.
TEST_F(StandardFields, ASelectedDesignedPictureShowsItsKnobs) {
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 109});
  auto* pic = styled(new tqfPicture(&c), c);
  pic->setBackgroundFill(0, 0, 0xFFFFFF);
  pic->state(2) |= tqfld::kState2Design;
  const auto corner = [&] {
    pic->inval(nullptr);
    return pixel(11, 11);
  };
  const uint32_t plain = corner();
  pic->setdesignlook(tqfld::kLookSelected, true);
  EXPECT_EQ(corner(), plain) << "without knobs of its own it draws none";
  pic->setdesignlook(tqfld::kLookOwnKnobs, true);
  EXPECT_NE(corner(), plain);
  pic->setdesignlook(tqfld::kLookSelected, false);
  EXPECT_EQ(corner(), plain);
}

// A picture field knows the focus state it was last drawn with: focus
// given or taken, a picture taken back by undo and a check against the
// focus all bring it into line.
TEST_F(StandardFields, APictureFieldKeepsTheFocusItWasDrawnWith) {
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 109});
  auto* pic = styled(new tqfPicture(&c), c);
  auto* other = entry(2, qrect{120, 10, 139, 109});
  EXPECT_FALSE(pic->focusshown());
  focus(pic);
  EXPECT_TRUE(pic->focusshown());
  pic->doSelect(0);
  EXPECT_FALSE(pic->focusshown());
  pic->checkSel();
  EXPECT_TRUE(pic->focusshown());
  // Undo draws the focus again over the picture it takes back.
  pic->setpicture(pngof(4, 4, 1, 0, 0));
  pic->doClipMenuItem(tqfPicture::kCmdClear);
  pic->doSelect(0);
  pic->undo();
  EXPECT_FALSE(pic->picture().empty());
  EXPECT_TRUE(pic->focusshown());
  focus(other);
  EXPECT_FALSE(pic->focusshown());
  pic->doSelect(1);
  pic->checkSel();
  EXPECT_FALSE(pic->focusshown());
}

// While the bar of a focused picture field is dragged or held its focus
// frame is gone, so that it does not move with the picture; the gesture's
// end brings it back, and so does a focus lost in the middle of it.
TEST_F(StandardFields, AFocusedPictureHidesItsFocusFrameWhileItScrolls) {
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 109});
  c.style |= 0x200000;
  auto* pic = styled(new tqfPicture(&c), c);
  auto* other = entry(2, qrect{120, 10, 139, 109});
  pic->setpicture(pngof(40, 40, 1, 0, 0));
  const std::vector<uint32_t> unfocused = drawn(pic);
  focus(pic);
  const std::vector<uint32_t> focused = drawn(pic);
  ASSERT_NE(focused, unfocused);
  // The bar held: what the scroll bar's tracking marks on the window.
  HWNDstruct* const w = pic->hwnd();
  w->state |= kWSTvTracked;
  EXPECT_TRUE(pic->scroll(w, kWMvScroll, kSBlineDown, 0, 1));
  EXPECT_TRUE(tqfPicture::gPICstartScroll());
  EXPECT_EQ(drawn(pic), unfocused);
  w->state &= ~kWSTvTracked;
  pic->scroll(w, kWMvScroll, kSBendScroll, 0, 1);
  EXPECT_FALSE(tqfPicture::gPICstartScroll());
  EXPECT_EQ(drawn(pic), focused);
  // A drag whose field loses the focus before its end.
  w->state |= kWSTvTracked;
  pic->scroll(w, kWMvScroll, kSBthumbTrack, 0, 1);
  ASSERT_TRUE(tqfPicture::gPICstartScroll());
  focus(other);
  EXPECT_FALSE(tqfPicture::gPICstartScroll());
  w->state &= ~kWSTvTracked;
  focus(pic);
  EXPECT_EQ(drawn(pic), focused);
}

// A scroll by key (a method's queued scroll) or an assigned position has
// no gesture and no end: the focus frame stays.
TEST_F(StandardFields, AFocusedPictureKeepsItsFocusFrameThroughAKeyScroll) {
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 109});
  c.style |= 0x200000;
  auto* pic = styled(new tqfPicture(&c), c);
  // One colour all the way down: a scrolled picture without its frame
  // looks as it did.
  pic->setpicture(pngof(40, 400, 1, 0, 0));
  const std::vector<uint32_t> unfocused = drawn(pic);
  focus(pic);
  const std::vector<uint32_t> focused = drawn(pic);
  ASSERT_NE(focused, unfocused);
  long before = 0, after = 0;
  WNDgetScrollPos(pic->hwnd(), 1, &before);
  ASSERT_TRUE(pic->scrollByKey(vkDown, 1));
  WNDgetScrollPos(pic->hwnd(), 1, &after);
  ASSERT_GT(after, before) << "the key scrolls the picture";
  EXPECT_FALSE(tqfPicture::gPICstartScroll());
  EXPECT_NE(drawn(pic), unfocused) << "the frame is drawn";
  pic->scroll(pic->hwnd(), kWMvScroll, kSBthumbPosition, 0, 0);
  EXPECT_FALSE(tqfPicture::gPICstartScroll());
  EXPECT_NE(drawn(pic), unfocused) << "the frame is drawn";
}

// A clipboard that takes nothing.
class refusingclipboard : public clipsystem {
 public:
  bool clear() override { return false; }
  bool put(clipflavour, const std::string&) override { return false; }
  bool finish() override { return false; }
  void abandon() override {}
  bool get(clipflavour, std::string&) override { return false; }
  bool has(clipflavour) override { return false; }
};

// The standard messages shown, by number.
struct shownmessages : appservice {
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  std::vector<int32_t> shown;
};

TEST_F(StandardFields, ACopyTheClipboardRefusesShowsItsMessageAndCutsNothing) {
  shownmessages messages;
  appservice* const app = setappservice(&messages);
  refusingclipboard refusing;
  clipsystem* const system = setclipboardsystem(&refusing);
  tqfEdit* e = entry(1, qrect{10, 10, 29, 150});
  e->settext("abcdef");
  focus(e);
  FLDcreateStruct c = at(2, qrect{40, 10, 139, 109});
  auto* pic = styled(new tqfPicture(&c), c);
  const std::string red = pngof(20, 10, 1, 0, 0);
  pic->setpicture(red);
  // Copy and cut by the Edit menu's commands (2 cut, 4 copy).
  struct command {
    tqfld* field;
    intptr_t edit;
  };
  for (const command& k : {command{e, 4}, command{e, 2}, command{pic, 4}, command{pic, 2}}) {
    e->setSelection(1, 4);
    messages.shown.clear();
    k.field->WndProc(tqfld::kMsgEditCommand, 2, k.edit);
    EXPECT_EQ(messages.shown, (std::vector<int32_t>{4065})) << k.field->fieldnumber() << " " << k.edit;
  }
  EXPECT_EQ(e->gettext(), "abcdef") << "the cut text stays";
  EXPECT_EQ(pic->picture(), red) << "and the cut picture";
  // A read-only picture refuses to be cleared with message 1260.
  messages.shown.clear();
  pic->setReadOnly(true);
  EXPECT_EQ(pic->doClipMenuItem(tqfPicture::kCmdClear), tqfPicture::kErrReadOnly);
  EXPECT_EQ(messages.shown, (std::vector<int32_t>{1260}));
  setclipboardsystem(system);
  setappservice(app);
}

// What a picture field offers the Edit menu, by its state: cut and clear
// need a picture and an editable field, paste a picture on the clipboard,
// copy only a picture; select all is left as it was.
TEST_F(StandardFields, APictureFieldTellsTheEditMenuWhatItCanDo) {
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 109});
  auto* pic = styled(new tqfPicture(&c), c);
  const std::string red = pngof(4, 4, 1, 0, 0);
  const struct {
    bool picture, readonly, clipboardpicture;
    uchar undo, cut, paste, copy, editable;
  } rows[] = {
      {true, false, true, 0, 1, 1, 1, 1},
      {false, false, true, 0, 0, 1, 0, 1},
      {true, true, true, 0, 0, 0, 1, 0},
      {true, false, false, 0, 1, 0, 1, 1},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(testing::Message() << r.picture << r.readonly << r.clipboardpicture);
    pic->setpicture(r.picture ? red : std::string());
    pic->setReadOnly(r.readonly);
    clipboardclear();
    if (r.clipboardpicture) clipboardput(kClipPicture, red);
    else clipboardput(kClipText, "text");
    clipboardfinish();
    FLDeditFlags flags;
    flags.on[FLDeditFlags::kSelectAll] = 1;
    EXPECT_EQ(pic->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&flags)), 1);
    EXPECT_EQ(flags.on[FLDeditFlags::kUndo], r.undo);
    EXPECT_EQ(flags.on[FLDeditFlags::kCut], r.cut);
    EXPECT_EQ(flags.on[FLDeditFlags::kClear], r.cut);
    EXPECT_EQ(flags.on[FLDeditFlags::kPaste], r.paste);
    EXPECT_EQ(flags.on[FLDeditFlags::kCopy], r.copy);
    EXPECT_EQ(flags.on[FLDeditFlags::kEditable], r.editable);
    EXPECT_EQ(flags.on[FLDeditFlags::kSelectAll], 1) << "left as it was";
  }
  // A change gives something to undo.
  pic->setReadOnly(false);
  pic->doClipMenuItem(tqfPicture::kCmdClear);
  FLDeditFlags flags;
  pic->WndProc(kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<intptr_t>(&flags));
  EXPECT_EQ(flags.on[FLDeditFlags::kUndo], 1);
}

// Designed, a picture field, a screen report field and a scroll box show
// in their standard fonts whatever their records hold, a group box in its
// record's; at run time all take the record's font. With no library the
// record's word names no table entry: its font is the general standard
// font (slot 2) at the record's size.
TEST_F(StandardFields, DesignedFieldsShowInTheirStandardFonts) {
  const qfnt own{24, sans(11).font};
  qfnt recordfont = xFONTstandardFont(2);
  recordfont.size = own.size;
  struct Case {
    int16_t type;
    int designSlot;  // 0: the record's font also in design mode
  };
  for (const Case& k : {Case{tqfUpicture::kType, tqfld::kStandardFieldFont},
                        Case{tqfUScreenRep::kType, tqfld::kStandardFieldFont},
                        Case{tqfScrollBox::kType, tqfScrollBox::kDesignFont}, Case{tqfGroupBox::kType, 0}}) {
    for (const bool designed : {false, true}) {
      short err = 0;
      crbtype row(convrec::objectdef(), 0, 1, err);
      ASSERT_EQ(err, 0);
      row.setlong(convrec::kObjType, k.type);
      row.setlong(convrec::kObjFont, tqfld::fontword(nullptr, own, 0));
      fldval none;
      none.setbinary(fftCalculation, nullptr, 0, 0);
      row.putfval(11, none);
      FLDcreateStruct c = at(1, qrect{10, 10, 30, 100});
      if (designed) c.flags |= 0x01;
      std::unique_ptr<tqfld> f(FLDmakeStandardField(k.type, &row, c, locptype{}));
      ASSERT_NE(f, nullptr) << k.type;
      f->applyrecord(&row, nullptr, locptype{}, nullptr);
      const qfnt wanted = designed && k.designSlot != 0 ? xFONTstandardFont(k.designSlot) : recordfont;
      EXPECT_EQ(f->textspec().font, wanted) << "type " << k.type << (designed ? " designed" : "");
    }
  }
}

// Each class's own look comes first when a field takes its record: a
// record that keeps every default (colours 0x80000031, text style 255, no
// font) leaves the field in its class's standard font, style and colours,
// whatever the field showed before.
TEST_F(StandardFields, ARecordThatKeepsTheDefaultsLeavesEachClasssOwnLook) {
  constexpr short kColTextStyle = 17, kColTextColour = 32;
  constexpr int32_t kKeepStyle = 255;
  constexpr uint32_t kText = 0x80000008, kWindow = 0x80000005, kGroup = 0x80000033;
  constexpr uint32_t kButton = kBtnSystemColour;
  struct Case {
    const char* name;
    std::function<tqfld*(crbtype&, FLDcreateStruct&)> make;
    int slot;
    uint8_t style;
    uint32_t text, fore, back;
    bool ownfill;  // false: the class leaves the fill colours as they are
  };
  auto standard = [](int32_t type) {
    return [type](crbtype& row, FLDcreateStruct& c) { return FLDmakeStandardField(type, &row, c, locptype{}); };
  };
  const Case cases[] = {
      {"entry", [](crbtype&, FLDcreateStruct& c) -> tqfld* { return new tqfEdit(&c); }, tqfld::kStandardFieldFont, 0,
       kText, kText, kWindow, true},
      {"push", [](crbtype&, FLDcreateStruct& c) -> tqfld* { return new tqfPush(&c); }, 7, kStyleBold, kButton,
       kButton, kButton, true},
      {"check", standard(1), 8, 0, kButton, kButton, kButton, true},
      {"radio", standard(2), 8, 0, kButton, kButton, kButton, true},
      {"button area", standard(tqfUbuttonArea::kType), tqfld::kStandardFieldFont, 0, kText,
       kWindow, kText, true},
      {"pop-up menu", standard(tqfUpopmenu::kType), 7, 0, kText, kText, kWindow, true},
      {"drop list", standard(tqfUDroplist::kType), 3, 0, kText, kText, kWindow, true},
      {"pop-up list", standard(tqfUpoplist::kType), 7, kStyleBold, kText, kText, kWindow, true},
      {"combo", standard(tqfUComboBox::kType), 3, 0, kText, kText, kWindow, true},
      // A scroll box erases in the window background, as an entry field.
      {"scroll box", standard(tqfScrollBox::kType), tqfld::kStandardFieldFont, 0, kText, kText,
       kWindow, true},
      {"tab strip", standard(tqfUTabStrip::kType), 2, 0, tqfld::kColourDefault, 0, 0, false},
      {"group box", standard(tqfGroupBox::kType), 3, 0, kText, kGroup, kGroup, true},
  };
  for (const Case& k : cases) {
    short err = 0;
    crbtype row(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    row.setlong(convrec::kObjForeground, static_cast<int32_t>(tqfld::kColourDefault));
    row.setlong(convrec::kObjBackground, static_cast<int32_t>(tqfld::kColourDefault));
    row.setlong(kColTextColour, static_cast<int32_t>(tqfld::kColourDefault));
    row.setlong(kColTextStyle, kKeepStyle);
    FLDcreateStruct c = at(1, qrect{10, 10, 30, 100});
    std::unique_ptr<tqfld> f(k.make(row, c));
    ASSERT_NE(f, nullptr) << k.name;
    // A look of its own before the record comes.
    f->setTextSpec(GDItextSpecStruct{sans(24), kStyleItalic, 0, 0x123456});
    f->setBackgroundFill(0, 0x111111, 0x222222);
    f->applyrecord(&row, nullptr, locptype{}, nullptr);
    EXPECT_EQ(f->textspec().font, xFONTstandardFont(k.slot)) << k.name;
    EXPECT_EQ(f->textspec().style, k.style) << k.name;
    EXPECT_EQ(f->textspec().colour, k.text) << k.name;
    if (!k.ownfill) continue;
    EXPECT_EQ(f->forecolour(), k.fore) << k.name;
    EXPECT_EQ(f->backcolour(), k.back) << k.name;
  }
}

// A tab strip's four tab colours come from its record and stay when the
// record's look is applied after the strip is made.
TEST_F(StandardFields, ATabStripKeepsItsRecordsTabColours) {
  notation n;
  FLDcreateStruct c1 = at(1, qrect{10, 10, 35, 300});
  auto* stored = styled(new tqfUTabStrip(&c1), c1);
  const uint32_t colours[] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
  for (short i = 0; i < 4; i++)
    ASSERT_EQ(n.assign(stored, static_cast<short>(832 + i), notation::number(static_cast<int32_t>(colours[i]))), 1);
  short err = 0;
  crbtype row(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  ASSERT_TRUE(FLDsaveStandardField(stored, &row));
  FLDcreateStruct c2 = at(2, qrect{40, 10, 65, 300});
  std::unique_ptr<tqfld> opened(FLDmakeStandardField(tqfUTabStrip::kType, &row, c2, locptype{}));
  ASSERT_NE(opened, nullptr);
  opened->applyrecord(&row, nullptr, locptype{}, nullptr);
  for (short i = 0; i < 4; i++)
    EXPECT_EQ(static_cast<uint32_t>(n.get(opened.get(), static_cast<short>(832 + i)).getlong()), colours[i])
        << "attribute " << 832 + i;
}

TEST_F(StandardFields, AUserPictureStoresItsEditsAndFlagsAChange) {
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 109});
  tqfUpicture* pic = tqfUpicture::makefld(nullptr, c, locptype{});
  styled(pic, c);
  pic->setdataname(store::var(7));
  const std::string red = pngof(4, 4, 1, 0, 0);
  data.pictures[7] = red;
  // Only entering data makes the picture editable: no edit mode and a
  // prompted find show it read-only.
  for (const int32_t mode : {0, 1, 2}) {
    top->mode = mode;
    pic->udVisChanged();
    EXPECT_EQ(pic->isReadOnly(), mode != 1) << "mode " << mode;
  }
  top->mode = 1;
  pic->udVisChanged();
  threadGMvars& gm = threadGMvars::current();
  clipboardclear();
  clipboardput(kClipPicture, red);
  clipboardfinish();
  // The same picture pasted again is no change; a picture cleared is one;
  // clearing what is empty is none.
  const struct {
    int32_t command;
    uchar flag;
  } steps[] = {{tqfPicture::kCmdPaste, 0}, {tqfPicture::kCmdClear, 1}, {tqfPicture::kCmdClear, 0},
               {tqfPicture::kCmdPaste, 1}};
  for (const auto& step : steps) {
    gm.flag = 9;
    EXPECT_EQ(pic->doClipMenuItem(step.command), 0);
    EXPECT_EQ(gm.flag, step.flag) << "command " << step.command;
    EXPECT_EQ(data.pictures[7], pic->picture());
  }
  // A read-only field stores nothing.
  top->mode = 0;
  pic->udVisChanged();
  data.pictures[7] = "";
  EXPECT_EQ(pic->doClipMenuItem(tqfPicture::kCmdClear), tqfPicture::kErrReadOnly);
  EXPECT_EQ(data.pictures[7], "");
  top->mode = 1;
}

// A class record row read into a field and written back from it holds the
// same bytes.
std::string rowbytes(crbtype& row) {
  row.recunset(0, 0);
  hptr at;
  int32_t length = 0;
  row.getrec(at, length);
  const uchar* bytes = at.address();
  return bytes && length > 0 ? std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length))
                             : std::string();
}

TEST_F(StandardFields, ClassRecordsAreWrittenBackAsTheyWereRead) {
  short err = 0;
  struct kind {
    int32_t type;
    std::function<void(crbtype&)> fill;
  };
  // The field kind each type's class carries.
  const std::map<int32_t, int32_t> kinds_of{{1, 1033}, {2, 1034}, {4, 1035},  {6, 1040},  {7, 1044}, {8, 1041},
                                            {9, 1043}, {15, 1029}, {24, 1037}, {28, 1079}, {29, 1080}};
  const std::vector<kind> kinds{
      {1,
       [](crbtype& r) {
         r.setlong(checkrec::kColFlags, 0);
         r.setlong(checkrec::kColStyle, 0);
         r.setlong(checkrec::kColIcon, 200);
       }},
      {2,
       [](crbtype& r) {
         r.setlong(checkrec::kColFlags, static_cast<int32_t>(checkrec::kNoInactiveLook));
         r.setlong(checkrec::kColStyle, 4);
         r.setlong(checkrec::kColIcon, 0);
       }},
      {4, [](crbtype& r) { r.setlong(10, 7); r.setlong(12, 0x20600); }},
      {8, [](crbtype& r) {
         fldval lines;
         lines.setchar(str255("Red\rGreen", kCsetNative), 0);
         r.putfval(3, lines);
         r.setlong(35, 9);
       }},
      {15,
       [](crbtype& r) {
         r.setlong(38, 0);
         fldval none;
         none.setbinary(fftCalculation, nullptr, 0, 0);
         r.putfval(36, none);
         r.putfval(37, none);
         std::vector<fldval> extra(2);
         extra[0].setempty(kCharacter, 0);
         extra[1].setlong(1);
         FLDputrow(&r, 3, extra);
       }},
      {6,
       [](crbtype& r) {
         r.setlong(3, 0x11);
         r.setlong(12, 0x1000);
         r.setlong(13, 0x200000);
       }},
      {9, [](crbtype& r) { r.setlong(12, 0x40000); }},
      {7,
       [](crbtype& r) {
         fldval none;
         none.setbinary(fftCalculation, nullptr, 0, 0);
         r.putfval(11, none);
       }},
      {28,
       [](crbtype& r) {
         std::vector<fldval> info(3);
         info[0].setbinary(fftCalculation, nullptr, 0, 0);
         info[1].setlong(150);
         info[2].setlong(0x1 | 0x8 | 0x40 | 0x100);
         FLDputrow(&r, 3, info);
       }},
      {29, [](crbtype& r) { r.setlong(3, 0x1 | 0x2 | 0x10); }},
      {24,
       [](crbtype& r) {
         r.setlong(12, 0);
         r.setlong(42, 8);
         fldval none;
         none.setbinary(fftCalculation, nullptr, 0, 0);
         r.putfval(11, none);
       }},
  };
  for (const kind& k : kinds) {
    crbtype row(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    row.setlong(convrec::kObjType, k.type);
    k.fill(row);
    const std::string before = rowbytes(row);
    FLDcreateStruct c = at(1, qrect{10, 10, 30, 100});
    std::unique_ptr<tqfld> f(FLDmakeStandardField(k.type, &row, c, locptype{}));
    ASSERT_NE(f, nullptr) << k.type;
    EXPECT_EQ(f->kind(), kinds_of.at(k.type)) << "type " << k.type;
    crbtype again(convrec::objectdef(), 0, 1, err);
    ASSERT_TRUE(FLDsaveStandardField(f.get(), &again));
    EXPECT_EQ(rowbytes(again), before) << "type " << k.type;
  }
}

// ---------------------------------------------------------------- entry fields

// The edit context menu as the menus layer would show it: it records what
// it was offered and picks a line.
class pickingmenu : public fldeditmenuview {
 public:
  int32_t popup(tqfld*, const qpoint&, const FLDeditFlags& f, uchar extra, bool& shown) override {
    offered = f;
    withextra = extra;
    shown = true;
    return pick;
  }
  FLDeditFlags offered;
  uchar withextra = 9;
  int32_t pick = 0;
};

void puttext(const std::string& text) {
  ASSERT_TRUE(clipboardclear() && clipboardput(kClipText, text) && clipboardfinish());
}

// A change the mask refuses in any part (data loaded or assigned, a
// paste, several characters at once) beeps and leaves the field's old value
// whole, with or without the focus; what the mask takes goes in whole.
TEST_F(StandardFields, AMaskRefusesAChangeWholeAndKeepsTheOldValue) {
  const auto maskfield = [this](int32_t number, int32_t top, const char* mask, bool numbers) {
    FLDcreateStruct c = at(number, qrect{top, 10, top + 19, 150});
    auto* f = new tqfEditMask(&c);
    f->setdataname(store::var(static_cast<int16_t>(number + 4)));
    if (numbers) f->setnumericfilter(tqfEdit::numbersOnly);
    EXPECT_TRUE(f->setEditMask(mask, 0));
    return styled(f, c);
  };
  auto* masked = maskfield(1, 10, "###-AA", false);
  auto* number = maskfield(2, 40, "###*##", true);
  // Right-justified, short decimals stay decimals.
  auto* right = maskfield(4, 100, "###*##", true);
  GDItextSpecStruct spec = right->textspec();
  spec.justification = kJstRight;
  right->setTextSpec(spec);
  FLDcreateStruct p = at(3, qrect{70, 10, 89, 150});
  auto* plain = styled(new tqfEdit(&p), p);
  str255 message;
  ASSERT_TRUE(plain->setInputMask(str255("##-a", kCsetNative), 0, message));
  const std::string point(1, static_cast<char>(dpch));
  notation n;
  const std::string zero(1, '\0');
  struct loaded {
    tqfEdit* field;
    tqfld* focused;
    std::string old, given;
    bool taken;
    std::string after;
  };
  const loaded cases[] = {
      {masked, masked, "123XY", "12a", false, "123XY"},      // a letter at a digit
      {masked, masked, "123XY", "1234567", false, "123XY"},  // more than its positions
      {masked, plain, "123XY", "ab", false, "123XY"},        // without the focus too
      {masked, masked, "123XY", "45", true, "45" + zero + zero + zero},
      {masked, masked, "123XY", "987zz", true, "987ZZ"},     // made upper case
      {number, number, "12" + point + "50", "12345" + point + "5", false, zero + "1250"},  // digits lost
      {number, number, "12" + point + "50", "7" + point + "25", true, zero + zero + "725"},
      {right, right, "12" + point + "50", "12", true, zero + "12" + zero + zero},
      {right, right, "12" + point + "50", "12" + point + "5", true, zero + "125" + zero},
      {right, right, "12" + point + "50", "1" + point + "234", false, zero + "1250"},  // a decimal lost
      {number, number, "12" + point + "50", "1" + point + "230", true, zero + zero + "123"},
      {plain, plain, "12x", "1b", false, "12x"},
      {plain, plain, "12x", "34y9", false, "12x"},
      {plain, plain, "12x", "56", true, "56"},
  };
  for (const loaded& k : cases) {
    SCOPED_TRACE(k.given);
    focus(k.focused);
    k.field->setdatatext(k.old, 0);
    const int32_t refused = k.field->refused();
    EXPECT_EQ(n.assign(k.field, kAttContents, notation::text(k.given.c_str())), k.taken ? 1 : 0);
    EXPECT_EQ(k.field->refused(), refused + (k.taken ? 0 : 1)) << "a refusal beeps";
    EXPECT_EQ(k.field->gettext(), k.after);
  }
  // Pasted or typed in one step: the old value whole, or the text whole.
  focus(masked);
  masked->setdatatext("123XY", 0);
  masked->setSelection(1, 3);
  puttext("4z");
  masked->WndProc(tqfld::kMsgEditCommand, 2, 3);
  EXPECT_EQ(masked->gettext(), "123XY") << "no digit of a refused paste goes in";
  puttext("45");
  masked->WndProc(tqfld::kMsgEditCommand, 2, 3);
  EXPECT_EQ(masked->gettext(), "145XY");
  focus(plain);
  plain->settext("12x");
  plain->setSelection(0, 3);
  puttext("9q");
  plain->WndProc(tqfld::kMsgEditCommand, 2, 3);
  EXPECT_EQ(plain->gettext(), "12x");
}

TEST_F(StandardFields, AnEntryFieldKeepsItsLimitsAndFilter) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* edit = styled(new tqfEdit(&c), c);
  FLDcreateStruct n = at(2, qrect{40, 10, 59, 150});
  auto* next = styled(new tqfEdit(&n), n);
  edit->setMaxChars(0);
  EXPECT_EQ(edit->maxchars(), 1);
  edit->setMaxChars(200000000);
  EXPECT_EQ(edit->maxchars(), tqfEdit::kMostChars);
  // Pasting ten characters after five with room for eight takes three.
  edit->setMaxChars(8);
  focus(edit);
  type("abcde");
  puttext("0123456789");
  EXPECT_EQ(edit->WndProc(tqfld::kMsgEditCommand, 2, 3), 1);
  EXPECT_EQ(edit->gettext(), "abcde012");
  EXPECT_EQ(edit->refused(), 1) << "one beep for the cut paste";
  type("x");
  EXPECT_EQ(edit->gettext(), "abcde012") << "a full field takes nothing";
  EXPECT_EQ(edit->selfirst(), 8);
  // The numeric filter: digits, and only the signs it allows.
  edit->settext("");
  edit->setMaxChars(100);
  edit->setnumericfilter(tqfEdit::numbersOnly | tqfEdit::allowMinus);
  type("12a-3.4e5 ");
  EXPECT_EQ(edit->gettext(), "12-345 ");
  puttext("77x");
  edit->WndProc(tqfld::kMsgEditCommand, 2, 3);
  EXPECT_EQ(edit->gettext(), "12-345 ") << "a paste the filter refuses changes nothing";
  // Auto-tab: the sixth character goes in and the focus moves on; a
  // longer paste goes in up to six.
  edit->setnumericfilter(0);
  edit->settext("");
  edit->setautotablength(6);
  type("abcde");
  EXPECT_EQ(tqfld::smCurField, edit);
  type("f");
  EXPECT_EQ(edit->gettext(), "abcdef");
  EXPECT_EQ(tqfld::smCurField, next);
  focus(edit);
  edit->settext("ab");
  edit->setSelection(2, 2);
  puttext("123456");
  edit->WndProc(tqfld::kMsgEditCommand, 2, 3);
  EXPECT_EQ(edit->gettext(), "ab1234");
  EXPECT_EQ(tqfld::smCurField, next);
}

TEST_F(StandardFields, APasswordFieldShowsItsCharacterAndNeverCopies) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* edit = styled(new tqfEdit(&c), c);
  edit->setpasswordchar('*');
  focus(edit);
  type("secret");
  EXPECT_EQ(edit->displaytext(), "******");
  EXPECT_EQ(edit->gettext(), "secret");
  edit->setSelection(0, 6);
  puttext("kept");
  FLDeditFlags flags;
  ASSERT_EQ(edit->WndProc(kMsgEditState, 2, reinterpret_cast<intptr_t>(&flags)), 1);
  EXPECT_FALSE(flags.on[FLDeditFlags::kCut]);
  EXPECT_FALSE(flags.on[FLDeditFlags::kCopy]);
  EXPECT_FALSE(flags.on[FLDeditFlags::kClear]);
  EXPECT_TRUE(flags.on[FLDeditFlags::kPaste]);
  EXPECT_TRUE(flags.on[FLDeditFlags::kSelectAll]);
  edit->WndProc(tqfld::kMsgEditCommand, 2, 4);
  edit->WndProc(tqfld::kMsgEditCommand, 2, 2);
  EXPECT_EQ(edit->gettext(), "secret") << "cut does nothing";
  std::string held;
  EXPECT_TRUE(clipboardget(kClipText, held));
  EXPECT_EQ(held, "kept") << "nor does copy";
  // A long text shows at most 255 characters and is kept whole.
  edit->settext(std::string(300, 'p'));
  EXPECT_EQ(edit->displaytext().size(), 255u);
  EXPECT_EQ(edit->gettext().size(), 300u);
}

TEST_F(StandardFields, UndoTakesBackATypingBurstAndASecondRedoes) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* edit = styled(new tqfEdit(&c), c);
  focus(edit);
  // Three characters without a pause, then a pause before the fourth.
  tqfEdit::smCanSaveUndo = false;
  type("abc");
  tqfEdit::smCanSaveUndo = true;
  tqfEdit::sUndoTime = TickCount() - tqfEdit::kUndoPause - 1;
  type("d");
  edit->WndProc(tqfld::kMsgEditCommand, 2, 1);
  EXPECT_EQ(edit->gettext(), "abc");
  edit->WndProc(tqfld::kMsgEditCommand, 2, 1);
  EXPECT_EQ(edit->gettext(), "abcd");
  // Losing and regaining the focus: undo goes back to the text at regain.
  FLDcreateStruct n = at(2, qrect{40, 10, 59, 150});
  auto* other = styled(new tqfEdit(&n), n);
  focus(other);
  EXPECT_FALSE(edit->hasundo());
  focus(edit);
  edit->setSelection(4, 4);
  key(vkBackspace);
  EXPECT_EQ(edit->gettext(), "abc");
  edit->WndProc(tqfld::kMsgEditCommand, 2, 1);
  EXPECT_EQ(edit->gettext(), "abcd");
}

TEST_F(StandardFields, AnEntryFieldsMessagesAndContextMenu) {
  pickingmenu menu;
  fldeditmenuview* before = setfldeditmenuview(&menu);
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* edit = styled(new tqfEdit(&c), c);
  focus(edit);
  type("hello world");
  // The context menu's lines: 3 copies, 4 pastes; the Edit menu's: 3
  // pastes, 4 copies.
  edit->setSelection(0, 5);
  EXPECT_EQ(edit->WndProc(kMsgContextLine, 0, kCtxLineCopy), 1);
  std::string held;
  ASSERT_TRUE(clipboardget(kClipText, held));
  EXPECT_EQ(held, "hello");
  edit->setSelection(6, 11);
  EXPECT_EQ(edit->WndProc(kMsgContextLine, 0, kCtxLinePaste), 1);
  EXPECT_EQ(edit->gettext(), "hello hello");
  edit->setSelection(0, 5);
  puttext("bye");
  EXPECT_EQ(edit->WndProc(tqfld::kMsgEditCommand, 2, 3), 1);
  EXPECT_EQ(edit->gettext(), "bye hello");
  EXPECT_EQ(edit->WndProc(tqfld::kMsgEditCommand, 2, 7), 0) << "command 7 is the sender's";
  // The default menu offers what the field can do; picking Select All
  // selects the whole text.
  menu.pick = kCtxLineSelectAll;
  FLDcontextMenuRequest request;
  request.field = edit;
  EXPECT_EQ(edit->contextMenuRequest(request), kCtxFilled);
  EXPECT_TRUE(menu.offered.on[FLDeditFlags::kPaste]);
  EXPECT_FALSE(menu.offered.on[FLDeditFlags::kCut]) << "nothing was selected";
  EXPECT_EQ(menu.withextra, 0);
  EXPECT_EQ(edit->selfirst(), 0);
  EXPECT_EQ(edit->sellast(), 9);
  // A read-only field offers no menu of its own.
  edit->setReadOnly(true);
  EXPECT_EQ(edit->contextMenuRequest(request), kCtxAskParent);
  edit->setReadOnly(false);
  edit->setnocontextmenu(1);
  EXPECT_EQ(edit->contextMenuRequest(request), kCtxAskParent);
  // The character under a point: before the first, within, past the end.
  qpoint p{5, 0};
  EXPECT_EQ(edit->WndProc(1041, 2, reinterpret_cast<intptr_t>(&p)), 1);
  p.h = 2000;
  EXPECT_EQ(edit->WndProc(1041, 2, reinterpret_cast<intptr_t>(&p)), 10);
  setfldeditmenuview(before);
}

// The Edit menu's question to buttons: the data a button shows and
// whether a link to it may be copied (links are never copied here; a check
// box still counts as copyable); an entry field's Copy needs a selection,
// its data name alone does not give one.
TEST_F(StandardFields, ButtonsAnswerTheEditMenuWithTheirDataAndLink) {
  const auto ask = [](tqfld* f, FLDeditFlags& flags) {
    return WNDsendMessage(f->hwnd(), kMsgEditState, kEditStateOfEditMenu, reinterpret_cast<unsigned long>(&flags));
  };
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 80});
  auto* button = styled(new tqfPush(&c), c);
  button->setdataname(store::var(3));
  auto* box = checkbox(2, qrect{40, 10, 59, 80}, "box");
  box->setdataname(store::var(4));
  const struct {
    tqfld* field;
    short var;
    uchar copylink;
  } rows[] = {{button, 3, 0}, {box, 4, 1}};
  for (const auto& r : rows) {
    FLDeditFlags flags;
    EXPECT_EQ(ask(r.field, flags), 1u) << r.var;
    EXPECT_EQ(flags.source.fn, kFnLocalVar) << r.var;
    EXPECT_EQ(flags.source.xn, r.var);
    EXPECT_EQ(flags.copylink, r.copylink) << r.var;
  }
  EXPECT_EQ(box->WndProc(tqfld::kMsgEditCommand, 2, 4), 1) << "a check box takes Copy as done";
  EXPECT_EQ(box->WndProc(tqfld::kMsgEditCommand, 2, 3), 0);
  auto* edit = entry(3, qrect{70, 10, 89, 80});
  edit->setdataname(store::var(5));
  edit->settext("abc");
  FLDeditFlags flags;
  edit->editstate(flags);
  EXPECT_FALSE(flags.on[FLDeditFlags::kCopy]);
  edit->setSelection(0, 1);
  edit->editstate(flags);
  EXPECT_TRUE(flags.on[FLDeditFlags::kCopy]);
}

// An entry field drags its selection (all of its text when it cannot be
// edited), but a password field's text never goes into a drag, as it
// never goes to the clipboard: no drag starts and the value is empty.
TEST_F(StandardFields, APasswordFieldsTextNeverGoesIntoADrag) {
  constexpr uchar kDragText = 1;
  const struct {
    uchar password;
    bool editable;
    bool starts;
    const char* dragged;
  } cases[] = {{0, true, true, "sec"}, {0, false, true, "secret"}, {'*', true, false, ""}, {'*', false, false, ""}};
  int32_t n = 1;
  for (const auto& k : cases) {
    SCOPED_TRACE(std::string(k.password ? "password " : "plain ") + (k.editable ? "editable" : "read-only"));
    tqfEdit* edit = entry(n++, qrect{10, 10, 29, 150});
    edit->settext("secret");
    edit->setdragmode(kDragText);
    edit->setpasswordchar(k.password);
    edit->setReadOnly(!k.editable);
    tqfld::setFocusField(edit);
    edit->setSelection(0, 3);
    // A press on the first character, inside the selection.
    qpoint on{15, 12};
    EXPECT_EQ(edit->dragDrop(edit->hwnd(), kMsgDragDrop, kDragMayStart, reinterpret_cast<unsigned long>(&on), 1),
              k.starts);
    FLDdragDrop drag;
    ASSERT_TRUE(edit->dragDrop(edit->hwnd(), kMsgDragDrop, kDragSetType, reinterpret_cast<unsigned long>(&drag), 1));
    fldval value(drag.getDragValue(0));
    EXPECT_EQ(textof(value), k.dragged);
  }
}

TEST_F(StandardFields, APasswordFieldKeepsAtMostItsPasswordCharactersWorthOfText) {
  tqfEdit* edit = entry(1, qrect{10, 10, 29, 150});
  const std::string longer(300, 'a');
  edit->settext(longer);
  edit->setSelection(250, 290);
  // Measuring for the display keeps the text.
  edit->checkPasswordChars(1);
  EXPECT_EQ(edit->gettext().size(), longer.size());
  // A password character cuts the text and what the field takes to 255
  // characters, the selection brought into range.
  edit->setpasswordchar('*');
  EXPECT_EQ(edit->gettext(), std::string(tqfEdit::kMostPasswordChars, 'a'));
  EXPECT_EQ(edit->maxchars(), tqfEdit::kMostPasswordChars);
  int32_t lower = 0, upper = 0;
  edit->normSelection(lower, upper);
  EXPECT_EQ(lower, 250);
  EXPECT_EQ(upper, tqfEdit::kMostPasswordChars);
  // The width is the password characters', not the text's.
  edit->settext("iii");
  const GDItextSpecStruct spec = edit->textspec();
  EXPECT_EQ(edit->getTextWidth(nullptr), GDItextWidth("***", spec.font, spec.style));
  EXPECT_NE(GDItextWidth("iii", spec.font, spec.style), GDItextWidth("***", spec.font, spec.style));
  // A smaller limit stays as it is.
  tqfEdit* small = entry(2, qrect{40, 10, 59, 150});
  small->setMaxChars(8);
  small->setpasswordchar('*');
  EXPECT_EQ(small->maxchars(), 8);
}

TEST_F(StandardFields, AnEntryFieldCopiesItsSelectionIntoAHandle) {
  tqfEdit* edit = entry(1, qrect{10, 10, 29, 150});
  edit->settext("a secret");
  const struct {
    int32_t first, last;
    uchar password;
    const char* copied;
  } cases[] = {{2, 8, 0, "secret"}, {0, 1, 0, "a"}, {3, 3, 0, ""}, {2, 8, '*', ""}};
  for (const auto& k : cases) {
    edit->setpasswordchar(k.password);
    edit->setSelection(k.first, k.last);
    handle h = edit->copyToHandle();
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(h.data()), static_cast<size_t>(h.used())), k.copied)
        << k.first << " " << k.last;
    EXPECT_EQ(h.isnull(), std::string(k.copied).empty());
    h.alloc(0);
  }
}

TEST_F(StandardFields, AComboBoxsEntryPartHasTheFocusWithItsComboBox) {
  FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
  auto* combo = new tqfComboBox(&c);
  styled(combo, c);
  tqfEdit* plain = entry(2, qrect{40, 10, 59, 150});
  tqfComboEdit* part = combo->editpart();
  ASSERT_NE(part, nullptr);
  EXPECT_FALSE(part->edHasFocus());
  combo->state(2) |= tqfld::kState2HasFocus;
  part->state(2) &= ~tqfld::kState2HasFocus;
  EXPECT_TRUE(part->edHasFocus()) << "its combo box has the focus";
  // A plain field's parent (the window) having the focus is not enough.
  top->state(2) |= tqfld::kState2HasFocus;
  EXPECT_FALSE(plain->edHasFocus());
  top->state(2) &= ~tqfld::kState2HasFocus;
  combo->state(2) &= ~tqfld::kState2HasFocus;
}

TEST_F(StandardFields, AStyledDropListCutsATooWideLineWithAnEllipsis) {
  const char* const wide = "A line far too wide for its field";
  tqfDroplist* styled = droplist(1, qrect{10, 10, 31, 120}, {wide});
  styled->setstyledtext(1);
  droplist(2, qrect{40, 10, 61, 120}, {wide});
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "droplist_ellipsis", golden::tolerance{8, 60}));
}

TEST_F(StandardFields, ADropListDragsItsListButNotFromItsButtonOrWhenOpen) {
  tqfDroplist* list = droplist(1, qrect{10, 10, 31, 140}, {"Red", "Green"});
  list->setdragmode(1);
  const auto mayStart = [&](qpoint p) {
    return list->dragDrop(list->hwnd(), kMsgDragDrop, kDragMayStart, reinterpret_cast<unsigned long>(&p), 1);
  };
  EXPECT_TRUE(mayStart(qpoint{10, 20})) << "on the text";
  EXPECT_FALSE(mayStart(qpoint{10, 125})) << "on the button";
  FLDdragDrop drag;
  ASSERT_TRUE(list->dragDrop(list->hwnd(), kMsgDragDrop, kDragSetType, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_EQ(drag.getDragType(), 1);
  lsttype* dragged = drag.getDragValue(0).getlist(0, 1, 0);
  ASSERT_NE(dragged, nullptr);
  EXPECT_NE(dragged, list->list()) << "a copy of the list";
  EXPECT_EQ(dragged->linecnt(), 2);
  list->drop(1);
  EXPECT_FALSE(mayStart(qpoint{10, 20})) << "an open list";
  list->setcancelclose();
  list->drop(0);
}

TEST_F(StandardFields, AComboBoxDragsItsEntryTextNotItsList) {
  FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
  auto* combo = new tqfComboBox(&c);
  combo->setLines("Red\rGreen");
  styled(combo, c);
  combo->setdragmode(1);
  focus(combo->editpart());
  type("Rose");
  combo->editpart()->setSelection(0, 4);
  const auto mayStart = [&](qpoint p) {
    return combo->dragDrop(combo->hwnd(), kMsgDragDrop, kDragMayStart, reinterpret_cast<unsigned long>(&p), 1);
  };
  EXPECT_TRUE(mayStart(qpoint{10, 8})) << "in the entry part's selection";
  EXPECT_FALSE(mayStart(qpoint{10, 135})) << "on the button";
  FLDdragDrop drag;
  ASSERT_TRUE(combo->dragDrop(combo->hwnd(), kMsgDragDrop, kDragSetType, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_EQ(drag.getDragType(), 1);
  EXPECT_EQ(textof(drag.getDragValue(0)), "Rose");
  combo->drop(1);
  EXPECT_FALSE(mayStart(qpoint{10, 8})) << "an open list";
  combo->setcancelclose();
  combo->drop(0);
}

TEST_F(StandardFields, TextDragsStartInTheSelectionAndDropAtThePoint) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 250});
  auto* edit = styled(new tqfEdit(&c), c);
  edit->setdragmode(1);
  focus(edit);
  type("drag me here");
  edit->setSelection(0, 4);
  // A press outside the selection starts no drag; inside it may.
  qpoint outside{5, 200};
  EXPECT_FALSE(edit->dragDrop(edit->hwnd(), kMsgDragDrop, kDragMayStart, reinterpret_cast<unsigned long>(&outside), 1));
  qpoint inside{5, 6};
  EXPECT_TRUE(edit->dragDrop(edit->hwnd(), kMsgDragDrop, kDragMayStart, reinterpret_cast<unsigned long>(&inside), 1));
  FLDdragDrop drag;
  ASSERT_TRUE(edit->dragDrop(edit->hwnd(), kMsgDragDrop, kDragSetType, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_EQ(drag.getDragType(), 1);
  EXPECT_EQ(textof(drag.getDragValue(0)), "drag");
  // Dropped on another field, the text goes in where the mouse was.
  FLDcreateStruct n = at(2, qrect{40, 10, 59, 250});
  auto* target = styled(new tqfEdit(&n), n);
  target->setdropflags(FLDdropFlagOfKind(tqfEdit::kKind));
  target->settext("ab");
  qpoint end{45, 240};
  WNDmapWindowPoint(top->hwnd(), kHWNDscreen, &end);
  drag.current = end;
  drag.sourcefield = edit;
  ASSERT_TRUE(target->dragDrop(target->hwnd(), kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_EQ(target->droppos(), 2);
  EXPECT_TRUE(target->dragDrop(target->hwnd(), kMsgDragDrop, kDragMoveFields, reinterpret_cast<unsigned long>(&drag), 1));
  EXPECT_EQ(target->gettext(), "abdrag");
  // A field that takes no text drops leaves its text alone.
  target->settextdrop(0);
  target->settext("ab");
  target->dragDrop(target->hwnd(), kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag), 1);
  target->dragDrop(target->hwnd(), kMsgDragDrop, kDragMoveFields, reinterpret_cast<unsigned long>(&drag), 1);
  EXPECT_EQ(target->gettext(), "ab");
  // A user window's field, made from its record, is such a field.
  short err = 0;
  crbtype row(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  FLDcreateStruct u = at(3, qrect{70, 10, 89, 250});
  locptype loc;
  tqfEdit* user = tqfEdit::makefld(&row, u, loc);
  user = styled(user, u);
  user->setdropflags(FLDdropFlagOfKind(tqfEdit::kKind));
  user->settext("ab");
  user->dragDrop(user->hwnd(), kMsgDragDrop, kDragCanDrop, reinterpret_cast<unsigned long>(&drag), 1);
  user->dragDrop(user->hwnd(), kMsgDragDrop, kDragMoveFields, reinterpret_cast<unsigned long>(&drag), 1);
  EXPECT_EQ(user->gettext(), "ab");
}

// ---------------------------------------------------------------- pop-up menus and report fields

// A command that notes the line it stands for when it runs.
class linecmd : public tqcmd {
 public:
  linecmd(std::vector<int32_t>& ran, int32_t line) : tqcmd(0), mRan(ran), mLine(line) {}
  void exec() override {
    mRan.push_back(mLine);
    delete this;
  }

 private:
  std::vector<int32_t>& mRan;
  int32_t mLine;
};

// Menus as the menus layer gives them: "Tools" has a title with a
// mnemonic, three lines (the third disabled) and control-Q for its second.
class menus : public fldpopmenuview {
 public:
  void* open(tqfld*, const locptype&, const strxxx& name) override {
    opened = std::string(name.view());
    return opened == "Tools" ? this : nullptr;
  }
  void close(void*) override { closes++; }
  int32_t linecount(void*) override { return 3; }
  std::string linetext(void*, int32_t line) override {
    static const char* const kText[] = {"&Tools", "Open", "&Close", "Quit"};
    return line >= 0 && line <= 3 ? kText[line] : "";
  }
  bool lineenabled(void*, int32_t line) override { return line != 3; }
  tqcmd* linecommand(void*, int32_t line) override { return new linecmd(ran, line); }
  tqcmd* shortcut(void*, const qkey& k) override {
    return k.iscontrol() && k.getpchar() == 'Q' ? new linecmd(ran, 2) : nullptr;
  }
  std::string opened;
  int32_t closes = 0;
  std::vector<int32_t> ran;
};

TEST_F(StandardFields, APopupMenuFieldPopsItsMenuAndRunsTheChosenLine) {
  menus view;
  fldpopmenuview* before = setfldpopmenuview(&view);
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  c.border = WNDborderStruct(255);
  auto* pop = styled(new tqfPopmenu(&c), c);
  pop->setmenu(view.open(pop, locptype{}, str255("Tools", kCsetPlatform)));
  int32_t at = -1;
  EXPECT_EQ(pop->shownText(at), "Tools");
  EXPECT_EQ(at, 0) << "T is the mnemonic";
  EXPECT_EQ(pop->linecount(), 3);
  // A press opens the lines; releasing on the first runs its command.
  down(30, 20);
  ASSERT_NE(tqfDroplist::openPopup(), nullptr);
  const int32_t height = tqfDroplist::openPopup()->lineheight();
  up(30, 31 + height / 2);
  EXPECT_EQ(tqfDroplist::openPopup(), nullptr);
  EXPECT_EQ(view.ran, (std::vector<int32_t>{1}));
  // A disabled line runs nothing; choosing no line runs nothing.
  down(30, 20);
  up(30, 31 + 2 * height + height / 2);
  down(30, 20);
  qkey escape = makekey(vkEscape, 0, 0, 0);
  EXPECT_TRUE(pop->key(pop->hwnd(), kWMkeyDown, &escape, 1));
  EXPECT_EQ(tqfDroplist::openPopup(), nullptr);
  EXPECT_EQ(view.ran, (std::vector<int32_t>{1}));
  // Option and the mnemonic pops it up; the letter alone does not.
  focus(nullptr);
  qkey plain = makekey(static_cast<uchar>('t'), 0, 0, 0);
  EXPECT_FALSE(pop->key(pop->hwnd(), kWMkeyDown, &plain, 1));
  qkey option = makekey(static_cast<uchar>('t'), 0, 1, 0);
  EXPECT_TRUE(pop->key(pop->hwnd(), kWMkeyDown, &option, 1));
  EXPECT_TRUE(pop->isdropped());
  pop->setcancelclose();
  pop->drop(0);
  // A shortcut of the menu goes on the method stack as its command.
  qkey control = makekey(static_cast<uchar>('Q'), 0, 0, 1);
  EXPECT_TRUE(pop->key(pop->hwnd(), kWMkeyDown, &control, 1));
  gstack->exec();
  EXPECT_EQ(view.ran, (std::vector<int32_t>{1, 2}));
  // A key event of the shortcut is replaced by the line's command; a
  // read-only field, or another key, leaves it be.
  tqcmd* replacement = nullptr;
  pop->sendc(21, control, replacement);
  ASSERT_NE(replacement, nullptr);
  replacement->exec();
  EXPECT_EQ(view.ran, (std::vector<int32_t>{1, 2, 2}));
  replacement = nullptr;
  pop->sendc(21, plain, replacement);
  EXPECT_EQ(replacement, nullptr);
  pop->setReadOnly(true);
  pop->sendc(21, control, replacement);
  EXPECT_EQ(replacement, nullptr);
  pop->setReadOnly(false);
  // Another menu closes the one shown.
  pop->setmenu(nullptr);
  EXPECT_EQ(pop->menu(), nullptr);
  EXPECT_EQ(view.closes, 1);
  EXPECT_TRUE(pop->state(1) & tqfld::kState1CannotBeCurrent) << "never the current field";
  setfldpopmenuview(before);
}

TEST_F(StandardFields, AListLookPopupMenuShowsItsCurrentLine) {
  menus view;
  fldpopmenuview* before = setfldpopmenuview(&view);
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  c.border = WNDborderStruct(tqfPopmenu::kBorderListLook);
  auto* pop = styled(new tqfPopmenu(&c), c);
  EXPECT_TRUE(pop->showscurrentline());
  pop->setmenu(view.open(pop, locptype{}, str255("Tools", kCsetPlatform)));
  pop->setCurLine(2);
  int32_t at = -1;
  EXPECT_EQ(pop->shownText(at), "Close");
  EXPECT_EQ(at, 0);
  setfldpopmenuview(before);
}

TEST_F(StandardFields, APopupMenuFieldWantsItsMenusShortcutsUntilItsWindowDestructsIt) {
  menus view;
  fldpopmenuview* before = setfldpopmenuview(&view);
  FLDcreateStruct g = at(1, qrect{4, 4, 95, 200});
  auto* group = styled(new tqfGroupBox(&g), g);
  FLDcreateStruct c = at(2, qrect{20, 8, 39, 150}, group);
  auto* pop = styled(tqfUpopmenu::makefld(nullptr, c, locptype{}), c);
  pop->setmenu(view.open(pop, locptype{}, str255("Tools", kCsetPlatform)));
  const qkey control = makekey(static_cast<uchar>('Q'), 0, 0, 1);
  const qkey plain = makekey(static_cast<uchar>('Q'), 0, 0, 0);
  // The window's top field asks its fields; the one holding the menu
  // wants the menu's shortcut while it takes input and shows.
  struct asked {
    const char* what;
    std::function<void(bool)> state;
    bool wanted;
  };
  const asked cases[] = {
      {"as it is", [](bool) {}, true},
      {"read-only", [&](bool on) { pop->setReadOnly(on); }, false},
      {"inactive", [&](bool on) { pop->setActive(on ? 0 : 1); }, false},
      {"designed",
       [&](bool on) { on ? pop->state(2) |= tqfld::kState2Design : pop->state(2) &= ~tqfld::kState2Design; },
       false},
  };
  for (const asked& a : cases) {
    a.state(true);
    EXPECT_EQ(top->needsKey(control), a.wanted) << a.what;
    a.state(false);
  }
  EXPECT_FALSE(top->needsKey(plain)) << "not a shortcut";
  EXPECT_TRUE(view.ran.empty()) << "asking runs no line";
  // Constructing keeps the menu; destructing closes it, and then the
  // field wants no key.
  pop->udConstructDestruct(0);
  EXPECT_EQ(view.closes, 0);
  pop->udConstructDestruct(1);
  EXPECT_EQ(view.closes, 1);
  EXPECT_EQ(pop->menu(), nullptr);
  EXPECT_FALSE(top->needsKey(control));
  setfldpopmenuview(before);
}

TEST_F(StandardFields, ADesignedUserPopupMenuShowsItsCalculation) {
  menus view;
  fldpopmenuview* before = setfldpopmenuview(&view);
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  c.flags |= 0x01;  // designed
  auto* pop = tqfUpopmenu::makefld(nullptr, c, locptype{});
  styled(pop, c);
  const std::string text = "con('T','ools')";
  fldval calc;
  dmcservice* const names = setdmcservice(namesdmcservice());
  ASSERT_EQ(calc.toksetcalc(locptype{}, 0, kCsetPlatform, reinterpret_cast<const uchar*>(text.data()),
                            static_cast<int32_t>(text.size())),
            0);
  EXPECT_TRUE(pop->setcalc(calc));
  EXPECT_EQ(pop->menu(), nullptr) << "designed, no menu is opened";
  pop->udSetData(1);
  int32_t at = -1;
  EXPECT_EQ(pop->shownText(at), text);
  EXPECT_EQ(at, -1);
  setdmcservice(names);
  setfldpopmenuview(before);
}

// The print engine's screen output as a screen report field sees it.
class printer : public fldscreenreportview {
 public:
  uint32_t output(void* job, void*, uint32_t message, uintptr_t) override {
    calls.emplace_back(job, message);
    // A preview does not zoom.
    return message == 32822 && preview ? 7 : 0;
  }
  bool redirect(void*, uchar choose) override {
    chose = choose;
    return true;
  }
  HWNDstruct* destinationwindow() override { return dest; }
  void setdestinationdevice(int32_t d) override { device = d; }
  std::vector<std::pair<void*, uint32_t>> calls;
  bool preview = false;
  uchar chose = 9;
  HWNDstruct* dest = nullptr;
  int32_t device = 0;
};

TEST_F(StandardFields, AScreenReportFieldActsOnTheJobItShows) {
  printer engine;
  fldscreenreportview* before = setfldscreenreportview(&engine);
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 209});
  tqfUScreenRep* rep = tqfUScreenRep::makefld(nullptr, c, locptype{});
  styled(rep, c);
  notation n;
  // Without a job the methods are not answered here; close answers with
  // no result.
  EXPECT_FALSE(n.call(rep, 789, {}).handled);
  EXPECT_TRUE(n.call(rep, 627, {}).handled);
  EXPECT_TRUE(engine.calls.empty());
  // A second job closes the first one's output before it is attached.
  int job1 = 0, job2 = 0;
  tqfUScreenRep::FLDreportAttach first{&job1, nullptr}, second{&job2, nullptr};
  EXPECT_EQ(rep->WndProc(tqfUScreenRep::kMsgAttach, 0, reinterpret_cast<intptr_t>(&first)), 1);
  EXPECT_EQ(rep->WndProc(tqfUScreenRep::kMsgAttach, 0, reinterpret_cast<intptr_t>(&second)), 1);
  ASSERT_EQ(engine.calls.size(), 1u);
  EXPECT_EQ(engine.calls[0], (std::pair<void*, uint32_t>{&job1, 32821}));
  EXPECT_EQ(rep->job(), &job2);
  // Zoom answers 1 for a screen report, 0 for a preview; send to a
  // destination with 0 goes without a dialog.
  EXPECT_EQ(n.call(rep, 317, {notation::number(1)}).value.getlong(), 1);
  engine.preview = true;
  EXPECT_EQ(n.call(rep, 317, {notation::number(1)}).value.getlong(), 0);
  EXPECT_EQ(n.call(rep, 318, {notation::number(0)}).value.getlong(), 1);
  EXPECT_EQ(engine.chose, 0);
  // 204 changes the pending destination only when it changes.
  engine.dest = rep->hwnd();
  EXPECT_EQ(n.assign(rep, 204, notation::number(0)), 1);
  EXPECT_EQ(engine.device, 0) << "unchanged";
  EXPECT_EQ(n.assign(rep, 204, notation::number(1)), 1);
  EXPECT_EQ(engine.device, tqfUScreenRep::kDeviceScreen);
  EXPECT_EQ(rep->WndProc(tqfUScreenRep::kMsgDetach, 0, 0), 1);
  EXPECT_EQ(rep->job(), nullptr);
  setfldscreenreportview(before);
}

TEST_F(StandardFields, AMethodAndAPickersValueDescribeThemselves) {
  // Operation 2 answers the description text, and does nothing else: the
  // screen report's close method closes no output.
  printer engine;
  fldscreenreportview* before = setfldscreenreportview(&engine);
  FLDcreateStruct r = at(1, qrect{10, 10, 109, 209});
  tqfUScreenRep* rep = styled(tqfUScreenRep::makefld(nullptr, r, locptype{}), r);
  int job = 0;
  tqfUScreenRep::FLDreportAttach attach{&job, nullptr};
  ASSERT_EQ(rep->WndProc(tqfUScreenRep::kMsgAttach, 0, reinterpret_cast<intptr_t>(&attach)), 1);
  FLDcreateStruct p = at(2, qrect{120, 10, 139, 109});
  auto* picker = styled(new tqfUpush(&p, tqfUpush::kFirstPicker, 0), p);
  ASSERT_TRUE(picker->isPicker());
  notation n;
  const struct {
    tqfld* field;
    short attribute;
    const char* text;
  } asked[] = {
      {rep, 627, "closes the screen report field's output, ending its print job"},
      {picker, 500, "the value the picker button shows: a colour, a pattern or a line style"},
  };
  for (const auto& a : asked) {
    fldval result;
    valpasstype vp(&n.item, n.loc, nullptr, 0);
    EXPECT_TRUE(a.field->udAttrib(&n.item, a.attribute, kOpDescription, 0, vp, result)) << a.attribute;
    EXPECT_EQ(textof(result), a.text);
  }
  EXPECT_TRUE(engine.calls.empty()) << "the output stays open";
  EXPECT_EQ(rep->job(), &job);
  EXPECT_EQ(rep->WndProc(tqfUScreenRep::kMsgDetach, 0, 0), 1);
  setfldscreenreportview(before);
}

TEST_F(StandardFields, ADesignedReportDesignFieldShowsItsNumberInItsStrip) {
  // Designed, the field has a strip at its top left, half its width wide,
  // that shows the field's number while the design shows numbers.
  const auto made = [&](int32_t n, qrect r, bool designed, bool inherited) {
    FLDcreateStruct c = at(n, r);
    if (designed) c.flags |= 0x01;
    tqfURepMod* f = tqfURepMod::makefld(nullptr, c, locptype{});
    if (inherited) f->state(3) |= tqfld::kState3Inherited;
    return styled(f, c);
  };
  tqfURepMod* des = made(7, qrect{10, 10, 109, 209}, true, false);
  HWNDstruct* strip = des->designstrip();
  ASSERT_NE(strip, nullptr);
  qrect field, at;
  WNDgetWindowRect(des->frameHwnd(), &field);
  WNDgetWindowRect(strip, &at);
  EXPECT_EQ(at.left - field.left, 2);
  EXPECT_EQ(at.top - field.top, 2);
  EXPECT_EQ(at.right - at.left, 100);
  EXPECT_FALSE(WNDisWindowVisible(strip)) << "no numbers shown yet";
  // Dark ink inside the strip's frame (the field is white, the text
  // black).
  const auto inked = [&] {
    int n = 0;
    for (int y = 14; y < 10 + (at.bottom - field.top) - 1; y++)
      for (int x = 14; x < 40; x++) n += (pixel(x, y) & 0xFF) < 0x80;
    return n;
  };
  EXPECT_EQ(inked(), 0);
  des->setdesignlook(tqfld::kLookShowNumber, true);
  EXPECT_EQ(des->WndProc(des->hwnd(), 1037, 9, 1, 0), 0u);
  EXPECT_TRUE(WNDisWindowVisible(strip));
  EXPECT_GT(inked(), 0) << "the number";
  EXPECT_EQ(des->WndProc(des->hwnd(), 1037, 24, 0, 0), 0u);
  des->WndProc(des->hwnd(), 1037, 9, 0, 0);
  EXPECT_FALSE(WNDisWindowVisible(strip));
  // An inherited field, or one at run time, has none.
  EXPECT_EQ(made(8, qrect{120, 10, 189, 209}, true, true)->designstrip(), nullptr);
  EXPECT_EQ(made(9, qrect{120, 220, 189, 300}, false, false)->designstrip(), nullptr);
}

TEST_F(StandardFields, AReportDesignFieldKeepsItsEditorsSettings) {
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 209});
  tqfURepMod* des = tqfURepMod::makefld(nullptr, c, locptype{});
  styled(des, c);
  notation n;
  EXPECT_EQ(n.assign(des, 204, notation::number(1)), 1);
  EXPECT_EQ(n.assign(des, 207, notation::number(1)), 1);
  EXPECT_EQ(n.get(des, 204).getlong(), 1);
  EXPECT_EQ(n.get(des, 205).getlong(), 0);
  // The connections column is at least 4 wide.
  EXPECT_EQ(n.assign(des, 209, notation::number(2)), 1);
  EXPECT_EQ(n.get(des, 209).getlong(), 4);
  EXPECT_EQ(n.assign(des, 209, notation::number(120)), 1);
  // A creation tool of a type it cannot make is none.
  EXPECT_EQ(n.assign(des, 201, notation::number(6)), 1);
  EXPECT_EQ(n.get(des, 201).getlong(), 6);
  EXPECT_EQ(n.assign(des, 201, notation::number(3)), 1);
  EXPECT_TRUE(n.get(des, 201).isempty());
  // With the attributes going to the selected objects only 569 reaches
  // the field.
  EXPECT_EQ(n.assign(des, 569, notation::number(1)), 1);
  EXPECT_TRUE(n.get(des, 204).isnull()) << "no editor, no objects";
  EXPECT_EQ(n.assign(des, 569, notation::number(0)), 1);
  EXPECT_EQ(des->settings().paper, 1);
  EXPECT_EQ(des->settings().firstConnections, 1);
  EXPECT_EQ(des->settings().connectionsWidth, 120);
  // The class's choices are the report classes of the field's library.
  tqappfile lib;
  ASSERT_EQ(instfmt::newclass(&lib, 2, 3, str255("invoice", kCsetNative)), 0);
  ASSERT_EQ(instfmt::newclass(&lib, 3, 6, str255("nightly", kCsetNative)), 0);
  locptype inlib;
  inlib.app = &lib;
  FLDcreateStruct d = at(2, qrect{120, 10, 180, 209});
  std::unique_ptr<tqfURepMod> other(tqfURepMod::makefld(nullptr, d, inlib));
  fldval choices;
  valpasstype vp(&n.item, inlib, nullptr, 0);
  ASSERT_TRUE(other->udAttrib(&n.item, 539, tqfld::kOpList, 0, vp, choices));
  qlist names(choices.getlist(0, 1, 0));
  ASSERT_EQ(names.linecnt(), 1);
  fldval first;
  names.getcval(1, 1, kCharacter, 0, first);
  EXPECT_EQ(textof(first), "invoice");
  fldval calc;
  ASSERT_TRUE(other->udAttrib(&n.item, 539, 30, 0, vp, calc));
  EXPECT_EQ(calc.getlong(), 0);
}

}  // namespace

namespace {

// A hosted editor whose selection is a table of objects: the value each
// gives an attribute (none: it lacks the property), and its lock.
class selectioneditor : public fldrepeditorview {
 public:
  struct object {
    std::map<short, int32_t> values;
    bool locked = false;
  };
  void* make(tqfld*, const locptype&) override { return this; }
  void setactive(void*, bool on) override { active = on; }
  int32_t selection(void*, bool& isSection) override {
    isSection = section;
    return static_cast<int32_t>(objects.size());
  }
  bool selectedattrib(void*, int32_t n, tqitemref*, short attribute, short operation, valpasstype&,
                      fldval& result) override {
    asked.push_back(n);
    const auto& values = objects[static_cast<size_t>(n)].values;
    const auto it = values.find(attribute);
    if (it == values.end()) return false;
    if (operation == tqfld::kOpGet) result.setlong(it->second);
    return true;
  }
  bool selectedis(void*, int32_t n, int32_t what) override {
    return what == kLocked && objects[static_cast<size_t>(n)].locked;
  }
  void selectioncommand(void*, int32_t what) override { commands.push_back(what); }
  intptr_t message(void*, int32_t message, intptr_t, intptr_t) override {
    told.push_back(message - tqfld::kStdMessage);
    return 0;
  }
  std::vector<object> objects;
  bool section = false;
  bool active = false;
  std::vector<int32_t> asked, commands, told;
};

TEST_F(StandardFields, AReportDesignFieldRoutesAttributesToTheSelectedObjects) {
  selectioneditor editor;
  fldrepeditorview* const before = setfldrepeditorview(&editor);
  FLDcreateStruct c = at(1, qrect{10, 10, 109, 209});
  tqfURepMod* des = tqfURepMod::makefld(nullptr, c, locptype{});
  styled(des, c);
  EXPECT_TRUE(editor.active) << "an enabled field outside design lets its editor take the mouse";
  notation n;
  ASSERT_EQ(n.assign(des, 569, notation::number(1)), 1);
  constexpr short kLeft = 404, kTop = 405;
  editor.objects = {{{{kLeft, 10}, {kTop, 5}}}, {{{kLeft, 10}, {kTop, 8}}}, {{{kLeft, 10}}}};
  // One value shared by all; values that differ: empty; an object
  // without the property: null, and no object after it is asked.
  EXPECT_EQ(n.get(des, kLeft).getlong(), 10);
  fldval tops = n.get(des, kTop);
  EXPECT_TRUE(tops.isempty() && !tops.isnull());
  editor.objects[1].values[kTop] = 5;
  editor.asked.clear();
  EXPECT_TRUE(n.get(des, kTop).isnull());
  EXPECT_EQ(editor.asked, (std::vector<int32_t>{0, 1, 2}));
  // Even the report class goes to the objects; 569 alone reaches the
  // field.
  EXPECT_TRUE(n.get(des, 539).isnull());
  // A selected section answers alone.
  editor.section = true;
  editor.asked.clear();
  EXPECT_EQ(n.get(des, kTop).getlong(), 5);
  EXPECT_EQ(editor.asked, (std::vector<int32_t>{0}));
  // Grouping and locking run their command once for the selection, the
  // value unread; a section cannot be grouped, nor can a locked object.
  const auto setting = [&](short attribute, int32_t value) {
    fldval v = notation::number(value);
    fldval* parms[1] = {&v};
    valpasstype vp(&n.item, n.loc, reinterpret_cast<uchar*>(parms), -1);
    fldval result;
    EXPECT_TRUE(des->udAttrib(&n.item, attribute, tqfld::kOpAssign, 0, vp, result));
    return result;
  };
  EXPECT_TRUE(setting(722, 1).isnull());
  editor.section = false;
  EXPECT_EQ(setting(722, 0).getlong(), 1);
  EXPECT_EQ(setting(723, 0).getlong(), 1);
  EXPECT_EQ(editor.commands, (std::vector<int32_t>{fldrepeditorview::kGrouped, fldrepeditorview::kLocked}));
  editor.objects[2].locked = true;
  EXPECT_TRUE(n.get(des, 723).isnull()) << "some locked, some not";
  EXPECT_TRUE(setting(722, 1).isnull());
  EXPECT_EQ(editor.commands.size(), 2u);
  ASSERT_EQ(n.assign(des, 569, notation::number(0)), 1);
  // The page setup, a window class's header and the question whether a
  // class is in use go on to the editor; other standard messages do not.
  for (const int32_t code : {tqfld::kStdPageSetupChanged, tqfld::kStdWindowHeaderChanged, tqfld::kStdClassInUse,
                             tqfld::kStdUnitsChanged, tqfld::kStdReapplyCursor})
    des->WndProc(tqfld::kStdMessage + code, 0, 0);
  EXPECT_EQ(editor.told, (std::vector<int32_t>{tqfld::kStdPageSetupChanged, tqfld::kStdWindowHeaderChanged,
                                               tqfld::kStdClassInUse}));
  // The library of the class closing leaves the field on a temporary
  // class.
  tqappfile lib;
  locptype inlib;
  inlib.app = &lib;
  fldval calc;
  const uchar tokens[] = {1, 2, 3};
  calc.setbinary(fftCalculation, tokens, sizeof tokens, 0);
  des->setClass(calc, inlib);
  des->WndProc(tqfld::kStdMessage + tqfld::kStdLibraryClosed, reinterpret_cast<intptr_t>(&lib), 0);
  EXPECT_NE(des->classcalc().gettype(), fftCalculation);
  setfldrepeditorview(before);
  delete des;
}

TEST_F(StandardFields, AMaskedFieldOverwritesAndLinesDigitsUpOnTheDecimalPoint) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* masked = new tqfEditMask(&c);
  masked->setnumericfilter(tqfEdit::numbersOnly);
  ASSERT_TRUE(masked->setEditMask("#####.##", 0));
  styled(masked, c);
  // Right-justified: digits go in, then the decimal point lines them up.
  GDItextSpecStruct spec = masked->textspec();
  spec.justification = kJstRight;
  masked->setTextSpec(spec);
  focus(masked);
  EXPECT_FALSE(masked->overwrite());
  EXPECT_EQ(masked->gettext(), std::string(7, '\0')) << "one unfilled position a place";
  type("123");
  EXPECT_EQ(masked->displaytext(), "00001.23") << "pushed in from the right, unfilled digits shown 0";
  type(".");
  EXPECT_EQ(masked->gettext(), std::string("\0\0" "123\0\0", 7));
  EXPECT_EQ(masked->selfirst(), 5) << "the caret on the first decimal";
  EXPECT_TRUE(masked->overwrite());
  type("4");
  EXPECT_EQ(masked->displaytext(), "00123.40");
  // Left, the number is its digits with the decimal point, the places
  // after it 0; focused again, the digits line up on the mask's point.
  ASSERT_TRUE(masked->getRealData());
  EXPECT_EQ(masked->gettext(), std::string("123") + static_cast<char>(dpch) + "40");
  masked->dataValid(1, 0);
  EXPECT_EQ(masked->gettext(), std::string("\0\0" "12340", 7));
  // Too many digits before the point: a beep and nothing changes.
  masked->settext("1234567");
  masked->setSelection(7, 7);
  type(".");
  EXPECT_EQ(masked->gettext(), "1234567");
  // Overwrite: typing at a filled place replaces its character.
  masked->settext(std::string("12345\0\0", 7));
  masked->setSelection(1, 1);
  type("9");
  EXPECT_EQ(masked->gettext(), std::string("19345\0\0", 7));
  EXPECT_EQ(masked->selfirst(), 2);
  // Inserting, a right-justified field whose first position is filled
  // takes nothing more.
  masked->setoverwrite(0);
  masked->settext("1234567");
  masked->setSelection(7, 7);
  type("8");
  EXPECT_EQ(masked->gettext(), "1234567");
}


}  // namespace

namespace {

TEST_F(StandardFields, TheFrontWindowsDefaultButtonPulses) {
  FLDcreateStruct c = at(1, qrect{10, 10, 40, 100});
  auto* button = new tqfPush(&c);
  button->setlabel("Go");
  styled(button, c);
  // The front window's default button pulses; the timer stops it once it
  // is no longer the default button.
  button->setDefaultButton(1, 1);
  EXPECT_TRUE(button->pulsing());
  tqfld::smDefaultButton = nullptr;
  WNDsendMessage(button->hwnd(), kWMtimer, tqfPush::kPulseTimer, 0);
  EXPECT_FALSE(button->isdefault());
  EXPECT_FALSE(button->pulsing());
}

// Behind another window the default button pulses only while the current
// field is one of its own window's.
TEST_F(StandardFields, ADefaultButtonBehindAnotherWindowPulsesWhileItsWindowHasTheCurrentField) {
  FLDcreateStruct c = at(1, qrect{10, 10, 40, 100});
  auto* button = new tqfPush(&c);
  button->setlabel("Go");
  styled(button, c);
  FLDcreateStruct e = at(2, qrect{50, 10, 69, 100});
  auto* entry = styled(new tqfEdit(&e), e);
  auto* other = new enterwindow();
  auto* front = new tqwnd(other, qrect{300, 300, 340, 400}, 0, 1);
  other->setWind(front);
  front->tofront(1, 1);
  ASSERT_EQ(tqwnd::topWindow(), front);
  tqfld::setCurField(nullptr);
  EXPECT_FALSE(button->onFrontWindow());
  tqfld::setCurField(entry);
  EXPECT_TRUE(button->onFrontWindow());
  tqfld::smDefaultButton = button;
  button->setDefaultButton(1, 1);
  EXPECT_TRUE(button->pulsing());
  tqfld::setCurField(nullptr);
  WNDsendMessage(button->hwnd(), kWMtimer, tqfPush::kPulseTimer, 0);
  EXPECT_FALSE(button->pulsing()) << "no longer on the front window";
  tqfld::smDefaultButton = nullptr;
  delete front;
  delete other;
}

}  // namespace

namespace {

TEST_F(StandardFields, AnEntryFieldPlacesTheCaretAndSelectsWithTheMouse) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 250});
  auto* edit = styled(new tqfEdit(&c), c);
  focus(edit);
  type("hello world");
  // A press before the text and one past its end.
  click(11, 20);
  EXPECT_EQ(edit->selfirst(), 0);
  EXPECT_EQ(edit->sellast(), 0);
  click(240, 20);
  EXPECT_EQ(edit->selfirst(), 11);
  // Dragging from the start to past the end selects everything.
  down(11, 20);
  move(240, 20);
  up(240, 20);
  EXPECT_EQ(edit->selfirst(), 0);
  EXPECT_EQ(edit->sellast(), 11);
  // A double click on the second word selects it; on the space, nothing.
  int32_t start = 0, end = 0;
  EXPECT_TRUE(FLDEDgetWord(edit->gettext(), 8, start, end));
  EXPECT_EQ(start, 6);
  EXPECT_EQ(end, 10);
  EXPECT_FALSE(FLDEDgetWord(edit->gettext(), 5, start, end)) << "a space is no word";
  SDL_Event e;
  SDL_zero(e);
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = os->id();
  e.button.button = SDL_BUTTON_LEFT;
  e.button.clicks = 2;
  // Inside the "o" of "world".
  const GDItextSpecStruct spec = edit->textspec();
  const int32_t x = 10 + 2 + GDItextWidth(reinterpret_cast<const uchar*>("hello wo"), 8, &spec) - 2;
  e.button.x = x;
  e.button.y = 20;
  SDL_PushEvent(&e);
  wndevents::dispatchEvents(0);
  up(x, 20);
  EXPECT_EQ(edit->selfirst(), 6);
  EXPECT_EQ(edit->sellast(), 11);
}

}  // namespace

namespace {

// The text a stored-form column holds (column 36 is a character column,
// column 37 the calculation of a text).
std::string storedtext(crbtype& row, short col) {
  fldval* calc = nullptr;
  row.getfvalp(col, calc, 0);
  if (calc != nullptr && calc->gettype() == kCharacter) return textof(*calc);
  fldval text;
  if (calc == nullptr || !FLDtextcalctext(*calc, locptype{}, text)) return std::string();
  return textof(text);
}

// What an entry field shows, as the notation reaches it: its contents
// (no longer than it takes), its password character, and its data name,
// which a name that resolves to nothing does not replace.
// A load while the field has the focus (a method moves to another record
// and redraws) is a new value: Undo does not bring back the text it
// replaced, and goes back to what was loaded once the user edits it.
TEST_F(StandardFields, UndoAfterALoadGoesBackToTheLoadedText) {
  auto* edit = entry(1, qrect{10, 10, 29, 150});
  edit->setdataname(store::var(8));
  data.texts[8] = "Smith";
  edit->udSetData(1);
  focus(edit);
  ASSERT_TRUE(edit->hasundo());
  data.texts[8] = "Jones";
  edit->udSetData(1);
  ASSERT_EQ(edit->gettext(), "Jones");
  edit->WndProc(tqfld::kMsgEditCommand, 2, 1);
  EXPECT_EQ(edit->gettext(), "Jones");
  tqfEdit::smCanSaveUndo = false;
  type("x");
  ASSERT_EQ(edit->gettext(), "x");
  edit->WndProc(tqfld::kMsgEditCommand, 2, 1);
  EXPECT_EQ(edit->gettext(), "Jones");
}

TEST_F(StandardFields, AnEntryFieldAnswersItsContentsPasswordAndDataName) {
  notation n;
  tqfEdit* edit = entry(1, qrect{10, 10, 29, 150});
  edit->setMaxChars(5);
  EXPECT_EQ(n.assign(edit, 500, notation::text("hello world")), 1);
  EXPECT_EQ(edit->gettext(), "hello");
  EXPECT_EQ(textof(n.get(edit, 500)), "hello");
  fldval length;
  valpasstype vp(&n.item, n.loc, nullptr, 0);
  ASSERT_TRUE(edit->udAttrib(&n.item, 500, 6, 0, vp, length));
  EXPECT_EQ(length.getlong(), 5);
  // The Edit menu hears of the new password character at once.
  static std::vector<tqfld*> menued;
  menued.clear();
  const editmenuproc before = setEditMenuProc([](tqfld* f) { menued.push_back(f); });
  EXPECT_EQ(n.assign(edit, 727, notation::text("*x")), 1);
  setEditMenuProc(before);
  EXPECT_EQ(menued, (std::vector<tqfld*>{edit}));
  EXPECT_EQ(edit->passwordchar(), '*');
  EXPECT_EQ(textof(n.get(edit, 727)), "*");
  EXPECT_EQ(n.assign(edit, 727, notation::text("")), 1);
  EXPECT_EQ(edit->passwordchar(), 0);
  EXPECT_EQ(textof(n.get(edit, 727)), "");
  edit->setdataname(store::var(5));
  EXPECT_EQ(n.assign(edit, 443, notation::text("")), 0);
  fldfnxn ref;
  EXPECT_TRUE(edit->udGetFnXn(ref) && !ref.isempty1());
}

// A queued double click selects the words at both ends of the selection
// in the current entry field; made current (event 108), the field selects
// its whole text with the caret at the start; select all (104) with the
// caret at the end; a queued click at a position (112) puts the caret
// there or extends the selection to it.
TEST_F(StandardFields, QueuedEventsSelectAnEntryFieldsWordsAndText) {
  tqfEdit* edit = entry(1, qrect{10, 10, 29, 150});
  edit->settext("hello big world");
  tqfld::setCurField(edit);
  const qkey key = makekey();
  struct row {
    int32_t first, last;
    int32_t selfirst, sellast;
  } rows[] = {{8, 8, 6, 9}, {2, 12, 0, 15}, {5, 5, 5, 5}};
  for (const row& r : rows) {
    edit->setSelection(r.first, r.last);
    tqcFld twice(111, edit, &key, 0);
    fieldevents().send(twice);
    EXPECT_EQ(edit->selfirst(), r.selfirst) << r.first;
    EXPECT_EQ(edit->sellast(), r.sellast) << r.first;
  }
  tqcFld current(108, edit, &key, 0);
  fieldevents().send(current);
  EXPECT_EQ(edit->selfirst(), 0);
  EXPECT_EQ(edit->sellast(), 15);
  EXPECT_EQ(edit->caretpos(), 0) << "the caret at the start";
  // Select all (104): the whole text, the caret at the end.
  edit->setSelection(3, 3);
  tqcFld all(104, edit, &key, 0);
  fieldevents().send(all);
  EXPECT_EQ(edit->selfirst(), 0);
  EXPECT_EQ(edit->sellast(), 15);
  EXPECT_EQ(edit->caretpos(), 15) << "the caret at the end";
  // Queued clicks at positions (112, the position in the value): the
  // caret goes there, or with shift the selection runs from its anchor.
  struct click {
    int32_t position;
    uchar shift;
    int32_t selfirst, sellast, caret;
  } clicks[] = {{6, 0, 6, 6, 6}, {11, 1, 6, 11, 11}, {2, 1, 2, 6, 2}, {40, 0, 15, 15, 15}};
  for (const click& c : clicks) {
    const qkey k = makekey(uchar{1}, c.shift, 0, 0);
    tqcFld at(112, edit, &k, c.position);
    fieldevents().send(at);
    EXPECT_EQ(edit->selfirst(), c.selfirst) << c.position;
    EXPECT_EQ(edit->sellast(), c.sellast) << c.position;
    EXPECT_EQ(edit->caretpos(), c.caret) << c.position;
  }
  tqfld::setCurField(nullptr);
  tqcFld elsewhere(112, edit, &key, 3);
  fieldevents().send(elsewhere);
  EXPECT_EQ(edit->selfirst(), 15) << "a field that is not current keeps its selection";
}

// An entry field that cannot be edited is clicked as a whole: a press
// sends the click event and a double click the double-click event; an
// editable one sends the double-click event only when asked to. A picture
// field's double click reaches its handlers too.
TEST_F(StandardFields, ClicksAndDoubleClicksOfEntryAndPictureFields) {
  tqfEdit* edit = entry(1, qrect{10, 10, 29, 150});
  edit->settext("hello world");
  const auto doubleclick = [&] {
    button_(SDL_MOUSEBUTTONDOWN, 40, 20, 2);
    wndevents::dispatchEvents(0);
    up(40, 20);
  };
  events.log.clear();
  click(40, 20);
  doubleclick();
  EXPECT_TRUE(events.fieldsof(5).empty());
  EXPECT_TRUE(events.fieldsof(6).empty());
  edit->setnotifydoubleclick(1);
  doubleclick();
  EXPECT_EQ(events.fieldsof(6), (std::vector<int32_t>{1}));
  edit->setnotifydoubleclick(0);
  edit->setReadOnly(true);
  events.log.clear();
  click(40, 20);
  EXPECT_EQ(events.fieldsof(5), (std::vector<int32_t>{1}));
  doubleclick();
  EXPECT_EQ(events.fieldsof(6), (std::vector<int32_t>{1}));
  FLDcreateStruct c = at(2, qrect{40, 10, 89, 109});
  styled(new tqfPicture(&c), c);
  events.log.clear();
  button_(SDL_MOUSEBUTTONDOWN, 30, 60, 2);
  wndevents::dispatchEvents(0);
  up(30, 60);
  EXPECT_EQ(events.fieldsof(6), (std::vector<int32_t>{2}));
}

TEST_F(StandardFields, AMaskedFieldsFormatNamesItsLibraryTableEntry) {
  const std::string dir = maketempdir("zemra-masks-");
  ASSERT_FALSE(dir.empty());
  auto lib = std::make_unique<tqappfileStd>();
  uchar converted = 0;
  ASSERT_EQ(lib->create(str255((dir + "/masks.lbs").c_str(), kCsetPlatform), filevref_struct{}, 0, converted), 0);
  constexpr short kNumbers = 1, kMasks = 4;
  settablestr(lib.get(), kNumbers, 3, str255("#,##0.000", kCsetNative));
  settablestr(lib.get(), kMasks, 2, str255("##-##", kCsetNative));
  locptype loc;
  loc.app = lib.get();
  // The mask column's calculation is tokenised through the name services.
  dmcservice* const before = setdmcservice(namesdmcservice());
  short err = 0;
  crbtype row(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  {
    std::unique_ptr<tqfEditMask> f(tqfEditMask::makefld(nullptr, c, loc));
    f->setDisplayFormat(tqfEditMask::kModeNumber, "#,##0.000");
    f->setEditMask("##-##", 0);
    f->udSaveField(&row);
  }
  // Both name their table's entries.
  EXPECT_EQ(storedtext(row, tqfEditMask::kColFormat), "03");
  EXPECT_EQ(storedtext(row, tqfEditMask::kColMask), "02");
  // A changed entry is what the field shows when made again; without the
  // library the entry reads as nothing.
  settablestr(lib.get(), kNumbers, 3, str255("0.0", kCsetNative));
  {
    std::unique_ptr<tqfEditMask> f(tqfEditMask::makefld(&row, c, loc));
    EXPECT_EQ(f->displayformat(), "0.0");
    EXPECT_EQ(f->getEditMask(), "##-##");
    std::unique_ptr<tqfEditMask> bare(tqfEditMask::makefld(&row, c, locptype{}));
    EXPECT_EQ(bare->displayformat(), "");
    EXPECT_FALSE(bare->hasmask());
  }
  // A format of no entry, and a mask with its date format, are kept as
  // text and read back whole.
  {
    std::unique_ptr<tqfEditMask> f(tqfEditMask::makefld(nullptr, c, loc));
    f->setDisplayFormat(tqfEditMask::kModeNumber, "#0.0#");
    f->setEditMask("##/##/####~D/M/y~", 0);
    f->udSaveField(&row);
  }
  EXPECT_EQ(storedtext(row, tqfEditMask::kColFormat), "1#0.0#");
  EXPECT_EQ(storedtext(row, tqfEditMask::kColMask), "1##/##/####~D/M/y~");
  std::unique_ptr<tqfEditMask> f(tqfEditMask::makefld(&row, c, loc));
  EXPECT_EQ(f->displayformat(), "#0.0#");
  EXPECT_EQ(f->getEditMask(), "##/##/####~D/M/y~");
  EXPECT_EQ(f->dateformat(), "D/M/y");
  f.reset();
  setdmcservice(before);
  lib->close();
  lib.reset();
  std::filesystem::remove_all(dir);
}

// A masked field made from its row takes the entry field's columns too
// (its options from the flag words), then its own; the extra-properties
// flag bit it keeps for "may be left empty" is set and cleared with the
// row's password character left as it was.
TEST_F(StandardFields, AMaskedFieldTakesTheEntryFieldsColumnsFromItsRow) {
  short err = 0;
  crbtype row(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  constexpr int32_t kUpperCase = 0x40, kZeroEmpty = 0x100, kEmptyAllowed = 0x1;
  row.setlong(convrec::kObjFlags, kUpperCase | kZeroEmpty);
  std::vector<fldval> extra(2);
  extra[0].setchar(str255("*", kCsetPlatform), 0);
  extra[1].setlong(0);
  FLDputrow(&row, tqfEditMask::kColExtra, extra);
  tqfEdit::fmtSetFlag(&row, kEmptyAllowed, 1);
  EXPECT_TRUE(tqfEdit::fmtGetFlag(&row, kEmptyAllowed));
  fldval password;
  FLDgetrowvalue(&row, tqfEditMask::kColExtra, 1, password);
  EXPECT_EQ(textof(password), "*");
  tqfEditMask::fmtModeToCrb(&row, tqfEditMask::kModeCharacter);
  int32_t mode = -1;
  tqfEditMask::fmtModeFromCrb(&row, mode);
  EXPECT_EQ(mode, tqfEditMask::kModeCharacter);
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  locptype loc;
  {
    std::unique_ptr<tqfEditMask> f(tqfEditMask::makefld(&row, c, loc));
    EXPECT_TRUE(f->uppercase());
    EXPECT_TRUE(f->zeroempty());
    EXPECT_FALSE(f->negativeallowed());
    EXPECT_TRUE(f->emptyallowed());
    EXPECT_EQ(f->formatmode(), tqfEditMask::kModeCharacter);
  }
  tqfEdit::fmtSetFlag(&row, kEmptyAllowed, 0);
  EXPECT_FALSE(tqfEdit::fmtGetFlag(&row, kEmptyAllowed));
  FLDgetrowvalue(&row, tqfEditMask::kColExtra, 1, password);
  EXPECT_EQ(textof(password), "*");
  std::unique_ptr<tqfEditMask> f(tqfEditMask::makefld(&row, c, loc));
  EXPECT_FALSE(f->emptyallowed());
}

// An entry field made from its row takes its password character and
// auto-tab, and writes back its own columns with the other bits of the
// flag words as they were.
TEST_F(StandardFields, AnEntryFieldWritesBackTheColumnsItTookFromItsRow) {
  short err = 0;
  crbtype row(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  constexpr int32_t kUpperCase = 0x40, kZeroEmpty = 0x100, kOtherBit = 0x2, kNullAsText = 0x04, kOtherBit2 = 0x10;
  static_assert((kOtherBit & kUpperCase) == 0);
  row.setlong(convrec::kObjFlags, kUpperCase | kOtherBit);
  row.setlong(13, kOtherBit2);
  row.setlong(30, 4);
  std::vector<fldval> extra(2);
  extra[0].setchar(str255("*x", kCsetPlatform), 0);
  extra[1].setlong(1);
  FLDputrow(&row, tqfEditMask::kColExtra, extra);
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  locptype loc;
  std::unique_ptr<tqfEdit> f(tqfEdit::makefld(&row, c, loc));
  EXPECT_EQ(f->passwordchar(), '*');
  EXPECT_EQ(f->autotablength(), 4);
  EXPECT_TRUE(f->uppercase());
  f->setpasswordchar(0);
  f->setautotablength(7);
  f->setuppercase(0);
  f->setzeroempty(1);
  f->setnullastext(1);
  // The bits that are not the entry field's are the field base's to write.
  crbtype common(&row, err);
  ASSERT_EQ(err, 0);
  f->tqfld::udSaveField(&common);
  f->udSaveField(&row);
  EXPECT_EQ(row.getlong(convrec::kObjType), 0);
  EXPECT_EQ(row.getlong(30), 7);
  constexpr int32_t kEntryBits = 0x04 | 0x10 | 0x20 | 0x40 | 0x80 | 0x100;
  constexpr uint32_t kEntryBits2 = 0x04 | 0x1000000 | 0x80000000u;
  EXPECT_EQ(row.getlong(convrec::kObjFlags) & kEntryBits, kZeroEmpty);
  EXPECT_EQ(row.getlong(convrec::kObjFlags) & ~kEntryBits, common.getlong(convrec::kObjFlags) & ~kEntryBits);
  EXPECT_EQ(static_cast<uint32_t>(row.getlong(13)) & kEntryBits2, static_cast<uint32_t>(kNullAsText));
  EXPECT_EQ(static_cast<uint32_t>(row.getlong(13)) & ~kEntryBits2, static_cast<uint32_t>(common.getlong(13)) & ~kEntryBits2);
  fldval password;
  FLDgetrowvalue(&row, tqfEditMask::kColExtra, 1, password);
  EXPECT_EQ(password.gettype(), kCharacter);
  EXPECT_EQ(textof(password), "");
  EXPECT_TRUE(tqfEdit::fmtGetFlag(&row, 1)) << "the masked field's flag stays";
  // Made again from what it wrote, it is the field it was.
  std::unique_ptr<tqfEdit> again(tqfEdit::makefld(&row, c, loc));
  EXPECT_EQ(again->passwordchar(), 0);
  EXPECT_EQ(again->autotablength(), 7);
  EXPECT_TRUE(again->zeroempty());
  EXPECT_TRUE(again->nullastext());
  EXPECT_FALSE(again->uppercase());
}

TEST_F(StandardFields, APastedOrInsertedTextReplacesAnEditableFieldsSelection) {
  const std::string pasted = "new";
  const struct {
    int32_t message;
    bool editable;
    const char* after;
  } cases[] = {{8, true, "a new text"}, {44, true, "a new text"}, {8, false, "a old text"}, {9, true, "a old text"}};
  int32_t n = 1;
  for (const auto& k : cases) {
    tqfEdit* edit = entry(n++, qrect{10, 10, 29, 150});
    edit->settext("a old text");
    edit->setReadOnly(!k.editable);
    edit->setSelection(2, 5);
    edit->WndProc(tqfld::kStdMessage + k.message, reinterpret_cast<intptr_t>(pasted.data()),
                  static_cast<intptr_t>(pasted.size()));
    EXPECT_EQ(edit->gettext(), k.after) << k.message << " " << k.editable;
    if (std::string(k.after) != "a new text") continue;
    int32_t lower = 0, upper = 0;
    edit->normSelection(lower, upper);
    EXPECT_EQ(lower, 5) << "the caret after the text";
    EXPECT_EQ(upper, 5);
  }
}

TEST_F(StandardFields, AMaskedFieldsModeAndFormatInGridRowForm) {
  notation n;
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* f = styled(new tqfEditMask(&c), c);
  // The mode reads as the data type's constant; a date type sets mode 1,
  // a type no mode shows is refused.
  EXPECT_EQ(n.assign(f, 726, notation::constant(30, 49, kDate)), 1);
  EXPECT_EQ(f->formatmode(), tqfEditMask::kModeDate);
  fldval mode = n.get(f, 726);
  EXPECT_EQ(mode.gettype(), fftConstant);
  uchar ok = 0;
  EXPECT_EQ(mode.getlong(790, 793, &ok), kDate);
  EXPECT_TRUE(ok);
  EXPECT_EQ(n.assign(f, 726, notation::number(kPicture)), 0);
  EXPECT_EQ(f->formatmode(), tqfEditMask::kModeDate);
  // Outside design mode a change of mode keeps the format.
  EXPECT_EQ(n.assign(f, 724, notation::text("D m y")), 1) << "a date format is always taken";
  EXPECT_EQ(n.assign(f, 726, notation::constant(30, 49, kCharacter)), 1);
  EXPECT_EQ(f->displayformat(), "D m y");

  // 724 for a row: a valid number format becomes UTF-8 binary, applied it
  // hands back the old one the same way, and turns back into text.
  EXPECT_EQ(n.assign(f, 726, notation::number(kNumber)), 1);
  f->setDisplayFormat(tqfEditMask::kModeNumber, "0.00");
  fldval stored = notation::text("#,##0");
  ASSERT_TRUE(f->udException(tqfld::kExcToStored, 724, stored));
  EXPECT_EQ(stored.gettype(), kBinary);
  ASSERT_TRUE(f->udException(tqfld::kExcApply, 724, stored));
  EXPECT_EQ(f->displayformat(), "#,##0");
  ASSERT_TRUE(f->udException(tqfld::kExcToNotation, 724, stored));
  EXPECT_EQ(textof(stored), "0.00");
  // 726 for a row: a type constant becomes a mode number; applied, the
  // old mode comes back.
  fldval m = notation::constant(30, 49, kBoolean);
  ASSERT_TRUE(f->udException(tqfld::kExcToStored, 726, m));
  EXPECT_EQ(m.getlong(), tqfEditMask::kModeBoolean);
  ASSERT_TRUE(f->udException(tqfld::kExcApply, 726, m));
  EXPECT_EQ(f->formatmode(), tqfEditMask::kModeBoolean);
  EXPECT_EQ(m.getlong(), tqfEditMask::kModeNumber);
}

}  // namespace

namespace {

TEST_F(StandardFields, AButtonsHeightIsSetInPixelsOrTextLines) {
  notation n;
  FLDcreateStruct c1 = at(1, qrect{10, 10, 39, 100});
  auto* button = new tqfUpush(&c1, 0, 0);
  styled(button, c1);
  const int32_t line = GDIfontHeight(&button->textspec().font);
  const auto heightof = [](tqfld* f) {
    qrect r;
    f->getHwndRect(&r);
    return r.bottom - r.top + 1;
  };
  // Pixels, at least 4.
  EXPECT_EQ(n.assign(button, 403, notation::number(2)), 1);
  EXPECT_EQ(heightof(button), 4);
  EXPECT_EQ(button->height(), 4);
  // One line inside the style's insets.
  qrect inner{0, 0, line - 1, 10};
  GDIinflateButtonRect(&inner, button->buttonstyle());
  EXPECT_EQ(n.assign(button, 403, notation::number(-1)), 1);
  EXPECT_EQ(heightof(button), inner.bottom - inner.top + 1);
  // A check box's box look: its lines and a margin.
  FLDcreateStruct c2 = at(2, qrect{50, 10, 69, 100});
  tqfUcheck* box = tqfUcheck::makefld(nullptr, c2, locptype{});
  styled(box, c2);
  EXPECT_EQ(n.assign(box, 403, notation::number(-2)), 1);
  EXPECT_EQ(heightof(box), 2 * line + 5);
  // In design mode a text of two lines makes the button two lines high.
  button->state(2) |= tqfld::kState2Design;
  dmcservice* const before = setdmcservice(namesdmcservice());
  EXPECT_EQ(n.assign(button, 444, notation::text("One//Two")), 1);
  setdmcservice(before);
  EXPECT_EQ(button->linecount(), 2);
  qrect two{0, 0, 2 * line - 1, 10};
  GDIinflateButtonRect(&two, button->buttonstyle());
  EXPECT_EQ(heightof(button), two.bottom - two.top + 1);
}

}  // namespace

namespace {

TEST_F(StandardFields, UserListsShowTheirLinesThroughTheirCalculation) {
  notation n;
  dmcservice* const before = setdmcservice(namesdmcservice());
  FLDcreateStruct c1 = at(1, qrect{10, 10, 31, 150});
  tqfUDroplist* list = tqfUDroplist::makefld(nullptr, c1, locptype{});
  list->setDefaultLines("Red\rGreen");
  styled(list, c1);
  // Each line through the calculation; a text that does not compile
  // keeps it, and answers 1 all the same.
  EXPECT_EQ(n.assign(list, 436, notation::text("upper('shade')")), 1);
  EXPECT_EQ(list->getLine(2), "SHADE");
  EXPECT_EQ(n.assign(list, 436, notation::text("upper(")), 1);
  EXPECT_EQ(textof(n.get(list, 444)), "upper('shade')");
  // Default lines: "a", an empty line, "b"; a trailing return adds none.
  EXPECT_EQ(n.assign(list, 436, notation::text("")), 1);
  EXPECT_EQ(n.assign(list, 743, notation::text("a\r\rb")), 1);
  EXPECT_EQ(list->linecount(), 3);
  EXPECT_EQ(list->getLine(2), "");
  EXPECT_EQ(n.assign(list, 743, notation::text("a\r")), 1);
  EXPECT_EQ(list->linecount(), 1);
  EXPECT_EQ(textof(n.get(list, 743)), "a\r");
  // A height of lines inside the frame.
  EXPECT_EQ(n.assign(list, 403, notation::number(-3)), 1);
  qrect frame, client;
  list->getHwndRect(&frame);
  WNDgetClientRect(list->frameHwnd(), &client);
  EXPECT_EQ(frame.bottom - frame.top + 1,
            3 * GDIfontHeight(&list->textspec().font) + (frame.bottom - frame.top) - (client.bottom - client.top) + 3);

  // A pop-up list's lines and multiple selection.
  FLDcreateStruct c2 = at(2, qrect{40, 10, 61, 150});
  tqfUpoplist* pop = tqfUpoplist::makefld(nullptr, c2, locptype{});
  styled(pop, c2);
  pop->addLine("one");
  EXPECT_EQ(n.assign(pop, 444, notation::text("'line'")), 1);
  EXPECT_EQ(pop->getLine(1), "line");
  EXPECT_EQ(n.assign(pop, 463, notation::number(1)), 1);
  EXPECT_TRUE(pop->multiselect());
  EXPECT_EQ(n.get(pop, 463).getlong(), 1);
  setdmcservice(before);

  // Column 11 round trip through the class record.
  short err = 0;
  crbtype row(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  pop->udSaveField(&row);
  FLDcreateStruct c3 = at(3, qrect{70, 10, 91, 150});
  std::unique_ptr<tqfUpoplist> again(tqfUpoplist::makefld(&row, c3, locptype{}));
  again->addLine("two");
  dmcservice* const names = setdmcservice(namesdmcservice());
  EXPECT_EQ(again->getLine(1), "line");
  setdmcservice(names);
}

}  // namespace

namespace {

TEST_F(StandardFields, AUserComboBoxKeepsItsListsRowAndTextApart) {
  notation n;
  short err = 0;
  crbtype row(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  row.setlong(35, 7);
  FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
  tqfUComboBox* combo = tqfUComboBox::makefld(&row, c, locptype{});
  styled(combo, c);
  EXPECT_EQ(combo->droplines(), 7);
  EXPECT_EQ(n.assign(combo, 743, notation::text("Alpha\rBeta\rGamma")), 1);
  EXPECT_EQ(combo->linecount(), 3);
  EXPECT_EQ(textof(n.get(combo, 743)), "Alpha\rBeta\rGamma");
  // Contents set the entry text only.
  combo->setListCurLine(2);
  EXPECT_EQ(n.assign(combo, 500, notation::text("Omega")), 1);
  EXPECT_EQ(combo->entrytext(), "Omega");
  EXPECT_EQ(combo->curline(), 2);
  // Attributes that are always 0 or 1; drop lines outside 1 to 50.
  EXPECT_EQ(n.get(combo, 463).getlong(), 0);
  EXPECT_EQ(n.get(combo, 10).getlong(), 1);
  EXPECT_EQ(n.assign(combo, 511, notation::number(51)), 1);
  EXPECT_EQ(n.get(combo, 511).getlong(), 5);
  EXPECT_EQ(n.assign(combo, 511, notation::number(7)), 1);
  EXPECT_EQ(n.get(combo, 510).getlong(), 0);
  // "list/calculation": without a "/" the whole text is the calculation;
  // a text ending in "/" clears it.
  dmcservice* const before = setdmcservice(namesdmcservice());
  EXPECT_EQ(n.assign(combo, 444, notation::text("upper('x')")), 1);
  EXPECT_EQ(combo->getLine(1), "X");
  EXPECT_EQ(n.assign(combo, 444, notation::text("nosuchlist/")), 1);
  EXPECT_EQ(combo->getLine(1), "Alpha");
  setdmcservice(before);
  // Written back: the drop lines.
  crbtype again(convrec::objectdef(), 0, 1, err);
  combo->udSaveField(&again);
  EXPECT_EQ(again.getlong(35), 7);
}

}  // namespace

namespace {

TEST_F(StandardFields, FontComboBoxesAnswerTheirFontAndSizeByNotation) {
  auto [fonts, sizes] = fontboxes();
  notation n;
  EXPECT_EQ(n.assign(fonts, 500, notation::text("dejavu sans")), 1);
  EXPECT_EQ(textof(n.get(fonts, 500)), "DejaVu Sans");
  // A number names no installed font's table entry: the entry text is
  // emptied, and the empty name then chooses the first font.
  EXPECT_EQ(n.assign(fonts, 500, notation::number(3)), 1);
  EXPECT_EQ(fonts->curline(), 1);
  EXPECT_EQ(n.assign(sizes, 500, notation::number(18)), 1);
  EXPECT_EQ(n.get(sizes, 500).getlong(), 18);
  EXPECT_EQ(sizes->getLine(sizes->curline()), "18");
}

// A size box takes the size typed into it when it is refreshed and when
// it is left: the line of that size becomes current.
TEST_F(StandardFields, AFontSizeBoxTakesItsTypedSizeOnRefreshAndLeaving) {
  tqfFontSizeComboBox* sizes = fontboxes().second;
  sizes->loadFontSizes();
  sizes->setentrytext("14");
  sizes->udSetData(1);
  EXPECT_EQ(sizes->getLine(sizes->curline()), "14");
  sizes->setentrytext("30");
  tqcmd* none = nullptr;
  sizes->sendc(kEvAfter, qkey{}, none);
  EXPECT_EQ(sizes->getLine(sizes->curline()), "30");
  // A size no line has leaves the current line.
  sizes->setentrytext("11");
  sizes->sendc(kEvAfter, qkey{}, none);
  EXPECT_EQ(sizes->getLine(sizes->curline()), "30");
  EXPECT_EQ(sizes->entrytext(), "11");
}

TEST_F(StandardFields, AUserPictureAnswersItsNotationAndKeepsItsSettings) {
  notation n;
  FLDcreateStruct c = at(1, qrect{10, 10, 60, 110});
  tqfUpicture* pic = tqfUpicture::makefld(nullptr, c, locptype{});
  styled(pic, c);
  // The alignment as one of its constants; a number of none is refused.
  EXPECT_EQ(n.assign(pic, 986, notation::constant(1088, 1096, 0x11)), 1);
  EXPECT_EQ(pic->alignment(), 0x11);
  fldval align = n.get(pic, 986);
  EXPECT_EQ(align.gettype(), fftConstant);
  EXPECT_EQ(n.assign(pic, 986, notation::text("no constant")), 0);
  EXPECT_EQ(pic->alignment(), 0x11);
  // A format name of at most 15 characters.
  EXPECT_EQ(n.assign(pic, 931, notation::text("A-FORMAT-NAME-TOO-LONG")), 1);
  EXPECT_EQ(pic->format(), "A-FORMAT-NAME-T");
  // A picture value becomes the picture; anything else empties it.
  const std::string png = pngof(4, 3, 1, 0, 0);
  fldval value;
  value.setbinary(kPicture, reinterpret_cast<const uchar*>(png.data()), static_cast<int32_t>(png.size()), 0);
  EXPECT_EQ(n.assign(pic, 500, value), 1);
  EXPECT_EQ(pic->picture(), png);
  EXPECT_EQ(n.assign(pic, 500, notation::text("no picture")), 1);
  EXPECT_TRUE(pic->picture().empty());
  // A calculated field keeps its calculation until it stops being one.
  dmcservice* const before = setdmcservice(namesdmcservice());
  EXPECT_EQ(n.assign(pic, 448, notation::number(1)), 1);
  EXPECT_EQ(n.assign(pic, 436, notation::text("upper('x')")), 1);
  EXPECT_EQ(textof(n.get(pic, 436)), "upper('x')");
  setdmcservice(before);
  EXPECT_EQ(n.assign(pic, 930, notation::number(0)), 1);
  EXPECT_EQ(n.assign(pic, 987, notation::number(1)), 1);

  // The settings go into the class record and come back.
  short err = 0;
  crbtype row(convrec::objectdef(), 0, 1, err);
  ASSERT_EQ(err, 0);
  pic->udSaveField(&row);
  EXPECT_EQ(row.getlong(12) & 0x4, 0x4);
  EXPECT_EQ(row.getlong(13) & 0x300000, 0x300000);
  FLDcreateStruct c2 = at(2, qrect{70, 10, 120, 110});
  std::unique_ptr<tqfUpicture> again(tqfUpicture::makefld(&row, c2, locptype{}));
  EXPECT_TRUE(again->calculated());
  EXPECT_FALSE(again->cachepixmap());
  EXPECT_TRUE(again->keepaspect());
  // No longer calculated: the calculation goes.
  EXPECT_EQ(n.assign(pic, 448, notation::number(0)), 1);
  EXPECT_EQ(textof(n.get(pic, 436)), "");
}

}  // namespace

namespace {

TEST_F(StandardFields, CursorKeysMoveByCharacterWordAndLine) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 250});
  auto* edit = styled(new tqfEdit(&c), c);
  focus(edit);
  type("hello big world");
  const auto press = [](vchar vk, uchar shift, uchar option, uchar control) {
    qkey k = makekey(vk, shift, option, control);
    WNDdoKeyMessage(&k, kWMkeyDown);
    WNDdoKeyMessage(&k, kWMkeyUp);
  };
  const auto selection = [&] { return std::vector<int32_t>{edit->selfirst(), edit->sellast()}; };
  // Control-left goes to the start; option-right to each word's end.
  press(vkLeft, 0, 0, 1);
  EXPECT_EQ(selection(), (std::vector<int32_t>{0, 0}));
  press(vkRight, 0, 1, 0);
  EXPECT_EQ(selection(), (std::vector<int32_t>{5, 5}));
  press(vkRight, 0, 1, 0);
  EXPECT_EQ(selection(), (std::vector<int32_t>{9, 9}));
  // Shift and option-left selects back to the word's start; up collapses
  // a selection to its start, and does nothing to a caret.
  press(vkLeft, 1, 1, 0);
  EXPECT_EQ(selection(), (std::vector<int32_t>{6, 9}));
  press(vkUp, 0, 0, 0);
  EXPECT_EQ(selection(), (std::vector<int32_t>{6, 6}));
  press(vkDown, 0, 0, 0);
  EXPECT_EQ(selection(), (std::vector<int32_t>{6, 6}));
  // Shift-right grows from the caret; option-down goes to the end.
  press(vkRight, 1, 0, 0);
  press(vkRight, 1, 0, 0);
  EXPECT_EQ(selection(), (std::vector<int32_t>{6, 8}));
  press(vkDown, 0, 1, 0);
  EXPECT_EQ(selection(), (std::vector<int32_t>{15, 15}));
  // The page keys move nothing.
  press(vkPageUp, 0, 0, 0);
  EXPECT_EQ(selection(), (std::vector<int32_t>{15, 15}));
}

}  // namespace

namespace {

TEST_F(StandardFields, AnUpperCaseFieldTakesTypedAndPastedTextInCapitals) {
  notation n;
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 250});
  auto* edit = styled(new tqfEdit(&c), c);
  EXPECT_EQ(n.assign(edit, 453, notation::number(1)), 1);
  EXPECT_EQ(n.get(edit, 453).getlong(), 1);
  focus(edit);
  type("abc \xC3\xA9");
  puttext("xy");
  EXPECT_EQ(edit->WndProc(tqfld::kMsgEditCommand, 2, 3), 1);
  // "é" comes in as the program's own character and goes up to "É".
  EXPECT_EQ(edit->gettext(), "ABC \x83XY");
}

}  // namespace

namespace {

TEST_F(StandardFields, ANullValueShowsAsTheNullTextAndBackAgain) {
  notation n;
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* edit = styled(new tqfEdit(&c), c);
  FLDcreateStruct c2 = at(2, qrect{40, 10, 59, 150});
  auto* next = styled(new tqfEdit(&c2), c2);
  edit->setdataname(store::var(6));
  data.nulls.insert(6);
  EXPECT_EQ(n.assign(edit, 471, notation::number(1)), 1);
  edit->udSetData(1);
  const std::string null = tqfEdit::nulltext();
  ASSERT_FALSE(null.empty());
  EXPECT_EQ(edit->gettext(), null);
  // Typed text is stored as text; the null text typed stores null again.
  focus(edit);
  edit->setSelection(0, static_cast<int32_t>(null.size()));
  type("abc");
  key(vkTab);
  EXPECT_EQ(tqfld::smCurField, next);
  EXPECT_EQ(data.texts[6], "abc");
  EXPECT_EQ(data.nulls.count(6), 0u);
  focus(edit);
  edit->setSelection(0, 3);
  type(null.c_str());
  key(vkTab);
  EXPECT_EQ(data.nulls.count(6), 1u);
  // Without the option a null value shows as nothing.
  EXPECT_EQ(n.assign(edit, 471, notation::number(0)), 1);
  edit->udSetData(1);
  EXPECT_EQ(edit->gettext(), "");
}

// An entry field's data is its text: the field base's setData, getData,
// dataLen and cmpData reach what it shows, loading from its data item and
// its contents attribute go through them, and a checked load of the value
// it already shows leaves the field as the user has it.
TEST_F(StandardFields, AnEntryFieldsDataIsTheTextItShows) {
  notation n;
  auto* edit = entry(1, qrect{10, 10, 29, 150});
  edit->setdataname(store::var(8));
  data.texts[8] = "plum";
  edit->udSetData(1);
  const auto bytes = [](const std::string& s) { return reinterpret_cast<const uchar*>(s.data()); };
  fldval v;
  edit->getData(v);
  EXPECT_EQ(textof(v), "plum");
  EXPECT_EQ(edit->dataLen(), 4);
  EXPECT_FALSE(edit->cmpData(kCsetPlatform, bytes("plum"), 4));
  EXPECT_TRUE(edit->cmpData(kCsetPlatform, bytes("plus"), 4));
  EXPECT_TRUE(edit->cmpData(kCsetPlatform, bytes("plu"), 3));

  // The item's value again: checked, an unchanged text keeps the user's
  // selection; unchecked it is loaded afresh without redrawing, and the
  // selection stays.
  const auto selection = [&] { return std::vector<int32_t>({edit->selfirst(), edit->sellast(), edit->caretpos()}); };
  edit->udSetData(1);
  edit->setSelection(1, 3);
  edit->udSetData(1);
  EXPECT_EQ(selection(), std::vector<int32_t>({1, 3, 3}));
  edit->udSetData(0);
  EXPECT_EQ(selection(), std::vector<int32_t>({1, 3, 3}));
  // A changed value replaces the text whether checked or not; checked, the
  // editable field selects all of it with the caret at the start.
  data.texts[8] = "apricot";
  edit->udSetData(1);
  EXPECT_EQ(edit->gettext(), "apricot");
  EXPECT_EQ(selection(), std::vector<int32_t>({0, 7, 0}));
  // Shorter data keeps an unredrawn selection within it.
  data.texts[8] = "pear";
  edit->udSetData(0);
  EXPECT_EQ(edit->gettext(), "pear");
  EXPECT_EQ(selection(), std::vector<int32_t>({0, 4, 0}));
  // A field that cannot be edited selects nothing of new data.
  edit->setReadOnly(true);
  data.texts[8] = "quince";
  edit->udSetData(1);
  EXPECT_EQ(selection(), std::vector<int32_t>({0, 0, 0}));
  edit->setReadOnly(false);

  // The contents attribute is the data.
  EXPECT_EQ(n.assign(edit, 500, notation::text("fig")), 1);
  EXPECT_EQ(edit->dataLen(), 3);
  EXPECT_EQ(textof(n.get(edit, 500)), "fig");
}

}  // namespace

namespace {

TEST_F(StandardFields, AMaskedFieldChecksNewDataAgainstItsMaskWhileFocused) {
  FLDcreateStruct m = at(1, qrect{10, 10, 29, 150});
  auto* masked = new tqfEditMask(&m);
  ASSERT_TRUE(masked->setEditMask("AAA", 0));
  styled(masked, m);
  masked->setdataname(store::var(8));
  // Without the focus the data is the value as it came.
  data.texts[8] = "ab";
  masked->udSetData(1);
  EXPECT_EQ(masked->gettext(), "ab");
  // Gaining the focus, and new data while it has it, offer each character
  // to the mask at its place: the mask upper-cases letters.
  focus(masked);
  EXPECT_EQ(masked->gettext(), std::string("AB\0", 3)) << "the edit form: one character a position";
  struct Case {
    const char* given;
    std::string kept;
  };
  for (const Case& c : {Case{"xy", std::string("XY\0", 3)}, Case{"", std::string(3, '\0')},
                        Case{"q", std::string("Q\0\0", 3)}}) {
    data.texts[8] = c.given;
    masked->udSetData(1);
    EXPECT_EQ(masked->gettext(), c.kept) << c.given;
  }
}

TEST_F(StandardFields, AValidationThatGivesZeroKeepsTheOldValueAndTheFocus) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* edit = styled(new tqfEdit(&c), c);
  FLDcreateStruct c2 = at(2, qrect{40, 10, 59, 150});
  auto* next = styled(new tqfEdit(&c2), c2);
  edit->setdataname(store::var(7));
  data.texts[7] = "old";
  const auto compiled = [](const char* text) {
    dmcservice* const before = setdmcservice(namesdmcservice());
    fldval calc;
    EXPECT_EQ(calc.toksetcalc(locptype{}, 1, kCsetNative, reinterpret_cast<const uchar*>(text),
                              static_cast<int32_t>(std::strlen(text))),
              0);
    setdmcservice(before);
    return calc;
  };
  edit->setvalidation(compiled("0"), locptype{});
  edit->udSetData(1);
  focus(edit);
  edit->setSelection(0, 3);
  type("new");
  key(vkTab);
  EXPECT_EQ(tqfld::smCurField, edit) << "a refused value keeps the focus";
  EXPECT_EQ(data.texts[7], "old");
  // A validation that gives anything else takes it.
  edit->setvalidation(compiled("1"), locptype{});
  key(vkTab);
  EXPECT_EQ(tqfld::smCurField, next);
  EXPECT_EQ(data.texts[7], "new");
}

}  // namespace

namespace {

// The lookup display's list text: the entry of the key, else the default
// before the first "/", else the key itself.
TEST_F(StandardFields, ALookupFindsTheEntryOfItsKey) {
  const struct {
    const char* list;
    const char* key;
    const char* shown;
  } lookups[] = {
      {"/1=Red/2=Green", "1", "Red"},      {"/1=Red/2=Green", "3", "3"},   {"None/1=Red/2=Green", "3", "None"},
      {"None/1=Red/2=Green", "2", "Green"}, {"/11=Eleven/1=One", "1", "One"}, {"", "", ""},
  };
  for (const auto& l : lookups) EXPECT_EQ(tqfEdit::evalLookup(l.list, l.key), l.shown) << l.list << " " << l.key;
  EXPECT_EQ(tqfEdit::evalLookup("/" + std::string(300, 'k') + "=x", std::string(300, 'k')), std::string(240, 'k'))
      << "the key is cut to 240 characters";
}

TEST_F(StandardFields, WithoutScrollingOnlyWhatFitsTheWidthIsTaken) {
  auto* edit = entry(1, qrect{10, 10, 29, 80});
  ASSERT_TRUE(edit->fitwidth());
  focus(edit);
  type(std::string(30, 'm').c_str());
  const size_t typed = edit->gettext().size();
  ASSERT_GT(typed, 0u);
  ASSERT_LT(typed, 30u) << "typing past the right edge stops";
  EXPECT_EQ(edit->refused(), static_cast<int32_t>(30 - typed)) << "each refused key beeps";
  const GDItextSpecStruct spec = edit->textspec();
  const auto width = [&](const std::string& t) {
    return GDItextWidth(reinterpret_cast<const uchar*>(t.data()), static_cast<int16_t>(t.size()), &spec);
  };
  // The area is the client width less the text's inset on both sides.
  EXPECT_LE(width(edit->gettext()), 71 - 4);
  EXPECT_GT(width(edit->gettext() + "m"), 71 - 4);
  // A paste takes the longest prefix that fits, then beeps once.
  edit->settext("");
  const int32_t before = edit->refused();
  puttext("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii");
  edit->WndProc(tqfld::kMsgEditCommand, 2, 3);
  EXPECT_LE(width(edit->gettext()), 67);
  EXPECT_GT(width(edit->gettext() + "i"), 67);
  EXPECT_EQ(edit->refused(), before + 1);
  // A masked field never limits by width.
  FLDcreateStruct m = at(2, qrect{40, 10, 59, 80});
  auto* masked = styled(new tqfEditMask(&m), m);
  EXPECT_FALSE(masked->fitwidth());
}

// A scrolling entry field brings the first position into view with
// useFirst, else the second; a selection made leftwards shows its caret end.
TEST_F(StandardFields, ScrollToBringsTheFirstOrTheSecondPositionIntoView) {
  notation n;
  auto* edit = entry(1, qrect{10, 10, 29, 80});
  EXPECT_EQ(n.assign(edit, 409, notation::number(1)), 1);
  const std::string text = "the quick brown fox jumps over the lazy dog";
  edit->settext(text);
  qrect client;
  WNDgetClientRect(edit->hwnd(), &client);
  const auto inview = [&](int32_t pos) {
    const int32_t x = edit->charx(pos);
    return x >= client.left && x <= client.right;
  };
  const auto end = static_cast<int32_t>(text.size());
  struct row {
    int32_t from, to;
    uchar useFirst;
    int32_t shown, hidden;
  } rows[] = {{0, end, 0, end, 0}, {0, end, 1, 0, end}, {end, 0, 1, end, 0}, {end, 0, 0, 0, end}};
  for (const row& r : rows) {
    edit->scrollTo(r.from, r.to, r.useFirst);
    EXPECT_TRUE(inview(r.shown)) << r.from << "," << r.to << "," << int(r.useFirst);
    EXPECT_FALSE(inview(r.hidden)) << r.from << "," << r.to << "," << int(r.useFirst);
  }
  // Shift-home from the end selects leftwards: the caret end, the start,
  // comes into view.
  focus(edit);
  key(vkEnd);
  ASSERT_FALSE(inview(0));
  qkey home = makekey(vkHome, 1, 0, 0);
  WNDdoKeyMessage(&home, kWMkeyDown);
  EXPECT_EQ(edit->selfirst(), 0);
  EXPECT_EQ(edit->sellast(), end);
  EXPECT_TRUE(inview(0));
}

TEST_F(StandardFields, AScrollingFieldKeepsTheCaretInViewAndScrollsByKeys) {
  notation n;
  auto* edit = entry(1, qrect{10, 10, 29, 80});
  EXPECT_EQ(n.assign(edit, 409, notation::number(1)), 1);
  EXPECT_EQ(n.get(edit, 409).getlong(), 1);
  EXPECT_FALSE(edit->fitwidth());
  focus(edit);
  const std::string text = "the quick brown fox jumps over the lazy dog";
  type(text.substr(0, 20).c_str());
  type(text.substr(20).c_str());
  ASSERT_EQ(edit->gettext(), text) << "a scrolling field takes what is wider than it";
  EXPECT_GT(edit->hscrollpos(), 0);
  qrect client;
  WNDgetClientRect(edit->hwnd(), &client);
  const auto inview = [&](int32_t pos) {
    const int32_t x = edit->charx(pos);
    return x >= client.left && x <= client.right;
  };
  EXPECT_TRUE(inview(static_cast<int32_t>(text.size()))) << "the caret at the end is in view";
  EXPECT_FALSE(inview(0));
  // A press near the left edge finds a character that is scrolled in.
  click(12, 20);
  EXPECT_GT(edit->selfirst(), 0);
  // Home scrolls back to the start.
  key(vkHome);
  EXPECT_EQ(edit->hscrollpos(), 0);
  EXPECT_TRUE(inview(0));
  // Control-option-right scrolls a step and leaves the caret.
  qkey step = makekey(vkRight, 0, 1, 1);
  WNDdoKeyMessage(&step, kWMkeyDown);
  EXPECT_EQ(edit->hscrollpos(), 1);
  EXPECT_EQ(edit->selfirst(), 0);
  // Undo brings the text back scrolled as it was.
  key(vkEnd);
  const int32_t scrolled = edit->hscrollpos();
  ASSERT_GT(scrolled, 0);
  key(vkHome);
  ASSERT_EQ(edit->hscrollpos(), 0);
  edit->saveUndo();
  key(vkEnd);
  edit->undo();
  EXPECT_EQ(edit->hscrollpos(), 0);
  edit->undo();
  EXPECT_EQ(edit->hscrollpos(), scrolled) << "a second undo redoes, scrolled as it was";
  // New data shows from the start.
  edit->setdatatext(text + " again", 0);
  EXPECT_EQ(edit->hscrollpos(), 0);
  EXPECT_TRUE(inview(0));
  // Turning it off scrolls back to the start.
  EXPECT_EQ(n.assign(edit, 409, notation::number(0)), 1);
  EXPECT_EQ(edit->hscrollpos(), 0);
  EXPECT_TRUE(edit->fitwidth());
  // A right-aligned scrolling field starts at the end of its range, its
  // text against the right side.
  FLDcreateStruct r = at(2, qrect{40, 10, 59, 80});
  auto* right = new tqfEdit(&r);
  right->setTextSpec(GDItextSpecStruct{sans(11), 0, kJstRight, 0x000000});
  right->sethscroll(1);
  ASSERT_TRUE(right->setup(&r));
  EXPECT_GT(right->scrollorigin(), 0);
  EXPECT_EQ(right->hscrollpos(), right->scrollorigin());
  right->settext("abc");
  qrect rc;
  WNDgetClientRect(right->hwnd(), &rc);
  EXPECT_EQ(right->charx(3), rc.right - 2 + 1);
}

TEST_F(StandardFields, AnEntryFieldFollowsItsWindowsSizeAndItsFont) {
  // A right-aligned field with the caret at the end of its text: sizing
  // its window moves the caret with the right side.
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 80});
  auto* edit = new tqfEdit(&c);
  edit->setTextSpec(GDItextSpecStruct{sans(11), 0, kJstRight, 0x000000});
  ASSERT_TRUE(edit->setup(&c));
  edit->settext("abc");
  focus(edit);
  edit->setSelection(3, 3);
  qpoint before{}, after{};
  WNDgetCaretPos(&before);
  ASSERT_EQ(before.h, edit->calcCaretRect().left);
  WNDsetWindowPos(edit->frameHwnd(), nullptr, 10, 10, 111, 20, kSWPnoZOrder);
  WNDgetCaretPos(&after);
  EXPECT_EQ(after.h, before.h + 40) << "the caret follows the field's right side";
  EXPECT_EQ(after.h, edit->calcCaretRect().left);
  // A larger font gives larger scroll units, and the caret end of a
  // scrolled text stays in view.
  auto* scroller = entry(2, qrect{40, 10, 59, 80});
  scroller->sethscroll(1);
  const int32_t small = scroller->scrollunit(0), smallLine = scroller->scrollunit(1);
  focus(scroller);
  type("the quick brown fox jumps");
  scroller->setTextSpec(GDItextSpecStruct{sans(24), 0, 0, 0x000000});
  EXPECT_GT(scroller->scrollunit(0), small);
  EXPECT_GT(scroller->scrollunit(1), smallLine);
  qrect client;
  WNDgetClientRect(scroller->hwnd(), &client);
  const int32_t x = scroller->charx(scroller->caretpos());
  EXPECT_TRUE(x >= client.left && x <= client.right) << x;
}

// Typing into a long scrolled text measures it through its whole length
// at most once a key, whatever its alignment: the widths of the prefixes
// before the caret are kept. The kept widths stay true after an edit in
// the middle and a change of font.
TEST_F(StandardFields, TypingMeasuresTheWholeTextAtMostOnceAKey) {
  constexpr int kKeys = 120, kMiddle = 40;
  const struct {
    qjst jst;
    const char* name;
  } alignments[] = {{kJstLeft, "left"}, {kJstCentre, "centred"}, {kJstRight, "right"}};
  int32_t number = 1;
  for (const auto& a : alignments) {
    auto* edit = entry(number, qrect{10 + 30 * number, 10, 29 + 30 * number, 80});
    number++;
    edit->setTextSpec(GDItextSpecStruct{sans(11), 0, a.jst, 0x000000});
    edit->sethscroll(1);
    focus(edit);
    const int64_t before = edit->wholemeasures();
    for (int i = 0; i < kKeys; i++) type(std::string(1, static_cast<char>('a' + i % 26)).c_str());
    ASSERT_EQ(edit->gettext().size(), static_cast<size_t>(kKeys)) << a.name;
    EXPECT_LE(edit->wholemeasures() - before, kKeys) << a.name;
    if (a.jst == kJstLeft) {
      EXPECT_GT(edit->hscrollpos(), edit->scrollorigin()) << "the text scrolled as it grew";
    }
    // Each position stands where a fresh measurement of its prefix puts it.
    const auto agrees = [&](const char* after) {
      const std::string text = edit->gettext();
      const GDItextSpecStruct spec = edit->textspec();
      for (const int32_t p : {1, kMiddle, kMiddle + 1, static_cast<int32_t>(text.size())}) {
        const int32_t fresh = GDItextWidth(reinterpret_cast<const uchar*>(text.data()), static_cast<int16_t>(p), &spec);
        EXPECT_EQ(edit->charx(p) - edit->charx(0), fresh) << a.name << " " << after << " at " << p;
      }
    };
    agrees("typed");
    edit->setSelection(kMiddle, kMiddle);
    type("W");
    agrees("an insert in the middle");
    edit->setTextSpec(GDItextSpecStruct{sans(24), 0, a.jst, 0x000000});
    agrees("a larger font");
  }
}

// Text typed past the right side scrolls and is drawn from the characters
// that show; its pixels are those of the whole text drawn at its left edge
// (kerning and ligatures included), and what a key measures does not grow
// with the text.
TEST_F(StandardFields, ScrolledTextIsDrawnAsTheWholeTextWouldBe) {
  constexpr int kKeys = 240, kWindow = 60;
  const char kTyped[] = "AVTo Wafi.fl ffiLT y, \"A'T Yo";
  const struct {
    const char* name;
    qjst jst;
    uchar password;
    uchar righttoleft;
    bool scrolls;  // (right-aligned text grows leftwards in place)
  } cases[] = {{"left", kJstLeft, 0, 0, true},
               {"centred", kJstCentre, 0, 0, true},
               {"right", kJstRight, 0, 0, false},
               {"password", kJstLeft, '*', 0, true},
               {"right to left", kJstLeft, 0, 1, false}};
  int32_t number = 1;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* edit = entry(number, qrect{10 + 30 * number, 10, 29 + 30 * number, 90});
    number++;
    edit->setTextSpec(GDItextSpecStruct{sans(11), 0, c.jst, 0x000000});
    edit->sethscroll(1);
    edit->setpasswordchar(c.password);
    edit->setrighttoleft(c.righttoleft);
    focus(edit);
    // What the keys of two stretches of typing measure, one early, one late.
    int64_t at[4] = {0, 0, 0, 0};
    for (int i = 0; i < kKeys; i++) {
      if (i == kWindow) at[0] = edit->measuredchars();
      if (i == 2 * kWindow) at[1] = edit->measuredchars();
      if (i == kKeys - kWindow) at[2] = edit->measuredchars();
      type(std::string(1, kTyped[i % (sizeof kTyped - 1)]).c_str());
    }
    at[3] = edit->measuredchars();
    const int64_t early = at[1] - at[0], late = at[3] - at[2];
    // Right-to-left text is still measured whole.
    if (!c.righttoleft) {
      EXPECT_LE(late, early + early / 4) << "early " << early << ", late " << late;
    }
    qrect client;
    WNDgetClientRect(edit->hwnd(), &client);
    const auto drawnwhole = [&](const char* when) {
      wndevents::updateWindows();
      WNDhideCaret();
      const std::vector<uint32_t> seen = shown(edit);
      // The whole text drawn at the field's left edge over its background.
      std::string text = edit->displaytext();
      if (c.righttoleft) text.assign(text.rbegin(), text.rend());
      HDCstruct* dc = WNDstartDraw(edit->hwnd());
      theme::fill(dc, client, GDIresolveColor(tqfEdit::kFillBack));
      GDItextSpecStruct spec = edit->textspec();
      GDIstartText(dc, &spec);
      GDIsetTextColor(dc, GDIresolveColor(edit->displaycolour()));
      GDIdrawText(dc, edit->getLeftEdge(), edit->texttop(client), reinterpret_cast<const uchar*>(text.data()),
                  static_cast<int16_t>(text.size()), kJstLeft);
      GDIendText(dc, &spec);
      WNDendDraw(edit->hwnd(), dc);
      EXPECT_EQ(seen, shown(edit)) << when;
      WNDshowCaret();
    };
    drawnwhole("typed");
    if (c.scrolls) {
      EXPECT_NE(edit->hscrollpos(), edit->scrollorigin()) << "the text scrolled";
    }
    const auto length = static_cast<int32_t>(edit->gettext().size());
    EXPECT_GT(std::abs(edit->charx(length) - edit->charx(0)), 3 * (client.right - client.left))
        << "the text is wider than the field";
    // A shorter text in its place is drawn from its start again.
    edit->settext("AVTo");
    drawnwhole("replaced");
  }
}

// A selection far wider than the field is drawn as it would be whole, and
// only the part of it that shows is laid out.
TEST_F(StandardFields, AWideSelectionIsDrawnAsAWholeOneWouldBe) {
  constexpr int kLength = 240;
  const char kTyped[] = "AVTo Wafi.fl ffiLT y, \"A'T Yo";
  auto* edit = entry(1, qrect{40, 10, 59, 90});
  edit->setTextSpec(GDItextSpecStruct{sans(11), 0, kJstLeft, 0x000000});
  edit->sethscroll(1);
  focus(edit);
  for (int i = 0; i < kLength; i++) type(std::string(1, kTyped[i % (sizeof kTyped - 1)]).c_str());
  const std::string text = edit->gettext();
  ASSERT_EQ(text.size(), static_cast<size_t>(kLength));
  const auto afterf = static_cast<int32_t>(text.find("fi")) + 1;
  qrect client;
  WNDgetClientRect(edit->hwnd(), &client);
  // The lengths of the text runs a paint lays out.
  static std::vector<int32_t> runs;
  const auto laidout = [&] {
    runs.clear();
    GDIsetOptionClick([](HDCstruct*, int32_t, int32_t, const uchar*, int32_t n) { runs.push_back(n); }, true);
    edit->inval(nullptr);
    wndevents::updateWindows();
    GDIsetOptionClick(nullptr, false);
    return runs;
  };
  const struct {
    const char* name;
    int32_t from, to;
    bool shortruns;  // (a selection that starts after an "f" is laid out whole)
  } cases[] = {{"to the end", 5, kLength, true},
               {"all", 0, kLength, true},
               {"after an f", afterf, kLength, false},
               {"out of view", 3, 20, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit->setSelection(c.from, c.to);
    WNDhideCaret();
    const std::vector<uint32_t> seen = drawn(edit);
    // The old way: the highlight, the whole text, the whole selection in
    // the highlight's text colour from where the selection starts.
    const int32_t hilite = edit->charx(c.from), wide = edit->charx(c.to) - hilite;
    HDCstruct* dc = WNDstartDraw(edit->hwnd());
    theme::fill(dc, client, GDIresolveColor(tqfEdit::kFillBack));
    theme::fill(dc, qrect{client.top, hilite, client.bottom, hilite + wide - 1}, GDIresolveColor(tqfld::kHiliteColour));
    GDItextSpecStruct spec = edit->textspec();
    GDIstartText(dc, &spec);
    const int32_t top = edit->texttop(client);
    GDIsetTextColor(dc, GDIresolveColor(edit->displaycolour()));
    GDIdrawText(dc, edit->getLeftEdge(), top, reinterpret_cast<const uchar*>(text.data()), kLength, kJstLeft);
    GDIsetTextColor(dc, GDIresolveColor(tqfld::kHiliteTextColour));
    GDIdrawText(dc, hilite, top, reinterpret_cast<const uchar*>(text.data()) + c.from,
                static_cast<int16_t>(c.to - c.from), kJstLeft);
    GDIendText(dc, &spec);
    WNDendDraw(edit->hwnd(), dc);
    EXPECT_EQ(seen, shown(edit));
    const std::vector<int32_t> lengths = laidout();
    ASSERT_FALSE(lengths.empty());
    if (c.shortruns) {
      EXPECT_LT(*std::max_element(lengths.begin(), lengths.end()), kLength / 4);
    }
    WNDshowCaret();
  }
}

// In a text far longer than the field (past where its scrolling reaches),
// a key measures about what lies near it, not everything before it.
TEST_F(StandardFields, AKeyInALongTextMeasuresWhatLiesNearIt) {
  constexpr int kLength = 6000, kKeys = 20, kMostPerKey = 400;
  static_assert(kLength > 4000);
  auto* edit = entry(1, qrect{10, 10, 29, 90});
  edit->setTextSpec(GDItextSpecStruct{sans(11), 0, kJstLeft, 0x000000});
  edit->sethscroll(1);
  std::string text;
  for (int i = 0; i < kLength; i++) text += static_cast<char>('a' + i % 26);
  edit->settext(text);
  focus(edit);
  edit->setSelection(kLength, kLength);
  // (Widths measured whole stop at 32,767 pixels: a prefix below that.)
  constexpr int kMeasurable = 4000;
  EXPECT_EQ(edit->charx(kMeasurable) - edit->charx(0),
            GDItextWidth(reinterpret_cast<const uchar*>(text.data()), kMeasurable, &edit->textspec()))
      << "the width through places kept along the text is the whole prefix's";
  const int64_t before = edit->measuredchars();
  for (int i = 0; i < kKeys; i++) type("x");
  EXPECT_EQ(edit->gettext().size(), static_cast<size_t>(kLength + kKeys));
  EXPECT_LE(edit->measuredchars() - before, kKeys * kMostPerKey);
}

// A character typed into left-aligned text repaints from just before it
// to the right side; the text before it is left as painted.
TEST_F(StandardFields, TypingRepaintsFromTheCaretOn) {
  // A field that keeps the areas it was asked to paint.
  struct seenfield : tqfEdit {
    using tqfEdit::tqfEdit;
    bool paint(HWNDstruct* h, WNDpaintStruct* ps) override {
      seen.unite(ps->paint);
      paints++;
      return tqfEdit::paint(h, ps);
    }
    qrgn seen;
    int paints = 0;
  };
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 200});
  auto* edit = styled(new seenfield(&c), c);
  focus(edit);
  type("abcdefgh");
  wndevents::updateWindows();
  const int32_t caret = edit->charx(edit->caretpos());
  edit->seen.setempty();
  edit->paints = 0;
  type("i");
  wndevents::updateWindows();
  ASSERT_EQ(edit->gettext(), "abcdefghi");
  ASSERT_GT(edit->paints, 0);
  qrect client;
  WNDgetClientRect(edit->hwnd(), &client);
  const qrect painted = edit->seen.bounds();
  EXPECT_GT(painted.left, edit->charx(1)) << "the first characters are not repainted";
  EXPECT_LT(painted.left, caret);
  EXPECT_EQ(painted.right, client.right);
  EXPECT_FALSE(edit->seen.contains(client.left, (client.top + client.bottom) / 2));
}

TEST_F(StandardFields, RightToLeftTextRunsFromTheRightSide) {
  notation n;
  auto* edit = entry(1, qrect{10, 10, 29, 150});
  EXPECT_EQ(n.assign(edit, 1016, notation::number(1)), 1);
  EXPECT_EQ(n.get(edit, 1016).getlong(), 1);
  EXPECT_NE(WNDgetWindowLong(edit->hwnd(), -20) & kWSEscrollLeft, 0u);
  focus(edit);
  type("abcd");
  // The first character stands rightmost.
  EXPECT_GT(edit->charx(0), edit->charx(1));
  EXPECT_GT(edit->charx(3), edit->charx(4));
  // A press right of the text is before its first character, one left of
  // it after its last.
  const int32_t right = edit->charx(0), left = edit->charx(4);
  EXPECT_EQ(edit->ptToChar(qpoint{15, right + 3}), 1);
  EXPECT_EQ(edit->ptToChar(qpoint{15, left - 3}), 5);
  // Left moves towards the end, right towards the start.
  edit->setSelection(2, 2);
  key(vkLeft);
  EXPECT_EQ(edit->selfirst(), 3);
  key(vkRight);
  key(vkRight);
  EXPECT_EQ(edit->selfirst(), 1);
  // Turned off, the text runs from the left again.
  EXPECT_EQ(n.assign(edit, 1016, notation::number(0)), 1);
  EXPECT_EQ(WNDgetWindowLong(edit->hwnd(), -20) & kWSEscrollLeft, 0u);
  EXPECT_LT(edit->charx(0), edit->charx(1));
}

}  // namespace

namespace {

datestamptype dayof(int16_t year, int8_t month, int8_t day) {
  datestamptype d{};
  d.year = year;
  d.month = month;
  d.day = day;
  d.hasdate = 1;
  return d;
}

TEST_F(StandardFields, AMaskedDateFieldShowsItsDisplayFormatAndStoresTheTypedDate) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 200});
  auto* masked = new tqfEditMask(&c);
  masked->setDisplayFormat(tqfEditMask::kModeDate, "%d %B %Y");
  styled(masked, c);
  // A date in the text the value layer gives shows in the display format.
  fldval date;
  date.setdate(dayof(2026, 12, 31), kDatetime);
  str255 text;
  date.getchar(text, 0);
  masked->settext(std::string(text.view()));
  EXPECT_EQ(masked->displaytext(), "31 December 2026");
  // A text that is no date shows plainly; an empty one as nothing.
  masked->settext("soon");
  EXPECT_EQ(masked->displaytext(), "soon");
  masked->settext("");
  EXPECT_EQ(masked->displaytext(), "");
  // A date item with a mask and its date format: loaded as typed into the
  // mask, shown in the display format, and a typed date stored as a date.
  FLDcreateStruct m = at(2, qrect{40, 10, 59, 200});
  auto* typed = new tqfEditMask(&m);
  data.dates[7] = dayof(2026, 3, 9);
  typed->setdataname(store::var(7));
  ASSERT_TRUE(typed->setEditMask("##/##/####~%d/%m/%Y~", 0));
  typed->setDisplayFormat(tqfEditMask::kModeDate, "%d %B %Y");
  styled(typed, m);
  typed->udSetData(0);
  EXPECT_EQ(typed->gettext(), "09032026");
  EXPECT_EQ(typed->displaytext(), "9 March 2026");
  auto* next = entry(3, qrect{70, 10, 89, 200});
  focus(typed);
  EXPECT_EQ(typed->displaytext(), "09/03/2026") << "the edit form";
  typed->setSelection(0, 8);
  type("24122027");
  key(vkTab);
  ASSERT_EQ(tqfld::smCurField, next);
  EXPECT_EQ(data.dates[7].year, 2027);
  EXPECT_EQ(data.dates[7].month, 12);
  EXPECT_EQ(data.dates[7].day, 24);
  focus(next);
  EXPECT_EQ(typed->displaytext(), "24 December 2027");
  // A typed text that is no date in the date format is refused.
  focus(typed);
  typed->setSelection(0, 8);
  type("99999999");
  key(vkTab);
  EXPECT_EQ(tqfld::smCurField, typed);
  EXPECT_EQ(data.dates[7].year, 2027);
}

}  // namespace

namespace {

// Icons as 12 x 12 red squares, measured and drawn as the program's
// picture drawer does.
class squares : public GDIpictureDrawer {
 public:
  static constexpr int32_t kSide = 12;
  bool drawIcon(HDCstruct*, int32_t, qrect&, bool, bool) override { return false; }
  void drawPicture(HDCstruct* dc, int32_t, qrect& rect, int32_t, int32_t, bool keep, bool draw, tqappfile*,
                   uchar*) override {
    if (!keep) rect = qrect{rect.top, rect.left, rect.top + kSide - 1, rect.left + kSide - 1};
    if (draw) theme::fill(dc, rect, 0xFF0000);
    drawn.push_back(rect);
  }
  std::vector<qrect> drawn;
};

TEST_F(StandardFields, AButtonsIconStandsByItsTextsJustification) {
  squares icons;
  GDIpictureDrawer* const before = GDIsetPictureDrawer(&icons);
  struct layout {
    qjst jst;
    const char* text;
    int32_t style;
    // Where the icon's left side lies against the button's centre x, -1
    // left of it, 0 centred, 1 right of it.
    int32_t side;
  };
  const layout cases[] = {
      {kJstRight, "Go", 1, -1},   // right-justified: the icon left of the text
      {kJstLeft, "Go", 1, 1},     // left-justified: right of it
      {kJstCentre, "Go", 1, 0},   // centred: above it
      {kJstRight, "", 1, 1},      // no text: placed right
      {kJstCentre, "Go", 6, 0},   // a bevel button: the icon alone, centred
  };
  notation n;
  int32_t number = 1;
  for (const layout& c : cases) {
    FLDcreateStruct f = at(number++, qrect{10, 10, 49, 109});
    auto* push = new tqfPush(&f);
    push->setlabel(c.text);
    push->setTextSpec(GDItextSpecStruct{sans(11), 0, c.jst, 0x000000});
    push->setbuttonstyle(c.style);
    ASSERT_TRUE(push->setup(&f));
    push->setTextInfo();
    EXPECT_EQ(n.assign(push, 250, notation::number(1600)), 1);
    EXPECT_EQ(n.get(push, 250).getlong(), 1600);
    icons.drawn.clear();
    push->inval(nullptr);
    wndevents::updateWindows();
    ASSERT_FALSE(icons.drawn.empty()) << c.jst << " " << c.text;
    const qrect icon = icons.drawn.back();
    const int32_t centre = 50 - 1, middle = (icon.left + icon.right) / 2;
    if (c.side < 0) {
      EXPECT_LT(icon.right, centre) << c.jst << " " << c.text;
    } else if (c.side > 0) {
      EXPECT_GT(icon.left, centre) << c.jst << " " << c.text;
    } else {
      EXPECT_NEAR(middle, centre, 2) << c.jst << " " << c.text;
    }
    if (c.jst == kJstCentre && c.style == 1) {
      EXPECT_LT(icon.bottom, 20) << "above the text";
    }
    if (c.style == 6 || *c.text == 0) {
      EXPECT_NEAR((icon.top + icon.bottom) / 2, 19, 2) << "centred up and down";
    }
    delete push;
  }
  GDIsetPictureDrawer(before);
}

// Icons drawn in their states: each drawing's picture mode and whether it
// was greyed.
class stateicons : public squares {
 public:
  void drawIconState(HDCstruct* dc, int32_t id, const qrect& rect, int32_t mode, bool greyed, int32_t hjst,
                     int32_t vjst, tqappfile* library) override {
    states.push_back({mode, greyed});
    squares::drawIconState(dc, id, rect, mode, greyed, hjst, vjst, library);
  }
  std::vector<std::pair<int32_t, bool>> states;
};

TEST_F(StandardFields, AFramelessButtonShowsItsParentAndPlacesItsTextByItsJustification) {
  // The window's background shows through a button of style 0, whatever
  // its own back colour; only its text is drawn.
  FLDcreateStruct f = at(1, qrect{10, 10, 39, 149});
  auto* bare = new tqfPush(&f, tqfPush::kStyleNoFrame);
  bare->setBackgroundFill(0, 0, 0x00FF00);
  bare->setlabel("II");
  styled(bare, f);
  const uint32_t window = pixel(200, 150);
  for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {149, 10}, {10, 39}, {149, 39}, {80, 12}})
    EXPECT_EQ(pixel(x, y), window) << x << "," << y;
  // The text stands where its justification puts it: one pixel in from
  // the left, against the right edge, or centred.
  const auto inked = [&](int32_t& from, int32_t& to) {
    from = INT32_MAX, to = INT32_MIN;
    bare->inval(nullptr);
    for (int x = 10; x <= 149; x++)
      for (int y = 10; y <= 39; y++)
        if (pixel(x, y) != window) from = std::min(from, x), to = std::max(to, x);
  };
  struct place {
    qjst jst;
    int32_t least, most;  // where the text's left ink may start
  };
  for (const place& c : {place{kJstLeft, 11, 13}, place{kJstRight, 120, 146}, place{kJstCentre, 70, 79}}) {
    bare->setTextSpec(GDItextSpecStruct{sans(11), 0, c.jst, 0x000000});
    int32_t from = 0, to = 0;
    inked(from, to);
    EXPECT_GE(from, c.least) << c.jst;
    EXPECT_LE(from, c.most) << c.jst;
    if (c.jst == kJstRight) {
      EXPECT_GE(to, 146) << "right-justified text ends at the edge";
    }
    if (c.jst == kJstCentre) {
      EXPECT_NEAR((from + to) / 2, 80, 2);
    }
  }
  // Designed, it shows a dotted frame, design grey over white, with the
  // parent left inside; the system button draws its own face over the
  // parent.
  bare->state(2) |= tqfld::kState2Design;
  bare->inval(nullptr);
  const uint32_t grey = GDIresolveColor(0x80000034) & 0xFFFFFF;
  ASSERT_NE(grey, 0xFFFFFFu);
  for (int x : {10, 149}) {
    int greys = 0, whites = 0;
    for (int y = 10; y <= 39; y++) {
      greys += pixel(x, y) == grey;
      whites += pixel(x, y) == 0xFFFFFF;
    }
    // About every other pixel of the side (the pattern follows the window).
    EXPECT_EQ(greys + whites, 30) << "side at " << x;
    EXPECT_GE(greys, 14);
    EXPECT_GE(whites, 14);
  }
  EXPECT_EQ(pixel(20, 14), window) << "the inside is left as it was";
  bare->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
  bare->setbuttonstyle(tqfPush::kStyleSystem);
  bare->inval(nullptr);
  EXPECT_NE(pixel(80, 25), window) << "the system button's face";
  // The styles offered: each named style but the old 2 and 3 (which are
  // taken, and drawn as the system button).
  notation n;
  fldval offered;
  valpasstype vp(&n.item, n.loc, nullptr, 0);
  ASSERT_TRUE(bare->udAttrib(&n.item, 538, tqfld::kOpList, 0, vp, offered));
  qlist styles(offered.getlist(0, 1, 0));
  std::vector<int32_t> constants;
  for (int32_t line = 1; line <= styles.linecnt(); line++) {
    int32_t value = 0;
    styles.getline(line, value);
    constants.push_back(value);
  }
  EXPECT_EQ(constants, (std::vector<int32_t>{730, 731, 734, 735, 736, 737, 738}));
  // Only the frameless style takes a background theme.
  for (int32_t style : {tqfPush::kStyleNoFrame, tqfPush::kStyleSystem}) {
    bare->setbuttonstyle(style);
    fldval can;
    ASSERT_TRUE(bare->udAttrib(&n.item, kAttBackTheme, tqfld::kOpCanAssign, 0, vp, can));
    EXPECT_EQ(can.getlong(), style == tqfPush::kStyleNoFrame ? 1 : 0) << style;
  }
  // An OK button shows the default look while it is designed.
  FLDcreateStruct o = at(3, qrect{90, 10, 119, 149});
  auto* ok = new tqfUpush(&o, tqfUpush::kModeOK, 0);
  styled(ok, o);
  ASSERT_FALSE(ok->isdefault());
  EXPECT_EQ(ok->drawflags() & kBtnDefault, 0u);
  ok->state(2) |= tqfld::kState2Design;
  EXPECT_NE(ok->drawflags() & kBtnDefault, 0u);
  // A button made without a style is the system one, its text centred.
  FLDcreateStruct g = at(2, qrect{50, 10, 79, 149});
  tqfPush plain(&g);
  EXPECT_EQ(plain.buttonstyle(), tqfPush::kStyleSystem);
  EXPECT_EQ(plain.textspec().justification, kJstCentre);
}

TEST_F(StandardFields, InactiveButtonsAndBoxesGreyTheirIconsAndPressedOnesShowTheirState) {
  stateicons icons;
  GDIpictureDrawer* const before = GDIsetPictureDrawer(&icons);
  FLDcreateStruct f = at(1, qrect{10, 10, 39, 109});
  auto* push = new tqfUpush(&f, 0, tqfUpush::activeOutsideEnterData);
  push->setlabel("Go");
  styled(push, f);
  push->seticon(1600);
  const auto drawn = [&](tqfld* field) {
    icons.states.clear();
    field->inval(nullptr);
    wndevents::updateWindows();
    return icons.states.empty() ? std::pair<int32_t, bool>{-1, false} : icons.states.back();
  };
  using look = std::pair<int32_t, bool>;
  EXPECT_EQ(drawn(push), (look{0, false})) << "active";
  push->setpressed(1);
  EXPECT_EQ(drawn(push), (look{2, false})) << "pressed";
  push->setpressed(0);
  push->setActive(0);
  EXPECT_EQ(drawn(push), (look{0, true})) << "disabled";
  push->setActive(1);
  push->setReadOnly(true);
  EXPECT_TRUE(push->inactivelook());
  EXPECT_EQ(drawn(push), (look{0, true})) << "read-only";
  push->setgreywheninactive(0);
  EXPECT_EQ(drawn(push), (look{0, false})) << "no inactive look";
  // A check box with a state's icon: checked 1, pressed 2 more, greyed
  // while disabled; without one the theme's box is drawn.
  tqfCheck* box = checkbox(2, qrect{50, 10, 69, 150}, "Box");
  EXPECT_EQ(drawn(box).first, -1) << "the theme's box";
  box->seticonid(200);
  EXPECT_EQ(drawn(box), (look{0, false}));
  box->check(1);
  EXPECT_EQ(drawn(box), (look{1, false}));
  box->setpressed(1);
  EXPECT_EQ(drawn(box), (look{3, false}));
  box->setpressed(0);
  box->setActive(0);
  EXPECT_EQ(drawn(box), (look{1, true}));
  GDIsetPictureDrawer(before);
}

TEST_F(StandardFields, APressedButtonKeepsItsPlaceToItself) {
  // While a press holds the mouse the button does not give its place in
  // its parent; it measures its text again when asked.
  FLDcreateStruct f = at(1, qrect{10, 10, 39, 109});
  auto* button = new tqfPush(&f);
  button->setlabel("Go");
  styled(button, f);
  qrect r;
  const auto place = [&] {
    return button->WndProc(button->frameHwnd(), 1052, 0, reinterpret_cast<unsigned long>(&r), 0);
  };
  EXPECT_EQ(place(), 1u);
  EXPECT_EQ(r.top, 10);
  down(20, 20);
  ASSERT_TRUE(button->ishilited());
  EXPECT_EQ(place(), 0u);
  up(20, 20);
  EXPECT_EQ(place(), 1u);
  EXPECT_EQ(button->WndProc(button->hwnd(), 1061, 0, 0, 0), 1u);
  EXPECT_EQ(button->linecount(), 1);
}

TEST_F(StandardFields, APressWhoseReleaseCameFirstIsOneClickAndHoldsNoMouse) {
  // A release whose event runs before its press's (both queued from one
  // pass of the display's events): the press clicks at once rather than
  // holding the mouse for a release that is gone.
  FLDcreateStruct f = at(1, qrect{10, 10, 39, 109});
  auto* button = new tqfPush(&f);
  button->setlabel("Go");
  styled(button, f);
  events.log.clear();
  button_(SDL_MOUSEBUTTONUP, 20, 20);
  wndevents::dispatchEvents(0);
  qkey k = makekey();
  qpoint at{20, 20};
  EXPECT_TRUE(button->mouse(button->hwnd(), kWMlButtonDown, &k, &at, 1));
  EXPECT_EQ(events.fieldsof(5), (std::vector<int32_t>{1}));
  EXPECT_FALSE(WNDhasCapture(button->hwnd(), kCaptureMouse));
  EXPECT_FALSE(button->ishilited());
}

TEST_F(StandardFields, FieldsPaintARowsValueAndKeepTheirOwn) {
  // A field painted for a row as a grid paints its child into its own
  // window, at a place of the window below the fields; that place's
  // pixels.
  // (asrow: painted as a row even without a list; else the field's own
  // paint without one.)
  constexpr int32_t kTop = 150, kLeft = 10, kH = 24, kW = 120;
  constexpr uint32_t kRowBack = 0xF0F0F0;
  const auto rowpicture = [&](tqfld* f, qlist* rows, bool asrow = false) {
    // (The window's own paints first, so that they do not cover the row.)
    wndevents::updateWindows();
    HDCstruct* dc = WNDstartDraw(top->hwnd());
    theme::fill(dc, qrect{kTop, kLeft, kTop + kH - 1, kLeft + kW - 1}, kRowBack);
    qrect target{kTop, kLeft, kTop + kH - 1, kLeft + kW - 1}, clip = target;
    void* painting = WNDchildPaintBegin(nullptr, top->hwnd(), dc, f->hwnd(), &target, &clip);
    if (rows != nullptr || asrow) EXPECT_TRUE(f->paintData(f->hwnd(), rows, 0));
    else WNDsendMessage(f->hwnd(), kWMpaint, 0, 0);
    if (painting) WNDchildPaintEnd(painting);
    WNDendDraw(top->hwnd(), dc);
    std::vector<uint32_t> out;
    for (int y = kTop; y < kTop + kH; y++)
      for (int x = kLeft; x < kLeft + kW; x++) out.push_back(pixel(x, y));
    return out;
  };
  // A grid's rows: a text column for variable 7 and a check column for
  // variable 3.
  qlists::heldlist rows;
  ASSERT_EQ(rows.clear(listVariable), 0);
  fldfnxn text = store::var(7), flag = store::var(3);
  finfotype chars, number;
  chars.type = kCharacter;
  chars.length = 30;
  number.type = kInteger;
  number.subtype = 32;
  const short textCol = rows.addcol(0, chars, nullptr), flagCol = rows.addcol(0, number, nullptr);
  if (textCol > 0) rows.setcol(textCol, text);
  if (flagCol > 0) rows.setcol(flagCol, flag);
  ASSERT_GT(textCol, 0);
  ASSERT_GT(flagCol, 0);
  const std::pair<const char*, int32_t> lines[] = {{"apple", 0}, {"pear", 1}};
  for (const auto& [name, on] : lines) {
    const int32_t n = rows.insline(rows.linecnt() + 1, nullptr, 0);
    ASSERT_GT(n, 0);
    fldval v;
    v.setchar(kCsetPlatform, reinterpret_cast<const uchar*>(name), static_cast<int32_t>(strlen(name)), 0);
    rows.putcval(n, textCol, v);
    fldval b;
    b.setlong(on);
    rows.putcval(n, flagCol, b);
  }
  data.texts[7] = "own";
  auto* edit = entry(1, qrect{10, 10, 33, 129});
  edit->setdataname(store::var(7));
  edit->udSetData(0);
  edit->setSelection(1, 2);
  rows.setcurline(2);
  const std::vector<uint32_t> pear = rowpicture(edit, &rows);
  rows.setcurline(1);
  const std::vector<uint32_t> apple = rowpicture(edit, &rows);
  EXPECT_NE(pear, apple);
  EXPECT_EQ(edit->gettext(), "own") << "the field's own text stays";
  EXPECT_EQ(edit->selfirst(), 1);
  EXPECT_EQ(edit->sellast(), 2);
  // A row is drawn as the field draws that text of its own, unselected.
  edit->settext("pear");
  EXPECT_EQ(rowpicture(edit, nullptr), pear);
  // No list: nothing is painted (the row keeps what it had), and the
  // field's own text stays.
  EXPECT_EQ(rowpicture(edit, nullptr, true), std::vector<uint32_t>(static_cast<size_t>(kW * kH), kRowBack));
  EXPECT_EQ(edit->gettext(), "pear");
  // A user check box takes its state from the row, and keeps its own.
  FLDcreateStruct c = at(2, qrect{40, 10, 63, 129});
  auto* box = tqfUcheck::makefld(nullptr, c, locptype{});
  box->setlabel("Ripe");
  box->setdataname(store::var(3));
  styled(box, c);
  data.vars[3] = 0;
  box->udSetData(0);
  rows.setcurline(2);
  const std::vector<uint32_t> ripe = rowpicture(box, &rows);
  rows.setcurline(1);
  const std::vector<uint32_t> unripe = rowpicture(box, &rows);
  EXPECT_NE(ripe, unripe);
  EXPECT_FALSE(box->isChecked());
  box->check(1);
  EXPECT_EQ(rowpicture(box, nullptr), ripe);
  // A focused default button paints into a row without either look.
  FLDcreateStruct b = at(3, qrect{70, 10, 93, 129});
  auto* push = new tqfPush(&b);
  push->setlabel("Go");
  styled(push, b);
  const std::vector<uint32_t> plain = rowpicture(push, nullptr);
  push->setDefaultButton(1, 0);
  EXPECT_NE(rowpicture(push, nullptr), plain);
  EXPECT_EQ(rowpicture(push, &rows), plain);
  EXPECT_TRUE(push->isdefault());
}

// A field that counts the times it shows its data afresh.
template <class F>
struct loadcount : F {
  using F::F;
  void udSetData(uchar redraw) override {
    ++loads;
    F::udSetData(redraw);
  }
  int loads = 0;
};

// A field that records the column changes it hears.
template <class F>
struct hearing : F {
  using F::F;
  void colChanged(const fldfnxn& changed, int32_t l) override {
    heard.push_back({changed.fn, l});
    F::colChanged(changed, l);
  }
  std::vector<std::pair<int32_t, int32_t>> heard;
};

TEST_F(StandardFields, ListFieldsFollowAChangedColumnOfTheirList) {
  // A user drop list: a change in its current line shows it afresh, one
  // in another line does not; a new current line (#L) does.
  FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
  auto* drop = new loadcount<tqfUDroplist>(&c);
  drop->setDefaultLines("Red\rGreen\rBlue");
  styled(drop, c);
  drop->setListCurLine(2);
  const fldfnxn column = store::var(9);
  const auto loads = [&](auto* f, const fldfnxn& changed, int32_t l) {
    f->loads = 0;
    f->colChanged(changed, l);
    return f->loads;
  };
  EXPECT_EQ(loads(drop, column, 3), 0);
  EXPECT_EQ(loads(drop, column, 2), 1);
  EXPECT_EQ(loads(drop, column, 0), 0);
  fldfnxn line;
  line.fn = 102;
  EXPECT_EQ(loads(drop, line, 0), 1);
  // A combo box shows afresh for a change of the list as a whole only.
  FLDcreateStruct k = at(3, qrect{70, 10, 91, 150});
  auto* combo = new loadcount<tqfUComboBox>(&k);
  styled(combo, k);
  EXPECT_EQ(loads(combo, column, 0), 1);
  EXPECT_EQ(loads(combo, column, 1), 0);
  // A change passed on by a field that shows a list's line reaches that
  // list field; the plain field itself, and a list whose line no field
  // shows, do not hear it.
  FLDcreateStruct l = at(4, qrect{100, 10, 121, 150});
  auto* list = new hearing<tqfUDroplist>(&l);
  styled(list, l);
  FLDcreateStruct h = at(2, qrect{40, 160, 59, 300});
  auto* shows = new hearing<tqfld>(&h);
  ASSERT_TRUE(shows->setup(&h));
  shows->state(4) |= kFLDstate4ListLine;
  colchanged(shows, column, 4);
  EXPECT_EQ(list->heard, (std::vector<std::pair<int32_t, int32_t>>{{kFnLocalVar, 4}}));
  EXPECT_TRUE(shows->heard.empty());
  list->heard.clear();
  shows->state(4) &= static_cast<uchar>(~kFLDstate4ListLine);
  colchanged(shows, column, 4);
  EXPECT_TRUE(list->heard.empty());
}

TEST_F(StandardFields, ADropListsNewLineRefreshesTheFieldsAfterItThatShowItsRow) {
  // Fields flagged to show the drop list's current line: the run made
  // after the list follows a new current line; a flagged field made before
  // it does not, nor one after the first unflagged field.
  const auto field = [&](short number, const qrect& r, bool flagged) {
    FLDcreateStruct c = at(number, r);
    auto* f = new loadcount<tqfld>(&c);
    EXPECT_TRUE(f->setup(&c));
    if (flagged) f->state(4) |= kFLDstate4ListLine;
    return f;
  };
  auto* before = field(1, qrect{10, 160, 29, 300}, true);
  tqfDroplist* drop = droplist(2, qrect{10, 10, 31, 150}, {"Red", "Green", "Blue"});
  auto* after = field(3, qrect{40, 160, 59, 300}, true);
  auto* plain = field(4, qrect{70, 160, 89, 300}, false);
  auto* beyond = field(5, qrect{100, 160, 119, 300}, true);
  focus(drop);
  before->loads = after->loads = plain->loads = beyond->loads = 0;
  key(vkDown);
  ASSERT_EQ(drop->curline(), 2);
  EXPECT_EQ(after->loads, 1);
  EXPECT_EQ(before->loads, 0);
  EXPECT_EQ(plain->loads, 0);
  EXPECT_EQ(beyond->loads, 0);
  // Down again moves on; at the last line it moves nothing and refreshes
  // nothing.
  key(vkDown);
  key(vkDown);
  EXPECT_EQ(drop->curline(), 3);
  EXPECT_EQ(after->loads, 2);
  EXPECT_EQ(beyond->loads, 0);
}

TEST_F(StandardFields, DesignedDropListsShowTheirNameDataNameOrNumber) {
  // Designed, a drop list shows its name in place of its line; one
  // without a name shows its data name, and while the design shows
  // numbers it shows its number boxed. None shows its current line.
  const auto designed = [&](int32_t n, qrect r) {
    tqfDroplist* d = droplist(n, r, {"Red", "Green"});
    d->state(2) |= tqfld::kState2Design;
    return d;
  };
  tqfDroplist* named = designed(1, qrect{10, 10, 31, 150});
  ASSERT_TRUE(top->setUdName(named, str255("Colour", kCsetNative)));
  tqfDroplist* byData = designed(2, qrect{40, 10, 61, 150});
  data.names[7] = "ivShade";
  byData->setdataname(store::var(7));
  tqfDroplist* numbered = designed(3, qrect{70, 10, 91, 150});
  numbered->setdesignlook(tqfld::kLookShowNumber | tqfld::kLookBoxed, true);
  tqfDroplist* nameless = designed(4, qrect{100, 10, 121, 150});
  // An inherited frameless entry field is framed in the designer's colour
  // for inherited items, its own fields in the design grey.
  tqfEdit* own = entry(5, qrect{140, 10, 159, 150});
  tqfEdit* inherited = entry(6, qrect{140, 170, 159, 300});
  for (tqfEdit* e : {own, inherited}) {
    WNDborderStruct none(0);
    WNDsetBorderSpec(e->frameHwnd(), &none, 1);
    e->state(2) |= tqfld::kState2Design;
  }
  inherited->state(3) |= tqfld::kState3Inherited;
  for (tqfld* f : std::initializer_list<tqfld*>{named, byData, numbered, nameless, own, inherited}) f->inval(nullptr);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "droplist_design", golden::tolerance{8, 60}));
  const auto inked = [&](int32_t y0, int32_t y1) {
    int n = 0;
    for (int y = y0; y <= y1; y++)
      for (int x = 12; x < 120; x++) n += pixel(x, y) != 0xFFFFFFu;
    return n;
  };
  EXPECT_GT(inked(12, 29), 0) << "the name";
  EXPECT_GT(inked(42, 59), 0) << "the data name";
  EXPECT_GT(inked(72, 89), 0) << "the number";
  EXPECT_EQ(inked(102, 119), 0) << "no name, no data name: nothing, not the line";
  // Colours are blue, green, red from the top byte down; the surface's
  // pixels red, green, blue.
  const auto onsurface = [](uint32_t colour) {
    const uint32_t c = GDIresolveColor(colour);
    return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF);
  };
  const uint32_t grey = onsurface(0x80000034);
  const uint32_t inheritedColour = onsurface(0x80000026);
  ASSERT_NE(grey, inheritedColour);
  const auto framed = [&](int32_t x, uint32_t colour) {
    int n = 0;
    for (int y = 140; y <= 159; y++) n += pixel(x, y) == colour;
    return n;
  };
  EXPECT_GE(framed(10, grey), 9);
  EXPECT_EQ(framed(10, inheritedColour), 0);
  EXPECT_GE(framed(170, inheritedColour), 9);
  EXPECT_EQ(framed(170, grey), 0);
}

TEST_F(StandardFields, DesignedButtonsShowTheirNumberInPlaceOfTheirText) {
  // While the design shows numbers a designed button, check box, pop-up
  // menu, button area or picture shows its number: its label (a picture
  // field's picture) no longer shows.
  menus view;
  fldpopmenuview* before = setfldpopmenuview(&view);
  const auto designed = [&](tqfld* f, FLDcreateStruct& c) {
    styled(f, c);
    f->state(2) |= tqfld::kState2Design;
    return f;
  };
  FLDcreateStruct p = at(1, qrect{10, 10, 31, 120}), k = at(2, qrect{40, 10, 59, 120}),
                  m = at(3, qrect{70, 10, 89, 120}), a = at(4, qrect{100, 10, 129, 120}),
                  g = at(5, qrect{140, 10, 179, 120});
  auto* push = new tqfPush(&p);
  push->setlabel("Push");
  auto* check = new tqfCheck(&k);
  check->setlabel("Check");
  m.border = WNDborderStruct(255);
  auto* pop = new tqfPopmenu(&m);
  auto* pic = new tqfPicture(&g);
  pic->setBackgroundFill(0, 0, 0xFFFFFF);
  const struct {
    tqfld* field;
    std::function<void(const char*)> relabel;  // null: no label of its own
  } fields[] = {
      {designed(push, p), [&](const char* t) { push->setlabel(t); }},
      {designed(check, k), [&](const char* t) { check->setlabel(t); }},
      {designed(pop, m), nullptr},
      {designed(new tqfButtonArea(&a), a), nullptr},
      {designed(pic, g), [&](const char*) { pic->setpicture(pngof(40, 40, 1, 0, 0)); }},
  };
  pop->setmenu(view.open(pop, locptype{}, str255("Tools", kCsetPlatform)));
  for (const auto& f : fields) {
    const auto picture = [&] { return drawn(f.field); };
    const std::vector<uint32_t> plain = picture();
    f.field->setdesignlook(tqfld::kLookShowNumber, true);
    const std::vector<uint32_t> numbered = picture();
    EXPECT_NE(numbered, plain) << f.field->fieldnumber();
    if (f.relabel) {
      f.relabel("Another label");
      EXPECT_EQ(picture(), numbered) << f.field->fieldnumber() << ": the label does not show";
    }
  }
  setfldpopmenuview(before);
}

TEST_F(StandardFields, AFlatButtonFillsWithItsBackColourAndAPopupArrowShowsNoText) {
  FLDcreateStruct f = at(1, qrect{10, 10, 39, 109});
  auto* flat = new tqfPush(&f);
  flat->setlabel("");
  flat->setTextSpec(GDItextSpecStruct{sans(11), 0, kJstCentre, 0x000000});
  flat->setbuttonstyle(20);
  flat->setBackgroundFill(0, 0, 0x00FF00);
  ASSERT_TRUE(flat->setup(&f));
  EXPECT_EQ(flat->buttonstyle(), 20);
  EXPECT_EQ(pixel(60, 25), 0x00FF00u) << "the flat button's face";
  FLDcreateStruct p = at(2, qrect{50, 10, 79, 109});
  auto* arrow = new tqfPush(&p);
  arrow->setlabel("WWWWWWWW");
  arrow->setTextSpec(GDItextSpecStruct{sans(11), 0, kJstCentre, 0x0000FF});
  arrow->setbuttonstyle(5);
  ASSERT_TRUE(arrow->setup(&p));
  arrow->setTextInfo();
  const auto face = [&] {
    arrow->inval(nullptr);
    std::vector<uint32_t> out;
    for (int x = 12; x < 108; x++)
      for (int y = 52; y < 78; y++) out.push_back(pixel(x, y));
    return out;
  };
  const std::vector<uint32_t> labelled = face();
  arrow->setlabel("");
  arrow->setTextInfo();
  EXPECT_EQ(face(), labelled) << "no text on a pop-up arrow button";
  arrow->setbuttonstyle(1);
  arrow->setlabel("WWWWWWWW");
  arrow->setTextInfo();
  EXPECT_NE(face(), labelled) << "a system button shows it";
  // A style above the last is the last.
  arrow->setbuttonstyle(99);
  EXPECT_EQ(arrow->buttonstyle(), 24);
}

}  // namespace

namespace {

TEST_F(StandardFields, AnEntryFieldsOptionsAnswerTheirAttributes) {
  notation n;
  auto* edit = entry(1, qrect{10, 10, 29, 250});
  // Each option attribute takes a value and gives it back.
  struct option {
    short attribute;
    int32_t value;
  };
  for (const option& o : {option{451, 1}, option{452, 1}, option{454, 1}, option{455, 1}, option{519, 6},
                          option{1117, 1}}) {
    EXPECT_EQ(n.assign(edit, o.attribute, notation::number(o.value)), 1) << o.attribute;
    EXPECT_EQ(n.get(edit, o.attribute).getlong(), o.value) << o.attribute;
  }
  EXPECT_EQ(edit->dataflags(), tqfEdit::uniqueCheck | tqfEdit::findOnEntry);
  EXPECT_EQ(edit->autotablength(), 6);
  // The selection's ends: a start past the end moves the end along, an end
  // before the start moves the start.
  edit->settext("abcdef");
  EXPECT_EQ(n.assign(edit, 501, notation::number(4)), 1);
  EXPECT_EQ(n.get(edit, 502).getlong(), 4);
  EXPECT_EQ(n.assign(edit, 502, notation::number(2)), 1);
  EXPECT_EQ(n.get(edit, 501).getlong(), 2);
  EXPECT_EQ(n.assign(edit, 502, notation::number(5)), 1);
  EXPECT_EQ(std::vector<int32_t>({edit->selfirst(), edit->sellast()}), (std::vector<int32_t>{2, 5}));
  EXPECT_EQ(n.get(edit, 503).getlong(), 1);
  EXPECT_EQ(n.get(edit, 504).getlong(), 6);
  // Zero shown empty; a minus sign only while negatives are allowed.
  data.vars[3] = 0;
  edit->setdataname(store::var(3));
  edit->udSetData(0);
  EXPECT_EQ(edit->gettext(), "");
  EXPECT_EQ(n.assign(edit, 455, notation::number(0)), 1);
  EXPECT_EQ(edit->gettext(), "0");
  edit->setnumericfilter(tqfEdit::numbersOnly | tqfEdit::allowMinus);
  EXPECT_EQ(n.assign(edit, 454, notation::number(0)), 1);
  EXPECT_FALSE(edit->numericfilter() & tqfEdit::allowMinus);
  EXPECT_EQ(n.assign(edit, 454, notation::number(1)), 1);
  EXPECT_TRUE(edit->numericfilter() & tqfEdit::allowMinus);
  // A user combo box hands the entry options to its entry part.
  FLDcreateStruct k = at(2, qrect{40, 10, 61, 150});
  tqfUComboBox* combo = tqfUComboBox::makefld(nullptr, k, locptype{});
  styled(combo, k);
  EXPECT_EQ(n.assign(combo, 451, notation::number(1)), 1);
  EXPECT_EQ(combo->editpart()->dataflags(), tqfEdit::uniqueCheck);
  EXPECT_EQ(n.assign(combo, 409, notation::number(1)), 1);
  EXPECT_TRUE(combo->editpart()->hscroll());
  EXPECT_EQ(n.get(combo, 409).getlong(), 1);
}

TEST_F(StandardFields, ListFieldsNameTheirListVariable) {
  notation n;
  // A drop list given a name that resolves to nothing has no list
  // variable any more, and its default lines go.
  FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
  tqfUDroplist* list = tqfUDroplist::makefld(nullptr, c, locptype{});
  list->setDefaultLines("Red\rGreen");
  list->setdataname(store::var(5));
  styled(list, c);
  fldfnxn ref;
  ASSERT_TRUE(list->udGetFnXn(ref));
  EXPECT_EQ(n.assign(list, 443, notation::text("")), 1);
  EXPECT_FALSE(list->udGetFnXn(ref) && !ref.isempty1());
  EXPECT_EQ(list->defaultlines(), "");
  EXPECT_EQ(textof(n.get(list, 443)), "");
  // A pop-up list keeps its variable when the name resolves to nothing,
  // and gives its contents as a list value (empty without a list).
  FLDcreateStruct p = at(2, qrect{40, 10, 61, 150});
  tqfUpoplist* pop = tqfUpoplist::makefld(nullptr, p, locptype{});
  pop->setdataname(store::var(6));
  styled(pop, p);
  EXPECT_EQ(n.assign(pop, 443, notation::text("")), 0);
  EXPECT_TRUE(pop->udGetFnXn(ref) && !ref.isempty1());
  fldval contents = n.get(pop, 500);
  EXPECT_EQ(contents.gettype(), kList);
  // Leaving it publishes its list variable.
  struct publisher : dmrruntimeservice {
    void autopublish(fldfnxn& ref) override { published.push_back(ref.xn); }
    std::vector<int32_t> published;
  } editions;
  dmrruntimeservice* const runtime = setdmrruntimeservice(&editions);
  tqcmd* none = nullptr;
  pop->sendc(4, qkey(), none);
  pop->sendc(5, qkey(), none);
  setdmrruntimeservice(runtime);
  delete none;
  EXPECT_EQ(editions.published, (std::vector<int32_t>{6}));
  // A new border reaches the window with the measures of its kind.
  EXPECT_EQ(n.assign(pop, 494, notation::constant(1400, 1420, 8)), 1);
  WNDborderStruct border;
  WNDgetBorderSpec(pop->frameHwnd(), &border);
  EXPECT_EQ(border.style, 8);
  EXPECT_EQ(+border.widthA, 2);
  EXPECT_EQ(+border.colour, 0x80000034u);
  // A picture's bars: a change resets the range and both positions.
  FLDcreateStruct q = at(3, qrect{70, 10, 120, 110});
  tqfUpicture* pic = tqfUpicture::makefld(nullptr, q, locptype{});
  styled(pic, q);
  EXPECT_EQ(n.assign(pic, 409, notation::number(1)), 1);
  EXPECT_EQ(n.get(pic, 409).getlong(), 1);
  long pos = 5;
  WNDgetScrollPos(pic->hwnd(), 0, &pos);
  EXPECT_EQ(pos, 0);
}

}  // namespace

namespace {

TEST_F(StandardFields, AStyledDropListDrawsItsLineWhereAPlainOneDoes) {
  notation n;
  FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
  c.border = WNDborderStruct(1);
  tqfUDroplist* list = tqfUDroplist::makefld(nullptr, c, locptype{});
  list->setDefaultLines("Red\rGreen");
  list->setBackgroundFill(0, 0, 0xFFFFFF);
  styled(list, c);
  list->setListCurLine(1);
  // The rows holding the line's dark pixels.
  const auto rows = [&] {
    list->inval(nullptr);
    std::vector<int32_t> out;
    for (int y = 11; y < 31; y++)
      for (int x = 12; x < 100; x++)
        if ((pixel(x, y) & 0xFF) < 0x80) {
          out.push_back(y);
          break;
        }
    return out;
  };
  const std::vector<int32_t> plain = rows();
  ASSERT_FALSE(plain.empty());
  EXPECT_EQ(n.assign(list, 437, notation::number(1)), 1);
  EXPECT_EQ(n.get(list, 437).getlong(), 1);
  EXPECT_EQ(rows(), plain);
  // The flag is kept in the record's options.
  int16_t err = 0;
  crbtype row(convrec::objectdef(), 0, 1, err);
  list->udSaveField(&row);
  EXPECT_EQ(static_cast<uint32_t>(row.getlong(tqfUDroplist::kColOptions)) & tqfUDroplist::kOptionStyledText,
            tqfUDroplist::kOptionStyledText);
}

}  // namespace

namespace {

TEST_F(StandardFields, TheCaretStandsAtTheInsertionPointOfTheFocusedField) {
  auto* edit = entry(1, qrect{10, 10, 29, 150});
  auto* other = entry(2, qrect{40, 10, 59, 150});
  focus(edit);
  type("abc");
  ASSERT_EQ(WNDcaretWindow(), edit->hwnd());
  qpoint caret{0, 0};
  WNDgetCaretPos(&caret);
  EXPECT_EQ(caret.h, edit->charx(3) - 1) << "a pixel before the insertion point";
  key(vkLeft);
  WNDgetCaretPos(&caret);
  EXPECT_EQ(caret.h, edit->charx(2) - 1);
  // A selection shows no caret; a field without the focus neither.
  edit->setSelection(0, 2);
  EXPECT_NE(WNDcaretWindow(), edit->hwnd());
  edit->setSelection(1, 1);
  EXPECT_EQ(WNDcaretWindow(), edit->hwnd());
  focus(other);
  EXPECT_EQ(WNDcaretWindow(), other->hwnd());
  // Nor does a read-only one.
  other->setReadOnly(1);
  other->setSelection(0, 0);
  EXPECT_NE(WNDcaretWindow(), other->hwnd());
  // A masked field typing over its places shows a block as wide as the
  // character under it.
  FLDcreateStruct m = at(3, qrect{70, 10, 89, 150});
  auto* masked = new tqfEditMask(&m);
  ASSERT_TRUE(masked->setEditMask("####", 0));
  styled(masked, m);
  focus(masked);
  type("12");
  masked->setSelection(0, 0);
  const qrect block = masked->calcCaretRect();
  EXPECT_GT(block.right, block.left + 1);
}

}  // namespace

namespace {

TEST_F(StandardFields, TheHelpKeySwitchesAnEntryFieldToOverwriting) {
  auto* edit = entry(1, qrect{10, 10, 29, 250});
  focus(edit);
  type("abcdef");
  key(vkHelp);
  ASSERT_TRUE(edit->overwrite());
  // In the middle the next character goes; with a selection, the
  // selection and the character after it; at the end typing adds.
  edit->setSelection(1, 1);
  type("X");
  EXPECT_EQ(edit->gettext(), "aXcdef");
  edit->setSelection(3, 4);
  type("Y");
  EXPECT_EQ(edit->gettext(), "aXcYf");
  edit->setSelection(5, 5);
  type("Z");
  EXPECT_EQ(edit->gettext(), "aXcYfZ");
  // The caret is a block while overwriting.
  edit->setSelection(0, 0);
  const qrect block = edit->calcCaretRect();
  EXPECT_GT(block.right, block.left);
  key(vkHelp);
  EXPECT_FALSE(edit->overwrite());
  type("Q");
  EXPECT_EQ(edit->gettext(), "QaXcYfZ");
}

}  // namespace

namespace {

TEST_F(StandardFields, ALeftFieldStoresItsTextWithoutItsOuterSpaces) {
  auto* edit = entry(1, qrect{10, 10, 29, 250});
  auto* next = entry(2, qrect{40, 10, 59, 250});
  edit->setdataname(store::var(8));
  data.texts[8] = "";
  edit->udSetData(1);
  focus(edit);
  type("  two words ");
  key(vkTab);
  ASSERT_EQ(tqfld::smCurField, next);
  EXPECT_EQ(data.texts[8], "two words");
  // A field told to keep them keeps them, and so does a text too long to
  // trim.
  edit->settrimspaces(0);
  edit->settext(" kept ");
  edit->setSelection(6, 6);
  edit->trimspaces();
  EXPECT_EQ(edit->gettext(), " kept ");
  edit->settrimspaces(1);
  const std::string longtext = " " + std::string(tqfEdit::kMostTrimmed, 'x');
  edit->settext(longtext);
  edit->trimspaces();
  EXPECT_EQ(edit->gettext(), longtext);
  // The selection moves left with the spaces taken off the front.
  edit->settext("   abc");
  edit->setSelection(4, 5);
  edit->trimspaces();
  EXPECT_EQ(edit->gettext(), "abc");
  EXPECT_EQ(std::vector<int32_t>({edit->selfirst(), edit->sellast()}), (std::vector<int32_t>{1, 2}));
}

}  // namespace

TEST_F(StandardFields, AnEntryFieldsCursorAndHighlightFollowWhetherItCanBeEdited) {
  tqfEdit* edit = entry(1, qrect{10, 10, 29, 150});
  focus(edit);
  type("hello");
  edit->setSelection(0, 5);
  edit->inval(nullptr);
  // The highlight as the window's pixels hold it (red in the high byte).
  const uint32_t hilite = GDInativePixel(GDIresolveColor(0x8000000D)) & 0xFFFFFF;
  const auto shape = [&] { return reinterpret_cast<intptr_t>(WNDgetWindowCursor(edit->hwnd())); };
  EXPECT_EQ(shape(), stdcursor::kIBeam);
  EXPECT_EQ(pixel(14, 10), hilite);
  // Read-only, the field shows the arrow and no highlight, though it keeps
  // its selection; editable again, both come back.
  edit->setReadOnly(true);
  EXPECT_EQ(shape(), kCursorArrow);
  focus(edit);
  ASSERT_TRUE(edit->hasfocus());
  edit->inval(nullptr);
  EXPECT_NE(pixel(14, 10), hilite);
  EXPECT_EQ(edit->sellast(), 5);
  edit->setReadOnly(false);
  EXPECT_EQ(shape(), stdcursor::kIBeam);
  focus(edit);
  edit->inval(nullptr);
  EXPECT_EQ(pixel(14, 10), hilite);
  // Standard message 41 sets the cursor again after another changed it.
  WNDsetWindowCursor(edit->hwnd(), reinterpret_cast<GDIcursor*>(kCursorArrow));
  tqfld::stdMessAll(tqfld::kStdReapplyCursor, 0, 0);
  EXPECT_EQ(shape(), stdcursor::kIBeam);
}

TEST_F(StandardFields, AMaskedFieldTakesAsManyCharactersAsItsMaskHasPlaces) {
  FLDcreateStruct c = at(1, qrect{10, 10, 29, 150});
  auto* masked = styled(new tqfEditMask(&c), c);
  EXPECT_EQ(masked->maxchars(), 255) << "no mask yet";
  ASSERT_TRUE(masked->setEditMask("#####.##", 0));
  EXPECT_EQ(masked->maxchars(), 7);
  // An empty mask text takes the mask away: a paste of 300 characters
  // keeps 255 of them.
  ASSERT_TRUE(masked->setEditMask("", 0));
  EXPECT_FALSE(masked->hasmask());
  EXPECT_EQ(masked->maxchars(), 255);
  focus(masked);
  puttext(std::string(300, '7'));
  masked->WndProc(tqfld::kMsgEditCommand, 2, 3);
  EXPECT_EQ(masked->gettext(), std::string(255, '7'));
}

TEST_F(StandardFields, PopupMenusAndListsOfferTheirBordersAndGiveTheWindowTheNewKind) {
  struct inspector : idetoolservice {
    void inspectorupdateall() override { updates++; }
    int updates = 0;
  } tools;
  idetoolservice* const before = setidetoolservice(&tools);
  FLDcreateStruct m = at(1, qrect{10, 10, 29, 150});
  tqfld* menu = styled(tqfUpopmenu::makefld(nullptr, m, locptype{}), m);
  FLDcreateStruct l = at(2, qrect{40, 10, 59, 150});
  tqfld* list = styled(tqfUpoplist::makefld(nullptr, l, locptype{}), l);
  constexpr short kAttBorder = 494;
  constexpr int16_t kShadow = 8;
  str255 none;
  fldval::getpreconst(1400, none);
  for (tqfld* f : {menu, list}) {
    notation n;
    fldval offered;
    valpasstype vp(&n.item, n.loc, nullptr, 0);
    ASSERT_TRUE(f->udAttrib(&n.item, kAttBorder, tqfld::kOpList, 0, vp, offered)) << f->kind();
    qlist names(offered.getlist(0, 1, 0));
    ASSERT_GT(names.linecnt(), 1) << f->kind();
    str255 first;
    names.getline(1, &first);
    EXPECT_EQ(first.view(), none.view()) << "the list starts with no border";
    EXPECT_EQ(n.assign(f, kAttBorder, notation::constant(1400, 1420, kShadow)), 1) << f->kind();
    WNDborderStruct spec;
    WNDgetBorderSpec(f->frameHwnd(), &spec);
    EXPECT_EQ(spec.style, kShadow) << f->kind();
    EXPECT_EQ(+spec.widthA, 2) << f->kind();
    EXPECT_EQ(+spec.widthB, 2) << f->kind();
    EXPECT_EQ(+spec.colour, 0x80000034u) << f->kind();
  }
  EXPECT_EQ(tools.updates, 2) << "the inspector hears of each new kind";
  setidetoolservice(before);
}

TEST_F(StandardFields, AFocusedClosedDropListFramesItsHighlightedLine) {
  tqfDroplist* list = droplist(1, qrect{10, 10, 31, 150}, {"Red", "Green"});
  FLDcreateStruct c = at(2, qrect{50, 10, 69, 150});
  tqfEdit* other = styled(new tqfEdit(&c), c);
  // The highlight as the window's pixels hold it (red in the high byte).
  const uint32_t hilite = GDInativePixel(GDIresolveColor(0x8000000D)) & 0xFFFFFF;
  // The pixels of the line area's top edge (inside the border) that are
  // not the highlight: the focus frame's dots.
  const auto framed = [&] {
    list->inval(nullptr);
    int dots = 0;
    for (int x = 60; x < 120; x++) dots += pixel(x, 12) != hilite && pixel(x, 13) == hilite;
    return dots;
  };
  focus(list);
  EXPECT_EQ(pixel(100, 15), hilite) << "the line is highlighted";
  EXPECT_GT(framed(), 10);
  // Without a current line the area is still framed.
  list->setListCurLine(0);
  EXPECT_GT(framed(), 10);
  focus(other);
  EXPECT_EQ(framed(), 0) << "no frame without the focus";
}

TEST_F(StandardFields, AnOpenDropListStaysPutAndKeepsItsLineWhenItsListChanges) {
  tqfDroplist* list = droplist(1, qrect{10, 10, 31, 150}, {"Red", "Green", "Blue"});
  list->setListCurLine(3);
  focus(list);
  qrect where;
  const auto askscroll = [&] {
    return list->WndProc(list->hwnd(), 1052, 0, reinterpret_cast<unsigned long>(&where), 0);
  };
  EXPECT_EQ(askscroll(), 1u) << "closed, the field may be scrolled into view";
  list->drop(1);
  ASSERT_TRUE(list->isdropped());
  EXPECT_EQ(askscroll(), 0u) << "open, it stays where it is";
  tqfPopupDropList* popup = tqfDroplist::openPopup();
  ASSERT_EQ(popup->curline(), 3);
  // The list loses its last line while open: the open list keeps its line
  // as far as the new list has lines.
  EXPECT_EQ(list->WndProc(list->hwnd(), 1060, 0, 0, 0), 1u);
  list->setLines("Red\rGreen");
  EXPECT_EQ(list->WndProc(list->hwnd(), 1061, 0, 0, 0), 1u);
  EXPECT_EQ(popup->curline(), 2);
  list->drop(0);
}

TEST_F(StandardFields, ADropListInAToolGroupKeepsTheTabShowsItsFocusAndGivesTheKeyboardBack) {
  // A tool group in the window, holding a drop list and an entry field.
  FLDcreateStruct g;
  g.parentwnd = top->hwnd();
  g.style = kWSvisible | kWSclipChildren;
  g.rect = qrect{0, 0, 60, 300};
  auto group = std::make_unique<tqfToolGroup>(&g);
  ASSERT_TRUE(group->setup(&g));
  FLDcreateStruct c = at(2, qrect{10, 10, 31, 150}, group.get());
  c.border = WNDborderStruct(11);
  auto* list = new tqfDroplist(&c);
  for (const char* l : {"Red", "Green"}) list->addLine(l);
  styled(list, c);
  FLDcreateStruct n = at(3, qrect{10, 160, 31, 290}, group.get());
  tqfEdit* next = styled(new tqfEdit(&n), n);
  ASSERT_TRUE(list->intoolbar());
  EXPECT_NE(list->state(1) & tqfld::kState1NotTabStop, 0) << "never a tab stop";
  const auto border = [&] {
    WNDborderStruct spec;
    WNDgetBorderSpec(list->frameHwnd(), &spec);
    return spec.style;
  };
  // Its button: flat in frame 12 (only the arrow shows), hot in frame 11.
  const auto buttonpixels = [&](uint32_t colour) {
    list->inval(nullptr);
    int n = 0;
    for (int y = 10; y <= 31; y++)
      for (int x = 126; x <= 150; x++) n += pixel(x, y) == colour;
    return n;
  };
  focus(list);
  EXPECT_EQ(border(), 12);
  EXPECT_EQ(buttonpixels(theme::kFaceHot), 0);
  EXPECT_EQ(buttonpixels(theme::kFace), 0) << "flat: no face";
  qkey tab = makekey(vkTab, 0, 0, 0);
  EXPECT_TRUE(list->key(list->hwnd(), kWMkeyDown, &tab, 1));
  EXPECT_EQ(tqfld::smCurField, list) << "the tab is swallowed";
  focus(next);
  EXPECT_EQ(border(), 11);
  EXPECT_GT(buttonpixels(theme::kFaceHot), 10) << "the hot look's face";
  // Escape gives the keyboard back to the front document window's current
  // field (the tool group here stands in a window of kind 700, no toolbar
  // that keeps no current field).
  FLDcreateStruct d = at(4, qrect{100, 10, 119, 150});
  tqfEdit* document = styled(new tqfEdit(&d), d);
  top->setcurfield(document);
  focus(list);
  qkey escape = makekey(vkEscape, 0, 0, 0);
  EXPECT_TRUE(list->key(list->hwnd(), kWMkeyDown, &escape, 1));
  EXPECT_EQ(tqfld::smCurField, document);
  tqfld::setCurField(nullptr);
  tqfld::setFocusField(nullptr);
}

TEST_F(StandardFields, AFontComboBoxesOpenListMarksTrueTypeFonts) {
  FLDcreateStruct c = at(1, qrect{10, 10, 31, 200});
  auto* fonts = new tqfFontComboBox(&c, 0, 1, nullptr, 0);
  styled(fonts, c);
  fonts->loadFonts(1);
  fonts->setFont("DejaVu Sans");
  const int32_t line = fonts->curline();
  ASSERT_GT(line, 0);
  const std::string marked = std::string("\x1b\x06" "A4#\x1b\x03" "14#");
  EXPECT_EQ(fonts->openline(line), marked + "DejaVu Sans") << "DejaVu Sans is a TrueType font";
  EXPECT_EQ(fonts->getLine(line), "DejaVu Sans") << "the entry part gets the plain name";
  // Open, the name is drawn 20 pixels into its line, past the mark's box
  // (looked at while another line is highlighted).
  fonts->setListCurLine(line > 1 ? line - 1 : line + 1);
  fonts->drop(1);
  tqfPopupDropList* popup = tqfDroplist::openPopup();
  ASSERT_NE(popup, nullptr);
  // In the list's own window.
  OSwindow* const open = popup->window();
  ASSERT_NE(open, nullptr);
  const int32_t y0 = 1 + (line - popup->topline()) * popup->lineheight();
  const int32_t x0 = 1 + 3;  // the list's frame and line inset
  const uint32_t back = pixel(x0 + 16, y0 + 2, open);
  int first = -1;
  for (int x = x0 + 15; x < x0 + 60 && first < 0; x++)
    for (int y = y0; y < y0 + popup->lineheight(); y++)
      if (pixel(x, y, open) != back) {
        first = x - x0;
        break;
      }
  EXPECT_GE(first, 20) << "no ink between the mark's box and the name";
  EXPECT_LT(first, 24);
  fonts->drop(0);
}

TEST_F(StandardFields, AFontComboBoxHearsItsFontTableChange) {
  // Standard messages 2 and 3 reach every field of every window; the box
  // reloads only for the table it shows (window fonts here).
  tqappfile lib, other;
  tqappfile::fonttable& fonts = lib.getfonttab(false);
  fonts.numbers[0] = xFONTgetFontNumber("DejaVu Sans");
  ASSERT_NE(fonts.numbers[0], 0);
  FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
  auto* box = styled(new tqfFontComboBox(&c, 0, 0, &lib, 0), c);
  box->loadFonts(1);
  ASSERT_EQ(box->linecount(), 1);
  fonts.numbers[1] = xFONTgetFontNumber("DejaVu Serif");
  ASSERT_NE(fonts.numbers[1], 0);
  struct message {
    int32_t code;
    tqappfile* library;
    int32_t lines;
  };
  for (const message& m : {message{tqfFontComboBox::kStdReportFontsChanged, &lib, 1},
                           message{tqfFontComboBox::kStdWindowFontsChanged, &other, 1},
                           message{tqfFontComboBox::kStdWindowFontsChanged, &lib, 2}}) {
    tqfld::stdMessAll(m.code, reinterpret_cast<intptr_t>(m.library), 0);
    EXPECT_EQ(box->linecount(), m.lines) << "message " << m.code;
  }
  EXPECT_EQ(box->getLine(2), "DejaVu Serif");
}

TEST_F(StandardFields, AFontComboBoxListsTheFontTableItIsGiven) {
  // Attribute 743 takes a library's font table item: the box lists that
  // table; any other value changes nothing and answers 0.
  tqappfile lib;
  lib.getfonttab(false).numbers[0] = xFONTgetFontNumber("DejaVu Sans");
  tqappfile::fonttable& report = lib.getfonttab(true);
  report.numbers[0] = xFONTgetFontNumber("DejaVu Serif");
  report.numbers[1] = xFONTgetFontNumber("DejaVu Sans Mono");
  ASSERT_NE(report.numbers[1], 0);
  FLDcreateStruct c = at(1, qrect{10, 10, 31, 150});
  auto* box = styled(new tqfFontComboBox(&c, 0, 0, nullptr, 0), c);
  box->loadFonts(1);
  ASSERT_EQ(box->linecount(), 0) << "no table yet";
  notation n;
  const auto tableitem = [](tqappfile* library, uchar reportFonts) {
    fldval v;
    v.setitemref(tqiFonttable::make(library, 1, reportFonts, nullptr, 0), 1);
    return v;
  };
  fldval plain;
  plain.setitemref(new tqitemref, 1);
  struct given {
    const char* what;
    fldval value;
    int32_t answer;
    int32_t lines;
  };
  given cases[] = {
      {"the window fonts", tableitem(&lib, 0), 1, 1},
      {"a text", notation::text("Fonts"), 0, 1},
      {"an item of another kind", plain, 0, 1},
      {"the report fonts", tableitem(&lib, 1), 1, 2},
  };
  for (given& g : cases) {
    EXPECT_EQ(n.assign(box, 743, g.value), g.answer) << g.what;
    EXPECT_EQ(box->linecount(), g.lines) << g.what;
  }
  EXPECT_EQ(box->getLine(2), "DejaVu Sans Mono");
  // A table of a library that has closed: no table.
  auto* closing = new tqappfile;
  fldval gone = tableitem(closing, 0);
  delete closing;
  EXPECT_EQ(n.assign(box, 743, gone), 1);
  EXPECT_EQ(box->linecount(), 0);
  // Get leaves the value as it was; it can be assigned only at run time.
  fldval asked = notation::number(7);
  valpasstype vp(&n.item, n.loc, nullptr, 0);
  EXPECT_TRUE(box->udAttrib(&n.item, 743, tqfld::kOpGet, 0, vp, asked));
  EXPECT_EQ(asked.getlong(), 7);
  const auto assignable = [&] {
    fldval r;
    valpasstype none(&n.item, n.loc, nullptr, 0);
    EXPECT_TRUE(box->udAttrib(&n.item, 743, tqfld::kOpCanAssign, 0, none, r));
    return r.getlong();
  };
  EXPECT_EQ(assignable(), 1);
  box->state(2) |= tqfld::kState2Design;
  EXPECT_EQ(assignable(), 0);
}

TEST_F(StandardFields, AProgressPaneTilesItsIconAcrossItsFilledPart) {
  squares icons;
  GDIpictureDrawer* const before = GDIsetPictureDrawer(&icons);
  FLDcreateStruct c = at(1, qrect{170, 0, 189, 299});
  auto* bar = styled(new tqfStatusbar(&c), c);
  bar->setupFromDescription("100,40");
  bar->setPBar(1, 1);
  bar->setPBarMax(1, 100);
  bar->setPBarVal(1, 50);
  EXPECT_EQ(bar->getIconId(1), 0) << "no icon at first";
  EXPECT_EQ(bar->getIconId(9), 0) << "nor for no pane";
  EXPECT_EQ(bar->getBackCol(9), 0x8000000Fu);
  ASSERT_TRUE(bar->setIconId(1, 7, 0));
  EXPECT_EQ(bar->getIconId(1), 7);
  icons.drawn.clear();
  bar->inval(nullptr);
  pixel(0, 0);
  // Measured once, then drawn from the filled part's left + 1, one width
  // apart, while the copy starts inside the filled part.
  std::vector<qrect> placed;
  for (const qrect& r : icons.drawn)
    if (r.right - r.left + 1 == squares::kSide && r.top > 0) placed.push_back(r);
  ASSERT_GE(placed.size(), 3u);
  // The filled half of the first pane (100 pixels wide) holds them.
  const qrect frame = bar->getPaneFrame(1, qrect{0, 0, 19, 299});
  const int32_t half = frame.left + (frame.right - frame.left) / 2;
  EXPECT_NEAR(placed[0].left, frame.left, 3);
  for (size_t i = 0; i < placed.size(); i++) {
    EXPECT_EQ(placed[i].left, placed[0].left + static_cast<int32_t>(i) * squares::kSide);
    EXPECT_LE(placed[i].left, half + 2);
  }
  EXPECT_GE(placed.back().left + squares::kSide, half - 2) << "the copies reach the filled part's right";
  // At 0 percent nothing is tiled.
  bar->setPBarVal(1, 0);
  icons.drawn.clear();
  bar->inval(nullptr);
  pixel(0, 0);
  EXPECT_TRUE(icons.drawn.empty());
  GDIsetPictureDrawer(before);
}

TEST_F(StandardFields, AStatusBarDrawsItsOwnBorderOnTheSideItMeetsItsWindow) {
  FLDcreateStruct c = at(1, qrect{170, 0, 189, 299});
  auto* bar = styled(new tqfStatusbar(&c), c);
  // Greys the border's lines and the bar's own background can be told
  // apart by.
  const uint32_t kept[3] = {GDIgetSysColor(0x33), GDIgetSysColor(0x34), GDIgetSysColor(0x36)};
  GDIsetSysColor(0x33, 0x303030);
  GDIsetSysColor(0x34, 0x606060);
  GDIsetSysColor(0x36, 0x909090);
  bar->inval(nullptr);
  const uint32_t below = pixel(150, 175);
  struct row {
    int16_t style;
    int32_t thickness;
    uint32_t first, second;  // the lines from the top edge down
  };
  const uint32_t none = 0;
  const row rows[] = {{1, 1, 0x80000034, none}, {3, 2, 0x80000033, 0x80000036}, {6, 2, 0x80000034, 0x80000036},
                      {2, 0, none, none}};
  for (const row& r : rows) {
    bar->edgeStyle(r.style);
    WNDborderStruct spec;
    WNDgetBorderSpec(bar->frameHwnd(), &spec);
    EXPECT_EQ(spec.style, 255) << r.style;
    qrect window, client;
    WNDgetWindowRect(bar->frameHwnd(), &window);
    WNDgetClientRect(bar->frameHwnd(), &client);
    EXPECT_EQ(client.bottom - client.top + 1, window.bottom - window.top + 1 - r.thickness) << r.style;
    bar->inval(nullptr);
    EXPECT_EQ(pixel(150, 170), r.first != none ? GDIresolveColor(r.first) : below) << r.style;
    EXPECT_EQ(pixel(150, 171), r.second != none ? GDIresolveColor(r.second) : below) << r.style;
  }
  // In a window of kind 1600 the one line is lighter.
  const uint32_t lighter = GDIgetSysColor(0x35);
  GDIsetSysColor(0x35, 0xC0C0C0);
  const int32_t kind = wnd->gnum;
  wnd->gnum = 1600;
  bar->edgeStyle(1);
  bar->inval(nullptr);
  EXPECT_EQ(pixel(150, 170), GDIresolveColor(0x80000035));
  wnd->gnum = kind;
  GDIsetSysColor(0x35, lighter);
  bar->edgeStyle(0);
  WNDborderStruct spec;
  WNDgetBorderSpec(bar->frameHwnd(), &spec);
  EXPECT_EQ(spec.style, 0);
  GDIsetSysColor(0x33, kept[0]);
  GDIsetSysColor(0x34, kept[1]);
  GDIsetSysColor(0x36, kept[2]);
}

TEST_F(StandardFields, AHiddenDesignedStatusBarRefusesTheDesignNoticesOfAShownOne) {
  // Notices 1 and 8 are refused while the bar is hidden; a move (6) too,
  // unless the bar is where its window keeps its status bar.
  FLDcreateStruct c = at(1, qrect{170, 0, 189, 299});
  c.flags |= 0x01;  // designed
  auto* bar = styled(new tqfStatusbar(&c), c);
  DSGNmoveSizeInfoStruct move;
  move.parent = top->hwnd();
  constexpr unsigned long kHide = 0, kShow = 5;  // WNDshowWindow's commands
  struct notice {
    bool shown;
    uint32_t component;
    unsigned long code;
    uint32_t answer;  // 0 refused, 1 the move made
  };
  const notice notices[] = {
      {false, kCompOrdinary, 1, 0},  {false, kCompOrdinary, 6, 0}, {false, kCompStatusBar, 6, 1},
      {false, kCompStatusBar, 8, 0}, {true, kCompOrdinary, 6, 1},
  };
  for (const notice& n : notices) {
    WNDshowWindow(bar->frameHwnd(), n.shown ? kShow : kHide);
    WNDchangeComponentId(bar->frameHwnd(), n.component);
    ASSERT_EQ(bar->isVisible(1), n.shown);
    EXPECT_EQ(bar->WndProc(bar->hwnd(), 1037, n.code, reinterpret_cast<unsigned long>(&move), 0), n.answer)
        << n.code << " " << n.component;
  }
  // Where the bar belongs is the window's to say: a window that keeps its
  // status bar at the top makes that the bar's place, and the bottom not.
  struct topview final : fldstatusbarview {
    uint32_t placeof(tqfld*) override { return kCompTopStatusBar; }
  } attop;
  fldstatusbarview* before = setfldstatusbarview(&attop);
  WNDshowWindow(bar->frameHwnd(), kHide);
  for (const auto& [component, answer] : {std::pair<uint32_t, uint32_t>{kCompTopStatusBar, 1}, {kCompStatusBar, 0}}) {
    WNDchangeComponentId(bar->frameHwnd(), component);
    EXPECT_EQ(bar->WndProc(bar->hwnd(), 1037, 6, reinterpret_cast<unsigned long>(&move), 0), answer) << component;
  }
  setfldstatusbarview(before);
}

// The design's selection notice (1037, 16): a bar not selected asks the
// design side to select it; a selected one has the fields of other
// parents deselected, those beside it kept, and the knobs put back.
TEST_F(StandardFields, ADesignedStatusBarTakesTheSelectionNotice) {
  struct design final : flddesignservice {
    std::vector<std::string> asked;
    std::vector<tqfld*> fields;
    bool selectfield(tqwfld*, tqfld* f, bool on) override {
      const auto at = std::find(fields.begin(), fields.end(), f);
      asked.push_back((on ? "+" : "-") + std::to_string(at - fields.begin()));
      return true;
    }
    void resetknobs(tqfld*, bool) override { asked.push_back("knobs"); }
  } side;
  flddesignservice* const before = setflddesignservice(&side);
  FLDcreateStruct c = at(1, qrect{170, 0, 189, 299});
  c.flags |= 0x01;  // designed
  auto* bar = styled(new tqfStatusbar(&c), c);
  tqfEdit* beside = entry(2, qrect{10, 10, 29, 109});
  FLDcreateStruct g = at(3, qrect{40, 10, 139, 199});
  auto* box = styled(new tqfGroupBox(&g), g);
  FLDcreateStruct i = at(4, qrect{20, 10, 39, 99}, box);
  auto* inbox = styled(new tqfEdit(&i), i);
  side.fields = {bar, beside, box, inbox};
  for (tqfld* f : {static_cast<tqfld*>(beside), static_cast<tqfld*>(inbox)}) f->state(2) |= tqfld::kState2Selected;
  EXPECT_EQ(bar->WndProc(bar->hwnd(), 1037, 16, 0, 0), 1u);
  EXPECT_EQ(side.asked, (std::vector<std::string>{"+0"}));
  side.asked.clear();
  bar->state(2) |= tqfld::kState2Selected;
  EXPECT_EQ(bar->WndProc(bar->hwnd(), 1037, 16, 0, 0), 1u);
  EXPECT_EQ(side.asked, (std::vector<std::string>{"-3", "knobs"}));
  setflddesignservice(before);
}

TEST_F(StandardFields, AStatusBarWithAnEditLinkTipsItsClippedFirstPane) {
  FLDcreateStruct c = at(1, qrect{170, 0, 189, 299});
  auto* bar = styled(new tqfStatusbar(&c), c);
  bar->setupFromDescription("40{Edge},200");
  const std::string wide = "A text far wider than its pane";
  const auto ask = [&] {
    FLDtoolTip tip;
    bar->WndProc(bar->hwnd(), 1035, 1, reinterpret_cast<unsigned long>(&tip), 0);
    return tip;
  };
  struct row {
    int32_t link;
    const char* text;
    bool tipped;
  };
  const row rows[] = {{7, wide.c_str(), true}, {0, wide.c_str(), false}, {7, "Ok", false}};
  for (const row& r : rows) {
    bar->seteditlink(r.link);
    bar->setText(1, r.text, 0);
    wndevents::updateWindows();
    const FLDtoolTip tip = ask();
    EXPECT_EQ(tip.filled != 0, r.tipped) << r.link << " " << r.text;
    if (!r.tipped) continue;
    EXPECT_EQ(std::string(tip.text.view()), wide);
    EXPECT_EQ(tip.rect.right - tip.rect.left + 1, 300) << "the whole bar";
  }
}

TEST_F(StandardFields, ADesignedStatusBarKeepsTheInspectorAndTheDesignEditorInStep) {
  struct inspector : idetoolservice {
    void inspectorupdateall() override { updates++; }
    int updates = 0;
  } tools;
  idetoolservice* const before = setidetoolservice(&tools);
  FLDcreateStruct c = at(1, qrect{170, 0, 189, 299});
  c.flags |= 0x01;  // designed
  auto* bar = styled(new tqfStatusbar(&c), c);
  bar->setupFromDescription("60{Edge},50,40{Edge}");
  // A pane made active, and one resized, show in the inspector; a press
  // outside every pane does not.
  click(90, 180);
  ASSERT_EQ(bar->activepane(), 2);
  EXPECT_EQ(tools.updates, 1);
  down(118, 180);
  move(140, 180);
  up(140, 180);
  EXPECT_GE(tools.updates, 2);
  const int seen = tools.updates;
  click(295, 180);
  EXPECT_EQ(bar->activepane(), 0);
  EXPECT_EQ(tools.updates, seen);
  // The design editor's questions and notices.
  click(90, 180);
  EXPECT_EQ(bar->WndProc(bar->hwnd(), 1033, 16, 0, 0), 0u) << "no design drag without the mouse";
  EXPECT_EQ(bar->WndProc(bar->hwnd(), 1037, 2, 0, 0), 1u);
  EXPECT_EQ(bar->activepane(), 0) << "the selection cleared";
  setidetoolservice(before);
}

TEST_F(StandardFields, AnEntryFieldCentresItsTextInABorderAndShowsItsNameWhenDesigned) {
  tqfEdit* e = entry(1, qrect{10, 10, 49, 150});
  e->settext("Hello");
  const uint32_t back = pixel(120, 30);
  // The rows holding ink, inside the border.
  const auto inkrows = [&](int32_t& from, int32_t& to) {
    from = INT32_MAX, to = INT32_MIN;
    e->inval(nullptr);
    for (int y = 12; y <= 47; y++)
      for (int x = 12; x <= 60; x++)
        if (pixel(x, y) != back) {
          from = std::min(from, y), to = std::max(to, y);
          break;
        }
  };
  struct bordercase {
    int16_t style;
    bool centred;
  };
  for (const bordercase b : {bordercase{0, false}, bordercase{11, false}, bordercase{1, true}}) {
    WNDborderStruct border(b.style);
    border.pen.width = 1;
    WNDsetBorderSpec(e->frameHwnd(), &border, 1);
    qrect client;
    WNDgetClientRect(e->hwnd(), &client);
    int32_t from = 0, to = 0;
    inkrows(from, to);
    ASSERT_LE(from, to) << "border " << b.style;
    if (b.centred) EXPECT_NEAR((from + to) / 2, 30, 3) << "centred between the border's lines";
    else EXPECT_LE(from, 10 + client.top + 5) << "border " << b.style << ": at the top";
  }
  // Designed, with no border line: the field's name in place of its text
  // and a dotted grey frame round it.
  WNDborderStruct none(0);
  WNDsetBorderSpec(e->frameHwnd(), &none, 1);
  e->settext("WWWWWWWWWW");
  int32_t from = 0, to = 0;
  inkrows(from, to);
  ASSERT_LE(from, to);
  ASSERT_TRUE(top->setUdName(e, str255("ab", kCsetNative)));
  e->state(2) |= tqfld::kState2Design;
  int inked = 0;
  e->inval(nullptr);
  for (int x = 40; x <= 140; x++) inked += pixel(x, 16) != back;
  EXPECT_EQ(inked, 0) << "the text is not drawn, the short name ends before";
  const uint32_t grey = GDIresolveColor(0x80000034) & 0xFFFFFF;
  int greys = 0;
  for (int y = 10; y <= 49; y++) greys += pixel(10, y) == grey;
  EXPECT_GE(greys, 19) << "a dotted frame on the left side";
  EXPECT_LE(greys, 21);
  inkrows(from, to);
  EXPECT_LE(from, to) << "the name shows";
  e->state(2) &= static_cast<uchar>(~tqfld::kState2Design);
}

// A row of properties built from values keeps each value whole: texts of
// any length (a column is never made too short for what it is given, nor
// for a longer text stored later), numbers and a list.
TEST(FieldRows, APropertyRowKeepsEveryValue) {
  short err = 0;
  auto* def = new rdeftype(err);
  finfotype rowcol;
  rowcol.type = kRow;
  def->setfinfo(1, rowcol);
  crbtype row(def, 1, 0, err);
  ASSERT_EQ(err, 0);
  const std::string longtext(300, 'x');
  std::vector<fldval> values(4);
  values[0].setchar(str255("Red\rGreen", kCsetNative), 0);
  values[1].setlong(7);
  values[2].setchar(kCsetNative, reinterpret_cast<const uchar*>(longtext.data()),
                    static_cast<int32_t>(longtext.size()), 0);
  auto* lines = new lsttype(listVariable, static_cast<crbtype*>(nullptr), err);
  finfotype intcol;
  intcol.type = kInteger;
  lines->addcol(0, intcol, nullptr);
  for (int k = 0; k < 2; ++k) {
    int32_t n = 0;
    ASSERT_EQ(lines->insline(n), 0);
  }
  values[3].setlist(lines, 1, 1);
  FLDputrow(&row, 1, values);

  auto text = [&](short col) {
    fldval v;
    FLDgetrowvalue(&row, 1, col, v);
    uchar* p = nullptr;
    int32_t n = 0;
    hptrlock lock;
    v.getchar(kCsetNative, p, n, lock, 0);
    return std::string(reinterpret_cast<const char*>(p), p ? n : 0);
  };
  EXPECT_EQ(text(1), "Red\rGreen");
  EXPECT_EQ(FLDgetrowlong(&row, 1, 2), 7);
  EXPECT_EQ(text(3), longtext);
  fldval list;
  FLDgetrowvalue(&row, 1, 4, list);
  lsttype* held = list.getlist(0, 1, 0);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->linecnt(), 2);
  // A longer text stored into the row's first column later is kept whole.
  fldval* cell = nullptr;
  row.getfvalp(1, cell, 0);
  lsttype* props = cell ? cell->getlist(0, 1, 0) : nullptr;
  ASSERT_NE(props, nullptr);
  fldval more;
  more.setchar(kCsetNative, reinterpret_cast<const uchar*>(longtext.data()), static_cast<int32_t>(longtext.size()), 0);
  props->putcval(1, 1, more);
  EXPECT_EQ(text(1), longtext);
}

// A drop list shows its text in the font entry fields show theirs in, not
// a smaller one.
TEST_F(StandardFields, ADropListTakesTheEntryFieldsFont) {
  tqfEdit* edit = entry(1, qrect{10, 10, 31, 150});
  tqfDroplist* list = droplist(2, qrect{40, 10, 61, 150}, {"fresh", "dried"});
  EXPECT_EQ(GDIfontHeight(&list->textspec().font), GDIfontHeight(&edit->textspec().font));
  EXPECT_EQ(list->textspec().font.size, edit->textspec().font.size);
  EXPECT_EQ(list->textspec().font.font, edit->textspec().font.font);
}
