#pragma once
// What the class commands ask of the development environment's class
// editors: running a class-editor command at once (the editor of a class,
// its method editor), closing the editor windows of a class or a library,
// and opening the method manager. A file of its own because the editors
// sit above the libraries and install their answers here
// (setclasseditorservice).
//
// The built-in answers know no editor: opening answers 8261 ("not
// available in this build"), and with no editor window there is nothing to
// close.

#include <cstdint>

class appinst;
class fldfnxn;
struct fmtref;

class classeditorservice {
 public:
  virtual ~classeditorservice() = default;
  // Runs class-editor command number (a window kind of a class editor, 200
  // the method editor) on cls now; 0, or an error code (101 when the
  // message text is in the error string).
  virtual int16_t exec(int32_t number, const fmtref& cls);
  // Closes, without asking, every editor window of the categories asked
  // (design: the class editors; method: the method editors) that shows cls,
  // every class of cls's library when its class number is 0, or every
  // class of every library when it has no library.
  virtual void closeeditors(const fmtref& cls, bool design, bool method);
  // Opens the method editor on method method of method group group (0 the
  // class's own methods, else the methods of the field of that ident) of
  // cls, or shows it in the editor open on that group; 0 or an error code
  // (101 for a private class, the message in the error string).
  virtual int16_t editmethod(const fmtref& cls, short group, short method);
  // The class was renamed: its editors take the new name into their
  // titles.
  virtual void classrenamed(const fmtref& cls);
  // The class was deleted: a method manager showing it closes.
  virtual void classdeleted(const fmtref& cls);
  // Opens the method manager on cls (or shows the one that shows it); 0 or
  // an error code.
  virtual int16_t openmethodmanager(const fmtref& cls);
  // Opens the variable list window on ref (a file's fields at the row of
  // the field it names, or a scope of variables); 0 or an error code.
  virtual int16_t doVlist(const fldfnxn& ref);
  // Whether an open window instance, window design or report design window
  // uses cls, a temporary class about to be deleted (it would be left over
  // a class that is gone). The built-in answer: none does.
  virtual bool usedbywindows(const fmtref& cls);
  // Before a window, remote form or report class is designed: its
  // pictures are brought into the shared format its library's
  // picture-sharing setting asks for (the user asked first). The built-in
  // answer has no class views to do it with and leaves the class.
  virtual void sharepictures(const fmtref& cls);
  // An instance is being destroyed: editors that debug it (or one of its
  // levels) forget it. The built-in answer has no editors.
  virtual void instanceclosing(appinst* inst);
};

classeditorservice* setclasseditorservice(classeditorservice* service);
classeditorservice& classeditors();
