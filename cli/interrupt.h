// Ctrl-C, a closed terminal or kill: the run stops at the next row, writes nothing more and
// cleans up; then the program ends by the same signal, so that the calling shell sees that it
// was interrupted (status 130 for Ctrl-C). A closed output pipe is seen as EPIPE and ends the
// program as SIGPIPE would have, once the -o and plot files are cleaned up.
#pragma once

namespace kvadrel::tab {

// SIGINT, SIGTERM and SIGHUP set the flag (a signal ignored at start, as under nohup, stays
// ignored); SIGPIPE is ignored. Blocking reads return early when a signal arrives.
void InstallSignalHandlers();

// Whether one of those signals has arrived. Safe from any thread.
bool Interrupted();

// Ends the program by the signal that interrupted it.
[[noreturn]] void EndByInterruption();

// Ends the program as a write to a closed pipe does by default: quietly, by SIGPIPE.
[[noreturn]] void EndByClosedPipe();

}  // namespace kvadrel::tab
