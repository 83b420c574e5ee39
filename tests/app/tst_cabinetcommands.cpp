// The practice's administrator at a terminal: doctors, a desk's folder, backups and restores.
#include "app/cabinetcommands.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "data/practice.h"
#include "data/practicebackup.h"
#include "data/schema.h"
#include "data/testserver.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Outcome of one command run: `status` holds what `CabinetCommands::run` returned, and it stays -1
// until `run()` stores it. `out` and `err` hold everything the command wrote to its two streams.
struct Ran
{
    int status = -1;
    QString out, err;
};

// The administrator's settings, or another user's with his password in a file of his own.
QString settingsOf(const ServerConnection &c)
{
    // The command learns the user, the base and the password file only from this text, which
    // travels after `--serveur`.
    return c.toText();
}

// Gives each test a fresh base from the test server, a fixed clock and a temporary directory for
// password files. The constructor body uses `clock` and `admin`, which works because members are
// initialised in the order they are declared, before that body runs.
class CabinetFixture
{
public:
    // The date is pinned to 2026-12-13 09:15 so that backup file names and stored dates can be
    // predicted. Tests move it on with `set()`.
    FixedClock clock{QDateTime(QDate(2026, 12, 13), QTime(9, 15))};
    QTemporaryDir dir;
    ServerConnection admin = TestServer::freshBase();

    CabinetFixture()
    {
        // This Database lives only inside the constructor, so the fixture keeps no Database object
        // of its own between commands.
        Database db(clock);
        db.open(admin); // the practice made
    }

    // Builds a full command line: the program name, then the words, then `--serveur` with the
    // settings of `as`, or of `admin` when `as` is null. `typed` is what the command reads as if
    // typed at the terminal, one answer per line, as in "premier-secret\n".
    Ran run(QStringList words, const QString &typed = {}, const ServerConnection *as = nullptr)
    {
        words.prepend(QStringLiteral("tavolix-cabinet"));
        words << QStringLiteral("--serveur") << settingsOf(as ? *as : admin);
        QString typedText = typed, outText, errText;
        QTextStream input(&typedText), out(&outText), err(&errText);
        Ran ran;
        ran.status = CabinetCommands::run(words, input, out, err, clock);
        // QTextStream buffers its writes, so without these flushes the copied strings could miss
        // the command's last output.
        out.flush();
        err.flush();
        ran.out = outText;
        ran.err = errText;
        return ran;
    }

    // A user of the server with his password in an owner-only file.
    ServerConnection asUser(const QString &user, const QString &password)
    {
        // One password file per user name in the fixture's directory. A second call for the same
        // user rewrites it, for example with a changed password.
        const QString file = dir.filePath(user + QStringLiteral(".pgpass"));
        QFile f(file);
        f.open(QIODevice::WriteOnly);
        // libpq ignores a password file that group or others can read, so the file is made
        // owner-only.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // The line uses the password-file form host:port:database:user:password, with the first
        // three set to `*`, so the password applies on any host, port and base for this user.
        f.write(QStringLiteral("*:*:*:%1:%2\n").arg(user, password).toUtf8());
        f.close();
        // Copies the administrator's connection and changes only the user and the password file,
        // so the host and the base stay the same.
        ServerConnection c = admin;
        c.user = user;
        c.passFile = file;
        return c;
    }

    // Inserts `count` patients named prefix plus index, each born in May 1960 on day index % 9 +
    // 1. For example, `addPatients(1, "DUPONT")` gives 'DUPONT0' born 1960-05-01, and index 10
    // gives day 02.
    void addPatients(int count, const QString &prefix)
    {
        Database db(clock);
        db.open(admin);
        for (int i = 0; i < count; ++i)
            db.exec(QStringLiteral("INSERT INTO PaBase (CREATION, NOM, PRENOM, NAISSANCE, CLENOM) VALUES "
                                   "('2026-01-01', '%1%2', 'Jean', '1960-05-0%3', '%1%2')")
                        .arg(prefix).arg(i).arg(i % 9 + 1));
        // Each call adds exactly one LivreBase row named after the prefix, however many patients
        // were added, even zero.
        db.exec(QStringLiteral("INSERT INTO LivreBase (DAT, NOM, NBR, TARIF, MOYREG) VALUES ('2026-12-01', '%1', 1, 265000, 'CB')").arg(prefix));
    }

