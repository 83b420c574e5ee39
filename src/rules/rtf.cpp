#include "rules/rtf.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QTextOption>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace Rtf {

namespace {

// Windows-1252 in 0x80..0x9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QChar fromCp1252(unsigned char byte)
{
    if (byte >= 0x80 && byte < 0xA0)
        return QChar(cp1252High[byte - 0x80]);
    return QChar(byte);
}

// The Windows-1252 byte of a character, or -1 when the code page has none.
int toCp1252(char16_t c)
{
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (std::size_t i = 0; i < cp1252High.size(); ++i) {
        if (cp1252High[i] == c)
            return int(0x80 + i);
    }
    return -1;
}

// Bounds that keep hostile input harmless.
constexpr int maxGroupDepth = 128;
constexpr int maxControlWordLength = 32;
constexpr int maxParameterDigits = 10;
constexpr int maxIndentTwips = 31680; // 22 inches, the widest page a word processor offers
constexpr int maxHalfPoints = 3276;   // 1638 points
constexpr int maxFallbackSkip = 16;
// The default tab stop distance of a file that names none (\deftab): the format's own.
constexpr int defaultTabTwips = 720;
// Qt renumbers every item of a list whenever one joins it, so a list of thousands of items
// costs the square of its length: consecutive bullets are kept in lists of this many at most.
// Bullets show no number, so the split does not show.
constexpr int maxBulletsPerList = 64;
// How many character formats the reader keeps made, for the runs that come back to them.
constexpr std::size_t maxKnownCharFormats = 16;
// How often a long read reports its progress: every so many bytes read.
constexpr qsizetype progressBytes = 64 * 1024;

struct CharState
{
    int font = -1; // number in the font table; -1 until a \f or \plain names one
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int color = 0; // index in the colour table; 0 is the automatic colour
    bool hidden = false;

    bool operator==(const CharState &) const = default;
};

// How a paragraph says it belongs to a list: old-style bullet or numbered levels, or a list of
// the list table, whose kind shows in the label the word processor rendered (\listtext).
enum class ListKind { None, Bullet, Numbered, Listed };

struct ParaState
{
    Qt::Alignment alignment = Qt::AlignLeft;
    int firstLineTwips = 0;
    int leftTwips = 0;
    int rightTwips = 0;
    QList<QTextOption::Tab> tabs; // positions in twips
    QTextOption::TabType nextTabType = QTextOption::LeftTab;
    ListKind list = ListKind::None;
    int spaceBeforeTwips = 0;
    int spaceAfterTwips = 0;
    int lineSpacing = 0; // \sl: 0 automatic, < 0 exact, > 0 at least (twips)
    bool lineMultiple = false;

    bool operator==(const ParaState &) const = default;
};

enum class Destination { Text, FontTable, ColorTable, ListMarker, ListLabel, Skip };

struct GroupState
{
    CharState chars;
    ParaState para;
    Destination destination = Destination::Text;
    int unicodeSkip = 1;
    bool starred = false; // \* seen: the next control word names an ignorable destination
};

struct Run
{
    QString text;
    CharState chars;
};

struct Paragraph
{
    ParaState para;
    bool bullet = false;
    CharState markChars; // the character state at the paragraph mark
    std::vector<Run> runs;
};

class Reader
{
public:
    Reader(const QByteArray &bytes, QTextDocument &document)
        : m_begin(bytes.constData()), m_p(bytes.constData()), m_end(bytes.constData() + bytes.size()),
          m_document(document), m_cursor(&document)
    {
        // Start at the group that opens the file; anything before "{\rtf" is not ours.
        const qsizetype start = bytes.indexOf('{');
        m_p = start < 0 ? m_end : bytes.constData() + start;
    }

    // Replaces the document's content by the file's, each paragraph added as soon as it is
    // read; false when the progress stopped it.
    bool run(const Progress &progress)
    {
        // No undo history of the reading: it is memory a whole file long, and nothing to undo.
        const bool undoEnabled = m_document.isUndoRedoEnabled();
        m_document.setUndoRedoEnabled(false);
        m_document.clear();
        m_cursor.beginEditBlock();
        const bool completed = parse(progress);
        m_cursor.endEditBlock();
        QTextOption option = m_document.defaultTextOption();
        option.setTabStopDistance(m_defaultTabTwips / twipsPerLayoutUnit);
        m_document.setDefaultTextOption(option);
        m_document.setUndoRedoEnabled(undoEnabled);
        return completed && (!progress || progress(1000));
    }

private:
    bool parse(const Progress &progress)
    {
        const char *nextReport = m_p + progressBytes;
        while (m_p < m_end) {
            if (progress && m_p >= nextReport) {
                nextReport = m_p + progressBytes;
                if (!progress(int(1000 * (m_p - m_begin) / std::max<qsizetype>(m_end - m_begin, 1))))
                    return false;
            }
            const char c = *m_p;
            if (c == '{') {
                ++m_p;
                openGroup();
            } else if (c == '}') {
                ++m_p;
                if (!closeGroup())
                    break;
            } else if (c == '\\') {
                ++m_p;
                readControl();
            } else if (c == '\r' || c == '\n') {
                ++m_p;
            } else if (m_fallbackToSkip > 0) {
                --m_fallbackToSkip;
                ++m_p;
            } else {
                const char *start = m_p;
                while (m_p < m_end && *m_p != '{' && *m_p != '}' && *m_p != '\\' && *m_p != '\r' && *m_p != '\n')
                    ++m_p;
                addBytes(QByteArrayView(start, m_p - start));
            }
        }
        // A truncated file keeps its last paragraph.
        finishLastParagraph();
        return true;
    }

