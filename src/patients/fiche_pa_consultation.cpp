// The consultation page: its modes, the prescription built from standard prescriptions,
// medications, masks and the habitual treatment, the exchange and erasure of its parts.
#include "patients/fiche_pa_consultation.h"

#include "data/authorship.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/datasource.h"
#include "data/dates.h"
#include "data/schema.h"
#include "patients/fiche_pa_util.h"
#include "patients/patientpagehost.h"
#include "rules/captures.h"
#include "rules/prescriptionrules.h"
#include "widgets/comboitems.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbmemo.h"
#include "widgets/dbnavigator.h"
#include "widgets/fieldlink.h"
#include "widgets/messagebox.h"
#include "widgets/windowrequests.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

using namespace FichePaUtil;

// Adds nothing to PrescriptionRules::Consultation; it is the type of the texts consultationTexts
// reads back from the record and writeConsultation compares field by field.
struct ConsultationPage::ConsultationTexts : PrescriptionRules::Consultation
{
};

namespace {

// Edit text of the mask box while it is disabled; fillMasks and applyConMode empty it instead when
// the box is enabled.
QString masksPlaceholder()
{
    return QStringLiteral("Masques");
}

// A memo bound to one field of the source, with its object name set through named so lookups by
// name find it.
DBMemo *memo(QWidget *parent, DataSource *source, const char *name, const char *field)
{
    return named(new DBMemo(source, QString::fromLatin1(field), parent), name);
}

} // namespace

// Order matters: the tables and the source come from the data module first, because build binds
// the grid and the fields to DataSourceCon; wire runs after build because it connects the controls
// build made. prescription is the window's prescription menu, whose entries wire finds by name.
ConsultationPage::ConsultationPage(DataModule &dataModule, WindowRequests &requests, PatientPageHost &host,
                                   QMenu *prescription, QWidget *parent)
    : QWidget(parent), m_data(dataModule), m_requests(requests), m_host(host)
{
    setObjectName(QStringLiteral("PanelConsulte"));
    TablePa = m_data.patients();
    TableCon = m_data.consultations();
    DataSourceCon = m_data.consultationsSource();
    build();
    wire(prescription);
}

// The controls go first, while the page's members still hold: their last signals still reach this
// page's handlers.
ConsultationPage::~ConsultationPage()
{
    // The controls go first: their last signals still reach this page's handlers.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // The consultation table comes from the data module, not from this page; without this its
    // handlers would keep calling into a destroyed page.
    TableCon->events = {};
}

// Builds the row above the lists. Renew, exchange, erase and the two list toggles start disabled
// until write mode; making habitual, capture and view capture start enabled, and applyConMode
// never changes them.
QWidget *ConsultationPage::buildToolBar()
{
    auto *bar = named(new QWidget(this), "ToolBarCon");
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    auto button = [&](const char *name, const char *text, const char *hint) {
        auto *b = hinted(named(new QToolButton(bar), name), hint);
        b->setText(QString::fromUtf8(text));
        b->setAutoRaise(true);
        row->addWidget(b);
        return b;
    };
    ToolButtonCopierTTTHAB = button("ToolButtonCopierTTTHAB", "Renouveler", "Renouvellement du traitement habituel");
    ToolButtonCopierTTTHAB->setEnabled(false);
    ToolButtonFaireTTTHAB = button("ToolButtonFaireTTTHAB", "Habituel", "Transformer en traitement habituel");
    ToolButtonEchange = button("ToolButtonEchange", "Inverser", "Inverser les traitements ALD et HALD");
    ToolButtonEchange->setEnabled(false);
    ToolButtonEfface = button("ToolButtonEfface", "Effacer", "Effacer le traitement actuel");
    ToolButtonEfface->setEnabled(false);
    ToolButtonMedType = button("ToolButtonMedType", "Médicaments", "Voir la liste des médicaments types");
    ToolButtonOrdoType = button("ToolButtonOrdoType", "Ordonnances", "Voir la liste des ordonnances types");
    // Checkable so each keeps its state; that state decides which list shows, and showOrdoList or
    // showMedList keeps button and menu entry alike.
    for (QToolButton *b : {ToolButtonMedType, ToolButtonOrdoType}) {
        b->setCheckable(true);
        b->setEnabled(false);
    }
    ToolButtonCapturerCon = button("ToolButtonCapturerCon", "Capturer", "Capturer la consultation");
    ToolButtonVoirCon = button("ToolButtonVoirCon", "Capture", "Voir la capture");
    // Not bound to a field: a choice or a typed name appends a mask to the notes.
    ComboBoxMasqCon = hinted(named(new QComboBox(bar), "ComboBoxMasqCon"), "Masques d'examen");
    // NoInsert keeps typed names out of the list, which holds only what fillMasks puts in.
    ComboBoxMasqCon->setEditable(true);
    ComboBoxMasqCon->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxMasqCon->setEditText(masksPlaceholder());
    ComboBoxMasqCon->setEnabled(false);
    // Stretch 1 gives the mask box whatever width the buttons leave.
    row->addWidget(ComboBoxMasqCon, 1);
    return bar;
}

