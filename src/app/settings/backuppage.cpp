// The backup page of the main window: copies of the data folder and their restore; on a
// practice's server, the practice's own backups (pg_dump) and the import of a desk's folder.
#include "app/settings/backuppage.h"

#include "app/foldericons.h"
#include "data/backupfolders.h"
#include "data/clock.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "data/datamodule.h"
#include "data/practicebackup.h"
#include "data/practiceimport.h"
#include "widgets/guard.h"
#include "widgets/messagebox.h"

#include <QComboBox>
#include <QDir>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// One line of the drive box: the text shown, and the folder path kept as the item's data.
struct Drive
{
    QString label;
    QString path;
};

// The root, the home folder and the mounted volumes that hold files.
QList<Drive> drives()
{
    // The root comes first, so a volume mounted on "/" is dropped by the duplicate test below; the
    // home folder is added only when it is not the root itself.
    QList<Drive> out{{QStringLiteral("Racine du système (/)"), QStringLiteral("/")}};
    const QString home = QDir::homePath();
    if (home != QStringLiteral("/"))
        out << Drive{QStringLiteral("Dossier personnel (%1)").arg(QDir::toNativeSeparators(home)), home};
    for (const QStorageInfo &volume : QStorageInfo::mountedVolumes()) {
        const QString root = volume.rootPath();
        // Volumes that are invalid, not ready, pseudo file systems by BackupFolders' test, or
        // whose root is not a folder are left out.
        if (!volume.isValid() || !volume.isReady() || BackupFolders::isPseudoFileSystem(volume.fileSystemType())
            || !QFileInfo(root).isDir())
            continue;
        // A volume whose root is already listed, such as the root or the home folder, is skipped,
        // so each path appears once.
        if (std::any_of(out.cbegin(), out.cend(), [&](const Drive &d) { return d.path == root; }))
            continue;
        const QString name = volume.displayName();
        // When the display name is the root path itself only the path is shown; otherwise a volume
        // named USB on /media/usb reads "USB (/media/usb)".
        out << Drive{name == root ? QDir::toNativeSeparators(root)
                                  : QStringLiteral("%1 (%2)").arg(name, QDir::toNativeSeparators(root)),
                     root};
    }
    return out;
}

// Each drive keeps the folder last shown on it: choosing another drive and then this one
// goes back there; choosing the drive already chosen goes to its root.
constexpr int CurrentFolderRole = Qt::UserRole + 1;

// Rebuilds the drive list and keeps each drive's remembered folder, keyed by the drive's path: the
// old CurrentFolderRole values are gathered before clearing, and a drive that vanished loses its
// entry. The blocker keeps index-change signals quiet while the list is cleared and refilled.
void fillDrives(QComboBox *combo)
{
    QHash<QString, QVariant> current;
    for (int i = 0; i < combo->count(); ++i)
        current.insert(combo->itemData(i).toString(), combo->itemData(i, CurrentFolderRole));
    const QSignalBlocker blocker(combo);
    combo->clear();
    for (const Drive &d : drives()) {
        combo->addItem(d.label, d.path);
        // current.value gives an invalid QVariant for a drive not listed before, so a new drive
        // starts with no remembered folder.
        combo->setItemData(combo->count() - 1, current.value(d.path), CurrentFolderRole);
    }
}

QString currentFolderOf(const QComboBox *combo, int drive)
{
    const QString folder = combo->itemData(drive, CurrentFolderRole).toString();
    // The drive's root is used when no folder was remembered or the remembered one is no longer a
    // folder.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : combo->itemData(drive).toString();
}

// Keeps the folder model's icon provider, which is no QObject, alive among the page's children.
struct IconProviderHolder : QObject
{
    using QObject::QObject;
    BackupFolders::NameOnlyIconProvider provider;
};

void showOperation(QLabel *label, bool succeeded)
{
    // Green text on success and red on failure, set through the label's palette.
    label->setText(succeeded ? QStringLiteral("Opération réussie") : QStringLiteral("Opération non réussie"));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, succeeded ? QColor(0, 128, 0) : QColor(Qt::red));
    label->setPalette(palette);
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

