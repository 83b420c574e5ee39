/*
 * Names the lock and journal files kept beside a data file and tells them apart from the user's
 * files; removeJournals deletes each journal of one database path and ignores any that is absent.
 */
#include "enginefiles.h"

#include <QFile>

namespace EngineFiles {

QString lockFileName()
{
    return QStringLiteral("tavolix.lock");
}

QStringList journalSuffixes()
{
    return {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")};
}

QString rollbackJournalOf(const QString &databasePath)
{
    return databasePath + QStringLiteral("-journal");
}

QString keptJournalOf(const QString &databasePath)
{
    return rollbackJournalOf(databasePath) + QStringLiteral(".copie");
}

bool belongsToEngine(const QString &fileName)
{
    // Lower-cased so that "DATA.DB-WAL" matches too. "x.db-journal.copie" ends with none of the
    // suffixes, so a kept journal is not taken for a live one.
    const QString name = fileName.toLower();
    if (name.startsWith(lockFileName()))
        return true;
    for (const QString &suffix : journalSuffixes())
        if (name.endsWith(suffix))
            return true;
    return false;
}

void removeJournals(const QString &databasePath)
{
    for (const QString &suffix : journalSuffixes())
        QFile::remove(databasePath + suffix);
}

} // namespace EngineFiles
