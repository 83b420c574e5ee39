// One table: each action of the doctor through the real windows beside the bare SQL that the
// action needs, timed in the same run on the same file, with their ratio and the target.
// Usage: bench_table <large data folder>   (made by generate)
// It writes to the folder and puts it back: one patient's PROF is changed back and forth.
// Medians over at least 21 repetitions, on the clock and of the thread's processor time (the
// other programs of a shared machine inflate the first, hardly the second).
#include "benchsupport.h"
#include "richtextsample.h"

#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/database.h"
#include "documents/fiche_clip.h"
#include "documents/fiche_ord.h"
#include "journal/fiche_livre.h"
#include "patients/fiche_pa.h"
#include "widgets/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlDriver>
#include <QTextEdit>
#include <QTemporaryDir>
#include <QTextDocument>

#include <sqlite3.h>

#include <ctime>

namespace {

using namespace Bench;

QTextStream out(stdout);

template<typename C> C *control(const QObject &window, const char *name)
{
    auto *found = window.findChild<C *>(QString::fromLatin1(name));
    if (!found)
        throw DataError(QStringLiteral("no control %1").arg(QString::fromLatin1(name)));
    return found;
}

// The bare engine on the same file, read-only: one statement, its rows stepped through.
class BareSql
{
public:
    explicit BareSql(const QString &path)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            throw DataError(QStringLiteral("bare connection refused"));
    }
    ~BareSql() { sqlite3_close(m_db); }
    BareSql(const BareSql &) = delete;
    BareSql &operator=(const BareSql &) = delete;

    // Runs the statement with its text values, returns the number of rows.
    int run(const char *sql, const QList<QByteArray> &values = {}) const
    {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(m_db, sql, -1, &statement, nullptr) != SQLITE_OK)
            throw DataError(QString::fromUtf8(sqlite3_errmsg(m_db)));
        for (int i = 0; i < values.size(); ++i)
            sqlite3_bind_text(statement, i + 1, values[i].constData(), int(values[i].size()), SQLITE_TRANSIENT);
        int rows = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(statement); ++c)
                (void)sqlite3_column_text(statement, c);
            ++rows;
        }
        sqlite3_finalize(statement);
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
};

void header()
{
    out << "| action | through the window (clock / processor) | bare SQL (clock / processor) | ratio (processor) | target |\n"
        << "|---|---|---|---|---|\n";
}

QString ms(const Timing &t)
{
    return QStringLiteral("%1 / %2 ms").arg(t.wall, 0, 'f', 3).arg(t.cpu, 0, 'f', 3);
}

void row(const QString &action, const Timing &window, const QString &bareWhat, const Timing &bare, const QString &target)
{
    out << "| " << action << " | " << ms(window) << " | " << bareWhat << ": " << ms(bare) << " | "
        << QString::number(window.cpu / std::max(bare.cpu, 1e-6), 'f', 2) << " | " << target << " |" << Qt::endl;
}

QByteArray iso(const QDate &d)
{
    return d.toString(Qt::ISODate).toLatin1();
}

