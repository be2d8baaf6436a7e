// CallGate: the door through which calls enter one SDK object. One call at a time is let in,
// whichever thread makes it; a call that finds another in progress learns who holds the door (its
// own thread: a host calling back from inside one of the object's host calls, or the SDK running one
// of its own operations; or another thread) before it reads or changes anything, and is refused.
// One atomic word: entering and leaving cost a compare-and-swap and a store.
#ifndef EXPERIMENTATION_PROTOCOL_CALL_GATE_H
#define EXPERIMENTATION_PROTOCOL_CALL_GATE_H

#include <atomic>
#include <cstdint>
#include <string>

namespace experimentation {

class CallGate {
public:
    enum class Holder {
        None,           // the gate was free: the caller holds it now and leaves it with Leave
        ThisThread,     // a call of the calling thread holds it
        AnotherThread,  // a call of another thread holds it
    };

    CallGate() = default;
    CallGate(const CallGate&) = delete;
    CallGate& operator=(const CallGate&) = delete;

    // Takes the gate for the calling thread when no call holds it; otherwise takes nothing.
    Holder Enter() noexcept;
    // Gives the gate back. True when a close was requested meanwhile: the gate then stays taken,
    // and the caller destroys the object it guards.
    bool Leave() noexcept;
    // The object is to go. True when no call held the gate: the caller holds it now and destroys
    // the object. Otherwise the call that holds it learns it from its Leave.
    bool RequestClose() noexcept;

    // The one line of a refused call. Claimed unless the calling thread is already logging a
    // refusal of this gate: a host whose Log calls back in is refused without a line of its own,
    // rather than without end.
    class RefusalLine {
    public:
        explicit RefusalLine(const CallGate& gate) noexcept;
        ~RefusalLine();
        RefusalLine(const RefusalLine&) = delete;
        RefusalLine& operator=(const RefusalLine&) = delete;
        bool Claimed() const noexcept { return claimed_; }

    private:
        bool claimed_;
        const CallGate* previous_;  // the refusal of another gate that this line's logging is part of
    };

private:
    // The holder's thread token, with kCloseRequested set once a close is asked for; 0 when free.
    std::atomic<std::uintptr_t> state_{0};
};

// The line that a call refused at the door logs, the same for the C++ class and the C interface:
// operation is the C++ operation's name. holder is what Enter found: AnotherThread, or ThisThread
// for a call made from inside one of the object's host calls. Throws std::bad_alloc.
std::string RefusedCallLine(CallGate::Holder holder, const char* operation);

// Holds a gate that Enter found free, and leaves it when it goes; holds nothing for a nested call.
class GatePass {
public:
    GatePass(CallGate& gate, CallGate::Holder holder) noexcept
        : gate_(holder == CallGate::Holder::None ? &gate : nullptr) {}
    ~GatePass() {
        if (gate_ != nullptr) gate_->Leave();
    }
    GatePass(const GatePass&) = delete;
    GatePass& operator=(const GatePass&) = delete;

private:
    CallGate* gate_;
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_PROTOCOL_CALL_GATE_H
