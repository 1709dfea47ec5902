#pragma once
// The sockets layer of the web server: a Windows Sockets style interface
// over BSD sockets. Its heart is asynchronous selection: a socket is
// registered with a window, a message number and the events of interest,
// and the poll turns readiness into posted messages, at most one of each
// kind per socket until the owner consumes it with the matching call
// (WSaccept, WSrecv, WSsend re-arm it). The layer also maps system error
// numbers to Windows Sockets numbers, looks up well-known service ports,
// closes sockets and keeps the two bundle slots the host unloads at exit
// (the environment calls are the settings file reader's, app/envfile.h).
//
// The poll watches the registered sockets with epoll, so any descriptor
// number can be polled and a poll costs what is ready, not what is open.
// It runs on a thread of its own that sleeps until a socket is ready, then
// posts the notifications to the queue of posted messages and wakes the
// event loop, which delivers them on the main thread
// (NETdeliverMessages). WSAcheckAsyncSelects polls once without waiting,
// for callers that drive the layer themselves.
//
// Needs nothing above the platform layer: the messages are plain numbers
// and the window is an opaque pointer.

#include <sys/socket.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

// Event codes of a notification (the low half of its long parameter; an
// error number is in the high half).
inline constexpr int32_t kFDRead = 1;
inline constexpr int32_t kFDWrite = 2;
inline constexpr int32_t kFDAccept = 8;
inline constexpr int32_t kFDClose = 32;
// The event set of an accepted connection: read, write and close.
inline constexpr int32_t kFDConnected = kFDRead | kFDWrite | kFDClose;

// Windows Sockets error numbers the server tests.
inline constexpr int32_t kWSAEWouldBlock = 10035;
inline constexpr int32_t kWSAENoBufs = 10055;

// Both answer 0 and do nothing (the layer starts itself on first use).
int WSAStartup();
int WSACleanup();

// Registers a socket with a window (may be null), a message number and an
// event set (kFDAccept alone for a listening socket); the socket is made
// non-blocking and both kinds of notification are armed. 0, or -1 (nothing
// registered) when the descriptor flags cannot be set.
int WSAAsyncSelect(int socket, void* window, int32_t message, int32_t events);
// The BSD calls, after re-arming the socket's accept (read) or write
// notification; results as the BSD calls give them. A registered
// listener's connections are accepted by the poll thread as they come, and
// WSaccept takes the oldest (none: -1 with EAGAIN); its accept notice is
// posted again once the last was taken from the queue, while any wait.
int WSaccept(int socket, struct sockaddr* address, socklen_t* length);
ssize_t WSrecv(int socket, void* buffer, size_t length, int flags);
ssize_t WSsend(int socket, const void* data, size_t length, int flags);
// Drops the socket's registration and closes it: a registered socket is
// closed by the poll thread (0 here), any other at once (the result of
// close).
int closesocket(int socket);
// Ends the sending of a connected socket (the peer reads its end): for a
// registered socket done by the poll thread, in order with its close (0
// here); for any other at once (the result of shutdown).
int WSshutdownSend(int socket);
// Polls every registered socket once without waiting, posting what is
// ready (the poll thread does the same whenever a socket becomes ready).
void WSAcheckAsyncSelects();

// The current system error number as a Windows Sockets number (10000 plus
// its 4.4BSD number for the socket errors, 0 for others).
int WSAGetLastError();
int Netsock_getlasterror();
// The mapping itself.
int Netsock_maperror(int systemError);

// 0 with the port of a decimal text or a well-known service name (compared
// in upper case; "0" gives port 0), -1 with port 0 otherwise.
int getPortFromService(const char* text, int& port);

// Closes what a bundle slot (a dlopen handle or null) holds and clears
// it. Answers 0.
int unloadBundle(void*& slot);

// Utilities of the layer the server itself does not use.
void* Netsock_fdcreateset();                 // 128 zeroed bytes from the C heap
void Netsock_fddestroyset(void* set);
int Netsock_geterrno();
void Netsock_seterrno(int value);
int Netsock_Abort(int socket);               // linger on, zero time-out, close: an abortive close
void Netsock_PrintLastError();
std::string Netsock_GetCurrentLocaleString();

// --- posted messages ---
// A message posted to a window (null: the null window) with a word and a
// long parameter; delivered in the order posted.
struct NETmessage {
  void* window = nullptr;
  int32_t message = 0;
  intptr_t wparam = 0;
  intptr_t lparam = 0;
};
// Posts a message (any thread) and wakes the event loop.
void NETpostMessage(void* window, int32_t message, intptr_t wparam, intptr_t lparam);
// Takes the oldest posted message; false when none waits.
bool NETgetMessage(NETmessage& out);
// Removes every posted message to window whose number lies from first to
// last.
void NETremoveMessages(void* window, int32_t first, int32_t last);
// Removes every posted message the test accepts.
void NETremoveMessagesIf(const std::function<bool(const NETmessage&)>& test);
// Delivers up to max waiting messages to handler, on the calling thread;
// the number delivered.
int NETdeliverMessages(const std::function<void(const NETmessage&)>& handler, int max);
// The number of posted messages waiting.
int NETpendingMessages();
