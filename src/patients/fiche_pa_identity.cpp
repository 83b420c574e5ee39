// The patient record: read and write modes, the events of the patient table, and what is
// derived from the record (age, ALD layout, postal code, learned professions, the check of
// the social-security key).
#include "patients/fiche_pa.h"

#include "widgets/windowrequests.h"
#include "data/clock.h"
#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/datasource.h"
#include "rules/patientrules.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/guard.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QValidator>

namespace {

const QColor WriteColour(176, 176, 255);

// Places 6 and 7 of the number take digits, or "2A"/"2B" for Corsica.
class SecuValidator : public QValidator
{
public:
    using QValidator::QValidator;
    // Reads only places 6 and 7. When the input is shorter, a missing place is passed on as a
    // space, so a partial number is judged by what secuDepartmentAcceptable says of a space. The
    // result is only ever Acceptable or Invalid, never Intermediate.
    State validate(QString &input, int &) const override
    {
        const QChar sixth = input.size() > 5 ? input.at(5) : QChar(u' ');
        const QChar seventh = input.size() > 6 ? input.at(6) : QChar(u' ');
        return PatientRules::secuDepartmentAcceptable(sixth, seventh) ? Acceptable : Invalid;
    }
};

// Copies the widget's palette and changes only its Base role, so text and the other roles stay as
// they were.
void setBaseColour(QWidget *w, const QColor &colour)
{
    QPalette palette = w->palette();
    palette.setColor(QPalette::Base, colour);
    w->setPalette(palette);
}

} // namespace

// Changes only places 5 and 6 of the existing mask (the sixth and seventh, counted from zero), so
// every other place keeps its rule. The validator is made a child of the edit, which therefore
// owns it.
void TFichePa::setupSecuEdit()
{
    EditMask mask = EditPaSecu->editMask();
    mask.places[5] = QStringLiteral(">N");
    mask.places[6] = QStringLiteral("N");
    EditPaSecu->setEditMask(mask);
    EditPaSecu->setValidator(new SecuValidator(EditPaSecu));
}

// The afterPost, afterCancel and afterDelete events share one handler, which returns the record to
// read mode. A dataChanged signal with an empty field name is treated as a change to every field,
// so the age and the social-security warning are redone when the record moves as well as when
// their own field is edited.
void TFichePa::wireTableEvents()
{
    Cursor::Events &pa = TablePa->events;
    pa.beforeInsert.set([this](Cursor &) { TablePaBeforeInsert(); });
    pa.onNewRecord.set([this](Cursor &) { TablePaNewRecord(); });
    pa.afterInsert.set([this](Cursor &) { TablePaAfterInsert(); });
    pa.afterEdit.set([this](Cursor &) { TablePaAfterEdit(); });
    {
        const Cursor::Handler handler = [this](Cursor &) { TablePaAfterPost(); };
        pa.afterPost.set(handler);
        pa.afterCancel.set(handler);
        pa.afterDelete.set(handler);
    }
    pa.beforeDelete.set([this](Cursor &) { TablePaBeforeDelete(); });
    connect(DataSourcePa, &DataSource::dataChanged, this, [this](const QString &field) {
        if (field.isEmpty() || field == QLatin1String("NAISSANCE"))
            EditPaNaissanceChange();
        if (field.isEmpty() || field == QLatin1String("SECU"))
            updateSecuWarning();
    });
}

// --- modes ---------------------------------------------------------------------------------

struct TFichePa::ModeControls
{
    // Controls are grouped by type because each type has its own setReadOnly. The two sex boxes
    // are not in any group.
    QList<QLineEdit *> edits;
    QList<DBCheckBox *> boxes;
    QList<DBComboBox *> lists;
    QList<DBMemo *> memos;
};

