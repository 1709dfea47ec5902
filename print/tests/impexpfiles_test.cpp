// Export from data files and import into them, run from method text: the
// records of a file class exported in every format and imported into an
// empty slot come back the same; an update import finds its records by the
// key; an import that breaks off leaves the data file as it was.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/data/crbtype.h"
#include "core/iface/appsvc.h"
#include "core/iface/dmvars.h"
#include "core/iface/gmvars.h"
#include "core/text/machine.h"
#include "core/util/resources.h"
#include "data/dbase.h"
#include "data/dbcheck.h"
#include "data/dmanager.h"
#include "data/dmclient.h"
#include "data/dmcparms.h"
#include "data/tqchan.h"
#include "data/tqclf.h"
#include "data/tqslot.h"
#include "data/vartables.h"
#include "engine/impexp/expdialogs.h"
#include "engine/impexp/expforms.h"
#include "engine/impexp/expclasslist.h"
#include "engine/impexp/expwindow.h"
#include "engine/impexp/impdev.h"
#include "engine/impexp/impdialogs.h"
#include "ide/expforms.h"
#include "ide/fldnamelist.h"
#include "platform/dlgdraw.h"
#include "platform/navigate.h"
#include "platform/hwnd.h"
#include "platform/oswindow.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "platform/tests/golden.h"
#include "platform/wndevents.h"
#include "print/prioutput.h"
#include "engine/method/datafiles.h"
#include "engine/method/gnum.h"
#include "engine/impexp/tqexport.h"
#include "fields/fieldedwc.h"
#include "engine/tests/flowfixture.h"
#include "engine/tests/methodtext.h"
#include "engine/tests/progfolder.h"
#include "library/applist.h"
#include "platform/tests/tempdir.h"
#include "print/pricurdest.h"

namespace {

using namespace flowtest;
using namespace methodtext;

enum : short { kName = 1, kQty = 2, kNote = 3 };

std::string readfile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Questions are answered yes, messages kept.
class answering : public appservice {
 public:
  bool noyestext(int32_t, const strxxx&, uchar) override {
    ++asked;
    if (onask) onask();
    return true;
  }
  std::function<void()> onask;
  void oktext(int32_t message, const strxxx&) override { shown.push_back(message); }
  int asked = 0;
  std::vector<int32_t> shown;
};

struct rec {
  std::string name;
  int32_t qty;
  std::string note;
  bool operator==(const rec&) const = default;
};

class ImpExpFiles : public FlowFixture {
 protected:
  void SetUp() override {
    FlowFixture::SetUp();
    folder = maketempdir("impexpfiles");
    ASSERT_FALSE(folder.empty());
    ASSERT_EQ(dmConnect(connection), 0);
    gm = mainStack->gmvars;
    threadDMvars::current().currtrans = mainStack->dmvars->currtrans;
    ASSERT_EQ(dfOpen(folder + "/data.df", "data", 1, 1, chan), 0);
    gm->curdata = chan;
    libloc.app = &lib;
    gSetFirstApp(&lib);
    previousapp = setappservice(&app);
    short err = 0;
    def = new rdeftype(err);
    addfield(*def, kName, "pname", ftype(kCharacter, 30));
    addfield(*def, kQty, "qty", ftype(kInteger));
    addfield(*def, kNote, "note", ftype(kCharacter, 60));
    def->setind(1, kName, 0, 0, 1, 0, 0);
    def->buildnameind();
    declare(1, "parts", def);
    tqdbase* db = chan->dbase();
    tqtrans t(gman, &dmclient, nullptr, nullptr);
    ASSERT_EQ(t.start(1), 0);
    str255 n("parts", kCsetNative);
    ASSERT_NE(db->newslot(&t, n, def, 0, 0), nullptr);
    ASSERT_EQ(t.finish(1, 0, 0), 0);
    fldfnxn parts;
    parts.set(libloc, 1, 0);
    parts.chan = chan;
    gm->setcprm(parts);
    savedsep = imsep;
    imsep = ',';
    // Field events run at once, as their methods would on the main stack.
    savedatonce = tqfld::smSendEventsAtOnce;
    tqfld::smSendEventsAtOnce = 1;
    saveddest = gPriCurDest();
  }
  void TearDown() override {
    closeImpexp();
    closeclasslist();
    closeexportwindow();
    closeformatwindow();
    closeimportwindow();
    tqwnd::checkwclosed();
    tqfld::setCurField(nullptr);
    tqfld::smSendEventsAtOnce = savedatonce;
    gImportCloseDev(kImpFile);
    gPriCurDest() = saveddest;
    imsep = savedsep;
    setappservice(previousapp);
    if (gm) gm->setcprm(fldfnxn());
    if (dmcTransprepared()) dmcFinishtrans(0, 0);
    for (int32_t fn : declared) dmcDelfileno(libloc, fn);
    dfClose(nullptr);
    gSetFirstApp(nullptr);
    if (gm) gm->curdata = nullptr;
    delete def;
    delete orders;
    if (connection) dmDisconnect(connection);
    FlowFixture::TearDown();
    const std::string cmd = "rm -rf '" + folder + "'";
    (void)!std::system(cmd.c_str());
  }
  void declare(int32_t fn, const char* name, rdeftype* d) {
    const str255 n(name, kCsetNative);
    ASSERT_TRUE(vtSetfileno(libloc, fn, n, d));
    ASSERT_EQ(dmcSetfileno(libloc, fn, n, kDmdReadWrite, chan, 0), 0);
    tqclf* c = dmcFindclf(libloc, fn);
    ASSERT_NE(c, nullptr);
    short err = 0;
    c->setffmt(new rdeftype(d, err));
    declared.push_back(fn);
  }
  // A second file class, orders, that also has a qty, and a ship_to.
  void declareorders() {
    short err = 0;
    orders = new rdeftype(err);
    addfield(*orders, 1, "qty", ftype(kInteger));
    addfield(*orders, 2, "ship_to", ftype(kCharacter, 40));
    orders->buildnameind();
    declare(2, "orders", orders);
  }
  int32_t runtext(const std::string& text) {
    const std::string msg = storetext(1, text);
    EXPECT_EQ(msg, "") << text;
    return run(1, false);
  }
  static std::string cmd(unsigned short op, const std::string& rest = "") {
    return cmdname(op) + (rest.empty() ? "" : " " + rest);
  }
  // Stores records through method text, one insert each.
  void insert(const std::vector<rec>& recs) {
    std::string text;
    for (const rec& r : recs)
      text += cmd(81) + "\nset pname to " + quoted(r.name) + "\nset qty to " + std::to_string(r.qty) + "\nset note to " +
              quoted(r.note) + "\n" + cmd(85) + "\n";
    ASSERT_EQ(runtext(text), 0) << std::string(lasttext.view());
  }
  // The records of the file in name order.
  std::vector<rec> records() {
    resetvars();
    EXPECT_EQ(runtext("set s to \"\"\n" + cmdname(60) + " in pname\nwhile #F\nset s to concat(s,pname,\"|\",qty,\"|\",note,\"#\")\n" +
                      cmdname(65) + "\nend while"),
              0)
        << std::string(lasttext.view());
    std::vector<rec> out;
    std::stringstream all(text("s"));
    std::string one;
    while (std::getline(all, one, '#')) {
      std::stringstream f(one);
      rec r;
      std::string q;
      std::getline(f, r.name, '|');
      std::getline(f, q, '|');
      std::getline(f, r.note, '|');
      r.qty = std::atoi(q.c_str());
      out.push_back(r);
    }
    return out;
  }
  // The number of records in name order and the sum of their quantities.
  std::pair<int64_t, int64_t> tally() {
    resetvars();
    EXPECT_EQ(runtext("set n to 0\nset k to 0\n" + cmdname(60) + " in pname\nwhile #F\nset n to n+1\nset k to k+qty\n" +
                      cmdname(65) + "\nend while"),
              0)
        << std::string(lasttext.view());
    return {num("n"), num("k")};
  }
  void clearfile() {
    ASSERT_EQ(runtext(cmdname(60) + " in pname\nwhile #F\n" + cmdname(101) + "\n" + cmdname(60) + " in pname\nend while"), 0)
        << std::string(lasttext.view());
  }
  // SDL's mouse events at a point of a form's field (the field window's
  // coordinates), as a display sends them: down and up, clicks 2 the
  // second press of a double click.
  static void press(tqfExpform* form, tqfld* f, qpoint at, uint8_t clicks = 1) {
    ASSERT_NE(f, nullptr);
    qrect r;
    f->getHwndRect(&r);
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.windowID = form->getwnd()->window()->id();
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = clicks;
    e.button.x = r.left + at.h;
    e.button.y = r.top + at.v;
    wndevents::dispatch(e);
    e.type = SDL_MOUSEBUTTONUP;
    wndevents::dispatch(e);
  }
  static void clickfield(tqfExpform* form, int32_t number) {
    tqfld* f = form->field<tqfld>(number);
    ASSERT_NE(f, nullptr) << number;
    qrect r;
    f->getHwndRect(&r);
    press(form, f, qpoint{(r.bottom - r.top) / 2, 8});
  }
  static void clickline(tqfExpform* form, int32_t list, int32_t line, bool twice = false) {
    auto* f = form->field<tqfExplist>(list);
    ASSERT_NE(f, nullptr) << list;
    const qrect r = f->linerect(line);
    ASSERT_LE(r.top, r.bottom) << "line " << line << " is shown";
    const qpoint at{(r.top + r.bottom) / 2, r.left + 10};
    press(form, f, at);
    if (twice) press(form, f, at, 2);
  }
  // The toolbar's button of a menu item.
  static void clickitem(tqfMexpdata* form, int32_t item) {
    auto* bar = form->field<tqfExptoolbar>(tqfExpform::kToolbar);
    ASSERT_NE(bar, nullptr);
    const std::vector<expformfields::menuline> items = form->toolbarmenu();
    for (size_t n = 0; n < items.size(); ++n)
      if (items[n].item == item) {
        const qrect b = bar->buttonrect(static_cast<int32_t>(n), static_cast<int32_t>(items.size()));
        press(form, bar, qpoint{(b.top + b.bottom) / 2, (b.left + b.right) / 2});
        return;
      }
    ADD_FAILURE() << "no toolbar item " << item;
  }
  // A key pressed, as the desktop hands it to the current field's window.
  static void key(vchar vk) {
    qkey k = makekey(vk, 0, 0, 0);
    WNDdoKeyMessage(&k, kWMkeyDown);
  }
  // Typed text reaching the current field.
  static void type(tqfExpform* form, const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = form->getwnd()->window()->id();
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    wndevents::dispatch(e);
  }