    // Adds a paragraph read to the end of the document.
    void addParagraph(const Paragraph &paragraph);

    // A final "\par" leaves nothing behind; text after it is one more paragraph.
    void finishLastParagraph()
    {
        flushRun();
        if (!m_paragraph.runs.empty())
            endParagraph();
    }

    void openGroup()
    {
        m_fallbackToSkip = 0;
        if (m_stack.size() >= std::size_t(maxGroupDepth) || m_ignoredDepth > 0) {
            ++m_ignoredDepth;
            return;
        }
        m_stack.push_back(m_state);
        m_state.starred = false;
    }

    // Returns false once the file's outermost group is closed (or a stray brace closes more).
    bool closeGroup()
    {
        m_fallbackToSkip = 0;
        if (m_ignoredDepth > 0) {
            --m_ignoredDepth;
            return true;
        }
        if (m_state.destination == Destination::FontTable)
            commitFont();
        if (m_stack.empty())
            return false;
        // The file's last paragraph may have no \par: it ends with the properties it has.
        if (m_stack.size() == 1)
            finishLastParagraph();
        m_state = m_stack.back();
        m_stack.pop_back();
        return !m_stack.empty();
    }

    // The group state that a destination group returns to, where its effects must land.
    GroupState &outerState() { return m_stack.empty() ? m_state : m_stack.back(); }

    void readControl()
    {
        if (m_p >= m_end)
            return;
        const char c = *m_p;
        if (isLetter(c)) {
            const char *start = m_p;
            while (m_p < m_end && isLetter(*m_p))
                ++m_p;
            const QByteArrayView word(start, m_p - start);
            bool hasParameter = false;
            std::int64_t parameter = 0;
            bool negative = false;
            if (m_p < m_end && *m_p == '-' && m_p + 1 < m_end && isDigit(m_p[1])) {
                negative = true;
                ++m_p;
            }
            int digits = 0;
            while (m_p < m_end && isDigit(*m_p)) {
                if (digits < maxParameterDigits)
                    parameter = parameter * 10 + (*m_p - '0');
                ++digits;
                hasParameter = true;
                ++m_p;
            }
            if (m_p < m_end && *m_p == ' ')
                ++m_p;
            parameter = std::clamp<std::int64_t>(negative ? -parameter : parameter, INT32_MIN, INT32_MAX);
            if (word.size() > maxControlWordLength)
                return;
            controlWord(word, hasParameter, int(parameter));
            return;
        }
        ++m_p;
        if (c == '\'') {
            int value = 0;
            int count = 0;
            while (count < 2 && m_p < m_end && hexValue(*m_p) >= 0) {
                value = value * 16 + hexValue(*m_p);
                ++m_p;
                ++count;
            }
            if (count == 2) {
                const char byte = char(value);
                addBytes(QByteArrayView(&byte, 1));
            }
            return;
        }
        if (m_fallbackToSkip > 0) {
            --m_fallbackToSkip;
            return;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            addChar(char16_t(c));
            break;
        case '~':
            addChar(QChar::Nbsp);
            break;
        case '_':
            addChar(0x2011);
            break;
        case '*':
            m_state.starred = true;
            break;
        case '\r':
        case '\n':
            if (m_state.destination == Destination::Text)
                endParagraph();
            break;
        case '\t':
            addChar(u'\t');
            break;
        default: // \- optional hyphen, \: index subentry, \| formula: nothing to show
            break;
        }
    }

