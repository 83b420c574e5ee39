#pragma once

// The statements a connection sends while it is watched, for a test of the trips a move costs
// and for the benchmarks: SQLite's own trace on a data file, libpq's trace of the messages sent
// on a server connection (one simple query, or one bind of a prepared statement, is one trip
// to the server and back).
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

class StatementCounter
{
public:
    explicit StatementCounter(const QSqlDatabase &db)
    {
        const QVariant handle = db.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            m_sqlite = *static_cast<sqlite3 *const *>(handle.data());
            sqlite3_trace_v2(m_sqlite, SQLITE_TRACE_STMT, &StatementCounter::traced, this);
        } else if (qstrcmp(handle.typeName(), "pg_conn*") == 0) {
            m_server = *static_cast<pg_conn *const *>(handle.data());
            m_trace = open_memstream(&m_traceText, &m_traceSize);
            PQtrace(m_server, m_trace);
            PQsetTraceFlags(m_server, PQTRACE_SUPPRESS_TIMESTAMPS);
        }
    }
    ~StatementCounter() { stop(); }
    StatementCounter(const StatementCounter &) = delete;
    StatementCounter &operator=(const StatementCounter &) = delete;

    // The statements sent since the start, in their order (stops the watch).
    QStringList statements()
    {
        stop();
        return m_statements;
    }

private:
    static int traced(unsigned, void *counter, void *, void *sql)
    {
        static_cast<StatementCounter *>(counter)->m_statements << QString::fromUtf8(static_cast<const char *>(sql));
        return 0;
    }

    void stop()
    {
        if (m_sqlite) {
            sqlite3_trace_v2(m_sqlite, 0, nullptr, nullptr);
            m_sqlite = nullptr;
        }
        if (m_server) {
            PQuntrace(m_server);
            m_server = nullptr;
            std::fclose(m_trace);
            // One line a message: "F <length> Query <text>" sent by the program.
            const QStringList lines = QString::fromUtf8(m_traceText, qsizetype(m_traceSize)).split(u'\n');
            for (const QString &line : lines) {
                const QStringList parts = line.split(u'\t');
                if (parts.size() >= 4 && parts[0] == u"F" && (parts[2] == u"Query" || parts[2] == u"Bind"))
                    m_statements << parts.mid(3).join(u' ');
            }
            std::free(m_traceText);
            m_traceText = nullptr;
        }
    }

    sqlite3 *m_sqlite = nullptr;
    pg_conn *m_server = nullptr;
    FILE *m_trace = nullptr;
    char *m_traceText = nullptr;
    size_t m_traceSize = 0;
    QStringList m_statements;
};
