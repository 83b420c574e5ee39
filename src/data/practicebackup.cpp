/*
 * Backs up and restores a practice's server base with PostgreSQL's pg_dump and pg_restore. backup
 * opens a read-only repeatable-read transaction and exports its snapshot. It counts each table's
 * rows in that snapshot and has pg_dump write the same snapshot into a ".partiel" file. It checks
 * that file with pg_restore --list, writes the counts beside it and only then renames it into
 * place. restore loads a dump into a fresh base and checks its version and counts. It then swaps
 * names with the live base while connections are barred. Session holds each short-lived
 * connection; runTool passes connection settings to the tools through environment variables.
 */
#include "practicebackup.h"

#include "database.h"
#include "dataerror.h"
#include "engineerror.h"
#include "schema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QDeadlineTimer>
#include <QTemporaryFile>
#include <QThread>
#include <QUuid>

#include <functional>

namespace PracticeBackup {

namespace {

// One connection to one base of the server, closed when it goes.
class Session
{
public:
    Session(const ServerConnection &server, const QString &database)
        : m_name(QStringLiteral("tavolix-backup-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        ServerConnection there = server;
        there.database = database;
        QSqlDatabase db = there.addConnection(m_name);
        if (!db.open()) {
            const QSqlError why = db.lastError();
            // The local handle is released before removeDatabase, so no copy of the failed
            // connection is still held when it is unregistered.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_name);
            throw EngineError::fromConnection(why, there.description(), server.user);
        }
    }
    ~Session()
    {
        // Closing and unregistering in the destructor means an exception leaving a session's scope
        // still ends its connection.
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    QSqlQuery run(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name, false));
        bool done = false;
        if (values.isEmpty()) {
            // A statement with no values is run directly rather than prepared.
            done = q.exec(sql); // BEGIN, CREATE DATABASE and the like are not prepared
        } else {
            q.prepare(sql);
            for (const QVariant &v : values)
                q.addBindValue(v);
            done = q.exec();
        }
        if (!done)
            throw EngineError::fromError(q.lastError(), QStringLiteral("serveur du cabinet"), sql);
        return q;
    }
    qint64 number(const QString &sql) const
    {
        QSqlQuery q = run(sql);
        // The result is -1 when the query returns no row at all.
        return q.next() ? q.value(0).toLongLong() : -1;
    }

private:
    QString m_name;
};

QString quoted(const QString &name)
{
    QString q = name;
    q.replace(u'"', QStringLiteral("\"\""));
    return u'"' + q + u'"';
}

// PostgreSQL's own tool, from the PATH or where Debian puts it.
QString tool(const QString &name)
{
    QString found = QStandardPaths::findExecutable(name);
    if (found.isEmpty()) {
        QDir versions(QStringLiteral("/usr/lib/postgresql"));
        // Directories are listed in name order and each later match overwrites the earlier, so the
        // last version directory holding the tool is used.
        const QStringList all = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &v : all)
            if (QFileInfo::exists(versions.filePath(v + QStringLiteral("/bin/") + name)))
                found = versions.filePath(v + QStringLiteral("/bin/") + name);
    }
    if (found.isEmpty())
        throw DataError(QStringLiteral("L'outil %1 de PostgreSQL n'est pas installé sur ce poste (paquet "
                                       "postgresql-client).").arg(name));
    return found;
}

// Runs a tool of PostgreSQL on the server; its error output, in French, on failure.
QByteArray runTool(const ServerConnection &server, const QString &name, const QStringList &arguments, const QString &what)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGHOST"), server.host);
    environment.insert(QStringLiteral("PGPORT"), QString::number(server.port));
    environment.insert(QStringLiteral("PGUSER"), server.user);
    environment.insert(QStringLiteral("PGAPPNAME"), QStringLiteral("Tavolix"));
    // A server that cannot be reached makes the tool give up after ten seconds instead of waiting.
    environment.insert(QStringLiteral("PGCONNECT_TIMEOUT"), QStringLiteral("10"));
    if (!server.isLocal()) {
        // Remote servers must show a certificate matching their host name; a local server keeps
        // the tool's default.
        environment.insert(QStringLiteral("PGSSLMODE"), QStringLiteral("verify-full"));
        if (!server.rootCertificate.isEmpty())
            environment.insert(QStringLiteral("PGSSLROOTCERT"), server.rootCertificate);
    }
    // A typed password goes through an owner-only file of the run, never the command line.
    QTemporaryFile passwords;
    if (!server.password.isEmpty()) {
        if (!passwords.open())
            throw DataError(QStringLiteral("Le fichier temporaire du mot de passe n'a pas pu être écrit."));
        QString password = server.password;
        // Backslashes are escaped before colons, as the pgpass format needs, so the backslashes
        // added for colons are not doubled: a:b\c is written a\:b\\c.
        password.replace(u'\\', QStringLiteral("\\\\")).replace(u':', QStringLiteral("\\:"));
        // Wildcards in the host, port, base and user fields make the single line apply to whatever
        // the tool connects to.
        passwords.write(QStringLiteral("*:*:*:*:%1\n").arg(password).toUtf8());
        passwords.flush();
        environment.insert(QStringLiteral("PGPASSFILE"), passwords.fileName());
    } else if (!server.passFile.isEmpty()) {
        environment.insert(QStringLiteral("PGPASSFILE"), server.passFile);
    }
    process.setProcessEnvironment(environment);
    process.start(tool(name), arguments);
    if (!process.waitForStarted())
        throw DataError(QStringLiteral("%1 : l'outil %2 n'a pas pu être lancé.").arg(what, name));
    // There is no time limit: a large base may take long to dump or restore.
    process.waitForFinished(-1);
    const QByteArray output = process.readAllStandardOutput();
    // A crash and a non-zero exit code are both failures; the tool's error output goes with the
    // error as its detail.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw DataError(QStringLiteral("%1 : l'outil %2 a échoué. Rien n'a été changé au cabinet.").arg(what, name),
                        QString::fromUtf8(process.readAllStandardError()));
    return output;
}

