// Window resources: the bounds-checked reader of the stored form, the
// window and field descriptions walked depth first, the field loader's
// mapping of each kind to its field class and settings, and the writer.

#include "platform/wndresource.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>

#include "platform/ostext.h"
#include "platform/qfile.h"

// Resources are read whole into a tree of these nodes by parse and readControl, and only then
// walked. getNextField steps through the tree with mStack, whose entries are plain pointers into
// it, so the tree must stay unchanged after parsing. loadFields pulls descriptions from that walk,
// turns each into a creation record through mapKind and passes it to gMaker, which has to be
// installed first for any field to be made. The writer at the end starts from WNDresourceControl
// instead and shares the tags and the layout with the reader.
struct WNDresource::control {
  GDIplatformRect bounds{0, 0, 0, 0};
  bool hasTitle = false;
  std::string title;  // platform set
  uint32_t style = 0, id = 0, type = 0;
  uint32_t sides[4] = {0, 0, 0, 0};  // left, top, right, bottom
  std::vector<control> kids;
};

namespace {

// Packs four characters first one highest, the same order in which reader::u32 assembles bytes, so
// tags compare as plain numbers: "ZWR1" is 0x5A575231. The casts to uint8_t keep a character above
// 0x7F from spreading its sign into the other bytes.
constexpr uint32_t tag(const char (&t)[5]) {
  return (uint32_t(uint8_t(t[0])) << 24) | (uint32_t(uint8_t(t[1])) << 16) | (uint32_t(uint8_t(t[2])) << 8) |
         uint32_t(uint8_t(t[3]));
}
constexpr uint32_t kMagic = tag("ZWR1");
constexpr uint32_t kTitle = tag("ZMTL"), kStyle = tag("ZMST"), kId = tag("ZMID"), kType = tag("ZMFT");
constexpr uint32_t kLeft = tag("ZMLF"), kTop = tag("ZMTP"), kRight = tag("ZMRT"), kBottom = tag("ZMBT");
constexpr uint32_t kExplicitSides = 0x8000;
constexpr int32_t kTitleDrop = 10;

// A reader that never reads past its end: a short read fails and stays
// failed.
class reader {
 public:
  reader(const uint8_t* p, size_t n) : mP(p), mEnd(p + n) {}
  bool ok() const { return mOk; }
  size_t left() const { return static_cast<size_t>(mEnd - mP); }
  uint32_t u32() { return static_cast<uint32_t>(take(4)); }
  uint16_t u16() { return static_cast<uint16_t>(take(2)); }
  // The length is compared with what is left instead of being added to the pointer, so a stored
  // length like 0xFFFFFFFF cannot run the pointer past the end. A length of 0 succeeds and
  // consumes nothing.
  const uint8_t* bytes(size_t n) {
    if (!mOk || n > left()) {
      mOk = false;
      return nullptr;
    }
    const uint8_t* at = mP;
    mP += n;
    return at;
  }

 private:
  // A failed read yields 0, which looks like a stored 0, so callers have to ask ok() before
  // relying on a value. Bytes 0x12, 0x34 give 0x1234.
  uint64_t take(size_t n) {
    const uint8_t* b = bytes(n);
    uint64_t v = 0;
    for (size_t i = 0; b && i < n; i++) v = (v << 8) | b[i];
    return v;
  }
  const uint8_t* mP;
  const uint8_t* mEnd;
  bool mOk = true;
};

// Goes from big-endian UTF-16 through UTF-8 to the platform set, since the conversion at the end
// takes UTF-8. An odd last byte is ignored.
std::string titleOf(const uint8_t* b, size_t n) {
  std::u16string text;
  for (size_t i = 0; i + 1 < n; i += 2) text.push_back(static_cast<char16_t>((b[i] << 8) | b[i + 1]));
  std::string utf8, platform;
  for (size_t i = 0; i < text.size(); i++) {
    uint32_t c = text[i];
    // A high and a low surrogate make one character, and ++i consumes the second: 0xD83D, 0xDE00
    // give 0x10000 + 0xF400 + 0x200 = 0x1F600. A surrogate without its partner becomes '?'.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    else if (c >= 0xD800 && c < 0xE000)
      c = '?';
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      // For example 0xE9 becomes 0xC3, 0xA9: the top bits 3 go into the lead byte, the low six
      // bits 0x29 into the next.
      utf8 += static_cast<char>(0xC0 | (c >> 6)), utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      utf8 += static_cast<char>(0xE0 | (c >> 12)), utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      utf8 += static_cast<char>(0xF0 | (c >> 18)), utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F)), utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  ostext::utf8ToMacRoman(utf8, platform, '?');
  return platform;
}

