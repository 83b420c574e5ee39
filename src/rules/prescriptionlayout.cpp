/*
 * Turns print settings and a consultation into the lines of a text document that lands in a
 * pre-printed form's boxes, and builds the calibration page. Each command reads its settings
 * through one SettingsReader and stops with that reader's French message at the first bad setting.
 * Otherwise it hands the integers to one of three layout builders, which place texts on rows
 * through Lines. apply then writes those lines into a QTextDocument through fillDocument, which
 * the calibration page also uses, adding tab stops every 29 points. displayedLines and
 * wrappedLines read lines back from a laid-out document or from a plain text.
 */
#include "rules/prescriptionlayout.h"

#include "rules/rtf.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace PrescriptionLayout {

namespace {

const QString dateIndent = QString(31, QLatin1Char(' '));
const QString nameIndent = QString(31, QLatin1Char(' '));
const QString aldIndent = QString(84, QLatin1Char(' '));
const QString treatmentIndent = QString(25, QLatin1Char(' '));
const QString dateNameGap = QString(7, QLatin1Char(' '));

// A setting beyond this would build a document of millions of lines; no form is that tall.
constexpr int settingLimit = 999;

constexpr int simpleTreatmentRows = 36;
constexpr int doubleTreatmentRows = 16;
constexpr int aldTreatmentRows = 14;

// text refers to the settings string, so a Field must not outlive the Settings it comes from; the
// readers build each Field inside the call that uses it.
struct Field
{
    const QString &text;
    const char *caption; // as the settings page labels it
    const char *tab;     // the settings page's tab
};

// Reads the settings as integers, in order, stopping at the first one that is not usable.
class SettingsReader
{
public:
    int read(const Field &field)
    {
        // After the first error, every later read returns 0 and leaves the message alone, so the
        // message names the first bad setting in reading order.
        if (!error.isEmpty())
            return 0;
        bool ok = false;
        // Blanks are trimmed, so " 12 " reads 12. An empty box does not convert and is reported.
        const int value = field.text.trimmed().toInt(&ok, 10);
        const QString where = QStringLiteral("Corrigez « %1 » dans l'onglet « %2 » des réglages d'impression.")
                                  .arg(QString::fromUtf8(field.caption), QString::fromUtf8(field.tab));
        if (!ok)
            error = QStringLiteral("'%1' n'est pas une valeur entière correcte.\n").arg(field.text) + where;
        else if (value < -settingLimit || value > settingLimit)
            error = QStringLiteral("%1 dépasse les limites d'un réglage d'impression (de %2 à %3).\n")
                        .arg(value).arg(-settingLimit).arg(settingLimit) + where;
        // An out-of-range value is still returned, but the error is set, so callers that check the
        // error discard the whole set.
        return ok ? value : 0;
    }
    QString error;
};

struct SimpleSettings { int sd, sn, sm, sq, sg; };
struct DoubleSettings { int dd, dm, dq, dg, de; };
struct AldSettings { int ad, an, am, aq, ag, ae; };

SimpleSettings readSimple(const Settings &s, SettingsReader &reader)
{
    const char *tab = "Ordonnance simple";
    SimpleSettings v;
    v.sd = reader.read({s.sd, "Hauteur [Date]", tab});
    v.sn = reader.read({s.sn, "Hauteur [Nom + Prénom]", tab});
    v.sm = reader.read({s.sm, "Hauteur [Médicaments]", tab});
    v.sq = reader.read({s.sq, "Hauteur [Q. S. P.]", tab});
    v.sg = reader.read({s.sg, "Marge de gauche", tab});
    return v;
}

DoubleSettings readDouble(const Settings &s, SettingsReader &reader)
{
    const char *tab = "Ordonnance double";
    DoubleSettings v;
    v.dd = reader.read({s.dd, "Hauteur [Date + Nom]", tab});
    v.dm = reader.read({s.dm, "Hauteur [Médicaments]", tab});
    v.dq = reader.read({s.dq, "Hauteur [Q. S. P.]", tab});
    v.dg = reader.read({s.dg, "Marge de gauche", tab});
    v.de = reader.read({s.de, "Ecart entre les deux zones", tab});
    return v;
}

AldSettings readAld(const Settings &s, SettingsReader &reader)
{
    const char *tab = "Ordonnance ALD";
    AldSettings v;
    v.ad = reader.read({s.ad, "Hauteur [Date]", tab});
    v.an = reader.read({s.an, "Hauteur [Nom + Prénom]", tab});
    v.am = reader.read({s.am, "Hauteur [Médicaments]", tab});
    v.aq = reader.read({s.aq, "Hauteur [Q. S. P.]", tab});
    v.ag = reader.read({s.ag, "Marge de gauche", tab});
    v.ae = reader.read({s.ae, "Ecart entre les deux zones", tab});
    return v;
}

// The document's lines 0 to L; a row outside them is not written.
class Lines
{
public:
    // Lines(40) holds 41 empty lines. A negative last row holds none, and every put is then
    // dropped.
    explicit Lines(int last) : m_lines(std::max(last + 1, 0)) {}
    void put(int row, const QString &text)
    {
        if (row >= 0 && row < m_lines.size())
            m_lines[row] = text;
    }
    // take moves the lines out, so each Lines is taken once.
    QStringList take() { return std::move(m_lines); }

private:
    QStringList m_lines;
};

// Lines past the end of the treatment read as empty.
QString lineOf(const QStringList &treatment, int i) { return i < treatment.size() ? treatment.at(i) : QString(); }

bool isEmptyTreatment(const QStringList &treatment)
{
    return std::all_of(treatment.begin(), treatment.end(), [](const QString &line) { return line.isEmpty(); });
}

// The comparison is exact: "sans" or an empty length still prints the Q.S.P. line.
bool hasQsp(const QString &qsp) { return qsp != QLatin1String("Sans"); }
QString qspLine(const QString &qsp) { return QStringLiteral("Q.S.P. = ") + qsp; }

// The rows are written as date, name, treatment, then Q.S.P., and a later write replaces an
// earlier one on the same row. Treatment rows write their indent even for empty lines, so a date
// or name row that falls among them is replaced.
Layout simpleLayout(const SimpleSettings &s, const Consultation &c)
{
    // The document ends at the Q.S.P. row. With sm 10 and sq 40, the 36 treatment rows would run
    // from 10 to 45, and rows 41 to 45 are dropped.
    Lines lines(s.sq);
    lines.put(s.sd, dateIndent + QStringLiteral("Le ") + c.date);
    lines.put(s.sn, nameIndent + c.name + QLatin1Char(' ') + c.firstName);
    for (int i = 0; i < simpleTreatmentRows; ++i)
        lines.put(s.sm + i, treatmentIndent + lineOf(c.treatment, i));
    if (hasQsp(c.qsp))
        lines.put(s.sq, qspLine(c.qsp));
    return Layout{Form::Simple, lines.take(), s.sg};
}

// The two-zone form writes its Q.S.P. rows before the treatment rows: an empty treatment line
// leaves a row already written alone, so that a Q.S.P. (or the name, or the date) set among
// the treatment rows is not wiped by nothing.
void putTreatmentLine(Lines &lines, int row, const QString &line)
{
    if (!line.isEmpty())
        lines.put(row, line);
}

Layout aldLayout(const AldSettings &s, const Consultation &c)
{
    // The lower zone's Q.S.P. row ends the document. The name and date are written only at their
    // own rows, not repeated in the lower zone.
    Lines lines(s.aq + s.ae);
    lines.put(s.an, aldIndent + c.name + QLatin1Char(' ') + c.firstName);
    lines.put(s.ad, aldIndent + QStringLiteral("Le ") + c.date);
    // A zone whose lines are all empty writes neither its Q.S.P. nor its rows.
    if (!isEmptyTreatment(c.treatmentAld)) {
        if (hasQsp(c.qsp))
            lines.put(s.aq, qspLine(c.qsp));
        for (int i = 0; i < aldTreatmentRows; ++i)
            putTreatmentLine(lines, s.am + i, lineOf(c.treatmentAld, i));
    }
    if (!isEmptyTreatment(c.treatment)) {
        if (hasQsp(c.qsp))
            lines.put(s.aq + s.ae, qspLine(c.qsp));
        for (int i = 0; i < aldTreatmentRows; ++i)
            putTreatmentLine(lines, s.ae + s.am + i, lineOf(c.treatment, i));
    }
    return Layout{Form::Ald, lines.take(), s.ag};
}

Layout doubleLayout(const DoubleSettings &s, const Consultation &c)
{
    // Both zones carry the same texts, the second shifted by de. With dd 2 and de 30, the header
    // goes on rows 2 and 32.
    Lines lines(s.dq + s.de);
    const QString header = dateIndent + QStringLiteral("Le ") + c.date + dateNameGap + c.name + QLatin1Char(' ') + c.firstName;
    lines.put(s.dd, header);
    lines.put(s.dd + s.de, header);
    for (int i = 0; i < doubleTreatmentRows; ++i) {
        const QString line = treatmentIndent + lineOf(c.treatment, i);
        lines.put(s.dm + i, line);
        lines.put(s.dm + s.de + i, line);
    }
    // The Q.S.P. is written last here, so it replaces a treatment row at the same place.
    if (hasQsp(c.qsp)) {
        lines.put(s.dq, qspLine(c.qsp));
        lines.put(s.dq + s.de, qspLine(c.qsp));
    }
    return Layout{Form::Double, lines.take(), s.dg};
}

} // namespace

