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

} // namespace

QString Database::checkSchema(const QString &filePath)
{
    const QString shown = QDir::toNativeSeparators(filePath);
    const QString notOurs = QStringLiteral("Le fichier de données :\n%1\nn'est pas une base de données de Tavolix "
                                           "(%2). Il n'a pas été modifié.\n\n"
                                           "Restaurez une sauvegarde pour continuer.");
    sqlite3 *raw = nullptr;
    const int rc = sqlite3_open_v2(filePath.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    const Connection db(raw);
    if (rc != SQLITE_OK)
        return notOurs.arg(shown, QStringLiteral("illisible"));
    const std::optional<int> version = userVersion(db.get());
    const std::optional<QList<SchemaEntry>> found = readSchema(db.get());
    if (!version || !found)
        return notOurs.arg(shown, QStringLiteral("illisible"));
    if (*version > Schema::Version)
        return QStringLiteral("Le fichier de données :\n%1\na été écrit par une version plus récente de Tavolix. "
                              "Il n'a pas été modifié.\n\nInstallez cette version pour l'ouvrir.")
            .arg(shown);
    const std::optional<QList<SchemaEntry>> expected =
        *version >= Schema::OldestUpgradable ? expectedSchema(*version) : std::nullopt;
    if (!expected)
        return notOurs.arg(shown, QStringLiteral("version %1 inconnue").arg(*version));
    const QString differs = difference(*found, *expected);
    if (!differs.isEmpty())
        return notOurs.arg(shown, differs);
    return {};
}
