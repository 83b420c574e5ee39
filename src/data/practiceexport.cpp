/*
 * Copies a doctor's share of a practice's server base into a new single-desk data folder.
 * authoredPatients can derive the patient list from the consultations the doctor signed.
 * exportDoctor then reads every schema table inside one read-only repeatable-read transaction. For
 * each table it empties the matching table of the freshly opened desk and inserts the selected
 * rows with their original keys, inside the desk's own transaction. Row counts and money sums are
 * checked before the desk commits, and any failure deletes the desk's data file.
 */
#include "practiceexport.h"

#include "authorship.h"
#include "clock.h"
#include "database.h"
#include "dataerror.h"
#include "schema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace PracticeExport {

namespace {

// Tables holding this column are filtered to the chosen patients. A table with neither this column
// nor an owner column goes whole.
const QString patientColumn = QStringLiteral("NUMPATIENT");
// The tables of one row per doctor: the doctor's first one goes.
const QStringList oneRowPerDoctor = {QStringLiteral("PratBase"), QStringLiteral("ImpBase")};

// The rows of a table that go, and the values bound to that condition.
QString selection(const TableDef &table, const QString &patients, QVariantList &bound, const QString &doctor)
{
    QString where;
    // The owner column wins over the patient filter: a table owned by doctor takes only that
    // doctor's rows, whatever patients were chosen. With no owner and an empty patient array there
    // is no WHERE, so every row goes.
    if (!table.ownerColumn.isEmpty()) {
        where = QStringLiteral(" WHERE %1 = ?").arg(table.ownerColumn);
        bound << doctor;
    } else if (!patients.isEmpty() && table.fieldIndex(patientColumn) >= 0) {
        where = QStringLiteral(" WHERE %1 = ANY(?::bigint[])").arg(patientColumn);
        // patients is a PostgreSQL array literal such as "{3,7,12}", cast to bigint[] in the SQL,
        // so one placeholder carries the whole list.
        bound << patients;
    }
    // Only the FROM/WHERE part is returned. The row query, the count and the money sums reuse it,
    // and each must bind the same values in the same order.
    return QStringLiteral(" FROM %1%2").arg(table.name, where);
}

// Runs a one-value aggregate. The value is read through its text, so a numeric SUM converts to an
// integer as a COUNT does. No row gives 0.
qint64 sumOf(QSqlQuery &q)
{
    Database::exec(q);
    return q.next() ? q.value(0).toString().toLongLong() : 0;
}

} // namespace

QList<qint64> authoredPatients(Database &practice, const QString &doctor)
{
    const QString user = doctor.isEmpty() ? practice.connection().userName() : doctor;
    // The doctor's particulars are his PratBase row with the lowest ID. The author name stored in
    // consultations is built from its first name and surname, so a doctor without such a row
    // cannot be matched.
    QSqlQuery particulars = practice.prepare(QStringLiteral("SELECT PRENOM, NOM FROM PratBase WHERE %1 = ? ORDER BY ID LIMIT 1")
                                                 .arg(Schema::table(QStringLiteral("PratBase")).ownerColumn));
    particulars.addBindValue(user);
    Database::exec(particulars);
    const QString name = particulars.next()
                             ? Authorship::practitionerName(particulars.value(0).toString(), particulars.value(1).toString())
                             : QString();
    if (name.isEmpty())
        throw DataError(QStringLiteral("Le praticien %1 n'a pas de fiche au cabinet : ses consultations ne peuvent pas "
                                       "être retrouvées.").arg(user));
    // The author column is compared with the built name as exact text, and the numbers come back
    // in ascending order.
    QSqlQuery numbers = practice.prepare(QStringLiteral("SELECT DISTINCT NUMPATIENT FROM ConBase WHERE %1 = ? ORDER BY 1")
                                             .arg(RowStamp::author()));
    numbers.addBindValue(name);
    Database::exec(numbers);
    QList<qint64> patients;
    while (numbers.next())
        patients << numbers.value(0).toLongLong();
    // No patient would mean every patient to the export: refused instead.
    if (patients.isEmpty())
        throw DataError(QStringLiteral("Aucune consultation du cabinet n'a pour auteur %1 : il n'y a pas de patient à "
                                       "exporter.").arg(name));
    return patients;
}

