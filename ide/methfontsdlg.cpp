// The method editor's fonts dialog: five rows of a font, a size and a
// sample, the default, OK and Cancel buttons.

#include "ide/methfontsdlg.h"

#include <string>

#include "core/text/machine.h"
#include "core/util/config.h"
#include "core/util/resources.h"
#include "fields/evcodes.h"
#include "fields/fldevent.h"
#include "fields/tqfedit.h"
#include "fields/tqffontcombo.h"
#include "ide/idedialog.h"
#include "ide/methedit.h"
#include "ide/methpanes.h"
#include "platform/fonts.h"
#include "platform/hwnd.h"
#include "platform/screen.h"
#include "platform/tqwnd.h"
#include "windows/ownwindow.h"

namespace {

// Lets the user pick a font and size for each of the method editor's settings, with a live sample
// beside them. The constructor builds the rows and buttons, then setComboBoxes fills them from the
// configuration through tqfMethodEditor::getFont. A changed box arrives in sendp, which redraws
// its row's sample from what the boxes show. Nothing is stored until OK, which saves the rows and
// then has the editor reload its fonts. The dialog is allocated with new and deletes itself, on
// OK, on Cancel or when its window goes.
constexpr int32_t kDocumentStyle = 0x100;
constexpr uint32_t kDialogFill = 0xF0F0F0;
constexpr int32_t kMargin = 8, kRowHeight = 30, kBoxHeight = 22, kLabelWidth = 130, kFontWidth = 170,
                  kSizeWidth = 56, kSampleWidth = 150, kButtonWidth = 90;
// Five margins: one before each of the four columns and one at the right edge, 40 + 130 + 170 + 56
// + 150 = 546.
constexpr int32_t kWidth = kMargin * 5 + kLabelWidth + kFontWidth + kSizeWidth + kSampleWidth;
// Margins above the rows, above the buttons and below them: 24 + 5 * 30 + 22 = 196.
constexpr int32_t kHeight = kMargin * 3 + kRowHeight * tqfMethodEditorFonts::kRows + kBoxHeight;
// The rows' labels, the title, the buttons' labels and the samples' text.
constexpr int32_t kResRowLabels = 22360, kResTitle = 22365, kResDefault = 22366, kResSample = 22367, kResOK = 22368,
                  kResCancel = 22355;

}  // namespace

tqfMethodEditorFonts::tqfMethodEditorFonts(tqfMethodEditor* editor) : tqwfld(kKind), mEditor(editor) {
  auto* w = new tqwnd(this, qrect{0, 0, kHeight - 1, kWidth - 1}, kDocumentStyle, 0);
  setWind(w);
  w->settitle(idedialog::text(kResTitle));
  if (editor != nullptr) w->setgrpfld(editor, 1);
  setupInWindow();
  setBackgroundFill(0, 0, kDialogFill);
  const auto at = [this](int32_t number, const qrect& r) { return panerecord(this, number, r, 0); };
  const GDItextSpecStruct font = idedialog::textspec();
  for (int32_t row = 0; row < kRows; ++row) {
    // Rectangles include their last pixel, hence the - 1 here and on the right edges: row 1 runs
    // from 38 to 59, which is 22 high.
    const int32_t top = kMargin + row * kRowHeight, bottom = top + kBoxHeight - 1;
    int32_t left = kMargin;
    // Row 2 has font box 104, size box 105, sample 906 and label 1104; the 1000 keeps labels clear
    // of the other numbers.
    const int32_t number = kFirstFont + 2 * row;
    {
      // The row's label: a read-only entry without a frame.
      FLDcreateStruct c = at(number + 1000, qrect{top + 3, left, bottom, left + kLabelWidth - 1});
      c.border = WNDborderStruct(0);
      auto* label = new tqfEdit(&c);
      label->setTextSpec(font);
      label->setBackgroundFill(0, 0, kDialogFill);
      label->setup(&c);
      label->settext(idedialog::text(kResRowLabels + row));
      label->setReadOnly(true);
      left += kLabelWidth + kMargin;
    }
    {
      FLDcreateStruct c = at(number, qrect{top, left, bottom, left + kFontWidth - 1});
      mFonts[row] = new tqfFontComboBox(&c, 0, 1, nullptr, 0);
      mFonts[row]->setTextSpec(font);
      mFonts[row]->setup(&c);
      left += kFontWidth + kMargin;
    }
    {
      FLDcreateStruct c = at(sizefield(number), qrect{top, left, bottom, left + kSizeWidth - 1});
      mSizes[row] = new tqfFontSizeComboBox(&c, 0);
      mSizes[row]->setTextSpec(font);
      mSizes[row]->setup(&c);
      left += kSizeWidth + kMargin;
    }
    // The boxes refer to each other, so they can be linked only when both exist.
    mFonts[row]->setFontSizeCombo(mSizes[row]);
    mSizes[row]->setFontCombo(mFonts[row]);
    {
      FLDcreateStruct c = at(samplefield(number), qrect{top, left, bottom, left + kSampleWidth - 1});
      // No text font is set here; the setComboBoxes call at the end gives each sample its row's
      // font.
      mSamples[row] = new tqfEdit(&c);
      mSamples[row]->setup(&c);
      mSamples[row]->settext(idedialog::text(kResSample));
      mSamples[row]->setReadOnly(true);
    }
  }
  struct button {
    int32_t number, text, slot;
  } const buttons[] = {{kDefault, kResDefault, 0}, {kCancel, kResCancel, 1}, {kOK, kResOK, 2}};
  const int32_t top = kHeight - kMargin - kBoxHeight;
  for (const button& b : buttons) {
    // Slot 0 sits at the left margin, the others are counted back from the right edge: slot 1
    // starts at 546 - 2 * 98 = 350, slot 2 at 448.
    const int32_t left = b.slot == 0 ? kMargin : kWidth - (3 - b.slot) * (kButtonWidth + kMargin);
    FLDcreateStruct c = at(b.number, qrect{top, left, top + kBoxHeight - 1, left + kButtonWidth - 1});
    c.kind = tqfPush::kKind;
    c.border = WNDborderStruct(0);
    auto* f = new tqfPaneButton(&c, [this](int32_t n) { clicked(n); });
    f->setlabel(idedialog::text(b.text));
    f->setTextSpec(font);
    f->setup(&c);
  }
  // This needs every box and sample in place, as it goes through all the rows.
  setComboBoxes(0);
  w->centreWindow();
  w->tofront(1, 1);
}

