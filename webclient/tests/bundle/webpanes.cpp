// A web component for the web client's tests whose window carries a child
// window, on the grid bundle's web field base: a heading band across the
// top (made through the SDK with the field's own procedure, the object
// attached to it) over the field's body. Each is filled in a colour of its
// own; a click on one switches that one's colour, the other's stays.

#include <new>

#include "components/webgrid/webgrid.h"

using namespace webgrid;

namespace {

enum : int16_t { kResLibrary = 1000, kResPanes = 2000 };
// A field with a window of its own: the store offers it on remote forms.
constexpr uint8_t kWindowFieldKind = kExtKindField | kExtKindWindow;
constexpr int32_t kPanesId = 2000;
// The band: the window layer's column heading kind, 16 pixels deep, a
// shown child that clips its siblings and children.
constexpr uint32_t kBandKind = 4096, kBandStyle = 0x56000000, kBandExStyle = 0x40000;
constexpr int32_t kBandDepth = 16;
// The colours (blue, red) and the ones a click switches to (green, grey),
// as the drawing layer takes them.
constexpr uint32_t kBody = 0xFF0000, kBodyClicked = 0x00FF00, kBand = 0x0000FF, kBandClicked = 0x808080;

class panesFld : public tqfBaseFld {
 public:
  explicit panesFld(HWNDstruct* hwnd) : tqfBaseFld(hwnd) { mCompId = kPanesId; }

  void insertBand(EXTCompInfo* eci) {
    mBand = WNDaddWindowComponent(mHwnd, kBandKind, kBandStyle, kBandExStyle, WNDgetProcInst(mHwnd), kBandDepth,
                                  nullptr);
    if (mBand) ECOinsertObject(eci, mBand, this, 0);
  }
  void removeBand(EXTCompInfo* eci) {
    if (mBand) ECOremoveObject(eci, mBand, 0);
  }

  void paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override {
    qrect client{};
    WNDgetClientRect(hwnd, &client);
    const bool band = hwnd == mBand;
    fill(ps->dc, client, band ? (mBandClicked ? kBandClicked : kBand) : (mBodyClicked ? kBodyClicked : kBody));
  }
  intptr_t mouse(HWNDstruct* hwnd, uint32_t msg, EXTwndKey*, qpoint*) override {
    if (msg != kMsgLButtonDown) return 0;
    bool& clicked = hwnd == mBand ? mBandClicked : mBodyClicked;
    clicked = !clicked;
    WNDinvalidateRect(hwnd, nullptr);
    return 1;
  }
  intptr_t key(HWNDstruct*, uint32_t, EXTwndKey*) override { return 1; }
  bool processDataMsgs() override { return true; }

 private:
  HWNDstruct* mBand = nullptr;
  bool mBandClicked = false, mBodyClicked = false;
};

panesFld* objectOf(EXTCompInfo* eci, HWNDstruct* hwnd) { return static_cast<panesFld*>(ECOfindObject(eci, hwnd, 0)); }

}  // namespace

ZEMRA_EXPORT intptr_t WebPanesProc(HWNDstruct* hwnd, uint32_t message, uintptr_t wParam, intptr_t lParam,
                                   EXTCompInfo* eci) {
  ECOsetupCallbacks(hwnd, eci);
  switch (message) {
    case kCompLibraryInfo: return ECOreturnCompInfo(gInstLib, eci, kResLibrary, 1);
    case kCompComponentInfo: return ECOreturnCompID(gInstLib, eci, kResPanes, kWindowFieldKind);
    case kCompVersion: return ECOreturnVersion(gInstLib);
    case kCompProperties: return tqfBaseFld::getPropTable(eci, nullptr, 0);
    case kCompCanRun: return 1;
    case kCompConstruct:
      if (!objectOf(eci, hwnd)) {
        auto* field = new (std::nothrow) panesFld(hwnd);
        if (!field) return 1;
        field->mApp = ECOgetApp(eci->called);
        ECOinsertObject(eci, hwnd, field, 0);
        field->setDefaults();
        field->insertBand(eci);
      }
      return 1;
    case kCompDestruct:
      if (panesFld* field = static_cast<panesFld*>(ECOremoveObject(eci, hwnd, 0))) {
        field->removeBand(eci);
        delete field;
      }
      return 1;
    default:
      if (panesFld* field = objectOf(eci, hwnd)) return field->WndProc(hwnd, message, wParam, lParam, eci);
      return WNDdefWindowProc(hwnd, message, wParam, lParam, eci);
  }
}
