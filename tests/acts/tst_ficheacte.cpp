/*
 * Drives the act dialog through the whole program: opened from the patient file or with the
 * journal shown, it is checked for the values it fills in, its count and act boxes, the fee it
 * computes and the checks it makes on OK, and the journal table is then read back. Open builds a
 * started program with a practitioner and an act list, and inDialog runs the steps inside the
 * dialog's modal loop, cancelling it if they leave it open. Each test reads the boxes raised
 * through MessageBox::asked(), whose records are cleared after setup.
 */
#include "testsupport.h"

#include "acts/fiche_acte.h"
#include "app/fiche_menu.h"
#include "data/cursor.h"
#include "data/database.h"
#include "data/datamodule.h"
#include "journal/fiche_livre.h"
#include "patients/fiche_pa.h"
#include "widgets/messagebox.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <functional>

namespace {

// One stored journal line, as the accountant would read it.
struct Stored
{
    QString dat, nom;
    qint64 nbr = 0;
    QString acte;
    qint64 tarif = 0;
    QString moyreg;
    // True when POINT is not null; a newly recorded line is left unpointed.
    bool pointSet = false;
};

struct Open
{
    Open()
    {
        p = &f.start();
        f.unlock();
        Cursor *prat = p->data().practitioner();
        prat->edit();
        // The practitioner's surname shows in the dialog's title as Dr MARTIN.
        prat->setText(QStringLiteral("NOM"), QStringLiteral("MARTIN"));
        prat->post();
        setActList(QStringLiteral("C$25.00\nV$35.00\nG$26.50"));
        // Refills the act boxes from the list just posted; tests that change the list call it
        // again.
        p->fillActLists();
        dialog = &p->ficheActe();
        // Drops what the setup may have recorded, so that a test counts only its own boxes.
        MessageBox::clear();
    }
    // Does not refill the act boxes; callers follow it with fillActLists().
    void setActList(const QString &list) const
    {
        Cursor *lists = p->data().lists();
        lists->edit();
        lists->setText(QStringLiteral("POLICE4"), QStringLiteral("€"));
        lists->setText(QStringLiteral("ACTE"), list);
        lists->post();
    }
    template<typename C>
    C *control(const char *name) const { return child<C>(*dialog, name); }
    // Act box n of five, numbered from 1.
    QComboBox *box(int n) const { return child<QComboBox>(*dialog, QStringLiteral("ComboBoxActeCode%1").arg(n)); }
    QString tariff() const { return control<QLineEdit>("EditActeTarif")->text(); }
    void ok() const { QTest::mouseClick(control<QPushButton>("BitBtnActeOK"), Qt::LeftButton); }
    // Opens the dialog as the patient file does, runs the steps inside it, and gives up if
    // they left it open.
    void inDialog(const std::function<void()> &steps) const
    {
        // A zero timer runs inside runActDialog's modal loop; a failing QCOMPARE returns from the
        // steps early, and the Cancel click then closes the dialog so the test does not hang.
        QTimer::singleShot(0, [this, steps] {
            steps();
            if (dialog->isVisible())
                QTest::mouseClick(control<QPushButton>("BitBtnActeAnn"), Qt::LeftButton);
        });
        // Blocks until the dialog closes, by OK, Cancel or the steps.
        p->runActDialog();
    }
    QList<Stored> stored() const
    {
        // Ordered by ID so the lines come in the order they were stored.
        QSqlQuery q = p->database().prepare(
            QStringLiteral("SELECT DAT, NOM, NBR, ACTE, TARIF, MOYREG, POINT FROM LivreBase ORDER BY ID"));
        Database::exec(q);
        QList<Stored> out;
        while (q.next())
            out.append({q.value(0).toString(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toString(),
                        q.value(4).toLongLong(), q.value(5).toString(), !q.value(6).isNull()});
        return out;
    }
    void addPatient(bool cmu) const
    {
        Cursor *pa = p->data().patients();
        pa->insert();
        pa->setText(QStringLiteral("NOM"), QStringLiteral("DUPONT"));
        pa->setText(QStringLiteral("PRENOM"), QStringLiteral("Jean"));
        // The AML flag decides the payment the dialog proposes: set gives TP, unset CHQ, as the
        // first test checks.
        pa->setBool(QStringLiteral("AML"), cmu);
        pa->post();
        MessageBox::clear();
    }

    // Declared first, so the program is destroyed after the pointers into it.
    ProgramFixture f;
    Program *p = nullptr;
    TFicheActe *dialog = nullptr;
};

} // namespace

class TestFicheActe : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { initTestProgram(); }

