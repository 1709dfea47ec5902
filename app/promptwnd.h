#pragma once
// The prompt-for-input window (window kind 680): the prompt (its lines cut
// at carriage returns), one entry and OK with an optional Cancel, laid out
// by the prompt's size (the entry beside the prompt, or below it), run
// modally until OK with a value its acceptor takes, or Cancel.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/modaldlg.h"
#include "app/promptinput.h"
#include "core/data/finfotype.h"
#include "core/text/strxxx.h"
#include "platform/screen.h"

class tqfPromptForInput final : public modaldialog {
 public:
  // The window's fields, by number.
  static constexpr int32_t kFieldPrompt = 12, kFieldEntry = 10, kFieldOK = 254, kFieldCancel = 255;
  // Takes an entered value: true accepts it (the window closes), false
  // leaves the window open with the entry as it is.
  using acceptor = std::function<bool(const str255& value)>;

  // type: what the entry accepts (a number, integer or sequence: numbers
  // only). With show the window opens, centred, in front.
  tqfPromptForInput(const promptshown& shown, const finfotype& type, acceptor accept, bool show);

  // Characters typed into the entry (in the platform's set, UTF-8): those
  // the entry takes are added at its end.
  void type(const std::string& utf8);
  void press(int32_t field);
  // Selects the entry's whole text: what is typed next replaces it, and
  // Backspace empties it.
  void selectentry();
  bool entryselected() const { return mSelected; }
  // Runs until the window closes: true when a value was accepted.
  bool run();

  bool accepted() const { return mAccepted; }
  const str255& entry() const { return mEntry; }
  int32_t width() const { return mWidth; }
  int32_t height() const { return mHeight; }
  qrect fieldrect(int32_t field) const;
  void paint(HDCstruct* dc) override;

 private:
  void layout();
  bool takes(uchar c) const;
  void key(int32_t sym) override;
  void typed(const char* utf8) override { type(utf8); }
  void click(int32_t x, int32_t y, int32_t clicks) override;
  // Closing the window in any other way than OK is Cancel's outcome, with
  // or without its button.
  void closed() override { mDone = true; }

  promptshown mShown;
  finfotype mType;
  acceptor mAccept;
  std::vector<std::string> mPromptLines;
  std::string mOK, mCancel;
  str255 mEntry;
  qrect mPromptRect, mEntryRect, mOKRect, mCancelRect;
  int32_t mWidth = 0, mHeight = 0;
  bool mAccepted = false;
  bool mSelected = false;  // the entry's whole text is selected
};
