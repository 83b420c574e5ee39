/*
 * Qt test that drives the patient window by keys while an OtherWorkstation object writes to or
 * deletes the same rows straight in the database, then checks the questions asked, the cursor
 * state and what was stored. Message boxes are scripted, so each answer is set with setNextAnswer
 * before the key that raises the question, and the questions are read back through
 * MessageBox::asked(). The tests press F2 before typing and F3 to post.
 */
#include "data/otherworkstation.h"
#include "data/schema.h"
#include "patientwindow.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/messagebox.h"

#include <QTest>

// The patient file while another workstation of the practice writes the same rows.
class TestOtherWorkstation : public QObject
{
    Q_OBJECT

    static bool startsWith(const MessageBox::Asked &box, const QString &text) { return box.text.startsWith(text); }

private Q_SLOTS:
    void initTestCase() { initTestProgram(); }
    void init()
    {
        // Scripted boxes take their answer from setNextAnswer instead of waiting for a click, so a
        // post that asks a question can run inside the test.
        MessageBox::setScripted(true);
        // Emptied before every test so that asked() holds only this test's questions; the exact
        // counts checked below depend on it.
        MessageBox::clear();
    }

    // He types an address while another workstation changes the first name: his post is
    // refused, naming who and when, his typing still on screen; he sees the other version
    // (his typing offered for copying) or goes on, and his next post replaces it.
    void changedElsewhereWhileTyping_data()
    {
        // Each row runs the test once, answering Yes or No to the conflict question.
        QTest::addColumn<bool>("seeOther");
        QTest::newRow("sees the other version") << true;
        QTest::newRow("goes on editing") << false;
    }
    void changedElsewhereWhileTyping()
    {
        QFETCH(bool, seeOther);
        PatientWindow pw;
        TFichePa &w = *pw.w;
        Cursor *pa = pw.data().patients();
        QTest::keyClick(&w, Qt::Key_F2);
        DBEdit *address = child<DBEdit>(w, "EditPaAdresse");
        address->setFocus();
        PatientWindow::type(address, QStringLiteral("3 rue Haute"));

        // The second connection changes PRENOM in the row whose NUMPATIENT is the window's
        // patient, recording an author and a time; the refusal quotes them as "Dr MARTIN à 10:42".
        OtherWorkstation other(pw.p->database());
        QVERIFY(other.change(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), pw.number(),
                             QStringLiteral("PRENOM"), QStringLiteral("Lucien"), QStringLiteral("Dr MARTIN"),
                             QDateTime(QDate(2026, 12, 12), QTime(10, 42))));
        // Set before F3, because the question is raised during the post itself.
        MessageBox::setNextAnswer(seeOther ? QMessageBox::Yes : QMessageBox::No);
        QTest::keyClick(&w, Qt::Key_F3);

