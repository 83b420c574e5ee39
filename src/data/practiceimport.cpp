/*
 * Loads a single-desk data folder into a practice's PostgreSQL base on its server. importFolder
 * checks the folder's file and schema version, then opens it read-only in one SQLite snapshot
 * through FolderFile. Inside one repeatable-read transaction on the practice, it finds the folder
 * patients that look already known and, unless told to refuse them, runs Import. Import walks the
 * schema's tables, gives new patients numbers from the server's sequence and maps every patient
 * reference. It folds duplicate or shared rows, writes the rest through BatchInsert, and checks
 * counts and money per table. Any failed check throws and rolls the whole import back.
 */
#include "practiceimport.h"

#include "database.h"
#include "dataerror.h"
#include "schema.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace PracticeImport {

namespace {

const QString patientsTable = QStringLiteral("PaBase");
const QString listsTable = QStringLiteral("ListBase");
const QString listNumber = QStringLiteral("NUMLIST");
// The tables of one row per doctor: the importing doctor's row takes the folder's values.
const QStringList oneRowPerDoctor = {QStringLiteral("PratBase"), QStringLiteral("ImpBase")};
// The single desk's access code: on a server the doctor's password takes its place.
const QString accessCode = QStringLiteral("SECRET");

// Display names for the check's error messages and for the summary. An unlisted table shows under
// its own name.
QString frenchName(const QString &table)
{
    static const QHash<QString, QString> names = {
        {QStringLiteral("PratBase"), QStringLiteral("Fiche du praticien")},
        {QStringLiteral("ListBase"), QStringLiteral("Listes")},
        {QStringLiteral("ImpBase"), QStringLiteral("Positions d'impression")},
        {QStringLiteral("OrdoBase"), QStringLiteral("Ordonnances types")},
        {QStringLiteral("MedBase"), QStringLiteral("Médicaments")},
        {QStringLiteral("CorrespBase"), QStringLiteral("Correspondants")},
        {QStringLiteral("PaBase"), QStringLiteral("Patients")},
        {QStringLiteral("ConBase"), QStringLiteral("Consultations")},
        {QStringLiteral("LaboBase"), QStringLiteral("Résultats")},
        {QStringLiteral("CourBase"), QStringLiteral("Courriers")},
        {QStringLiteral("LivreBase"), QStringLiteral("Lignes du livre de recettes")},
    };
    return names.value(table, table);
}

// The folder's data file, opened read-only for the length of the import, read in one
// snapshot: a desk still working on it cannot make the import see half a change.
class FolderFile
{
public:
    // Each instance opens its own connection under a unique name, so it never shares a connection
    // with another import or with the program's other connections.
    explicit FolderFile(const QString &path)
        : m_name(QStringLiteral("tavolix-import-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // The file is opened read-only, and while a writer holds it reads wait up to 5000 ms
        // before failing.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        // The open transaction keeps one read snapshot, fixed at its first read, until the
        // destructor's rollback. A failure to open or begin is stored in problem() rather than
        // thrown, and importFolder checks it before any read.
        if (!db.open() || !db.transaction())
            m_problem = db.lastError().text();
    }
    ~FolderFile()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.rollback();
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    FolderFile(const FolderFile &) = delete;
    FolderFile &operator=(const FolderFile &) = delete;

    QString problem() const { return m_problem; }
    QSqlDatabase db() const { return QSqlDatabase::database(m_name, false); }

    // Rows are read once, in order. Any SQL failure becomes a DataError carrying the driver's text
    // as detail.
    QSqlQuery read(const QString &sql) const
    {
        QSqlQuery q(db());
        q.setForwardOnly(true);
        if (!q.exec(sql))
            throw DataError(QStringLiteral("Le dossier à reprendre n'a pas pu être lu."), q.lastError().text());
        return q;
    }
    qint64 number(const QString &sql) const
    {
        QSqlQuery q = read(sql);
        return q.next() ? q.value(0).toLongLong() : 0;
    }
    // Names are upper-cased so they compare with the schema's names whatever case the folder file
    // used.
    QStringList columns(const QString &table) const
    {
        QStringList names;
        const QSqlRecord record = db().record(table);
        for (int i = 0; i < record.count(); ++i)
            names << record.fieldName(i).toUpper();
        return names;
    }

private:
    QString m_name;
    QString m_problem;
};

// Rows added many at a time: one statement of several hundred rows, prepared once.
class BatchInsert
{
public:
    // The batch size keeps placeholders per statement near 20000. For example, 25 columns give
    // 800, clamped to 500 rows, and 60 columns give 333. Even more than 20000 columns still give
    // 1. options is held by reference and must outlive the object.
    BatchInsert(Database &practice, const QString &table, const QStringList &columns, const Options &options)
        : m_practice(practice), m_table(table), m_columns(columns), m_options(options),
          m_batch(std::clamp(int(20000 / std::max<qsizetype>(1, columns.size())), 1, 500))
    {
    }

