// The identity panel: the patient record's read and write modes, the events of the patient
// table, what is derived from the record (age, ALD layout, postal code, learned professions,
// the check of the social-security key), and the history list of the patients modified.
#include "patients/fiche_pa_patient.h"

#include "data/clock.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/datasource.h"
#include "data/record.h"
#include "patients/fiche_pa_util.h"
#include "patients/patientpagehost.h"
#include "rules/captures.h"
#include "rules/patientrules.h"
#include "widgets/comboitems.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QValidator>

using namespace FichePaUtil;

namespace {

// Places 6 and 7 of the number take digits, or "2A"/"2B" for Corsica.
class SecuValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Returns only Acceptable or Invalid, never Intermediate, so a keystroke that leaves the sixth
    // and seventh places in a pair the rules refuse is rejected outright rather than held for
    // completion.
    State validate(QString &input, int &) const override
    {
        // A place not yet reached is passed as a space, so a short input is judged on the places
        // typed so far.
        const QChar sixth = input.size() > 5 ? input.at(5) : QChar(u' ');
        const QChar seventh = input.size() > 6 ? input.at(6) : QChar(u' ');
        return PatientRules::secuDepartmentAcceptable(sixth, seventh) ? Acceptable : Invalid;
    }
};

} // namespace

// The cursor and its data source are taken before build(), since every control is bound to
// DataSourcePa as it is made; the table's handlers are set only once the controls they touch
// exist.
PatientPanel::PatientPanel(DataModule &dataModule, PatientPageHost &host, QLabel *agePanel, QWidget *parent)
    : QFrame(parent), m_data(dataModule), m_host(host), m_agePanel(agePanel)
{
    setObjectName(QStringLiteral("PanelPatient"));
    setFrameShape(QFrame::StyledPanel);
    TablePa = m_data.patients();
    DataSourcePa = m_data.patientsSource();
    build();
    buildHistory();

    // Post, cancel and delete share one handler: after any of them the record is back at rest, in
    // read mode.
    Cursor::Events &pa = TablePa->events;
    pa.onNewRecord.set([this](Cursor &) { TablePaNewRecord(); });
    pa.afterInsert.set([this](Cursor &) { TablePaAfterInsert(); });
    pa.afterEdit.set([this](Cursor &) { TablePaAfterEdit(); });
    const Cursor::Handler afterPost = [this](Cursor &) { TablePaAfterPost(); };
    pa.afterPost.set(afterPost);
    pa.afterCancel.set(afterPost);
    pa.afterDelete.set(afterPost);
    // An empty field name is taken as a change of every field, as on a move to another record, so
    // both the age and the key warning are worked out again.
    connect(DataSourcePa, &DataSource::dataChanged, this, [this](const QString &field) {
        if (field.isEmpty() || field == QLatin1String("NAISSANCE"))
            EditPaNaissanceChange();
        if (field.isEmpty() || field == QLatin1String("SECU"))
            updateSecuWarning();
    });
}

PatientPanel::~PatientPanel()
{
    // The controls go first: their last signals still reach this panel's handlers.
    qDeleteAll(findChildren<QWidget *>(Qt::FindDirectChildrenOnly));
    // The handlers capture this; clearing them keeps the cursor from calling into a destroyed
    // panel through any of the six events.
    Cursor::Events &pa = TablePa->events;
    for (Cursor::Event *event : {&pa.onNewRecord, &pa.afterInsert, &pa.afterEdit, &pa.afterPost, &pa.afterCancel,
                                 &pa.afterDelete})
        event->clear();
}

