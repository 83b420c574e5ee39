// The captures and the notepad: a patient capture with long memos appended to the notepad, a
// click on a standard prescription, and opening the notepad when it holds 2,000 lines.
// Usage: bench_captures   (makes its own empty data set in a scratch folder)
// Each figure is a median.
#include "benchsupport.h"

#include "documents/fiche_clip.h"
#include "rules/captures.h"
#include "rules/prescriptionrules.h"
#include "widgets/memolines.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTextStream>
#include <ctime>
#include <vector>

namespace {

using namespace Bench;

QTextStream out(stdout);

void line(const char *what, double ms, double cpuMs, double target)
{
    out << qSetFieldWidth(52) << Qt::left << what << qSetFieldWidth(0) << QString::number(ms, 'f', 3) << " ms ("
        << QString::number(cpuMs, 'f', 3) << " ms cpu)  <= " << target << " ms  " << (ms <= target ? "ok" : "OVER")
        << Qt::endl;
}

// A memo of `paragraphs` paragraphs of about 180 characters each.
QString longMemo(int paragraphs, int seed)
{
    QStringList lines;
    for (int i = 0; i < paragraphs; ++i) {
        QString p;
        while (p.size() < 180)
            p += QStringLiteral("mot%1 ").arg((seed * 31 + i * 7 + p.size()) % 1000);
        lines << p.trimmed();
    }
    return lines.join(u'\n');
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageBox::setScripted(true);
    QTemporaryDir scratch;
    try {
        auto program = startProgram(scratch.path());
        TFicheClip &clip = program->ficheClip();

        // A patient capture: nine memos of 30 long paragraphs broken at a memo's width, the
        // lines built and appended to the notepad.
        const QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        std::vector<QString> memos;
        for (int m = 0; m < 9; ++m)
            memos.push_back(longMemo(30, m));
        std::vector<double> capture, captureCpu;
        std::vector<double> breaking, breakingCpu;
        QElapsedTimer t;
        for (int round = 0; round < 21; ++round) {
            clip.Clear();
            t.start();
            const double cpu = threadCpuMs();
            Captures::PatientView view;
            view.nom = QStringLiteral("DURAND");
            view.prenom = QStringLiteral("Marie");
            view.naissance = QStringLiteral("03/04/56");
            view.tel1 = view.tel2 = QString(14, u' ');
            view.secu = QStringLiteral("             -  ");
            QStringList *targets[] = {&view.chron, &view.chronAld, &view.chronHald, &view.atcdMed, &view.atcdChir,
                                      &view.allergies, &view.intolerances, &view.vaccins, &view.divers};
            for (int m = 0; m < 9; ++m)
                *targets[m] = MemoLines::displayedLines(memos[size_t(m)], font, 420);
            breaking.push_back(msSince(t));
            breakingCpu.push_back(threadCpuMs() - cpu);
            clip.appendLines(Captures::patient(view, clip.isTextEmpty()));
            capture.push_back(msSince(t));
            captureCpu.push_back(threadCpuMs() - cpu);
        }

        // A click on a standard prescription, on a consultation that already holds a long one.
        PrescriptionRules::StandardPrescription standard;
        standard.pathologie = QStringLiteral("Angine");
        standard.qsp = QStringLiteral("6 jours");
        for (int i = 0; i < 10; ++i)
            standard.meds[size_t(i)] = QStringLiteral("MEDICAMENT %1  1 cp matin et soir pendant 6 jours").arg(i);
        std::vector<double> click, clickCpu;
        for (int round = 0; round < 101; ++round) {
            PrescriptionRules::Consultation c;
            c.motif = QStringLiteral("Fièvre");
            c.ttt = longMemo(40, round);
            t.start();
            const double cpu = threadCpuMs();
            PrescriptionRules::applyStandardPrescription(c, standard);
            click.push_back(msSince(t));
            clickCpu.push_back(threadCpuMs() - cpu);
        }

        // The notepad shown with 2,000 lines in it, until it is on screen and painted.
        QStringList journal;
        for (int i = 0; i < 2000; ++i)
            journal << QStringLiteral("%1/12/26  DURAND Marie             C         23,00 €  CHQ   P").arg(i % 28 + 1);
        std::vector<double> opening, openingCpu;
        for (int round = 0; round < 11; ++round) {
            clip.hide();
            clip.Clear();
            clip.appendLines(journal);
            QCoreApplication::processEvents();
            t.start();
            const double cpu = threadCpuMs();
            clip.showCapture();
            waitUntil([&] { return exposed(clip); }, "notepad never shown");
            clip.findChild<QTextEdit *>(QStringLiteral("RichEditClipBoard"))->viewport()->repaint();
            opening.push_back(msSince(t));
            openingCpu.push_back(threadCpuMs() - cpu);
        }

        line("patient capture, 9 memos of 30 long paragraphs", median(capture), median(captureCpu), 10);
        line("  of which the memos broken into lines", median(breaking), median(breakingCpu), 10);
        line("standard-prescription click", median(click), median(clickCpu), 5);
        line("opening the notepad with 2,000 lines", median(opening), median(openingCpu), 50);
        stopProgram(program);
    } catch (const DataError &e) {
        out << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
