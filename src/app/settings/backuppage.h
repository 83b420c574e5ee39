#pragma once

#include "app/settings/settingspage.h"

class DataModule;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

// The backup page: copies of the data folder and their restore.
class BackupPage : public SettingsPage
{
    Q_OBJECT
public:
    BackupPage(QWidget *parent, DataModule &dataModule, BackToPlaque backToPlaque);

    // The folder that its buttons act on, and moving the folder list to another one.
    QString sauvFolder() const;
    void setSauvFolder(const QString &folder);

protected:
    void showPage() override;

private:
    void DirectoryListBoxSauvChange();
    void ButtonSauvClick();
    void ButtonRestClick();
    void BitBtnMenuOKSauvClick();

    QFileSystemModel *sauvFolderModel() const;
    void sauvFolderChanged();
    void hideBesideDriveRoot();

    DataModule &m_data;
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
};
