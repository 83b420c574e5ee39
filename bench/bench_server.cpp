// The group practice on its PostgreSQL server, timed beside the bare server and the single desk.
// Usage: bench_server [--scale 1.0]
// It starts a private server of its own (scripts/test-server.sh, syncing to disk as a practice's
// server does), fills it and a data folder with the same generated practice (generate), times
// the actions below and stops the server at the end, whatever happened in between (the timing
// runs in a child process: a crash there still ends with the server stopped).
//   - one post ÷ one bare autocommitted UPDATE on the same server;
//   - a post on one workstation until another workstation's window shows it;
//   - the patient window's search keystroke and next patient, on the server ÷ on the data file;
//   - ten workstations (processes) posting 1,000 consultations each at once.
// Medians over at least 21 repetitions (bench/timing.h).
#include "benchsupport.h"

#include "data/condition.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "data/practice.h"
#include "data/serverconnection.h"
#include "patients/fiche_pa.h"
#include "statementcounter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <csignal>

namespace {

using namespace Bench;

QTextStream out(stdout);

const QString baseName = QStringLiteral("cabinet");
const int workstations = 10;
const int postsEach = 1000;
// The day the ten workstations post on: after the generated years, so that it starts empty.
const QDate benchDay(2026, 6, 1);

struct Doctor
{
    QString user, password, surname, firstName;
};

const std::vector<Doctor> &doctors()
{
    static const std::vector<Doctor> list = {
        {QStringLiteral("dr_martin"), QStringLiteral("banc-martin-1"), QStringLiteral("Martin"), QStringLiteral("Paul")},
        {QStringLiteral("dr_durand"), QStringLiteral("banc-durand-2"), QStringLiteral("Durand"), QStringLiteral("Anne")}};
    return list;
}

// --- the server's folder ---------------------------------------------------------------------

QString serverFolder(const QString &scratch)
{
    return scratch + QStringLiteral("/server");
}

ServerConnection administrator(const QString &scratch, const QString &base)
{
    QFile file(serverFolder(scratch) + QStringLiteral("/connection"));
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("the bench server did not start (no connection file)"));
    QString problem;
    const ServerConnection c =
        ServerConnection::fromText(QString::fromUtf8(file.readAll()).trimmed() + QStringLiteral(" dbname=") + base, &problem);
    if (!problem.isEmpty())
        throw DataError(problem);
    return c;
}

ServerConnection asDoctor(const QString &scratch, const Doctor &doctor)
{
    ServerConnection c = administrator(scratch, baseName);
    c.user = doctor.user;
    c.password = doctor.password;
    c.passFile.clear();
    return c;
}

// A bare connection of the driver, no data module: for the base's creation and the bare commit.
class BareConnection
{
public:
    BareConnection(const ServerConnection &c, const QString &name) : m_name(name)
    {
        QSqlDatabase db = c.addConnection(m_name);
        if (!db.open())
            throw DataError(QStringLiteral("bare connection refused: ") + db.lastError().text());
    }
    ~BareConnection()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    BareConnection(const BareConnection &) = delete;
    BareConnection &operator=(const BareConnection &) = delete;

    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }
    void exec(const QString &sql) const
    {
        QSqlQuery q(db());
        if (!q.exec(sql))
            throw DataError(q.lastError().text() + QStringLiteral(" (") + sql + u')');
    }

private:
    QString m_name;
};

// --- the practice loaded ---------------------------------------------------------------------

void runGenerators(const QString &scratch, const QString &scale)
{
    {
        const BareConnection postgres(administrator(scratch, QStringLiteral("postgres")), QStringLiteral("bench-create"));
        postgres.exec(QStringLiteral("CREATE DATABASE %1").arg(baseName));
    }
    const QString generate = QCoreApplication::applicationDirPath() + QStringLiteral("/generate");
    QProcess toServer, toFile;
    for (QProcess *p : {&toServer, &toFile})
        p->setProcessChannelMode(QProcess::ForwardedChannels);
    toServer.start(generate, {QStringLiteral("--server"), administrator(scratch, baseName).toText(),
                              QStringLiteral("--scale"), scale});
    toFile.start(generate, {scratch + QStringLiteral("/desk"), QStringLiteral("--scale"), scale});
    for (QProcess *p : {&toServer, &toFile})
        if (!p->waitForFinished(3600 * 1000) || p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)
            throw DataError(QStringLiteral("generate failed"));
    Database admin(systemClock());
    admin.open(administrator(scratch, baseName));
    for (const Doctor &d : doctors())
        Practice::addDoctor(admin, d.user, d.password, d.surname, d.firstName);
}

