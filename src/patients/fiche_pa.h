#pragma once

#include "widgets/windowrequests.h"
#include "rules/prescriptionlayout.h"
#include "rules/captures.h"

#include <QMainWindow>
#include <QSize>

#include <memory>
#include <optional>

class DataModule;
class WindowRequests;
class Cursor;
class DataSource;
class DesignedWidths;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMaskEdit;
class DBMemo;
class DesignedWidths;
struct TFichePa_DocumentPage;
class QDateEdit;
class DBNavigator;
class QAction;
class QActionGroup;
class QComboBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QStatusBar;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;

// The patient window: one patient at a time, with the identity panel, the patient list and
// the five pages of the file, over the data module's patient tables.
class TFichePa : public QMainWindow
{
    Q_OBJECT
public:
    TFichePa(WindowRequests &requests, DataModule &dataModule);
    ~TFichePa() override;

    DataModule &data() const { return m_data; }

    // The size the window is laid out for; what is read from a memo "as it displays it"
    // (captures, prescription layouts) uses the memo's size at this size of the window.
    static constexpr QSize DesignedSize{1180, 760};
    int designedWidth(const QWidget *memo) const;

    enum Page { PageATCD, PageConsult, PageCourrier, PageLabo, PageVaccins };
    Page page() const { return m_page; }

    // Before the window is shown from the main window: the pick lists filled from the
    // settings, the letters' page and its correspondents ready.
    void prepareForShow();
    // The act codes offered by the act lists of the consultation page.
    void setActCodes(const QStringList &codes);

    // --- window, pages, search (fiche_pa.cpp, fiche_pa_pages.cpp, fiche_pa_search.cpp) ---
    void FormActivate();
    void ToolButtonPaQuitClick();
    void ToolButtonATCDClick();
    void ToolButtonConsultClick();
    void ToolButtonCourrierClick();
    void ToolButtonLaboClick();
    void ToolButtonVaccinsClick();
    void TabControlPaChange(int index);
    void EditRechercheChange();
    void MenuparNomClick();
    void MenuparNumClick();
    void DataSourcePaDataChange();
    void TimerHeureTimer();
    void ToolButtonOrdoClick();
    void ToolButtonActeClick();
    void ToolButtonLivreClick();
    void ToolButtonVoirClick();

    // Function keys F1 to F12.
    void MenuTablePaInsertClick();
    void MenuTablePaEditClick();
    void MenuTablePaPostClick();
    void MenuTablePaCancelClick();
    void MenuTableConInsertClick();
    void MenuTableConEditClick();
    void MenuTableConPostClick();
    void MenuTableConCancelClick();
    void MenuTableCourEditClick();
    void MenuTableCourPostClick();
    void MenuTableLaboEditClick();
    void MenuTableLaboPostClick();

    // --- the patient record (fiche_pa_identity.cpp, fiche_pa_history.cpp) ---
    void EditPaNaissanceChange();
    void CheckBoxPaALDClick();
    void DBComboBoxPaProfExit();
    void DBComboBoxPaVilleChange();
    void ComboBoxPaClick(int index);
    void TablePaBeforeInsert();
    void TablePaNewRecord();
    void TablePaAfterInsert();
    void TablePaAfterEdit();
    void TablePaAfterPost();
    void TablePaBeforeDelete();
    void ModeLecturePa();
    void ModeEcriturePa();
    // The history list step, when any of the four tables starts a modification or insertion.
    void HistoriqueAjout();
    // The navigator's delete: the patient with, on request, the records that belong to them.
    void DBNavigatorPaDeleteClick();

    // The current consultation and patient as the window shows them, for the prescription
    // editor: each value as its box displays it, the treatments line by line as their boxes
    // wrap them (fiche_pa_prescription.cpp).
    PrescriptionLayout::Consultation shownConsultation() const;
    // The patient's names and free cover as the identity panel shows them, for the act dialog.
    WindowRequests::PatientShown patientShown() const;
    // Enables or disables a menu entry for its page's mode; the entry stays disabled while
    // its menu is.
    void setEntryEnabled(QAction *entry, bool on);

