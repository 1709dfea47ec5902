#pragma once
// How the enter-data wait reaches the event handler methods of instances:
// the wait command's service with its instance answers filled from the
// instances' levels. A class of its own so that the layer that adds fields
// derives from it and keeps these answers.

#include "engine/edwc.h"

class instedwcservice : public edwcservice {
 public:
  // The instance's event handlers for object objno (0: the instance), in
  // the order appinst::getEventHandler gives them.
  bool insthandler(appinst* inst, short objno, int32_t code, edwchandler& out, short& message,
                   short& state) override;
  // For objno 0 a copy of the instance's notation item (a new item for the
  // instance when it has none); the layer whose instances hold objects
  // names them: none here.
  tqitemref* instnotation(appinst* inst, short objno, const locptype& loc) override;
};
