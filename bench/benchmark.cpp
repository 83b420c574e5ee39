// Times the program on a large data set (made by generate) against an empty one.
// Usage: benchmark <large data folder>
// Each figure is the median of repeated runs; ratios compare figures taken in this same run.
#include "benchsupport.h"

#include "app/fiche_menu.h"
#include "app/program.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "patients/fiche_pa.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

using namespace Bench;

QTextStream out(stdout);

// Milliseconds taken by one call of `work`, for each of `runs` calls.
template<typename Work> std::vector<double> times(int runs, Work &&work)
{
    std::vector<double> ms;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        t.start();
        work(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return ms;
}

double startupMs(const QString &folder)
{
    QElapsedTimer t;
    t.start();
    auto program = startProgram(folder);
    const double ms = double(t.nsecsElapsed()) / 1e6;
    stopProgram(program);
    return ms;
}

qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// Run in a child process, so that the figure is that of a fresh start: prints the resident
// memory after start-up, then after the patient list has been read.
int memoryChild(const QString &folder)
{
    auto program = startProgram(folder);
    const qint64 started = residentKb();
    // The patient window on screen, its list read and placed as the grid shows it.
    program->fichePa().show();
    waitUntil([&] { return exposed(program->fichePa()); }, "patient window never shown");
    QCoreApplication::processEvents();
    Cursor &pa = *program->data().patients();
    pa.moveBy(0);
    const int patients = pa.recordCount();
    out << started << ' ' << residentKb() << ' ' << patients << Qt::endl;
    return 0;
}

// One autocommitted UPDATE of one row on a scratch SQLite file, with a durability setting.
std::vector<double> bareCommits(const QString &folder, int runs, const char *synchronous)
{
    const QString name = QStringLiteral("bench-scratch");
    std::vector<double> ms;
    QFile::remove(folder + QStringLiteral("/scratch.db"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(folder + QStringLiteral("/scratch.db"));
        db.open();
        QSqlQuery q(db);
        for (const char *sql : {"PRAGMA journal_mode=DELETE", synchronous,
                                "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)", "INSERT INTO t VALUES (1, '')"})
            if (!q.exec(QString::fromLatin1(sql)))
                throw DataError(q.lastError().text());
        q.prepare(QStringLiteral("UPDATE t SET v = ? WHERE id = 1"));
        ms = times(runs, [&](int i) {
            q.addBindValue(QStringLiteral("valeur %1").arg(i));
            q.exec();
        });
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    QFile::remove(folder + QStringLiteral("/scratch.db"));
    return ms;
}

struct Line
{
    QString name;
    double median;
    QString unit;
    double target;
};

void print(const Line &l, const QString &extra = QString())
{
    const bool pass = l.median <= l.target;
    out << qSetFieldWidth(40) << Qt::left << l.name << qSetFieldWidth(12) << Qt::right
        << QString::number(l.median, 'f', 3) + u' ' + l.unit << qSetFieldWidth(0) << "  <= "
        << qSetFieldWidth(8) << Qt::left << QString::number(l.target, 'g', 4) + u' ' + l.unit
        << qSetFieldWidth(0) << "  " << (pass ? "PASS" : "FAIL") << extra << Qt::endl;
}

int run(const QString &large)
{
    if (!QFileInfo::exists(QDir(large).filePath(Database::fileName()))) {
        out << "no data set in " << large << " (run generate first)" << Qt::endl;
        return 1;
    }
    // Scratch folders beside the large set: same disk, so that syncs cost the same.
    QTemporaryDir scratch(QDir(large).absoluteFilePath(QStringLiteral("../bench-scratch-XXXXXX")));
    const QString empty = scratch.filePath(QStringLiteral("empty"));

    // Start-up: one warm-up start each (the first creates the empty set), then alternate.
    startupMs(empty);
    startupMs(large);
    std::vector<double> largeStarts, emptyStarts;
    for (int i = 0; i < 21; ++i) {
        emptyStarts.push_back(startupMs(empty));
        largeStarts.push_back(startupMs(large));
    }
    const double startLarge = median(largeStarts), startEmpty = median(emptyStarts);
    out << "start-up: large " << QString::number(startLarge, 'f', 1) << " ms, empty "
        << QString::number(startEmpty, 'f', 1) << " ms" << Qt::endl;

    auto program = startProgram(large);
    // The doctor works only once unlocked, and unlocking waits for the background page check.
    program->database().integrityProblem();
    Cursor &pa = *program->data().patients();

    const QStringList prefixes = {QStringLiteral("MAR"), QStringLiteral("DUR"), QStringLiteral("LEF"),
                                  QStringLiteral("B"),   QStringLiteral("GAR"), QStringLiteral("ROU"),
                                  QStringLiteral("PET"), QStringLiteral("ZIM"), QStringLiteral("CH"),
                                  QStringLiteral("LE"),  QStringLiteral("MO"),  QStringLiteral("VAI")};
    auto searches = [&](Cursor &c) {
        return median(times(300, [&](int i) { c.findNearest({prefixes[i % prefixes.size()]}); }));
    };
    // The key search alone, on a cursor of its own; then in the window, where the patient's
    // details and bound controls follow it.
    double searchAlone = 0;
    {
        Cursor names(program->database(), QStringLiteral("PaBase"));
        names.setIndexName(QStringLiteral("INDNOM"));
        names.open();
        names.findNearest({QStringLiteral("A")});
        searchAlone = searches(names);
    } // gone before the posts, which it would otherwise re-read
    const double search = searches(pa);

    pa.moveTo(pa.recordCount() / 2);
    std::vector<double> moves = times(200, [&](int) { pa.next(); });
    const std::vector<double> back = times(200, [&](int) { pa.prior(); });
    moves.insert(moves.end(), back.begin(), back.end());
    const double move = median(moves);

    // Two values in turn, ending on the record's own.
    const QString own = pa.text(QStringLiteral("PROF"));
    const QString other = own == QStringLiteral("Cadre") ? QStringLiteral("Artisan") : QStringLiteral("Cadre");
    const double post = median(times(30, [&](int i) {
        pa.edit();
        pa.setText(QStringLiteral("PROF"), i % 2 ? own : other);
        pa.post();
    }));
    stopProgram(program);
    // The program's setting (the folder synced too) and the plain full sync, for reference.
    const double bare = median(bareCommits(scratch.path(), 30, "PRAGMA synchronous=EXTRA"));
    const double bareFull = median(bareCommits(scratch.path(), 30, "PRAGMA synchronous=FULL"));

    // The reading of every page that a save waits for when asked for at once after opening.
    const Clock systemClock;
    const double pageCheck = median(times(3, [&](int) {
        Database db(systemClock);
        db.open(large, Database::Check::StructureFirst);
        db.integrityProblem();
    }));

    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), large});
    child.waitForFinished(120000);
    const QStringList memory = QString::fromLatin1(child.readAllStandardOutput()).split(u' ');
    const double rssStart = memory.value(0).toDouble() / 1024, rssList = memory.value(1).toDouble() / 1024;

    out << Qt::endl;
    print({QStringLiteral("start-up, large / empty data set"), startLarge / startEmpty, QStringLiteral("x"), 1.5});
    print({QStringLiteral("nearest-key search on PaBase names"), searchAlone, QStringLiteral("ms"), 1.0});
    print({QStringLiteral("a keystroke in the patient window search"), search, QStringLiteral("ms"), 5.0});
    print({QStringLiteral("PaBase move with its three details"), move, QStringLiteral("ms"), 2.0});
    print({QStringLiteral("post / bare SQLite commit"), post / bare, QStringLiteral("x"), 2.0},
          QStringLiteral("  (%1 ms / %2 ms)").arg(post, 0, 'f', 2).arg(bare, 0, 'f', 2));
    print({QStringLiteral("post / bare commit, plain full sync"), post / bareFull, QStringLiteral("x"), 2.0},
          QStringLiteral("  (%1 ms / %2 ms)").arg(post, 0, 'f', 2).arg(bareFull, 0, 'f', 2));
    out << "check of every page, large data set: " << QString::number(pageCheck / 1000, 'f', 2) << " s"
        << Qt::endl;
    print({QStringLiteral("resident memory after start-up"), rssStart, QStringLiteral("MB"), 150});
    print({QStringLiteral("resident memory, patient list read"), rssList, QStringLiteral("MB"), 150},
          QStringLiteral("  (%1 patients)").arg(memory.value(2).trimmed()));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::programBenchMain(argc, argv, "benchmark", run, memoryChild);
}
