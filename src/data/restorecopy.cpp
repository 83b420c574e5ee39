/*
 * Copies the named files of a backup folder into a target folder without ever writing over the
 * program's live data or through a link, and words each refusal or system error in French with
 * advice. Callers check with liveDataProblem, then with roomProblem fed by totalSize and
 * freeSpace, before copyInto. copyInto creates the target owner-only if needed, copies each file
 * into a hidden partial file that is synced to disk and optionally checked, and only once every
 * copy is whole moves them into place by renames. On a failure it removes the partial files and a
 * folder it made itself.
 */
#include "restorecopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStorageInfo>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include <cerrno>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#endif

namespace RestoreCopy {

namespace {

namespace fs = std::filesystem;

fs::path fsPath(const QString &path)
{
    // Goes through UTF-16 so that names with accents reach std::filesystem unchanged.
    return fs::path(path.toStdU16String());
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString trimmed(const QString &folder)
{
    // Absolute and cleaned, without trailing slashes; the root "/" is kept as it is because of the
    // size > 1 test.
    QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f;
}

// The link itself, not what it points to.
bool isLink(const QString &path)
{
    std::error_code error;
    // An error reading the entry leaves a status that is not a link, so a missing path gives
    // false.
    return fs::is_symlink(fs::symlink_status(fsPath(path), error));
}

// Both paths reach the same file or folder (same device and same file number), links followed.
bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    const bool same = fs::equivalent(fsPath(a), fsPath(b), error);
    // A missing path sets the error, so it never counts as the same file.
    return same && !error;
}

QString real(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath resolves links but is empty for a path that does not exist; the cleaned
    // path stands in then.
    return canonical.isEmpty() ? trimmed(path) : canonical;
}

bool contains(const QString &outer, const QString &inner)
{
    // The slash stops a sibling from matching: "/a/b" contains "/a/b/c" but not "/a/bc".
    return inner == outer || inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/');
}

void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
    // Syncing the folder itself makes the renames done in it last through a power cut; a failure
    // here is ignored.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
#else
    Q_UNUSED(folder);
#endif
}

bool syncFile(QFile &file)
{
    // flush moves Qt's buffer to the system first; fsync then pushes the system's cache to the
    // disk.
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

// Opens an ordinary file for reading, never through a link; the system's error, or 0.
int openPlainFile(const QString &path, QFile &file)
{
#ifdef Q_OS_UNIX
    // O_NOFOLLOW fails on a link, and O_NONBLOCK keeps the open of a pipe from hanging until fstat
    // refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return errno;
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        // Anything but a regular file is reported as ELOOP, which whatTheSystemSaid words as a
        // file that is not ordinary.
        return ELOOP;
    }
    // With AutoCloseHandle the QFile owns the descriptor from here; only a failed open leaves it
    // to close here.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return EIO;
    }
    return 0;
#else
    file.setFileName(path);
    return file.open(QIODevice::ReadOnly) ? 0 : EIO;
#endif
}

// Creates a file that did not exist, owner-only, never through a link; the system's error, or 0.
int createNewFile(const QString &path, QFile &file)
{
#ifdef Q_OS_UNIX
    // O_EXCL with O_CREAT fails on any existing name, a link included, and the mode gives read and
    // write to the owner alone from the start.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          S_IRUSR | S_IWUSR);
    if (fd < 0)
        return errno;
    if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return EIO;
    }
    return 0;
#else
    file.setFileName(path);
    return file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner) ? 0 : EIO;
#endif
}

// No file can be made on the disk of a folder any more (every file entry, "inode", taken),
// whatever room it has left.
bool noFileLeft(const QString &folder)
{
#ifdef Q_OS_UNIX
    QString existing = trimmed(folder);
    // Climbs to the nearest existing parent; the root is its own absolutePath, so the loop stops
    // there.
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).absolutePath())
        existing = QFileInfo(existing).absolutePath();
    struct statvfs disk = {};
    // A disk reporting no entry count at all (f_files 0) is never said to be out of them.
    return ::statvfs(QFile::encodeName(existing).constData(), &disk) == 0 && disk.f_files > 0 && disk.f_favail == 0;
#else
    Q_UNUSED(folder);
    return false;
#endif
}

