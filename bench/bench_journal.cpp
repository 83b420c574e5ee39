// The journal's views and totals on the large data set, computed by the database, and the cost
// that a second cursor on the same table adds to a post.
// Usage: bench_journal <large data folder>   (made by generate)
// It posts to the folder: it changes the mark of one journal line back and forth and leaves
// the original value. Each figure is a median.
#include "timing.h"

#include "data/clock.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "data/journalviews.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>
#include <algorithm>
#include <ctime>
#include <functional>
#include <vector>

namespace {

using namespace Bench;

// Reads every record of the view, as a grid showing it would.
void readView(const Cursor &c, int rows)
{
    const int n = std::min(rows, c.recordCount());
    for (int i = 0; i < n; ++i)
        (void)c.recordAt(i);
}

JournalViews::Criteria wholeYear(int year)
{
    return {QDate(year, 1, 1), QDate(year, 12, 31), {}, {}, {}, {}};
}

struct Report
{
    QTextStream out{stdout};
    void line(const QString &what, Timing t, const QString &target)
    {
        out << "| " << what << " | " << QString::number(t.wall, 'f', 2) << " ms | " << QString::number(t.cpu, 'f', 2)
            << " ms | " << target << " |\n";
        out.flush();
    }
};

int run(const QString &folder)
{
    Clock clock;
    Database db(clock);
    db.open(folder, Database::Check::StructureFirst);
    if (const QString problem = db.integrityProblem(); !problem.isEmpty())
        throw DataError(problem);
    Report report;
    report.out << "| line | median | processor | target |\n|---|---|---|---|\n";

    Cursor livre(db, QStringLiteral("LivreBase"));
    livre.setIndexName(QStringLiteral("INDDAT"));
    livre.setCondition(JournalViews::dayView(QDate(2020, 1, 2)));
    livre.open();

    // A day view: the condition installed, the day's lines read as the grid shows them.
    const Timing day = times(61, [&](int i) {
        livre.setCondition(JournalViews::dayView(QDate(2016, 1, 4).addDays(i * 59)));
        readView(livre, livre.recordCount());
    });
    report.line(QStringLiteral("day view of LivreBase (%1 lines a day)").arg(livre.recordCount()), day, QStringLiteral("≤ 5 ms"));

    // A year's selection by payment code and name prefix, and its first screen of lines.
    const QStringList prefixes{QStringLiteral("MA"), QStringLiteral("DU"), QStringLiteral("B"), QStringLiteral("LE"),
                               QStringLiteral("R")};
    const QStringList codes{QStringLiteral("CHQ"), QStringLiteral("ESP"), QStringLiteral("CB")};
    qint64 shown = 0;
    const Timing year = times(21, [&](int i) {
        JournalViews::Criteria c = wholeYear(2016 + i % 10);
        c.payment = codes[i % codes.size()];
        c.name = prefixes[i % prefixes.size()];
        livre.setCondition(JournalViews::multipleSelection(c));
        shown = livre.recordCount();
        readView(livre, 30);
    });
    report.line(QStringLiteral("a year, payment code and name (about %1 lines)").arg(shown), year, QStringLiteral("≤ 30 ms"));

    // The totals of a year's view: sum of TARIF and NBR, count by payment code, one SELECT.
    std::vector<JournalViews::PaymentGroup> groups;
    const Timing sums = times(21, [&](int i) {
        livre.setCondition(JournalViews::multipleSelection(wholeYear(2016 + i % 10)));
        groups = JournalViews::groupsByPayment(livre);
    });
    livre.setCondition(JournalViews::multipleSelection(wholeYear(2025)));
    const Timing sumsAlone = times(21, [&](int) { groups = JournalViews::groupsByPayment(livre); });
    report.line(QStringLiteral("a year's totals by payment code (%1 lines)").arg(livre.count()), sumsAlone,
                QStringLiteral("≤ 20 ms"));
    report.line(QStringLiteral("a whole year's view installed, then its totals"), sums, QStringLiteral("—"));

    // Posts through the journal cursor: the mark of one cheque line of 2025, back and forth.
    livre.setCondition(JournalViews::multipleSelection({QDate(2025, 3, 1), QDate(2025, 3, 31), QStringLiteral("CHQ"), {}, {}, {}}));
    if (livre.isEmpty())
        throw DataError(QStringLiteral("no cheque line in March 2025"));
    const QVariant original = livre.value(QStringLiteral("POINT"));
    auto toggle = [&](int i) {
        livre.edit();
        livre.setText(QStringLiteral("POINT"), i % 2 ? QStringLiteral("P") : QString());
        livre.post();
    };
    const int posts = 41;
    const Timing alone = times(posts, toggle);
    report.line(QStringLiteral("post, no other cursor"), alone, QStringLiteral("—"));
    {
        Cursor other(db, QStringLiteral("LivreBase"));
        other.setIndexName(QStringLiteral("INDDAT"));
        other.setCondition(JournalViews::multipleSelection({QDate(2025, 1, 1), QDate(2025, 12, 31), QStringLiteral("CHQ"), {}, {}, {}}));
        other.open();
        const Timing withView = times(posts, toggle);
        report.line(QStringLiteral("post, a second cursor on the year's cheques (%1 lines)").arg(other.recordCount()),
                    withView, QStringLiteral("≤ 2 × alone: %1").arg(withView.wall / alone.wall, 0, 'f', 2));
    }
    {
        Cursor whole(db, QStringLiteral("LivreBase"));
        whole.setIndexName(QStringLiteral("INDDAT"));
        whole.open();
        whole.last(); // the whole table's list read
        const Timing withWhole = times(posts, toggle);
        report.line(QStringLiteral("post, a second cursor on the whole table (%1 lines)").arg(whole.recordCount()),
                    withWhole, QStringLiteral("≤ 2 × alone: %1").arg(withWhole.wall / alone.wall, 0, 'f', 2));
    }
    livre.edit();
    livre.setValue(QStringLiteral("POINT"), original);
    livre.post();
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2 || !QFileInfo(QString::fromLocal8Bit(argv[1])).isDir()) {
        QTextStream(stderr) << "usage: bench_journal <large data folder>\n";
        return 2;
    }
    try {
        return run(QString::fromLocal8Bit(argv[1]));
    } catch (const DataError &e) {
        QTextStream(stderr) << e.message() << '\n';
        return 1;
    }
}
