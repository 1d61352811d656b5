#pragma once
// What to do when Windows refuses to replace an existing zenota.txt.
//
// CreateFileW with CREATE_ALWAYS and ordinary attributes fails with
// ERROR_ACCESS_DENIED over an existing hidden or system file: such a file is
// replaced only by a call that asks for the same hidden and system
// attributes. The same error also comes for a read-only file and a folder,
// which no attributes can replace.

#include <cstdint>

namespace zenota::platform {

// The attributes to call CreateFileW with once more after CREATE_ALWAYS with
// FILE_ATTRIBUTE_NORMAL failed with ERROR_ACCESS_DENIED, given the existing
// file's attributes (GetFileAttributesW: FILE_ATTRIBUTE_* bits, or
// INVALID_FILE_ATTRIBUTES when they cannot be read): the file's hidden and
// system bits for a hidden or system file that is neither read-only nor a
// folder; otherwise 0, for none: access denied stands.
std::uint32_t attributes_to_create_again(std::uint32_t existing) noexcept;

}  // namespace zenota::platform
