// The notation items of a window's status bar and of its panes, at run
// time on the open window's status bar field and at design time on the
// status bar its class stores.

#include "windows/tqistatusbar.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <string>

#include "core/value/fldval.h"
#include "core/text/strxxx.h"
#include "engine/notation/attcodes.h"
#include "engine/notation/attnums.h"
#include "engine/notation/attops.h"
#include "engine/notation/group1.h"
#include "engine/notation/nottokens.h"
#include "engine/notation/valpass.h"
#include "fields/fieldstyles.h"
#include "fields/fldfonts.h"
#include "fields/tqfstatusbar.h"
#include "library/appfmt.h"
#include "library/attval.h"
#include "library/inherit.h"
#include "library/tqiappfmt.h"
#include "library/tqiappfmthooks.h"
#include "windows/tqiwndopen.h"
#include "windows/wndopen.h"
#include "windows/wrprops.h"
#include "windows/wrrecords.h"

namespace {
constexpr short kOpCanRun = kOpCanDo;
// The panes group, help pane, whether the window shows the bar, where it
// shows it, the font, its size and the style.
constexpr short kStatusBarAnums[] = {kAttPanes,        kAttHelpPane,   kAttShowStatusBar, kAttStatusBarPos,
                                     kAttFontNumber,   kAttFontSize,   kAttFieldStyle};

// A pane's own attributes (the others are attcodes.h's).
constexpr short kAttBorder = 449, kAttPbarMin = 806, kAttPbarMax = 807, kAttProgressBar = 809,
                kAttPbarValue = 808, kAttValue = 796, kAttPaneBackColour = 416;
constexpr short kPaneAnums[] = {kAttBorder,  kAttBorderKind,  kAttStretch,     kAttPaneAlign, kAttWidth,
                                kAttSeparator, kAttText,      kAttIcon,        kAttPbarMin,   kAttPbarMax,
                                kAttProgressBar, kAttPbarValue, kAttValue,     kAttAlign,     kAttPaneBackColour};
// How the panes are laid out: all a pane answers at design time.
constexpr size_t kLayoutAnums = 6;
// The constants the pane attributes take: edge styles (and their old
// numbers), stretch or not, and the alignments.
constexpr short kFirstEdge = 1402, kLastEdge = 1404, kFirstOldEdge = 476, kLastOldEdge = 478;
constexpr short kNoStretch = 681, kStretches = 682;
constexpr short kFirstAlign = 170, kLastAlign = 172;
// A pane is at least this wide.
constexpr int32_t kLeastPaneWidth = 10;
constexpr int kBorderShift = 30;

// The largest font size, and the question of a font's list.
constexpr int32_t kMostFontSize = 72;
// The field's style request that binds a style by its number.
constexpr uint32_t kStyleByNumber = 2;

tqfStatusbar* barof(tqfWndopen* window) { return window != nullptr ? window->getstatusbar() : nullptr; }

int32_t longparm(tqitemref& item, short n, valpasstype& vp, bool* given = nullptr) {
  fldval v;
  const bool there = item.getparmval(n, vp, v) && !v.isnull();
  if (given != nullptr) *given = there;
  return there ? static_cast<int32_t>(v.getlong()) : 0;
}

// The panes as the items read and change them: the status bar field's at
// run time, the class's stored ones at design time. Panes count from 1;
// callers check a pane is in range before they read or change it.
class panestore {
 public:
  virtual ~panestore() = default;
  // Whether there is a list of panes (a status bar field, or a class that
  // defines a status bar).
  virtual bool haslist() const = 0;
  virtual int16_t count() const = 0;
  bool inrange(int16_t pane) const { return haslist() && pane >= 1 && pane <= count(); }
  virtual uint32_t flags(int16_t pane) const = 0;
  virtual int32_t width(int16_t pane) const = 0;
  virtual int32_t separator(int16_t pane) const = 0;
  // Each change answers whether it was made (and kept).
  virtual bool setflags(int16_t pane, uint32_t flags) = 0;
  virtual bool setwidth(int16_t pane, int32_t width) = 0;
  virtual bool setseparator(int16_t pane, int32_t separator) = 0;
  // Appends a new pane of the width, making the list first where that can
  // be done; false when none was added.
  virtual bool add(int32_t width) = 0;
  // Takes pane off, the help pane following it.
  virtual bool remove(int16_t pane) = 0;
  // The help pane (0: none), and setting it (0 to the pane count).
  virtual int16_t helppane() const = 0;
  virtual bool sethelppane(int16_t pane) = 0;
  // The bar's font: its entry in the library's window font table and its
  // size, and setting both.
  virtual int32_t fontslot() const = 0;
  virtual int32_t fontsize() const = 0;
  virtual bool setfont(int32_t slot, int32_t size) = 0;
};

class fieldpanes final : public panestore {
 public:
  fieldpanes(tqfStatusbar* bar, const tqappfile* lib) : mBar(bar), mLib(lib) {}
  bool haslist() const override { return mBar != nullptr; }
  int16_t count() const override { return mBar != nullptr ? mBar->panecount() : 0; }
  uint32_t flags(int16_t pane) const override { return static_cast<uint32_t>(mBar->getPaneFlags(pane)); }
  int32_t width(int16_t pane) const override { return mBar->getPaneWidth(pane); }
  int32_t separator(int16_t pane) const override { return mBar->getSeparator(pane); }
  bool setflags(int16_t pane, uint32_t flags) override { return mBar->setPaneFlags(pane, flags); }
  bool setwidth(int16_t pane, int32_t width) override { return mBar->setPaneWidth(pane, width); }
  bool setseparator(int16_t pane, int32_t separator) override { return mBar->setSeparator(pane, separator); }
  bool add(int32_t width) override {
    if (mBar == nullptr || count() >= tqfStatusbar::kMostPanes) return false;
    mBar->setPaneCount(-1, width, tqfStatusbar::kNewPaneFlags);
    return true;
  }
  bool remove(int16_t pane) override { return mBar != nullptr && mBar->removePane(pane); }
  int16_t helppane() const override { return mBar != nullptr ? std::max<int16_t>(mBar->helppane(), 0) : 0; }
  bool sethelppane(int16_t pane) override {
    if (mBar == nullptr || pane < 0 || pane > count()) return false;
    if (pane != mBar->helppane()) mBar->setHelpMsgPane(pane);
    return true;
  }
  int32_t fontslot() const override { return attval(mLib, false, font()).font(); }
  int32_t fontsize() const override { return font().size; }
  bool setfont(int32_t slot, int32_t size) override {
    if (mBar == nullptr) return false;
    attval entry(attkind::kFontSizeExtra, static_cast<uint32_t>(slot));
    entry.setsize(static_cast<uint16_t>(size));
    GDItextSpecStruct spec = mBar->textspec();
    spec.font = entry.fnt(mLib, false);
    return mBar->setTextSpec(spec);
  }

