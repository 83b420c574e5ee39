#pragma once

#include <QWidget>

class Cursor;
class DataModule;
class DBGrid;
class DBNavigator;
class QAction;
class QLineEdit;

// The patient window's list of patients: type-ahead search in name order, the two orders, and
// deleting a patient from its navigator.
class PatientList : public QWidget
{
    Q_OBJECT
public:
    // The two entries of the window's "Ordre des Patients" menu show the order.
    PatientList(DataModule &dataModule, QAction *byName, QAction *byNumber, QWidget *parent);
    ~PatientList() override;

    QList<QWidget *> tabChain() const;
    void focusSearch();

    void EditRechercheChange();
    void MenuparNomClick();
    void MenuparNumClick();
    void TablePaBeforeInsert();
    void TablePaBeforeDelete();
    // The navigator's delete: the patient with, on request, the records that belong to them.
    void DBNavigatorPaDeleteClick();

private:
    void setNameOrder();
    void sizeListColumns();

    DataModule &m_data;
    Cursor *TablePa = nullptr;
    QAction *MenuparNom = nullptr;
    QAction *MenuparNum = nullptr;
    QLineEdit *EditRecherche = nullptr;
    DBGrid *DBGridPa = nullptr;
    DBNavigator *DBNavigatorPa = nullptr;
};
