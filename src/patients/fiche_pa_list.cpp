// The patient list: type-ahead search, the two orders, and deleting a patient.
#include "patients/fiche_pa_list.h"

#include "data/cursor.h"
#include "data/datamodule.h"
#include "data/datasource.h"
#include "patients/fiche_pa_util.h"
#include "rules/patientrules.h"
#include "widgets/dbgrid.h"
#include "widgets/dbnavigator.h"
#include "widgets/messagebox.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace FichePaUtil;

namespace {
// The table index for name order. An empty index name means number order, as MenuparNumClick sets
// it.
const QString NameIndex = QStringLiteral("INDNOM");
} // namespace

// TablePa is the data module's patients cursor. The list sets two of its events and clears them in
// the destructor, so the cursor never calls into a destroyed list.
PatientList::PatientList(DataModule &dataModule, QAction *byName, QAction *byNumber, QWidget *parent)
    : QWidget(parent), m_data(dataModule), TablePa(dataModule.patients()), MenuparNom(byName), MenuparNum(byNumber)
{
    setObjectName(QStringLiteral("PanelListePa"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    EditRecherche = hinted(named(new QLineEdit(this), "EditRecherche"), "Entrer le nom d'un patient");
    // Every keystroke in the search field runs a search, through guarded.
    connect(EditRecherche, &QLineEdit::textChanged, this, [this] { guarded(this, [this] { EditRechercheChange(); }); });
    column->addWidget(EditRecherche);
    DBGridPa = hinted(named(new DBGrid(this), "DBGridPa"), "Choisir un patient");
    // The grid is read-only; patients are changed on the record, not in the list.
    DBGridPa->setReadOnly(true);
    // The patient list reads its keys when the window first shows, not at start-up.
    DBGridPa->readRowsWhenShown();
    DBGridPa->setDataSource(m_data.patientsSource());
    DBGridPa->setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom")},
                          {QStringLiteral("PRENOM"), QStringLiteral("Prénom")},
                          {QStringLiteral("NAISSANCE"), QStringLiteral("Né(e) le")}});
    DBGridPa->horizontalHeader()->setStretchLastSection(true);
    sizeListColumns();
    column->addWidget(DBGridPa, 1);
    DBNavigatorPa = named(new DBNavigator(this), "DBNavigatorPa");
    DBNavigatorPa->setDataSource(m_data.patientsSource());
    DBNavigatorPa->setHints(navigatorHints(QStringLiteral("patient"), false,
                                           {QStringLiteral("F1"), QStringLiteral("F2"), QStringLiteral("F3"),
                                            QStringLiteral("F4")}));
    // Deleting a patient asks its own question, which names what belongs to the patient.
    QToolButton *remove = DBNavigatorPa->button(DBNavigator::Button::Delete);
    // Removes the navigator's own delete handling from the button, so that the custom question
    // below is the only thing a click runs.
    disconnect(remove, &QToolButton::clicked, DBNavigatorPa, nullptr);
    connect(remove, &QToolButton::clicked, this, [this] { guarded(this, [this] { DBNavigatorPaDeleteClick(); }); });
    column->addWidget(DBNavigatorPa);
    TablePa->events.beforeInsert.set([this](Cursor &) { TablePaBeforeInsert(); });
    TablePa->events.beforeDelete.set([this](Cursor &) { TablePaBeforeDelete(); });
}

PatientList::~PatientList()
{
    TablePa->events.beforeInsert.clear();
    TablePa->events.beforeDelete.clear();
}

QList<QWidget *> PatientList::tabChain() const
{
    // The order in which Tab moves through the list: search field, then grid.
    return {EditRecherche, DBGridPa};
}

void PatientList::focusSearch()
{
    EditRecherche->setFocus();
}

