/*
 * Tests Communes: whether a typed text is a known département code, the built-in pick-list lines
 * of towns for each département ("NNNNN Name"), how those lines are ordered, and mergeTownLines,
 * which appends new town lines to an existing text and reports how many it added. Each département
 * code is checked both with isDepartement and with townLines, which must return an empty list
 * exactly when the code is unknown.
 */
#include "rules/communes.h"

#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCommunes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void departementCodes_data();
    void departementCodes();
    void knownTowns_data();
    void knownTowns();
    void everyLineIsAPickListLine();
    void sortedByName();
    void merge_data();
    void merge();
    void secondMergeAddsNothing();
};

void TestCommunes::departementCodes_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("known");

    QTest::newRow("ain") << u"01"_s << true;
    QTest::newRow("val-d-oise") << u"95"_s << true;
    // Corsica uses 2A and 2B. Case and blanks around the code are ignored.
    QTest::newRow("corse-du-sud") << u"2A"_s << true;
    QTest::newRow("haute-corse lower case") << u"2b"_s << true;
    QTest::newRow("blanks around") << u" 2a "_s << true;
    // Overseas départements have three-digit codes.
    QTest::newRow("guadeloupe") << u"971"_s << true;
    QTest::newRow("mayotte") << u"976"_s << true;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("blanks") << u"   "_s << false;
    QTest::newRow("zero") << u"00"_s << false;
    // "20" is not accepted. Corsica is reached only through 2A and 2B.
    QTest::newRow("old corsica") << u"20"_s << false;
    QTest::newRow("after 95") << u"96"_s << false;
    QTest::newRow("letters") << u"ABC"_s << false;
    QTest::newRow("single digit") << u"1"_s << false;
    // A two-digit overseas prefix on its own is not a code.
    QTest::newRow("overseas prefix only") << u"97"_s << false;
    // A five-digit commune code is not taken as a département.
    QTest::newRow("commune code") << u"01053"_s << false;
    QTest::newRow("2C") << u"2C"_s << false;
}

void TestCommunes::departementCodes()
{
    QFETCH(QString, typed);
    QFETCH(bool, known);
    QCOMPARE(Communes::isDepartement(typed), known);
    // The list is empty exactly when the code is not a known département.
    QCOMPARE(Communes::townLines(typed).isEmpty(), !known);
}

void TestCommunes::knownTowns_data()
{
    QTest::addColumn<QString>("departement");
    QTest::addColumn<QString>("line");

    QTest::newRow("prefecture of Ain") << u"01"_s << u"01000 Bourg-en-Bresse"_s;
    // Lines are grouped by the commune's département, so a 39 commune appears with an 01 postal
    // code.
    QTest::newRow("commune outside its postal area") << u"39"_s << u"01590 Chancia"_s;
    QTest::newRow("corsica, lower case typed") << u"2a"_s << u"20000 Ajaccio"_s;
    QTest::newRow("haute-corse") << u"2B"_s << u"20200 Bastia"_s;
    QTest::newRow("accents kept") << u"971"_s << u"97110 Pointe-à-Pitre"_s;
    QTest::newRow("paris by arrondissement") << u"75"_s << u"75001 Paris 1er Arrondissement"_s;
}

void TestCommunes::knownTowns()
{
    QFETCH(QString, departement);
    QFETCH(QString, line);
    QVERIFY2(Communes::townLines(departement).contains(line), qPrintable(line));
}

void TestCommunes::everyLineIsAPickListLine()
{
    // The town boxes drop the first 6 characters and the postal code box takes the first 5.
    static const QRegularExpression format(u"^[0-9]{5} \\S.*\\S$|^[0-9]{5} \\S$"_s);
    const QStringList departements = Communes::departements();
    // Every département must have a non-empty list with no repeated line.
    QVERIFY(departements.size() >= 101);
    int total = 0;
    for (const QString &departement : departements) {
        const QStringList lines = Communes::townLines(departement);
        QVERIFY2(!lines.isEmpty(), qPrintable(departement));
        // The set is smaller than the list when a line is repeated.
        QCOMPARE(QSet<QString>(lines.begin(), lines.end()).size(), lines.size());
        for (const QString &line : lines)
            QVERIFY2(format.match(line).hasMatch(), qPrintable(line));
        total += int(lines.size());
    }
    QVERIFY(total > 34000); // about 35,000 communes, each once
}

void TestCommunes::sortedByName()
{
    // Accented capitals sort with their letter, not after "Z".
    const QStringList valDOise = Communes::townLines(u"95"_s);
    // indexOf returns -1 for a missing line, so presence is checked first for Eaubonne before the
    // ordering comparisons.
    const auto at = [&valDOise](const QString &line) { return valDOise.indexOf(line); };
    QVERIFY(at(u"95600 Eaubonne"_s) >= 0);
    // Écouen sorts between Eaubonne and Enghien, so "É" sorts as "E".
    QVERIFY(at(u"95600 Eaubonne"_s) < at(u"95440 Écouen"_s));
    QVERIFY(at(u"95440 Écouen"_s) < at(u"95880 Enghien-les-Bains"_s));
    QVERIFY(at(u"95610 Éragny"_s) < at(u"95120 Ermont"_s));
    QVERIFY(at(u"95120 Ermont"_s) < at(u"95460 Ézanville"_s));

    // Not by postal code: 01500 comes before 01330 because of the names.
    const QStringList ain = Communes::townLines(u"01"_s);
    QVERIFY(ain.indexOf(u"01500 Ambérieu-en-Bugey"_s) >= 0);
    QVERIFY(ain.indexOf(u"01500 Ambérieu-en-Bugey"_s) < ain.indexOf(u"01330 Ambérieux-en-Dombes"_s));

    // One commune with several postal codes: offered once, with its first code, so that
    // choosing the town gives that code.
    const QStringList corseDuSud = Communes::townLines(u"2A"_s);
    QVERIFY(corseDuSud.contains(u"20000 Ajaccio"_s));
    // The anchored filter counts every Ajaccio line with any code, and exactly one is expected.
    QCOMPARE(corseDuSud.filter(QRegularExpression(u"^\\d{5} Ajaccio$"_s)).size(), 1);
    // Toulouse also appears once, with the code 31000.
    QCOMPARE(Communes::townLines(u"31"_s).filter(QRegularExpression(u"^\\d{5} Toulouse$"_s)),
             QStringList{u"31000 Toulouse"_s});
}