// The journal window: a year's totals, a year with a name criterion, the monthly printout.
void journalRows(Program &p, const BareSql &bare)
{
    p.showJournal();
    QCoreApplication::processEvents();
    TFicheLivre &w = p.ficheLivre();
    auto *du = control<QLineEdit>(w, "MaskEditLivreDateDu");
    auto *au = control<QLineEdit>(w, "MaskEditLivreDateAu");
    auto *nom = control<QLineEdit>(w, "EditLivreNom");
    auto *afficher = control<QPushButton>(w, "BitBtnLivreAfficher");
    auto *calculer = control<QPushButton>(w, "BitBtnLivreCalculer");
    auto showYear = [&](int year, const QString &name) {
        du->setText(QStringLiteral("01/01/%1").arg(year));
        au->setText(QStringLiteral("31/12/%1").arg(year));
        nom->setText(name);
    };

    // The generated practice's last year, the fullest: about 25,000 lines, 2,100 a month.
    const int lastYear = 2025;
    // A year's totals by payment code: "Calculer" over a whole year's view.
    showYear(lastYear, QString());
    afficher->click();
    const int yearLines = p.data().journal()->recordCount();
    const Timing totals = times(21, [&](int) { calculer->click(); });
    const QByteArray from = iso(QDate(lastYear, 1, 1)), to = iso(QDate(lastYear, 12, 31));
    const Timing totalsSql = times(21, [&](int) {
        bare.run("SELECT COUNT(*), COALESCE(SUM(TARIF), 0), COALESCE(SUM(NBR), 0), MOYREG FROM LivreBase "
                 "WHERE DAT >= ? AND DAT <= ? GROUP BY MOYREG ORDER BY MOYREG",
                 {from, to});
    });
    row(QStringLiteral("a year's totals by payment code (%1 lines)").arg(yearLines), totals,
        QStringLiteral("grouped SUM"), totalsSql, QStringLiteral("≤ 10 ms and ≤ 1.3 ×"));

    // A year with a name criterion: "Afficher" with the year's range and a name prefix.
    const QStringList prefixes{QStringLiteral("MA"), QStringLiteral("DU"), QStringLiteral("B"), QStringLiteral("LE"),
                               QStringLiteral("R")};
    int named = 0;
    const Timing year = times(25, [&](int i) {
        showYear(lastYear, prefixes[i % prefixes.size()]);
        afficher->click();
        named = p.data().journal()->recordCount();
    });
    const Timing yearSql = times(25, [&](int i) {
        const QByteArray prefix = prefixes[i % prefixes.size()].toUtf8();
        bare.run("SELECT ID, DAT FROM LivreBase WHERE DAT >= ? AND DAT <= ? AND NOM >= ? AND NOM < ? ORDER BY DAT, ID",
                 {iso(QDate(lastYear, 1, 1)), iso(QDate(lastYear, 12, 31)), prefix, prefix + '{'});
    });
    row(QStringLiteral("a year with a name criterion (about %1 lines)").arg(named), year,
        QStringLiteral("the view's SELECT"), yearSql, QStringLiteral("≤ 15 ms"));

    // The monthly journal into the notepad: "Le Livre Journal" for a month.
    nom->clear();
    auto *annee = control<QSpinBox>(w, "SpinEditLivreAnnee");
    auto *mois = control<QComboBox>(w, "ComboBoxLivreMois");
    QAction *impJour = control<QAction>(w, "MenuLivreImpJour");
    annee->setValue(lastYear);
    const Timing printout = times(21, [&](int i) {
        mois->setCurrentIndex(i % 12);
        impJour->trigger();
    });
    int monthLines = 0;
    const Timing monthSql = times(21, [&](int i) {
        const QDate first(lastYear, i % 12 + 1, 1);
        monthLines = bare.run("SELECT DAT, NOM, NBR, ACTE, TARIF, MOYREG, POINT, ID FROM LivreBase "
                              "WHERE DAT >= ? AND DAT <= ? ORDER BY DAT, ID",
                              {iso(first), iso(first.addMonths(1).addDays(-1))});
    });
    row(QStringLiteral("monthly journal printout (about %1 lines into the notepad)").arg(monthLines), printout,
        QStringLiteral("the month's lines"), monthSql, QStringLiteral("≤ 30 ms"));
    p.ficheClip().hide();
    w.hide();
    QCoreApplication::processEvents();
}