    void controlWord(QByteArrayView word, bool hasParameter, int parameter)
    {
        // \bin's data is skipped wherever it stands, or its bytes would be read as RTF.
        if (word == "bin") {
            const qsizetype count = std::clamp<qsizetype>(hasParameter ? parameter : 0, 0, m_end - m_p);
            m_p += count;
            if (m_fallbackToSkip > 0)
                --m_fallbackToSkip;
            return;
        }
        if (m_fallbackToSkip > 0) {
            --m_fallbackToSkip;
            return;
        }
        if (m_state.destination == Destination::Skip)
            return;
        if (m_state.starred) {
            m_state.starred = false;
            if (word == "pn")
                m_state.destination = Destination::ListMarker;
            else
                m_state.destination = Destination::Skip;
            return;
        }
        if (skippedDestination(word)) {
            m_state.destination = Destination::Skip;
            return;
        }
        switch (m_state.destination) {
        case Destination::FontTable:
            fontTableWord(word, hasParameter, parameter);
            return;
        case Destination::ColorTable:
            colorTableWord(word, parameter);
            return;
        case Destination::ListMarker:
            // Old-style numbering marks the paragraph that holds this group.
            if (word == "pnlvlblt")
                outerState().para.list = ListKind::Bullet;
            else if (word == "pnlvlbody" || word == "pnlvlcont")
                outerState().para.list = ListKind::Numbered;
            return;
        default:
            break;
        }
        if (word == "fonttbl") {
            m_state.destination = Destination::FontTable;
            m_fontNumber = -1;
            m_fontName.clear();
        } else if (word == "colortbl") {
            m_state.destination = Destination::ColorTable;
            m_colors.clear();
            m_colorComponents = {-1, -1, -1};
        } else if (word == "pn") {
            m_state.destination = Destination::ListMarker;
        } else if (word == "pntext" || word == "listtext") {
            m_state.destination = Destination::ListLabel;
        } else if (!textWord(word, hasParameter, parameter)) {
            charWord(word, hasParameter, parameter) || paraWord(word, hasParameter, parameter);
        }
    }

    static bool skippedDestination(QByteArrayView word)
    {
        static constexpr std::array<QByteArrayView, 44> names = {
            "stylesheet", "info", "pict", "object", "header", "headerl", "headerr", "headerf",
            "footer", "footerl", "footerr", "footerf", "footnote", "listtable", "listoverridetable",
            "revtbl", "rsidtbl", "xmlnstbl", "fldinst", "themedata", "pnseclvl", "listpicture",
            "colorschememapping", "latentstyles", "datastore", "generator", "pgdsctbl", "filetbl",
            "nonshppict", "shp", "shpinst", "shptxt", "xe", "tc", "txe", "annotation", "atnid",
            "atnauthor", "bkmkstart", "bkmkend", "template", "docvar", "private", "userprops"};
        return std::any_of(names.begin(), names.end(), [&](QByteArrayView name) { return word == name; });
    }

    void fontTableWord(QByteArrayView word, bool hasParameter, int parameter)
    {
        if (word == "f" && hasParameter) {
            commitFont();
            m_fontNumber = parameter;
            m_fontName.clear();
        }
    }

    void commitFont()
    {
        const QString name = m_fontName.trimmed();
        if (m_fontNumber >= 0 && !name.isEmpty() && !m_fonts.contains(m_fontNumber))
            m_fonts.insert(m_fontNumber, name);
        m_fontName.clear();
    }

    void colorTableWord(QByteArrayView word, int parameter)
    {
        const int value = std::clamp(parameter, 0, 255);
        if (word == "red")
            m_colorComponents[0] = value;
        else if (word == "green")
            m_colorComponents[1] = value;
        else if (word == "blue")
            m_colorComponents[2] = value;
    }

    bool textWord(QByteArrayView word, bool hasParameter, int parameter)
    {
        struct Special { QByteArrayView word; char16_t character; };
        static constexpr std::array<Special, 12> specials = {{
            {"tab", u'\t'}, {"line", 0x2028}, {"emdash", 0x2014}, {"endash", 0x2013},
            {"bullet", 0x2022}, {"lquote", 0x2018}, {"rquote", 0x2019}, {"ldblquote", 0x201C},
            {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}, {"cell", u'\t'}}};
        for (const Special &s : specials) {
            if (word == s.word) {
                addChar(s.character);
                return true;
            }
        }
        if (word == "u") {
            // A signed 16-bit unit; anything outside that range is not a character.
            int unit = hasParameter ? parameter : 0;
            if (unit < 0 && unit >= -32768)
                unit += 65536;
            addChar(unit >= 0 && unit <= 0xFFFF ? char16_t(unit) : char16_t(QChar::ReplacementCharacter));
            m_fallbackToSkip = m_state.unicodeSkip;
            return true;
        }
        if (word == "uc") {
            m_state.unicodeSkip = std::clamp(parameter, 0, maxFallbackSkip);
            return true;
        }
        if (word == "par" || word == "sect" || word == "row") {
            if (m_state.destination == Destination::Text)
                endParagraph();
            return true;
        }
        if (word == "deff") {
            m_defaultFont = parameter;
            return true;
        }
        if (word == "deftab") {
            if (parameter > 0)
                m_defaultTabTwips = std::min(parameter, maxIndentTwips);
            return true;
        }
        return false;
    }

