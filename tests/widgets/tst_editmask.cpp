/*
 * Tests EditMask, which turns a mask in an older notation (mask, a 0 or 1 flag for whether
 * literals are stored, and a blank character, split by semicolons) into a QLineEdit input mask. It
 * then reads an edit's display text back as the text to store. Blank places read back as spaces,
 * and literals are kept or dropped following the flag. isBlank() and isComplete() judge the same
 * display text, and setPlaceClass() changes what a single place accepts.
 */
#include "widgets/editmask.h"

#include <QLineEdit>
#include <QTest>

class TestEditMask : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void translatesTheOldNotation_data()
    {
        QTest::addColumn<QString>("oldMask");
        QTest::addColumn<QString>("qtMask");
        QTest::addColumn<QString>("emptyText");
        // In the old notation 0 is a required digit and 9 an optional one, the other way round
        // from Qt. So "99/99/00" becomes "00\/00\/99", with the slash escaped as a literal, the
        // leading "!" dropped and the blank "_" kept.
        QTest::newRow("birth date") << QStringLiteral("!99/99/00;1;_") << QStringLiteral("00\\/00\\/99;_")
                                    << QStringLiteral("  /  /  ");
        QTest::newRow("telephone") << QStringLiteral("!00\\ 00\\ 00\\ 00\\ 00;1;_")
                                   << QStringLiteral("99\\ 99\\ 99\\ 99\\ 99;_") << QString(14, u' ');
        QTest::newRow("social security")
            << QStringLiteral("0000000000000\\-99;1;_") << QStringLiteral("9999999999999\\-00;_")
            << QString(13, u' ') + QStringLiteral("-  ");
        // Flag 0 drops the literal from the stored text, so four places read back as four spaces
        // with no dash. L and c become Qt's A and x.
        QTest::newRow("letters, literals not stored")
            << QStringLiteral(">LL-cc;0;*") << QStringLiteral(">AA\\-xx;*") << QStringLiteral("    ");
    }
    void translatesTheOldNotation()
    {
        QFETCH(QString, oldMask);
        QFETCH(QString, qtMask);
        QFETCH(QString, emptyText);
        const EditMask mask = EditMask::fromOld(oldMask);
        QCOMPARE(mask.qtMask(), qtMask);
        // What an empty edit with that mask reads back as.
        QLineEdit edit;
        edit.setInputMask(mask.qtMask());
        // The empty edit displays the blank character in each place; the stored text has spaces
        // there instead.
        QCOMPARE(mask.storedText(edit.displayText()), emptyText);
        QVERIFY(mask.isBlank(edit.displayText()));
    }

    void readsTypedTextWithLiteralsAndSpaces_data()
    {
        QTest::addColumn<QString>("oldMask");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("complete");
        QTest::newRow("ten digits") << QStringLiteral("!00\\ 00\\ 00\\ 00\\ 00;1;_") << QStringLiteral("0123456789")
                                    << QStringLiteral("01 23 45 67 89") << true;
        // Five digits fill the first places. The five empty places read back as spaces, with their
        // separators, for 14 characters in all. The text is not complete because those places are
        // required digits.
        QTest::newRow("five digits") << QStringLiteral("!00\\ 00\\ 00\\ 00\\ 00;1;_") << QStringLiteral("01234")
                                     << QStringLiteral("01 23 4       ") << false;
        QTest::newRow("full date") << QStringLiteral("!99/99/00;1;_") << QStringLiteral("050385")
                                   << QStringLiteral("05/03/85") << true;
        // Typing a slash moves past the separator, leaving the second day and month places empty.
        // They are optional digits, so they read as spaces and the text is still complete.
        QTest::newRow("short day and month") << QStringLiteral("!99/99/00;1;_") << QStringLiteral("5/3/85")
                                             << QStringLiteral("5 /3 /85") << true;
        QTest::newRow("social security") << QStringLiteral("0000000000000\\-99;1;_")
                                         << QStringLiteral("185057512345612")
                                         << QStringLiteral("1850575123456-12") << true;
    }
    void readsTypedTextWithLiteralsAndSpaces()
    {
        QFETCH(QString, oldMask);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, complete);
        const EditMask mask = EditMask::fromOld(oldMask);
        QLineEdit edit;
        edit.setInputMask(mask.qtMask());
        // Typing starts from the first place, whatever the position the mask put the cursor at.
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, typed);
        QCOMPARE(mask.storedText(edit.displayText()), stored);
        QCOMPARE(mask.isComplete(edit.displayText()), complete);
        // Shown again from the stored text, it reads the same.
        edit.setText(stored);
        QCOMPARE(mask.storedText(edit.displayText()), stored);
    }

    void aPlaceCanTakeAnotherClass()
    {
        EditMask mask = EditMask::fromOld(QStringLiteral("0000000000000\\-99;1;_"));
        // Places 5 and 6, counted from zero, take the old classes 9 and N, so the letter A typed
        // at place 6 is accepted into a mask that was all digits.
        mask.setPlaceClass(5, u'9', true);
        mask.setPlaceClass(6, u'N', true);
        QLineEdit edit;
        edit.setInputMask(mask.qtMask());
        edit.setCursorPosition(0);
        QTest::keyClicks(&edit, QStringLiteral("18505") + QStringLiteral("2A") + QStringLiteral("12345612"));
        QCOMPARE(mask.storedText(edit.displayText()), QStringLiteral("185052A123456-12"));
    }
};

QTEST_MAIN(TestEditMask)
#include "tst_editmask.moc"