  // A text constant of method text: in single quotes when the text holds
  // double ones.
  static std::string quoted(const std::string& t) {
    return t.find('"') == std::string::npos ? "\"" + t + "\"" : "'" + t + "'";
  }

  std::string folder;
  tqclient* connection = nullptr;
  threadGMvars* gm = nullptr;
  tqchan* chan = nullptr;
  locptype libloc;
  rdeftype* def = nullptr;
  rdeftype* orders = nullptr;  // a second file class (declareorders)
  std::vector<int32_t> declared;
  answering app;
  appservice* previousapp = nullptr;
  uchar savedsep = 0;
  uchar savedatonce = 0;
  PRIdestParmStruct saveddest;
};

const std::vector<rec> kParts = {{"bolt", 12, "zinc, 5mm"}, {"nut", 40, "say \"m5\""}, {"washer", 0, ""}};

// Each format: the records exported, the file emptied, the export imported
// into it; the records are those of before.
TEST_F(ImpExpFiles, ExportAndImportOfAFileClassRoundTrip) {
  lib.setquotedExport(1);
  for (const char* format : {"delimited", "tab delimited", "one field per line", "transfer"}) {
    SCOPED_TRACE(format);
    insert(kParts);
    const std::string out = folder + "/parts.out";
    ASSERT_EQ(runtext(cmd(192, out) + "\n" + cmd(453, format) + "\n" + cmdname(499) + " pname {pname,qty,note}\nset a to #F\n" +
                      cmd(456) + "\n" + cmd(6)),
              0)
        << std::string(lasttext.view());
    EXPECT_EQ(num("a"), 1);
    const std::string exported = readfile(out);
    EXPECT_FALSE(exported.empty());
    if (std::string(format) == "delimited") {
      EXPECT_EQ(exported, "\"bolt\",12,\"zinc, 5mm\"\n\"nut\",40,\"say \"m5\"\"\n\"washer\",0,\"\"\n");
    }
    clearfile();
    EXPECT_TRUE(records().empty());
    ASSERT_EQ(runtext(cmd(197, out) + "\n" + cmd(84, format) + "\n" + cmdname(498) + " (" + optlabel(3501) +
                      ") {pname,qty,note}\nset b to #F\n" + cmd(96) + "\n" + cmd(199)),
              0)
        << std::string(lasttext.view());
    EXPECT_EQ(num("b"), 1);
    EXPECT_EQ(records(), kParts);
    clearfile();
  }
}

// An update import finds each record by its key and changes it; a key that
// is not there is asked about once and skipped.
TEST_F(ImpExpFiles, UpdateImportFindsRecordsByTheKey) {
  insert(kParts);
  const std::string in = folder + "/update.txt";
  std::ofstream(in, std::ios::binary) << "nut,41,more\nscrew,9,new\nbolt,13,zinc\n";
  app.asked = 0;
  ASSERT_EQ(runtext(cmd(197, in) + "\n" + cmd(84, "delimited") + "\n" + cmdname(498) + " (" + optlabel(3502) +
                    ") {pname,qty,note}\nset b to #F\n" + cmd(96)),
            0)
      << std::string(lasttext.view());
  EXPECT_EQ(num("b"), 1);
  EXPECT_EQ(app.asked, 1) << "one key was not found";
  EXPECT_EQ(records(), (std::vector<rec>{{"bolt", 13, "zinc"}, {"nut", 41, "more"}, {"washer", 0, ""}}));
}

// A data file shared with other users is had alone while an import runs,
// and shared again when it ends.
TEST_F(ImpExpFiles, AnImportHasTheSharedFileAlone) {
  ASSERT_EQ(chan->multiuser(), 1);
  insert(kParts);
  const std::string in = folder + "/alone.txt";
  std::ofstream(in, std::ios::binary) << "screw,9,new\n";
  int during = -1;
  app.onask = [&] { during = chan->multiuser(); };
  ASSERT_EQ(runtext(cmd(197, in) + "\n" + cmd(84, "delimited") + "\n" + cmdname(498) + " (" + optlabel(3502) +
                    ") {pname,qty,note}\n" + cmd(96)),
            0)
      << std::string(lasttext.view());
  app.onask = nullptr;
  EXPECT_EQ(during, 0);
  EXPECT_EQ(chan->multiuser(), 1);
}

// A damaged transfer file stops the import with its error: the import is
// taken back whole, and the error says that no record came in.
TEST_F(ImpExpFiles, ABrokenImportStoresNothing) {
  insert(kParts);
  const std::string out = folder + "/parts.zdt";
  ASSERT_EQ(runtext(cmd(192, out) + "\n" + cmd(453, "transfer") + "\n" + cmdname(499) + " {pname,qty,note}\n" + cmd(456) +
                    "\n" + cmd(6)),
            0);
  clearfile();
  std::string bytes = readfile(out);
  std::ofstream(out, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 6);
  ASSERT_EQ(runtext(cmd(197, out) + "\n" + cmd(84, "transfer") + "\n" + cmdname(498) + " (" + optlabel(3501) +
                    ") {pname,qty,note}\nset b to #F\n" + cmd(96)),
            0);
  EXPECT_EQ(num("b"), 0);
  EXPECT_EQ(gm->errcode, kErrZdtDamaged);
  EXPECT_NE(std::string(gm->errtext.view()).find("at record 3; 0 records"), std::string::npos)
      << std::string(gm->errtext.view());
  EXPECT_TRUE(records().empty());
}

// An import larger than the block cache, whose file is damaged in its last
// record: the blocks written out before the end are taken back, the file
// keeps the records it had and checks sound. The same rows imported whole
// are all there.
TEST_F(ImpExpFiles, ALargeImportThatFailsIsTakenBackWhole) {
  constexpr int kRows = 30000;
  const std::string text = folder + "/many.txt";
  {
    std::ofstream o(text, std::ios::binary);
    for (int i = 1; i <= kRows; ++i)
      o << "p" << i << "," << i << ",n" << i << std::string(40, 'x') << "\n";
  }
  ASSERT_EQ(runtext(cmd(197, text) + "\n" + cmd(84, "delimited") + "\n" + cmdname(498) + " (" + optlabel(3501) +
                    ") {pname,qty,note}\nset b to #F\n" + cmd(96) + "\n" + cmd(199)),
            0)
      << std::string(lasttext.view());
  EXPECT_EQ(num("b"), 1);
  constexpr int64_t kQtySum = int64_t{kRows} * (kRows + 1) / 2;
  EXPECT_EQ(tally(), (std::pair<int64_t, int64_t>{kRows, kQtySum}));
  // Exported with the note first, so that imported back it makes records
  // of new names.
  const std::string zdt = folder + "/many.zdt";
  ASSERT_EQ(runtext(cmd(192, zdt) + "\n" + cmd(453, "transfer") + "\n" + cmdname(499) + " {note,qty,pname}\n" + cmd(456) +
                    "\n" + cmd(6)),
            0);
  const std::string bytes = readfile(zdt);
  std::ofstream(zdt, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 6);
  ASSERT_EQ(runtext(cmd(197, zdt) + "\n" + cmd(84, "transfer") + "\n" + cmdname(498) + " (" + optlabel(3501) +
                    ") {pname,qty,note}\nset b to #F\n" + cmd(96) + "\n" + cmd(199)),
            0);
  EXPECT_EQ(num("b"), 0);
  EXPECT_EQ(gm->errcode, kErrZdtDamaged);
  EXPECT_NE(std::string(gm->errtext.view()).find("; 0 records"), std::string::npos) << std::string(gm->errtext.view());
  EXPECT_EQ(dmcCheckdata(chan, nullptr, 1, 1, 1, 0), 0);
  EXPECT_EQ(tally(), (std::pair<int64_t, int64_t>{kRows, kQtySum}));
}

// The field list must start with a file field.
TEST_F(ImpExpFiles, FieldListErrors) {
  const std::string out = folder + "/x.txt";
  EXPECT_EQ(runtext(cmd(192, out) + "\n" + cmd(453, "delimited") + "\n" + cmdname(499) + " {s}"), 19249);
  EXPECT_EQ(runtext(cmdname(498) + " {pname}"), 8169);
}

// The export window's field list: filled from the file class (its key
// first, the order on it), lines inserted and deleted with the order field
// following, and the export run through the open text file.
TEST_F(ImpExpFiles, TheExportWindowsFieldList) {
  insert(kParts);
  expwindow window(&lib);
  EXPECT_EQ(expwindow::formatnames().size(), 5u);
  ASSERT_TRUE(window.fillfromfile(str255("parts", kCsetNative)));
  exportlist& l = explist();
  ASSERT_EQ(l.count, 3);
  EXPECT_EQ(l.fields[1].xn, kName) << "the key first";
  EXPECT_EQ(l.orderfield, 1);
  EXPECT_EQ(window.linetext(1), "1 * pname");
  EXPECT_EQ(window.linetext(2), "2 qty");
  // An empty line above the order field takes the asterisk down.
  ASSERT_EQ(window.menu(4), 0);
  EXPECT_EQ(l.orderfield, 2);
  EXPECT_EQ(window.linetext(1), "1");
  EXPECT_EQ(window.linetext(2), "2 * pname");
  ASSERT_EQ(window.menu(5), 0);
  EXPECT_EQ(l.orderfield, 1);
  // Deleting the order field's line leaves no order.
  ASSERT_EQ(window.menu(3705), 0);
  EXPECT_EQ(l.orderfield, 0);
  EXPECT_EQ(window.linetext(1), "1 qty");
  fldfnxn name;
  name.set(libloc, 1, kName);
  window.edit(1, fldfnxn(), false);  // line 1 is edited: put pname there, the order on it
  window.edit(3, name, true);
  EXPECT_EQ(window.current(), 3);
  EXPECT_EQ(window.setmainfile(str255("nosuch", kCsetNative)), 6201);
  ASSERT_EQ(window.setmainfile(str255("parts", kCsetNative)), 0);

  // The export asks for its file and writes it through the print layer's
  // text file device, giving the stack its destination back; Cancel
  // writes nothing.
  static std::string answer;
  answer = folder + "/window.txt";
  setnavanswer([](const navshown& shown, std::vector<std::string>& chosen) {
    if (shown.kind != kNavSave) return false;
    chosen = {answer};
    return true;
  });
  const int32_t device = gPriCurDest().mDevice;
  l.format = kFmtDelimited;
  EXPECT_EQ(window.run(), 0);
  EXPECT_EQ(readfile(answer), "bolt,zinc, 5mm\nnut,say \"m5\"\nwasher,\n");
  EXPECT_FALSE(PRIisDeviceOpen(kDevTextFile)) << "the exporter owned the file";
  EXPECT_EQ(gPriCurDest().mDevice, device);
  setnavanswer(nullptr);
  std::filesystem::remove(answer);
  EXPECT_EQ(window.run(), 0);
  EXPECT_FALSE(std::filesystem::exists(answer)) << "cancelled: nothing written";
  // Choosing another library opens the list of the open libraries; the
  // field list stays as it is until one is chosen.
  const short lines = l.count;
  ASSERT_EQ(window.menu(7), 0);
  ASSERT_NE(classlist(), nullptr);
  EXPECT_EQ(classlist()->mode(), classlistwindow::kExportLibraries);
  EXPECT_EQ(classlist()->parent(), &window);
  EXPECT_EQ(l.count, lines);
  closeclasslist();
}

// The toolbar's last item saves the export window's rectangle and the
// configuration: the window opens there the next time. Filling from a
// file class goes through the class list window, which refuses a name of
// no file class and closes with the export window.
TEST_F(ImpExpFiles, TheExportWindowKeepsItsPlaceAndFillsThroughTheClassList) {
  enginetest::progfolder settings("expwindow");
  insert(kParts);
  closeexportwindow();
  ASSERT_EQ(tqcGnum(1700, &lib).run(), 0);
  ASSERT_NE(exportform(), nullptr);
  const qrect moved{40, 60, 40 + tqfMexpdata::kHeight + 47, 60 + tqfMexpdata::kWidth + 29};
  exportform()->setbounds(moved);
  ASSERT_EQ(exportwindow()->menu(3708), 0);
  closeexportwindow();
  tqwnd::checkwclosed();
  ASSERT_EQ(tqcGnum(1700, &lib).run(), 0);
  ASSERT_NE(exportform(), nullptr);
  const qrect reopened = exportform()->bounds();
  EXPECT_EQ(reopened.top, moved.top);
  EXPECT_EQ(reopened.left, moved.left);
  EXPECT_EQ(reopened.bottom, moved.bottom);
  EXPECT_EQ(reopened.right, moved.right);

  expwindow* window = exportwindow();
  ASSERT_EQ(window->menu(1), 0);
  ASSERT_NE(classlist(), nullptr);
  EXPECT_EQ(classlist()->mode(), classlistwindow::kFileClasses);
  str255 title;
  rstr(17001, title);
  EXPECT_EQ(classlist()->title(), std::string(title.view()));
  EXPECT_FALSE(chooseclass(str255("nosuch", kCsetNative)));
  EXPECT_NE(classlist(), nullptr) << "a refused name leaves the list open";
  EXPECT_TRUE(chooseclass(str255("parts", kCsetNative)));
  EXPECT_EQ(classlist(), nullptr);
  EXPECT_EQ(explist().count, 3);
  EXPECT_EQ(explist().orderfield, 1);
  ASSERT_EQ(window->menu(2), 0);
  EXPECT_EQ(classlist()->mode(), classlistwindow::kReportClasses);
  closeexportwindow();
  EXPECT_EQ(classlist(), nullptr) << "it closes with its window";
  EXPECT_EQ(classlistform(), nullptr);
  tqwnd::checkwclosed();
}

// The menu commands: export data (1700) opens the export window once a
// data file is open; import data (1820) opens the format window, whose
// accept asks for the file and opens the import window in its place.
TEST_F(ImpExpFiles, TheExportAndImportCommandsOpenTheirWindows) {
  closeexportwindow();
  closeformatwindow();
  closeimportwindow();
  ASSERT_EQ(tqcGnum(1700, &lib).run(), 0);
  ASSERT_NE(exportwindow(), nullptr);
  expwindow* first = exportwindow();
  ASSERT_EQ(tqcGnum(1700, &lib).run(), 0);
  EXPECT_EQ(exportwindow(), first) << "open already: the same window";
  // Its form: clicks choose the format and the line edited.
  auto* form = dynamic_cast<tqfMexpdata*>(exportform());
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(first->fillfromfile(str255("parts", kCsetNative)));
  form->reload();
  clickline(form, tqfExpform::kFormats, 2);
  EXPECT_EQ(explist().format, kFmtTab);
  clickline(form, tqfExpform::kFieldList, 2);
  EXPECT_EQ(first->current(), 2);
  EXPECT_EQ(first->linetext(1), "1 * pname") << "the line left keeps its field";
  EXPECT_EQ(form->field<tqfFldname>(tqfExpform::kFieldName)->gettext(), "parts.qty");
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(form->getwnd()->window()->backbuffer(), "expforms_export", {32, 200}));
  // Its run button exports into the file chosen.
  insert(kParts);
  static std::string out;
  out = folder + "/form.txt";
  setnavanswer([](const navshown& shown, std::vector<std::string>& chosen) {
    if (shown.kind != kNavSave) return false;
    chosen = {out};
    return true;
  });
  clickfield(form, tqfExpform::kRun);
  setnavanswer(nullptr);
  const std::string written = readfile(out);
  EXPECT_NE(written.find("bolt\t12\t"), std::string::npos) << written;
  EXPECT_NE(written.find("washer\t0\t"), std::string::npos) << written;
  EXPECT_EQ(exportwindow(), first) << "the export window stays";
  OSwindow* os = form->getwnd()->window();
  clickfield(form, tqfExpform::kCancel);
  EXPECT_EQ(exportwindow(), nullptr);
  EXPECT_EQ(exportform(), nullptr);
  EXPECT_FALSE(os->visible()) << "hidden at once";
  EXPECT_TRUE(tqwnd::checkwclosed()) << "and deleted between events";
  ASSERT_EQ(tqcGnum(1820, &lib).run(), 0);
  ASSERT_NE(formatwindow(), nullptr);
  const std::string in = folder + "/formats.txt";
  std::ofstream(in, std::ios::binary) << "gear,3,steel\r";
  static std::string answer;
  answer = in;
  auto* formats = dynamic_cast<tqfSimpdata*>(formatform());
  ASSERT_NE(formats, nullptr);
  clickline(formats, tqfExpform::kFormats, 2);
  EXPECT_EQ(explist().format, kFmtTab);
  clickline(formats, tqfExpform::kFormats, 1);
  EXPECT_EQ(explist().format, kFmtDelimited);
  clickfield(formats, tqfExpform::kShowAll);
  EXPECT_TRUE(formatwindow()->showall);
  setnavanswer([](const navshown&, std::vector<std::string>&) { return false; });
  clickfield(formats, tqfExpform::kRun);
  ASSERT_NE(formatwindow(), nullptr) << "cancelled: the format window stays";
  setnavanswer([](const navshown&, std::vector<std::string>& chosen) {
    chosen = {answer};
    return true;
  });
  clickfield(formats, tqfExpform::kRun);
  EXPECT_EQ(formatwindow(), nullptr);
  ASSERT_NE(importwindow(), nullptr);
  EXPECT_TRUE(importwindow()->isimport());
  setnavanswer(nullptr);
  // The import window shows its file and format; its radio buttons set
  // the update flag.
  auto* importing = dynamic_cast<tqfMexpdata*>(importform());
  ASSERT_NE(importing, nullptr);
  EXPECT_EQ(importing->getwnd()->gnum, 1800);
  EXPECT_EQ(importing->field<tqfExpentry>(tqfExpform::kImportFile)->gettext(), "formats.txt");
  EXPECT_EQ(importing->field<tqfExpentry>(tqfExpform::kImportFormat)->gettext(), expwindow::formatnames()[0]);
  EXPECT_TRUE(importing->field<tqfExpradio>(tqfExpform::kInsert)->isChecked());
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(importing->getwnd()->window()->backbuffer(), "expforms_import", {32, 200}));
  clickfield(importing, tqfExpform::kUpdate);
  EXPECT_EQ(explist().update, 1);
  EXPECT_FALSE(importing->field<tqfExpradio>(tqfExpform::kInsert)->isChecked());
  clickfield(importing, tqfExpform::kInsert);
  EXPECT_EQ(explist().update, 0);
  // Its toolbar's items are the 3800s; clearing empties the list.
  ASSERT_FALSE(importing->toolbarmenu().empty());
  EXPECT_EQ(importing->toolbarmenu()[0].item, 3801);
  ASSERT_TRUE(importwindow()->fillfromfile(str255("parts", kCsetNative)));
  clickitem(importing, 3806);
  EXPECT_EQ(explist().count, 0);
  EXPECT_EQ(importing->field<tqfExplist>(tqfExpform::kFieldList)->lines()[0], "1");
  // Run with no fields: the check's message, and the window stays.
  app.shown.clear();
  clickfield(importing, tqfExpform::kRun);
  EXPECT_EQ(app.shown.size(), 1u);
  ASSERT_EQ(importform(), importing) << "a refused list leaves the window open";
  // Filled from the file class, the import runs and the window closes.
  ASSERT_TRUE(importwindow()->fillfromfile(str255("parts", kCsetNative)));
  importing->reload();
  EXPECT_EQ(importing->field<tqfExplist>(tqfExpform::kFieldList)->lines()[0], "1 pname");
  clickfield(importing, tqfExpform::kRun);
  EXPECT_EQ(importwindow(), nullptr);
  EXPECT_EQ(importform(), nullptr);
  EXPECT_EQ(records(), (std::vector<rec>{kParts[0], {"gear", 3, "steel"}, kParts[1], kParts[2]}));
  closeimportwindow();
  closeexportwindow();
  EXPECT_EQ(gImportIsDevOpen(kImpFile), kErrImpFileNotOpen);
}

