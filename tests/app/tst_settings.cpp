/*
 * Drives the settings pages of the main window with simulated clicks and keys, and checks both
 * what each page stores and the questions it asks. Each test builds a ProgramFixture, starts a
 * Program, usually unlocks it, opens a page through its tool button and moves to a tab. Answers
 * are queued with MessageBox::setNextAnswer before the OK click, and MessageBox::asked() then
 * lists every question in the order it was asked. Stored values are read back through the cursors
 * of p.data(), or through a fresh Cursor on the database when the page's own pending edit must be
 * left out. Data-driven tests take their rows from the matching _data function.
 */
#include "testsupport.h"

#include "rules/accesscode.h"
#include "rules/communes.h"
#include "app/fiche_menu.h"
#include "rules/settingstexts.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/dataerror.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbnavigator.h"
#include "widgets/messagebox.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

namespace {

// Text of the question asked before the lists are saved, leading space included; the comparisons
// are exact, so the space matters.
const QString ListQuestion = QStringLiteral(" Enregistrer les données 'Paramètres' ?");

// A left mouse click, sent through the widget's mouse handling rather than through a click() call.
void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Replaces what an edit shows, as a user would: select all, delete, type.
void retype(QLineEdit *edit, const QString &text)
{
    // Select-all followed by one Backspace empties the edit as a user would. Each character then
    // goes as its own key event carrying that text, so characters beyond Latin-1, such as the one
    // in the refused-code row, arrive one by one as typed.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // keyClicks knows Latin-1 only.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

// Writes one field straight into the table's current row with an edit and a post, outside any
// page, so the value is already there when the page opens.
void setField(Cursor *table, const QString &field, const QString &text)
{
    table->edit();
    table->setText(field, text);
    table->post();
}

// Keeps only the texts, in order, so a whole sequence of questions can be compared in one
// QCOMPARE.
QStringList texts(const QList<MessageBox::Asked> &asked)
{
    QStringList out;
    for (const auto &a : asked)
        out << a.text;
    return out;
}

} // namespace

// The slots are declared here and defined below; one is defined after QTEST_MAIN, which compiles
// because the class already declares it.
class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initTestProgram(); }

    void townChosenForACorrespondent_data();
    void townChosenForACorrespondent();
    void twoQuestionsOnTheListsPage();
    void memoClickThenOkAsks_data();
    void memoClickThenOkAsks();
    void noDropsAnInsertedCorrespondent();
    void practitionerPageKeepsTheCode_data();
    void practitionerPageKeepsTheCode();
    void stopWithThePractitionerPageOpen();
    void communesOfADepartement();
    void unknownDepartement_data();
    void unknownDepartement();
    void printingEditsTakeDigitsOnly_data();
    void printingEditsTakeDigitsOnly();
    void failedPostKeepsThePageOpen();
    void actListWithAnAbsurdTariffIsRefused();
    void medicationsThenPrescriptionsQuestions();
    void insertFocusesTheFirstEdit_data();
    void insertFocusesTheFirstEdit();
    void fontPreviewFollowsTheCombo();
    void tabKeyOnTheListsPage();
};

// Each line of the towns list holds a postal code, one separator character and a town. Typing a
// town offered by the correspondent's combo sets the postal code from the last line naming that
// town, and the match is case-sensitive. With Bourg on both 01000 and 01001, typing Bourg gives
// 01001; when nothing matches, the code typed beforehand stays.
void TestSettings::townChosenForACorrespondent_data()
{
    QTest::addColumn<QString>("towns");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("codeBefore");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("offered");
    QTest::newRow("code, space, town") << u"69001 Lyon\n75001 Paris\n"_qs << u"Lyon"_qs << QString() << u"69001"_qs
                                       << true;
    QTest::newRow("other separator") << u"13001-Marseille\n"_qs << u"Marseille"_qs << QString() << u"13001"_qs
                                     << true;
    QTest::newRow("last matching line wins") << u"01000 Bourg\n69001 Lyon\n01001 Bourg\n"_qs << u"Bourg"_qs
                                             << QString() << u"01001"_qs << true;
    // Lille is on no line, so it is not offered and the code typed first, 59999, is kept.
    QTest::newRow("no match leaves the code") << u"69001 Lyon\n"_qs << u"Lille"_qs << u"59999"_qs << u"59999"_qs
                                              << false;
    QTest::newRow("other case does not match") << u"69001 Lyon\n"_qs << u"LYON"_qs << u"12345"_qs << u"12345"_qs
                                               << false;
}

