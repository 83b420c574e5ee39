#pragma once

#include <QMainWindow>
#include <QPointer>

class BackupPage;
class DataModule;
class ListsPage;
class PractitionerPage;
class PrescriptionListsPage;
class PrintingPage;
class SettingsPage;
class WindowRequests;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTextBrowser;
class QToolButton;
struct Practitioner;

// The main window: the practitioner's door plate, the buttons that open the other windows
// and the settings pages, the access-code lock, and the end of the program. The settings
// pages are classes of their own (src/app/settings); the window opens them, leaves them and
// asks them to save, through SettingsPage.
class TFicheMenu : public QMainWindow
{
    Q_OBJECT
public:
    TFicheMenu(WindowRequests &requests, DataModule &dataModule);
    ~TFicheMenu() override;

    // The page on show: 0 plaque, 1 practitioner, 2 lists, 3 printing or medications, 4 backup.
    int modeMenu() const;

    // The practitioner's particulars as the practitioner page shows them, typed changes included.
    Practitioner practitionerAsShown() const;

    // Run by the program when the window is shown and each time it becomes the active one.
    void FormShow();
    void FormActivate();
    // The doors to the patient file and the journal, which the other windows' tests and the
    // benchmarks open as the doctor does from the plaque.
    void SpeedButtonPaClick();
    void SpeedButtonLivreClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    bool FormClose(); // false when a failed post keeps the program open
    void SpeedButtonQuitClick();
    void SpeedButtonOrdoClick();
    void SpeedButtonPratClick();
    void SpeedButtonListClick();
    void SpeedButtonOrdoMedClick();
    void SpeedButtonImpClick();
    void SpeedButtonSauvClick();
    void StatusBarMenuClick();
    void MenuSiteInternetClick();
    void MenuEmailClick();
    void EditSecretChange();
    void unlock();
    void EditSecretMouseMove();

    void showPatientCount();
    void buildMenus();
    void buildButtons();
    void buildPlaque();
    void buildStatusBar();
    void buildSettingsPages();
    void showOnly(QWidget *page);
    bool plaqueOnShow() const;
    // Opens a settings page from the plaque.
    void openPage(SettingsPage *page);
    SettingsPage *openedPage() const; // the settings page open, if any
    QLabel *statusPanel(int index) const; // panels 0 to 3

    WindowRequests &m_requests;
    DataModule &m_data;

    // Controls, named as the user knows them.
    QMenu *MenuAfficher = nullptr;
    QAction *MenuSiteInternet = nullptr;
    QAction *MenuEmail = nullptr;
    QList<QAction *> afficherActions;
    QToolButton *SpeedButtonQuit = nullptr;
    QToolButton *SpeedButtonPa = nullptr;
    QToolButton *SpeedButtonOrdo = nullptr;
    QToolButton *SpeedButtonLivre = nullptr;
    QToolButton *SpeedButtonPrat = nullptr;
    QToolButton *SpeedButtonList = nullptr;
    QToolButton *SpeedButtonOrdoMed = nullptr;
    QToolButton *SpeedButtonImp = nullptr;
    QToolButton *SpeedButtonSauv = nullptr;
    QWidget *PanelPlaque = nullptr;
    QLabel *LabelCabinetPrat = nullptr;
    QLabel *LabelNomPrat = nullptr;
    QLabel *LabelAdressePrat = nullptr;
    QLabel *LabelTel1Prat = nullptr;
    QLabel *LabelTel2Prat = nullptr;
    QTextBrowser *WebBrowser = nullptr;
    QStatusBar *StatusBarMenu = nullptr;
    QLabel *LabelLogiciel = nullptr;
    QLabel *LabelSecret = nullptr;
    QLineEdit *EditSecret = nullptr;

    // The settings pages, in the order the program's end asks them to save.
    PractitionerPage *PanelPrat = nullptr;
    ListsPage *PanelList = nullptr;
    PrintingPage *PanelImp = nullptr;
    PrescriptionListsPage *PanelOrdoMed = nullptr;
    BackupPage *PanelSauv = nullptr;
    QList<SettingsPage *> m_pages;

    QWidget *m_pageArea = nullptr;
    QPointer<QWidget> m_pageUnderWeb; // the page that the web view covers
    QList<QLabel *> m_statusPanels;
};
