// SPDX-License-Identifier: MIT
// The graphics-handle table: bitmaps and drawing contexts behind generational handles, one
// table per process, guarded by one reader-writer lock. Pixel memory is shared between the
// table and the leases, so a destroyed bitmap lives on until its last lease is released; it
// is always freed outside the lock.
//
// - fork(): the table exists from load time and its fork handlers are registered then, so a
//   fork() at any moment runs them. They take the lock for writing across fork(), so that no
//   other thread is inside the table when the child's copy is made, and the child, whose only
//   thread holds it, makes itself a fresh lock.
// - Unloading (dlclose) and exit: every object still in the table is freed when the library
//   is finalised, which comes after the static destructors of every program and library that
//   uses it.
#include <pthread.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <shared_mutex>  // std::shared_lock

#include "slot_table.h"
#include "zemgfx.h"

namespace zemgfx {

inline constexpr std::size_t kRowAlignment = 64;  // first row; stride is 4 × width

struct AlignedDelete {
    void operator()(uint8_t *p) const noexcept {
        ::operator delete (p, std::align_val_t{kRowAlignment});
    }
};

struct Bitmap {
    std::unique_ptr<uint8_t[], AlignedDelete> pixels;
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
};

struct Dc {
    gfx_handle selected = 0;  // may have been destroyed since; checked on every use
};

static_assert(SlotTable<Dc>::kSlotCount == GFX_MAX_OBJECTS);

// A reader-writer lock that takes no code to make, so that the table can be constant-
// initialised; it works with std::unique_lock and std::shared_lock.
class RwLock {
public:
    void lock() { pthread_rwlock_wrlock(&m_lock); }
    void unlock() { pthread_rwlock_unlock(&m_lock); }
    void lock_shared() { pthread_rwlock_rdlock(&m_lock); }
    void unlock_shared() { pthread_rwlock_unlock(&m_lock); }

    // A fresh, unlocked lock in place of this one, which is never destroyed: for a fork()
    // child, which holds the lock and has no other thread to release it.
    void reset() {
        const pthread_rwlock_t fresh = PTHREAD_RWLOCK_INITIALIZER;
        std::memcpy(&m_lock, &fresh, sizeof fresh);
    }

private:
    pthread_rwlock_t m_lock = PTHREAD_RWLOCK_INITIALIZER;
};

struct Table {
    RwLock mutex;
    SlotTable<std::shared_ptr<Bitmap>> bitmaps{Kind::Bitmap};
    SlotTable<Dc> dcs{Kind::Dc};
};

namespace {

// The table is made when the library is loaded, by a static initialiser: no call can be
// making it when another thread forks, and no guard is left for a child to find taken. Making
// it allocates nothing; its slots are allocated at the first handle made. Its destructor is
// not registered to run at exit: freeTable empties it later.
union Storage {
    Table table;
    Storage() : table() {}
    ~Storage() {}
};
Storage g_storage;
Table &g_table = g_storage.table;

// True once the fork handlers are registered, when the library is loaded: before any call.
bool g_forkSafe = false;

void prepareFork() { g_table.mutex.lock(); }
void parentFork() { g_table.mutex.unlock(); }
void childFork() { g_table.mutex.reset(); }  // held by this thread since prepareFork

__attribute__((constructor)) void registerForkHandlers() {
    g_forkSafe = pthread_atfork(&prepareFork, &parentFork, &childFork) == 0;
}

// The table, or std::bad_alloc when its fork handlers could not be registered at load (out of
// memory): without them a child could inherit a held lock.
Table &table() {
    if (!g_forkSafe) throw std::bad_alloc();
    return g_table;
}

// Runs when the library is unloaded or the process ends, after every static destructor
// (those of the programs and libraries that use handles included): frees every object still
// in the table. The table itself stays usable, empty.
__attribute__((destructor)) void freeTable() {
    SlotTable<std::shared_ptr<Bitmap>> bitmaps{Kind::Bitmap};
    SlotTable<Dc> dcs{Kind::Dc};
    std::unique_lock lock(g_table.mutex);
    std::swap(bitmaps, g_table.bitmaps);
    std::swap(dcs, g_table.dcs);
}

// Runs body, turning an exception into a status. Only resource exhaustion can throw here: an
// allocation (std::bad_alloc).
template <class Body>
int32_t guarded(Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return GFX_E_NO_MEMORY;
    }
}

// The DC's selected bitmap if it still exists, else 0. Caller holds the lock.
gfx_handle liveSelection(Table &t, const Dc &dc) {
    return dc.selected != 0 && t.bitmaps.find(dc.selected) != nullptr ? dc.selected : 0;
}

void fillView(const Bitmap &bitmap, gfx_bitmap_view *view) {
    view->pixels = bitmap.pixels.get();
    view->width = bitmap.width;
    view->height = bitmap.height;
    view->stride = bitmap.stride;
}

}  // namespace
}  // namespace zemgfx

struct gfx_lease {
    std::shared_ptr<zemgfx::Bitmap> bitmap;
};

using namespace zemgfx;