void TestSettings::townChosenForACorrespondent()
{
    QFETCH(QString, towns);
    QFETCH(QString, typed);
    QFETCH(QString, codeBefore);
    QFETCH(QString, expected);
    QFETCH(bool, offered);
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    // The list is seeded before unlocking and before the page opens, so the combo is built from
    // it.
    setField(p.data().lists(), u"VILLE"_qs, towns);
    f.unlock();
    click(child<QToolButton>(menu, "SpeedButtonList"));
    // Mode 2 is the lists page; it opens on its first tab, and the fifth tab holds the
    // correspondents.
    QCOMPARE(menu.modeMenu(), 2);
    QCOMPARE(child<QTabWidget>(menu, "PageControlMenuList")->currentIndex(), 0);
    child<QTabWidget>(menu, "PageControlMenuList")->setCurrentIndex(4);
    QCOMPARE(child<QTabWidget>(menu, "PageControlMenuList")->tabText(4), u"Correspondants"_qs);

    auto *ville = child<DBComboBox>(menu, u"DBComboBoxCorrespVille"_qs);
    QVERIFY(ville);
    // The towns are offered without their postal code.
    QCOMPARE(ville->items().contains(typed), offered);
    auto *navigator = child<DBNavigator>(menu, u"DBNavigatorCorresp"_qs);
    QVERIFY(navigator);
    // Insert starts a new correspondent row, which the edits below fill.
    click(navigator->button(DBNavigator::Button::Insert));
    QTest::keyClicks(child<QLineEdit>(menu, "DBEditCorrespNom"), u"Dr Durand"_qs);
    // Only the no-match rows type a code first, to show that it is not overwritten.
    if (!codeBefore.isEmpty())
        QTest::keyClicks(child<QLineEdit>(menu, "DBEditCorrespCP"), codeBefore);
    QTest::keyClicks(ville->lineEdit(), typed);
    // The code is set while the town is typed, before anything is saved.
    QCOMPARE(child<QLineEdit>(menu, "DBEditCorrespCP")->text(), expected);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(child<QPushButton>(menu, u"BitBtnMenuOKCorresp"_qs));
    // Saving the correspondent asks the same question as the lists, and only once.
    QCOMPARE(texts(MessageBox::asked()), QStringList{ListQuestion});
    QCOMPARE(p.data().correspondents()->recordCount(), 1);
    QCOMPARE(p.data().correspondents()->text(u"CP"_qs), expected);
    QCOMPARE(p.data().correspondents()->text(u"VILLE"_qs), typed);
    // After a Yes the page closes: mode 0 and the lists panel hidden.
    QCOMPARE(menu.modeMenu(), 0);
    QVERIFY(child<QWidget>(menu, "PanelList")->isHidden());
}

// Two unsaved edits at once, a line added to the professions memo and a new correspondent; one OK
// click asks twice with the same text and caption, and two Yes answers save both.
void TestSettings::twoQuestionsOnTheListsPage()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(child<QToolButton>(menu, "SpeedButtonList"));
    auto *prof = child<QPlainTextEdit>(menu, u"DBMemoProf"_qs);
    QVERIFY(prof);
    prof->moveCursor(QTextCursor::End);
    QTest::keyClick(prof, Qt::Key_Return);
    QTest::keyClicks(prof, u"Kinesitherapeute"_qs);
    // Typing in the memo is enough to put the lists table into edit state.
    QVERIFY(p.data().lists()->isEditing());

    child<QTabWidget>(menu, "PageControlMenuList")->setCurrentIndex(4);
    click(child<DBNavigator>(menu, u"DBNavigatorCorresp"_qs)->button(DBNavigator::Button::Insert));
    QTest::keyClicks(child<QLineEdit>(menu, "DBEditCorrespNom"), u"Hopital Nord"_qs);

    // One Yes for each of the two questions.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(child<QPushButton>(menu, u"BitBtnMenuOKCorresp"_qs));
    const auto asked = MessageBox::asked();
    QCOMPARE(texts(asked), (QStringList{ListQuestion, ListQuestion}));
    QCOMPARE(asked[0].caption, u"Confirmation"_qs);
    QCOMPARE(asked[1].caption, u"Confirmation"_qs);
    QVERIFY(p.data().lists()->text(u"PROF"_qs).contains(u"Kinesitherapeute"_qs));
    QCOMPARE(p.data().correspondents()->recordCount(), 1);
    QCOMPARE(p.data().correspondents()->text(u"NOM"_qs), u"Hopital Nord"_qs);
    QVERIFY(!p.data().lists()->isEditing());
    QVERIFY(!p.data().correspondents()->isEditing());
    // With both saved, the page closes and PanelPlaque shows again.
    QVERIFY(!child<QWidget>(menu, "PanelPlaque")->isHidden());
}