    // A full batch is sent at once. The remaining rows wait for flush, which the caller must call
    // after the last row.
    void add(QVariantList row)
    {
        m_rows.append(std::move(row));
        if (m_rows.size() == m_batch)
            flush();
    }

    void flush()
    {
        if (m_rows.isEmpty())
            return;
        QSqlQuery tail;
        QSqlQuery *query = nullptr;
        // The full-size statement is prepared once and reused for every full batch. A shorter tail
        // gets a statement of its own exact size.
        if (m_rows.size() == m_batch) {
            if (!m_full)
                m_full = m_practice.prepare(statement(m_batch));
            query = &*m_full;
        } else {
            tail = m_practice.prepare(statement(int(m_rows.size())));
            query = &tail;
        }
        // Values are bound row after row, each in column order, matching the placeholder groups of
        // statement().
        for (const QVariantList &row : std::as_const(m_rows))
            for (const QVariant &value : row)
                query->addBindValue(value);
        Database::exec(*query);
        m_written += m_rows.size();
        m_rows.clear();
        // When set, the progress callback receives the table and the running total after each
        // statement.
        if (m_options.progress)
            m_options.progress(m_table, m_written);
    }

    qint64 written() const { return m_written; }

private:
    // For 3 columns and 2 rows this gives "INSERT INTO T (A, B, C) VALUES (?,?,?),(?,?,?)".
    QString statement(int rows) const
    {
        const QString one = u'(' + QStringList(m_columns.size(), QStringLiteral("?")).join(u',') + u')';
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(m_table, m_columns.join(u", "), QStringList(rows, one).join(u','));
    }

