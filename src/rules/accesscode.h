#pragma once

#include <QByteArray>
#include <QString>

// The access code: stored scrambled with the practitioner's surname and first name.
namespace AccessCode {

inline QString defaultCode() { return QStringLiteral("quimbe"); }

// Text <-> bytes of the Windows-1252 code page, in which the codes have always been
// scrambled. Every byte has a character, so any byte string goes there and back.
QByteArray toCp1252(const QString &text);
QString fromCp1252(const QByteArray &bytes);

// Scrambles and unscrambles (it is its own inverse for codes of up to 10 characters).
// An empty code stands for the default code.
QString codeSecret(const QString &code, const QString &nom, const QString &prenom);

// The code that unlocks the program, from the stored fields.
inline QString acceptedCode(const QString &secret, const QString &nom, const QString &prenom)
{
    return codeSecret(secret, nom, prenom);
}

// The hint of the code box: it tells the default code while that is the one accepted.
QString hint(const QString &secret, const QString &nom, const QString &prenom);

} // namespace AccessCode