BackupPage::BackupPage(QWidget *parent, DataModule &dataModule, BackToPlaque backToPlaque)
    : SettingsPage(parent, "PanelSauv", 4, std::move(backToPlaque)), m_data(dataModule)
{
    auto *grid = new QGridLayout(this);

    DriveComboBoxSauv = new QComboBox(this);
    DriveComboBoxSauv->setObjectName(QStringLiteral("DriveComboBoxSauv"));
    DriveComboBoxSauv->setToolTip(QStringLiteral("Choix du disque"));

    auto *folders = new QFileSystemModel(this);
    // Made after the model, so deleted after it: the model's reading thread uses it to the end.
    folders->setIconProvider(&(new IconProviderHolder(this))->provider);
    // Only folders appear in the tree; the files of the current folder go to the separate list,
    // filled by sauvFolderChanged().
    folders->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot);
    folders->setReadOnly(true);
    DirectoryListBoxSauv = new QTreeView(this);
    DirectoryListBoxSauv->setObjectName(QStringLiteral("DirectoryListBoxSauv"));
    DirectoryListBoxSauv->setModel(folders);
    // QFileSystemModel's columns after the name (size, type, date) are hidden, which leaves a
    // plain tree of folder names.
    for (int column = 1; column < folders->columnCount(); ++column)
        DirectoryListBoxSauv->hideColumn(column);
    DirectoryListBoxSauv->header()->hide();
    DirectoryListBoxSauv->setToolTip(QStringLiteral("Choix du répertoire"));

    FileListBoxSauv = new QListWidget(this);
    FileListBoxSauv->setObjectName(QStringLiteral("FileListBoxSauv"));
    // Several files can be selected, but restorePractice() takes only a single selected ".dump"
    // file.
    FileListBoxSauv->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FileListBoxSauv->setToolTip(QStringLiteral("Fichiers du répertoire"));

    // Builds a titled group with a wrapped label above a right-aligned button, and hands both
    // widgets back through the reference parameters so the caller's members receive them.
    auto group = [&](const char *title, const char *groupName, QLabel *&label, const char *labelName,
                     QPushButton *&button, const char *buttonName, const char *text) {
        auto *box = new QGroupBox(QString::fromUtf8(title), this);
        box->setObjectName(QString::fromLatin1(groupName));
        auto *column = new QVBoxLayout(box);
        label = new QLabel(box);
        label->setObjectName(QString::fromLatin1(labelName));
        label->setWordWrap(true);
        button = new QPushButton(QString::fromUtf8(text), box);
        button->setObjectName(QString::fromLatin1(buttonName));
        column->addWidget(label);
        column->addWidget(button, 0, Qt::AlignRight);
        return box;
    };
    QGroupBox *target = group("Sélectionner la cible : ", "GroupBoxSauv", LabelSauvPath, "LabelSauvPath", ButtonSauv,
                              "ButtonSauv", "Sauvegarder");
    QGroupBox *source = group("Sélectionner la source : ", "GroupBoxRest", LabelRestPath, "LabelRestPath",
                              ButtonRest, "ButtonRest", "Restaurer");
    ButtonSauv->setToolTip(QStringLiteral("Copier les données dans le répertoire choisi"));
    ButtonRest->setToolTip(QStringLiteral("Restaurer les données à partir du répertoire choisi"));

    LabelOperation = new QLabel(this);
    LabelOperation->setObjectName(QStringLiteral("LabelOperation"));
    QFont bold = LabelOperation->font();
    bold.setBold(true);
    LabelOperation->setFont(bold);
    LabelOperation->setAlignment(Qt::AlignCenter);

    BitBtnMenuOKSauv = new QPushButton(QStringLiteral("OK"), this);
    BitBtnMenuOKSauv->setObjectName(QStringLiteral("BitBtnMenuOKSauv"));
    BitBtnMenuOKSauv->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));

    auto *right = new QVBoxLayout;
    right->addWidget(target);
    right->addWidget(source);
    // ButtonReprise is created only in this branch, so on a data folder it stays null and has no
    // handler.
    if (m_data.database().isServer()) {
        // On a server the buttons act on the practice's base, and a desk's folder comes in.
        ButtonSauv->setText(QStringLiteral("Sauvegarder le cabinet"));
        ButtonSauv->setToolTip(QStringLiteral("Écrire une sauvegarde du cabinet dans le répertoire choisi"));
        ButtonRest->setText(QStringLiteral("Restaurer le cabinet"));
        ButtonRest->setToolTip(QStringLiteral("Remettre le cabinet dans l'état de la sauvegarde choisie dans la liste"));
        QLabel *importLabel = nullptr;
        QGroupBox *import = group("Reprendre un poste seul : ", "GroupBoxReprise", importLabel, "LabelReprise",
                                  ButtonReprise, "ButtonReprise", "Reprendre le dossier");
        importLabel->setText(QStringLiteral("Les données du dossier choisi entrent dans le cabinet ; le dossier "
                                            "n'est pas modifié."));
        ButtonReprise->setToolTip(QStringLiteral("Reprendre dans le cabinet le dossier de données d'un poste seul"));
        connect(ButtonReprise, &QPushButton::clicked, this, [this] { guarded(this, [this] { ButtonRepriseClick(); }); });
        right->addWidget(import);
    }
    right->addWidget(LabelOperation);
    right->addStretch(1);
    right->addWidget(BitBtnMenuOKSauv, 0, Qt::AlignRight);
    grid->addWidget(DriveComboBoxSauv, 0, 0);
    grid->addWidget(DirectoryListBoxSauv, 1, 0);
    grid->addWidget(FileListBoxSauv, 0, 1, 2, 1);
    grid->addLayout(right, 0, 2, 2, 1);
    grid->setColumnStretch(0, 3);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 3);

    // The drive box moves the folder list, the folder list refills the file list.
    connect(DriveComboBoxSauv, &QComboBox::activated, this, [this](int index) {
        guarded(this, [&] {
            // m_sauvDrive is the drive last shown: picking it again goes to its root, while
            // picking another one returns to the folder remembered on it.
            const bool sameDrive = index == m_sauvDrive;
            setSauvFolder(sameDrive ? DriveComboBoxSauv->itemData(index).toString()
                                    : currentFolderOf(DriveComboBoxSauv, index));
        });
    });
    connect(DirectoryListBoxSauv->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { guarded(this, [this] { sauvFolderChanged(); }); });
    // The folders are read in the background: once the current folder's neighbours are in and
    // sorted, the current folder is brought back into view.
    auto reveal = std::make_shared<bool>(false);
    // The shared flag links this handler to the layoutChanged one. It is set when the current
    // folder's parent has been read, so the next layout change, the sort, scrolls once more;
    // std::exchange then resets the flag.
    connect(folders, &QFileSystemModel::directoryLoaded, this, [this, reveal](const QString &loaded) {
        const QString folder = sauvFolder();
        // Only the load of the current folder's parent counts; loads of any other folder are
        // ignored.
        if (!folder.isEmpty() && QFileInfo(folder).absolutePath() == loaded) {
            DirectoryListBoxSauv->scrollTo(DirectoryListBoxSauv->currentIndex());
            *reveal = true;
        }
    });
    // The list starts at the drive's root itself, shown alone among the folders beside it.
    connect(folders, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex &above) { if (above == DirectoryListBoxSauv->rootIndex()) hideBesideDriveRoot(); });
    connect(folders, &QAbstractItemModel::layoutChanged, this, [this, reveal] {
        if (std::exchange(*reveal, false))
            DirectoryListBoxSauv->scrollTo(DirectoryListBoxSauv->currentIndex());
    });
    connect(ButtonSauv, &QPushButton::clicked, this, [this] { guarded(this, [this] { ButtonSauvClick(); }); });
    connect(ButtonRest, &QPushButton::clicked, this, [this] { guarded(this, [this] { ButtonRestClick(); }); });
    connect(BitBtnMenuOKSauv, &QPushButton::clicked, this,
            [this] { guarded(this, [this] { BitBtnMenuOKSauvClick(); }); });
}

