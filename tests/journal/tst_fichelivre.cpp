/*
 * Drives the journal window (TFicheLivre) through its widgets and actions, then checks the grid,
 * result labels, stored marks, notepad text and the message boxes that follow. Each test builds an
 * Open, which starts and unlocks the program, fills the practitioner and list records and finds
 * the window. The test then writes lines straight into LivreBase before show(), so the first view
 * holds them. Widgets are found by object name, so renaming one in the window breaks the lookup
 * here. MessageBox records every question it is asked, and setNextAnswer must be called before the
 * action that asks.
 */
#include "testsupport.h"

#include "acts/fiche_acte.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/journalfixture.h"
#include "documents/fiche_clip.h"
#include "journal/fiche_livre.h"
#include "widgets/dbgrid.h"
#include "widgets/dbnavigator.h"
#include "widgets/messagebox.h"

#include <QAction>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// The program started and unlocked, with a practice name, the euro and an act list.
struct Open
{
    // Order matters: the practitioner and lists are posted before the window is fetched or shown,
    // so the title, currency symbol and act list come from them. MessageBox::clear then drops any
    // question raised during setup, so tests count only their own.
    Open()
    {
        p = &f.start();
        // Unlocked before the records are edited below.
        f.unlock();
        Cursor *prat = p->data().practitioner();
        prat->edit();
        prat->setText(QStringLiteral("CABINET"), QStringLiteral("Cabinet des Tilleuls"));
        prat->setText(QStringLiteral("NOM"), QStringLiteral("MARTIN"));
        prat->setText(QStringLiteral("BANQUE"), QStringLiteral("Banque du Rhône"));
        prat->post();
        Cursor *lists = p->data().lists();
        lists->edit();
        // POLICE4 holds the currency symbol added to every amount label, e.g. "25.00 €".
        lists->setText(QStringLiteral("POLICE4"), QStringLiteral("€"));
        // Each act is code$price, one per line; the three entries give the act box its count of 3,
        // checked in the first test.
        lists->setText(QStringLiteral("ACTE"), QStringLiteral("C$25.00\nV$35.00\nC+V$60.00"));
        lists->post();
        w = &p->ficheLivre();
        MessageBox::clear();
    }
    // Writes go to the database directly, so call this before show() or display() for the window
    // to show the lines.
    void write(const QList<JournalLine> &lines) const { writeJournal(p->database(), lines); }
    void show() const
    {
        p->showJournal();
        // QVERIFY here records a failure and returns from show() only, so the calling test goes
        // on.
        QVERIFY(QTest::qWaitForWindowExposed(w));
    }
    template<typename C>
    C *control(const char *name) const { return child<C>(*w, name); }
    QLineEdit *du() const { return control<QLineEdit>("MaskEditLivreDateDu"); }
    QLineEdit *au() const { return control<QLineEdit>("MaskEditLivreDateAu"); }
    QCalendarWidget *calendar() const { return control<QCalendarWidget>("CalendarLivre"); }
    // A real mouse click, so the button's clicked signal runs the display as a user's click would.
    void display() const { QTest::mouseClick(control<QPushButton>("BitBtnLivreAfficher"), Qt::LeftButton); }
    // Triggers the named QAction directly, the same path as its menu entry or shortcut.
    void run(const char *entry) const { control<QAction>(entry)->trigger(); }
    // The names of the grid's rows, in its order.
    QStringList gridNames() const
    {
        // Column 1 holds the name; rows keep the grid's own order, so the tests also check
        // sorting.
        const QAbstractItemModel *model = control<DBGrid>("DBGridLivre")->model();
        QStringList names;
        for (int row = 0; row < model->rowCount(); ++row)
            names << model->index(row, 1).data().toString();
        return names;
    }
    QString result(const char *label) const { return control<QLabel>(label)->text(); }
    QStringList notepad() const
    {
        // Splitting on newlines gives one entry per notepad line; an empty notepad yields one
        // empty string.
        return p->ficheClip().findChild<QTextEdit *>(QStringLiteral("RichEditClipBoard"))->toPlainText().split(u'\n');
    }
    // Every journal line's NOM and POINT as stored.
    QStringList marks() const
    {
        // Ordered by ID so marks follow the order lines were written; a null POINT prints as
        // nothing, so "A=" stands for both null and empty.
        QSqlQuery q = p->database().prepare(QStringLiteral("SELECT NOM, POINT FROM LivreBase ORDER BY ID"));
        Database::exec(q);
        QStringList out;
        while (q.next())
            out << q.value(0).toString() + u'=' + q.value(1).toString();
        return out;
    }
    int lineCount() const
    {
        QSqlQuery q = p->database().prepare(QStringLiteral("SELECT COUNT(*) FROM LivreBase"));
        Database::exec(q);
        // COUNT(*) always returns one row, so next() is not checked.
        q.next();
        return q.value(0).toInt();
    }

