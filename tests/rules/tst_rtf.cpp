/*
 * Checks the Rtf reader and writer on QTextDocument: reading files from several word processors,
 * lists, tab stops, progress reporting, plain-text fallback and decoding, writing, round trips,
 * and resistance to malformed or random input. Documents are compared through describe, which
 * flattens each block's paragraph format and runs of character format into one string. Lengths in
 * those strings are twips computed as pixels times 15, so one pixel counts as 0.75 point (96 dpi).
 * Round-trip tests write a document, read it back, and require both descriptions to match; some
 * also require writing again to give identical bytes.
 */
#include "rules/rtf.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QAbstractTextDocumentLayout>
#include <QTextLayout>

#include <algorithm>

namespace {

// QFINDTESTDATA looks the file up next to the test; a file that cannot be opened gives an empty
// array, which then makes the comparisons that follow fail rather than the open.
QByteArray fixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("fixtures/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QFont resolvedFont(const QTextCharFormat &format, const QTextDocument &document)
{
    // Fills unset font properties from the document's default font, so a run with no size of its
    // own reports the document's size.
    return format.font().resolve(document.defaultFont());
}

double pointSize(const QFont &font)
{
    // A font sized in pixels has no point size (pointSizeF returns -1), so pixels are converted at
    // 0.75 point each; 16 px gives 12.
    return font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
}

// One run of characters with what a word processor shows of their format.
QString describeFormat(const QTextCharFormat &format, const QTextDocument &document)
{
    const QFont font = resolvedFont(format, document);
    // Without an explicit foreground the colour is reported as "auto", so "black set on purpose"
    // and "no colour" differ.
    const QColor color = format.hasProperty(QTextFormat::ForegroundBrush) ? format.foreground().color() : QColor();
    // Example output: "{Arial 12 gras auto}" for bold 12-point Arial with no colour.
    return QStringLiteral("{%1 %2%3%4%5 %6}")
        .arg(font.family())
        .arg(pointSize(font))
        .arg(font.bold() ? QStringLiteral(" gras") : QString())
        .arg(font.italic() ? QStringLiteral(" italique") : QString())
        .arg(font.underline() ? QStringLiteral(" souligné") : QString())
        .arg(color.isValid() ? color.name() : QStringLiteral("auto"));
}

// One line per block: alignment, first-line indent, left and right indent, line height type and
// value, list membership, tab stops, space before and after, then " | " and the runs.
QString describeBlock(const QTextBlock &block, const QTextDocument &document)
{
    const QTextBlockFormat f = block.blockFormat();
    QString tabs;
    for (const QTextOption::Tab &tab : f.tabPositions())
        tabs += QStringLiteral(" %1:%2").arg(qRound(tab.position * 15)).arg(int(tab.type));
    QString text = QStringLiteral("align %1 fi %2 li %3 ri %4 lh %5/%6 list %7 tabs%8 sb %9 sa %10 | ")
                       .arg(int(f.alignment() & Qt::AlignHorizontal_Mask))
                       .arg(qRound(f.textIndent() * 15))
                       .arg(qRound(f.leftMargin() * 15))
                       .arg(qRound(f.rightMargin() * 15))
                       .arg(int(f.lineHeightType()))
                       .arg(qRound(f.lineHeight() * 15))
                       .arg(block.textList() ? 1 : 0)
                       .arg(tabs)
                       .arg(qRound(f.topMargin() * 15))
                       .arg(qRound(f.bottomMargin() * 15));
    QString previous;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QString format = describeFormat(it.fragment().charFormat(), document);
        // A format is written only when it differs from the previous run's, so adjacent runs with
        // equal formats compare equal however Qt splits fragments.
        if (format != previous)
            text += format;
        previous = format;
        text += it.fragment().text();
    }
    // A block of length 1 holds only its separator; its own character format's size is then the
    // only visible trace of its format.
    if (block.length() <= 1)
        text += QStringLiteral("(vide) ") + QString::number(pointSize(resolvedFont(block.charFormat(), document)));
    return text;
}

QStringList describe(const QTextDocument &document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks.append(describeBlock(block, document));
    return blocks;
}

// The document's text with its line breaks kept apart from its paragraphs.
QString rawText(const QTextDocument &document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        blocks.append(block.text());
    return blocks.join(QLatin1Char('\n'));
}

// Builds a run format with every listed property set explicitly, including normal weight and no
// italics, so round trips compare explicit values.
QTextCharFormat run(const QString &family, double points, bool bold = false, bool italic = false, bool underline = false)
{
    QTextCharFormat format;
    format.setFontFamilies({family});
    format.setFontPointSize(points);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(italic);
    format.setFontUnderline(underline);
    return format;
}

} // namespace

