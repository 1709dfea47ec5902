#pragma once
// The windows of the export and import commands drawn as forms of
// numbered fields over their state (engine/impexp): the export window
// (1700) and the import window (1800) with their toolbar (24), field-name
// entry (30), field list (2), main file (20) and switches; the import
// format window (1820); and the class list window (1710). Each is a
// window field that fills a window of the window manager; its window is
// deleted by the window layer once closed, and the form with it.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/impexp/expforms.h"
#include "fields/tqwfld.h"
#include "ide/expfields.h"
#include "platform/tqwnd.h"

class classlistwindow;
class expwindow;
class impformatwindow;

// Moves every field whose frame window is a direct child of window's,
// except the toolbar, down by distance, and makes the window's content
// that much taller; nothing for a distance of 0.
void sMoveFieldsForToolbar(tqfld* window, tqfld* toolbar, long distance);

// What the four forms share: their window, the fields made on it, the
// size they opened at and the form's view for the state's owner.
class tqfExpform : public tqwfld, public expform, public expformfields {
 public:
  // The fields by number.
  enum : int32_t {
    kFormats = 1, kFieldList = 2, kClassList = 1, kShowAll = 10, kMainFile = 20, kUseSearch = 21, kInsert = 21,
    kUpdate = 22, kToolbar = 24, kFieldName = 30, kOrderField = 31, kImportFile = 850, kImportFormat = 851,
    kRun = 8, kCancel = 9,
  };

  qrect bounds() const override;
  void setbounds(const qrect& r) override;
  void tofront() override;
  void detach() override;
  // A library opened or closed: the toolbar's library item follows.
  virtual void libraries();
  // Window messages: 72 answers the size the window opened at as its
  // smallest.
  uint32_t WndProc(HWNDstruct* hwnd, unsigned msg, unsigned long wParam, unsigned long lParam,
                   unsigned long extra) override;
  // Field message 1031 runs a menu item of the toolbar; standard messages
  // 28 and 29 (a library closed or opened) update its library item.
  intptr_t WndProc(int32_t message, intptr_t wParam, intptr_t lParam) override;
  // The window layer deletes the window: the form goes with it.
  void windowDeleted() override;
  // A close box: the state's owner closes the window.
  bool closeInstance(uchar ask) override;

  std::vector<menuline> toolbarmenu() override { return {}; }
  void runmenu(int32_t) override {}

  // A field made from its record in the forms' font (null, and the field
  // deleted, when its window could not be made).
  static tqfld* madefield(tqfld* f, FLDcreateStruct& c);
  // A field of the form by number (null: none).
  template <class F>
  F* field(int32_t number) {
    return dynamic_cast<F*>(findChild(number, 0, kAnyLevel));
  }

 protected:
  // A window of the style (a document window with a close box unless
  // another is asked for) at the place.
  tqfExpform(int32_t kind, const qrect& place, const std::string& title, int32_t style = kDocumentStyle);
  ~tqfExpform() override = default;
  // The state went (detach) or the window closes: the owner's close.
  virtual void closestate() = 0;
  bool attached() const { return mAttached; }

  static constexpr int32_t kDocumentStyle = tqwnd::kKindDocument | tqwnd::kStyleCloseBox;
  // Fields at a rectangle of the window's content: the creation record,
  // and a field made from it (madefield).
  FLDcreateStruct at(int32_t number, const qrect& r);
  tqfExplist* list(int32_t number, const qrect& r) { return listof<tqfExplist>(number, r); }
  template <class L>
  L* listof(int32_t number, const qrect& r) {
    FLDcreateStruct c = at(number, r);
    c.kind = tqfExplist::kKind;
    return static_cast<L*>(madefield(new L(&c), c));
  }
  tqfExpentry* entry(int32_t number, const qrect& r, bool readonly = false);
  tqfExpfldname* fieldname(int32_t number, const qrect& r);
  tqfExpcheck* check(int32_t number, const qrect& r, const std::string& label);
  tqfExpradio* radio(int32_t number, const qrect& r, const std::string& label, bool first);
  tqfExpbutton* button(int32_t number, const qrect& r, const std::string& label);
  tqfExplabel* label(const qrect& r, const std::string& text);
  // The close (Cancel) and run (OK) buttons at the bottom right, with the
  // texts of their resources.
  void buttons(int32_t closetext, int32_t runtext);
  tqfExptoolbar* toolbar();
  // The format list (field 1) with the field list's format current.
  void showformats();
  // Shows a message of 100 and above.
  static void show(int16_t code);

 private:
  int32_t mOpenWidth = 0, mOpenHeight = 0;
  bool mAttached = true;
  bool mClosing = false;  // the window layer is closing the window
};

// The export window (1700) and the import window (1800) over an export
// window's state.
class tqfMexpdata : public tqfExpform {
 public:
  static constexpr int32_t kKind = 1700, kImportKind = 1800;
  static constexpr int32_t kWidth = 520, kHeight = 330;
  explicit tqfMexpdata(expwindow* window);
  expwindow* state() const { return mWindow; }
  void reload() override;
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;
  std::vector<menuline> toolbarmenu() override;
  void runmenu(int32_t item) override;
  // checkLib: the library item can be chosen only while another library
  // is open; kept until a library opens or closes.
  void libraries() override;

 protected:
  void closestate() override;

 private:
  void makefields();
  bool mLibraryItem = false;
  // setcf: the entry's field into the line being edited (with the order
  // box), then line becomes current and the entry and box show it.
  void setcf(int32_t line);
  void showline();
  void showlist();
  void run();
  expwindow* mWindow;
};

// The import format window (1820).
class tqfSimpdata : public tqfExpform {
 public:
  static constexpr int32_t kKind = 1820;
  static constexpr int32_t kWidth = 300, kHeight = 230;
  explicit tqfSimpdata(impformatwindow* window);
  void reload() override;
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;

 protected:
  void closestate() override;

 private:
  impformatwindow* mWindow;
};

// The class list window (1710), placed at its parent's top left corner
// and closing with the parent's group.
class tqfLexpdata : public tqfExpform {
 public:
  static constexpr int32_t kKind = 1710;
  static constexpr int32_t kWidth = 260, kHeight = 300;
  tqfLexpdata(classlistwindow* window, tqfExpform* parent);
  void reload() override;
  bool fieldevent(tqfld* field, int32_t what, int32_t line) override;

 protected:
  void closestate() override;

 private:
  void accept();
  classlistwindow* mWindow;
};
