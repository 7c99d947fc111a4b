#include "ZORCatalogRecent.h"

#if __has_include(<link.h>)
#include <link.h>
#define ZOR_HAS_PHDR 1
#endif

#include <mutex>

namespace zor_catalog {

RecentDefaults gRecentDefaults;
std::atomic<std::uint64_t> gLoadGeneration{1};
std::atomic<std::uint64_t> gNoSentenceName{0};

namespace {

// Orders a note against a new generation: a note made after the generation
// it was found in ended would outlive the load that ended it.
std::mutex gNoting;

#if defined(ZOR_HAS_PHDR)
struct Span {
  std::uintptr_t begin;
  std::uintptr_t end;
  bool readOnly;
};

int FindReadOnly(dl_phdr_info* iInfo, std::size_t, void* ioSpan) {
  Span& span = *static_cast<Span*>(ioSpan);
  for (ElfW(Half) i = 0; i < iInfo->dlpi_phnum; ++i) {
    const ElfW(Phdr)& segment = iInfo->dlpi_phdr[i];
    if (segment.p_type != PT_LOAD || (segment.p_flags & PF_W) != 0) continue;
    const std::uintptr_t start = iInfo->dlpi_addr + segment.p_vaddr;
    if (span.begin >= start && span.end <= start + segment.p_memsz) {
      span.readOnly = true;
      return 1;
    }
  }
  return 0;
}
#endif

}  // namespace

void NewLoadGeneration() noexcept {
  const std::lock_guard<std::mutex> lock(gNoting);
  gLoadGeneration.fetch_add(1, std::memory_order_acq_rel);
  gNoSentenceName.store(0, std::memory_order_release);
}

void NoteNoSentenceName(std::string_view iName, std::uint64_t iGeneration) noexcept {
  const auto begin = reinterpret_cast<std::uintptr_t>(iName.data());
  if (iName.empty() || iName.size() > kNotedNameBytes || (begin >> 48) != 0) return;
#if defined(ZOR_HAS_PHDR)
  Span span{begin, begin + iName.size(), false};
  dl_iterate_phdr(&FindReadOnly, &span);
  if (!span.readOnly) return;
#else
  // Without a way to tell a module's read-only image, names are told by
  // their bytes alone.
  return;
#endif
  const std::lock_guard<std::mutex> lock(gNoting);
  if (gLoadGeneration.load(std::memory_order_acquire) != iGeneration) return;
  gNoSentenceName.store(NameWord(iName), std::memory_order_release);
}

}  // namespace zor_catalog
