/*
 * Describes every table of the data set at each schema version and turns those descriptions into
 * SQL for SQLite or PostgreSQL. buildTables assembles a version's tables step by step: later
 * versions add a folded sort key, journal indexes, row stamps and an owner column. tables() keeps
 * the current version's list for the whole run. statementsFor creates a whole data set, while
 * columnsAddedAt, indexesAddedAt and ownersAddedAt compare a version with the one before it and
 * yield only what an upgrade adds. The lookups by name in fieldIndex, index and table ignore case.
 */
#include "schema.h"

#include "dataerror.h"

#include <algorithm>

int TableDef::fieldIndex(const QString &field) const
{
    // Names nearly always come spelt as declared: an exact comparison first, which mostly stops
    // at the lengths, then the slower one that folds case. Every bound control and write asks.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name == field)
            return i;
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    // -1 when no field matches either way; isVersioned and keepsAuthor rest on this.
    return -1;
}

const IndexDef *TableDef::index(const QString &indexName) const
{
    for (const IndexDef &i : indexes)
        if (i.name.compare(indexName, Qt::CaseInsensitive) == 0)
            return &i;
    return nullptr;
}

// A table counts as versioned as soon as it has the version column, which addRowStamps gives the
// shared tables from version 4.
bool TableDef::isVersioned() const
{
    return fieldIndex(RowStamp::version()) >= 0;
}

bool TableDef::keepsAuthor() const
{
    return fieldIndex(RowStamp::author()) >= 0;
}

