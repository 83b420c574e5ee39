#pragma once

#include "databaseoptions.h"
#include "filestatement.h"
#include "rowchange.h"
#include "schema.h"
#include "serverconnection.h"

#include <QHash>
#include <QLockFile>
#include <QObject>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <unordered_map>

class Clock;

// The data set of one data folder (the alias "Tavolix"): one database file, opened for the
// whole run by one program at a time. Every write is durable when the call returns: no
// transaction stays open between two user actions, so a copy of the folder taken between
// two actions is always a complete data set.
class Database : public QObject
{
    Q_OBJECT
public:
    static QString fileName() { return QStringLiteral("Tavolix.db"); }

    // The options say how open() goes: the program's own by default.
    explicit Database(const Clock &clock, DatabaseOptions options = {}, QObject *parent = nullptr);
    ~Database() override;

    // Opens (creating an empty data set the first time) the data set of a folder.
    // Throws DataError, in French and naming the file, when the folder is in use by another
    // copy of the program, or its database is damaged, not a database, or not writable.
    // Nothing is written to a file that fails these checks.
    // Check::Full reads every page before returning; Check::StructureFirst reads the file's
    // structure only and goes on reading the pages in the background, so that a large data
    // set opens at once: integrityProblem() gives that outcome.
    enum class Check { Full, StructureFirst };
    void open(const QString &folder, Check check = Check::Full);
    // Empty when every page of the file reads back sound; otherwise the French message that
    // names the file. Waits for the background reading when it has not finished.
    // Nothing is written to the file before that reading has found it sound: a write asked
    // for meanwhile waits for it (see checkWaitStarted), and once it has found damage every
    // write is refused with that message.
    QString integrityProblem();
    // Starts the background reading of the pages when it waits to be started
    // (DatabaseOptions::pageCheckAtOnce off): the program starts it once its main window is on
    // screen, so that the reading does not compete with the start for the processors.
    void startPageCheck() { launchPageCheck(); }
    // Opens the data set of a practice's server instead (serverdatabase.cpp): creates its tables
    // the first time, checks their structure exactly, brings an older version up. Throws
    // DataError, in French, when the server cannot be reached, refuses the user or his password,
    // or holds what the program did not make. Nothing is written before these checks.
    void open(const ServerConnection &server);
    bool isServer() const { return m_server.has_value(); }
    // The server this data set was opened on, as it was given; nothing for a data folder.
    std::optional<ServerConnection> server() const { return m_server; }
    Schema::Engine engine() const { return isServer() ? Schema::Engine::Postgres : Schema::Engine::Sqlite; }
    // A column of an ORDER BY, ascending with the empty values first on either engine.
    QString ascending(const QString &column) const;
    // The statement that reads how the engine would run a query, and the column of its steps.
    QString planStatement(const QString &sql) const;
    int planColumn() const { return isServer() ? 0 : 3; }
    void close();
    bool isOpen() const;

    QString folder() const { return m_folder; }   // with no trailing separator; empty on a server
    QString filePath() const;                      // on a server, the base and where it is, in French
    QSqlDatabase connection() const;
    const Clock &clock() const { return m_clock; }
    // Who is working on this connection ("Dr MARTIN"), named in every shared row he writes;
    // the data module sets it (see DataModule::workingPractitioner).
    void setWorkingPractitioner(const QString &name) { m_workingPractitioner = name; }
    QString workingPractitioner() const { return m_workingPractitioner; }

    // A prepared query on this connection; throws DataError if the SQL does not prepare.
    QSqlQuery prepare(const QString &sql) const;
    // Runs a prepared query; throws DataError with the engine's message on failure.
    static void exec(QSqlQuery &query);
    void exec(const QString &sql) const;
    // The number of rows of a table. Counting reads every page of the table's smallest index
    // once: the file's pages read are not kept, so that counting a large table takes no more
    // memory than counting a small one.
    int countRows(const QString &table) const;

    // Runs `work` inside one transaction: all of it is on disk, or none of it.
    template<typename Work> void transaction(Work &&work)
    {
        begin();
        try {
            work();
        } catch (...) {
            rollback();
            throw;
        }
        commit();
    }

