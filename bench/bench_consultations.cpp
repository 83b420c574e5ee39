// The consultation page on the large data set: moving from one consultation to another of a
// patient who has 300 of them, with every bound control of the page on screen refreshed.
// Usage: bench_consultations <large data folder>   (made by generate; the bench gives its first
// patient 300 consultations on the first run, so use a copy of the set)
// Each figure is a median.
#include "benchsupport.h"

#include "app/fiche_menu.h"
#include "app/program.h"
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
#include <QSqlQuery>
#include <QTextStream>
#include <QToolButton>

namespace {

using namespace Bench;

QTextStream out(stdout);

constexpr int Consultations = 300;

// The first patient of the name order gets 300 consultations with full texts, once.
void giveConsultations(Program &program, qint64 patient)
{
    QSqlQuery count = program.database().prepare(QStringLiteral("SELECT COUNT(*) FROM ConBase WHERE NUMPATIENT = ?"));
    count.addBindValue(patient);
    Database::exec(count);
    count.next();
    const int have = count.value(0).toInt();
    if (have >= Consultations)
        return;
    Cursor con(program.database(), QStringLiteral("ConBase"));
    con.open();
    const QString exam = QStringLiteral("Examen clinique sans particularité. TA 13/8, pouls 72, auscultation normale.\n")
                             .repeated(4);
    const QString ttt = QStringLiteral("Amoxicilline 1 g  1 cp matin et soir pendant 6 jours\n(au cours du repas)\n");
    for (int i = have; i < Consultations; ++i) {
        con.insert();
        con.setInt(QStringLiteral("NUMPATIENT"), patient);
        con.setDate(QStringLiteral("DATECON"), QDate(2016, 1, 1).addDays(i * 7));
        con.setText(QStringLiteral("MOTIFCON"), QStringLiteral("Motif %1").arg(i));
        con.setText(QStringLiteral("EXAMCON"), exam);
        con.setText(QStringLiteral("TTTCON"), ttt);
        con.setText(QStringLiteral("TTTCONALD"), ttt);
        con.setText(QStringLiteral("QSPCON"), QStringLiteral("1 mois"));
        con.post();
    }
}

void line(const char *what, double ms, double target)
{
    targetLine(out, 52, what, ms, target);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2 || !QFileInfo(QString::fromLocal8Bit(argv[1])).isDir()) {
        out << "usage: bench_consultations <large data folder>" << Qt::endl;
        return 2;
    }
    MessageBox::setScripted(true);
    try {
        auto program = startProgram(QString::fromLocal8Bit(argv[1]));
        program->database().integrityProblem();
        program->ficheMenu().findChild<QLineEdit *>(QStringLiteral("EditSecret"))->setText(QStringLiteral("quimbe"));
        TFichePa &pa = program->fichePa();
        program->ficheMenu().SpeedButtonPaClick();
        waitUntil([&] { return exposed(pa); }, "patient window never shown");
        Cursor *patients = program->data().patients();
        patients->first();
        giveConsultations(*program, patients->asInt(QStringLiteral("NUMPATIENT")));
        patients->next();
        patients->prior();
        pa.findChild<QToolButton *>(QStringLiteral("ToolButtonConsult"))->click();
        QCoreApplication::processEvents();
        Cursor *con = program->data().consultations();
        out << "consultations of the patient: " << con->recordCount() << Qt::endl;

        // Every bound control follows the move before next() returns.
        std::vector<double> moves;
        QElapsedTimer t;
        for (int round = 0; round < 4; ++round) {
            con->first();
            while (!con->eof()) {
                t.start();
                con->next();
                moves.push_back(msSince(t));
            }
        }
        // The same with the page painted again, as the doctor sees it.
        std::vector<double> painted;
        con->moveTo(0);
        for (int i = 0; i < 200; ++i) {
            t.start();
            if (i % 2)
                con->prior();
            else
                con->next();
            QCoreApplication::processEvents(); // only what changed is painted again
            painted.push_back(msSince(t));
        }
        line("next consultation, bound controls refreshed", median(moves), 2);
        line("the same, the changed controls painted", median(painted), 2);
        stopProgram(program);
    } catch (const DataError &e) {
        out << "failed: " << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}
