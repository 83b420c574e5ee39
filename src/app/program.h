#pragma once

#include "data/databaseoptions.h"
#include "data/serverconnection.h"
#include "widgets/windowrequests.h"

#include <QDate>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class Clock;
namespace PrescriptionLayout {
struct Consultation;
}
class DataModule;
struct Practitioner;
class Database;
class TFicheMenu;
class TFichePa;
class TFicheOrd;
class TFicheClip;
class TFicheLivre;
class TFicheActe;
class QProgressDialog;
class QWidget;
class QWindow;

// The running program on one data folder: it opens the data set and creates the six
// windows once each, in their order, for the whole run. Windows reach each other through it.
class Program : public QObject, public WindowRequests
{
    Q_OBJECT
public:
    // The database options are the program's own unless a test hands in others.
    Program(const QString &dataFolder, const Clock &clock, DatabaseOptions databaseOptions = {},
            QObject *parent = nullptr);
    ~Program() override;

    // The data folder used when none is named: Tavolix/DATA under the user's data folder,
    // or the folder named by TAVOLIX_DATA.
    static QString defaultDataFolder();

    // The data set is the practice's server's instead of the data folder's (before start()).
    void useServer(const ServerConnection &server) { m_server = server; }

    // Opens the data set, creates the windows and shows the main window.
    // Throws DataError when the data set cannot be used; nothing is then created.
    void start();

    Database &database() const { return *m_database; }
    // The tables and shared procedures, open from start() to the end of the run.
    DataModule &data() const { return *m_data; }
    const Clock &clock() const { return m_clock; }
    TFicheMenu &ficheMenu() const { return *m_ficheMenu; }
    TFichePa &fichePa() const { return *m_fichePa; }
    TFicheOrd &ficheOrd() const { return *m_ficheOrd; }
    TFicheClip &ficheClip() const { return *m_ficheClip; }
    TFicheLivre &ficheLivre() const { return *m_ficheLivre; }
    TFicheActe &ficheActe() const { return *m_ficheActe; }

    // What one window asks of another.
    void showPatients() override;
    void showPrescription() override;
    void showJournal() override;
    void showNotepad() override;
    void runActDialog() override;
    void appendToNotepad(const QStringList &lines) override;
    void clearNotepad() override;
    bool notepadIsEmpty() const override;
    bool actDialogVisible() const override;
    Practitioner practitionerAsShown() const override;
    int patientCount() const override;
    PatientShown patientShown() const override;
    JournalShown journalShown() const override;
    PrescriptionLayout::Consultation shownConsultation() const override;
    bool openAddress(const QUrl &address) override { return openUrl(address); }
    void end(int exitStatus = 0) override;
    // Puts the act codes of the settings into every act-code list of the windows.
    void fillActLists();

    // Hands an address (a "mailto:" message, a file) to the desktop: false when no program
    // could open it. Tests replace it.
    std::function<bool(const QUrl &)> openUrl;

Q_SIGNALS:
    void ended(int exitStatus);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void focusWindowChanged(QWindow *window);
    void showCheckWait();
    void keepCheckWaitAlive();
    void hideCheckWait();

    const Clock &m_clock;
    QString m_folder;
    DatabaseOptions m_databaseOptions;
    std::optional<ServerConnection> m_server;
    std::unique_ptr<Database> m_database;
    std::unique_ptr<DataModule> m_data;
    std::unique_ptr<TFicheMenu> m_ficheMenu;
    std::unique_ptr<TFichePa> m_fichePa;
    std::unique_ptr<TFicheOrd> m_ficheOrd;
    std::unique_ptr<TFicheClip> m_ficheClip;
    std::unique_ptr<TFicheLivre> m_ficheLivre;
    std::unique_ptr<TFicheActe> m_ficheActe;
    QPointer<QWidget> m_activeForm;
    std::unique_ptr<QProgressDialog> m_checkWait; // while a save waits for the file's check
};

// Loads the French translations of Qt's own dialogs ("Oui", "Non", "Annuler").
void installFrenchTranslations();
