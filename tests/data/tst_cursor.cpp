#include "data/cursor.h"
#include "data/dataerror.h"
#include "data/datasource.h"
#include "tempdataset.h"

#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

namespace {

qint64 addPatient(Cursor &pa, const QString &nom, const QString &prenom = QString())
{
    pa.insert();
    pa.setText(QStringLiteral("NOM"), nom);
    if (!prenom.isEmpty())
        pa.setText(QStringLiteral("PRENOM"), prenom);
    pa.post();
    return pa.asInt(QStringLiteral("NUMPATIENT"));
}

void addConsultation(Cursor &con, const QString &motif)
{
    con.insert();
    con.setText(QStringLiteral("MOTIFCON"), motif);
    con.post();
}

// Patients and their consultations, linked as the patient window links them.
struct PatientFile
{
    TempDataSet data;
    Cursor pa{data.db, QStringLiteral("PaBase")};
    Cursor con{data.db, QStringLiteral("ConBase")};

    PatientFile()
    {
        pa.open();
        con.setIndexName(QStringLiteral("INDNUMPATIENT"));
        con.setMaster(&pa, QStringLiteral("NUMPATIENT"), QStringLiteral("NUMPATIENT"));
        con.open();
    }
};

QStringList column(Cursor &c, const QString &field)
{
    QStringList out;
    for (int i = 0; i < c.recordCount(); ++i)
        out << c.recordAt(i).text(field);
    return out;
}

void fill(Cursor &c, const QString &field, const QStringList &values)
{
    for (const QString &v : values) {
        c.insert();
        c.setText(field, v);
        c.post();
    }
}

} // namespace

