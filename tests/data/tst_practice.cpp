// A group practice on its server: each doctor a user of the server, with his own particulars,
// print positions and journal, the patients shared.
#include "data/cursor.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "data/datamodule.h"
#include "data/practice.h"
#include "tempdataset.h"
#include "testserver.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

namespace {

// The server's users are the whole server's: each test program names its own.
QString doctorUser(const char *who)
{
    return QStringLiteral("%1_%2").arg(TestServer::baseName(), QString::fromLatin1(who));
}

ServerConnection asDoctor(const QString &user, const QString &password)
{
    ServerConnection c = TestServer::administrator(TestServer::baseName());
    c.user = user;
    c.password = password;
    c.passFile = QStringLiteral("/dev/null"); // the password typed, nothing else
    return c;
}

void addJournalLine(Cursor &livre, const QString &name, qint64 tarif)
{
    livre.append();
    livre.setValue(QStringLiteral("DAT"), QDate(2025, 6, 15));
    livre.setText(QStringLiteral("NOM"), name);
    livre.setValue(QStringLiteral("NBR"), qint64(1));
    livre.setValue(QStringLiteral("TARIF"), tarif);
    livre.setText(QStringLiteral("MOYREG"), QStringLiteral("CHQ"));
    livre.post();
}

} // namespace

