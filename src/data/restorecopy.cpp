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

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace RestoreCopy {

namespace {

namespace fs = std::filesystem;

fs::path fsPath(const QString &path)
{
    return fs::path(path.toStdU16String());
}

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

QString trimmed(const QString &folder)
{
    QString f = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    while (f.size() > 1 && f.endsWith(u'/'))
        f.chop(1);
    return f;
}

// The link itself, not what it points to.
bool isLink(const QString &path)
{
    std::error_code error;
    return fs::is_symlink(fs::symlink_status(fsPath(path), error));
}

// Both paths reach the same file or folder (same device and same file number), links followed.
bool sameFile(const QString &a, const QString &b)
{
    std::error_code error;
    const bool same = fs::equivalent(fsPath(a), fsPath(b), error);
    return same && !error;
}

QString real(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? trimmed(path) : canonical;
}

bool contains(const QString &outer, const QString &inner)
{
    return inner == outer || inner.startsWith(outer.endsWith(u'/') ? outer : outer + u'/');
}

void syncFolder(const QString &folder)
{
#ifdef Q_OS_UNIX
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
    if (!file.flush())
        return false;
#ifdef Q_OS_UNIX
    return ::fsync(file.handle()) == 0;
#else
    return true;
#endif
}

} // namespace

qint64 freeSpace(const QString &folder)
{
    // A folder not made yet is measured on the disk of its nearest existing parent.
    QString existing = trimmed(folder);
    while (!QFileInfo::exists(existing) && existing != QFileInfo(existing).absolutePath())
        existing = QFileInfo(existing).absolutePath();
    return QStorageInfo(existing).bytesAvailable();
}

QString liveDataProblem(const QString &sourceFolder, const QString &newFolder, const QString &dataFolder,
                        const QStringList &names)
{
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

    if (isLink(target))
        return QStringLiteral("Le dossier ") + linkProblem.arg(shown(target));
    if (QFileInfo::exists(target)) {
        const QString realTarget = real(target);
        const QString realData = real(data);
        if (sameFile(target, data) || contains(realTarget, realData) || contains(realData, realTarget))
            return liveProblem.arg(shown(target), shown(target));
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
        if (sameFile(from, live) || sameFile(to, live))
            return liveProblem.arg(shown(sameFile(from, live) ? from : to), shown(target));
        if (isLink(to))
            return QStringLiteral("Le fichier ") + linkProblem.arg(shown(to));
    }
    return {};
}

QString sizeText(qint64 bytes)
{
    const QLocale french(QLocale::French, QLocale::France);
    if (bytes < 1024)
        return QStringLiteral("%1 octets").arg(bytes);
    const char *units[] = {"Ko", "Mo", "Go", "To"};
    double value = double(bytes) / 1024.0;
    int unit = 0;
    while (value >= 1024.0 && unit < 3) {
        value /= 1024.0;
        ++unit;
    }
    return QStringLiteral("%1 %2").arg(french.toString(value, 'f', 1), QString::fromLatin1(units[unit]));
}

QString roomProblem(qint64 needed, qint64 available, const QString &folder)
{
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
                 const Check &check)
{
    const QString source = trimmed(sourceFolder);
    const QString target = trimmed(newFolder);
    const QFile::Permissions ownerOnlyFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const QFile::Permissions ownerOnlyFile = QFile::ReadOwner | QFile::WriteOwner;

    bool created = false;
    if (!QFileInfo::exists(target) && !isLink(target)) {
        if (!QDir().mkdir(target, ownerOnlyFolder))
            return {QStringLiteral("Le dossier :\n%1\nn'a pas pu être créé. Rien n'a été copié ; vos données sont "
                                   "inchangées.\n\nVérifiez que le dossier qui contient celui des données est "
                                   "modifiable, puis recommencez.").arg(shown(target)),
                    {}};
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

    std::vector<std::pair<QString, QString>> partials; // partial copy, its place
    auto fail = [&](const QString &what, const QString &details) {
        for (const auto &[partial, place] : partials)
            QFile::remove(partial);
        if (created)
            QDir().rmdir(target);
        return Outcome{QStringLiteral("%1\nCe qui avait été copié a été effacé ; vos données sont inchangées.\n\n"
                                      "La restauration demande %2 d'espace libre ; le disque du dossier %3 en a %4. "
                                      "Libérez de la place (ou vérifiez que le disque est branché et modifiable), "
                                      "puis recommencez.")
                           .arg(what, sizeText(needed), shown(target), sizeText(qMax<qint64>(0, freeSpace(target)))),
                       details};
    };

    for (const QString &name : names) {
        const QString from = source + u'/' + name;
        const QString partial = target + QStringLiteral("/.") + name + QStringLiteral(".partial");
        const QString place = target + u'/' + name;
        std::error_code ignored;
        fs::remove(fsPath(partial), ignored); // a link there is removed, never followed

        QFile in(from);
        if (!in.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("Le fichier %1 de la sauvegarde n'a pas pu être lu.").arg(shown(from)),
                        in.errorString());
        QFile out(partial);
        // Created here and now, owner-only before a byte is written; an existing name is refused.
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnlyFile))
            return fail(QStringLiteral("La copie de %1 n'a pas pu être créée dans le dossier %2.")
                            .arg(name, shown(target)),
                        out.errorString());
        partials.emplace_back(partial, place);
        bool written = true;
        while (written && !in.atEnd()) {
            const QByteArray chunk = in.read(1 << 20);
            written = !chunk.isEmpty() && out.write(chunk) == chunk.size();
        }
        written = written && in.error() == QFileDevice::NoError && syncFile(out);
        const QString outError = out.errorString();
        out.close();
        if (!written || out.error() != QFileDevice::NoError)
            return fail(QStringLiteral("La copie de %1 dans le dossier %2 n'a pas pu être écrite en entier.")
                            .arg(name, shown(target)),
                        outError);
        if (check) {
            QString details;
            const QString problem = check(partial, name, &details);
            if (!problem.isEmpty())
                return fail(problem, details);
        }
    }

    // Every copy is whole and checked: they take their places, each by a rename that replaces
    // the directory entry and never writes into the file (or link) that was there.
    for (std::size_t i = 0; i < partials.size(); ++i) {
        std::error_code error;
        fs::rename(fsPath(partials[i].first), fsPath(partials[i].second), error);
        if (error) {
            partials.erase(partials.begin(), partials.begin() + qsizetype(i));
            return fail(QStringLiteral("La copie de %1 n'a pas pu être mise en place dans le dossier %2.")
                            .arg(QFileInfo(partials.front().second).fileName(), shown(target)),
                        QString::fromStdString(error.message()));
        }
    }
    syncFolder(target);
    return {};
}

} // namespace RestoreCopy
