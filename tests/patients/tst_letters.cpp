/*
 * Tests the letter and laboratory-result pages of the patient window: author panels, alert lights
 * and the three-state alert box, learned type lists, the correspondent editor, the result date
 * picker, captures to the clip window and the questions asked on closing. Each test builds its own
 * PatientWindow and reaches the window through o.w, the data module through o.data() and the
 * program through o.p. Records are seeded with PatientWindow::write and PatientWindow::add, and
 * changes are typed with PatientWindow::type or read back from a table column with o.stored.
 * Answers for message boxes are queued with MessageBox::setNextAnswer before the action that
 * raises them, and the boxes raised are read back from MessageBox::asked().
 */
#include "painted.h"
#include "patientwindow.h"

#include "data/datasource.h"
#include "patients/fiche_pa_documentpage.h"
#include "documents/fiche_clip.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTextCursor>
#include <QToolButton>

namespace {

// Every correspondent gets the same speciality, address, postal code and first phone; only the
// name and town vary, so tests tell two correspondents apart by the town shown in the author label
// (Lyon or Paris).
void addCorrespondent(PatientWindow &o, const QString &nom, const QString &ville = QStringLiteral("Lyon"))
{
    PatientWindow::write(o.data().correspondents(),
                         {{"NOM", nom}, {"SPECIALITE", QStringLiteral("Cardiologue")},
                          {"ADRESSE", QStringLiteral("2 place Bellecour")}, {"CP", QStringLiteral("69002")},
                          {"VILLE", ville}, {"TEL1", QStringLiteral("04 78 00 00 01")}},
                         true);
}

} // namespace