// One autocommitted UPDATE of one row on a scratch file beside the data set (same disk) with
// the data set's durability: the bare commit a post is compared with.
class BareCommit
{
public:
    explicit BareCommit(const QString &folder) : m_path(folder + QStringLiteral("/scratch.db"))
    {
        QFile::remove(m_path);
        sqlite3_open(QFile::encodeName(m_path).constData(), &m_db);
        for (const char *sql : {"PRAGMA journal_mode=DELETE", "PRAGMA synchronous=EXTRA",
                                "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT)", "INSERT INTO t VALUES (1, '')"})
            sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr);
    }
    ~BareCommit()
    {
        sqlite3_close(m_db);
        QFile::remove(m_path);
    }
    BareCommit(const BareCommit &) = delete;
    BareCommit &operator=(const BareCommit &) = delete;

    void commit(int i)
    {
        const QByteArray sql = "UPDATE t SET v = 'valeur " + QByteArray::number(i) + "' WHERE id = 1";
        sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr);
    }

private:
    QString m_path;
    sqlite3 *m_db = nullptr;
};

// The write a post makes, run bare on the program's own connection (same file, same durability):
// the changed field with the version and author stamps a shared row carries, the version left
// as it is so that the window's next post still finds it.
class BareOwnWrite
{
public:
    explicit BareOwnWrite(const QSqlDatabase &connection)
    {
        const QVariant handle = connection.driver()->handle();
        sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
        sqlite3_prepare_v2(db,
                           "UPDATE PaBase SET PROF = ?, VERSION = VERSION, MODIFPAR = ?, MODIFLE = ? "
                           "WHERE NUMPATIENT = ? RETURNING *",
                           -1, &m_statement, nullptr);
    }
    ~BareOwnWrite() { sqlite3_finalize(m_statement); }
    BareOwnWrite(const BareOwnWrite &) = delete;
    BareOwnWrite &operator=(const BareOwnWrite &) = delete;