// Each row names a memo, the tab holding it and that tab's OK button.
void TestSettings::memoClickThenOkAsks_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("ok");
    QTest::newRow("professions") << u"DBMemoProf"_qs << 0 << u"BitBtnMenuOKList"_qs;
    QTest::newRow("towns") << u"DBMemoVille"_qs << 0 << u"BitBtnMenuOKList"_qs;
    QTest::newRow("acts") << u"DBMemoActe"_qs << 1 << u"BitBtnMenuOKActes"_qs;
    QTest::newRow("masks") << u"DBMemoMasq"_qs << 2 << u"BitBtnMenuOKMasques"_qs;
}

void TestSettings::memoClickThenOkAsks()
{
    QFETCH(QString, memo);
    QFETCH(int, tab);
    QFETCH(QString, ok);
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(child<QToolButton>(menu, "SpeedButtonList"));
    child<QTabWidget>(menu, "PageControlMenuList")->setCurrentIndex(tab);
    auto *m = child<QPlainTextEdit>(menu, memo);
    QVERIFY(m);
    // A click in the memo's viewport, with nothing typed, is enough to start an edit of the lists.
    click(m->viewport());
    QVERIFY(p.data().lists()->isEditing());
    const QString before = p.data().lists()->text(u"ACTE"_qs);
    // No discards that edit: the question is still asked once, and the ACTE field, read for every
    // row, stays as it was.
    MessageBox::setNextAnswer(QMessageBox::No);
    click(child<QPushButton>(menu, ok));
    QCOMPARE(texts(MessageBox::asked()), QStringList{ListQuestion});
    QVERIFY(!p.data().lists()->isEditing());
    QCOMPARE(p.data().lists()->text(u"ACTE"_qs), before);
    QCOMPARE(menu.modeMenu(), 0);
}

// Answering No drops the inserted correspondent: no record remains and the page closes.
void TestSettings::noDropsAnInsertedCorrespondent()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(child<QToolButton>(menu, "SpeedButtonList"));
    child<QTabWidget>(menu, "PageControlMenuList")->setCurrentIndex(4);
    click(child<DBNavigator>(menu, u"DBNavigatorCorresp"_qs)->button(DBNavigator::Button::Insert));
    QTest::keyClicks(child<QLineEdit>(menu, "DBEditCorrespNom"), u"Durand"_qs);
    MessageBox::setNextAnswer(QMessageBox::No);
    click(child<QPushButton>(menu, u"BitBtnMenuOKCorresp"_qs));
    QCOMPARE(texts(MessageBox::asked()), QStringList{ListQuestion});
    QVERIFY(!p.data().correspondents()->isEditing());
    QCOMPARE(p.data().correspondents()->recordCount(), 0);
    QCOMPARE(menu.modeMenu(), 0);
}

void TestSettings::practitionerPageKeepsTheCode_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("code"); // unlocks the next run
    QTest::newRow("empty code: the default one") << u"DBEditPass"_qs << QString() << QMessageBox::Yes << u"NOM"_qs
                                                 << u"Dupont"_qs << u"quimbe"_qs;
    QTest::newRow("new code") << u"DBEditPass"_qs << u"Xy7"_qs << QMessageBox::Yes << u"NOM"_qs << u"Dupont"_qs
                              << u"Xy7"_qs;
    QTest::newRow("character outside the code page refused")
        << u"DBEditPass"_qs << u"X\u0151y7"_qs << QMessageBox::Yes << u"NOM"_qs << u"Dupont"_qs << u"Xy7"_qs;
    QTest::newRow("new code dropped") << u"DBEditPass"_qs << u"Xy7"_qs << QMessageBox::No << u"NOM"_qs
                                      << u"Dupont"_qs << u"Bz9!"_qs;
    QTest::newRow("new surname") << u"DBEditNomduPrat"_qs << u"Martin"_qs << QMessageBox::Yes << u"NOM"_qs
                                 << u"Martin"_qs << u"Bz9!"_qs;
    QTest::newRow("new first name") << u"DBEditPrenomduPrat"_qs << u"Paul"_qs << QMessageBox::Yes << u"PRENOM"_qs
                                    << u"Paul"_qs << u"Bz9!"_qs;
    QTest::newRow("new surname dropped") << u"DBEditNomduPrat"_qs << u"Martin"_qs << QMessageBox::No << u"NOM"_qs
                                         << u"Dupont"_qs << u"Bz9!"_qs;
}

