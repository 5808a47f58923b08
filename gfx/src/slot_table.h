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
// A slot's generation goes up by one each time its object is destroyed; when it would wrap,
// the slot is retired for good, so no value is ever handed out twice.
enum class Kind : uint32_t { Bitmap = 1, Dc = 2 };

inline constexpr uint32_t kSlotBits = 14;
inline constexpr uint32_t kGenerationBits = 16;
inline constexpr uint32_t kSlotCount = 1u << kSlotBits;
inline constexpr uint32_t kLastGeneration = (1u << kGenerationBits) - 1;

template <class T>
class SlotTable {
    static_assert(std::is_nothrow_move_assignable_v<T>);

public:
    explicit SlotTable(Kind kind) : m_kind(kind) {}

    // Stores value and returns its handle, or 0 when every slot is taken or retired. Throws
    // only std::bad_alloc, and then leaves the table as it was.
    gfx_handle insert(T &&value) {
        uint32_t index;
        if (!m_free.empty()) {
            index = m_free.back();
            m_free.pop_back();
        } else if (m_slots.size() < kSlotCount) {
            // The free list can hold every slot, so erase() never allocates.
            if (m_free.capacity() < m_slots.size() + 1) m_free.reserve(2 * m_slots.size() + 64);
            m_slots.emplace_back();
            index = uint32_t(m_slots.size() - 1);
        } else {
            return 0;
        }
        Slot &slot = m_slots[index];
        slot.value = std::move(value);  // T's move never throws
        slot.live = true;
        return (uint32_t(m_kind) << (kSlotBits + kGenerationBits)) | (index << kGenerationBits) |
               slot.generation;
    }

    // The live object the handle names, or nullptr for any other value.
    T *find(gfx_handle handle) {
        Slot *slot = slotOf(handle);
        return slot != nullptr ? &slot->value : nullptr;
    }

    // Moves the named object out into *out and frees its slot; false if the handle names none.
    // Never throws.
    bool erase(gfx_handle handle, T &out) noexcept {
        Slot *slot = slotOf(handle);
        if (slot == nullptr) return false;
        out = std::move(slot->value);
        slot->value = T{};
        slot->live = false;
        if (slot->generation == kLastGeneration) return true;  // retired
        ++slot->generation;
        m_free.push_back(handle >> kGenerationBits & (kSlotCount - 1));
        return true;
    }

private:
    struct Slot {
        T value{};
        uint16_t generation = 0;
        bool live = false;
    };

    Slot *slotOf(gfx_handle handle) {
        if (handle >> (kSlotBits + kGenerationBits) != uint32_t(m_kind)) return nullptr;
        const uint32_t index = handle >> kGenerationBits & (kSlotCount - 1);
        if (index >= m_slots.size()) return nullptr;
        Slot &slot = m_slots[index];
        if (!slot.live || slot.generation != (handle & kLastGeneration)) return nullptr;
        return &slot;
    }

    Kind m_kind;
    std::vector<Slot> m_slots;
    std::vector<uint32_t> m_free;  // most recently freed last; reused first
};

}  // namespace zemgfx