QString countsFile(const QString &backupFile)
{
    return backupFile + QStringLiteral(".lignes");
}

void ownerOnly(const QString &path)
{
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// What each table holds, "PaBase 100000" a line, read in the given session.
QString tableCounts(const Session &session)
{
    QStringList lines;
    for (const TableDef &t : Schema::tables())
        lines << QStringLiteral("%1 %2").arg(t.name).arg(session.number(QStringLiteral("SELECT COUNT(*) FROM %1").arg(t.name)));
    // The trailing line break is part of the text; restore compares the file with a new reading as
    // whole texts.
    return lines.join(u'\n') + u'\n';
}

// Each connection read (user, client address) as the doctor knows it.
QStringList workstationNames(QSqlQuery &q)
{
    QStringList names;
    while (q.next()) {
        const QString address = q.value(1).toString();
        names << (address.isEmpty() ? QStringLiteral("%1 (sur le serveur)").arg(q.value(0).toString())
                                    : QStringLiteral("%1 (poste %2)").arg(q.value(0).toString(), address));
    }
    return names;
}

// A workstation that has just closed stays in the server's list until its server process has
// ended, a moment later: the list is read again for up to a second before anyone is named.
QStringList settled(const std::function<QStringList()> &read)
{
    QStringList names = read();
    const QDeadlineTimer deadline(1000);
    // The list is re-read every 50 ms only while someone is still named. Once it comes back empty,
    // the loop stops early; at one second, whoever is still listed is returned.
    while (!names.isEmpty() && !deadline.hasExpired()) {
        QThread::msleep(50);
        names = read();
    }
    return names;
}

} // namespace

QString fileName(const QString &database, const QDate &day)
{
    return QStringLiteral("%1-%2.dump").arg(database, day.toString(Qt::ISODate));
}

