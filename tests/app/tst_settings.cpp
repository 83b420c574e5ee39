#include "testsupport.h"

#include "app/accesscode.h"
#include "app/communes.h"
#include "app/fiche_menu.h"
#include "app/settingstexts.h"
#include "data/cursor.h"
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
#include <QToolButton>

namespace {

const QString ListQuestion = QStringLiteral(" Enregistrer les données 'Paramètres' ?");

template<typename T>
T *child(QWidget &parent, const QString &name)
{
    return parent.findChild<T *>(name);
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Replaces what an edit shows, as a user would: select all, delete, type.
void retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    // keyClicks knows Latin-1 only.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

void setField(Cursor *table, const QString &field, const QString &text)
{
    table->edit();
    table->setText(field, text);
    table->post();
}

QStringList texts(const QList<MessageBox::Asked> &asked)
{
    QStringList out;
    for (const auto &a : asked)
        out << a.text;
    return out;
}

} // namespace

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
    void medicationsThenPrescriptionsQuestions();
    void insertFocusesTheFirstEdit_data();
    void insertFocusesTheFirstEdit();
    void fontPreviewFollowsTheCombo();
    void tabKeyOnTheListsPage();
};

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
    setField(menu.TableList, u"VILLE"_qs, towns);
    f.unlock();
    click(menu.SpeedButtonList);
    QCOMPARE(menu.ModeMenu, 2);
    QCOMPARE(menu.PageControlMenuList->currentIndex(), 0);
    menu.PageControlMenuList->setCurrentIndex(4);
    QCOMPARE(menu.PageControlMenuList->tabText(4), u"Correspondants"_qs);

    auto *ville = child<DBComboBox>(menu, u"DBComboBoxCorrespVille"_qs);
    QVERIFY(ville);
    // The towns are offered without their postal code.
    QCOMPARE(ville->items().contains(typed), offered);
    auto *navigator = child<DBNavigator>(menu, u"DBNavigatorCorresp"_qs);
    QVERIFY(navigator);
    click(navigator->button(DBNavigator::Button::Insert));
    QTest::keyClicks(menu.DBEditCorrespNom, u"Dr Durand"_qs);
    if (!codeBefore.isEmpty())
        QTest::keyClicks(menu.DBEditCorrespCP, codeBefore);
    QTest::keyClicks(ville->lineEdit(), typed);
    QCOMPARE(menu.DBEditCorrespCP->text(), expected);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(child<QPushButton>(menu, u"BitBtnMenuOKCorresp"_qs));
    QCOMPARE(texts(MessageBox::asked()), QStringList{ListQuestion});
    QCOMPARE(menu.TableCorresp->recordCount(), 1);
    QCOMPARE(menu.TableCorresp->text(u"CP"_qs), expected);
    QCOMPARE(menu.TableCorresp->text(u"VILLE"_qs), typed);
    QCOMPARE(menu.ModeMenu, 0);
    QVERIFY(menu.PanelList->isHidden());
}

