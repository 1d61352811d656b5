/*
 * Screens an existing file's attribute bits by early exits, then a mask, making no system call
 * itself.
 */
#include "platform/windows/attributes_to_create_again.hpp"

#include <windows.h>

namespace zenota::platform {

std::uint32_t attributes_to_create_again(std::uint32_t existing) noexcept {
  if (existing == INVALID_FILE_ATTRIBUTES) return 0;  // gone, or not ours to read
  constexpr std::uint32_t kNeverReplaced = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY;
  if ((existing & kNeverReplaced) != 0) return 0;
  // Hidden with archive, 0x22, yields 0x2; archive alone, 0x20, yields 0.
  return existing & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

}  // namespace zenota::platform
