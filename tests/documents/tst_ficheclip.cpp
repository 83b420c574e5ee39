/*
 * Drives the capture notepad through its toolbar buttons, popup menu and public append, show,
 * print and mail calls, and checks the text it holds, the questions it asks, and what it hands to
 * the clipboard, the printer or the mail program. Each test function builds its own Open, which
 * starts the program, fills in the practitioner record and takes the notepad from the program.
 * Questions are answered ahead of time with MessageBox::setNextAnswer and read back through
 * MessageBox::asked(). URLs the notepad opens are read from the fixture's openedUrls list, and
 * printing goes to a PDF file through the choosePrinter hook.
 */
#include "testsupport.h"

#include "app/fiche_menu.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "documents/fiche_clip.h"
#include "patients/fiche_pa.h"
#include "widgets/messagebox.h"

#include <QAction>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMenu>
#include <QPrinter>
#include <QTest>
#include <QTextLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUrlQuery>

namespace {

// The program started and unlocked, with the practice's particulars filled in.
struct Open
{
    // The practitioner record is edited and posted before the notepad is taken, so the particulars
    // test has known values. MessageBox::clear then drops any question raised during start-up, so
    // asked() holds only the questions a test causes.
    Open()
    {
        p = &f.start();
        f.unlock();
        Cursor *prat = p->data().practitioner();
        prat->edit();
        // Each pair is a field name and its value; the same values come back, rearranged, in
        // Particulars below.
        const std::pair<const char *, const char *> fields[] = {
            {"CABINET", "Cabinet des Tilleuls"}, {"NOM", "MARTIN"},   {"PRENOM", "Jean"},
            {"ADRESSE", "3 place du Marché"},    {"CP", "69003"},     {"VILLE", "LYON"},
            {"TEL1", "04 78 00 00 00"},          {"TEL2", "06 00 00 00 00"}};
        for (const auto &[field, text] : fields)
            prat->setText(QString::fromLatin1(field), QString::fromUtf8(text));
        prat->post();
        clip = &p->ficheClip();
        MessageBox::clear();
    }
    // The editor is found by object name, so renaming that widget breaks every check that reads or
    // edits the text.
    QTextEdit *text() const { return clip->findChild<QTextEdit *>(QStringLiteral("RichEditClipBoard")); }
    // QVERIFY inside a void helper returns only from the helper: a missing button is recorded as a
    // failure, but the calling test goes on.
    void click(const char *button) const
    {
        auto *b = clip->findChild<QToolButton *>(QString::fromLatin1(button));
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
    }
    QAction *entry(const char *name) const { return clip->findChild<QAction *>(QString::fromLatin1(name)); }
    // Shows the window through showCapture, as the program does, and waits until it is exposed, so
    // the focus, size and layout checks see a real window.
    void showAndWait() const
    {
        clip->showCapture();
        QVERIFY(QTest::qWaitForWindowExposed(clip));
    }
    // Full decoding gives back '&', '+' and '%' as typed, not in their percent-encoded form.
    QString subjectOf(const QUrl &url) const
    {
        return QUrlQuery(url).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
    }
    QString bodyOf(const QUrl &url) const
    {
        return QUrlQuery(url).queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    }

    // The constructor fills p and clip from f, and both are used only while this Open lives.
    ProgramFixture f;
    Program *p = nullptr;
    TFicheClip *clip = nullptr;
};

// The four lines the practitioner button writes, built from the fields set in Open: an eight-space
// indent, then the practice name, "Dr" with NOM and PRENOM, ADRESSE followed by CP and VILLE after
// two spaces, and TEL1 and TEL2 joined by "  -  ".
const QStringList Particulars{QStringLiteral("        Cabinet des Tilleuls"), QStringLiteral("        Dr MARTIN Jean"),
                              QStringLiteral("        3 place du Marché  69003 LYON"),
                              QStringLiteral("        Tél : 04 78 00 00 00  -  06 00 00 00 00")};

// Counts page objects by searching the raw bytes for "/Type /Page" followed by a newline, carriage
// return, space, '>' or '/'. Requiring one of these characters keeps "/Type /Pages", where an 's'
// follows, out of the count. Returns -1 when the file cannot be opened, which fails the caller's
// pages >= 1 check.
int pdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page ")
               + pdf.count("/Type /Page>") + pdf.count("/Type /Page/"));
}

} // namespace

