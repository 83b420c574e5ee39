#pragma once

#include <QSqlDatabase>
#include <QString>

// Where a workstation finds its practice's server: given on the command line or kept in the
// workstation's settings file. The password is never kept: libpq reads it from the user's
// ~/.pgpass, or the doctor types it and it stays in memory for the run.
struct ServerConnection
{
    QString host;            // a name, an address, or a Unix socket folder (starts with "/")
    int port = 5432;
    QString database;
    QString user;
    QString password = {};        // typed at the prompt; empty: libpq looks in ~/.pgpass
    QString passFile = {};        // another password file than ~/.pgpass (libpq's "passfile")
    QString rootCertificate = {}; // the practice's certificate, required for a server elsewhere

    bool isValid() const { return !host.isEmpty() && !database.isEmpty() && !user.isEmpty(); }
    // On this machine: a socket folder or the loopback address, where TLS adds nothing.
    bool isLocal() const;
    // The options handed to the driver: the server's certificate checked against the practice's
    // own (sslmode=verify-full) whenever the server is not on this machine.
    QString connectOptions() const;
    // A connection of Qt's PostgreSQL driver under that name, set to reach this server, not opened.
    QSqlDatabase addConnection(const QString &connectionName) const;
    // In French, for the messages: « base cabinet sur serveur.local:5432 ».
    QString description() const;

    // Reads "host=... port=... dbname=... user=... sslrootcert=... passfile=..." (libpq's
    // keywords); a password given there is refused. Empty problem when it reads well.
    static ServerConnection fromText(const QString &text, QString *problem);
    QString toText() const; // the same, without any password

    // The workstation's settings file (owner-only): read, and written with no password.
    static ServerConnection load(const QString &settingsFile, QString *problem);
    bool save(const QString &settingsFile) const;
    static QString defaultSettingsFile();
};
