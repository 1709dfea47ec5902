// An old-style external asks about the fields of an open window instance:
// by the window class's name (with or without its library's), the field by
// its number or its ident.

#include <cctype>
#include <string>

#include <gtest/gtest.h>

#include "plugins/oldext.h"
#include "plugins/tests/extfolder.h"
#include "windows/tests/windowsfx.h"

namespace {

class OldExternalWindow : public windowstest::fieldsfx {
 protected:
  void SetUp() override {
    folder = std::make_unique<plugtest::externalsfolder>("oldextwin");
    fieldsfx::SetUp();
  }
  void TearDown() override {
    fieldsfx::TearDown();
    folder.reset();
  }
  std::unique_ptr<plugtest::externalsfolder> folder;
};

std::string lowered(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Field information of the open window: the field count of its class, and
// a field's data name and value (through the reference handed back), its
// place, type, font and window; a window or field not found leaves the
// success flag clear.
TEST_F(OldExternalWindow, AnExternalReadsAWindowsFields) {
  // Field 1 placed at left 10, top 20, 30 wide and 40 high.
  addfield(windowstest::kFa, "fa", "v", 0, 0, 0, 0, 0, [](crbtype* r) {
    r->setlong(convrec::kObjLeft, 10);
    r->setlong(convrec::kObjTop, 20);
    r->setlong(convrec::kObjWidth, 30);
    r->setlong(convrec::kObjHeight, 40);
  });
  ASSERT_NE(open("w1"), nullptr);
  const std::string library(host->getinternalname().view());
  struct {
    std::string name;
    std::string field;
    const char* expected;  // count: success, count / field: success, data=value, place, type, font, size, window
  } const cases[] = {
      {"Win", "1", "1:4/1:v=0:10,20,30,40:0:1:0:1"},
      // The library's name in lower case is found; field 2 by its ident.
      {lowered(library) + ".Win", "1002", "1:4/1:w=0:0,0,0,0:0:1:0:1"},
      // The frontmost window of any class; a field that shows nothing.
      {"", "3", "1:4/1:=:0,0,0,0:0:1:0:1"},
      // No such field, by number and by ident: the name stays as given.
      {"Win", "9", "1:4/0:Win=:0,0,0,0:-1:0:0:0"},
      {"Win", "1099", "1:4/0:Win=:0,0,0,0:-1:0:0:0"},
      {"other.Win", "1", "0:-1/0:other.Win=:0,0,0,0:-1:0:0:0"},
      {"Nosuch", "1", "0:-1/0:Nosuch=:0,0,0,0:-1:0:0:0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name + " " + c.field);
    const roottest::vars v = run("external call sampleext ('window','" + c.name + "','" + c.field + "',msg)");
    EXPECT_EQ(v.msg, c.expected);
  }
}

}  // namespace
