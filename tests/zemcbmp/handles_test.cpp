// SPDX-License-Identifier: MIT
// The handle entry points: what they draw is what the buffer interface draws on the resolved
// bitmaps, and every bad handle or reserved argument is refused before anything is written.
// The fixture destroys every object it made, so a lease the library failed to release shows
// up as a leak under the asan preset.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "model.h"
#include "zemcbmp.h"
#include "zemgfx.h"

namespace {

// The bytes of a bitmap, read through a lease of our own.
std::vector<uint8_t> bitmapBytes(gfx_handle bitmap) {
    gfx_bitmap_view view{};
    gfx_lease *lease = nullptr;
    EXPECT_EQ(GFX_OK, gfx_bitmap_acquire(bitmap, &view, &lease));
    // The copy is taken while the lease is still held, so callers can keep the bytes after the
    // release. It covers height times stride bytes, the whole buffer, so a stray write anywhere in
    // it shows up in a later comparison.
    std::vector<uint8_t> bytes(view.pixels, view.pixels + size_t(view.height) * view.stride);
    gfx_release(lease);
    return bytes;
}

// Wraps the vector's storage without copying it, so the vector must outlive the image and must not
// be resized meanwhile. Rows are taken as tightly packed: a 13-pixel sprite row is 52 bytes, and
// the vector must have been read from a bitmap with that same stride.
ZemImage imageOf(std::vector<uint8_t> &bytes, int32_t width, int32_t height) {
    return ZemImage{bytes.data(), width, height, 4 * width};
}

class HandleEntryPoints : public ::testing::Test {
protected:
    static constexpr int32_t kCanvasW = 40, kCanvasH = 30, kSpriteW = 13, kSpriteH = 9;

    // As on the demo's pages: a canvas DC with its backing image selected and a separate
    // background picture; a hidden sprite box with its own backing image and picture.
    gfx_handle m_canvasDc = 0, m_canvas = 0, m_photo = 0;
    // The sprite DC has one bitmap selected while the tests pass another as the source. The two
    // are filled with different bytes, so reading the selected one by mistake changes the result.
    gfx_handle m_spriteDc = 0, m_spriteImage = 0, m_sprite = 0;
    gfx_handle m_emptyDc = 0;                     // no bitmap selected
    // These keep their old handle values after SetUp destroys the objects, so TearDown must leave
    // them out.
    gfx_handle m_staleBitmap = 0, m_staleDc = 0;  // destroyed

    // Makes a bitmap with repeatable contents. The generator is shared by reference, so each
    // bitmap gets different bytes, and changing the order of creation in SetUp changes what every
    // later bitmap holds.
    gfx_handle bitmap(int32_t width, int32_t height, std::mt19937 &rng) {
        gfx_handle h = 0;
        EXPECT_EQ(GFX_OK, gfx_bitmap_create(width, height, &h));
        gfx_bitmap_view view{};
        gfx_lease *lease = nullptr;
        EXPECT_EQ(GFX_OK, gfx_bitmap_acquire(h, &view, &lease));
        // Each byte takes the low 8 bits of one draw. Every third pixel is then overwritten with
        // the key, which puts both masked and unmasked pixels in every row.
        for (int32_t i = 0; i < view.height * view.stride; ++i) view.pixels[i] = uint8_t(rng());
        // Some sprite pixels in the key colour, so masking matters.
        for (int32_t i = 0; i < view.width * view.height; i += 3)
            std::memcpy(view.pixels + 4 * i, "\xFF\x00\xFF\x00", 4);
        gfx_release(lease);
        return h;
    }
    // A zero argument leaves the new DC without a selected bitmap, which is how the empty DC is
    // made.
    gfx_handle dc(gfx_handle selected) {
        gfx_handle h = 0;
        EXPECT_EQ(GFX_OK, gfx_dc_create(&h));
        if (selected != 0) {
            EXPECT_EQ(GFX_OK, gfx_dc_select(h, selected, nullptr));
        }
        return h;
    }

