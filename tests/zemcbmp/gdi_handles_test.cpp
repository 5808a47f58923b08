// SPDX-License-Identifier: MIT
// The handle entry points on GDI: on every kind of bitmap (32-bit DIB sections top-down and
// bottom-up, a device-dependent bitmap, 24-bit and palettised DIB sections) they draw what the
// buffer interface draws on the same pixels, and every DC without a bitmap, destroyed or
// foreign handle is refused before anything is written. Pixels are compared as GDI reads them
// (GetDIBits, top row first); the expected image goes through a bitmap of the destination's
// kind too, so that a format with fewer colours rounds both alike.
#include <gtest/gtest.h>
#include <windows.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dib_info.h"
#include "zemcbmp.h"

namespace {

// The handle interface takes handles as 32-bit numbers. Windows handles have only 32 significant
// bits even in 64-bit processes, so the cut loses nothing; going through uintptr_t is needed
// because a pointer cannot be cast straight to a narrower integer.
uint32_t h32(HGDIOBJ h) { return uint32_t(reinterpret_cast<uintptr_t>(h)); }

enum class Kind { TopDown32, BottomUp32, Bitfields32, DeviceDependent, Dib24, Palette8 };

const char *kindName(Kind k) {
    switch (k) {
        case Kind::TopDown32:
            return "TopDown32";
        case Kind::BottomUp32:
            return "BottomUp32";
        case Kind::Bitfields32:
            return "Bitfields32";
        case Kind::DeviceDependent:
            return "DeviceDependent";
        case Kind::Dib24:
            return "Dib24";
        case Kind::Palette8:
            return "Palette8";
    }
    return "?";
}

// Top row first, 0xXXRRGGBB.
using Pixels = std::vector<uint32_t>;

// Owns the bitmaps and DCs a test makes through it and deletes them at the end of the scope. The
// handles given out are plain values, so they must not be used after the GdiWorld is gone.
class GdiWorld {
public:
    GdiWorld() : m_dc(CreateCompatibleDC(nullptr)) {}
    ~GdiWorld() {
        for (HGDIOBJ o : m_objects) DeleteObject(o);
        for (HDC dc : m_dcs) DeleteDC(dc);
        DeleteDC(m_dc);
    }
    // A copy would hold the same handles and delete them a second time.
    GdiWorld(const GdiWorld &) = delete;
    GdiWorld &operator=(const GdiWorld &) = delete;

