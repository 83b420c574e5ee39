#include "database.h"

#include "clock.h"
#include "dataerror.h"
#include "dates.h"
#include "enginefiles.h"
#include "engineerror.h"
#include "record.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <QSqlResult>
#include <QStorageInfo>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include <filesystem>
#include <system_error>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace {

// Everything that belongs to SQLite in particular: the driver, the file format check, the
// settings that make every commit durable before it returns.
namespace Sqlite {

const char *driver() { return "QSQLITE"; }

// A valid database file starts with this header.
bool looksLikeDatabase(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// Shorter than its own first page (or than the header that gives its size): the engine would
// read it as an empty database.
bool isCutBeforeItsFirstPage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(100);
    const QByteArray magic("SQLite format 3\0", 16);
    if (!header.startsWith(magic.left(header.size())) || (header.size() >= 16 && !header.startsWith(magic)))
        return false; // not the engine's file: told apart by the checks that follow
    if (header.size() < 100)
        return true;
    const int declared = (quint8(header[16]) << 8) | quint8(header[17]);
    return file.size() < (declared == 1 ? 65536 : declared);
}

// A file written through a write-ahead log ("WAL"): the program writes through a rollback
// journal only, and opening such a file would convert it.
bool isInWalMode(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith(QByteArray("SQLite format 3\0", 16))
           && (header[18] == 2 || header[19] == 2);
}

// The write-ahead log that the engine reads into a file whatever its mode (making its shared
// memory file beside it as it does).
QString walOf(const QString &path)
{
    return path + QStringLiteral("-wal");
}

// A journal that the engine would play back: it starts with the journal's magic number. One
// whose header is zeroed (cut before its header was written) is ignored by the engine.
bool isHotJournal(const QString &journalPath)
{
    QFile file(journalPath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    static const char magic[] = {'\xd9', '\xd5', '\x05', '\xf9', '\x20', '\xa1', '\x63', '\xd7'};
    return file.read(8) == QByteArray(magic, sizeof magic);
}

QStringList durabilitySettings()
{
    // A rollback journal, deleted at commit, and a full sync of file, journal and folder: once a
    // statement has returned, the database file alone holds every committed change. Writes
    // wait for the background page check before they start (Database::waitForCheck).
    // EXTRA also syncs the folder once the journal is deleted: a power cut right after a
    // commit cannot bring the journal back to roll the commit back.
    return {QStringLiteral("PRAGMA journal_mode=DELETE"), QStringLiteral("PRAGMA synchronous=EXTRA"),
            QStringLiteral("PRAGMA foreign_keys=OFF"), QStringLiteral("PRAGMA busy_timeout=15000")};
}

QString userVersionRead() { return QStringLiteral("PRAGMA user_version"); }
QString userVersionWrite(int v) { return QStringLiteral("PRAGMA user_version=%1").arg(v); }
QString integrityCheck() { return QStringLiteral("PRAGMA quick_check"); }
QString tableCount() { return QStringLiteral("SELECT COUNT(*) FROM sqlite_master"); }

} // namespace Sqlite

constexpr auto othersRights = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                              | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// Takes away the rights of everyone but the owner and never gives the owner any: a folder or
// file that the user made read-only stays read-only. Where the file system keeps no rights
// (FAT, exFAT), this does nothing.
void keepToOwner(const QString &path)
{
    const QFileDevice::Permissions rights = QFile::permissions(path);
    const QFileDevice::Permissions ownerOnly =
        rights & (QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    if ((rights & othersRights) && ownerOnly)
        QFile::setPermissions(path, ownerOnly);
}

bool isReadOnly(const QString &path)
{
    return !(QFile::permissions(path) & QFileDevice::WriteOwner);
}

// Puts a file's content, and its name in its folder, on the disk before going on.
void syncToDisk(const QString &path)
{
#ifdef Q_OS_UNIX
    for (const QString &each : {path, QFileInfo(path).absolutePath()}) {
        const int fd = ::open(QFile::encodeName(each).constData(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0) {
            ::fsync(fd);
            ::close(fd);
        }
    }
#else
    QFile file(path);
    if (file.open(QIODevice::ReadWrite))
        file.flush();
#endif
}

// Removes a lock file that tells no running copy: empty or unreadable (a power cut right
// after it was made), held by no process, and not just made by a copy starting at this
// instant. True when it was removed.
bool removeAbandonedLock(const QLockFile &lock, const QString &path)
{
    qint64 pid = 0;
    QString host, app;
    if (lock.getLockInfo(&pid, &host, &app))
        return false; // the lock tells a running copy from a dead one by itself
    const qint64 age = QFileInfo(path).lastModified().msecsTo(QDateTime::currentDateTime());
    if (qAbs(age) < 3000)
        return false;
#ifdef Q_OS_UNIX
    // Removed while held here, so that no copy can take it in between.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool removed = ::flock(fd, LOCK_EX | LOCK_NB) == 0 && QFile::remove(path);
    ::close(fd);
    return removed;
#else
    return QFile::remove(path);
#endif
}

// The lock that keeps a second copy of the program off the folder, with the true reason when
// it cannot be had.
std::unique_ptr<QLockFile> lockFolder(const QString &folder)
{
    const QString shown = QDir::toNativeSeparators(folder);
    const QString path = folder + u'/' + EngineFiles::lockFileName();
    // A folder or a link at the lock's name is no sign of another copy: it would block every start.
    const QFileInfo found(path);
    if (found.isSymLink() || (found.exists() && !found.isFile()))
        throw DataError(QStringLiteral("Le verrou de Tavolix :\n%1\nn'est pas un fichier mais %2 : Tavolix ne peut "
                                       "pas s'en servir pour savoir si une autre fenêtre est ouverte. "
                                       "Les données n'ont pas été ouvertes ni modifiées.\n\n"
                                       "Supprimez ou renommez ce %3, puis relancez Tavolix.")
                            .arg(QDir::toNativeSeparators(path),
                                 found.isSymLink() ? QStringLiteral("un lien") : QStringLiteral("un dossier"),
                                 found.isSymLink() ? QStringLiteral("lien") : QStringLiteral("dossier")));
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto lock = std::make_unique<QLockFile>(path);
        lock->setStaleLockTime(0);
        if (lock->tryLock(0)) {
            keepToOwner(path);
            syncToDisk(path);
            return lock;
        }
        switch (lock->error()) {
        case QLockFile::LockFailedError:
            if (attempt == 0 && removeAbandonedLock(*lock, path))
                continue; // left by a copy that is gone: taken over
            throw DataError(QStringLiteral("Tavolix est déjà ouvert sur les données du dossier :\n%1\n\n"
                                           "Fermez l'autre fenêtre de Tavolix avant d'en ouvrir une nouvelle.")
                                .arg(shown));
        case QLockFile::PermissionError:
            throw DataError(QStringLiteral("Le dossier des données ne peut pas être modifié :\n%1\n\n"
                                           "Tavolix doit pouvoir y écrire. Donnez-vous le droit d'écrire dans ce "
                                           "dossier, ou ouvrez Tavolix avec le compte auquel il appartient.")
                                .arg(shown));
        default:
            break;
        }
        const QStorageInfo disk(folder);
        if (disk.isValid() && disk.bytesAvailable() < 64 * 1024)
            throw DataError(QStringLiteral("Le disque du dossier des données est plein :\n%1\n\n"
                                           "Libérez de la place sur ce disque, puis relancez Tavolix.")
                                .arg(shown));
        throw DataError(QStringLiteral("Le dossier des données ne peut pas être modifié :\n%1\n\n"
                                       "Vérifiez que le disque est branché et qu'il accepte l'écriture, "
                                       "puis relancez Tavolix.")
                            .arg(shown));
    }
    return nullptr; // not reached: the second attempt returns or throws
}

// Whether a prepared statement can change the file (a statement the engine cannot tell about
// counts as a write).
bool changesTheFile(const QSqlQuery &query)
{
    const QVariant handle = query.result() ? query.result()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3_stmt*") != 0)
        return true;
    sqlite3_stmt *statement = *static_cast<sqlite3_stmt *const *>(handle.constData());
    return !statement || !sqlite3_stmt_readonly(statement);
}

QString defaultList(std::initializer_list<const char *> lines)
{
    QStringList out;
    for (const char *l : lines)
        out << QString::fromUtf8(l);
    return out.join(u'\n');
}

// An existing file too short to hold a data set: a disk that filled, a copy cut short, a
// synchronisation tool. Never taken for a first start.
QString cutShortMessage(const QString &path)
{
    const qint64 size = QFileInfo(path).size();
    return QStringLiteral("Le fichier de données :\n%1\nest %2 : il ne contient pas les données de Tavolix. "
                          "Il a sans doute été coupé (disque plein, copie interrompue, outil de synchronisation). "
                          "Il n'a pas été modifié.\n\n"
                          "Restaurez une sauvegarde pour continuer. Tavolix ne crée un dossier de données neuf "
                          "que lorsque ce fichier n'existe pas.")
        .arg(QDir::toNativeSeparators(path),
             size == 0 ? QStringLiteral("vide (0 octet)") : QStringLiteral("trop court (%1 octets)").arg(size));
}

QString damagedMessage(const QString &path)
{
    return QStringLiteral("Le fichier de données :\n%1\nest endommagé. Il n'a pas été modifié.\n\n"
                          "Restaurez une sauvegarde pour continuer.")
        .arg(QDir::toNativeSeparators(path));
}

// Runs work on a connection of its own to the file, which is closed and removed afterwards.
// Returns why the file could not be opened (work then does not run), or nothing.
template<typename Work>
QString onOwnConnection(const QString &path, const QString &connectionName, const QString &options, Work work)
{
    QString openProblem;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(Sqlite::driver()), connectionName);
        db.setDatabaseName(path);
        db.setConnectOptions(options);
        if (db.open())
            work(db);
        else
            openProblem = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return openProblem;
}

// Reads every page; empty when all of them are sound.
QString pageProblem(QSqlQuery &check)
{
    QString problem;
    // Every page is read once: a small cache is enough, and the memory taken while the pages
    // are read does not grow with the file.
    check.exec(QStringLiteral("PRAGMA cache_size=-256"));
    check.finish();
    if (!check.exec(Sqlite::integrityCheck()))
        problem = check.lastError().text();
    else if (!check.next() || check.value(0).toString() != QStringLiteral("ok"))
        problem = check.value(0).toString();
    check.finish();
    return problem;
}

// The same on a connection of its own, for a reading in the background.
QString pageProblem(const QString &path, const QString &connectionName)
{
    QString problem;
    const QString openProblem = onOwnConnection(path, connectionName,
                                                QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"),
                                                [&](const QSqlDatabase &db) {
                                                    QSqlQuery check(db);
                                                    problem = pageProblem(check);
                                                });
    return openProblem.isEmpty() ? problem : openProblem;
}

// The structure only: the table list reads back and the file is as long as the engine says.
QString structureProblem(QSqlQuery &check, const QString &path)
{
    QString problem;
    if (!check.exec(Sqlite::tableCount()) || !check.next())
        problem = check.lastError().text();
    check.finish();
    if (problem.isEmpty() && check.exec(QStringLiteral("PRAGMA page_count")) && check.next()) {
        const qint64 pages = check.value(0).toLongLong();
        check.finish();
        if (check.exec(QStringLiteral("PRAGMA page_size")) && check.next()
            && pages * check.value(0).toLongLong() > QFileInfo(path).size())
            problem = QStringLiteral("fichier tronqué");
    }
    check.finish();
    return problem;
}

} // namespace