// The helpers bind each new control to a field of DataSourcePa and give it its object name;
// place() then sets it in the grid beside its label.
void PatientPanel::build()
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(4);
    grid->setVerticalSpacing(2);
    QWidget *p = this;
    auto edit = [&](const char *name, const char *field) {
        return named(new DBEdit(DataSourcePa, QString::fromLatin1(field), p), name);
    };
    auto masked = [&](const char *name, const char *field, const char *mask) {
        return named(new DBMaskEdit(DataSourcePa, QString::fromLatin1(field), QString::fromLatin1(mask), p), name);
    };
    auto combo = [&](const char *name, const char *field, const QStringList &items, bool sorted) {
        auto *box = named(new DBComboBox(DataSourcePa, QString::fromLatin1(field), p), name);
        box->setSorted(sorted);
        box->setItems(items);
        return box;
    };
    // A label takes column col and its control col + 1 onwards, so each pair fills two columns:
    // row 0 runs 0–1, 2–3, 4–5, and the sex boxes take 6.
    auto place = [&](int row, int col, const char *labelName, const char *text, QWidget *w, int span = 1) {
        if (labelName)
            grid->addWidget(label(p, labelName, text), row, col);
        grid->addWidget(w, row, col + 1, 1, span);
    };

    EditPaNom = edit("EditPaNom", "NOM");
    EditPaPrenom = edit("EditPaPrenom", "PRENOM");
    // Eight characters is the length of "99/99/00" with its two slashes, a two-digit year.
    EditPaNaissance = masked("EditPaNaissance", "NAISSANCE", "!99/99/00;1;_");
    EditPaNaissance->setMaxLength(8);
    // Both boxes are bound to SEXE, with their two values in opposite order, so they show the one
    // field from either side.
    DBCheckBoxMas = named(new DBCheckBox(DataSourcePa, QStringLiteral("SEXE"), p), "DBCheckBoxMas");
    DBCheckBoxMas->setText(QStringLiteral("Mas."));
    DBCheckBoxMas->setValues(QStringLiteral("H"), QStringLiteral("F"));
    DBCheckBoxFem = named(new DBCheckBox(DataSourcePa, QStringLiteral("SEXE"), p), "DBCheckBoxFem");
    DBCheckBoxFem->setText(QStringLiteral("Fém."));
    DBCheckBoxFem->setValues(QStringLiteral("F"), QStringLiteral("H"));
    place(0, 0, "LabelPaNom", "Nom", EditPaNom);
    place(0, 2, "LabelPaPrenom", "Prénom", EditPaPrenom);
    place(0, 4, "LabelPaNaissance", "Né(e) le", EditPaNaissance);
    auto *sexes = new QHBoxLayout;
    sexes->addWidget(DBCheckBoxMas);
    sexes->addWidget(DBCheckBoxFem);
    grid->addLayout(sexes, 0, 6);

    EditPaAdresse = edit("EditPaAdresse", "ADRESSE");
    EditPaCP = edit("EditPaCP", "CP");
    // Five characters, the length of a postal code.
    EditPaCP->setMaxLength(5);
    DBComboBoxPaVille = combo("DBComboBoxPaVille", "VILLE", {}, true);
    place(1, 0, "LabelPaAdresse", "Adresse", EditPaAdresse, 3);
    place(1, 4, "LabelPaCP", "CP", EditPaCP);
    place(2, 4, "LabelPaVille", "Ville", DBComboBoxPaVille, 2);

    EditPaTel1 = masked("EditPaTel1", "TEL1", "!00\\ 00\\ 00\\ 00\\ 00;1;_");
    EditPaTel2 = masked("EditPaTel2", "TEL2", "!00\\ 00\\ 00\\ 00\\ 00;1;_");
    place(2, 0, "LabelPaTel1", "Tél. 1", EditPaTel1);
    place(2, 2, "LabelPaTel2", "Tél. 2", EditPaTel2);

    // The mask is loosened for the Corsican places just after, in setupSecuEdit().
    EditPaSecu = masked("EditPaSecu", "SECU", "0000000000000\\-99;1;_");
    setupSecuEdit();
    // Hidden until updateSecuWarning() finds something to say.
    LabelPaSecuAlerte = label(p, "LabelPaSecuAlerte", "");
    LabelPaSecuAlerte->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    LabelPaSecuAlerte->hide();
    place(3, 0, "LabelPaSecu", "S.S.", EditPaSecu, 2);
    grid->addWidget(LabelPaSecuAlerte, 3, 3, 1, 4);

    DBEditAssNom = edit("DBEditAssNom", "ASSNOM");
    DBEditAssPrenom = edit("DBEditAssPrenom", "ASSPRENOM");
    place(4, 0, "LabelAssNom", "Nom de l'assuré(e)", DBEditAssNom);
    place(4, 2, "LabelAssPrenom", "Prénom de l'assuré(e)", DBEditAssPrenom);
    DBComboBoxPaCivil = combo("DBComboBoxPaCivil", "ETATCIV",
                              {QStringLiteral("Célibataire"), QStringLiteral("Marié(e)"), QStringLiteral("Divorcé(e)"),
                               QStringLiteral("Veuf(ve)"), QStringLiteral("Union libre"), QStringLiteral("Enfant")},
                              false);
    place(4, 4, "LabelPaCivil", "Etat civil", DBComboBoxPaCivil, 2);

    DBComboBoxPaProf = combo("DBComboBoxPaProf", "PROF", {}, true);
    // The panel watches the profession box's focus-out in eventFilter() to learn a new profession
    // when the user leaves it.
    DBComboBoxPaProf->installEventFilter(this);
    place(5, 0, "LabelPaProf", "Prof.", DBComboBoxPaProf, 3);
    CheckBoxPaALD = hinted(named(new DBCheckBox(DataSourcePa, QStringLiteral("ALD"), p), "CheckBoxPaALD"),
                           "Affection Longue Durée");
    CheckBoxPaALD->setText(QStringLiteral("ALD"));
    CheckBoxPaCMU = hinted(named(new DBCheckBox(DataSourcePa, QStringLiteral("AML"), p), "CheckBoxPaCMU"),
                           "Aide Médicale Légale");
    CheckBoxPaCMU->setText(QStringLiteral("CMU"));
    // Only the sex boxes have a grey "not said" state; a cover not recorded is no cover.
    CheckBoxPaALD->setGreyForNull(false);
    CheckBoxPaCMU->setGreyForNull(false);
    // Any change of state, from the user or from the record, tells the host through
    // CheckBoxPaALDClick().
    connect(CheckBoxPaALD, &QCheckBox::stateChanged, this, [this] { guarded(this, [this] { CheckBoxPaALDClick(); }); });
    auto *covers = new QHBoxLayout;
    covers->addWidget(CheckBoxPaALD);
    covers->addWidget(CheckBoxPaCMU);
    grid->addLayout(covers, 5, 4, 1, 2);
    DBComboBoxQSP = hinted(combo("DBComboBoxQSP", "QSP",
                                 {QStringLiteral("1 sem"), QStringLiteral("2 sem"), QStringLiteral("3 sem"),
                                  QStringLiteral("4 sem"), QStringLiteral("1 mois"), QStringLiteral("2 mois"),
                                  QStringLiteral("3 mois"), QStringLiteral("4 mois"), QStringLiteral("5 mois"),
                                  QStringLiteral("6 mois")},
                                 false),
                           "Quantité suffisante prescrite habituelle");
    // Placed by hand rather than through place(), to right-align the label against its list.
    grid->addWidget(label(p, "LabelPaQSP", "QSP"), 5, 6, Qt::AlignRight);
    grid->addWidget(DBComboBoxQSP, 5, 7);

    // textChanged also fires when the record fills the field, so the age follows a move to another
    // patient as well as typing.
    connect(EditPaNaissance, &QLineEdit::textChanged, this, [this] { EditPaNaissanceChange(); });
    // textEdited fires only on the user's typing, and activated only on a choice from the list; a
    // town set by the record looks up no code.
    connect(DBComboBoxPaVille->lineEdit(), &QLineEdit::textEdited, this,
            [this] { guarded(this, [this] { DBComboBoxPaVilleChange(); }); });
    connect(DBComboBoxPaVille, &QComboBox::activated, this,
            [this] { guarded(this, [this] { DBComboBoxPaVilleChange(); }); });
    // Room for what each field holds, in characters of the panel's font.
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    const std::pair<QWidget *, int> widths[] = {
        {EditPaNom, 14},    {EditPaPrenom, 12},    {EditPaNaissance, 7}, {EditPaCP, 5},
        {EditPaTel1, 11},   {EditPaTel2, 11},      {EditPaSecu, 14},     {DBEditAssNom, 12},
        {DBEditAssPrenom, 10}, {EditPaAdresse, 24}, {DBComboBoxPaVille, 14}, {DBComboBoxPaProf, 18}};
    for (const auto &[widget, chars] : widths)
        widget->setMinimumWidth(chars * charWidth);
}

