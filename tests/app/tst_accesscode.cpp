/*
 * Checks the access-code rules and two small helpers by calling their static functions with fixed
 * or seeded inputs, so no window or data set is needed. AccessCode turns codes from bytes to text
 * and back, and scrambles them with the two names. PickLists reads towns, names and values out of
 * memo lines. SystemMemory turns meminfo text into a total and a load percentage.
 */
#include "rules/accesscode.h"
#include "app/systemmemory.h"
#include "data/picklists.h"

#include <QRandomGenerator>
#include <QTest>

class TestAccessCode : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Builds 400 seeded rows, ten code lengths times 40 rounds, plus one row of extreme bytes; the
    // fixed seed gives the same rows on every run, so a failing row can be replayed.
    void scramblingIsItsOwnInverse_data()
    {
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("prenom");
        QRandomGenerator random(20261212);
        const QStringList noms = {QString(), QStringLiteral("Martin"), QStringLiteral("Lefèvre-Ÿçœ"),
                                  QStringLiteral("ABCDEFGHIJKLMNOP")};
        for (int length = 1; length <= 10; ++length) {
            for (int round = 0; round < 40; ++round) {
                QByteArray code;
                for (int i = 0; i < length; ++i)
                    code.append(char(1 + random.bounded(255))); // any byte a key can give
                // round % 4 picks the family name and (round / 4) % 4 the first name, so rounds 0
                // to 15 cover all 16 pairs, the empty name included; round 6, for instance, gives
                // noms[2] with noms[1].
                const QString nom = noms[round % noms.size()];
                const QString prenom = noms[(round / 4) % noms.size()];
                QTest::addRow("len%d-%d", length, round) << code << nom << prenom;
            }
        }
        // The names are ten ÿ each, as long as the longest code, so every code character meets a
        // name character.
        QTest::addRow("extremes") << QByteArray("\x01\xff\x80\x81\x9f\xa0\x7f\x30\x60\xc0") << QStringLiteral("ÿÿÿÿÿÿÿÿÿÿ")
                                  << QStringLiteral("ÿÿÿÿÿÿÿÿÿÿ");
    }
    void scramblingIsItsOwnInverse()
    {
        QFETCH(QByteArray, code);
        QFETCH(QString, nom);
        QFETCH(QString, prenom);
        // The bytes must survive fromCp1252 and toCp1252 unchanged first; otherwise a later
        // mismatch could come from the conversion rather than from the scrambling.
        const QString clear = AccessCode::fromCp1252(code);
        QCOMPARE(AccessCode::toCp1252(clear), code);
        // Scrambling keeps the length, and a second pass with the same names gives back the code:
        // with each character taken as n + p − c, scrambling again gives n + p − (n + p − c) = c.
        const QString scrambled = AccessCode::codeSecret(clear, nom, prenom);
        QCOMPARE(scrambled.size(), clear.size());
        QCOMPARE(AccessCode::toCp1252(AccessCode::codeSecret(scrambled, nom, prenom)), code);
    }

    void knownScrambling()
    {
        // 'q' (113): '0' + '0' - 113 = -17, left as is; the rest likewise with empty names.
        QCOMPARE(AccessCode::codeSecret(QStringLiteral("quimbe"), QString(), QString()), QStringLiteral("quimbe"));
        // 'A' + 'B' - '!' = 65 + 66 - 33 = 98 'b'.
        QCOMPARE(AccessCode::codeSecret(QStringLiteral("!"), QStringLiteral("A"), QStringLiteral("B")),
                 QStringLiteral("b"));
        // An empty code stands for the default one.
        QCOMPARE(AccessCode::codeSecret(QString(), QStringLiteral("Dupont"), QStringLiteral("Jean")),
                 AccessCode::codeSecret(QStringLiteral("quimbe"), QStringLiteral("Dupont"), QStringLiteral("Jean")));
    }

    void hintTellsTheDefaultCodeWhileItIsAccepted_data()
    {
        QTest::addColumn<QString>("secret");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("prenom");
        QTest::addColumn<QString>("hint");
        const QString dflt = QStringLiteral("Le code par défault est : quimbe");
        const QString enter = QStringLiteral("Entrez votre code d'accés");
        const QString nom = QStringLiteral("Dupont"), prenom = QStringLiteral("Jean");
        // An empty secret stands for the default code scrambled with the names.
        QTest::newRow("empty secret, no names") << QString() << QString() << QString() << dflt;
        QTest::newRow("empty secret, names") << QString() << nom << prenom << enter;
        // The default code scrambled with these names is still accepted, so the hint gives the
        // default away.
        QTest::newRow("default scrambled") << AccessCode::codeSecret(QString(), nom, prenom) << nom << prenom << dflt;
        // A fixed secret that is not the default scrambled with these names gets the entry prompt.
        QTest::newRow("old default value, other names") << QStringLiteral(",TOVEL") << nom << prenom << enter;
        // A code of the user's own, scrambled the same way, also gets the entry prompt.
        QTest::newRow("own code") << AccessCode::codeSecret(QStringLiteral("secret"), nom, prenom) << nom << prenom
                                  << enter;
    }
    void hintTellsTheDefaultCodeWhileItIsAccepted()
    {
        QFETCH(QString, secret);
        QFETCH(QString, nom);
        QFETCH(QString, prenom);
        QFETCH(QString, hint);
        QCOMPARE(AccessCode::hint(secret, nom, prenom), hint);
    }

    // The town is what follows the six characters of the postal code and its space, and the name
    // is what comes before the '$'. Each line gives one entry, \r\n endings included, and the
    // final newline adds none.
    void pickLists_data()
    {
        QTest::addColumn<QString>("memo");
        QTest::addColumn<QStringList>("towns");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("towns") << QStringLiteral("75001 Paris\r\n01000 Bourg-en-Bresse\n")
                               << QStringList{QStringLiteral("Paris"), QStringLiteral("Bourg-en-Bresse")}
                               << QStringList{QString(), QString()};
        // Lines shorter than seven characters give an empty town, and the empty line still counts
        // as a row; "G$30.00" gives "0", its seventh character.
        QTest::newRow("short lines") << QStringLiteral("75001 \n750\n\nG$30.00")
                                     << QStringList{QString(), QString(), QString(), QStringLiteral("0")}
                                     << QStringList{QString(), QString(), QString(), QStringLiteral("G")};
        // A line without '$' gives an empty name, while its town is still cut at the seventh
        // character: "sans dollar" gives "ollar".
        QTest::newRow("acts") << QStringLiteral("G$30.00\nVG$30$x\nsans dollar")
                              << QStringList{QStringLiteral("0"), QStringLiteral("x"), QStringLiteral("ollar")}
                              << QStringList{QStringLiteral("G"), QStringLiteral("VG"), QString()};
    }
    void pickLists()
    {
        QFETCH(QString, memo);
        QFETCH(QStringList, towns);
        QFETCH(QStringList, names);
        QCOMPARE(PickLists::towns(memo), towns);
        QCOMPARE(PickLists::names(memo), names);
    }

    // postalCodeOf keeps the code of the last line whose town matches, and the match is
    // case-sensitive. valueOf returns the text after '$' on the line with that name.
    void postalCodeOfLastMatchingLine()
    {
        const QString memo = QStringLiteral("01000 Bourg\n01001 Bourg\n69001 Lyon");
        QCOMPARE(PickLists::postalCodeOf(memo, QStringLiteral("Bourg")), QStringLiteral("01001"));
        QCOMPARE(PickLists::postalCodeOf(memo, QStringLiteral("bourg")), QString());
        QCOMPARE(PickLists::valueOf(QStringLiteral("G$30.00\nMD$10.00"), QStringLiteral("MD")), QStringLiteral("10.00"));
    }

    // The load comes from MemTotal and MemAvailable alone: 100 − 4000000 × 100 / 16000000 = 75.
    // MemFree at 1 kB would give about 100, so it is not used. Text without these lines gives no
    // figures.
    void memoryFigures()
    {
        const auto f = SystemMemory::fromMeminfo(QStringLiteral("MemTotal:       16000000 kB\nMemFree: 1 kB\n"
                                                                "MemAvailable:    4000000 kB\n"));
        QVERIFY(f);
        QCOMPARE(f->totalKb, 16000000);
        QCOMPARE(f->loadPercent, 75);
        QVERIFY(SystemMemory::totalText(f).startsWith(QStringLiteral("Mémoire = 16")));
        QVERIFY(SystemMemory::totalText(f).endsWith(QStringLiteral(" KB")));
        QCOMPARE(SystemMemory::loadText(f), QStringLiteral("Utilisée = 75 %"));
        QVERIFY(!SystemMemory::fromMeminfo(QStringLiteral("nonsense")));
    }
};

QTEST_GUILESS_MAIN(TestAccessCode)
#include "tst_accesscode.moc"
