#include "datamodule.h"

#include "authorship.h"
#include "backupfolders.h"
#include "clock.h"
#include "cursor.h"
#include "database.h"
#include "dataerror.h"
#include "datasource.h"
#include "enginefiles.h"
#include "picklists.h"
#include "restorecopy.h"
#include "rowconflict.h"

#include <QDir>
#include <QFileInfo>

DataModule::DataModule(Database &db, const Clock &clock, QObject *parent)
    : QObject(parent), m_db(db), m_clock(clock)
{
    setObjectName(QStringLiteral("DataModule"));
    m_practitioner = table("TablePrat", "PratBase", m_practitionerSource, "DataSourcePrat");
    m_lists = table("TableList", "ListBase", m_listsSource, "DataSourceList");
    m_lists->setIndexFields({QStringLiteral("NUMLIST")});
    m_printing = table("TableImp", "ImpBase", m_printingSource, "DataSourceImp");
    m_standardPrescriptions = table("TableOrdo", "OrdoBase", m_standardPrescriptionsSource, "DataSourceOrdo");
    m_standardPrescriptions->setIndexName(QStringLiteral("INDNOMORDO"));
    m_medications = table("TableMed", "MedBase", m_medicationsSource, "DataSourceMed");
    m_medications->setIndexName(QStringLiteral("INDNOMMED"));
    m_correspondents = table("TableCorresp", "CorrespBase", m_correspondentsSource, "DataSourceCorresp");
    m_correspondents->setIndexName(QStringLiteral("INDNOM"));

    m_patients = table("TablePa", "PaBase", m_patientsSource, "DataSourcePa");
    m_patients->setIndexName(QStringLiteral("INDNOM"));
    m_consultations = table("TableCon", "ConBase", m_consultationsSource, "DataSourceCon");
    m_letters = table("TableCour", "CourBase", m_lettersSource, "DataSourceCour");
    m_results = table("TableLabo", "LaboBase", m_resultsSource, "DataSourceLabo");
    for (Cursor *detail : {m_consultations, m_letters, m_results}) {
        detail->setIndexName(QStringLiteral("INDNUMPATIENT"));
        detail->setMaster(m_patients, QStringLiteral("NUMPATIENT"), QStringLiteral("NUMPATIENT"));
    }
    // The letter and result pages have their own place in the correspondents' list.
    m_patientCorrespondents =
        table("TableCorrespPa", "CorrespBase", m_patientCorrespondentsSource, "DataSourceCorrespPa");
    m_patientCorrespondents->setIndexName(QStringLiteral("INDNOM"));

    m_journal = table("TableLivre", "LivreBase", m_journalSource, "DataSourceLivre");
    m_journal->setIndexName(QStringLiteral("INDDAT"));

    // The particulars changed (by the settings or any cursor of theirs): the name follows.
    connect(&m_db, &Database::rowChanged, this, [this](const RowChange &change) {
        if (change.table == m_practitioner->tableName())
            nameFromParticulars();
    });
}

DataModule::~DataModule() = default;

Cursor *DataModule::table(const char *name, const char *file, DataSource *&source, const char *sourceName)
{
    auto *cursor = new Cursor(m_db, QString::fromLatin1(file), this);
    cursor->setObjectName(QString::fromLatin1(name));
    source = new DataSource(cursor, this);
    source->setObjectName(QString::fromLatin1(sourceName));
    return cursor;
}

void DataModule::open()
{
    for (Cursor *cursor : {m_practitioner, m_lists, m_correspondents, m_printing, m_standardPrescriptions,
                           m_medications, m_letters, m_results, m_consultations, m_patients,
                           m_patientCorrespondents, m_journal})
        cursor->open();
    nameFromParticulars();
    m_patients->first();
}

void DataModule::close()
{
    for (Cursor *cursor : {m_practitioner, m_lists, m_printing, m_standardPrescriptions, m_medications, m_patients,
                           m_consultations, m_letters, m_results, m_correspondents, m_patientCorrespondents,
                           m_journal})
        cursor->close();
}

// --- the journal ---------------------------------------------------------------------------

void DataModule::showJournalDay(const QDate &day)
{
    m_journal->setCondition(JournalViews::dayView(day));
}

void DataModule::showJournalSelection(const JournalViews::Criteria &criteria)
{
    m_journal->setCondition(JournalViews::multipleSelection(criteria));
}

std::vector<JournalViews::PaymentGroup> DataModule::journalTotals() const
{
    return JournalViews::groupsByPayment(*m_journal);
}

// --- values several windows read ------------------------------------------------------------

Practitioner DataModule::practitionerParticulars() const
{
    auto field = [this](const char *name) { return m_practitioner->text(QString::fromLatin1(name)); };
    return {field("CABINET"), field("NOM"), field("PRENOM"), field("ADRESSE"),
            field("CP"),      field("VILLE"), field("TEL1"), field("TEL2")};
}

QString DataModule::workingPractitioner() const
{
    return m_db.workingPractitioner();
}

