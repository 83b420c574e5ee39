// The data set on a practice's PostgreSQL server: opening it, its version, and the exact check
// of its structure. The statements the cursors send are the same on both engines.
#include "database.h"

#include "dataerror.h"
#include "record.h"
#include "engineerror.h"
#include "schema.h"

#include <QSet>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// The version table, beside the tables of the Schema.
const QString versionTable = QStringLiteral("tavolixversion");

// The channel on which the workstations tell each other what they wrote: "kind table record".
const QString writesChannel = QStringLiteral("tavolix_ecritures");

QString kindLetter(RowChange::Kind kind)
{
    switch (kind) {
    case RowChange::Kind::Inserted:
        return QStringLiteral("I");
    case RowChange::Kind::Updated:
        return QStringLiteral("U");
    case RowChange::Kind::Deleted:
        return QStringLiteral("D");
    case RowChange::Kind::Wholesale:
        break;
    }
    return QStringLiteral("W");
}

QStringList readLines(QSqlQuery &q, const QString &sql, int columns)
{
    QStringList lines;
    if (!q.exec(sql))
        throw EngineError::fromQuery(q, sql);
    while (q.next()) {
        QStringList parts;
        for (int i = 0; i < columns; ++i)
            parts << q.value(i).toString();
        lines << parts.join(u' ');
    }
    q.finish();
    return lines;
}

// What the program itself creates for a version, in the words the server's catalogue lists it:
// "table column type collation" lines, in column order, and "index table columns" lines.
struct Structure
{
    QStringList columns;
    QSet<QString> indexes;
    QSet<QString> tables;
    QStringList policies;   // "table policy kind command using check"
    QSet<QString> ownRows;  // the tables that show each doctor his own rows only
};

QString typeSeenByServer(FieldType type)
{
    switch (type) {
    case FieldType::Text:
    case FieldType::Memo:
    case FieldType::Date:
        return QStringLiteral("text C");
    case FieldType::Number:
        return QStringLiteral("double precision ");
    default:
        return QStringLiteral("bigint ");
    }
}

Structure expectedStructure(int version)
{
    Structure s;
    for (const TableDef &t : Schema::tablesAt(version)) {
        const QString table = t.name.toLower();
        s.tables.insert(table);
        s.columns << QStringLiteral("%1 %2 bigint ").arg(table, t.rowKey.toLower());
        for (const FieldDef &f : t.fields)
            if (f.name != t.rowKey)
                s.columns << QStringLiteral("%1 %2 %3").arg(table, f.name.toLower(), typeSeenByServer(f.type));
        if (!t.ownerColumn.isEmpty()) {
            s.columns << QStringLiteral("%1 %2 text C").arg(table, t.ownerColumn.toLower());
            s.policies << QStringLiteral("%1 %1_proprietaire PERMISSIVE ALL (%2 = CURRENT_USER) (%2 = CURRENT_USER)")
                              .arg(table, t.ownerColumn.toLower());
            s.ownRows.insert(table);
        }
        s.indexes.insert(QStringLiteral("%1_pkey %1 %2").arg(table, t.rowKey.toLower()));
        for (const IndexDef &i : t.indexes) {
            QStringList columns = i.fields;
            if (!columns.contains(t.rowKey, Qt::CaseInsensitive))
                columns << t.rowKey;
            s.indexes.insert(QStringLiteral("%1_%2 %1 %3").arg(table, i.name.toLower(), columns.join(u',').toLower()));
        }
    }
    s.tables.insert(versionTable);
    s.columns << versionTable + QStringLiteral(" version integer ");
    return s;
}

} // namespace

void Database::openServerConnection(const ServerConnection &server)
{
    {
        QSqlDatabase db = server.addConnection(m_connectionName);
        // Sums of money come back as exact digits, never through a double.
        db.setNumericalPrecisionPolicy(QSql::HighPrecision);
        if (!db.open()) {
            const QSqlError why = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
            throw EngineError::fromConnection(why, server.description(), server.user);
        }
        // A statement that meets a lost connection finds its way back here (EngineError).
        db.driver()->setProperty("tavolixDatabase", QVariant::fromValue(static_cast<QObject *>(this)));
    }
}

