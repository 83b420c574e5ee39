// The structure check of a data file: a file that holds what the program did not make (a
// trigger that deletes, a view in place of a table, another program's tables) is refused
// before anything reads or writes through it.
#include "database.h"

#include "schema.h"

#include <QDir>
#include <QList>

#include <sqlite3.h>

#include <memory>
#include <optional>

namespace {

struct CloseConnection
{
    void operator()(sqlite3 *db) const { sqlite3_close(db); }
};
using Connection = std::unique_ptr<sqlite3, CloseConnection>;

struct FinalizeStatement
{
    void operator()(sqlite3_stmt *statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, FinalizeStatement>;

// One line of the engine's own list of what a file holds.
struct SchemaEntry
{
    QString type;
    QString name;
    QString table;
    QString sql;
    bool operator==(const SchemaEntry &) const = default;
};

QString columnText(sqlite3_stmt *statement, int column)
{
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
    return text ? QString::fromUtf8(text) : QString();
}

// Every table, index, trigger and view, with the statement that made it; nothing when the
// list cannot be read.
std::optional<QList<SchemaEntry>> readSchema(sqlite3 *db)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name", -1,
                           &raw, nullptr)
        != SQLITE_OK)
        return std::nullopt;
    const Statement statement(raw);
    QList<SchemaEntry> entries;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW)
        entries.append({columnText(raw, 0), columnText(raw, 1), columnText(raw, 2), columnText(raw, 3)});
    if (rc != SQLITE_DONE)
        return std::nullopt;
    return entries;
}

std::optional<int> userVersion(sqlite3 *db)
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &raw, nullptr) != SQLITE_OK)
        return std::nullopt;
    const Statement statement(raw);
    if (sqlite3_step(raw) != SQLITE_ROW)
        return std::nullopt;
    return sqlite3_column_int(raw, 0);
}

// What the program itself creates for a version, as the engine lists it.
std::optional<QList<SchemaEntry>> expectedSchema(int version)
{
    const QStringList statements = Schema::createStatements(version);
    if (statements.isEmpty())
        return std::nullopt;
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE, nullptr);
    const Connection db(raw);
    if (rc != SQLITE_OK)
        return std::nullopt;
    for (const QString &sql : statements)
        if (sqlite3_exec(db.get(), sql.toUtf8().constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            return std::nullopt;
    return readSchema(db.get());
}

QString kindOf(const QString &type)
{
    if (type == QStringLiteral("table"))
        return QStringLiteral("la table");
    if (type == QStringLiteral("index"))
        return QStringLiteral("l'index");
    if (type == QStringLiteral("trigger"))
        return QStringLiteral("le déclencheur");
    if (type == QStringLiteral("view"))
        return QStringLiteral("la vue");
    return type;
}

// The first difference between what a file holds and what it should hold, in French.
QString difference(const QList<SchemaEntry> &found, const QList<SchemaEntry> &expected)
{
    for (const SchemaEntry &e : found) {
        const auto same = std::find_if(expected.begin(), expected.end(), [&](const SchemaEntry &x) {
            return x.type == e.type && x.name.compare(e.name, Qt::CaseInsensitive) == 0;
        });
        if (same == expected.end())
            return QStringLiteral("%1 « %2 » ne vient pas de Tavolix").arg(kindOf(e.type), e.name);
        if (!(*same == e))
            return QStringLiteral("%1 « %2 » n'a pas la forme attendue").arg(kindOf(e.type), e.name);
    }
    for (const SchemaEntry &x : expected)
        if (!found.contains(x))
            return QStringLiteral("%1 « %2 » manque").arg(kindOf(x.type), x.name);
    return {};
}

// Record numbers beyond those of a 32-bit counter, the auto-number of the tables the program
// took over: no data set of the program comes near them. A counter at the engine's maximum
// would refuse every new record, told as a full disk.
constexpr qint64 highestRecordNumber = 2147483647;

std::optional<qint64> firstNumber(sqlite3 *db, const QString &sql, const QString &bound = {})
{
    sqlite3_stmt *raw = nullptr;
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &raw, nullptr) != SQLITE_OK)
        return std::nullopt;
    const Statement statement(raw);
    const QByteArray text = bound.toUtf8();
    if (!bound.isEmpty())
        sqlite3_bind_text(raw, 1, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(raw) != SQLITE_ROW || sqlite3_column_type(raw, 0) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(raw, 0);
}

// The first table whose counter, or whose highest record number, is past what the program
// numbers its records with; in French. Each read is one step down an index.
QString counterBeyondUse(sqlite3 *db)
{
    for (const TableDef &table : Schema::tables()) {
        const std::optional<qint64> counter = firstNumber(
            db, QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?1"), table.name);
        if (counter && *counter > highestRecordNumber)
            return QStringLiteral("le compteur des numéros de la table « %1 » est à %2, au-delà des numéros "
                                  "de Tavolix (%3 au plus)")
                .arg(table.name)
                .arg(*counter)
                .arg(highestRecordNumber);
        const std::optional<qint64> highest =
            firstNumber(db, QStringLiteral("SELECT MAX(%1) FROM %2").arg(table.rowKey, table.name));
        if (highest && *highest > highestRecordNumber)
            return QStringLiteral("la fiche n° %2 de la table « %1 » porte un numéro au-delà de ceux de Tavolix")
                .arg(table.name)
                .arg(*highest);
    }
    return {};
}

} // namespace

QString Database::schemaDifference(const QString &filePath, int *version)
{
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(filePath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const Connection db(raw);
    if (rc != SQLITE_OK)
        return QStringLiteral("illisible");
    const std::optional<int> found = userVersion(db.get());
    const std::optional<QList<SchemaEntry>> entries = readSchema(db.get());
    if (!found || !entries)
        return QStringLiteral("illisible");
    if (version)
        *version = *found;
    if (*found > Schema::Version)
        return QStringLiteral("version %1, plus récente").arg(*found);
    const std::optional<QList<SchemaEntry>> expected =
        *found >= Schema::OldestUpgradable ? expectedSchema(*found) : std::nullopt;
    if (!expected) {
        // Another program's tables are named rather than a version number.
        const std::optional<QList<SchemaEntry>> current = expectedSchema(Schema::Version);
        const QString other = current && !entries->isEmpty() ? difference(*entries, *current) : QString();
        return other.isEmpty() ? QStringLiteral("version %1 inconnue").arg(*found) : other;
    }
    const QString differs = difference(*entries, *expected);
    return differs.isEmpty() ? counterBeyondUse(db.get()) : differs;
}

QString Database::checkSchema(const QString &filePath)
{
    const QString shown = QDir::toNativeSeparators(filePath);
    int version = 0;
    const QString differs = schemaDifference(filePath, &version);
    if (differs.isEmpty())
        return {};
    if (version > Schema::Version)
        return QStringLiteral("Le fichier de données :\n%1\na été écrit par une version plus récente de Tavolix. "
                              "Il n'a pas été modifié.\n\nInstallez cette version pour l'ouvrir.")
            .arg(shown);
    return QStringLiteral("Le fichier de données :\n%1\nn'est pas une base de données de Tavolix "
                          "(%2). Il n'a pas été modifié.\n\n"
                          "Restaurez une sauvegarde pour continuer.")
        .arg(shown, differs);
}
