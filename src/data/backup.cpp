// Copies of the data set, made and checked by SQLite itself: a file copied byte by byte
// while the program holds the database open could be caught between two writes.
#include "database.h"

#include "dataerror.h"
#include "enginefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QUrl>

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

struct CloseConnection
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString engineMessage(sqlite3 *db)
{
    return db ? QString::fromUtf8(sqlite3_errmsg(db)) : QStringLiteral("mémoire insuffisante");
}

std::filesystem::path fsPath(const QString &path)
{
    return std::filesystem::path(path.toStdU16String());
}

// What a result code of the engine means for a copy, in French; its own words go to details.
QString reason(int code)
{
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("le disque est plein");
    case SQLITE_IOERR:
        return QStringLiteral("le disque n'a pas pu lire ou écrire le fichier");
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return QStringLiteral("le fichier ou son dossier n'est pas accessible");
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("le fichier est occupé par un autre programme");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("le fichier est endommagé");
    case SQLITE_NOMEM:
        return QStringLiteral("la mémoire ne suffit pas");
    default:
        return QStringLiteral("erreur de la base de données");
    }
}

Connection openFile(const QString &path, int flags)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw, flags, nullptr);
    Connection db(raw);
    if (rc != SQLITE_OK)
        throw DataError(QStringLiteral("Le fichier %1 ne peut pas être ouvert (%2).").arg(shown(path), reason(rc)),
                        engineMessage(raw));
    return db;
}

} // namespace

void Database::backupTo(const QString &filePath) const
{
    const QVariant handle = connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw DataError(QStringLiteral("La sauvegarde n'est pas possible : les données ne sont pas ouvertes."));
    sqlite3 *source = *static_cast<sqlite3 *const *>(handle.constData());
    if (!source)
        throw DataError(QStringLiteral("La sauvegarde n'est pas possible : les données ne sont pas ouvertes."));

    // The copy is written beside its place under a hidden name, and replaces an older copy
    // only once it has checked out: a failed backup leaves the previous one as it was.
    const QFileInfo target(filePath);
    const QString partial = target.absolutePath() + QStringLiteral("/.") + target.fileName()
                            + QStringLiteral(".partial");
    QFile::remove(partial);
    EngineFiles::removeJournals(partial);
    auto fail = [&](const QString &why, const QString &details = {}) {
        QFile::remove(partial);
        EngineFiles::removeJournals(partial);
        return DataError(QStringLiteral("La copie des données dans %1 n'a pas pu être faite :\n%2")
                             .arg(shown(filePath), why),
                         details);
    };

    {
        Connection copy;
        try {
            copy = openFile(partial, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
        } catch (const DataError &e) {
            throw fail(e.message(), e.details());
        }
        // Patients' files are for the owner only, before a byte is copied (where the file
        // system keeps rights: on FAT or exFAT this does nothing and the copy goes on).
        QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        sqlite3_backup *backup = sqlite3_backup_init(copy.get(), "main", source, "main");
        if (!backup)
            throw fail(reason(sqlite3_errcode(copy.get())), engineMessage(copy.get()));
        const int step = sqlite3_backup_step(backup, -1);
        sqlite3_backup_finish(backup);
        if (step != SQLITE_DONE)
            throw fail(reason(step), QString::fromUtf8(sqlite3_errstr(step)));
        if (sqlite3_errcode(copy.get()) != SQLITE_OK)
            throw fail(reason(sqlite3_errcode(copy.get())), engineMessage(copy.get()));
    }

    QString details;
    const QString problem = checkIntegrity(partial, &details);
    if (!problem.isEmpty())
        throw fail(problem, details);

    EngineFiles::removeJournals(filePath);
    std::error_code error;
    std::filesystem::rename(fsPath(partial), fsPath(filePath), error);
    if (error)
        throw fail(QStringLiteral("la copie n'a pas pu prendre sa place"), QString::fromStdString(error.message()));
}

Database::Holdings Database::holdingsOf(const QString &filePath)
{
    const QFileInfo info(filePath);
    if (info.isSymLink() || !info.isFile() || !checkSchema(filePath).isEmpty())
        return {};
    Holdings holdings;
    {
        // Read as it lies on the disk: nothing is created beside it, no journal played back.
        const QString uri = QUrl::fromLocalFile(info.absoluteFilePath()).toString(QUrl::FullyEncoded)
                            + QStringLiteral("?immutable=1");
        sqlite3 *raw = nullptr;
        const int rc = sqlite3_open_v2(uri.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        const Connection db(raw);
        if (rc != SQLITE_OK)
            return {};
        sqlite3_stmt *statement = nullptr;
        const char *sql = "SELECT (SELECT COUNT(*) FROM PaBase), (SELECT COUNT(*) FROM PaBase) + "
                          "(SELECT COUNT(*) FROM ConBase) + (SELECT COUNT(*) FROM CourBase) + "
                          "(SELECT COUNT(*) FROM LaboBase) + (SELECT COUNT(*) FROM CorrespBase) + "
                          "(SELECT COUNT(*) FROM LivreBase)";
        if (sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr) == SQLITE_OK
            && sqlite3_step(statement) == SQLITE_ROW) {
            holdings.patients = sqlite3_column_int64(statement, 0);
            holdings.records = sqlite3_column_int64(statement, 1);
        }
        sqlite3_finalize(statement);
    }
    return holdings;
}

QString Database::checkIntegrity(const QString &filePath, QString *details)
{
    const QString path = shown(filePath);
    const QString notOurs = QStringLiteral("Le fichier %1 n'est pas une base de données de Tavolix.").arg(path);
    auto tell = [&](const QString &problem, const QString &engineText) {
        if (details)
            *details = engineText;
        return problem;
    };
    const QFileInfo info(filePath);
    if (info.isSymLink())
        return QStringLiteral("Le fichier %1 est un lien vers un autre emplacement : une sauvegarde n'en contient "
                              "pas, et Tavolix ne suit pas les liens.").arg(path);
    if (!info.exists() || !info.isFile())
        return QStringLiteral("Le fichier %1 est introuvable.").arg(path);

    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return tell(QStringLiteral("Le fichier %1 ne peut pas être lu.").arg(path), file.errorString());
    const QByteArray header = file.read(100);
    if (!header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return notOurs;
    // The program writes through a rollback journal only. A file in the other journal mode is
    // not one of its data sets, and reading it would leave files of the engine beside it.
    if (header.size() < 20 || header[18] != 1 || header[19] != 1)
        return notOurs;
    file.close();

    try {
        // Read-only: a damaged file is left exactly as it is.
        const Connection db = openFile(filePath, SQLITE_OPEN_READONLY);
        auto firstValue = [&](const char *sql, QString &value) {
            sqlite3_stmt *statement = nullptr;
            int rc = sqlite3_prepare_v2(db.get(), sql, -1, &statement, nullptr);
            if (rc == SQLITE_OK) {
                rc = sqlite3_step(statement);
                if (rc == SQLITE_ROW)
                    value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0)));
            }
            sqlite3_finalize(statement);
            return rc == SQLITE_ROW || rc == SQLITE_DONE;
        };
        const QString damaged = QStringLiteral("Le fichier %1 est endommagé.").arg(path);
        QString result;
        if (!firstValue("PRAGMA integrity_check", result))
            return tell(damaged, engineMessage(db.get()));
        if (result != QStringLiteral("ok"))
            return tell(damaged, result);
        QString version;
        if (!firstValue("PRAGMA user_version", version) || version.toInt() <= 0)
            return notOurs;
    } catch (const DataError &e) {
        return tell(e.message(), e.details());
    }
    return {};
}
