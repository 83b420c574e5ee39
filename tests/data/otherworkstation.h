#pragma once

#include "data/database.h"
#include "data/serverconnection.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

// Another workstation of the practice, behind the program's back: its own plain connection to
// the same data (the file, or the server's base), writing shared rows as another copy of the program would (a new version, who
// changed it, when).
class OtherWorkstation
{
public:
    explicit OtherWorkstation(const Database &data) : m_name(QUuid::createUuid().toString())
    {
        QSqlDatabase db;
        if (data.isServer()) {
            db = data.server()->addConnection(m_name);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
            db.setDatabaseName(data.filePath());
        }
        QVERIFY2(db.open(), "the other workstation cannot open the data");
    }
    ~OtherWorkstation()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    OtherWorkstation(const OtherWorkstation &) = delete;
    OtherWorkstation &operator=(const OtherWorkstation &) = delete;

    // Changes one field of a row, as a post there would.
    bool change(const QString &table, const QString &key, qint64 row, const QString &field, const QVariant &value,
                const QString &by = QStringLiteral("Dr MARTIN"),
                const QDateTime &at = QDateTime(QDate(2025, 6, 15), QTime(10, 42))) const
    {
        return run(QStringLiteral("UPDATE %1 SET %2 = ?, VERSION = COALESCE(VERSION, 0) + 1, MODIFPAR = ?, "
                                  "MODIFLE = ? WHERE %3 = ?")
                       .arg(table, field, key),
                   {value, by, at.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")), row});
    }
    bool remove(const QString &table, const QString &key, qint64 row) const
    {
        return run(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(table, key), {row});
    }
    QVariant value(const QString &table, const QString &key, qint64 row, const QString &field) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(field, table, key));
        q.addBindValue(row);
        return q.exec() && q.next() ? q.value(0) : QVariant();
    }
    bool run(const QString &sql, const QVariantList &values = {}) const
    {
        QSqlQuery q(QSqlDatabase::database(m_name));
        if (!q.prepare(sql))
            return false;
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    }

private:
    QString m_name;
};
