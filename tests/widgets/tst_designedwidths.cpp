#include "widgets/designedwidths.h"
#include "widgets/memolines.h"

#include <QHBoxLayout>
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
        DesignedWidths widths(&window, window.width());
        widths.watch(memo);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const int designed = memo->width();
        QVERIFY(designed > 200);
        QCOMPARE(widths.width(memo), designed);

        const QString text = QStringLiteral("un deux trois quatre cinq six sept huit neuf dix onze douze treize "
                                            "quatorze quinze seize dix-sept dix-huit dix-neuf vingt");
        const QStringList lines = MemoLines::displayedLines(
            text, memo->font(), MemoLines::textWidth(*memo, widths.width(memo)));
        window.resize(1200, 400);
        QTRY_VERIFY(memo->width() > designed);
        QCOMPARE(widths.width(memo), designed);
        QCOMPARE(MemoLines::displayedLines(text, memo->font(), MemoLines::textWidth(*memo, widths.width(memo))),
                 lines);
    }

    // A control first laid out after a resize is measured at the designed width all the same.
    void shownAfterAResize()
    {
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
        DesignedWidths widths(&window, 400);
        widths.watch(memo);
        window.resize(700, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(memo->width() > referenceMemo->width());
        QCOMPARE(widths.width(memo), referenceMemo->width());
        QCOMPARE(window.width(), 700);
        QVERIFY(memo->width() > referenceMemo->width());
        // Known still once the window is hidden.
        window.hide();
        QCOMPARE(widths.width(memo), referenceMemo->width());
    }

    // A control never shown at all is scaled back to the designed width.
    void neverShown()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *memo = new QPlainTextEdit(&window);
        row->addWidget(memo);
        DesignedWidths widths(&window, 500);
        widths.watch(memo);
        window.resize(1000, 300);
        memo->resize(900, 100);
        QCOMPARE(widths.width(memo), 450);
    }
};

QTEST_MAIN(TestDesignedWidths)
#include "tst_designedwidths.moc"