// The export window's toolbar: its buttons are the menu items, the
// library item greyed with only one library open; inserting a line above
// the order field takes the asterisk down, deleting it brings it back;
// filling from a file class opens the class list window over the export
// window, where a double click on a class fills the list and closes it.
TEST_F(ImpExpFiles, TheToolbarRunsTheMenuItemsThroughTheClassListWindow) {
  // The window opens on the list as it was.
  ASSERT_TRUE(expwindow(&lib).fillfromfile(str255("parts", kCsetNative)));
  ASSERT_EQ(tqcGnum(1700, &lib).run(), 0);
  auto* form = dynamic_cast<tqfMexpdata*>(exportform());
  ASSERT_NE(form, nullptr);
  exportlist& l = explist();
  EXPECT_EQ(form->field<tqfExplist>(tqfExpform::kFieldList)->lines()[0], "1 * pname");
  EXPECT_EQ(form->field<tqfFldname>(tqfExpform::kFieldName)->gettext(), "parts.pname");
  EXPECT_TRUE(form->field<tqfExpcheck>(tqfExpform::kOrderField)->isChecked());
  const std::vector<expformfields::menuline> items = form->toolbarmenu();
  ASSERT_EQ(items.size(), 7u);
  EXPECT_EQ(items[0].item, 3701);
  EXPECT_EQ(items[2].item, 3704) << "no third item";
  EXPECT_EQ(items[5].item, 3707);
  EXPECT_FALSE(items[5].enabled) << "one library open: no other to choose";
  clickitem(form, 3707);
  EXPECT_EQ(classlist(), nullptr);
  // The item follows when a library opens or closes (standard messages
  // 29 and 28 to every window).
  {
    tqappfile other;
    EXPECT_FALSE(form->toolbarmenu()[5].enabled) << "not told yet";
    tqfld::stdMessAll(tqfld::kStdLibraryOpened, reinterpret_cast<intptr_t>(&other), 0);
    EXPECT_TRUE(form->toolbarmenu()[5].enabled);
  }
  tqfld::stdMessAll(tqfld::kStdLibraryClosed, 0, 0);
  EXPECT_FALSE(form->toolbarmenu()[5].enabled);

  clickitem(form, 3701);
  ASSERT_NE(classlist(), nullptr);
  EXPECT_EQ(classlist()->mode(), classlistwindow::kFileClasses);
  auto* classes = dynamic_cast<tqfLexpdata*>(classlistform());
  ASSERT_NE(classes, nullptr);
  EXPECT_EQ(classes->getwnd()->gettitle(), classlist()->title());
  const qrect parent = form->bounds(), child = classes->bounds();
  EXPECT_EQ(child.top, parent.top);
  EXPECT_EQ(child.left, parent.left);
  EXPECT_EQ(classes->getwnd()->grpfld, static_cast<const void*>(form)) << "in its parent's group";
  EXPECT_EQ(classes->field<tqfExplist>(tqfExpform::kClassList)->lines(), classlist()->names());
  clickfield(classes, tqfExpform::kClassList);
  key(vkEscape);
  EXPECT_EQ(classlist(), nullptr) << "Escape presses Cancel";
  EXPECT_EQ(classlistform(), nullptr);
  // The list of libraries: a double click on one switches the window to
  // it, which empties the field list, and closes the class list.
  lib.setinternalname(str255("stock", kCsetNative));
  ASSERT_TRUE(exportwindow()->fillfromfile(str255("parts", kCsetNative)));
  ASSERT_EQ(doLexpdata(exportwindow(), &lib, classlistwindow::kExportLibraries), 0);
  classes = dynamic_cast<tqfLexpdata*>(classlistform());
  ASSERT_NE(classes, nullptr);
  ASSERT_EQ(classes->field<tqfExplist>(tqfExpform::kClassList)->lines(), std::vector<std::string>{"stock"});
  clickline(classes, tqfExpform::kClassList, 1, true);
  EXPECT_EQ(classlist(), nullptr);
  EXPECT_EQ(classlistform(), nullptr);
  EXPECT_EQ(l.count, 0);
  ASSERT_EQ(doLexpdata(exportwindow(), &lib, classlistwindow::kExportLibraries), 0);
  classes = dynamic_cast<tqfLexpdata*>(classlistform());
  ASSERT_NE(classes, nullptr);
  clickline(classes, tqfExpform::kClassList, 1);
  key(vkReturn);
  EXPECT_EQ(classlist(), nullptr) << "Return presses OK";
  EXPECT_EQ(form->field<tqfExpentry>(tqfExpform::kMainFile)->gettext(), "") << "standard message 11";
  EXPECT_TRUE(tqwnd::checkwclosed());

  ASSERT_TRUE(exportwindow()->fillfromfile(str255("parts", kCsetNative)));
  form->reload();
  EXPECT_EQ(form->field<tqfExpentry>(tqfExpform::kMainFile)->gettext(), "parts");
  auto* lines = form->field<tqfExplist>(tqfExpform::kFieldList);
  EXPECT_EQ(lines->lines()[0], "1 * pname");

  clickitem(form, 3704);
  EXPECT_EQ(l.orderfield, 2);
  EXPECT_EQ(lines->lines()[0], "1");
  EXPECT_EQ(lines->lines()[1], "2 * pname");
  EXPECT_EQ(tqfld::smCurField, form->field<tqfld>(tqfExpform::kFieldName)) << "the focus goes to the entry";
  clickitem(form, 3705);
  EXPECT_EQ(l.orderfield, 1);
  EXPECT_EQ(lines->lines()[0], "1 * pname");
  clickitem(form, 3706);
  EXPECT_EQ(l.count, 0);
  EXPECT_EQ(lines->lines()[0], "1");

  // The class list's Cancel closes it and leaves the list alone.
  clickitem(form, 3702);
  ASSERT_NE(classlistform(), nullptr);
  EXPECT_EQ(classlist()->mode(), classlistwindow::kReportClasses);
  clickfield(dynamic_cast<tqfExpform*>(classlistform()), tqfExpform::kCancel);
  EXPECT_EQ(classlist(), nullptr);
  // The window's smallest size is the size it opened at.
  WNDminMaxInfo info;
  WNDsendMessage(form->hwnd(), kWMminMax, 0, reinterpret_cast<unsigned long>(&info));
  EXPECT_EQ(info.mintrackh, tqfMexpdata::kWidth);
  EXPECT_EQ(info.mintrackv, tqfMexpdata::kHeight + tqfExptoolbar::kHeight);
}

