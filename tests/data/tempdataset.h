#pragma once

#include "data/clock.h"
#include "data/database.h"

#include <QTemporaryDir>
#include <QTest>

// A fresh data set in a temporary folder, opened with a fixed clock.
struct TempDataSet
{
    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2025, 6, 15), QTime(10, 0))};
    Database db{clock};

    TempDataSet()
    {
        QVERIFY2(dir.isValid(), "no temporary folder");
        db.open(dir.path());
    }
};