Buttons Layout::buttons() const
{
    // The simple form shows simple pressed and double released, and the double form shows the
    // reverse. The ALD form disables and releases both. The trailing return covers a value outside
    // the enumeration.
    switch (form) {
    case Form::Simple:
        return Buttons{true, true, true, false};
    case Form::Double:
        return Buttons{true, false, true, true};
    case Form::Ald:
        return Buttons{false, false, false, false};
    }
    return Buttons{};
}

Result simpleOrAld(const Settings &settings, const Consultation &consultation)
{
    SettingsReader reader;
    const SimpleSettings simple = readSimple(settings, reader);
    // Both sets are read by the same reader, so a bad ALD setting stops even the simple form.
    const AldSettings ald = readAld(settings, reader);
    if (!reader.error.isEmpty())
        return Result{std::nullopt, reader.error};
    return Result{consultation.ald ? aldLayout(ald, consultation) : simpleLayout(simple, consultation), QString()};
}

Result doubleForm(const Settings &settings, const Consultation &consultation)
{
    SettingsReader reader;
    const DoubleSettings s = readDouble(settings, reader);
    if (!reader.error.isEmpty())
        return Result{std::nullopt, reader.error};
    return Result{doubleLayout(s, consultation), QString()};
}

Result onActivation(const Settings &settings, const Consultation &consultation)
{
    // A patient with ald set goes through simpleOrAld, which then lays out the two-zone form.
    return consultation.ald ? simpleOrAld(settings, consultation) : doubleForm(settings, consultation);
}