        const QList<MessageBox::Asked> asked = MessageBox::asked();
        QVERIFY(!asked.isEmpty());
        QVERIFY2(startsWith(asked[0], QStringLiteral("Ce dossier a été modifié sur un autre poste par Dr MARTIN à 10:42.")),
                 qPrintable(asked[0].text));
        QCOMPARE(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
        // Nothing of his was written over the other version.
        QCOMPARE(other.value(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), pw.number(), QStringLiteral("ADRESSE"))
                     .toString(),
                 QString());
        QCOMPARE(other.value(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), pw.number(), QStringLiteral("PRENOM")),
                 QVariant(QStringLiteral("Lucien")));

        // Yes reloads the record in Browse, so his address is gone from the box and a second box
        // offers it as "ADRESSE : 3 rue Haute"; No keeps him in Edit with his typing.
        if (seeOther) {
            QCOMPARE(pa->state(), Cursor::State::Browse);
            QCOMPARE(child<DBEdit>(w, "EditPaPrenom")->text(), QStringLiteral("Lucien"));
            QCOMPARE(address->text(), QString());
            QCOMPARE(asked.size(), 2);
            QCOMPARE(asked[1].details, QStringLiteral("ADRESSE : 3 rue Haute"));
        } else {
            QCOMPARE(asked.size(), 1);
            QCOMPARE(pa->state(), Cursor::State::Edit);
            QCOMPARE(address->text(), QStringLiteral("3 rue Haute"));
            // The conflict has already been reported, so this post raises no new question and
            // writes his address over the other version.
            QTest::keyClick(&w, Qt::Key_F3);
            QCOMPARE(MessageBox::asked().size(), 1);
            QCOMPARE(pa->state(), Cursor::State::Browse);
            QCOMPARE(other.value(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), pw.number(),
                                 QStringLiteral("ADRESSE")),
                     QVariant(QStringLiteral("3 rue Haute")));
        }
    }

    // The patient was deleted on another workstation while he typed: refused, his typing
    // kept until he copies it; then the patient leaves the list.
    void deletedElsewhereWhileTyping()
    {
        PatientWindow pw;
        TFichePa &w = *pw.w;
        Cursor *pa = pw.data().patients();
        QTest::keyClick(&w, Qt::Key_F2);
        DBEdit *address = child<DBEdit>(w, "EditPaAdresse");
        address->setFocus();
        PatientWindow::type(address, QStringLiteral("3 rue Haute"));
        OtherWorkstation other(pw.p->database());
        // The patient's ConBase rows are removed before the PaBase row itself.
        QVERIFY(other.remove(QStringLiteral("ConBase"), QStringLiteral("NUMPATIENT"), pw.number()));
        QVERIFY(other.remove(QStringLiteral("PaBase"), QStringLiteral("NUMPATIENT"), pw.number()));

        MessageBox::setNextAnswer(QMessageBox::No);
        QTest::keyClick(&w, Qt::Key_F3);
        QCOMPARE(MessageBox::asked().size(), 1);
        QVERIFY(startsWith(MessageBox::asked()[0], QStringLiteral("Ce dossier a été supprimé sur un autre poste.")));
        QCOMPARE(pa->state(), Cursor::State::Edit);
        QCOMPARE(address->text(), QStringLiteral("3 rue Haute"));

        // The second F3 asks the deletion question again and, answered Yes, opens a third box that
        // holds his copy, which is why three questions are counted.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        QTest::keyClick(&w, Qt::Key_F3);
        QCOMPARE(MessageBox::asked().size(), 3);
        // The whole record is gone: all he sees of it is offered.
        QCOMPARE(MessageBox::asked()[2].details, QStringLiteral("CREATION : 12/12/26\n\nNOM : MARTIN\n\nPRENOM : Luc\n\n"
                                                                "ADRESSE : 3 rue Haute"));
        QCOMPARE(pa->state(), Cursor::State::Browse);
        // With the row deleted, the cursor comes back with no records.
        QCOMPARE(pa->recordCount(), 0);
    }

    // The consultation list shows who wrote each consultation, by his initials.
    void consultationListShowsTheAuthors()
    {
        PatientWindow pw;
        // The practitioner MARTIN Jean gives the initials JM to the consultation added through the
        // window below.
        PatientWindow::write(pw.data().practitioner(), {{"NOM", QStringLiteral("MARTIN")}, {"PRENOM", QStringLiteral("Jean")}});
        PatientWindow::add(pw.data().consultations(), {{"MOTIFCON", QStringLiteral("Toux")}});
        OtherWorkstation other(pw.p->database());
        // SAISIPAR is stored here as a full name with a title; the list shows it as AD.
        QVERIFY(other.run(QStringLiteral("INSERT INTO ConBase (NUMPATIENT, DATECON, MOTIFCON, SAISIPAR, VERSION) "
                                         "VALUES (?, '2026-12-13', 'Fièvre', 'Dr Anne DURAND', 1)"),
                          {pw.number()}));
        // The insert bypassed the cursor, so it must be refreshed before the grid shows the new
        // row.
        pw.data().consultations()->refresh();
        const CursorTableModel *list = child<DBGrid>(*pw.w, "DBGridCon")->cursorModel();
        QCOMPARE(list->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Par"));
        QStringList shown;
        for (int row = 0; row < list->rowCount(); ++row)
            shown << list->data(list->index(row, 1)).toString() + u' ' + list->data(list->index(row, 2)).toString();
        // Column 1 holds the initials and column 2 the reason, with the window's consultation
        // listed before the other workstation's.
        QCOMPARE(shown, (QStringList{QStringLiteral("JM Toux"), QStringLiteral("AD Fièvre")}));
    }
};

// The class is declared in this .cpp with Q_OBJECT, so its moc output has to be included after
// QTEST_MAIN.
QTEST_MAIN(TestOtherWorkstation)
#include "tst_otherworkstation.moc"