QString exportDoctor(Database &practice, const QString &folder, const Options &options)
{
    if (!practice.isServer())
        throw DataError(QStringLiteral("Seule la base d'un cabinet, sur son serveur, s'exporte vers un dossier de poste seul."));
    const QString doctor = options.doctor.isEmpty() ? practice.connection().userName() : options.doctor;
    // With authoredPatients set, options.patients is ignored.
    const QList<qint64> chosen = options.authoredPatients ? authoredPatients(practice, doctor) : options.patients;
    // A folder that already holds the data file is refused before anything is created, so an
    // existing data set is never overwritten.
    if (QFileInfo::exists(QDir(folder).filePath(Database::fileName())))
        throw DataError(QStringLiteral("Le dossier %1 contient déjà des données de Tavolix : choisissez un dossier neuf.")
                            .arg(QDir::toNativeSeparators(folder)));
    if (!QDir().mkpath(folder))
        throw DataError(QStringLiteral("Le dossier %1 ne peut pas être créé.").arg(QDir::toNativeSeparators(folder)));
    QStringList numbers;
    for (const qint64 n : chosen)
        numbers << QString::number(n);
    // No chosen patient gives an empty string, which selection takes as every patient.
    const QString patients = numbers.isEmpty() ? QString() : u'{' + numbers.join(u',') + u'}';

    Database desk(practice.clock());
    desk.open(folder);
    QStringList written;
    try {
        practice.transaction([&] {
            // Every table is read from one snapshot, so the counts and sums taken after the copy
            // describe the same rows that were copied, even while workstations keep writing.
            practice.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ READ ONLY"));
            // The desk's transaction is nested inside the practice's, so a throw during any table
            // rolls back every desk write made so far.
            desk.transaction([&] {
                for (const TableDef &table : Schema::tables()) {
                    QStringList fields;
                    for (const FieldDef &f : table.fields)
                        fields << f.name;
                    // The row key is copied too, so patients keep their numbers and the references
                    // between tables stay valid.
                    if (!fields.contains(table.rowKey))
                        fields.prepend(table.rowKey);
                    QVariantList bound;
                    const QString from = selection(table, patients, bound, doctor);
                    // PratBase and ImpBase take only the doctor's first row by row key.
                    const QString limit = oneRowPerDoctor.contains(table.name) ? QStringLiteral(" LIMIT 1") : QString();
                    QSqlQuery rows = practice.prepare(QStringLiteral("SELECT %1%2 ORDER BY %3%4").arg(fields.join(u", "), from, table.rowKey, limit));
                    rows.setForwardOnly(true);
                    for (const QVariant &v : bound)
                        rows.addBindValue(v);
                    Database::exec(rows);
                    // The new data set's first rows (its particulars, lists) give way to the practice's.
                    desk.exec(QStringLiteral("DELETE FROM %1").arg(table.name));
                    QSqlQuery insert = desk.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                        .arg(table.name, fields.join(u", "),
                                                             QStringList(fields.size(), QStringLiteral("?")).join(u", ")));
                    qint64 count = 0;
                    while (rows.next()) {
                        for (int i = 0; i < fields.size(); ++i)
                            insert.addBindValue(rows.value(i));
                        Database::exec(insert);
                        ++count;
                    }
                    // Before the commit: the rows and the money of the new folder are the practice's.
                    QSqlQuery held = desk.prepare(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.name));
                    // Checks first that the desk holds exactly the rows inserted for this table.
                    if (sumOf(held) != count)
                        throw DataError(QStringLiteral("L'export a été annulé : %1 ne compte pas les lignes lues.").arg(table.name));
                    // This check is skipped for LIMIT 1 tables, because a count over the same FROM
                    // would also include the doctor's further rows.
                    if (limit.isEmpty()) {
                        QSqlQuery expected = practice.prepare(QStringLiteral("SELECT COUNT(*)%1").arg(from));
                        for (const QVariant &v : bound)
                            expected.addBindValue(v);
                        if (sumOf(expected) != count)
                            throw DataError(QStringLiteral("L'export a été annulé : %1 n'a pas toutes ses lignes.").arg(table.name));
                    }
                    for (const FieldDef &f : table.fields) {
                        if (f.type != FieldType::Money)
                            continue;
                        // Each money field's sum over the practice's selection must equal the
                        // desk's sum over the whole table.
                        QSqlQuery there = practice.prepare(QStringLiteral("SELECT COALESCE(SUM(%1), 0)%2").arg(f.name, from));
                        for (const QVariant &v : bound)
                            there.addBindValue(v);
                        QSqlQuery here = desk.prepare(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2").arg(f.name, table.name));
                        if (sumOf(there) != sumOf(here))
                            throw DataError(QStringLiteral("L'export a été annulé : les sommes de %1 diffèrent.").arg(table.name));
                    }
                    // Each table adds a line such as "PaBase : 12" to the returned text.
                    written << QStringLiteral("%1 : %2").arg(table.name).arg(count);
                }
            });
        });
    } catch (...) {
        // The desk is closed before its data file is deleted. The folder made by mkpath stays, and
        // the exception goes on to the caller.
        desk.close();
        QFile::remove(QDir(folder).filePath(Database::fileName()));
        throw;
    }
    desk.close();
    return written.join(u'\n');
}

} // namespace PracticeExport
