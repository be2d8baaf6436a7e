#include "engine/state_machine.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <utility>

#include <boost/make_shared.hpp>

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

    if (const JsonValue* smType = FindMember(members, keys::kSmType)) {
        // Any kind but a number, Null included, throws here and leaves the machine without states.
        SmType = ordwin::serialize::SaturatingInt32(smType->GetNumber());
    }

    const JsonValue* age = FindMember(members, keys::kAge);
    if (age == nullptr || age->GetType() != ordwin::serialize::Array) return;
    const JsonArray& contexts = age->GetArray();
    // Built aside: a failing allocation must not leave a sequence without its final state.
    std::vector<FsmState> states;
    states.reserve(contexts.size() + 1);
    for (const JsonValue& context : contexts) {
        if (context.GetType() != ordwin::serialize::String) continue;
        states.push_back(FsmState{context.GetString(), states.empty() ? FirstState : MiddleState});
    }
    if (states.empty()) return;
    states.push_back(FsmState{std::string(), FinalState});
    States.swap(states);
    Current = 0;
}

namespace {

std::uint64_t HeadOf(const char* text, std::size_t size) noexcept {
    std::uint64_t head = 0;
    std::memcpy(&head, text, size < sizeof head ? size : sizeof head);
    return head;
}

std::uint32_t SaturatedSize(std::size_t size) noexcept {
    return size < UINT32_MAX ? static_cast<std::uint32_t>(size) : UINT32_MAX;
}

// Indices into the walk's arrays are 32 bits wide; four billion expected contexts would not fit
// in memory anyway. Throws std::bad_alloc for an array that has grown past them.
void RequireIndexable(std::size_t size) {
    if (size >= UINT32_MAX) throw std::bad_alloc();
}

std::uint32_t Index(std::size_t index) {
    RequireIndexable(index);
    return static_cast<std::uint32_t>(index);
}

}  // namespace

bool StateMachineRegistry::Register(const std::string& smid, const JsonValue& definition) {
    // One allocation for the machine and its count. A Build that throws drops the new machine
    // before the registry has been touched.
    boost::shared_ptr<FSMStateMachine> machine = boost::make_shared<FSMStateMachine>();
    machine->Build(definition);
    if (machine->IsEmpty()) return false;
    // Room first, so that nothing can fail once the map has changed.
    if (registered_.size() == registered_.capacity()) registered_.reserve(2 * registered_.size() + 8);
    // The machine a replacement destroys may be in the walk: the others keep their progress in
    // their machines from here until the merge.
    CopyProgressToMachines();
    const auto entry = machines_.insert_or_assign(smid, std::move(machine)).first;
    registered_.push_back(entry);
    return true;
}

void StateMachineRegistry::AppendMachine(const std::string& smid, FSMStateMachine& machine, std::size_t step,
                                         std::vector<Cursor>& cursors, std::vector<Home>& homes,
                                         std::vector<ContextKey>& keys,
                                         std::vector<const std::string*>& texts) {
    const std::uint32_t first = Index(keys.size());
    for (const FsmState& state : machine.GetStates()) {
        const bool isFinal = state.Kind == FinalState;
        keys.push_back(ContextKey{HeadOf(state.Context.data(), state.Context.size()),
                                  SaturatedSize(state.Context.size()), isFinal ? 1u : 0u});
        texts.push_back(isFinal ? nullptr : &state.Context);
    }
    RequireIndexable(keys.size());
    const ContextKey& awaited = keys[first + step];
    cursors.push_back(Cursor{awaited.head, awaited.size, static_cast<std::uint32_t>(step), first,
                             machine.GetSmType() == 0});
    homes.push_back(Home{&smid, &machine});
}

