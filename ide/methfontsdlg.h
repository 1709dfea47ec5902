#pragma once
// The method editor's fonts dialog (window 231): for each of the five font
// settings a font combo box, a size combo box and a sample in that font;
// the default button shows the standard font in every row, OK stores the
// rows and applies them to the editor that opened the dialog, Cancel
// closes it.

#include <cstdint>
#include <string>

#include "fields/tqwfld.h"

class tqfEdit;
class tqfFontComboBox;
class tqfFontSizeComboBox;
class tqfMethodEditor;

class tqfMethodEditorFonts : public tqwfld {
 public:
  static constexpr int32_t kKind = 231;
  // The fields: font combo boxes 100, 102, ..., 108, the size combo box of
  // font field f is f + 1, its sample (f - 100) / 2 + 904; the buttons.
  static constexpr int32_t kFirstFont = 100, kLastFont = 108, kFirstSample = 904;
  enum : int32_t { kDefault = 120, kOK = 121, kCancel = 122 };
  static constexpr int32_t kRows = 5;
  static int32_t sizefield(int32_t fontfield) { return fontfield + 1; }
  static int32_t samplefield(int32_t fontfield) { return (fontfield - kFirstFont) / 2 + kFirstSample; }

  explicit tqfMethodEditorFonts(tqfMethodEditor* editor);
  ~tqfMethodEditorFonts() override;
  void windowDeleted() override;

  // Every row shows its stored setting (useDefault: the standard font).
  void setComboBoxes(uchar useDefault);
  // The name and size a row shows: the standard font's name for an empty
  // name, its size for a size of 0.
  void getNameAndSize(int32_t row, str255& name, short& size);
  // The sample of a row in the row's font.
  void showsample(int32_t row);
  // Stores every row's setting and saves the configuration store.
  void saveChanges();
  // A button of the dialog was clicked.
  void clicked(int32_t number);
  // A font or size box that changed shows its row's sample.
  void sendp(tqfld* from, int32_t code, int32_t wrapped, const qkey& key, tqcmd*& replacement) override;

  tqfFontComboBox* fontbox(int32_t row) const { return mFonts[row]; }
  tqfFontSizeComboBox* sizebox(int32_t row) const { return mSizes[row]; }
  tqfEdit* sample(int32_t row) const { return mSamples[row]; }
  tqfMethodEditor* editor() const { return mEditor; }

  // Opens the dialog for the editor (the one open comes to the front).
  static tqfMethodEditorFonts* openFontsDialog(tqfMethodEditor* editor);
  static tqfMethodEditorFonts* open();

 private:
  // The row of a font or size box (-1 for another field).
  int32_t rowof(tqfld* field) const;
  tqfMethodEditor* mEditor;
  tqfFontComboBox* mFonts[kRows] = {};
  tqfFontSizeComboBox* mSizes[kRows] = {};
  tqfEdit* mSamples[kRows] = {};
};
