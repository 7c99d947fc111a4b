#include "RemovedOnSignal.h"

#include <limits.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <mutex>

namespace ombrel_report_tool {

namespace {

constexpr int kSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGTERM, SIGALRM,  SIGUSR1,
                            SIGUSR2, SIGXCPU, SIGXFSZ, SIGPROF, SIGVTALRM};

enum SlotState : int { kFree, kFilling, kHeld };

// A handler may only read what cannot change under it: a slot's state says
// whether its name is whole.
static_assert(std::atomic<int>::is_always_lock_free, "the handler reads the slots without a lock");

// More than the tool ever has open at once (one file per command at a time).
struct Slot {
  std::atomic<int> State{kFree};
  char Path[PATH_MAX];
};
Slot gSlots[8];

std::once_flag gInstalled;

extern "C" void RemoveHeldFiles(int iSignal) {
  const int saved = errno;
  for (Slot& slot : gSlots) {
    if (slot.State.load() == kHeld) ::unlink(slot.Path);
  }
  errno = saved;
  // The action is the default again (SA_RESETHAND); the signal, held back
  // while the handler runs, ends the process once it returns.
  ::raise(iSignal);
}

void InstallHandlers() {
  for (const int signal : kSignals) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    if ((current.sa_flags & SA_SIGINFO) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction removing {};
    removing.sa_handler = RemoveHeldFiles;
    ::sigfillset(&removing.sa_mask);
    removing.sa_flags = static_cast<int>(SA_RESETHAND);
    ::sigaction(signal, &removing, nullptr);
  }
}

}  // namespace

int HoldForRemovalOnSignal(const std::string& iPath) {
  std::error_code failed;
  const std::string path = std::filesystem::absolute(iPath, failed).string();
  if (failed || path.size() >= PATH_MAX) return -1;
  std::call_once(gInstalled, InstallHandlers);
  for (int i = 0; i < static_cast<int>(std::size(gSlots)); ++i) {
    Slot& slot = gSlots[i];
    int expected = kFree;
    if (!slot.State.compare_exchange_strong(expected, kFilling)) continue;
    std::memcpy(slot.Path, path.c_str(), path.size() + 1);
    slot.State.store(kHeld);
    return i;
  }
  return -1;
}

void ReleaseRemovalOnSignal(int iSlot) {
  if (iSlot >= 0) gSlots[iSlot].State.store(kFree);
}

SignalsHeldBack::SignalsHeldBack() {
  sigset_t held;
  ::sigemptyset(&held);
  for (const int signal : kSignals) ::sigaddset(&held, signal);
  ::pthread_sigmask(SIG_BLOCK, &held, &_Previous);
}

SignalsHeldBack::~SignalsHeldBack() { ::pthread_sigmask(SIG_SETMASK, &_Previous, nullptr); }

}  // namespace ombrel_report_tool
