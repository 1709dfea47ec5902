// A class made in the environment's editors is stored as the same bytes as
// one the library interface makes for the same description (as the
// build's example maker makes its classes): the file class contact (name,
// phone and city, an index on name) made in the file class editor and
// saved, compared column by column of its class record with contact made
// through filefmt in a library of its own. Only the record's dates (made
// and last changed) and the check of its flags (made from each library's
// own seed) may differ. An index's name and length are part of the
// description: the editor names a field's new index as the field and gives
// it the field's length (at most a key's 75 characters), where the
// interface keeps what it is told (no name; 0 also stands for the whole
// field).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/finfotype.h"
#include "engine/stacks.h"
#include "ide/filemod.h"
#include "ide/tests/classcompare.h"
#include "ide/tests/editorfx.h"
#include "library/appstore.h"
#include "library/classdir.h"
#include "library/filefmt.h"

namespace {

// The file class's fields: name, length, indexed (an index of the whole
// field).
struct contactfield {
  const char* name;
  const char* length;
  bool indexed;
};
constexpr contactfield kContact[] = {{"name", "40", true}, {"phone", "20", false}, {"city", "30", false}};

// The places of a class record that may differ: the dates it was made
// and last changed, and the check of its flags (made from the library's
// seed).
const char* allowed(const classcompare::place& p) {
  if (p.steps.size() != 1) return nullptr;
  if (p.at(0, "record", 6) || p.at(0, "record", 7)) return "a date";
  if (p.at(0, "record", 10)) return "the library's own check";
  return nullptr;
}

class MadeInTheEditors : public editortest::editorfx<tqfMNewfilemod> {
 protected:
  void TearDown() override {
    if (gstack) gstack->forceclear();
    editorfx::TearDown();
  }
};

TEST_F(MadeInTheEditors, TheFileClassIsTheLibraryInterfacesBytes) {
  openeditor("contact", kFmtFile, kEditFile);
  short n = 0;
  for (const contactfield& f : kContact) {
    editor->setcurrent(++n);
    ASSERT_EQ(editor->checkfieldnameedwc(s(f.name)), 0) << f.name;
    ASSERT_EQ(editor->checkfldlenedwc(s(f.length)), 0) << f.name;
    if (f.indexed) {
      ASSERT_EQ(editor->setIndexed(true), 0) << f.name;
    }
  }
  stacksStart();
  ASSERT_EQ(editor->save(false), 0);
  delete editor;
  editor = nullptr;
  ASSERT_EQ(host->save(cls, nullptr), 0);

  // The same class through the library interface.
  auto made = make("interface.lbs");
  int32_t other = 0;
  ASSERT_EQ(classdir(made.get()).insert(s("contact"), kFmtFile, other), 0);
  {
    short err = 0;
    filefmt fmt(fmtref{made.get(), other}, &err);
    ASSERT_EQ(err, 0);
    n = 0;
    for (const contactfield& f : kContact) {
      fmt.setnum(++n);
      fmt.setname(s(f.name));
      finfotype info;
      info.type = kCharacter;
      info.length = std::stoi(f.length);
      info.indexed = f.indexed ? 1 : 0;
      if (f.indexed) info.indexlength = static_cast<int16_t>(info.length);
      fmt.setfinfo(info);
      if (f.indexed) {
        fmt.setinum(fmt.getindfromxn(n));
        fmt.setiname(s(f.name));
      }
    }
    ASSERT_EQ(fmt.save(1), 0);
  }
  ASSERT_EQ(made->save(other, nullptr), 0);

  classcompare::comparer compare(allowed);
  const classcompare::outcome found = compare.classes(*host, *made);
  EXPECT_TRUE(found.differ.empty()) << ::testing::PrintToString(found.differ);
  made->close();
}

}  // namespace