// --- the patient window ----------------------------------------------------------------------


void showPatients(Program &p)
{
    p.ficheMenu().SpeedButtonPaClick();
    waitUntil([&] { return exposed(p.fichePa()); }, "patient window never shown");
    QCoreApplication::processEvents();
}

struct PatientTimings
{
    Timing keystroke, next;
    double statementsPerMove = 0;
    QStringList oneMove; // the statements of one move, in their order
};

// The statements twenty moves to the next patient send, and those of the last one.
void countMoves(Program &p, PatientTimings &timings)
{
    Cursor &patients = *p.data().patients();
    const int moves = 20;
    int total = 0;
    for (int i = 0; i < moves; ++i) {
        StatementCounter counter(p.database().connection());
        patients.next();
        timings.oneMove = counter.statements();
        total += int(timings.oneMove.size());
    }
    timings.statementsPerMove = double(total) / moves;
}

// As bench_table: a key event to EditRecherche for each letter of six names, four times;
// then TablePa.next() from the middle of the list, every bound control refreshed.
PatientTimings patientActions(Program &p)
{
    showPatients(p);
    // The first round reads the ordered list once: left out.
    const Timing keys = searchKeystrokes(p.fichePa().findChild<QLineEdit *>(QStringLiteral("EditRecherche")), 5, 1);
    Cursor &patients = *p.data().patients();
    patients.moveTo(patients.recordCount() / 2);
    patients.next();
    const Timing next = times(201, [&](int) { patients.next(); });
    PatientTimings timings{keys, next, 0, {}};
    countMoves(p, timings);
    return timings;
}

// The median of each figure over rounds; the statements of the last round.
PatientTimings medianOfRounds(const std::vector<PatientTimings> &rounds)
{
    auto of = [&](auto figure) {
        std::vector<double> values;
        for (const PatientTimings &r : rounds)
            values.push_back(figure(r));
        return median(values);
    };
    PatientTimings medians = rounds.back();
    medians.keystroke = {of([](const PatientTimings &r) { return r.keystroke.wall; }),
                     of([](const PatientTimings &r) { return r.keystroke.cpu; })};
    medians.next = {of([](const PatientTimings &r) { return r.next.wall; }), of([](const PatientTimings &r) { return r.next.cpu; })};
    medians.statementsPerMove = of([](const PatientTimings &r) { return r.statementsPerMove; });
    return medians;
}

// --- a post and a bare commit ----------------------------------------------------------------

struct PostTimings
{
    double post = 0, bare = 0;
};

// The patient window posts one patient's PROF, two values in turn (the doctor's F3, its menu
// entry triggered, timed; the edit and the typing before it are not); the bare connection
// updates another patient's PROF with one autocommitted statement. Interleaved, so that the
// machine's load weighs on both alike.
PostTimings postAgainstBare(Program &p, const BareConnection &bare, int runs)
{
    Cursor &patients = *p.data().patients();
    const QString own = patients.text(QStringLiteral("PROF"));
    const QString other = own == QStringLiteral("Cadre") ? QStringLiteral("Artisan") : QStringLiteral("Cadre");
    const qint64 elsewhere = patients.asInt(QStringLiteral("NUMPATIENT")) - 7;
    QSqlQuery update(bare.db());
    update.prepare(QStringLiteral("UPDATE PaBase SET PROF = ? WHERE NUMPATIENT = ?"));
    std::vector<double> post, plain;
    QElapsedTimer t;
    QAction *edit = p.fichePa().findChild<QAction *>(QStringLiteral("MenuTablePaEdit"));
    QAction *postKey = p.fichePa().findChild<QAction *>(QStringLiteral("MenuTablePaPost"));
    for (int i = 0; i < runs; ++i) {
        edit->trigger();
        patients.setText(QStringLiteral("PROF"), i % 2 ? own : other);
        t.start();
        postKey->trigger();
        post.push_back(msSince(t));
        if (patients.isEditing())
            qFatal("the post key left the record in edit");
        t.start();
        update.bindValue(0, i % 2 ? own : other);
        update.bindValue(1, elsewhere);
        if (!update.exec())
            throw DataError(update.lastError().text());
        plain.push_back(msSince(t));
    }
    return {median(post), median(plain)};
}

