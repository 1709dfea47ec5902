// The engine's views of libraries, classes, instances and system tables
// answer for the library that fills them at start-up; without it their
// built-in answers know nothing, and no write or command they stand for
// reports success.

#include <vector>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "core/util/handle.h"
#include "core/value/fldval.h"
#include "engine/appinstsvc.h"
#include "engine/classrefsvc.h"
#include "engine/liblistsvc.h"
#include "engine/libsetsvc.h"
#include "engine/notation/systablesvc.h"
#include "engine/notation/tqiappfile.h"
#include "library/fmtref.h"

namespace {

// The built-in answers stand in for the library's while a test runs.
struct builtins {
  liblistservice* lists = setliblistservice(nullptr);
  classrefservice* classes = setclassrefservice(nullptr);
  appinstservice* insts = setappinstservice(nullptr);
  systableservice* tables = setsystableservice(nullptr);
  classgroupservice* groups = setclassgroupservice(nullptr);
  libsettingsservice* settings = setlibsettingsservice(nullptr);
  ~builtins() {
    setliblistservice(lists);
    setclassrefservice(classes);
    setappinstservice(insts);
    setsystableservice(tables);
    setclassgroupservice(groups);
    setlibsettingsservice(settings);
  }
};

TEST(LibraryViews, TheLibraryFillsEveryView) {
  builtins only;
  for (const void* installed : {static_cast<const void*>(only.lists), static_cast<const void*>(only.classes),
                                static_cast<const void*>(only.insts), static_cast<const void*>(only.tables),
                                static_cast<const void*>(only.groups), static_cast<const void*>(only.settings)})
    EXPECT_NE(installed, nullptr);
}

TEST(LibraryViews, WithoutTheLibraryNothingIsFoundOrWritten) {
  builtins only;
  const str255 name("#DEBUG", kCsetNative);
  str255 text("kept", kCsetNative), error("kept", kCsetNative);
  // Libraries and their classes: none open, none found.
  tqappfile* cursor = reinterpret_cast<tqappfile*>(&only);
  EXPECT_FALSE(liblist().next(cursor));
  EXPECT_EQ(cursor, nullptr);
  EXPECT_EQ(liblist().first(), nullptr);
  EXPECT_TRUE(liblist().open().empty());
  EXPECT_EQ(liblist().find(name), nullptr);
  EXPECT_FALSE(liblist().infile(nullptr));
  int32_t cls = 7;
  fmtty type = 3;
  EXPECT_FALSE(liblist().findclass(nullptr, name, cls, type));
  EXPECT_EQ(cls, 0);
  EXPECT_EQ(type, 0);
  // No library's settings or header: every flag off, no header item, no name.
  EXPECT_FALSE(libsettings().calcerrors(nullptr));
  EXPECT_FALSE(libsettings().nodebug(nullptr));
  fldval item;
  item.setlong(5);
  EXPECT_NE(libsettings().misc(nullptr, 1, item), 0);
  EXPECT_TRUE(item.isempty());
  EXPECT_NE(libsettings().setmisc(nullptr, 1, item, 1), 0);
  str255 shown("kept", kCsetNative);
  libsettings().appname(nullptr, shown, 1);
  EXPECT_TRUE(shown.empty());
  EXPECT_TRUE(libsettings().internalname(nullptr).empty());
  // Class commands, printing and stored forms fail.
  fmtref ref;
  handle out;
  EXPECT_NE(classrefs().command(ref, 40, nullptr), 0);
  EXPECT_NE(classrefs().protect(ref), 0);
  EXPECT_FALSE(classrefs().print(&ref, 1));
  EXPECT_NE(classrefs().binary(ref, out), 0);
  EXPECT_FALSE(classrefs().definitionbinary(nullptr, nullptr, out));
  classrefs().fullname(ref, text);
  EXPECT_TRUE(text.empty());
  EXPECT_EQ(classrefs().makemethoditem(locptype(), ref, 0, 1), nullptr);
  // No instance lives, and none is shown.
  appinst* inst = nullptr;
  EXPECT_FALSE(appinsts().next(inst, 0, 0));
  EXPECT_FALSE(appinsts().isinst(nullptr, 0, 0, 0));
  EXPECT_TRUE(appinsts().isprivate(nullptr, 1));
  EXPECT_EQ(appinsts().activetask(), nullptr);
  // System tables: no entry, every check refuses, every write fails.
  std::vector<uchar> block{1, 2, 3};
  const uchar bytes[4] = {3, 0, 0, 0};
  EXPECT_EQ(systables().getblock(nullptr, name, block), 1);
  EXPECT_TRUE(block.empty());
  EXPECT_NE(systables().putblock(nullptr, name, bytes, 4), 0);
  EXPECT_NE(systables().savecolours(nullptr), 0);
  EXPECT_NE(systables().savecolourmap(nullptr), 0);
  EXPECT_NE(systables().savedateformats(nullptr), 0);
  EXPECT_NE(systables().saveformats(nullptr, 1), 0);
  EXPECT_NE(systables().savefonts(nullptr, false), 0);
  EXPECT_FALSE(systables().validformat(text, 1, error));
  EXPECT_FALSE(systables().validmask(text, error));
  EXPECT_TRUE(error.empty());
  EXPECT_FALSE(systables().fontinstalled(false, text));
  EXPECT_EQ(systables().colour(nullptr, 5), UINT32_MAX);
  EXPECT_EQ(systables().colourmap(nullptr), nullptr);
}

}  // namespace
