/*
 * Tests EngineError and DataError. Each SQLite result code becomes a French message that says what
 * happened, what to do, and which database file is concerned. The engine's own English text and
 * the failing statement are kept out of the message and put in the details. guarded() shows a
 * DataError as one message box carrying both. MessageBox runs scripted, so the boxes are recorded
 * and read back through asked().
 */
#include "data/dataerror.h"
#include "data/engineerror.h"
#include "data/tempdataset.h"
#include "widgets/guard.h"
#include "widgets/messagebox.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>

#include <sqlite3.h>

class TestEngineError : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Set once for all cases, so that boxes are recorded for asked() and no case waits on a
    // dialog.
    void initTestCase() { MessageBox::setScripted(true); }

    void codesTellWhatHappenedAndWhatToDo_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("happened");
        QTest::addColumn<QString>("toDo");
        QTest::newRow("disk full") << SQLITE_FULL << "plein" << "Libérez de la place";
        QTest::newRow("damaged") << SQLITE_CORRUPT << "endommagé" << "restaurez une sauvegarde";
        QTest::newRow("not a database") << SQLITE_NOTADB << "endommagé" << "restaurez une sauvegarde";
        QTest::newRow("read-only") << SQLITE_READONLY << "lecture seule" << "Rendez le fichier";
        // An extended code carries its primary code in its low byte, and must be treated like
        // plain SQLITE_READONLY.
        QTest::newRow("read-only, extended code") << SQLITE_READONLY_DBMOVED << "lecture seule" << "Rendez le fichier";
        QTest::newRow("locked") << SQLITE_BUSY << "occupé" << "recommencez";
        QTest::newRow("table locked") << SQLITE_LOCKED << "occupé" << "recommencez";
        // Another extended code; any I/O error falls under the same message.
        QTest::newRow("disk error") << SQLITE_IOERR_WRITE << "n'a pas pu lire ou écrire" << "relancez Tavolix";
        QTest::newRow("cannot open") << SQLITE_CANTOPEN << "ne peut pas être ouvert" << "branché";
        // Any code not listed gets the general message.
        QTest::newRow("anything else") << SQLITE_ERROR << "n'a pas été faite" << "restaurez une sauvegarde";
    }
    void codesTellWhatHappenedAndWhatToDo()
    {
        QFETCH(int, code);
        QFETCH(QString, happened);
        QFETCH(QString, toDo);
        const QString path = QStringLiteral("/donnees/Tavolix.db");
        const QString text = EngineError::message(code, path);
        QVERIFY2(text.contains(happened), qPrintable(text));
        QVERIFY2(text.contains(toDo), qPrintable(text));
        // The message must show the path with the platform's separators, backslashes on Windows.
        if (code != SQLITE_NOMEM)
            QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
    }

    // The engine's English and the statement stay out of the message, in the details.
    void engineTextGoesToTheDetails()
    {
        TempDataSet data;
        try {
            // Querying a table that does not exist makes the engine fail with "no such table".
            data.db.exec(QStringLiteral("SELECT ID FROM PasDeTable"));
            QFAIL("ran");
        } catch (const DataError &e) {
            QVERIFY2(!e.message().contains(QStringLiteral("no such table")), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QStringLiteral("SELECT")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(data.db.filePath())), qPrintable(e.message()));
            QVERIFY2(e.details().contains(QStringLiteral("no such table")), qPrintable(e.details()));
            QVERIFY2(e.details().contains(QStringLiteral("SELECT ID FROM PasDeTable")), qPrintable(e.details()));
        }
        // The test expects the second insert with the same NUMPATIENT to break a unique constraint
        // in the temporary data set.
        QSqlQuery q = data.db.prepare(QStringLiteral("INSERT INTO PaBase (NUMPATIENT, NOM) VALUES (?, ?)"));
        q.addBindValue(1);
        q.addBindValue(QStringLiteral("Martin"));
        Database::exec(q);
        q.addBindValue(1);
        q.addBindValue(QStringLiteral("Durand"));
        try {
            Database::exec(q);
            QFAIL("ran twice");
        } catch (const DataError &e) {
            QVERIFY2(!e.message().contains(QStringLiteral("UNIQUE")), qPrintable(e.message()));
            QVERIFY2(e.details().contains(QStringLiteral("UNIQUE")), qPrintable(e.details()));
        }
    }

    void boxShowsTheDetails()
    {
        MessageBox::clear();
        // A null parent is allowed. The thrown DataError must end up as exactly one box rather
        // than escape.
        guarded(nullptr, [] { throw DataError(QStringLiteral("Le disque est plein."), QStringLiteral("disk is full")); });
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().text, QStringLiteral("Le disque est plein."));
        QCOMPARE(MessageBox::asked().first().details, QStringLiteral("disk is full"));
    }
};

QTEST_MAIN(TestEngineError)
#include "tst_engineerror.moc"
