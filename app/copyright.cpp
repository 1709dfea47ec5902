// The start-up window: opening it centred in the working area, painting
// its picture and progress bar, the progress, closing it; the about box and
// the about command.

#include "app/copyright.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

#include "app/qappn.h"
#include "app/qbase.h"
#include "app/timerseq.h"
#include "core/text/number.h"
#include "core/text/strxxx.h"
#include "core/value/fldval.h"
#include "core/util/resources.h"
#include "engine/stacks.h"
#include "engine/tqcseqn.h"
#include "library/fmtref.h"
#include "platform/pixdraw.h"
#include "platform/pngglue.h"
#include "platform/dlgdraw.h"
#include "platform/hwnd.h"
#include "platform/tqwnd.h"
#include "platform/wndtheme.h"
#include "platform/wndresource.h"
#include "plugins/compmanager.h"
#include "windows/ownwindow.h"

namespace {

// The cap holds for one folder, so calcStartup, which adds two counts, can give at most 20000.
constexpr int32_t kMaxCounted = 10000;

// A plain borderless window.
constexpr int32_t kPlainStyle = 3;

// The progress bar: inset by a border of style 10, framed by one of style 1
// (one pixel in the progress colour), inset again.
constexpr int16_t kBarInsetStyle = 10;
constexpr int16_t kBarFrameStyle = 1;

// The about box's lines (the edition mode's, the plain one) and its size.
constexpr int32_t kResAboutTitleQuorvel = 22551;
constexpr int32_t kResAboutTitle = 1;
constexpr int32_t kResAboutVersionQuorvel = 22552;
constexpr int32_t kResAboutVersion = 2;
constexpr int32_t kAboutWidth = 400;
constexpr int32_t kAboutHeight = 240;
constexpr int32_t kDocumentStyle = 0;
// The about box's two further lines, and its layout: the picture at the
// left, the lines to its right, the separator above the OK button.
constexpr int32_t kResAboutLine10 = 651, kResAboutLine11 = 652;
// The edition's window title and its line that asks its browser tool for
// more, drawn as a link below the other lines.
constexpr int32_t kResAboutTitleWindowQuorvel = 22555, kResAboutMoreQuorvel = 653;
constexpr int32_t kAboutMoreTop = 146;
constexpr uint32_t kAboutLinkColour = 0xC05000;
constexpr short kAboutToolKind = 8;
constexpr const char* kAboutToolMethod = "$eb_aboutbox";
constexpr int32_t kAboutMargin = 16, kAboutPictureSide = 100, kAboutTextLeft = 136;
// The entries of kAboutLineTop go by position with the array of lines in tqfAboutDialog::paint:
// version, build, then the two further lines. A line added there needs a top here as well.
constexpr int32_t kAboutTitleTop = 20, kAboutLineTop[] = {50, 70, 104, 122};
constexpr int32_t kAboutTitleSize = 14, kAboutTextSize = 10;
constexpr uchar kBold = 1;
constexpr int32_t kOKWidth = 80, kOKHeight = 24, kSeparatorGap = 12;
// The edition mode's picture sits 10 pixels higher.
constexpr int32_t kQuorvelRaise = 10;

// A rectangle of the size centred in the working area.
qrect centred(int32_t width, int32_t height) {
  // Edges are inclusive, which is why the area's extent is bottom - top + 1 and the result's
  // bottom is top + height - 1. With an area from 0 to 1079 and a height of 240, top is 540 - 120
  // = 420 and bottom is 659.
  const qrect& area = tqwnd::smCurrentWorkingRect;
  qrect r;
  r.top = area.top + (area.bottom - area.top + 1) / 2 - height / 2;
  r.left = area.left + (area.right - area.left + 1) / 2 - width / 2;
  r.bottom = r.top + height - 1;
  r.right = r.left + width - 1;
  return r;
}

// The entries of a pass's component folder, at most kMaxCounted.
int32_t countentries(int16_t pass) {
  std::string folder;
  // A pass without a component folder counts as 0 and doesn't stop the other pass from being
  // counted.
  if (!EXTCompManager::componentFolder(pass, folder)) return 0;
  std::error_code ec;
  std::filesystem::directory_iterator it(folder, ec);
  int32_t n = 0;
  // The error code form of the iterator keeps a missing or unreadable folder from throwing: the
  // count just ends with what it has so far. The walk does not go into subfolders; each counts as
  // one entry.
  for (; !ec && it != std::filesystem::directory_iterator() && n < kMaxCounted; it.increment(ec)) ++n;
  return n;
}

}  // namespace

