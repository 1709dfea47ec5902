#pragma once
// The notation helper: the names that can follow what has been typed of a
// notation path (the attributes and methods of the item the text before
// the last separator names, from the root when there is none), the entry
// field that offers them after a pause at the end of a word, and the
// pop-up list (window 32007) it offers them in.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/iface/locptype.h"
#include "fields/tqfedit.h"
#include "fields/tqflistfield.h"
#include "fields/tqwfld.h"
#include "ide/selobjwnd.h"

struct HWNDstruct;
class tqfEditNotationHelp;
class tqfNotationListPopup;
class tqwnd;

// The candidates for the text up to the caret: each a name beginning with
// the word being typed (ignoring case), sorted and each once. word gets the
// partial word the candidates would replace.
std::vector<std::string> notationcandidates(const std::string& text, const locptype& loc, std::string& word);
// The same with each name's description (empty where none is known).
struct notationcandidate {
  std::string name, description;
};
// What "$thisobj" stands for in the method editor a window is: the current
// method's field as a path from "$thisinst", through the fields it is
// linked into ("$thisinst.$objs.Box.$objs.Name"; "$thisinst" alone for a
// class method), in a window or remote form class; empty in a class of
// another type. False when the window is no method editor.
bool thisobjpath(tqwnd* window, std::string& path);
// The window the text is typed in decides two things: in a method editor
// "$thisobj" stands for the current method's field, and a bare word of a
// window, menu, toolbar or remote form class's method offers the event
// parameters too (null: no window, neither).
std::vector<notationcandidate> notationnames(const std::string& text, const locptype& loc, std::string& word,
                                             tqwnd* window = nullptr);
// A path into an external component library's object classes group
// ("Library.$objectclasses.") is finished in the object selection dialog
// for that library, not a list: true for such a text. When the text ends
// in the separator, the owner's is taken off there and the dialog opens.
bool openobjectsdialog(const std::string& text, tqfEditNotationHelp* owner);
// Offers the candidates for an entry field's text up to its caret in a
// pop-up under the field; the one chosen replaces the partial word. False
// when there was nothing to offer or nothing was chosen.
bool completenotation(tqfEdit* edit, const locptype& loc);

// The position (from 1) of the last '[' no ']' follows; 0 when none.
int32_t getOpenSquareBrackets(const std::string& text);
// Splits text into the path before the word being typed and that word.
// whole: root is the path the word follows (none when the word follows
// an operator); keep: root is all the text in front of the word, the
// break character included. False only for kind 0 with no unclosed '['.
bool splitStringToRootAndExt(const std::string& text, std::optional<std::string>& root, std::string& word, short kind,
                             bool whole);
// The text before the word being typed, without the break character in
// front of the word; empty when there is none.
std::string splitStringFindPopupStart(const std::string& text);

// An entry field for notation or a calculation that, after a pause at the
// end of a word, opens a pop-up of the names that complete it.
class tqfEditNotationHelp : public tqfEdit {
 public:
  // The help timer of the field's window.
  static constexpr unsigned kHelpTimer = 102;
  // The field's own messages: the object dialog's answer (word 1, the
  // class name's text in the long), close the pop-up, reset it.
  static constexpr int32_t kMsgObjectChosen = tqfSelectObj::kMsgClassChosen, kMsgClosePopup = 1032, kMsgResetPopup = 1069;
  // Calculation kinds: text with calculations in square brackets, and
  // help turned off.
  static constexpr short kBracketsKind = 0, kNoHelpKind = 16;

  // The pause (milliseconds) before the pop-up opens (0 or less: the
  // helper is off), the pause while a pop-up is open, and whether one is
  // (all the main thread's, where the helpers and pop-ups run).
  static int32_t sNotHelpTimer;
  static int32_t sNotHelpTimerWhenOpen;
  static int32_t sNotHelpOpen;
  // Text to insert the next time a notation helper takes the focus (main
  // thread).
  static std::optional<std::string> gClassName;
  // Whether c breaks words for the helper (the system's break characters
  // but the space and the colon).
  static bool isbreak(char c);

  explicit tqfEditNotationHelp(FLDcreateStruct* create);
  ~tqfEditNotationHelp() override;

  void setCty(short kind) { mCty = kind; }
  short cty() const { return mCty; }
  // Where names are resolved and looked up.
  void setHelpLocation(const locptype& loc) { mHelpLoc = loc; }
  const locptype& helpLocation() const { return mHelpLoc; }

