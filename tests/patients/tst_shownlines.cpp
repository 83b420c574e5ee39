// What the patient window's memos give to the captures and to the prescription layouts: their
// lines as each box displays them, whether or not its page has been shown yet.
#include "testsupport.h"

#include "app/fiche_menu.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "documents/fiche_clip.h"
#include "documents/fiche_ord.h"
#include "patients/fiche_pa.h"
#include "widgets/dbmemo.h"
#include "widgets/memolines.h"
#include "widgets/messagebox.h"

#include <QAction>
#include <QPlainTextDocumentLayout>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QString spaces12(12, u' ');
const QString spaces25(25, u' ');

const QStringList treatment{QStringLiteral("AMOXICILLINE 1 g"), QStringLiteral("1 cp matin et soir pendant 8 jours"),
                            QStringLiteral("DOLIPRANE 1 g"), QStringLiteral("1 cp 3 fois par jour si douleur")};

// The program unlocked on DURAND, with a consultation, a letter and a result, the print
// positions of the forms set, and the patient window open on its first page.
struct Surgery
{
    explicit Surgery(bool ald)
    {
        p = &f.start();
        f.unlock();
        DataModule &data = p->data();
        Cursor &printing = *data.printing();
        printing.edit();
        const char *settings[][2] = {{"SD", "2"}, {"SN", "4"},  {"SM", "7"},  {"SQ", "44"}, {"SG", "1"},  {"DD", "3"},
                                     {"DM", "6"}, {"DQ", "22"}, {"DG", "1"},  {"DE", "30"}, {"AD", "2"},  {"AN", "4"},
                                     {"AM", "6"}, {"AQ", "20"}, {"AG", "0"},  {"AE", "30"}};
        for (const auto &s : settings)
            printing.setText(QString::fromLatin1(s[0]), QString::fromLatin1(s[1]));
        printing.post();

        Cursor patients(p->database(), QStringLiteral("PaBase"));
        patients.open();
        patients.insert();
        patients.setText(QStringLiteral("NOM"), QStringLiteral("DURAND"));
        patients.setText(QStringLiteral("PRENOM"), QStringLiteral("Marie"));
        patients.setBool(QStringLiteral("ALD"), ald);
        patients.setText(QStringLiteral("TTTHAB"), treatment.join(u'\n'));
        patients.setText(QStringLiteral("TTTHABALD"), QStringLiteral("METFORMINE 850 mg  1 cp matin, midi et soir"));
        patients.setText(QStringLiteral("ATCDMED"), QStringLiteral("Hypertension artérielle découverte en 2004"));
        patients.setText(QStringLiteral("VACCINS"), QStringLiteral("Diphtérie, tétanos, poliomyélite : rappel en 2020"));
        patients.setText(QStringLiteral("RESULTATS"), QStringLiteral("Vit seule, aide ménagère deux fois par semaine"));
        patients.post();
        const qint64 number = patients.asInt(QStringLiteral("NUMPATIENT"));
        auto add = [&](const char *table, const QList<std::pair<const char *, QString>> &fields) {
            Cursor c(p->database(), QString::fromLatin1(table));
            c.open();
            c.insert();
            c.setInt(QStringLiteral("NUMPATIENT"), number);
            for (const auto &[field, text] : fields)
                c.setText(QString::fromLatin1(field), text);
            c.post();
        };
        add("ConBase", {{"DATECON", QStringLiteral("10/12/26")},
                        {"MOTIFCON", QStringLiteral("Angine")},
                        {"EXAMCON", QStringLiteral("Angine érythémateuse, pas d'adénopathie")},
                        {"TTTCON", treatment.join(u'\n')},
                        {"TTTCONALD", QStringLiteral("METFORMINE 850 mg  1 cp matin, midi et soir")},
                        {"QSPCON", QStringLiteral("1 mois")}});
        add("CourBase", {{"DATECOUR", QStringLiteral("05/11/26")},
                         {"TYPECOUR", QStringLiteral("Cardiologie")},
                         {"AUTEURCOUR", QStringLiteral("Dr LEBRUN")},
                         {"TEXTCOUR", QStringLiteral("Cher confrère, échographie cardiaque normale ce jour")}});
        add("LaboBase", {{"DATELABO", QStringLiteral("06/11/26")},
                         {"TYPELABO", QStringLiteral("NFS")},
                         {"AUTEURLABO", QStringLiteral("Laboratoire du Port")},
                         {"TEXTLABO", QStringLiteral("Hémoglobine 13,5 g/dl, leucocytes 6 500/mm3")}});

        p->ficheMenu().SpeedButtonPaClick();
        w = &p->fichePa();
        data.patients()->first();
    }