    bool charWord(QByteArrayView word, bool hasParameter, int parameter)
    {
        CharState &chars = m_state.chars;
        const bool on = !hasParameter || parameter != 0;
        if (word == "plain")
            chars = CharState{};
        else if (word == "b")
            chars.bold = on;
        else if (word == "i")
            chars.italic = on;
        else if (word == "ul")
            chars.underline = on;
        else if (word == "ulnone")
            chars.underline = false;
        else if (word.startsWith("ul") && word != "ulc")
            chars.underline = on; // dotted, double, wavy... all read as underline
        else if (word == "f")
            chars.font = parameter;
        else if (word == "fs")
            chars.halfPoints = parameter > 0 ? std::min(parameter, maxHalfPoints) : 24;
        else if (word == "cf")
            chars.color = std::max(parameter, 0);
        else if (word == "v")
            chars.hidden = on;
        else
            return false;
        return true;
    }

    bool paraWord(QByteArrayView word, bool hasParameter, int parameter)
    {
        ParaState &para = m_state.para;
        const int twips = std::clamp(parameter, -maxIndentTwips, maxIndentTwips);
        if (word == "pard")
            para = ParaState{};
        else if (word == "ql")
            para.alignment = Qt::AlignLeft;
        else if (word == "qc")
            para.alignment = Qt::AlignHCenter;
        else if (word == "qr")
            para.alignment = Qt::AlignRight;
        else if (word == "qj" || word == "qd")
            para.alignment = Qt::AlignJustify;
        else if (word == "fi")
            para.firstLineTwips = twips;
        else if (word == "li")
            para.leftTwips = twips;
        else if (word == "ri")
            para.rightTwips = twips;
        else if (word == "tqr")
            para.nextTabType = QTextOption::RightTab;
        else if (word == "tqc")
            para.nextTabType = QTextOption::CenterTab;
        else if (word == "tqdec")
            para.nextTabType = QTextOption::DelimiterTab;
        else if (word == "tx" || word == "tb") {
            if (para.tabs.size() < 64 && twips >= 0) {
                QTextOption::Tab tab(twips, para.nextTabType);
                if (tab.type == QTextOption::DelimiterTab)
                    tab.delimiter = QLatin1Char(',');
                para.tabs.append(tab);
            }
            para.nextTabType = QTextOption::LeftTab;
        } else if (word == "ls")
            para.list = hasParameter && parameter > 0 ? ListKind::Listed : ListKind::None;
        else if (word == "sb")
            para.spaceBeforeTwips = std::max(twips, 0);
        else if (word == "sa")
            para.spaceAfterTwips = std::max(twips, 0);
        else if (word == "sl")
            para.lineSpacing = twips;
        else if (word == "slmult")
            para.lineMultiple = parameter != 0;
        else
            return false;
        return true;
    }

    void addBytes(QByteArrayView bytes)
    {
        if (m_state.destination == Destination::Skip || m_state.destination == Destination::ListMarker)
            return;
        if (m_fallbackToSkip > 0) {
            // Only ever one byte here: a \'hh escape that stands for a \u character.
            --m_fallbackToSkip;
            return;
        }
        if (m_state.destination == Destination::FontTable) {
            for (const char byte : bytes) {
                if (byte == ';')
                    commitFont();
                else
                    m_fontName += fromCp1252(static_cast<unsigned char>(byte));
            }
            return;
        }
        if (m_state.destination == Destination::ColorTable) {
            for (const char byte : bytes) {
                if (byte != ';')
                    continue;
                if (m_colorComponents[0] < 0 && m_colorComponents[1] < 0 && m_colorComponents[2] < 0)
                    m_colors.append(QColor()); // the automatic colour
                else
                    m_colors.append(QColor(std::max(m_colorComponents[0], 0), std::max(m_colorComponents[1], 0),
                                           std::max(m_colorComponents[2], 0)));
                m_colorComponents = {-1, -1, -1};
            }
            return;
        }
        QString *target = textTarget();
        if (!target)
            return;
        // Decoded straight onto the text (most of a file is plain text and \'hh escapes).
        // Control characters are no text (WordPad even ends its files with a NUL).
        const qsizetype start = target->size();
        target->resize(start + bytes.size());
        QChar *out = target->data() + start;
        for (const char byte : bytes) {
            const auto b = static_cast<unsigned char>(byte);
            if (b >= 0x20 || b == '\t')
                *out++ = fromCp1252(b);
        }
        target->truncate(out - target->constData());
    }

