// Window resources: the stored form read back (window style, rectangle,
// fields depth first with their end markers and offsets), malformed
// resources that must not open, resources found by number in their
// folder, and the loader's mapping of field kinds to creation records.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>

#include "platform/tests/tempdir.h"
#include "platform/wndresource.h"

namespace {

WNDresourceControl field(int16_t type, int32_t id, qrect bounds, uint32_t style = 0, std::string title = {}) {
  WNDresourceControl c;
  c.type = type;
  c.id = id;
  c.bounds = bounds;
  c.style = style;
  c.title = std::move(title);
  return c;
}

std::vector<WNDfieldInfo> all(WNDresource& res) {
  std::vector<WNDfieldInfo> out;
  WNDfieldInfo f;
  while (res.getNextField(f)) out.push_back(f);
  return out;
}

TEST(WindowResources, FieldsComeDepthFirstWithEndMarkers) {
  WNDresourceControl d = field(0, 0, qrect{0, 0, 199, 299}, 0xC90000, "Options");
  WNDresourceControl group = field(kResGroupBox, 5, qrect{20, 30, 99, 149});
  group.children = {field(2014, 6, qrect{10, 10, 30, 80}), field(2016, 7, qrect{40, 10, 60, 80})};
  WNDresourceControl plain = field(2013, 8, qrect{110, 30, 150, 149});
  plain.children = {field(2020, 9, qrect{112, 32, 120, 60})};
  WNDresourceControl sides = field(2020, 10, qrect{0, 0, 5, 5}, 0x8000);
  sides.hasSides = true;
  sides.sides = qrect{1, 2, 3, 0};
  d.children = {group, plain, sides, field(2017, 254, qrect{170, 200, 189, 279}, 0, "OK")};
  const std::vector<uint8_t> bytes = WNDwriteResource(d, 22, 0);
  uchar ok = 0;
  WNDresource res(bytes.data(), bytes.size(), ok);
  ASSERT_TRUE(ok);
  WNDwindowInfo info;
  res.getWindowInfo(info);
  EXPECT_EQ(info.title, "Options");
  EXPECT_EQ(info.style, kWndCloseBox | kWndZoomBox);  // a document window (kind 0)
  EXPECT_EQ(info.rect.top, 22 + 10);                   // the structure, then 10 lower
  const std::vector<WNDfieldInfo> f = all(res);
  std::vector<int16_t> kinds;
  for (const WNDfieldInfo& x : f) kinds.push_back(x.kind);
  EXPECT_EQ(kinds, (std::vector<int16_t>{kResGroupBox, 2014, 2016, kResEndGroup, 2013, 2020, kResEndGroup, 2020,
                                         2017}));
  // Inside a group box a field is offset by the group's top-left; inside
  // another container it is not.
  EXPECT_EQ(f[1].rect.top, 20 + 10);
  EXPECT_EQ(f[1].rect.left, 30 + 10);
  EXPECT_EQ(f[5].rect.top, 112);
  EXPECT_EQ(f[3].id, -1);
  // Explicit sides with one missing: 0.
  EXPECT_EQ(f[7].rect.left, 2);
  EXPECT_EQ(f[7].rect.top, 1);
  EXPECT_EQ(f[7].rect.bottom, 3);
  EXPECT_EQ(f[7].rect.right, 0);
  EXPECT_EQ(f[8].text, "OK");
}

// The walk's container stack: the innermost container's index, type and
// place, the one below it again after a pop; empty, it answers null and 0
// and takes no index.
TEST(WindowResources, TheContainerStackAnswersItsInnermostContainer) {
  WNDresource::containerStack stack;
  EXPECT_TRUE(stack.empty());
  stack.setCurrentIndex(5);
  EXPECT_EQ(stack.getCurrentControl(), nullptr);
  EXPECT_EQ(stack.getCurrentIndex(), 0u);
  EXPECT_EQ(stack.getCurrentType(), 0);
  EXPECT_EQ(stack.getX() + stack.getY(), 0);
  // The stack only keeps the containers' addresses: any two will do.
  int outer = 0, inner = 0;
  const auto* a = reinterpret_cast<const WNDresource::control*>(&outer);
  const auto* b = reinterpret_cast<const WNDresource::control*>(&inner);
  stack.push(a, 0, kResDescription, 0, 0);
  stack.setCurrentIndex(3);
  stack.push(b, 0, kResGroupBox, 40, 20);
  EXPECT_EQ(stack.getCurrentControl(), b);
  EXPECT_EQ(stack.getCurrentType(), kResGroupBox);
  EXPECT_EQ(stack.getX(), 40);
  EXPECT_EQ(stack.getY(), 20);
  stack.pop();
  EXPECT_EQ(stack.getCurrentControl(), a);
  EXPECT_EQ(stack.getCurrentIndex(), 3u);
  stack.pop();
  stack.pop();  // a pop of an empty stack changes nothing
  EXPECT_TRUE(stack.empty());
}

TEST(WindowResources, WindowStylesFromTheStyleWord) {
  struct row {
    uint32_t word;
    bool title;
    uint32_t style;
  } rows[] = {
      {0xC90000, false, kWndCloseBox | kWndZoomBox},
      {0x80001, true, 4 | kWndCloseBox | kWndTitle},
      {0x400000, false, 1},
      {0x40008, false, 7 | kWndResizable},
      {0x20, false, 2 | 0x20},
  };
  for (const row& r : rows) {
    WNDresourceControl d = field(0, 0, qrect{0, 0, 9, 9}, r.word, r.title ? "t" : "");
    const std::vector<uint8_t> bytes = WNDwriteResource(d, 0, 0);
    uchar ok = 0;
    WNDresource res(bytes.data(), bytes.size(), ok);
    ASSERT_TRUE(ok);
    WNDwindowInfo info;
    res.getWindowInfo(info);
    EXPECT_EQ(info.style, r.style) << std::hex << r.word;
    WNDfieldInfo fi;
    EXPECT_FALSE(res.getNextField(fi));  // no sub-controls: no fields
  }
}

TEST(WindowResources, TheCallersOffsetsMoveFieldsButNotExplicitSidesOrTheWindow) {
  // A description with no fields gives none.
  const std::vector<uint8_t> empty = WNDwriteResource(field(0, 0, qrect{0, 0, 49, 49}), 0, 0);
  uchar ok = 0;
  WNDresource none(empty.data(), empty.size(), ok, 7, 9, 42);
  ASSERT_TRUE(ok);
  WNDfieldInfo f;
  EXPECT_FALSE(none.getNextField(f));
  EXPECT_EQ(none.value(), 42) << "kept for the caller";
  WNDresourceControl d = field(0, 0, qrect{0, 0, 99, 99});
  WNDresourceControl sides = field(2020, 2, qrect{0, 0, 5, 5}, 0x8000);
  sides.hasSides = true;
  sides.sides = qrect{4, 3, 8, 6};
  d.children = {field(2020, 1, qrect{10, 20, 30, 40}), sides};
  const std::vector<uint8_t> bytes = WNDwriteResource(d, 0, 0);
  WNDresource res(bytes.data(), bytes.size(), ok, /*dh=*/7, /*dv=*/9);
  ASSERT_TRUE(ok);
  WNDwindowInfo info;
  res.getWindowInfo(info);
  EXPECT_EQ(info.rect.left, GDIgetScreenRestriction(3)) << "the window keeps its place";
  const std::vector<WNDfieldInfo> fields = all(res);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].rect.top, 10 + 9);
  EXPECT_EQ(fields[0].rect.left, 20 + 7);
  EXPECT_EQ(fields[1].rect.top, 4);
  EXPECT_EQ(fields[1].rect.left, 3);
}

