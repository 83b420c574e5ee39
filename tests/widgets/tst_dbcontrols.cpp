/*
 * Checks data-aware controls bound through a DataSource to a Cursor on a temporary data set. The
 * checks cover what the controls show after moves, when typing, clicking or leaving a control
 * writes into the record, and how field widths, masks and the table's own checks limit what is
 * stored. PatientForm gives each test a PaBase cursor, its source and a window to lay controls in.
 * Its stored method reads a field back through a second cursor to see what post wrote. The lookup
 * tests build their own CorrespBase and CourBase cursors to check how the list cursor follows the
 * record's key.
 */
#include "painted.h"
#include "data/cursor.h"
#include "data/dataerror.h"
#include "data/datasource.h"
#include "data/tempdataset.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/messagebox.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Handed as is to DBMaskEdit. As the tests below show, it displays as "__ __ __ __ __", and an
// empty telephone reads back as 14 spaces: ten digits and four separating spaces.
const QString TelMask = QStringLiteral("!00\\ 00\\ 00\\ 00\\ 00;1;_");
// Shows a date as two-digit day, month and year with slashes, e.g. 2 January 1970 as "02/01/70",
// and an emptied value as "  /  /  ".
const QString DateMask = QStringLiteral("!99/99/00;1;_");

// A patient table with its data source, and a window for the controls under test.
struct PatientForm
{
    // Members are built in the order written, so the data set exists before pa opens a table on
    // its db, and pa exists before the source that points at it. They are destroyed in reverse, so
    // the window and its controls go before the source they are bound to.
    TempDataSet data;
    Cursor pa{data.db, QStringLiteral("PaBase")};
    DataSource source{&pa};
    QWidget window;
    // The layout is parented to window, so each added control is reparented into the window, which
    // then deletes it. Controls passed to add are therefore created with new and left to the
    // window.
    QVBoxLayout *layout = new QVBoxLayout(&window);

    PatientForm()
    {
        // Message boxes are answered by the test instead of blocking. Clearing drops what earlier
        // tests recorded, so MessageBox::asked() holds only this test's questions.
        MessageBox::setScripted(true);
        MessageBox::clear();
        // The table is opened at construction so addPatient can insert right away.
        pa.open();
    }

    // Each call posts a new record and leaves the cursor on it, so after adding DURAND then MARTIN
    // a bound control shows MARTIN. Without a sexe, SEXE is not written, and the check box tests
    // show such a field as grey.
    void addPatient(const QString &nom, const QString &sexe = QString())
    {
        pa.insert();
        pa.setText(QStringLiteral("NOM"), nom);
        if (!sexe.isEmpty())
            pa.setText(QStringLiteral("SEXE"), sexe);
        pa.post();
    }

    // Returns the control with its own type, so the test can keep calling its specific methods
    // after laying it out.
    template<typename Control> Control *add(Control *control)
    {
        layout->addWidget(control);
        return control;
    }

    // Tests that depend on focus moving between controls call this first. The wait lets focus
    // changes deliver their events before the next step.
    void show()
    {
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    // What another cursor reads on disk.
    QVariant stored(const QString &field)
    {
        // A separate cursor reads the table afresh, so the value is what post wrote rather than
        // pa's edit buffer. moveTo with pa's record number relies on both cursors walking the
        // table in the same order.
        Cursor other(data.db, QStringLiteral("PaBase"));
        other.open();
        other.moveTo(pa.recNo());
        return other.value(field);
    }
};

// Selecting everything and pressing Delete blanks every position of the mask, so typing afterwards
// starts from an empty mask instead of mixing with old characters.
void clearMaskedEdit(QLineEdit *edit)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
}

} // namespace

class TestDBControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typingPutsTheCursorInEditAndPostStoresIt()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        auto *nom = f.add(new DBEdit(&f.source, QStringLiteral("NOM")));
        QCOMPARE(nom->text(), QStringLiteral("DURAND"));
        // The width of the NOM field limits the edit to 16 characters.
        QCOMPARE(nom->maxLength(), 16);
        nom->setFocus();
        // end(false) puts the caret after the last character without selecting, so the typed text
        // is appended instead of replacing DURAND.
        nom->end(false);
        QTest::keyClicks(nom, QStringLiteral("-MARTIN"));
        // Typing alone switches the cursor from Browse to Edit; post then writes "DURAND-MARTIN".
        QCOMPARE(f.pa.state(), Cursor::State::Edit);
        f.pa.post();
        QCOMPARE(f.stored(QStringLiteral("NOM")).toString(), QStringLiteral("DURAND-MARTIN"));
        QCOMPARE(nom->text(), QStringLiteral("DURAND-MARTIN"));
    }

    void leavingTheEditWritesTheField()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        auto *nom = f.add(new DBEdit(&f.source, QStringLiteral("NOM")));
        auto *prenom = f.add(new DBEdit(&f.source, QStringLiteral("PRENOM")));
        // The window is shown so that moving focus to prenom really takes it from nom. Leaving the
        // edit is what writes its text into the field.
        f.show();
        nom->setFocus();
        // The caret starts at position 0, so X goes before DURAND. The edit holds "XDURAND" while
        // the record still has "DURAND".
        QTest::keyClicks(nom, QStringLiteral("X"));
        QCOMPARE(f.pa.text(QStringLiteral("NOM")), QStringLiteral("DURAND")); // not yet
        prenom->setFocus();
        QCOMPARE(f.pa.text(QStringLiteral("NOM")), QStringLiteral("XDURAND"));
    }

    void showsTheRecordAgainOnDataChanged()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        f.addPatient(QStringLiteral("MARTIN"));
        auto *nom = f.add(new DBEdit(&f.source, QStringLiteral("NOM")));
        // addPatient left the cursor on the last record, MARTIN.
        QCOMPARE(nom->text(), QStringLiteral("MARTIN"));
        f.pa.first();
        QCOMPARE(nom->text(), QStringLiteral("DURAND"));
        f.pa.edit();
        f.pa.setText(QStringLiteral("NOM"), QStringLiteral("DUPONT"));
        // A value set on the record while it is in Edit shows at once in the control.
        QCOMPARE(nom->text(), QStringLiteral("DUPONT"));
        // Escape drops what was typed.
        nom->setFocus();
        QTest::keyClicks(nom, QStringLiteral("Z"));
        QTest::keyClick(nom, Qt::Key_Escape);
        QCOMPARE(nom->text(), QStringLiteral("DUPONT"));
    }

    // Moving to another record lays out again only the controls whose value changed, each
    // once; a control showing the same value is left as it is (where the reader's caret is).
    void aMoveRefreshesOnlyTheChangedControlsOnce()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"), QStringLiteral("M"));
        f.addPatient(QStringLiteral("MARTIN"), QStringLiteral("M"));
        f.addPatient(QStringLiteral("MARTIN"), QStringLiteral("F"));
        auto *nom = f.add(new DBEdit(&f.source, QStringLiteral("NOM")));
        auto *sexe = f.add(new DBEdit(&f.source, QStringLiteral("SEXE")));
        auto *memo = f.add(new DBMemo(&f.source, QStringLiteral("ATCDMED")));
        f.pa.first();
        // Caret positions are set so the checks below can tell whether a control was given its
        // text anew, which moves the caret, or was left alone.
        nom->setCursorPosition(3);
        sexe->setCursorPosition(1);
        QSignalSpy nomShown(nom, &QLineEdit::textChanged), sexeShown(sexe, &QLineEdit::textChanged),
            memoShown(memo, &DBMemo::textChanged);

        // Only NOM changes here, so its edit gets one textChanged. SEXE keeps "M" and its caret at
        // 1, and the memo, empty on both records, gets nothing.
        f.pa.next(); // DURAND M -> MARTIN M
        QCOMPARE(nom->text(), QStringLiteral("MARTIN"));
        QCOMPARE(nomShown.count(), 1);
        QCOMPARE(sexeShown.count(), 0);
        QCOMPARE(sexe->cursorPosition(), 1);
        QCOMPARE(memoShown.count(), 0);

        f.pa.next(); // MARTIN M -> MARTIN F
        QCOMPARE(sexe->text(), QStringLiteral("F"));
        QCOMPARE(nomShown.count(), 1);
        // NOM is "MARTIN" on both records, so its count stays 1 and its caret stays where the
        // previous move's new text left it.
        QCOMPARE(nom->cursorPosition(), 0);
        nom->setCursorPosition(2);
        // refresh reads the same record and no value differs. nom keeps its caret at 2, and sexe's
        // count stays at the single change from M to F.
        f.pa.refresh(); // the same record read again: nothing to show anew
        QCOMPARE(nom->cursorPosition(), 2);
        QCOMPARE(sexeShown.count(), 1);

        // What was typed and not written is dropped by a move, even onto the same value.
        nom->setFocus();
        nom->setCursorPosition(6);
        // Z typed after the last letter puts the record in Edit but is not written. cancel drops
        // the edit and prior goes back to MARTIN M. Its NOM is the same value, yet the edit must
        // show "MARTIN" without the Z.
        QTest::keyClick(nom, Qt::Key_Z);
        f.pa.cancel();
        f.pa.prior();
        QCOMPARE(nom->text(), QStringLiteral("MARTIN"));
    }

    // A box that receives its first item keeps showing the record's value, also after a move
    // onto a record with the same value (which shows nothing anew).
    void comboBoxGettingItsFirstItemKeepsTheRecordsValue()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"), QStringLiteral("M"));
        f.addPatient(QStringLiteral("DURAND"), QStringLiteral("F"));
        auto *nom = f.add(new DBComboBox(&f.source, QStringLiteral("NOM")));
        f.pa.first();
        QCOMPARE(nom->currentText(), QStringLiteral("DURAND"));
        // Adding an item to an empty list must not replace the shown text with that item.
        nom->addItem(QStringLiteral("LEBRUN"));
        QCOMPARE(nom->currentText(), QStringLiteral("DURAND"));
        // The next record has the same NOM, so nothing is shown anew, and the text must still be
        // the record's value rather than the new item.
        f.pa.next();
        QCOMPARE(nom->currentText(), QStringLiteral("DURAND"));
    }

    // A box tinted while its field is written shows the tint in its field; its drop-down list
    // keeps its usual colours. Each bound control shows the tint while told to, and only then.
    void comboBoxTintLeavesItsDropDownAlone()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        auto *ville = f.add(new DBComboBox(&f.source, QStringLiteral("VILLE")));
        ville->addItems({QStringLiteral("Brest"), QStringLiteral("Quimper")});
        f.show();
        // The colour the test expects a tinted control to show.
        const QColor tint(176, 176, 255);
        ville->setTinted(true);
        QVERIFY(showsColour(ville, tint));
        // With the list open, its view must not carry the tint. The popup is closed again before
        // the box is untinted.
        ville->showPopup();
        QVERIFY(!showsColour(ville->view(), tint));
        ville->hidePopup();
        ville->setTinted(false);
        QVERIFY(!showsColour(ville, tint));
    }

    void boundControlsShowTheirTint()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        auto *nom = f.add(new DBEdit(&f.source, QStringLiteral("NOM")));
        auto *ald = f.add(new DBCheckBox(&f.source, QStringLiteral("ALD")));
        auto *memo = f.add(new DBMemo(&f.source, QStringLiteral("ATCDMED")));
        f.show();
        const QColor tint(176, 176, 255);
        // The edit, the check box and the memo each show the tint only between setTinted(true) and
        // setTinted(false).
        nom->setTinted(true);
        ald->setTinted(true);
        memo->setTinted(true);
        QVERIFY(showsColour(nom, tint) && showsColour(ald, tint) && showsColour(memo, tint));
        nom->setTinted(false);
        ald->setTinted(false);
        memo->setTinted(false);
        QVERIFY(!showsColour(nom, tint) && !showsColour(ald, tint) && !showsColour(memo, tint));
    }

    void typingIsRefusedWhenTheFieldCannotChange_data()
    {
        QTest::addColumn<QString>("why");
        // Each row blocks changes a different way: the controls themselves are read-only, the
        // whole data source is disabled, or the source does not switch the cursor into Edit on
        // typing.
        QTest::newRow("read-only control") << QStringLiteral("readOnly");
        QTest::newRow("data source disabled") << QStringLiteral("disabled");
        QTest::newRow("no automatic edit") << QStringLiteral("noAutoEdit");
    }
    void typingIsRefusedWhenTheFieldCannotChange()
    {
        QFETCH(QString, why);
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        auto *nom = f.add(new DBEdit(&f.source, QStringLiteral("NOM")));
        auto *memo = f.add(new DBMemo(&f.source, QStringLiteral("ATCDMED")));
        if (why == QStringLiteral("readOnly")) {
            nom->setReadOnly(true);
            memo->setReadOnly(true);
        } else if (why == QStringLiteral("disabled")) {
            f.source.setEnabled(false);
        } else {
            f.source.setAutoEdit(false);
        }
        // NOM is read before typing, so the check compares against whatever the edit already
        // showed.
        const QString before = nom->text();
        QTest::keyClicks(nom, QStringLiteral("abc"));
        QTest::keyClicks(memo, QStringLiteral("abc"));
        // No row lets the keystrokes reach the record. The cursor stays in Browse, the edit keeps
        // its text, and the memo, whose field was never written, stays empty.
        QCOMPARE(f.pa.state(), Cursor::State::Browse);
        QCOMPARE(nom->text(), before);
        QCOMPARE(memo->toPlainText(), QString());
    }

    void aDisabledDataSourceShowsNothing()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"), QStringLiteral("H"));
        // SEXE is "H", which the box given H and F shows as checked before the source is disabled.
        f.pa.edit();
        f.pa.setText(QStringLiteral("ATCDMED"), QStringLiteral("asthme"));
        f.pa.setText(QStringLiteral("TEL1"), QStringLiteral("01 23 45 67 89"));
        f.pa.post();
        auto *nom = f.add(new DBEdit(&f.source, QStringLiteral("NOM")));
        auto *tel = f.add(new DBMaskEdit(&f.source, QStringLiteral("TEL1"), TelMask));
        auto *memo = f.add(new DBMemo(&f.source, QStringLiteral("ATCDMED")));
        auto *combo = f.add(new DBComboBox(&f.source, QStringLiteral("NOM")));
        auto *box = f.add(new DBCheckBox(&f.source, QStringLiteral("SEXE")));
        box->setValues(QStringLiteral("H"), QStringLiteral("F"));
        QCOMPARE(box->checkState(), Qt::Checked);

        // Disabling the source blanks every bound control. The masked telephone shows 14 spaces,
        // and the box goes unchecked rather than grey.
        f.source.setEnabled(false);
        QCOMPARE(nom->text(), QString());
        QCOMPARE(tel->maskedText(), QString(14, u' '));
        QCOMPARE(memo->toPlainText(), QString());
        QCOMPARE(combo->currentText(), QString());
        QCOMPARE(box->checkState(), Qt::Unchecked);
        // The cursor moves to a new record while the source is disabled, and the controls do not
        // follow it.
        f.addPatient(QStringLiteral("MARTIN")); // follows nothing
        QCOMPARE(nom->text(), QString());

        // Enabling the source again shows the current record, MARTIN, at once. first then goes
        // back to DURAND to check the other fields.
        f.source.setEnabled(true);
        QCOMPARE(nom->text(), QStringLiteral("MARTIN"));
        f.pa.first();
        QCOMPARE(tel->maskedText(), QStringLiteral("01 23 45 67 89"));
        QCOMPARE(memo->toPlainText(), QStringLiteral("asthme"));
    }

    void maskedTelephone_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("ten digits") << QStringLiteral("0123456789") << QStringLiteral("01 23 45 67 89");
        // Emptying the mask stores 14 spaces, not a null value.
        QTest::newRow("emptied") << QString() << QString(14, u' ');
    }
    void maskedTelephone()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        auto *tel = f.add(new DBMaskEdit(&f.source, QStringLiteral("TEL1"), TelMask));
        QCOMPARE(tel->maskedText(), QString(14, u' ')); // an empty telephone reads as 14 spaces
        QCOMPARE(tel->displayText(), QStringLiteral("__ __ __ __ __"));
        // The edit is cleared and the caret set at 0, so the typed digits fill the mask from its
        // first position. Both rows expect Edit afterwards, the emptied one included.
        clearMaskedEdit(tel);
        tel->setCursorPosition(0);
        QTest::keyClicks(tel, typed);
        QCOMPARE(f.pa.state(), Cursor::State::Edit);
        f.pa.post();
        QCOMPARE(f.stored(QStringLiteral("TEL1")).toString(), stored);
        QCOMPARE(tel->maskedText(), stored);
    }

    void anIncompleteTelephoneIsRefusedAndStaysInEdit()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        auto *tel = f.add(new DBMaskEdit(&f.source, QStringLiteral("TEL1"), TelMask));
        auto *nom = f.add(new DBEdit(&f.source, QStringLiteral("NOM")));
        f.show();
        tel->setFocus();
        tel->setCursorPosition(0);
        // Five digits leave the mask incomplete, so post throws DataError and the record stays in
        // Edit.
        QTest::keyClicks(tel, QStringLiteral("01234"));
        QVERIFY_THROWS_EXCEPTION(DataError, f.pa.post());
        QCOMPARE(f.pa.state(), Cursor::State::Edit);
        // Leaving it shows the error and brings the focus back.
        nom->setFocus();
        QCOMPARE(MessageBox::asked().size(), 1);
        QVERIFY(MessageBox::asked().at(0).text.contains(QStringLiteral("01 23 4")));
        QTRY_VERIFY(tel->hasFocus());
        // Nothing reached the disk: TEL1 is still null.
        QVERIFY(f.stored(QStringLiteral("TEL1")).isNull());
    }

    void maskedBirthDate_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("stored");
        // Six digits fill day, month and year. In the next row the slashes are typed too, with a
        // one-digit day and month. Both rows store 5 March 1985.
        QTest::newRow("six digits") << QStringLiteral("050385") << QDate(1985, 3, 5);
        QTest::newRow("short day and month") << QStringLiteral("5/3/85") << QDate(1985, 3, 5);
        QTest::newRow("emptied") << QString() << QDate();
    }
    void maskedBirthDate()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, stored);
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        f.pa.edit();
        // A birth date is stored first so the mask starts filled, as "02/01/70".
        f.pa.setDate(QStringLiteral("NAISSANCE"), QDate(1970, 1, 2));
        f.pa.post();
        auto *naissance = f.add(new DBMaskEdit(&f.source, QStringLiteral("NAISSANCE"), DateMask));
        QCOMPARE(naissance->maskedText(), QStringLiteral("02/01/70"));
        clearMaskedEdit(naissance);
        QCOMPARE(naissance->maskedText(), QStringLiteral("  /  /  "));
        naissance->setCursorPosition(0);
        QTest::keyClicks(naissance, typed);
        // The emptied row stores a null date, and the mask shows blank positions again.
        f.pa.post();
        QCOMPARE(f.stored(QStringLiteral("NAISSANCE")).toDate(), stored);
        QCOMPARE(f.pa.isNull(QStringLiteral("NAISSANCE")), !stored.isValid());
        // Day and month come back with two digits whatever was typed, so "5/3/85" reads as
        // "05/03/85".
        QCOMPARE(naissance->maskedText(), stored.isValid() ? QStringLiteral("05/03/85") : QStringLiteral("  /  /  "));
    }

    void aTextThatIsNotADateIsRefused()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        // A plain edit on the date field takes the text without a mask, and it is post that
        // refuses the 31st of February.
        auto *naissance = f.add(new DBEdit(&f.source, QStringLiteral("NAISSANCE")));
        QTest::keyClicks(naissance, QStringLiteral("31/02/85"));
        try {
            f.pa.post();
            QFAIL("posted");
        } catch (const DataError &e) {
            // The refusal quotes the typed text in its message, and the record is still in Edit
            // afterwards.
            QCOMPARE(e.message(), QStringLiteral("'31/02/85' n'est pas une date correcte"));
        }
        QCOMPARE(f.pa.state(), Cursor::State::Edit);
    }

    void memoKeepsItsLines()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        auto *memo = f.add(new DBMemo(&f.source, QStringLiteral("ATCDMED")));
        QTest::keyClicks(memo, QStringLiteral("asthme"));
        QCOMPARE(f.pa.state(), Cursor::State::Edit);
        // Return splits the memo into two lines, which are stored joined by a single "\n".
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("appendicectomie"));
        f.pa.post();
        QCOMPARE(f.stored(QStringLiteral("ATCDMED")).toString(), QStringLiteral("asthme\nappendicectomie"));
    }

    void checkBoxesShowThreeStatesAndWriteTheirValues()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        // Two boxes share SEXE with opposite values: mas is checked on H, fem on F. ald is given
        // no values; its field is stored as false below. All three show grey while their field is
        // null.
        auto *mas = f.add(new DBCheckBox(&f.source, QStringLiteral("SEXE")));
        mas->setValues(QStringLiteral("H"), QStringLiteral("F"));
        auto *fem = f.add(new DBCheckBox(&f.source, QStringLiteral("SEXE")));
        fem->setValues(QStringLiteral("F"), QStringLiteral("H"));
        auto *ald = f.add(new DBCheckBox(&f.source, QStringLiteral("ALD")));
        QCOMPARE(mas->checkState(), Qt::PartiallyChecked);
        QCOMPARE(fem->checkState(), Qt::PartiallyChecked);
        QCOMPARE(ald->checkState(), Qt::PartiallyChecked);

        // A click writes into the record at once, without leaving the box, and the other box on
        // SEXE follows: mas checked, fem unchecked.
        mas->click();
        QCOMPARE(f.pa.state(), Cursor::State::Edit);
        QCOMPARE(f.pa.text(QStringLiteral("SEXE")), QStringLiteral("H")); // at once
        QCOMPARE(mas->checkState(), Qt::Checked);
        QCOMPARE(fem->checkState(), Qt::Unchecked);
        fem->click();
        QCOMPARE(f.pa.text(QStringLiteral("SEXE")), QStringLiteral("F"));
        QCOMPARE(mas->checkState(), Qt::Unchecked);
        QCOMPARE(fem->checkState(), Qt::Checked);
        // Clicking the checked fem box unchecks it and writes the other value, so SEXE goes back
        // to H and mas is checked again.
        fem->click(); // never back to grey
        QCOMPARE(fem->checkState(), Qt::Unchecked);
        QCOMPARE(mas->checkState(), Qt::Checked);

        ald->click();
        QCOMPARE(ald->checkState(), Qt::Checked);
        ald->click();
        QCOMPARE(ald->checkState(), Qt::Unchecked);
        // After its two clicks ALD is unchecked and stored as false.
        f.pa.post();
        QCOMPARE(f.stored(QStringLiteral("SEXE")).toString(), QStringLiteral("H"));
        QCOMPARE(f.stored(QStringLiteral("ALD")), QVariant(false));

        // A read-only box ignores the click. The post above left the cursor in Browse, where it
        // stays.
        ald->setReadOnly(true);
        ald->click();
        QCOMPARE(ald->checkState(), Qt::Unchecked);
        QCOMPARE(f.pa.state(), Cursor::State::Browse);
    }

    void comboBoxWritesAtOnce()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        auto *civil = f.add(new DBComboBox(&f.source, QStringLiteral("ETATCIV")));
        // setItems does not choose an item: the field is null and the box shows nothing.
        civil->setItems({QStringLiteral("Célibataire"), QStringLiteral("Marié(e)"), QStringLiteral("Enfant")});
        QCOMPARE(civil->currentText(), QString());
        f.show();
        civil->setFocus();
        // Down picks the first item, and the choice is written into the record at once.
        QTest::keyClick(civil, Qt::Key_Down); // the next item of the list
        QCOMPARE(f.pa.state(), Cursor::State::Edit);
        QCOMPARE(f.pa.text(QStringLiteral("ETATCIV")), QStringLiteral("Célibataire"));
        // Text typed over the selection is written into the field without leaving the box, even
        // though "Veuf" is not in the list.
        civil->lineEdit()->selectAll();
        QTest::keyClicks(civil->lineEdit(), QStringLiteral("Veuf"));
        QCOMPARE(f.pa.text(QStringLiteral("ETATCIV")), QStringLiteral("Veuf"));
        QCOMPARE(civil->currentText(), QStringLiteral("Veuf"));
        // Cancelling brings back the null field, and the box shows empty again.
        f.pa.cancel();
        QCOMPARE(civil->currentText(), QString());
    }

    // Neither typing nor choosing an item stores more than the field's width.
    void comboBoxKeepsToTheFieldWidth_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("item");
        // Each item is longer than its field, e.g. "Pacsé(e) depuis longtemps" against ETATCIV's
        // 11 characters, which keeps "Pacsé(e) de".
        QTest::newRow("town") << "VILLE" << 25 << "Saint-Rémy-en-Bouzemont-Saint-Genest-et-Isson-sur-Marne";
        QTest::newRow("profession") << "PROF" << 50
                                    << "Technicien supérieur de maintenance des équipements agricoles et forestiers";
        QTest::newRow("civil status") << "ETATCIV" << 11 << "Pacsé(e) depuis longtemps";
        QTest::newRow("prescribed length") << "QSP" << 6 << "15 jours et plus";
    }
    void comboBoxKeepsToTheFieldWidth()
    {
        QFETCH(QString, field);
        QFETCH(int, width);
        QFETCH(QString, item);
        // Guards the rows: an item that fit its field would test no cutting.
        QVERIFY(item.size() > width);
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        auto *box = f.add(new DBComboBox(&f.source, field));
        box->setItems({item});
        // The box's edit takes its maximum length from the field width.
        QCOMPARE(box->lineEdit()->maxLength(), width);
        f.show();
        // Chosen from the list.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Down);
        QCOMPARE(f.pa.text(field), item.left(width));
        f.pa.post();
        QCOMPARE(f.stored(field).toString(), item.left(width));
        // Typed.
        const QString typed(width + 10, u'x');
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), typed);
        QCOMPARE(f.pa.text(field), typed.left(width));
        f.pa.post();
        QCOMPARE(f.stored(field).toString(), typed.left(width));
    }

    // The postal code is a number of at most five digits: nothing else is typed or stored.
    void postalCodeTakesFiveDigitsAtMost_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // Anything but a digit is dropped as typed, and a sixth digit is refused: "7a5b0c0" shows
        // "7500" and "123456" shows "12345".
        QTest::newRow("decimal point") << "1.5" << "15";
        QTest::newRow("decimal comma") << "1,5" << "15";
        QTest::newRow("six digits") << "123456" << "12345";
        QTest::newRow("letters") << "7a5b0c0" << "7500";
        QTest::newRow("sign") << "-1" << "1";
        QTest::newRow("five digits") << "75011" << "75011";
    }
    void postalCodeTakesFiveDigitsAtMost()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        auto *cp = f.add(new DBEdit(&f.source, QStringLiteral("CP")));
        auto *nom = f.add(new DBEdit(&f.source, QStringLiteral("NOM")));
        f.show();
        cp->setFocus();
        QTest::keyClicks(cp, typed);
        QCOMPARE(cp->text(), shown);
        // Leaving the edit writes CP; post then stores exactly what was shown.
        nom->setFocus();
        f.pa.post();
        QCOMPARE(f.stored(QStringLiteral("CP")).toString(), shown);
    }

    void aNumberPastTheFieldIsRefusedByTheTable_data()
    {
        QTest::addColumn<QString>("text");
        // Here the cursor itself refuses these values for CP, whether given as text or as a
        // number, with no control involved.
        QTest::newRow("decimal") << "1.5";
        QTest::newRow("six digits") << "123456";
        QTest::newRow("negative") << "-75";
    }
    void aNumberPastTheFieldIsRefusedByTheTable()
    {
        QFETCH(QString, text);
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        f.pa.edit();
        QVERIFY_THROWS_EXCEPTION(DataError, f.pa.setText(QStringLiteral("CP"), text));
        QVERIFY_THROWS_EXCEPTION(DataError, f.pa.setValue(QStringLiteral("CP"), text.toDouble()));
        // A leading zero is accepted: "01000" is read back as the number 1000.
        f.pa.setText(QStringLiteral("CP"), QStringLiteral("01000"));
        f.pa.post();
        QCOMPARE(f.stored(QStringLiteral("CP")).toInt(), 1000);
    }

    void sortedComboKeepsItsItemsInOrder()
    {
        DBComboBox prof;
        // The box is not bound to any data; only the order of its items is under test.
        prof.setSorted(true);
        prof.setItems({QStringLiteral("Retraité"), QStringLiteral("Agriculteur"), QStringLiteral("ouvrier")});
        prof.addItem(QStringLiteral("Médecin"));
        // Ordering ignores case: "ouvrier" lands between "Médecin" and "Retraité", where plain
        // code-point order would put it after "Retraité". addItem inserts in place rather than
        // appending.
        QCOMPARE(prof.items(), QStringList({QStringLiteral("Agriculteur"), QStringLiteral("Médecin"),
                                            QStringLiteral("ouvrier"), QStringLiteral("Retraité")}));
    }

    // A memo on a page not shown follows the moves like one in sight: once shown, it holds the
    // record's text with the caret at its start, no undo leads back to another patient's text,
    // and typing into it edits the record.
    void aMemoOutOfSightFollowsTheRecord()
    {
        PatientForm f;
        f.addPatient(QStringLiteral("DURAND"));
        f.pa.edit();
        f.pa.setText(QStringLiteral("ATCDMED"), QStringLiteral("asthme\nappendicectomie"));
        f.pa.post();
        f.addPatient(QStringLiteral("MARTIN"));
        f.pa.edit();
        f.pa.setText(QStringLiteral("ATCDMED"), QStringLiteral("diabète"));
        f.pa.post();
        auto *memo = f.add(new DBMemo(&f.source, QStringLiteral("ATCDMED")));
        // Hidden before the window is shown, the memo stays out of sight through the moves below.
        memo->hide();
        f.show();
        f.pa.first();
        QCOMPARE(memo->toPlainText(), QStringLiteral("asthme\nappendicectomie"));
        f.pa.next();
        QCOMPARE(memo->toPlainText(), QStringLiteral("diabète"));
        // Following moves while hidden must not put the record in Edit.
        QCOMPARE(f.pa.state(), Cursor::State::Browse);

        memo->show();
        // Once shown, the memo has its caret at 0 and no undo step leading back to DURAND's text.
        // It has a single block, since "diabète" is one line.
        QCOMPARE(memo->textCursor().position(), 0);
        QVERIFY(!memo->document()->isUndoAvailable());
        QCOMPARE(memo->document()->blockCount(), 1);
        memo->setFocus();
        // With the caret at the start, the typed words go before the existing text, giving "type
        // 2, diabète".
        QTest::keyClicks(memo, QStringLiteral("type 2, "));
        QCOMPARE(f.pa.state(), Cursor::State::Edit);
        f.pa.post();
        QCOMPARE(f.stored(QStringLiteral("ATCDMED")).toString(), QStringLiteral("type 2, diabète"));
    }

    // In a window not shown yet, the box reads its list and moves the list cursor only once
    // the window shows; then it follows the record as usual.
    void lookupComboInAWindowNotShownWaitsForIt()
    {
        TempDataSet data;
        Cursor corresp(data.db, QStringLiteral("CorrespBase"));
        corresp.setIndexName(QStringLiteral("INDNOM"));
        corresp.open();
        for (const char *nom : {"BERNARD", "LEROY"}) {
            corresp.insert();
            corresp.setText(QStringLiteral("NOM"), QString::fromLatin1(nom));
            corresp.post();
        }
        // The list cursor is left on BERNARD, so its later move to LEROY shows the box locating
        // it.
        corresp.first();
        Cursor cour(data.db, QStringLiteral("CourBase"));
        cour.open();
        cour.insert();
        cour.setText(QStringLiteral("AUTEURCOUR"), QStringLiteral("LEROY"));
        cour.post();
        DataSource courSource(&cour), correspSource(&corresp);
        QWidget window;
        // Parented to a window that is not shown yet.
        auto *lookup = new DBLookupComboBox(&window);
        lookup->setListField(QStringLiteral("NOM"));
        lookup->setListSource(&correspSource);
        lookup->setDataField(QStringLiteral("AUTEURCOUR"));
        lookup->setDataSource(&courSource);
        // Before the window shows, the box has read no items, and the list cursor is still on
        // BERNARD.
        QCOMPARE(lookup->count(), 0);
        QCOMPARE(corresp.text(QStringLiteral("NOM")), QStringLiteral("BERNARD"));

        window.show();
        // Showing the window fills the list with both names and locates LEROY, the record's
        // AUTEURCOUR.
        QCOMPARE(lookup->count(), 2);
        QCOMPARE(lookup->currentText(), QStringLiteral("LEROY"));
        QCOMPARE(corresp.text(QStringLiteral("NOM")), QStringLiteral("LEROY"));
        cour.edit();
        cour.setText(QStringLiteral("AUTEURCOUR"), QStringLiteral("BERNARD"));
        cour.post();
        // Once shown, a newly posted value moves both the shown text and the list cursor.
        QCOMPARE(lookup->currentText(), QStringLiteral("BERNARD"));
        QCOMPARE(corresp.text(QStringLiteral("NOM")), QStringLiteral("BERNARD"));
    }

    void lookupComboLocatesTheListCursor()
    {
        TempDataSet data;
        Cursor corresp(data.db, QStringLiteral("CorrespBase"));
        corresp.setIndexName(QStringLiteral("INDNOM"));
        corresp.open();
        for (const char *nom : {"BERNARD", "LEROY", "MARTIN"}) {
            corresp.insert();
            corresp.setText(QStringLiteral("NOM"), QString::fromLatin1(nom));
            corresp.post();
        }
        corresp.first();
        Cursor cour(data.db, QStringLiteral("CourBase"));
        cour.open();
        for (const char *auteur : {"MARTIN", "LEROY"}) {
            cour.insert();
            cour.setText(QStringLiteral("AUTEURCOUR"), QString::fromLatin1(auteur));
            cour.post();
        }
        DataSource courSource(&cour), correspSource(&corresp);
        // Without a parent window, the box is filled as soon as both sources are set.
        DBLookupComboBox lookup;
        lookup.setListField(QStringLiteral("NOM"));
        lookup.setListSource(&correspSource);
        lookup.setDataField(QStringLiteral("AUTEURCOUR"));
        lookup.setDataSource(&courSource);
        // Three items, with the shown text LEROY: the cour record posted last, where the cursor
        // stays.
        QCOMPARE(lookup.count(), 3);
        QCOMPARE(lookup.currentText(), QStringLiteral("LEROY"));
        QCOMPARE(corresp.text(QStringLiteral("NOM")), QStringLiteral("LEROY"));
        // The first cour record holds MARTIN, so the list cursor moves there.
        cour.first();
        QCOMPARE(lookup.currentText(), QStringLiteral("MARTIN"));
        QCOMPARE(corresp.text(QStringLiteral("NOM")), QStringLiteral("MARTIN"));

        // Disabled, it moves nothing.
        courSource.setEnabled(false);
        // While the source is disabled, moving cour to its last record, LEROY, leaves the list
        // cursor on MARTIN and the box empty.
        cour.last();
        QCOMPARE(corresp.text(QStringLiteral("NOM")), QStringLiteral("MARTIN"));
        QCOMPARE(lookup.currentText(), QString());
        // Enabling the source again locates the current record's LEROY.
        courSource.setEnabled(true);
        QCOMPARE(corresp.text(QStringLiteral("NOM")), QStringLiteral("LEROY"));

        // Choosing an item writes its key and follows it.
        lookup.setCurrentIndex(0);
        Q_EMIT lookup.activated(0);
        QCOMPARE(cour.state(), Cursor::State::Edit);
        QCOMPARE(cour.text(QStringLiteral("AUTEURCOUR")), QStringLiteral("BERNARD"));
        QCOMPARE(corresp.text(QStringLiteral("NOM")), QStringLiteral("BERNARD"));
    }
};

// QTEST_MAIN supplies main with the application object the widgets need. The moc include builds
// the meta-object for the class declared in this file.
QTEST_MAIN(TestDBControls)
#include "tst_dbcontrols.moc"
