#pragma once

// What the benchmarks share: medians, and the program started on a folder until its main
// window is on screen.
#include "timing.h"

#include "app/fiche_menu.h"
#include "app/program.h"
#include "data/clock.h"
#include "data/dataerror.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringList>
#include <QTextStream>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace Bench {

// A key typed into a line edit as the window gets it: press and release.
inline void typeKey(QWidget *editor, QChar c)
{
    const Qt::Key key = Qt::Key(c.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(editor, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
    QApplication::sendEvent(editor, &release);
}

// The names typed, a key at a time, into the patient list's search box.
inline QStringList searchedNames()
{
    return {QStringLiteral("MARTIN"), QStringLiteral("DUBOIS"), QStringLiteral("LEFEBVRE"),
            QStringLiteral("GARNIER"), QStringLiteral("ROUSSEAU"), QStringLiteral("PETIT")};
}

// The medians of every keystroke of the searched names, typed `rounds` times into the search
// box; the first `warmUpRounds` are left out of the figures.
inline Timing searchKeystrokes(QLineEdit *search, int rounds, int warmUpRounds = 0)
{
    search->setFocus();
    std::vector<double> wall, cpu;
    QElapsedTimer t;
    for (int round = 0; round < rounds; ++round) {
        for (const QString &name : searchedNames()) {
            search->clear();
            for (QChar c : name) {
                const double c0 = threadCpuMs();
                t.start();
                typeKey(search, c);
                if (round >= warmUpRounds)
                    wall.push_back(msSince(t)), cpu.push_back(threadCpuMs() - c0);
            }
        }
    }
    return {median(wall), median(cpu)};
}

inline bool exposed(const QWidget &w)
{
    return w.windowHandle() && w.windowHandle()->isExposed();
}

// Runs the event loop until `done`, for 20 seconds at most.
inline void waitUntil(const std::function<bool()> &done, const char *what)
{
    QElapsedTimer limit;
    limit.start();
    while (!done() && limit.elapsed() < 20000)
        QCoreApplication::processEvents();
    if (!done())
        throw DataError(QString::fromLatin1(what));
}

inline const Clock &systemClock()
{
    static const Clock clock;
    return clock;
}

// The program started on a folder, its main window on screen.
inline std::unique_ptr<Program> startProgram(const QString &folder, const DatabaseOptions &options = {})
{
    auto program = std::make_unique<Program>(folder, systemClock(), options);
    program->start();
    waitUntil([&] { return exposed(program->ficheMenu()); }, "main window never shown");
    return program;
}

inline void stopProgram(std::unique_ptr<Program> &program)
{
    program.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// One timed line against its target: "<what>   1.234 ms  <= 5 ms  ok".
inline void targetLine(QTextStream &out, int width, const char *what, double ms, double target)
{
    out << qSetFieldWidth(width) << Qt::left << what << qSetFieldWidth(0) << QString::number(ms, 'f', 3) << " ms  <= "
        << target << " ms  " << (ms <= target ? "ok" : "OVER") << Qt::endl;
}

// Before the application is made: offscreen unless told otherwise, and without the warnings the
// offscreen platform gives at each start (it cannot raise a window).
inline void headlessAndQuiet()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type != QtDebugMsg && !message.contains(QStringLiteral("does not support raise"))
            && !message.startsWith(QStringLiteral("QStandardPaths:")))
            QTextStream(stderr) << message << Qt::endl;
    });
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The main of a benchmark of the whole program on a large data folder: `name <folder>`, or
// `name --memory <folder>` for the child that measures the memory of a start.
inline int programBenchMain(int argc, char **argv, const char *name, int (*run)(const QString &),
                            int (*memoryChild)(const QString &))
{
    headlessAndQuiet();
    QApplication app(argc, argv);
    MessageBox::setScripted(true);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 2 && args[0] == QStringLiteral("--memory"))
            return memoryChild(args[1]);
        if (args.size() != 1) {
            out << "usage: " << name << " <large data folder>" << Qt::endl;
            return 2;
        }
        return run(args[0]);
    } catch (const DataError &e) {
        out << "error: " << e.message() << Qt::endl;
        return 1;
    }
}

} // namespace Bench
