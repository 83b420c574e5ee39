// The data set on the practice's server: made the first time, checked exactly, brought up from
// an older version, shared by two workstations, its errors told in French.
#include "data/cursor.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "tempdataset.h"
#include "testserver.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>

namespace {

// Runs statements straight on the server as its administrator, as another tool would.
void onServer(const QStringList &statements)
{
    // The statements go through the administrator's own connection on the current test base. The
    // program's Database never sees them run, so the check it makes when opening is what must find
    // their effect.
    TestServer::runAsAdministrator(TestServer::baseName(), statements);
}

// The stored version is read through the database's own connection. -1 stands for a failed query
// or an empty table, so a comparison with Schema::Version fails instead of passing on a default.
int versionOnServer(Database &db)
{
    QSqlQuery q(db.connection());
    if (!q.exec(QStringLiteral("SELECT VERSION FROM TavolixVersion")) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// The record is appended, named and posted in one go. Callers then read the number the server gave
// it from the same cursor.
void addPatient(Cursor &pa, const QString &name)
{
    pa.append();
    pa.setText(QStringLiteral("NOM"), name);
    pa.post();
}

} // namespace

class TestServerDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        // Run without its server, this program fails: it never passes by skipping everything.
        QVERIFY2(TestServer::wanted(), "TAVOLIX_TEST_SERVER names no test server: run it through ctest");
    }

    // A fresh TempDataSet opens on the server, and its first opening must create the schema at the
    // current version with exactly one practice record.
    void firstOpeningMakesThePracticeAndTheNextOneFindsIt()
    {
        TempDataSet data;
        QVERIFY(data.db.isServer());
        QCOMPARE(versionOnServer(data.db), Schema::Version);
        Cursor prat(data.db, QStringLiteral("PratBase"));
        prat.open();
        QCOMPARE(prat.recordCount(), 1);
        QCOMPARE(prat.text(QStringLiteral("CABINET")), QStringLiteral("Cabinet médical"));
        // A second workstation opens what the first made, exactly as it is.
        Database other(data.clock);
        // Opening with the administrator's connection on the same base name reaches the data set
        // the first opening made, and its exact check must pass untouched.
        other.open(TestServer::administrator(TestServer::baseName()));
        QCOMPARE(versionOnServer(other), Schema::Version);
    }

