// A doctor joining the practice brings his single-desk data folder onto the server.
#include "data/database.h"
#include "data/dataerror.h"
#include "data/practice.h"
#include "data/practiceexport.h"
#include "data/practiceimport.h"
#include "data/schema.h"
#include "tempdataset.h"
#include "testserver.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Prefixes the user with the test base's name, so this program's users don't collide with other
// test programs' users on the shared server.
QString doctorUser(const char *who)
{
    return QStringLiteral("%1_%2").arg(TestServer::baseName(), QString::fromLatin1(who));
}

// Copies the administrator's connection to the test base and swaps in the doctor's credentials, so
// imports and exports run with that doctor's rights.
ServerConnection asDoctor(const QString &user, const QString &password)
{
    ServerConnection c = TestServer::administrator(TestServer::baseName());
    c.user = user;
    c.password = password;
    // Pointing the password file at an empty device leaves the typed password as the only one
    // offered.
    c.passFile = QStringLiteral("/dev/null");
    return c;
}

// A small desk of Dr LEROY: patients with their consultations, results and letters, a journal,
// a correspondent, a standard prescription, a medication, a list line.
struct Desk
{
    // Temporary folder holding the single-desk data; it is removed when the Desk is destroyed.
    QTemporaryDir dir;
    // A fixed clock keeps any time stamps the database writes the same on every run.
    FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
    int patients = 0;

    // Opens the folder as a single-desk Database and fills it in one transaction; that Database
    // goes out of scope when the constructor ends, before any test imports the folder.
    explicit Desk(int patientCount) : patients(patientCount)
    {
        Database db(clock);
        db.open(dir.path());
        db.transaction([&] {
            // The desk's particulars and print positions, which the import test later expects to
            // find as Dr LEROY's on the server.
            db.exec(QStringLiteral("UPDATE PratBase SET NOM = 'LEROY', PRENOM = 'Claire', VILLE = 'Nantes'"));
            db.exec(QStringLiteral("UPDATE ImpBase SET SD = 7, AE = 11"));
            for (int p = 1; p <= patientCount; ++p) {
                QSqlQuery q = db.prepare(QStringLiteral(
                    "INSERT INTO PaBase (CREATION, NOM, PRENOM, NAISSANCE, SEXE, SECU, ATCDMED, ALD, CP, CLENOM) "
                    "VALUES ('2001-02-03', ?, ?, ?, 'F', ?, ?, ?, 44000, ?)"));
                // Zero-padded to four digits, so p = 2 gives NOM0002, the name PracticeFixture
                // gives its earlier patient.
                const QString name = QStringLiteral("NOM%1").arg(p, 4, 10, QLatin1Char('0'));
                q.addBindValue(name);
                q.addBindValue(QStringLiteral("Prénom %1").arg(p));
                // One January 1950 plus 37 days per patient number; PracticeFixture computes
                // patient 2's date with the same expression, so the two match.
                q.addBindValue(QDate(1950, 1, 1).addDays(p * 37).toString(Qt::ISODate));
                // p = 5 gives "2 50 01 44 100005", the same digits PracticeFixture stores without
                // blanks for AUTRE; the duplicate test expects the two to be recognised as one
                // number.
                q.addBindValue(QStringLiteral("2 50 01 44 %1").arg(100000 + p));
                q.addBindValue(QStringLiteral("asthme\nappendicite %1").arg(p));
                // Every third patient has ALD set, so the compared rows hold both values of the
                // flag.
                q.addBindValue(p % 3 == 0 ? 1 : 0);
                q.addBindValue(name);
                Database::exec(q);
                // Three consultations per patient: 5 patients give the 15 the duplicate test
                // counts, and 10 exported patients give the 30 the export test counts.
                for (int c = 0; c < 3; ++c) {
                    QSqlQuery con = db.prepare(QStringLiteral("INSERT INTO ConBase (NUMPATIENT, DATECON, MOTIFCON, EXAMCON) "
                                                              "VALUES (?, ?, ?, ?)"));
                    con.addBindValue(p);
                    con.addBindValue(QDate(2020, 1, 1).addDays(p + c * 100).toString(Qt::ISODate));
                    con.addBindValue(QStringLiteral("motif %1-%2").arg(p).arg(c));
                    // Quotes, guillemets and accents check that text reaches the server unchanged.
                    con.addBindValue(QStringLiteral("TA 12/8 « ok » l'été"));
                    Database::exec(con);
                }
                QSqlQuery labo = db.prepare(QStringLiteral("INSERT INTO LaboBase (NUMPATIENT, DATELABO, TEXTLABO, MARQLABO) VALUES (?, '2024-03-01', ?, 1)"));
                labo.addBindValue(p);
                labo.addBindValue(QStringLiteral("NFS %1").arg(p));
                Database::exec(labo);
                QSqlQuery cour = db.prepare(QStringLiteral("INSERT INTO CourBase (NUMPATIENT, DATECOUR, TEXTCOUR) VALUES (?, '2024-04-01', ?)"));
                cour.addBindValue(p);
                cour.addBindValue(QStringLiteral("Cher confrère, %1").arg(p));
                Database::exec(cour);
                QSqlQuery line = db.prepare(QStringLiteral("INSERT INTO LivreBase (DAT, NOM, NBR, ACTE, TARIF, MOYREG) "
                                                           "VALUES ('2025-01-02', ?, 1, 'G', ?, 'CHQ')"));
                line.addBindValue(name);
                // 250000 + p gives each line a distinct amount and makes every other one even,
                // which the lost-rows test's trigger drops.
                line.addBindValue(qint64(250000 + p));
                Database::exec(line);
            }
            // A result of a patient deleted long ago: nobody to attach it to.
            db.exec(QStringLiteral("INSERT INTO LaboBase (NUMPATIENT, DATELABO, TEXTLABO) VALUES (99999, '2010-01-01', 'orphelin')"));
            // One row in each shared table, looked up by name after the import.
            db.exec(QStringLiteral("INSERT INTO CorrespBase (NOM, SPECIALITE, CLENOM) VALUES ('BERNARD', 'Cardiologue', 'BERNARD')"));
            db.exec(QStringLiteral("INSERT INTO OrdoBase (NOMORDO, MED0) VALUES ('Angine', 'Amoxicilline')"));
            db.exec(QStringLiteral("INSERT INTO MedBase (LIBELLE, NOM) VALUES ('Doliprane 1g', 'paracétamol')"));
        });
    }