    void write(qint64 patient, int i)
    {
        const QByteArray when = "2026-12-13T10:00:" + QByteArray::number(10 + i % 50);
        sqlite3_bind_text(m_statement, 1, "Banc", -1, SQLITE_STATIC);
        sqlite3_bind_text(m_statement, 2, "Dr BANC", -1, SQLITE_STATIC);
        sqlite3_bind_text(m_statement, 3, when.constData(), int(when.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(m_statement, 4, patient);
        while (sqlite3_step(m_statement) == SQLITE_ROW) {
        }
        sqlite3_reset(m_statement);
    }

private:
    sqlite3_stmt *m_statement = nullptr;
};

struct PostFigures
{
    double post = 0, commit = 1, ownWrite = 1;
};

// The patient window: a keystroke in the search box, the next patient, one post.
void patientRows(Program &p, const BareSql &bare, const QString &scratchFolder, PostFigures &figures)
{
    p.ficheMenu().findChild<QLineEdit *>(QStringLiteral("EditSecret"))->setText(QStringLiteral("quimbe"));
    p.ficheMenu().SpeedButtonPaClick();
    TFichePa &pa = p.fichePa();
    waitUntil([&] { return exposed(pa); }, "patient window never shown");
    QCoreApplication::processEvents();
    const Timing keys = searchKeystrokes(control<QLineEdit>(pa, "EditRecherche"), 4);
    const QStringList typed = searchedNames();
    const Timing keySql = times(101, [&](int i) {
        const QString name = typed[i % typed.size()];
        const QByteArray key = name.left(1 + i % name.size()).toUtf8();
        bare.run("SELECT NUMPATIENT FROM PaBase WHERE CLENOM >= ? ORDER BY CLENOM, NUMPATIENT LIMIT 1", {key});
    });
    row(QStringLiteral("search keystroke in the patient list"), keys, QStringLiteral("nearest key"), keySql,
        QStringLiteral("≤ 1 ms"));

    Cursor &patients = *p.data().patients();
    patients.moveTo(patients.recordCount() / 2);
    const Timing next = times(201, [&](int) { patients.next(); });
    const qint64 here = patients.asInt(QStringLiteral("NUMPATIENT"));
    const Timing rowSql = times(201, [&](int i) {
        bare.run("SELECT * FROM PaBase WHERE NUMPATIENT = ?", {QByteArray::number(here - i)});
    });
    row(QStringLiteral("next patient, every bound control refreshed"), next, QStringLiteral("one row"), rowSql,
        QStringLiteral("≤ 1 ms"));

    // One post, two values in turn, ending on the record's own, one bare commit and the post's
    // own write run bare, in turn: the disk's moods fall on all alike. Medians of 62 each. The
    // post is the doctor's F3 (its menu entry triggered) until its handler returns; the edit and
    // the typing before it are actions of their own, not timed.
    const QString own = patients.text(QStringLiteral("PROF"));
    const QString other = own == QStringLiteral("Cadre") ? QStringLiteral("Artisan") : QStringLiteral("Cadre");
    const qint64 patient = patients.asInt(QStringLiteral("NUMPATIENT"));
    BareCommit bareCommit(scratchFolder);
    BareOwnWrite ownWrite(p.database().connection());
    std::vector<double> posts, commits, ownWrites;
    QElapsedTimer t;
    // BENCH_POSTS=n makes the run longer, for a profiler.
    const int runs = std::max(62, qEnvironmentVariableIntValue("BENCH_POSTS"));
    QAction *edit = control<QAction>(pa, "MenuTablePaEdit");
    QAction *post = control<QAction>(pa, "MenuTablePaPost");
    for (int i = 0; i < runs; ++i) {
        // Before the post, which then writes over it: the row ends as the window left it.
        t.start();
        ownWrite.write(patient, i);
        ownWrites.push_back(msSince(t));
        edit->trigger();
        patients.setText(QStringLiteral("PROF"), i % 2 ? own : other);
        t.start();
        post->trigger();
        posts.push_back(msSince(t));
        if (patients.isEditing())
            qFatal("the post key left the record in edit");
        t.start();
        bareCommit.commit(i);
        commits.push_back(msSince(t));
    }
    figures = {median(posts), median(commits), median(ownWrites)};
    pa.hide();
    QCoreApplication::processEvents();
}

void postRows(const PostFigures &f)
{
    out << "| one post ÷ one bare commit, same durability | " << QString::number(f.post, 'f', 2)
        << " ms | bare commit: " << QString::number(f.commit, 'f', 2) << " ms | "
        << QString::number(f.post / f.commit, 'f', 3) << " (clock) | ≤ 1.1 × |" << Qt::endl;
    out << "| (the same post ÷ its own write run bare: the field with its version and author stamps, same file) | "
        << QString::number(f.post, 'f', 2) << " ms | own write: " << QString::number(f.ownWrite, 'f', 2) << " ms | "
        << QString::number(f.post / f.ownWrite, 'f', 3) << " (clock) | — |" << Qt::endl;
}

// The prescription editor opening a rich-text file of 200 KB (1,000 paragraphs of four runs
// each, bullets, indents, colours): until the handler returns, and until the first page is
// painted; beside the bare read of the file's bytes.
void documentRows(Program &p, const QString &folder)
{
    const QString path = folder + QStringLiteral("/ordonnance.rtf");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(richTextSample(200 * 1024)) < 0)
            throw DataError(QStringLiteral("sample file not written"));
    }
    TFicheOrd &ord = p.ficheOrd();
    ord.show();
    waitUntil([&] { return exposed(ord); }, "prescription editor never shown");
    QCoreApplication::processEvents();
    ord.loadFile(path); // warm-up: fonts and caches
    QCoreApplication::processEvents();
    const Timing read = times(21, [&](int) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            (void)file.readAll();
    });
    const Timing opening = times(21, [&](int) {
        ord.loadFile(path);
        QCoreApplication::processEvents(); // the first page laid out and painted
    });
    std::vector<double> wall, cpu;
    for (int i = 0; i < 21; ++i) {
        const double c0 = threadCpuMs();
        QElapsedTimer t;
        t.start();
        ord.loadFile(path);
        wall.push_back(msSince(t));
        cpu.push_back(threadCpuMs() - c0);
        QCoreApplication::processEvents(); // painted, untimed
    }
    const int paragraphs = control<QTextEdit>(ord, "Editor")->document()->blockCount();
    row(QStringLiteral("opening a 200 KB RTF prescription (%1 paragraphs), until the handler returns").arg(paragraphs),
        {median(wall), median(cpu)}, QStringLiteral("the file read"), read, QStringLiteral("≤ 10 ms"));
    row(QStringLiteral("(the same, and its first page painted)"), opening, QStringLiteral("the file read"), read,
        QStringLiteral("—"));
    if (qEnvironmentVariable("BENCH_PART") == QStringLiteral("document")) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray bytes = file.readAll();
        const Timing codec = times(21, [&](int) {
            QTextDocument document;
            Rtf::read(bytes, document);
        });
        out << "of which the codec's read into a document of its own: " << ms(codec) << Qt::endl;
    }
    ord.hide();
    QFile::remove(path);
}