    void addChar(char16_t c)
    {
        if (QString *target = textTarget())
            target->append(QChar(c));
    }

    // Where text read now goes: the list label, the current run (a new one when the character
    // state changed), or nowhere (another destination, hidden text).
    QString *textTarget()
    {
        if (m_state.destination == Destination::ListLabel)
            return &m_listLabel;
        if (m_state.destination != Destination::Text || m_state.chars.hidden)
            return nullptr;
        if (m_state.chars != m_runChars) {
            flushRun();
            m_runChars = m_state.chars;
        }
        return &m_runText;
    }

    void flushRun()
    {
        if (m_runText.isEmpty())
            return;
        // A copy of its own size; the run buffer keeps its room for the next run.
        m_paragraph.runs.push_back(Run{QString(m_runText.constData(), m_runText.size()), m_runChars});
        m_runText.truncate(0);
    }

    // A bullet label is a single mark ("·", "•", "o", "§" in Wingdings...); anything else, such
    // as "1." or "a)", is a number.
    static bool isBulletLabel(const QString &label)
    {
        const QString mark = label.trimmed();
        if (mark.isEmpty())
            return true;
        const QList<uint> points = mark.toUcs4();
        return points.size() == 1 && (!QChar::isLetterOrNumber(points.front()) || points.front() == 'o');
    }

