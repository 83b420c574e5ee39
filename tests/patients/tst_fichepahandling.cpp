// The patient window as the doctor handles it: hints, keyboard, closing, new records, size.
#include "testsupport.h"

#include "app/fiche_menu.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "patients/fiche_pa.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbmemo.h"
#include "widgets/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The program started and unlocked, with a few patients, and the patient window open.
struct Open
{
    Open()
    {
        p = &f.start();
        f.unlock();
        Cursor c(p->database(), QStringLiteral("PaBase"));
        c.open();
        for (const char *name : {"ABEL", "DURAND", "MARTIN", "ZOLA"}) {
            c.insert();
            c.setText(QStringLiteral("NOM"), QString::fromLatin1(name));
            c.setText(QStringLiteral("PRENOM"), QStringLiteral("Luc"));
            c.post();
        }
        p->ficheMenu().SpeedButtonPaClick();
        fiche = &p->fichePa();
        patients()->first();
    }
    Cursor *patients() const { return p->data().patients(); }
    QString nom() const { return patients()->text(QStringLiteral("NOM")); }

    ProgramFixture f;
    Program *p = nullptr;
    TFichePa *fiche = nullptr;
};

// The memos whose lines a capture or a prescription reads.
const char *const CapturedMemos[] = {"DBMemoATCDMed", "DBMemoAllergie", "DBMemoVaccin", "DBMemoExam",
                                     "DBMemoConTTT", "DBMemoCourTexte", "DBMemoLaboTexte"};

} // namespace

