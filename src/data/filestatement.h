#pragma once

#include <QString>
#include <QVariant>

#include <optional>

struct sqlite3;
struct sqlite3_stmt;

// A statement kept prepared on the data file's connection and run through the engine's own
// interface. A post writes one row and takes it back as stored (RETURNING) at every F3: Qt's
// result cache, made for reading many rows, cost that write more than the engine's own work.
class FileStatement
{
public:
    // Throws DataError, in French, when the statement does not prepare.
    FileStatement(sqlite3 *db, const QString &sql);
    ~FileStatement();
    FileStatement(FileStatement &&other) noexcept;
    FileStatement &operator=(FileStatement &&) = delete;
    FileStatement(const FileStatement &) = delete;
    FileStatement &operator=(const FileStatement &) = delete;

    bool changesTheFile() const;
    // Runs the statement with the values bound in order, to its end (where the engine commits
    // a write made outside a transaction), and returns its first row; none when it returned no
    // row. A failure anywhere, the commit's included, throws DataError in French, the write
    // undone by the engine.
    std::optional<QVariantList> run(const QVariantList &values, const QString &filePath);

private:
    void bind(const QVariantList &values, const QString &filePath);
    QVariantList row() const;
    [[noreturn]] void fail(int code, const QString &filePath);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QString m_sql;
};
