#pragma once
// The method manager window (1521) drawn with its panes: the interface of
// one class (the methods of the class, own and inherited, in method
// order), the parameters of the method chosen with their types and
// descriptions, its description, and the status bar with its call text.
// From it a method opens in the method editor (View command 1), the
// interface prints (the File menu's print), and descriptions are edited
// when the option allows (View command 6).

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqfedit.h"
#include "ide/methiface.h"
#include "ide/methpanes.h"
#include "ide/tqfmmenumod.h"

class objectinst;
class tqfStatusbar;

class tqfMethManager : public tqfMethodManager, public methpaneowner {
 public:
  static constexpr int32_t kWidth = 620, kHeight = 420;
  enum : int32_t { kMethodList = 4, kStatusBar = 5, kParamList = 2, kDescription = 7, kTabStrip = 8 };
  // The View commands.
  enum : int32_t {
    kViewOpen = 1,
    kViewPanes = 2,
    kViewSingleWindow = 3,
    kViewSaveSetup = 4,
    kViewEditDescriptions = 6,
  };
  // The options kept in configuration group 30: single window mode, the
  // panes shown, built-in methods shown, descriptions edited.
  static constexpr int32_t kOptionsItem = 1002, kDefaultOptions = 28;
  enum : int32_t { kOptSingleWindow = 2, kOptPanes = 4, kOptBuiltins = 8, kOptEditDescriptions = 16 };
  explicit tqfMethManager(const fmtref& cls);
  ~tqfMethManager() override;

  // Shows cls (force: again when shown already).
  void show(const fmtref& cls, uchar force);
  // Shows the methods of an external component object (no class): false,
  // nothing changed, when no component stands behind it.
  bool showobject(objectinst* object);
  bool objectshown() const { return mObjectShown; }
  // An object's tabs: its methods (1) or its properties (2).
  enum : int32_t { kTabMethods = 1, kTabProperties = 2 };
  tqfMmodTabStrip* tabs() const { return mTabs; }
  bool propertiesshown() const { return mProperties; }
  const std::vector<methiface::entry>& entries() const { return mEntries; }
  int32_t currentmethod() const { return mCurrent; }
  // Makes entry line (1-based) current: its parameters, description and
  // call text shown.
  void newMethodSelected(int32_t line);
  // The View commands (1-6); false for another number.
  bool doLocMenu(int32_t command);
  bool editdescriptions() const { return mEditDescriptions; }
  bool panesshown() const { return mPanes; }
  // The text that copies or drags the current method: the notation
  // separator and its call text, after "$cinst" with shift (empty
  // without a method).
  std::string copytext(bool shift) const;
  // That text onto the clipboard (Shift as held): false without a method.
  bool copycalltext();
  // Prints the interface shown: 0 or the print engine's error.
  uint32_t printInterface();
  tqfProcslist* methodlist() const { return mMethods; }
  tqfListField* paramlist() const { return mParams; }
  tqfMethEntry* description() const { return mDesc; }
  std::string statustext() const;

  // methpaneowner
  void paneLine(tqfld* pane, int32_t line, bool twice) override;
  void paneEntered(tqfld* pane, const std::string& text) override;
  void paneEscaped(tqfld*) override {}
  void paneTab(tqfld* pane, int32_t tab) override;
  void paneCell(tqfld*, int32_t, short) override {}
  void paneTyped(tqfld*, uchar) override {}
  bool paneMenu(tqfld*, const qpoint&) override { return false; }

  // Window messages: 1031 the View commands; 1039 the File menu's print.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  using tqfMethodManager::WndProc;

 private:
  void makepanes();
  // The object's tabs shown above the list, or hidden (a class has none).
  void showtabs(bool on);
  // The entries and the title's name shown.
  void showentries(std::vector<methiface::entry> entries, const std::string& name);
  std::vector<methiface::entry> mEntries;
  std::string mName;  // the interface's name, as the title shows it
  int32_t mCurrent = 0;
  bool mEditDescriptions = false;
  bool mObjectShown = false;  // an external object's methods, no class
  bool mProperties = false;   // its properties tab shown
  objectinst* mObject = nullptr;
  bool mPanes = true;
  bool mBuiltins = true;  // kept with the options (the built-in entries are not listed)
  tqfMmodTabStrip* mTabs = nullptr;  // shown only for an external object
  tqfProcslist* mMethods = nullptr;
  tqfListField* mParams = nullptr;
  tqfMethEntry* mDesc = nullptr;
  tqfStatusbar* mStatus = nullptr;
};

// Opens the method manager on cls, or reuses one (any one in single window
// mode, else one showing cls) and brings it to the front. 0.
int16_t openMethManager(const fmtref& cls);
// Opens the method manager on the methods of an external component object
// (reusing one only in single window mode): 0, or 1 when no component
// stands behind the object.
int16_t openMethManager(objectinst* object);