void TestSettings::practitionerPageKeepsTheCode()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(QString, field);
    QFETCH(QString, stored);
    QFETCH(QString, code);
    ProgramFixture f;
    {
        Program &p = f.start();
        TFicheMenu &menu = p.ficheMenu();
        p.data().practitioner()->edit();
        p.data().practitioner()->setText(u"NOM"_qs, u"Dupont"_qs);
        p.data().practitioner()->setText(u"PRENOM"_qs, u"Jean"_qs);
        // SECRET holds the code scrambled with the surname and first name, so changing either
        // changes what the same code scrambles to.
        p.data().practitioner()->setText(u"SECRET"_qs, AccessCode::codeSecret(u"Bz9!"_qs, u"Dupont"_qs, u"Jean"_qs));
        p.data().practitioner()->post();
        // Typing the code in EditSecret unlocks the window, which enables the practitioner button.
        QTest::keyClicks(child<QLineEdit>(menu, "EditSecret"), u"Bz9!"_qs);
        QVERIFY(child<QToolButton>(menu, "SpeedButtonPrat")->isEnabled());

        click(child<QToolButton>(menu, "SpeedButtonPrat"));
        // Mode 1 is the practitioner page.
        QCOMPARE(menu.modeMenu(), 1);
        QVERIFY(!child<QWidget>(menu, "PanelPrat")->isHidden());
        // The page shows the code in clear.
        QCOMPARE(child<QLineEdit>(menu, "DBEditPass")->text(), u"Bz9!"_qs);
        // The code edit takes at most ten characters.
        QCOMPARE(child<QLineEdit>(menu, "DBEditPass")->maxLength(), 10);
        // Only the page shows it so: the table keeps it scrambled.
        QCOMPARE(p.data().practitioner()->text(u"SECRET"_qs), AccessCode::codeSecret(u"Bz9!"_qs, u"Dupont"_qs, u"Jean"_qs));
        // Retypes whichever edit the row names.
        retype(child<QLineEdit>(menu, edit), typed);
        MessageBox::setNextAnswer(answer);
        click(child<QPushButton>(menu, u"BitBtnMenuOKPrat"_qs));
        // The page asks once, with its own question text.
        QCOMPARE(texts(MessageBox::asked()), QStringList{u" Enregistrer les données 'Praticien' ?"_qs});
        QCOMPARE(menu.modeMenu(), 0);
        QVERIFY(!child<QWidget>(menu, "PanelPlaque")->isHidden());
        QCOMPARE(p.data().practitioner()->text(field), stored);
        QVERIFY(!p.data().practitioner()->isEditing());
        // Stored scrambled again.
        QCOMPARE(AccessCode::acceptedCode(p.data().practitioner()->text(u"SECRET"_qs), p.data().practitioner()->text(u"NOM"_qs),
                                          p.data().practitioner()->text(u"PRENOM"_qs)),
                 code);
    }
    // The program is ended and started again on the same fixture, with the questions cleared, so
    // the stored code is tried on a fresh start.
    f.program.reset();
    MessageBox::clear();
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    QTest::keyClicks(child<QLineEdit>(menu, "EditSecret"), code);
    // The patients button being enabled and the code edit hidden show that the code was accepted.
    QVERIFY(child<QToolButton>(menu, "SpeedButtonPa")->isEnabled());
    QVERIFY(child<QLineEdit>(menu, "EditSecret")->isHidden());
}

// The practitioner has the default code and no first name; the page is opened and a new code typed
// but never confirmed.
void TestSettings::stopWithThePractitionerPageOpen()
{
    ProgramFixture f;
    {
        Program &p = f.start();
        TFicheMenu &menu = p.ficheMenu();
        p.data().practitioner()->edit();
        p.data().practitioner()->setText(u"NOM"_qs, u"Dupont"_qs);
        p.data().practitioner()->setText(u"SECRET"_qs, AccessCode::codeSecret(u"quimbe"_qs, u"Dupont"_qs, QString()));
        p.data().practitioner()->post();
        f.unlock();
        click(child<QToolButton>(menu, "SpeedButtonPrat"));
        QCOMPARE(child<QLineEdit>(menu, "DBEditPass")->text(), u"quimbe"_qs);
        retype(child<QLineEdit>(menu, "DBEditPass"), u"Neuf1"_qs);
        // When the program is ended, the new code exists only in the pending edit.
        QVERIFY(p.data().practitioner()->isEditing());
    }
    // The program stops without closing the page (a power cut): the code kept still opens.
    f.program.reset();
    Program &p = f.start();
    // After the restart, f.unlock() succeeds and the patients button is enabled.
    f.unlock();
    QVERIFY(child<QToolButton>(p.ficheMenu(), "SpeedButtonPa")->isEnabled());
}

