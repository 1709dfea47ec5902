#pragma once
// The file class editor's three small windows: the class's connections to
// the library's other file classes (301), its data mode (302) and its
// estimated record count (303). Each is centred and in front, holds its
// editor and an apply flag set at opening: OK closes keeping the flag,
// Cancel clears it, and closing with the flag set stores what the window
// shows into the editor's class record. Only one is open at a time, and
// it closes with its editor.

#include <cstdint>
#include <string>
#include <vector>

#include "fields/tqwfld.h"
#include "ide/expfields.h"

class tqfMNewfilemod;

class tqfFilemodWindow : public tqwfld, public expformfields {
 public:
  // The buttons: OK keeps the apply flag, Cancel clears it.
  enum : int32_t { kOK = 24, kCancel = 25 };
  ~tqfFilemodWindow() override;

  tqfMNewfilemod* editor() const { return mEditor; }
  bool applies() const { return mApply; }
  // Closes the window from one of its clicks (applying or not, by the
  // flag): hidden now, gone between events.
  void closeKeeping();
  void closeCancelling();
  // Applies (or drops) once: what closing does before the window goes.
  void finish();

  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}
  bool paint(HWNDstruct* hwnd, WNDpaintStruct* ps) override;
  // The close box closes as Cancel does not: with the flag as it is.
  void windowDeleted() override;

 protected:
  tqfFilemodWindow(int32_t kind, tqfMNewfilemod* editor, int32_t width, int32_t height, int32_t title);
  // Stores what the window shows (closing with the flag set).
  virtual void apply() = 0;
  // Closing with the flag cleared (nothing by default).
  virtual void dropped() {}
  // A field of the window other than OK and Cancel was used.
  virtual bool event(tqfld* field, int32_t what, int32_t line) = 0;
  void label(const qrect& r, const std::string& text);
  qrect clientrect() const;

  tqfMNewfilemod* mEditor;
  bool mApply = true;
  bool mFinished = false;
  std::vector<std::pair<qrect, std::string>> mLabels;
};

// The connections: list 1 holds every other file class of the library, a
// connected one's line starting with "*"; a double click turns a line on
// or off (a thirteenth connection is refused with 3006).
class tqfCfilemod final : public tqfFilemodWindow {
 public:
  static constexpr int32_t kKind = 301;
  static constexpr int32_t kList = 1;
  explicit tqfCfilemod(tqfMNewfilemod* editor);
  tqfExplist* list() const { return mList; }
  // The class number line n (from 1) stands for, and whether it is on.
  int32_t classat(int32_t line) const { return mClasses.at(static_cast<size_t>(line - 1)); }
  bool connected(int32_t line) const { return mOn.at(static_cast<size_t>(line - 1)); }
  // Turns line n: 0, or 3006 when it would be the thirteenth.
  int16_t toggle(int32_t line);

 protected:
  void apply() override;
  bool event(tqfld* field, int32_t what, int32_t line) override;

 private:
  void showlines();
  tqfExplist* mList = nullptr;
  std::vector<int32_t> mClasses;
  std::vector<std::string> mNames;
  std::vector<bool> mOn;
};

// The data mode: radio buttons 1 to 4 for modes 0 to 3 (the default mode
// shows as the fourth).
class tqfSfilemod final : public tqfFilemodWindow {
 public:
  static constexpr int32_t kKind = 302;
  static constexpr short kButtons = 4;
  explicit tqfSfilemod(tqfMNewfilemod* editor);
  tqfExpradio* button(short n) const { return mButtons.at(static_cast<size_t>(n - 1)); }
  // The mode of the checked button.
  int32_t mode() const;
  void choose(short n);

 protected:
  void apply() override;
  bool event(tqfld* field, int32_t what, int32_t line) override;

 private:
  std::vector<tqfExpradio*> mButtons;
};

// The estimated record count: edit 1 (at most nine digits), stored as soon
// as it is left, and under it the disk use it gives (text 902).
class tqfEfilemod final : public tqfFilemodWindow {
 public:
  static constexpr int32_t kKind = 303;
  static constexpr int32_t kCount = 1;
  static constexpr int32_t kMostDigits = 9;
  explicit tqfEfilemod(tqfMNewfilemod* editor);
  tqfExpentry* count() const { return mCount; }
  // What the usage line shows now.
  std::string usage() const;
  // Stores a typed count: 0, or the refusal shown.
  int16_t store(const std::string& text);

 protected:
  // A count typed but not yet stored is stored.
  void apply() override;
  // Closing cancelled puts back the count the window opened with.
  void dropped() override;
  bool event(tqfld* field, int32_t what, int32_t line) override;

 private:
  tqfExpentry* mCount = nullptr;
  int32_t mStarted = 0;
};
