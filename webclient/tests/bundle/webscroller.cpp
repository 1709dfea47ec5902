// A web component for the web client's tests, built on the grid bundle's
// web field base: a field with no scrolling of its own that shows a
// checkerboard larger than itself and leaves its scroll bars, its arrow
// and page keys to the base, which moves it in steps of its scroll amount.
// Its data, the drag message, the scroll step asked for and whether it
// may take the focus (with its bars, also when disabled) are the base's
// too.

#include <new>

#include "components/webgrid/webgrid.h"

using namespace webgrid;

namespace {

enum : int16_t { kResLibrary = 1000, kResScroller = 2000 };
// A field with a window of its own: the store offers it on remote forms.
constexpr uint8_t kWindowFieldKind = kExtKindField | kExtKindWindow;
constexpr int32_t kScrollerId = 2000;
// The board: squares of 40 pixels, 400 pixels across and down; blue and
// white squares.
constexpr int32_t kSquare = 40, kBoard = 400;
constexpr uint32_t kBlue = 0xFF0000, kWhite = 0xFFFFFF;
constexpr int32_t kLongStyle = -16;
constexpr uint32_t kStyleBars = 0x300000;

class scrollerFld : public tqfBaseFld {
 public:
  explicit scrollerFld(HWNDstruct* hwnd) : tqfBaseFld(hwnd) { mCompId = kScrollerId; }

  // Both bars, each as long as the board in steps, its page the steps
  // the window holds.
  void setup() {
    const auto style = static_cast<uint32_t>(WNDgetWindowLong(mHwnd, kLongStyle));
    WNDsetWindowLong(mHwnd, kLongStyle, static_cast<intptr_t>(style | kStyleBars));
    for (const bool vertical : {true, false}) {
      const int32_t steps = kBoard / (vertical ? mVertScrollAmount : mHorzScrollAmount);
      WNDsetScrollRange(mHwnd, vertical ? kWNDvertBar : kWNDhorzBar, 0, steps - 1, pageUnits(vertical), 0);
    }
  }

  void paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override {
    qrect client{};
    WNDgetClientRect(hwnd, &client);
    const int32_t dx = WNDgetScrollPos(hwnd, kWNDhorzBar) * mHorzScrollAmount,
                  dy = WNDgetScrollPos(hwnd, kWNDvertBar) * mVertScrollAmount;
    for (int32_t row = 0; row * kSquare < kBoard; ++row)
      for (int32_t col = 0; col * kSquare < kBoard; ++col) {
        const qrect square{row * kSquare - dy, col * kSquare - dx, (row + 1) * kSquare - 1 - dy,
                           (col + 1) * kSquare - 1 - dx};
        fill(ps->dc, square, (row + col) % 2 ? kWhite : kBlue);
      }
  }
  intptr_t mouse(HWNDstruct*, uint32_t, EXTwndKey*, qpoint*) override { return 0; }
  // 0: the key scrolled the field.
  intptr_t key(HWNDstruct*, uint32_t msg, EXTwndKey* k) override {
    if (msg != kMsgKeyDown || !k || !(k->flags & EXTwndKey::kVirtual)) return 1;
    return scrollByKey(k->character) ? 0 : 1;
  }
  bool processDataMsgs() override { return true; }

  intptr_t WndProc(HWNDstruct* hwnd, uint32_t msg, uintptr_t wParam, intptr_t lParam, EXTCompInfo* eci) override {
    if (msg == kMsgVScroll || msg == kMsgHScroll) return scroll(msg == kMsgVScroll, wParam, lParam);
    if (msg == kCompCanFocus) return scrollableFieldCanFocus(hwnd, wParam) ? 1 : 0;
    return tqfBaseFld::WndProc(hwnd, msg, wParam, lParam, eci);
  }
};

scrollerFld* objectOf(EXTCompInfo* eci, HWNDstruct* hwnd) {
  return static_cast<scrollerFld*>(ECOfindObject(eci, hwnd, 0));
}

}  // namespace

ZEMRA_EXPORT intptr_t WebScrollerProc(HWNDstruct* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                      EXTCompInfo* eci) {
  ECOsetupCallbacks(hwnd, eci);
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 1);
    case kCompComponentInfo: return ECOreturnCompID(gInstLib, eci, kResScroller, kWindowFieldKind);
    case kCompVersion: return ECOreturnVersion(gInstLib);
    case kCompProperties: return tqfBaseFld::getPropTable(eci, nullptr, 0);
    case kCompCanRun: return 1;
    case kCompConstruct:
      if (!objectOf(eci, hwnd)) {
        auto* field = new (std::nothrow) scrollerFld(hwnd);
        if (!field) return 1;
        field->mApp = ECOgetApp(eci->called);
        ECOinsertObject(eci, hwnd, field, 0);
        field->setDefaults();
        field->setup();
      }
      return 1;
    case kCompDestruct: delete static_cast<scrollerFld*>(ECOremoveObject(eci, hwnd, 0)); return 1;
    default:
      if (scrollerFld* field = objectOf(eci, hwnd)) return field->WndProc(hwnd, message, wParam, lParam, eci);
      return WNDdefWindowProc(hwnd, message, wParam, lParam, eci);
  }
}
