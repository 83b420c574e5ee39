#pragma once

#include <QMainWindow>
#include <QPointer>

class DataModule;
class WindowRequests;
class Cursor;
class DataSource;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTextBrowser;
class QToolButton;
class QComboBox;
class QFileSystemModel;
class DBComboBox;
class QPlainTextEdit;
class QScrollArea;
class QTabWidget;
class QListWidget;
class QPushButton;
class QTreeView;
struct Practitioner;

// The main window: the practitioner's door plate, the buttons that open the other windows
// and the settings pages, the access-code lock, and the end of the program.
class TFicheMenu : public QMainWindow
{
    Q_OBJECT
public:
    TFicheMenu(WindowRequests &requests, DataModule &dataModule);
    ~TFicheMenu() override;

    DataModule &data() const { return m_data; }

    // The page on show: 0 plaque, 1 practitioner, 2 lists, 3 printing or medications, 4 backup.
    int modeMenu() const { return ModeMenu; }

    // The practitioner's particulars as the practitioner page shows them, typed changes included.
    Practitioner practitionerAsShown() const;

    // Handlers.
    void FormCreate();
    void FormShow();
    void FormActivate();
    bool FormClose(); // false when a failed post keeps the program open
    void SpeedButtonQuitClick();
    void SpeedButtonPaClick();
    void SpeedButtonOrdoClick();
    void SpeedButtonLivreClick();
    void SpeedButtonPratClick();
    void SpeedButtonListClick();
    void SpeedButtonOrdoMedClick();
    void SpeedButtonImpClick();
    void SpeedButtonSauvClick();
    void StatusBarMenuClick();
    void MenuSiteInternetClick();
    void MenuEmailClick();
    void EditSecretChange();
    void EditSecretMouseMove();

    // The practitioner page's save steps: the question, the code scrambled again, the post.
    void savePractitionerPage();
    // Yes posts, No cancels, when the table has a pending record.
    void askToSave(Cursor *table, const QString &question);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showPatientCount();
    void buildMenus();
    void buildButtons();
    void buildPlaque();
    void buildStatusBar();
    void buildSettingsPages();
    void showOnly(QWidget *page);
    bool plaqueOnShow() const;
    QLabel *statusPanel(int index) const; // panels 0 to 3

    // The settings pages, each built in its own file.
    void buildPanelPrat();
    void buildPanelList();
    QPushButton *buildListTownsTab();         // each tab returns its OK button
    QPushButton *buildListActsTab();
    QPushButton *buildListMasksTab();
    QPushButton *buildListFontsTab();
    QPushButton *buildListCorrespondentsTab();
    void onMemoClick(QWidget *memo, void (TFicheMenu::*handler)());
    void buildPanelImp();
    void buildPanelOrdoMed();
    void buildPanelSauv();

    WindowRequests &m_requests;
    DataModule &m_data;
    int ModeMenu = 0;
    // Settings tables of the data module, bound by the settings pages.
    Cursor *TablePrat = nullptr;
    Cursor *TableList = nullptr;
    Cursor *TableImp = nullptr;
    Cursor *TableOrdo = nullptr;
    Cursor *TableMed = nullptr;
    Cursor *TableCorresp = nullptr;
    DataSource *DataSourcePrat = nullptr;
    DataSource *DataSourceList = nullptr;
    DataSource *DataSourceImp = nullptr;
    DataSource *DataSourceOrdo = nullptr;
    DataSource *DataSourceMed = nullptr;
    DataSource *DataSourceCorresp = nullptr;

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
    QWidget *PanelPrat = nullptr;
    QWidget *PanelList = nullptr;
    QWidget *PanelImp = nullptr;
    QWidget *PanelOrdoMed = nullptr;
    QWidget *PanelSauv = nullptr;
    QTextBrowser *WebBrowser = nullptr;
    QStatusBar *StatusBarMenu = nullptr;
    QLabel *LabelLogiciel = nullptr;
    QLabel *LabelSecret = nullptr;
    QLineEdit *EditSecret = nullptr;
    // Controls of the settings pages that the main window itself uses.
    QLineEdit *DBEditPass = nullptr;
    QLineEdit *DBEditNomduPrat = nullptr;
    QLineEdit *DBEditPrenomduPrat = nullptr;
    QComboBox *DBComboBoxMenuFontNameCourrier = nullptr;
    QComboBox *DBComboBoxMenuFontNameLabo = nullptr;
    QComboBox *DBComboBoxMenuFontNameCaptures = nullptr;
    QLabel *LabelMenuFontNameCourrier = nullptr;
    QLabel *LabelMenuFontNameLabo = nullptr;
    QLabel *LabelMenuFontNameCaptures = nullptr;

public:
    // The settings pages (fiche_menu_prat.cpp, fiche_menu_list.cpp, fiche_menu_imp.cpp,
    // fiche_menu_ordomed.cpp).
    void BitBtnMenuOKPratClick();
    void BitBtnMenuOKListClick();
    void DBMemoProfClick();
    void DBMemoVilleClick();
    void DBMemoActeClick();
    void DBMemoMasqClick();
    void DBComboBoxMenuFontNameCourrierChange();
    void DBComboBoxMenuFontNameLaboChange();
    void DBComboBoxMenuFontNameCapturesChange();
    void DBComboBoxCorrespVilleChange();
    void ButtonAjoutCommunesClick();
    void BitBtnMenuOKImpClick();
    void BitBtnMenuOKMedClick();
    void TableMedBeforeInsert();
    void TableOrdoBeforeInsert();
    void TableCorrespBeforeInsert();
    // The access code in clear, from the stored (scrambled) one.
    QString clearCode() const;

private:
    QTabWidget *PageControlMenuList = nullptr;
    QTabWidget *PageControlMenuImp = nullptr;
    QTabWidget *PageControlOrdoMed = nullptr;
    QScrollArea *ScrollBoxOrdo = nullptr;
    QPlainTextEdit *DBMemoVille = nullptr;
    DBComboBox *DBComboBoxCorrespVille = nullptr;
    QLineEdit *DBEditCorrespNom = nullptr;
    QLineEdit *DBEditCorrespCP = nullptr;
    QLineEdit *EditAjoutCommunes = nullptr;
    QLineEdit *DBEditMedLibel = nullptr;
    QLineEdit *DBEditOrdoLibel = nullptr;
    // The act list as it stood when the lists record went into edit.
    QString m_actListAtEdit;

public:
    // The backup page (fiche_menu_sauv.cpp).
    void DirectoryListBoxSauvChange();
    void ButtonSauvClick();
    void ButtonRestClick();
    void BitBtnMenuOKSauvClick();
    // The folder that its buttons act on, and moving the folder list to another one.
    QString sauvFolder() const;
    void setSauvFolder(const QString &folder);

private:
    QFileSystemModel *sauvFolderModel() const;
    void sauvFolderChanged();
    void hideBesideDriveRoot();
    int m_sauvDrive = -1; // the drive whose folders the list shows
    QComboBox *DriveComboBoxSauv = nullptr;
    QTreeView *DirectoryListBoxSauv = nullptr;
    QListWidget *FileListBoxSauv = nullptr;
    QLabel *LabelSauvPath = nullptr;
    QLabel *LabelRestPath = nullptr;
    QLabel *LabelOperation = nullptr;
    QPushButton *ButtonSauv = nullptr;
    QPushButton *ButtonRest = nullptr;
    QPushButton *BitBtnMenuOKSauv = nullptr;

    QWidget *m_pageArea = nullptr;
    QPointer<QWidget> m_pageUnderWeb; // the page that the web view covers
    QList<QLabel *> m_statusPanels;
};