    void endParagraph()
    {
        flushRun();
        const ListKind list = m_state.para.list;
        m_paragraph.bullet = list == ListKind::Bullet || (list == ListKind::Listed && isBulletLabel(m_listLabel));
        // A numbered paragraph keeps its number as text, as the word processor showed it.
        if (list != ListKind::None && !m_paragraph.bullet && !m_listLabel.isEmpty()) {
            const CharState chars = m_paragraph.runs.empty() ? m_state.chars : m_paragraph.runs.front().chars;
            m_paragraph.runs.insert(m_paragraph.runs.begin(), Run{m_listLabel, chars});
        }
        m_listLabel.clear();
        m_paragraph.para = m_state.para;
        m_paragraph.markChars = m_state.chars;
        addParagraph(m_paragraph);
        m_paragraph = Paragraph{};
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    QTextCharFormat charFormat(const CharState &chars) const;
    QTextBlockFormat blockFormat(const ParaState &para) const;

    const char *m_begin;
    const char *m_p;
    const char *m_end;
    GroupState m_state;
    std::vector<GroupState> m_stack;
    int m_ignoredDepth = 0;
    int m_fallbackToSkip = 0;

    QHash<int, QString> m_fonts;
    int m_defaultFont = 0;
    int m_defaultTabTwips = defaultTabTwips;
    int m_fontNumber = -1;
    QString m_fontName;
    QList<QColor> m_colors;
    std::array<int, 3> m_colorComponents{-1, -1, -1};

    QTextDocument &m_document;
    QTextCursor m_cursor;
    bool m_firstParagraph = true;
    QTextList *m_list = nullptr;
    int m_listItems = 0;
    // Runs and paragraphs mostly share a few formats: each is made once.
    std::vector<std::pair<CharState, QTextCharFormat>> m_charFormats;
    std::optional<std::pair<ParaState, QTextBlockFormat>> m_lastPara;
    Paragraph m_paragraph;
    QString m_listLabel; // the label of the paragraph's list item, as rendered by the writer
    QString m_runText;
    CharState m_runChars;
};

QTextCharFormat Reader::charFormat(const CharState &chars) const
{
    QTextCharFormat format;
    const auto font = m_fonts.constFind(chars.font < 0 ? m_defaultFont : chars.font);
    if (font != m_fonts.constEnd())
        format.setFontFamilies({*font});
    format.setFontPointSize(chars.halfPoints / 2.0);
    format.setFontWeight(chars.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(chars.italic);
    format.setFontUnderline(chars.underline);
    if (chars.color > 0 && chars.color < m_colors.size() && m_colors.at(chars.color).isValid())
        format.setForeground(m_colors.at(chars.color));
    return format;
}

QTextBlockFormat Reader::blockFormat(const ParaState &para) const
{
    QTextBlockFormat format;
    format.setAlignment(para.alignment);
    format.setTextIndent(para.firstLineTwips / twipsPerLayoutUnit);
    format.setLeftMargin(std::max(para.leftTwips, 0) / twipsPerLayoutUnit);
    format.setRightMargin(std::max(para.rightTwips, 0) / twipsPerLayoutUnit);
    if (para.spaceBeforeTwips > 0)
        format.setTopMargin(para.spaceBeforeTwips / twipsPerLayoutUnit);
    if (para.spaceAfterTwips > 0)
        format.setBottomMargin(para.spaceAfterTwips / twipsPerLayoutUnit);
    // A file counts its tab stops from the page's text edge, Qt from where the line starts; the
    // first line, where tabs are met, starts at the left indent plus the first-line indent.
    const int firstLineTwips = std::max(para.leftTwips, 0) + para.firstLineTwips;
    QList<QTextOption::Tab> tabs = para.tabs;
    // A hanging indent is a tab stop of the first line: the text after a list's number or
    // bullet lines up with the lines below it.
    if (para.firstLineTwips < 0) {
        const qreal indent = std::max(para.leftTwips, 0);
        const auto at = std::find_if(tabs.begin(), tabs.end(), [&](const QTextOption::Tab &t) { return t.position >= indent; });
        if (at == tabs.end() || at->position != indent)
            tabs.insert(at, QTextOption::Tab(indent, QTextOption::LeftTab));
    }
    QList<QTextOption::Tab> fromLineStart;
    for (QTextOption::Tab tab : tabs) {
        tab.position = (tab.position - firstLineTwips) / twipsPerLayoutUnit;
        if (tab.position > 0)
            fromLineStart.append(tab);
    }
    if (!fromLineStart.isEmpty())
        format.setTabPositions(fromLineStart);
    if (para.lineSpacing != 0) {
        if (para.lineMultiple && para.lineSpacing > 0)
            format.setLineHeight(para.lineSpacing * 100.0 / 240.0, QTextBlockFormat::ProportionalHeight);
        else if (para.lineSpacing < 0)
            format.setLineHeight(-para.lineSpacing / twipsPerLayoutUnit, QTextBlockFormat::FixedHeight);
        else
            format.setLineHeight(para.lineSpacing / twipsPerLayoutUnit, QTextBlockFormat::MinimumHeight);
    }
    return format;
}

// Qt indents a list by the document's indent width on top of the block's own margin; the
// file's left indent already holds that room.
qreal listIndent(const QTextDocument &document) { return document.indentWidth(); }

void Reader::addParagraph(const Paragraph &paragraph)
{
    auto charFormatOf = [this](const CharState &chars) -> const QTextCharFormat & {
        for (const auto &known : m_charFormats)
            if (known.first == chars)
                return known.second;
        // A file of a thousand different formats must not make each lookup long.
        if (m_charFormats.size() >= maxKnownCharFormats)
            m_charFormats.erase(m_charFormats.begin());
        m_charFormats.emplace_back(chars, charFormat(chars));
        return m_charFormats.back().second;
    };
    if (!m_lastPara || m_lastPara->first != paragraph.para)
        m_lastPara.emplace(paragraph.para, blockFormat(paragraph.para));
    QTextBlockFormat format = m_lastPara->second;
    if (paragraph.bullet)
        format.setLeftMargin(std::max<qreal>(0, format.leftMargin() - listIndent(m_document)));
    if (m_firstParagraph) {
        m_cursor.setBlockFormat(format);
        m_cursor.setBlockCharFormat(charFormatOf(paragraph.markChars));
        m_firstParagraph = false;
    } else {
        m_cursor.insertBlock(format, charFormatOf(paragraph.markChars));
    }
    if (paragraph.bullet) {
        if (m_list && m_listItems < maxBulletsPerList) {
            m_list->add(m_cursor.block());
            ++m_listItems;
        } else {
            m_list = m_cursor.createList(QTextListFormat::ListDisc);
            m_listItems = 1;
        }
    } else {
        m_list = nullptr;
    }
    for (const Run &run : paragraph.runs)
        m_cursor.insertText(run.text, charFormatOf(run.chars));
}

// ---- writing ----

class Writer
{
public:
    explicit Writer(const QTextDocument &document) : m_document(document) {}

    QByteArray run()
    {
        collectTables();
        m_out.reserve(m_document.characterCount() * 2 + 512);
        m_out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1036\\uc1\\deftab"
                 + QByteArray::number(qRound(m_document.defaultTextOption().tabStopDistance() * twipsPerLayoutUnit));
        m_out += "{\\fonttbl";
        for (qsizetype i = 0; i < m_fonts.size(); ++i) {
            const bool symbol = m_fonts.at(i) == QLatin1String("Symbol");
            m_out += "{\\f" + QByteArray::number(i) + (symbol ? "\\fnil\\fcharset2 " : "\\fnil\\fcharset0 ");
            appendText(m_fonts.at(i));
            m_out += ";}";
        }
        m_out += "}\n";
        if (!m_colors.isEmpty()) {
            m_out += "{\\colortbl ;";
            for (const QColor &color : std::as_const(m_colors)) {
                m_out += "\\red" + QByteArray::number(color.red()) + "\\green" + QByteArray::number(color.green())
                         + "\\blue" + QByteArray::number(color.blue()) + ';';
            }
            m_out += "}\n";
        }
        m_out += "\\viewkind4\n";
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next())
            writeBlock(block);
        m_out += "}\n";
        return m_out;
    }

private:
    struct Chars
    {
        int font = 0;
        int halfPoints = 24;
        bool bold = false;
        bool italic = false;
        bool underline = false;
        int color = 0;
        bool operator==(const Chars &) const = default;
    };

    QFont resolvedFont(const QTextCharFormat &format) const { return format.font().resolve(m_document.defaultFont()); }

    static int halfPointsOf(const QFont &font)
    {
        const double points = font.pointSizeF() > 0 ? font.pointSizeF() : font.pixelSize() * 0.75;
        return std::clamp(int(std::lround(points * 2)), 2, maxHalfPoints);
    }

    static QColor colorOf(const QTextCharFormat &format)
    {
        return format.hasProperty(QTextFormat::ForegroundBrush) && format.foreground().style() != Qt::NoBrush
                   ? format.foreground().color()
                   : QColor();
    }

    void noteFormat(const QTextCharFormat &format)
    {
        const QString family = resolvedFont(format).family();
        if (!m_fonts.contains(family))
            m_fonts.append(family);
        const QColor color = colorOf(format);
        if (color.isValid() && !m_colors.contains(color))
            m_colors.append(color);
    }

    void collectTables()
    {
        m_fonts.append(m_document.defaultFont().family());
        for (QTextBlock block = m_document.begin(); block.isValid(); block = block.next()) {
            noteFormat(block.charFormat());
            for (auto it = block.begin(); !it.atEnd(); ++it)
                noteFormat(it.fragment().charFormat());
            // Bullets are written as the Symbol font's bullet character.
            if (block.textList() && !m_fonts.contains(QStringLiteral("Symbol")))
                m_fonts.append(QStringLiteral("Symbol"));
        }
    }

    Chars charsOf(const QTextCharFormat &format) const
    {
        const QFont font = resolvedFont(format);
        Chars chars;
        chars.font = int(m_fonts.indexOf(font.family()));
        chars.halfPoints = halfPointsOf(font);
        chars.bold = font.bold();
        chars.italic = font.italic();
        chars.underline = font.underline();
        const QColor color = colorOf(format);
        chars.color = color.isValid() ? int(m_colors.indexOf(color)) + 1 : 0;
        return chars;
    }

    // Writes the control words that take the current character state to the given one.
    void switchChars(const Chars &chars)
    {
        const bool all = !m_charsWritten;
        QByteArray words;
        if (all || chars.font != m_chars.font)
            words += "\\f" + QByteArray::number(chars.font);
        if (all || chars.halfPoints != m_chars.halfPoints)
            words += "\\fs" + QByteArray::number(chars.halfPoints);
        if (all || chars.bold != m_chars.bold)
            words += chars.bold ? "\\b" : "\\b0";
        if (all || chars.italic != m_chars.italic)
            words += chars.italic ? "\\i" : "\\i0";
        if (all || chars.underline != m_chars.underline)
            words += chars.underline ? "\\ul" : "\\ulnone";
        if (all || chars.color != m_chars.color)
            words += "\\cf" + QByteArray::number(chars.color);
        if (!words.isEmpty()) {
            m_out += words;
            m_out += ' ';
        }
        m_chars = chars;
        m_charsWritten = true;
    }

    static QByteArray twips(qreal layoutUnits) { return QByteArray::number(qRound(layoutUnits * twipsPerLayoutUnit)); }

    void writeParagraphProperties(const QTextBlock &block)
    {
        const QTextBlockFormat format = block.blockFormat();
        m_out += "\\pard";
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter)
            m_out += "\\qc";
        else if (alignment & Qt::AlignRight)
            m_out += "\\qr";
        else if (alignment & Qt::AlignJustify)
            m_out += "\\qj";
        else
            m_out += "\\ql";
        qreal left = format.leftMargin();
        const bool bullet = block.textList() != nullptr;
        if (bullet)
            left += listIndent(m_document) * std::max(1, block.textList()->format().indent());
        m_out += "\\fi" + twips(format.textIndent()) + "\\li" + twips(left) + "\\ri" + twips(format.rightMargin());
        if (format.topMargin() > 0)
            m_out += "\\sb" + twips(format.topMargin());
        if (format.bottomMargin() > 0)
            m_out += "\\sa" + twips(format.bottomMargin());
        switch (format.lineHeightType()) {
        case QTextBlockFormat::FixedHeight:
            m_out += "\\sl-" + twips(format.lineHeight()) + "\\slmult0";
            break;
        case QTextBlockFormat::MinimumHeight:
            m_out += "\\sl" + twips(format.lineHeight()) + "\\slmult0";
            break;
        case QTextBlockFormat::ProportionalHeight:
            m_out += "\\sl" + QByteArray::number(qRound(format.lineHeight() * 240 / 100)) + "\\slmult1";
            break;
        default:
            break;
        }
        // Qt counts tab stops from the start of the first line, the file from the text edge.
        const QList<QTextOption::Tab> tabs = format.tabPositions();
        for (const QTextOption::Tab &tab : tabs) {
            if (tab.type == QTextOption::RightTab)
                m_out += "\\tqr";
            else if (tab.type == QTextOption::CenterTab)
                m_out += "\\tqc";
            else if (tab.type == QTextOption::DelimiterTab)
                m_out += "\\tqdec";
            m_out += "\\tx" + twips(tab.position + left + format.textIndent());
        }
        if (bullet) {
            // The form WordPad writes; Word and LibreOffice read it as a bulleted paragraph.
            // (No delimiter after the closing brace: a space there would be text.)
            m_out += "{\\pntext\\f" + QByteArray::number(symbolFont()) + "\\'b7\\tab}"
                     "{\\*\\pn\\pnlvlblt\\pnf" + QByteArray::number(symbolFont()) + "\\pnindent0{\\pntxtb\\'b7}}";
        } else {
            m_out += ' ';
        }
    }