// The entries: a field name typed into field 30 is stored into its line
// when another line is chosen, a name of no field rings the bell and
// leaves the line; a main file of no file class shows 6201 and keeps the
// focus; a double click on a line makes it the order field.
TEST_F(ImpExpFiles, TheEntriesOfTheExportWindowStoreWhatIsTyped) {
  ASSERT_EQ(tqcGnum(1700, &lib).run(), 0);
  auto* form = dynamic_cast<tqfMexpdata*>(exportform());
  ASSERT_NE(form, nullptr);
  exportlist& l = explist();
  l.zeroflds();
  l.mainfile = fldfnxn();
  form->reload();
  auto* name = form->field<tqfFldname>(tqfExpform::kFieldName);
  clickfield(form, tqfExpform::kFieldName);
  ASSERT_EQ(tqfld::smCurField, name);
  type(form, "qty");
  clickline(form, tqfExpform::kFieldList, 3);
  EXPECT_EQ(l.fields[1].xn, kQty);
  EXPECT_EQ(form->field<tqfExplist>(tqfExpform::kFieldList)->lines()[0], "1 qty");
  EXPECT_EQ(name->gettext(), "") << "line 3 is empty";
  // A name of nothing shows 822 and keeps the focus; a name that begins
  // only one name is taken as that one.
  clickfield(form, tqfExpform::kFieldName);
  type(form, "nosuch");
  app.shown.clear();
  clickline(form, tqfExpform::kFieldList, 1);
  EXPECT_EQ(app.shown, std::vector<int32_t>{tqfFldname::kMsgNotFound});
  EXPECT_EQ(tqfld::smCurField, name) << "the focus stays in the field name";
  EXPECT_EQ(l.fields[3].fn, 0) << "no such field: the line stays empty";
  name->settext("");
  type(form, "pna");
  app.shown.clear();
  clickline(form, tqfExpform::kFieldList, 1);
  EXPECT_TRUE(app.shown.empty());
  EXPECT_EQ(l.fields[3].xn, kName);
  EXPECT_EQ(form->field<tqfExplist>(tqfExpform::kFieldList)->lines()[2], "3 pname");
  EXPECT_EQ(name->gettext(), "parts.qty");
  // With the name option a single digit names a numbered hash variable;
  // without it the digit is looked up as any name.
  fldfnxn ref;
  name->setfldname(exportwindow()->location(), ref, 1);
  name->settext("3");
  ASSERT_TRUE(name->getfldname(ref));
  EXPECT_EQ(ref.fn, kFnHash);
  EXPECT_EQ(ref.xn, tqfFldname::kDigitBase + 3);
  name->setfldname(exportwindow()->location(), ref, 0);
  name->settext("3");
  EXPECT_FALSE(name->getfldname(ref) && ref.fn == kFnHash && ref.xn == tqfFldname::kDigitBase + 3);
  name->setfldname(locptype{}, ref, 1);
  EXPECT_FALSE(name->getfldname(ref)) << "no library: nothing is looked up";
  form->reload();

  auto* main = form->field<tqfExpentry>(tqfExpform::kMainFile);
  clickfield(form, tqfExpform::kMainFile);
  type(form, "nowhere");
  app.shown.clear();
  clickline(form, tqfExpform::kFieldList, 2);
  EXPECT_EQ(app.shown, std::vector<int32_t>{6201});
  EXPECT_EQ(tqfld::smCurField, main) << "the focus stays in the main file";
  EXPECT_EQ(l.mainfile.fn, 0);
  main->settext("");
  type(form, "parts");
  clickline(form, tqfExpform::kFieldList, 1);
  EXPECT_EQ(l.mainfile.fn, 1);

  clickline(form, tqfExpform::kFieldList, 1, true);
  EXPECT_EQ(l.orderfield, 1);
  EXPECT_TRUE(form->field<tqfExpcheck>(tqfExpform::kOrderField)->isChecked());
  clickfield(form, tqfExpform::kOrderField);
  EXPECT_EQ(l.orderfield, 0) << "the box unticked clears the order field";
  clickfield(form, tqfExpform::kUseSearch);
  EXPECT_EQ(l.usesearch, 1);
  // The arrow keys move the current line of the list that has the focus.
  clickline(form, tqfExpform::kFieldList, 1);
  key(vkDown);
  EXPECT_EQ(exportwindow()->current(), 2);
  key(vkUp);
  key(vkUp);
  EXPECT_EQ(exportwindow()->current(), 1) << "no line above the first";
}

