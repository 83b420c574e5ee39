/*
 * Exercises backup and restore from end to end. The pure rules in BackupFolders, RestoreCopy,
 * Database and DataModule are checked directly. Then a ProgramFixture starts the program, unlocks
 * it, and drives the backup page through widgets found by object name. MessageBox records every
 * question and takes its answers from setNextAnswer, so each test clears it, queues answers,
 * clicks ButtonSauv or ButtonRest and reads back the captions, texts and buttons asked. Results
 * are judged from the outcome label's text and colour, the target files, the last-backup date in
 * the list record, and copies opened apart from the program. Restores write into the folder
 * newFolder gives beside the data folder, which a NewFolderCleanup removes when the test ends.
 */
#include "testsupport.h"

#include "app/foldericons.h"
#include "data/backupfolders.h"
#include "app/fiche_menu.h"
#include "app/settings/backuppage.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/database.h"
#include "data/restorecopy.h"
#include "patients/fiche_pa.h"
#include "widgets/messagebox.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QListWidget>
#include <QMimeDatabase>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

#include <QLineEdit>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// This is the field of the list record that holds the date of the last backup. Tests set it
// beforehand to tell whether an operation moved it, which only a successful backup does.
const QString DateField = QStringLiteral("DATESAV");

// Truncate makes a shorter rewrite leave no tail of the earlier content, and an empty array leaves
// an empty file. A failed open is recorded as a test failure but ends only this helper, so the
// calling test goes on.
void writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    file.write(content);
}

// A file that cannot be opened reads as an empty array, so a missing file compares equal to an
// empty one; tests that need the difference use QFileInfo::exists.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The backup page of the main window.
BackupPage &backupPage(const TFicheMenu &menu)
{
    // The page is found by its object name, like every widget the tests drive.
    return *child<BackupPage>(menu, "PanelSauv");
}

// Returns the names in list order, so comparisons check both the order and that hidden files,
// folders and links are left out.
QStringList fileList(const TFicheMenu &menu)
{
    QStringList names;
    for (int i = 0; i < child<QListWidget>(menu, "FileListBoxSauv")->count(); ++i)
        names << child<QListWidget>(menu, "FileListBoxSauv")->item(i)->text();
    return names;
}

// Starts the program, unlocks it and opens the backup page with its button.
TFicheMenu &openPage(ProgramFixture &f)
{
    // The program must be started and unlocked before the backup button does anything; the button
    // opens the page only from the plaque, as opensOnlyFromThePlaque shows.
    f.start();
    f.unlock();
    TFicheMenu &menu = f.program->ficheMenu();
    // Activation brings the plaque back: the page is opened once the window is active.
    if (!QTest::qWaitForWindowActive(&menu))
        qWarning("the main window did not become active");
    QTest::mouseClick(child<QToolButton>(menu, "SpeedButtonSauv"), Qt::LeftButton);
    return menu;
}

void postCorrespondent(ProgramFixture &f, const QString &name)
{
    // Posted through the program's own database just before a backup, so the copy can be shown to
    // hold a record that was just written.
    Cursor c(f.program->database(), QStringLiteral("CorrespBase"));
    c.open();
    c.insert();
    c.setText(QStringLiteral("NOM"), name);
    c.post();
}

void setDateSav(ProgramFixture &f, const QDate &date)
{
    // The list record is edited and posted like any record; the post makes the date part of the
    // data that a backup copies.
    f.program->data().lists()->edit();
    f.program->data().lists()->setDate(DateField, date);
    f.program->data().lists()->post();
}

void click(QPushButton *button)
{
    QTest::mouseClick(button, Qt::LeftButton);
}

// Picks a drive with the keyboard, as a user would.
void chooseDrive(TFicheMenu &menu, int index)
{
    // Home goes to the first entry whatever the current one, then one Down per step: index 2 takes
    // Home, Down, Down. The last check fails if the box holds fewer entries than asked.
    QTest::keyClick(child<QComboBox>(menu, "DriveComboBoxSauv"), Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(child<QComboBox>(menu, "DriveComboBoxSauv"), Qt::Key_Down);
    QCOMPARE(child<QComboBox>(menu, "DriveComboBoxSauv")->currentIndex(), index);
}

bool isGreen(const QLabel *label)
{
    // The colour must match exactly: the success colour is (0, 128, 0), not Qt::green, so any
    // other shade fails.
    return label->palette().color(QPalette::WindowText) == QColor(0, 128, 0);
}

bool isRed(const QLabel *label)
{
    return label->palette().color(QPalette::WindowText) == QColor(Qt::red);
}

// The folder a restore writes into sits beside the temporary data folder: it goes with the test.
struct NewFolderCleanup
{
    // This is the path as newFolder gives it, ending with a separator; cleanPath drops the
    // separator so the entry itself, whether link, file or folder, is what gets examined.
    QString path;
    ~NewFolderCleanup()
    {
        // A link is removed itself, never what it leads to.
        if (!QFileInfo(QDir::cleanPath(path)).isSymLink())
            QDir(path).removeRecursively();
        // Removes a file or link lying where the folder should be, as some tests leave; once the
        // folder itself is gone there is nothing left and the call just fails.
        QFile::remove(QDir::cleanPath(path));
    }
};

// A copy of a backup folder, opened as a data set of its own.
struct OpenedCopy
{
    // The backup is copied here first, so opening it as a data set writes nothing into the backup.
    // Members are built in declaration order, which gives db its clock before db is made. They are
    // destroyed in reverse, so db closes before the folder is deleted.
    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 30))};
    Database db{clock};

    explicit OpenedCopy(const QString &backupFolder)
    {
        // Only plain files are copied; subfolders of the backup are not.
        for (const QString &name : QDir(backupFolder).entryList(QDir::Files))
            QFile::copy(backupFolder + u'/' + name, dir.path() + u'/' + name);
        db.open(dir.path());
    }
};

void addPatients(ProgramFixture &f, int count)
{
    // On a fresh data set these records get numbers 1 to count, which shrunkenBackupAsksFirst
    // relies on when it deletes by number.
    Cursor pa(f.program->database(), QStringLiteral("PaBase"));
    pa.open();
    for (int i = 0; i < count; ++i) {
        pa.insert();
        pa.setText(QStringLiteral("NOM"), QStringLiteral("PATIENT%1").arg(i));
        pa.post();
    }
}