    QStringList capture(const char *entry) const
    {
        p->ficheClip().Clear();
        child<QAction>(*w, entry)->trigger();
        return p->ficheClip().displayedLines();
    }

    // The four captures and the three layouts, as the doctor takes them from where he stands.
    QStringList everything() const
    {
        QStringList all;
        for (const char *entry :
             {"MenuCapturerFiche", "MenuCapturerConsultation", "MenuCapturerCourrier", "MenuCapturerExamen"})
            all << QString::fromLatin1(entry) << capture(entry);
        TFicheOrd &ord = p->ficheOrd();
        ord.show();
        ord.FormActivate();
        all << QStringLiteral("activation") << ord.Editor->toPlainText();
        ord.ToolButtonOrdoSinglClick();
        all << QStringLiteral("simple") << ord.Editor->toPlainText();
        ord.ToolButtonOrdoDoubClick();
        all << QStringLiteral("double") << ord.Editor->toPlainText();
        ord.hide();
        return all;
    }

    ProgramFixture f;
    Program *p = nullptr;
    TFichePa *w = nullptr;
};

// The lines a memo shows on screen, every paragraph laid out at its width.
QStringList displayed(const QPlainTextEdit &memo)
{
    auto *layout = qobject_cast<QPlainTextDocumentLayout *>(memo.document()->documentLayout());
    QStringList lines;
    for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
        layout->ensureBlockLayout(block);
        const QTextLayout *l = block.layout();
        if (l->lineCount() == 0)
            lines << QString();
        for (int i = 0; i < l->lineCount(); ++i) {
            QString piece = block.text().mid(l->lineAt(i).textStart(), l->lineAt(i).textLength());
            if (i + 1 < l->lineCount())
                while (piece.endsWith(u' '))
                    piece.chop(1);
            lines << piece;
        }
    }
    return lines;
}

} // namespace

