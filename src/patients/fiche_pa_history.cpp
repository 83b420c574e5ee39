// The history list of patients modified during the run, and deleting a patient.
#include "patients/fiche_pa.h"

#include "data/cursor.h"
#include "data/database.h"
#include "patients/patientrules.h"
#include "widgets/messagebox.h"

#include <QComboBox>

void TFichePa::HistoriqueAjout()
{
    const QString nom = TablePa->text(QStringLiteral("NOM"));
    const QString prenom = TablePa->text(QStringLiteral("PRENOM"));
    const QString entry = PatientRules::historyEntry(nom, prenom);
    if (nom.isEmpty() || entry == ComboBoxPa->currentText())
        return;
    // The names go with the entry: a surname with a space in it is found again as it is.
    ComboBoxPa->addItem(entry, QStringList{nom, prenom});
    ComboBoxPa->setCurrentIndex(ComboBoxPa->count() - 1);
}

void TFichePa::ComboBoxPaClick(int index)
{
    PatientRules::HistoryName name;
    const QStringList names = ComboBoxPa->itemData(index).toStringList();
    if (names.size() == 2)
        name = {names.at(0), names.at(1)};
    else
        name = PatientRules::splitHistoryEntry(ComboBoxPa->itemText(index));
    LocateOptions partial;
    partial.partialKey = true;
    if (!TablePa->locate({QStringLiteral("NOM")}, {name.surname}, partial))
        return;
    // Among the patients of that surname that follow, the one with that first name; stops at
    // another surname or at the end of the table.
    while (TablePa->text(QStringLiteral("PRENOM")) != name.firstName
           && TablePa->text(QStringLiteral("NOM")) == name.surname) {
        TablePa->next();
        if (TablePa->eof())
            break;
    }
}

// Consultations, letters and results belong to their patient only through its number, which
// is never given again: deleted with the patient, or the patient is kept.
void TFichePa::DBNavigatorPaDeleteClick()
{
    if (!TablePa->isOpen() || TablePa->isEmpty() || TablePa->isEditing())
        return;
    const qint64 number = TablePa->asInt(QStringLiteral("NUMPATIENT"));
    const int consultations = TableCon->recordCount();
    const int letters = TableCour->recordCount();
    const int results = TableLabo->recordCount();
    const bool owns = consultations + letters + results > 0;
    const QString question =
        owns ? QStringLiteral("Supprimer le patient et ses %1 consultations, %2 courriers et %3 examens ?")
                   .arg(consultations)
                   .arg(letters)
                   .arg(results)
             : QStringLiteral("Supprimer l'enregistrement ?");
    if (!MessageBox::askYesNo(this, question))
        return;
    Database &db = TablePa->database();
    const QStringList details = {TableCon->tableName(), TableCour->tableName(), TableLabo->tableName()};
    try {
        db.transaction([&] {
            for (const QString &table : details) {
                QSqlQuery q = db.prepare(QStringLiteral("DELETE FROM %1 WHERE NUMPATIENT = ?").arg(table));
                q.addBindValue(number);
                Database::exec(q);
            }
            TablePa->remove();
        });
    } catch (...) {
        // Nothing was deleted: the views read the tables again.
        TablePa->refresh();
        for (Cursor *detail : {TableCon, TableCour, TableLabo})
            detail->refresh();
        throw;
    }
    for (const QString &table : details)
        db.notifyWritten(table, nullptr);
}
