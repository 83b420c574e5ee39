// The journal window on a common laptop screen (1366×768): the whole program runs on that
// screen here.
#include "testsupport.h"

#include "app/fiche_menu.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "journal/fiche_livre.h"
#include "widgets/dbgrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTemporaryFile>
#include <QTest>
#include <QToolButton>

namespace {

// The room a line edit gives its text: inside its frame, less its margins.
int textRoom(const QLineEdit *edit)
{
    // Builds a frame option from the edit's state and rect so the style can report its contents
    // rectangle; a frameless edit gets a line width of zero.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit) : 0;
    QRect room = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    room = room.marginsRemoved(edit->textMargins());
    return room.width() - 2 * 2; // the edit's own margin on each side
}

QLineEdit *editOf(QWidget *field)
{
    // A combo box gives its line edit, null when it is not editable. A button gives null, so only
    // its visibility and overlap are checked.
    if (auto *box = qobject_cast<QComboBox *>(field))
        return box->lineEdit();
    return qobject_cast<QLineEdit *>(field);
}

struct JournalWindow
{
    JournalWindow()
    {
        p = &f.start();
        f.unlock();
        Cursor *lists = p->data().lists();
        lists->edit();
        lists->setText(QStringLiteral("POLICE4"), QStringLiteral("€"));
        lists->setText(QStringLiteral("ACTE"), QStringLiteral("C$25.00\nCCAM-MAJ$48.00\nV$35.00"));
        lists->post();
        // A full line of today, written elsewhere.
        Cursor line(p->database(), QStringLiteral("LivreBase"));
        line.open();
        line.insert();
        line.setDate(QStringLiteral("DAT"), QDate(2026, 12, 12));
        line.setText(QStringLiteral("NOM"), QStringLiteral("BERNARD-LEFEBVRE Jean-Christophe"));
        line.setInt(QStringLiteral("NBR"), 5);
        line.setText(QStringLiteral("ACTE"), QStringLiteral("CCAM-MAJ+V+C+C+C"));
        line.setText(QStringLiteral("TARIF"), QStringLiteral("12345,67"));
        line.setText(QStringLiteral("MOYREG"), QStringLiteral("CHQ"));
        line.setText(QStringLiteral("POINT"), QStringLiteral("A"));
        line.post();
        // Opens the journal through the main menu's button handler.
        p->ficheMenu().SpeedButtonLivreClick();
        w = &p->ficheLivre();
        if (!QTest::qWaitForWindowExposed(w))
            qWarning("The journal did not show");
    }

    // Every selection field filled with its longest content.
    void fillSelection() const
    {
        child<QLineEdit>(*w, "MaskEditLivreDateDu")->setText(QStringLiteral("01/12/2026"));
        child<QLineEdit>(*w, "MaskEditLivreDateAu")->setText(QStringLiteral("31/12/2026"));
        child<QComboBox>(*w, "ComboBoxLivreReg")->setEditText(QStringLiteral("CHQ"));
        child<QLineEdit>(*w, "EditLivreNom")->setText(QStringLiteral("BERNARD-LEFEBVRE"));
        child<QComboBox>(*w, "ComboBoxLivreActe")->setEditText(QStringLiteral("CCAM-MAJ"));
        child<QComboBox>(*w, "ComboBoxLivrePoint")->setEditText(QStringLiteral("A"));
    }

    // Each selection field shows all it holds, and none lies over another.
    void checkSelectionFields() const
    {
        QList<QWidget *> fields;
        for (const char *name : {"MaskEditLivreDateDu", "MaskEditLivreDateAu", "ComboBoxLivreReg", "EditLivreNom",
                                 "ComboBoxLivreActe", "ComboBoxLivrePoint", "BitBtnLivreAfficher"})
            fields << child<QWidget>(*w, name);
        for (QWidget *field : fields) {
            if (QLineEdit *edit = editOf(field)) {
                // Width in pixels of the shown text, compared with the room the edit gives it.
                const int needed = edit->fontMetrics().horizontalAdvance(edit->displayText());
                QVERIFY2(needed <= textRoom(edit),
                         qPrintable(QStringLiteral("%1: %2 > %3").arg(field->objectName()).arg(needed).arg(textRoom(edit))));
            }
            QVERIFY2(field->isVisible(), qPrintable(field->objectName()));
            // Every pair is compared in the window's coordinates, and a field is never compared
            // with itself.
            for (QWidget *other : fields) {
                const QRect a(field->mapTo(w, QPoint()), field->size());
                const QRect b(other->mapTo(w, QPoint()), other->size());
                QVERIFY2(field == other || !a.intersects(b),
                         qPrintable(field->objectName() + QLatin1Char('/') + other->objectName()));
            }
        }
        // The act list's codes fit the act box when chosen from it.
        auto *acts = child<QComboBox>(*w, "ComboBoxLivreActe");
        // The three codes of the ACTE list set in the constructor; CCAM-MAJ is the longest.
        QCOMPARE(acts->count(), 3);
        for (int i = 0; i < acts->count(); ++i)
            QVERIFY(acts->fontMetrics().horizontalAdvance(acts->itemText(i)) <= textRoom(acts->lineEdit()));
    }

