// SPDX-License-Identifier: MIT
// zem-bench-report RESULTS.json PAGE.md CHART.png: writes the benchmark page and its chart
// (and CHART-scaling.png, time against threads, when the results have scaling rows)
// from the JSON that zem-bench saved with --benchmark_out.
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>
#include <cstdio>

#include "chart.h"
#include "markdown.h"
#include "results.h"
#include "scaling.h"

int main(int argc, char **argv) {
    // Text needs a QGuiApplication; the report never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: zem-bench-report RESULTS.json PAGE.md CHART.png\n");
        return 2;
    }
    report::Results results;
    QString error;
    if (!results.load(args[1], &error)) {
        std::fprintf(stderr, "zem-bench-report: %s: %s\n", qPrintable(args[1]), qPrintable(error));
        return 1;
    }
    QFile page(args[2]);
    if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        std::fprintf(stderr, "zem-bench-report: %s: %s\n", qPrintable(args[2]),
                     qPrintable(page.errorString()));
        return 1;
    }
    QTextStream(&page) << report::markdown(results, QFileInfo(args[3]).fileName()) << '\n';
    if (report::hasScaling(results)) {
        const QString scaling = report::scalingChartName(args[3]);
        if (!report::scalingChart(results).save(scaling, "PNG")) {
            std::fprintf(stderr, "zem-bench-report: cannot write %s\n", qPrintable(scaling));
            return 1;
        }
    }
    if (!report::chart(results).save(args[3], "PNG")) {
        std::fprintf(stderr, "zem-bench-report: cannot write %s\n", qPrintable(args[3]));
        return 1;
    }
    return 0;
}