    Database &m_practice;
    QString m_table;
    QStringList m_columns;
    const Options &m_options;
    int m_batch;
    QList<QVariantList> m_rows;
    std::optional<QSqlQuery> m_full;
    qint64 m_written = 0;
};

// Joins a row's values with the 0x1F character into one comparable key. A null is written as 0x1E,
// so a null and an empty string give different keys.
QString rowKey(const QVariantList &values)
{
    QStringList parts;
    for (const QVariant &v : values)
        parts << (v.isNull() ? QStringLiteral("\x1e") : v.toString());
    return parts.join(u'\x1f');
}

// Trims and upper-cases, so " Martin" and "MARTIN" give the same key.
QString lowered(const QString &text)
{
    return text.trimmed().toUpper();
}

// Spaces are removed and letters upper-cased, so a number typed with or without spaces matches.
QString socialSecurity(const QString &text)
{
    QString digits = text;
    digits.remove(u' ');
    return digits.toUpper();
}

// An ISO date "1985-07-14" shows as "14/07/1985". Anything that is not an ISO date shows as
// stored.
QString bornOn(const QString &stored)
{
    const QDate d = QDate::fromString(stored, Qt::ISODate);
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : stored;
}

struct PatientKeys
{
    qint64 number = 0;
    QString surname, firstName, birth, secu;
    // The birth date goes into the key as stored, without normalising.
    QString nameKey() const { return lowered(surname) + u'\x1f' + lowered(firstName) + u'\x1f' + birth; }
    QString who() const
    {
        return QStringLiteral("%1 %2, né(e) le %3").arg(surname.trimmed(), firstName.trimmed(), bornOn(birth));
    }
};

// keysOf reads these columns by position, in this order.
const QString patientKeyColumns = QStringLiteral("NUMPATIENT, NOM, PRENOM, NAISSANCE, SECU");

PatientKeys keysOf(const QSqlQuery &q)
{
    return {q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
            q.value(4).toString()};
}

// The folder's patients the practice seems to know: same name, first name and birth date, or
// same social-security number.
QList<Duplicate> findDuplicates(Database &practice, const FolderFile &file)
{
    QHash<QString, PatientKeys> byName, bySecu;
    QSqlQuery known = practice.prepare(QStringLiteral("SELECT %1 FROM PaBase ORDER BY NUMPATIENT").arg(patientKeyColumns));
    known.setForwardOnly(true);
    Database::exec(known);
    while (known.next()) {
        const PatientKeys k = keysOf(known);
        // A patient with no surname or no birth date is not keyed by name, and one with no number
        // is not keyed by number. A later practice patient with the same key replaces the earlier
        // one in the hash.
        if (!k.surname.trimmed().isEmpty() && !k.birth.isEmpty())
            byName.insert(k.nameKey(), k);
        if (!socialSecurity(k.secu).isEmpty())
            bySecu.insert(socialSecurity(k.secu), k);
    }
    QList<Duplicate> found;
    // When the practice has no key at all, the folder is not even read.
    if (byName.isEmpty() && bySecu.isEmpty())
        return found;
    QSqlQuery incoming = file.read(QStringLiteral("SELECT %1 FROM PaBase ORDER BY NUMPATIENT").arg(patientKeyColumns));
    while (incoming.next()) {
        const PatientKeys k = keysOf(incoming);
        const auto sameName = byName.constFind(k.nameKey());
        // A name match is preferred over a number match, and each folder patient yields at most
        // one Duplicate. Several folder patients may point to the same practice patient.
        const bool named = !k.surname.trimmed().isEmpty() && !k.birth.isEmpty() && sameName != byName.constEnd();
        const auto sameSecu = bySecu.constFind(socialSecurity(k.secu));
        const bool numbered = !socialSecurity(k.secu).isEmpty() && sameSecu != bySecu.constEnd();
        if (!named && !numbered)
            continue;
        const PatientKeys &match = named ? *sameName : *sameSecu;
        const QString why = named ? QStringLiteral("même nom, prénom et date de naissance")
                                  : QStringLiteral("même numéro de sécurité sociale");
        found.append({k.number, match.number,
                      QStringLiteral("%1 (n° %2 du dossier repris) et %3 (n° %4 du cabinet) : %5")
                          .arg(k.who()).arg(k.number).arg(match.who()).arg(match.number).arg(why)});
    }
    return found;
}

// What the practice holds of a table: its rows and the sum of each money field.
struct Totals
{
    qint64 rows = 0;
    QList<qint64> money;
};

QStringList moneyFields(const TableDef &table)
{
    QStringList names;
    for (const FieldDef &f : table.fields)
        if (f.type == FieldType::Money)
            names << f.name;
    return names;
}

QString totalsStatement(const TableDef &table)
{
    QStringList parts{QStringLiteral("COUNT(*)")};
    for (const QString &f : moneyFields(table))
        parts << QStringLiteral("COALESCE(SUM(%1), 0)").arg(f);
    return QStringLiteral("SELECT %1 FROM %2").arg(parts.join(u", "), table.name);
}

Totals totalsOf(QSqlQuery &q)
{
    Totals t;
    if (q.next()) {
        t.rows = q.value(0).toLongLong();
        // Sums are read through their text, so a numeric SUM converts to an integer. t.money keeps
        // the order of moneyFields.
        for (int i = 1; i < q.record().count(); ++i)
            t.money << q.value(i).toString().toLongLong();
    }
    return t;
}

Totals practiceTotals(Database &practice, const TableDef &table)
{
    QSqlQuery q = practice.prepare(totalsStatement(table));
    Database::exec(q);
    return totalsOf(q);
}

// One import: the folder, the practice, and what each table received.
class Import
{
public:
    Import(Database &practice, const FolderFile &file, const Options &options, QString doctor)
        : m_practice(practice), m_file(file), m_options(options), m_doctor(std::move(doctor))
    {
    }

    void run(const QList<Duplicate> &duplicates)
    {
        // Merge pairs are kept only under Duplicates::Merge. Under any other choice, the found
        // duplicates are imported as new patients.
        if (m_options.duplicates == Duplicates::Merge)
            for (const Duplicate &d : duplicates)
                m_merged.insert(d.folderPatient, d.practicePatient);
        // Each table goes through practice totals before, the folder count, copy, then check.
        // m_patients is filled only when PaBase is copied, so a patient-linked table handled
        // before it finds no patient and skips all its rows.
        for (const TableDef &table : Schema::tables()) {
            const Totals before = practiceTotals(m_practice, table);
            TableCount count{table.name};
            count.inFolder = m_file.number(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table.name));
            QList<qint64> moneyWritten(moneyFields(table).size(), 0);
            copy(table, count, moneyWritten);
            check(table, count, before, moneyWritten);
            m_counts.append(count);
        }
    }