void TestSettings::twoQuestionsOnTheListsPage()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(menu.SpeedButtonList);
    auto *prof = child<QPlainTextEdit>(menu, u"DBMemoProf"_qs);
    QVERIFY(prof);
    prof->moveCursor(QTextCursor::End);
    QTest::keyClick(prof, Qt::Key_Return);
    QTest::keyClicks(prof, u"Kinesitherapeute"_qs);
    QVERIFY(menu.TableList->isEditing());

    menu.PageControlMenuList->setCurrentIndex(4);
    click(child<DBNavigator>(menu, u"DBNavigatorCorresp"_qs)->button(DBNavigator::Button::Insert));
    QTest::keyClicks(menu.DBEditCorrespNom, u"Hopital Nord"_qs);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(child<QPushButton>(menu, u"BitBtnMenuOKCorresp"_qs));
    const auto asked = MessageBox::asked();
    QCOMPARE(texts(asked), (QStringList{ListQuestion, ListQuestion}));
    QCOMPARE(asked[0].caption, u"Confirmation"_qs);
    QCOMPARE(asked[1].caption, u"Confirmation"_qs);
    QVERIFY(menu.TableList->text(u"PROF"_qs).contains(u"Kinesitherapeute"_qs));
    QCOMPARE(menu.TableCorresp->recordCount(), 1);
    QCOMPARE(menu.TableCorresp->text(u"NOM"_qs), u"Hopital Nord"_qs);
    QVERIFY(!menu.TableList->isEditing());
    QVERIFY(!menu.TableCorresp->isEditing());
    QVERIFY(!menu.PanelPlaque->isHidden());
}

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
    click(menu.SpeedButtonList);
    menu.PageControlMenuList->setCurrentIndex(tab);
    auto *m = child<QPlainTextEdit>(menu, memo);
    QVERIFY(m);
    click(m->viewport());
    QVERIFY(menu.TableList->isEditing());
    const QString before = menu.TableList->text(u"ACTE"_qs);
    MessageBox::setNextAnswer(QMessageBox::No);
    click(child<QPushButton>(menu, ok));
    QCOMPARE(texts(MessageBox::asked()), QStringList{ListQuestion});
    QVERIFY(!menu.TableList->isEditing());
    QCOMPARE(menu.TableList->text(u"ACTE"_qs), before);
    QCOMPARE(menu.ModeMenu, 0);
}

void TestSettings::noDropsAnInsertedCorrespondent()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(menu.SpeedButtonList);
    menu.PageControlMenuList->setCurrentIndex(4);
    click(child<DBNavigator>(menu, u"DBNavigatorCorresp"_qs)->button(DBNavigator::Button::Insert));
    QTest::keyClicks(menu.DBEditCorrespNom, u"Durand"_qs);
    MessageBox::setNextAnswer(QMessageBox::No);
    click(child<QPushButton>(menu, u"BitBtnMenuOKCorresp"_qs));
    QCOMPARE(texts(MessageBox::asked()), QStringList{ListQuestion});
    QVERIFY(!menu.TableCorresp->isEditing());
    QCOMPARE(menu.TableCorresp->recordCount(), 0);
    QCOMPARE(menu.ModeMenu, 0);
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
        menu.TablePrat->edit();
        menu.TablePrat->setText(u"NOM"_qs, u"Dupont"_qs);
        menu.TablePrat->setText(u"PRENOM"_qs, u"Jean"_qs);
        menu.TablePrat->setText(u"SECRET"_qs, AccessCode::codeSecret(u"Bz9!"_qs, u"Dupont"_qs, u"Jean"_qs));
        menu.TablePrat->post();
        QTest::keyClicks(menu.EditSecret, u"Bz9!"_qs);
        QVERIFY(menu.SpeedButtonPrat->isEnabled());

        click(menu.SpeedButtonPrat);
        QCOMPARE(menu.ModeMenu, 1);
        QVERIFY(!menu.PanelPrat->isHidden());
        // The page shows the code in clear.
        QCOMPARE(menu.DBEditPass->text(), u"Bz9!"_qs);
        QCOMPARE(menu.DBEditPass->maxLength(), 10);
        // Only the page shows it so: the table keeps it scrambled.
        QCOMPARE(menu.TablePrat->text(u"SECRET"_qs), AccessCode::codeSecret(u"Bz9!"_qs, u"Dupont"_qs, u"Jean"_qs));
        retype(child<QLineEdit>(menu, edit), typed);
        MessageBox::setNextAnswer(answer);
        click(child<QPushButton>(menu, u"BitBtnMenuOKPrat"_qs));
        QCOMPARE(texts(MessageBox::asked()), QStringList{u" Enregistrer les données 'Praticien' ?"_qs});
        QCOMPARE(menu.ModeMenu, 0);
        QVERIFY(!menu.PanelPlaque->isHidden());
        QCOMPARE(menu.TablePrat->text(field), stored);
        QVERIFY(!menu.TablePrat->isEditing());
        // Stored scrambled again.
        QCOMPARE(AccessCode::acceptedCode(menu.TablePrat->text(u"SECRET"_qs), menu.TablePrat->text(u"NOM"_qs),
                                          menu.TablePrat->text(u"PRENOM"_qs)),
                 code);
    }
    f.program.reset();
    MessageBox::clear();
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    QTest::keyClicks(menu.EditSecret, code);
    QVERIFY(menu.SpeedButtonPa->isEnabled());
    QVERIFY(menu.EditSecret->isHidden());
}