tqfCopyright::tqfCopyright(uchar startup) : tqwfld(kKind), mStartup(startup) {
  // The start-up picture is a picture resource of the program; a missing
  // one has the size of 100 by 100.
  int16_t pictwidth = 0, pictheight = 0;
  // The null device context makes this call measure only; the size has to be known before the bar
  // and the window can be placed.
  drawResourcePicture(nullptr, qrect{}, qappn::quorvel ? kPictureQuorvel : kPicturePlain, pictwidth, pictheight, 0);
  mPicture = qrect{0, 0, pictheight - 1, pictwidth - 1};
  mBar = qrect{mPicture.bottom - 30, mPicture.left + 14, mPicture.bottom - 22, mPicture.left + 114};
  // The content centred in the working area (sizes counted inclusively),
  // 3 pixels wider and taller than the picture.
  const qrect& area = tqwnd::smCurrentWorkingRect;
  const int32_t height = mPicture.bottom - mPicture.top + 1;
  const int32_t width = mPicture.right - mPicture.left + 1;
  qrect content;
  content.top = (area.bottom - area.top + 1) / 2 - height / 2;
  content.left = (area.right - area.left + 1) / 2 - width / 2;
  content.bottom = content.top + height - 1 + 3;
  content.right = content.left + width - 1 + 3;
  setWind(new tqwnd(this, content, kPlainStyle, 0));
  // The field's own window over the content: the picture and the bar are
  // its painting, and clicks and keys reach it.
  setupInWindow();
}

tqfCopyright::~tqfCopyright() {
  // userevent and doEndStartupProgress both close the window by deleting the field, so removing
  // the window belongs here and not with them.
  deleteownwindow(this);
}

tqfCopyright* tqfCopyright::find() {
  return findwindowfield<tqfCopyright>();
}

int32_t tqfCopyright::calcStartup() { return countentries(0) + countentries(1); }

int32_t tqfCopyright::freeMemory() {
  constexpr int32_t kSysFreeMemory = 107;
  fldval v;
  // A failed evaluation also gives 0, so a caller can't tell it from a figure that is really 0.
  return evalxsys(kSysFreeMemory, v) ? v.getlong() : 0;
}

void tqfCopyright::drawResourcePicture(HDCstruct* dc, const qrect& rect, int16_t pictureId, int16_t& width,
                                       int16_t& height, uchar useRect) {
  // Set before any of the early returns, so that a caller gets a usable size even when the folder,
  // the file or the decoding fails.
  width = height = kMissingPictureSize;
  std::string folder = WNDresource::folder();
  if (folder.empty()) folder = WNDresource::besideProgram();
  if (folder.empty()) return;
  const std::string path = folder + "/PICT" + std::to_string(pictureId) + ".png";
  // A file that can't be opened isn't tested here: it leaves the vector empty, which the check
  // before decoding catches.
  std::ifstream in(path, std::ios::binary);
  const std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  int32_t w = 0, h = 0, depth = 0;
  // The PNG is decoded in two rounds. This one passes no pixmap and only obtains w and h, which
  // the pixmap created further down needs.
  if (png.empty() || !gPngToHPIXMAP(png.data(), png.size(), nullptr, &w, &h, &depth, false)) return;
  qrect at = useRect ? rect : qrect{0, 0, h - 1, w - 1};
  width = static_cast<int16_t>(at.right - at.left + 1);
  height = static_cast<int16_t>(at.bottom - at.top + 1);
  // Moves the rectangle to rect's top-left and keeps the size just worked out. A picture 300 wide
  // and 200 high drawn at top 10, left 20 without useRect takes rows 10 to 209 and columns 20 to
  // 319, whatever rect's own bottom and right are.
  at = qrect{rect.top, rect.left, rect.top + height - 1, rect.left + width - 1};
  if (dc == nullptr) return;
  HPIXMAP pm = GDIcreateHPIXMAP(w, h, 32);
  if (pm == nullptr) return;
  if (gPngToHPIXMAP(png.data(), png.size(), pm, &w, &h, &depth, false)) {
    const qrect source{0, 0, h - 1, w - 1};
    GDIdrawHPIXMAP(dc, pm, &source, &at, true);
  }
  // Reached whether or not the second decoding worked, so the pixmap is released in both cases.
  GDIdeleteHPIXMAP(pm);
}

