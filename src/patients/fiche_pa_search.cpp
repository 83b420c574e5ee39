// The patient list: type-ahead search and the two orders.
#include "patients/fiche_pa.h"

#include "data/cursor.h"
#include "widgets/dbgrid.h"

#include <QAction>
#include <QLineEdit>

namespace {
const QString NameIndex = QStringLiteral("INDNOM");
} // namespace

// Name order, with the birth date in the third column. Only a real change of order re-reads
// the list, so that searching stays a key search.
void TFichePa::setNameOrder()
{
    MenuparNom->setChecked(true);
    if (TablePa->indexName() == NameIndex)
        return;
    TablePa->setIndexName(NameIndex);
    DBGridPa->setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom")},
                          {QStringLiteral("PRENOM"), QStringLiteral("Prénom")},
                          {QStringLiteral("NAISSANCE"), QStringLiteral("Né(e) le")}});
    sizeListColumns();
}

void TFichePa::MenuparNomClick()
{
    setNameOrder();
}

void TFichePa::MenuparNumClick()
{
    MenuparNum->setChecked(true);
    if (TablePa->indexName().isEmpty())
        return;
    TablePa->setIndexName(QString());
    DBGridPa->setColumns({{QStringLiteral("NOM"), QStringLiteral("Nom")},
                          {QStringLiteral("PRENOM"), QStringLiteral("Prénom")},
                          {QStringLiteral("CREATION"), QStringLiteral("Modifié")}});
    sizeListColumns();
}

void TFichePa::EditRechercheChange()
{
    setNameOrder();
    TablePa->findNearest({EditRecherche->text()});
}