void TestSettings::stopWithThePractitionerPageOpen()
{
    ProgramFixture f;
    {
        Program &p = f.start();
        TFicheMenu &menu = p.ficheMenu();
        menu.TablePrat->edit();
        menu.TablePrat->setText(u"NOM"_qs, u"Dupont"_qs);
        menu.TablePrat->setText(u"SECRET"_qs, AccessCode::codeSecret(u"quimbe"_qs, u"Dupont"_qs, QString()));
        menu.TablePrat->post();
        f.unlock();
        click(menu.SpeedButtonPrat);
        QCOMPARE(menu.DBEditPass->text(), u"quimbe"_qs);
        retype(menu.DBEditPass, u"Neuf1"_qs);
        QVERIFY(menu.TablePrat->isEditing());
    }
    // The program stops without closing the page (a power cut): the code kept still opens.
    f.program.reset();
    Program &p = f.start();
    f.unlock();
    QVERIFY(p.ficheMenu().SpeedButtonPa->isEnabled());
}

void TestSettings::communesOfADepartement()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    const QString before = menu.TableList->text(u"VILLE"_qs);
    const QStringList ain = Communes::townLines(u"01"_qs);
    QVERIFY(!ain.isEmpty());
    click(menu.SpeedButtonList);
    auto *button = child<QPushButton>(menu, u"ButtonAjoutCommunes"_qs);
    QVERIFY(button);
    QTest::keyClicks(menu.EditAjoutCommunes, u"01"_qs);
    click(button);
    QCOMPARE(MessageBox::asked().size(), 1);
    QCOMPARE(MessageBox::asked()[0].text, SettingsTexts::communesAdded(u"01"_qs, int(ain.size())));
    QVERIFY(MessageBox::asked()[0].text.contains(QString::number(ain.size())));
    QVERIFY(menu.DBMemoVille->toPlainText().startsWith(before));
    QVERIFY(menu.DBMemoVille->toPlainText().contains(ain.first()));
    QVERIFY(menu.DBComboBoxCorrespVille->items().contains(ain.first().mid(6)));
    QVERIFY(menu.TableList->isEditing());

    MessageBox::clear();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(child<QPushButton>(menu, u"BitBtnMenuOKList"_qs));
    QCOMPARE(texts(MessageBox::asked()), QStringList{ListQuestion});
    const QString saved = menu.TableList->text(u"VILLE"_qs);
    QVERIFY(saved.contains(ain.last()));
    QVERIFY(saved.contains(u"75001 Paris"_qs));

    // A second import finds every commune there already.
    MessageBox::clear();
    click(menu.SpeedButtonList);
    QTest::keyClick(menu.EditAjoutCommunes, Qt::Key_Return);
    QCOMPARE(texts(MessageBox::asked()), QStringList{SettingsTexts::communesAdded(u"01"_qs, 0)});
    QVERIFY(!menu.TableList->isEditing());
    QCOMPARE(menu.TableList->text(u"VILLE"_qs), saved);
}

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
    const QString before = menu.TableList->text(u"VILLE"_qs);
    click(menu.SpeedButtonList);
    QTest::keyClicks(menu.EditAjoutCommunes, typed);
    click(child<QPushButton>(menu, u"ButtonAjoutCommunes"_qs));
    const auto asked = MessageBox::asked();
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].caption, u"SAISIE INCORRECTE"_qs);
    QCOMPARE(asked[0].text, SettingsTexts::unknownDepartement(typed));
    QVERIFY(!menu.TableList->isEditing());
    QCOMPARE(menu.DBMemoVille->toPlainText(), before);
}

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
    click(menu.SpeedButtonImp);
    QCOMPARE(menu.ModeMenu, 3);
    QCOMPARE(menu.PageControlMenuImp->currentIndex(), 0);
    menu.PageControlMenuImp->setCurrentIndex(tab);
    auto *edit = child<QLineEdit>(menu, u"DBEdit"_qs + field);
    QVERIFY(edit);
    // A refused character alone does not start an edit.
    QTest::keyClicks(edit, u"x"_qs);
    QVERIFY(!menu.TableImp->isEditing());
    retype(edit, typed);
    QCOMPARE(edit->text(), shown);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(child<QPushButton>(menu, u"BitBtnMenuOKImp"_qs));
    QCOMPARE(texts(MessageBox::asked()), QStringList{u" Enregistrer les données 'Impression' ?"_qs});
    QCOMPARE(menu.TableImp->asInt(field), shown.toLongLong());
}

