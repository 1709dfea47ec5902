// The typed accessors of a stored window class's records: each column
// written through its accessor is what the class keeps once saved and read
// again, and what the class notation answers; the counts of the records
// and the links swapped between two fields; a report's parameters read
// and written whole.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

#include "core/data/crbtype.h"
#include "core/value/fldval.h"
#include "engine/notation/attcodes.h"
#include "library/appfmt.h"
#include "library/convert.h"
#include "core/data/lsttype.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "library/wrhead.h"
#include "windows/tests/windowsfx.h"
#include "windows/wrfmt.h"
#include "windows/wrobjattr.h"
#include "windows/wrprops.h"
#include "windows/wrrparm.h"

namespace {

using namespace windowstest;

// Record numbers pick the target in both helpers: 0 is the class header, numbers above
// kFirstBackground are background objects, and the rest are fields. change and read each open
// their own classholder on the shared host and win and drop it on return, so a value written by
// one reaches the other through the class the host keeps, not through a pointer left over from the
// write.
class RecordAccessors : public fieldsfx {
 protected:
  // Runs change on record n of the saved class, saves it, and gives a
  // fresh view of the class to look on it.
  void change(short n, const std::function<void(appfmt&, crbtype*)>& write) {
    classholder cls(fmtref{host.get(), win});
    ASSERT_NE(cls.get(), nullptr);
    // The lookups in these tests whose record is then written pass 1 as the third argument; those
    // that only read pass 0.
    crbtype* record = n == 0 ? wrhead::head(*cls.get()) : wrfmt::listcrb(*cls.get(), n, 1, 0);
    // A failed ASSERT leaves change alone, not the test that called it; that test runs on and
    // fails again at its own checks.
    ASSERT_NE(record, nullptr);
    write(*cls.get(), record);
    // The accessors write straight into the record, so the column it belongs to is marked as
    // altered here, before the save. For example n = kFirstBackground + 1 marks kFmtColBackground,
    // while kFb marks kFmtColFields.
    cls->setalt(n == 0 ? kFmtColHeader : n > kFirstBackground ? kFmtColBackground : kFmtColFields);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  // Gives -1 when the record isn't there. No test expects a negative value from it, so a missing
  // record can't pass for a stored 0. It returns a value, which is why it can't use the ASSERT
  // macros that change uses.
  int32_t read(short n, const std::function<int32_t(appfmt&, crbtype*)>& get) {
    classholder cls(fmtref{host.get(), win});
    crbtype* record = n == 0 ? wrhead::head(*cls.get()) : wrfmt::listcrb(*cls.get(), n, 0, 0);
    return record != nullptr ? get(*cls.get(), record) : -1;
  }
};

TEST_F(RecordAccessors, WhatEachAccessorStoresIsKeptAndReadBackByTheNotation) {
  // One accessor pair under test. The getter and setter are wrapped so that each stored value
  // passes as a plain int32_t, whatever type the accessor itself takes.
  struct row {
    const char* what;
    short attribute;  // what the notation answers for it (0: none asked)
    int32_t value;
    std::function<void(appfmt&, crbtype*, int32_t)> set;
    std::function<int32_t(appfmt&, crbtype*)> get;
  };
  // All rows write to the same record of the same window, and nothing is reset between them. A new
  // row therefore needs a column that no earlier row has filled, or its first check for 0 fails.
  const row rows[] = {
      {"lock", kAttLocked, 1, [](appfmt&, crbtype* r, int32_t v) { wrfmt::setLock(v != 0, r); },
       [](appfmt&, crbtype* r) { return wrfmt::isLocked(r) ? 1 : 0; }},
      {"group", kAttGroupOf, 7, [](appfmt&, crbtype* r, int32_t v) { wrfmt::setGroup(v, r); },
       [](appfmt&, crbtype* r) { return wrfmt::isOfGroup(r); }},
      {"automatic tab", kAttAutoTab, 3, [](appfmt&, crbtype* r, int32_t v) { wrfmt::setautotabattribs(r, v); },
       [](appfmt&, crbtype* r) { return wrfmt::getautotabattribs(r); }},
      {"total kind", 0, 4, [](appfmt&, crbtype* r, int32_t v) { wrfmt::settotalattribs(r, v); },
       [](appfmt&, crbtype* r) { return wrfmt::gettotalattribs(r); }},
      {"format mode", 0, 2, [](appfmt&, crbtype* r, int32_t v) { wrfmt::setformatmode(r, v); },
       [](appfmt&, crbtype* r) { return wrfmt::getformatmode(r); }},
      // The border kind and its value as kind x 1000 + value.
      {"border", 0, 3202,
       [](appfmt&, crbtype* r, int32_t v) { wrfmt::set3Dattribs(r, static_cast<uchar>(v / 1000), v % 1000); },
       [](appfmt&, crbtype* r) {
         // For 3202 the setter splits off kind 3 and value 202, and this puts them together again
         // as 3 * 1000 + 202. The packing holds only for border values below 1000.
         uchar kind = 0;
         int32_t value = 0;
         wrfmt::get3Dattribs(r, kind, value);
         return kind * 1000 + value;
       }},
      {"help id", 0, 4711,
       [](appfmt&, crbtype* r, int32_t v) {
         fldval id;
         id.setlong(v);
         wrfmt::sethelpid(r, id, false);
       },
       [](appfmt&, crbtype* r) {
         fldval id;
         wrfmt::gethelpid(r, id, false);
         return id.getlong();
       }},
  };
  for (const row& r : rows) {
    EXPECT_EQ(read(kFb, r.get), 0) << r.what << ": a new record holds none";
    change(kFb, [&](appfmt& f, crbtype* rec) { r.set(f, rec, r.value); });
    EXPECT_EQ(read(kFb, r.get), r.value) << r.what;
    // kFa is never written in this test, so a setter that reached the wrong record, or all of
    // them, would show up here.
    EXPECT_EQ(read(kFa, r.get), 0) << r.what << ": another record keeps its own";
    if (r.attribute != 0) {
      EXPECT_EQ(ask(kFb, r.attribute, 0).getlong(), r.value) << r.what;
    }
  }
  // A locked record keeps its look against the notation.
  fldval colour;
  // The first row left kFb locked, and the later rows still wrote to it through the accessors: the
  // lock holds back the notation, not wrfmt. The same assignment is tried twice, answering 0 while
  // locked and 1 once setLock(false) has been saved.
  colour.setlong(5);
  EXPECT_EQ(ask(kFb, kAttForeColour, 9, &colour).getlong(), 0);
  change(kFb, [](appfmt&, crbtype* rec) { wrfmt::setLock(false, rec); });
  EXPECT_EQ(ask(kFb, kAttForeColour, 9, &colour).getlong(), 1);
}

TEST_F(RecordAccessors, TheTextColumnsOfARecordAndOfTheHeader) {
  // The last argument chooses between two separate name texts of one record. Both are set, to
  // different words, so that an accessor mixing them up would be caught.
  change(kFa, [](appfmt&, crbtype* r) {
    wrfmt::setComponentName(r, str255("graphs", kCsetNative), true);
    wrfmt::setComponentName(r, str255("Bar chart", kCsetNative), false);
    wrfmt::setcontextmenu(r, str255("Popup", kCsetNative), false);
  });
  // For the header the last argument of the menu and help accessors is true, for a field record it
  // is false. The help id is text here, while the field's is read as a number further down.
  change(0, [](appfmt&, crbtype* h) {
    wrfmt::setcontextmenu(h, str255("Whole", kCsetNative), true);
    fldval id;
    id.setchar(str255("page.html", kCsetNative), 0);
    wrfmt::sethelpid(h, id, true);
  });
  // Opened after both saves, so it also shows that saving the header did not lose what was saved
  // on kFa before it.
  classholder cls(fmtref{host.get(), win});
  crbtype* record = wrfmt::listcrb(*cls.get(), kFa, 0, 0);
  crbtype* head = wrhead::head(*cls.get());
  ASSERT_NE(record, nullptr);
  ASSERT_NE(head, nullptr);
  str255 s;
  wrfmt::getComponentName(record, s, true);
  EXPECT_EQ(std::string(s.view()), "graphs");
  wrfmt::getComponentName(record, s, false);
  EXPECT_EQ(std::string(s.view()), "Bar chart");
  wrfmt::getcontextmenu(record, s, false);
  EXPECT_EQ(std::string(s.view()), "Popup");
  wrfmt::getcontextmenu(head, s, true);
  EXPECT_EQ(std::string(s.view()), "Whole");
  fldval id;
  wrfmt::gethelpid(head, id, true);
  id.getchar(s, 0);
  EXPECT_EQ(std::string(s.view()), "page.html");
  // The window's own help id is not the record's.
  wrfmt::gethelpid(record, id, false);
  // Only the header was given a help id, so 0 shows that the record doesn't fall back on the
  // header's.
  EXPECT_EQ(id.getlong(), 0);
}

TEST_F(RecordAccessors, ATooltipStoredIsWhatTheNotationReads) {
  change(kFa, [](appfmt& f, crbtype* r) {
    // The inner quotes belong to the calculation: the tooltip is a calculation made of one text
    // constant, not bare text. That is why the quotes are still there in both readings below.
    const std::string text = "\"Type a name\"";
    fldval calc;
    // The text is turned into tokens against this class's own locp, and the reading below turns
    // them back with the locp of the reopened class. A failed ASSERT here leaves only the lambda,
    // so settooltip is skipped but change still saves.
    ASSERT_EQ(calc.toksetcalc(wrfmt::getwrfmtlocp(f), wrobjattr::textcalckind(f.getfref()), kCsetNative,
                              reinterpret_cast<const uchar*>(text.data()), static_cast<int32_t>(text.size())),
              0);
    wrfmt::settooltip(r, calc);
  });
  classholder cls(fmtref{host.get(), win});
  const fmtref ref{host.get(), win};
  fldval* tip = nullptr;
  wrfmt::gettooltip(wrfmt::listcrb(*cls.get(), kFa, 0, 0), ref, tip);
  ASSERT_NE(tip, nullptr);
  EXPECT_EQ(calcvaluetext(wrfmt::getwrfmtlocp(*cls.get()), tip), "\"Type a name\"");
  str255 text;
  ask(kFa, kAttTooltip, 0).getchar(text, 0);
  EXPECT_EQ(std::string(text.view()), "\"Type a name\"");
  // A record with no tooltip reads none.
  fldval* none = nullptr;
  wrfmt::gettooltip(wrfmt::listcrb(*cls.get(), kFb, 0, 0), ref, none);
  // Any of the three forms counts as no tooltip: pointer left null, null value or empty value.
  EXPECT_TRUE(none == nullptr || none->isnull() || none->isempty());
}

TEST_F(RecordAccessors, TheCountsAndTheLastRecordOfAClass) {
  {
    // The inner scope ends this holder before addback changes the class; the counts after that
    // come from a new one.
    classholder cls(fmtref{host.get(), win});
    EXPECT_EQ(wrfmt::getlastefldnum(*cls.get()), 4);
    EXPECT_EQ(wrfmt::getbfcnt(*cls.get()), 0);
    EXPECT_EQ(wrfmt::getfcnt(*cls.get()), 4);
    EXPECT_EQ(wrfmt::lastnum(*cls.get()), 4) << "no background objects: the last field";
  }
  addback(1, 0);
  addback(2, kBox);
  classholder cls(fmtref{host.get(), win});
  EXPECT_EQ(wrfmt::getbfcnt(*cls.get()), 2);
  // getfcnt counts both kinds, 4 fields + 2 background objects = 6, whereas lastnum gives a record
  // number, which for background objects starts above kFirstBackground.
  EXPECT_EQ(wrfmt::getfcnt(*cls.get()), 6);
  EXPECT_EQ(wrfmt::lastnum(*cls.get()), kFirstBackground + 2);
}

TEST_F(RecordAccessors, SwappingTwoFieldsLinksKeepsThePlaceAndLeavesOtherLinks) {
  // inner is on place 2 of box (3); a background object in box, another
  // in fb (2); fa in the window.
  change(kInner, [](appfmt&, crbtype* r) { wrfmt::setobjlnk(kBox, 2, r); });
  addback(1, kBox);
  addback(2, kFb);
  {
    classholder cls(fmtref{host.get(), win});
    // The swap works both ways in one call: what box held goes to fb and what fb held goes to box.
    // The test marks no column itself before this save, unlike change.
    wrfmt::swapobjlnks(*cls.get(), kBox, kFb);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  struct want {
    short n, field, place;
  };
  // inner goes from box to fb and stays on place 2; the first background object goes from box to
  // fb, the second from fb to box. fa was linked to neither and must stay at 0.
  for (const want& w : {want{kInner, kFb, 2}, want{static_cast<short>(kFirstBackground + 1), kFb, 0},
                        want{static_cast<short>(kFirstBackground + 2), kBox, 0}, want{kFa, 0, 0}}) {
    classholder cls(fmtref{host.get(), win});
    crbtype* r = wrfmt::listcrb(*cls.get(), w.n, 0, 0);
    ASSERT_NE(r, nullptr);
    short field = -1, place = -1;
    wrfmt::getobjlnk(field, place, r);
    EXPECT_EQ(field, w.field) << w.n;
    EXPECT_EQ(place, w.place) << w.n;
    // getobjlnknum answers the holder alone. It is given the record's own number as well, which
    // lets it recognise a record linked to itself.
    EXPECT_EQ(wrfmt::getobjlnknum(r, w.n), w.field) << w.n;
  }
  // A record that names itself as its holder is held by none.
  classholder cls(fmtref{host.get(), win});
  crbtype* inner = wrfmt::listcrb(*cls.get(), kInner, 1, 0);
  // From here on the links are changed only in the open class and not saved.
  wrfmt::setobjlnk(kInner, 0, inner);
  EXPECT_EQ(wrfmt::getobjlnk(inner, kInner), 0);
  EXPECT_EQ(wrfmt::getobjlnknum(inner, kInner), 0);
  // box is no complex grid.
  wrfmt::setobjlnk(kBox, 0x0102, inner);
  short container = 0;
  uchar part = 0, column = 0;
  EXPECT_FALSE(wrfmt::isInTable(*cls.get(), inner, container, part, column));
  EXPECT_EQ(container, kBox);
  EXPECT_EQ(part, 2);
  EXPECT_EQ(column, 1);
}

TEST_F(RecordAccessors, TheUsePaletteFlagIsAWindowsAlone) {
  // The flag is set and read back on one open class with no save between, so this test covers the
  // live class, not what is stored.
  classholder cls(fmtref{host.get(), win});
  EXPECT_FALSE(wrfmt::GetUsePaletteFlag(*cls.get()));
  wrfmt::SetUsePaletteFlag(*cls.get(), true);
  EXPECT_TRUE(wrfmt::GetUsePaletteFlag(*cls.get()));
  wrfmt::SetUsePaletteFlag(*cls.get(), false);
  EXPECT_FALSE(wrfmt::GetUsePaletteFlag(*cls.get()));
}

TEST_F(RecordAccessors, TheSkinAndMinimiseIconOfTheHeaderAreKept) {
  {
    classholder cls(fmtref{host.get(), win});
    wrprops::setSkinIconId(*cls.get(), 1234);
    wrprops::setSkinAlign(*cls.get(), 3);
    // The icon keeps its low 28 bits.
    wrprops::setMinimiseIconId(*cls.get(), static_cast<int32_t>(0x70000000u | 2012u));
    cls->setalt(kFmtColHeader);
    ASSERT_EQ(host->save(win, nullptr), 0);
  }
  classholder cls(fmtref{host.get(), win});
  EXPECT_EQ(wrprops::getSkinIconId(*cls.get()), 1234);
  EXPECT_EQ(wrprops::getSkinAlign(*cls.get()), 3);
  EXPECT_EQ(wrprops::getMinimiseIconId(*cls.get()), 2012);
  // Reads the column directly, past the getter, to show that the high bits were dropped on storing
  // and not just hidden on reading.
  EXPECT_EQ(wrprops::getheadlong(*cls.get(), wrprops::kColMinimiseIcon), 2012) << "stored masked";
}

TEST_F(RecordAccessors, AReportsParametersAndSortFieldsAreReadAndWrittenWhole) {
  const int32_t report = newclass("Rep", kFmtReport);
  rparmtype parms;
  {
    classholder rep(fmtref{host.get(), report});
    // The parameters are read before they are changed, so that writing the whole record back
    // leaves the members not set here as the report had them.
    ASSERT_TRUE(wrfmt::getrparm(*rep.get(), parms));
    parms.left = 500;
    parms.right = 750;
    parms.copies = 2;
    parms.columncount = 3;
    parms.incolumns = 1;
    parms.exporting = 1;
    parms.exportformat = 276;
    parms.wide = 1;
    // The sort entries count from 1. The first and the last, 1 and 9, are used so that a shift by
    // one or a list cut short would show.
    parms.sorts[1].descending = 1;
    parms.sorts[1].subtotals = 1;
    parms.sorts[1].subinterval = 2.5;
    parms.sorts[9].newpage = 1;
    parms.sorts[9].pagestart = 4;
    ASSERT_TRUE(wrfmt::setrparm(*rep.get(), parms));
    ASSERT_EQ(host->save(report, nullptr), 0);
  }
  classholder rep(fmtref{host.get(), report});
  rparmtype back;
  // A value the report doesn't hold, so that the 2 found below must come from getrparm having
  // filled it in.
  back.copies = 99;
  ASSERT_TRUE(wrfmt::getrparm(*rep.get(), back));
  EXPECT_EQ(back.left, 500);
  EXPECT_EQ(back.right, 750);
  EXPECT_EQ(back.copies, 2);
  EXPECT_EQ(back.columncount, 3);
  EXPECT_EQ(back.incolumns, 1);
  EXPECT_EQ(back.exporting, 1);
  EXPECT_EQ(back.exportformat, 276);
  EXPECT_EQ(back.wide, 1);
  EXPECT_EQ(back.sorts[1].descending, 1);
  EXPECT_EQ(back.sorts[1].ignorecase, 0);
  EXPECT_EQ(back.sorts[1].subtotals, 1);
  EXPECT_DOUBLE_EQ(back.sorts[1].subinterval, 2.5);
  EXPECT_EQ(back.sorts[9].newpage, 1);
  EXPECT_DOUBLE_EQ(back.sorts[9].pagestart, 4);
  // The sort list holds nine lines whatever it held before.
  lsttype* lines = wrhead::sortslots(*rep.get());
  ASSERT_NE(lines, nullptr);
  EXPECT_EQ(lines->linecnt(), 9);
  // A window class has no report parameters: the record reads cleared
  // and nothing is stored.
  classholder window(fmtref{host.get(), win});
  // back still holds the report's 2 copies and left margin of 500, so the zeros below show that a
  // refused read clears the record instead of leaving it alone.
  EXPECT_FALSE(wrfmt::getrparm(*window.get(), back));
  EXPECT_EQ(back.copies, 0);
  EXPECT_EQ(back.left, 0);
  EXPECT_FALSE(wrfmt::setrparm(*window.get(), parms));
}

TEST_F(RecordAccessors, ReadingTheParametersTakesNineOfALongerSortList) {
  const int32_t report = newclass("Rep", kFmtReport);
  classholder rep(fmtref{host.get(), report});
  lsttype* lines = wrhead::sortslots(*rep.get());
  ASSERT_NE(lines, nullptr);
  // The twelve lines have to exist before flags can be put in them.
  ASSERT_EQ(lines->setfinalline(12, 0), 0);
  for (int32_t n = 1; n <= 12; ++n) {
    fldval bits;
    bits.setlong(n == 10 ? 1 : 2);
    lines->putcval(n, convrec::kSortFlags, bits);
  }
  rparmtype parms;
  ASSERT_TRUE(wrfmt::getrparm(*rep.get(), parms));
  for (int n = 1; n <= 9; ++n) EXPECT_EQ(parms.sorts[n].ignorecase, 1) << n;
  EXPECT_EQ(parms.sorts[0].ignorecase, 0) << "entry 0 is not used";
}

TEST_F(RecordAccessors, ARecordsKindAndSelectionAreToldByItsPredicates) {
  classholder cls(fmtref{host.get(), win});
  crbtype* record = wrfmt::listcrb(*cls.get(), 1, 1, 0);
  ASSERT_NE(record, nullptr);
  struct kindcase {
    int32_t type, height;
    bool line, adhoc, multiline;
  };
  // The last three cases show that multiline needs both the type and the height: 64 with height 40
  // is one, 64 with height -1 isn't, and type 0 with height 20 isn't either.
  const kindcase cases[] = {
      {70, 20, true, false, false}, {81, 2, false, true, false}, {64, 40, false, false, true},
      {64, -1, false, false, false}, {0, 20, false, false, false},
  };
  for (const kindcase& k : cases) {
    // Both columns are overwritten on each round, so no case depends on the one before. The record
    // is changed in the open class only and never saved.
    record->setlong(convrec::kObjType, k.type);
    record->setlong(convrec::kObjHeight, k.height);
    EXPECT_EQ(wrfmt::isline(record), k.line) << k.type;
    EXPECT_EQ(wrfmt::isadhocline(record), k.adhoc) << k.type;
    EXPECT_EQ(wrfmt::ismultiline(record), k.multiline) << k.type << " " << k.height;
  }
  // isline accepts a missing record and answers false.
  EXPECT_FALSE(wrfmt::isline(nullptr));
  lsttype* list = cls->getfldcrb(2, 0);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(wrfmt::issel(*cls.get(), 2));
  list->selline(2, 1, 0);
  EXPECT_TRUE(wrfmt::issel(*cls.get(), 2));
  EXPECT_FALSE(wrfmt::issel(*cls.get(), 1)) << "only the line selected";
}

}  // namespace