// What the server wrote to its log for each post and for each bare commit, runs apart (the
// log's position, read on the bare connection, whose own reads write nothing).
struct ServerWork
{
    double postBytes = 0, bareBytes = 0;
};

ServerWork serverWorkPerWrite(Program &p, const BareConnection &bare, int runs)
{
    auto read = [&](double &bytes) {
        QSqlQuery q(bare.db());
        if (!q.exec(QStringLiteral("SELECT pg_current_wal_lsn() - '0/0'::pg_lsn")) || !q.next())
            throw DataError(q.lastError().text());
        bytes = q.value(0).toDouble();
    };
    Cursor &patients = *p.data().patients();
    const QString own = patients.text(QStringLiteral("PROF"));
    const QString other = own == QStringLiteral("Cadre") ? QStringLiteral("Artisan") : QStringLiteral("Cadre");
    const qint64 elsewhere = patients.asInt(QStringLiteral("NUMPATIENT")) - 7;
    QSqlQuery update(bare.db());
    update.prepare(QStringLiteral("UPDATE PaBase SET PROF = ? WHERE NUMPATIENT = ?"));
    ServerWork w;
    double b0 = 0, b1 = 0, b2 = 0;
    read(b0);
    for (int i = 0; i < runs; ++i) {
        patients.edit();
        patients.setText(QStringLiteral("PROF"), i % 2 ? own : other);
        patients.post();
    }
    read(b1);
    for (int i = 0; i < runs; ++i) {
        update.bindValue(0, i % 2 ? own : other);
        update.bindValue(1, elsewhere);
        if (!update.exec())
            throw DataError(update.lastError().text());
    }
    read(b2);
    w.postBytes = (b1 - b0) / runs;
    w.bareBytes = (b2 - b1) / runs;
    return w;
}

// --- another workstation's view --------------------------------------------------------------

// Runs the events, waking at each notification, until `done`; 5 s at most.
void waitForEvents(const std::function<bool()> &done, const char *what)
{
    QTimer wake;
    wake.start(50);
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!done())
        throw DataError(QString::fromLatin1(what));
}

struct SeenTimings
{
    double seen = 0;  // from the start of the post elsewhere to the row in this window
    double post = 0;  // of which the post itself
};

// Workstation B (the program, its patient window on a patient) sees workstation A's writes:
// a change of the patient's PROF, until B's combo box shows it.
SeenTimings updateSeenElsewhere(Program &b, Database &a, int runs)
{
    Cursor &shown = *b.data().patients();
    const qint64 patient = shown.asInt(QStringLiteral("NUMPATIENT"));
    auto *prof = b.fichePa().findChild<QComboBox *>(QStringLiteral("DBComboBoxPaProf"));
    Cursor writer(a, QStringLiteral("PaBase"));
    writer.open();
    if (!writer.locate({QStringLiteral("NUMPATIENT")}, {patient}))
        throw DataError(QStringLiteral("patient not found on the other workstation"));
    std::vector<double> seen, post;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        const QString value = QStringLiteral("Profession %1").arg(i);
        t.start();
        writer.edit();
        writer.setText(QStringLiteral("PROF"), value);
        writer.post();
        post.push_back(msSince(t));
        waitForEvents([&] { return prof->currentText() == value; }, "the change never reached the other window");
        seen.push_back(msSince(t));
    }
    return {median(seen), median(post)};
}

