// The patient window on the large data set: opening it, a keystroke in its search box, and
// moving to the next patient, each with every bound control refreshed as the user sees it.
// Usage: bench_patients <large data folder>   (made by generate; nothing is written to it)
// Each figure is a median.
#include "benchsupport.h"

#include "app/fiche_menu.h"
#include "app/program.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "patients/fiche_pa.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTextStream>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace Bench;

QTextStream out(stdout);
// The program on the folder, its main window shown and unlocked.
std::unique_ptr<Program> startUnlocked(const QString &folder)
{
    auto program = startProgram(folder);
    program->database().integrityProblem(); // unlocking waits for the background check
    program->ficheMenu().findChild<QLineEdit *>(QStringLiteral("EditSecret"))->setText(QStringLiteral("quimbe"));
    return program;
}

// "Fiches patients" clicked on the main window until the patient window is on screen.
double openingMs(Program &program)
{
    TFichePa &pa = program.fichePa();
    QElapsedTimer t;
    t.start();
    program.ficheMenu().SpeedButtonPaClick();
    waitUntil([&] { return exposed(pa); }, "patient window never shown");
    return msSince(t);
}

void line(const char *what, double ms, double target)
{
    targetLine(out, 44, what, ms, target);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2 || !QFileInfo(QString::fromLocal8Bit(argv[1])).isDir()) {
        out << "usage: bench_patients <large data folder>" << Qt::endl;
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    MessageBox::setScripted(true);
    try {
        // The first opening of a run, on a fresh program each time: it reads the patient list.
        std::vector<double> first;
        for (int i = 0; i < 5; ++i) {
            auto program = startUnlocked(folder);
            first.push_back(openingMs(*program));
            stopProgram(program);
        }

        auto program = startUnlocked(folder);
        TFichePa &pa = program->fichePa();
        openingMs(*program);
        auto *search = pa.findChild<QLineEdit *>(QStringLiteral("EditRecherche"));
        out << "patients: " << program->data().patients()->recordCount() << Qt::endl;
        // Opened again later in the day, after being closed.
        std::vector<double> again;
        for (int i = 0; i < 15; ++i) {
            pa.close();
            QCoreApplication::processEvents();
            again.push_back(openingMs(*program));
        }

        // One keystroke: the search lands on the patient, the identity panel and the three
        // counts follow, through the box's own change handler.
        const QStringList typed = {QStringLiteral("MARTIN"), QStringLiteral("DUBOIS"), QStringLiteral("LEFEBVRE"),
                                   QStringLiteral("GARNIER"), QStringLiteral("ROUSSEAU"), QStringLiteral("PETIT")};
        std::vector<double> keys;
        QElapsedTimer t;
        for (int round = 0; round < 5; ++round) {
            for (const QString &name : typed) {
                search->clear();
                for (QChar c : name) {
                    t.start();
                    search->insert(QString(c));
                    keys.push_back(msSince(t));
                }
            }
        }

        // The next patient in the list, every bound control refreshed.
        program->data().patients()->moveTo(program->data().patients()->recordCount() / 2);
        std::vector<double> moves;
        for (int i = 0; i < 500; ++i) {
            t.start();
            program->data().patients()->next();
            moves.push_back(msSince(t));
        }

        line("open the patient window, first time", median(first), 200);
        line("open the patient window, again", median(again), 200);
        line("keystroke in the search box", median(keys), 5);
        line("next patient", median(moves), 5);
        stopProgram(program);
    } catch (const DataError &e) {
        out << "failed: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
