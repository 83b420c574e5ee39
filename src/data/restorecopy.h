#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <functional>

// How a restore writes a backup into the folder beside the data folder: never into the live
// data, never through a link, only when the disk has room, and all of it or nothing.
namespace RestoreCopy {

// Why copying the files `names` of sourceFolder into newFolder could read or write the live
// data of dataFolder (the same folder or file reached through a link, a hard link, a folder
// inside the other), or write through a symbolic link; in French, empty when it cannot.
QString liveDataProblem(const QString &sourceFolder, const QString &newFolder, const QString &dataFolder,
                        const QStringList &names);

// A size as the doctor reads it: "850 octets", "12,4 Ko", "3,2 Mo", "1,5 Go".
QString sizeText(qint64 bytes);
// Empty when `available` bytes hold `needed` bytes; else the French message that says both.
QString roomProblem(qint64 needed, qint64 available, const QString &folder);

struct Outcome
{
    QString problem; // in French, empty on success
    QString details; // the system's own words, for the details section
    bool succeeded() const { return problem.isEmpty(); }
};

// Checks a copied file before it takes its place; empty when sound, else the French problem.
using Check = std::function<QString(const QString &copyPath, const QString &name, QString *details)>;

// Tests: the system's error (errno) to take as the answer to creating the file or folder at
// a path, 0 for none; the disks that fail on demand.
using Fault = std::function<int(const QString &path)>;

// Copies the files `names` of sourceFolder into newFolder, created owner-only when missing,
// each read never through a link, under a hidden partial name written owner-only and synced,
// checked with `check`, then all renamed into place. On any failure every partial copy is
// removed, and newFolder too when this call created it; the message says what failed, and
// `needed`, the size the copy asked for, when room was what lacked.
Outcome copyInto(const QString &sourceFolder, const QStringList &names, const QString &newFolder, qint64 needed,
                 const Check &check, const Fault &fault = {});

// A system error (errno) met while writing into folder (creating a file or folder, or not),
// in French; and what to do about it, with the size the restore needs. A disk "full" when a
// file is made, or with no file entry left, is told as what it is: no file can be made there.
QString whatTheSystemSaid(int error, const QString &folder, bool creating);
QString advice(int error, const QString &folder, qint64 needed, bool creating);

// The free space of the disk that holds (or will hold) a folder; -1 when unknown.
qint64 freeSpace(const QString &folder);

// The total size of the files `names` of a folder.
qint64 totalSize(const QString &folder, const QStringList &names);

} // namespace RestoreCopy
