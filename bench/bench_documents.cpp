// The prescription documents: laying out a prescription of 36 treatment lines into a document,
// the editor window's activation with its rebuilt layout, and reading and writing a rich-text
// file of about 200 KB; and the long files: a list of 20,000 items, 3,000,000 paragraphs,
// the largest file the editor opens and the refusal of a larger one.
// Usage: bench_documents   (headless; nothing is written to disk). Each figure is a median.
#include "benchsupport.h"
#include "richtextsample.h"

#include "data/cursor.h"
#include "data/datamodule.h"
#include "documents/fiche_ord.h"
#include "rules/prescriptionlayout.h"
#include "rules/rtf.h"
#include "patients/fiche_pa.h"
#include "widgets/messagebox.h"

#include <QElapsedTimer>
#include <QFile>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QFontMetricsF>
#include <QToolButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using Bench::median;
using Bench::fillBigDocument;

QTextStream out(stdout);

// One untimed call warms fonts and caches, then each of the runs is timed in nanoseconds, turned
// into ms, and the median of those times is returned.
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
    // The -58 field width left-aligns the label in 58 characters, and the time is written 8 wide
    // with three decimals, so 2.5 appears as "   2.500".
    out << QStringLiteral("%1  %2 ms  (target %3)\n").arg(QString::fromLatin1(what), -58).arg(ms, 8, 'f', 3).arg(QString::fromLatin1(target));
    out.flush();
}

// These values feed PrescriptionLayout in main and are also written into the printing table in
// activationMs.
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

// The editor window of a running program becoming active over a consultation of 36 lines:
// the settings and the consultation read from the other windows, the layout rebuilt and laid
// out for display.
double activationMs(const PrescriptionLayout::Consultation &consultation)
{
    // Each call builds its own program on a fresh DATA folder inside a temporary directory, which
    // is removed when dir goes out of scope.
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("DATA"));
    QDir().mkpath(folder);
    std::unique_ptr<Program> program = Bench::startProgram(folder);
    {
        Cursor &imp = *program->data().printing();
        const PrescriptionLayout::Settings s = settings();
        imp.edit();
        // The S values come from settings(), and the D values are set only here.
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
        // The patient is posted first so that its NUMPATIENT can be read and stored in the
        // consultation.
        patients.post();
        Cursor consultations(program->database(), QStringLiteral("ConBase"));
        consultations.open();
        consultations.insert();
        consultations.setInt(QStringLiteral("NUMPATIENT"), patients.asInt(QStringLiteral("NUMPATIENT")));
        consultations.setDate(QStringLiteral("DATECON"), QDate(2026, 12, 12));
        // The treatment lines are joined with newlines into the single TTTCON text.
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
    // Each run calls FormActivate and then asks for documentSize, which makes the layout of the
    // rebuilt text part of the time.
    const double ms = timeMedian(21, [&] {
        ord.FormActivate();
        ord.Editor->document()->documentLayout()->documentSize();
    });
    Bench::stopProgram(program);
    return ms;
}

// Resident and peak memory of this process, in megabytes.
std::pair<double, double> memoryMB()
{
    // The figures are read from /proc/self/status, so they stay 0 where that file cannot be
    // opened.
    QFile status(QStringLiteral("/proc/self/status"));
    double rss = 0;
    double peak = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            // simplified collapses runs of spaces, so "VmRSS:   204800 kB" splits into three
            // parts, and the value in kB divided by 1024 gives MB: 204800 becomes 200.
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() >= 2 && parts[0] == "VmRSS:")
                rss = parts[1].toDouble() / 1024;
            else if (parts.size() >= 2 && parts[0] == "VmHWM:")
                peak = parts[1].toDouble() / 1024;
        }
    }
    return {rss, peak};
}

// A list as word processors write it: the bullet set once for the paragraphs that follow, each
// item its label and a short text (about 28 bytes an item).
QByteArray bulletList(int items)
{
    // The header is written once, each item adds its own group and paragraph, and the closing
    // brace is appended on return.
    QByteArray rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}\n"
                   "\\pard{\\*\\pn\\pnlvlblt\\pnf1{\\pntxtb\\'b7}}\\fi-360\\li720 ");
    for (int i = 0; i < items; ++i)
        rtf += "{\\pntext\\'b7\\tab}Item " + QByteArray::number(i) + "\\par\n";
    return rtf + '}';
}