bool readControl(reader& r, WNDresource::control& c, int32_t depth, int32_t& count) {
  // The root has depth 0 and count runs over the whole tree by reference, so the two limits bound
  // the recursion and the total number of nodes, the root included.
  if (depth > WNDresource::kMaxNesting || ++count > WNDresource::kMaxControls) return false;
  // The cast to int16_t restores negative places: 0xFFF6 is -10.
  c.bounds.top = static_cast<int16_t>(r.u16());
  c.bounds.left = static_cast<int16_t>(r.u16());
  c.bounds.bottom = static_cast<int16_t>(r.u16());
  c.bounds.right = static_cast<int16_t>(r.u16());
  const uint16_t props = r.u16();
  for (uint16_t i = 0; i < props && r.ok(); i++) {
    const uint32_t t = r.u32();
    const uint32_t len = r.u32();
    // The data is consumed before the tag is looked at, so an unknown property is stepped over. If
    // a tag is repeated, the last one counts.
    const uint8_t* data = r.bytes(len);
    if (!data) return false;
    if (t == kTitle) {
      // Set even for a title of length 0, which getWindowInfo and getControlData then copy as an
      // empty text.
      c.hasTitle = true;
      c.title = titleOf(data, len);
      continue;
    }
    if (len != 4) continue;  // a property of another size is not one of these
    const uint32_t v = (uint32_t(data[0]) << 24) | (uint32_t(data[1]) << 16) | (uint32_t(data[2]) << 8) | data[3];
    if (t == kStyle) c.style = v;
    if (t == kId) c.id = v;
    if (t == kType) c.type = v;
    if (t == kLeft) c.sides[0] = v;
    if (t == kTop) c.sides[1] = v;
    if (t == kRight) c.sides[2] = v;
    if (t == kBottom) c.sides[3] = v;
  }
  // Explicit sides lie within the 16 bits the bounds have.
  if ((c.style & kExplicitSides) &&
      !std::all_of(std::begin(c.sides), std::end(c.sides), [](uint32_t v) {
        // Read as signed: 0xFFFFFFF6 is -10 and passes, 0x00010000 is 65536 and makes the whole
        // resource fail.
        const auto side = static_cast<int32_t>(v);
        return side >= INT16_MIN && side <= INT16_MAX;
      }))
    return false;
  // The count is tested against the remaining bytes before resize, so a large count in a short
  // resource allocates nothing: with 100 bytes left, 100 / 12 allows at most 8 sub-controls.
  const uint16_t kids = r.u16();
  if (!r.ok()) return false;
  // Each sub-control takes at least its bounds and two counts.
  if (kids > r.left() / 12) return false;
  // Sized once, before the children are read into place. The addresses of the nodes therefore
  // hold, which the pointers in mStack depend on.
  c.kids.resize(kids);
  for (auto& k : c.kids)
    if (!readControl(r, k, depth + 1, count)) return false;
  return r.ok();
}

// Set by the start-up of the program (empty: no resource folder yet).
std::string& resourceFolder() {
  // Being local, the string is built at the first call, so it can be used during the start-up of
  // other parts too.
  static std::string f;
  return f;
}

// Borrowed, not owned. While it is null, loadFields walks the resource and makes nothing.
WNDfieldMaker* gMaker = nullptr;

}  // namespace

