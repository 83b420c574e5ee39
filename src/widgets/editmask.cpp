/*
 * Translates the old program's edit masks into Qt's input-mask notation and reads a line edit's
 * display text back through them. fromOld fills three parallel per-place lists: the Qt mask piece,
 * whether the place is a literal, and whether it is required. It also sets the blank character and
 * the store flag. qtMask joins the pieces for the edit, setPlaceClass retypes one place
 * afterwards, and storedText, isBlank and isComplete walk the same places over the displayed text.
 */
#include "editmask.h"

// Places past the end of a shorter display text read as the blank, so they count as empty.
QChar EditMask::charAt(const QString &displayText, int place) const
{
    return place < displayText.size() ? displayText.at(place) : blank;
}

EditMask EditMask::fromOld(const QString &oldMask)
{
    EditMask m;
    // Example: "!99/99/00;1;_" gives the body "!99/99/00", keeps literals (any second part but "0"
    // does) and takes "_" as the blank.
    const QStringList parts = oldMask.split(u';');
    const QString body = parts.value(0);
    if (parts.size() > 1)
        m.storesLiterals = parts.at(1) != QStringLiteral("0");
    if (parts.size() > 2 && !parts.at(2).isEmpty())
        m.blank = parts.at(2).at(0);

    QString prefix; // case switches go with the next place
    // Appends one input place with the case switches read since the last place, so the three lists
    // keep exactly one entry per place.
    auto place = [&](QChar qtChar, bool isRequired) {
        m.places << prefix + qtChar;
        prefix.clear();
        m.literal << false;
        m.required << isRequired;
    };
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
        case u'!':
            break;                                   // Qt has no such switch; blanks read as spaces anyway
        case u'>':
        case u'<':
            prefix += c;
            break;
        case u'9': place(u'0', false); break;        // in Qt "0" is the optional digit...
        case u'0': place(u'9', true); break;         // ...and "9" the required one
        case u'#': place(u'#', false); break;
        case u'L': place(u'A', true); break;
        case u'l': place(u'a', false); break;
        case u'A': place(u'N', true); break;
        case u'a': place(u'n', false); break;
        case u'C': place(u'X', true); break;
        case u'c': place(u'x', false); break;
        // The character after the backslash becomes the literal; a backslash ending the body is
        // itself taken as the literal.
        case u'\\':
            if (i + 1 < body.size())
                ++i;
            [[fallthrough]];
        default:
            // Each literal is escaped so Qt never reads it as a mask character: "/" becomes "\/".
            m.places << prefix + u'\\' + body.at(i);
            prefix.clear();
            m.literal << true;
            m.required << false;
            break;
        }
    }
    return m;
}

QString EditMask::qtMask() const
{
    return places.join(QString()) + u';' + blank;
}

void EditMask::setPlaceClass(int place, QChar qtChar, bool isRequired)
{
    // A place outside the mask is ignored.
    if (place < 0 || place >= length())
        return;
    QString &piece = places[place];
    QString prefix;
    // The leading ">" and "<" of the old piece are kept, so the place keeps its case switch under
    // its new class.
    for (QChar c : piece) {
        if (c != u'>' && c != u'<')
            break;
        prefix += c;
    }
    piece = prefix + qtChar;
    literal[place] = false;
    required[place] = isRequired;
}

QString EditMask::storedText(const QString &displayText) const
{
    QString out;
    out.reserve(length());
    for (int i = 0; i < length(); ++i) {
        const QChar c = charAt(displayText, i);
        // With storesLiterals false a literal adds nothing, so the stored text is shorter than the
        // mask.
        if (literal.at(i))
            out += storesLiterals ? c : QString();
        else
            out += c == blank ? QChar(u' ') : c;
    }
    return out;
}

bool EditMask::isBlank(const QString &displayText) const
{
    for (int i = 0; i < length(); ++i)
        if (!literal.at(i)) {
            const QChar c = charAt(displayText, i);
            // A typed space counts as empty, just like the blank.
            if (c != blank && c != u' ')
                return false;
        }
    return true;
}

bool EditMask::isComplete(const QString &displayText) const
{
    for (int i = 0; i < length(); ++i)
        if (required.at(i)) {
            const QChar c = charAt(displayText, i);
            if (c == blank || c == u' ')
                return false;
        }
    return true;
}