void DataModule::setWorkingPractitioner(const QString &name)
{
    m_namedByLogin = true;
    m_db.setWorkingPractitioner(name);
}

void DataModule::nameFromParticulars()
{
    if (m_namedByLogin || !m_practitioner->isOpen())
        return;
    const Practitioner particulars = practitionerParticulars();
    m_db.setWorkingPractitioner(Authorship::practitionerName(particulars.firstName, particulars.surname));
}

QString DataModule::currencySymbol() const
{
    return listText("POLICE4");
}

QString DataModule::actList() const
{
    return listText("ACTE");
}

std::optional<Money> DataModule::actAmount(const QString &code) const
{
    const QString amount = PickLists::valueOf(actList(), code);
    if (amount.isNull())
        return std::nullopt;
    return Money::parse(amount);
}

// --- pick lists ----------------------------------------------------------------------------

QString DataModule::listText(const char *field) const
{
    return m_lists->text(QString::fromLatin1(field));
}

QStringList DataModule::professions() const { return PickLists::lines(listText("PROF")); }
QStringList DataModule::towns() const { return PickLists::towns(listText("VILLE")); }
QStringList DataModule::actCodes() const { return PickLists::names(actList()); }
QStringList DataModule::letterTypes() const { return PickLists::lines(listText("LETTRES")); }
QStringList DataModule::examinationTypes() const { return PickLists::lines(listText("EXAMENS")); }
QStringList DataModule::masks() const { return PickLists::names(listText("MASQUES")); }

QString DataModule::postalCodeOf(const QString &town) const
{
    return PickLists::postalCodeOf(listText("VILLE"), town);
}

void DataModule::setProfessions(const QStringList &professions)
{
    setListValue(QStringLiteral("PROF"), professions.join(QLatin1Char('\n')));
}

// A change the program makes to the shared lists on its own is made over the row as stored
// now: what another workstation wrote there meanwhile is kept. A record the doctor is editing
// is posted with it, as it always was.
void DataModule::setListValue(const QString &field, const QVariant &value)
{
    const bool ownWrite = !m_lists->isEditing();
    for (int attempt = 0;; ++attempt) {
        if (ownWrite)
            m_lists->refresh();
        m_lists->edit();
        m_lists->setValue(field, value);
        try {
            m_lists->post();
            return;
        } catch (const RowConflict &) {
            if (!ownWrite || attempt > 0)
                throw;
            m_lists->cancel(); // changed between the reading and the writing: once more
        }
    }
}

// --- patients ------------------------------------------------------------------------------

DataModule::PatientRecords DataModule::currentPatientRecords() const
{
    return {m_consultations->recordCount(), m_letters->recordCount(), m_results->recordCount()};
}

// Consultations, letters and results belong to their patient only through its number, which
// is never given again: deleted with the patient, or the patient is kept.
void DataModule::deleteCurrentPatient()
{
    if (!m_patients->isOpen() || m_patients->isEmpty() || m_patients->isEditing())
        return;
    const qint64 number = m_patients->asInt(QStringLiteral("NUMPATIENT"));
    const QStringList details = {m_consultations->tableName(), m_letters->tableName(), m_results->tableName()};
    try {
        m_db.transaction([&] {
            for (const QString &detail : details) {
                QSqlQuery q = m_db.prepare(QStringLiteral("DELETE FROM %1 WHERE NUMPATIENT = ?").arg(detail));
                q.addBindValue(number);
                Database::exec(q);
            }
            m_patients->remove();
        });
    } catch (...) {
        // Nothing was deleted: the views read the tables again.
        m_patients->refresh();
        for (Cursor *detail : {m_consultations, m_letters, m_results})
            detail->refresh();
        throw;
    }
    for (const QString &detail : details)
        m_db.notifyWritten(detail, nullptr);
}

// --- backup and restore ----------------------------------------------------------------------

namespace {

// What keeps a database file from being restored: a damaged page, then anything in its
// structure that the program did not make (a trigger, a view, another program's tables, a
// newer version). Empty when it may be restored.
QString backupProblem(const QString &filePath, QString *details)
{
    const QString damaged = Database::checkIntegrity(filePath, details);
    if (!damaged.isEmpty())
        return damaged;
    // The first paragraph says what is wrong; the advice after it is for a file at start-up.
    return Database::checkSchema(filePath).section(QStringLiteral("\n\n"), 0, 0);
}

} // namespace

QString DataModule::dataFolder() const
{
    return m_db.isServer() ? m_workstationFolder : m_db.folder();
}

QString DataModule::restoreFolder() const
{
    return BackupFolders::newFolder(m_db.folder());
}

QString DataModule::restoreWarning() const
{
    return BackupFolders::restoreWarning(m_db.folder());
}

bool DataModule::canBackupTo(const QString &folder) const
{
    return !BackupFolders::isInside(folder, m_db.folder());
}

