// The engine's view of a library's settings and header answers what the
// library itself holds, setting by setting.

#include <gtest/gtest.h>

#include <string_view>

#include "core/value/fldval.h"
#include "engine/libsetsvc.h"
#include "library/appfile.h"

namespace {

TEST(LibrarySettingsView, EachAnswerFollowsTheLibrarysOwnSetting) {
  tqappfile lib;
  struct {
    const char* name;
    void (*set)(tqappfile&, bool);
    bool (*asked)(const tqappfile*);
  } const cases[] = {
      {"calculation errors", [](tqappfile& l, bool on) { l.setcalcerrors(on); },
       [](const tqappfile* l) { return libsettings().calcerrors(l); }},
      {"file names shown", [](tqappfile& l, bool on) { l.setshowfilenames(on); },
       [](const tqappfile* l) { return libsettings().showfilenames(l); }},
      {"standard field names", [](tqappfile& l, bool on) { l.setStdFldNames(on); },
       [](const tqappfile* l) { return libsettings().stdfieldnames(l); }},
      {"quoted export", [](tqappfile& l, bool on) { l.setquotedExport(on); },
       [](const tqappfile* l) { return libsettings().quotedexport(l); }},
      {"no debugging", [](tqappfile& l, bool on) { l.setnodebug(on); },
       [](const tqappfile* l) { return libsettings().nodebug(l); }},
  };
  for (const auto& c : cases) {
    for (const bool on : {true, false}) {
      c.set(lib, on);
      EXPECT_EQ(c.asked(&lib), on) << c.name << (on ? " on" : " off");
    }
  }
  // A library held only in memory is never always private and has no
  // header: the view gives the library's error and an empty value.
  EXPECT_FALSE(libsettings().alwaysprivate(&lib));
  fldval value;
  value.setlong(5);
  EXPECT_EQ(libsettings().misc(&lib, 1, value), lib.getmisc(1, value));
  EXPECT_NE(libsettings().misc(&lib, 1, value), 0);
  EXPECT_TRUE(value.isempty());
  value.setlong(1);
  EXPECT_EQ(libsettings().setmisc(&lib, 1, value, 0), lib.setmisc(1, value, 0));
  EXPECT_NE(libsettings().setmisc(&lib, 1, value, 0), 0);
  lib.setinternalname(str255("ACCOUNTS", kCsetNative));
  EXPECT_EQ(libsettings().internalname(&lib).view(), "ACCOUNTS");
}

}  // namespace