 private:
  // Without a field, the standard font.
  qfnt font() const { return mBar != nullptr ? mBar->textspec().font : xFONTstandardFont(tqfld::kStandardFieldFont); }

  tqfStatusbar* mBar;
  const tqappfile* mLib;
};

// The class is read when the store is made, and every change is written
// into it and kept in its library at once.
class classpanes final : public panestore {
 public:
  explicit classpanes(const fmtref& cls) : mCls(cls), mHeld(cls) {
    if (mHeld.get() != nullptr) mBar = wrprops::getstatusbar(*mHeld.get());
  }
  bool haslist() const override { return mBar.defined; }
  int16_t count() const override { return static_cast<int16_t>(mBar.defined ? mBar.panes.size() : 0); }
  uint32_t flags(int16_t pane) const override { return at(pane).flags; }
  int32_t width(int16_t pane) const override { return at(pane).width; }
  int32_t separator(int16_t pane) const override { return at(pane).separator; }
  bool setflags(int16_t pane, uint32_t flags) override { return (at(pane).flags = flags, keep()); }
  bool setwidth(int16_t pane, int32_t width) override { return (at(pane).width = width, keep()); }
  bool setseparator(int16_t pane, int32_t separator) override { return (at(pane).separator = separator, keep()); }
  bool add(int32_t width) override {
    if (mHeld.get() == nullptr) return false;
    if (!mBar.defined) mBar = wrprops::statusbar{0, {}, true};
    if (count() >= wrprops::kMostPanes) return false;
    mBar.panes.push_back(wrprops::statuspane{wrprops::kNewPaneFlags, width});
    return keep();
  }
  bool remove(int16_t pane) override {
    if (!inrange(pane)) return false;
    if (pane == mBar.helpPane)
      mBar.helpPane = 0;
    else if (pane < mBar.helpPane)
      --mBar.helpPane;
    mBar.panes.erase(mBar.panes.begin() + (pane - 1));
    return keep();
  }
  // A class without a status bar reads as help pane 1.
  int16_t helppane() const override { return static_cast<int16_t>(mBar.helpPane); }
  bool sethelppane(int16_t pane) override {
    if (!haslist() || pane < 0 || pane > count()) return false;
    mBar.helpPane = pane;
    return keep();
  }
  // A new font gives a class without a status bar one, of the pane and
  // help pane it read as.
  int32_t fontslot() const override { return mBar.fontslot; }
  int32_t fontsize() const override { return mBar.fontsize; }
  bool setfont(int32_t slot, int32_t size) override {
    if (mHeld.get() == nullptr) return false;
    mBar.defined = mBar.ownfont = true;
    mBar.fontslot = slot;
    mBar.fontsize = size;
    return keep();
  }