TFichePa::ModeControls TFichePa::modeControls() const
{
    return {{EditPaNom, EditPaPrenom, EditPaNaissance, EditPaAdresse, EditPaCP, EditPaTel1, EditPaTel2,
             EditPaSecu, DBEditAssNom, DBEditAssPrenom},
            {CheckBoxPaALD, CheckBoxPaCMU},
            {DBComboBoxPaVille, DBComboBoxQSP, DBComboBoxPaCivil, DBComboBoxPaProf},
            {DBMemoChron, DBMemoChronALD, DBMemoChronHALD, DBMemoATCDMed, DBMemoATCDChir, DBMemoAllergie,
             DBMemoInto, DBMemoVaccin, DBMemoDivers}};
}

void TFichePa::applyMode(bool writing) const
{
    const ModeControls c = modeControls();
    // In read mode each control takes the Base colour of the application palette for its own
    // widget class, which undoes the write colour instead of keeping a colour saved earlier.
    auto colour = [writing](QWidget *x) {
        setBaseColour(x, writing ? WriteColour : QApplication::palette(x).color(QPalette::Base));
    };
    for (QLineEdit *e : c.edits) {
        e->setReadOnly(!writing);
        colour(e);
    }
    for (DBCheckBox *b : c.boxes) {
        b->setReadOnly(!writing);
        colour(b);
    }
    for (DBComboBox *l : c.lists) {
        l->setReadOnly(!writing);
        colour(l);
    }
    for (DBMemo *m : c.memos) {
        m->setReadOnly(!writing);
        colour(m);
    }
    // The sex boxes follow the mode but never change colour.
    DBCheckBoxMas->setReadOnly(!writing);
    DBCheckBoxFem->setReadOnly(!writing);
}

void TFichePa::ModeLecturePa()
{
    applyMode(false);
}

void TFichePa::ModeEcriturePa()
{
    applyMode(true);
}

// --- events of the patient table -----------------------------------------------------------

void TFichePa::TablePaBeforeInsert()
{
    // Puts the list in name order before a new record is inserted.
    setNameOrder();
}

void TFichePa::TablePaNewRecord()
{
    EditPaNom->setFocus();
    // The new record's CREATION date is set from the data module's clock, not the system date.
    TablePa->setDate(QStringLiteral("CREATION"), m_data.clock().today());
    // A new patient has no ALD nor CMU until the doctor says so.
    TablePa->setBool(QStringLiteral("ALD"), false);
    TablePa->setBool(QStringLiteral("AML"), false);
}

void TFichePa::TablePaAfterInsert()
{
    // HistoriqueAjout skips a record whose surname is still empty, and an entry equal to the one
    // currently shown.
    HistoriqueAjout();
    ModeEcriturePa();
}

void TFichePa::TablePaAfterEdit()
{
    // Each edit resets CREATION to today, so the date shown under "Modifié" in number order is the
    // date of the last edit.
    TablePa->setDate(QStringLiteral("CREATION"), m_data.clock().today());
    HistoriqueAjout();
    ModeEcriturePa();
}

// After post, cancel and delete. Every write of the table layer is already on disk.
void TFichePa::TablePaAfterPost()
{
    ModeLecturePa();
    // Redone here because a cancel can bring the stored number back after the field was changed.
    updateSecuWarning();
}

void TFichePa::TablePaBeforeDelete()
{
    // The focus goes to the search field before the record is removed.
    EditRecherche->setFocus();
}

// --- derived displays ----------------------------------------------------------------------

void TFichePa::EditPaNaissanceChange()
{
    // Status panel 1 shows the age worked out from NAISSANCE and the data module's clock.
    statusPanel(1)->setText(
        PatientRules::ageText(TablePa->asDate(QStringLiteral("NAISSANCE")), m_data.clock().today()));
}

void TFichePa::CheckBoxPaALDClick()
{
    const bool ald = CheckBoxPaALD->checkState() == Qt::Checked;
    showAldLayout(ald);
    // Exchanging is offered only when ALD is checked and a consultation is being edited.
    // Unchecking ALD turns both the tool button and the menu entry off.
    const bool exchange = ald && TableCon->isEditing();
    ToolButtonEchange->setEnabled(exchange);
    setEntryEnabled(MenuInverserALD, exchange);
}

