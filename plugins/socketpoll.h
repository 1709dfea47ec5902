#pragma once
// The sockets poll a plug-in may ask for while it works (its working
// request with bit 0 set): the web server installs it at start-up, so that
// what arrives meanwhile is served; without a server nothing is polled.

using socketpollproc = void (*)();

// Installs the poll (null: none); answers the one before.
socketpollproc setsocketpoll(socketpollproc poll);