    void SetUp() override {
        std::mt19937 rng(17);
        m_canvas = bitmap(kCanvasW, kCanvasH, rng);
        m_photo = bitmap(kCanvasW, kCanvasH, rng);
        m_spriteImage = bitmap(kSpriteW, kSpriteH, rng);
        m_sprite = bitmap(kSpriteW, kSpriteH, rng);
        m_canvasDc = dc(m_canvas);
        m_spriteDc = dc(m_spriteImage);
        m_emptyDc = dc(0);
        // The stale pair is made and destroyed after the live objects, so nothing created later in
        // SetUp can be given the same handle values. The DC goes before the bitmap that is
        // selected in it.
        m_staleBitmap = bitmap(2, 2, rng);
        m_staleDc = dc(m_staleBitmap);
        EXPECT_EQ(GFX_OK, gfx_dc_destroy(m_staleDc));
        EXPECT_EQ(GFX_OK, gfx_bitmap_destroy(m_staleBitmap));
    }
    void TearDown() override {
        // DCs are destroyed before the bitmaps, so no bitmap is destroyed while a live DC still
        // has it selected.
        for (gfx_handle h : {m_canvasDc, m_spriteDc, m_emptyDc})
            EXPECT_EQ(GFX_OK, gfx_dc_destroy(h));
        for (gfx_handle h : {m_canvas, m_photo, m_spriteImage, m_sprite})
            EXPECT_EQ(GFX_OK, gfx_bitmap_destroy(h));
    }
};

TEST_F(HandleEntryPoints, BrightnessWritesTheSourceBitmapIntoTheDestinationBitmap) {
    std::vector<uint8_t> expected = bitmapBytes(m_canvas), photo = bitmapBytes(m_photo);
    // The expected bytes start as the canvas and are computed before the library call, because
    // that call overwrites the real canvas.
    zemtest::modelBrightness(imageOf(expected, kCanvasW, kCanvasH),
                             zemtest::Snapshot(imageOf(photo, kCanvasW, kCanvasH)), -40);
    // The canvas DC is passed as the source DC too, and the photo is selected in no DC. A library
    // that read the source DC's selected bitmap would brighten the canvas instead and fail the
    // comparison.
    ASSERT_EQ(ZEM_OK, ZemBrightness(m_canvasDc, m_canvas, m_canvasDc, m_photo, 0, -40, 0));
    EXPECT_EQ(expected, bitmapBytes(m_canvas));
    EXPECT_EQ(photo, bitmapBytes(m_photo)) << "the source changed";
}

TEST_F(HandleEntryPoints, BrightnessWorksInPlaceOnOneBitmap) {
    // Two copies are needed: the model writes into one while the other keeps the untouched source
    // pixels.
    std::vector<uint8_t> before = bitmapBytes(m_canvas), expected = before;
    zemtest::modelBrightness(imageOf(expected, kCanvasW, kCanvasH),
                             zemtest::Snapshot(imageOf(before, kCanvasW, kCanvasH)), 90);
    ASSERT_EQ(ZEM_OK, ZemBrightness(m_canvasDc, m_canvas, m_canvasDc, m_canvas, 0, 90, 0));
    EXPECT_EQ(expected, bitmapBytes(m_canvas));
}

TEST_F(HandleEntryPoints, BlendDrawsTheSourceBitmapIntoTheDcsBitmap) {
    std::vector<uint8_t> expected = bitmapBytes(m_canvas), sprite = bitmapBytes(m_sprite);
    // Taken as the sprite's top-left corner, 31, -4 makes the 13 by 9 sprite cross two canvas
    // edges: columns 31 to 43 are cut to 31 to 39, and rows -4 to 4 to 0 to 4. Clipping is
    // therefore compared along with masking and the half-strength alpha.
    zemtest::modelBlend(imageOf(expected, kCanvasW, kCanvasH), 31, -4,
                        zemtest::Snapshot(imageOf(sprite, kSpriteW, kSpriteH)), 0xFF00FF, 128,
                        true);
    // The sprite DC's own selected bitmap is not the source: the bitmap argument is.
    ASSERT_EQ(ZEM_OK, ZemBlendIn(m_canvasDc, 31, -4, m_spriteDc, m_sprite, 0xFF00FF, 128, 1));
    EXPECT_EQ(expected, bitmapBytes(m_canvas));
}

// Pairs the 16-bit flags given to the handle call with the flags the buffer call needs for the
// same picture.
struct FlagsCase {
    const char *name;
    int16_t passed;
    int32_t meant;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const FlagsCase &c, std::ostream *os) { *os << c.name; }

class HandleRotate : public HandleEntryPoints, public ::testing::WithParamInterface<FlagsCase> {};

TEST_P(HandleRotate, DrawsWhatTheBufferInterfaceDrawsWithTheFlagBits) {
    const FlagsCase c = GetParam();
    std::vector<uint8_t> expected = bitmapBytes(m_canvas), sprite = bitmapBytes(m_sprite);
    const ZemImage dst = imageOf(expected, kCanvasW, kCanvasH);
    const ZemImage src = imageOf(sprite, kSpriteW, kSpriteH);
    // The expected picture comes from the library's own buffer call, so this test checks handle
    // lookup and flag handling, not the rotation arithmetic itself.
    ASSERT_EQ(ZEM_OK, zem_rotate(&dst, 20, 15, &src, 0xFF00FF, 30.0, c.meant));
    ASSERT_EQ(ZEM_OK,
              ZemRotate(m_canvasDc, 20, 15, m_spriteDc, m_sprite, 0xFF00FF, 30.0, c.passed));
    EXPECT_EQ(expected, bitmapBytes(m_canvas));
}

// Only the two low bits may count. 0x7FFC has both clear and means 0, -1 has every bit set and
// means 3, and INT16_MIN + 1 is 0x8001, which means 1. The names become part of the test names, so
// they must be unique and contain only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(, HandleRotate,
                         ::testing::Values(FlagsCase{"None", 0, 0}, FlagsCase{"Mask", 1, 1},
                                           FlagsCase{"Smooth", 2, 2}, FlagsCase{"Both", 3, 3},
                                           FlagsCase{"HighBitsIgnored", 0x7FFC, 0},
                                           FlagsCase{"NegativeKeepsLowBits", -1, 3},
                                           FlagsCase{"SignBitIgnored", INT16_MIN + 1, 1}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST_F(HandleEntryPoints, ReservedBrightnessArgumentsMustBeZero) {
    const std::vector<uint8_t> before = bitmapBytes(m_canvas);
    // Each reserved argument is tried alone, then both with negative values. The handles and the
    // level are valid, so nothing else explains a refusal. The first element spells out std::pair
    // because the list's type is deduced from it.
    for (auto [r1, r2] : {std::pair{1, 0}, {0, 1}, {-1, INT32_MIN}}) {
        EXPECT_EQ(ZEM_E_ARGUMENT,
                  ZemBrightness(m_canvasDc, m_canvas, m_canvasDc, m_photo, r1, 50, r2))
            << r1 << ", " << r2;
    }
    EXPECT_EQ(before, bitmapBytes(m_canvas));
}

// The arguments of a call, by role; each bad-handle case replaces one of them.
struct Handles {
    gfx_handle dstDc, dstBitmap, srcDc, srcBitmap;
};

enum class Role { DstDc, DstBitmap, SrcDc, SrcBitmap };
enum class Bad { Zero, Stale, Foreign, WrongKind, DcWithoutBitmap };

// What each entry point must return with one argument replaced. A DC without a bitmap is still a
// valid DC: only the blend and rotate destinations need a selected bitmap. The destination
// bitmap is an argument of ZemBrightness only.
struct BadHandleCase {
    const char *name;
    Role role;
    Bad bad;
    // The status expected from the call, either ZEM_OK or the handle error.
    int32_t brightness;              // ZemBrightness
    // Empty when the replaced argument does not exist in the two drawing calls, which are then
    // skipped.
    std::optional<int32_t> drawing;  // ZemBlendIn and ZemRotate
};

void PrintTo(const BadHandleCase &c, std::ostream *os) { *os << c.name; }

class HandleRefusal : public HandleEntryPoints,
                      public ::testing::WithParamInterface<BadHandleCase> {
protected:
    gfx_handle badValue(Role role, Bad bad) const {
        const bool isDc = role == Role::DstDc || role == Role::SrcDc;
        switch (bad) {
            case Bad::Zero:
                return 0;
            case Bad::Stale:
                // The kind matches the role, so only the destruction of the object makes the
                // handle bad.
                return isDc ? m_staleDc : m_staleBitmap;
            case Bad::Foreign:
                // The test body probes this same literal to prove that it names nothing, so both
                // places must change together.
                return 0x5A5A5A5Au;
            case Bad::WrongKind:
                // A live handle of the other kind, so a check that the handle merely exists is not
                // enough to refuse it.
                return isDc ? m_photo : m_canvasDc;
            case Bad::DcWithoutBitmap:
                // The role is ignored here, so this kind of badness belongs only with the two DC
                // roles.
                return m_emptyDc;
        }
        // Not reached for the listed enumerators; it gives the function a return value on every
        // path.
        return 0;
    }

    // Runs one call; a refused call must leave both bitmaps as they were.
    template <class Call>
    void expectStatus(int32_t want, const char *entryPoint, Call &&call) {
        // The bytes are read afresh for each call, so what an earlier accepted call drew does not
        // count against a later refusal.
        const std::vector<uint8_t> canvas = bitmapBytes(m_canvas), photo = bitmapBytes(m_photo);
        EXPECT_EQ(want, call()) << entryPoint;
        // An accepted call may draw, so the pictures are compared only after a refusal.
        if (want == ZEM_OK) return;
        EXPECT_EQ(canvas, bitmapBytes(m_canvas)) << entryPoint << " wrote the canvas";
        EXPECT_EQ(photo, bitmapBytes(m_photo)) << entryPoint << " wrote the photo";
    }
};

TEST_P(HandleRefusal, RefusesTheHandleAndWritesNothing) {
    const BadHandleCase c = GetParam();
    // A fully valid set of arguments. The photo is the source bitmap because expectStatus watches
    // it together with the canvas.
    Handles h{m_canvasDc, m_canvas, m_spriteDc, m_photo};
    const gfx_handle bad = badValue(c.role, c.bad);
    // The made-up value must really name nothing.
    gfx_handle ignored = 0;
    ASSERT_NE(GFX_OK, gfx_dc_selected(0x5A5A5A5Au, &ignored));
    {
        // Both lookups must fail, as a DC and as a bitmap, since the made-up value is used in both
        // roles. No release follows because no lease is expected.
        gfx_bitmap_view view{};
        gfx_lease *lease = nullptr;
        ASSERT_NE(GFX_OK, gfx_bitmap_acquire(0x5A5A5A5Au, &view, &lease));
    }
    switch (c.role) {
        case Role::DstDc:
            h.dstDc = bad;
            break;
        case Role::DstBitmap:
            h.dstBitmap = bad;
            break;
        case Role::SrcDc:
            h.srcDc = bad;
            break;
        case Role::SrcBitmap:
            h.srcBitmap = bad;
            break;
    }
    // This tests whether a status is present, not its value, so an expected ZEM_OK still runs both
    // drawing calls.
    if (c.drawing) {
        expectStatus(*c.drawing, "ZemBlendIn", [&] {
            return ZemBlendIn(h.dstDc, 3, 4, h.srcDc, h.srcBitmap, 0xFF00FF, 255, 0);
        });
        expectStatus(*c.drawing, "ZemRotate", [&] {
            return ZemRotate(h.dstDc, 20, 15, h.srcDc, h.srcBitmap, 0xFF00FF, 45.0, 3);
        });
    }
    expectStatus(c.brightness, "ZemBrightness", [&] {
        return ZemBrightness(h.dstDc, h.dstBitmap, h.srcDc, h.srcBitmap, 0, 10, 0);
    });
}

constexpr int32_t kRefused = ZEM_E_HANDLE;
constexpr std::nullopt_t kNotAnArgument = std::nullopt;

// The DC without a bitmap separates the calls. As destination it passes for brightness, which is
// given its bitmap as an argument, but not for drawing. As source it passes everywhere, because
// the pixels come from the bitmap argument. A zero, stale, foreign or wrong-kind source DC is
// still refused, so that argument is checked even though its bitmap is not used.
INSTANTIATE_TEST_SUITE_P(
    , HandleRefusal,
    ::testing::Values(
        BadHandleCase{"ZeroDestinationDc", Role::DstDc, Bad::Zero, kRefused, kRefused},
        BadHandleCase{"StaleDestinationDc", Role::DstDc, Bad::Stale, kRefused, kRefused},
        BadHandleCase{"ForeignDestinationDc", Role::DstDc, Bad::Foreign, kRefused, kRefused},
        BadHandleCase{"BitmapAsDestinationDc", Role::DstDc, Bad::WrongKind, kRefused, kRefused},
        BadHandleCase{"DestinationDcWithoutBitmap", Role::DstDc, Bad::DcWithoutBitmap, ZEM_OK,
                      kRefused},
        BadHandleCase{"ZeroDestinationBitmap", Role::DstBitmap, Bad::Zero, kRefused,
                      kNotAnArgument},
        BadHandleCase{"StaleDestinationBitmap", Role::DstBitmap, Bad::Stale, kRefused,
                      kNotAnArgument},
        BadHandleCase{"ForeignDestinationBitmap", Role::DstBitmap, Bad::Foreign, kRefused,
                      kNotAnArgument},
        BadHandleCase{"DcAsDestinationBitmap", Role::DstBitmap, Bad::WrongKind, kRefused,
                      kNotAnArgument},
        BadHandleCase{"ZeroSourceDc", Role::SrcDc, Bad::Zero, kRefused, kRefused},
        BadHandleCase{"StaleSourceDc", Role::SrcDc, Bad::Stale, kRefused, kRefused},
        BadHandleCase{"ForeignSourceDc", Role::SrcDc, Bad::Foreign, kRefused, kRefused},
        BadHandleCase{"BitmapAsSourceDc", Role::SrcDc, Bad::WrongKind, kRefused, kRefused},
        BadHandleCase{"SourceDcWithoutBitmap", Role::SrcDc, Bad::DcWithoutBitmap, ZEM_OK, ZEM_OK},
        BadHandleCase{"ZeroSourceBitmap", Role::SrcBitmap, Bad::Zero, kRefused, kRefused},
        BadHandleCase{"StaleSourceBitmap", Role::SrcBitmap, Bad::Stale, kRefused, kRefused},
        BadHandleCase{"ForeignSourceBitmap", Role::SrcBitmap, Bad::Foreign, kRefused, kRefused},
        BadHandleCase{"DcAsSourceBitmap", Role::SrcBitmap, Bad::WrongKind, kRefused, kRefused}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
