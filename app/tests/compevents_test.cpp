// The event list of an external component's field: the standard events of
// the field its component's kind stands for and the component's own, each
// own event with the parameters the component lists for it (the sample
// gauge from components/, loaded from a component folder).

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/data/crbtype.h"
#include "core/data/lsttype.h"
#include "core/data/qlist.h"
#include "core/text/csetclass.h"
#include "engine/tests/progfolder.h"
#include "fields/tqfextcomp.h"
#include "fields/tqfld.h"
#include "library/convrecords.h"
#include "plugins/compmanager.h"

namespace {

namespace fs = std::filesystem;

std::string text(lsttype* list, int32_t line, short col) {
  fldval v;
  list->getcval(line, col, kCharacter, 0, v);
  str255 s;
  v.getchar(s, 0);
  return std::string(s.view());
}

class ComponentEvents : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    fs::create_directories(prog.dir / "components");
    fs::copy(fs::path(ZEMRA_SAMPLE_COMPONENTS) / "samplegauge.comp", prog.dir / "components" / "samplegauge.comp",
             fs::copy_options::recursive);
    saved = gEXTCompManager;
    gEXTCompManager = new EXTCompManager();
    gEXTCompManager->loadAll();
    short err = 0;
    record = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
    ASSERT_EQ(err, 0);
    record->setlong(convrec::kObjType, tqfBaseExtcomp::kFieldType);
  }
  void TearDown() override {
    delete gEXTCompManager;
    gEXTCompManager = saved;
  }
  void component(const char* library, const char* control) {
    fldval v;
    v.setchar(str255(library, kCsetNative), 0);
    record->putfval(tqfBaseExtcomp::kColLibrary, v);
    v.setchar(str255(control, kCsetNative), 0);
    record->putfval(tqfBaseExtcomp::kColComponent, v);
  }
  // The line of an event's name, 0 when none.
  static int32_t lineof(qlist& list, const std::string& name) {
    for (int32_t line = 1; line <= list.linecnt(); line++)
      if (text(list.getlist(), line, 1) == name) return line;
    return 0;
  }

  enginetest::progfolder prog{"compevents"};
  EXTCompManager* saved = nullptr;
  std::unique_ptr<crbtype> record;
};

// The gauge's own event evFull comes with its description and, after the
// first parameter, the value the component lists for it; the standard
// events of a component field are there too, the whole list sorted.
TEST_F(ComponentEvents, AComponentsOwnEventsComeWithTheirParameters) {
  component("SampleGauge", "Gauge");
  qlist list;
  tqfld::getEventList(2, record.get(), list, 1);
  const int32_t full = lineof(list, "evFull");
  ASSERT_NE(full, 0);
  fldval code;
  list.getlist()->getcval(full, 2, kInteger, 0, code);
  EXPECT_EQ(code.getlong(), -1) << "the negated id of the component's event";
  EXPECT_EQ(text(list.getlist(), full, 3), "The value reached the maximum");
  fldval* parms = nullptr;
  list.getlist()->getcvalp(full, 4, parms, 0);
  ASSERT_NE(parms, nullptr);
  lsttype* p = parms->getlist(0, 1, 0);
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->linecnt(), 2);
  EXPECT_EQ(text(p, 2, 1), "pValue");
  EXPECT_EQ(text(p, 2, 2), "pValue") << "the name is its type text too";
  EXPECT_EQ(text(p, 2, 3), "The value the gauge holds");

  EXPECT_GT(list.linecnt(), 1) << "the standard events of a component field";
  for (int32_t line = 2; line <= list.linecnt(); line++)
    EXPECT_LE(text(list.getlist(), line - 1, 1), text(list.getlist(), line, 1)) << "sorted";

  // Names only; and a component that is not there has only the standard
  // events.
  qlist names;
  tqfld::getEventList(2, record.get(), names, 0);
  EXPECT_NE(lineof(names, "evFull"), 0);
  EXPECT_EQ(names.colcnt(), 1);
  component("NoSuchLibrary", "Gauge");
  qlist missing;
  tqfld::getEventList(2, record.get(), missing, 1);
  EXPECT_EQ(lineof(missing, "evFull"), 0);
  EXPECT_EQ(missing.linecnt(), list.linecnt() - 1);
}

}  // namespace