qint64 statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qsizetype(strlen(field))).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

// In a child process, a fresh start: peak and resident memory once the main window shows,
// then resident memory once the patient window has shown.
int memoryChild(const QString &folder)
{
    auto program = startProgram(folder);
    QCoreApplication::processEvents();
    const qint64 peak = statusKb("VmHWM:"), started = statusKb("VmRSS:");
    program->database().integrityProblem();
    program->ficheMenu().findChild<QLineEdit *>(QStringLiteral("EditSecret"))->setText(QStringLiteral("quimbe"));
    program->ficheMenu().SpeedButtonPaClick();
    waitUntil([&] { return exposed(program->fichePa()); }, "patient window never shown");
    QCoreApplication::processEvents();
    out << peak << ' ' << started << ' ' << statusKb("VmRSS:") << ' ' << statusKb("VmHWM:") << Qt::endl;
    return 0;
}

QList<double> memoryOf(const QString &folder)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--memory"), folder});
    child.waitForFinished(300000);
    QList<double> mb;
    for (const QString &kb : QString::fromLatin1(child.readAllStandardOutput()).trimmed().split(u' '))
        mb << kb.toDouble() / 1024;
    while (mb.size() < 4)
        mb << 0;
    return mb;
}

// Start-up until the main window is on screen: on the clock and of this thread's processor
// time (the background reading of the pages begins once the window is on screen).
Timing startup(const QString &folder, const DatabaseOptions &options = {})
{
    const double c = threadCpuMs();
    QElapsedTimer t;
    t.start();
    auto program = startProgram(folder, options);
    const Timing taken{msSince(t), threadCpuMs() - c};
    stopProgram(program);
    return taken;
}

Timing startups(const QString &folder, int runs, std::vector<double> &wall, std::vector<double> &cpu,
                const DatabaseOptions &options = {})
{
    for (int i = 0; i < runs; ++i) {
        const Timing t = startup(folder, options);
        wall.push_back(t.wall);
        cpu.push_back(t.cpu);
    }
    return {median(wall), median(cpu)};
}

