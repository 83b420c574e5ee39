/*
 * Tests the pure Captures functions that turn a patient, consultation, letter or result view into
 * the lines copied to the notepad, and the MemoLines functions that split a memo's text into the
 * lines it displays. Each data-driven case pairs a view and a notepadEmpty flag with expected
 * lines, written through golden so that trailing spaces can be seen. The memo tests compare
 * MemoLines results with the layout a real QPlainTextEdit produces at a given width, with or
 * without its vertical scroll bar. The last test checks that textWidth depends on the width passed
 * in and not on the widget's current size.
 */
#include "rules/captures.h"
#include "widgets/memolines.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QPlainTextDocumentLayout>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>
#include <QTest>

using namespace Captures;

namespace {

// Lines written with "|" where each line ends, so that trailing spaces show in the source.
QStringList golden(const char *text)
{
    // Splitting on '\n' gives one element per source line, so a literal without a final newline
    // still keeps its last line; "a|\nb |" becomes {"a", "b "}.
    QStringList lines = QString::fromUtf8(text).split(u'\n');
    // Only one final "|" per line is removed, so a line that had to end in "|" would need "||" in
    // the literal.
    for (QString &line : lines)
        if (line.endsWith(u'|'))
            line.chop(1);
    return lines;
}

// Only the two name fields are set; every other field keeps PatientView's default, which is not
// the placeholder text the masked boxes show.
PatientView named(const char *nom, const char *prenom)
{
    PatientView p;
    p.nom = QString::fromUtf8(nom);
    p.prenom = QString::fromUtf8(prenom);
    return p;
}

// What the masked boxes of a new record show.
PatientView emptyRecord()
{
    PatientView p;
    // These are the placeholders of the empty masked boxes: date separators, fourteen spaces and
    // the dash of the security number. The "empty record" case expects no birth date, telephone or
    // security line from them, so a capture has to treat them as empty.
    p.naissance = QStringLiteral("  /  /  ");
    p.tel1 = QString(14, u' ');
    p.tel2 = QString(14, u' ');
    p.secu = QStringLiteral("             -  ");
    return p;
}

// Every patient field is filled, but ald stays false while chronAld is set, so the first case also
// checks that a non-ALD patient's capture shows TRAITEMENT HABITUEL from chron and leaves the ALD
// treatment out.
PatientView fullPatient()
{
    PatientView p;
    p.nom = QStringLiteral("DURAND");
    p.prenom = QStringLiteral("Marie");
    p.naissance = QStringLiteral("03/04/56");
    // Unchecked prints as "Sexe : F" in the expected lines; Checked prints as "M" in the "man
    // without birth date" case.
    p.sexe = Qt::Unchecked;
    p.adresse = QStringLiteral("12 rue des Lilas");
    p.cp = QStringLiteral("69003");
    p.ville = QStringLiteral("LYON");
    p.tel1 = QStringLiteral("04 78 12 34 56");
    p.tel2 = QStringLiteral("06 11 22 33 44");
    p.assNom = QStringLiteral("DURAND");
    p.assPrenom = QStringLiteral("Paul");
    p.cmu = true;
    p.secu = QStringLiteral("2560469123456-78");
    p.etatCivil = QStringLiteral("Mariée");
    p.profession = QStringLiteral("Retraitée");
    p.chron = {QStringLiteral("KARDEGIC 75 1/j"), QStringLiteral("TAHOR 10 1/j")};
    p.chronAld = {QStringLiteral("never written without ALD")};
    p.atcdMed = {QStringLiteral("HTA")};
    p.allergies = {QStringLiteral("Pénicilline")};
    p.vaccins = {QStringLiteral("DTP 2020")};
    // A divers list that starts with an empty entry still keeps that entry as a line, indented by
    // twelve spaces with nothing after them.
    p.divers = {QString(), QStringLiteral("après une ligne vide")};
    return p;
}

} // namespace

