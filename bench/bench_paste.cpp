// A long text pasted into a memo of the patient window: 1 MB without a line break pasted into
// the medical history (DBMemoATCDMed) of a patient being modified, then three keys typed at
// its end, as the doctor does.
// Usage: bench_paste [kilobytes]   (1024 by default; makes its own data set in a scratch folder)
#include "benchsupport.h"

#include "data/cursor.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "patients/fiche_pa.h"
#include "widgets/dbmemo.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QTextStream>

namespace {

using namespace Bench;

QTextStream out(stdout);

// A key typed as the keyboard sends it.
void type(QWidget *widget, QChar c)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &release);
}

QString oneParagraph(qsizetype characters)
{
    QString text;
    text.reserve(characters + 16);
    for (int i = 0; text.size() < characters; ++i)
        text += QStringLiteral("antécédent%1").arg(i % 100);
    text.truncate(characters);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    MessageBox::setScripted(true);
    const qsizetype kilobytes = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 1024;
    const bool words = argc > 2;
    QTemporaryDir scratch;
    try {
        auto program = startProgram(scratch.path());
        program->database().integrityProblem();
        program->ficheMenu().findChild<QLineEdit *>(QStringLiteral("EditSecret"))->setText(QStringLiteral("quimbe"));
        Cursor &patients = *program->data().patients();
        patients.insert();
        patients.setText(QStringLiteral("NOM"), QStringLiteral("DURAND"));
        patients.post();
        program->ficheMenu().SpeedButtonPaClick();
        TFichePa &window = program->fichePa();
        waitUntil([&] { return exposed(window); }, "patient window never shown");
        patients.first();
        auto *memo = window.findChild<DBMemo *>(QStringLiteral("DBMemoATCDMed"));
        window.MenuTablePaEditClick();
        memo->setFocus();

        QApplication::clipboard()->setText(oneParagraph(kilobytes * 1024));
        QElapsedTimer t;
        t.start();
        memo->paste(); // the memo's context menu: Ctrl+V belongs to the window's menu
        QCoreApplication::processEvents();
        const double paste = msSince(t);
        t.restart();
        for (QChar c : QStringLiteral("abc"))
            type(memo, c);
        QCoreApplication::processEvents();
        const double keys = msSince(t) / 3;
        const qsizetype stored = memo->toPlainText().size();

        out << "a paragraph of " << kilobytes << " KB pasted into DBMemoATCDMed (" << stored
            << " characters in the memo)" << Qt::endl;
        targetLine(out, 44, "paste, events run", paste, 1000);
        targetLine(out, 44, "a key typed after it", keys, 100);
    } catch (const std::exception &e) {
        out << "failed: " << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}