// The disk is out of file entries rather than out of room: it says "full" for both. Making
// an empty file or folder needs an entry and hardly any room.
bool outOfFileEntries(int error, const QString &folder, bool creating)
{
    // Either the disk says no entries are left, or creating an item still failed while at least 1
    // MiB (1048576 bytes) was free, which an empty file or folder would not need.
    return error == ENOSPC && (noFileLeft(folder) || (creating && freeSpace(folder) >= 1024 * 1024));
}

} // namespace

QString whatTheSystemSaid(int error, const QString &folder, bool creating)
{
    // Tested before the switch because this case also arrives as ENOSPC.
    if (outOfFileEntries(error, folder, creating))
        return QStringLiteral("le disque ne peut plus y créer de fichier, bien qu'il lui reste de la place : "
                              "le nombre de fichiers qu'il peut contenir est atteint");
    // Each text is a lower-case clause, written to follow a colon in the callers' sentences.
    switch (error) {
    case ENOSPC:
        return QStringLiteral("le disque est plein");
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("la part du disque réservée à votre compte (quota) est atteinte");
#endif
    case EACCES:
    case EPERM:
        return QStringLiteral("votre compte n'a pas le droit d'y écrire");
    case EROFS:
        return QStringLiteral("le disque est en lecture seule");
    case ELOOP:
        return QStringLiteral("ce n'est pas un fichier ordinaire (un lien, par exemple), que la restauration ne suit pas");
    case ENOENT:
        return QStringLiteral("il est introuvable");
    case EIO:
        return QStringLiteral("le disque a signalé une erreur de lecture ou d'écriture");
    default:
        // Any other code falls back to the system's own text for it.
        return QStringLiteral("erreur du système (%1)").arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

QString advice(int error, const QString &folder, qint64 needed, bool creating)
{
    // Gives the step to take next, where whatTheSystemSaid gives the cause.
    const QString where = shown(trimmed(folder));
    if (outOfFileEntries(error, folder, creating))
        return QStringLiteral("Le disque du dossier %1 a encore %2 de libre, mais plus aucune place pour un nouveau "
                              "fichier. Supprimez des fichiers inutiles de ce disque (ou choisissez-en un autre), "
                              "puis recommencez.")
            .arg(where, sizeText(qMax<qint64>(0, freeSpace(folder))));
    switch (error) {
#ifdef EDQUOT
    case EDQUOT:
        return QStringLiteral("Supprimez des fichiers de votre compte sur ce disque, ou demandez à la personne qui "
                              "s'occupe de votre ordinateur d'augmenter votre part, puis recommencez.");
#endif
    case EACCES:
    case EPERM:
    case EROFS:
        return QStringLiteral("Vérifiez que le disque du dossier %1 est branché et modifiable, puis recommencez.")
            .arg(where);
    case EIO:
        return QStringLiteral("Vérifiez que le disque du dossier %1 est bien branché, puis recommencez.").arg(where);
    // ENOSPC and any code not listed end here, with the room needed against the room left.
    default:
        return QStringLiteral("La restauration demande %1 d'espace libre ; le disque du dossier %2 en a %3. "
                              "Libérez de la place (ou vérifiez que le disque est branché et modifiable), "
                              "puis recommencez.")
            .arg(sizeText(needed), where, sizeText(qMax<qint64>(0, freeSpace(folder))));
    }
}

qint64 freeSpace(const QString &folder)
{
    // A folder not made yet is measured on the disk of its nearest existing parent.
    QString existing = trimmed(folder);
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).absolutePath())
        existing = QFileInfo(existing).absolutePath();
    // The result is -1 when QStorageInfo cannot measure the disk, which roomProblem treats as
    // unknown.
    return QStorageInfo(existing).bytesAvailable();
}

