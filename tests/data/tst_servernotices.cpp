// What one workstation tells the others after a write: heard once the write is committed,
// never for a write given up, and without weakening the write's own durability.
#include "data/cursor.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "tempdataset.h"
#include "testserver.h"

#include <QSqlQuery>
#include <QTest>

namespace {

QString synchronousCommit(Database &db)
{
    QSqlQuery q(db.connection());
    if (!q.exec(QStringLiteral("SHOW synchronous_commit")) || !q.next())
        return {};
    return q.value(0).toString();
}

void addPatient(Cursor &pa, const QString &name)
{
    pa.append();
    pa.setText(QStringLiteral("NOM"), name);
    pa.post();
}

QStringList names(const Cursor &pa)
{
    QStringList list;
    for (int i = 0; i < pa.recordCount(); ++i)
        list << pa.recordAt(i).text(QStringLiteral("NOM"));
    return list;
}

// This workstation and a second one on the same practice, each with its patient list by name.
struct TwoWorkstations
{
    TempDataSet first;
    Database second{first.clock};
    Cursor here{first.db, QStringLiteral("PaBase")};
    Cursor there{second, QStringLiteral("PaBase")};

    TwoWorkstations()
    {
        second.open(TestServer::administrator(TestServer::baseName()));
        for (Cursor *list : {&here, &there}) {
            list->setIndexName(QStringLiteral("INDNOM"));
            list->open();
        }
    }
};

} // namespace

class TestServerNotices : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(TestServer::wanted(), "TAVOLIX_TEST_SERVER names no test server: run it through ctest");
    }

    // The other workstation reads its list after the post's commit and before its notice: the
    // notice, handled later, does not add the patient a second time.
    void aListReadBeforeTheNoticeShowsTheNewRowOnce()
    {
        TwoWorkstations w;
        Cursor &here = w.here, &there = w.there;
        QCOMPARE(there.recordCount(), 0);

        addPatient(here, QStringLiteral("ABEL"));
        there.refresh(); // no event handled yet: the notice is still on its way
        QCOMPARE(names(there), QStringList{QStringLiteral("ABEL")});
        // The notices come in their order: once the second one is placed, the first was handled.
        addPatient(here, QStringLiteral("BERNARD"));
        QTRY_VERIFY(names(there).contains(QStringLiteral("BERNARD")));
        QCOMPARE(names(there), (QStringList{QStringLiteral("ABEL"), QStringLiteral("BERNARD")}));
        QCOMPARE(there.text(QStringLiteral("NOM")), QStringLiteral("ABEL"));
    }

    // A patient posted alone, then two posted in one transaction, then one given up: the other
    // workstation's list follows the committed ones only, and each write commits as durably as
    // the server's setting asks, during its transaction and after it.
    void theOthersHearCommittedWritesAndDurabilityIsKept()
    {
        TwoWorkstations w;
        Cursor &here = w.here, &there = w.there;
        TempDataSet &first = w.first;

        addPatient(here, QStringLiteral("ABEL"));
        QTRY_COMPARE(names(there), QStringList{QStringLiteral("ABEL")});
        QCOMPARE(synchronousCommit(first.db), QStringLiteral("on"));

        first.db.transaction([&] {
            addPatient(here, QStringLiteral("BERNARD"));
            addPatient(here, QStringLiteral("CARON"));
            // The notifications travel with this transaction: its commit keeps its full durability.
            QCOMPARE(synchronousCommit(first.db), QStringLiteral("on"));
        });
        QTRY_COMPARE(names(there), (QStringList{QStringLiteral("ABEL"), QStringLiteral("BERNARD"), QStringLiteral("CARON")}));

        try {
            first.db.transaction([&] {
                addPatient(here, QStringLiteral("DURAND"));
                throw DataError(QStringLiteral("abandonné"));
            });
            QFAIL("the transaction went through");
        } catch (const DataError &) {
        }
        // The next write is heard; the one given up never was.
        here.refresh();
        addPatient(here, QStringLiteral("EVRARD"));
        QTRY_COMPARE(names(there), (QStringList{QStringLiteral("ABEL"), QStringLiteral("BERNARD"), QStringLiteral("CARON"),
                                                QStringLiteral("EVRARD")}));
        QCOMPARE(synchronousCommit(first.db), QStringLiteral("on"));
        QCOMPARE(synchronousCommit(w.second), QStringLiteral("on"));
    }
};

QTEST_MAIN(TestServerNotices)
#include "tst_servernotices.moc"
