#pragma once

#include "app/settings/settingspage.h"

class Cursor;
class DataModule;
class DataSource;
class QLineEdit;
struct Practitioner;

// The practitioner page: the practice, the practitioner, the bank and the access code.
class PractitionerPage : public SettingsPage
{
    Q_OBJECT
public:
    PractitionerPage(QWidget *parent, DataModule &dataModule, BackToPlaque backToPlaque);

    // The practitioner's particulars as the page shows them, typed changes included.
    Practitioner asShown() const;
    // The access code in clear, from the stored (scrambled) one.
    QString clearCode() const;

    void leavePage() override;
    void askToSave() override;

protected:
    void showPage() override;

private:
    // The page's save steps: the question, the code scrambled again, the post.
    void savePractitionerPage();
    void BitBtnMenuOKPratClick();

    Cursor *TablePrat;
    DataSource *DataSourcePrat;
    QLineEdit *DBEditPass = nullptr;
    QLineEdit *DBEditNomduPrat = nullptr;
    QLineEdit *DBEditPrenomduPrat = nullptr;
};