    QList<TableCount> counts() const { return m_counts; }

private:
    // The fields of the table that the folder holds too, as the practice names them.
    QStringList commonFields(const TableDef &table) const
    {
        // A schema field the folder file lacks is left out. The owner column is always left out,
        // since copy sets it to the importing doctor.
        const QStringList inFolder = m_file.columns(table.name);
        QStringList common;
        for (const FieldDef &f : table.fields)
            if (inFolder.contains(f.name.toUpper()) && f.name != table.ownerColumn)
                common << f.name;
        return common;
    }

    void copy(const TableDef &table, TableCount &count, QList<qint64> &moneyWritten)
    {
        QStringList fields = commonFields(table);
        // Every table but PaBase leaves its row key to the practice, while PaBase's rows keep
        // theirs in the column list.
        if (table.name != patientsTable)
            fields.removeAll(table.rowKey);
        if (oneRowPerDoctor.contains(table.name)) {
            // The access code column is never copied into the doctor's row.
            fields.removeAll(accessCode);
            takeDoctorsRow(table, fields, count);
            return;
        }
        if (table.name == listsTable) {
            mergeLists(table, fields, count);
            return;
        }
        const bool ownRows = !table.ownerColumn.isEmpty();
        // Shared tables have no owner, are not the patients and have no patient column. Their rows
        // are compared by value with the practice's, so nothing already there is doubled.
        const bool shared = !ownRows && table.name != patientsTable && !fields.contains(QStringLiteral("NUMPATIENT"));
        const qsizetype patientColumn = fields.indexOf(QStringLiteral("NUMPATIENT"));
        QList<int> money;
        // An index of -1 marks a money field the folder lacks, and such a field adds nothing to
        // moneyWritten.
        for (const QString &f : moneyFields(table))
            money << int(fields.indexOf(f));

        QSet<QString> held;
        if (shared)
            held = heldRows(table, fields);
        QStringList columns = fields;
        if (ownRows)
            columns << table.ownerColumn;
        BatchInsert insert(m_practice, table.name, columns, m_options);
        if (table.name == patientsTable)
            numberPatients(count.inFolder - m_merged.size());

        QSqlQuery rows = m_file.read(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(fields.join(u", "), table.name, table.rowKey));
        while (rows.next()) {
            QVariantList values;
            values.reserve(columns.size());
            for (int i = 0; i < fields.size(); ++i)
                values << rows.value(i);
            if (table.name == patientsTable) {
                const qint64 number = values[patientColumn].toLongLong();
                // A merged patient adds no row. The practice's record only takes the folder's text
                // where its own is empty, and the row counts as folded.
                if (const auto merged = m_merged.constFind(number); merged != m_merged.constEnd()) {
                    fillEmptyFields(table, fields, values, *merged);
                    ++count.folded;
                    continue;
                }
                values[patientColumn] = m_patients.value(number);
            } else if (patientColumn >= 0) {
                // Records of merged patients are re-pointed to the practice patient, because
                // m_patients maps merged numbers too.
                const auto to = m_patients.constFind(values[patientColumn].toLongLong());
                if (to == m_patients.constEnd()) {
                    ++count.skipped; // a record of a patient the folder no longer holds
                    continue;
                }
                values[patientColumn] = *to;
            }
            if (shared) {
                // The key is taken after the patient number has been mapped. Adding it to held
                // also folds a second identical row within the folder itself.
                const QString key = rowKey(values);
                if (held.contains(key)) {
                    ++count.folded;
                    continue;
                }
                held.insert(key);
            }
            // Money is summed from the values actually written, for check to compare.
            for (int m = 0; m < money.size(); ++m)
                if (money[m] >= 0)
                    moneyWritten[m] += values[money[m]].toLongLong();
            // The owner is appended last, matching the order of columns.
            if (ownRows)
                values << m_doctor;
            insert.add(std::move(values));
        }
        // The final flush writes the partial batch. written counts only the rows actually sent.
        insert.flush();
        count.written = insert.written();
    }

