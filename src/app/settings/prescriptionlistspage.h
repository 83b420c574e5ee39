/*
 * Declares the page for the standard medications and standard prescriptions. It holds two cursors
 * with their data sources, the tab widget and scroll box that showPage resets, and the two label
 * edits that take focus when a record is inserted. The constructor creates every widget that
 * showPage and the insert handlers later use.
 */
#pragma once

#include "app/settings/settingspage.h"

class Cursor;
class DataModule;
class DataSource;
class QLineEdit;
class QScrollArea;
class QTabWidget;

// The medications page: the standard medications and the standard prescriptions.
class PrescriptionListsPage : public SettingsPage
{
    Q_OBJECT
public:
    PrescriptionListsPage(QWidget *parent, DataModule &dataModule, BackToPlaque backToPlaque);

    void askToSave() override;

protected:
    void showPage() override;

private:
    void BitBtnMenuOKMedClick();
    void TableMedBeforeInsert();
    void TableOrdoBeforeInsert();

    Cursor *TableOrdo;
    Cursor *TableMed;
    DataSource *DataSourceOrdo;
    DataSource *DataSourceMed;
    QTabWidget *PageControlOrdoMed = nullptr;
    QScrollArea *ScrollBoxOrdo = nullptr;
    QLineEdit *DBEditMedLibel = nullptr;
    QLineEdit *DBEditOrdoLibel = nullptr;
};