Database::Database(const Clock &clock, DatabaseOptions options, QObject *parent)
    : QObject(parent), m_clock(clock), m_options(std::move(options)),
      m_connectionName(QStringLiteral("tavolix-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

Database::~Database()
{
    close();
}

QString Database::filePath() const
{
    if (m_server)
        return m_server->description();
    return m_folder + u'/' + fileName();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool Database::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && connection().isOpen();
}

void Database::open(const QString &folder, Check check)
{
    close();
    m_folder = QDir::cleanPath(QDir(folder).absolutePath());
    QDir dir(m_folder);
    if (!dir.exists()) {
        if (!dir.mkpath(QStringLiteral(".")))
            throw DataError(QStringLiteral("Impossible de créer le dossier des données :\n%1\n\n"
                                           "Vérifiez que vous avez le droit d'écrire dans le dossier qui le "
                                           "contient.")
                                .arg(QDir::toNativeSeparators(m_folder)));
        QFile::setPermissions(m_folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    if (isReadOnly(m_folder))
        throw DataError(QStringLiteral("Le dossier des données est en lecture seule :\n%1\n"
                                       "Tavolix ne l'a pas modifié.\n\n"
                                       "Rendez-le modifiable, puis relancez Tavolix.")
                            .arg(QDir::toNativeSeparators(m_folder)));
    keepToOwner(m_folder);

    auto lock = lockFolder(m_folder);

    const QString path = filePath();
    // Only a missing file is a first start. The new data set is made whole under a hidden name
    // and then put in place: a file found at the data set's name is always one to keep.
    refuseUnusable(path);
    const bool isNew = !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
    if (isNew)
        createInPlaceOf(path);
    const int target = m_options.targetVersion > 0 ? m_options.targetVersion : Schema::Version;
    // Every check that can refuse the file reads it only; nothing is written before.
    const int current = checkReadable(path, check);
    if (current > target)
        throw DataError(QStringLiteral("Le fichier de données :\n%1\na été écrit par une version plus récente "
                                       "de Tavolix. Il n'a pas été modifié.\n\n"
                                       "Installez cette version pour l'ouvrir.")
                            .arg(QDir::toNativeSeparators(path)));

    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(Sqlite::driver()), m_connectionName);
        db.setDatabaseName(path);
        if (!db.open()) {
            const QString why = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw DataError(QStringLiteral("Impossible d'ouvrir le fichier de données :\n%1\n\n"
                                           "Vérifiez que le disque est branché et que le dossier existe, "
                                           "puis relancez Tavolix.")
                                .arg(QDir::toNativeSeparators(path)),
                            why);
        }
    }
    m_lock = std::move(lock);
    try {
        {
            // Writable? A write lock taken and given back changes nothing in the file.
            QSqlQuery probe(connection());
            if (!probe.exec(QStringLiteral("BEGIN IMMEDIATE")) || !probe.exec(QStringLiteral("ROLLBACK")))
                throw EngineError::fromQuery(probe);
        }
        for (const QString &sql : Sqlite::durabilitySettings()) {
            QSqlQuery setting(connection());
            if (!setting.exec(sql))
                throw EngineError::fromQuery(setting, sql);
        }
        keepToOwner(path);
        if (current < target) {
            // An upgrade writes: every page is read back first, whatever the check asked for.
            if (check == Check::StructureFirst) {
                const QString problem = pageProblem(path, m_connectionName + QStringLiteral("-pages"));
                if (!problem.isEmpty())
                    throw DataError(damagedMessage(path), problem);
            }
            upgrade(current, target);
        }
        if (hasMissingFoldedKeys()) {
            // Writing the keys is a write: the pages are read back first, as for an upgrade.
            if (check == Check::StructureFirst && current >= target) {
                const QString problem = pageProblem(path, m_connectionName + QStringLiteral("-pages"));
                if (!problem.isEmpty())
                    throw DataError(damagedMessage(path), problem);
            }
            transaction([this] { fillFoldedKeys(); });
        }
    } catch (...) {
        close();
        throw;
    }
    m_pageProblem.clear();
    if (check == Check::StructureFirst && !isNew) {
        m_pageCheckWaiting = true;
        if (m_options.pageCheckAtOnce)
            launchPageCheck();
    }
}

void Database::launchPageCheck() const
{
    if (!m_pageCheckWaiting)
        return;
    m_pageCheckWaiting = false;
    const QString path = filePath();
    const QString name = m_connectionName + QStringLiteral("-pages");
    const auto delay = m_options.pageCheckDelay;
    m_pageCheck = std::async(std::launch::async, [path, name, delay] {
        std::this_thread::sleep_for(delay);
        return pageProblem(path, name);
    });
}

void Database::finishPageCheck() const
{
    launchPageCheck();
    if (!m_pageCheck.valid())
        return;
    using namespace std::chrono_literals;
    if (m_pageCheck.wait_for(0ms) != std::future_status::ready) {
        Q_EMIT checkWaitStarted();
        // The windows run events meanwhile: a write they start may take the outcome first.
        while (m_pageCheck.valid() && m_pageCheck.wait_for(100ms) != std::future_status::ready)
            Q_EMIT checkWaitProgress();
        Q_EMIT checkWaitFinished();
    }
    if (m_pageCheck.valid())
        m_pageProblem = m_pageCheck.get();
}

// Every write goes through here first: it waits for the pages' check as long as it runs,
// and never writes to a file that did not pass it.
void Database::waitForCheck() const
{
    finishPageCheck();
    if (!m_pageProblem.isEmpty())
        throw DataError(damagedMessage(filePath()), m_pageProblem);
}

QString Database::integrityProblem()
{
    finishPageCheck();
    return m_pageProblem.isEmpty() ? QString() : damagedMessage(filePath());
}

// A new data set: written whole under a hidden name (a cut at this moment leaves only that
// partial file, made again at the next start), synced, then renamed to its place.
void Database::createInPlaceOf(const QString &path)
{
    const QString partial = m_folder + QStringLiteral("/.") + fileName() + QStringLiteral(".partial");
    QFile::remove(partial);
    EngineFiles::removeJournals(partial);
    QString why;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QString::fromLatin1(Sqlite::driver()), m_connectionName);
        db.setDatabaseName(partial);
        if (db.open()) {
            QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            try {
                for (const QString &sql : Sqlite::durabilitySettings()) {
                    QSqlQuery setting(db);
                    if (!setting.exec(sql))
                        throw EngineError::fromQuery(setting, sql);
                }
                create();
            } catch (const DataError &e) {
                why = e.details().isEmpty() ? e.message() : e.details();
            }
        } else {
            why = db.lastError().text();
        }
        m_fileWrites.clear(); // statements go before their connection
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    std::error_code error;
    if (why.isEmpty()) {
        syncToDisk(partial);
        std::filesystem::rename(std::filesystem::path(partial.toStdU16String()),
                                std::filesystem::path(path.toStdU16String()), error);
        if (error)
            why = QString::fromStdString(error.message());
    }
    if (!why.isEmpty()) {
        QFile::remove(partial);
        EngineFiles::removeJournals(partial);
        throw DataError(QStringLiteral("Le fichier de données :\n%1\nn'a pas pu être créé.\n\n"
                                       "Vérifiez que le disque a de la place et qu'il accepte l'écriture, "
                                       "puis relancez Tavolix.")
                            .arg(QDir::toNativeSeparators(path)),
                        why);
    }
    syncToDisk(path);
}

// What makes a file unusable before the engine touches it, each refused with the file left
// as it is and nothing created beside it.
void Database::refuseUnusable(const QString &path) const
{
    const QString shown = QDir::toNativeSeparators(path);
    // The engine would read the log into the file (and make its shared memory file) as soon as
    // it opens it: a log that is not the program's own is never read, nor left beside a new file.
    const QFileInfo wal(Sqlite::walOf(path));
    if (wal.exists() || wal.isSymLink())
        throw DataError(QStringLiteral("À côté du fichier de données :\n%1\nse trouve le fichier %2, le journal "
                                       "d'un autre programme : l'ouvrir le relirait dans vos données. "
                                       "Rien n'a été modifié ni créé.\n\n"
                                       "Sortez le fichier %2 du dossier des données, puis relancez Tavolix.")
                            .arg(shown, wal.fileName()));
    const QFileInfo info(path);
    if (!info.exists() && !info.isSymLink())
        return; // a first start
    if (!info.isFile())
        throw DataError(QStringLiteral("Le fichier de données :\n%1\nne peut pas être lu : ce n'est pas un fichier "
                                       "ordinaire. Tavolix ne l'a pas modifié.\n\n"
                                       "Déplacez-le hors du dossier des données, puis restaurez une sauvegarde.")
                            .arg(shown));
    // Tried rather than read from the rights: the system's own answer, whoever runs the program.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DataError(QStringLiteral("Le fichier de données :\n%1\nne peut pas être lu : votre compte n'a pas le "
                                       "droit de le lire. Tavolix ne l'a pas modifié.\n\n"
                                       "Donnez à votre compte le droit de lire et de modifier ce fichier, "
                                       "puis relancez Tavolix.")
                            .arg(shown),
                        file.errorString());
    file.close();
    if (isReadOnly(path))
        throw DataError(QStringLiteral("Le fichier de données :\n%1\nest en lecture seule. "
                                       "Tavolix ne l'a pas modifié.\n\n"
                                       "Rendez-le modifiable, puis relancez Tavolix.")
                            .arg(shown));
    if (Sqlite::isCutBeforeItsFirstPage(path))
        throw DataError(cutShortMessage(path));
    if (Sqlite::isInWalMode(path))
        throw DataError(QStringLiteral("Le fichier de données :\n%1\nn'est pas une base de données de Tavolix : "
                                       "il a été mis par un autre programme dans un mode d'écriture (« WAL ») "
                                       "que Tavolix n'emploie pas. Il n'a pas été modifié.\n\n"
                                       "Restaurez une sauvegarde pour continuer.")
                            .arg(shown));
}