void TestSettings::failedPostKeepsThePageOpen()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(menu.SpeedButtonImp);
    menu.TableImp->events.beforePost = [](Cursor &) { throw DataError(u"Le disque est plein."_qs); };
    retype(child<QLineEdit>(menu, u"DBEditSG"_qs), u"7"_qs);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    auto *ok = child<QPushButton>(menu, u"BitBtnMenuOKImp"_qs);
    click(ok);
    auto asked = MessageBox::asked();
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1].caption, u"Tavolix"_qs);
    QCOMPARE(asked[1].text, u"Le disque est plein."_qs);
    QCOMPARE(menu.ModeMenu, 3);
    QVERIFY(!menu.PanelImp->isHidden());
    QVERIFY(menu.PanelPlaque->isHidden());
    QVERIFY(menu.TableImp->isEditing());
    QCOMPARE(child<QLineEdit>(menu, u"DBEditSG"_qs)->text(), u"7"_qs);

    // Once the cause is gone, OK saves.
    menu.TableImp->events.beforePost = nullptr;
    MessageBox::clear();
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(ok);
    QCOMPARE(MessageBox::asked().size(), 1);
    QCOMPARE(menu.TableImp->asInt(u"SG"_qs), 7);
    QCOMPARE(menu.ModeMenu, 0);
}

void TestSettings::medicationsThenPrescriptionsQuestions()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(menu.SpeedButtonOrdoMed);
    QCOMPARE(menu.ModeMenu, 3);
    QCOMPARE(menu.PageControlOrdoMed->currentIndex(), 0);
    QCOMPARE(menu.ScrollBoxOrdo->verticalScrollBar()->value(), 0);
    click(child<DBNavigator>(menu, u"DBNavigatorMenuMed"_qs)->button(DBNavigator::Button::Insert));
    QTest::keyClicks(menu.DBEditMedLibel, u"Paracetamol 1 g"_qs);
    menu.PageControlOrdoMed->setCurrentIndex(1);
    click(child<DBNavigator>(menu, u"DBNavigatorMenuOrdo"_qs)->button(DBNavigator::Button::Insert));
    QTest::keyClicks(menu.DBEditOrdoLibel, u"Angine"_qs);
    QTest::keyClicks(child<QLineEdit>(menu, u"DBEditOrdoMed9"_qs), u"Amoxicilline"_qs);

    MessageBox::setNextAnswer(QMessageBox::Yes);
    MessageBox::setNextAnswer(QMessageBox::No);
    click(child<QPushButton>(menu, u"BitBtnMenuOKOrdo"_qs));
    QCOMPARE(texts(MessageBox::asked()), (QStringList{u" Enregistrer les données 'Ordonnances' ?"_qs,
                                                      u" Enregistrer les données 'Médicaments' ?"_qs}));
    QCOMPARE(menu.TableOrdo->recordCount(), 1);
    QCOMPARE(menu.TableOrdo->text(u"MED9"_qs), u"Amoxicilline"_qs);
    QCOMPARE(menu.TableMed->recordCount(), 0);
    QCOMPARE(menu.ModeMenu, 0);

    // Opening again shows the medications, the prescription box at its top.
    menu.ScrollBoxOrdo->verticalScrollBar()->setValue(menu.ScrollBoxOrdo->verticalScrollBar()->maximum());
    click(menu.SpeedButtonOrdoMed);
    QCOMPARE(menu.PageControlOrdoMed->currentIndex(), 0);
    QCOMPARE(menu.ScrollBoxOrdo->verticalScrollBar()->value(), 0);
}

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
    nav->button(DBNavigator::Button::First)->setFocus();
    click(nav->button(DBNavigator::Button::Insert));
    QCOMPARE(menu.focusWidget(), child<QWidget>(menu, edit));
    QVERIFY(nav->dataSource()->cursor()->state() == Cursor::State::Insert);
}

