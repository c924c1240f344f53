// The main thread and its queue of calls from other threads, on the Qt event
// loop, and the application's "terminated" state.
#pragma once

#include <exception>
#include <functional>

namespace tavrilon {

// True on the thread that runs the Qt application (the process's first thread
// when no application exists yet).
bool IsMainThread();

// Queues `call` to run on the main thread when it next serves its event queue.
// False when there is no application (any more) whose main thread would run it;
// the call is then dropped (on the main thread itself it has run at once).
bool PostToMainThread(std::function<void()> call);

// Processes pending window events and queued calls for up to `maxMs` ms.
void ServeMainThreadQueue(int maxMs);

// Shutdown: once set, main-thread waits give up with "Application terminated",
// and calls that workers queue or wait for fail the same way.  It is set when
// the application's main event loop ends (aboutToQuit) and when the application
// object goes away.
void SetApplicationTerminated();
bool ApplicationTerminated();
// Clears the flag (tests run several applications' lives in one process).
void ResetApplicationTerminated();

// Hooks run when the application is told to terminate (for pending waits).
int AddTerminateHook(std::function<void()> hook);
void RemoveTerminateHook(int id);

// Reports an exception that nobody can take any more (the application's
// standard exception handler): a debug line, and the installed handler if any.
void HandleApplicationException(const std::exception_ptr& e);
void SetApplicationExceptionHandler(std::function<void(const std::exception_ptr&)> handler);

// The kernel's id of the calling thread.
int CurrentThreadId();

}  // namespace tavrilon
