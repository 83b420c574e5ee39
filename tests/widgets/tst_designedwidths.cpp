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
        DesignedWidths widths(&window, window.size());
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

    // A control first laid out after a resize is scaled back to the designed width.
    void shownAfterAResize()
    {
        QWidget window;
        auto *row = new QHBoxLayout(&window);
        auto *memo = new QPlainTextEdit(&window);
        row->addWidget(memo);
        window.resize(500, 300);
        DesignedWidths widths(&window, QSize(500, 300));
        window.resize(1000, 300);
        widths.watch(memo);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(memo->width() > 900);
        QCOMPARE(widths.width(memo), memo->width() / 2);
    }
};

QTEST_MAIN(TestDesignedWidths)
#include "tst_designedwidths.moc"