class TestPractice : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(TestServer::wanted(), "TAVOLIX_TEST_SERVER names no test server: run it through ctest");
    }

    void eachDoctorHasHisOwnJournalAndSharesThePatients()
    {
        TempDataSet practice; // opened by the administrator: the practice is made
        const QString martin = doctorUser("martin"), durand = doctorUser("durand");
        Practice::addDoctor(practice.db, martin, QStringLiteral("secret-martin"), QStringLiteral("Martin"),
                            QStringLiteral("Paul"));
        Practice::addDoctor(practice.db, durand, QStringLiteral("secret-durand"), QStringLiteral("Durand"),
                            QStringLiteral("Anne"));

        // The list a workstation offers, read with the administrator's connection here.
        const QList<Practice::Doctor> doctors = Practice::doctors(TestServer::administrator(TestServer::baseName()));
        QStringList users;
        for (const Practice::Doctor &d : doctors)
            users << d.user;
        QVERIFY(users.contains(martin) && users.contains(durand));
        // Another practice on the same server has its own doctors, not listed here.
        const QString otherBase = TestServer::baseName() + QStringLiteral("_autre");
        TestServer::runAsAdministrator(QStringLiteral("postgres"), {QStringLiteral("CREATE DATABASE %1").arg(otherBase)});
        {
            Database other(practice.clock);
            other.open(TestServer::administrator(otherBase));
            Practice::addDoctor(other, doctorUser("ailleurs"), QStringLiteral("secret-ailleurs"), QStringLiteral("Loin"),
                                QStringLiteral("Marc"));
        }
        for (const Practice::Doctor &d : Practice::doctors(TestServer::administrator(TestServer::baseName())))
            QVERIFY2(d.user != doctorUser("ailleurs"), qPrintable(d.user));

        // Dr MARTIN on his workstation: his own particulars, one journal line, one patient.
        Database martinDb(practice.clock);
        martinDb.open(asDoctor(martin, QStringLiteral("secret-martin")));
        DataModule martinData(martinDb, practice.clock);
        martinData.open();
        QCOMPARE(martinData.practitioner()->recordCount(), 1);
        QCOMPARE(martinData.practitionerParticulars().surname, QStringLiteral("MARTIN"));
        QCOMPARE(martinData.printing()->recordCount(), 1);
        addJournalLine(*martinData.journal(), QStringLiteral("DUPONT"), 250000);
        Cursor *patients = martinData.patients();
        patients->append();
        patients->setText(QStringLiteral("NOM"), QStringLiteral("DUPONT"));
        patients->post();

        // Dr DURAND on his: the patient is there, the journal line is not.
        Database durandDb(practice.clock);
        durandDb.open(asDoctor(durand, QStringLiteral("secret-durand")));
        DataModule durandData(durandDb, practice.clock);
        durandData.open();
        QCOMPARE(durandData.practitionerParticulars().surname, QStringLiteral("DURAND"));
        durandData.patients()->refresh();
        QCOMPARE(durandData.patients()->recordCount(), 1);
        durandData.showJournalDay(QDate(2025, 6, 15));
        QCOMPARE(durandData.journal()->recordCount(), 0);
        addJournalLine(*durandData.journal(), QStringLiteral("DUPONT"), 300000);
        QCOMPARE(durandData.journal()->sum(QStringLiteral("TARIF")), qint64(300000));

        // Through plain SQL on his own connection, Dr DURAND neither reads, changes, deletes nor
        // writes in Dr MARTIN's name a line of Dr MARTIN's.
        QSqlQuery sql(durandDb.connection());
        QVERIFY(sql.exec(QStringLiteral("SELECT COUNT(*) FROM LivreBase")) && sql.next());
        QCOMPARE(sql.value(0).toInt(), 1);
        QVERIFY(sql.exec(QStringLiteral("UPDATE LivreBase SET TARIF = 0 WHERE TARIF = 250000")));
        QCOMPARE(sql.numRowsAffected(), 0);
        QVERIFY(sql.exec(QStringLiteral("DELETE FROM LivreBase WHERE TARIF = 250000")));
        QCOMPARE(sql.numRowsAffected(), 0);
        QVERIFY(!sql.exec(QStringLiteral("INSERT INTO LivreBase (NOM, TARIF, PROPRIETAIRE) VALUES ('X', 1, '%1')")
                              .arg(martin)));
        QCOMPARE(sql.lastError().nativeErrorCode(), QStringLiteral("42501"));
        QVERIFY(!sql.exec(QStringLiteral("UPDATE LivreBase SET PROPRIETAIRE = '%1'").arg(martin)));
        QVERIFY(!sql.exec(QStringLiteral("SELECT 1 FROM pg_roles WHERE rolname = '%1' AND rolsuper").arg(durand))
                || !sql.next());

        // Dr MARTIN's line is as he wrote it.
        martinData.showJournalDay(QDate(2025, 6, 15));
        QCOMPARE(martinData.journal()->recordCount(), 1);
        QCOMPARE(martinData.journal()->sum(QStringLiteral("TARIF")), qint64(250000));
        martinData.close();
        durandData.close();
    }

    void theServerChecksThePassword()
    {
        TempDataSet practice;
        const QString user = doctorUser("petit");
        Practice::addDoctor(practice.db, user, QStringLiteral("le-bon-mot"), QStringLiteral("Petit"), QStringLiteral("Luc"));
        Database db(practice.clock);
        try {
            db.open(asDoctor(user, QStringLiteral("le-mauvais")));
            QFAIL("opened");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("a refusé le mot de passe")), qPrintable(e.message()));
        }
        db.open(asDoctor(user, QStringLiteral("le-bon-mot")));
        QVERIFY(db.isOpen());
        // The server keeps a SCRAM digest, never the password.
        QSqlQuery q(practice.db.connection());
        QVERIFY(q.exec(QStringLiteral("SELECT rolpassword FROM pg_authid WHERE rolname = '%1'").arg(user)) && q.next());
        QVERIFY(q.value(0).toString().startsWith(QStringLiteral("SCRAM-SHA-256$")));
    }

    void aDoctorNeedsAUserNameTheServerTakes_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("capitals") << "DrMartin";
        QTest::newRow("a quote") << "x'; DROP TABLE PaBase; --";
        QTest::newRow("accent") << "dr_hélène";
        QTest::newRow("empty") << "";
    }
    void aDoctorNeedsAUserNameTheServerTakes()
    {
        QFETCH(QString, user);
        TempDataSet practice;
        QVERIFY_THROWS_EXCEPTION(DataError, Practice::addDoctor(practice.db, user, QStringLiteral("12345678"),
                                                                 QStringLiteral("X"), QStringLiteral("Y")));
        Cursor pa(practice.db, QStringLiteral("PaBase"));
        pa.open(); // nothing dropped
    }
};

QTEST_GUILESS_MAIN(TestPractice)
#include "tst_practice.moc"
