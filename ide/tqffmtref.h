#pragma once
// The class-editor window: the top field every IDE window that edits one
// class has (tqfFmtref), which ties the window to its class reference and
// registers it with the library as the class's design or method window;
// the classification of windows by their kind (isfmtwnd) and the walk over
// the windows that belong to a class (next).
//
// Only the least of the editors is here: an editor is its window (kind,
// title, place in the window list) over its class. What each editor shows
// and edits, and undo of its changes, come with the editors themselves.
//
// All of it runs on the main thread.

#include <cstdint>
#include <string>
#include <type_traits>

#include "core/iface/locptype.h"
#include "core/text/strxxx.h"
#include "engine/method/aparr.h"
#include "fields/tqwfld.h"
#include "ide/designsel.h"
#include "library/fmtref.h"
#include "platform/types.h"

class FARfoundItem;
class tqappfile;
class tqfRuler;
class tqwnd;

// The window kinds of the class editors (also the numbers of the class
// editor commands that open them).
enum : int32_t {
  kEditMethods = 200,
  kEditMenu = 250,
  kEditFile = 300,
  kEditWindow = 400,
  kEditRemoteForm = 401,
  kEditReport = 500,
  kEditSearch = 600,
  kEditReportSort = 610,
  kEditReportSortAlt = 620,
  kEditInstance = 700,
  kEditSchema = 10101,
  kEditQuery = 10104,
  kEditToolbar = 10150,
};

// The read-only marker put at the start of the title of a read-only
// class's editor.
inline constexpr int32_t kResReadOnlyMark = 24965;

class tqfFmtref : public tqwfld, public classwindow {
 public:
  // A class editor of kind kind with its own hidden window of the given
  // style over cls: registered as the class's method window (kind 200) or
  // design window (the other kinds), its title set from the title resource
  // (0: the title is not managed). An error of the registration (the class
  // cannot be read) is in regerror().
  tqfFmtref(int32_t kind, int32_t style, int32_t titleres, const fmtref& cls);
  // Leaves the class (its row is written back when nothing else holds it)
  // and deletes the window.
  ~tqfFmtref() override;

  const fmtref& getfref() const { return mRef; }
  // The library of the class shown (null for an empty reference).
  tqappfile* hostlibrary() const override { return mRef.app; }
  int16_t regerror() const { return mRegError; }
  bool isreadonly() const { return mReadOnly; }
  // The execution location of the class (in the instance being debugged,
  // when there is one): the location the editor's panes run at too.
  bool getLocp(locptype& loc, uchar levels) const override;
  void getLocp(locptype& loc) const { getLocp(loc, 0); }
  // True when the editor shows a class of lib.
  bool needsApp(const tqappfile* lib) const override { return mRef.app == lib; }

  // The design editors (window, remote form and report classes) mark the
  // mouse and a drag's outline on their rulers; the others have none.
  void updateRulerPositions(qrect& rect, uchar isPoint, HDCstruct* dc) override;
  // Shows the rulers along the top and the left of the editor's window
  // (a design editor with a window only), or takes them away.
  void showRulers(bool on);
  // The editor's window made, the rulers show when the class was last
  // designed with them shown.
  bool setup(FLDcreateStruct* c) override;
  // The rulers are fields of the editor's window that no window holds as
  // its top field: the standard messages every field hears reach them
  // through the editor.
  using tqwfld::WndProc;
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  tqfRuler* vertRuler() const { return mRulers.vert(); }
  tqfRuler* horzRuler() const { return mRulers.horz(); }

  // The title: the title resource with the library prefix and the class
  // name inserted, and the read-only marker for a read-only class.
  virtual void settitle();
  const str255& gettitle() const { return mTitle; }
  static void adjustTitleForReadOnly(bool readonly, strxxx& title);
  // The class's read-only state changed: the editor keeps the new state
  // and sets its title again.
  void setreadonly(bool readonly);

  // Selects a method of the class (empty: none) and an item in it, a
  // variable of the method or a column of a schema class (empty: none):
  // nothing in the base; 0 or an error.
  virtual int16_t select(const strxxx& method, const strxxx& item);
  // Puts the editor's changes into the class (nothing in the base, which
  // holds none); store: the library stores the class. 0 or the store's
  // error.
  virtual int16_t dosave(uchar store);