// Answers the maker replaced, so a caller can put it back; null removes the current one.
WNDfieldMaker* WNDsetFieldMaker(WNDfieldMaker* maker) {
  WNDfieldMaker* old = gMaker;
  gMaker = maker;
  return old;
}

void WNDresource::setFolder(const std::string& f) { resourceFolder() = f; }
const std::string& WNDresource::folder() { return resourceFolder(); }

std::string WNDresource::besideProgram() {
  std::string out;
  return qfile::makeProgramPath({}, "resources", out) ? out : std::string();
}

WNDresource::WNDresource(long resNum, unsigned char& ok, long dh, long dv, short value, const std::string& bundle)
    : mDh(static_cast<int32_t>(dh)), mDv(static_cast<int32_t>(dv)), mValue(value) {
  // A bundle folder takes precedence over the program's. Number 128 is looked up as DIALOG128.zwr
  // in whichever applies.
  const std::string& where = bundle.empty() ? folder() : bundle;
  if (where.empty()) {
    ok = 0;
    return;
  }
  const std::string path = where + "/DIALOG" + std::to_string(resNum) + ".zwr";
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The iterators read from the stream's buffer and leave its state alone, so a file that did not
  // open still shows its failure here and is not parsed.
  ok = in.good() || in.eof() ? parse(bytes.data(), bytes.size()) : 0;
}

WNDresource::WNDresource(const uint8_t* bytes, size_t length, unsigned char& ok, long dh, long dv, short value)
    : mDh(static_cast<int32_t>(dh)), mDv(static_cast<int32_t>(dv)), mValue(value) {
  ok = bytes ? parse(bytes, length) : 0;
}

// Defined here because mRoot's deleter needs the complete control type, which the header only
// declares.
WNDresource::~WNDresource() = default;

bool WNDresource::parse(const uint8_t* bytes, size_t length) {
  reader r(bytes, length);
  auto root = std::make_unique<control>();
  int32_t count = 0;
  if (r.u32() != kMagic || !r.ok()) return false;
  mStructTop = static_cast<int16_t>(r.u16());
  mStructLeft = static_cast<int16_t>(r.u16());
  if (!r.ok() || !readControl(r, *root, 0, count)) return false;
  // mRoot and the stack are set after everything has been read. A resource that fails leaves both
  // empty, so getWindowInfo changes nothing and getNextField answers false.
  mRoot = std::move(root);
  mStack.push(mRoot.get(), 0, kResDescription, 0, 0);
  return true;
}

// The title in info is replaced only if the resource has one.
void WNDresource::getWindowInfo(WNDwindowInfo& info) const {
  if (!mRoot) return;
  const control& d = *mRoot;
  if (d.hasTitle) info.title = d.title;
  const uint32_t s = d.style;
  uint32_t style;
  constexpr uint32_t kDocument = 0xC00000, kModal = 0x400000, kFloating = 0x1, kKind5 = 0x2, kKind6 = 0x4;
  constexpr uint32_t kSheet = 0x8, kClose = 0x80000, kZoom = 0x10000, kCollapse = 0x20000, kResize = 0x40000;
  // Both bits are required, and kModal is one of them, so this test must come before the one for
  // kModal. The first kind that matches wins. A style of 0xCC0000 gives kind 0 with kWndCloseBox
  // and kWndResizable, 0x300.
  if ((s & kDocument) == kDocument) {
    style = 0;
    if (s & kClose) style |= kWndCloseBox;
    if (s & kZoom) style |= kWndZoomBox;
    if (s & kCollapse) style |= kWndCollapseBox;
  } else if (s & kModal) {
    style = 1;
  } else if (s & kFloating) {
    style = 4;
    if (s & kClose) style |= kWndCloseBox;
    if (d.hasTitle) style |= kWndTitle;
  } else if (s & kKind5) {
    style = 5;
  } else if (s & kKind6) {
    style = 6;
    if (s & kClose) style |= kWndCloseBox;
  } else if (s & kSheet) {
    style = 7;
  } else {
    style = 2;
  }
  if (s & kResize) style |= kWndResizable;
  // Bits 4 to 7 are carried over unchanged.
  style |= s & 0xF0;
  info.style = style;
  qrect r = GDIconv(d.bounds);
  r.top += mStructTop, r.bottom += mStructTop, r.left += mStructLeft, r.right += mStructLeft;
  const int32_t down = kTitleDrop + GDIgetScreenRestriction(1), across = GDIgetScreenRestriction(3);
  // Moves the window as a whole, keeping its size: a top of 40 with mStructTop 2 and a restriction
  // of 0 ends at 40 + 2 + 10 = 52.
  r.top += down, r.bottom += down, r.left += across, r.right += across;
  info.rect = r;
}