tqfMethodEditorFonts::~tqfMethodEditorFonts() {
  // The current field is a static pointer; if it is one of this dialog's fields it is cleared
  // before the window is deleted, or it would be left dangling.
  if (tqfld::smCurField != nullptr && tqfld::smCurField->getWrfmtField() == this) tqfld::setCurField(nullptr);
  deleteownwindow(this);
}

// The base class runs first because the object is gone after the delete; callers must not use it
// afterwards.
void tqfMethodEditorFonts::windowDeleted() {
  tqwfld::windowDeleted();
  delete this;
}

// Only what the boxes show changes, the store does not. The sample comes last in each row because
// showsample reads the name and size back from the boxes.
void tqfMethodEditorFonts::setComboBoxes(uchar useDefault) {
  for (int32_t row = 0; row < kRows; ++row) {
    const tqfMethodEditor::fontsetting& setting = tqfMethodEditor::kFonts[row];
    str255 name;
    short size = 0;
    tqfMethodEditor::getFont(setting.name, setting.size, name, size, useDefault);
    mFonts[row]->loadFonts(0);
    mFonts[row]->setFont(std::string(name.view()));
    mSizes[row]->loadFontSizes();
    mSizes[row]->setSize(size);
    showsample(row);
  }
}

void tqfMethodEditorFonts::getNameAndSize(int32_t row, str255& name, short& size) {
  str255 standard;
  short standardsize = 0;
  const tqfMethodEditor::fontsetting& setting = tqfMethodEditor::kFonts[row];
  tqfMethodEditor::getFont(setting.name, setting.size, standard, standardsize, 1);
  // The entry's text is read rather than a list row, so a typed name counts too. As showsample and
  // saveChanges both come through here, an emptied box is shown and stored as the standard font's
  // name.
  const std::string shown = mFonts[row]->entrytext();
  name = shown.empty() ? standard : str255(shown.c_str(), kCsetNative);
  size = static_cast<short>(mSizes[row]->size());
  if (size <= 0) size = standardsize;
}

void tqfMethodEditorFonts::showsample(int32_t row) {
  str255 name;
  short size = 0;
  getNameAndSize(row, name, size);
  // The last argument lets the sample's height follow its font, within setFont's minimum.
  tqfMethodEditor::setFont(mSamples[row], name, size, 1);
  mSamples[row]->inval(nullptr);
}

void tqfMethodEditorFonts::saveChanges() {
  for (int32_t row = 0; row < kRows; ++row) {
    str255 name;
    short size = 0;
    getNameAndSize(row, name, size);
    tqfMethodEditor::saveFont(tqfMethodEditor::kFonts[row].name, tqfMethodEditor::kFonts[row].size, name, size);
  }
  // One save after the loop writes out all the rows together.
  CFGsave();
}

// The default button only refills the boxes, so Cancel can still drop its result.
void tqfMethodEditorFonts::clicked(int32_t number) {
  switch (number) {
    case kDefault: setComboBoxes(1); break;
    case kOK:
      saveChanges();
      // The rows must be stored before this, as loadFonts reads them back from the configuration,
      // and the delete must come after it, since mEditor is a member.
      if (mEditor != nullptr) mEditor->loadFonts();
      delete this;
      break;
    case kCancel: delete this; break;
    default: break;
  }
}

// Fields are matched by pointer; labels, samples and buttons give -1, so their events redraw no
// sample.
int32_t tqfMethodEditorFonts::rowof(tqfld* field) const {
  for (int32_t row = 0; row < kRows; ++row)
    if (field == mFonts[row] || field == mSizes[row]) return row;
  return -1;
}

void tqfMethodEditorFonts::sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) {
  // A box that took a new value (event 4 after an entry, 5 a line picked).
  if (code == kEvAfter || code == kEvClick)
    if (const int32_t row = rowof(from); row >= 0) showsample(row);
  // Every event goes on to the base class, including those that redrew a sample.
  tqwfld::sendp(from, code, wrapped, key, replacement);
}

tqfMethodEditorFonts* tqfMethodEditorFonts::open() {
  return windowfieldof<tqfMethodEditorFonts>(tqwnd::findWindowOfgnum(kKind));
}

tqfMethodEditorFonts* tqfMethodEditorFonts::openFontsDialog(tqfMethodEditor* editor) {
  if (tqfMethodEditorFonts* shown = open()) {
    // OK will now apply the fonts to this editor. The rows are not filled again, so choices not
    // yet stored stay as they are.
    shown->mEditor = editor;
    shown->getwnd()->tofront(1, 1);
    return shown;
  }
  return new tqfMethodEditorFonts(editor);
}