// Editable only so that it can show "Historique" as text that is not an item; the line edit is
// read-only and NoInsert keeps anything typed from being added.
void PatientPanel::buildHistory()
{
    // Shown in the window's toolbar, which takes it over.
    ComboBoxPa = hinted(named(new QComboBox(this), "ComboBoxPa"), "Dernières fiches patients modifiées");
    ComboBoxPa->setEditable(true);
    ComboBoxPa->lineEdit()->setReadOnly(true);
    ComboBoxPa->setInsertPolicy(QComboBox::NoInsert);
    ComboBoxPa->setMinimumWidth(180);
    ComboBoxPa->setEditText(QStringLiteral("Historique"));
    connect(ComboBoxPa, &QComboBox::activated, this, [this](int index) { guarded(this, [&] { ComboBoxPaClick(index); }); });
}

void PatientPanel::setPageMemos(const QList<DBMemo *> &memos)
{
    // Kept for applyMode(), which switches these memos with the panel's own fields.
    m_pageMemos = memos;
}

void PatientPanel::fillLists(const QStringList &towns, const QStringList &professions)
{
    // Both lists are replaced whole, not merged with what they held.
    replaceComboItems(DBComboBoxPaVille, towns);
    replaceComboItems(DBComboBoxPaProf, professions);
}

