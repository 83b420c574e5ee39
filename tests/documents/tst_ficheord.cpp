/*
 * Drives the prescription editor, reached from the patient window's consultation button. It checks
 * how the editor lays out a consultation's treatments on the configured forms, how it opens,
 * drops, saves, closes and prints documents, and how its toolbar, menus, ruler and status bar
 * behave. Open sets the print positions and the practitioner, adds one patient with one
 * consultation through database cursors, and reaches the editor through the patient window;
 * showEditor then shows the editor and calls FormActivate, which lays the prescription out.
 * Message boxes and file dialogs are scripted: answers and file names are queued before an action,
 * and what was asked is read back afterwards.
 */
#include "testsupport.h"

#include "app/fiche_menu.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "documents/filedialog.h"
#include "documents/fiche_ord.h"
#include "patients/fiche_pa.h"
#include "widgets/messagebox.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenuBar>
#include <QStatusTipEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>

namespace {

// The expected lines begin with these runs of spaces and are compared with the laid-out rows
// character for character.
const QString spaces25(25, QLatin1Char(' '));
const QString spaces31(31, QLatin1Char(' '));
const QString spaces84(84, QLatin1Char(' '));

// The program started and unlocked on a data folder named DATA, with the print positions set,
// one patient with one consultation, and the patient window on the consultation page.
struct Open
{
    // ald sets the patient's ALD flag, qsp becomes the consultation's QSPCON text, and
    // shippedPositions skips the print settings below, so the positions a new data set gets are
    // the ones used.
    explicit Open(bool ald = false, const QString &qsp = QStringLiteral("1 mois"), bool shippedPositions = false)
    {
        p = &f.start(QStringLiteral("DATA"));
        f.unlock();
        DataModule &data = p->data();
        Cursor &printing = *data.printing();
        // Each position is overwritten with a value the layout tests depend on. For example, DQ 22
        // plus DE 30 gives 52, the last row of the double form.
        if (!shippedPositions) {
            printing.edit();
            const char *settings[][2] = {{"SD", "2"}, {"SN", "4"},  {"SM", "7"}, {"SQ", "44"}, {"SG", "1"}, {"DD", "3"},
                                         {"DM", "6"}, {"DQ", "22"}, {"DG", "1"}, {"DE", "30"}, {"AD", "2"}, {"AN", "4"},
                                         {"AM", "6"}, {"AQ", "20"}, {"AG", "0"}, {"AE", "30"}};
            for (const auto &s : settings)
                printing.setText(QString::fromLatin1(s[0]), QString::fromLatin1(s[1]));
            printing.post();
        }
        Cursor &practitioner = *data.practitioner();
        practitioner.edit();
        practitioner.setText(QStringLiteral("CABINET"), QStringLiteral("Cabinet du Port"));
        practitioner.setText(QStringLiteral("NOM"), QStringLiteral("MARTIN"));
        practitioner.setText(QStringLiteral("PRENOM"), QStringLiteral("Luc"));
        practitioner.setText(QStringLiteral("ADRESSE"), QStringLiteral("2 quai Neuf"));
        practitioner.setText(QStringLiteral("CP"), QStringLiteral("29900"));
        practitioner.setText(QStringLiteral("VILLE"), QStringLiteral("Concarneau"));
        practitioner.setText(QStringLiteral("TEL1"), QStringLiteral("02 98 00 00 01"));
        practitioner.setText(QStringLiteral("TEL2"), QStringLiteral("06 00 00 00 02"));
        practitioner.post();

        Cursor patients(p->database(), QStringLiteral("PaBase"));
        patients.open();
        patients.insert();
        patients.setText(QStringLiteral("NOM"), QStringLiteral("DUPONT"));
        patients.setText(QStringLiteral("PRENOM"), QStringLiteral("Jean"));
        patients.setBool(QStringLiteral("ALD"), ald);
        patients.post();
        // The number is read back after post, once the record has one, and it links the
        // consultation to this patient.
        const qint64 number = patients.asInt(QStringLiteral("NUMPATIENT"));
        Cursor consultations(p->database(), QStringLiteral("ConBase"));
        consultations.open();
        consultations.insert();
        consultations.setInt(QStringLiteral("NUMPATIENT"), number);
        // The header prints this date as "Le 10/12/26". TTTCON holds two lines, which land on two
        // consecutive rows.
        consultations.setDate(QStringLiteral("DATECON"), QDate(2026, 12, 10));
        consultations.setText(QStringLiteral("TTTCON"), QStringLiteral("DOLIPRANE 1 g\n1 cp 3 fois par jour"));
        consultations.setText(QStringLiteral("TTTCONALD"), QStringLiteral("LEVOTHYROX 75"));
        consultations.setText(QStringLiteral("QSPCON"), qsp);
        consultations.post();

        // The patient window moves to the first patient and its consultation button is clicked,
        // which is how the editor is reached. The editor is only taken here, not shown, so each
        // test decides when it appears.
        p->ficheMenu().SpeedButtonPaClick();
        pa = &p->fichePa();
        data.patients()->first();
        pa->findChild<QToolButton *>(QStringLiteral("ToolButtonConsult"))->click();
        ord = &p->ficheOrd();
    }
    // Shows the editor as the patient window does, its activation laying the prescription out.
    void showEditor()
    {
        ord->show();
        // FormActivate is called directly instead of waiting for the window to be activated, so
        // the layout is in place when showEditor returns.
        ord->FormActivate();
    }
    // Splits on '\n', so the index of an entry is its row on the form.
    QStringList lines() const { return ord->Editor->toPlainText().split(QLatin1Char('\n')); }
    QString folder(const QString &name) const { return QDir(f.dir.path()).filePath(name); }
    static void type(QWidget *widget, const QString &text)
    {
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
            QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    // Replaces the text and marks the document modified, as typing would, so the steps that follow
    // see a changed document.
    void setText(const QString &text)
    {
        ord->Editor->setPlainText(text);
        ord->Editor->document()->setModified(true);
    }

    ProgramFixture f;
    Program *p = nullptr;
    TFichePa *pa = nullptr;
    TFicheOrd *ord = nullptr;
};

// Returns the path, or an empty string when the file cannot be created, so a failed write shows up
// in the later checks.
QString writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(bytes);
    return path;
}

// A file that cannot be read comes back as an empty array.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts of every question asked since the last MessageBox::clear, in the order they were
// asked.
QStringList askedTexts()
{
    QStringList texts;
    for (const MessageBox::Asked &asked : MessageBox::asked())
        texts << asked.text;
    return texts;
}

// How a PDF writer stores a title: UTF-16 big-endian with a byte-order mark.
QByteArray pdfText(const QString &text)
{
    QByteArray bytes("\xfe\xff");
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xff));
    }
    return bytes;
}