 private:
  wrprops::statuspane& at(int16_t pane) { return mBar.panes[static_cast<size_t>(pane - 1)]; }
  const wrprops::statuspane& at(int16_t pane) const { return mBar.panes[static_cast<size_t>(pane - 1)]; }
  bool keep() { return mHeld.get() != nullptr && wrprops::setstatuspanes(*mHeld.get(), mBar) && wrrec::store(mCls); }

  fmtref mCls;
  classholder mHeld;
  wrprops::statusbar mBar;
};

// The store of the owner's panes; its field, when it has one, in bar.
std::unique_ptr<panestore> panesof(const barowner& owner, tqfStatusbar** bar = nullptr) {
  tqfStatusbar* const field = owner.design ? nullptr : barof(owner.window());
  if (bar != nullptr) *bar = field;
  if (owner.design) return std::make_unique<classpanes>(owner.cls);
  return std::make_unique<fieldpanes>(field, owner.cls.app);
}

// The pane's flags word, width and separator, read (as 0 for a pane the
// bar does not have) and assigned; false for any other attribute.
bool layoutattrib(panestore& panes, int16_t pane, short a, short b, tqitemref& item, valpasstype& vp,
                  fldval& result);
}  // namespace

barowner::barowner(tqfWndopen* window, const fmtref& cls)
    : held(window), cls(cls), design(window == nullptr && fmtref::isvalid(cls)) {}

bool barowner::same(const barowner& other) const {
  return held == other.held && cls.app == other.cls.app && cls.cls == other.cls.cls && design == other.design;
}

short* tqiStatusBar::attnum0() {
  // Built once, never freed: items of every thread read it.
  static short* const table = attnums::newtable(kStatusBarAnums, static_cast<int>(std::size(kStatusBarAnums)));
  return table;
}

tqiStatusBar::tqiStatusBar(const barowner& owner, tqitemref* parent, short attnum, int32_t* ident)
    : tqitemref(kStatusBarItem, parent, attnum, attnum0(), ident),
      mOwner(owner) {}

tqiStatusBar* tqiStatusBar::make(tqfWndopen* window, tqitemref* parent, short attnum) {
  return make(barowner(window, window != nullptr ? window->getfref() : fmtref{}), parent, attnum);
}

tqiStatusBar* tqiStatusBar::make(const barowner& owner, tqitemref* parent, short attnum) {
  if (parent == nullptr) parent = makegroup(owner);
  return new tqiStatusBar(owner, parent, attnum != 0 ? attnum : kAttStatusBar, nullptr);
}