// A bare name that fields of two file classes have opens the pick list
// under the entry, with the focus; Return or a double click takes a line,
// Escape or a click elsewhere takes nothing.
// With unique field names, or one match, no list shows.
TEST_F(ImpExpFiles, TheFieldNamePickList) {
  declareorders();
  lib.setuniquefldname(0);
  ASSERT_EQ(tqcGnum(1700, &lib).run(), 0);
  auto* form = dynamic_cast<tqfMexpdata*>(exportform());
  ASSERT_NE(form, nullptr);
  exportlist& l = explist();
  l.zeroflds();
  form->reload();
  auto* name = form->field<tqfFldname>(tqfExpform::kFieldName);
  const auto ask = [&](const char* text) {
    clickfield(form, tqfExpform::kFieldName);
    name->settext("");
    type(form, text);
    clickline(form, tqfExpform::kFieldList, 2);
  };
  ask("qty");
  tqfFldnameList* list = name->picklist();
  ASSERT_NE(list, nullptr);
  auto* lines = list->field<tqfExplist>(tqfFldnameList::kList);
  EXPECT_EQ(lines->lines(), (std::vector<std::string>{"orders.qty", "parts.qty"}));
  EXPECT_EQ(lines->current(), 1);
  EXPECT_EQ(tqfld::smCurField, lines) << "the list takes the keys";
  EXPECT_EQ(tqwnd::topWindow(), list->getwnd());
  EXPECT_EQ(list->getwnd()->gnum, tqfFldnameList::kKind);
  EXPECT_EQ(exportwindow()->current(), 1) << "the leave was refused";
  // Under the entry, in screen coordinates.
  qrect entry;
  name->getHwndRect(&entry);
  WNDmapWindowRect(WNDgetParent(name->frameHwnd()), kHWNDscreen, &entry);
  EXPECT_EQ(list->bounds().top, entry.bottom + 2);
  EXPECT_EQ(list->bounds().left, entry.left);
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(list->getwnd()->window()->backbuffer(), "fldnamelist", {32, 200}));

  key(vkDown);
  key(vkReturn);
  EXPECT_EQ(name->picklist(), nullptr);
  EXPECT_EQ(name->gettext(), "parts.qty");
  EXPECT_EQ(tqfld::smCurField, name);
  EXPECT_EQ(l.fields[1].fn, 1);
  EXPECT_EQ(l.fields[1].xn, kQty);
  tqwnd::checkwclosed();

  ask("qty");
  list = name->picklist();
  ASSERT_NE(list, nullptr);
  clickline(list, tqfFldnameList::kList, 1, true);
  EXPECT_EQ(name->picklist(), nullptr);
  EXPECT_EQ(l.fields[1].fn, 2) << "orders.qty went into the line";
  tqwnd::checkwclosed();

  // Escape, and a click elsewhere, close the list taking nothing.
  ask("qty");
  ASSERT_NE(name->picklist(), nullptr);
  key(vkEscape);
  EXPECT_EQ(name->picklist(), nullptr);
  EXPECT_EQ(tqfld::smCurField, name);
  EXPECT_EQ(l.fields[1].fn, 2);
  tqwnd::checkwclosed();
  name->settext("");
  type(form, "qty");
  clickline(form, tqfExpform::kFieldList, 2);
  ASSERT_NE(name->picklist(), nullptr);
  clickline(form, tqfExpform::kFieldList, 3);
  EXPECT_EQ(name->picklist(), nullptr);
  EXPECT_EQ(exportwindow()->current(), 3);
  tqwnd::checkwclosed();

  // One name beginning with the text is taken without a list; a library
  // with unique field names takes a bare name as found.
  ask("ship");
  EXPECT_EQ(name->picklist(), nullptr);
  EXPECT_EQ(l.fields[3].fn, 2);
  EXPECT_EQ(l.fields[3].xn, 2);
  lib.setuniquefldname(1);
  ask("qty");
  EXPECT_EQ(name->picklist(), nullptr);
  EXPECT_EQ(l.fields[2].xn, kQty);

  // The export window closing takes an open list with it.
  lib.setuniquefldname(0);
  ask("qty");
  ASSERT_NE(name->picklist(), nullptr);
  closeexportwindow();
  tqwnd::checkwclosed();
  EXPECT_TRUE(tqwnd::topWindow() == nullptr || tqwnd::topWindow()->gnum != tqfFldnameList::kKind);
}

