/*
 * Drives the whole program through its main window: each test builds a fresh fixture, starts the
 * program on a data folder, and checks the six windows, the access-code lock, the settings pages
 * and web view, the plaque and status bar, the closing questions, and how start-up and the
 * whole-file page check behave on large or damaged files. Some start-up tests hook SQLite itself:
 * an auto-extension installed before the start adds a statement trace to each new connection. The
 * traces write into function-local statics guarded by a mutex or atomics, so a connection used off
 * the main thread can report too. Auto-extensions are process-wide, so each test cancels its hook
 * before it ends.
 */
#include "testsupport.h"

#include "acts/fiche_acte.h"
#include "rules/accesscode.h"
#include "app/fiche_menu.h"
#include "app/settings/settingspage.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/database.h"
#include "data/dataerror.h"
#include "data/record.h"
#include "data/schema.h"
#include "documents/fiche_clip.h"
#include "documents/fiche_ord.h"
#include "journal/fiche_livre.h"
#include "patients/fiche_pa.h"
#include "widgets/icons.h"
#include "widgets/messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QCryptographicHash>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTextBrowser>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSignalSpy>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

#include <sqlite3.h>

#include <atomic>
#include <mutex>

namespace {

// The statements run on every connection opened while it is installed (the engine calls it
// for each new connection), the page check's PRAGMA aside.
struct Statements
{
    // Guards run: the trace callback fires on whichever thread runs a statement, while the test
    // reads the set on the main thread.
    std::mutex mutex;
    // Holds statement text as sqlite3_sql gives it, placeholders included, so each distinct
    // statement is stored once whatever its bound values.
    QSet<QString> run;
};

// A function-local static is built on first use by whichever thread reaches it first, and C++
// makes that initialisation thread-safe.
Statements &statementsRun()
{
    static Statements statements;
    return statements;
}

// Trace callback for SQLITE_TRACE_STMT: the third argument is the prepared statement, whose
// unexpanded text is recorded. It returns 0, as the trace interface expects.
int noteStatement(unsigned, void *, void *statementPointer, void *)
{
    const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt *>(statementPointer)));
    if (!sql.startsWith(QStringLiteral("PRAGMA"))) {
        const std::lock_guard<std::mutex> lock(statementsRun().mutex);
        statementsRun().run.insert(sql);
    }
    return 0;
}

// Has the shape of an SQLite extension entry point, so sqlite3_auto_extension runs it on every
// connection opened after installation. It only installs the trace and reports success, so the
// open carries on.
int traceConnection(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    // The null context means noteStatement writes to the shared set rather than to per-connection
    // state.
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, noteStatement, nullptr);
    return SQLITE_OK;
}

using AutoExtension = void (*)();

// Whether the main window was on screen when the background reading of the pages began.
struct PageCheckStart
{
    // Set on the GUI thread by ExposureNote at the main window's first exposure, and read from the
    // trace on whatever thread runs the check.
    std::atomic<bool> windowShown{false};
    // Flips once, on the first quick_check statement; exchange gives a single winner even if
    // several statements race.
    std::atomic<bool> begun{false};
    // Snapshot of windowShown taken at that first quick_check, so a later exposure cannot turn a
    // late start into a pass.
    std::atomic<bool> begunWithWindowShown{false};
};

// Same function-local static pattern as statementsRun.
PageCheckStart &pageCheckStart()
{
    static PageCheckStart start;
    return start;
}

// Trace callback watching for the whole-file check: the first statement whose text contains
// quick_check records whether the window was already exposed. Later ones change nothing because
// begun is already true.
int notePageCheck(unsigned, void *, void *statementPointer, void *)
{
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statementPointer));
    // The text pointer is tested before it is wrapped in a QByteArray.
    if (sql && QByteArray(sql).contains("quick_check") && !pageCheckStart().begun.exchange(true))
        pageCheckStart().begunWithWindowShown = pageCheckStart().windowShown.load();
    return 0;
}

// Same entry-point shape as traceConnection, installing notePageCheck instead.
int tracePageCheck(sqlite3 *db, const char **, const sqlite3_api_routines *)
{
    sqlite3_trace_v2(db, SQLITE_TRACE_STMT, notePageCheck, nullptr);
    return SQLITE_OK;
}

// Notes the first exposure of a window.
class ExposureNote : public QObject
{
public:
    using QObject::QObject;
    // Installed only on the main window's QWindow, so the cast holds. An Expose event also arrives
    // when a window stops being visible, hence the isExposed test. Returns false so the window
    // still gets the event.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow *>(watched)->isExposed())
            pageCheckStart().windowShown = true;
        return false;
    }
};

} // namespace