    QString folder() const { return dir.path(); }

    // Every file of the folder and its content: the import must leave them as they were.
    QByteArray fingerprint() const
    {
        // Paths are collected and sorted before hashing, so the digest doesn't depend on the
        // iterator's order; each path is hashed with its content, so a renamed file changes the
        // digest too.
        QCryptographicHash hash(QCryptographicHash::Sha256);
        QDirIterator it(dir.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString &path : files) {
            QFile f(path);
            hash.addData(path.toUtf8());
            // A file that cannot be opened still adds its path to the digest.
            if (f.open(QIODevice::ReadOnly))
                hash.addData(f.readAll());
        }
        return hash.result();
    }
};

// Each value becomes its text and NULL stays a null QVariant, so rows from the folder and from the
// server compare equal whatever types each driver returns.
QList<QVariantList> rows(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    // A failing query ends the whole test program through qFatal, not only the current test.
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    QList<QVariantList> all;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i)
            row << (q.value(i).isNull() ? QVariant() : QVariant(q.value(i).toString()));
        all << row;
    }
    return all;
}

// Returns the first column of the first row, or -1 when the query gives no row.
qint64 number(Database &db, const QString &sql)
{
    QSqlQuery q = db.prepare(sql);
    Database::exec(q);
    return q.next() ? q.value(0).toLongLong() : -1;
}

// Each table's rows, as a reader of the whole practice (the administrator) sees them.
QList<qint64> tableCounts(Database &db)
{
    // Counts follow the order of Schema::tables(); the stopped-import test reads index 6 as the
    // patients' count.
    QList<qint64> counts;
    for (const TableDef &t : Schema::tables())
        counts << number(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name));
    return counts;
}

// The server's users outlive each test's base: every fixture has a doctor of its own.
QString nextDoctor()
{
    // The counter lives as long as the program, so each fixture gets leroy1, leroy2 and so on, and
    // never meets a user left by an earlier test.
    static int made = 0;
    return doctorUser("leroy") + QString::number(++made);
}

// One fixture: the practice with Dr LEROY as one of its doctors, and an earlier patient.
struct PracticeFixture
{
    // Members are built in declaration order: the administrator's temporary base first, then the
    // user name, then db, which needs the base's clock.
    TempDataSet admin;
    QString leroy = nextDoctor();
    Database db{admin.clock};

