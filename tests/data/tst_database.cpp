/*
 * Exercises the Database class against real files on disk: making a new data set, reopening it,
 * refusing damaged or foreign files without changing a byte, playing back a journal left by a cut
 * write and keeping copies of what was there, lock and permission handling, the background page
 * check, and bringing older schema versions up to date. Helpers at the top build sound data sets
 * through the program, then alter them through a separate plain QSQLITE connection. Every test
 * works in its own temporary folder and gives the Database a FixedClock set to one fixed moment,
 * so the time-stamped names of kept copies can be compared exactly.
 */
#include "data/cursor.h"
#include "data/dataerror.h"
#include "data/enginefiles.h"
#include "data/money.h"
#include "data/schema.h"
#include "tempdataset.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QSysInfo>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <unistd.h>

namespace {

// Runs `work` on a plain connection to a database file, outside the program.
template<typename Work> void withConnection(const QString &path, Work &&work)
{
    // A fresh UUID as the connection name keeps this connection apart from any the program
    // registered, so closing and removing it touches no other.
    const QString name = QUuid::createUuid().toString();
    {
        // The handle lives in an inner block so it is destroyed before removeDatabase runs; Qt
        // wants no handle to the connection left alive when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Returns an empty array when the file cannot be opened. Two missing files therefore compare as
// equal, so a test that checks a digest against an earlier one also notices a file that vanished
// only if it existed before.
QByteArray digest(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Builds a sound data set in `folder` through the program itself, then adds `patients` rows to
// PaBase. Each row's ATCDMED holds 300 copies of one letter that cycles through the alphabet: row
// 0 gets 'a', row 27 gets 'b'. With 200 rows that is about 60 000 bytes of text, enough for many
// pages.
void makeDataSet(const QString &folder, int patients)
{
    FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
    Database db(clock);
    db.open(folder);
    // Made to be read back, not to survive a power cut: no sync, for speed.
    QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA synchronous=OFF"));
    // Rows go through a Cursor rather than plain SQL so they carry whatever keys and stamps the
    // program writes on posting.
    Cursor pa(db, QStringLiteral("PaBase"));
    pa.open();
    for (int i = 0; i < patients; ++i) {
        pa.insert();
        pa.setText(QStringLiteral("NOM"), QStringLiteral("Patient%1").arg(i));
        pa.setText(QStringLiteral("ATCDMED"), QString(300, QChar(u'a' + i % 26)));
        pa.post();
    }
}

// Changes made by hand to a sound data set, each of which the program must refuse.
QHash<QString, QStringList> schemaChanges()
{
    // Keys match the `kind` column of badFilesAreRefusedUntouched; each value lists the statements
    // run in order on a sound data set. The view case must drop PaBase first, since a view cannot
    // take the name of an existing table.
    return {
        {QStringLiteral("trigger"),
         {QStringLiteral("CREATE TRIGGER efface AFTER INSERT ON PaBase BEGIN DELETE FROM ConBase; "
                         "DELETE FROM LivreBase; END")}},
        {QStringLiteral("view"),
         {QStringLiteral("DROP TABLE PaBase"), QStringLiteral("CREATE VIEW PaBase AS SELECT * FROM ConBase")}},
        {QStringLiteral("extra table"), {QStringLiteral("CREATE TABLE Autre (X INTEGER)")}},
        {QStringLiteral("extra column"), {QStringLiteral("ALTER TABLE PaBase ADD COLUMN X INTEGER")}},
        {QStringLiteral("missing index"), {QStringLiteral("DROP INDEX LivreBase_INDDAT")}},
        {QStringLiteral("version 0 with tables"), {QStringLiteral("PRAGMA user_version=0")}},
    };
}

// The engine plays back only a journal whose header was written (it starts with its magic).
bool startsAsAJournalToPlayBack(const QString &path)
{
    QFile f(path);
    // Reads only the first four bytes and compares them with the engine's journal magic; a file
    // shorter than four bytes or one that cannot be opened gives false.
    return f.open(QIODevice::ReadOnly) && f.read(4) == QByteArray("\xd9\xd5\x05\xf9", 4);
}

// Covers every owner, group and other bit but no User bit. The User bits describe the current
// account and would make a comparison depend on who runs the test, so masking with this keeps only
// the bits the file really stores.
QFileDevice::Permissions ownerOnlyMask()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
           | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther
           | QFileDevice::ExeOther;
}

} // namespace

class TestDatabase : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Opening an empty temporary folder must create every table of the schema, seed three of them
    // with one row each and leave the other eight empty.
    void freshFolderGetsTablesAndSeeds()
    {
        TempDataSet data;
        QStringList tables;
        QSqlQuery q(data.db.connection());
        // Tables the engine keeps for itself start with "sqlite_" and are left out, so the list
        // holds only the program's tables.
        QVERIFY(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                      "AND name NOT LIKE 'sqlite_%' ORDER BY name")));
        while (q.next())
            tables << q.value(0).toString();
        QStringList expected;
        for (const TableDef &t : Schema::tables())
            expected << t.name;
        expected.sort();
        // The count is checked apart from the names so a change to Schema::tables() that also
        // added a table there still shows up here.
        QCOMPARE(tables.size(), 11);
        QCOMPARE(tables, expected);

        for (const char *single : {"PratBase", "ListBase", "ImpBase"}) {
            Cursor c(data.db, QString::fromLatin1(single));
            c.open();
            QCOMPARE(c.recordCount(), 1);
        }
        for (const char *empty : {"OrdoBase", "MedBase", "CorrespBase", "PaBase", "ConBase", "LaboBase",
                                  "CourBase", "LivreBase"}) {
            Cursor c(data.db, QString::fromLatin1(empty));
            c.open();
            QCOMPARE(c.recordCount(), 0);
        }

