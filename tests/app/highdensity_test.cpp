// SPDX-License-Identifier: MIT
// The window rendered at device pixel ratios above 1: each canvas keeps its two-ring border
// and its picture, scaled nearest neighbour, with nothing in between.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QTest>
#include <cmath>
#include <cstdint>

#include "bitmaplease.h"
#include "frmdemo.h"
#include "optionbutton.h"
#include "picturebox.h"
#include "pictureboxwidget.h"
#include "started_form.h"

namespace {

QImage render(QWidget &widget, qreal ratio) {
    QImage image(int(std::ceil(widget.width() * ratio)), int(std::ceil(widget.height() * ratio)),
                 QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(qRgb(1, 2, 3));  // what shows wherever nothing was painted
    widget.render(&image);
    return image;
}

// Neighbouring pixels far apart in colour, so that a blend of two is none of them.
void fillWithScatteredColours(platform::PictureBox &box) {
    QImage image = platform::BitmapLease(box.Image().Handle()).image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y,
                           0xFF000000u | ((uint32_t(y * image.width() + x) * 2654435761u) >> 8));
    box.Refresh();
}

}  // namespace

// Each device pixel must show the window pixel its centre falls in, as the window draws at a
// ratio of 1; a centre on the edge between two window pixels may show either. At 2 no centre
// lies on an edge, so every canvas pixel is exactly a 2 × 2 block.
TEST_F(frmDemoStarted, CanvasesKeepTheirBorderAndPixelsAtHighDensity) {
    const std::array<platform::PictureBox *, 3> canvases{form->picBrightness, form->picBlend,
                                                         form->picRotate};
    for (int page = 0; page < 3; ++page) {
        QTest::mouseClick(widget(form->optMenu[size_t(page)]), Qt::LeftButton);
        fillWithScatteredColours(*canvases[size_t(page)]);
        const QWidget &canvas = *widget(canvases[size_t(page)]);
        const QImage reference = render(*window, 1);
        const QRect place(canvas.mapTo(window, QPoint(0, 0)), canvas.size());

        for (const qreal ratio : {1.25, 1.5, 2.0}) {
            SCOPED_TRACE(testing::Message()
                         << canvas.objectName().toStdString() << " at " << ratio);
            const QImage shown = render(*window, ratio);
            const auto candidates = [&](int device) {  // window pixels a device pixel may show
                const double centre = (device + 0.5) / ratio;
                const int below = int(std::floor(centre - 1e-9));
                const int above = int(std::floor(centre + 1e-9));
                return std::pair{below, above};
            };
            int wrong = 0;
            for (int dy = int(place.top() * ratio); dy < int((place.bottom() + 1) * ratio); ++dy)
                for (int dx = int(place.left() * ratio); dx < int((place.right() + 1) * ratio);
                     ++dx) {
                    const auto [x0, x1] = candidates(dx);
                    const auto [y0, y1] = candidates(dy);
                    const QRgb got = shown.pixel(dx, dy);
                    if (got != reference.pixel(x0, y0) && got != reference.pixel(x1, y0) &&
                        got != reference.pixel(x0, y1) && got != reference.pixel(x1, y1) &&
                        wrong++ < 5)
                        ADD_FAILURE() << "device pixel " << dx << "," << dy << " is " << std::hex
                                      << got << ", window pixel " << std::dec << x0 << "," << y0
                                      << " is " << std::hex << reference.pixel(x0, y0);
                }
            EXPECT_EQ(wrong, 0);
        }
    }
}
