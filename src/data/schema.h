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

// 1: the first; 2: the name sort keys of patients and correspondents, and their indexes;
// 3: the journal's covering indexes, for its totals and its views by name;
// 4: on every row the practitioners of a practice share, its version and who last changed it
// and when; on consultations, letters and results, who wrote them.
constexpr int Version = 4;
// The oldest version of a data set that opening can still bring up to Version.
constexpr int OldestUpgradable = 1;

// The eleven tables, in the order of the windows that hold them.
const QList<TableDef> &tables();
const TableDef &table(const QString &name); // throws DataError for an unknown name

// The statement that creates one index of a table (its fields, then the record number unless
// it is among them).
QString indexStatement(const TableDef &table, const IndexDef &index);

// The statements that add the columns a data set gets when it goes from version - 1 to
// version (version 4 onwards), last in their tables, as the create statements place them.
QStringList columnsAddedAt(int version);

// The statements that create the indexes a data set gets when it goes from version - 1 to
// version, where that step adds indexes and nothing else (version 3 onwards).
QStringList indexesAddedAt(int version);

// SQL that creates the tables and indexes of the current version.
QStringList createStatements();
// The same for a version from OldestUpgradable to Version: what a data set of that version
// holds, exactly. Empty for any other version.
QStringList createStatements(int version);

} // namespace Schema
