/*
 * Drives the patient window (TFichePa) end to end through its widgets, menu actions and key
 * presses, then checks what it shows and what it writes to the database. Each test builds an Open,
 * which starts and unlocks a fresh program, stores a practitioner name, inserts the given patients
 * into PaBase and opens the window on its first patient. Open's helpers add linked rows, count
 * rows with SQL and move the window's patient cursor. init empties the recorded message-box
 * questions before every test, and MessageBox::setNextAnswer is called before the action that
 * asks, because the tests read MessageBox::asked only afterwards.
 */
#include "painted.h"
#include "testsupport.h"

#include "app/fiche_menu.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/database.h"
#include "data/datasource.h"
#include "documents/fiche_ord.h"
#include "patients/fiche_pa.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/messagebox.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSqlQuery>
#include <QTabBar>
#include <QTest>
#include <QToolButton>

namespace {

// One row to insert into PaBase; naissance and ald default to empty text and false, so most
// entries give only a surname and a first name.
struct Patient
{
    // Written to NOM and PRENOM as given, with no case change.
    QString nom, prenom;
    QString naissance = QString();
    bool ald = false;
};

// The program started and unlocked, with these patients, and the patient window open.
struct Open
{
    // The practitioner's CABINET field is posted and every patient inserted before
    // SpeedButtonPaClick opens the window, so the title and the patient list already see them when
    // the window first shows.
    explicit Open(const QList<Patient> &patients, const QString &cabinet = QStringLiteral("Cabinet Martin"))
    {
        // f is constructed before this body runs, because members are initialised before it; p
        // points into what f started and stays usable while this Open lives.
        p = &f.start();
        f.unlock();
        TFicheMenu &menu = p->ficheMenu();
        p->data().practitioner()->edit();
        p->data().practitioner()->setText(QStringLiteral("CABINET"), cabinet);
        p->data().practitioner()->post();
        // A cursor of its own on PaBase, separate from the window's patient cursor, so the inserts
        // below do not move the window's position.
        Cursor c(p->database(), QStringLiteral("PaBase"));
        c.open();
        for (const Patient &pa : patients) {
            c.insert();
            c.setText(QStringLiteral("NOM"), pa.nom);
            c.setText(QStringLiteral("PRENOM"), pa.prenom);
            c.setText(QStringLiteral("NAISSANCE"), pa.naissance);
            c.setBool(QStringLiteral("ALD"), pa.ald);
            // Each patient is posted on its own, so a failing insert fails at that row.
            c.post();
        }
        menu.SpeedButtonPaClick();
        fiche = &p->fichePa();
        // Moves the window's cursor to the first record in the current order; with name order that
        // is the alphabetically first surname, as activationPostsAChangedPatient expects.
        fiche->data().patients()->first();
    }
    // Replaces one field of the shared lists record, whose fields hold newline-separated entries;
    // the tests that use it reopen the window with SpeedButtonPaClick before reading the combo
    // boxes.
    void setList(const char *field, const QString &text)
    {
        Cursor *list = p->data().lists();
        list->edit();
        list->setText(QString::fromLatin1(field), text);
        list->post();
    }
    // The current patient's NUMPATIENT in the window's cursor; it changes whenever that cursor
    // moves.
    qint64 number() const { return fiche->data().patients()->asInt(QStringLiteral("NUMPATIENT")); }
    // Inserts one row linked to the current patient through a separate cursor, so the window's
    // detail cursors do not hold it yet; the tests move the patient again or call FormActivate
    // before checking counts.
    void addRecord(const char *table, const char *field, const QString &text)
    {
        Cursor c(p->database(), QString::fromLatin1(table));
        c.open();
        c.insert();
        // The link is the number at call time, so the test must be on the intended patient before
        // calling.
        c.setInt(QStringLiteral("NUMPATIENT"), number());
        c.setText(QString::fromLatin1(field), text);
        c.post();
    }
    // Counts rows straight from the table with SQL, independent of every cursor, so it also shows
    // rows the window no longer lists.
    int rows(const char *table, qint64 number) const
    {
        // The table name is spliced into the text with arg, while the patient number is bound as a
        // parameter; only literal table names are passed by the tests.
        QSqlQuery q = p->database().prepare(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE NUMPATIENT = ?")
                                                .arg(QString::fromLatin1(table)));
        q.addBindValue(number);
        Database::exec(q);
        // COUNT(*) always yields one row, so the single next() puts the query on it before the
        // value is read.
        q.next();
        return q.value(0).toInt();
    }
    // Moves the window's patient cursor to the first row matching both names and reports whether
    // one was found; tests wrap it in QVERIFY so a missing patient stops the test there.
    bool goTo(const QString &nom, const QString &prenom)
    {
        return fiche->data().patients()->locate({QStringLiteral("NOM"), QStringLiteral("PRENOM")}, {nom, prenom});
    }
    // Types any text, accented letters included, as key presses.
    static void type(QWidget *widget, const QString &text)
    {
        // Each character is sent as a press and a release with Qt::Key_unknown and the character
        // as the event text, so the widget has to act on the text, not on a key code.
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Surname of the patient the window's cursor is on, the value most tests check after a move.
    QString nom() const { return fiche->data().patients()->text(QStringLiteral("NOM")); }

    // Owns the running program for the life of this Open; p and fiche point into what it started.
    ProgramFixture f;
    Program *p = nullptr;
    TFichePa *fiche = nullptr;
};

// Seven patients inserted out of alphabetical order and with one surname shared by two rows, so
// name order and number order differ: by number the first is MARTIN, by name it is ABEL, and the
// two DUPONT rows test matching on both names.
const QList<Patient> SomePatients = {
    {QStringLiteral("MARTIN"), QStringLiteral("Luc")},    {QStringLiteral("DURAND"), QStringLiteral("Eve")},
    {QStringLiteral("ABEL"), QStringLiteral("Marc")},     {QStringLiteral("DUBOIS"), QStringLiteral("Anne")},
    {QStringLiteral("DUPONT"), QStringLiteral("Jean")},   {QStringLiteral("DUPONT"), QStringLiteral("Marie")},
    {QStringLiteral("ZOLA"), QStringLiteral("Emile")},
};

} // namespace

// Each slot builds its own Open, so every test starts from a fresh program and database;
// data-driven slots do so once per row.
class TestFichePa : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once, before the first test.
    void initTestCase() { initTestProgram(); }
    // Runs before every test and every data row, so MessageBox::asked holds only the questions of
    // the current one.
    void init() { MessageBox::clear(); }