QList<QWidget *> PatientPanel::tabChain() const
{
    // The sex boxes and the cover boxes are in the chain even though they take no text.
    return {EditPaNom,     EditPaPrenom, EditPaNaissance, DBCheckBoxMas,   DBCheckBoxFem,     EditPaAdresse,
            EditPaCP,      EditPaTel1,   EditPaTel2,      DBComboBoxPaVille, EditPaSecu,      DBEditAssNom,
            DBEditAssPrenom, DBComboBoxPaCivil, DBComboBoxPaProf, CheckBoxPaALD, CheckBoxPaCMU, DBComboBoxQSP};
}

bool PatientPanel::hasAld() const
{
    // A grey state counts as no ALD.
    return CheckBoxPaALD->checkState() == Qt::Checked;
}

QString PatientPanel::surname() const
{
    return EditPaNom->text();
}

QString PatientPanel::firstName() const
{
    return EditPaPrenom->text();
}

bool PatientPanel::hasCmu() const
{
    return CheckBoxPaCMU->isChecked();
}

// The date, the phones and the key are taken with their masks' literals, as shown, not as stored.
void PatientPanel::addTo(Captures::PatientView &v) const
{
    v.nom = EditPaNom->text();
    v.prenom = EditPaPrenom->text();
    v.naissance = EditPaNaissance->maskedText();
    // The tri-state of the masculine box alone, its grey state standing for a sex not recorded.
    v.sexe = DBCheckBoxMas->checkState();
    v.adresse = EditPaAdresse->text();
    v.cp = EditPaCP->text();
    v.ville = DBComboBoxPaVille->currentText();
    v.tel1 = EditPaTel1->maskedText();
    v.tel2 = EditPaTel2->maskedText();
    v.assNom = DBEditAssNom->text();
    v.assPrenom = DBEditAssPrenom->text();
    v.ald = CheckBoxPaALD->checkState() == Qt::Checked;
    v.cmu = CheckBoxPaCMU->checkState() == Qt::Checked;
    v.secu = EditPaSecu->maskedText();
    v.etatCivil = DBComboBoxPaCivil->currentText();
    v.profession = DBComboBoxPaProf->currentText();
}

