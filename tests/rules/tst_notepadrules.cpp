/*
 * Data-driven Qt tests fix the pure text rules behind the notepad: the practitioner's header
 * lines, the e-mail prompt, how typed lines become a mail subject and body, the mailto address
 * built from them, and where pages start when lines are printed. Each *_data slot fills a table,
 * and its paired slot fetches one row at a time, calls one NotepadRules function and compares the
 * result with the row's expected value. The slots share no state, so they can run in any order.
 */
#include "rules/notepadrules.h"

#include <QTest>
#include <QUrlQuery>

using namespace NotepadRules;

class TestNotepadRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The two rows differ only by a leading line of eight spaces, which is expected when the
    // document already holds text, so the header stands apart from it.
    void particulars_data()
    {
        QTest::addColumn<bool>("textEmpty");
        QTest::addColumn<QStringList>("lines");
        // Every expected line carries the same eight-space indent, the address puts two spaces
        // between street and postcode, and the phone line joins both numbers with a spaced dash.
        const QStringList body{QStringLiteral("        Cabinet médical des Tilleuls"),
                               QStringLiteral("        Dr MARTIN Jean"),
                               QStringLiteral("        3 place du Marché  69003 LYON"),
                               QStringLiteral("        Tél : 04 78 00 00 00  -  06 00 00 00 00")};
        QTest::newRow("empty text") << true << body;
        QTest::newRow("text already there") << false << QStringList{QStringLiteral("        ")} + body;
    }
    void particulars()
    {
        QFETCH(bool, textEmpty);
        QFETCH(QStringList, lines);
        const Particulars p{QStringLiteral("Cabinet médical des Tilleuls"), QStringLiteral("MARTIN"),
                            QStringLiteral("Jean"), QStringLiteral("3 place du Marché"), QStringLiteral("69003"),
                            QStringLiteral("LYON"), QStringLiteral("04 78 00 00 00"), QStringLiteral("06 00 00 00 00")};
        QCOMPARE(particularsLines(p, textEmpty), lines);
    }

    // With every field empty the separators stay in place: 8 spaces of indent, then the two-space
    // gap and the single space before the city, make the address line eleven spaces; the name line
    // keeps "Dr" and its two spaces.
    void emptyParticulars()
    {
        QCOMPARE(particularsLines(Particulars{}, true),
                 (QStringList{QStringLiteral("        "), QStringLiteral("        Dr  "), QString(11, u' '),
                              QStringLiteral("        Tél :   -  ")}));
    }

    // The prompt is compared character for character, so its leading spaces and blank lines are
    // part of the rule.
    void question()
    {
        QCOMPARE(mailQuestion(), QStringLiteral("   Envoyer par E-Mail ?\n\nLa première ligne de votre\n"
                                                "   texte servira de sujet\n\nAppuyer sur <Echap> pour\n"
                                                " quitter la fenêtre d'E-Mail"));
    }

    // Lines are joined with CRLF and each line, the last included, ends with one; the first line
    // is the subject. No lines give an empty subject and body, while one empty line gives a body
    // of one CRLF.
    void mail_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::newRow("empty text") << QStringList() << QString() << QString();
        QTest::newRow("one empty line") << QStringList{QString()} << QString() << QStringLiteral("\r\n");
        // The empty middle line shows up as a CRLF pair in the body, and the leading spaces of "
        // fin" are kept.
        QTest::newRow("three lines") << QStringList{QStringLiteral("Objet"), QString(), QStringLiteral("  fin")}
                                     << QStringLiteral("Objet") << QStringLiteral("Objet\r\n\r\n  fin\r\n");
    }
    void mail()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, subject);
        QFETCH(QString, body);
        const Mail m = NotepadRules::mail(lines);
        QCOMPARE(m.subject, subject);
        QCOMPARE(m.body, body);
    }

    // What a mail program reads back from the address is what was written, signs included.
    void mailtoRoundTrip_data()
    {
        QTest::addColumn<QString>("subject");
        QTest::addColumn<QString>("body");
        QTest::newRow("plain") << QStringLiteral("Compte rendu") << QStringLiteral("Ligne 1\r\nLigne 2\r\n");
        // The "signs" row holds &, +, =, %, # and ?, each of which would split or alter the query
        // if it were written unencoded.
        QTest::newRow("signs") << QStringLiteral("A & B + C = 100 % #1 ?") << QStringLiteral("x=1&y=2\r\n");
        QTest::newRow("accents and spaces") << QStringLiteral("   Né(e) le : 01/02/60")
                                            << QStringLiteral("Pénicilline   éèà €\r\n");
    }
    void mailtoRoundTrip()
    {
        QFETCH(QString, subject);
        QFETCH(QString, body);
        // Subject and body are expected only in the query, with an empty path; the encoded form
        // may hold no raw space and no plus, since a plus could be read back as a space.
        const QUrl url = mailtoUrl(subject, body);
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QVERIFY(url.path().isEmpty());
        const QByteArray encoded = url.toEncoded();
        QVERIFY(!encoded.contains(' '));
        QVERIFY(!encoded.contains('+'));
        // Each value is decoded alone, as a mail program splits the address at "&" first.
        QByteArray query = encoded.mid(encoded.indexOf('?') + 1);
        // Exactly two pairs appear only if every "&" inside the values was percent-encoded; each
        // prefix is then cut off by its length and the rest decoded.
        const QList<QByteArray> pairs = query.split('&');
        QCOMPARE(pairs.size(), 2);
        QCOMPARE(QUrl::fromPercentEncoding(pairs[0].mid(int(strlen("subject=")))), subject);
        QCOMPARE(QUrl::fromPercentEncoding(pairs[1].mid(int(strlen("body=")))), body);
    }

    // Without a body the address ends after the subject, with no empty "body=" pair, while an
    // empty subject is still written as "subject=".
    void mailtoWithoutBody()
    {
        QCOMPARE(mailtoUrl(QStringLiteral("Sujet"), QString()).toEncoded(), QByteArray("mailto:?subject=Sujet"));
        QCOMPARE(mailtoUrl(QString(), QString()).toEncoded(), QByteArray("mailto:?subject="));
    }

    void pageTops_data()
    {
        QTest::addColumn<QList<LineBox>>("lines");
        QTest::addColumn<qreal>("pageHeight");
        QTest::addColumn<QList<qreal>>("tops");
        // Each LineBox is {top, height}; even(count, height) stacks equal lines from zero, so
        // even(11, 10) gives tops 0 to 100.
        auto even = [](int count, qreal height) {
            QList<LineBox> lines;
            for (int i = 0; i < count; ++i)
                lines.append({i * height, height});
            return lines;
        };
        // The result holds the top of each line that opens a page; with no lines there is still
        // one page, at 0.
        QTest::newRow("no line") << QList<LineBox>() << qreal(100) << QList<qreal>{0};
        QTest::newRow("fits one page") << even(10, 10) << qreal(100) << QList<qreal>{0};
        QTest::newRow("one line over") << even(11, 10) << qreal(100) << QList<qreal>{0, 100};
        // With lines of 15 on a 100-high page, the seventh line spans 90 to 105, so the second
        // page starts at its top, 90, instead of cutting it at 100.
        QTest::newRow("a line is never cut") << even(10, 15) << qreal(100) << QList<qreal>{0, 90};
        QTest::newRow("three pages") << even(25, 10) << qreal(100) << QList<qreal>{0, 100, 200};
        // The 150-high line opens a page at its own top, 10, and the next line, at 160, lies past
        // 10 + 100 and opens another.
        QTest::newRow("a line taller than a page")
            << QList<LineBox>{{0, 10}, {10, 150}, {160, 10}} << qreal(100) << QList<qreal>{0, 10, 160};
        // The first page starts at the first line's top, 4, not at 0; both lines end by 24, within
        // 4 + 100.
        QTest::newRow("document with a top margin") << QList<LineBox>{{4, 10}, {14, 10}} << qreal(100)
                                                    << QList<qreal>{4};
    }
    void pageTops()
    {
        QFETCH(QList<LineBox>, lines);
        QFETCH(qreal, pageHeight);
        QFETCH(QList<qreal>, tops);
        QCOMPARE(NotepadRules::pageTops(lines, pageHeight), tops);
    }
};

QTEST_MAIN(TestNotepadRules)
#include "tst_notepadrules.moc"
