/*
 * Reads, writes and applies the settings that tell a workstation how to reach the practice's
 * PostgreSQL server. fromText parses space-separated libpq keywords and refuses a password. load
 * drops blank and '#' lines from the owner-only settings file and passes the rest to fromText.
 * toText and save write the same form back without a password. addConnection gives these settings
 * to Qt's driver along with connectOptions, which asks for certificate checking only when isLocal
 * says the server is elsewhere.
 */
#include "serverconnection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>

bool ServerConnection::isLocal() const
{
    // Only these literal forms count as local; any other name, even one that resolves to this
    // machine, gets TLS verification.
    return host.startsWith(u'/') || host == QStringLiteral("localhost") || host == QStringLiteral("127.0.0.1")
           || host == QStringLiteral("::1");
}

QSqlDatabase ServerConnection::addConnection(const QString &connectionName) const
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    db.setHostName(host);
    db.setPort(port);
    db.setDatabaseName(database);
    db.setUserName(user);
    // An empty password leaves the driver's password unset, so libpq can look in ~/.pgpass or the
    // passfile.
    if (!password.isEmpty())
        db.setPassword(password);
    db.setConnectOptions(connectOptions());
    return db;
}

QString ServerConnection::connectOptions() const
{
    // Joined with ';' because Qt's PostgreSQL driver splits its connect options on that character.
    QStringList options{QStringLiteral("connect_timeout=10"), QStringLiteral("application_name=Tavolix")};
    if (!isLocal()) {
        // verify-full checks both the certificate chain and the host name. Without sslrootcert,
        // libpq looks for its own default root certificate.
        options << QStringLiteral("sslmode=verify-full");
        if (!rootCertificate.isEmpty())
            options << QStringLiteral("sslrootcert=") + rootCertificate;
    }
    if (!passFile.isEmpty())
        options << QStringLiteral("passfile=") + passFile;
    return options.join(u';');
}

QString ServerConnection::description() const
{
    // A socket folder is shown as "ce poste" rather than its path and port.
    const QString where = host.startsWith(u'/') ? QStringLiteral("ce poste") : QStringLiteral("%1:%2").arg(host).arg(port);
    return QStringLiteral("base %1 sur %2").arg(database, where);
}

ServerConnection ServerConnection::fromText(const QString &text, QString *problem)
{
    ServerConnection c;
    QString wrong;
    // Pairs are split on spaces, so no value can contain one. The first bad pair stops the
    // reading.
    for (const QString &pair : text.split(u' ', Qt::SkipEmptyParts)) {
        const qsizetype equal = pair.indexOf(u'=');
        const QString key = pair.left(equal).trimmed().toLower();
        const QString value = equal < 0 ? QString() : pair.mid(equal + 1).trimmed();
        // equal <= 0 covers both a missing '=' (-1, as in "host") and an empty key ("=x"). An
        // empty value covers "port=".
        if (equal <= 0 || value.isEmpty()) {
            wrong = QStringLiteral("« %1 » n'est pas de la forme nom=valeur").arg(pair);
            break;
        }
        if (key == QStringLiteral("host"))
            c.host = value;
        else if (key == QStringLiteral("port")) {
            bool ok = false;
            c.port = value.toInt(&ok);
            // "port=abc" fails toInt, and "port=70000" is out of range. Both are refused.
            if (!ok || c.port <= 0 || c.port > 65535) {
                wrong = QStringLiteral("le port « %1 » n'est pas un numéro de port").arg(value);
                break;
            }
        } else if (key == QStringLiteral("dbname"))
            c.database = value;
        else if (key == QStringLiteral("user"))
            c.user = value;
        else if (key == QStringLiteral("sslrootcert"))
            c.rootCertificate = value;
        else if (key == QStringLiteral("passfile"))
            c.passFile = value;
        else if (key == QStringLiteral("password")) {
            wrong = QStringLiteral("le mot de passe ne s'écrit pas en clair : mettez-le dans le fichier ~/.pgpass, "
                                   "ou laissez Tavolix vous le demander");
            break;
        } else {
            wrong = QStringLiteral("« %1 » n'est pas un réglage de connexion connu (host, port, dbname, user, "
                                   "sslrootcert, passfile)").arg(key);
            break;
        }
    }
    // The missing-fields message is given only when no earlier problem was found, so the first
    // problem is the one reported.
    if (wrong.isEmpty() && !c.isValid())
        wrong = QStringLiteral("il faut au moins le serveur (host), la base (dbname) et l'utilisateur (user)");
    if (problem)
        *problem = wrong;
    // On any problem the caller gets a default connection, whose isValid is false.
    return wrong.isEmpty() ? c : ServerConnection();
}

QString ServerConnection::toText() const
{
    // The port is always written, even the default 5432.
    QStringList parts{QStringLiteral("host=") + host, QStringLiteral("port=%1").arg(port),
                      QStringLiteral("dbname=") + database, QStringLiteral("user=") + user};
    if (!rootCertificate.isEmpty())
        parts << QStringLiteral("sslrootcert=") + rootCertificate;
    if (!passFile.isEmpty())
        parts << QStringLiteral("passfile=") + passFile;
    return parts.join(u' ');
}

ServerConnection ServerConnection::load(const QString &settingsFile, QString *problem)
{
    QFile file(settingsFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        if (problem)
            *problem = QStringLiteral("le fichier %1 ne peut pas être lu").arg(QDir::toNativeSeparators(settingsFile));
        return {};
    }
    // Others could read where the practice's server is and as whom the workstation connects.
    if (QFile::permissions(settingsFile)
        & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther)) {
        if (problem)
            *problem = QStringLiteral("le fichier %1 peut être lu ou modifié par d'autres comptes que le vôtre "
                                      "(chmod 600)").arg(QDir::toNativeSeparators(settingsFile));
        return {};
    }
    QStringList lines;
    // Only whole lines starting with '#' are comments. The remaining lines are joined with spaces
    // so that fromText sees one text.
    for (const QString &line : QString::fromUtf8(file.readAll()).split(u'\n'))
        if (!line.trimmed().isEmpty() && !line.trimmed().startsWith(u'#'))
            lines << line.trimmed();
    return fromText(lines.join(u' '), problem);
}

bool ServerConnection::save(const QString &settingsFile) const
{
    // The result of mkpath is not checked; a missing folder shows up as the open failing.
    QDir().mkpath(QFileInfo(settingsFile).absolutePath());
    QSaveFile file(settingsFile);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return false;
    // QSaveFile writes to a temporary file and replaces the target only at commit, so a failed
    // save leaves the old settings in place.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    file.write(QByteArrayLiteral("# Le serveur du cabinet pour ce poste (jamais de mot de passe ici : ~/.pgpass)\n"));
    // One keyword per line; load joins them back with spaces.
    for (const QString &part : toText().split(u' '))
        file.write(part.toUtf8() + '\n');
    return file.commit();
}

QString ServerConnection::defaultSettingsFile()
{
    // On Linux, for example, this is ~/.config/Tavolix/serveur.conf.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/Tavolix/serveur.conf");
}