// Each slot builds its own ProgramFixture, so no test sees another's data folder or windows. A
// slot ending in _data feeds rows to the slot of the same name.
class TestFicheMenu : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs this once before the first test slot.
    void initTestCase() { initTestProgram(); }

    // Start-up builds six windows but shows only the main one, and every table's cursors must
    // already be open.
    void createsTheSixWindowsWithTheirTablesOpen()
    {
        ProgramFixture f;
        Program &p = f.start();
        const QList<QWidget *> windows = {&p.ficheMenu(), &p.fichePa(), &p.ficheOrd(),
                                          &p.ficheClip(), &p.ficheLivre(), &p.ficheActe()};
        const QStringList names = {QStringLiteral("FicheMenu"), QStringLiteral("FichePa"), QStringLiteral("FicheOrd"),
                                   QStringLiteral("FicheClip"), QStringLiteral("FicheLivre"),
                                   QStringLiteral("FicheActe")};
        // Index 0 is the main window, the only one expected on screen.
        for (int i = 0; i < windows.size(); ++i) {
            QCOMPARE(windows[i]->objectName(), names[i]);
            QCOMPARE(windows[i]->isVisible(), i == 0);
        }
        // Every table of the data set has its cursors, all open.
        QSet<QString> tables;
        // Collects the table of every cursor under the data module, then requires each schema
        // table among them, so a table added to the schema without a cursor fails here.
        for (Cursor *c : p.data().findChildren<Cursor *>()) {
            QVERIFY2(c->isOpen(), qPrintable(c->objectName()));
            tables.insert(c->tableName());
        }
        for (const TableDef &table : Schema::tables())
            QVERIFY2(tables.contains(table.name), qPrintable(table.name));
        QVERIFY(p.data().journal()->isOpen());
        // QTRY, because the patient count is filled in only after the window shows (see
        // patientCountFollowsTheMainWindow).
        QTRY_COMPARE(child<QLabel>(p.ficheMenu(), "StatusBarMenuPanel1")->text(), QStringLiteral("Patients = 0"));
        // A fresh data set: one practitioner record and the act list of today.
        QCOMPARE(p.data().practitioner()->recordCount(), 1);
        // Entries of the ACTE list are newline-separated code$price pairs, as the journal test
        // below shows by writing its own.
        QVERIFY(p.data().lists()->text(QStringLiteral("ACTE")).contains(QStringLiteral("GL3$60.00")));
    }

    // Shortcuts of the main window that must do nothing while the access code has not been
    // entered.
    void locked_data()
    {
        QTest::addColumn<QKeySequence>("shortcut");
        QTest::newRow("Ctrl+F") << QKeySequence(Qt::CTRL | Qt::Key_F);
        QTest::newRow("Ctrl+J") << QKeySequence(Qt::CTRL | Qt::Key_J);
        QTest::newRow("Ctrl+P") << QKeySequence(Qt::CTRL | Qt::Key_P);
        QTest::newRow("Ctrl+S") << QKeySequence(Qt::CTRL | Qt::Key_S);
    }
    void locked()
    {
        QFETCH(QKeySequence, shortcut);
        ProgramFixture f;
        Program &p = f.start();
        TFicheMenu &menu = p.ficheMenu();
        // Window shortcuts only fire in the active window, so the test waits for activation;
        // otherwise a pass could mean the keys never arrived.
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        QTest::keySequence(&menu, shortcut);
        QVERIFY(!p.fichePa().isVisible());
        QVERIFY(!p.ficheLivre().isVisible());
        // Mode 0 with the plaque on show is the resting state. Tests below give 1 for the
        // practitioner page, 2 for lists, 3 for printing or medications and 4 for backup.
        QCOMPARE(menu.modeMenu(), 0);
        QVERIFY(!child<QWidget>(menu, "PanelPlaque")->isHidden());
        QVERIFY(!child<QToolButton>(menu, "SpeedButtonPa")->isEnabled());
        QVERIFY(child<QToolButton>(menu, "SpeedButtonQuit")->isEnabled());
    }

    // Ctrl+Q is honoured before unlocking: it ends the program once and closes the tables.
    void ctrlQQuitsEvenLocked()
    {
        ProgramFixture f;
        Program &p = f.start();
        QVERIFY(QTest::qWaitForWindowActive(&p.ficheMenu()));
        QSignalSpy ended(&p, &Program::ended);
        QTest::keySequence(&p.ficheMenu(), QKeySequence(Qt::CTRL | Qt::Key_Q));
        QCOMPARE(ended.count(), 1);
        QVERIFY(!p.data().practitioner()->isOpen());
        QVERIFY(!p.data().patients()->isOpen());
    }

    // The code is checked as the edit text changes, and it unlocks only when the whole text equals
    // the code. A text that merely starts with the code stays locked.
    void unlocksOnTheLastCharacterOnly()
    {
        ProgramFixture f;
        Program &p = f.start();
        TFicheMenu &menu = p.ficheMenu();
        // Give the practitioner a code of his own.
        p.data().practitioner()->edit();
        p.data().practitioner()->setText(QStringLiteral("NOM"), QStringLiteral("Dupont"));
        p.data().practitioner()->setText(QStringLiteral("PRENOM"), QStringLiteral("Jean"));
        // The stored secret is derived from the code and the practitioner's surname and first
        // name, so the same names set just above are passed in.
        p.data().practitioner()->setText(QStringLiteral("SECRET"),
                                AccessCode::codeSecret(QStringLiteral("Bz9!"), QStringLiteral("Dupont"),
                                                       QStringLiteral("Jean")));
        p.data().practitioner()->post();

        QTest::keyClicks(child<QLineEdit>(menu, "EditSecret"), QStringLiteral("Bz9"));
        QVERIFY(!child<QToolButton>(menu, "SpeedButtonPa")->isEnabled());
        // One character more, pasted at once: not the code.
        child<QLineEdit>(menu, "EditSecret")->insert(QStringLiteral("!x"));
        QCOMPARE(child<QLineEdit>(menu, "EditSecret")->text(), QStringLiteral("Bz9!x"));
        QVERIFY(!child<QToolButton>(menu, "SpeedButtonPa")->isEnabled());
        QVERIFY(!child<QMenu>(menu, "MenuAfficher")->isEnabled());
        // Backspace leaves Bz9!, the exact code: the buttons and display menu enable, and the code
        // field and its label hide.
        QTest::keyClick(child<QLineEdit>(menu, "EditSecret"), Qt::Key_Backspace);
        QVERIFY(child<QToolButton>(menu, "SpeedButtonPa")->isEnabled());
        QVERIFY(child<QToolButton>(menu, "SpeedButtonSauv")->isEnabled());
        QVERIFY(child<QMenu>(menu, "MenuAfficher")->isEnabled());
        QVERIFY(child<QLineEdit>(menu, "EditSecret")->isHidden());
        QVERIFY(child<QLabel>(menu, "LabelSecret")->isHidden());
    }

    // With no code of the practitioner's own, the default quimbe unlocks. Typed key by key, the
    // button stays disabled until the sixth character.
    void unlocksTypedOneCharacterAtATime()
    {
        ProgramFixture f;
        Program &p = f.start();
        const QString code = QStringLiteral("quimbe");
        for (int i = 0; i < code.size(); ++i) {
            QVERIFY(!child<QToolButton>(p.ficheMenu(), "SpeedButtonPa")->isEnabled());
            QTest::keyClick(child<QLineEdit>(p.ficheMenu(), "EditSecret"), code.at(i).toLatin1());
        }
        QVERIFY(child<QToolButton>(p.ficheMenu(), "SpeedButtonPa")->isEnabled());
    }

    // The comparison is case-sensitive: the upper-case form of the default code leaves the lock
    // on.
    void wrongCaseDoesNotUnlock()
    {
        ProgramFixture f;
        Program &p = f.start();
        QTest::keyClicks(child<QLineEdit>(p.ficheMenu(), "EditSecret"), QStringLiteral("QUIMBE"));
        QVERIFY(!child<QToolButton>(p.ficheMenu(), "SpeedButtonPa")->isEnabled());
    }

    // Once unlocked, Ctrl+L opens the lists page (mode 2). While a settings page shows, the
    // patient button opens nothing; FormActivate brings back mode 0, after which the same click
    // opens the patient window.
    void shortcutsWorkOnceUnlocked()
    {
        ProgramFixture f;
        Program &p = f.start();
        QVERIFY(QTest::qWaitForWindowActive(&p.ficheMenu()));
        f.unlock();
        QTest::keySequence(&p.ficheMenu(), QKeySequence(Qt::CTRL | Qt::Key_L));
        QCOMPARE(p.ficheMenu().modeMenu(), 2);
        QVERIFY(!child<QWidget>(p.ficheMenu(), "PanelList")->isHidden());
        // With a settings page on show, the other windows stay closed.
        QTest::mouseClick(child<QToolButton>(p.ficheMenu(), "SpeedButtonPa"), Qt::LeftButton);
        QVERIFY(!p.fichePa().isVisible());
        p.ficheMenu().FormActivate();
        QCOMPARE(p.ficheMenu().modeMenu(), 0);
        QTest::mouseClick(child<QToolButton>(p.ficheMenu(), "SpeedButtonPa"), Qt::LeftButton);
        QVERIFY(p.fichePa().isVisible());
    }

    void theJournalOpensWithTheActCodesOfTheSettings_data()
    {
        QTest::addColumn<bool>("fromPatientWindow");
        QTest::newRow("main window's button") << false;
        QTest::newRow("patient window's button") << true;
    }
    // Both ways of opening the journal must reload the act codes from the ACTE list as it stands
    // then. The list changes after start-up, so combos filled only at start-up would still show
    // the default. The journal's combo and the act dialog's combo are both checked.
    void theJournalOpensWithTheActCodesOfTheSettings()
    {
        QFETCH(bool, fromPatientWindow);
        ProgramFixture f;
        Program &p = f.start();
        f.unlock();
        Cursor *list = p.data().lists();
        list->edit();
        // Two entries, each a code then its price after $; only the codes G and K should reach the
        // combos.
        list->setText(QStringLiteral("ACTE"), QStringLiteral("G$30.00\nK$12.00"));
        list->post();
        // The act lists of the journal and of the act dialog.
        auto *journalActs = child<QComboBox>(p.ficheLivre(), "ComboBoxLivreActe");
        // Leaves a criterion in the journal's edit text, so the last check shows that showing the
        // journal clears it.
        journalActs->setEditText(QStringLiteral("K"));
        auto *dialogActs = child<QComboBox>(p.ficheActe(), "ComboBoxActeCode3");
        if (fromPatientWindow) {
            QTest::mouseClick(child<QToolButton>(p.ficheMenu(), "SpeedButtonPa"), Qt::LeftButton);
            QTest::mouseClick(child<QToolButton>(p.fichePa(), "ToolButtonLivre"), Qt::LeftButton);
        } else {
            QTest::mouseClick(child<QToolButton>(p.ficheMenu(), "SpeedButtonLivre"), Qt::LeftButton);
        }
        QVERIFY(p.ficheLivre().isVisible());
        // Each box holds exactly 2 items, G then K, so the default entries are gone from both.
        for (QComboBox *box : {journalActs, dialogActs}) {
            QCOMPARE(box->count(), 2);
            QCOMPARE(box->itemText(0), QStringLiteral("G"));
            QCOMPARE(box->itemText(1), QStringLiteral("K"));
        }
        // Showing the journal empties its criteria.
        QCOMPARE(journalActs->currentText(), QString());
    }

    // The tooltip follows the stored secret at the moment of the move: with the default code it
    // names that code, and with a secret of the practitioner's own it only asks for the code.
    void hintOnMouseMove()
    {
        ProgramFixture f;
        Program &p = f.start();
        TFicheMenu &menu = p.ficheMenu();
        QTest::mouseMove(child<QLineEdit>(menu, "EditSecret"));
        // A MouseMove event is also sent straight to the field, so the handler runs whatever the
        // platform does with the synthetic cursor move. The same event is sent again after the
        // secret changes.
        QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(child<QLineEdit>(menu, "EditSecret"), &move);
        QCOMPARE(child<QLineEdit>(menu, "EditSecret")->toolTip(), QStringLiteral("Le code par défault est : quimbe"));
        p.data().practitioner()->edit();
        // Any secret other than the default's switches the hint; zz need not be a value codeSecret
        // could produce.
        p.data().practitioner()->setText(QStringLiteral("SECRET"), QStringLiteral("zz"));
        p.data().practitioner()->post();
        QApplication::sendEvent(child<QLineEdit>(menu, "EditSecret"), &move);
        QCOMPARE(child<QLineEdit>(menu, "EditSecret")->toolTip(), QStringLiteral("Entrez votre code d'accés"));
    }

    // FormActivate rebuilds the plaque from the practitioner record. The name line gets a Dr.
    // prefix with the surname before the first name, the address joins street, postcode and town
    // with spaces, an empty phone leaves its line blank rather than showing a label, and the
    // practice name becomes the window title.
    void plaqueLines()
    {
        ProgramFixture f;
        Program &p = f.start();
        TFicheMenu &menu = p.ficheMenu();
        Cursor *prat = p.data().practitioner();
        prat->edit();
        prat->setText(QStringLiteral("CABINET"), QStringLiteral("Cabinet des Tilleuls"));
        prat->setText(QStringLiteral("NOM"), QStringLiteral("Martin"));
        prat->setText(QStringLiteral("PRENOM"), QStringLiteral("Anne"));
        prat->setText(QStringLiteral("ADRESSE"), QStringLiteral("3 rue Haute"));
        prat->setText(QStringLiteral("CP"), QStringLiteral("01000"));
        prat->setText(QStringLiteral("VILLE"), QStringLiteral("Bourg-en-Bresse"));
        prat->setText(QStringLiteral("TEL1"), QString());
        prat->setText(QStringLiteral("TEL2"), QStringLiteral("04 74 00 00 00"));
        prat->post();
        menu.FormActivate();
        QCOMPARE(child<QLabel>(menu, "LabelCabinetPrat")->text(), QStringLiteral("Cabinet des Tilleuls"));
        QCOMPARE(child<QLabel>(menu, "LabelNomPrat")->text(), QStringLiteral("Dr. Martin Anne"));
        QCOMPARE(child<QLabel>(menu, "LabelAdressePrat")->text(), QStringLiteral("3 rue Haute 01000 Bourg-en-Bresse"));
        QCOMPARE(child<QLabel>(menu, "LabelTel1Prat")->text(), QString());
        QCOMPARE(child<QLabel>(menu, "LabelTel2Prat")->text(), QStringLiteral("Tél2 : 04 74 00 00 00"));
        QCOMPARE(menu.windowTitle(), QStringLiteral("Cabinet des Tilleuls"));
        // The date panel shows the fixture clock's day, not the machine's, as two-digit day, month
        // and year.
        QCOMPARE(child<QLabel>(menu, "StatusBarMenuPanel0")->text(), QStringLiteral("Date = 12/12/26"));
        // Memory figures vary between runs, so only their labels are checked.
        QVERIFY(child<QLabel>(menu, "StatusBarMenuPanel2")->text().startsWith(QStringLiteral("Mémoire = ")));
        QVERIFY(child<QLabel>(menu, "StatusBarMenuPanel3")->text().startsWith(QStringLiteral("Utilisée = ")));
    }

    // FormActivate fills an empty POLICE4 with the euro sign and posts it. The hook is set after
    // the setup's own post, so it counts only FormActivate's posts. The second call finds the
    // field filled and must not post again.
    void emptyCurrencyBecomesEuroOnce()
    {
        ProgramFixture f;
        Program &p = f.start();
        Cursor *list = p.data().lists();
        list->edit();
        list->setText(QStringLiteral("POLICE4"), QString());
        list->post();
        int posts = 0;
        list->events.afterPost.set([&](Cursor &) { ++posts; });
        p.ficheMenu().FormActivate();
        QCOMPARE(list->text(QStringLiteral("POLICE4")), QStringLiteral("€"));
        p.ficheMenu().FormActivate();
        QCOMPARE(posts, 1);
    }

    // Closing the main window asks about each table left in edit or insert, printing first and
    // patients second, and applies each answer: the printing change is cancelled and the patient
    // posted.
    void closingAsksForEachPendingTableInOrder()
    {
        ProgramFixture f;
        Program &p = f.start();
        TFicheMenu &menu = p.ficheMenu();
        Cursor *pa = p.data().patients();
        pa->insert();
        pa->setText(QStringLiteral("NOM"), QStringLiteral("DURAND"));
        p.data().printing()->edit();
        p.data().printing()->setText(QStringLiteral("SD"), QStringLiteral("12"));
        // Scripted answers are used in the order the questions come, so this order mirrors the
        // order the program must ask in.
        MessageBox::setNextAnswer(QMessageBox::No);  // Impression: dropped
        MessageBox::setNextAnswer(QMessageBox::Yes); // Patient: kept
        QSignalSpy ended(&p, &Program::ended);
        menu.close();
        QCOMPARE(ended.count(), 1);
        const auto asked = MessageBox::asked();
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked[0].caption, QStringLiteral("Confirmation"));
        QCOMPARE(asked[0].text, QStringLiteral(" Enregistrer les données 'Impression' ?"));
        QCOMPARE(asked[1].text, QStringLiteral(" Enregistrer les données 'Patient' ?"));

        // The data set, opened again, holds the patient and the old position.
        const QString folder = f.dir.path();
        // Destroys the program so its connection is closed before a fresh Database opens the same
        // folder.
        f.program.reset();
        Database db(f.clock);
        db.open(folder);
        Cursor check(db, QStringLiteral("PaBase"));
        check.open();
        QCOMPARE(check.text(QStringLiteral("NOM")), QStringLiteral("DURAND"));
        Cursor imp(db, QStringLiteral("ImpBase"));
        imp.open();
        // 8 is the stored value from before the cancelled edit to 12.
        QCOMPARE(imp.text(QStringLiteral("SD")), QStringLiteral("8"));
    }

    // With scripting off, the real QMessageBox appears; its buttons must read Oui and Non, and
    // pressing No must cancel the pending edit.
    void theRealBoxSpeaksFrench()
    {
        ProgramFixture f;
        Program &p = f.start();
        MessageBox::setScripted(false);
        QString buttons;
        // A zero-delay timer fires only once askToSave has entered the modal box's event loop,
        // when activeModalWidget returns the box.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QCOMPARE(box->windowTitle(), QStringLiteral("Confirmation"));
            for (QAbstractButton *b : box->buttons())
                buttons += b->text().remove(u'&') + u' ';
            box->button(QMessageBox::No)->click();
        });
        p.data().printing()->edit();
        p.data().printing()->setText(QStringLiteral("SD"), QStringLiteral("12"));
        MenuPages::askToSave(&p.ficheMenu(), p.data().printing(),
                             QStringLiteral(" Enregistrer les données 'Impression' ?"));
        // Scripting is restored before the checks, so a failing check cannot leave the real box in
        // use for the rest of the run.
        MessageBox::setScripted(true);
        QVERIFY2(buttons.contains(QStringLiteral("Oui")) && buttons.contains(QStringLiteral("Non")),
                 qPrintable(buttons));
        // Answering No puts the cursor back in browse state with the stored value.
        QCOMPARE(p.data().printing()->state(), Cursor::State::Browse);
        QCOMPARE(p.data().printing()->text(QStringLiteral("SD")), QStringLiteral("8"));
    }

    // Counting the patients reads the whole name index: the main window shows first, and the
    // count follows at once, so that a large practice opens as fast as an empty one.
    void patientCountFollowsTheMainWindow()
    {
        ProgramFixture f;
        {
            // Two patients are seeded through a separate Database in an inner scope, so it is
            // closed before the program opens the folder.
            Database db(f.clock);
            db.open(f.dir.path());
            Cursor pa(db, QStringLiteral("PaBase"));
            pa.open();
            for (const char *nom : {"B", "A"}) {
                pa.insert();
                pa.setText(QStringLiteral("NOM"), QString::fromLatin1(nom));
                pa.post();
            }
        }
        Program &p = f.start();
        auto *count = child<QLabel>(p.ficheMenu(), "StatusBarMenuPanel1");
        // Right after start the window is not yet exposed and the count label is still empty:
        // counting has not begun.
        QVERIFY(!p.ficheMenu().windowHandle()->isExposed());
        QCOMPARE(count->text(), QString());
        QVERIFY(QTest::qWaitForWindowExposed(&p.ficheMenu()));
        // The count appears after exposure, within QTRY's timeout.
        QTRY_COMPARE(count->text(), QStringLiteral("Patients = 2"));
    }

    // The patient count reads every page of the name index once: on a large practice those
    // pages do not stay in the program's memory afterwards (the memory of a start is the same
    // whatever the number of patients).
    void patientCountKeepsNoPagesInMemory()
    {
        // Many rows, so the count reads many pages; the check below bounds the page cache left
        // afterwards at 1 MiB.
        const int patients = 80000;
        ProgramFixture f;
        {
            Database db(f.clock);
            db.open(f.dir.path());
            db.transaction([&] {
                // A recursive CTE counts from 1 up to the patient total and inserts every row in
                // one statement inside one transaction. CLENOM is zero-padded to eight digits: i =
                // 42 gives PATIENT00000042 PRENOM.
                db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                       "INSERT INTO PaBase (NOM, PRENOM, CLENOM) "
                                       "SELECT 'PATIENT' || i, 'Prénom', printf('PATIENT%08d PRENOM', i) FROM n")
                            .arg(patients));
            });
        }
        Program &p = f.start();
        QVERIFY(QTest::qWaitForWindowExposed(&p.ficheMenu()));
        QTRY_COMPARE(child<QLabel>(p.ficheMenu(), "StatusBarMenuPanel1")->text(),
                     QStringLiteral("Patients = %1").arg(patients));
        // The Qt SQLite driver's handle is a QVariant holding a sqlite3 pointer; constData gives
        // the address of that pointer, which is dereferenced to reach the connection.
        auto *connection = *static_cast<sqlite3 *const *>(p.database().connection().driver()->handle().constData());
        int cached = 0, highest = 0;
        // SQLITE_DBSTATUS_CACHE_USED gives the bytes of page cache this connection holds; the
        // final 0 leaves the high-water mark unreset.
        QCOMPARE(sqlite3_db_status(connection, SQLITE_DBSTATUS_CACHE_USED, &cached, &highest, 0), SQLITE_OK);
        QVERIFY2(cached < 1024 * 1024, qPrintable(QStringLiteral("%1 bytes of pages kept").arg(cached)));
    }

    // Nothing read before the main window shows grows with the practice: no statement reads
    // a whole table of patients, of their records or of the journal (the patient count and
    // the lists come once their window is on screen).
    void startUpWalksNoLargeTable()
    {
        ProgramFixture f;
        {
            Database db(f.clock);
            db.open(f.dir.path());
            QSqlQuery q(db.connection());
            // One row in each large table gives the planner real tables to plan; sortKey builds
            // CLENOM the way the program does.
            QVERIFY(q.exec(QStringLiteral("INSERT INTO PaBase (NOM, PRENOM, CLENOM) VALUES ('MARTIN', 'Jean', '%1')")
                               .arg(Fields::sortKey({QStringLiteral("MARTIN"), QStringLiteral("Jean")}))));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO ConBase (NUMPATIENT, DATECON) VALUES (1, '2026-12-12')")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO LivreBase (DAT, NOM, NBR, TARIF, MOYREG) "
                                          "VALUES ('2026-12-12', 'MARTIN', 1, 250000, 'CHQ')")));
        }
        // sqlite3_auto_extension takes a void(*)(void), so the entry point is cast to that type;
        // SQLite calls it back with its real signature.
        const auto extension = reinterpret_cast<AutoExtension>(&traceConnection);
        sqlite3_auto_extension(extension);
        Program &p = f.start();
        const bool exposed = QTest::qWaitForWindowExposed(&p.ficheMenu());
        // Cancelled before QVERIFY can return, so a failure cannot leave the process-wide hook on
        // for later tests.
        sqlite3_cancel_auto_extension(extension);
        QVERIFY(exposed);
        QSet<QString> run;
        {
            const std::lock_guard<std::mutex> lock(statementsRun().mutex);
            // Copied right after exposure, so only statements run up to the window's first showing
            // are checked.
            run = statementsRun().run;
        }
        QVERIFY(!run.isEmpty());
        QSqlQuery plan(p.database().connection());
        // EXPLAIN QUERY PLAN details begin with SCAN for a walk over a table; only these five
        // tables grow with the practice.
        const QRegularExpression wholeTable(QStringLiteral("^SCAN (PaBase|ConBase|CourBase|LaboBase|LivreBase)\\b"));
        for (const QString &sql : std::as_const(run)) {
            // Only SELECTs are planned; writes and other statements are skipped.
            if (!sql.startsWith(QStringLiteral("SELECT")) || sql.contains(QStringLiteral(" LIMIT ")))
                continue; // a read of a few rows in an order is bounded, whatever the plan says
            // The driver's own placeholders (":0") read as plain ones, bound to nothing.
            QString unbound = sql;
            unbound.replace(QRegularExpression(QStringLiteral(":\\d+")), QStringLiteral("?"));
            QVERIFY2(plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + unbound), qPrintable(sql));
            // One NULL per placeholder so exec has a value for each; the statement is only
            // explained, so the values do not matter.
            for (qsizetype i = 0; i < unbound.count(u'?'); ++i)
                plan.addBindValue(QVariant());
            QVERIFY2(plan.exec(), qPrintable(sql));
            // Column 3 of EXPLAIN QUERY PLAN is the detail text, such as SCAN PaBase.
            while (plan.next())
                QVERIFY2(!wholeTable.match(plan.value(3).toString()).hasMatch(),
                         qPrintable(sql + QStringLiteral(" : ") + plan.value(3).toString()));
        }
        // The count still arrives after the window shows, so the checks above ran on a working
        // start.
        QTRY_COMPARE(child<QLabel>(p.ficheMenu(), "StatusBarMenuPanel1")->text(), QStringLiteral("Patients = 1"));
    }

    // The first patient's letter is from a correspondent: starting the program leaves the
    // correspondents where they open (the first), until the patient window shows that letter.
    void startUpLeavesTheCorrespondentsAlone()
    {
        // The patient's letter names MARTIN, the second correspondent. If start-up moved to that
        // letter's author, the correspondents cursor would sit on MARTIN rather than ALPHA, where
        // it opens.
        ProgramFixture f;
        {
            Database db(f.clock);
            db.open(f.dir.path());
            QSqlQuery q(db.connection());
            for (const char *name : {"ALPHA", "MARTIN"})
                QVERIFY(q.exec(QStringLiteral("INSERT INTO CorrespBase (NOM, CLENOM) VALUES ('%1', '%2')")
                                   .arg(QLatin1String(name), Fields::sortKey({QLatin1String(name)}))));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO PaBase (NOM, PRENOM, CLENOM) VALUES ('DURAND', 'Anne', '%1')")
                               .arg(Fields::sortKey({QStringLiteral("DURAND"), QStringLiteral("Anne")}))));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO CourBase (NUMPATIENT, DATECOUR, AUTEURCOUR) "
                                          "VALUES (1, '2026-12-01', 'MARTIN')")));
        }
        Program &p = f.start();
        QVERIFY(QTest::qWaitForWindowExposed(&p.ficheMenu()));
        QCOMPARE(p.data().correspondents()->text(QStringLiteral("NOM")), QStringLiteral("ALPHA"));
    }

    // Clicking the memory panel recounts the patients and leaves the patient cursor on A, first by
    // name, though C was posted last.
    void statusBarClickCountsPatients()
    {
        ProgramFixture f;
        Program &p = f.start();
        Cursor *pa = p.data().patients();
        for (const char *nom : {"B", "A", "C"}) {
            pa->insert();
            pa->setText(QStringLiteral("NOM"), QString::fromLatin1(nom));
            pa->post();
        }
        QTest::mouseClick(child<QLabel>(p.ficheMenu(), "StatusBarMenuPanel2"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(p.ficheMenu(), "StatusBarMenuPanel1")->text(), QStringLiteral("Patients = 3"));
        QCOMPARE(pa->text(QStringLiteral("NOM")), QStringLiteral("A"));
    }

    // The mail action hands a mailto URL to the fixture's URL list instead of a mail client. The
    // web action is a checkable toggle that swaps the plaque for a text browser and back.
    void mailAndWebView()
    {
        ProgramFixture f;
        Program &p = f.start();
        TFicheMenu &menu = p.ficheMenu();
        child<QAction>(menu, "MenuEmail")->trigger();
        QCOMPARE(f.openedUrls.size(), 1);
        QCOMPARE(f.openedUrls[0].scheme(), QStringLiteral("mailto"));
        child<QAction>(menu, "MenuSiteInternet")->trigger();
        QVERIFY(child<QAction>(menu, "MenuSiteInternet")->isChecked());
        QVERIFY(child<QWidget>(menu, "PanelPlaque")->isHidden());
        QVERIFY(!child<QTextBrowser>(menu, "WebBrowser")->isHidden());
        QVERIFY(child<QTextBrowser>(menu, "WebBrowser")->toPlainText().contains(QStringLiteral("Tavolix")));
        child<QAction>(menu, "MenuSiteInternet")->trigger();
        QVERIFY(!child<QWidget>(menu, "PanelPlaque")->isHidden());
        QVERIFY(child<QTextBrowser>(menu, "WebBrowser")->isHidden());
    }

    // Leaving the web view goes back to the page that was on show, with its mode: the main
    // window answers its buttons and shortcuts once that page is left.
    void webViewGivesBackThePageOnShow_data()
    {
        // mode is the menu mode expected after clicking button; the plaque row clicks nothing and
        // has no OK button.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("okButton");
        QTest::addColumn<int>("mode");
        QTest::newRow("printing") << "SpeedButtonImp" << "PanelImp" << "BitBtnMenuOKImp" << 3;
        QTest::newRow("medications") << "SpeedButtonOrdoMed" << "PanelOrdoMed" << "BitBtnMenuOKMed" << 3;
        QTest::newRow("lists") << "SpeedButtonList" << "PanelList" << "BitBtnMenuOKList" << 2;
        QTest::newRow("backup") << "SpeedButtonSauv" << "PanelSauv" << "BitBtnMenuOKSauv" << 4;
        QTest::newRow("plaque") << QString() << "PanelPlaque" << QString() << 0;
    }
    void webViewGivesBackThePageOnShow()
    {
        QFETCH(QString, button);
        QFETCH(QString, page);
        QFETCH(QString, okButton);
        QFETCH(int, mode);
        ProgramFixture f;
        Program &p = f.start();
        TFicheMenu &menu = p.ficheMenu();
        QVERIFY(QTest::qWaitForWindowActive(&menu));
        f.unlock();
        // The plaque row clicks nothing and stays in mode 0.
        if (!button.isEmpty())
            QTest::mouseClick(child<QToolButton>(menu, button), Qt::LeftButton);
        QCOMPARE(menu.modeMenu(), mode);
        child<QAction>(menu, "MenuSiteInternet")->trigger();
        QVERIFY(!child<QTextBrowser>(menu, "WebBrowser")->isHidden());
        QVERIFY(child<QWidget>(menu, page)->isHidden());
        child<QAction>(menu, "MenuSiteInternet")->trigger();
        QVERIFY(child<QTextBrowser>(menu, "WebBrowser")->isHidden());
        QVERIFY(!child<QWidget>(menu, page)->isHidden());
        QCOMPARE(menu.modeMenu(), mode);
        // After the web view closes, exactly one of the six panels is on show: the one the row
        // opened.
        for (const char *other : {"PanelPlaque", "PanelPrat", "PanelList", "PanelImp", "PanelOrdoMed", "PanelSauv"})
            QCOMPARE(child<QWidget>(menu, other)->isHidden(), page != QLatin1String(other));
        // The page's OK button returns to mode 0; the plaque row has none and is already there.
        if (!okButton.isEmpty())
            QTest::mouseClick(child<QAbstractButton>(menu, okButton), Qt::LeftButton);
        QCOMPARE(menu.modeMenu(), 0);
        QVERIFY(!child<QWidget>(menu, "PanelPlaque")->isHidden());
        // Ctrl+P must still open the practitioner page (mode 1), so shortcuts answer again after
        // the web view.
        QTest::keySequence(&menu, QKeySequence(Qt::CTRL | Qt::Key_P));
        QCOMPARE(menu.modeMenu(), 1);
        // Leaving that page with its OK button lets the patient button open its window again.
        QTest::mouseClick(child<QAbstractButton>(menu, "BitBtnMenuOKPrat"), Qt::LeftButton);
        QTest::mouseClick(child<QToolButton>(menu, "SpeedButtonPa"), Qt::LeftButton);
        QVERIFY(p.fichePa().isVisible());
    }

    // Qt's own widgets speak French, and date pickers open on today.
    void datePickersInFrenchOnToday()
    {
        ProgramFixture f;
        Program &p = f.start();
        const QList<QDateEdit *> pickers = p.fichePa().findChildren<QDateEdit *>();
        QVERIFY(!pickers.isEmpty());
        for (QDateEdit *picker : pickers) {
            // Each date editor starts on the fixture clock's day, not the machine's.
            QCOMPARE(picker->date(), f.clock.today());
            QCOMPARE(picker->locale().language(), QLocale::French);
            QCOMPARE(picker->text(), QStringLiteral("12/12/26"));
        }
        // A calendar built outside the program shows that French is the application's default
        // locale, not merely a setting on the program's own widgets.
        QCalendarWidget calendar;
        QCOMPARE(calendar.locale().standaloneMonthName(12), QStringLiteral("décembre"));
        QCOMPARE(calendar.locale().firstDayOfWeek(), Qt::Monday);
    }

    // The access code shows one "*" a character typed.
    void accessCodeTypedAsStars()
    {
        ProgramFixture f;
        Program &p = f.start();
        // Password echo: displayText shows one * per character, 3 for abc, while the text itself
        // keeps the characters.
        auto *secret = child<QLineEdit>(p.ficheMenu(), "EditSecret");
        QTest::keyClicks(secret, QStringLiteral("abc"));
        QCOMPARE(secret->displayText(), QStringLiteral("***"));
    }

    // A long practice name is drawn smaller so that it fits the plaque whole.
    void longPracticeNameFitsThePlaque()
    {
        ProgramFixture f;
        Program &p = f.start();
        TFicheMenu &menu = p.ficheMenu();
        QVERIFY(QTest::qWaitForWindowExposed(&menu));
        auto *line = child<QLabel>(menu, "LabelCabinetPrat");
        // The point size as designed, read before a long name is set, for comparison after a short
        // one.
        const int designed = QFontInfo(line->font()).pointSize();
        Cursor *prat = p.data().practitioner();
        prat->edit();
        prat->setText(QStringLiteral("CABINET"), QStringLiteral("Maison de santé pluriprofessionnelle des Tilleuls"));
        prat->post();
        menu.FormActivate();
        QCOMPARE(line->text(), QStringLiteral("Maison de santé pluriprofessionnelle des Tilleuls"));
        // The label must stay inside the plaque panel, and its text must fit the label's content
        // width at the reduced font.
        QVERIFY(line->width() <= child<QWidget>(menu, "PanelPlaque")->width());
        QVERIFY2(QFontMetrics(line->font()).horizontalAdvance(line->text()) <= line->contentsRect().width(),
                 qPrintable(QStringLiteral("%1 > %2").arg(QFontMetrics(line->font()).horizontalAdvance(line->text()))
                                .arg(line->contentsRect().width())));
        // A short name keeps the plaque's own size.
        prat->edit();
        prat->setText(QStringLiteral("CABINET"), QStringLiteral("Cabinet"));
        prat->post();
        menu.FormActivate();
        // A short name brings back the designed size, so the shrinking does not stick.
        QCOMPARE(QFontInfo(line->font()).pointSize(), designed);
    }

    // The buttons show the program's own icon set, whose licence ships beside it.
    void buttonsShowTheShippedIcons()
    {
        ProgramFixture f;
        Program &p = f.start();
        QVERIFY(QFile::exists(QStringLiteral(":/resources/icons/README.md")));
        QVERIFY(QFile::exists(QStringLiteral(":/resources/icons/LGPL-3.txt")));
        const QList<QToolButton *> buttons = p.ficheMenu().findChildren<QToolButton *>(
            QRegularExpression(QStringLiteral("^SpeedButton")));
        // Exactly 9 SpeedButton children; each must have an icon file under pathFor.
        QCOMPARE(buttons.size(), 9);
        for (QToolButton *button : buttons) {
            const QString path = Icons::pathFor(button->objectName());
            QVERIFY2(QFile::exists(path), qPrintable(button->objectName()));
            // Compared as 48 by 48 images because QIcon has no equality; the button must render
            // the same as the file at that path.
            QCOMPARE(button->icon().pixmap(QSize(48, 48)).toImage(), QIcon(path).pixmap(QSize(48, 48)).toImage());
        }
        for (const char *name : {"ToolButtonOrdo", "ToolButtonCourrier", "ToolButtonVoir", "ToolButtonCapturer"})
            QVERIFY2(QFile::exists(Icons::pathFor(QString::fromLatin1(name))), name);
        QVERIFY(!child<QToolButton>(p.fichePa(), "ToolButtonCourrier")->icon().isNull());
    }

    void damagedDataFileIsRefusedAndLeftAlone_data()
    {
        // Two failing files: text with no SQLite header, and a valid 16-byte header followed by
        // 4096 filler bytes, so the header passes and the rest does not.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("not a database") << QByteArray("Ceci n'est pas une base de données.\n").repeated(100);
        QByteArray header("SQLite format 3\0", 16);
        QTest::newRow("damaged") << header + QByteArray(4096, '\xA5');
    }
    // Start must throw a DataError naming the file, and the file must be byte-for-byte unchanged:
    // nothing may repair or recreate it.
    void damagedDataFileIsRefusedAndLeftAlone()
    {
        QFETCH(QByteArray, content);
        ProgramFixture f;
        const QString path = f.dir.filePath(Database::fileName());
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        try {
            f.start();
            QFAIL("a damaged data file was opened");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(path), qPrintable(e.message()));
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), content);
    }

    // 300 patients with 400-character notes make a file of over 40 pages of 4096 bytes, then
    // filler overwrites three pages from the middle. The structure still reads, so start succeeds,
    // but unlocking waits for the page check. That check finds the damage, shows one message
    // naming the file and ends the program with code 1, and the file's hash must not change.
    void damagedPagesStopTheUnlocking()
    {
        ProgramFixture f;
        const QString path = f.dir.filePath(Database::fileName());
        {
            Database db(f.clock);
            db.open(f.dir.path());
            QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA synchronous=OFF")); // setup only: speed
            Cursor pa(db, QStringLiteral("PaBase"));
            pa.open();
            for (int i = 0; i < 300; ++i) {
                pa.insert();
                pa.setText(QStringLiteral("NOM"), QStringLiteral("PATIENT%1").arg(i));
                pa.setText(QStringLiteral("ATCDMED"), QString(400, u'x'));
                pa.post();
            }
        }
        {
            // Garbage over pages in the middle of the file, past the table list.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.size() > 40 * 4096);
            // Rounds the middle down to a page boundary: a 200000-byte file gives 200000 / 4096 =
            // 48, halved to 24, so writing starts at byte 98304.
            file.seek((file.size() / 4096 / 2) * 4096);
            file.write(QByteArray(3 * 4096, '\x5A'));
        }
        // SHA-256 of the whole file before start, compared once the program is gone, to prove
        // nothing was written.
        const QByteArray before = QCryptographicHash::hash([&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return file.readAll();
        }(), QCryptographicHash::Sha256);

        Program &p = f.start(); // the structure reads back: the window opens at once
        QSignalSpy ended(&p, &Program::ended);
        f.unlock();
        QCOMPARE(ended.count(), 1);
        // ended carries the exit code as its first argument.
        QCOMPARE(ended.at(0).at(0).toInt(), 1);
        QVERIFY(!child<QToolButton>(p.ficheMenu(), "SpeedButtonPa")->isEnabled());
        const auto asked = MessageBox::asked();
        QCOMPARE(asked.size(), 1);
        QVERIFY2(asked[0].text.contains(path) && asked[0].text.contains(QStringLiteral("endommagé")),
                 qPrintable(asked[0].text));
        // Destroying the program closes its connection before the file is read back.
        f.program.reset();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256), before);
    }

    // An empty currency is set at start-up: on a file whose damage only the reading of every
    // page finds, it is not written, and the message tells the truth.
    void damagedFileGetsNoCurrencyAtStartUp()
    {
        ProgramFixture f;
        const QString path = f.dir.filePath(Database::fileName());
        {
            Database db(f.clock);
            db.open(f.dir.path());
            QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA synchronous=OFF")); // setup only: speed
            // Empties the currency, so the program's first FormActivate would want to write the
            // euro sign.
            db.exec(QStringLiteral("UPDATE ListBase SET POLICE4 = ''"));
            Cursor pa(db, QStringLiteral("PaBase"));
            pa.open();
            for (int i = 0; i < 300; ++i) {
                pa.insert();
                pa.setText(QStringLiteral("NOM"), QStringLiteral("PATIENT%1").arg(i));
                pa.setText(QStringLiteral("ATCDMED"), QString(400, u'x'));
                pa.post();
            }
        }
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            file.seek((file.size() / 4096 / 2) * 4096);
            file.write(QByteArray(3 * 4096, '\x5A'));
        }
        auto hash = [&] {
            QFile file(path);
            file.open(QIODevice::ReadOnly);
            return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
        };
        const QByteArray before = hash();
        Program &p = f.start(); // the structure reads back: the window opens at once
        try {
            // FormActivate must throw instead of writing: the damage is found first, and the
            // message says the file was left unmodified.
            p.ficheMenu().FormActivate();
            QFAIL("the currency was written");
        } catch (const DataError &e) {
            QVERIFY2(e.message().contains(QStringLiteral("endommagé")) && e.message().contains(path),
                     qPrintable(e.message()));
            QVERIFY2(e.message().contains(QStringLiteral("n'a pas été modifié")), qPrintable(e.message()));
        }
        // Any message shown along the way must also be about the damage.
        for (const MessageBox::Asked &asked : MessageBox::asked())
            QVERIFY2(asked.text.contains(QStringLiteral("endommagé")), qPrintable(asked.text));
        f.program.reset();
        QCOMPARE(hash(), before);
    }

    // The reading of every page of the file waits for the main window to be on screen: it does
    // not compete with the start for the processors, and runs while the doctor types his code.
    void pageCheckBeginsOnceTheMainWindowShows()
    {
        // A first start creates the data file, so the traced second start opens a folder that
        // already holds one.
        ProgramFixture f;
        f.start();
        f.program.reset();
        const auto extension = reinterpret_cast<AutoExtension>(&tracePageCheck);
        sqlite3_auto_extension(extension);
        // qScopeGuard cancels the hook however the test leaves, a failed check included.
        const auto cancel = qScopeGuard([&] { sqlite3_cancel_auto_extension(extension); });
        Program &p = f.start();
        ExposureNote note;
        // The filter goes on the QWindow, which receives the Expose events.
        p.ficheMenu().windowHandle()->installEventFilter(&note);
        const bool exposed = QTest::qWaitForWindowExposed(&p.ficheMenu());
        // Waits for the check to begin, then asks whether the window had already been exposed at
        // that moment.
        QTRY_VERIFY(pageCheckStart().begun);
        QVERIFY(exposed);
        QVERIFY(pageCheckStart().begunWithWindowShown);
        // Unlocking must still succeed once the check has run.
        f.unlock();
        QVERIFY(child<QToolButton>(p.ficheMenu(), "SpeedButtonPa")->isEnabled());
    }

    // The access code waits for the check of every page of the file, with a progress dialog.
    void unlockingWaitsForTheCheckInView()
    {
        ProgramFixture f;
        f.start();
        f.program.reset();
        // Delays the page check by 1200 ms, so unlocking has to wait for it long enough for the
        // progress dialog to show.
        f.databaseOptions.pageCheckDelay = std::chrono::milliseconds(1200);
        Program &p = f.start();
        bool shown = false;
        // checkWaitProgress is emitted while unlocking waits; each time, the visible top-level
        // windows are searched for the ProgressVerification dialog.
        connect(&p.database(), &Database::checkWaitProgress, this, [&] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QStringLiteral("ProgressVerification") && w->isVisible())
                    shown = true;
        });
        f.unlock();
        QVERIFY(shown);
        QVERIFY(child<QToolButton>(p.ficheMenu(), "SpeedButtonPa")->isEnabled());
        // After unlocking, the dialog is gone from the top-level widgets altogether, not merely
        // hidden.
        for (QWidget *w : QApplication::topLevelWidgets())
            QVERIFY(w->objectName() != QStringLiteral("ProgressVerification"));
        // An undamaged file raises no message.
        QVERIFY(MessageBox::asked().isEmpty());
    }

    // A second Program on the same folder must fail at start with a DataError saying the data is
    // already open, while the first copy keeps its tables open.
    void aSecondCopyIsRefused()
    {
        ProgramFixture first;
        first.start();
        Program second(first.dir.path(), first.clock);
        try {
            second.start();
            QFAIL("a second copy opened the data");
        } catch (const DataError &e) {
            QVERIFY(e.message().contains(QStringLiteral("déjà ouvert")));
        }
        QVERIFY(first.program->data().practitioner()->isOpen());
    }
};

// Builds the QApplication and runs every slot; the .moc include supplies the meta-object for the
// class declared in this .cpp.
QTEST_MAIN(TestFicheMenu)
#include "tst_fichemenu.moc"
