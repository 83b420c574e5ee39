#pragma once

#include <QString>
#include <QStringList>
#include <Qt>

// The four text captures of a patient file: what the patient window's controls show, turned
// into the lines appended to the notepad. Memos come as the lines they display.
namespace Captures {

// The patient's identity and history as the window shows them.
struct PatientView
{
    QString nom;
    QString prenom;
    QString naissance;          // masked text, "  /  /  " when empty
    Qt::CheckState sexe = Qt::PartiallyChecked; // the box "Mas.": checked M, unchecked F, grey none
    QString adresse;
    QString cp;
    QString ville;
    QString tel1;               // masked text, 14 spaces when empty
    QString tel2;
    QString assNom;
    QString assPrenom;
    bool ald = false;
    bool cmu = false;
    QString secu;               // masked text, "             -  " when empty
    QString etatCivil;
    QString profession;
    // Displayed lines of the memos.
    QStringList chron;          // habitual treatment of a patient without ALD
    QStringList chronAld;       // habitual treatment under ALD
    QStringList chronHald;      // habitual treatment outside ALD
    QStringList atcdMed;
    QStringList atcdChir;
    QStringList allergies;
    QStringList intolerances;
    QStringList vaccins;
    QStringList divers;
};

struct ConsultationView
{
    bool ald = false;           // the patient's ALD box
    QString date;
    QString motif;
    QStringList exam;           // displayed lines of the examination notes
    QStringList ttt;            // the prescription outside ALD (the whole one without ALD)
    QStringList tttAld;
};

// A letter or a laboratory result.
struct DocumentView
{
    QString date;
    QString auteur;
    QString type;
    Qt::CheckState alerte = Qt::Unchecked; // only a checked box marks the header
    QStringList texte;          // displayed lines of the text
};

// The line that separates a capture from what the notepad already holds.
QString separator();

// Each capture's lines; `notepadEmpty` says whether the notepad holds no text yet.
QStringList patient(const PatientView &view, bool notepadEmpty);
QStringList consultation(const ConsultationView &view, bool notepadEmpty);
QStringList letter(const DocumentView &view, bool notepadEmpty);
QStringList result(const DocumentView &view, bool notepadEmpty);

} // namespace Captures
