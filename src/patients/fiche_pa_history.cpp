// The history list of patients modified during the run, and deleting a patient.
#include "patients/fiche_pa.h"

#include "data/cursor.h"
#include "widgets/windowrequests.h"
#include "data/datamodule.h"
#include "data/record.h"
#include "rules/patientrules.h"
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
    // Among the patients of that surname that follow, the one with exactly that name; stops at
    // another surname or at the end of the table. The list sorts names without case or accents,
    // so "DUPONT" and "Dupont" mingle there: the walk goes over the names that sort alike.
    const QString sortedAs = Fields::foldedKey(name.surname);
    while (!(TablePa->text(QStringLiteral("PRENOM")) == name.firstName
             && TablePa->text(QStringLiteral("NOM")) == name.surname)
           && Fields::foldedKey(TablePa->text(QStringLiteral("NOM"))) == sortedAs) {
        TablePa->next();
        if (TablePa->eof())
            break;
    }
}

// Deleting a patient asks its own question, which names what belongs to the patient.
void TFichePa::DBNavigatorPaDeleteClick()
{
    if (!TablePa->isOpen() || TablePa->isEmpty() || TablePa->isEditing())
        return;
    const DataModule::PatientRecords records = m_data.currentPatientRecords();
    const QString question =
        PatientRules::deletionQuestion(records.consultations, records.letters, records.results);
    // "Non" by default: one Enter must not erase a whole medical file.
    if (!MessageBox::askYesNoDefaultNo(this, question))
        return;
    m_data.deleteCurrentPatient();
}
