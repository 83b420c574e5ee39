/*
 * Checks PickLists::withEntry, which takes a list stored as newline-separated text and returns it
 * with one more entry. In the expected results the list is sorted with case and accents ignored,
 * and Œ is compared as the letters O and E. When the entry is already present, the stored text
 * comes back unchanged.
 */
#include "data/picklists.h"

#include <QTest>

// A type learned from a letter or a result joins its pick list.
class TestPickLists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void learnedEntry_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("learned");
        // An empty stored list yields just the entry, with no trailing newline.
        QTest::newRow("into an empty list") << QString() << QStringLiteral("Bilan") << QStringLiteral("Bilan");
        QTest::newRow("between two") << QStringLiteral("Adressage\nCompte rendu") << QStringLiteral("Bilan")
                                     << QStringLiteral("Adressage\nBilan\nCompte rendu");
        QTest::newRow("accents aside") << QStringLiteral("Radio\nScanner") << QStringLiteral("Échodoppler")
                                       << QStringLiteral("Échodoppler\nRadio\nScanner");
        // Œdème sorts as "Oedeme", between Ocre and Ordonnance.
        QTest::newRow("ligature as its two letters") << QStringLiteral("Ocre\nOrdonnance") << QStringLiteral("Œdème")
                                                     << QStringLiteral("Ocre\nŒdème\nOrdonnance");
        QTest::newRow("case aside") << QStringLiteral("Albumine\nCRP") << QStringLiteral("bilirubine")
                                    << QStringLiteral("Albumine\nbilirubine\nCRP");
        // The whole list is re-sorted, not only the place where the new entry lands.
        QTest::newRow("a list typed out of order is put in order, nothing dropped")
            << QStringLiteral("Scanner\nadressage\nBilan") << QStringLiteral("IRM")
            << QStringLiteral("adressage\nBilan\nIRM\nScanner");
        // An exact match keeps even the unsorted order and the trailing newline as they were
        // stored.
        QTest::newRow("already there: unchanged") << QStringLiteral("Scanner\nBilan\n") << QStringLiteral("Bilan")
                                                  << QStringLiteral("Scanner\nBilan\n");
        // Alike but for case: in the order of what was typed.
        QTest::newRow("another case is another type") << QStringLiteral("Bilan") << QStringLiteral("BILAN")
                                                       << QStringLiteral("BILAN\nBilan");
    }
    void learnedEntry()
    {
        QFETCH(QString, stored);
        QFETCH(QString, entry);
        QFETCH(QString, learned);
        // withEntry is a static function that works on plain text; no list object is built.
        QCOMPARE(PickLists::withEntry(stored, entry), learned);
    }
};

QTEST_APPLESS_MAIN(TestPickLists)
#include "tst_picklists.moc"