// The sixth and seventh places of the mask are rewritten so that a letter can be typed there;
// SecuValidator then narrows what is kept to what the rules accept.
void PatientPanel::setupSecuEdit()
{
    EditMask mask = EditPaSecu->editMask();
    mask.places[5] = QStringLiteral(">N");
    mask.places[6] = QStringLiteral("N");
    EditPaSecu->setEditMask(mask);
    // The validator is a child of the edit and goes with it.
    EditPaSecu->setValidator(new SecuValidator(EditPaSecu));
}

// --- modes ---------------------------------------------------------------------------------

void PatientPanel::applyMode(bool writing)
{
    // The look first: a field repaints its frame as it turns read-only, in the look it then has.
    const QList<QLineEdit *> edits = {EditPaNom, EditPaPrenom, EditPaNaissance, EditPaAdresse, EditPaCP, EditPaTel1,
                                      EditPaTel2, EditPaSecu, DBEditAssNom, DBEditAssPrenom};
    // Every line edit, cover box, list and page memo changes look and read-only state together.
    for (QLineEdit *e : edits) {
        m_looks.apply(e, writing);
        e->setReadOnly(!writing);
    }
    for (DBCheckBox *b : {CheckBoxPaALD, CheckBoxPaCMU}) {
        m_looks.apply(b, writing);
        b->setReadOnly(!writing);
    }
    for (DBComboBox *l : {DBComboBoxPaVille, DBComboBoxQSP, DBComboBoxPaCivil, DBComboBoxPaProf}) {
        m_looks.apply(l, writing);
        l->setReadOnly(!writing);
    }
    for (DBMemo *m : m_pageMemos) {
        m_looks.apply(m, writing);
        m->setReadOnly(!writing);
    }
    // The sex boxes change read-only state but keep their look in both modes.
    DBCheckBoxMas->setReadOnly(!writing);
    DBCheckBoxFem->setReadOnly(!writing);
}

void PatientPanel::ModeLecturePa()
{
    applyMode(false);
}

void PatientPanel::ModeEcriturePa()
{
    applyMode(true);
}

// --- events of the patient table -----------------------------------------------------------

void PatientPanel::TablePaNewRecord()
{
    // The date is the clock's today, and the covers are written false rather than left empty on
    // the new record.
    EditPaNom->setFocus();
    TablePa->setDate(QStringLiteral("CREATION"), m_data.clock().today());
    // A new patient has no ALD nor CMU until the doctor says so.
    TablePa->setBool(QStringLiteral("ALD"), false);
    TablePa->setBool(QStringLiteral("AML"), false);
}

void PatientPanel::TablePaAfterInsert()
{
    // The history entry is made before write mode is applied.
    HistoriqueAjout();
    ModeEcriturePa();
}

void PatientPanel::TablePaAfterEdit()
{
    // CREATION is set to today on each edit too, not only on a new record.
    TablePa->setDate(QStringLiteral("CREATION"), m_data.clock().today());
    HistoriqueAjout();
    ModeEcriturePa();
}

// After post, cancel and delete. Every write of the table layer is already on disk.
void PatientPanel::TablePaAfterPost()
{
    ModeLecturePa();
    // The warning is worked out from the SECU now stored, after post, cancel or delete alike.
    updateSecuWarning();
}

// --- derived displays ----------------------------------------------------------------------

void PatientPanel::EditPaNaissanceChange()
{
    // The age is read from the record's NAISSANCE, not from the edit's text, so a half-typed date
    // counts only once it has reached the field.
    m_agePanel->setText(
        PatientRules::ageText(TablePa->asDate(QStringLiteral("NAISSANCE")), m_data.clock().today()));
}

void PatientPanel::CheckBoxPaALDClick()
{
    m_host.aldChanged(hasAld());
}

void PatientPanel::updateSecuWarning()
{
    // An empty warning means the key raises no remark, and the label is hidden.
    const QString warning = PatientRules::secuWarning(TablePa->text(QStringLiteral("SECU")));
    LabelPaSecuAlerte->setText(warning);
    LabelPaSecuAlerte->setVisible(!warning.isEmpty());
}

