#pragma once

#include <QList>
#include <QString>

class Database;

// A doctor leaving the practice takes his patients and his journal into a new single-desk data
// folder, which the program opens on a desk of its own.
namespace PracticeExport {

struct Options
{
    // The doctor whose particulars, print positions and journal go: his user on the server;
    // empty for the user of the connection.
    QString doctor = {};
    // The patients taken, by their numbers in the practice; empty for every patient.
    QList<qint64> patients = {};
    // Instead, the patients of whom the doctor wrote at least one consultation (the author
    // kept in each consultation, his name as his particulars give it: "Dr Jean MARTIN").
    bool authoredPatients = false;
};

// The numbers of the patients of whom `doctor` (his user on the server; empty for the user of
// the connection) wrote at least one consultation, in order.
QList<qint64> authoredPatients(Database &practice, const QString &doctor);

// Writes the new data folder (it must not hold a data set yet) from the practice open in
// `practice`: the chosen patients with their consultations, results and letters, the practice's
// correspondents, lists, standard prescriptions and medications, the doctor's own rows. The
// patients keep their numbers. Rows and money are compared with the practice's before the new
// data set is committed. Throws DataError in French; the practice is only read. Returns what
// was written, in French.
QString exportDoctor(Database &practice, const QString &folder, const Options &options = {});

} // namespace PracticeExport
