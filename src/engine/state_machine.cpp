#include "engine/state_machine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include <boost/make_shared.hpp>

#include "engine/text_hash.h"
#include "protocol/response_keys.h"
#include "serialize/number_conversion.h"

namespace experimentation {

using ordwin::serialize::FindMember;
using ordwin::serialize::JsonArray;

void FSMStateMachine::Build(const JsonValue& definition) {
    States.clear();
    Current = States.size();
    SmType = 0;
    if (definition.GetType() != ordwin::serialize::Object) return;
    const ordwin::serialize::JsonObject& members = definition.GetObject();

    std::int32_t smType = 0;
    if (const JsonValue* member = FindMember(members, keys::kSmType)) {
        // Any kind but a number, Null included, throws here and leaves the machine without states.
        smType = ordwin::serialize::SaturatingInt32(member->GetNumber());
    }
    std::vector<std::string> contexts;
    const JsonValue* age = FindMember(members, keys::kAge);
    if (age != nullptr && age->GetType() == ordwin::serialize::Array) {
        for (const JsonValue& context : age->GetArray()) {
            if (context.GetType() == ordwin::serialize::String) contexts.push_back(context.GetString());
        }
    }
    Build(smType, std::move(contexts));
}

void FSMStateMachine::Build(std::int32_t smType, std::vector<std::string> contexts) {
    // Built aside: a failing allocation must not leave a sequence without its final state.
    std::vector<FsmState> states;
    states.reserve(contexts.size() + 1);
    for (std::string& context : contexts)
        states.push_back(FsmState{std::move(context), states.empty() ? FirstState : MiddleState});
    if (!states.empty()) states.push_back(FsmState{std::string(), FinalState});
    States.swap(states);
    Current = 0;
    SmType = smType;
}

namespace {

constexpr std::size_t kWordSize = sizeof(std::uint64_t);

// A context of up to eight bytes as its bytes, zero-padded; a longer one as a hash of all of them.
std::uint64_t WordOf(const char* text, std::size_t size) noexcept {
    if (size > kWordSize) return HashText(text, size);
    std::uint64_t word = 0;
    std::memcpy(&word, text, size);
    return word;
}

std::uint32_t SaturatedSize(std::size_t size) noexcept {
    return size < UINT32_MAX ? static_cast<std::uint32_t>(size) : UINT32_MAX;
}

}  // namespace

StateMachineRegistry::StateMachineRegistry() = default;
StateMachineRegistry::~StateMachineRegistry() = default;

std::vector<StateMachineRegistry::ContextKey> StateMachineRegistry::KeysOf(const FSMStateMachine& machine) {
    const std::vector<FsmState>& states = machine.GetStates();
    // A step and its reset bit share 32 bits; two billion expected contexts would not fit in
    // memory anyway.
    if (states.size() >= kResetsOnMismatch) throw std::bad_alloc();
    std::vector<ContextKey> keys;
    keys.reserve(states.size());
    for (const FsmState& state : states) {
        const bool isFinal = state.Kind == FinalState;
        keys.push_back(ContextKey{WordOf(state.Context.data(), state.Context.size()),
                                  SaturatedSize(state.Context.size()), isFinal ? 1u : 0u});
    }
    return keys;
}

StateMachineRegistry::Place StateMachineRegistry::Locate(const std::string& smid) const {
    if (chunks_.empty()) return Place{0, 0};
    // The last chunk whose first SMID is not after smid, then the first place in it not before it.
    auto after = std::upper_bound(chunks_.begin() + 1, chunks_.end(), smid,
                                  [](const std::string& wanted, const std::unique_ptr<Chunk>& chunk) {
                                      return wanted < *chunk->homes[0].smid;
                                  });
    const std::size_t index = static_cast<std::size_t>(after - chunks_.begin()) - 1;
    const Chunk& chunk = *chunks_[index];
    const Home* home = std::lower_bound(
        chunk.homes, chunk.homes + chunk.count, smid,
        [](const Home& candidate, const std::string& wanted) { return *candidate.smid < wanted; });
    return Place{index, static_cast<std::uint32_t>(home - chunk.homes)};
}

void StateMachineRegistry::MakeRoom(Place& place) {
    if (chunks_.empty()) {
        chunks_.push_back(std::make_unique<Chunk>());
        place = Place{0, 0};
        return;
    }
    Chunk& full = *chunks_[place.chunk];
    if (full.count < kChunkSize) return;
    // Allocated before anything moves, so that running out of memory changes nothing.
    chunks_.reserve(chunks_.size() + 1);
    auto upper = std::make_unique<Chunk>();
    constexpr std::uint32_t kHalf = kChunkSize / 2;
    MoveMachines(full, kHalf, kChunkSize, *upper, 0);
    upper->count = kChunkSize - kHalf;
    full.count = kHalf;
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(place.chunk) + 1, std::move(upper));
    if (place.index > kHalf) {
        ++place.chunk;
        place.index -= kHalf;
    }
}

bool StateMachineRegistry::Register(const std::string& smid, const JsonValue& definition) {
    // One allocation for the machine and its count. A Build that throws drops the new machine
    // before the registry has been touched.
    boost::shared_ptr<FSMStateMachine> machine = boost::make_shared<FSMStateMachine>();
    machine->Build(definition);
    if (machine->IsEmpty()) return false;
    Store(smid, std::move(machine));
    return true;
}

