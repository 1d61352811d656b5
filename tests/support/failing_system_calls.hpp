#pragma once
// System calls made to fail for real, as a failing disk, network or FUSE file
// system makes them fail: a seccomp filter of the calling process (and of
// what it execs) answers chosen calls with an error instead of running them.
// Linux only (ZENOTA_LINUX_TESTS): elsewhere fail_system_calls installs
// nothing and says so, and the tests that need it skip. The unit tests of
// the POSIX platform and the end-to-end tests install it in a child
// process.

#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

#if defined(ZENOTA_LINUX_TESTS)
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>

#include <array>
#include <cstddef>
#include <cstdint>
#endif

namespace zenota::testing_support {

#if !defined(ZENOTA_LINUX_TESTS)

// No seccomp: nothing is made to fail (ENOSYS).
inline constexpr std::initializer_list<long> kFileStatusCalls = {};
inline constexpr std::initializer_list<long> kWaitCalls = {};
inline bool fail_system_calls(std::initializer_list<long> /*calls*/, int /*error*/,
                              unsigned /*from_descriptor*/ = 0) noexcept {
  errno = ENOSYS;
  return false;
}

#else

// The architecture the filter checks the calls against: a call of another
// (a 32-bit call of a 64-bit process) runs as it is.
#if defined(__x86_64__)
inline constexpr std::uint32_t kFilterArchitecture = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
inline constexpr std::uint32_t kFilterArchitecture = AUDIT_ARCH_AARCH64;
#elif defined(__arm__)
inline constexpr std::uint32_t kFilterArchitecture = AUDIT_ARCH_ARM;
#elif defined(__s390x__)
inline constexpr std::uint32_t kFilterArchitecture = AUDIT_ARCH_S390X;
#elif defined(__i386__)
inline constexpr std::uint32_t kFilterArchitecture = AUDIT_ARCH_I386;
#else
inline constexpr std::uint32_t kFilterArchitecture = 0;  // none: nothing is made to fail
#endif

// The calls that tell a descriptor's kind, whichever of them the C library's
// fstat makes.
inline constexpr std::initializer_list<long> kFileStatusCalls = {
#if defined(SYS_fstat)
    SYS_fstat,
#endif
#if defined(SYS_fstat64)
    SYS_fstat64,
#endif
#if defined(SYS_newfstatat)
    SYS_newfstatat,
#endif
#if defined(SYS_fstatat64)
    SYS_fstatat64,
#endif
#if defined(SYS_statx)
    SYS_statx,
#endif
};

// The calls that wait for a descriptor to be ready, whichever of them the C
// library's poll or select makes (aarch64 has no poll call: glibc makes
// ppoll; select is pselect6 there).
inline constexpr std::initializer_list<long> kWaitCalls = {
#if defined(SYS_poll)
    SYS_poll,
#endif
#if defined(SYS_ppoll)
    SYS_ppoll,
#endif
#if defined(SYS_ppoll_time64)
    SYS_ppoll_time64,
#endif
#if defined(SYS_select)
    SYS_select,
#endif
#if defined(SYS__newselect)
    SYS__newselect,
#endif
#if defined(SYS_pselect6)
    SYS_pselect6,
#endif
#if defined(SYS_pselect6_time64)
    SYS_pselect6_time64,
#endif
};

// From now on each call of `calls` whose first argument (a descriptor) is
// `from_descriptor` or more fails with `error` without running; every
// other call runs. Async-signal-safe (a child between fork and exec may
// call it). False when the filter could not be installed (no seccomp, as
// under qemu-user, or an unknown architecture).
inline bool fail_system_calls(std::initializer_list<long> calls, int error,
                              std::uint32_t from_descriptor = 0) noexcept {
  constexpr std::size_t kMostCalls = 8;
  if (kFilterArchitecture == 0 || calls.size() > kMostCalls) return false;
  // The architecture's check (3), the number (1), one jump per call, the
  // allow of the others (1), the descriptor's check (3) and the failure (1).
  std::array<sock_filter, 9 + kMostCalls> program{};
  std::size_t n = 0;
  const auto op = [&](std::uint16_t code, std::uint32_t k, std::uint8_t jt = 0,
                      std::uint8_t jf = 0) {
    program[n++] = sock_filter{code, jt, jf, k};
  };
  op(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch));
  op(BPF_JMP | BPF_JEQ | BPF_K, kFilterArchitecture, 1, 0);
  op(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
  op(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr));
  // Call i jumps over the calls after it and the allow to the check.
  const auto count = static_cast<std::uint8_t>(calls.size());
  std::uint8_t index = 0;
  for (const long call : calls) {
    op(BPF_JMP | BPF_JEQ | BPF_K, static_cast<std::uint32_t>(call),
       static_cast<std::uint8_t>(count - index), 0);
    ++index;
  }
  op(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
  // The low word of the first argument, compared unsigned: no descriptor
  // reaches 2^31.
  constexpr bool kBigEndian = __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__;
  op(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args) + (kBigEndian ? 4 : 0));
  op(BPF_JMP | BPF_JGE | BPF_K, from_descriptor, 1, 0);
  op(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
  op(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | (static_cast<std::uint32_t>(error) & SECCOMP_RET_DATA));
  const sock_fprog filter{static_cast<unsigned short>(n), program.data()};
  return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
         ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &filter, 0, 0) == 0;
}

#endif  // ZENOTA_LINUX_TESTS

}  // namespace zenota::testing_support
