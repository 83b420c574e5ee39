// The standard medications and prescriptions page of the main window.
#include "app/settings/prescriptionlistspage.h"

#include "data/cursor.h"
#include "data/datamodule.h"
#include "widgets/dbedit.h"
#include "widgets/dbgrid.h"
#include "widgets/dbnavigator.h"
#include "widgets/guard.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// The list of labels and its navigator, on the left of a tab.
QVBoxLayout *labelList(QWidget *tab, const char *gridName, const char *navigatorName, DataSource *source,
                       const char *field)
{
    // Builds a column with a read-only grid over one field of the source, and a navigator under
    // it. Both are bound to the same DataSource as the form's edits, so choosing a row in the grid
    // or moving with the navigator changes the record those edits show.
    auto *column = new QVBoxLayout;
    auto *grid = new DBGrid(tab);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->setDataSource(source);
    grid->setColumns({{QString::fromLatin1(field), QStringLiteral("Libellés")}});
    // Labels are only chosen here; they are typed in the label edit of the form beside the list.
    grid->setReadOnly(true);
    grid->setToolTip(QStringLiteral("Choisir un libellé"));
    grid->horizontalHeader()->setStretchLastSection(true);
    column->addWidget(grid, 1);
    auto *navigator = new DBNavigator(tab);
    navigator->setObjectName(QString::fromLatin1(navigatorName));
    navigator->setDataSource(source);
    navigator->setHints(navigatorHints(QStringLiteral("libellé"), false));
    column->addWidget(navigator);
    return column;
}

} // namespace

