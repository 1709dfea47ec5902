// Component objects: background objects drawn by an external component
// (the sample gauge from components/, loaded from a component folder),
// each an instance of its own in the component, drawn into its rectangle,
// hiding what is behind it, and let go once when destroyed; an object
// whose component is missing draws nothing and keeps its names.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "app/tests/gaugecomponents.h"
#include "core/data/crbtype.h"
#include "core/text/csetclass.h"
#include "fields/bobjarray.h"
#include "fields/tqbobj.h"
#include "library/convrecords.h"
#include "platform/gdi.h"
#include "platform/gdiregion.h"
#include "engine/notation/tqitemref.h"
#include "engine/notation/valpass.h"
#include "plugins/compattrib.h"
#include "plugins/compmanager.h"

namespace {

class ComponentObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(csetclass::initialise(), 0);
    components.install();
    GDI_init();
    page = GDIcreateBitmap(80, 50, 32);
    GDIcreateScreenDC(&dc);
    GDIselectBitmap(dc, page);
  }
  void TearDown() override {
    GDIselectBitmap(dc, nullptr);
    GDIdeleteScreenDC(dc);
    GDIdeleteBitmap(page);
    components.remove();
  }
  // A component object's record at (10, 5), 40 by 20.
  std::unique_ptr<crbtype> record(const char* library, const char* control) {
    short err = 0;
    auto r = std::make_unique<crbtype>(convrec::objectdef(), 0, 1, err);
    EXPECT_EQ(err, 0);
    r->setlong(convrec::kObjType, tqbobj::kComponent);
    r->setlong(convrec::kObjLeft, 10);
    r->setlong(convrec::kObjTop, 5);
    r->setlong(convrec::kObjWidth, 40);
    r->setlong(convrec::kObjHeight, 20);
    fldval v;
    v.setchar(str255(library, kCsetNative), 0);
    r->putfval(45, v);
    v.setchar(str255(control, kCsetNative), 0);
    r->putfval(46, v);
    return r;
  }
  void fillgreen() {
    const qrect all{0, 0, 49, 79};
    HBRUSHstruct* brush = GDIcreateBrush(0);
    GDIsetTextColor(dc, 0x00FF00);
    GDIfillRect(dc, &all, brush);
    GDIdeleteObject(brush);
  }
  uint32_t at(int32_t x, int32_t y) { return GDIgetPixel(dc, x, y) & 0xFFFFFF; }

  apptest::gaugecomponents components{"bobjcomp"};
  HBITMAP page = nullptr;
  HDCstruct* dc = nullptr;
};

TEST_F(ComponentObjects, TheComponentDrawsEachObjectInItsRectangle) {
  EXTCompItem* gauge = gEXTCompManager->find("SampleGauge", 1, 0, 0);
  ASSERT_NE(gauge, nullptr);
  const int32_t loads = gauge->loadcount();
  auto r = record("SampleGauge", "Gauge");
  auto first = std::make_unique<tqbobj>(), second = std::make_unique<tqbobj>();
  ASSERT_TRUE(first->makeBasics(r.get(), nullptr));
  ASSERT_TRUE(second->makeBasics(r.get(), nullptr));
  ASSERT_TRUE(first->hascomponent());
  EXPECT_EQ(second->compinstance, first->compinstance + 1) << "an instance of its own";
  EXPECT_EQ(gauge->loadcount(), loads + 2);

  // The gauge fills its rectangle white inside a black frame.
  fillgreen();
  first->paint(dc);
  EXPECT_EQ(at(10, 5), 0x000000u);
  EXPECT_EQ(at(49, 24), 0x000000u);
  EXPECT_EQ(at(30, 15), 0xFFFFFFu);
  EXPECT_EQ(at(9, 15), 0x00FF00u) << "nothing outside";
  EXPECT_EQ(at(51, 15), 0x00FF00u);
  // It says it hides what is behind it.
  BOBJarray array;
  array.push_back(std::move(first));
  qrgn region;
  EXPECT_TRUE(bobjarray::getEraseExcludeRgn(nullptr, array, region));
  // Destroying an object lets its component go once.
  array.clear();
  EXPECT_EQ(gauge->loadcount(), loads + 1);
  second.reset();
  EXPECT_EQ(gauge->loadcount(), loads);
}

// The component's properties are the object's: a value assigned shows
// in its drawing.
TEST_F(ComponentObjects, ItsComponentsPropertiesAreTheObjects) {
  auto r = record("SampleGauge", "Gauge");
  tqbobj object;
  ASSERT_TRUE(object.makeBasics(r.get(), nullptr));
  const auto ask = [&](const char* property, short request, int32_t n, fldval& result) {
    tqitemref item(tqitemref::kPlainItem, nullptr, 0);
    locptype loc;
    fldval given;
    given.setlong(n);
    fldval* parms[1] = {&given};
    valpasstype vp(&item, loc, reinterpret_cast<uchar*>(parms), -1);
    vp.location = &loc;
    fldval name;
    name.setchar(str255(property, kCsetNative), 0);
    return object.udComponentAttrib(&item, name, request, 0, vp, result);
  };
  fldval result;
  ASSERT_TRUE(ask("$gaugevalue", kReqValue, 0, result));
  EXPECT_EQ(result.getlong(), 0);
  ASSERT_TRUE(ask("$gaugevalue", kReqAssign, 50, result));
  ASSERT_TRUE(ask("$gaugevalue", kReqValue, 0, result));
  EXPECT_EQ(result.getlong(), 50);
  EXPECT_FALSE(ask("$nosuch", kReqValue, 0, result));
  // A caption font is an entry of the font table, 1 to 16: others are refused.
  for (int32_t entry : {5, 0, 17, -1}) ask("$captionfont", kReqAssign, entry, result);
  ASSERT_TRUE(ask("$captionfont", kReqValue, 0, result));
  EXPECT_EQ(result.getlong(), 5);
  fillgreen();
  object.paint(dc);
  EXPECT_EQ(at(20, 15), 0x000000u) << "the bar, half way";
  EXPECT_EQ(at(40, 15), 0xFFFFFFu);
}

TEST_F(ComponentObjects, AnObjectWhoseComponentIsMissingDrawsNothing) {
  for (const auto& [library, control] : {std::pair{"SampleGauge", "NoSuchControl"}, std::pair{"NoSuchLib", "Gauge"}}) {
    SCOPED_TRACE(std::string(library) + "/" + control);
    auto r = record(library, control);
    tqbobj object;
    ASSERT_TRUE(object.makeBasics(r.get(), nullptr));
    EXPECT_FALSE(object.hascomponent());
    EXPECT_EQ(object.complibrary, library);
    fillgreen();
    object.paint(dc);
    EXPECT_EQ(at(10, 5), 0x00FF00u);
    BOBJarray array;
    array.push_back(std::make_unique<tqbobj>());
    ASSERT_TRUE(array.back()->makeBasics(r.get(), nullptr));
    qrgn region;
    EXPECT_FALSE(bobjarray::getEraseExcludeRgn(nullptr, array, region));
    // Its names are saved as they were.
    auto saved = record("", "");
    object.saveobj(saved.get(), 0);
    fldval name;
    saved->getfval(46, kCharacter, 0, name);
    str255 text;
    name.getchar(text, 0);
    EXPECT_EQ(std::string(text.view()), control);
  }
}

}  // namespace