int run(const QString &large)
{
    if (!QFileInfo::exists(QDir(large).filePath(Database::fileName()))) {
        out << "no data set in " << large << " (run generate first)" << Qt::endl;
        return 1;
    }
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        out << "load average at the start: " << loadavg.readAll().trimmed() << Qt::endl;
    QTemporaryDir scratch(QDir(large).absoluteFilePath(QStringLiteral("../bench-scratch-XXXXXX")));
    const QString empty = scratch.filePath(QStringLiteral("empty"));

    // Start-up, alternating the two sets after one warm-up start each.
    startup(empty);
    startup(large);
    std::vector<double> largeWall, largeCpu, emptyWall, emptyCpu;
    Timing startLarge, startEmpty;
    const bool onePart = qEnvironmentVariable("BENCH_PART") == QStringLiteral("journal")
                         || qEnvironmentVariable("BENCH_PART") == QStringLiteral("patients")
                         || qEnvironmentVariable("BENCH_PART") == QStringLiteral("document");
    for (int i = 0; i < (onePart ? 0 : 21); ++i) {
        startEmpty = startups(empty, 1, emptyWall, emptyCpu);
        startLarge = startups(large, 1, largeWall, largeCpu);
    }
    // BENCH_PART=startup, journal or patients runs that part alone (for a profiler).
    const QString part = qEnvironmentVariable("BENCH_PART");
    // The same with the background reading of the pages held back a further 3 s: what the main
    // thread itself does, whatever the reading's moment.
    Timing heldLarge, heldEmpty;
    {
        DatabaseOptions heldBack;
        heldBack.pageCheckDelay = std::chrono::milliseconds(3000);
        std::vector<double> lw, lc, ew, ec;
        for (int i = 0; i < (onePart ? 0 : 11); ++i) {
            heldEmpty = startups(empty, 1, ew, ec, heldBack);
            heldLarge = startups(large, 1, lw, lc, heldBack);
        }
    }
    if (part == QStringLiteral("startup")) {
        out << "start-up: large " << ms(startLarge) << ", empty " << ms(startEmpty) << Qt::endl;
        out << "start-up, page check held back: large " << ms(heldLarge) << ", empty " << ms(heldEmpty) << Qt::endl;
        return 0;
    }

    header();
    PostFigures posting;
    {
        auto program = startProgram(large);
        program->database().integrityProblem();
        const BareSql bare(program->database().filePath());
        if (part.isEmpty() || part == QStringLiteral("journal"))
            journalRows(*program, bare);
        if (part != QStringLiteral("journal") && part != QStringLiteral("document"))
            patientRows(*program, bare, scratch.path(), posting);
        if (part.isEmpty() || part == QStringLiteral("document"))
            documentRows(*program, scratch.path());
        stopProgram(program);
    }
    if (part == QStringLiteral("patients"))
        postRows(posting);
    if (onePart)
        return 0;
    out << "| start-up to the main window, large ÷ empty | " << ms(startLarge) << " | empty set: " << ms(startEmpty)
        << " | " << QString::number(startLarge.cpu / startEmpty.cpu, 'f', 3) << " (clock: "
        << QString::number(startLarge.wall / startEmpty.wall, 'f', 3) << ") | ≤ 1.05 × |" << Qt::endl;
    out << "| (start-up, the background page check held back: what the main thread does) | " << ms(heldLarge)
        << " | empty set: " << ms(heldEmpty) << " | " << QString::number(heldLarge.cpu / heldEmpty.cpu, 'f', 3)
        << " (clock: " << QString::number(heldLarge.wall / heldEmpty.wall, 'f', 3) << ") | — |" << Qt::endl;
    const QList<double> memLarge = memoryOf(large), memEmpty = memoryOf(empty);
    out << "| peak memory at start-up, large ÷ empty | " << QString::number(memLarge[0], 'f', 1) << " MB | empty set: "
        << QString::number(memEmpty[0], 'f', 1) << " MB | " << QString::number(memLarge[0] / memEmpty[0], 'f', 3)
        << " | ≤ 1.05 × |" << Qt::endl;
    postRows(posting);
    out << "\nmemory, large set: resident after start-up " << QString::number(memLarge[1], 'f', 1)
        << " MB, after the patient window has shown " << QString::number(memLarge[2], 'f', 1) << " MB (peak "
        << QString::number(memLarge[3], 'f', 1) << " MB); empty set: " << QString::number(memEmpty[1], 'f', 1)
        << " MB, " << QString::number(memEmpty[2], 'f', 1) << " MB" << Qt::endl;
    loadavg.close();
    if (loadavg.open(QIODevice::ReadOnly))
        out << "load average at the end: " << loadavg.readAll().trimmed() << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return Bench::programBenchMain(argc, argv, "bench_table", run, memoryChild);
}