namespace RowStamp {

// timeText and timeOf use the same format with no time zone, so a stamp written by one reads back
// with the other; text in any other shape gives an invalid QDateTime.
QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QDateTime timeOf(const QString &text)
{
    return QDateTime::fromString(text, QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

} // namespace RowStamp

namespace Schema {

namespace {

using F = FieldType;

// --- Version 4: the shared rows' versions and authors ----------------------------------------
// The rows every practitioner of a practice reads and writes carry a version, which each post
// raises, with who made that change and when; consultations, letters and results also keep
// who wrote them. The practitioner's own tables (PratBase, ImpBase, LivreBase) have none.
void addRowStamps(QList<TableDef> &tables)
{
    const QStringList shared = {QStringLiteral("ListBase"), QStringLiteral("OrdoBase"),   QStringLiteral("MedBase"),
                                QStringLiteral("CorrespBase"), QStringLiteral("PaBase"), QStringLiteral("ConBase"),
                                QStringLiteral("LaboBase"), QStringLiteral("CourBase")};
    const QStringList written = {QStringLiteral("ConBase"), QStringLiteral("LaboBase"), QStringLiteral("CourBase")};
    for (TableDef &t : tables) {
        if (!shared.contains(t.name))
            continue;
        // The author column comes before the three stamps, so these tables end with author,
        // version, changed by, changed at; columnsAddedAt emits its ALTER statements in that same
        // field order.
        if (written.contains(t.name))
            t.fields << FieldDef{RowStamp::author(), F::Text, 0};
        t.fields << FieldDef{RowStamp::version(), F::Integer, 0} << FieldDef{RowStamp::changedBy(), F::Text, 0}
                 << FieldDef{RowStamp::changedAt(), F::Text, 0};
    }
}
// --- end of version 4's shared rows ------------------------------------------------------------

QList<TableDef> buildTables(int version)
{
    // The sort keys come last: a data set brought up from version 1 gets them as added
    // columns, which the engine writes at the end of the table's statement.
    const bool foldedNames = version >= 2;
    // The sort key lists the fields it is folded from in its foldOf, NOM alone or NOM then PRENOM.
    auto sortKey = [](const QStringList &of) { return FieldDef{QStringLiteral("CLENOM"), F::Text, 0, of}; };
    const IndexDef bySortKey{QStringLiteral("INDNOM"), {QStringLiteral("CLENOM")}};
    auto text = [](const char *name, int width = 0) { return FieldDef{QString::fromLatin1(name), F::Text, width}; };
    auto memo = [](const char *name) { return FieldDef{QString::fromLatin1(name), F::Memo, 0}; };
    auto of = [](const char *name, FieldType type) { return FieldDef{QString::fromLatin1(name), type, 0}; };

    QList<TableDef> list;
    list.append({QStringLiteral("PratBase"), QStringLiteral("ID"),
                 {text("CABINET", 50), text("NOM", 16), text("PRENOM", 16), text("ADRESSE", 50),
                  text("CP", 5), text("VILLE", 25), text("TEL1", 14), text("TEL2", 14),
                  text("BANQUE", 50), text("CODE", 5), text("GUICHET", 5), text("COMPTE", 11),
                  text("CLE", 2), text("ADRESSEBANQ", 50), text("CPBANQ", 5), text("VILLEBANQ", 25),
                  text("SECRET", 10)},
                 {}});
    list.append({QStringLiteral("ListBase"), QStringLiteral("ID"),
                 {of("NUMLIST", F::Integer), memo("PROF"), memo("VILLE"), memo("ACTE"), memo("LETTRES"),
                  memo("EXAMENS"), memo("MASQUES"), text("POLICE1"), text("POLICE2"), text("POLICE3"),
                  text("POLICE4"), of("DATESAV", F::Date)},
                 {{QStringLiteral("NUMLIST"), {QStringLiteral("NUMLIST")}}}});
    list.append({QStringLiteral("ImpBase"), QStringLiteral("ID"),
                 {of("SD", F::Integer), of("SN", F::Integer), of("SM", F::Integer), of("SQ", F::Integer),
                  of("SG", F::Integer), of("DD", F::Integer), of("DM", F::Integer), of("DQ", F::Integer),
                  of("DG", F::Integer), of("DE", F::Integer), of("AD", F::Integer), of("AN", F::Integer),
                  of("AM", F::Integer), of("AQ", F::Integer), of("AG", F::Integer), of("AE", F::Integer)},
                 {}});
    list.append({QStringLiteral("OrdoBase"), QStringLiteral("ID"),
                 {text("NOMORDO"), text("PATHOLOGIE"), text("QSP"), text("MED0"), text("MED1"),
                  text("MED2"), text("MED3"), text("MED4"), text("MED5"), text("MED6"), text("MED7"),
                  text("MED8"), text("MED9")},
                 {{QStringLiteral("INDNOMORDO"), {QStringLiteral("NOMORDO")}}}});
    list.append({QStringLiteral("MedBase"), QStringLiteral("ID"),
                 {text("LIBELLE"), text("NOM"), text("PRESENTATION"), text("POSOLOGIE"), text("DUREE"),
                  text("REMARQUE")},
                 {{QStringLiteral("INDNOMMED"), {QStringLiteral("LIBELLE")}}}});
    list.append({QStringLiteral("CorrespBase"), QStringLiteral("ID"),
                 {text("NOM"), text("SPECIALITE"), text("ADRESSE"), text("CP"), text("VILLE"),
                  text("TEL1", 14), text("TEL2", 14), text("TEL3", 14), text("TEL4", 14), text("EMAIL")},
                 {{QStringLiteral("INDNOM"), {QStringLiteral("NOM")}}}});
    // From version 2 the sort-key index replaces the NOM index under the same name INDNOM, so the
    // index name alone does not tell which of the two a data set has.
    if (foldedNames) {
        list.last().fields << sortKey({QStringLiteral("NOM")});
        list.last().indexes = {bySortKey};
    }
    // The patient number is both the row key and an AutoInc field; statementsFor skips the field,
    // so the column is declared only once, as the key.
    list.append({QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"),
                 {of("NUMPATIENT", F::AutoInc), of("CREATION", F::Date), text("NOM", 16), text("PRENOM", 16),
                  of("NAISSANCE", F::Date), text("SEXE", 1), text("ADRESSE", 50), FieldDef{QStringLiteral("CP"), F::Number, 5},
                  text("VILLE", 25), text("TEL1", 14), text("TEL2", 14), text("ASSNOM", 16),
                  text("ASSPRENOM", 16), text("SECU", 16), text("ETATCIV", 11), text("PROF", 50),
                  of("ALD", F::Bool), of("AML", F::Bool), text("QSP", 6), memo("ATCDMED"), memo("ATCDCHIR"),
                  memo("TTTHAB"), memo("TTTHABALD"), memo("ALLERGIES"), memo("VACCINS"), memo("COURRIER"),
                  memo("RESULTATS")},
                 {{QStringLiteral("INDNOM"), {QStringLiteral("NOM"), QStringLiteral("PRENOM")}}}});
    if (foldedNames) {
        list.last().fields << sortKey({QStringLiteral("NOM"), QStringLiteral("PRENOM")});
        list.last().indexes = {bySortKey};
    }
    list.append({QStringLiteral("ConBase"), QStringLiteral("ID"),
                 {of("NUMPATIENT", F::Integer), of("DATECON", F::Date), text("MOTIFCON"), memo("EXAMCON"),
                  memo("TTTCON"), memo("TTTCONALD"), text("QSPCON")},
                 {{QStringLiteral("INDNUMPATIENT"), {QStringLiteral("NUMPATIENT")}}}});
    list.append({QStringLiteral("LaboBase"), QStringLiteral("ID"),
                 {of("NUMPATIENT", F::Integer), of("DATELABO", F::Date), text("TYPELABO"), text("AUTEURLABO"),
                  memo("TEXTLABO"), of("MARQLABO", F::Bool)},
                 {{QStringLiteral("INDNUMPATIENT"), {QStringLiteral("NUMPATIENT")}}}});
    list.append({QStringLiteral("CourBase"), QStringLiteral("ID"),
                 {of("NUMPATIENT", F::Integer), of("DATECOUR", F::Date), text("TYPECOUR"), text("AUTEURCOUR"),
                  memo("TEXTCOUR"), of("MARQCOUR", F::Bool)},
                 {{QStringLiteral("INDNUMPATIENT"), {QStringLiteral("NUMPATIENT")}}}});
    list.append({QStringLiteral("LivreBase"), QStringLiteral("ID"),
                 {of("DAT", F::Date), text("NOM"), of("NBR", F::Integer), text("ACTE"), of("TARIF", F::Money),
                  text("MOYREG"), text("POINT")},
                 {{QStringLiteral("INDDAT"), {QStringLiteral("DAT")}}}});
    // list.last() is LivreBase here, so these indexes land on the journal only while it is
    // appended last.
    if (version >= 3) {
        // The totals of a range of days by payment code read this index alone, not the lines.
        list.last().indexes.append({QStringLiteral("INDDATREG"),
                                    {QStringLiteral("DAT"), QStringLiteral("MOYREG"), QStringLiteral("TARIF"),
                                     QStringLiteral("NBR")}});
        // A range of days with a name (and payment code) criterion, in the view's order (day,
        // then entry), read from this index alone; its totals too.
        list.last().indexes.append({QStringLiteral("INDDATNOM"),
                                    {QStringLiteral("DAT"), QStringLiteral("ID"), QStringLiteral("NOM"),
                                     QStringLiteral("MOYREG"), QStringLiteral("TARIF"), QStringLiteral("NBR")}});
    }
    // Adds fields only; the owner column below is kept apart from the fields, so columnsAddedAt
    // never lists it and ownersAddedAt adds it instead.
    if (version >= 4)
        addRowStamps(list);
    // Version 4, the practitioners' own rows: each his particulars, print positions and journal.
    if (version >= 4) {
        for (TableDef &t : list)
            if (t.name == QStringLiteral("PratBase") || t.name == QStringLiteral("ImpBase")
                || t.name == QStringLiteral("LivreBase"))
                t.ownerColumn = QStringLiteral("PROPRIETAIRE");
    }
    return list;
}

// On a server, the doctor's own database user fills it by itself: the cursors never write it.
QString ownerColumnStatement(const TableDef &t, Engine engine)
{
    // On SQLite the column is plain text with no default, so the engine supplies no value there.
    return engine == Engine::Postgres
               ? QStringLiteral("%1 TEXT COLLATE \"C\" NOT NULL DEFAULT CURRENT_USER").arg(t.ownerColumn)
               : QStringLiteral("%1 TEXT").arg(t.ownerColumn);
}

QStringList statementsFor(const QList<TableDef> &tables, Engine engine)
{
    // The record numbers come from the engine itself: on a server, two workstations inserting
    // at once each get their own from its sequence.
    const QString rowKeyType = engine == Engine::Sqlite ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                                        : QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    QStringList sql;
    for (const TableDef &t : tables) {
        QStringList columns;
        // The row key always opens the column list with the engine's own numbering; a field with
        // the same name is skipped below so it is not declared twice.
        columns << QStringLiteral("%1 %2").arg(t.rowKey, rowKeyType);
        for (const FieldDef &f : t.fields)
            if (f.name != t.rowKey)
                columns << QStringLiteral("%1 %2").arg(f.name, columnType(f.type, engine));
        if (!t.ownerColumn.isEmpty())
            columns << ownerColumnStatement(t, engine);
        // For example, CorrespBase on SQLite gives CREATE TABLE CorrespBase (ID INTEGER PRIMARY
        // KEY AUTOINCREMENT, NOM TEXT, ..., CLENOM TEXT), followed by its index statements and, on
        // a server, its row policy.
        sql << QStringLiteral("CREATE TABLE %1 (%2)").arg(t.name, columns.join(QStringLiteral(", ")));
        for (const IndexDef &i : t.indexes)
            sql << indexStatement(t, i, engine);
        sql << ownRowsOnly(t, engine);
    }
    return sql;
}

} // namespace

// Dates are stored as text; money, booleans and counters are stored as integers. Field widths play
// no part here. A value outside the enum falls through to TEXT.
QString columnType(FieldType type, Engine engine)
{
    const bool server = engine == Engine::Postgres;
    switch (type) {
    case F::Text:
    case F::Memo:
    case F::Date:
        // Byte by byte, as the views compare them, whatever the server's language.
        return server ? QStringLiteral("TEXT COLLATE \"C\"") : QStringLiteral("TEXT");
    case F::Number:
        return server ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
    case F::Integer:
    case F::Money:
    case F::Bool:
    case F::AutoInc:
        return server ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
    }
    return QStringLiteral("TEXT");
}

QString indexStatement(const TableDef &table, const IndexDef &index, Engine engine)
{
    QStringList columns = index.fields;
    // The row key ends every index, so rows with equal values are ordered by record number.
    // PaBase's INDNOM thus becomes CREATE INDEX PaBase_INDNOM ON PaBase (CLENOM, NUMPATIENT), with
    // NULLS FIRST after each column on PostgreSQL.
    if (!columns.contains(table.rowKey, Qt::CaseInsensitive))
        columns << table.rowKey;
    // The server puts empty values last unless told: the views read them first, as the file does.
    if (engine == Engine::Postgres)
        for (QString &c : columns)
            c += QStringLiteral(" NULLS FIRST");
    return QStringLiteral("CREATE INDEX %1_%2 ON %1 (%3)").arg(table.name, index.name, columns.join(QStringLiteral(", ")));
}

QStringList columnsAddedAt(int version, Engine engine)
{
    // Only versions 4 up to Version give statements: the step to version 4 yields the stamp
    // columns of the shared tables and the author column of ConBase, LaboBase and CourBase.
    if (version < 4 || version > Version)
        return {};
    const QList<TableDef> before = buildTables(version - 1);
    QStringList sql;
    for (const TableDef &t : buildTables(version)) {
        const auto old = std::find_if(before.begin(), before.end(), [&](const TableDef &b) { return b.name == t.name; });
        // A table missing from the previous version has no old entry, so it gets no ALTER
        // statement here.
        for (const FieldDef &f : t.fields)
            if (old != before.end() && old->fieldIndex(f.name) < 0)
                sql << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t.name, f.name, columnType(f.type, engine));
    }
    return sql;
}

QStringList indexesAddedAt(int version, Engine engine)
{
    if (version < 3 || version > Version)
        return {};
    const QList<TableDef> before = buildTables(version - 1);
    QStringList sql;
    for (const TableDef &t : buildTables(version)) {
        const auto old = std::find_if(before.begin(), before.end(), [&](const TableDef &b) { return b.name == t.name; });
        for (const IndexDef &i : t.indexes)
            if (old == before.end() || !old->index(i.name))
                sql << indexStatement(t, i, engine);
    }
    return sql;
}

QStringList ownRowsOnly(const TableDef &table, Engine engine)
{
    // Empty on SQLite and for tables without an owner column, since only PostgreSQL gets the
    // row-level policy.
    if (engine != Engine::Postgres || table.ownerColumn.isEmpty())
        return {};
    // The table's owner (the practice's administrator) is not bound by it: he sets doctors up.
    return {QStringLiteral("ALTER TABLE %1 ENABLE ROW LEVEL SECURITY").arg(table.name),
            QStringLiteral("CREATE POLICY %1_proprietaire ON %1 USING (%2 = CURRENT_USER) WITH CHECK (%2 = CURRENT_USER)")
                .arg(table.name, table.ownerColumn)};
}

QStringList ownersAddedAt(int version, Engine engine)
{
    // Only the step to version 4 brings owner columns: PratBase, ImpBase and LivreBase each get
    // the column and, on PostgreSQL, their policy.
    if (version != 4)
        return {};
    QStringList sql;
    for (const TableDef &t : buildTables(version)) {
        if (t.ownerColumn.isEmpty())
            continue;
        sql << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(t.name, ownerColumnStatement(t, engine));
        sql << ownRowsOnly(t, engine);
    }
    return sql;
}

const QList<TableDef> &tables()
{
    // Built once, on the first call, at the current version; the references that table() hands out
    // point into this list and stay valid for the rest of the run.
    static const QList<TableDef> list = buildTables(Version);
    return list;
}

const TableDef &table(const QString &name)
{
    for (const TableDef &t : tables())
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return t;
    // An unknown name throws rather than returning an empty table.
    throw DataError(QStringLiteral("Table inconnue : %1").arg(name));
}

QStringList createStatements(int version, Engine engine)
{
    // A version outside OldestUpgradable to Version yields an empty list rather than an error, as
    // in tablesAt.
    if (version < OldestUpgradable || version > Version)
        return {};
    return statementsFor(buildTables(version), engine);
}

QStringList createStatements(Engine engine)
{
    return statementsFor(tables(), engine);
}

QList<TableDef> tablesAt(int version)
{
    if (version < OldestUpgradable || version > Version)
        return {};
    return buildTables(version);
}

} // namespace Schema
