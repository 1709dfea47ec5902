#pragma once
// The web server's listener: the socket the program's HTTP server listens
// on, bound to the address and port the preferences give (configuration
// item 1017 of group 0, "port" or "address:port"; without an address only
// this machine can connect, through the loopback address). A file of its
// own because the listener is process-wide state that the preferences
// start and the program ends.
//
// Only the listening socket is built: the HTTP and SOAP handling of what
// connects comes with the rest of the web server, so until then requests
// wait unanswered in the socket's queue and nothing claims to serve them.

#include <cstdint>
#include <string>

// Starts the server when it is not listening yet: reads item 1017, binds a
// listening socket to its address and port. False (and nothing listening)
// when the text is no port, the address is no numeric address of this
// machine or the socket cannot be bound.
bool COMMstartServer();
// Closes the listening socket (nothing when none).
void COMMstopServer();
// A listener exists; the server was started once since the program began.
bool COMMhasListener();
bool COMMserverStarted();
// The system's error number of the last bind or listen that failed; 0 when
// the last one succeeded or none was tried.
int COMMlastBindError();
// The address and port the listener is bound to (false when none).
bool COMMlistenerAddress(std::string& address, int& port);
