// The field layer's maker for window resources: each field description of
// a resource becomes a field of its class under the window's field (or
// the open group box), with its window made where the description puts
// it: static texts, placeholders and rulers with their defaults, group
// boxes with their titles. The classes not built yet stand as plain
// fields, so that the window opens with its tree and tab order whole.

#include <new>

#include "fields/tqfedit.h"
#include "fields/tqfgroupbox.h"
#include "fields/tqfld.h"
#include "fields/tqfpush.h"
#include "fields/tqfruler.h"
#include "fields/tqfsmall.h"
#include "fields/tqftabpane.h"
#include "platform/hwnd.h"
#include "platform/textdraw.h"
#include "platform/wndresource.h"

namespace {

// The field kind of each class of a description; the plain field's for a
// class with no kind of its own.
int32_t kindof(WNDfieldCreate::cls c) {
  switch (c) {
    case WNDfieldCreate::kCheck: return 1033;
    case WNDfieldCreate::kRadio: return 1034;
    case WNDfieldCreate::kButtonArea: return 1035;
    case WNDfieldCreate::kGroupBox: return 1037;
    case WNDfieldCreate::kList: return 1038;
    case WNDfieldCreate::kTreeList: return 1039;
    case WNDfieldCreate::kDropList: return 1041;
    case WNDfieldCreate::kCombo: return 1042;
    case WNDfieldCreate::kPopMenu: return 1044;
    case WNDfieldCreate::kTabStrip: return 1047;
    case WNDfieldCreate::kExtComp: return 1052;
    case WNDfieldCreate::kTabPane: return 1053;
    case WNDfieldCreate::kIconArray: return 1056;
    case WNDfieldCreate::kStringGrid: return 1063;
    default: return 0;
  }
}

// A field in a group box is given from the resource's top-left of the
// box; it goes in the box's client area, below the title band and inside
// the frame, where the resource puts it in the window.
qrect ingroup(qrect r, tqfGroupBox* box) {
  const HWNDstruct* h = box->hwnd();
  const int32_t down = kResGroupRaise - (h->crect.top - h->wrect.top);
  const int32_t across = -(h->crect.left - h->wrect.left);
  return qrect{r.top + down, r.left + across, r.bottom + down, r.right + across};
}

class resourcemaker : public WNDfieldMaker {
 public:
  tqfld* make(const WNDfieldCreate& d) override {
    if (d.parentField && !tqfld::isValid(d.parentField)) return nullptr;
    FLDcreateStruct c;
    c.fieldnumber = d.id;
    c.parent = d.parentField;
    c.insertafter = d.parentField ? d.parentField->lastchild() : nullptr;
    c.parentwnd = d.parentField && d.parentField->haswindow() && d.parentField->hwnd() ? d.parentField->hwnd()
                                                                                        : d.parent;
    c.border = d.border;
    c.style = d.style;
    c.exstyle = d.exstyle;
    c.componentid = static_cast<int32_t>(d.componentid);
    c.backvalue = d.theme;
    c.rect = d.rect;
    if (auto* box = dynamic_cast<tqfGroupBox*>(d.parentField); box && box->haswindow()) c.rect = ingroup(d.rect, box);
    tqfld* f = nullptr;
    switch (d.fieldclass) {
      case WNDfieldCreate::kGroupBox: {
        auto* box = new (std::nothrow) tqfGroupBox(&c);
        if (box) box->settitle(d.text);
        f = box;
        break;
      }
      case WNDfieldCreate::kEdit:
      case WNDfieldCreate::kEditMul: {
        c.kind = tqfEdit::kKind;
        auto* edit = new (std::nothrow) tqfEdit(&c);
        if (edit) edit->settext(d.text);
        f = edit;
        break;
      }
      case WNDfieldCreate::kPush:
      case WNDfieldCreate::kUserPush: {
        c.kind = tqfPush::kKind;
        auto* push = new (std::nothrow) tqfPush(&c);
        if (push) push->setlabel(d.text);
        f = push;
        break;
      }
      case WNDfieldCreate::kStatic: {
        auto* text = new (std::nothrow) tqfStatic(&c);
        if (text == nullptr) break;
        text->setDefaults();
        if (d.alignment >= 0) {
          GDItextSpecStruct spec = text->textspec();
          spec.justification = static_cast<qjst>(d.alignment);
          text->setTextSpec(spec);
        }
        text->setData(str255(d.text.c_str(), kCsetPlatform), 0);
        f = text;
        break;
      }
      case WNDfieldCreate::kTabPane: {
        // Its panes come from the window resources its text names.
        auto* panes = new (std::nothrow) tqfTabPane(&c);
        if (panes) panes->setPanesFromText(d.text);
        f = panes;
        break;
      }
      case WNDfieldCreate::kStub:
        f = new (std::nothrow) tqfStub(&c);
        if (f) f->setDefaults();
        break;
      case WNDfieldCreate::kRuler:
        f = new (std::nothrow)
            tqfRuler(&c, d.orientation == tqfRuler::kVertical ? tqfRuler::kVertical : tqfRuler::kHorizontal);
        if (f) f->setDefaults();
        break;
      default:
        c.kind = static_cast<uint32_t>(kindof(d.fieldclass));
        f = new (std::nothrow) tqfld(&c);
        break;
    }
    if (f == nullptr) return nullptr;
    if (d.readonly) f->setReadOnly(true);
    if (!f->setup(&c)) {
      // A field that gets no window is not kept.
      delete f;
      return nullptr;
    }
    return f;
  }
};

const bool gInstalled = [] {
  static resourcemaker maker;
  WNDsetFieldMaker(&maker);
  return true;
}();

}  // namespace
