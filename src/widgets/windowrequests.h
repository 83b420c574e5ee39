#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class QUrl;
struct Practitioner;
namespace PrescriptionLayout {
struct Consultation;
}

// What a window asks of the others and reads of their state. The program object answers; a
// window knows this interface, never another window nor the program object, so that it can be
// tried on a data module and a stub of these calls.
class WindowRequests
{
public:
    // Showing another window.
    virtual void showPatients() = 0;     // the patient window, its pick lists filled from the settings
    virtual void showPrescription() = 0; // the prescription editor
    virtual void showJournal() = 0;      // the receipts journal, its act list filled
    virtual void showNotepad() = 0;      // the notepad of captures and printouts, its text focused
    virtual void runActDialog() = 0;     // the act entry dialog, modal

    // The notepad: captures and printouts are appended to it.
    virtual void appendToNotepad(const QStringList &lines) = 0;
    virtual void clearNotepad() = 0;
    virtual bool notepadIsEmpty() const = 0;

    // What the other windows show.
    virtual bool actDialogVisible() const = 0;
    // The practitioner's particulars as the main window shows them, typed changes included.
    virtual Practitioner practitionerAsShown() const = 0;
    // The patient list's count, as the main window's status bar shows it.
    virtual int patientCount() const = 0;
    // The patient as the patient window shows it, for the act dialog.
    struct PatientShown
    {
        bool visible = false;
        QString surname, firstName;
        bool cmu = false;
    };
    virtual PatientShown patientShown() const = 0;
    // The journal window: shown or not, and the day chosen in its calendar.
    struct JournalShown
    {
        bool visible = false;
        QDate day;
    };
    virtual JournalShown journalShown() const = 0;
    // The consultation shown in the patient window, as the prescription editor lays it out.
    virtual PrescriptionLayout::Consultation shownConsultation() const = 0;

    // Hands an address (a "mailto:" message, a file) to the desktop: false when no program
    // could open it.
    virtual bool openAddress(const QUrl &address) = 0;
    // Ends the run (after the main window has closed its tables), with the exit status.
    virtual void end(int exitStatus) = 0;

protected:
    virtual ~WindowRequests() = default;
};
