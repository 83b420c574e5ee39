#pragma once

#include "record.h"

#include <QString>

class QObject;

// What one write did to one table, told to every cursor of the data set so that the cursors
// of that table place, move or drop the row in their own views without reading them again.
struct RowChange
{
    enum class Kind {
        Inserted,
        Updated,
        Deleted,
        Wholesale, // written outside the cursors: every view of the table is read again
    };
    QString table;
    const QObject *writer = nullptr; // the cursor that wrote, which has placed the row already
    bool elsewhere = false;          // written by another workstation, heard from the server
    Kind kind = Kind::Wholesale;
    qint64 rowId = 0;
    Record before; // the row as it was (updated, deleted); no definition when unknown
    Record after;  // the row as written (inserted, updated)
};
