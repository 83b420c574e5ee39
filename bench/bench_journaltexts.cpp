// Times the journal's text building alone, on lines made in memory (no data folder): the part
// of the monthly journal printout and of the CSV export that is not reading the database.
#include "timing.h"

#include "rules/journalcsv.h"
#include "rules/journalprintouts.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using Bench::median;

// Makes `perDay` lines for each day of the month, so March 2025 with 70 a day gives 31 × 70 =
// 2,170 lines. The name carries the index within the day, the amount is 2500 + i cents, and the
// code cycles through the five entries by i % 5.
QList<Journal::Line> linesOf(int year, int month, int perDay)
{
    const QStringList codes{QStringLiteral("CHQ"), QStringLiteral("ESP"), QStringLiteral("CB"),
                            QStringLiteral("TP"), QStringLiteral("NR")};
    QList<Journal::Line> lines;
    const QDate first(year, month, 1);
    for (int day = 1; day <= first.daysInMonth(); ++day)
        for (int i = 0; i < perDay; ++i)
            lines.append({QDate(year, month, day), QStringLiteral("PATIENT%1 Prénom").arg(i), 1,
                          QStringLiteral("C"), Money::fromCents(2500 + i), codes.at(i % codes.size()), {}});
    return lines;
}

// Runs `run` `repeats` times and returns the median of the wall times in milliseconds (nanoseconds
// divided by 1e6), so a single slow pass does not move the figure.
template <typename F>
double timeMs(F &&run, int repeats)
{
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const Journal::Currency euro{QStringLiteral("€"), u'.'};
    const QList<Journal::Line> month = linesOf(2025, 3, 70); // about 2,000 lines
    QList<Journal::Line> year;
    for (int m = 1; m <= 12; ++m)
        year += linesOf(2025, m, 70);

    // Each call's output size is added here and the exit status depends on the total, so every
    // result is used and all-empty output exits with 1.
    qsizetype sink = 0;
    const double monthly = timeMs([&] { sink += Journal::monthlyJournal(2025, 3, month, euro).lines.size(); }, 21);
    const double selection = timeMs([&] { sink += Journal::selectionPrintout(month, euro).size(); }, 21);
    // The year is 365 × 70 = 25,550 lines, about twelve times the month, so it gets 11 repeats
    // instead of 21.
    const double csv = timeMs([&] { sink += Journal::journalCsv(year).size(); }, 11);
    std::printf("| what | lines | median |\n|---|---|---|\n");
    std::printf("| monthly journal text | %lld | %.2f ms |\n", static_cast<long long>(month.size()), monthly);
    std::printf("| selection printout text | %lld | %.2f ms |\n", static_cast<long long>(month.size()), selection);
    std::printf("| CSV bytes of a year | %lld | %.2f ms |\n", static_cast<long long>(year.size()), csv);
    return sink > 0 ? 0 : 1;
}
