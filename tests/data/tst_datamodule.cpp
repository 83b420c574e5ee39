/*
 * Tests the data module: it opens cursors over the schema's tables, builds pick lists from text
 * kept in the lists record, deletes a patient with that patient's detail records, and copies the
 * data folder for backup and restore. Each test builds its own data with OpenModule (a temporary
 * data set, already open) or FolderPair (a real "DATA" folder beside the "DATANew" folder a
 * restore fills). It then acts through the module's cursors and checks the results with direct SQL
 * counts or file reads. Copy tests run only where FILE_ENGINE_ONLY allows them. After a refused or
 * failed copy, they check that the live file's bytes, the patient count and unrelated folders are
 * unchanged.
 */
#include "data/backupfolders.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "data/datamodule.h"
#include "data/restorecopy.h"
#include "data/schema.h"
#include "journalfixture.h"
#include "tempdataset.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Truncates, so a second write replaces the earlier content. A failed open is reported with the
// path as its message, and QVERIFY2 then returns from this helper only.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

// An unreadable or missing file gives an empty array, so a comparison with expected bytes fails in
// the caller rather than here.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes memo text into the current lists record in the cursor's edit, set, post order; the
// pick-list getters read that field back.
void setList(DataModule &data, const QString &field, const QString &text)
{
    data.lists()->edit();
    data.lists()->setText(field, text);
    data.lists()->post();
}

// A data module over a fresh data set, open.
struct OpenModule
{
    // Declared before data, so it is built first and data receives a live database and clock.
    TempDataSet set;
    DataModule data{set.db, set.clock};
    // Opens the module at once, so every test that uses this struct starts with open cursors.
    OpenModule() { data.open(); }
};

// One patient with the given number of consultations, letters and results.
qint64 addPatient(DataModule &data, const QString &nom, int consultations, int letters, int results)
{
    // The patient is posted first so that its NUMPATIENT can be read back and given to each detail
    // row.
    Cursor *pa = data.patients();
    pa->append();
    pa->setText(QStringLiteral("NOM"), nom);
    pa->post();
    const qint64 number = pa->asInt(QStringLiteral("NUMPATIENT"));
    // Pairs each detail cursor with its count; for example (2, 1, 1) appends two consultations,
    // one letter and one result, all carrying the new number.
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

// Counts through SQL rather than through the cursors, so it sees stored rows whatever a cursor
// shows. The table name is formatted into the text, while the patient is bound as a parameter.
// Gives -1 when the query yields no row.
int rowsOf(Database &db, const QString &table, qint64 patient)
{
    QSqlQuery q = db.prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NUMPATIENT = ?").arg(table));
    q.addBindValue(patient);
    Database::exec(q);
    return q.next() ? q.value(0).toInt() : -1;
}

// Runs statements on a database file through a connection of its own.
void runOn(const QString &path, const QStringList &statements)
{
    // The path is part of the connection name, so runs on different files use distinct
    // connections.
    const QString name = QStringLiteral("edit-") + path;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.exec(sql), qPrintable(sql));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QFile::Permissions permissionsOf(const QString &path)
{
    // Keeps only the nine owner, group and other bits and drops Qt's ReadUser-style flags, so
    // comparisons with owner-only masks are exact.
    return QFileInfo(path).permissions()
           & (QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::WriteGroup
              | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);
}

// A data folder "DATA" in a temporary folder of its own, so that the folder a restore fills,
// "DATANew", sits beside it in the same temporary folder.
struct FolderPair
{
    // Member order matters: root exists before the paths are used, clock before db, and db before
    // data, which takes both.
    QTemporaryDir root;
    FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
    Database db{clock};
    DataModule data{db, clock};
    QString dataFolder() const { return root.path() + QStringLiteral("/DATA"); }
    QString newFolder() const { return root.path() + QStringLiteral("/DATANew"); }
    QString liveFile() const { return dataFolder() + u'/' + Database::fileName(); }
    // The database is opened before the module, whose cursors run on it. Unlike OpenModule,
    // nothing is opened in the constructor, so a test can place links before the folder is opened.
    void open(const QString &folder)
    {
        db.open(folder);
        data.open();
    }
};

} // namespace