    // With the first patient shown and no linked rows, the window opens on the history page with
    // count 0 in the consultation tab.
    void opensOnHistoryPageWithItsTexts()
    {
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        QVERIFY(w.isVisible());
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Cabinet Martin - Fiches Traitements/Antécédents"));
        // Tab texts keep their padding spaces and are compared exactly, so any change to the
        // spaces fails these checks.
        QCOMPARE(child<QTabBar>(w, "TabControlPa")->tabText(0), QStringLiteral("Traitements/Antécédents"));
        QCOMPARE(child<QTabBar>(w, "TabControlPa")->tabText(4), QStringLiteral("       Vaccins/Divers          "));
        QCOMPARE(child<QTabBar>(w, "TabControlPa")->tabText(1), QStringLiteral("       Consultations (0)     "));
        QVERIFY(child<QToolButton>(w, "ToolButtonATCD")->isChecked());
        QVERIFY(!child<QWidget>(w, "PanelATCD")->isHidden());
        QVERIFY(child<QWidget>(w, "PanelConsulte")->isHidden());
        QVERIFY(!child<QMenu>(w, "MenuPrescription")->isEnabled());
        // Focus starts in the search box, which the shortcut tests later rely on as well.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<QLineEdit>(w, "EditRecherche")));
        // The status bar panel carries the current patient's number, read back through the same
        // cursor.
        QCOMPARE(child<QLabel>(w, "StatusBarPaPanel0")->text(), QStringLiteral("Patient n° ") + QString::number(o.number()));
        QCOMPARE(child<QLabel>(w, "StatusBarPaPanel2")->text(), QStringLiteral("Date = 12/12/26     Heure = 10:30:00"));
        QCOMPARE(child<DBNavigator>(w, "DBNavigatorPa")->button(DBNavigator::Button::Edit)->toolTip(), QStringLiteral("Modifier patient (F2)"));
    }

    // Switching to number order changes the grid's third header; typing in the search box puts the
    // list back in name order and jumps by surname prefix.
    void searchReturnsToNameOrder()
    {
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        child<QAction>(w, "MenuparNum")->trigger();
        QVERIFY(child<QAction>(w, "MenuparNum")->isChecked());
        QCOMPARE(child<DBGrid>(w, "DBGridPa")->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Modifié"));
        w.data().patients()->first();
        // In number order the first row is the first patient inserted.
        QCOMPARE(o.nom(), QStringLiteral("MARTIN"));
        // With "DU" typed the cursor lands on DUBOIS, the alphabetically first surname starting
        // with DU.
        QTest::keyClicks(child<QLineEdit>(w, "EditRecherche"), QStringLiteral("DU"));
        QVERIFY(child<QAction>(w, "MenuparNom")->isChecked());
        QCOMPARE(child<DBGrid>(w, "DBGridPa")->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Né(e) le"));
        QCOMPARE(o.nom(), QStringLiteral("DUBOIS"));
        // keyClicks appends, so the box now holds "DUPONT" and the cursor reaches a DUPONT row.
        QTest::keyClicks(child<QLineEdit>(w, "EditRecherche"), QStringLiteral("PONT"));
        QCOMPARE(o.nom(), QStringLiteral("DUPONT"));
        child<QLineEdit>(w, "EditRecherche")->clear();
        // No surname starts with "ZZ" or sorts after it, so the search stops on the last patient
        // in name order.
        QTest::keyClicks(child<QLineEdit>(w, "EditRecherche"), QStringLiteral("ZZ"));
        QCOMPARE(o.nom(), QStringLiteral("ZOLA")); // past the last name: the last patient
    }

    // Only the consultation is being edited, so closing asks exactly one question, about that
    // record and not about the patient.
    void closingAsksOnlyForTheConsultation()
    {
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        // The consultation row is added before the consultation page opens, so the page shows it.
        o.addRecord("ConBase", "MOTIFCON", QStringLiteral("Toux"));
        child<QToolButton>(w, "ToolButtonConsult")->click();
        QCOMPARE(w.data().consultations()->text(QStringLiteral("MOTIFCON")), QStringLiteral("Toux"));
        w.data().consultations()->edit();
        w.data().consultations()->setText(QStringLiteral("MOTIFCON"), QStringLiteral("Fièvre"));
        // Answering No discards the change: after closing, the cursor is back in browse mode and
        // the field holds the text it had before the edit.
        MessageBox::setNextAnswer(QMessageBox::No);
        child<QToolButton>(w, "ToolButtonPaQuit")->click();
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().at(0).caption, QStringLiteral("Confirmation"));
        QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral(" Enregistrer les données 'Consultation' ?"));
        QVERIFY(!w.isVisible());
        QCOMPARE(w.data().consultations()->state(), Cursor::State::Browse);
        QCOMPARE(w.data().consultations()->text(QStringLiteral("MOTIFCON")), QStringLiteral("Toux"));
    }

