// The four captures: what the patient window shows, typed changes included, gathered for the
// capture rules and appended to the notepad, which stays where it is.
#include "patients/fiche_pa.h"

#include "widgets/windowrequests.h"
#include "data/cursor.h"
#include "data/datasource.h"
#include "rules/captures.h"
#include "patients/fiche_pa_documentpage.h"
#include "widgets/dbcheckbox.h"
#include "widgets/dbcombobox.h"
#include "widgets/dbedit.h"
#include "widgets/dbmemo.h"
#include "widgets/designedwidths.h"
#include "widgets/messagebox.h"
#include "widgets/memolines.h"

QStringList TFichePa::shownLines(const DBMemo *memo) const
{
    // Lines broken as the memo shows them in the window as designed, so that a capture does not
    // change with the window's size nor with the pages shown so far.
    return shownLines(memo, memo->toPlainText());
}

QStringList TFichePa::shownLines(const DBMemo *memo, const QString &text) const
{
    return MemoLines::shownLines(*memo, text, m_designedWidths ? m_designedWidths->size(memo) : memo->size());
}

void TFichePa::appendCapture(const QStringList &lines)
{
    m_requests.appendToNotepad(lines);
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
    appendCapture(Captures::patient(v, m_requests.notepadIsEmpty()));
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
    appendCapture(Captures::consultation(v, m_requests.notepadIsEmpty()));
}

// The letter or result to capture: as its page shows it, typed changes included; from a page not
// on show, whose controls follow no record, as stored in the current record of its table. None
// when the patient has no such record.
std::optional<Captures::DocumentView> TFichePa::documentToCapture(const DocumentPage &page) const
{
    const Cursor &table = *page.table;
    if (!table.isOpen() || (table.isEmpty() && !table.isEditing()))
        return std::nullopt;
    Captures::DocumentView v;
    if (page.source->isEnabled()) {
        v.date = page.date->text();
        // The read-mode box shows the stored author, a choice of the drop-down included.
        v.auteur = page.authorBox->currentText();
        v.type = page.type->currentText();
        v.alerte = page.alert->checkState();
        v.texte = shownLines(page.text);
        return v;
    }
    v.date = table.text(page.field("DATE"));
    v.auteur = table.text(page.field("AUTEUR"));
    v.type = table.text(page.field("TYPE"));
    const QString mark = page.field("MARQ");
    v.alerte = table.isNull(mark) ? Qt::PartiallyChecked : table.asBool(mark) ? Qt::Checked : Qt::Unchecked;
    v.texte = shownLines(page.text, table.text(page.field("TEXT")));
    return v;
}

void TFichePa::ToolButtonCapturerCourClick()
{
    const std::optional<Captures::DocumentView> letter = documentToCapture(*m_cour);
    if (!letter) {
        MessageBox::information(this, QStringLiteral("Capture"), QStringLiteral("Ce patient n'a aucun courrier à capturer."));
        return;
    }
    appendCapture(Captures::letter(*letter, m_requests.notepadIsEmpty()));
}

void TFichePa::ToolButtonCapturerLaboClick()
{
    const std::optional<Captures::DocumentView> result = documentToCapture(*m_labo);
    if (!result) {
        MessageBox::information(this, QStringLiteral("Capture"), QStringLiteral("Ce patient n'a aucun examen à capturer."));
        return;
    }
    appendCapture(Captures::result(*result, m_requests.notepadIsEmpty()));
}