QFileSystemModel *BackupPage::sauvFolderModel() const
{
    // The tree's model is the QFileSystemModel set in the constructor, which is what makes the
    // static_cast hold.
    return static_cast<QFileSystemModel *>(DirectoryListBoxSauv->model());
}

// The folder list moved: the path labels and the file list follow.
void BackupPage::sauvFolderChanged()
{
    const QString folder = sauvFolder();
    // The folder is stored on the drive now selected, so that fillDrives() keeps it and
    // currentFolderOf() can bring it back later.
    if (DriveComboBoxSauv->currentIndex() >= 0)
        DriveComboBoxSauv->setItemData(DriveComboBoxSauv->currentIndex(), folder, CurrentFolderRole);
    LabelSauvPath->setText(QDir::toNativeSeparators(folder));
    FileListBoxSauv->clear();
    // The files get the same name-only icons as the folder tree.
    const BackupFolders::NameOnlyIconProvider icons;
    const QDir dir(folder);
    for (const QString &name : BackupFolders::folderFiles(folder))
        new QListWidgetItem(icons.icon(QFileInfo(dir, name)), name, FileListBoxSauv);
    // The restore label is copied from the path label, so both groups name the same folder.
    DirectoryListBoxSauvChange();
}

void BackupPage::hideBesideDriveRoot()
{
    // Before the first setSauvFolder() no drive has been shown, and nothing is hidden.
    if (m_sauvDrive < 0)
        return;
    const QModelIndex rootItem = sauvFolderModel()->index(DriveComboBoxSauv->itemData(m_sauvDrive).toString());
    const QModelIndex above = DirectoryListBoxSauv->rootIndex();
    const QAbstractItemModel *model = DirectoryListBoxSauv->model();
    // Every row under the list's root except the drive's root item is hidden; rowsInserted calls
    // this again as the background reader adds more siblings.
    for (int row = 0; row < model->rowCount(above); ++row)
        DirectoryListBoxSauv->setRowHidden(row, above, model->index(row, 0, above) != rootItem);
}