// Blanks in the field part stand for underscores when the name as typed is
// not found, with the file's name or without.
TEST_F(ImpExpFiles, BlanksOfAFieldNameReadAsUnderscores) {
  declareorders();
  ASSERT_EQ(tqcGnum(1700, &lib).run(), 0);
  auto* form = dynamic_cast<tqfMexpdata*>(exportform());
  ASSERT_NE(form, nullptr);
  explist().zeroflds();
  form->reload();
  auto* name = form->field<tqfFldname>(tqfExpform::kFieldName);
  for (const char* typed : {"orders.ship to", "ship to"}) {
    clickfield(form, tqfExpform::kFieldName);
    name->settext("");
    type(form, typed);
    app.shown.clear();
    clickline(form, tqfExpform::kFieldList, 1);
    EXPECT_TRUE(app.shown.empty()) << typed;
    EXPECT_EQ(name->picklist(), nullptr) << typed;
    EXPECT_EQ(explist().fields[1].fn, 2) << typed;
    EXPECT_EQ(explist().fields[1].xn, 2) << typed;
    explist().zeroflds();
    form->reload();
  }
}

// A leave for Cancel, or for an event the old-style codes give no reason,
// checks nothing; a click elsewhere or a leave told no code checks the
// name. Standard message 40 gives the entry another location.
TEST_F(ImpExpFiles, WhichLeavesCheckTheNameAndTheLocationMessage) {
  ASSERT_EQ(tqcGnum(1700, &lib).run(), 0);
  auto* form = dynamic_cast<tqfMexpdata*>(exportform());
  ASSERT_NE(form, nullptr);
  explist().zeroflds();
  form->reload();
  auto* name = form->field<tqfFldname>(tqfExpform::kFieldName);
  clickfield(form, tqfExpform::kFieldName);
  type(form, "parts.nosuch");
  const struct {
    int32_t wraps;
    bool checked;
  } cases[] = {{25, false}, {14, false}, {99, false}, {10, true}, {7, true}, {24, true}, {0, true}};
  for (const auto& c : cases) {
    app.shown.clear();
    fldval wrapped;
    wrapped.setlong(kEventConstantBase + c.wraps);
    const uchar goes = c.wraps ? doFieldEdwc(4, name, nullptr, kParmWrapped, &wrapped) : doFieldEdwc(4, name, nullptr);
    EXPECT_EQ(goes == 0, c.checked) << c.wraps;
    EXPECT_EQ(app.shown, c.checked ? std::vector<int32_t>{tqfFldname::kMsgNotFound} : std::vector<int32_t>{})
        << c.wraps;
  }
  EXPECT_EQ(leavingwraps(), 0) << "the code is told only while the leave is checked";

  const locptype none{};
  ASSERT_NE(name->getlocp().app, nullptr);
  name->WndProc(tqfld::kStdMessage + tqfFldname::kStdLocation, reinterpret_cast<intptr_t>(&none), 0);
  EXPECT_EQ(name->getlocp().app, nullptr);
  app.shown.clear();
  EXPECT_NE(doFieldEdwc(4, name, nullptr), 0) << "no library: nothing is checked";
  EXPECT_TRUE(app.shown.empty());
  const locptype back = exportwindow()->location();
  name->WndProc(tqfld::kStdMessage + tqfFldname::kStdLocation, reinterpret_cast<intptr_t>(&back), 0);
  EXPECT_EQ(name->getlocp().app, back.app);
}

