/*
 * Works out the folders that a restore fills and swaps beside the data folder, compares folders by
 * their real paths, and picks and copies the files of a backup or a restore. copiedFiles narrows
 * folderFiles with isCopied and with a second check that each entry is a regular file and not a
 * link. copyFile checks for a link again just before copying, since the folder may change between
 * the listing and the copy.
 */
#include "backupfolders.h"

#include "enginefiles.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace BackupFolders {

namespace {

QString trimmed(const QString &folder)
{
    // Trailing slashes are cut down to the last character, so the root stays "/".
    QString f = QDir::cleanPath(folder);
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f;
}

// The real path of a folder; one that does not exist yet keeps its cleaned absolute path.
QString real(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, hence the fallback.
    return canonical.isEmpty() ? trimmed(info.absoluteFilePath()) : canonical;
}

} // namespace

QString withSeparator(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

QString newFolder(const QString &dataFolder)
{
    // Appended with no separator: "/home/DATA" gives the sibling "/home/DATANew/".
    return trimmed(dataFolder) + QStringLiteral("New/");
}

QString oldFolder(const QString &dataFolder)
{
    return trimmed(dataFolder) + QStringLiteral("OLD");
}

QString restoreWarning(const QString &dataFolder)
{
    const QString data = QDir::toNativeSeparators(trimmed(dataFolder));
    const QString old = QDir::toNativeSeparators(oldFolder(dataFolder));
    // trimmed drops the trailing "/" of newFolder, so all three paths read alike.
    const QString fresh = QDir::toNativeSeparators(trimmed(newFolder(dataFolder)));
    return QStringLiteral("Tavolix va se fermer. Renomer le répertoire :\n\n"
                          "%1  en  %2\n\n"
                          "et le répertoire :\n\n"
                          "%3  en %1")
        .arg(data, old, fresh);
}

bool isInside(const QString &folder, const QString &dataFolder)
{
    const QString f = real(folder);
    const QString data = real(dataFolder);
    // The separator keeps a sibling out: "/data2" does not start with "/data/".
    return f == data || f.startsWith(withSeparator(data));
}

bool sameFolder(const QString &a, const QString &b)
{
    return real(a) == real(b);
}

QStringList folderFiles(const QString &folder)
{
    // Links are no ordinary files: listed, they would be copied as the file they lead to.
    return QDir(folder).entryList(QDir::Files | QDir::NoSymLinks | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QStringList copiedFiles(const QString &folder)
{
    QStringList out;
    for (const QString &name : folderFiles(folder)) {
        std::error_code error;
        // symlink_status does not follow a link, so a link to a regular file fails
        // is_regular_file; an entry whose status cannot be read is dropped too.
        const auto status = std::filesystem::symlink_status(std::filesystem::path((folder + u'/' + name).toStdU16String()), error);
        if (isCopied(name) && !error && std::filesystem::is_regular_file(status))
            out << name;
    }
    return out;
}

bool isCopied(const QString &fileName)
{
    // The name is lower-cased, so ".PARTIAL" is left out as well.
    return !EngineFiles::belongsToEngine(fileName) && !fileName.toLower().endsWith(QStringLiteral(".partial"));
}

bool copyFile(const QString &from, const QString &to)
{
    std::error_code error;
    // A link put there since the list was read is not followed either.
    if (std::filesystem::is_symlink(std::filesystem::symlink_status(std::filesystem::path(from.toStdU16String()), error)))
        return false;
    // The error_code overload reports a failure through its result and error rather than by
    // throwing.
    return std::filesystem::copy_file(std::filesystem::path(from.toStdU16String()),
                                      std::filesystem::path(to.toStdU16String()),
                                      std::filesystem::copy_options::overwrite_existing, error)
           && !error;
}

bool isPseudoFileSystem(const QByteArray &type)
{
    static const QByteArrayList pseudo = {
        "proc", "sysfs", "devtmpfs", "devpts", "tmpfs", "cgroup", "cgroup2", "securityfs", "pstore", "bpf",
        "debugfs", "tracefs", "configfs", "fusectl", "mqueue", "hugetlbfs", "autofs", "binfmt_misc",
        "efivarfs", "nsfs", "rpc_pipefs", "overlay", "squashfs", "ramfs", "fuse.portal", "fuse.gvfsd-fuse"};
    // The mount's type name must match exactly, capitals included.
    return pseudo.contains(type);
}

} // namespace BackupFolders
