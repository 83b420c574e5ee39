// The backup page of a workstation on the practice's server: the practice's backup written into
// the chosen folder, and a single desk's folder brought in, the doctor choosing what becomes of
// the patients the practice already knows.
#include "testsupport.h"

#include "app/fiche_menu.h"
#include "app/program.h"
#include "app/settings/backuppage.h"
#include "data/database.h"
#include "data/practicebackup.h"
#include "data/testserver.h"
#include "widgets/messagebox.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Runs the query and returns the first column of its first row as an integer, or -1 when the query
// yields no row; every caller counts with COUNT(*), which always yields one row.
qint64 number(Database &db, const QString &sql)
{
    QSqlQuery q = db.prepare(sql);
    Database::exec(q);
    return q.next() ? q.value(0).toLongLong() : -1;
}

void addPatient(Database &db, const QString &name, const QString &firstName, const QString &birth)
{
    // Inserts one PaBase row with a fixed creation date; the four placeholders take the bind
    // values in order, and the surname is bound twice.
    QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO PaBase (CREATION, NOM, PRENOM, NAISSANCE, CLENOM) "
                                            "VALUES ('2010-01-01', ?, ?, ?, ?)"));
    q.addBindValue(name);
    q.addBindValue(firstName);
    q.addBindValue(birth);
    // CLENOM gets the same surname as NOM.
    q.addBindValue(name);
    Database::exec(q);
}

// A workstation of the practice, opened by its administrator, on the backup page.
struct Workstation
{
    // The clock is frozen at the moment given here, so the backup's file name and the DATESAV
    // value checked below are known in advance.
    FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(9, 15))};
    // Each workstation gets a fresh base on the test server, so no test sees another's patients.
    ServerConnection server = TestServer::freshBase();
    QTemporaryDir folder;
    // Held by pointer so the destructor, and a test, can end the program at a chosen moment, as
    // the restore test does before it opens the base again.
    std::unique_ptr<Program> program;

    // Seeds one patient, DUPONT Jean, through a Database whose block ends before the Program opens
    // the same base. It then starts the program on the server and clicks the backup button, so
    // each test begins on the backup page with one patient.
    Workstation()
    {
        MessageBox::clear();
        {
            Database db(clock);
            db.open(server);
            addPatient(db, QStringLiteral("DUPONT"), QStringLiteral("Jean"), QStringLiteral("1960-05-01"));
        }
        program = std::make_unique<Program>(folder.path(), clock);
        program->useServer(server);
        program->start();
        TFicheMenu &menu = program->ficheMenu();
        // A window that never turns active only gives a warning; the click below is still sent.
        if (!QTest::qWaitForWindowActive(&menu))
            qWarning("the main window did not become active");
        QTest::mouseClick(child<QToolButton>(menu, "SpeedButtonSauv"), Qt::LeftButton);
    }
    ~Workstation()
    {
        // The program ends first, so any question it records while closing is wiped by the clear
        // that follows and does not reach the next test.
        program.reset();
        MessageBox::clear();
    }

    TFicheMenu &menu() const { return program->ficheMenu(); }
    // The page is looked up by object name under the main window on every call.
    BackupPage &page() const { return *child<BackupPage>(menu(), "PanelSauv"); }
    qint64 patients() { return number(program->database(), QStringLiteral("SELECT COUNT(*) FROM PaBase")); }
};

// Joins each recorded question's caption and text into one string, for failure messages.
QStringList texts()
{
    QStringList all;
    for (const MessageBox::Asked &a : MessageBox::asked())
        all << a.caption + QStringLiteral(" | ") + a.text;
    return all;
}

} // namespace

class TestPracticeBackupPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        initTestProgram();
        // Fails the whole run when TestServer::wanted() is false.
        QVERIFY2(TestServer::wanted(), "TAVOLIX_TEST_SERVER names no test server: run it through ctest");
    }

    void theDoctorBacksUpThePracticeIntoTheChosenFolder()
    {
        Workstation station;
        QVERIFY(child<QPushButton>(station.menu(), "ButtonReprise")->isVisible());
        QTemporaryDir backups;
        station.page().setSauvFolder(backups.path());

        // Ok answers the first question, the one naming the folder.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        child<QPushButton>(station.menu(), "ButtonSauv")->click();

        const QString file = backups.filePath(PracticeBackup::fileName(station.server.database, station.clock.today()));
        QVERIFY2(QFile::exists(file), qPrintable(texts().join(u'\n')));
        // Two messages: the question naming the folder with a trailing slash, then one whose text
        // names the file written.
        QCOMPARE(MessageBox::asked().size(), 2);
        QCOMPARE(MessageBox::asked()[0].text,
                 QStringLiteral("Sauvegarder le cabinet dans %1/ ?").arg(backups.path()));
        QVERIFY2(MessageBox::asked()[1].text.contains(file), qPrintable(MessageBox::asked()[1].text));
        QCOMPARE(child<QLabel>(station.menu(), "LabelOperation")->text(), QStringLiteral("Opération réussie"));
        // The new backup shows in the folder's files, and the practice's last backup is today's.
        QVERIFY(!child<QListWidget>(station.menu(), "FileListBoxSauv")->findItems(QFileInfo(file).fileName(), Qt::MatchExactly).isEmpty());
        // ListBase records the day of the last backup in DATESAV.
        QCOMPARE(number(station.program->database(), QStringLiteral("SELECT COUNT(*) FROM ListBase WHERE DATESAV = '2026-12-13'")), 1);
    }

    void aRestoreWaitsForTheOtherWorkstationsThenPutsTheBackupBack()
    {
        Workstation station;
        QTemporaryDir backups;
        station.page().setSauvFolder(backups.path());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        child<QPushButton>(station.menu(), "ButtonSauv")->click();
        // Added after the backup, so the base holds two patients and the backup holds one; the
        // count after the restore shows which one is in place.
        addPatient(station.program->database(), QStringLiteral("APRES"), QStringLiteral("Luc"), QStringLiteral("1980-02-02"));
        auto *files = child<QListWidget>(station.menu(), "FileListBoxSauv");
        const QString name = PracticeBackup::fileName(station.server.database, station.clock.today());
        const QList<QListWidgetItem *> found = files->findItems(name, Qt::MatchExactly);
        QCOMPARE(found.size(), 1);
        // The restore acts on the file selected in the list.
        files->setCurrentItem(found.first());

        // Another workstation is at work: named, nothing restored, this one goes on.
        MessageBox::clear();
        {
            // A second Database open on the same server makes the base busy; its block ends before
            // the second attempt.
            Database other(station.clock);
            other.open(station.server);
            child<QPushButton>(station.menu(), "ButtonRest")->click();
        }
        // Only the refusal is recorded: no confirmation is asked while another workstation is on.
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked()[0].caption, QStringLiteral("RESTAURATION IMPOSSIBLE"));
        QVERIFY2(MessageBox::asked()[0].text.contains(QStringLiteral("D'autres postes travaillent")
                                                      + QStringLiteral(" sur la base du cabinet :\n")
                                                      + station.server.user + QStringLiteral(" (sur le serveur)")),
                 qPrintable(MessageBox::asked()[0].text));
        QCOMPARE(station.patients(), 2);

        // Alone now: the practice goes back to its backup, and the program closes.
        MessageBox::clear();
        // Yes answers the confirmation; the report follows as the second message.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        child<QPushButton>(station.menu(), "ButtonRest")->click();
        QVERIFY2(MessageBox::asked().size() == 2, qPrintable(texts().join(u'\n')));
        QVERIFY2(MessageBox::asked()[1].text.startsWith(QStringLiteral("Le cabinet est revenu à la sauvegarde")),
                 qPrintable(MessageBox::asked()[1].text));
        // A restore that succeeds hides the main window.
        QVERIFY(!station.menu().isVisible());
        // The program is ended before the base is opened again to count what the restore left.
        station.program.reset();
        Database again(station.clock);
        again.open(station.server);
        // One patient: DUPONT from the backup, with APRES gone.
        QCOMPARE(number(again, QStringLiteral("SELECT COUNT(*) FROM PaBase")), 1);
    }

    // Yes merges the known DUPONT into the practice's record, leaving DUPONT and NOUVEAU; No keeps
    // both DUPONT records, three patients in all; Cancel brings nothing in and leaves the
    // operation label empty.
    void aDeskFolderWithAKnownPatientComesInAsTheDoctorChooses_data()
    {
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::addColumn<qint64>("patients");
        QTest::addColumn<QString>("operation");
        QTest::newRow("merged") << QMessageBox::Yes << qint64(2) << QStringLiteral("Opération réussie");
        QTest::newRow("both kept") << QMessageBox::No << qint64(3) << QStringLiteral("Opération réussie");
        QTest::newRow("cancelled") << QMessageBox::Cancel << qint64(1) << QString();
    }

    void aDeskFolderWithAKnownPatientComesInAsTheDoctorChooses()
    {
        QFETCH(QMessageBox::StandardButton, answer);
        QFETCH(qint64, patients);
        QFETCH(QString, operation);
        Workstation station;
        QTemporaryDir desk;
        {
            Database db(station.clock);
            // Opened on a folder path rather than a server connection, so the desk's base lives in
            // the temporary folder.
            db.open(desk.path());
            addPatient(db, QStringLiteral("DUPONT"), QStringLiteral("Jean"), QStringLiteral("1960-05-01"));
            addPatient(db, QStringLiteral("NOUVEAU"), QStringLiteral("Paul"), QStringLiteral("1970-01-01"));
        }
        station.page().setSauvFolder(desk.path());

        // Two answers are queued in order: Ok for the question naming the folder, then the row's
        // answer for the known-patients question.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        MessageBox::setNextAnswer(answer);
        child<QPushButton>(station.menu(), "ButtonReprise")->click();

        const QList<MessageBox::Asked> asked = MessageBox::asked();
        QVERIFY2(asked.size() >= 2, qPrintable(texts().join(u'\n')));
        QVERIFY(asked[0].text.contains(desk.path()));
        QCOMPARE(asked[1].caption, QStringLiteral("PATIENTS DÉJÀ AU CABINET"));
        // The known patient is named with the birth date shown day first.
        QVERIFY2(asked[1].text.contains(QStringLiteral("DUPONT Jean, né(e) le 01/05/1960")), qPrintable(asked[1].text));
        QCOMPARE(station.patients(), patients);
        QCOMPARE(child<QLabel>(station.menu(), "LabelOperation")->text(), operation);
        // The folder was only read.
        Database own(station.clock);
        own.open(desk.path());
        QCOMPARE(number(own, QStringLiteral("SELECT COUNT(*) FROM PaBase")), 2);
    }
};

QTEST_MAIN(TestPracticeBackupPage)
#include "tst_practicebackuppage.moc"
