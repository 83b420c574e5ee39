/*
 * Qt tests fix how a prescription is turned into numbered rows of text for the simple, double and
 * ALD forms, from a Settings record of row positions held as strings and a Consultation.
 * simpleOrAld, doubleForm and onActivation return a Result holding either a Layout or an error
 * naming the first bad setting, and layoutOf unwraps it. apply then writes a Layout into a
 * QTextDocument; the tests measure block tops, indents and fonts there, after an RTF save and
 * reload too, and compare them with the calibration page from buildCalibrationPage. wrappedLines
 * and displayedLines split text into the lines a box of a given width shows.
 */
#include "rules/prescriptionlayout.h"
#include "rules/rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QFontMetricsF>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextList>

using namespace PrescriptionLayout;

Q_DECLARE_METATYPE(PrescriptionLayout::Settings)

namespace {

// The three runs are the column offsets the layouts are expected to use: 25 for treatment lines,
// 31 for date and name on the simple and double forms, and 84 for date and name on the ALD form.
const QString spaces25(25, QLatin1Char(' '));
const QString spaces31(31, QLatin1Char(' '));
const QString spaces84(84, QLatin1Char(' '));

// The values are kept as text because the layout functions parse them and report a bad one. With
// these values the simple form puts the date on row 2, the name on row 4, treatment from row 7 and
// Q.S.P. on row 44, so it has 45 rows; the double form repeats its rows 30 lower; the ALD zones
// start at rows 6 and 36.
Settings usualSettings()
{
    Settings s;
    s.sd = QStringLiteral("2");
    s.sn = QStringLiteral("4");
    s.sm = QStringLiteral("7");
    s.sq = QStringLiteral("44");
    s.sg = QStringLiteral("1");
    s.dd = QStringLiteral("3");
    s.dm = QStringLiteral("6");
    s.dq = QStringLiteral("22");
    s.dg = QStringLiteral("1");
    s.de = QStringLiteral("30");
    s.ad = QStringLiteral("2");
    s.an = QStringLiteral("4");
    s.am = QStringLiteral("6");
    s.aq = QStringLiteral("20");
    s.ag = QStringLiteral("0");
    s.ae = QStringLiteral("30");
    return s;
}

Consultation usualConsultation()
{
    Consultation c;
    c.date = QStringLiteral("12/12/26");
    c.name = QStringLiteral("DUPONT");
    c.firstName = QStringLiteral("Jean");
    c.treatment = {QStringLiteral("DOLIPRANE 1 g"), QStringLiteral("1 cp 3 fois par jour"), QStringLiteral("Si douleur")};
    c.qsp = QStringLiteral("1 mois");
    return c;
}

// Returns "ligne 1" up to "ligne count", so a test can tell which input line landed on which row.
QStringList numbered(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("ligne %1").arg(i));
    return lines;
}

// The fixture is found with QFINDTESTDATA under fixtures/layouts, and chopped(1) drops its last
// character, so each fixture must end with exactly one character after the expected text; a file
// that cannot be opened yields a text naming it, which then fails the comparison.
QString golden(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/layouts/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("(missing %1)").arg(name);
    return QString::fromUtf8(file.readAll()).chopped(1);
}

// On error the message goes to the log as a warning and an empty Layout is returned, so the caller
// fails on a comparison with the reason visible instead of stopping on an empty optional.
Layout layoutOf(const Result &result)
{
    if (!result.layout)
        qWarning("%s", qPrintable(result.error));
    return result.layout.value_or(Layout{});
}

} // namespace

class TestPrescriptionLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Treatment rows 10 to 42 hold no text but still hold the 25-space indent, while the date,
    // name and row 43 are empty apart from their own text.
    void simpleForm()
    {
        const Layout layout = layoutOf(simpleOrAld(usualSettings(), usualConsultation()));
        QCOMPARE(layout.form, Form::Simple);
        QCOMPARE(layout.lines.size(), 45);
        QCOMPARE(layout.lines.at(2), spaces31 + QStringLiteral("Le 12/12/26"));
        QCOMPARE(layout.lines.at(4), spaces31 + QStringLiteral("DUPONT Jean"));
        QCOMPARE(layout.lines.at(7), spaces25 + QStringLiteral("DOLIPRANE 1 g"));
        QCOMPARE(layout.lines.at(8), spaces25 + QStringLiteral("1 cp 3 fois par jour"));
        QCOMPARE(layout.lines.at(9), spaces25 + QStringLiteral("Si douleur"));
        for (int row = 10; row <= 42; ++row)
            QCOMPARE(layout.lines.at(row), spaces25);
        QCOMPARE(layout.lines.at(43), QString());
        QCOMPARE(layout.lines.at(44), QStringLiteral("Q.S.P. = 1 mois"));
        for (const int row : {0, 1, 3, 5, 6})
            QCOMPARE(layout.lines.at(row), QString());
        // sg is 1, so the first line is indented by one 29-point step.
        QCOMPARE(layout.firstLineIndentPoints(), 29.0);
        QCOMPARE(layout.buttons(), (Buttons{true, true, true, false}));
    }

    // The double form is compared as a whole with a fixture file instead of row by row.
    void doubleForm_golden()
    {
        const Layout layout = layoutOf(doubleForm(usualSettings(), usualConsultation()));
        QCOMPARE(layout.form, Form::Double);
        QCOMPARE(layout.text(), golden(QStringLiteral("double.txt")));
        QCOMPARE(layout.buttons(), (Buttons{true, false, true, true}));
    }

    // With related treatment the two-zone form is used, and since ag is 0 its first line has no
    // indent.
    void aldForm_golden()
    {
        Consultation c = usualConsultation();
        c.ald = true;
        c.treatmentAld = {QStringLiteral("LEVOTHYROX 75"), QStringLiteral("1 cp le matin")};
        c.treatment = {QStringLiteral("DOLIPRANE 1 g")};
        c.qsp = QStringLiteral("3 mois");
        const Layout layout = layoutOf(simpleOrAld(usualSettings(), c));
        QCOMPARE(layout.form, Form::Ald);
        QCOMPARE(layout.text(), golden(QStringLiteral("ald.txt")));
        QCOMPARE(layout.firstLineIndentPoints(), 0.0);
        QCOMPARE(layout.buttons(), (Buttons{false, false, false, false}));
    }

    // The ALD form has 51 rows: upper zone from row 6 with its Q.S.P. on 20, lower zone from 36
    // with its Q.S.P. on 50. Because treatmentAld holds only empty lines, the upper zone, its
    // Q.S.P. row included, stays empty.
    void aldWithoutRelatedTreatment()
    {
        Consultation c = usualConsultation();
        c.ald = true;
        c.treatmentAld = {QString(), QString()}; // a box whose lines are all empty holds nothing
        const Layout layout = layoutOf(simpleOrAld(usualSettings(), c));
        QCOMPARE(layout.lines.size(), 51);
        QCOMPARE(layout.lines.at(4), spaces84 + QStringLiteral("DUPONT Jean"));
        QCOMPARE(layout.lines.at(2), spaces84 + QStringLiteral("Le 12/12/26"));
        QCOMPARE(layout.lines.at(20), QString());
        for (int row = 6; row < 20; ++row)
            QCOMPARE(layout.lines.at(row), QString());
        QCOMPARE(layout.lines.at(50), QStringLiteral("Q.S.P. = 1 mois"));
        QCOMPARE(layout.lines.at(36), QStringLiteral("DOLIPRANE 1 g"));
        QCOMPARE(layout.lines.at(38), QStringLiteral("Si douleur"));
        // The date and name are written once, for the upper zone.
        QCOMPARE(layout.lines.at(32), QString());
        QCOMPARE(layout.lines.at(34), QString());
    }

    // In the mirror case the upper Q.S.P. on row 20 is written and the lower one on row 50 is left
    // empty.
    void aldWithoutOtherTreatment()
    {
        Consultation c = usualConsultation();
        c.ald = true;
        c.treatmentAld = {QStringLiteral("LEVOTHYROX 75")};
        c.treatment.clear();
        const Layout layout = layoutOf(simpleOrAld(usualSettings(), c));
        QCOMPARE(layout.lines.at(20), QStringLiteral("Q.S.P. = 1 mois"));
        QCOMPARE(layout.lines.at(6), QStringLiteral("LEVOTHYROX 75"));
        QCOMPARE(layout.lines.at(50), QString());
    }

    // A Q.S.P. row set among the treatment rows of the two-zone form stays: only a treatment
    // line with text takes its row.
    void aldQspAmongTreatmentRows()
    {
        Settings s = usualSettings();
        s.aq = QStringLiteral("10"); // upper zone rows 6 to 19, lower zone rows 36 to 49
        Consultation c = usualConsultation();
        c.ald = true;
        c.treatmentAld = {QStringLiteral("LEVOTHYROX 75"), QStringLiteral("1 cp le matin")};
        c.treatment = {QStringLiteral("DOLIPRANE 1 g")};
        const Layout layout = layoutOf(simpleOrAld(s, c));
        // The layout now ends at the lower Q.S.P., 10 + 30 = 40, giving 41 rows, and the Q.S.P.
        // row inside the upper zone stays because no treatment line with text reaches it.
        QCOMPARE(layout.lines.size(), 41);
        QCOMPARE(layout.lines.at(10), QStringLiteral("Q.S.P. = 1 mois"));
        QCOMPARE(layout.lines.at(40), QStringLiteral("Q.S.P. = 1 mois"));
        QCOMPARE(layout.lines.at(6), QStringLiteral("LEVOTHYROX 75"));
        QCOMPARE(layout.lines.at(36), QStringLiteral("DOLIPRANE 1 g"));

        // A line with text there still wins, as written last.
        c.treatmentAld = numbered(6);
        // Six upper lines fill rows 6 to 11, so row 10 holds the fifth, overwriting the Q.S.P.
        // already written there.
        QCOMPARE(layoutOf(simpleOrAld(s, c)).lines.at(10), QStringLiteral("ligne 5"));
    }

    void qsp_data()
    {
        QTest::addColumn<QString>("qsp");
        QTest::addColumn<QString>("line");
        // Only the exact value "Sans" removes the Q.S.P. line; another case or a trailing space
        // counts as text, and an empty value still writes the label.
        QTest::newRow("Sans") << QStringLiteral("Sans") << QString();
        QTest::newRow("empty") << QString() << QStringLiteral("Q.S.P. = ");
        QTest::newRow("lower case sans") << QStringLiteral("sans") << QStringLiteral("Q.S.P. = sans");
        QTest::newRow("Sans with a space") << QStringLiteral("Sans ") << QStringLiteral("Q.S.P. = Sans ");
        QTest::newRow("a day") << QStringLiteral("1 jour") << QStringLiteral("Q.S.P. = 1 jour");
    }
    // Each value is checked on every Q.S.P. row: 44 on the simple form, 22 and 52 on the double,
    // 20 and 50 on the ALD.
    void qsp()
    {
        QFETCH(QString, qsp);
        QFETCH(QString, line);
        Consultation c = usualConsultation();
        c.qsp = qsp;
        QCOMPARE(layoutOf(simpleOrAld(usualSettings(), c)).lines.at(44), line);
        const Layout twice = layoutOf(doubleForm(usualSettings(), c));
        QCOMPARE(twice.lines.at(22), line);
        QCOMPARE(twice.lines.at(52), line);
        c.ald = true;
        c.treatmentAld = {QStringLiteral("LEVOTHYROX 75")};
        const Layout ald = layoutOf(simpleOrAld(usualSettings(), c));
        QCOMPARE(ald.lines.at(20), line);
        QCOMPARE(ald.lines.at(50), line);
    }

    // With a zero gap the second copy falls on the first, so the form keeps 23 rows with Q.S.P. on
    // 22, date and name share row 3 with seven spaces between, and each treatment line appears
    // once.
    void doubleWithoutGap()
    {
        Settings s = usualSettings();
        s.de = QStringLiteral("0");
        const Layout layout = layoutOf(doubleForm(s, usualConsultation()));
        QCOMPARE(layout.lines.size(), 23);
        QCOMPARE(layout.lines.at(3), spaces31 + QStringLiteral("Le 12/12/26       DUPONT Jean"));
        QCOMPARE(layout.lines.at(6), spaces25 + QStringLiteral("DOLIPRANE 1 g"));
        for (int row = 9; row <= 21; ++row)
            QCOMPARE(layout.lines.at(row), spaces25);
        QCOMPARE(layout.lines.at(22), QStringLiteral("Q.S.P. = 1 mois"));
        QCOMPARE(layout.lines.count(spaces25 + QStringLiteral("DOLIPRANE 1 g")), 1);
    }

    // Rows past the form's treatment rows, and rows past the last line, are not written.
    void longTreatment()
    {
        // Forty lines overflow every form: the simple form takes 36 of them on rows 7 to 42, and
        // the double form takes 16 on rows 6 to 21, repeated on rows 36 to 51.
        Consultation c = usualConsultation();
        c.treatment = numbered(40);
        const Layout simple = layoutOf(simpleOrAld(usualSettings(), c));
        QCOMPARE(simple.lines.at(7), spaces25 + QStringLiteral("ligne 1"));
        QCOMPARE(simple.lines.at(42), spaces25 + QStringLiteral("ligne 36"));
        QCOMPARE(simple.lines.at(43), QString());
        QCOMPARE(simple.lines.at(44), QStringLiteral("Q.S.P. = 1 mois"));

        const Layout twice = layoutOf(doubleForm(usualSettings(), c));
        QCOMPARE(twice.lines.at(21), spaces25 + QStringLiteral("ligne 16"));
        QCOMPARE(twice.lines.at(51), spaces25 + QStringLiteral("ligne 16"));
        QCOMPARE(twice.lines.filter(QStringLiteral("ligne 17")).size(), 0);

        Settings shortForm = usualSettings();
        shortForm.sq = QStringLiteral("20");
        // With sq at 20 the layout has 21 rows and treatment rows 7 to 19 take 13 lines.
        const Layout cut = layoutOf(simpleOrAld(shortForm, c));
        QCOMPARE(cut.lines.size(), 21);
        QCOMPARE(cut.lines.at(19), spaces25 + QStringLiteral("ligne 13"));
        QCOMPARE(cut.lines.at(20), QStringLiteral("Q.S.P. = 1 mois")); // written after the treatment
    }

    // A negative Q.S.P. row leaves no rows at all. A date on row -3 and a name on row 50, outside
    // the 45 rows, are dropped instead of failing or lengthening the layout.
    void rowsOutsideTheDocument()
    {
        Settings s = usualSettings();
        s.sq = QStringLiteral("-1");
        QVERIFY(layoutOf(simpleOrAld(s, usualConsultation())).lines.isEmpty());
        s = usualSettings();
        s.sd = QStringLiteral("-3");
        s.sn = QStringLiteral("50");
        const Layout layout = layoutOf(simpleOrAld(s, usualConsultation()));
        QCOMPARE(layout.lines.size(), 45);
        QCOMPARE(layout.lines.filter(QStringLiteral("DUPONT")).size(), 0);
        QCOMPARE(layout.lines.filter(QStringLiteral("Le 12")).size(), 0);
    }

    // Each row gives the settings, the patient's ALD flag, the command run and the exact message,
    // which quotes the raw text and names the setting's caption and tab. The ALD gap is parsed
    // even for an ordinary patient, values outside -999 to 999 are refused, and only the first bad
    // setting in reading order is reported.
    void badSettings_data()
    {
        QTest::addColumn<Settings>("settings");
        QTest::addColumn<bool>("ald");
        QTest::addColumn<bool>("doubleCommand");
        QTest::addColumn<QString>("message");
        Settings s = usualSettings();
        s.sd = QStringLiteral("abc");
        QTest::newRow("simple date") << s << false << false
                                     << QStringLiteral("'abc' n'est pas une valeur entière correcte.\n"
                                                       "Corrigez « Hauteur [Date] » dans l'onglet « Ordonnance simple » "
                                                       "des réglages d'impression.");
        s = usualSettings();
        s.ae = QString();
        QTest::newRow("ALD gap read for an ordinary patient")
            << s << false << false
            << QStringLiteral("'' n'est pas une valeur entière correcte.\n"
                              "Corrigez « Ecart entre les deux zones » dans l'onglet « Ordonnance ALD » des réglages d'impression.");
        s = usualSettings();
        s.dm = QStringLiteral("4,5");
        QTest::newRow("double treatment") << s << false << true
                                          << QStringLiteral("'4,5' n'est pas une valeur entière correcte.\n"
                                                            "Corrigez « Hauteur [Médicaments] » dans l'onglet « Ordonnance double » "
                                                            "des réglages d'impression.");
        s = usualSettings();
        s.sq = QStringLiteral("2000000000");
        QTest::newRow("a form two billion lines tall")
            << s << false << false
            << QStringLiteral("2000000000 dépasse les limites d'un réglage d'impression (de -999 à 999).\n"
                              "Corrigez « Hauteur [Q. S. P.] » dans l'onglet « Ordonnance simple » des réglages d'impression.");
        s = usualSettings();
        s.sd = QStringLiteral("x");
        s.sn = QStringLiteral("y");
        QTest::newRow("the first bad setting is named") << s << false << false
                                                        << QStringLiteral("'x' n'est pas une valeur entière correcte.\n"
                                                                          "Corrigez « Hauteur [Date] » dans l'onglet « Ordonnance simple » "
                                                                          "des réglages d'impression.");
    }
    void badSettings()
    {
        QFETCH(Settings, settings);
        QFETCH(bool, ald);
        QFETCH(bool, doubleCommand);
        QFETCH(QString, message);
        Consultation c = usualConsultation();
        c.ald = ald;
        const Result result = doubleCommand ? doubleForm(settings, c) : simpleOrAld(settings, c);
        // A bad setting yields no layout, only the message.
        QVERIFY(!result.layout);
        QCOMPARE(result.error, message);
    }

    // Blanks around a number and a leading plus are accepted: " 44 " still gives 45 rows and "+2"
    // a margin of 2.
    void settingsWithBlanks()
    {
        Settings s = usualSettings();
        s.sq = QStringLiteral(" 44 ");
        s.sg = QStringLiteral("+2");
        const Layout layout = layoutOf(simpleOrAld(s, usualConsultation()));
        QCOMPARE(layout.lines.size(), 45);
        QCOMPARE(layout.margin, 2);
    }

    // onActivation picks the double form for an ordinary patient and the ALD form for an ALD
    // patient.
    void activation()
    {
        Consultation c = usualConsultation();
        QCOMPARE(layoutOf(onActivation(usualSettings(), c)).form, Form::Double);
        c.ald = true;
        QCOMPARE(layoutOf(onActivation(usualSettings(), c)).form, Form::Ald);
        // The double command runs the double form whatever the patient's condition.
        QCOMPARE(layoutOf(doubleForm(usualSettings(), c)).form, Form::Double);
    }

    void applyReplacesTheDocument()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("retouche du médecin\nsur deux lignes"));
        const Layout layout = layoutOf(simpleOrAld(usualSettings(), usualConsultation()));
        // apply replaces the whole document with one block per row and formats each block alike:
        // point values are turned into pixels at 4/3, so the 29-point indent becomes about 38.67,
        // with fixed line height, no side margins and Arial at 16 pixels.
        apply(layout, document);
        QCOMPARE(document.blockCount(), 45);
        QCOMPARE(document.toPlainText(), layout.text());
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextBlockFormat format = block.blockFormat();
            QCOMPARE(format.textIndent(), 29 * 4.0 / 3);
            QCOMPARE(format.leftMargin(), 0.0);
            QCOMPARE(format.rightMargin(), 0.0);
            QCOMPARE(format.lineHeightType(), int(QTextBlockFormat::FixedHeight));
            QCOMPARE(format.lineHeight(), lineHeightPoints * 4 / 3);
            const QFont font = block.charFormat().font();
            QCOMPARE(font.family(), QStringLiteral("Arial"));
            QCOMPARE(font.pixelSize(), 16);
        }
        // Row 7 holds treatment text, so this checks the font of text actually inserted, not only
        // the block's own character format.
        QCOMPARE(document.findBlockByNumber(7).begin().fragment().charFormat().font().pixelSize(), 16);
        // One undo gives the retouched text back.
        document.undo();
        // The whole replacement is expected to be one undo step.
        QCOMPARE(document.toPlainText(), QStringLiteral("retouche du médecin\nsur deux lignes"));
    }

    void applyOverFormattedRetouches()
    {
        // The document starts as a centred, indented, bulleted block in bold 30-point text; after
        // apply no block may keep a list, the centring, the margin, bold or the old size, so apply
        // has to reset block and character formats as well as the text.
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centred.setLeftMargin(50);
        cursor.setBlockFormat(centred);
        cursor.createList(QTextListFormat::ListDisc);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        bold.setFontPointSize(30);
        cursor.insertText(QStringLiteral("retouche"), bold);
        apply(layoutOf(doubleForm(usualSettings(), usualConsultation())), document);
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            QVERIFY(!block.textList());
            QCOMPARE(block.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
            QCOMPARE(block.blockFormat().leftMargin(), 0.0);
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                QVERIFY(!it.fragment().charFormat().font().bold());
                QCOMPARE(it.fragment().charFormat().font().pixelSize(), 16);
            }
        }
    }

    // A prescription saved and opened again lays out exactly as it was built.
    void savedPrescriptionKeepsItsRows()
    {
        // Both documents get the same width so their layouts can be compared; for the sampled rows
        // the indent, the block top and the x of the text's end must survive Rtf::write and
        // Rtf::load exactly.
        QTextDocument built;
        built.setTextWidth(700);
        apply(layoutOf(simpleOrAld(usualSettings(), usualConsultation())), built);
        QTextDocument opened;
        opened.setTextWidth(700);
        QVERIFY(Rtf::load(Rtf::write(built), opened));
        QCOMPARE(opened.blockCount(), built.blockCount());
        QCOMPARE(opened.toPlainText(), built.toPlainText());
        for (const int row : {0, 2, 4, 7, 30, 44}) {
            const QTextBlock a = built.findBlockByNumber(row);
            const QTextBlock b = opened.findBlockByNumber(row);
            QCOMPARE(b.blockFormat().textIndent(), a.blockFormat().textIndent());
            QCOMPARE(opened.documentLayout()->blockBoundingRect(b).top(), built.documentLayout()->blockBoundingRect(a).top());
            // length() - 1 leaves out the block's closing separator, so x is measured at the end
            // of the row's text.
            QCOMPARE(b.layout()->lineAt(0).cursorToX(b.length() - 1), a.layout()->lineAt(0).cursorToX(a.length() - 1));
        }
    }

    void applyEmptyLayout()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("texte"));
        // An empty Layout clears the document instead of leaving its old text.
        apply(Layout{Form::Simple, {}, 0}, document);
        QCOMPARE(document.toPlainText(), QString());
    }

    void rowsKeepTheirPlace()
    {
        // Every row is as high as the next, empty or not, so row n lands at n line heights.
        QTextDocument document;
        apply(layoutOf(simpleOrAld(usualSettings(), usualConsultation())), document);
        auto *layout = document.documentLayout();
        // Subtracting the first block's top removes the document margin from every measurement.
        const double top = layout->blockBoundingRect(document.begin()).top();
        for (const int row : {1, 2, 7, 30, 44}) {
            const double y = layout->blockBoundingRect(document.findBlockByNumber(row)).top() - top;
            QCOMPARE(y, row * lineHeightPoints * 4 / 3);
        }
    }

    void wrapping()
    {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        const QString paragraph =
            QStringLiteral("DOLIPRANE 1000 mg comprimés : un comprimé trois fois par jour pendant cinq jours si douleur ou fièvre");
        // Text is split at CRLF into paragraphs, each wrapped to the pixel width; the blank line
        // between paragraphs stays as an empty entry and the final CRLF adds none. The wrapped
        // pieces must join back into the paragraph, so spaces at breaks stay on the lines, which
        // is why widths are checked on trimmed lines.
        const QStringList lines = wrappedLines(paragraph + QStringLiteral("\r\n\r\nSPASFON\r\n"), font, 150);
        QVERIFY(lines.size() > 3);
        QCOMPARE(lines.constLast(), QStringLiteral("SPASFON"));
        QCOMPARE(lines.at(lines.size() - 2), QString());
        const QStringList wrapped = lines.mid(0, lines.size() - 2);
        QCOMPARE(wrapped.join(QString()), paragraph);
        const QFontMetricsF metrics(font);
        for (const QString &line : wrapped)
            QVERIFY2(metrics.horizontalAdvance(line.trimmed()) <= 150, qPrintable(line));

        // A word wider than the box is broken inside.
        const QStringList longWord = wrappedLines(QString(80, QLatin1Char('M')), font, 100);
        // Eighty M's at 13 pixels cannot fit in 100 pixels, so the word is cut into several lines
        // that join back into it; empty text gives no lines.
        QVERIFY(longWord.size() > 1);
        QCOMPARE(longWord.join(QString()), QString(80, QLatin1Char('M')));
        QVERIFY(wrappedLines(QString(), font, 100).isEmpty());
    }

    // The lines read from a box's own layout are the lines the box shows.
    void linesOfALaidOutBox()
    {
        // The box has no document margin and the same font and width as the wrappedLines call, so
        // both must give the same lines.
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        const QString text = QStringLiteral("DOLIPRANE 1000 mg comprimés : un comprimé trois fois par jour pendant cinq jours\n\nSPASFON");
        QTextDocument box;
        box.setDefaultFont(font);
        box.setDocumentMargin(0);
        box.setPlainText(text);
        box.setTextWidth(150);
        box.size(); // lays the text out, as showing the box does
        const QStringList lines = displayedLines(box);
        QVERIFY(lines.size() > 3);
        // The newlines between paragraphs are dropped, while the empty middle paragraph still
        // gives an empty line.
        QCOMPARE(lines.join(QString()), QString(text).remove(QLatin1Char('\n')));
        QCOMPARE(lines, wrappedLines(text, font, 150));
        // A fresh document, holding one empty block, gives no lines.
        QVERIFY(displayedLines(QTextDocument()).isEmpty());
    }

    void calibrationPage()
    {
        // The page has rows 0 to 60, each starting with its two-digit number except the scale row
        // and rows 4 to 6, which carry a "|" mark after 25, 31 and 84 spaces; the scale row holds
        // marks |0 to |16 separated by tabs.
        const QStringList lines = calibrationLines(16);
        QCOMPARE(lines.size(), 61);
        for (int row = 0; row <= 60; ++row) {
            if (row == calibrationScaleRow || (row >= 4 && row <= 6))
                continue;
            QVERIFY2(lines.at(row).startsWith(QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'))), qPrintable(lines.at(row)));
        }
        QVERIFY(lines.at(calibrationScaleRow).startsWith(QStringLiteral("|0\t|1\t|2\t")));
        QVERIFY(lines.at(calibrationScaleRow).endsWith(QStringLiteral("\t|16")));
        QVERIFY(lines.at(4).startsWith(spaces25 + QLatin1Char('|')));
        QVERIFY(lines.at(5).startsWith(spaces31 + QLatin1Char('|')));
        QVERIFY(lines.at(6).startsWith(spaces84 + QLatin1Char('|')));
        // 481.9 gives 16, the number of whole 29-point steps it holds, and a negative width gives
        // 0.
        QCOMPARE(calibrationMarginSteps(481.9), 16);
        QCOMPARE(calibrationMarginSteps(-5), 0);
    }

    // The page's rows and marks fall where the layouts put their texts.
    void calibrationMatchesTheLayouts()
    {
        QTextDocument page;
        page.setTextWidth(800);
        buildCalibrationPage(page, 481.9);
        QCOMPARE(page.blockCount(), 61);

        // sm at 4 starts the treatment on row 4, where the page's 25-space mark is, sq at 60 gives
        // the page's 61 rows, and sg at 0 leaves the first line unindented like the page.
        Settings s = usualSettings();
        s.sg = QStringLiteral("0");
        s.sq = QStringLiteral("60");
        s.sm = QStringLiteral("4");
        QTextDocument prescription;
        prescription.setTextWidth(800);
        apply(layoutOf(simpleOrAld(s, usualConsultation())), prescription);
        QCOMPARE(prescription.blockCount(), 61);

        auto *pageLayout = page.documentLayout();
        auto *prescriptionLayout = prescription.documentLayout();
        // Equal block tops at these rows show that the page's row numbers match the prescription's
        // rows.
        for (const int row : {0, 4, 17, 60}) {
            QCOMPARE(pageLayout->blockBoundingRect(page.findBlockByNumber(row)).top(),
                     prescriptionLayout->blockBoundingRect(prescription.findBlockByNumber(row)).top());
        }
        // The 25-space mark stands where the treatment starts.
        const QTextLine markLine = page.findBlockByNumber(4).layout()->lineAt(0);
        const QTextLine treatmentLine = prescription.findBlockByNumber(4).layout()->lineAt(0);
        // cursorToX(25) is the x just after the 25 leading spaces in both lines.
        QCOMPARE(markLine.cursorToX(25), treatmentLine.cursorToX(25));
        // Margin k starts k × 29 points from the line's start.
        const QTextBlock scale = page.findBlockByNumber(calibrationScaleRow);
        const QTextLine scaleLine = scale.layout()->lineAt(0);
        const QString scaleText = scale.text();
        qsizetype at = -1;
        // Each "|" is searched after the previous one, and its x must be step × 29 points in
        // pixels within 0.05; step 2, for example, lies at 77.33.
        for (int step = 0; step <= 16; ++step) {
            at = scaleText.indexOf(QLatin1Char('|'), at + 1);
            QVERIFY(at >= 0);
            const double x = scaleLine.cursorToX(int(at));
            QVERIFY2(qAbs(x - step * 29 * 4.0 / 3) < 0.05, qPrintable(QString::number(x)));
        }
    }
};

// Font metrics and text layout need a GUI application, which QTEST_MAIN provides.
QTEST_MAIN(TestPrescriptionLayout)
#include "tst_prescriptionlayout.moc"