QString BackupPage::sauvFolder() const
{
    const QModelIndex current = DirectoryListBoxSauv->currentIndex();
    // Empty when no folder is current, which the button handlers take as nothing to do.
    return current.isValid() ? sauvFolderModel()->filePath(current) : QString();
}

void BackupPage::setSauvFolder(const QString &folder)
{
    const QString path = QDir::cleanPath(QDir(folder).absolutePath());
    // The drive that holds the folder: the longest drive path in front of it.
    int drive = 0;
    // drive stays 0, the root entry, when no drive path lies in front of the folder.
    qsizetype longest = -1;
    for (int i = 0; i < DriveComboBoxSauv->count(); ++i) {
        const QString root = DriveComboBoxSauv->itemData(i).toString();
        // With drives /, /home/user and /media/usb, the path /media/usb/copies matches "/" (length
        // 1) and "/media/usb" (length 10), so the USB drive wins. Because the separator is added,
        // /media/usbkey does not match /media/usb.
        if ((path == root || path.startsWith(BackupFolders::withSeparator(root))) && root.size() > longest) {
            drive = i;
            longest = root.size();
        }
    }
    {
        // The blocker keeps listeners to currentIndexChanged quiet while the box follows the
        // folder.
        const QSignalBlocker blocker(DriveComboBoxSauv);
        DriveComboBoxSauv->setCurrentIndex(drive);
    }
    m_sauvDrive = drive;
    QFileSystemModel *model = sauvFolderModel();
    const QString root = DriveComboBoxSauv->itemData(drive).toString();
    // setRootPath starts the model's background reading of the drive; its rows arrive later
    // through rowsInserted and directoryLoaded.
    model->setRootPath(root);
    // The list is rooted above the drive so that the drive's root is an item the doctor can
    // pick; "/" is the model's own top item.
    const QModelIndex rootItem = model->index(root);
    // The list root moves only when the new drive's root has another parent. For two drives that
    // both sit under "/", the root stays, and only the hidden rows change.
    if (DirectoryListBoxSauv->rootIndex() != rootItem.parent()) {
        // Folders hidden beside the previous drive show again under another one.
        const QModelIndex previous = DirectoryListBoxSauv->rootIndex();
        for (int row = 0; row < model->rowCount(previous); ++row)
            DirectoryListBoxSauv->setRowHidden(row, previous, false);
        DirectoryListBoxSauv->setRootIndex(rootItem.parent());
    }
    hideBesideDriveRoot();
    DirectoryListBoxSauv->expand(rootItem);
    const QModelIndex index = model->index(path);
    // currentChanged is emitted only when the index really changes, so for the same folder
    // sauvFolderChanged() is called directly to refresh the labels and files.
    if (index == DirectoryListBoxSauv->currentIndex())
        sauvFolderChanged();
    else
        DirectoryListBoxSauv->setCurrentIndex(index);
    DirectoryListBoxSauv->scrollTo(index);
}

