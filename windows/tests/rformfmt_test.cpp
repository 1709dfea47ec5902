// Remote form classes: their record is marked as a remote form class when
// opened as one, and their fields, reached through the class's objects
// group as a window class's are, keep the short name of what they show.

#include <gtest/gtest.h>

#include "app/tests/rootfixture.h"
#include "core/data/crbtype.h"
#include "library/appfmt.h"
#include "library/convrecords.h"
#include "library/inherit.h"
#include "windows/rformfmt.h"

#include <memory>
#include <vector>

#include "engine/notation/valpass.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmthooks.h"
#include "library/wrhead.h"

namespace {

class RemoteForms : public roottest::rootfx {};

TEST_F(RemoteForms, ARecordOpenedAsARemoteFormIsMarkedAsOne) {
  crbtype* row = nullptr;
  ASSERT_EQ(appfmt::newfmtcrb(kFmtWindow, row), 0);
  appfmt plain(row, 1, host.get(), nullptr);
  {
    short err = -1;
    std::unique_ptr<appfmt> form(appfmt::makenew(kFmtRemoteForm, plain, &err));
    ASSERT_EQ(err, 0);
    ASSERT_NE(dynamic_cast<rformfmt*>(form.get()), nullptr);
    EXPECT_EQ(row->getlong(kFmtColType), kFmtRemoteForm);
  }
  // A view without a record fails with its error and marks nothing.
  short err = 0;
  rformfmt none(nullptr, 0, host.get(), 0, &err);
  EXPECT_NE(err, 0);
  EXPECT_EQ(none.row(), nullptr);
  // An empty handle gets a new record of a remote form class.
  ownedhandle h;
  err = -1;
  std::unique_ptr<appfmt> fresh(appfmt::makenew(kFmtRemoteForm, h.h, host.get(), &err));
  ASSERT_EQ(err, 0);
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->getfmtty(), kFmtRemoteForm);
}

TEST_F(RemoteForms, AFieldGivenADataNameKeepsTheShortNameOfWhatItShows) {
  const int32_t form = newclass("Form", kFmtRemoteForm);
  addvar(host.get(), form, 121, "iName", kCharacter);
  const std::string objs = "$clib.$classes.Form.$objs";
  roottest::vars v = run("make r refer to " + objs + ".$add(0,10,10,20,100)\nset n to r.$fieldname.$assign('iName')\n"
                         "set s to concat(" + objs + ".$count(),'/',r.$fieldname)");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "1/iName");
  const auto shortname = [&] {
    classholder c(fmtref{host.get(), form});
    crbtype* record = convrec::definitionrow(c->getfldcrb(1, 0), 1, convrec::objectdef(), convrec::kObjColumns);
    fldval got;
    if (record != nullptr) record->getfval(3, 127, 255, got);
    return libtest::textval(got);
  };
  EXPECT_EQ(shortname(), "iName");
  // A name that cannot be a reference is refused and the short name kept.
  v = run("set n to " + objs + ".$first().$fieldname.$assign('1+')");
  EXPECT_EQ(v.n, 0);
  EXPECT_EQ(shortname(), "iName");
}

}  // namespace

namespace {

// A remote form class answers the class notation of window classes, and
// its own setting and key objects: a key object stored as an ident reads
// as that object's name.
TEST_F(RemoteForms, TheClassAnswersWindowClassNotationAndItsKeyObjects) {
  const int32_t form = newclass("Form", kFmtRemoteForm);
  const std::string cls = "$clib.$classes.Form";
  roottest::vars v = run("make r refer to " + cls + ".$objs.$add(0,10,10,20,100)\nset r.$name to 'okbutton'\n"
                         "set n to " + cls + ".$top.$assign(40)\nset s to " + cls + ".$top");
  EXPECT_EQ(v.n, 1);
  EXPECT_EQ(v.s, "40");
  headattribanswer answer = getheadattribanswer(kFmtRemoteForm);
  ASSERT_NE(answer, nullptr);
  const fmtref ref{host.get(), form};
  auto ask = [&](short a, short op, fldval* value = nullptr) {
    std::vector<fldval*> array{value};
    const locptype loc;
    std::unique_ptr<tqitemref> item(tqiAppfmt::make(loc, ref, kFmtRemoteForm, nullptr, 0));
    valpasstype vp(item.get(), loc, value ? reinterpret_cast<uchar*>(array.data()) : nullptr,
                   value ? -1 : valpasstype::kEmptyList);
    fldval result;
    EXPECT_TRUE(answer(ref, a, op, 0, vp, result)) << a << "/" << op;
    return result;
  };
  constexpr short kKeyObject = 980, kSetting = 956;
  fldval seven;
  seven.setlong(7);
  EXPECT_EQ(ask(kSetting, 9, &seven).getlong(), 1);
  EXPECT_EQ(ask(kSetting, 0).getlong(), 7);
  EXPECT_EQ(ask(kKeyObject, 10).getlong(), 1);
  fldval name;
  name.setchar(str255("okbutton", kCsetNative), 0);
  EXPECT_EQ(ask(kKeyObject, 9, &name).getlong(), 1);
  fldval got = ask(kKeyObject, 0);
  EXPECT_EQ(libtest::textval(got), "okbutton");
  // An older class keeps the object's ident.
  {
    classholder c(ref);
    crbtype* head = wrhead::head(*c.get());
    ASSERT_NE(head, nullptr);
    head->setlong(41, c->getfldident(1));
  }
  got = ask(kKeyObject, 0);
  EXPECT_EQ(libtest::textval(got), "okbutton");
  // Methods reach the key objects and the inverse any-size flag by name.
  v = run("set n to " + cls + ".$keyobject2.$assign('okbutton')+" + cls + ".$keyobject3.$assign('okbutton')+" + cls +
          ".$notanysize.$assign(1)\nset s to concat(" + cls + ".$keyobject1,'/'," + cls + ".$keyobject2,'/'," + cls +
          ".$keyobject3,'/'," + cls + ".$notanysize)");
  EXPECT_EQ(v.n, 3);
  EXPECT_EQ(v.s, "okbutton/okbutton/okbutton/1");
}

}  // namespace