    // Backups (backup.cpp). Writes a consistent copy of the open data set to filePath through
    // the engine's online backup, checks it and only then puts it in place of an older copy.
    // Throws DataError, in French, when the copy cannot be written or does not check out.
    void backupTo(const QString &filePath) const;
    // Reads a database file without changing it: empty when it is a sound data set of Tavolix,
    // else what is wrong with it, in French; the engine's own words go to details.
    static QString checkIntegrity(const QString &filePath, QString *details = nullptr);
    // What a data file holds of the doctor's work, read without changing it: its patients, and
    // its records of every table that the doctor fills (patients, consultations, letters,
    // results, correspondents, journal lines). Unknown (-1) when it cannot be read so.
    struct Holdings
    {
        qint64 patients = -1;
        qint64 records = -1;
        bool known() const { return patients >= 0 && records >= 0; }
    };
    static Holdings holdingsOf(const QString &filePath);
    // Reads the structure of a database file without changing it: empty when its tables,
    // columns and indexes are exactly those of a version of the program (the current one or
    // one that opening upgrades), with no trigger or view of anyone else; else what is wrong,
    // in French, naming the file.
    static QString checkSchema(const QString &filePath);
    // The same, bare: what differs, in a few French words, empty when nothing does; version
    // receives the file's version when it can be read.
    static QString schemaDifference(const QString &filePath, int *version = nullptr);

    // On a server, both also reach the other workstations (the server's notifications): their
    // cursors place, move or drop the row as for a write of this program.
    // A record was written with its number given rather than drawn: the engine's counter goes
    // past it, so that the next new record never collides with it (the file's engine does so
    // by itself; a server's sequence is moved on).
    void numberTaken(const TableDef &table, qint64 number);

    // The table was written outside the cursors; its cursors read their views again.
    void notifyWritten(const QString &table, const QObject *writer);
    // A cursor wrote one row; the other cursors of that table update their views in place.
    // othersTold: the statement that wrote it told the other workstations already.
    void notifyChanged(const RowChange &change, bool othersTold = false);
    // The statement that writes one row and returns it (INSERT or UPDATE ... RETURNING, the
    // row's number among the columns returned first, rowKey naming it): on a server, made to
    // tell the other workstations in the same statement, so that they hear of the row once its
    // transaction is committed, with no trip of its own. Unchanged on the file's engine.
    QString tellingWrite(const QString &write, RowChange::Kind kind, const TableDef &table) const;
    // Runs such a statement, kept prepared on this connection, with its values in order: the
    // columns of the row it returns, none when it wrote no row. It runs to its end, where the
    // file's engine commits: a refused commit throws DataError, nothing written.
    std::optional<QVariantList> writeRow(const QString &sql, const QVariantList &values);

public Q_SLOTS:
    // On a server, after the connection was lost: opens it again with the same doctor, then
    // every view is read again. Called by itself once the failed action has been told.
    bool reconnect();

Q_SIGNALS:
    void rowChanged(const RowChange &change);
    // The connection to the server was opened again: statements prepared before are gone.
    void reconnected();
    // A write (or the access code) waits for the background reading of the pages: started,
    // then about ten times a second while it lasts, then finished. The windows show it.
    void checkWaitStarted() const;
    void checkWaitProgress() const;
    void checkWaitFinished() const;

private:
    void begin();
    void commit();
    void rollback();
    void createInPlaceOf(const QString &path);
    void refuseUnusable(const QString &path) const;
    int checkReadable(const QString &path, Check check);
    void launchPageCheck() const;
    void finishPageCheck() const;
    void waitForCheck() const;
    void recoverJournal(const QString &path);
    void create();
    void upgrade(int fromVersion, int toVersion);
    void writeVersion(int version);
    // The server's particulars (serverdatabase.cpp).
    int serverVersion() const;               // 0 when the base holds no data set yet
    QString serverSchemaDifference(int version) const;
    void checkServerStructure(int version) const;
    void listenToOtherWorkstations();
    void openServerConnection(const ServerConnection &server);
    void tellOtherWorkstations(const RowChange &change) const;
    void otherWorkstationWrote(const QString &payload);
    void seed();
    void addFoldedNameKeys();
    bool hasMissingFoldedKeys() const;
    void fillFoldedKeys();

    const Clock &m_clock;
    const DatabaseOptions m_options;
    QString m_folder;
    QString m_connectionName;
    std::unique_ptr<QLockFile> m_lock;
    std::optional<ServerConnection> m_server;
    bool m_inTransaction = false; // between begin() and commit() or rollback()
    mutable bool m_pageCheckWaiting = false;  // the reading below, not started yet
    mutable std::future<QString> m_pageCheck; // the background reading of every page
    mutable QString m_pageProblem;
    QString m_workingPractitioner;
    // The statements of writeRow, by their text: few sets of columns are ever written.
    std::unordered_map<QString, FileStatement> m_fileWrites;
    struct ServerWrite
    {
        QSqlQuery query;
        int columns = -1; // of the row it returns, once known
    };
    QHash<QString, ServerWrite> m_serverWrites;
};