    // Every row of every table, as the administrator reads them.
    QList<QStringList> everything()
    {
        Database db(clock);
        db.open(admin);
        QList<QStringList> all;
        for (const TableDef &t : Schema::tables()) {
            QSqlQuery q = db.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(t.name, t.rowKey));
            Database::exec(q);
            while (q.next()) {
                QStringList row{t.name};
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i).toString();
                all << row;
            }
        }
        return all;
    }

    // `_` and `%` are wildcards in LIKE, so each underscore in a pattern such as
    // "_avant_20261214_080000" matches any single character.
    QStringList databases(const QString &like)
    {
        Database db(clock);
        db.open(admin);
        QSqlQuery q = db.prepare(QStringLiteral("SELECT datname FROM pg_database WHERE datname LIKE ? ORDER BY 1"));
        q.addBindValue(like);
        Database::exec(q);
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }
};

// Server roles are shared by all bases on the server, so user names get the test base's name plus
// a counter that grows with each call. The second call, for example, yields "<base>_durand2".
QString doctorUser(const char *who)
{
    static int made = 0;
    return QStringLiteral("%1_%2%3").arg(TestServer::baseName(), QString::fromLatin1(who)).arg(++made);
}

} // namespace

class TestCabinetCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Stops the whole test case before any test needs a server.
        QVERIFY2(TestServer::wanted(), "TAVOLIX_TEST_SERVER names no test server: run it through ctest");
    }

    // After the backup, work continues and the base is then restored. The new patients must
    // disappear, and the replaced base must survive under a name stamped with the restore time.
    void aBackupIsOwnerOnlyReadBackAndRestoresThePracticeAsItWas()
    {
        CabinetFixture cabinet;
        cabinet.addPatients(30, QStringLiteral("AVANT"));
        QTemporaryDir backups;

        const Ran saved = cabinet.run({QStringLiteral("sauvegarder"), backups.path()});
        // The snapshot is taken after the backup command, so it includes the DATESAV value the
        // backup wrote. That value must come back after the restore.
        const QList<QStringList> atBackup = cabinet.everything();
        QVERIFY2(saved.status == 0, qPrintable(saved.err));
        const QString file = backups.filePath(QStringLiteral("%1-2026-12-13.dump").arg(cabinet.admin.database));
        QVERIFY2(saved.out.contains(file), qPrintable(saved.out + saved.err));
        // Every group and other permission bit. Masking the file's permissions with it must leave
        // nothing.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                                | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(file) & others, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(file + QStringLiteral(".lignes")) & others, QFileDevice::Permissions());
        QVERIFY(!QFile::exists(file + QStringLiteral(".partiel")));
        // The practice's last backup is today's.
        {
            Database db(cabinet.clock);
            db.open(cabinet.admin);
            QSqlQuery q = db.prepare(QStringLiteral("SELECT DATESAV FROM ListBase ORDER BY ID LIMIT 1"));
            Database::exec(q);
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("2026-12-13"));
        }

        // Work goes on after the backup, then the practice goes back to it.
        cabinet.addPatients(5, QStringLiteral("APRES"));
        // Moving the clock to 2026-12-14 08:00 is what gives the kept-aside base its expected
        // suffix, _avant_20261214_080000.
        cabinet.clock.set(QDateTime(QDate(2026, 12, 14), QTime(8, 0)));
        const Ran restored = cabinet.run({QStringLiteral("restaurer"), file});
        QCOMPARE(restored.status, 0);
        QVERIFY2(restored.err.isEmpty(), qPrintable(restored.err));
        // Everything as it was at the backup, its date included.
        QCOMPARE(cabinet.everything(), atBackup);
        // The base of before is kept aside, with the later patients.
        QCOMPARE(cabinet.databases(cabinet.admin.database + QStringLiteral("_avant_20261214_080000")).size(), 1);
        // A successful restore leaves no _restauree_ base behind.
        QCOMPARE(cabinet.databases(cabinet.admin.database + QStringLiteral("_restauree_%")), QStringList());
    }

    void aRestoreIsRefusedWhileAnotherWorkstationIsConnected()
    {
        CabinetFixture cabinet;
        cabinet.addPatients(3, QStringLiteral("UN"));
        QTemporaryDir backups;
        QCOMPARE(cabinet.run({QStringLiteral("sauvegarder"), backups.path()}).status, 0);
        // Builds the file name with `PracticeBackup::fileName` for today, the same name the first
        // test writes out by hand.
        const QString file = backups.filePath(PracticeBackup::fileName(cabinet.admin.database, cabinet.clock.today()));
        cabinet.addPatients(2, QStringLiteral("DEUX"));
        const QString martin = doctorUser("martin");
        {
            Database admin(cabinet.clock);
            admin.open(cabinet.admin);
            Practice::addDoctor(admin, martin, QStringLiteral("secret-martin"), QStringLiteral("Martin"), QStringLiteral("Paul"));
        }
        const QList<QStringList> before = cabinet.everything();
        // This connection stays open until the end of the test, so the doctor is connected while
        // the restore is attempted.
        Database workstation(cabinet.clock);
        workstation.open(cabinet.asUser(martin, QStringLiteral("secret-martin")));

        const Ran refused = cabinet.run({QStringLiteral("restaurer"), file});
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("d'autres postes travaillent")), qPrintable(refused.err));
        QVERIFY2(refused.err.contains(martin + QStringLiteral(" (sur le serveur)")), qPrintable(refused.err));
        // The practice is as it was, the workstation still works, no base was made.
        workstation.exec(QStringLiteral("SELECT 1 FROM PaBase"));
        QCOMPARE(cabinet.everything(), before);
        QCOMPARE(cabinet.databases(cabinet.admin.database + QStringLiteral("_restauree_%")), QStringList());
    }

    // Covers which users the doctor commands accept. The administrator adds a doctor and changes
    // his password, each read from the typed text. The doctor himself is refused, a server user
    // who is not one of the practice's doctors is refused, and once removed the doctor can no
    // longer connect.
    void theAdministratorManagesTheDoctorsAndNobodyElse()
    {
        CabinetFixture cabinet;
        const QString durand = doctorUser("durand");
        const Ran added = cabinet.run({QStringLiteral("ajouter-medecin"), durand, QStringLiteral("Durand"), QStringLiteral("Anne")},
                                      QStringLiteral("premier-secret\n"));
        QCOMPARE(added.status, 0);
        QVERIFY2(added.out.contains(QStringLiteral("Dr DURAND Anne")), qPrintable(added.out + added.err));
        // `asDurand` keeps the first password, which is later used to show that the changed one
        // replaced it.
        const ServerConnection asDurand = cabinet.asUser(durand, QStringLiteral("premier-secret"));
        { Database db(cabinet.clock); db.open(asDurand); }

        // A doctor is not the practice's administrator: refused, nothing changed.
        const QString other = doctorUser("autre");
        const Ran byDoctor = cabinet.run({QStringLiteral("ajouter-medecin"), other, QStringLiteral("Autre"), QStringLiteral("Marc")},
                                         QStringLiteral("secret-autre\n"), &asDurand);
        QCOMPARE(byDoctor.status, 1);
        QVERIFY2(byDoctor.err.contains(QStringLiteral("n'administre pas ce cabinet")), qPrintable(byDoctor.err));
        // The doctor cannot even remove himself.
        QCOMPARE(cabinet.run({QStringLiteral("retirer-medecin"), durand}, {}, &asDurand).status, 1);

        // His password changed: the old one no longer opens.
        QCOMPARE(cabinet.run({QStringLiteral("mot-de-passe"), durand}, QStringLiteral("second-secret\n")).status, 0);
        // The lambda is called at once, and opening with the old password must throw DataError.
        QVERIFY_THROWS_EXCEPTION(DataError, [&] { Database db(cabinet.clock); db.open(asDurand); }());
        { Database db(cabinet.clock); db.open(cabinet.asUser(durand, QStringLiteral("second-secret"))); }
        // A user of the server who is not the practice's doctor is refused.
        const Ran stranger = cabinet.run({QStringLiteral("mot-de-passe"), QStringLiteral("postgres")}, QStringLiteral("n-importe-quoi\n"));
        QCOMPARE(stranger.status, 1);
        QVERIFY2(stranger.err.contains(QStringLiteral("n'est pas un praticien de ce cabinet")), qPrintable(stranger.err));

        // The administrator removes the doctor, after which even the current password no longer
        // opens a connection.
        QCOMPARE(cabinet.run({QStringLiteral("retirer-medecin"), durand}).status, 0);
        QVERIFY_THROWS_EXCEPTION(DataError, [&] { Database db(cabinet.clock); db.open(cabinet.asUser(durand, QStringLiteral("second-secret"))); }());
    }

    void aBaseOfSomethingElseIsNotTaken()
    {
        CabinetFixture cabinet;
        const QString foreign = TestServer::baseName() + QStringLiteral("_compta");
        // The foreign base is dropped first, so a leftover from an earlier run cannot make CREATE
        // fail.
        TestServer::runAsAdministrator(QStringLiteral("postgres"), {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(foreign),
                                                                    QStringLiteral("CREATE DATABASE %1").arg(foreign)});
        // A table that is not in the schema, in a base the command is then pointed at.
        TestServer::runAsAdministrator(foreign, {QStringLiteral("CREATE TABLE factures (id int)")});
        ServerConnection there = cabinet.admin;
        there.database = foreign;
        const Ran refused = cabinet.run({QStringLiteral("creer")}, {}, &there);
        QCOMPARE(refused.status, 1);
        QVERIFY2(refused.err.contains(QStringLiteral("ce n'est pas une base de Tavolix")), qPrintable(refused.err));
    }

    // A desk folder is a base opened from a directory path rather than a server connection.
    // DUPONT0 there has the same name and birth date as the server's patient. The command lists
    // him and exits with status 3, meaning it waits for a choice. Merging then adds only NOUVEAU.
    void aDeskFolderWithAKnownPatientWaitsForTheDoctorsChoice()
    {
        CabinetFixture cabinet;
        cabinet.addPatients(1, QStringLiteral("DUPONT"));
        QTemporaryDir desk;
        {
            Database db(cabinet.clock);
            db.open(desk.path());
            db.exec(QStringLiteral("INSERT INTO PaBase (CREATION, NOM, PRENOM, NAISSANCE, CLENOM) VALUES "
                                   "('2010-01-01', 'DUPONT0', 'Jean', '1960-05-01', 'DUPONT0')"));
            db.exec(QStringLiteral("INSERT INTO PaBase (CREATION, NOM, PRENOM, NAISSANCE, CLENOM) VALUES "
                                   "('2010-01-01', 'NOUVEAU', 'Paul', '1970-01-01', 'NOUVEAU')"));
        }
        const Ran listed = cabinet.run({QStringLiteral("reprendre"), desk.path()});
        QCOMPARE(listed.status, 3);
        QVERIFY2(listed.out.contains(QStringLiteral("DUPONT0 Jean, né(e) le 01/05/1960")), qPrintable(listed.out));
        QVERIFY2(listed.err.contains(QStringLiteral("--doublons=fusionner")), qPrintable(listed.err));

        const Ran merged = cabinet.run({QStringLiteral("reprendre"), desk.path(), QStringLiteral("--doublons=fusionner")});
        QCOMPARE(merged.status, 0);
        QVERIFY2(merged.out.contains(QStringLiteral("Patients : 1 ajouté(s), 1 déjà présent(s) ou fusionné(s)")), qPrintable(merged.out));
        // An unrecognised value for `--doublons` gives status 2, which differs from the 1 of a
        // refusal and the 3 of a pending choice.
        QCOMPARE(cabinet.run({QStringLiteral("reprendre"), desk.path(), QStringLiteral("--doublons=peut-etre")}).status, 2);

        // And back to a desk of its own: the folder opens on the single desk.
        QTemporaryDir leaving;
        // After the merge the server holds DUPONT0 and NOUVEAU, hence the count of 2 in the
        // exported folder.
        const Ran exported = cabinet.run({QStringLiteral("exporter"), leaving.filePath(QStringLiteral("DATA"))});
        QVERIFY2(exported.status == 0, qPrintable(exported.err));
        Database own(cabinet.clock);
        own.open(leaving.filePath(QStringLiteral("DATA")));
        QSqlQuery q = own.prepare(QStringLiteral("SELECT COUNT(*) FROM PaBase"));
        Database::exec(q);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 2);
    }

    // Only PATIENT1 has a consultation, entered by 'Dr Paul BLANC', the doctor added as Blanc,
    // Paul. Exporting his patients must yield PATIENT1 alone.
    void aLeavingDoctorExportsThePatientsHeWroteConsultationsFor()
    {
        CabinetFixture cabinet;
        const QString blanc = doctorUser("blanc");
        {
            Database admin(cabinet.clock);
            admin.open(cabinet.admin);
            Practice::addDoctor(admin, blanc, QStringLiteral("secret-blanc"), QStringLiteral("Blanc"), QStringLiteral("Paul"));
        }
        cabinet.addPatients(3, QStringLiteral("PATIENT"));
        {
            Database admin(cabinet.clock);
            admin.open(cabinet.admin);
            admin.exec(QStringLiteral("INSERT INTO ConBase (NUMPATIENT, DATECON, SAISIPAR) SELECT NUMPATIENT, '2026-12-01', "
                                      "'Dr Paul BLANC' FROM PaBase WHERE NOM = 'PATIENT1'"));
        }
        QTemporaryDir leaving;
        const QString folder = leaving.filePath(QStringLiteral("DATA"));
        // `--mes-patients` together with `--patients` is rejected with status 2 before anything is
        // exported.
        QCOMPARE(cabinet.run({QStringLiteral("exporter"), folder, QStringLiteral("--mes-patients"),
                              QStringLiteral("--patients"), QStringLiteral("1")}).status, 2);
        const Ran exported = cabinet.run({QStringLiteral("exporter"), folder, QStringLiteral("--mes-patients"),
                                          QStringLiteral("--medecin"), blanc});
        QVERIFY2(exported.status == 0, qPrintable(exported.err));
        Database own(cabinet.clock);
        own.open(folder);
        QSqlQuery q = own.prepare(QStringLiteral("SELECT NOM FROM PaBase"));
        Database::exec(q);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("PATIENT1"));
        QVERIFY(!q.next());
    }
};

// The commands run without a GUI application object.
QTEST_GUILESS_MAIN(TestCabinetCommands)
#include "tst_cabinetcommands.moc"
