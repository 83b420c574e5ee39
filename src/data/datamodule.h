#pragma once

#include "database.h"
#include "journalviews.h"
#include "money.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class Clock;
class Cursor;
class DataSource;

// What the door plate, the titles and the printouts say of the practitioner.
struct Practitioner
{
    QString cabinet, surname, firstName, address, postalCode, town, phone1, phone2;
};

// The data of the running program, shared by every window: the eleven tables opened once
// with their cursors and data sources, and the procedures that more than one window uses
// or that must be tested without one. It knows no widget.
class DataModule : public QObject
{
    Q_OBJECT
public:
    DataModule(Database &db, const Clock &clock, QObject *parent = nullptr);
    ~DataModule() override;

    Database &database() const { return m_db; }
    const Clock &clock() const { return m_clock; }

    // Opens every cursor, the settings first, and leaves the patient list on its first record.
    void open();
    // Closes every cursor in a fixed order (pending records must have been posted or cancelled).
    void close();

    // Settings.
    Cursor *practitioner() const { return m_practitioner; }
    Cursor *lists() const { return m_lists; }
    Cursor *correspondents() const { return m_correspondents; }
    Cursor *printing() const { return m_printing; }
    Cursor *standardPrescriptions() const { return m_standardPrescriptions; }
    Cursor *medications() const { return m_medications; }
    DataSource *practitionerSource() const { return m_practitionerSource; }
    DataSource *listsSource() const { return m_listsSource; }
    DataSource *correspondentsSource() const { return m_correspondentsSource; }
    DataSource *printingSource() const { return m_printingSource; }
    DataSource *standardPrescriptionsSource() const { return m_standardPrescriptionsSource; }
    DataSource *medicationsSource() const { return m_medicationsSource; }

    // The patient file: the patients, with their consultations, letters and results following
    // the current patient, and the correspondents' own cursor of the letter and result pages.
    Cursor *patients() const { return m_patients; }
    Cursor *consultations() const { return m_consultations; }
    Cursor *letters() const { return m_letters; }
    Cursor *results() const { return m_results; }
    Cursor *patientCorrespondents() const { return m_patientCorrespondents; }
    DataSource *patientsSource() const { return m_patientsSource; }
    DataSource *consultationsSource() const { return m_consultationsSource; }
    DataSource *lettersSource() const { return m_lettersSource; }
    DataSource *resultsSource() const { return m_resultsSource; }
    DataSource *patientCorrespondentsSource() const { return m_patientCorrespondentsSource; }

    // The receipts journal, in date order.
    Cursor *journal() const { return m_journal; }
    DataSource *journalSource() const { return m_journalSource; }
    // The journal cursor shows the lines of one day, or those of a selection; read by the
    // database through the date index.
    void showJournalDay(const QDate &day);
    void showJournalSelection(const JournalViews::Criteria &criteria);
    // The totals of the journal's view by payment code, computed by the database.
    std::vector<JournalViews::PaymentGroup> journalTotals() const;

    // Values that several windows read.
    Practitioner practitionerParticulars() const;
    // Who is working ("Dr Jean MARTIN"): named in every shared row he writes (who wrote a
    // consultation, who changed a patient file last) and in what other workstations tell of
    // it. At the single desk, the practitioner of the particulars, following their changes;
    // a login names him instead, for the whole run.
    QString workingPractitioner() const;
    void setWorkingPractitioner(const QString &name);
    QString currencySymbol() const;
    // The acts of the list, "code$amount" a line, and the amount of one code (none: not found).
    QString actList() const;
    std::optional<Money> actAmount(const QString &code) const;

    // Pick lists, one entry a line of the settings.
    QStringList professions() const;
    QStringList towns() const;
    QStringList actCodes() const;
    QStringList letterTypes() const;
    QStringList examinationTypes() const;
    QStringList masks() const;
    // The postal code of a town of the list; empty when the town is not there.
    QString postalCodeOf(const QString &town) const;
    // Keeps the professions typed by the doctor for the next patients.
    void setProfessions(const QStringList &professions);

