/*
 * Turns the errors of the two engines, the SQLite data file and a PostgreSQL server, into
 * DataErrors with a French message and the engine's own text as details. fromQuery chooses the
 * path by the query's driver. fromError chooses it by the shape of the error code: a
 * five-character SQLSTATE goes to serverMessage, and a number goes to message. A connection found
 * lost in fromQuery also queues a reconnect on the database object linked to the driver.
 */
#include "engineerror.h"

#include <QDir>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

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
    // The variant holds the driver's raw pointer, so its type name is checked before the cast; any
    // other driver leaves the path empty.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return {};
    sqlite3 *db = *static_cast<sqlite3 *const *>(handle.constData());
    // A null connection or a null file name from the engine gives an empty path, which message
    // shows as a generic label.
    const char *name = db ? sqlite3_db_filename(db, "main") : nullptr;
    return name ? QString::fromUtf8(name) : QString();
}

} // namespace

QString message(int code, const QString &filePath)
{
    // Separators are shown the system's way, for example backslashes on Windows.
    const QString file = filePath.isEmpty() ? QStringLiteral("(fichier de données)")
                                            : QDir::toNativeSeparators(filePath);
    // Masking with 0xff drops the extended part. An extended code such as SQLITE_IOERR_WRITE lands
    // on SQLITE_IOERR, and a primary code passes unchanged.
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
    // The only message that does not name the file, so it takes no argument.
    case SQLITE_NOMEM:
        return QStringLiteral("La mémoire de l'ordinateur ne suffit pas : l'opération n'a pas été faite.\n\n"
                              "Fermez d'autres programmes, puis recommencez.");
    // Every other code, SQLITE_ERROR included, gets the generic message naming the file.
    default:
        return QStringLiteral("Une erreur de la base de données a empêché l'opération, qui n'a pas été faite. "
                              "Fichier :\n%1\n\n"
                              "Fermez Tavolix et relancez-le ; si l'erreur revient, restaurez une sauvegarde.")
            .arg(file);
    }
}

QString serverMessage(const QString &state, const QString &where)
{
    // The first two characters of an SQLSTATE give its class, for example "08006" is in class
    // "08", connection exception.
    const QString klass = state.left(2);
    // Tested before class "53" below, so a full disk gets its own message rather than the general
    // one for lack of resources.
    if (state == QStringLiteral("53100"))
        return QStringLiteral("Le disque du serveur du cabinet est plein (%1).\n"
                              "L'opération n'a pas été faite ; rien n'a été perdu.\n\n"
                              "Faites libérer de la place sur le serveur, puis recommencez.").arg(where);
    // Class 57, operator intervention such as a server shutdown, is told the same way as a cut
    // link.
    if (klass == QStringLiteral("08") || klass == QStringLiteral("57"))
        return QStringLiteral("La liaison avec le serveur du cabinet est coupée (%1). "
                              "L'opération n'a pas été faite ; ce qui est tapé reste à l'écran.\n\n"
                              "Tavolix rétablit la liaison dès que possible : recommencez dans un instant. "
                              "Si elle reste coupée, vérifiez le réseau et que le serveur est allumé.").arg(where);
    // 42501 is insufficient privilege.
    if (state == QStringLiteral("42501"))
        return QStringLiteral("Le serveur du cabinet refuse cette opération à votre compte (%1) : ces données "
                              "appartiennent à un autre praticien, ou votre compte n'en a pas le droit. "
                              "L'opération n'a pas été faite.").arg(where);
    // Serialization failure, deadlock detected and lock not available are passing conflicts
    // between posts, so the message asks for a retry.
    if (state == QStringLiteral("40001") || state == QStringLiteral("40P01") || state == QStringLiteral("55P03"))
        return QStringLiteral("Un autre poste modifiait les mêmes données au même moment (%1). "
                              "L'opération n'a pas été faite ; rien n'a été perdu.\n\n"
                              "Recommencez dans un instant.").arg(where);
    // Class 23 is an integrity constraint violation, such as a duplicate key.
    if (klass == QStringLiteral("23"))
        return QStringLiteral("Le serveur du cabinet a refusé l'enregistrement, qui contredit une donnée déjà "
                              "enregistrée (%1). L'opération n'a pas été faite.").arg(where);
    if (klass == QStringLiteral("53"))
        return QStringLiteral("Le serveur du cabinet manque de ressources (%1) : l'opération n'a pas été faite.\n\n"
                              "Recommencez dans un instant ; si l'erreur revient, faites appel à la personne qui "
                              "s'occupe du serveur.").arg(where);
    // Class XX is an internal error of the server.
    if (klass == QStringLiteral("XX"))
        return QStringLiteral("Le serveur du cabinet signale des données endommagées (%1). "
                              "L'opération n'a pas été faite.\n\n"
                              "Faites appel à la personne qui s'occupe du serveur.").arg(where);
    // Class 22 is a data exception, such as a value out of range or badly formed.
    if (klass == QStringLiteral("22"))
        return QStringLiteral("Une valeur n'a pas la forme que le serveur du cabinet attend (%1). "
                              "L'opération n'a pas été faite.").arg(where);
    // Any other code, including an empty one, gets the generic server message.
    return QStringLiteral("Une erreur du serveur du cabinet a empêché l'opération, qui n'a pas été faite (%1).\n\n"
                          "Recommencez ; si l'erreur revient, faites appel à la personne qui s'occupe du serveur.")
        .arg(where);
}