  // Arms or re-arms the help timer after a key, or closes the pop-up when
  // help does not apply where the caret stands.
  void startNotHelpTimer();
  // Stops the help timer: false when it was not running.
  bool endNotHelpTimer();
  bool timerRunning() const { return mTimerRunning; }
  // Closes the open pop-up and stops the timer.
  void resetPopupList();
  tqfNotationListPopup* popup() const { return mPopup; }
  // Whether field is the open pop-up's list (leaving the edit for it is no
  // leaving).
  bool nextWindIsList(const tqfld* field) const;
  // Hands an up or down arrow to the open pop-up's list.
  bool vertkeyToList(qkey& key);
  // The text up to the end of the selection.
  std::string getSignificantData() const;
  // Replaces the partial word before the caret by name.
  void setDataFromMenu(const std::string& name);
  // The pause is over: keeps, moves, closes or opens the pop-up.
  void helpTimerFired();

  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  void setFocus() override;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;

 protected:
  locptype mHelpLoc;

 private:
  friend class tqfNotationListPopup;
  // Whether the open pop-up may stay for text (the word being typed
  // still extends the one it opened for), moving it to the word's line;
  // false when it must go.
  bool keeppopup(const std::string& text);
  void deletepopup();

  tqfNotationListPopup* mPopup = nullptr;
  short mCty = 1;
  bool mTimerRunning = false;
};

// The pop-up's list of names: sorted, compared ignoring case, each once;
// Return or a click chooses the current name, Escape closes.
class tqfNotationHelpList : public tqfListField {
 public:
  tqfNotationHelpList(FLDcreateStruct* create, tqfEditNotationHelp* owner);
  // Inserts name in its sorted place: its line, 0 when an equal name
  // (ignoring case) is listed, -1 when it holds the excluded text.
  int32_t doInsertLine(const std::string& name);
  void addDesc(int32_t line, const std::string& text);
  std::string getDesc(int32_t line) const;
  // The first line (from 1) beginning with text, ignoring case; 0: none.
  int32_t findline(const std::string& text);
  // The word typed in the edit, in upper case.
  void setListSearchBuffer(const std::string& text);
  const std::string& searchBuffer() const { return mSearch; }
  qrect getTextBoxForLine(int32_t line) const;

  bool mouse(HWNDstruct* hwnd, unsigned msg, qkey* key, qpoint* point, uchar mayRunMethods) override;
  bool key(HWNDstruct* hwnd, unsigned msg, qkey* key, uchar mayRunMethods) override;
  // The tip of a line is its name's description, shown just under it.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  using tqfListField::WndProc;

 private:
  // The current line's name to the owner, then the pop-up closes.
  void choose(bool take);
  tqfEditNotationHelp* mOwner;
  std::string mSearch;
  std::vector<std::string> mDescs;
};

// The pop-up of names (window 32007) under the edit at the word's start,
// or above it when there is no room below.
class tqfNotationListPopup : public tqwfld {
 public:
  static constexpr int32_t kKind = 32007;
  static constexpr int32_t kMostVisible = 10;
  // The width in characters of the text in front of the word.
  static constexpr int32_t kWidthChars = 30;

  // Builds and shows the pop-up for the text before the caret; list() is
  // null afterwards when there was nothing to offer.
  tqfNotationListPopup(const std::string& text, tqfEditNotationHelp* owner);
  ~tqfNotationListPopup() override;

  tqfNotationHelpList* list() const { return mList; }
  const std::string& openingText() const { return mOpening; }
  int32_t visibleLines() const { return mVisible; }
  bool above() const { return mAbove; }
  int32_t names() const { return mNames; }
  // The height of the window for the visible lines.
  int32_t calcHeight() const;
  // Closes the window between events, the owner forgetting the pop-up
  // now: a choice made in the list.
  void detach();

 private:
  // Makes the window at a place of the screen and its list: false when
  // no names were found.
  bool prepareNotationWindow(int32_t left, int32_t top, int32_t width, int32_t height);
  // Makes and fills the list: the number of names.
  int32_t createField();
  tqfNotationHelpList* mList = nullptr;
  tqfEditNotationHelp* mOwner;
  std::string mOpening;
  int32_t mVisible = kMostVisible;
  bool mAbove = false;
  int32_t mNames = 0;
};
