/*
 * Converts text to and from Windows-1252 bytes and scrambles an access code with the
 * practitioner's names. codeSecret turns the code and both names into bytes, sets each code byte
 * to the sum of the two name bytes at its position minus itself, and turns the bytes back into
 * text. hint calls it through acceptedCode to compare with the default code.
 */
#include "rules/accesscode.h"

namespace AccessCode {

namespace {

// Characters of bytes 0x80-0x9F; the five bytes Windows leaves unassigned keep their C1 code.
constexpr char16_t HighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char toByte(QChar c)
{
    const char16_t u = c.unicode();
    // Below 0x80 and from 0xA0 to 0xFF the byte equals the code point; other characters are looked
    // up in the table, and one it lacks becomes '?'.
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return char(u);
    for (int i = 0; i < 32; ++i)
        if (HighControls[i] == u)
            return char(0x80 + i);
    return '?';
}

} // namespace

QByteArray toCp1252(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (const QChar c : text)
        bytes.append(toByte(c));
    return bytes;
}

QString fromCp1252(const QByteArray &bytes)
{
    QString text;
    text.reserve(bytes.size());
    for (const char b : bytes) {
        const auto u = static_cast<unsigned char>(b);
        text.append(u >= 0x80 && u < 0xA0 ? QChar(HighControls[u - 0x80]) : QChar(u));
    }
    return text;
}

QString codeSecret(const QString &code, const QString &nom, const QString &prenom)
{
    const QByteArray n = toCp1252(nom) + QByteArray(10, '0');
    const QByteArray p = toCp1252(prenom) + QByteArray(10, '0');
    QByteArray c = toCp1252(code.isEmpty() ? defaultCode() : code);
    // Worked: name bytes 65 and 66 with code byte 97 give 34, and a second pass gives 65+66-34 =
    // 97, which is why one function both scrambles and unscrambles.
    for (int i = 0; i < c.size() && i < n.size() && i < p.size(); ++i) {
        const int a = static_cast<unsigned char>(n[i]) + static_cast<unsigned char>(p[i])
                      - static_cast<unsigned char>(c[i]);
        if (a > 0)
            c[i] = char(a % 256);
    }
    return fromCp1252(c);
}

QString hint(const QString &secret, const QString &nom, const QString &prenom)
{
    return acceptedCode(secret, nom, prenom) == defaultCode()
               ? QStringLiteral("Le code par défault est : quimbe")
               : QStringLiteral("Entrez votre code d'accés");
}

} // namespace AccessCode