TEST(WindowResources, MalformedResourcesDoNotOpen) {
  WNDresourceControl d = field(0, 0, qrect{0, 0, 9, 9}, 0, "abc");
  d.children = {field(2020, 1, qrect{1, 1, 5, 5}, 0, "x")};
  const std::vector<uint8_t> good = WNDwriteResource(d, 0, 0);
  uchar ok = 0;
  // Every cut of a good resource is refused.
  for (size_t n = 0; n < good.size(); n++) {
    WNDresource res(good.data(), n, ok);
    EXPECT_FALSE(ok) << n;
    WNDfieldInfo fi;
    EXPECT_FALSE(res.getNextField(fi));
  }
  // A property claiming more bytes than there are.
  std::vector<uint8_t> bad = good;
  bad[22] = 0x7F;  // the title's length, high byte
  WNDresource a(bad.data(), bad.size(), ok);
  EXPECT_FALSE(ok);
  // A sub-control count larger than the bytes can hold.
  bad = good;
  bad[bad.size() - 2] = 0xFF;
  WNDresource b(bad.data(), bad.size(), ok);
  EXPECT_FALSE(ok);
  // Nesting deeper than the limit.
  WNDresourceControl deep = field(0, 0, qrect{0, 0, 9, 9});
  WNDresourceControl* at = &deep;
  for (int i = 0; i <= WNDresource::kMaxNesting; i++) {
    at->children = {field(2013, i, qrect{0, 0, 1, 1})};
    at = &at->children[0];
  }
  const std::vector<uint8_t> nested = WNDwriteResource(deep, 0, 0);
  WNDresource c(nested.data(), nested.size(), ok);
  EXPECT_FALSE(ok);
  // Explicit sides beyond the 16 bits of the bounds (a field in a group
  // box would be moved past the whole numbers).
  for (const qrect sides : {qrect{INT32_MIN, 0, 5, 5}, qrect{0, 0, 5, 40000}, qrect{0, -40000, 5, 5}}) {
    WNDresourceControl group = field(2018, 1, qrect{10, 10, 50, 50});
    WNDresourceControl inner = field(2020, 2, qrect{0, 0, 5, 5}, 0x8000);
    inner.hasSides = true;
    inner.sides = sides;
    group.children = {inner};
    WNDresourceControl outer = field(0, 0, qrect{0, 0, 99, 99});
    outer.children = {group};
    const std::vector<uint8_t> far = WNDwriteResource(outer, 0, 0);
    WNDresource g(far.data(), far.size(), ok);
    EXPECT_FALSE(ok) << sides.top << " " << sides.left << " " << sides.bottom << " " << sides.right;
  }
  bad = good;
  bad[0] = 'X';
  WNDresource e(bad.data(), bad.size(), ok);
  EXPECT_FALSE(ok);
  WNDresource f(good.data(), good.size(), ok);
  EXPECT_TRUE(ok);
}

