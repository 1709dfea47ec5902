#pragma once
// The menu layer's answer to event commands: the idle pass frees the
// records no one uses any more and brings the bar up to date.

// Installs the answer in the event routing (the menu layer's place).
void installmenulayer();