  // classwindow: the class array asks for the pending changes.
  void flushclass(tqappfile* app, int32_t cls) override;

  // Closes the editor: its window goes with it.
  void close();
  // The editor's window comes to the front.
  void bringtofront();
  // An editor that draws its own window: the window at place (global
  // coordinates) with title (the read-only marker put before it), its
  // top field filling it in the dialog colour.
  void setupownwindow(const qrect& place, const strxxx& title);
  // The window layer deleted the window (it closed with its library, or
  // by its close box): the editor goes with it.
  void windowDeleted() override;
  // The editor a window is filled by, or null.
  static tqfFmtref* ofwindow(tqwnd* w);

 protected:
  fmtref mRef;
  locptype mLoc;
  int32_t mTitleRes;
  str255 mTitle;
  bool mReadOnly = false;
  int16_t mRegError = 0;

 private:
  // Shows the rulers when the class was last designed with them shown.
  void showClassRulers();
  designrulerpair mRulers;
};

// Opens the class editor E on cls, or brings the one open on it to the
// front: 0, 1551 (as the class command reports it) for a private class,
// or the error of registering the editor with its class. With found (a
// place find and replace found), the editor shows it: a new one made with
// it where E takes it so, else through E's select.
inline constexpr int16_t kErrPrivateClass = 1551;
template <class E>
E* findclasseditor(const fmtref& cls);
template <class E>
void selectfound(E* editor, const FARfoundItem* found) {
  if constexpr (requires { editor->select(found); })
    if (found != nullptr) editor->select(found);
}
template <class E>
int16_t openclasseditor(const fmtref& cls, const FARfoundItem* found = nullptr) {
  if (cls.isprivate()) return cls.fcmderr(kErrPrivateClass);
  if (E* shown = findclasseditor<E>(cls)) {
    shown->bringtofront();
    selectfound(shown, found);
    return 0;
  }
  constexpr bool kMadeAtFound = std::is_constructible_v<E, const fmtref&, const FARfoundItem*>;
  E* editor = nullptr;
  if constexpr (kMadeAtFound) editor = new E(cls, found);
  else editor = new E(cls);
  if (const int16_t err = editor->regerror()) {
    delete editor;
    return err;
  }
  editor->bringtofront();
  if constexpr (!kMadeAtFound) selectfound(editor, found);
  return 0;
}

// A field that draws its own window (made with it): the window at place
// (global coordinates) with title (platform characters), the field
// filling it in the dialog colour.
void setupfieldwindow(tqwfld& field, const qrect& place, const std::string& title);

// What the user types into the current cell or detail of an editor that
// draws its own window: typing replaces what it showed, backspace takes
// the last character back.
struct editbuffer {
  str255 text;
  bool active = false;
  void type(const strxxx& more);
  // A platform character typed.
  void typechar(uchar character);
  void back();
};

// A text in the platform's character set (as the window layer draws and
// titles it), and a resource's text so.
std::string platformtext(const strxxx& text);
std::string resourcetext(int32_t number);

// The category of a window by its kind: exactly one of design, method and
// instance is set; true when the window is a class window at all.
bool isfmtwnd(tqwnd* w, uchar& design, uchar& method, uchar& instance);

// The class a class window shows (an editor's, or an open window
// instance's), empty for any other window.
fmtref classofwindow(tqwnd* w);

// Walks the windows in order from after fld's window (null: from the
// first) to the next class window of a category asked whose class is cls
// (any class for an empty reference); fld receives its window field. False,
// fld null, when there is none.
bool next(tqwfld*& fld, const fmtref& cls, uchar design, uchar method, uchar instance);
// The same over the class editors (design or method) only.
bool next(tqfFmtref*& fld, const fmtref& cls, uchar design, uchar method);

// Every open editor of the class takes up the class's read-only state
// (fmtref::isReadOnlyClass), as after its checked-out mark changed.
void gSetReadOnlyClassFlagInDesignWindows(const fmtref& cls);

template <class E>
E* findclasseditor(const fmtref& cls) {
  for (tqfFmtref* at = nullptr; next(at, cls, 1, 0);)
    if (auto* editor = dynamic_cast<E*>(at)) return editor;
  return nullptr;
}
