#pragma once

#include "app/settings/settingspage.h"

class Cursor;
class DataModule;
class DataSource;
class DBComboBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;

// The lists page: pick lists, fonts, currency symbol and correspondents.
class ListsPage : public SettingsPage
{
    Q_OBJECT
public:
    ListsPage(QWidget *parent, DataModule &dataModule, BackToPlaque backToPlaque);

    // Each font's sample drawn in the font chosen.
    void showFontPreviews();

    void askToSave() override;

protected:
    void showPage() override;

private:
    QPushButton *buildTownsTab(); // each tab returns its OK button
    QPushButton *buildActsTab();
    QPushButton *buildMasksTab();
    QPushButton *buildFontsTab();
    QPushButton *buildCorrespondentsTab();
    void onMemoClick(QWidget *memo, void (ListsPage::*handler)());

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
    void TableCorrespBeforeInsert();

    Cursor *TableList;
    Cursor *TableCorresp;
    DataSource *DataSourceList;
    DataSource *DataSourceCorresp;
    QTabWidget *PageControlMenuList = nullptr;
    QPlainTextEdit *DBMemoVille = nullptr;
    QLineEdit *EditAjoutCommunes = nullptr;
    QComboBox *DBComboBoxMenuFontNameCourrier = nullptr;
    QComboBox *DBComboBoxMenuFontNameLabo = nullptr;
    QComboBox *DBComboBoxMenuFontNameCaptures = nullptr;
    QLabel *LabelMenuFontNameCourrier = nullptr;
    QLabel *LabelMenuFontNameLabo = nullptr;
    QLabel *LabelMenuFontNameCaptures = nullptr;
    DBComboBox *DBComboBoxCorrespVille = nullptr;
    QLineEdit *DBEditCorrespNom = nullptr;
    // The act list as it stood when the lists record went into edit.
    QString m_actListAtEdit;
};