void TestSettings::communesOfADepartement()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    const QString before = p.data().lists()->text(u"VILLE"_qs);
    // The lines for department 01 come from Communes; the test needs at least one.
    const QStringList ain = Communes::townLines(u"01"_qs);
    QVERIFY(!ain.isEmpty());
    click(child<QToolButton>(menu, "SpeedButtonList"));
    auto *button = child<QPushButton>(menu, u"ButtonAjoutCommunes"_qs);
    QVERIFY(button);
    QTest::keyClicks(child<QLineEdit>(menu, "EditAjoutCommunes"), u"01"_qs);
    click(button);
    // One message, reporting how many communes were added, which is the number of lines found.
    QCOMPARE(MessageBox::asked().size(), 1);
    QCOMPARE(MessageBox::asked()[0].text, SettingsTexts::communesAdded(u"01"_qs, int(ain.size())));
    QVERIFY(MessageBox::asked()[0].text.contains(QString::number(ain.size())));
    // The existing towns stay at the start of the memo and the new lines follow them.
    QVERIFY(child<QPlainTextEdit>(menu, "DBMemoVille")->toPlainText().startsWith(before));
    QVERIFY(child<QPlainTextEdit>(menu, "DBMemoVille")->toPlainText().contains(ain.first()));
    // mid(6) drops a five-digit code and its separator, as in 69001 Lyon, leaving the town the
    // combo offers.
    QVERIFY(child<DBComboBox>(menu, "DBComboBoxCorrespVille")->items().contains(ain.first().mid(6)));
    // The import only edits the lists; nothing is saved until OK.
    QVERIFY(p.data().lists()->isEditing());

    MessageBox::clear();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(child<QPushButton>(menu, u"BitBtnMenuOKList"_qs));
    QCOMPARE(texts(MessageBox::asked()), QStringList{ListQuestion});
    const QString saved = p.data().lists()->text(u"VILLE"_qs);
    // After the Yes, both the last imported line and the original 75001 Paris line are stored.
    QVERIFY(saved.contains(ain.last()));
    QVERIFY(saved.contains(u"75001 Paris"_qs));

    // A second import finds every commune there already.
    MessageBox::clear();
    click(child<QToolButton>(menu, "SpeedButtonList"));
    // Return in the edit, which still holds 01, runs the import again.
    QTest::keyClick(child<QLineEdit>(menu, "EditAjoutCommunes"), Qt::Key_Return);
    // Zero added: no edit is started and the stored towns are unchanged.
    QCOMPARE(texts(MessageBox::asked()), QStringList{SettingsTexts::communesAdded(u"01"_qs, 0)});
    QVERIFY(!p.data().lists()->isEditing());
    QCOMPARE(p.data().lists()->text(u"VILLE"_qs), saved);
}

// Every row must be refused: nothing typed, 00, 20 and letters.
void TestSettings::unknownDepartement_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing typed") << QString();
    QTest::newRow("00") << u"00"_qs;
    QTest::newRow("20, before Corsica was split") << u"20"_qs;
    QTest::newRow("letters") << u"ab"_qs;
}

void TestSettings::unknownDepartement()
{
    QFETCH(QString, typed);
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    const QString before = p.data().lists()->text(u"VILLE"_qs);
    click(child<QToolButton>(menu, "SpeedButtonList"));
    QTest::keyClicks(child<QLineEdit>(menu, "EditAjoutCommunes"), typed);
    click(child<QPushButton>(menu, u"ButtonAjoutCommunes"_qs));
    const auto asked = MessageBox::asked();
    QCOMPARE(asked.size(), 1);
    // One message, captioned as a wrong entry, and the towns memo is left as it was.
    QCOMPARE(asked[0].caption, u"SAISIE INCORRECTE"_qs);
    QCOMPARE(asked[0].text, SettingsTexts::unknownDepartement(typed));
    QVERIFY(!p.data().lists()->isEditing());
    QCOMPARE(child<QPlainTextEdit>(menu, "DBMemoVille")->toPlainText(), before);
}

// Non-digits are dropped as they are typed: 1a2 shows 12, -3 shows 3 and 4,5 shows 45. The tab and
// the field suffix name the edit on each tab of the printing page.
void TestSettings::printingEditsTakeDigitsOnly_data()
{
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("simple, letters between digits") << 0 << u"SD"_qs << u"1a2"_qs << u"12"_qs;
    QTest::newRow("double, a sign") << 1 << u"DE"_qs << u"-3"_qs << u"3"_qs;
    QTest::newRow("ALD, a decimal") << 2 << u"AE"_qs << u"4,5"_qs << u"45"_qs;
}