    // --- the consultation page (fiche_pa_consult.cpp) ---
    void TableConNewRecord();
    void TableConAfterInsert();
    void TableConAfterEdit();
    void TableConAfterPost();
    void ModeLectureCon();
    void ModeEcritureCon();
    void DBGridOrdoConCellClick();
    void DBGridMedConCellClick();
    void ToolButtonOrdoTypeClick();
    void MenuOrdoTypeClick();
    void ToolButtonMedTypeClick();
    void MenuMedTypeClick();
    void ComboBoxMasqConChange();
    void ToolButtonCopierTTTHABClick();
    void ToolButtonFaireTTTHABClick();
    void ToolButtonEffaceClick();
    void ToolButtonEchangeClick();
    void DateTimePickerConEnter();
    void DateTimePickerConCloseUp();

    // --- the letter and result pages (fiche_pa_documents.cpp) ---
    void TableCourNewRecord();
    void TableLaboNewRecord();
    void TableCourAfterInsert();
    void TableLaboAfterInsert();
    void TableCourAfterEdit();
    void TableLaboAfterEdit();
    void TableCourAfterPost();
    void TableLaboAfterPost();
    void ModeLectureCour();
    void ModeLectureLabo();
    void ModeEcritureCour();
    void ModeEcritureLabo();
    void DataSourceCourDataChange();
    void DataSourceLaboDataChange();
    void DBComboBoxCourTypeExit();
    void DBComboBoxLaboTypeExit();
    void DateTimePickerCourEnter();
    void DateTimePickerLaboEnter();
    void DateTimePickerCourCloseUp();
    void DateTimePickerLaboCloseUp();
    void ToolButtonCorrespCourClick();
    void ToolButtonCorrespLaboClick();
    void ToolButtonTexteCourClick();
    void ToolButtonTexteLaboClick();
    void EditRechercheCorrespCourChange();
    void EditRechercheCorrespLaboChange();
    void SpeedButtonDupliCorrespCourClick();
    void SpeedButtonDupliCorrespLaboClick();
    void DBComboBoxCorrespCourVilleChange();
    void DBComboBoxCorrespLaboVilleChange();
    void TableCorrespBeforeInsert();

    // --- captures (fiche_pa_captures.cpp) ---
    void ToolButtonCapturerClick();
    void ToolButtonCapturerConClick();
    void ToolButtonCapturerCourClick();
    void ToolButtonCapturerLaboClick();

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    QWidget *buildIdentityPanel();
    QWidget *buildListPanel();
    QWidget *buildPanelATCD();
    QWidget *buildPanelVaccins();
    QWidget *buildPanelConsulte();
    QWidget *buildPanelDocuments(bool letters);
    void wireTableEvents();
    void showPage(Page page);
    void setNameOrder();
    void sizeListColumns();
    void setupSecuEdit();
    void updateSecuWarning();
    void askToSave(Cursor *table, const QString &question);
    void giveShortcutsPriority();
    QList<QWidget *> tabChain() const;
    void keepDesignedWidths(QWidget *content);
    // The boxes a patient with (or without) the long-term condition has, shown, the others hidden.
    void showAldLayout(bool ald);
    void openToFitTheScreen();
    bool isMenuKey(const QKeyEvent &key) const;
    QString cabinet() const;
    QLabel *statusPanel(int index) const;
    struct ModeControls;
    ModeControls modeControls() const;
    void applyMode(bool writing) const;
    void fillBox(QComboBox *box, const QStringList &items);

    // Consultation page.
    void wireConsultationPage();
    void applyConMode(bool writing);
    void showOrdoList(bool on);
    void showMedList(bool on);
    void showConsultationList();
    struct ConsultationTexts;
    // The consultation's texts as the page shows them, typed changes handed to the record.
    ConsultationTexts consultationTexts() const;
    // Writes back what a prescription rule changed, the consultation put into modification.
    void writeConsultation(const ConsultationTexts &was, const ConsultationTexts &now);
    bool patientHasAld() const;