void TestCommunes::merge_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<QString>("expected");
    // The number of lines mergeTownLines reports as appended.
    QTest::addColumn<int>("count");

    const QStringList two{u"01000 Bourg-en-Bresse"_s, u"01500 Ambérieu-en-Bugey"_s};

    // An empty memo gets the lines joined by "\n", with no final break added.
    QTest::newRow("empty memo") << QString() << two
                                << u"01000 Bourg-en-Bresse\n01500 Ambérieu-en-Bugey"_s << 2;
    QTest::newRow("existing kept first, in its order")
        << u"75001 Paris 1er Arrondissement\n13001 Marseille 1er Arrondissement"_s << two
        << u"75001 Paris 1er Arrondissement\n13001 Marseille 1er Arrondissement\n"
           u"01000 Bourg-en-Bresse\n01500 Ambérieu-en-Bugey"_s
        << 2;
    QTest::newRow("final line break kept")
        << u"75001 Paris 1er Arrondissement\n"_s << two
        << u"75001 Paris 1er Arrondissement\n01000 Bourg-en-Bresse\n01500 Ambérieu-en-Bugey\n"_s << 2;
    // Trailing blanks on an existing line still count as a match, and the existing text is kept
    // unchanged.
    QTest::newRow("line already there, trailing blanks")
        << u"01000 Bourg-en-Bresse   \n75001 Paris 1er Arrondissement"_s << two
        << u"01000 Bourg-en-Bresse   \n75001 Paris 1er Arrondissement\n01500 Ambérieu-en-Bugey"_s << 1;
    // New lines take the memo's "\r\n" separator, and the final line break is kept.
    QTest::newRow("carriage returns kept")
        << u"01000 Bourg-en-Bresse\r\n75001 Paris 1er Arrondissement\r\n"_s << two
        << u"01000 Bourg-en-Bresse\r\n75001 Paris 1er Arrondissement\r\n01500 Ambérieu-en-Bugey\r\n"_s << 1;
    // Matching is by name as written, so a different case or spelling counts as another town.
    QTest::newRow("differently written is another line")
        << u"01000 BOURG EN BRESSE"_s << QStringList{u"01000 Bourg-en-Bresse"_s}
        << u"01000 BOURG EN BRESSE\n01000 Bourg-en-Bresse"_s << 1;
    // A town already present under another code blocks the new line, so matching is by name.
    QTest::newRow("town already there with its own code")
        << u"01001 Bourg-en-Bresse\n"_s << two << u"01001 Bourg-en-Bresse\n01500 Ambérieu-en-Bugey\n"_s << 1;
    // The name still matches when a "-" separates it from the code.
    QTest::newRow("town already there, other separator")
        << u"01500-Ambérieu-en-Bugey"_s << two << u"01500-Ambérieu-en-Bugey\n01000 Bourg-en-Bresse"_s << 1;
    QTest::newRow("all there") << u"01500 Ambérieu-en-Bugey\n01000 Bourg-en-Bresse"_s << two
                               << u"01500 Ambérieu-en-Bugey\n01000 Bourg-en-Bresse"_s << 0;
    // Empty added strings are skipped, and a trailing blank does not make a new line. Each town is
    // added once.
    QTest::newRow("duplicates and blanks in the added lines")
        << QString() << QStringList{u"01000 Bourg-en-Bresse"_s, QString(), u"01000 Bourg-en-Bresse "_s}
        << u"01000 Bourg-en-Bresse"_s << 1;
    QTest::newRow("nothing added") << u"01000 Bourg-en-Bresse\n"_s << QStringList()
                                   << u"01000 Bourg-en-Bresse\n"_s << 0;
}

void TestCommunes::merge()
{
    QFETCH(QString, existing);
    QFETCH(QStringList, added);
    QFETCH(QString, expected);
    QFETCH(int, count);

    // Preset to -1 so that the comparison shows the function really wrote the count.
    int addedCount = -1;
    QCOMPARE(Communes::mergeTownLines(existing, added, &addedCount), expected);
    QCOMPARE(addedCount, count);
}

void TestCommunes::secondMergeAddsNothing()
{
    const QString existing = u"75001 Paris 1er Arrondissement\n"_s;
    const QStringList ain = Communes::townLines(u"01"_s);

    int addedCount = -1;
    // Every Ain line is new, so all are appended after the existing text.
    const QString once = Communes::mergeTownLines(existing, ain, &addedCount);
    QCOMPARE(addedCount, int(ain.size()));
    QVERIFY(once.startsWith(existing));
    // Dropping the Paris line leaves exactly the Ain lines, in their sorted order.
    QCOMPARE(once.split(u'\n', Qt::SkipEmptyParts).mid(1), ain);

    // Merging the same lines again changes nothing and adds 0.
    const QString twice = Communes::mergeTownLines(once, ain, &addedCount);
    QCOMPARE(addedCount, 0);
    QCOMPARE(twice, once);
}

QTEST_GUILESS_MAIN(TestCommunes)
#include "tst_communes.moc"