QString liveDataProblem(const QString &sourceFolder, const QString &newFolder, const QString &dataFolder,
                        const QStringList &names)
{
    // Returns an empty text when the copy may go ahead, otherwise the first problem found, checked
    // in this order.
    const QString source = trimmed(sourceFolder);
    const QString target = trimmed(newFolder);
    const QString data = trimmed(dataFolder);
    const QString kept = QStringLiteral("\nRien n'a été copié ; vos données sont inchangées.");
    const QString linkProblem =
        QStringLiteral("%1\nest un lien vers un autre emplacement. La restauration n'écrit jamais à travers un lien, "
                       "qui pourrait mener aux données en service.")
        + kept + QStringLiteral("\n\nSupprimez ce lien ou renommez-le, puis recommencez.");
    const QString liveProblem =
        QStringLiteral("La restauration écrirait sur les données en service de Tavolix :\n%1\n"
                       "est le dossier des données (ou l'un de ses fichiers) sous un autre nom.")
        + kept + QStringLiteral("\n\nLe dossier des données et le dossier %2 doivent être deux dossiers distincts.");

    // A link as target is refused before anything is resolved, wherever it points.
    if (isLink(target))
        return QStringLiteral("Le dossier ") + linkProblem.arg(shown(target));
    if (QFileInfo::exists(target)) {
        const QString realTarget = real(target);
        const QString realData = real(data);
        // Refused when the target is the data folder, lies inside it or holds it, compared on
        // resolved paths and by device and file number.
        if (sameFile(target, data) || contains(realTarget, realData) || contains(realData, realTarget))
            return liveProblem.arg(shown(target), shown(target));
        // Also refused when the target is the backup folder itself or lies inside it.
        if (sameFile(target, source) || contains(real(source), realTarget))
            return QStringLiteral("Le dossier de la sauvegarde :\n%1\nest celui où la restauration écrit ses "
                                  "copies.%2\n\nChoisissez le dossier qui contient la sauvegarde.")
                .arg(shown(source), kept);
    }
    if (sameFile(source, data))
        return liveProblem.arg(shown(source), shown(target));

    for (const QString &name : names) {
        const QString from = source + u'/' + name;
        const QString to = target + u'/' + name;
        const QString live = data + u'/' + name;
        // Catches a backup or target file that is a live file under another name, such as a hard
        // link.
        if (sameFile(from, live) || sameFile(to, live))
            return liveProblem.arg(shown(sameFile(from, live) ? from : to), shown(target));
        if (isLink(to))
            return QStringLiteral("Le fichier ") + linkProblem.arg(shown(to));
    }
    return {};
}

