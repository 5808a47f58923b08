// SPDX-License-Identifier: MIT
// The OpenCV pipelines. Images are wrapped as CV_8UC4 (B, G, R, X) without copying;
// temporaries are allocated once, before timing, and reused.
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "scenes.h"

namespace bench {
namespace {

cv::Mat mat(const Image &img) {
    return cv::Mat(img.height(), img.width(), CV_8UC4, img.data(), size_t(img.stride()));
}

// The same pixels seen as one 32-bit integer each, for whole-pixel comparisons.
cv::Mat mat32(const Image &img) {
    return cv::Mat(img.height(), img.width(), CV_32SC1, img.data(), size_t(img.stride()));
}

cv::Rect rect(const Box &b) { return {b.x0, b.y0, b.width(), b.height()}; }

// inRange bounds that match the key in B, G, R and accept any X.
const cv::Scalar kKeyLow(kKey >> 16 & 0xFF, kKey >> 8 & 0xFF, kKey & 0xFF, 0);
const cv::Scalar kKeyHigh(kKey >> 16 & 0xFF, kKey >> 8 & 0xFF, kKey & 0xFF, 255);

}  // namespace

std::vector<Pipeline> opencvBrightness(BrightnessScene &s) {
    const cv::Mat src = mat(s.src), dst = mat(s.dst);
    const int level = std::clamp(s.level, -255, 255);
    const double mag = std::abs(level);
    std::vector<Pipeline> out;
    if (level >= 0) {
        out.push_back({"opencv_add", "cv::add(src, Scalar(l, l, l, 0), dst)", Role::Peer,
                       [=] { cv::add(src, cv::Scalar(mag, mag, mag, 0), dst); }});
    } else {
        out.push_back({"opencv_subtract", "cv::subtract(src, Scalar(-l, -l, -l, 0), dst)",
                       Role::Peer, [=] { cv::subtract(src, cv::Scalar(mag, mag, mag, 0), dst); }});
    }
    cv::Mat lut(1, 256, CV_8UC4);
    for (int i = 0; i < 256; ++i) {
        const auto v = uchar(std::clamp(i + level, 0, 255));
        lut.at<cv::Vec4b>(i) = cv::Vec4b(v, v, v, uchar(i));
    }
    out.push_back({"opencv_lut", "cv::LUT with a 4-channel table (X unchanged)", Role::Peer,
                   [=] { cv::LUT(src, lut, dst); }});
    // convertTo adds beta to X as well; X is not compared, the work per byte is the same.
    out.push_back({"opencv_convertto", "src.convertTo(dst, CV_8U, 1, l) (also shifts X)",
                   Role::Peer, [=] { src.convertTo(dst, CV_8U, 1.0, double(level)); }});
    return out;
}

std::vector<Pipeline> opencvBlend(BlendScene &s) {
    const cv::Mat sprite = mat(s.sprite)(cv::Rect(s.sx, s.sy, s.box.width(), s.box.height()));
    const cv::Mat dst = mat(s.dst)(rect(s.box));
    const double a = s.alpha / 255.0;
    std::vector<Pipeline> out;
    if (!s.mask) {
        out.push_back({"opencv_addweighted", "addWeighted on the ROI", Role::Peer,
                       [=] { cv::addWeighted(sprite, a, dst, 1 - a, 0, dst); }});
        return out;
    }
    struct Temps {
        cv::Mat mixed, keyMask, keep, rgb32;
    };
    auto t = std::make_shared<Temps>();
    out.push_back(
        {"opencv_inrange", "inRange + bitwise_not + addWeighted + copyTo (ROI)", Role::Peer, [=] {
             cv::inRange(sprite, kKeyLow, kKeyHigh, t->keyMask);
             cv::bitwise_not(t->keyMask, t->keep);
             cv::addWeighted(sprite, a, dst, 1 - a, 0, t->mixed);
             t->mixed.copyTo(dst, t->keep);
         }});
    // The key test on whole pixels: one AND and one compare instead of inRange's per-channel
    // bounds.
    const cv::Mat sprite32 = mat32(s.sprite)(cv::Rect(s.sx, s.sy, s.box.width(), s.box.height()));
    out.push_back({"opencv_compare32",
                   "bitwise_and + compare on 32-bit pixels + addWeighted + copyTo (ROI)",
                   Role::Peer, [=] {
                       cv::bitwise_and(sprite32, cv::Scalar(0xFFFFFF), t->rgb32);
                       cv::compare(t->rgb32, cv::Scalar(kKeyPixel), t->keep, cv::CMP_NE);
                       cv::addWeighted(sprite, a, dst, 1 - a, 0, t->mixed);
                       t->mixed.copyTo(dst, t->keep);
                   }});
    return out;
}

std::vector<Pipeline> opencvRotate(RotateScene &s) {
    const cv::Mat src = mat(s.src), dst = mat(s.dst)(rect(s.box));
    // OpenCV puts pixel centres on integers and maps destination to source with
    // WARP_INVERSE_MAP; shift the library's map by half a pixel on both sides and move its
    // origin to the box.
    const double x0 = s.box.x0, y0 = s.box.y0;
    const cv::Matx23d m(s.a, s.b, s.a * x0 + s.b * y0 + s.c - 0.5,  //
                        s.d, s.e, s.d * x0 + s.e * y0 + s.f - 0.5);
    const bool smooth = s.flags & ZEM_ROTATE_SMOOTH;
    const int interp = (smooth ? cv::INTER_LINEAR : cv::INTER_NEAREST) | cv::WARP_INVERSE_MAP;
    const cv::Size size = dst.size();
    std::vector<Pipeline> out;
    if (!(s.flags & ZEM_ROTATE_MASK)) {
        out.push_back({"opencv_warp",
                       smooth ? "warpAffine INTER_LINEAR, BORDER_TRANSPARENT onto the box "
                                "(edges not antialiased)"
                              : "warpAffine INTER_NEAREST, BORDER_TRANSPARENT onto the box",
                       Role::Peer, [=] {
                           cv::Mat target = dst;
                           cv::warpAffine(src, target, m, size, interp, cv::BORDER_TRANSPARENT);
                       }});
        return out;
    }
    // Masking: the key mask is warped with nearest sampling and picks which warped pixels
    // land. With smoothing the colour still mixes key pixels in at the key's border.
    struct Temps {
        cv::Mat keyMask, keep, warped, warpedKeep;
    };
    auto t = std::make_shared<Temps>();
    const int maskInterp = cv::INTER_NEAREST | cv::WARP_INVERSE_MAP;
    out.push_back({"opencv_warp_copyto",
                   smooth ? "inRange + warpAffine of image (LINEAR) and mask (NEAREST) + "
                            "copyTo (key colour bleeds at borders)"
                          : "inRange + warpAffine of image and mask (NEAREST) + copyTo",
                   Role::Peer, [=] {
                       cv::inRange(src, kKeyLow, kKeyHigh, t->keyMask);
                       cv::bitwise_not(t->keyMask, t->keep);
                       cv::warpAffine(src, t->warped, m, size, interp, cv::BORDER_CONSTANT);
                       cv::warpAffine(t->keep, t->warpedKeep, m, size, maskInterp,
                                      cv::BORDER_CONSTANT, cv::Scalar(0));
                       cv::Mat target = dst;
                       t->warped.copyTo(target, t->warpedKeep);
                   }});
    return out;
}

}  // namespace bench