// A file dropped from the desktop onto the editor.
void dropFile(TFicheOrd &w, const QString &path)
{
    // The enter event goes first, as in a real drag, so the editor can accept the URL before the
    // drop arrives. Both events go to the viewport, where a QTextEdit takes its drag events.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Editor->viewport(), &enter);
    QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w.Editor->viewport(), &event);
}

int pdfPages(const QByteArray &pdf)
{
    // Allows any whitespace, or none, between the two names; the lookahead skips "/Type /Pages".
    // Latin-1 turns each byte into one character, so binary streams in the file do not stop the
    // search.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?![s])"));
    int count = 0;
    for (auto it = page.globalMatch(QString::fromLatin1(pdf)); it.hasNext(); it.next())
        ++count;
    return count;
}

} // namespace

class TestFicheOrd : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        initTestProgram();
        // From here on, a file dialog returns the queued name instead of opening.
        FileDialog::setScripted(true);
    }
    // QTest runs init before each test function, so questions and dialogs recorded by one test
    // never reach the next.
    void init()
    {
        MessageBox::clear();
        FileDialog::clear();
    }

    void activationLaysOutTheDoubleFormOverRetouches()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        // The header row is 31 spaces, the consultation date and the patient's name.
        const QString header = spaces31 + QStringLiteral("Le 10/12/26       DUPONT Jean");
        QStringList lines = o.lines();
        QCOMPARE(lines.size(), 53); // rows 0 to DQ + DE
        // The two headers are 30 rows apart, the value given to DE. The second copy of the
        // treatment's second line is at 6 + 30 + 1 = 37, and the Q.S.P. row 22 equals DQ.
        QCOMPARE(lines.at(3), header);
        QCOMPARE(lines.at(33), header);
        QCOMPARE(lines.at(6), spaces25 + QStringLiteral("DOLIPRANE 1 g"));
        QCOMPARE(lines.at(37), spaces25 + QStringLiteral("1 cp 3 fois par jour"));
        QCOMPARE(lines.at(22), QStringLiteral("Q.S.P. = 1 mois"));
        // A patient without the ALD flag gets the double form, with the single-form button left
        // enabled.
        QVERIFY(w.ToolButtonOrdoDoub->isChecked());
        QVERIFY(!w.ToolButtonOrdoSingl->isChecked());
        QVERIFY(w.ToolButtonOrdoSingl->isEnabled());
        QCOMPARE(w.DocumentName, QStringLiteral("Ordonnance"));
        QCOMPARE(w.windowTitle(), QStringLiteral("Ordonnance - Tavolix"));

        // Retouched, then back from the patient window: a fresh layout replaces the retouches.
        QTest::keyClicks(w.Editor, QStringLiteral("retouche"));
        QVERIFY(w.Editor->toPlainText().contains(QStringLiteral("retouche")));
        // Activating the patient window and then the editor triggers a new layout; each wait makes
        // sure the activation really happened.
        o.pa->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(o.pa));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        // The typed word is gone and the header is back at row 3: the layout replaces the whole
        // text.
        QVERIFY(!w.Editor->toPlainText().contains(QStringLiteral("retouche")));
        QCOMPARE(o.lines().at(3), header);
    }

    // The fresh layout replaces the retouches, but a single undo gives them back.
    void undoGivesBackTheRetouches()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        QTest::keyClicks(w.Editor, QStringLiteral("retouche"));
        // A second FormActivate lays the form out again over the typed word.
        w.FormActivate();
        QVERIFY(!w.Editor->toPlainText().contains(QStringLiteral("retouche")));
        QVERIFY(w.UndoButton->isEnabled());
        // One undo step restores the text from before the layout, with the typed word at the start
        // where the caret was.
        w.UndoButton->click();
        QVERIFY(w.Editor->toPlainText().startsWith(QStringLiteral("retouche")));
    }

    // Laid out for another patient, the prescription starts a fresh undo history: Ctrl+D never
    // brings back the previous patient's prescription; a retouch after the layout still undoes.
    void undoNeverBringsBackAnotherPatientsPrescription()
    {
        Open o;
        {
            Cursor patients(o.p->database(), QStringLiteral("PaBase"));
            patients.open();
            patients.insert();
            patients.setText(QStringLiteral("NOM"), QStringLiteral("BERNARD"));
            patients.setText(QStringLiteral("PRENOM"), QStringLiteral("Paul"));
            patients.post();
            Cursor consultations(o.p->database(), QStringLiteral("ConBase"));
            consultations.open();
            consultations.insert();
            consultations.setInt(QStringLiteral("NUMPATIENT"), patients.asInt(QStringLiteral("NUMPATIENT")));
            consultations.setDate(QStringLiteral("DATECON"), QDate(2026, 12, 11));
            consultations.setText(QStringLiteral("TTTCON"), QStringLiteral("SPASFON 80 mg"));
            consultations.setText(QStringLiteral("QSPCON"), QStringLiteral("6 jours"));
            consultations.post();
        }
        // DUPONT's prescription laid out.
        o.p->data().patients()->last();
        QCOMPARE(o.p->data().patients()->text(QStringLiteral("NOM")), QStringLiteral("DUPONT"));
        o.showEditor();
        TFicheOrd &w = *o.ord;
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(w.Editor->toPlainText().contains(QStringLiteral("DUPONT Jean")));

        // Back to the patient window, on to BERNARD, back to the editor.
        o.pa->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(o.pa));
        // Typing the start of the second patient's name in the search box moves the patient list
        // to that patient.
        auto *search = child<QLineEdit>(*o.pa, "EditRecherche");
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("BER"));
        QCOMPARE(o.p->data().patients()->text(QStringLiteral("NOM")), QStringLiteral("BERNARD"));
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QVERIFY(w.Editor->toPlainText().contains(QStringLiteral("BERNARD Paul")));

        // After a layout for another patient, undo is disabled: the layout started a new undo
        // history.
        QVERIFY(!w.UndoButton->isEnabled());
        // Ctrl+D is this editor's undo key; pressed here it changes nothing.
        QTest::keyClick(w.Editor, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(w.Editor->toPlainText().contains(QStringLiteral("BERNARD Paul")));
        QVERIFY(w.Editor->toPlainText().contains(QStringLiteral("SPASFON 80 mg")));
        QVERIFY(!w.Editor->toPlainText().contains(QStringLiteral("DUPONT")));

        // A retouch of BERNARD's prescription undoes as before.
        QTest::keyClicks(w.Editor, QStringLiteral("retouche"));
        QVERIFY(w.UndoButton->isEnabled());
        QTest::keyClick(w.Editor, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!w.Editor->toPlainText().contains(QStringLiteral("retouche")));
        QVERIFY(w.Editor->toPlainText().contains(QStringLiteral("BERNARD Paul")));
        // Undo is pressed until none is left, and even the oldest state must not hold the first
        // patient's name.
        while (w.Editor->document()->isUndoAvailable())
            QTest::keyClick(w.Editor, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(!w.Editor->toPlainText().contains(QStringLiteral("DUPONT")));
    }

    void aldPatientGetsTheTwoZoneForm()
    {
        Open o(true);
        o.showEditor();
        TFicheOrd &w = *o.ord;
        const QStringList lines = o.lines();
        QCOMPARE(lines.size(), 51); // rows 0 to AQ + AE
        // Name and date come after 84 spaces, at rows 4 and 2, the values set for AN and AD.
        QCOMPARE(lines.at(4), spaces84 + QStringLiteral("DUPONT Jean"));
        QCOMPARE(lines.at(2), spaces84 + QStringLiteral("Le 10/12/26"));
        // The ALD zone starts at row 6, the AM value, with its Q.S.P. at row 20, the AQ value. The
        // other zone repeats this 30 rows lower: 6 + 30 = 36 and 20 + 30 = 50.
        QCOMPARE(lines.at(6), QStringLiteral("LEVOTHYROX 75"));
        QCOMPARE(lines.at(20), QStringLiteral("Q.S.P. = 1 mois"));
        QCOMPARE(lines.at(36), QStringLiteral("DOLIPRANE 1 g"));
        QCOMPARE(lines.at(50), QStringLiteral("Q.S.P. = 1 mois"));
        // For a patient with the ALD flag, both form buttons are disabled and unchecked.
        QVERIFY(!w.ToolButtonOrdoSingl->isEnabled() && !w.ToolButtonOrdoDoub->isEnabled());
        QVERIFY(!w.ToolButtonOrdoSingl->isChecked() && !w.ToolButtonOrdoDoub->isChecked());
        // The menu still gives the double form, which enables the buttons again.
        w.findChild<QAction *>(QStringLiteral("DoubleItem"))->trigger();
        QVERIFY(w.ToolButtonOrdoDoub->isEnabled() && w.ToolButtonOrdoDoub->isChecked());
    }

    void simpleFormOnDemand()
    {
        Open o(false, QStringLiteral("Sans"));
        o.showEditor();
        TFicheOrd &w = *o.ord;
        // Clicking the single-form button lays the form out again over the double one.
        w.ToolButtonOrdoSingl->click();
        const QStringList lines = o.lines();
        // 45 rows run from 0 to 44, the value set for SQ.
        QCOMPARE(lines.size(), 45);
        QCOMPARE(lines.at(2), spaces31 + QStringLiteral("Le 10/12/26"));
        QCOMPARE(lines.at(4), spaces31 + QStringLiteral("DUPONT Jean"));
        // The second treatment line is at row 8, one after the SM value of 7. The rows after it
        // that have no treatment hold only the 25-space indent.
        QCOMPARE(lines.at(8), spaces25 + QStringLiteral("1 cp 3 fois par jour"));
        QCOMPARE(lines.at(9), spaces25);
        QCOMPARE(lines.at(42), spaces25);
        QCOMPARE(lines.at(44), QString()); // "Sans": no Q.S.P. line
        QVERIFY(w.ToolButtonOrdoSingl->isChecked());
        QVERIFY(!w.ToolButtonOrdoDoub->isChecked());
        // The margin of 1 is a first-line indent of 29 points, which the ruler shows.
        QCOMPARE(w.Ruler->markerLeft(IndentRuler::Marker::First), 38 - 4 + 6);
    }

    void settingThatIsNotAnIntegerLeavesTheDocument()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        const QString before = w.Editor->toPlainText();
        // A blank setting is not an integer.
        Cursor &printing = *o.p->data().printing();
        printing.edit();
        // A null setting leaves nothing that reads as an integer, so the single-form button must
        // report it and change nothing.
        printing.setNull(QStringLiteral("SQ"));
        printing.post();
        w.ToolButtonOrdoSingl->click();
        QCOMPARE(MessageBox::asked().size(), 1);
        QVERIFY(MessageBox::asked().at(0).text.startsWith(QStringLiteral("'' n'est pas une valeur entière correcte")));
        QCOMPARE(w.Editor->toPlainText(), before);
        // Both buttons keep their former state, with the double form still checked.
        QVERIFY(!w.ToolButtonOrdoSingl->isChecked());
        QVERIFY(w.ToolButtonOrdoDoub->isChecked());
    }

    void untitledModifiedDocumentClosesWithoutQuestion()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        QTest::keyClicks(w.Editor, QStringLiteral("note"));
        // Status panel 1 shows "Modifié" as soon as the text changes.
        QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("Modifié"));
        // Quit on an untitled document hides it without a save question, and the text is still
        // there for the next showing.
        w.ToolButtonOrdQuit->click();
        QVERIFY(MessageBox::asked().isEmpty());
        QVERIFY(!w.isVisible());
        QVERIFY(w.Editor->toPlainText().startsWith(QStringLiteral("note")));
    }

    void namedModifiedDocumentAsksOnClose()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        // A minimal RTF file whose text is "Bonjour".
        const QString path = writeFile(o.folder(QStringLiteral("lettre.rtf")), "{\\rtf1\\ansi Bonjour\\par}");
        FileDialog::setNextFileName(path);
        w.OpenButton->click();
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("Bonjour"));
        QCOMPARE(w.DocumentName, path);
        QCOMPARE(w.windowTitle(), QStringLiteral("lettre.rtf - Tavolix"));
        // An opened file is not a form, so neither form button is checked.
        QVERIFY(!w.ToolButtonOrdoSingl->isChecked() && !w.ToolButtonOrdoDoub->isChecked());
        // The open dialog starts in the Ordo folder inside the data folder.
        QCOMPARE(FileDialog::asked().at(0).folder, o.folder(QStringLiteral("Ordo")));
        QTest::keyClicks(w.Editor, QStringLiteral("Re"));
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        // close() returns false when Cancel is chosen, and the window stays open.
        QVERIFY(!w.close());
        QCOMPARE(askedTexts(), QStringList{QStringLiteral("Enregistrer dans %1 ?").arg(path)});
        QVERIFY(w.isVisible());

        // Yes, then No to the save question: the window still closes, the file is untouched.
        MessageBox::clear();
        // Two answers are queued in order: Yes to the close question, then No to the confirmation
        // of the write.
        MessageBox::setNextAnswer(QMessageBox::Yes);
        MessageBox::setNextAnswer(QMessageBox::No);
        QVERIFY(w.close());
        QCOMPARE(askedTexts(), (QStringList{QStringLiteral("Enregistrer dans %1 ?").arg(path),
                                            QStringLiteral("OK pour sauvegarder %1").arg(path)}));
        // The file keeps its original bytes, because the second answer declined the write.
        QCOMPARE(readFile(path), QByteArray("{\\rtf1\\ansi Bonjour\\par}"));
    }

    void saveAsOntoAnExistingFileAnsweredNo()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        const QString ordo = o.folder(QStringLiteral("Ordo"));
        // The Ordo folder does not exist yet; the save dialog must create it.
        QVERIFY(!QFileInfo::exists(ordo));
        // Save goes straight to Save As for an untitled document.
        const QString path = o.folder(QStringLiteral("ancienne.rtf"));
        writeFile(path, "ancienne");
        FileDialog::setNextFileName(path);
        // No answers the overwrite question.
        MessageBox::setNextAnswer(QMessageBox::No);
        w.SaveButton->click();
        QCOMPARE(FileDialog::asked().size(), 1);
        QCOMPARE(FileDialog::asked().at(0).objectName, QStringLiteral("SaveDialogOrd"));
        QCOMPARE(FileDialog::asked().at(0).folder, ordo);
        // Only the overwrite question is asked, and No leaves both the old file and the untitled
        // name.
        QCOMPARE(askedTexts(), QStringList{QStringLiteral("OK pour écraser %1").arg(path)});
        QCOMPARE(readFile(path), QByteArray("ancienne"));
        QCOMPARE(w.DocumentName, QStringLiteral("Ordonnance"));
        // The prescriptions' folder was made for this user alone.
        QVERIFY(QFileInfo(ordo).isDir());
        QCOMPARE(QFileInfo(ordo).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());

        // Yes writes rich text and names the document after the file.
        MessageBox::clear();
        FileDialog::setNextFileName(path);
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // Save As with the same file and Yes: the file is now RTF, the document takes its path and
        // the modified mark clears.
        w.FileSaveAs();
        QVERIFY(readFile(path).startsWith("{\\rtf"));
        QCOMPARE(w.DocumentName, path);
        QCOMPARE(w.statusPanel(1)->text(), QString());
    }

    void plainTextFileIsSavedBackAsRichText()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        // Windows-1252 bytes, as older files are.
        const QString path = writeFile(o.folder(QStringLiteral("note.txt")), "Cr\xe8me \xe0 appliquer\r\nle soir");
        // The second argument asks for a read-only open.
        FileDialog::setNextFileName(path, true);
        w.FileOpen();
        // The bytes are read as Windows-1252, and the CRLF pair becomes a single newline.
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("Crème à appliquer\nle soir"));
        QVERIFY(w.Editor->isReadOnly());
        MessageBox::setNextAnswer(QMessageBox::Yes);
        // Saving asks only for confirmation, not for a name, and rewrites the .txt file as RTF.
        w.FileSave();
        QCOMPARE(askedTexts(), QStringList{QStringLiteral("OK pour sauvegarder %1").arg(path)});
        const QByteArray saved = readFile(path);
        QVERIFY(saved.startsWith("{\\rtf"));
        // In the RTF the accented letter is written as a hex escape.
        QVERIFY(saved.contains("Cr\\'e8me"));
    }

    void layoutOverAnOpenedFileIsUntitled()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        const QString path = writeFile(o.folder(QStringLiteral("garde.rtf")), "{\\rtf1 A garder\\par}");
        FileDialog::setNextFileName(path, true);
        w.FileOpen();
        // A fresh layout over a file opened read-only.
        w.FormActivate();
        // Saving the fresh prescription must not overwrite the file shown before.
        QCOMPARE(w.DocumentName, QStringLiteral("Ordonnance"));
        // The layout also lifts read-only.
        QVERIFY(!w.Editor->isReadOnly());
        QVERIFY(w.close());
        // Closing asks nothing, although the layout changed the text, because the document is
        // untitled again.
        QVERIFY(MessageBox::asked().isEmpty());
        QCOMPARE(readFile(path), QByteArray("{\\rtf1 A garder\\par}"));
    }

    void newEmptiesWithoutQuestion()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        // The new-document action asks no question, even though the layout had filled the editor.
        w.FileNewItem->trigger();
        QVERIFY(w.Editor->toPlainText().isEmpty());
        QCOMPARE(w.statusPanel(1)->text(), QString());
        QVERIFY(MessageBox::asked().isEmpty());
    }

    void patientNameReplacesTheFirstMarker()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        // Two &N markers and one &D marker.
        o.setText(QStringLiteral("&N, le &D, &N"));
        // Each click replaces only the first &N still in the text and also puts the name on the
        // clipboard.
        w.NameButton->click();
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("DUPONT Jean, le &D, &N"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("DUPONT Jean"));
        w.NameButton->click();
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("DUPONT Jean, le &D, DUPONT Jean"));
        // The date button fills &D with a date other than the consultation's 10/12/26.
        w.DateButton->click();
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("DUPONT Jean, le 12/12/26, DUPONT Jean"));
        // Without a marker nothing is pasted, but the clipboard has the text.
        w.NameButton->click();
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("DUPONT Jean, le 12/12/26, DUPONT Jean"));
    }

    void practiceParticularsAtTheCaret()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        o.setText(QStringLiteral("X"));
        w.Editor->moveCursor(QTextCursor::End);
        // The particulars go in at the caret: each line starts with one space, and no newline
        // follows the last one.
        w.PratButton->click();
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("X Cabinet du Port\n Dr MARTIN Luc\n 2 quai Neuf  29900 Concarneau\n"
                                                         " Tél : 02 98 00 00 01  -  06 00 00 00 02"));
    }

    void menuKeysWinOverTheEditorsOwn()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        // The window must be active for its menu shortcuts to fire.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        o.setText(QStringLiteral("un deux"));
        w.Editor->setFocus();
        QTextCursor cursor = w.Editor->textCursor();
        cursor.setPosition(0);
        // Selects "un ", the first three characters.
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        w.Editor->setTextCursor(cursor);
        QVERIFY(w.CutButton->isEnabled() && w.CopyButton->isEnabled());
        // Ctrl+P copies.
        QGuiApplication::clipboard()->clear();
        // Ctrl+P is the copy key here, so the text stays unchanged.
        QTest::keyClick(w.Editor, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("un "));
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("un deux"));
        // Ctrl+C cuts.
        QTest::keyClick(w.Editor, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("deux"));
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("un "));
        // With the selection cut, cut and copy turn off while paste and undo turn on.
        QVERIFY(!w.CutButton->isEnabled() && !w.CopyButton->isEnabled());
        QVERIFY(w.PasteButton->isEnabled());
        QVERIFY(w.UndoButton->isEnabled());
        // Ctrl+D undoes.
        QTest::keyClick(w.Editor, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("un deux"));
    }

    void statusBarShowsCaretAndHints()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        o.setText(QStringLiteral("abc\ndefgh"));
        QTextCursor cursor = w.Editor->textCursor();
        cursor.setPosition(7);
        w.Editor->setTextCursor(cursor);
        QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("Ligne:   2   Col:   4"));

        // A hint under the mouse, in this window or another, shows alone in the status bar.
        QEvent enter(QEvent::Enter);
        // Entering the button shows its status tip, which differs from its tooltip, and leaving
        // clears it.
        QApplication::sendEvent(w.PrintButton, &enter);
        QCOMPARE(w.StatusBarOrd->currentMessage(), QStringLiteral("Imprime le fichier courant"));
        QCOMPARE(w.PrintButton->toolTip(), QStringLiteral("Imprimer"));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(w.PrintButton, &leave);
        QCOMPARE(w.StatusBarOrd->currentMessage(), QString());
        auto *ordo = o.pa->findChild<QToolButton *>(QStringLiteral("ToolButtonOrdo"));
        // A button in the patient window shows its tooltip in this status bar as well.
        QApplication::sendEvent(ordo, &enter);
        QCOMPARE(w.StatusBarOrd->currentMessage(), ordo->toolTip());
        QApplication::sendEvent(ordo, &leave);
    }

    void toolbarInItsOrder()
    {
        Open o;
        QStringList names;
        // Separators are skipped, so only the order of the real buttons is compared.
        for (QAction *action : o.ord->ToolBarOrd->actions())
            if (!action->isSeparator())
                names << o.ord->ToolBarOrd->widgetForAction(action)->objectName();
        const QStringList expected = {
            QStringLiteral("ToolButtonOrdQuit"), QStringLiteral("OpenButton"),   QStringLiteral("SaveButton"),
            QStringLiteral("PrintButton"),       QStringLiteral("UndoButton"),   QStringLiteral("CutButton"),
            QStringLiteral("CopyButton"),        QStringLiteral("PasteButton"),  QStringLiteral("PratButton"),
            QStringLiteral("NameButton"),        QStringLiteral("DateButton"),   QStringLiteral("ToolButtonOrdoSingl"),
            QStringLiteral("ToolButtonOrdoDoub"), QStringLiteral("FontName"),    QStringLiteral("FontSize"),
            QStringLiteral("UpDown1"),           QStringLiteral("BoldButton"),   QStringLiteral("ItalicButton"),
            QStringLiteral("UnderlineButton"),   QStringLiteral("LeftAlign"),    QStringLiteral("CenterAlign"),
            QStringLiteral("RightAlign"),        QStringLiteral("BulletsButton")};
        QCOMPARE(names, expected);
        // The editor has not been shown, so no layout ran: undo is disabled and the size box holds
        // 12.
        QVERIFY(!o.ord->UndoButton->isEnabled());
        QCOMPARE(o.ord->FontSize->text(), QStringLiteral("12"));
    }

    // The clipboard buttons show icons, as the other buttons do, not clipped words.
    void clipboardButtonsShowIcons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::newRow("cut") << QStringLiteral("CutButton");
        QTest::newRow("copy") << QStringLiteral("CopyButton");
        QTest::newRow("paste") << QStringLiteral("PasteButton");
    }
    void clipboardButtonsShowIcons()
    {
        QFETCH(QString, button);
        Open o;
        auto *b = child<QToolButton>(*o.ord, button);
        QVERIFY(!b->icon().isNull());
        // A non-null icon may still give no pixmap; asking for a 16 by 16 pixmap checks that it
        // really draws at toolbar size.
        QVERIFY(!b->icon().pixmap(16, 16).isNull());
        QCOMPARE(b->text(), QString());
    }

    void menuEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QKeySequence>("key");
        QTest::addColumn<QString>("statusTip");
        // Each row holds the action's object name, its caption with the '&' accelerator, its
        // shortcut and its status tip. The shortcuts differ from the usual ones: Ctrl+S is Save
        // As, Ctrl+C cuts and Ctrl+P copies.
        auto row = [](const char *name, const char *caption, QKeySequence key, const char *tip) {
            QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption) << key << QString::fromUtf8(tip);
        };
        row("FileNewItem", "&Nouveau", Qt::CTRL | Qt::Key_N, "Crée un nouveau document vide");
        row("FileSaveAsItem", "Enregistrer &sous...", Qt::CTRL | Qt::Key_S, "Enregistre le document dans un nouveau fichier");
        row("FileExitItem", "&Quitter l'éditeur", Qt::CTRL | Qt::Key_Q, "Ferme l'éditeur d'ordonnances");
        row("EditCutItem", "&Couper", Qt::CTRL | Qt::Key_C, "Supprime la sélection et la copie dans le presse-papiers");
        row("EditCopyItem", "Co&pier", Qt::CTRL | Qt::Key_P, "Copie la sélection dans le presse-papiers");
        row("EditFontItem", "Po&lice...", Qt::CTRL | Qt::Key_L, "Choisit la police, la taille et le style du texte");
        row("NameItem", "Nom du patient", Qt::CTRL | Qt::Key_A, "Remplace &N par le nom du patient");
        row("DoubleItem", "Ordonnance double", Qt::CTRL | Qt::Key_U, "Met en page l'ordonnance double");
    }
    void menuEntries()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QKeySequence, key);
        QFETCH(QString, statusTip);
        Open o;
        auto *action = o.ord->findChild<QAction *>(name);
        QVERIFY(action);
        QCOMPARE(action->text(), caption);
        QCOMPARE(action->shortcut(), key);
        QCOMPARE(action->statusTip(), statusTip);
        // Hovered in its menu, its status text shows in the status bar.
        QStatusTipEvent tip(action->statusTip());
        // A status-tip event sent to the menu bar must end up as StatusBarOrd's current message.
        QApplication::sendEvent(o.ord->menuBar(), &tip);
        QCOMPARE(o.ord->StatusBarOrd->currentMessage(), statusTip);
    }

    void draggingTheFirstLineMarkerMovesTheLeftOne()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        // FileNew clears the form layout, so both markers start at the zero indent, at x 2.
        w.FileNew();
        o.setText(QStringLiteral("un paragraphe"));
        QWidget *first = w.Ruler->markerWidget(IndentRuler::Marker::First);
        QCOMPARE(w.Ruler->markerLeft(IndentRuler::Marker::First), 2);
        QCOMPARE(w.Ruler->markerLeft(IndentRuler::Marker::Left), 2);
        // Pressed at its middle, dragged 40 pixels to the right.
        QTest::mousePress(first, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
        QTest::mouseMove(first, QPoint(45, 4));
        QTest::mouseRelease(first, Qt::LeftButton, Qt::NoModifier, QPoint(5, 4));
        // Both markers move together from 2 to 42: dragging the first-line marker shifts the whole
        // paragraph, which gets a left margin of 40 and no first-line indent.
        QCOMPARE(w.Ruler->markerLeft(IndentRuler::Marker::First), 42);
        QCOMPARE(w.Ruler->markerLeft(IndentRuler::Marker::Left), 42);
        const QTextBlockFormat format = w.Editor->textCursor().blockFormat();
        QCOMPARE(format.leftMargin(), 40.0); // 30 points for every line
        QCOMPARE(format.textIndent(), 0.0);
        // Dragging is false again once the mouse is released.
        QVERIFY(!w.Dragging);

        // The right marker dropped where it stands gives back the same indent.
        const int right = w.Ruler->markerLeft(IndentRuler::Marker::Right);
        QWidget *rightMarker = w.Ruler->markerWidget(IndentRuler::Marker::Right);
        QTest::mousePress(rightMarker, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QTest::mouseRelease(rightMarker, Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
        QCOMPARE(w.Ruler->markerLeft(IndentRuler::Marker::Right), right);
        // A press and release without a move leaves the right margin at 0.
        QCOMPARE(w.Editor->textCursor().blockFormat().rightMargin(), 0.0);
    }

    void rulerScale_data()
    {
        // Indents in points for the first-line, left and right markers, including a negative left
        // indent under a first-line indent and odd values that catch rounding.
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("left");
        QTest::addColumn<int>("right");
        QTest::newRow("none") << 0 << 0 << 0;
        QTest::newRow("one margin") << 29 << 0 << 0;
        QTest::newRow("hanging") << 58 << -29 << 12;
        QTest::newRow("odd points") << 13 << 7 << 12;
    }
    void rulerScale()
    {
        QFETCH(int, first);
        QFETCH(int, left);
        QFETCH(int, right);
        // The right marker's functions count from the right end, so they need the ruler's width.
        const int width = 780;
        // Each indent is turned into a marker position and read back at the marker's middle; every
        // row must give back the same points, so the two directions of RulerScale stay each
        // other's inverse.
        const int firstAt = RulerScale::firstIndLeft(first);
        QCOMPARE(RulerScale::firstIndentAt(firstAt, RulerScale::firstIndWidth / 2), first);
        const int leftAt = RulerScale::leftIndLeft(left, first);
        QCOMPARE(RulerScale::leftIndentAt(leftAt, RulerScale::leftIndWidth / 2, first), left);
        const int rightAt = RulerScale::rightIndLeft(width, right);
        QCOMPARE(RulerScale::rightIndentAt(width, rightAt, RulerScale::rightIndWidth / 2), right);
    }

    void emptyFontSizeIsAnError()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        QCOMPARE(w.FontSize->text(), QStringLiteral("12"));
        // Clearing the size box raises the integer error at once, quoting the empty text.
        w.FontSize->clear();
        QCOMPARE(askedTexts(), QStringList{QStringLiteral("'' n'est pas une valeur entière correcte")});
        // A valid size is then applied to the current format, in points.
        w.FontSize->setText(QStringLiteral("20"));
        QCOMPARE(w.Editor->currentCharFormat().fontPointSize(), 20.0);
    }

    void boldFollowsTheSelection()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        o.setText(QStringLiteral("gras normal"));
        QTextCursor cursor = w.Editor->textCursor();
        cursor.setPosition(0);
        // Selects "gras", the first four characters.
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        w.Editor->setTextCursor(cursor);
        w.BoldButton->click();
        // With the caret inside the bold word the button is checked; at position 8, inside
        // "normal", it is not. The button follows the caret.
        cursor.setPosition(2);
        w.Editor->setTextCursor(cursor);
        QVERIFY(w.BoldButton->isChecked());
        cursor.setPosition(8);
        w.Editor->setTextCursor(cursor);
        QVERIFY(!w.BoldButton->isChecked());
        // The alignment buttons act as a group: centre unchecks left.
        w.CenterAlign->click();
        QVERIFY(w.Editor->alignment() & Qt::AlignHCenter);
        QVERIFY(!w.LeftAlign->isChecked());
    }

    void droppedFileAfterTheSaveCheck()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        const QString first = writeFile(o.folder(QStringLiteral("premier.rtf")), "{\\rtf1 Premier\\par}");
        const QString second = writeFile(o.folder(QStringLiteral("second.txt")), "Second");
        auto drop = [&](const QString &path) {
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w.Editor->viewport(), &enter);
            // Each drop first checks that the enter event is accepted.
            QVERIFY(enter.isAccepted());
            QDropEvent event(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(w.Editor->viewport(), &event);
        };
        // An untitled document is dropped without a question.
        drop(first);
        QVERIFY(MessageBox::asked().isEmpty());
        QCOMPARE(w.DocumentName, first);
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("Premier"));
        // A modified file: Cancel keeps it.
        QTest::keyClicks(w.Editor, QStringLiteral("Le "));
        // Cancel to the save question keeps the first file and the typed text.
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        drop(second);
        QCOMPARE(w.DocumentName, first);
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("Le Premier"));
        // No discards the changes, loads the second file and clears the modified mark.
        MessageBox::setNextAnswer(QMessageBox::No);
        drop(second);
        QCOMPARE(w.DocumentName, second);
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("Second"));
        QCOMPARE(w.statusPanel(1)->text(), QString());
    }

    // An opened file is laid out at the editor's width, the first one and one opened over it:
    // a long paragraph wraps inside the editor, and the document is as wide as its viewport.
    void openedFileIsLaidOutAtTheEditorsWidth()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        QByteArray words;
        for (int i = 0; i < 200; ++i)
            words += "posologie ";
        // A single paragraph of 200 × 10 = 2000 characters, then "Fin", written once as RTF and
        // once as plain text.
        const QString first = writeFile(o.folder(QStringLiteral("long.rtf")), "{\\rtf1 " + words + "\\par Fin\\par}");
        const QString second = writeFile(o.folder(QStringLiteral("long.txt")), words + "\nFin");
        for (const QString &path : {first, second}) {
            QVERIFY(w.loadFile(path));
            QTextDocument *document = w.Editor->document();
            const qreal width = w.Editor->viewport()->width();
            // The document's page width must equal the viewport's, so lines wrap at the visible
            // edge.
            QCOMPARE(document->pageSize().width(), width);
            const QTextLayout *layout = document->firstBlock().layout();
            QVERIFY(layout->lineCount() > 3);
            // Every line of the wrapped paragraph fits within that width.
            for (int i = 0; i < layout->lineCount(); ++i)
                QVERIFY(layout->lineAt(i).naturalTextWidth() <= width);
            // The second block is "Fin", so the long paragraph stayed one block.
            QCOMPARE(document->firstBlock().next().text(), QStringLiteral("Fin"));
        }
    }

    // Open with "Lecture seule" gives a read-only document; a file dropped afterwards is the
    // doctor's to change, as Open without the box gives it.
    void droppedFileAfterAReadOnlyOpenIsWritable()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        const QString model = writeFile(o.folder(QStringLiteral("modele.rtf")), "{\\rtf1 Mod\\'e8le\\par}");
        const QString other = writeFile(o.folder(QStringLiteral("autre.rtf")), "{\\rtf1 Autre\\par}");
        FileDialog::setNextFileName(model, true);
        w.FileOpen();
        QVERIFY(w.Editor->isReadOnly());
        dropFile(w, other);
        QCOMPARE(w.DocumentName, other);
        QVERIFY(!w.Editor->isReadOnly());
        // Typing at the start works, which proves the dropped file can be edited.
        QTest::keyClicks(w.Editor, QStringLiteral("Une "));
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("Une Autre"));
    }

    // A file far beyond any prescription is refused before it is read, whichever way it comes.
    void tooLargeFileIsRefused_data()
    {
        QTest::addColumn<QString>("way");
        QTest::newRow("Ouvrir") << QStringLiteral("open");
        QTest::newRow("dropped") << QStringLiteral("drop");
        QTest::newRow("command line") << QStringLiteral("command line");
    }
    void tooLargeFileIsRefused()
    {
        QFETCH(QString, way);
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        const QString path = o.folder(QStringLiteral("enorme.rtf"));
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{\\rtf1 ");
            // resize pads the file to one byte more than 20 × 1024 × 1024, which the message shows
            // as 20.0 Mo.
            QVERIFY(file.resize(20 * 1024 * 1024 + 1));
        }
        const QString before = w.Editor->toPlainText();
        if (way == QLatin1String("open")) {
            FileDialog::setNextFileName(path);
            w.FileOpen();
        } else if (way == QLatin1String("drop")) {
            dropFile(w, path);
        } else {
            // The command-line path is read when the window is shown, so the window is hidden and
            // shown again.
            w.hide();
            w.commandLineFile = path;
            w.show();
        }
        // One message and no change: the text and the untitled name stay.
        QCOMPARE(MessageBox::asked().size(), 1);
        QVERIFY2(MessageBox::asked().at(0).text.contains(QStringLiteral("est trop volumineux (20.0 Mo)")),
                 qPrintable(MessageBox::asked().at(0).text));
        QCOMPARE(w.Editor->toPlainText(), before);
        QCOMPARE(w.DocumentName, QStringLiteral("Ordonnance"));
    }

    // A file of more paragraphs than the editor can lay out in time is refused before it is
    // read, rich text or plain.
    void fileOfTooManyParagraphsIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // Each row holds 300 000 paragraph breaks, which gives one paragraph more than the figure
        // the message names.
        QTest::newRow("rich text") << QByteArray("{\\rtf1 ") + QByteArray("\\par").repeated(300'000) + '}';
        QTest::newRow("plain text") << QByteArray(300'000, '\n');
    }
    void fileOfTooManyParagraphsIsRefused()
    {
        QFETCH(QByteArray, bytes);
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        const QString before = w.Editor->toPlainText();
        dropFile(w, writeFile(o.folder(QStringLiteral("long.rtf")), bytes));
        QCOMPARE(MessageBox::asked().size(), 1);
        QVERIFY2(MessageBox::asked().at(0).text.contains(QStringLiteral("compte plus de 300 000 paragraphes")),
                 qPrintable(MessageBox::asked().at(0).text));
        QCOMPARE(w.Editor->toPlainText(), before);
        QCOMPARE(w.DocumentName, QStringLiteral("Ordonnance"));
    }

    // A long opening shows its progress; Annuler leaves the editor as it was.
    void cancelledOpeningLeavesTheEditor()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        const QString first = writeFile(o.folder(QStringLiteral("premier.rtf")), "{\\rtf1 Premier\\par}");
        QByteArray bytes("{\\rtf1\\ansi ");
        // 40 000 short paragraphs, enough for the opening to take a while.
        for (int i = 0; i < 40000; ++i)
            bytes += "Ligne " + QByteArray::number(i) + "\\par\n";
        bytes += '}';
        const QString longFile = writeFile(o.folder(QStringLiteral("long.rtf")), bytes);
        // The editor is the doctor's active window: the progress coming and going is no
        // activation of its own.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        dropFile(w, first);
        QTest::keyClicks(w.Editor, QStringLiteral("Le "));
        // A delay of 0 makes the progress dialog appear at once.
        w.progressDelay = 0;
        QString shown;
        // The zero-time timer fires during the event processing that runs while the file loads. It
        // finds the dialog, keeps its label and clicks Annuler.
        QTimer::singleShot(0, &w, [&] {
            auto *progress = w.findChild<QProgressDialog *>(QStringLiteral("ProgressDialogOrd"));
            QVERIFY(progress && progress->isVisible());
            shown = progress->labelText();
            for (QPushButton *button : progress->findChildren<QPushButton *>()) {
                if (button->text() == QLatin1String("Annuler"))
                    button->click();
            }
        });
        // No answers the save question raised by the modified first file.
        MessageBox::setNextAnswer(QMessageBox::No);
        dropFile(w, longFile);
        QCOMPARE(shown, QStringLiteral("Ouverture de long.rtf…"));
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("Le Premier"));
        QCOMPARE(w.DocumentName, first);
        QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("Modifié"));
        // The dialog is deleted once the opening ends.
        QVERIFY(w.findChild<QProgressDialog *>() == nullptr);

        // Without Annuler the file opens whole.
        w.progressDelay = 0;
        MessageBox::setNextAnswer(QMessageBox::No);
        dropFile(w, longFile);
        QCOMPARE(w.DocumentName, longFile);
        // All 40 000 paragraphs arrive, the last one numbered 39999.
        QCOMPARE(w.Editor->document()->blockCount(), 40000);
        QCOMPARE(w.Editor->document()->findBlockByNumber(39999).text(), QStringLiteral("Ligne 39999"));
        // A typed character marks the loaded file modified and can be undone.
        QTest::keyClicks(w.Editor, QStringLiteral("X"));
        QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("Modifié"));
        QVERIFY(w.UndoButton->isEnabled());
    }

    void fontDialogAndBullets()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        o.setText(QStringLiteral("un\ndeux"));
        w.Editor->selectAll();
        QFont offered;
        // The hook receives the current font and returns the font to apply.
        w.chooseFont = [&offered](const QFont &initial) -> std::optional<QFont> {
            offered = initial;
            QFont font(QStringLiteral("Courier New"));
            font.setPointSize(14);
            font.setItalic(true);
            return font;
        };
        w.EditFontItem->trigger();
        // The font offered is the current size, 12.
        QCOMPARE(offered.pointSize(), 12);
        QTextCursor cursor(w.Editor->document());
        // Position 5 lies inside "deux", within the formatted selection.
        cursor.setPosition(5);
        w.Editor->setTextCursor(cursor);
        // Moving the caret updates the size box, the font name and the italic button from the text
        // under it.
        QCOMPARE(w.FontSize->text(), QStringLiteral("14"));
        QCOMPARE(w.FontName->currentText(), QStringLiteral("Courier New"));
        QVERIFY(w.ItalicButton->isChecked());

        // Bullets toggle: one click makes a list, a second removes it.
        w.BulletsButton->click();
        QVERIFY(w.Editor->textCursor().currentList());
        QVERIFY(w.BulletsButton->isChecked());
        w.BulletsButton->click();
        QVERIFY(!w.Editor->textCursor().currentList());
        cursor.setPosition(0);
        w.Editor->setTextCursor(cursor);
        QVERIFY(!w.BulletsButton->isChecked());
    }

    void printingToPdf()
    {
        Open o;
        o.showEditor();
        TFicheOrd &w = *o.ord;
        QStringList many;
        for (int i = 0; i < 120; ++i)
            many << QStringLiteral("ligne %1").arg(i);
        o.setText(many.join(QLatin1Char('\n')));
        const QString name = o.folder(QStringLiteral("un-nom-de-fichier-assez-long.rtf"));
        writeFile(name, "{\\rtf1 x}");
        FileDialog::setNextFileName(name);
        // Opening a file with a long name gives the document a name, which becomes the PDF title.
        w.FileOpen();
        // The open replaced the text, so it is set again and then marked unmodified.
        o.setText(many.join(QLatin1Char('\n')));
        w.Editor->document()->setModified(false);

        // Cancel prints nothing and leaves the modified flag.
        w.choosePrinter = [](QPrinter &) { return false; };
        w.PrintButton->click();
        QVERIFY(!w.Editor->document()->isModified());

        const QString pdf = o.folder(QStringLiteral("sortie.pdf"));
        int copies = 0;
        w.choosePrinter = [&](QPrinter &printer) {
            // The copy count offered is 1.
            copies = printer.copyCount();
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        w.PrintButton->click();
        QCOMPARE(copies, 1);
        // Printing marks the document modified, and the status panel shows it.
        QVERIFY(w.Editor->document()->isModified());
        QCOMPARE(w.statusPanel(1)->text(), QStringLiteral("Modifié"));
        const QByteArray bytes = readFile(pdf);
        QVERIFY(bytes.startsWith("%PDF"));
        // The title is the document path cut to 31 characters, in the encoding the PDF writer
        // uses. The ')' closes the PDF string, so the title must end exactly there.
        QVERIFY(bytes.contains(pdfText(name.left(31)) + ')'));
        QCOMPARE(pdfPages(bytes), 3); // 120 lines of 18 pixels on A4 pages

        // The calibration page prints on one sheet: the rows the sheet holds.
        w.FileCalibrationItem->trigger();
        QCOMPARE(pdfPages(readFile(pdf)), 1);
    }

    // The positions a new data set gets print each form on one A4 portrait sheet, its last
    // Q.S.P. included.
    void shippedPositionsFitOneA4Sheet_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("qspLines");
        // The simple form has one Q.S.P. line; the double and ALD forms have two.
        QTest::newRow("simple") << QStringLiteral("simple") << 1;
        QTest::newRow("double") << QStringLiteral("double") << 2;
        QTest::newRow("ALD") << QStringLiteral("ALD") << 2;
    }
    void shippedPositionsFitOneA4Sheet()
    {
        QFETCH(QString, form);
        QFETCH(int, qspLines);
        // shippedPositions true keeps the data set's own print positions.
        Open o(form == QLatin1String("ALD"), QStringLiteral("1 mois"), true);
        o.showEditor();
        TFicheOrd &w = *o.ord;
        if (form == QLatin1String("simple"))
            w.ToolButtonOrdoSingl->click();
        QCOMPARE(w.Editor->toPlainText().count(QStringLiteral("Q.S.P. = 1 mois")), qspLines);
        const QString pdf = o.folder(QStringLiteral("ordonnance.pdf"));
        w.choosePrinter = [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
            return true;
        };
        w.PrintButton->click();
        // No warning may come up: each form fits on the sheet.
        QVERIFY2(MessageBox::asked().isEmpty(), qPrintable(askedTexts().join(u'|')));
        QCOMPARE(pdfPages(readFile(pdf)), 1);
    }

    // Positions that run a form past the sheet's printable height: the doctor is told before
    // anything prints, and chooses.
    void formPastThePageAsksBeforePrinting()
    {
        Open o;
        Cursor &printing = *o.p->data().printing();
        printing.edit();
        // DE at 60 instead of 30 moves the second copy 30 rows lower, beyond what one A4 sheet
        // holds.
        printing.setText(QStringLiteral("DE"), QStringLiteral("60"));
        printing.post();
        o.showEditor();
        TFicheOrd &w = *o.ord;
        const QString pdf = o.folder(QStringLiteral("ordonnance.pdf"));
        w.choosePrinter = [&](QPrinter &printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            return true;
        };
        // The flag is noted so the check below can prove a cancelled print leaves it unchanged.
        const bool modified = w.Editor->document()->isModified();
        MessageBox::setNextAnswer(QMessageBox::Cancel);
        w.PrintButton->click();
        QCOMPARE(askedTexts(), QStringList{QStringLiteral("L'ordonnance dépasse la page : vérifiez les positions d'impression.")});
        // Cancel prints nothing at all.
        QVERIFY(!QFileInfo::exists(pdf));
        QCOMPARE(w.Editor->document()->isModified(), modified);

        MessageBox::clear();
        // OK prints anyway, over two pages, with only the one warning.
        MessageBox::setNextAnswer(QMessageBox::Ok);
        w.PrintButton->click();
        QCOMPARE(MessageBox::asked().size(), 1);
        QCOMPARE(pdfPages(readFile(pdf)), 2);
    }

    void commandLineFileLoadedAtShowing()
    {
        Open o;
        TFicheOrd &w = *o.ord;
        const QString path = writeFile(o.folder(QStringLiteral("modele.rtf")), "{\\rtf1 Mod\\'e8le\\par}");
        // Set before showing, so the file is loaded as the window appears.
        w.commandLineFile = path;
        w.show();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QCOMPARE(w.Editor->toPlainText(), QStringLiteral("Modèle"));
        QCOMPARE(w.DocumentName, path);
        w.hide();
        // A path that does not exist leaves the document with the untitled name, not the previous
        // file's.
        w.commandLineFile = o.folder(QStringLiteral("absent.rtf"));
        w.show();
        QCOMPARE(w.DocumentName, QStringLiteral("Ordonnance"));
    }
};

// QTEST_MAIN creates the application and runs every test slot; the moc include is needed because a
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestFicheOrd)
#include "tst_ficheord.moc"
