#pragma once

#include "patients/modelooks.h"

#include <QFrame>
#include <QList>

class Cursor;
class DataModule;
class DataSource;
class DBCheckBox;
class DBComboBox;
class DBEdit;
class DBMaskEdit;
class DBMemo;
class PatientPageHost;
class QComboBox;
class QLabel;
namespace Captures {
struct PatientView;
}

// The identity panel of the patient window over the patient record: its read and write modes,
// the events of the patient table, what is derived from the record (age, ALD layout, postal
// code, learned professions, the check of the social-security key), and the history list of
// the patients modified during the run, shown in the window's toolbar.
class PatientPanel : public QFrame
{
    Q_OBJECT
public:
    // The age is shown in the window's status panel `agePanel`.
    PatientPanel(DataModule &dataModule, PatientPageHost &host, QLabel *agePanel, QWidget *parent);
    ~PatientPanel() override;

    // The history list, for the window's toolbar.
    QComboBox *historyBox() const { return ComboBoxPa; }
    // The memos of the other pages over the patient record follow the panel's modes.
    void setPageMemos(const QList<DBMemo *> &memos);
    // Before the window is shown: the towns and the learned professions.
    void fillLists(const QStringList &towns, const QStringList &professions);
    // The fields as they are read, in the order Tab runs through them.
    QList<QWidget *> tabChain() const;
    bool hasAld() const;
    QString surname() const;
    QString firstName() const;
    bool hasCmu() const;
    // The identity fields as the panel shows them, into the patient capture.
    void addTo(Captures::PatientView &view) const;

    void EditPaNaissanceChange();
    void CheckBoxPaALDClick();
    void DBComboBoxPaProfExit();
    void DBComboBoxPaVilleChange();
    void ComboBoxPaClick(int index);
    void TablePaNewRecord();
    void TablePaAfterInsert();
    void TablePaAfterEdit();
    void TablePaAfterPost();
    void ModeLecturePa();
    void ModeEcriturePa();
    // The history list step, when any of the four tables starts a modification or insertion.
    void HistoriqueAjout();
    // Function keys F1 to F4.
    void MenuTablePaInsertClick();
    void MenuTablePaEditClick();
    void MenuTablePaPostClick();
    void MenuTablePaCancelClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    void buildHistory();
    void setupSecuEdit();
    void updateSecuWarning();
    void applyMode(bool writing);

    DataModule &m_data;
    PatientPageHost &m_host;
    QLabel *m_agePanel;
    Cursor *TablePa = nullptr;
    DataSource *DataSourcePa = nullptr;
    QList<DBMemo *> m_pageMemos;
    ModeLooks m_looks;

    QComboBox *ComboBoxPa = nullptr;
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
};