    // Adds Dr LEROY through the administrator, then two patients that clash with the desk's:
    // NOM0002 has patient 2's name, first name and birth date, and AUTRE has patient 5's
    // social-security digits.
    PracticeFixture()
    {
        ::Practice::addDoctor(admin.db, leroy, QStringLiteral("secret-leroy"), QStringLiteral("Leroy"), QStringLiteral("Claire"));
        // This patient has a telephone but an empty SECU, so the merge test can see which values
        // the practice keeps and which it receives.
        admin.db.exec(QStringLiteral("INSERT INTO PaBase (CREATION, NOM, PRENOM, NAISSANCE, SECU, TEL1, CLENOM) VALUES "
                                     "('2020-01-01', 'NOM0002', 'Prénom 2', '%1', '', '0240000000', 'NOM0002')")
                          .arg(QDate(1950, 1, 1).addDays(2 * 37).toString(Qt::ISODate)));
        admin.db.exec(QStringLiteral("INSERT INTO PaBase (CREATION, NOM, PRENOM, NAISSANCE, SECU, CLENOM) VALUES "
                                     "('2020-01-01', 'AUTRE', 'Nom', '1990-01-01', '2500144100005', 'AUTRE')"));
        // Opened last, as Dr LEROY, so every import and export runs with his rights while admin.db
        // reads the whole practice.
        db.open(asDoctor(leroy, QStringLiteral("secret-leroy")));
    }
    // A practice with no patient of the desk's.
    void forgetEarlierPatients()
    {
        // Deletes every patient through the administrator, so an import meets no duplicates.
        admin.db.exec(QStringLiteral("DELETE FROM PaBase"));
    }
};

// NUMPATIENT is left out because the import gives patients new numbers; tests put it in front
// where they need it.
const QString patientColumns = QStringLiteral("CREATION, NOM, PRENOM, NAISSANCE, SEXE, SECU, ATCDMED, ALD, CP, CLENOM");

} // namespace

class TestPracticeImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Without a test server every test would fail on connecting, so the program stops here with
    // one message.
    void initTestCase()
    {
        QVERIFY2(TestServer::wanted(), "TAVOLIX_TEST_SERVER names no test server: run it through ctest");
    }

    void everyRowAndEverySumReachesThePractice()
    {
        const Desk desk(400);
        // Taken before the import, to show afterwards that the folder was only read.
        const QByteArray untouched = desk.fingerprint();
        PracticeFixture practice;
        practice.forgetEarlierPatients();

        // With no earlier patients the default options meet no duplicate, so the import writes.
        const PracticeImport::Outcome outcome = PracticeImport::importFolder(practice.db, desk.folder());
        QVERIFY(outcome.imported);
        QVERIFY(outcome.duplicates.isEmpty());
        QCOMPARE(desk.fingerprint(), untouched);

        Database source(desk.clock);
        source.open(desk.folder());
        // The administrator's connection sees every doctor's rows, unlike practice.db.
        const QSqlDatabase server = practice.admin.db.connection();
        // Patients row by row, in the desk's order; their records row by row, each under the
        // patient's new number.
        const auto folderPatients = rows(source.connection(), QStringLiteral("SELECT NUMPATIENT, %1 FROM PaBase ORDER BY NUMPATIENT").arg(patientColumns));
        const auto practicePatients = rows(server, QStringLiteral("SELECT NUMPATIENT, %1 FROM PaBase ORDER BY NUMPATIENT").arg(patientColumns));
        QCOMPARE(practicePatients.size(), folderPatients.size());
        QHash<QString, QString> newNumber;
        for (int i = 0; i < folderPatients.size(); ++i) {
            // Patients are paired by position, which assumes the import keeps the desk's order;
            // every column but the number must match, and the old number is mapped to the new.
            QCOMPARE(practicePatients[i].mid(1), folderPatients[i].mid(1));
            newNumber.insert(folderPatients[i][0].toString(), practicePatients[i][0].toString());
        }
        // In these tables column 0 is the row's ID and column 1 is the patient number.
        for (const char *table : {"ConBase", "LaboBase", "CourBase"}) {
            const QString sql = QStringLiteral("SELECT * FROM %1 ORDER BY ID").arg(QLatin1String(table));
            auto fromFolder = rows(source.connection(), sql);
            const auto inPractice = rows(server, sql);
            // Drops the expected rows whose patient was not imported, such as the orphan result
            // under 99999.
            fromFolder.removeIf([&](const QVariantList &r) { return !newNumber.contains(r[1].toString()); });
            QCOMPARE(inPractice.size(), fromFolder.size());
            for (int i = 0; i < fromFolder.size(); ++i) {
                QCOMPARE(inPractice[i][1].toString(), newNumber.value(fromFolder[i][1].toString()));
                // Only as many columns as the folder row has are compared, so columns the server
                // row has beyond them are ignored.
                QCOMPARE(inPractice[i].mid(2, fromFolder[i].size() - 2), fromFolder[i].mid(2));
            }
        }
        // The journal is Dr LEROY's: every line, every cent, and his only.
        const QString journal = QStringLiteral("SELECT DAT, NOM, NBR, ACTE, TARIF, MOYREG, POINT FROM LivreBase ORDER BY ID");
        // Read through Dr LEROY's own connection, so this compares only the lines he can read.
        QCOMPARE(rows(practice.db.connection(), journal), rows(source.connection(), journal));
        QCOMPARE(number(practice.admin.db, QStringLiteral("SELECT SUM(TARIF) FROM LivreBase")),
                 number(source, QStringLiteral("SELECT SUM(TARIF) FROM LivreBase")));
        // Every journal line's PROPRIETAIRE must be his user name.
        QCOMPARE(number(practice.admin.db, QStringLiteral("SELECT COUNT(*) FROM LivreBase WHERE PROPRIETAIRE <> '%1'").arg(practice.leroy)), 0);
        // His particulars and print positions are the desk's, his password unchanged.
        QCOMPARE(rows(practice.db.connection(), QStringLiteral("SELECT NOM, PRENOM, VILLE FROM PratBase")),
                 (QList<QVariantList>{{QStringLiteral("LEROY"), QStringLiteral("Claire"), QStringLiteral("Nantes")}}));
        // The numbers come back as text because rows converts every value.
        QCOMPARE(rows(practice.db.connection(), QStringLiteral("SELECT SD, AE FROM ImpBase")),
                 (QList<QVariantList>{{QStringLiteral("7"), QStringLiteral("11")}}));
        // The shared tables received the desk's rows.
        QCOMPARE(number(practice.db, QStringLiteral("SELECT COUNT(*) FROM CorrespBase WHERE NOM = 'BERNARD'")), 1);
        QCOMPARE(number(practice.db, QStringLiteral("SELECT COUNT(*) FROM OrdoBase WHERE NOMORDO = 'Angine'")), 1);
        QCOMPARE(number(practice.db, QStringLiteral("SELECT COUNT(*) FROM MedBase WHERE LIBELLE = 'Doliprane 1g'")), 1);
        // The result of no patient is left out, and said so.
        const auto labo = std::find_if(outcome.tables.begin(), outcome.tables.end(),
                                       [](const PracticeImport::TableCount &t) { return t.table == QStringLiteral("LaboBase"); });
        QCOMPARE(labo->skipped, 1);
        QVERIFY2(outcome.summary().contains(QStringLiteral("Résultats : 400 ajouté(s), 1 laissé(s) de côté")), qPrintable(outcome.summary()));

        // Imported a second time, every patient is known: nothing is written without a choice.
        const QList<qint64> before = tableCounts(practice.admin.db);
        // Default options refuse duplicates; all 400 patients are now known, so imported is false,
        // all 400 are listed, and no table count may move.
        const PracticeImport::Outcome again = PracticeImport::importFolder(practice.db, desk.folder());
        QVERIFY(!again.imported);
        QCOMPARE(again.duplicates.size(), 400);
        QCOMPARE(tableCounts(practice.admin.db), before);
    }

    void anImportStoppedHalfWayLeavesThePracticeAsItWas_data()
    {
        QTest::addColumn<QString>("stopIn");
        QTest::newRow("patients") << QStringLiteral("PaBase");
        QTest::newRow("consultations") << QStringLiteral("ConBase");
        QTest::newRow("journal") << QStringLiteral("LivreBase");
    }
    void anImportStoppedHalfWayLeavesThePracticeAsItWas()
    {
        QFETCH(QString, stopIn);
        const Desk desk(300);
        PracticeFixture practice;
        const QList<qint64> before = tableCounts(practice.admin.db);
        const auto particulars = rows(practice.admin.db.connection(), QStringLiteral("SELECT * FROM PratBase ORDER BY ID"));
        PracticeImport::Options options;
        // KeepBoth, so the fixture's two clashing patients don't stop the import before it writes.
        options.duplicates = PracticeImport::Duplicates::KeepBoth;
        // Throws at the first progress report that shows rows written in the chosen table, so the
        // failure comes after rows have reached the server.
        options.progress = [&](const QString &table, qint64 written) {
            if (table == stopIn && written > 0)
                throw DataError(QStringLiteral("coupure"));
        };
        QVERIFY_THROWS_EXCEPTION(DataError, PracticeImport::importFolder(practice.db, desk.folder(), options));
        // The counts and the particulars must be as before, so everything the stopped import wrote
        // is undone as one unit.
        QCOMPARE(tableCounts(practice.admin.db), before);
        QCOMPARE(rows(practice.admin.db.connection(), QStringLiteral("SELECT * FROM PratBase ORDER BY ID")), particulars);
        // The patients' numbers it had taken are not a gap that matters: the next import works.
        options.progress = {};
        QVERIFY(PracticeImport::importFolder(practice.db, desk.folder(), options).imported);
        // KeepBoth adds all 300 patients to the seventh count, the fixture's patients before the
        // import.
        QCOMPARE(number(practice.admin.db, QStringLiteral("SELECT COUNT(*) FROM PaBase")), before[6] + 300);
    }

    void aServerThatLosesRowsIsCaughtBeforeTheCommit()
    {
        const Desk desk(20);
        PracticeFixture practice;
        practice.forgetEarlierPatients();
        // A rule of the server that quietly drops some journal lines.
        practice.admin.db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION drop_some() RETURNS trigger LANGUAGE plpgsql AS "
                                              "$$BEGIN IF NEW.TARIF % 2 = 0 THEN RETURN NULL; END IF; RETURN NEW; END$$"));
        practice.admin.db.exec(QStringLiteral("CREATE TRIGGER drop_some BEFORE INSERT ON LivreBase FOR EACH ROW EXECUTE FUNCTION drop_some()"));
        const QList<qint64> before = tableCounts(practice.admin.db);
        // importFolder has to notice the missing lines itself and throw before committing.
        try {
            PracticeImport::importFolder(practice.db, desk.folder());
            QFAIL("the import went through");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Lignes du livre de recettes")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("Rien n'a été écrit")), qPrintable(e.message()));
        }
        QCOMPARE(tableCounts(practice.admin.db), before);
        // Removes the trigger once the check is done.
        practice.admin.db.exec(QStringLiteral("DROP TRIGGER drop_some ON LivreBase"));
    }

    void aPatientAlreadyInThePracticeIsListedAndTheDoctorChooses_data()
    {
        // Refuse writes nothing; Merge adds the three new patients and folds the two duplicates
        // into existing ones; KeepBoth adds all five.
        QTest::addColumn<PracticeImport::Duplicates>("choice");
        QTest::addColumn<bool>("imported");
        QTest::addColumn<int>("patientsAdded");
        QTest::newRow("refused until he chooses") << PracticeImport::Duplicates::Refuse << false << 0;
        QTest::newRow("merged") << PracticeImport::Duplicates::Merge << true << 3;
        QTest::newRow("both kept") << PracticeImport::Duplicates::KeepBoth << true << 5;
    }
    void aPatientAlreadyInThePracticeIsListedAndTheDoctorChooses()
    {
        QFETCH(PracticeImport::Duplicates, choice);
        QFETCH(bool, imported);
        QFETCH(int, patientsAdded);
        const Desk desk(5); // patient 2: same name, first name and birth; patient 5: same social-security number
        PracticeFixture practice;
        // The fixture inserts NOM0002 first, so the smallest number is the patient that desk
        // patient 2 merges into.
        const qint64 earlier = number(practice.admin.db, QStringLiteral("SELECT MIN(NUMPATIENT) FROM PaBase"));
        const qint64 patientsBefore = number(practice.admin.db, QStringLiteral("SELECT COUNT(*) FROM PaBase"));
        const qint64 consultationsBefore = number(practice.admin.db, QStringLiteral("SELECT COUNT(*) FROM ConBase"));

        PracticeImport::Options options;
        options.duplicates = choice;
        const PracticeImport::Outcome outcome = PracticeImport::importFolder(practice.db, desk.folder(), options);
        QCOMPARE(outcome.imported, imported);
        // Both clashes are listed whatever the choice.
        QCOMPARE(outcome.duplicates.size(), 2);
        const QString listed = PracticeImport::duplicatesText(outcome.duplicates);
        QVERIFY2(listed.contains(QStringLiteral("NOM0002 Prénom 2, né(e) le ")), qPrintable(listed));
        QVERIFY2(listed.contains(QStringLiteral("même nom, prénom et date de naissance")), qPrintable(listed));
        QVERIFY2(listed.contains(QStringLiteral("même numéro de sécurité sociale")), qPrintable(listed));
        QCOMPARE(number(practice.admin.db, QStringLiteral("SELECT COUNT(*) FROM PaBase")), patientsBefore + patientsAdded);
        // When the import runs, all 5 × 3 desk consultations arrive, merged patients' included.
        QCOMPARE(number(practice.admin.db, QStringLiteral("SELECT COUNT(*) FROM ConBase")), consultationsBefore + (imported ? 15 : 0));
        if (choice == PracticeImport::Duplicates::Merge) {
            // The practice's patient keeps his own values, receives what he lacked and the records.
            QCOMPARE(number(practice.admin.db, QStringLiteral("SELECT COUNT(*) FROM ConBase WHERE NUMPATIENT = %1").arg(earlier)), 3);
            const auto merged = rows(practice.admin.db.connection(),
                                     QStringLiteral("SELECT TEL1, SECU, ATCDMED FROM PaBase WHERE NUMPATIENT = %1").arg(earlier));
            // TEL1 is the practice's own value; SECU and ATCDMED were empty there and come from
            // the desk.
            QCOMPARE(merged, (QList<QVariantList>{{QStringLiteral("0240000000"), QStringLiteral("2 50 01 44 100002"),
                                                   QStringLiteral("asthme\nappendicite 2")}}));
        }
    }

    void aLeavingDoctorTakesHisPatientsAndHisJournalToADeskOfHisOwn()
    {
        const Desk desk(50);
        PracticeFixture practice;
        practice.forgetEarlierPatients();
        QVERIFY(PracticeImport::importFolder(practice.db, desk.folder()).imported);
        // A partner's receipts never leave with him.
        practice.admin.db.exec(QStringLiteral("INSERT INTO LivreBase (DAT, NOM, NBR, TARIF, MOYREG, PROPRIETAIRE) VALUES "
                                              "('2025-02-02', 'AUTRE', 1, 990000, 'CB', 'un_associe')"));
        QList<qint64> chosen;
        // The ten lowest patient numbers, in order.
        for (const QVariantList &row : rows(practice.admin.db.connection(), QStringLiteral("SELECT NUMPATIENT FROM PaBase ORDER BY NUMPATIENT LIMIT 10")))
            chosen << row[0].toLongLong();
        QTemporaryDir leaving;
        // DATA does not exist yet; the export creates it.
        const QString folder = leaving.filePath(QStringLiteral("DATA"));
        PracticeExport::Options options;
        options.patients = chosen;
        PracticeExport::exportDoctor(practice.db, folder, options);

        // The single-desk program opens it, and finds his patients, their records, his journal.
        Database own(desk.clock);
        own.open(folder);
        const QString patientsSql = QStringLiteral("SELECT NUMPATIENT, %1 FROM PaBase ORDER BY NUMPATIENT").arg(patientColumns);
        // The export keeps the practice's patient numbers, so the folder's rows equal the ten
        // chosen rows exactly.
        QCOMPARE(rows(own.connection(), patientsSql),
                 rows(practice.admin.db.connection(), QStringLiteral("SELECT NUMPATIENT, %1 FROM PaBase ORDER BY NUMPATIENT LIMIT 10").arg(patientColumns)));
        // Ten patients with three consultations each, and none of them points at a patient outside
        // the folder.
        QCOMPARE(number(own, QStringLiteral("SELECT COUNT(*) FROM ConBase")), 30);
        QCOMPARE(number(own, QStringLiteral("SELECT COUNT(*) FROM ConBase WHERE NUMPATIENT NOT IN (SELECT NUMPATIENT FROM PaBase)")), 0);
        Database original(desk.clock);
        original.open(desk.folder());
        const QString journal = QStringLiteral("SELECT DAT, NOM, NBR, ACTE, TARIF, MOYREG, POINT FROM LivreBase ORDER BY ID");
        // All 50 of the desk's journal lines come back, and the partner's 990000 line does not.
        QCOMPARE(rows(own.connection(), journal), rows(original.connection(), journal));
        QCOMPARE(rows(own.connection(), QStringLiteral("SELECT NOM, PRENOM, VILLE FROM PratBase")),
                 (QList<QVariantList>{{QStringLiteral("LEROY"), QStringLiteral("Claire"), QStringLiteral("Nantes")}}));
        own.close();
        // A folder that holds data already is never written over.
        QVERIFY_THROWS_EXCEPTION(DataError, PracticeExport::exportDoctor(practice.db, folder, options));
    }

    void aLeavingDoctorTakesThePatientsHeWroteConsultationsFor()
    {
        PracticeFixture practice;
        practice.forgetEarlierPatients();
        // Three patients: one seen by Dr LEROY, one by a partner, one by both.
        QList<qint64> numbers;
        for (const QString &name : {QStringLiteral("SIENNE"), QStringLiteral("ASSOCIE"), QStringLiteral("PARTAGE")}) {
            practice.admin.db.exec(QStringLiteral("INSERT INTO PaBase (CREATION, NOM, PRENOM, NAISSANCE, CLENOM) VALUES "
                                                  "('2020-01-01', '%1', 'Anne', '1970-01-01', '%1')").arg(name));
            // MAX right after each insert is the number the server just gave that patient.
            numbers << number(practice.admin.db, QStringLiteral("SELECT MAX(NUMPATIENT) FROM PaBase"));
        }
        // SAISIPAR holds the author's label; the export expects "Dr Claire LEROY", built from the
        // first name and surname given to addDoctor.
        const auto consultation = [&](qint64 patient, const QString &author) {
            practice.admin.db.exec(QStringLiteral("INSERT INTO ConBase (NUMPATIENT, DATECON, SAISIPAR) VALUES (%1, '2025-03-03', '%2')")
                                       .arg(patient).arg(author));
        };
        consultation(numbers[0], QStringLiteral("Dr Claire LEROY"));
        consultation(numbers[1], QStringLiteral("Dr Paul BLANC"));
        consultation(numbers[2], QStringLiteral("Dr Paul BLANC"));
        consultation(numbers[2], QStringLiteral("Dr Claire LEROY"));

        QTemporaryDir leaving;
        const QString folder = leaving.filePath(QStringLiteral("DATA"));
        PracticeExport::Options options;
        // authoredPatients picks patients by who wrote their consultations instead of by a list of
        // numbers.
        options.authoredPatients = true;
        PracticeExport::exportDoctor(practice.db, folder, options);

        // His patients go whole, the partner's consultation of the shared one with it.
        Database own(practice.admin.clock);
        own.open(folder);
        QCOMPARE(rows(own.connection(), QStringLiteral("SELECT NUMPATIENT, NOM FROM PaBase ORDER BY NUMPATIENT")),
                 (QList<QVariantList>{{numbers[0], QStringLiteral("SIENNE")}, {numbers[2], QStringLiteral("PARTAGE")}}));
        // SIENNE's one consultation and both of PARTAGE's, the partner's included: a chosen
        // patient is taken whole.
        QCOMPARE(number(own, QStringLiteral("SELECT COUNT(*) FROM ConBase")), 3);
    }

    void aDoctorWithoutConsultationsTakesNoPatientRatherThanAll()
    {
        // The fixture's patients have no consultations, so none has Dr LEROY as author.
        PracticeFixture practice;
        QTemporaryDir leaving;
        const QString folder = leaving.filePath(QStringLiteral("DATA"));
        PracticeExport::Options options;
        options.authoredPatients = true;
        try {
            PracticeExport::exportDoctor(practice.db, folder, options);
            QFAIL("the export took patients of nobody's");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("Aucune consultation du cabinet n'a pour auteur Dr Claire LEROY")),
                     qPrintable(e.message()));
        }
        // When it fails, the export leaves no folder behind.
        QVERIFY(!QFileInfo::exists(folder));
    }

    void aFolderWithoutDataIsRefusedInFrench()
    {
        PracticeFixture practice;
        QTemporaryDir empty;
        try {
            // An empty folder holds no data, and the error must say so in French.
            PracticeImport::importFolder(practice.db, empty.path());
            QFAIL("an empty folder was imported");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("ne contient pas de données de Tavolix")), qPrintable(e.message()));
        }
    }
};

// QTEST_GUILESS_MAIN gives the tests a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestPracticeImport)
#include "tst_practiceimport.moc"