class TestFichePaHandling : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initTestProgram(); }
    void init()
    {
        MessageBox::setScripted(true);
        MessageBox::clear();
    }

    // Hints are tooltips: nothing takes the status bar's panels away while the pointer rests.
    void hintsLeaveTheStatusBarAlone()
    {
        Open o;
        for (QWidget *window : std::initializer_list<QWidget *>{o.fiche, &o.p->ficheMenu()}) {
            for (const QWidget *w : window->findChildren<QWidget *>())
                QVERIFY2(w->statusTip().isEmpty(), qPrintable(w->objectName()));
            for (const QAction *a : window->findChildren<QAction *>())
                QVERIFY2(a->statusTip().isEmpty(), qPrintable(a->objectName()));
        }
        QCOMPARE(child<QToolButton>(*o.fiche, "ToolButtonATCD")->toolTip(),
                 QStringLiteral("Fiche des traitements et antécédents"));
        QCOMPARE(child<DBGrid>(*o.fiche, "DBGridPa")->toolTip(), QStringLiteral("Choisir un patient"));
        QVERIFY(!child<QLabel>(*o.fiche, "StatusBarPaPanel0")->isHidden());
    }

    // The box that reports an incomplete entry comes once, though it takes the focus away
    // from the field.
    void incompleteEntryReportedOnce_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::newRow("birth date") << QStringLiteral("EditPaNaissance") << QStringLiteral("12");
        QTest::newRow("social-security number") << QStringLiteral("EditPaSecu") << QStringLiteral("18");
    }
    void incompleteEntryReportedOnce()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        Open o;
        TFichePa &w = *o.fiche;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F2);
        auto *edit = child<DBMaskEdit>(w, field);
        edit->setFocus();
        edit->setCursorPosition(0);
        QTest::keyClicks(edit, typed);

        // Real boxes, closed as the doctor would, counted.
        MessageBox::setScripted(false);
        int boxes = 0;
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, this, [&] {
            if (QWidget *box = QApplication::activeModalWidget()) {
                ++boxes;
                box->close();
            }
        });
        closer.start();
        QTest::keyClick(&w, Qt::Key_F3);
        QTest::qWait(200);
        closer.stop();
        MessageBox::setScripted(true);
        QCOMPARE(boxes, 1);
        QCOMPARE(o.patients()->state(), Cursor::State::Edit);
    }

    // Tab runs through the identity fields, the page shown, the search box and the list, and
    // leaves the list; no key moves the list to another patient.
    void tabOrder()
    {
        Open o;
        TFichePa &w = *o.fiche;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(o.patients()->locate({QStringLiteral("NOM")}, {QStringLiteral("DURAND")}));
        child<DBEdit>(w, "EditPaNom")->setFocus();
        QStringList seen{QApplication::focusWidget()->objectName()};
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            seen << QApplication::focusWidget()->objectName();
            if (seen.last() == QLatin1String("EditPaNom"))
                break;
        }
        const QStringList identity = {"EditPaNom", "EditPaPrenom", "EditPaNaissance", "DBCheckBoxMas",
                                      "DBCheckBoxFem", "EditPaAdresse", "EditPaCP", "EditPaTel1",
                                      "EditPaTel2", "DBComboBoxPaVille", "EditPaSecu", "DBEditAssNom",
                                      "DBEditAssPrenom", "DBComboBoxPaCivil", "DBComboBoxPaProf",
                                      "CheckBoxPaALD", "CheckBoxPaCMU", "DBComboBoxQSP"};
        QCOMPARE(seen.mid(0, identity.size()), identity);
        const QStringList page = {"DBMemoATCDMed", "DBMemoATCDChir", "DBMemoAllergie", "DBMemoInto"};
        for (const QString &memo : page)
            QVERIFY2(seen.contains(memo), qPrintable(memo));
        const int grid = seen.indexOf(QStringLiteral("DBGridPa"));
        QVERIFY(grid > 0);
        QCOMPARE(seen.at(grid - 1), QStringLiteral("EditRecherche"));
        for (const QString &memo : page)
            QVERIFY(seen.indexOf(memo) > identity.size() - 1 && seen.indexOf(memo) < grid - 1);
        // Tab leaves the list, and the list stays on its patient.
        QVERIFY(seen.size() > grid + 1);
        QVERIFY(seen.at(grid + 1) != QLatin1String("DBGridPa"));
        QCOMPARE(o.nom(), QStringLiteral("DURAND"));
        // Within the list, the arrows across the cells keep the patient too.
        child<DBGrid>(w, "DBGridPa")->setFocus();
        for (int i = 0; i < 5; ++i)
            QTest::keyClick(child<DBGrid>(w, "DBGridPa"), Qt::Key_Right);
        QCOMPARE(o.nom(), QStringLiteral("DURAND"));
        // Back with Shift+Tab from the list to the search box.
        QTest::keyClick(child<DBGrid>(w, "DBGridPa"), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("EditRecherche"));
        QCOMPARE(o.nom(), QStringLiteral("DURAND"));
    }

    // The page shown takes its place in the order: the vaccination page's memos after the
    // identity fields.
    void tabOrderFollowsThePage()
    {
        Open o;
        TFichePa &w = *o.fiche;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        child<QToolButton>(w, "ToolButtonVaccins")->click();
        child<QWidget>(w, "DBComboBoxQSP")->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DBMemoVaccin"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("DBMemoDivers"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("EditRecherche"));
    }

    // A new patient left in the window is asked about when it closes, and saved on Yes.
    void closingAsksAboutANewPatient_data()
    {
        QTest::addColumn<bool>("yes");
        QTest::newRow("saved") << true;
        QTest::newRow("dropped") << false;
    }
    void closingAsksAboutANewPatient()
    {
        QFETCH(bool, yes);
        Open o;
        TFichePa &w = *o.fiche;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(o.patients()->state(), Cursor::State::Insert);
        o.patients()->setText(QStringLiteral("NOM"), QStringLiteral("NOUVEAU"));
        MessageBox::setNextAnswer(yes ? QMessageBox::Yes : QMessageBox::No);
        QTest::keyClick(&w, Qt::Key_Q, Qt::ControlModifier);
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral(" Enregistrer les données 'Patient' ?"));
        QVERIFY(!w.isVisible());
        QCOMPARE(o.patients()->state(), Cursor::State::Browse);
        QCOMPARE(o.patients()->recordCount(), yes ? 5 : 4);
        QCOMPARE(o.patients()->locate({QStringLiteral("NOM")}, {QStringLiteral("NOUVEAU")}), yes);
    }

    // The consultation, letter and result tables take the same path when left being inserted.
    void closingAsksAboutANewConsultation()
    {
        Open o;
        TFichePa &w = *o.fiche;
        child<QToolButton>(w, "ToolButtonConsult")->click();
        Cursor *consultations = o.p->data().consultations();
        consultations->insert();
        consultations->setText(QStringLiteral("MOTIFCON"), QStringLiteral("Toux"));
        MessageBox::setNextAnswer(QMessageBox::Yes);
        child<QToolButton>(w, "ToolButtonPaQuit")->click();
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(MessageBox::asked().at(0).text, QStringLiteral(" Enregistrer les données 'Consultation' ?"));
        QCOMPARE(consultations->state(), Cursor::State::Browse);
        QCOMPARE(consultations->recordCount(), 1);
    }

    // A new patient's ALD and CMU boxes start unchecked and are stored false; only the sex
    // boxes show a grey state.
    void newPatientCoversUnchecked()
    {
        Open o;
        TFichePa &w = *o.fiche;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        QCOMPARE(child<DBCheckBox>(w, "CheckBoxPaALD")->checkState(), Qt::Unchecked);
        QCOMPARE(child<DBCheckBox>(w, "CheckBoxPaCMU")->checkState(), Qt::Unchecked);
        QCOMPARE(child<DBCheckBox>(w, "DBCheckBoxMas")->checkState(), Qt::PartiallyChecked);
        QCOMPARE(child<DBCheckBox>(w, "DBCheckBoxFem")->checkState(), Qt::PartiallyChecked);
        o.patients()->setText(QStringLiteral("NOM"), QStringLiteral("NOUVEAU"));
        QTest::keyClick(&w, Qt::Key_F3);
        QVERIFY(o.patients()->locate({QStringLiteral("NOM")}, {QStringLiteral("NOUVEAU")}));
        QCOMPARE(o.patients()->value(QStringLiteral("ALD")).isNull(), false);
        QCOMPARE(o.patients()->asBool(QStringLiteral("ALD")), false);
        QCOMPARE(o.patients()->asBool(QStringLiteral("AML")), false);
        // A record written elsewhere without these values shows them unchecked too.
        QVERIFY(o.patients()->locate({QStringLiteral("NOM")}, {QStringLiteral("ABEL")}));
        QVERIFY(o.patients()->value(QStringLiteral("ALD")).isNull());
        QCOMPARE(child<DBCheckBox>(w, "CheckBoxPaALD")->checkState(), Qt::Unchecked);
        QCOMPARE(child<DBCheckBox>(w, "CheckBoxPaCMU")->checkState(), Qt::Unchecked);
    }

    // The window fits common screens and scrolls what no longer fits.
    void fitsSmallScreens()
    {
        Open o;
        TFichePa &w = *o.fiche;
        QVERIFY(w.minimumSizeHint().width() <= 1024);
        QVERIFY(w.minimumSizeHint().height() <= 640);
        // Opened within the screen's room (or at the least the window needs).
        const QSize room = w.screen()->availableGeometry().size().expandedTo(w.minimumSizeHint());
        QVERIFY(w.width() <= room.width() && w.height() <= room.height());
        QVERIFY(w.width() <= TFichePa::DesignedSize.width() && w.height() <= TFichePa::DesignedSize.height());
        w.resize(1024, 640);
        QTRY_COMPARE(w.size(), QSize(1024, 640));
        QVERIFY(w.findChild<QScrollArea *>(QStringLiteral("ScrollBoxPa")));
        // Every control of the identity panel and the page shown lies within its parent,
        // none over another.
        QList<QWidget *> fields;
        for (QWidget *x : child<QWidget>(w, "PanelPatient")->findChildren<QWidget *>())
            if (x->isVisible() && x->focusPolicy() != Qt::NoFocus && x->parentWidget()->objectName() == QLatin1String("PanelPatient"))
                fields << x;
        for (QWidget *x : fields) {
            QVERIFY2(x->parentWidget()->rect().contains(x->geometry()), qPrintable(x->objectName()));
            QVERIFY2(x->width() >= x->minimumSizeHint().width() || x->width() >= x->minimumWidth(),
                     qPrintable(x->objectName()));
            for (QWidget *y : fields)
                QVERIFY2(x == y || !x->geometry().intersects(y->geometry()),
                         qPrintable(x->objectName() + QLatin1Char('/') + y->objectName()));
        }
    }

    // A capture's lines are broken at each memo's width in the designed window, whatever the
    // window's size and whenever the page is first shown.
    void memoWidthsStayTheDesignedOnes()
    {
        QHash<QString, int> designed;
        {
            Open o;
            TFichePa &w = *o.fiche;
            w.resize(TFichePa::DesignedSize);
            for (const char *name : CapturedMemos) {
                auto *memo = child<DBMemo>(w, name);
                designed.insert(QString::fromLatin1(name), w.designedWidth(memo));
                QVERIFY(designed.value(QString::fromLatin1(name)) > 100);
            }
            child<QToolButton>(w, "ToolButtonConsult")->click();
            QTRY_COMPARE(w.designedWidth(child<DBMemo>(w, "DBMemoExam")), child<DBMemo>(w, "DBMemoExam")->width());
        }
        for (const QSize size : {QSize(1024, 640), QSize(1600, 1000), QSize(1366, 700)}) {
            Open o;
            TFichePa &w = *o.fiche;
            w.resize(size);
            QTRY_COMPARE(w.size(), size);
            for (const char *page : {"ToolButtonConsult", "ToolButtonCourrier", "ToolButtonLabo", "ToolButtonVaccins"}) {
                child<QToolButton>(w, page)->click();
                QCoreApplication::processEvents();
            }
            for (const char *name : CapturedMemos)
                QCOMPARE(w.designedWidth(child<DBMemo>(w, name)), designed.value(QString::fromLatin1(name)));
        }
    }

    // A prescription's treatment lines do not depend on the window's size.
    void prescriptionLinesKeepTheDesignedWidth()
    {
        const QString treatment = QStringLiteral(
            "AMOXICILLINE 1 g : un comprimé matin, midi et soir pendant six jours, à prendre au début des repas "
            "avec un grand verre d'eau\nPARACETAMOL 1 g : un comprimé toutes les six heures si douleur ou fièvre, "
            "sans dépasser quatre grammes par jour");
        QStringList designed;
        for (const QSize size : {TFichePa::DesignedSize, QSize(1024, 640), QSize(1700, 1000)}) {
            Open o;
            TFichePa &w = *o.fiche;
            Cursor c(o.p->database(), QStringLiteral("ConBase"));
            c.open();
            c.insert();
            c.setInt(QStringLiteral("NUMPATIENT"), o.patients()->asInt(QStringLiteral("NUMPATIENT")));
            c.setText(QStringLiteral("TTTCON"), treatment);
            c.post();
            o.patients()->last();
            o.patients()->first();
            w.resize(size);
            QTRY_COMPARE(w.size(), size);
            child<QToolButton>(w, "ToolButtonConsult")->click();
            QCoreApplication::processEvents();
            QCOMPARE(child<DBMemo>(w, "DBMemoConTTT")->toPlainText(), treatment);
            const QStringList lines = w.shownConsultation().treatment;
            QVERIFY(lines.size() > 2);
            if (designed.isEmpty())
                designed = lines;
            QCOMPARE(lines, designed);
        }
    }
};

QTEST_MAIN(TestFichePaHandling)
#include "tst_fichepahandling.moc"