// Lays the toolbar over a body split in two: the lists on the left with stretch 2, the fields on
// the right with stretch 3. Every edit control starts read-only until wire puts the page in read
// mode.
void ConsultationPage::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(2, 2, 2, 2);
    column->setSpacing(2);
    column->addWidget(buildToolBar());

    auto *body = new QHBoxLayout;
    auto *lists = new QVBoxLayout;
    // Read-only: a row is chosen here, never typed in; the consultation is changed through the
    // fields on the right.
    DBGridCon = hinted(named(new DBGrid(this), "DBGridCon"), "Choisir une consultation");
    DBGridCon->setReadOnly(true);
    DBGridCon->setDataSource(DataSourceCon);
    // Who wrote each consultation, by his initials: the practice's doctors share the list.
    DBGridCon->setColumns({{QStringLiteral("DATECON"), QStringLiteral("Date")},
                           {RowStamp::author(), QStringLiteral("Par"), Authorship::initials},
                           {QStringLiteral("MOTIFCON"), QStringLiteral("Motif de la consultation")}});
    // Measured on a few wide letters, not on the rows: a long list is not read to size it.
    DBGridCon->setColumnWidth(1, DBGridCon->fontMetrics().horizontalAdvance(QStringLiteral("MMMM")));
    // The reason, the last column, takes the width the date and initials leave.
    DBGridCon->horizontalHeader()->setStretchLastSection(true);
    lists->addWidget(DBGridCon, 1);
    DBNavigatorCon = named(new DBNavigator(this), "DBNavigatorCon");
    DBNavigatorCon->setDataSource(DataSourceCon);
    DBNavigatorCon->setHints(navigatorHints(QStringLiteral("consultation"), true,
                                            {QStringLiteral("F5"), QStringLiteral("F6"), QStringLiteral("F7"),
                                             QStringLiteral("F8")}));
    lists->addWidget(DBNavigatorCon);
    LabelOrdoCon = label(this, "LabelOrdoCon", "Ordonnances types");
    DBGridOrdoCon = hinted(named(new DBGrid(this), "DBGridOrdoCon"), "Choisir une ordonnance");
    DBGridOrdoCon->setReadOnly(true);
    // The two standard lists follow their own sources, so their current row is the one the click
    // handlers read.
    DBGridOrdoCon->setDataSource(m_data.standardPrescriptionsSource());
    DBGridOrdoCon->setColumns({{QStringLiteral("NOMORDO"), QStringLiteral("Libellé")},
                      {QStringLiteral("PATHOLOGIE"), QStringLiteral("Pathologie")}});
    LabelMedCon = label(this, "LabelMedCon", "Médicaments types");
    DBGridMedCon = hinted(named(new DBGrid(this), "DBGridMedCon"), "Choisir un médicament");
    DBGridMedCon->setReadOnly(true);
    DBGridMedCon->setDataSource(m_data.medicationsSource());
    DBGridMedCon->setColumns({{QStringLiteral("LIBELLE"), QStringLiteral("Libellé")}, {QStringLiteral("NOM"), QStringLiteral("Nom/DCI")}});
    // The two standard lists and their captions share the left column with the consultation list
    // and start hidden; the grids stretch, the captions do not.
    for (QWidget *w : std::initializer_list<QWidget *>{LabelOrdoCon, DBGridOrdoCon, LabelMedCon, DBGridMedCon}) {
        lists->addWidget(w, qobject_cast<DBGrid *>(w) ? 1 : 0);
        w->hide();
    }
    body->addLayout(lists, 2);

    auto *fields = new QGridLayout;
    DBEditDateCon = hinted(named(new DBEdit(DataSourceCon, QStringLiteral("DATECON"), this), "DBEditDateCon"),
                           "Date de la consultation");
    // Not bound to a field: it starts on today, disabled, and writes the record only through
    // DateTimePickerConCloseUp.
    DateTimePickerCon = named(new QDateEdit(m_data.clock().today(), this), "DateTimePickerCon");
    DateTimePickerCon->setCalendarPopup(true);
    DateTimePickerCon->setEnabled(false);
    DBEditMotifCon = hinted(named(new DBEdit(DataSourceCon, QStringLiteral("MOTIFCON"), this), "DBEditMotifCon"),
                            "Motif de la consultation");
    DBComboBoxQSPCon = hinted(named(new DBComboBox(DataSourceCon, QStringLiteral("QSPCON"), this), "DBComboBoxQSPCon"),
                              "Quantité suffisante prescrite pour cette ordonnance");
    // Fixed choices for the QSP box; the field holds whichever text is chosen.
    DBComboBoxQSPCon->setItems({QStringLiteral("Sans"), QStringLiteral("1 jour"), QStringLiteral("6 jours"),
                                QStringLiteral("8 jours"), QStringLiteral("10 jours"), QStringLiteral("1 sem"),
                                QStringLiteral("2 sem"), QStringLiteral("3 sem"), QStringLiteral("1 mois"),
                                QStringLiteral("2 mois"), QStringLiteral("3 mois"), QStringLiteral("4 mois"),
                                QStringLiteral("5 mois"), QStringLiteral("6 mois")});
    // Alt+D goes to the date, as the other captions lead to their fields.
    QLabel *dateCaption = label(this, "LabelDateCon", "&Date");
    // The buddy makes the caption's mnemonic move focus to the date edit.
    dateCaption->setBuddy(DBEditDateCon);
    fields->addWidget(dateCaption, 0, 0);
    fields->addWidget(DBEditDateCon, 0, 1);
    fields->addWidget(DateTimePickerCon, 0, 2);
    fields->addWidget(label(this, "LabelMotifCon", "Motif de la consultation"), 0, 3);
    fields->addWidget(DBEditMotifCon, 0, 4);
    fields->addWidget(label(this, "LabelQSPCon", "QSP"), 0, 5);
    fields->addWidget(DBComboBoxQSPCon, 0, 6);
    DBMemoExam = hinted(memo(this, DataSourceCon, "DBMemoExam", "EXAMCON"), "Détails de l'examen clinique");
    // Caption and examination span the seven columns of the first row.
    fields->addWidget(label(this, "LabelExam", "Anamnèse et examen clinique"), 1, 0, 1, 7);
    fields->addWidget(DBMemoExam, 2, 0, 1, 7);
    LabelConTTT = label(this, "LabelConTTT", "Traitement prescrit");
    DBMemoConTTT = hinted(memo(this, DataSourceCon, "DBMemoConTTT", "TTTCON"), "Détails du traitement prescrit");
    LabelConTTTALD = label(this, "LabelConTTTALD", "Traitement prescrit en ALD");
    DBMemoConTTTALD = hinted(memo(this, DataSourceCon, "DBMemoConTTTALD", "TTTCONALD"),
                             "Détails du traitement prescrit en ALD");
    LabelConTTTHALD = label(this, "LabelConTTTHALD", "Traitement prescrit hors ALD");
    // Bound to TTTCON like DBMemoConTTT: showAldLayout shows one of the two, so the plain
    // treatment and the treatment outside ALD are the same field seen in either layout.
    DBMemoConTTTHALD = hinted(memo(this, DataSourceCon, "DBMemoConTTTHALD", "TTTCON"),
                              "Détails du traitement prescrit hors ALD");
    fields->addWidget(LabelConTTT, 3, 0, 1, 7);
    fields->addWidget(DBMemoConTTT, 4, 0, 1, 7);
    fields->addWidget(LabelConTTTALD, 5, 0, 1, 7);
    fields->addWidget(DBMemoConTTTALD, 6, 0, 1, 7);
    fields->addWidget(LabelConTTTHALD, 7, 0, 1, 7);
    fields->addWidget(DBMemoConTTTHALD, 8, 0, 1, 7);
    body->addLayout(fields, 3);
    column->addLayout(body, 1);

    // Read-only until the consultation page gets its modes.
    for (QWidget *w : std::initializer_list<QWidget *>{DBEditDateCon, DBEditMotifCon})
        static_cast<QLineEdit *>(w)->setReadOnly(true);
    DBComboBoxQSPCon->setReadOnly(true);
    for (DBMemo *m : {DBMemoExam, DBMemoConTTT, DBMemoConTTTALD, DBMemoConTTTHALD})
        m->setReadOnly(true);
}

