// SPDX-License-Identifier: MIT
// The embedded pictures, read from the resources as the program reads them: their file layouts
// byte by byte, their sizes, and the mask-colour rules the pages rely on.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr QRgb kKey = 0xFFFF00FF;  // RGB(255, 0, 255), opaque

QByteArray resource(const char *path) {
    QFile file(QString::fromLatin1(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Little-endian (BMP, ICO) and big-endian (JPEG) fields; 0 past the end, so a truncated file
// fails the field checks instead of reading out of bounds.
uint32_t le(const QByteArray &d, qsizetype at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        if (at + i >= d.size()) return 0;
        v = (v << 8) | static_cast<uint8_t>(d[at + i]);
    }
    return v;
}
uint32_t be(const QByteArray &d, qsizetype at, int bytes) {
    uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) {
        if (at + i >= d.size()) return 0;
        v = (v << 8) | static_cast<uint8_t>(d[at + i]);
    }
    return v;
}

QImage decode(const QByteArray &data) {
    QImage image;
    image.loadFromData(data);
    return image.convertToFormat(QImage::Format_ARGB32);
}

// A blend of the key into a figure colour by a share t raises red and blue and lowers green:
// for any grey it gives min(R, B) - G = 255 t. Beyond 40 (a sixth of the key mixed in) a pixel
// shows as pink once the key around it is masked away.
bool pinkish(QRgb p) { return std::min(qRed(p), qBlue(p)) - qGreen(p) > 40; }

struct FileCase {
    const char *name;
    const char *path;
    const char *format;  // as QImageReader names it
    QSize size;
    qsizetype minBytes, maxBytes;
};

void PrintTo(const FileCase &c, std::ostream *os) { *os << c.name; }

class PictureFile : public testing::TestWithParam<FileCase> {};

TEST_P(PictureFile, DecodesToItsSizeFromTheResource) {
    const FileCase &c = GetParam();
    QByteArray data = resource(c.path);
    ASSERT_FALSE(data.isEmpty()) << c.path;
    EXPECT_GE(data.size(), c.minBytes);
    EXPECT_LE(data.size(), c.maxBytes);

    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    EXPECT_EQ(reader.format().toStdString(), c.format);
    QImage image = reader.read();
    ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
    EXPECT_EQ(image.size(), c.size);
    EXPECT_FALSE(image.isGrayscale());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, PictureFile,
    testing::Values(
        // The photo's size is a matter of encoder quality; it stays near 16,622 bytes.
        FileCase{"Photo", ":/assets/photo.jpg", "jpeg", {320, 240}, 15800, 17500},
        FileCase{"RotationSource", ":/assets/rotation.bmp", "bmp", {160, 120}, 57654, 57654},
        FileCase{"Sprite", ":/assets/swan.bmp", "bmp", {174, 120}, 62934, 62934}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(Photo, IsBaselineJfif101WithFullResolutionChroma) {
    const QByteArray d = resource(":/assets/photo.jpg");
    ASSERT_EQ(be(d, 0, 2), 0xFFD8u);             // SOI
    EXPECT_EQ(be(d, d.size() - 2, 2), 0xFFD9u);  // EOI

    bool sawJfif = false;
    std::vector<int> frames;  // SOFn markers before the first scan
    qsizetype at = 2;
    for (;;) {
        ASSERT_LT(at + 4, d.size()) << "no scan";
        ASSERT_EQ(static_cast<uint8_t>(d[at]), 0xFF) << "marker expected at " << at;
        const int marker = static_cast<uint8_t>(d[at + 1]);
        const qsizetype body = at + 4, length = be(d, at + 2, 2);
        if (marker == 0xDA) break;  // SOS
        if (at == 2) {
            ASSERT_EQ(marker, 0xE0) << "APP0 must follow SOI";
            EXPECT_EQ(d.mid(body, 5), QByteArray("JFIF", 5));
            EXPECT_EQ(be(d, body + 5, 2), 0x0101u) << "JFIF version";
            sawJfif = true;
        }
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            frames.push_back(marker);
            EXPECT_EQ(be(d, body, 1), 8u) << "sample precision";
            EXPECT_EQ(be(d, body + 1, 2), 240u);
            EXPECT_EQ(be(d, body + 3, 2), 320u);
            ASSERT_EQ(be(d, body + 5, 1), 3u) << "components";
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(be(d, body + 6 + 3 * i + 1, 1), 0x11u)
                    << "component " << i << " must be sampled 1x1";
            }
        }
        at += 2 + length;
    }
    EXPECT_TRUE(sawJfif);
    EXPECT_EQ(frames, std::vector<int>{0xC0}) << "one baseline (SOF0) frame";
}

struct BmpCase {
    const char *name;
    const char *path;
    int width, height;
    uint32_t rowBytes, fileBytes;
};

void PrintTo(const BmpCase &c, std::ostream *os) { *os << c.name; }

class BmpLayout : public testing::TestWithParam<BmpCase> {};

TEST_P(BmpLayout, IsUncompressed24BitBottomUpWithPaddedRows) {
    const BmpCase &c = GetParam();
    const QByteArray d = resource(c.path);
    ASSERT_EQ(static_cast<uint32_t>(d.size()), c.fileBytes);
    EXPECT_EQ(d.left(2), QByteArray("BM"));
    EXPECT_EQ(le(d, 2, 4), c.fileBytes) << "bfSize";
    EXPECT_EQ(le(d, 6, 4), 0u) << "reserved";
    EXPECT_EQ(le(d, 10, 4), 54u) << "bfOffBits: pixels follow the two headers";
    EXPECT_EQ(le(d, 14, 4), 40u) << "BITMAPINFOHEADER";
    EXPECT_EQ(static_cast<int32_t>(le(d, 18, 4)), c.width);
    EXPECT_EQ(static_cast<int32_t>(le(d, 22, 4)), c.height) << "positive: bottom-up rows";
    EXPECT_EQ(le(d, 26, 2), 1u) << "planes";
    EXPECT_EQ(le(d, 28, 2), 24u) << "bits per pixel";
    EXPECT_EQ(le(d, 30, 4), 0u) << "BI_RGB";
    const uint32_t imageBytes = le(d, 34, 4);
    EXPECT_TRUE(imageBytes == 0 || imageBytes == c.rowBytes * c.height) << imageBytes;
    EXPECT_EQ(le(d, 46, 4), 0u) << "no palette";
    EXPECT_EQ(c.fileBytes, 54 + c.rowBytes * c.height);
    EXPECT_EQ(c.rowBytes % 4, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, BmpLayout,
    testing::Values(BmpCase{"RotationSource", ":/assets/rotation.bmp", 160, 120, 480, 57654},
                    BmpCase{"Sprite", ":/assets/swan.bmp", 174, 120, 524, 62934}),
    [](const auto &info) { return std::string(info.param.name); });

struct KeyCase {
    const char *name;
    const char *path;
    int keyPixels;           // exactly, as assets/README.md gives it
    bool topKey, bottomKey;  // whether the corners of that edge are key (else picture)
};

void PrintTo(const KeyCase &c, std::ostream *os) { *os << c.name; }

class KeyRegion : public testing::TestWithParam<KeyCase> {};

TEST_P(KeyRegion, HoldsExactKeyWhereMaskedAndNoPinkElsewhere) {
    const KeyCase &c = GetParam();
    const QImage image = decode(resource(c.path));
    ASSERT_FALSE(image.isNull());
    const int w = image.width(), h = image.height();

    int keys = 0, pink = 0;
    QPoint firstPink;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const QRgb p = image.pixel(x, y);
            if (p == kKey) {
                ++keys;
            } else if (pinkish(p) && pink++ == 0) {
                firstPink = {x, y};
            }
        }
    }
    EXPECT_EQ(keys, c.keyPixels);
    EXPECT_EQ(pink, 0) << "first pinkish pixel at " << firstPink.x() << "," << firstPink.y()
                       << ": #" << std::hex << image.pixel(firstPink);

    EXPECT_EQ(image.pixel(0, 0) == kKey, c.topKey);
    EXPECT_EQ(image.pixel(w - 1, 0) == kKey, c.topKey);
    EXPECT_EQ(image.pixel(0, h - 1) == kKey, c.bottomKey);
    EXPECT_EQ(image.pixel(w - 1, h - 1) == kKey, c.bottomKey);
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, KeyRegion,
    testing::Values(KeyCase{"RotationSourceGable", ":/assets/rotation.bmp", 4464, true, false},
                    KeyCase{"SpriteBackground", ":/assets/swan.bmp", 11613, true, true}),
    [](const auto &info) { return std::string(info.param.name); });