tqitemref* tqiStatusBar::makegroup(const barowner& owner) {
  if (owner.design) return tqiAppfmt::make(locptype{}, owner.cls, kFmtWindow, nullptr, kAttStatusBar);
  return tqiWndopen::make(owner.window(), nullptr, 0);
}

tqfWndopen* tqiStatusBar::getwindow() const {
  return mOwner.window();
}

tqitemref* tqiStatusBar::dup1(int32_t* ident) const {
  auto* copy = new tqiStatusBar(mOwner, nullptr, anum(), ident);
  copyflags(copy);
  return copy;
}

bool tqiStatusBar::isequal(const locptype&, tqitemref* other) {
  auto* bar = dynamic_cast<tqiStatusBar*>(other);
  return bar != nullptr && liveident(other) != 0 && bar->mOwner.same(mOwner);
}

bool tqiStatusBar::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqfWndopen* const window = getwindow();
  const bool live = window != nullptr || mOwner.design;
  if (live && a == kAttPanes && (c == 0 || c == kOpCanRun)) return panesgroup(b, c, vp, result);
  if (live && a == kAttHelpPane && c == 0 && helppane(b, vp, result)) return true;
  if (live && c == 0) {
    if (a == 0 && b == kOpGet) {
      result.setitemref(dup(nullptr), 1);
      return true;
    }
    if (a == kAttGroup && b == kOpGet) {
      result.setitemref(makegroup(mOwner), 1);
      return true;
    }
    if (a == kAttGroup && b == kOpCanRun) {
      result.setlong(1);
      return true;
    }
  }
  if (live && c == 0 && (a == kAttFontNumber || a == kAttFontSize) && fontattrib(a, b, vp, result)) return true;
  if (live && c == 0 && a == kAttFieldStyle && styleattrib(b, vp, result)) return true;
  // Whether the window shows the bar and where are the window's own
  // attributes: at design time the class's, at run time the open
  // window's.
  if (mOwner.design && (a == kAttShowStatusBar || a == kAttStatusBarPos))
    if (const headattribanswer answer = getheadattribanswer(kFmtWindow))
      if (answer(mOwner.cls, a, b, c, vp, result)) return true;
  if (window != nullptr && (a == kAttShowStatusBar || a == kAttStatusBarPos) && window->udAttrib(this, a, b, c, vp, result))
    return true;
  // The bar's own attributes, as its field answers them.
  if (tqfStatusbar* const bar = barof(window))
    if (window->fldattrib(this, bar, a, b, c, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

bool tqiStatusBar::helppane(short b, valpasstype& vp, fldval& result) {
  tqfStatusbar* field = nullptr;
  const std::unique_ptr<panestore> panes = panesof(mOwner, &field);
  // A window without a status bar field has no help pane, and none to set.
  if (b == kOpGet) {
    result.setlong(panes->helppane());
  } else if (b == kOpAssign) {
    const int32_t n = longparm(*this, 1, vp);
    result.setlong(n >= 0 && n <= INT16_MAX && panes->sethelppane(static_cast<int16_t>(n)) ? 1 : 0);
  } else if (b == kOpCanAssign) {
    result.setlong(1);
  } else {
    return false;
  }
  return true;
}

bool tqiStatusBar::fontattrib(short a, short b, valpasstype& vp, fldval& result) {
  tqfStatusbar* field = nullptr;
  const std::unique_ptr<panestore> store = panesof(mOwner, &field);
  panestore& bar = *store;
  // A run-time bar without its field reads as the standard font and
  // changes none.
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b == kOpGet) {
    result.setlong(a == kAttFontNumber ? bar.fontslot() + 1 : bar.fontsize());
    return true;
  }
  if (a == kAttFontNumber && b == kOpList) {
    fldfonts::fontlist(mOwner.cls.app, result);
    return true;
  }
  if (a == kAttFontNumber && b == tqfld::kOpText) {
    result.setchar(str255(fldfonts::fontname(mOwner.cls.app, bar.fontslot() + 1).c_str(), kCsetNative), 0);
    return true;
  }
  if (b != kOpAssign) return false;
  const int32_t n = longparm(*this, 1, vp);
  bool kept = false;
  if (a == kAttFontNumber)
    kept = n >= 1 && n <= fldfonts::kLibraryFonts && bar.setfont(n - 1, bar.fontsize());
  else
    // A hidden bar at run time keeps its size until it shows again.
    kept = n >= 1 && n <= kMostFontSize &&
           (n == bar.fontsize() || (field != nullptr && field->udInvisible()) || bar.setfont(bar.fontslot(), n));
  result.setlong(kept ? 1 : 0);
  return true;
}

str80 tqiStatusBar::styleparm(valpasstype& vp) {
  fldval v;
  str80 name;
  if (getparmval(1, vp, v)) v.getchar(name, 0);
  return name;
}

bool tqiStatusBar::styleattrib(short b, valpasstype& vp, fldval& result) {
  if (b == kOpCanAssign) {
    result.setlong(1);
    return true;
  }
  if (b != kOpGet && b != kOpAssign && b != kOpList) return false;
  STYfieldstyles* const styles = gSTYgetStyleTable(mOwner.cls.app);
  if (b == kOpList) {
    short type = STYfieldstyles::kNoFieldType;
    if (!tqfld::convQftToType(tqfStatusbar::kKind, type)) type = STYfieldstyles::kNoFieldType;
    STYfieldstyles::stylelist(styles, type, result);
    return true;
  }
  if (!mOwner.design) {
    tqfWndopen* const window = getwindow();
    tqfStatusbar* const field = barof(window);
    if (field == nullptr) {
      if (b == kOpGet)
        result.setchar(str80(), 0);
      else
        result.setlong(1);
      return true;
    }
    if (b == kOpGet) {
      str80 name;
      if (styles != nullptr) styles->getStyleName(field->stylebinding().number, name);
      result.setchar(name, 0);
      return true;
    }
    // The style is bound and all it sets applied; a name the table does
    // not hold takes the style off, as the class's does.
    const int32_t id = styles != nullptr ? styles->getStyleID(styleparm(vp)) : 0;
    if (id != 0)
      field->bindstyle(id, mOwner.cls.app, mOwner.cls.app);
    else
      field->fieldStyles(kStyleByNumber, 0, nullptr);
    field->inval(nullptr);
    result.setlong(1);
    return true;
  }
  classholder held(mOwner.cls);
  if (held.get() == nullptr) return false;
  if (b == kOpGet) {
    str80 name;
    if (styles != nullptr) styles->getStyleName(wrprops::getstatusStyleID(*held.get()), name);
    result.setchar(name, 0);
    return true;
  }
  // A name the table does not hold takes the style off the bar.
  wrprops::setstatusStyleID(*held.get(), styles != nullptr ? styles->getStyleID(styleparm(vp)) : 0);
  result.setlong(wrrec::store(mOwner.cls) ? 1 : 0);
  return true;
}

bool tqiStatusBar::panesgroup(short b, short c, valpasstype& vp, fldval& result) {
  using namespace groupops;
  const std::unique_ptr<panestore> panes = panesof(mOwner);
  const int16_t count = panes->count();
  if (c == kOpCanRun) {
    result.setlong(b == kOpFirst || b == kOpAdd || (b == kOpRemove && panes->haslist()) ? 1 : 0);
    return true;
  }
  // The group item of the request's chain, else this bar's.
  tqitemref* const asked = vp.item ? vp.item->findparent(kAttPanes, kAttPanes) : nullptr;
  auto group = [&]() -> tqitemref* { return asked ? asked->dup(nullptr) : tqiStatusBarPanes::makegroup(mOwner); };
  if (b == kOpGroup) {
    result.setitemref(group(), 1);
    return true;
  }
  // The number of the pane of this bar that parameter 1 names; -1 for
  // anything else, another window's panes included. The item lives only
  // as long as the parameter's value: its number is read while it does.
  const auto named = [&]() -> int32_t {
    fldval v;
    const auto* at = getparmval(1, vp, v) ? dynamic_cast<tqiStatusBarPanes*>(v.getliveitem()) : nullptr;
    return at != nullptr && at->owner().same(mOwner) ? at->pane() : -1;
  };
  int32_t found = 0;
  if (b == kOpFindName) {
    const int32_t n = longparm(*this, 1, vp);
    if (n >= 1 && n <= count) found = n;
  } else if (b == kOpFindNumber) {
    // Any number: the pane's own attributes then find it missing.
    found = std::max(longparm(*this, 1, vp), 0);
  } else if (b == kOpFirst) {
    found = count >= 1 ? 1 : 0;
  } else if (b == kOpNext) {
    const int32_t at = named();
    if (at >= 0 && at < count) found = at + 1;
  } else if (b == kOpAdd) {
    bool given = false;
    int32_t width = longparm(*this, 1, vp, &given);
    width = given && getparmcount(vp) == 1 ? std::max(width, kLeastPaneWidth) : tqfStatusbar::kNewPaneWidth;
    if (panes->add(width)) found = panes->count();
  } else if (b == kOpRemove) {
    const int32_t at = getparmcount(vp) == 1 ? named() : -1;
    result.setlong(at >= 0 && panes->remove(static_cast<int16_t>(at)) ? 1 : 0);
    return true;
  }
  if (found == 0 || found > INT16_MAX) {
    group1(kStatusBarPanesItem, 0, 0, 0, kAttPanes, b, c, vp, result);
    return true;
  }
  tqitemref* const parent = group();
  tqitemref* const pane =
      parent != nullptr ? tqiStatusBarPanes::make(mOwner, static_cast<int16_t>(found), parent, 0) : nullptr;
  if (pane != nullptr && b == kOpFindNumber) pane->setbynumber(1);
  result.setitemref(pane, pane != nullptr ? 1 : 0);
  return true;
}

// ---------------------------------------------------------------- panes

short* tqiStatusBarPanes::attnum0() {
  // Built once, never freed: items of every thread read it.
  static short* const table = attnums::newtable(kPaneAnums, static_cast<int>(std::size(kPaneAnums)));
  return table;
}

short* tqiStatusBarPanes::designattnum0() {
  static short* const table = attnums::newtable(kPaneAnums, static_cast<int>(kLayoutAnums));
  return table;
}

tqiStatusBarPanes::tqiStatusBarPanes(const barowner& owner, int16_t pane, tqitemref* parent, short attnum,
                                     int32_t* ident)
    : tqitemref(kStatusBarPanesItem, parent, attnum, owner.design ? designattnum0() : attnum0(), ident),
      mOwner(owner),
      mPane(pane) {}

tqiStatusBarPanes* tqiStatusBarPanes::make(const barowner& owner, int16_t pane, tqitemref* parent, short attnum) {
  if (parent == nullptr) parent = makegroup(owner);
  return new tqiStatusBarPanes(owner, pane, parent, attnum, nullptr);
}

tqitemref* tqiStatusBarPanes::makegroup(const barowner& owner) {
  return tqiWndopen::attitem(tqiStatusBar::make(owner, nullptr, 0), locptype{}, kAttPanes);
}

tqitemref* tqiStatusBarPanes::dup1(int32_t* ident) const {
  auto* copy = new tqiStatusBarPanes(mOwner, mPane, nullptr, anum(), ident);
  copyflags(copy);
  return copy;
}

bool tqiStatusBarPanes::isequal(const locptype&, tqitemref* other) {
  auto* pane = dynamic_cast<tqiStatusBarPanes*>(other);
  return pane != nullptr && liveident(other) != 0 && pane->mOwner.same(mOwner) && pane->mPane == mPane;
}

bool tqiStatusBarPanes::token1(const locptype& loc, int32_t capacity, uchar* buf, int32_t& len) {
  if (anum() != 0) return nottokens::addtoken(loc, capacity, buf, len, ntyAttnum, anum(), implied(), bynumber());
  return nottokens::addtoken(loc, capacity, buf, len, ntyIdent, mPane, implied(), bynumber());
}

bool tqiStatusBarPanes::value1(short a, short b, short c, valpasstype& vp, fldval& result) {
  tqfStatusbar* bar = nullptr;
  const std::unique_ptr<panestore> panes = panesof(mOwner, &bar);
  const bool live = bar != nullptr || mOwner.design;
  if (c != 0 || !live || (mPane == 0 && a != 0 && a != kAttGroup && a != kAttIdent))
    return tqitemref::value1(a, b, c, vp, result);
  if (a == 0 && b == kOpGet) {
    result.setitemref(dup(nullptr), 1);
    return true;
  }
  if (a == kAttName && b == kOpGet) {
    result.setchar(str255(std::to_string(mPane).c_str(), kCsetNative), 0);
    return true;
  }
  if ((a == kAttGroup || a == kAttIdent) && (b == kOpGet || b == kOpCanRun)) {
    if (b == kOpCanRun)
      result.setlong(1);
    else if (a == kAttIdent)
      result.setlong(mPane);
    else
      result.setitemref(makegroup(mOwner), 1);
    return true;
  }
  // At design time a pane has only its layout.
  const auto last = std::begin(kPaneAnums) + (mOwner.design ? kLayoutAnums : std::size(kPaneAnums));
  if (b == kOpCanAssign) {
    if (std::find(std::begin(kPaneAnums), last, a) == last) return tqitemref::value1(a, b, c, vp, result);
    result.setlong(1);
    return true;
  }
  if (b != kOpGet && b != kOpAssign) return tqitemref::value1(a, b, c, vp, result);
  if (layoutattrib(*panes, mPane, a, b, *this, vp, result)) return true;
  if (bar != nullptr && contentattrib(bar, a, b, vp, result)) return true;
  return tqitemref::value1(a, b, c, vp, result);
}

namespace {
bool layoutattrib(panestore& panes, int16_t pane, short a, short b, tqitemref& item, valpasstype& vp,
                  fldval& result) {
  const bool inrange = panes.inrange(pane);
  const uint32_t flags = inrange ? panes.flags(pane) : 0;
  const bool get = b == kOpGet;
  fldval v;
  if (!get && !item.getparmval(1, vp, v)) v.setlong(0);
  // A new flags word under mask, when the pane is there.
  auto setflags = [&](uint32_t mask, uint32_t bits) {
    result.setlong(inrange && panes.setflags(pane, (flags & ~mask) | (bits & mask)) ? 1 : 0);
  };
  uchar ok = 0;
  switch (a) {
    case kAttWidth:
      if (get) {
        if (!inrange) return false;
        result.setlong(panes.width(pane));
      } else {
        const int64_t width = v.getlong();
        result.setlong(inrange && width >= kLeastPaneWidth && width <= INT32_MAX &&
                               panes.setwidth(pane, static_cast<int32_t>(width))
                           ? 1
                           : 0);
      }
      return true;
    case kAttBorder:
      if (get) {
        result.setlong((flags >> kBorderShift) & 1);
      } else {
        const int64_t on = v.getlong();
        if (on == 0 || on == 1)
          setflags(tqfStatusbar::kEdge, static_cast<uint32_t>(on) << kBorderShift);
        else
          result.setlong(0);
      }
      return true;
    case kAttBorderKind:
      if (get) {
        result.setconstant(kFirstEdge, kLastEdge, static_cast<int32_t>(flags & tqfStatusbar::kEdgeKindMask) + 1);
      } else {
        const int32_t style = v.getlong(kFirstEdge, kLastEdge, kFirstOldEdge, kLastOldEdge, &ok);
        if (ok)
          setflags(tqfStatusbar::kEdgeKindMask, static_cast<uint32_t>(std::max(style - 1, 0)));
        else
          result.setlong(0);
      }
      return true;
    case kAttStretch:
      if (get) {
        result.setconstant((flags & tqfStatusbar::kStretchMask) != 0 ? kStretches : kNoStretch);
      } else {
        const short n = v.getconstant(kNoStretch, kStretches, &ok);
        if (ok)
          setflags(tqfStatusbar::kStretchMask, n == kStretches ? tqfStatusbar::kStretchMask : 0);
        else
          result.setlong(0);
      }
      return true;
    case kAttPaneAlign:
      if (get) {
        result.setconstant(kFirstAlign, kLastAlign,
                           static_cast<int32_t>((flags & tqfStatusbar::kGroupMask) >> tqfStatusbar::kGroupShift));
      } else {
        const int32_t align = v.getlong(kFirstAlign, kLastAlign, &ok);
        if (ok)
          setflags(tqfStatusbar::kGroupMask, static_cast<uint32_t>(align) << tqfStatusbar::kGroupShift);
        else
          result.setlong(0);
      }
      return true;
    case kAttSeparator:
      if (get)
        result.setlong(inrange ? panes.separator(pane) : 0);
      else
        result.setlong(inrange && panes.setseparator(pane, static_cast<int32_t>(v.getlong())) ? 1 : 0);
      return true;
    default:
      return false;
  }
}

// A window class's item gives the status bar of the open window of the
// running method's class when that is this class, else the class's own.
tqitemref* classstatusbar(const locptype& loc, tqiAppfmt& item) {
  classref running;
  loc.getfref(running);
  const fmtref& cls = item.fref();
  tqfWndopen* const window =
      running.app == cls.app && running.cls == cls.cls ? tqfWndopen::udfind(cls, 0) : nullptr;
  return tqiStatusBar::make(barowner(window, cls), &item, kAttStatusBar);
}

const bool gInstalled = (setstatusbaritemmaker(&classstatusbar), true);
}  // namespace

bool tqiStatusBarPanes::contentattrib(tqfStatusbar* bar, short a, short b, valpasstype& vp, fldval& result) {
  const bool get = b == kOpGet;
  fldval v;
  if (!get && !getparmval(1, vp, v)) return false;
  const auto n = static_cast<int32_t>(get ? 0 : v.getlong());
  bool done = false;
  switch (a) {
    case kAttText:
      if (get) {
        const std::string text = bar->getText(mPane);
        result.setchar(str255(text.c_str(), kCsetPlatform), 0);
        return true;
      } else {
        str255 text;
        v.getchar(text, 0);
        done = bar->setText(mPane, std::string(text.view()), 0);
      }
      break;
    case kAttIcon:
      if (get) {
        result.setlong(bar->getIconId(mPane));
        return true;
      }
      done = bar->setIconId(mPane, n, 1);
      break;
    case kAttPaneBackColour:
      if (get) {
        result.setlong(static_cast<int32_t>(bar->getBackCol(mPane)));
        return true;
      }
      done = bar->setBackCol(mPane, static_cast<uint32_t>(n), 1);
      break;
    case kAttAlign:
      if (get) {
        result.setlong(bar->getTextAlign(mPane));
        return true;
      }
      done = bar->setTextAlign(mPane, n);
      break;
    case kAttPbarValue:
    case kAttValue:
      if (get) {
        result.setlong(bar->getPBarVal(mPane));
        return true;
      }
      done = bar->setPBarVal(mPane, n);
      break;
    case kAttPbarMin:
      if (get) {
        result.setlong(bar->getPBarMin(mPane));
        return true;
      }
      done = bar->setPBarMin(mPane, n);
      break;
    case kAttPbarMax:
      if (get) {
        result.setlong(bar->getPBarMax(mPane));
        return true;
      }
      done = bar->setPBarMax(mPane, n);
      break;
    case kAttProgressBar:
      if (get) {
        result.setlong(bar->isProgressBar(mPane) ? 1 : 0);
        return true;
      }
      done = bar->setPBar(mPane, n != 0 ? 1 : 0);
      break;
    default:
      return false;
  }
  result.setlong(done ? 1 : 0);
  return true;
}
