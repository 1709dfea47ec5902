#pragma once
// The method editor (window 200): the class editor that shows the methods
// of one class, with its method group, its current method and the item
// chosen in it (a variable of the method, a column of a schema class), and
// the ways to open one (doMenumod). Also the method manager (window 1521),
// which shows the interface of one class (ide/methmanager.h opens it).
//
// Only the least of them: each is its window over its class and the state
// named here; the panes, lists and commands come with the rest of the
// method editor.

#include <cstdint>
#include <memory>

#include "core/text/strxxx.h"
#include "fields/tqwfld.h"
#include "ide/tqffmtref.h"
#include "library/fmtref.h"

class instMVlist;
class tqappfile;
class tqwnd;

// Titles of the method editor.
inline constexpr int32_t kResMethodsTitle = 2808;      // type, class, group
inline constexpr int32_t kResFieldMethodsTitle = 2810;  // type, class, field
inline constexpr int32_t kResClassGroup = 2818;        // the class's own methods
inline constexpr int32_t kResNoClassTitle = 20046;
inline constexpr int32_t kResTempClassTitle = 24016;
// The field list's entry for the class itself.
inline constexpr int32_t kResClassEntry = 25230;

class tqfMmenumod : public tqfFmtref {
 public:
  // A method editor on cls at method group group (0 the class's own
  // methods) and method number method (-1: none).
  tqfMmenumod(const fmtref& cls, short group, short method);
  ~tqfMmenumod() override;

  short getgroup() const { return mMethodGroup; }
  short getmethod() const { return mMethod; }
  const str255& getitem() const { return mItem; }

  // The class's own method named method becomes current (none when the
  // class has no such method, or for an empty name), item the item chosen
  // in it.
  int16_t select(const strxxx& method, const strxxx& item) override;
  // Method method (-1: none) of method group group becomes current.
  void select(short group, short method);
  void settitle() override;

  // An object of cls changed (a: the method changed, 0 for the class's
  // objects; e: -1 to keep the method list's places): every open editor
  // of cls or of a subclass of it gets standard message 11 with a and e.
  static void objectChanged(const fmtref& cls, long a, long e);

  // The owners of the class's methods: the class itself (field 0) first,
  // then its fields with the inherited and orphan ones; the shown method
  // group's line is current.
  instMVlist* fieldlist() const { return mFieldList.get(); }

  // Hears that the class changed (standard message 11): a method of the
  // shown group that a changed (method e) becomes current when the class
  // has it; a change to the class's objects (a 0) makes the field list
  // again and keeps the current method while the group still has it.
  intptr_t WndProc(int32_t message, intptr_t a, intptr_t e) override;

 private:
  void buildFieldList();
  // Whether method is a method of the shown group, the class's own or
  // inherited.
  bool hasmethod(short method);

  short mMethodGroup;
  short mMethod;
  str255 mItem;
  std::unique_ptr<instMVlist> mFieldList;
};

// Opens a method editor on the class's own methods, or brings the one open
// on them to the front, at method (empty: none) with item chosen in it: 0
// when an editor is shown, 1 when none could be opened (no class, or the
// class cannot be read), or the error of the private-class check (101,
// the message in the error string).
int16_t doMenumod(const fmtref& cls, const strxxx& method, const strxxx& item);
// Opens a method editor at method method of method group group of cls, or
// shows it in the editor open on that group: the editor, or null (after
// the bell without a class; after message 1551 naming it for a private
// class; when the class cannot be read).
tqfMmenumod* doMenumod(const fmtref& cls, short group, short method);

class tqfMethodManager : public tqwfld {
 public:
  static constexpr int32_t kKind = 1521;

  explicit tqfMethodManager(const fmtref& cls);
  ~tqfMethodManager() override;
  // The window layer deleted the window: the manager goes with it.
  void windowDeleted() override;

  const fmtref& getfref() const { return mRef; }
  // Shows cls; 1 when it was shown already (force 0), else 0.
  int16_t setFref(const fmtref& cls, uchar force);
  bool needsApp(const tqappfile* lib) const override { return mRef.app == lib; }

  // The method manager a window is filled by, or null.
  static tqfMethodManager* ofwindow(tqwnd* w);
  // Program-wide: one window serves every class (main thread only).
  static bool smSingleWindowMode;

 private:
  fmtref mRef;
};