void ConsultationPage::wire(QMenu *prescription)
{
    // Entries come from the prescription menu by object name; Q_ASSERT checks them in debug builds
    // only.
    auto entry = [prescription](const char *name) {
        auto *action = prescription->findChild<QAction *>(QString::fromLatin1(name));
        Q_ASSERT(action);
        return action;
    };
    MenuRenouvellement = entry("MenuRenouvellement");
    MenuRendreHabituel = entry("MenuRendreHabituel");
    MenuInverserALD = entry("MenuInverserALD");
    MenuEffacerTraitement = entry("MenuEffacerTraitement");
    MenuMedType = entry("MenuMedType");
    MenuOrdoType = entry("MenuOrdoType");

    onSignal(ToolButtonCopierTTTHAB, &QToolButton::clicked, this, &ConsultationPage::ToolButtonCopierTTTHABClick);
    onSignal(ToolButtonFaireTTTHAB, &QToolButton::clicked, this, &ConsultationPage::ToolButtonFaireTTTHABClick);
    onSignal(ToolButtonEchange, &QToolButton::clicked, this, &ConsultationPage::ToolButtonEchangeClick);
    onSignal(ToolButtonEfface, &QToolButton::clicked, this, &ConsultationPage::ToolButtonEffaceClick);
    onSignal(ToolButtonOrdoType, &QToolButton::clicked, this, &ConsultationPage::ToolButtonOrdoTypeClick);
    onSignal(ToolButtonMedType, &QToolButton::clicked, this, &ConsultationPage::ToolButtonMedTypeClick);
    onSignal(ToolButtonCapturerCon, &QToolButton::clicked, this, &ConsultationPage::ToolButtonCapturerConClick);
    // Viewing the capture needs no record, so it only asks the window for the notepad.
    connect(ToolButtonVoirCon, &QToolButton::clicked, this, [this] { guarded(this, [this] { m_requests.showNotepad(); }); });
    onTriggered(MenuRenouvellement, this, &ConsultationPage::ToolButtonCopierTTTHABClick);
    onTriggered(MenuRendreHabituel, this, &ConsultationPage::ToolButtonFaireTTTHABClick);
    onTriggered(MenuInverserALD, this, &ConsultationPage::ToolButtonEchangeClick);
    onTriggered(MenuEffacerTraitement, this, &ConsultationPage::ToolButtonEffaceClick);
    onTriggered(MenuOrdoType, this, &ConsultationPage::MenuOrdoTypeClick);
    onTriggered(MenuMedType, this, &ConsultationPage::MenuMedTypeClick);
    onSignal(DBGridOrdoCon, &DBGrid::clicked, this, &ConsultationPage::DBGridOrdoConCellClick);
    onSignal(DBGridMedCon, &DBGrid::clicked, this, &ConsultationPage::DBGridMedConCellClick);

    // The mask list is chosen from, or typed into letter by letter: an exact name appends.
    onSignal(ComboBoxMasqCon, &QComboBox::textActivated, this, &ConsultationPage::ComboBoxMasqConChange);
    // textEdited fires for each typed letter but not for setEditText, so the placeholder never
    // starts a mask.
    onSignal(ComboBoxMasqCon->lineEdit(), &QLineEdit::textEdited, this, &ConsultationPage::ComboBoxMasqConChange);

    // Day, month and two-digit year, in French; the calendar takes the same locale so its names
    // match.
    DateTimePickerCon->setLocale(QLocale(QLocale::French, QLocale::France));
    DateTimePickerCon->setDisplayFormat(QStringLiteral("dd/MM/yy"));
    // The page filters the picker's events to catch focus entering it.
    DateTimePickerCon->installEventFilter(this);
    QCalendarWidget *calendar = DateTimePickerCon->calendarWidget();
    calendar->setLocale(DateTimePickerCon->locale());
    // Both a click and an activation in the calendar copy the chosen date into the record.
    for (auto signal : {&QCalendarWidget::clicked, &QCalendarWidget::activated})
        onSignal(calendar, signal, this, &ConsultationPage::DateTimePickerConCloseUp);

    // These handlers keep the mode in step with the table: a new record gets its defaults, insert
    // and edit open the fields, and post, cancel and delete close them again.
    Cursor::Events &events = TableCon->events;
    events.onNewRecord.set([this](Cursor &) { TableConNewRecord(); });
    events.afterInsert.set([this](Cursor &) { TableConAfterInsert(); });
    events.afterEdit.set([this](Cursor &) { TableConAfterEdit(); });
    const Cursor::Handler afterPost = [this](Cursor &) { TableConAfterPost(); };
    events.afterPost.set(afterPost);
    events.afterCancel.set(afterPost);
    events.afterDelete.set(afterPost);
    // The page starts in read mode whatever state the table is in.
    ModeLectureCon();
}