bool StateMachineRegistry::Register(const std::string& smid, std::int32_t smType,
                                    std::vector<std::string> contexts) {
    if (contexts.empty()) return false;
    boost::shared_ptr<FSMStateMachine> machine = boost::make_shared<FSMStateMachine>();
    machine->Build(smType, std::move(contexts));
    Store(smid, std::move(machine));
    return true;
}

void StateMachineRegistry::Store(const std::string& smid, boost::shared_ptr<FSMStateMachine> machine) {
    std::vector<ContextKey> keys = KeysOf(*machine);

    // Everything that can fail comes first: room in the walk (a split chunk holds the same
    // machines in the same order), then the map's entry; from there on nothing allocates.
    Place place = Locate(smid);
    const bool replaces = !chunks_.empty() && place.index < chunks_[place.chunk]->count &&
                          *chunks_[place.chunk]->homes[place.index].smid == smid;
    if (!replaces) MakeRoom(place);
    const auto inserted = machines_.try_emplace(smid);
    Entry& entry = inserted.first->second;
    entry.machine = std::move(machine);
    entry.keys = std::move(keys);

    Chunk& chunk = *chunks_[place.chunk];
    if (!replaces) {
        MoveMachines(chunk, place.index, chunk.count, chunk, place.index + 1);
        ++chunk.count;
    }
    // A replaced machine's progress is lost with it: the new one starts on its first state.
    Cursor& cursor = chunk.cursors[place.index];
    cursor.keys = entry.keys.data();
    cursor.stepAndReset = entry.machine->GetSmType() == 0 ? kResetsOnMismatch : 0;
    for (std::uint32_t step = 0; step < kNearSteps && step < entry.keys.size(); ++step)
        chunk.near[step][place.index] = entry.keys[step];
    PointAt(cursor, entry.keys[0], 0);
    chunk.homes[place.index] = Home{&inserted.first->first, entry.machine.get()};
}

void StateMachineRegistry::MoveMachines(const Chunk& from, std::uint32_t first, std::uint32_t last, Chunk& to,
                                        std::uint32_t at) noexcept {
    // Overlapping moves within a chunk go towards its end, so they copy from the back.
    std::copy_backward(from.cursors + first, from.cursors + last, to.cursors + at + (last - first));
    std::copy_backward(from.homes + first, from.homes + last, to.homes + at + (last - first));
    for (std::uint32_t step = 0; step < kNearSteps; ++step)
        std::copy_backward(from.near[step] + first, from.near[step] + last,
                           to.near[step] + at + (last - first));
}

void StateMachineRegistry::PointAt(Cursor& cursor, const ContextKey& key, std::uint32_t step) noexcept {
    cursor.stepAndReset = (cursor.stepAndReset & kResetsOnMismatch) | step;
    cursor.awaitedWord = key.word;
    cursor.awaitedSize = key.size;
}

void StateMachineRegistry::CopyProgressToMachines() const noexcept {
    if (!machinesBehind_) return;
    for (const std::unique_ptr<Chunk>& chunk : chunks_) {
        for (std::uint32_t i = 0; i < chunk->count; ++i)
            chunk->homes[i].machine->Current = chunk->cursors[i].stepAndReset & ~kResetsOnMismatch;
    }
    machinesBehind_ = false;
}

std::string StateMachineRegistry::ApplyContext(const std::string& context) {
    const std::uint64_t word = WordOf(context.data(), context.size());
    const std::uint32_t size = SaturatedSize(context.size());
    const bool settledByWord = context.size() <= kWordSize;
    for (const std::unique_ptr<Chunk>& chunkPointer : chunks_) {
        Chunk& chunk = *chunkPointer;
        for (std::uint32_t i = 0; i < chunk.count; ++i) {
            Cursor& cursor = chunk.cursors[i];
            const std::uint32_t step = cursor.stepAndReset & ~kResetsOnMismatch;
            if (cursor.awaitedWord == word && cursor.awaitedSize == size &&
                (settledByWord || chunk.homes[i].machine->GetStates()[step].Context == context)) {
                machinesBehind_ = true;
                const std::uint32_t next = step + 1;
                const ContextKey& nextKey = KeyAt(chunk, i, next);
                if (nextKey.isFinal != 0) {
                    // Reset at once, so that no machine waits on its final state between two
                    // contexts; the machines after it never see this context.
                    PointAt(cursor, chunk.near[0][i], 0);
                    return *chunk.homes[i].smid;
                }
                PointAt(cursor, nextKey, next);
            } else if (cursor.stepAndReset > kResetsOnMismatch) {
                // SmType 0, past its first state: the context that broke the sequence is not
                // tried against the first state again.
                machinesBehind_ = true;
                PointAt(cursor, chunk.near[0][i], 0);
            }
        }
    }
    return std::string();
}

const FSMStateMachine* StateMachineRegistry::Find(const std::string& smid) const {
    CopyProgressToMachines();
    const auto it = machines_.find(smid);
    return it != machines_.end() ? it->second.machine.get() : nullptr;
}

}  // namespace experimentation