QString backup(const ServerConnection &server, const QString &folder, const QDate &today)
{
    const QString what = QStringLiteral("La sauvegarde du cabinet dans %1 n'a pas été faite").arg(QDir::toNativeSeparators(folder));
    // Nothing is created or dated when the folder does not exist.
    if (!QFileInfo(folder).isDir())
        throw DataError(QStringLiteral("%1 : ce dossier n'existe pas.").arg(what));
    const QString target = QDir(folder).filePath(fileName(server.database, today));
    // The dump goes to a ".partiel" file first, so an earlier backup of the same name is replaced
    // only by a copy that has been checked.
    const QString partial = target + QStringLiteral(".partiel");
    // Made owner-only before a byte is written into it: the tool writes into it as it is.
    {
        QFile made(partial);
        if (!made.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw DataError(QStringLiteral("%1 : le fichier ne peut pas y être écrit.").arg(what));
        ownerOnly(partial);
    }
    // The backup carries its own date: the patient window of a restored practice shows it.
    const Session dating(server, server.database);
    // The first ListBase row by ID holds the date. Its old value is kept so every failure path can
    // put it back through undated.
    QSqlQuery previous = dating.run(QStringLiteral("SELECT ID, DATESAV FROM ListBase ORDER BY ID LIMIT 1"));
    const bool dated = previous.next();
    const QVariant listRow = dated ? previous.value(0) : QVariant();
    const QVariant lastBackup = dated ? previous.value(1) : QVariant();
    if (dated)
        dating.run(QStringLiteral("UPDATE ListBase SET DATESAV = ? WHERE ID = ?"), {today.toString(Qt::ISODate), listRow});
    const auto undated = [&] {
        if (dated)
            dating.run(QStringLiteral("UPDATE ListBase SET DATESAV = ? WHERE ID = ?"), {lastBackup, listRow});
    };
    QString counts;
    try {
        // The rows counted and the backup written from the same instant of the base.
        const Session session(server, server.database);
        // The transaction stays open until pg_dump has run: the exported snapshot can be used only
        // while the transaction that exported it is still open.
        session.run(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY"));
        QSqlQuery snapshot = session.run(QStringLiteral("SELECT pg_export_snapshot()"));
        snapshot.next();
        counts = tableCounts(session);
        // pg_dump reads through the exported snapshot, so it sees exactly the rows tableCounts has
        // just counted.
        runTool(server, QStringLiteral("pg_dump"),
                {QStringLiteral("--format=custom"), QStringLiteral("--snapshot=") + snapshot.value(0).toString(),
                 QStringLiteral("--file=") + partial, QStringLiteral("--dbname=") + server.database},
                what);
        session.run(QStringLiteral("COMMIT"));
        // Read back whole before it takes the place of anything.
        const QByteArray contents = runTool(server, QStringLiteral("pg_restore"), {QStringLiteral("--list"), partial}, what);
        for (const TableDef &t : Schema::tables())
            if (!contents.contains(QStringLiteral("TABLE DATA public %1 ").arg(t.name.toLower()).toUtf8()))
                throw DataError(QStringLiteral("%1 : la copie écrite ne contient pas la table %2.").arg(what, t.name));
    } catch (...) {
        // Any failure removes the partial file and puts the old date back before rethrowing.
        QFile::remove(partial);
        undated();
        throw;
    }
    QFile countsOut(countsFile(target));
    const bool opened = countsOut.open(QIODevice::WriteOnly | QIODevice::Truncate);
    if (opened)
        ownerOnly(countsFile(target));
    if (!opened || countsOut.write(counts.toUtf8()) < 0 || !countsOut.flush()) {
        QFile::remove(partial);
        undated();
        throw DataError(QStringLiteral("%1 : le fichier %2 ne peut pas y être écrit.").arg(what, countsFile(target)));
    }
    countsOut.close();
    // The old file is removed first because QFile::rename does not overwrite an existing file.
    QFile::remove(target);
    if (!QFile::rename(partial, target)) {
        QFile::remove(partial);
        undated();
        throw DataError(QStringLiteral("%1 : la copie n'a pas pu prendre son nom %2.").arg(what, target));
    }
    return target;
}

QStringList otherWorkstations(const ServerConnection &server)
{
    // The check connects to the postgres base, so it adds no connection of its own to the
    // practice's base.
    const Session session(server, QStringLiteral("postgres"));
    return settled([&] {
        QSqlQuery q = session.run(QStringLiteral("SELECT usename, COALESCE(host(client_addr), '') FROM pg_stat_activity "
                                                 "WHERE datname = ? AND pid <> pg_backend_pid() ORDER BY usename"),
                                  {server.database});
        return workstationNames(q);
    });
}

QStringList otherWorkstations(const Database &practice)
{
    // pid <> pg_backend_pid() leaves out this program's own connection to the practice's base.
    return settled([&] {
        QSqlQuery q = practice.prepare(QStringLiteral("SELECT usename, COALESCE(host(client_addr), '') FROM pg_stat_activity "
                                                      "WHERE datname = current_database() AND pid <> pg_backend_pid() "
                                                      "ORDER BY usename"));
        Database::exec(q);
        return workstationNames(q);
    });
}

QString restore(const ServerConnection &administrator, const QString &backupFile, const QDateTime &now)
{
    const QString what = QStringLiteral("La restauration de %1 n'a pas été faite").arg(QDir::toNativeSeparators(backupFile));
    if (!QFileInfo(backupFile).isFile())
        throw DataError(QStringLiteral("%1 : ce fichier n'existe pas.").arg(what));
    // The check runs twice: once before anything is made, and again once new connections are
    // barred, just before the rename.
    const auto refuseIfConnected = [&] {
        const QStringList others = otherWorkstations(administrator);
        if (!others.isEmpty())
            throw DataError(QStringLiteral("%1 : d'autres postes travaillent sur la base du cabinet :\n%2\n\n"
                                           "Fermez Tavolix sur ces postes, puis recommencez.")
                                .arg(what, others.join(u'\n')));
    };
    refuseIfConnected();
    // Listing the file's contents first stops an unreadable dump before any base is created.
    runTool(administrator, QStringLiteral("pg_restore"), {QStringLiteral("--list"), backupFile}, what);

    const QString practice = administrator.database;
    // The stamp has seconds, so two restores a second or more apart give different base names.
    const QString stamp = now.toString(QStringLiteral("yyyyMMdd_HHmmss"));
    const QString restored = practice + QStringLiteral("_restauree_") + stamp;
    const QString setAside = practice + QStringLiteral("_avant_") + stamp;
    const Session server(administrator, QStringLiteral("postgres"));
    server.run(QStringLiteral("CREATE DATABASE %1").arg(quoted(restored)));
    try {
        runTool(administrator, QStringLiteral("pg_restore"),
                {QStringLiteral("--exit-on-error"), QStringLiteral("--single-transaction"),
                 QStringLiteral("--dbname=") + restored, backupFile},
                what);
        // The restored base has the tables of the program and the rows the backup counted.
        {
            const Session check(administrator, restored);
            // A version other than Schema::Version, or -1 when TavolixVersion gives no row,
            // refuses the copy before it replaces anything.
            const qint64 version = check.number(QStringLiteral("SELECT MAX(VERSION) FROM TavolixVersion"));
            if (version != Schema::Version)
                throw DataError(QStringLiteral("%1 : la copie est d'une autre version de Tavolix (%2).").arg(what).arg(version));
            QFile expected(countsFile(backupFile));
            // Without a counts file beside the dump, the count check is skipped and only the
            // version is checked.
            if (expected.open(QIODevice::ReadOnly)) {
                const QString found = tableCounts(check);
                if (QString::fromUtf8(expected.readAll()) != found)
                    throw DataError(QStringLiteral("%1 : la base restaurée n'a pas les lignes de la sauvegarde.").arg(what),
                                    found);
            }
        }
        // No workstation may come in while the names change hands.
        server.run(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS false").arg(quoted(practice)));
        try {
            refuseIfConnected();
            server.run(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted(practice), quoted(setAside)));
        } catch (...) {
            // Whatever fails here, the practice's base is opened to connections again under its
            // own name before the error goes on.
            server.run(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS true").arg(quoted(practice)));
            throw;
        }
        // The base set aside gets connections back under its new name, so it can still be opened
        // later.
        server.run(QStringLiteral("ALTER DATABASE %1 WITH ALLOW_CONNECTIONS true").arg(quoted(setAside)));
        try {
            server.run(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted(restored), quoted(practice)));
        } catch (...) {
            // If the restored base cannot take the name, the set-aside base gets it back, so the
            // practice keeps its old data.
            server.run(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(quoted(setAside), quoted(practice)));
            throw;
        }
    } catch (...) {
        try {
            // On any failure the restored base is dropped; only a DataError from the drop itself
            // is swallowed, so the first error is the one rethrown.
            server.run(QStringLiteral("DROP DATABASE IF EXISTS %1").arg(quoted(restored)));
        } catch (const DataError &) {
            // The practice is as it was; the half-restored base only takes room.
        }
        throw;
    }
    // The name of the base set aside is returned, where the data from before the restore stays.
    return setAside;
}

} // namespace PracticeBackup
