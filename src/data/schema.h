#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

enum class FieldType {
    Text,     // one line, limited or not
    Memo,     // several lines
    Date,
    Integer,
    Number,   // with decimals
    Money,    // count of ten-thousandths
    Bool,
    AutoInc,  // assigned by the store on insert
};

struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int width = 0; // the most characters typed into it, 0 when not limited
    // For the sort key kept by the program: the fields it is made of (see Fields::sortKey),
    // written with every post so that names sort and are found as a reader expects.
    QStringList foldOf = {};
};

struct IndexDef
{
    QString name;
    QStringList fields;
};

// One table of the data set. Every table has a hidden record number (its row key, in
// insertion order); for PaBase the record number is the patient number itself.
struct TableDef
{
    QString name;
    QString rowKey;            // column holding the record number
    QList<FieldDef> fields;    // the visible fields, in order (rowKey among them when visible)
    QList<IndexDef> indexes;   // named indexes
    // The column naming the practitioner a row belongs to (version 4 onwards), empty for the
    // tables the practice shares. Hidden from the cursors: the engine fills it (on a server,
    // with the doctor's own database user) and, on a server, shows each doctor his own rows only.
    QString ownerColumn = {};

    int fieldIndex(const QString &field) const;
    const IndexDef *index(const QString &name) const;
    // Rows shared by the practitioners of a practice carry a version (see RowStamp).
    bool isVersioned() const;
    bool keepsAuthor() const;
};

// What the cursor writes into a shared row at every post, so that a post over a row changed
// elsewhere since it was read can be refused and its writer named.
namespace RowStamp {
inline QString version() { return QStringLiteral("VERSION"); }     // 1 at the insert, + 1 at each post
inline QString changedBy() { return QStringLiteral("MODIFPAR"); }  // "Dr MARTIN"
inline QString changedAt() { return QStringLiteral("MODIFLE"); }   // "2026-12-13T10:42:00", local time
inline QString author() { return QStringLiteral("SAISIPAR"); }     // who wrote it, set at the insert
// The stored form of a time of change, and back (an invalid time for a null or bad text).
QString timeText(const QDateTime &time);
QDateTime timeOf(const QString &text);
} // namespace RowStamp

namespace Schema {

// The two engines that hold a data set: the file of one desk, or a practice's server.
enum class Engine { Sqlite, Postgres };

// 1: the first; 2: the name sort keys of patients and correspondents, and their indexes;
// 3: the journal's covering indexes, for its totals and its views by name;
// 4: on every row the practitioners of a practice share, its version and who last changed it
// and when; on consultations, letters and results, who wrote them; and the practitioner each
// particulars, print positions and journal line belongs to.
constexpr int Version = 4;
// The oldest version of a data set that opening can still bring up to Version.
constexpr int OldestUpgradable = 1;

// The eleven tables, in the order of the windows that hold them.
const QList<TableDef> &tables();
const TableDef &table(const QString &name); // throws DataError for an unknown name

// The statement that creates one index of a table (its fields, then the record number unless
// it is among them).
QString indexStatement(const TableDef &table, const IndexDef &index, Engine engine = Engine::Sqlite);
// The column type of a field on an engine: money and whole numbers as exact integers on both,
// texts compared byte by byte on both.
QString columnType(FieldType type, Engine engine = Engine::Sqlite);

// The statements that add the columns a data set gets when it goes from version - 1 to
// version (version 4 onwards), last in their tables, as the create statements place them.
QStringList columnsAddedAt(int version, Engine engine = Engine::Sqlite);

// The statements that create the indexes a data set gets when it goes from version - 1 to
// version, where that step adds indexes and nothing else (version 3 onwards).
QStringList indexesAddedAt(int version, Engine engine = Engine::Sqlite);

// The statements that give the tables of a practitioner's own rows their owner when a data set
// goes from version - 1 to version (4), with, on a server, the rule that shows each doctor his own.
QStringList ownersAddedAt(int version, Engine engine = Engine::Sqlite);
// On a server: the rule of a table of a practitioner's own rows (nothing for a shared table).
QStringList ownRowsOnly(const TableDef &table, Engine engine);

// SQL that creates the tables and indexes of the current version.
QStringList createStatements(Engine engine = Engine::Sqlite);
// The same for a version from OldestUpgradable to Version: what a data set of that version
// holds, exactly. Empty for any other version.
QStringList createStatements(int version, Engine engine = Engine::Sqlite);
// The tables of a version, as createStatements(version) makes them.
QList<TableDef> tablesAt(int version);

} // namespace Schema
