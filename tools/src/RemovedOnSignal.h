// Files that must not outlive the process when a signal ends it: the
// temporary files that AtomicFile has to name where the file system cannot
// make one without a name. A handler of the signals that end a process by
// default (hangup, interrupt, quit, termination, the timers, the user
// signals, the CPU and file size limits) removes every file held, then lets
// the signal end the process as it would have, with the same status. A
// signal that is ignored or handled by someone else when the first file is
// held keeps its action. SIGKILL cannot be caught: after it the file stays.
//
// Threads: any thread may hold and release files. Each name is copied into a
// fixed slot, which is all the handler reads: it never meets memory that is
// being freed, and calls nothing but unlink and raise.
#ifndef RemovedOnSignal_h
#define RemovedOnSignal_h

#include <signal.h>

#include <string>

namespace ombrel_report_tool {

// Holds iPath (made absolute, so that a change of folder does not lose it)
// for removal on a signal; returns its slot, or -1 when every slot is taken
// or the name is too long, and the file is then removed by its owner alone.
int HoldForRemovalOnSignal(const std::string& iPath);

// Gives the slot back: the file is the owner's again. -1 is no slot.
void ReleaseRemovalOnSignal(int iSlot);

// Delays the signals above on this thread while it lives, so that a step
// from one state of the disk to the next (a temporary name made and held, a
// name renamed away and released) is never cut in the middle; a signal that
// came meanwhile takes effect when the step is done. Not copyable: it stands
// for the mask it restores.
class SignalsHeldBack {
 public:
  SignalsHeldBack();
  ~SignalsHeldBack();
  SignalsHeldBack(const SignalsHeldBack&) = delete;
  SignalsHeldBack& operator=(const SignalsHeldBack&) = delete;

 private:
  sigset_t _Previous;
};

}  // namespace ombrel_report_tool

#endif