void BackupPage::showPage()
{
    // The result of an earlier operation does not carry over into a new visit to the page.
    LabelOperation->clear();
    // Volumes come and go (a USB key): the drives are read again, and the page opens where it
    // was left, else in the home folder.
    fillDrives(DriveComboBoxSauv);
    const QString folder = sauvFolder();
    setSauvFolder(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath());
}

void BackupPage::DirectoryListBoxSauvChange()
{
    LabelRestPath->setText(LabelSauvPath->text());
}

void BackupPage::BitBtnMenuOKSauvClick()
{
    backToPlaque();
}

void BackupPage::ButtonSauvClick()
{
    const QString folder = sauvFolder();
    if (folder.isEmpty())
        return;
    // On a server this button backs up the practice; the data-folder checks below apply only when
    // there is no server.
    if (m_data.database().isServer()) {
        backUpPractice(folder);
        return;
    }
    if (!m_data.canBackupTo(folder)) {
        showOperation(LabelOperation, false);
        MessageBox::error(this, QStringLiteral("SAUVEGARDE IMPOSSIBLE"),
                          QStringLiteral("Une sauvegarde ne peut pas être faite dans le dossier des données "
                                         "de Tavolix :\n%1\n\nChoisissez un autre dossier, de préférence sur "
                                         "un autre disque ou une clé USB.")
                              .arg(shown(m_data.dataFolder())));
        return;
    }
    const QString target = BackupFolders::withSeparator(folder);
    if (!MessageBox::askOkCancel(this, QStringLiteral("Sauvegarder dans %1 ?").arg(shown(target))))
        return;
    // An empty or shrunken data set would take the place of the only good copy.
    const QString shrinking = m_data.shrinkingBackupQuestion(folder);
    // An empty question means the backup shrinks nothing, and it goes ahead without asking.
    if (!shrinking.isEmpty() && !MessageBox::askYesNoDefaultNo(this, shrinking, QStringLiteral("SAUVEGARDE")))
        return;
    const DataModule::CopyResult result = m_data.backupTo(folder);
    showOperation(LabelOperation, result.succeeded());
    // The file list is read again so that the copied files show at once.
    sauvFolderChanged();
}

