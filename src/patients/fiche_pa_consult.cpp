// The consultation page: its modes, the prescription built from standard prescriptions,
// medications, masks and the habitual treatment, the exchange and erasure of its parts.
#include "patients/fiche_pa.h"

#include "widgets/windowrequests.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/datasource.h"
#include "data/dates.h"
#include "rules/prescriptionrules.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include "widgets/guard.h"
#include "widgets/messagebox.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

struct TFichePa::ConsultationTexts : PrescriptionRules::Consultation
{
};

namespace {

// The Base colour of the consultation controls while the record is in modification; read mode goes
// back to the application's own Base colour for the widget.
const QColor WriteColour(176, 176, 255);

// Only the Base role of the widget's palette changes, so any other colour set on it stays. In read
// mode the colour is the one QApplication::palette(w) gives for that widget's class, which is the
// colour it would have with no write look at all.
void paintBase(QWidget *w, bool writing)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, writing ? WriteColour : QApplication::palette(w).color(QPalette::Base));
    w->setPalette(palette);
}

// Edit text the mask box shows while it is disabled; in write mode applyConMode empties the box
// instead, so typing starts on a blank line.
QString masksPlaceholder()
{
    return QStringLiteral("Masques");
}

} // namespace

// Finds the consultation page's controls by object name, connects each one to its handler, hooks
// the consultation table's events and ends by putting the page in read mode. It can only run once
// children with these names exist; each lookup is checked by Q_ASSERT, which stops debug builds
// only.
void TFichePa::wireConsultationPage()
{
    // A generic lambda: T is deduced from the member it fills, so one helper serves the buttons,
    // grids, labels, the combo box and the menu actions alike.
    auto find = [this]<typename T>(T *&member, const char *name) {
        member = findChild<T *>(QString::fromLatin1(name));
        Q_ASSERT(member);
    };
    find(DateTimePickerCon, "DateTimePickerCon");
    find(DBGridOrdoCon, "DBGridOrdoCon");
    find(DBGridMedCon, "DBGridMedCon");
    find(LabelOrdoCon, "LabelOrdoCon");
    find(LabelMedCon, "LabelMedCon");
    find(ToolButtonCopierTTTHAB, "ToolButtonCopierTTTHAB");
    find(ToolButtonFaireTTTHAB, "ToolButtonFaireTTTHAB");
    find(ToolButtonEfface, "ToolButtonEfface");
    find(ToolButtonMedType, "ToolButtonMedType");
    find(ToolButtonOrdoType, "ToolButtonOrdoType");
    find(ComboBoxMasqCon, "ComboBoxMasqCon");
    find(MenuRenouvellement, "MenuRenouvellement");
    find(MenuRendreHabituel, "MenuRendreHabituel");
    find(MenuEffacerTraitement, "MenuEffacerTraitement");
    find(MenuMedType, "MenuMedType");
    find(MenuOrdoType, "MenuOrdoType");

    using H = void (TFichePa::*)();
    // Both helpers take a pointer to a member handler and run it through guarded, so a toolbar
    // button and its menu twin call exactly the same code.
    auto onClick = [this](QToolButton *button, H handler) {
        connect(button, &QToolButton::clicked, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
    };
    auto onMenu = [this](QAction *entry, H handler) {
        connect(entry, &QAction::triggered, this, [this, handler] { guarded(this, [&] { (this->*handler)(); }); });
    };
    onClick(ToolButtonCopierTTTHAB, &TFichePa::ToolButtonCopierTTTHABClick);
    onClick(ToolButtonFaireTTTHAB, &TFichePa::ToolButtonFaireTTTHABClick);
    onClick(ToolButtonEchange, &TFichePa::ToolButtonEchangeClick);
    onClick(ToolButtonEfface, &TFichePa::ToolButtonEffaceClick);
    onClick(ToolButtonOrdoType, &TFichePa::ToolButtonOrdoTypeClick);
    onClick(ToolButtonMedType, &TFichePa::ToolButtonMedTypeClick);
    onClick(findChild<QToolButton *>(QStringLiteral("ToolButtonCapturerCon")), &TFichePa::ToolButtonCapturerConClick);
    // The menu entries share the toolbar handlers, except the two list toggles: each of those
    // reads its own checked state through MenuOrdoTypeClick or MenuMedTypeClick rather than the
    // button's.
    onMenu(MenuRenouvellement, &TFichePa::ToolButtonCopierTTTHABClick);
    onMenu(MenuRendreHabituel, &TFichePa::ToolButtonFaireTTTHABClick);
    onMenu(MenuInverserALD, &TFichePa::ToolButtonEchangeClick);
    onMenu(MenuEffacerTraitement, &TFichePa::ToolButtonEffaceClick);
    onMenu(MenuOrdoType, &TFichePa::MenuOrdoTypeClick);
    onMenu(MenuMedType, &TFichePa::MenuMedTypeClick);
    // A click on a row of either standard list appends that row to the consultation; the row read
    // is the list's current one.
    connect(DBGridOrdoCon, &DBGrid::clicked, this, [this] { guarded(this, [this] { DBGridOrdoConCellClick(); }); });
    connect(DBGridMedCon, &DBGrid::clicked, this, [this] { guarded(this, [this] { DBGridMedConCellClick(); }); });

    // The mask list is chosen from, or typed into letter by letter: an exact name appends.
    connect(ComboBoxMasqCon, &QComboBox::textActivated, this, [this] { guarded(this, [this] { ComboBoxMasqConChange(); }); });
    // textEdited fires for each typed letter but not for setEditText, so the placeholder written
    // by applyConMode never starts a mask.
    connect(ComboBoxMasqCon->lineEdit(), &QLineEdit::textEdited, this,
            [this] { guarded(this, [this] { ComboBoxMasqConChange(); }); });

    // Day, month and two-digit year, in French; the calendar gets the same locale so that its
    // month and day names match the box.
    DateTimePickerCon->setLocale(QLocale(QLocale::French, QLocale::France));
    DateTimePickerCon->setDisplayFormat(QStringLiteral("dd/MM/yy"));
    // The window watches the picker for focus entering it, which resets it to today.
    DateTimePickerCon->installEventFilter(this);
    QCalendarWidget *calendar = DateTimePickerCon->calendarWidget();
    calendar->setLocale(DateTimePickerCon->locale());
    // Both a click and an activation in the calendar copy the chosen date into the record.
    for (auto signal : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        connect(calendar, signal, this, [this] { guarded(this, [this] { DateTimePickerConCloseUp(); }); });

    // The table's handlers keep the page's mode in step with the record: a new record gets its
    // defaults, insert and edit open the fields, and post, cancel and delete close them.
    Cursor::Events &events = TableCon->events;
    events.onNewRecord.set([this](Cursor &) { TableConNewRecord(); });
    events.afterInsert.set([this](Cursor &) { TableConAfterInsert(); });
    events.afterEdit.set([this](Cursor &) { TableConAfterEdit(); });
    {
        // One handler serves the three ways a modification ends.
        const Cursor::Handler handler = [this](Cursor &) { TableConAfterPost(); };
        events.afterPost.set(handler);
        events.afterCancel.set(handler);
        events.afterDelete.set(handler);
    }
    // The page starts in read mode whatever state the table is in.
    ModeLectureCon();
}

// The identity panel's check box decides, not a stored field, so a tick not yet posted counts at
// once.
bool TFichePa::patientHasAld() const
{
    return CheckBoxPaALD->checkState() == Qt::Checked;
}

// --- events and modes ----------------------------------------------------------------------

void TFichePa::TableConNewRecord()
{
    // A new consultation is tied to the current patient by number and dated today; focus goes to
    // the reason so typing starts there.
    DBEditMotifCon->setFocus();
    TableCon->setText(QStringLiteral("NUMPATIENT"), TablePa->text(QStringLiteral("NUMPATIENT")));
    TableCon->setDate(QStringLiteral("DATECON"), m_data.clock().today());
}

void TFichePa::TableConAfterInsert()
{
    // Starting an insert adds the patient to the history, then opens the fields for writing.
    HistoriqueAjout();
    ModeEcritureCon();
}

void TFichePa::TableConAfterEdit()
{
    HistoriqueAjout();
    ModeEcritureCon();
}

// After post, cancel and delete. Every write of the table layer is already on disk.
void TFichePa::TableConAfterPost()
{
    ModeLectureCon();
}

void TFichePa::ModeLectureCon()
{
    applyConMode(false);
}

void TFichePa::ModeEcritureCon()
{
    applyConMode(true);
}

// Switches each consultation control between read and write: read-only flag, background colour,
// and the picker enabled or not. Renew, erase and the two list toggles follow the mode; making
// habitual is not touched here.
void TFichePa::applyConMode(bool writing)
{
    for (QLineEdit *edit : {static_cast<QLineEdit *>(DBEditDateCon), static_cast<QLineEdit *>(DBEditMotifCon)}) {
        edit->setReadOnly(!writing);
        paintBase(edit, writing);
    }
    for (DBMemo *memo : {DBMemoExam, DBMemoConTTT, DBMemoConTTTALD, DBMemoConTTTHALD}) {
        memo->setReadOnly(!writing);
        paintBase(memo, writing);
    }
    DBComboBoxQSPCon->setReadOnly(!writing);
    paintBase(DBComboBoxQSPCon, writing);
    paintBase(DateTimePickerCon, writing);
    DateTimePickerCon->setEnabled(writing);

    for (QToolButton *b : {ToolButtonCopierTTTHAB, ToolButtonEfface, ToolButtonMedType, ToolButtonOrdoType})
        b->setEnabled(writing);
    for (QAction *entry : {MenuRenouvellement, MenuEffacerTraitement, MenuMedType, MenuOrdoType})
        setEntryEnabled(entry, writing);
    // Exchange needs both the write mode and an ALD patient: writing for a patient without ALD
    // leaves it disabled.
    const bool exchange = writing && patientHasAld();
    ToolButtonEchange->setEnabled(exchange);
    setEntryEnabled(MenuInverserALD, exchange);

    ComboBoxMasqCon->setEnabled(writing);
    ComboBoxMasqCon->setEditText(writing ? QString() : masksPlaceholder());
    // Both modes start on the consultation list, the toggles released.
    showConsultationList();
}

// --- the two standard lists ------------------------------------------------------------------

void TFichePa::showConsultationList()
{
    // Back to the consultation list: both toggles and their menu twins released, both standard
    // lists and their captions hidden.
    for (QToolButton *b : {ToolButtonOrdoType, ToolButtonMedType})
        b->setChecked(false);
    for (QAction *entry : {MenuOrdoType, MenuMedType})
        entry->setChecked(false);
    for (QWidget *w : std::initializer_list<QWidget *>{DBGridOrdoCon, LabelOrdoCon, DBGridMedCon, LabelMedCon})
        w->hide();
    DBGridCon->show();
    DBNavigatorCon->show();
}

// Button and menu entry are set to the same checked state whichever of the two was clicked.
// Turning the list on releases the medications toggle and hides the consultation list, its
// navigator and the medications list, so one list at a time shows; turning it off brings the
// consultation list back.
void TFichePa::showOrdoList(bool on)
{
    ToolButtonOrdoType->setChecked(on);
    MenuOrdoType->setChecked(on);
    if (!on) {
        DBGridOrdoCon->hide();
        LabelOrdoCon->hide();
        DBGridCon->show();
        DBNavigatorCon->show();
        return;
    }
    ToolButtonMedType->setChecked(false);
    MenuMedType->setChecked(false);
    for (QWidget *w : std::initializer_list<QWidget *>{DBGridCon, DBNavigatorCon, DBGridMedCon, LabelMedCon})
        w->hide();
    LabelOrdoCon->show();
    DBGridOrdoCon->show();
}

// The medications counterpart of showOrdoList, the two standard lists' roles swapped.
void TFichePa::showMedList(bool on)
{
    ToolButtonMedType->setChecked(on);
    MenuMedType->setChecked(on);
    if (!on) {
        DBGridMedCon->hide();
        LabelMedCon->hide();
        DBGridCon->show();
        DBNavigatorCon->show();
        return;
    }
    ToolButtonOrdoType->setChecked(false);
    MenuOrdoType->setChecked(false);
    for (QWidget *w : std::initializer_list<QWidget *>{DBGridCon, DBNavigatorCon, DBGridOrdoCon, LabelOrdoCon})
        w->hide();
    LabelMedCon->show();
    DBGridMedCon->show();
}

// The clicked button has already toggled itself, so its new checked state is the one passed on.
void TFichePa::ToolButtonOrdoTypeClick()
{
    showOrdoList(ToolButtonOrdoType->isChecked());
}

void TFichePa::MenuOrdoTypeClick()
{
    showOrdoList(MenuOrdoType->isChecked());
}

void TFichePa::ToolButtonMedTypeClick()
{
    showMedList(ToolButtonMedType->isChecked());
}

void TFichePa::MenuMedTypeClick()
{
    showMedList(MenuMedType->isChecked());
}

// --- building the prescription -----------------------------------------------------------------

TFichePa::ConsultationTexts TFichePa::consultationTexts() const
{
    // What was typed reaches the record first, so that the rules see the page as it stands.
    for (FieldBound *control : std::initializer_list<FieldBound *>{DBEditDateCon, DBEditMotifCon, DBComboBoxQSPCon,
                                                                    DBMemoExam, DBMemoConTTT, DBMemoConTTTALD,
                                                                    DBMemoConTTTHALD})
        control->link()->flush();
    // The texts are read back from the record after the flush, not from the controls. The date is
    // flushed too but is not read: no rule works on it.
    ConsultationTexts shown;
    shown.motif = TableCon->text(QStringLiteral("MOTIFCON"));
    shown.qsp = TableCon->text(QStringLiteral("QSPCON"));
    shown.exam = TableCon->text(QStringLiteral("EXAMCON"));
    shown.ttt = TableCon->text(QStringLiteral("TTTCON"));
    shown.tttAld = TableCon->text(QStringLiteral("TTTCONALD"));
    return shown;
}

// Writes back only the fields the rules changed, so a field they left alone is not rewritten.
// Example: a medication appended to the treatment changes ttt only, so TTTCON is set while
// MOTIFCON, QSPCON, EXAMCON and TTTCONALD are left untouched. The record is put in modification
// first when it is not.
void TFichePa::writeConsultation(const ConsultationTexts &was, const ConsultationTexts &now)
{
    if (!TableCon->isEditing())
        TableCon->edit();
    const std::pair<const char *, QString PrescriptionRules::Consultation::*> fields[] = {
        {"MOTIFCON", &PrescriptionRules::Consultation::motif},
        {"QSPCON", &PrescriptionRules::Consultation::qsp},
        {"EXAMCON", &PrescriptionRules::Consultation::exam},
        {"TTTCON", &PrescriptionRules::Consultation::ttt},
        {"TTTCONALD", &PrescriptionRules::Consultation::tttAld},
    };
    for (const auto &[field, member] : fields)
        if (was.*member != now.*member)
            TableCon->setText(QString::fromLatin1(field), now.*member);
}

// Focus moves to the reason before the empty check, so it moves even when the standard
// prescriptions table has no row.
void TFichePa::DBGridOrdoConCellClick()
{
    DBEditMotifCon->setFocus();
    const Cursor *ordo = m_data.standardPrescriptions();
    if (ordo->isEmpty())
        return;
    PrescriptionRules::StandardPrescription prescription;
    prescription.pathologie = ordo->text(QStringLiteral("PATHOLOGIE"));
    prescription.qsp = ordo->text(QStringLiteral("QSP"));
    // A standard prescription holds ten medication fields, MED0 to MED9, all handed to the rules.
    for (int i = 0; i < 10; ++i)
        prescription.meds[size_t(i)] = ordo->text(QStringLiteral("MED%1").arg(i));
    const ConsultationTexts was = consultationTexts();
    ConsultationTexts now = was;
    PrescriptionRules::applyStandardPrescription(now, prescription);
    writeConsultation(was, now);
}

// Unlike a standard prescription, a medication leaves the focus where it is.
void TFichePa::DBGridMedConCellClick()
{
    const Cursor *med = m_data.medications();
    if (med->isEmpty())
        return;
    const PrescriptionRules::Medication medication{
        med->text(QStringLiteral("NOM")), med->text(QStringLiteral("PRESENTATION")),
        med->text(QStringLiteral("POSOLOGIE")), med->text(QStringLiteral("DUREE")),
        med->text(QStringLiteral("REMARQUE"))};
    const ConsultationTexts was = consultationTexts();
    ConsultationTexts now = was;
    PrescriptionRules::applyMedication(now, medication);
    writeConsultation(was, now);
}

// Runs on a choice and on each typed letter. A disabled box, as in read mode, or an empty text
// does nothing; a name with no texts in the MASQUES list does nothing either, so a half-typed name
// leaves the record alone until it matches a mask.
void TFichePa::ComboBoxMasqConChange()
{
    const QString name = ComboBoxMasqCon->currentText();
    if (!ComboBoxMasqCon->isEnabled() || name.isEmpty())
        return;
    const QString masques = m_data.lists()->text(QStringLiteral("MASQUES"));
    if (PrescriptionRules::maskTexts(masques, name).isEmpty())
        return;
    // Modification starts only once a mask is known to exist for the name.
    if (!TableCon->isEditing())
        TableCon->edit();
    const ConsultationTexts was = consultationTexts();
    ConsultationTexts now = was;
    PrescriptionRules::applyMask(now, masques, name);
    writeConsultation(was, now);
}

// Only in modification and after confirmation: the patient's habitual treatment, its ALD part and
// its QSP go into the consultation, placed by the rules according to the patient's ALD state.
void TFichePa::ToolButtonCopierTTTHABClick()
{
    if (!TableCon->isEditing())
        return;
    if (!MessageBox::askOkCancel(this, QStringLiteral("Renouvellement du traitement habituel ?")))
        return;
    DBEditMotifCon->setFocus();
    const PrescriptionRules::HabitualTreatment habitual{TablePa->text(QStringLiteral("TTTHAB")),
                                                       TablePa->text(QStringLiteral("TTTHABALD")),
                                                       TablePa->text(QStringLiteral("QSP"))};
    const ConsultationTexts was = consultationTexts();
    ConsultationTexts now = was;
    PrescriptionRules::renew(now, habitual, patientHasAld());
    writeConsultation(was, now);
}

void TFichePa::ToolButtonFaireTTTHABClick()
{
    // Needs a consultation on show or being typed; an empty table outside modification has nothing
    // to copy.
    if (TableCon->isEmpty() && !TableCon->isEditing())
        return;
    if (!MessageBox::askOkCancel(this, QStringLiteral("Transformer en traitement habituel ?")))
        return;
    // Taken before any posting, to reopen the consultation afterwards.
    const bool wasEditing = TableCon->isEditing();
    // The flush inside consultationTexts brings typed text into the record before it is copied to
    // the patient.
    const ConsultationTexts shown = consultationTexts();
    if (!TablePa->isEditing())
        TablePa->edit();
    TablePa->setText(QStringLiteral("TTTHAB"), shown.ttt);
    TablePa->setText(QStringLiteral("TTTHABALD"), shown.tttAld);
    // Posting the patient ends the consultation's modification. A consultation being
    // inserted is kept even if nothing was typed in it yet: it is put back into
    // modification just after, and must be the same consultation.
    if (TableCon->state() == Cursor::State::Insert)
        TableCon->post();
    else
        TableCon->checkBrowseMode();
    // Posted once the consultation is out of modification.
    TablePa->post();
    // Reopens the same consultation when it was in modification, so the user carries on typing in
    // it.
    if (wasEditing && !TableCon->isEditing())
        TableCon->edit();
}

// Only in modification and after confirmation; both treatment fields are emptied, reason, QSP and
// examination kept.
void TFichePa::ToolButtonEffaceClick()
{
    if (!TableCon->isEditing())
        return;
    if (!MessageBox::askOkCancel(this, QStringLiteral("Effacer le traitement actuel ?")))
        return;
    const ConsultationTexts was = consultationTexts();
    ConsultationTexts now = was;
    now.ttt.clear();
    now.tttAld.clear();
    writeConsultation(was, now);
}

void TFichePa::ToolButtonEchangeClick()
{
    // Only an ALD patient's consultation has two parts to exchange.
    if (!TableCon->isEditing() || !patientHasAld())
        return;
    if (!MessageBox::askOkCancel(this, QStringLiteral("Inverser les traitements ALD et HALD ?")))
        return;
    const ConsultationTexts was = consultationTexts();
    ConsultationTexts now = was;
    // TTTCON and TTTCONALD trade places; writeConsultation then sets both, since each changed,
    // unless the two texts were equal.
    std::swap(now.ttt, now.tttAld);
    writeConsultation(was, now);
}

// --- date picker -------------------------------------------------------------------------------

void TFichePa::DateTimePickerConEnter()
{
    // Each time focus enters the picker it is reset to today, so the calendar opens on today
    // rather than on the last pick.
    DateTimePickerCon->setDate(m_data.clock().today());
}

// The date text is built before the mode check but written only in modification; the edit and the
// DATECON field both get it, so the edit shows it at once.
void TFichePa::DateTimePickerConCloseUp()
{
    const QString text = Dates::toText(DateTimePickerCon->calendarWidget()->selectedDate());
    if (!TableCon->isEditing())
        return;
    DBEditDateCon->setText(text);
    TableCon->setText(QStringLiteral("DATECON"), text);
}