    // The practice's numbers of the folder's patients, in the folder's order, taken from the
    // server's own sequence at once so that a workstation adding a patient meanwhile gets another.
    void numberPatients(qint64 wanted)
    {
        QList<qint64> numbers;
        if (wanted > 0) {
            // One statement draws all the numbers from PaBase's serial sequence. Sequence values
            // are not given back when a transaction rolls back, so a refused import leaves gaps in
            // the numbering.
            QSqlQuery q = m_practice.prepare(
                QStringLiteral("SELECT nextval(pg_get_serial_sequence('pabase', 'numpatient')) FROM generate_series(1, ?)"));
            q.addBindValue(wanted);
            Database::exec(q);
            while (q.next())
                numbers << q.value(0).toLongLong();
            // Sorting makes ascending folder numbers receive ascending practice numbers. For
            // example, folder 1, 2, 5, with 2 merged into practice 40 and 301, 302 drawn, gives
            // 1→301, 2→40, 5→302.
            std::sort(numbers.begin(), numbers.end());
        }
        QSqlQuery folderNumbers = m_file.read(QStringLiteral("SELECT NUMPATIENT FROM PaBase ORDER BY NUMPATIENT"));
        qsizetype next = 0;
        while (folderNumbers.next()) {
            const qint64 number = folderNumbers.value(0).toLongLong();
            if (const auto merged = m_merged.constFind(number); merged != m_merged.constEnd())
                m_patients.insert(number, *merged);
            else if (next < numbers.size())
                m_patients.insert(number, numbers[next++]);
        }
    }

    // A merged patient keeps the practice's values; what the practice's record leaves empty
    // receives the folder's.
    void fillEmptyFields(const TableDef &table, const QStringList &fields, const QVariantList &values, qint64 practicePatient)
    {
        // Only Text and Memo fields with a non-empty folder value are offered. The UPDATE's
        // condition writes each one only where the practice's value is null or empty, one
        // statement per field.
        for (int i = 0; i < fields.size(); ++i) {
            const FieldDef &f = table.fields[table.fieldIndex(fields[i])];
            if ((f.type != FieldType::Text && f.type != FieldType::Memo) || values[i].toString().isEmpty())
                continue;
            QSqlQuery q = m_practice.prepare(QStringLiteral("UPDATE PaBase SET %1 = ? WHERE NUMPATIENT = ? AND "
                                                            "(%1 IS NULL OR %1 = '')").arg(f.name));
            q.addBindValue(values[i]);
            q.addBindValue(practicePatient);
            Database::exec(q);
        }
    }

    QSet<QString> heldRows(const TableDef &table, const QStringList &fields)
    {
        QSet<QString> held;
        // The practice's rows are read over the same fields in the same order, so their keys
        // compare with the keys copy builds from the folder.
        QSqlQuery q = m_practice.prepare(QStringLiteral("SELECT %1 FROM %2").arg(fields.join(u", "), table.name));
        q.setForwardOnly(true);
        Database::exec(q);
        while (q.next()) {
            QVariantList values;
            for (int i = 0; i < fields.size(); ++i)
                values << q.value(i);
            held.insert(rowKey(values));
        }
        return held;
    }

    // The folder's first row becomes the doctor's own (his particulars, his print positions).
    void takeDoctorsRow(const TableDef &table, const QStringList &fields, TableCount &count)
    {
        // Only the folder's first row by row key is read. An empty table leaves every count at
        // zero.
        QSqlQuery row = m_file.read(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3 LIMIT 1").arg(fields.join(u", "), table.name, table.rowKey));
        if (!row.next())
            return;
        QStringList sets;
        for (const QString &f : fields)
            sets << f + QStringLiteral(" = ?");
        // The subquery picks the doctor's row with the lowest row key, so at most one row changes.
        QSqlQuery update = m_practice.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = (SELECT %3 FROM %1 WHERE %4 = ? "
                                                             "ORDER BY %3 LIMIT 1)")
                                                  .arg(table.name, sets.join(u", "), table.rowKey, table.ownerColumn));
        for (int i = 0; i < fields.size(); ++i)
            update.addBindValue(row.value(i));
        update.addBindValue(m_doctor);
        Database::exec(update);
        // One changed row means the doctor already had a row, and it counts as folded. Otherwise
        // his row is inserted with the owner column set.
        if (update.numRowsAffected() == 1) {
            count.folded = 1;
        } else {
            BatchInsert insert(m_practice, table.name, fields + QStringList{table.ownerColumn}, m_options);
            QVariantList values;
            for (int i = 0; i < fields.size(); ++i)
                values << row.value(i);
            insert.add(values << m_doctor);
            insert.flush();
            count.written = 1;
        }
        // Every other folder row counts as skipped, so the balance in check holds.
        count.skipped = count.inFolder - 1;
    }

