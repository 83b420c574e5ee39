// How a workstation names its practice's server: on the command line or in its own settings
// file, never with the password in clear, and checking the server's certificate when the
// server is not this machine.
#include "data/serverconnection.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestServerConnection : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Each row pairs a connection text with a fragment of the French message expected when it is
    // refused. An empty fragment means the text must be read with no message at all.
    void readsLibpqKeywords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem"); // a part of it; empty when it reads well
        QTest::newRow("full") << "host=srv.cabinet.lan port=5433 dbname=cabinet user=accueil sslrootcert=/etc/ca.crt"
                              << "";
        QTest::newRow("socket") << "host=/run/postgresql dbname=cabinet user=dr_martin" << "";
        QTest::newRow("password in clear") << "host=srv dbname=cabinet user=x password=secret" << "en clair";
        QTest::newRow("no base") << "host=srv user=x" << "la base (dbname)";
        QTest::newRow("bad port") << "host=srv port=abc dbname=c user=x" << "n'est pas un numéro de port";
        QTest::newRow("unknown") << "host=srv dbname=c user=x sslmode=disable" << "« sslmode » n'est pas un réglage";
        QTest::newRow("no value") << "host= dbname=c user=x" << "nom=valeur";
    }
    // A text that reads well must also survive a round trip: its toText output, read again and
    // written again, gives the same text. A refused text must leave an invalid connection and a
    // message naming its problem.
    void readsLibpqKeywords()
    {
        QFETCH(QString, text);
        QFETCH(QString, problem);
        QString found;
        const ServerConnection c = ServerConnection::fromText(text, &found);
        if (problem.isEmpty()) {
            QVERIFY2(found.isEmpty(), qPrintable(found));
            QVERIFY(c.isValid());
            QCOMPARE(ServerConnection::fromText(c.toText(), &found).toText(), c.toText());
        } else {
            // The check is for a fragment rather than the whole message, so the wording around the
            // named problem may change without breaking the test.
            QVERIFY2(found.contains(problem), qPrintable(found));
            QVERIFY(!c.isValid());
        }
    }

    // Hosts on this machine (a socket folder, the local name, the loopback address) expect no
    // certificate options. A name or address of another machine expects both of them.
    void certificateCheckedForAServerElsewhere_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<bool>("checked");
        QTest::newRow("socket folder") << "/run/postgresql" << false;
        QTest::newRow("localhost") << "localhost" << false;
        QTest::newRow("loopback") << "127.0.0.1" << false;
        QTest::newRow("another machine") << "srv.cabinet.lan" << true;
        QTest::newRow("an address") << "192.168.1.10" << true;
    }
    // The verifying mode and the root certificate path are checked together: for each host they
    // appear, or stay out, as a pair.
    void certificateCheckedForAServerElsewhere()
    {
        QFETCH(QString, host);
        QFETCH(bool, checked);
        ServerConnection c;
        c.host = host;
        c.database = QStringLiteral("cabinet");
        c.user = QStringLiteral("dr_martin");
        c.rootCertificate = QStringLiteral("/etc/tavolix/cabinet.crt");
        const QString options = c.connectOptions();
        QCOMPARE(options.contains(QStringLiteral("sslmode=verify-full")), checked);
        QCOMPARE(options.contains(QStringLiteral("sslrootcert=/etc/tavolix/cabinet.crt")), checked);
    }

    // The connection is read from text, given a password as if typed at a prompt, saved, and then
    // loaded back through the same problem string.
    void settingsFileIsOwnerOnlyAndHoldsNoPassword()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Tavolix/serveur.conf"));
        QString problem;
        ServerConnection c = ServerConnection::fromText(QStringLiteral("host=srv dbname=cabinet user=dr_martin"), &problem);
        c.password = QStringLiteral("typed-at-the-prompt");
        QVERIFY(c.save(file));
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(!saved.readAll().contains("typed-at-the-prompt"));
        // Masking out the current user's read and write bits leaves only the owner, group and
        // other bits. These must be exactly owner read and write, so there are no group, other or
        // execute bits.
        QCOMPARE(QFile::permissions(file) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
        const ServerConnection read = ServerConnection::load(file, &problem);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QCOMPARE(read.toText(), c.toText());
        QVERIFY(read.password.isEmpty());
        // Readable by others, it is refused with the reason.
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
        // Adding read for others alone is enough for refusal, and the message must give the
        // command that restores the mode.
        QVERIFY(!ServerConnection::load(file, &problem).isValid());
        QVERIFY2(problem.contains(QStringLiteral("chmod 600")), qPrintable(problem));
    }
};

// The slots run without a GUI application, and each data function feeds the test of the same name.
QTEST_GUILESS_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
