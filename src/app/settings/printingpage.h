#pragma once

#include "app/settings/settingspage.h"

class Cursor;
class DataModule;
class DataSource;
class QTabWidget;

// The printing page: where the prescription falls on the pre-printed forms.
class PrintingPage : public SettingsPage
{
    Q_OBJECT
public:
    PrintingPage(QWidget *parent, DataModule &dataModule, BackToPlaque backToPlaque);

    void askToSave() override;

protected:
    void showPage() override;

private:
    void BitBtnMenuOKImpClick();

    Cursor *TableImp;
    DataSource *DataSourceImp;
    QTabWidget *PageControlMenuImp = nullptr;
};
