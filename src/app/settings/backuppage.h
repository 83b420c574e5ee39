#pragma once

#include "app/settings/settingspage.h"

class DataModule;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QListWidget;
class QPushButton;
class QTreeView;

// The backup page: copies of the data folder and their restore; on a practice's server, the
// practice's backups and restores and the import of a single desk's data folder.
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
    void ButtonRepriseClick();
    void backUpPractice(const QString &folder);
    void restorePractice(const QString &folder);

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
    QPushButton *ButtonReprise = nullptr; // on a server only
};