void TestSettings::printingEditsTakeDigitsOnly()
{
    QFETCH(int, tab);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(child<QToolButton>(menu, "SpeedButtonImp"));
    // Mode 3 is the printing page, opened on its first tab.
    QCOMPARE(menu.modeMenu(), 3);
    QCOMPARE(child<QTabWidget>(menu, "PageControlMenuImp")->currentIndex(), 0);
    child<QTabWidget>(menu, "PageControlMenuImp")->setCurrentIndex(tab);
    // Edit object names are DBEdit followed by the field name.
    auto *edit = child<QLineEdit>(menu, u"DBEdit"_qs + field);
    QVERIFY(edit);
    // A refused character alone does not start an edit.
    QTest::keyClicks(edit, u"x"_qs);
    QVERIFY(!p.data().printing()->isEditing());
    retype(edit, typed);
    // The shown text is what remains once the refused characters are dropped.
    QCOMPARE(edit->text(), shown);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(child<QPushButton>(menu, u"BitBtnMenuOKImp"_qs));
    QCOMPARE(texts(MessageBox::asked()), QStringList{u" Enregistrer les données 'Impression' ?"_qs});
    // The stored integer equals the shown digits read as a number.
    QCOMPARE(p.data().printing()->asInt(field), shown.toLongLong());
}

void TestSettings::failedPostKeepsThePageOpen()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(child<QToolButton>(menu, "SpeedButtonImp"));
    // beforePost is made to throw, so the save that follows the Yes fails with that message.
    p.data().printing()->events.beforePost.set([](Cursor &) { throw DataError(u"Le disque est plein."_qs); });
    retype(child<QLineEdit>(menu, u"DBEditSG"_qs), u"7"_qs);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    auto *ok = child<QPushButton>(menu, u"BitBtnMenuOKImp"_qs);
    click(ok);
    auto asked = MessageBox::asked();
    // Two messages: the question, then the error text under the program's caption.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1].caption, u"Tavolix"_qs);
    QCOMPARE(asked[1].text, u"Le disque est plein."_qs);
    // On failure the page stays as it was: mode 3, its panel shown, PanelPlaque hidden, the table
    // still editing and the typed 7 still in the edit.
    QCOMPARE(menu.modeMenu(), 3);
    QVERIFY(!child<QWidget>(menu, "PanelImp")->isHidden());
    QVERIFY(child<QWidget>(menu, "PanelPlaque")->isHidden());
    QVERIFY(p.data().printing()->isEditing());
    QCOMPARE(child<QLineEdit>(menu, u"DBEditSG"_qs)->text(), u"7"_qs);

    // Once the cause is gone, OK saves.
    p.data().printing()->events.beforePost.clear();
    MessageBox::clear();
    // With the handler removed, the same OK click saves after a single question and the page
    // closes.
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(ok);
    QCOMPARE(MessageBox::asked().size(), 1);
    QCOMPARE(p.data().printing()->asInt(u"SG"_qs), 7);
    QCOMPARE(menu.modeMenu(), 0);
}

// A new medication on the first tab and a new prescription on the second, both unsaved. One OK
// asks about the prescriptions first, then the medications; Yes then No keeps the prescription and
// drops the medication.
void TestSettings::medicationsThenPrescriptionsQuestions()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(child<QToolButton>(menu, "SpeedButtonOrdoMed"));
    // The prescriptions and medications page also shows as mode 3, opened on its first tab with
    // the scroll box at the top.
    QCOMPARE(menu.modeMenu(), 3);
    QCOMPARE(child<QTabWidget>(menu, "PageControlOrdoMed")->currentIndex(), 0);
    QCOMPARE(child<QScrollArea>(menu, "ScrollBoxOrdo")->verticalScrollBar()->value(), 0);
    click(child<DBNavigator>(menu, u"DBNavigatorMenuMed"_qs)->button(DBNavigator::Button::Insert));
    QTest::keyClicks(child<QLineEdit>(menu, "DBEditMedLibel"), u"Paracetamol 1 g"_qs);
    child<QTabWidget>(menu, "PageControlOrdoMed")->setCurrentIndex(1);
    click(child<DBNavigator>(menu, u"DBNavigatorMenuOrdo"_qs)->button(DBNavigator::Button::Insert));
    QTest::keyClicks(child<QLineEdit>(menu, "DBEditOrdoLibel"), u"Angine"_qs);
    // DBEditOrdoMed9 fills the prescription's MED9 field.
    QTest::keyClicks(child<QLineEdit>(menu, u"DBEditOrdoMed9"_qs), u"Amoxicilline"_qs);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    MessageBox::setNextAnswer(QMessageBox::No);
    click(child<QPushButton>(menu, u"BitBtnMenuOKOrdo"_qs));
    QCOMPARE(texts(MessageBox::asked()), (QStringList{u" Enregistrer les données 'Ordonnances' ?"_qs,
                                                      u" Enregistrer les données 'Médicaments' ?"_qs}));
    QCOMPARE(p.data().standardPrescriptions()->recordCount(), 1);
    QCOMPARE(p.data().standardPrescriptions()->text(u"MED9"_qs), u"Amoxicilline"_qs);
    QCOMPARE(p.data().medications()->recordCount(), 0);
    QCOMPARE(menu.modeMenu(), 0);

    // Opening again shows the medications, the prescription box at its top.
    child<QScrollArea>(menu, "ScrollBoxOrdo")->verticalScrollBar()->setValue(child<QScrollArea>(menu, "ScrollBoxOrdo")->verticalScrollBar()->maximum());
    click(child<QToolButton>(menu, "SpeedButtonOrdoMed"));
    QCOMPARE(child<QTabWidget>(menu, "PageControlOrdoMed")->currentIndex(), 0);
    QCOMPARE(child<QScrollArea>(menu, "ScrollBoxOrdo")->verticalScrollBar()->value(), 0);
}