void Database::open(const ServerConnection &server)
{
    close();
    openServerConnection(server);
    m_server = server;
    try {
        // Every statement of the program is read in UTF-8, whatever the server's default.
        exec(QStringLiteral("SET client_encoding = 'UTF8'"));
        int current = serverVersion();
        if (current == 0) {
            // Two workstations starting on an empty base at once: one creates, the other waits.
            transaction([this, &current] {
                exec(QStringLiteral("SELECT pg_advisory_xact_lock(7270001)"));
                current = serverVersion();
                if (current == 0) {
                    QSqlQuery others(connection());
                    const QStringList found = readLines(
                        others, QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = "
                                               "current_schema()::regnamespace AND relkind IN ('r', 'v', 'm', 'f', 'p')"),
                        1);
                    if (!found.isEmpty())
                        throw DataError(QStringLiteral("La base de données :\n%1\ncontient déjà d'autres tables (%2) : "
                                                       "ce n'est pas une base de Tavolix. Elle n'a pas été modifiée.\n\n"
                                                       "Indiquez une base vide, ou celle du cabinet.")
                                            .arg(filePath(), found.first()));
                    for (const QString &sql : Schema::createStatements(engine()))
                        exec(sql);
                    seed();
                    writeVersion(Schema::Version);
                    current = Schema::Version;
                }
            });
        }
        if (current > Schema::Version)
            throw DataError(QStringLiteral("La base de données :\n%1\na été écrite par une version plus récente "
                                           "de Tavolix. Elle n'a pas été modifiée.\n\n"
                                           "Installez cette version sur ce poste pour l'ouvrir.")
                                .arg(filePath()));
        checkServerStructure(current);
        if (current < Schema::Version) {
            // One workstation brings it up; another one that waited finds it done.
            exec(QStringLiteral("SELECT pg_advisory_lock(7270001)"));
            try {
                current = serverVersion();
                if (current < Schema::Version)
                    upgrade(current, Schema::Version);
            } catch (...) {
                exec(QStringLiteral("SELECT pg_advisory_unlock(7270001)"));
                throw;
            }
            exec(QStringLiteral("SELECT pg_advisory_unlock(7270001)"));
        }
        if (hasMissingFoldedKeys())
            transaction([this] { fillFoldedKeys(); });
        listenToOtherWorkstations();
    } catch (...) {
        close();
        throw;
    }
}

int Database::serverVersion() const
{
    QSqlQuery q(connection());
    const QString exists = QStringLiteral("SELECT 1 FROM pg_class WHERE relname = '%1' AND relnamespace = "
                                          "current_schema()::regnamespace").arg(versionTable);
    if (!q.exec(exists))
        throw EngineError::fromQuery(q, exists);
    if (!q.next())
        return 0;
    q.finish();
    const QString read = QStringLiteral("SELECT VERSION FROM TavolixVersion");
    if (!q.exec(read))
        throw EngineError::fromQuery(q, read);
    const int version = q.next() ? q.value(0).toInt() : -1;
    q.finish();
    if (version < 1)
        throw DataError(QStringLiteral("La base de données :\n%1\nn'indique pas sa version : ce n'est pas une base "
                                       "de Tavolix, ou elle a été modifiée par un autre programme. Elle n'a pas été "
                                       "modifiée.").arg(filePath()));
    return version;
}