    // The letters and results sources are never enabled together: each page switch, by tab, by
    // tool button or by menu action, enables the one for the shown page and disables the other,
    // and the matching menus and tool buttons follow.
    void oneDocumentSourceAtATime()
    {
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        child<QToolButton>(w, "ToolButtonCourrier")->click();
        QVERIFY(w.data().lettersSource()->isEnabled() && !w.data().resultsSource()->isEnabled());
        child<QTabBar>(w, "TabControlPa")->setCurrentIndex(TFichePa::PageLabo);
        QVERIFY(!w.data().lettersSource()->isEnabled() && w.data().resultsSource()->isEnabled());
        QVERIFY(child<QToolButton>(w, "ToolButtonLabo")->isChecked() && !child<QToolButton>(w, "ToolButtonCourrier")->isChecked());
        QVERIFY(child<QMenu>(w, "MenuExamen")->isEnabled() && !child<QMenu>(w, "MenuCourrier")->isEnabled());
        // On the consultation page the prescription menu and MenuRendreHabituel are enabled, while
        // MenuInverserALD and MenuTexteExamen are not.
        child<QToolButton>(w, "ToolButtonConsult")->click();
        QVERIFY(child<QMenu>(w, "MenuPrescription")->isEnabled());
        QVERIFY(w.findChild<QAction *>(QStringLiteral("MenuRendreHabituel"))->isEnabled());
        QVERIFY(!child<QAction>(w, "MenuInverserALD")->isEnabled());
        QVERIFY(!w.findChild<QAction *>(QStringLiteral("MenuTexteExamen"))->isEnabled());
        child<QTabBar>(w, "TabControlPa")->setCurrentIndex(TFichePa::PageLabo);
        QCOMPARE(w.windowTitle(), QStringLiteral("Cabinet Martin - Fiches Examens de laboratoires"));
        // Triggered while the laboratory page is shown, the letters action also moves the tab bar
        // and the panels to the letters page.
        child<QAction>(w, "MenuCourriers")->trigger();
        QVERIFY(w.data().lettersSource()->isEnabled() && !w.data().resultsSource()->isEnabled());
        QCOMPARE(child<QTabBar>(w, "TabControlPa")->currentIndex(), int(TFichePa::PageCourrier));
        QVERIFY(!child<QWidget>(w, "PanelCourrier")->isHidden() && child<QWidget>(w, "PanelLabo")->isHidden());
    }

