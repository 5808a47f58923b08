// SPDX-License-Identifier: MIT
#include "results.h"

#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <tuple>

namespace report {
namespace {

// Reads Google Benchmark's JSON into one Row per pipeline and answers lookups on those rows.
// load() copies the context, merges the aggregate entries that share group, size and pipeline, and
// then sorts the rows into page order. The lookups scan that list and return pointers into it, so
// the pointers hold only while the Results object lives and its rows are unchanged. load() appends
// without clearing, so call it once per object and before any lookup.
double toMicroseconds(double value, const QString &unit) {
    if (unit == QLatin1String("ns")) return value / 1e3;
    if (unit == QLatin1String("ms")) return value * 1e3;
    if (unit == QLatin1String("s")) return value * 1e6;
    return value;
}

// An unknown or empty tag counts as Peer, so a benchmark without a bracketed role in its label is
// still compared with ours.
Role roleOf(const QString &tag) {
    if (tag == QLatin1String("ours")) return Role::Ours;
    if (tag == QLatin1String("prepared")) return Role::Prepared;
    if (tag == QLatin1String("different")) return Role::Different;
    if (tag == QLatin1String("floor")) return Role::Floor;
    if (tag == QLatin1String("target")) return Role::Target;
    return Role::Peer;
}

}  // namespace

// The role is tested before the name, so our rows and the floor get their library whatever the
// pipeline is called. A peer with another prefix is its own library.
QString Row::library() const {
    if (role == Role::Ours || role == Role::Target) return QStringLiteral("ZemCBmp");
    if (role == Role::Floor) return QStringLiteral("memcpy");
    if (name.startsWith(QLatin1String("opencv"))) return QStringLiteral("OpenCV");
    if (name.startsWith(QLatin1String("pixman"))) return QStringLiteral("pixman");
    return name;
}

// `error` must point to a string, as it is written without a check on each failure. The context
// may already be filled when the last check fails.
bool Results::load(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // Catches only text that does not parse. Valid JSON of another shape yields empty objects here
    // and ends at the "no aggregate results" error.
    if (doc.isNull()) {
        *error = parseError.errorString();
        return false;
    }
    const QJsonObject context = doc.object().value(QLatin1String("context")).toObject();
    for (auto it = context.begin(); it != context.end(); ++it)
        m_context.insert(it.key(), it.value().isString() ? it.value().toString()
                                                         : it.value().toVariant().toString());

    // Labels start with the role in brackets: "[peer] cv::add(...)".
    static const QRegularExpression tagged(QStringLiteral("^\\[(\\w+)\\] (.*)$"));
    // Holds positions instead of pointers, because appending to m_rows can move the rows in
    // memory.
    QHash<QString, qsizetype> index;  // run name -> row
    const QJsonArray benchmarks = doc.object().value(QLatin1String("benchmarks")).toArray();
    for (const QJsonValue &value : benchmarks) {
        const QJsonObject b = value.toObject();
        // Entries of single repetitions are skipped; the statistics over them arrive as separate
        // aggregate entries.
        if (b.value(QLatin1String("run_type")).toString() != QLatin1String("aggregate")) continue;
        // "group/size/pipeline", then options such as "/process_time/real_time".
        const QStringList parts =
            b.value(QLatin1String("run_name")).toString().split(QLatin1Char('/'));
        if (parts.size() < 3) continue;
        // Drops the options, so "blend/4k/pixman_over/process_time/real_time" becomes
        // "blend/4k/pixman_over".
        const QString run = parts.mid(0, 3).join(QLatin1Char('/'));
        // The first aggregate seen for a run creates its row; later ones, in whatever order, fill
        // in the same row.
        if (!index.contains(run)) {
            Row row;
            row.group = parts[0];
            row.size = parts[1];
            row.name = parts[2];
            const auto match = tagged.match(b.value(QLatin1String("label")).toString());
            // When the label has no bracketed tag the capture is empty, which makes the row a
            // Peer, and the whole label is kept as its text.
            row.role = roleOf(match.captured(1));
            row.label =
                match.hasMatch() ? match.captured(2) : b.value(QLatin1String("label")).toString();
            index.insert(run, m_rows.size());
            m_rows.append(row);
        }
        Row &row = m_rows[index.value(run)];
        const QString aggregate = b.value(QLatin1String("aggregate_name")).toString();
        const QString unit = b.value(QLatin1String("time_unit")).toString();
        if (aggregate == QLatin1String("median")) {
            row.time = toMicroseconds(b.value(QLatin1String("real_time")).toDouble(), unit);
            row.cpuTime = toMicroseconds(b.value(QLatin1String("cpu_time")).toDouble(), unit);
            row.pixelRate = b.value(QLatin1String("pixels")).toDouble();
            row.repetitions = b.value(QLatin1String("repetitions")).toInt();
        } else if (aggregate == QLatin1String("cv")) {
            // Coefficients of variation are ratios, so they are stored without the unit
            // conversion.
            row.spread = b.value(QLatin1String("real_time")).toDouble();
            row.cpuSpread = b.value(QLatin1String("cpu_time")).toDouble();
        }
    }
    if (m_rows.isEmpty()) {
        *error = QStringLiteral("no aggregate results (run with --benchmark_repetitions)");
        return false;
    }
    // Interleaved repetitions leave the rows in random order: put them back in the page's.
    static const QStringList groups = {
        QStringLiteral("brightness_pos"), QStringLiteral("brightness_neg"),
        QStringLiteral("blend_key"),      QStringLiteral("blend"),
        QStringLiteral("rotate_nearest"), QStringLiteral("rotate_nearest_mask"),
        QStringLiteral("rotate_smooth"),  QStringLiteral("rotate_smooth_mask")};
    static const QStringList sizes = {QStringLiteral("demo"), QStringLiteral("4k")};
    // Unknown keys rank after all listed ones: "blend" gives 3, while a scaling group gives 8.
    auto rank = [](const QStringList &order, const QString &key) {
        const qsizetype i = order.indexOf(key);
        return i < 0 ? order.size() : i;
    };
    // The name follows each rank so that unlisted groups, which share one rank, stay together
    // instead of mixing. Roles compare by their order in the enum, which puts our row first;
    // reordering the enum reorders the page.
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row &a, const Row &b) {
        return std::tuple(rank(groups, a.group), a.group, rank(sizes, a.size), a.size, int(a.role),
                          a.library(), a.name) < std::tuple(rank(groups, b.group), b.group,
                                                            rank(sizes, b.size), b.size,
                                                            int(b.role), b.library(), b.name);
    });
    return true;
}