// A whole surname and first name in the list, however long, and the date beside them.
void PatientList::sizeListColumns()
{
    const QFontMetrics metrics = DBGridPa->fontMetrics();
    // The padding is two spaces plus 6 pixels. The name columns are sized from long sample names.
    // The date column must fit both the date sample and the bold header text, plus two paddings.
    const int pad = 2 * metrics.horizontalAdvance(QLatin1Char(' ')) + 6;
    const int nom = metrics.horizontalAdvance(QStringLiteral("BERNARD-LEFEBVRE")) + pad;
    const int prenom = metrics.horizontalAdvance(QStringLiteral("Jean-Christophe")) + pad;
    QFont bold = DBGridPa->horizontalHeader()->font();
    bold.setBold(true);
    const int third = std::max(metrics.horizontalAdvance(QStringLiteral("00/00/00")),
                               QFontMetrics(bold).horizontalAdvance(QStringLiteral("Né(e) le")))
                      + 2 * pad;
    QHeaderView *header = DBGridPa->horizontalHeader();
    header->resizeSection(0, nom);
    header->resizeSection(1, prenom);
    header->setMinimumSectionSize(third);
    // The grid's minimum width adds the frame on both sides, the vertical header (counted as at
    // least 16 pixels) and a scroll bar to the three columns.
    const int frame = 2 * DBGridPa->frameWidth() + std::max(DBGridPa->verticalHeader()->sizeHint().width(), 16)
                      + DBGridPa->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    DBGridPa->setMinimumWidth(nom + prenom + third + frame);
}

// Name order, with the birth date in the third column. Only a real change of order re-reads
// the list, so that searching stays a key search.
void PatientList::setNameOrder()
{
    MenuparNom->setChecked(true);
    // When name order is already set, the method only updates the check mark, so the list is not
    // re-read on every search keystroke.
    if (TablePa->indexName() == NameIndex)
        return;
    TablePa->setIndexName(NameIndex);
    DBGridPa->setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom")},
                          {QStringLiteral("PRENOM"), QStringLiteral("Prénom")},
                          {QStringLiteral("NAISSANCE"), QStringLiteral("Né(e) le")}});
    sizeListColumns();
}

void PatientList::MenuparNomClick()
{
    setNameOrder();
}

void PatientList::MenuparNumClick()
{
    MenuparNum->setChecked(true);
    // An empty index name is number order, so nothing is re-read when it is already set.
    if (TablePa->indexName().isEmpty())
        return;
    TablePa->setIndexName(QString());
    // In number order the third column shows CREATION, which edits reset to the date of the
    // change.
    DBGridPa->setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom")},
                          {QStringLiteral("PRENOM"), QStringLiteral("Prénom")},
                          {QStringLiteral("CREATION"), QStringLiteral("Modifié")}});
    sizeListColumns();
}

void PatientList::EditRechercheChange()
{
    setNameOrder();
    // Name order is set first so that findNearest searches the text on the name index and lands on
    // the nearest name.
    TablePa->findNearest({EditRecherche->text()});
}

void PatientList::TablePaBeforeInsert()
{
    setNameOrder();
}

void PatientList::TablePaBeforeDelete()
{
    EditRecherche->setFocus();
}

// Deleting a patient asks its own question, which names what belongs to the patient.
void PatientList::DBNavigatorPaDeleteClick()
{
    // Does nothing when the table is closed, has no patients, or the current record is being
    // edited.
    if (!TablePa->isOpen() || TablePa->isEmpty() || TablePa->isEditing())
        return;
    const DataModule::PatientRecords records = m_data.currentPatientRecords();
    // The question is built from the number of consultations, letters and results that the data
    // module counts for the current patient.
    const QString question =
        PatientRules::deletionQuestion(records.consultations, records.letters, records.results);
    // "Non" by default: one Enter must not erase a whole medical file.
    if (!MessageBox::askYesNoDefaultNo(this, question))
        return;
    // Deletion goes through the data module, not the navigator.
    m_data.deleteCurrentPatient();
}