// The patients of a copy, counted outside the program.
qint64 patientsIn(const QString &path)
{
    // The copy is opened read-only under a connection name of its own, so counting changes nothing
    // and leaves the program's connection alone. A failure to open, query or read leaves -1.
    const QString name = QStringLiteral("count");
    qint64 count = -1;
    {
        // The database and query objects must be gone before removeDatabase, which Qt otherwise
        // reports as a connection still in use. That is why there is an inner block, and why
        // finish comes before close.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QSqlQuery q(db);
        if (db.open() && q.exec(QStringLiteral("SELECT COUNT(*) FROM PaBase")) && q.next())
            count = q.value(0).toLongLong();
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return count;
}

// Runs statements on a copy of a data set, outside the program.
void changeFile(const QString &path, const QStringList &statements, const QVariantList &values = {})
{
    // The same values are bound, in order, to each statement holding a '?', and statements without
    // one take none. Only the NUL-name row of hostileValuesBackup has a placeholder, so its name
    // goes in as a bound value, never inside the SQL text.
    const QString name = QStringLiteral("hostile");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY(db.open());
        for (const QString &sql : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.prepare(sql), qPrintable(sql));
            for (const QVariant &v : values)
                if (sql.contains(u'?'))
                    q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(sql));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace

class TestBackup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initTestProgram(); }

    // --- rules ---------------------------------------------------------------------------

    void separatorAfterTheFolder_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("expected");
        // The root already ends with its separator and stays "/", not "//".
        QTest::newRow("root") << "/" << "/";
        QTest::newRow("subfolder") << "/media/cle/sauve" << "/media/cle/sauve/";
        QTest::newRow("already ended") << "/media/cle/" << "/media/cle/";
    }
    void separatorAfterTheFolder()
    {
        QFETCH(QString, folder);
        QFETCH(QString, expected);
        QCOMPARE(BackupFolders::withSeparator(folder), expected);
        // A file name follows directly: never a doubled separator.
        QVERIFY(!(BackupFolders::withSeparator(folder) + QStringLiteral("Tavolix.db")).contains(QStringLiteral("//")));
    }

    void foldersBesideTheData()
    {
        // The new folder is the data folder's name with "New" added and a separator at the end,
        // whether or not the data path ends with one. The old folder takes "OLD" and no separator.
        // The warning names both renames, the old folder first.
        const QString data = QStringLiteral("/home/x/.local/share/Tavolix/DATA");
        QCOMPARE(BackupFolders::newFolder(data), QStringLiteral("/home/x/.local/share/Tavolix/DATANew/"));
        QCOMPARE(BackupFolders::newFolder(data + u'/'), QStringLiteral("/home/x/.local/share/Tavolix/DATANew/"));
        QCOMPARE(BackupFolders::oldFolder(data), QStringLiteral("/home/x/.local/share/Tavolix/DATAOLD"));
        QCOMPARE(BackupFolders::restoreWarning(data),
                 QStringLiteral("Tavolix va se fermer. Renomer le répertoire :\n"
                                "\n"
                                "/home/x/.local/share/Tavolix/DATA  en  /home/x/.local/share/Tavolix/DATAOLD\n"
                                "\n"
                                "et le répertoire :\n"
                                "\n"
                                "/home/x/.local/share/Tavolix/DATANew  en /home/x/.local/share/Tavolix/DATA"));
    }

    void filesLeftOut_data()
    {
        // The lock file and the database's side files (rollback journal, write-ahead log, shared
        // memory) stay out of copies; any other name is copied.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("copied");
        QTest::newRow("database") << "Tavolix.db" << true;
        QTest::newRow("other file") << "notes.txt" << true;
        QTest::newRow("lock") << "tavolix.lock" << false;
        QTest::newRow("journal") << "Tavolix.db-journal" << false;
        QTest::newRow("wal") << "Tavolix.db-wal" << false;
        QTest::newRow("shm") << "Tavolix.db-shm" << false;
    }
    void filesLeftOut()
    {
        QFETCH(QString, name);
        QFETCH(bool, copied);
        QCOMPARE(BackupFolders::isCopied(name), copied);
    }

    void insideTheDataFolder()
    {
        // DATA2 starts with the data folder's name yet is not inside it, so the answer cannot come
        // from comparing prefixes of text. The link, the trailing separator and the ".." segments
        // all resolve to the data folder or below it.
        QTemporaryDir dir;
        const QString data = dir.path() + QStringLiteral("/DATA");
        QVERIFY(QDir().mkpath(data + QStringLiteral("/sub")));
        QVERIFY(QDir().mkpath(dir.path() + QStringLiteral("/DATA2")));
        QVERIFY(QFile::link(data, dir.path() + QStringLiteral("/lien")));
        QVERIFY(BackupFolders::isInside(data, data));
        QVERIFY(BackupFolders::isInside(data + QStringLiteral("/"), data));
        QVERIFY(BackupFolders::isInside(data + QStringLiteral("/sub"), data));
        // lien leads to DATA, so lien/sub is DATA/sub.
        QVERIFY(BackupFolders::isInside(dir.path() + QStringLiteral("/lien/sub"), data));
        QVERIFY(BackupFolders::isInside(data + QStringLiteral("/sub/../../DATA"), data));
        QVERIFY(!BackupFolders::isInside(dir.path() + QStringLiteral("/DATA2"), data));
        // The parent of the data folder holds it but is not inside it.
        QVERIFY(!BackupFolders::isInside(dir.path(), data));
    }

    void pseudoFileSystemsAreNoDrives()
    {
        // Mounts are judged by the name of their file-system type: kernel pseudo file systems such
        // as proc and sysfs are kept out of the drive list, disk formats are not.
        QVERIFY(BackupFolders::isPseudoFileSystem("proc"));
        QVERIFY(BackupFolders::isPseudoFileSystem("sysfs"));
        QVERIFY(!BackupFolders::isPseudoFileSystem("ext4"));
        QVERIFY(!BackupFolders::isPseudoFileSystem("vfat"));
    }

    void checkIntegrity()
    {
        // Each check returns a message, which is empty only for a sound database; a missing file,
        // an empty file and plain text each give one.
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tavolix.db");
        QVERIFY(Database::checkIntegrity(path).contains(QStringLiteral("introuvable")));
        writeFile(path, QByteArray());
        QVERIFY(!Database::checkIntegrity(path).isEmpty());
        writeFile(path, "des notes");
        QVERIFY(Database::checkIntegrity(path).contains(QStringLiteral("n'est pas une base")));
    }

    // The engine's own words about a damaged file go to the details, never into the message.
    void checkIntegrityTellsTheEngineInDetails()
    {
        // A real data set is created and closed, so the whole file is on disk.
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/Tavolix.db");
        {
            FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 30))};
            Database db{clock};
            db.open(dir.path());
            db.close();
        }
        QByteArray bad = readFile(path);
        // There must be more than three 4096-byte pages, so that damage is left to find after the
        // first two pages are kept.
        QVERIFY(bad.size() > 3 * 4096);
        // Every byte from offset 8192 to the end is overwritten. The intact start keeps the file
        // recognised as a database, so the damage shows as the damaged-file message and not the
        // not-a-database one.
        for (qsizetype i = 2 * 4096; i < bad.size(); ++i)
            bad[i] = char(0xA5);
        writeFile(path, bad);
        QString details;
        const QString problem = Database::checkIntegrity(path, &details);
        // The message holds only the path, in native separators; the engine's own report goes to
        // details, which must not be empty.
        QCOMPARE(problem, QStringLiteral("Le fichier %1 est endommagé.").arg(QDir::toNativeSeparators(path)));
        QVERIFY(!details.isEmpty());
    }

    void sizesAsTheDoctorReadsThem_data()
    {
        // Sizes go in steps of 1024, shown with a decimal comma and one digit. 12 × 1024 + 410 =
        // 12698 bytes is 12.40 KiB, shown 12,4 Ko. 3 MiB + 200 KiB is 3.195 MiB, shown 3,2 Mo.
        // Under 1024, the byte count is shown whole, in octets.
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("bytes") << qint64(850) << "850 octets";
        QTest::newRow("kilobytes") << qint64(12 * 1024 + 410) << "12,4 Ko";
        QTest::newRow("megabytes") << qint64(3) * 1024 * 1024 + 200 * 1024 << "3,2 Mo";
        QTest::newRow("gigabytes") << qint64(3) * 1024 * 1024 * 1024 / 2 << "1,5 Go";
    }
    void sizesAsTheDoctorReadsThem()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(RestoreCopy::sizeText(bytes), text);
    }

    void roomForARestore_data()
    {
        // A restore is refused only when the free space is known and below what is needed: an
        // equal amount is enough, and -1 means unknown. Both amounts go through sizeText, so 2 MiB
        // needed against 2 MiB − 1 free reads 2,0 Mo on both sides. The folder is passed with a
        // trailing separator and shown without it.
        QTest::addColumn<qint64>("needed");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<QString>("problem");
        QTest::newRow("room to spare") << qint64(5000) << qint64(10000) << QString();
        QTest::newRow("just enough") << qint64(10000) << qint64(10000) << QString();
        QTest::newRow("free space unknown") << qint64(10000) << qint64(-1) << QString();
        QTest::newRow("one byte short")
            << qint64(2 * 1024 * 1024) << qint64(2 * 1024 * 1024 - 1)
            << "La restauration demande 2,0 Mo d'espace libre sur le disque du dossier :\n/cabinet/DATANew\n"
               "mais ce disque n'en a plus que 2,0 Mo. Rien n'a été copié ; vos données sont inchangées.\n\n"
               "Libérez de la place sur ce disque, puis recommencez.";
        QTest::newRow("full disk")
            << qint64(5 * 1024 * 1024) << qint64(0)
            << "La restauration demande 5,0 Mo d'espace libre sur le disque du dossier :\n/cabinet/DATANew\n"
               "mais ce disque n'en a plus que 0 octets. Rien n'a été copié ; vos données sont inchangées.\n\n"
               "Libérez de la place sur ce disque, puis recommencez.";
    }
    void roomForARestore()
    {
        QFETCH(qint64, needed);
        QFETCH(qint64, available);
        QFETCH(QString, problem);
        QCOMPARE(RestoreCopy::roomProblem(needed, available, QStringLiteral("/cabinet/DATANew/")), problem);
    }

    // --- the page ------------------------------------------------------------------------

    // Nothing is read from the files listed: a read can block for good under /proc.
    void typesAreToldByNameAlone()
    {
        // The file holds PDF content under a name without an extension. The MIME database reads
        // the content and calls it PDF, while the tree's icon provider, going by the name alone,
        // reports a generic binary type. Folders are typed "Dossier", and the file still gets an
        // icon.
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/releve");
        writeFile(path, "%PDF-1.4\n%%EOF\n");
        const QFileInfo info(path);
        QCOMPARE(QMimeDatabase().mimeTypeForFile(info).name(), QStringLiteral("application/pdf"));

        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        auto *model = qobject_cast<QFileSystemModel *>(child<QTreeView>(menu, "DirectoryListBoxSauv")->model());
        QVERIFY(model);
        const QAbstractFileIconProvider *provider = model->iconProvider();
        QVERIFY(dynamic_cast<const BackupFolders::NameOnlyIconProvider *>(provider));
        QCOMPARE(provider->type(info),
                 QMimeDatabase().mimeTypeForName(QStringLiteral("application/octet-stream")).comment());
        QCOMPARE(provider->type(QFileInfo(dir.path())), QStringLiteral("Dossier"));
        QVERIFY(!provider->icon(info).isNull());
    }

    void pageShowsTheFolderAndItsFiles()
    {
        // modeMenu 4 is the backup page; the plaque is mode 0, as checked after OK below.
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        QCOMPARE(menu.modeMenu(), 4);
        QVERIFY(child<QWidget>(menu, "PanelSauv")->isVisible());
        QVERIFY(child<QWidget>(menu, "PanelPlaque")->isHidden());
        QVERIFY(child<QLabel>(menu, "LabelOperation")->text().isEmpty());
        // The root is always the first drive; the home folder is a drive of its own unless it is
        // the root.
        QCOMPARE(child<QComboBox>(menu, "DriveComboBoxSauv")->itemData(0).toString(), QStringLiteral("/"));
        QCOMPARE(child<QComboBox>(menu, "DriveComboBoxSauv")->itemText(0), QStringLiteral("Racine du système (/)"));
        QCOMPARE(child<QComboBox>(menu, "DriveComboBoxSauv")->findData(QDir::homePath()) >= 0, QDir::homePath() != QStringLiteral("/"));

        QTemporaryDir dir;
        writeFile(dir.path() + QStringLiteral("/b.txt"), "b");
        writeFile(dir.path() + QStringLiteral("/A.rtf"), "a");
        // The hidden file and the subfolder are there so the list can be shown to leave them out.
        writeFile(dir.path() + QStringLiteral("/.cache"), "hidden");
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sousdossier")));
        // The user picks the folder in the tree.
        auto *model = qobject_cast<QFileSystemModel *>(child<QTreeView>(menu, "DirectoryListBoxSauv")->model());
        QVERIFY(model);
        // A selection in the tree moves the page's folder, and both path labels show it in native
        // separators.
        child<QTreeView>(menu, "DirectoryListBoxSauv")->setCurrentIndex(model->index(dir.path()));
        QCOMPARE(backupPage(menu).sauvFolder(), dir.path());
        QCOMPARE(child<QLabel>(menu, "LabelSauvPath")->text(), QDir::toNativeSeparators(dir.path()));
        QCOMPARE(child<QLabel>(menu, "LabelRestPath")->text(), child<QLabel>(menu, "LabelSauvPath")->text());
        QCOMPARE(fileList(menu), (QStringList{QStringLiteral("A.rtf"), QStringLiteral("b.txt")}));
        QVERIFY(!child<QListWidget>(menu, "FileListBoxSauv")->item(0)->icon().isNull());

        // OK: back to the plaque; the next opening starts with an empty outcome line.
        child<QLabel>(menu, "LabelOperation")->setText(QStringLiteral("Opération réussie"));
        click(child<QPushButton>(menu, "BitBtnMenuOKSauv"));
        QCOMPARE(menu.modeMenu(), 0);
        QVERIFY(!child<QWidget>(menu, "PanelPlaque")->isHidden());
        QVERIFY(child<QWidget>(menu, "PanelSauv")->isHidden());
        // Ctrl+S reopens the page from the plaque on the same folder, with the outcome line
        // cleared.
        QTest::keySequence(&menu, QKeySequence(Qt::CTRL | Qt::Key_S));
        QCOMPARE(menu.modeMenu(), 4);
        QVERIFY(child<QLabel>(menu, "LabelOperation")->text().isEmpty());
        QCOMPARE(backupPage(menu).sauvFolder(), dir.path());
    }

    // The folder list is read in the background; the folder moved to ends up in view.
    void currentFolderInView()
    {
        // Eighty zero-padded names sort in the order they were made, so d79 comes last, below the
        // visible rows. QTRY waits first for the background listing to hold all 80 rows, then for
        // the view to scroll the current row into sight.
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        QTemporaryDir dir;
        for (int i = 0; i < 80; ++i)
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("d%1").arg(i, 2, 10, QLatin1Char('0'))));
        const QString last = dir.path() + QStringLiteral("/d79");
        backupPage(menu).setSauvFolder(last);
        QTreeView *tree = child<QTreeView>(menu, "DirectoryListBoxSauv");
        QTRY_VERIFY(static_cast<QFileSystemModel *>(tree->model())->rowCount(tree->currentIndex().parent()) == 80);
        QTRY_VERIFY(tree->viewport()->rect().contains(tree->visualRect(tree->currentIndex()).center()));
        QCOMPARE(backupPage(menu).sauvFolder(), last);
    }

    void driveBoxMovesTheFolderList()
    {
        // The box follows the folder set on the page: the home folder selects the home drive.
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        if (QDir::homePath() == QStringLiteral("/"))
            QSKIP("the home folder is the root");
        backupPage(menu).setSauvFolder(QDir::homePath());
        QCOMPARE(child<QComboBox>(menu, "DriveComboBoxSauv")->currentData().toString(), QDir::homePath());
        QCOMPARE(child<QLabel>(menu, "LabelSauvPath")->text(), QDir::toNativeSeparators(QDir::homePath()));
        // The first drive is the root: choosing it moves the folder list there.
        QTest::keyClick(child<QComboBox>(menu, "DriveComboBoxSauv"), Qt::Key_Home);
        QCOMPARE(child<QComboBox>(menu, "DriveComboBoxSauv")->currentIndex(), 0);
        QCOMPARE(backupPage(menu).sauvFolder(), QStringLiteral("/"));
        QCOMPARE(child<QLabel>(menu, "LabelRestPath")->text(), QStringLiteral("/"));
        // At the root the file name follows the "/" directly.
        MessageBox::clear();
        // Each confirmation is answered with Cancel, so nothing is copied and only the question
        // texts count; at the root no separator is added after "/".
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(child<QPushButton>(menu, "ButtonSauv"));
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked()[0].text, QStringLiteral("Sauvegarder dans / ?"));
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(child<QPushButton>(menu, "ButtonRest"));
        QCOMPARE(MessageBox::asked().size(), 2);
        QCOMPARE(MessageBox::asked()[1].text, QStringLiteral("Restaurer à partir de / ?"));

        // Each drive goes back to the folder last shown on it.
        QTemporaryDir dir;
        const QString sub = dir.path() + QStringLiteral("/sous");
        QVERIFY(QDir().mkpath(sub));
        backupPage(menu).setSauvFolder(sub);
        auto *model = qobject_cast<QFileSystemModel *>(child<QTreeView>(menu, "DirectoryListBoxSauv")->model());
        // The tree selection moves up to the temporary folder, so that folder is the one
        // remembered for this drive.
        child<QTreeView>(menu, "DirectoryListBoxSauv")->setCurrentIndex(model->index(dir.path()));
        const int drive = child<QComboBox>(menu, "DriveComboBoxSauv")->currentIndex();
        // Any other drive will do: the first if the current one is not the first, otherwise the
        // second.
        const int other = drive == 0 ? 1 : 0;
        chooseDrive(menu, other);
        QVERIFY(backupPage(menu).sauvFolder() != dir.path());
        chooseDrive(menu, drive);
        QCOMPARE(backupPage(menu).sauvFolder(), dir.path());
        QCOMPARE(child<QLabel>(menu, "LabelSauvPath")->text(), QDir::toNativeSeparators(dir.path()));
        // A folder gone since: the drive's root.
        chooseDrive(menu, other);
        // The drive is left first, so its remembered folder is removed while another drive is
        // shown.
        QVERIFY(dir.remove());
        chooseDrive(menu, drive);
        QCOMPARE(backupPage(menu).sauvFolder(), child<QComboBox>(menu, "DriveComboBoxSauv")->itemData(drive).toString());
    }

    // Once a folder of a drive is open, the drive's root can still be chosen: it heads the
    // folder list, and choosing the drive already chosen goes back to it.
    void driveRootStaysReachable_data()
    {
        // Runs once with the root drive and once with the home drive.
        QTest::addColumn<bool>("rootDrive");
        QTest::newRow("root") << true;
        QTest::newRow("home folder") << false;
    }
    void driveRootStaysReachable()
    {
        QFETCH(bool, rootDrive);
        if (!rootDrive && QDir::homePath() == QStringLiteral("/"))
            QSKIP("the home folder is the root");
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        auto *drives = child<QComboBox>(menu, "DriveComboBoxSauv");
        auto *tree = child<QTreeView>(menu, "DirectoryListBoxSauv");
        const QString root = rootDrive ? QStringLiteral("/") : QDir::homePath();
        // The temporary folder sits on the drive under test: under the system temporary folder for
        // the root, or as a hidden folder in the home folder for the home drive.
        QTemporaryDir dir(root == QStringLiteral("/") ? QDir::tempPath() + QStringLiteral("/XXXXXX")
                                                    : root + QStringLiteral("/.tavolix-test-XXXXXX"));
        QVERIFY(dir.isValid());
        const QString sub = dir.path() + QStringLiteral("/sous");
        QVERIFY(QDir().mkpath(sub));
        // On the root drive the page goes to the temporary folder itself, one level below the
        // root; on the home drive it goes to the subfolder.
        backupPage(menu).setSauvFolder(rootDrive ? QDir::tempPath() : sub);
        const int drive = drives->findData(root);
        QVERIFY(drive >= 0);
        QCOMPARE(drives->currentIndex(), drive);

        // The root heads the folder list: Home in the list selects it.
        tree->setFocus();
        // Home selects the first visible row, which must be the drive's root.
        QTest::keyClick(tree, Qt::Key_Home);
        QCOMPARE(backupPage(menu).sauvFolder(), root);
        QCOMPARE(child<QLabel>(menu, "LabelSauvPath")->text(), QDir::toNativeSeparators(root));
        QCOMPARE(child<QLabel>(menu, "LabelRestPath")->text(), QDir::toNativeSeparators(root));
        // Nothing beside the drive's root is offered in the list.
        QCOMPARE(tree->model()->rowCount(tree->rootIndex()) - [&] {
            // Counts the hidden top-level rows; the rows left visible must number exactly one, the
            // drive's root.
            int hidden = 0;
            for (int row = 0; row < tree->model()->rowCount(tree->rootIndex()); ++row)
                hidden += tree->isRowHidden(row, tree->rootIndex());
            return hidden;
        }(), 1);

        // Deeper again, then the same drive chosen in the box: its root.
        backupPage(menu).setSauvFolder(sub);
        QCOMPARE(backupPage(menu).sauvFolder(), sub);
        const int current = drives->currentIndex();
        // The popup is opened and the current entry is chosen again with Return. currentIndex does
        // not change, so this checks that choosing the same drive still takes the page back to the
        // drive's root.
        drives->showPopup();
        QTRY_VERIFY(drives->view()->isVisible());
        drives->view()->setCurrentIndex(drives->model()->index(current, 0));
        QTest::keyClick(drives->view(), Qt::Key_Return);
        QCOMPARE(drives->currentIndex(), current);
        QCOMPARE(backupPage(menu).sauvFolder(), drives->itemData(current).toString());
    }

    void opensOnlyFromThePlaque()
    {
        ProgramFixture f;
        f.start();
        f.unlock();
        TFicheMenu &menu = f.program->ficheMenu();
        // The list button puts the window in mode 2; the backup button then leaves it there, and
        // the page stays hidden.
        QTest::mouseClick(child<QToolButton>(menu, "SpeedButtonList"), Qt::LeftButton);
        QCOMPARE(menu.modeMenu(), 2);
        QTest::mouseClick(child<QToolButton>(menu, "SpeedButtonSauv"), Qt::LeftButton);
        QCOMPARE(menu.modeMenu(), 2);
        QVERIFY(child<QWidget>(menu, "PanelSauv")->isHidden());
    }

    // --- backup --------------------------------------------------------------------------

    void backupHoldsWhatWasPostedJustBefore()
    {
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        // A past date is set so the test can see it replaced in the live data and kept in the
        // copy.
        const QDate before(2026, 11, 30);
        setDateSav(f, before);
        // An extra file in the data folder must be copied too.
        writeFile(f.dir.path() + QStringLiteral("/notes.txt"), "notes du cabinet");
        postCorrespondent(f, QStringLiteral("Dupont"));

        QTemporaryDir target;
        backupPage(menu).setSauvFolder(target.path());
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));

        const QList<MessageBox::Asked> asked = MessageBox::asked();
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].caption, QStringLiteral("Confirmation"));
        // The confirmation names the folder with a separator added.
        QCOMPARE(asked[0].text, QStringLiteral("Sauvegarder dans %1/ ?").arg(target.path()));
        QCOMPARE(asked[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération réussie"));
        QVERIFY(isGreen(child<QLabel>(menu, "LabelOperation")));
        // The folder list stays on the backup and shows the copies, never the lock file.
        QCOMPARE(backupPage(menu).sauvFolder(), target.path());
        // After the backup the page stays on the target and lists the copies: the extra file and
        // the database, with no lock file.
        QCOMPARE(fileList(menu), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("Tavolix.db")}));
        QCOMPARE(readFile(target.path() + QStringLiteral("/notes.txt")), QByteArray("notes du cabinet"));
        // An empty integrity result means the copied database is sound.
        QVERIFY(Database::checkIntegrity(target.path() + QStringLiteral("/Tavolix.db")).isEmpty());
        // After a success, the live list record holds the fixture clock's day.
        QCOMPARE(f.program->data().lists()->asDate(DateField), f.clock.today());

        // The copy is opened apart from the program, in a folder of its own.
        OpenedCopy copy(target.path());
        Cursor corresp(copy.db, QStringLiteral("CorrespBase"));
        corresp.open();
        QVERIFY(corresp.locate({QStringLiteral("NOM")}, {QStringLiteral("Dupont")}));
        // The copy was taken before the date of this backup was written.
        Cursor list(copy.db, QStringLiteral("ListBase"));
        list.open();
        QCOMPARE(list.asDate(DateField), before);
    }

    void secondBackupOverwritesWithoutQuestion()
    {
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        QTemporaryDir target;
        backupPage(menu).setSauvFolder(target.path());
        writeFile(f.dir.path() + QStringLiteral("/notes.txt"), "premier");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération réussie"));

        // A record and a file change after the first backup, so the second backup must carry both.
        postCorrespondent(f, QStringLiteral("Martin"));
        writeFile(f.dir.path() + QStringLiteral("/notes.txt"), "second");
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        QCOMPARE(MessageBox::asked().size(), 1); // the confirmation only
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération réussie"));
        QCOMPARE(readFile(target.path() + QStringLiteral("/notes.txt")), QByteArray("second"));
        // Listing hidden files too shows that only the two copies remain, with nothing left over
        // from writing them.
        QCOMPARE(QDir(target.path()).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("notes.txt"), QStringLiteral("Tavolix.db")}));
        OpenedCopy copy(target.path());
        Cursor corresp(copy.db, QStringLiteral("CorrespBase"));
        corresp.open();
        QVERIFY(corresp.locate({QStringLiteral("NOM")}, {QStringLiteral("Martin")}));
    }

    void cancelCopiesNothing_data()
    {
        // Cancel is checked on both buttons.
        QTest::addColumn<bool>("restore");
        QTest::newRow("backup") << false;
        QTest::newRow("restore") << true;
    }
    void cancelCopiesNothing()
    {
        QFETCH(bool, restore);
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        const NewFolderCleanup cleanup{BackupFolders::newFolder(f.dir.path())};
        const QDate before(2026, 10, 1);
        setDateSav(f, before);
        QTemporaryDir folder;
        // For a restore, a real backup is made first; the date is set back afterwards, since that
        // backup moved it.
        if (restore) {
            // A sound backup to restore from.
            backupPage(menu).setSauvFolder(folder.path());
            MessageBox::setNextAnswer(QMessageBox::Ok);
            click(child<QPushButton>(menu, "ButtonSauv"));
            setDateSav(f, before);
        }
        const QStringList filesBefore = QDir(folder.path()).entryList(QDir::Files | QDir::Hidden);
        backupPage(menu).setSauvFolder(folder.path());
        child<QLabel>(menu, "LabelOperation")->clear();
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        click(restore ? child<QPushButton>(menu, "ButtonRest") : child<QPushButton>(menu, "ButtonSauv"));

        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked()[0].text,
                 (restore ? QStringLiteral("Restaurer à partir de %1/ ?") : QStringLiteral("Sauvegarder dans %1/ ?"))
                     .arg(folder.path()));
        // After Cancel, the folder's files, the absence of a new folder, the date and the empty
        // outcome line are all as they were, and the program stays open.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), filesBefore);
        QVERIFY(!QFileInfo::exists(cleanup.path));
        QCOMPARE(f.program->data().lists()->asDate(DateField), before);
        QVERIFY(child<QLabel>(menu, "LabelOperation")->text().isEmpty());
        QVERIFY(menu.isVisible());
    }

    void failedCopyIsReportedInRed_data()
    {
        // Each row blocks the copy one way: a folder lying at the name of a file to copy, or a
        // folder that cannot be written.
        QTest::addColumn<QString>("inTheWay");
        QTest::addColumn<bool>("readOnlyFolder");
        // Root writes through file permissions: a folder lying where a copy goes stops it all the same.
        QTest::newRow("folder where the database goes") << "Tavolix.db" << false;
        QTest::newRow("folder where another file goes") << "notes.txt" << false;
        QTest::newRow("read-only folder") << QString() << true;
    }
    void failedCopyIsReportedInRed()
    {
        QFETCH(QString, inTheWay);
        QFETCH(bool, readOnlyFolder);
        // Root ignores the missing write permission, so that row cannot fail when run as root.
        if (readOnlyFolder && ::geteuid() == 0)
            QSKIP("root writes into read-only folders");
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        writeFile(f.dir.path() + QStringLiteral("/notes.txt"), "notes");
        const QDate before(2026, 10, 1);
        setDateSav(f, before);
        QTemporaryDir target;
        if (!inTheWay.isEmpty())
            QVERIFY(QDir(target.path()).mkdir(inTheWay));
        // The owner keeps read and enter rights, but not write.
        if (readOnlyFolder)
            QVERIFY(QFile::setPermissions(target.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        backupPage(menu).setSauvFolder(target.path());
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        // Write permission is given back whatever happened, so the temporary folder can be
        // deleted.
        QFile::setPermissions(target.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération non réussie"));
        QVERIFY(isRed(child<QLabel>(menu, "LabelOperation")));
        QCOMPARE(MessageBox::asked().size(), 1); // no other message
        // A copy that failed is no backup: the date of the last one stays; no partial copy is left.
        QCOMPARE(f.program->data().lists()->asDate(DateField), before);
        // Hidden files are listed too, since a partial copy is looked for by the word "partial" in
        // its name.
        QVERIFY(QDir(target.path()).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("partial")).isEmpty());
    }

    void failedBackupKeepsTheEarlierCopy()
    {
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        QTemporaryDir target;
        backupPage(menu).setSauvFolder(target.path());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        const QByteArray earlier = readFile(target.path() + QStringLiteral("/Tavolix.db"));
        QVERIFY(!earlier.isEmpty());
        // The next copy cannot be written beside it: the earlier one stays whole.
        QVERIFY(QDir(target.path()).mkdir(QStringLiteral(".Tavolix.db.partial-journal")));
        // With x inside, the folder is not empty and cannot be removed as an empty folder.
        QVERIFY(QDir(target.path() + QStringLiteral("/.Tavolix.db.partial-journal")).mkdir(QStringLiteral("x")));
        postCorrespondent(f, QStringLiteral("Durand"));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération non réussie"));
        // The earlier copy is byte for byte what it was, though a record was posted since.
        QCOMPARE(readFile(target.path() + QStringLiteral("/Tavolix.db")), earlier);
    }

    void backupInsideTheDataFolderIsRefused_data()
    {
        // Both the data folder itself and a folder below it are refused.
        QTest::addColumn<QString>("subfolder");
        QTest::newRow("data folder") << QString();
        QTest::newRow("folder inside it") << "copies";
    }
    void backupInsideTheDataFolderIsRefused()
    {
        QFETCH(QString, subfolder);
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        const QDate before(2026, 10, 1);
        setDateSav(f, before);
        QString folder = f.dir.path();
        if (!subfolder.isEmpty()) {
            QVERIFY(QDir(folder).mkdir(subfolder));
            folder += u'/' + subfolder;
        }
        const QStringList filesBefore = QDir(folder).entryList(QDir::Files | QDir::Hidden);
        backupPage(menu).setSauvFolder(folder);
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));

        QCOMPARE(MessageBox::asked().size(), 1);
        // The refusal takes the place of the confirmation: a single question, with this caption.
        QCOMPARE(MessageBox::asked()[0].caption, QStringLiteral("SAUVEGARDE IMPOSSIBLE"));
        QVERIFY(MessageBox::asked()[0].text.contains(QStringLiteral("dossier des données")));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), filesBefore);
        QCOMPARE(f.program->data().lists()->asDate(DateField), before);
        // A refusal counts as a failed operation on the outcome line.
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération non réussie"));
    }

    // --- restore -------------------------------------------------------------------------

    void restoreCopiesEveryFileAndEnds()
    {
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        const NewFolderCleanup cleanup{BackupFolders::newFolder(f.dir.path())};
        QTemporaryDir backup;
        backupPage(menu).setSauvFolder(backup.path());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        // Files are added to the backup after it was made: two to be copied, with names of both
        // cases, and a lock file to be left out.
        writeFile(backup.path() + QStringLiteral("/a.txt"), "a");
        writeFile(backup.path() + QStringLiteral("/Z.rtf"), "z");
        writeFile(backup.path() + QStringLiteral("/tavolix.lock"), "123");
        // The live database is kept so the test can show the restore does not touch it.
        const QByteArray live = readFile(f.dir.path() + QStringLiteral("/Tavolix.db"));

        // The spy counts how often the program ends; a successful restore must end it once.
        QSignalSpy ended(f.program.get(), &Program::ended);
        backupPage(menu).setSauvFolder(backup.path());
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonRest"));

        const QList<MessageBox::Asked> asked = MessageBox::asked();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].text, QStringLiteral("Restaurer à partir de %1/ ?").arg(backup.path()));
        QCOMPARE(asked[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        // The warning names this system's own folders, and the program ends after it.
        QCOMPARE(asked[1].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(asked[1].text, BackupFolders::restoreWarning(f.dir.path()));
        QVERIFY(asked[1].text.contains(f.dir.path() + QStringLiteral("  en  ") + f.dir.path() + QStringLiteral("OLD\n")));
        QVERIFY(asked[1].text.endsWith(f.dir.path() + QStringLiteral("New  en ") + f.dir.path()));
        // The outcome line reads success, and the main window is no longer shown.
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération réussie"));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!menu.isVisible());

        // The new folder holds every file of the backup but the lock file; its path ends with a
        // separator, so names are added to it directly.
        QCOMPARE(QDir(cleanup.path).entryList(QDir::Files | QDir::Hidden),
                 (QStringList{QStringLiteral("a.txt"), QStringLiteral("Tavolix.db"), QStringLiteral("Z.rtf")}));
        QVERIFY(Database::checkIntegrity(cleanup.path + QStringLiteral("Tavolix.db")).isEmpty());
        QCOMPARE(readFile(cleanup.path + QStringLiteral("Z.rtf")), QByteArray("z"));
        // Created for the owner alone, and so are the copies in it.
        QCOMPARE(QFileInfo(cleanup.path).permissions() & QFile::Permissions(0x7077),
                 QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(QFileInfo(cleanup.path + QStringLiteral("Z.rtf")).permissions() & QFile::Permissions(0x7077),
                 QFile::Permissions(QFile::ReadOwner | QFile::WriteOwner));
        // The live data folder is left as it was.
        QCOMPARE(readFile(f.dir.path() + QStringLiteral("/Tavolix.db")), live);
    }

    void restoringTwiceReusesTheNewFolder()
    {
        ProgramFixture f;
        // This is a pointer because the window is replaced when the program starts again.
        TFicheMenu *menu = &openPage(f);
        const NewFolderCleanup cleanup{BackupFolders::newFolder(f.dir.path())};
        QTemporaryDir backup;
        backupPage(*menu).setSauvFolder(backup.path());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(*menu, "ButtonSauv"));
        writeFile(backup.path() + QStringLiteral("/a.txt"), "premier");
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(*menu, "ButtonRest"));
        QCOMPARE(readFile(cleanup.path + QStringLiteral("a.txt")), QByteArray("premier"));

        // The program is started again and the restore made once more.
        f.program.reset();
        // The reset above ended the program; openPage starts a new one.
        menu = &openPage(f);
        writeFile(backup.path() + QStringLiteral("/a.txt"), "second");
        backupPage(*menu).setSauvFolder(backup.path());
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(*menu, "ButtonRest"));
        QCOMPARE(child<QLabel>(*menu, "LabelOperation")->text(), QStringLiteral("Opération réussie"));
        // A new folder already holding the earlier restore adds no question: there is only the
        // confirmation and the closing warning.
        QCOMPARE(MessageBox::asked().size(), 2);
        QCOMPARE(readFile(cleanup.path + QStringLiteral("a.txt")), QByteArray("second"));
        QVERIFY(Database::checkIntegrity(cleanup.path + QStringLiteral("Tavolix.db")).isEmpty());
    }

    void unusableNewFolderKeepsTheProgramOpen()
    {
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        const NewFolderCleanup cleanup{BackupFolders::newFolder(f.dir.path())};
        QTemporaryDir backup;
        backupPage(menu).setSauvFolder(backup.path());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        // A file lies where the new folder should be created.
        writeFile(QDir::cleanPath(cleanup.path), "occupé");

        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonRest"));
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération non réussie"));
        QVERIFY(isRed(child<QLabel>(menu, "LabelOperation")));
        const QList<MessageBox::Asked> asked = MessageBox::asked();
        QCOMPARE(asked.size(), 2);
        // No instruction to put an incomplete folder in place of the data.
        QCOMPARE(asked[1].caption, QStringLiteral("RESTAURATION IMPOSSIBLE"));
        // The refusal says the path is not a folder, and the file lying there is left untouched.
        QVERIFY2(asked[1].text.contains(QStringLiteral("n'est pas un dossier")), qPrintable(asked[1].text));
        QCOMPARE(readFile(QDir::cleanPath(cleanup.path)), QByteArray("occupé"));
        // A failed restore leaves the program open.
        QVERIFY(menu.isVisible());
    }

    void damagedBackupIsRefused_data()
    {
        // Each row damages the backed-up database in one way before the restore is asked for.
        QTest::addColumn<QString>("damage");
        QTest::newRow("no database") << "missing";
        QTest::newRow("empty file") << "empty";
        QTest::newRow("not a database") << "text";
        QTest::newRow("cut short") << "truncated";
        QTest::newRow("pages overwritten") << "overwritten";
        QTest::newRow("database of another program") << "foreign";
    }
    void damagedBackupIsRefused()
    {
        QFETCH(QString, damage);
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        const NewFolderCleanup cleanup{BackupFolders::newFolder(f.dir.path())};
        QTemporaryDir backup;
        backupPage(menu).setSauvFolder(backup.path());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        writeFile(backup.path() + QStringLiteral("/a.txt"), "a");

        const QString db = backup.path() + QStringLiteral("/Tavolix.db");
        const QByteArray good = readFile(db);
        // The file has more than two pages, so cutting it in half or overwriting it from the
        // second page leaves a damaged database, not an empty file.
        QVERIFY(good.size() > 8192);
        if (damage == QStringLiteral("missing")) {
            QVERIFY(QFile::remove(db));
        } else if (damage == QStringLiteral("empty")) {
            writeFile(db, QByteArray());
        } else if (damage == QStringLiteral("text")) {
            writeFile(db, "Ceci n'est pas une base de données.");
        } else if (damage == QStringLiteral("truncated")) {
            writeFile(db, good.left(good.size() / 2));
        } else if (damage == QStringLiteral("overwritten")) {
            QByteArray bad = good;
            const int page = 4096;
            // Only the first 4096-byte page is kept; the rest is overwritten.
            for (qsizetype i = page; i < bad.size(); ++i)
                bad[i] = char(0xA5);
            writeFile(db, bad);
        } else if (damage == QStringLiteral("foreign")) {
            // A sound SQLite file with an unrelated table takes the database's place.
            QFile::remove(db);
            const QString name = QStringLiteral("foreign");
            {
                QSqlDatabase other = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                other.setDatabaseName(db);
                QVERIFY(other.open());
                QSqlQuery(other).exec(QStringLiteral("CREATE TABLE t (x)"));
                other.close();
            }
            QSqlDatabase::removeDatabase(name);
        }

        backupPage(menu).setSauvFolder(backup.path());
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonRest"));

        const QList<MessageBox::Asked> asked = MessageBox::asked();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[1].caption, QStringLiteral("RESTAURATION IMPOSSIBLE"));
        QVERIFY2(asked[1].text.contains(QStringLiteral("ne contient pas une sauvegarde utilisable")),
                 qPrintable(asked[1].text));
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération non réussie"));
        QVERIFY(isRed(child<QLabel>(menu, "LabelOperation")));
        // No new folder is left behind.
        QVERIFY(!QFileInfo::exists(cleanup.path));
        QVERIFY(menu.isVisible());
    }

    // The folder a restore fills is the data folder under another name: the doctor is told,
    // nothing is written and the program stays open.
    void restoreThroughALinkToTheDataIsRefused()
    {
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        const NewFolderCleanup cleanup{BackupFolders::newFolder(f.dir.path())};
        QTemporaryDir backup;
        backupPage(menu).setSauvFolder(backup.path());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        // The folder a restore fills is made a link to the live data folder.
        QVERIFY(QFile::link(f.dir.path(), QDir::cleanPath(cleanup.path)));
        const QByteArray live = readFile(f.dir.path() + QStringLiteral("/Tavolix.db"));

        backupPage(menu).setSauvFolder(backup.path());
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonRest"));

        const QList<MessageBox::Asked> asked = MessageBox::asked();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[1].caption, QStringLiteral("RESTAURATION IMPOSSIBLE"));
        QVERIFY2(asked[1].text.contains(QStringLiteral("est un lien")), qPrintable(asked[1].text));
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération non réussie"));
        // The live database is unchanged; the cleanup removes only the link.
        QCOMPARE(readFile(f.dir.path() + QStringLiteral("/Tavolix.db")), live);
        QVERIFY(menu.isVisible());
    }

    void restoreFromTheLiveFoldersIsRefused_data()
    {
        // Restoring from the data folder, or from the folder a restore fills, is refused.
        QTest::addColumn<bool>("fromNewFolder");
        QTest::newRow("data folder") << false;
        QTest::newRow("folder that the restore fills") << true;
    }
    void restoreFromTheLiveFoldersIsRefused()
    {
        QFETCH(bool, fromNewFolder);
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        const NewFolderCleanup cleanup{BackupFolders::newFolder(f.dir.path())};
        QString folder = f.dir.path();
        if (fromNewFolder) {
            // An earlier restore left a sound copy there.
            QVERIFY(QDir().mkpath(cleanup.path));
            // A backup is made into the new folder, so it holds a sound copy to restore from.
            backupPage(menu).setSauvFolder(cleanup.path);
            MessageBox::setNextAnswer(QMessageBox::Ok);
            click(child<QPushButton>(menu, "ButtonSauv"));
            folder = QDir::cleanPath(cleanup.path);
        }
        const QByteArray before = readFile(folder + QStringLiteral("/Tavolix.db"));
        backupPage(menu).setSauvFolder(folder);
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonRest"));

        // The refusal comes before any confirmation: there is a single question.
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked()[0].caption, QStringLiteral("RESTAURATION IMPOSSIBLE"));
        QCOMPARE(readFile(folder + QStringLiteral("/Tavolix.db")), before);
        QVERIFY(!readFile(folder + QStringLiteral("/Tavolix.db")).isEmpty());
        // The new folder exists only when the row made it, so the refused restore neither creates
        // nor removes it.
        QCOMPARE(QFileInfo::exists(cleanup.path), fromNewFolder);
        QVERIFY(menu.isVisible());
    }

    // --- an empty data set never silently replaces a backup holding patients ------------

    void fullerBackupReplaced_data()
    {
        // The first two columns count the patients and records of the backup already in the
        // folder, the next two those of the data set about to replace it; -1 marks counts that
        // could not be read.
        QTest::addColumn<qint64>("keptPatients");
        QTest::addColumn<qint64>("keptRecords");
        QTest::addColumn<qint64>("freshPatients");
        QTest::addColumn<qint64>("freshRecords");
        QTest::addColumn<bool>("asks");
        QTest::newRow("no patient left") << 40LL << 900LL << 0LL << 3LL << true;
        // 449 records is under half of 900, so the question is asked even with 39 of 40 patients
        // left.
        QTest::newRow("under half the records") << 40LL << 900LL << 39LL << 449LL << true;
        // 450 is exactly half: no question, though the patients fell to half as well.
        QTest::newRow("half the records") << 40LL << 900LL << 20LL << 450LL << false;
        QTest::newRow("more records") << 40LL << 900LL << 41LL << 950LL << false;
        // A kept backup without patients gets no question.
        QTest::newRow("backup without patients") << 0LL << 30LL << 0LL << 0LL << false;
        // Counts that cannot be read give no question.
        QTest::newRow("backup that cannot be read") << -1LL << -1LL << 0LL << 0LL << false;
    }
    void fullerBackupReplaced()
    {
        QFETCH(qint64, keptPatients);
        QFETCH(qint64, keptRecords);
        QFETCH(qint64, freshPatients);
        QFETCH(qint64, freshRecords);
        QFETCH(bool, asks);
        QCOMPARE(DataModule::replacesFullerBackup({keptPatients, keptRecords}, {freshPatients, freshRecords}), asks);
    }

    // The doctor backs up 12 patients, then the data set shrinks to none (or to a few):
    // the next backup there asks first, "Non" by default, and No keeps the good copy.
    void shrunkenBackupAsksFirst_data()
    {
        // This is the answer to the second question. NoButton queues none, so the question ends on
        // its default, which must be No.
        QTest::addColumn<int>("left");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("no patient left, No") << 0 << QMessageBox::No;
        QTest::newRow("no patient left, the default answer") << 0 << QMessageBox::NoButton;
        QTest::newRow("three patients left, Yes") << 3 << QMessageBox::Yes;
    }
    void shrunkenBackupAsksFirst()
    {
        QFETCH(int, left);
        QFETCH(QMessageBox::StandardButton, answer);
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        // Twelve patients are backed up, and the copy is checked to hold them.
        addPatients(f, 12);
        QTemporaryDir target;
        backupPage(menu).setSauvFolder(target.path());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération réussie"));
        const QString copy = target.path() + QStringLiteral("/Tavolix.db");
        const QByteArray good = readFile(copy);
        QCOMPARE(patientsIn(copy), 12);
        const QDate saved(2026, 11, 30);
        setDateSav(f, saved);

        // Deleting by number keeps patients 1 to left.
        f.program->database().exec(QStringLiteral("DELETE FROM PaBase WHERE NUMPATIENT > %1").arg(left));
        backupPage(menu).setSauvFolder(target.path());
        child<QLabel>(menu, "LabelOperation")->clear();
        MessageBox::clear();
        // The first queued answer confirms the backup; the second, when there is one, answers the
        // question about the smaller data set.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        if (answer != QMessageBox::NoButton)
            MessageBox::setNextAnswer(answer);
        click(child<QPushButton>(menu, "ButtonSauv"));

        const QList<MessageBox::Asked> asked = MessageBox::asked();
        QCOMPARE(asked.size(), 2);
        // Yes and No are offered, with No as the default.
        QCOMPARE(asked[1].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked[1].defaultButton, QMessageBox::No);
        QVERIFY2(asked[1].text.contains(QStringLiteral("contient déjà une sauvegarde de 12 patient(s)")),
                 qPrintable(asked[1].text));
        QVERIFY2(asked[1].text.contains(QStringLiteral("n'ont que %1 patient(s)").arg(left)), qPrintable(asked[1].text));
        // Yes replaces the copy with the smaller data set.
        if (answer == QMessageBox::Yes) {
            QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération réussie"));
            QCOMPARE(patientsIn(copy), left);
        } else {
            // Nothing copied, the date of the last backup kept.
            QCOMPARE(readFile(copy), good);
            // A backup declined here is not a failure: the outcome line stays empty.
            QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QString());
            QCOMPARE(f.program->data().lists()->asDate(DateField), saved);
        }
    }

    // --- links are skipped, never followed ------------------------------------------------

    void linksAreNeverFollowed()
    {
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        const NewFolderCleanup cleanup{BackupFolders::newFolder(f.dir.path())};
        // elsewhere holds a file outside both folders, for links to lead to.
        QTemporaryDir backup, elsewhere;
        writeFile(elsewhere.path() + QStringLiteral("/secret.txt"), "secret");
        // Links in the data folder stay out of the backup.
        QVERIFY(QFile::link(QStringLiteral("/etc/shadow"), f.dir.path() + QStringLiteral("/shadow")));
        QVERIFY(QFile::link(elsewhere.path() + QStringLiteral("/secret.txt"), f.dir.path() + QStringLiteral("/lien.txt")));
        backupPage(menu).setSauvFolder(backup.path());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération réussie"));
        // The two links in the data folder, one to a system file and one to a file elsewhere, stay
        // out. Listing system and hidden entries too shows that only the database went into the
        // backup.
        QCOMPARE(QDir(backup.path()).entryList(QDir::Files | QDir::System | QDir::Hidden),
                 QStringList{QStringLiteral("Tavolix.db")});
        QVERIFY(QFile::remove(f.dir.path() + QStringLiteral("/shadow")));
        QVERIFY(QFile::remove(f.dir.path() + QStringLiteral("/lien.txt")));

        // Links of every kind in the backup stay out of the restore.
        writeFile(backup.path() + QStringLiteral("/a.txt"), "a");
        // Four links are made, to a system file, to a file, to a folder and to nothing, plus a
        // named pipe. Opening a pipe for reading waits for a writer, so the pipe must not be
        // copied either.
        QVERIFY(QFile::link(QStringLiteral("/etc/shadow"), backup.path() + QStringLiteral("/shadow")));
        QVERIFY(QFile::link(elsewhere.path() + QStringLiteral("/secret.txt"), backup.path() + QStringLiteral("/lien.txt")));
        QVERIFY(QFile::link(elsewhere.path(), backup.path() + QStringLiteral("/dossier")));
        QVERIFY(QFile::link(elsewhere.path() + QStringLiteral("/parti"), backup.path() + QStringLiteral("/perdu.txt")));
        QCOMPARE(::mkfifo(QFile::encodeName(backup.path() + QStringLiteral("/tube")).constData(), 0600), 0);
        backupPage(menu).setSauvFolder(backup.path());
        // The page's list already shows only the regular files.
        QCOMPARE(fileList(menu), (QStringList{QStringLiteral("a.txt"), QStringLiteral("Tavolix.db")}));
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonRest"));
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération réussie"));
        // Only the two regular files reach the new folder; no link, pipe or folder does.
        QCOMPARE(QDir(cleanup.path).entryList(QDir::Files | QDir::Dirs | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
                 (QStringList{QStringLiteral("a.txt"), QStringLiteral("Tavolix.db")}));
    }

    // A backup whose data file is a link is no backup: refused, whatever the link leads to.
    void backupFileThatIsALinkIsRefused()
    {
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        const NewFolderCleanup cleanup{BackupFolders::newFolder(f.dir.path())};
        QTemporaryDir sound, backup;
        backupPage(menu).setSauvFolder(sound.path());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        // The database in the backup is a link to a sound copy, so being a link is the only thing
        // to refuse it for.
        QVERIFY(QFile::link(sound.path() + QStringLiteral("/Tavolix.db"), backup.path() + QStringLiteral("/Tavolix.db")));

        backupPage(menu).setSauvFolder(backup.path());
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonRest"));
        const QList<MessageBox::Asked> asked = MessageBox::asked();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[1].caption, QStringLiteral("RESTAURATION IMPOSSIBLE"));
        QVERIFY2(asked[1].text.contains(QStringLiteral("est un lien")), qPrintable(asked[1].text));
        // No new folder is left behind.
        QVERIFY(!QFileInfo::exists(cleanup.path));
    }

    // --- a restore says what failed -------------------------------------------------------

    // A disk out of file entries ("inodes") answers "no space left" although it has room: the
    // message says that files can no longer be made, not that room is lacking.
    void restoreOutOfFileEntriesSaysSo_data()
    {
        QTest::addColumn<bool>("onTheFolder");
        QTest::newRow("creating the new folder") << true;
        QTest::newRow("creating the second copy") << false;
    }
    void restoreOutOfFileEntriesSaysSo()
    {
        QFETCH(bool, onTheFolder);
        QTemporaryDir backup, parent;
        writeFile(backup.path() + QStringLiteral("/a.txt"), "a");
        writeFile(backup.path() + QStringLiteral("/b.txt"), "b");
        const QString target = parent.path() + QStringLiteral("/DATANew");
        // copyInto is called directly with a hook that returns the error a path should fail with,
        // or 0. ENOSPC, the no-space error, goes either to the target folder or to the partial
        // copy of b.txt.
        const RestoreCopy::Outcome outcome = RestoreCopy::copyInto(
            backup.path(), {QStringLiteral("a.txt"), QStringLiteral("b.txt")}, target, 2, {},
            [&](const QString &path) {
                const bool full = onTheFolder ? path == target : path.endsWith(QStringLiteral("b.txt.partial"));
                return full ? ENOSPC : 0;
            });
        QVERIFY(!outcome.succeeded());
        // The message speaks of files that can no longer be made, not of room to free, and it
        // names the step that failed: the folder, or the copy of b.txt.
        QVERIFY2(outcome.problem.contains(QStringLiteral("ne peut plus y créer de fichier")), qPrintable(outcome.problem));
        QVERIFY2(outcome.problem.contains(QStringLiteral("plus aucune place pour un nouveau fichier")),
                 qPrintable(outcome.problem));
        QVERIFY2(!outcome.problem.contains(QStringLiteral("Libérez de la place")), qPrintable(outcome.problem));
        QVERIFY2(outcome.problem.contains(onTheFolder ? QStringLiteral("Le dossier :") : QStringLiteral("La copie de b.txt")),
                 qPrintable(outcome.problem));
        // Nothing of the restore is left behind.
        QVERIFY(!QFileInfo::exists(target));
    }

    // --- a backup with hostile values -----------------------------------------------------

    // The structure is exact, the values are not what the program writes. The record numbers
    // past any counter of the program are refused with the table named; the other values are
    // restored, and the data set opened on them shows them as they are.
    void hostileValuesBackup_data()
    {
        // Each row changes the backup's database outside the program; a non-empty refusal is the
        // text the restore must turn it down with.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("NUL in a name")
            << QStringList{QStringLiteral("UPDATE PaBase SET NOM = ? WHERE NUMPATIENT = 1")} << QString();
        QTest::newRow("text in the postal code")
            << QStringList{QStringLiteral("UPDATE PaBase SET CP = 'soixante-neuf' WHERE NUMPATIENT = 1")} << QString();
        QTest::newRow("impossible dates")
            << QStringList{QStringLiteral("UPDATE PaBase SET NAISSANCE = '2025-02-31', CREATION = 'hier' "
                                          "WHERE NUMPATIENT = 1")}
            << QString();
        // 9223372036854775807 is the largest 64-bit integer, the top of SQLite's integer range, so
        // no further number can follow this counter.
        QTest::newRow("counter at its maximum")
            << QStringList{QStringLiteral("UPDATE sqlite_sequence SET seq = 9223372036854775807 WHERE name = 'PaBase'")}
            << QStringLiteral("le compteur des numéros de la table « PaBase » est à 9223372036854775807");
        // A record at the top of the range is refused, with its number and its table named.
        QTest::newRow("record number at the maximum")
            << QStringList{QStringLiteral("UPDATE PaBase SET NUMPATIENT = 9223372036854775807 WHERE NUMPATIENT = 2")}
            << QStringLiteral("la fiche n° 9223372036854775807 de la table « PaBase »");
    }
    void hostileValuesBackup()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, refusal);
        ProgramFixture f;
        TFicheMenu &menu = openPage(f);
        const NewFolderCleanup cleanup{BackupFolders::newFolder(f.dir.path())};
        // Two patients, numbered 1 and 2, are the records the rows change.
        addPatients(f, 2);
        QTemporaryDir backup;
        backupPage(menu).setSauvFolder(backup.path());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonSauv"));
        // With the NUL in the middle the name is seven characters long; it is bound as a value,
        // and the read-back below compares it whole.
        const QString nulName = QStringLiteral("DUP") + QChar(0) + QStringLiteral("ONT");
        changeFile(backup.path() + QStringLiteral("/Tavolix.db"), statements, {nulName});

        backupPage(menu).setSauvFolder(backup.path());
        MessageBox::clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        click(child<QPushButton>(menu, "ButtonRest"));
        const QList<MessageBox::Asked> asked = MessageBox::asked();
        QCOMPARE(asked.size(), 2);
        if (!refusal.isEmpty()) {
            QCOMPARE(asked[1].caption, QStringLiteral("RESTAURATION IMPOSSIBLE"));
            QVERIFY2(asked[1].text.contains(refusal), qPrintable(asked[1].text));
            // A refused restore leaves no new folder.
            QVERIFY(!QFileInfo::exists(cleanup.path));
            return;
        }
        QCOMPARE(child<QLabel>(menu, "LabelOperation")->text(), QStringLiteral("Opération réussie"));
        // The first program ends before another starts.
        f.program.reset();

        // The doctor swaps the folders and starts the program on the restored data.
        ProgramFixture restored;
        // The restored files go into a subfolder of a fresh fixture, and the program is started on
        // that subfolder.
        QVERIFY(QDir().mkpath(restored.dir.path() + QStringLiteral("/DATA")));
        for (const QString &name : QDir(cleanup.path).entryList(QDir::Files))
            QVERIFY(QFile::copy(cleanup.path + name, restored.dir.path() + QStringLiteral("/DATA/") + name));
        restored.start(QStringLiteral("DATA"));
        restored.unlock();
        // Opening the patient window and moving to the first record must work on these values.
        restored.program->ficheMenu().SpeedButtonPaClick();
        TFichePa &patients = restored.program->fichePa();
        restored.program->data().patients()->first();
        // Both patients are read back.
        QCOMPARE(restored.program->data().patients()->recordCount(), 2);
        Cursor pa(restored.program->database(), QStringLiteral("PaBase"));
        pa.open();
        QVERIFY(pa.locate({QStringLiteral("NUMPATIENT")}, {1}));
        if (statements.first().contains(QStringLiteral("SET NOM")))
            QCOMPARE(pa.text(QStringLiteral("NOM")), nulName);
        if (statements.first().contains(QStringLiteral("SET CP")))
            QCOMPARE(pa.text(QStringLiteral("CP")), QStringLiteral("soixante-neuf"));
        // An impossible date reads back as empty text.
        if (statements.first().contains(QStringLiteral("NAISSANCE")))
            QCOMPARE(pa.text(QStringLiteral("NAISSANCE")), QString());
        // The window shows the patients, and a new one is still made with the next number.
        QVERIFY(child<QLineEdit>(patients, "EditPaNom")->isVisible());
        Cursor added(restored.program->database(), QStringLiteral("PaBase"));
        added.open();
        added.insert();
        added.setText(QStringLiteral("NOM"), QStringLiteral("NOUVEAU"));
        added.post();
        // The next patient takes number 3: the counter follows on from the restored records.
        QCOMPARE(added.asInt(QStringLiteral("NUMPATIENT")), 3);
        // Nothing along the way raised a message captioned Erreur.
        QVERIFY(MessageBox::asked().isEmpty() || MessageBox::asked().last().caption != QStringLiteral("Erreur"));
    }
};

QTEST_MAIN(TestBackup)
#include "tst_backup.moc"