void StateMachineRegistry::MergeRegistered() {
    // Registered once or more: one entry of the map each, in SMID order.
    std::vector<Machines::iterator> added = registered_;
    std::sort(added.begin(), added.end(),
              [](Machines::iterator a, Machines::iterator b) { return a->first < b->first; });
    added.erase(std::unique(added.begin(), added.end()), added.end());

    std::vector<Cursor> cursors;
    std::vector<Home> homes;
    std::vector<ContextKey> keys;
    std::vector<const std::string*> texts;
    const std::size_t machineCount = machines_.size();
    cursors.reserve(machineCount);
    homes.reserve(machineCount);
    std::size_t keyCount = keys_.size();
    for (const Machines::iterator& entry : added)
        keyCount += entry->second->GetStates().size();
    keys.reserve(keyCount);
    texts.reserve(keyCount);

    // The walk's own entries are copied as they stand, with their progress, except those whose
    // machine a registration replaced; the registered machines go in at their place.
    std::size_t kept = 0;
    auto keepUntil = [&](std::size_t end) {
        for (; kept < end; ++kept) {
            Cursor cursor = cursors_[kept];
            std::size_t last = cursor.first;
            while (keys_[last].isFinal == 0)
                ++last;
            const std::uint32_t first = Index(keys.size());
            keys.insert(keys.end(), keys_.begin() + cursor.first, keys_.begin() + last + 1);
            texts.insert(texts.end(), keyTexts_.begin() + cursor.first, keyTexts_.begin() + last + 1);
            RequireIndexable(keys.size());
            cursor.first = first;
            cursors.push_back(cursor);
            homes.push_back(homes_[kept]);
        }
    };
    for (const Machines::iterator& entry : added) {
        const auto place =
            std::lower_bound(homes_.begin() + static_cast<std::ptrdiff_t>(kept), homes_.end(), entry->first,
                             [](const Home& home, const std::string& smid) { return *home.smid < smid; });
        keepUntil(static_cast<std::size_t>(place - homes_.begin()));
        // The walk's entry of a replaced machine names a machine that is gone.
        if (kept < homes_.size() && homes_[kept].smid == &entry->first) ++kept;
        FSMStateMachine& machine = *entry->second;
        AppendMachine(entry->first, machine, machine.GetCurrent(), cursors, homes, keys, texts);
    }
    keepUntil(homes_.size());

    cursors_.swap(cursors);
    homes_.swap(homes);
    keys_.swap(keys);
    keyTexts_.swap(texts);
    registered_.clear();
}

void StateMachineRegistry::PointAt(Cursor& cursor, std::uint32_t step) const noexcept {
    const ContextKey& key = keys_[cursor.first + step];
    cursor.step = step;
    cursor.awaitedHead = key.head;
    cursor.awaitedSize = key.size;
}

void StateMachineRegistry::CopyProgressToMachines() const noexcept {
    if (!machinesBehind_) return;
    for (std::size_t i = 0; i < cursors_.size(); ++i)
        homes_[i].machine->Current = cursors_[i].step;
    machinesBehind_ = false;
}

std::string StateMachineRegistry::ApplyContext(const std::string& context) {
    if (!registered_.empty()) MergeRegistered();
    const std::uint64_t head = HeadOf(context.data(), context.size());
    const std::uint32_t size = SaturatedSize(context.size());
    const std::size_t count = cursors_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Cursor& cursor = cursors_[i];
        // The head settles it for a context of up to eight bytes; only a longer one that agrees
        // in length and head is compared whole.
        const bool awaited =
            cursor.awaitedSize == size && cursor.awaitedHead == head &&
            (context.size() <= sizeof head || *keyTexts_[cursor.first + cursor.step] == context);
        if (awaited) {
            machinesBehind_ = true;
            const std::uint32_t next = cursor.step + 1;
            if (keys_[cursor.first + next].isFinal != 0) {
                // Reset at once, so that no machine waits on its final state between two contexts;
                // the machines after it never see this context.
                PointAt(cursor, 0);
                return *homes_[i].smid;
            }
            PointAt(cursor, next);
        } else if (cursor.resetsOnMismatch && cursor.step != 0) {
            // The context that broke the sequence is not tried against the first state again.
            machinesBehind_ = true;
            PointAt(cursor, 0);
        }
    }
    return std::string();
}

const FSMStateMachine* StateMachineRegistry::Find(const std::string& smid) const {
    CopyProgressToMachines();
    const auto it = machines_.find(smid);
    return it != machines_.end() ? it->second.get() : nullptr;
}

}  // namespace experimentation