// The cut is a gable: in every column the key fills a run from the top edge, longest at the
// sides and shrinking toward the middle, and the photograph below it never holds the key.
TEST(RotationSource, CutIsAGableFromTheTopEdge) {
    const QImage image = decode(resource(":/assets/rotation.bmp"));
    ASSERT_EQ(image.size(), QSize(160, 120));
    std::vector<int> run(160);
    int stray = 0;
    QPoint firstStray;
    for (int x = 0; x < 160; ++x) {
        int y = 0;
        while (y < 120 && image.pixel(x, y) == kKey) ++y;
        run[x] = y;
        for (; y < 120; ++y) {
            if (image.pixel(x, y) == kKey && stray++ == 0) firstStray = {x, y};
        }
    }
    EXPECT_EQ(stray, 0) << "key inside the photograph, first at " << firstStray.x() << ","
                        << firstStray.y();
    EXPECT_GT(run.front(), 0);
    EXPECT_GT(run.back(), 0);
    EXPECT_LT(run[79], run.front() / 4);
    EXPECT_LT(run[80], run.back() / 4);
    EXPECT_TRUE(std::is_sorted(run.begin(), run.begin() + 80, std::greater<int>()))
        << "left roof edge must fall toward the middle";
    EXPECT_TRUE(std::is_sorted(run.begin() + 80, run.end())) << "right roof edge must rise";
}