// Without ALD one treatment box shows; with ALD the ALD box and the box outside ALD. Example: ald
// true hides LabelConTTT and DBMemoConTTT and shows the four others.
void ConsultationPage::showAldLayout(bool ald)
{
    LabelConTTT->setVisible(!ald);
    DBMemoConTTT->setVisible(!ald);
    for (QWidget *w : std::initializer_list<QWidget *>{LabelConTTTALD, DBMemoConTTTALD, LabelConTTTHALD, DBMemoConTTTHALD})
        w->setVisible(ald);
}

// Exchange needs both ALD and a consultation in modification. Example: ticking ALD in read mode
// leaves it disabled until the next edit or insert, where applyConMode checks again.
void ConsultationPage::enableExchange(bool ald)
{
    const bool exchange = ald && TableCon->isEditing();
    ToolButtonEchange->setEnabled(exchange);
    setEntryEnabled(MenuInverserALD, exchange);
}

// The names replace the list's items; the placeholder shows only while the box is disabled, so an
// enabled box stays blank for typing.
void ConsultationPage::fillMasks(const QStringList &names)
{
    replaceComboItems(ComboBoxMasqCon, names);
    ComboBoxMasqCon->setEditText(ComboBoxMasqCon->isEnabled() ? QString() : masksPlaceholder());
}