// Data-driven tests pair a slot ending in _data, which adds rows, with the slot of the same name,
// which fetches one row per run.
class TestDataModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every cursor child must be open. Together they must cover every table in Schema::tables, and
    // extra cursors on the same table are allowed.
    void opensEveryTableAndClosesThemAll()
    {
        OpenModule m;
        QSet<QString> tables;
        // Cursors are found as QObject children of the module, and the same list is checked again
        // after close.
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
        // The journal cursor must use the index named INDDAT.
        QCOMPARE(m.data.journal()->indexName(), QStringLiteral("INDDAT"));

        // Closing the module must close every cursor that opening gave it.
        m.data.close();
        for (Cursor *c : cursors)
            QVERIFY2(!c->isOpen(), qPrintable(c->objectName()));
    }

    // Totals follow the rows the journal cursor currently shows, one group per payment code; in
    // this sample CHQ comes before ESP.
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
        // The selection keeps rows between the two dates and with payment code CHQ.
        data.showJournalSelection(criteria);
        QCOMPARE(data.journal()->recordCount(), 3); // "chq" in lower case is another code
        groups = data.journalTotals();
        QCOMPARE(groups.size(), size_t(1));
        // Three cheque lines: 250000 + 250000 + 200000 = 700000 units in one group.
        QCOMPARE(groups[0].tarif, Money::fromUnits(250000 + 250000 + 200000));
        QCOMPARE(groups[0].lines, qint64(3));
    }

    // Each row gives the field written, its memo text, the getter to read, and the expected list.
    void pickLists_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QString>("list");
        QTest::addColumn<QStringList>("expected");
        // A trailing CR LF leaves neither a stray CR nor a final empty entry.
        QTest::newRow("professions, CR LF kept by an old list")
            << "PROF" << "Cadre\r\nEmployé(e)\r\n" << "professions" << QStringList{"Cadre", "Employé(e)"};
        // A town keeps what follows the postal code: "75001 Paris" gives "Paris".
        QTest::newRow("towns without their postal code")
            << "VILLE" << "75001 Paris\n69001 Lyon" << "towns" << QStringList{"Paris", "Lyon"};
        // An act code is the text before '$', so a line with no '$', such as "sans tarif", gives
        // an empty entry.
        QTest::newRow("act codes before the dollar")
            << "ACTE" << "G$30.00\nVG$30.00\nsans tarif" << "actCodes" << QStringList{"G", "VG", ""};
        QTest::newRow("letter types") << "LETTRES" << "Compte rendu\nCourrier" << "letterTypes"
                                      << QStringList{"Compte rendu", "Courrier"};
        // An empty line inside the text is kept as an empty entry.
        QTest::newRow("examination types") << "EXAMENS" << "Biologie\n\nIRM" << "examinationTypes"
                                           << QStringList{"Biologie", "", "IRM"};
        QTest::newRow("mask names") << "MASQUES" << "Angine$Gorge rouge\nOtite$Tympan" << "masks"
                                    << QStringList{"Angine", "Otite"};
        // Empty memo text gives an empty list, not one empty entry.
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
        // Every getter is read for every row, and the row's list name picks one; an unknown name
        // would compare an empty list.
        const QHash<QString, QStringList> lists = {
            {QStringLiteral("professions"), m.data.professions()},
            {QStringLiteral("towns"), m.data.towns()},
            {QStringLiteral("actCodes"), m.data.actCodes()},
            {QStringLiteral("letterTypes"), m.data.letterTypes()},
            {QStringLiteral("examinationTypes"), m.data.examinationTypes()},
            {QStringLiteral("masks"), m.data.masks()}};
        QCOMPARE(lists.value(list), expected);
    }

    // The code comes from the last line whose town matches exactly. Paris appears twice, so 75012
    // wins over 75001. A lowercase name, an unknown name or an empty name gives an empty code.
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
        // The trailing newline must not add a matching empty town.
        setList(m.data, QStringLiteral("VILLE"), QStringLiteral("75001 Paris\n69001 Lyon\n75012 Paris\n"));
        QCOMPARE(m.data.postalCodeOf(town), code);
    }

    // Professions are stored joined by "\n" with no trailing newline and read back in the same
    // order.
    void professionsLearnedAreKept()
    {
        OpenModule m;
        m.data.setProfessions({QStringLiteral("Cadre"), QStringLiteral("Plombier")});
        QCOMPARE(m.data.lists()->text(QStringLiteral("PROF")), QStringLiteral("Cadre\nPlombier"));
        QCOMPARE(m.data.professions(), QStringList({QStringLiteral("Cadre"), QStringLiteral("Plombier")}));
    }

    // The practitioner's record fields reach the Practitioner structure that
    // practitionerParticulars builds.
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

        // The currency symbol is read from the POLICE4 field of the lists record.
        setList(m.data, QStringLiteral("POLICE4"), QStringLiteral("€"));
        QCOMPARE(m.data.currencySymbol(), QStringLiteral("€"));
        // Amounts follow '$'. "30.00" gives 3000 cents, and "12,5" with a comma gives 1250. "abc"
        // gives no amount, and "GL" matches no code even though it begins "GL3".
        setList(m.data, QStringLiteral("ACTE"), QStringLiteral("G$30.00\nK$12,5\nZ$abc\nGL3$60.00"));
        QCOMPARE(m.data.actAmount(QStringLiteral("G")), std::optional<Money>(Money::fromCents(3000)));
        QCOMPARE(m.data.actAmount(QStringLiteral("K")), std::optional<Money>(Money::fromCents(1250)));
        QCOMPARE(m.data.actAmount(QStringLiteral("GL3")), std::optional<Money>(Money::fromCents(6000)));
        QVERIFY(!m.data.actAmount(QStringLiteral("Z")));  // not an amount
        QVERIFY(!m.data.actAmount(QStringLiteral("GL")));  // no such code
    }

    // Two patients are added, and the second one, "gone", is made current before its record counts
    // are read and it is deleted.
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

        // After the delete, the only patient left is current, and the consultations cursor follows
        // it to its two rows.
        m.data.deleteCurrentPatient();
        QCOMPARE(m.data.patients()->recordCount(), 1);
        QCOMPARE(m.data.patients()->asInt(QStringLiteral("NUMPATIENT")), kept);
        // SQL counts confirm that each detail table lost only the deleted patient's rows.
        for (const char *table : {"ConBase", "CourBase", "LaboBase"}) {
            QCOMPARE(rowsOf(m.set.db, QString::fromLatin1(table), gone), 0);
            QVERIFY(rowsOf(m.set.db, QString::fromLatin1(table), kept) > 0);
        }
        QCOMPARE(m.data.consultations()->recordCount(), 2);
    }

    // A beforeDelete handler that throws must stop the delete with a DataError. The patient and
    // every one of its detail rows stay, both in the tables and in the cursors.
    void aPatientThatCannotBeDeletedKeepsItsRecords()
    {
        OpenModule m;
        const qint64 number = addPatient(m.data, QStringLiteral("DURAND"), 2, 1, 0);
        m.data.patients()->events.beforeDelete.set([](Cursor &) { throw DataError(QStringLiteral("refusé")); });
        QVERIFY_THROWS_EXCEPTION(DataError, m.data.deleteCurrentPatient());
        QCOMPARE(rowsOf(m.set.db, QStringLiteral("ConBase"), number), 2);
        QCOMPARE(rowsOf(m.set.db, QStringLiteral("CourBase"), number), 1);
        QCOMPARE(m.data.patients()->recordCount(), 1);
        QCOMPARE(m.data.consultations()->recordCount(), 2);
        QCOMPARE(m.data.letters()->recordCount(), 1);
    }

    // With the patients cursor in edit, the delete does nothing and does not throw. The cancel
    // afterwards ends the edit.
    void aPatientBeingWrittenIsNotDeleted()
    {
        OpenModule m;
        addPatient(m.data, QStringLiteral("DURAND"), 1, 0, 0);
        m.data.patients()->edit();
        m.data.deleteCurrentPatient();
        QCOMPARE(m.data.patients()->recordCount(), 1);
        m.data.patients()->cancel();
    }

    // A backup copies the database and the other files in the data folder. It skips the leftover
    // journal file and the lock file, and it stamps DATESAV with the clock's date.
    void backupCopiesTheDataSetAndItsFilesAndDatesIt()
    {
        FILE_ENGINE_ONLY(); // the copies of a data folder
        OpenModule m;
        QTemporaryDir target;
        const QString data = m.set.db.folder();
        writeFile(data + QStringLiteral("/Notes.txt"), "notes");
        writeFile(data + QStringLiteral("/Tavolix.db-journal"), "stale");
        addPatient(m.data, QStringLiteral("DUPONT"), 1, 0, 0);
        // The clock is moved after setup, so DATESAV must show the date the backup ran.
        m.set.clock.set(QDateTime(QDate(2025, 7, 1), QTime(18, 0)));

        const DataModule::CopyResult result = m.data.backupTo(target.path());
        QVERIFY(result.succeeded());
        // An empty result from checkIntegrity means the copied database is sound.
        QVERIFY(Database::checkIntegrity(target.filePath(Database::fileName())).isEmpty());
        QCOMPARE(readFile(target.filePath(QStringLiteral("Notes.txt"))), QByteArray("notes"));
        QVERIFY(!QFile::exists(target.filePath(QStringLiteral("Tavolix.db-journal"))));
        QVERIFY(!QFile::exists(target.filePath(QStringLiteral("tavolix.lock"))));
        QCOMPARE(m.data.lists()->asDate(QStringLiteral("DATESAV")), QDate(2025, 7, 1));
    }

    // A target that is the data folder or lies under it is refused with InsideDataFolder. No
    // database file is written there, and DATESAV keeps its earlier value.
    void noBackupInsideTheDataFolder()
    {
        FILE_ENGINE_ONLY(); // the copies of a data folder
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

    // A restore fills restoreFolder from a backup and leaves the live data alone; here the backup
    // holds one patient while the live data later holds two.
    void restoreFillsTheFolderBesideTheData()
    {
        FILE_ENGINE_ONLY(); // the copies of a data folder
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
        // The stale journal is gone, so it was not kept beside the restored database.
        QVERIFY(!QFile::exists(fresh + Database::fileName() + QStringLiteral("-journal")));
        QCOMPARE(readFile(fresh + QStringLiteral("Notes.txt")), QByteArray("notes"));
        QVERIFY(Database::checkIntegrity(fresh + Database::fileName()).isEmpty());
        // The doctor's files only: the folder and its copies are the owner's alone.
        QCOMPARE(permissionsOf(fresh), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(permissionsOf(fresh + Database::fileName()), QFile::ReadOwner | QFile::WriteOwner);
        QCOMPARE(permissionsOf(fresh + QStringLiteral("Notes.txt")), QFile::ReadOwner | QFile::WriteOwner);
        // Exactly two files remain, hidden ones included: the copied notes and the database.
        QCOMPARE(QDir(fresh).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("Notes.txt"), Database::fileName()}));
        // The live data is as it was.
        QCOMPARE(m.data.patients()->recordCount(), 2);
        // The warning names the live data folder in native separators.
        QVERIFY(m.data.restoreWarning().contains(QDir::toNativeSeparators(m.set.db.folder())));
        QDir(fresh).removeRecursively();
    }

    // An empty content writes no data file at all; otherwise the bytes are not a database.
    void restoreRefusesWhatIsNoBackup_data()
    {
        QTest::addColumn<QByteArray>("content"); // of the data file, none when empty
        QTest::newRow("no data file") << QByteArray();
        QTest::newRow("not a database") << QByteArray("ceci n'est pas une base");
    }
    // Both cases give NotABackup with a problem text, and the check comes before any other file is
    // copied, so Notes.txt never reaches the restore folder.
    void restoreRefusesWhatIsNoBackup()
    {
        FILE_ENGINE_ONLY(); // the copies of a data folder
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

    // Whatever links or other names the folders hold, the copies never reach the live data.
    void restoreNeverWritesIntoTheLiveData_data()
    {
        // Each row names a layout of links set up around the data folder, the new folder or the
        // backup before the restore is attempted.
        QTest::addColumn<QString>("layout");
        QTest::newRow("data folder is a link to the new folder") << "data->new";
        QTest::newRow("new folder is a link to the data folder") << "new->data";
        QTest::newRow("new folder is a link elsewhere") << "new->elsewhere";
        QTest::newRow("new data file is a link to the live file") << "newfile->live";
        QTest::newRow("new data file is a hard link to the live file") << "newfile=live";
        QTest::newRow("another new file is a link elsewhere") << "newnotes->elsewhere";
        QTest::newRow("backup data file is the live file") << "backupfile->live";
    }
    // Every layout must give LiveData with the phrase in the problem text. The live file's bytes,
    // the "elsewhere" folder and the patient count must all be as before.
    void restoreNeverWritesIntoTheLiveData()
    {
        FILE_ENGINE_ONLY(); // the copies of a data folder
        QFETCH(QString, layout);
        FolderPair f;
        const QString elsewhere = f.root.path() + QStringLiteral("/elsewhere");
        QVERIFY(QDir().mkpath(elsewhere));
        writeFile(elsewhere + QStringLiteral("/Notes.txt"), "autre");
        // Here the data folder itself is a symbolic link to DATANew, so it is made before the
        // database is opened.
        if (layout == QStringLiteral("data->new")) {
            QVERIFY(QDir().mkpath(f.newFolder()));
            QVERIFY(QFile::link(f.newFolder(), f.dataFolder()));
        } else {
            QVERIFY(QDir().mkpath(f.dataFolder()));
        }
        f.open(f.dataFolder());
        addPatient(f.data, QStringLiteral("DUPONT"), 1, 0, 0);
        QTemporaryDir backup;
        QVERIFY(f.data.backupTo(backup.path()).succeeded());
        writeFile(backup.filePath(QStringLiteral("Notes.txt")), "notes");
        addPatient(f.data, QStringLiteral("MARTIN"), 0, 0, 0);

        if (layout == QStringLiteral("new->data")) {
            QVERIFY(QFile::link(f.dataFolder(), f.newFolder()));
        } else if (layout == QStringLiteral("new->elsewhere")) {
            QVERIFY(QFile::link(elsewhere, f.newFolder()));
        } else if (layout == QStringLiteral("newfile->live")) {
            QVERIFY(QDir().mkpath(f.newFolder()));
            QVERIFY(QFile::link(f.liveFile(), f.newFolder() + u'/' + Database::fileName()));
        } else if (layout == QStringLiteral("newfile=live")) {
            QVERIFY(QDir().mkpath(f.newFolder()));
            // QFile::link makes symbolic links on Unix; ::link makes a hard link, so both names
            // share one file.
            QCOMPARE(::link(QFile::encodeName(f.liveFile()).constData(),
                            QFile::encodeName(f.newFolder() + u'/' + Database::fileName()).constData()),
                     0);
        } else if (layout == QStringLiteral("newnotes->elsewhere")) {
            QVERIFY(QDir().mkpath(f.newFolder()));
            QVERIFY(QFile::link(elsewhere + QStringLiteral("/Notes.txt"), f.newFolder() + QStringLiteral("/Notes.txt")));
        } else if (layout == QStringLiteral("backupfile->live")) {
            QVERIFY(QFile::remove(backup.filePath(Database::fileName())));
            QVERIFY(QFile::link(f.liveFile(), backup.filePath(Database::fileName())));
        }
        // The live bytes are read after the layout is in place and just before the restore.
        const QByteArray live = readFile(f.liveFile());

        const DataModule::CopyResult result = f.data.restoreFrom(backup.path());
        QCOMPARE(result.outcome, DataModule::CopyOutcome::LiveData);
        QVERIFY2(result.problem.contains(QStringLiteral("Rien n'a été copié")), qPrintable(result.problem));
        QCOMPARE(readFile(f.liveFile()), live);
        QCOMPARE(readFile(elsewhere + QStringLiteral("/Notes.txt")), QByteArray("autre"));
        QCOMPARE(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Notes.txt")});
        QCOMPARE(f.data.patients()->recordCount(), 2);
        f.data.close();
    }

    // A sound file that is not what the program makes is refused, and left as it was.
    void restoreRefusesWhatTheProgramDidNotMake_data()
    {
        // The statements run on a good backup's data file. With foreign set, that file is removed
        // first, so runOn creates a new database instead.
        QTest::addColumn<QStringList>("statements"); // run on a good backup
        QTest::addColumn<bool>("foreign");           // on a new file instead
        QTest::newRow("trigger that deletes")
            << QStringList{QStringLiteral("CREATE TRIGGER purge AFTER INSERT ON PaBase BEGIN DELETE FROM ConBase; "
                                          "DELETE FROM LivreBase; END")}
            << false;
        QTest::newRow("patients as a view")
            << QStringList{QStringLiteral("DROP TABLE PaBase"),
                           QStringLiteral("CREATE VIEW PaBase AS SELECT * FROM ConBase")}
            << false;
        // A user_version one above Schema::Version marks a file newer than the schema.
        QTest::newRow("newer version") << QStringList{QStringLiteral("PRAGMA user_version = %1").arg(Schema::Version + 1)}
                                       << false;
        QTest::newRow("other journal mode") << QStringList{QStringLiteral("PRAGMA journal_mode = WAL")} << false;
        QTest::newRow("another program's version 1")
            << QStringList{QStringLiteral("CREATE TABLE Clients (NOM TEXT)"), QStringLiteral("PRAGMA user_version = 1")}
            << true;
    }
    void restoreRefusesWhatTheProgramDidNotMake()
    {
        FILE_ENGINE_ONLY(); // the copies of a data folder
        QFETCH(QStringList, statements);
        QFETCH(bool, foreign);
        OpenModule m;
        QTemporaryDir backup;
        QVERIFY(m.data.backupTo(backup.path()).succeeded());
        writeFile(backup.filePath(QStringLiteral("Notes.txt")), "notes");
        const QString file = backup.filePath(Database::fileName());
        if (foreign)
            QVERIFY(QFile::remove(file));
        // The file is changed through a connection of its own, after the backup has been made.
        runOn(file, statements);
        // The backup's file list and data bytes are taken to prove that the refused restore leaves
        // both unchanged.
        const QStringList files = QDir(backup.path()).entryList(QDir::Files | QDir::Hidden);
        const QByteArray content = readFile(file);

        const DataModule::CopyResult result = m.data.restoreFrom(backup.path());
        QCOMPARE(result.outcome, DataModule::CopyOutcome::NotABackup);
        // The problem text names the refused file in native separators, and no restore folder is
        // created.
        QVERIFY2(result.problem.contains(QDir::toNativeSeparators(file)), qPrintable(result.problem));
        QVERIFY(!QFileInfo::exists(m.data.restoreFolder()));
        QCOMPARE(readFile(file), content);
        QCOMPARE(QDir(backup.path()).entryList(QDir::Files | QDir::Hidden), files);
    }

    // A restore cut short (here by a limit on the size of written files, as a full disk
    // would) leaves nothing of its own, and says how much room it needed.
    void failedRestoreRemovesWhatItCreated_data()
    {
        QTest::addColumn<bool>("earlierRestore");
        QTest::newRow("new folder created") << false;
        QTest::newRow("new folder of an earlier restore") << true;
    }
    // A file-size limit makes the copy fail partway. Afterwards either the earlier restore's
    // folder is intact or no new folder remains.
    void failedRestoreRemovesWhatItCreated()
    {
        FILE_ENGINE_ONLY(); // the copies of a data folder
        QFETCH(bool, earlierRestore);
        OpenModule m;
        QTemporaryDir backup;
        QVERIFY(m.data.backupTo(backup.path()).succeeded());
        const QString fresh = m.data.restoreFolder();
        QStringList earlierFiles;
        if (earlierRestore) {
            QVERIFY(m.data.restoreFrom(backup.path()).succeeded());
            earlierFiles = QDir(fresh).entryList(QDir::Files | QDir::Hidden);
        }
        // Empty when no earlier restore made a copy.
        const QByteArray earlierCopy = readFile(fresh + Database::fileName());
        // Copied after the database, in name order, and larger than the limit.
        writeFile(backup.filePath(QStringLiteral("Zradio.bin")), QByteArray(600 * 1024, 'x'));

        rlimit before{};
        QVERIFY(getrlimit(RLIMIT_FSIZE, &before) == 0);
        rlimit limited = before;
        // 300 KiB is below the 600 KiB file. SIGXFSZ is ignored so that going over the limit makes
        // the write fail rather than ending the process.
        limited.rlim_cur = 300 * 1024;
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
        const DataModule::CopyResult result = m.data.restoreFrom(backup.path());
        // The limit and the handler are put back straight after the call, before any check can
        // return early with them still set.
        setrlimit(RLIMIT_FSIZE, &before);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(result.outcome, DataModule::CopyOutcome::Failed);
        QVERIFY2(result.problem.contains(QStringLiteral("Zradio.bin")), qPrintable(result.problem));
        // The room needed is the database size plus the big file; for a 40 KiB database, that is
        // 40 + 600 = 640 KiB, formatted with RestoreCopy::sizeText.
        const qint64 needed = QFileInfo(backup.filePath(Database::fileName())).size() + 600 * 1024;
        QVERIFY2(result.problem.contains(RestoreCopy::sizeText(needed)), qPrintable(result.problem));
        if (earlierRestore) {
            QCOMPARE(QDir(fresh).entryList(QDir::Files | QDir::Hidden), earlierFiles);
            QCOMPARE(readFile(fresh + Database::fileName()), earlierCopy);
        } else {
            QVERIFY(!QFileInfo::exists(fresh));
        }
        // Removes the folder this test filled.
        QDir(fresh).removeRecursively();
    }

    // Neither the data folder nor the restore folder may be a source; restoring from the data
    // folder gives InsideDataFolder.
    void restoreNeitherReadsTheDataFolderNorItsOwnFolder()
    {
        FILE_ENGINE_ONLY(); // the copies of a data folder
        OpenModule m;
        QVERIFY(!m.data.canRestoreFrom(m.set.db.folder()));
        QVERIFY(QDir().mkpath(m.data.restoreFolder()));
        QVERIFY(!m.data.canRestoreFrom(m.data.restoreFolder()));
        QCOMPARE(m.data.restoreFrom(m.set.db.folder()).outcome, DataModule::CopyOutcome::InsideDataFolder);
        QDir(m.data.restoreFolder()).removeRecursively();
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