// The same list numbered through the list table.
QByteArray numberedList(int items)
{
    // The list table and its override are declared once in the header, and every item then refers
    // to them.
    QByteArray rtf("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}"
                   "{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid5}}"
                   "{\\listoverridetable{\\listoverride\\listid5\\ls1}}\n");
    for (int i = 0; i < items; ++i)
        rtf += "\\pard{\\listtext " + QByteArray::number(i + 1) + ".\\tab}\\ls1\\fi-360\\li720 Item\\par\n";
    return rtf + '}';
}

// One read of a long file, timed, with the memory it took.
void reportLongRead(const char *what, const QByteArray &file, const char *target)
{
    // Memory is the change in resident size across the read, and the document lives in an inner
    // scope so that it is destroyed only after its figures are printed.
    const double before = memoryMB().first;
    QElapsedTimer timer;
    timer.start();
    {
        QTextDocument document;
        Rtf::read(file, document);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        const double after = memoryMB().first;
        out << QStringLiteral("%1 (%2 KB, %3 paragraphs)\n").arg(QString::fromLatin1(what)).arg(file.size() / 1024).arg(document.blockCount());
        report("  read", ms, target);
        out << QStringLiteral("  memory taken by the document: %1 MB, %2 bytes a paragraph\n")
                   .arg(after - before, 0, 'f', 1)
                   .arg((after - before) * 1024 * 1024 / std::max(1, document.blockCount()), 0, 'f', 0);
    }
}

// The editor of a running program opening files from disk: the longest it takes, until the
// text is laid out for display; and refusing the files beyond its bounds.
void editorOpenings(const QByteArray &tooManyParagraphs)
{
    QTemporaryDir dir;
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("DATA"));
    QDir().mkpath(folder);
    std::unique_ptr<Program> program = Bench::startProgram(folder);
    // Scripted message boxes let the refusals run without waiting for a click.
    MessageBox::setScripted(true);
    TFicheOrd &ord = program->ficheOrd();
    ord.show();
    QCoreApplication::processEvents();
    // The delay is set far above any timed run, so the progress dialog does not show during the
    // measurement.
    ord.progressDelay = 1000000; // timed without the dialog on screen
    auto write = [&](const QString &name, const QByteArray &bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    };

    QByteArray longest("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n");
    // 299,990 lines are written, plus the paragraph the document already holds.
    for (int i = 0; i < 299'990; ++i)
        longest += "Ligne " + QByteArray::number(i) + "\\par\n";
    longest += '}';
    const QString longestPath = write(QStringLiteral("longest.rtf"), longest);
    const double before = memoryMB().first;
    QElapsedTimer timer;
    timer.start();
    ord.loadFile(longestPath);
    out << QStringLiteral("the editor opens 300,000 paragraphs (%1 KB), the most it takes\n").arg(longest.size() / 1024);
    report("  read into the editor", double(timer.nsecsElapsed()) / 1e6, "linear");
    // Then the editor lays the text out for display as the event loop turns.
    const QTextDocument &document = *ord.Editor->document();
    // The wait ends once the laid-out height reaches 90% of blockCount times the line spacing, or
    // after 300 s: 300,000 blocks at 17 px give 4,590,000 px.
    const qreal height = 0.9 * document.blockCount() * QFontMetricsF(document.defaultFont()).lineSpacing();
    while (timer.elapsed() < 300000 && document.documentLayout()->documentSize().height() < height)
        QCoreApplication::processEvents();
    report("  and laid out for display", double(timer.nsecsElapsed()) / 1e6, "none");
    out << QStringLiteral("  memory taken: %1 MB, %2 bytes a paragraph\n")
               .arg(memoryMB().first - before, 0, 'f', 0)
               .arg((memoryMB().first - before) * 1024 * 1024 / std::max(1, document.blockCount()), 0, 'f', 0);
    // FileNew empties the editor before the next file is loaded.
    ord.FileNew();

    // This reuses the 12 MB file of empty paragraphs built in main.
    const QString manyPath = write(QStringLiteral("many.rtf"), tooManyParagraphs);
    timer.restart();
    bool opened = ord.loadFile(manyPath);
    report(opened ? "the editor opened 3,000,000 paragraphs (should be refused)"
                  : "the editor refuses the 12 MB file of 3,000,000 paragraphs",
           double(timer.nsecsElapsed()) / 1e6, "<= 100 ms");
    const QString hugePath = dir.filePath(QStringLiteral("huge.rtf"));
    {
        QFile file(hugePath);
        file.open(QIODevice::WriteOnly);
        file.write("{\\rtf1 ");
        // After its 7 bytes the file is extended to 100 MB, and only its size is meant to matter
        // here.
        file.resize(qint64(100) * 1024 * 1024);
    }
    timer.restart();
    opened = ord.loadFile(hugePath);
    report(opened ? "the editor opened a 100 MB file (should be refused)" : "the editor refuses a 100 MB file",
           double(timer.nsecsElapsed()) / 1e6, "<= 10 ms");
    MessageBox::clear();
    Bench::stopProgram(program);
}

} // namespace

