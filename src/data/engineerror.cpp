#include "engineerror.h"

#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

namespace EngineError {

namespace {

// The file behind a query's connection, as the engine opened it.
QString fileOf(const QSqlQuery &query)
{
    const QSqlDriver *driver = query.driver();
    if (!driver)
        return {};
    const QVariant handle = driver->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return {};
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    const char *name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

} // namespace

QString message(int code, const QString &filePath)
{
    const QString file = filePath.isEmpty() ? QStringLiteral("(fichier de données)")
                                            : QDir::toNativeSeparators(filePath);
    switch (code & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("Le disque qui contient le fichier de données est plein :\n%1\n"
                              "L'opération n'a pas été faite ; rien n'a été perdu.\n\n"
                              "Libérez de la place sur ce disque, puis recommencez.").arg(file);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("Le fichier de données :\n%1\nest endommagé. L'opération n'a pas été faite.\n\n"
                              "Fermez Tavolix et restaurez une sauvegarde pour continuer.").arg(file);
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Le fichier de données :\n%1\nest en lecture seule. L'opération n'a pas été faite.\n\n"
                              "Rendez le fichier et son dossier modifiables, puis relancez Tavolix.").arg(file);
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("Le fichier de données :\n%1\nest occupé par un autre programme. "
                              "L'opération n'a pas été faite.\n\n"
                              "Attendez la fin de l'autre programme (copie, sauvegarde, antivirus), "
                              "puis recommencez.").arg(file);
    case SQLITE_IOERR:
        return QStringLiteral("Le disque n'a pas pu lire ou écrire le fichier de données :\n%1\n"
                              "L'opération n'a pas été faite.\n\n"
                              "Vérifiez que le disque est bien branché et qu'il a de la place, "
                              "puis relancez Tavolix.").arg(file);
    case SQLITE_CANTOPEN:
        return QStringLiteral("Le fichier de données :\n%1\nne peut pas être ouvert.\n\n"
                              "Vérifiez que le disque est branché et que le dossier existe, "
                              "puis relancez Tavolix.").arg(file);
    case SQLITE_NOMEM:
        return QStringLiteral("La mémoire de l'ordinateur ne suffit pas : l'opération n'a pas été faite.\n\n"
                              "Fermez d'autres programmes, puis recommencez.");
    default:
        return QStringLiteral("Une erreur de la base de données a empêché l'opération, qui n'a pas été faite. "
                              "Fichier :\n%1\n\n"
                              "Fermez Tavolix et relancez-le ; si l'erreur revient, restaurez une sauvegarde.")
            .arg(file);
    }
}

DataError fromError(const QSqlError &error, const QString &filePath, const QString &statement)
{
    bool known = false;
    const int code = error.nativeErrorCode().toInt(&known);
    QString details = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (!statement.isEmpty())
        details += QStringLiteral("\n(%1)").arg(statement);
    return DataError(message(known ? code : SQLITE_ERROR, filePath), details);
}

DataError fromQuery(const QSqlQuery &query, const QString &statement)
{
    return fromError(query.lastError(), fileOf(query), statement.isEmpty() ? query.lastQuery() : statement);
}

} // namespace EngineError
