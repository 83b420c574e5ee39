#pragma once

#include "patients/patientpagehost.h"
#include "widgets/windowrequests.h"
#include "rules/prescriptionlayout.h"

#include <QMainWindow>
#include <QSize>

class ConsultationPage;
class Cursor;
class DataModule;
class DesignedWidths;
class DocumentPage;
class PatientList;
class PatientPanel;
class QAction;
class QLabel;
class QMenu;
class QStatusBar;
class QTabBar;
class QTimer;
class QToolBar;
class QToolButton;
class TreatmentsPage;
class VaccinesPage;

// The patient window: one patient at a time, with the identity panel, the patient list and
// the five pages of the file, over the data module's patient tables. The window holds the
// menus, the toolbar, the keys, the switching of pages, the status bar, closing and the patient
// list; each page holds its own controls and handlers.
class TFichePa : public QMainWindow, private PatientPageHost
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
    // The window comes to the front from another one.
    void FormActivate();

    // The current consultation and patient as the window shows them, for the prescription
    // editor: each value as its box displays it, the treatments line by line as their boxes
    // wrap them.
    PrescriptionLayout::Consultation shownConsultation() const;
    // The patient's names and free cover as the identity panel shows them, for the act dialog.
    WindowRequests::PatientShown patientShown() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    // What the pages ask of the window.
    bool patientHasAld() const override;
    void addToHistory() override;
    void aldChanged(bool ald) override;
    QStringList shownLines(const DBMemo *memo, const QString &text) const override;

    // The window's handlers (fiche_pa.cpp, fiche_pa_pages.cpp).
    void ToolButtonPaQuitClick();
    void ToolButtonATCDClick();
    void ToolButtonConsultClick();
    void ToolButtonCourrierClick();
    void ToolButtonLaboClick();
    void ToolButtonVaccinsClick();
    void TabControlPaChange(int index);
    void DataSourcePaDataChange();
    void TimerHeureTimer();
    void ToolButtonOrdoClick();
    void ToolButtonActeClick();
    void ToolButtonLivreClick();
    void ToolButtonVoirClick();
    void ToolButtonCapturerClick();
    void TableCorrespBeforeInsert();

    void buildMenus();
    void buildToolBar();
    void buildStatusBar();
    void buildPages(QWidget *central);
    void wirePageEntries();
    void showPage(Page page);
    void askToSave(Cursor *table, const QString &question);
    QList<QWidget *> tabChain() const;
    QWidget *pageWidget(Page page) const;
    void keepDesignedWidths(QWidget *content);
    // The boxes a patient with (or without) the long-term condition has, shown, the others hidden.
    void showAldLayout(bool ald);
    QString cabinet() const;
    QLabel *statusPanel(int index) const;
    QAction *entry(const char *name) const;

    WindowRequests &m_requests;
    DataModule &m_data;
    Page m_page = PageATCD;
    QList<QLabel *> m_statusPanels;
    DesignedWidths *m_designedWidths = nullptr;

    // The pages, each with its controls and handlers.
    PatientPanel *m_patient = nullptr;
    PatientList *m_list = nullptr;
    TreatmentsPage *m_treatments = nullptr;
    ConsultationPage *m_consultations = nullptr;
    DocumentPage *m_letters = nullptr;
    DocumentPage *m_results = nullptr;
    VaccinesPage *m_vaccines = nullptr;

    // The patient file's tables of the data module.
    Cursor *TablePa = nullptr;

    // The window's own controls, named as the user knows them.
    QMenu *MenuPrescription = nullptr;
    QMenu *MenuCourrier = nullptr;
    QMenu *MenuExamen = nullptr;
    QToolBar *ToolBarPa = nullptr;
    QToolButton *ToolButtonATCD = nullptr;
    QToolButton *ToolButtonConsult = nullptr;
    QToolButton *ToolButtonCourrier = nullptr;
    QToolButton *ToolButtonLabo = nullptr;
    QToolButton *ToolButtonVaccins = nullptr;
    QStatusBar *StatusBarPa = nullptr;
    QTimer *TimerHeure = nullptr;
    QTabBar *TabControlPa = nullptr;
};