// With a total of 3, three calls move the position to 1, 2 and 3, and a fourth returns without
// repainting. Passing done jumps to the total from any position and repaints even if the bar was
// already full.
void tqfCopyright::updateProgress(uchar done) {
  if (mTotal < 0) return;
  if (done)
    mPosition = mTotal;
  else if (mPosition < mTotal)
    ++mPosition;
  else
    return;
  if (HWNDstruct* h = hwnd()) {
    // Only the bar's rectangle is invalidated, as a step changes nothing else in the window.
    WNDinvalidateRect(h, &mBar);
    WNDupdateWindow(h);
  }
}

uint32_t tqfCopyright::progresscolour() { return qappn::quorvel ? kProgressQuorvel : kProgressPlain; }

// Applies the same two insets in the same order as paintprogress does for the frame. If one of
// them changes alone, the fill no longer fits inside the frame.
qrect tqfCopyright::progressinside() const {
  qrect r = mBar;
  WNDborderStruct inset(kBarInsetStyle);
  doInsetBorderRect(hwnd(), &r, &inset, 0);
  WNDborderStruct frame(kBarFrameStyle);
  doInsetBorderRect(hwnd(), &r, &frame, 0);
  return r;
}

int32_t tqfCopyright::progressend() const {
  const qrect r = progressinside();
  // Besides filling the bar at the end, this keeps a total of 0 (empty component folders) away
  // from the division below; such a bar shows as full from the start.
  if (mPosition >= mTotal) return r.right;
  // The step is a fraction because there can be more steps than pixels: 400 entries over 100
  // pixels give 0.25 a step, which whole numbers would cut to 0.
  const double step = (r.right - r.left + 1.0) / mTotal;
  // The result is the last filled column, inclusive. With an inside from 20 to 119 and a total of
  // 4, the step is 25: position 1 fills 20 to 45, and the rest starts at 46. At position 0 the
  // first column is already filled.
  return r.left + static_cast<int32_t>(step * mPosition);
}

void tqfCopyright::paintprogress(HWNDstruct* h, HDCstruct* dc) const {
  qrect framed = mBar;
  WNDborderStruct inset(kBarInsetStyle);
  doInsetBorderRect(h, &framed, &inset, 0);
  WNDborderPen pen;
  pen.colour = progresscolour();
  WNDborderStruct frame(kBarFrameStyle, pen);
  WNDpaintBorder(h, dc, &framed, &frame);
  const qrect inside = progressinside();
  const int32_t end = progressend();
  theme::fill(dc, qrect{inside.top, inside.left, inside.bottom, end}, progresscolour());
  if (mPosition < mTotal) theme::fill(dc, qrect{inside.top, end + 1, inside.bottom, inside.right}, kProgressRest);
}

bool tqfCopyright::paint(HWNDstruct* h, WNDpaintStruct* ps) {
  if (ps == nullptr || ps->dc == nullptr) return true;
  int16_t width = 0, height = 0;
  drawResourcePicture(ps->dc, mPicture, qappn::quorvel ? kPictureQuorvel : kPicturePlain, width, height, 0);
  // Drawn after the picture, which would otherwise cover the bar. A negative total means
  // setprogress hasn't given the window a bar yet.
  if (mTotal >= 0) paintprogress(h, ps->dc);
  return true;
}

// When this returns true the object no longer exists, so a caller must not touch a member
// afterwards. A window opened with the start-up flag takes two clicks or keys to close: the first
// clears the flag, the second deletes the field.
bool tqfCopyright::userevent() {
  if (mStartup) {
    mStartup = 0;
    return false;
  }
  delete this;
  return true;
}

bool tqfCopyright::mouse(HWNDstruct* h, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  if (msg != kWMlButtonDown) return tqwfld::mouse(h, msg, k, point, mayRunMethods);
  // The result isn't needed: the event counts as handled either way, and the constant returned
  // next reads nothing from the object, which may be gone.
  userevent();
  return true;
}