bool DataModule::canRestoreFrom(const QString &folder) const
{
    return !BackupFolders::isInside(folder, m_db.folder()) && !BackupFolders::sameFolder(folder, restoreFolder());
}

// The data of a practice's server are copied on the server, by the one who keeps it: a
// workstation holds none of them.
QString DataModule::serverCopyProblem() const
{
    return QStringLiteral("Les données du cabinet sont sur son serveur (%1) : elles se sauvegardent et se "
                          "restaurent sur le serveur lui-même (pg_dump, pg_restore), pas depuis un poste.\n\n"
                          "Faites appel à la personne qui s'occupe du serveur du cabinet.").arg(m_db.filePath());
}

bool DataModule::replacesFullerBackup(const Database::Holdings &kept, const Database::Holdings &fresh)
{
    if (!kept.known() || !fresh.known() || kept.patients == 0)
        return false;
    return fresh.patients == 0 || fresh.records * 2 < kept.records;
}

QString DataModule::shrinkingBackupQuestion(const QString &folder) const
{
    const QString copy = BackupFolders::withSeparator(folder) + Database::fileName();
    if (!QFileInfo::exists(copy))
        return {};
    const Database::Holdings kept = Database::holdingsOf(copy);
    const Database::Holdings fresh = Database::holdingsOf(m_db.filePath());
    if (!replacesFullerBackup(kept, fresh))
        return {};
    return QStringLiteral("Le dossier %1 contient déjà une sauvegarde de %2 patient(s) (%3 fiches en tout).\n"
                          "Les données actuelles n'ont que %4 patient(s) (%5 fiches en tout) : les sauvegarder ici "
                          "remplacerait cette sauvegarde, qui est peut-être la seule copie de vos données.\n\n"
                          "Remplacer quand même cette sauvegarde ?")
        .arg(QDir::toNativeSeparators(folder))
        .arg(kept.patients)
        .arg(kept.records)
        .arg(fresh.patients)
        .arg(fresh.records);
}

DataModule::CopyResult DataModule::backupTo(const QString &folder)
{
    if (m_db.isServer())
        return {CopyOutcome::Failed, serverCopyProblem()};
    if (!canBackupTo(folder))
        return {CopyOutcome::InsideDataFolder, {}};
    const QString target = BackupFolders::withSeparator(folder);
    // The database is copied by the engine, consistent and checked; the other files as they are.
    bool succeeded = true;
    try {
        m_db.backupTo(target + Database::fileName());
    } catch (const DataError &) {
        succeeded = false;
    }
    const QString source = BackupFolders::withSeparator(m_db.folder());
    for (const QString &name : BackupFolders::copiedFiles(m_db.folder())) {
        if (name == Database::fileName())
            continue;
        if (!BackupFolders::copyFile(source + name, target + name))
            succeeded = false;
    }
    if (!succeeded)
        return {CopyOutcome::Failed, {}};
    // Only a copy that checked out is the last backup the patient window tells of.
    setListValue(QStringLiteral("DATESAV"), m_clock.today());
    return {CopyOutcome::Done, {}};
}

DataModule::CopyResult DataModule::restoreFrom(const QString &folder)
{
    if (m_db.isServer())
        return {CopyOutcome::Failed, serverCopyProblem(), {}};
    if (!canRestoreFrom(folder))
        return {CopyOutcome::InsideDataFolder, {}, {}};
    const QString source = BackupFolders::withSeparator(folder);
    const QString newFolder = restoreFolder();
    const QStringList names = BackupFolders::copiedFiles(folder);

    // Links and other names of the same folder or file are looked through before anything
    // is read or written: the copies must never land on the data in use. The links that the
    // copy skips are looked at too: one that leads to the live data is told as such.
    QStringList everyName;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (BackupFolders::isCopied(name))
            everyName << name;
    const QString live = RestoreCopy::liveDataProblem(folder, newFolder, m_db.folder(), everyName);
    if (!live.isEmpty())
        return {CopyOutcome::LiveData, live, {}};

    // Only a sound backup is restored: the doctor is about to put it in place of the live data.
    QString details;
    const QString problem = backupProblem(source + Database::fileName(), &details);
    if (!problem.isEmpty())
        return {CopyOutcome::NotABackup, problem, details};

    const qint64 needed = RestoreCopy::totalSize(folder, names);
    const QString room = RestoreCopy::roomProblem(needed, RestoreCopy::freeSpace(newFolder), newFolder);
    if (!room.isEmpty())
        return {CopyOutcome::NoRoom, room, {}};

    // The database is checked again as copied, before it takes its place.
    const RestoreCopy::Outcome copied = RestoreCopy::copyInto(
        folder, names, newFolder, needed, [](const QString &copy, const QString &name, QString *why) {
            return name == Database::fileName() ? backupProblem(copy, why) : QString();
        });
    if (!copied.succeeded())
        return {CopyOutcome::Failed, copied.problem, copied.details};
    // A journal left beside an earlier copy would be played back into the new one.
    EngineFiles::removeJournals(newFolder + Database::fileName());
    return {};
}