// Each private slot is a test function that QTest runs in declaration order; a slot ending in
// _data supplies the rows for the slot of the same name.
class TestFicheClip : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the first test function; each test then builds its own Open.
    void initTestCase() { initTestProgram(); }

    void windowAndCommands()
    {
        Open o;
        QCOMPARE(o.clip->windowTitle(), QStringLiteral("Edition des captures"));
        QVERIFY(!o.clip->isVisible());
        auto *bar = o.clip->findChild<QToolBar *>(QStringLiteral("ToolBarClipBoard"));
        QVERIFY(bar);
        const QList<std::pair<QString, QString>> buttons{
            {QStringLiteral("ToolButtonQuitter"), QStringLiteral("Fermer la fenêtre")},
            {QStringLiteral("ToolButtonPrat"), QStringLiteral("Coordonnées du praticien")},
            {QStringLiteral("ToolButtonEffacer"), QStringLiteral("Effacer la feuille")},
            {QStringLiteral("ToolButtonImprimer"), QStringLiteral("Imprimer la feuille")},
            {QStringLiteral("ToolButtonMail"), QStringLiteral("Envoyer par E-Mail")}};
        // The buttons are compared by index, so both the number and the order of toolbar actions
        // must match the list.
        QList<QAction *> actions = bar->actions();
        QCOMPARE(actions.size(), buttons.size());
        for (qsizetype i = 0; i < buttons.size(); ++i) {
            QWidget *w = bar->widgetForAction(actions[i]);
            QCOMPARE(w->objectName(), buttons[i].first);
            QCOMPARE(w->toolTip(), buttons[i].second);
        }
        auto *popup = o.clip->findChild<QMenu *>(QStringLiteral("PopupMenuClipBoard"));
        QVERIFY(popup);
        QStringList entries;
        // Joining the object name and the text with '=' lets one list comparison check both, '&'
        // accelerators included.
        for (QAction *a : popup->actions())
            entries << a->objectName() + u'=' + a->text();
        QCOMPARE(entries, (QStringList{QStringLiteral("EditUndo=&Défaire"), QStringLiteral("EditCut=&Couper"),
                                       QStringLiteral("EditCopy=Co&pier"), QStringLiteral("EditPaste=C&oller")}));
        // The central widget, the size and the focus are checked only once the window has been
        // shown and exposed.
        o.showAndWait();
        QCOMPARE(o.clip->centralWidget(), o.text());
        QCOMPARE(o.clip->size(), QSize(792, 573));
        // Focus is on the editor right after showing, so typing goes straight into the text.
        QCOMPARE(QApplication::focusWidget(), o.text());
    }

    // A capture appends without showing; the lines stay plain text even when they look like tags.
    void appendKeepsTheWindowHidden()
    {
        Open o;
        // The second line holds '<' and a bold tag; reading it back unchanged shows the lines are
        // inserted as text and not parsed as markup.
        o.clip->appendLines({QStringLiteral("        COURRIER DU : 01/01/26"), QStringLiteral("           < <b>x</b>")});
        o.clip->appendLine(QStringLiteral("third"));
        QVERIFY(!o.clip->isVisible());
        // Each appended line becomes one block, and the blocks are joined by newlines with none
        // after the last.
        QCOMPARE(o.text()->toPlainText(),
                 QStringLiteral("        COURRIER DU : 01/01/26\n           < <b>x</b>\nthird"));
    }

    // With an empty notepad, the button writes only the four particulars lines. With "Lettre"
    // already there and the caret at its start, the particulars still go after the text, behind a
    // line of eight spaces, so the button appends at the end and does not insert at the caret.
    void particulars_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("empty notepad") << QString() << Particulars.join(u'\n');
        QTest::newRow("text there, caret at its start")
            << QStringLiteral("Lettre") << QStringLiteral("Lettre\n        \n") + Particulars.join(u'\n');
    }
    void particulars()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        Open o;
        o.showAndWait();
        o.text()->setPlainText(before);
        // The caret is put at the start on purpose: the second row's expected text shows that the
        // caret does not decide where the particulars go.
        o.text()->moveCursor(QTextCursor::Start);
        o.click("ToolButtonPrat");
        QCOMPARE(o.text()->toPlainText(), after);
    }

    // OK must empty the notepad; Cancel must leave the appended line untouched.
    void clearAsks_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("left");
        QTest::newRow("OK empties") << int(QMessageBox::Ok) << QString();
        QTest::newRow("Cancel keeps") << int(QMessageBox::Cancel) << QStringLiteral("Garder ce texte");
    }
    void clearAsks()
    {
        QFETCH(int, answer);
        QFETCH(QString, left);
        Open o;
        o.showAndWait();
        o.clip->appendLine(QStringLiteral("Garder ce texte"));
        // The answer is queued before the click, because the question comes up during the click
        // and the result is checked right after it.
        MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        o.click("ToolButtonEffacer");
        // Exactly one question is asked, with OK and Cancel as its only buttons.
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked()[0].text, QStringLiteral("Effacer le texte ?"));
        QCOMPARE(MessageBox::asked()[0].buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(o.text()->toPlainText(), left);
    }

    // Emptied by mistake: "Défaire" brings the text back.
    void clearCanBeUndone()
    {
        Open o;
        o.showAndWait();
        o.clip->appendLines({QStringLiteral("Compte rendu"), QStringLiteral("suite")});
        MessageBox::setNextAnswer(QMessageBox::Ok);
        o.click("ToolButtonEffacer");
        // Checks that the clear went through before undo is tried.
        QVERIFY(o.clip->isTextEmpty());
        // One undo from the popup restores both lines, so the clear must be a single undoable edit
        // and not a reset of the document, which would drop the undo history.
        o.entry("EditUndo")->trigger();
        QCOMPARE(o.text()->toPlainText(), QStringLiteral("Compte rendu\nsuite"));
    }

    // A monthly journal's thousands of lines go in as one insertion, undone as one, and are laid
    // out from the top as the box shows them, not all before the window comes back.
    void longTextsAreLaidOutAsShown()
    {
        Open o;
        o.showAndWait();
        o.clip->appendLine(QStringLiteral("Compte rendu"));
        QStringList lines;
        for (int i = 0; i < 3000; ++i)
            lines << QStringLiteral("Ligne %1 du journal").arg(i);
        o.clip->appendLines(lines);
        QTextDocument *document = o.text()->document();
        // One block for the first line plus one for each appended line: 1 + 3000 = 3001.
        QCOMPARE(document->blockCount(), 3001);
        // Right after the append, the last block has no layout or no lines yet, so the insertion
        // did not force the whole text to be laid out first.
        const QTextLayout *last = document->lastBlock().layout();
        QVERIFY(!last || last->lineCount() == 0);
        // QTRY_VERIFY keeps processing events until the last block is laid out, as a single line
        // because each entry is short, or until its timeout.
        QTRY_VERIFY(document->lastBlock().layout() && document->lastBlock().layout()->lineCount() == 1);
        // Once laid out, displayedLines gives every block. The last one is the 3000th appended
        // line, numbered 2999 because the loop counts from 0.
        QCOMPARE(o.clip->displayedLines().size(), 3001);
        QCOMPARE(o.clip->displayedLines().last(), QStringLiteral("Ligne 2999 du journal"));
        // One undo removes all 3000 lines and keeps the first append, so appendLines must be a
        // single undo step.
        o.entry("EditUndo")->trigger();
        QCOMPARE(o.text()->toPlainText(), QStringLiteral("Compte rendu"));
    }

    void textKeptAcrossHiding()
    {
        Open o;
        o.showAndWait();
        o.clip->appendLine(QStringLiteral("Compte rendu"));
        // Closing hides the window without clearing it; showCapture brings back the same text.
        o.click("ToolButtonQuitter");
        QVERIFY(!o.clip->isVisible());
        o.clip->showCapture();
        QVERIFY(o.clip->isVisible());
        QCOMPARE(o.text()->toPlainText(), QStringLiteral("Compte rendu"));
    }

    void capturesFontAtActivation()
    {
        Open o;
        Cursor *list = o.p->data().lists();
        list->edit();
        // POLICE3 is changed after the notepad was built but before it is shown, so the family
        // must be read when the window is activated.
        list->setText(QStringLiteral("POLICE3"), QStringLiteral("DejaVu Serif"));
        list->post();
        // The pixel size is read before showing, to compare it after activation.
        const int size = o.text()->font().pixelSize();
        o.showAndWait();
        // The font is applied on activation, so the test waits for the window to become active and
        // not merely exposed.
        QVERIFY(QTest::qWaitForWindowActive(o.clip));
        QCOMPARE(o.text()->font().family(), QStringLiteral("DejaVu Serif"));
        // Only the name follows the settings.
        QCOMPARE(o.text()->font().pixelSize(), size);
    }

    void mailCancelled()
    {
        Open o;
        o.showAndWait();
        o.clip->appendLine(QStringLiteral("Objet"));
        // Cancel to the confirmation must stop before any URL is opened.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        o.click("ToolButtonMail");
        QCOMPARE(MessageBox::asked().size(), 1);
        // The question is compared whole, with its newlines and spaces, so any change to its
        // wording fails here.
        QCOMPARE(MessageBox::asked()[0].text,
                 QStringLiteral("   Envoyer par E-Mail ?\n\nLa première ligne de votre\n   texte servira de sujet\n\n"
                                "Appuyer sur <Echap> pour\n quitter la fenêtre d'E-Mail"));
        QVERIFY(o.f.openedUrls.isEmpty());
    }

    void mailSubjectAndBody()
    {
        Open o;
        o.showAndWait();
        // The lines carry '&', '+' and '%', which must be percent-encoded inside a mailto query,
        // plus an empty line to check that blank lines survive.
        o.clip->appendLines({QStringLiteral("Compte rendu & suite"), QString(), QStringLiteral("  A + B = 100 %")});
        MessageBox::setNextAnswer(QMessageBox::Ok);
        o.click("ToolButtonMail");
        QCOMPARE(o.f.openedUrls.size(), 1);
        const QUrl url = o.f.openedUrls[0];
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(o.subjectOf(url), QStringLiteral("Compte rendu & suite"));
        // The body is the lines joined by CRLF with a CRLF after the last one; the empty line
        // gives the double CRLF in the middle.
        QCOMPARE(o.bodyOf(url), QStringLiteral("Compte rendu & suite\r\n\r\n  A + B = 100 %\r\n"));
        // A successful open raises no second message after the confirmation.
        QCOMPARE(MessageBox::asked().size(), 1);
        // Sending leaves the notepad's text as it was.
        QCOMPARE(o.text()->toPlainText(), QStringLiteral("Compte rendu & suite\n\n  A + B = 100 %"));
    }

    void mailOfAnEmptyText()
    {
        Open o;
        o.showAndWait();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // An empty notepad still opens the composer, with an empty subject and body, and is not
        // refused.
        o.click("ToolButtonMail");
        QCOMPARE(o.f.openedUrls.size(), 1);
        QCOMPARE(o.subjectOf(o.f.openedUrls[0]), QString());
        QCOMPARE(o.bodyOf(o.f.openedUrls[0]), QString());
    }

    // The subject is the first line as the box shows it, not the whole first paragraph.
    void mailSubjectOfAWideParagraph()
    {
        Open o;
        o.showAndWait();
        QStringList words;
        for (int i = 0; i < 60; ++i)
            words << QStringLiteral("mot%1").arg(i);
        // Sixty words on one line are wide enough to wrap, so the box shows this paragraph on
        // several lines.
        const QString paragraph = words.join(u' ');
        o.clip->appendLines({paragraph, QStringLiteral("fin")});
        const QStringList shown = o.clip->displayedLines();
        // The two paragraphs alone would give two lines; more than two proves the first paragraph
        // wrapped.
        QVERIFY(shown.size() > 2);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        o.click("ToolButtonMail");
        QCOMPARE(o.f.openedUrls.size(), 1);
        const QString subject = o.subjectOf(o.f.openedUrls[0]);
        QCOMPARE(subject, shown.first());
        QVERIFY(paragraph.startsWith(subject));
        QVERIFY(subject.size() < paragraph.size());
        // A subject with k spaces holds the words mot0 to motk, so it must end with motk. For
        // example "mot0 mot1 mot2" has two spaces and ends with mot2, which proves the cut falls
        // between two words.
        QVERIFY(subject.endsWith(QStringLiteral("mot") + QString::number(subject.count(u' '))));
        // The body is also built from the displayed lines, each ended by CRLF, so a wrapped
        // paragraph arrives as several lines.
        QCOMPARE(o.bodyOf(o.f.openedUrls[0]), shown.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    }

    void mailProgramMissing()
    {
        Open o;
        o.showAndWait();
        o.clip->appendLine(QStringLiteral("Objet"));
        // With urlsOpen false, the fixture still records the URL but reports that it could not be
        // opened.
        o.f.urlsOpen = false;
        MessageBox::setNextAnswer(QMessageBox::Ok);
        o.click("ToolButtonMail");
        QCOMPARE(o.f.openedUrls.size(), 1);
        // A second message, with OK only and naming the mail program, follows the confirmation,
        // and the text stays as it was.
        QCOMPARE(MessageBox::asked().size(), 2);
        QCOMPARE(MessageBox::asked()[1].buttons, QMessageBox::Ok);
        QVERIFY(MessageBox::asked()[1].text.contains(QStringLiteral("messagerie")));
        QCOMPARE(o.text()->toPlainText(), QStringLiteral("Objet"));
    }

    // A text too long for a mail address goes through the clipboard; the composer gets the subject.
    void mailTooLong()
    {
        Open o;
        o.showAndWait();
        QStringList lines{QStringLiteral("Journal de décembre")};
        for (int i = 0; i < 1500; ++i)
            lines << QStringLiteral("12/12/26  DURAND Marie   C      23,00 €  CHQ");
        o.clip->appendLines(lines);
        // The clipboard is cleared first, so the comparison below proves the mail command put the
        // text there.
        QGuiApplication::clipboard()->clear();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        o.click("ToolButtonMail");
        QCOMPARE(MessageBox::asked().size(), 2);
        QVERIFY(MessageBox::asked()[1].text.contains(QStringLiteral("presse-papiers")));
        // The clipboard gets the lines joined by plain newlines, not the CRLF of a mail body.
        QCOMPARE(QGuiApplication::clipboard()->text(), lines.join(u'\n'));
        QCOMPARE(o.f.openedUrls.size(), 1);
        QCOMPARE(o.subjectOf(o.f.openedUrls[0]), QStringLiteral("Journal de décembre"));
        // The URL carries the subject and no body item at all.
        QVERIFY(!QUrlQuery(o.f.openedUrls[0]).hasQueryItem(QStringLiteral("body")));
    }

    // Three lines must fit on one page and 300 lines must run onto more; only "more than one" is
    // checked, not an exact page count.
    void print_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("severalPages");
        QTest::newRow("three lines") << 3 << false;
        QTest::newRow("three hundred lines") << 300 << true;
    }
    void print()
    {
        QFETCH(int, lines);
        QFETCH(bool, severalPages);
        Open o;
        o.showAndWait();
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << QStringLiteral("ligne %1").arg(i);
        o.clip->appendLines(text);
        // The flag is cleared before printing, so the check afterwards proves that printing itself
        // sets it.
        o.text()->document()->setModified(false);
        const QString path = o.f.dir.filePath(QStringLiteral("feuille.pdf"));
        int asked = 0;
        // choosePrinter is called with the printer before anything prints. Returning true prints
        // to the PDF set here; printCancelled shows that false prints nothing. asked shows the
        // hook runs once per click.
        o.clip->choosePrinter = [&](QPrinter &printer) {
            ++asked;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return true;
        };
        o.click("ToolButtonImprimer");
        QCOMPARE(asked, 1);
        QVERIFY(o.text()->document()->isModified());
        const int pages = pdfPages(path);
        QVERIFY(pages >= 1);
        QCOMPARE(pages > 1, severalPages);
    }

    void printCancelled()
    {
        Open o;
        o.showAndWait();
        o.clip->appendLine(QStringLiteral("x"));
        o.text()->document()->setModified(false);
        const QString path = o.f.dir.filePath(QStringLiteral("feuille.pdf"));
        o.clip->choosePrinter = [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(path);
            return false;
        };
        o.click("ToolButtonImprimer");
        // Returning false leaves no PDF behind and the modified flag as it was, unlike a completed
        // print.
        QVERIFY(!QFile::exists(path));
        QVERIFY(!o.text()->document()->isModified());
    }

    // "Voir la capture" of the patient window shows the notepad with what it holds.
    void seenFromThePatientWindow()
    {
        Open o;
        // Opens the patient window through the main menu's patient button.
        o.p->ficheMenu().SpeedButtonPaClick();
        TFichePa &pa = o.p->fichePa();
        QVERIFY(QTest::qWaitForWindowExposed(&pa));
        o.clip->appendLine(QStringLiteral("        PATIENT :"));
        // Appending alone does not show the notepad, even with the patient window open.
        QVERIFY(!o.clip->isVisible());
        auto *voir = pa.findChild<QToolButton *>(QStringLiteral("ToolButtonVoir"));
        QVERIFY(voir);
        QTest::mouseClick(voir, Qt::LeftButton);
        QVERIFY(o.clip->isVisible());
        QCOMPARE(o.text()->toPlainText(), QStringLiteral("        PATIENT :"));
        // The notepad is hidden again so that the menu entry is checked on its own.
        o.clip->hide();
        auto *entry = pa.findChild<QAction *>(QStringLiteral("MenuVoirCapture"));
        QVERIFY(entry);
        QCOMPARE(entry->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_U));
        // Triggering the action, not pressing the keys, also shows the notepad.
        entry->trigger();
        QVERIFY(o.clip->isVisible());
    }

    void editingCommands()
    {
        Open o;
        o.showAndWait();
        o.clip->appendLine(QStringLiteral("Bonjour"));
        o.text()->selectAll();
        o.entry("EditCopy")->trigger();
        // Copy puts the whole selected line on the clipboard without changing the text.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Bonjour"));
        o.entry("EditCut")->trigger();
        QCOMPARE(o.text()->toPlainText(), QString());
        // Pasting twice gives the text twice; one undo then removes only the second paste.
        o.entry("EditPaste")->trigger();
        o.entry("EditPaste")->trigger();
        QCOMPARE(o.text()->toPlainText(), QStringLiteral("BonjourBonjour"));
        o.entry("EditUndo")->trigger();
        QCOMPARE(o.text()->toPlainText(), QStringLiteral("Bonjour"));
    }
};

// QTEST_MAIN creates the application and runs every test slot; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFicheClip)
#include "tst_ficheclip.moc"