void TFichePa::showAldLayout(bool ald)
{
    // Without ALD there is one chronic-illness memo and one treatment memo. With ALD each is
    // replaced by a pair, for ALD and non-ALD, together with its labels.
    LabelChron->setVisible(!ald);
    DBMemoChron->setVisible(!ald);
    for (QWidget *w : std::initializer_list<QWidget *>{LabelChronALD, DBMemoChronALD, LabelChronHALD, DBMemoChronHALD})
        w->setVisible(ald);
    LabelConTTT->setVisible(!ald);
    DBMemoConTTT->setVisible(!ald);
    for (QWidget *w : std::initializer_list<QWidget *>{LabelConTTTALD, DBMemoConTTTALD, LabelConTTTHALD, DBMemoConTTTHALD})
        w->setVisible(ald);
}

void TFichePa::updateSecuWarning()
{
    const QString warning = PatientRules::secuWarning(TablePa->text(QStringLiteral("SECU")));
    LabelPaSecuAlerte->setText(warning);
    // An empty warning hides the label altogether.
    LabelPaSecuAlerte->setVisible(!warning.isEmpty());
}

void TFichePa::DBComboBoxPaVilleChange()
{
    const QString code = m_data.postalCodeOf(DBComboBoxPaVille->currentText());
    if (code.isEmpty())
        return;
    // While the record is being edited, the code goes into the table's CP field. Otherwise it only
    // fills the edit and is not stored.
    if (TablePa->isEditing())
        TablePa->setText(QStringLiteral("CP"), code);
    else
        EditPaCP->setText(code);
}

void TFichePa::DBComboBoxPaProfExit()
{
    const QString value = DBComboBoxPaProf->currentText();
    // Only a value that isLearnedProfession accepts against the present items is added. After
    // that, the whole list is saved through the data module.
    if (!PatientRules::isLearnedProfession(value, DBComboBoxPaProf->items()))
        return;
    DBComboBoxPaProf->addItem(value);
    m_data.setProfessions(DBComboBoxPaProf->items());
}

// The window's menu keys (Ctrl+Z standard prescriptions, Ctrl+C consultations, Ctrl+V
// vaccinations, Ctrl+A act...) beat a text control's own keys, in a field being written too;
// undo and the clipboard stay on the fields' context menus.
void TFichePa::giveShortcutsPriority()
{
    // Watches only the line edits, plain-text edits and item views that exist at the time of the
    // call; controls created later are not watched.
    for (QWidget *w : findChildren<QWidget *>())
        if (qobject_cast<QLineEdit *>(w) || qobject_cast<QPlainTextEdit *>(w) || qobject_cast<QAbstractItemView *>(w))
            w->installEventFilter(this);
}

bool TFichePa::isMenuKey(const QKeyEvent &key) const
{
    // Compares the full key combination, including modifiers, with each action's shortcut; actions
    // without a shortcut are skipped.
    const QKeySequence pressed(key.keyCombination());
    for (const QAction *action : findChildren<QAction *>())
        if (!action->shortcut().isEmpty() && action->shortcut() == pressed)
            return true;
    return false;
}

bool TFichePa::eventFilter(QObject *watched, QEvent *event)
{
    // ShortcutOverride is checked as well as KeyPress because a text control claims keys such as
    // Ctrl+Z and Ctrl+C at that stage.
    const bool key = event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress;
    if (key && isMenuKey(*static_cast<QKeyEvent *>(event))) {
        // Not overridden, the key goes to the menu entry; one disabled for now leaves the
        // field untouched too.
        event->setAccepted(event->type() == QEvent::KeyPress);
        // Returning true for both event types keeps the watched field from ever seeing the key.
        return true;
    }
    // A focus loss caused by the combo's own popup opening is not treated as leaving the
    // profession field.
    if (event->type() == QEvent::FocusOut && watched == DBComboBoxPaProf
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        guarded(this, [this] { DBComboBoxPaProfExit(); });
    // Every event also goes through documentPagesFilter before the base class handles it.
    documentPagesFilter(watched, event);
    return QMainWindow::eventFilter(watched, event);
}
