/*
 * Checks the PrescriptionRules functions that fill a consultation's fields: motive, length (qsp),
 * examination, treatment and ALD treatment. Each test builds a Consultation, applies standard
 * prescriptions, medications, masks or a renewal through the free functions, and compares every
 * field it expects changed or left alone. The data-driven pairs (a _data slot, then the slot that
 * fetches its rows) pin the exact strings built by medicationLines, appendLine, maskTexts and
 * renew. The helpers below give two fixed prescriptions so that applying them in turn shows how
 * results combine.
 */
#include "rules/prescriptionrules.h"

#include <QTest>

using namespace PrescriptionRules;

namespace {

// Fills med slots 0, 3 and 9 and leaves the slots between them empty, so the expected treatment
// shows that empty slots are skipped and slot order is kept.
StandardPrescription angine()
{
    StandardPrescription p;
    p.pathologie = QStringLiteral("Angine");
    p.qsp = QStringLiteral("6 jours");
    p.meds[0] = QStringLiteral("AMOXICILLINE 1g  1 cp matin et soir");
    p.meds[3] = QStringLiteral("PARACETAMOL 1g  1 cp si fièvre");
    p.meds[9] = QStringLiteral("Repos");
    return p;
}

// Sets no qsp, so applying it after angine shows that an empty length leaves the one already
// chosen.
StandardPrescription toux()
{
    StandardPrescription p;
    p.pathologie = QStringLiteral("Toux");
    p.meds[0] = QStringLiteral("Sirop  1 c. à s. x 3/j");
    return p;
}

} // namespace

class TestPrescriptionRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void twoStandardPrescriptionsOnANewConsultation()
    {
        Consultation c;
        applyStandardPrescription(c, angine());
        QCOMPARE(c.motif, QStringLiteral("Angine"));
        QCOMPARE(c.qsp, QStringLiteral("6 jours"));
        // The three filled slots, 0, 3 and 9, give three lines joined by line breaks with no blank
        // lines for the empty slots in between.
        QCOMPARE(c.ttt, QStringLiteral("AMOXICILLINE 1g  1 cp matin et soir\nPARACETAMOL 1g  1 cp si fièvre\nRepos"));

        // No length of its own: the one chosen stays.
        applyStandardPrescription(c, toux());
        // The new pathology goes after the old one with " + " between them.
        QCOMPARE(c.motif, QStringLiteral("Angine + Toux"));
        QCOMPARE(c.qsp, QStringLiteral("6 jours"));
        // The second prescription's lines start on a new line after the first one's "Repos".
        QCOMPARE(c.ttt, QStringLiteral("AMOXICILLINE 1g  1 cp matin et soir\nPARACETAMOL 1g  1 cp si fièvre\nRepos\n"
                                       "Sirop  1 c. à s. x 3/j"));
        // Standard prescriptions never fill the ALD treatment or the examination.
        QVERIFY(c.tttAld.isEmpty());
        QVERIFY(c.exam.isEmpty());
    }

    // Applying the same prescription twice is not merged: both the motive and the treatment
    // repeat.
    void samePrescriptionTwice()
    {
        Consultation c;
        applyStandardPrescription(c, toux());
        applyStandardPrescription(c, toux());
        QCOMPARE(c.motif, QStringLiteral("Toux + Toux"));
        QCOMPARE(c.ttt, QStringLiteral("Sirop  1 c. à s. x 3/j\nSirop  1 c. à s. x 3/j"));
    }

    void withoutPathology()
    {
        // Aggregate order, as the tests read it back: motif, qsp, exam, ttt, tttAld.
        Consultation c{QStringLiteral("Fatigue"), QStringLiteral("1 mois"), {}, {}, {}};
        // A prescription with no pathology and no qsp leaves both the motive and the length as
        // typed.
        StandardPrescription bilan;
        bilan.meds[1] = QStringLiteral("NFS, ionogramme");
        applyStandardPrescription(c, bilan);
        QCOMPARE(c.motif, QStringLiteral("Fatigue"));
        QCOMPARE(c.qsp, QStringLiteral("1 mois"));
        QCOMPARE(c.ttt, QStringLiteral("NFS, ionogramme"));
    }

    // For an ALD patient too, what comes from the lists goes outside ALD.
    void aldPatientListsLandOutsideAld()
    {
        Consultation c;
        c.tttAld = QStringLiteral("METFORMINE 850  1 cp x 3/j");
        applyStandardPrescription(c, angine());
        // Fields in the order name, form, dosage, duration, remark; only name and dosage are set
        // here.
        applyMedication(c, Medication{QStringLiteral("DOLIPRANE"), {}, QStringLiteral("1 cp si douleur"), {}, {}});
        // The ALD treatment keeps exactly what it held; nothing is added to it.
        QCOMPARE(c.tttAld, QStringLiteral("METFORMINE 850  1 cp x 3/j"));
        QVERIFY(c.ttt.endsWith(QStringLiteral("Repos\nDOLIPRANE  1 cp si douleur")));
    }

    void medicationLines_data()
    {
        QTest::addColumn<Medication>("medication");
        QTest::addColumn<QStringList>("lines");
        // With every field set, the remark goes on a second line in parentheses and the rest forms
        // the first line.
        QTest::newRow("every field")
            << Medication{QStringLiteral("AMOXICILLINE"), QStringLiteral("1g cp"), QStringLiteral("1 cp x 2/j"),
                          QStringLiteral("6 jours"), QStringLiteral("au milieu du repas")}
            << QStringList{QStringLiteral("AMOXICILLINE 1g cp  1 cp x 2/j 6 jours"),
                           QStringLiteral("(au milieu du repas)")};
        QTest::newRow("name and dosage only")
            << Medication{QStringLiteral("DOLIPRANE"), {}, QStringLiteral("1 cp si douleur"), {}, {}}
            << QStringList{QStringLiteral("DOLIPRANE  1 cp si douleur")};
        // A name alone still ends with a space, and no parentheses line appears without a remark.
        QTest::newRow("name only") << Medication{QStringLiteral("VOGALENE"), {}, {}, {}, {}}
                                   << QStringList{QStringLiteral("VOGALENE ")};
        // Without dosage or duration the first line ends with a space after the form; the remark
        // still gets its own line.
        QTest::newRow("name, form and remark")
            << Medication{QStringLiteral("SPASFON"), QStringLiteral("lyoc"), {}, {}, QStringLiteral("sous la langue")}
            << QStringList{QStringLiteral("SPASFON lyoc "), QStringLiteral("(sous la langue)")};
    }
    void medicationLines()
    {
        QFETCH(Medication, medication);
        QFETCH(QStringList, lines);
        QCOMPARE(PrescriptionRules::medicationLines(medication), lines);
    }

    void medicationTouchesOnlyThePrescription()
    {
        // The treatment here has no trailing line break, so the medication must begin on a new
        // line of its own.
        Consultation c{QStringLiteral("Angine"), QStringLiteral("6 jours"), QStringLiteral("TA 12/7"),
                       QStringLiteral("line typed without a break"), {}};
        applyMedication(c, Medication{QStringLiteral("AMOXICILLINE"), QStringLiteral("1g cp"),
                                      QStringLiteral("1 cp x 2/j"), QStringLiteral("6 jours"),
                                      QStringLiteral("au milieu du repas")});
        QCOMPARE(c.motif, QStringLiteral("Angine"));
        QCOMPARE(c.qsp, QStringLiteral("6 jours"));
        QCOMPARE(c.exam, QStringLiteral("TA 12/7"));
        // Only ttt changes: motive, length and examination stay as built above.
        QCOMPARE(c.ttt, QStringLiteral("line typed without a break\nAMOXICILLINE 1g cp  1 cp x 2/j 6 jours\n"
                                       "(au milieu du repas)"));
    }

    void appendLine_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // A null text yields the new line alone, with no leading break.
        QTest::newRow("empty memo") << QString() << QStringLiteral("new");
        QTest::newRow("after a line") << QStringLiteral("old") << QStringLiteral("old\nnew");
        // One trailing break is reused rather than doubled.
        QTest::newRow("after a line break") << QStringLiteral("old\n") << QStringLiteral("old\nnew");
        // An empty line already there is kept, so only the last break counts.
        QTest::newRow("after an empty line") << QStringLiteral("old\n\n") << QStringLiteral("old\n\nnew");
    }
    void appendLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(PrescriptionRules::appendLine(text, QStringLiteral("new")), expected);
    }

    void maskNames()
    {
        // Masks are lines "name$text"; the second Coeur line repeats a name and "sans dollar" has
        // no separator.
        const QString masques = QStringLiteral("Poumon$Auscultation libre\nCoeur$BDC réguliers\nsans dollar\n"
                                               "Abdomen$Souple $ indolore\nCoeur$Pas de souffle\n");
        // Names come sorted and once each, cut at the first $ only; the line without $ gives no
        // name.
        QCOMPARE(PrescriptionRules::maskNames(masques),
                 (QStringList{QStringLiteral("Abdomen"), QStringLiteral("Coeur"), QStringLiteral("Poumon")}));
    }

    void maskTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("texts");
        const QString long250 = QString(250, u'x');
        // Only the first $ separates; a later $ stays in the text.
        QTest::newRow("text after the first $") << QStringLiteral("Abdomen")
                                                << QStringList{QStringLiteral("Souple $ indolore")};
        // Every line of a repeated name gives one text, in file order.
        QTest::newRow("every line of the name") << QStringLiteral("Coeur")
                                                << QStringList{QStringLiteral("BDC réguliers"),
                                                               QStringLiteral("Pas de souffle")};
        // The text of the last line, 250 characters long, is cut to 200.
        QTest::newRow("250 characters give 200") << QStringLiteral("Long") << QStringList{QString(200, u'x')};
        // A prefix of a name does not match.
        QTest::newRow("exact name only") << QStringLiteral("Coe") << QStringList();
        // Matching is case-sensitive.
        QTest::newRow("case counts") << QStringLiteral("coeur") << QStringList();
        QTest::newRow("the idle text") << QStringLiteral("Masques") << QStringList();
        // A line without $ is not a mask even when its whole text is asked for.
        QTest::newRow("a line without $") << QStringLiteral("sans dollar") << QStringList();
    }
    void maskTexts()
    {
        QFETCH(QString, name);
        QFETCH(QStringList, texts);
        // Line ends here are \r\n, unlike the maskNames test, and the last line has no break at
        // all.
        const QString masques = QStringLiteral("Poumon$Auscultation libre\r\nCoeur$BDC réguliers\r\nsans dollar\r\n"
                                               "Abdomen$Souple $ indolore\r\nCoeur$Pas de souffle\r\nLong$")
                                + QString(250, u'x');
        QCOMPARE(PrescriptionRules::maskTexts(masques, name), texts);
    }

    // Typing a name letter by letter appends the mask once, when the text equals the name.
    void maskTypedLetterByLetter()
    {
        const QString masques = QStringLiteral("Coeur$BDC réguliers");
        Consultation c;
        c.exam = QStringLiteral("Plainte : palpitations");
        QString typed;
        int added = 0;
        for (QChar letter : QStringLiteral("Coeur")) {
            typed += letter;
            // applyMask reports whether it appended; "C", "Co", "Coe" and "Coeu" match no name,
            // and only the full "Coeur" does.
            added += applyMask(c, masques, typed) ? 1 : 0;
        }
        QCOMPARE(added, 1);
        // The mask text goes after the existing examination on a new line.
        QCOMPARE(c.exam, QStringLiteral("Plainte : palpitations\nBDC réguliers"));
    }

    void renew_data()
    {
        QTest::addColumn<bool>("ald");
        QTest::addColumn<HabitualTreatment>("habit");
        QTest::addColumn<Consultation>("before");
        QTest::addColumn<Consultation>("after");
        // First text, second text, then the length.
        const HabitualTreatment habit{QStringLiteral("KARDEGIC 75"), QStringLiteral("LEVOTHYROX 100"),
                                      QStringLiteral("3 mois")};
        // Without ALD the motive becomes "RO", the length is the habit's, and only the first text
        // goes to ttt; the second, LEVOTHYROX 100, is dropped.
        QTest::newRow("empty consultation without ALD")
            << false << habit << Consultation{}
            << Consultation{QStringLiteral("RO"), QStringLiteral("3 mois"), {}, QStringLiteral("KARDEGIC 75"), {}};
        // The habitual treatment starts on a line of its own.
        QTest::newRow("motive Toux")
            << false << habit
            << Consultation{QStringLiteral("Toux"), QStringLiteral("6 jours"), {}, QStringLiteral("Sirop"), {}}
            << Consultation{QStringLiteral("RO + Toux"), QStringLiteral("3 mois"), {},
                            QStringLiteral("Sirop\nKARDEGIC 75"), {}};
        // An empty habit still sets the motive to "RO" but leaves ttt as it was.
        QTest::newRow("empty habitual treatment adds nothing")
            << false << HabitualTreatment{} << Consultation{{}, {}, {}, QStringLiteral("Sirop"), {}}
            << Consultation{QStringLiteral("RO"), QString(), {}, QStringLiteral("Sirop"), {}};
        // For an ALD patient the first text goes to ttt and the second to tttAld, each after the
        // line break already there, which is not doubled.
        QTest::newRow("ALD patient")
            << true << habit << Consultation{{}, {}, {}, QStringLiteral("A\n"), QStringLiteral("B\n")}
            << Consultation{QStringLiteral("RO"), QStringLiteral("3 mois"), {}, QStringLiteral("A\nKARDEGIC 75"),
                            QStringLiteral("B\nLEVOTHYROX 100")};
        // Without trailing breaks, each text is still put on a line of its own.
        QTest::newRow("ALD patient, last lines without a break")
            << true << habit << Consultation{QStringLiteral("Suivi"), {}, {}, QStringLiteral("A"), QStringLiteral("B")}
            << Consultation{QStringLiteral("RO + Suivi"), QStringLiteral("3 mois"), {}, QStringLiteral("A\nKARDEGIC 75"),
                            QStringLiteral("B\nLEVOTHYROX 100")};
    }
    void renew()
    {
        QFETCH(bool, ald);
        QFETCH(HabitualTreatment, habit);
        QFETCH(Consultation, before);
        QFETCH(Consultation, after);
        // Works on a copy so that the before row stays intact and each field can be compared with
        // the after row.
        Consultation c = before;
        PrescriptionRules::renew(c, habit, ald);
        QCOMPARE(c.motif, after.motif);
        QCOMPARE(c.qsp, after.qsp);
        QCOMPARE(c.exam, after.exam);
        QCOMPARE(c.ttt, after.ttt);
        QCOMPARE(c.tttAld, after.tttAld);
    }
};

QTEST_MAIN(TestPrescriptionRules)
#include "tst_prescriptionrules.moc"
