// SPDX-License-Identifier: MIT
// Generational slots: the part of the handle table that turns objects into 32-bit handles and
// back. Not synchronised; the caller holds the table's lock.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>
#include <vector>

#include "zemgfx.h"

namespace zemgfx {

// A handle is  kind (bits 31-30) | slot (bits 29-16) | generation (bits 15-0).
// Kind 0 and 3 are never given out, so 0 and any value with those top bits is refused at once.
// A slot's generation goes up by one, modulo 2^16, each time its object is destroyed.
enum class Kind : uint32_t { Bitmap = 1, Dc = 2 };

inline constexpr uint32_t kSlotBits = 14;
inline constexpr uint32_t kGenerationBits = 16;

// Slots are used fresh until every one exists, then reused oldest-freed first. A freed slot
// thus waits behind every other free slot, at least kSlotCount - n creations where n is the
// number alive, and a handle's value can come back only after 2^GenerationBits such waits.
// The widths are parameters so that tests can wrap a generation in a few thousand creations.
template <class T, uint32_t SlotBits = kSlotBits, uint32_t GenerationBits = kGenerationBits>
class SlotTable {
    static_assert(std::is_nothrow_move_assignable_v<T>);
    static_assert(SlotBits + GenerationBits <= 30, "the kind needs the top two bits");

public:
    static constexpr uint32_t kSlotCount = 1u << SlotBits;
    static constexpr uint32_t kGenerationMask = (1u << GenerationBits) - 1;

    explicit SlotTable(Kind kind) : m_kind(kind) {}

    // Stores value and returns its handle, or 0 when all kSlotCount slots are taken. Throws
    // only std::bad_alloc, and then leaves the table as it was.
    gfx_handle insert(T &&value) {
        uint32_t index;
        if (m_slots.size() < kSlotCount) {
            // The queue can hold every slot, so erase() never allocates.
            if (m_queue.empty()) m_queue.resize(kSlotCount);
            m_slots.emplace_back();
            index = uint32_t(m_slots.size() - 1);
        } else if (m_queued > 0) {
            index = m_queue[m_head];
            m_head = (m_head + 1) % kSlotCount;
            --m_queued;
        } else {
            return 0;
        }
        Slot &slot = m_slots[index];
        slot.value = std::move(value);  // T's move never throws
        slot.live = true;
        return (uint32_t(m_kind) << (SlotBits + GenerationBits)) | (index << GenerationBits) |
               slot.generation;
    }

    // The live object the handle names, or nullptr for any other value.
    T *find(gfx_handle handle) {
        Slot *slot = slotOf(handle);
        return slot != nullptr ? &slot->value : nullptr;
    }

    // Moves the named object out into *out and queues its slot for reuse; false if the handle
    // names none. Never throws.
    bool erase(gfx_handle handle, T &out) noexcept {
        Slot *slot = slotOf(handle);
        if (slot == nullptr) return false;
        out = std::move(slot->value);
        slot->value = T{};
        slot->live = false;
        slot->generation = (slot->generation + 1) & kGenerationMask;
        m_queue[(m_head + m_queued) % kSlotCount] = handle >> GenerationBits & (kSlotCount - 1);
        ++m_queued;
        return true;
    }

private:
    struct Slot {
        T value{};
        uint32_t generation = 0;
        bool live = false;
    };

    Slot *slotOf(gfx_handle handle) {
        if (handle >> (SlotBits + GenerationBits) != uint32_t(m_kind)) return nullptr;
        const uint32_t index = handle >> GenerationBits & (kSlotCount - 1);
        if (index >= m_slots.size()) return nullptr;
        Slot &slot = m_slots[index];
        if (!slot.live || slot.generation != (handle & kGenerationMask)) return nullptr;
        return &slot;
    }

    Kind m_kind;
    std::vector<Slot> m_slots;
    // Free slots, oldest-freed first: a ring of m_queued entries starting at m_head.
    std::vector<uint32_t> m_queue;
    uint32_t m_head = 0;
    uint32_t m_queued = 0;
};

}  // namespace zemgfx