QString ConsultationPage::qspShown() const
{
    return DBComboBoxQSPCon->currentText();
}

// The memo's current text, typed changes included, broken by the host into lines as the box shows
// them.
QStringList ConsultationPage::shownLines(const DBMemo *memo) const
{
    return m_host.shownLines(memo, memo->toPlainText());
}

// ald chooses which box supplies the treatment; patient number and consultation id are 0 when
// their table has no record.
PrescriptionLayout::Consultation ConsultationPage::shownConsultation(bool ald) const
{
    // Each treatment read as its box shows it in the window as designed, whether or not the
    // page has been shown: resizing never changes a prescription.
    PrescriptionLayout::Consultation c;
    c.date = DBEditDateCon->text();
    c.ald = ald;
    // Both boxes show TTTCON, so either one gives the treatment; the box shown in the chosen
    // layout is read.
    c.treatment = shownLines(ald ? DBMemoConTTTHALD : DBMemoConTTT);
    c.treatmentAld = shownLines(DBMemoConTTTALD);
    c.qsp = DBComboBoxQSPCon->currentText();
    c.patientNumber = TablePa->isEmpty() ? 0 : TablePa->asInt(QStringLiteral("NUMPATIENT"));
    c.consultationId = TableCon->isEmpty() ? 0 : TableCon->record().rowId();
    return c;
}

// Gathers the page's reason, date, examination and treatments as shown, and appends their capture
// to the notepad; whether the notepad is empty is passed on to the capture rules.
void ConsultationPage::ToolButtonCapturerConClick()
{
    Captures::ConsultationView v;
    v.ald = m_host.patientHasAld();
    v.date = DBEditDateCon->text();
    v.motif = DBEditMotifCon->text();
    v.exam = shownLines(DBMemoExam);
    // With ALD the treatment comes from the box outside ALD, the one shown in that layout.
    v.ttt = shownLines(v.ald ? DBMemoConTTTHALD : DBMemoConTTT);
    v.tttAld = shownLines(DBMemoConTTTALD);
    m_requests.appendToNotepad(Captures::consultation(v, m_requests.notepadIsEmpty()));
}