    // A list the practice has already gets the folder's lines it lacks, after its own.
    void mergeLists(const TableDef &table, const QStringList &fields, TableCount &count)
    {
        BatchInsert insert(m_practice, table.name, fields, m_options);
        QSqlQuery rows = m_file.read(QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(fields.join(u", "), table.name, table.rowKey));
        const qsizetype numberColumn = fields.indexOf(listNumber);
        while (rows.next()) {
            QVariantList values;
            for (int i = 0; i < fields.size(); ++i)
                values << rows.value(i);
            // Looks up the practice's first row with this NUMLIST by row key. Column 0 is that row
            // key, so field i sits at i+1.
            QSqlQuery held = m_practice.prepare(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %4 = ? ORDER BY %1 LIMIT 1")
                                                    .arg(table.rowKey, fields.join(u", "), table.name, listNumber));
            held.addBindValue(values[numberColumn]);
            Database::exec(held);
            if (!held.next()) {
                // A list the practice lacks is inserted whole through the batch.
                insert.add(values);
                continue;
            }
            QStringList sets;
            QVariantList merged;
            for (int i = 0; i < fields.size(); ++i) {
                if (table.fields[table.fieldIndex(fields[i])].type != FieldType::Memo)
                    continue;
                // Memo fields merge line by line, and an empty memo counts as no line. Folder
                // lines that are blank or already present are dropped, so practice "A\nB" with
                // folder "B\nC" becomes "A\nB\nC".
                QStringList lines = held.value(i + 1).toString().split(u'\n');
                if (lines == QStringList{QString()})
                    lines.clear();
                const qsizetype had = lines.size();
                for (const QString &line : values[i].toString().split(u'\n'))
                    if (!line.trimmed().isEmpty() && !lines.contains(line))
                        lines << line;
                if (lines.size() == had)
                    continue;
                sets << fields[i] + QStringLiteral(" = ?");
                merged << lines.join(u'\n');
            }
            // Any list the practice already had counts as folded, whether or not it was updated.
            ++count.folded;
            if (sets.isEmpty())
                continue;
            QSqlQuery update = m_practice.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?").arg(table.name, sets.join(u", "), table.rowKey));
            for (const QVariant &v : merged)
                update.addBindValue(v);
            update.addBindValue(held.value(0));
            Database::exec(update);
        }
        insert.flush();
        count.written = insert.written();
    }