    void openingFromThePatientFile_data()
    {
        QTest::addColumn<bool>("cmu");
        QTest::addColumn<QString>("payment");
        // Each row pairs the patient's AML flag with the payment the dialog must propose.
        QTest::newRow("free medical cover") << true << QStringLiteral("TP");
        QTest::newRow("no cover") << false << QStringLiteral("CHQ");
    }
    void openingFromThePatientFile()
    {
        QFETCH(bool, cmu);
        QFETCH(QString, payment);
        Open o;
        o.addPatient(cmu);
        o.p->showPatients();
        // The patient window is shown and exposed before the dialog opens, so the dialog reads the
        // patient just added.
        QVERIFY(QTest::qWaitForWindowExposed(&o.p->fichePa()));
        o.inDialog([&] {
            QCOMPARE(o.dialog->windowTitle(), QStringLiteral("Dr MARTIN - Enregistrer l'acte"));
            QCOMPARE(o.control<QLineEdit>("EditActeNom")->text(), QStringLiteral("DUPONT Jean"));
            QCOMPARE(o.control<QDateEdit>("DateTimePickerActe")->date(), QDate(2026, 12, 12));
            QCOMPARE(o.control<QComboBox>("ComboBoxActeReg")->currentText(), payment);
            QCOMPARE(o.box(1)->currentText(), QStringLiteral("C"));
            QCOMPARE(o.control<QLineEdit>("EditActeNbr")->text(), QStringLiteral("1"));
            // C's fee from the list, followed by the sign posted as POLICE4.
            QCOMPARE(o.tariff(), QStringLiteral("25.00 €"));
            QVERIFY(o.box(1)->isEnabled());
            // With a count of 1 only the first act box is enabled.
            QVERIFY(!o.box(2)->isEnabled());
            o.ok();
        });
        const QList<Stored> lines = o.stored();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].dat, QStringLiteral("2026-12-12"));
        QCOMPARE(lines[0].nom, QStringLiteral("DUPONT Jean"));
        QCOMPARE(lines[0].nbr, 1);
        QCOMPARE(lines[0].acte, QStringLiteral("C"));
        // 25.00 is stored as 250000, in ten-thousandths.
        QCOMPARE(lines[0].tarif, 250000);
        QCOMPARE(lines[0].moyreg, payment);
        QVERIFY(!lines[0].pointSet);
    }

    void threeActsCVC()
    {
        Open o;
        o.inDialog([&] {
            // Two clicks on the up arrow take the count from 1 to 3.
            QTest::mouseClick(o.control<QToolButton>("UpDownLivreUp"), Qt::LeftButton);
            QTest::mouseClick(o.control<QToolButton>("UpDownLivreUp"), Qt::LeftButton);
            QCOMPARE(o.control<QLineEdit>("EditActeNbr")->text(), QStringLiteral("3"));
            QVERIFY(o.box(3)->isEnabled());
            QVERIFY(!o.box(4)->isEnabled());
            // Boxes after the first start empty even when enabled.
            QCOMPARE(o.box(2)->currentText(), QString());
            o.box(2)->setEditText(QStringLiteral("V"));
            o.box(3)->setEditText(QStringLiteral("C"));
            // The fee is the sum of the three acts: 25.00 + 35.00 + 25.00 = 85.00.
            QCOMPARE(o.tariff(), QStringLiteral("85.00 €"));
            o.ok();
        });
        const QList<Stored> lines = o.stored();
        QCOMPARE(lines.size(), 1);
        // The codes are joined with + in box order, the count stored beside them.
        QCOMPARE(lines[0].acte, QStringLiteral("C+V+C"));
        QCOMPARE(lines[0].nbr, 3);
        QCOMPARE(lines[0].tarif, 850000);
    }

    void countZero()
    {
        Open o;
        o.inDialog([&] {
            // A count of 0 disables and empties all five boxes, and the fee falls to 0.00.
            o.control<QLineEdit>("EditActeNbr")->setText(QStringLiteral("0"));
            for (int n = 1; n <= 5; ++n) {
                QVERIFY(!o.box(n)->isEnabled());
                QCOMPARE(o.box(n)->currentText(), QString());
            }
            QCOMPARE(o.tariff(), QStringLiteral("0.00 €"));
            o.ok();
        });
        const QList<Stored> lines = o.stored();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].nbr, 0);
        QCOMPARE(lines[0].acte, QString());
        // A zero count is still stored as a line, with no act and no fee.
        QCOMPARE(lines[0].tarif, 0);
    }

    void anEmptyActBoxKeepsTheDialogOpenAndStoresNothing()
    {
        Open o;
        bool stillOpen = false;
        o.inDialog([&] {
            QTest::mouseClick(o.control<QToolButton>("UpDownLivreUp"), Qt::LeftButton);
            QVERIFY(o.box(2)->isEnabled());
            // With a count of 2 and box 2 left empty, OK is refused.
            o.ok();
            stillOpen = o.dialog->isVisible();
        });
        QVERIFY(stillOpen);
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().caption, QStringLiteral("SAISIE INCORRECTE"));
        QCOMPARE(MessageBox::asked().first().text,
                 QStringLiteral("  Sélectionner d'autres actes\n     ou modifier leur nombre"));
        QCOMPARE(o.stored().size(), 0);
        // The journal cursor is back in Browse, so the refusal left no insert pending.
        QCOMPARE(o.p->data().journal()->state(), Cursor::State::Browse);
    }

    void aTariffWithoutItsSymbolKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("tariff");
        // Either the fee has lost its sign or the count is not a whole number; each is refused
        // with one message.
        QTest::newRow("symbol removed") << QStringLiteral("1") << QStringLiteral("25.00");
        QTest::newRow("count not an integer") << QStringLiteral("x") << QStringLiteral("25.00 €");
    }
    void aTariffWithoutItsSymbolKeepsTheDialogOpen()
    {
        QFETCH(QString, count);
        QFETCH(QString, tariff);
        Open o;
        bool stillOpen = false;
        o.inDialog([&] {
            o.control<QLineEdit>("EditActeNbr")->setText(count);
            o.control<QLineEdit>("EditActeTarif")->setText(tariff);
            o.ok();
            stillOpen = o.dialog->isVisible();
        });
        QVERIFY(stillOpen);
        QCOMPARE(MessageBox::asked().size(), 1);
        QVERIFY(!MessageBox::asked().first().text.isEmpty());
        QCOMPARE(o.stored().size(), 0);
        QCOMPARE(o.p->data().journal()->state(), Cursor::State::Browse);
    }

    // A fee beyond 99 999 999,99 (or below its negative) is refused at entry: it would spoil
    // every total of the journal.
    void anAbsurdFeeIsRefused_data()
    {
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("tariff"); // typed over the box; empty: the acts' own
        QTest::addColumn<QString>("actList");
        QTest::addColumn<qint64>("stored");  // -1: nothing stored
        const QString list = QStringLiteral("C$25.00\nV$35.00\nG$26.50");
        // The typed fee and the negative one lie outside the bound; five acts at 99 999 999 add up
        // to 499 999 995, outside it though each fits; the last row is exactly the bound, written
        // with a comma, and is stored as 999 999 999 900.
        QTest::newRow("typed") << QStringLiteral("1") << QStringLiteral("900000000000000 €") << list << qint64(-1);
        QTest::newRow("below the negative") << QStringLiteral("1") << QStringLiteral("-100000000 €") << list << qint64(-1);
        QTest::newRow("five large acts") << QStringLiteral("5") << QString() << QStringLiteral("X$99999999") << qint64(-1);
        QTest::newRow("the largest fee") << QStringLiteral("1") << QStringLiteral("99999999,99 €") << list
                                         << qint64(999'999'999'900);
    }
    void anAbsurdFeeIsRefused()
    {
        QFETCH(QString, count);
        QFETCH(QString, tariff);
        QFETCH(QString, actList);
        QFETCH(qint64, stored);
        Open o;
        o.setActList(actList);
        o.p->fillActLists();
        bool stillOpen = false;
        o.inDialog([&] {
            auto *nbr = o.control<QLineEdit>("EditActeNbr");
            // The count is typed over a selection, so it replaces the 1 already there.
            nbr->selectAll();
            QTest::keyClicks(nbr, count);
            // Boxes 2 up to the count take X; with a count of 1 the loop does nothing.
            for (int n = 2; n <= count.toInt(); ++n)
                o.box(n)->setCurrentText(QStringLiteral("X"));
            if (!tariff.isEmpty()) {
                auto *box = o.control<QLineEdit>("EditActeTarif");
                box->selectAll();
                for (const QChar c : tariff)
                    QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
            }
            o.ok();
            stillOpen = o.dialog->isVisible();
        });
        // A negative expected value marks the rows that must be refused.
        if (stored < 0) {
            QVERIFY(stillOpen);
            QCOMPARE(MessageBox::asked().size(), 1);
            QVERIFY2(MessageBox::asked().first().text.contains(QStringLiteral("hors des montants permis")),
                     qPrintable(MessageBox::asked().first().text));
            QCOMPARE(o.stored().size(), 0);
        } else {
            // An accepted fee raises no box at all.
            QVERIFY(MessageBox::asked().isEmpty());
            QCOMPARE(o.stored().value(0).tarif, stored);
        }
    }

    void aTariffTypedByHandIsRecorded()
    {
        Open o;
        o.inDialog([&] {
            o.control<QLineEdit>("EditActeTarif")->setText(QStringLiteral("30.00 €"));
            o.ok();
        });
        // A fee typed by hand replaces the computed one: 30.00 is stored as 300000.
        QCOMPARE(o.stored().value(0).tarif, 300000);
    }

    void fromTheJournalWhileThePatientFileIsOpen()
    {
        Open o;
        o.addPatient(true);
        o.p->showPatients();
        o.p->showJournal();
        // The journal is shown after the patient window and exposed before the dialog opens.
        QVERIFY(QTest::qWaitForWindowExposed(&o.p->ficheLivre()));
        // The day chosen in the journal's calendar becomes the dialog's date.
        child<QCalendarWidget>(o.p->ficheLivre(), "CalendarLivre")->setSelectedDate(QDate(2026, 12, 3));
        o.inDialog([&] {
            // Opened this way, the name is left empty for the user to type.
            QCOMPARE(o.control<QLineEdit>("EditActeNom")->text(), QString());
            QCOMPARE(o.control<QDateEdit>("DateTimePickerActe")->date(), QDate(2026, 12, 3));
            // The payment still follows the patient file's current record.
            QCOMPARE(o.control<QComboBox>("ComboBoxActeReg")->currentText(), QStringLiteral("TP"));
            o.control<QLineEdit>("EditActeNom")->setText(QStringLiteral("LEROY Anne"));
            o.ok();
        });
        const QList<Stored> lines = o.stored();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].dat, QStringLiteral("2026-12-03"));
        // The typed name is stored, not the patient file's.
        QCOMPARE(lines[0].nom, QStringLiteral("LEROY Anne"));
    }

    // The act boxes hold the act codes of the settings whichever window opens the dialog
    // first, and follow a change of the act list made on the settings page.
    void actBoxesFollowTheSettings()
    {
        // No fillActLists call here: the program itself must fill the act boxes from the settings.
        ProgramFixture f;
        Program &p = f.start();
        f.unlock();
        Cursor *lists = p.data().lists();
        lists->edit();
        lists->setText(QStringLiteral("POLICE4"), QStringLiteral("€"));
        lists->setText(QStringLiteral("ACTE"), QStringLiteral("C$25.00\nV$35.00\nG$26.50"));
        lists->post();
        Cursor *pa = p.data().patients();
        pa->insert();
        pa->setText(QStringLiteral("NOM"), QStringLiteral("DUPONT"));
        pa->post();
        MessageBox::clear();
        TFichePa &w = p.fichePa();
        TFicheActe &dialog = p.ficheActe();

        struct Shown
        {
            QList<QStringList> items;
            QString first, tariff;
        };
        // Ctrl+A in the patient window, what the dialog shows, then Cancel.
        auto openWithCtrlA = [&] {
            Shown shown;
            bool opened = false;
            // Runs inside the modal loop Ctrl+A starts: reads all five boxes, the first box's code
            // and the fee, then cancels.
            QTimer::singleShot(0, [&] {
                opened = dialog.isVisible();
                for (int n = 1; n <= 5; ++n) {
                    auto *box = child<QComboBox>(dialog, QStringLiteral("ComboBoxActeCode%1").arg(n));
                    QStringList items;
                    for (int i = 0; i < box->count(); ++i)
                        items << box->itemText(i);
                    shown.items << items;
                }
                shown.first = child<QComboBox>(dialog, "ComboBoxActeCode1")->currentText();
                shown.tariff = child<QLineEdit>(dialog, "EditActeTarif")->text();
                QTest::mouseClick(child<QPushButton>(dialog, "BitBtnActeAnn"), Qt::LeftButton);
            });
            // Returns only once the dialog has closed, the dialog running modal.
            QTest::keyClick(&w, Qt::Key_A, Qt::ControlModifier);
            if (!opened)
                qWarning("The act dialog did not open");
            return shown;
        };

        // The menu's patient button shows the patient window, which must be active for Ctrl+A to
        // reach it.
        p.ficheMenu().SpeedButtonPaClick();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        Shown shown = openWithCtrlA();
        const QStringList first{QStringLiteral("C"), QStringLiteral("V"), QStringLiteral("G")};
        // All five boxes list the three codes in the list's order.
        QCOMPARE(shown.items, (QList<QStringList>{first, first, first, first, first}));
        QCOMPARE(shown.first, QStringLiteral("C"));
        QCOMPARE(shown.tariff, QStringLiteral("25.00 €"));
        QVERIFY(MessageBox::asked().isEmpty());

        // The act list rewritten on the settings page.
        TFicheMenu &menu = p.ficheMenu();
        // Opens the settings page on its acts tab, index 1.
        child<QToolButton>(menu, "SpeedButtonList")->click();
        child<QTabWidget>(menu, "PageControlMenuList")->setCurrentIndex(1);
        auto *memo = child<QPlainTextEdit>(menu, "DBMemoActe");
        // The memo is clicked to take the focus before its text is replaced by typing.
        QTest::mouseClick(memo->viewport(), Qt::LeftButton);
        memo->selectAll();
        QTest::keyClick(memo, Qt::Key_Backspace);
        QTest::keyClicks(memo, QStringLiteral("K$30.00"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("C$26.50"));
        // Queued for a question the OK may raise; an answer left unused is cleared below.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        QTest::mouseClick(child<QPushButton>(menu, "BitBtnMenuOKActes"), Qt::LeftButton);
        // Lines typed with Return are stored joined by a newline.
        QCOMPARE(p.data().lists()->text(QStringLiteral("ACTE")), QStringLiteral("K$30.00\nC$26.50"));
        MessageBox::clear();
        // The journal's act criterion offers the new codes too.
        auto *journalActs = child<QComboBox>(p.ficheLivre(), "ComboBoxLivreActe");
        QCOMPARE(journalActs->count(), 2);
        // The journal's act list is refilled too, with K first.
        QCOMPARE(journalActs->itemText(0), QStringLiteral("K"));

        // Ctrl+A goes to the active window, so the patient window is activated again.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        shown = openWithCtrlA();
        const QStringList changed{QStringLiteral("K"), QStringLiteral("C")};
        QCOMPARE(shown.items, (QList<QStringList>{changed, changed, changed, changed, changed}));
        QCOMPARE(shown.first, QStringLiteral("K"));
        // The default fee stays the one of act C.
        QCOMPARE(shown.tariff, QStringLiteral("26.50 €"));
        QVERIFY(MessageBox::asked().isEmpty());
    }

    void withoutACodeCTheDefaultTariffIsOfTheActsShown()
    {
        Open o;
        // No code C, and a trailing newline that leaves an empty last line.
        o.setActList(QStringLiteral("G$26.50\nVG$36.50\n"));
        o.p->fillActLists();
        o.inDialog([&] {
            QCOMPARE(o.box(1)->currentText(), QStringLiteral("G"));
            // Without C, the default fee is that of the act in the first box, G at 26.50.
            QCOMPARE(o.tariff(), QStringLiteral("26.50 €"));
            QVERIFY(MessageBox::asked().isEmpty()); // the trailing empty line is no act
            o.ok();
        });
        // 26.50 is stored as 265000.
        QCOMPARE(o.stored().value(0).tarif, 265000);
    }
};

QTEST_MAIN(TestFicheActe)
#include "tst_ficheacte.moc"