void BackupPage::ButtonRestClick()
{
    const QString folder = sauvFolder();
    if (folder.isEmpty())
        return;
    if (m_data.database().isServer()) {
        restorePractice(folder);
        return;
    }
    if (!m_data.canRestoreFrom(folder)) {
        showOperation(LabelOperation, false);
        MessageBox::error(this, QStringLiteral("RESTAURATION IMPOSSIBLE"),
                          QStringLiteral("Le dossier %1 n'est pas une sauvegarde : c'est le dossier des données "
                                         "de Tavolix ou celui où la restauration écrit ses copies.\n\n"
                                         "Choisissez le dossier qui contient la sauvegarde.")
                              .arg(shown(folder)));
        return;
    }
    if (!MessageBox::askOkCancel(
            this, QStringLiteral("Restaurer à partir de %1 ?").arg(shown(BackupFolders::withSeparator(folder)))))
        return;

    const DataModule::CopyResult result = m_data.restoreFrom(folder);
    showOperation(LabelOperation, result.succeeded());
    if (!result.succeeded()) {
        // Nothing of the restore is left behind, and the program stays open on its data.
        const QString text =
            result.outcome == DataModule::CopyOutcome::NotABackup
                ? QStringLiteral("Le dossier %1 ne contient pas une sauvegarde utilisable de Tavolix :\n"
                                 "%2\n\nRien n'a été restauré ; vos données sont inchangées.")
                      .arg(shown(folder), result.problem)
                : result.problem;
        // Details, when there are any, are passed to the box as its extra part.
        if (result.details.isEmpty())
            MessageBox::error(this, QStringLiteral("RESTAURATION IMPOSSIBLE"), text);
        else
            MessageBox::error(this, QStringLiteral("RESTAURATION IMPOSSIBLE"), text, result.details);
        return;
    }
    // After a successful restore the warning is shown, and then the page's window is closed.
    MessageBox::warning(this, QStringLiteral("Tavolix"), m_data.restoreWarning());
    window()->close();
}

void BackupPage::backUpPractice(const QString &folder)
{
    Database &practice = m_data.database();
    if (!MessageBox::askOkCancel(this, QStringLiteral("Sauvegarder le cabinet dans %1 ?")
                                           .arg(shown(BackupFolders::withSeparator(folder)))))
        return;
    try {
        // The backup is written to the chosen folder with today's date from the program's clock,
        // and the path it returns is shown to the doctor.
        const QString written = PracticeBackup::backup(*practice.server(), folder, practice.clock().today());
        showOperation(LabelOperation, true);
        sauvFolderChanged();
        MessageBox::information(this, QStringLiteral("SAUVEGARDE"),
                                QStringLiteral("La sauvegarde du cabinet est écrite et relue :\n%1").arg(shown(written)));
    } catch (const DataError &e) {
        showOperation(LabelOperation, false);
        // The file list is read again after a failure too, so it shows whatever the folder now
        // holds.
        sauvFolderChanged();
        MessageBox::error(this, QStringLiteral("SAUVEGARDE IMPOSSIBLE"), e.message(), e.details());
    }
}