// Entering the date picker.
bool ConsultationPage::eventFilter(QObject *watched, QEvent *event)
{
    // On focus entering the picker it is reset to today, so the calendar opens on today rather
    // than on the last pick.
    if (event->type() == QEvent::FocusIn && watched == DateTimePickerCon)
        guarded(this, [this] { DateTimePickerConEnter(); });
    // The event goes on to the base filter, so the picker still gets its focus.
    return QWidget::eventFilter(watched, event);
}

// --- function keys -------------------------------------------------------------------------

void ConsultationPage::MenuTableConInsertClick()
{
    // Nothing when already inserting or when the page is hidden, so a key pressed on another page
    // never starts a consultation.
    if (TableCon->state() != Cursor::State::Insert && !isHidden())
        TableCon->insert();
}

void ConsultationPage::MenuTableConEditClick()
{
    // Nothing when already in modification or when the page is hidden.
    if (TableCon->state() != Cursor::State::Edit && !isHidden())
        TableCon->edit();
}

void ConsultationPage::MenuTableConPostClick()
{
    // Post and cancel only act on a consultation in modification; on a hidden page they still end
    // it.
    if (TableCon->isEditing())
        TableCon->post();
}

void ConsultationPage::MenuTableConCancelClick()
{
    if (TableCon->isEditing())
        TableCon->cancel();
}

// --- events and modes ----------------------------------------------------------------------

void ConsultationPage::TableConNewRecord()
{
    // A new consultation is tied to the current patient by number and dated today; focus goes to
    // the reason so typing starts there.
    DBEditMotifCon->setFocus();
    TableCon->setText(QStringLiteral("NUMPATIENT"), TablePa->text(QStringLiteral("NUMPATIENT")));
    TableCon->setDate(QStringLiteral("DATECON"), m_data.clock().today());
}

void ConsultationPage::TableConAfterInsert()
{
    // Starting an insert adds the patient to the window's history, then opens the fields for
    // writing.
    m_host.addToHistory();
    ModeEcritureCon();
}

void ConsultationPage::TableConAfterEdit()
{
    m_host.addToHistory();
    ModeEcritureCon();
}

// After post, cancel and delete. Every write of the table layer is already on disk.
void ConsultationPage::TableConAfterPost()
{
    // After post, cancel or delete the fields close again.
    ModeLectureCon();
}

void ConsultationPage::ModeLectureCon()
{
    applyConMode(false);
}

void ConsultationPage::ModeEcritureCon()
{
    applyConMode(true);
}

// Switches each consultation control between read and write: read-only flag, look, and the picker
// enabled or not. Renew, erase and the two list toggles follow the mode; making habitual, capture
// and view capture are not touched.
void ConsultationPage::applyConMode(bool writing)
{
    for (QLineEdit *edit : {static_cast<QLineEdit *>(DBEditDateCon), static_cast<QLineEdit *>(DBEditMotifCon)}) {
        edit->setReadOnly(!writing);
        m_looks.apply(edit, writing);
    }
    for (DBMemo *memo : {DBMemoExam, DBMemoConTTT, DBMemoConTTTALD, DBMemoConTTTHALD}) {
        memo->setReadOnly(!writing);
        m_looks.apply(memo, writing);
    }
    DBComboBoxQSPCon->setReadOnly(!writing);
    m_looks.apply(DBComboBoxQSPCon, writing);
    m_looks.apply(DateTimePickerCon, writing);
    DateTimePickerCon->setEnabled(writing);

    for (QToolButton *b : {ToolButtonCopierTTTHAB, ToolButtonEfface, ToolButtonMedType, ToolButtonOrdoType})
        b->setEnabled(writing);
    for (QAction *entry : {MenuRenouvellement, MenuEffacerTraitement, MenuMedType, MenuOrdoType})
        setEntryEnabled(entry, writing);
    // Exchange needs writing and an ALD patient too, so writing without ALD leaves it disabled.
    const bool exchange = writing && m_host.patientHasAld();
    ToolButtonEchange->setEnabled(exchange);
    setEntryEnabled(MenuInverserALD, exchange);

    ComboBoxMasqCon->setEnabled(writing);
    // Read mode shows the placeholder; write mode empties the box so typing starts blank.
    ComboBoxMasqCon->setEditText(writing ? QString() : masksPlaceholder());
    // Both modes start on the consultation list, the toggles released.
    showConsultationList();
}