    int symbolFont() const { return int(m_fonts.indexOf(QStringLiteral("Symbol"))); }

    void writeBlock(const QTextBlock &block)
    {
        writeParagraphProperties(block);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            switchChars(charsOf(fragment.charFormat()));
            appendText(fragment.text());
        }
        // The paragraph mark carries the character state of an empty paragraph, so that an
        // empty line keeps its height.
        if (block.length() <= 1)
            switchChars(charsOf(block.charFormat()));
        m_out += "\\par\n";
    }

    void appendText(QStringView text)
    {
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            if (c == u'\\' || c == u'{' || c == u'}') {
                m_out += '\\';
                m_out += char(c);
            } else if (c == u'\t') {
                m_out += "\\tab ";
            } else if (c == 0x2028 || c == 0x2029 || c == u'\n') {
                m_out += "\\line ";
            } else if (c == QChar::ObjectReplacementCharacter || (c < 0x20)) {
                continue; // embedded objects and control characters have no text
            } else if (c < 0x80) {
                m_out += char(c);
            } else if (const int byte = toCp1252(c); byte >= 0) {
                m_out += "\\'";
                m_out += hexDigits[byte >> 4];
                m_out += hexDigits[byte & 0xF];
            } else {
                m_out += "\\u" + QByteArray::number(c > 0x7FFF ? int(c) - 0x10000 : int(c)) + '?';
            }
        }
    }

    static constexpr char hexDigits[] = "0123456789abcdef";

    const QTextDocument &m_document;
    QStringList m_fonts;
    QList<QColor> m_colors;
    QByteArray m_out;
    Chars m_chars;
    bool m_charsWritten = false;
};

} // namespace

