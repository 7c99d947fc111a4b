// Reference counting of the platform's objects: the count a new object starts
// with, what AddRef and Release return, deletion at zero, copies, interface
// queries, and many threads on one object.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <new>
#include <thread>
#include <vector>

#include "ZORBody.h"
#include "ZOREdge.h"
#include "ZORGeometry.h"

namespace {

// A geometry of any kind that counts its destructions.
template <typename Base>
class Probe : public Base {
 public:
  // The counter is borrowed, so it must outlive the probe. Copies take over the same pointer, so
  // an original and its copy add to one total.
  explicit Probe(std::atomic<int>* oDestroyed) noexcept : _Destroyed(oDestroyed) {}
  Probe(const Probe&) = default;
  Probe& operator=(const Probe&) = default;

 protected:
  // Protected, so a test cannot put a probe on the stack or delete it directly; it has to go
  // through Release.
  ~Probe() override { ++*_Destroyed; }

 private:
  std::atomic<int>* _Destroyed;
};

template <typename Base>
class RefCount : public testing::Test {};
using Kinds = testing::Types<ZORGeometry, ZOREdge, ZORBody>;
TYPED_TEST_SUITE(RefCount, Kinds);

TYPED_TEST(RefCount, CountsAndDeletesAtZero) {
  std::atomic<int> destroyed{0};
  // Held as a geometry: deletion goes through the virtual destructor.
  ZORGeometry* object = new Probe<TypeParam>(&destroyed);
  EXPECT_EQ(object->GetRefCount(), 1u);
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->AddRef(), 3u);
  EXPECT_EQ(object->Release(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  EXPECT_EQ(destroyed, 0);
  // The object is gone after this call, so the next check reads the counter on the stack and not
  // the object.
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(destroyed, 1);
}

TYPED_TEST(RefCount, CopiesCarryNoReferences) {
  std::atomic<int> destroyed{0};
  auto* original = new Probe<TypeParam>(&destroyed);
  original->AddRef();
  original->AddRef();
  // The original stands at 3 here, yet the copy must start at 1 like any new object.
  auto* copy = new Probe<TypeParam>(*original);
  EXPECT_EQ(copy->GetRefCount(), 1u);
  // Raises the copy to 2, a count that differs both from a new object's 1 and from the original's
  // 3, so an assignment that reset or copied the count would show.
  copy->AddRef();
  *copy = *original;
  EXPECT_EQ(copy->GetRefCount(), 2u) << "assignment changed the target's count";
  EXPECT_EQ(original->GetRefCount(), 3u);
  copy->Release();
  copy->Release();
  EXPECT_EQ(destroyed, 1);
  // Three releases match the creator's reference and the two AddRef calls, so the assignment took
  // nothing from the original.
  for (int i = 0; i < 3; ++i) original->Release();
  EXPECT_EQ(destroyed, 2);
}

TEST(RefCount, QueryInterface) {
  enum Kind { kGeometry, kEdge, kBody };
  struct Case {
    Kind kind;
    const char* name;
    bool answers;
  };
  const Case cases[] = {
      {kGeometry, "ZORBaseUnknown", true},
      {kGeometry, "ZORGeometry", true},
      {kGeometry, "ZOREdge", false},
      {kGeometry, "", false},
      {kGeometry, nullptr, false},
      {kGeometry, "zorgeometry", false},
      {kEdge, "ZOREdge", true},
      {kEdge, "ZORGeometry", true},
      {kEdge, "ZORBaseUnknown", true},
      {kEdge, "ZORBody", false},
      {kBody, "ZORBody", true},
      {kBody, "ZORGeometry", true},
      {kBody, "ZOREdge", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "kind " << c.kind << " asked for " << (c.name ? c.name : "(null)"));
    ZORGeometry* object = c.kind == kEdge   ? new ZOREdge
                          : c.kind == kBody ? static_cast<ZORGeometry*>(new ZORBody)
                                            : new ZORGeometry;
    int unrelated = 0;
    // Starts as a non-null address, so a refused query passes only if it writes null itself.
    void* answer = &unrelated;
    EXPECT_EQ(object->QueryInterface(c.name, &answer), c.answers ? 0 : -1);
    // Single inheritance: every interface of these objects is at one address.
    EXPECT_EQ(answer, c.answers ? static_cast<void*>(object) : nullptr);
    // An answered query hands out a reference of its own, which takes the count from 1 to 2; a
    // refusal leaves it at 1.
    EXPECT_EQ(object->GetRefCount(), c.answers ? 2u : 1u);
    // With nowhere to put the answer, even a name the object knows is refused, and no reference
    // may be taken.
    EXPECT_EQ(object->QueryInterface("ZORGeometry", nullptr), -1);
    EXPECT_EQ(object->GetRefCount(), c.answers ? 2u : 1u);
    if (c.answers) object->Release();
    object->Release();
  }
}

TEST(RefCount, ManyThreadsOnOneObject) {
  constexpr int kThreads = 8;
  constexpr int kRounds = 20000;
  std::atomic<int> destroyed{0};
  ZORGeometry* object = new Probe<ZORGeometry>(&destroyed);
  // One reference per thread, given back by the thread itself at the end;
  // the creator's goes first, so the last thread to finish deletes.
  for (int t = 0; t < kThreads; ++t) object->AddRef();
  // Holds the threads back until the creator has released; without it a thread could finish early
  // and change the count expected below.
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      while (!go.load()) std::this_thread::yield();
      for (int i = 0; i < kRounds; ++i) {
        object->AddRef();
        object->AddRef();
        object->Release();
        object->Release();
      }
      object->Release();
    });
  }
  // The count was 1 + 8 = 9, and no thread has touched it yet, so the release returns 8.
  EXPECT_EQ(object->Release(), static_cast<unsigned long>(kThreads));
  go = true;
  // Joining comes before the check because the threads use this function's locals by reference and
  // one of them does the deletion.
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(destroyed, 1);
}

TEST(RefCount, ClassAllocatorReportsFailure) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "the sanitizer aborts on an impossible allocation instead of failing it";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
  GTEST_SKIP() << "the sanitizer aborts on an impossible allocation instead of failing it";
#endif
#endif
  // Half the address range cannot be provided, so the request must end in an exception and not in
  // a null pointer.
  EXPECT_THROW(ZORBaseUnknown::operator new(SIZE_MAX / 2), std::bad_alloc);
  void* block = ZORBaseUnknown::operator new(64);
  ASSERT_NE(block, nullptr);
  ZORBaseUnknown::operator delete(block);
}

}  // namespace
