/*
 * Tests DesignedWidths, which reports the size a watched control has when its window is at a
 * designed width, whatever size the window really has on screen. In each case a window is built
 * with a layout, the control is passed to watch(), and width() or size() is read back. The cases
 * cover resizing after the first show, a window first shown at another width, pages that are
 * hidden, and a control that is never shown. The first case also checks that MemoLines breaks a
 * text into the same lines at that width before and after a resize.
 */
#include "widgets/designedwidths.h"
#include "widgets/memolines.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <QPlainTextEdit>
#include <QTest>

class TestDesignedWidths : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A capture's lines do not follow the window's size.
    void resizingKeepsTheWidth()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *memo = new QPlainTextEdit(&window);
        auto *other = new QPlainTextEdit(&window);
        row->addWidget(memo);
        row->addWidget(other);
        window.resize(600, 400);
        // The designed width is the window's own width, 600, so the memo's width at its first show
        // is the designed one.
        DesignedWidths widths(&window, window.width());
        widths.watch(memo);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int designed = memo->width();
        // Checks that the memo got a real share of the row and not a minimum size, so the later
        // comparisons test something.
        QVERIFY(designed > 200);
        QCOMPARE(widths.width(memo), designed);

        const QString text = QStringLiteral("un deux trois quatre cinq six sept huit neuf dix onze douze treize "
                                            "quatorze quinze seize dix-sept dix-huit dix-neuf vingt");
        // Lines are broken at the designed width before the resize, so the comparison below shows
        // the breaks do not move when the memo widens.
        const QStringList lines = MemoLines::displayedLines(
            text, memo->font(), MemoLines::textWidth(*memo, widths.width(memo)));
        window.resize(1200, 400);
        // Polls, because the layout applies the new size through events and not at once.
        QTRY_VERIFY(memo->width() > designed);
        QCOMPARE(widths.width(memo), designed);
        QCOMPARE(MemoLines::displayedLines(text, memo->font(), MemoLines::textWidth(*memo, widths.width(memo))),
                 lines);
    }

    // A control first laid out after a resize is measured at the designed width all the same.
    void shownAfterAResize()
    {
        // A reference window with the same 1:2 stretch, laid out at 400, gives the width the memo
        // should report at the designed width.
        QWidget reference;
        auto *referenceRow = new QHBoxLayout(&reference);
        auto *referenceMemo = new QPlainTextEdit(&reference);
        referenceRow->addWidget(referenceMemo, 1);
        referenceRow->addWidget(new QPlainTextEdit(&reference), 2);
        reference.resize(400, 300);
        reference.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reference));

        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *memo = new QPlainTextEdit(&window);
        row->addWidget(memo, 1);
        row->addWidget(new QPlainTextEdit(&window), 2);
        // The designed width is 400, but the window is only ever laid out at 700, so the memo is
        // never that narrow on screen.
        DesignedWidths widths(&window, 400);
        widths.watch(memo);
        window.resize(700, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(memo->width() > referenceMemo->width());
        QCOMPARE(widths.width(memo), referenceMemo->width());
        // Reading the designed width must not resize the real window or shrink the memo it holds.
        QCOMPARE(window.width(), 700);
        QVERIFY(memo->width() > referenceMemo->width());
        // Known still once the window is hidden.
        window.hide();
        QCOMPARE(widths.width(memo), referenceMemo->width());
    }

    // A control on a page never shown is measured at the designed size all the same, page by
    // page, and keeps that size whatever the window's size on screen.
    void measuredOnAPageNeverShown()
    {
        QWidget window;
        auto *column = new QVBoxLayout(&window);
        auto *first = new QWidget(&window);
        auto *second = new QWidget(&window);
        auto *firstRow = new QHBoxLayout(first);
        auto *secondRow = new QHBoxLayout(second);
        auto *firstMemo = new QPlainTextEdit(first);
        auto *secondMemo = new QPlainTextEdit(second);
        firstRow->addWidget(firstMemo, 1);
        firstRow->addWidget(new QPlainTextEdit(first), 1);
        secondRow->addWidget(secondMemo, 1);
        secondRow->addWidget(new QPlainTextEdit(second), 3);
        column->addWidget(first);
        column->addWidget(second);
        // Designed width 800, with the first page's memo taking 1 of 2 parts and the second page's
        // memo 1 of 4.
        DesignedWidths widths(&window, 800);
        widths.watch(firstMemo);
        widths.watch(secondMemo);
        // Each pass leaves only one page visible before measure(500) runs, so each page is laid
        // out on its own; the test later expects the same sizes at 800 by 500.
        for (QWidget *page : {first, second}) {
            first->setVisible(page == first);
            second->setVisible(page == second);
            widths.measure(500);
        }
        // The window is then shown at 1200 with only the first page visible, and the recorded
        // sizes must still be the 800 ones.
        second->hide();
        window.resize(1200, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QSize firstSize = widths.size(firstMemo);
        const QSize secondSize = widths.size(secondMemo);

        // The second page as it shows at the designed size.
        first->hide();
        second->show();
        window.resize(800, 500);
        QTRY_COMPARE(window.size(), QSize(800, 500));
        QTRY_COMPARE(secondMemo->size(), secondSize);
        // One part in four is under a third of 800, about 266, while the first memo's one part in
        // two is over it.
        QVERIFY(secondSize.width() < 800 / 3);
        first->show();
        second->hide();
        QTRY_COMPARE(firstMemo->size(), firstSize);
        QVERIFY(firstSize.width() > 800 / 3);
        // Widening the window widens the first memo on screen, but its recorded size stays.
        window.resize(1000, 300);
        QTRY_VERIFY(firstMemo->width() > firstSize.width());
        QCOMPARE(widths.size(firstMemo), firstSize);
        // The second memo's width is still known while its page is hidden.
        QCOMPARE(widths.width(secondMemo), secondSize.width());
    }

    // A control never shown at all is scaled back to the designed width.
    void neverShown()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *memo = new QPlainTextEdit(&window);
        row->addWidget(memo);
        // Designed width 500, but the window is set to 1000 and never shown, so no measurement at
        // 500 exists.
        DesignedWidths widths(&window, 500);
        widths.watch(memo);
        window.resize(1000, 300);
        // Without a show no layout runs, so the memo is sized by hand: 900 scaled by 500 / 1000
        // gives the 450 expected.
        memo->resize(900, 100);
        QCOMPARE(widths.width(memo), 450);
    }
};

QTEST_MAIN(TestDesignedWidths)
#include "tst_designedwidths.moc"
