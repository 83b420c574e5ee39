#pragma once

#include "data/serverconnection.h"

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

// The private PostgreSQL server of a test run (scripts/test-server.sh), named by the folder in
// TAVOLIX_TEST_SERVER: the data-layer tests then run on it instead of a data file.
namespace TestServer {

inline QString folder()
{
    return qEnvironmentVariable("TAVOLIX_TEST_SERVER");
}

inline bool wanted()
{
    return !folder().isEmpty();
}

// The administrator's connection to one base of the server. A server that was asked for and
// cannot be reached ends the test program with the reason: never a silent skip.
inline ServerConnection administrator(const QString &base)
{
    QFile file(folder() + QStringLiteral("/connection"));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("TAVOLIX_TEST_SERVER=%s: no connection file, the test server did not start", qPrintable(folder()));
    QString problem;
    ServerConnection c = ServerConnection::fromText(
        QString::fromUtf8(file.readAll()).trimmed() + QStringLiteral(" dbname=") + base, &problem);
    if (!problem.isEmpty())
        qFatal("test server connection: %s", qPrintable(problem));
    return c;
}

// Runs statements as the administrator on a base of the server.
inline void runAsAdministrator(const QString &base, const QStringList &statements)
{
    const QString name = QStringLiteral("test-server-admin");
    {
        const ServerConnection c = administrator(base);
        QSqlDatabase db = c.addConnection(name);
        if (!db.open())
            qFatal("the test server cannot be reached: %s", qPrintable(db.lastError().text()));
        for (const QString &sql : QStringList{QStringLiteral("SET client_min_messages = warning")} + statements) {
            QSqlQuery q(db);
            if (!q.exec(sql))
                qFatal("test server: %s\n(%s)", qPrintable(q.lastError().text()), qPrintable(sql));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// This test program's own base (two programs run at once), named once: the program's start
// renames the application.
inline QString baseName()
{
    static const QString name =
        QStringLiteral("t_%1_%2").arg(QCoreApplication::applicationName().toLower()).arg(QCoreApplication::applicationPid());
    return name;
}

// The administrator's connection to this program's base, emptied of every table: each data set
// of a test starts as a first start does.
inline ServerConnection freshBase()
{
    static bool made = false;
    if (!made) {
        runAsAdministrator(QStringLiteral("postgres"), {QStringLiteral("DROP DATABASE IF EXISTS %1").arg(baseName()),
                                                        QStringLiteral("CREATE DATABASE %1").arg(baseName())});
        made = true;
    }
    runAsAdministrator(baseName(), {QStringLiteral("DROP SCHEMA IF EXISTS public CASCADE"),
                                    QStringLiteral("CREATE SCHEMA public")});
    return administrator(baseName());
}

} // namespace TestServer
