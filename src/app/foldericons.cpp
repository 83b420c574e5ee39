/*
 * Gives the backup lists icons and type names from each name's extension alone, without reading
 * the file; folders are called Dossier.
 */
#include "app/foldericons.h"

#include <QMimeDatabase>

namespace BackupFolders {

QIcon NameOnlyIconProvider::icon(const QFileInfo &info) const
{
    if (info.isDir())
        return QFileIconProvider::icon(QFileIconProvider::Folder);
    const QMimeType mime = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // Uses the type's theme icon, else its generic icon, else the plain file icon.
    return QIcon::fromTheme(mime.iconName(), QIcon::fromTheme(mime.genericIconName(),
                                                             QFileIconProvider::icon(QFileIconProvider::File)));
}

QString NameOnlyIconProvider::type(const QFileInfo &info) const
{
    if (info.isDir())
        return QStringLiteral("Dossier");
    return QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).comment();
}

} // namespace BackupFolders