// A list that would reach below the screen is half as tall, and moved up
// when even that does not fit.
TEST_F(ImpExpFiles, ThePickListStaysOnTheScreen) {
  declareorders();
  lib.setuniquefldname(0);
  ASSERT_EQ(tqcGnum(1700, &lib).run(), 0);
  auto* form = dynamic_cast<tqfMexpdata*>(exportform());
  ASSERT_NE(form, nullptr);
  auto* name = form->field<tqfFldname>(tqfExpform::kFieldName);
  qrect screen;
  doGetMainScreen(&screen);
  const int32_t full = tqfFldnameList::kShownLines * dlgdraw::kRowHeight + 2;
  for (const int32_t room : {full - 20, 20}) {
    // The window moved so that room is left below the entry.
    qrect entry;
    name->getHwndRect(&entry);
    WNDmapWindowRect(WNDgetParent(name->frameHwnd()), kHWNDscreen, &entry);
    qrect w = form->bounds();
    const int32_t down = screen.bottom - room - entry.bottom;
    w.top += down;
    w.bottom += down;
    form->setbounds(w);
    clickfield(form, tqfExpform::kFieldName);
    name->settext("");
    type(form, "qty");
    clickline(form, tqfExpform::kFieldList, 2);
    tqfFldnameList* list = name->picklist();
    ASSERT_NE(list, nullptr) << room;
    const qrect r = list->bounds();
    EXPECT_EQ(r.bottom - r.top + 1, full / 2) << room;
    EXPECT_LE(r.bottom, screen.bottom) << room;
    if (room < full / 2) {
      EXPECT_EQ(r.bottom, screen.bottom) << room;
    }
    list->close();
    tqwnd::checkwclosed();
  }
}

