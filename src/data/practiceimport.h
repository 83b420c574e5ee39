#pragma once

#include <QList>
#include <QString>
#include <functional>

class Database;

// A doctor's single-desk data folder brought onto the practice's server, and the reverse.
//
// The import reads the folder's data file opened read-only (nothing of the folder is ever
// written) and writes everything in one transaction of the server: the patients and their
// consultations, results and letters, the correspondents, standard prescriptions and
// medications (a row the practice already holds identically is not doubled), the pick lists
// (their lines added to the practice's), and, as the importing doctor's own, his particulars,
// print positions and journal. Before the commit the rows and the sums of money written are
// compared with the folder's: any difference, any error, and nothing is kept.
namespace PracticeImport {

// A patient of the folder whom the practice seems to know already.
struct Duplicate
{
    qint64 folderPatient = 0;   // his number in the folder
    qint64 practicePatient = 0; // the practice's patient he matches
    QString text;               // the pair, in French, for the list shown to the doctor
};

enum class Duplicates {
    Refuse,   // list them and write nothing: the doctor chooses, then imports again
    Merge,    // the folder's records go to the practice's patient, whose empty fields are filled
    KeepBoth, // the folder's patient is added as another patient
};

struct Options
{
    // The doctor whose particulars, print positions and journal the folder's become: his user
    // on the server; empty for the user of the connection.
    QString doctor = {};
    Duplicates duplicates = Duplicates::Refuse;
    // Told after each batch of rows written; what it throws ends the import, nothing kept.
    std::function<void(const QString &table, qint64 rowsWritten)> progress = {};
};

// What one table received.
struct TableCount
{
    QString table;
    qint64 inFolder = 0; // rows of the folder
    qint64 written = 0;  // rows added to the practice
    qint64 folded = 0;   // rows already held (identical rows, merged patients, list lines)
    qint64 skipped = 0;  // records of a patient the folder does not hold, left out
};

struct Outcome
{
    bool imported = false;        // false: duplicates found with Duplicates::Refuse, nothing written
    QList<Duplicate> duplicates;  // the pairs found, whatever the choice
    QList<TableCount> tables;
    QString summary() const;      // in French, table by table
};

// Imports the data folder into the practice open in `practice` (a server). Throws DataError,
// in French, when the folder holds no readable data set of Tavolix, when the practice is not
// on a server, or when anything fails or does not check out: then nothing has been written.
Outcome importFolder(Database &practice, const QString &folder, const Options &options = {});

// The pairs, one a line, with what the doctor can do about them.
QString duplicatesText(const QList<Duplicate> &duplicates);

} // namespace PracticeImport
