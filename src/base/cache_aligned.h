#pragma once
// Storage that starts on a cache line (64 bytes, the width of an AVX-512 register), so that
// the speed of the loops over a grid does not depend on where the heap happens to place it:
// std::vector<T, CacheAligned<T>>.

#include <cstddef>
#include <new>

namespace quillmere {

template <typename T>
struct CacheAligned {
  using value_type = T;
  static constexpr std::align_val_t kAlignment{64};

  CacheAligned() = default;
  template <typename U>
  CacheAligned(const CacheAligned<U>&) {}

  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlignment)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, kAlignment); }

  template <typename U>
  bool operator==(const CacheAligned<U>&) const {
    return true;
  }
};

}  // namespace quillmere