QString Database::serverSchemaDifference(int version) const
{
    if (version < Schema::OldestUpgradable || version > Schema::Version)
        return QStringLiteral("version %1 inconnue").arg(version);
    const Structure expected = expectedStructure(version);
    QSqlQuery q(connection());
    const QString here = QStringLiteral("current_schema()::regnamespace");
    const QStringList relations = readLines(
        q, QStringLiteral("SELECT relname, relkind FROM pg_class WHERE relnamespace = %1 "
                          "AND relkind IN ('r', 'v', 'm', 'f', 'p') ORDER BY relname").arg(here), 2);
    for (const QString &r : relations) {
        const QStringList parts = r.split(u' ');
        if (parts.value(1) != QStringLiteral("r"))
            return QStringLiteral("la vue « %1 » ne vient pas de Tavolix").arg(parts.value(0));
        if (!expected.tables.contains(parts.value(0)))
            return QStringLiteral("la table « %1 » ne vient pas de Tavolix").arg(parts.value(0));
    }
    for (const QString &t : expected.tables)
        if (!relations.contains(t + QStringLiteral(" r")))
            return QStringLiteral("la table « %1 » manque").arg(t);
    const QStringList columns = readLines(
        q, QStringLiteral("SELECT table_name, column_name, data_type, COALESCE(collation_name, '') "
                          "FROM information_schema.columns WHERE table_schema = current_schema() "
                          "ORDER BY table_name, ordinal_position"), 4);
    QStringList wanted = expected.columns;
    std::stable_sort(wanted.begin(), wanted.end(), [](const QString &a, const QString &b) {
        return a.section(u' ', 0, 0) < b.section(u' ', 0, 0);
    });
    if (columns != wanted) {
        for (qsizetype i = 0; i < std::max(columns.size(), wanted.size()); ++i)
            if (columns.value(i) != wanted.value(i)) {
                const QString &shown = i < wanted.size() ? wanted[i] : columns[i];
                return QStringLiteral("la table « %1 » n'a pas la forme attendue (colonne %2)")
                    .arg(shown.section(u' ', 0, 0), shown.section(u' ', 1, 1));
            }
    }
    const QStringList indexes = readLines(
        q, QStringLiteral("SELECT i.relname, t.relname, array_to_string(ARRAY(SELECT a.attname FROM "
                          "unnest(x.indkey) WITH ORDINALITY AS k(n, o) JOIN pg_attribute a ON a.attrelid = t.oid "
                          "AND a.attnum = k.n ORDER BY k.o), ',') FROM pg_index x "
                          "JOIN pg_class i ON i.oid = x.indexrelid JOIN pg_class t ON t.oid = x.indrelid "
                          "WHERE t.relnamespace = %1 AND t.relname <> '%2'").arg(here, versionTable), 3);
    for (const QString &i : indexes)
        if (!expected.indexes.contains(i))
            return QStringLiteral("l'index « %1 » ne vient pas de Tavolix").arg(i.section(u' ', 0, 0));
    for (const QString &i : expected.indexes)
        if (!indexes.contains(i))
            return QStringLiteral("l'index « %1 » manque").arg(i.section(u' ', 0, 0));
    // Each doctor's own rows: exactly the program's rules, neither one less nor one more.
    const QStringList secured = readLines(
        q, QStringLiteral("SELECT relname FROM pg_class WHERE relnamespace = %1 AND relkind = 'r' "
                          "AND relrowsecurity").arg(here), 1);
    for (const QString &t : expected.ownRows)
        if (!secured.contains(t))
            return QStringLiteral("la table « %1 » montre à chacun les lignes des autres praticiens").arg(t);
    for (const QString &t : secured)
        if (!expected.ownRows.contains(t))
            return QStringLiteral("la table « %1 » n'a pas la forme attendue (lignes réservées)").arg(t);
    QStringList policies = readLines(
        q, QStringLiteral("SELECT tablename, policyname, permissive, cmd, COALESCE(qual, '-'), "
                          "COALESCE(with_check, '-') FROM pg_policies WHERE schemaname = current_schema() "
                          "ORDER BY tablename, policyname"), 6);
    QStringList wantedPolicies = expected.policies;
    wantedPolicies.sort();
    if (policies != wantedPolicies) {
        for (const QString &p : policies)
            if (!wantedPolicies.contains(p))
                return QStringLiteral("la règle d'accès « %1 » ne vient pas de Tavolix").arg(p.section(u' ', 1, 1));
        for (const QString &p : wantedPolicies)
            if (!policies.contains(p))
                return QStringLiteral("une règle d'accès de la table « %1 » manque").arg(p.section(u' ', 0, 0));
    }
    // A trigger or a rule would run on the program's own writes.
    const QStringList triggers = readLines(
        q, QStringLiteral("SELECT g.tgname FROM pg_trigger g JOIN pg_class c ON c.oid = g.tgrelid "
                          "WHERE NOT g.tgisinternal AND c.relnamespace = %1").arg(here), 1);
    if (!triggers.isEmpty())
        return QStringLiteral("le déclencheur « %1 » ne vient pas de Tavolix").arg(triggers.first());
    const QStringList rules = readLines(
        q, QStringLiteral("SELECT rulename FROM pg_rules WHERE schemaname = current_schema()"), 1);
    if (!rules.isEmpty())
        return QStringLiteral("la règle « %1 » ne vient pas de Tavolix").arg(rules.first());
    return {};
}

void Database::checkServerStructure(int version) const
{
    const QString differs = serverSchemaDifference(version);
    if (!differs.isEmpty())
        throw DataError(QStringLiteral("La base de données :\n%1\nn'est pas une base de données de Tavolix "
                                       "(%2). Elle n'a pas été modifiée.\n\n"
                                       "Faites appel à la personne qui s'occupe du serveur du cabinet.")
                            .arg(filePath(), differs));
}

void Database::listenToOtherWorkstations()
{
    QSqlDriver *driver = connection().driver();
    if (!driver->subscribeToNotification(writesChannel))
        throw EngineError::fromError(driver->lastError(), filePath());
    connect(driver, &QSqlDriver::notification, this,
            [this](const QString &channel, QSqlDriver::NotificationSource source, const QVariant &payload) {
                if (channel == writesChannel && source == QSqlDriver::OtherSource)
                    otherWorkstationWrote(payload.toString());
            });
}

