#include "data/backupfolders.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "data/datamodule.h"
#include "data/schema.h"
#include "journalfixture.h"
#include "tempdataset.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

namespace {

void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void setList(DataModule &data, const QString &field, const QString &text)
{
    data.lists()->edit();
    data.lists()->setText(field, text);
    data.lists()->post();
}

// A data module over a fresh data set, open.
struct OpenModule
{
    TempDataSet set;
    DataModule data{set.db, set.clock};
    OpenModule() { data.open(); }
};

// One patient with the given number of consultations, letters and results.
qint64 addPatient(DataModule &data, const QString &nom, int consultations, int letters, int results)
{
    Cursor *pa = data.patients();
    pa->append();
    pa->setText(QStringLiteral("NOM"), nom);
    pa->post();
    const qint64 number = pa->asInt(QStringLiteral("NUMPATIENT"));
    const std::pair<Cursor *, int> details[] = {
        {data.consultations(), consultations}, {data.letters(), letters}, {data.results(), results}};
    for (const auto &[detail, count] : details) {
        for (int i = 0; i < count; ++i) {
            detail->append();
            detail->setInt(QStringLiteral("NUMPATIENT"), number);
            detail->post();
        }
    }
    return number;
}

int rowsOf(Database &db, const QString &table, qint64 patient)
{
    QSqlQuery q = db.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NUMPATIENT = ?").arg(table));
    q.addBindValue(patient);
    Database::exec(q);
    return q.next() ? q.value(0).toInt() : -1;
}

} // namespace

class TestDataModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void opensEveryTableAndClosesThemAll()
    {
        OpenModule m;
        QSet<QString> tables;
        const QList<Cursor *> cursors = m.data.findChildren<Cursor *>();
        for (Cursor *c : cursors) {
            QVERIFY2(c->isOpen(), qPrintable(c->objectName()));
            tables.insert(c->tableName());
        }
        for (const TableDef &table : Schema::tables())
            QVERIFY2(tables.contains(table.name), qPrintable(table.name));
        // The details follow the patients; the two correspondent cursors are two places.
        QCOMPARE(m.data.consultations()->master(), m.data.patients());
        QCOMPARE(m.data.letters()->master(), m.data.patients());
        QCOMPARE(m.data.results()->master(), m.data.patients());
        QVERIFY(m.data.correspondents() != m.data.patientCorrespondents());
        QCOMPARE(m.data.journal()->indexName(), QStringLiteral("INDDAT"));

        m.data.close();
        for (Cursor *c : cursors)
            QVERIFY2(!c->isOpen(), qPrintable(c->objectName()));
    }

    void journalDayAndSelectionWithTheirTotals()
    {
        TempDataSet set;
        writeJournal(set.db, sampleJournal());
        DataModule data(set.db, set.clock);
        data.open();
        data.showJournalDay(QDate(2025, 1, 10));
        QCOMPARE(namesInView(*data.journal()), QStringList({QStringLiteral("DUPONT"), QStringLiteral("DUPUIS")}));
        std::vector<JournalViews::PaymentGroup> groups = data.journalTotals();
        QCOMPARE(groups.size(), size_t(2));
        QCOMPARE(groups[0].moyReg, QStringLiteral("CHQ"));
        QCOMPARE(groups[0].tarif, Money::fromUnits(250000));
        QCOMPARE(groups[1].moyReg, QStringLiteral("ESP"));
        QCOMPARE(groups[1].acts, qint64(2));

        JournalViews::Criteria criteria;
        criteria.from = QDate(2025, 1, 1);
        criteria.to = QDate(2025, 2, 28);
        criteria.payment = QStringLiteral("CHQ");
        data.showJournalSelection(criteria);
        QCOMPARE(data.journal()->recordCount(), 3); // "chq" in lower case is another code
        groups = data.journalTotals();
        QCOMPARE(groups.size(), size_t(1));
        QCOMPARE(groups[0].tarif, Money::fromUnits(250000 + 250000 + 200000));
        QCOMPARE(groups[0].lines, qint64(3));
    }

    void pickLists_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("professions, CR LF kept by an old list")
            << "PROF" << "Cadre\r\nEmployé(e)\r\n" << "professions" << QStringList{"Cadre", "Employé(e)"};
        QTest::newRow("towns without their postal code")
            << "VILLE" << "75001 Paris\n69001 Lyon" << "towns" << QStringList{"Paris", "Lyon"};
        QTest::newRow("act codes before the dollar")
            << "ACTE" << "G$30.00\nVG$30.00\nsans tarif" << "actCodes" << QStringList{"G", "VG", ""};
        QTest::newRow("letter types") << "LETTRES" << "Compte rendu\nCourrier" << "letterTypes"
                                      << QStringList{"Compte rendu", "Courrier"};
        QTest::newRow("examination types") << "EXAMENS" << "Biologie\n\nIRM" << "examinationTypes"
                                           << QStringList{"Biologie", "", "IRM"};
        QTest::newRow("mask names") << "MASQUES" << "Angine$Gorge rouge\nOtite$Tympan" << "masks"
                                    << QStringList{"Angine", "Otite"};
        QTest::newRow("empty list") << "PROF" << "" << "professions" << QStringList{};
    }
    void pickLists()
    {
        QFETCH(QString, field);
        QFETCH(QString, memo);
        QFETCH(QString, list);
        QFETCH(QStringList, expected);
        OpenModule m;
        setList(m.data, field, memo);
        const QHash<QString, QStringList> lists = {
            {QStringLiteral("professions"), m.data.professions()},
            {QStringLiteral("towns"), m.data.towns()},
            {QStringLiteral("actCodes"), m.data.actCodes()},
            {QStringLiteral("letterTypes"), m.data.letterTypes()},
            {QStringLiteral("examinationTypes"), m.data.examinationTypes()},
            {QStringLiteral("masks"), m.data.masks()}};
        QCOMPARE(lists.value(list), expected);
    }

    void postalCodeOfTheLastLineOfThatTown_data()
    {
        QTest::addColumn<QString>("town");
        QTest::addColumn<QString>("code");
        QTest::newRow("known") << "Lyon" << "69001";
        QTest::newRow("twice: the last line wins") << "Paris" << "75012";
        QTest::newRow("exact text only") << "paris" << "";
        QTest::newRow("unknown") << "Brest" << "";
        QTest::newRow("empty") << "" << "";
    }
    void postalCodeOfTheLastLineOfThatTown()
    {
        QFETCH(QString, town);
        QFETCH(QString, code);
        OpenModule m;
        setList(m.data, QStringLiteral("VILLE"), QStringLiteral("75001 Paris\n69001 Lyon\n75012 Paris\n"));
        QCOMPARE(m.data.postalCodeOf(town), code);
    }

    void professionsLearnedAreKept()
    {
        OpenModule m;
        m.data.setProfessions({QStringLiteral("Cadre"), QStringLiteral("Plombier")});
        QCOMPARE(m.data.lists()->text(QStringLiteral("PROF")), QStringLiteral("Cadre\nPlombier"));
        QCOMPARE(m.data.professions(), QStringList({QStringLiteral("Cadre"), QStringLiteral("Plombier")}));
    }

    void valuesThatSeveralWindowsRead()
    {
        OpenModule m;
        Cursor *prat = m.data.practitioner();
        prat->edit();
        prat->setText(QStringLiteral("CABINET"), QStringLiteral("Cabinet du Parc"));
        prat->setText(QStringLiteral("NOM"), QStringLiteral("Martin"));
        prat->setText(QStringLiteral("TEL2"), QStringLiteral("06 01 02 03 04"));
        prat->post();
        const Practitioner p = m.data.practitionerParticulars();
        QCOMPARE(p.cabinet, QStringLiteral("Cabinet du Parc"));
        QCOMPARE(p.surname, QStringLiteral("Martin"));
        QCOMPARE(p.phone2, QStringLiteral("06 01 02 03 04"));

        setList(m.data, QStringLiteral("POLICE4"), QStringLiteral("€"));
        QCOMPARE(m.data.currencySymbol(), QStringLiteral("€"));
        setList(m.data, QStringLiteral("ACTE"), QStringLiteral("G$30.00\nK$12,5\nZ$abc\nGL3$60.00"));
        QCOMPARE(m.data.actAmount(QStringLiteral("G")), std::optional<Money>(Money::fromCents(3000)));
        QCOMPARE(m.data.actAmount(QStringLiteral("K")), std::optional<Money>(Money::fromCents(1250)));
        QCOMPARE(m.data.actAmount(QStringLiteral("GL3")), std::optional<Money>(Money::fromCents(6000)));
        QVERIFY(!m.data.actAmount(QStringLiteral("Z")));  // not an amount
        QVERIFY(!m.data.actAmount(QStringLiteral("GL")));  // no such code
    }

    void deletingAPatientTakesItsRecordsAndNoOthers()
    {
        OpenModule m;
        const qint64 kept = addPatient(m.data, QStringLiteral("DUPONT"), 2, 1, 1);
        const qint64 gone = addPatient(m.data, QStringLiteral("MARTIN"), 3, 2, 1);
        QVERIFY(m.data.patients()->locate({QStringLiteral("NUMPATIENT")}, {gone}));
        const DataModule::PatientRecords records = m.data.currentPatientRecords();
        QCOMPARE(records.consultations, 3);
        QCOMPARE(records.letters, 2);
        QCOMPARE(records.results, 1);
        QVERIFY(records.any());

        m.data.deleteCurrentPatient();
        QCOMPARE(m.data.patients()->recordCount(), 1);
        QCOMPARE(m.data.patients()->asInt(QStringLiteral("NUMPATIENT")), kept);
        for (const char *table : {"ConBase", "CourBase", "LaboBase"}) {
            QCOMPARE(rowsOf(m.set.db, QString::fromLatin1(table), gone), 0);
            QVERIFY(rowsOf(m.set.db, QString::fromLatin1(table), kept) > 0);
        }
        QCOMPARE(m.data.consultations()->recordCount(), 2);
    }

    void aPatientThatCannotBeDeletedKeepsItsRecords()
    {
        OpenModule m;
        const qint64 number = addPatient(m.data, QStringLiteral("DURAND"), 2, 1, 0);
        m.data.patients()->events.beforeDelete = [](Cursor &) { throw DataError(QStringLiteral("refusé")); };
        QVERIFY_THROWS_EXCEPTION(DataError, m.data.deleteCurrentPatient());
        QCOMPARE(rowsOf(m.set.db, QStringLiteral("ConBase"), number), 2);
        QCOMPARE(rowsOf(m.set.db, QStringLiteral("CourBase"), number), 1);
        QCOMPARE(m.data.patients()->recordCount(), 1);
        QCOMPARE(m.data.consultations()->recordCount(), 2);
        QCOMPARE(m.data.letters()->recordCount(), 1);
    }

    void aPatientBeingWrittenIsNotDeleted()
    {
        OpenModule m;
        addPatient(m.data, QStringLiteral("DURAND"), 1, 0, 0);
        m.data.patients()->edit();
        m.data.deleteCurrentPatient();
        QCOMPARE(m.data.patients()->recordCount(), 1);
        m.data.patients()->cancel();
    }

    void backupCopiesTheDataSetAndItsFilesAndDatesIt()
    {
        OpenModule m;
        QTemporaryDir target;
        const QString data = m.set.db.folder();
        writeFile(data + QStringLiteral("/Notes.txt"), "notes");
        writeFile(data + QStringLiteral("/Tavolix.db-journal"), "stale");
        addPatient(m.data, QStringLiteral("DUPONT"), 1, 0, 0);
        m.set.clock.set(QDateTime(QDate(2025, 7, 1), QTime(18, 0)));

        const DataModule::CopyResult result = m.data.backupTo(target.path());
        QVERIFY(result.succeeded());
        QVERIFY(Database::checkIntegrity(target.filePath(Database::fileName())).isEmpty());
        QCOMPARE(readFile(target.filePath(QStringLiteral("Notes.txt"))), QByteArray("notes"));
        QVERIFY(!QFile::exists(target.filePath(QStringLiteral("Tavolix.db-journal"))));
        QVERIFY(!QFile::exists(target.filePath(QStringLiteral("tavolix.lock"))));
        QCOMPARE(m.data.lists()->asDate(QStringLiteral("DATESAV")), QDate(2025, 7, 1));
    }

    void noBackupInsideTheDataFolder()
    {
        OpenModule m;
        const QString inside = m.set.db.folder() + QStringLiteral("/copies");
        QVERIFY(QDir().mkpath(inside));
        const QDate before = m.data.lists()->asDate(QStringLiteral("DATESAV"));
        QVERIFY(!m.data.canBackupTo(m.set.db.folder()));
        QVERIFY(!m.data.canBackupTo(inside));
        QCOMPARE(m.data.backupTo(inside).outcome, DataModule::CopyOutcome::InsideDataFolder);
        QVERIFY(!QFile::exists(inside + u'/' + Database::fileName()));
        QCOMPARE(m.data.lists()->asDate(QStringLiteral("DATESAV")), before);
    }

    void restoreFillsTheFolderBesideTheData()
    {
        OpenModule m;
        addPatient(m.data, QStringLiteral("DUPONT"), 0, 0, 0);
        QTemporaryDir backup;
        QVERIFY(m.data.backupTo(backup.path()).succeeded());
        writeFile(backup.filePath(QStringLiteral("Notes.txt")), "notes");
        addPatient(m.data, QStringLiteral("MARTIN"), 0, 0, 0);
        // A journal left by an earlier, cut copy would be played back into the new one.
        const QString fresh = m.data.restoreFolder();
        QVERIFY(QDir().mkpath(fresh));
        writeFile(fresh + Database::fileName() + QStringLiteral("-journal"), "stale");

        QVERIFY(m.data.canRestoreFrom(backup.path()));
        const DataModule::CopyResult result = m.data.restoreFrom(backup.path());
        QVERIFY(result.succeeded());
        QVERIFY(!QFile::exists(fresh + Database::fileName() + QStringLiteral("-journal")));
        QCOMPARE(readFile(fresh + QStringLiteral("Notes.txt")), QByteArray("notes"));
        QVERIFY(Database::checkIntegrity(fresh + Database::fileName()).isEmpty());
        // The live data is as it was.
        QCOMPARE(m.data.patients()->recordCount(), 2);
        QVERIFY(m.data.restoreWarning().contains(QDir::toNativeSeparators(m.set.db.folder())));
        QDir(fresh).removeRecursively();
    }

    void restoreRefusesWhatIsNoBackup_data()
    {
        QTest::addColumn<QByteArray>("content"); // of the data file, none when empty
        QTest::newRow("no data file") << QByteArray();
        QTest::newRow("not a database") << QByteArray("ceci n'est pas une base");
    }
    void restoreRefusesWhatIsNoBackup()
    {
        QFETCH(QByteArray, content);
        OpenModule m;
        QTemporaryDir backup;
        writeFile(backup.filePath(QStringLiteral("Notes.txt")), "notes");
        if (!content.isEmpty())
            writeFile(backup.filePath(Database::fileName()), content);
        const DataModule::CopyResult result = m.data.restoreFrom(backup.path());
        QCOMPARE(result.outcome, DataModule::CopyOutcome::NotABackup);
        QVERIFY(!result.problem.isEmpty());
        QVERIFY(!QFile::exists(m.data.restoreFolder() + QStringLiteral("Notes.txt")));
    }

    void restoreNeitherReadsTheDataFolderNorItsOwnFolder()
    {
        OpenModule m;
        QVERIFY(!m.data.canRestoreFrom(m.set.db.folder()));
        QVERIFY(QDir().mkpath(m.data.restoreFolder()));
        QVERIFY(!m.data.canRestoreFrom(m.data.restoreFolder()));
        QCOMPARE(m.data.restoreFrom(m.set.db.folder()).outcome, DataModule::CopyOutcome::InsideDataFolder);
        QDir(m.data.restoreFolder()).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
