#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The folders and files of a backup and of a restore.
namespace BackupFolders {

// A folder followed by "/", unless it already ends with one (the root "/").
QString withSeparator(const QString &folder);

// Beside the data folder (given without a trailing separator): the folder that a restore
// fills, ".../DATANew/", and the name the live folder takes when the user swaps them, ".../DATAOLD".
QString newFolder(const QString &dataFolder);
QString oldFolder(const QString &dataFolder);

// The warning shown before the program ends after a restore: what to rename, with real paths.
QString restoreWarning(const QString &dataFolder);

// True when folder is the data folder itself or a folder inside it (links followed).
bool isInside(const QString &folder, const QString &dataFolder);
// True when both name the same folder (links followed).
bool sameFolder(const QString &a, const QString &b);

// The ordinary files of a folder as the file list shows them: no hidden file, no folder, in
// name order.
QStringList folderFiles(const QString &folder);

// The files of a folder that a backup or a restore copies: the ordinary files that isCopied
// keeps. Links of every kind (to a file, to a folder, leading nowhere) and special files are
// left out, never followed.
QStringList copiedFiles(const QString &folder);

// Files that a copy leaves out: the lock of the running program, and the journals and partial
// copies of the database engine, which belong to the one file beside them.
bool isCopied(const QString &fileName);

// Copies one file, replacing an older copy; false when the copy failed or `from` is a link.
bool copyFile(const QString &from, const QString &to);

// File systems of the kernel (proc, sysfs, ...) that are not offered as drives.
bool isPseudoFileSystem(const QByteArray &type);

} // namespace BackupFolders