    // Before the commit: the practice gained exactly the rows written, every folder row is
    // accounted for, and the money written is the folder's.
    void check(const TableDef &table, const TableCount &count, const Totals &before, const QList<qint64> &moneyWritten)
    {
        // Totals after the copy are read in the same repeatable-read snapshot, so their difference
        // from before counts this import's rows only.
        const Totals after = practiceTotals(m_practice, table);
        const auto refuse = [&](const QString &what) {
            throw DataError(QStringLiteral("La reprise du dossier a été annulée : %1 (%2). Rien n'a été écrit sur "
                                           "le serveur du cabinet.")
                                .arg(what, frenchName(table.name)));
        };
        if (after.rows - before.rows != count.written)
            refuse(QStringLiteral("le serveur compte %1 lignes ajoutées pour %2 écrites")
                       .arg(after.rows - before.rows).arg(count.written));
        // Each folder row must have been written, folded or skipped exactly once.
        if (count.written + count.folded + count.skipped != count.inFolder)
            refuse(QStringLiteral("%1 lignes du dossier pour %2 reprises").arg(count.inFolder).arg(count.written + count.folded + count.skipped));
        const QStringList money = moneyFields(table);
        for (int m = 0; m < money.size(); ++m) {
            // Each money field's gain in the practice must equal what copy summed. value() gives 0
            // when a sum is absent.
            if (after.money.value(m) - before.money.value(m) != moneyWritten[m])
                refuse(QStringLiteral("les sommes de %1 ne concordent pas").arg(money[m]));
            // Every line of the journal is taken: the sum is the folder's own.
            if (count.folded == 0 && count.skipped == 0) {
                QSqlQuery sum = m_file.read(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM %2").arg(money[m], table.name));
                if (sum.next() && sum.value(0).toLongLong() != moneyWritten[m])
                    refuse(QStringLiteral("les sommes de %1 diffèrent de celles du dossier").arg(money[m]));
            }
        }
    }

    Database &m_practice;
    const FolderFile &m_file;
    const Options &m_options;
    QString m_doctor;
    QHash<qint64, qint64> m_merged;   // folder patient → practice patient he is merged into
    QHash<qint64, qint64> m_patients; // folder patient → his number in the practice
    QList<TableCount> m_counts;
};

} // namespace

// Builds one line per table, such as "Patients : 12 ajouté(s), 2 déjà présent(s) ou fusionné(s)".
// The folded and skipped parts appear only when non-zero.
QString Outcome::summary() const
{
    QStringList lines;
    for (const TableCount &t : tables) {
        QString line = QStringLiteral("%1 : %2 ajouté(s)").arg(frenchName(t.table)).arg(t.written);
        if (t.folded > 0)
            line += QStringLiteral(", %1 déjà présent(s) ou fusionné(s)").arg(t.folded);
        if (t.skipped > 0)
            line += QStringLiteral(", %1 laissé(s) de côté").arg(t.skipped);
        lines << line;
    }
    return lines.join(u'\n');
}

QString duplicatesText(const QList<Duplicate> &duplicates)
{
    QStringList lines;
    // A heading with the count, then each Duplicate's own text on an indented line.
    lines << QStringLiteral("%1 patient(s) du dossier semblent être déjà au cabinet :").arg(duplicates.size());
    for (const Duplicate &d : duplicates)
        lines << QStringLiteral("  - ") + d.text;
    return lines.join(u'\n');
}

Outcome importFolder(Database &practice, const QString &folder, const Options &options)
{
    if (!practice.isServer())
        throw DataError(QStringLiteral("Un dossier ne se reprend que dans la base d'un cabinet, sur son serveur."));
    const QString path = QDir(folder).filePath(Database::fileName());
    if (!QFileInfo(path).isFile())
        throw DataError(QStringLiteral("Le dossier %1 ne contient pas de données de Tavolix (pas de fichier %2).")
                            .arg(QDir::toNativeSeparators(folder), Database::fileName()));
    int version = 0;
    // schemaDifference returns a non-empty text when the file's structure differs from the schema,
    // and it fills in version.
    const QString difference = Database::schemaDifference(path, &version);
    if (!difference.isEmpty())
        throw DataError(QStringLiteral("Le fichier %1 ne peut pas être repris : %2.").arg(QDir::toNativeSeparators(path), difference));
    if (version < 2)
        throw DataError(QStringLiteral("Le fichier %1 a été écrit par une version ancienne de Tavolix : ouvrez-le une "
                                       "fois avec Tavolix sur ce poste, puis reprenez-le.")
                            .arg(QDir::toNativeSeparators(path)));
    // The file is opened before the practice's transaction and lives until the function returns,
    // after the commit.
    const FolderFile file(path);
    if (!file.problem().isEmpty())
        throw DataError(QStringLiteral("Le fichier %1 ne peut pas être lu.").arg(QDir::toNativeSeparators(path)), file.problem());

    const QString doctor = options.doctor.isEmpty() ? practice.connection().userName() : options.doctor;
    Outcome outcome;
    practice.transaction([&] {
        // The counts before and after are those of this import alone, whatever other
        // workstations write meanwhile.
        practice.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"));
        outcome.duplicates = findDuplicates(practice, file);
        // Under Refuse, duplicates end the lambda before any write. imported stays false, and
        // outcome.duplicates lists them for the caller.
        if (!outcome.duplicates.isEmpty() && options.duplicates == Duplicates::Refuse)
            return;
        Import import(practice, file, options, doctor);
        import.run(outcome.duplicates);
        outcome.tables = import.counts();
        outcome.imported = true;
    });
    // Tables are announced as written only after the transaction has returned, and only when the
    // import ran.
    if (outcome.imported)
        for (const TableDef &table : Schema::tables())
            practice.notifyWritten(table.name, nullptr);
    return outcome;
}

} // namespace PracticeImport
