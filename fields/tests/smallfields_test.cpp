// The small fields of the program's own windows: static texts in their
// justifications and an icon drawn as their golden picture, and none of
// them, nor a placeholder, taking the focus.

#include <gtest/gtest.h>

#include <string>

#include "fields/tests/textfieldfx.h"
#include "fields/tqfsmall.h"
#include "platform/tests/golden.h"
#include "platform/textdraw.h"
#include "platform/wndevents.h"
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

}  // namespace