// Must run while the control's container is still on top of the stack, before the control itself
// is pushed.
void WNDresource::getControlData(const control& c, WNDfieldInfo& info) const {
  if (c.hasTitle) info.text = c.title;
  info.id = static_cast<int32_t>(c.id);
  info.kind = static_cast<int16_t>(c.type);
  info.flags = c.style;
  GDIplatformRect b = c.bounds;
  int32_t dv = mDv, dh = mDh;
  // Fields in a group box are stored from its corner. With mDh 0, a group at left 20 puts a field
  // stored at 5 at 25. Children of other containers are not shifted by their container.
  if (mStack.getCurrentType() == kResGroupBox) dv += mStack.getY(), dh += mStack.getX();
  qrect r = GDIconv(b);
  r.top += dv, r.bottom += dv, r.left += dh, r.right += dh;
  // Explicit sides replace the rectangle outright, without any of the offsets. They are stored
  // left first while qrect takes top first, hence the crossed indices.
  if (c.style & kExplicitSides)
    r = qrect{static_cast<int32_t>(c.sides[1]), static_cast<int32_t>(c.sides[0]), static_cast<int32_t>(c.sides[3]),
              static_cast<int32_t>(c.sides[2])};
  info.rect = r;
}

// For a root holding A and C, with B inside A, successive calls give A, B, an end marker, C and
// then false. Once the root is popped, every further call answers false.
bool WNDresource::getNextField(WNDfieldInfo& info) {
  if (mStack.empty()) return false;
  const control* container = mStack.getCurrentControl();
  const size_t next = mStack.getCurrentIndex();
  if (next >= container->kids.size()) {
    mStack.pop();
    if (mStack.empty()) return false;
    // The marker tells loadFields that the group is closed. The text in info is left as it was.
    info.kind = kResEndGroup;
    info.rect = qrect{0, 0, 0, 0};
    info.id = -1;
    info.flags = 0;
    return true;
  }
  const control& c = container->kids[next];
  getControlData(c, info);
  // The index belongs to the container on top, so it has to be advanced before the push puts the
  // child there.
  mStack.setCurrentIndex(next + 1);
  // The rectangle pushed already contains the places of the outer groups, so nested groups add up.
  // A control without children is not pushed and gives no end marker.
  if (!c.kids.empty()) mStack.push(&c, 0, info.kind, info.rect.left, info.rect.top);
  return true;
}

// --- the field loader ---

