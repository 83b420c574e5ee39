#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The edit masks of the old program: "!99/99/00;1;_", "!00\ 00\ 00\ 00\ 00;1;_",
// "0000000000000\-99;1;_". In that notation "9" is an optional digit, "0" a required one,
// "L"/"l" a letter, "A"/"a" a letter or digit, "C"/"c" any character (upper case: required),
// "\" makes the next character a literal, "!" keeps blanks at the start, ";1" stores the
// literals with the value and ";_" shows "_" in empty places.
struct EditMask
{
    QStringList places;      // per character of the text, its piece of Qt's mask ("9", "\\/", ">N")
    QList<bool> literal;     // per character: a literal of the mask
    QList<bool> required;    // per character: a required place
    QChar blank = u'_';
    bool storesLiterals = true;

    static EditMask fromOld(const QString &oldMask);

    // For QLineEdit::setInputMask, blank character included.
    QString qtMask() const;
    // Gives one place another character class in Qt's notation ("N" a letter or digit, "X" any
    // character): the social-security number takes "2A"/"2B" there. Finer rules go in a
    // QValidator on the edit, which Qt applies together with the mask.
    void setPlaceClass(int place, QChar qtChar, bool isRequired);

    int length() const { return int(literal.size()); }
    // The text as the old masks stored it: literals kept, empty places as spaces
    // (an empty telephone is 14 spaces, an empty date "  /  /  ").
    QString storedText(const QString &displayText) const;
    // No place typed into.
    bool isBlank(const QString &displayText) const;
    // Every required place filled.
    bool isComplete(const QString &displayText) const;

private:
    QChar charAt(const QString &displayText, int place) const;
};
