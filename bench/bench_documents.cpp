// The prescription documents: laying out a prescription of 36 treatment lines into a document,
// the editor window's activation with its rebuilt layout, and reading and writing a rich-text
// file of about 200 KB.
// Usage: bench_documents   (headless; nothing is written to disk). Each figure is a median.
#include "benchsupport.h"

#include "data/cursor.h"
#include "data/datamodule.h"
#include "documents/fiche_ord.h"
#include "rules/prescriptionlayout.h"
#include "rules/rtf.h"
#include "patients/fiche_pa.h"

#include <QElapsedTimer>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

QTextStream out(stdout);

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double timeMedian(int runs, const std::function<void()> &work)
{
    work(); // warm-up: fonts and caches
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return median(times);
}

void report(const char *what, double ms, const char *target)
{
    out << QStringLiteral("%1  %2 ms  (target %3)\n").arg(QString::fromLatin1(what), -58).arg(ms, 8, 'f', 3).arg(QString::fromLatin1(target));
    out.flush();
}

PrescriptionLayout::Settings settings()
{
    PrescriptionLayout::Settings s;
    s.sd = QStringLiteral("2");
    s.sn = QStringLiteral("4");
    s.sm = QStringLiteral("7");
    s.sq = QStringLiteral("44");
    s.sg = QStringLiteral("1");
    s.ad = QStringLiteral("2");
    s.an = QStringLiteral("4");
    s.am = QStringLiteral("6");
    s.aq = QStringLiteral("20");
    s.ag = QStringLiteral("0");
    s.ae = QStringLiteral("30");
    return s;
}

// A letter-like document with every format the codec knows, grown to the wanted size.
void fillBigDocument(QTextDocument &document, qsizetype bytes)
{
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setFontPointSize(12);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    italic.setForeground(QColor(0, 0, 160));
    QTextBlockFormat indented;
    indented.setTextIndent(38.67);
    indented.setLeftMargin(20);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    for (int paragraph = 0; Rtf::write(document).size() < bytes; ++paragraph) {
        for (int i = 0; i < 100; ++i) {
            cursor.insertBlock(i % 7 == 0 ? centred : indented);
            if (i % 11 == 0)
                cursor.createList(QTextListFormat::ListDisc);
            cursor.insertText(QStringLiteral("Paragraphe %1 : ").arg(paragraph * 100 + i), bold);
            cursor.insertText(QStringLiteral("le patient présente une fièvre à 39 °C depuis trois jours, "), plain);
            cursor.insertText(QStringLiteral("œdème — traitement symptomatique\t"), italic);
            cursor.insertText(QStringLiteral("Ω ≤ 1 g/j"), plain);
        }
    }
}

// The editor window of a running program becoming active over a consultation of 36 lines:
// the settings and the consultation read from the other windows, the layout rebuilt and laid
// out for display.
double activationMs(const PrescriptionLayout::Consultation &consultation)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("DATA"));
    QDir().mkpath(folder);
    std::unique_ptr<Program> program = Bench::startProgram(folder);
    {
        Cursor &imp = *program->data().printing();
        const PrescriptionLayout::Settings s = settings();
        imp.edit();
        const std::pair<const char *, QString> values[] = {{"SD", s.sd}, {"SN", s.sn}, {"SM", s.sm}, {"SQ", s.sq},
                                                           {"SG", s.sg}, {"DD", "3"},  {"DM", "6"},  {"DQ", "22"},
                                                           {"DG", "1"},  {"DE", "30"}};
        for (const auto &[field, value] : values)
            imp.setText(QString::fromLatin1(field), value);
        imp.post();
        Cursor patients(program->database(), QStringLiteral("PaBase"));
        patients.open();
        patients.insert();
        patients.setText(QStringLiteral("NOM"), consultation.name);
        patients.setText(QStringLiteral("PRENOM"), consultation.firstName);
        patients.post();
        Cursor consultations(program->database(), QStringLiteral("ConBase"));
        consultations.open();
        consultations.insert();
        consultations.setInt(QStringLiteral("NUMPATIENT"), patients.asInt(QStringLiteral("NUMPATIENT")));
        consultations.setDate(QStringLiteral("DATECON"), QDate(2026, 12, 12));
        consultations.setText(QStringLiteral("TTTCON"), consultation.treatment.join(QLatin1Char('\n')));
        consultations.setText(QStringLiteral("QSPCON"), consultation.qsp);
        consultations.post();
    }
    TFichePa &pa = program->fichePa();
    pa.show();
    program->data().patients()->first();
    pa.findChild<QToolButton *>(QStringLiteral("ToolButtonConsult"))->click();
    TFicheOrd &ord = program->ficheOrd();
    ord.show();
    QCoreApplication::processEvents();
    const double ms = timeMedian(21, [&] {
        ord.FormActivate();
        ord.Editor->document()->documentLayout()->documentSize();
    });
    Bench::stopProgram(program);
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    PrescriptionLayout::Consultation consultation;
    consultation.date = QStringLiteral("12/12/26");
    consultation.name = QStringLiteral("DUPONT");
    consultation.firstName = QStringLiteral("Jean");
    for (int i = 1; i <= 36; ++i)
        consultation.treatment.append(QStringLiteral("MEDICAMENT %1 : un comprimé matin et soir").arg(i));
    consultation.qsp = QStringLiteral("1 mois");

    QTextDocument prescription;
    const double layoutMs = timeMedian(101, [&] {
        const auto result = PrescriptionLayout::simpleOrAld(settings(), consultation);
        PrescriptionLayout::apply(*result.layout, prescription);
    });
    report("lay out a prescription of 36 lines into a document", layoutMs, "<= 10 ms");

    const double layoutAndDrawMs = timeMedian(101, [&] {
        const auto result = PrescriptionLayout::simpleOrAld(settings(), consultation);
        PrescriptionLayout::apply(*result.layout, prescription);
        prescription.setTextWidth(780);
        prescription.size(); // the text laid out as the editor shows it
    });
    report("the same, with the text laid out for display", layoutAndDrawMs, "<= 10 ms");
    report("activate the editor window, its layout rebuilt (double form)", activationMs(consultation), "<= 50 ms");

    QTextDocument big;
    fillBigDocument(big, 200 * 1024);
    const QByteArray file = Rtf::write(big);
    out << QStringLiteral("rich-text file: %1 bytes, %2 paragraphs\n").arg(file.size()).arg(big.blockCount());

    QTextDocument read;
    const double readMs = timeMedian(21, [&] { Rtf::read(file, read); });
    report("read a 200 KB rich-text file into a document", readMs, "<= 50 ms");
    const double writeMs = timeMedian(21, [&] { Rtf::write(read); });
    report("write a 200 KB rich-text file from a document", writeMs, "<= 50 ms");
    return 0;
}
