#pragma once

#include "patients/modelooks.h"
#include "rules/prescriptionlayout.h"

#include <QWidget>

class Cursor;
class DataModule;
class DataSource;
class DBComboBox;
class DBEdit;
class DBGrid;
class DBMemo;
class DBNavigator;
class PatientPageHost;
class QAction;
class QComboBox;
class QDateEdit;
class QLabel;
class QMenu;
class QToolButton;
class WindowRequests;

// The consultation page of the patient window: the consultations of the patient, their modes,
// and the prescription built from standard prescriptions, medications, masks and the habitual
// treatment, with the exchange and erasure of its parts.
class ConsultationPage : public QWidget
{
    Q_OBJECT
public:
    // The page's menu is the window's "Prescription" menu, whose entries it runs.
    ConsultationPage(DataModule &dataModule, WindowRequests &requests, PatientPageHost &host, QMenu *prescription,
                     QWidget *parent);
    ~ConsultationPage() override;

    // The boxes of a patient with (or without) the long-term condition shown, the others hidden.
    void showAldLayout(bool ald);
    // The exchange of the two treatments is offered to an ALD patient's consultation being written.
    void enableExchange(bool ald);
    // Before the window is shown: the names of the examination masks from the settings.
    void fillMasks(const QStringList &names);
    // The length of the prescription as its box shows it.
    QString qspShown() const;
    // The consultation as the page shows it, each treatment in lines as its box shows it in
    // the window as designed; the patient's part is the identity panel's.
    PrescriptionLayout::Consultation shownConsultation(bool ald) const;

    // The consultation table's events.
    void TableConNewRecord();
    void TableConAfterInsert();
    void TableConAfterEdit();
    void TableConAfterPost();
    void ModeLectureCon();
    void ModeEcritureCon();
    // The prescription.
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
    void ToolButtonCapturerConClick();
    // Function keys F5 to F8.
    void MenuTableConInsertClick();
    void MenuTableConEditClick();
    void MenuTableConPostClick();
    void MenuTableConCancelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildToolBar();
    void wire(QMenu *prescription);
    void applyConMode(bool writing);
    void showOrdoList(bool on);
    void showMedList(bool on);
    void showConsultationList();
    struct ConsultationTexts;
    // The consultation's texts as the page shows them, typed changes handed to the record.
    ConsultationTexts consultationTexts() const;
    // Writes back what a prescription rule changed, the consultation put into modification.
    void writeConsultation(const ConsultationTexts &was, const ConsultationTexts &now);
    QStringList shownLines(const DBMemo *memo) const;

    DataModule &m_data;
    WindowRequests &m_requests;
    PatientPageHost &m_host;
    Cursor *TablePa = nullptr;
    Cursor *TableCon = nullptr;
    DataSource *DataSourceCon = nullptr;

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
    QDateEdit *DateTimePickerCon = nullptr;
    DBGrid *DBGridOrdoCon = nullptr;
    DBGrid *DBGridMedCon = nullptr;
    QLabel *LabelOrdoCon = nullptr;
    QLabel *LabelMedCon = nullptr;
    QToolButton *ToolButtonCopierTTTHAB = nullptr;
    QToolButton *ToolButtonFaireTTTHAB = nullptr;
    QToolButton *ToolButtonEchange = nullptr;
    QToolButton *ToolButtonEfface = nullptr;
    QToolButton *ToolButtonMedType = nullptr;
    QToolButton *ToolButtonOrdoType = nullptr;
    QToolButton *ToolButtonCapturerCon = nullptr;
    QToolButton *ToolButtonVoirCon = nullptr;
    QComboBox *ComboBoxMasqCon = nullptr;
    QAction *MenuRenouvellement = nullptr;
    QAction *MenuRendreHabituel = nullptr;
    QAction *MenuInverserALD = nullptr;
    QAction *MenuEffacerTraitement = nullptr;
    QAction *MenuMedType = nullptr;
    QAction *MenuOrdoType = nullptr;
    ModeLooks m_looks;
};