void Database::tellOtherWorkstations(const RowChange &change) const
{
    const QString payload = QStringLiteral("%1 %2 %3").arg(kindLetter(change.kind), change.table).arg(change.rowId);
    if (!m_inTransaction) {
        // The write is on disk already; a notification alone still makes a transaction, whose
        // commit would wait for a second sync of the disk. It need not: a server that stops
        // loses its notifications anyway, and the workstations read their views again when they
        // reconnect. Both statements in one message: one transaction, one round trip. (The
        // payload is a letter, a table of the Schema and a number: nothing to escape.)
        exec(QStringLiteral("SET LOCAL synchronous_commit = off; SELECT pg_notify('%1', '%2')").arg(writesChannel, payload));
        return;
    }
    // Sent with the write's transaction: the others hear of it once it is committed.
    QSqlQuery q = prepare(QStringLiteral("SELECT pg_notify(?, ?)"));
    q.addBindValue(writesChannel);
    q.addBindValue(payload);
    exec(q);
}

QString Database::tellingWrite(const QString &write, RowChange::Kind kind, const TableDef &table) const
{
    if (!isServer())
        return write;
    // The notice is taken for each row written, none when the row was not (a version changed
    // meanwhile); it leaves with the write's commit, which is synced as any write's is. The
    // payload is a letter, a table of the Schema and a number: nothing to escape.
    return QStringLiteral("WITH written AS (%1) SELECT written.*, pg_notify('%2', '%3 %4 ' || written.%5) FROM written")
        .arg(write, writesChannel, kindLetter(kind), table.name, table.rowKey);
}

// Another workstation wrote a row: it is read here (as this doctor may see it) and placed in
// the views as a write of this program would be. Unknown tables and texts are let pass.
void Database::otherWorkstationWrote(const QString &payload)
{
    const QStringList parts = payload.split(u' ');
    if (parts.size() != 3 || !isOpen())
        return;
    const auto known = std::find_if(Schema::tables().begin(), Schema::tables().end(),
                                    [&](const TableDef &t) { return t.name == parts[1]; });
    if (known == Schema::tables().end())
        return;
    const TableDef &table = *known;
    RowChange change;
    change.table = table.name;
    change.elsewhere = true;
    change.rowId = parts[2].toLongLong();
    const QString kind = parts[0];
    if (kind == QStringLiteral("W") || change.rowId <= 0) {
        change.kind = RowChange::Kind::Wholesale;
        Q_EMIT rowChanged(change);
        return;
    }
    change.kind = kind == QStringLiteral("I")   ? RowChange::Kind::Inserted
                  : kind == QStringLiteral("U") ? RowChange::Kind::Updated
                                                : RowChange::Kind::Deleted;
    if (change.kind != RowChange::Kind::Deleted) {
        QStringList columns;
        for (const FieldDef &f : table.fields)
            columns << f.name;
        try {
            QSqlQuery q = prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                      .arg(columns.join(u", "), table.name, table.rowKey));
            q.addBindValue(change.rowId);
            exec(q);
            if (q.next()) {
                Record after(&table);
                for (int i = 0; i < table.fields.size(); ++i)
                    after.setValue(i, Fields::fromSql(table.fields[i], q.value(i)));
                after.setRowId(change.rowId);
                change.after = after;
            } else {
                change.kind = RowChange::Kind::Deleted; // gone since, or not this doctor's
            }
        } catch (const DataError &) {
            change.kind = RowChange::Kind::Wholesale; // read again when it can be
        }
    }
    // The row's former place is found by its number (no former key from elsewhere).
    Q_EMIT rowChanged(change);
}

bool Database::reconnect()
{
    if (!m_server)
        return false;
    const ServerConnection server = *m_server;
    m_serverWrites.clear();
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
    try {
        openServerConnection(server);
        exec(QStringLiteral("SET client_encoding = 'UTF8'"));
        listenToOtherWorkstations();
    } catch (const DataError &) {
        return false; // still out of reach: the next action says so again, and tries again
    }
    Q_EMIT reconnected();
    // What the other workstations wrote meanwhile was not heard: every view is read again.
    for (const TableDef &t : Schema::tables()) {
        RowChange change;
        change.table = t.name;
        Q_EMIT rowChanged(change);
    }
    return true;
}

void Database::numberTaken(const TableDef &table, qint64 number)
{
    if (!isServer())
        return;
    // Only ever forward: another workstation may have drawn numbers meanwhile.
    QSqlQuery q = prepare(QStringLiteral(
        "SELECT setval(s.name, ?) FROM (SELECT pg_get_serial_sequence(?, ?) AS name) s "
        "WHERE ? > (SELECT COALESCE(last_value, 0) FROM pg_sequences WHERE schemaname || '.' || sequencename = s.name)"));
    q.addBindValue(number);
    q.addBindValue(table.name.toLower());
    q.addBindValue(table.rowKey.toLower());
    q.addBindValue(number);
    exec(q);
}
