// SPDX-License-Identifier: MIT
// The plot's ticks and legend texts, measured with the plot's own font.
#include <QtTest>
#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/plot_font.h"
#include "cli/plot_labels.h"

using kvadrel::tab::AxisLayout;
using kvadrel::tab::ChooseAxis;

namespace {

// From the first nonzero digit to the last, before the exponent, if any: "1E308" has 1,
// "9.99999999999999916E22" 18.
int SignificantDigits(const std::string& label) {
    const std::string mantissa = label.substr(0, label.find('E'));
    const std::size_t first = mantissa.find_first_of("123456789");
    if (first == std::string::npos) return 0;
    const std::size_t last = mantissa.find_last_of("123456789");
    const std::string digits = mantissa.substr(first, last - first + 1);
    return static_cast<int>(std::count_if(digits.begin(), digits.end(), [](char c) { return c != '.' && c != ','; }));
}

}  // namespace

class PlotLabelsTest : public QObject {
    Q_OBJECT

private slots:
    void ticksFit_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("length");  // pixels across, as the plot's frame has them
        QTest::addColumn<int>("em");
        QTest::newRow("a narrow range far from 0") << 3.0 << 3.0000001 << 590.0 << 14;
        QTest::newRow("the same on the smallest plot") << 3.0 << 3.0000001 << 70.0 << 9;
        QTest::newRow("0 to 1 on the smallest plot") << 0.0 << 1.0 << 70.0 << 9;
        QTest::newRow("0 to 20") << 0.0 << 20.0 << 590.0 << 14;
        QTest::newRow("large values a unit apart") << 1e6 << 1e6 + 1 << 300.0 << 12;
        QTest::newRow("around 0, tiny") << -3e-9 << 7e-9 << 400.0 << 12;
        QTest::newRow("negative and wide") << -123456.0 << -0.5 << 590.0 << 14;
        // Ticks beyond 10^15 with an exponent, and never the binary digits of 2.5E22.
        QTest::newRow("0 to 1e23") << 0.0 << 1e23 << 590.0 << 14;
        QTest::newRow("1e18 to 1.000001e18") << 1e18 << 1.000001e18 << 590.0 << 14;
        QTest::newRow("up to the largest double") << 1e308 << std::numeric_limits<double>::max() << 590.0 << 14;
        // Wider than the largest double: max - min overflows.
        QTest::newRow("the widest range") << -1.7e308 << 1.7e308 << 590.0 << 14;
        QTest::newRow("all doubles") << -std::numeric_limits<double>::max() << std::numeric_limits<double>::max()
                                     << 590.0 << 14;
    }
    void ticksFit() {
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(double, length);
        QFETCH(int, em);
        const auto width = [em](const std::string& label) {
            return kvadrel::tab::RegularMetrics().Advance(label) * em;
        };
        const kvadrel::tab::Axis axis =
            ChooseAxis(min, max, AxisLayout{length, 1.0 * em, 5.0 * em, false}, width, U'.');
        QVERIFY2(axis.ticks.size() >= 2, qPrintable(QString::number(axis.ticks.size())));
        QCOMPARE(axis.labels.size(), axis.ticks.size());
        // Halved, which is exact here, so that the widest range does not overflow.
        const auto place = [&](double tick) { return (tick / 2 - min / 2) / (max / 2 - min / 2) * length; };
        for (std::size_t i = 0; i < axis.ticks.size(); ++i) {
            const double at = place(axis.ticks[i]);
            QVERIFY(at >= -1e-3 && at <= length + 1e-3);  // within a thousandth of a pixel
            // Each label reads back to its tick, nearer than to any other, with no more digits
            // than a double holds.
            const double read = static_cast<double>(kvadrel::tab::ReadNumber(axis.labels[i]));
            QVERIFY2(std::fabs(read - axis.ticks[i]) < axis.step / 2, axis.labels[i].c_str());
            QVERIFY2(SignificantDigits(axis.labels[i]) <= 15, axis.labels[i].c_str());
            if (i == 0) continue;
            // The label boxes, centred on their ticks, keep a gap between them.
            const double before = place(axis.ticks[i - 1]);
            const double clear = at - width(axis.labels[i]) / 2 - (before + width(axis.labels[i - 1]) / 2);
            QVERIFY2(clear >= em, (axis.labels[i - 1] + " and " + axis.labels[i]).c_str());
        }
    }

    // Ranges too narrow for doubles to hold ticks apart, far from 0 or near the smallest: a tick
    // or none, found at once, and labels of 15 digits at most.
    void fewTicksWhereDoublesRunOut_data() {
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::newRow("1 to 1 + 1e-15") << 1.0 << 1.000000000000001;
        QTest::newRow("1e16 and the next double") << 1e16 << 1e16 + 2;
        QTest::newRow("-1e16 and the next double") << -1e16 - 2 << -1e16;
        QTest::newRow("the two smallest subnormals") << 5e-324 << 1e-323;
        QTest::newRow("0 and the smallest subnormal") << 0.0 << 5e-324;
    }
    void fewTicksWhereDoublesRunOut() {
        QFETCH(double, min);
        QFETCH(double, max);
        QVERIFY(min < max);
        const auto width = [](const std::string& label) { return kvadrel::tab::RegularMetrics().Advance(label) * 14; };
        const kvadrel::tab::Axis axis = ChooseAxis(min, max, AxisLayout{590, 14.0, 70.0, false}, width, U'.');
        QVERIFY2(axis.ticks.size() <= 2, qPrintable(QString::number(axis.ticks.size())));
        QCOMPARE(axis.labels.size(), axis.ticks.size());
        for (const std::string& label : axis.labels) QVERIFY2(SignificantDigits(label) <= 15, label.c_str());
    }

    // A step as large as the numbers still writes them in full: "20", never "2E1".
    void wholeTicksInFull_data() {
        QTest::addColumn<double>("max");
        QTest::addColumn<double>("length");
        QTest::newRow("0 to 20 on the smallest plot") << 20.0 << 70.0;
        QTest::newRow("0 to 2000, narrow") << 2000.0 << 70.0;
        QTest::newRow("0 to 500000") << 500000.0 << 120.0;
    }
    void wholeTicksInFull() {
        QFETCH(double, max);
        QFETCH(double, length);
        const auto width = [](const std::string& label) { return kvadrel::tab::RegularMetrics().Advance(label) * 9; };
        const kvadrel::tab::Axis axis = ChooseAxis(0, max, AxisLayout{length, 9.0, 45.0, false}, width, U'.');
        QVERIFY(!axis.labels.empty());
        for (const std::string& label : axis.labels)
            QVERIFY2(label.find_first_of("Ee") == std::string::npos, label.c_str());
    }

    void verticalAxisEndsOnATick() {
        const double line = 10;
        const kvadrel::tab::Axis axis = ChooseAxis(
            0, 0.72, AxisLayout{60, 5, 20, true}, [line](const std::string&) { return line; }, U',');
        QCOMPARE(axis.ticks.back(), axis.max);
        QVERIFY(axis.max >= 0.72);
        QVERIFY(axis.ticks.size() >= 2);
        QVERIFY(60 / (axis.max / axis.step) >= 20);
        QVERIFY(axis.labels.back().find('.') == std::string::npos);
    }

    void betasApartInTheLegend() {
        const std::vector<kvadrel::Extended> betas = {0.1L, 0.100001L, 0.1000011L, 1.5708L, 0.1L};
        const std::vector<std::string> labels = kvadrel::tab::BetaLabels(betas, U'.');
        QCOMPARE(labels, (std::vector<std::string>{"0.1", "0.100001", "0.1000011", "1.5708", "0.1"}));
        QCOMPARE(kvadrel::tab::BetaLabels({0.0L, 1.0471975511965977L}, U','),
                 (std::vector<std::string>{"0", "1,0472"}));
    }
};

QTEST_MAIN(PlotLabelsTest)
#include "plot_labels_test.moc"