QFont layoutFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(16);
    return font;
}

namespace {

void fillDocument(const QStringList &lines, double firstLineIndentPoints, QTextDocument &document)
{
    QTextBlockFormat block;
    // A margin of 2 gives a 58-point first-line indent, converted to document units by Rtf's
    // factor.
    block.setTextIndent(firstLineIndentPoints * Rtf::layoutUnitsPerPoint);
    block.setLeftMargin(0);
    block.setRightMargin(0);
    // FixedHeight keeps every row 13.5 points high, whatever the font's own height.
    block.setLineHeight(lineHeightPoints * Rtf::layoutUnitsPerPoint, QTextBlockFormat::FixedHeight);
    QTextCharFormat chars;
    chars.setFont(layoutFont());

    // One edit block: a single undo gives back the document as it was.
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    // Removing everything leaves one empty block. The formats set on it give the first line the
    // same look as the blocks inserted after it. An empty line list leaves just that formatted
    // empty block.
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    cursor.setBlockFormat(block);
    cursor.setBlockCharFormat(chars);
    cursor.setCharFormat(chars);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            cursor.insertBlock(block, chars);
        cursor.insertText(lines.at(i), chars);
    }
    cursor.endEditBlock();
}

} // namespace

void apply(const Layout &layout, QTextDocument &document)
{
    fillDocument(layout.lines, layout.firstLineIndentPoints(), document);
}