// Builds two tabs of the same shape: a label list on the left and a form of edits bound to the
// same source on the right. It then links both OK buttons to one handler and sets the insert
// handlers that need the label edits created here.
PrescriptionListsPage::PrescriptionListsPage(QWidget *parent, DataModule &dataModule, BackToPlaque backToPlaque)
    : SettingsPage(parent, "PanelOrdoMed", 3, std::move(backToPlaque)), TableOrdo(dataModule.standardPrescriptions()),
      TableMed(dataModule.medications()), DataSourceOrdo(dataModule.standardPrescriptionsSource()),
      DataSourceMed(dataModule.medicationsSource())
{
    using MenuPages::addEdit;
    QVBoxLayout *page = MenuPages::column(this);
    PageControlOrdoMed = new QTabWidget(this);
    PageControlOrdoMed->setObjectName(QStringLiteral("PageControlOrdoMed"));
    page->addWidget(PageControlOrdoMed);

    // Standard medications.
    QPushButton *okMed = nullptr;
    {
        auto *tab = new QWidget(PageControlOrdoMed);
        auto *column = new QVBoxLayout(tab);
        auto *row = new QHBoxLayout;
        column->addLayout(row, 1);
        // The stretch factors split the row two to three: the list gets two fifths of the width
        // and the form three fifths.
        row->addLayout(labelList(tab, "DBGridMed", "DBNavigatorMenuMed", DataSourceMed, "LIBELLE"), 2);
        auto *form = new QFormLayout;
        // Kept so that TableMedBeforeInsert can give it the focus.
        DBEditMedLibel = addEdit(form, QStringLiteral("Libellé"), "DBEditMedLibel", DataSourceMed, "LIBELLE");
        addEdit(form, QStringLiteral("Nom/DCI"), "DBEditMedNom", DataSourceMed, "NOM");
        addEdit(form, QStringLiteral("Présentation"), "DBEditMedPres", DataSourceMed, "PRESENTATION");
        addEdit(form, QStringLiteral("Posologie"), "DBEditMedPoso", DataSourceMed, "POSOLOGIE");
        addEdit(form, QStringLiteral("Durée"), "DBEditMedDuree", DataSourceMed, "DUREE");
        addEdit(form, QStringLiteral("Remarque"), "DBEditMedRem", DataSourceMed, "REMARQUE");
        row->addLayout(form, 3);
        okMed = MenuPages::okButton(tab, "BitBtnMenuOKMed");
        column->addWidget(okMed, 0, Qt::AlignRight);
        PageControlOrdoMed->addTab(tab, QStringLiteral("Médicaments types"));
    }

    // Standard prescriptions, their ten medications in a scrolling box.
    QPushButton *okOrdo = nullptr;
    {
        auto *tab = new QWidget(PageControlOrdoMed);
        auto *column = new QVBoxLayout(tab);
        auto *row = new QHBoxLayout;
        column->addLayout(row, 1);
        row->addLayout(labelList(tab, "DBGridOrdo", "DBNavigatorMenuOrdo", DataSourceOrdo, "NOMORDO"), 2);
        // The box follows the area's width and only scrolls vertically, because the form has
        // thirteen rows of edits.
        ScrollBoxOrdo = new QScrollArea(tab);
        ScrollBoxOrdo->setObjectName(QStringLiteral("ScrollBoxOrdo"));
        ScrollBoxOrdo->setWidgetResizable(true);
        ScrollBoxOrdo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *box = new QWidget(ScrollBoxOrdo);
        auto *form = new QFormLayout(box);
        DBEditOrdoLibel = addEdit(form, QStringLiteral("Libellé"), "DBEditOrdoLibel", DataSourceOrdo, "NOMORDO");
        addEdit(form, QStringLiteral("Pathologie"), "DBEditOrdoPatho", DataSourceOrdo, "PATHOLOGIE");
        addEdit(form, QStringLiteral("QSP"), "DBEditOrdoQSP", DataSourceOrdo, "QSP");
        form->addRow(new QLabel(QStringLiteral("Médicaments"), box));
        // Creates edits DBEditOrdoMed0 to DBEditOrdoMed9 on fields MED0 to MED9, with captions
        // counted from one: i = 0 gives "1." on MED0, and i = 9 gives "10." on MED9.
        for (int i = 0; i < 10; ++i) {
            const QByteArray name = "DBEditOrdoMed" + QByteArray::number(i);
            const QByteArray field = "MED" + QByteArray::number(i);
            addEdit(form, QStringLiteral("%1.").arg(i + 1), name.constData(), DataSourceOrdo, field.constData(),
                    QStringLiteral("Médicament n° %1").arg(i + 1));
        }
        ScrollBoxOrdo->setWidget(box);
        row->addWidget(ScrollBoxOrdo, 3);
        okOrdo = MenuPages::okButton(tab, "BitBtnMenuOKOrdo");
        column->addWidget(okOrdo, 0, Qt::AlignRight);
        PageControlOrdoMed->addTab(tab, QStringLiteral("Ordonnances types"));
    }

    // Both buttons run the same handler, which asks about both tables, so OK on either tab also
    // settles what is pending on the other.
    for (QPushButton *ok : {okMed, okOrdo})
        connect(ok, &QPushButton::clicked, this, [this] { guarded(this, [this] { BitBtnMenuOKMedClick(); }); });
    // A new record in either table puts the focus on its label edit, so typing starts with the
    // label that the grid lists.
    TableMed->events.beforeInsert.set([this](Cursor &) { TableMedBeforeInsert(); });
    TableOrdo->events.beforeInsert.set([this](Cursor &) { TableOrdoBeforeInsert(); });
}

void PrescriptionListsPage::showPage()
{
    // Each opening starts on the medications tab, with the prescription box back at its top,
    // whatever the last visit left.
    PageControlOrdoMed->setCurrentIndex(0);
    ScrollBoxOrdo->verticalScrollBar()->setValue(0);
}

void PrescriptionListsPage::askToSave()
{
    // Prescriptions are asked about first, then medications; each question appears only when its
    // table has a record in edit.
    MenuPages::askToSave(this, TableOrdo, QStringLiteral(" Enregistrer les données 'Ordonnances' ?"));
    MenuPages::askToSave(this, TableMed, QStringLiteral(" Enregistrer les données 'Médicaments' ?"));
}

// Shared by both tabs' OK buttons.
void PrescriptionListsPage::BitBtnMenuOKMedClick()
{
    // A failed post stops here: the page stays open with the record in edit.
    askToSave();
    backToPlaque();
}

void PrescriptionListsPage::TableMedBeforeInsert()
{
    // Runs before the insert, so the label edit has the focus when the new record appears.
    DBEditMedLibel->setFocus();
}

void PrescriptionListsPage::TableOrdoBeforeInsert()
{
    DBEditOrdoLibel->setFocus();
}