    // A bitmap of the kind holding `pixels` (w × h, top row first), as GDI converts them.
    HBITMAP make(Kind kind, int32_t w, int32_t h, const Pixels &pixels) {
        HBITMAP bitmap = nullptr;
        if (kind == Kind::DeviceDependent) {
            // The bitmap is made compatible with the screen, not with m_dc: a fresh memory DC
            // holds a monochrome placeholder, and a bitmap compatible with it would be monochrome
            // too.
            HDC screen = GetDC(nullptr);
            bitmap = CreateCompatibleBitmap(screen, w, h);
            ReleaseDC(nullptr, screen);
        } else {
            // BITMAPINFO itself has room for one colour entry, so this struct puts 256 behind the
            // header, enough for the palette. Its address is passed as a BITMAPINFO pointer below.
            struct {
                BITMAPINFOHEADER header;
                RGBQUAD colours[256];
            } info{};
            info.header.biSize = sizeof info.header;
            info.header.biWidth = w;
            // In a DIB header a negative height means that the top row comes first in memory, a
            // positive one that the bottom row does.
            info.header.biHeight = kind == Kind::TopDown32 ? -h : h;
            info.header.biPlanes = 1;
            info.header.biBitCount = 32;
            info.header.biCompression = BI_RGB;
            // With BI_BITFIELDS three DWORD masks for R, G and B follow the header, in the place
            // of the first colour entries. They name the layout that BI_RGB has at 32 bits, so
            // only the header differs from TopDown32.
            if (kind == Kind::Bitfields32) {
                info.header.biHeight = -h;
                info.header.biCompression = BI_BITFIELDS;
                const DWORD masks[3] = {0xFF0000, 0xFF00, 0xFF};
                std::memcpy(info.colours, masks, sizeof masks);
            } else if (kind == Kind::Dib24) {
                info.header.biBitCount = 24;
            } else if (kind == Kind::Palette8) {
                info.header.biBitCount = 8;
                info.header.biClrUsed = 256;
                // RGBQUAD lists blue, green, red. The low two bits of the index give blue in steps
                // of 85, the next three green and the top three red. Index 224 (binary 111 000 00)
                // is pure red; index 86 (010 101 10) gives R 72, G 182, B 170.
                for (int i = 0; i < 256; ++i)  // 3-3-2 levels of R, G, B
                    info.colours[i] = RGBQUAD{BYTE((i & 3) * 85), BYTE(((i >> 2) & 7) * 255 / 7),
                                              BYTE((i >> 5) * 255 / 7), 0};
            }
            void *bits = nullptr;
            bitmap = CreateDIBSection(m_dc, reinterpret_cast<BITMAPINFO *>(&info), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
        }
        // ASSERT needs a function returning void, so a failure is recorded here and the next line
        // returns early.
        EXPECT_NE(nullptr, bitmap) << kindName(kind);
        if (bitmap == nullptr) return nullptr;
        // Describes the caller's pixels, which are 32-bit whatever the kind; SetDIBits converts
        // them to the bitmap's own format.
        const BITMAPINFO info = zemtest::dib32Info(w, h);
        // SetDIBits returns the number of rows it set, so anything but h is a failure. It runs
        // before dcWith selects the bitmap, as SetDIBits wants a bitmap that is in no DC.
        EXPECT_EQ(h, SetDIBits(m_dc, bitmap, 0, UINT(h), pixels.data(), &info, DIB_RGB_COLORS));
        m_objects.push_back(bitmap);
        return bitmap;
    }

    // Takes the size from the bitmap and asks GDI for 32-bit pixels, top row first. Results from
    // different kinds can thus be compared directly, whatever their format and row order in
    // memory.
    Pixels read(HBITMAP bitmap) const {
        BITMAP bm{};
        EXPECT_NE(0, GetObjectW(bitmap, sizeof bm, &bm));
        Pixels pixels(size_t(bm.bmWidth) * size_t(bm.bmHeight));
        // Not const, because GetDIBits takes a pointer to a writable BITMAPINFO.
        BITMAPINFO info = zemtest::dib32Info(bm.bmWidth, bm.bmHeight);
        EXPECT_EQ(bm.bmHeight, GetDIBits(m_dc, bitmap, 0, UINT(bm.bmHeight), pixels.data(), &info,
                                         DIB_RGB_COLORS));
        return pixels;
    }

    // A memory DC with `bitmap` selected (none: the DC's own placeholder).
    HDC dcWith(HBITMAP bitmap) {
        HDC dc = CreateCompatibleDC(nullptr);
        EXPECT_NE(nullptr, dc);
        if (bitmap != nullptr) {
            // GDI lets a bitmap be selected into one memory DC at a time, so call this once for
            // each bitmap; a second DC for the same one would fail here.
            EXPECT_NE(nullptr, SelectObject(dc, bitmap));
        }
        m_dcs.push_back(dc);
        return dc;
    }

private:
    // Serves the pixel conversions and the creation of DIB sections; no test bitmap is selected
    // into it.
    HDC m_dc;
    std::vector<HGDIOBJ> m_objects;
    std::vector<HDC> m_dcs;
};

// The same seed gives the same pixels. With someKeyed, pixels 0, 3, 6 and so on take 0xFF00FF, the
// colour the masked effects pass as their key. Neither 13 nor 41 is a multiple of 3, so the keyed
// pixels shift sideways from row to row instead of forming columns. The fourth byte is 0
// throughout.
Pixels randomPixels(int32_t w, int32_t h, uint32_t seed, bool someKeyed) {
    std::mt19937 rng(seed);
    Pixels p(size_t(w) * size_t(h));
    for (size_t i = 0; i < p.size(); ++i)
        p[i] = someKeyed && i % 3 == 0 ? 0x00FF00FFu : uint32_t(rng()) & 0x00FFFFFFu;
    return p;
}

// The view points into `p`, so effects write straight into the vector, and the view is good only
// while `p` lives and keeps its size.
ZemImage viewOf(Pixels &p, int32_t w, int32_t h) {
    return ZemImage{reinterpret_cast<uint8_t *>(p.data()), w, h, 4 * w};
}

// DIB rows are rounded up to 4 bytes, and these widths make that show: at 24 bits a sprite row is
// 39 bytes padded to 40 and a canvas row 123 padded to 124; at 8 bits they are 13 padded to 16 and
// 41 padded to 44.
constexpr int32_t kCanvasW = 41, kCanvasH = 30, kSpriteW = 13, kSpriteH = 9;

enum class Fill { Random, Uniform };

struct KindCase {
    const char *name;
    Kind canvas, sprite;
    Fill canvasFill;  // a uniform canvas reads the same in either row order
};

void PrintTo(const KindCase &c, std::ostream *os) { *os << c.name; }

// One effect through the handle API and through the buffer API on GDI's pixels.
struct Effect {
    const char *name;
    // The handle call: canvas DC and bitmap, sprite DC and bitmap.
    std::function<int32_t(HDC, HBITMAP, HDC, HBITMAP)> handles;
    // The buffer call on the canvas's and the sprite's pixels.
    std::function<int32_t(const ZemImage &, const ZemImage &)> buffers;
};

// The two calls of an entry must carry the same numbers, or the test compares two different
// drawings. The name counts as well: one starting with "Brightness" gets a source of the canvas's
// size, the others get the small sprite.
const Effect kEffects[] = {
    {"BrightnessFromThePhoto",  // the sprite stands in for a photo of the canvas's size
     [](HDC dc, HBITMAP canvas, HDC srcDc, HBITMAP photo) {
         // Brightness names its destination bitmap explicitly. The zeros on either side of the
         // level are reserved arguments.
         return ZemBrightness(h32(dc), h32(canvas), h32(srcDc), h32(photo), 0, -70, 0);
     },
     [](const ZemImage &dst, const ZemImage &src) { return zem_brightness(&dst, &src, -70); }},
    {"BlendAtAnOffsetAcrossTheTopEdge",
     [](HDC dc, HBITMAP, HDC srcDc, HBITMAP sprite) {
         // There is no argument for the destination bitmap: the effect draws on whatever is
         // selected into the canvas DC, so the second parameter goes unused.
         return ZemBlendIn(h32(dc), 30, -3, h32(srcDc), h32(sprite), 0xFF00FF, 160, 1);
     },
     [](const ZemImage &dst, const ZemImage &src) {
         return zem_blend_in(&dst, 30, -3, &src, 0xFF00FF, 160, 1);
     }},
    {"BlendNearTheBottomLeft",
     [](HDC dc, HBITMAP, HDC srcDc, HBITMAP sprite) {
         return ZemBlendIn(h32(dc), -2, 24, h32(srcDc), h32(sprite), 0xFF00FF, 255, 0);
     },
     [](const ZemImage &dst, const ZemImage &src) {
         return zem_blend_in(&dst, -2, 24, &src, 0xFF00FF, 255, 0);
     }},
    {"RotateSmoothMasked",
     [](HDC dc, HBITMAP, HDC srcDc, HBITMAP sprite) {
         return ZemRotate(h32(dc), 12, 9, h32(srcDc), h32(sprite), 0xFF00FF, 33.0, 3);
     },
     [](const ZemImage &dst, const ZemImage &src) {
         return zem_rotate(&dst, 12, 9, &src, 0xFF00FF, 33.0, 3);
     }},
    {"RotateQuarterTurn",
     [](HDC dc, HBITMAP, HDC srcDc, HBITMAP sprite) {
         return ZemRotate(h32(dc), 30, 20, h32(srcDc), h32(sprite), 0xFF00FF, 90.0, 0);
     },
     [](const ZemImage &dst, const ZemImage &src) {
         return zem_rotate(&dst, 30, 20, &src, 0xFF00FF, 90.0, 0);
     }},
};

class GdiHandles : public ::testing::TestWithParam<KindCase> {};

// The buffer interface draws on the pixels GDI reads from the canvas, the handle interface draws
// on the canvas itself, and both results are compared as GDI reads them. The expected image has to
// be worked out first, since the handle call changes the canvas it starts from.
TEST_P(GdiHandles, EachEffectDrawsWhatTheBufferInterfaceDrawsOnTheSamePixels) {
    const KindCase c = GetParam();
    for (const Effect &effect : kEffects) {
        SCOPED_TRACE(effect.name);
        // rfind with position 0 looks at the start of the string only, which makes it a prefix
        // test.
        const bool brightness = std::string(effect.name).rfind("Brightness", 0) == 0;
        const int32_t sw = brightness ? kCanvasW : kSpriteW, sh = brightness ? kCanvasH : kSpriteH;
        // A new world for each effect, so none draws on top of an earlier one's result.
        GdiWorld world;
        // All rows of the uniform canvas are alike, so comparing its rows tells nothing about
        // their order in memory.
        const Pixels start = c.canvasFill == Fill::Uniform
                                 ? Pixels(size_t(kCanvasW) * kCanvasH, 0x00336699u)
                                 : randomPixels(kCanvasW, kCanvasH, 5, false);
        HBITMAP canvas = world.make(c.canvas, kCanvasW, kCanvasH, start);
        HBITMAP sprite = world.make(c.sprite, sw, sh, randomPixels(sw, sh, 6, true));
        HDC canvasDc = world.dcWith(canvas), spriteDc = world.dcWith(sprite);

        // Read back instead of reusing `start`, because a palettised canvas has already rounded
        // the colours and the library sees the rounded ones.
        Pixels expected = world.read(canvas), source = world.read(sprite);
        const Pixels sourceBefore = source;
        ASSERT_EQ(ZEM_OK,
                  effect.buffers(viewOf(expected, kCanvasW, kCanvasH), viewOf(source, sw, sh)));
        // Through a bitmap of the canvas's kind, as the library's result goes.
        const Pixels want = world.read(world.make(c.canvas, kCanvasW, kCanvasH, expected));

        ASSERT_EQ(ZEM_OK, effect.handles(canvasDc, canvas, spriteDc, sprite));
        EXPECT_EQ(want, world.read(canvas));
        EXPECT_EQ(sourceBefore, world.read(sprite)) << "the source changed";
    }
}

// The demo's case first: 32-bit DIB sections in both row orders; then each other kind as the
// canvas and as the sprite.
INSTANTIATE_TEST_SUITE_P(
    , GdiHandles,
    ::testing::Values(
        KindCase{"TopDownOnTopDown", Kind::TopDown32, Kind::TopDown32, Fill::Random},
        KindCase{"BottomUpOnBottomUp", Kind::BottomUp32, Kind::BottomUp32, Fill::Random},
        KindCase{"TopDownOnBottomUp", Kind::BottomUp32, Kind::TopDown32, Fill::Random},
        KindCase{"BottomUpOnTopDown", Kind::TopDown32, Kind::BottomUp32, Fill::Random},
        KindCase{"OnAUniformBottomUpCanvas", Kind::BottomUp32, Kind::TopDown32, Fill::Uniform},
        KindCase{"OnAUniformTopDownCanvas", Kind::TopDown32, Kind::BottomUp32, Fill::Uniform},
        KindCase{"BitfieldsCanvas", Kind::Bitfields32, Kind::BottomUp32, Fill::Random},
        KindCase{"DeviceDependentCanvas", Kind::DeviceDependent, Kind::TopDown32, Fill::Random},
        KindCase{"DeviceDependentSprite", Kind::TopDown32, Kind::DeviceDependent, Fill::Random},
        KindCase{"Dib24Canvas", Kind::Dib24, Kind::BottomUp32, Fill::Random},
        KindCase{"Dib24Sprite", Kind::BottomUp32, Kind::Dib24, Fill::Random},
        KindCase{"Palette8Canvas", Kind::Palette8, Kind::TopDown32, Fill::Random},
        KindCase{"Palette8Sprite", Kind::TopDown32, Kind::Palette8, Fill::Random}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GdiHandlesInPlace, BrightnessOnOneBottomUpBitmap) {
    GdiWorld world;
    HBITMAP canvas = world.make(Kind::BottomUp32, kCanvasW, kCanvasH,
                                randomPixels(kCanvasW, kCanvasH, 8, false));
    HDC dc = world.dcWith(canvas);
    Pixels expected = world.read(canvas);
    const ZemImage view = viewOf(expected, kCanvasW, kCanvasH);
    ASSERT_EQ(ZEM_OK, zem_brightness(&view, &view, 45));
    // The same DC and bitmap serve as source and destination. The expected pixels need no detour
    // through a second bitmap, as a 32-bit DIB section holds them without rounding.
    ASSERT_EQ(ZEM_OK, ZemBrightness(h32(dc), h32(canvas), h32(dc), h32(canvas), 0, 45, 0));
    EXPECT_EQ(expected, world.read(canvas));
}

// A bottom-up source whose colours read the same in either row order but whose fourth bytes
// do not: brightness carries them in the right order.
TEST(GdiHandlesInPlace, BrightnessCarriesTheFourthBytesOfAColourSymmetricSource) {
    HDC dc = CreateCompatibleDC(nullptr);
    // The sign of the height picks the row order. `bits` receives the address of the section's
    // memory, which lets the test set and check fourth bytes directly, without GDI converting
    // them.
    auto section = [&](int32_t height, uint32_t **bits) {
        BITMAPINFO info = zemtest::dib32Info(kCanvasW, kCanvasH);
        info.bmiHeader.biHeight = height;
        return CreateDIBSection(dc, &info, DIB_RGB_COLORS, reinterpret_cast<void **>(bits), nullptr,
                                0);
    };
    uint32_t *srcBits = nullptr, *dstBits = nullptr;
    HBITMAP src = section(kCanvasH, &srcBits), dst = section(-kCanvasH, &dstBits);
    ASSERT_TRUE(src && dst);
    // The fourth byte holds the number of the image row, so memory row 0 gets 29 and memory row 29
    // gets 0, while the colours are the same everywhere.
    for (int32_t y = 0; y < kCanvasH; ++y)  // memory row y is image row kCanvasH − 1 − y
        for (int32_t x = 0; x < kCanvasW; ++x)
            srcBits[y * kCanvasW + x] = uint32_t(kCanvasH - 1 - y) << 24 | 0x336699u;
    // Neither bitmap is selected into this DC: brightness finds them by their own handles and only
    // needs the DC to be live.
    EXPECT_EQ(ZEM_OK, ZemBrightness(h32(dc), h32(dst), h32(dc), h32(src), 0, 16, 0));
    for (int32_t y = 0; y < kCanvasH; ++y) {
        // The destination is top-down, so memory row y is image row y and must carry y. The
        // colours rise by 16: 33, 66, 99 become 43, 76, A9. A source read in the wrong row order
        // would give 29 − y in the top byte and correct colours.
        EXPECT_EQ(uint32_t(y) << 24 | 0x4376A9u, dstBits[y * kCanvasW]) << "row " << y;
    }
    DeleteObject(src);
    DeleteObject(dst);
    DeleteDC(dc);
}

// Refusals: each call with one bad argument returns its status and writes nothing.
enum class Bad { Zero, Destroyed, MadeUp, Pen, DcWithoutBitmap, ScreenDc, BitmapAsDc };

struct RefusalCase {
    const char *name;
    Bad bad;
    int role;  // 0 the destination DC, 1 the source DC, 2 the source bitmap, 3 brightness's dst
    int32_t want;
};

void PrintTo(const RefusalCase &c, std::ostream *os) { *os << c.name; }

class GdiRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Starts from four handles that work together and replaces the one that `role` names, so a refusal
// can only come from that one. The canvas is read before and after to show that nothing was drawn.
TEST_P(GdiRefusals, NothingIsWritten) {
    const RefusalCase c = GetParam();
    GdiWorld world;
    const Pixels start = randomPixels(kCanvasW, kCanvasH, 9, false);
    HBITMAP canvas = world.make(Kind::BottomUp32, kCanvasW, kCanvasH, start);
    // Brightness needs a source of the canvas's size. With the smaller sprite a call could fail
    // for the mismatch and hide what the bad handle does.
    HBITMAP photo = world.make(Kind::TopDown32, kCanvasW, kCanvasH, start);
    HBITMAP sprite =
        world.make(Kind::TopDown32, kSpriteW, kSpriteH, randomPixels(kSpriteW, kSpriteH, 10, true));
    HDC canvasDc = world.dcWith(canvas), spriteDc = world.dcWith(sprite);
    const Pixels before = world.read(canvas);

    HGDIOBJ bad = nullptr;
    HDC screen = nullptr;
    switch (c.bad) {
        case Bad::Zero:
            break;
        // A real DC and bitmap are made and deleted, so the value once named an object of the
        // right type. `role` picks which of the two: the bitmap for roles 2 and 3, the DC for 0
        // and 1.
        case Bad::Destroyed: {
            HDC dc = CreateCompatibleDC(nullptr);
            HBITMAP b = CreateCompatibleBitmap(dc, 4, 4);
            DeleteObject(b);
            DeleteDC(dc);
            bad = c.role == 2 || c.role == 3 ? HGDIOBJ(b) : HGDIOBJ(dc);
            break;
        }
        case Bad::MadeUp:
            bad = reinterpret_cast<HGDIOBJ>(uintptr_t(0x5A5A5A5A));
            break;
        case Bad::Pen:
            // A live GDI object, but neither a DC nor a bitmap. Stock objects need no deletion.
            bad = GetStockObject(BLACK_PEN);
            break;
        case Bad::DcWithoutBitmap:
            // In role 2 this puts a live DC where a bitmap belongs, which is the DcAsSourceBitmap
            // case.
            bad = world.dcWith(nullptr);
            break;
        case Bad::ScreenDc:
            // Kept in `screen` as well, because a DC from GetDC goes back through ReleaseDC at the
            // end and is not the world's to delete.
            bad = screen = GetDC(nullptr);
            break;
        case Bad::BitmapAsDc:
            bad = photo;
            break;
    }
    uint32_t dstDc = h32(canvasDc), srcDc = h32(spriteDc), srcBitmap = h32(sprite);
    uint32_t dstBitmap = h32(canvas);
    (c.role == 0 ? dstDc : c.role == 1 ? srcDc : c.role == 2 ? srcBitmap : dstBitmap) = h32(bad);

    // Role 3 spoils the destination bitmap, which blend and rotate do not take; their arguments
    // would all be good and the calls would draw.
    if (c.role != 3) {
        EXPECT_EQ(c.want, ZemBlendIn(dstDc, 3, 4, srcDc, srcBitmap, 0xFF00FF, 200, 1));
        EXPECT_EQ(c.want, ZemRotate(dstDc, 20, 15, srcDc, srcBitmap, 0xFF00FF, 10.0, 3));
    }
    // ZemBrightness takes any live DC: one without a bitmap is no error there.
    const bool liveDc = c.bad == Bad::DcWithoutBitmap || c.bad == Bad::ScreenDc;
    // ScreenDc in role 0 therefore skips brightness, while DcWithoutBitmap in role 2 still runs
    // it, since there the DC stands in the bitmap's place and is refused for its type.
    if (c.role == 2 || c.role == 3 || !liveDc) {
        EXPECT_EQ(c.want, ZemBrightness(dstDc, dstBitmap, srcDc,
                                        c.role == 2 ? srcBitmap : h32(photo), 0, 30, 0))
            << "brightness";
    }
    EXPECT_EQ(before, world.read(canvas));
    if (screen != nullptr) ReleaseDC(nullptr, screen);
}

// The number in each case is the role, the argument that gets replaced. Brightness is checked
// along with blend and rotate for roles 0 to 2, except for live DCs, and by itself for role 3.
INSTANTIATE_TEST_SUITE_P(
    , GdiRefusals,
    ::testing::Values(
        RefusalCase{"ZeroDestinationDc", Bad::Zero, 0, ZEM_E_HANDLE},
        RefusalCase{"DestroyedDestinationDc", Bad::Destroyed, 0, ZEM_E_HANDLE},
        RefusalCase{"MadeUpDestinationDc", Bad::MadeUp, 0, ZEM_E_HANDLE},
        RefusalCase{"PenAsDestinationDc", Bad::Pen, 0, ZEM_E_HANDLE},
        RefusalCase{"BitmapAsDestinationDc", Bad::BitmapAsDc, 0, ZEM_E_HANDLE},
        RefusalCase{"DestinationDcWithoutBitmap", Bad::DcWithoutBitmap, 0, ZEM_E_HANDLE},
        RefusalCase{"ScreenDcAsDestination", Bad::ScreenDc, 0, ZEM_E_HANDLE},
        RefusalCase{"ZeroSourceDc", Bad::Zero, 1, ZEM_E_HANDLE},
        RefusalCase{"DestroyedSourceDc", Bad::Destroyed, 1, ZEM_E_HANDLE},
        RefusalCase{"BitmapAsSourceDc", Bad::BitmapAsDc, 1, ZEM_E_HANDLE},
        RefusalCase{"ZeroSourceBitmap", Bad::Zero, 2, ZEM_E_HANDLE},
        RefusalCase{"DestroyedSourceBitmap", Bad::Destroyed, 2, ZEM_E_HANDLE},
        RefusalCase{"MadeUpSourceBitmap", Bad::MadeUp, 2, ZEM_E_HANDLE},
        RefusalCase{"PenAsSourceBitmap", Bad::Pen, 2, ZEM_E_HANDLE},
        RefusalCase{"DcAsSourceBitmap", Bad::DcWithoutBitmap, 2, ZEM_E_HANDLE},
        RefusalCase{"DestroyedBrightnessDestination", Bad::Destroyed, 3, ZEM_E_HANDLE},
        RefusalCase{"PenAsBrightnessDestination", Bad::Pen, 3, ZEM_E_HANDLE}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(GdiHandlesArguments, ReservedBrightnessArgumentsMustBeZero) {
    GdiWorld world;
    const Pixels start = randomPixels(kCanvasW, kCanvasH, 12, false);
    HBITMAP canvas = world.make(Kind::TopDown32, kCanvasW, kCanvasH, start);
    HDC dc = world.dcWith(canvas);
    // The handles are good here, so the 1 in the first reserved argument is the one thing wrong.
    EXPECT_EQ(ZEM_E_ARGUMENT, ZemBrightness(h32(dc), h32(canvas), h32(dc), h32(canvas), 1, 9, 0));
    // All four handles are 0 and the status is still ZEM_E_ARGUMENT, not ZEM_E_HANDLE: the
    // reserved arguments are looked at before the handles.
    EXPECT_EQ(ZEM_E_ARGUMENT, ZemBrightness(0, 0, 0, 0, 0, 9, -1));
    EXPECT_EQ(start, world.read(canvas));
}

// Calls on disjoint destinations from several threads at once, all from one shared bottom-up
// sprite (whose row order each call finds again): each gives what it gives alone.
TEST(GdiHandlesConcurrency, CallsOnDisjointCanvasesFromOneSprite) {
    GdiWorld world;
    HBITMAP sprite = world.make(Kind::BottomUp32, kSpriteW, kSpriteH,
                                randomPixels(kSpriteW, kSpriteH, 13, true));
    HDC spriteDc = world.dcWith(sprite);
    constexpr int kThreads = 4, kRounds = 50;
    // Palette8 would not fit here: its canvas rounds the colours after each of the 50 blends,
    // while the expected image is rounded once, at the end.
    const Kind kinds[kThreads] = {Kind::TopDown32, Kind::BottomUp32, Kind::Dib24,
                                  Kind::DeviceDependent};
    HBITMAP canvases[kThreads];
    HDC dcs[kThreads];
    Pixels want[kThreads];
    const Pixels start = randomPixels(kCanvasW, kCanvasH, 14, false);
    // The expected images are worked out one after another before a thread starts, from what GDI
    // reads of each canvas and of the sprite.
    for (int t = 0; t < kThreads; ++t) {
        canvases[t] = world.make(kinds[t], kCanvasW, kCanvasH, start);
        dcs[t] = world.dcWith(canvases[t]);
        Pixels expected = world.read(canvases[t]), source = world.read(sprite);
        const ZemImage d = viewOf(expected, kCanvasW, kCanvasH);
        const ZemImage s = viewOf(source, kSpriteW, kSpriteH);
        // The blends pile up on one image, so the threads must use the same offsets in the same
        // order. With i from 0 to 49, x runs from -4 to 32 and y from -3 to 25, both starting over
        // partway.
        for (int i = 0; i < kRounds; ++i)
            ASSERT_EQ(ZEM_OK, zem_blend_in(&d, i % 37 - 4, i % 29 - 3, &s, 0xFF00FF, 60, 1));
        want[t] = world.read(world.make(kinds[t], kCanvasW, kCanvasH, expected));
    }
    // Each thread counts in its own element, so no lock is needed, and the counts are read after
    // the joins.
    int32_t failures[kThreads] = {};
    std::vector<std::thread> threads;
    // `t` is captured by value because the loop changes it while the threads run. The rest is
    // captured by reference and outlives them, as they are joined below.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i)
                if (ZemBlendIn(h32(dcs[t]), i % 37 - 4, i % 29 - 3, h32(spriteDc), h32(sprite),
                               0xFF00FF, 60, 1) != ZEM_OK)
                    ++failures[t];
        });
    for (std::thread &t : threads) t.join();
    for (int t = 0; t < kThreads; ++t) {
        SCOPED_TRACE(kindName(kinds[t]));
        EXPECT_EQ(0, failures[t]);
        EXPECT_EQ(want[t], world.read(canvases[t]));
    }
}

// The library keeps no GDI object of its own. With all but a few of the process's GDI handles
// taken, calls on every kind of bitmap still succeed, and the few can be had again afterwards:
// a call that kept one object would use them up within the first few dozen calls. Where the
// system counts GDI objects (Wine does not: GetGuiResources gives 0), the count is compared
// too.
TEST(GdiHandlesResources, CallsLeaveNoGdiObjectBehind) {
    GdiWorld world;
    HBITMAP sprite =
        world.make(Kind::Dib24, kSpriteW, kSpriteH, randomPixels(kSpriteW, kSpriteH, 15, true));
    HDC spriteDc = world.dcWith(sprite);
    const Kind kinds[] = {Kind::TopDown32, Kind::BottomUp32, Kind::DeviceDependent, Kind::Dib24,
                          Kind::Palette8};
    HBITMAP canvases[std::size(kinds)];
    HDC dcs[std::size(kinds)];
    for (size_t k = 0; k < std::size(kinds); ++k) {
        // Uniform, so that the 32-bit sections go through GDI too.
        canvases[k] = world.make(kinds[k], kCanvasW, kCanvasH, Pixels(kCanvasW * kCanvasH, 0));
        dcs[k] = world.dcWith(canvases[k]);
    }
    const auto count = [] { return GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS); };
    const DWORD before = count();

    constexpr size_t kRoom = 40, kAtMost = 70000;  // Windows allows at most 65536 a process
    std::vector<HGDIOBJ> taken;
    for (HGDIOBJ o; taken.size() < kAtMost && (o = CreateSolidBrush(RGB(1, 2, 3))) != nullptr;)
        taken.push_back(o);
    ASSERT_LT(taken.size(), kAtMost) << "GDI handles do not run out here";
    ASSERT_GT(taken.size(), kRoom);
    for (size_t i = 0; i < kRoom; ++i) {
        DeleteObject(taken.back());
        taken.pop_back();
    }
    int32_t failures = 0;
    for (size_t k = 0; k < std::size(kinds); ++k) {
        const uint32_t dc = h32(dcs[k]), sdc = h32(spriteDc), sb = h32(sprite);
        for (int i = 0; i < 20; ++i) {
            failures += ZemBlendIn(dc, i, 2, sdc, sb, 0, 99, 1) != ZEM_OK;
            failures += ZemRotate(dc, 20, 15, sdc, sb, 0, i, 3) != ZEM_OK;
            failures +=
                ZemBrightness(dc, h32(canvases[k]), dc, h32(canvases[k]), 0, 1, 0) != ZEM_OK;
        }
    }
    size_t again = 0;
    for (HGDIOBJ o; again < kRoom && (o = CreateSolidBrush(RGB(1, 2, 3))) != nullptr; ++again)
        taken.push_back(o);
    for (HGDIOBJ o : taken) DeleteObject(o);
    EXPECT_EQ(0, failures);
    EXPECT_EQ(kRoom, again) << "GDI objects were kept";
    EXPECT_EQ(before, count());
}

// A destination whose pixels no one may read or write (its pages made inaccessible after it is
// selected): calls that draw nothing, and calls refused for another argument, return before
// they touch it; touching it faults.
TEST(GdiHandlesUntouched, CallsThatDrawNothingNeverReachTheDestinationsPixels) {
    GdiWorld world;
    HBITMAP canvas = world.make(Kind::BottomUp32, kCanvasW, kCanvasH,
                                Pixels(size_t(kCanvasW) * kCanvasH, 0x00336699u));
    HBITMAP sprite =
        world.make(Kind::TopDown32, kSpriteW, kSpriteH, randomPixels(kSpriteW, kSpriteH, 16, true));
    HBITMAP photo = world.make(Kind::TopDown32, kCanvasW - 1, kCanvasH, Pixels(kCanvasH * 40, 7));
    HDC canvasDc = world.dcWith(canvas), spriteDc = world.dcWith(sprite);
    HDC scratch = CreateCompatibleDC(nullptr);
    HBITMAP gone = CreateCompatibleBitmap(scratch, 4, 4);
    DeleteObject(gone);
    DeleteDC(scratch);
    DIBSECTION section{};
    ASSERT_EQ(int(sizeof section), GetObjectW(canvas, sizeof section, &section));
    const SIZE_T bytes = SIZE_T(section.dsBm.bmWidthBytes) * SIZE_T(kCanvasH);
    DWORD was = 0;
    GdiFlush();
    ASSERT_TRUE(VirtualProtect(section.dsBm.bmBits, bytes, PAGE_NOACCESS, &was));
    const uint32_t dc = h32(canvasDc), sdc = h32(spriteDc), sb = h32(sprite);
    const struct {
        const char *name;
        int32_t status, want;
    } calls[] = {
        {"alpha 0", ZemBlendIn(dc, 3, 4, sdc, sb, 0xFF00FF, 0, 1), ZEM_OK},
        {"blend right of the canvas", ZemBlendIn(dc, kCanvasW, 0, sdc, sb, 0, 255, 0), ZEM_OK},
        {"blend above the canvas", ZemBlendIn(dc, 0, -kSpriteH, sdc, sb, 0, 255, 0), ZEM_OK},
        {"rotation far left", ZemRotate(dc, -200, 10, sdc, sb, 0, 30.0, 3), ZEM_OK},
        {"rotation far below", ZemRotate(dc, 10, 500, sdc, sb, 0, -75.5, 1), ZEM_OK},
        {"rotation by NaN", ZemRotate(dc, 10, 10, sdc, sb, 0, std::nan(""), 0), ZEM_E_ANGLE},
        {"blend from a deleted bitmap", ZemBlendIn(dc, 0, 0, sdc, h32(gone), 0, 9, 0),
         ZEM_E_HANDLE},
        {"rotation from a deleted bitmap", ZemRotate(dc, 0, 0, sdc, h32(gone), 0, 9, 0),
         ZEM_E_HANDLE},
        {"brightness from a deleted bitmap",
         ZemBrightness(dc, h32(canvas), sdc, h32(gone), 0, 9, 0), ZEM_E_HANDLE},
        {"brightness from another size", ZemBrightness(dc, h32(canvas), sdc, h32(photo), 0, 9, 0),
         ZEM_E_MISMATCH},
    };
    DWORD none = 0;
    ASSERT_TRUE(VirtualProtect(section.dsBm.bmBits, bytes, was, &none));
    for (const auto &call : calls) EXPECT_EQ(call.want, call.status) << call.name;
    EXPECT_EQ(Pixels(size_t(kCanvasW) * kCanvasH, 0x00336699u), world.read(canvas));
}

// Overlap is told by address: a bitmap that is both source and destination is drawn as if the
// source had been copied first. Two DIB sections on one file mapping share memory at two
// addresses, which the library does not see: it draws them as two bitmaps, reading the source
// as the destination's rows are written (here on one thread, from the top row down).
TEST(GdiHandlesOverlap, OnlySharedAddressesCountAsOverlap) {
    constexpr int32_t w = 16, h = 12;
    const Pixels start = randomPixels(w, h, 17, false);
    Pixels copiedFirst = start;  // the blend of the image onto itself one row down
    {
        Pixels source = start;
        const ZemImage d = viewOf(copiedFirst, w, h), s = viewOf(source, w, h);
        ASSERT_EQ(ZEM_OK, zem_blend_in(&d, 0, 1, &s, 0, 128, 0));
    }
    Pixels rowByRow = start;  // the same, each row blended from the rows above as drawn
    for (int32_t y = 1; y < h; ++y) {
        const ZemImage d{reinterpret_cast<uint8_t *>(&rowByRow[size_t(y) * w]), w, 1, 4 * w};
        Pixels above(&rowByRow[size_t(y - 1) * w], &rowByRow[size_t(y) * w]);
        const ZemImage s = viewOf(above, w, 1);
        ASSERT_EQ(ZEM_OK, zem_blend_in(&d, 0, 0, &s, 0, 128, 0));
    }
    ASSERT_NE(copiedFirst, rowByRow) << "the case does not tell the two apart";

    GdiWorld world;
    HDC io = world.dcWith(nullptr);
    HANDLE mapping =
        CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 4 * w * h, nullptr);
    ASSERT_NE(nullptr, mapping);
    const BITMAPINFO info = zemtest::dib32Info(w, h);
    void *bitsA = nullptr, *bitsB = nullptr;
    HBITMAP a = CreateDIBSection(io, &info, DIB_RGB_COLORS, &bitsA, mapping, 0);
    HBITMAP b = CreateDIBSection(io, &info, DIB_RGB_COLORS, &bitsB, mapping, 0);
    ASSERT_TRUE(a && b);
    std::memcpy(bitsA, start.data(), 4 * size_t(w) * h);
    ASSERT_EQ(0, std::memcmp(bitsB, start.data(), 4 * size_t(w) * h)) << "no shared memory";
    ASSERT_NE(bitsA, bitsB) << "one view, not two";
    HDC dcA = CreateCompatibleDC(nullptr);
    SelectObject(dcA, a);
    const int32_t threads = zem_threads();
    ASSERT_EQ(ZEM_OK, zem_set_threads(1));

    HBITMAP one = world.make(Kind::TopDown32, w, h, start);
    HDC dcOne = world.dcWith(one);
    EXPECT_EQ(ZEM_OK, ZemBlendIn(h32(dcOne), 0, 1, h32(dcOne), h32(one), 0, 128, 0));
    EXPECT_EQ(copiedFirst, world.read(one)) << "one bitmap as source and destination";

    EXPECT_EQ(ZEM_OK, ZemBlendIn(h32(dcA), 0, 1, h32(io), h32(b), 0, 128, 0));
    GdiFlush();
    EXPECT_EQ(rowByRow, world.read(a)) << "two views of one mapping";

    zem_set_threads(threads);
    DeleteDC(dcA);
    DeleteObject(a);
    DeleteObject(b);
    CloseHandle(mapping);
}

}  // namespace