void BackupPage::restorePractice(const QString &folder)
{
    // The backup is the file chosen in the list of the folder's files.
    const QList<QListWidgetItem *> selected = FileListBoxSauv->selectedItems();
    // Zero or several selected files give an empty name, which then fails the ".dump" test below.
    const QString name = selected.size() == 1 ? selected.first()->text() : QString();
    if (!name.endsWith(QStringLiteral(".dump"))) {
        showOperation(LabelOperation, false);
        MessageBox::error(this, QStringLiteral("RESTAURATION IMPOSSIBLE"),
                          QStringLiteral("Choisissez dans la liste des fichiers la sauvegarde du cabinet à restaurer "
                                         "(un seul fichier « ….dump »)."));
        return;
    }
    const QString backupFile = QDir(folder).filePath(name);
    Database &practice = m_data.database();
    // The restore is refused while any other workstation is listed as working on the practice's
    // base.
    const QStringList others = PracticeBackup::otherWorkstations(practice);
    if (!others.isEmpty()) {
        showOperation(LabelOperation, false);
        MessageBox::error(this, QStringLiteral("RESTAURATION IMPOSSIBLE"),
                          QStringLiteral("D'autres postes travaillent sur la base du cabinet :\n%1\n\n"
                                         "Fermez Tavolix sur ces postes, puis recommencez. Rien n'a été restauré.")
                              .arg(others.join(u'\n')));
        return;
    }
    if (!MessageBox::askYesNoDefaultNo(
            this,
            QStringLiteral("Remettre le cabinet dans l'état de la sauvegarde %1 ?\n\nTout ce qui a été saisi depuis "
                           "cette sauvegarde sera remplacé (la base actuelle est gardée à part). Tavolix se fermera "
                           "ensuite : relancez-le.")
                .arg(shown(backupFile)),
            QStringLiteral("RESTAURATION")))
        return;
    // This workstation's own connection would hold the base: the program lets it go and closes.
    const ServerConnection server = *practice.server();
    // The server connection is copied and the time read while the database is still open, before
    // the closes below.
    const QDateTime now = practice.clock().now();
    // The data module closes before the database it works on. The window is closed afterwards
    // whatever the outcome, since this session's tables are gone either way.
    m_data.close();
    practice.close();
    try {
        // restore returns the name under which the former base is kept, and that name is shown to
        // the doctor.
        const QString aside = PracticeBackup::restore(server, backupFile, now);
        MessageBox::information(this, QStringLiteral("Tavolix"),
                                QStringLiteral("Le cabinet est revenu à la sauvegarde %1.\nLa base d'avant est gardée "
                                               "sous le nom %2.\n\nTavolix va se fermer : relancez-le.")
                                    .arg(shown(backupFile), aside));
    } catch (const DataError &e) {
        MessageBox::error(this, QStringLiteral("RESTAURATION IMPOSSIBLE"),
                          e.message() + QStringLiteral("\n\nLe cabinet est resté tel qu'il était. Tavolix va se fermer : "
                                                       "relancez-le."),
                          e.details());
    }
    window()->close();
}

void BackupPage::ButtonRepriseClick()
{
    const QString folder = sauvFolder();
    if (folder.isEmpty())
        return;
    if (!MessageBox::askOkCancel(this, QStringLiteral("Reprendre dans le cabinet les données du poste seul du dossier %1 ?")
                                           .arg(shown(folder))))
        return;
    try {
        // The first run uses the default options; when it imports nothing, its list of duplicates
        // is put to the doctor.
        PracticeImport::Options options;
        PracticeImport::Outcome outcome = PracticeImport::importFolder(m_data.database(), folder, options);
        if (!outcome.imported) {
            // Patients the practice seems to know: the doctor decides, then the folder comes in again.
            const QMessageBox::StandardButton choice = MessageBox::askYesNoCancel(
                this,
                PracticeImport::duplicatesText(outcome.duplicates)
                    + QStringLiteral("\n\nOui : fusionner (le dossier de chacun rejoint le patient du cabinet).\n"
                                     "Non : garder les deux (chacun devient un autre patient).\n"
                                     "Annuler : ne rien reprendre."),
                QStringLiteral("PATIENTS DÉJÀ AU CABINET"));
            // Yes merges and No keeps both; any other answer, such as Cancel or closing the box,
            // clears the result label and imports nothing.
            if (choice == QMessageBox::Yes)
                options.duplicates = PracticeImport::Duplicates::Merge;
            else if (choice == QMessageBox::No)
                options.duplicates = PracticeImport::Duplicates::KeepBoth;
            else {
                LabelOperation->clear();
                return;
            }
            // The second run uses the chosen rule for duplicates, and its outcome, not the first
            // one's, gives the summary shown.
            outcome = PracticeImport::importFolder(m_data.database(), folder, options);
        }
        showOperation(LabelOperation, true);
        MessageBox::information(this, QStringLiteral("REPRISE"),
                                QStringLiteral("Le dossier %1 est repris dans le cabinet :\n\n%2")
                                    .arg(shown(folder), outcome.summary()));
    } catch (const DataError &e) {
        // Any DataError from either run lands here, and the doctor is told that nothing was taken
        // in.
        showOperation(LabelOperation, false);
        MessageBox::error(this, QStringLiteral("REPRISE IMPOSSIBLE"),
                          e.message() + QStringLiteral("\n\nRien n'a été repris."), e.details());
    }
}
