// SPDX-License-Identifier: MIT
// The benchmark's JSON output (Google Benchmark, repetitions with aggregates), reduced to
// one row per pipeline with its median time.
#pragma once

#include <QList>
#include <QMap>
#include <QString>

namespace report {

// Target: ours again, with the kernels pinned to one SIMD target (the row's name ends in it).
enum class Role { Ours, Peer, Prepared, Different, Floor, Target };

struct Row {
    QString group;  // "rotate_smooth_mask"
    QString size;   // "demo" or "4k"
    QString name;   // "pixman_convert_transform"
    QString label;  // what the pipeline does
    Role role = Role::Peer;
    double time = 0;       // median wall time of one call, microseconds
    double cpuTime = 0;    // median process CPU time, microseconds
    double spread = 0;     // coefficient of variation over the repetitions
    double cpuSpread = 0;  // the same for the process CPU time
    double pixelRate = 0;  // pixels of work per second
    int repetitions = 0;

    QString library() const;  // "ZemCBmp", "OpenCV", "pixman" or "memcpy"
    double nsPerPixel() const { return pixelRate > 0 ? 1e9 / pixelRate : 0; }
};

class Results {
public:
    // Reads the file; on failure returns false and says why in *error.
    bool load(const QString &path, QString *error);

    const QMap<QString, QString> &context() const { return m_context; }
    QString contextValue(const QString &key) const { return m_context.value(key); }
    const QList<Row> &rows() const { return m_rows; }

    // The rows of one group and size except the pinned targets'; those come from targets(),
    // in the order the CPU's targets are listed (best first).
    QList<const Row *> group(const QString &group, const QString &size) const;
    QList<const Row *> targets(const QString &group, const QString &size) const;
    const Row *ours(const QString &group, const QString &size) const;
    const Row *floor(const QString &group, const QString &size) const;
    // The fastest row of the given role; library empty means any peer library.
    const Row *fastest(const QString &group, const QString &size, Role role,
                       const QString &library = {}) const;

private:
    QMap<QString, QString> m_context;
    QList<Row> m_rows;
};

}  // namespace report