namespace {

constexpr uint32_t kFlagHScroll = 1u << 12, kFlagVScroll = 1u << 13, kFlagReadOnly = 1u << 14;
constexpr uint32_t kFlagComponent = 1u << 15, kFlagOwnerStyle = 1u << 16;

// Border bytes of a description: styles as they are, or the borders they
// stand for.
WNDborderStruct borderOf(uint32_t byte) {
  WNDborderStruct b;
  switch (byte) {
    // These styles keep the default pen and widths of WNDborderStruct.
    case 0:
    case 2:
    case 3:
    case 6:
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 32:
    case 33:
    case 34:
    case 35:
      b.style = static_cast<int16_t>(byte);
      break;
    case 1:
      b.style = 1;
      b.pen.width = 1;
      b.pen.colour = 0;
      break;
    case 4:
    case 5:
      b.style = static_cast<int16_t>(byte);
      b.widthA = b.widthB = b.widthC = 2;
      break;
    case 8:
      b.style = 8;
      b.pen.width = 1;
      b.widthA = b.widthB = 2;
      b.colour = 0;
      break;
    case 255:
      b.style = 255;
      break;
    // A byte not listed, 13 for example, falls back to style 0.
    default:
      b.style = 0;
      break;
  }
  return b;
}

void scrollBars(WNDfieldCreate& c) {
  if (c.flags & kFlagHScroll) c.style |= kWShScroll;
  if (c.flags & kFlagVScroll) c.style |= kWSvScroll;
}

// The flag named first wins if both are set; -1 means the description leaves the alignment open.
int32_t alignFrom(uint32_t f, uint32_t one, uint32_t two) {
  if (f & one) return 1;
  if (f & two) return 2;
  return -1;
}

// The class and settings of one kind (the loader's table).
void mapKind(WNDfieldCreate& c) {
  const uint32_t f = c.flags;
  // The bottom edge is inclusive, so a top of 10 and a height of 20 end at 29. The height stored
  // in the resource is overridden.
  const auto height = [&](int32_t h) { c.rect.bottom = c.rect.top + h - 1; };
  const auto transparent = [&] { c.exstyle |= kWSEtransparent; };
  switch (c.kind) {
    case 2000:
      c.fieldclass = WNDfieldCreate::kList;
      c.options = ((f & 0x01000000) ? 1 : 0) | ((f & 0x02000000) ? 8 : 0) | ((f & 0x04000000) ? 0x10 : 0);
      c.border = borderOf(33);
      scrollBars(c);
      break;
    case 2001:
      // The font size bit is tested first and wins over the font bit.
      c.fieldclass = (f & 0x20000000)   ? WNDfieldCreate::kFontSizeCombo
                     : (f & 0x80000000) ? WNDfieldCreate::kFontCombo
                                        : WNDfieldCreate::kCombo;
      height(20);
      c.border = borderOf(33);
      break;
    case 2002:
      c.fieldclass = WNDfieldCreate::kPopMenu;
      break;
    case 2003:
      c.fieldclass = WNDfieldCreate::kColourTable;
      break;
    case 2004: {
      c.fieldclass = WNDfieldCreate::kToolbar;
      const uint32_t pos = f & 0x03000000;
      c.position = pos == 0x01000000 ? 1 : pos == 0x02000000 ? 2 : pos == 0x03000000 ? 3 : 0;
      // The low byte is the border byte; the style options are taken over just for the value 255.
      if ((f & 0xFF) == 255) {
        const uint32_t s = f & 0x0C000000;
        c.options = (s == 0x04000000 ? 1 : s == 0x08000000 ? 2 : s == 0x0C000000 ? 4 : 0) | ((f & 0x20000000) ? 8 : 0);
      }
      if (f & 0x80000000) c.options |= 0x10;
      // The bits are reordered: 22 goes to bit 0, 21 to bit 1 and 23 to bit 2, so 0x00600000 gives
      // 3.
      if (f & 0x00F00000) c.extra = ((f >> 22) & 1) | (((f >> 21) & 1) << 1) | (((f >> 23) & 1) << 2);
      c.theme = 1;
      break;
    }
    case 2005:
      c.fieldclass = WNDfieldCreate::kMenuBar;
      c.rect.top = 0;
      {
        // Starting from an empty rectangle, the edges that come back show how much the border
        // takes above and below: -2 and 2 would add 4 to the default bar size. It uses the border
        // loadFields has already set from the flags.
        qrect out{0, 0, 0, 0};
        doInsetBorderRect(nullptr, &out, &c.border, 1);
        c.rect.bottom = WNDcomponentDefaultSize(kCompMenuBar) + (0 - out.top) + (out.bottom - 0);
      }
      break;
    case 2006:
      // fieldclass stays kNone, so loadFields makes no field for this kind.
      c.theme = 1;
      break;
    case 2007:
      c.fieldclass = WNDfieldCreate::kRuler;
      c.orientation = (f & 0x02000000) ? 1 : 2;
      break;
    case 2008:
      c.fieldclass = WNDfieldCreate::kColourPalette;
      break;
    case 2009:
      c.fieldclass = WNDfieldCreate::kPatternPalette;
      break;
    case 2010:
      c.fieldclass = WNDfieldCreate::kLinePalette;
      break;
    case 2011:
      c.fieldclass = WNDfieldCreate::kDropList;
      height(20);
      c.border = borderOf(33);
      break;
    case 2012:
      c.fieldclass = WNDfieldCreate::kStatusBar;
      if (f & 0x01000000) c.options = 1;
      c.theme = 1;
      break;
    case 2013:
      c.fieldclass = WNDfieldCreate::kButtonArea;
      if (f & 0x01000000) c.options = 8;
      break;
    case 2014:
      c.fieldclass = WNDfieldCreate::kCheck;
      if (f & 0x20000000) c.options = 2;
      height(21);
      transparent();
      break;
    case 2015:
      c.fieldclass = WNDfieldCreate::kTabStrip;
      c.theme = 1;
      c.border = borderOf(0);
      break;
    case 2016:
      c.fieldclass = WNDfieldCreate::kRadio;
      c.options = ((f & 0x20000000) ? 2 : 0) | ((f & 0x01000000) ? 1 : 0);
      height(20);
      transparent();
      break;
    case 2017: {
      // Bits 20 to 23 choose a user button and its kind, so 0x00300000 is user kind 3. If they are
      // 0, the low four bits are the kind, with 0 read as 1.
      const uint32_t user = (f >> 20) & 0xF;
      c.fieldclass = user ? WNDfieldCreate::kUserPush : WNDfieldCreate::kPush;
      c.buttonkind = user ? static_cast<int32_t>(user) : static_cast<int32_t>(f & 0xF ? f & 0xF : 1);
      if (f & 0x20000000) c.options = 2;
      c.alignment = (f & 0x01000000) ? 0 : (f & 0x02000000) ? 2 : (f & 0x04000000) ? 1 : -1;
      // The low byte holds the button kind here and not a border, which is why loadFields skips
      // borderOf for 2017.
      c.border = borderOf(0);
      if (c.id == 254) c.defaultText = 9;
      if (c.id == 255) c.defaultText = 10;
      // Kind 4 keeps the height from the resource and is not made transparent.
      if (c.buttonkind != 4) {
        height(19);
        transparent();
      }
      break;
    }
    case 2018:
      c.fieldclass = WNDfieldCreate::kGroupBox;
      c.rect.top -= kResGroupRaise;
      c.border = borderOf(0);
      // Replaces the style after borderOf(0) has discarded the border from the description.
      c.border.style = 38;
      c.theme = 254;
      break;
    case 2020:
      c.fieldclass = WNDfieldCreate::kStatic;
      c.alignment = alignFrom(f, 0x04000000, 0x02000000);
      transparent();
      break;
    case 2021:
      c.fieldclass = WNDfieldCreate::kTreeList;
      scrollBars(c);
      c.border = borderOf(33);
      break;
    case 2022:
      c.fieldclass = WNDfieldCreate::kStringGrid;
      scrollBars(c);
      c.border = borderOf(33);
      break;
    case 2023:
    case 2024: {
      c.fieldclass = c.kind == 2023 ? WNDfieldCreate::kEdit : WNDfieldCreate::kEditMul;
      if (c.kind == 2023) c.rect.bottom += 2;
      scrollBars(c);
      c.options = ((f & 0x80000000) ? 1 : 0) | ((f & 0x08000000) ? 0x20 : 0);
      c.alignment = alignFrom(f, 0x04000000, 0x02000000);
      // A read-only field whose border byte is 0 keeps that border and gets theme 254; any other
      // edit field gets border 32, whatever its byte says.
      if ((f & 0xFF) == 0 && (f & kFlagReadOnly))
        c.theme = 254;
      else
        c.border = borderOf(32);
      break;
    }
    case 2025:
      c.fieldclass = WNDfieldCreate::kExtComp;
      break;
    case 2027: {
      c.fieldclass = WNDfieldCreate::kTabPane;
      c.theme = 1;
      const uint32_t pos = f & 0x03000000;
      // The value for both bits is 4 here, where toolbars use 3.
      c.position = (pos == 0x01000000 ? 1 : pos == 0x02000000 ? 2 : pos == 0x03000000 ? 4 : 0) |
                   ((f & 0x80000000) ? 0x200 : 0) | 0x10000000;
      break;
    }
    case 2028:
      c.fieldclass = WNDfieldCreate::kIconArray;
      scrollBars(c);
      // The first flag stays at its own bit, the other three move down to 0x20, 0x40 and 0x80.
      c.options = ((f & 0x01000000) ? 0x01000000 : 0) | ((f & 0x02000000) ? 0x20 : 0) | ((f & 0x04000000) ? 0x40 : 0) |
                  ((f & 0x08000000) ? 0x80 : 0);
      c.border = borderOf(33);
      break;
    case 2098:
      c.fieldclass = WNDfieldCreate::kDebug;
      break;
    case 2099:
      c.fieldclass = WNDfieldCreate::kStub;
      c.border = borderOf((f & 0xFF) == 2 ? 33 : 0);
      c.theme = 1;
      break;
    // An unknown kind keeps kNone and is passed over.
    default:
      break;
  }
}

}  // namespace