int Database::checkReadable(const QString &path, Check whole)
{
    const QString shown = QDir::toNativeSeparators(path);
    if (!Sqlite::looksLikeDatabase(path))
        throw DataError(QStringLiteral("Le fichier de données :\n%1\nn'est pas une base de données de Tavolix, "
                                       "ou il est illisible. Il n'a pas été modifié.\n\n"
                                       "Restaurez une sauvegarde pour continuer.").arg(shown));
    // A write cut short (power cut, crash) leaves a hot journal that only a writing
    // connection can roll back; the engine restores the last committed state first.
    if (Sqlite::isHotJournal(EngineFiles::rollbackJournalOf(path)))
        recoverJournal(path);
    // Open read-only for the check, so that a damaged file is left exactly as it is.
    QString problem;
    int version = 0;
    bool foreign = false;
    bool empty = false;
    const QString openProblem = onOwnConnection(
        path, m_connectionName + QStringLiteral("-check"), QStringLiteral("QSQLITE_OPEN_READONLY"),
        [&](const QSqlDatabase &db) {
            QSqlQuery check(db);
            problem = whole == Check::Full ? pageProblem(check) : structureProblem(check, path);
            if (problem.isEmpty() && check.exec(Sqlite::userVersionRead()) && check.next())
                version = check.value(0).toInt();
            check.finish();
            // Version 0 is no data set of the program: tables of another program, or none at all
            // (a file shorter than one page reads as an empty database).
            if (problem.isEmpty() && version == 0 && check.exec(Sqlite::tableCount()) && check.next())
                (check.value(0).toInt() > 0 ? foreign : empty) = true;
            check.finish();
        });
    if (!openProblem.isEmpty())
        problem = openProblem;
    if (!problem.isEmpty())
        throw DataError(damagedMessage(path), problem);
    if (foreign)
        throw DataError(QStringLiteral("Le fichier de données :\n%1\nn'est pas une base de données de Tavolix. "
                                       "Il n'a pas été modifié.").arg(shown));
    if (empty)
        throw DataError(cutShortMessage(path));
    // Exactly what the program makes, and nothing of anyone else's (a trigger runs on our writes).
    if (version >= 1 && version <= Schema::Version) {
        const QString schemaProblem = checkSchema(path);
        if (!schemaProblem.isEmpty())
            throw DataError(schemaProblem);
    }
    return version;
}