class TestRtf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void wordpadFile()
    {
        QTextDocument document;
        // The sixth, empty block comes from the paragraph mark that ends the last line.
        Rtf::read(fixture(QStringLiteral("wordpad.rtf")), document);
        QCOMPARE(document.blockCount(), 6);
        QCOMPARE(rawText(document),
                 QStringLiteral("Ordonnance\nLe 12/12/26\tM. Dupont\nDoliprane 1 g\nEau à volonté €\n"
                                "Tabul\tdroite\u2028suite\n"));

        const QTextBlock title = document.findBlockByNumber(0);
        QCOMPARE(title.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const QTextCharFormat titleFormat = title.begin().fragment().charFormat();
        QCOMPARE(titleFormat.fontFamilies().toStringList(), QStringList{QStringLiteral("Arial")});
        QCOMPARE(titleFormat.fontPointSize(), 16.0);
        QVERIFY(titleFormat.font().bold());

        const QTextBlock date = document.findBlockByNumber(1);
        // 580 twips of first-line indent.
        QCOMPARE(qRound(date.blockFormat().textIndent() * 15), 580);
        // Exactly one run of the date line is italic.
        QCOMPARE(describeBlock(date, document).count(QStringLiteral("italique")), 1);

        const QTextBlock first = document.findBlockByNumber(2);
        const QTextBlock second = document.findBlockByNumber(3);
        QVERIFY(first.textList());
        // Both medication lines belong to the same QTextList, not to one list each.
        QCOMPARE(first.textList(), second.textList());
        // The first run of the list item is underlined and holds only the word "Doliprane".
        QVERIFY(first.begin().fragment().charFormat().fontUnderline());
        QCOMPARE(first.begin().fragment().text(), QStringLiteral("Doliprane"));

        const QTextBlock tabs = document.findBlockByNumber(4);
        // Tab stops counted from the page's text edge in the file, from the left indent in Qt.
        QCOMPARE(describeBlock(tabs, document).section(QStringLiteral(" | "), 0, 0),
                 QStringLiteral("align 2 fi 0 li 1440 ri 720 lh 0/0 list 0 tabs 1440:0 4320:1 sb 0 sa 0"));
        QCOMPARE(tabs.begin().fragment().charFormat().fontFamilies().toStringList(), QStringList{QStringLiteral("Courier New")});
        QCOMPARE(tabs.begin().fragment().charFormat().fontPointSize(), 10.0);
        // The empty last paragraph is outside the list.
        QVERIFY(!document.findBlockByNumber(5).textList());
    }

    void wordFile()
    {
        QTextDocument document;
        Rtf::read(fixture(QStringLiteral("word.rtf")), document);
        // Covers a CJK character, a character outside the BMP and text after an image; toPlainText
        // turns block ends into \n.
        QCOMPARE(document.toPlainText(),
                 QStringLiteral("Rouge \u9A70 fin\U0001F600 pilelien\napres image"));
        const QTextCharFormat red = document.begin().begin().fragment().charFormat();
        // Colour taken from the file's colour table.
        QCOMPARE(red.foreground().color(), QColor(192, 0, 0));
        QCOMPARE(red.fontFamilies().toStringList(), QStringList{QStringLiteral("Calibri")});
        QCOMPARE(red.fontPointSize(), 11.0);
        // Word's line spacing reads as Qt's proportional height.
        QCOMPARE(document.begin().blockFormat().lineHeightType(), int(QTextBlockFormat::ProportionalHeight));
    }

    void libreOfficeFile()
    {
        QTextDocument document;
        Rtf::read(fixture(QStringLiteral("libreoffice.rtf")), document);
        QCOMPARE(document.toPlainText(),
                 QStringLiteral("Première ligne en gras, italique et souligné : 20 €.\nCentré — Ω\nÀ droite\n"
                                "Doliprane 1 g\nIbuprofène\nRetrait gauche de 2 cm et alinéa 1 cm"));
        const QStringList blocks = describe(document);
        // The bold word and the comma after it come out as two runs with distinct formats.
        QVERIFY2(blocks.at(0).contains(QStringLiteral("{Arial 12 gras auto}gras{Arial 12 auto}, ")), qPrintable(blocks.at(0)));
        QVERIFY2(blocks.at(0).contains(QStringLiteral("{Arial 12 souligné auto}souligné")), qPrintable(blocks.at(0)));
        // Qt::AlignHCenter is 4 and Qt::AlignRight is 2 in the alignment strings.
        QVERIFY2(blocks.at(1).startsWith(QStringLiteral("align 4 ")), qPrintable(blocks.at(1)));
        QVERIFY2(blocks.at(1).contains(QStringLiteral("{Courier New 14 auto}Centré")), qPrintable(blocks.at(1)));
        QVERIFY2(blocks.at(2).startsWith(QStringLiteral("align 2 ")), qPrintable(blocks.at(2)));
        QVERIFY(document.findBlockByNumber(3).textList());
        QCOMPARE(document.findBlockByNumber(3).textList(), document.findBlockByNumber(4).textList());
        // Qt::AlignLeft is 1; the left indent 1134 and first-line indent 567 are in twips.
        QVERIFY2(blocks.at(5).startsWith(QStringLiteral("align 1 fi 567 li 1134 ri 0 ")), qPrintable(blocks.at(5)));
        QVERIFY2(blocks.at(5).contains(QStringLiteral(" sb 0 sa 140 | ")), qPrintable(blocks.at(5)));
        // The file's default tab distance becomes the document's default tab stop distance.
        QCOMPARE(qRound(document.defaultTextOption().tabStopDistance() * 15), 709);
    }

    // Bullets become Qt's lists; numbered items keep the number the word processor showed.
    void lists_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<bool>>("bullets");
        // One list with id 5, overridden as \ls1, whose level is numbered (\levelnfc0).
        const QByteArray listTable("{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid5}}"
                                   "{\\listoverridetable{\\listoverride\\listid5\\ls1}}");
        // The \listtext number stays in the text, with its tab, and the paragraphs get no
        // QTextList.
        QTest::newRow("numbered, list table")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}") + listTable
                   + QByteArray("\\pard{\\listtext\\pard\\plain 1.\\tab}\\ls1\\fi-360\\li720 Premier\\par"
                                "{\\listtext\\pard\\plain 2.\\tab}Second\\par\\pard Fin\\par}")
            << QStringList{QStringLiteral("1.\tPremier"), QStringLiteral("2.\tSecond"), QStringLiteral("Fin")}
            << QList<bool>{false, false, false};
        // A Symbol-font character as \listtext marks bullets: the text is dropped and the
        // paragraphs join a list, while "Fin" after \pard does not.
        QTest::newRow("bullets, list table")
            << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f3\\fcharset2 Symbol;}}") + listTable
                   + QByteArray("\\pard{\\listtext\\pard\\plain\\f3 \\'b7\\tab}\\ls1\\fi-360\\li720 Doliprane\\par"
                                "{\\listtext\\pard\\plain\\f3 \\'b7\\tab}Spasfon\\par\\pard Fin\\par}")
            << QStringList{QStringLiteral("Doliprane"), QStringLiteral("Spasfon"), QStringLiteral("Fin")}
            << QList<bool>{true, true, false};
        // Old-style \pntext numbers are kept in the text as well.
        QTest::newRow("numbered, old style")
            << QByteArray("{\\rtf1\\ansi\\pard{\\pntext 1)\\tab}{\\*\\pn\\pnlvlbody\\pndec{\\pntxta )}}\\fi-360\\li720 Un\\par"
                          "{\\pntext 2)\\tab}Deux\\par}")
            << QStringList{QStringLiteral("1)\tUn"), QStringLiteral("2)\tDeux")} << QList<bool>{false, false};
        // An "o" as list text, with no list table at all, still counts as a bullet.
        QTest::newRow("letter o as a bullet")
            << QByteArray("{\\rtf1\\ansi\\pard{\\listtext o\\tab}\\ls2 Un\\par}") << QStringList{QStringLiteral("Un")}
            << QList<bool>{true};
    }
    void lists()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, texts);
        QFETCH(QList<bool>, bullets);
        QTextDocument document;
        Rtf::read(bytes, document);
        // No extra or missing blocks, so list text never produces paragraphs of its own.
        QCOMPARE(document.blockCount(), texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            const QTextBlock block = document.findBlockByNumber(i);
            QCOMPARE(block.text(), texts.at(i));
            QCOMPARE(block.textList() != nullptr, bullets.at(i));
        }
    }

    // A file that names no default tab distance gets the format's own, 720 twips, whatever
    // the document used before.
    void defaultTabDistance_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("twips");
        // Without \deftab the reader sets 720 twips, replacing the 100 px set on the document
        // beforehand.
        QTest::newRow("no \\deftab") << QByteArray("{\\rtf1\\ansi a\\tab b\\par}") << 720;
        QTest::newRow("\\deftab360") << QByteArray("{\\rtf1\\ansi\\deftab360 a\\tab b\\par}") << 360;
    }
    void defaultTabDistance()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, twips);
        QTextDocument document;
        QTextOption option = document.defaultTextOption();
        // 100 px is 1500 twips, distinct from both expected values, so a kept value would show.
        option.setTabStopDistance(100);
        document.setDefaultTextOption(option);
        Rtf::read(bytes, document);
        QCOMPARE(qRound(document.defaultTextOption().tabStopDistance() * 15), twips);
    }

    // A numbered paragraph as word processors write it: the number, a tab, the text at the
    // hanging indent (the left indent is an implicit tab stop of the first line).
    void textAfterTheNumberStandsAtTheHangingIndent_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("twips"); // where the text after the tab begins
        // fi-360 li720: the first line starts at 360 twips and the tab after "1." reaches 720.
        QTest::newRow("first level") << QByteArray("{\\rtf1\\ansi\\deftab720\\pard\\fi-360\\li720 1.\\tab Doliprane\\par}")
                                     << 720;
        QTest::newRow("second level") << QByteArray("{\\rtf1\\ansi\\deftab720\\pard\\fi-360\\li1080 a)\\tab Doliprane\\par}")
                                      << 1080;
        // The first line starts at 720; the next default stop would be at 1440, but the indent at
        // 1003 comes first.
        QTest::newRow("no \\deftab") << QByteArray("{\\rtf1\\ansi\\pard\\fi-283\\li1003 2.\\tab Doliprane\\par}") << 1003;
        // The explicit stop at 1080 lies after the number and before the indent at 1440, so it
        // wins.
        QTest::newRow("a stop before the indent comes first")
            << QByteArray("{\\rtf1\\ansi\\pard\\fi-720\\li1440\\tx1080 1.\\tab Doliprane\\par}") << 1080;
        QTest::newRow("list table")
            << QByteArray("{\\rtf1\\ansi{\\*\\listtable{\\list{\\listlevel\\levelnfc0{\\leveltext\\'02\\'00.;}}\\listid5}}"
                          "{\\listoverridetable{\\listoverride\\listid5\\ls1}}"
                          "\\pard{\\listtext\\pard\\plain 1.\\tab}\\ls1\\fi-360\\li720 Doliprane\\par}")
            << 720;
    }
    void textAfterTheNumberStandsAtTheHangingIndent()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, twips);
        QTextDocument document;
        // Zero margin so that x positions start at the text edge and map straight to twips.
        document.setDocumentMargin(0);
        QTextOption option = document.defaultTextOption();
        // 200 px is 3000 twips, far past every expected position, so a result taken from it would
        // fail.
        option.setTabStopDistance(200); // the editor's own, which the file does not know
        document.setDefaultTextOption(option);
        Rtf::read(bytes, document);
        document.setTextWidth(700);
        // documentSize forces the layout so that block.layout() holds lines to query.
        document.documentLayout()->documentSize();
        const QTextBlock block = document.begin();
        // Position of the first character after the first tab.
        const int textAt = int(block.text().indexOf(QLatin1Char('\t'))) + 1;
        const QTextLine line = block.layout()->lineForTextPosition(textAt);
        // cursorToX gives pixels; times 15 gives twips, as in describeBlock.
        QCOMPARE(qRound(line.cursorToX(textAt) * 15), twips);
    }

    // A list of thousands of items reads as one list of bullets, every item a bullet.
    void longListKeepsItsBullets()
    {
        // f1 is a Symbol font, used by every item's \pntext and \pnf1.
        QByteArray bytes("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset2 Symbol;}}");
        for (int i = 0; i < 3000; ++i)
            bytes += "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li720 Item "
                     + QByteArray::number(i) + "\\par\n";
        bytes += "\\pard Fin\\par}";
        QTextDocument document;
        Rtf::read(bytes, document);
        // 3000 items plus "Fin".
        QCOMPARE(document.blockCount(), 3001);
        int bullets = 0;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
            bullets += block.textList() && block.textList()->format().style() == QTextListFormat::ListDisc ? 1 : 0;
        // Every item counts, not just the first ones, and "Fin" is not a bullet.
        QCOMPARE(bullets, 3000);
        QCOMPARE(document.findBlockByNumber(2999).text(), QStringLiteral("Item 2999"));
        QTextDocument again;
        Rtf::read(Rtf::write(document), again);
        // Writing and reading back keeps every block's description, list membership included.
        QCOMPARE(describe(again), describe(document));
    }

    // A long read reports how far it has gone and stops when asked to.
    void progressAndStop()
    {
        QByteArray bytes("{\\rtf1\\ansi ");
        for (int i = 0; i < 50000; ++i)
            bytes += "Ligne " + QByteArray::number(i) + "\\par\n";
        bytes += '}';
        QList<int> reported;
        QTextDocument document;
        // The callback gets progress in thousandths and returns whether to go on; read returns
        // true when it finishes.
        QVERIFY(Rtf::read(bytes, document, [&](int thousandths) {
            reported << thousandths;
            return true;
        }));
        QCOMPARE(document.blockCount(), 50000);
        // More than two reports over 50000 lines, in non-decreasing order, ending at 1000.
        QVERIFY(reported.size() > 2);
        QVERIFY(std::is_sorted(reported.begin(), reported.end()));
        QCOMPARE(reported.last(), 1000);

        int calls = 0;
        QTextDocument stopped;
        // The second call returns false, so read stops there, calls no more and returns false.
        QVERIFY(!Rtf::read(bytes, stopped, [&](int) { return ++calls < 2; }));
        QCOMPARE(calls, 2);
    }

    // Counted without reading the file, so that a file too long for the editor is refused first.
    void paragraphCount_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("paragraphs");
        // Counts three \par words plus the last paragraph, 4 in all; \pararsid1 is not \par.
        QTest::newRow("rich text") << QByteArray("{\\rtf1\\pard a\\par\\pararsid1 b\\par\n c\\par}") << 4;
        // A trailing \par opens an empty last paragraph: 2.
        QTest::newRow("paragraph mark at the end") << QByteArray("{\\rtf1 a\\par") << 2;
        // Plain text counts lines, with \n or \r\n as the break: 3.
        QTest::newRow("plain text") << QByteArray("a\nb\r\nc") << 3;
        // Empty input still has one paragraph.
        QTest::newRow("empty") << QByteArray() << 1;
    }
    void paragraphCount()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, paragraphs);
        QCOMPARE(Rtf::paragraphCount(bytes), qsizetype(paragraphs));
    }

    void plainText_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("UTF-8") << QStringLiteral("plain-utf8.txt");
        QTest::newRow("Windows-1252") << QStringLiteral("plain-1252.txt");
    }
    void plainText()
    {
        QFETCH(QString, file);
        QTextDocument document;
        // load returns false for bytes that are not RTF and fills the document with the decoded
        // plain text.
        QVERIFY(!Rtf::load(fixture(file), document));
        // Both encodings give the same text, so load detects the encoding.
        QCOMPARE(document.toPlainText(), QStringLiteral("Première ligne\nDeuxième € ligne\n"));
    }

    void plainTextDecoding_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // The UTF-8 byte-order mark is removed.
        QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF" "abc") << QStringLiteral("abc");
        // A lone \r is a line break too.
        QTest::newRow("old Mac line ends") << QByteArray("a\rb") << QStringLiteral("a\nb");
        // A byte that Windows-1252 leaves undefined maps to the code point of the same value.
        QTest::newRow("undefined 1252 byte") << QByteArray("a\x81z") << QStringLiteral("a\u0081z");
        QTest::newRow("1252 punctuation") << QByteArray("\x93oui\x94 \x85") << QStringLiteral("“oui” …");
        // UTF-8 cut off in the middle of a character is not valid UTF-8, so the whole text is read
        // as 1252.
        QTest::newRow("truncated UTF-8 reads as 1252") << QByteArray("caf\xC3") << QStringLiteral("cafÃ");
        // What a text editor writes as "Unicode": UTF-16 behind its byte-order mark.
        QTest::newRow("UTF-16 little-endian") << QByteArray("\xFF\xFE" "T\0e\0x\0t\0\xE9\0\r\0\n\0\xAC\x20", 18)
                                              << QStringLiteral("Texté\n€");
        QTest::newRow("UTF-16 big-endian") << QByteArray("\xFE\xFF\0T\0e\0x\0t\0\xE9\0\r\0\n\x20\xAC", 18)
                                           << QStringLiteral("Texté\n€");
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF" "Trait\xC3\xA9") << QStringLiteral("Traité");
    }
    void plainTextDecoding()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(Rtf::decodePlainText(bytes), text);
    }

    void recognisesRtf_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("rtf");
        // Without the backslash it is not RTF.
        QTest::newRow("plain") << QByteArray("{rtf1 hello}") << false;
        QTest::newRow("rtf") << QByteArray("{\\rtf1 hello}") << true;
        // A UTF-8 byte-order mark and blanks before the brace are skipped.
        QTest::newRow("blanks and mark first") << QByteArray("\xEF\xBB\xBF \r\n{\\rtf1}") << true;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void recognisesRtf()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, rtf);
        QCOMPARE(Rtf::isRtf(bytes), rtf);
    }

    void writesWhatWordProcessorsRead()
    {
        QTextDocument document;
        document.setPlainText(QStringLiteral("é € Ω 😀 {a}\\b\tc"));
        const QByteArray rtf = Rtf::write(document);
        // Header with code page 1252, so é and € can be written as \' escapes.
        QVERIFY(rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252"));
        QVERIFY(rtf.contains("{\\fonttbl{\\f0\\fnil\\fcharset0 "));
        QVERIFY2(rtf.contains("\\'e9 \\'80 \\u937? \\u-10179?\\u-8704? \\{a\\}\\\\b\\tab c\\par"), rtf.constData());
        // Every byte of the output is printable ASCII, with no zero and no byte over 0x7E.
        QVERIFY(std::all_of(rtf.begin(), rtf.end(), [](char c) { return c > 0 && c < 0x7F; }));
        QVERIFY(rtf.endsWith("}\n"));
    }

    // Everything the editor can set comes back from its own file.
    void roundTrip()
    {
        QTextDocument document;
        QFont editorFont(QStringLiteral("Arial"));
        // A pixel size, 16 px or 12 points, so the writer has to convert.
        editorFont.setPixelSize(16);
        document.setDefaultFont(editorFont);
        QTextCursor cursor(&document);

        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        cursor.setBlockFormat(centred);
        cursor.insertText(QStringLiteral("Cabinet médical "));
        // A run with family, size, bold, italic and underline all different from the paragraph's
        // first run.
        cursor.insertText(QStringLiteral("du Dr Œuvre"), run(QStringLiteral("Times New Roman"), 18, true, true, true));

        QTextBlockFormat indented;
        // 29 * 4 / 3 px is 580 twips, a whole number of twips.
        indented.setTextIndent(29 * 4.0 / 3);
        indented.setLeftMargin(30);
        indented.setRightMargin(12);
        indented.setLineHeight(18, QTextBlockFormat::FixedHeight);
        // Tab stops given out of position order and of three kinds.
        indented.setTabPositions({QTextOption::Tab(100, QTextOption::LeftTab), QTextOption::Tab(300, QTextOption::RightTab),
                                  QTextOption::Tab(200, QTextOption::CenterTab)});
        cursor.insertBlock(indented);
        QTextCharFormat coloured = run(QStringLiteral("Courier New"), 9.5);
        coloured.setForeground(QColor(10, 120, 200));
        // A coloured run with a fractional point size, a line separator and characters outside
        // 1252.
        cursor.insertText(QStringLiteral("a\tb\tc\u2028ligne suivante — 😀 ∑"), coloured);

        QTextBlockFormat right;
        right.setAlignment(Qt::AlignRight);
        // An empty block whose only format is its character format, which describeBlock reports as
        // "(vide)".
        cursor.insertBlock(right, run(QStringLiteral("Arial"), 20));

        QTextBlockFormat justified;
        justified.setAlignment(Qt::AlignJustify);
        justified.setTopMargin(6);
        // 10.67 px is about 160 twips.
        justified.setBottomMargin(10.67);
        cursor.insertBlock(justified);
        cursor.insertText(QStringLiteral("Justifié {accolades} \\ barre"), run(QStringLiteral("Arial"), 12, false, false, true));

        cursor.insertBlock(QTextBlockFormat());
        // Two list items, then a block with a plain block format outside the list.
        cursor.createList(QTextListFormat::ListDisc);
        cursor.insertText(QStringLiteral("Doliprane"));
        cursor.insertBlock();
        cursor.insertText(QStringLiteral("Ibuprofène"));
        cursor.insertBlock(QTextBlockFormat());
        cursor.insertText(QStringLiteral("fin"));

        const QByteArray rtf = Rtf::write(document);
        QTextDocument read;
        // The reader needs the same default font, since describe resolves fonts against it.
        read.setDefaultFont(editorFont);
        QVERIFY(Rtf::load(rtf, read));
        QCOMPARE(describe(read), describe(document));
        QVERIFY(read.findBlockByNumber(4).textList());
        QCOMPARE(read.findBlockByNumber(4).textList(), read.findBlockByNumber(5).textList());
        QVERIFY(!read.findBlockByNumber(6).textList());
        // And the file written again is the same file.
        QCOMPARE(Rtf::write(read), rtf);
    }

    // Runs that come back to formats met many runs before keep them: sizes, bold and colours
    // in turn over more formats than a paragraph usually holds.
    void manyFormatsComingBack()
    {
        QTextDocument document;
        QTextCursor cursor(&document);
        for (int paragraph = 0; paragraph < 3; ++paragraph) {
            if (paragraph > 0)
                cursor.insertBlock();
            for (int i = 0; i < 40; ++i) {
                // Over 40 runs the size cycles over 20 values, bold every third and italic every
                // fifth, so formats recur after other formats.
                QTextCharFormat format = run(QStringLiteral("Arial"), 8 + i % 20, i % 3 == 0, i % 5 == 0);
                if (i % 7 == 0)
                    format.setForeground(QColor(0, 0, 160));
                cursor.insertText(QStringLiteral("mot%1 é ").arg(i), format);
            }
        }
        QTextDocument read;
        QVERIFY(Rtf::load(Rtf::write(document), read));
        QCOMPARE(describe(read), describe(document));
    }

    void roundTripOfEmptyDocument()
    {
        QTextDocument document;
        QTextDocument read;
        // Earlier content must not survive reading.
        read.setPlainText(QStringLiteral("previous text"));
        Rtf::read(Rtf::write(document), read);
        // The written empty document reads back as one empty block.
        QCOMPARE(read.blockCount(), 1);
        QVERIFY(read.toPlainText().isEmpty());
    }

    void plainTextSavedAsRtf()
    {
        QTextDocument document;
        // Loading reports plain text, yet the document can still be written as RTF.
        QVERIFY(!Rtf::load(fixture(QStringLiteral("plain-1252.txt")), document));
        const QByteArray rtf = Rtf::write(document);
        QVERIFY(Rtf::isRtf(rtf));
        QTextDocument read;
        QVERIFY(Rtf::load(rtf, read));
        QCOMPARE(read.toPlainText(), document.toPlainText());
    }

    void malformed_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        // Missing closing braces still keep the text read so far.
        QTest::newRow("group never closed") << QByteArray("{\\rtf1 abc{\\b def") << QStringLiteral("abcdef");
        // Text after the group that opened the document is dropped.
        QTest::newRow("stray closing brace") << QByteArray("{\\rtf1 abc}} def}") << QStringLiteral("abc");
        QTest::newRow("truncated control word") << QByteArray("{\\rtf1 abc\\pa") << QStringLiteral("abc");
        // A \' escape without its second hex digit is dropped.
        QTest::newRow("truncated escape") << QByteArray("{\\rtf1 abc\\'e") << QStringLiteral("abc");
        // Non-hex digits after \' are kept as plain text.
        QTest::newRow("bad escape") << QByteArray("{\\rtf1 a\\'zzb}") << QStringLiteral("azzb");
        QTest::newRow("lone backslash at end") << QByteArray("{\\rtf1 abc\\") << QStringLiteral("abc");
        QTest::newRow("huge unicode") << QByteArray("{\\rtf1 a\\u99999999999?b}") << QStringLiteral("a\uFFFDb");
        // -32768 plus 65536 gives U+8000.
        QTest::newRow("lowest unicode") << QByteArray("{\\rtf1 \\u-32768?}") << QStringLiteral("\u8000");
        QTest::newRow("unicode below the range") << QByteArray("{\\rtf1 \\u-40000?}") << QStringLiteral("\uFFFD");
        // The test expects only "a" to "p", 16 characters, to be skipped as fallback.
        QTest::newRow("huge fallback count") << QByteArray("{\\rtf1\\uc999999 \\u233 abcdefghijklmnopqrstuvwxyz}")
                                             << QStringLiteral("éqrstuvwxyz");
        // The fallback count of 3 skips "a", then stops at the brace, so "b" and "c" stay.
        QTest::newRow("fallback stops at a group") << QByteArray("{\\rtf1\\uc3 \\u233 a{b}c}") << QStringLiteral("ébc");
        // A \bin length longer than the data consumes the rest of the input.
        QTest::newRow("huge binary length") << QByteArray("{\\rtf1 a\\bin999999999 xyz}") << QStringLiteral("a");
        // The three bytes after \bin3 and its space are skipped even though they are braces and a
        // backslash.
        QTest::newRow("binary holding braces") << QByteArray("{\\rtf1 a\\bin3 {}\\ b}") << QStringLiteral("a b");
        // A negative length reads as no binary data.
        QTest::newRow("negative binary length") << QByteArray("{\\rtf1 a\\bin-5 b}") << QStringLiteral("ab");
        // A \* group with an unknown destination is dropped whole, nested groups included.
        QTest::newRow("unknown ignorable destination") << QByteArray("{\\rtf1 a{\\*\\foo b{c}}d}") << QStringLiteral("ad");
        QTest::newRow("unknown control word keeps its text") << QByteArray("{\\rtf1 a{\\foo e}d}") << QStringLiteral("aed");
        // A control word of 100000 letters is dropped along with its delimiting space.
        QTest::newRow("endless control word") << QByteArray("{\\rtf1 \\") + QByteArray(100000, 'a') + QByteArray(" x}")
                                              << QStringLiteral("x");
        QTest::newRow("endless parameter") << QByteArray("{\\rtf1 \\li") + QByteArray(100000, '9') + QByteArray(" x}")
                                           << QStringLiteral("x");
        // 200000 nested groups still read and close.
        QTest::newRow("deep nesting") << QByteArray("{\\rtf1 ") + QByteArray(200000, '{') + QByteArray("x")
                                             + QByteArray(200000, '}') + QByteArray(" end}")
                                      << QStringLiteral("x end");
        // \v hides text until \v0 or the end of its group.
        QTest::newRow("hidden text") << QByteArray("{\\rtf1 a{\\v secret}b\\v c\\v0 d}") << QStringLiteral("abd");
        // Explicit length 13 because of the zero byte; raw control bytes are dropped.
        QTest::newRow("control characters") << QByteArray("{\\rtf1 a\x01\x00\x1f" "b}", 13) << QStringLiteral("ab");
        QTest::newRow("nothing but the header") << QByteArray("{\\rtf1") << QString();
        QTest::newRow("text before the header") << QByteArray("junk{\\rtf1 ok}") << QStringLiteral("ok");
        // A font table never closed swallows everything after it, leaving no text.
        QTest::newRow("font table never closed") << QByteArray("{\\rtf1{\\fonttbl{\\f0 Arial;}") << QString();
    }
    void malformed()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QTextDocument document;
        Rtf::read(bytes, document);
        QCOMPARE(document.toPlainText(), text);
    }

    void hostileSizesAreBounded()
    {
        QTextDocument document;
        Rtf::read("{\\rtf1\\fs99999999999999\\li99999999\\fi-99999999 abc}", document);
        const QTextBlock block = document.begin();
        // The test pins a maximum of 1638 points for a huge \fs.
        QCOMPARE(block.begin().fragment().charFormat().fontPointSize(), 1638.0);
        // Indents are bounded to ±31680 twips.
        QCOMPARE(qRound(block.blockFormat().leftMargin() * 15), 31680);
        QCOMPARE(qRound(block.blockFormat().textIndent() * 15), -31680);
        Rtf::read("{\\rtf1\\fs0 abc\\fs-20 d}", document);
        // A second read into the same document with \fs0 and a negative \fs falls back to 12
        // points.
        QCOMPARE(document.begin().begin().fragment().charFormat().fontPointSize(), 12.0);
    }

    // Random bytes behind a valid header: the reader stops, whatever it finds.
    void randomInput()
    {
        // A fixed seed, so every run tests the same 300 inputs.
        QRandomGenerator random(20261213);
        const QByteArray alphabet("{}\\'*abcdefghijklmnopqrstuvwxyz0123456789- ;\r\n\x80\xe9");
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes("{\\rtf1 ");
            const int length = random.bounded(1, 3000);
            for (int i = 0; i < length; ++i) {
                // One byte in four is any value; the rest are drawn from RTF's special characters,
                // letters, digits and two high bytes.
                bytes += random.bounded(4) == 0 ? char(random.bounded(256))
                                                : alphabet.at(random.bounded(int(alphabet.size())));
            }
            QTextDocument document;
            Rtf::read(bytes, document);
            // The test passes as long as read and write both return for every input.
            Rtf::write(document);
        }
    }
};

QTEST_MAIN(TestRtf)
#include "tst_rtf.moc"