int main(int argc, char *argv[])
{
    // The offscreen platform is used unless the caller has already chosen one.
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
    // Each of the 101 runs lays the prescription out again into the same document.
    const double layoutMs = timeMedian(101, [&] {
        const auto result = PrescriptionLayout::simpleOrAld(settings(), consultation);
        PrescriptionLayout::apply(*result.layout, prescription);
    });
    report("lay out a prescription of 36 lines into a document", layoutMs, "<= 10 ms");

    const double layoutAndDrawMs = timeMedian(101, [&] {
        const auto result = PrescriptionLayout::simpleOrAld(settings(), consultation);
        PrescriptionLayout::apply(*result.layout, prescription);
        // A width of 780 followed by size() makes the document lay out its text as the editor
        // would.
        prescription.setTextWidth(780);
        prescription.size(); // the text laid out as the editor shows it
    });
    report("the same, with the text laid out for display", layoutAndDrawMs, "<= 10 ms");
    report("activate the editor window, its layout rebuilt (double form)", activationMs(consultation), "<= 50 ms");

    QTextDocument big;
    // The document is filled to about 200 KB and written once, and those bytes are then read and
    // written again in the timed runs.
    fillBigDocument(big, 200 * 1024);
    const QByteArray file = Rtf::write(big);
    out << QStringLiteral("rich-text file: %1 bytes, %2 paragraphs\n").arg(file.size()).arg(big.blockCount());

    QTextDocument read;
    // Every run reads into the same document.
    const double readMs = timeMedian(21, [&] { Rtf::read(file, read); });
    report("read a 200 KB rich-text file into a document", readMs, "<= 50 ms");
    const double writeMs = timeMedian(21, [&] { Rtf::write(read); });
    report("write a 200 KB rich-text file from a document", writeMs, "<= 50 ms");

    // Long files: linear in their size.
    reportLongRead("a list of 5,000 bullets", bulletList(5000), "<= 250 ms");
    reportLongRead("a list of 20,000 bullets", bulletList(20000), "<= 1000 ms");
    reportLongRead("a list of 20,000 numbered items", numberedList(20000), "<= 1000 ms");
    QByteArray paragraphs("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n");
    paragraphs.reserve(12 * 1024 * 1024);
    // Four-byte "\par" groups are appended until 8 bytes short of 12,000,000, then the closing
    // brace ends a file of about 12 MB.
    while (paragraphs.size() < 12'000'000 - 8)
        paragraphs += "\\par";
    paragraphs += '}';
    reportLongRead("12 MB of empty paragraphs", paragraphs, "linear");
    QByteArray text("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\n");
    text.reserve(20 * 1024 * 1024);
    // The sentence and its paragraph mark are repeated until just under 20 MB.
    while (text.size() < 20 * 1024 * 1024 - 100)
        text += "Le patient pr\\'e9sente une fi\\'e8vre depuis trois jours, traitement symptomatique.\\par\n";
    text += '}';
    reportLongRead("20 MB of text paragraphs, the largest file the editor opens", text, "linear");
    // The 12 MB file is passed on as the one the editor is expected to refuse.
    editorOpenings(paragraphs);
    return 0;
}
