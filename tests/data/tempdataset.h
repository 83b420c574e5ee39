#pragma once

#include "data/clock.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "testserver.h"

#include <QTemporaryDir>
#include <QTest>

// A fresh data set in a temporary folder, opened with a fixed clock; on the test run's private
// server instead when the tests run there (TAVOLIX_TEST_SERVER).
struct TempDataSet
{
    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
    Database db{clock};

    TempDataSet()
    {
        QVERIFY2(dir.isValid(), "no temporary folder");
        try {
            if (TestServer::wanted())
                db.open(TestServer::freshBase());
            else
                db.open(dir.path());
        } catch (const DataError &e) {
            QFAIL(qPrintable(e.message() + u'\n' + e.details()));
        }
    }
};

// A test of the data file itself (its journal, its copies, the engine's own settings or plans):
// the server's particulars have their own tests (tst_serverdatabase).
#define FILE_ENGINE_ONLY()                                                                          \
    do {                                                                                            \
        if (TestServer::wanted())                                                                   \
            QSKIP("the data file's own behaviour: tried on the file engine");                       \
    } while (false)

// Makes the engine refuse every write of one kind (INSERT, UPDATE) into a table with the text
// "refusé", as a broken constraint would; allowWrites takes it back.
inline void refuseWrites(Database &db, const QString &table, const QString &kind)
{
    const QString name = QStringLiteral("refuse_%1_%2").arg(table, kind).toLower();
    if (db.isServer()) {
        db.exec(QStringLiteral("CREATE OR REPLACE FUNCTION refuse_write() RETURNS trigger LANGUAGE plpgsql AS "
                               "$$BEGIN RAISE EXCEPTION 'refusé'; END$$"));
        db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION refuse_write()")
                    .arg(name, kind, table));
    } else {
        db.exec(QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 BEGIN SELECT RAISE(ABORT, 'refusé'); END")
                    .arg(name, kind, table));
    }
}
inline void allowWrites(Database &db, const QString &table, const QString &kind)
{
    const QString name = QStringLiteral("refuse_%1_%2").arg(table, kind).toLower();
    db.exec(db.isServer() ? QStringLiteral("DROP TRIGGER %1 ON %2").arg(name, table)
                          : QStringLiteral("DROP TRIGGER %1").arg(name));
}
