#pragma once
// Ending on SIGTERM: the handler only writes a byte to a pipe; the event loop
// that runs (the main one, a modal message's, any nested one) reads it and
// the program leaves every event loop at once, so start-up returns or the
// main loop ends and shut-down closes the windows and the databases.
namespace zq::rt {

// Installs the SIGTERM handler (once; later calls do nothing).
void installTerminationHandler();

// What the handler asks for: every event loop is left, every modal dialog
// rejected, and from now on msgbox() shows nothing and answers its harmless
// choice (Cancel, No, Abort or OK).
void requestTermination();

// True once termination was asked for: the program does not enter (or
// stay in) its main loop.
bool terminationRequested();

}  // namespace zq::rt
