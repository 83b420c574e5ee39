#pragma once

#include <QString>
#include <QStringList>

// The files that the database engine and the program's lock keep beside the data file.
// Written out here only, so that another engine changes this one unit.
namespace EngineFiles {

// The lock file that keeps a second copy of the program off the data folder.
QString lockFileName();
// The suffixes of the journals the engine may leave beside a database file ("-journal", ...).
QStringList journalSuffixes();
// The rollback journal of a database file, the one a cut write leaves behind.
QString rollbackJournalOf(const QString &databasePath);
// The name under which a copy of a database file's rollback journal is kept beside a copy of
// that file: no engine takes it for a journal, so opening the copy never plays it back.
QString keptJournalOf(const QString &databasePath);
// True for the lock and for an engine journal: files that belong to the running data set.
bool belongsToEngine(const QString &fileName);
// Removes the journals left beside a database file: one that does not belong to the file
// would be played back into it.
void removeJournals(const QString &databasePath);

} // namespace EngineFiles