void Database::recoverJournal(const QString &path)
{
    const QString journal = EngineFiles::rollbackJournalOf(path);
    // A journal can come from another data set (a backup copied in by hand after a crash):
    // played back, it would write that set's pages into this file. The file and its journal
    // are kept as they were before the engine plays anything back.
    const QString keepFolder = m_folder + QStringLiteral("/Récupération");
    QDir keepDir(keepFolder);
    if (!keepDir.exists()) {
        keepDir.mkpath(QStringLiteral("."));
        QFile::setPermissions(keepFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Copies kept by an earlier version of the program lie beside their journal under the
    // engine's own name: renamed, opening one of them never plays its journal back.
    const QString journalEnding = EngineFiles::rollbackJournalOf(QString());
    for (const QString &name : keepDir.entryList({u'*' + journalEnding}, QDir::Files | QDir::Hidden)) {
        const QString keptCopy = keepDir.filePath(name.chopped(journalEnding.size()));
        QFile::rename(keepDir.filePath(name), EngineFiles::keptJournalOf(keptCopy));
    }
    // Named by the time, so that an earlier copy is never overwritten.
    const QString stamped = keepFolder + u'/' + QFileInfo(path).completeBaseName() + u'-'
                            + m_clock.now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString keptFile = stamped + QStringLiteral(".db");
    for (int n = 2; QFileInfo::exists(keptFile) || QFileInfo::exists(EngineFiles::keptJournalOf(keptFile)); ++n)
        keptFile = stamped + QStringLiteral("_%1.db").arg(n);
    // The journal's copy carries a name that no engine takes for a journal: opening the copy
    // of the file never plays it back.
    const QString keptJournal = EngineFiles::keptJournalOf(keptFile);
    const bool kept = QFile::copy(path, keptFile) && QFile::copy(journal, keptJournal);
    if (!kept) {
        QFile::remove(keptFile);
        QFile::remove(keptJournal);
        throw DataError(QStringLiteral("Le fichier de données :\n%1\na été interrompu en pleine écriture. Avant de "
                                       "le remettre en état, Tavolix doit en garder une copie dans le dossier :\n%2\n"
                                       "mais cette copie n'a pas pu être faite. Il n'a pas été modifié.\n\n"
                                       "Libérez de la place sur le disque, puis relancez Tavolix.")
                            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(keepFolder)));
    }
    for (const QString &copy : {keptFile, keptJournal}) {
        QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        syncToDisk(copy);
    }

    // A file that cannot be opened here is refused by the checks that follow.
    QString problem;
    const QString openProblem =
        onOwnConnection(path, m_connectionName + QStringLiteral("-recover"), QString(), [&](const QSqlDatabase &db) {
            QSqlQuery check(db);
            // The full check: the quick one passes pages played back from another file.
            if (!check.exec(QStringLiteral("PRAGMA integrity_check")))
                problem = check.lastError().text();
            else if (!check.next() || check.value(0).toString() != QStringLiteral("ok"))
                problem = check.value(0).toString();
            check.finish();
        });
    if (problem.isEmpty() && openProblem.isEmpty() && Sqlite::isHotJournal(journal))
        problem = QStringLiteral("journal non relu");
    if (problem.isEmpty() && !openProblem.isEmpty())
        problem = openProblem;
    // Sound pages are not enough: a journal of another program's file turns ours into that
    // file. What the playback gave must be exactly the structure of a data set of Tavolix
    // (a newer one is told apart by the checks that follow).
    QString becameOther;
    if (problem.isEmpty()) {
        int version = 0;
        const QString differs = schemaDifference(path, &version);
        if (!differs.isEmpty() && version <= Schema::Version)
            problem = becameOther = differs;
    }
    if (problem.isEmpty())
        return;

    // Played back, the file does not check out: it is put back exactly as it was found, with
    // its journal beside it.
    auto putBack = [](const QString &from, const QString &to) {
        const QString partial = to + QStringLiteral(".remis");
        QFile::remove(partial);
        if (!QFile::copy(from, partial))
            return false;
        QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        syncToDisk(partial);
        std::error_code error;
        std::filesystem::rename(std::filesystem::path(partial.toStdU16String()),
                                std::filesystem::path(to.toStdU16String()), error);
        if (error)
            QFile::remove(partial);
        return !error;
    };
    const bool restored = putBack(keptFile, path) && putBack(keptJournal, journal);
    syncToDisk(path);
    const QString journalName = QFileInfo(journal).fileName();
    const QString what = becameOther.isEmpty()
                             ? QStringLiteral("le reprendre l'aurait endommagé")
                             : QStringLiteral("le reprendre en aurait fait une autre base de données (%1)").arg(becameOther);
    const QString done =
        restored ? QStringLiteral("Il a été remis tel qu'il était, avec son journal : rien n'a été perdu ni modifié.")
                 : QStringLiteral("Il n'a pas pu être remis tel qu'il était : le fichier en place est celui que le "
                                  "journal a donné. Le fichier tel qu'il était est la copie %1 ci-dessous : "
                                  "copiez-la à la place de %2.")
                       .arg(QFileInfo(keptFile).fileName(), fileName());
    throw DataError(
        QStringLiteral("Le fichier de données :\n%1\na été trouvé avec le journal d'une écriture interrompue, %2, "
                       "et ce journal ne lui correspond pas : %3.\n%4\n\n"
                       "Une copie de l'un et de l'autre est gardée dans le dossier :\n%5\n"
                       "- %6 : le fichier de données tel qu'il était ;\n"
                       "- %7 : son journal, sous un nom qu'aucun programme ne reprend. Pour le remettre en "
                       "service, copiez-le à côté du fichier de données sous le nom %2.\n\n"
                       "Si ce journal vient d'une autre base (une sauvegarde copiée à la main dans le dossier des "
                       "données, par exemple), sortez le fichier %2 du dossier des données, puis relancez Tavolix : "
                       "vos données s'ouvriront telles qu'elles étaient. Dans le doute, faites appel à la personne "
                       "qui s'occupe de votre ordinateur ; une sauvegarde ne contient pas ce qui a été saisi depuis.")
            .arg(QDir::toNativeSeparators(path), journalName, what, done, QDir::toNativeSeparators(keepFolder),
                 QFileInfo(keptFile).fileName(), QFileInfo(keptJournal).fileName()),
        problem);
}

void Database::close()
{
    m_pageCheckWaiting = false;
    if (m_pageCheck.valid())
        m_pageCheck.wait();
    m_pageCheck = {};
    // Statements go before their connection.
    m_fileWrites.clear();
    m_serverWrites.clear();
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
    m_lock.reset();
    m_server.reset();
}

QString Database::ascending(const QString &column) const
{
    return isServer() ? column + QStringLiteral(" NULLS FIRST") : column;
}

QString Database::planStatement(const QString &sql) const
{
    return (isServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql;
}

QSqlQuery Database::prepare(const QString &sql) const
{
    QSqlQuery query(connection());
    if (!query.prepare(sql))
        throw EngineError::fromQuery(query, sql);
    if (changesTheFile(query))
        waitForCheck();
    return query;
}

std::optional<QVariantList> Database::writeRow(const QString &sql, const QVariantList &values)
{
    if (isServer()) {
        auto it = m_serverWrites.find(sql);
        if (it == m_serverWrites.end()) {
            if (m_serverWrites.size() >= 256)
                m_serverWrites.clear();
            QSqlQuery q = prepare(sql);
            q.setForwardOnly(true);
            it = m_serverWrites.insert(sql, {q, -1});
        }
        QSqlQuery &q = it->query;
        const struct Finished
        {
            QSqlQuery &query;
            ~Finished() { query.finish(); }
        } finished{q};
        for (int i = 0; i < values.size(); ++i)
            q.bindValue(i, values[i]);
        exec(q);
        std::optional<QVariantList> first;
        while (q.next()) {
            if (first)
                continue;
            // The driver describes the columns anew at each call: counted once.
            if (it->columns < 0)
                it->columns = q.record().count();
            first.emplace();
            first->reserve(it->columns);
            for (int c = 0; c < it->columns; ++c)
                first->append(q.value(c));
        }
        if (q.lastError().isValid())
            throw EngineError::fromQuery(q);
        return first;
    }
    auto it = m_fileWrites.find(sql);
    if (it == m_fileWrites.end()) {
        if (m_fileWrites.size() >= 256)
            m_fileWrites.clear();
        const QVariant handle = connection().driver()->handle();
        FileStatement statement(*static_cast<sqlite3 *const *>(handle.constData()), sql);
        if (statement.changesTheFile())
            waitForCheck();
        it = m_fileWrites.emplace(sql, std::move(statement)).first;
    }
    return it->second.run(values, filePath());
}

void Database::exec(QSqlQuery &query)
{
    if (!query.exec())
        throw EngineError::fromQuery(query);
}

void Database::exec(const QString &sql) const
{
    if (isServer()) {
        // The server's driver prepares a statement by naming it, which changes of structure and
        // settings cannot be: they run as they are.
        QSqlQuery query(connection());
        if (!query.exec(sql))
            throw EngineError::fromQuery(query, sql);
        return;
    }
    QSqlQuery query = prepare(sql);
    if (!query.exec())
        throw EngineError::fromQuery(query, sql);
}

int Database::countRows(const QString &table) const
{
    const QString count = QStringLiteral("SELECT COUNT(*) FROM %1").arg(table);
    auto counted = [&] {
        QSqlQuery q = prepare(count);
        exec(q);
        return q.next() ? q.value(0).toInt() : 0;
    };
    if (isServer())
        return counted();
    // The connection's page cache is held to a few pages meanwhile, then given back its size:
    // the pages the count reads are of no use afterwards.
    QSqlQuery setting(connection());
    if (!setting.exec(QStringLiteral("PRAGMA cache_size")) || !setting.next())
        return counted();
    const QString cacheSize = setting.value(0).toString();
    setting.finish();
    exec(QStringLiteral("PRAGMA cache_size=-64"));
    struct CacheSizeBack
    {
        const Database &db;
        const QString &size;
        ~CacheSizeBack()
        {
            QSqlQuery back(db.connection());
            back.exec(QStringLiteral("PRAGMA cache_size=%1").arg(size));
        }
    } back{*this, cacheSize};
    return counted();
}

void Database::begin()
{
    waitForCheck();
    if (!connection().transaction())
        throw EngineError::fromError(connection().lastError(), filePath());
    m_inTransaction = true;
}

void Database::commit()
{
    m_inTransaction = false;
    if (!connection().commit()) {
        const QSqlError why = connection().lastError();
        connection().rollback();
        throw EngineError::fromError(why, filePath());
    }
}

void Database::rollback()
{
    m_inTransaction = false;
    connection().rollback();
}

void Database::notifyWritten(const QString &table, const QObject *writer)
{
    RowChange change;
    change.table = table;
    change.writer = writer;
    change.kind = RowChange::Kind::Wholesale;
    Q_EMIT rowChanged(change);
    if (isServer())
        tellOtherWorkstations(change);
}

void Database::notifyChanged(const RowChange &change, bool othersTold)
{
    Q_EMIT rowChanged(change);
    if (isServer() && !othersTold)
        tellOtherWorkstations(change);
}

void Database::create()
{
    transaction([this] {
        for (const QString &sql : Schema::createStatements(engine()))
            exec(sql);
        seed();
        writeVersion(Schema::Version);
    });
}

void Database::writeVersion(int version)
{
    if (!isServer()) {
        exec(Sqlite::userVersionWrite(version));
        return;
    }
    // The server keeps it in a table of one line, made with the first data set.
    exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TavolixVersion (VERSION INTEGER NOT NULL)"));
    exec(QStringLiteral("DELETE FROM TavolixVersion"));
    exec(QStringLiteral("INSERT INTO TavolixVersion (VERSION) VALUES (%1)").arg(version));
}

void Database::upgrade(int fromVersion, int toVersion)
{
    // Each step takes the data set from version v to v + 1; all of them, or none, are kept.
    transaction([&] {
        for (int v = fromVersion; v < toVersion; ++v) {
            if (v == 1)
                addFoldedNameKeys();
            // Rows written before a version was kept have none: their first post gives them 1.
            for (const QString &sql : Schema::columnsAddedAt(v + 1, engine()))
                exec(sql);
            for (const QString &sql : Schema::indexesAddedAt(v + 1, engine()))
                exec(sql);
            for (const QString &sql : Schema::ownersAddedAt(v + 1, engine()))
                exec(sql);
            if (m_options.upgradeStep)
                m_options.upgradeStep(*this, v);
        }
        writeVersion(toVersion);
    });
}

// Version 1 to 2: the name sort keys and the name indexes that order by them. The keys
// themselves are written by fillFoldedKeys, as for rows that another tool wrote.
void Database::addFoldedNameKeys()
{
    for (const TableDef &table : Schema::tables()) {
        bool folded = false;
        for (const FieldDef &f : table.fields) {
            if (f.foldOf.isEmpty())
                continue;
            exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                     .arg(table.name, f.name, Schema::columnType(f.type, engine())));
            folded = true;
        }
        if (!folded)
            continue;
        for (const IndexDef &index : table.indexes) {
            exec(QStringLiteral("DROP INDEX IF EXISTS %1_%2").arg(table.name, index.name));
            exec(Schema::indexStatement(table, index, engine()));
        }
    }
}

bool Database::hasMissingFoldedKeys() const
{
    for (const TableDef &table : Schema::tables()) {
        const auto first = std::find_if(table.fields.cbegin(), table.fields.cend(),
                                        [](const FieldDef &f) { return !f.foldOf.isEmpty(); });
        if (first == table.fields.cend())
            continue;
        // The name index is on the key: finding its empty places reads no table.
        QSqlQuery q(connection());
        if (q.exec(QStringLiteral("SELECT 1 FROM %1 WHERE %2 IS NULL LIMIT 1").arg(table.name, first->name)) && q.next())
            return true;
    }
    return false;
}

// Rows written by another tool (an import, a repair by hand) carry no sort key: they get
// theirs, found through the name index, in time proportional to their number.
void Database::fillFoldedKeys()
{
    for (const TableDef &table : Schema::tables()) {
        for (const FieldDef &key : table.fields) {
            if (key.foldOf.isEmpty())
                continue;
            QSqlQuery read = prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 IS NULL")
                                         .arg(table.rowKey, key.foldOf.join(u", "), table.name, key.name));
            read.setForwardOnly(true);
            exec(read);
            std::vector<std::pair<qint64, QString>> rows;
            while (read.next()) {
                QStringList names;
                for (int i = 0; i < key.foldOf.size(); ++i)
                    names << read.value(i + 1).toString();
                rows.emplace_back(read.value(0).toLongLong(), Fields::sortKey(names));
            }
            read.finish();
            if (rows.empty())
                continue;
            QSqlQuery write = prepare(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %3 = ?")
                                          .arg(table.name, key.name, table.rowKey));
            for (const auto &[rowId, sortKey] : rows) {
                write.bindValue(0, sortKey);
                write.bindValue(1, rowId);
                exec(write);
            }
        }
    }
}