class TestCursor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyTableIsAtBothEnds()
    {
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.open();
        QVERIFY(pa.bof());
        QVERIFY(pa.eof());
        QVERIFY(pa.isEmpty());
        QCOMPARE(pa.recordCount(), 0);
        pa.next();
        QVERIFY(pa.bof() && pa.eof());
    }

    void navigationSetsStartAndEnd()
    {
        TempDataSet data;
        {
            Cursor c(data.db, QStringLiteral("CorrespBase"));
            c.open();
            fill(c, QStringLiteral("NOM"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        }
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        auto at = [&](const char *nom, bool bof, bool eof) {
            QCOMPARE(c.text(QStringLiteral("NOM")), QString::fromLatin1(nom));
            QCOMPARE(c.bof(), bof);
            QCOMPARE(c.eof(), eof);
        };
        at("A", true, false);          // open: on the first record
        c.prior();
        at("A", true, false);          // prior at the first stays there
        c.next();
        at("B", false, false);
        c.next();
        at("C", false, false);         // landing on the last by next is not the end yet
        c.next();
        at("C", false, true);          // next at the last stays and sets the end
        c.next();
        at("C", false, true);
        c.prior();
        at("B", false, false);
        c.first();
        at("A", true, false);
        c.last();
        at("C", false, true);
        c.moveBy(-2);
        at("A", false, false);
        c.moveBy(-1);
        at("A", true, false);
    }

    void moveNotifiesDataSource()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A"), QStringLiteral("B")});
        DataSource source(&c);
        QSignalSpy changed(&source, &DataSource::dataChanged);
        c.first();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.at(0).at(0).toString(), QString());
        c.edit();
        c.setText(QStringLiteral("NOM"), QStringLiteral("Z"));
        QCOMPARE(changed.last().at(0).toString(), QStringLiteral("NOM"));
        c.cancel();
    }

    void detailFollowsMaster()
    {
        PatientFile file;
        auto &[data, pa, con] = file;

        const qint64 first = addPatient(pa, QStringLiteral("Martin"));
        addConsultation(con, QStringLiteral("toux"));
        addConsultation(con, QStringLiteral("fièvre"));
        QCOMPARE(con.asInt(QStringLiteral("NUMPATIENT")), first);
        const qint64 second = addPatient(pa, QStringLiteral("Durand"));
        QVERIFY(second != first);
        QCOMPARE(con.recordCount(), 0);
        addConsultation(con, QStringLiteral("entorse"));
        QCOMPARE(con.asInt(QStringLiteral("NUMPATIENT")), second);

        pa.first();
        QCOMPARE(pa.asInt(QStringLiteral("NUMPATIENT")), first);
        QCOMPARE(column(con, QStringLiteral("MOTIFCON")), (QStringList{QStringLiteral("toux"), QStringLiteral("fièvre")}));
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("toux"));
        con.next();
        pa.next();
        QCOMPARE(column(con, QStringLiteral("MOTIFCON")), QStringList{QStringLiteral("entorse")});

        // A new patient has no number yet: no consultation is shown, none can be added.
        pa.insert();
        QVERIFY(con.isEmpty());
        QCOMPARE(con.recordCount(), 0);
        QVERIFY_THROWS_EXCEPTION(DataError, con.insert());
        QVERIFY_THROWS_EXCEPTION(DataError, con.edit());
        QCOMPARE(con.state(), Cursor::State::Browse);
        QCOMPARE(pa.state(), Cursor::State::Insert);
        pa.cancel();
        QCOMPARE(con.recordCount(), 1);

        // A move that does not change the patient keeps the consultation where it is.
        pa.first();
        con.next();
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("fièvre"));
        pa.prior();
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("fièvre"));
    }

    void masterPostKeepsTheDetailWhereItIs()
    {
        PatientFile file;
        auto &[data, pa, con] = file;
        addPatient(pa, QStringLiteral("Martin"));
        addConsultation(con, QStringLiteral("toux"));
        addConsultation(con, QStringLiteral("fièvre"));
        con.first();
        con.next();
        // The patient saved: same consultations, the one being read stays current.
        pa.edit();
        pa.setText(QStringLiteral("PRENOM"), QStringLiteral("Paul"));
        pa.post();
        QCOMPARE(con.recordCount(), 2);
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("fièvre"));
        // A consultation written by another cursor is seen all the same.
        Cursor other(data.db, QStringLiteral("ConBase"));
        other.open();
        other.insert();
        other.setInt(QStringLiteral("NUMPATIENT"), pa.asInt(QStringLiteral("NUMPATIENT")));
        other.setText(QStringLiteral("MOTIFCON"), QStringLiteral("entorse"));
        other.post();
        pa.edit();
        pa.setText(QStringLiteral("PRENOM"), QStringLiteral("Pierre"));
        pa.post();
        QCOMPARE(con.recordCount(), 3);
    }

    void detailOpenedBeforeMasterFollows()
    {
        TempDataSet data;
        {
            Cursor pa(data.db, QStringLiteral("PaBase"));
            Cursor con(data.db, QStringLiteral("ConBase"));
            pa.open();
            con.setMaster(&pa, QStringLiteral("NUMPATIENT"), QStringLiteral("NUMPATIENT"));
            con.open();
            addPatient(pa, QStringLiteral("Martin"));
            addConsultation(con, QStringLiteral("toux"));
        }
        Cursor pa(data.db, QStringLiteral("PaBase"));
        Cursor con(data.db, QStringLiteral("ConBase"));
        con.setMaster(&pa, QStringLiteral("NUMPATIENT"), QStringLiteral("NUMPATIENT"));
        con.open();
        QCOMPARE(con.recordCount(), 0);
        pa.open();
        QCOMPARE(con.recordCount(), 1);
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("toux"));
    }

    void detailThatCannotBePostedStopsTheMaster()
    {
        PatientFile file;
        auto &[data, pa, con] = file;
        addPatient(pa, QStringLiteral("A"));
        addPatient(pa, QStringLiteral("B"));
        pa.first();
        data.db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON ConBase "
                                    "BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
        con.insert();
        con.setText(QStringLiteral("MOTIFCON"), QStringLiteral("toux"));
        QVERIFY_THROWS_EXCEPTION(DataError, pa.next());
        QCOMPARE(pa.text(QStringLiteral("NOM")), QStringLiteral("A"));
        QCOMPARE(con.state(), Cursor::State::Insert);
        QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("toux"));
    }

    void findNearest_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("found");
        // Byte order: upper case, then lower case, then accented letters.
        QTest::newRow("exact") << "Durand" << "Durand";
        QTest::newRow("prefix") << "Du" << "Dupont";
        QTest::newRow("between") << "Dupp" << "Durand";
        QTest::newRow("case-sensitive") << "a" << "dupont";
        QTest::newRow("lower exact") << "dupont" << "dupont";
        QTest::newRow("before all") << "" << "Abel";
        QTest::newRow("accented") << QString::fromUtf8("É") << QString::fromUtf8("Émile");
        QTest::newRow("past the last") << QString::fromUtf8("éz") << QString::fromUtf8("Émile");
        QTest::newRow("past the last, ascii") << "zzz" << QString::fromUtf8("Émile");
    }
    void findNearest()
    {
        QFETCH(QString, key);
        QFETCH(QString, found);
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.setIndexName(QStringLiteral("INDNOM"));
        pa.open();
        for (const char *nom : {"dupont", "Durand", "Abel", "\xc3\x89mile", "Dupont", "Zola"})
            addPatient(pa, QString::fromUtf8(nom));
        pa.first();
        pa.findNearest({key});
        QCOMPARE(pa.text(QStringLiteral("NOM")), found);
    }

    void nearestOnNomWithSameNames()
    {
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.setIndexName(QStringLiteral("INDNOM"));
        pa.open();
        addPatient(pa, QStringLiteral("Martin"), QStringLiteral("Paul"));
        addPatient(pa, QStringLiteral("Martin"), QStringLiteral("Anne"));
        pa.findNearest({QStringLiteral("Martin")});
        QCOMPARE(pa.text(QStringLiteral("PRENOM")), QStringLiteral("Anne"));
        pa.findNearest({QStringLiteral("Martin"), QStringLiteral("B")});
        QCOMPARE(pa.text(QStringLiteral("PRENOM")), QStringLiteral("Paul"));
    }

    void indexSwitchKeepsCurrentRecord()
    {
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.setIndexName(QStringLiteral("INDNOM"));
        pa.open();
        addPatient(pa, QStringLiteral("Zola"));
        addPatient(pa, QStringLiteral("Abel"));
        const qint64 martin = addPatient(pa, QStringLiteral("Martin"));
        QCOMPARE(column(pa, QStringLiteral("NOM")),
                 (QStringList{QStringLiteral("Abel"), QStringLiteral("Martin"), QStringLiteral("Zola")}));
        pa.setIndexName(QString());
        QCOMPARE(pa.asInt(QStringLiteral("NUMPATIENT")), martin);
        QCOMPARE(pa.recNo(), 2);
        QCOMPARE(column(pa, QStringLiteral("NOM")),
                 (QStringList{QStringLiteral("Zola"), QStringLiteral("Abel"), QStringLiteral("Martin")}));
        pa.setIndexFields({QStringLiteral("NOM")});
        QCOMPARE(pa.asInt(QStringLiteral("NUMPATIENT")), martin);
        QCOMPARE(pa.recNo(), 1);
        pa.next();
        QCOMPARE(pa.text(QStringLiteral("NOM")), QStringLiteral("Zola"));
    }

    void locate_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("partial");
        QTest::addColumn<bool>("caseInsensitive");
        QTest::addColumn<QString>("found"); // empty: not found, cursor stays
        QTest::newRow("exact") << "Bernard" << false << false << "Bernard";
        QTest::newRow("exact needs whole") << "Bern" << false << false << "";
        QTest::newRow("partial") << "Bern" << true << false << "Bernard";
        QTest::newRow("case differs") << "bernard" << false << false << "";
        QTest::newRow("case-insensitive") << "bernard" << false << true << "Bernard";
        QTest::newRow("both") << "BER" << true << true << "Bernard";
        QTest::newRow("first in order") << "Be" << true << false << "Benoit";
        QTest::newRow("missing") << "Xavier" << true << true << "";
    }
    void locate()
    {
        QFETCH(QString, value);
        QFETCH(bool, partial);
        QFETCH(bool, caseInsensitive);
        QFETCH(QString, found);
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("Bernard"), QStringLiteral("Zoé"), QStringLiteral("Benoit"),
                                         QStringLiteral("Alain")});
        c.last();
        const bool ok = c.locate({QStringLiteral("NOM")}, {value}, {partial, caseInsensitive});
        QCOMPARE(ok, !found.isEmpty());
        QCOMPARE(c.text(QStringLiteral("NOM")), found.isEmpty() ? QStringLiteral("Zoé") : found);
    }

    void filterSkipsRecords()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("LivreBase"));
        c.setIndexName(QStringLiteral("INDDAT"));
        c.open();
        const QStringList modes{QStringLiteral("ESP"), QStringLiteral("CHQ"), QStringLiteral("ESP"),
                                QStringLiteral("CB"), QStringLiteral("esp")};
        for (int i = 0; i < modes.size(); ++i) {
            c.insert();
            c.setDate(QStringLiteral("DAT"), QDate(2025, 1, 1 + i));
            c.setText(QStringLiteral("MOYREG"), modes[i]);
            c.post();
        }
        c.setFilter([](const Record &r) {
            return r.text(QStringLiteral("MOYREG")).compare(QStringLiteral("esp"), Qt::CaseInsensitive) == 0;
        });
        QCOMPARE(c.recordCount(), 5); // installed, not active
        c.setFiltered(true);
        QCOMPARE(c.recordCount(), 3);
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 1, 1));
        c.next();
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 1, 3));
        c.next();
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 1, 5));
        c.next();
        QVERIFY(c.eof());
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 1, 5));
        c.setFilter([](const Record &r) { return r.text(QStringLiteral("MOYREG")) == QStringLiteral("CB"); });
        QCOMPARE(c.recordCount(), 1);
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 1, 4));
        c.setFiltered(false);
        QCOMPARE(c.recordCount(), 5);
    }

    void eventsInOrder()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        QStringList log;
        auto record = [&log](const char *name) { return [&log, name](Cursor &) { log << QString::fromLatin1(name); }; };
        c.events.beforeInsert = record("beforeInsert");
        c.events.onNewRecord = record("newRecord");
        c.events.afterInsert = record("afterInsert");
        c.events.beforePost = record("beforePost");
        c.events.afterPost = record("afterPost");
        c.events.beforeEdit = record("beforeEdit");
        c.events.afterEdit = record("afterEdit");
        c.events.beforeCancel = record("beforeCancel");
        c.events.afterCancel = record("afterCancel");
        c.events.beforeDelete = record("beforeDelete");
        c.events.afterDelete = record("afterDelete");
        c.open();
        c.insert();
        c.setText(QStringLiteral("NOM"), QStringLiteral("A"));
        c.post();
        c.edit();
        c.edit(); // already editing: nothing
        c.setText(QStringLiteral("NOM"), QStringLiteral("B"));
        c.cancel();
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("A"));
        c.remove();
        QCOMPARE(log, (QStringList{QStringLiteral("beforeInsert"), QStringLiteral("newRecord"),
                                   QStringLiteral("afterInsert"), QStringLiteral("beforePost"),
                                   QStringLiteral("afterPost"), QStringLiteral("beforeEdit"),
                                   QStringLiteral("afterEdit"), QStringLiteral("beforeCancel"),
                                   QStringLiteral("afterCancel"), QStringLiteral("beforeDelete"),
                                   QStringLiteral("afterDelete")}));
    }

    void abortStops_data()
    {
        QTest::addColumn<QString>("event");
        QTest::newRow("beforeInsert") << "beforeInsert";
        QTest::newRow("newRecord") << "newRecord";
        QTest::newRow("beforePost") << "beforePost";
        QTest::newRow("beforeEdit") << "beforeEdit";
        QTest::newRow("beforeCancel") << "beforeCancel";
        QTest::newRow("beforeDelete") << "beforeDelete";
    }
    void abortStops()
    {
        QFETCH(QString, event);
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A")});
        const Cursor::Handler abort = [](Cursor &) { throw Abort(); };
        if (event == QStringLiteral("beforeInsert") || event == QStringLiteral("newRecord")) {
            (event == QStringLiteral("beforeInsert") ? c.events.beforeInsert : c.events.onNewRecord) = abort;
            QVERIFY_THROWS_EXCEPTION(Abort, c.insert());
            QCOMPARE(c.state(), Cursor::State::Browse);
            QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("A"));
        } else if (event == QStringLiteral("beforePost")) {
            c.events.beforePost = abort;
            c.edit();
            c.setText(QStringLiteral("NOM"), QStringLiteral("B"));
            QVERIFY_THROWS_EXCEPTION(Abort, c.post());
            QCOMPARE(c.state(), Cursor::State::Edit);
            QVERIFY(c.isModified());
            c.events.beforePost = nullptr;
            c.cancel();
        } else if (event == QStringLiteral("beforeEdit")) {
            c.events.beforeEdit = abort;
            QVERIFY_THROWS_EXCEPTION(Abort, c.edit());
            QCOMPARE(c.state(), Cursor::State::Browse);
        } else if (event == QStringLiteral("beforeCancel")) {
            c.events.beforeCancel = abort;
            c.edit();
            QVERIFY_THROWS_EXCEPTION(Abort, c.cancel());
            QCOMPARE(c.state(), Cursor::State::Edit);
            c.events.beforeCancel = nullptr;
            c.cancel();
        } else {
            c.events.beforeDelete = abort;
            QVERIFY_THROWS_EXCEPTION(Abort, c.remove());
        }
        c.refresh();
        QCOMPARE(c.recordCount(), 1);
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("A"));
    }

    void newRecordValuesDoNotModify()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("LivreBase"));
        c.events.onNewRecord = [](Cursor &cur) { cur.setDate(QStringLiteral("DAT"), QDate(2025, 6, 15)); };
        c.open();
        c.insert();
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 6, 15));
        QVERIFY(!c.isModified());
        c.first(); // moving away drops the untouched record
        QCOMPARE(c.state(), Cursor::State::Browse);
        QCOMPARE(c.recordCount(), 0);
        c.insert();
        c.setText(QStringLiteral("NOM"), QStringLiteral("Martin"));
        QVERIFY(c.isModified());
        c.first(); // a changed one is posted
        QCOMPARE(c.recordCount(), 1);
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("Martin"));
        QCOMPARE(c.asDate(QStringLiteral("DAT")), QDate(2025, 6, 15));
    }

    void checkBrowseModeBeforeMoves_data()
    {
        QTest::addColumn<int>("move");
        QTest::addColumn<bool>("modify");
        const char *names[] = {"first", "prior", "next", "last", "findNearest", "locate", "index", "insert"};
        for (int m = 0; m < 8; ++m) {
            QTest::addRow("%s modified", names[m]) << m << true;
            QTest::addRow("%s unmodified", names[m]) << m << false;
        }
    }
    void checkBrowseModeBeforeMoves()
    {
        QFETCH(int, move);
        QFETCH(bool, modify);
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("B"), QStringLiteral("D")});
        c.first();
        c.edit();
        if (modify)
            c.setText(QStringLiteral("SPECIALITE"), QStringLiteral("ORL"));
        switch (move) {
        case 0: c.first(); break;
        case 1: c.prior(); break;
        case 2: c.next(); break;
        case 3: c.last(); break;
        case 4: c.findNearest({QStringLiteral("C")}); break;
        case 5: c.locate({QStringLiteral("NOM")}, {QStringLiteral("D")}); break;
        case 6: c.setIndexName(QString()); break;
        case 7: c.insert(); c.cancel(); break;
        }
        QCOMPARE(c.state(), Cursor::State::Browse);
        Cursor check(data.db, QStringLiteral("CorrespBase"));
        check.open();
        QVERIFY(check.locate({QStringLiteral("NOM")}, {QStringLiteral("B")}));
        QCOMPARE(check.text(QStringLiteral("SPECIALITE")), modify ? QStringLiteral("ORL") : QString());
    }

    void refreshWhileInsertingKeepsTheRecordToGoBackTo()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        c.first();
        c.next();
        c.insert();
        c.refresh();
        c.cancel();
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("B"));
    }

    void writingInBrowseIsRefused()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A")});
        const QString expected = QStringLiteral("L'ensemble de données n'est pas en mode édition ou insertion");
        for (int way = 0; way < 2; ++way) {
            try {
                if (way == 0)
                    c.setText(QStringLiteral("NOM"), QStringLiteral("B"));
                else
                    c.setValue(QStringLiteral("NOM"), QStringLiteral("B"));
                QFAIL("written in browse");
            } catch (const DataError &e) {
                QCOMPARE(e.message(), expected);
            }
        }
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("A"));
    }

    void editOnEmptyTableInserts()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("OrdoBase"));
        c.open();
        c.edit();
        QCOMPARE(c.state(), Cursor::State::Insert);
        c.setText(QStringLiteral("NOMORDO"), QStringLiteral("Angine"));
        c.post();
        QCOMPARE(c.recordCount(), 1);
        c.edit();
        QCOMPARE(c.state(), Cursor::State::Edit);
        c.cancel();
    }

    void deleteMovesToNextOrPrevious()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.setIndexName(QStringLiteral("INDNOM"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        c.first();
        c.next();
        c.remove();
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("C"));
        c.remove();
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("A"));
        c.remove();
        QVERIFY(c.isEmpty());
        QVERIFY(c.bof() && c.eof());
        QVERIFY_THROWS_EXCEPTION(DataError, c.remove());
    }

    void typedValues()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("LivreBase"));
        c.open();
        c.insert();
        c.setText(QStringLiteral("TARIF"), QStringLiteral("30,5"));
        c.setText(QStringLiteral("NBR"), QStringLiteral("2"));
        c.setText(QStringLiteral("DAT"), QStringLiteral("03/04/25"));
        c.setValue(QStringLiteral("NOM"), QString());
        QVERIFY(c.isNull(QStringLiteral("NOM")));
        QVERIFY_THROWS_EXCEPTION(DataError, c.setText(QStringLiteral("NBR"), QStringLiteral("deux")));
        QVERIFY_THROWS_EXCEPTION(DataError, c.setText(QStringLiteral("DAT"), QStringLiteral("32/01/25")));
        c.post();
        Cursor again(data.db, QStringLiteral("LivreBase"));
        again.open();
        QCOMPARE(again.asMoney(QStringLiteral("TARIF")), Money::fromCents(3050));
        QCOMPARE(again.asInt(QStringLiteral("NBR")), 2);
        QCOMPARE(again.asDate(QStringLiteral("DAT")), QDate(2025, 4, 3));
        QCOMPARE(again.text(QStringLiteral("DAT")), QStringLiteral("03/04/25"));
    }

    void twoCursorsSeeEachOther()
    {
        TempDataSet data;
        Cursor main(data.db, QStringLiteral("CorrespBase"));
        Cursor patient(data.db, QStringLiteral("CorrespBase"));
        main.setIndexName(QStringLiteral("INDNOM"));
        patient.setIndexName(QStringLiteral("INDNOM"));
        main.open();
        patient.open();
        fill(main, QStringLiteral("NOM"), {QStringLiteral("Dr Alpha")});
        QCOMPARE(patient.recordCount(), 1);
        QCOMPARE(patient.text(QStringLiteral("NOM")), QStringLiteral("Dr Alpha"));
        fill(patient, QStringLiteral("NOM"), {QStringLiteral("Dr Beta")});
        QCOMPARE(main.recordCount(), 2);
        QVERIFY(main.locate({QStringLiteral("NOM")}, {QStringLiteral("Dr Beta")}));
        main.remove();
        QCOMPARE(patient.recordCount(), 1);
        // A cursor editing while the other writes keeps its record, and sees the change after.
        patient.edit();
        patient.setText(QStringLiteral("SPECIALITE"), QStringLiteral("Cardiologie"));
        fill(main, QStringLiteral("NOM"), {QStringLiteral("Dr Gamma")});
        QCOMPARE(patient.text(QStringLiteral("SPECIALITE")), QStringLiteral("Cardiologie"));
        patient.post();
        QCOMPARE(patient.recordCount(), 2);
        QCOMPARE(patient.text(QStringLiteral("NOM")), QStringLiteral("Dr Alpha"));
    }

    void postIsOnDiskAtOnce()
    {
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("Dr Alpha")});
        c.first(); // a read leaves no transaction open either
        const QString name = QUuid::createUuid().toString();
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            other.setDatabaseName(data.db.filePath());
            QVERIFY(other.open());
            QSqlQuery q(other);
            QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
            QVERIFY(q.exec(QStringLiteral("SELECT NOM FROM CorrespBase")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("Dr Alpha"));
            q.finish();
            // Nothing holds the file: another connection can write at once.
            QVERIFY2(q.exec(QStringLiteral("BEGIN IMMEDIATE")), qPrintable(q.lastError().text()));
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        }
        QSqlDatabase::removeDatabase(name);
        QSqlQuery sync(data.db.connection());
        QVERIFY(sync.exec(QStringLiteral("PRAGMA synchronous")) && sync.next());
        QCOMPARE(sync.value(0).toInt(), 3); // EXTRA: file, journal and folder
    }

    void engineErrorOnPostKeepsEverything_data()
    {
        QTest::addColumn<bool>("inserting");
        QTest::newRow("insert") << true;
        QTest::newRow("edit") << false;
    }
    void engineErrorOnPostKeepsEverything()
    {
        QFETCH(bool, inserting);
        TempDataSet data;
        Cursor c(data.db, QStringLiteral("CorrespBase"));
        c.open();
        fill(c, QStringLiteral("NOM"), {QStringLiteral("A")});
        data.db.exec(QStringLiteral("CREATE TRIGGER refuse_i BEFORE INSERT ON CorrespBase "
                                    "BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
        data.db.exec(QStringLiteral("CREATE TRIGGER refuse_u BEFORE UPDATE ON CorrespBase "
                                    "BEGIN SELECT RAISE(ABORT, 'refusé'); END"));
        if (inserting)
            c.insert();
        else
            c.edit();
        c.setText(QStringLiteral("NOM"), QStringLiteral("B"));
        const Cursor::State state = c.state();
        try {
            c.post();
            QFAIL("posted");
        } catch (const DataError &e) {
            QVERIFY(e.details().contains(QStringLiteral("refusé")));
        }
        QCOMPARE(c.state(), state);
        QVERIFY(c.isModified());
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("B"));
        data.db.exec(QStringLiteral("DROP TRIGGER refuse_i"));
        data.db.exec(QStringLiteral("DROP TRIGGER refuse_u"));
        c.post();
        QCOMPARE(c.recordCount(), inserting ? 2 : 1);
        QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("B"));
    }

    void keyViolationOnPatientNumber()
    {
        TempDataSet data;
        Cursor pa(data.db, QStringLiteral("PaBase"));
        pa.open();
        const qint64 n = addPatient(pa, QStringLiteral("A"));
        pa.insert();
        pa.setInt(QStringLiteral("NUMPATIENT"), n);
        pa.setText(QStringLiteral("NOM"), QStringLiteral("B"));
        QVERIFY_THROWS_EXCEPTION(DataError, pa.post());
        QCOMPARE(pa.state(), Cursor::State::Insert);
        pa.cancel();
        QCOMPARE(pa.recordCount(), 1);
        QCOMPARE(pa.text(QStringLiteral("NOM")), QStringLiteral("A"));
    }
};

QTEST_GUILESS_MAIN(TestCursor)
#include "tst_cursor.moc"