bool isRtf(const QByteArray &bytes)
{
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    while (!view.isEmpty() && (view.front() == ' ' || view.front() == '\t' || view.front() == '\r' || view.front() == '\n'))
        view = view.sliced(1);
    return view.startsWith("{\\rtf");
}

bool read(const QByteArray &bytes, QTextDocument &document, const Progress &progress)
{
    Reader reader(bytes, document);
    return reader.run(progress);
}

QByteArray write(const QTextDocument &document)
{
    return Writer(document).run();
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes)
        *out++ = fromCp1252(static_cast<unsigned char>(byte));
    return text;
}

QString decodePlainText(const QByteArray &bytes)
{
    QString text;
    // A byte-order mark names its encoding ("Unicode" in the text editors is UTF-16).
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF\xFE") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE,
                             QStringDecoder::Flag::Stateless);
        text = utf16.decode(QByteArrayView(bytes).sliced(2));
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = decodeWindows1252(bytes);
        else if (text.startsWith(QChar::ByteOrderMark))
            text.remove(0, 1);
    }
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

qsizetype paragraphCount(const QByteArray &bytes)
{
    if (!isRtf(bytes))
        return bytes.count('\n') + 1;
    // "\par" as a word of its own: not \pard, \pararsid...
    qsizetype count = 1;
    for (qsizetype at = bytes.indexOf("\\par"); at >= 0; at = bytes.indexOf("\\par", at + 4)) {
        const qsizetype next = at + 4;
        if (next >= bytes.size() || !std::isalpha(static_cast<unsigned char>(bytes[next])))
            ++count;
    }
    return count;
}

bool load(const QByteArray &bytes, QTextDocument &document, const Progress &progress)
{
    if (isRtf(bytes)) {
        read(bytes, document, progress);
        return true;
    }
    document.setPlainText(decodePlainText(bytes));
    return false;
}

} // namespace Rtf
