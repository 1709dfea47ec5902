// The small fields of the program's own windows: static texts in their
// justifications and an icon drawn as their golden picture, none of
// them, nor a placeholder, taking the focus, and the window resources'
// static texts, placeholders and rulers made as their classes.

#include <gtest/gtest.h>

#include <string>

#include "fields/tests/textfieldfx.h"
#include "fields/tqfruler.h"
#include "fields/tqfsmall.h"
#include "platform/tests/golden.h"
#include "platform/textdraw.h"
#include "platform/wndevents.h"
#include "platform/wndresource.h"
#include "platform/wndtheme.h"

namespace {

class SmallFields : public fieldtest::textfieldfx<240, 120> {
 protected:
  template <class F, class... Extra>
  F* small(qrect r, Extra... extra) {
    FLDcreateStruct c = place(r, 0);
    c.border = WNDborderStruct(0);
    auto* f = new F(extra..., &c);
    f->setDefaults();
    EXPECT_TRUE(f->setup(&c));
    f->setFlags();
    return f;
  }
  tqfStatic* text(qrect r, const char* t, qjst jst) {
    auto* f = small<tqfStatic>(r);
    GDItextSpecStruct spec = f->textspec();
    spec.font = fieldtest::sansfont(11);
    spec.justification = jst;
    f->setTextSpec(spec);
    f->setData(str255(t, kCsetPlatform), 0);
    return f;
  }
};

TEST_F(SmallFields, StaticTextsAndAnIconDrawAsTheirGoldenPicture) {
  fieldtest::squares pictures;
  text(qrect{10, 10, 29, 229}, "Left", kJstLeft);
  text(qrect{35, 10, 54, 229}, "Centred", kJstCentre);
  text(qrect{60, 10, 79, 229}, "Right", kJstRight);
  small<tqfDrawIcon>(qrect{85, 100, 116, 131}, int32_t{1600});
  wndevents::updateWindows();
  EXPECT_TRUE(golden::matches(os->backbuffer(), "small_fields", golden::tolerance{8, 60}));
  EXPECT_EQ(pictures.last, 1600);
}

TEST_F(SmallFields, NoneTakesTheFocus) {
  tqfld* fields[] = {text(qrect{10, 10, 29, 229}, "Prompt", kJstLeft), small<tqfStub>(qrect{40, 10, 59, 60}),
                     small<tqfDrawIcon>(qrect{70, 10, 101, 41}, int32_t{1600})};
  for (tqfld* f : fields) {
    EXPECT_TRUE(f->state(1) & tqfld::kState1NotTabStop);
    EXPECT_TRUE(f->state(1) & tqfld::kState1CannotBeCurrent);
  }
  // The static text takes its parent's background.
  EXPECT_TRUE(fields[0]->state(1) & tqfld::kState1ParentBackground);
}


// A window resource's static text (its centred flag), placeholder and
// vertical ruler become fields of their classes with their defaults.
TEST_F(SmallFields, AResourcesTextsPlaceholdersAndRulersAreMadeAsTheirClasses) {
  constexpr uint32_t kCentred = 0x02000000, kVertical = 0x02000000;
  WNDresourceControl d;
  d.bounds = qrect{0, 0, 99, 199};
  d.type = kResDescription;
  WNDresourceControl text;
  text.bounds = qrect{5, 30, 24, 130};
  text.type = tqfStatic::kControlType;
  text.id = 21;
  text.title = "A prompt";
  text.style = kCentred;
  WNDresourceControl stub;
  stub.bounds = qrect{30, 30, 49, 80};
  stub.type = tqfStub::kControlType;
  stub.id = 22;
  WNDresourceControl ruler;
  ruler.bounds = qrect{0, 0, 99, 19};
  ruler.type = 2007;
  ruler.id = 23;
  ruler.style = kVertical;
  d.children = {text, stub, ruler};
  auto* prompt = dynamic_cast<tqfStatic*>(fieldtest::loadresource(d, top));
  ASSERT_NE(prompt, nullptr);
  EXPECT_EQ(prompt->fieldnumber(), 21);
  EXPECT_EQ(prompt->textspec().justification, kJstCentre);
  str255 shown;
  prompt->getData(shown);
  EXPECT_EQ(std::string(shown.view()), "A prompt");
  EXPECT_TRUE(prompt->state(1) & tqfld::kState1CannotBeCurrent);
  auto* place = dynamic_cast<tqfStub*>(prompt->nextsibling());
  ASSERT_NE(place, nullptr);
  EXPECT_TRUE(place->haswindow());
  auto* scale = dynamic_cast<tqfRuler*>(place->nextsibling());
  ASSERT_NE(scale, nullptr);
  EXPECT_EQ(scale->type(), tqfRuler::kVertical);
}

}  // namespace