bool tqfCopyright::key(HWNDstruct* h, unsigned msg, qkey* k, uchar mayRunMethods) {
  if (msg != kWMkeyDown) return tqwfld::key(h, msg, k, mayRunMethods);
  userevent();
  return true;
}

int16_t doCopyright(uchar startUp) {
  tqfCopyright* open = tqfCopyright::find();
  // The flag matters only when the window is created; a window already open keeps the one it has.
  // The pointer isn't stored, since later calls look the window up again through find.
  if (open == nullptr) open = new tqfCopyright(startUp);
  open->getwnd()->tofront(1, 1);
  return 0;
}

void doStartupProgress() {
  // Until this has run the total is -1 and updateProgress does nothing, so it must come before the
  // first step. It repaints nothing itself; the bar appears with the next painting.
  if (tqfCopyright* open = tqfCopyright::find()) open->setprogress(tqfCopyright::calcStartup(), 0);
}

void doUpdateStartupProgress(strxxx*, strxxx*, strxxx*) {
  if (tqfCopyright* open = tqfCopyright::find()) open->updateProgress(0);
}

void doEndStartupProgress() {
  if (tqfCopyright* open = tqfCopyright::find()) {
    // Comes before the deletion so that the full bar is painted while the window still exists.
    open->updateProgress(1);
    delete open;
  }
}

tqfAboutDialog::tqfAboutDialog() : tqwfld(kKind) {
  const bool edition = qappn::quorvel != 0;
  rstr(edition ? kResAboutTitleQuorvel : kResAboutTitle, mTitle);
  // The version line's words, the number the about box shows after them.
  str255 text;
  rstr(edition ? kResAboutVersionQuorvel : kResAboutVersion, text);
  // Counts the characters before the first digit, so that a number within the resource text is
  // replaced by the real one. A text "Version 1.0" gives cut 8 and keeps "Version " with its
  // space; a text without digits is kept whole.
  int16_t cut = 0;
  while (cut < text.len() && (text.chars()[cut] < '0' || text.chars()[cut] > '9')) ++cut;
  mVersion.set(text.chars(), cut, text.cset());
  str255 number;
  qbase::getAboutVersionNumber(number);
  mVersion.concat(number);
  qbase::getBuildText(mBuild);
  rstr(kResAboutLine10, mLine10);
  rstr(kResAboutLine11, mLine11);
  mPicture = qrect{kAboutMargin, kAboutMargin, kAboutMargin + kAboutPictureSide - 1,
                   kAboutMargin + kAboutPictureSide - 1};
  if (edition) {
    // Top and bottom move together, which keeps the height: the picture's rows go from 16 to 115
    // to 6 to 105.
    mPicture.top -= kQuorvelRaise;
    mPicture.bottom -= kQuorvelRaise;
  }
  mOK = qrect{kAboutHeight - kAboutMargin - kOKHeight, kAboutWidth - kAboutMargin - kOKWidth, kAboutHeight - kAboutMargin,
              kAboutWidth - kAboutMargin};
  // The layout is built upwards from the bottom margin: the button's top is 240 - 16 - 24 = 200,
  // which puts the separator at row 188.
  const int32_t row = mOK.top - kSeparatorGap;
  mSeparator = qrect{row, kAboutMargin, row, mOK.right};
  // Outside the edition mode mMore keeps its initial right of -1, left of 0, and paint takes that
  // as having no link to draw.
  if (edition) {
    rstr(kResAboutMoreQuorvel, mMoreText);
    const std::string more(mMoreText.view());
    // The size is measured with the text size that paint uses, so that the clickable area and the
    // underline match the drawn words.
    mMore = qrect{kAboutMoreTop, kAboutTextLeft, kAboutMoreTop + dlgdraw::lineheight(kAboutTextSize) - 1,
                  kAboutTextLeft + dlgdraw::textwidth(more, kAboutTextSize) - 1};
  }
  setWind(new tqwnd(this, centred(kAboutWidth, kAboutHeight), kDocumentStyle, 0));
  if (edition) {
    str255 title;
    rstr(kResAboutTitleWindowQuorvel, title);
    // Has to follow setWind, which gives the field the window that getwnd returns.
    getwnd()->settitle(std::string(title.view()));
  }
  setupInWindow();
  // The edition's box stands on system colour 45, the plain one on the
  // dialogs' colour.
  const uint32_t back = edition ? tqfCopyright::kProgressRest : dlgdraw::kBackground;
  setBackgroundFill(0, back, back);
}