void TestSettings::fontPreviewFollowsTheCombo()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(menu.SpeedButtonList);
    menu.PageControlMenuList->setCurrentIndex(3);
    QVERIFY(menu.DBComboBoxMenuFontNameLabo->count() > 0);
    QCOMPARE(menu.DBComboBoxMenuFontNameLabo->currentText(), menu.TableList->text(u"POLICE2"_qs));
    const QString family = menu.DBComboBoxMenuFontNameLabo->itemText(menu.DBComboBoxMenuFontNameLabo->count() - 1);
    retype(menu.DBComboBoxMenuFontNameLabo->lineEdit(), family);
    QCOMPARE(menu.DBComboBoxMenuFontNameLabo->currentText(), family);
    QCOMPARE(menu.LabelMenuFontNameLabo->font().family(), family);
    QCOMPARE(menu.TableList->text(u"POLICE2"_qs), family);

    // The currency box keeps to its four symbols.
    auto *devise = child<QComboBox>(menu, u"DBComboBoxMenuFontDevise"_qs);
    QVERIFY(devise);
    devise->lineEdit()->selectAll();
    QTest::keyClicks(devise->lineEdit(), u"EUR$"_qs);
    QCOMPARE(devise->currentText(), u"$"_qs);
    MessageBox::setNextAnswer(QMessageBox::Yes);
    click(child<QPushButton>(menu, u"BitBtnMenuOKPolices"_qs));
    QCOMPARE(menu.TableList->text(u"POLICE4"_qs), u"$"_qs);
    QCOMPARE(menu.TableList->text(u"POLICE2"_qs), family);
}

void TestSettings::tabKeyOnTheListsPage()
{
    ProgramFixture f;
    Program &p = f.start();
    TFicheMenu &menu = p.ficheMenu();
    f.unlock();
    click(menu.SpeedButtonList);
    auto *prof = child<QPlainTextEdit>(menu, u"DBMemoProf"_qs);
    const QString before = prof->toPlainText();
    prof->setFocus();
    // The memos type no tab: the key goes through the tab's controls, its OK button last.
    for (const QString &name : {u"DBMemoVille"_qs, u"EditAjoutCommunes"_qs, u"ButtonAjoutCommunes"_qs,
                               u"BitBtnMenuOKList"_qs}) {
        QTest::keyClick(menu.focusWidget(), Qt::Key_Tab);
        QCOMPARE(menu.focusWidget()->objectName(), name);
    }
    QCOMPARE(prof->toPlainText(), before);

    menu.PageControlMenuList->setCurrentIndex(4);
    child<QWidget>(menu, u"DBEditCorrespMail"_qs)->setFocus();
    QTest::keyClick(menu.focusWidget(), Qt::Key_Tab);
    QCOMPARE(menu.focusWidget()->objectName(), u"BitBtnMenuOKCorresp"_qs);
}

QTEST_MAIN(TestSettings)
#include "tst_settings.moc"
