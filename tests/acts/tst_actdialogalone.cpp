/*
 * Runs the act dialog with only a data module and a stub for the other windows, and checks that
 * one OK stores a journal line for the patient the stub reports. The act list is set first so that
 * the dialog offers code C and its fee; the checks run inside the dialog's modal loop and end it
 * by clicking OK.
 */
#include "testsupport.h"

#include "acts/fiche_acte.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/tempdataset.h"
#include "rules/prescriptionlayout.h"
#include "widgets/messagebox.h"
#include "widgets/windowrequests.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// The other windows as the act dialog sees them: a patient shown, nothing else.
struct StubRequests : WindowRequests
{
    void showPatients() override {}
    void showPrescription() override {}
    void showJournal() override {}
    void showNotepad() override {}
    void runActDialog() override {}
    void appendToNotepad(const QStringList &) override {}
    void clearNotepad() override {}
    bool notepadIsEmpty() const override { return true; }
    bool actDialogVisible() const override { return false; }
    Practitioner practitionerAsShown() const override { return {}; }
    int patientCount() const override { return 1; }
    // Visible, so the dialog takes its name field from this patient.
    PatientShown patientShown() const override { return {true, QStringLiteral("DURAND"), QStringLiteral("Marie"), false}; }
    JournalShown journalShown() const override { return {}; }
    PrescriptionLayout::Consultation shownConsultation() const override { return {}; }
    bool openAddress(const QUrl &) override { return false; }
    void end(int) override {}
};

} // namespace

// A window stands on a data module and the requests it makes, without the other five.
class TestActDialogAlone : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { initTestProgram(); }

    void recordsTheShownPatientsAct()
    {
        TempDataSet data;
        DataModule module(data.db, data.clock);
        module.open();
        Cursor &lists = *module.lists();
        lists.edit();
        lists.setText(QStringLiteral("POLICE4"), QStringLiteral("€"));
        // One act per line, as code, dollar sign and fee: C at 26.50 and V at 35.00.
        lists.setText(QStringLiteral("ACTE"), QStringLiteral("C$26.50\nV$35.00"));
        lists.post();
        StubRequests requests;
        {
            TFicheActe dialog(requests, module);
            // A zero timer fires once exec() has started its loop; the OK click ends exec() with
            // Accepted.
            QTimer::singleShot(0, &dialog, [&dialog] {
                QCOMPARE(child<QComboBox>(dialog, "ComboBoxActeCode1")->currentText(), QStringLiteral("C"));
                QCOMPARE(child<QLineEdit>(dialog, "EditActeNom")->text(), QStringLiteral("DURAND Marie"));
                QTest::mouseClick(child<QPushButton>(dialog, "BitBtnActeOK"), Qt::LeftButton);
            });
            QCOMPARE(dialog.exec(), int(QDialog::Accepted));
        }
        QSqlQuery q = data.db.prepare(QStringLiteral("SELECT NOM, ACTE, TARIF FROM LivreBase"));
        QVERIFY(q.exec() && q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("DURAND Marie"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("C"));
        // Fees are stored in ten-thousandths: 26.50 becomes 265000.
        QCOMPARE(q.value(2).toLongLong(), 265000);
        module.close();
    }
};

QTEST_MAIN(TestActDialogAlone)
#include "tst_actdialogalone.moc"
