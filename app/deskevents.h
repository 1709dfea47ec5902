#pragma once
// The desktop's keys, typed text and window frames turned into the
// program's key messages and window events (installed at start-up).

// Installs the key, text and frame procedures of the event layer.
void startDeskEvents();
