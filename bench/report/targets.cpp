// SPDX-License-Identifier: MIT
#include "targets.h"

#include "scaling.h"

namespace report {
namespace {

// Turns measured rows into the list of ratio targets for the report. evaluate() looks up rows by
// group and size and hands each pair to compare(), or to its own per-pixel lambda, then appends
// the resulting Target. A row that was not measured comes back as a null pointer, which usually
// yields an entry marked unavailable rather than no entry. The order of kSizes matters: the
// per-pixel part takes index 0 as the small size and index 1 as the large one.
const QString kSizes[] = {QStringLiteral("demo"), QStringLiteral("4k")};

// Looks up the context key "title <group>", such as "title blend_key", and falls back to the bare
// group name when the value is empty.
QString title(const Results &r, const QString &group) {
    const QString t = r.contextValue(QStringLiteral("title ") + group);
    return t.isEmpty() ? group : t;
}

}  // namespace

Target compare(const QString &what, const QString &size, const Row *fast, const Row *slow,
               double bound, bool atMost, const QString &against) {
    Target t;
    t.what = what;
    t.size = size;
    t.against = against;
    t.required = QString::fromUtf8(atMost ? "≤ %1" : "≥ %1").arg(bound);
    // Without both rows, or with a zero divisor, ratio stays 0 and met stays false, so `available`
    // has to be read first. With fast 2, slow 3 and a lower bound of 1.3, the ratio is 1.5 and the
    // target is met.
    if (fast && slow && fast->time > 0) {
        t.available = true;
        t.ratio = slow->time / fast->time;
        // Both directions include the bound itself: a ratio of exactly 1.25 meets "≤ 1.25".
        t.met = atMost ? t.ratio <= bound : t.ratio >= bound;
    }
    return t;
}

QList<Target> evaluate(const Results &r) {
    QList<Target> out;
    const QString brightness[] = {QStringLiteral("brightness_pos"),
                                  QStringLiteral("brightness_neg")};
    for (const QString &group : brightness) {
        for (const QString &size : kSizes) {
            // The floor takes the `fast` place here, so the ratio is our time over memcpy's and
            // lower is better: floor 4, ours 5 gives 1.25.
            const Row *ours = r.ours(group, size), *floor = r.floor(group, size);
            // Time over memcpy's time: at most 1.25.
            out.append(compare(title(r, group) + QStringLiteral(": time / memcpy's"), size, floor,
                               ours, 1.25, true, floor ? floor->name : QString()));
            // Now ours takes the `fast` place, so the ratio counts how many times we beat the peer
            // and higher is better.
            const Row *peer = r.fastest(group, size, Role::Peer);
            out.append(compare(title(r, group) + QStringLiteral(": best peer's time / ours"), size,
                               ours, peer, 1.3, false, peer ? peer->name : QString()));
        }
    }
    const QString keyed = QStringLiteral("blend_key");
    for (const QString &size : kSizes) {
        const Row *ours = r.ours(keyed, size);
        const Row *pixman = r.fastest(keyed, size, Role::Peer, QStringLiteral("pixman"));
        out.append(compare(title(r, keyed) + QStringLiteral(": pixman's best / ours"), size, ours,
                           pixman, 1.5, false, pixman ? pixman->name : QString()));
        // Prepared rows leave the key conversion out of the timed work, so the comparison is
        // marked informational although it is computed against the same 1.5.
        const Row *ready = r.fastest(keyed, size, Role::Prepared, QStringLiteral("pixman"));
        Target t = compare(title(r, keyed) + QStringLiteral(": pixman, sprite converted "
                                                            "before timing / ours"),
                           size, ours, ready, 1.5, false, ready ? ready->name : QString());
        t.informational = true;
        out.append(t);
        const Row *opencv = r.fastest(keyed, size, Role::Peer, QStringLiteral("OpenCV"));
        out.append(compare(title(r, keyed) + QStringLiteral(": OpenCV's best / ours"), size, ours,
                           opencv, 4, false, opencv ? opencv->name : QString()));
    }
    const QString rotations[] = {
        QStringLiteral("rotate_nearest"), QStringLiteral("rotate_nearest_mask"),
        QStringLiteral("rotate_smooth"), QStringLiteral("rotate_smooth_mask")};
    for (const QString &group : rotations) {
        for (const QString &size : kSizes) {
            const Row *ours = r.ours(group, size);
            const Row *peer = r.fastest(group, size, Role::Peer);
            out.append(compare(title(r, group) + QStringLiteral(": best peer's time / ours"), size,
                               ours, peer, 2.5, false, peer ? peer->name : QString()));
            // Tested first, unlike the keyed blend above: a group without a prepared row adds no
            // entry, and ready->name needs no null check.
            if (const Row *ready = r.fastest(group, size, Role::Prepared)) {
                Target t =
                    compare(title(r, group) + QStringLiteral(": pixman, source converted before "
                                                             "timing / ours"),
                            size, ours, ready, 2.5, false, ready->name);
                t.informational = true;
                out.append(t);
            }
        }
    }
    // Cost per pixel: nanoseconds per pixel at 4k over those at the demo's size. The same ratio
    // of the group's memcpy floor shows how much of it the memory system alone imposes.
    QStringList groups;
    // Collects each group once, in order of first appearance, so groups not named above get a
    // per-pixel target too.
    for (const Row &row : r.rows())
        if (row.role == Role::Ours && !isScaling(row.group) && !groups.contains(row.group))
            groups.append(row.group);
    auto perPixel = [&](const QString &what, const Row *small, const Row *large) {
        Target t;
        t.what = what;
        t.size = QStringLiteral("4k / demo");
        t.against = small ? small->name + QStringLiteral(" at demo size") : QString();
        t.required = QString::fromUtf8("≤ 1.5");
        // Guards the division. For example, 0.20 ns at demo size and 0.28 ns at 4k give 1.4, which
        // is met.
        if (small && large && small->nsPerPixel() > 0) {
            t.available = true;
            t.ratio = large->nsPerPixel() / small->nsPerPixel();
            t.met = t.ratio <= 1.5;
        }
        return t;
    };
    for (const QString &group : groups) {
        out.append(perPixel(title(r, group) + QStringLiteral(": cost per pixel, 4k / demo"),
                            r.ours(group, kSizes[0]), r.ours(group, kSizes[1])));
        Target floor = perPixel(title(r, group) + QStringLiteral(": memcpy floor's cost per "
                                                                 "pixel, 4k / demo"),
                                r.floor(group, kSizes[0]), r.floor(group, kSizes[1]));
        floor.informational = true;
        floor.bound = true;
        // A floor lacking either size is dropped, whereas our own entry above is appended even
        // when unavailable.
        if (floor.available) out.append(floor);
    }
    return out;
}

}  // namespace report