int32_t gfx_bitmap_create(int32_t width, int32_t height, gfx_handle *out) noexcept {
    if (out == nullptr) return GFX_E_ARGUMENT;
    *out = 0;
    if (width <= 0 || height <= 0) return GFX_E_ARGUMENT;
    if (width > GFX_MAX_DIMENSION || height > GFX_MAX_DIMENSION) return GFX_E_TOO_LARGE;
    const int64_t stride = 4 * int64_t(width);
    const int64_t bytes = stride * height;  // at most 4 × 32767², no overflow
    if (bytes > GFX_MAX_BYTES) return GFX_E_TOO_LARGE;

    return guarded([&] {
        auto bitmap = std::make_shared<Bitmap>();
        bitmap->pixels.reset(static_cast<uint8_t *>(
            ::operator new (std::size_t(bytes), std::align_val_t{kRowAlignment}, std::nothrow)));
        if (!bitmap->pixels) return int32_t(GFX_E_NO_MEMORY);
        bitmap->width = width;
        bitmap->height = height;
        bitmap->stride = int32_t(stride);
        // Opaque black: bytes B, G, R, X = 0, 0, 0, 0xFF.
        // (memcpy rather than std::bit_cast, which emscripten's libc++ lacks)
        constexpr uint8_t blackBytes[4] = {0, 0, 0, 0xFF};
        uint32_t black;
        std::memcpy(&black, blackBytes, 4);
        std::fill_n(reinterpret_cast<uint32_t *>(bitmap->pixels.get()), bytes / 4, black);

        Table &t = table();
        std::unique_lock lock(t.mutex);  // released before an unused bitmap is freed
        const gfx_handle handle = t.bitmaps.insert(std::move(bitmap));
        if (handle == 0) return int32_t(GFX_E_TABLE_FULL);
        *out = handle;
        return int32_t(GFX_OK);
    });
}

int32_t gfx_bitmap_destroy(gfx_handle bitmap) noexcept {
    return guarded([&] {
        Table &t = table();
        std::shared_ptr<Bitmap> doomed;  // freed after the lock is released
        std::unique_lock lock(t.mutex);
        return t.bitmaps.erase(bitmap, doomed) ? GFX_OK : GFX_E_HANDLE;
    });
}

int32_t gfx_bitmap_acquire(gfx_handle bitmap, gfx_bitmap_view *view, gfx_lease **lease) noexcept {
    if (view == nullptr || lease == nullptr) return GFX_E_ARGUMENT;
    *view = {};
    *lease = nullptr;
    return guarded([&] {
        auto held = std::make_unique<gfx_lease>();
        Table &t = table();
        std::shared_lock lock(t.mutex);
        const std::shared_ptr<Bitmap> *found = t.bitmaps.find(bitmap);
        if (found == nullptr) return int32_t(GFX_E_HANDLE);
        held->bitmap = *found;
        fillView(*held->bitmap, view);
        *lease = held.release();
        return int32_t(GFX_OK);
    });
}

int32_t gfx_dc_create(gfx_handle *out) noexcept {
    if (out == nullptr) return GFX_E_ARGUMENT;
    *out = 0;
    return guarded([&] {
        Table &t = table();
        std::unique_lock lock(t.mutex);
        const gfx_handle handle = t.dcs.insert(Dc{});
        if (handle == 0) return int32_t(GFX_E_TABLE_FULL);
        *out = handle;
        return int32_t(GFX_OK);
    });
}

int32_t gfx_dc_destroy(gfx_handle dc) noexcept {
    return guarded([&] {
        Table &t = table();
        std::unique_lock lock(t.mutex);
        Dc gone;
        return t.dcs.erase(dc, gone) ? GFX_OK : GFX_E_HANDLE;
    });
}

int32_t gfx_dc_select(gfx_handle dc, gfx_handle bitmap, gfx_handle *previous) noexcept {
    if (previous != nullptr) *previous = 0;
    return guarded([&] {
        Table &t = table();
        std::unique_lock lock(t.mutex);
        Dc *target = t.dcs.find(dc);
        if (target == nullptr) return GFX_E_HANDLE;
        if (bitmap != 0 && t.bitmaps.find(bitmap) == nullptr) return GFX_E_HANDLE;
        if (previous != nullptr) *previous = liveSelection(t, *target);
        target->selected = bitmap;
        return GFX_OK;
    });
}

int32_t gfx_dc_selected(gfx_handle dc, gfx_handle *bitmap) noexcept {
    if (bitmap == nullptr) return GFX_E_ARGUMENT;
    *bitmap = 0;
    return guarded([&] {
        Table &t = table();
        std::shared_lock lock(t.mutex);
        const Dc *found = t.dcs.find(dc);
        if (found == nullptr) return GFX_E_HANDLE;
        *bitmap = liveSelection(t, *found);
        return GFX_OK;
    });
}

int32_t gfx_dc_acquire(gfx_handle dc, gfx_bitmap_view *view, gfx_lease **lease) noexcept {
    if (view == nullptr || lease == nullptr) return GFX_E_ARGUMENT;
    *view = {};
    *lease = nullptr;
    return guarded([&] {
        auto held = std::make_unique<gfx_lease>();
        Table &t = table();
        std::shared_lock lock(t.mutex);
        const Dc *found = t.dcs.find(dc);
        if (found == nullptr) return int32_t(GFX_E_HANDLE);
        const std::shared_ptr<Bitmap> *selected =
            found->selected != 0 ? t.bitmaps.find(found->selected) : nullptr;
        if (selected == nullptr) return int32_t(GFX_E_NO_BITMAP);
        held->bitmap = *selected;
        fillView(*held->bitmap, view);
        *lease = held.release();
        return int32_t(GFX_OK);
    });
}

void gfx_release(gfx_lease *lease) noexcept { delete lease; }

const char *gfx_status_text(int32_t status) noexcept {
    switch (status) {
        case GFX_OK:
            return "success";
        case GFX_E_ARGUMENT:
            return "invalid argument";
        case GFX_E_HANDLE:
            return "invalid graphics handle";
        case GFX_E_TOO_LARGE:
            return "bitmap too large";
        case GFX_E_NO_MEMORY:
            return "out of memory";
        case GFX_E_TABLE_FULL:
            return "no graphics handle left";
        case GFX_E_NO_BITMAP:
            return "no bitmap selected into the drawing context";
        default:
            return "unknown status";
    }
}