QString sizeText(qint64 bytes)
{
    // A French locale gives a decimal comma: 1536 bytes make 1.5 Ko, shown as "1,5 Ko"; 1023 stays
    // "1023 octets".
    const QLocale french(QLocale::French, QLocale::France);
    if (bytes < 1024)
        return QStringLiteral("%1 octets").arg(bytes);
    const char *units[] = {"Ko", "Mo", "Go", "To"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    // Stops at To, so larger sizes are shown as many To.
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(french.toString(value, 'f', 1), QString::fromLatin1(units[unit]));
}

QString roomProblem(qint64 needed, qint64 available, const QString &folder)
{
    // An unknown free space (-1) does not block the restore.
    if (available < 0 || needed <= available)
        return {};
    return QStringLiteral("La restauration demande %1 d'espace libre sur le disque du dossier :\n%2\n"
                          "mais ce disque n'en a plus que %3. Rien n'a été copié ; vos données sont inchangées.\n\n"
                          "Libérez de la place sur ce disque, puis recommencez.")
        .arg(sizeText(needed), shown(trimmed(folder)), sizeText(available));
}

qint64 totalSize(const QString &folder, const QStringList &names)
{
    qint64 total = 0;
    for (const QString &name : names)
        total += QFileInfo(trimmed(folder) + u'/' + name).size();
    return total;
}

Outcome copyInto(const QString &sourceFolder, const QStringList &names, const QString &newFolder, qint64 needed,
                 const Check &check, const Fault &fault)
{
    const QString source = trimmed(sourceFolder);
    const QString target = trimmed(newFolder);
    const QFile::Permissions ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    // A non-zero value from fault stands for the system's error at that path, given before the
    // real call is made.
    auto faultAt = [&](const QString &path) { return fault ? fault(path) : 0; };

    bool created = false;
    if (!QFileInfo::exists(target) && !isLink(target)) {
        // Cleared so that a mkdir failure that leaves errno unset is reported as EIO.
        errno = 0;
        int error = faultAt(target);
        if (error == 0 && !QDir().mkdir(target, ownerOnlyFolder))
            error = errno != 0 ? errno : EIO;
        if (error != 0)
            return {QStringLiteral("Le dossier :\n%1\nn'a pas pu être créé : %2. Rien n'a été copié ; vos données "
                                   "sont inchangées.\n\n%3")
                        .arg(shown(target), whatTheSystemSaid(error, target, true), advice(error, target, needed, true)),
                    QString::fromLocal8Bit(std::strerror(error))};
        // Only a folder made here is removed again on failure.
        created = true;
    } else if (!QFileInfo(target).isDir() || isLink(target)) {
        return {QStringLiteral("%1\nn'est pas un dossier : la restauration ne peut pas y écrire. Rien n'a été "
                               "copié ; vos données sont inchangées.\n\nDéplacez ou renommez ce fichier, puis "
                               "recommencez.").arg(shown(target)),
                {}};
    } else {
        // A folder left by an earlier restore is the doctor's own: made owner-only as well.
        QFile::setPermissions(target, ownerOnlyFolder);
    }

    // Every partial file created so far, so that fail can remove them all.
    std::vector<std::pair<QString, QString>> partials; // partial copy, its place
    // Removes every partial file, then the target folder if it was made here (rmdir only removes
    // an empty folder), and joins the message with advice for the error.
    auto fail = [&](const QString &what, const QString &details, int error, bool creating = false) {
        for (const auto &[partial, place] : partials)
            QFile::remove(partial);
        if (created)
            QDir().rmdir(target);
        return Outcome{QStringLiteral("%1\nCe qui avait été copié a été effacé ; vos données sont inchangées.\n\n%2")
                           .arg(what, advice(error, target, needed, creating)),
                       details};
    };

    for (const QString &name : names) {
        const QString from = source + u'/' + name;
        // A hidden ".name.partial" name keeps each copy away from its real name until every file
        // is whole.
        const QString partial = target + QStringLiteral("/.") + name + QStringLiteral(".partial");
        const QString place = target + u'/' + name;
        std::error_code ignored;
        // Clears a partial file left by an earlier attempt, which createNewFile would otherwise
        // refuse as an existing name.
        fs::remove(fsPath(partial), ignored); // a link there is removed, never followed

        // A link put in the backup since its list was read is not followed either.
        QFile in;
        int error = openPlainFile(from, in);
        if (error != 0)
            return fail(QStringLiteral("Le fichier %1 de la sauvegarde n'a pas pu être lu : %2.")
                            .arg(shown(from), whatTheSystemSaid(error, target, false)),
                        QString::fromLocal8Bit(std::strerror(error)), 0);
        // Created here and now, owner-only before a byte is written; an existing name is refused.
        QFile out;
        error = faultAt(partial);
        if (error == 0)
            error = createNewFile(partial, out);
        if (error != 0)
            return fail(QStringLiteral("La copie de %1 n'a pas pu être créée dans le dossier %2 : %3.")
                            .arg(name, shown(target), whatTheSystemSaid(error, target, true)),
                        QString::fromLocal8Bit(std::strerror(error)), error, true);
        partials.emplace_back(partial, place);
        bool written = true;
        // Reads in 1 MiB pieces; an empty read before the end, or a short write, ends the loop as
        // a failure.
        while (written && !in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            written = !chunk.isEmpty() && out.write(chunk) == chunk.size();
        }
        // Cleared so that writeError holds only what flush or fsync reported.
        errno = 0;
        written = written && in.error() == QFileDevice::NoError && syncFile(out);
        const int writeError = errno;
        const QString outError = out.errorString();
        out.close();
        // Checked again after close, which can report an error of its own.
        if (!written || out.error() != QFileDevice::NoError)
            return fail(QStringLiteral("La copie de %1 dans le dossier %2 n'a pas pu être écrite en entier.")
                            .arg(name, shown(target)),
                        outError, writeError);
        if (check) {
            QString details;
            // A non-empty problem from check fails the whole copy, with the details the check
            // gave.
            const QString problem = check(partial, name, &details);
            if (!problem.isEmpty())
                return fail(problem, details, 0);
        }
    }

    // Every copy is whole and checked: they take their places, each by a rename that replaces
    // the directory entry and never writes into the file (or link) that was there.
    for (std::size_t i = 0; i < partials.size(); ++i) {
        std::error_code error;
        fs::rename(fsPath(partials[i].first), fsPath(partials[i].second), error);
        if (error) {
            // The copies before i are already in place and have no partial file left; after the
            // erase, front() is the copy whose rename failed, named in the message.
            partials.erase(partials.begin(), partials.begin() + qsizetype(i));
            return fail(QStringLiteral("La copie de %1 n'a pas pu être mise en place dans le dossier %2.")
                            .arg(QFileInfo(partials.front().second).fileName(), shown(target)),
                        QString::fromStdString(error.message()), error.value());
        }
    }
    // The new folder entries are synced only after every rename has succeeded.
    syncFolder(target);
    return {};
}

} // namespace RestoreCopy
