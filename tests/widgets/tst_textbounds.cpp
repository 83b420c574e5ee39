/*
 * Tests TextBounds, which decides whether inserting a text between the text before and after the
 * cursor may go through. It returns an empty string to accept, or the message that refuses a word
 * longer than LongestWord or a paragraph longer than LongestParagraph. The same refusal is then
 * checked through each memo of the patient window, for pastes and for typing. A refusal must leave
 * the memo's text unchanged and raise one "TEXTE TROP LONG" box.
 */
#include "patients/patientwindow.h"

#include "app/fiche_menu.h"
#include "documents/fiche_clip.h"
#include "documents/fiche_ord.h"
#include "widgets/dbmemo.h"
#include "widgets/messagebox.h"
#include "widgets/textbounds.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>

namespace {

// A text of about `characters` characters: words, and a line break every `lineLength`
// characters when it is not zero.
QString text(qsizetype characters, qsizetype lineLength = 0)
{
    QString t;
    t.reserve(characters + 16);
    qsizetype line = 0;
    // The loop stops only once the size is reached, so the text can pass characters by up to one
    // word of at most 7 characters ("mot999 "). This is why the reserve adds a margin, and why the
    // paragraph row at the bound cuts the text with left().
    for (int i = 0; t.size() < characters; ++i) {
        const QString word = QStringLiteral("mot%1 ").arg(i % 1000);
        // The break goes before a word that would overrun, so no line passes lineLength, trailing
        // space included.
        if (lineLength > 0 && line + word.size() > lineLength) {
            t += u'\n';
            line = 0;
        }
        t += word;
        line += word.size();
    }
    return t;
}

// An empty string is what refusal() returns for an accepted insertion.
const QString noWord;
const QString tooLongAWord = QStringLiteral("Le texte n'a pas été inséré : il contient un mot de plus de 2000 "
                                            "caractères sans espace ni retour à la ligne, que la fiche ne peut pas "
                                            "afficher sans se bloquer.");
const QString tooLongAParagraph = QStringLiteral("Le texte n'a pas été inséré : il formerait un paragraphe de plus de "
                                                 "100000 caractères sans retour à la ligne. Insérez-le en plusieurs "
                                                 "fois, avec des retours à la ligne.");

} // namespace