// Each row names the page button, its tabs, the tab index, the navigator and the edit that should
// get focus after Insert.
void TestSettings::insertFocusesTheFirstEdit_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("tabs");
    QTest::addColumn<int>("tab");
    QTest::addColumn<QString>("navigator");
    QTest::addColumn<QString>("edit");
    QTest::newRow("medication") << u"SpeedButtonOrdoMed"_qs << u"PageControlOrdoMed"_qs << 0
                                << u"DBNavigatorMenuMed"_qs << u"DBEditMedLibel"_qs;
    QTest::newRow("prescription") << u"SpeedButtonOrdoMed"_qs << u"PageControlOrdoMed"_qs << 1
                                  << u"DBNavigatorMenuOrdo"_qs << u"DBEditOrdoLibel"_qs;
    QTest::newRow("correspondent") << u"SpeedButtonList"_qs << u"PageControlMenuList"_qs << 4
                                   << u"DBNavigatorCorresp"_qs << u"DBEditCorrespNom"_qs;
}

void TestSettings::insertFocusesTheFirstEdit()
{
    QFETCH(QString, button);
    QFETCH(QString, tabs);
    QFETCH(int, tab);
    QFETCH(QString, navigator);
    QFETCH(QString, edit);
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(child<QToolButton>(menu, button));
    child<QTabWidget>(menu, tabs)->setCurrentIndex(tab);
    auto *nav = child<DBNavigator>(menu, navigator);
    QVERIFY(nav);
    // Focus is put on another navigator button first, so the check shows that Insert moves it.
    nav->button(DBNavigator::Button::First)->setFocus();
    click(nav->button(DBNavigator::Button::Insert));
    QCOMPARE(menu.focusWidget(), child<QWidget>(menu, edit));
    // After the click, the navigator's cursor is in Insert state.
    QVERIFY(nav->dataSource()->cursor()->state() == Cursor::State::Insert);
}

void TestSettings::fontPreviewFollowsTheCombo()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(child<QToolButton>(menu, "SpeedButtonList"));
    // Index 3 of the lists page is the fonts tab.
    child<QTabWidget>(menu, "PageControlMenuList")->setCurrentIndex(3);
    QVERIFY(child<QComboBox>(menu, "DBComboBoxMenuFontNameLabo")->count() > 0);
    // The combo opens on the POLICE2 value of the lists.
    QCOMPARE(child<QComboBox>(menu, "DBComboBoxMenuFontNameLabo")->currentText(), p.data().lists()->text(u"POLICE2"_qs));
    // The last family the combo offers is the one typed in.
    const QString family = child<QComboBox>(menu, "DBComboBoxMenuFontNameLabo")->itemText(child<QComboBox>(menu, "DBComboBoxMenuFontNameLabo")->count() - 1);
    retype(child<QComboBox>(menu, "DBComboBoxMenuFontNameLabo")->lineEdit(), family);
    QCOMPARE(child<QComboBox>(menu, "DBComboBoxMenuFontNameLabo")->currentText(), family);
    // The preview label takes the family as it is typed, and POLICE2 changes in the table before
    // any OK.
    QCOMPARE(child<QLabel>(menu, "LabelMenuFontNameLabo")->font().family(), family);
    QCOMPARE(p.data().lists()->text(u"POLICE2"_qs), family);

    // The currency box keeps to its four symbols.
    auto *devise = child<QComboBox>(menu, u"DBComboBoxMenuFontDevise"_qs);
    QVERIFY(devise);
    devise->lineEdit()->selectAll();
    QTest::keyClicks(devise->lineEdit(), u"EUR$"_qs);
    // After EUR$ is typed over the selection, only $ is left: the letters are refused.
    QCOMPARE(devise->currentText(), u"$"_qs);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(child<QPushButton>(menu, u"BitBtnMenuOKPolices"_qs));
    // POLICE4 holds the currency, and POLICE2 keeps the family chosen above.
    QCOMPARE(p.data().lists()->text(u"POLICE4"_qs), u"$"_qs);
    QCOMPARE(p.data().lists()->text(u"POLICE2"_qs), family);
}