// The loop ends when the reader has nothing more, so the answer is false. The walk is used up by
// then, and a second call on the same object makes nothing.
bool WNDresource::loadFields(tqfld* window, HWNDstruct* parent) {
  tqfld* group = nullptr;
  qrect groupRect;
  for (;;) {
    // Fresh for each control: one without a title has no text.
    WNDfieldInfo info;
    if (!getNextField(info)) return false;
    if (info.kind == kResEndGroup) {
      group = nullptr;
      continue;
    }
    WNDfieldCreate c;
    c.kind = info.kind;
    c.id = info.id;
    c.flags = info.flags;
    c.parentField = group ? group : window;
    c.parent = parent;
    c.rect = info.rect;
    // Inside a group the rectangle becomes relative to the group: the 25 from the reader less the
    // group's 20 is 5 again.
    if (group) {
      c.rect.top -= groupRect.top, c.rect.bottom -= groupRect.top;
      c.rect.left -= groupRect.left, c.rect.right -= groupRect.left;
    }
    c.text = info.text;
    // A help context: the text before a '~' found from its third character.
    const size_t tilde = c.text.size() > 2 ? c.text.find('~', 2) : std::string::npos;
    if (tilde != std::string::npos) {
      // "12~Name" gives help 12 and the text "Name". If the part before the '~' is not a number,
      // atoi gives 0, which stands for no help.
      c.help = std::atoi(c.text.substr(0, tilde).c_str());
      c.text = c.text.substr(tilde + 1);
    }
    // Has to precede mapKind, which reads this border for the menu bar and overrides it for many
    // kinds.
    if (c.kind != 2017) c.border = borderOf(c.flags & 0xFF);
    mapKind(c);
    // Bits 8 to 11 have two meanings. For a component they number its id, so 3 gives 16 << 2 = 64
    // and 0 gives 0; for an ordinary field they are the float mode.
    if (c.flags & kFlagComponent) {
      const uint32_t n = (c.flags >> 8) & 0xF;
      c.componentid = n ? 16u << (n - 1) : 0;
      if (c.flags & kFlagOwnerStyle) c.exstyle |= kWSEowner;
    } else {
      c.floatmode = (c.flags >> 8) & 0xF;
    }
    c.readonly = (c.flags & kFlagReadOnly) != 0;
    if (c.fieldclass == WNDfieldCreate::kNone || !gMaker) continue;
    tqfld* made = gMaker->make(c);
    // If the maker answers null for a group box that stands in no other group, its fields go to
    // the window with window coordinates.
    if (made && c.fieldclass == WNDfieldCreate::kGroupBox) {
      group = made;
      // The rectangle from the description, not c.rect, which mapKind has raised by
      // kResGroupRaise; otherwise the fields would shift down by 5.
      groupRect = info.rect;
    }
  }
}