    ProgramFixture f;
    Program *p = nullptr;
    TFicheLivre *w = nullptr;
};

} // namespace

class TestJournalScreen : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        initTestProgram();
        // Fails early if the offscreen screen set up in main() is not in effect.
        QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1366, 768));
    }

    // Opened on the laptop's screen, the journal shows its seven columns, each as wide as
    // its title and what it holds, and its panels whole, within the screen.
    void opensShowingItsColumnsAndPanels()
    {
        JournalWindow j;
        TFicheLivre &w = *j.w;
        const QRect screen = w.screen()->availableGeometry();
        // The frame, not only the client area, must lie inside the available screen area.
        QVERIFY2(screen.contains(w.frameGeometry()), qPrintable(QStringLiteral("%1×%2").arg(w.width()).arg(w.height())));
        auto *grid = child<DBGrid>(w, "DBGridLivre");
        QCOMPARE(grid->model()->rowCount(), 1);
        QHeaderView *header = grid->horizontalHeader();
        int columns = 0;
        for (int i = 0; i < 7; ++i) {
            const int width = header->sectionSize(i);
            const QString content = grid->model()->index(0, i).data().toString();
            const QString title = grid->model()->headerData(i, Qt::Horizontal).toString();
            // Titles are measured in a bold header font, so a bold title still fits.
            QFont bold = header->font();
            bold.setBold(true);
            QVERIFY2(grid->fontMetrics().horizontalAdvance(content) < width, qPrintable(content));
            QVERIFY2(QFontMetrics(bold).horizontalAdvance(title) < width, qPrintable(title));
            columns += width;
        }
        // The column widths must add up to no more than the viewport, so no horizontal scrolling
        // is needed.
        QVERIFY2(columns <= grid->viewport()->width(),

                 qPrintable(QStringLiteral("%1 > %2 in %3").arg(columns).arg(grid->viewport()->width()).arg(w.width())));
        for (const char *name : {"PanelLivreDate", "PanelLivreResult", "PanelLivreSelection"}) {
            auto *panel = child<QWidget>(w, name);
            QVERIFY2(panel->isVisible(), name);
            // Each panel lies wholly inside the window's rect.
            QVERIFY2(w.rect().contains(QRect(panel->mapTo(&w, QPoint()), panel->size())), name);
        }
        j.fillSelection();
        j.checkSelectionFields();
    }

    // On a 1024×640 screen every field still shows what it holds; what no longer fits the
    // window scrolls.
    void usableDownTo1024By640()
    {
        JournalWindow j;
        TFicheLivre &w = *j.w;
        // The window must accept this size before resize() can give it.
        QVERIFY(w.minimumSizeHint().width() <= 1024);
        QVERIFY(w.minimumSizeHint().height() <= 640);
        w.resize(1024, 640);
        // QTRY_COMPARE waits because window-system events are not synchronous on this platform, as
        // set in main().
        QTRY_COMPARE(w.size(), QSize(1024, 640));
        // What no longer fits must scroll inside this area.
        QVERIFY(w.findChild<QScrollArea *>(QStringLiteral("ScrollBoxLivre")));
        j.fillSelection();
        j.checkSelectionFields();
        // The grid keeps at least 300 pixels of width at this size.
        QVERIFY(child<QWidget>(w, "DBGridLivre")->width() >= 300);
    }
};

int main(int argc, char *argv[])
{
    // The offscreen platform on a screen of 1366×768 at 96 dots per inch.
    QTemporaryFile config(QDir::temp().filePath(QStringLiteral("tavolix-screen-XXXXXX.json")));
    // Without the config file the screen cannot be set up, so main exits with 1.
    if (!config.open())
        return 1;
    // One screen, no window frame margins and asynchronous window-system events.
    config.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": false,
                     "screens": [{"name": "Laptop", "x": 0, "y": 0, "width": 1366, "height": 768,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    config.flush();
    // Must be set before QApplication is built, which is why main is written out here instead of
    // using QTEST_MAIN. config stays alive until main returns, so the file exists when the
    // platform reads it.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
    QApplication app(argc, argv);
    TestJournalScreen test;
    // Lets QFINDTESTDATA find files next to this source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_journalscreen.moc"
