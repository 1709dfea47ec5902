#pragma once
// The histories of the find and replace texts: the last ten texts of each
// text box of the find pane, most recent first, kept in the configuration
// store (group 35, items from 1000 for the find text and from 2000 for the
// replace text) between sessions.

#include <cstdint>
#include <vector>

#include "core/text/strxxx.h"

// The combo box of a text: the lines its drop-down list shows (up to 10 at
// a time), the current line and the text shown. Headless, it is its state.
class FARcomboBox {
 public:
  static constexpr short kVisibleLines = 10;

  void clearlines();
  void addline(const strxxx& text);
  // Line n (from 1) becomes current and its text the box's text.
  void setcurrent(int32_t n);

  std::vector<str255> lines;
  int32_t current = 0;
  str255 text;
};

// The history of one combo box.
class FARcomboBoxHandler {
 public:
  // Configuration items of the two histories.
  static constexpr int32_t kFindBase = 1000;
  static constexpr int32_t kReplaceBase = 2000;
  static constexpr short kCapacity = 10;

  FARcomboBoxHandler() = default;
  // Drops the history and empties the box's list.
  ~FARcomboBoxHandler();
  FARcomboBoxHandler(const FARcomboBoxHandler&) = delete;
  FARcomboBoxHandler& operator=(const FARcomboBoxHandler&) = delete;

  void setConfigOffsetAndGroup(int32_t base, int32_t group);
  // Takes the box and the capacity, empties both lists, then reload and
  // update.
  void initialise(FARcomboBox* box, short capacity);
  // The history from the configuration items base to base + capacity - 1,
  // the empty ones left out (only with base and group set).
  void reload();
  // The box's lines become the history, the first line current.
  void update();
  // A text already held moves to the top; a new one (not empty) goes on top,
  // the oldest dropped beyond the capacity.
  void insertNewLine(const strxxx& text);
  // The box's text goes on top, then the history is written to the
  // configuration items (empty strings after the last) and the store saved.
  void save();
  // The box's text; false before initialise.
  bool getSelectedData(strxxx& text) const;

  const std::vector<str255>& history() const { return mHistory; }

 private:
  FARcomboBox* mBox = nullptr;
  std::vector<str255> mHistory;
  short mCapacity = 0;
  bool mInitialised = false;
  int32_t mBase = -1;
  int32_t mGroup = -1;
};