class TestShownLines : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initTestProgram(); }
    void init() { MessageBox::clear(); }

    // The pages never shown since the start give the lines they give once shown: the treatment
    // read at the width of its box, not cut into pieces and lost past the zone's end.
    void sameLinesBeforeAndAfterThePagesAreShown_data()
    {
        QTest::addColumn<bool>("ald");
        QTest::newRow("ordinary patient") << false;
        QTest::newRow("ALD patient") << true;
    }
    void sameLinesBeforeAndAfterThePagesAreShown()
    {
        QFETCH(bool, ald);
        Surgery s(ald);
        QCOMPARE(s.w->page(), TFichePa::PageATCD);
        const QStringList before = s.everything();

        for (const char *page : {"ToolButtonConsult", "ToolButtonCourrier", "ToolButtonLabo", "ToolButtonVaccins",
                                 "ToolButtonATCD"}) {
            child<QToolButton>(*s.w, page)->click();
            QCoreApplication::processEvents();
        }
        QCOMPARE(s.everything(), before);

        // Each paragraph of the treatment is one line of the form.
        const QStringList consultation = s.capture("MenuCapturerConsultation");
        for (const QString &line : treatment)
            QVERIFY2(consultation.contains(spaces12 + line), qPrintable(line));
        TFicheOrd &ord = s.p->ficheOrd();
        ord.show();
        ord.ToolButtonOrdoDoubClick();
        const QStringList form = ord.Editor->toPlainText().split(u'\n');
        for (int copy : {0, 30}) {
            for (int i = 0; i < treatment.size(); ++i)
                QCOMPARE(form.at(6 + copy + i), spaces25 + treatment.at(i));
            QCOMPARE(form.at(6 + copy + treatment.size()), spaces25);
        }
    }

    // A letter or a result captured from another page is the current record as stored; with
    // none, the doctor is told so and nothing is appended.
    void captureFromAPageNotOnShow()
    {
        Surgery s(false);
        child<QToolButton>(*s.w, "ToolButtonCourrier")->click();
        QCOMPARE(s.capture("MenuCapturerExamen"),
                 (QStringList{QStringLiteral("        EXAMEN DU : 06/11/26     AUTEUR : Laboratoire du Port     TYPE : NFS"),
                              QStringLiteral("           * Hémoglobine 13,5 g/dl, leucocytes 6 500/mm3")}));
        child<QToolButton>(*s.w, "ToolButtonLabo")->click();
        QCOMPARE(s.capture("MenuCapturerCourrier"),
                 (QStringList{QStringLiteral("        COURRIER DU : 05/11/26     AUTEUR : Dr LEBRUN     TYPE : Cardiologie"),
                              QStringLiteral("           < Cher confrère, échographie cardiaque normale ce jour")}));
        QVERIFY(MessageBox::asked().isEmpty());

        // A patient without letters nor results.
        {
            Cursor &patients = *s.p->data().patients();
            patients.insert();
            patients.setText(QStringLiteral("NOM"), QStringLiteral("BERNARD"));
            patients.post();
        }
        QCOMPARE(s.p->data().patients()->text(QStringLiteral("NOM")), QStringLiteral("BERNARD"));
        for (const char *page : {"ToolButtonCourrier", "ToolButtonLabo"}) {
            child<QToolButton>(*s.w, page)->click();
            MessageBox::clear();
            s.p->ficheClip().Clear();
            s.p->ficheClip().appendLine(QStringLiteral("Avant"));
            child<QAction>(*s.w, "MenuCapturerExamen")->trigger();
            child<QAction>(*s.w, "MenuCapturerCourrier")->trigger();
            QCOMPARE(s.p->ficheClip().displayedLines(), QStringList{QStringLiteral("Avant")});
            QCOMPARE(MessageBox::asked().size(), 2);
            QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral("Ce patient n'a aucun examen à capturer."));
            QCOMPARE(MessageBox::asked().at(1).text, QStringLiteral("Ce patient n'a aucun courrier à capturer."));
        }
    }

    // A history long enough for the memo's scroll bar is captured as the memo shows it, with
    // its bar: the paragraphs grow by less than the bar's width, so that some of them fill the
    // memo's width without the bar and wrap with it.
    void memoWithItsScrollBar()
    {
        Surgery s(false);
        QStringList paragraphs;
        QString growing = QStringLiteral("Appendicectomie compliquée d'une péritonite");
        for (int i = 0; i < 60; ++i) {
            paragraphs << growing;
            growing += QStringLiteral(" à");
        }
        {
            Cursor &patients = *s.p->data().patients();
            patients.edit();
            patients.setText(QStringLiteral("ATCDMED"), paragraphs.join(u'\n'));
            patients.post();
        }
        const QStringList lines = s.capture("MenuCapturerFiche");
        auto *memo = child<DBMemo>(*s.w, "DBMemoATCDMed");
        QVERIFY(QTest::qWaitForWindowExposed(s.w));
        QTRY_VERIFY(memo->verticalScrollBar()->isVisible());
        QStringList expected;
        for (const QString &line : displayed(*memo))
            expected << spaces12 + line;
        const qsizetype from = lines.indexOf(QStringLiteral("        ANTECEDENTS MEDICAUX :")) + 1;
        QVERIFY(from > 0);
        QVERIFY(expected.size() > paragraphs.size());
        // The text does tell the bar: without it, some paragraph would break elsewhere.
        QVERIFY(MemoLines::displayedLines(paragraphs.join(u'\n'), memo->font(),
                                          MemoLines::textWidth(*memo, memo->width()))
                != displayed(*memo));
        QCOMPARE(lines.mid(from, expected.size()), expected);
    }
};

QTEST_MAIN(TestShownLines)
#include "tst_shownlines.moc"