// --- the writer ---

namespace {

// Only the low 16 bits are written, so callers must keep counts and places in that range.
void put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}
void put32(std::vector<uint8_t>& out, uint32_t v) {
  put16(out, v >> 16);
  put16(out, v & 0xFFFF);
}

// Every property written must raise count, because writeControl stores the total and the reader
// relies on it to find the sub-controls.
void putProperty(std::vector<uint8_t>& out, uint32_t t, uint32_t v, uint16_t& count) {
  put32(out, t);
  put32(out, 4);
  put32(out, v);
  count++;
}

std::u16string utf16(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto b = static_cast<unsigned char>(utf8[i]);
    uint32_t c = b;
    size_t n = 1;
    if (b >= 0xF0) c = b & 0x07, n = 4;
    else if (b >= 0xE0) c = b & 0x0F, n = 3;
    else if (b >= 0xC0) c = b & 0x1F, n = 2;
    // Adds six bits per following byte: 0xC3, 0xA9 gives (3 << 6) | 0x29 = 0xE9. A sequence cut
    // off by the end of the text stops there.
    for (size_t k = 1; k < n && i + k < utf8.size(); k++) c = (c << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += n;
    if (c >= 0x10000) {
      // Splits into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, giving 0xD83D and 0xDE00,
      // which titleOf joins again.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

void writeControl(std::vector<uint8_t>& out, const WNDresourceControl& c) {
  const GDIplatformRect b = GDIconv(c.bounds);
  for (int16_t v : {b.top, b.left, b.bottom, b.right}) put16(out, static_cast<uint16_t>(v));
  // Kept as an offset and not as a pointer, since later writes can move the vector's storage. The
  // two zero bytes are filled in once the properties are counted.
  const size_t countAt = out.size();
  put16(out, 0);
  uint16_t count = 0;
  if (!c.title.empty()) {
    const std::u16string t = utf16(c.title);
    put32(out, kTitle);
    put32(out, static_cast<uint32_t>(t.size() * 2));
    for (char16_t ch : t) put16(out, ch);
    count++;
  }
  // Zero values are left out because the reader's nodes start at 0, so they read back the same. An
  // empty title likewise reads back as no title.
  if (c.style) putProperty(out, kStyle, c.style, count);
  if (c.id) putProperty(out, kId, static_cast<uint32_t>(c.id), count);
  // Goes through uint16_t so a negative type does not fill the upper half; getControlData narrows
  // it back to int16_t.
  if (c.type) putProperty(out, kType, static_cast<uint16_t>(c.type), count);
  // The reader uses these sides only when bit 0x8000 is set in style, and that bit is left to the
  // caller.
  if (c.hasSides) {
    putProperty(out, kLeft, static_cast<uint32_t>(c.sides.left), count);
    putProperty(out, kTop, static_cast<uint32_t>(c.sides.top), count);
    putProperty(out, kRight, static_cast<uint32_t>(c.sides.right), count);
    putProperty(out, kBottom, static_cast<uint32_t>(c.sides.bottom), count);
  }
  out[countAt] = static_cast<uint8_t>(count >> 8);
  out[countAt + 1] = static_cast<uint8_t>(count);
  put16(out, static_cast<uint32_t>(c.children.size()));
  for (const WNDresourceControl& k : c.children) writeControl(out, k);
}

}  // namespace

std::vector<uint8_t> WNDwriteResource(const WNDresourceControl& description, int16_t structTop, int16_t structLeft) {
  std::vector<uint8_t> out;
  put32(out, kMagic);
  put16(out, static_cast<uint16_t>(structTop));
  put16(out, static_cast<uint16_t>(structLeft));
  writeControl(out, description);
  return out;
}