TEST(WindowResources, FoundByNumberInTheirFolder) {
  const std::string dir = maketempdir("zemra-wndres-");
  ASSERT_FALSE(dir.empty());
  const std::string old = WNDresource::folder();
  WNDresource::setFolder(dir);
  WNDresourceControl d = field(0, 0, qrect{0, 0, 99, 199}, 0, "Find");
  const std::vector<uint8_t> bytes = WNDwriteResource(d, 0, 0);
  std::ofstream(dir + "/DIALOG4015.zwr", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  uchar ok = 0;
  WNDresource res(4015, ok, 0, 0, 3);
  EXPECT_TRUE(ok);
  EXPECT_EQ(res.value(), 3);
  WNDresource missing(4016, ok, 0, 0, 0);
  EXPECT_FALSE(ok);
  WNDresource::setFolder(old);
  std::filesystem::remove_all(dir);
}

class capture : public WNDfieldMaker {
 public:
  tqfld* make(const WNDfieldCreate& c) override {
    made.push_back(c);
    // A group box is a field the following ones go in.
    return c.fieldclass == WNDfieldCreate::kGroupBox ? reinterpret_cast<tqfld*>(&made) : nullptr;
  }
  std::vector<WNDfieldCreate> made;
};

TEST(WindowResources, TheLoaderMapsKindsToFieldsOfTheirClasses) {
  WNDresourceControl d = field(0, 0, qrect{0, 0, 199, 299});
  WNDresourceControl group = field(kResGroupBox, 5, qrect{20, 30, 99, 149});
  group.children = {field(2014, 6, qrect{10, 10, 50, 80}, 0x20000000)};
  d.children = {
      group,
      field(2017, 255, qrect{170, 200, 199, 279}),
      field(2023, 7, qrect{110, 10, 129, 99}, 14 | (3 << 8), "42~name"),
      field(2012, 8, qrect{180, 0, 199, 299}, (1u << 15) | (3 << 8) | (1u << 16)),
      field(2019, 9, qrect{0, 0, 5, 5}),  // not a kind of the table
      field(2000, 10, qrect{0, 0, 50, 50}, (1u << 12) | 0x01000000 | 0x04000000),
  };
  const std::vector<uint8_t> bytes = WNDwriteResource(d, 0, 0);
  uchar ok = 0;
  WNDresource res(bytes.data(), bytes.size(), ok);
  ASSERT_TRUE(ok);
  capture maker;
  WNDfieldMaker* old = WNDsetFieldMaker(&maker);
  int window = 0;
  EXPECT_FALSE(res.loadFields(reinterpret_cast<tqfld*>(&window), nullptr));
  WNDsetFieldMaker(old);
  ASSERT_EQ(maker.made.size(), 6u);
  const WNDfieldCreate& box = maker.made[0];
  EXPECT_EQ(box.rect.top, 20 - 5);  // five higher
  EXPECT_EQ(box.border.style, 38);
  EXPECT_EQ(box.theme, 254u);
  const WNDfieldCreate& check = maker.made[1];
  EXPECT_EQ(check.fieldclass, WNDfieldCreate::kCheck);
  EXPECT_EQ(check.parentField, reinterpret_cast<tqfld*>(&maker.made));  // inside the group box
  EXPECT_EQ(check.rect.top, 10);    // relative to the group's top-left
  EXPECT_EQ(check.rect.bottom - check.rect.top + 1, 21);
  EXPECT_EQ(check.options, 2u);
  EXPECT_TRUE(check.exstyle & kWSEtransparent);
  const WNDfieldCreate& cancel = maker.made[2];
  EXPECT_EQ(cancel.fieldclass, WNDfieldCreate::kPush);
  EXPECT_EQ(cancel.parentField, reinterpret_cast<tqfld*>(&window));  // the group ended
  EXPECT_EQ(cancel.defaultText, 10);
  EXPECT_EQ(cancel.buttonkind, 1);
  EXPECT_EQ(cancel.rect.bottom - cancel.rect.top + 1, 19);
  const WNDfieldCreate& edit = maker.made[3];
  EXPECT_EQ(edit.fieldclass, WNDfieldCreate::kEdit);
  EXPECT_EQ(edit.help, 42);
  EXPECT_EQ(edit.text, "name");
  EXPECT_EQ(edit.rect.bottom, 129 + 2);
  EXPECT_EQ(edit.border.style, 32);
  EXPECT_EQ(edit.floatmode, 3u);
  const WNDfieldCreate& status = maker.made[4];
  EXPECT_EQ(status.componentid, kCompTopToolbar);  // number 3: 16 << 2
  EXPECT_TRUE(status.exstyle & kWSEowner);
  EXPECT_EQ(status.floatmode, 0u);
  const WNDfieldCreate& list = maker.made[5];
  EXPECT_EQ(list.fieldclass, WNDfieldCreate::kList);
  EXPECT_EQ(list.options, 1u | 0x10u);
  EXPECT_TRUE(list.style & kWShScroll);
  EXPECT_EQ(list.border.style, 33);
}

}  // namespace
