// Long texts pasted into a memo of the patient window, the medical history (DBMemoATCDMed) of a
// patient being modified, then a key typed at their end, as the doctor does:
// - 1 MB without a line break nor a space, which the memo refuses with a message;
// - 1 MB in lines of 80 characters;
// - one character short of the longest paragraph a memo takes (100,000 characters of words
//   without a line break), so that the key typed after it goes in.
// Usage: bench_paste   (makes its own data set in a scratch folder; medians of 5 runs)
#include "benchsupport.h"

#include "data/cursor.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "patients/fiche_pa.h"
#include "widgets/dbmemo.h"
#include "widgets/messagebox.h"
#include "widgets/textbounds.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextStream>
#include <vector>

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

// `characters` characters of words, a line break every `lineLength` characters when not zero.
QString words(qsizetype characters, qsizetype lineLength)
{
    QString text;
    text.reserve(characters + 16);
    qsizetype line = 0;
    for (int i = 0; text.size() < characters; ++i) {
        const QString word = QStringLiteral("antécédent%1 ").arg(i % 100);
        if (lineLength > 0 && line + word.size() > lineLength) {
            text += u'\n';
            line = 0;
        }
        text += word;
        line += word.size();
    }
    text.truncate(characters);
    return text;
}

struct PasteTiming
{
    double paste = 0;
    double key = 0;
    qsizetype kept = 0;
};

PasteTiming pasteInto(TFichePa &window, DBMemo *memo, const QString &text)
{
    window.findChild<QAction *>(QStringLiteral("MenuTablePaEdit"))->trigger();
    memo->setFocus();
    memo->clear();
    QApplication::clipboard()->setText(text);
    PasteTiming t;
    QElapsedTimer clock;
    clock.start();
    memo->paste(); // the memo's context menu: Ctrl+V belongs to the window's menu
    QCoreApplication::processEvents();
    t.paste = msSince(clock);
    memo->moveCursor(QTextCursor::End);
    clock.restart();
    type(memo, u'a');
    QCoreApplication::processEvents();
    t.key = msSince(clock);
    t.kept = memo->toPlainText().size();
    window.findChild<QAction *>(QStringLiteral("MenuTablePaCancel"))->trigger();
    return t;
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

        const struct
        {
            const char *paste;
            const char *key;
            QString text;
        } cases[] = {
            {"1 MB without a line break, refused", "a key typed after the refusal", QString(1024 * 1024, u'x')},
            {"1 MB in lines of 80 characters", "a key typed at its end", words(1024 * 1024, 80)},
            {"100,000 characters without a line break", "a key typed at its end",
             words(TextBounds::LongestParagraph - 1, 0)},
        };
        for (const auto &c : cases) {
            std::vector<double> pastes, keys;
            qsizetype kept = 0;
            for (int run = 0; run < 5; ++run) {
                MessageBox::clear();
                const PasteTiming t = pasteInto(window, memo, c.text);
                pastes.push_back(t.paste);
                keys.push_back(t.key);
                kept = t.kept;
            }
            out << c.paste << ": " << kept << " characters in the memo, " << MessageBox::asked().size()
                << " message" << Qt::endl;
            targetLine(out, 48, "  paste, events run", median(pastes), 1000);
            targetLine(out, 48, (QByteArray("  ") + c.key).constData(), median(keys), 100);
        }
    } catch (const std::exception &e) {
        out << "failed: " << e.what() << Qt::endl;
        return 1;
    }
    return 0;
}