// --- the two standard lists ------------------------------------------------------------------

void ConsultationPage::showConsultationList()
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

// Button and menu entry take the same checked state whichever was clicked. Turning on releases the
// medications toggle and hides the consultation list, its navigator and the medications list, so
// one list shows at a time; turning off brings the consultation list back.
void ConsultationPage::showOrdoList(bool on)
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
void ConsultationPage::showMedList(bool on)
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
void ConsultationPage::ToolButtonOrdoTypeClick()
{
    showOrdoList(ToolButtonOrdoType->isChecked());
}

void ConsultationPage::MenuOrdoTypeClick()
{
    showOrdoList(MenuOrdoType->isChecked());
}

void ConsultationPage::ToolButtonMedTypeClick()
{
    showMedList(ToolButtonMedType->isChecked());
}

void ConsultationPage::MenuMedTypeClick()
{
    showMedList(MenuMedType->isChecked());
}

// --- building the prescription -----------------------------------------------------------------

ConsultationPage::ConsultationTexts ConsultationPage::consultationTexts() const
{
    // What was typed reaches the record first, so that the rules see the page as it stands.
    for (FieldBound *control : std::initializer_list<FieldBound *>{DBEditDateCon, DBEditMotifCon, DBComboBoxQSPCon,
                                                                    DBMemoExam, DBMemoConTTT, DBMemoConTTTALD,
                                                                    DBMemoConTTTHALD})
        control->link()->flush();
    // Read back from the record after the flush, not from the controls. The date is flushed too
    // but not read: no rule works on it.
    ConsultationTexts shown;
    shown.motif = TableCon->text(QStringLiteral("MOTIFCON"));
    shown.qsp = TableCon->text(QStringLiteral("QSPCON"));
    shown.exam = TableCon->text(QStringLiteral("EXAMCON"));
    shown.ttt = TableCon->text(QStringLiteral("TTTCON"));
    shown.tttAld = TableCon->text(QStringLiteral("TTTCONALD"));
    return shown;
}

// Writes back only the fields the rules changed. Example: applying a mask to the examination
// changes exam only, so EXAMCON is set and MOTIFCON, QSPCON, TTTCON and TTTCONALD are left as they
// are. The record is put in modification first when it is not.
void ConsultationPage::writeConsultation(const ConsultationTexts &was, const ConsultationTexts &now)
{
    if (!TableCon->isEditing())
        TableCon->edit();
    // The date is not among these fields, so no rule can change it.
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

void ConsultationPage::DBGridOrdoConCellClick()
{
    // Focus moves to the reason before the empty check, so it moves even when the standard
    // prescriptions table has no row.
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
void ConsultationPage::DBGridMedConCellClick()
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
void ConsultationPage::ComboBoxMasqConChange()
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
void ConsultationPage::ToolButtonCopierTTTHABClick()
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
    PrescriptionRules::renew(now, habitual, m_host.patientHasAld());
    writeConsultation(was, now);
}

void ConsultationPage::ToolButtonFaireTTTHABClick()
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
void ConsultationPage::ToolButtonEffaceClick()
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

void ConsultationPage::ToolButtonEchangeClick()
{
    // Only an ALD patient's consultation has two parts to exchange.
    if (!TableCon->isEditing() || !m_host.patientHasAld())
        return;
    if (!MessageBox::askOkCancel(this, QStringLiteral("Inverser les traitements ALD et HALD ?")))
        return;
    const ConsultationTexts was = consultationTexts();
    ConsultationTexts now = was;
    // TTTCON and TTTCONALD trade places; writeConsultation sets both since each changed, unless
    // the two texts were equal.
    std::swap(now.ttt, now.tttAld);
    writeConsultation(was, now);
}

// --- date picker -------------------------------------------------------------------------------

void ConsultationPage::DateTimePickerConEnter()
{
    // Each focus entry sets today, whatever date was picked before.
    DateTimePickerCon->setDate(m_data.clock().today());
}

void ConsultationPage::DateTimePickerConCloseUp()
{
    // Built before the mode check but written only in modification; the edit and the DATECON field
    // both get it, so the edit shows the date at once.
    const QString text = Dates::toText(DateTimePickerCon->calendarWidget()->selectedDate());
    if (!TableCon->isEditing())
        return;
    DBEditDateCon->setText(text);
    TableCon->setText(QStringLiteral("DATECON"), text);
}