// Leaves out the pinned target rows, and with them everything fastest() can see, so they cannot
// stand in for our normal row.
QList<const Row *> Results::group(const QString &group, const QString &size) const {
    QList<const Row *> out;
    for (const Row &row : m_rows)
        if (row.group == group && row.size == size && row.role != Role::Target) out.append(&row);
    return out;
}

// The outer loop runs over the context's list because the sorted rows are in name order, not best
// first. A listed target without a row adds nothing.
QList<const Row *> Results::targets(const QString &group, const QString &size) const {
    QList<const Row *> out;
    for (const QString &target :
         contextValue(QStringLiteral("zem_targets")).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        for (const Row &row : m_rows)
            if (row.group == group && row.size == size && row.role == Role::Target &&
                row.name == QStringLiteral("zem_") + target)
                out.append(&row);
    return out;
}

const Row *Results::ours(const QString &group, const QString &size) const {
    return fastest(group, size, Role::Ours);
}

const Row *Results::floor(const QString &group, const QString &size) const {
    return fastest(group, size, Role::Floor);
}

// Returns null when nothing matches. On equal times the earlier row in page order wins.
const Row *Results::fastest(const QString &group, const QString &size, Role role,
                            const QString &library) const {
    const Row *best = nullptr;
    // The parameter `group` hides the method of the same name, so this-> is required.
    for (const Row *row : this->group(group, size)) {
        if (row->role != role || (!library.isEmpty() && row->library() != library)) continue;
        if (!best || row->time < best->time) best = row;
    }
    return best;
}

}  // namespace report
