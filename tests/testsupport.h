#pragma once

#include "app/program.h"
#include "data/clock.h"

#include <QTemporaryDir>
#include <QUrl>
#include <memory>

// The whole program started on a fresh temporary data folder, with a fixed clock, message
// boxes answered by the test, and addresses caught instead of opened.
struct ProgramFixture
{
    ProgramFixture();
    ~ProgramFixture();

    // Starts the program (the folder may be filled before), on a subfolder of the temporary
    // folder when one is named (for what lives beside the data folder).
    Program &start(const QString &subfolder = QString());
    // Types the accepted access code into the main window.
    void unlock();
    // Opens the data the program worked on (its folder, or its base on the test server) once
    // the program is gone, as its next start would.
    void reopen(Database &db) const;

    QTemporaryDir dir;
    FixedClock clock{QDateTime(QDate(2026, 12, 12), QTime(10, 30))};
    // How the next start opens the data set.
    DatabaseOptions databaseOptions;
    std::unique_ptr<Program> program;
    QString dataFolder;
    QList<QUrl> openedUrls;
    // What the desktop answers: false as when no program can open an address.
    bool urlsOpen = true;
};

// A control of a window, found by its object name as the doctor points at it. A name that
// the window does not have ends the test program with that name.
template<typename Control>
Control *child(const QObject &window, const QString &name)
{
    auto *found = window.findChild<Control *>(name);
    if (!found)
        qFatal("%s has no %s named %s", qPrintable(window.objectName()), Control::staticMetaObject.className(),
               qPrintable(name));
    return found;
}
template<typename Control>
Control *child(const QObject &window, const char *name)
{
    return child<Control>(window, QString::fromLatin1(name));
}

// Prepares a test program: headless French translations and scripted message boxes.
void initTestProgram();