// A library that closes takes the windows that work for it; another
// library's closing leaves them.
TEST_F(ImpExpFiles, TheWindowsOfAClosingLibraryClose) {
  ASSERT_EQ(tqcGnum(1700, &lib).run(), 0);
  ASSERT_EQ(tqcGnum(1820, &lib).run(), 0);
  ASSERT_EQ(exportwindow()->menu(3701), 0);
  tqappfile other;
  expdialogsclose(&other);
  EXPECT_NE(exportwindow(), nullptr);
  EXPECT_NE(formatwindow(), nullptr);
  expdialogsclose(&lib);
  EXPECT_EQ(exportwindow(), nullptr);
  EXPECT_EQ(formatwindow(), nullptr);
  EXPECT_EQ(classlist(), nullptr);
  EXPECT_EQ(exportform(), nullptr);
  EXPECT_TRUE(tqwnd::checkwclosed());
}

// Fields below the toolbar move down by its height, the toolbar stays and
// the window grows; a distance of 0 moves nothing.
TEST_F(ImpExpFiles, FieldsMoveDownForTheToolbar) {
  ASSERT_EQ(tqcGnum(1700, &lib).run(), 0);
  auto* form = dynamic_cast<tqfMexpdata*>(exportform());
  ASSERT_NE(form, nullptr);
  tqfld* bar = form->field<tqfld>(tqfExpform::kToolbar);
  tqfld* list = form->field<tqfld>(tqfExpform::kFieldList);
  auto rect = [](tqfld* f) {
    qrect r;
    f->getHwndRect(&r);
    return r;
  };
  EXPECT_EQ(rect(bar).top, 0);
  EXPECT_EQ(rect(list).top, 36 + tqfExptoolbar::kHeight);
  qrect before;
  form->getwnd()->getcrect(before);
  sMoveFieldsForToolbar(form, bar, 0);
  EXPECT_EQ(rect(list).top, 36 + tqfExptoolbar::kHeight);
  sMoveFieldsForToolbar(form, bar, 10);
  EXPECT_EQ(rect(list).top, 46 + tqfExptoolbar::kHeight);
  EXPECT_EQ(rect(bar).top, 0);
  qrect after;
  form->getwnd()->getcrect(after);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 10);
}

// The import window: its file chosen in the file dialog, the field list
// filled from the file class, the records inserted.
TEST_F(ImpExpFiles, TheImportWindowRunsAnImport) {
  const std::string in = folder + "/window.txt";
  std::ofstream(in, std::ios::binary) << "gear,3,steel\rcog,4,\r";
  static std::string answer;
  answer = in;
  setnavanswer([](const navshown&, std::vector<std::string>& chosen) {
    chosen = {answer};
    return true;
  });
  tqexport* importer = nullptr;
  ASSERT_EQ(tqexport::makeqexport(importer, kFmtDelimited, &lib), 0);
  ASSERT_EQ(doGimpdata(importer, false), 0);
  expwindow* window = nullptr;
  ASSERT_EQ(doMimpdata(importer, &lib, window), 0);
  ASSERT_TRUE(window->isimport());
  ASSERT_TRUE(window->fillfromfile(str255("parts", kCsetNative)));
  EXPECT_EQ(window->linetext(1), "1 pname") << "no order field in the import window";
  EXPECT_EQ(window->run(), 0);
  delete window;
  EXPECT_EQ(gImportIsDevOpen(kImpFile), kErrImpFileNotOpen) << "the window's importer owned the file";
  setnavanswer(nullptr);
  EXPECT_EQ(records(), (std::vector<rec>{{"cog", 4, ""}, {"gear", 3, "steel"}}));
}

}  // namespace
