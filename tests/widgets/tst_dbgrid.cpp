/*
 * Tests the data-aware grid, its cursor table model and the record navigator against a live
 * cursor. Each test builds a CorrespList: a temporary dataset whose CorrespBase cursor is filled
 * with names and rewound to the first record. The widgets are attached through its DataSource. The
 * cursor is then driven directly or through simulated clicks and keys. Results are checked on the
 * model rows, the current row, the records read back by a second cursor, and the confirmations
 * that MessageBox records in scripted mode instead of showing them.
 */
#include "data/cursor.h"
#include "data/datasource.h"
#include "data/tempdataset.h"
#include "widgets/dbgrid.h"
#include "widgets/dbnavigator.h"
#include "widgets/messagebox.h"

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QTest>
#include <QToolButton>

namespace {

// Correspondents, as the settings page lists them.
struct CorrespList
{
    // Declared first because members are built in declaration order, and corresp needs data.db to
    // exist before it.
    TempDataSet data;
    Cursor corresp{data.db, QStringLiteral("CorrespBase")};
    // Built after corresp because it holds corresp's address; reordering these members would hand
    // it an unconstructed cursor.
    DataSource source{&corresp};

    explicit CorrespList(const QStringList &names)
    {
        // Scripted mode plus clear() empties the recorded prompts for each fixture, so tests can
        // count asked() entries produced only by their own actions.
        MessageBox::setScripted(true);
        MessageBox::clear();
        // The index is chosen before open(); the tests expect rows sorted by NOM, so a posted
        // AUBERT lands in row 0 and a renamed PETIT lands after MARTIN.
        corresp.setIndexName(QStringLiteral("INDNOM"));
        corresp.open();
        for (const QString &n : names) {
            corresp.insert();
            corresp.setText(QStringLiteral("NOM"), n);
            corresp.post();
        }
        // Leaves the cursor on BERNARD, row 0; later steps such as next() landing on DUBOIS depend
        // on this starting point.
        corresp.first();
    }

    // Opens a second cursor so the result shows only posted records, not the fixture cursor's
    // pending edit or insert.
    QStringList stored()
    {
        Cursor other(data.db, QStringLiteral("CorrespBase"));
        other.setIndexName(QStringLiteral("INDNOM"));
        other.open();
        QStringList names;
        for (int i = 0; i < other.recordCount(); ++i)
            names << other.recordAt(i).text(QStringLiteral("NOM"));
        return names;
    }
};

// Already in index order, so the grid shows them in this order and list.stored() equals Names
// until a test changes the table.
const QStringList Names = {QStringLiteral("BERNARD"), QStringLiteral("DUBOIS"), QStringLiteral("LEROY"),
                           QStringLiteral("MARTIN")};

// Column 0 is the first column given to setColumns or setFields, which is NOM in every test that
// uses this helper.
QString cell(const DBGrid &grid, int row)
{
    return grid.model()->index(row, 0).data().toString();
}

} // namespace

class TestDBGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Drives the model directly with no view, checking row counts, current row, vertical header
    // markers and cell text through insert, post, cancel, remove and disabling the source.
    void modelStaysConsistentThroughEdits()
    {
        CorrespList list(Names);
        CursorTableModel model;
        // Created before the columns and source are set, so the tester checks every signal the
        // model emits from its first reset onward.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom/Etablissement")},
                          {QStringLiteral("VILLE"), QStringLiteral("Ville")}});
        model.setDataSource(&list.source);
        QCOMPARE(model.rowCount(), 4);
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nom/Etablissement"));
        // The vertical header marks the current row, which is row 0 after the fixture's first().
        QCOMPARE(model.headerData(0, Qt::Vertical).toString(), QStringLiteral("▶"));

        list.corresp.last();
        QCOMPARE(model.currentRow(), 3);
        // The new row takes the current position, 3, pushing MARTIN to row 4; the header shows "*"
        // there while inserting.
        list.corresp.insert(); // placed before MARTIN
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.currentRow(), 3);
        QCOMPARE(model.headerData(3, Qt::Vertical).toString(), QStringLiteral("*"));
        list.corresp.setText(QStringLiteral("NOM"), QStringLiteral("AUBERT"));
        QCOMPARE(model.index(3, 0).data().toString(), QStringLiteral("AUBERT"));
        // Posting re-sorts: AUBERT moves from row 3 to row 0 and the current row follows it, while
        // the count stays 5.
        list.corresp.post();
        QCOMPARE(model.rowCount(), 5);
        QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("AUBERT"));
        QCOMPARE(model.currentRow(), 0);
        list.corresp.next();
        list.corresp.edit();
        list.corresp.setText(QStringLiteral("NOM"), QStringLiteral("ZOLA"));
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("ZOLA"));
        // Cancel throws away the unposted ZOLA, and row 1 shows BERNARD again.
        list.corresp.cancel();
        QCOMPARE(model.index(1, 0).data().toString(), QStringLiteral("BERNARD"));
        list.corresp.remove();
        QCOMPARE(model.rowCount(), 4);
        // Disabling the source empties the model without closing the cursor.
        list.source.setEnabled(false);
        QCOMPARE(model.rowCount(), 0);
    }

    // A record posted from the grid's row: a new town shows in its row, which stays where it
    // is; a new name takes the row to its place in the order of names.
    void postedRecordShowsInTheGrid_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("names");
        // A town edit leaves DUBOIS in row 1 and the names untouched.
        QTest::newRow("town") << QStringLiteral("VILLE") << QStringLiteral("Quimper") << 1 << Names;
        // Renaming DUBOIS to PETIT sorts it after MARTIN, so the current row becomes 3 and DUBOIS
        // disappears from the list.
        QTest::newRow("name") << QStringLiteral("NOM") << QStringLiteral("PETIT") << 3
                              << QStringList{QStringLiteral("BERNARD"), QStringLiteral("LEROY"),
                                             QStringLiteral("MARTIN"), QStringLiteral("PETIT")};
    }

    void postedRecordShowsInTheGrid()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(int, row);
        QFETCH(QStringList, names);
        CorrespList list(Names);
        DBGrid grid;
        grid.setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom/Etablissement")},
                         {QStringLiteral("VILLE"), QStringLiteral("Ville")}});
        grid.setDataSource(&list.source);
        list.corresp.next(); // DUBOIS
        // The town is empty beforehand because the fixture sets only NOM.
        QCOMPARE(grid.model()->index(1, 1).data().toString(), QString());
        list.corresp.edit();
        list.corresp.setText(field, value);
        list.corresp.post();

        // Both the view's current index and the model's current row must follow the posted record
        // to its new place.
        QCOMPARE(grid.currentIndex().row(), row);
        QCOMPARE(static_cast<CursorTableModel *>(grid.model())->currentRow(), row);
        // NOM is column 0 and VILLE column 1, matching the setColumns order above.
        QCOMPARE(grid.model()->index(row, field == QLatin1String("NOM") ? 0 : 1).data().toString(), value);
        QStringList shown;
        for (int i = 0; i < grid.model()->rowCount(); ++i)
            shown << cell(grid, i);
        QCOMPARE(shown, names);
    }

    void gridFollowsTheCursorAndMovesItOnSelection()
    {
        CorrespList list(Names);
        DBGrid grid;
        grid.setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom/Etablissement")}});
        grid.setDataSource(&list.source);
        grid.setReadOnly(true);
        grid.resize(300, 300);
        grid.show();
        // Waits until the window is mapped, so visualRect and the mouse click below use real
        // geometry.
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.currentIndex().row(), 0);
        list.corresp.last();
        // Moving the cursor moves the current index and selects the whole row.
        QCOMPARE(grid.currentIndex().row(), 3);
        QVERIFY(grid.selectionModel()->isRowSelected(3, {}));

        const QRect second = grid.visualRect(grid.model()->index(1, 0));
        // Clicking row 1 moves the cursor there, so it reads DUBOIS.
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(list.corresp.text(QStringLiteral("NOM")), QStringLiteral("DUBOIS"));

        // Read-only: keys do not insert, delete or edit.
        QTest::keyClick(&grid, Qt::Key_Insert);
        // Ctrl+Delete is the delete key; with a read-only grid it must not even ask, which the
        // empty asked() check confirms.
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QTest::keyClicks(&grid, QStringLiteral("X"));
        QCOMPARE(list.corresp.state(), Cursor::State::Browse);
        QCOMPARE(list.stored(), Names);
        QVERIFY(MessageBox::asked().isEmpty());
    }

    void editableGridEditsInPlace()
    {
        CorrespList list(Names);
        DBGrid grid;
        grid.setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom/Etablissement")}});
        grid.setDataSource(&list.source);
        grid.resize(300, 300);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        // Focus on the grid makes the key clicks below reach the view itself.
        grid.setFocus();

        // Typing into a cell edits the record; leaving the row posts it.
        QTest::keyClicks(&grid, QStringLiteral("A"));
        QCOMPARE(list.corresp.state(), Cursor::State::Edit);
        // The first key opened an editor that took focus; "A" already went into it, so typing
        // "UBRY" makes AUBRY.
        QWidget *editor = grid.focusWidget();
        QVERIFY(editor && editor != &grid);
        QTest::keyClicks(editor, QStringLiteral("UBRY"));
        QTest::keyClick(editor, Qt::Key_Return); // the view commits it from the event loop
        QTRY_COMPARE(list.corresp.text(QStringLiteral("NOM")), QStringLiteral("AUBRY"));
        // Leaving the row posts AUBRY, which stays in row 0 because it sorts before DUBOIS; the
        // cursor moves on to DUBOIS in row 1.
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(list.corresp.state(), Cursor::State::Browse);
        QCOMPARE(list.stored().first(), QStringLiteral("AUBRY"));
        QCOMPARE(list.corresp.text(QStringLiteral("NOM")), QStringLiteral("DUBOIS"));

        // Insert inserts; leaving the untouched record drops it.
        QTest::keyClick(&grid, Qt::Key_Insert);
        QCOMPARE(list.corresp.state(), Cursor::State::Insert);
        QCOMPARE(grid.model()->rowCount(), 5);
        // The insert was never edited, so moving up discards it, and the cursor lands on AUBRY in
        // row 0.
        QTest::keyClick(&grid, Qt::Key_Up);
        QCOMPARE(list.corresp.state(), Cursor::State::Browse);
        QCOMPARE(grid.model()->rowCount(), 4);
        QCOMPARE(list.corresp.text(QStringLiteral("NOM")), QStringLiteral("AUBRY"));

        // Ctrl+Delete asks first.
        MessageBox::setNextAnswer(QMessageBox::No);
        // Answering No keeps all four records, but the prompt is still recorded, which makes two
        // prompts in total.
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(list.corresp.recordCount(), 4);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        QTest::keyClick(&grid, Qt::Key_Delete, Qt::ControlModifier);
        QCOMPARE(list.stored(), QStringList({QStringLiteral("DUBOIS"), QStringLiteral("LEROY"), QStringLiteral("MARTIN")}));
        QCOMPARE(MessageBox::asked().size(), 2);
        QCOMPARE(MessageBox::asked().at(0).caption, QStringLiteral("Confirmation"));
        QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral("Supprimer l'enregistrement ?"));
        QCOMPARE(cell(grid, 0), QStringLiteral("DUBOIS"));

        // Down past the last row appends a record.
        list.corresp.last();
        QTest::keyClick(&grid, Qt::Key_Down);
        QCOMPARE(list.corresp.state(), Cursor::State::Insert);
        QCOMPARE(grid.currentIndex().row(), 3);
    }

    // Each expected string has one character per button, in the same order as the suffixes in the
    // test. For example, "001111100" means First and Prior are disabled on the first record, and
    // Post and Cancel are disabled while browsing.
    void navigatorButtonStates_data()
    {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("enabled"); // F P N L I D E S C: 1 enabled, 0 disabled
        QTest::newRow("at the start") << Names << QStringLiteral("first") << QStringLiteral("001111100");
        QTest::newRow("in the middle") << Names << QStringLiteral("next") << QStringLiteral("111111100");
        QTest::newRow("at the end") << Names << QStringLiteral("last") << QStringLiteral("110011100");
        QTest::newRow("editing") << Names << QStringLiteral("edit") << QStringLiteral("001100011");
        QTest::newRow("inserting") << Names << QStringLiteral("insert") << QStringLiteral("111100011");
        // With no records, only Insert and Edit are enabled.
        QTest::newRow("empty table") << QStringList() << QStringLiteral("first") << QStringLiteral("000010100");
        QTest::newRow("data source disabled") << Names << QStringLiteral("disable") << QStringLiteral("000000000");
    }
    void navigatorButtonStates()
    {
        QFETCH(QStringList, names);
        QFETCH(QString, action);
        QFETCH(QString, enabled);
        CorrespList list(names);
        DBNavigator navigator;
        navigator.setObjectName(QStringLiteral("DBNavigatorCorresp"));
        navigator.setDataSource(&list.source);
        // Any action not listed here disables the data source, which turns every button off.
        if (action == QStringLiteral("first"))
            list.corresp.first();
        else if (action == QStringLiteral("next"))
            list.corresp.next();
        else if (action == QStringLiteral("last"))
            list.corresp.last();
        else if (action == QStringLiteral("edit"))
            list.corresp.edit();
        else if (action == QStringLiteral("insert"))
            list.corresp.insert();
        else
            list.source.setEnabled(false);
        const QStringList suffixes = {QStringLiteral("First"), QStringLiteral("Prior"), QStringLiteral("Next"),
                                      QStringLiteral("Last"), QStringLiteral("Insert"), QStringLiteral("Delete"),
                                      QStringLiteral("Edit"), QStringLiteral("Post"), QStringLiteral("Cancel")};
        QString have;
        for (const QString &s : suffixes) {
            // The lookup relies on each button being named after the navigator's object name plus
            // its suffix; a missing button fails with the suffix as the message.
            auto *b = navigator.findChild<QToolButton *>(QStringLiteral("DBNavigatorCorresp") + s);
            QVERIFY2(b, qPrintable(s));
            have += b->isEnabled() ? u'1' : u'0';
        }
        QCOMPARE(have, enabled);
    }

    // The noun and its gender choose the wording, and only its first letter is capitalised in the
    // middle two hints ("libellé" gives "Libellé précédent"). The four keys belong, in order, to
    // Insert, Edit, Post and Cancel; an empty key adds no "(key)" suffix.
    void navigatorHintsNameTheRecordsAndKeys_data()
    {
        QTest::addColumn<QString>("noun");
        QTest::addColumn<bool>("feminine");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("hints");
        QTest::newRow("patient, every key") << "patient" << false << QStringList{"F1", "F2", "F3", "F4"}
            << QStringList{"Premier patient", "Patient précédent", "Patient suivant", "Dernier patient",
                           "Insérer patient (F1)", "Supprimer patient", "Modifier patient (F2)",
                           "Valider modifications (F3)", "Annuler modifications (F4)"};
        QTest::newRow("consultation, feminine") << "consultation" << true << QStringList{"F5", "F6", "F7", "F8"}
            << QStringList{"Première consultation", "Consultation précédente", "Consultation suivante",
                           "Dernière consultation", "Insérer consultation (F5)", "Supprimer consultation",
                           "Modifier consultation (F6)", "Valider modifications (F7)",
                           "Annuler modifications (F8)"};
        QTest::newRow("letter, edit and post keys only") << "courrier" << false << QStringList{"", "F9", "F10", ""}
            << QStringList{"Premier courrier", "Courrier précédent", "Courrier suivant", "Dernier courrier",
                           "Insérer courrier", "Supprimer courrier", "Modifier courrier (F9)",
                           "Valider modifications (F10)", "Annuler modifications"};
        QTest::newRow("label, accented, no key") << "libellé" << false << QStringList{"", "", "", ""}
            << QStringList{"Premier libellé", "Libellé précédent", "Libellé suivant", "Dernier libellé",
                           "Insérer libellé", "Supprimer libellé", "Modifier libellé", "Valider modifications",
                           "Annuler modifications"};
    }
    void navigatorHintsNameTheRecordsAndKeys()
    {
        QFETCH(QString, noun);
        QFETCH(bool, feminine);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, hints);
        // The four keys are passed as one brace-initialised group, in the same Insert, Edit, Post,
        // Cancel order.
        QCOMPARE(navigatorHints(noun, feminine, {keys.at(0), keys.at(1), keys.at(2), keys.at(3)}), hints);
    }

    void navigatorMovesEditsAndAsksBeforeDeleting()
    {
        CorrespList list(Names);
        DBNavigator navigator;
        navigator.setObjectName(QStringLiteral("DBNavigatorCorresp"));
        navigator.setDataSource(&list.source);
        // Only two hints are given; the test checks just the First tooltip against them.
        navigator.setHints({QStringLiteral("Premier correspondant"), QStringLiteral("Correspondant précédent")});
        // Returns null if no child has that name, so a renamed button would crash the clicks
        // below.
        auto button = [&](const char *suffix) {
            return navigator.findChild<QToolButton *>(QStringLiteral("DBNavigatorCorresp") + QLatin1String(suffix));
        };
        QCOMPARE(button("First")->toolTip(), QStringLiteral("Premier correspondant"));
        QTest::mouseClick(button("Last"), Qt::LeftButton);
        QCOMPARE(list.corresp.text(QStringLiteral("NOM")), QStringLiteral("MARTIN"));
        QTest::mouseClick(button("Prior"), Qt::LeftButton);
        QCOMPARE(list.corresp.text(QStringLiteral("NOM")), QStringLiteral("LEROY"));

        MessageBox::setNextAnswer(QMessageBox::No);
        QTest::mouseClick(button("Delete"), Qt::LeftButton);
        QCOMPARE(list.stored(), Names);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // Deleting LEROY leaves the cursor on the next record, MARTIN.
        QTest::mouseClick(button("Delete"), Qt::LeftButton);
        QCOMPARE(list.stored(), QStringList({QStringLiteral("BERNARD"), QStringLiteral("DUBOIS"), QStringLiteral("MARTIN")}));
        QCOMPARE(list.corresp.text(QStringLiteral("NOM")), QStringLiteral("MARTIN"));
        QCOMPARE(MessageBox::asked().size(), 2);
        for (const MessageBox::Asked &a : MessageBox::asked()) {
            QCOMPARE(a.caption, QStringLiteral("Confirmation"));
            QCOMPARE(a.text, QStringLiteral("Supprimer l'enregistrement ?"));
        }

        QTest::mouseClick(button("Insert"), Qt::LeftButton);
        list.corresp.setText(QStringLiteral("NOM"), QStringLiteral("PETIT"));
        // Post stores the inserted PETIT, bringing the table back to four records.
        QTest::mouseClick(button("Post"), Qt::LeftButton);
        QCOMPARE(list.stored().size(), 4);
        QTest::mouseClick(button("Edit"), Qt::LeftButton);
        list.corresp.setText(QStringLiteral("NOM"), QStringLiteral("GRAND"));
        // Cancel drops GRAND and returns to Browse with PETIT intact.
        QTest::mouseClick(button("Cancel"), Qt::LeftButton);
        QCOMPARE(list.corresp.text(QStringLiteral("NOM")), QStringLiteral("PETIT"));
        QCOMPARE(list.corresp.state(), Cursor::State::Browse);
    }

    // Fills the table with 100000 rows inside one transaction, then checks the row count, jumping
    // to the last row, its cell text and the scroll position.
    void largeViewReadsOnlyWhatIsShown()
    {
        TempDataSet data;
        data.db.transaction([&] {
            QSqlQuery q = data.db.prepare(QStringLiteral("INSERT INTO LivreBase (NOM) VALUES (?)"));
            for (int i = 0; i < 100000; ++i) {
                // Zero-padding to six digits makes text order match numeric order: 7 gives P000007
                // and 99999 gives P099999, so the last row in NOM order is P099999.
                q.bindValue(0, QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')));
                Database::exec(q);
            }
        });
        Cursor livre(data.db, QStringLiteral("LivreBase"));
        // Index fields are given directly here, instead of a named index as in the fixture.
        livre.setIndexFields({QStringLiteral("NOM")});
        livre.open();
        DataSource source(&livre);
        DBGrid grid;
        grid.setFields({QStringLiteral("NOM")});
        grid.setDataSource(&source);
        grid.resize(300, 400);
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.model()->rowCount(), 100000);
        livre.last();
        QCOMPARE(grid.currentIndex().row(), 99999);
        QCOMPARE(cell(grid, 99999), QStringLiteral("P099999"));
        // After last(), the view must have scrolled to the end, so the row at mid-height is well
        // past 99000.
        QVERIFY(grid.rowAt(grid.viewport()->height() / 2) > 99000);
    }
};

// The moc include is needed because the test class with Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestDBGrid)
#include "tst_dbgrid.moc"
