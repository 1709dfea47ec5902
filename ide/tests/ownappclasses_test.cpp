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

// The class record's columns compared (the class number, 1, is the file's
// number in each library; 6 and 7 are the dates made and last changed; 10
// the check of the flags, made from the library's seed).
struct column {
  short number;
  const char* what;
  bool binary;
};
constexpr column kCompared[] = {{2, "name", false},          {3, "description", false},
                                {4, "type", false},          {5, "flags", false},
                                {8, "information 8", true},  {9, "superclass", true},
                                {11, "class row", true},
                                {12, "class row length", false}, {13, "design task", true},
                                {14, "information 14", true}, {15, "information 15", true}};

// Each compared column of class cls as stored, as text or bytes.
std::vector<std::vector<uchar>> stored(tqappfileStd& lib, int32_t cls) {
  std::vector<std::vector<uchar>> out;
  if (lib.crbFindid(cls) != 21) return out;
  for (const column& c : kCompared) {
    fldval v;
    lib.crbGetfval(c.number, v, 0);
    if (c.binary) {
      out.push_back(libtest::binval(v));
    } else {
      const std::string t = c.number == 2 || c.number == 3 ? libtest::textval(v) : std::to_string(v.getlong());
      out.emplace_back(t.begin(), t.end());
    }
  }
  return out;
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
    ASSERT_EQ(editor->setFieldName(s(f.name)), 0) << f.name;
    ASSERT_EQ(editor->setFieldLength(s(f.length)), 0) << f.name;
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

  const auto ours = stored(*host, cls);
  const auto theirs = stored(*made, other);
  ASSERT_EQ(ours.size(), std::size(kCompared));
  ASSERT_EQ(theirs.size(), std::size(kCompared));
  for (size_t i = 0; i < std::size(kCompared); i++)
    EXPECT_EQ(ours[i], theirs[i]) << "column " << kCompared[i].number << ", " << kCompared[i].what;
  made->close();
}

}  // namespace
