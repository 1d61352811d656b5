#pragma once
// bit_cast: the object representation of a value read as another type of the
// same size, as C++20's std::bit_cast does.
//
// The program's own name for it, so that a standard library without
// std::bit_cast (libc++ before 14) builds the program too: there the
// compiler's __builtin_bit_cast, which std::bit_cast is made of wherever it
// exists, does the same.

#include <type_traits>
#include <version>

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace zenota {

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
template <class To, class From>
requires(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
         std::is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

}  // namespace zenota
