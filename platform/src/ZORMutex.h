// ZORMutex: a mutex that clang's thread-safety analysis knows, its scoped
// lock, and the annotations that name what a lock guards, so that a member
// read or written without its lock fails to build rather than race. Internal
// to the platform library.
//
// The annotations are clang's; other compilers see nothing, and the code is
// the same. libstdc++'s std::mutex carries no annotation, hence the wrapper.
//
// Threads: as std::mutex. Ownership: a ZORMutexLock refers to its mutex
// without owning it, and holds it for its own lifetime only.
#ifndef ZORMutex_h
#define ZORMutex_h

#include <mutex>

#if defined(__clang__)
#define ZOR_THREAD_ANNOTATION(x) __attribute__((x))
#else
#define ZOR_THREAD_ANNOTATION(x)
#endif

// On a class: it is a lock.
#define ZOR_CAPABILITY(x) ZOR_THREAD_ANNOTATION(capability(x))
// On a class: it holds a lock from its construction to its destruction.
#define ZOR_SCOPED_CAPABILITY ZOR_THREAD_ANNOTATION(scoped_lockable)
// On a member: read and written only while lock x is held.
#define ZOR_GUARDED_BY(x) ZOR_THREAD_ANNOTATION(guarded_by(x))
// On a function: its caller holds lock x.
#define ZOR_REQUIRES(x) ZOR_THREAD_ANNOTATION(requires_capability(x))
// On a function: its caller does not hold lock x, which it takes.
#define ZOR_EXCLUDES(x) ZOR_THREAD_ANNOTATION(locks_excluded(x))
// On a function: it takes lock x (this object when empty), or releases it.
#define ZOR_ACQUIRE(x) ZOR_THREAD_ANNOTATION(acquire_capability(x))
#define ZOR_RELEASE(x) ZOR_THREAD_ANNOTATION(release_capability(x))
// On a function: once it returns, lock x is held.
#define ZOR_ASSERT_CAPABILITY(x) ZOR_THREAD_ANNOTATION(assert_capability(x))
// On a function: it takes the lock when it returns `taken`.
#define ZOR_TRY_ACQUIRE(taken) ZOR_THREAD_ANNOTATION(try_acquire_capability(taken))

class ZOR_CAPABILITY("mutex") ZORMutex {
 public:
  ZORMutex() = default;
  ZORMutex(const ZORMutex&) = delete;
  ZORMutex& operator=(const ZORMutex&) = delete;

  void lock() ZOR_ACQUIRE() { _Mutex.lock(); }
  void unlock() ZOR_RELEASE() { _Mutex.unlock(); }
  bool try_lock() ZOR_TRY_ACQUIRE(true) { return _Mutex.try_lock(); }

  // Tells the analysis, which does not follow a lambda from the function
  // that calls it, that the caller holds this lock; checks nothing.
  void AssertHeld() const ZOR_ASSERT_CAPABILITY(this) {}

 private:
  std::mutex _Mutex;
};

// Holds a mutex until the end of its scope: taken here, or, with kAdopt,
// already taken by a try_lock() that succeeded.
class ZOR_SCOPED_CAPABILITY ZORMutexLock {
 public:
  enum AdoptTag { kAdopt };

  explicit ZORMutexLock(ZORMutex& iMutex) ZOR_ACQUIRE(iMutex) : _Mutex(iMutex) { _Mutex.lock(); }
  ZORMutexLock(ZORMutex& iMutex, AdoptTag) ZOR_REQUIRES(iMutex) : _Mutex(iMutex) {}
  ~ZORMutexLock() ZOR_RELEASE() { _Mutex.unlock(); }

  ZORMutexLock(const ZORMutexLock&) = delete;
  ZORMutexLock& operator=(const ZORMutexLock&) = delete;

 private:
  ZORMutex& _Mutex;
};

#endif