    // Letter and result pages: the two twins share their behaviour.
    using DocumentPage = TFichePa_DocumentPage;
    void wireDocumentPage(DocumentPage &page, bool letters);
    void documentNewRecord(DocumentPage &page);
    void documentMode(DocumentPage &page, bool writing);
    void documentDataChange(DocumentPage &page);
    void documentTypeExit(DocumentPage &page);
    void documentPickerCloseUp(DocumentPage &page);
    void showCorrespondentEditor(DocumentPage &page, bool on);
    void duplicateCorrespondent(DocumentPage &page);
    void correspondentTownChange(DocumentPage &page);
    QString authorDetails() const;
    // Entering the date pickers, leaving the type boxes.
    void documentPagesFilter(QObject *watched, QEvent *event);

    // Captures.
    // A memo's text, or a text stored for it, in lines as the memo shows it at the designed size.
    QStringList shownLines(const DBMemo *memo) const;
    QStringList shownLines(const DBMemo *memo, const QString &text) const;
    void appendCapture(const QStringList &lines);
    std::optional<Captures::DocumentView> documentToCapture(const DocumentPage &page) const;

    WindowRequests &m_requests;
    DataModule &m_data;
    Page m_page = PageATCD;
    QList<QLabel *> m_statusPanels;
    DesignedWidths *m_designedWidths = nullptr;

    // The patient file's tables of the data module.
    Cursor *TablePa = nullptr;
    Cursor *TableCon = nullptr;
    Cursor *TableCour = nullptr;
    Cursor *TableLabo = nullptr;
    Cursor *TableCorresp = nullptr;
    DataSource *DataSourcePa = nullptr;
    DataSource *DataSourceCon = nullptr;
    DataSource *DataSourceCour = nullptr;
    DataSource *DataSourceLabo = nullptr;
    DataSource *DataSourceCorresp = nullptr;

    // Controls, named as the user knows them.
    QMenu *MenuAfficher = nullptr;
    QMenu *MenuPrescription = nullptr;
    QMenu *MenuCourrier = nullptr;
    QMenu *MenuExamen = nullptr;
    QMenu *MenuCapture = nullptr;
    QMenu *MenuOrdre = nullptr;
    QMenu *MenuTables = nullptr;
    QAction *MenuAntecedents = nullptr;
    QAction *MenuConsultations = nullptr;
    QAction *MenuCourriers = nullptr;
    QAction *MenuExamens = nullptr;
    QAction *MenuVaccins = nullptr;
    QAction *MenuInverserALD = nullptr;
    QAction *MenuparNom = nullptr;
    QAction *MenuparNum = nullptr;

    QToolBar *ToolBarPa = nullptr;
    QToolButton *ToolButtonPaQuit = nullptr;
    QToolButton *ToolButtonATCD = nullptr;
    QToolButton *ToolButtonConsult = nullptr;
    QToolButton *ToolButtonCourrier = nullptr;
    QToolButton *ToolButtonLabo = nullptr;
    QToolButton *ToolButtonVaccins = nullptr;
    QToolButton *ToolButtonOrdo = nullptr;
    QToolButton *ToolButtonActe = nullptr;
    QToolButton *ToolButtonLivre = nullptr;
    QToolButton *ToolButtonCapturer = nullptr;
    QToolButton *ToolButtonVoir = nullptr;
    QComboBox *ComboBoxPa = nullptr;

    QStatusBar *StatusBarPa = nullptr;
    QTimer *TimerHeure = nullptr;
    QTabBar *TabControlPa = nullptr;
    QWidget *PanelATCD = nullptr;
    QWidget *PanelConsulte = nullptr;
    QWidget *PanelCourrier = nullptr;
    QWidget *PanelLabo = nullptr;
    QWidget *PanelVaccins = nullptr;