class TestTextBounds : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initTestProgram(); }
    void init() { MessageBox::clear(); }

    void refusal_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("inserted");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("why");
        // Exactly LongestWord letters, the longest word accepted.
        const QString a2000(TextBounds::LongestWord, u'a');
        QTest::newRow("a line typed") << QString() << QStringLiteral("AMOXICILLINE 1 g") << QString() << noWord;
        QTest::newRow("a word at the bound") << QString() << a2000 << QString() << noWord;
        QTest::newRow("a word past the bound") << QString() << a2000 + u'a' << QString() << tooLongAWord;
        // A megabyte of one letter is a single word, so the word message is given, though it is
        // also a paragraph past the bound.
        QTest::newRow("1 MB without a line break")
            << QStringLiteral("HTA ") << QString(1024 * 1024, u'x') << QString() << tooLongAWord;
        // Every word is short, but with no line break it is all one paragraph.
        QTest::newRow("1 MB of words without a line break")
            << QString() << text(1024 * 1024) << QString() << tooLongAParagraph;
        QTest::newRow("1 MB in lines of 80 characters") << QString() << text(1024 * 1024, 80) << QString() << noWord;
        QTest::newRow("a paragraph at the bound")
            << QString() << text(TextBounds::LongestParagraph).left(TextBounds::LongestParagraph) << QString()
            << noWord;
        // The word is measured across the join with the text around it: 2000 letters plus one make
        // 2001.
        QTest::newRow("one letter typed onto a word at the bound")
            << a2000 << QStringLiteral("b") << QString() << tooLongAWord;
        QTest::newRow("one letter typed before a word at the bound")
            << QString() << QStringLiteral("b") << a2000 << tooLongAWord;
        // 1500 + 400 + 101 letters join into one word of 2001.
        QTest::newRow("a paste joining two words")
            << QString(1500, u'a') << QString(400, u'b') << QString(101, u'c') << tooLongAWord;
        // A space splits the text into two words of 1500, each within the bound.
        QTest::newRow("a space typed into a long word")
            << QString(1500, u'a') << QStringLiteral(" ") << QString(1500, u'a') << noWord;
        // A no-break space counts as part of the word: 1000 + 1 + 1000 = 2001.
        QTest::newRow("no-break spaces do not end a word")
            << QString() << QString(1000, u'a') + QChar::Nbsp + QString(1000, u'a') << QString() << tooLongAWord;
        // Text already past the paragraph bound is accepted when the insertion breaks the
        // paragraph, and refused below when the insertion lengthens it.
        QTest::newRow("a line break into a paragraph past the bound")
            << text(TextBounds::LongestParagraph + 10) << QStringLiteral("\n") << text(20) << noWord;
        QTest::newRow("a letter into a paragraph past the bound")
            << text(TextBounds::LongestParagraph + 10) << QStringLiteral("x") << QString() << tooLongAParagraph;
        // Nothing inserted is accepted, even though the text before and after would join into one
        // word of 6000 letters.
        QTest::newRow("nothing inserted, a selection deleted") << a2000 + a2000 << QString() << a2000 << noWord;
    }
    void refusal()
    {
        QFETCH(QString, before);
        QFETCH(QString, inserted);
        QFETCH(QString, after);
        QFETCH(QString, why);
        QCOMPARE(TextBounds::refusal(before, inserted, after), why);
    }

    // Whatever the memo, a pasted text past the bounds is refused with a message and the text
    // that was there stays; a long text in lines goes in.
    void pastingIntoEveryMemo_data()
    {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<bool>("taken");
        // Covers three memos on the patient form, the menu form's memo, the clipboard form's rich
        // edit and the prescription editor.
        const QStringList boxes{QStringLiteral("DBMemoATCDMed"), QStringLiteral("DBMemoConTTT"),
                                QStringLiteral("DBMemoProf"), QStringLiteral("RichEditClipBoard"),
                                QStringLiteral("Editor")};
        for (const QString &box : boxes) {
            QTest::addRow("%s, a word of 2001 characters", qPrintable(box)) << box << QString(2001, u'x') << false;
            QTest::addRow("%s, 1 MB without a line break", qPrintable(box))
                << box << QString(1024 * 1024, u'x') << false;
            QTest::addRow("%s, 100 KB in lines", qPrintable(box)) << box << text(100 * 1024, 80) << true;
        }
    }
    void pastingIntoEveryMemo()
    {
        QFETCH(QString, box);
        QFETCH(QString, pasted);
        QFETCH(bool, taken);
        PatientWindow o;
        TFichePa &w = *o.w;
        QWidget *target = nullptr;
        if (box == QStringLiteral("DBMemoATCDMed")) {
            // Keys and the consult button bring up the page holding the memo; that memo is then
            // found by its name, after the chain of cases.
            QTest::keyClick(&w, Qt::Key_F2);
        } else if (box == QStringLiteral("DBMemoConTTT")) {
            child<QToolButton>(w, "ToolButtonConsult")->click();
            QTest::keyClick(&w, Qt::Key_F5);
        } else if (box == QStringLiteral("DBMemoProf")) {
            target = child<DBMemo>(o.p->ficheMenu(), "DBMemoProf");
        } else if (box == QStringLiteral("RichEditClipBoard")) {
            target = child<QTextEdit>(o.p->ficheClip(), "RichEditClipBoard");
        } else {
            o.p->ficheOrd().show();
            target = child<QTextEdit>(o.p->ficheOrd(), "Editor");
        }
        // The memos on the patient form itself are looked up by the row's box name.
        if (!target)
            target = child<DBMemo>(w, qPrintable(box));
        // Reads the plainText property, so the same check works for a DBMemo and a QTextEdit.
        auto shown = [target] { return target->property("plainText").toString(); };
        // A QTextEdit gets its text set directly; the other memos have it typed in.
        if (auto *memo = qobject_cast<QTextEdit *>(target))
            memo->setPlainText(QStringLiteral("Avant"));
        else
            QTest::keyClicks(target, QStringLiteral("Avant"));
        const QString before = shown();
        QVERIFY(before.contains(QStringLiteral("Avant")));

        QApplication::clipboard()->setText(pasted);
        // paste is invoked by name, so it works for both kinds of memo.
        QVERIFY(QMetaObject::invokeMethod(target, "paste"));
        if (taken) {
            // The comparison uses the trimmed text, so the generated text's trailing space need
            // not survive.
            QVERIFY(shown().contains(pasted.trimmed()));
            QVERIFY(MessageBox::asked().isEmpty());
        } else {
            QCOMPARE(shown(), before);
            QCOMPARE(MessageBox::asked().size(), 1);
            QCOMPARE(MessageBox::asked().at(0).caption, QStringLiteral("TEXTE TROP LONG"));
            // Both refused pastes are single words past the bound, so the word message is expected
            // for each.
            QCOMPARE(MessageBox::asked().at(0).text, tooLongAWord);
        }
    }

    // Typing onto a word at the bound is refused at the key past it.
    void typingPastTheBound()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        QTest::keyClick(&w, Qt::Key_F2);
        auto *memo = child<DBMemo>(w, "DBMemoATCDMed");
        // One letter short of the bound: y reaches 2000 and is accepted, z would make 2001 and is
        // refused, with one box.
        QApplication::clipboard()->setText(QString(TextBounds::LongestWord - 1, u'x'));
        memo->paste();
        QTest::keyClicks(memo, QStringLiteral("yz"));
        QCOMPARE(memo->toPlainText(), QString(TextBounds::LongestWord - 1, u'x') + u'y');
        QCOMPARE(MessageBox::asked().size(), 1);
        // After a space, z starts a new word and goes in.
        QTest::keyClick(memo, Qt::Key_Space);
        QTest::keyClicks(memo, QStringLiteral("z"));
        QCOMPARE(memo->toPlainText(), QString(TextBounds::LongestWord - 1, u'x') + QStringLiteral("y z"));
        // The test expects F3 to have saved the memo to the ATCDMED field of PaBase, with the
        // refused z absent.
        QTest::keyClick(&w, Qt::Key_F3);
        QCOMPARE(o.stored("PaBase", "ATCDMED"), QString(TextBounds::LongestWord - 1, u'x') + QStringLiteral("y z"));
    }
};

QTEST_MAIN(TestTextBounds)
#include "tst_textbounds.moc"