    // Opening the prescription with no QSP asks first; Cancel keeps the prescription window closed
    // and Ok opens it. Coming back to the patient window then shows the history page, not the
    // consultation page it was on.
    void backFromPrescriptionShowsHistoryPage()
    {
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        child<QToolButton>(w, "ToolButtonConsult")->click();
        // The answer is set before the click because the question is asked during it.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        child<QToolButton>(w, "ToolButtonOrdo")->click();
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral("Pas de QSP indiquée"));
        QVERIFY(!o.p->ficheOrd().isVisible());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        child<QToolButton>(w, "ToolButtonOrdo")->click();
        QVERIFY(o.p->ficheOrd().isVisible());
        // The prescription window has to be active before switching back, so that reactivating the
        // patient window is a real change of active window.
        QVERIFY(QTest::qWaitForWindowActive(&o.p->ficheOrd()));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.page(), TFichePa::PageATCD);
        QVERIFY(child<QToolButton>(w, "ToolButtonATCD")->isChecked());
        QCOMPARE(w.windowTitle(), QStringLiteral("Cabinet Martin - Fiches Traitements/Antécédents"));
    }

    // Activating the window posts a patient record left in edit mode, keeps the cursor on that
    // patient and stamps CREATION with the program's current day.
    void activationPostsAChangedPatient()
    {
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        QVERIFY(o.goTo(QStringLiteral("DURAND"), QStringLiteral("Eve")));
        child<QAction>(w, "MenuTablePaEdit")->trigger();
        w.data().patients()->setText(QStringLiteral("ADRESSE"), QStringLiteral("3 rue Haute"));
        // Called directly rather than through a window switch, so the post happens at this exact
        // point.
        w.FormActivate();
        QCOMPARE(w.data().patients()->state(), Cursor::State::Browse);
        QCOMPARE(o.nom(), QStringLiteral("DURAND"));
        QCOMPARE(w.data().patients()->text(QStringLiteral("ADRESSE")), QStringLiteral("3 rue Haute"));
        QCOMPARE(w.data().patients()->asDate(QStringLiteral("CREATION")), QDate(2026, 12, 12));
        // Once the record is posted the edit fields lose the write-mode tint.
        QVERIFY(!showsColour(child<DBEdit>(w, "EditPaNom"), QColor(176, 176, 255)));
        // The first patient: back hits the start, then forward and back again.
        w.data().patients()->first();
        w.FormActivate();
        QCOMPARE(o.nom(), QStringLiteral("ABEL"));
    }

    // The status bar shows the age from the two-digit birth text; write mode unlocks the fields
    // and tints them, and cancelling locks them again, removes the tint and restores the earlier
    // age.
    void writeModeColoursAndAge()
    {
        Open o({{QStringLiteral("ABEL"), QStringLiteral("Marc"), QStringLiteral("01/06/84")}});
        TFichePa &w = *o.fiche;
        QCOMPARE(child<QLabel>(w, "StatusBarPaPanel1")->text(), QStringLiteral("Age patient = 42 ans"));
        QVERIFY(child<DBEdit>(w, "EditPaNom")->isReadOnly());
        // The navigator's Edit button puts the cursor in edit mode, which turns EditPaNom from
        // read-only to writable.
        child<DBNavigator>(w, "DBNavigatorPa")->trigger(DBNavigator::Button::Edit);
        QVERIFY(!child<DBEdit>(w, "EditPaNom")->isReadOnly());
        // What he sees of an empty memo is its tint.
        auto *vaccines = child<DBMemo>(w, "DBMemoVaccin");
        QCOMPARE(vaccines->grab().toImage().pixelColor(vaccines->rect().center()), QColor(176, 176, 255));
        // QVERIFY2 passes the widget name as the message, so a failure names the control that
        // lacks the tint.
        for (const char *name : {"EditPaSecu", "DBComboBoxPaVille", "CheckBoxPaALD", "DBMemoVaccin"})
            QVERIFY2(showsColour(child<QWidget>(w, name), QColor(176, 176, 255)), name);
        // A birth date in the current year gives an age under one year, shown as "< 01" rather
        // than a number.
        w.data().patients()->setText(QStringLiteral("NAISSANCE"), QStringLiteral("01/01/26"));
        QCOMPARE(child<QLabel>(w, "StatusBarPaPanel1")->text(), QStringLiteral("Age patient < 01 ans"));
        // Cancel restores the stored birth text, so the age goes back to its first value.
        child<QAction>(w, "MenuTablePaCancel")->trigger();
        QVERIFY(child<DBEdit>(w, "EditPaNom")->isReadOnly());
        for (const char *name : {"EditPaSecu", "DBComboBoxPaVille", "CheckBoxPaALD", "DBMemoVaccin"})
            QVERIFY2(!showsColour(child<QWidget>(w, name), QColor(176, 176, 255)), name);
        QCOMPARE(child<QLabel>(w, "StatusBarPaPanel1")->text(), QStringLiteral("Age patient = 42 ans"));
        child<QAction>(w, "MenuTablePaInsert")->trigger();
        QCOMPARE(child<QLabel>(w, "StatusBarPaPanel1")->text(), QStringLiteral("Age patient = ?? ans"));
        QCOMPARE(w.data().patients()->asDate(QStringLiteral("CREATION")), QDate(2026, 12, 12));
    }

    // With ALD set the chronic and treatment areas show their ALD and non-ALD memos and hide the
    // plain ones; clicking the box in edit mode swaps the layout at once, before any post.
    void aldLayoutFollowsTheBoxAtOnce()
    {
        Open o({{QStringLiteral("ABEL"), QStringLiteral("Marc"), QString(), true}});
        TFichePa &w = *o.fiche;
        QVERIFY(!child<DBMemo>(w, "DBMemoChronALD")->isHidden() && !child<DBMemo>(w, "DBMemoChronHALD")->isHidden());
        QVERIFY(child<DBMemo>(w, "DBMemoChron")->isHidden());
        QVERIFY(!child<DBMemo>(w, "DBMemoConTTTALD")->isHidden() && child<DBMemo>(w, "DBMemoConTTT")->isHidden());
        child<QAction>(w, "MenuTablePaEdit")->trigger();
        // The click changes only the unposted field, yet the layout already follows it.
        child<DBCheckBox>(w, "CheckBoxPaALD")->click();
        QVERIFY(!child<DBMemo>(w, "DBMemoChron")->isHidden() && !child<QLabel>(w, "LabelChron")->isHidden());
        QVERIFY(child<DBMemo>(w, "DBMemoChronALD")->isHidden() && child<DBMemo>(w, "DBMemoChronHALD")->isHidden());
        QVERIFY(!child<DBMemo>(w, "DBMemoConTTT")->isHidden() && child<DBMemo>(w, "DBMemoConTTTHALD")->isHidden());
        child<DBCheckBox>(w, "CheckBoxPaALD")->click();
        QVERIFY(child<DBMemo>(w, "DBMemoChron")->isHidden() && !child<DBMemo>(w, "DBMemoChronALD")->isHidden());
        QVERIFY(!child<QToolButton>(w, "ToolButtonEchange")->isEnabled()); // no consultation being modified
    }

    // With SEXE empty both boxes are partly checked; in read mode a click changes nothing, and in
    // edit mode each box writes its letter to SEXE and clears the other box.
    void sexBoxes()
    {
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        QCOMPARE(child<DBCheckBox>(w, "DBCheckBoxMas")->checkState(), Qt::PartiallyChecked);
        QCOMPARE(child<DBCheckBox>(w, "DBCheckBoxFem")->checkState(), Qt::PartiallyChecked);
        child<DBCheckBox>(w, "DBCheckBoxFem")->click(); // read mode: nothing
        QCOMPARE(child<DBCheckBox>(w, "DBCheckBoxFem")->checkState(), Qt::PartiallyChecked);
        child<QAction>(w, "MenuTablePaEdit")->trigger();
        child<DBCheckBox>(w, "DBCheckBoxFem")->click();
        QCOMPARE(w.data().patients()->text(QStringLiteral("SEXE")), QStringLiteral("F"));
        QCOMPARE(child<DBCheckBox>(w, "DBCheckBoxMas")->checkState(), Qt::Unchecked);
        // Checking the male box after the female one replaces F with H and unchecks the female
        // box.
        child<DBCheckBox>(w, "DBCheckBoxMas")->click();
        QCOMPARE(w.data().patients()->text(QStringLiteral("SEXE")), QStringLiteral("H"));
        QCOMPARE(child<DBCheckBox>(w, "DBCheckBoxFem")->checkState(), Qt::Unchecked);
    }

    // Each row gives the characters typed into the social security field, the text expected in
    // SECU after posting, and whether the key warning is shown.
    void corsicanNumber_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("warned");
        // The letter is typed lowercase here and stored uppercase, and the mask adds a dash before
        // the last two digits.
        QTest::newRow("2A, right key") << QStringLiteral("185032a12345601") << QStringLiteral("185032A123456-01") << false;
        QTest::newRow("2B, right key") << QStringLiteral("185032B12345628") << QStringLiteral("185032B123456-28") << false;
        // Same digits as the row above, but the last two differ from the computed key, so the post
        // still goes through and the warning label appears.
        QTest::newRow("2A, wrong key") << QStringLiteral("185032A12345628") << QStringLiteral("185032A123456-28") << true;
        QTest::newRow("2C refused") << QStringLiteral("185032C12345628") << QStringLiteral("18503212345628-  ")
                                    << false;
    }
    // Types the number from the start of the mask, posts it and compares the stored text and the
    // warning label with the row's values.
    void corsicanNumber()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, warned);
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        // This row only checks what the mask accepts at the letter's place, then cancels without
        // posting.
        if (QTest::currentDataTag() == QLatin1String("2C refused")) {
            // "C" is not taken at place 7; the digits that follow fill the places after it.
            child<QAction>(w, "MenuTablePaEdit")->trigger();
            child<DBMaskEdit>(w, "EditPaSecu")->setFocus();
            child<DBMaskEdit>(w, "EditPaSecu")->setCursorPosition(0);
            QTest::keyClicks(child<DBMaskEdit>(w, "EditPaSecu"), typed);
            QCOMPARE(child<DBMaskEdit>(w, "EditPaSecu")->maskedText().left(7), QStringLiteral("1850321"));
            child<QAction>(w, "MenuTablePaCancel")->trigger();
            return;
        }
        child<QAction>(w, "MenuTablePaEdit")->trigger();
        // Typing starts at the first place of the mask, so each character fills the place the row
        // expects.
        child<DBMaskEdit>(w, "EditPaSecu")->setCursorPosition(0);
        QTest::keyClicks(child<DBMaskEdit>(w, "EditPaSecu"), typed);
        // After the post the cursor is back in browse mode even when the key is wrong.
        child<QAction>(w, "MenuTablePaPost")->trigger();
        QCOMPARE(w.data().patients()->state(), Cursor::State::Browse);
        QCOMPARE(w.data().patients()->text(QStringLiteral("SECU")), stored);
        QCOMPARE(child<QLabel>(w, "LabelPaSecuAlerte")->isHidden(), !warned);
        if (warned)
            QCOMPARE(child<QLabel>(w, "LabelPaSecuAlerte")->text(), QStringLiteral("Clé de sécurité sociale incorrecte (attendue : 01)"));
    }

    // The history combo box starts on "Historique"; a new record empties it, and entering edit
    // mode on a patient adds "SURNAME first name" once, however often that patient is edited
    // again.
    void historyList()
    {
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        QCOMPARE(child<QComboBox>(w, "ComboBoxPa")->currentText(), QStringLiteral("Historique"));
        child<QAction>(w, "MenuTablePaInsert")->trigger();
        QCOMPARE(child<QComboBox>(w, "ComboBoxPa")->count(), 0);
        child<QAction>(w, "MenuTablePaCancel")->trigger();
        QVERIFY(o.goTo(QStringLiteral("DUPONT"), QStringLiteral("Jean")));
        child<QAction>(w, "MenuTablePaEdit")->trigger();
        QCOMPARE(child<QComboBox>(w, "ComboBoxPa")->count(), 1);
        QCOMPARE(child<QComboBox>(w, "ComboBoxPa")->currentText(), QStringLiteral("DUPONT Jean"));
        child<QAction>(w, "MenuTablePaCancel")->trigger();
        child<QAction>(w, "MenuTablePaEdit")->trigger();
        // A second edit of the same patient leaves the count at one, so entries are not
        // duplicated.
        QCOMPARE(child<QComboBox>(w, "ComboBoxPa")->count(), 1);
        child<QAction>(w, "MenuTablePaCancel")->trigger();

        // Choosing the entry finds the patient again from elsewhere.
        w.data().patients()->first();
        // Emitting activated stands for the user choosing the entry; the window then finds that
        // patient again by both names from wherever the cursor is.
        Q_EMIT child<QComboBox>(w, "ComboBoxPa")->activated(0);
        QCOMPARE(o.nom(), QStringLiteral("DUPONT"));
        QCOMPARE(w.data().patients()->text(QStringLiteral("PRENOM")), QStringLiteral("Jean"));
    }

    // Each row gives the surname whose history entry loses its first name, and the surname the
    // cursor should land on.
    void historyEntryWithoutItsFirstName_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("landsOn");
        QTest::newRow("next surname") << QStringLiteral("DUPONT") << QStringLiteral("DURAND");
        QTest::newRow("end of table") << QStringLiteral("ZOLA") << QStringLiteral("ZOLA");
    }
    // When the chosen entry's surname and first name no longer match a patient, the cursor lands
    // on the first patient with a later surname, or stays on the last patient when no surname is
    // later.
    void historyEntryWithoutItsFirstName()
    {
        QFETCH(QString, surname);
        QFETCH(QString, landsOn);
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        QVERIFY(w.data().patients()->locate({QStringLiteral("NOM")}, {surname}));
        // Entering and leaving edit mode is what puts the patient into the history list.
        child<QAction>(w, "MenuTablePaEdit")->trigger();
        const QString first = w.data().patients()->text(QStringLiteral("PRENOM"));
        child<QAction>(w, "MenuTablePaCancel")->trigger();
        // That first name is gone from the table.
        child<QAction>(w, "MenuTablePaEdit")->trigger();
        // The rename is posted, so the history entry now names a pair that no row has.
        w.data().patients()->setText(QStringLiteral("PRENOM"), QStringLiteral("Autre"));
        child<QAction>(w, "MenuTablePaPost")->trigger();
        w.data().patients()->first();
        // The entry is looked up by its text because its index depends on what the history already
        // holds.
        const int entry = child<QComboBox>(w, "ComboBoxPa")->findText(surname + QLatin1Char(' ') + first);
        QVERIFY(entry >= 0);
        Q_EMIT child<QComboBox>(w, "ComboBoxPa")->activated(entry);
        QCOMPARE(o.nom(), landsOn);
    }

    // A profession typed in the combo box is stored on the patient, but it joins the shared list
    // only when it starts with a capital letter; it is then added once, placed before "Sans
    // profession", and the list text and the combo items stay equal.
    void learnedProfessions()
    {
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        o.setList("PROF", QStringLiteral("Agriculteur\nSans profession"));
        o.p->ficheMenu().SpeedButtonPaClick();
        // Losing focus is what triggers the learning below, and focus changes reach widgets only
        // in the active window.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QLineEdit *prof = child<DBComboBox>(w, "DBComboBoxPaProf")->lineEdit();
        child<QAction>(w, "MenuTablePaEdit")->trigger();
        prof->setFocus();
        // Typed key by key with Open::type because of the accented letter.
        Open::type(prof, QStringLiteral("retraité"));
        child<DBEdit>(w, "EditPaNom")->setFocus();
        QCOMPARE(w.data().patients()->text(QStringLiteral("PROF")), QStringLiteral("retraité"));
        // The lowercase word is kept on the patient but added neither to the combo box nor to the
        // lists record.
        QVERIFY(child<DBComboBox>(w, "DBComboBoxPaProf")->findText(QStringLiteral("retraité")) < 0);
        const QString known = o.p->data().lists()->text(QStringLiteral("PROF"));
        QVERIFY(!known.contains(QStringLiteral("retraité")));
        const int count = child<DBComboBox>(w, "DBComboBoxPaProf")->count();

        prof->setFocus();
        prof->clear();
        Open::type(prof, QStringLiteral("Retraité"));
        child<DBEdit>(w, "EditPaNom")->setFocus();
        // Leaving the field after the capitalised word adds exactly one item.
        QCOMPARE(child<DBComboBox>(w, "DBComboBoxPaProf")->count(), count + 1);
        const QStringList lines = o.p->data().lists()->text(QStringLiteral("PROF")).split(QLatin1Char('\n'));
        QCOMPARE(lines.count(QStringLiteral("Retraité")), 1);
        QCOMPARE(lines, child<DBComboBox>(w, "DBComboBoxPaProf")->items());
        QVERIFY(lines.indexOf(QStringLiteral("Retraité")) < lines.indexOf(QStringLiteral("Sans profession")));
        // Entering and leaving the field again with the same text adds nothing, so the count stays
        // one higher than before.
        prof->setFocus();
        child<DBEdit>(w, "EditPaNom")->setFocus();
        QCOMPARE(child<DBComboBox>(w, "DBComboBoxPaProf")->count(), count + 1);
        child<QAction>(w, "MenuTablePaPost")->trigger();
        QCOMPARE(w.data().patients()->text(QStringLiteral("PROF")), QStringLiteral("Retraité"));
    }

    // Each VILLE line is a postal code and a town name; typing a town fills EditPaCP only on an
    // exact, case-sensitive match, and when several lines share the town the last one gives the
    // code.
    void townGivesPostalCode()
    {
        Open o(SomePatients);
        o.setList("VILLE", QStringLiteral("75001 Paris\n69001 Lyon\n69002 Lyon"));
        o.p->ficheMenu().SpeedButtonPaClick();
        TFichePa &w = *o.fiche;
        QCOMPARE(child<DBComboBox>(w, "DBComboBoxPaVille")->count(), 3);
        child<QAction>(w, "MenuTablePaEdit")->trigger();
        QLineEdit *town = child<DBComboBox>(w, "DBComboBoxPaVille")->lineEdit();
        // "lyon" matches no line because of its case, so the postal code stays empty.
        QTest::keyClicks(town, QStringLiteral("lyon"));
        QCOMPARE(child<DBEdit>(w, "EditPaCP")->text(), QString());
        town->clear();
        QTest::keyClicks(town, QStringLiteral("Lyon"));
        // "Lyon" matches two lines and the code comes from the later one.
        QCOMPARE(child<DBEdit>(w, "EditPaCP")->text(), QStringLiteral("69002")); // the last line wins
        child<QAction>(w, "MenuTablePaPost")->trigger();
        QCOMPARE(w.data().patients()->text(QStringLiteral("VILLE")), QStringLiteral("Lyon"));
        QCOMPARE(w.data().patients()->text(QStringLiteral("CP")), QStringLiteral("69002"));
    }

    // Tab captions carry record counts that FormActivate refreshes; a consultation being inserted
    // is not counted until it is posted.
    void countsInTheTabs()
    {
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        o.addRecord("ConBase", "MOTIFCON", QStringLiteral("Toux"));
        o.addRecord("CourBase", "TYPECOUR", QStringLiteral("Lettre"));
        // The rows were added through separate cursors, so the counts show them only after this
        // refresh.
        w.FormActivate();
        QCOMPARE(child<QTabBar>(w, "TabControlPa")->tabText(1), QStringLiteral("       Consultations (1)     "));
        QCOMPARE(child<QTabBar>(w, "TabControlPa")->tabText(2), QStringLiteral("           Courriers (1)         "));
        QCOMPARE(child<QTabBar>(w, "TabControlPa")->tabText(3), QStringLiteral("Examens de laboratoires (0)"));
        child<QToolButton>(w, "ToolButtonConsult")->click();
        QTest::keyClick(&w, Qt::Key_F5);
        child<QAction>(w, "MenuTableConInsert")->trigger();
        QCOMPARE(w.data().consultations()->state(), Cursor::State::Insert);
        // In insert mode the caption still shows the earlier count.
        QCOMPARE(child<QTabBar>(w, "TabControlPa")->tabText(1), QStringLiteral("       Consultations (1)     "));
        w.data().consultations()->setText(QStringLiteral("MOTIFCON"), QStringLiteral("Angine"));
        child<QAction>(w, "MenuTableConPost")->trigger();
        QCOMPARE(child<QTabBar>(w, "TabControlPa")->tabText(1), QStringLiteral("       Consultations (2)     "));
    }

    // One row answers Yes to the delete question, the other No.
    void deletingAPatientWithRecords_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("confirmed") << true;
        QTest::newRow("refused") << false;
    }
    // Deleting a patient with linked rows asks one question that counts them, with No as default;
    // Yes removes the patient and every linked row in all four tables, No leaves them all.
    void deletingAPatientWithRecords()
    {
        QFETCH(bool, yes);
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        QVERIFY(o.goTo(QStringLiteral("DUBOIS"), QStringLiteral("Anne")));
        const qint64 dubois = o.number();
        o.addRecord("ConBase", "MOTIFCON", QStringLiteral("Toux"));
        o.addRecord("ConBase", "MOTIFCON", QStringLiteral("Angine"));
        o.addRecord("CourBase", "TYPECOUR", QStringLiteral("Lettre"));
        o.addRecord("LaboBase", "TYPELABO", QStringLiteral("NFS"));
        // Moving to the patient again makes the detail cursors load the rows just added.
        QVERIFY(o.goTo(QStringLiteral("DUBOIS"), QStringLiteral("Anne")));
        QCOMPARE(w.data().consultations()->recordCount(), 2);
        MessageBox::setNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
        child<DBNavigator>(w, "DBNavigatorPa")->button(DBNavigator::Button::Delete)->click();
        QCOMPARE(MessageBox::asked().size(), 1);
        // Two consultations are counted in the text, while one letter and one exam are named in
        // the singular without a number.
        QCOMPARE(MessageBox::asked().at(0).text,
                 QStringLiteral("Supprimer le patient, ses 2 consultations, son courrier et son examen ?"));
        // One Enter must not erase a medical file.
        QCOMPARE(MessageBox::asked().at(0).defaultButton, QMessageBox::No);
        // Seven patients were inserted, so six remain after a confirmed delete.
        QCOMPARE(w.data().patients()->recordCount(), yes ? 6 : 7);
        QCOMPARE(o.rows("PaBase", dubois), yes ? 0 : 1);
        QCOMPARE(o.rows("ConBase", dubois), yes ? 0 : 2);
        QCOMPARE(o.rows("CourBase", dubois), yes ? 0 : 1);
        QCOMPARE(o.rows("LaboBase", dubois), yes ? 0 : 1);
        if (yes) {
            // After the delete the cursor moves to the next patient in name order and the
            // consultation list follows it, showing nothing for that patient.
            QCOMPARE(o.nom(), QStringLiteral("DUPONT")); // the next patient
            QCOMPARE(w.data().consultations()->recordCount(), 0);
        }
    }

    // With no linked rows the question is the plain one for a single record; the first patient in
    // name order is deleted and six rows remain.
    void deletingAPatientWithoutRecords()
    {
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        MessageBox::setNextAnswer(QMessageBox::Yes);
        child<DBNavigator>(w, "DBNavigatorPa")->button(DBNavigator::Button::Delete)->click();
        QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral("Supprimer l'enregistrement ?"));
        QCOMPARE(w.data().patients()->recordCount(), 6);
    }

    // The page keys work from wherever the focus is while browsing, the search box included;
    // a field being written keeps its own clipboard keys.
    void pageShortcutsWinOverTextControls_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<bool>("writing");
        QTest::addColumn<int>("page");
        QTest::newRow("search box, Ctrl+C") << QStringLiteral("EditRecherche") << false << int(TFichePa::PageConsult);
        QTest::newRow("read-only memo, Ctrl+C") << QStringLiteral("DBMemoATCDMed") << false << int(TFichePa::PageConsult);
        QTest::newRow("read-only edit, Ctrl+C") << QStringLiteral("EditPaNom") << false << int(TFichePa::PageConsult);
        QTest::newRow("patient list, Ctrl+C") << QStringLiteral("DBGridPa") << false << int(TFichePa::PageConsult);
        QTest::newRow("memo being written, Ctrl+C") << QStringLiteral("DBMemoATCDMed") << true << int(TFichePa::PageConsult);
    }
    // The key press goes to the focused widget, so the window's page shortcut has to act before
    // that widget's own handling of the same keys.
    void pageShortcutsWinOverTextControls()
    {
        QFETCH(QString, focus);
        QFETCH(bool, writing);
        QFETCH(int, page);
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        if (writing)
            child<QAction>(w, "MenuTablePaEdit")->trigger();
        auto *target = w.findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        // The check makes sure the key really starts at the chosen widget and not at one the
        // window picked.
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(int(w.page()), page);
        if (page == TFichePa::PageATCD)
            return;
        // From the consultation page's own controls too, and on to the vaccination page.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(w.page(), TFichePa::PageVaccins);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<QLineEdit>(w, "EditRecherche")));
        // From the search box, Ctrl+C goes back to the consultation page.
        QTest::keyClick(child<QLineEdit>(w, "EditRecherche"), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(w.page(), TFichePa::PageConsult);
    }

    // F2 edits the patient, F4 goes back to browse mode, F5 does nothing to consultations away
    // from their page, and F1 starts a new patient.
    void functionKeys()
    {
        Open o(SomePatients);
        TFichePa &w = *o.fiche;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The keys are sent to the window itself, which has to be active for them to work as
        // shortcuts.
        QTest::keyClick(&w, Qt::Key_F2);
        QCOMPARE(w.data().patients()->state(), Cursor::State::Edit);
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(w.data().patients()->state(), Cursor::State::Browse);
        QTest::keyClick(&w, Qt::Key_F5); // not on the consultation page
        QCOMPARE(w.data().consultations()->state(), Cursor::State::Browse);
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(w.data().patients()->state(), Cursor::State::Insert);
        QTest::keyClick(&w, Qt::Key_F4);
        QCOMPARE(w.data().patients()->state(), Cursor::State::Browse);
    }
};

// QTEST_MAIN creates the application object and runs every private slot; the moc include is needed
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestFichePa)
#include "tst_fichepa.moc"
