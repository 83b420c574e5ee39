#pragma once

#include "serverconnection.h"

#include <QDate>
#include <QString>
#include <QStringList>

class Database;

// Backups of a practice's server, with PostgreSQL's own tools: pg_dump writes the practice's
// base in its custom format, pg_restore reads it back. Every function throws DataError, in
// French, when it cannot do what it says; then nothing of the practice has changed.
namespace PracticeBackup {

// The backup of a day, as a practice's folder of backups lists it: "cabinet-2026-12-13.dump".
QString fileName(const QString &database, const QDate &day);

// Writes the backup of the practice (the base of `server`) into folder, readable by its owner
// only, beside it the rows of each table at that instant ("….dump.lignes"); reads it back whole
// (pg_restore --list) before it replaces an older backup of the same day; then dates the
// practice's last backup `today`. Returns the backup's path.
QString backup(const ServerConnection &server, const QString &folder, const QDate &today);

// The other workstations connected to the practice's base, as the doctor knows them: « dr_martin
// (poste 192.168.1.12) ». Empty when there is none.
QStringList otherWorkstations(const ServerConnection &server);
// The same, seen from a workstation's own connection, which is not counted among them.
QStringList otherWorkstations(const Database &practice);

// Puts a backup in place of the practice's base: refused while another workstation is
// connected (they are named); restored into a new base first, whose structure and rows are
// checked against the backup; only then the practice's base is renamed aside
// ("<base>_avant_<date>_<time>", kept) and the new one takes its name. Returns the name of
// the base set aside.
QString restore(const ServerConnection &administrator, const QString &backupFile, const QDateTime &now);

} // namespace PracticeBackup