    // p and w point into the program that f starts, so they are valid only while f lives.
    ProgramFixture f;
    Program *p = nullptr;
    TFicheLivre *w = nullptr;
};

// The day the window opens on: the first test expects 12/12/2026 in both range fields.
const QDate Today(2026, 12, 12);

// Every line gets act "C". The tarif is in ten-thousandths of a euro, as the labels show: 250000
// gives "25.00 €" and 175300 gives "17.53 €". point defaults to a null value, not an empty string.
JournalLine line(const QDate &d, const char *nom, qint64 tarif, const char *moyreg, qint64 nbr = 1,
                 QVariant point = {})
{
    return {d, QString::fromUtf8(nom), nbr, QStringLiteral("C"), tarif, QString::fromLatin1(moyreg), point};
}

} // namespace

class TestFicheLivre : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before any test.
    void initTestCase() { initTestProgram(); }

    void showingShowsTodaysLinesWithEmptyCriteria()
    {
        Open o;
        // HIER is yesterday, so only today's two lines appear, DUPONT before DURAND.
        o.write({line(Today, "DUPONT", 250000, "CHQ"), line(Today.addDays(-1), "HIER", 250000, "CHQ"),
                 line(Today, "DURAND", 250000, "ESP")});
        // Criteria typed before opening are cleared by show(), as the empty-text checks below
        // require.
        o.control<QLineEdit>("EditLivreNom")->setText(QStringLiteral("XX"));
        o.control<QComboBox>("ComboBoxLivreReg")->setEditText(QStringLiteral("CB"));
        o.show();
        QCOMPARE(o.gridNames(), QStringList({QStringLiteral("DUPONT"), QStringLiteral("DURAND")}));
        QCOMPARE(o.du()->text(), QStringLiteral("12/12/2026"));
        QCOMPARE(o.au()->text(), QStringLiteral("12/12/2026"));
        // The title is built from the CABINET field set in Open.
        QCOMPARE(o.w->windowTitle(), QStringLiteral("Cabinet des Tilleuls - Livre Journal"));
        QCOMPARE(o.control<QComboBox>("ComboBoxLivreMois")->currentText(), QStringLiteral("Décembre"));
        QCOMPARE(o.control<QSpinBox>("SpinEditLivreAnnee")->value(), 2026);
        QCOMPARE(o.calendar()->firstDayOfWeek(), Qt::Monday);
        for (const char *box : {"ComboBoxLivreReg", "ComboBoxLivreActe", "ComboBoxLivrePoint"})
            QCOMPARE(o.control<QComboBox>(box)->currentText(), QString());
        QCOMPARE(o.control<QLineEdit>("EditLivreNom")->text(), QString());
        // The act list of the selection panel is filled by the opener.
        QCOMPARE(o.control<QComboBox>("ComboBoxLivreActe")->count(), 3);
        QCOMPARE(o.control<DBNavigator>("DBNavigatorLivre")->button(DBNavigator::Button::Insert)->toolTip(),
                 QStringLiteral("Insérer acte"));
        QCOMPARE(o.control<QAction>("MenuLivreImpJour")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    }

    void choosingMarchFromJanuaryShowsTheSameDay()
    {
        Open o;
        // JANVIER on the 15th lets the month change keep the day; DEUX is in March but on another
        // day.
        o.write({line(QDate(2026, 3, 15), "QUINZE", 250000, "CHQ"), line(QDate(2026, 3, 2), "DEUX", 250000, "CHQ"),
                 line(QDate(2026, 1, 15), "JANVIER", 250000, "CHQ")});
        o.show();
        // Picking a day in the calendar narrows the grid to that day at once.
        o.calendar()->setSelectedDate(QDate(2026, 1, 15));
        QCOMPARE(o.gridNames(), QStringList{QStringLiteral("JANVIER")});
        o.control<QComboBox>("ComboBoxLivreMois")->setCurrentText(QStringLiteral("Mars"));
        // The day of the month is kept and only the month changes. The grid narrows to that one
        // day until Afficher widens it to the range.
        QCOMPARE(o.calendar()->selectedDate(), QDate(2026, 3, 15));
        QCOMPARE(o.gridNames(), QStringList{QStringLiteral("QUINZE")});
        QCOMPARE(o.du()->text(), QStringLiteral("01/03/2026"));
        QCOMPARE(o.au()->text(), QStringLiteral("31/03/2026"));
        o.display();
        // Afficher uses the month range that the month change wrote into the range fields, so both
        // March lines show, in date order.
        QCOMPARE(o.gridNames(), QStringList({QStringLiteral("DEUX"), QStringLiteral("QUINZE")}));
        QVERIFY(MessageBox::asked().isEmpty());
    }

    void aprilOnThe31stIsRefused()
    {
        Open o;
        o.write({line(QDate(2026, 3, 31), "TRENTEETUN", 250000, "CHQ")});
        o.show();
        // March 31 has no April counterpart, so the change is refused with one message.
        o.calendar()->setSelectedDate(QDate(2026, 3, 31));
        o.control<QComboBox>("ComboBoxLivreMois")->setCurrentText(QStringLiteral("Avril"));
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().caption, QStringLiteral("DATE INCORRECTE"));
        QCOMPARE(MessageBox::asked().first().text,
                 QStringLiteral("  Modifier le jour du mois\npuis resélectionner le mois"));
        // On refusal the calendar, range and grid all stay on March 31.
        QCOMPARE(o.calendar()->selectedDate(), QDate(2026, 3, 31));
        QCOMPARE(o.du()->text(), QStringLiteral("31/03/2026"));
        QCOMPARE(o.au()->text(), QStringLiteral("31/03/2026"));
        QCOMPARE(o.gridNames(), QStringList{QStringLiteral("TRENTEETUN")});
    }

    void februaryEndsOnItsLastDay_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("end");
        QTest::newRow("leap") << 2024 << QStringLiteral("29/02/2024");
        QTest::newRow("common") << 2025 << QStringLiteral("28/02/2025");
    }
    void februaryEndsOnItsLastDay()
    {
        QFETCH(int, year);
        QFETCH(QString, end);
        Open o;
        o.show();
        // The calendar is first set in January of the same year, so setValue below leaves the year
        // as it is and only the month change moves the range; the 10th exists in both Februaries.
        o.calendar()->setSelectedDate(QDate(year, 1, 10));
        o.control<QSpinBox>("SpinEditLivreAnnee")->setValue(year);
        o.control<QComboBox>("ComboBoxLivreMois")->setCurrentText(QStringLiteral("Février"));
        // The range ends on the month's last day: 29 in leap 2024, 28 in 2025.
        QCOMPARE(o.au()->text(), end);
        QCOMPARE(o.calendar()->selectedDate(), QDate(year, 2, 10));
    }

    void leapDayToACommonYearIsRefusedButTheRangeIsTheYear()
    {
        Open o;
        o.show();
        o.control<QSpinBox>("SpinEditLivreAnnee")->setValue(2024);
        o.calendar()->setSelectedDate(QDate(2024, 2, 29));
        // Cleared after setup so only the year change's message is counted.
        MessageBox::clear();
        // 2025 has no Feb 29, so the calendar stays where it was, yet the range fields still take
        // the whole new year.
        o.control<QSpinBox>("SpinEditLivreAnnee")->setValue(2025);
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().text,
                 QStringLiteral("  Modifier le jour du mois\npuis resélectionner l'année"));
        QCOMPARE(o.calendar()->selectedDate(), QDate(2024, 2, 29));
        QCOMPARE(o.du()->text(), QStringLiteral("01/01/2025"));
        QCOMPARE(o.au()->text(), QStringLiteral("31/12/2025"));
    }

    void selectionCriteria_data()
    {
        QTest::addColumn<QString>("du");
        QTest::addColumn<QString>("au");
        QTest::addColumn<QString>("reg");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("acte");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QStringList>("names");
        // The expected names depend on sampleJournal from the fixture; only the last two rows use
        // other dates.
        const QString from = QStringLiteral("01/01/2025"), to = QStringLiteral("28/02/2025");
        const QString none;
        // The name rows show a case-sensitive prefix match that leaves out a name whose letter
        // just after the typed text is accented: "DU" keeps DUPé, "DUP" drops it.
        QTest::newRow("two capitals, then letter, digit or nothing")
            << from << to << none << QStringLiteral("DU") << none << none
            << QStringList{QStringLiteral("DUPONT"), QStringLiteral("DUPUIS"), QStringLiteral("DUPé"),
                           QStringLiteral("DU")};
        QTest::newRow("accented letter after the prefix")
            << from << to << none << QStringLiteral("DUP") << none << none
            << QStringList{QStringLiteral("DUPONT"), QStringLiteral("DUPUIS")};
        QTest::newRow("lower case") << from << to << none << QStringLiteral("du") << none << none
                                    << QStringList{QStringLiteral("dupont")};
        QTest::newRow("brace") << from << to << none << QStringLiteral("DU{") << none << none
                               << QStringList{QStringLiteral("DU{")};
        // "C" selects act C exactly, so C+V lines are left out.
        QTest::newRow("act C, not C+V")
            << from << to << none << none << QStringLiteral("C") << none
            << QStringList{QStringLiteral("DUPONT"), QStringLiteral("DUPé"), QStringLiteral("DU{"),
                           QStringLiteral("DU")};
        QTest::newRow("payment exact") << from << to << QStringLiteral("CHQ") << none << none << none
                                       << QStringList{QStringLiteral("DUPONT"), QStringLiteral("DUPé"),
                                                      QStringLiteral("MARTIN")};
        // "0" selects unmarked lines; "P" and "A" select pointed and archived ones.
        QTest::newRow("pointing 0") << from << to << none << none << none << QStringLiteral("0")
                                    << QStringList{QStringLiteral("DUPUIS"), QStringLiteral("DUPé"),
                                                   QStringLiteral("DU{"), QStringLiteral("DU"),
                                                   QStringLiteral("MARTIN")};
        QTest::newRow("pointing P") << from << to << none << none << none << QStringLiteral("P")
                                    << QStringList{QStringLiteral("DUPONT")};
        QTest::newRow("pointing A") << from << to << none << none << none << QStringLiteral("A")
                                    << QStringList{QStringLiteral("dupont")};
        // Lower-case "p" is none of the known marks, so only the range filters.
        QTest::newRow("other pointing text: no pointing condition, dates kept")
            << QStringLiteral("11/01/2025") << QStringLiteral("11/01/2025") << none << none << none
            << QStringLiteral("p") << QStringList{QStringLiteral("dupont")};
        // With du after au no date fits, so the grid is empty.
        QTest::newRow("inverted range") << to << from << none << none << none << none << QStringList{};
    }
    void selectionCriteria()
    {
        QFETCH(QString, du);
        QFETCH(QString, au);
        QFETCH(QString, reg);
        QFETCH(QString, nom);
        QFETCH(QString, acte);
        QFETCH(QString, point);
        QFETCH(QStringList, names);
        Open o;
        o.write(sampleJournal());
        o.show();
        o.du()->setText(du);
        o.au()->setText(au);
        o.control<QComboBox>("ComboBoxLivreReg")->setEditText(reg);
        // Typed key by key, so the name field gets keystrokes as it would from a user.
        QTest::keyClicks(o.control<QLineEdit>("EditLivreNom"), nom);
        o.control<QComboBox>("ComboBoxLivreActe")->setEditText(acte);
        o.control<QComboBox>("ComboBoxLivrePoint")->setEditText(point);
        o.display();
        QCOMPARE(o.gridNames(), names);
        // A criterion typed afterwards waits for the next display.
        o.control<QLineEdit>("EditLivreNom")->setText(QStringLiteral("ZZZ"));
        QCOMPARE(o.gridNames(), names);
    }

    void aRangeFieldThatIsNotADateKeepsTheSelection()
    {
        Open o;
        o.write({line(Today, "DUPONT", 250000, "CHQ")});
        o.show();
        // An empty range field is not a date: one message ends with the quoted text, and the grid
        // keeps the lines it showed.
        o.du()->clear();
        o.display();
        QCOMPARE(MessageBox::asked().size(), 1);
        QVERIFY(MessageBox::asked().first().text.endsWith(QStringLiteral("' n'est pas une date correcte")));
        QCOMPARE(o.gridNames(), QStringList{QStringLiteral("DUPONT")});
    }

    void totalsByPaymentCode()
    {
        Open o;
        // B counts 2 acts but its tarif is added once: acts = 1+2+1 = 4, and the day total is
        // 20.00+20.00+17.53 = 57.53. D is tomorrow and left out.
        o.write({line(Today, "A", 200000, "CHQ", 1), line(Today, "B", 200000, "ESP", 2),
                 line(Today, "C", 175300, "TP", 1), line(Today.addDays(1), "D", 990000, "CHQ", 1)});
        o.show();
        QCOMPARE(o.result("LabelLivreTotJourResult"), QString()); // empty until the first totals
        o.run("MenuLivreCalculer");
        QCOMPARE(o.result("LabelLivreNbrActesResult"), QStringLiteral("4"));
        // Per-code counts are lines: CHQ 1 and TP 1, none for CB or NR.
        QCOMPARE(o.result("LabelLivreNbrChqResult"), QStringLiteral("1"));
        QCOMPARE(o.result("LabelLivreNbrCBResult"), QStringLiteral("0"));
        QCOMPARE(o.result("LabelLivreNbrTPResult"), QStringLiteral("1"));
        QCOMPARE(o.result("LabelLivreNbrNRResult"), QStringLiteral("0"));
        QCOMPARE(o.result("LabelLivreTotJourResult"), QStringLiteral("57.53 €"));
        QCOMPARE(o.result("LabelLivreTotEspResult"), QStringLiteral("20.00 €"));
        QCOMPARE(o.result("LabelLivreTotChqResult"), QStringLiteral("20.00 €"));
        QCOMPARE(o.result("LabelLivreTotCBResult"), QStringLiteral("0.00 €"));
        QCOMPARE(o.result("LabelLivreTotTPResult"), QStringLiteral("17.53 €"));
        QCOMPARE(o.result("LabelLivreTotNRResult"), QStringLiteral("0.00 €"));
        // After totalling, the journal cursor is back on its first record.
        QCOMPARE(o.p->data().journal()->recNo(), 0);
    }

    void twentyTenCentLinesMakeExactlyTwo()
    {
        Open o;
        QList<JournalLine> lines;
        for (int i = 0; i < 20; ++i)
            lines << line(Today, "X", 1000, "ESP");
        o.write(lines);
        o.show();
        QTest::mouseClick(o.control<QPushButton>("BitBtnLivreCalculer"), Qt::LeftButton);
        QCOMPARE(o.result("LabelLivreTotJourResult"), QStringLiteral("2.00 €"));
    }

    // Lines written into the table by another program with absurd fees (900 000 000 000 000 €
    // each): the totals and the deposit form are given, held at the largest amount, with no
    // engine error.
    void absurdFeesInTheTableStillGiveTotals()
    {
        Open o;
        // Each tarif is 9e18 units, and their sum exceeds qint64. 922337203685477.58 is the qint64
        // maximum, 9223372036854775807, divided by 10000 and shown to cents.
        o.write({line(Today, "A", 9'000'000'000'000'000'000, "CHQ"), line(Today, "B", 9'000'000'000'000'000'000, "CHQ"),
                 line(Today, "C", 250000, "ESP")});
        o.show();
        QTest::mouseClick(o.control<QPushButton>("BitBtnLivreCalculer"), Qt::LeftButton);
        QVERIFY(MessageBox::asked().isEmpty());
        QCOMPARE(o.result("LabelLivreTotChqResult"), QStringLiteral("922337203685477.58 €"));
        QCOMPARE(o.result("LabelLivreTotEspResult"), QStringLiteral("25.00 €"));
        // The day total is held at the same ceiling, so ESP's 25.00 does not move it.
        QCOMPARE(o.result("LabelLivreTotJourResult"), QStringLiteral("922337203685477.58 €"));
        QCOMPARE(o.result("LabelLivreNbrChqResult"), QStringLiteral("2"));
        // The deposit form goes through the same sums and must also raise no message.
        o.run("MenuLivreImpBanq");
        QVERIFY(MessageBox::asked().isEmpty());
        // The form's last line carries the cheque count and the same capped total.
        QCOMPARE(o.notepad().last(), QStringLiteral("           Nombre de chèques = 2  TOTAL = 922337203685477.58 €"));
    }

    void singleLineMarks()
    {
        Open o;
        // The line starts archived, to show that each action overwrites whatever mark is there.
        o.write({line(Today, "A", 200000, "CHQ", 1, QStringLiteral("A"))});
        o.show();
        // Each action changes the mark of the one shown line.
        o.run("MenuLivrePointerActe");
        QCOMPARE(o.marks(), QStringList{QStringLiteral("A=P")});
        o.run("MenuLivreArchiverActe");
        QCOMPARE(o.marks(), QStringList{QStringLiteral("A=A")});
        o.run("MenuLivreEffacerActe");
        QCOMPARE(o.marks(), QStringList{QStringLiteral("A=")});
        // An empty view: nothing happens, nothing is said.
        o.calendar()->setSelectedDate(Today.addDays(3));
        o.run("MenuLivrePointerActe");
        QVERIFY(MessageBox::asked().isEmpty());
        // The action on an empty view adds or removes no line.
        QCOMPARE(o.lineCount(), 1);
    }

    void archivingThePointedLinesUnderThePointedCriterion()
    {
        Open o;
        // Four lines are pointed, but P4 is 40 days old and outside today's range; N1 is unmarked.
        o.write({line(Today, "P1", 200000, "CHQ", 1, QStringLiteral("P")),
                 line(Today, "N1", 200000, "CHQ", 1, QVariant()),
                 line(Today, "P2", 200000, "CHQ", 1, QStringLiteral("P")),
                 line(Today, "P3", 200000, "CHQ", 1, QStringLiteral("P")),
                 line(Today.addDays(-40), "P4", 200000, "CHQ", 1, QStringLiteral("P"))});
        o.show();
        o.control<QComboBox>("ComboBoxLivrePoint")->setEditText(QStringLiteral("P"));
        o.display();
        QCOMPARE(o.gridNames(), QStringList({QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3")}));
        // The answer is queued before the action that asks.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        o.run("MenuLivreArchiverPoint");
        QCOMPARE(MessageBox::asked().first().text, QStringLiteral(" Archiver l'ensemble des actes pointés ?"));
        QCOMPARE(o.marks(), QStringList({QStringLiteral("P1=A"), QStringLiteral("N1="), QStringLiteral("P2=A"),
                                         QStringLiteral("P3=A"), QStringLiteral("P4=P")}));
        // Once archived, no line matches the P criterion, so the grid is empty.
        QCOMPARE(o.gridNames(), QStringList{});
    }

    void archivingTheShownLines_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("marks");
        QTest::newRow("yes") << int(QMessageBox::Yes)
                             << QStringList({QStringLiteral("A=A"), QStringLiteral("B=A"), QStringLiteral("C=A")});
        // "no" leaves every mark as written.
        QTest::newRow("no") << int(QMessageBox::No)
                            << QStringList({QStringLiteral("A="), QStringLiteral("B=P"), QStringLiteral("C=")});
    }
    void archivingTheShownLines()
    {
        QFETCH(int, answer);
        QFETCH(QStringList, marks);
        Open o;
        o.write({line(Today, "A", 1, "CHQ", 1, QVariant()), line(Today, "B", 1, "CHQ", 1, QStringLiteral("P")),
                 line(Today, "C", 1, "CHQ", 1, QStringLiteral(""))});
        o.show();
        o.control<QComboBox>("ComboBoxLivrePoint")->setEditText(QStringLiteral("0"));
        o.display();
        MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        o.run("MenuLivreArchiverSelec");
        QCOMPARE(MessageBox::asked().first().text, QStringLiteral(" Archiver l'ensemble des actes affichés ?"));
        // Under the "0" criterion the shown lines were A and C; B stays as it was.
        if (answer == QMessageBox::Yes)
            marks[1] = QStringLiteral("B=P");
        QCOMPARE(o.marks(), marks);
    }

    void selectionPrintoutIntoTheNotepad()
    {
        Open o;
        // Amounts run from 5.00 € to 1500.50 €, so the fixed € column checks right alignment
        // across different widths.
        o.write({line(Today, "DUPONT", 50000, "CHQ"), line(Today, "DURAND", 175300, "ESP"),
                 line(Today, "MARTIN", 1500000, "CB"), line(Today, "PETIT", 15005000, "TP")});
        o.show();
        o.run("MenuLivreImpSelec");
        const QStringList text = o.notepad();
        // One notepad line per journal line, with no heading or total.
        QCOMPARE(text.size(), 4);
        for (const QString &l : text)
            QCOMPARE(l.indexOf(u'€'), 80); // every amount ends in column 79, the symbol in 81
        // Either date form is accepted at the start of the first line.
        QVERIFY(text[0].startsWith(QStringLiteral("12/12/26  DUPONT")) || text[0].startsWith(QStringLiteral("12/12/2026")));
        // Printing shows the notepad window.
        QVERIFY(o.p->ficheClip().isVisible());
    }

    void depositFormKeepsTheChequeSelection()
    {
        Open o;
        o.write({line(Today, "DUPONT", 250000, "CHQ"), line(Today, "DURAND", 200000, "ESP")});
        o.show();
        // The deposit form on its own sets the payment criterion to CHQ and reselects, so the grid
        // and cheque total follow.
        o.run("MenuLivreImpBanq");
        QCOMPARE(o.control<QComboBox>("ComboBoxLivreReg")->currentText(), QStringLiteral("CHQ"));
        QCOMPARE(o.gridNames(), QStringList{QStringLiteral("DUPONT")});
        QCOMPARE(o.result("LabelLivreTotChqResult"), QStringLiteral("25.00 €"));
        const QStringList text = o.notepad();
        // The bank line comes from the BANQUE field set in Open.
        QVERIFY(text.contains(QStringLiteral("   Banque : Banque du Rhône")));
        QCOMPARE(text.last(), QStringLiteral("           Nombre de chèques = 1  TOTAL = 25.00 €"));
    }

    void monthlyJournalIntoTheNotepad()
    {
        Open o;
        // ZERO has NBR 0, and DECEMBRE falls outside November.
        o.write({line(QDate(2026, 11, 3), "DUPONT", 200000, "CHQ"), line(QDate(2026, 11, 3), "DURAND", 200000, "ESP"),
                 line(QDate(2026, 11, 30), "MARTIN", 175300, "TP"),
                 line(QDate(2026, 11, 20), "ZERO", 100000, "CHQ", 0),
                 line(QDate(2026, 12, 1), "DECEMBRE", 990000, "CHQ")});
        o.show();
        o.control<QComboBox>("ComboBoxLivreMois")->setCurrentText(QStringLiteral("Novembre"));
        // The name and payment criteria show that the monthly journal ignores them: MARTIN,
        // neither DU nor CB, still counts.
        o.control<QLineEdit>("EditLivreNom")->setText(QStringLiteral("DU"));
        o.control<QComboBox>("ComboBoxLivreReg")->setEditText(QStringLiteral("CB"));
        o.run("MenuLivreImpJour"); // the menu entry runs it like the toolbar button
        QVERIFY(MessageBox::asked().isEmpty());
        const QStringList text = o.notepad();
        // The third line is the month heading, indented 35 spaces.
        QCOMPARE(text[2], QString(35, u' ') + QStringLiteral("Mois de Novembre 2026"));
        // Only 3 and 30 November get a day heading. ZERO's day, the 20th, has none, yet its 10.00
        // € is in CHQ = 20.00 + 10.00 = 30.00.
        QCOMPARE(text.filter(QStringLiteral("Journée du")),
                 QStringList({QStringLiteral("       Journée du 03/11/2026"),
                              QStringLiteral("       Journée du 30/11/2026")}));
        QVERIFY(text.contains(QStringLiteral("       Total du mois de Novembre 2026 :")));
        // TOTAL = 30.00 + 20.00 + 17.53 = 67.53, with December's line left out.
        QCOMPARE(text.last(), QStringLiteral("    CHQ = 30.00 €  ESP = 20.00 €  TP = 17.53 €  NR = 0.00 €  "
                                             "TOTAL = 67.53 €"));
        // The window ends on the 1st, as a single day, with the month's totals and no criteria.
        QCOMPARE(o.calendar()->selectedDate(), QDate(2026, 11, 1));
        QCOMPARE(o.du()->text(), QStringLiteral("01/11/2026"));
        // Nov 1 has no line, so the grid is empty while the labels keep the month's totals.
        QCOMPARE(o.gridNames(), QStringList{});
        QCOMPARE(o.result("LabelLivreTotJourResult"), QStringLiteral("67.53 €"));
        QCOMPARE(o.control<QLineEdit>("EditLivreNom")->text(), QString());
        QCOMPARE(o.control<QComboBox>("ComboBoxLivreReg")->currentText(), QString());
        // After the printout the grid is back and the AnimateLivre label hidden.
        QVERIFY(o.control<DBGrid>("DBGridLivre")->isVisible());
        QVERIFY(!o.control<QLabel>("AnimateLivre")->isVisible());
    }

    void aFailedMonthlyJournalGivesTheGridBack()
    {
        Open o;
        // Written with tarif 0 and set to NULL by SQL afterwards, since JournalLine carries a
        // number.
        o.write({{QDate(2026, 11, 3), QStringLiteral("SANSTARIF"), 1, QStringLiteral("C"), 0, QStringLiteral("CHQ"), {}}});
        QSqlQuery q = o.p->database().prepare(QStringLiteral("UPDATE LivreBase SET TARIF = NULL"));
        Database::exec(q);
        o.show();
        o.control<QComboBox>("ComboBoxLivreMois")->setCurrentText(QStringLiteral("Novembre"));
        o.p->ficheClip().appendLine(QStringLiteral("avant"));
        // The NULL tarif makes the printout fail with one message.
        o.run("MenuLivreImpJour");
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(o.notepad(), QStringList{QStringLiteral("avant")}); // never half a printout
        QVERIFY(o.control<DBGrid>("DBGridLivre")->isVisible());
        QVERIFY(!o.control<QLabel>("AnimateLivre")->isVisible());
    }

    void exportWritesTheShownLines()
    {
        Open o;
        // HIER is yesterday, outside the shown range, so the file must hold only shown lines.
        o.write({line(Today, "DUPONT", 250000, "CHQ"), line(Today.addDays(-1), "HIER", 1, "CHQ")});
        o.show();
        QTemporaryDir out;
        const QString path = out.filePath(QStringLiteral("journal.csv"));
        // Replaces the file dialog; path lives to the end of the test, so capturing it by
        // reference works.
        o.w->chooseExportFile = [&](QWidget *, const QString &) { return path; };
        o.run("MenuLivreExporter");
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // The file starts with these three bytes before any line.
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.contains("DUPONT"));
        QVERIFY(!bytes.contains("HIER"));
        // Giving up writes nothing.
        o.w->chooseExportFile = [](QWidget *, const QString &) { return QString(); };
        // Removed first, so the absence check shows that the cancelled export wrote nothing.
        QVERIFY(QFile::remove(path));
        o.run("MenuLivreExporter");
        QVERIFY(!QFile::exists(path));
    }

    void aNewLineOpensTheActDialogOnce()
    {
        Open o;
        o.show();
        TFicheActe &dialog = o.p->ficheActe();
        bool seen = false;
        // The zero timer fires inside the act dialog's own event loop, once trigger() below has
        // opened it and while that call blocks, so the dialog can be filled and confirmed.
        QTimer::singleShot(0, [&] {
            seen = dialog.isVisible();
            child<QLineEdit>(dialog, "EditActeNom")->setText(QStringLiteral("NOUVEAU Paul"));
            // OK starts no second dialog: the journal's new line takes the act.
            QTest::mouseClick(child<QPushButton>(dialog, "BitBtnActeOK"), Qt::LeftButton);
        });
        // Returns only after the dialog closes.
        o.control<DBNavigator>("DBNavigatorLivre")->trigger(DBNavigator::Button::Insert);
        QVERIFY(seen);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(o.lineCount(), 1);
        QCOMPARE(o.gridNames(), QStringList{QStringLiteral("NOUVEAU Paul")});
        // The new line is posted and the cursor is left browsing.
        QCOMPARE(o.p->data().journal()->state(), Cursor::State::Browse);
    }

    void cancellingTheDialogDropsTheNewLine()
    {
        Open o;
        o.show();
        TFicheActe &dialog = o.p->ficheActe();
        // Ann closes the dialog without an act, and the inserted line is dropped.
        QTimer::singleShot(0, [&] { QTest::mouseClick(child<QPushButton>(dialog, "BitBtnActeAnn"), Qt::LeftButton); });
        o.control<DBNavigator>("DBNavigatorLivre")->trigger(DBNavigator::Button::Insert);
        QCOMPARE(o.p->data().journal()->state(), Cursor::State::Browse);
        // Nothing was stored.
        QCOMPARE(o.lineCount(), 0);
    }

    void closingEmptiesTheNotepadAndDropsAnUntouchedNewLine()
    {
        Open o;
        o.write({line(Today, "DUPONT", 250000, "CHQ")});
        o.show();
        o.p->ficheClip().appendLine(QStringLiteral("imprimé"));
        Cursor *journal = o.p->data().journal();
        // A new line left by the dialog's close box, nothing typed into it.
        QTimer::singleShot(0, [&] { o.p->ficheActe().done(QDialog::Rejected); });
        journal->insert();
        QCOMPARE(journal->state(), Cursor::State::Insert);
        // Quitting with an untouched new line asks nothing, cancels the line, hides the window and
        // empties the notepad.
        o.run("MenuLivreQuitter");
        QVERIFY(MessageBox::asked().isEmpty());
        QVERIFY(!o.w->isVisible());
        QCOMPARE(journal->state(), Cursor::State::Browse);
        QVERIFY(o.p->ficheClip().isTextEmpty());
        // Only the untouched new line was dropped; DUPONT stays.
        QCOMPARE(o.lineCount(), 1);
    }

    void closingAsksToSaveAnEdit_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("stored");
        QTest::newRow("yes") << int(QMessageBox::Yes) << QStringLiteral("CHANGÉ");
        QTest::newRow("no") << int(QMessageBox::No) << QStringLiteral("DUPONT");
    }
    void closingAsksToSaveAnEdit()
    {
        QFETCH(int, answer);
        QFETCH(QString, stored);
        Open o;
        o.write({line(Today, "DUPONT", 250000, "CHQ")});
        o.show();
        Cursor *journal = o.p->data().journal();
        // An edit in progress, not posted, with a changed name.
        journal->edit();
        journal->setText(QStringLiteral("NOM"), QStringLiteral("CHANGÉ"));
        MessageBox::setNextAnswer(QMessageBox::StandardButton(answer));
        // close() asks about the pending edit; Yes posts CHANGÉ, No keeps DUPONT.
        o.w->close();
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().first().text, QStringLiteral(" Enregistrer les changements ?"));
        // The first stored line's name, taken from its NOM=POINT pair.
        QCOMPARE(o.marks().first().section(u'=', 0, 0), stored);
    }
};

// QTEST_MAIN builds the application and runs each private slot as a test; the moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestFicheLivre)
#include "tst_fichelivre.moc"
