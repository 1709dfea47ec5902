#pragma once
// The web browser choice the property inspector opens for the program's
// web browser: the browser's path typed in an entry, or picked from the
// installed browsers listed below it, or chosen with the file dialog; OK
// (or a double-click on a listed browser) keeps it in the configuration
// file, Cancel and the close box leave it as it was.

#include <cstdint>
#include <string>

#include "fields/tqwfld.h"
#include "platform/screen.h"

class tqfEdit;
class tqfChoiceList;

class tqfSelectWebBrowser : public tqwfld {
 public:
  static constexpr int32_t kKind = 32007;
  // The property it is opened for.
  static constexpr short kAttribute = 963;
  enum : int32_t { kBrowse = 1, kPath = 2, kList = 3, kOK = 4, kCancel = 5 };
  // Opens with its top left corner at a point of the screen (kept on the
  // screen), or centred on it (null).
  explicit tqfSelectWebBrowser(const qpoint* at);
  ~tqfSelectWebBrowser() override;
  void windowDeleted() override;

  // The entry takes listed browser n (from 1).
  void choose(int32_t n);
  // The file dialog, from the entry's folder; a file chosen goes into the
  // entry.
  void browse();
  // Keeps the entry's path as the program's web browser and closes.
  void save();
  // Closes without keeping anything.
  void cancel();

  tqfEdit* pathfield() const { return mPath; }
  tqfChoiceList* browserlist() const { return mList; }

 private:
  tqfEdit* mPath = nullptr;
  tqfChoiceList* mList = nullptr;
  bool mClosing = false;
};

// The web browser window run modally, centred: the web browser opener
// asks it when several browsers are installed and none is chosen
// (development mode only: the window is the development environment's).
// The choice is in the configuration file.
void gModalPromptForWebBrowser();
