#pragma once

#include "data/cursor.h"
#include "data/database.h"

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// One journal line as the tests write it; a null DAT or POINT stays empty.
struct JournalLine
{
    QDate dat;
    QString nom;
    qint64 nbr = 1;
    QString acte;
    qint64 tarif = 0; // ten-thousandths
    QString moyreg;
    QVariant point;   // null, or a text (an empty text is written as such, as old data may hold)
};

// Written by SQL, as another program or an older version would have left them.
inline void writeJournal(Database &db, const QList<JournalLine> &lines)
{
    QSqlQuery q = db.prepare(QStringLiteral(
        "INSERT INTO LivreBase (DAT, NOM, NBR, ACTE, TARIF, MOYREG, POINT) VALUES (?, ?, ?, ?, ?, ?, ?)"));
    for (const JournalLine &l : lines) {
        q.addBindValue(l.dat.isValid() ? QVariant(l.dat.toString(Qt::ISODate)) : QVariant());
        q.addBindValue(l.nom);
        q.addBindValue(l.nbr);
        q.addBindValue(l.acte);
        q.addBindValue(l.tarif);
        q.addBindValue(l.moyreg);
        q.addBindValue(l.point);
        Database::exec(q);
    }
}

// A small journal whose names, codes and marks try the byte-by-byte comparisons: capitals,
// an accented letter and "{" after a prefix, a code in lower case, a mark written "" or "p".
inline QList<JournalLine> sampleJournal()
{
    const QDate d10(2025, 1, 10), d11(2025, 1, 11), d12(2025, 1, 12), f1(2025, 2, 1);
    return {
        {d10, QStringLiteral("DUPONT"), 1, QStringLiteral("C"), 250000, QStringLiteral("CHQ"), QStringLiteral("P")},
        {d10, QStringLiteral("DUPUIS"), 2, QStringLiteral("C+V"), 500000, QStringLiteral("ESP"), QVariant()},
        {d11, QStringLiteral("dupont"), 1, QStringLiteral("V"), 300000, QStringLiteral("CB"), QStringLiteral("A")},
        {d12, QStringLiteral("DUPé"), 1, QStringLiteral("C"), 250000, QStringLiteral("CHQ"), QVariant()},
        {d12, QStringLiteral("DU{"), 1, QStringLiteral("C"), 1, QStringLiteral("TP"), QStringLiteral("p")},
        {QDate(), QStringLiteral("DURAND"), 1, QStringLiteral("C"), 17, QStringLiteral("NR"), QStringLiteral("A")},
        {f1, QStringLiteral("DU"), 3, QStringLiteral("C"), 175300, QStringLiteral("chq"), QStringLiteral("")},
        {f1, QStringLiteral("MARTIN"), 1, QStringLiteral("C+V"), 200000, QStringLiteral("CHQ"), QVariant()},
    };
}

// The names of a cursor's view, in its order.
inline QStringList namesInView(const Cursor &c)
{
    QStringList names;
    for (int i = 0; i < c.recordCount(); ++i)
        names << c.recordAt(i).text(QStringLiteral("NOM"));
    return names;
}
