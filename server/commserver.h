#pragma once
// The web server the program starts from its preferences: the listener of
// the application object, bound to the address and port of configuration
// item 1017 of group 0 ("port", "address:port" or a service name; without
// an address only this machine can connect, through the loopback address).
// The listeners and connections themselves are in server/comm.h.

#include <string>

// Starts the server when it is not listening yet: reads item 1017, makes
// the application's listener and starts it. True when it listens now;
// false (and nothing listening) when the text is empty, the address is no
// numeric address of this machine or the socket cannot be bound.
bool COMMstartServer();
// Stops and destroys the application's listener (nothing when none).
void COMMstopServer();
// The application's listener listens; the server was started once since
// the program began.
bool COMMhasListener();
bool COMMserverStarted();
// The system's error number of the last bind that failed; 0 when the last
// one succeeded or none was tried.
int COMMlastBindError();
// The address and port the application's listener is bound to (false when
// none listens).
bool COMMlistenerAddress(std::string& address, int& port);
// The owner of the application's listener, for the owner-level functions.
void* COMMappOwner();
