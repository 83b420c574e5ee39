/*
 * Tests the consultation page of the patient window through a started program: PatientWindow opens
 * that window on one patient. The usual path is a click on ToolButtonConsult, then F5 to insert a
 * consultation or F6 to modify one added through the cursor. The test then types, clicks toolbar
 * toggles and grid rows or presses menu keys, and posts with F7. It checks the fields and visible
 * grids, the cursor state, and the values read back from ConBase or PaBase through stored.
 * Questions go through MessageBox: init clears what was asked before each test, and answers are
 * queued with setNextAnswer before the action that asks.
 */
#include "painted.h"
#include "patientwindow.h"

#include "data/datasource.h"
#include "patients/fiche_pa_consultation.h"
#include "acts/fiche_acte.h"
#include "documents/fiche_clip.h"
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
#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTextEdit>
#include <QToolButton>

namespace {

const QString Ordo = QStringLiteral("OrdoBase");

// Clicks the first cell of a grid's current row, as the doctor points at a line.
void clickCurrentRow(DBGrid *grid)
{
    // The cursor's record number is used as the model row, so the click lands on the record a
    // locate just moved to; the tests below apply a prescription or medication by clicking its
    // row.
    const int row = grid->dataSource()->cursor()->recNo();
    const QRect cell = grid->visualRect(grid->model()->index(row, 0));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
}

} // namespace

