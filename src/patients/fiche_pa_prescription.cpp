// What the patient window shows of the current consultation, for the prescription editor.
#include "patients/fiche_pa.h"

#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/memolines.h"

#include <algorithm>

PrescriptionLayout::Consultation TFichePa::shownConsultation() const
{
    // The treatment boxes share one column: the width of the one on screen is the width of all,
    // taken at the window's designed size so that resizing never changes a prescription.
    int width = 0;
    for (const DBMemo *memo : {DBMemoConTTT, DBMemoConTTTALD, DBMemoConTTTHALD})
        if (memo->isVisibleTo(this) || width == 0)
            width = std::max(width, designedWidth(memo));
    auto lines = [width](const DBMemo *memo) {
        return MemoLines::displayedLines(memo->toPlainText(), memo->font(), MemoLines::textWidth(*memo, width));
    };
    PrescriptionLayout::Consultation c;
    c.date = DBEditDateCon->text();
    c.name = EditPaNom->text();
    c.firstName = EditPaPrenom->text();
    c.ald = CheckBoxPaALD->isChecked();
    c.treatment = lines(c.ald ? DBMemoConTTTHALD : DBMemoConTTT);
    c.treatmentAld = lines(DBMemoConTTTALD);
    c.qsp = DBComboBoxQSPCon->currentText();
    return c;
}

Program::PatientShown TFichePa::patientShown() const
{
    return {isVisible(), EditPaNom->text(), EditPaPrenom->text(), CheckBoxPaCMU->isChecked()};
}
