/*
 * Data-driven Qt tests fix the patient-record rules: the age banner, the deletion question, the
 * tab captions, which profession values are learned, how a history entry splits into surname and
 * first name, and the checks on the social security number and its department places. Each *_data
 * slot fills a table, and its paired slot fetches one row and compares a single PatientRules call
 * with the expected value. Every date is passed in, so no result depends on the day the tests run.
 */
#include "rules/patientrules.h"

#include <QTest>

using namespace PatientRules;

class TestPatientRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The rows fix the banner as it stands: on the exact first birthday it still reads under one
    // year, and only from the next day does it read 01; a hundred years and three days also read
    // under one year, and any birth date after today reads 99.
    void age_data()
    {
        QTest::addColumn<QDate>("birth");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("text");
        // A fixed reference day keeps the rows built with addYears and addDays the same on every
        // run.
        const QDate today(2026, 12, 12);
        // An invalid birth date gives question marks instead of a number.
        QTest::newRow("no birth date") << QDate() << today << QStringLiteral("Age patient = ?? ans");
        QTest::newRow("first birthday, not yet") << QDate(2000, 1, 1) << QDate(2001, 1, 1)
                                                 << QStringLiteral("Age patient < 01 ans");
        QTest::newRow("a day after the first birthday") << QDate(2000, 1, 1) << QDate(2001, 1, 2)
                                                        << QStringLiteral("Age patient = 01 ans");
        QTest::newRow("five years and a week") << today.addYears(-5).addDays(-7) << today
                                               << QStringLiteral("Age patient = 05 ans");
        QTest::newRow("a hundred years and three days") << today.addYears(-100).addDays(-3) << today
                                                        << QStringLiteral("Age patient < 01 ans");
        // The rule as the practice knows it: the first two days read as the origin's year.
        QTest::newRow("born today") << today << today << QStringLiteral("Age patient < 01 ans");
        QTest::newRow("born yesterday") << today.addDays(-1) << today << QStringLiteral("Age patient < 01 ans");
        QTest::newRow("born tomorrow") << today.addDays(1) << today << QStringLiteral("Age patient = 99 ans");
        QTest::newRow("born two days ago") << today.addDays(-2) << today << QStringLiteral("Age patient < 01 ans");
        QTest::newRow("twenty days ahead") << today.addDays(20) << today << QStringLiteral("Age patient = 99 ans");
        // A birth date more than 42 full years before the reference day gives 42, always written
        // with two digits.
        QTest::newRow("forty-two") << QDate(1984, 6, 1) << today << QStringLiteral("Age patient = 42 ans");
    }
    void age()
    {
        QFETCH(QDate, birth);
        QFETCH(QDate, today);
        QFETCH(QString, text);
        QCOMPARE(ageText(birth, today), text);
    }

    // The deletion question names only the kinds that have records, each in agreement.
    void deletionQuestion_data()
    {
        QTest::addColumn<int>("consultations");
        QTest::addColumn<int>("letters");
        QTest::addColumn<int>("results");
        QTest::addColumn<QString>("question");
        // With no linked records only the record is named; otherwise each kind with a count above
        // zero is listed, in the order consultations, letters, results, using "sa" or "son" for
        // one and "ses N" with a plural for more.
        QTest::newRow("none") << 0 << 0 << 0 << QStringLiteral("Supprimer l'enregistrement ?");
        QTest::newRow("one result") << 0 << 0 << 1 << QStringLiteral("Supprimer le patient et son examen ?");
        QTest::newRow("one consultation") << 1 << 0 << 0 << QStringLiteral("Supprimer le patient et sa consultation ?");
        QTest::newRow("one letter") << 0 << 1 << 0 << QStringLiteral("Supprimer le patient et son courrier ?");
        QTest::newRow("several letters") << 0 << 4 << 0 << QStringLiteral("Supprimer le patient et ses 4 courriers ?");
        // Two kinds are joined with "et"; with two or more kinds the patient is followed by a
        // comma instead of "et", and the last kind is preceded by "et".
        QTest::newRow("two kinds") << 3 << 1 << 0
                                   << QStringLiteral("Supprimer le patient, ses 3 consultations et son courrier ?");
        QTest::newRow("three kinds") << 1 << 2 << 1
                                     << QStringLiteral("Supprimer le patient, sa consultation, ses 2 courriers et son examen ?");
        QTest::newRow("all several") << 12 << 2 << 5
                                     << QStringLiteral("Supprimer le patient, ses 12 consultations, ses 2 courriers et ses 5 examens ?");
        QTest::newRow("consultations and results") << 2 << 0 << 1
                                     << QStringLiteral("Supprimer le patient, ses 2 consultations et son examen ?");
    }
    void deletionQuestion()
    {
        QFETCH(int, consultations);
        QFETCH(int, letters);
        QFETCH(int, results);
        QFETCH(QString, question);
        QCOMPARE(PatientRules::deletionQuestion(consultations, letters, results), question);
    }

    // The consultation and letter captions are padded with spaces on both sides to fixed widths,
    // the laboratory caption is not, and the padding is compared exactly.
    void tabs()
    {
        QCOMPARE(consultationsTab(3), QStringLiteral("       Consultations (3)     "));
        QCOMPARE(courriersTab(12), QStringLiteral("           Courriers (12)         "));
        QCOMPARE(laboTab(0), QStringLiteral("Examens de laboratoires (0)"));
    }

    // A value is expected to be learned only when it is not empty, not in the known list, and
    // starts with an unaccented capital or a digit, so "Écrivain" is refused though it starts with
    // a capital.
    void profession_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("learned");
        QTest::newRow("capital") << QStringLiteral("Retraité") << true;
        QTest::newRow("lower case") << QStringLiteral("retraité") << false;
        QTest::newRow("accented capital") << QStringLiteral("Écrivain") << false;
        QTest::newRow("digit") << QStringLiteral("3e âge") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("already known") << QStringLiteral("Médecin") << false;
    }
    void profession()
    {
        QFETCH(QString, value);
        QFETCH(bool, learned);
        // The known list holds one entry, which is what the "already known" row repeats.
        QCOMPARE(isLearnedProfession(value, {QStringLiteral("Médecin")}), learned);
    }

    void historySplit_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("firstName");
        // The entry splits at its space; a trailing space gives an empty first name, and with no
        // space the surname loses its last character.
        QTest::newRow("two names") << QStringLiteral("DUPONT Jean") << QStringLiteral("DUPONT") << QStringLiteral("Jean");
        QTest::newRow("no first name") << QStringLiteral("DUPONT ") << QStringLiteral("DUPONT") << QString();
        QTest::newRow("no space") << QStringLiteral("DUPONT") << QStringLiteral("DUPON") << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
    }
    void historySplit()
    {
        QFETCH(QString, entry);
        QFETCH(QString, surname);
        QFETCH(QString, firstName);
        const HistoryName name = splitHistoryEntry(entry);
        QCOMPARE(name.surname, surname);
        QCOMPARE(name.firstName, firstName);
    }

    void secuKey_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("warns");
        // Each stored number is thirteen places, a dash and a two-place key. A warning is expected
        // only when a full key is present and differs from the computed one; an all-blank number
        // or a blank key gives none.
        QTest::newRow("mainland, right key") << QStringLiteral("2690575123456-31") << false;
        QTest::newRow("mainland, wrong key") << QStringLiteral("2690575123456-32") << true;
        // The same other digits give a different key with 2A and with 2B, so swapping the two must
        // warn.
        QTest::newRow("2A, right key") << QStringLiteral("185032A123456-01") << false;
        QTest::newRow("2A, key of 2B") << QStringLiteral("185032A123456-28") << true;
        QTest::newRow("2B, right key") << QStringLiteral("185032B123456-28") << false;
        QTest::newRow("empty") << QStringLiteral("             -  ") << false;
        QTest::newRow("no key") << QStringLiteral("2690575123456-  ") << false;
        // A letter in any place other than the department's second place always warns.
        QTest::newRow("letter elsewhere") << QStringLiteral("26905A5123456-31") << true;
    }
    void secuKey()
    {
        QFETCH(QString, stored);
        QFETCH(bool, warns);
        QCOMPARE(!secuWarning(stored).isEmpty(), warns);
    }

    // secuExpectedKey takes the thirteen places without the key and returns the key as an int, or
    // -1 when the input is too short; the warning then quotes it with two digits, so 1 appears as
    // 01.
    void secuExpected()
    {
        QCOMPARE(secuExpectedKey(QStringLiteral("185032A123456")), 1);
        QCOMPARE(secuExpectedKey(QStringLiteral("185032B123456")), 28);
        QCOMPARE(secuExpectedKey(QStringLiteral("1850399123456")), 72);
        QCOMPARE(secuExpectedKey(QStringLiteral("18503")), -1);
        QCOMPARE(secuWarning(QStringLiteral("185032A123456-07")),
                 QStringLiteral("Clé de sécurité sociale incorrecte (attendue : 01)"));
    }

    void secuDepartment_data()
    {
        // The rows treat "_" as a blank place: two digits, a 2 followed by A or B, and any pair
        // with a blank place on either side are accepted, while another letter, or a letter after
        // a digit other than 2, is refused.
        QTest::addColumn<QString>("places");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("digits") << QStringLiteral("75") << true;
        QTest::newRow("2A") << QStringLiteral("2A") << true;
        QTest::newRow("2B") << QStringLiteral("2B") << true;
        QTest::newRow("2C") << QStringLiteral("2C") << false;
        QTest::newRow("3A") << QStringLiteral("3A") << false;
        QTest::newRow("A first") << QStringLiteral("A2") << false;
        QTest::newRow("blank then A") << QStringLiteral("_A") << true;
        QTest::newRow("2 then blank") << QStringLiteral("2_") << true;
    }
    void secuDepartment()
    {
        QFETCH(QString, places);
        QFETCH(bool, accepted);
        // Each row holds exactly two characters, passed as two separate QChar arguments.
        QCOMPARE(secuDepartmentAcceptable(places.at(0), places.at(1)), accepted);
    }
};

// The rules tested here need no fonts or widgets, so only a core application is started.
QTEST_GUILESS_MAIN(TestPatientRules)
#include "tst_patientrules.moc"