void Database::seed()
{
    QSqlQuery prat = prepare(QStringLiteral(
        "INSERT INTO PratBase (CABINET, NOM, PRENOM, ADRESSE, CP, VILLE, TEL1, TEL2, BANQUE, CODE, GUICHET, "
        "COMPTE, CLE, ADRESSEBANQ, CPBANQ, VILLEBANQ, SECRET) VALUES "
        "('Cabinet médical', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '', '')"));
    exec(prat);

    QSqlQuery list = prepare(QStringLiteral(
        "INSERT INTO ListBase (NUMLIST, PROF, VILLE, ACTE, LETTRES, EXAMENS, MASQUES, POLICE1, POLICE2, POLICE3, "
        "POLICE4) VALUES (1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    list.addBindValue(defaultList({"Agriculteur", "Artisan", "Cadre", "Commerçant", "Employé(e)", "Enseignant(e)",
                                   "Etudiant(e)", "Infirmier(e)", "Ouvrier(e)", "Retraité(e)", "Sans profession"}));
    list.addBindValue(defaultList({"75001 Paris", "69001 Lyon", "13001 Marseille", "31000 Toulouse",
                                   "33000 Bordeaux", "44000 Nantes", "59000 Lille", "67000 Strasbourg"}));
    list.addBindValue(defaultList({"G$30.00", "VG$30.00", "MD$10.00", "GL1$60.00", "GL2$60.00", "GL3$60.00",
                                   "APC$60.00"}));
    list.addBindValue(defaultList({"Compte rendu opératoire", "Compte rendu d'hospitalisation",
                                   "Courrier de spécialiste", "Certificat", "Divers"}));
    list.addBindValue(defaultList({"Biologie", "Radiographie", "Echographie", "Scanner", "IRM",
                                   "Electrocardiogramme", "Anatomopathologie"}));
    list.addBindValue(defaultList(
        {"Examen normal$Examen clinique normal. Auscultation cardio-pulmonaire normale. TA :   /   mmHg.",
         "Rhinopharyngite$Rhinopharyngite. Tympans normaux. Pas de signe de gravité.",
         "Angine$Angine érythémateuse. TDR : ",
         "Lombalgie$Lombalgie commune sans signe neurologique. Lasègue négatif."}));
    list.addBindValue(QStringLiteral("DejaVu Sans"));
    list.addBindValue(QStringLiteral("DejaVu Sans"));
    list.addBindValue(QStringLiteral("DejaVu Sans Mono"));
    list.addBindValue(QStringLiteral("€"));
    exec(list);

    // Positions (rows of 13.5 points, margins in steps of 29 points) with which each form ends
    // well within one A4 portrait sheet, printer margins included: the simple form on rows 0
    // to 36; the double form's two copies half a sheet apart, 31 rows, down to row 54; the
    // ALD form's two zones 28 rows apart, down to row 52. A data set keeps its own positions.
    exec(QStringLiteral("INSERT INTO ImpBase (SD, SN, SM, SQ, SG, DD, DM, DQ, DG, DE, AD, AN, AM, AQ, AG, AE) "
                        "VALUES (8, 10, 14, 36, 6, 3, 6, 23, 2, 31, 3, 5, 9, 24, 2, 28)"));
}
