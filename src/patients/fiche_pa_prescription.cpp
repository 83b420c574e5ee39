// What the patient window shows of the current consultation, for the prescription editor.
#include "patients/fiche_pa.h"

#include "data/cursor.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"

PrescriptionLayout::Consultation TFichePa::shownConsultation() const
{
    // Each treatment read as its box shows it in the window as designed, whether or not the
    // consultation page has been shown: resizing never changes a prescription.
    PrescriptionLayout::Consultation c;
    c.date = DBEditDateCon->text();
    c.name = EditPaNom->text();
    c.firstName = EditPaPrenom->text();
    c.ald = CheckBoxPaALD->isChecked();
    c.treatment = shownLines(c.ald ? DBMemoConTTTHALD : DBMemoConTTT);
    c.treatmentAld = shownLines(DBMemoConTTTALD);
    c.qsp = DBComboBoxQSPCon->currentText();
    c.patientNumber = TablePa->isEmpty() ? 0 : TablePa->asInt(QStringLiteral("NUMPATIENT"));
    c.consultationId = TableCon->isEmpty() ? 0 : TableCon->record().rowId();
    return c;
}

WindowRequests::PatientShown TFichePa::patientShown() const
{
    return {isVisible(), EditPaNom->text(), EditPaPrenom->text(), CheckBoxPaCMU->isChecked()};
}