QStringList displayedLines(const QTextDocument &document)
{
    QStringList lines;
    if (document.isEmpty())
        return lines;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        const QTextLayout *layout = block.layout();
        // A block without laid-out lines counts as one line holding its whole text.
        if (!layout || layout->lineCount() == 0) {
            lines.append(text);
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append(text.mid(line.textStart(), line.textLength()));
        }
    }
    return lines;
}

QStringList wrappedLines(const QString &text, const QFont &font, double width)
{
    QStringList lines;
    if (text.isEmpty())
        return lines;
    QString normalized = text;
    // CR LF is replaced first, so it becomes one break instead of two.
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList paragraphs = normalized.split(QLatin1Char('\n'));
    // A final line end opens no line of its own.
    if (paragraphs.size() > 1 && paragraphs.constLast().isEmpty())
        paragraphs.removeLast();
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    for (const QString &paragraph : std::as_const(paragraphs)) {
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        // Each createLine takes the next run of the paragraph that fits the width. The loop ends
        // when the paragraph is used up.
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    return lines;
}

QStringList calibrationLines(int marginSteps)
{
    QStringList lines;
    // 61 rows, "00" to "60", each number on two digits.
    for (int row = 0; row <= calibrationLastRow; ++row)
        lines.append(QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0')));
    lines[0] += QStringLiteral("  Page d'étalonnage : le numéro de chaque ligne est la hauteur à régler");
    QString scale = QStringLiteral("|0");
    // With 3 steps the scale reads "|0\t|1\t|2\t|3". The tab stops set by buildCalibrationPage put
    // each mark at its step.
    for (int step = 1; step <= marginSteps; ++step)
        scale += QStringLiteral("\t|%1").arg(step);
    lines[calibrationScaleRow] = scale;
    lines[2] += QStringLiteral("  Ligne 01 : marges de gauche, par pas de 29 points");
    // Rows 4 to 6 are replaced whole. Their "|" sits right after the indent, where that form's
    // text starts.
    lines[4] = treatmentIndent + QStringLiteral("|25 espaces : médicaments (ligne 04)");
    lines[5] = dateIndent + QStringLiteral("|31 espaces : date et nom (ligne 05)");
    lines[6] = aldIndent + QStringLiteral("|84 espaces : ALD (ligne 06)");
    return lines;
}

int calibrationMarginSteps(double widthPoints)
{
    // A width of 540 points gives 18.6, so 18 steps. A negative width gives 0.
    return std::max(0, int(std::floor(widthPoints / 29.0)));
}

void buildCalibrationPage(QTextDocument &document, double widthPoints)
{
    const int steps = calibrationMarginSteps(widthPoints);
    fillDocument(calibrationLines(steps), 0, document);
    QList<QTextOption::Tab> tabs;
    for (int step = 1; step <= steps; ++step)
        tabs.append(QTextOption::Tab(step * 29.0 * Rtf::layoutUnitsPerPoint, QTextOption::LeftTab));
    // Block 1 exists because the page always has 61 blocks. Only the scale row gets the tab stops.
    QTextCursor cursor(document.findBlockByNumber(calibrationScaleRow));
    QTextBlockFormat format = cursor.blockFormat();
    format.setTabPositions(tabs);
    cursor.setBlockFormat(format);
}

} // namespace PrescriptionLayout