// The icon holds four images in the classic form: BITMAPINFOHEADER with doubled height, a full
// palette, the colour bitmap and a 1-bit transparency mask, rows padded to 4 bytes.
TEST(Icon, HoldsThe4BitAnd8BitImagesAndQtReadsThemAll) {
    QByteArray d = resource(":/assets/demo.ico");
    ASSERT_EQ(d.size(), 8166);
    EXPECT_EQ(le(d, 0, 2), 0u);
    EXPECT_EQ(le(d, 2, 2), 1u) << "type: icon";
    ASSERT_EQ(le(d, 4, 2), 4u) << "image count";

    std::vector<std::pair<int, int>> found;  // (size, bits per pixel)
    qsizetype end = 6 + 4 * 16;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const qsizetype e = 6 + 16 * i;
        const int size = static_cast<int>(le(d, e, 1)), bpp = static_cast<int>(le(d, e + 6, 2));
        found.emplace_back(size, bpp);
        EXPECT_EQ(le(d, e + 1, 1), static_cast<uint32_t>(size)) << "square";
        EXPECT_EQ(le(d, e + 2, 1), bpp == 4 ? 16u : 0u) << "colour count";
        const uint32_t bytes = le(d, e + 8, 4), at = le(d, e + 12, 4);
        EXPECT_EQ(at, end) << "images follow one another without gaps";
        end = at + bytes;

        const uint32_t rowBytes = (size * bpp + 31) / 32 * 4, maskRowBytes = (size + 31) / 32 * 4;
        EXPECT_EQ(bytes, 40 + 4 * (1u << bpp) + size * (rowBytes + maskRowBytes));
        EXPECT_EQ(le(d, at, 4), 40u) << "BITMAPINFOHEADER";
        EXPECT_EQ(le(d, at + 4, 4), static_cast<uint32_t>(size));
        EXPECT_EQ(le(d, at + 8, 4), static_cast<uint32_t>(2 * size)) << "colour plus mask";
        EXPECT_EQ(le(d, at + 12, 2), 1u) << "planes";
        EXPECT_EQ(le(d, at + 14, 2), static_cast<uint32_t>(bpp));
        EXPECT_EQ(le(d, at + 16, 4), 0u) << "BI_RGB";
    }
    EXPECT_EQ(end, d.size());
    std::sort(found.begin(), found.end());
    const std::vector<std::pair<int, int>> expected{{16, 8}, {32, 4}, {32, 8}, {48, 8}};
    EXPECT_EQ(found, expected);

    QBuffer buffer(&d);
    QImageReader reader(&buffer, "ico");
    ASSERT_EQ(reader.imageCount(), 4);
    std::vector<int> sizes;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(reader.jumpToImage(i));
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << "image " << i;
        EXPECT_EQ(image.width(), image.height());
        sizes.push_back(image.width());
    }
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<int>{16, 32, 32, 48}));
}

}  // namespace
