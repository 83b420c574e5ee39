/*
 * Creates the practice's doctors as server roles and lists them. addDoctor runs, in one
 * transaction, as the administrator. It makes the practice's group role if it is missing and
 * grants it rights on the tables and sequences. It then creates the doctor's login role with a
 * SCRAM password and a comment holding his display name. Last, copyOwnRow copies the
 * administrator's own PratBase and ImpBase rows for him. doctors() reads the group's login roles
 * back on a throwaway connection, ordered by display name. literal and doctorsGroup quote texts
 * for statements built as strings.
 */
#include "practice.h"

#include "database.h"
#include "dataerror.h"
#include "schema.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace Practice {

QString literal(const QString &text)
{
    QString quoted = text;
    // Each single quote is doubled, so the whole text stays one literal: l'os becomes 'l''os'.
    quoted.replace(u'\'', QStringLiteral("''"));
    return u'\'' + quoted + u'\'';
}

namespace {

// Copies the administrator's own row of a table of own rows for the doctor, with some fields given.
void copyOwnRow(Database &db, const QString &tableName, const QString &user, const QList<std::pair<QString, QString>> &given)
{
    const TableDef &table = Schema::table(tableName);
    QStringList columns, values;
    QVariantList bound;
    for (const FieldDef &f : table.fields) {
        // The row key is left out of the column list, so the new row takes the column's default
        // instead of the administrator's key.
        if (f.name == table.rowKey)
            continue;
        columns << f.name;
        const auto set = std::find_if(given.begin(), given.end(), [&](const auto &g) { return g.first == f.name; });
        if (set == given.end()) {
            // A field not given names its own column in the SELECT, which copies the
            // administrator's value into the new row.
            values << f.name;
        } else {
            values << QStringLiteral("?");
            bound << set->second;
        }
    }
    // The owner column is always bound to the new user, whatever the administrator's row holds.
    columns << table.ownerColumn;
    values << QStringLiteral("?");
    bound << user;
    // INSERT … SELECT copies the administrator's first row by key. When he has no row, nothing is
    // inserted, and the row count below turns that into an error.
    QSqlQuery q = db.prepare(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %1 WHERE %4 = CURRENT_USER "
                                            "ORDER BY %5 LIMIT 1")
                                 .arg(table.name, columns.join(u", "), values.join(u", "), table.ownerColumn, table.rowKey));
    for (const QVariant &v : bound)
        q.addBindValue(v);
    Database::exec(q);
    if (q.numRowsAffected() != 1)
        throw DataError(QStringLiteral("Le praticien %1 n'a pas pu recevoir sa fiche (%2) : l'administrateur du "
                                       "cabinet n'en a pas lui-même.").arg(user, table.name));
}

} // namespace

QString doctorsGroup(const QString &database)
{
    // Quoted: the base's name is the practice's choice.
    QString name = database + QStringLiteral("_medecins");
    // Double quotes inside the name are doubled, keeping it one identifier: cab"1 gives
    // "cab""1_medecins".
    name.replace(u'"', QStringLiteral("\"\""));
    return u'"' + name + u'"';
}

bool isUserName(const QString &user)
{
    static const QRegularExpression name(QStringLiteral("^[a-z][a-z0-9_]{0,62}$"));
    return name.match(user).hasMatch();
}

void addDoctor(Database &administrator, const QString &user, const QString &password, const QString &surname,
               const QString &firstName)
{
    // The user name is put into CREATE ROLE, COMMENT and GRANT statements unquoted, so only names
    // passing isUserName reach them.
    if (!isUserName(user))
        throw DataError(QStringLiteral("« %1 » ne peut pas être le nom d'un praticien sur le serveur : lettres "
                                       "minuscules sans accent, chiffres et « _ », une lettre d'abord (dr_martin).")
                            .arg(user));
    if (password.size() < 8)
        throw DataError(QStringLiteral("Le mot de passe de %1 doit avoir au moins 8 caractères.").arg(user));
    const QString group = doctorsGroup(administrator.connection().databaseName());
    // trimmed() removes the trailing space when the first name is empty: "Dr MARTIN " becomes "Dr
    // MARTIN".
    const QString name = QStringLiteral("Dr %1 %2").arg(surname.toUpper(), firstName).trimmed();
    administrator.transaction([&] {
        // The group may have been made by another practice of the same server at this instant.
        administrator.exec(QStringLiteral("DO $$BEGIN CREATE ROLE %1 NOLOGIN; EXCEPTION WHEN duplicate_object "
                                          "THEN NULL; END$$").arg(group));
        administrator.exec(QStringLiteral("GRANT USAGE ON SCHEMA public TO %1").arg(group));
        administrator.exec(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1").arg(group));
        // This follows the blanket grant, so the doctors keep reading TavolixVersion but cannot
        // change it.
        administrator.exec(QStringLiteral("REVOKE INSERT, UPDATE, DELETE ON TavolixVersion FROM %1").arg(group));
        administrator.exec(QStringLiteral("GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA public TO %1").arg(group));
        // The server keeps a salted SCRAM digest of the password, never the password itself.
        administrator.exec(QStringLiteral("SET LOCAL password_encryption = 'scram-sha-256'"));
        administrator.exec(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2 IN ROLE %3")
                               .arg(user, literal(password), group));
        administrator.exec(QStringLiteral("COMMENT ON ROLE %1 IS %2").arg(user, literal(name)));
        copyOwnRow(administrator, QStringLiteral("PratBase"), user,
                   {{QStringLiteral("NOM"), surname.toUpper()}, {QStringLiteral("PRENOM"), firstName},
                    {QStringLiteral("SECRET"), QString()}});
        copyOwnRow(administrator, QStringLiteral("ImpBase"), user, {});
    });
}

QList<Doctor> doctors(const ServerConnection &server, QString *problem)
{
    QList<Doctor> found;
    // A fresh UUID in the connection name keeps this temporary connection from clashing with any
    // other Qt has registered.
    const QString connectionName = QStringLiteral("tavolix-doctors-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        QSqlDatabase db = server.addConnection(connectionName);
        if (db.open()) {
            QSqlQuery q(db);
            // COALESCE falls back to the role name for a role without a comment; ORDER BY 2 sorts
            // on that display name.
            if (q.exec(QStringLiteral("SELECT r.rolname, COALESCE(shobj_description(r.oid, 'pg_authid'), r.rolname) "
                                      "FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid "
                                      "JOIN pg_roles g ON g.oid = m.roleid WHERE g.rolname = current_database() || "
                                      "'_medecins' AND r.rolcanlogin ORDER BY 2"))) {
                while (q.next())
                    found.append({q.value(0).toString(), q.value(1).toString()});
            } else if (problem) {
                *problem = q.lastError().text();
            }
            q.finish();
        } else if (problem) {
            *problem = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName);
    return found;
}

} // namespace Practice
