#include "protocol/call_gate.h"

#include "protocol/host_texts.h"

namespace experimentation {

namespace {

constexpr std::uintptr_t kCloseRequested = 1;

// A token of the calling thread, unique among the threads alive: the address of a variable of its
// own, whose alignment keeps the lowest bit free for kCloseRequested.
std::uintptr_t ThisThreadToken() noexcept {
    alignas(4) static thread_local char token;
    return reinterpret_cast<std::uintptr_t>(&token);
}

// The gate whose refusal the calling thread is logging, if any.
thread_local const CallGate* refusalBeingLogged = nullptr;

}  // namespace

CallGate::Holder CallGate::Enter() noexcept {
    const std::uintptr_t me = ThisThreadToken();
    std::uintptr_t held = 0;
    if (state_.compare_exchange_strong(held, me, std::memory_order_acquire, std::memory_order_relaxed))
        return Holder::None;
    return (held & ~kCloseRequested) == me ? Holder::ThisThread : Holder::AnotherThread;
}

bool CallGate::Leave() noexcept {
    std::uintptr_t held = ThisThreadToken();
    // Fails only when a close was requested: the holder keeps the gate and destroys the object.
    return !state_.compare_exchange_strong(held, 0, std::memory_order_release, std::memory_order_acquire);
}

bool CallGate::RequestClose() noexcept {
    std::uintptr_t held = state_.load(std::memory_order_acquire);
    for (;;) {
        if (held == 0) {
            if (state_.compare_exchange_weak(held, ThisThreadToken(), std::memory_order_acquire,
                                             std::memory_order_acquire))
                return true;
        } else if (state_.compare_exchange_weak(held, held | kCloseRequested, std::memory_order_acq_rel,
                                                std::memory_order_acquire)) {
            return false;
        }
    }
}

CallGate::RefusalLine::RefusalLine(const CallGate& gate) noexcept
    : claimed_(refusalBeingLogged != &gate), previous_(refusalBeingLogged) {
    if (claimed_) refusalBeingLogged = &gate;
}

CallGate::RefusalLine::~RefusalLine() {
    if (claimed_) refusalBeingLogged = previous_;
}

std::string RefusedCallLine(CallGate::Holder holder, const char* operation) {
    return (holder == CallGate::Holder::AnotherThread ? texts::kLogOtherThreadRefused
                                                      : texts::kLogReentryRefused) +
           std::string(operation);
}

}  // namespace experimentation