    // How many records belong to a patient.
    struct PatientRecords
    {
        int consultations = 0, letters = 0, results = 0;
        bool any() const { return consultations + letters + results > 0; }
    };
    PatientRecords currentPatientRecords() const;
    // Deletes the current patient with its consultations, letters and results in one
    // transaction: everything is gone, or nothing is and the views are read again.
    void deleteCurrentPatient();

    // Backup and restore of the data folder.
    enum class CopyOutcome {
        Done,
        InsideDataFolder, // the folder is (inside) the data folder, or the restore's own folder
        NotABackup,       // restore: the folder holds no sound data set (problem says why)
        LiveData,         // restore: a link or another name would lead the copies into the live data
        NoRoom,           // restore: the disk cannot hold the copies (problem gives both sizes)
        Failed,           // some file could not be copied or did not check out
    };
    struct CopyResult
    {
        CopyOutcome outcome = CopyOutcome::Done;
        QString problem; // in French, for every refused or failed restore
        QString details = {}; // the engine's or the system's own words, for the details section
        bool succeeded() const { return outcome == CopyOutcome::Done; }
    };
    // A copy inside the live folder would be lost with it, and a restore would copy it back.
    bool canBackupTo(const QString &folder) const;
    // A restore neither reads the data folder nor the folder it writes its copies into.
    bool canRestoreFrom(const QString &folder) const;
    // A backup that would put a copy holding no patient, or under half the records, in place
    // of a backup that holds patients: true for those (the doctor is asked first).
    static bool replacesFullerBackup(const Database::Holdings &kept, const Database::Holdings &fresh);
    // The question asked before such a backup into folder, in French; empty when the backup
    // there replaces nothing fuller.
    QString shrinkingBackupQuestion(const QString &folder) const;
    // Writes a checked copy of the data set and the other files of the data folder into
    // folder, and records today as the date of the last backup once the whole copy checked
    // out; a failed copy leaves the date of the last good one.
    CopyResult backupTo(const QString &folder);
    // Copies a sound backup into the folder beside the data folder that the doctor then
    // puts in place of it; the live data is left as it is, whatever links the folders hold.
    // The backup must pass the full page check and the structure check first; a restore that
    // fails leaves nothing of its own behind.
    CopyResult restoreFrom(const QString &folder);
    QString restoreFolder() const;
    QString restoreWarning() const;
    // The folder of this workstation's data: the data file's, or on a server the workstation's
    // own folder (given by the program), beside which its documents are kept.
    QString dataFolder() const;
    void setWorkstationFolder(const QString &folder) { m_workstationFolder = folder; }

private:
    Cursor *table(const char *name, const char *file, DataSource *&source, const char *sourceName);
    QString listText(const char *field) const;
    void nameFromParticulars();
    void setListValue(const QString &field, const QVariant &value);
    QString serverCopyProblem() const;

    Database &m_db;
    const Clock &m_clock;
    QString m_workstationFolder;
    bool m_namedByLogin = false;

    Cursor *m_practitioner = nullptr;
    Cursor *m_lists = nullptr;
    Cursor *m_correspondents = nullptr;
    Cursor *m_printing = nullptr;
    Cursor *m_standardPrescriptions = nullptr;
    Cursor *m_medications = nullptr;
    Cursor *m_patients = nullptr;
    Cursor *m_consultations = nullptr;
    Cursor *m_letters = nullptr;
    Cursor *m_results = nullptr;
    Cursor *m_patientCorrespondents = nullptr;
    Cursor *m_journal = nullptr;
    DataSource *m_practitionerSource = nullptr;
    DataSource *m_listsSource = nullptr;
    DataSource *m_correspondentsSource = nullptr;
    DataSource *m_printingSource = nullptr;
    DataSource *m_standardPrescriptionsSource = nullptr;
    DataSource *m_medicationsSource = nullptr;
    DataSource *m_patientsSource = nullptr;
    DataSource *m_consultationsSource = nullptr;
    DataSource *m_lettersSource = nullptr;
    DataSource *m_resultsSource = nullptr;
    DataSource *m_patientCorrespondentsSource = nullptr;
    DataSource *m_journalSource = nullptr;
};
