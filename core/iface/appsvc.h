#pragma once
// What the layers below the application shell ask of it: the runtime's
// current error code (the code methods read after an operation that failed
// without stopping), whether the program runs in its development
// environment, a yes/no question put to the user, and the working message
// that tells the user a long operation is running.
//
// The shell answers through a service object it installs at start-up
// (app/shellsvc.cpp). The built-in one, in place until then, keeps no error,
// shows nothing and answers every question with no.

#include <cstdint>

#include "platform/types.h"

class strxxx;
class tqfld;

class appservice {
 public:
  virtual ~appservice() = default;
  // The runtime's current error code.
  virtual void seterrcode(int32_t code);
  virtual int32_t geterrcode();
  // True while the program runs in its development environment.
  virtual bool isdevelopment();
  // Asks a yes/no question (the text of a message number); true for yes.
  virtual bool noyes(int32_t message, uchar icon);
  // The same question with its text made by the caller (message: the
  // number it was made from); the built-in answer asks noyes(message).
  virtual bool noyestext(int32_t message, const strxxx& text, uchar icon);
  // Shows a message to the user (message: the number its text was made
  // from); the built-in one shows nothing.
  virtual void oktext(int32_t message, const strxxx& text);
  // Opens the working message with the text of a message number, replacing
  // one already shown; whether one is shown; advances its progress bar by
  // step; closes it (nothing when none is shown).
  virtual void workwind(tqfld* field, uchar breakAllowed, uchar a, int32_t messageNumber, strxxx* text, int32_t b,
                        uchar c, strxxx* d);
  virtual bool isworkwind();
  virtual void workinc(int32_t step, uchar a, uchar b);
  virtual void workclose();
};

// Installs the service the functions below ask; null restores the built-in
// one. Answers the previous service (null when none was installed).
appservice* setappservice(appservice* service);

// The runtime's current error code (0 none).
void setrterror(int32_t code);
int32_t getrterror();
bool isdevelopment();
bool noyesWithIcon(int32_t message, uchar icon);
bool noyesText(int32_t message, const strxxx& text, uchar icon);
void okText(int32_t message, const strxxx& text);
void workwind(tqfld* field, uchar breakAllowed, uchar a, int32_t messageNumber, strxxx* text, int32_t b, uchar c,
              strxxx* d);
bool isworkwind();
void workinc(int32_t step, uchar a, uchar b);
void workclose();