bool tqfAboutDialog::paint(HWNDstruct* hwnd, WNDpaintStruct* ps) {
  // The inherited painting comes first, so that the box's own content is drawn over it.
  tqwfld::paint(hwnd, ps);
  if (ps == nullptr || ps->dc == nullptr) return true;
  HDCstruct* dc = ps->dc;
  const auto line = [](const str255& s) { return std::string(s.view()); };
  dlgdraw::text(dc, kAboutTextLeft, kAboutTitleTop, line(mTitle), kAboutTitleSize, dlgdraw::kText, kBold);
  const str255* lines[] = {&mVersion, &mBuild, &mLine10, &mLine11};
  for (size_t n = 0; n < std::size(lines); ++n)
    dlgdraw::text(dc, kAboutTextLeft, kAboutLineTop[n], line(*lines[n]), kAboutTextSize);
  int16_t width = 0, height = 0;
  // Unlike the start-up window, this passes useRect, so the picture takes the whole of mPicture
  // whatever the size of its file. The size returned isn't used.
  tqfCopyright::drawResourcePicture(dc, mPicture, qappn::quorvel ? kPictureQuorvel : kPicturePlain, width, height, 1);
  theme::line(dc, mSeparator.left, mSeparator.top, mSeparator.right, mSeparator.top, kSeparatorShadow);
  // mSeparator describes one row only; the light line goes on the row just below it, 189 after
  // 188.
  theme::line(dc, mSeparator.left, mSeparator.top + 1, mSeparator.right, mSeparator.top + 1, kSeparatorLight);
  dlgdraw::button(dc, mOK, "OK", true);
  if (mMore.right >= mMore.left) {
    dlgdraw::text(dc, mMore.left, mMore.top, line(mMoreText), kAboutTextSize, kAboutLinkColour);
    theme::line(dc, mMore.left, mMore.bottom, mMore.right, mMore.bottom, kAboutLinkColour);
  }
  return true;
}

bool tqfAboutDialog::mouse(HWNDstruct* h, unsigned msg, qkey* k, qpoint* point, uchar mayRunMethods) {
  // A click on the link leaves the box open, and the tool's result is dropped.
  if (msg == kWMlButtonDown && point != nullptr && dlgdraw::inside(mMore, point->h, point->v)) {
    fldval result;
    qbase::callEnterpriseBrowser(str255(kAboutToolMethod, kCsetNative), result, nullptr, nullptr, nullptr, nullptr,
                                 nullptr, kAboutToolKind);
    return true;
  }
  if (msg != kWMlButtonDown || point == nullptr || !dlgdraw::inside(mOK, point->h, point->v))
    return tqwfld::mouse(h, msg, k, point, mayRunMethods);
  // Nothing after this may use the object; the inherited handler has been ruled out by the test
  // above.
  delete this;
  return true;
}

tqfAboutDialog::~tqfAboutDialog() {
  deleteownwindow(this);
}

tqfAboutDialog* tqfAboutDialog::find() {
  return findwindowfield<tqfAboutDialog>();
}

bool tqfAboutDialog::wClose(uchar, uchar) {
  // Closes without asking: both arguments are ignored.
  delete this;
  return true;
}

int16_t doAbout() {
  // A library's about method takes the box's place.
  const methodptr& about = gTimers().aboutseqnow();
  // All three must hold: a method is set, the main stack exists and the method's class is still
  // valid. If one fails, the built-in box opens instead.
  if (!about.empty() && mainStack && fmtref::isvalid(about.cls())) {
    mainStack->push(new tqcSeqn(about.cls(), about.at.group, about.at.method));
    return 0;
  }
  tqfAboutDialog* open = tqfAboutDialog::find();
  if (open == nullptr) open = new tqfAboutDialog();
  open->getwnd()->tofront(1, 1);
  return 0;
}
