/*
 * Checks and changes the practice's doctors as its administrator. Each public function first calls
 * requireAdministrator, which compares the owner of the pabase table with the connected user. When
 * a doctor is named, requireDoctor then looks that user up among the members of the
 * "<base>_medecins" group. Only after both checks is his role dropped or his password changed.
 * single runs a query that returns one value, binding at most one text.
 */
#include "practiceadmin.h"

#include "database.h"
#include "dataerror.h"
#include "practice.h"

#include <QSqlQuery>

namespace PracticeAdmin {

namespace {

QString single(Database &db, const QString &sql, const QString &value = {})
{
    QSqlQuery q = db.prepare(sql);
    // A null value means no parameter; an empty but non-null string would still be bound.
    if (!value.isNull())
        q.addBindValue(value);
    Database::exec(q);
    // No row gives a null string, so a missing owner or member reads as empty to the callers'
    // checks.
    return q.next() ? q.value(0).toString() : QString();
}

// Refuses a user who is not one of the practice's doctors.
void requireDoctor(Database &db, const QString &user)
{
    const QString member = single(db, QStringLiteral("SELECT r.rolname FROM pg_roles r JOIN pg_auth_members m ON m.member = r.oid "
                                                     "JOIN pg_roles g ON g.oid = m.roleid WHERE g.rolname = "
                                                     "current_database() || '_medecins' AND r.rolname = ?"),
                                  user);
    // An empty answer means the name is not a member of the group, including a name that exists
    // nowhere on the server.
    if (member.isEmpty())
        throw DataError(QStringLiteral("%1 n'est pas un praticien de ce cabinet (%2) : rien n'a été changé.")
                            .arg(user, db.filePath()));
}

} // namespace

void requireAdministrator(Database &db)
{
    if (!db.isServer())
        throw DataError(QStringLiteral("Ces commandes administrent le serveur d'un cabinet, pas un dossier de poste seul."));
    const QString owner = single(db, QStringLiteral("SELECT tableowner FROM pg_tables WHERE schemaname = current_schema() "
                                                    "AND tablename = 'pabase'"));
    const QString me = single(db, QStringLiteral("SELECT CURRENT_USER"));
    // A base without a pabase table gives an empty owner, which never equals the current user, so
    // it is refused too.
    if (owner != me)
        throw DataError(QStringLiteral("Le compte %1 n'administre pas ce cabinet (%2) : ses tables appartiennent à %3. "
                                       "Rien n'a été changé ; connectez-vous avec le compte de l'administrateur du cabinet.")
                            .arg(me, db.filePath(), owner.isEmpty() ? QStringLiteral("un autre compte") : owner));
}

void removeDoctor(Database &administrator, const QString &user)
{
    requireAdministrator(administrator);
    // The membership check also guards the unquoted name in DROP ROLE: only an existing member of
    // the group reaches the statement.
    requireDoctor(administrator, user);
    administrator.exec(QStringLiteral("DROP ROLE %1").arg(user));
}

void setPassword(Database &administrator, const QString &user, const QString &password)
{
    requireAdministrator(administrator);
    requireDoctor(administrator, user);
    if (password.size() < 8)
        throw DataError(QStringLiteral("Le mot de passe de %1 doit avoir au moins 8 caractères.").arg(user));
    // SET LOCAL lasts only for this transaction, so SCRAM applies to this ALTER ROLE and the
    // session's own setting returns afterwards.
    administrator.transaction([&] {
        administrator.exec(QStringLiteral("SET LOCAL password_encryption = 'scram-sha-256'"));
        administrator.exec(QStringLiteral("ALTER ROLE %1 PASSWORD %2").arg(user, Practice::literal(password)));
    });
}

} // namespace PracticeAdmin
