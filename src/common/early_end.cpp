/*
 * Holds one atomic pointer to the output still owed, which registration replaces and an early end
 * reads without clearing.
 */
#include "common/early_end.hpp"

#include <atomic>

namespace zenota {
namespace {

std::atomic<const PendingOutput*> registered{nullptr};
static_assert(std::atomic<const PendingOutput*>::is_always_lock_free,
              "a signal handler takes the pending output");

}  // namespace

void register_pending_output(const PendingOutput* pending) noexcept {
  // Pairs with the acquire load below: whoever sees the pointer also sees what was written to the
  // object before registration.
  registered.store(pending, std::memory_order_release);
}

std::optional<RunFailure> write_pending_output() noexcept {
  const PendingOutput* pending = registered.load(std::memory_order_acquire);
  if (pending == nullptr) return std::nullopt;
  return pending->write_pending();
}

}  // namespace zenota