// No window is shared between slots, so no test sees records or page choices left by another.
class TestLetters : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before all the slots, ahead of any PatientWindow being built.
    void initTestCase() { initTestProgram(); }
    // Clears the recorded boxes so that asked() holds only those raised by the test now running.
    void init() { MessageBox::clear(); }

    // A letter whose author matches a correspondent shows the panel with that correspondent's
    // address and phone; write mode allows a different author to be chosen and stored; once the
    // correspondent is deleted, the letter keeps its author name but shows the empty panel.
    void authorDetailsThenDeletedAuthor()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        addCorrespondent(o, QStringLiteral("DUPONT"));
        addCorrespondent(o, QStringLiteral("ZOLA"), QStringLiteral("Paris"));
        child<QToolButton>(w, "ToolButtonCourrier")->click();
        // The author DUPONT matches the first correspondent, so the panel with details is
        // expected.
        PatientWindow::add(o.data().letters(), {{"AUTEURCOUR", QStringLiteral("DUPONT")}, {"TYPECOUR", QStringLiteral("Compte rendu")}});
        QVERIFY(child<QWidget>(w, "PanelCourAvec")->isVisible());
        QVERIFY(!child<QWidget>(w, "PanelCourSans")->isVisible());
        QVERIFY(child<QLabel>(w, "LabelAuteurCour")->text().contains(QStringLiteral("2 place Bellecour")));
        QVERIFY(child<QLabel>(w, "LabelAuteurCour")->text().contains(QStringLiteral("Tél 1 : 04 78 00 00 01")));
        QCOMPARE(child<DBComboBox>(w, "DBComboBoxCourAuteur")->currentText(), QStringLiteral("DUPONT"));

        // Another author chosen in write mode shows that correspondent.
        QTest::keyClick(&w, Qt::Key_F9);
        // In write mode the lookup box takes the place of the plain author box, and the test
        // checks that only one of the two is visible.
        auto *authors = child<DBLookupComboBox>(w, "DBLookupComboBoxCourAuteur");
        QVERIFY(authors->isVisible() && !child<DBComboBox>(w, "DBComboBoxCourAuteur")->isVisible());
        authors->setCurrentIndex(authors->findText(QStringLiteral("ZOLA")));
        // setCurrentIndex does not emit activated, so the signal is emitted by hand to follow the
        // path of a choice made with the mouse.
        Q_EMIT authors->activated(authors->currentIndex());
        QVERIFY(child<QLabel>(w, "LabelAuteurCour")->text().contains(QStringLiteral("Paris")));
        // F10 posts the letter; the stored column then shows the author chosen, not the one the
        // letter was seeded with.
        QTest::keyClick(&w, Qt::Key_F10);
        QCOMPARE(o.stored("CourBase", "AUTEURCOUR"), QStringLiteral("ZOLA"));

        // The author's record deleted: the letter keeps its author, with the empty panel.
        QVERIFY(o.data().correspondents()->locate({QStringLiteral("NOM")}, {QStringLiteral("ZOLA")}));
        o.data().correspondents()->remove();
        // The page is told of the change directly, so the check that follows does not wait for any
        // signal from the removal.
        child<DocumentPage>(w, "PanelCourrier")->DataSourceDataChange();
        QVERIFY(!child<QWidget>(w, "PanelCourAvec")->isVisible());
        QVERIFY(child<QWidget>(w, "PanelCourSans")->isVisible());
        QCOMPARE(child<DBComboBox>(w, "DBComboBoxCourAuteur")->currentText(), QStringLiteral("ZOLA"));
    }

    // Letters and results share the correspondents cursor: each page, once shown again, moves that
    // cursor back to its own author, DUPONT (Lyon) on letters and ZOLA (Paris) on results.
    void eachPageKeepsItsOwnAuthor()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        addCorrespondent(o, QStringLiteral("DUPONT"), QStringLiteral("Lyon"));
        addCorrespondent(o, QStringLiteral("ZOLA"), QStringLiteral("Paris"));
        child<QToolButton>(w, "ToolButtonCourrier")->click();
        PatientWindow::add(o.data().letters(), {{"AUTEURCOUR", QStringLiteral("DUPONT")}});
        child<QToolButton>(w, "ToolButtonLabo")->click();
        PatientWindow::add(o.data().results(), {{"AUTEURLABO", QStringLiteral("ZOLA")}});
        QVERIFY(child<QLabel>(w, "LabelAuteurLabo")->text().contains(QStringLiteral("Paris")));
        child<QToolButton>(w, "ToolButtonCourrier")->click();
        QCOMPARE(o.data().correspondents()->text(QStringLiteral("NOM")), QStringLiteral("DUPONT"));
        QVERIFY(child<QLabel>(w, "LabelAuteurCour")->text().contains(QStringLiteral("Lyon")));
        child<QToolButton>(w, "ToolButtonLabo")->click();
        QCOMPARE(o.data().correspondents()->text(QStringLiteral("NOM")), QStringLiteral("ZOLA"));
        QVERIFY(child<QWidget>(w, "PanelLaboAvec")->isVisible());
    }

    // The author is matched with case taken into account: a correspondent stored as "Dupont" does
    // not match a letter by "DUPONT", so the empty panel is shown.
    void authorMatchedExactly()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        addCorrespondent(o, QStringLiteral("Dupont"));
        child<QToolButton>(w, "ToolButtonCourrier")->click();
        PatientWindow::add(o.data().letters(), {{"AUTEURCOUR", QStringLiteral("DUPONT")}});
        QVERIFY(!child<QWidget>(w, "PanelCourAvec")->isVisible());
        QVERIFY(child<QWidget>(w, "PanelCourSans")->isVisible());
    }

    // The mark is stored as text: "Vrai" reads as checked, "Faux" as unchecked, and a null string
    // leaves the box grey, with both lights disabled.
    void alertLights_data()
    {
        QTest::addColumn<QString>("mark");
        QTest::addColumn<bool>("red");
        QTest::addColumn<bool>("lightsEnabled");
        QTest::newRow("checked") << QStringLiteral("Vrai") << true << true;
        QTest::newRow("unchecked") << QStringLiteral("Faux") << false << true;
        QTest::newRow("grey") << QString() << false << false;
    }
    // Seeds one result with the row's mark and checks the two lights and the alert box against it.
    void alertLights()
    {
        QFETCH(QString, mark);
        QFETCH(bool, red);
        QFETCH(bool, lightsEnabled);
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonLabo")->click();
        Cursor *results = o.data().results();
        results->insert();
        // A result just inserted reads false before any mark is set, whatever the row.
        QCOMPARE(results->asBool(QStringLiteral("MARQLABO")), false);
        results->setText(QStringLiteral("MARQLABO"), mark);
        results->post();
        auto *redLight = child<QToolButton>(w, "SpeedButtonLaboRouge");
        auto *greenLight = child<QToolButton>(w, "SpeedButtonLaboVert");
        // Red is enabled only for a checked mark, green only for an unchecked one, and neither is
        // enabled for the grey row.
        QCOMPARE(redLight->isEnabled(), lightsEnabled && red);
        QCOMPARE(greenLight->isEnabled(), lightsEnabled && !red);
        // Visibility is compared only when the lights are enabled; for the grey row only the
        // disabled state is checked.
        if (lightsEnabled) {
            QCOMPARE(redLight->isVisible(), red);
            QCOMPARE(greenLight->isVisible(), !red);
        }
        QCOMPARE(child<DBCheckBox>(w, "DBCheckBoxLabo")->checkState(),
                 mark.isEmpty() ? Qt::PartiallyChecked : red ? Qt::Checked : Qt::Unchecked);
    }

    // A new letter starts with the green light showing; checking the alert swaps it for the red
    // one, and posting hides the alert box and stores a mark that reads true.
    void checkingTheAlertTurnsTheLightRed()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonCourrier")->click();
        child<DBNavigator>(w, "DBNavigatorCour")->button(DBNavigator::Button::Insert)->click();
        // Inserting a letter puts the focus on its date field.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<DBEdit>(w, "DBEditCourDate")));
        QVERIFY(child<QToolButton>(w, "SpeedButtonCourVert")->isVisible());
        auto *alert = child<DBCheckBox>(w, "DBCheckBoxCour");
        QVERIFY(alert->isVisible());
        alert->click();
        QVERIFY(child<QToolButton>(w, "SpeedButtonCourRouge")->isVisible());
        QVERIFY(!child<QToolButton>(w, "SpeedButtonCourVert")->isVisible());
        QTest::keyClick(&w, Qt::Key_F10);
        // The alert box is visible while the letter is being written and hidden once F10 has
        // posted it.
        QVERIFY(!alert->isVisible());
        QCOMPARE(o.stored("CourBase", "MARQCOUR").isEmpty(), false);
        QVERIFY(o.data().letters()->asBool(QStringLiteral("MARQCOUR")));
    }

    // A type the list does not hold, typed into a letter's type box, is added to the LETTRES list
    // in order of names, and the EXAMENS list stays as it was.
    void learnedTypesAreKeptSorted()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        PatientWindow::write(o.data().lists(), {{"LETTRES", QStringLiteral("Compte rendu\nRadio")}});
        const QString examinations = o.data().lists()->text(QStringLiteral("EXAMENS"));
        // The lists are written first and the window prepared after, the order this test relies on
        // for the type box to start from them.
        w.prepareForShow();
        child<QToolButton>(w, "ToolButtonCourrier")->click();
        child<DBNavigator>(w, "DBNavigatorCour")->button(DBNavigator::Button::Insert)->click();
        auto *type = child<DBComboBox>(w, "DBComboBoxCourType");
        type->setFocus();
        PatientWindow::type(type->lineEdit(), QStringLiteral("Echographie"));
        // Moving the focus away from the type box is enough to learn the type: the list is checked
        // here, before F10 posts the letter.
        child<DBMemo>(w, "DBMemoCourTexte")->setFocus();
        QCOMPARE(o.data().lists()->text(QStringLiteral("LETTRES")), QStringLiteral("Compte rendu\nEchographie\nRadio"));
        QCOMPARE(o.data().lists()->text(QStringLiteral("EXAMENS")), examinations);
        QTest::keyClick(&w, Qt::Key_F10);
        QCOMPARE(o.stored("CourBase", "TYPECOUR"), QStringLiteral("Echographie"));
    }

    // A type learned on a page is added to the list as it is stored now: what the settings
    // page added meanwhile stays, and the list is in the order of names.
    void learningATypeKeepsTheStoredList_data()
    {
        QTest::addColumn<bool>("letters");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("addedInSettings");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("learned");
        // Example: stored "Compte rendu, Radio"; the settings page adds "Adressage" and "Bilan" is
        // then typed; the result keeps both additions and sorts them in: Adressage, Bilan, Compte
        // rendu, Radio.
        QTest::newRow("letter type added in the settings")
            << true << QStringLiteral("Compte rendu\nRadio") << QStringLiteral("Adressage") << QStringLiteral("Bilan")
            << QStringList{QStringLiteral("Adressage"), QStringLiteral("Bilan"), QStringLiteral("Compte rendu"),
                           QStringLiteral("Radio")};
        QTest::newRow("examination type added in the settings")
            << false << QStringLiteral("NFS\nTSH") << QStringLiteral("Ionogramme") << QStringLiteral("Glycémie")
            << QStringList{QStringLiteral("Glycémie"), QStringLiteral("Ionogramme"), QStringLiteral("NFS"),
                           QStringLiteral("TSH")};
        // Already stored: the list stays as the settings page wrote it.
        QTest::newRow("the type typed was added in the settings")
            << true << QStringLiteral("Compte rendu\nRadio") << QStringLiteral("Bilan") << QStringLiteral("Bilan")
            << QStringList{QStringLiteral("Compte rendu"), QStringLiteral("Radio"), QStringLiteral("Bilan")};
        // "Échodoppler" is sorted before "Radio", as if its É were an E; sorting by character
        // codes would put it after "Scanner".
        QTest::newRow("accented letter sorted as names are")
            << true << QStringLiteral("Radio\nScanner") << QString() << QStringLiteral("Échodoppler")
            << QStringList{QStringLiteral("Échodoppler"), QStringLiteral("Radio"), QStringLiteral("Scanner")};
        // "Écho-cœur" falls between "Créatinine" and "EFR": its É counts as E, and "Echo" comes
        // before "EFR" once case is ignored.
        QTest::newRow("accented examination sorted as names are")
            << false << QStringLiteral("Créatinine\nEFR\nFerritine") << QString() << QStringLiteral("Écho-cœur")
            << QStringList{QStringLiteral("Créatinine"), QStringLiteral("Écho-cœur"), QStringLiteral("EFR"),
                           QStringLiteral("Ferritine")};
        // The lower-case "bilirubine" sorts between "Albumine" and "CRP"; an order that took case
        // into account would put it last.
        QTest::newRow("case ignored")
            << false << QStringLiteral("Albumine\nCRP") << QString() << QStringLiteral("bilirubine")
            << QStringList{QStringLiteral("Albumine"), QStringLiteral("bilirubine"), QStringLiteral("CRP")};
    }
    // Learns one type on the letter or result page, after an optional addition made through the
    // settings page, and checks both the stored list and the items the box shows.
    void learningATypeKeepsTheStoredList()
    {
        QFETCH(bool, letters);
        QFETCH(QString, stored);
        QFETCH(QString, addedInSettings);
        QFETCH(QString, typed);
        QFETCH(QStringList, learned);
        // The row picks the list column, and kind gives the prefix used in the page's widget
        // names, such as DBNavigatorCour or DBComboBoxLaboType.
        const char *field = letters ? "LETTRES" : "EXAMENS";
        const QString kind = letters ? QStringLiteral("Cour") : QStringLiteral("Labo");
        PatientWindow o;
        TFichePa &w = *o.w;
        PatientWindow::write(o.data().lists(), {{field, stored}});
        w.prepareForShow();
        child<QToolButton>(w, letters ? "ToolButtonCourrier" : "ToolButtonLabo")->click();

        if (!addedInSettings.isEmpty()) {
            // The doctor adds a type on the settings page while the patient window is open.
            TFicheMenu &menu = o.p->ficheMenu();
            child<QToolButton>(menu, "SpeedButtonList")->click();
            child<QTabWidget>(menu, "PageControlMenuList")->setCurrentIndex(1);
            auto *memo = child<DBMemo>(menu, letters ? "DBMemoLettres" : "DBMemoExamens");
            // The click gives the memo its focus; the cursor is then moved to the end and Return
            // starts a new line, so the added type becomes an entry of its own.
            QTest::mouseClick(memo->viewport(), Qt::LeftButton);
            memo->moveCursor(QTextCursor::End);
            QTest::keyClick(memo, Qt::Key_Return);
            PatientWindow::type(memo, addedInSettings);
            // Yes is queued before the OK button is clicked, ready for the confirmation the
            // settings page may ask.
            MessageBox::setNextAnswer(QMessageBox::Yes);
            QTest::mouseClick(child<QPushButton>(menu, "BitBtnMenuOKActes"), Qt::LeftButton);
            // The addition has to reach the stored list before the patient page learns its own
            // type, since the test checks that the patient page starts from the list as stored
            // then.
            QVERIFY(o.data().lists()->text(QString::fromLatin1(field)).contains(addedInSettings));
        }

        child<DBNavigator>(w, QStringLiteral("DBNavigator%1").arg(kind))->button(DBNavigator::Button::Insert)->click();
        auto *type = child<DBComboBox>(w, QStringLiteral("DBComboBox%1Type").arg(kind));
        type->setFocus();
        PatientWindow::type(type->lineEdit(), typed);
        child<DBMemo>(w, QStringLiteral("DBMemo%1Texte").arg(kind))->setFocus();
        // The stored list is one entry per line, so the expected entries are joined with newlines
        // before comparing.
        QCOMPARE(o.data().lists()->text(QString::fromLatin1(field)), learned.join(QLatin1Char('\n')));
        // The box lists its types in the order of names.
        QStringList shown = learned;
        // In the row where nothing is learned, the stored list keeps Bilan last, but the box still
        // shows its items in order of names.
        if (QTest::currentDataTag() == QLatin1String("the type typed was added in the settings"))
            shown = QStringList{QStringLiteral("Bilan"), QStringLiteral("Compte rendu"), QStringLiteral("Radio")};
        QCOMPARE(type->items(), shown);
        // Learning a type leaves the lists cursor out of edit mode.
        QVERIFY(!o.data().lists()->isEditing());
    }

    // Clicks on the alert box go round its three states: checked, grey (no mark), unchecked.
    void alertClicksCycleThroughThreeStates_data()
    {
        QTest::addColumn<bool>("letters");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<Qt::CheckState>("state");
        QTest::addColumn<QString>("stored");
        // Each state is checked on both pages; the stored text is "1" when checked, "0" when
        // unchecked and empty when grey.
        for (bool letters : {true, false}) {
            const char *page = letters ? "letter" : "result";
            QTest::addRow("%s, one click: checked", page) << letters << 1 << Qt::Checked << QStringLiteral("1");
            QTest::addRow("%s, two clicks: grey", page) << letters << 2 << Qt::PartiallyChecked << QString();
            QTest::addRow("%s, three clicks: unchecked", page) << letters << 3 << Qt::Unchecked << QStringLiteral("0");
            QTest::addRow("%s, four clicks: checked again", page) << letters << 4 << Qt::Checked << QStringLiteral("1");
        }
    }
    // Clicks on a new letter's or result's alert box move it from unchecked to checked, to grey,
    // to unchecked, and back to checked; the lights follow, and the stored mark matches the final
    // state.
    void alertClicksCycleThroughThreeStates()
    {
        QFETCH(bool, letters);
        QFETCH(int, clicks);
        QFETCH(Qt::CheckState, state);
        QFETCH(QString, stored);
        const QString kind = letters ? QStringLiteral("Cour") : QStringLiteral("Labo");
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, letters ? "ToolButtonCourrier" : "ToolButtonLabo")->click();
        child<DBNavigator>(w, QStringLiteral("DBNavigator%1").arg(kind))->button(DBNavigator::Button::Insert)->click();
        auto *alert = child<DBCheckBox>(w, QStringLiteral("DBCheckBox%1").arg(kind));
        QCOMPARE(alert->checkState(), Qt::Unchecked);
        for (int i = 0; i < clicks; ++i)
            QTest::mouseClick(alert, Qt::LeftButton, {}, alert->rect().center());
        QCOMPARE(alert->checkState(), state);
        auto *red = child<QToolButton>(w, QStringLiteral("SpeedButton%1Rouge").arg(kind));
        auto *green = child<QToolButton>(w, QStringLiteral("SpeedButton%1Vert").arg(kind));
        // Grey disables both lights; otherwise the light that matches the state must be both
        // visible and enabled.
        if (state == Qt::PartiallyChecked) {
            QVERIFY(!red->isEnabled() && !green->isEnabled());
        } else {
            QCOMPARE(red->isVisible() && red->isEnabled(), state == Qt::Checked);
            QCOMPARE(green->isVisible() && green->isEnabled(), state == Qt::Unchecked);
        }
        // Letters are posted with F10 and results with F12.
        QTest::keyClick(&w, letters ? Qt::Key_F10 : Qt::Key_F12);
        QCOMPARE(o.stored(letters ? "CourBase" : "LaboBase", letters ? "MARQCOUR" : "MARQLABO"), stored);
    }

    // A correspondent being typed in the editor is asked about, as the other records are,
    // when the window closes and when the program ends.
    void pendingCorrespondentIsAskedAbout_data()
    {
        // quit picks between closing the program's menu window and pressing Ctrl+Q in the patient
        // window; inserted picks between a new correspondent and a renamed DUPONT.
        QTest::addColumn<bool>("quit");
        QTest::addColumn<bool>("inserted");
        QTest::addColumn<QMessageBox::StandardButton>("answer");
        QTest::newRow("new one, window closed, Yes") << false << true << QMessageBox::Yes;
        QTest::newRow("new one, window closed, No") << false << true << QMessageBox::No;
        QTest::newRow("new one, program quit, Yes") << true << true << QMessageBox::Yes;
        QTest::newRow("new one, program quit, No") << true << true << QMessageBox::No;
        QTest::newRow("changed one, window closed, Yes") << false << false << QMessageBox::Yes;
        QTest::newRow("changed one, program quit, No") << true << false << QMessageBox::No;
    }
    // A correspondent left pending in the editor raises one "Confirmation" box; the database is
    // then read afresh to see what the answer kept.
    void pendingCorrespondentIsAskedAbout()
    {
        QFETCH(bool, quit);
        QFETCH(bool, inserted);
        QFETCH(QMessageBox::StandardButton, answer);
        PatientWindow o;
        TFichePa &w = *o.w;
        addCorrespondent(o, QStringLiteral("DUPONT"));
        // Refreshed so that the editor's cursor sees DUPONT, which was written through the other
        // cursor.
        o.data().patientCorrespondents()->refresh();
        child<QToolButton>(w, "ToolButtonCourrier")->click();
        // Ctrl+G opens the correspondent editor on the letter page.
        QTest::keyClick(&w, Qt::Key_G, Qt::ControlModifier);
        auto *name = child<DBEdit>(w, "DBEditCorrespCourNom");
        if (inserted) {
            child<DBNavigator>(w, "DBNavigatorCorrespCour")->button(DBNavigator::Button::Insert)->click();
            PatientWindow::type(name, QStringLiteral("Dr NOUVEAU"));
        } else {
            // The existing name is selected and erased, so the changed record is DUPONT renamed,
            // not a second record.
            name->setFocus();
            name->selectAll();
            QTest::keyClick(name, Qt::Key_Backspace);
            PatientWindow::type(name, QStringLiteral("Dr NOUVEAU"));
        }
        auto *speciality = child<DBEdit>(w, "DBEditCorrespCourSpecialite");
        speciality->setFocus();
        speciality->selectAll();
        PatientWindow::type(speciality, QStringLiteral("Pneumologue"));
        // Both the new record and the changed one must leave the editor's cursor in edit mode
        // before the window is closed.
        QVERIFY(o.data().patientCorrespondents()->isEditing());
        MessageBox::clear();
        MessageBox::setNextAnswer(answer);
        // Closing the menu window takes the path the program takes when it ends.
        if (quit)
            o.p->ficheMenu().close();
        else
            QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().at(0).caption, QStringLiteral("Confirmation"));
        QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral(" Enregistrer les données 'Correspondant' ?"));
        // Only the Ctrl+Q rows require the patient window to be hidden afterwards.
        QVERIFY(!w.isVisible() || quit);

        // What the data set holds, read afresh.
        o.f.program.reset();
        Database db(o.f.clock);
        o.f.reopen(db);
        QSqlQuery q = db.prepare(QStringLiteral("SELECT NOM, SPECIALITE FROM CorrespBase ORDER BY NOM"));
        Database::exec(q);
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        // Traced: new with Yes gives DUPONT and Dr NOUVEAU; new with No gives DUPONT; changed with
        // Yes gives Dr NOUVEAU alone, since DUPONT was renamed; changed with No keeps DUPONT.
        QStringList expected;
        if (answer == QMessageBox::Yes)
            expected << QStringLiteral("Dr NOUVEAU/Pneumologue");
        // prepend puts DUPONT ahead of Dr NOUVEAU, matching the order ORDER BY NOM is expected to
        // return.
        if (inserted || answer != QMessageBox::Yes)
            expected.prepend(QStringLiteral("DUPONT/Cardiologue"));
        QCOMPARE(rows, expected);
    }

    // The result's date picker and type box stay disabled, and the date read-only, until a result
    // is inserted; a day picked in the calendar fills the date field, F12 posts it, and F11
    // returns the record to editing.
    void resultDatePickerAndModes()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonLabo")->click();
        auto *picker = child<QDateEdit>(w, "DateTimePickerLabo");
        auto *date = child<DBEdit>(w, "DBEditLaboDate");
        QVERIFY(!picker->isEnabled() && date->isReadOnly());
        QVERIFY(!child<DBComboBox>(w, "DBComboBoxLaboType")->isEnabled());
        child<DBNavigator>(w, "DBNavigatorLabo")->button(DBNavigator::Button::Insert)->click();
        QVERIFY(picker->isEnabled() && !date->isReadOnly());
        // The colour check marks the date field as writable once the result is being inserted.
        QVERIFY(showsColour(date, QColor(176, 176, 255)));
        picker->setFocus();
        QCOMPARE(picker->date(), QDate(2026, 12, 12));
        picker->calendarWidget()->setSelectedDate(QDate(2026, 11, 30));
        // setSelectedDate does not emit clicked, so the click is emitted by hand, as a mouse pick
        // would do.
        Q_EMIT picker->calendarWidget()->clicked(QDate(2026, 11, 30));
        // The field shows the picked day with a two-digit year, as in "30/11/26".
        QCOMPARE(date->text(), QStringLiteral("30/11/26"));
        QTest::keyClick(&w, Qt::Key_F12);
        QCOMPARE(o.data().results()->asDate(QStringLiteral("DATELABO")), QDate(2026, 11, 30));
        QVERIFY(!picker->isEnabled() && date->isReadOnly());
        QTest::keyClick(&w, Qt::Key_F11);
        QCOMPARE(o.data().results()->state(), Cursor::State::Edit);
    }

    // The duplicate button copies the chosen correspondent into a new record with an empty name
    // and the focus on the name; the copy, once posted, is visible to the other correspondents
    // cursor and appears in the author box.
    void duplicateACorrespondent()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        addCorrespondent(o, QStringLiteral("DUPONT"));
        o.data().patientCorrespondents()->refresh();
        child<QToolButton>(w, "ToolButtonCourrier")->click();
        QTest::keyClick(&w, Qt::Key_G, Qt::ControlModifier);
        // Opening the editor hides the letter text and puts the focus in the editor's search box.
        QVERIFY(child<QWidget>(w, "PanelCorrespCour")->isVisible());
        QVERIFY(!child<DBMemo>(w, "DBMemoCourTexte")->isVisible());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<QLineEdit>(w, "EditRechercheCorrespCour")));
        // Typing the beginning of a name, here "DU", moves the editor's cursor to the matching
        // correspondent.
        PatientWindow::type(child<QLineEdit>(w, "EditRechercheCorrespCour"), QStringLiteral("DU"));
        QCOMPARE(o.data().patientCorrespondents()->text(QStringLiteral("NOM")), QStringLiteral("DUPONT"));
        child<QToolButton>(w, "SpeedButtonDupliCorrespCour")->click();
        Cursor *c = o.data().patientCorrespondents();
        QCOMPARE(c->state(), Cursor::State::Insert);
        QCOMPARE(c->text(QStringLiteral("NOM")), QString());
        QCOMPARE(c->text(QStringLiteral("SPECIALITE")), QStringLiteral("Cardiologue"));
        QCOMPARE(c->text(QStringLiteral("ADRESSE")), QStringLiteral("2 place Bellecour"));
        QCOMPARE(c->text(QStringLiteral("VILLE")), QStringLiteral("Lyon"));
        QCOMPARE(c->text(QStringLiteral("TEL1")), QStringLiteral("04 78 00 00 01"));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<DBEdit>(w, "DBEditCorrespCourNom")));
        PatientWindow::type(child<DBEdit>(w, "DBEditCorrespCourNom"), QStringLiteral("DURAND"));
        child<DBNavigator>(w, "DBNavigatorCorrespCour")->button(DBNavigator::Button::Post)->click();
        // Posted through the patient window's cursor, seen at once by the main window's.
        QVERIFY(o.data().correspondents()->locate({QStringLiteral("NOM")}, {QStringLiteral("DURAND")}));
        QCOMPARE(o.data().correspondents()->text(QStringLiteral("ADRESSE")), QStringLiteral("2 place Bellecour"));
        QVERIFY(child<DBLookupComboBox>(w, "DBLookupComboBoxCourAuteur")->findText(QStringLiteral("DURAND")) >= 0);
        // Ctrl+B closes the editor panel.
        QTest::keyClick(&w, Qt::Key_B, Qt::ControlModifier);
        QVERIFY(!child<QWidget>(w, "PanelCorrespCour")->isVisible());
    }

    // The town list holds lines such as "75001 Paris"; choosing Paris in the results editor fills
    // its postal code field with 75001.
    void editorTownGivesPostalCode()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        PatientWindow::write(o.data().lists(), {{"VILLE", QStringLiteral("69002 Lyon\n75001 Paris")}});
        w.prepareForShow();
        // The results page is chosen through the tab bar, not through its tool button.
        child<QTabBar>(w, "TabControlPa")->setCurrentIndex(TFichePa::PageLabo);
        QTest::keyClick(&w, Qt::Key_J, Qt::ControlModifier);
        child<DBNavigator>(w, "DBNavigatorCorrespLabo")->button(DBNavigator::Button::Insert)->click();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<DBEdit>(w, "DBEditCorrespLaboNom")));
        auto *town = child<DBComboBox>(w, "DBComboBoxCorrespLaboVille");
        town->setFocus();
        PatientWindow::type(town->lineEdit(), QStringLiteral("Paris"));
        QCOMPARE(child<DBEdit>(w, "DBEditCorrespLaboCP")->text(), QStringLiteral("75001"));
    }

    // Ctrl+P captures the letter, alert mark and unposted lines included, without showing the clip
    // window; the view button then shows it.
    void captureALetterWithAnUnpostedChange()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonCourrier")->click();
        PatientWindow::add(o.data().letters(), {{"DATECOUR", QStringLiteral("01/12/26")}, {"AUTEURCOUR", QStringLiteral("DUPONT")},
                                               {"TYPECOUR", QStringLiteral("CR")}, {"TEXTCOUR", QStringLiteral("Ligne 1")}});
        QTest::keyClick(&w, Qt::Key_F9);
        child<DBCheckBox>(w, "DBCheckBoxCour")->click();
        auto *text = child<DBMemo>(w, "DBMemoCourTexte");
        text->setFocus();
        text->moveCursor(QTextCursor::End);
        QTest::keyClick(text, Qt::Key_Return);
        PatientWindow::type(text, QStringLiteral("Ligne 2"));
        QTest::keyClick(&w, Qt::Key_P, Qt::ControlModifier);
        TFicheClip &clip = o.p->ficheClip();
        QVERIFY(!clip.isVisible());
        // The header carries the date, author and type, followed by "( ! )" for a checked alert;
        // each text line is indented and begins with "<".
        QCOMPARE(clip.displayedLines(),
                 (QStringList{QStringLiteral("        COURRIER DU : 01/12/26     AUTEUR : DUPONT     TYPE : CR     ( ! )"),
                              QStringLiteral("           < Ligne 1"), QStringLiteral("           < Ligne 2")}));
        child<QToolButton>(w, "ToolButtonVoirCour")->click();
        QVERIFY(clip.isVisible());
    }

    // A patient capture is appended after the lines the clip already holds and includes an allergy
    // typed but not posted.
    void capturePatientWithAnUnpostedChange()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        QTest::keyClick(&w, Qt::Key_F2);
        auto *allergies = child<DBMemo>(w, "DBMemoAllergie");
        allergies->setFocus();
        PatientWindow::type(allergies, QStringLiteral("Pénicilline"));
        o.p->ficheClip().appendLine(QStringLiteral("Avant"));
        child<QToolButton>(w, "ToolButtonCapturer")->click();
        const QStringList lines = o.p->ficheClip().displayedLines();
        // The clip's earlier line comes first, followed by a line of spaces and then the patient
        // header.
        QCOMPARE(lines.mid(0, 3), (QStringList{QStringLiteral("Avant"), QStringLiteral("        "),
                                              QStringLiteral("        PATIENT :")}));
        // The capture ends with an empty line, the allergies heading and the typed allergy,
        // indented further.
        QCOMPARE(lines.mid(lines.size() - 3),
                 (QStringList{QString(), QStringLiteral("        ALLERGIES :"), QStringLiteral("            Pénicilline")}));
    }

    // Two pages left inserting raise one question each, first for the letter and then for the
    // result; the queued answers are used in that order, so the letter is dropped and the result
    // is stored with the patient's number.
    void closingAsksAboutEachPage()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonCourrier")->click();
        child<DBNavigator>(w, "DBNavigatorCour")->button(DBNavigator::Button::Insert)->click();
        child<QToolButton>(w, "ToolButtonLabo")->click();
        child<DBNavigator>(w, "DBNavigatorLabo")->button(DBNavigator::Button::Insert)->click();
        MessageBox::setNextAnswer(QMessageBox::No);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.close();
        QCOMPARE(MessageBox::asked().size(), 2);
        QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral(" Enregistrer les données 'Courrier' ?"));
        QCOMPARE(MessageBox::asked().at(1).text, QStringLiteral(" Enregistrer les données 'Laboratoire' ?"));
        QCOMPARE(o.stored("CourBase", "NUMPATIENT"), QStringLiteral("<none>"));
        QCOMPARE(o.stored("LaboBase", "NUMPATIENT"), QString::number(o.number()));
    }
};

QTEST_MAIN(TestLetters)
#include "tst_letters.moc"