class TestConsultations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // The program environment is prepared once for the whole test class; each test then builds its
    // own PatientWindow.
    void initTestCase() { initTestProgram(); }
    void init() { MessageBox::clear(); }

    void twoStandardPrescriptionsOnANewConsultation()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        Cursor *ordo = o.data().standardPrescriptions();
        // Passing true inserts each record into the standard prescriptions cursor. MED1 is left
        // empty, and the second prescription has no QSP.
        PatientWindow::write(ordo, {{"NOMORDO", QStringLiteral("Angine")}, {"PATHOLOGIE", QStringLiteral("Angine")},
                                    {"QSP", QStringLiteral("6 jours")}, {"MED0", QStringLiteral("Amoxicilline 1 g")},
                                    {"MED2", QStringLiteral("Paracétamol 1 g")}}, true);
        PatientWindow::write(ordo, {{"NOMORDO", QStringLiteral("Otite")}, {"PATHOLOGIE", QStringLiteral("Otite")},
                                    {"MED0", QStringLiteral("Gouttes")}}, true);
        child<QToolButton>(w, "ToolButtonConsult")->click();
        // F5 starts a new consultation, so the cursor is in Insert state and the date field is
        // already filled.
        QTest::keyClick(&w, Qt::Key_F5);
        QCOMPARE(o.data().consultations()->state(), Cursor::State::Insert);
        QCOMPARE(child<DBEdit>(w, "DBEditDateCon")->text(), QStringLiteral("12/12/26"));
        child<DBEdit>(w, "DBEditMotifCon")->setFocus();
        PatientWindow::type(child<DBEdit>(w, "DBEditMotifCon"), QStringLiteral("Fièvre"));

        // The toggle swaps the consultation list and its navigator for the prescriptions grid and
        // its label, and checks the matching menu entry.
        child<QToolButton>(w, "ToolButtonOrdoType")->click();
        auto *grid = child<DBGrid>(w, "DBGridOrdoCon");
        QVERIFY(grid->isVisible() && child<QLabel>(w, "LabelOrdoCon")->isVisible());
        QVERIFY(!child<DBGrid>(w, "DBGridCon")->isVisible() && !child<DBNavigator>(w, "DBNavigatorCon")->isVisible());
        QVERIFY(child<QAction>(w, "MenuOrdoType")->isChecked());
        // locate moves the prescriptions cursor, which is what makes clickCurrentRow hit that
        // prescription's row.
        QVERIFY(ordo->locate({QStringLiteral("NOMORDO")}, {QStringLiteral("Angine")}));
        clickCurrentRow(grid);
        QVERIFY(ordo->locate({QStringLiteral("NOMORDO")}, {QStringLiteral("Otite")}));
        clickCurrentRow(grid);

        // Each applied prescription adds " + " and its PATHOLOGIE to the typed motive, and appends
        // its non-empty lines to the treatment, so the empty MED1 leaves no blank line. The second
        // prescription's empty QSP does not replace "6 jours".
        QCOMPARE(child<DBEdit>(w, "DBEditMotifCon")->text(), QStringLiteral("Fièvre + Angine + Otite"));
        QCOMPARE(child<DBComboBox>(w, "DBComboBoxQSPCon")->currentText(), QStringLiteral("6 jours"));
        QCOMPARE(child<DBMemo>(w, "DBMemoConTTT")->toPlainText(),
                 QStringLiteral("Amoxicilline 1 g\nParacétamol 1 g\nGouttes"));
        // After the clicks, focus goes back to the motive, so the doctor can keep typing there.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(child<DBEdit>(w, "DBEditMotifCon")));
        QTest::keyClick(&w, Qt::Key_F7);
        QCOMPARE(o.data().consultations()->state(), Cursor::State::Browse);
        QCOMPARE(o.stored("ConBase", "MOTIFCON"), QStringLiteral("Fièvre + Angine + Otite"));
        QCOMPARE(o.stored("ConBase", "TTTCON"), QStringLiteral("Amoxicilline 1 g\nParacétamol 1 g\nGouttes"));
        // Back in read mode: the consultation list again, the toggles released.
        QVERIFY(child<DBGrid>(w, "DBGridCon")->isVisible() && !grid->isVisible());
        QVERIFY(!child<QToolButton>(w, "ToolButtonOrdoType")->isChecked());
        QVERIFY(!child<QAction>(w, "MenuOrdoType")->isChecked());
    }

    void aldPatientsLinesLandOutsideAld()
    {
        PatientWindow o(true);
        TFichePa &w = *o.w;
        // The record is inserted into the medications cursor; NOM, POSOLOGIE and REMARQUE are what
        // the consultation line is built from.
        PatientWindow::write(o.data().medications(),
                             {{"LIBELLE", QStringLiteral("Doli")}, {"NOM", QStringLiteral("Doliprane")},
                              {"POSOLOGIE", QStringLiteral("1 cp x 3/j")}, {"REMARQUE", QStringLiteral("si douleur")}},
                             true);
        child<QToolButton>(w, "ToolButtonConsult")->click();
        // For an ALD patient the page shows the ALD memo, and the plain treatment memo stays
        // hidden.
        QVERIFY(child<DBMemo>(w, "DBMemoConTTTALD")->isVisible() && !child<DBMemo>(w, "DBMemoConTTT")->isVisible());
        QTest::keyClick(&w, Qt::Key_F5);
        child<DBEdit>(w, "DBEditMotifCon")->setFocus();
        PatientWindow::type(child<DBEdit>(w, "DBEditMotifCon"), QStringLiteral("Douleur"));
        // The menu entry also checks the toolbar toggle, keeping the two in step.
        child<QAction>(w, "MenuMedType")->trigger();
        QVERIFY(child<QToolButton>(w, "ToolButtonMedType")->isChecked());
        auto *grid = child<DBGrid>(w, "DBGridMedCon");
        QVERIFY(grid->isVisible());
        clickCurrentRow(grid);
        // The line is NOM, two spaces and POSOLOGIE, with the REMARQUE in parentheses on the next
        // line. For an ALD patient it goes to the outside-ALD memo, and the ALD memo stays empty.
        QCOMPARE(child<DBMemo>(w, "DBMemoConTTTHALD")->toPlainText(), QStringLiteral("Doliprane  1 cp x 3/j\n(si douleur)"));
        QCOMPARE(child<DBMemo>(w, "DBMemoConTTTALD")->toPlainText(), QString());
        // The medication touches neither the motive nor the length.
        QCOMPARE(child<DBEdit>(w, "DBEditMotifCon")->text(), QStringLiteral("Douleur"));
        QTest::keyClick(&w, Qt::Key_F7);
        // TTTCON stores the outside-ALD memo and TTTCONALD the ALD one.
        QCOMPARE(o.stored("ConBase", "TTTCON"), QStringLiteral("Doliprane  1 cp x 3/j\n(si douleur)"));
        QCOMPARE(o.stored("ConBase", "TTTCONALD"), QString());
        QCOMPARE(o.stored("ConBase", "MOTIFCON"), QStringLiteral("Douleur"));
    }

    // The window's menu keys win over the text fields' own keys, in a field being written
    // too: F5, then Ctrl+Z shows the standard prescriptions, and nothing is undone, copied,
    // cut, pasted or selected.
    void menuKeysWinInFieldsBeingWritten_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("effect");
        // Each row names the focused field, the letter pressed with Ctrl and the window action it
        // must trigger; the treatment memo is tried with four of the six keys.
        const QString motive = QStringLiteral("DBEditMotifCon");
        const QString treatment = QStringLiteral("DBMemoConTTT");
        QTest::newRow("motive, Ctrl+Z") << motive << int(Qt::Key_Z) << QStringLiteral("standard prescriptions");
        QTest::newRow("motive, Ctrl+Y") << motive << int(Qt::Key_Y) << QStringLiteral("medications");
        QTest::newRow("motive, Ctrl+C") << motive << int(Qt::Key_C) << QStringLiteral("consultations");
        QTest::newRow("motive, Ctrl+V") << motive << int(Qt::Key_V) << QStringLiteral("vaccines");
        QTest::newRow("motive, Ctrl+X") << motive << int(Qt::Key_X) << QStringLiteral("capture");
        QTest::newRow("motive, Ctrl+A") << motive << int(Qt::Key_A) << QStringLiteral("act dialog");
        QTest::newRow("treatment, Ctrl+Z") << treatment << int(Qt::Key_Z) << QStringLiteral("standard prescriptions");
        QTest::newRow("treatment, Ctrl+Y") << treatment << int(Qt::Key_Y) << QStringLiteral("medications");
        QTest::newRow("treatment, Ctrl+V") << treatment << int(Qt::Key_V) << QStringLiteral("vaccines");
        QTest::newRow("treatment, Ctrl+A") << treatment << int(Qt::Key_A) << QStringLiteral("act dialog");
    }
    void menuKeysWinInFieldsBeingWritten()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(QString, effect);
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonConsult")->click();
        QTest::keyClick(&w, Qt::Key_F5);
        auto *target = child<QWidget>(w, field);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        PatientWindow::type(target, QStringLiteral("Toux"));
        // The motive is a line edit and the treatment a plain-text memo, so the text is read
        // through whichever type the target has.
        auto text = [target] {
            if (const auto *edit = qobject_cast<const QLineEdit *>(target))
                return edit->text();
            return static_cast<const QPlainTextEdit *>(target)->toPlainText();
        };
        QCOMPARE(text(), QStringLiteral("Toux"));
        // What Ctrl+C, Ctrl+X and Ctrl+V would copy, cut and replace.
        QGuiApplication::clipboard()->setText(QStringLiteral("presse-papier"));
        // Everything is selected so that undo, cut, paste or select-all, had they run, would
        // change the text or the clipboard visibly.
        if (auto *edit = qobject_cast<QLineEdit *>(target))
            edit->selectAll();
        else
            static_cast<QPlainTextEdit *>(target)->selectAll();

        bool actDialogShown = false;
        if (effect == QLatin1String("act dialog")) {
            // The timer is queued before the key, so it fires once events are processed while the
            // act dialog is up. It records whether the dialog showed and rejects it, so that the
            // key click can return.
            QTimer::singleShot(0, [&] {
                actDialogShown = o.p->ficheActe().isVisible();
                o.p->ficheActe().reject();
            });
        }
        // The key goes to the focused field itself, so the window's shortcut has to take it from
        // the field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);

        if (effect == QLatin1String("standard prescriptions")) {
            QVERIFY(child<QToolButton>(w, "ToolButtonOrdoType")->isChecked());
            QVERIFY(child<DBGrid>(w, "DBGridOrdoCon")->isVisible());
        } else if (effect == QLatin1String("medications")) {
            QVERIFY(child<QToolButton>(w, "ToolButtonMedType")->isChecked());
            QVERIFY(child<DBGrid>(w, "DBGridMedCon")->isVisible());
        } else if (effect == QLatin1String("consultations")) {
            QCOMPARE(w.page(), TFichePa::PageConsult);
        } else if (effect == QLatin1String("vaccines")) {
            QCOMPARE(w.page(), TFichePa::PageVaccins);
        } else if (effect == QLatin1String("capture")) {
            // The capture fills the clipboard window's lines with the patient heading even though
            // the consultation is still being inserted.
            QVERIFY(o.p->ficheClip().displayedLines().contains(QStringLiteral("        PATIENT :")));
        } else {
            QVERIFY(actDialogShown);
        }
        // The field's own keys did nothing.
        QCOMPARE(text(), QStringLiteral("Toux"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("presse-papier"));
        // None of the keys posted or cancelled the consultation being written.
        QCOMPARE(o.data().consultations()->state(), Cursor::State::Insert);
    }

    // The date's caption is a shortcut to its field, as the other captions are.
    void dateCaptionLeadsToTheDate()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonConsult")->click();
        auto *caption = child<QLabel>(w, "LabelDateCon");
        auto *date = child<DBEdit>(w, "DBEditDateCon");
        // The "&" makes Alt+D the caption's mnemonic, and the buddy decides which field that
        // mnemonic focuses.
        QCOMPARE(caption->text(), QStringLiteral("&Date"));
        QCOMPARE(caption->buddy(), static_cast<QWidget *>(date));
        // Focus starts in the search field, so the check shows that Alt+D moves it and does not
        // just find it already on the date.
        child<QLineEdit>(w, "EditRecherche")->setFocus();
        QTest::keyClick(&w, Qt::Key_D, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(date));
    }

    void togglesAndMenuEntriesInStep()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonConsult")->click();
        // In read mode both the toggle and its menu entry are disabled; F5 enables them.
        QVERIFY(!child<QToolButton>(w, "ToolButtonOrdoType")->isEnabled());
        QVERIFY(!child<QAction>(w, "MenuOrdoType")->isEnabled());
        QTest::keyClick(&w, Qt::Key_F5);
        auto *ordoButton = child<QToolButton>(w, "ToolButtonOrdoType");
        auto *medButton = child<QToolButton>(w, "ToolButtonMedType");
        auto *ordoEntry = child<QAction>(w, "MenuOrdoType");
        auto *medEntry = child<QAction>(w, "MenuMedType");
        ordoButton->click();
        // The two toggles exclude each other: triggering the medications entry releases the
        // prescriptions button and its entry.
        medEntry->trigger();
        QVERIFY(medButton->isChecked() && medEntry->isChecked());
        QVERIFY(!ordoButton->isChecked() && !ordoEntry->isChecked());
        QVERIFY(child<DBGrid>(w, "DBGridMedCon")->isVisible() && !child<DBGrid>(w, "DBGridOrdoCon")->isVisible());
        // Releasing the only checked toggle brings back the consultation list in place of the
        // medications grid.
        medButton->click();
        QVERIFY(!medButton->isChecked() && !medEntry->isChecked());
        QVERIFY(child<DBGrid>(w, "DBGridCon")->isVisible() && !child<DBGrid>(w, "DBGridMedCon")->isVisible());
        QTest::keyClick(&w, Qt::Key_Z, Qt::ControlModifier);
        QVERIFY(ordoButton->isChecked() && ordoEntry->isChecked());
    }

    void renewal_data()
    {
        QTest::addColumn<QString>("motive");
        QTest::addColumn<QString>("renewed");
        // An empty motive becomes "RO", and any other motive gets "RO + " in front of it.
        QTest::newRow("empty") << QString() << QStringLiteral("RO");
        QTest::newRow("Toux") << QStringLiteral("Toux") << QStringLiteral("RO + Toux");
    }
    void renewal()
    {
        QFETCH(QString, motive);
        QFETCH(QString, renewed);
        PatientWindow o;
        TFichePa &w = *o.w;
        // Without insert, write edits the current patient record, setting the habitual treatment
        // and length that the renewal copies.
        PatientWindow::write(o.data().patients(), {{"TTTHAB", QStringLiteral("Kardegic 75")}, {"QSP", QStringLiteral("3 mois")}});
        child<QToolButton>(w, "ToolButtonConsult")->click();
        QTest::keyClick(&w, Qt::Key_F5);
        child<DBEdit>(w, "DBEditMotifCon")->setFocus();
        PatientWindow::type(child<DBEdit>(w, "DBEditMotifCon"), motive);
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // Ctrl+M asks once and, with Ok, copies TTTHAB into the treatment memo and QSP into the
        // length box.
        QTest::keyClick(&w, Qt::Key_M, Qt::ControlModifier);
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral("Renouvellement du traitement habituel ?"));
        QCOMPARE(child<DBEdit>(w, "DBEditMotifCon")->text(), renewed);
        QCOMPARE(child<DBComboBox>(w, "DBComboBoxQSPCon")->currentText(), QStringLiteral("3 mois"));
        QCOMPARE(child<DBMemo>(w, "DBMemoConTTT")->toPlainText(), QStringLiteral("Kardegic 75"));
        // Cancelled, the question changes nothing.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        child<QToolButton>(w, "ToolButtonCopierTTTHAB")->click();
        QCOMPARE(child<DBEdit>(w, "DBEditMotifCon")->text(), renewed);
    }

    void exchangeOnlyWhileModifying()
    {
        PatientWindow o(true);
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonConsult")->click();
        // add inserts and posts, so the page is left viewing a saved consultation with both
        // treatments filled.
        PatientWindow::add(o.data().consultations(), {{"TTTCON", QStringLiteral("hors")}, {"TTTCONALD", QStringLiteral("en ald")}});
        QCOMPARE(o.data().consultations()->state(), Cursor::State::Browse);
        // Viewing only: neither the disabled shortcut nor the handler does anything.
        QVERIFY(!child<QToolButton>(w, "ToolButtonEchange")->isEnabled());
        QTest::keyClick(&w, Qt::Key_I, Qt::ControlModifier);
        // The handlers are called directly, past the disabled button, to show that they refuse by
        // themselves in read mode: no question is asked, and nothing is stored or changed.
        child<ConsultationPage>(w, "PanelConsulte")->ToolButtonEchangeClick();
        child<ConsultationPage>(w, "PanelConsulte")->ToolButtonEffaceClick();
        QVERIFY(MessageBox::asked().isEmpty());
        QCOMPARE(o.stored("ConBase", "TTTCON"), QStringLiteral("hors"));
        QCOMPARE(o.data().consultations()->state(), Cursor::State::Browse);

        QTest::keyClick(&w, Qt::Key_F6);
        QVERIFY(child<QToolButton>(w, "ToolButtonEchange")->isEnabled());
        QVERIFY(child<QAction>(w, "MenuInverserALD")->isEnabled());
        MessageBox::setNextAnswer(QMessageBox::Ok);
        QTest::keyClick(&w, Qt::Key_I, Qt::ControlModifier);
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral("Inverser les traitements ALD et HALD ?"));
        QCOMPARE(child<DBMemo>(w, "DBMemoConTTTALD")->toPlainText(), QStringLiteral("hors"));
        QCOMPARE(child<DBMemo>(w, "DBMemoConTTTHALD")->toPlainText(), QStringLiteral("en ald"));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // The erase button asks a second question, so it is at index 1 of asked(); posting then
        // stores both treatments empty.
        child<QToolButton>(w, "ToolButtonEfface")->click();
        QCOMPARE(MessageBox::asked().at(1).text, QStringLiteral("Effacer le traitement actuel ?"));
        QTest::keyClick(&w, Qt::Key_F7);
        QCOMPARE(o.stored("ConBase", "TTTCON"), QString());
        QCOMPARE(o.stored("ConBase", "TTTCONALD"), QString());
    }

    void exchangeRefusedWithoutAld()
    {
        PatientWindow o(false);
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonConsult")->click();
        PatientWindow::add(o.data().consultations(), {{"TTTCON", QStringLiteral("hors")}, {"TTTCONALD", QStringLiteral("en ald")}});
        // Even while modifying, the exchange stays disabled for a patient without ALD, and calling
        // its handler directly asks nothing and leaves TTTCON as it was.
        QTest::keyClick(&w, Qt::Key_F6);
        QVERIFY(!child<QToolButton>(w, "ToolButtonEchange")->isEnabled());
        child<ConsultationPage>(w, "PanelConsulte")->ToolButtonEchangeClick();
        QVERIFY(MessageBox::asked().isEmpty());
        QCOMPARE(o.data().consultations()->text(QStringLiteral("TTTCON")), QStringLiteral("hors"));
    }

    void makeHabitualTakesTheScreenAndModifiesAgain()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonConsult")->click();
        QTest::keyClick(&w, Qt::Key_F5);
        auto *memo = child<DBMemo>(w, "DBMemoConTTT");
        memo->setFocus();
        PatientWindow::type(memo, QStringLiteral("Ramipril 5"));
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // Ctrl+H asks, writes the typed treatment to the patient's TTTHAB and posts the patient.
        // It also posts the new consultation and puts it back into Edit, with a single record, not
        // a duplicate.
        QTest::keyClick(&w, Qt::Key_H, Qt::ControlModifier);
        QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral("Transformer en traitement habituel ?"));
        QCOMPARE(o.data().patients()->state(), Cursor::State::Browse);
        QCOMPARE(o.stored("PaBase", "TTTHAB"), QStringLiteral("Ramipril 5"));
        // The new consultation was kept and is being modified again.
        QCOMPARE(o.stored("ConBase", "TTTCON"), QStringLiteral("Ramipril 5"));
        QCOMPARE(o.data().consultations()->state(), Cursor::State::Edit);
        QCOMPARE(o.data().consultations()->recordCount(), 1);
    }

    void makeHabitualWithoutConsultationKeepsTheTreatment()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        PatientWindow::write(o.data().patients(), {{"TTTHAB", QStringLiteral("Kardegic 75")}});
        child<QToolButton>(w, "ToolButtonConsult")->click();
        MessageBox::setNextAnswer(QMessageBox::Ok);
        // With no consultation on the page, answering Ok still leaves the patient's habitual
        // treatment unchanged.
        child<QToolButton>(w, "ToolButtonFaireTTTHAB")->click();
        QCOMPARE(o.stored("PaBase", "TTTHAB"), QStringLiteral("Kardegic 75"));
    }

    void maskOfTwoHundredAndFiftyCharacters()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        const QString text = QString(250, u'x');
        // Each MASQUES line is a name, a "$" and the text; the Abdo text is 250 characters long.
        PatientWindow::write(o.data().lists(), {{"MASQUES", QStringLiteral("Cardio$Bruits du coeur réguliers\nAbdo$") + text}});
        // The window rereads the lists before showing, so the combo box picks up the masks just
        // written.
        o.w->prepareForShow();
        child<QToolButton>(w, "ToolButtonConsult")->click();
        PatientWindow::add(o.data().consultations(), {{"EXAMCON", QStringLiteral("Examen")}});
        auto *masks = child<QComboBox>(w, "ComboBoxMasqCon");
        // In read mode the box is disabled and shows "Masques". Abdo is listed first although it
        // was written second.
        QVERIFY(!masks->isEnabled());
        QCOMPARE(masks->currentText(), QStringLiteral("Masques"));
        QCOMPARE(masks->count(), 2);
        QCOMPARE(masks->itemText(0), QStringLiteral("Abdo"));
        QTest::keyClick(&w, Qt::Key_F6);
        QVERIFY(masks->isEnabled());
        QCOMPARE(masks->currentText(), QString());
        masks->setFocus();
        // Typing a mask's full name into the box's line edit applies it: its text goes after a
        // line break, cut to 200 of its 250 characters.
        PatientWindow::type(masks->lineEdit(), QStringLiteral("Abdo"));
        QCOMPARE(child<DBMemo>(w, "DBMemoExam")->toPlainText(), QStringLiteral("Examen\n") + QString(200, u'x'));
        masks->setCurrentIndex(masks->findText(QStringLiteral("Cardio")));
        // Choosing from the list goes through textActivated, which appends the Cardio text after
        // another line break.
        Q_EMIT masks->textActivated(QStringLiteral("Cardio"));
        QTest::keyClick(&w, Qt::Key_F7);
        QCOMPARE(o.stored("ConBase", "EXAMCON"),
                 QStringLiteral("Examen\n") + QString(200, u'x') + QStringLiteral("\nBruits du coeur réguliers"));
    }

    void datePickerWritesTheChosenDate()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonConsult")->click();
        auto *picker = child<QDateEdit>(w, "DateTimePickerCon");
        // The picker is disabled in read mode and enabled once F5 starts a consultation.
        QVERIFY(!picker->isEnabled());
        QTest::keyClick(&w, Qt::Key_F5);
        QVERIFY(picker->isEnabled());
        picker->setDate(QDate(2020, 1, 1));
        picker->setFocus();
        // Focusing the picker replaces the date set just before with the one in the date field.
        QCOMPARE(picker->date(), QDate(2026, 12, 12));
        // The calendar uses French month names; monthName counts months from 1, so 3 is March.
        QCOMPARE(picker->calendarWidget()->locale().monthName(3), QStringLiteral("mars"));
        picker->calendarWidget()->setSelectedDate(QDate(2026, 12, 3));
        // A click on a calendar day writes it into the date field as dd/MM/yy, and F7 then stores
        // it as DATECON.
        Q_EMIT picker->calendarWidget()->clicked(QDate(2026, 12, 3));
        QCOMPARE(child<DBEdit>(w, "DBEditDateCon")->text(), QStringLiteral("03/12/26"));
        QTest::keyClick(&w, Qt::Key_F7);
        QCOMPARE(o.data().consultations()->asDate(QStringLiteral("DATECON")), QDate(2026, 12, 3));
    }

    void readAndWriteModes()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonConsult")->click();
        auto *motif = child<DBEdit>(w, "DBEditMotifCon");
        QVERIFY(motif->isReadOnly());
        QVERIFY(!child<QToolButton>(w, "ToolButtonCopierTTTHAB")->isEnabled());
        QVERIFY(child<QToolButton>(w, "ToolButtonFaireTTTHAB")->isEnabled());
        QVERIFY(child<QAction>(w, "MenuRendreHabituel")->isEnabled());
        QVERIFY(!child<QAction>(w, "MenuRenouvellement")->isEnabled());
        QTest::keyClick(&w, Qt::Key_F5);
        QVERIFY(!motif->isReadOnly());
        // In write mode the style fills some part of the motive field with this colour, which
        // showsColour finds by scanning the grabbed pixels.
        QVERIFY(showsColour(motif, QColor(176, 176, 255)));
        QVERIFY(child<QAction>(w, "MenuRenouvellement")->isEnabled());
        QVERIFY(child<QAction>(w, "MenuEffacerTraitement")->isEnabled());
        QVERIFY(!child<QAction>(w, "MenuInverserALD")->isEnabled());
        // F8 returns to read mode: the motive is read-only again and the renewal entry is
        // disabled.
        QTest::keyClick(&w, Qt::Key_F8);
        QVERIFY(motif->isReadOnly());
        QVERIFY(!child<QAction>(w, "MenuRenouvellement")->isEnabled());
        QCOMPARE(child<DBNavigator>(w, "DBNavigatorCon")->button(DBNavigator::Button::Insert)->toolTip(),
                 QStringLiteral("Insérer consultation (F5)"));
        // Hints are tooltips; the status bar keeps its panels.
        QVERIFY(child<DBNavigator>(w, "DBNavigatorCon")->button(DBNavigator::Button::Insert)->statusTip().isEmpty());
        QCOMPARE(child<DBGrid>(w, "DBGridCon")->toolTip(), QStringLiteral("Choisir une consultation"));
        QVERIFY(child<DBGrid>(w, "DBGridCon")->statusTip().isEmpty());
    }

    void closingAsksAboutAConsultationBeingInserted()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonConsult")->click();
        QTest::keyClick(&w, Qt::Key_F5);
        child<DBEdit>(w, "DBEditMotifCon")->setFocus();
        PatientWindow::type(child<DBEdit>(w, "DBEditMotifCon"), QStringLiteral("Vertiges"));
        // Yes is queued before closing, since closing a window whose consultation is being
        // inserted asks whether to save it; the question begins with a space.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        w.close();
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral(" Enregistrer les données 'Consultation' ?"));
        // With Yes, the typed motive is posted before the window closes.
        QCOMPARE(o.stored("ConBase", "MOTIFCON"), QStringLiteral("Vertiges"));
    }

    void captureWithAnUnpostedChange()
    {
        PatientWindow o;
        TFichePa &w = *o.w;
        child<QToolButton>(w, "ToolButtonConsult")->click();
        PatientWindow::add(o.data().consultations(), {{"MOTIFCON", QStringLiteral("Toux")}, {"TTTCON", QStringLiteral("Sirop")}});
        QTest::keyClick(&w, Qt::Key_F6);
        auto *motif = child<DBEdit>(w, "DBEditMotifCon");
        motif->setFocus();
        // end(false) moves the cursor to the end without selecting, so the typed " sèche" is
        // appended to "Toux".
        motif->end(false);
        PatientWindow::type(motif, QStringLiteral(" sèche"));
        // The capture takes the motive as typed even though the change was not posted, and fills
        // the clipboard window without showing it.
        child<QToolButton>(w, "ToolButtonCapturerCon")->click();
        TFicheClip &clip = o.p->ficheClip();
        QVERIFY(!clip.isVisible());
        QCOMPARE(clip.displayedLines(),
                 (QStringList{QStringLiteral("        CONSULTATION DU : 12/12/26     MOTIF : Toux sèche"),
                              QStringLiteral("        PRESCRIPTION : "), QStringLiteral("            Sirop")}));
        // Ctrl+U is what shows the clipboard window.
        QTest::keyClick(&w, Qt::Key_U, Qt::ControlModifier);
        QVERIFY(clip.isVisible());
    }
};

QTEST_MAIN(TestConsultations)
#include "tst_consultations.moc"
