// The format table windows: one per table and library, edits on the
// library's working copy, a refused format keeping the window open, OK
// saving, Cancel reading the table back, read-only tables and the date
// formats' window.

#include <string>
#include <vector>

#include "core/iface/appsvc.h"
#include "core/util/resources.h"
#include "fields/tests/clickfx.h"
#include "fields/tqfedit.h"
#include "fields/tqflistfield.h"
#include "ide/fmttabdialogs.h"
#include "ide/tqcfmtref.h"
#include "ide/tqffmtref.h"
#include "library/classdir.h"
#include "library/dformtab.h"
#include "library/fmtref.h"
#include "library/fmttables.h"
#include "library/systable.h"
#include "library/tests/libfixture.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/tests/golden.h"
#include "platform/tqwnd.h"
#include "platform/wndevents.h"
#include "windows/ownwindow.h"

namespace libtest {
namespace {

constexpr short kNumbers = 1, kMasks = 4;

// Development mode, and the messages shown.
class shown : public appservice {
 public:
  bool isdevelopment() override { return true; }
  void oktext(int32_t message, const strxxx& text) override {
    messages.push_back(message);
    texts.emplace_back(text.view());
  }
  std::vector<int32_t> messages;
  std::vector<std::string> texts;
};

str255 native(const std::string& s) { return str255(s.c_str(), kCsetNative); }
std::string entry(const tqappfile* lib, short kind, short i) {
  str255 out(kCsetNative);
  gettablestr(lib, kind, i, out);
  return std::string(out.view());
}
std::string text(const strxxx& s) { return std::string(s.view()); }

class TableWindows : public libenginefx {
 protected:
  void SetUp() override {
    libenginefx::SetUp();
    before = setappservice(&svc);
    short err = 0;
    lib = make("tables.lbs", 0, &err);
    ASSERT_EQ(err, 0);
  }
  void TearDown() override {
    // Windows left open go before their library.
    for (int32_t n = 660; n <= 664; n++)
      while (tqfChangetables* w = findChangetables(n, lib.get())) w->cancel();
    if (lib) lib->close();
    lib.reset();
    setappservice(before);
    libenginefx::TearDown();
  }
  std::vector<uchar> stored(const char* name) {
    std::vector<uchar> b;
    getsystable(lib.get(), native(name), b);
    return b;
  }
  shown svc;
  appservice* before = nullptr;
  std::unique_ptr<tqappfileStd> lib;
};

TEST_F(TableWindows, OneWindowPerTableAndLibrary) {
  ASSERT_EQ(doChangeformats(kNumbers, lib.get()), 0);
  tqfChangetables* first = findChangetables(661, lib.get());
  ASSERT_NE(first, nullptr);
  const int32_t windows = tqwnd::count();
  // The masks of the same library: a window of their own.
  ASSERT_EQ(doChangeformats(kMasks, lib.get()), 0);
  EXPECT_EQ(tqwnd::count(), windows + 1);
  EXPECT_EQ(tqwnd::topWindow()->gnum, 664);
  // The numbers again: the open window comes to the front.
  ASSERT_EQ(doChangeformats(kNumbers, lib.get()), 0);
  EXPECT_EQ(tqwnd::count(), windows + 1);
  EXPECT_EQ(tqwnd::topWindow(), first->getwnd());
  // Another library: a second number formats window.
  auto other = make("other.lbs");
  ASSERT_EQ(doChangeformats(kNumbers, other.get()), 0);
  tqfChangetables* second = findChangetables(661, other.get());
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  // When its library closes, the window goes with the library's editors.
  closeLibraryEditors(other.get());
  EXPECT_EQ(findChangetables(661, other.get()), nullptr);
  EXPECT_EQ(findChangetables(661, lib.get()), first);

  // What the window shows: the title with the library's name, the 30 lines
  // (number, a tab stop at 32, the entry), entry 1 in the edit field.
  str255 title;
  rstr(15316, title);
  title.insertstr(lib->getinternalname());
  EXPECT_EQ(text(first->title()), text(title));
  EXPECT_EQ(first->current(), 1);
  EXPECT_EQ(text(first->edittext()), "#,##0.00");
  EXPECT_EQ(text(first->line(1)), std::string("1\x1b\x03\x20\0\0\0", 7) + "#,##0.00");
  EXPECT_EQ(text(first->line(30)), std::string("30\x1b\x03\x20\0\0\0", 8));
  EXPECT_EQ(first->maxchars(), 80);
}

TEST_F(TableWindows, ARefusedFormatKeepsTheWindowOpen) {
  ASSERT_EQ(doChangeformats(kNumbers, lib.get()), 0);
  tqfChangetables* w = findChangetables(661, lib.get());
  ASSERT_NE(w, nullptr);
  w->click(4);
  w->type(native("#A"));
  EXPECT_FALSE(w->ok());
  ASSERT_EQ(svc.texts.size(), 1u);
  EXPECT_NE(svc.texts[0].find('A'), std::string::npos);
  EXPECT_EQ(findChangetables(661, lib.get()), w);
  EXPECT_EQ(entry(lib.get(), kNumbers, 4), "0.00");  // not kept
  // Nor does a click on another line take it.
  w->click(5);
  EXPECT_EQ(w->current(), 4);
  EXPECT_EQ(entry(lib.get(), kNumbers, 4), "0.00");
  // Fixed, it is kept and saved.
  w->type(native("#,##0.000"));
  w->click(5);
  EXPECT_EQ(entry(lib.get(), kNumbers, 4), "#,##0.000");
  EXPECT_EQ(text(w->line(4)), std::string("4\x1b\x03\x20\0\0\0", 7) + "#,##0.000");
  EXPECT_EQ(text(w->edittext()), "0%");
  w->type(native("0.0%"));
  EXPECT_TRUE(w->ok());
  EXPECT_EQ(findChangetables(661, lib.get()), nullptr);
  // Both edits are stored: read back they are the table.
  settablestr(lib.get(), kNumbers, 4, native("x"));
  loadformtable(lib.get(), kNumbers, nullptr);
  EXPECT_EQ(entry(lib.get(), kNumbers, 4), "#,##0.000");
  EXPECT_EQ(entry(lib.get(), kNumbers, 5), "0.0%");
}

TEST_F(TableWindows, CancelPutsTheTableBack) {
  ASSERT_EQ(saveformtable(lib.get(), kMasks), 0);
  const std::vector<uchar> was = stored("#MASKS");
  ASSERT_EQ(doChangeformats(kMasks, lib.get()), 0);
  tqfChangetables* w = findChangetables(664, lib.get());
  ASSERT_NE(w, nullptr);
  w->type(native("##"));
  w->click(2);
  w->type(native("AA"));
  w->click(30);
  w->type(native("@@@"));
  w->leaveedit();
  // The edits are in the library's working copy while the window is open.
  EXPECT_EQ(entry(lib.get(), kMasks, 1), "##");
  EXPECT_EQ(entry(lib.get(), kMasks, 30), "@@@");
  w->cancel();
  EXPECT_EQ(findChangetables(664, lib.get()), nullptr);
  EXPECT_EQ(entry(lib.get(), kMasks, 1), "(###) ###-####");
  EXPECT_EQ(entry(lib.get(), kMasks, 2), "###-##-####");
  EXPECT_EQ(entry(lib.get(), kMasks, 30), "");
  EXPECT_EQ(stored("#MASKS"), was);
  // Closing the window otherwise is a Cancel too.
  ASSERT_EQ(doChangeformats(kMasks, lib.get()), 0);
  w = findChangetables(664, lib.get());
  w->type(native("#"));
  w->leaveedit();
  EXPECT_TRUE(w->wClose(0, 1));
  EXPECT_EQ(entry(lib.get(), kMasks, 1), "(###) ###-####");
}

TEST_F(TableWindows, ADoubleClickIsOK) {
  ASSERT_EQ(doChangeformats(kMasks, lib.get()), 0);
  tqfChangetables* w = findChangetables(664, lib.get());
  w->type(native("#-#"));
  w->doubleclick(3);
  EXPECT_EQ(findChangetables(664, lib.get()), nullptr);
  settablestr(lib.get(), kMasks, 1, native(""));
  loadformtable(lib.get(), kMasks, nullptr);
  EXPECT_EQ(entry(lib.get(), kMasks, 1), "#-#");
}

TEST_F(TableWindows, AFailedSaveKeepsTheWindowWithItsEdits) {
  ASSERT_EQ(doChangeformats(kNumbers, lib.get()), 0);
  tqfChangetables* w = findChangetables(661, lib.get());
  // While the window is open the table's name goes to a class of another
  // kind: the save is refused.
  int32_t n = 0;
  if (findsystable(lib.get(), native("#NFORMS"), n) == 0) {
    ASSERT_EQ(classdir(lib.get()).deleet(n), 0);
  }
  ASSERT_EQ(classdir(lib.get()).insert(native("#NFORMS"), kFmtCode, n), 0);
  w->type(native("0.0"));
  EXPECT_FALSE(w->ok());
  ASSERT_EQ(svc.messages.size(), 1u);
  EXPECT_EQ(svc.messages[0], kErrNotSystemTable);
  EXPECT_EQ(findChangetables(661, lib.get()), w);
  EXPECT_EQ(text(w->edittext()), "0.0");
  w->cancel();
}

TEST_F(TableWindows, AReadOnlyTable) {
  // Under version control a class not checked out is read-only.
  ASSERT_EQ(saveformtable(lib.get(), kNumbers), 0);
  fldval setting;
  setting.setlong(1);
  ASSERT_EQ(lib->setmisc(40, setting, 1), 0);
  ASSERT_EQ(doChangeformats(kNumbers, lib.get()), 0);
  tqfChangetables* w = findChangetables(661, lib.get());
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(w->readonly());
  str255 mark;
  rstr(24965, mark);
  EXPECT_EQ(text(w->title()).rfind(text(mark), 0), 0u);
  w->type(native("0.0"));
  EXPECT_EQ(text(w->edittext()), "#,##0.00");
  // Checked out: the open window becomes editable.
  const fmtref cls = w->tableclass();
  ASSERT_NE(cls.cls, 0);
  ASSERT_EQ(classdir(lib.get()).setflag(cls.cls, classdir(lib.get()).getflag(cls.cls) | 0x20), 0);
  gSetReadOnlyClassFlagInDesignWindows(cls);
  EXPECT_FALSE(w->readonly());
  EXPECT_EQ(text(w->title()).find(text(mark)), std::string::npos);
  w->type(native("0.0"));
  EXPECT_EQ(text(w->edittext()), "0.0");
  w->cancel();
}

TEST_F(TableWindows, TheWindowDrawsItsEntriesAndTakesClicks) {
  ASSERT_EQ(doChangeformats(kNumbers, lib.get()), 0);
  tqfChangetables* w = findChangetables(661, lib.get());
  ASSERT_NE(w, nullptr);
  // A click on the third line of the list makes it current, its entry in
  // the edit field.
  tqfListField* list = w->listfield();
  tqfEdit* edit = w->editfield();
  ASSERT_NE(list, nullptr);
  ASSERT_NE(edit, nullptr);
  const qrect third = list->getLineRect(3);
  // Field events run as they come, as the event loop runs them.
  const clickfx::eventsatonce atonce;
  const auto press = [](tqfld* f, int32_t v, int32_t h) { clickfx::press(f->hwnd(), kWMlButtonDown, qrect{v, h, v, h}); };
  press(list, (third.top + third.bottom) / 2, third.left + 20);
  EXPECT_EQ(w->current(), 3);
  EXPECT_EQ(list->curLine(), 3);
  EXPECT_EQ(edit->gettext(), "0");
  // What is typed in the edit field is the entry once the list is clicked.
  edit->settext("0.000");
  const qrect fifth = list->getLineRect(5);
  press(list, (fifth.top + fifth.bottom) / 2, fifth.left + 20);
  EXPECT_EQ(entry(lib.get(), kNumbers, 3), "0.000");
  EXPECT_EQ(w->current(), 5);
  // A refused text keeps its entry current, in the list too.
  edit->settext("#A");
  press(list, (third.top + third.bottom) / 2, third.left + 20);
  EXPECT_EQ(w->current(), 5);
  EXPECT_EQ(list->curLine(), 5);
  edit->settext("0%");
  press(list, (third.top + third.bottom) / 2, third.left + 20);
  EXPECT_EQ(w->current(), 3);
  w->getwnd()->tofront(1, 1);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(w->getwnd()->window()->backbuffer(), "format_table", golden::tolerance{8, 60}));
  // Cancel's button (field 255) closes the window.
  tqfld* cancel = nullptr;
  for (tqfld* f = w->firstchild(); f != nullptr; f = f->nextsibling())
    if (f->fieldnumber() == tqfChangetables::kCancelField) cancel = f;
  ASSERT_NE(cancel, nullptr);
  qrect r;
  WNDgetClientRect(cancel->hwnd(), &r);
  press(cancel, (r.top + r.bottom) / 2, (r.left + r.right) / 2);
  EXPECT_EQ(findChangetables(661, lib.get()), nullptr);
}

TEST_F(TableWindows, DateFormats) {
  ASSERT_EQ(doChangedates(lib.get()), 0);
  tqfChangetables* w = findChangetables(660, lib.get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->maxchars(), 31);
  EXPECT_EQ(text(w->edittext()), "%d %b %Y");
  // Not checked, cut at 31 characters.
  w->type(native(std::string(40, 'q')));
  EXPECT_EQ(text(w->edittext()), std::string(31, 'q'));
  w->click(2);
  str255 out;
  getdformval(lib.get(), 1, out, true);
  EXPECT_EQ(text(out), std::string(31, 'q'));
  EXPECT_TRUE(w->ok());
  // Saved: read back from the library it is the same.
  loaddformtab(lib.get(), nullptr);
  getdformval(lib.get(), 1, out, true);
  EXPECT_EQ(text(out), std::string(31, 'q'));
}

// A window that hears which libraries' date formats changed.
class datelistener final : public tqwfld {
 public:
  datelistener() : tqwfld(9990) { setWind(new tqwnd(this, qrect{10, 10, 109, 109}, 0, 0)); }
  ~datelistener() override { deleteownwindow(this); }
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override {
    if (message == kStdMessage + kStdDateFormatsChanged) heard.push_back(wParam);
    return tqwfld::WndProc(message, wParam, lParam);
  }
  using tqwfld::WndProc;
  std::vector<intptr_t> heard;
};

// OK on the date formats tells every window of the library's new dates;
// Cancel tells none. No window of a table is made smaller than it opens.
TEST_F(TableWindows, SavedDateFormatsAreToldAndWindowsKeepTheirSize) {
  auto* listener = new datelistener;
  ASSERT_EQ(doChangedates(lib.get()), 0);
  tqfChangetables* w = findChangetables(660, lib.get());
  ASSERT_NE(w, nullptr);
  w->cancel();
  EXPECT_TRUE(listener->heard.empty());
  ASSERT_EQ(doChangedates(lib.get()), 0);
  w = findChangetables(660, lib.get());
  ASSERT_NE(w, nullptr);
  w->type(native("%Y"));
  EXPECT_TRUE(w->ok());
  EXPECT_EQ(listener->heard, std::vector<intptr_t>{reinterpret_cast<intptr_t>(lib.get())});
  delete listener;
  for (const int32_t number : {660, 661, 664}) {
    ASSERT_EQ(number == 660 ? doChangedates(lib.get()) : doChangeformats(static_cast<short>(number - 660), lib.get()),
              0);
    w = findChangetables(number, lib.get());
    ASSERT_NE(w, nullptr);
    WNDminMaxInfo info{};
    w->WndProc(w->hwnd(), kWMminMax, 0, reinterpret_cast<unsigned long>(&info), 0);
    EXPECT_EQ(info.mintrackv, tqfChangetables::kOpenHeight) << number;
    EXPECT_EQ(info.mintrackh, tqfChangetables::kOpenWidth) << number;
    w->cancel();
  }
}

}  // namespace
}  // namespace libtest