    // Each row alters a data set the program made and gives the fragment the French refusal must
    // contain. Names appear in lower case because the server folds unquoted identifiers.
    void refusesWhatTheProgramDidNotMake_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("told");
        QTest::newRow("trigger that deletes")
            << QStringList{QStringLiteral("CREATE FUNCTION purge() RETURNS trigger LANGUAGE plpgsql AS "
                                          "$$BEGIN DELETE FROM ConBase; RETURN NEW; END$$"),
                           QStringLiteral("CREATE TRIGGER purge AFTER INSERT ON PaBase FOR EACH ROW EXECUTE FUNCTION purge()")}
            << QStringLiteral("déclencheur « purge »");
        QTest::newRow("rule") << QStringList{QStringLiteral("CREATE RULE keep AS ON DELETE TO PaBase DO INSTEAD NOTHING")}
                              << QStringLiteral("règle « keep »");
        QTest::newRow("another program's table") << QStringList{QStringLiteral("CREATE TABLE Clients (NOM TEXT)")}
                                                 << QStringLiteral("table « clients »");
        QTest::newRow("a view") << QStringList{QStringLiteral("CREATE VIEW Tous AS SELECT * FROM PaBase")}
                                << QStringLiteral("vue « tous »");
        QTest::newRow("index missing") << QStringList{QStringLiteral("DROP INDEX PaBase_INDNOM")}
                                       << QStringLiteral("l'index « pabase_indnom » manque");
        QTest::newRow("money as a decimal")
            << QStringList{QStringLiteral("ALTER TABLE LivreBase ALTER COLUMN TARIF TYPE NUMERIC")}
            << QStringLiteral("colonne tarif");
        QTest::newRow("names compared by the language")
            << QStringList{QStringLiteral("ALTER TABLE PaBase ALTER COLUMN NOM TYPE TEXT COLLATE \"POSIX\"")}
            << QStringLiteral("colonne nom");
        QTest::newRow("journal open to every doctor")
            << QStringList{QStringLiteral("ALTER TABLE LivreBase DISABLE ROW LEVEL SECURITY")}
            << QStringLiteral("« livrebase » montre à chacun les lignes des autres praticiens");
        QTest::newRow("a rule that opens every line")
            << QStringList{QStringLiteral("CREATE POLICY tous ON LivreBase USING (true)")}
            << QStringLiteral("règle d'accès « tous »");
        QTest::newRow("a doctor's rule dropped")
            << QStringList{QStringLiteral("DROP POLICY LivreBase_proprietaire ON LivreBase")}
            << QStringLiteral("règle d'accès de la table « livrebase » manque");
        QTest::newRow("newer version") << QStringList{QStringLiteral("UPDATE TavolixVersion SET VERSION = %1").arg(Schema::Version + 1)}
                                       << QStringLiteral("version plus récente");
    }
    void refusesWhatTheProgramDidNotMake()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, told);
        {
            TempDataSet data;
            Cursor pa(data.db, QStringLiteral("PaBase"));
            pa.open();
            addPatient(pa, QStringLiteral("DUPONT"));
        }
        onServer(statements);
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        try {
            db.open(TestServer::administrator(TestServer::baseName()));
            QFAIL("opened");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(told), qPrintable(e.message()));
            // Besides naming the alteration, every refusal must also say the data set was left
            // unmodified.
            QVERIFY2(e.message().contains(QStringLiteral("n'a pas été modifiée")), qPrintable(e.message()));
        }
        // A refused opening must leave the database closed rather than half open.
        QVERIFY(!db.isOpen());
    }

    // The base is built at schema version 1 from statements alone, with patients inserted in plain
    // SQL, so no program code computed their keys. Opening must bring it up to the current
    // version.
    void olderVersionIsBroughtUp()
    {
        const QString base = TestServer::baseName();
        TestServer::freshBase();
        QStringList older = Schema::createStatements(1, Schema::Engine::Postgres);
        // The two patients are inserted in the reverse of name order. Finding ABEL first below
        // therefore shows the index drives reading, not insertion order.
        older << QStringLiteral("CREATE TABLE TavolixVersion (VERSION INTEGER NOT NULL)")
              << QStringLiteral("INSERT INTO TavolixVersion VALUES (1)")
              << QStringLiteral("INSERT INTO PaBase (NOM, PRENOM) VALUES ('Émile', 'Zoé'), ('ABEL', 'Jean')");
        onServer(older);
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        db.open(TestServer::administrator(base));
        QCOMPARE(versionOnServer(db), Schema::Version);
        // The name keys of the rows written before are there: the names are found in reading order.
        Cursor pa(db, QStringLiteral("PaBase"));
        pa.setIndexName(QStringLiteral("INDNOM"));
        pa.open();
        QCOMPARE(pa.text(QStringLiteral("NOM")), QStringLiteral("ABEL"));
        pa.next();
        QCOMPARE(pa.text(QStringLiteral("NOM")), QStringLiteral("Émile"));
        db.close();
        // Opened again, it is exactly what the program makes.
        db.open(TestServer::administrator(base));
        QVERIFY(db.isOpen());
    }

    // Both cursors append before either posts, and they post in the reverse order. The numbers are
    // read only after both posts: two distinct positive values show each post got its own number
    // from the server.
    void twoWorkstationsInsertingAtOnceNeverShareANumber()
    {
        TempDataSet first;
        Database second(first.clock);
        second.open(TestServer::administrator(TestServer::baseName()));
        Cursor here(first.db, QStringLiteral("PaBase"));
        Cursor there(second, QStringLiteral("PaBase"));
        here.open();
        there.open();
        // Both start a new patient before either posts.
        here.append();
        there.append();
        here.setText(QStringLiteral("NOM"), QStringLiteral("ICI"));
        there.setText(QStringLiteral("NOM"), QStringLiteral("LA"));
        there.post();
        here.post();
        const qint64 a = here.value(QStringLiteral("NUMPATIENT")).toLongLong();
        const qint64 b = there.value(QStringLiteral("NUMPATIENT")).toLongLong();
        QVERIFY(a > 0 && b > 0);
        QVERIFY(a != b);
        // A refresh is needed before counting, so the first workstation's cursor includes the row
        // posted from the second.
        here.refresh();
        QCOMPARE(here.recordCount(), 2);
    }

    // A patient added, renamed, then removed on one workstation: the other's list, open by
    // name, places, moves and drops the row where it stands, its own current record kept.
    void anotherWorkstationsWritesReachTheViews()
    {
        TempDataSet first;
        Cursor here(first.db, QStringLiteral("PaBase"));
        here.setIndexName(QStringLiteral("INDNOM"));
        here.open();
        addPatient(here, QStringLiteral("ABEL"));
        addPatient(here, QStringLiteral("DUPONT"));
        here.first();
        here.next(); // on DUPONT
        // The list is read in index order through recordAt. The later checks of the current name
        // show this leaves the current record where it was.
        auto names = [&] {
            QStringList list;
            for (int i = 0; i < here.recordCount(); ++i)
                list << here.recordAt(i).text(QStringLiteral("NOM"));
            return list;
        };
        QCOMPARE(names(), (QStringList{QStringLiteral("ABEL"), QStringLiteral("DUPONT")}));

        Database second(first.clock);
        second.open(TestServer::administrator(TestServer::baseName()));
        Cursor there(second, QStringLiteral("PaBase"));
        there.setIndexName(QStringLiteral("INDNOM"));
        there.open();
        addPatient(there, QStringLiteral("BERNARD"));
        // QTRY_COMPARE keeps the event loop turning until the other workstation's write is heard,
        // or its timeout ends the wait.
        QTRY_COMPARE(names(), (QStringList{QStringLiteral("ABEL"), QStringLiteral("BERNARD"), QStringLiteral("DUPONT")}));
        QCOMPARE(here.text(QStringLiteral("NOM")), QStringLiteral("DUPONT"));

        there.edit();
        there.setText(QStringLiteral("NOM"), QStringLiteral("ZOLA"));
        there.post();
        // Renamed to a name that sorts last, the row moves from the middle of the list to its end.
        QTRY_COMPARE(names(), (QStringList{QStringLiteral("ABEL"), QStringLiteral("DUPONT"), QStringLiteral("ZOLA")}));
        QCOMPARE(here.text(QStringLiteral("NOM")), QStringLiteral("DUPONT"));

        there.remove();
        QTRY_COMPARE(names(), (QStringList{QStringLiteral("ABEL"), QStringLiteral("DUPONT")}));
        QCOMPARE(here.text(QStringLiteral("NOM")), QStringLiteral("DUPONT"));
    }

    // A patient being written here is changed on another workstation: the news of it moves
    // the views, but never makes the post here pass over the other version.
    void aChangeHeardFromElsewhereStillRefusesTheStalePost()
    {
        TempDataSet first;
        Cursor here(first.db, QStringLiteral("PaBase"));
        here.open();
        addPatient(here, QStringLiteral("DUPONT"));
        Database second(first.clock);
        second.open(TestServer::administrator(TestServer::baseName()));
        Cursor there(second, QStringLiteral("PaBase"));
        there.open();

        here.edit();
        here.setText(QStringLiteral("ADRESSE"), QStringLiteral("1 rue d'ici"));
        // The spy is created before the other workstation posts, so its notification cannot arrive
        // unseen.
        QSignalSpy heard(&first.db, &Database::rowChanged);
        there.edit();
        there.setText(QStringLiteral("ADRESSE"), QStringLiteral("2 rue de là-bas"));
        there.post();
        // Waiting for the notice first proves the refusal below still holds after this workstation
        // has already heard of the change.
        QTRY_VERIFY(!heard.isEmpty());
        try {
            here.post();
            QFAIL("posted over the other workstation's change");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("modifié sur un autre poste")), qPrintable(e.message()));
        }
        // The refused post leaves the cursor in Edit with the local typing, while a fresh cursor
        // reads the other workstation's version from the server.
        QCOMPARE(here.state(), Cursor::State::Edit);
        QCOMPARE(here.text(QStringLiteral("ADRESSE")), QStringLiteral("1 rue d'ici"));
        Cursor check(first.db, QStringLiteral("PaBase"));
        check.open();
        QCOMPARE(check.text(QStringLiteral("ADRESSE")), QStringLiteral("2 rue de là-bas"));
    }

    // The server ends this workstation's session (restarted, network cut): the post is refused
    // with a French message, and what was typed stays in the record.
    void aDroppedConnectionIsToldAndKeepsTheTyping()
    {
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.open();
        addPatient(pa, QStringLiteral("DUPONT"));
        // The backend process id of this workstation's own connection is read so the administrator
        // can end exactly that session and no other.
        QSqlQuery pid(data.db.connection());
        QVERIFY(pid.exec(QStringLiteral("SELECT pg_backend_pid()")) && pid.next());
        const qint64 backend = pid.value(0).toLongLong();
        pid.finish();
        pa.edit();
        pa.setText(QStringLiteral("NOM"), QStringLiteral("DUPONT-MARTIN"));
        onServer({QStringLiteral("SELECT pg_terminate_backend(%1)").arg(backend)});
        try {
            pa.post();
            QFAIL("posted");
        } catch (const DataError &e) {
            // On failure, the technical details are printed under the message.
            QVERIFY2(e.message().contains(QStringLiteral("La liaison avec le serveur du cabinet est coupée")),
                     qPrintable(e.message() + u'\n' + e.details()));
        }
        QCOMPARE(pa.state(), Cursor::State::Edit);
        QCOMPARE(pa.text(QStringLiteral("NOM")), QStringLiteral("DUPONT-MARTIN"));
        // The connection comes back by itself; the doctor posts again and nothing was lost.
        QSignalSpy back(&data.db, &Database::reconnected);
        QTRY_COMPARE(back.size(), 1);
        // The same edited record is posted again and must now reach the server.
        pa.post();
        Cursor check(data.db, QStringLiteral("PaBase"));
        check.open();
        QCOMPARE(check.text(QStringLiteral("NOM")), QStringLiteral("DUPONT-MARTIN"));
    }

    // A record written with its number (as an import does) takes that number off the server's
    // counter: the next new record never collides with it.
    void aNumberGivenIsNeverGivenAgain()
    {
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.open();
        addPatient(pa, QStringLiteral("DUPONT"));
        const qint64 first = pa.value(QStringLiteral("NUMPATIENT")).toLongLong();
        pa.append();
        // Worked example: if the first patient got number n, the import writes n+1, so the next
        // new patient must get n+2. A counter that was not moved past the given number would hand
        // out n+1 a second time.
        pa.setValue(QStringLiteral("NUMPATIENT"), first + 1);
        pa.setText(QStringLiteral("NOM"), QStringLiteral("IMPORTÉ"));
        pa.post();
        addPatient(pa, QStringLiteral("MARTIN"));
        QCOMPARE(pa.value(QStringLiteral("NUMPATIENT")).toLongLong(), first + 2);
    }

    // Amounts are stored as integers (1000 is ten cents). Twenty posts must sum to exactly 20 ×
    // 1000 = 20000, compared as an integer.
    void moneyStaysExact()
    {
        TempDataSet data;
        Cursor livre(data.db, QStringLiteral("LivreBase"));
        livre.open();
        for (int i = 0; i < 20; ++i) {
            livre.append();
            livre.setValue(QStringLiteral("DAT"), QDate(2025, 4, 2));
            livre.setValue(QStringLiteral("TARIF"), qint64(1000)); // ten cents
            livre.setValue(QStringLiteral("NBR"), qint64(1));
            livre.post();
        }
        QCOMPARE(livre.sum(QStringLiteral("TARIF")), qint64(20000));
    }

    // Each row gives a user, a password, a base, and the fragment the French message must contain.
    void connectionProblemsAreToldInFrench_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("told");
        QTest::newRow("wrong password") << "tavolix_admin" << "faux" << "postgres" << "a refusé le mot de passe";
        QTest::newRow("unknown user") << "inconnu" << "x" << "postgres" << "mot de passe de inconnu";
        QTest::newRow("no such base") << "tavolix_admin" << "" << "nulle_part" << "n'existe pas";
    }
    void connectionProblemsAreToldInFrench()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, base);
        QFETCH(QString, told);
        ServerConnection c = TestServer::administrator(base);
        c.user = user;
        // When a password is given, the password file is pointed at /dev/null so only that
        // password is offered. The row with an empty password keeps the administrator's usual
        // credentials and fails on the missing base instead.
        if (!password.isEmpty()) {
            c.password = password;
            c.passFile = QStringLiteral("/dev/null");
        }
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        try {
            db.open(c);
            QFAIL("opened");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(told), qPrintable(e.message() + u'\n' + e.details()));
        }
        // A failed connection, whatever its cause, must leave the database closed.
        QVERIFY(!db.isOpen());
    }

    // Backing up a server data set is refused: the result reports failure, names pg_dump, and
    // writes nothing into the target folder.
    void backupIsTheServersBusiness()
    {
        TempDataSet data;
        DataModule module(data.db, data.clock);
        module.open();
        const QTemporaryDir target;
        const DataModule::CopyResult result = module.backupTo(target.path());
        QCOMPARE(result.outcome, DataModule::CopyOutcome::Failed);
        QVERIFY(result.problem.contains(QStringLiteral("pg_dump")));
        QVERIFY(QDir(target.path()).isEmpty());
        module.close();
    }
};

QTEST_GUILESS_MAIN(TestServerDatabase)
#include "tst_serverdatabase.moc"