void PatientPanel::DBComboBoxPaVilleChange()
{
    // A town with no code known leaves the postal code as it is.
    const QString code = m_data.postalCodeOf(DBComboBoxPaVille->currentText());
    if (code.isEmpty())
        return;
    // Only while the record is being edited does the code go into CP; in read mode it is shown in
    // the box alone and never stored.
    if (TablePa->isEditing())
        TablePa->setText(QStringLiteral("CP"), code);
    else
        EditPaCP->setText(code);
}

void PatientPanel::DBComboBoxPaProfExit()
{
    const QString value = DBComboBoxPaProf->currentText();
    // Nothing happens unless the rules take the typed value as a profession to learn, given the
    // list it already has.
    if (!PatientRules::isLearnedProfession(value, DBComboBoxPaProf->items()))
        return;
    DBComboBoxPaProf->addItem(value);
    // The whole list, new entry included, is handed back to the data module.
    m_data.setProfessions(DBComboBoxPaProf->items());
}

void PatientPanel::HistoriqueAjout()
{
    const QString nom = TablePa->text(QStringLiteral("NOM"));
    const QString prenom = TablePa->text(QStringLiteral("PRENOM"));
    const QString entry = PatientRules::historyEntry(nom, prenom);
    // The check is only against the entry shown, the one last added: editing one patient twice in
    // a row adds it once, but A, B, A adds three entries.
    if (nom.isEmpty() || entry == ComboBoxPa->currentText())
        return;
    // The names go with the entry: a surname with a space in it is found again as it is.
    ComboBoxPa->addItem(entry, QStringList{nom, prenom});
    ComboBoxPa->setCurrentIndex(ComboBoxPa->count() - 1);
}

void PatientPanel::ComboBoxPaClick(int index)
{
    PatientRules::HistoryName name;
    // An item without the two names falls back to splitting its text.
    const QStringList names = ComboBoxPa->itemData(index).toStringList();
    if (names.size() == 2)
        name = {names.at(0), names.at(1)};
    else
        name = PatientRules::splitHistoryEntry(ComboBoxPa->itemText(index));
    LocateOptions partial;
    partial.partialKey = true;
    // Without a patient found for the surname, the cursor stays where locate left it and no walk
    // follows.
    if (!TablePa->locate({QStringLiteral("NOM")}, {name.surname}, partial))
        return;
    // Among the patients of that surname that follow, the one with exactly that name; stops at
    // another surname or at the end of the table. The list sorts names without case or accents,
    // so "DUPONT" and "Dupont" mingle there: the walk goes over the names that sort alike.
    const QString sortedAs = Fields::foldedKey(name.surname);
    // Example: with "Dupont Anne", "DUPONT Marc" and "Dupont Marc" in that order, a search for
    // Dupont Marc passes the first two, whose folded surnames match, and stops on the third; with
    // no exact match the walk stops on the first other surname or at the end.
    while (!(TablePa->text(QStringLiteral("PRENOM")) == name.firstName
             && TablePa->text(QStringLiteral("NOM")) == name.surname)
           && Fields::foldedKey(TablePa->text(QStringLiteral("NOM"))) == sortedAs) {
        TablePa->next();
        if (TablePa->eof())
            break;
    }
}


// --- function keys -------------------------------------------------------------------------

void PatientPanel::MenuTablePaInsertClick()
{
    // Each key acts only where it makes sense: insert unless already inserting, edit unless
    // already editing, post and cancel only while editing.
    if (TablePa->state() != Cursor::State::Insert)
        TablePa->insert();
}

void PatientPanel::MenuTablePaEditClick()
{
    if (!TablePa->isEditing())
        TablePa->edit();
}

void PatientPanel::MenuTablePaPostClick()
{
    if (TablePa->isEditing())
        TablePa->post();
}

void PatientPanel::MenuTablePaCancelClick()
{
    if (TablePa->isEditing())
        TablePa->cancel();
}

bool PatientPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Opening the box's drop-down list moves focus with PopupFocusReason; that is not taken as
    // leaving the box.
    if (event->type() == QEvent::FocusOut && watched == DBComboBoxPaProf
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        guarded(this, [this] { DBComboBoxPaProfExit(); });
    // The event always goes on to QFrame, so the combo box still gets its own focus-out.
    return QFrame::eventFilter(watched, event);
}