// A consultation inserted on A, until B's consultation list of the patient holds it.
SeenTimings insertSeenElsewhere(Program &b, Database &a, int runs)
{
    const Cursor &shown = *b.data().patients();
    const qint64 patient = shown.asInt(QStringLiteral("NUMPATIENT"));
    const Cursor &list = *b.data().consultations();
    Cursor writer(a, QStringLiteral("ConBase"));
    writer.open();
    std::vector<double> seen, post;
    QElapsedTimer t;
    for (int i = 0; i < runs; ++i) {
        const int before = list.recordCount();
        t.start();
        writer.append();
        writer.setInt(QStringLiteral("NUMPATIENT"), patient);
        writer.setDate(QStringLiteral("DATECON"), benchDay.addDays(-1));
        writer.setText(QStringLiteral("MOTIFCON"), QStringLiteral("Consultation %1").arg(i));
        writer.post();
        post.push_back(msSince(t));
        waitForEvents([&] { return list.recordCount() == before + 1; }, "the consultation never reached the other window");
        seen.push_back(msSince(t));
    }
    return {median(seen), median(post)};
}

// --- ten workstations at once ----------------------------------------------------------------

// One workstation (a process of its own): its cursor shows the consultations of the bench day;
// it waits for the go file, posts its consultations, then waits until its view holds every
// workstation's and compares it with the table.
// Prints "result <posted> <refused> <view count> <table count> <equal> <posting ms>".
int workstationChild(const QString &scratch, int number)
{
    Database db(systemClock());
    db.open(asDoctor(scratch, doctors()[size_t(number) % doctors().size()]));
    Cursor day(db, QStringLiteral("ConBase"));
    day.setCondition(Condition().equal(QStringLiteral("DATECON"), benchDay));
    day.open();
    const int patients = 1000; // the generated practice has more, from a scale of 0.01
    (void)day.recordCount();
    out << "ready" << Qt::endl;
    // Left alone (the benchmark stopped before giving the signal), it gives up.
    QElapsedTimer waiting;
    waiting.start();
    while (!QFile::exists(scratch + QStringLiteral("/go"))) {
        if (waiting.elapsed() > 300000)
            return 1;
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
    int posted = 0, refused = 0;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < postsEach; ++i) {
        try {
            day.append();
            day.setInt(QStringLiteral("NUMPATIENT"), 1 + (number * postsEach + i) % patients);
            day.setDate(QStringLiteral("DATECON"), benchDay);
            day.setText(QStringLiteral("MOTIFCON"), QStringLiteral("Poste %1, consultation %2").arg(number).arg(i));
            day.post();
            ++posted;
        } catch (const DataError &e) {
            if (day.isEditing())
                day.cancel();
            ++refused;
            QTextStream(stderr) << "workstation " << number << ": " << e.message() << Qt::endl;
        }
        QCoreApplication::processEvents(); // the others' notifications, as between two actions
    }
    const double postingMs = msSince(t);
    const int expected = workstations * postsEach;
    QTimer wake;
    wake.start(50);
    QElapsedTimer limit;
    limit.start();
    while (day.recordCount() < expected && limit.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    // What the table holds, in the view's order (the record number), against the view.
    QSqlQuery q = db.prepare(QStringLiteral("SELECT ID FROM ConBase WHERE DATECON = ? ORDER BY ID"));
    q.addBindValue(benchDay.toString(Qt::ISODate));
    Database::exec(q);
    std::vector<qint64> table;
    while (q.next())
        table.push_back(q.value(0).toLongLong());
    bool equal = int(table.size()) == day.recordCount();
    for (int i = 0; equal && i < day.recordCount(); ++i)
        equal = day.recordAt(i).rowId() == table[size_t(i)];
    out << "result " << posted << ' ' << refused << ' ' << day.recordCount() << ' ' << table.size() << ' '
        << (equal ? 1 : 0) << ' ' << postingMs << Qt::endl;
    return 0;
}

struct ManyResult
{
    int posted = 0, refused = 0, equalViews = 0, finished = 0;
    qint64 tableCount = 0;
    double wallMs = 0, slowestPostingMs = 0;
};

ManyResult tenWorkstations(const QString &scratch)
{
    QFile::remove(scratch + QStringLiteral("/go"));
    std::vector<std::unique_ptr<QProcess>> children;
    for (int i = 0; i < workstations; ++i) {
        auto child = std::make_unique<QProcess>();
        child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child->start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--workstation"), scratch, QString::number(i)});
        children.push_back(std::move(child));
    }
    for (auto &c : children)
        while (!c->canReadLine() && c->state() != QProcess::NotRunning)
            c->waitForReadyRead(1000);
    for (auto &c : children)
        if (!c->readLine().startsWith("ready"))
            throw DataError(QStringLiteral("a workstation could not open"));
    QElapsedTimer t;
    t.start();
    QFile go(scratch + QStringLiteral("/go"));
    go.open(QIODevice::WriteOnly);
    go.close();
    ManyResult r;
    for (auto &c : children) {
        if (!c->waitForFinished(15 * 60 * 1000))
            continue; // a workstation still waiting: a deadlock, or lost notifications
        const QStringList parts = QString::fromLatin1(c->readAllStandardOutput()).trimmed().split(u' ');
        if (parts.value(0) != QStringLiteral("result"))
            continue;
        ++r.finished;
        r.posted += parts.value(1).toInt();
        r.refused += parts.value(2).toInt();
        r.tableCount = parts.value(4).toLongLong();
        r.equalViews += parts.value(5).toInt();
        r.slowestPostingMs = std::max(r.slowestPostingMs, parts.value(6).toDouble());
    }
    r.wallMs = msSince(t);
    for (auto &c : children)
        if (c->state() != QProcess::NotRunning)
            c->kill(), c->waitForFinished();
    return r;
}

// --- the table -------------------------------------------------------------------------------

void line(const QString &action, const QString &server, const QString &other, double ratio, const QString &target,
          bool met)
{
    out << "| " << action << " | " << server << " | " << other << " | "
        << (ratio > 0 ? QString::number(ratio, 'f', 2) : QStringLiteral("—")) << " | " << target << " | "
        << (met ? "yes" : "NO") << " |" << Qt::endl;
}

QString ms(double value)
{
    return QString::number(value, 'f', 3) + QStringLiteral(" ms");
}

QString ms(const Timing &t)
{
    return QStringLiteral("%1 / %2 ms").arg(t.wall, 0, 'f', 3).arg(t.cpu, 0, 'f', 3);
}

void printLoad(const char *when)
{
    QFile loadavg(QStringLiteral("/proc/loadavg"));
    if (loadavg.open(QIODevice::ReadOnly))
        out << "load average " << when << ": " << loadavg.readAll().trimmed() << Qt::endl;
}

// The patient window's lines of the table.
void printPatientLines(const PatientTimings &server, const PatientTimings &desk)
{
    line(QStringLiteral("search keystroke in the patient window (clock / processor)"), ms(server.keystroke),
         QStringLiteral("SQLite: ") + ms(desk.keystroke), server.keystroke.wall / desk.keystroke.wall,
         QStringLiteral("≤ 2 ×"), server.keystroke.wall <= 2 * desk.keystroke.wall);
    line(QStringLiteral("next patient, every bound control refreshed (clock / processor)"), ms(server.next),
         QStringLiteral("SQLite: ") + ms(desk.next), server.next.wall / desk.next.wall, QStringLiteral("≤ 2 ×"),
         server.next.wall <= 2 * desk.next.wall);
    line(QStringLiteral("(statements sent per move to the next patient, mean of 20)"),
         QString::number(server.statementsPerMove, 'f', 1), QStringLiteral("SQLite: ") + QString::number(desk.statementsPerMove, 'f', 1),
         0, QStringLiteral("—"), true);
}

void printMoveStatements(const PatientTimings &server, const PatientTimings &desk)
{
    out << "\nthe statements of one move to the next patient, on the server:" << Qt::endl;
    for (const QString &statement : server.oneMove)
        out << "  " << statement << Qt::endl;
    out << "on the data file:" << Qt::endl;
    for (const QString &statement : desk.oneMove)
        out << "  " << statement << Qt::endl;
}

// Everything but the server's start and stop.
int runAll(const QString &scratch, const QString &scale)
{
    QElapsedTimer loading;
    loading.start();
    runGenerators(scratch, scale);
    out << "practice generated (scale " << scale << ") on the server and in a data folder in "
        << QString::number(loading.elapsed() / 1000.0, 'f', 1) << " s" << Qt::endl;
    printLoad("at the start");

    // The data file and the server in turn, three rounds, the medians of the rounds: the
    // machine's moods fall on both alike. The last program on the server goes on with the posts.
    std::vector<PatientTimings> desks, servers;
    std::unique_ptr<Program> program;
    for (int round = 0; round < 3; ++round) {
        auto desk = startProgram(scratch + QStringLiteral("/desk"));
        desk->database().integrityProblem();
        desks.push_back(patientActions(*desk));
        stopProgram(desk);
        if (program)
            stopProgram(program);
        program = std::make_unique<Program>(scratch + QStringLiteral("/unused"), systemClock());
        program->useServer(asDoctor(scratch, doctors()[0]));
        program->start();
        waitUntil([&] { return exposed(program->ficheMenu()); }, "main window never shown");
        servers.push_back(patientActions(*program));
    }
    const PatientTimings desk = medianOfRounds(desks), server = medianOfRounds(servers);
    if (qEnvironmentVariable("BENCH_PART") == u"patients") {
        // The patient window's part alone, for a profiler or while working on the moves.
        stopProgram(program);
        out << "\n| action | server | bare / SQLite | ratio | target | met? |\n|---|---|---|---|---|---|" << Qt::endl;
        printPatientLines(server, desk);
        printMoveStatements(server, desk);
        printLoad("at the end");
        return 0;
    }

    PostTimings durable, unsynced;
    ServerWork work;
    {
        const BareConnection bare(asDoctor(scratch, doctors()[1]), QStringLiteral("bench-bare"));
        postAgainstBare(*program, bare, 5); // warm-up: statements prepared on both sides
        durable = postAgainstBare(*program, bare, 41);
        work = serverWorkPerWrite(*program, bare, 20);
        program->database().exec(QStringLiteral("SET synchronous_commit = off"));
        bare.exec(QStringLiteral("SET synchronous_commit = off"));
        unsynced = postAgainstBare(*program, bare, 41);
        program->database().exec(QStringLiteral("SET synchronous_commit = on"));
    }

    SeenTimings updateSeen, insertSeen;
    {
        Database other(systemClock());
        other.open(asDoctor(scratch, doctors()[1]));
        updateSeenElsewhere(*program, other, 3);
        updateSeen = updateSeenElsewhere(*program, other, 41);
        insertSeen = insertSeenElsewhere(*program, other, 41);
    }
    stopProgram(program);

    const ManyResult many = tenWorkstations(scratch);

    out << "\n| action | server | bare / SQLite | ratio | target | met? |\n|---|---|---|---|---|---|" << Qt::endl;
    line(QStringLiteral("one post ÷ one bare commit (an autocommitted one-row UPDATE), same server, synced to disk"),
         ms(durable.post), QStringLiteral("bare: ") + ms(durable.bare), durable.post / durable.bare,
         QStringLiteral("≤ 1.5 ×"), durable.post / durable.bare <= 1.5);
    out << "| (what the server wrote to its log for each) | " << QString::number(work.postBytes, 'f', 0)
        << " bytes | bare: " << QString::number(work.bareBytes, 'f', 0) << " bytes | — | — | — |" << Qt::endl;
    line(QStringLiteral("(the same, synchronous_commit = off on both connections)"), ms(unsynced.post),
         QStringLiteral("bare: ") + ms(unsynced.bare), unsynced.post / unsynced.bare, QStringLiteral("—"), true);
    line(QStringLiteral("a patient's PROF posted on one workstation, shown in another's patient window"),
         ms(updateSeen.seen), QStringLiteral("of which the post: ") + ms(updateSeen.post), 0, QStringLiteral("≤ 50 ms"),
         updateSeen.seen <= 50);
    line(QStringLiteral("a consultation posted on one workstation, placed in another's consultation list"),
         ms(insertSeen.seen), QStringLiteral("of which the post: ") + ms(insertSeen.post), 0, QStringLiteral("≤ 50 ms"),
         insertSeen.seen <= 50);
    printPatientLines(server, desk);
    const int expected = workstations * postsEach;
    const bool manyMet = many.finished == workstations && many.posted == expected && many.refused == 0
                         && many.tableCount == expected && many.equalViews == workstations;
    line(QStringLiteral("ten workstations posting %1 consultations each at once").arg(postsEach),
         QStringLiteral("%1 s (slowest workstation's posting %2 s)")
             .arg(many.wallMs / 1000, 0, 'f', 1)
             .arg(many.slowestPostingMs / 1000, 0, 'f', 1),
         QStringLiteral("%1 of %2 workstations finished, %3 posted, %4 refused, %5 in the table, %6 views equal to it")
             .arg(many.finished)
             .arg(workstations)
             .arg(many.posted)
             .arg(many.refused)
             .arg(many.tableCount)
             .arg(many.equalViews),
         0, QStringLiteral("nothing lost, no deadlock, every view equal"), manyMet);
    out << "\n(ratios of the clock; the processor time of the program's thread is beside it for the window's "
           "actions: the server's own work is in its processes)"
        << Qt::endl;
    printMoveStatements(server, desk);
    printLoad("at the end");
    return 0;
}

// The server started, the timing run in a child, the server stopped whatever the child did.
int runWithServer(const QString &scale)
{
    QTemporaryDir scratch(QDir::tempPath() + QStringLiteral("/tavolix-bench-server-XXXXXX"));
    if (!scratch.isValid())
        throw DataError(QStringLiteral("no scratch folder"));
    // The server's own user (when run as root) reaches its socket folder inside.
    QFile::setPermissions(scratch.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                              | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                              | QFileDevice::ExeOther);
    const QString script = QStringLiteral(TAVOLIX_SOURCE_DIR "/scripts/test-server.sh");
    QProcess start;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TEST_SERVER_FSYNC"), QStringLiteral("on"));
    start.setProcessEnvironment(env);
    start.setProcessChannelMode(QProcess::ForwardedChannels);
    start.start(QStringLiteral("bash"), {script, QStringLiteral("start"), serverFolder(scratch.path())});
    start.waitForFinished(120000);
    int status = 1;
    if (start.exitStatus() == QProcess::NormalExit && start.exitCode() == 0) {
        // An interruption stops the child; this process goes on to stop the server.
        std::signal(SIGINT, SIG_IGN);
        std::signal(SIGTERM, SIG_IGN);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--run"), scratch.path(), scale});
        child.waitForFinished(-1);
        status = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : 1;
        if (child.exitStatus() != QProcess::NormalExit)
            out << "the benchmark stopped abnormally" << Qt::endl;
    } else {
        out << "the bench server could not start" << Qt::endl;
    }
    QProcess::execute(QStringLiteral("bash"), {script, QStringLiteral("stop"), serverFolder(scratch.path())});
    return status;
}

} // namespace

int main(int argc, char **argv)
{
    headlessAndQuiet();
    QApplication app(argc, argv);
    MessageBox::setScripted(true);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 3 && args[0] == QStringLiteral("--run"))
            return runAll(args[1], args[2]);
        if (args.size() == 3 && args[0] == QStringLiteral("--workstation"))
            return workstationChild(args[1], args[2].toInt());
        QString scale = QStringLiteral("1.0");
        if (args.size() == 2 && args[0] == QStringLiteral("--scale") && args[1].toDouble() > 0)
            scale = args[1];
        else if (!args.isEmpty()) {
            out << "usage: bench_server [--scale 1.0]" << Qt::endl;
            return 2;
        }
        return runWithServer(scale);
    } catch (const DataError &e) {
        out << "error: " << e.message() << Qt::endl;
        return 1;
    }
}
