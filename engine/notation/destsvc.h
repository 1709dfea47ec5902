#pragma once
// What the preferences item asks of the running stack's report
// destination: its values, texts and port, the serial ports and port
// profiles a report can go to, the place of its screen report window and
// its variable. The shell installs its answers over the print engine's
// destination record (app/rootshell.cpp); the built-in ones have no
// destination record (false).

#include <cstdint>

#include "platform/types.h"

class fldval;
class qlist;
struct qrect;
class strxxx;

class destinationservice {
 public:
  virtual ~destinationservice() = default;

  // A value of the running stack's report destination by the attribute
  // that names it: the character width (99) and line height (292) in
  // thousandths of a millimetre, the page length (294) and width (296) and
  // their switches (293, 295); false when there is no destination record.
  // Also its switches (97, 98, 297 to 299), port speed (311) and the
  // fields of its port settings (312 to 315).
  virtual bool getdestvalue(short anum, int32_t& size);
  virtual bool setdestvalue(short anum, int32_t size);
  // Its texts (90 to 93), port name (310) and port profile (935).
  virtual bool getdesttext(short anum, strxxx& text);
  virtual bool setdesttext(short anum, const strxxx& text);
  // Makes a port its port: the name, and the number the port list gives
  // it (kept as it was for a name no port has). False when there is no
  // destination record.
  virtual bool setdestport(const strxxx& name);
  // Fills a list of line texts with the serial ports a report can go to;
  // false (the list untouched) when there is no print layer.
  virtual bool portlist(qlist& list);
  // Appends the names of the saved port profiles to a list of line texts;
  // false when there is no print layer.
  virtual bool profilelist(qlist& list);
  // The place of its screen report window and its position keywords.
  virtual bool getdestwindow(qrect& rect, uchar& stacked, uchar& centred);
  virtual bool setdestwindow(const qrect& rect, uchar stacked, uchar centred);
  // The value that holds its variable item (make: made when missing);
  // null when there is none; cleared.
  virtual fldval* destvariable(bool make);
  virtual void cleardestvariable();
};

// Installs the service (null: the built-in one); answers the previous one.
destinationservice* setdestinationservice(destinationservice* service);
destinationservice& destinations();