    // Identity panel and patient list.
    QWidget *PanelPatient = nullptr;
    DBGrid *DBGridPa = nullptr;
    QLineEdit *EditRecherche = nullptr;
    DBNavigator *DBNavigatorPa = nullptr;
    DBEdit *EditPaNom = nullptr;
    DBEdit *EditPaPrenom = nullptr;
    DBMaskEdit *EditPaNaissance = nullptr;
    DBCheckBox *DBCheckBoxMas = nullptr;
    DBCheckBox *DBCheckBoxFem = nullptr;
    DBEdit *EditPaAdresse = nullptr;
    DBEdit *EditPaCP = nullptr;
    DBComboBox *DBComboBoxPaVille = nullptr;
    DBMaskEdit *EditPaTel1 = nullptr;
    DBMaskEdit *EditPaTel2 = nullptr;
    DBMaskEdit *EditPaSecu = nullptr;
    QLabel *LabelPaSecuAlerte = nullptr;
    DBEdit *DBEditAssNom = nullptr;
    DBEdit *DBEditAssPrenom = nullptr;
    DBComboBox *DBComboBoxPaCivil = nullptr;
    DBComboBox *DBComboBoxPaProf = nullptr;
    DBCheckBox *CheckBoxPaALD = nullptr;
    DBCheckBox *CheckBoxPaCMU = nullptr;
    DBComboBox *DBComboBoxQSP = nullptr;

    // Treatments and history, vaccinations.
    QLabel *LabelChron = nullptr;
    QLabel *LabelChronALD = nullptr;
    QLabel *LabelChronHALD = nullptr;
    DBMemo *DBMemoChron = nullptr;
    DBMemo *DBMemoChronALD = nullptr;
    DBMemo *DBMemoChronHALD = nullptr;
    DBMemo *DBMemoATCDMed = nullptr;
    DBMemo *DBMemoATCDChir = nullptr;
    DBMemo *DBMemoAllergie = nullptr;
    DBMemo *DBMemoInto = nullptr;
    DBMemo *DBMemoVaccin = nullptr;
    DBMemo *DBMemoDivers = nullptr;

    // Consultations (the page's own behaviour is built on these).
    DBGrid *DBGridCon = nullptr;
    DBNavigator *DBNavigatorCon = nullptr;
    DBEdit *DBEditDateCon = nullptr;
    DBEdit *DBEditMotifCon = nullptr;
    DBComboBox *DBComboBoxQSPCon = nullptr;
    DBMemo *DBMemoExam = nullptr;
    QLabel *LabelConTTT = nullptr;
    QLabel *LabelConTTTALD = nullptr;
    QLabel *LabelConTTTHALD = nullptr;
    DBMemo *DBMemoConTTT = nullptr;
    DBMemo *DBMemoConTTTALD = nullptr;
    DBMemo *DBMemoConTTTHALD = nullptr;
    QToolButton *ToolButtonEchange = nullptr;

    // Letters and results.
    DBGrid *DBGridCour = nullptr;
    DBGrid *DBGridLabo = nullptr;
    DBMemo *DBMemoCourTexte = nullptr;
    DBMemo *DBMemoLaboTexte = nullptr;
    QWidget *PanelCorrespCour = nullptr;
    QWidget *PanelCorrespLabo = nullptr;

    std::unique_ptr<DocumentPage> m_cour;
    std::unique_ptr<DocumentPage> m_labo;

    // Consultation page controls given their behaviour.
    QDateEdit *DateTimePickerCon = nullptr;
    DBGrid *DBGridOrdoCon = nullptr;
    DBGrid *DBGridMedCon = nullptr;
    QLabel *LabelOrdoCon = nullptr;
    QLabel *LabelMedCon = nullptr;
    QToolButton *ToolButtonCopierTTTHAB = nullptr;
    QToolButton *ToolButtonFaireTTTHAB = nullptr;
    QToolButton *ToolButtonEfface = nullptr;
    QToolButton *ToolButtonMedType = nullptr;
    QToolButton *ToolButtonOrdoType = nullptr;
    QComboBox *ComboBoxMasqCon = nullptr;
    QAction *MenuRenouvellement = nullptr;
    QAction *MenuRendreHabituel = nullptr;
    QAction *MenuEffacerTraitement = nullptr;
    QAction *MenuMedType = nullptr;
    QAction *MenuOrdoType = nullptr;
};