        // NUMLIST as index field puts the one seeded row on NUMLIST 1 when the cursor opens.
        Cursor list(data.db, QStringLiteral("ListBase"));
        list.setIndexFields({QStringLiteral("NUMLIST")});
        list.open();
        QCOMPARE(list.asInt(QStringLiteral("NUMLIST")), 1);
        QCOMPARE(list.text(QStringLiteral("POLICE4")), QStringLiteral("€"));
        QStringList codes;
        QList<Money> tariffs;
        // The seeded ACTE text holds one line per act, "code$tariff". section(u'$', 1) keeps
        // everything after the first '$', so a tariff that itself held a '$' would still reach
        // Money::parse whole.
        for (const QString &line : list.text(QStringLiteral("ACTE")).split(u'\n')) {
            codes << line.section(u'$', 0, 0);
            // A line whose tariff fails to parse becomes -1 unit, a value the expected list never
            // holds, so the comparison below fails instead of skipping the line.
            tariffs << Money::parse(line.section(u'$', 1)).value_or(Money::fromUnits(-1));
        }
        QCOMPARE(codes, (QStringList{QStringLiteral("G"), QStringLiteral("VG"), QStringLiteral("MD"),
                                     QStringLiteral("GL1"), QStringLiteral("GL2"), QStringLiteral("GL3"),
                                     QStringLiteral("APC")}));
        // The tariffs are given in cents: 3000 cents is 30 units, 1000 is 10 and 6000 is 60.
        QCOMPARE(tariffs, (QList<Money>{Money::fromCents(3000), Money::fromCents(3000), Money::fromCents(1000),
                                        Money::fromCents(6000), Money::fromCents(6000), Money::fromCents(6000),
                                        Money::fromCents(6000)}));
    }

    // Three patients written and the folder opened again: the rows are still there and the seeded
    // practitioner is still one row, so a second opening adds no seeds.
    void reopenKeepsData()
    {
        QTemporaryDir dir;
        makeDataSet(dir.path(), 3);
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        db.open(dir.path());
        Cursor pa(db, QStringLiteral("PaBase"));
        pa.open();
        QCOMPARE(pa.recordCount(), 3);
        Cursor prat(db, QStringLiteral("PratBase"));
        prat.open();
        QCOMPARE(prat.recordCount(), 1); // not seeded twice
    }

    void ownerOnlyPermissions()
    {
        QTemporaryDir parent;
        // The subfolder does not exist yet, so Database::open must create it itself and give it
        // its rights.
        const QString folder = parent.path() + QStringLiteral("/Donnees");
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        db.open(folder);
        const auto owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions folderPerms = QFile::permissions(folder);
        // The folder needs read, write and execute for its owner, since without execute none of
        // its files could be reached.
        QVERIFY((folderPerms & (owner | QFileDevice::ExeOwner)) == (owner | QFileDevice::ExeOwner));
        QVERIFY(!(folderPerms & others));
        const QFileDevice::Permissions filePerms = QFile::permissions(db.filePath());
        QVERIFY((filePerms & owner) == owner);
        // Hidden files are listed too, so files of the engine or the lock beside the data file are
        // held to the same rule.
        for (const QFileInfo &file : QDir(folder).entryInfoList(QDir::Files | QDir::Hidden))
            QVERIFY2(!(file.permissions() & others), qPrintable(file.fileName()));
    }

    // Each row names how the file is spoiled and words the refusal message must hold. The words
    // are in the program's own language and are matched as parts of the message, not as the whole
    // of it.
    void badFilesAreRefusedUntouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("text file") << "text" << "n'est pas une base de données de Tavolix";
        QTest::newRow("garbage pages") << "damaged" << "endommagé";
        QTest::newRow("truncated") << "truncated" << "endommagé";
        QTest::newRow("newer version") << "newer" << "version plus récente";
        QTest::newRow("another program's database") << "foreign" << "n'est pas une base de données de Tavolix";
        QTest::newRow("another program's database, version 1")
            << "foreign version 1" << "n'est pas une base de données de Tavolix";
        QTest::newRow("trigger") << "trigger" << "déclencheur « efface »";
        QTest::newRow("view in place of a table") << "view" << "la vue « PaBase »";
        QTest::newRow("extra table") << "extra table" << "la table « Autre »";
        QTest::newRow("extra column") << "extra column" << "la table « PaBase »";
        QTest::newRow("missing index") << "missing index" << "l'index « LivreBase_INDDAT »";
        // The words here are only the common start of the message, since a file with the program's
        // tables but version 0 is told apart from one of another program by the rest of it.
        QTest::newRow("unknown older version") << "version 0 with tables" << "n'est pas une base de données";
        // Only a missing file is a first start: an empty or cut file is never made a new data set.
        QTest::newRow("empty file") << "empty" << "est vide (0 octet)";
        // The number of bytes appears in the message, so the row checks both that the size is told
        // and that it is the 1000 bytes the setup leaves.
        QTest::newRow("too short to hold a data set") << "short" << "est trop court (1000 octets)";
        QTest::newRow("header of the engine alone") << "header only" << "est trop court";
        // Written through a log the program does not use: opening would convert it.
        QTest::newRow("write-ahead log mode") << "wal mode" << "« WAL »";
        QTest::newRow("another file's write-ahead log beside it") << "foreign wal" << "Tavolix.db-wal";
    }
    // Builds the spoiled file for the row's kind, takes a digest of it and the list of files
    // beside it, and checks that open throws a DataError naming the file and the row's words, that
    // the Database stays closed and that neither the file nor the folder changes.
    void badFilesAreRefusedUntouched()
    {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        QTemporaryDir dir;
        // Every kind writes at the place the program would open, so open meets the spoiled file
        // and not a missing one.
        const QString path = dir.path() + u'/' + Database::fileName();
        if (kind == QStringLiteral("text")) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("NOM;PRENOM\nMartin;Paul\n");
        } else if (kind == QStringLiteral("empty") || kind == QStringLiteral("short")) {
            // A disk that filled, a copy cut short: nothing, or the first bytes of a data set.
            makeDataSet(dir.path(), 20);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // A data set of 20 patients cut to 0 or to 1000 bytes: the real first bytes of a data
            // set are there in the short case, so the file cannot be refused just for not looking
            // like the engine's file.
            QVERIFY(f.resize(kind == QStringLiteral("short") ? 1000 : 0));
        } else if (kind == QStringLiteral("header only")) {
            // What the engine leaves of a database that holds nothing.
            withConnection(path, [](QSqlDatabase &db) {
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE x (a)")));
                QVERIFY(q.exec(QStringLiteral("DROP TABLE x")));
            });
            // Creating then dropping a table leaves a file the engine wrote, with a header but no
            // table; the size check proves the file exists and is not empty, so this row is not
            // the empty-file row again.
            QVERIFY(QFileInfo(path).size() > 0);
        } else if (kind == QStringLiteral("wal mode")) {
            makeDataSet(dir.path(), 20);
            withConnection(path, [](QSqlDatabase &db) {
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")) && q.next());
                QCOMPARE(q.value(0).toString(), QStringLiteral("wal"));
            });
            EngineFiles::removeJournals(path);
        } else if (kind == QStringLiteral("foreign wal")) {
            makeDataSet(dir.path(), 20);
            QTemporaryDir other;
            const QString otherPath = other.path() + QStringLiteral("/autre.sqlite");
            withConnection(otherPath, [&](QSqlDatabase &db) {
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode=WAL")));
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (x)")));
                QVERIFY(q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
                // The copy is taken while the other connection is still open; closing the last
                // connection would checkpoint the log into its own file and remove it, leaving
                // nothing to copy.
                QVERIFY(QFile::copy(otherPath + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
            });
            // The copied log must hold the inserted row, so it is not empty; an empty log beside
            // the file would test something else.
            QVERIFY(QFileInfo(path + QStringLiteral("-wal")).size() > 0);
        } else if (kind.startsWith(QStringLiteral("foreign"))) {
            withConnection(path, [&](QSqlDatabase &db) {
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE clients (nom TEXT)")));
                // Only the row "another program's database, version 1" ends with "1": its file
                // carries version 1, so a version number alone must not pass a file with foreign
                // tables.
                if (kind.endsWith(QStringLiteral("1")))
                    QVERIFY(q.exec(QStringLiteral("PRAGMA user_version=1")));
            });
        } else if (schemaChanges().contains(kind)) {
            makeDataSet(dir.path(), 20);
            withConnection(path, [&](QSqlDatabase &db) {
                QSqlQuery q(db);
                // Each statement is shown if it fails, so a failing row tells which change could
                // not even be made.
                for (const QString &sql : schemaChanges().value(kind))
                    QVERIFY2(q.exec(sql), qPrintable(sql));
            });
        } else {
            // 200 patients give a file of more than 20 pages of 4096 bytes, checked below, so a
            // cut or damaged middle falls inside the data and not in the header.
            makeDataSet(dir.path(), 200);
            QVERIFY(QFile::exists(path));
            if (kind == QStringLiteral("newer")) {
                withConnection(path, [](QSqlDatabase &db) {
                    QSqlQuery q(db);
                    // One version above the one the program knows, so the file looks like the work
                    // of a newer program.
                    QVERIFY(q.exec(QStringLiteral("PRAGMA user_version=%1").arg(Schema::Version + 1)));
                });
            } else {
                QFile f(path);
                QVERIFY(f.open(QIODevice::ReadWrite));
                const qint64 size = f.size();
                QVERIFY(size > 20 * 4096);
                if (kind == QStringLiteral("truncated")) {
                    // Halving the file: for a file of 100 pages (409 600 bytes) the last 50 pages
                    // are lost.
                    QVERIFY(f.resize(size / 2));
                } else {
                    // Three pages of random bytes from a fixed seed, so every run spoils the file
                    // the same way.
                    QByteArray garbage(3 * 4096, '\0');
                    QRandomGenerator rng(42);
                    for (char &c : garbage)
                        c = char(rng.bounded(256));
                    // Dividing by 4096 before halving lands the write on a page boundary: a file
                    // of 101 pages (413 696 bytes) gives page 50, offset 204 800, and pages 50 to
                    // 52 are overwritten.
                    f.seek((size / 4096 / 2) * 4096);
                    f.write(garbage);
                }
            }
        }
        // Taken after the setup and before the open, so any write the open made, even one that
        // left the file the same length, changes the digest.
        const QByteArray before = digest(path);
        const QStringList filesBefore = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        try {
            db.open(dir.path());
            QFAIL("opened");
        } catch (const DataError &e) {
            // The path is compared in native separators, as the message shows it to the user.
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(words), qPrintable(e.message()));
        }
        // A refused open must leave the Database closed, whatever it had begun before finding the
        // fault.
        QVERIFY(!db.isOpen());
        QCOMPARE(digest(path), before);
        // Nothing made beside it either (no shared memory file of the engine, no new data set).
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
    }

    // A first start cut short leaves its hidden partial file only; the next start makes the
    // data set again, and leaves nothing else behind.
    void firstStartCutShortIsMadeAgain()
    {
        QTemporaryDir dir;
        // Both leftovers start with the engine's 16-byte header string followed by 100 bytes of
        // filler, so they look like the start of a data set but are not one.
        for (const char *leftover : {"/.Tavolix.db.partial", "/.Tavolix.db.partial-journal"}) {
            QFile f(dir.path() + QString::fromLatin1(leftover));
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The explicit length 16 keeps the terminating zero byte, which the two-argument
            // constructor would otherwise drop as the end of the string.
            f.write(QByteArray("SQLite format 3\0", 16) + QByteArray(100, '\x7f'));
        }
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        db.open(dir.path());
        Cursor prat(db, QStringLiteral("PratBase"));
        prat.open();
        QCOMPARE(prat.recordCount(), 1);
        db.close();
        // After closing, the folder holds the data file alone: the partial file, its journal and
        // anything the engine made while open are all gone.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{Database::fileName()});
        // An empty string from checkSchema means no problem was found.
        QCOMPARE(Database::checkSchema(dir.path() + u'/' + Database::fileName()), QString());
    }

    // A folder at the lock's name blocks no start in silence: the doctor is told what it is and where.
    void lockThatIsAFolderIsNamed()
    {
        QTemporaryDir dir;
        makeDataSet(dir.path(), 1);
        // The lock lives beside the data file under this fixed name; making a folder there leaves
        // no file the lock could be written to.
        const QString lockPath = dir.path() + QStringLiteral("/tavolix.lock");
        QVERIFY(QDir().mkdir(lockPath));
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        try {
            db.open(dir.path());
            QFAIL("opened");
        } catch (const DataError &e) {
            // The message must not call the data set already open, since no running copy holds it.
            QVERIFY2(!e.message().contains(QStringLiteral("déjà ouvert")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("n'est pas un fichier mais un dossier")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(lockPath)), qPrintable(e.message()));
        }
        // The folder is left in place: the program names it but does not remove it.
        QVERIFY(QFileInfo(lockPath).isDir());
    }

    // A data file that the account may not read is said to be unreadable, not read-only. The
    // administrator reads every file whatever its rights: run so, the test opens the file
    // under an ordinary account instead ("nobody").
    void unreadableFileIsToldUnreadable()
    {
        QTemporaryDir dir;
        makeDataSet(dir.path(), 2);
        const QString path = dir.path() + u'/' + Database::fileName();
        const QByteArray before = digest(path);
        // Running with effective user 0, the test hands the folder and file to the account named
        // below and switches to it for the open alone, since otherwise the cleared rights would
        // not stop the read.
        const bool administrator = ::geteuid() == 0;
        const uid_t nobody = 65534;
        if (administrator) {
            QVERIFY(::chown(QFile::encodeName(dir.path()).constData(), nobody, nobody) == 0);
            QVERIFY(::chown(QFile::encodeName(path).constData(), nobody, nobody) == 0);
        }
        // Clears every right on the file, including the owner's.
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        QString message;
        // The switch comes after the Database is built, so only the open runs under the other
        // account.
        if (administrator)
            QVERIFY(::seteuid(nobody) == 0);
        try {
            db.open(dir.path());
        } catch (const DataError &e) {
            message = e.message();
        }
        const bool opened = db.isOpen();
        db.close();
        if (administrator)
            QVERIFY(::seteuid(0) == 0);
        QVERIFY(!opened);
        QVERIFY2(message.contains(QStringLiteral("ne peut pas être lu")), qPrintable(message));
        // A file that cannot be read must not be told as read-only, the message for a file that
        // can be read but not written.
        QVERIFY2(!message.contains(QStringLiteral("lecture seule")), qPrintable(message));
        QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
        // Still no right at all: the program did not change the rights to get in.
        QCOMPARE(QFile::permissions(path) & ownerOnlyMask(), QFileDevice::Permissions());
        // The owner's read and write are given back so the digest can read the file and the
        // temporary folder can be removed.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(digest(path), before);
    }

    // The same check, on a file that is not open, for a copy about to be restored.
    void schemaCheckOfAClosedFile()
    {
        // checkSchema takes a file path and opens no Database, so it can check a copy before it
        // replaces the data set.
        QTemporaryDir dir;
        makeDataSet(dir.path(), 3);
        const QString path = dir.path() + u'/' + Database::fileName();
        QCOMPARE(Database::checkSchema(path), QString());
        withConnection(path, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            // The trigger change from schemaChanges(), applied alone to a sound data set of three
            // patients.
            QVERIFY(q.exec(schemaChanges().value(QStringLiteral("trigger")).first()));
        });
        const QByteArray before = digest(path);
        // Checking a bad file gives a message naming the file and the trigger, and must leave the
        // file as it was.
        const QString problem = Database::checkSchema(path);
        QVERIFY2(problem.contains(QDir::toNativeSeparators(path)), qPrintable(problem));
        QVERIFY2(problem.contains(QStringLiteral("efface")), qPrintable(problem));
        QCOMPARE(digest(path), before);
    }

    // A copy of the folder taken in the middle of a write is what a power cut leaves.
    void writeCutShortIsRolledBack()
    {
        QTemporaryDir dir, copy;
        makeDataSet(dir.path(), 200);
        const QString path = dir.path() + u'/' + Database::fileName();
        const QString copied = copy.path() + u'/' + Database::fileName();
        // With a cache of one page the engine must write changed pages into the file before the
        // transaction ends, so the file copied mid-transaction holds changed pages and the journal
        // beside it holds the old ones.
        withConnection(path, [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size=1")));
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            // Every row gets a new name and its ATCDMED doubled from 300 to 600 characters, so
            // playback can be seen in both columns.
            QVERIFY(q.exec(QStringLiteral("UPDATE PaBase SET NOM = 'Perdu', ATCDMED = ATCDMED || ATCDMED")));
            // File and journal are copied while the transaction is still open, as a power cut
            // would leave them.
            QVERIFY(QFile::copy(path, copied));
            QVERIFY(QFile::copy(path + QStringLiteral("-journal"), copied + QStringLiteral("-journal")));
            // Rolling back puts the source folder back; only the copy is left with the cut write.
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        });
        // Proves the copied journal is one the engine would play back, so the test below checks a
        // real playback.
        QVERIFY(startsAsAJournalToPlayBack(copied + QStringLiteral("-journal")));
        const QByteArray fileBefore = digest(copied), journalBefore = digest(copied + QStringLiteral("-journal"));
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        // Opening the copy plays its journal back: 200 rows, the first named Patient0 again and
        // its ATCDMED back at 300 characters.
        db.open(copy.path());
        Cursor pa(db, QStringLiteral("PaBase"));
        pa.open();
        QCOMPARE(pa.recordCount(), 200);
        QCOMPARE(pa.text(QStringLiteral("NOM")), QStringLiteral("Patient0"));
        QCOMPARE(pa.text(QStringLiteral("ATCDMED")).size(), 300);
        // The journal is gone after playback; it is not left beside the file where it could be
        // played again.
        QVERIFY(!QFile::exists(copied + QStringLiteral("-journal")));

        // What was there before the journal was played back is kept, for the owner only.
        const QString kept = copy.path() + QStringLiteral("/Récupération");
        // The recovery folder keeps owner read, write and execute and nothing for group or others.
        QCOMPARE(QFile::permissions(kept) & ownerOnlyMask(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Both names carry the fixed clock's date and time. The journal's copy gets the suffix
        // ".copie", a name the engine does not look for, so opening the kept file would not replay
        // the journal into it.
        QCOMPARE(QDir(kept).entryList(QDir::Files),
                 (QStringList{QStringLiteral("Tavolix-20250615-100000.db"),
                              QStringLiteral("Tavolix-20250615-100000.db-journal.copie")}));
        // The kept file is byte for byte the copied file as it was before playback, and the kept
        // journal likewise.
        QCOMPARE(digest(kept + QStringLiteral("/Tavolix-20250615-100000.db")), fileBefore);
        QCOMPARE(digest(kept + QStringLiteral("/Tavolix-20250615-100000.db-journal.copie")), journalBefore);
        for (const QFileInfo &file : QDir(kept).entryInfoList(QDir::Files))
            QCOMPARE(file.permissions() & ownerOnlyMask(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Copies kept beside their journal under the engine's own name (by an earlier version)
    // are given the journal name no engine plays back, at the next playback.
    void earlierCopiesLoseTheJournalName()
    {
        // The copy of the data set is made both into the recovery folder under an earlier time
        // stamp and into the folder to open, so the open has a journal to play back and thus a
        // reason to look at the recovery folder.
        QTemporaryDir dir, copy;
        makeDataSet(dir.path(), 200);
        const QString path = dir.path() + u'/' + Database::fileName();
        const QString kept = copy.path() + QStringLiteral("/Récupération");
        QVERIFY(QDir().mkpath(kept));
        const QString earlier = kept + QStringLiteral("/Tavolix-20240101-090000.db");
        withConnection(path, [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size=1")));
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            QVERIFY(q.exec(QStringLiteral("UPDATE PaBase SET ATCDMED = ATCDMED || ATCDMED")));
            for (const QString &to : {earlier, copy.path() + u'/' + Database::fileName()}) {
                QVERIFY(QFile::copy(path, to));
                QVERIFY(QFile::copy(path + QStringLiteral("-journal"), to + QStringLiteral("-journal")));
            }
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        });
        QVERIFY(startsAsAJournalToPlayBack(earlier + QStringLiteral("-journal")));
        const QByteArray journal = digest(earlier + QStringLiteral("-journal"));
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        db.open(copy.path());
        // After the playback the earlier copy's journal has lost its engine name and kept its
        // bytes under the ".copie" name.
        QVERIFY(!QFileInfo::exists(earlier + QStringLiteral("-journal")));
        QCOMPARE(digest(earlier + QStringLiteral("-journal.copie")), journal);
        // No file in the recovery folder is left with a name ending in "-journal".
        for (const QString &name : QDir(kept).entryList(QDir::Files))
            QVERIFY2(!name.endsWith(QStringLiteral("-journal")), qPrintable(name));
    }

    // A journal cut before its header was written holds nothing to play back: the file opens
    // as it is, and no copy is made.
    void journalWithoutHeaderIsIgnored()
    {
        QTemporaryDir dir;
        makeDataSet(dir.path(), 5);
        const QString path = dir.path() + u'/' + Database::fileName();
        {
            QFile journal(path + QStringLiteral("-journal"));
            QVERIFY(journal.open(QIODevice::WriteOnly));
            // 4096 zero bytes lack the journal magic, so the engine would not play the file back.
            journal.write(QByteArray(4096, '\0'));
        }
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        db.open(dir.path());
        Cursor pa(db, QStringLiteral("PaBase"));
        pa.open();
        QCOMPARE(pa.recordCount(), 5);
        // No recovery folder is made when there is nothing to play back.
        QVERIFY(!QFileInfo::exists(dir.path() + QStringLiteral("/Récupération")));
    }

    // The journal of another file beside a sound one (a backup copied in by hand after a
    // crash, another program's file) is not played back into it for good: the file and its
    // journal are put back as they were, whichever check the playback fails.
    void foreignJournalIsUndone_data()
    {
        // otherProgram picks whether the journal comes from another data set of the program or
        // from a file of another program.
        QTest::addColumn<bool>("otherProgram");
        QTest::addColumn<QString>("why");
        QTest::newRow("journal of another data set: damaged pages") << false << "l'aurait endommagé";
        QTest::newRow("journal of another program's file: sound pages, another schema")
            << true << "une autre base de données (la table « t » ne vient pas de Tavolix)";
    }
    void foreignJournalIsUndone()
    {
        QFETCH(bool, otherProgram);
        QFETCH(QString, why);
        QTemporaryDir dir, other;
        // The sound data set has 600 patients. In the other-data-set case the journal comes from a
        // data set of 1500, so its pages do not fit the smaller file and the check that finds
        // damaged pages fails.
        makeDataSet(dir.path(), 600);
        const QString path = dir.path() + u'/' + Database::fileName();
        const QString otherPath = other.path() + (otherProgram ? QStringLiteral("/clients.sqlite") : u'/' + Database::fileName());
        if (otherProgram) {
            withConnection(otherPath, [&](QSqlDatabase &db) {
                QSqlQuery q(db);
                QVERIFY(q.exec(QStringLiteral("CREATE TABLE t (x)")));
                QVERIFY(q.exec(QStringLiteral("INSERT INTO t VALUES (1)")));
            });
        } else {
            makeDataSet(other.path(), 1500);
        }
        withConnection(otherPath, [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA cache_size=1")));
            QVERIFY(q.exec(QStringLiteral("BEGIN")));
            if (otherProgram)
                QVERIFY(q.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                              "WHERE i < 3000) INSERT INTO t SELECT randomblob(300) FROM n")));
            else
                QVERIFY(q.exec(QStringLiteral("UPDATE PaBase SET NOM = 'Autre', ATCDMED = ATCDMED || ATCDMED")));
            // The other file's journal is copied beside the sound data file under that file's own
            // journal name, as a hand copy after a crash would place it.
            QVERIFY(QFile::copy(otherPath + QStringLiteral("-journal"), path + QStringLiteral("-journal")));
            QVERIFY(q.exec(QStringLiteral("ROLLBACK")));
        });
        // Proves the placed journal would be played back by the engine, so the program really
        // meets it.
        QVERIFY(startsAsAJournalToPlayBack(path + QStringLiteral("-journal")));
        const QByteArray fileBefore = digest(path), journalBefore = digest(path + QStringLiteral("-journal"));
        const QString kept = dir.path() + QStringLiteral("/Récupération");
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        try {
            db.open(dir.path());
            QFAIL("opened");
        } catch (const DataError &e) {
            // What was done, the folder that holds the copies and how to bring the journal back.
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
            QVERIFY2(e.message().contains(why), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("remis tel qu'il était, avec son journal")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(kept)), qPrintable(e.message()));
            // The message lists each kept file by name with what it holds.
            QVERIFY2(e.message().contains(QStringLiteral("Tavolix-20250615-100000.db : le fichier de données tel qu'il était")),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("Tavolix-20250615-100000.db-journal.copie : son journal")),
                     qPrintable(e.message()));
            // The message tells the name under which the journal must be put back for the engine
            // to find it.
            QVERIFY2(e.message().contains(QStringLiteral("sous le nom Tavolix.db-journal")), qPrintable(e.message()));
            // The message must not claim the file was not changed: it was changed by the playback
            // and then put back.
            QVERIFY2(!e.message().contains(QStringLiteral("n'a pas été modifié")), qPrintable(e.message()));
        }
        QVERIFY(!db.isOpen());
        // Both the data file and the journal beside it are exactly as before the open.
        QCOMPARE(digest(path), fileBefore);
        QCOMPARE(digest(path + QStringLiteral("-journal")), journalBefore);
        // No copy lies beside a journal that an engine would play back into it: opened, the copy
        // is the data set as it was.
        QCOMPARE(QDir(kept).entryList(QDir::Files),
                 (QStringList{QStringLiteral("Tavolix-20250615-100000.db"),
                              QStringLiteral("Tavolix-20250615-100000.db-journal.copie")}));
        const QString keptFile = kept + QStringLiteral("/Tavolix-20250615-100000.db");
        // The kept file passes checkSchema and matches the sound file, so opening it gives the
        // data set as it was before the playback.
        QCOMPARE(Database::checkSchema(keptFile), QString());
        QCOMPARE(digest(keptFile), fileBefore);
        QCOMPARE(digest(keptFile + QStringLiteral("-journal.copie")), journalBefore);

        // The way out the message gives: the journal taken out of the folder, the data open as they were.
        QVERIFY(QFile::rename(path + QStringLiteral("-journal"), other.path() + QStringLiteral("/mis-de-cote")));
        db.open(dir.path());
        Cursor pa(db, QStringLiteral("PaBase"));
        pa.open();
        QCOMPARE(pa.recordCount(), 600);
    }

    // A second Database on a folder that one already holds is refused with a message naming the
    // folder; once the first is closed, the second opens.
    void secondOpenIsRefused()
    {
        TempDataSet data;
        Database second(data.clock);
        try {
            second.open(data.dir.path());
            QFAIL("opened twice");
        } catch (const DataError &e) {
            QVERIFY(e.message().contains(QStringLiteral("déjà ouvert")));
            QVERIFY(e.message().contains(QDir::toNativeSeparators(data.db.folder())));
        }
        QVERIFY(data.db.isOpen());
        data.db.close();
        // The same Database object that was refused can open after the lock is released: a refused
        // open leaves nothing in it that blocks a later one.
        second.open(data.dir.path());
        QVERIFY(second.isOpen());
    }

    void backupCopyIsForTheOwnerOnly()
    {
        TempDataSet data;
        QTemporaryDir target;
        // The target folder lets others read and enter it, so any owner-only rights on the copy
        // come from backupTo itself and not from the folder.
        QVERIFY(QFile::setPermissions(target.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                         | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                         | QFileDevice::ExeOther));
        const QString copy = target.path() + u'/' + Database::fileName();
        data.db.backupTo(copy);
        QCOMPARE(QFile::permissions(copy) & ownerOnlyMask(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // A folder or file that the user made read-only is left so, and the program says why it stops.
    void readOnlyIsLeftReadOnly_data()
    {
        QTest::addColumn<bool>("wholeFolder");
        QTest::newRow("read-only folder") << true;
        QTest::newRow("read-only file") << false;
    }
    void readOnlyIsLeftReadOnly()
    {
        // wholeFolder picks whether the folder or the data file is made read-only.
        QFETCH(bool, wholeFolder);
        QTemporaryDir dir;
        makeDataSet(dir.path(), 3);
        const QString path = dir.path() + u'/' + Database::fileName();
        const QString target = wholeFolder ? dir.path() : path;
        // A folder keeps owner execute so its files can still be reached; the file case keeps only
        // owner read.
        const auto readOnly = wholeFolder ? (QFileDevice::ReadOwner | QFileDevice::ExeOwner)
                                          : QFileDevice::Permissions(QFileDevice::ReadOwner);
        QVERIFY(QFile::setPermissions(target, readOnly));
        const QByteArray before = digest(path);
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        try {
            db.open(dir.path());
            QFAIL("opened");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("lecture seule")), qPrintable(e.message()));
            // The message names what is read-only: the folder in one row, the file in the other.
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(target)), qPrintable(e.message()));
        }
        QVERIFY(!db.isOpen());
        // The User bits are masked out, as they depend on the current account; what is left must
        // be exactly the rights the test set, so the program did not give itself write access.
        QCOMPARE(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 readOnly);
        // Write is given back so the temporary folder can be removed.
        QVERIFY(QFile::setPermissions(target, readOnly | QFileDevice::WriteOwner));
        QCOMPARE(digest(path), before);
    }

    // A lock file that no running copy holds is taken over; one that a copy holds is not.
    void abandonedLockIsTakenOver_data()
    {
        // Each row writes a different content into a lock that no running copy holds.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty, after a power cut") << QByteArray();
        QTest::newRow("unreadable") << QByteArray("\0\0\0\0", 4);
        // Three lines: a number, the test program's name and this machine's host name.
        QTest::newRow("of a copy that is gone")
            << (QByteArray("2147480000\ntst_database\n") + QSysInfo::machineHostName().toUtf8() + '\n');
    }
    void abandonedLockIsTakenOver()
    {
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        makeDataSet(dir.path(), 1);
        const QString lockPath = dir.path() + QStringLiteral("/tavolix.lock");
        {
            QFile lock(lockPath);
            QVERIFY(lock.open(QIODevice::WriteOnly));
            lock.write(content);
            lock.close();
            QVERIFY(lock.open(QIODevice::ReadWrite));
            // The file is written and closed first, then opened again to set its modification time
            // ten minutes in the past, so it does not look freshly written.
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-600), QFileDevice::FileModificationTime));
        }
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        db.open(dir.path());
        QVERIFY(db.isOpen());
        // Taken over, the lock now tells this running copy to the next one.
        Database second(clock);
        try {
            second.open(dir.path());
            QFAIL("opened twice");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("déjà ouvert")), qPrintable(e.message()));
        }
        // The lock was written again by the taking over, so even the row that began empty leaves a
        // lock that is not empty.
        QVERIFY(QFileInfo(lockPath).size() > 0);
    }

    // A damaged page that only the background reading finds: nothing was written before it,
    // and nothing is written after it.
    void noWriteBeforeThePagesAreChecked()
    {
        QTemporaryDir dir;
        makeDataSet(dir.path(), 400);
        const QString path = dir.path() + u'/' + Database::fileName();
        withConnection(path, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            // POLICE4 is emptied before the damage, so an empty value read later shows that no
            // write of the program reached the file.
            QVERIFY(q.exec(QStringLiteral("UPDATE ListBase SET POLICE4 = ''")));
        });
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            // One random page is written at two thirds of the file: a file of 90 pages gets page
            // 60, offset 245 760. Page data may be damaged while the structure stays readable.
            const qint64 pages = f.size() / 4096;
            QByteArray garbage(4096, '\0');
            QRandomGenerator rng(7);
            for (char &c : garbage)
                c = char(rng.bounded(256));
            f.seek((pages * 2 / 3) * 4096);
            f.write(garbage);
        }
        const QByteArray before = digest(path);
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        // With StructureFirst the open checks only the structure and reads the pages in the
        // background, so it succeeds on this file.
        db.open(dir.path(), Database::Check::StructureFirst);
        Cursor list(db, QStringLiteral("ListBase"));
        list.open();
        QCOMPARE(list.text(QStringLiteral("POLICE4")), QString());
        list.edit();
        list.setText(QStringLiteral("POLICE4"), QStringLiteral("€"));
        try {
            // The post must fail with a message that the file is damaged and names it; the write
            // waits for the page check and is refused once the damage is found.
            list.post();
            QFAIL("written");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("endommagé")), qPrintable(e.message()));
            QVERIFY2(e.message().contains(QDir::toNativeSeparators(path)), qPrintable(e.message()));
        }
        // The refused edit is cancelled so the cursor leaves edit mode before the Database is
        // closed.
        list.cancel();
        // A plain statement through the Database is refused too once the damage is known.
        QVERIFY_THROWS_EXCEPTION(DataError, db.exec(QStringLiteral("UPDATE ListBase SET POLICE4 = '$'")));
        // After the refusal the Database reports the problem it found.
        QVERIFY(!db.integrityProblem().isEmpty());
        db.close();
        // The file is unchanged after closing, so nothing of the refused writes reached it.
        QCOMPARE(digest(path), before);
    }

    // A save asked for while the pages are still being read waits for the end, says so, and
    // is then made.
    void writeWaitsForTheCheck()
    {
        QTemporaryDir dir;
        makeDataSet(dir.path(), 20);
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        DatabaseOptions lateCheck;
        // The background page check starts 1.2 seconds late, so the first post certainly comes
        // while the pages are still being read.
        lateCheck.pageCheckDelay = std::chrono::milliseconds(1200);
        {
            Database db(clock, lateCheck);
            db.open(dir.path(), Database::Check::StructureFirst);
            int started = 0, progress = 0, finished = 0;
            // The counters are read after each post; the signals must come from inside post, while
            // it waits.
            connect(&db, &Database::checkWaitStarted, this, [&] { ++started; });
            connect(&db, &Database::checkWaitProgress, this, [&] { ++progress; });
            connect(&db, &Database::checkWaitFinished, this, [&] { ++finished; });
            Cursor pa(db, QStringLiteral("PaBase"));
            pa.open();
            pa.edit();
            pa.setText(QStringLiteral("NOM"), QStringLiteral("Attendu"));
            pa.post();
            // The first post waited once: one start, at least one progress signal and one end.
            QCOMPARE(started, 1);
            QVERIFY(progress > 0);
            QCOMPARE(finished, 1);
            pa.edit();
            pa.setText(QStringLiteral("PRENOM"), QStringLiteral("Ensuite"));
            pa.post();
            // The second post found the check done and did not wait again.
            QCOMPARE(started, 1);
            Cursor check(db, QStringLiteral("PaBase"));
            check.open();
            // A new cursor reads both values, so both posts reached the data set.
            QCOMPARE(check.text(QStringLiteral("NOM")), QStringLiteral("Attendu"));
            QCOMPARE(check.text(QStringLiteral("PRENOM")), QStringLiteral("Ensuite"));
        }

        // A write started while another waits (from an event run meanwhile) waits with it.
        Database db(clock, lateCheck);
        db.open(dir.path(), Database::Check::StructureFirst);
        bool nested = false;
        // The handler runs a second write from inside the first one's wait, once only, guarded by
        // `nested`.
        connect(&db, &Database::checkWaitProgress, this, [&] {
            if (!nested) {
                nested = true;
                db.exec(QStringLiteral("UPDATE PaBase SET ASSNOM = 'Imbriqué'"));
            }
        });
        // Both UPDATEs touch every row; if either were lost, fewer than 20 rows would hold both
        // values.
        db.exec(QStringLiteral("UPDATE PaBase SET ASSPRENOM = 'Dehors'"));
        QVERIFY(nested);
        QSqlQuery q(db.connection());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM PaBase WHERE ASSNOM = 'Imbriqué' AND ASSPRENOM = 'Dehors'")));
        QVERIFY(q.next());
        // All 20 patients hold both values, so the write run during the wait and the one that
        // waited were both made.
        QCOMPARE(q.value(0).toInt(), 20);
    }

    void everyCommitSyncsFileJournalAndFolder()
    {
        TempDataSet data;
        QSqlQuery q(data.db.connection());
        QVERIFY(q.exec(QStringLiteral("PRAGMA journal_mode")) && q.next());
        // The journal is the kind deleted after each commit, not a write-ahead log.
        QCOMPARE(q.value(0).toString(), QStringLiteral("delete"));
        QVERIFY(q.exec(QStringLiteral("PRAGMA synchronous")) && q.next());
        QCOMPARE(q.value(0).toInt(), 3); // EXTRA
    }

    // A data set of the first version gets the folded name keys: its names sort and are found
    // without case or accents, and its structure is the current one.
    void firstVersionIsBroughtUp()
    {
        // Builds a version-1 data set by hand from the schema's own version-1 statements, with
        // names differing only in case and accents, then opens it through the program.
        QTemporaryDir dir;
        const QString path = dir.path() + u'/' + Database::fileName();
        withConnection(path, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            for (const QString &sql : Schema::createStatements(1))
                QVERIFY2(q.exec(sql), qPrintable(sql));
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version=1")));
            // The names are inserted through plain SQL, so they get no folded key until the
            // program brings the file up.
            for (const char *nom : {"dupont", "FAURE", "\xc3\x89mile", "Dupont", "Abel"})
                QVERIFY(q.exec(QStringLiteral("INSERT INTO PaBase (NOM, PRENOM) VALUES ('%1', 'Jean')")
                                   .arg(QString::fromUtf8(nom))));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO CorrespBase (NOM) VALUES ('dr Zola'), ('Dr Abel')")));
        });
        // A version-1 file as the program made it passes the check before it is brought up.
        QCOMPARE(Database::checkSchema(path), QString());
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        {
            Database db(clock);
            db.open(dir.path());
            Cursor pa(db, QStringLiteral("PaBase"));
            pa.setIndexName(QStringLiteral("INDNOM"));
            pa.open();
            QStringList names;
            // Walks the whole name index in order. "Dupont" is inserted after "dupont" yet comes
            // first: names equal once folded are ordered by the name as written.
            for (pa.first(); !pa.eof(); pa.next())
                names << pa.text(QStringLiteral("NOM"));
            QCOMPARE(names, (QStringList{QStringLiteral("Abel"), QStringLiteral("Dupont"), QStringLiteral("dupont"),
                                         QString::fromUtf8("\xc3\x89mile"), QStringLiteral("FAURE")}));
            // A lower-case search without the accent finds the name that starts with an accented
            // capital.
            pa.findNearest({QStringLiteral("emi")});
            QCOMPARE(pa.text(QStringLiteral("NOM")), QString::fromUtf8("\xc3\x89mile"));
            Cursor c(db, QStringLiteral("CorrespBase"));
            c.setIndexName(QStringLiteral("INDNOM"));
            c.open();
            // The first row of the correspondents' name index is the name that folds to "DR ABEL",
            // before the one that folds to "DR ZOLA", though its capital is in a different case.
            QCOMPARE(c.text(QStringLiteral("NOM")), QStringLiteral("Dr Abel"));
        }
        QCOMPARE(Database::checkSchema(path), QString());
        withConnection(path, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            QCOMPARE(q.value(0).toInt(), Schema::Version);
            // Every patient row got a folded key during the bring-up.
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM PaBase WHERE CLENOM IS NULL"))
                    && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            // The engine's own check knows every index: no collation of the program's is needed.
            QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        });
    }

    // A data set of the second version gets the journal's covering indexes, its lines kept,
    // and its structure is then exactly the current one.
    void secondVersionGetsTheJournalIndexes()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + u'/' + Database::fileName();
        withConnection(path, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            // Builds a version-2 data set from the schema's version-2 statements with two journal
            // lines, then opens it through the program.
            for (const QString &sql : Schema::createStatements(2))
                QVERIFY2(q.exec(sql), qPrintable(sql));
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version=2")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO LivreBase (DAT, NOM, NBR, ACTE, TARIF, MOYREG) VALUES "
                                          "('2025-01-10', 'DUPONT', 1, 'G', 300000, 'CHQ'), "
                                          "('2025-01-10', 'MARTIN', 2, 'G+MD', 400000, 'ESP')")));
        });
        QCOMPARE(Database::checkSchema(path), QString());
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        {
            Database db(clock);
            db.open(dir.path());
            Cursor livre(db, QStringLiteral("LivreBase"));
            livre.setIndexName(QStringLiteral("INDDAT"));
            livre.open();
            // 300 000 plus 400 000 gives 700 000 in the TARIF units the table stores.
            QCOMPARE(livre.sum(QStringLiteral("TARIF")), qint64(700000));
            // The query plan of a total by payment mode must name the covering index added by the
            // bring-up, so the totals are read from the index alone.
            QVERIFY(livre.totalsPlan(QStringLiteral("MOYREG"), {QStringLiteral("TARIF")})
                        .join(u'|')
                        .contains(QStringLiteral("COVERING INDEX LivreBase_INDDATREG")));
        }
        QCOMPARE(Database::checkSchema(path), QString());
        withConnection(path, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            QCOMPARE(q.value(0).toInt(), Schema::Version);
            QVERIFY(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE tbl_name = 'LivreBase' AND type = "
                                          "'index' ORDER BY name")));
            QStringList indexes;
            while (q.next())
                indexes << q.value(0).toString();
            // After the bring-up LivreBase has exactly these three indexes, none more.
            QCOMPARE(indexes, (QStringList{QStringLiteral("LivreBase_INDDAT"), QStringLiteral("LivreBase_INDDATNOM"),
                                           QStringLiteral("LivreBase_INDDATREG")}));
            QVERIFY(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("ok"));
        });
    }

    // A file of the second version that lacks one of its own indexes, or already holds one of
    // the third version's, is not what either version made: it is refused.
    void secondVersionIsCheckedExactly_data()
    {
        // Each row makes one change to a sound version-2 file and gives the words checkSchema must
        // report.
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("words");
        QTest::newRow("an index of the next version") << QStringLiteral("CREATE INDEX LivreBase_INDDATREG ON LivreBase "
                                                                        "(DAT, MOYREG, TARIF, NBR, ID)")
                                                      << QStringLiteral("l'index « LivreBase_INDDATREG »");
        QTest::newRow("its name index missing") << QStringLiteral("DROP INDEX PaBase_INDNOM")
                                                << QStringLiteral("l'index « PaBase_INDNOM » manque");
    }
    void secondVersionIsCheckedExactly()
    {
        QFETCH(QString, change);
        QFETCH(QString, words);
        QTemporaryDir dir;
        const QString path = dir.path() + u'/' + Database::fileName();
        withConnection(path, [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            for (const QString &sql : Schema::createStatements(2))
                QVERIFY2(q.exec(sql), qPrintable(sql));
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version=2")));
            QVERIFY2(q.exec(change), qPrintable(change));
        });
        // checkSchema is called a second time only to show its message if the check fails.
        QVERIFY2(Database::checkSchema(path).contains(words), qPrintable(Database::checkSchema(path)));
    }

    // A data set of the third version gets the shared rows' versions and authors, last in
    // their tables, its rows kept without a version until their next post; its structure is
    // then exactly the current one.
    void thirdVersionGetsTheRowVersions()
    {
        // Builds a version-3 data set with one patient and one consultation written by plain SQL,
        // then opens it through the program.
        QTemporaryDir dir;
        const QString path = dir.path() + u'/' + Database::fileName();
        withConnection(path, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            for (const QString &sql : Schema::createStatements(3))
                QVERIFY2(q.exec(sql), qPrintable(sql));
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version=3")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO PaBase (NOM, CLENOM) VALUES ('DUPONT', 'DUPONT')")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO ConBase (NUMPATIENT, MOTIFCON) VALUES (1, 'Toux')")));
        });
        QCOMPARE(Database::checkSchema(path), QString());
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        {
            Database db(clock);
            db.open(dir.path());
            db.setWorkingPractitioner(QStringLiteral("Dr MARTIN"));
            Cursor con(db, QStringLiteral("ConBase"));
            con.open();
            QCOMPARE(con.text(QStringLiteral("MOTIFCON")), QStringLiteral("Toux"));
            // Rows written before the bring-up carry no version number.
            QVERIFY(con.isNull(RowStamp::version()));
            con.edit();
            con.setText(QStringLiteral("MOTIFCON"), QStringLiteral("Toux sèche"));
            con.post();
            // The first post after the bring-up gives the row version 1 and records as changer the
            // working practitioner set on the Database.
            QCOMPARE(con.asInt(RowStamp::version()), 1);
            QCOMPARE(con.text(RowStamp::changedBy()), QStringLiteral("Dr MARTIN"));
            QVERIFY(con.isNull(RowStamp::author())); // written before authors were kept
        }
        QCOMPARE(Database::checkSchema(path), QString());
        withConnection(path, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            QCOMPARE(q.value(0).toInt(), Schema::Version);
            QVERIFY(q.exec(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ConBase'")) && q.next());
            // The new columns come after QSPCON and SAISIPAR, last in the table, and in this
            // order.
            QVERIFY2(q.value(0).toString().endsWith(
                         QStringLiteral("QSPCON TEXT, SAISIPAR TEXT, VERSION INTEGER, MODIFPAR TEXT, MODIFLE TEXT)")),
                     qPrintable(q.value(0).toString()));
            QVERIFY(q.exec(QStringLiteral("SELECT NOM, VERSION FROM PaBase")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("DUPONT"));
            // The patient row was never posted after the bring-up, so its version is still null.
            QVERIFY(q.value(1).isNull());
        });
    }

    // A file of the third version that already holds a column of the fourth is not what
    // either version made: it is refused.
    void thirdVersionIsCheckedExactly()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + u'/' + Database::fileName();
        withConnection(path, [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            for (const QString &sql : Schema::createStatements(3))
                QVERIFY2(q.exec(sql), qPrintable(sql));
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version=3")));
            // VERSION is one of the columns a later version adds, so a version-3 file holding it
            // matches neither version.
            QVERIFY(q.exec(QStringLiteral("ALTER TABLE PaBase ADD COLUMN VERSION INTEGER")));
        });
        QVERIFY2(Database::checkSchema(path).contains(QStringLiteral("la table « PaBase » n'a pas la forme attendue")),
                 qPrintable(Database::checkSchema(path)));
    }

    // Rows written by another tool carry no key: they get it at the next opening.
    void rowsWithoutKeysGetThemAtOpening()
    {
        // Two patients written through the program, then three rows inserted by plain SQL without
        // any name key.
        QTemporaryDir dir;
        makeDataSet(dir.path(), 2);
        const QString path = dir.path() + u'/' + Database::fileName();
        withConnection(path, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            // Two patients without keys, the second with no first name.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO PaBase (NOM, PRENOM) VALUES ('\u00e9LODIE', 'b\u00e9a'), "
                                          "('Aaron', NULL)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO CorrespBase (NOM) VALUES ('\u00c9tienne')")));
        });
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        Database db(clock);
        db.open(dir.path());
        QSqlQuery q(db.connection());
        QVERIFY(q.exec(QStringLiteral("SELECT CLENOM FROM PaBase ORDER BY CLENOM")));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString().replace(QChar(1), u'|');
        QCOMPARE(rows, (QStringList{QStringLiteral("AARON||Aaron|"), QString::fromUtf8("ELODIE|BEA|\xc3\xa9LODIE|b\xc3\xa9" "a"),
                                    QStringLiteral("PATIENT0||Patient0|"), QStringLiteral("PATIENT1||Patient1|")}));
        QVERIFY(q.exec(QStringLiteral("SELECT CLENOM FROM CorrespBase")) && q.next());
        // A correspondent's key has two parts, the folded name then the name as written.
        QCOMPARE(q.value(0).toString(), QString::fromUtf8("ETIENNE\x01\xc3\x89tienne"));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM PaBase WHERE CLENOM IS NULL")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    void upgradeIsAllOrNothing()
    {
        QTemporaryDir dir;
        makeDataSet(dir.path(), 1);
        const QString path = dir.path() + u'/' + Database::fileName();
        // The target lies two versions ahead, so two upgrade steps run, from Version and from
        // Version + 1.
        const int target = Schema::Version + 2;
        QList<int> steps;
        DatabaseOptions failing;
        failing.targetVersion = target;
        // Each step records its starting version, adds a table and changes every patient's name;
        // the second step then throws after its changes.
        failing.upgradeStep = [&](Database &db, int from) {
            steps << from;
            db.exec(QStringLiteral("CREATE TABLE Extra%1 (X INTEGER)").arg(from));
            db.exec(QStringLiteral("UPDATE PaBase SET NOM = 'Changé'"));
            if (from == Schema::Version + 1)
                throw DataError(QStringLiteral("étape refusée"));
        };
        FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
        {
            Database db(clock, failing);
            // The open fails because of the step's error and leaves the Database closed.
            QVERIFY_THROWS_EXCEPTION(DataError, db.open(dir.path()));
            QVERIFY(!db.isOpen());
        }
        // Both steps ran in order before the failure.
        QCOMPARE(steps, (QList<int>{Schema::Version, Schema::Version + 1}));
        // After the failure the file is at the old version, with no table of either step and the
        // first patient's name as it was, so the first step's changes were undone with the
        // second's.
        withConnection(path, [](QSqlDatabase &db) {
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            QCOMPARE(q.value(0).toInt(), Schema::Version);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE name LIKE 'Extra%'")) && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            QVERIFY(q.exec(QStringLiteral("SELECT NOM FROM PaBase")) && q.next());
            QCOMPARE(q.value(0).toString(), QStringLiteral("Patient0"));
        });

        DatabaseOptions passing;
        passing.targetVersion = target;
        // This step only adds a table; both steps succeed and the file reaches the target version.
        passing.upgradeStep = [](Database &db, int from) {
            db.exec(QStringLiteral("CREATE TABLE Extra%1 (X INTEGER)").arg(from));
        };
        {
            Database db(clock, passing);
            db.open(dir.path());
            QSqlQuery q(db.connection());
            QVERIFY(q.exec(QStringLiteral("PRAGMA user_version")) && q.next());
            QCOMPARE(q.value(0).toInt(), target);
        }
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
