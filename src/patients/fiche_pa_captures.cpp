// The four captures: what the patient window shows, typed changes included, gathered for the
// capture rules and appended to the notepad, which stays where it is.
#include "patients/fiche_pa.h"

#include "app/program.h"
#include "patients/captures.h"
#include "patients/fiche_pa_documentpage.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/designedwidths.h"
#include "widgets/memolines.h"

QStringList TFichePa::shownLines(const DBMemo *memo) const
{
    // Lines broken at the width the memo has in the window as designed, so that a capture
    // does not change with the window's size.
    const int width = m_designedWidths ? m_designedWidths->width(memo) : memo->width();
    return MemoLines::displayedLines(memo->toPlainText(), memo->font(), MemoLines::textWidth(*memo, width));
}

void TFichePa::appendCapture(const QStringList &lines)
{
    m_program.appendToNotepad(lines);
}

void TFichePa::ToolButtonCapturerClick()
{
    Captures::PatientView v;
    v.nom = EditPaNom->text();
    v.prenom = EditPaPrenom->text();
    v.naissance = EditPaNaissance->maskedText();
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
    v.chron = shownLines(DBMemoChron);
    v.chronAld = shownLines(DBMemoChronALD);
    v.chronHald = shownLines(DBMemoChronHALD);
    v.atcdMed = shownLines(DBMemoATCDMed);
    v.atcdChir = shownLines(DBMemoATCDChir);
    v.allergies = shownLines(DBMemoAllergie);
    v.intolerances = shownLines(DBMemoInto);
    v.vaccins = shownLines(DBMemoVaccin);
    v.divers = shownLines(DBMemoDivers);
    appendCapture(Captures::patient(v, m_program.notepadIsEmpty()));
}

void TFichePa::ToolButtonCapturerConClick()
{
    Captures::ConsultationView v;
    v.ald = patientHasAld();
    v.date = DBEditDateCon->text();
    v.motif = DBEditMotifCon->text();
    v.exam = shownLines(DBMemoExam);
    v.ttt = shownLines(v.ald ? DBMemoConTTTHALD : DBMemoConTTT);
    v.tttAld = shownLines(DBMemoConTTTALD);
    appendCapture(Captures::consultation(v, m_program.notepadIsEmpty()));
}

namespace {

Captures::DocumentView documentView(const TFichePa_DocumentPage &page, const QStringList &text)
{
    Captures::DocumentView v;
    v.date = page.date->text();
    // The read-mode box shows the stored author, a choice of the drop-down included.
    v.auteur = page.authorBox->currentText();
    v.type = page.type->currentText();
    v.alerte = page.alert->checkState();
    v.texte = text;
    return v;
}

} // namespace

void TFichePa::ToolButtonCapturerCourClick()
{
    appendCapture(Captures::letter(documentView(*m_cour, shownLines(m_cour->text)), m_program.notepadIsEmpty()));
}

void TFichePa::ToolButtonCapturerLaboClick()
{
    appendCapture(Captures::result(documentView(*m_labo, shownLines(m_labo->text)), m_program.notepadIsEmpty()));
}