DataError fromConnection(const QSqlError &error, const QString &where, const QString &user)
{
    // Prefers the driver's text and falls back to Qt's text when the driver gave none; this text
    // also becomes the details.
    const QString said = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    const QString state = error.nativeErrorCode();
    QString message;
    // The tests run in order and the first match wins: the code when there is one, otherwise words
    // of the server's English text. A text such as 'role "x" does not exist' matches "role" first,
    // so it reads as an unknown user, not as a missing base.
    if (state == QStringLiteral("28P01") || said.contains(QStringLiteral("password authentication failed"))
        || said.contains(QStringLiteral("no password supplied")))
        message = QStringLiteral("Le serveur du cabinet a refusé le mot de passe de %1 (%2).\n\n"
                                 "Vérifiez le mot de passe, puis recommencez.").arg(user, where);
    else if (state == QStringLiteral("28000") || said.contains(QStringLiteral("role")))
        message = QStringLiteral("Le serveur du cabinet ne connaît pas l'utilisateur %1, ou ne lui ouvre pas "
                                 "cette base (%2).\n\nFaites appel à la personne qui s'occupe du serveur.")
                      .arg(user, where);
    else if (state == QStringLiteral("3D000") || said.contains(QStringLiteral("does not exist")))
        message = QStringLiteral("La base de données du cabinet n'existe pas sur le serveur (%1).\n\n"
                                 "Vérifiez son nom dans les réglages de connexion de ce poste.").arg(where);
    else if (said.contains(QStringLiteral("certificate")) || said.contains(QStringLiteral("SSL")))
        message = QStringLiteral("Le serveur du cabinet n'a pas pu prouver qu'il est bien le serveur du cabinet "
                                 "(%1) : son certificat manque ou ne correspond pas. Tavolix ne s'y est pas "
                                 "connecté.\n\nIndiquez le certificat du cabinet (sslrootcert) dans les réglages "
                                 "de connexion de ce poste.").arg(where);
    else
        message = QStringLiteral("Tavolix n'a pas pu joindre le serveur du cabinet (%1).\n\n"
                                 "Vérifiez le réseau, que le serveur est allumé et les réglages de connexion de "
                                 "ce poste, puis relancez Tavolix.").arg(where);
    // The raw server text stays in the details, out of the French message.
    return DataError(message, said);
}

DataError fromError(const QSqlError &error, const QString &filePath, const QString &statement)
{
    // The server's codes are five characters (SQLSTATE); the file engine's are numbers below 10000.
    if (error.nativeErrorCode().size() == 5) {
        // The details are the driver's text followed by the statement in parentheses, when one was
        // given.
        QString details = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        if (!statement.isEmpty())
            details += QStringLiteral("\n(%1)").arg(statement);
        // On this path filePath is passed on as the "where" that the server message quotes.
        return DataError(serverMessage(error.nativeErrorCode(), filePath), details);
    }
    bool known = false;
    // A code that is not a number, an empty one included, falls back to SQLITE_ERROR and so gets
    // the generic message.
    const int code = error.nativeErrorCode().toInt(&known);
    QString details = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (!statement.isEmpty())
        details += QStringLiteral("\n(%1)").arg(statement);
    return DataError(message(known ? code : SQLITE_ERROR, filePath), details);
}

DataError fromQuery(const QSqlQuery &query, const QString &statement)
{
    const QSqlDriver *driver = query.driver();
    // PostgreSQL errors are read here rather than through fromError, so that a lost link can be
    // recognised even when the driver gives no code.
    if (driver && driver->dbmsType() == QSqlDriver::PostgreSQL) {
        const QSqlError error = query.lastError();
        QString details = error.databaseText().isEmpty() ? error.text() : error.databaseText();
        details += QStringLiteral("\n(%1)").arg(statement.isEmpty() ? query.lastQuery() : statement);
        // A connection lost has no code of its own in the driver: told by its words.
        const QString code = error.nativeErrorCode();
        // Lost means a code in class 08 or 57P. With no code at all, it means a connection error
        // type or one of the client library's usual words for a broken link.
        const bool lost = code.startsWith(QStringLiteral("08")) || code.startsWith(QStringLiteral("57P"))
                          || (code.isEmpty() && (error.type() == QSqlError::ConnectionError
                              || details.contains(QStringLiteral("no connection to the server"))
                              || details.contains(QStringLiteral("server closed the connection"))
                              || details.contains(QStringLiteral("could not send data"))
                              || details.contains(QStringLiteral("could not receive data"))));
        // Forcing "08006" makes serverMessage choose the cut-link message whatever the driver
        // reported.
        const QString state = lost ? QStringLiteral("08006") : error.nativeErrorCode();
        // The queued call runs only after control returns to the event loop, after the caller has
        // shown this error. Without that dynamic property on the driver, nothing is queued.
        if (lost) {
            // The data set opens its connection again once this action has been told.
            if (QObject *database = qvariant_cast<QObject *>(driver->property("tavolixDatabase")))
                QMetaObject::invokeMethod(database, "reconnect", Qt::QueuedConnection);
        }
        return DataError(serverMessage(state, QStringLiteral("serveur du cabinet")), details);
    }
    // For the file engine, the path comes from the query's own connection, and the statement
    // defaults to the last one the query ran.
    return fromError(query.lastError(), fileOf(query), statement.isEmpty() ? query.lastQuery() : statement);
}

} // namespace EngineError