// Each test fetches one data row and compares a capture function's lines with the golden lines
// exactly, trailing spaces included.
class TestCaptures : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void patient_data()
    {
        QTest::addColumn<PatientView>("view");
        QTest::addColumn<bool>("notepadEmpty");
        QTest::addColumn<QStringList>("lines");

        // With notepadEmpty true, the capture starts directly with the PATIENT heading; compare
        // the next case, where the flag is false.
        QTest::newRow("every field, empty notepad") << fullPatient() << true << golden(
            "        PATIENT :|\n"
            "           DURAND Marie  Sexe : F   Né(e) le : 03/04/56|\n"
            "           Assuré(e) : DURAND Paul|\n"
            "           sous CMU   N°S.S. : 2560469123456-78|\n"
            "           Etat civil : Mariée   Profession : Retraitée|\n"
            "           Adresse : 12 rue des Lilas 69003 LYON|\n"
            "           Tél : 04 78 12 34 56   06 11 22 33 44|\n"
            "|\n"
            "        TRAITEMENT HABITUEL :|\n"
            "            KARDEGIC 75 1/j|\n"
            "            TAHOR 10 1/j|\n"
            "|\n"
            "        ANTECEDENTS MEDICAUX :|\n"
            "            HTA|\n"
            "|\n"
            "        ALLERGIES :|\n"
            "            Pénicilline|\n"
            "|\n"
            "        VACCINS :|\n"
            "            DTP 2020|\n"
            "|\n"
            "        DIVERS :|\n"
            "            |\n"
            "            après une ligne vide|");

        // When the notepad already holds text, the capture opens with an eight-space separator
        // line. The name line is an 11-space indent, then nom, a space, prenom and two spaces, so
        // with both names empty it is 11 + 1 + 2 = 14 spaces.
        QStringList second = QStringList{QStringLiteral("        ")} + golden(
            "        PATIENT :|\n"
            "              |");
        QTest::newRow("empty record after another capture")
            << emptyRecord() << false << second;

        // With nothing but the names, each empty piece is dropped, and the name line ends in the
        // two spaces that would have come before the sex.
        QTest::newRow("never filled: empty texts drop their pieces")
            << named("X", "Y") << true
            << golden("        PATIENT :|\n"
                      "           X Y  |");

        // The birth date placeholder counts as empty, so "Sexe : M" keeps its three trailing
        // spaces and no "Né(e) le" follows.
        PatientView man = named("MARTIN", "Luc");
        man.naissance = QStringLiteral("  /  /  ");
        man.sexe = Qt::Checked;
        QTest::newRow("man without birth date") << man << true
                                                << golden("        PATIENT :|\n"
                                                          "           MARTIN Luc  Sexe : M   |");

        // With sexe left at PatientView's default, the name line carries no Sexe piece, and the
        // date follows the two spaces directly.
        PatientView nosex = named("MARTIN", "Luc");
        nosex.naissance = QStringLiteral("01/02/60");
        QTest::newRow("no sex recorded, birth date") << nosex << true
                                                     << golden("        PATIENT :|\n"
                                                               "           MARTIN Luc  Né(e) le : 01/02/60|");

        // A telephone of fourteen spaces counts as empty, so the Tél line holds only the second
        // number.
        PatientView tel2 = named("A", "B");
        tel2.tel1 = QString(14, u' ');
        tel2.tel2 = QStringLiteral("06 11 22 33 44");
        QTest::newRow("second telephone only") << tel2 << true
                                               << golden("        PATIENT :|\n"
                                                         "           A B  |\n"
                                                         "           Tél : 06 11 22 33 44|");

        // Each piece prints on its line even when its companion is missing: the insured's first
        // name without a last name, "en ALD" without a security number, the profession without a
        // marital status, and the town alone after "Adresse". The lines come in a fixed order,
        // which differs from the order the fields are set here.
        PatientView pieces = named("A", "B");
        pieces.ville = QStringLiteral("LYON");
        pieces.assPrenom = QStringLiteral("Jeanne");
        pieces.ald = true;
        pieces.profession = QStringLiteral("Boulanger");
        QTest::newRow("lone pieces") << pieces << true
                                     << golden("        PATIENT :|\n"
                                               "           A B  |\n"
                                               "           Assuré(e) : Jeanne|\n"
                                               "           en ALD   |\n"
                                               "           Profession : Boulanger|\n"
                                               "           Adresse : LYON|");

        // When ald is true, chron is not printed, as its text says. An empty chronAld drops the EN
        // ALD section, and chronHald appears under HORS ALD. The surgical history and the
        // intolerances follow in that order.
        PatientView ald = named("A", "B");
        ald.ald = true;
        ald.chron = {QStringLiteral("the same field, shown elsewhere")};
        ald.chronHald = {QStringLiteral("DOLIPRANE 1g si douleur")};
        ald.intolerances = {QStringLiteral("AINS")};
        ald.atcdChir = {QStringLiteral("Appendicectomie 1980")};
        QTest::newRow("ALD patient with a treatment outside ALD only")
            << ald << true
            << golden("        PATIENT :|\n"
                      "           A B  |\n"
                      "           en ALD   |\n"
                      "|\n"
                      "        TRAITEMENT HABITUEL HORS ALD :|\n"
                      "            DOLIPRANE 1g si douleur|\n"
                      "|\n"
                      "        ANTECEDENTS CHIRURGICAUX :|\n"
                      "            Appendicectomie 1980|\n"
                      "|\n"
                      "        INTOLERANCES MEDICAMENTEUSES :|\n"
                      "            AINS|");

        // The copy keeps ald, chron and chronHald. The EN ALD section comes before HORS ALD, and
        // clearing the two lists drops their sections together with the blank lines before them.
        PatientView both = ald;
        both.chronAld = {QStringLiteral("LEVOTHYROX 100")};
        both.intolerances.clear();
        both.atcdChir.clear();
        QTest::newRow("ALD patient, both treatments")
            << both << true
            << golden("        PATIENT :|\n"
                      "           A B  |\n"
                      "           en ALD   |\n"
                      "|\n"
                      "        TRAITEMENT HABITUEL EN ALD :|\n"
                      "            LEVOTHYROX 100|\n"
                      "|\n"
                      "        TRAITEMENT HABITUEL HORS ALD :|\n"
                      "            DOLIPRANE 1g si douleur|");
    }
    void patient()
    {
        QFETCH(PatientView, view);
        QFETCH(bool, notepadEmpty);
        QFETCH(QStringList, lines);
        QCOMPARE(Captures::patient(view, notepadEmpty), lines);
    }

    void consultation_data()
    {
        QTest::addColumn<ConsultationView>("view");
        QTest::addColumn<bool>("notepadEmpty");
        QTest::addColumn<QStringList>("lines");

        const QStringList exam{QStringLiteral("TA 13/8"), QStringLiteral("Auscultation normale")};
        const QStringList ttt{QStringLiteral("AMOXICILLINE 1g  1 cp x 2/j 6 jours")};
        const QStringList ald{QStringLiteral("METFORMINE 850  1 cp x 3/j")};

        // Without ALD the sixth member, the ALD lines, is ignored. The exam lines follow the
        // heading with a twelve-space indent, and the treatment comes under a single "PRESCRIPTION
        // : " heading.
        QTest::newRow("without ALD") << ConsultationView{false, QStringLiteral("12/12/26"), QStringLiteral("Angine"),
                                                         exam, ttt, ald}
                                     << false
                                     << golden("        |\n"
                                               "        CONSULTATION DU : 12/12/26     MOTIF : Angine|\n"
                                               "            TA 13/8|\n"
                                               "            Auscultation normale|\n"
                                               "        PRESCRIPTION : |\n"
                                               "            AMOXICILLINE 1g  1 cp x 2/j 6 jours|");
        // An empty motive still leaves "MOTIF : " with its trailing space, and empty exam notes
        // give no lines. The ALD lines, which are the sixth member, print before the fifth
        // member's lines under HORS ALD.
        QTest::newRow("ALD patient") << ConsultationView{true, QStringLiteral("12/12/26"), QString(), {}, ttt, ald}
                                     << true
                                     << golden("        CONSULTATION DU : 12/12/26     MOTIF : |\n"
                                               "        PRESCRIPTION EN ALD : |\n"
                                               "            METFORMINE 850  1 cp x 3/j|\n"
                                               "        PRESCRIPTION HORS ALD : |\n"
                                               "            AMOXICILLINE 1g  1 cp x 2/j 6 jours|");
        // An empty fifth member drops the HORS ALD heading entirely, so only the ALD section
        // remains.
        QTest::newRow("ALD patient, nothing outside ALD")
            << ConsultationView{true, QStringLiteral("12/12/26"), QStringLiteral("Suivi"), {}, {}, ald} << true
            << golden("        CONSULTATION DU : 12/12/26     MOTIF : Suivi|\n"
                      "        PRESCRIPTION EN ALD : |\n"
                      "            METFORMINE 850  1 cp x 3/j|");
        // Without a date the whole heading is left out, the motive "Toux" included, so the exam
        // notes are the first lines.
        QTest::newRow("without date: the notes come first")
            << ConsultationView{false, QString(), QStringLiteral("Toux"), exam, {}, {}} << true
            << golden("            TA 13/8|\n"
                      "            Auscultation normale|");
        // A default view on a notepad that already has text gives only the separator line.
        QTest::newRow("nothing at all after another capture") << ConsultationView{} << false << golden("        |");
    }
    void consultation()
    {
        QFETCH(ConsultationView, view);
        QFETCH(bool, notepadEmpty);
        QFETCH(QStringList, lines);
        QCOMPARE(Captures::consultation(view, notepadEmpty), lines);
    }

    void documents_data()
    {
        QTest::addColumn<bool>("isLetter");
        QTest::addColumn<DocumentView>("view");
        QTest::addColumn<bool>("notepadEmpty");
        QTest::addColumn<QStringList>("lines");

        // The members are the date, author, type, alert state and text lines. Checked adds "     (
        // ! )" to the heading, and each letter line is prefixed by "           < ", including the
        // empty one.
        const DocumentView alert{QStringLiteral("05/11/26"), QStringLiteral("Dr LEBRUN"), QStringLiteral("Cardiologie"),
                                 Qt::Checked,
                                 {QStringLiteral("Cher confrère,"), QString(), QStringLiteral("ECG normal.")}};
        QTest::newRow("letter with an alert")
            << true << alert << true
            << golden("        COURRIER DU : 05/11/26     AUTEUR : Dr LEBRUN     TYPE : Cardiologie     ( ! )|\n"
                      "           < Cher confrère,|\n"
                      "           < |\n"
                      "           < ECG normal.|");
        // A partially checked alert adds no marker, and an empty text leaves the heading alone
        // after the separator line.
        DocumentView grey = alert;
        grey.alerte = Qt::PartiallyChecked;
        grey.texte.clear();
        QTest::newRow("letter, grey alert, no text")
            << true << grey << false
            << golden("        |\n"
                      "        COURRIER DU : 05/11/26     AUTEUR : Dr LEBRUN     TYPE : Cardiologie|");
        // An empty author still keeps "AUTEUR : " followed by the five-space gap before TYPE, so
        // six spaces appear together. Result lines are prefixed by "* " rather than "< ".
        DocumentView result{QStringLiteral("06/11/26"), QString(), QStringLiteral("NFS"), Qt::Unchecked,
                            {QStringLiteral("Hb 13,5 g/dl")}};
        QTest::newRow("result, author deleted")
            << false << result << true
            << golden("        EXAMEN DU : 06/11/26     AUTEUR :      TYPE : NFS|\n"
                      "           * Hb 13,5 g/dl|");
    }
    void documents()
    {
        QFETCH(bool, isLetter);
        QFETCH(DocumentView, view);
        QFETCH(bool, notepadEmpty);
        QFETCH(QStringList, lines);
        QCOMPARE(isLetter ? Captures::letter(view, notepadEmpty) : Captures::result(view, notepadEmpty), lines);
    }

    // The memos give their lines as they show them: broken at their width with their font.
    void memoLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<QStringList>("lines");
        // An empty text gives no line at all, not a single empty line.
        QTest::newRow("empty memo") << QString() << 20 << QStringList();
        QTest::newRow("final line break adds no line") << QStringLiteral("abc\n") << 20 << QStringList{"abc"};
        // The final break adds nothing, but the empty paragraph before it is a line.
        QTest::newRow("an empty line at the end") << QStringLiteral("abc\n\n") << 20 << QStringList{"abc", ""};
        QTest::newRow("a line break alone") << QStringLiteral("\n") << 20 << QStringList{""};
        QTest::newRow("two paragraphs broken")
            << QStringLiteral("un deux trois quatre\ncinq six sept huit") << 12
            << QStringList{"un deux", "trois quatre", "cinq six", "sept huit"};
        QTest::newRow("empty paragraphs kept") << QStringLiteral("a\n\nb") << 20 << QStringList{"a", "", "b"};
        // Both "\r\n" and a lone "\r" end a paragraph, the same as "\n".
        QTest::newRow("stored line breaks") << QStringLiteral("a\r\nb\rc") << 20 << QStringList{"a", "b", "c"};
        QTest::newRow("broken at a word") << QStringLiteral("un deux trois quatre cinq six") << 12
                                          << QStringList{"un deux", "trois quatre", "cinq six"};
        // At 6 columns "abcdefghijklmnop" is cut inside the word into 6 + 6 + 4 characters. "mnop
        // qr" would take 7 columns, so "qr" moves to its own line.
        QTest::newRow("a word longer than the memo") << QStringLiteral("abcdefghijklmnop qr") << 6
                                                     << QStringList{"abcdef", "ghijkl", "mnop", "qr"};
        // Spaces at the end of a paragraph are kept; only the spaces where a line breaks inside a
        // paragraph are dropped, as in the memo comparisons below.
        QTest::newRow("typed spaces at a paragraph end stay") << QStringLiteral("ab  ") << 20
                                                              << QStringList{"ab  "};
        // A width of 0 turns line breaking off, so each paragraph is one line.
        QTest::newRow("no width: whole paragraphs") << QStringLiteral("un deux trois") << 0
                                                    << QStringList{"un deux trois"};
    }
    void memoLines()
    {
        QFETCH(QString, text);
        QFETCH(int, columns);
        QFETCH(QStringList, lines);
        QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        // The column counts above only hold when every character has the same advance, so the case
        // is skipped without a fixed-pitch font.
        if (!QFontInfo(font).fixedPitch())
            QSKIP("no fixed-pitch font on this system");
        const qreal advance = QFontMetricsF(font).horizontalAdvance(u'M');
        // The extra half advance lets exactly `columns` characters fit and never one more, so
        // rounding cannot move the break. With an advance of 8 and 12 columns the width is 96 + 4
        // = 100.
        const qreal width = columns > 0 ? columns * advance + advance / 2 : 0;
        QCOMPARE(MemoLines::displayedLines(text, font, width), lines);
    }

    // The lines are those the memo itself shows at that width.
    void sameLinesAsTheMemo_data()
    {
        QTest::addColumn<int>("memoWidth");
        QTest::addColumn<int>("scrollBar");
        QTest::newRow("narrow") << 160 << int(Qt::ScrollBarAlwaysOff);
        QTest::newRow("wide, with its scroll bar") << 420 << int(Qt::ScrollBarAlwaysOn);
    }
    void sameLinesAsTheMemo()
    {
        QFETCH(int, memoWidth);
        QFETCH(int, scrollBar);
        const QString text = QStringLiteral(
            "Hypertension artérielle découverte en 2004, traitée par bithérapie, bien équilibrée.\n\n"
            "Cholécystectomie  (1998)   sous coelioscopie ; suites simples.\n"
            "Anticorps-anti-nucléaires-négatifs-à-plusieurs-reprises-et-sans-autre-anomalie\n"
            "Fin");
        QPlainTextEdit memo;
        // The scrollBar column holds a ScrollBarPolicy stored as an int, and is cast back here.
        memo.setVerticalScrollBarPolicy(Qt::ScrollBarPolicy(scrollBar));
        memo.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        memo.setFixedSize(memoWidth, 400);
        memo.setPlainText(text);
        memo.show();
        // The memo is laid out at its fixed size only once it is shown; reading the blocks earlier
        // could give other lines.
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        QStringList shown;
        for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
            const QTextLayout *layout = block.layout();
            // A block with no layout lines, as an empty paragraph gives here, still counts as one
            // shown line.
            if (layout->lineCount() == 0)
                shown << QString();
            for (int i = 0; i < layout->lineCount(); ++i) {
                QString piece = block.text().mid(layout->lineAt(i).textStart(), layout->lineAt(i).textLength());
                // Trailing spaces are trimmed only on lines that end at a break inside the
                // paragraph, matching what displayedLines returns.
                if (i + 1 < layout->lineCount())
                    while (piece.endsWith(u' '))
                        piece.chop(1);
                shown << piece;
            }
        }
        // The text has five paragraphs, one of them empty, so more than six lines proves that some
        // paragraphs were actually broken before the two lists are compared.
        QVERIFY(shown.size() > 6);
        // textWidth turns the memo's outer width into the width its text gets, taking the scroll
        // bar of each row into account.
        QCOMPARE(MemoLines::displayedLines(text, memo.font(), MemoLines::textWidth(memo, memoWidth)), shown);
    }

    // A memo whose text needs its scroll bar breaks its lines at the width the bar leaves: the
    // lines are those the memo shows, from a text that fits to one that overflows its height.
    void shownLinesWithTheScrollBar_data()
    {
        QTest::addColumn<int>("paragraphs");
        // From 1 to 24 paragraphs, the text goes from fitting the 180-pixel height to overflowing
        // it, so a row falls where the scroll bar starts to appear.
        for (int n = 1; n <= 24; ++n)
            QTest::addRow("%d paragraphs", n) << n;
    }
    void shownLinesWithTheScrollBar()
    {
        QFETCH(int, paragraphs);
        QStringList lines;
        QString growing = QStringLiteral("Appendicectomie compliquée d'une péritonite");
        for (int i = 0; i < paragraphs; ++i) {
            lines << growing;
            // Each paragraph is two characters longer than the one before, so the line breaks
            // shift from one row to the next.
            growing += QStringLiteral(" à");
        }
        const QString text = lines.join(u'\n');
        // Typed into the memo on screen, as the doctor does: a text that fits without the bar
        // and would need it once the bar narrows it shows no bar.
        QPlainTextEdit memo;
        memo.setFixedSize(300, 180);
        memo.show();
        QVERIFY(QTest::qWaitForWindowExposed(&memo));
        // The text is set after the memo is exposed, and events are processed, so the memo decides
        // on its scroll bar the same way it does when the doctor types.
        memo.setPlainText(text);
        QCoreApplication::processEvents();
        auto *layout = qobject_cast<QPlainTextDocumentLayout *>(memo.document()->documentLayout());
        QStringList shown;
        for (QTextBlock block = memo.document()->begin(); block.isValid(); block = block.next()) {
            // This forces a layout for every block so that its lines can be read, not only for the
            // blocks already laid out.
            layout->ensureBlockLayout(block);
            const QTextLayout *l = block.layout();
            for (int i = 0; i < l->lineCount(); ++i) {
                QString piece = block.text().mid(l->lineAt(i).textStart(), l->lineAt(i).textLength());
                if (i + 1 < l->lineCount())
                    while (piece.endsWith(u' '))
                        piece.chop(1);
                shown << piece;
            }
        }
        // shownLines gets only the memo, the text and the outer size, and has to work out by
        // itself whether the scroll bar narrows the text.
        QCOMPARE(MemoLines::shownLines(memo, text, memo.size()), shown);
    }

    // A memo's lines depend on the width it is given, never on the size it has on screen.
    void memoTextWidth()
    {
        QPlainTextEdit memo;
        memo.resize(300, 100);
        // The width is measured at 400 while the memo is 300 wide, then again after resizing it to
        // 900; both results must be equal.
        const qreal designed = MemoLines::textWidth(memo, 400);
        memo.resize(900, 100);
        QCOMPARE(MemoLines::textWidth(memo, 400), designed);
        // The text width is below 400 because of the memo's frame and margins, but by less than 20
        // pixels.
        QVERIFY(designed < 400);
        QVERIFY(designed > 380);
    }
};

QTEST_MAIN(TestCaptures)
#include "tst_captures.moc"