void TestSettings::tabKeyOnTheListsPage()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(child<QToolButton>(menu, "SpeedButtonList"));
    auto *prof = child<QPlainTextEdit>(menu, u"DBMemoProf"_qs);
    const QString before = prof->toPlainText();
    // Focus starts in the professions memo.
    prof->setFocus();
    // The memos type no tab: the key goes through the tab's controls, its OK button last.
    for (const QString &name : {u"DBMemoVille"_qs, u"EditAjoutCommunes"_qs, u"ButtonAjoutCommunes"_qs,
                               u"BitBtnMenuOKList"_qs}) {
        // Each Tab goes from whatever holds the focus now, and the names must follow in the listed
        // order.
        QTest::keyClick(menu.focusWidget(), Qt::Key_Tab);
        QCOMPARE(menu.focusWidget()->objectName(), name);
    }
    // The Tab keys put nothing into the professions memo.
    QCOMPARE(prof->toPlainText(), before);

    child<QTabWidget>(menu, "PageControlMenuList")->setCurrentIndex(4);
    // On the correspondents tab, Tab from the mail edit goes straight to the tab's OK button.
    child<QWidget>(menu, u"DBEditCorrespMail"_qs)->setFocus();
    QTest::keyClick(menu.focusWidget(), Qt::Key_Tab);
    QCOMPARE(menu.focusWidget()->objectName(), u"BitBtnMenuOKCorresp"_qs);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"

void TestSettings::actListWithAnAbsurdTariffIsRefused()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    // Two acts are seeded as code$tariff lines before the page opens.
    setField(p.data().lists(), u"ACTE"_qs, u"C$25.00\nV$35.00"_qs);
    click(child<QToolButton>(menu, "SpeedButtonList"));
    child<QTabWidget>(menu, "PageControlMenuList")->setCurrentIndex(1);
    auto *acts = child<QPlainTextEdit>(menu, u"DBMemoActe"_qs);
    // Clicking the memo starts the edit; the cursor then moves to the end, so the new line follows
    // the seeded ones.
    click(acts->viewport());
    acts->moveCursor(QTextCursor::End);
    QTest::keyClick(acts, Qt::Key_Return);
    // A tariff of nine followed by fourteen zeros, far outside the accepted range.
    QTest::keyClicks(acts, u"K$900000000000000"_qs);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    auto *ok = child<QPushButton>(menu, u"BitBtnMenuOKActes"_qs);
    click(ok);
    auto asked = MessageBox::asked();
    // Two messages: the save question, then the refusal quoting the line and the range.
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[0].text, ListQuestion);
    QVERIFY2(asked[1].text.contains(u"« K$900000000000000 »"_qs), qPrintable(asked[1].text));
    QVERIFY2(asked[1].text.contains(u"entre -99 999 999,99 et 99 999 999,99"_qs), qPrintable(asked[1].text));
    // Nothing stored, nothing lost: the page stays open with what was typed.
    Cursor stored(p.database(), u"ListBase"_qs);
    stored.open();
    QCOMPARE(stored.text(u"ACTE"_qs), u"C$25.00\nV$35.00"_qs);
    // The page stays open in mode 2, with the lists still editing.
    QCOMPARE(menu.modeMenu(), 2);
    QVERIFY(p.data().lists()->isEditing());
    QCOMPARE(acts->toPlainText(), u"C$25.00\nV$35.00\nK$900000000000000"_qs);

    // Corrected, the list is kept.
    for (int i = 0; i < 7; ++i)
        QTest::keyClick(acts, Qt::Key_Backspace);
    // The seven Backspaces leave K$90000000: the fifteen digits become eight, 90 000 000, inside
    // the range, so the next OK asks once and saves.
    MessageBox::clear();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(ok);
    QCOMPARE(MessageBox::asked().size(), 1);
    Cursor again(p.database(), u"ListBase"_qs);
    again.open();
    QCOMPARE(again.text(u"ACTE"_qs), u"C$25.00\nV$35.00\nK$90000000"_qs);
    // Once saved, the page closes.
    QCOMPARE(menu.modeMenu(), 0);
}
